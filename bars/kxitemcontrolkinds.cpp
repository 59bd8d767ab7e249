// The item controls of the core kinds: window controls hosting a platform
// edit window, edit and combo controls, buttons, sub items and containers.
#include <algorithm>
#include <map>

#include "bars/kxbarhooks.h"
#include "bars/kxbaritems.h"
#include "bars/kxbarpopup.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdwnd.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

namespace {

// Maps each hooked edit window to its control, so that the static window procedure can find the
// object. CreateWindowHook adds entries; DestroyEditWindow and the WM_DESTROY handling in WndProc
// take them out. The map is built on the first call, as a function-local static.
std::map<HWND, TkxBarWinControl*>& WinControls() {
  static std::map<HWND, TkxBarWinControl*> m;
  return m;
}

// The one pending delayed opening or closing of a sub menu.
struct TPendingSubItem {
  // Held as a link and not a plain pointer because the control may be freed while the timer runs;
  // the timer procedure then finds a null Ref and does nothing.
  TuxObjectLink* Control = nullptr;
  // 0 means that no timer is running.
  UINT_PTR Timer = 0;
  // What the timer does when it fires: true opens the sub menu, false closes it.
  bool Open = true;
};
TPendingSubItem& Pending() {
  static TPendingSubItem p;
  return p;
}

// Takes the WM_CHAR messages already queued for Wnd. The message loop queues the character before
// the key press is handled, so without this the edit would still receive the Tab, Enter or Escape
// character after the key itself was dealt with.
void RemovePendingCharacters(HWND Wnd) {
  MSG m;
  while (PeekMessageA(&m, Wnd, WM_CHAR, WM_CHAR, PM_REMOVE)) {
  }
}

}  // namespace

// ===========================================================================
// TkxBarWinControl

TkxBarWinControl::TkxBarWinControl(TkxBarItemLink* ALink) : TkxBarItemControl(ALink) {
  FHasWindow = true;
  auto* t = dynamic_cast<TkxBarControl*>(FParent);
  // During this constructor the call reaches this class's own CreateWindowHook, even for a derived
  // kind, so a kind that makes its own window has to call its override again from its own
  // constructor. A toolbar in drag mode gets no edit window.
  if (!(t && t->DragMode())) CreateWindowHook();
}

// The derived parts are already gone here, so the SetFocused(false) inside DestroyEditWindow runs
// this class's version and no override.
TkxBarWinControl::~TkxBarWinControl() { DestroyEditWindow(); }

TkxBarWindowItem* TkxBarWinControl::WindowItem() const { return dynamic_cast<TkxBarWindowItem*>(Item()); }

// Needs FWindow to be set already. The old procedure is saved and the map entry made before the
// procedure is swapped, so the first message that arrives at SubclassProc finds both.
void TkxBarWinControl::CreateWindowHook() {
  if (!FWindow) return;
  FPrevWndProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(FWindow, GWL_WNDPROC));
  WinControls()[FWindow] = this;
  SetWindowLongPtrA(FWindow, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&TkxBarWinControl::SubclassProc));
}

// Entry point for the messages of every hooked window. A window with no map entry gets default
// handling. The result is read from the local m and not from the control, so it stays valid when
// WndProc ends up freeing the control.
LRESULT TkxBarWinControl::SubclassProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto it = WinControls().find(Wnd);
  if (it == WinControls().end()) return DefWindowProcA(Wnd, Msg, WParam, LParam);
  TMessage m;
  m.Msg = Msg;
  m.WParam = WParam;
  m.LParam = LParam;
  it->second->WndProc(m);
  return m.Result;
}

// Hands the message to the procedure the window had before hooking and stores its answer in
// Message. Without a window or a saved procedure it returns 0 and leaves Message as it was.
LRESULT TkxBarWinControl::CallPrevious(TMessage& Message) {
  if (!FWindow || !FPrevWndProc) return 0;
  Message.Result = CallWindowProcA(FPrevWndProc, FWindow, Message.Msg, Message.WParam, Message.LParam);
  return Message.Result;
}

// The order matters. SetFocused(false) comes first because it still reads the text and moves the
// focus. Then the old procedure is put back, the map entry erased and FWindow cleared, all before
// DestroyWindow, so the messages sent during destruction no longer come back to this control.
void TkxBarWinControl::DestroyEditWindow() {
  if (!FWindow) return;
  SetFocused(false);
  HWND w = FWindow;
  if (IsWindow(w) && FPrevWndProc) SetWindowLongPtrA(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(FPrevWndProc));
  WinControls().erase(w);
  FWindow = nullptr;
  if (IsWindow(w)) DestroyWindow(w);
}

AnsiString TkxBarWinControl::GetWindowText() {
  if (!FWindow) return AnsiString();
  // the whole text: a fixed buffer could cut the text in the middle of a double-byte character
  int n = GetWindowTextLengthA(FWindow);
  if (n <= 0) return AnsiString();
  // One byte more than the text for the terminating zero, which GetWindowTextA writes but does not
  // count. For "abc", n is 3, the buffer 4 bytes, and the resize brings it back to 3. The length
  // reported beforehand can exceed what is copied, so the returned count decides.
  std::string buf(std::size_t(n) + 1, '\0');
  int got = ::GetWindowTextA(FWindow, buf.data(), n + 1);
  buf.resize(std::size_t(std::max(got, 0)));
  return buf;
}

void TkxBarWinControl::SetWindowText(const AnsiString& Text) {
  if (FWindow) ::SetWindowTextA(FWindow, Text.c_str());
  // A combo without an editor has its value painted by the bar and not by the edit window, so new
  // window text becomes visible only through a repaint.
  if (auto* combo = dynamic_cast<TCustomkxBarCombo*>(Item()))
    if (!combo->ShowEditor()) Repaint();
}

TRect TkxBarWinControl::GetRect() { return FWindowRect; }

// Records the rectangle in every case but moves the window only when it is on screen and the
// rectangle has changed, so repeated paints with the same layout cause no window moves. A hidden
// window needs no move, since SetFocused places it when it is shown.
void TkxBarWinControl::PlaceWindow(const TRect& R) {
  TRect old = FWindowRect;
  FWindowRect = R;
  if (!FWindow || !FShown || !IsWindowVisible(FWindow) || old == R) return;
  SetWindowPos(FWindow, nullptr, R.left, R.top, R.Width(), R.Height(), SWP_NOACTIVATE | SWP_NOZORDER);
}

