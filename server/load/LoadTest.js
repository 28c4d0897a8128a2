// Load test of the room server on loopback, bounded in time and count.
//
//   node load/LoadTest.js measure [--transport ws|udp|mixed] [--steps 50,100,...]
//        Rooms of two players at 60 packets a second each way, in growing
//        steps, until packets are lost; prints for each step the one-way
//        times through the relay, the server's CPU and memory, and the
//        largest step whose 99th percentile is within --p99-ms (2).
//   node load/LoadTest.js flood [--rooms 20] [--p99-ms 5]
//        Rooms in play while a flood of hostile clients runs beside them;
//        fails unless the rooms keep their packets and their relay time and
//        the server cuts the flood off.
//
// The server runs as its own process; the players run in generator processes
// (Players.js), each room's two players in one of them.
'use strict';

const {fork, spawn} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {startServer} = require('../test/support/ServerProcess.js');
const {sleep, within} = require('../test/support/Waiting.js');

const Transports = {
  ws: [['ws', 'ws']],
  udp: [['udp', 'udp']],
  mixed: [['ws', 'ws'], ['ws', 'udp'], ['udp', 'ws'], ['udp', 'udp']],
};

function option(name, fallback) {
  const at = process.argv.indexOf(`--${name}`);
  return at > 0 ? process.argv[at + 1] : fallback;
}

// ---- the server's CPU and memory, from /proc ----

const ClockTicks = 100;

function cpuSeconds(pid) {
  const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return (Number(fields[11]) + Number(fields[12])) / ClockTicks;
}

function rssMegabytes(pid) {
  const line = fs.readFileSync(`/proc/${pid}/status`, 'utf8').match(/VmRSS:\s+(\d+)/);
  return Number(line[1]) / 1024;
}

// ---- generators ----

class Generator {
  constructor() {
    this.child = fork(
        path.join(__dirname, 'Players.js'), [], {stdio: ['ignore', 'inherit', 'inherit', 'ipc']});
  }

  ask(command, ms) {
    return within(ms, `a generator to answer ${command.cmd}`, (resolve, reject) => {
      this.child.once(
          'message',
          (answer) => (answer.error ? reject(new Error(answer.error)) : resolve(answer)));
      this.child.send(command);
    });
  }

  stop() {
    this.child.send({cmd: 'stop'});
    setTimeout(() => this.child.kill('SIGKILL'), 2000).unref();
  }
}

function merge(answers) {
  const bucketUs = answers[0].bucketUs;
  const counts = new Map();
  let sent = 0;
  let received = 0;
  let peerLeft = 0;
  for (const answer of answers) {
    for (const [bucket, count] of answer.histogram)
      counts.set(bucket, (counts.get(bucket) || 0) + count);
    sent += answer.sent;
    received += answer.received;
    peerLeft += answer.peerLeft;
  }
  const sorted = [...counts].sort((a, b) => a[0] - b[0]);
  const percentile = (p) => {
    const wanted = Math.ceil(received * p);
    let seen = 0;
    for (const [bucket, count] of sorted) {
      seen += count;
      if (seen >= wanted) return ((bucket + 1) * bucketUs) / 1000;
    }
    return NaN;
  };
  return {
    sent,
    received,
    peerLeft,
    lossPercent: sent ? Math.max(0, (100 * (sent - received)) / sent) : 0,
    p50: percentile(0.5),
    p99: percentile(0.99),
    p999: percentile(0.999),
  };
}

async function measureWindow(server, generators, ms) {
  const cpuBefore = cpuSeconds(server.process.pid);
  const started = process.hrtime.bigint();
  const answers = await Promise.all(generators.map((g) => g.ask({cmd: 'measure', ms}, ms + 10000)));
  const elapsed = Number(process.hrtime.bigint() - started) / 1e9;
  const figures = merge(answers);
  figures.cpuPercent = (100 * (cpuSeconds(server.process.pid) - cpuBefore)) / elapsed;
  figures.rssMb = rssMegabytes(server.process.pid);
  return figures;
}

