// TDXDraw: the display. Owns the back buffer; initialising builds the image
// list's display copies, finalising drops them; Flip presents the back buffer.
#pragma once

#include "platform/ImageList.h"
#include "platform/Surface.h"

class TDXDraw {
 public:
  TDXSurface Surface;
  TDXImageList* ImageList = nullptr;  // the list whose pictures draw on this display
  bool Initialized = false;

  void Initialize();
  void Finalize();
  void Fill(uint16_t colour) { Surface.Fill(colour); }
  void ReleaseCanvas() {}  // the software back buffer has no separate canvas
  void Flip();
};
