// UDP clients (the desktop game). One datagram is one message. A source
// address is nobody until it has echoed its cookie in a create or join; after
// that it is a Client, and only datagrams from its address carrying its token
// count as its own. Replies to an unknown address are never larger than what
// it sent, so the server cannot be used to amplify a flood.
'use strict';

const dgram = require('node:dgram');
const net = require('node:net');
const Protocol = require('../client/Protocol.js');
const {Client} = require('./Client.js');
const {BucketMap} = require('./Buckets.js');
const {Cookies} = require('./Cookies.js');
const {sameToken} = require('./Codes.js');
const {sourceOf} = require('./Sources.js');
const {guarded} = require('./Guarded.js');

const {ClientType, ErrorCode} = Protocol;

// Create and join requests one address may send (a client repeats a lost one
// every quarter second).
const RequestBurst = 20;
const RequestsPerSecond = 10;
const TrackedSources = 100000;

class UdpClient extends Client {
  constructor(front, address, port, now, packetRate) {
    super('udp', sourceOf(address), now, packetRate);
    this.front = front;
    this.address = address;
    this.port = port;
    this.key = `${address}|${port}`;
  }

  transmit(bytes) { this.front.socket.send(bytes, this.port, this.address); }

  hangUp() { this.front.forget(this); }
}

const TokenedTypes = new Set([
  ClientType.Leave,
  ClientType.Ping,
  ClientType.Game,
  ClientType.Signal,
]);

class UdpFront {
  constructor(rooms, settings) {
    this.rooms = rooms;
    this.settings = settings;
    this.cookies = new Cookies();
    this.requests = new BucketMap(RequestBurst, RequestsPerSecond, TrackedSources);
    this.known = new Map();
    const type = net.isIPv6(settings.udpBind) ? 'udp6' : 'udp4';
    // A large receive queue rides out bursts (the system caps it at
    // net.core.rmem_max).
    this.socket = dgram.createSocket({type, ipv6Only: false, recvBufferSize: 4 << 20});
    this.socket.on('message', (bytes, from) => guarded(() => this.datagram(bytes, from)));
    // A send to a vanished port reports an error on some systems; nothing to do.
    this.socket.on('error', () => {});
  }

  listen(port, host) {
    return new Promise((resolve, reject) => {
      this.socket.once('error', reject);
      this.socket.bind(port, host, () => {
        this.socket.removeListener('error', reject);
        resolve(this.socket.address().port);
      });
    });
  }

  reply(bytes, from) { this.socket.send(bytes, from.port, from.address); }

  forget(client) {
    if (this.known.get(client.key) === client) this.known.delete(client.key);
  }

  datagram(bytes, from) {
    const now = Date.now();
    const client = this.known.get(`${from.address}|${from.port}`);
    const message = Protocol.decodeClientMessage(bytes);
    if (!message) {
      if (client && this.carriesToken(bytes, client)) {
        this.rooms.dropForBadData(client, ErrorCode.BadMessage, now);
      }
      return;
    }
    if (message.type === ClientType.Create || message.type === ClientType.Join) {
      this.request(client, message, from, now);
    } else if (client && sameToken(message.token, client.token)) {
      this.rooms.receive(client, message, now);
    }
  }

  // Whether a malformed datagram still names its sender by token: only then is
  // it the client's own garbage and not a forgery in its name.
  carriesToken(bytes, client) {
    return (
        bytes.length >= 1 + Protocol.TokenBytes && TokenedTypes.has(bytes[0]) &&
        sameToken(bytes.subarray(1, 1 + Protocol.TokenBytes), client.token));
  }

  request(client, message, from, now) {
    if (message.version !== Protocol.Version) {
      this.reply(Protocol.encodeError(ErrorCode.Version, Protocol.Version), from);
      return;
    }
    if (client) {
      const repeated = this.rooms.repeatedReply(client, message);
      if (repeated) {
        client.lastSeen = now;
        client.send(repeated);
        return;
      }
    }
    // Requests from one address beyond a few a second are not even looked at:
    // a flood of forged ones then costs no hashing.
    if (!this.requests.take(sourceOf(from.address), now)) return;
    if (!this.cookies.valid(message.cookie, from.address, from.port, now)) {
      this.reply(Protocol.encodeChallenge(this.cookies.issue(from.address, from.port, now)), from);
      return;
    }
    if (message.type === ClientType.Join && this.redirect(message.code, from)) return;
    // A new request from a seated address: the game there started over.
    if (client) this.rooms.leave(client, Protocol.LeftReason.Left, now);
    this.seat(message, from, now);
  }

  // A code of another instance: the client is told that instance's port.
  redirect(code, from) {
    const instance = code ? Protocol.instanceOfCode(code) : -1;
    const port = this.settings.udpRoutes.get(instance);
    if (instance === this.settings.instance || port === undefined) return false;
    this.reply(Protocol.encodeRedirect(port), from);
    return true;
  }

  seat(message, from, now) {
    const client = new UdpClient(this, from.address, from.port, now, this.settings.packetRate);
    const refusal = this.rooms.admit(client);
    if (refusal) {
      this.reply(Protocol.encodeError(refusal), from);
      return;
    }
    this.known.set(client.key, client);
    this.rooms.receive(client, message, now);
    // A refused request leaves the address unknown again.
    if (!client.room) this.rooms.release(client);
  }

  sweep(now) { this.requests.sweep(now); }

  close() { return new Promise((resolve) => this.socket.close(() => resolve())); }
}

module.exports = {UdpFront};
