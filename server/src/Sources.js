// Which "source" a client address belongs to for the per-address limits: an
// IPv4 address itself, an IPv6 address by its /64 prefix (one home network or
// one hosting customer gets a whole /64, so counting single addresses there
// would limit nothing).
'use strict';

const net = require('node:net');

function expandIpv6(address) {
  const [head, tail] = address.split('::');
  const headParts = head ? head.split(':') : [];
  const tailParts = tail === undefined ? [] : tail ? tail.split(':') : [];
  const missing = 8 - headParts.length - tailParts.length;
  const zeros = tail === undefined ? [] : new Array(Math.max(missing, 0)).fill('0');
  return [...headParts, ...zeros, ...tailParts];
}

function sourceOf(address) {
  const text = String(address).replace(/%.*$/, '');
  const mapped = /^::ffff:(\d+\.\d+\.\d+\.\d+)$/i.exec(text);
  if (mapped) return mapped[1];
  if (net.isIPv4(text)) return text;
  if (!net.isIPv6(text)) return text;
  const parts = expandIpv6(text.toLowerCase());
  return parts.slice(0, 4).map((part) => part.replace(/^0+(?=.)/, '')).join(':') + '::/64';
}

module.exports = {sourceOf};
