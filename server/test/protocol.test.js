// The wire format: what decodes, what is refused, and the room codes.
'use strict';

const {describe, it} = require('node:test');
const assert = require('node:assert/strict');
const Protocol = require('../client/Protocol.js');

const {ClientType} = Protocol;
const token = Uint8Array.from([1, 2, 3, 4, 5, 6, 7, 8]);
const cookie = new Uint8Array(16).fill(0xc5);

describe('client messages', () => {
  it('decode to what was encoded', () => {
    const plain = (m) =>
        JSON.parse(JSON.stringify(m, (k, v) => (v instanceof Uint8Array ? [...v] : v)));
    const cases = [
      [Protocol.encodeCreate(cookie), {type: ClientType.Create, version: 1, cookie: [...cookie]}],
      [
        Protocol.encodeJoin('7KQXM4PD', null),
        {type: ClientType.Join, version: 1, cookie: new Array(16).fill(0), code: '7KQXM4PD'}
      ],
      [Protocol.encodeLeave(token), {type: ClientType.Leave, token: [...token]}],
      [
        Protocol.encodePing(token, 0xfedcba98),
        {type: ClientType.Ping, token: [...token], nonce: 0xfedcba98}
      ],
      [
        Protocol.encodeClientGame(token, [9, 8]),
        {type: ClientType.Game, token: [...token], payload: [9, 8]}
      ],
      [
        Protocol.encodeClientGame(token, [7], ClientType.Signal),
        {type: ClientType.Signal, token: [...token], payload: [7]}
      ],
    ];
    for (const [bytes, expected] of cases)
      assert.deepEqual(plain(Protocol.decodeClientMessage(bytes)), expected);
  });

  it('are refused when they do not fit their layout', () => {
    const game = (length) => Protocol.encodeClientGame(token, new Uint8Array(length));
    const cases = [
      ['nothing', []],
      ['an unknown type', [0x42, 1, 2]],
      ['a server type', [...Protocol.encodePeerJoined()]],
      ['a short create', [...Protocol.encodeCreate(null)].slice(0, 17)],
      ['a long create', [...Protocol.encodeCreate(null), 0]],
      ['a short join', [...Protocol.encodeJoin('22222222', null)].slice(0, 25)],
      ['a leave with a tail', [...Protocol.encodeLeave(token), 0]],
      ['a ping without its nonce', [...Protocol.encodePing(token, 1)].slice(0, 12)],
      ['a token cut short', [ClientType.Game, 1, 2, 3]],
      ['an empty game payload', [ClientType.Game, ...token]],
      ['a payload over the limit', [...game(Protocol.MaxPayload + 1)]],
    ];
    for (const [what, bytes] of cases) {
      assert.equal(Protocol.decodeClientMessage(Uint8Array.from(bytes)), null, what);
    }
    assert.notEqual(Protocol.decodeClientMessage(game(Protocol.MaxPayload)), null);
    assert.equal(Protocol.decodeClientMessage('text'), null);
  });

  it('keep a join with foreign symbols in its code as a wrong code', () => {
    const bytes = Protocol.encodeJoin('22222222', null);
    bytes[bytes.length - 1] = 'O'.charCodeAt(0);
    assert.equal(Protocol.decodeClientMessage(bytes).code, '');
  });
});

describe('server messages', () => {
  it('decode to what was encoded', () => {
    const decode = (bytes) => Protocol.decodeServerMessage(bytes);
    assert.equal(decode(Protocol.encodeCreated(token, 'ABCDEFGH')).code, 'ABCDEFGH');
    assert.deepEqual([...decode(Protocol.encodeJoined(token)).token], [...token]);
    assert.equal(decode(Protocol.encodePeerLeft(3)).reason, 3);
    assert.deepEqual(
        [decode(Protocol.encodeError(6, 1)).code, decode(Protocol.encodeError(6, 1)).detail],
        [6, 1]);
    assert.deepEqual([...decode(Protocol.encodeChallenge(cookie)).cookie], [...cookie]);
    assert.equal(decode(Protocol.encodeRedirect(50001)).port, 50001);
    const pong = decode(Protocol.encodePong(0xffffffff, 2));
    assert.deepEqual([pong.nonce, pong.state], [0xffffffff, 2]);
    assert.deepEqual(
        [...decode(Protocol.encodeRelayed(0x10, Uint8Array.from([4, 5]))).payload], [4, 5]);
    assert.equal(decode(Uint8Array.from([0x83, 0])), null);
  });
});

describe('room codes', () => {
  it('leave out the look-alike symbols', () => {
    for (const symbol of '01ILO') assert.ok(!Protocol.CodeAlphabet.includes(symbol), symbol);
    assert.equal(new Set(Protocol.CodeAlphabet).size, Protocol.CodeAlphabet.length);
    // The seven random symbols give at least 30 bits.
    assert.ok((Protocol.CodeLength - 1) * Math.log2(Protocol.CodeAlphabet.length) >= 30);
  });

  it('are read as a person types them', () => {
    const cases = [
      ['7kqx-m4pd', '7KQXM4PD'],
      [' 7KQX M4PD ', '7KQXM4PD'],
      ['7KQXM4P', null],
      ['7KQXM4PD2', null],
      ['7KQXM4P0', null],
      ['7KQXM4PO', null],
    ];
    for (const [typed, code] of cases) assert.equal(Protocol.normalizeCode(typed), code, typed);
  });
});
