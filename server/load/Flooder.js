// Floods the server the ways a hostile client would, for a bounded time and a
// bounded count, from loopback addresses of its own (127.0.2.x and up), and
// reports what the server did about it. Run by LoadTest.js:
//   node load/Flooder.js URL UDP_PORT SECONDS
'use strict';

const crypto = require('node:crypto');
const dgram = require('node:dgram');
const WebSocket = require('ws');
const Protocol = require('../client/Protocol.js');
const {RoomClient} = require('../client/RoomClient.js');
const {sleep} = require('../test/support/Waiting.js');

const [url, udpPort, seconds] = [process.argv[2], Number(process.argv[3]), Number(process.argv[4])];
const deadline = Date.now() + seconds * 1000;
const running = () => Date.now() < deadline;
const report = {};
const count = (name, n = 1) => (report[name] = (report[name] || 0) + n);

// Random datagrams and forged requests, about 6,000 a second, from four
// addresses.
async function udpFlood() {
  const sockets = await Promise.all(
      [1, 2, 3, 4].map(
          (n) => new Promise((resolve) => {
            const socket = dgram.createSocket('udp4');
            socket.on('message', (bytes) => count(`udp replies (type ${bytes[0]})`));
            socket.bind(0, `127.0.2.${n}`, () => resolve(socket));
          }),
          ),
  );
  // Drawn once: the flood should cost the flooder little, not the machine.
  const garbage = Array.from({length: 256}, () => crypto.randomBytes(1 + crypto.randomInt(1200)));
  const forged = Array.from({length: 256}, () => Protocol.encodeCreate(crypto.randomBytes(16)));
  while (running()) {
    for (const socket of sockets) {
      for (let i = 0; i < 8; i++) {
        socket.send(garbage[crypto.randomInt(garbage.length)], udpPort, '127.0.0.1');
        socket.send(forged[crypto.randomInt(forged.length)], udpPort, '127.0.0.1');
        count('udp datagrams', 2);
      }
    }
    await sleep(10);
  }
  for (const socket of sockets) socket.close();
}

function options(address) { return {WebSocket, socketOptions: {localAddress: address}}; }

// A seated client that sends as fast as it can, until the server drops it;
// then again from the next address.
async function packetFlood() {
  for (let n = 1; running() && n <= 40; n++) {
    const address = `127.0.3.${n}`;
    try {
      const host = await RoomClient.create(url, options(address));
      const guest = await RoomClient.join(url, host.code, options(address));
      let dropped = false;
      host.on('room-error', (error) => (dropped ||= error.code === Protocol.ErrorCode.RateLimited));
      host.on('close', () => (dropped = true));
      const payload = crypto.randomBytes(200);
      for (let i = 0; i < 200 && running() && !dropped; i++) {
        for (let j = 0; j < 50; j++) host.sendGame(payload);
        await sleep(5);
      }
      if (dropped)
        count('packet floods cut off');
      else if (running())
        count('packet floods not cut off');
      else
        count('packet floods still running at the deadline');
      guest.close();
      host.close();
    } catch (error) {
      count(`packet flood refused: ${error.message}`);
    }
  }
}

// Connections from one address, far more than it may hold.
async function connectionFlood() {
  const sockets = [];
  for (let i = 0; i < 100 && running(); i++) {
    const socket = new WebSocket(`${url}/`, {localAddress: '127.0.4.1'});
    socket.on(
        'unexpected-response',
        (request, response) => count(`connections refused (${response.statusCode})`));
    socket.on('open', () => count('connections opened'));
    socket.on('error', () => {});
    sockets.push(socket);
    await sleep(5);
  }
  while (running()) await sleep(50);
  for (const socket of sockets) socket.terminate();
}

// Joins with random codes, as someone enumerating them would.
async function guessCodes() {
  for (let n = 1; running() && n <= 5; n++) {
    for (let i = 0; i < 20 && running(); i++) {
      let code = Protocol.CodeAlphabet[0];
      while (code.length < Protocol.CodeLength) code += Protocol.CodeAlphabet[crypto.randomInt(31)];
      try {
        (await RoomClient.join(url, code, options(`127.0.5.${n}`))).close();
        count('guesses that found a room');
      } catch (error) {
        count(`guesses answered "${error.message}"`);
      }
    }
  }
}

// Messages over the size limit.
async function oversize() {
  for (let n = 1; running() && n <= 20; n++) {
    const socket = new WebSocket(`${url}/`, {localAddress: `127.0.6.${n}`});
    socket.on('error', () => {});
    await new Promise((resolve) => {
      socket.on('open', () => socket.send(crypto.randomBytes(64 * 1024)));
      socket.on('close', (code) => {
        count(`oversize senders closed (${code})`);
        resolve();
      });
      setTimeout(resolve, 2000);
    });
    socket.terminate();
  }
}

const kinds = {
  udpFlood,
  packetFlood,
  connectionFlood,
  guessCodes,
  oversize
};
const chosen = (process.env.TIVOLUX_FLOOD_KINDS || Object.keys(kinds).join(',')).split(',');
Promise.all(chosen.map((kind) => kinds[kind]())).then(() => {
  process.stdout.write(JSON.stringify(report) + '\n');
  process.exit(0);
});
