// TDXTimer: the idle-driven frame timer. The message loop calls OnTimer once
// per pass while Enabled, and only while the window is active when ActiveOnly.
#pragma once

#include <functional>

class TDXTimer {
 public:
  bool Enabled = false;
  bool ActiveOnly = true;
  int Interval = 0;
  std::function<void(int lagCount)> OnTimer;
  // Set when a pass could not call OnTimer because the window was inactive;
  // the game clock takes it to leave the time away out of game time.
  bool MissedWhileInactive = false;
};
