// The machine's own floor for the load test's figures: the round trip of a
// bare UDP echo between two Node processes on loopback, 2 ms a packet apart
// for a bounded count, with no room server in the path. On a busy machine
// the scheduling delays show here as well as in the relay's figures.
'use strict';

const dgram = require('node:dgram');
const {fork} = require('node:child_process');
const {performance} = require('node:perf_hooks');

const Count = 3000;

if (process.argv[2] === 'echo') {
  const socket = dgram.createSocket('udp4');
  socket.on('message', (bytes, from) => socket.send(bytes, from.port, from.address));
  socket.bind(0, '127.0.0.1', () => process.send(socket.address().port));
  process.on('disconnect', () => process.exit(0));
} else {
  const echo = fork(__filename, ['echo']);
  echo.once('message', (port) => {
    const socket = dgram.createSocket('udp4');
    const times = [];
    socket.on('message', (bytes) => times.push(performance.now() - bytes.readDoubleBE(0)));
    let sent = 0;
    const timer = setInterval(() => {
      const bytes = Buffer.alloc(40);
      bytes.writeDoubleBE(performance.now(), 0);
      socket.send(bytes, port, '127.0.0.1');
      if (++sent === Count) {
        clearInterval(timer);
        setTimeout(() => {
          times.sort((a, b) => a - b);
          const at = (p) =>
              times[Math.min(times.length - 1, Math.floor(times.length * p))].toFixed(3);
          console.log(`bare UDP echo round trip over loopback: p50 ${at(0.5)} ms, p99 ${
              at(0.99)} ms, p99.9 ${at(0.999)} ms (${times.length} of ${Count})`);
          echo.kill();
          process.exit(0);
        }, 300);
      }
    }, 2);
  });
}
