// Input: mouse presses, moves and releases, double clicks, the gutter,
// auto-scrolling, the mouse cursor and the wheel; keys and characters; the
// input method's results; focus and the window messages about input.
#include <algorithm>
#include <climits>
#include <cstring>

#include "editor/txtedit.h"
#include "platform/win/system.h"

// ---------------------------------------------------------------- mouse

void TCustomTxtEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Taken before any event or handler runs: the copies show whether the mouse-down event changed
  // the selection, and further down they restore it for a left press.
  const TBufferCoord keepAnchor = FSelectionAnchor, keepFocus = FSelectionFocus;
  bool hadSelection = false;
  if (Button == mbLeft && HasSelection()) {
    hadSelection = true;
    // MouseMove measures the drag distance from this point.
    FPressPointX = X;
    FPressPointY = Y;
  }
  const TBufferCoord caretBefore = GetCaretPos();
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // The second press of a double click ends here, so it neither restarts the selection nor takes
  // the capture.
  if (Button == mbLeft && Shift.Contains(ssDouble)) return;
  // A menu popped up by the mouse-down event runs its command before the
  // press comes back here; what that command selected or where it put the
  // caret (a search, say) stands.
  const bool eventMovedCaret = GetCaretPos() != caretBefore || FSelectionAnchor != keepAnchor ||
                               FSelectionFocus != keepFocus;
  // Runs after eventMovedCaret is computed, so a caret move made by a hooked handler does not
  // count as one made by the event.
  FKbdHandler.RunMouseDown(this, Button, Shift, X, Y);
  if (Button == mbRight) {
    if (!Has(eoRightMouseMovesCursor) || eventMovedCaret ||
        (HasSelection() && IsPointInSelection(DisplayPosToTextPos(PixelsToDisplayPos(X, Y))))) {
      // the press leaves caret and selection alone
    } else {
      // Must come before the selection collapses, while anchor and focus still describe the area
      // to repaint.
      InvalidateSelection();
      FSelectionFocus = FSelectionAnchor;
      MoveCaretToPixel(X, Y);
    }
  } else if (Button == mbLeft) {
    MoveCaretToPixel(X, Y);
  }
  if (Button == mbLeft) {
    // Puts back the selection from before the press, so that the drag test and a Shift extension
    // work on it whatever the caret move did.
    FSelectionAnchor = keepAnchor;
    FSelectionFocus = keepFocus;
    SetMouseCapture(true);
    SetState(esDragPending, false);
    // A press inside a normal selection may be the start of a drag, so the selection is kept for
    // now. MouseMove turns it into a drag, or MouseUp collapses the selection.
    bool mayDrag = hadSelection && Has(eoDragDropEditing) && X >= FGutterWidth + 2 && FSelectionMode == smNormal &&
                   IsPointInSelection(DisplayPosToTextPos(PixelsToDisplayPos(X, Y)));
    if (mayDrag) {
      SetState(esDragPending, true);
    } else if (!State(esDoubleClickWord)) {
      // Shift extends the selection from its existing anchor to the new caret; a plain press
      // starts a new one there.
      if (Shift.Contains(ssShift)) {
        SetSelectionEnd(GetCaretPos());
      } else {
        if (Has(eoAltSetsColumnMode) && FActiveSelectionMode != smLine)
          SetSelectionMode(Shift.Contains(ssAlt) ? smColumn : smNormal);
        SetSelectionStart(GetCaretPos());
      }
    }
  }
  // A right press reports the gutter click at once. The other buttons only note it, and MouseUp
  // reports it if the release is also in the gutter.
  if (X < FGutterWidth + 2) {
    if (Button == mbRight) FireGutterClick(Button, X, Y);
    else SetState(esGutterPressPending, true);
  }
  SetFocus();
  if (HandleAllocated() && FFocusControls.empty()) ::SetFocus(Handle());
}

