// Which pages may open a WebSocket to the server. A request without an Origin
// header comes from no browser page (another program can send any header it
// likes, so refusing it protects no one). A page's origin must be on the
// allow-list (exact, or "*" for any); with no list, only pages of the server's
// own host name (on any port) are allowed.
'use strict';

function hostNameOf(hostHeader) {
  const text = String(hostHeader || '').toLowerCase();
  if (text.startsWith('[')) return text.slice(0, text.indexOf(']') + 1);
  return text.replace(/:\d+$/, '');
}

function originHostName(origin) {
  try {
    const url = new URL(origin);
    return url.protocol === 'http:' || url.protocol === 'https:' ? url.hostname.toLowerCase() :
                                                                   null;
  } catch {
    return null;
  }
}

function originAllowed(origin, hostHeader, allowList) {
  if (origin === undefined) return true;
  if (allowList.length > 0) return allowList.includes('*') || allowList.includes(origin);
  const name = originHostName(origin);
  return name !== null && name === hostNameOf(hostHeader);
}

module.exports = {originAllowed};