// Shows or hides the edit window and moves the keyboard focus with it. A call that asks for the
// present state returns at once, so the several paths that end in SetFocused(false) (deactivation,
// disabling, destruction) can follow one another without harm.
void TkxBarWinControl::SetFocused(bool Show) {
  if (Show == FShown || !FWindow) return;
  TkxBarWindowItem* item = WindowItem();
  if (Show) {
    HWND focus = GetFocus();
    // Remembers where the focus has to return on hiding. If no visible window has it, the
    // manager's owner form takes that place.
    FPrevFocus = focus && IsWindowVisible(focus) ? focus : nullptr;
    if (!FPrevFocus)
      if (TkxBarManager* m = BarManager())
        if (m->OwnerForm() && m->OwnerForm()->HandleAllocated()) FPrevFocus = m->OwnerForm()->Handle();
    if (FParent) SendMessageA(FWindow, WM_SETFONT, reinterpret_cast<WPARAM>(FParent->Canvas()->Font()->Handle()), 0);
    if (!FActive) TkxBarItemControl::SetActive(true);
    // Set before the focus moves, because WndProc reads FShown to tell a focus loss from outside
    // from one caused by hiding the window here.
    FShown = true;
    TRect r = GetRect();
    SetWindowPos(FWindow, HWND_TOP, r.left, r.top, r.Width(), r.Height(), SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (dynamic_cast<TkxBarEditControl*>(this)) GetPainter()->PrepareEditWindow(this, FWindow);
    if (item) {
      // Loading the item's text into the edit raises a change notification. The flag makes
      // TkxBarEditControl::WndProc leave it alone, so that it does not count as typing.
      FSettingText = true;
      SetWindowText(item->Text());
      FSettingText = false;
    }
    ::SetFocus(FWindow);
  } else {
    // Cleared before the window is hidden. The WM_KILLFOCUS that follows then takes the short path
    // in WndProc, which tells the item of the exit but does not close the chain of menus.
    FShown = false;
    AnsiString text = GetWindowText();
    // A negative key state means the key is down. Escape held without Ctrl or Alt marks the edit
    // as cancelled, and the typed text is then not stored below.
    bool esc = GetKeyState(VK_ESCAPE) < 0 && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0;
    // hiding the focused window hands the focus to the bar; it goes back to
    // where it was unless it is already on its way elsewhere
    HWND focus = GetFocus();
    ShowWindow(FWindow, SW_HIDE);
    if (focus == FWindow || focus == nullptr) {
      if (FPrevFocus && IsWindow(FPrevFocus) && IsWindowVisible(FPrevFocus)) ::SetFocus(FPrevFocus);
      else if (TkxBarManager* m = BarManager())
        if (m->OwnerForm() && m->OwnerForm()->HandleAllocated()) ::SetFocus(m->OwnerForm()->Handle());
    }
    TkxBarManager* m = BarManager();
    // Leaving the editor stores the text only if the manager asks for it and Escape is not held.
    // Enter and Tab do not depend on this: TkxBarEditControl::WndProc stores the text itself.
    if (m && m->AlwaysSaveText() && !esc && item) item->SetText(text);
  }
}

// The editor is hidden before the base class reacts, so a control that has just been disabled does
// not keep an open edit window.
void TkxBarWinControl::EnabledChanged() {
  SetFocused(false);
  TkxBarItemControl::EnabledChanged();
}

bool TkxBarWinControl::IsClickable() { return kxBarIsRotatedToolbar(FParent); }

void TkxBarWinControl::Deactivate(bool Flag) {
  TkxBarItemControl::Deactivate(Flag);
  SetFocused(false);
}

// Activating this kind means opening its editor; Flag makes no difference here.
void TkxBarWinControl::Activate(bool Flag) { SetFocused(true); }

// Runs in three stages: the item sees the message first and may change or swallow it, then keys
// and clicks meant for the bar are redirected, and what is left goes to the window's former
// procedure. The item's handlers and the parent's calls can free this control, so self->Ref is
// tested after them before members are touched.
void TkxBarWinControl::WndProc(TMessage& Message) {
  TuxObjectLink* self = uxAddObjectLink(this);
  TkxBarWindowItem* item = WindowItem();
  // Removes the link on every way out of the function, including the many early returns.
  struct TRemove {
    TuxObjectLink* L;
    ~TRemove() { uxRemoveObjectLink(L); }
  } remove{self};
  switch (Message.Msg) {
    case WM_SETFOCUS:
      if (item) item->Enter();
      break;
    case WM_KILLFOCUS:
      // The focus went elsewhere while the editor was open. The edit handles the loss first, then
      // the whole chain closes, and the item hears of the exit only if the control outlived that.
      if (FShown) {
        CallPrevious(Message);
        if (!self->Ref) return;
        if (FParent) FParent->CloseChain();
        if (self->Ref && item) item->Exit();
        return;
      }
      // Reached when SetFocused(false) is hiding the window and has already cleared FShown; the
      // chain stays as it is.
      if (item) item->Exit();
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (item) {
        Word key = Word(Message.WParam);
        TShiftState shift = KeyDataToShiftState(Message.LParam);
        if (Message.Msg == WM_KEYDOWN) item->KeyDown(key, shift);
        else item->KeyUp(key, shift);
        if (!self->Ref) return;
        // The item's handler works on key itself. A value of 0 means the key is used up and goes
        // no further; any other value replaces the original key for the steps below.
        if (key == 0) return;
        Message.WParam = key;
      }
      break;
    case WM_CHAR:
      if (item) {
        char c = char(Message.WParam);
        item->KeyPress(c);
        if (!self->Ref) return;
        if (c == 0) return;
        // The cast through unsigned char keeps codes above 127 positive: 0xE9 stays 233, where a
        // signed char would be widened to a huge WPARAM.
        Message.WParam = static_cast<unsigned char>(c);
      }
      break;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
      if (Message.Msg == WM_SYSKEYDOWN) ++FAltDepth;
      else if (FAltDepth > 0) --FAltDepth;
      bool altKey = Message.WParam == VK_MENU;
      bool altHeld = GetKeyState(VK_MENU) < 0;
      // Lets two cases pass straight on: any system key message while Alt is held, apart from the
      // release of Alt itself, and the press of Alt. Alt+X therefore stops here, while letting go
      // of Alt, or pressing F10 alone, goes on to close the chain below.
      if ((altHeld && !(Message.Msg == WM_SYSKEYUP && altKey)) || (altKey && Message.Msg == WM_SYSKEYDOWN)) break;
      FAltDepth = 0;
      if (FParent) FParent->CloseChain();
      if (!self->Ref) return;
      bool shiftF10 = Message.WParam == VK_F10 && GetKeyState(VK_SHIFT) < 0;
      // Shift+F10 is not offered to kxBarProcessEditKey, so it still reaches the edit's own
      // procedure. Other keys that the function reports as handled end here.
      if (!shiftF10 && kxBarProcessEditKey(Word(Message.WParam), Message.LParam, altKey)) return;
      if (!self->Ref) return;
      break;
    }
    case WM_RBUTTONDOWN:
      if (FParent && FParent->HandleAllocated()) {
        POINT p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        // A right click in the editor is handed to the bar as if it had been made there, so the
        // point is first converted from the edit's client coordinates to the bar's. The edit does
        // not get the press.
        MapWindowPoints(FWindow, FParent->Handle(), &p, 1);
        Message.Result = SendMessageA(FParent->Handle(), WM_RBUTTONDOWN, Message.WParam, MAKELPARAM(p.x, p.y));
        return;
      }
      break;
    default:
      break;
  }
  if (!self->Ref) return;
  if (Message.Msg == WM_KEYDOWN) {
    switch (Message.WParam) {
      case VK_TAB:
        // The queued tab character is dropped before the key goes to the bar. The function returns
        // straight after sending it, without touching members, because the bar may have freed this
        // control by then.
        RemovePendingCharacters(FWindow);
        if (FParent && FParent->HandleAllocated()) SendMessageA(FParent->Handle(), WM_KEYDOWN, VK_TAB, Message.LParam);
        return;
      case VK_RETURN:
      case VK_ESCAPE: {
        // SelectItem(nullptr) deactivates this control and may free it, or even the bar. The
        // parent is therefore kept in a local with a reference that can be tested, and the key is
        // noted beforehand.
        TCustomkxBarControl* parent = FParent;
        TkxBarControlRef parentRef = kxBarRef(parent);
        bool esc = Message.WParam == VK_ESCAPE;
        if (parent) parent->SelectItem(nullptr);
        if (self->Ref && FWindow) RemovePendingCharacters(FWindow);
        if (!kxBarIsBarControlAlive(parentRef)) return;
        // Escape leaves the editor but keeps this control selected on the bar; Enter closes the
        // whole chain.
        if (esc) {
          if (self->Ref) parent->SetSelectedControl(this);
        } else {
          parent->CloseChain();
        }
        return;
      }
      default:
        break;
    }
  }
  // A message in this range is swallowed when its point lies inside the item but outside the
  // edit's rectangle, for example over the caption, so the edit does not treat it as its own.
  // While the edit has the mouse captured the test is skipped, because a drag that selects text
  // may run past its edges.
  if (Message.Msg >= 512 && Message.Msg <= 522 && FParent && GetCapture() != FWindow) {
    POINT p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
    if (FParent->HandleAllocated()) MapWindowPoints(FWindow, FParent->Handle(), &p, 1);
    TRect item = ItemRect();
    bool inItem = p.x >= item.left && p.x < item.right && p.y >= item.top && p.y < item.bottom;
    bool inWindow = p.x >= FWindowRect.left && p.x < FWindowRect.right && p.y >= FWindowRect.top &&
                    p.y < FWindowRect.bottom;
    if (inItem && !inWindow) return;
  }
  if (Message.Msg == WM_DESTROY) SetFocused(false);
  // The press of Alt is kept from the edit's own procedure.
  if (Message.Msg == WM_SYSKEYDOWN && Message.WParam == VK_MENU) return;
  // Copied because the call below may free this control; afterwards members are used only if
  // self->Ref is still set.
  HWND w = FWindow;
  WNDPROC prev = FPrevWndProc;
  if (w && prev) Message.Result = CallWindowProcA(prev, w, Message.Msg, Message.WParam, Message.LParam);
  // The window is being destroyed by something other than DestroyEditWindow, which unhooks first.
  // The hook and map entry go now, so later messages of the dying window do not arrive here and a
  // later DestroyEditWindow finds nothing to do.
  if (Message.Msg == WM_DESTROY && self->Ref && FWindow == w) {
    if (IsWindow(w) && prev) SetWindowLongPtrA(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(prev));
    WinControls().erase(w);
    FWindow = nullptr;
  }
}

