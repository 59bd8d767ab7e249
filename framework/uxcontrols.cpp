/*
 * Gives a windowed control its own scroll bars, border, focus rules, pop-up menus, middle-button
 * panning and two kinds of dragging. Messages enter through WndProc, pass through the class
 * library, and then reach the steps that must come last, such as AfterMouseDown. Scroll bar values
 * go from SetScrollBarInfo into each bar's Data, and UpdateScrollBars applies them to the real
 * bars and lays those out. An own drag moves FDragAndDropState from odsNone, sometimes by way of
 * odsStarting, to odsDragging, and FinishDragAndDrop ends it. Handlers may destroy the control, so
 * many methods copy the shared FAlive flag and leave the members alone once it is false.
 */
#include "framework/uxcontrols.h"

#include <algorithm>
#include <cstdlib>

#include "framework/uxclasses.h"
#include "framework/uxdragdrop.h"
#include "framework/uxscrollbar.h"
#include "framework/uxtimers.h"
#include "framework/uxwinutils.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/gdi/gdi.h"
#include "platform/rtl/resources.h"
#include "platform/win/system.h"

namespace {

// The drag object now over a TuxControl, not owned here. DragOver sets it and clears it on
// dsDragLeave; ScrollWindow and WMPaint use it to hide the drag image while the pixels under it
// change.
TDragObject* g_currentDragObject = nullptr;
// Null until uxSetDesignerModifiedProc is called; both notifying routines test it first.
TuxDesignerModifiedProc g_designerModified = nullptr;

// Waits for the mouse to leave a small square around the press point C
// (screen; the cursor may already be past it when input was queued) ("drag"),
// for a button release ("click") or for Escape or a lost capture ("cancel").
bool DetectDrag(HWND Wnd, POINT c) {
  // At least 1, so that the square is never empty. With 4 and a press at x = 100 the square spans
  // 96 to 104; PtInRect leaves out the right and bottom edges, so x = 104 already counts as a drag
  // and x = 96 does not.
  int t = std::max(1, GetSystemMetrics(SM_CXDRAG));
  RECT square{c.x - t, c.y - t, c.x + t, c.y + t};
  // The capture brings in moves made outside the window, and losing it is what ends the loop when
  // another window takes the mouse.
  SetCapture(Wnd);
  bool drag = false;
  try {
    MSG msg;
    while (GetCapture() == Wnd) {
      // Zero means WM_QUIT. It is posted again so that the outer message loop sees it too and the
      // program still ends.
      if (!GetMessageA(&msg, nullptr, 0, 0)) {
        PostQuitMessage(int(msg.wParam));
        break;
      }
      bool done = false;
      switch (msg.message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
          if (msg.wParam == VK_ESCAPE) done = true;
          break;
        case WM_MOUSEMOVE:
          {
            POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            // A mouse message carries client coordinates of its own window, while the square is in
            // screen coordinates.
            if (msg.hwnd) ClientToScreen(msg.hwnd, &p);
            if (!PtInRect(&square, p)) {
              drag = true;
              done = true;
            }
          }
          break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
          done = true;
          break;
      }
      // The message that ends the wait is dispatched as well, so its window still gets the button
      // release or the Escape.
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      if (done) break;
    }
  } catch (const EInvalidOperation&) {
    drag = false;  // the queue can deliver nothing more: treat as cancelled
  }
  // Released only while it is still ours; a capture that someone else took meanwhile must stay.
  if (GetCapture() == Wnd) ReleaseCapture();
  return drag;
}

}  // namespace

// ---------------------------------------------------------------------------
// helpers

void uxSetPopupMenuLink(TComponent* Owner, TComponent*& Link, TComponent* Menu) {
  // A component that is no kind of menu counts as nil, so it clears the link. The free
  // notification makes Owner hear of the menu's end, and Owner's Notification must then clear
  // Link.
  if (Menu && !dynamic_cast<TPopupMenu*>(Menu) && !dynamic_cast<IuxPopupMenu*>(Menu)) Menu = nullptr;
  if (Menu == Link) return;
  if (Link) Link->RemoveFreeNotification(Owner);
  Link = Menu;
  if (Link) Link->FreeNotification(Owner);
}

// Returns whether a menu took the request, so that the caller can pass an unanswered one on. A
// menu with the IuxPopupMenu interface is tried first and is not asked for AutoPopup.
bool ShowPopupMenu(TControl* Caller, TComponent* Menu, int X, int Y) {
  if (!Menu) return false;
  if (auto* um = dynamic_cast<IuxPopupMenu*>(Menu)) {
    um->Popup(X, Y);
    return true;
  }
  // A class-library menu pops up only when its automatic pop-up is on.
  if (auto* pm = dynamic_cast<TPopupMenu*>(Menu); pm && pm->AutoPopup()) {
    // Set before Popup, because handlers that run while the menu is open may ask which control it
    // belongs to.
    pm->SetPopupComponent(Caller);
    pm->Popup(X, Y);
    return true;
  }
  return false;
}

bool IsPopupMenuShortCut(TComponent* Menu, TWMKey& Message) {
  if (!Menu) return false;
  if (auto* um = dynamic_cast<IuxPopupMenu*>(Menu)) return um->IsShortCut(Message);
  if (auto* pm = dynamic_cast<TPopupMenu*>(Menu)) return pm->IsShortCut(Message);
  return false;
}

// The comparison is strict and both axes must pass: with a system distance of 4, an offset of 3 is
// still inside and an offset of 4 is outside.
bool uxIsInDragThreshold(const TPoint& P, int X, int Y) {
  int cx = std::max(1, GetSystemMetrics(SM_CXDRAG)), cy = std::max(1, GetSystemMetrics(SM_CYDRAG));
  return std::abs(X - P.x) < cx && std::abs(Y - P.y) < cy;
}

