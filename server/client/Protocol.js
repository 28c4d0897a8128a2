// The room server's wire format, shared by the server and its clients (Node
// and the page). Every message is one WebSocket binary message or one UDP
// datagram; its first byte is its type. PROTOCOL.md beside this folder is the
// description client writers follow.
//
// The decoders never throw: a message that does not fit its layout exactly
// decodes to null.
(function(root, factory) {
const api = factory();
if (typeof module === 'object' && module.exports)
  module.exports = api;
else
  root.TivoluxProtocol = api;
})(typeof globalThis !== 'undefined' ? globalThis : this, function() {
'use strict';

const Version = 1;
const CookieBytes = 16;
const TokenBytes = 8;
const NonceBytes = 4;
const MaxPayload = 1024;

// Room codes: no 0/O, 1/I/L look-alikes. The first symbol names the server
// instance that holds the room, the other seven are random (31^7, 34.7 bits).
const CodeAlphabet = '23456789ABCDEFGHJKMNPQRSTUVWXYZ';
const CodeLength = 8;
const MaxInstances = CodeAlphabet.length;

const ClientType = Object.freeze({
  Create: 0x01,
  Join: 0x02,
  Leave: 0x03,
  Ping: 0x04,
  Game: 0x10,
  Signal: 0x11,
});

const ServerType = Object.freeze({
  Created: 0x81,
  Joined: 0x82,
  PeerJoined: 0x83,
  PeerLeft: 0x84,
  Error: 0x85,
  Challenge: 0x86,
  Redirect: 0x87,
  Pong: 0x88,
  Game: 0x10,
  Signal: 0x11,
});

const ErrorCode = Object.freeze({
  RoomFull: 1,
  NoSuchRoom: 2,
  BadMessage: 3,
  RateLimited: 4,
  ServerFull: 5,
  Version: 6,
  RoomEnded: 7,
  TooManyFailedJoins: 8,
  TimedOut: 9,
});

const ErrorText = Object.freeze({
  [ErrorCode.RoomFull]: 'the room is full',
  [ErrorCode.NoSuchRoom]: 'no room has that code',
  [ErrorCode.BadMessage]: 'the server did not understand a message',
  [ErrorCode.RateLimited]: 'too many requests; try again in a minute',
  [ErrorCode.ServerFull]: 'the server is full; try again later',
  [ErrorCode.Version]: 'the server speaks another protocol version',
  [ErrorCode.RoomEnded]: 'that room\'s match has ended',
  [ErrorCode.TooManyFailedJoins]: 'too many wrong codes; try again in a minute',
  [ErrorCode.TimedOut]: 'the room timed out',
});

const LeftReason = Object.freeze({Left: 1, Lost: 2, Dropped: 3});

const LeftText = Object.freeze({
  [LeftReason.Left]: 'the other player left',
  [LeftReason.Lost]: 'the other player\'s connection was lost',
  [LeftReason.Dropped]: 'the other player was dropped for sending bad data',
});

const PeerState = Object.freeze({Waiting: 0, Present: 1, Gone: 2});

function bytesOf(data) {
  if (data instanceof Uint8Array) return data;
  if (data instanceof ArrayBuffer) return new Uint8Array(data);
  if (ArrayBuffer.isView(data))
    return new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
  if (Array.isArray(data)) return Uint8Array.from(data);
  return null;
}

function message(type, length) {
  const bytes = new Uint8Array(length);
  bytes[0] = type;
  return bytes;
}

function isCodeSymbol(byte) {
  return byte < 128 && CodeAlphabet.indexOf(String.fromCharCode(byte)) >= 0;
}

function codeFromBytes(bytes, offset) {
  let code = '';
  for (let i = 0; i < CodeLength; i++) {
    const byte = bytes[offset + i];
    if (!isCodeSymbol(byte)) return null;
    code += String.fromCharCode(byte);
  }
  return code;
}

function writeCode(bytes, offset, code) {
  for (let i = 0; i < CodeLength; i++) bytes[offset + i] = code.charCodeAt(i);
}

// What a person types or a link carries, in canonical form: upper case,
// without spaces or dashes; null when it cannot be a room code.
function normalizeCode(text) {
  const code = String(text).toUpperCase().replace(/[\s-]/g, '');
  if (code.length !== CodeLength) return null;
  for (let i = 0; i < CodeLength; i++)
    if (CodeAlphabet.indexOf(code[i]) < 0) return null;
  return code;
}

function formatCode(code) { return code.slice(0, 4) + '-' + code.slice(4); }

function instanceOfCode(code) { return CodeAlphabet.indexOf(code[0]); }

// ---- client to server ----

function encodeCreate(cookie) {
  const bytes = message(ClientType.Create, 2 + CookieBytes);
  bytes[1] = Version;
  if (cookie) bytes.set(cookie, 2);
  return bytes;
}

function encodeJoin(code, cookie) {
  const bytes = message(ClientType.Join, 2 + CookieBytes + CodeLength);
  bytes[1] = Version;
  if (cookie) bytes.set(cookie, 2);
  writeCode(bytes, 2 + CookieBytes, code);
  return bytes;
}

function withToken(type, token, length) {
  const bytes = message(type, 1 + TokenBytes + length);
  bytes.set(token, 1);
  return bytes;
}

function encodeLeave(token) { return withToken(ClientType.Leave, token, 0); }

function encodePing(token, nonce) {
  const bytes = withToken(ClientType.Ping, token, NonceBytes);
  new DataView(bytes.buffer).setUint32(1 + TokenBytes, nonce >>> 0);
  return bytes;
}

function encodeClientGame(token, payload, type) {
  const data = bytesOf(payload);
  const bytes = withToken(type || ClientType.Game, token, data.length);
  bytes.set(data, 1 + TokenBytes);
  return bytes;
}

function decodeRequest(bytes, type) {
  const joining = type === ClientType.Join;
  const length = 2 + CookieBytes + (joining ? CodeLength : 0);
  if (bytes.length !== length) return null;
  const request = {type, version: bytes[1], cookie: bytes.subarray(2, 2 + CookieBytes)};
  if (joining) {
    // A code of foreign symbols is a wrong code, not a malformed message.
    request.code = codeFromBytes(bytes, 2 + CookieBytes) || '';
  }
  return request;
}

function decodeTokened(bytes, type) {
  if (bytes.length < 1 + TokenBytes) return null;
  const token = bytes.subarray(1, 1 + TokenBytes);
  const rest = bytes.length - 1 - TokenBytes;
  if (type === ClientType.Leave) return rest === 0 ? {type, token} : null;
  if (type === ClientType.Ping) {
    if (rest !== NonceBytes) return null;
    const nonce = new DataView(bytes.buffer, bytes.byteOffset).getUint32(1 + TokenBytes);
    return {type, token, nonce};
  }
  if (rest < 1 || rest > MaxPayload) return null;
  return {type, token, payload: bytes.subarray(1 + TokenBytes)};
}

// A client's message, or null when it is malformed.
function decodeClientMessage(data) {
  const bytes = bytesOf(data);
  if (!bytes || bytes.length === 0) return null;
  const type = bytes[0];
  switch (type) {
    case ClientType.Create:
    case ClientType.Join:
      return decodeRequest(bytes, type);
    case ClientType.Leave:
    case ClientType.Ping:
    case ClientType.Game:
    case ClientType.Signal:
      return decodeTokened(bytes, type);
    default:
      return null;
  }
}

// ---- server to client ----

function encodeCreated(token, code) {
  const bytes = message(ServerType.Created, 1 + TokenBytes + CodeLength);
  bytes.set(token, 1);
  writeCode(bytes, 1 + TokenBytes, code);
  return bytes;
}

function encodeJoined(token) {
  const bytes = message(ServerType.Joined, 1 + TokenBytes);
  bytes.set(token, 1);
  return bytes;
}

function encodePeerJoined() { return message(ServerType.PeerJoined, 1); }

function encodePeerLeft(reason) {
  const bytes = message(ServerType.PeerLeft, 2);
  bytes[1] = reason;
  return bytes;
}

function encodeError(code, detail) {
  const bytes = message(ServerType.Error, 3);
  bytes[1] = code;
  bytes[2] = detail || 0;
  return bytes;
}

function encodeChallenge(cookie) {
  const bytes = message(ServerType.Challenge, 1 + CookieBytes);
  bytes.set(cookie, 1);
  return bytes;
}

function encodeRedirect(port) {
  const bytes = message(ServerType.Redirect, 3);
  new DataView(bytes.buffer).setUint16(1, port);
  return bytes;
}

function encodePong(nonce, state) {
  const bytes = message(ServerType.Pong, 1 + NonceBytes + 1);
  new DataView(bytes.buffer).setUint32(1, nonce >>> 0);
  bytes[1 + NonceBytes] = state;
  return bytes;
}

// The relayed form of a client's game or signal message: the token is cut.
function encodeRelayed(type, payload) {
  const bytes = message(type, 1 + payload.length);
  bytes.set(payload, 1);
  return bytes;
}

function decodeServerMessage(data) {
  const bytes = bytesOf(data);
  if (!bytes || bytes.length === 0) return null;
  const type = bytes[0];
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const sized = (length) => bytes.length === length;
  switch (type) {
    case ServerType.Created: {
      if (!sized(1 + TokenBytes + CodeLength)) return null;
      const code = codeFromBytes(bytes, 1 + TokenBytes);
      return code ? {type, token: bytes.slice(1, 1 + TokenBytes), code} : null;
    }
    case ServerType.Joined:
      return sized(1 + TokenBytes) ? {type, token: bytes.slice(1, 1 + TokenBytes)} : null;
    case ServerType.PeerJoined:
      return sized(1) ? {type} : null;
    case ServerType.PeerLeft:
      return sized(2) ? {type, reason: bytes[1]} : null;
    case ServerType.Error:
      return sized(3) ? {type, code: bytes[1], detail: bytes[2]} : null;
    case ServerType.Challenge:
      return sized(1 + CookieBytes) ? {type, cookie: bytes.slice(1)} : null;
    case ServerType.Redirect:
      return sized(3) ? {type, port: view.getUint16(1)} : null;
    case ServerType.Pong:
      return sized(2 + NonceBytes) ?
          {type, nonce: view.getUint32(1), state: bytes[1 + NonceBytes]} :
          null;
    case ServerType.Game:
    case ServerType.Signal:
      return bytes.length >= 2 && bytes.length <= 1 + MaxPayload ?
          {type, payload: bytes.subarray(1)} :
          null;
    default:
      return null;
  }
}

return {
  Version,
  CookieBytes,
  TokenBytes,
  NonceBytes,
  MaxPayload,
  CodeAlphabet,
  CodeLength,
  MaxInstances,
  ClientType,
  ServerType,
  ErrorCode,
  ErrorText,
  LeftReason,
  LeftText,
  PeerState,
  bytesOf,
  normalizeCode,
  formatCode,
  instanceOfCode,
  encodeCreate,
  encodeJoin,
  encodeLeave,
  encodePing,
  encodeClientGame,
  decodeClientMessage,
  encodeCreated,
  encodeJoined,
  encodePeerJoined,
  encodePeerLeft,
  encodeError,
  encodeChallenge,
  encodeRedirect,
  encodePong,
  encodeRelayed,
  decodeServerMessage,
};
});
