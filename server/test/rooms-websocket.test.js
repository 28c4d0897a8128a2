// Rooms over WebSocket, against the real server process.
'use strict';

const {describe, it, before, after} = require('node:test');
const assert = require('node:assert/strict');
const WebSocket = require('ws');
const Protocol = require('../client/Protocol.js');
const {RoomClient} = require('../client/RoomClient.js');
const {startServer} = require('./support/ServerProcess.js');
const {RawWebSocket} = require('./support/RawSocket.js');
const {nextEvent, until, sleep} = require('./support/Waiting.js');

const {ErrorCode, LeftReason, ServerType} = Protocol;
const options = {WebSocket};
const Generous =
    ['--create-burst', '1000', '--join-fail-burst', '1000', '--max-per-source', '1000'];

async function pair(server) {
  const host = await RoomClient.create(server.url, options);
  const joined = nextEvent(host, 'peer-joined');
  const guest = await RoomClient.join(server.url, host.code, options);
  await joined;
  return {host, guest};
}

// A room whose guest is a raw socket, for sending what no client would.
async function roomWithRawGuest(server) {
  const host = await RoomClient.create(server.url, options);
  const guest = new RawWebSocket(`${server.url}/join/${host.code}`);
  await guest.opened();
  guest.send(Protocol.encodeJoin(host.code, null));
  const joined = await guest.message(ServerType.Joined);
  return {host, guest, token: joined.token};
}

describe('a room over WebSocket', () => {
  let server;
  before(async () => (server = await startServer(['--instance', '5', ...Generous])));
  after(() => server.stop());

  it('gives a code of this instance\'s symbol and seven random ones', async () => {
    const codes = new Set();
    for (let i = 0; i < 20; i++) {
      const room = await RoomClient.create(server.url, options);
      assert.match(room.code, /^7[23456789ABCDEFGHJKMNPQRSTUVWXYZ]{7}$/);
      codes.add(room.code);
      room.leave();
    }
    assert.equal(codes.size, 20);
  });

  it('relays game and signal packets both ways, byte for byte and in order', async () => {
    const {host, guest} = await pair(server);
    const got = {host: [], guest: []};
    host.on('game', (bytes) => got.host.push(Buffer.from(bytes).toString('hex')));
    guest.on('game', (bytes) => got.guest.push(Buffer.from(bytes).toString('hex')));
    const sent = {host: [], guest: []};
    for (let i = 0; i < 50; i++) {
      const fromHost = Buffer.from([i, 0, 255, i ^ 0x5a]);
      const fromGuest = Buffer.alloc(1 + (i % 7) * 100, i);
      host.sendGame(fromHost);
      guest.sendGame(fromGuest);
      sent.host.push(fromHost.toString('hex'));
      sent.guest.push(fromGuest.toString('hex'));
    }
    const signal = nextEvent(guest, 'signal');
    host.sendSignal(Buffer.from('offer'));
    assert.equal(Buffer.from(await signal).toString(), 'offer');
    await until(() => got.host.length === 50 && got.guest.length === 50, 'all packets');
    assert.deepEqual(got.guest, sent.host);
    assert.deepEqual(got.host, sent.guest);
    host.leave();
    guest.leave();
  });

  it('tells a third client that the room is full', async () => {
    const {host, guest} = await pair(server);
    await assert.rejects(RoomClient.join(server.url, host.code, options), {
      code: ErrorCode.RoomFull,
    });
    host.leave();
    guest.leave();
  });

  it('takes a code typed in lower case and with a dash', async () => {
    const host = await RoomClient.create(server.url, options);
    const typed = Protocol.formatCode(host.code).toLowerCase();
    const guest = await RoomClient.join(server.url, typed, options);
    assert.equal(guest.code, host.code);
    host.leave();
    guest.leave();
  });

  it('answers a code that names no room', async () => {
    const room = await RoomClient.create(server.url, options);
    const other = room.code.slice(0, 7) + (room.code[7] === 'Z' ? 'Y' : 'Z');
    await assert.rejects(RoomClient.join(server.url, other, options), {
      code: ErrorCode.NoSuchRoom,
    });
    room.leave();
  });

  it('answers a ping with whether the other player is there', async () => {
    const host = await RoomClient.create(server.url, options);
    assert.equal((await host.ping()).state, Protocol.PeerState.Waiting);
    const guest = await RoomClient.join(server.url, host.code, options);
    assert.equal((await host.ping()).state, Protocol.PeerState.Present);
    guest.leave();
    await nextEvent(host, 'peer-left');
    assert.equal((await host.ping()).state, Protocol.PeerState.Gone);
    host.leave();
  });

  for (const [how, reason, goes] of [
           ['leaves', LeftReason.Left, (client) => client.leave()],
           ['loses its connection', LeftReason.Lost, (client) => client.socket.terminate()],
  ]) {
    it(`tells the other player when one ${how}, and the room takes no one new`, async () => {
      const {host, guest} = await pair(server);
      const left = nextEvent(host, 'peer-left');
      goes(guest);
      assert.equal((await left).reason, reason);
      await assert.rejects(RoomClient.join(server.url, host.code, options), {
        code: ErrorCode.RoomEnded,
      });
      host.leave();
    });
  }

  it('ends a waiting room when its creator goes', async () => {
    const host = await RoomClient.create(server.url, options);
    host.leave();
    await until(async () => (await server.status()).rooms === 0, 'the room to end');
    await assert.rejects(RoomClient.join(server.url, host.code, options), {
      code: ErrorCode.NoSuchRoom,
    });
  });

  // What a client could send that no honest one does: the sender is dropped
  // with an error, the other player is told it was dropped.
  const Garbage = [
    ['a text message', (s) => s.send('hello', false)],
    ['an unknown type', (s) => s.send(Buffer.from([0x7f, 1, 2, 3]))],
    ['an empty message', (s) => s.send(Buffer.alloc(0))],
    [
      'a truncated game packet',
      (s, token) => s.send(Buffer.concat([Buffer.from([0x10]), token.slice(0, 5)]))
    ],
    [
      'a game packet without payload',
      (s, token) => s.send(Buffer.concat([Buffer.from([0x10]), token]))
    ],
    [
      'a wrong token',
      (s) => s.send(Protocol.encodeClientGame(Buffer.alloc(8, 7), Buffer.from([1])))
    ],
    ['a second join', (s) => s.send(Protocol.encodeJoin('22222222', null))],
    [
      'a message over the size limit',
      (s, token) => s.send(Protocol.encodeClientGame(token, Buffer.alloc(5000)))
    ],
    [
      'a payload one byte over the limit',
      (s, token) => s.send(Protocol.encodeClientGame(token, Buffer.alloc(Protocol.MaxPayload + 1)))
    ],
  ];
  for (const [what, send] of Garbage) {
    it(`drops a client that sends ${what}`, async () => {
      const {host, guest, token} = await roomWithRawGuest(server);
      const left = nextEvent(host, 'peer-left');
      send(guest, Buffer.from(token));
      assert.equal((await left).reason, LeftReason.Dropped);
      await guest.waitClosed();
      host.leave();
    });
  }

  it('keeps a client whose payload is exactly at the size limit', async () => {
    const {host, guest, token} = await roomWithRawGuest(server);
    const got = nextEvent(host, 'game');
    guest.send(Protocol.encodeClientGame(token, Buffer.alloc(Protocol.MaxPayload, 9)));
    assert.equal((await got).length, Protocol.MaxPayload);
    host.leave();
    guest.close();
  });

  it('closes a connection that sends garbage before any room', async () => {
    const raw = new RawWebSocket(`${server.url}/`);
    await raw.opened();
    raw.send(Buffer.from([0x10, 0, 0]));
    assert.equal((await raw.message(ServerType.Error)).code, ErrorCode.BadMessage);
    await raw.waitClosed();
  });

  it('refuses another protocol version and names its own', async () => {
    const raw = new RawWebSocket(`${server.url}/`);
    await raw.opened();
    const request = Protocol.encodeCreate(null);
    request[1] = Protocol.Version + 1;
    raw.send(request);
    const error = await raw.message(ServerType.Error);
    assert.deepEqual([error.code, error.detail], [ErrorCode.Version, Protocol.Version]);
    raw.close();
  });
});