// Paints at once what is already invalid, children included, and invalidates nothing itself. The
// handle test comes first so that asking for Handle does not create a window.
void uxRedrawWindowNow(TWinControl* Control) {
  if (Control && Control->HandleAllocated())
    RedrawWindow(Control->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

TDragObject* uxCurrentDragObject() { return g_currentDragObject; }

void uxSetDesignerModifiedProc(TuxDesignerModifiedProc Proc) { g_designerModified = Proc; }

// Tells the designer without looking at component states; TuxControl::NotifyDesignerModified is
// the variant that stays silent during loading, writing and destruction.
void uxNotifyFormDesignerModified(TCustomForm* Form) {
  if (Form && g_designerModified) g_designerModified(Form);
}

// ---------------------------------------------------------------------------
// mouse-leave tracking

// Polls the cursor while it is over the control, so that the control hears of
// the mouse leaving even when no idle pass of the application notices it
// (modal loops, the mouse leaving for another program's window). The poll
// sends the control CM_MOUSELEAVE itself; nothing more is to be done here.
class TuxControl::TMouseTracker : public IuxMouseTrackingCaller {
 public:
  void MouseLeave() override {}
};

// ---------------------------------------------------------------------------
// construction

TuxControl::TuxControl(TComponent* AOwner) : TCustomControl(AOwner) {
  FCanvas = std::make_unique<TuxCanvas>(TCustomControl::Canvas());
  FDefaultCursor = Cursor();
  // The handler captures this. The control owns the look-and-feel and frees it in its destructor,
  // so the captured pointer lasts as long as the handler does.
  FLookAndFeel = std::make_unique<TuxLookAndFeel>(this);
  FLookAndFeel->OnChanged = [this](TuxLookAndFeel* Sender, TuxLookAndFeelValues Changed) {
    OnLookAndFeelChanged(Sender, Changed);
  };
  FTabStop = MayFocus();
  FControlStyle << csParentBackground;
  FMouseTracker = std::make_unique<TMouseTracker>();
}

void TuxControl::AfterConstruction() {
  TCustomControl::AfterConstruction();
  // The constructor's TabStop came from this class's MayFocus; the
  // descendant's answer replaces it, unless the descendant's constructor
  // cleared TabStop itself.
  if (FTabStop) FTabStop = MayFocus();
  ApplyDescendantDefaults();
}

// What depends on the descendant's answers; once, at the first chance after
// construction (AfterConstruction, or the window's creation for controls made
// without it).
void TuxControl::ApplyDescendantDefaults() {
  // The flag is set before the work, so a call that comes back in from within the work returns at
  // once.
  if (FDescendantDefaultsApplied) return;
  FDescendantDefaultsApplied = true;
  if (HasDragImages()) FControlStyle << csDisplayDragImage;
  CreateScrollBars();
}

// FAlive turns false first, so that callers further up the stack that hold a copy stop using the
// control. Tracking and a running drag end next, while the members they may call into still exist;
// the canvases and the look-and-feel go after the scroll bars.
TuxControl::~TuxControl() {
  *FAlive = false;
  FMouseTracker.reset();  // ends any tracking before the window goes
  if (Dragging()) EndDrag(false);
  // Cleared only when the drag is this control's own; a drag begun by another control keeps its
  // object.
  if (g_currentDragObject && g_currentDragObject == DragObject() && DragControl() == this) g_currentDragObject = nullptr;
  delete FDragAndDropObject;
  FDragAndDropObject = nullptr;
  DestroyScrollBars();
  FFontListeners.clear();
  FActiveCanvas.reset();
  FCanvas.reset();
  FLookAndFeel.reset();
  uxClearObjectLinks(this);
}

void TuxControl::BeforeDestruction() {
  // Sets csDestroying before the inherited code runs, so that IsDestroying is already true and
  // UpdateScrollBars does nothing from here on.
  if (!ComponentState().Contains(csDestroying)) Destroying();
  TCustomControl::BeforeDestruction();
}

// Creates both bars and the size grip together or not at all, so FHScrollBar alone tells whether
// all three exist. It may be called at any time: a second call, or one while HasScrollBars is
// false, does nothing.
void TuxControl::CreateScrollBars() {
  if (FHScrollBar || !HasScrollBars()) return;
  FHScrollBar = new TuxControlScrollBar(this);
  FHScrollBar->SetKind(sbHorizontal);
  FVScrollBar = new TuxControlScrollBar(this);
  FVScrollBar->SetKind(sbVertical);
  FVScrollBar->SetWidth(GetSystemMetrics(SM_CXVSCROLL));
  FSizeGrip = new TuxSizeGrip(this);
  // Paired with RemoveControl in DestroyScrollBars, which runs under the same condition that the
  // bars exist.
  uxSettingsController()->AddControl(this);
}

void TuxControl::DestroyScrollBars() {
  if (FHScrollBar) uxSettingsController()->RemoveControl(this);
  // Unparent first: the parent must forget them while they are whole.
  for (TControl* c : {static_cast<TControl*>(FSizeGrip), static_cast<TControl*>(FVScrollBar),
                      static_cast<TControl*>(FHScrollBar)})
    if (c) c->SetParent(nullptr);
  delete FSizeGrip;
  delete FVScrollBar;
  delete FHScrollBar;
  FSizeGrip = nullptr;
  FVScrollBar = FHScrollBar = nullptr;
}

void TuxControl::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Leaves the areas of child windows out of the control's own painting, so that it does not draw
  // over them.
  Params.Style |= WS_CLIPCHILDREN;
}

void TuxControl::CreateWnd() {
  FCreatingWindow = true;
  try {
    TCustomControl::CreateWnd();
  } catch (...) {
    // The flag must drop on failure too, or the control would look as if it were still creating
    // its window.
    FCreatingWindow = false;
    throw;
  }
  FCreatingWindow = false;
  ApplyDescendantDefaults();
  InitInternalControls();
}

void TuxControl::InitInternalControls() {
  if (!HasScrollBars()) return;
  // Needed when HasScrollBars has become true since construction. After this call the three
  // pointers are set, so they are used below without a test.
  CreateScrollBars();
  FHScrollBar->SetParent(this);
  FVScrollBar->SetParent(this);
  FSizeGrip->SetParent(this);
}

bool TuxControl::IsInternalControl(TControl* Control) {
  return Control && (Control == FHScrollBar || Control == FVScrollBar || Control == FSizeGrip);
}

// With a window the answer is the control's own canvas; without one it is a screen canvas made on
// first use. The screen canvas is freed at the first call after the window exists, so a caller
// must not keep the pointer across window creation.
TuxCanvas* TuxControl::GetActiveCanvas() {
  if (HandleAllocated()) {
    FActiveCanvas.reset();
    return FCanvas.get();
  }
  if (!FActiveCanvas) FActiveCanvas = std::make_unique<TuxScreenCanvas>();
  return FActiveCanvas.get();
}

void uxInitControls() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterProps<TuxControl>([](TPropBuilder<TuxControl>& p) {
    p.Prop("BorderStyle", &TuxControl::BorderStyle, &TuxControl::SetBorderStyle).Default(uxcbsNone);
    p.Prop("LookAndFeel", &TuxControl::LookAndFeel, &TuxControl::SetLookAndFeel);
    p.Prop("PopupMenu", &TuxControl::PopupMenu, &TuxControl::SetPopupMenu);
  });
}

// ---------------------------------------------------------------------------
// settings

void TuxControl::SetPopupMenu(TComponent* Value) { uxSetPopupMenuLink(this, FUxPopupMenu, Value); }

void TuxControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // The pointer is simply dropped: going through SetPopupMenu would call RemoveFreeNotification on
  // a component that is already being freed.
  if (Operation == opRemove && AComponent == FUxPopupMenu) FUxPopupMenu = nullptr;
}

// The border width is part of GetClientBounds, so a new style moves the client area as well as
// needing a repaint.
void TuxControl::SetBorderStyle(TuxControlBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  BoundsChanged();
  Invalidate();
}

void TuxControl::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  BoundsChanged();
}

void TuxControl::SetExplicitBounds(const TRect& Value) {
  // A rectangle that is not empty overrides the window's size in GetBounds; an empty one hands the
  // choice back to the window.
  FBounds = Value;
  BoundsChanged();
}

void TuxControl::OnLookAndFeelChanged(TuxLookAndFeel* Sender, TuxLookAndFeelValues Changed) {
  LookAndFeelChanged(Sender, Changed);
}

TuxLookAndFeelPainterClass TuxControl::GetPainter() { return FLookAndFeel->GetPainter(); }

void TuxControl::AddFontListener(IuxFontListener* Listener) {
  // A listener is kept once however often it is added, so one notice reaches it and one removal is
  // enough.
  if (Listener && std::find(FFontListeners.begin(), FFontListeners.end(), Listener) == FFontListeners.end())
    FFontListeners.push_back(Listener);
}

void TuxControl::RemoveFontListener(IuxFontListener* Listener) {
  FFontListeners.erase(std::remove(FFontListeners.begin(), FFontListeners.end(), Listener), FFontListeners.end());
}

void TuxControl::InvalidateRect(const TRect& R, bool EraseBackground) {
  if (!HandleAllocated()) return;
  RECT r = R;
  ::InvalidateRect(Handle(), &r, EraseBackground);
}

void TuxControl::InvalidateRegion(TuxRegion* Region, bool EraseBackground) {
  if (!HandleAllocated() || !Region || Region->IsEmpty()) return;
  InvalidateRgn(Handle(), Region->Handle(), EraseBackground);
}

void TuxControl::NotifyDesignerModified() {
  if (!IsDesigning() || !g_designerModified) return;
  // One loading, writing or dying ancestor is enough to keep quiet: a panel that changes while its
  // form is being loaded is not an edit, although the panel itself may have finished loading.
  for (TControl* c = this; c; c = c->Parent())
    for (TComponentStateItem s : {csLoading, csWriting, csDestroying})
      if (c->ComponentState().Contains(s)) return;
  if (TCustomForm* f = GetParentForm(this)) g_designerModified(f);
}

void TuxControl::AddChildComponent(TuxControlChildComponent* Component) {
  if (Component) Component->SetControl(this);
}

void TuxControl::RemoveChildComponent(TuxControlChildComponent* Component) {
  if (Component) Component->SetControl(nullptr);
}

