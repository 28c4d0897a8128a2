// Bounded waits for events and conditions in tests.
'use strict';

function within(ms, what, executor) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`timed out waiting for ${what}`)), ms);
    executor(
        (value) => {
          clearTimeout(timer);
          resolve(value);
        },
        (error) => {
          clearTimeout(timer);
          reject(error);
        },
    );
  });
}

// The next `event` from a client of ours (RoomClient or UdpRoomClient).
function nextEvent(client, event, ms = 3000) {
  return within(ms, event, (resolve) => {
    let done = false;
    client.on(event, (value) => {
      if (done) return;
      done = true;
      resolve(value);
    });
  });
}

async function until(condition, what, ms = 3000) {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

module.exports = {
  within,
  nextEvent,
  until,
  sleep
};
