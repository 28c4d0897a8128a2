// The server's settings: one table of options with their defaults, read from
// the command line (`--name value`, or `--name=value`).
'use strict';

const Protocol = require('../client/Protocol.js');

const Options = [
  // where it listens
  ['bind', 'string', '127.0.0.1', 'address to listen on (both WebSocket and UDP)'],
  ['port', 'port', 8080, 'TCP port for WebSocket clients (0: any free port)'],
  ['udp-port', 'port', null, 'UDP port for desktop clients (default: the same as --port)'],
  ['udp-bind', 'string', null, 'address for UDP (default: the same as --bind)'],
  ['instance', 'instance', 0, 'this instance\'s number, 0-30; the first symbol of its codes'],
  [
    'udp-route', 'routes', [],
    'K=PORT: UDP joins for instance K\'s codes are sent to PORT (repeatable)'
  ],
  [
    'origin', 'list', [],
    'allowed page origin for WebSocket, exact or * (repeatable; default: same host)'
  ],
  [
    'trust-proxy', 'flag', false, 'take the client\'s address from X-Forwarded-For (behind a proxy)'
  ],
  // how much it holds
  ['max-clients', 'count', 10000, 'connected clients at most, WebSocket and UDP together'],
  ['max-rooms', 'count', 5000, 'rooms at most'],
  ['max-per-source', 'count', 16, 'clients at most from one address (an IPv6 /64 counts as one)'],
  // rate limits
  ['create-burst', 'count', 5, 'rooms one address may create at once'],
  ['create-per-minute', 'number', 6, 'rooms one address may create per minute after that'],
  ['join-fail-burst', 'count', 5, 'wrong codes one address may try at once'],
  ['join-fail-per-minute', 'number', 3, 'wrong codes one address may try per minute after that'],
  ['packet-rate', 'number', 150, 'messages per second one client may send (a game sends 60)'],
  // timeouts, in seconds
  ['idle-seconds', 'number', 20, 'a client from whom nothing arrives this long is gone'],
  [
    'hello-seconds', 'number', 10,
    'a client not in a room is closed this long after its last request'
  ],
  ['wait-seconds', 'number', 900, 'a room waits this long for its second player'],
  ['room-idle-seconds', 'number', 60, 'a match without game packets this long ends'],
  ['linger-seconds', 'number', 30, 'the player left in an ended match is released after this'],
];

function usage() {
  const lines = ['usage: node src/main.js [options]', ''];
  for (const [name, , fallback, help] of Options) {
    const shown = Array.isArray(fallback) ? '' : ` (default ${fallback})`;
    lines.push(`  --${name.padEnd(22)} ${help}${fallback === null ? '' : shown}`);
  }
  return lines.join('\n');
}

class ConfigError extends Error {}

function parseValue(kind, name, text) {
  const number = Number(text);
  const fail = (what) => {
    throw new ConfigError(`--${name}: ${what}, not "${text}"`);
  };
  switch (kind) {
    case 'string':
      return text;
    case 'port':
      if (!Number.isInteger(number) || number < 0 || number > 65535) fail('a port number');
      return number;
    case 'instance':
      if (!Number.isInteger(number) || number < 0 || number >= Protocol.MaxInstances) {
        fail(`an instance number 0-${Protocol.MaxInstances - 1}`);
      }
      return number;
    case 'count':
      if (!Number.isInteger(number) || number < 1) fail('a whole number of at least 1');
      return number;
    case 'number':
      if (!Number.isFinite(number) || number <= 0) fail('a number above 0');
      return number;
    case 'routes': {
      const match = /^(\d+)=(\d+)$/.exec(text);
      if (!match) fail('K=PORT');
      return [parseValue('instance', name, match[1]), parseValue('port', name, match[2])];
    }
    default:
      return text;
  }
}

function parseArguments(argv) {
  const table = new Map(Options.map((option) => [option[0], option]));
  const config = {};
  for (const [name, , fallback] of Options) config[name] = Array.isArray(fallback) ? [] : fallback;
  for (let i = 0; i < argv.length; i++) {
    const argument = argv[i];
    if (argument === '--help' || argument === '-h') return {help: usage()};
    const match = /^--([a-z-]+)(?:=(.*))?$/.exec(argument);
    const option = match && table.get(match[1]);
    if (!option) throw new ConfigError(`unknown option "${argument}"\n${usage()}`);
    const [name, kind] = option;
    if (kind === 'flag') {
      config[name] = true;
      continue;
    }
    let text = match[2];
    if (text === undefined) {
      if (i + 1 >= argv.length) throw new ConfigError(`--${name} needs a value`);
      text = argv[++i];
    }
    const value = parseValue(kind, name, text);
    if (Array.isArray(config[name]))
      config[name].push(value);
    else
      config[name] = value;
  }
  if (config['udp-port'] === null) config['udp-port'] = config.port;
  if (config['udp-bind'] === null) config['udp-bind'] = config.bind;
  return {config: settingsOf(config)};
}

// The parsed options in the form the server uses: milliseconds, maps.
function settingsOf(config) {
  return {
    bind: config.bind,
    port: config.port,
    udpPort: config['udp-port'],
    udpBind: config['udp-bind'],
    instance: config.instance,
    udpRoutes: new Map(config['udp-route']),
    origins: config.origin,
    trustProxy: config['trust-proxy'],
    maxClients: config['max-clients'],
    maxRooms: config['max-rooms'],
    maxPerSource: config['max-per-source'],
    createBurst: config['create-burst'],
    createPerMinute: config['create-per-minute'],
    joinFailBurst: config['join-fail-burst'],
    joinFailPerMinute: config['join-fail-per-minute'],
    packetRate: config['packet-rate'],
    idleMs: config['idle-seconds'] * 1000,
    helloMs: config['hello-seconds'] * 1000,
    waitMs: config['wait-seconds'] * 1000,
    roomIdleMs: config['room-idle-seconds'] * 1000,
    lingerMs: config['linger-seconds'] * 1000,
  };
}

module.exports = {
  parseArguments,
  ConfigError,
  usage
};