async function holdRooms(generators, total, settings) {
  const each = generators.map(
      (_, i) => Math.floor(total / generators.length) + (i < total % generators.length ? 1 : 0));
  await Promise.all(
      generators.map(
          (g, i) => g.ask(
              {
                cmd: 'rooms',
                count: each[i],
                settings: {...settings, addressBase: settings.addressBase?.[i]}
              },
              120000),
          ),
  );
}

const format = (x, digits = 2) => (Number.isFinite(x) ? x.toFixed(digits) : '-');

// ---- measure: rooms in steps until the relay time passes the limit ----

async function measure() {
  const transport = option('transport', 'ws');
  const steps =
      option('steps', '25,50,100,200,300,400,600,800,1000,1200,1500').split(',').map(Number);
  const windowMs = Number(option('seconds', '4')) * 1000;
  const limitMs = Number(option('p99-ms', '2'));
  const generatorCount =
      Number(option('generators', String(Math.min(6, Math.max(2, os.cpus().length - 2)))));
  const many = String(1000000);
  const server = await startServer([
    '--max-clients',
    many,
    '--max-rooms',
    many,
    '--max-per-source',
    many,
    '--create-burst',
    many,
    '--join-fail-burst',
    many,
  ]);
  const generators = Array.from({length: generatorCount}, () => new Generator());
  const idleRss = rssMegabytes(server.process.pid);
  // Each room from its own loopback address, as players on the Internet
  // would be: the per-address limits stay as they are.
  const settings = {
    url: server.url,
    udpPort: server.udpPort,
    transports: Transports[transport],
    addressBase: generators.map((_, i) => 10 + i),
  };
  console.log(`transport ${transport}, ${generatorCount} generator processes, ${
      os.cpus().length} cores, node ${process.version}`);
  console.log(`server idle: ${format(idleRss, 1)} MB`);
  console.log(
      'rooms  packets/s in  one-way p50 ms  p99 ms  p99.9 ms  loss %  server CPU %  RSS MB  CPU %/room  KB/room');
  const passed = [];
  let last = null;
  try {
    for (const rooms of steps) {
      await holdRooms(generators, rooms, settings);
      await sleep(1000);
      const f = await measureWindow(server, generators, windowMs);
      const perSecond = f.received / (windowMs / 1000);
      console.log(
          [
            String(rooms).padStart(5),
            format(perSecond, 0).padStart(13),
            format(f.p50, 3).padStart(15),
            format(f.p99, 3).padStart(7),
            format(f.p999, 3).padStart(9),
            format(f.lossPercent, 3).padStart(7),
            format(f.cpuPercent, 1).padStart(13),
            format(f.rssMb, 1).padStart(7),
            format(f.cpuPercent / rooms, 3).padStart(11),
            format(((f.rssMb - idleRss) * 1024) / rooms, 1).padStart(8),
          ].join(' '),
      );
      // Past the limit the steps go on while nothing is lost, to find where
      // the server itself runs out (on a busy machine the limit may be
      // passed by scheduling delays alone; LoopbackFloor.js shows those).
      if (f.lossPercent > 0.1 || f.peerLeft > 0 || f.p99 > 20 * limitMs) break;
      if (f.p99 <= limitMs) passed.push({rooms, ...f});
      last = {rooms, ...f};
    }
  } finally {
    for (const g of generators) g.stop();
    await server.stop();
  }
  const best = passed[passed.length - 1];
  if (best) {
    console.log(
        `held ${best.rooms} rooms with p99 ${format(best.p99, 3)} ms <= ${limitMs} ms: ` +
            `${format(best.cpuPercent / best.rooms, 3)} % of a core and ` +
            `${format(((best.rssMb - idleRss) * 1024) / best.rooms, 1)} KB per room`,
    );
  } else {
    console.log(`no step kept p99 within ${limitMs} ms`);
  }
  if (last) {
    console.log(
        `largest step without loss: ${last.rooms} rooms, p99 ${format(last.p99, 3)} ms, ` +
            `${format(last.cpuPercent / last.rooms, 3)} % of a core and ` +
            `${format(((last.rssMb - idleRss) * 1024) / last.rooms, 1)} KB per room`,
    );
  }
}

// ---- flood: rooms in play keep their packets and times under attack ----

