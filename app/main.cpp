// Program entry: open the window, create the main form (which runs start-up)
// and run the message loop until the form is closed (Quit) or the system
// closes the window (close button, SIGTERM), which saves nothing.
#include <memory>

#include "app/Unit1.h"
#include "platform/sdl/SdlApplication.h"

int main(int, char**) {
  std::unique_ptr<PlatformBackend> backend = CreateSdlBackend();
  if (!backend) return 1;
  SetPlatformBackend(backend.get());
  auto form = std::make_unique<TForm1>();
  RunMessageLoop(*form, form->DXTimer1);
  form.reset();
  SetPlatformBackend(nullptr);
  return 0;
}
