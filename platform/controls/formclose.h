// The question a form asks the controls inside it before it closes.
#pragma once
#include "platform/controls/controls.h"

// Sent to every control inside a form (the controls inside a container
// before the container) when the form is about to close, before the form's
// own OnCloseQuery. A control holding input it has not yet saved (a grid's
// row in edit) saves it now; when it cannot, it shows why and sets the
// message's Result to a non-zero value, which keeps the form open and ends
// the asking.
constexpr UINT CM_FORMCLOSEQUERY = CM_BASE + 0x3F1;
