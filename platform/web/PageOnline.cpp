// The page's room connection as a datagram socket, and the calls the page's
// script makes into the game.
#include "platform/web/PageOnline.h"

#include <emscripten.h>

#include <cstdio>

// Module.tivoluxOnline is web/online.js's: send(bytes), queue (received
// packets, oldest first) and lost (why the connection went, or empty).
EM_JS(int, PageRoomReady, (),
      { return Module.tivoluxOnline && Module.tivoluxOnline.room ? 1 : 0; });

// The slice copies the bytes out of the WebAssembly heap, so the script may keep the packet after
// this call returns. A plain view would change as soon as the caller reused its buffer.
EM_JS(void, PageRoomSend, (const uint8_t* bytes, int length),
      { Module.tivoluxOnline.send(HEAPU8.slice(bytes, bytes + length)); });

// The oldest packet waiting, cut to `capacity`; its whole length, or -1.
EM_JS(int, PageRoomReceive, (uint8_t * buffer, int capacity), {
  const queue = Module.tivoluxOnline.queue;
  if (queue.length == 0) return -1;
  const packet = queue.shift();
  HEAPU8.set(packet.subarray(0, Math.min(packet.length, capacity)), buffer);
  return packet.length;
});

// Returns the number of bytes written, at most `capacity`, and adds no terminating zero, so the
// caller must build its string from the length. A missing reason gives 0.
EM_JS(int, PageRoomLostText, (char* buffer, int capacity), {
  const bytes = new TextEncoder().encode(Module.tivoluxOnline.lost || "");
  const length = Math.min(bytes.length, capacity);
  HEAPU8.set(bytes.subarray(0, length), buffer);
  return length;
});

// The flag sits on Module itself, so it can be set even where Module.tivoluxOnline does not exist.
EM_JS(void, PageNoteReady, (), { Module.tivoluxOnlineReady = true; });

// Reads exactly 16 characters and no terminator, so the text must be full width. Frame 120 with
// sum 255 is pushed as "120 00000000000000ff".
EM_JS(void, PageNoteSum, (double frame, const char* text), {
  Module.tivoluxOnline.trace.push(frame + " " +
                                  new TextDecoder().decode(HEAPU8.slice(text, text + 16)));
});

// The 64-bit counters travel as doubles, which hold whole numbers exactly up to 2^53. Each call
// puts a new status object in place of the last one.
EM_JS(void, PageNoteStatus,
      (int stage, int busy, int inMenu, double roundTrip, double rollback, double deepest,
       double frame, double confirmed, int scoreLeft, int scoreRight, const char* message,
       int messageLength),
      {
        Module.tivoluxOnline.status = {
          stage : stage,
          busy : busy != 0,
          inMenu : inMenu != 0,
          roundTripMs : roundTrip,
          rollback : rollback,
          deepestRollback : deepest,
          frame : frame,
          confirmed : confirmed,
          score : [ scoreLeft, scoreRight ],
          endMessage : new TextDecoder().decode(HEAPU8.slice(message, message + messageLength)),
        };
      });

EM_JS(void, PageNoteStartError, (const char* text, int length), {
  Module.tivoluxOnline.startError = new TextDecoder().decode(HEAPU8.slice(text, text + length));
});

namespace {

// Empty until SetPageOnlineHooks runs, which is why each exported call below tests its hook before
// using it.
PageOnlineHooks g_hooks;

// Every datagram comes from the other player, by way of the server.
class PageRoomSocket : public DatagramSocket {
 public:
  // The address is ignored, since the room has just one other player. True means the packet was
  // handed to the script, not that it arrived.
  bool Send(const NetAddress&, std::span<const uint8_t> bytes) override {
    if (bytes.empty()) return false;
    PageRoomSend(bytes.data(), static_cast<int>(bytes.size()));
    return true;
  }
  // The length returned may exceed the buffer: a 1500-byte packet read into 1200 bytes fills the
  // buffer and returns 1500, which tells the reader it was cut.
  std::optional<size_t> Receive(NetAddress& from, std::span<uint8_t> buffer) override {
    const int length = PageRoomReceive(buffer.data(), static_cast<int>(buffer.size()));
    if (length < 0) return std::nullopt;
    from = NetAddress{};
    return static_cast<size_t>(length);
  }
  void Wait(int) override {}  // the browser's own loop waits
  uint16_t LocalPort() const override { return 0; }
  std::string LinkEndText() const override {
    char text[200];
    const int length = PageRoomLostText(text, static_cast<int>(sizeof text));
    return std::string(text, static_cast<size_t>(length));
  }
};

}  // namespace

void SetPageOnlineHooks(PageOnlineHooks hooks) {
  // The hooks are stored before the ready flag is raised, so a script that waits for the flag
  // finds them in place.
  g_hooks = std::move(hooks);
  PageNoteReady();
}

std::unique_ptr<DatagramSocket> OpenPageRoomSocket(std::string& error) {
  if (!PageRoomReady()) {
    error = "the page is in no room";
    return nullptr;
  }
  return std::make_unique<PageRoomSocket>();
}

void NotePageConfirmedSum(int64_t frame, uint64_t sum) {
  // Sixteen hex digits and the terminator; the zero padding gives PageNoteSum the fixed width it
  // reads.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(sum));
  PageNoteSum(static_cast<double>(frame), text);
}

extern "C" {

EMSCRIPTEN_KEEPALIVE int tivolux_online_start(int host) {
  std::string error;
  // A missing Start hook also counts as failure, and then the error text handed to the page is
  // empty.
  if (g_hooks.Start && g_hooks.Start(host != 0, error)) return 1;
  PageNoteStartError(error.data(), static_cast<int>(error.size()));
  return 0;
}

EMSCRIPTEN_KEEPALIVE void tivolux_online_leave() {
  if (g_hooks.Leave) g_hooks.Leave();
}

// Writes the match's status into Module.tivoluxOnline.status; 0 when no match was started.
EMSCRIPTEN_KEEPALIVE int tivolux_online_status() {
  PageOnlineStatus status;
  // On 0 the page's earlier status object stays as it was, so the script has to look at the return
  // value.
  if (!g_hooks.Status || !g_hooks.Status(status)) return 0;
  PageNoteStatus(status.Stage, status.Busy ? 1 : 0, status.InMenu ? 1 : 0, status.RoundTripMs,
                 static_cast<double>(status.Rollback), static_cast<double>(status.DeepestRollback),
                 static_cast<double>(status.Frame), static_cast<double>(status.Confirmed),
                 status.ScoreLeft, status.ScoreRight, status.EndMessage.data(),
                 static_cast<int>(status.EndMessage.size()));
  return 1;
}

}  // extern "C"
