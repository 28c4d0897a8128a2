// "Play online" on the page: a room on the room server (WebSocket), the game's
// packets through it as the room's game messages, and the match's status.
// A script of its own before the module's, after the room client
// (server/client/Protocol.js, RoomClient.js) and the server set at build time
// (TivoluxBuiltServer), which the build puts in front of it.
//
// The game's side (platform/web/PageOnline.cpp) reads Module.tivoluxOnline:
// send(bytes) sends one packet, queue holds the packets received, lost says
// why the connection went. trace collects "FRAME SUM" of confirmed frames.

(function () {
  const RoomClient = globalThis.TivoluxRoomClient.RoomClient;
  const Protocol = globalThis.TivoluxProtocol;
  // Packets the game has not taken yet: a hidden tab takes none, and what
  // arrives beyond this is lost, as a datagram may be.
  const MostQueued = 1024;
  const MostTraced = 1 << 20;
  const StatusMs = 250;

  const online = {
    room: null,
    queue: [],
    lost: "",
    trace: [],
    status: null,
    startError: "",
    send(bytes) {
      if (this.room) this.room.sendGame(bytes);
    },
  };
  Module.tivoluxOnline = online;

  // ?server=ws://HOST:PORT, else the one built in, else this page's host on
  // the server's default port.
  function serverAddress() {
    const named = new URLSearchParams(location.search).get("server");
    if (named) return named;
    if (typeof TivoluxBuiltServer === "string" && TivoluxBuiltServer) return TivoluxBuiltServer;
    const scheme = location.protocol === "https:" ? "wss" : "ws";
    return `${scheme}://${location.hostname || "127.0.0.1"}:8080`;
  }

  function roomLink(code) {
    return `${location.origin}${location.pathname}${location.search}#room=${code}`;
  }

  function linkedCode() {
    const match = /(?:^#|&)room=([^&]*)/.exec(location.hash);
    return match ? Protocol.normalizeCode(decodeURIComponent(match[1])) : null;
  }

  // --- the panel -----------------------------------------------------------

  const panel = document.createElement("div");
  panel.id = "online";
  panel.hidden = true;
  panel.innerHTML =
    '<div><button id="online-create" type="button">Create a room</button> ' +
    '<input id="online-code" size="10" placeholder="room code" aria-label="room code"> ' +
    '<button id="online-join" type="button">Join</button></div>' +
    '<div id="online-room" hidden>Room <b id="online-room-code"></b> · ' +
    '<input id="online-link" readonly size="40" aria-label="link to the room"> ' +
    '<button id="online-copy" type="button">Copy</button></div>' +
    '<div id="online-status" role="status"></div>' +
    '<button id="online-leave" type="button" hidden>Leave</button>';
  const toggle = document.getElementById("play-online");
  toggle.insertAdjacentElement("afterend", panel);
  const element = (id) => document.getElementById(id);
  const startCover = document.getElementById("start");

  function showStatus(text) {
    element("online-status").textContent = text;
  }

  function showRoom(code) {
    element("online-room").hidden = !code;
    if (!code) return;
    element("online-room-code").textContent = Protocol.formatCode(code);
    element("online-link").value = roomLink(code);
  }

  function setIdle(idle) {
    element("online-create").disabled = !idle;
    element("online-join").disabled = !idle;
    element("online-leave").hidden = idle;
  }

  toggle.addEventListener("click", () => (panel.hidden = !panel.hidden));
  element("online-create").addEventListener("click", () => enter(null));
  element("online-join").addEventListener("click", () => {
    const code = Protocol.normalizeCode(element("online-code").value);
    if (code) enter(code);
    else showStatus("A room code is eight letters and digits.");
  });
  element("online-copy").addEventListener("click", () => {
    const link = element("online-link");
    link.select();
    if (navigator.clipboard) navigator.clipboard.writeText(link.value).catch(() => {});
  });
  element("online-leave").addEventListener("click", leave);

  // --- the room ------------------------------------------------------------

  let playing = false;
  let timer = 0;

  function whenGameReady() {
    return new Promise((resolve) => {
      const poll = () => (Module.tivoluxOnlineReady ? resolve() : setTimeout(poll, 50));
      poll();
    });
  }

  async function enter(code) {
    setIdle(false);
    showRoom(null);
    online.queue = [];
    online.trace = [];
    online.lost = "";
    online.status = null;
    playing = false;
    showStatus(code ? `Joining room ${Protocol.formatCode(code)}…` : "Creating a room…");
    let room;
    try {
      await whenGameReady();
      room = code ? await RoomClient.join(serverAddress(), code) : await RoomClient.create(serverAddress());
    } catch (error) {
      showStatus(`Cannot enter the room: ${error.message}.`);
      setIdle(true);
      return;
    }
    online.room = room;
    // A room left is done with: what it says after that is not this match's.
    const current = () => online.room === room;
    room.on("game", (payload) => {
      if (current() && online.queue.length < MostQueued) online.queue.push(payload);
    });
    const ended = (text) => {
      if (current()) online.lost = online.lost || text;
    };
    room.on("peer-left", ({ text }) => ended(capitalised(text)));
    room.on("room-error", ({ text }) => ended(capitalised(text)));
    room.on("close", () => {
      ended("The connection to the room server was lost.");
      if (current() && !playing) finish(online.lost);
    });
    if (!Module._tivolux_online_start(code ? 0 : 1)) {
      room.leave();
      online.room = null;
      showStatus(`Cannot start the match: ${online.startError}.`);
      setIdle(true);
      return;
    }
    if (!code) showRoom(room.code);
    showStatus(code ? "Joined; starting the match…" : "Waiting for the other player: give them the link.");
    timer = setInterval(follow, StatusMs);
  }

  function capitalised(text) {
    return text ? text[0].toUpperCase() + text.slice(1) + "." : "";
  }

  // The match's status, and the room closed once the match has ended.
  function follow() {
    if (!Module._tivolux_online_status()) return;
    const status = online.status;
    if (status.stage === 1) {
      if (!playing) {
        playing = true;
        startCover.style.display = "none";
        document.getElementById("canvas").focus();
      }
      showStatus(
        `Playing: round trip ${Math.round(status.roundTripMs)} ms, rollback depth ` +
          `${status.rollback} (deepest ${status.deepestRollback}).`,
      );
    } else if (status.stage === 2 && !status.busy) {
      finish(status.endMessage);
    }
  }

  function finish(message) {
    clearInterval(timer);
    if (!playing) Module._tivolux_online_leave();
    if (online.room) online.room.leave();
    online.room = null;
    online.ended = message;
    playing = false;
    showRoom(null);
    setIdle(true);
    showStatus(message);
    startCover.style.display = "flex";
    panel.hidden = false;
  }

  function leave() {
    Module._tivolux_online_leave();
    // Waiting, nobody to tell: the room goes at once.
    if (!playing) finish("You left the room.");
  }

  const code = linkedCode();
  if (code) {
    panel.hidden = false;
    element("online-code").value = Protocol.formatCode(code);
    enter(code);
  }
})();
