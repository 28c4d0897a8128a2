// A room client over WebSocket, for the page and for Node (give it the `ws`
// package's WebSocket; the page uses the browser's own). Needs Protocol.js
// (required in Node, loaded before this file in the page).
//
//   const room = await RoomClient.create("ws://127.0.0.1:8080", options);
//   room.code;                          // give this to the friend
//   const guest = await RoomClient.join("ws://127.0.0.1:8080", code, options);
//   room.on("peer-joined", () => ...);  room.on("game", (bytes) => ...);
//   room.on("peer-left", ({ reason, text }) => ...);
//   room.on("room-error", ({ code, text }) => ...);  room.on("close", () => ...);
//   room.sendGame(bytes);  await room.ping();  room.leave();
(function(root, factory) {
const Protocol =
    typeof module === 'object' && module.exports ? require('./Protocol.js') : root.TivoluxProtocol;
const api = factory(Protocol);
if (typeof module === 'object' && module.exports)
  module.exports = api;
else
  root.TivoluxRoomClient = api;
})(typeof globalThis !== 'undefined' ? globalThis : this, function(Protocol) {
'use strict';

const {ServerType, ErrorText, LeftText} = Protocol;

class RoomError extends Error {
  constructor(code) {
    super(ErrorText[code] || `room server error ${code}`);
    this.code = code;
  }
}

function roomUrl(server, code) {
  const base = String(server).replace(/\/+$/, '');
  return code ? `${base}/join/${code}` : `${base}/`;
}

class RoomClient {
  constructor(socket) {
    this.socket = socket;
    this.token = null;
    this.code = null;
    this.listeners = new Map();
    this.pings = new Map();
    this.nextNonce = 1;
    this.peerPresent = false;
  }

  static create(server, options) {
    return RoomClient.open(roomUrl(server, null), Protocol.encodeCreate(null), options);
  }

  static join(server, code, options) {
    const canonical = Protocol.normalizeCode(code);
    if (!canonical) return Promise.reject(new RoomError(Protocol.ErrorCode.NoSuchRoom));
    const request = Protocol.encodeJoin(canonical, null);
    return RoomClient.open(roomUrl(server, canonical), request, options).then((client) => {
      client.code = canonical;
      client.peerPresent = true;
      return client;
    });
  }

  static open(url, request, options) {
    const opts = options || {};
    const Socket = opts.WebSocket || globalThis.WebSocket;
    // Node's ws takes options (headers, localAddress); a browser takes none.
    const socket = opts.socketOptions ? new Socket(url, opts.socketOptions) : new Socket(url);
    socket.binaryType = 'arraybuffer';
    const client = new RoomClient(socket);
    return new Promise((resolve, reject) => {
      let settled = false;
      const settle = (error) => {
        if (settled) return;
        settled = true;
        if (error)
          reject(error);
        else
          resolve(client);
      };
      socket.onopen = () => socket.send(request);
      socket.onerror = () => settle(new Error(`cannot reach the room server at ${url}`));
      socket.onclose = () => {
        settle(new Error('the room server closed the connection'));
        client.emit('close');
      };
      socket.onmessage = (event) => {
        const message = Protocol.decodeServerMessage(event.data);
        if (!message) return;
        if (!settled) {
          if (message.type === ServerType.Error) {
            settle(new RoomError(message.code));
            socket.close();
            return;
          }
          if (message.type === ServerType.Created || message.type === ServerType.Joined) {
            client.token = message.token;
            if (message.code) client.code = message.code;
            settle(null);
          }
          return;
        }
        client.handle(message);
      };
    });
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
        this.peerPresent = true;
        this.emit('peer-joined');
        break;
      case ServerType.PeerLeft:
        this.peerPresent = false;
        this.emit('peer-left', {reason: message.reason, text: LeftText[message.reason] || ''});
        break;
      case ServerType.Error:
        this.emit('room-error', {code: message.code, text: ErrorText[message.code] || ''});
        break;
      case ServerType.Pong: {
        const resolve = this.pings.get(message.nonce);
        this.pings.delete(message.nonce);
        if (resolve) resolve(message.state);
        break;
      }
      default:
        break;
    }
  }

  on(event, listener) {
    if (!this.listeners.has(event)) this.listeners.set(event, []);
    this.listeners.get(event).push(listener);
    return this;
  }

  emit(event, value) {
    for (const listener of this.listeners.get(event) || []) listener(value);
  }

  get open() { return this.socket.readyState === 1; }

  send(bytes) {
    if (this.open) this.socket.send(bytes);
  }

  sendGame(payload) {
    this.send(Protocol.encodeClientGame(this.token, payload, Protocol.ClientType.Game));
  }

  sendSignal(payload) {
    this.send(Protocol.encodeClientGame(this.token, payload, Protocol.ClientType.Signal));
  }

  // Resolves with the room's state (Protocol.PeerState) and the round trip.
  ping() {
    const nonce = this.nextNonce++ >>> 0;
    const started = Date.now();
    return new Promise((resolve) => {
      this.pings.set(nonce, (state) => resolve({state, roundTripMs: Date.now() - started}));
      this.send(Protocol.encodePing(this.token, nonce));
    });
  }

  leave() {
    this.send(Protocol.encodeLeave(this.token));
    this.socket.close();
  }

  close() { this.socket.close(); }
}

return {RoomClient, RoomError, roomUrl};
});