void TCustomTxtEdit::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (MouseCapture() && State(esDragPending)) {
    // Small jitters do not start a drag: with a system threshold of 4 pixels, a press at X 100
    // becomes a drag at 96 or 104.
    if (std::abs(FPressPointX - X) >= GetSystemMetrics(SM_CXDRAG) ||
        std::abs(FPressPointY - Y) >= GetSystemMetrics(SM_CYDRAG)) {
      SetState(esDragPending, false);
      SetMouseCapture(false);
      // The capture has just been given up, so this flag is one of the conditions that still let
      // UpdateAutoScroll run during the drag.
      FDragSource = true;
      BeginDrag(false);
    }
    return;
  }
  if (Shift.Contains(ssLeft) && MouseCapture()) {
    UpdateAutoScroll(X, Y);
    TBufferCoord d = PixelsToNearestDisplayPos(X, Y);
    d.Line = ClampInt(d.Line, 1, std::max(1, DisplayRowCount()));
    // On an axis that is auto-scrolling, AutoScrollStep places the caret; a mouse move keeps the
    // present column or row there.
    if (FAutoScrollStepX != 0) d.Char = GetDisplayX();
    if (FAutoScrollStepY != 0) d.Line = GetDisplayY();
    MoveCaretTo(DisplayPosToTextPos(d));
    SetSelectionEnd(GetCaretPos());
  }
}

// Sets signed scroll steps that grow with the distance outside the text area, and runs the timer
// while either is non-zero. With 8-pixel characters, 20 pixels past the right edge give 20 / 8 + 1
// = 3 columns, and 20 pixels before the left edge give -3.
void TCustomTxtEdit::UpdateAutoScroll(int X, int Y) {
  if (MouseCapture() || Dragging() || FDragSource || DragControl()) {
    TRect area{FGutterWidth, 0, FGutterWidth + FColumnsInWindow * FCharWidth, FRowsInWindow * FLineHeight};
    // Without a border the area shrinks by 2 pixels on each side, so scrolling can start while the
    // pointer is still inside the control.
    if (FBorderStyle == bsNone) InflateRect(&area, -2, -2);
    // Keeps the divisions below from dividing by zero when the character size is 0.
    const int cw = std::max(FCharWidth, 1), lh = std::max(FLineHeight, 1);
    if (X < area.left) FAutoScrollStepX = (X - area.left) / cw - 1;
    else if (X >= area.right) FAutoScrollStepX = (X - area.right) / cw + 1;
    else FAutoScrollStepX = 0;
    if (Y < area.top) FAutoScrollStepY = (Y - area.top) / lh - 1;
    else if (Y >= area.bottom) FAutoScrollStepY = (Y - area.bottom) / lh + 1;
    else FAutoScrollStepY = 0;
    FAutoScrollTimer->SetEnabled(FAutoScrollStepX != 0 || FAutoScrollStepY != 0);
  } else {
    FAutoScrollTimer->SetEnabled(false);
  }
}

// Performs one auto-scroll step. It asks for the pointer position itself, since a pointer resting
// outside the area sends no mouse moves.
void TCustomTxtEdit::AutoScrollStep(TObject*) {
  POINT pt;
  GetCursorPos(&pt);
  const TPoint p = ScreenToClient(TPoint{pt.x, pt.y});
  TBufferCoord d = PixelsToDisplayPos(p.x, p.y);
  d.Line = ClampInt(d.Line, 1, std::max(1, DisplayRowCount()));
  if (FAutoScrollStepX != 0) {
    SetLeftChar(FLeftChar + FAutoScrollStepX);
    d.Char = FLeftChar + (FAutoScrollStepX > 0 ? FColumnsInWindow : 0);
  }
  if (FAutoScrollStepY != 0) {
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    // Shift turns lines into pages: a step of 2 with 20 visible rows scrolls 40 rows.
    SetTopLine(FTopLine + (shift ? FAutoScrollStepY * FRowsInWindow : FAutoScrollStepY));
    // The caret goes to the edge being scrolled towards: with top row 50 and 20 visible rows,
    // scrolling down puts it on row 50 + 19 = 69, limited to the existing rows.
    d.Line = ClampInt(FTopLine + (FAutoScrollStepY > 0 ? FRowsInWindow - 1 : 0), 1, std::max(1, DisplayRowCount()));
  }
  const TBufferCoord b = DisplayPosToTextPos(d);
  if (!(b == GetCaretPos())) {
    // The lock groups the caret move and the selection change, and must be released on the
    // exception path too.
    BeginPaintLock();
    try {
      MoveCaretTo(b);
      if (MouseCapture()) SetSelectionEnd(GetCaretPos());
    } catch (...) {
      EndPaintLock();
      throw;
    }
    EndPaintLock();
  }
  // Recomputes the steps for the present pointer position, which stops the timer once the pointer
  // is back inside or the capture and drag have ended.
  UpdateAutoScroll(p.x, p.y);
}

void TCustomTxtEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  FKbdHandler.RunMouseUp(this, Button, Shift, X, Y);
  FAutoScrollTimer->SetEnabled(false);
  if (Button == mbRight && Shift == TShiftState{ssRight} && PopupMenu()) return;
  SetMouseCapture(false);
  if (State(esGutterPressPending) && X < FGutterWidth && Button != mbRight) {
    FireGutterClick(Button, X, Y);
  } else if (State(esDragPending) && !State(esDoubleClickWord)) {
    // The press landed in the selection but never became a drag, so it counts as a click: the
    // caret move and selection change that MouseDown put off happen now.
    MoveCaretToPixel(X, Y);
    if (!Shift.Contains(ssShift)) SetSelectionStart(GetCaretPos());
    else SetSelectionEnd(GetCaretPos());
    SetState(esDragPending, false);
  }
  SetState(esDoubleClickWord, false);
  SetState(esGutterPressPending, false);
}

void TCustomTxtEdit::DblClick() {
  POINT pt;
  GetCursorPos(&pt);
  const TPoint p = ScreenToClient(TPoint{pt.x, pt.y});
  if (p.x < FGutterWidth + 2) {
    TCustomControl::DblClick();
    return;
  }
  if (!Has(eoNoSelection)) SelectWordAtCaret();
  TCustomControl::DblClick();
  // Keeps MouseDown and MouseUp from replacing the selected word with a bare caret.
  SetState(esDoubleClickWord, true);
  // MouseMove extends the selection only under capture, so releasing it keeps small movements from
  // changing the selected word.
  SetMouseCapture(false);
}

void TCustomTxtEdit::FireGutterClick(TMouseButton Button, int X, int Y) {
  if (!OnGutterClick) return;
  const int line = LineOfRow(PixelsToDisplayPos(X, Y).Line);
  if (line > LineCount()) return;
  TTxtEditMarks marks;
  FMarks->MarksOfLine(line, marks);
  TTxtEditMark* clicked = nullptr;
  int offset = 0;
  for (TTxtEditMark* m : marks) {
    // The first empty slot ends the marks of the line.
    if (!m) break;
    // Each mark takes one Xoffset of width. With an offset of 12, X = 15 passes the first mark
    // (12) and hits the second (24). A click beyond the last mark reports a null mark.
    offset += FBookMarkOptions->Xoffset();
    if (offset > X) {
      clicked = m;
      break;
    }
  }
  OnGutterClick(this, Button, X, Y, line, clicked);
}

void TCustomTxtEdit::ChooseMouseCursor() {
  POINT pt;
  GetCursorPos(&pt);
  const TPoint p = ScreenToClient(TPoint{pt.x, pt.y});
  const TBufferCoord pos = DisplayPosToTextPos(PixelsToDisplayPos(p.x, p.y));
  int cursor;
  if (p.x < FGutterWidth) cursor = FGutter->Cursor();
  else if (Has(eoDragDropEditing) && !MouseCapture() && IsPointInSelection(pos)) cursor = crArrow;
  else cursor = Cursor();
  if (OnMouseCursor) OnMouseCursor(this, pos, cursor);
  // Hooked handlers run after the event and take the cursor by reference; as the newest runs
  // first, the oldest has the last word.
  FKbdHandler.RunMouseCursor(this, pos, cursor);
  // The shape for this moment only: the application's override (Screen's
  // Cursor) stays its own, so neighbouring controls keep their cursors.
  ::SetCursor(Screen->Cursors(cursor == crDefault ? crArrow : cursor));
}