// ===========================================================================
// TkxBarEditControl

TkxBarEditControl::TkxBarEditControl(TkxBarItemLink* ALink) : TkxBarWinControl(ALink) {
  auto* t = dynamic_cast<TkxBarControl*>(FParent);
  if (!(t && t->DragMode())) {
    // the window kind's constructor ran before this class existed: make the edit window now
    CreateWindowHook();
  }
}

TkxBarEdit* TkxBarEditControl::EditItem() const { return dynamic_cast<TkxBarEdit*>(Item()); }

// Makes the hidden edit window as a child of the bar, so it needs the bar's window to exist; an
// existing FWindow makes the call do nothing. Its size is zero until SetFocused places it. Text
// and length limit are set before the base class hooks the window, so those messages do not pass
// through WndProc.
void TkxBarEditControl::CreateWindowHook() {
  if (FWindow || !FParent || !FParent->HandleAllocated()) return;
  TkxBarEdit* item = EditItem();
  DWORD style = WS_CHILD | GetPainter()->GetEditStyle();
  FWindow = CreateWindowExA(0, "EDIT", "", style, 0, 0, 0, 0, FParent->Handle(), nullptr, nullptr, nullptr);
  if (!FWindow) return;
  if (item) {
    ::SetWindowTextA(FWindow, item->Text().c_str());
    SendMessageA(FWindow, EM_LIMITTEXT, WPARAM(item->MaxLength()), 0);
  }
  TkxBarWinControl::CreateWindowHook();
}

// The width of one control shifts its neighbours, so the whole bar is laid out again.
void TkxBarEditControl::WidthChanged() {
  if (FParent) FParent->Rebuild();
}

// In a menu the caption is shown in every case; on other bars the item decides.
bool TkxBarEditControl::ShowsCaption() {
  TkxBarEdit* e = EditItem();
  return (FParent && FParent->IsMenuWindow()) || (e && e->ShowCaption());
}

// Measures the caption without its accelerator marks, in the bar's font, and lets the painter turn
// that into the space it takes. It is 0 when no caption is shown or the bar has no window yet to
// measure with.
int TkxBarEditControl::CaptionWidth() {
  if (!ShowsCaption() || !FParent || !FParent->HandleAllocated()) return 0;
  AnsiString text = kxBarStripAccelChars(GetCaption());
  SIZE s{};
  GetTextExtentPoint32A(FParent->FontDC(), text.c_str(), int(text.size()), &s);
  return GetPainter()->CalcEditWidth(this, s.cx);
}

void TkxBarEditControl::Activate(bool Flag) {
  TkxBarWinControl::Activate(Flag);
  // Opening the editor can fail for want of a window, so the text is selected only once it is
  // really shown.
  if (FShown && FWindow) GetPainter()->SelectEditText(this, FWindow, false);
}

bool TkxBarEditControl::IsSelected() { return TkxBarItemControl::IsSelected() && FParent && !FParent->IsCustomizing(); }

// The height of an edit row, raised to the bar's row unit if a caption stands beside it: an edit
// row of 20 and a unit of 22 give 22 with a caption and 20 without.
int TkxBarEditControl::GetHeight() {
  if (!FParent) return 0;
  int h = FParent->EditRowHeight();
  if (ShowsCaption()) h = std::max(h, FParent->RowUnit());
  return h;
}

int TkxBarEditControl::GetMinWidth() { return CaptionWidth() + 20; }
// The link's width covers the value part alone; the caption is added to it. A caption of 40 and a
// link width of 80 give 120. Without a link the value part gets 100.
int TkxBarEditControl::GetWidth() { return CaptionWidth() + (FLink ? FLink->Width() : 100); }

// Where the edit window belongs, taken from the value area that the last Paint left in FValueRect.
// A disabled control gets an empty rectangle. A combo without an editor gets one of zero width, so
// its edit window can hold the focus without covering the painted value.
TRect TkxBarEditControl::GetRect() {
  if (!IsEnabled()) return TRect{};
  TRect r = FValueRect;
  auto* combo = dynamic_cast<TCustomkxBarCombo*>(Item());
  if (combo && !combo->ShowEditor()) r.right = r.left;
  return r;
}

void TkxBarEditControl::Paint(HDC DC, const TRect& R, int PaintKind) {
  if (R.right <= R.left || R.bottom <= R.top) return;
  bool selected = IsSelected();
  TRect r = R;
  TkxBarItemControlPainterClass p = GetPainter();
  if (ShowsCaption()) p->DrawEditCaption(this, DC, selected, PaintKind, r);
  p->DrawEditFrame(this, DC, selected, r);
  // Must be stored before PlaceWindow, because GetRect works from it.
  FValueRect = r;
  if (IsEnabled()) PlaceWindow(GetRect());
  auto* combo = dynamic_cast<TCustomkxBarCombo*>(Item());
  // The painter draws the value only when the edit window does not show it: the control is
  // disabled, the editor is closed, or the combo has no editor.
  if (!IsEnabled() || !FShown || (combo && !combo->ShowEditor())) p->DrawEditValue(this, DC, r);
}

void TkxBarEditControl::SetFocused(bool Show) {
  if (Show && FWindow) {
    TkxBarEdit* e = EditItem();
    auto* combo = dynamic_cast<TCustomkxBarCombo*>(e);
    // Set anew at each showing, since the item's settings may have changed in between. A combo
    // without an editor is read-only as well, so that typing cannot alter the text in its edit
    // window.
    bool readOnly = (e && e->ReadOnly()) || (combo && !combo->ShowEditor());
    SendMessageA(FWindow, EM_SETREADONLY, readOnly, 0);
  }
  TkxBarWinControl::SetFocused(Show);
}

void TkxBarEditControl::SetWindowText(const AnsiString& Text) {
  // Compared before the new text goes in, since afterwards the two would be equal; the painter is
  // told whether the text really changed.
  bool changed = GetWindowText() != Text;
  TkxBarWinControl::SetWindowText(Text);
  if (FWindow) GetPainter()->SelectEditText(this, FWindow, changed);
}

// Enter and Tab store the typed text in the item before the base class acts on the key, because
// that step closes the editor or moves on to another item. Marking the link as used and setting
// the text can free the control or its window, hence the check before going on.
void TkxBarEditControl::WndProc(TMessage& Message) {
  if (Message.Msg == WM_KEYDOWN && (Message.WParam == VK_RETURN || Message.WParam == VK_TAB)) {
    TuxObjectLink* self = uxAddObjectLink(this);
    if (Message.WParam == VK_RETURN && FLink) FLink->SourceLink()->MarkUsed(true);
    if (self->Ref)
      if (TkxBarEdit* e = EditItem()) e->SetText(GetWindowText());
    bool gone = !self->Ref || !FWindow;
    uxRemoveObjectLink(self);
    if (gone) return;
  }
  // An edit reports changes to its parent window, so this branch depends on the bar passing that
  // notification on to the control. Changes made while FSettingText is set are the program's own
  // and do not reach CurChange.
  if (Message.Msg == WM_COMMAND && HIWORD(Message.WParam) == EN_CHANGE && !FSettingText) {
    if (TkxBarEdit* e = EditItem()) e->CurChange();
    return;
  }
  TkxBarWinControl::WndProc(Message);
}

// ===========================================================================
// combos

TCustomkxBarComboControl::~TCustomkxBarComboControl() {
  // the list goes with the control that opened it: a bar that builds its
  // controls anew (a style change) would otherwise leave it on the screen
  // with no control to close it
  if (FDroppedDown)
    if (TCustomkxBarCombo* combo = ComboItem()) combo->CloseUp();
  FDroppedDown = false;
}

TCustomkxBarCombo* TCustomkxBarComboControl::ComboItem() const { return dynamic_cast<TCustomkxBarCombo*>(Item()); }

