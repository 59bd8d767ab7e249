/*
 * Keeps the bookkeeping shared by the bars of a process and offers the window, message and drawing
 * helpers that work on it. One state object, reached through US(), holds the item class registry,
 * the live bar controls, the managers, the temporary items, the mouse tracking and the cached
 * brush. Bar controls enter under a growing serial number, and a reference made of pointer and
 * serial can later be tested without touching the control. kxBarInitUtils looks up optional system
 * functions and reads the screen's properties; helpers that find such a function null fall back or
 * do nothing. kxBarDoneUtils frees the remaining managers before it drops the rest. Glyphs and
 * grips are composed in an off-screen pixel buffer and then copied to the target.
 */
#include "bars/kxbarutils.h"

#include <algorithm>
#include <map>

#include "bars/kxbar.h"
#include "framework/uxoffice11.h"
#include "framework/uxpopup.h"
#include "platform/controls/forms.h"
#include "platform/gdi/imagelist.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

// ---------------------------------------------------------------------------
// process-wide state

namespace {

struct TUtilState {
  std::vector<TRegItemRecord> Registry;
  std::map<std::uint64_t, TCustomkxBarControl*> BarControls;  // by serial: creation order
  // Incremented before use, so the first control gets 1 and 0 can stand for "no control" in
  // kxBarIsBarControlAlive.
  std::uint64_t NextSerial = 0;
  TkxBarControlRef Active;
  std::vector<TkxBarManager*> Managers;
  std::vector<TkxBarItem*> TempItems;
  int ScreenBits = 32;
  HBRUSH Checker = nullptr;
  HBITMAP CheckerBitmap = nullptr;
  int LastSound = -1;
  int SoundCount = 0;
  HWND Tracked = nullptr;          // mouse-leave tracking without TrackMouseEvent
  UINT_PTR TrackTimer = 0;
  HWND TrackedByPlatform = nullptr;  // windows asked of TrackMouseEvent
  bool Initialised = false;
};

// A function-local static is built at the first call, so registrations made from static
// initialisers elsewhere find it ready whatever the link order.
TUtilState& US() {
  static TUtilState s;
  return s;
}

}  // namespace

bool kxBarFullMenusShown = false;
// When set, kxBarGetManagerByForm may ask it for a host to use in place of the form it was given.
TkxBarParentFormHook kxBarParentFormHook = nullptr;
// Null until kxBarInitUtils finds the export, and null afterwards if the system lacks it. Whether
// this pointer is set decides between native mouse tracking and the timer, so changing it while a
// window is tracked would leave the two sides disagreeing.
BOOL (*kxBarTrackMouseEventProc)(TRACKMOUSEEVENT* Tme) = nullptr;
BOOL (*kxBarSetLayeredWindowAttributesProc)(HWND, COLORREF, BYTE, DWORD) = nullptr;
BOOL (*kxBarUpdateLayeredWindowProc)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*,
                                     DWORD) = nullptr;
BOOL (*kxBarAnimateWindowProc)(HWND, DWORD, DWORD) = nullptr;
bool kxBarIsWin9x = false, kxBarIsWin95 = false, kxBarHasMenuItemBitmaps = false;

// ---------------------------------------------------------------------------
// registry

void kxBarRegisterItemClass(TClass ItemClass, TClass ControlClass, bool VisibleInCustomizing) {
  // Repeated registrations are not filtered. Lookups walk from the front, so the earliest record
  // for a class wins.
  US().Registry.push_back({ItemClass, ControlClass, VisibleInCustomizing});
  RegisterClass(ItemClass);
}

void kxBarUnregisterItemClass(TClass ItemClass) {
  auto& r = US().Registry;
  for (auto it = r.begin(); it != r.end(); ++it)
    if (it->ItemClass == ItemClass) {
      // Erasing invalidates the iterator, hence the return straight after. One call removes one
      // record, the earliest for the class.
      r.erase(it);
      UnRegisterClass(ItemClass);
      return;
    }
}

int kxBarCustomizingItemClassCount() {
  return int(std::count_if(US().Registry.begin(), US().Registry.end(),
                           [](const TRegItemRecord& r) { return r.VisibleInCustomizing; }));
}

TClass kxBarGetCustomizingItemClass(int Index) {
  if (Index < 0) return nullptr;
  // Index counts visible records and nothing else, because the short circuit leaves it untouched
  // on hidden ones. With records visible, hidden, visible, index 1 yields the third record's
  // class.
  for (const TRegItemRecord& r : US().Registry)
    if (r.VisibleInCustomizing && Index-- == 0) return r.ItemClass;
  return nullptr;
}

TClass kxBarGetItemControlClass(TClass ItemClass) {
  for (const TRegItemRecord& r : US().Registry)
    if (r.ItemClass == ItemClass) return r.ControlClass;
  return nullptr;
}

int kxBarRegisteredItemClassCount() { return int(US().Registry.size()); }
// at() throws for an index out of range, and a negative one becomes a huge size_t and throws too.
// The reference points into the vector, so a later registration or removal can invalidate it.
const TRegItemRecord& kxBarRegisteredItemClass(int Index) { return US().Registry.at(std::size_t(Index)); }

// ---------------------------------------------------------------------------
// live bar controls

TkxBarControlRef kxBarRef(TCustomkxBarControl* Control) {
  TkxBarControlRef r;
  if (Control) {
    r.Control = Control;
    r.Serial = Control->Serial();
  }
  return r;
}

// The caller must keep the returned number as the control's Serial(), since kxBarRef and
// kxBarRemoveBarControl read it back from there.
std::uint64_t kxBarAddBarControl(TCustomkxBarControl* Control) {
  std::uint64_t serial = ++US().NextSerial;
  US().BarControls[serial] = Control;
  return serial;
}

// Must run while Control can still answer Serial(). Clearing the active reference here keeps it
// from holding a pointer to a control that has gone.
void kxBarRemoveBarControl(TCustomkxBarControl* Control) {
  if (!Control) return;
  US().BarControls.erase(Control->Serial());
  if (US().Active.Control == Control) US().Active = TkxBarControlRef();
}

// Looks up the serial and compares pointers without dereferencing Ref.Control, so it may be asked
// about a destroyed control. The serial is what tells apart two controls that got the same address
// one after the other: the old reference carries the old number and fails.
bool kxBarIsBarControlAlive(const TkxBarControlRef& Ref) {
  if (!Ref.Control || !Ref.Serial) return false;
  auto it = US().BarControls.find(Ref.Serial);
  return it != US().BarControls.end() && it->second == Ref.Control;
}

int kxBarBarControlCount() { return int(US().BarControls.size()); }

// Walks the map, so index 0 is the oldest living control and each call costs time in proportion to
// Index. Indexes shift when an older control is removed.
TCustomkxBarControl* kxBarGetBarControl(int Index) {
  if (Index < 0) return nullptr;
  for (const auto& [serial, control] : US().BarControls)
    if (Index-- == 0) return control;
  return nullptr;
}

TCustomkxBarControl* kxBarGetActiveBarControl() {
  return kxBarIsBarControlAlive(US().Active) ? US().Active.Control : nullptr;
}

void kxBarSetActiveBarControl(TCustomkxBarControl* Control) { US().Active = kxBarRef(Control); }

