/*
 * Runs a list box inside an editor container, so that nearly every event has two receivers.
 * Messages are offered to the container first, and the key, mouse and focus overrides relay the
 * rest, shifting positions by Left and Top into the container's coordinates. The native scroll
 * bars stay the source of truth: UpdateScrollBars copies their state to two overlay bars on the
 * parent window, and a scroll of an overlay bar is played back to the list box.
 * FScrollBarLockCount, FScrollBarsCalculating and FRedrawLocked hold that copying back while it
 * would re-enter itself or run with redrawing off. FContainer may be null, and the code must also
 * work stand-alone.
 */
#include "editors/uxinnerlistbox.h"

#include <algorithm>

#include "platform/controls/stdwnd.h"
#include "platform/rtl/strings.h"
#include "platform/win/messages.h"
#include "platform/win/winuser.h"

// Both bars are created without an owner and start hidden and unparented. UpdateScrollBar gives a
// bar its parent the first time the native bar shows.
TuxCustomInnerListBox::TuxCustomInnerListBox(TComponent* AOwner) : TListBox(AOwner) {
  FUxCanvas = std::make_unique<TuxCanvas>(Canvas());
  FLookAndFeel = std::make_unique<TuxLookAndFeel>(this);
  FLookAndFeel->OnChanged = [this](TuxLookAndFeel* S, TuxLookAndFeelValues V) { LookAndFeelChangedHandler(S, V); };
  for (TScrollBarKind Kind : {sbHorizontal, sbVertical}) {
    auto* Bar = new TuxScrollBar(nullptr);
    Bar->SetKind(Kind);
    Bar->SetSmallChange(1);
    Bar->SetVisible(false);
    Bar->LookAndFeel()->SetMasterLookAndFeel(FLookAndFeel.get());
    // The window that parents a bar can free it. This registration brings the removal to
    // Notification, which clears the pointer before it dangles.
    Bar->FreeNotification(this);
    if (Kind == sbHorizontal) {
      Bar->OnScroll = TuxScrollEvent(this, &TuxCustomInnerListBox::HScrollHandler);
      FHScrollBar = Bar;
    } else {
      Bar->OnScroll = TuxScrollEvent(this, &TuxCustomInnerListBox::VScrollHandler);
      FVScrollBar = Bar;
    }
  }
  SetBorderStyle(bsNone);
  SetControlStyle(ControlStyle() - TControlStyle{csOpaque} + TControlStyle{csDoubleClicks});
  SetParentColor(false);
  SetParentFont(true);
}

TuxCustomInnerListBox::~TuxCustomInnerListBox() {
  // A bar the container parented goes with the container.
  for (TuxScrollBar* Bar : {FHScrollBar, FVScrollBar}) {
    if (!Bar) continue;
    Bar->RemoveFreeNotification(this);
    Bar->OnScroll = TuxScrollEvent();
    Bar->LookAndFeel()->SetMasterLookAndFeel(nullptr);
    // A bar that was never shown has no parent, and as it has no owner either, it must be deleted
    // here.
    if (!Bar->Parent()) delete Bar;
  }
  FHScrollBar = FVScrollBar = nullptr;
  // The handler captures this, while FLookAndFeel is a member and outlives the destructor body, so
  // a late change would call into a half-destroyed object.
  FLookAndFeel->OnChanged = nullptr;
}

void TuxCustomInnerListBox::Notification(TComponent* AComponent, TOperation Operation) {
  TListBox::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FHScrollBar) FHScrollBar = nullptr;
  if (AComponent == FVScrollBar) FVScrollBar = nullptr;
}

void TuxCustomInnerListBox::LookAndFeelChanged(TObject*) {
  if (HandleAllocated()) Invalidate();
}

// ---- the container first ----