// Posts a mouse move at the cursor's present place, so that MouseMove runs and picks the cursor
// through GetCursor. The effect comes when the queue is processed, not before this method returns.
void TuxControl::UpdateCursor() {
  if (!HandleAllocated()) return;
  POINT p;
  GetCursorPos(&p);
  ::ScreenToClient(Handle(), &p);
  PostMessageA(Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
}

// ---------------------------------------------------------------------------
// geometry

int TuxControl::GetBorderSize() {
  if (FBorderStyle == uxcbsNone) return 0;
  TuxLookAndFeelPainterClass p = GetPainter();
  return p ? p->GetBorderWidth() : 0;
}

// Takes the first source that applies: the explicit bounds, the window's client area, or the plain
// width and height while there is no window.
TRect TuxControl::GetBounds() {
  if (!uxIsRectEmpty(FBounds)) return FBounds;
  if (HandleAllocated()) return ClientRect();
  return uxRect(0, 0, Width(), Height());
}

// Takes off the border, then the visible bars at the bottom and right. Bounds of 200 by 100 with a
// border of 2 and bars 16 thick give (2, 2, 182, 82).
TRect TuxControl::GetClientBounds() {
  TRect r = GetBounds();
  int b = GetBorderSize();
  r = uxInflated(r, -b, -b);
  if (IsHScrollBarVisible()) r.bottom -= FHScrollBar->Height();
  if (IsVScrollBarVisible()) r.right -= FVScrollBar->Width();
  return r;
}

// The strip just below the client area. In the example of GetClientBounds this is (2, 82, 182,
// 98), which ends at the inner edge of the border.
TRect TuxControl::GetHScrollBarBounds() {
  TRect c = GetClientBounds();
  return uxRect(c.left, c.bottom, c.right, c.bottom + (FHScrollBar ? FHScrollBar->Height() : 0));
}

TRect TuxControl::GetVScrollBarBounds() {
  TRect c = GetClientBounds();
  return uxRect(c.right, c.top, c.right + (FVScrollBar ? FVScrollBar->Width() : 0), c.bottom);
}

// The corner where the two strips meet: columns from the vertical bar and rows from the horizontal
// one, so (182, 82, 198, 98) in the same example.
TRect TuxControl::GetSizeGripBounds() {
  TRect h = GetHScrollBarBounds(), v = GetVScrollBarBounds();
  return uxRect(v.left, h.top, v.right, h.bottom);
}

// With the vertical bar hidden the wheel scrolls nothing here, and DoMouseWheel leaves the message
// to others.
TuxWheelScrollKind TuxControl::GetMouseWheelScrollingKind() {
  return IsVScrollBarVisible() ? wskVertical : wskNone;
}

void TuxControl::Resize() {
  TCustomControl::Resize();
  BoundsChanged();
}

// ---------------------------------------------------------------------------
// scroll bars

bool TuxControl::IsHScrollBarVisible() const {
  if (!FHScrollBar) return false;
  // During CalculateScrollBarsParams the planned visibility counts, not the real one.
  // GetClientBounds then measures the layout being tried, which is what the repeated passes rely
  // on.
  return FCalculatingScrollBarsParams ? FHScrollBar->Data.Visible : FHScrollBar->Visible();
}

bool TuxControl::IsVScrollBarVisible() const {
  if (!FVScrollBar) return false;
  return FCalculatingScrollBarsParams ? FVScrollBar->Data.Visible : FVScrollBar->Visible();
}

// Writes only to the bar's Data; the bar itself changes when UpdateScrollBars calls ApplyData.
// There are three outcomes: not allowed gives hidden, fitting content gives hidden or disabled
// depending on AllowHide, and anything else gives a working bar. The first two return early and
// leave the old range and position in Data.
void TuxControl::SetScrollBarInfo(TScrollBarKind Kind, int Min, int Max, int Step, int Page, int Pos,
                                  bool AllowShow, bool AllowHide) {
  CreateScrollBars();
  // CreateScrollBars makes nothing when HasScrollBars is false.
  if (!FHScrollBar) return;
  TuxScrollBarData& d = Kind == sbHorizontal ? FHScrollBar->Data : FVScrollBar->Data;
  bool styleAllows = Kind == sbHorizontal ? (FScrollBars == ssHorizontal || FScrollBars == ssBoth)
                                          : (FScrollBars == ssVertical || FScrollBars == ssBoth);
  d.AllowShow = AllowShow && styleAllows;
  d.AllowHide = AllowHide;
  if (!d.AllowShow) {
    d.Visible = false;
    return;
  }
  // 64-bit range: Max - Min + 1 overflows for the widest ranges. A range the
  // bar itself would refuse (Max below the page) counts as content that fits.
  long long range = (long long)Max - Min + 1;
  // Min 0, Max 99 and Page 100 give a range of 100, so the content fits. Min -5, Max 3 and Page 5
  // give a range of 9, larger than the page, but Max is below the page and the bar is treated the
  // same way.
  if (Max < Min || Page >= range || Pos < Min || Max < Page) {
    if (AllowHide) {
      d.Visible = false;
    } else {
      d.Visible = true;
      d.Enabled = false;
    }
    return;
  }
  d.Min = Min;
  d.Max = Max;
  d.Position = Pos;
  d.PageSize = Page;
  // The bar's steps are 1..32767: a wider page must not wrap to a negative step.
  d.SmallChange = SmallInt(std::clamp(Step, 1, 32767));
  d.LargeChange = SmallInt(std::clamp(Page, 1, 32767));
  d.Enabled = true;
  d.Visible = true;
}

void TuxControl::CalculateScrollBarsParams() {
  // A nested call returns, because the running calculation already repeats until it settles. The
  // caller must have created the bars: they are used here without a test.
  if (FCalculatingScrollBarsParams) return;
  FCalculatingScrollBarsParams = true;
  try {
    FHScrollBar->Data.Visible = false;
    FVScrollBar->Data.Visible = false;
    // Each pass sees the client area the previous pass left. A descendant
    // whose answer keeps flipping would never settle: a few passes suffice
    // for any consistent one (one bar, then the other).
    for (int pass = 0; pass < 8; ++pass) {
      // Take a client area of 200 by 100, bars of 16 and content of 195 by 120. The first pass
      // shows the vertical bar, which leaves a width of 184; the second therefore shows the
      // horizontal bar too; the third changes nothing and ends the loop.
      bool h = FHScrollBar->Data.Visible, v = FVScrollBar->Data.Visible;
      InitScrollBarsParameters();
      if (h == FHScrollBar->Data.Visible && v == FVScrollBar->Data.Visible) break;
    }
    TuxScrollBarData &hd = FHScrollBar->Data, &vd = FVScrollBar->Data;
    // Both bars may be showing only because each takes room from the other. With bars of 16, pages
    // of 184 and 84 and ranges of 190 and 95, the pages would grow to 200 and 100 without the
    // bars, and both ranges would fit.
    if (hd.Visible && vd.Visible && hd.Enabled && vd.Enabled && hd.AllowHide && vd.AllowHide &&
        HidesScrollBarWhenContentFits(sbHorizontal) && HidesScrollBarWhenContentFits(sbVertical) &&
        (long long)hd.PageSize + FVScrollBar->Width() >= (long long)hd.Max - hd.Min + 1 &&
        (long long)vd.PageSize + FHScrollBar->Height() >= (long long)vd.Max - vd.Min + 1) {
      TuxScrollBarData h = hd, v = vd;
      // The page as it would be without the other bar now covers the range, so SetScrollBarInfo
      // takes its fitting branch and, as AllowHide is set, hides the bar.
      SetScrollBarInfo(sbHorizontal, h.Min, h.Max, h.SmallChange, h.PageSize + FVScrollBar->Width(), h.Position,
                       h.AllowShow, h.AllowHide);
      SetScrollBarInfo(sbVertical, v.Min, v.Max, v.SmallChange, v.PageSize + FHScrollBar->Height(), v.Position,
                       v.AllowShow, v.AllowHide);
    }
  } catch (...) {
    FCalculatingScrollBarsParams = false;
    throw;
  }
  FCalculatingScrollBarsParams = false;
}

// Calculates, applies and lays out the bars. Showing or hiding a bar changes the client area, and
// BoundsChanged may lead back here, so the method allows for nested calls: the outermost records
// what was visible at the start and the inner ones compare with it.
void TuxControl::UpdateScrollBars() {
  if (!HasScrollBars() || IsDestroying()) return;
  CreateScrollBars();
  if (FScrollBarsLockCount >= 1) {
    // While locked the request is only remembered; the last EndScrollBarsUpdate carries it out
    // once, however many came in.
    FUpdateScrollBarsNeeded = true;
    return;
  }
  bool outer = !FUpdatingScrollBars;
  if (outer) {
    FInitialHScrollBarVisible = FHScrollBar->Visible();
    FInitialVScrollBarVisible = FVScrollBar->Visible();
  }
  bool saved = FUpdatingScrollBars;
  FUpdatingScrollBars = true;
  // The visibility at the start of this level, used to see whether this level changed it.
  // FInitialHScrollBarVisible and FInitialVScrollBarVisible belong to the outermost level.
  bool h0 = FHScrollBar->Visible(), v0 = FVScrollBar->Visible();
  try {
    // Once an inner level has settled on a compromise, no level calculates again until the
    // outermost one resets the flag.
    if (!FInitialScrollBarsParamsTaken) {
      CalculateScrollBarsParams();
      // Example: the vertical bar was hidden, the outer level showed it, and the nested
      // calculation wants it hidden again. The plan equals the starting state, so applying it
      // would begin the cycle anew; the bar stays visible but disabled instead.
      if (!outer && FHScrollBar->Data.Visible == FInitialHScrollBarVisible &&
          FVScrollBar->Data.Visible == FInitialVScrollBarVisible) {
        // Stop the visibility flipping between nested updates: keep what
        // showed, disabled.
        FInitialScrollBarsParamsTaken = true;
        for (TuxControlScrollBar* b : {FHScrollBar, FVScrollBar}) {
          bool initial = b == FHScrollBar ? FInitialHScrollBarVisible : FInitialVScrollBarVisible;
          if (b->Visible() != initial) {
            b->SetVisible(true);
            b->SetEnabled(false);
          }
        }
      } else {
        FHScrollBar->ApplyData();
        FVScrollBar->ApplyData();
      }
    }
    // A changed visibility means a changed client area, so the whole control is told. Only when
    // nothing changed are the grip and the bars placed directly here.
    if (FHScrollBar->Visible() != h0 || FVScrollBar->Visible() != v0) {
      BoundsChanged();
    } else {
      FSizeGrip->SetVisible(FHScrollBar->Visible() && FVScrollBar->Visible());
      SetInternalControlsBounds();
      if (NeedsToBringInternalControlsToFront()) BringInternalControlsToFront();
    }
  } catch (...) {
    // Put back on failure too; otherwise the next call would take itself for a nested one and
    // compare with stale starting values.
    FUpdatingScrollBars = saved;
    if (outer) FInitialScrollBarsParamsTaken = false;
    throw;
  }
  FUpdatingScrollBars = saved;
  if (outer) FInitialScrollBarsParamsTaken = false;
}

void TuxControl::SetInternalControlsBounds() {
  if (!FHScrollBar) return;
  if (FHScrollBar->Visible()) FHScrollBar->SetBoundsRect(GetHScrollBarBounds());
  if (FVScrollBar->Visible()) FVScrollBar->SetBoundsRect(GetVScrollBarBounds());
  if (FSizeGrip->Visible()) FSizeGrip->SetBoundsRect(GetSizeGripBounds());
}

void TuxControl::BringInternalControlsToFront() {
  if (!FHScrollBar) return;
  FHScrollBar->BringToFront();
  FVScrollBar->BringToFront();
  FSizeGrip->BringToFront();
}

void TuxControl::BeginScrollBarsUpdate() {
  // Only the outermost lock clears the request, so one made before an inner lock begins is not
  // lost.
  if (FScrollBarsLockCount == 0) FUpdateScrollBarsNeeded = false;
  ++FScrollBarsLockCount;
}

void TuxControl::EndScrollBarsUpdate() {
  // An end without a begin is ignored, so the count cannot go below zero.
  if (FScrollBarsLockCount < 1) return;
  if (--FScrollBarsLockCount == 0 && FUpdateScrollBarsNeeded) UpdateScrollBars();
}

void TuxControl::ScrollWindow(int DX, int DY, const TRect& R) {
  if (!HandleAllocated()) return;
  TDragObject* d = g_currentDragObject;
  // The image is part of the pixels on the screen, so it would be moved along with the content if
  // it stayed visible.
  if (d) d->HideDragImage();
  RECT r = R;
  // Moves the pixels of R and invalidates the uncovered strip, so only that part has to be painted
  // again.
  ScrollWindowEx(Handle(), DX, DY, &r, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
  if (d) d->ShowDragImage();
}

// Scrolls by one line: 1 is left, 2 right, 3 up, 4 down and 0 nothing. PanContent and DoMouseWheel
// use the same codes.
void TuxControl::ScrollContent(int Direction) {
  if (Direction == 0 || !HasScrollBars() || !FHScrollBar) return;
  TScrollBarKind kind = Direction <= 2 ? sbHorizontal : sbVertical;
  TScrollCode code = (Direction == 1 || Direction == 3) ? scLineUp : scLineDown;
  int pos = (kind == sbHorizontal ? FHScrollBar : FVScrollBar)->Position();
  std::shared_ptr<bool> alive = FAlive;
  Scroll(kind, code, pos);
  // Paints before the next step, so that repeated calls scroll visibly. Scroll may have run a
  // handler that destroyed the control, hence the test.
  if (*alive) Update();
}

// Arrives by post from WMNCCalcSize. BoundsChanged runs only when a size really differs, so
// frequent messages cost little and cannot keep triggering each other.
void TuxControl::UXMScrollBarSizeChanged(TMessage&) {
  if (!HasScrollBars() || !FHScrollBar) return;
  int h = GetSystemMetrics(SM_CYHSCROLL), w = GetSystemMetrics(SM_CXVSCROLL);
  if (FHScrollBar->Height() != h || FVScrollBar->Width() != w) {
    FHScrollBar->SetHeight(h);
    FVScrollBar->SetWidth(w);
    BoundsChanged();
  }
}

// ---------------------------------------------------------------------------
// focus and mouse

bool TuxControl::CanFocusOnClick() { return !IsDesigning() && FFocusOnClick && MayFocus() && CanFocus(); }

// A control without a form needs only its own consent; otherwise the form must be able to take the
// focus, enabled and visible.
bool TuxControl::CanFocusInForm() {
  if (!CanFocus()) return false;
  TCustomForm* f = GetParentForm(this);
  return !f || (f->CanFocus() && f->Enabled() && f->Visible());
}

// With manual dragging any release counts as a click; with automatic dragging it must lie in the
// area of the press, since leaving that area means a drag.
bool TuxControl::IsClickAt(int X, int Y) { return DragMode() == dmManual || IsMouseInPressedArea(X, Y); }

// While an own drag runs or a button is held, the control claims the mouse in design mode, so that
// it can finish what it began.
bool TuxControl::GetDesignHitTest(int, int, TShiftState) {
  return FDragAndDropState != odsNone || FMouseButtonPressed;
}

void TuxControl::SetMouseCaptureObject(TObject* Value) {
  if (Value == FMouseCaptureObject) return;
  // The old object hears of its loss before it is replaced.
  if (auto* old = dynamic_cast<IuxMouseCaptureObject*>(FMouseCaptureObject)) old->MouseCaptureLost();
  FMouseCaptureObject = Value;
  if (Value) {
    SetMouseCapture(true);
  } else {
    bool had = MouseCapture();
    SetMouseCapture(false);
    // Giving up the capture before a drag has really begun cancels the drag through WMCancelMode.
    // The field is nil by then, so the SetMouseCaptureObject(nullptr) reached from there returns
    // at once.
    if (had && FDragAndDropState == odsStarting) Perform(WM_CANCELMODE, 0, 0);
  }
}

void TuxControl::CancelMouseOperations() {
  FMouseButtonPressed = false;
  SetMouseCaptureObject(nullptr);
}

void TuxControl::EndMouseOperations() {
  // Before the capture is dropped: in the odsStarting state SetMouseCaptureObject(nullptr) would
  // send WM_CANCELMODE, but here the state is odsNone by then.
  FinishDragAndDrop(true);
  SetMouseCaptureObject(nullptr);
}

void TuxControl::FocusChanged() {
  if (OnFocusChanged) OnFocusChanged(this);
}

void TuxControl::FontChanged() {
  std::shared_ptr<bool> alive = FAlive;
  // A listener may remove others (or itself) while it is told: only those
  // still listening are told.
  for (IuxFontListener* l : std::vector<IuxFontListener*>(FFontListeners)) {
    if (std::find(FFontListeners.begin(), FFontListeners.end(), l) == FFontListeners.end()) continue;
    l->FontChanged(this, Font());
    if (!*alive) return;
  }
  Invalidate();
}

void TuxControl::MouseEnter(TControl* Control) {
  if (OnMouseEnter) OnMouseEnter(this, Control);
}

void TuxControl::MouseLeave(TControl* Control) {
  if (OnMouseLeave) OnMouseLeave(this, Control);
}

void TuxControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  std::shared_ptr<bool> alive = FAlive;
  FMouseDownPos = {X, Y};
  bool dbl = Shift.Contains(ssDouble);
  if (!dbl && CanFocusOnClickAt(X, Y)) {
    // Taking the focus can move the control, for example when a parent scrolls it into view, so
    // the old place is kept for the correction below.
    TRect before = BoundsRect();
    SetFocus();
    if (!*alive) return;
    TCustomForm* form = GetParentForm(this);
    // The form may already count this control as its active one while Windows has the focus
    // elsewhere; then the window is focused directly.
    if (form && form->ActiveControl() == this && !IsFocused()) ::SetFocus(Handle());
    if (!*alive) return;
    // The focus was refused, for example by the control that had it. The press then ends here: no
    // drag starts and no handler hears of it.
    if (!IsFocused() && !MayProcessUnfocusedMouseDown()) {
      if (MouseCapture()) SetMouseCapture(false);
      return;
    }
    // Keeps the point at the same place on the screen. If Left went from 50 to 30, X grows by 20.
    X += before.left - Left();
    Y += before.top - Top();
  }
  // A single left press may start an own drag: at once when the object asks for it, else in the
  // odsStarting state until MouseMove leaves the press area. Any other press cancels a drag that
  // was left over.
  if (Button == mbLeft && !dbl && StartDragAndDrop(TPoint{X, Y})) {
    TuxDragAndDropObject* o = GetDragAndDropObject();
    if (o->StartImmediately())
      BeginDragAndDrop();
    else
      SetDragAndDropState(odsStarting);
  } else {
    FinishDragAndDrop(false);
  }
  if (!*alive) return;
  BeforeMouseDown(Button, Shift, X, Y);
  if (!*alive) return;
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // Set only if the capture survived the handlers, which may have opened a dialog or released the
  // mouse.
  if (*alive && HandleAllocated() && MouseCapture()) FMouseButtonPressed = true;
}

void TuxControl::MouseMove(TShiftState Shift, int X, int Y) {
  std::shared_ptr<bool> alive = FAlive;
  // Kept aside and put back, so that a cursor chosen for one point does not become the default
  // cursor.
  TCursor def = FDefaultCursor;
  SetCursor(GetCursor(X, Y));
  FDefaultCursor = def;
  TCustomControl::MouseMove(Shift, X, Y);
  if (!*alive) return;
  // The state is odsDragging after this, so the very move that leaves the press area also delivers
  // the first drag step below.
  if (FDragAndDropState == odsStarting && !IsMouseInPressedArea(X, Y)) BeginDragAndDrop();
  if (!*alive) return;
  if (FDragAndDropState == odsDragging) {
    bool accepted = false;
    DragAndDrop(TPoint{X, Y}, accepted);
  }
}

void TuxControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  std::shared_ptr<bool> alive = FAlive;
  FMouseButtonPressed = false;
  // The drag is completed as accepted before the inherited call, so OnMouseUp handlers already
  // find the control out of it.
  EndMouseOperations();
  if (!*alive) return;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

// Called by WndProc once the press has been handled in full, because both branches run message
// loops of their own. The middle button pans; the left one waits for a real drag gesture before it
// begins an automatic drag.
void TuxControl::AfterMouseDown(TMouseButton Button, int X, int Y) {
  if (Button == mbMiddle) {
    PanContent(X, Y);
    return;
  }
  // A handler may have released the capture or destroyed the window during the press; then there
  // is no gesture left to wait for.
  if (Button != mbLeft || DragMode() != dmAutomatic || !HandleAllocated() || !MouseCapture()) return;
  if (IsDesigning() && !AllowAutoDragAndDropAtPoint(X, Y, TShiftState())) return;
  if (!CanDrag(X, Y)) return;
  std::shared_ptr<bool> alive = FAlive;
  TPoint press = ClientToScreen(TPoint{X, Y});
  // DetectDrag dispatches messages, so the control may be gone when it returns; the flag is read
  // before BeginDrag is called.
  if (DetectDrag(Handle(), POINT{press.x, press.y}) && *alive) BeginDrag(true);
}

bool TuxControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool handled = TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos);
  TuxWheelScrollKind kind = GetMouseWheelScrollingKind();
  if (handled || kind == wskNone) return handled;
  // Stays 3 when the system setting cannot be read.
  UINT lines = 3;
  SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  // "One page at a time" and absurd counts would loop for ever.
  lines = std::min<UINT>(lines, 100);
  // A positive delta, the wheel turned away from the user, scrolls up or left; only the sign
  // counts here.
  int dir = kind == wskVertical ? (WheelDelta > 0 ? 3 : 4) : (WheelDelta > 0 ? 1 : 2);
  std::shared_ptr<bool> alive = FAlive;
  for (UINT i = 0; i < lines && *alive; ++i) ScrollContent(dir);
  return true;
}