// ---------------------------------------------------------------------------
// managers and windows

int kxBarManagerCount() { return int(US().Managers.size()); }

TkxBarManager* kxBarGetManager(int Index) {
  if (Index < 0 || Index >= kxBarManagerCount()) return nullptr;
  return US().Managers[std::size_t(Index)];
}

void kxBarListAddManager(TkxBarManager* Manager) {
  auto& m = US().Managers;
  // A second add of the same manager is ignored, so the order is that of first registration. The
  // searches below return the first match in that order.
  if (std::find(m.begin(), m.end(), Manager) == m.end()) m.push_back(Manager);
}

void kxBarListRemoveManager(TkxBarManager* Manager) { std::erase(US().Managers, Manager); }

TkxBarManager* kxBarGetCustomizingManager() {
  for (TkxBarManager* m : US().Managers)
    if (m->IsCustomizingOrDesigning()) return m;
  return nullptr;
}

TkxBarManager* kxBarGetManagerByForm(TComponent* Form) {
  if (!Form) return nullptr;
  // The hook is consulted for a component that is no control or has no parent, as one with a
  // parent is already hosted. If it answers null, the search goes on with the form itself.
  if (kxBarParentFormHook) {
    auto* control = dynamic_cast<TControl*>(Form);
    if (!control || !control->Parent())
      if (TComponent* host = kxBarParentFormHook(Form)) Form = host;
  }
  for (TkxBarManager* m : US().Managers)
    if (m->OwnerForm() == Form) return m;
  return nullptr;
}

void kxBarDesignerModified(TkxBarManager* Manager) {
  if (Manager) Manager->DesignerModified();
}

AnsiString kxBarMakeUniqueItemName(TkxBarManager* Manager, TClass ItemClass) {
  // Drops the first character of the class name and appends the lowest free number, starting at 1.
  // A class called TSample gives Sample1, or Sample3 if the manager already has sample1 and
  // Sample2, since SameText ignores case. Without a manager nothing counts as taken and the result
  // ends in 1.
  AnsiString base = AnsiString(ItemClass->Name).substr(1);
  for (int n = 1;; ++n) {
    AnsiString name = base + IntToStr(n);
    bool taken = false;
    if (Manager)
      for (int i = 0; i < Manager->ItemCount() && !taken; ++i)
        taken = SameText(Manager->GetItem(i)->Name(), name);
    if (!taken) return name;
  }
}

// Finds the bar one step closer to the root. An explicit parent bar wins; otherwise a submenu
// leads to the bar holding the control that opened it, with SubItemControl preferred to
// OwnerControl. Null means there is nothing further up.
TCustomkxBarControl* kxBarGetOpeningBarControl(TCustomkxBarControl* BarControl) {
  if (!BarControl) return nullptr;
  if (BarControl->ParentBar()) return BarControl->ParentBar();
  auto* menu = dynamic_cast<TkxBarSubMenuControl*>(BarControl);
  TkxBarItemControl* opener = menu ? (menu->SubItemControl() ? menu->SubItemControl() : menu->OwnerControl())
                                   : nullptr;
  return opener ? opener->Parent() : nullptr;
}

TCustomkxBarControl* kxBarGetRootBarControl(TCustomkxBarControl* BarControl) {
  TCustomkxBarControl* c = BarControl;
  // Climbs until a TkxBarControl is reached or no opener is left, and returns the last bar
  // reached. A popup that no bar opened is therefore its own root, and callers needing a toolbar
  // should use kxBarGetRootToolbar, which gives null in that case. The bound of 64 steps ends the
  // climb should the links form a circle.
  for (int guard = 0; c && guard < 64 && !dynamic_cast<TkxBarControl*>(c); ++guard) {
    TCustomkxBarControl* up = kxBarGetOpeningBarControl(c);
    if (!up) break;
    c = up;
  }
  return c;
}

TkxBarControl* kxBarGetRootToolbar(TCustomkxBarControl* BarControl) {
  return dynamic_cast<TkxBarControl*>(kxBarGetRootBarControl(BarControl));
}

TCustomkxBarControl* kxBarGetItemControlRootBarControl(TkxBarItemControl* ItemControl) {
  return ItemControl ? kxBarGetRootBarControl(ItemControl->Parent()) : nullptr;
}

TkxBarControl* kxBarGetItemControlRootToolbar(TkxBarItemControl* ItemControl) {
  return ItemControl ? kxBarGetRootToolbar(ItemControl->Parent()) : nullptr;
}

bool kxBarIsVerticalToolbar(TCustomkxBarControl* Control) {
  auto* t = dynamic_cast<TkxBarControl*>(Control);
  return t && t->IsVertical();
}

bool kxBarIsRotatedToolbar(TCustomkxBarControl* Control) {
  auto* t = dynamic_cast<TkxBarControl*>(Control);
  return t && t->IsVertical() && t->Bar() && t->Bar()->RotateWhenVertical();
}

// For a window without a control, goes up through GetParent. That call gives the owner of an owned
// popup, so the walk can pass from a popup to the window that owns it.
TControl* kxBarFindControlOrParent(HWND Wnd) {
  for (HWND h = Wnd; h; h = GetParent(h))
    if (TWinControl* c = FindControl(h)) return c;
  return nullptr;
}

// Wnd counts as its own child: equal handles give true. Owners are followed as well as parents, as
// GetParent returns either.
bool kxBarIsChildWindow(HWND Wnd, HWND Ancestor) {
  if (!Ancestor) return false;
  for (HWND h = Wnd; h; h = GetParent(h))
    if (h == Ancestor) return true;
  return false;
}

// ChildWindowFromPointEx looks at immediate children alone, so the search repeats one level at a
// time. Getting the same window back means no child lies under the point, and null means the point
// is outside; both stop at the last window found.
HWND kxBarWindowFromPointDeep(HWND Wnd, POINT ClientPoint) {
  HWND result = Wnd;
  POINT p = ClientPoint;
  for (int guard = 0; guard < 64; ++guard) {
    HWND child = ChildWindowFromPointEx(result, p, CWP_SKIPINVISIBLE);
    if (!child || child == result) break;
    // The point must be moved into the child's client coordinates before the child is searched in
    // turn.
    MapWindowPoints(result, child, &p, 1);
    result = child;
  }
  return result;
}

HWND kxBarWindowFromScreenPoint(POINT ScreenPoint) {
  // WindowFromPoint passes over disabled windows. Going up to the top-level window and searching
  // down again finds a disabled child too. The climb tests WS_CHILD because GetParent on a popup
  // would lead to its owner, which is a different window tree.
  HWND top = WindowFromPoint(ScreenPoint);
  if (!top) return nullptr;
  while (GetParent(top) && (GetWindowLongPtrA(top, GWL_STYLE) & LONG_PTR(WS_CHILD))) top = GetParent(top);
  POINT p = ScreenPoint;
  ScreenToClient(top, &p);
  return kxBarWindowFromPointDeep(top, p);
}

TRect kxBarGetWorkArea(const TPoint& P) { return uxGetDesktopWorkArea(P); }

static bool ButtonDown(bool Left) {
  // GetAsyncKeyState reports physical buttons, so with swapped buttons the logical left one is
  // read from VK_RBUTTON. The high bit tells whether it is down now.
  bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
  int vk = (Left != swapped) ? VK_LBUTTON : VK_RBUTTON;
  return (GetAsyncKeyState(vk) & 0x8000) != 0;
}