void TuxCustomInnerListBox::WndProc(TMessage& Message) {
  // A message the container takes ends here, so the scroll bar update below does not run for it
  // either.
  if (FContainer && FContainer->InnerControlMessage(Message)) return;
  // The press is handled before the platform's automatic drag of the list box
  // itself sees it: the container is what gets dragged.
  if (Message.Msg == WM_LBUTTONDOWN && FContainer && FContainer->DragMode() == dmAutomatic &&
      !FContainer->IsDesigning()) {
    WMLButtonDown(Message);
    return;
  }
  TListBox::WndProc(Message);
  // These messages can change the range, position or visibility of the native bars. The overlay
  // bars are read anew only after the base class has handled them, when the native state is
  // current.
  switch (Message.Msg) {
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
    case WM_WININICHANGE:
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
    case LB_SETCURSEL:
    case LB_SETHORIZONTALEXTENT:
    case LB_SETTOPINDEX:
    case LB_SETCARETINDEX:
      UpdateScrollBars();
      break;
  }
}

// Gives the container a second chance at messages that no handler took. ScrollListBox calls the
// base version directly and so passes this by.
void TuxCustomInnerListBox::DefaultHandler(TMessage& Message) {
  if (FContainer && FContainer->InnerControlDefaultHandler(Message)) return;
  TListBox::DefaultHandler(Message);
}

TPopupMenu* TuxCustomInnerListBox::GetPopupMenu() {
  return FContainer ? FContainer->GetPopupMenu() : TListBox::GetPopupMenu();
}

// Moving the selection can scroll the list, so the vertical bar takes the new top index before the
// container hears of the click.
void TuxCustomInnerListBox::Click() {
  TListBox::Click();
  if (FVScrollBar && HandleAllocated()) FVScrollBar->SetPosition(TopIndex());
  if (FContainer) FContainer->Click();
}

void TuxCustomInnerListBox::DblClick() {
  TListBox::DblClick();
  if (FContainer) FContainer->DblClick();
}

// The container sees the key first and can swallow it by setting Key to 0.
void TuxCustomInnerListBox::KeyDown(Word& Key, TShiftState Shift) {
  if (FContainer) FContainer->KeyDown(Key, Shift);
  if (Key != 0) TListBox::KeyDown(Key, Shift);
}

void TuxCustomInnerListBox::KeyUp(Word& Key, TShiftState Shift) {
  if (Key == VK_TAB) Key = 0;
  if (FContainer) FContainer->KeyUp(Key, Shift);
  if (Key != 0) TListBox::KeyUp(Key, Shift);
}

// Each stage can stop the key by clearing it. Tab goes nowhere, Enter reaches the container but
// neither OnKeyPress nor the search, and a letter passes the container, then OnKeyPress, then
// IncrementalSearch.
void TuxCustomInnerListBox::KeyPress(char& Key) {
  if (Key == '\t') Key = 0;
  if (FContainer && Key != 0) FContainer->KeyPress(Key);
  if (Key == '\r') Key = 0;
  if (Key != 0) TListBox::KeyPress(Key);  // OnKeyPress
  if (Key != 0) IncrementalSearch(Key);
}

bool TuxCustomInnerListBox::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (FContainer && FContainer->DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  return TListBox::DoMouseWheel(Shift, WheelDelta, MousePos);
}

// The flag marks, for the length of the container's MouseDown, that the press came through the
// inner control. With the list box at Left 2 and Top 3, a press at (5, 7) reaches the container as
// (7, 10).
void TuxCustomInnerListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TListBox::MouseDown(Button, Shift, X, Y);
  if (!FContainer) return;
  FContainer->FInnerControlMouseDown = true;
  try {
    FContainer->MouseDown(Button, Shift, X + Left(), Y + Top());
  } catch (...) {
    if (FContainer) FContainer->FInnerControlMouseDown = false;
    throw;
  }
  // The handler may have detached the container, hence the new test.
  if (FContainer) FContainer->FInnerControlMouseDown = false;
}

void TuxCustomInnerListBox::MouseMove(TShiftState Shift, int X, int Y) {
  TListBox::MouseMove(Shift, X, Y);
  if (FContainer) FContainer->MouseMove(Shift, X + Left(), Y + Top());
}

void TuxCustomInnerListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TListBox::MouseUp(Button, Shift, X, Y);
  if (FContainer) FContainer->MouseUp(Button, Shift, X + Left(), Y + Top());
}

// The base class is not called: the container is the drop target, and without one Accept keeps the
// caller's value.
void TuxCustomInnerListBox::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  if (FContainer) FContainer->DragOver(Source, X + Left(), Y + Top(), State, Accept);
}

void TuxCustomInnerListBox::DragDrop(TObject* Source, int X, int Y) {
  if (FContainer) FContainer->DragDrop(Source, X + Left(), Y + Top());
}

void TuxCustomInnerListBox::MouseLeaveNotify(TControl*) {
  if (ContainerUsable()) FContainer->RefreshMouseState(true);
}

void TuxCustomInnerListBox::CMMouseEnter(TMessage& M) {
  TListBox::Dispatch(M);
  // LParam is 0 when the mouse entered this control itself; otherwise it names a child control
  // that passed the message up.
  if (M.LParam == 0) MouseEnterNotify(this);
}

void TuxCustomInnerListBox::CMMouseLeave(TMessage& M) {
  TListBox::Dispatch(M);
  if (M.LParam == 0) MouseLeaveNotify(this);
}

// ---- focus and dialog keys ----

void TuxCustomInnerListBox::WMKillFocus(TMessage& M) {
  TListBox::Dispatch(M);
  if (ContainerUsable()) FContainer->FocusChanged();
}

void TuxCustomInnerListBox::WMSetFocus(TMessage& M) {
  TListBox::Dispatch(M);
  if (!ContainerUsable()) return;
  // WParam is the window that lost the focus. Coming from the container's own window, the focus
  // only moved within the editor, which is no change to report.
  const HWND From = reinterpret_cast<HWND>(M.WParam);
  if (FContainer->HandleAllocated() && From == FContainer->Handle()) return;
  FContainer->FocusChanged();
}

void TuxCustomInnerListBox::WMGetDlgCode(TMessage& M) {
  TListBox::Dispatch(M);
  if (!FContainer) return;
  M.Result |= DLGC_WANTCHARS;
  // The container moves on with Tab; Ctrl+Tab is the dialog's.
  if (GetKeyState(VK_CONTROL) >= 0) M.Result |= DLGC_WANTTAB;
}

// ---- dragging ----

void TuxCustomInnerListBox::WMLButtonDown(TMessage& M) {
  // FInPress marks the nested pass started by Handle below. Without this test the press would come
  // back here endlessly.
  if (FInPress || !FContainer || FContainer->DragMode() != dmAutomatic || FContainer->IsDesigning()) {
    TListBox::Dispatch(M);
    return;
  }
  const TShiftState Shift = KeysToShiftState(UINT(M.WParam));
  const TDragMode SavedMode = DragMode();
  // Manual mode keeps the list box from starting a drag of its own during the press; both ways out
  // restore the saved mode.
  SetDragMode(dmManual);
  // the list box's own handling of the press, without coming back here
  const auto Handle = [this](TMessage& Msg) {
    FInPress = true;
    try {
      TListBox::WndProc(Msg);
    } catch (...) {
      FInPress = false;
      throw;
    }
    FInPress = false;
  };
  try {
    const TPoint P{GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)};
    const bool ShiftAlone = Shift.Contains(ssShift) && !Shift.Contains(ssCtrl);
    const int Index = ItemAtPos(P, true);
    // With items 2 and 5 selected, a plain press on 5 begins the drag at once and keeps both. A
    // press on the unselected item 3 goes to the list box first. Shift alone extends a range, so
    // it also takes the second path.
    if (MultiSelect() && !ShiftAlone && Index >= 0 && Selected(Index)) {
      // dragging a selection must not first collapse it to one item
      FContainer->BeginDrag(false);
    } else {
      Handle(M);
      if (!(MultiSelect() && (Shift.Contains(ssCtrl) || Shift.Contains(ssShift))) && FContainer)
        FContainer->BeginDrag(false);
    }
  } catch (...) {
    SetDragMode(SavedMode);
    throw;
  }
  SetDragMode(SavedMode);
}

