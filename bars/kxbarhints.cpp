// Item hints: one shared hint window under the cursor, shown a second after
// the mouse settles on an item, at once when another item follows within
// 400 ms of the last hint going, and hidden after ten seconds.
#include "bars/kxbaritems.h"
#include "bars/kxbarpopup.h"
#include "platform/controls/actnlist.h"
#include "platform/controls/menus.h"
#include "platform/win/system.h"

namespace {

// ShowHint records what is wanted and either calls ShowHintNow at once or starts a timer whose
// callback does so later. ShowHintNow checks the item under the cursor again, builds the text,
// passes it to ActivateHint and reuses the same timer slot for hiding. All managers share one
// state object, so a request from one replaces the pending request of another.
// kxBarCreateHintWindow has to run first: without a window ShowHintNow ends in HintsHide.
constexpr UINT kHintsShowDelay = 1000, kHintsHideDelay = 10000, kHintsGrace = 400;

struct THintsState {
  TkxBarHintWindow* Window = nullptr;
  bool Requested = false, Shown = false;
  // Text given by the caller of ShowHint; when empty, ShowHintNow takes the hint of the selected
  // item instead.
  AnsiString Pending;
  TkxBarManager* Manager = nullptr;
  // Ids of thread timers that belong to no window; zero means that none is running.
  UINT_PTR Timer = 0, GraceTimer = 0;
  bool Grace = false;
  bool TimerShows = false;  // the running timer shows (else it hides)
};

THintsState& HintsState() {
  static THintsState s;
  return s;
}

bool HintsManagerAlive(TkxBarManager* M) {
  // Compares addresses without dereferencing M, so a pointer to a manager that has already gone
  // can be tested.
  for (int i = 0; i < kxBarManagerCount(); ++i)
    if (kxBarGetManager(i) == M) return true;
  return false;
}

void HintsTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  THintsState& s = HintsState();
  bool shows = s.TimerShows;
  // A Windows timer repeats until it is killed, so this makes it fire once. It also empties the
  // slot before ShowHintNow puts the hiding timer there.
  kxBarKillHintTimer();
  TkxBarManager* m = s.Manager;
  // The list is searched before IsDestroying is called, because that call already needs a living
  // object.
  if (!m || !HintsManagerAlive(m) || m->IsDestroying()) return;
  if (shows) m->ShowHintNow();
  else m->ShowHint(false, AnsiString());
}

void HintsGraceProc(HWND, UINT, UINT_PTR, DWORD) {
  kxBarKillHintGraceTimer();
  HintsState().Grace = false;
}

void HintsHide() {
  THintsState& s = HintsState();
  if (s.Window && s.Window->HandleAllocated() && IsWindowVisible(s.Window->Handle()))
    ShowWindow(s.Window->Handle(), SW_HIDE);
}

bool HintsWindowVisible() {
  THintsState& s = HintsState();
  return s.Window && s.Window->HandleAllocated() && IsWindowVisible(s.Window->Handle());
}

// The selected control of a manager when its bar window is not in keyboard menu mode.
TkxBarItemControl* HintsSelected(TkxBarManager* M) {
  TkxBarItemControl* c = M->SelectedItem();
  // Refusing a control without a bar lets ShowHintNow use Parent() unchecked, and keeps a null
  // BarInMenuMode from matching a null parent.
  if (!c || !c->Parent()) return nullptr;
  if (c->Parent() == M->BarInMenuMode()) return nullptr;
  return c;
}

}  // namespace

TkxBarHintWindow* kxBarHintWindow() { return HintsState().Window; }

void kxBarCreateHintWindow() {
  THintsState& s = HintsState();
  if (!s.Window) s.Window = new TkxBarHintWindow(nullptr);
}

void kxBarFreeHintWindow() {
  THintsState& s = HintsState();
  kxBarKillHintTimer();
  kxBarKillHintGraceTimer();
  s.Grace = s.Requested = s.Shown = false;
  s.Manager = nullptr;
  if (s.Window) {
    TkxBarHintWindow* w = s.Window;
    // The shared pointer is cleared before Free, so code running during destruction finds no
    // window.
    s.Window = nullptr;
    w->Free();
  }
}

