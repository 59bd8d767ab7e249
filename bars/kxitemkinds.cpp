// The item kinds: window items with their text, buttons with their styles and
// check groups, edits, combos (owner windows and string lists), sub items,
// and the list and container items that expand inside menus.
#include <algorithm>

#include "bars/kxbaritems.h"
#include "bars/kxbarpopup.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"


// ===========================================================================
// TkxBarWindowItem

void TkxBarWindowItem::SetText(const AnsiString& Value) {
  // The early return means OnChange fires only for a real change. The controls are repainted on
  // both sides of Change, once for the new text and once more for anything the OnChange handler
  // altered.
  if (Value == FText) return;
  FText = Value;
  RepaintControls();
  Change();
  RepaintControls();
}

// Gives the current link only while its control is a window control that is shown. GetCurText and
// SetCurText use the answer to choose between the live editor window and the stored FText.
TkxBarItemLink* TkxBarWindowItem::FocusedItemLink() const {
  TkxBarItemLink* l = CurItemLink();
  if (!l) return nullptr;
  auto* w = dynamic_cast<TkxBarWinControl*>(l->Control());
  return w && w->Shown() ? l : nullptr;
}

// While an editor is shown, its window text wins, since the user may have typed something that
// FText does not hold yet.
AnsiString TkxBarWindowItem::GetCurText() {
  if (TkxBarItemLink* l = FocusedItemLink())
    if (auto* w = dynamic_cast<TkxBarWinControl*>(l->Control())) return w->GetWindowText();
  return FText;
}

// With an editor shown, only the window's text is replaced here, and this method touches neither
// FText nor OnChange. Without one, the value takes the normal SetText path.
void TkxBarWindowItem::SetCurText(const AnsiString& Value) {
  if (TkxBarItemLink* l = FocusedItemLink())
    if (auto* w = dynamic_cast<TkxBarWinControl*>(l->Control())) {
      w->SetWindowText(Value);
      return;
    }
  SetText(Value);
}

// Takes the first link whose control is a window control with a parent (and on a visible bar, if
// VisibleOnly is set), activates it and stops. If no link qualifies, nothing happens.
void TkxBarWindowItem::ActivateEditor(bool VisibleOnly) {
  for (TkxBarItemLink* l : FLinks) {
    auto* w = dynamic_cast<TkxBarWinControl*>(l->Control());
    if (!w || !w->Parent()) continue;
    // HandleAllocated is tested first, so Handle is read only for a parent window that already
    // exists.
    if (VisibleOnly && !(w->Parent()->HandleAllocated() && IsWindowVisible(w->Parent()->Handle()))) continue;
    // A toolbar that is not active yet has to enter menu mode with this control. An active one
    // only moves its selection.
    if (auto* t = dynamic_cast<TkxBarControl*>(w->Parent())) {
      if (!t->Active()) t->ActivateMenuMode(w);
      else t->SelectItem(w);
    }
    w->Activate(false);
    return;
  }
}