// ---- incremental search ----

void TuxCustomInnerListBox::IncrementalSearch(char& Key) {
  if (!FAutoComplete) return;
  const DWORD Now = GetTickCount();
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 it is
  // 0x200, or 512 ms, which at the default delay of 500 starts a new text.
  if (Now - FPrevKeyTime >= FAutoCompleteDelay) FSearchText.clear();
  FPrevKeyTime = Now;
  bool Changed = false;
  if (Key == char(VK_BACK)) {
    // With nothing left to take off, the search still runs: an empty text
    // selects the first item.
    if (!FSearchText.empty()) FSearchText.erase(CharPrev(FSearchText, FSearchText.size()));
    Changed = true;
  } else if (IsDBCSLeadByte(Key)) {
    // The trail byte is the next character message in the queue.
    MSG M;
    // PM_REMOVE takes the trail byte out of the queue, so it does not arrive again as a key of its
    // own. If none is waiting, the lead byte is dropped.
    if (HandleAllocated() && PeekMessageA(&M, Handle(), WM_CHAR, WM_CHAR, PM_REMOVE)) {
      FSearchText += Key;
      FSearchText += char(M.wParam);
      Changed = true;
    }
    Key = 0;
  } else if (static_cast<unsigned char>(Key) >= ' ') {
    FSearchText += Key;
    Changed = true;
  }
  if (Changed && HandleAllocated()) {
    if (FSearchText.empty()) {
      SetItemIndex(0);
      Click();
    } else {
      // Starting from -1, LB_FINDSTRING searches the whole list for an item that begins with the
      // text, ignoring case. A virtual list keeps no strings in its window, so DoFindData answers
      // instead.
      const int Index = IsVirtual() ? DoFindData(FSearchText)
                                    : int(SendMessageA(Handle(), LB_FINDSTRING, WPARAM(-1),
                                                       reinterpret_cast<LPARAM>(FSearchText.c_str())));
      if (Index >= 0) {
        // In a multiple-selection list the item index only moves the focus, so the old selection
        // is cleared and the found item selected explicitly.
        if (MultiSelect()) {
          SendMessageA(Handle(), LB_SELITEMRANGE, FALSE, MAKELPARAM(0, Count() > 0 ? Count() - 1 : 0));
          SendMessageA(Handle(), LB_SELITEMRANGE, TRUE, MAKELPARAM(Index, Index));
        }
        SetItemIndex(Index);
        Click();
      }
    }
  }
  // Clearing the key keeps the native list box from running its own first-letter jump on top of
  // this search.
  if (!FSearchText.empty() && Key != char(VK_BACK) && Key != char(VK_RETURN) && Key != char(VK_ESCAPE)) Key = 0;
}

// ---- own scroll bars ----

