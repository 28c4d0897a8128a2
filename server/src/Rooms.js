// The rooms: who is connected, which rooms exist, and the relay between the two
// players of a room. Knows no socket: the WebSocket and UDP fronts hand it
// decoded messages and Client objects.
//
// A room is waiting (its creator, the host, alone), playing (host and guest,
// packets relayed) or ended (one of the two went; the other was told and is
// released after a short linger). Rooms share nothing with other instances.
'use strict';

const Protocol = require('../client/Protocol.js');
const {BucketMap} = require('./Buckets.js');
const {newRoomCode, newToken, sameToken} = require('./Codes.js');

const {ClientType, ErrorCode, LeftReason, PeerState} = Protocol;

// Sources whose rate-limit state is kept at most (oldest forgotten first).
const TrackedSources = 100000;

class Room {
  constructor(code, host, now) {
    this.code = code;
    this.host = host;
    this.guest = null;
    this.state = 'waiting';
    this.createdAt = now;
    this.lastPacketAt = now;
    this.endedAt = 0;
  }

  peerOf(client) { return client === this.host ? this.guest : this.host; }
}

class Rooms {
  constructor(settings) {
    this.settings = settings;
    this.clients = new Set();
    this.perSource = new Map();
    this.rooms = new Map();
    this.creations = new BucketMap(
        settings.createBurst,
        settings.createPerMinute / 60,
        TrackedSources,
    );
    this.failedJoins = new BucketMap(
        settings.joinFailBurst,
        settings.joinFailPerMinute / 60,
        TrackedSources,
    );
    this.counters = {relayed: 0, dropped: 0, limited: 0, failedJoins: 0};
  }

  // ---- connecting ----

  // 0 when the client may stay, else the error that refuses it.
  admissionError(source) {
    if (this.clients.size >= this.settings.maxClients) return ErrorCode.ServerFull;
    if ((this.perSource.get(source) || 0) >= this.settings.maxPerSource) {
      return ErrorCode.RateLimited;
    }
    return 0;
  }

  admit(client) {
    const refusal = this.admissionError(client.source);
    if (refusal) return refusal;
    this.clients.add(client);
    this.perSource.set(client.source, (this.perSource.get(client.source) || 0) + 1);
    return 0;
  }

  release(client) {
    if (!this.clients.delete(client)) return;
    const count = this.perSource.get(client.source) - 1;
    if (count > 0)
      this.perSource.set(client.source, count);
    else
      this.perSource.delete(client.source);
    client.close();
  }

  // ---- messages ----

  receive(client, message, now) {
    if (!this.clients.has(client)) return;
    client.lastSeen = now;
    if (message.type === ClientType.Create || message.type === ClientType.Join) {
      this.request(client, message, now);
      return;
    }
    if (!client.room || !sameToken(message.token, client.token)) {
      this.dropForBadData(client, ErrorCode.BadMessage, now);
      return;
    }
    if (message.type === ClientType.Leave) {
      this.leave(client, LeftReason.Left, now);
      return;
    }
    if (!client.packets.take(now)) {
      client.excess++;
      this.counters.limited++;
      return;
    }
    if (message.type === ClientType.Ping)
      this.pong(client, message.nonce);
    else
      this.relay(client, message, now);
  }

  // The answer a seated client gets again when it repeats its request (a UDP
  // reply can be lost), or null when the request is something new.
  repeatedReply(client, message) {
    const room = client.room;
    if (!room) return null;
    if (message.type === ClientType.Create && room.host === client) {
      return Protocol.encodeCreated(client.token, room.code);
    }
    if (message.type === ClientType.Join && room.guest === client && message.code === room.code) {
      return Protocol.encodeJoined(client.token);
    }
    return null;
  }

  request(client, message, now) {
    if (client.room) {
      const reply = this.repeatedReply(client, message);
      if (reply)
        client.send(reply);
      else
        this.dropForBadData(client, ErrorCode.BadMessage, now);
      return;
    }
    client.lastRequest = now;
    if (message.version !== Protocol.Version) {
      client.send(Protocol.encodeError(ErrorCode.Version, Protocol.Version));
      return;
    }
    if (message.type === ClientType.Create)
      this.create(client, now);
    else
      this.join(client, message.code, now);
  }

  create(client, now) {
    if (this.rooms.size >= this.settings.maxRooms) {
      client.send(Protocol.encodeError(ErrorCode.ServerFull));
      return;
    }
    if (!this.creations.take(client.source, now)) {
      client.send(Protocol.encodeError(ErrorCode.RateLimited));
      return;
    }
    const code = newRoomCode(this.settings.instance, (taken) => this.rooms.has(taken));
    const room = new Room(code, client, now);
    this.rooms.set(code, room);
    this.seat(client, room);
    client.send(Protocol.encodeCreated(client.token, code));
  }

