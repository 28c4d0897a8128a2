// The one pause record.
#include "core/PauseRecord.h"

PauseRecord GamePause;
