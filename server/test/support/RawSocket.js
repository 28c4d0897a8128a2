// Raw clients that send what a test wants, byte for byte, and record every
// message they get: a WebSocket and a UDP socket.
'use strict';

const dgram = require('node:dgram');
const WebSocket = require('ws');
const Protocol = require('../../client/Protocol.js');
const {within, until} = require('./Waiting.js');

class RawWebSocket {
  constructor(url, headers) {
    this.socket = new WebSocket(url, {headers});
    this.messages = [];
    this.closed = false;
    this.status = null;
    this.socket.on('message', (data) => this.messages.push(Protocol.decodeServerMessage(data)));
    this.socket.on('close', () => (this.closed = true));
    this.socket.on('unexpected-response', (request, response) => {
      this.status = response.statusCode;
      this.closed = true;
    });
    this.socket.on('error', () => (this.closed = true));
  }

  opened() {
    return within(3000, 'the socket to open', (resolve, reject) => {
      this.socket.once('open', resolve);
      this.socket.once('close', () => reject(new Error(`refused: ${this.status}`)));
      this.socket.once('unexpected-response', () => reject(new Error(`refused: ${this.status}`)));
    });
  }

  send(bytes, binary = true) { this.socket.send(bytes, {binary}); }

  message(type, ms) {
    return until(() => this.messages.find((m) => m && m.type === type), `message ${type}`, ms);
  }

  waitClosed(ms) { return until(() => this.closed, 'the socket to close', ms); }

  close() { this.socket.terminate(); }
}

class RawUdp {
  // From its own loopback address when given one, so that tests do not share
  // the server's per-address request budget.
  constructor(port, localAddress) {
    this.port = port;
    this.socket = dgram.createSocket('udp4');
    if (localAddress) this.socket.bind(0, localAddress);
    this.replies = [];
    this.socket.on('message', (bytes) => this.replies.push(Buffer.from(bytes)));
  }

  send(bytes) { this.socket.send(bytes, this.port, '127.0.0.1'); }

  reply(type, ms) {
    return until(() => this.replies.find((bytes) => bytes[0] === type), `reply ${type}`, ms);
  }

  // Creates (or joins, given a code) through the cookie exchange; returns the token.
  async enter(code) {
    const encode = (cookie) =>
        (code ? Protocol.encodeJoin(code, cookie) : Protocol.encodeCreate(cookie));
    this.send(encode(null));
    const challenge = Protocol.decodeServerMessage(await this.reply(Protocol.ServerType.Challenge));
    this.send(encode(challenge.cookie));
    const answer = code ? Protocol.ServerType.Joined : Protocol.ServerType.Created;
    return Protocol.decodeServerMessage(await this.reply(answer));
  }

  close() { this.socket.close(); }
}

module.exports = {
  RawWebSocket,
  RawUdp
};