  // The error a join gets, or 0 when it may take the guest's seat. Only a code
  // that names no room here counts against the source's wrong codes.
  joinRefusal(client, code, now) {
    if (!this.failedJoins.hasToken(client.source, now)) return ErrorCode.TooManyFailedJoins;
    const room = this.rooms.get(code);
    if (!room) {
      this.failedJoins.take(client.source, now);
      this.counters.failedJoins++;
      return ErrorCode.NoSuchRoom;
    }
    if (room.state === 'ended') return ErrorCode.RoomEnded;
    if (room.guest) return ErrorCode.RoomFull;
    return 0;
  }

  join(client, code, now) {
    const refusal = this.joinRefusal(client, code, now);
    if (refusal) {
      client.send(Protocol.encodeError(refusal));
      return;
    }
    const room = this.rooms.get(code);
    room.guest = client;
    room.state = 'playing';
    room.lastPacketAt = now;
    this.seat(client, room);
    client.send(Protocol.encodeJoined(client.token));
    room.host.send(Protocol.encodePeerJoined());
  }

  seat(client, room) {
    client.room = room;
    client.token = newToken();
  }

  pong(client, nonce) {
    const room = client.room;
    let state = PeerState.Waiting;
    if (room.state === 'playing')
      state = PeerState.Present;
    else if (room.state === 'ended')
      state = PeerState.Gone;
    client.send(Protocol.encodePong(nonce, state));
  }

  relay(client, message, now) {
    const room = client.room;
    if (room.state !== 'playing') return;
    room.lastPacketAt = now;
    room.peerOf(client).send(Protocol.encodeRelayed(message.type, message.payload));
    this.counters.relayed++;
  }

  // ---- leaving ----

  // The client goes (it left, its connection went, or it was dropped); the
  // other player of its room is told why, and the room ends.
  leave(client, reason, now) {
    const room = client.room;
    if (room) {
      client.room = null;
      const peer = room.peerOf(client);
      if (room.state === 'playing') {
        room.state = 'ended';
        room.endedAt = now;
        if (room.host === client)
          room.host = null;
        else
          room.guest = null;
        peer.send(Protocol.encodePeerLeft(reason));
      } else {
        this.rooms.delete(room.code);
      }
    }
    this.release(client);
  }

  dropForBadData(client, error, now) {
    this.counters.dropped++;
    client.send(Protocol.encodeError(error));
    this.leave(client, LeftReason.Dropped, now);
  }

  disconnected(client, sentBadData, now) {
    if (!this.clients.has(client)) return;
    client.closed = true;
    if (sentBadData) this.counters.dropped++;
    this.leave(client, sentBadData ? LeftReason.Dropped : LeftReason.Lost, now);
  }

  timeOut(client, now) {
    client.send(Protocol.encodeError(ErrorCode.TimedOut));
    this.leave(client, LeftReason.Lost, now);
  }

  // ---- the periodic sweep ----

  sweep(now) {
    for (const client of this.clients) this.sweepClient(client, now);
    for (const room of this.rooms.values()) this.sweepRoom(room, now);
    this.creations.sweep(now);
    this.failedJoins.sweep(now);
  }

  sweepClient(client, now) {
    const s = this.settings;
    // More than a second's worth of messages over the rate since the last
    // sweep is a flood, not a burst.
    if (client.excess > s.packetRate)
      this.dropForBadData(client, ErrorCode.RateLimited, now);
    else if (now - client.lastSeen > s.idleMs)
      this.timeOut(client, now);
    else if (!client.room && now - client.lastRequest > s.helloMs)
      this.timeOut(client, now);
    client.excess = 0;
  }

  sweepRoom(room, now) {
    const s = this.settings;
    const expired = (room.state === 'waiting' && now - room.createdAt > s.waitMs) ||
        (room.state === 'playing' && now - room.lastPacketAt > s.roomIdleMs) ||
        (room.state === 'ended' && now - room.endedAt > s.lingerMs);
    if (!expired) return;
    this.rooms.delete(room.code);
    for (const client of [room.host, room.guest]) {
      if (!client) continue;
      client.room = null;
      if (room.state !== 'ended') client.send(Protocol.encodeError(ErrorCode.TimedOut));
      this.release(client);
    }
  }

  status() {
    let playing = 0;
    for (const room of this.rooms.values())
      if (room.state === 'playing') playing++;
    return {
      instance: Protocol.CodeAlphabet[this.settings.instance],
      clients: this.clients.size,
      rooms: this.rooms.size,
      playing,
      trackedSources: this.creations.size + this.failedJoins.size,
      ...this.counters,
    };
  }
}

module.exports = {Rooms};
