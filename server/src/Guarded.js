// A fault of ours that one client's message brings out must not end every
// room of the process: it is logged and only that message is lost.
'use strict';

function guarded(handle) {
  try {
    handle();
  } catch (error) {
    console.error(`tivolux-rooms: ${error.stack}`);
  }
}

module.exports = {guarded};
