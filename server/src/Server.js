// One server instance: the rooms with their WebSocket and UDP fronts and the
// sweep that ends what timed out.
'use strict';

const Protocol = require('../client/Protocol.js');
const {Rooms} = require('./Rooms.js');
const {WebSocketFront} = require('./WebSocketFront.js');
const {UdpFront} = require('./UdpFront.js');

function sweepInterval(settings) {
  const shortest =
      Math.min(settings.idleMs, settings.helloMs, settings.roomIdleMs, settings.lingerMs);
  return Math.max(50, Math.min(1000, shortest / 4));
}

async function startServer(settings) {
  const rooms = new Rooms(settings);
  const ws = new WebSocketFront(rooms, settings);
  const udp = new UdpFront(rooms, settings);
  const port = await ws.listen(settings.port, settings.bind);
  const udpPort = await udp.listen(settings.udpPort, settings.udpBind);
  const sweeper = setInterval(() => {
    const now = Date.now();
    rooms.sweep(now);
    udp.sweep(now);
  }, sweepInterval(settings));
  return {
    rooms,
    address: () => ({
      bind: settings.bind,
      port,
      udpBind: settings.udpBind,
      udpPort,
      instance: Protocol.CodeAlphabet[settings.instance],
    }),
    close: async () => {
      clearInterval(sweeper);
      await Promise.all([ws.close(), udp.close()]);
    },
  };
}

module.exports = {startServer};
