#pragma once

#include "platform/controls/controls.h"

// Sets or clears the control's csParentBackground style; true when it changed,
// so that the caller repaints.
inline bool uxSetParentBackgroundStyle(TControl* Control, bool Value) {
  TControlStyle CS = Control->ControlStyle();
  if (CS.Contains(csParentBackground) == Value) return false;
  if (Value)
    CS << csParentBackground;
  else
    CS >> csParentBackground;
  Control->SetControlStyle(CS);
  return true;
}