// The list closes before the base class hides the editor; Deactivate keeps the same order.
void TCustomkxBarComboControl::EnabledChanged() {
  SetDroppedDown(false);
  TkxBarEditControl::EnabledChanged();
}

void TCustomkxBarComboControl::Deactivate(bool Flag) {
  SetDroppedDown(false);
  TkxBarEditControl::Deactivate(Flag);
}

void TCustomkxBarComboControl::GetArrowColors(int PaintKind, int& ColorIndex, HBRUSH& Brush, bool PressedOrDroppedDown,
                                              bool Selected, bool Enabled) {
  GetPainter()->GetComboArrowColors(this, PaintKind, ColorIndex, Brush, PressedOrDroppedDown, Selected, Enabled);
}

// The edit window must leave room for the drop-down button and the gap before it. With a value
// area from 0 to 100, a gap of 1 and a button of 12, the right edge is 87. If the area is narrower
// than the button, the width is held at zero rather than negative.
TRect TCustomkxBarComboControl::GetRect() {
  TRect r = TkxBarEditControl::GetRect();
  if (r.right > r.left && FParent) r.right -= GetPainter()->GetComboButtonGap() + FParent->ComboButtonWidth();
  if (r.right < r.left) r.right = r.left;
  return r;
}

void TCustomkxBarComboControl::Paint(HDC DC, const TRect& R, int PaintKind) {
  if (R.right <= R.left || R.bottom <= R.top) return;
  bool selected = IsSelected();
  TRect r = R;
  TkxBarItemControlPainterClass p = GetPainter();
  if (ShowsCaption()) p->DrawEditCaption(this, DC, selected, PaintKind, r);
  p->DrawEditFrame(this, DC, selected, r);
  FValueRect = r;
  TRect value = r;
  // Only the value loses the button's share; the button is drawn with the full area r.
  if (FParent) value.right -= p->GetComboButtonGap() + FParent->ComboButtonWidth();
  if (IsEnabled()) PlaceWindow(GetRect());
  TCustomkxBarCombo* combo = ComboItem();
  if (!IsEnabled() || !FShown || (combo && !combo->ShowEditor())) p->DrawEditValue(this, DC, value);
  p->DrawComboButton(this, DC, PaintKind, selected, r);
}

// Opens or closes the list. A call for the present state, a missing item or a read-only combo ends
// at once. FDroppedDown changes before the item is called, so a call coming back with the same
// value stops at this check.
void TCustomkxBarComboControl::SetDroppedDown(bool Value) {
  TCustomkxBarCombo* combo = ComboItem();
  if (Value == FDroppedDown || !combo || combo->ReadOnly()) return;
  FDroppedDown = Value;
  Repaint();
  if (!Value) {
    combo->CloseUp();
    return;
  }
  if (!FParent || !FParent->HandleAllocated()) return;
  TRect r = ItemRect();
  TPoint p;
  // From a menu or a vertical toolbar the list opens to the right of the item, level with its top.
  // Elsewhere it opens below, in line with the value and not the caption: an item at left 10 with
  // a caption of 40 and bottom 30 gives (50, 30).
  if (FParent->IsMenuWindow() || kxBarIsVerticalToolbar(FParent)) p = TPoint{r.right, r.top};
  else p = TPoint{r.left + CaptionWidth(), r.bottom};
  p = FParent->ClientToScreen(p);
  combo->DropDown(p.x, p.y);
}

void TCustomkxBarComboControl::WndProc(TMessage& Message) {
  TCustomkxBarCombo* combo = ComboItem();
  if ((Message.Msg == WM_KEYDOWN || Message.Msg == WM_KEYUP) && combo) {
    if (Message.Msg == WM_KEYDOWN && Message.WParam == VK_F4) {
      SetDroppedDown(!FDroppedDown);
      return;
    }
    // The edit keeps the focus while the list is open, so keys that the list claims through
    // CheckKeyForDropDownWindow are sent on to its window. All others stay with the edit.
    if (FDroppedDown) {
      HWND drop = combo->GetDropDownWindow();
      if (drop && combo->CheckKeyForDropDownWindow(Word(Message.WParam), KeyDataToShiftState(Message.LParam))) {
        SendMessageA(drop, Message.Msg, Message.WParam, Message.LParam);
        return;
      }
    }
  }
  // Alt with Up or Down toggles the list, as F4 does.
  if (Message.Msg == WM_SYSKEYDOWN && (Message.WParam == VK_UP || Message.WParam == VK_DOWN)) {
    SetDroppedDown(!FDroppedDown);
    Message.WParam = 0;
    return;
  }
  // The base handling may free this control, so whether it is still there is read from the link
  // before any member is used again.
  TuxObjectLink* self = uxAddObjectLink(this);
  TkxBarEditControl::WndProc(Message);
  bool alive = self->Ref != nullptr;
  uxRemoveObjectLink(self);
  if (!alive || !FWindow || !IsWindowVisible(FWindow) || !FParent || !FParent->HandleAllocated()) return;
  // a press when closed, or a release when it was open, on the button toggles the list
  if (Message.Msg == WM_LBUTTONDOWN) FDroppedAtPress = FDroppedDown;
  if (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONUP) {
    POINT p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
    MapWindowPoints(FWindow, FParent->Handle(), &p, 1);
    // Without an editor the whole item acts as the button; otherwise only the painted button does.
    TRect b = combo && !combo->ShowEditor() ? ItemRect() : FButtonRect;
    bool onButton = p.x >= b.left && p.x < b.right && p.y >= b.top && p.y < b.bottom;
    // The state at the press decides, not the present one. On a closed list the press opens it,
    // and the release of that same click finds FDroppedAtPress false and leaves it open. On an
    // open list the press does nothing here and the release closes it.
    if (onButton && ((Message.Msg == WM_LBUTTONDOWN && !FDroppedAtPress) || (Message.Msg == WM_LBUTTONUP && FDroppedAtPress)))
      SetDroppedDown(!FDroppedDown);
  }
}

TkxBarCustomCombo* TkxBarComboControl::StringComboItem() const { return dynamic_cast<TkxBarCustomCombo*>(Item()); }

// Shows an entry in the editor without choosing it: the item's index changes only when Enter or
// Tab confirms it in WndProc. An index outside the list shows the item's own text. FSettingText
// keeps this from counting as typing.
void TkxBarComboControl::ShowString(int Index) {
  TkxBarCustomCombo* c = StringComboItem();
  if (!c) return;
  FShownIndex = Index;
  FSettingText = true;
  SetWindowText(Index >= 0 && Index < c->Items()->Count() ? c->Items()->Get(Index) : c->Text());
  FSettingText = false;
}

void TkxBarComboControl::SetFocused(bool Show) {
  TkxBarCustomCombo* c = StringComboItem();
  // Stepping with the keys or wheel starts from the item's current entry each time the editor
  // opens, not from where the last visit left off.
  if (Show && c) FShownIndex = c->ItemIndex();
  TCustomkxBarComboControl::SetFocused(Show);
}

void TkxBarComboControl::WndProc(TMessage& Message) {
  TkxBarCustomCombo* c = StringComboItem();
  if (c && !c->ReadOnly()) {
    bool shift = GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
    // With the list closed, plain Up and Down step through the entries. The key is used up even at
    // either end, so it does not move the caret in the edit.
    if (Message.Msg == WM_KEYDOWN && !FDroppedDown && !shift && (Message.WParam == VK_UP || Message.WParam == VK_DOWN)) {
      int i = FShownIndex;
      if (Message.WParam == VK_UP && i > 0) ShowString(i - 1);
      else if (Message.WParam == VK_DOWN && i < c->Items()->Count() - 1) ShowString(i + 1);
      return;
    }
    // The index is set only if the editor still holds exactly the entry last shown. If the user
    // typed something else, this step is skipped and the base class stores the text alone.
    if (Message.Msg == WM_KEYDOWN && (Message.WParam == VK_RETURN || Message.WParam == VK_TAB) && FShownIndex >= 0 &&
        FShownIndex < c->Items()->Count() && GetWindowText() == c->Items()->Get(FShownIndex)) {
      TuxObjectLink* self = uxAddObjectLink(this);
      c->SetItemIndex(FShownIndex);
      bool gone = !self->Ref || !FWindow;
      uxRemoveObjectLink(self);
      if (gone) return;
    }
    // Over an open list the wheel scrolls by one row, with the top row held at 0 when turning up.
    // With the list closed it steps to the neighbouring entry and stops at both ends. A positive
    // delta means turning up.
    if (Message.Msg == WM_MOUSEWHEEL) {
      int delta = GET_WHEEL_DELTA_WPARAM(Message.WParam);
      if (FDroppedDown && c->ListBox() && c->ListBox()->HandleAllocated()) {
        c->ListBox()->SetTopIndex(std::max(0, c->ListBox()->TopIndex() + (delta > 0 ? -1 : 1)));
      } else if (delta > 0 && FShownIndex > 0) {
        ShowString(FShownIndex - 1);
      } else if (delta < 0 && FShownIndex < c->Items()->Count() - 1) {
        ShowString(FShownIndex + 1);
      }
      return;
    }
  }
  TCustomkxBarComboControl::WndProc(Message);
}

