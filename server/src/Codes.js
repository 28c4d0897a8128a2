// Random room codes and client tokens from the system's secure generator.
'use strict';

const crypto = require('node:crypto');
const Protocol = require('../client/Protocol.js');

function randomSymbol() {
  return Protocol.CodeAlphabet[crypto.randomInt(Protocol.CodeAlphabet.length)];
}

// A code whose first symbol names the instance and whose other symbols are
// drawn uniformly; `taken` tells whether a code is in use.
function newRoomCode(instance, taken) {
  for (;;) {
    let code = Protocol.CodeAlphabet[instance];
    while (code.length < Protocol.CodeLength) code += randomSymbol();
    if (!taken(code)) return code;
  }
}

function newToken() { return crypto.randomBytes(Protocol.TokenBytes); }

function sameToken(a, b) { return a.length === b.length && crypto.timingSafeEqual(a, b); }

module.exports = {
  newRoomCode,
  newToken,
  sameToken
};
