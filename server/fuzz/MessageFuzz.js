// Fuzz target (jsfuzz) for the server's message reader and the rooms behind
// it. One input is a script of messages from three clients; every message
// goes through the decoder and, decoded or not, into the rooms as a transport
// would hand it over. Nothing may throw, a decoded message must encode back
// to the same bytes, and the rooms' books must stay consistent and bounded.
'use strict';

const Protocol = require('../client/Protocol.js');
const {Rooms} = require('../src/Rooms.js');
const {Client} = require('../src/Client.js');

const {ClientType} = Protocol;

const Settings = {
  instance: 0,
  maxClients: 3,
  maxRooms: 2,
  maxPerSource: 3,
  createBurst: 3,
  createPerMinute: 60,
  joinFailBurst: 3,
  joinFailPerMinute: 60,
  packetRate: 20,
  idleMs: 2000,
  helloMs: 1000,
  waitMs: 3000,
  roomIdleMs: 2000,
  lingerMs: 1000,
};

class FakeClient extends Client {
  constructor(now) {
    super('fuzz', '192.0.2.1', now, Settings.packetRate);
    this.received = [];
  }

  transmit(bytes) {
    if (!Protocol.decodeServerMessage(bytes))
      throw new Error('the server sent a malformed message');
    if (this.received.length < 64) this.received.push(bytes);
  }
}

function reencode(message) {
  switch (message.type) {
    case ClientType.Create:
      return Protocol.encodeCreate(message.cookie);
    case ClientType.Join:
      return message.code ? Protocol.encodeJoin(message.code, message.cookie) : null;
    case ClientType.Leave:
      return Protocol.encodeLeave(message.token);
    case ClientType.Ping:
      return Protocol.encodePing(message.token, message.nonce);
    default:
      return Protocol.encodeClientGame(message.token, message.payload, message.type);
  }
}

function checkRoundTrip(bytes, message) {
  const again = reencode(message);
  if (message.type === ClientType.Create || message.type === ClientType.Join) {
    // The version byte is carried, not checked, by the decoder.
    if (again) again[1] = message.version;
  }
  if (again && Buffer.compare(Buffer.from(again), Buffer.from(bytes)) !== 0) {
    throw new Error('a decoded message does not encode back to its bytes');
  }
}

function checkBooks(rooms) {
  if (rooms.rooms.size > Settings.maxRooms) throw new Error('more rooms than allowed');
  if (rooms.clients.size > Settings.maxClients) throw new Error('more clients than allowed');
  let counted = 0;
  for (const count of rooms.perSource.values()) counted += count;
  if (counted !== rooms.clients.size) throw new Error('per-address counts disagree');
  for (const room of rooms.rooms.values()) {
    for (const seat of [room.host, room.guest]) {
      if (seat && (!rooms.clients.has(seat) || seat.room !== room))
        throw new Error('a seat is stale');
    }
    if (room.state !== 'ended' && !room.host) throw new Error('a live room without its host');
  }
}

// Each step: a header byte (client 0-2, or 3: time passes; bit 2: put the
// client's real token in; bit 3: the connection drops), a length byte, then
// that many bytes of message.
function fuzz(input) {
  let now = 1000000;
  const rooms = new Rooms(Settings);
  const clients = [0, 1, 2].map(() => new FakeClient(now));
  for (const client of clients) rooms.admit(client);
  let at = 0;
  while (at + 2 <= input.length) {
    const header = input[at];
    const length = input[at + 1];
    const bytes = Buffer.from(input.subarray(at + 2, at + 2 + length));
    at += 2 + length;
    const index = header & 3;
    if (index === 3) {
      now += length * 50;
      rooms.sweep(now);
      continue;
    }
    let client = clients[index];
    if (client.closed) {
      client = clients[index] = new FakeClient(now);
      if (rooms.admit(client)) continue;
    }
    if (header & 8) {
      rooms.disconnected(client, (header & 16) !== 0, now);
      continue;
    }
    if (header & 4 && client.token && bytes.length >= 1 + Protocol.TokenBytes) {
      bytes.set(client.token, 1);
    }
    const message = Protocol.decodeClientMessage(bytes);
    Protocol.decodeServerMessage(bytes);
    if (message) {
      checkRoundTrip(bytes, message);
      rooms.receive(client, message, now);
    } else {
      rooms.dropForBadData(client, Protocol.ErrorCode.BadMessage, now);
    }
    now += 7;
    checkBooks(rooms);
  }
}

module.exports = {fuzz};