// ---------------------------------------------------------------------------
// middle-button panning

namespace {

// The picture at the anchor of the panning mode: the program's bitmap when it
// has one, else a drawn one (a dot with arrows towards the directions that scroll).
std::unique_ptr<TBitmap> PanningBitmap(bool H, bool V) {
  const char* name = H && V ? "UX_FULLSCROLLBITMAP" : H ? "UX_HORSCROLLBITMAP" : "UX_VERSCROLLBITMAP";
  auto bmp = std::make_unique<TBitmap>();
  // Looked up first, so that a program without the bitmap goes straight to the drawn picture.
  if (FindResourceData(RT_BITMAP, name)) {
    try {
      bmp->LoadFromResourceName(name);
      if (!bmp->Empty() && bmp->Width() > 0 && bmp->Height() > 0) return bmp;
    } catch (const Exception&) {
      // an unreadable resource: the drawn picture below serves
    }
  }
  const int s = 28, m = s / 2;
  bmp->SetSize(s, s);
  TCanvas* c = bmp->Canvas();
  c->Brush()->SetColor(clWindow);
  c->FillRect(uxRect(0, 0, s, s));
  c->Brush()->SetColor(clWindowText);
  c->Pen()->SetColor(clWindowText);
  // The centre is 14, so the dot covers pixels 12 to 15 in both directions.
  c->FillRect(uxRect(m - 2, m - 2, m + 2, m + 2));
  auto arrow = [c](TPoint a, TPoint b, TPoint d) {
    TPoint pts[3] = {a, b, d};
    c->Polygon(pts, 3);
  };
  // Each pair of arrows mirrors itself within pixels 0 to 27: one tip lies at 3, the other at 24.
  if (V) {
    arrow({m, 3}, {m - 4, 7}, {m + 4, 7});
    arrow({m, s - 4}, {m - 4, s - 8}, {m + 4, s - 8});
  }
  if (H) {
    arrow({3, m}, {7, m - 4}, {7, m + 4});
    arrow({s - 4, m}, {s - 8, m - 4}, {s - 8, m + 4});
  }
  return bmp;
}

// The window class of the anchor: the platform's static class when there is
// one, else a plain class of our own.
const char* PanningAnchorClass() {
  WNDCLASSEXA wc;
  if (GetClassInfoExA(nullptr, "STATIC", &wc)) return "STATIC";
  static const char* own = "TuxPanningAnchor";
  // The class stays registered, so later pannings find it and do not register it again.
  if (!GetClassInfoExA(nullptr, own, &wc)) {
    WNDCLASSEXA n;
    n.lpfnWndProc = DefWindowProcA;
    n.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    n.lpszClassName = own;
    RegisterClassExA(&n);
  }
  return own;
}

// Draws straight to the window, once, after it is shown. PanContent's loop does not dispatch this
// window's paint messages, so nothing draws over the picture afterwards.
void PaintPanningAnchor(HWND Wnd, TBitmap* Bitmap) {
  HDC dc = GetDC(Wnd);
  if (!dc) return;
  int w = Bitmap->Width(), h = Bitmap->Height();
  BitBlt(dc, 0, 0, w, h, Bitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
  // A region leaves out its right and bottom edges, hence the added 1. FrameRgn does not take the
  // region or the brush over, so both are deleted here.
  HRGN rgn = CreateEllipticRgn(0, 0, w + 1, h + 1);
  HBRUSH br = CreateSolidBrush(ColorToRGB(clWindowText));
  FrameRgn(dc, rgn, br, 1, 1);
  DeleteObject(br);
  DeleteObject(rgn);
  ReleaseDC(Wnd, dc);
}

}  // namespace

// The modal panning mode of a middle press at client point (X, Y): a marker at
// the press point, and
// the content scrolls towards the mouse, faster the farther the mouse is,
// until a click, Escape or the loss of the mouse capture ends it.
void TuxControl::PanContent(int X, int Y) {
  // Messages are dispatched while panning, so another middle press could otherwise start a second
  // loop inside the first.
  if (FScrollingContent || !HandleAllocated()) return;
  bool h = IsHScrollBarVisible(), v = IsVScrollBarVisible();
  if (!h && !v) return;
  std::shared_ptr<bool> alive = FAlive;
  HWND wnd = Handle();
  FScrollingContent = true;
  // The press point: the cursor may have moved on already when input is queued.
  POINT anchor{X, Y};
  ::ClientToScreen(wnd, &anchor);
  std::unique_ptr<TBitmap> bmp = PanningBitmap(h, v);
  const int bw = bmp->Width(), bh = bmp->Height();
  HWND anchorWnd = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, PanningAnchorClass(), "", WS_POPUP,
                                   anchor.x - bw / 2, anchor.y - bh / 2, bw, bh, nullptr, nullptr, nullptr, nullptr);
  // Without the marker window the mode still works, only unmarked.
  if (anchorWnd) {
    // The system owns the region after this call, so it must not be deleted here.
    SetWindowRgn(anchorWnd, CreateEllipticRgn(0, 0, bw + 1, bh + 1), FALSE);
    // Shown without activation, so that the focus and the active window stay where they are.
    ShowWindow(anchorWnd, SW_SHOWNOACTIVATE);
    PaintPanningAnchor(anchorWnd, bmp.get());
  }
  // Within the neutral zone nothing scrolls; a hidden bar's axis never leaves it.
  RECT neutral{anchor.x - bw / 2, anchor.y - bw / 2, anchor.x - bw / 2 + bw, anchor.y - bw / 2 + bw};
  // The virtual screen covers all monitors and its origin may be negative. With only the vertical
  // bar the zone reaches across its full width, so only a vertical move can leave it.
  int sx = GetSystemMetrics(SM_XVIRTUALSCREEN), sy = GetSystemMetrics(SM_YVIRTUALSCREEN);
  if (!h) {
    neutral.left = std::min<LONG>(neutral.left, sx);
    neutral.right = std::max<LONG>(neutral.right, sx + GetSystemMetrics(SM_CXVIRTUALSCREEN));
  }
  if (!v) {
    neutral.top = std::min<LONG>(neutral.top, sy);
    neutral.bottom = std::max<LONG>(neutral.bottom, sy + GetSystemMetrics(SM_CYVIRTUALSCREEN));
  }
  // The codes are those of ScrollContent. With direction 0 the timer scrolls nothing until the
  // mouse has left the neutral zone.
  int direction = 0, speed = 1;
  bool leftZone = false;
  unsigned counter = 0;
  POINT last = anchor;
  auto showCursor = [&] {
    static const TCursor byDirection[] = {0, crUxLeftScroll, crUxRightScroll, crUxUpScroll, crUxDownScroll};
    TCursor c = direction ? byDirection[direction] : h && v ? crUxFullScroll : h ? crUxHorScroll : crUxVerScroll;
    if (Screen) ::SetCursor(Screen->Cursors(c));
  };
  auto follow = [&](POINT p) {
    if (PtInRect(&neutral, p)) {
      direction = 0;
      speed = 0;
    } else {
      leftZone = true;
      int dx = p.x - anchor.x, dy = p.y - anchor.y;
      // A single visible bar decides the axis. With both, the longer distance wins, and a tie goes
      // to the vertical one.
      bool vert = !h || (v && std::abs(dy) >= std::abs(dx));
      int dist = vert ? std::abs(dy) : std::abs(dx);
      direction = vert ? (dy < 0 ? 3 : 4) : (dx < 0 ? 1 : 2);
      // For a marker 28 wide, a distance of 14 gives speed 1, 40 gives 26 / 5 + 1 = 6, and 100
      // gives 18, held at 12.
      speed = std::clamp((dist - bw / 2) / 5 + 1, 1, 12);
    }
    showCursor();
  };
  showCursor();
  // A timer without a window posts WM_TIMER with a null window to this thread; the loop knows it
  // by that and by its number.
  UINT_PTR timer = SetTimer(nullptr, 0, 20, nullptr);
  SetCapture(wnd);
  // Runs on both the normal and the failing way out. It works from local values and touches the
  // control only while it is alive.
  auto finish = [&] {
    if (GetCapture() == wnd) ReleaseCapture();
    if (timer) KillTimer(nullptr, timer);
    if (anchorWnd) DestroyWindow(anchorWnd);
    if (*alive) FScrollingContent = false;
  };
  try {
    MSG msg;
    bool done = false;
    while (!done && *alive && GetCapture() == wnd) {
      if (!GetMessageA(&msg, nullptr, 0, 0)) {
        PostQuitMessage(int(msg.wParam));
        break;
      }
      switch (msg.message) {
        case WM_PAINT:
          if (anchorWnd && msg.hwnd == anchorWnd) {
            // Marks the marker as painted without dispatching the message; otherwise Windows would
            // go on producing paint messages for it.
            ValidateRect(anchorWnd, nullptr);
            continue;
          }
          break;
        case WM_KEYDOWN:
        case WM_KEYUP:
          if (msg.wParam == VK_ESCAPE) done = true;  // dispatched first
          break;
        case WM_TIMER:
          if (!msg.hwnd && msg.wParam == timer) {
            ++counter;
            // The divisor runs from 1 at speed 12 to 13 at speed 0, so it is never zero. Speed 6
            // scrolls at every seventh tick, about every 140 ms with a 20 ms timer.
            if (direction && counter % unsigned(13 - speed) == 0) ScrollContent(direction);
            continue;
          }
          break;
        case WM_MOUSEMOVE: {
          POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
          if (msg.hwnd) ::ClientToScreen(msg.hwnd, &p);
          // Windows also reports moves without a change of place; those are skipped. No move is
          // dispatched, so the control's MouseMove cannot replace the panning cursor.
          if (p.x != last.x || p.y != last.y) {
            last = p;
            follow(p);
          }
          continue;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
        case WM_MOUSEWHEEL:
          done = true;  // ends the mode and goes nowhere
          continue;
        case WM_MBUTTONUP:
          // The release of the starting press keeps the mode on until the mouse
          // has moved out of the neutral zone once.
          if (leftZone) done = true;
          break;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

// ---------------------------------------------------------------------------
// keys and pop-up menus

TPopupMenu* TuxControl::GetPopupMenu() { return dynamic_cast<TPopupMenu*>(FUxPopupMenu); }

bool TuxControl::DoShowPopupMenu(TComponent* Menu, int X, int Y) { return ShowPopupMenu(this, Menu, X, Y); }

// Looks at this control's menu first, then at those of its parents, and stops at the first match.
// Parents that are not a TuxControl are passed over, and in design mode no shortcut is taken.
bool TuxControl::IsPopupMenuShortCut(TWMKey& Message) {
  if (IsDesigning()) return false;
  for (TControl* c = this; c; c = c->Parent())
    if (auto* u = dynamic_cast<TuxControl*>(c))
      if (u->FUxPopupMenu && ::IsPopupMenuShortCut(u->FUxPopupMenu, Message)) return true;
  return false;
}

void TuxControl::KeyDown(Word& Key, TShiftState Shift) {
  // A drag that is only in its starting state is cancelled as well.
  if (Key == VK_ESCAPE && FDragAndDropState != odsNone) FinishDragAndDrop(false);
  TCustomControl::KeyDown(Key, Shift);
}

void TuxControl::CNKeyDown(TWMKey& M) {
  if (IsPopupMenuShortCut(M)) {
    M.Result = 1;
    return;
  }
  // Without a drag the key takes its usual way through the class library.
  if (FDragAndDropState == odsNone) {
    TCustomControl::Dispatch(M);
    return;
  }
  // Every key is swallowed while an own drag runs; Escape cancels it.
  if (M.WParam == VK_ESCAPE) Perform(WM_KEYDOWN, M.WParam, M.LParam);
  M.Result = 1;
}

void TuxControl::CNSysKeyDown(TWMKey& M) {
  if (IsPopupMenuShortCut(M)) {
    M.Result = 1;
    return;
  }
  TCustomControl::Dispatch(M);
}

void TuxControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  TCustomControl::DoContextPopup(MousePos, Handled);
  if (Handled) return;
  // (-1, -1) means that the request came from the keyboard; the menu then opens at the control's
  // top left corner.
  TPoint p = (MousePos.x == -1 && MousePos.y == -1) ? TPoint{0, 0} : MousePos;
  p = ClientToScreen(p);
  Handled = DoShowPopupMenu(FUxPopupMenu, p.x, p.y);
}

void TuxControl::WMContextMenu(TMessage& M) {
  if (M.Result != 0) return;
  TPoint p{GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)};
  // Stays (-1, -1) for a keyboard request and in design mode, where the position is not passed on.
  TPoint cp{-1, -1};
  if (!IsDesigning()) {
    if (!(p.x == -1 && p.y == -1)) {
      cp = ScreenToClient(p);
      TRect cr = ClientRect();
      // A click outside the client area, such as on the window's frame, keeps the standard
      // handling.
      if (cp.x < cr.left || cp.y < cr.top || cp.x >= cr.right || cp.y >= cr.bottom) {
        TCustomControl::Dispatch(M);
        return;
      }
    }
  }
  std::shared_ptr<bool> alive = FAlive;
  bool handled = false;
  DoContextPopup(cp, handled);
  if (!*alive) return;
  M.Result = handled ? 1 : 0;
  if (!handled) TCustomControl::Dispatch(M);
}

// ---------------------------------------------------------------------------
// own drag and drop

TClass TuxControl::GetDragAndDropObjectClass() {
  return FDragAndDropObjectClass ? FDragAndDropObjectClass : TuxDragAndDropObject::StaticClass();
}

TuxDragAndDropObject* TuxControl::GetDragAndDropObject() {
  // Made on first demand and deleted by FinishDragAndDrop, so the next drag starts with a fresh
  // object.
  if (!FDragAndDropObject) FDragAndDropObject = uxCreateDragAndDropObject(GetDragAndDropObjectClass(), this);
  return FDragAndDropObject;
}

void TuxControl::SetDragAndDropState(TuxOwnDragState Value) {
  if (FDragAndDropState == Value) return;
  FDragAndDropState = Value;
  // Within FinishDragAndDrop this is skipped, and the callers there drop the mouse capture
  // themselves where they need to.
  if (Value == odsNone && !FFinishingDragAndDrop) CancelMouseOperations();
}

void TuxControl::BeginDragAndDrop() {
  TuxDragAndDropObject* o = GetDragAndDropObject();
  POINT p;
  GetCursorPos(&p);
  TPoint cp = ScreenToClient(TPoint{p.x, p.y});
  // Both positions start out equal, so the first step does not see a jump from an old place.
  o->FCurMousePos = o->FPrevMousePos = cp;
  o->Update();
  SetMouseCapture(true);
  // EndDragAndDrop puts this cursor back.
  FDragAndDropPrevCursor = Screen ? Screen->Cursor() : crDefault;
  FDragAndDropState = odsDragging;
}

void TuxControl::DragAndDrop(const TPoint& P, bool& Accepted) {
  TuxDragAndDropObject* o = GetDragAndDropObject();
  // The last position must move to the previous one before P overwrites it.
  o->FPrevMousePos = o->FCurMousePos;
  o->FCurMousePos = P;
  o->DragAndDrop(P, Accepted);
}

void TuxControl::EndDragAndDrop(bool Accepted) {
  // The state goes first, so that messages caused by releasing the mouse find no drag to cancel.
  // The object is told last, when cursor and capture are already restored.
  SetDragAndDropState(odsNone);
  if (Screen) Screen->SetCursor(FDragAndDropPrevCursor);
  SetMouseCapture(false);
  SetMouseCaptureObject(nullptr);
  if (FDragAndDropObject) {
    FDragAndDropObject->EndDragAndDrop(Accepted);
    FDragAndDropObject->AfterDragAndDrop(Accepted);
  }
}

// Ends an own drag in whatever state it is. A running drag goes through EndDragAndDrop, while one
// that was only starting just loses its state and its object is never told. The object is deleted
// in both cases, after an exception too.
void TuxControl::FinishDragAndDrop(bool Accepted) {
  // Releasing the mouse or a callback of the drag object can lead back here; the inner call must
  // not delete the object that is still in use.
  if (FFinishingDragAndDrop) return;
  FFinishingDragAndDrop = true;
  std::shared_ptr<bool> alive = FAlive;
  try {
    if (FDragAndDropState == odsDragging)
      EndDragAndDrop(Accepted);
    else
      SetDragAndDropState(odsNone);
  } catch (...) {
    if (*alive) {
      delete FDragAndDropObject;
      FDragAndDropObject = nullptr;
      FFinishingDragAndDrop = false;
    }
    throw;
  }
  // A callback may have destroyed the control; its destructor has then deleted the drag object
  // already.
  if (!*alive) return;
  delete FDragAndDropObject;
  FDragAndDropObject = nullptr;
  FFinishingDragAndDrop = false;
}

// ---------------------------------------------------------------------------
// class-library drag and drop

TClass TuxControl::GetDragObjectClass() { return TuxDragControlObject::StaticClass(); }

TClass TuxControl::GetDragImagesClass() { return TuxDragImageList::StaticClass(); }

void TuxControl::DoStartDrag(TDragObject*& DragObject) {
  // Paints what is pending first, so that the drag image appears over finished content.
  Update();
  TCustomControl::DoStartDrag(DragObject);
  // An OnStartDrag handler may have supplied its own object; one is made only when it did not.
  if (!DragObject) {
    TClass c = GetDragObjectClass();
    if (c == TuxDragControlObject::StaticClass()) {
      DragObject = new TuxDragControlObject(this);
    } else if (c && c->InheritsFrom(TDragObject::StaticClass()) && c->Create) {
      TObject* o = c->Create(this);
      DragObject = dynamic_cast<TDragObject*>(o);
      // The class may create something that is no drag object; that is freed and the drag goes on
      // without one.
      if (!DragObject) delete o;
    }
  }
  // StartDrag can refuse. The object is then freed here, but the class library is still in the
  // middle of starting the drag, so the cancelling waits for the end of WndProc.
  if (DragObject && !StartDrag(DragObject)) {
    delete DragObject;
    DragObject = nullptr;
    FCancelPlatformDrag = true;
  }
}

void TuxControl::DoEndDrag(TObject* Target, int X, int Y) {
  TCustomControl::DoEndDrag(Target, X, Y);
  // Dropped after each drag, so that the next one draws its image anew.
  FDragImages.reset();
}

void TuxControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  // A source that is no drag object leaves the remembered one as it is.
  if (auto* d = dynamic_cast<TDragObject*>(Source)) g_currentDragObject = State == dsDragLeave ? nullptr : d;
  TCustomControl::DragOver(Source, X, Y, State, Accept);
}

TDragImageList* TuxControl::GetDragImages() {
  // The caller gets nullptr both when no image is wanted and when InitDragImages left the list
  // empty.
  if (!HasDragImages()) return nullptr;
  if (!FDragImages) {
    FDragImages = std::make_unique<TuxDragImageList>(nullptr);
    InitDragImages(FDragImages.get());
  }
  return FDragImages->Count() > 0 ? FDragImages.get() : nullptr;
}

void TuxControl::InitDragImages(TDragImageList* ImageList) {
  TSize s = GetDragImagesSize();
  // No image without a size (an image list refuses an empty one): the list
  // stays empty and no drag image is shown.
  if (s.cx <= 0 || s.cy <= 0) return;
  ImageList->SetWidth(s.cx);
  ImageList->SetHeight(s.cy);
  TBitmap bmp;
  bmp.SetSize(s.cx, s.cy);
  TuxCanvas c(bmp.Canvas());
  DrawDragImage(&c, uxRect(0, 0, s.cx, s.cy));
  // Pixels in the bitmap's transparent colour become see-through in the drag image.
  ImageList->AddMasked(&bmp, bmp.TransparentColor());
}

// ---------------------------------------------------------------------------
// painting and messages

void TuxControl::Paint() {
  if (FBorderStyle == uxcbsDefault) {
    if (TuxLookAndFeelPainterClass p = GetPainter()) p->PaintBorder(FCanvas.get(), GetBounds());
    // Clips to the area inside the border and the bars, so that painting by a descendant cannot
    // cover the border.
    FCanvas->IntersectClipRect(GetClientBounds());
  }
  TCustomControl::Paint();
}

// Handles a message in three steps: a left press may go past the class library's automatic drag,
// the library does its work, and then follow the actions that need the message finished. After
// each step the control may be gone, which the copy of FAlive tells.
void TuxControl::WndProc(TMessage& M) {
  std::shared_ptr<bool> alive = FAlive;
  bool bypassed = false;
  if ((M.Msg == WM_LBUTTONDOWN || M.Msg == WM_LBUTTONDBLCLK) && !Dragging()) {
    int x = GET_X_LPARAM(M.LParam), y = GET_Y_LPARAM(M.LParam);
    // Message coordinates are signed 16-bit numbers: in a very large control x = 40000 arrives as
    // -25536. The cursor position is asked for instead.
    if (Width() > 32768 || Height() > 32768) {
      POINT p;
      GetCursorPos(&p);
      TPoint cp = ScreenToClient(TPoint{p.x, p.y});
      x = cp.x;
      y = cp.y;
    }
    TShiftState left;
    left << ssLeft;
    bool bypass = IsDesigning() ? GetDesignHitTest(x, y, left) : DragMode() == dmAutomatic;
    if (bypass) {
      // Past the class library's own automatic drag: the drag starts only
      // after a real drag gesture (AfterMouseDown).
      TControl* child = ControlAtPos(TPoint{x, y}, false);
      // A child control under the mouse must get the press itself, which the inherited WndProc
      // sees to.
      if (!child) {
        bypassed = true;
        // The inherited WndProc is skipped on this path, so the pressed state is set here for as
        // long as the dispatch lasts.
        FControlState << csLButtonDown;
        Dispatch(M);
        if (*alive) FControlState >> csLButtonDown;
      }
    }
  }
  if (!bypassed) {
    // True only while the right button's release is being handled, which includes a context menu
    // opened from it.
    if (M.Msg == WM_RBUTTONUP) FRightButtonReleased = true;
    TCustomControl::WndProc(M);
  }
  if (!*alive) return;
  switch (M.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      FocusChanged();
      break;
    case WM_PAINT: {
      // The style can change without a message, so it is compared at each paint.
      bool pb = FControlStyle.Contains(csParentBackground);
      if (pb != FLastParentBackground) {
        FLastParentBackground = pb;
        ParentBackgroundChanged();
      }
      break;
    }
    case WM_RBUTTONUP:
      FRightButtonReleased = false;
      break;
    case WM_CAPTURECHANGED:
      // Another window took the mouse: an own drag cannot go on without it.
      // (A release, as the button goes up, names no window and ends nothing.)
      if (FDragAndDropState == odsDragging && M.LParam != 0 && reinterpret_cast<HWND>(M.LParam) != Handle())
        FinishDragAndDrop(false);
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      TMouseButton b = M.Msg == WM_LBUTTONDOWN ? mbLeft : M.Msg == WM_RBUTTONDOWN ? mbRight : mbMiddle;
      // The coordinates are those of the message, not the ones MouseDown may have corrected.
      AfterMouseDown(b, GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam));
      break;
    }
  }
  // Carries out the refusal noted by DoStartDrag. The flag is cleared first, and CancelDrag is
  // called only if the drag is this control's.
  if (*alive && FCancelPlatformDrag) {
    FCancelPlatformDrag = false;
    if (DragControl() == this) CancelDrag();
  }
}

