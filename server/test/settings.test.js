// The server's options and the address grouping behind its per-address limits.
'use strict';

const {describe, it} = require('node:test');
const assert = require('node:assert/strict');
const {parseArguments, ConfigError} = require('../src/Config.js');
const {sourceOf} = require('../src/Sources.js');

describe('options', () => {
  it('read values, routes and lists', () => {
    const {config} = parseArguments([
      '--port=9000',
      '--instance',
      '3',
      '--udp-route',
      '4=9004',
      '--udp-route',
      '5=9005',
      '--origin',
      'https://a.example',
      '--idle-seconds',
      '0.5',
      '--trust-proxy',
    ]);
    assert.equal(config.port, 9000);
    assert.equal(config.udpPort, 9000);
    assert.equal(config.instance, 3);
    assert.deepEqual([...config.udpRoutes], [[4, 9004], [5, 9005]]);
    assert.deepEqual(config.origins, ['https://a.example']);
    assert.equal(config.idleMs, 500);
    assert.equal(config.trustProxy, true);
  });

  it('refuse what they cannot use', () => {
    for (const argv
             of [['--port', '65536'],
                 ['--port', 'x'],
                 ['--instance', '31'],
                 ['--max-rooms', '0'],
                 ['--idle-seconds', '-1'],
                 ['--udp-route', '1:80'],
                 ['--no-such'],
                 ['--port'],
    ]) {
      assert.throws(() => parseArguments(argv), ConfigError, argv.join(' '));
    }
  });
});

describe('sources', () => {
  it('count an IPv4 address alone and an IPv6 address by its /64', () => {
    const cases = [
      ['192.0.2.7', '192.0.2.7'],
      ['::ffff:192.0.2.7', '192.0.2.7'],
      ['2001:db8:1:2:aaaa::1', '2001:db8:1:2::/64'],
      ['2001:0db8:0001:0002:ffff:1:2:3', '2001:db8:1:2::/64'],
      ['2001:db8::1', '2001:db8:0:0::/64'],
      ['::1', '0:0:0:0::/64'],
      ['fe80::1%eth0', 'fe80:0:0:0::/64'],
    ];
    for (const [address, source] of cases) assert.equal(sourceOf(address), source, address);
  });
});
