// Address cookies for UDP: before the server keeps anything for a source
// address, the client must echo a cookie sent to that address, which proves
// the address is really its own (a forged source never sees the cookie). The
// cookie is a keyed hash of the address, the port and the current time window,
// so checking one needs no state. The key is drawn at start-up.
'use strict';

const crypto = require('node:crypto');
const Protocol = require('../client/Protocol.js');

const WindowMs = 30000;

class Cookies {
  constructor() { this.key = crypto.randomBytes(32); }

  cookieFor(address, port, window) {
    const hash = crypto.createHmac('sha256', this.key);
    hash.update(`${window}|${address}|${port}`);
    return hash.digest().subarray(0, Protocol.CookieBytes);
  }

  issue(address, port, now) { return this.cookieFor(address, port, Math.floor(now / WindowMs)); }

  // A cookie of this window or the one before is good (30 to 60 s).
  valid(cookie, address, port, now) {
    const window = Math.floor(now / WindowMs);
    for (const w of [window, window - 1]) {
      if (crypto.timingSafeEqual(cookie, this.cookieFor(address, port, w))) return true;
    }
    return false;
  }
}

module.exports = {Cookies};