void TuxControl::WMCancelMode(TMessage& M) {
  std::shared_ptr<bool> alive = FAlive;
  TCustomControl::Dispatch(M);
  if (!*alive) return;
  FinishDragAndDrop(false);
  // FinishDragAndDrop does not cancel the mouse operations itself, so the pressed button and the
  // capture object are dropped here.
  if (*alive) CancelMouseOperations();
}

void TuxControl::WMEraseBkgnd(TMessage& M) {
  // Without a background of its own the control answers 1, meaning erased, which avoids a flash
  // before painting.
  if (HasBackground())
    TCustomControl::Dispatch(M);
  else
    M.Result = 1;
}

void TuxControl::WMGetDlgCode(TMessage& M) {
  LRESULT r = 0;
  if (FWantedKeys.Contains(wkAll)) r += uxDLGC_WANTALLKEYS;
  if (FWantedKeys.Contains(wkArrows)) r += uxDLGC_WANTARROWS;
  if (FWantedKeys.Contains(wkChars)) r += uxDLGC_WANTCHARS;
  // GetKeyState is negative while Ctrl is down, so Ctrl+Tab is not claimed and stays free for
  // moving on.
  if (FWantedKeys.Contains(wkTab) && GetKeyState(VK_CONTROL) >= 0) r += uxDLGC_WANTTAB;
  M.Result = r;
}