// ===========================================================================
// TkxBarButtonControl

TkxBarButtonControl::~TkxBarButtonControl() = default;

TkxBarButton* TkxBarButtonControl::ButtonItem() const { return dynamic_cast<TkxBarButton*>(Item()); }

bool TkxBarButtonControl::IsDropDownStyle() const {
  TkxBarButton* b = ButtonItem();
  return b && b->ButtonStyle() == bsDropDown;
}

// The style a button is really drawn and measured with. On a toolbar a standard button without a
// glyph becomes a caption button, since it would otherwise be blank; in other bars the link's
// style stands.
TkxBarPaintStyle TkxBarButtonControl::EffectivePaintStyle() {
  TkxBarPaintStyle s = FLink ? FLink->PaintStyle() : TkxBarPaintStyle::psStandard;
  if (dynamic_cast<TkxBarControl*>(FParent) && s == TkxBarPaintStyle::psStandard) AdjustPaintStyle(s);
  return s;
}

void TkxBarButtonControl::AdjustPaintStyle(TkxBarPaintStyle& Style) {
  if (Style == TkxBarPaintStyle::psStandard && !HasGlyph()) Style = TkxBarPaintStyle::psCaption;
}

int TkxBarButtonControl::GetArrowWidth() {
  if (FParent && FParent->IsMenuWindow())
    if (auto* m = dynamic_cast<TkxBarSubMenuControl*>(FParent)) return m->ArrowPartWidth();
  TkxBarManager* m = BarManager();
  return m ? m->DropDownArrowWidth() : 11;
}

// The arrow part is a strip at the right edge, counted up to but not including that edge: with
// right at 100 and an arrow width of 11, x from 89 to 99 is on it.
bool TkxBarButtonControl::IsOnArrowPart(const TPoint& P) {
  if (!IsDropDownStyle()) return false;
  TRect r = ItemRect();
  return P.x >= r.right - GetArrowWidth() && P.x < r.right && P.y >= r.top && P.y < r.bottom;
}

namespace {
// Gives 0 when the bar is missing or has no window, because the font is measured on the bar's own
// device context.
int TextWidthOn(TCustomkxBarControl* Bar, const AnsiString& Text) {
  if (!Bar || !Bar->HandleAllocated()) return 0;
  SIZE s{};
  GetTextExtentPoint32A(Bar->FontDC(), Text.c_str(), int(Text.size()), &s);
  return s.cx;
}
}  // namespace

// The height as if the button lay upright; GetHeight and GetWidth swap the two measures for
// rotated captions. A captioned button on a rotated toolbar is therefore held against the
// manager's button width, since its height ends up running across the bar.
int TkxBarButtonControl::CalcButtonHeight() {
  TkxBarManager* m = BarManager();
  int h = 0;
  TkxBarButton* b = ButtonItem();
  if (FParent && FParent->IsMenuWindow()) {
    h = FParent->RowUnit();
    GetPainter()->AdjustMenuItemHeight(h);
  } else {
    TkxBarPaintStyle s = EffectivePaintStyle();
    bool caption = s == TkxBarPaintStyle::psCaption || s == TkxBarPaintStyle::psCaptionGlyph;
    int button = m ? (kxBarIsRotatedToolbar(FParent) ? m->ButtonWidth() : m->ButtonHeight()) : 22;
    if (caption && FParent) h = std::max(FParent->TextRowHeight(), button);
    else h = m ? m->ButtonHeight() : 22;
  }
  if (b && b->Lowered()) h += 2 * GetPainter()->GetButtonBorderWidth(this);
  return h;
}

int TkxBarButtonControl::CalcButtonWidth() {
  TkxBarManager* m = BarManager();
  TkxBarButton* b = ButtonItem();
  AnsiString caption = kxBarStripAccelChars(GetCaption());
  int w;
  if (FParent && FParent->IsMenuWindow()) {
    int unit = FParent->RowUnit();
    // A menu row is the caption plus two row units and 6, and a shortcut adds its own text plus a
    // unit less 6. With a unit of 20, a caption of 60 gives 106, and a shortcut of 30 brings it to
    // 150 before the painter adjusts it.
    w = TextWidthOn(FParent, caption) + 2 * unit + 6;
    if (TShortCut sc = GetShortCut()) w += TextWidthOn(FParent, ShortCutToText(sc)) + unit - 6;
    GetPainter()->AdjustMenuItemWidth(this, w);
  } else {
    TkxBarPaintStyle s = EffectivePaintStyle();
    bool rotated = kxBarIsRotatedToolbar(FParent);
    if (s == TkxBarPaintStyle::psCaption) {
      int points = FParent ? FParent->Canvas()->Font()->Size() : 9;
      // The font size serves as the total side margin. Paint starts the caption at half of it, so
      // with size 9 there are 4 before the text and 5 after.
      w = TextWidthOn(FParent, caption) + points;
    } else if (s == TkxBarPaintStyle::psCaptionGlyph) {
      w = TextWidthOn(FParent, caption) + 4 + (m ? (rotated ? m->ButtonHeight() : m->ButtonWidth()) : 23);
    } else {
      w = m ? m->ButtonWidth() : 23;
    }
  }
  if (b && b->Lowered()) w += 2 * GetPainter()->GetButtonBorderWidth(this);
  return w;
}

int TkxBarButtonControl::GetHeight() {
  // On a rotated toolbar the caption runs down the bar, so the computed width becomes the height.
  // Buttons showing only a glyph are not swapped.
  bool swap = kxBarIsRotatedToolbar(FParent) &&
              (EffectivePaintStyle() == TkxBarPaintStyle::psCaption ||
               EffectivePaintStyle() == TkxBarPaintStyle::psCaptionGlyph);
  return swap ? CalcButtonWidth() : CalcButtonHeight();
}

int TkxBarButtonControl::GetWidth() {
  bool swap = kxBarIsRotatedToolbar(FParent) &&
              (EffectivePaintStyle() == TkxBarPaintStyle::psCaption ||
               EffectivePaintStyle() == TkxBarPaintStyle::psCaptionGlyph);
  int w = swap ? CalcButtonHeight() : CalcButtonWidth();
  // Outside menus the arrow part is added beside the button. In a menu it is drawn inside the
  // row's right end and takes no extra width here.
  if (IsDropDownStyle() && !(FParent && FParent->IsMenuWindow())) w += GetArrowWidth();
  return w;
}

TCustomkxBarControl* TkxBarButtonControl::GetChildBarControl() {
  TkxBarButton* b = ButtonItem();
  return b && b->DropDownMenu() ? b->DropDownMenu()->SubMenuControl() : nullptr;
}

bool TkxBarButtonControl::ClosesMenuOnClick() {
  if (!(FParent && FParent->IsMenuWindow())) return true;
  TkxBarButton* b = ButtonItem();
  return !b || b->CloseSubMenuOnClick();
}

// Under the standard style, gaining or losing a glyph can switch the button between glyph and
// caption, which changes its size, so the bar is laid out again. Under the other styles the size
// does not depend on the glyph and a repaint is enough.
void TkxBarButtonControl::GlyphChanged() {
  if (FLink && FLink->PaintStyle() != TkxBarPaintStyle::psStandard) Repaint();
  else if (FParent) FParent->Rebuild();
}

