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
};
