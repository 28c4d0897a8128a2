// A room client over UDP for Node: what the desktop game does, written out
// for tests and as a model. It answers the server's cookie challenge, follows
// a redirect to another instance, repeats requests a lost datagram swallowed,
// and pings while it is in a room (which keeps the room and the router's
// mapping alive, tells whether the other player is there, and finds out
// when the server itself has gone).
'use strict';

const dgram = require('node:dgram');
const {EventEmitter} = require('node:events');
const net = require('node:net');
const Protocol = require('./Protocol.js');
const {RoomError} = require('./RoomClient.js');

const {ServerType, ErrorText, LeftText, PeerState} = Protocol;

const RetryMs = 250;
const Attempts = 20;

class UdpRoomClient extends EventEmitter {
  constructor(host, port, options) {
    super();
    this.host = host;
    this.port = port;
    this.pingMs = (options && options.pingMs) || 1000;
    this.lostMs = (options && options.lostMs) || 5000;
    this.lastHeard = Date.now();
    this.socket = dgram.createSocket(net.isIPv6(host) ? 'udp6' : 'udp4');
    if (options && options.localAddress) this.socket.bind(0, options.localAddress);
    this.token = null;
    this.code = null;
    this.peerState = PeerState.Waiting;
    this.nextNonce = 1;
    this.pinger = null;
    this.closed = false;
    this.socket.on('message', (bytes, from) => this.datagram(bytes, from));
    this.socket.on('error', () => {});
  }

  static create(host, port, options) {
    const client = new UdpRoomClient(host, port, options);
    return client.request((cookie) => Protocol.encodeCreate(cookie));
  }

  static join(host, port, code, options) {
    const canonical = Protocol.normalizeCode(code);
    if (!canonical) return Promise.reject(new RoomError(Protocol.ErrorCode.NoSuchRoom));
    const client = new UdpRoomClient(host, port, options);
    client.code = canonical;
    client.peerState = PeerState.Present;
    return client.request((cookie) => Protocol.encodeJoin(canonical, cookie));
  }

  // Sends the request until the server answers it: a challenge brings the same
  // request with the cookie, a redirect the same request to another port.
  request(encode) {
    return new Promise((resolve, reject) => {
      let cookie = null;
      let attempts = 0;
      const send = () => {
        if (++attempts > Attempts) {
          finish(new Error('the room server does not answer'));
          return;
        }
        this.transmit(encode(cookie));
      };
      const timer = setInterval(send, RetryMs);
      const finish = (error) => {
        clearInterval(timer);
        this.pending = null;
        if (error) {
          this.close();
          reject(error);
        } else {
          this.startPinging();
          resolve(this);
        }
      };
      this.pending = (message) => {
        if (message.type === ServerType.Challenge) {
          cookie = message.cookie;
          send();
        } else if (message.type === ServerType.Redirect) {
          this.port = message.port;
          cookie = null;
          send();
        } else if (message.type === ServerType.Error) {
          finish(new RoomError(message.code));
        } else if (message.type === ServerType.Created || message.type === ServerType.Joined) {
          this.token = Buffer.from(message.token);
          if (message.code) this.code = message.code;
          finish(null);
        }
      };
      send();
    });
  }

  datagram(bytes, from) {
    if (from.port !== this.port) return;
    const message = Protocol.decodeServerMessage(bytes);
    if (!message) return;
    this.lastHeard = Date.now();
    if (this.pending)
      this.pending(message);
    else
      this.handle(message);
  }

  handle(message) {
    switch (message.type) {
      case ServerType.Game:
        this.emit('game', message.payload);
        break;
      case ServerType.Signal:
        this.emit('signal', message.payload);
        break;
      case ServerType.PeerJoined:
        this.peerJoined();
        break;
      case ServerType.PeerLeft:
        this.peerLeft(message.reason);
        break;
      case ServerType.Pong:
        this.emit('pong', message);
        if (message.state === PeerState.Present)
          this.peerJoined();
        else if (message.state === PeerState.Gone)
          this.peerLeft(Protocol.LeftReason.Lost);
        break;
      case ServerType.Error:
        this.emit('room-error', {code: message.code, text: ErrorText[message.code] || ''});
        break;
      default:
        break;
    }
  }

  peerJoined() {
    if (this.peerState !== PeerState.Waiting) return;
    this.peerState = PeerState.Present;
    this.emit('peer-joined');
  }

  // The first news of the other player's going counts; a later pong saying
  // "gone" repeats it.
  peerLeft(reason) {
    if (this.peerState === PeerState.Gone) return;
    this.peerState = PeerState.Gone;
    this.emit('peer-left', {reason, text: LeftText[reason] || ''});
  }

  startPinging() {
    this.lastHeard = Date.now();
    this.pinger = setInterval(() => this.ping(), this.pingMs);
  }

  // A server that answers no ping for lostMs is gone: "lost", then closed.
  ping() {
    if (Date.now() - this.lastHeard > this.lostMs) {
      this.emit('lost');
      this.close();
      return;
    }
    this.transmit(Protocol.encodePing(this.token, this.nextNonce++));
  }

  transmit(bytes, sent) {
    if (!this.closed) this.socket.send(bytes, this.port, this.host, sent);
  }

  sendGame(payload) {
    this.transmit(Protocol.encodeClientGame(this.token, payload, Protocol.ClientType.Game));
  }

  sendSignal(payload) {
    this.transmit(Protocol.encodeClientGame(this.token, payload, Protocol.ClientType.Signal));
  }

  // Closes once the datagram is out: a socket closed at once would drop it.
  leave() {
    if (this.token && !this.closed)
      this.transmit(Protocol.encodeLeave(this.token), () => this.close());
    else
      this.close();
  }

  close() {
    if (this.closed) return;
    this.closed = true;
    clearInterval(this.pinger);
    this.socket.close();
    this.emit('close');
  }
}

module.exports = {UdpRoomClient};
