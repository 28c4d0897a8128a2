// Starts the real room server as its own process on 127.0.0.1 with free
// ports, and stops it. Every wait here is bounded.
'use strict';

const {spawn} = require('node:child_process');
const path = require('node:path');

const Main = path.join(__dirname, '..', '..', 'src', 'main.js');
const StartMs = 10000;

// Extra flags for the server's node (e.g. --cpu-prof when measuring).
function nodeFlags() {
  const flags = process.env.TIVOLUX_SERVER_NODE_FLAGS;
  return flags ? flags.split(' ') : [];
}

function startServer(args = []) {
  const child =
      spawn(process.execPath, [...nodeFlags(), Main, '--port', '0', '--udp-port', '0', ...args], {
        stdio: ['ignore', 'pipe', 'pipe'],
      });
  let errors = '';
  child.stderr.on('data', (chunk) => (errors += chunk));
  return new Promise((resolve, reject) => {
    let output = '';
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      reject(new Error(`the server did not start: ${errors}`));
    }, StartMs);
    child.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`the server exited (${code}): ${errors}`));
    });
    child.stdout.on('data', (chunk) => {
      output += chunk;
      const line = output.split('\n').find((text) => text.includes('"listening"'));
      if (!line) return;
      clearTimeout(timer);
      const ready = JSON.parse(line);
      resolve({
        ...ready,
        process: child,
        url: `ws://127.0.0.1:${ready.port}`,
        errors: () => errors,
        status: () => fetchStatus(ready.port),
        stop: () => stopProcess(child),
      });
    });
  });
}

function stopProcess(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    const timer = setTimeout(() => child.kill('SIGKILL'), 3000);
    child.once('exit', () => {
      clearTimeout(timer);
      resolve();
    });
    child.kill('SIGTERM');
  });
}

async function fetchStatus(port) {
  const response = await fetch(`http://127.0.0.1:${port}/status`);
  return response.json();
}

module.exports = {startServer};
