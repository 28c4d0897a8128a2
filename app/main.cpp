// Program entry: read the display options, open the window, create the main
// form (which runs start-up) and run the message loop until the form is
// closed (Quit) or the system closes the window (close button, SIGTERM),
// which saves nothing. In a web page the browser runs the loop and the page
// takes over after Quit.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/MessageScreen.h"
#include "app/Unit1.h"
#include "core/GameState.h"
#include "platform/Forms.h"
#include "platform/MessageScreen.h"
#include "platform/sdl/SdlApplication.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserBackend.h"
#include "platform/web/BrowserLoop.h"
#include "platform/web/PageOnline.h"
#endif

#ifdef __EMSCRIPTEN__
namespace {

// A match the page starts through its room on the room server.
void LinkPageOnline(TForm1& form) {
  PageOnlineHooks hooks;
  hooks.Start = [&form](bool host, std::string& error) {
    if (form.Online && form.Online->Busy()) {
      error = "a match is still being played";
      return false;
    }
    OnlineOptions online;
    online.Requested = true;
    online.Host = host;
    online.Transport = OpenPageRoomSocket;
    form.Online = OnlineGame::Start(online, error);
    if (!form.Online) return false;
    form.Online->OnConfirmedSum = NotePageConfirmedSum;
    return true;
  };
  hooks.Leave = [&form] {
    if (form.Online) form.Online->Leave();
  };
  hooks.Status = [&form](PageOnlineStatus& status) {
    if (!form.Online) return false;
    const OnlineStatus now = form.Online->Status();
    status.Stage = static_cast<int>(now.Now);
    status.Busy = form.Online->Busy();
    status.InMenu = Game.MenuActive != 0;
    status.RoundTripMs = now.RoundTripMs;
    status.Rollback = now.Rollback;
    status.DeepestRollback = now.DeepestRollback;
    status.Frame = now.Frame;
    status.Confirmed = now.Confirmed;
    status.ScoreLeft = now.ScoreLeft;
    status.ScoreRight = now.ScoreRight;
    status.EndMessage = now.EndMessage;
    return true;
  };
  SetPageOnlineHooks(std::move(hooks));
}

}  // namespace
#endif

int main(int argc, char** argv) {
  DisplayOptions options;
  ReadPresentEnvironment(std::getenv("TIVOLUX_PRESENT"), options);
  std::string message;
  OnlineOptions online;
  switch (ReadCommandLine(argc - 1, argv + 1, options, online, message)) {
    case CommandLineResult::Help:
      std::fputs(CommandLineUsage, stdout);
      return 0;
    case CommandLineResult::Error:
      std::fprintf(stderr, "tivolux: %s\n%s", message.c_str(), CommandLineUsage);
      return 2;
    case CommandLineResult::Run:
      break;
  }
  SetMessagePainter(PaintMessageScreen);
  std::unique_ptr<PlatformBackend> backend = CreateSdlBackend(options);
  if (!backend) return 1;
#ifdef __EMSCRIPTEN__
  backend = std::make_unique<BrowserBackend>(std::move(backend));
#endif
  SetPlatformBackend(backend.get());
  auto form = std::make_unique<TForm1>();
  if (online.Requested) {
    std::string error;
    form->Online = OnlineGame::Start(online, error);
    if (!form->Online) ShowPlatformMessage("Online: " + error);
  }
#ifdef __EMSCRIPTEN__
  // Both stay alive: the browser calls the loop after main() has left.
  backend.release();
  TForm1* game = form.release();
  LinkPageOnline(*game);
  RunBrowserLoop(*game, game->DXTimer1);
#else
  RunMessageLoop(*form, form->DXTimer1);
  form.reset();
  SetPlatformBackend(nullptr);
  return 0;
#endif
}