void TkxBarButtonControl::Deactivate(bool Flag) {
  TkxBarItemControl::Deactivate(Flag);
  if (!FDroppedDown || !IsDropDownStyle()) return;
  // the open drop-down menu closes (one already left by a closing chain is
  // freed with that chain); its closing ends the dropped-down state
  auto* menu = dynamic_cast<TkxBarSubMenuControl*>(GetChildBarControl());
  if (menu && menu->Active() && !menu->Closing()) {
    // The bar drops its pointer to the menu before the menu closes, so it does not keep one to a
    // menu that is going away.
    if (FParent && FParent->ChildMenu() == menu) FParent->SetChildMenu(nullptr);
    menu->CloseMenu();
  }
  // Ends the dropped-down state here if closing the menu has not already done so, or if there was
  // no menu to close.
  if (FDroppedDown) CloseUp();
}

// A mouse press on the arrow part opens the drop-down menu; anywhere else activation only
// repaints, and the click follows separately. The cursor is read in screen coordinates and
// converted to the bar's before the test.
void TkxBarButtonControl::Activate(bool Flag) {
  if (IsDropDownStyle() && FParent && FParent->HandleAllocated()) {
    POINT p;
    GetCursorPos(&p);
    if (Flag && IsOnArrowPart(FParent->ScreenToClient(TPoint{p.x, p.y}))) {
      DropDown(true);
      return;
    }
  }
  if (dynamic_cast<TkxBarControl*>(FParent) || IsDropDownStyle()) Repaint();
}

void TkxBarButtonControl::Click(bool Flag) {
  if (FDroppedDown) return;
  // A checked button changes Down through the item's direct click, once per click.
  Deactivate(false);
  TkxBarItemControl::Click(Flag);
}

// A button in the middle of a click counts as selected even if the bar's selection is elsewhere.
bool TkxBarButtonControl::IsSelected() {
  return (TkxBarItemControl::IsSelected() && FParent && !FParent->IsCustomizing()) || FClicking;
}

void TkxBarButtonControl::KeyDown(Word Key) {
  if (Key == VK_UP || Key == VK_RIGHT || Key == VK_DOWN) DropDown(false);
}

// In a menu only Right opens the drop-down part; on other bars it is Up or Down.
bool TkxBarButtonControl::IsDropDownKey(Word Key) {
  if (!IsDropDownStyle()) return false;
  if (FParent && FParent->IsMenuWindow()) return Key == VK_RIGHT;
  return Key == VK_UP || Key == VK_DOWN;
}

void TkxBarButtonControl::DropDown(bool ByMouse) {
  TkxBarButton* b = ButtonItem();
  if (FDroppedDown || !IsEnabled() || !b || !b->DropDownEnabled() || !b->DropDownMenu()) return;
  // Set before anything is called, so that a second DropDown arriving meanwhile returns at the
  // check above.
  FDroppedDown = true;
  if (!FActive) TkxBarItemControl::SetActive(true);
  Repaint();
  TRect r = ItemRect();
  TPoint p;
  // Raised by the menu's top margin so that the first entry lines up with this row.
  if (FParent->IsMenuWindow()) p = TPoint{r.right, r.top - GetPainter()->GetMenuTopMargin()};
  else if (kxBarIsVerticalToolbar(FParent)) p = TPoint{r.right, r.top};
  else p = TPoint{r.left, r.bottom};
  p = FParent->ClientToScreen(p);
  // The item's DropDown can end with this control freed, so the repaint afterwards depends on the
  // link.
  TuxObjectLink* self = uxAddObjectLink(this);
  b->DropDown(this, p, ByMouse);
  if (self->Ref && GetPainter()->RedrawsAfterDropDown()) Repaint();
  uxRemoveObjectLink(self);
}

// Also resets the toolbar's own dropped-down state, which otherwise would make neighbouring sub
// items open on mere selection.
void TkxBarButtonControl::CloseUp() {
  FDroppedDown = false;
  if (auto* t = dynamic_cast<TkxBarControl*>(FParent)) t->SetDroppedDown(false);
}

void TkxBarButtonControl::DrawToolbarCaption(HDC DC, bool Pressed, bool ShownDown, bool Rotated, int Alignment,
                                             const TRect& R) {
  TkxBarItemControlPainterClass p = GetPainter();
  bool selected = IsSelected();
  bool highlighted = false;
  if (p->HasFlatButtons()) {
    // With a white-face scheme, being pressed, shown down or selected is each enough to highlight
    // the text, but not while the menu is open. In other schemes a button that is down must also
    // be selected, and the painter has to allow it.
    if (IsWhiteFaceScheme()) highlighted = (Pressed || ShownDown || selected) && !FDroppedDown;
    else highlighted = (Pressed || (ShownDown && selected)) && p->HighlightsPressedText();
  }
  p->DrawItemCaption(this, DC, false, true, Rotated, highlighted, IsEnabled(), Alignment, R, GetCaption());
}

void TkxBarButtonControl::Paint(HDC DC, const TRect& R, int PaintKind) {
  if (R.right <= R.left || R.bottom <= R.top) return;
  TkxBarButton* b = ButtonItem();
  TRect r = R;
  if (b && b->Lowered()) DrawLowered(DC, r);
  bool selected = IsSelected();
  bool down = b && b->Down();
  TkxBarItemControlPainterClass p = GetPainter();
  if (PaintKind == kxPaintKindMenu) {
    TkxBarPaintStyle s = FLink ? FLink->PaintStyle() : TkxBarPaintStyle::psStandard;
    bool glyph = s == TkxBarPaintStyle::psStandard || s == TkxBarPaintStyle::psCaptionGlyph;
    DrawMenuButton(DC, r, down, true, selected);
    (void)glyph;
    if (TShortCut sc = GetShortCut()) {
      TRect t = r;
      // Keeps the shortcut text clear of the row's right end by the row height plus 5: a row
      // ending at 200 with height 20 ends the text at 175.
      t.right -= r.Height() + 5;
      AnsiString text = ShortCutToText(sc);
      // a flat painter's selected row keeps dark text on its light
      // selection, as the caption beside it
      bool flat = p->HasFlatButtons() && !IsWhiteFaceScheme();
      p->DrawItemCaption(this, DC, flat, false, false, selected, IsEnabled(), 2, t, text);
    }
    // a drop-down button shows its arrow part at the row's right end too
    if (IsDropDownStyle())
      DrawArrowPart(DC, TRect{r.right - GetArrowWidth(), r.top, r.right, r.bottom}, PaintKind, false, selected);
    return;
  }
  bool dropDown = IsDropDownStyle();
  TRect buttonR = r;
  TRect arrowR{};
  if (dropDown) {
    arrowR = TRect{r.right - GetArrowWidth(), r.top, r.right, r.bottom};
    buttonR.right = arrowR.left;
  }
  // The cursor is read at paint time because the pressed look depends on which part it is over:
  // holding the mouse on the arrow part does not press the button part.
  POINT cur;
  GetCursorPos(&cur);
  TPoint c = FParent && FParent->HandleAllocated() ? FParent->ScreenToClient(TPoint{cur.x, cur.y}) : TPoint{};
  bool onButton = c.x >= buttonR.left && c.x < buttonR.right && c.y >= buttonR.top && c.y < buttonR.bottom;
  bool mouseDown = FParent && FParent->PressedControl() == this && FParent->PressedUnderMouse();
  // Pressed while the mouse holds the button part with no menu open, or during a click in
  // progress. A checked button is left out of the second case, as its down state already shows the
  // change.
  bool pressed = (selected && mouseDown && onButton && !FDroppedDown) || (FClicking && !(b && b->ButtonStyle() == bsChecked));
  bool shownDown = down || (p->HasFlatButtons() && FDroppedDown && b && b->DropDownMenu());
  TkxBarPaintStyle s = EffectivePaintStyle();
  TkxBarButtonPaintState st;
  st.DropDownButton = dropDown;
  st.DropDownMenu = dropDown;
  st.Pressed = pressed;
  st.Down = shownDown;
  st.Selected = selected;
  st.PaintKind = PaintKind;
  st.NoGlyph = !HasGlyph() || s == TkxBarPaintStyle::psCaption;
  DrawGlyphButton(DC, buttonR, st, s == TkxBarPaintStyle::psCaption, dropDown ? &arrowR : nullptr);
  if (s == TkxBarPaintStyle::psCaption || s == TkxBarPaintStyle::psCaptionGlyph) {
    TkxBarManager* m = BarManager();
    bool rotated = PaintKind == kxPaintKindRotated;
    if (s == TkxBarPaintStyle::psCaptionGlyph && m) {
      // the glyph cell covers the button's first square only: the caption
      // beside it stands on the bar's own background
      TRect rest = buttonR;
      if (rotated) rest.top = std::min(int(rest.bottom), int(rest.top) + m->ButtonHeight());
      else rest.left = std::min(int(rest.right), int(rest.left) + m->ButtonWidth());
      p->FillItemBackground(this, DC, false, nullptr, rest);
    }
    TRect cr = buttonR;
    int fontSize = FParent ? FParent->Canvas()->Font()->Size() : 9;
    // A caption alone starts after half the font size; beside a glyph it starts after the glyph's
    // cell. On a rotated bar the same distance is taken from the top instead of the left.
    int skip = s == TkxBarPaintStyle::psCaption ? fontSize / 2 : (m ? (rotated ? m->ButtonHeight() : m->ButtonWidth()) : 23);
    if (rotated) cr.top += skip;
    else cr.left += skip;
    p->OffsetButtonCaption(this, pressed, cr);
    DrawToolbarCaption(DC, pressed, shownDown, rotated, 0, cr);
  }
  if (dropDown) DrawArrowPart(DC, arrowR, PaintKind, pressed, selected);
}