describe('the WebSocket origin check', () => {
  const attempt = async (server, origin, host) => {
    const headers = {};
    if (origin) headers.Origin = origin;
    if (host) headers.Host = host;
    const raw = new RawWebSocket(`${server.url}/`, headers);
    try {
      await raw.opened();
      raw.close();
      return 'open';
    } catch {
      return raw.status;
    }
  };

  it('by default lets in pages of the server\'s own host name only', async () => {
    const server = await startServer();
    try {
      const port = server.port;
      assert.equal(await attempt(server, null), 'open');
      assert.equal(await attempt(server, 'http://127.0.0.1:8000'), 'open');
      assert.equal(await attempt(server, 'https://games.example', 'games.example'), 'open');
      assert.equal(await attempt(server, 'https://evil.example'), 403);
      assert.equal(await attempt(server, 'https://127.0.0.1.evil.example'), 403);
      assert.equal(await attempt(server, 'null', `127.0.0.1:${port}`), 403);
    } finally {
      await server.stop();
    }
  });

  it('with an allow-list lets in exactly those origins', async () => {
    const server =
        await startServer(['--origin', 'https://play.example', '--origin', 'http://a.test:81']);
    try {
      assert.equal(await attempt(server, 'https://play.example'), 'open');
      assert.equal(await attempt(server, 'http://a.test:81'), 'open');
      assert.equal(await attempt(server, 'http://a.test:82'), 403);
      assert.equal(await attempt(server, 'http://127.0.0.1:8000'), 403);
    } finally {
      await server.stop();
    }
  });
});

