// Text dragged with the mouse in the editor, as the author drags it.
#pragma once
#include "editor/txtedit.h"
#include "platform/backend/headless/headless.h"
#include "platform/controls/forms.h"

// Presses at From (screen coordinates), moves past the drag threshold, then
// over To, the middle of a character cell CharWidth wide, and lets go just
// inside that cell's left half, so that the text drops before its character.
// Modifier (HeadlessBackend::Ctrl or Shift) is held for the drop. The
// messages are handled after each step, as they come from a real mouse.
inline void DragText(HeadlessBackend& hb, TPoint From, TPoint To, int CharWidth, unsigned Modifier = 0) {
  const auto handle = [] { Application->ProcessMessages(); };
  const unsigned key = Modifier == HeadlessBackend::Ctrl    ? VK_CONTROL
                       : Modifier == HeadlessBackend::Shift ? VK_SHIFT
                                                            : 0;
  hb.AdvanceClock(2000);  // never part of a double click
  hb.MouseDown(From.x, From.y);
  handle();
  hb.MouseMove(From.x + 10, From.y + 3);
  handle();
  hb.MouseMove(To.x, To.y);
  handle();
  if (key) {
    hb.KeyDown(key);
    handle();
  }
  const int dropX = To.x - CharWidth / 2 + 1;
  hb.MouseMove(dropX, To.y);
  handle();
  hb.MouseUp(dropX, To.y);
  handle();
  if (key) {
    hb.KeyUp(key);
    handle();
  }
}