void TkxBarButtonControl::DrawArrowPart(HDC DC, const TRect& R, int PaintKind, bool Pressed, bool Selected) {
  TkxBarButton* b = ButtonItem();
  int colorIndex = COLOR_BTNTEXT;
  HBRUSH brush = nullptr;
  GetArrowColors(PaintKind, colorIndex, brush, FDroppedDown || Pressed, Selected, IsEnabled());
  GetPainter()->DrawDropDownButtonArrow(this, DC, PaintKind, b && b->DropDownMenu(), b && b->DropDownEnabled(),
                                        FDroppedDown, Pressed, Selected, colorIndex, brush, R);
}

// ===========================================================================
// TkxBarSubItemControl

namespace {
void SubItemTimerProc(HWND, UINT, UINT_PTR Id, DWORD) {
  TPendingSubItem& p = Pending();
  // A tick that was already queued when its timer was stopped or replaced carries an old id and is
  // ignored.
  if (Id != p.Timer) return;
  KillTimer(nullptr, p.Timer);
  p.Timer = 0;
  TuxObjectLink* link = p.Control;
  // The shared record is emptied before the control is called, because SetActive and Deactivate
  // may start or cancel a pending action of their own.
  p.Control = nullptr;
  bool open = p.Open;
  auto* c = link ? static_cast<TkxBarSubItemControl*>(link->Ref) : nullptr;
  if (link) uxRemoveObjectLink(link);
  if (!c) return;
  // The true arguments mean at once: with false, a sub item in a menu would start another delay
  // instead of acting. Exceptions are stopped here because they must not pass through the system
  // code that calls the timer procedure.
  try {
    if (open) c->SetActive(true);
    else c->Deactivate(true);
  } catch (...) {
  }
}

// Replaces any pending action, so at most one is waiting, and acts after 400 milliseconds. Control
// has to be a TkxBarSubItemControl, because the timer procedure casts the link's target to that
// type.
void StartPending(TkxBarItemControl* Control, bool Open) {
  TPendingSubItem& p = Pending();
  if (p.Timer) KillTimer(nullptr, p.Timer);
  if (p.Control) uxRemoveObjectLink(p.Control);
  p.Control = uxAddObjectLink(Control);
  p.Open = Open;
  p.Timer = SetTimer(nullptr, 0, 400, SubItemTimerProc);
}

TkxBarItemControl* PendingControl() {
  TPendingSubItem& p = Pending();
  return p.Control ? static_cast<TkxBarItemControl*>(p.Control->Ref) : nullptr;
}
}  // namespace

// With a null Control it cancels whatever is pending; otherwise only an action that belongs to
// that control, so one sub item does not stop another's by accident.
void kxBarCancelSubItemTimer(TkxBarItemControl* Control) {
  TPendingSubItem& p = Pending();
  if (!p.Control || (Control && p.Control->Ref != Control)) return;
  if (p.Timer) KillTimer(nullptr, p.Timer);
  p.Timer = 0;
  uxRemoveObjectLink(p.Control);
  p.Control = nullptr;
}

// The timer is cancelled first so that it cannot fire for a dying control. The menu is closed only
// if this control opened it, since another control of the same item may be the one holding it.
TkxBarSubItemControl::~TkxBarSubItemControl() {
  kxBarCancelSubItemTimer(this);
  if (TkxBarSubMenuControl* m = GetSubMenuControl())
    if (m->SubItemControl() == this) m->CloseMenu();
  FActive = false;
}

TCustomkxBarSubItem* TkxBarSubItemControl::SubItem() const { return dynamic_cast<TCustomkxBarSubItem*>(Item()); }

// The menu belongs to the item's links and not to this control, so several controls of one item
// share it. Callers therefore compare menu->SubItemControl() with this before treating it as
// theirs.
TkxBarSubMenuControl* TkxBarSubItemControl::GetSubMenuControl() {
  TCustomkxBarSubItem* s = SubItem();
  return s ? dynamic_cast<TkxBarSubMenuControl*>(s->ItemLinks()->BarControl()) : nullptr;
}

void TkxBarSubItemControl::CreateSubMenu() {
  if (TCustomkxBarSubItem* s = SubItem()) s->ItemLinks()->CreateBarControl();
}

int TkxBarSubItemControl::GetArrowSize() { return GetPainter()->GetSubItemArrowWidth(this); }
int TkxBarSubItemControl::CalcSubItemWidth() { return GetPainter()->CalcSubItemWidth(this); }

// The painter's GetSubItemArrowWidth serves as the height and CalcSubItemWidth as the width; a
// rotated toolbar swaps the two.
int TkxBarSubItemControl::GetHeight() {
  return kxBarIsRotatedToolbar(FParent) ? GetPainter()->CalcSubItemWidth(this) : GetPainter()->GetSubItemArrowWidth(this);
}

int TkxBarSubItemControl::GetWidth() {
  return kxBarIsRotatedToolbar(FParent) ? GetPainter()->GetSubItemArrowWidth(this) : GetPainter()->CalcSubItemWidth(this);
}

bool TkxBarSubItemControl::AcceptsDoubleClick() {
  TkxBarManager* m = BarManager();
  return !(m && m->IsDesigning());
}

void TkxBarSubItemControl::KeyDown(Word Key) {
  if (Key == VK_RIGHT) ClickByKeyboard(false);
}

bool TkxBarSubItemControl::IsDropDownKey(Word Key) { return Key == VK_RIGHT && FParent && FParent->IsMenuWindow(); }

// Selecting a sub item opens its menu at once, after a delay, or not at all. On a toolbar it opens
// only while customizing or when the toolbar is already dropped down. In a menu the mouse starts
// the delay, while a key or customizing opens it directly.
void TkxBarSubItemControl::SetActive(bool ByKey) {
  if (!CanOpen()) return;
  TkxBarSubMenuControl* menu = GetSubMenuControl();
  if (menu && menu->HandleAllocated()) {
    TkxBarItemLink* cur = Item() ? Item()->CurItemLink() : nullptr;
    // The menu is already open for this control, so a pending close is cancelled and nothing else
    // happens. If another control of the item holds the menu, that one is closed first.
    if (!cur || cur->Control() == this || menu->SubItemControl() == this) {
      kxBarCancelSubItemTimer(this);
      return;
    }
    if (TkxBarItemControl* other = menu->SubItemControl()) other->Deactivate(true);
  }
  TkxBarItemControl::SetActive(ByKey);
  TkxBarManager* m = BarManager();
  if (!IsEnabled() && !(m && m->IsDesigning())) return;
  if (!FParent) return;
  if (!FParent->IsMenuWindow()) {
    auto* t = dynamic_cast<TkxBarControl*>(FParent);
    if (FParent->IsCustomizing() || (t && t->DroppedDown())) OpenMenu();
    return;
  }
  if (!ByKey && !(m && m->IsCustomizingOrDesigning())) {
    TkxBarItemControl* pending = PendingControl();
    if (pending && pending != this) {
      kxBarCancelSubItemTimer(pending);
      // Only one action can be pending. One from a sub item in another bar is carried out now as
      // an immediate close; one from this same menu is simply dropped.
      if (pending->Parent() != FParent) pending->Deactivate(true);
    }
    StartPending(this, true);
    return;
  }
  OpenMenu();
}