void kxBarHintManagerGone(TkxBarManager* Manager) {
  THintsState& s = HintsState();
  // A manager that does not own the current hint or timer leaves those of the others alone.
  if (s.Manager != Manager) return;
  kxBarKillHintTimer();
  kxBarKillHintGraceTimer();
  s.Grace = s.Requested = s.Shown = false;
  s.Manager = nullptr;
  HintsHide();
}

void kxBarKillHintTimer() {
  THintsState& s = HintsState();
  if (s.Timer) KillTimer(nullptr, s.Timer);
  s.Timer = 0;
}

void kxBarKillHintGraceTimer() {
  THintsState& s = HintsState();
  if (s.GraceTimer) KillTimer(nullptr, s.GraceTimer);
  s.GraceTimer = 0;
}

// ===========================================================================
// TkxBarHintWindow
// ===========================================================================

TkxBarHintWindow::TkxBarHintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  FVisible = false;
  SetColor(TColor(GetSysColor(COLOR_INFOBK)));
  SetParentColor(false);
}

void TkxBarHintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // The styles are assigned, not added, so those set by the base class drop out. The result is a
  // disabled top-level window that takes no input and is not clipped by a parent.
  Params.Style = WS_POPUP | WS_DISABLED;
  Params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  Params.WndParent = nullptr;
  Params.WindowClass.style |= CS_SAVEBITS;
}

void TkxBarHintWindow::WndProc(TMessage& Message) {
  if (Message.Msg == WM_NCHITTEST) {
    // Hit tests fall through to the window of this thread underneath, so a hint under the cursor
    // does not take the mouse from the item.
    Message.Result = HTTRANSPARENT;
    return;
  }
  TCustomControl::WndProc(Message);
}

void TkxBarHintWindow::Paint() {
  TRect r = ClientRect();
  HDC dc = Canvas()->Handle();
  SelectObject(dc, Canvas()->Font()->Handle());  // the text in the font the size was measured with
  DrawEdge(dc, &r, BDR_RAISEDOUTER, BF_RECT);
  // One pixel of border plus two of margin put the text at 3,3, which the 6 pixels added in
  // ActivateHint allow for. A text 100 wide gets a window 106 wide and is drawn from 3 to 105.
  InflateRect(&r, -1, -1);
  r.left += 2;
  r.top += 2;
  SetBkMode(dc, TRANSPARENT);
  DrawTextA(dc, FText.c_str(), int(FText.size()), &r, DT_WORDBREAK | DT_NOPREFIX);
}

void TkxBarHintWindow::ActivateHint(TPoint P, const AnsiString& Text, TkxBarManager* Manager) {
  FText = Text;
  SetColor(Application ? Application->HintColor() : TColor(GetSysColor(COLOR_INFOBK)));
  TFont* font = Canvas()->Font();
  if (Manager && Manager->UseSystemFont()) {
    NONCLIENTMETRICSA ncm;
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0)) font->SetHandle(CreateFontIndirectA(&ncm.lfStatusFont));
    else font->SetSize(8);
  } else if (Manager) {
    font->Assign(Manager->Font());
  }
  if (Screen) font->SetColor(Screen->HintFont()->Color());
  TRect work = kxBarGetWorkArea(P);
  RECT m{0, 0, work.Width(), 0};
  HDC dc = Canvas()->Handle();
  SelectObject(dc, font->Handle());
  // DT_CALCRECT draws nothing and only sizes the rectangle, wrapping at the work area's width. The
  // other flags must match those in Paint, or the text would wrap differently from its
  // measurement.
  DrawTextA(dc, FText.c_str(), int(FText.size()), &m, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  int w = m.right - m.left + 6, h = m.bottom - m.top + 6;
  TRect r{P.x, P.y, P.x + w, P.y + h};
  if (r.right > work.right) OffsetRect(&r, work.right - r.right, 0);
  // Too low, the hint flips above the cursor, since P lies 20 below it. With the cursor at 1000,
  // P.y 1020, h 19 and a work area ending at 1030, the hint runs from 981 to 1000.
  if (r.bottom > work.bottom) OffsetRect(&r, 0, P.y - h - 20 - r.top);
  // Left and top are corrected last, so a hint larger than the work area keeps its beginning
  // visible.
  if (r.left < work.left) OffsetRect(&r, work.left - r.left, 0);
  if (r.top < work.top) OffsetRect(&r, 0, work.top - r.top);
  SetBounds(r.left, r.top, w, h);
  Invalidate();
  SetWindowPos(Handle(), HWND_TOPMOST, r.left, r.top, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE | SWP_SHOWWINDOW);
  UpdateWindow(Handle());
}