void TCustomTxtEdit::WMSetCursor(TWMSetCursor& Message) {
  if (FPasteJob && Message.HitTest() == HTCLIENT && Message.CursorWnd() == Handle()) {
    ::SetCursor(Screen->Cursors(crHourGlass));
    // A non-zero result tells Windows that the cursor is set, so no default shape replaces it.
    Message.Result = 1;
    return;
  }
  if (Message.HitTest() == HTCLIENT && Message.CursorWnd() == Handle() &&
      !ComponentState().Contains(csDesigning)) {
    ChooseMouseCursor();
    Message.Result = 1;
    return;
  }
  TCustomControl::Dispatch(Message);
}

bool TCustomTxtEdit::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  int step = 3;
  if (Shift.Contains(ssCtrl)) step = Has(eoHalfPageScroll) ? FRowsInWindow / 2 : FRowsInWindow;
  // Fine-grained wheels send less than one notch of 120, so the rest is carried over. Three deltas
  // of 50 add up to 150: one notch is scrolled and 30 remain. Division truncates towards zero and
  // the remainder keeps its sign, so scrolling down works the same way.
  FWheelRemainder += WheelDelta;
  const int notches = FWheelRemainder / 120;
  FWheelRemainder %= 120;
  SetTopLine(FTopLine - step * notches);
  if (HandleAllocated()) ::UpdateWindow(Handle());
  if (OnScroll) OnScroll(this, sbVertical);
  return true;
}

// ---------------------------------------------------------------- keyboard

void TCustomTxtEdit::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  FKbdHandler.RunKeyDown(this, Key, Shift);
  void* data = nullptr;
  const TTxtEditorCommand cmd = KeyToCommand(Key, Shift, data);
  if (cmd != ecNone) {
    Key = 0;
    // The key may still produce a character message, which KeyPress then drops. Without this,
    // Enter would run its line-break command and then arrive again as a character.
    SetState(esSkipNextChar, true);
    RunCommand(cmd, '\0', data);
  } else {
    // Clears a flag left by a command key that produced no character, such as an arrow, so the
    // next typed character is not lost.
    SetState(esSkipNextChar, false);
  }
}

void TCustomTxtEdit::KeyPress(char& Key) {
  // These characters are already in the text through ecImeStr. They are dropped before the event
  // and the hooks can see them.
  if (FPendingImeChars > 0) {
    --FPendingImeChars;
    Key = 0;
    return;
  }
  if (State(esSkipNextChar)) {
    SetState(esSkipNextChar, false);
    Key = 0;
    return;
  }
  TCustomControl::KeyPress(Key);
  FKbdHandler.RunKeyPress(this, Key);
  if (Key != 0) RunCommand(ecChar, Key, nullptr);
}

void TCustomTxtEdit::KeyUp(Word& Key, TShiftState Shift) {
  TCustomControl::KeyUp(Key, Shift);
  FKbdHandler.RunKeyUp(this, Key, Shift);
}

// Bit 29 of the key data is set while Alt is held down.
void TCustomTxtEdit::WMSysChar(TWMKey& Message) {
  // Alt+Backspace ran its command on key-down: no beep for its character
  if (Message.CharCode() == VK_BACK && (Message.KeyData() & (LPARAM(1) << 29))) return;
  TCustomControl::Dispatch(Message);
}

void TCustomTxtEdit::WMGetDlgCode(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  // Added to the inherited answer, so that inside a dialog these keys reach the editor instead of
  // moving between controls or pressing the default button.
  Message.Result |= DLGC_WANTARROWS | DLGC_WANTCHARS;
  if (FWantTabs) Message.Result |= DLGC_WANTTAB;
  if (FWantReturns) Message.Result |= DLGC_WANTALLKEYS;
}