void TuxControl::WMNCCalcSize(TMessage& M) {
  TCustomControl::Dispatch(M);
  // Posted, not sent: the window's size is still being worked out here, and the bars can be laid
  // out only afterwards.
  if (HandleAllocated()) PostMessageA(Handle(), UXM_SCROLLBARSIZECHANGED, 0, 0);
}

void TuxControl::WMPaint(TWMPaint& M) {
  TDragObject* d = g_currentDragObject;
  if (d) d->HideDragImage();
  TCustomControl::Dispatch(M);
  // Painting can end the drag and free its object, so the image is shown again only if the same
  // object is still current.
  if (d && g_currentDragObject == d) d->ShowDragImage();
}

void TuxControl::WMSetCursor(TWMSetCursor& M) {
  if (IsDesigning() && FDragAndDropState == odsNone) {
    POINT p;
    GetCursorPos(&p);
    TPoint cp = ScreenToClient(TPoint{p.x, p.y});
    TShiftState left;
    left << ssLeft;
    // Where the control claims the mouse in design mode it shows its own cursor; elsewhere the
    // usual handling decides.
    if (GetDesignHitTest(cp.x, cp.y, left)) {
      if (Screen) ::SetCursor(Screen->Cursors(GetCursor(cp.x, cp.y)));
      M.Result = 1;
      return;
    }
  }
  TCustomControl::Dispatch(M);
}

