// The desktop side through the room server: two headless game runners (the
// real game without a window) meet in a room over UDP and play a match, with
// the same confirmed frames on both sides. Needs the runner: TIVOLUX_HEADLESS
// names it (scripts/test-server.sh builds it).
'use strict';

const {describe, it, before, after} = require('node:test');
const assert = require('node:assert/strict');
const {spawn} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {startServer} = require('./support/ServerProcess.js');
const {until} = require('./support/Waiting.js');

const runner = process.env.TIVOLUX_HEADLESS;
const skip = runner ? false : 'TIVOLUX_HEADLESS names no runner';

const HostScript = 'key 81 down\nframe 120\nkey 81 up\nkey 65 down\nframe 200\nkey 32 down\n' +
    'frame 2\nkey 32 up\nframe 40\nkey 32 down\nframe\nkey 32 up\nframe 100\ndump\nframe 200\n';
const GuestScript =
    'key 39 down\nframe 90\nkey 39 up\nkey 91 down\nframe 250\nkey 91 up\nframe 123\ndump\n' +
    'key 40 down\nframe 200\n';

class Runner {
  constructor(folder, name, args, script) {
    this.out = '';
    this.err = '';
    this.trace = path.join(folder, `${name}-trace.txt`);
    const scriptPath = path.join(folder, `${name}.txt`);
    fs.writeFileSync(scriptPath, script);
    this.child = spawn(
        runner,
        [
          '--folder', path.dirname(runner), '--seed', '41', '--wait', '20', '--trace', this.trace,
          ...args, scriptPath
        ],
        {stdio: ['ignore', 'pipe', 'pipe']});
    this.child.stdout.on('data', (chunk) => (this.out += chunk));
    this.child.stderr.on('data', (chunk) => (this.err += chunk));
    this.exit = new Promise((resolve) => this.child.on('exit', (code) => resolve(code)));
  }

  async room() {
    const match = await until(() => /online: room (\w+)\n/.exec(this.out), 'the room code', 8000);
    return match[1];
  }

  async finished(ms) {
    const timer = setTimeout(() => this.child.kill('SIGKILL'), ms);
    const code = await this.exit;
    clearTimeout(timer);
    return code;
  }

  kill() {
    if (this.child.exitCode === null) this.child.kill('SIGKILL');
  }
}

describe('desktop games through the room server', {skip}, () => {
  let folder;
  let runners = [];
  before(() => (folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tivolux-rooms-'))));
  after(() => {
    for (const r of runners) r.kill();
    fs.rmSync(folder, {recursive: true, force: true});
  });
  const start = (...args) => {
    const r = new Runner(folder, `runner${runners.length}`, ...args);
    runners.push(r);
    return r;
  };

  it('play one match, the same confirmed frames on both sides', async () => {
    const server = await startServer();
    try {
      const address = `127.0.0.1:${server.udpPort}`;
      const host = start(['--server', address, '--create-room'], HostScript);
      const code = await host.room();
      const guest = start(['--server', address, '--room', code.toLowerCase()], GuestScript);
      const codes = await Promise.all([host.finished(60000), guest.finished(60000)]);
      assert.deepEqual(codes, [0, 0], host.err + guest.err);
      assert.match(host.out, /playing the left paddle/);
      assert.match(guest.out, /playing the right paddle/);
      const hostTrace = fs.readFileSync(host.trace, 'utf8').trim().split('\n');
      const guestTrace = fs.readFileSync(guest.trace, 'utf8').trim().split('\n');
      const shared = Math.min(hostTrace.length, guestTrace.length);
      assert.ok(shared > 500, `${shared} confirmed frames`);
      assert.deepEqual(guestTrace.slice(0, shared), hostTrace.slice(0, shared));
    } finally {
      await server.stop();
    }
  });

  it('tells a desktop game that its code names no room', async () => {
    const server = await startServer();
    try {
      const guest =
          start(['--server', `127.0.0.1:${server.udpPort}`, '--room', '2222-2222'], 'frame 10\n');
      assert.notEqual(await guest.finished(15000), 0);
      assert.match(guest.err + guest.out, /No room has that code/);
    } finally {
      await server.stop();
    }
  });

  it('ends the match on both sides when the server goes away', async () => {
    const server = await startServer();
    const address = `127.0.0.1:${server.udpPort}`;
    const host = start(['--server', address, '--create-room'], 'frame 100000\n');
    const guest = start(['--server', address, '--room', await host.room()], 'frame 100000\n');
    await until(() => /playing/.test(host.out) && /playing/.test(guest.out), 'the match', 10000);
    const killed = Date.now();
    server.process.kill('SIGKILL');
    const codes = await Promise.all([host.finished(15000), guest.finished(15000)]);
    assert.ok(Date.now() - killed < 8000, `${Date.now() - killed} ms`);
    for (const [r, code] of [[host, codes[0]], [guest, codes[1]]]) {
      assert.notEqual(code, null);
      assert.match(r.out + r.err, /connection to the room server was lost/);
    }
  });
});
