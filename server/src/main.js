// The room server's entry: reads the options, listens for WebSocket and UDP
// clients, sweeps timeouts, and prints one JSON line when it is ready:
//   {"event":"listening","bind":...,"port":...,"udpPort":...,"instance":"2"}
'use strict';

const {parseArguments, ConfigError} = require('./Config.js');
const {startServer} = require('./Server.js');

async function main() {
  let parsed;
  try {
    parsed = parseArguments(process.argv.slice(2));
  } catch (error) {
    if (!(error instanceof ConfigError)) throw error;
    console.error(error.message);
    process.exit(2);
  }
  if (parsed.help) {
    console.log(parsed.help);
    return;
  }
  const server = await startServer(parsed.config);
  console.log(JSON.stringify({event: 'listening', ...server.address()}));
  const stop = () => server.close().then(() => process.exit(0));
  process.once('SIGTERM', stop);
  process.once('SIGINT', stop);
}

main().catch((error) => {
  console.error(`tivolux-rooms: ${error.message}`);
  process.exit(1);
});
