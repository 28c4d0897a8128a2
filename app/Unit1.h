// The main form TForm1 with its four components, the start-up sequence
// FormCreate and the frame routine DXTimer1Timer.
#pragma once

#include <cstdint>

#include "platform/DXDraw.h"
#include "platform/DXInput.h"
#include "platform/DXTimer.h"
#include "platform/Forms.h"
#include "platform/ImageList.h"

class TForm1 : public TForm {
 public:
  TDXDraw DXDraw1;
  TDXImageList DXImageList1;
  TDXTimer DXTimer1;
  TDXInput DXInput1;

  // Sets up the components and the stored pictures, then runs FormCreate.
  TForm1();

  void FormCreate();
  void DXTimer1Timer(int lagCount);
};

// The one main form; created by the program entry (or a test, or the runner).
extern TForm1* Form1;

// Where start-up seeds the random generator from: the clock, unless a seed is
// given (tests and the headless runner's --seed).
void SetStartupSeed(uint64_t seed);
void UseClockSeed();

void AdvanceClock();