describe('the limits', () => {
  it('limits the rooms one address creates', async () => {
    const server = await startServer(['--create-burst', '3', '--create-per-minute', '1']);
    try {
      const rooms = [];
      for (let i = 0; i < 3; i++) rooms.push(await RoomClient.create(server.url, options));
      await assert.rejects(RoomClient.create(server.url, options), {code: ErrorCode.RateLimited});
      for (const room of rooms) room.leave();
    } finally {
      await server.stop();
    }
  });

  it('stops an address guessing codes, even before a right one', async () => {
    const server = await startServer(['--join-fail-burst', '4', '--join-fail-per-minute', '1']);
    try {
      const host = await RoomClient.create(server.url, options);
      const wrong = host.code.slice(0, 7) + (host.code[7] === 'Z' ? 'Y' : 'Z');
      for (let i = 0; i < 4; i++) {
        await assert.rejects(
            RoomClient.join(server.url, wrong, options), {code: ErrorCode.NoSuchRoom});
      }
      await assert.rejects(RoomClient.join(server.url, host.code, options), {
        code: ErrorCode.TooManyFailedJoins,
      });
      host.leave();
    } finally {
      await server.stop();
    }
  });

  it('bounds the rooms and the connections', async () => {
    const server = await startServer(['--max-rooms', '2', '--max-clients', '4', ...Generous]);
    try {
      const a = await RoomClient.create(server.url, options);
      const b = await RoomClient.create(server.url, options);
      await assert.rejects(RoomClient.create(server.url, options), {code: ErrorCode.ServerFull});
      const c = await RoomClient.join(server.url, a.code, options);
      const d = new RawWebSocket(`${server.url}/`);
      await d.opened();
      const refused = new RawWebSocket(`${server.url}/`);
      await assert.rejects(refused.opened());
      assert.equal(refused.status, 503);
      for (const client of [a, b, c, d]) client.close();
    } finally {
      await server.stop();
    }
  });

  it('bounds the connections from one address', async () => {
    const server = await startServer(['--max-per-source', '2']);
    try {
      const first = new RawWebSocket(`${server.url}/`);
      const second = new RawWebSocket(`${server.url}/`);
      await Promise.all([first.opened(), second.opened()]);
      const third = new RawWebSocket(`${server.url}/`);
      await assert.rejects(third.opened());
      assert.equal(third.status, 429);
      first.close();
      await until(async () => (await server.status()).clients === 1, 'the first to go');
      const fourth = new RawWebSocket(`${server.url}/`);
      await fourth.opened();
      second.close();
      fourth.close();
    } finally {
      await server.stop();
    }
  });

  it('drops a client that floods packets and tells the other player', async () => {
    const server = await startServer(['--packet-rate', '100']);
    try {
      const {host, guest, token} = await roomWithRawGuest(server);
      let relayed = 0;
      host.on('game', () => relayed++);
      const left = nextEvent(host, 'peer-left', 5000);
      for (let i = 0; i < 2000; i++)
        guest.send(Protocol.encodeClientGame(token, Buffer.from([i & 255])));
      assert.equal((await left).reason, LeftReason.Dropped);
      assert.equal((await guest.message(ServerType.Error)).code, ErrorCode.RateLimited);
      assert.ok(relayed <= 200, `relayed ${relayed} of a flood`);
      host.leave();
    } finally {
      await server.stop();
    }
  });
});

describe('the timeouts', () => {
  it('ends a room that waits too long for its second player', async () => {
    const server = await startServer(['--wait-seconds', '0.5']);
    try {
      const host = await RoomClient.create(server.url, options);
      const error = nextEvent(host, 'room-error');
      assert.equal((await error).code, ErrorCode.TimedOut);
      await nextEvent(host, 'close');
      assert.equal((await server.status()).rooms, 0);
    } finally {
      await server.stop();
    }
  });

  it('ends a match in which no packet flows', async () => {
    const server = await startServer(['--room-idle-seconds', '0.5']);
    try {
      const {host, guest} = await pair(server);
      const errors = [nextEvent(host, 'room-error'), nextEvent(guest, 'room-error')];
      for (const error of await Promise.all(errors)) assert.equal(error.code, ErrorCode.TimedOut);
      assert.equal((await server.status()).rooms, 0);
    } finally {
      await server.stop();
    }
  });

  it('keeps a match going while packets flow', async () => {
    const server = await startServer(['--room-idle-seconds', '0.5']);
    try {
      const {host, guest} = await pair(server);
      let ended = false;
      host.on('room-error', () => (ended = true));
      for (let i = 0; i < 25; i++) {
        host.sendGame(Buffer.from([i]));
        await sleep(40);
      }
      assert.equal(ended, false);
      assert.equal((await server.status()).playing, 1);
      host.leave();
      guest.leave();
    } finally {
      await server.stop();
    }
  });

  it('closes a connection that asks for no room', async () => {
    const server = await startServer(['--hello-seconds', '0.5']);
    try {
      const raw = new RawWebSocket(`${server.url}/`);
      await raw.opened();
      assert.equal((await raw.message(ServerType.Error)).code, ErrorCode.TimedOut);
      await raw.waitClosed();
    } finally {
      await server.stop();
    }
  });
});
