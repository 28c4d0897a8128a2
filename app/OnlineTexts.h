// Text lines in the game's own font over the picture, for an online match:
// the addresses to give a friend, the round trip and rollback in a corner,
// why a match ended. Nothing is drawn while no line is set, so offline
// frames stay as they are.
#pragma once

#include <string>
#include <string_view>

constexpr int OverlayLines = 8;

struct OverlayText {
  std::string Lines[OverlayLines];
  int Count = 0;
  int Top = 0;        // the first line's top edge
  int CellSize = 14;  // glyph cell, pixels
  bool Centred = true;
};

extern OverlayText OnlineOverlay;

void ClearOverlay();
// Reuses the line's storage: a line of the same length or shorter allocates nothing.
void AddOverlayLine(std::string_view line);
// Adds the lines onto the back buffer (the frame routine, before presenting).
void DrawOverlay();
