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
#include "platform/Forms.h"
#include "platform/MessageScreen.h"
#include "platform/sdl/SdlApplication.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserBackend.h"
#include "platform/web/BrowserLoop.h"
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
  RunBrowserLoop(*game, game->DXTimer1);
#else
  RunMessageLoop(*form, form->DXTimer1);
  form.reset();
  SetPlatformBackend(nullptr);
  return 0;
#endif
}
