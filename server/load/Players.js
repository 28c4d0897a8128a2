// A load generator process: holds rooms of two players each and has every
// player send a game packet 60 times a second, spread evenly over the frame.
// Both players of a room live here, so a packet's one-way time through the
// relay is measured on one clock. Driven by LoadTest.js over IPC.
'use strict';

const {performance} = require('node:perf_hooks');
const WebSocket = require('ws');
const {RoomClient} = require('../client/RoomClient.js');
const {UdpRoomClient} = require('../client/UdpRoomClient.js');
const {nextEvent} = require('../test/support/Waiting.js');

const FrameMs = 1000 / 60;
const Groups = 8;
const PacketBytes = 40;
// Latencies in 10 µs steps up to 100 ms; the last bucket takes the rest.
const BucketUs = 10;
const Buckets = 10001;

const players = [];
const groups = Array.from({length: Groups}, () => []);
let histogram = new Uint32Array(Buckets);
let sent = 0;
let received = 0;
let peerLeft = 0;

function record(payload) {
  if (payload.length < 16) return;
  const view = new DataView(payload.buffer, payload.byteOffset, payload.byteLength);
  const latencyUs = (performance.now() - view.getFloat64(8)) * 1000;
  histogram[Math.min(Buckets - 1, Math.max(0, Math.floor(latencyUs / BucketUs)))]++;
  received++;
}

// Each room from its own loopback address when the test asks for that, so
// the per-address limits see many players, as they would on the Internet.
function localAddressOf(settings, index) {
  if (settings.addressBase === undefined) return undefined;
  return `127.${settings.addressBase}.${Math.floor(index / 250)}.${1 + (index % 250)}`;
}

function connect(transport, settings, code, local) {
  if (transport === 'udp') {
    const options = {pingMs: 2000, localAddress: local};
    return code ? UdpRoomClient.join('127.0.0.1', settings.udpPort, code, options) :
                  UdpRoomClient.create('127.0.0.1', settings.udpPort, options);
  }
  const options = {WebSocket, socketOptions: local ? {localAddress: local} : undefined};
  return code ? RoomClient.join(settings.url, code, options) :
                RoomClient.create(settings.url, options);
}

async function addRoom(settings, index) {
  const [hostTransport, guestTransport] = settings.transports[index % settings.transports.length];
  const local = localAddressOf(settings, index);
  const host = await connect(hostTransport, settings, null, local);
  const joined = nextEvent(host, 'peer-joined', 5000);
  const guest = await connect(guestTransport, settings, host.code, local);
  await joined;
  for (const client of [host, guest]) {
    client.on('game', record);
    client.on('peer-left', () => peerLeft++);
    const packet = new Uint8Array(PacketBytes);
    const player = {client, packet, view: new DataView(packet.buffer), seq: 0};
    groups[players.length % Groups].push(player);
    players.push(player);
  }
}

function sendFor(player) {
  player.view.setUint32(0, player.seq++);
  player.view.setFloat64(8, performance.now());
  player.client.sendGame(player.packet);
  sent++;
}

// Each group sends once per frame at its own offset within the frame.
const due = new Float64Array(Groups);
function tick() {
  const now = performance.now();
  for (let group = 0; group < Groups; group++) {
    if (now < due[group]) continue;
    due[group] = Math.max(due[group] + FrameMs, now);
    for (const player of groups[group]) sendFor(player);
  }
}

function resetHistogram() {
  histogram = new Uint32Array(Buckets);
  sent = 0;
  received = 0;
  peerLeft = 0;
}

function compact(counts) {
  const pairs = [];
  counts.forEach((count, bucket) => count && pairs.push([bucket, count]));
  return pairs;
}

process.on('message', async (command) => {
  if (command.cmd === 'rooms') {
    try {
      const target = command.count;
      let added = players.length / 2;
      while (added < target) {
        // A few rooms at a time, so setting up does not swamp the rooms in play.
        const batch = [];
        for (let i = 0; i < 10 && added < target; i++, added++)
          batch.push(addRoom(command.settings, added));
        await Promise.all(batch);
      }
      process.send({ready: players.length / 2});
    } catch (error) {
      process.send({error: error.message});
    }
  } else if (command.cmd === 'measure') {
    resetHistogram();
    setTimeout(() => {
      process.send({histogram: compact(histogram), sent, received, peerLeft, bucketUs: BucketUs});
    }, command.ms);
  } else if (command.cmd === 'stop') {
    for (const player of players) player.client.close();
    setTimeout(() => process.exit(0), 200);
  }
});

const start = performance.now();
for (let group = 0; group < Groups; group++) due[group] = start + (group * FrameMs) / Groups;
setInterval(tick, 1);
process.on('disconnect', () => process.exit(0));