// ===========================================================================
// the manager's hint timing
// ===========================================================================

void TkxBarManager::ShowHint(bool Show, const AnsiString& Text) {
  if (FIsCustomizing || FDesigning || !FShowHint) return;
  THintsState& s = HintsState();
  // A hide without an outstanding request changes nothing, so it does not cut short a grace
  // period.
  if (!Show && !s.Requested) return;
  s.Requested = Show;
  s.Pending = Text;
  s.Shown = false;
  kxBarKillHintTimer();
  if (Show && (HintsSelected(this) || !Text.empty())) {
    if (HintsWindowVisible() || s.Grace) {
      ShowHintNow();
      return;
    }
    s.Manager = this;
    s.TimerShows = true;
    s.Timer = SetTimer(nullptr, 0, kHintsShowDelay, HintsTimerProc);
    return;
  }
  if (HintsWindowVisible()) {
    HintsHide();
    // Only a show request with nothing to show opens the grace period. A plain hide, including the
    // one after ten seconds, makes the next hint wait the full delay.
    if (Show) {
      kxBarKillHintGraceTimer();
      s.Grace = true;
      s.GraceTimer = SetTimer(nullptr, 0, kHintsGrace, HintsGraceProc);
    }
  }
}

void TkxBarManager::ShowHintNow() {
  THintsState& s = HintsState();
  TkxBarItemControl* c = HintsSelected(this);
  if (!c && s.Pending.empty()) return;
  POINT cursor;
  GetCursorPos(&cursor);
  if (s.Pending.empty()) {
    TCustomkxBarControl* bar = c->Parent();
    TPoint p = bar->ScreenToClient(TPoint{cursor.x, cursor.y});
    TRect client = bar->ClientRect();
    // The mouse may have moved during the delay, so the item must still be under it. Text passed
    // in by the caller skips this test.
    if (!PtInRect(&client, p) || bar->ItemAtPos(p) != c) return;
  }
  TPoint at{cursor.x, cursor.y + 20};
  AnsiString text = s.Pending;
  bool show = !text.empty();
  if (text.empty() && c && c->Item()) {
    text = GetShortHint(c->Item()->Hint());
    // The action may refuse the hint by returning false; it is asked before the shortcut is added,
    // so it sees the bare hint.
    if (auto* a = dynamic_cast<TCustomAction*>(c->Item()->Action()); a && !a->DoHint(text)) {
      HintsHide();
      return;
    }
    show = !text.empty() && (c->IsEnabled() || FShowHintForDisabledItems);
    // With the shortcut Ctrl+O, "Open" becomes "Open (Ctrl+O)".
    if (show && (FShowShortCutInHint || Application->HintShortCuts()))
      if (TShortCut sc = c->GetShortCut()) text += " (" + ShortCutToText(sc) + ")";
  }
  if (!show || !s.Window) {
    HintsHide();
    return;
  }
  s.Window->ActivateHint(at, text, this);
  s.Shown = true;
  s.Manager = this;
  s.TimerShows = false;
  // SetTimer without a window makes a new timer each time, so a running one must be killed before
  // its id is overwritten.
  kxBarKillHintTimer();
  s.Timer = SetTimer(nullptr, 0, kHintsHideDelay, HintsTimerProc);
}