void TuxCustomInnerListBox::UpdateScrollBar(TuxScrollBar* Bar) {
  bool Visible = false;
  SCROLLBARINFO Info{};
  TWinControl* P = Parent();
  if (P && P->HandleAllocated() &&
      uxGetScrollBarInfo(Handle(), Bar->Kind() == sbHorizontal ? OBJID_HSCROLL : OBJID_VSCROLL, Info) &&
      !(Info.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN))) {
    Visible = true;
    Bar->SetEnabled(!(Info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) && Bar->Parent() && Bar->Parent()->Enabled());
    // The native rectangle is in screen coordinates, while the overlay bar lies on the parent, so
    // both corners are converted.
    const TPoint TL = P->ScreenToClient(TPoint{Info.rcScrollBar.left, Info.rcScrollBar.top});
    const TPoint BR = P->ScreenToClient(TPoint{Info.rcScrollBar.right, Info.rcScrollBar.bottom});
    const int W = BR.x - TL.x, H = BR.y - TL.y;
    if (TL.x < 0 || TL.y < 0 || W > Width() || H > Height())
      Visible = false;
    else
      Bar->SetBounds(TL.x, TL.y, W, H);
  }
  if (!Visible) Bar->SetBounds(0, 0, 0, 0);
  if (Visible) {
    // SetParent can send messages that lead back to UpdateScrollBars, which returns at once while
    // the count is above 0. The count must drop on an exception too, or the bars would never
    // update again.
    ++FScrollBarLockCount;
    try {
      Bar->SetParent(P);
    } catch (...) {
      --FScrollBarLockCount;
      throw;
    }
    --FScrollBarLockCount;
    Bar->SetCtl3D(false);
    Bar->BringToFront();
  }
  Bar->SetVisible(Visible);
  if (Visible) {
    SCROLLINFO SI{};
    SI.cbSize = sizeof(SI);
    SI.fMask = SIF_ALL;
    GetScrollInfo(Handle(), Bar->Kind() == sbHorizontal ? SB_HORZ : SB_VERT, &SI);
    // The page is kept between 0 and the upper end of the range: nMin 0, nMax 9 and nPage 12 give
    // a page of 9.
    Bar->SetScrollParams(SI.nMin, std::max(SI.nMin, SI.nMax), SI.nPos,
                         std::clamp(int(SI.nPage), 0, std::max(SI.nMin, SI.nMax)), true);
  }
}

void TuxCustomInnerListBox::UpdateScrollBars() {
  if (ComponentState().Contains(csDestroying) || FScrollBarLockCount > 0 || !uxIsScrollBarInfoAvailable() ||
      FRedrawLocked || !HandleAllocated())
    return;
  FScrollBarsCalculating = true;
  try {
    if (FHScrollBar) UpdateScrollBar(FHScrollBar);
    if (FVScrollBar) UpdateScrollBar(FVScrollBar);
  } catch (...) {
    FScrollBarsCalculating = false;
    throw;
  }
  FScrollBarsCalculating = false;
}

void TuxCustomInnerListBox::ScrollListBox(UINT Msg, TScrollCode ScrollCode, int& ScrollPos) {
  if (!HandleAllocated()) return;
  // The scroll is replayed as the message a native bar would send. The position is then read back
  // into ScrollPos, so the overlay bar settles where the list really stopped.
  TMessage M{};
  M.Msg = Msg;
  M.WParam = MAKEWPARAM(WORD(ScrollCode), WORD(ScrollPos));
  TListBox::DefaultHandler(M);
  ScrollPos = GetScrollPos(Handle(), Msg == WM_HSCROLL ? SB_HORZ : SB_VERT);
}

void TuxCustomInnerListBox::HScrollHandler(TObject*, TScrollCode ScrollCode, int& ScrollPos) {
  ScrollListBox(WM_HSCROLL, ScrollCode, ScrollPos);
}

void TuxCustomInnerListBox::VScrollHandler(TObject*, TScrollCode ScrollCode, int& ScrollPos) {
  // Line steps take the position the bar has worked out as the new top index; the other codes go
  // through the native scroll handling.
  if (ScrollCode == scLineUp || ScrollCode == scLineDown) {
    if (HandleAllocated()) SetTopIndex(ScrollPos);
    return;
  }
  ScrollListBox(WM_VSCROLL, ScrollCode, ScrollPos);
}

void TuxCustomInnerListBox::WMNCCalcSize(TMessage& M) {
  TListBox::Dispatch(M);
  if (!FScrollBarsCalculating) UpdateScrollBars();
}

void TuxCustomInnerListBox::WMSetRedraw(TMessage& M) {
  // A WParam of 0 turns redrawing off. Updates are skipped until it comes back on, and then a
  // single one catches up.
  FRedrawLocked = M.WParam == 0;
  TListBox::Dispatch(M);
  if (!FRedrawLocked) UpdateScrollBars();
}

void TuxCustomInnerListBox::DestroyWindowHandle() {
  // A new window starts with redrawing on, so a lock on the old one must not carry over.
  FRedrawLocked = false;
  TListBox::DestroyWindowHandle();
}

