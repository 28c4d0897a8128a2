// The display: display copies follow initialisation, Flip presents the back buffer.
#include "platform/DXDraw.h"

#include "platform/Backend.h"

void TDXDraw::Initialize() {
  Platform().EnterFullScreen();
  if (ImageList) ImageList->BuildDisplayCopies();
  Initialized = true;
}

void TDXDraw::Finalize() {
  if (ImageList) ImageList->DropDisplayCopies();
  Initialized = false;
}

void TDXDraw::Flip() {
  if (Surface.Drawing) Platform().Present(Surface.Pixels);
}
