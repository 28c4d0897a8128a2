// Rooms over UDP and between UDP and WebSocket, against the real server process.
'use strict';

const {describe, it, before, after} = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const WebSocket = require('ws');
const Protocol = require('../client/Protocol.js');
const {RoomClient} = require('../client/RoomClient.js');
const {UdpRoomClient} = require('../client/UdpRoomClient.js');
const {startServer} = require('./support/ServerProcess.js');
const {RawUdp} = require('./support/RawSocket.js');
const {nextEvent, until, sleep} = require('./support/Waiting.js');

const {ClientType, ErrorCode, LeftReason, ServerType} = Protocol;
const options = {WebSocket};
const Generous =
    ['--create-burst', '1000', '--join-fail-burst', '1000', '--max-per-source', '1000'];

// Sends packets one way and waits until the other side has them all.
async function exchange(from, to, count) {
  const got = [];
  to.on('game', (bytes) => got.push(Buffer.from(bytes).toString('hex')));
  const sent = [];
  for (let i = 0; i < count; i++) {
    const payload = crypto.randomBytes(1 + (i % 40));
    sent.push(payload.toString('hex'));
    from.sendGame(payload);
    if (i % 10 === 9) await sleep(5);
  }
  await until(() => got.length === count, `${count} packets`);
  return {sent, got};
}

describe('a room over UDP', () => {
  let server;
  before(async () => (server = await startServer(Generous)));
  after(() => server.stop());

  const udpHost = () => UdpRoomClient.create('127.0.0.1', server.udpPort, {pingMs: 100});
  const udpGuest = (code) => UdpRoomClient.join('127.0.0.1', server.udpPort, code, {pingMs: 100});
  const wsHost = () => RoomClient.create(server.url, options);
  const wsGuest = (code) => RoomClient.join(server.url, code, options);

  for (const [name, makeHost, makeGuest] of [
           ['two desktop games', udpHost, udpGuest],
           ['a page hosting a desktop game', wsHost, udpGuest],
           ['a desktop game hosting a page', udpHost, wsGuest],
  ]) {
    it(`relays between ${name}, both ways`, async () => {
      const host = await makeHost();
      const joined = nextEvent(host, 'peer-joined');
      const guest = await makeGuest(host.code);
      await joined;
      const there = await exchange(host, guest, 60);
      assert.deepEqual(there.got, there.sent);
      const back = await exchange(guest, host, 60);
      assert.deepEqual(back.got, back.sent);
      const left = nextEvent(host, 'peer-left');
      guest.leave();
      assert.equal((await left).reason, LeftReason.Left);
      host.leave();
    });
  }

  it('tells a third desktop game that the room is full', async () => {
    const host = await wsHost();
    const guest = await udpGuest(host.code);
    await assert.rejects(udpGuest(host.code), {code: ErrorCode.RoomFull});
    host.leave();
    guest.leave();
  });

  it('never answers an unknown address with more bytes than it sent', async () => {
    const raw = new RawUdp(server.udpPort, '127.0.8.1');
    const probes = [
      Protocol.encodeCreate(null),
      Protocol.encodeJoin('22222222', null),
      Protocol.encodeJoin('2ZZZZZZZ', crypto.randomBytes(16)),
      (() => {
        const old = Protocol.encodeCreate(null);
        old[1] = 0;
        return old;
      })(),
      Protocol.encodePing(crypto.randomBytes(8), 1),
      Protocol.encodeClientGame(crypto.randomBytes(8), Buffer.alloc(1000)),
      Buffer.from([ClientType.Create]),
      Buffer.from([0xff]),
      Buffer.alloc(1200),
    ];
    const answers = [];
    for (const probe of probes) {
      raw.replies.length = 0;
      raw.send(probe);
      await sleep(50);
      for (const reply of raw.replies) {
        answers.push(reply[0]);
        assert.ok(reply.length <= probe.length, `${reply.length} bytes for ${probe.length}`);
      }
    }
    // Requests get a challenge (or the version error); nothing else is answered.
    assert.deepEqual(
        answers,
        [ServerType.Challenge, ServerType.Challenge, ServerType.Challenge, ServerType.Error]);
    assert.equal((await server.status()).clients, 0);
    raw.close();
  });

  it('keeps nothing for a request whose cookie is wrong', async () => {
    const raw = new RawUdp(server.udpPort, '127.0.8.2');
    const before = await server.status();
    for (let i = 0; i < 15; i++) raw.send(Protocol.encodeCreate(crypto.randomBytes(16)));
    await until(() => raw.replies.length === 15, '15 challenges');
    const after = await server.status();
    assert.deepEqual([after.clients, after.rooms], [before.clients, before.rooms]);
    raw.close();
  });

  it('answers a repeated request again without a second room', async () => {
    const raw = new RawUdp(server.udpPort, '127.0.8.3');
    raw.send(Protocol.encodeCreate(null));
    const challenge = Protocol.decodeServerMessage(await raw.reply(ServerType.Challenge));
    raw.send(Protocol.encodeCreate(challenge.cookie));
    const first = Protocol.decodeServerMessage(await raw.reply(ServerType.Created));
    raw.replies.length = 0;
    raw.send(Protocol.encodeCreate(challenge.cookie));
    const again = Protocol.decodeServerMessage(await raw.reply(ServerType.Created));
    assert.equal(again.code, first.code);
    assert.deepEqual(again.token, first.token);
    raw.send(Protocol.encodeLeave(first.token));
    await until(async () => (await server.status()).rooms === 0, 'the room to end');
    raw.close();
  });

  it('ignores packets in a client\'s name without its token, and drops it for garbage with it',
     async () => {
       const host = await wsHost();
       const raw = new RawUdp(server.udpPort, '127.0.8.4');
       const {token} = await raw.enter(host.code);
       let relayed = 0;
       host.on('game', () => relayed++);
       let left = null;
       host.on('peer-left', (why) => (left = why));
       raw.send(Protocol.encodeClientGame(crypto.randomBytes(8), Buffer.from([1])));
       raw.send(Buffer.from([ClientType.Game, 1, 2, 3]));
       raw.send(Buffer.from([0x55, ...token]));
       raw.send(Protocol.encodeClientGame(token, Buffer.from([2])));
       await until(() => relayed === 1, 'the real packet');
       assert.equal(left, null);
       raw.send(Buffer.concat([Buffer.from([ClientType.Ping]), token, Buffer.from([1])]));
       await until(() => left, 'the drop');
       assert.equal(left.reason, LeftReason.Dropped);
       assert.equal(
           Protocol.decodeServerMessage(await raw.reply(ServerType.Error)).code,
           ErrorCode.BadMessage);
       host.leave();
       raw.close();
     });

  it('starts over when a seated address asks for a new room', async () => {
    const host = await wsHost();
    const raw = new RawUdp(server.udpPort, '127.0.8.5');
    await raw.enter(host.code);
    const left = nextEvent(host, 'peer-left');
    raw.replies.length = 0;
    const created = await raw.enter(null);
    assert.equal((await left).reason, LeftReason.Left);
    assert.notEqual(created.code, host.code);
    raw.send(Protocol.encodeLeave(created.token));
    host.leave();
    raw.close();
  });
});