bool kxBarIsLeftButtonDown() { return ButtonDown(true); }
bool kxBarIsRightButtonDown() { return ButtonDown(false); }

TkxBarItemVisible kxBarVisibleToItemVisible(bool Visible) { return Visible ? ivAlways : ivNever; }

void kxBarEnsureMinSize20(int& Value) {
  if (Value < 20) Value = 20;
}


// ---------------------------------------------------------------------------
// temporary items

void kxBarAddTempItem(TkxBarItem* Item) {
  auto& t = US().TempItems;
  if (std::find(t.begin(), t.end(), Item) == t.end()) t.push_back(Item);
}

void kxBarRemoveTempItem(TkxBarItem* Item) { std::erase(US().TempItems, Item); }
int kxBarTempItemCount() { return int(US().TempItems.size()); }

// Waits for the next message of the thread, whatever its window. False means the caller's loop
// must stop, after an error or a quit.
bool kxBarGetDragMessage(MSG& Msg) {
  BOOL r = GetMessageA(&Msg, nullptr, 0, 0);
  if (r == -1) return false;
  if (!r || Msg.message == WM_QUIT) {
    // The quit was taken from the queue by this inner loop; posting it again lets the outer
    // message loop see it and end as well.
    PostQuitMessage(int(Msg.wParam));
    return false;
  }
  return true;
}

namespace {
TkxBarDragLoop* gDragLoop = nullptr;  // the innermost drag loop that runs
}  // namespace

// Unlinks a loop that is still the innermost one, so gDragLoop can't point to a destroyed object.
TkxBarDragLoop::~TkxBarDragLoop() {
  if (gDragLoop == this) gDragLoop = FOuter;
}