void TuxControl::CMColorChanged(TMessage& M) {
  ColorChanged();
  TCustomControl::Dispatch(M);
}

void TuxControl::CMCursorChanged(TMessage& M) {
  CursorChanged();
  TCustomControl::Dispatch(M);
}

void TuxControl::CMDesignHitTest(TMessage& M) {
  TCustomControl::Dispatch(M);
  // Asked only when the inherited handling did not claim the point.
  if (M.Result == 0)
    M.Result = GetDesignHitTest(GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam), KeysToShiftState(UINT(M.WParam)));
}

void TuxControl::CMFontChanged(TMessage& M) {
  TCustomControl::Dispatch(M);
  FontChanged();
}

void TuxControl::CMMouseEnter(TMessage& M) {
  std::shared_ptr<bool> alive = FAlive;
  TCustomControl::Dispatch(M);
  if (!*alive) return;
  // LParam names the child that the mouse entered; without one it is the control itself. Only the
  // control's own enter is filtered by FMouseInside, while those of children are passed on as they
  // come.
  auto* c = M.LParam ? reinterpret_cast<TControl*>(M.LParam) : this;
  if (c == this) {
    if (FMouseInside) return;
    FMouseInside = true;
    // Tracking needs a window, and the test keeps Handle from creating one.
    if (HandleAllocated()) BeginMouseTracking(this, ClientRect(), FMouseTracker.get());
  }
  MouseEnter(c);
}

// The leave may come twice, from the application's idle pass and from the
// tracking poll: the control hears of it once.
void TuxControl::CMMouseLeave(TMessage& M) {
  std::shared_ptr<bool> alive = FAlive;
  TCustomControl::Dispatch(M);
  if (!*alive) return;
  auto* c = M.LParam ? reinterpret_cast<TControl*>(M.LParam) : this;
  if (c == this) {
    // A leave without a matching enter is ignored.
    if (!FMouseInside) return;
    FMouseInside = false;
    EndMouseTracking(FMouseTracker.get());
  }
  MouseLeave(c);
}

void TuxControl::CMTextChanged(TMessage& M) {
  TCustomControl::Dispatch(M);
  TextChanged();
}

void TuxControl::CMVisibleChanged(TMessage& M) {
  TCustomControl::Dispatch(M);
  VisibleChanged();
}
