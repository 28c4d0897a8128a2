// The main form TForm1 with its four components, the start-up sequence
// FormCreate and the frame routine DXTimer1Timer.
#pragma once

#include <cstdint>
#include <memory>

#include "app/OnlineGame.h"
#include "core/Form.h"

class TForm1 : public TFormComponents {
 public:
  // Sets up the components and the stored pictures, then runs FormCreate.
  TForm1();

  void FormCreate();
  void DXTimer1Timer(int lagCount);

  // An online match, hosted or joined from the command line; none offline.
  std::unique_ptr<OnlineGame> Online;
};

// Where start-up seeds the random generator from: the clock, unless a seed is
// given (tests and the headless runner's --seed).
void SetStartupSeed(uint64_t seed);
void UseClockSeed();

void AdvanceClock();

// One frame's steps, in order, on this frame's input (GameInput).
void RunFrameSteps();