// Runs a modal loop for as long as FCapture holds the mouse capture and nothing has set FEnded.
// Loops can nest: each remembers the one it interrupted in FOuter and puts it back when it leaves.
void TkxBarDragLoop::Run() {
  FOuter = gDragLoop;
  gDragLoop = this;
  FRunning = true;
  // A destructor does the restoring so that it also happens when Take or a dispatched message
  // throws.
  struct TBack {
    TkxBarDragLoop* Loop;
    ~TBack() {
      Loop->FRunning = false;
      Loop->FReading = false;
      if (gDragLoop == Loop) gDragLoop = Loop->FOuter;
    }
  } back{this};
  MSG msg;
  while (!FEnded && GetCapture() == FCapture) {
    // While a message is being fetched TakeStray must decline, because that message is handed to
    // Take just below.
    FReading = true;
    bool got = kxBarGetDragMessage(msg);
    FReading = false;
    if (!got) break;
    bool ends = false;
    // A message that Take accepts is not dispatched. Others go to their windows as usual, and a
    // handler there may run a message loop of its own, which is when TakeStray comes into play.
    if (Take(msg, ends)) {
      if (ends) FEnded = true;
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Offers this loop a message that other code has read while Run is busy in a handler. The result
// tells that reader whether to drop the message. Take works on a copy, so the reader's message
// stays unchanged.
bool TkxBarDragLoop::TakeStray(const MSG& Msg) {
  if (!FRunning || FReading || FEnded) return false;
  MSG m = Msg;
  bool ends = false;
  if (!Take(m, ends)) return false;
  if (ends) {
    // the loop ends as soon as it runs again
    FEnded = true;
    if (GetCapture() == FCapture) ReleaseCapture();
  }
  // a release goes on, so that the button's state follows it
  return Msg.message != WM_LBUTTONUP;
}

bool kxBarTakeStrayDragMessage(const MSG& Msg) { return gDragLoop && gDragLoop->TakeStray(Msg); }

// Frees the temporary items that no link shows through a control; shown ones stay listed for a
// later call.
void kxBarFreeTempItems() {
  auto& t = US().TempItems;
  for (int i = int(t.size()) - 1; i >= 0; --i) {
    // Freeing one item may take others off the list, so the index is checked against the current
    // size. With five items, if freeing number 4 leaves two, indexes 3 and 2 are skipped and the
    // walk resumes at 1.
    if (i >= int(t.size())) continue;
    TkxBarItem* item = t[std::size_t(i)];
    bool shown = false;
    for (int j = 0; j < item->LinkCount() && !shown; ++j) shown = item->Links(j)->Control() != nullptr;
    if (!shown) item->Free();  // its destructor leaves the list
  }
}

// ---------------------------------------------------------------------------
// text, sounds, messages

AnsiString kxBarStripAccelChars(const AnsiString& Caption) {
  // "Save &As" becomes "Save As" and "A && B" becomes "A & B". A single mark at the very end has
  // nothing to announce and stays. Trail bytes are copied together with their lead byte, so they
  // are never tested as a mark.
  AnsiString s;
  s.reserve(Caption.size());
  for (std::size_t i = 0; i < Caption.size(); ++i) {
    if (Caption[i] == '&' && i + 1 < Caption.size()) {
      ++i;  // the mark goes, the character after it stays
      s += Caption[i];
      // a double-byte character keeps its trail byte
      if (IsDBCSLeadByte(static_cast<unsigned char>(Caption[i])) && i + 1 < Caption.size()) s += Caption[++i];
      continue;
    }
    s += Caption[i];
    if (IsDBCSLeadByte(static_cast<unsigned char>(Caption[i])) && i + 1 < Caption.size()) s += Caption[++i];
  }
  return s;
}

// Kinds 0 and 1 play a system alias without waiting for it to finish, and stay silent if no sound
// is assigned. Kind 2 has no alias and stops what is playing; it is recorded and counted like the
// others. Other values are ignored and leave the record as it was.
void kxBarPlaySound(int Kind) {
  static const char* const Aliases[] = {"MenuPopup", "MenuCommand", nullptr};
  if (Kind < 0 || Kind > 2) return;
  US().LastSound = Kind;
  ++US().SoundCount;
  if (Aliases[Kind]) PlaySoundA(Aliases[Kind], nullptr, SND_ALIAS | SND_ASYNC | SND_NODEFAULT | 0x2000 /* SND_NOWAIT */);
  else PlaySoundA(nullptr, nullptr, 0);
}

void kxBarStopSound() { kxBarPlaySound(2); }
int kxBarLastSoundKind() { return US().LastSound; }
int kxBarSoundCount() { return US().SoundCount; }

static void PumpRange(UINT First, UINT Last) {
  MSG m;
  for (;;) {
    // Looks before removing, and dispatches messages until none in the range is left. Paint
    // messages are generated for as long as a window has an invalid region, so it is the painting
    // done by the dispatch that ends kxBarDispatchPaintMessages.
    if (!PeekMessageA(&m, nullptr, First, Last, PM_NOREMOVE)) return;
    if (!PeekMessageA(&m, nullptr, First, Last, PM_REMOVE)) return;
    // PeekMessage delivers a quit even outside the filter range. It is posted again for the main
    // loop, and the pumping stops, since it would otherwise be fetched here again and again.
    if (m.message == WM_QUIT) {
      PostQuitMessage(int(m.wParam));
      return;
    }
    DispatchMessageA(&m);
  }
}

void kxBarPumpMouseMessages() { PumpRange(512, 522); }
void kxBarDispatchPaintMessages() { PumpRange(WM_PAINT, WM_PAINT); }

static void TrackTimerProc(HWND, UINT, UINT_PTR Id, DWORD) {
  TUtilState& s = US();
  // A tick that was already queued when its timer was killed can still arrive; the id and the null
  // test discard it.
  if (Id != s.TrackTimer || !s.Tracked) return;
  POINT p;
  GetCursorPos(&p);
  // Compares with the deepest window under the cursor, so moving onto a child of the tracked
  // window counts as leaving it.
  if (kxBarWindowFromScreenPoint(p) != s.Tracked) kxBarEndMouseTracking(s.Tracked);
}

void kxBarBeginMouseTracking(HWND Wnd) {
  TUtilState& s = US();
  // A window already tracked is left as it is, so this can be called on every mouse move without
  // restarting the timer.
  if (!Wnd || kxBarIsMouseInWindow(Wnd)) return;
  if (kxBarTrackMouseEventProc) {
    TRACKMOUSEEVENT t;
    t.dwFlags = TME_LEAVE;
    t.hwndTrack = Wnd;
    if (kxBarTrackMouseEventProc(&t)) s.TrackedByPlatform = Wnd;
    return;
  }
  // The fallback follows one window at a time. The previous one is ended first and gets its
  // WM_MOUSELEAVE before the new one is recorded.
  if (s.Tracked) kxBarEndMouseTracking(s.Tracked);
  s.Tracked = Wnd;
  s.TrackTimer = SetTimer(nullptr, 0, 50, TrackTimerProc);
}

void kxBarEndMouseTracking(HWND Wnd) {
  TUtilState& s = US();
  // Does nothing for a window that isn't tracked, so a leave message is not sent twice for one
  // period of tracking.
  if (!Wnd || !kxBarIsMouseInWindow(Wnd)) return;
  if (kxBarTrackMouseEventProc) {
    TRACKMOUSEEVENT t;
    t.dwFlags = TME_LEAVE | TME_CANCEL;
    t.hwndTrack = Wnd;
    kxBarTrackMouseEventProc(&t);
    s.TrackedByPlatform = nullptr;
  } else {
    if (s.TrackTimer) KillTimer(nullptr, s.TrackTimer);
    s.TrackTimer = 0;
    s.Tracked = nullptr;
  }
  // Cancelling native tracking produces no leave message, so it is sent by hand. This comes last,
  // when the state is already clear, so that a handler may start tracking again. The window may
  // have been destroyed meanwhile, hence the test.
  if (IsWindow(Wnd)) SendMessageA(Wnd, WM_MOUSELEAVE, 0, 0);
}

bool kxBarIsMouseInWindow(HWND Wnd) {
  TUtilState& s = US();
  if (!Wnd) return false;
  if (kxBarTrackMouseEventProc) {
    TRACKMOUSEEVENT t;
    // A query fills the structure with the tracking in force. Both window and leave flag must
    // match, as the system may be tracking another window or hovering.
    t.dwFlags = TME_QUERY;
    if (!kxBarTrackMouseEventProc(&t)) return false;
    return t.hwndTrack == Wnd && (t.dwFlags & TME_LEAVE);
  }
  return s.Tracked == Wnd;
}

int kxBarScreenBitsPerPixel() { return US().ScreenBits; }
void kxBarSetScreenBitsPerPixel(int Bits) { US().ScreenBits = Bits; }

static void BuildCheckerBrush() {
  TUtilState& s = US();
  // The old brush and bitmap are deleted first, so a handle obtained before a rebuild must not be
  // used after it.
  if (s.Checker) DeleteObject(s.Checker);
  if (s.CheckerBitmap) DeleteObject(s.CheckerBitmap);
  s.Checker = nullptr;
  s.CheckerBitmap = nullptr;
  HDC screen = GetDC(nullptr);
  // Made compatible with the screen, because a fresh memory DC holds a monochrome bitmap and one
  // made to match it would lose the colours.
  s.CheckerBitmap = CreateCompatibleBitmap(screen, 8, 8);
  ReleaseDC(nullptr, screen);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, s.CheckerBitmap);
  COLORREF face = GetSysColor(COLOR_BTNFACE), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) SetPixel(dc, x, y, ((x + y) % 2 == 0) ? face : light);
  // The bitmap is taken out of the DC before the DC goes and before the pattern brush is made from
  // it.
  SelectObject(dc, old);
  DeleteDC(dc);
  s.Checker = CreatePatternBrush(s.CheckerBitmap);
}

// Built at first use and then shared. The handle belongs to this module, so callers must not
// delete it.
HBRUSH kxBarCheckerBrush() {
  if (!US().Checker) BuildCheckerBrush();
  return US().Checker;
}

void kxBarRefreshSystemResources() {
  HDC screen = GetDC(nullptr);
  // Depth is bits per pixel times planes: 4 planes of 1 bit make 4, one plane of 32 bits makes 32.
  // Both this and the brush are snapshots, so the function has to run again after a change of
  // display mode or system colours.
  US().ScreenBits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
  ReleaseDC(nullptr, screen);
  BuildCheckerBrush();
}

// ---------------------------------------------------------------------------
// drawing

int kxBarArrowSize(const TRect& R, bool Down) {
  // Size comes from the width for a down arrow and from the height for a sideways one, less a
  // margin. Even and odd remainders are treated differently: width 18 leaves 10 and gives 4, width
  // 19 leaves 11 and gives 6. Small or negative remainders end at the minimum of 3.
  int e = Down ? R.Width() - 8 : R.Height() - 6;
  int size = (e % 2 == 0) ? e / 2 - 1 : (e + 1) / 2;
  return std::max(size, 3);
}

void kxBarDrawArrow(HDC DC, const TRect& R, bool Down, bool Enabled, bool Selected, bool NoEmboss) {
  kxBarDrawFramedArrow(DC, R, Down, Enabled, Selected, NoEmboss, kxBarArrowSize(R, Down));
}

static void PolyIn(HDC DC, const POINT* Pts, int N, COLORREF Color) {
  // Pen and brush share the colour because Polygon draws its outline with the one and the inside
  // with the other. Both are deselected before deletion, as GDI objects must not be deleted while
  // selected.
  HPEN pen = CreatePen(PS_SOLID, 1, Color);
  HBRUSH brush = CreateSolidBrush(Color);
  HGDIOBJ op = SelectObject(DC, pen), ob = SelectObject(DC, brush);
  Polygon(DC, Pts, N);
  SelectObject(DC, op);
  SelectObject(DC, ob);
  DeleteObject(pen);
  DeleteObject(brush);
}

static void LineIn(HDC DC, int X1, int Y1, int X2, int Y2, COLORREF Color) {
  HPEN pen = CreatePen(PS_SOLID, 1, Color);
  HGDIOBJ op = SelectObject(DC, pen);
  MoveToEx(DC, X1, Y1, nullptr);
  // LineTo leaves out the end point; the end coordinates used for the arrow's highlight count on
  // that.
  LineTo(DC, X2, Y2);
  SelectObject(DC, op);
  DeleteObject(pen);
}

// Size is the number of pixel rows from base to tip, and the base is 2 * Size - 1 wide. For a 20
// by 20 rectangle at the origin, pointing down with Size 4, x0 is 6 and y0 is 8, so the corners
// are (6,8), (12,8) and (9,11): a base of 7 pixels and 4 rows.
void kxBarDrawFramedArrow(HDC DC, const TRect& R, bool Down, bool Enabled, bool Selected, bool NoEmboss,
                          int Size) {
  int colorIndex = COLOR_BTNSHADOW;
  if (Enabled) colorIndex = !Selected ? COLOR_BTNTEXT : (IsWhiteFaceScheme() ? COLOR_BTNFACE : COLOR_HIGHLIGHTTEXT);
  COLORREF color = GetSysColor(colorIndex);
  int s = Size;
  POINT pts[3];
  int x0, y0;
  if (Down) {
    x0 = (R.left + R.right - 2 * s + 1) / 2;
    y0 = (R.top + R.bottom - s) / 2;
    pts[0] = {x0, y0};
    pts[1] = {x0 + 2 * s - 2, y0};
    pts[2] = {x0 + s - 1, y0 + s - 1};
  } else {
    x0 = (R.left + R.right - s) / 2;
    y0 = (R.top + R.bottom - 2 * s + 1) / 2;
    pts[0] = {x0, y0};
    pts[1] = {x0, y0 + 2 * s - 2};
    pts[2] = {x0 + s - 1, y0 + s - 1};
  }
  PolyIn(DC, pts, 3, color);
  // A disabled arrow gets a two-pixel highlight just outside its slanted edge on the lower right,
  // which makes it look engraved. Drawn after the polygon, next to it rather than under it.
  if (!Enabled && !NoEmboss) {
    COLORREF hl = GetSysColor(COLOR_BTNHIGHLIGHT);
    if (Down) {
      LineIn(DC, x0 + s, y0 + s - 1, x0 + 2 * s - 1, y0, hl);
      LineIn(DC, x0 + s, y0 + s, x0 + 2 * s, y0, hl);
    } else {
      LineIn(DC, x0 + s - 1, y0 + s, x0, y0 + 2 * s - 1, hl);
      LineIn(DC, x0 + s, y0 + s, x0, y0 + 2 * s, hl);
    }
  }
}

void kxBarDrawFocusFrame(HDC DC, const TRect& R) { FrameRect(DC, &R, GetSysColorBrush(COLOR_HIGHLIGHT)); }

namespace {

// A 32-bit top-down pixel buffer selected into a memory DC.
class TkxPixels {
 public:
  // Sizes below 1 are raised to 1, since a bitmap can't be created without an area. W() and H()
  // give the raised values.
  TkxPixels(int W, int H) : FW(std::max(W, 1)), FH(std::max(H, 1)) {
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = FW;
    // The negative height makes the first row in memory the top one, which is what lets At
    // multiply Y by the width directly.
    bi.bmiHeader.biHeight = -FH;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    FBmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    FBits = static_cast<std::uint32_t*>(bits);
    FDC = CreateCompatibleDC(nullptr);
    FOld = SelectObject(FDC, FBmp);
  }
  ~TkxPixels() {
    // The original bitmap goes back into the DC first, because a selected bitmap can't be deleted.
    SelectObject(FDC, FOld);
    DeleteDC(FDC);
    DeleteObject(FBmp);
  }
  // The object owns its DC and bitmap; a copy would delete them twice.
  TkxPixels(const TkxPixels&) = delete;
  TkxPixels& operator=(const TkxPixels&) = delete;
  HDC DC() const { return FDC; }
  int W() const { return FW; }
  int H() const { return FH; }
  // No range check: callers clip first. Rows need no padding, as 32-bit pixels are already
  // aligned.
  std::uint32_t& At(int X, int Y) { return FBits[std::size_t(Y) * FW + X]; }
  void Fill(COLORREF C) {
    std::uint32_t p = ToPixel(C);
    std::fill(FBits, FBits + std::size_t(FW) * FH, p);
  }
  static std::uint32_t ToPixel(COLORREF C) {
    // A COLORREF has red in the low byte while the buffer has blue there, so the two are
    // exchanged: pure red goes from 0x0000FF to 0xFF0000.
    return (std::uint32_t(GetRValue(C)) << 16) | (std::uint32_t(GetGValue(C)) << 8) | GetBValue(C);
  }

 private:
  int FW, FH;
  HBITMAP FBmp = nullptr;
  HDC FDC = nullptr;
  HGDIOBJ FOld = nullptr;
  std::uint32_t* FBits = nullptr;
};

inline int Chan(std::uint32_t P, int Shift) { return int((P >> Shift) & 0xFF); }
inline std::uint32_t MakePix(int R, int G, int B) {
  return (std::uint32_t(std::clamp(R, 0, 255)) << 16) | (std::uint32_t(std::clamp(G, 0, 255)) << 8) |
         std::uint32_t(std::clamp(B, 0, 255));
}

// Renders the glyph of P at its natural size; Background fills it first.
void RenderGlyph(const TkxBarGlyphParams& P, TkxPixels& G, COLORREF Background) {
  // A non-empty bitmap takes precedence over the image list and is copied opaquely, so Background
  // shows around it only where it is smaller than the buffer. List images are drawn transparently
  // and let the fill show through.
  G.Fill(Background);
  if (P.Bitmap && !P.Bitmap->Empty()) {
    BitBlt(G.DC(), 0, 0, P.Bitmap->Width(), P.Bitmap->Height(), P.Bitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
  } else if (P.Images) {
    ImageList_Draw(P.Images->Handle(), P.ImageIndex, G.DC(), 0, 0, ILD_TRANSPARENT);
  }
}

}  // namespace

// Composes background and glyph for the entire ButtonRect in memory and copies the result in one
// step, so no half-drawn state reaches the target. If there is neither a bitmap nor a valid image
// index it returns before painting anything, background included.
void kxBarDrawGlyph(HDC DC, const TkxBarGlyphParams& P) {
  const TRect& br = P.ButtonRect;
  if (br.Width() <= 0 || br.Height() <= 0) return;
  int gw = 0, gh = 0;
  bool fromBitmap = P.Bitmap && !P.Bitmap->Empty();
  if (fromBitmap) {
    gw = P.Bitmap->Width();
    gh = P.Bitmap->Height();
  } else if (P.Images && P.ImageIndex >= 0 && P.ImageIndex < P.Images->Count()) {
    gw = P.Images->Width();
    gh = P.Images->Height();
  } else {
    return;
  }
  TkxPixels mem(br.Width(), br.Height());
  if (P.UseExistingBackground) BitBlt(mem.DC(), 0, 0, br.Width(), br.Height(), DC, br.left, br.top, SRCCOPY);
  else {
    TRect all{0, 0, br.Width(), br.Height()};
    FillRect(mem.DC(), &all, P.Brush ? P.Brush : GetSysColorBrush(COLOR_BTNFACE));
  }
  // An empty GlyphRect dimension means natural size in that direction; the position still comes
  // from its left and top.
  const int dw = P.GlyphRect.Width() > 0 ? P.GlyphRect.Width() : gw;
  const int dh = P.GlyphRect.Height() > 0 ? P.GlyphRect.Height() : gh;
  const int ox = P.GlyphRect.left - br.left, oy = P.GlyphRect.top - br.top;
  // draws a glyph-sized source through its mask, scaled to the glyph rectangle
  auto composite = [&](TkxPixels& Src, const std::vector<bool>& Mask, int DX, int DY, bool Solid,
                       std::uint32_t SolidPix) {
    for (int y = 0; y < dh; ++y)
      for (int x = 0; x < dw; ++x) {
        // Nearest-neighbour scaling: for a glyph 16 wide drawn 32 wide, target column 5 reads
        // source column 2. The mask is looked up at the same source position, so it scales along
        // with the picture.
        int sx = x * gw / dw, sy = y * gh / dh;
        if (!Mask[std::size_t(sy) * gw + sx]) continue;
        int tx = ox + x + DX, ty = oy + y + DY;
        // Shifted or oversized glyphs may reach past the button; At doesn't check, so such pixels
        // are dropped here.
        if (tx < 0 || ty < 0 || tx >= mem.W() || ty >= mem.H()) continue;
        mem.At(tx, ty) = Solid ? SolidPix : Src.At(sx, sy);
      }
  };
  if (P.Enabled || P.BlendColor != clNone) {
    COLORREF bk = fromBitmap ? 0 : ColorToRGB(P.ImageListBkColor);
    TkxPixels g(gw, gh);
    RenderGlyph(P, g, bk);
    // The bottom left pixel defines the transparent colour. For list images it is normally the
    // fill just made, which is why the list's background colour was chosen for it.
    std::uint32_t transparent = g.At(0, gh - 1);
    std::vector<bool> mask(std::size_t(gw) * gh);
    for (int y = 0; y < gh; ++y)
      for (int x = 0; x < gw; ++x) mask[std::size_t(y) * gw + x] = g.At(x, y) != transparent;
    COLORREF blend = P.BlendColor != clNone ? ColorToRGB(P.BlendColor) : 0;
    bool lighter = (P.Enabled || P.BlendColor == clNone) && P.FlatLook && !P.Hot && !P.Checked && !P.Grayscale &&
                   kxBarScreenBitsPerPixel() > 8;
    for (int y = 0; y < gh; ++y)
      for (int x = 0; x < gw; ++x) {
        std::uint32_t& px = g.At(x, y);
        int r = Chan(px, 16), gg = Chan(px, 8), b = Chan(px, 0);
        if (P.BlendColor != clNone && !P.Enabled) {
          // The weights add up to 256, so the shift by 8 gives a brightness from 0 to 255. The
          // next line squeezes it to 63..255, and the result is three parts blend colour to one
          // part brightness. A black pixel with a blend channel of 128 gives (192 * 128 + 64 * 63)
          // / 256 = 111.
          int l = (77 * r + 151 * gg + 28 * b) >> 8;
          int t = (192 * (l - 255) + 65280) >> 8;
          r = (192 * GetRValue(blend) + 64 * t) / 256;
          gg = (192 * GetGValue(blend) + 64 * t) / 256;
          b = (192 * GetBValue(blend) + 64 * t) / 256;
        } else if (P.Grayscale) {
          int m = (r + gg + b) / 3;
          r = gg = b = m;
        }
        if (lighter) {
          // Moves each channel three tenths of the way to white, rounded: 0 becomes 77 and 255
          // stays 255.
          r = r + ((255 - r) * 3 + 5) / 10;
          gg = gg + ((255 - gg) * 3 + 5) / 10;
          b = b + ((255 - b) * 3 + 5) / 10;
        }
        px = MakePix(r, gg, b);
      }
    // A hot glyph appears lifted: its shadow goes one pixel down and right, and the glyph one
    // pixel up and left. The shadow is drawn first so that the glyph covers it. A pressed button
    // skips this and keeps the glyph in place.
    if (P.FlatLook && P.ShadowAllowed && P.Hot && !P.Down) {
      composite(g, mask, 1, 1, true, TkxPixels::ToPixel(GetSysColor(COLOR_BTNSHADOW)));
      composite(g, mask, -1, -1, false, 0);
    } else {
      composite(g, mask, 0, 0, false, 0);
    }
  } else {
    // the classic embossed disabled glyph
    TkxPixels g(gw, gh);
    std::vector<bool> mask(std::size_t(gw) * gh);
    if (fromBitmap) {
      RenderGlyph(P, g, 0);
      std::uint32_t transparent = g.At(0, gh - 1);
      for (int y = 0; y < gh; ++y)
        for (int x = 0; x < gw; ++x) mask[std::size_t(y) * gw + x] = g.At(x, y) != transparent;
    } else {
      RenderGlyph(P, g, RGB(255, 255, 255));
      for (int y = 0; y < gh; ++y)
        for (int x = 0; x < gw; ++x) {
          // dark pixels make the mask, as a colour-to-monochrome copy over white does
          std::uint32_t px = g.At(x, y);
          int lum = (Chan(px, 16) * 30 + Chan(px, 8) * 59 + Chan(px, 0) * 11) / 100;
          // The white fill and light colours stay out of the mask: yellow has brightness 226 and
          // is left out, mid grey at 128 is kept. This differs from the bitmap case, where each
          // pixel unlike the corner belongs to the shape.
          mask[std::size_t(y) * gw + x] = lum < 192;
        }
    }
    // Just the mask counts here, as both passes use one solid colour. The highlight goes under the
    // shadow, shifted by a pixel, so a rim of it remains visible; the flat look omits it.
    if (!P.FlatLook) composite(g, mask, 1, 1, true, TkxPixels::ToPixel(GetSysColor(COLOR_BTNHIGHLIGHT)));
    composite(g, mask, 0, 0, true, TkxPixels::ToPixel(GetSysColor(COLOR_BTNSHADOW)));
  }
  BitBlt(DC, br.left, br.top, br.Width(), br.Height(), mem.DC(), 0, 0, SRCCOPY);
}

void kxBarFillGradient(TCanvas* Canvas, const TRect& R, TColor StartColor, TColor EndColor) {
  COLORREF a = ColorToRGB(StartColor), b = ColorToRGB(EndColor);
  int h = R.Height();
  int top = R.top;
  HDC dc = Canvas->Handle();
  for (int n = 0; n < 256; ++n) {
    // Computed from the full height each time, so rounding errors don't add up and the last band
    // ends exactly at R.bottom. In a low rectangle many steps are empty and skipped: with height
    // 64, step 0 rounds to nothing and step 1 paints the first row. The exact start colour shows
    // from a height of 128 up.
    int bottom = R.top + MulDiv(h, n + 1, 256);
    if (bottom > top) {
      // The channel difference is taken as a signed int, so fading to a darker colour works as
      // well.
      COLORREF c = RGB(BYTE(GetRValue(a) + MulDiv(int(GetRValue(b)) - GetRValue(a), n, 255)),
                       BYTE(GetGValue(a) + MulDiv(int(GetGValue(b)) - GetGValue(a), n, 255)),
                       BYTE(GetBValue(a) + MulDiv(int(GetBValue(b)) - GetBValue(a), n, 255)));
      HBRUSH br = CreateSolidBrush(c);
      TRect band{R.left, top, R.right, bottom};
      FillRect(dc, &band, br);
      DeleteObject(br);
    }
    top = std::max(top, bottom);
  }
}

// A non-empty bitmap is tiled, else Brush is used, else Color. The caller's brush is left alive;
// the one made from Color is deleted here.
void kxBarFillBackground(HDC DC, const TRect& R, const TRect& OriginRect, TBitmap* Bitmap, TColor Color,
                         HBRUSH Brush) {
  if (!Bitmap || Bitmap->Empty()) {
    if (Brush) {
      FillRect(DC, &R, Brush);
    } else {
      HBRUSH b = CreateSolidBrush(ColorToRGB(Color));
      FillRect(DC, &R, b);
      DeleteObject(b);
    }
    return;
  }
  kxBarTileBitmap(DC, R, OriginRect, Bitmap);
}

void kxBarTileBitmap(HDC DC, const TRect& R, const TRect& OriginRect, TBitmap* Bitmap) {
  if (!Bitmap || Bitmap->Empty() || OriginRect.Width() <= 0 || OriginRect.Height() <= 0) return;
  // The clip is narrowed to R because tiles at the edges stick out of it, and the caller's clip is
  // put back at the end.
  bool had = false;
  HRGN kept = kxBarKeepClipRegion(DC, had);
  kxBarClipToRect(DC, R);
  int w = Bitmap->Width(), h = Bitmap->Height();
  // OriginRect tells where R lies within the larger tiled area, and this difference is where that
  // area begins in DC coordinates. Neighbouring windows can thus continue one pattern without a
  // seam.
  int ax = R.left - OriginRect.left, ay = R.top - OriginRect.top;
  // the grid of tiles anchored at (ax, ay); only the tiles meeting R are drawn
  int startX = ax + ((R.left - ax) / w) * w - (R.left < ax ? w : 0);
  int startY = ay + ((R.top - ay) / h) * h - (R.top < ay ? h : 0);
  HDC src = Bitmap->Canvas()->Handle();
  for (int y = startY; y < R.bottom; y += h)
    for (int x = startX; x < R.right; x += w) BitBlt(DC, x, y, w, h, src, 0, 0, SRCCOPY);
  kxBarPutBackClipRegion(DC, kept, had);
}

// Returns a region the caller must hand to kxBarPutBackClipRegion, which deletes it. HadOne
// matters because a DC without clipping is not the same as one with an empty clip region.
HRGN kxBarKeepClipRegion(HDC DC, bool& HadOne) {
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  HadOne = GetClipRgn(DC, r) == 1;
  return r;
}

void kxBarPutBackClipRegion(HDC DC, HRGN Kept, bool HadOne) {
  // SelectClipRgn copies the region, so Kept can be deleted right after. Passing null removes
  // clipping altogether, as it was before.
  SelectClipRgn(DC, HadOne ? Kept : nullptr);
  if (Kept) DeleteObject(Kept);
}

// Intersects with the clip in force, so it can narrow the drawing area but not widen it.
void kxBarClipToRect(HDC DC, const TRect& R) { IntersectClipRect(DC, R.left, R.top, R.right, R.bottom); }

void kxBarExcludeRectFromRgn(HRGN Rgn, const TRect& R) {
  HRGN r = CreateRectRgnIndirect(&R);
  CombineRgn(Rgn, Rgn, r, RGN_DIFF);
  DeleteObject(r);
}

TColor kxBarNearestColor(TColor Color) {
  HDC dc = GetDC(nullptr);
  COLORREF c = GetNearestColor(dc, ColorToRGB(Color));
  ReleaseDC(nullptr, dc);
  return TColor(c);
}

void kxBarDrawSizeGrip(HDC DC, const TRect& R) {
  int w = R.Width(), h = R.Height();
  if (w <= 0 || h <= 0) return;
  TkxPixels grip(w, h);
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  // The grip is drawn over a known face colour, which TransparentBlt then leaves out, so that the
  // target's own background stays visible between the ridges.
  grip.Fill(face);
  TRect all{0, 0, w, h};
  DrawFrameControl(grip.DC(), &all, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  TransparentBlt(DC, R.left, R.top, w, h, grip.DC(), 0, 0, w, h, face);
}

void kxBarSetWindowAlpha(HWND Wnd, int Alpha) {
  if (!kxBarSetLayeredWindowAttributesProc || !Wnd) return;
  LONG_PTR ex = GetWindowLongPtrA(Wnd, GWL_EXSTYLE);
  bool layered = (ex & LONG_PTR(WS_EX_LAYERED)) != 0;
  if (Alpha < 255) {
    // The layered style has to be there before the alpha is set, as the call fails on a window
    // without it. Negative values are taken as 0.
    if (!layered) SetWindowLongPtrA(Wnd, GWL_EXSTYLE, ex | LONG_PTR(WS_EX_LAYERED));
    kxBarSetLayeredWindowAttributesProc(Wnd, 0, BYTE(std::max(Alpha, 0)), LWA_ALPHA);
  } else if (layered) {
    SetWindowLongPtrA(Wnd, GWL_EXSTYLE, ex & ~LONG_PTR(WS_EX_LAYERED));
    RedrawWindow(Wnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
  }
}


TColor kxBarGetThemedEditBackground(std::uintptr_t Theme, int State) {
  COLORREF c = 0;
  // The theme is asked for state 4 alone; other states get the plain window colour, as does a
  // missing theme or a failed query.
  if (State == 4 && Theme && GetThemeColor(HTHEME(Theme), 1, State, 3802 /*TMT_FILLCOLOR*/, c) >= 0) return TColor(c);
  return clWindow;
}

TColor kxBarGetThemedEditTextColor(std::uintptr_t Theme, int State) {
  COLORREF c = 0;
  if (Theme && GetThemeColor(HTHEME(Theme), 1, State, 3803 /*TMT_TEXTCOLOR*/, c) >= 0) return TColor(c);
  return State == 4 ? clGrayText : clWindowText;
}

TColor kxBarThemeToolbarColor() {
  COLORREF c = 0;
  HTHEME t = kxOpenThemeOfKind(tckToolBar);
  if (t && GetThemeColor(t, 0, 0, 3802, c) >= 0) return TColor(c);
  return TColor(COLOR_BTNFACE);
}

namespace {
constexpr int kThemeTrueSize = 1;  // the part's true size (0 is its minimum)

// Zero in both directions means no theme or a failed query. The callers take that as the sign to
// use system metrics.
SIZE ThemePartSizeOf(TkxThemeClassKind Kind, int Part, int State) {
  SIZE s{0, 0};
  HTHEME t = kxOpenThemeOfKind(Kind);
  if (!t) return s;
  HDC dc = GetDC(nullptr);
  if (GetThemePartSize(t, dc, Part, State, kThemeTrueSize, s) < 0) s = SIZE{0, 0};
  ReleaseDC(nullptr, dc);
  return s;
}
}  // namespace

void kxBarGetThemeCloseButtonSize(TSize& Size) {
  SIZE s = ThemePartSizeOf(tckWindow, 19, 1);
  if (s.cx <= 0 || s.cy <= 0) s = SIZE{GetSystemMetrics(SM_CXSMSIZE), GetSystemMetrics(SM_CYSMSIZE)};
  Size.cx = s.cx;
  Size.cy = s.cy;
}

// R is both input and result: it enters as the available area and leaves as the button's own
// rectangle, centred vertically and placed at the left for sides 1 and 3, at the right otherwise.
void kxBarDrawThemeCloseButton(HDC DC, TRect& R, bool Hot, int Side, bool Pressed) {
  TSize s;
  kxBarGetThemeCloseButtonSize(s);
  int top = (R.top + R.bottom - s.cy) / 2;
  int left = Side == 1 || Side == 3 ? R.left : R.right - s.cx;
  R = TRect{left, top, left + s.cx, top + s.cy};
  FillRect(DC, &R, GetSysColorBrush(COLOR_BTNFACE));
  HTHEME t = kxOpenThemeOfKind(tckWindow);
  int state = Pressed ? 3 : Hot ? 2 : 1;
  // A theme that fails to draw falls through to the classic button, which shows the pressed state
  // but has no hot look.
  if (t && DrawThemeBackground(t, DC, 19, state, R) >= 0) return;
  TRect r = R;
  DrawFrameControl(DC, &r, DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_FLAT | (Pressed ? DFCS_PUSHED : 0));
}

void kxBarGetThemeSizeBoxSize(TSize& Size) {
  SIZE s = ThemePartSizeOf(tckScrollBar, 10, 1);
  if (s.cx <= 0 || s.cy <= 0) s = SIZE{GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)};
  // Adds a margin of one pixel on each side; kxBarDrawThemeSizeBox takes the same 2 off again, so
  // the two must change together.
  Size.cx = s.cx + 2;
  Size.cy = s.cy + 2;
}

// Corner 0 is top left, 1 top right, 2 bottom left, and other values mean bottom right. R is moved
// to the box's actual place in that corner, so callers get back the area that was drawn.
void kxBarDrawThemeSizeBox(HDC DC, TRect& R, int Corner) {
  TSize s;
  kxBarGetThemeSizeBoxSize(s);
  int left = Corner == 0 || Corner == 2 ? R.left : R.right - s.cx;
  int top = Corner == 0 || Corner == 1 ? R.top : R.bottom - s.cy;
  R = TRect{left, top, left + s.cx, top + s.cy};
  FillRect(DC, &R, GetSysColorBrush(COLOR_BTNFACE));
  // the part points to the bottom right; turned over into its corner
  int w = s.cx - 2, h = s.cy - 2;
  TkxPixels box(w, h);
  box.Fill(GetSysColor(COLOR_BTNFACE));
  TRect all{0, 0, w, h};
  HTHEME t = kxOpenThemeOfKind(tckScrollBar);
  if (!t || DrawThemeBackground(t, box.DC(), 10, 1, all) < 0)
    DrawFrameControl(box.DC(), &all, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  bool flipX = Corner == 0 || Corner == 2, flipY = Corner == 0 || Corner == 1;
  // A negative width or height mirrors the picture, and the copy then has to start from the far
  // edge instead of the near one.
  StretchBlt(DC, flipX ? left + 1 + w : left + 1, flipY ? top + 1 + h : top + 1, flipX ? -w : w, flipY ? -h : h,
             box.DC(), 0, 0, w, h, SRCCOPY);
}

// Creates a new font each time, and the caller has to delete it.
HFONT kxBarCopyFontHandle(TFont* Font) {
  LOGFONTA lf = Font->LogFont();
  return CreateFontIndirectA(&lf);
}

void kxBarCreateMenuFont(TFont* Font, HFONT& Handle, bool Scaled) {
  // Handle must be null or a font that is no longer selected anywhere, as it is deleted before the
  // new one exists. With a null Font it stays null.
  if (Handle) DeleteObject(Handle);
  Handle = nullptr;
  if (!Font) return;
  if (Scaled) {
    LOGFONTA lf = Font->LogFont();
    LOGFONTA title;
    SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof(title), &title, 0);
    // Keeps face and style but takes the height of the icon title font. Negative heights measure
    // the characters, so the test sets a least size of 11: -9 becomes -11 while -13 stays.
    lf.lfHeight = title.lfHeight;
    if (lf.lfHeight > -11) lf.lfHeight = -11;
    Handle = CreateFontIndirectA(&lf);
  } else {
    Handle = kxBarCopyFontHandle(Font);
  }
}

// ---------------------------------------------------------------------------
// start-up and shut-down

void kxBarInitUtils() {
  TUtilState& s = US();
  // Repeated calls do nothing until kxBarDoneUtils clears the flag, after which the set-up can run
  // again.
  if (s.Initialised) return;
  s.Initialised = true;
  OSVERSIONINFOA vi;
  GetVersionExA(&vi);
  kxBarIsWin9x = vi.dwPlatformId == 1;
  kxBarIsWin95 = vi.dwPlatformId == 1 && vi.dwMinorVersion == 0;
  // True for platform 1 with a non-zero minor version and for NT with major version exactly 5; NT
  // 4 and 6 both give false.
  kxBarHasMenuItemBitmaps = (vi.dwPlatformId == 1 && vi.dwMinorVersion != 0) ||
                            (vi.dwPlatformId == VER_PLATFORM_WIN32_NT && vi.dwMajorVersion == 5);
  // Looked up at run time, so the program also starts where an export is missing, and that pointer
  // is simply null. The library is not released, which keeps the addresses valid.
  if (HMODULE user = LoadLibraryA("USER32")) {
    kxBarTrackMouseEventProc = reinterpret_cast<BOOL (*)(TRACKMOUSEEVENT*)>(GetProcAddress(user, "TrackMouseEvent"));
    kxBarUpdateLayeredWindowProc = reinterpret_cast<decltype(kxBarUpdateLayeredWindowProc)>(
        GetProcAddress(user, "UpdateLayeredWindow"));
    kxBarAnimateWindowProc =
        reinterpret_cast<decltype(kxBarAnimateWindowProc)>(GetProcAddress(user, "AnimateWindow"));
    kxBarSetLayeredWindowAttributesProc = reinterpret_cast<decltype(kxBarSetLayeredWindowAttributesProc)>(
        GetProcAddress(user, "SetLayeredWindowAttributes"));
  }
  kxBarRefreshSystemResources();
  kxBarStopSound();
  // The stop just made was recorded as kind 2 with a count of 1; resetting afterwards makes the
  // record start empty.
  s.LastSound = -1;
  s.SoundCount = 0;
}

void kxBarDoneUtils() {
  TUtilState& s = US();
  // Managers still alive go with the list.
  while (!s.Managers.empty()) {
    TkxBarManager* m = s.Managers.back();
    m->Free();
    // Guarantees progress even if the manager did not take itself off the list when freed; the
    // pointer is compared, not used.
    std::erase(s.Managers, m);
  }
  // The items are forgotten here, not freed. The registry and the serial counter keep their
  // contents, so a reference from before can't match a control created after a new start.
  s.TempItems.clear();
  // Tracking ends without a leave message, unlike in kxBarEndMouseTracking.
  if (s.TrackTimer) KillTimer(nullptr, s.TrackTimer);
  s.TrackTimer = 0;
  s.Tracked = nullptr;
  if (s.Checker) DeleteObject(s.Checker);
  if (s.CheckerBitmap) DeleteObject(s.CheckerBitmap);
  s.Checker = nullptr;
  s.CheckerBitmap = nullptr;
  s.Active = TkxBarControlRef();
  kxBarFullMenusShown = false;
  s.Initialised = false;
}