// The columns come from the vertical bar and the rows from the horizontal one. With the list box
// at Left 10 and a vertical bar at Left 110, 17 wide, R runs from 100 to 117.
bool TuxCustomInnerListBox::GetScrollCorner(TRect& R) {
  if (!FHScrollBar || !FVScrollBar || !FHScrollBar->Visible() || !FVScrollBar->Visible() || !HandleAllocated())
    return false;
  // the bars lie on the parent; the square is wanted in this window's coordinates
  R.left = FVScrollBar->Left() - Left();
  R.top = FHScrollBar->Top() - Top();
  R.right = R.left + FVScrollBar->Width();
  R.bottom = R.top + FHScrollBar->Height();
  return true;
}

void TuxCustomInnerListBox::WMNCPaint(TMessage& M) {
  TListBox::Dispatch(M);
  PaintScrollCorner();
}

void TuxCustomInnerListBox::PaintScrollCorner() {
  TRect R;
  if (!GetScrollCorner(R)) return;
  // The corner lies outside the client area, where a client DC could not paint.
  HDC DC = GetWindowDC(Handle());
  if (!DC) return;
  RECT RR = R;
  FillRect(DC, &RR, GetSysColorBrush(COLOR_BTNFACE));
  ReleaseDC(Handle(), DC);
}

void TuxCustomInnerListBox::WMWindowPosChanged(TMessage& M) {
  TListBox::Dispatch(M);
  // The overlay bars belong to the parent and do not move along with this window, so they are
  // placed again after each move or resize.
  UpdateScrollBars();
  TRect R;
  if (GetScrollCorner(R)) {
    HRGN Rgn = CreateRectRgn(R.left, R.top, R.right, R.bottom);
    SendMessageA(Handle(), WM_NCPAINT, reinterpret_cast<WPARAM>(Rgn), 0);
    DeleteObject(Rgn);
  }
}

// ---- owner drawing ----

void TuxCustomInnerListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  TListBox::DrawItem(Index, Rect, State);
}

void TuxCustomInnerListBox::CNDrawItem(TMessage& M) {
  auto* DIS = reinterpret_cast<DRAWITEMSTRUCT*>(M.LParam);
  if (!DIS) return;
  const TOwnerDrawState State = TOwnerDrawHelper::StateOf(DIS->itemState);
  TCanvas* C = Canvas();
  // The system's DC is only lent to the canvas. The canvas lets go of it before RestoreDC on both
  // ways out, so that no font or brush of the canvas stays selected in it.
  const int Saved = SaveDC(DIS->hDC);
  C->SetHandle(DIS->hDC);
  try {
    C->Font()->Assign(Font());
    C->Brush()->Assign(Brush());
    // An itemID of -1 means there is no item to paint, as with an empty list. Then only the
    // background is filled, and the focus rectangle drawn if asked for.
    if (int(DIS->itemID) >= 0 && State.Contains(odSelected)) {
      C->Brush()->SetColor(clHighlight);
      C->Font()->SetColor(clHighlightText);
    }
    const TRect R = DIS->rcItem;
    if (int(DIS->itemID) < 0)
      C->FillRect(R);
    else
      DrawItem(int(DIS->itemID), R, State);
    if (State.Contains(odFocused) && DrawsFocusRect()) C->DrawFocusRect(R);
  } catch (...) {
    C->SetHandle(nullptr);
    RestoreDC(DIS->hDC, Saved);
    throw;
  }
  C->SetHandle(nullptr);
  RestoreDC(DIS->hDC, Saved);
  M.Result = 1;
}

// The default of 500 must match the initial value of FAutoCompleteDelay, since a value equal to
// the default is left out when a form is stored.
void uxPublishInnerListBox() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterClasses({TuxCustomInnerListBox::StaticClass()});
  RegisterProps<TuxCustomInnerListBox>([](TPropBuilder<TuxCustomInnerListBox>& p) {
    p.Prop("AutoCompleteDelay", &TuxCustomInnerListBox::AutoCompleteDelay,
           &TuxCustomInnerListBox::SetAutoCompleteDelay)
        .Default(500);
  });
}
