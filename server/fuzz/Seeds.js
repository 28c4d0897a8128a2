// Writes a seed corpus for MessageFuzz.js into the folder given: a create and
// join, a game exchange, pings, a leave and some time passing.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const Protocol = require('../client/Protocol.js');

const token = new Uint8Array(8);
const step = (header, bytes) =>
    Buffer.concat([Buffer.from([header, bytes.length]), Buffer.from(bytes)]);
const time = (units) => step(3, new Uint8Array(units));

const seeds = {
  create: [step(0, Protocol.encodeCreate(null))],
  'create-join-play': [
    step(0, Protocol.encodeCreate(null)),
    step(1, Protocol.encodeJoin('2ABCDEFG', null)),
    step(4, Protocol.encodeClientGame(token, [1, 2, 3])),
    step(5, Protocol.encodeClientGame(token, [4, 5], Protocol.ClientType.Signal)),
    step(4, Protocol.encodePing(token, 7)),
    time(30),
    step(5, Protocol.encodeLeave(token)),
  ],
  'third-client': [
    step(0, Protocol.encodeCreate(null)),
    step(2, Protocol.encodeCreate(null)),
    step(1, Protocol.encodeJoin('22222222', null)),
    step(8, []),
    time(80),
  ],
};

const folder = process.argv[2];
fs.mkdirSync(folder, {recursive: true});
for (const [name, steps] of Object.entries(seeds)) {
  fs.writeFileSync(path.join(folder, name), Buffer.concat(steps));
}