// Silent while the component is loading, so stored properties do not raise OnChange. The event
// methods below have no such test.
void TkxBarWindowItem::Change() {
  if (!IsLoading() && OnChange) OnChange(this);
}
void TkxBarWindowItem::CurChange() {
  if (OnCurChange) OnCurChange(this);
}
void TkxBarWindowItem::Enter() {
  if (OnEnter) OnEnter(this);
}
void TkxBarWindowItem::Exit() {
  if (OnExit) OnExit(this);
}
void TkxBarWindowItem::KeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}
void TkxBarWindowItem::KeyPress(char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}
void TkxBarWindowItem::KeyUp(Word& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

// ===========================================================================
// TkxBarButton

void TkxBarButton::SetButtonStyle(TkxBarButtonStyle Value) {
  // The new style is stored before SetDown(false), which then sees it. A button leaving bsChecked
  // thus skips the group test and comes up even if it was the only one down in its group.
  if (Value == FButtonStyle) return;
  FButtonStyle = Value;
  SetDown(false);
  if (!IsLoading()) ButtonStyleChanged();
}

// Only a bsChecked button can hold a group, and for other styles the index becomes 0.
// SetDown(false) then runs against the new group: a button that is down, moved into a group where
// no other is down and FAllowAllUp is false, stays down.
void TkxBarButton::SetGroupIndex(int Value) {
  if (Value == FGroupIndex) return;
  FGroupIndex = FButtonStyle == bsChecked ? Value : 0;
  SetDown(false);
}

// Keeps at most one button of a group down, and at least one unless FAllowAllUp is set. A group is
// formed by the manager's bsChecked buttons with the same nonzero index. Down is refused for other
// styles, and during loading the value is stored without group work or notification.
void TkxBarButton::SetDown(bool Value) {
  if (Value == FDown || (Value && FButtonStyle != bsChecked)) return;
  TkxBarButton* release = nullptr;
  if (!IsLoading() && FButtonStyle == bsChecked && FGroupIndex != 0 && FBarManager) {
    if (Value) {
      // The button now down is only remembered here. It is released after this one has gone down,
      // so the group is not left empty in between.
      for (int i = 0; i < FBarManager->ItemCount(); ++i) {
        auto* b = dynamic_cast<TkxBarButton*>(FBarManager->GetItem(i));
        if (b && b != this && b->FButtonStyle == bsChecked && b->FGroupIndex == FGroupIndex && b->FDown) {
          release = b;
          break;
        }
      }
    } else if (!FAllowAllUp) {
      // Going up is refused when no other button of the group is down, so clicking the only
      // pressed button leaves it pressed.
      bool other = false;
      for (int i = 0; i < FBarManager->ItemCount() && !other; ++i) {
        auto* b = dynamic_cast<TkxBarButton*>(FBarManager->GetItem(i));
        other = b && b != this && b->FButtonStyle == bsChecked && b->FGroupIndex == FGroupIndex && b->FDown;
      }
      if (!other) return;
    }
  }
  FDown = Value;
  if (IsLoading()) return;
  DownChanged();
  // The field is written directly, so the group is not searched a second time. The released
  // button's controls are told after this button's own.
  if (release) {
    release->FDown = false;
    release->DownChanged();
  }
}

// The setting belongs to the whole group, so it is copied to each button with the same index. The
// field is written directly because calling this setter on the others would make them call back
// without end.
void TkxBarButton::SetAllowAllUp(bool Value) {
  FAllowAllUp = Value;
  if (FGroupIndex == 0 || !FBarManager) return;
  for (int i = 0; i < FBarManager->ItemCount(); ++i) {
    auto* b = dynamic_cast<TkxBarButton*>(FBarManager->GetItem(i));
    if (b && b != this && b->FGroupIndex == FGroupIndex) b->FAllowAllUp = Value;
  }
}

// The free notification is moved from the old menu to the new one. Notification relies on it to
// clear the pointer when the menu is destroyed first.
void TkxBarButton::SetDropDownMenu(TkxBarPopupMenu* Value) {
  if (Value == FDropDownMenu) return;
  if (FDropDownMenu) FDropDownMenu->RemoveFreeNotification(this);
  FDropDownMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TkxBarButton::SetDropDownEnabled(bool Value) {
  if (Value == FDropDownEnabled) return;
  FDropDownEnabled = Value;
  if (IsLoading()) return;
  DropDownEnabledChanged();
  RebuildWindows();
}

void TkxBarButton::SetLowered(bool Value) {
  if (Value == FLowered) return;
  FLowered = Value;
  if (!IsLoading()) RebuildWindows();
}

void TkxBarButton::SetPaintStyle(TkxBarPaintStyle Value) {
  if (Value == FPaintStyle) return;
  FPaintStyle = Value;
  if (IsLoading()) return;
  PaintStyleChanged();
  RebuildWindows();
}

void TkxBarButton::ButtonStyleChanged() {
  // The loop runs over a copy of FLinks, so a control whose reaction changes the list does not
  // invalidate the iteration. The three methods below do the same.
  for (TkxBarItemLink* l : std::vector<TkxBarItemLink*>(FLinks))
    if (auto* c = dynamic_cast<TkxBarButtonControl*>(l->Control())) c->ButtonStyleChanged();
}

void TkxBarButton::DownChanged() {
  for (TkxBarItemLink* l : std::vector<TkxBarItemLink*>(FLinks))
    if (auto* c = dynamic_cast<TkxBarButtonControl*>(l->Control())) c->DownChanged();
}

void TkxBarButton::DropDownEnabledChanged() {
  for (TkxBarItemLink* l : std::vector<TkxBarItemLink*>(FLinks))
    if (auto* c = dynamic_cast<TkxBarButtonControl*>(l->Control())) c->DropDownChanged();
}

void TkxBarButton::PaintStyleChanged() {
  for (TkxBarItemLink* l : std::vector<TkxBarItemLink*>(FLinks))
    if (auto* c = dynamic_cast<TkxBarButtonControl*>(l->Control()))
      if (!l->UserDefine().Contains(udPaintStyle)) c->PaintStyleChanged();
}

// Pops up the attached menu next to the control. If the menu is still open afterwards, it is
// chained to a parent menu window and, for keyboard use, gets its first selection.
void TkxBarButton::DropDown(TkxBarItemControl* Control, const TPoint& P, bool ByMouse) {
  TkxBarPopupMenu* menu = FDropDownMenu;
  if (!menu || !Control || !Control->Parent()) return;
  TCustomkxBarControl* bar = Control->Parent();
  // The reference is taken before the popup because code run while the menu is open may destroy
  // the bar. It is checked below before bar is used again.
  TkxBarControlRef barRef = kxBarRef(bar);
  TRect owner{};
  auto* button = dynamic_cast<TkxBarButtonControl*>(Control);
  bool separatePart = button && button->IsDropDownStyle();
  // Only a button with a separate drop-down part passes its screen rectangle as the owner area.
  // Otherwise PopupEx gets a null pointer.
  if (separatePart) bar->GetItemScreenRect(Control, owner);
  TRect r = Control->ItemRect();
  // In a menu window or a vertical toolbar the menu opens beside the item, elsewhere below it. An
  // item 80 wide and 23 high passes 0 and 80 in the first case, 23 and 0 in the second.
  bool beside = bar->IsMenuWindow() || kxBarIsVerticalToolbar(bar);
  // The owner is set only for the duration of PopupEx and is cleared on the normal and the
  // exception path alike, so the menu keeps no pointer to a control that may go away.
  menu->SetDropDownOwner(Control);
  try {
    menu->PopupEx(P.x, P.y, separatePart ? &owner : nullptr, ByMouse, beside ? 0 : r.Height(), beside ? r.Width() : 0);
  } catch (...) {
    menu->SetDropDownOwner(nullptr);
    throw;
  }
  menu->SetDropDownOwner(nullptr);
  TkxBarSubMenuControl* window = menu->SubMenuControl();
  if (!window) return;
  // Only a bar that is itself a menu window and still exists becomes the parent. The link is set
  // in both directions, parent to child and child to parent.
  if (kxBarIsBarControlAlive(barRef) && bar->IsMenuWindow()) {
    window->SetParentBar(bar);
    bar->SetChildMenu(window);
  }
  if (ByMouse || !window->ItemLinks()) return;
  // opened by the keyboard: its first selectable link is selected
  for (TkxBarItemLink* l = window->ItemLinks()->First(); l; l = window->ItemLinks()->Next(l)) {
    if (l->Control() && l->Control()->IsSelectable()) {
      window->SelectItem(l->Control());
      break;
    }
    // The walk ends at the last link explicitly, whatever Next returns after it.
    if (l == window->ItemLinks()->Last()) break;
  }
}

// On a toolbar the accelerator letter counts only if the caption is drawn. The control's effective
// paint style takes precedence over the link's, since it is the one in use. Outside a
// TkxBarControl being enabled is enough.
bool TkxBarButton::CanUseAccel(TkxBarItemLink* Link) const {
  if (!Enabled()) return false;
  if (!Link || !dynamic_cast<TkxBarControl*>(Link->BarControl())) return true;
  TkxBarPaintStyle s = Link->PaintStyle();
  if (auto* c = dynamic_cast<TkxBarButtonControl*>(Link->Control())) s = c->EffectivePaintStyle();
  return s == TkxBarPaintStyle::psCaption || s == TkxBarPaintStyle::psCaptionGlyph;
}

// The state is toggled before the base class handles the click, so code run from there already
// sees the new FDown. In a group without FAllowAllUp the toggle may be refused, yet the click
// still goes on.
void TkxBarButton::DirectClick() {
  if (Enabled() && FButtonStyle == bsChecked) SetDown(!FDown);
  TkxBarItem::DirectClick();
}

// The search goes on into the links of the attached menu, so an object reachable only through the
// drop-down is found too.
bool TkxBarButton::RefersTo(const TObject* Obj) const {
  if (Obj == this) return true;
  return FDropDownMenu && FDropDownMenu->ItemLinks()->RefersTo(Obj);
}

bool TkxBarButton::ProcessDropDownShortCut(TShortCut ShortCut) {
  return FButtonStyle == bsDropDown && FDropDownMenu && FDropDownMenu->ProcessShortCut(ShortCut);
}

void TkxBarButton::Notification(TComponent* AComponent, TOperation Operation) {
  TkxBarItem::Notification(AComponent, Operation);
  // The menu is being destroyed, so the pointer is dropped before anything can use it again.
  if (Operation == opRemove && AComponent == FDropDownMenu) FDropDownMenu = nullptr;
}

// ===========================================================================
// TkxBarEdit

void TkxBarEdit::SetShowCaption(bool Value) {
  if (Value == FShowCaption) return;
  FShowCaption = Value;
  if (!IsLoading()) RebuildWindows();
}

// The width is adjusted before the comparison, so a request that comes out equal to the present
// width causes no update.
void TkxBarEdit::SetWidth(int Value) {
  kxBarEnsureMinSize20(Value);
  if (Value == FWidth) return;
  FWidth = Value;
  if (!IsLoading()) WidthChanged();
}

void TkxBarEdit::WidthChanged() {
  for (TkxBarItemLink* l : std::vector<TkxBarItemLink*>(FLinks))
    if (auto* c = dynamic_cast<TkxBarEditControl*>(l->Control()))
      if (!l->UserDefine().Contains(udWidth)) c->WidthChanged();
}

// Only the link with the shown editor draws the live text. The item's other links keep showing
// FText until the edit is taken over. DT_NOPREFIX makes an ampersand appear as typed.
void TkxBarEdit::DrawInterior(TCanvas* Canvas, TkxBarItemLink* Link, const TRect& R) {
  AnsiString text = Link && Link == FocusedItemLink() ? GetCurText() : FText;
  RECT r{R.left + 2, R.top, R.right - 1, R.bottom};
  DrawTextA(Canvas->Handle(), text.c_str(), int(text.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
}

bool TkxBarEdit::IsDroppedDown() const {
  TkxBarItemLink* l = FocusedItemLink();
  auto* c = l ? dynamic_cast<TCustomkxBarComboControl*>(l->Control()) : nullptr;
  return c && c->DroppedDown();
}

// On a toolbar the accelerator needs a visible caption to show its letter. Elsewhere an enabled
// item is enough.
bool TkxBarEdit::CanUseAccel(TkxBarItemLink* Link) const {
  if (!Enabled()) return false;
  if (Link && dynamic_cast<TkxBarControl*>(Link->BarControl())) return FShowCaption;
  return true;
}

// ===========================================================================
// TCustomkxBarCombo

void TCustomkxBarCombo::SetShowEditor(bool Value) {
  // The field holds the opposite of the property, so being equal to its negation means nothing
  // changes.
  if (Value == !FNoEditor) return;
  FNoEditor = !Value;
  if (!IsLoading()) RebuildWindows();
}

// Tab, Enter and Escape are held back from the drop-down window by default. The handler gets that
// default in allow and has the last word.
bool TCustomkxBarCombo::CheckKeyForDropDownWindow(Word Key, TShiftState Shift) {
  bool allow = Key != VK_TAB && Key != VK_RETURN && Key != VK_ESCAPE;
  if (OnCheckKeyForDropDownWindow) OnCheckKeyForDropDownWindow(this, Key, Shift, allow);
  return allow;
}

HWND TCustomkxBarCombo::GetDropDownWindow() {
  HWND w = nullptr;
  if (OnGetDropDownWindow) OnGetDropDownWindow(this, w);
  return w;
}

// Places and shows the drop-down for the current link without activating it. OnDropDown comes
// first so that a handler can fill the list, and InitDropDownWindow must precede GetWindowRect
// because it may change the size.
void TCustomkxBarCombo::DropDown(int X, int Y) {
  if (OnDropDown) OnDropDown(this);
  HWND w = GetDropDownWindow();
  if (!w) return;
  InitDropDownWindow();
  TkxBarItemLink* link = CurItemLink();
  TRect lr = link ? link->ItemRect() : TRect{};
  int lw = lr.Width(), lh = lr.Height();
  RECT wr;
  GetWindowRect(w, &wr);
  int dw = wr.Width(), dh = wr.Height();
  TRect work = kxBarGetWorkArea(TPoint{X, Y});
  TCustomkxBarControl* bar = link ? link->BarControl() : nullptr;
  if (bar && (bar->IsMenuWindow() || kxBarIsVerticalToolbar(bar))) {
    // Beside the bar, the window flips to the left only if it overflows and there is more room
    // there. With a work area of 0 to 1000, X 900, link width 100 and window width 200, 100 is
    // less than 800, so X becomes 600 and the window ends at the link's left edge, 800.
    if (work.right < X + dw && work.right - X < X - lw - work.left) X = X - dw - lw;
    if (work.bottom < Y + dh) Y = work.bottom - dh;
  } else {
    if (work.right < X + dw) X = work.right - dw;
    // The same choice vertically: it goes above the link if it does not fit below and there is
    // more room above. With bottom 1000, Y 950, link height 20 and window height 200, Y becomes
    // 730 and the window ends at 930, the link's top.
    if (work.bottom < Y + dh && work.bottom - Y < Y - lh - work.top) Y = Y - lh - dh;
  }
  // The left and top limits are applied last, so a window larger than the work area keeps its
  // upper left corner visible.
  X = std::max(X, int(work.left));
  Y = std::max(Y, int(work.top));
  // the frame is measured again at the new place: a sizable drop-down puts its
  // bar on the side away from the combo, which is known only now
  SetWindowPos(w, HWND_TOPMOST, X, Y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  // Shown in a separate call once it is in place. SWP_NOACTIVATE leaves the focus where it is, so
  // the combo's editor can keep receiving keys.
  SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  DropDownShown();
}

// OnCloseUp is raised even if there is no window to hide.
void TCustomkxBarCombo::CloseUp() {
  if (HWND w = GetDropDownWindow()) ShowWindow(w, SW_HIDE);
  if (OnCloseUp) OnCloseUp(this);
}

// ===========================================================================
// TkxBarCustomCombo

TkxBarCustomCombo::TkxBarCustomCombo(TComponent* AOwner) : TCustomkxBarCombo(AOwner) {
  FItems = std::make_unique<TStringList>();
  FItems->OnChange = [this](TObject* Sender) { ItemsChanged(Sender); };
  // The list box has no owner, so the destructor must free it.
  FListBox = new TkxBarDropDownListBox(nullptr, this);
}

TkxBarCustomCombo::~TkxBarCustomCombo() {
  // The links go first, while the list box still exists. FListBox is then cleared before Free, so
  // code called back during the destruction finds null and not a half-destroyed window.
  LinksClear();
  TkxBarDropDownListBox* lb = FListBox;
  FListBox = nullptr;
  if (lb) lb->Free();
}

// If the list has shrunk below the selected index, for example index 5 with 3 strings left, the
// selection is reset, which also clears the text. An index still in range is kept.
void TkxBarCustomCombo::ItemsChanged(TObject*) {
  if (FItemIndex >= FItems->Count()) SetItemIndex(-1);
  else RepaintControls();
}

void TkxBarCustomCombo::SetItemIndex(int Value) {
  // Any index out of range means no selection and is stored as -1.
  if (Value < 0 || Value >= FItems->Count()) Value = -1;
  if (Value == FItemIndex) return;
  FItemIndex = Value;
  AnsiString wanted = Value >= 0 ? FItems->Get(Value) : AnsiString();
  // The base SetText is called directly because the index is already settled and the override need
  // not look it up again.
  if (wanted != FText) {
    TkxBarWindowItem::SetText(wanted);
  } else {
    // Two equal strings can stand at different indexes. The base SetText would return early for
    // the unchanged text, so the repaint and the notification are done here.
    RepaintControls();
    Change();
    RepaintControls();
  }
}

void TkxBarCustomCombo::SetText(const AnsiString& Value) {
  // The index is kept if it already names this text, so with A, B, A and index 2, setting A does
  // not jump back to 0. Otherwise it is looked up and is -1 for text not in the list. This is done
  // before the base call, so an OnChange handler sees text and index agree.
  if (FItemIndex < 0 || FItemIndex >= FItems->Count() || FItems->Get(FItemIndex) != Value)
    FItemIndex = FItems->IndexOf(Value);
  TkxBarWindowItem::SetText(Value);
}

void TkxBarCustomCombo::SetSorted(bool Value) {
  FSorted = Value;
  if (Value) FItems->Sort();
  // Sorting moves the strings, so the old index may name another one. It is found again from the
  // text.
  FItemIndex = FItems->IndexOf(FText);
}

// Finds the string that shares the longest beginning with Text, ignoring case. In Arial, Courier,
// Courier New, the text "cour" is matched in full at 1 and returned at once, while "coz" also
// gives 1 for its two common letters, the earlier string winning a tie. Empty text or no common
// first letter gives -1.
int TkxBarCustomCombo::FindItem(const AnsiString& Text) const {
  AnsiString t = AnsiUpperCase(Text);
  int answer = -1;
  std::size_t best = 0;
  for (int i = 0; i < FItems->Count(); ++i) {
    AnsiString s = AnsiUpperCase(FItems->Get(i));
    // A string that differs within the first best characters cannot beat the present answer, so it
    // is skipped before counting.
    if (s.compare(0, best, t, 0, best) != 0) continue;
    std::size_t n = 0;
    while (n < s.size() && n < t.size() && s[n] == t[n]) ++n;
    if (n == t.size() && !t.empty()) return i;
    if (n > best) {
      best = n;
      answer = i;
    }
  }
  return answer;
}

// Replaces the base test: only the plain up, down and page keys go to the list, and the rest stays
// with the editor. The event of the base class is not raised here.
bool TkxBarCustomCombo::CheckKeyForDropDownWindow(Word Key, TShiftState Shift) {
  return Shift.Empty() && (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN);
}

// A window supplied by the handler takes precedence over the combo's own list. Null is possible
// only once the list box is gone.
HWND TkxBarCustomCombo::GetDropDownWindow() {
  HWND w = TCustomkxBarCombo::GetDropDownWindow();
  return w ? w : (FListBox ? FListBox->Handle() : nullptr);
}

// Refreshes the list box's copy of the strings and sizes it. At most FDropDownCount rows are
// measured one by one, as OnMeasureItem may vary them: 20 strings, a count of 8 and rows of 15
// give 4 + 8 * 15 = 124. The position is left to DropDown.
void TkxBarCustomCombo::InitDropDownWindow() {
  if (!FListBox) return;
  FListBox->Items()->Assign(FItems.get());
  FListBox->MeasureItems();
  int w = CalcDropDownWidth();
  int rows = std::min(FItems->Count(), FDropDownCount);
  int h = 4;
  for (int i = 0; i < rows; ++i) {
    int ih = 0;
    MeasureItem(i, ih);
    h += ih;
  }
  FListBox->SetBounds(FListBox->Left(), FListBox->Top(), w, h);
}

// A width set by the user is only enlarged by 4 and the scroll bar. Otherwise the list matches the
// edit part and grows for wider strings. A link of 150 with a caption of 40 and a scroll bar of 17
// gives 150 - 4 - 40 - 17 = 89. If no string is wider, 4 and 17 are added back, making 110, the
// link without its caption.
int TkxBarCustomCombo::CalcDropDownWidth() {
  int w = FDropDownWidth;
  int sb = GetSystemMetrics(SM_CXVSCROLL);
  bool scroll = FItems->Count() > FDropDownCount;
  if (w < 1) {
    w = 0;
    if (TkxBarItemLink* l = CurItemLink()) {
      w = l->ItemRect().Width() - 4;
      if (auto* c = dynamic_cast<TkxBarEditControl*>(l->Control()))
        if (c->ShowsCaption()) w -= c->CaptionWidth();
    }
    if (scroll) w -= sb;
    for (int i = 0; i < FItems->Count(); ++i) {
      int iw = 0;
      MeasureItemWidth(i, iw);
      w = std::max(w, iw);
    }
  }
  w += 4;
  if (scroll) w += sb;
  return w;
}

// While DrawInterior runs, drawing goes to the bar's canvas. At other times it goes to the list's.
TCanvas* TkxBarCustomCombo::GetCanvas() {
  if (FPaintCanvas) return FPaintCanvas;
  return FListBox ? FListBox->Canvas() : nullptr;
}

// Starts from the fixed height if there is one, else from the text height in the manager's menu
// font. OnMeasureItem is asked last and can override both.
void TkxBarCustomCombo::MeasureItem(int Index, int& Height) {
  if (FItemHeight > 0) Height = FItemHeight;
  else {
    SIZE s{};
    HDC dc = GetDC(nullptr);
    HFONT f = FBarManager ? FBarManager->MenuFontHandle() : nullptr;
    HGDIOBJ old = f ? SelectObject(dc, f) : nullptr;
    GetTextExtentPoint32A(dc, "Qq", 2, &s);
    // The old font is selected back before the device context is returned, because the menu font
    // belongs to the manager.
    if (old) SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    Height = s.cy;
  }
  if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

void TkxBarCustomCombo::MeasureItemWidth(int Index, int& Width) {
  SIZE s{};
  HDC dc = GetDC(nullptr);
  HFONT f = FBarManager ? FBarManager->MenuFontHandle() : nullptr;
  HGDIOBJ old = f ? SelectObject(dc, f) : nullptr;
  AnsiString t = FItems->Get(Index);
  GetTextExtentPoint32A(dc, t.c_str(), int(t.size()), &s);
  if (old) SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  Width = s.cx + 2;
}

// An OnDrawItem handler replaces the painter completely. The focus rectangle is added after either
// of them when bit 16 of State is set.
void TkxBarCustomCombo::DrawItem(int Index, const TRect& R, unsigned State) {
  if (OnDrawItem) {
    OnDrawItem(this, Index, R, State);
  } else if (TCanvas* c = GetCanvas()) {
    TkxBarItemControlPainterClass p =
        FBarManager && FBarManager->PainterClass() ? FBarManager->PainterClass() : TkxBarItemControlEnhancedPainter::Instance();
    p->DrawComboListItem(this, c, Index, State, R);
  }
  if ((State & 16) && GetCanvas()) GetCanvas()->DrawFocusRect(R);
}

// Draws the selected string inside the bar with the same DrawItem as the list, by lending it the
// bar's canvas through FPaintCanvas.
void TkxBarCustomCombo::DrawInterior(TCanvas* Canvas, TkxBarItemLink* Link, const TRect& R) {
  FPaintCanvas = Canvas;
  FDrawingEditBox = true;
  int index = FItemIndex;
  // The control with the shown editor may display an item not yet taken over into FItemIndex, so
  // its own index is used.
  if (Link && Link == FocusedItemLink())
    if (auto* c = dynamic_cast<TkxBarComboControl*>(Link->Control())) index = c->ShownItemIndex();
  try {
    DrawItem(index, R, 0);
  } catch (...) {
    // Both fields must be reset on failure too, or later list drawing would go to a canvas that is
    // no longer valid.
    FPaintCanvas = nullptr;
    FDrawingEditBox = false;
    throw;
  }
  FPaintCanvas = nullptr;
  FDrawingEditBox = false;
}

void TkxBarCustomCombo::DropDown(int X, int Y) {
  // The parent must be set before the base call, which may create the list window. CreateParams
  // reads it at that moment.
  if (TkxBarItemLink* l = CurItemLink())
    if (l->BarControl() && l->BarControl()->HandleAllocated() && FListBox)
      FListBox->SetParentWindow(l->BarControl()->Handle());
  TCustomkxBarCombo::DropDown(X, Y);
  if (!FListBox || !FListBox->HandleAllocated()) return;
  // Preselects the first string equal to the current text, ignoring case, or clears the selection
  // if there is none.
  AnsiString text = GetCurText();
  int found = -1;
  for (int i = 0; i < FItems->Count(); ++i)
    if (AnsiSameText(FItems->Get(i), text)) {
      found = i;
      break;
    }
  FListBox->SetItemIndex(found);
}

void TkxBarCustomCombo::CloseUp() {
  TCustomkxBarCombo::CloseUp();
  if (FListBox) {
    // The capture is released only if the list holds it, so another window's capture is not
    // disturbed.
    if (FListBox->HandleAllocated() && GetCapture() == FListBox->Handle()) ReleaseCapture();
  }
}

void TkxBarCustomCombo::DropDownShown() {
  if (!FListBox || !FListBox->HandleAllocated()) return;
  // If the button that opened the list is still held, the list captures the mouse, so the user can
  // drag into it and choose on release. The flag tells MouseMove and the button-up case that this
  // drag has not entered the list yet.
  if (kxBarIsLeftButtonDown()) {
    SetCapture(FListBox->Handle());
    FListBox->SetCapturedAtDrop(true);
  } else {
    FListBox->SetCapturedAtDrop(false);
  }
}

// Keeps the control's shown index and the open list in step with the text in the editor as it
// changes.
void TkxBarCustomCombo::CurChange() {
  TCustomkxBarCombo::CurChange();
  TkxBarItemLink* l = FocusedItemLink();
  auto* c = l ? dynamic_cast<TkxBarComboControl*>(l->Control()) : nullptr;
  if (!c) return;
  AnsiString text = c->GetWindowText();
  int idx = c->ShownItemIndex();
  // An index that still names exactly this text is kept, which preserves the choice among equal
  // strings. Otherwise the closest beginning is searched for.
  if (!(idx >= 0 && idx < FItems->Count() && FItems->Get(idx) == text)) idx = FindItem(text);
  c->SetShownItemIndex(idx);
  if (c->DroppedDown() && FListBox && FListBox->HandleAllocated()) {
    if (idx >= 0 && AnsiSameText(FItems->Get(idx), text)) FListBox->SetItemIndex(idx);
    else {
      // A partial match is not selected, only scrolled to the top. Typing "Cou" with Courier at 4
      // leaves nothing selected and shows row 4 first.
      FListBox->SetItemIndex(-1);
      if (idx >= 0) FListBox->SetTopIndex(idx);
    }
  }
}

// ===========================================================================
// TkxBarDropDownListBox

TkxBarDropDownListBox::TkxBarDropDownListBox(TComponent* AOwner, TkxBarCustomCombo* Combo)
    : TCustomListBox(AOwner), FCombo(Combo) {
  SetStyle(lbOwnerDrawVariable);
  SetVisible(false);
  // Without integral height the list box keeps the height computed by InitDropDownWindow and is
  // not cut down to whole rows.
  SetIntegralHeight(false);
}

TkxBarComboControl* TkxBarDropDownListBox::CurrentControl() const {
  TkxBarItemLink* l = FCombo ? FCombo->CurItemLink() : nullptr;
  return l ? dynamic_cast<TkxBarComboControl*>(l->Control()) : nullptr;
}

// Only shows the string in the combo's control. The item itself takes the index when the mouse
// button is released.
void TkxBarDropDownListBox::Click() {
  TCustomListBox::Click();
  int idx = ItemIndex();
  if (idx < 0) return;
  if (TkxBarComboControl* c = CurrentControl()) c->ShowString(idx);
}

void TkxBarDropDownListBox::KeyDown(Word& Key, TShiftState Shift) {
  // With nothing selected, the first visible row is selected before the key is handled, so the
  // movement starts from what the user sees.
  if (ItemIndex() < 0 && Items()->Count() > 0) SetItemIndex(TopIndex());
  TCustomListBox::KeyDown(Key, Shift);
}

// Selects the row under the pointer without a click. During a drag begun on the drop-down button,
// the first move inside the client area is turned into a button press, so the list box takes over
// the tracking.
void TkxBarDropDownListBox::MouseMove(TShiftState Shift, int X, int Y) {
  if (FCaptured && HandleAllocated() && GetCapture() == Handle()) {
    TRect r = ClientRect();
    if (X >= r.left && X < r.right && Y >= r.top && Y < r.bottom) {
      // the list tracks the still-held button itself from now on
      FCaptured = false;
      TMessage down{WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(X, Y), 0};
      TCustomListBox::WndProc(down);
    }
  }
  TCustomListBox::MouseMove(Shift, X, Y);
  int idx = ItemAtPos(TPoint{X, Y}, true);
  // Points below the last row give no index and leave the selection as it is.
  if (idx >= 0 && idx != ItemIndex()) SetItemIndex(idx);
}

void TkxBarDropDownListBox::CreateParams(TCreateParams& Params) {
  TCustomListBox::CreateParams(Params);
  // the painter draws the border in the non-client area
  Params.Style = (Params.Style & ~(WS_CHILD | WS_TABSTOP | WS_BORDER)) | WS_POPUP;
  // The extended style is replaced, not added to. As a popup the window is not clipped to the bar,
  // and the parent set by DropDown serves as its owner.
  Params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  Params.WindowClass.style |= CS_SAVEBITS;
  Params.WndParent = ParentWindow();
}

void TkxBarDropDownListBox::CreateWnd() {
  TCustomListBox::CreateWnd();
  // the font of the window that shows the combo's current link
  TkxBarItemLink* l = FCombo ? FCombo->CurItemLink() : nullptr;
  TCustomkxBarControl* bar = l ? l->BarControl() : nullptr;
  LOGFONTA lf;
  // A new font is made from the bar font's description, so the list does not share a handle that
  // belongs to the bar.
  if (bar && GetObjectA(bar->GetFontHandle(), sizeof lf, &lf)) {
    Font()->SetHandle(CreateFontIndirectA(&lf));
    Font()->SetColor(clWindowText);
  }
  // the list draws its selection as focused without taking the focus
  TMessage focus{WM_SETFOCUS, 0, 0, 0};
  TCustomListBox::WndProc(focus);
}

// A null answer means the list has no border from a painter. A painter implies a combo and a
// manager, so callers may use both without a further test.
TkxBarItemControlPainterClass TkxBarDropDownListBox::Painter() const {
  TkxBarManager* m = FCombo ? FCombo->BarManager() : nullptr;
  return m && m->PainterClass() ? m->PainterClass() : nullptr;
}

void TkxBarDropDownListBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOUSEACTIVATE:
      // A click must not activate the list, or the editor would lose the focus and the combo would
      // be left.
      Message.Result = MA_NOACTIVATE;
      return;
    case WM_LBUTTONUP: {
      TCustomListBox::WndProc(Message);
      // The button was released before the drag entered the list. This only ends the capture:
      // nothing is chosen and the list stays open.
      if (FCaptured) {
        FCaptured = false;
        if (GetCapture() == Handle()) ReleaseCapture();
        return;
      }
      if (!FCombo) return;
      TkxBarItemLink* l = FCombo->CurItemLink();
      TkxBarManager* m = FCombo->BarManager();
      // Link, manager and index are read before HideAll, since closing the menus can change the
      // current link or destroy this list.
      int idx = ItemIndex();
      TuxObjectLink* self = uxAddObjectLink(this);
      if (l) l->SourceLink()->MarkUsed(true);
      // every open menu closes; the combo's editor goes with them
      if (m) m->HideAll();
      // The object link shows whether the list survived HideAll, so its fields are read only if it
      // did. The choice is stored after the editor has closed.
      if (self->Ref && idx >= 0 && FCombo) FCombo->SetItemIndex(idx);
      uxRemoveObjectLink(self);
      return;
    }
    case WM_CAPTURECHANGED:
      TCustomListBox::WndProc(Message);
      // Once the capture is lost, a later move must not be taken for the continuing drag.
      FCaptured = false;
      return;
    case WM_ERASEBKGND:
      // Reports the background as erased, so Windows does not clear it before the rows are
      // painted.
      Message.Result = 1;
      return;
    case WM_NCCALCSIZE:
      TCustomListBox::WndProc(Message);
      if (TkxBarItemControlPainterClass p = Painter()) {
        // Reserves the painter's border outside the client area, where WM_NCPAINT draws it. The
        // first rectangle lies at the same address in both forms of this message, so WParam need
        // not be checked.
        int b = p->GetDropDownListBorderWidth(FCombo->BarManager());
        RECT& r = reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0];
        InflateRect(&r, -b, -b);
      }
      return;
    case WM_NCPAINT:
      TCustomListBox::WndProc(Message);
      if (TkxBarItemControlPainterClass p = Painter(); p && HandleAllocated()) {
        HDC dc = GetWindowDC(Handle());
        RECT w;
        ::GetWindowRect(Handle(), &w);
        // The window's device context starts at its upper left corner, so the screen rectangle is
        // reduced to its size.
        p->DrawDropDownListBorder(FCombo->BarManager(), dc, TRect{0, 0, w.right - w.left, w.bottom - w.top});
        ReleaseDC(Handle(), dc);
      }
      return;
    default:
      break;
  }
  TCustomListBox::WndProc(Message);
}

// ===========================================================================
// TCustomkxBarSubItem

TCustomkxBarSubItem::TCustomkxBarSubItem(TComponent* AOwner) : TkxBarItem(AOwner) {
  FItemLinks = std::make_unique<TkxBarItemLinks>(FBarManager, this);
}

TCustomkxBarSubItem::~TCustomkxBarSubItem() {
  // The bar is told to forget this sub item and an open menu is closed before the links are freed,
  // since both still refer to them.
  LinksClear();
  SetDetachingBar(-1);
  if (auto* menu = dynamic_cast<TkxBarSubMenuControl*>(FItemLinks->BarControl())) menu->CloseMenu();
  FItemLinks.reset();
}

// Any index without a bar becomes -1, so with three bars a 3 means none. The old bar drops this
// sub item before the new one lists it, which keeps it registered with one bar at most.
void TCustomkxBarSubItem::SetDetachingBar(int Value) {
  TkxBars* bars = FBarManager ? FBarManager->Bars() : nullptr;
  if (Value < -1 || !bars || Value >= bars->Count()) Value = -1;
  if (Value == FDetachingBar) return;
  if (bars && FDetachingBar >= 0 && FDetachingBar < bars->Count()) bars->Items(FDetachingBar)->RemoveDetachingSubItem(this);
  FDetachingBar = Value;
  if (bars && Value >= 0) bars->Items(Value)->AddDetachingSubItem(this);
}

void TCustomkxBarSubItem::SetShowCaption(bool Value) {
  if (Value == FShowCaption) return;
  FShowCaption = Value;
  if (!IsLoading()) RebuildWindows();
}

void TCustomkxBarSubItem::DoPaintBar(TCanvas* Canvas, const TRect& R) {
  if (OnPaintBar) OnPaintBar(this, Canvas, R);
}

void TCustomkxBarSubItem::Popup() {
  if (OnPopup) OnPopup(this);
}
void TCustomkxBarSubItem::CloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}
void TCustomkxBarSubItem::Detaching() {
  if (OnDetaching) OnDetaching(this);
}

void TCustomkxBarSubItem::BarManagerChanged() {
  if (FItemLinks) FItemLinks->SetBarManager(FBarManager);
}

void TCustomkxBarSubItem::BarNotification(TOperation Operation, TkxBar* Bar) {
  // Only the detaching bar lists this sub item, and it tells while it goes,
  // also while the manager's bars are being freed (the collection may be gone).
  if (Operation == opRemove && Bar) FDetachingBar = -1;
}

bool TCustomkxBarSubItem::RefersTo(const TObject* Obj) const {
  return Obj == this || (FItemLinks && FItemLinks->RefersTo(Obj));
}

void TCustomkxBarSubItem::ManagerLoaded() {
  FItemLinks->ApplyLoadedState(true);
  ApplyLoadedVisible();
}

// ===========================================================================
// container items

TCustomkxBarContainerItem::~TCustomkxBarContainerItem() {
  if (FListStale) ClearItemList();
}

// Clears a list left stale by an earlier expansion, then lets the handler supply the data. Derived
// classes call this first and add their links afterwards.
void TCustomkxBarContainerItem::AddListedItemLinks(TkxBarItemLinks*, int, TkxBarItemLink*, bool CallGetData) {
  if (FListStale) ClearItemList();
  if (CallGetData && OnGetData) {
    // Set before the handler runs, so the changes it makes to the strings or links do not report a
    // visibility change in the middle of the expansion. An exception clears the flag and is not
    // passed on, so the menu still opens with what is there.
    FDataSupplied = true;
    try {
      OnGetData(this);
    } catch (...) {
      FDataSupplied = false;
    }
  }
}

void TCustomkxBarContainerItem::ItemsChanged() {
  if (!FDataSupplied) VisibleChanged();
}

TkxBarListItem::TkxBarListItem(TComponent* AOwner) : TCustomkxBarContainerItem(AOwner) {
  FItems = std::make_unique<TStringList>();
  FItems->OnChange = [this](TObject* Sender) { StringsChanged(Sender); };
}

TkxBarListItem::~TkxBarListItem() {
  LinksClear();
  for (auto it = FButtons.rbegin(); it != FButtons.rend(); ++it) (*it)->Free();
  FButtons.clear();
}

void TkxBarListItem::StringsChanged(TObject*) {
  if (!FDataSupplied) VisibleChanged();
}

// Converts the string index to one that does not count the "-" separators. With A, -, B, C and
// FItemIndex 2, two strings are counted and the answer is 1.
int TkxBarListItem::DataIndex() const {
  if (FItemIndex < 0 || FItemIndex >= FItems->Count()) return -1;
  int n = 0;
  for (int i = 0; i <= FItemIndex; ++i)
    if (FItems->Get(i) != "-") ++n;
  return n - 1;
}

// The reverse of DataIndex: with A, -, B, C a value of 1 sets FItemIndex to 2. A value that
// matches nothing is stored as Count, which DataIndex reports as -1.
void TkxBarListItem::SetDataIndex(int Value) {
  if (FItems->Count() == 0) {
    FItemIndex = -1;
    return;
  }
  int n = -1;
  for (int i = 0; i < FItems->Count(); ++i)
    if (FItems->Get(i) != "-" && ++n == Value) {
      FItemIndex = i;
      return;
    }
  FItemIndex = FItems->Count();
}

// Expands the strings into button links at Index. The buttons are made once and used again as long
// as they exist, while each target gets its own links to them.
void TkxBarListItem::AddListedItemLinks(TkxBarItemLinks* Target, int Index, TkxBarItemLink* ContainerLink,
                                        bool CallGetData) {
  TCustomkxBarContainerItem::AddListedItemLinks(Target, Index, ContainerLink, CallGetData);
  bool generate = FButtons.empty();
  int n = 0;
  bool groupNext = false;
  for (int i = 0; i < FItems->Count(); ++i) {
    AnsiString s = FItems->Get(i);
    if (s == "-") {
      // A separator gets no button. It only makes the next link begin a group.
      groupNext = true;
      continue;
    }
    if (generate) {
      auto* b = new TkxBarButton(Owner());
      b->SetAction(Action());
      if (FShowCheck && i == FItemIndex) {
        // The style must come first, because SetDown refuses to press a button that is not
        // bsChecked.
        b->SetButtonStyle(bsChecked);
        b->SetDown(true);
      }
      AnsiString caption = GetDisplayText(s);
      if (FShowNumbers) {
        // The first nine entries are numbered 1 to 9 and the following ones go on with letters: n
        // 8 gives 9, n 9 gives A, n 10 gives B.
        AnsiString number = n < 9 ? IntToStr(n + 1) : AnsiString(1, char('A' + n - 9));
        caption = "&" + number + " " + caption;
      }
      b->SetCaption(caption);
      // The tag holds the index in FItems, separators included, because ButtonClick stores it in
      // FItemIndex.
      b->SetTag(i);
      b->OnClick = TNotifyEvent(this, &TkxBarListItem::ButtonClick);
      b->SetEnabled(StoredEnabled());
      // the buttons belong to the form: when it frees them first, the list forgets them
      b->FreeNotification(this);
      FButtons.push_back(b);
    }
    // Buttons kept from an earlier expansion may be fewer than the strings are now.
    if (n >= int(FButtons.size())) break;
    TkxBarItemLink* l = Target->Add();
    l->SetSourceLink(ContainerLink);
    // Add appends the link, so it is moved to its place behind those already inserted. For Index 3
    // the third one goes to 5, limited to the last position.
    l->SetIndex(std::min(Index + n, Target->Count() - 1));
    l->SetItem(FButtons[std::size_t(n)]);
    l->SetBeginGroup(n == 0 || groupNext);
    l->CopyUsage(ContainerLink);
    groupNext = false;
    ++n;
  }
}

// Deletes at the same Index each time, since the next link moves up into the gap. The number comes
// from the strings, so they must be the same as when the links were added.
void TkxBarListItem::DeleteListedItemLinks(TkxBarItemLinks* Target, int Index) {
  for (int i = 0; i < FItems->Count(); ++i) {
    if (FItems->Get(i) == "-") continue;
    if (Index < Target->Count()) delete Target->Items(Index);
  }
}

void TkxBarListItem::ClearItemList() {
  // The buttons are shared by the expanded menus, so they are freed only when the first has no
  // link left.
  if (!FButtons.empty() && FButtons.front()->LinkCount() == 0) {
    for (auto it = FButtons.rbegin(); it != FButtons.rend(); ++it) (*it)->Free();
    FButtons.clear();
  }
  TCustomkxBarContainerItem::ClearItemList();
}

void TkxBarListItem::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomkxBarContainerItem::Notification(AComponent, Operation);
  // A button freed from outside, for example by its owner, is taken out, so the list does not free
  // it again.
  if (Operation == opRemove)
    std::erase_if(FButtons, [AComponent](TkxBarButton* b) { return static_cast<TComponent*>(b) == AComponent; });
}

// Records which string was chosen, then calls the base Click directly, because this class's own
// Click may ignore the call.
void TkxBarListItem::ButtonClick(TObject* Sender) {
  if (auto* b = dynamic_cast<TkxBarButton*>(Sender)) FItemIndex = int(b->Tag());
  TkxBarItem::Click();
}

// A click is ignored while the list's own control is the selected one on its bar. The entries
// report theirs through ButtonClick.
void TkxBarListItem::Click() {
  for (TkxBarItemLink* l : FLinks)
    if (l->Control() && l->BarControl() && l->BarControl()->SelectedControl() == l->Control()) return;
  TkxBarItem::Click();
}

void TkxBarContainerItem::AddListedItemLinks(TkxBarItemLinks* Target, int Index, TkxBarItemLink* ContainerLink,
                                             bool CallGetData) {
  TCustomkxBarContainerItem::AddListedItemLinks(Target, Index, ContainerLink, CallGetData);
  // When the container's own links are being shown, there is nothing to copy, and adding to them
  // would make this loop feed itself.
  if (Target == FItemLinks.get()) return;
  int n = 0;
  for (int i = 0; i < FItemLinks->Count(); ++i) {
    TkxBarItemLink* src = FItemLinks->Items(i);
    if (!src->Visible()) continue;
    TkxBarItemLink* l = Target->Add();
    l->SetSourceLink(ContainerLink);
    l->Assign(src);
    l->SetIndex(std::min(Index + n, Target->Count() - 1));
    // Assign has copied the source's settings, so the group start is set again afterwards. Only
    // the first copy can begin a group.
    l->SetBeginGroup(n == 0 && HasGroupBegin());
    l->CopyUsage(ContainerLink);
    ++n;
  }
}

void TkxBarContainerItem::DeleteListedItemLinks(TkxBarItemLinks* Target, int Index) {
  if (Target == FItemLinks.get()) return;  // its own links are shown, not copies
  // Counts the visible links just as the adding loop does, so their visibility must not change
  // between the two calls. Each deletion moves the next copy to Index.
  for (int i = 0; i < FItemLinks->Count(); ++i) {
    if (!FItemLinks->Items(i)->Visible()) continue;
    if (Index < Target->Count()) delete Target->Items(Index);
  }
}

// Asks the items themselves, not the links' Visible, and skips a link without an item.
bool TkxBarContainerItem::HasVisibleItems() const {
  for (int i = 0; i < FItemLinks->Count(); ++i) {
    TkxBarItem* item = FItemLinks->Items(i)->Item();
    if (item && item->IsAvailable()) return true;
  }
  return false;
}