describe('UDP timeouts', () => {
  it('tells the other player when a desktop game falls silent', async () => {
    const server = await startServer(['--idle-seconds', '0.6']);
    try {
      const host = await RoomClient.create(server.url, options);
      const raw = new RawUdp(server.udpPort, '127.0.8.6');
      await raw.enter(host.code);
      const left = nextEvent(host, 'peer-left', 3000);
      // The page keeps its side alive by sending; the desktop side says nothing.
      const keepAlive = setInterval(() => host.sendGame(Buffer.from([1])), 50);
      try {
        assert.equal((await left).reason, LeftReason.Lost);
      } finally {
        clearInterval(keepAlive);
      }
      host.leave();
      raw.close();
    } finally {
      await server.stop();
    }
  });

  it('keeps a waiting desktop game that pings', async () => {
    const server = await startServer(['--idle-seconds', '0.6']);
    try {
      const host = await UdpRoomClient.create('127.0.0.1', server.udpPort, {pingMs: 100});
      await sleep(1500);
      assert.equal((await server.status()).rooms, 1);
      const guest = await RoomClient.join(server.url, host.code, options);
      guest.leave();
      host.leave();
    } finally {
      await server.stop();
    }
  });
});

describe('a server that goes away mid-match', () => {
  it('is noticed by a page and a desktop game within 6 s', async () => {
    const server = await startServer();
    const host = await RoomClient.create(server.url, options);
    const guest = await UdpRoomClient.join('127.0.0.1', server.udpPort, host.code, {pingMs: 200});
    const exchange = setInterval(() => {
      host.sendGame(Buffer.from([1]));
      guest.sendGame(Buffer.from([2]));
    }, 17);
    try {
      await nextEvent(host, 'game');
      const started = Date.now();
      const noticed = Promise.all([nextEvent(host, 'close', 6000), nextEvent(guest, 'lost', 6000)]);
      server.process.kill('SIGKILL');
      await noticed;
      assert.ok(Date.now() - started <= 6000);
    } finally {
      clearInterval(exchange);
      guest.close();
      await server.stop();
    }
  });
});

describe('several instances side by side', () => {
  it('send a desktop game to the instance whose symbol starts the code', async () => {
    const second = await startServer(['--instance', '1']);
    const first = await startServer(['--instance', '0', '--udp-route', `1=${second.udpPort}`]);
    try {
      const host = await RoomClient.create(second.url, options);
      assert.equal(host.code[0], Protocol.CodeAlphabet[1]);
      const joined = nextEvent(host, 'peer-joined');
      const guest = await UdpRoomClient.join('127.0.0.1', first.udpPort, host.code);
      await joined;
      assert.equal(guest.port, second.udpPort);
      const {sent, got} = await exchange(guest, host, 20);
      assert.deepEqual(got, sent);
      assert.equal((await first.status()).clients, 0);
      guest.leave();
      host.leave();
    } finally {
      await Promise.all([first.stop(), second.stop()]);
    }
  });
});
