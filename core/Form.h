// The main form's four components: what the game's steps draw on, read input
// from and switch the timer of. The form itself (start-up and the frame
// routine) derives from this in app/.
#pragma once

#include "platform/DXDraw.h"
#include "platform/DXInput.h"
#include "platform/DXTimer.h"
#include "platform/Forms.h"
#include "platform/ImageList.h"

class TFormComponents : public TForm {
 public:
  TDXDraw DXDraw1;
  TDXImageList DXImageList1;
  TDXTimer DXTimer1;
  TDXInput DXInput1;
};

// The one main form's components; set when the form is created.
extern TFormComponents* Form1;
