// WebSocket clients: an HTTP server whose upgrades pass the origin check and
// the connection limits before the handshake, then one Client per socket.
// GET /status answers the room counts as JSON (for the proxy's health check).
'use strict';

const http = require('node:http');
const {monitorEventLoopDelay} = require('node:perf_hooks');
const {WebSocketServer, WebSocket} = require('ws');
const Protocol = require('../client/Protocol.js');
const {Client} = require('./Client.js');
const {originAllowed} = require('./Origins.js');
const {guarded} = require('./Guarded.js');
const {sourceOf} = require('./Sources.js');

// The largest message a client may send; ws refuses longer frames before
// buffering them.
const MaxMessage = 1 + Protocol.TokenBytes + Protocol.MaxPayload;
// Bytes queued for a slow reader before its packets are dropped; a reader that
// stays behind this long is cut off.
const MaxQueued = 64 * 1024;
const StalledMs = 5000;
const PingMs = 5000;
const HandshakeSlack = 256;

// How long the event loop was held up, since start: what every relayed
// packet may have waited on top of the network.
const loopMonitor = monitorEventLoopDelay({resolution: 5});
loopMonitor.enable();

function loopDelay() {
  const ms = (ns) => Math.round(ns / 1e4) / 100;
  return {
    p50: ms(loopMonitor.percentile(50)),
    p99: ms(loopMonitor.percentile(99)),
    max: ms(loopMonitor.max)
  };
}

class WebSocketClient extends Client {
  constructor(socket, source, now, packetRate) {
    super('ws', source, now, packetRate);
    this.socket = socket;
    this.sentBadData = false;
    this.stalledSince = 0;
  }

  transmit(bytes) {
    if (this.socket.readyState !== WebSocket.OPEN) return;
    if (this.socket.bufferedAmount > MaxQueued) {
      if (!this.stalledSince) this.stalledSince = Date.now();
      return;
    }
    this.stalledSince = 0;
    this.socket.send(bytes, {binary: true});
  }

  hangUp() {
    this.socket.close(1000);
    // A peer that never answers the closing handshake is cut off.
    setTimeout(() => this.socket.terminate(), 2000).unref();
  }
}

function refuse(socket, status, text) {
  socket.end(`HTTP/1.1 ${status} ${text}\r\nConnection: close\r\nContent-Length: 0\r\n\r\n`);
}

function clientAddress(request, trustProxy) {
  const forwarded = request.headers['x-forwarded-for'];
  if (trustProxy && typeof forwarded === 'string') {
    const last = forwarded.split(',').pop().trim();
    if (last) return last;
  }
  return request.socket.remoteAddress || '';
}

class WebSocketFront {
  constructor(rooms, settings) {
    this.rooms = rooms;
    this.settings = settings;
    this.sockets = new Map();
    this.http = http.createServer((request, response) => this.answer(request, response));
    this.http.headersTimeout = 10000;
    this.http.requestTimeout = 10000;
    this.http.maxHeadersCount = 50;
    // Sockets at most, in play or in their handshake (refused above this).
    this.http.maxConnections = settings.maxClients + HandshakeSlack;
    this.wss = new WebSocketServer({
      noServer: true,
      maxPayload: MaxMessage,
      perMessageDeflate: false,
      clientTracking: false,
    });
    this.http.on('upgrade', (request, socket, head) => this.upgrade(request, socket, head));
    this.http.on('clientError', (error, socket) => socket.destroy());
    this.pinger = setInterval(() => this.pingAll(), PingMs);
    this.pinger.unref();
  }

  listen(port, host) {
    return new Promise((resolve, reject) => {
      this.http.once('error', reject);
      this.http.listen(port, host, () => resolve(this.http.address().port));
    });
  }

  answer(request, response) {
    if (request.method === 'GET' && request.url === '/status') {
      response.writeHead(200, {'Content-Type': 'application/json', 'Cache-Control': 'no-store'});
      response.end(JSON.stringify({...this.rooms.status(), eventLoopDelayMs: loopDelay()}));
      return;
    }
    response.writeHead(426, {'Content-Type': 'text/plain', Upgrade: 'websocket'});
    response.end('Tivolux room server: connect with a WebSocket\n');
  }

  upgrade(request, socket, head) {
    socket.on('error', () => socket.destroy());
    if (!originAllowed(request.headers.origin, request.headers.host, this.settings.origins)) {
      refuse(socket, 403, 'Forbidden');
      return;
    }
    const source = sourceOf(clientAddress(request, this.settings.trustProxy));
    const refusal = this.rooms.admissionError(source);
    if (refusal) {
      const full = refusal === Protocol.ErrorCode.ServerFull;
      refuse(socket, full ? 503 : 429, full ? 'Service Unavailable' : 'Too Many Requests');
      return;
    }
    this.wss.handleUpgrade(request, socket, head, (ws) => this.connected(ws, source));
  }

  connected(ws, source) {
    const client = new WebSocketClient(ws, source, Date.now(), this.settings.packetRate);
    if (this.rooms.admit(client)) {
      ws.terminate();
      return;
    }
    this.sockets.set(ws, client);
    ws.on('message', (data, isBinary) => guarded(() => this.message(client, data, isBinary)));
    ws.on('pong', () => {
      client.lastSeen = Date.now();
    });
    // ws reports frames too long, text that is not UTF-8 and other protocol
    // faults here and then closes the socket.
    ws.on('error', () => {
      client.sentBadData = true;
    });
    ws.on('close', () => {
      this.sockets.delete(ws);
      this.rooms.disconnected(client, client.sentBadData, Date.now());
    });
  }

  message(client, data, isBinary) {
    const now = Date.now();
    const message = isBinary ? Protocol.decodeClientMessage(data) : null;
    if (message)
      this.rooms.receive(client, message, now);
    else if (!client.closed)
      this.rooms.dropForBadData(client, Protocol.ErrorCode.BadMessage, now);
  }

  pingAll() {
    const now = Date.now();
    for (const [ws, client] of this.sockets) {
      if (client.stalledSince && now - client.stalledSince > StalledMs)
        ws.terminate();
      else if (ws.readyState === WebSocket.OPEN)
        ws.ping();
    }
  }

  close() {
    clearInterval(this.pinger);
    for (const ws of this.sockets.keys()) ws.terminate();
    return new Promise((resolve) => this.http.close(() => resolve()));
  }
}

module.exports = {
  WebSocketFront,
  MaxMessage
};