function runFlooder(server, seconds) {
  return new Promise((resolve, reject) => {
    // At a lower priority, so that on a machine without a spare core the
    // flooder takes its time from itself, not from the players measured.
    const child = spawn(
        'nice',
        [
          '-n', '10', process.execPath, path.join(__dirname, 'Flooder.js'), server.url,
          String(server.udpPort), String(seconds)
        ],
        {
          stdio: ['ignore', 'pipe', 'inherit'],
        });
    let output = '';
    child.stdout.on('data', (chunk) => (output += chunk));
    const timer = setTimeout(() => child.kill('SIGKILL'), (seconds + 20) * 1000);
    child.on('exit', (code) => {
      clearTimeout(timer);
      if (code === 0)
        resolve(JSON.parse(output));
      else
        reject(new Error(`the flooder exited with ${code}`));
    });
  });
}

async function flood() {
  const rooms = Number(option('rooms', '20'));
  const limitMs = Number(option('p99-ms', '5'));
  const floodSeconds = Number(option('seconds', '6'));
  const server = await startServer([]);
  const generators = [new Generator(), new Generator()];
  const failures = [];
  const check = (ok, what) => {
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
    if (!ok) failures.push(what);
  };
  try {
    await holdRooms(generators, rooms, {
      url: server.url,
      udpPort: server.udpPort,
      transports: Transports.mixed,
      addressBase: [1, 2],
    });
    await sleep(500);
    const calm = await measureWindow(server, generators, 3000);
    console.log(`calm:  p50 ${format(calm.p50, 3)} ms, p99 ${format(calm.p99, 3)} ms, loss ${
        format(calm.lossPercent, 3)} %, RSS ${format(calm.rssMb, 1)} MB`);
    const flooder = runFlooder(server, floodSeconds);
    await sleep(500);
    const stormy = await measureWindow(server, generators, (floodSeconds - 1) * 1000);
    const report = await flooder;
    console.log(`flood: p50 ${format(stormy.p50, 3)} ms, p99 ${format(stormy.p99, 3)} ms, loss ${
        format(stormy.lossPercent, 3)} %, RSS ${format(stormy.rssMb, 1)} MB, server CPU ${
        format(stormy.cpuPercent, 1)} %`);
    console.log(`what the flood met: ${JSON.stringify(report)}`);
    const status = await server.status();
    console.log(`server: ${JSON.stringify(status)}`);
    const has = (pattern) =>
        Object.keys(report).some((key) => pattern.test(key) && report[key] > 0);
    check(stormy.peerLeft === 0 && calm.peerLeft === 0, 'no room in play lost a player');
    check(
        stormy.lossPercent < 0.5,
        `rooms in play lost ${format(stormy.lossPercent, 3)} % of packets (< 0.5 %)`);
    // Kept means: within the absolute bound, or within twice the calm figure
    // (plus 2 ms) when the machine itself is too busy for that bound.
    const bound = Math.max(limitMs, 2 * calm.p99 + 2);
    check(
        stormy.p99 <= bound,
        `rooms in play kept p99 ${format(stormy.p99, 3)} ms under flood (<= ${
            format(bound, 3)} ms)`);
    check(has(/^packet floods cut off/) && !has(/not cut off/), 'every packet flood was cut off');
    check(
        has(/^connections refused \(429\)/), 'connections over the per-address limit were refused');
    check(has(/too many wrong codes/), 'code guessing was stopped');
    check(has(/^oversize senders closed/), 'oversize messages closed their senders');
    check(
        !has(/^udp replies \(type (?!133|134)/),
        'unknown UDP addresses got nothing but challenges and errors');
    check(
        stormy.rssMb - calm.rssMb < 64,
        `server memory grew ${format(stormy.rssMb - calm.rssMb, 1)} MB (< 64)`);
    check(status.playing === rooms, `the ${rooms} rooms still play`);
  } finally {
    for (const g of generators) g.stop();
    await server.stop();
  }
  console.log(failures.length ? `${failures.length} checks failed` : 'flood test passed');
  process.exitCode = failures.length ? 1 : 0;
}

const mode = process.argv[2];
const run = mode === 'measure' ? measure : mode === 'flood' ? flood : null;
if (!run) {
  console.error('usage: node load/LoadTest.js measure|flood [options]');
  process.exit(2);
}
run().catch((error) => {
  console.error(error);
  process.exit(1);
});