void TkxBarSubItemControl::OpenMenu() {
  kxBarCancelSubItemTimer(this);
  TCustomkxBarSubItem* s = SubItem();
  if (!s || !FParent) return;
  TkxBarSubMenuControl* existing = GetSubMenuControl();
  if (existing && existing->HandleAllocated() && existing->SubItemControl() == this) return;
  TuxObjectLink* self = uxAddObjectLink(this);
  TkxBarControlRef parentRef = kxBarRef(FParent);
  // Both calls come before the menu is created, so changes they make to the item's links are in
  // time for it. They can also free this control or its bar, so both are tested before going on.
  s->Popup();
  if (self->Ref) s->Click();
  if (!self->Ref || !kxBarIsBarControlAlive(parentRef)) {
    uxRemoveObjectLink(self);
    return;
  }
  uxRemoveObjectLink(self);
  CreateSubMenu();
  TkxBarSubMenuControl* menu = GetSubMenuControl();
  if (!menu) return;
  TRect r = ItemRect();
  TRect screen;
  FParent->GetItemScreenRect(this, screen);
  if (IsFlatItems()) {
    menu->SetOwnerItemRect(screen);
    menu->SetOwnerBarControl(FParent);
  }
  TPoint p;
  if (FParent->IsMenuWindow()) {
    p = FParent->ClientToScreen(TPoint{r.right, r.top - menu->Painter()->GetMenuTopMargin()});
    menu->SetOwnerWidth(r.Width());
  } else if (kxBarIsVerticalToolbar(FParent)) {
    p = FParent->ClientToScreen(TPoint{r.right, r.top});
    menu->SetOwnerWidth(r.Width());
  } else {
    p = FParent->ClientToScreen(TPoint{r.left, r.bottom});
    menu->SetOwnerHeight(r.Height());
  }
  menu->SetBounds(p.x, p.y, menu->Width(), menu->Height());
  // These three calls tie menu, control and bar together. Deactivate, Paint and the destructor
  // later recognise the menu as this control's by them, so they have to be made before it is
  // shown.
  menu->SetSubItemControl(this);
  menu->SetParentBar(FParent);
  FParent->SetChildMenu(menu);
  // The flag holds for a single opening and is cleared right after use, so that a later opening by
  // key does not inherit it.
  menu->SetAnimate(FOpenedByMouse);
  FOpenedByMouse = false;
  if (!FParent->IsMenuWindow()) Repaint();
  FActive = true;  // active while its menu is open
  kxBarShowSubMenu(menu);
  if (kxBarIsBarControlAlive(parentRef) && !FParent->IsMenuWindow() && GetPainter()->RedrawsAfterDropDown()) Repaint();
}

// In a menu, leaving the sub item only starts a delayed close, which gives the mouse time to reach
// the opened menu. The close is immediate when asked for, when another action is pending, when the
// bar is locked, or while customizing.
void TkxBarSubItemControl::Deactivate(bool Immediately) {
  if (!CanOpen()) return;
  TkxBarManager* m = BarManager();
  if (FParent && FParent->IsMenuWindow() && !Immediately && !PendingControl() && !FParent->Locked() &&
      !(m && m->IsCustomizingOrDesigning())) {
    StartPending(this, false);
    return;
  }
  TkxBarSubMenuControl* menu = GetSubMenuControl();
  // Noted before the base class and the menu are called, since they may change who holds the menu.
  // CloseUp at the end is reported only if it was really open from here.
  bool wasOpen = menu && menu->SubItemControl() == this;
  TkxBarItemControl::Deactivate(Immediately);
  kxBarCancelSubItemTimer(this);
  if (wasOpen) {
    if (FParent && FParent->ChildMenu() == menu) FParent->SetChildMenu(nullptr);
    menu->CloseMenu();
  }
  if (FParent && !FParent->IsMenuWindow()) Repaint();
  if (wasOpen)
    if (TCustomkxBarSubItem* s = SubItem()) s->CloseUp();
}

void TkxBarSubItemControl::Activate(bool ByMouse) {
  TkxBarSubMenuControl* menu = GetSubMenuControl();
  bool open = menu && menu->SubItemControl() == this;
  TkxBarManager* m = BarManager();
  // A second click on an open sub item closes it while customizing or in the standard style; in
  // the other styles it stays open.
  if (open && FParent && (FParent->IsCustomizing() || (m && m->GetEffectiveStyle() == bmsStandard))) {
    Deactivate(true);
    return;
  }
  // Puts the toolbar in its dropped-down state, in which SetActive opens the neighbouring sub
  // items as soon as they are selected.
  if (auto* t = dynamic_cast<TkxBarControl*>(FParent)) t->SetDroppedDown(true);
  if (!open) OpenMenu();
  menu = GetSubMenuControl();
  // When opened without the mouse, the first entry is selected so that the keyboard can carry on
  // from there.
  if (!ByMouse && menu && menu->SubItemControl() == this && menu->ItemLinks())
    if (TkxBarItemLink* first = menu->ItemLinks()->First())
      if (first->Control()) menu->SelectItem(first->Control());
}

void TkxBarSubItemControl::Paint(HDC DC, const TRect& R, int PaintKind) {
  TkxBarSubMenuControl* menu = GetSubMenuControl();
  bool open = FActive && menu && menu->SubItemControl() == this;
  GetPainter()->DrawSubItem(this, DC, PaintKind, open, IsSelected(), R);
}

// ===========================================================================
// containers

void TkxBarContainerItemControl::CreateSubMenu() {
  TkxBarManager* m = BarManager();
  auto* container = dynamic_cast<TCustomkxBarContainerItem*>(Item());
  if (!container || (m && m->IsCustomizingOrDesigning())) return;
  // A menu that is already there is kept; filling the links a second time would list the entries
  // twice.
  if (container->ItemLinks()->BarControl()) return;
  auto* menu = new TContainerItemSubMenuControl(m);
  menu->SetItemLinks(container->ItemLinks());
  menu->SetContainerItem(container);
  // the container's entries become the menu's links for this opening
  container->AddListedItemLinks(container->ItemLinks(), 0, Link(), true);
  container->MarkListStale();
}

// In a menu, a container with nothing visible to list has its caption put in parentheses: Windows
// becomes (Windows).
AnsiString TkxBarContainerItemControl::GetCaption() {
  AnsiString c = TkxBarItemControl::GetCaption();
  auto* container = dynamic_cast<TkxBarContainerItem*>(Item());
  if (FParent && FParent->IsMenuWindow() && container && !container->HasVisibleItems()) return "(" + c + ")";
  return c;
}

bool TkxBarContainerItemControl::OpensChildMenu() {
  TkxBarManager* m = BarManager();
  return !(m && m->IsCustomizingOrDesigning());
}

void TkxBarContainerItemControl::Paint(HDC DC, const TRect& R, int PaintKind) {
  if (PaintKind == kxPaintKindMenu) DrawMenuButton(DC, R, false, true, false);
  else TkxBarSubItemControl::Paint(DC, R, PaintKind);
}

TContainerItemSubMenuControl::~TContainerItemSubMenuControl() = default;

void TContainerItemSubMenuControl::DestroyWnd() {
  TkxBarSubMenuControl::DestroyWnd();
  // The base class takes the window down first. A menu that was given no container has no links to
  // clear.
  if (!FContainer) return;
  // the entries' links go with the menu; their items stay until the next
  // opening, since a chosen entry is still being clicked
  FContainer->DeleteListedItemLinks(FContainer->ItemLinks(), 0);
  FContainer->MarkListStale();
}

// Gives 4 for a missing or disabled control, 6 for a read-only edit and 1 otherwise. The disabled
// test comes first, so an edit that is both disabled and read-only gives 4.
int kxBarGetEditStateId(TkxBarItemControl* Control) {
  auto* e = dynamic_cast<TkxBarEditControl*>(Control);
  if (!Control || !Control->IsEnabled()) return 4;
  if (e && e->EditItem() && e->EditItem()->ReadOnly()) return 6;
  return 1;
}
