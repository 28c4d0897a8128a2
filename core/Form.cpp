// The one main form's components, set by the form when it is created.
#include "core/Form.h"

TFormComponents* Form1 = nullptr;
