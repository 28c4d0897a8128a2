// What the rooms know of one client, whatever carries it. A transport gives
// `transmit(bytes)` and `hangUp()`; the rooms call send() and close().
'use strict';

const {Bucket} = require('./Buckets.js');

let nextId = 1;

class Client {
  constructor(transport, source, now, packetRate) {
    this.id = nextId++;
    this.transport = transport;
    this.source = source;
    this.token = null;
    this.room = null;
    this.lastSeen = now;
    this.lastRequest = now;
    this.packets = new Bucket(packetRate, packetRate, now);
    this.excess = 0;
    this.closed = false;
  }

  send(bytes) {
    if (!this.closed) this.transmit(bytes);
  }

  close() {
    if (this.closed) return;
    this.closed = true;
    this.hangUp();
  }

  transmit() {}

  hangUp() {}
}

module.exports = {Client};