void TCustomTxtEdit::WndProc(TMessage& Message) { TCustomControl::WndProc(Message); }

// ---------------------------------------------------------------- input method

void TCustomTxtEdit::WMImeComposition(TMessage& Message) {
  if ((Message.LParam & GCS_RESULTSTR) && HandleAllocated()) {
    HIMC imc = ImmGetContext(Handle());
    if (imc) {
      try {
        // With a null buffer the call returns only the length in bytes.
        const LONG len = ImmGetCompositionString(imc, GCS_RESULTSTR, nullptr, 0);
        if (len > 0) {
          // Counted in bytes, to match the character messages that default handling of this
          // message produces: two double-byte characters give 4, and KeyPress swallows four
          // characters.
          FPendingImeChars = int(len);
          std::vector<char> buf(std::size_t(len) + 1, '\0');
          ImmGetCompositionString(imc, GCS_RESULTSTR, buf.data(), DWORD(len) + 1);
          buf[std::size_t(len)] = '\0';
          RunCommand(ecImeStr, '\0', buf.data());
        }
      } catch (...) {
        // The input context has to be released on the exception path as well.
        ImmReleaseContext(Handle(), imc);
        throw;
      }
      ImmReleaseContext(Handle(), imc);
    }
  }
  TCustomControl::Dispatch(Message);
}

void TCustomTxtEdit::WMImeNotify(TMessage& Message) {
  if (Message.WParam == IMN_SETOPENSTATUS && HandleAllocated()) {
    if (HIMC imc = ImmGetContext(Handle())) {
      // Gives the input method's composition text the editor's font when its open status changes.
      const LOGFONTA lf = Font()->LogFont();
      ImmSetCompositionFont(imc, &lf);
      ImmReleaseContext(Handle(), imc);
    }
  }
  TCustomControl::Dispatch(Message);
}

// ---------------------------------------------------------------- focus

void TCustomTxtEdit::WMSetFocus(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  RunCommand(ecFocusEnter, '\0', nullptr);
  CreateSystemCaret();
  if (FHideSelection && HasSelection()) InvalidateSelection();
}

void TCustomTxtEdit::WMKillFocus(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  RunCommand(ecFocusLeave, '\0', nullptr);
  // The system caret stays when the editor still has the focus or is set to show its caret without
  // it.
  if (HasFocusNow() || FCaretShownUnfocused) return;
  DestroySystemCaret();
  if (FHideSelection && HasSelection()) InvalidateSelection();
}

void TCustomTxtEdit::WMCaptureChanged(TMessage& Message) {
  // Another window may take the capture in mid-drag without a MouseUp arriving here, and scrolling
  // must stop then too.
  FAutoScrollTimer->SetEnabled(false);
  TCustomControl::Dispatch(Message);
}

// ---------------------------------------------------------------- text messages

void TCustomTxtEdit::WMGetText(TMessage& Message) {
  char* buf = reinterpret_cast<char*>(Message.LParam);
  const int size = int(Message.WParam);
  if (!buf || size <= 0) {
    Message.Result = 0;
    return;
  }
  const AnsiString text = GetText();
  // The size includes the terminating zero: for the text "editor" and a size of 5, four bytes are
  // copied and 4 is returned.
  const int n = std::min(int(text.size()), size - 1);
  std::memcpy(buf, text.data(), std::size_t(n));
  buf[n] = '\0';
  Message.Result = n;
}

void TCustomTxtEdit::WMGetTextLength(TMessage& Message) {
  if (ControlState().Contains(csDocking)) Message.Result = 0;
  else Message.Result = LRESULT(GetText().size());
}

void TCustomTxtEdit::WMSetText(TMessage& Message) {
  Message.Result = 0;
  const char* text = reinterpret_cast<const char*>(Message.LParam);
  FLines->SetText(text ? AnsiString(text) : AnsiString());
  Message.Result = 1;
}
