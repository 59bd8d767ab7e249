// The window class behind every toolbar and menu: its life cycle, the
// selected item control, the active chain of menu mode, the keyboard and
// mouse models and the drawing entry points.
#include <algorithm>

#include "bars/kxbar.h"
#include "bars/kxbarcustomize.h"
#include "bars/kxbarpopup.h"
#include "bars/kxbarshadow.h"
#include "bars/kxbaritems.h"
#include "platform/controls/stdwnd.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

TCustomkxBarControl::TCustomkxBarControl(TComponent* AOwner) : TCustomControl(AOwner) {
  // The window registers itself before anything else; the destructor takes it out once its
  // controls and links are gone.
  FSerial = kxBarAddBarControl(this);
  // Capture is taken and released by the mouse handlers here, not by the framework on each press.
  FControlStyle >> csCaptureMouse;
  UpdateControlStyle();
  SetColor(clBtnFace);
  FVisible = false;
  SetBounds(100, 100, 50, 30);
  FBkBitmap = std::make_unique<TBitmap>();
}

// The order matters: the window leaves menu mode and the manager drops its selection while the
// item controls still exist, then the controls go, and only then the link list they are reached
// through.
TCustomkxBarControl::~TCustomkxBarControl() {
  FDestroying = true;
  if (FActive) SetActive(false);
  TkxBarManager* m = BarManager();
  if (m && m->SelectedItem() && m->SelectedItem()->Parent() == this) m->SetSelectedItem(nullptr);
  if (HandleAllocated()) DestroyWindowHandle();
  else DestroyItemControls();
  // The list may already serve another window, so its back pointer is cleared only if it still
  // names this one.
  if (FItemLinks && FItemLinks->BarControl() == this) FItemLinks->SetBarControl(nullptr);
  FItemLinks = nullptr;
  kxBarRemoveBarControl(this);
  FShadow.reset();
  FBkBitmap.reset();
}

void TCustomkxBarControl::UpdateShadow() {
  if (!IsShadowVisible()) {
    if (FShadow) FShadow->SetVisible(false);
    return;
  }
  // The shadow window is made on first need. Its bounds are set while it is hidden, so it is never
  // seen at the old place with the new size.
  if (!FShadow) FShadow = std::make_unique<TkxBarShadow>(this);
  TRect w = GetWindowRect();
  TRect o = FOwnerItemRect;
  // the owner item counts only where the window touches it
  bool touches = !IsRectEmpty(&o) && (o.bottom == w.top || o.top == w.bottom || o.right == w.left || o.left == w.right);
  FShadow->SetVisible(false);
  FShadow->SetOwnerBounds(touches ? o : TRect{}, w);
  FShadow->SetVisible(true);
}

// The manager is the component's owner; with any other owner the result is null, which callers
// have to allow for.
TkxBarManager* TCustomkxBarControl::BarManager() const { return dynamic_cast<TkxBarManager*>(Owner()); }

// Falls back to the enhanced painter when there is no manager or it has no painter, so callers use
// the result without a test.
TkxBarItemControlPainterClass TCustomkxBarControl::Painter() const {
  TkxBarManager* m = BarManager();
  return m && m->PainterClass() ? m->PainterClass() : TkxBarItemControlEnhancedPainter::Instance();
}

bool TCustomkxBarControl::IsFlatStyle() const {
  TkxBarManager* m = BarManager();
  return m && m->Style() == bmsFlat;
}

HBRUSH TCustomkxBarControl::GetManagerBrush() const { return Painter()->GetBarBrush(BarManager()); }

// Keeps the two pointers in step: the old list lets go of this window, unless another one has
// taken it over, before the new list is tied to it.
void TCustomkxBarControl::SetItemLinks(TkxBarItemLinks* Links) {
  if (FItemLinks == Links) return;
  if (FItemLinks && FItemLinks->BarControl() == this) FItemLinks->SetBarControl(nullptr);
  FItemLinks = Links;
  if (FItemLinks) FItemLinks->SetBarControl(this);
}

void TCustomkxBarControl::SetDockControl(TkxDockControl* Site) {
  FDockControl = Site;
  // A docked bar window is a child of its site; a floating one has none.
  if (Site && FDockingStyle != dsNone) {
    if (Parent() != Site) SetParent(Site);
  } else if (Parent() && !IsMenuWindow()) {
    // Menu windows are left out, since their parent is not set by docking.
    SetParent(nullptr);
  }
  UpdateDoubleBuffered();
}

// The font is selected on every call so that text is measured in the right one. The device context
// belongs to the canvas and must not be released by the caller.
HDC TCustomkxBarControl::FontDC() {
  HDC dc = Canvas()->Handle();
  SelectObject(dc, Canvas()->Font()->Handle());
  return dc;
}

// Without double clicks, as in the standard style outside customizing, WndProc turns the second
// press into an ordinary one.
void TCustomkxBarControl::UpdateControlStyle() {
  TkxBarManager* m = BarManager();
  bool doubles = !m || m->GetEffectiveStyle() != bmsStandard || IsCustomizing();
  if (doubles) FControlStyle << csDoubleClicks;
  else FControlStyle >> csDoubleClicks;
}

// ---- window life cycle ----

void TCustomkxBarControl::CreateWindowHandle(const TCreateParams& Params) {
  TCustomControl::CreateWindowHandle(Params);
  CreateItemControls();
  UpdateLayeredAttributes();
}

void TCustomkxBarControl::CreateWnd() {
  TCustomControl::CreateWnd();
  UpdateFont();
  CalcMetrics();
}

// Windows belonging to items are released first, while their parent still exists; then the item
// controls go, and the bar's own window last.
void TCustomkxBarControl::DestroyWindowHandle() {
  if (HandleAllocated()) DestroyControlWindows();
  DestroyItemControls();
  TCustomControl::DestroyWindowHandle();
}

// Walks the whole list, not just the visible links, because a link may still hold a control after
// its item was hidden.
void TCustomkxBarControl::DestroyControlWindows() {
  if (!FItemLinks) return;
  for (int i = 0; i < FItemLinks->Count(); ++i)
    if (TkxBarItemControl* c = FItemLinks->Items(i)->Control()) c->ReleaseWindows();
}

void TCustomkxBarControl::CreateItemControls() {
  if (!FItemLinks) return;
  for (int i = 0; i < FItemLinks->VisibleItemCount(); ++i) FItemLinks->VisibleItems(i)->CreateControl();
}

void TCustomkxBarControl::DestroyItemControls() {
  if (!FItemLinks) return;
  bool saved = FLocked;
  // The lock keeps repaints and mouse moves from reaching half-destroyed controls. The pressed and
  // selected pointers are cleared before what they point to is gone.
  FLocked = true;
  FPressedControl = nullptr;
  for (int i = 0; i < FItemLinks->Count(); ++i) {
    TkxBarItemLink* l = FItemLinks->Items(i);
    if (l->Control() && FSelectedControl == l->Control()) FSelectedControl = nullptr;
    l->DestroyControl();
  }
  FLocked = saved;
}

void TCustomkxBarControl::CalcMetrics() {
  if (!HandleAllocated()) return;
  HDC dc = FontDC();
  SIZE s{};
  GetTextExtentPoint32A(dc, "0", 1, &s);
  // With text 13 pixels high the row unit is 19 and the small unit 4, as 19 / 5 = 3 is below the
  // minimum; with 30 they are 36 and 7.
  FRowUnit = s.cy + 6;
  FSmallUnit = std::max(FRowUnit / 5, 4);
  HDC screen = GetDC(nullptr);
  // The second measure uses the manager's menu font on the screen's device context; the old font
  // goes back before that context is released.
  HGDIOBJ old = SelectObject(screen, GetFontHandle());
  GetTextExtentPoint32A(screen, "0", 1, &s);
  FTextRowHeight = Painter()->CalcTextRowHeight(this, screen, s.cy);
  FComboButtonWidth = Painter()->CalcComboButtonWidth(this, screen, s.cx);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
}

HFONT TCustomkxBarControl::GetFontHandle() const {
  TkxBarManager* m = BarManager();
  return m ? m->MenuFontHandle() : nullptr;
}

bool TCustomkxBarControl::CanCustomizeItems() const {
  TkxBarManager* m = BarManager();
  return m && m->IsDesigning();
}

// The result is the painter's indent, a number rather than a yes or no.
int TCustomkxBarControl::IsFlatItems() const { return Painter()->GetBarItemIndent(const_cast<TCustomkxBarControl*>(this)); }

void TCustomkxBarControl::GetItemRect(TkxBarItemControl* Control, TRect& R) const {
  R = Control && Control->Link() ? Control->Link()->ItemRect() : TRect{};
}

bool TCustomkxBarControl::IsCustomizing() const {
  TkxBarManager* m = BarManager();
  return m && m->IsCustomizingOrDesigning();
}

bool TCustomkxBarControl::IsShadowVisible() const {
  return Painter()->BarHasShadow(const_cast<TCustomkxBarControl*>(this)) && FHandle && IsWindowVisible(FHandle);
}

// The region is new on each call and belongs to the caller, who must delete it, as GetDropPlace
// does.
HRGN TCustomkxBarControl::GetItemRegion(TkxBarItemControl* Control) const {
  TRect r;
  GetItemRectEx(Control, true, r);
  return CreateRectRgnIndirect(&r);
}

// An owner counts only while its item rectangle has a width; otherwise the stored pointer is not
// given out.
TCustomkxBarControl* TCustomkxBarControl::GetOwnerBarControl() const {
  return FOwnerItemRect.right > FOwnerItemRect.left ? FOwnerBarControl : nullptr;
}

HBRUSH TCustomkxBarControl::BkBrush() const { return Painter()->GetBkBrush(const_cast<TCustomkxBarControl*>(this)); }
HBRUSH TCustomkxBarControl::HotBrush() const { return Painter()->GetHotBrush(const_cast<TCustomkxBarControl*>(this)); }
HBRUSH TCustomkxBarControl::HotDownBrush() const {
  return Painter()->GetHotDownBrush(const_cast<TCustomkxBarControl*>(this));
}
HBRUSH TCustomkxBarControl::DownBrush() const { return Painter()->GetDownBrush(const_cast<TCustomkxBarControl*>(this)); }

// The walk starts at Other itself, so a window counts as its own ancestor.
bool TCustomkxBarControl::IsAncestorOf(TCustomkxBarControl* Other) const {
  for (TCustomkxBarControl* c = Other; c; c = c->ParentBar())
    if (c == this) return true;
  return false;
}

// Adjacent means sharing an edge line exactly and overlapping along it; touching at a corner is
// not enough. An owner item ending at x 60, y 20 is adjacent to a window starting at 10, 20 but
// not to one starting at 60, 20.
bool TCustomkxBarControl::IsOwnerRectAdjacent() const {
  const TRect& o = FOwnerItemRect;
  if (o.right <= o.left) return false;
  TRect w = GetWindowRect();
  bool vertOverlap = w.top < o.bottom && o.top < w.bottom;
  bool horzOverlap = w.left < o.right && o.left < w.right;
  return ((w.left == o.right || w.right == o.left) && vertOverlap) ||
         ((w.top == o.bottom || w.bottom == o.top) && horzOverlap);
}

TRect TCustomkxBarControl::GetWindowRect() const {
  RECT r{};
  if (FHandle) ::GetWindowRect(FHandle, &r);
  else r = BoundsRect();
  return r;
}

// Finds the one-pixel strip where the window and its owner item meet, one pixel short at both
// ends; R stays empty if they are not adjacent. A window 200 by 100 at 10, 40 below an item 10, 20
// to 60, 40 gives 1, 0 to 49, 1.
void TCustomkxBarControl::GetOwnerEdgeRect(bool InScreen, TRect& R) {
  R = TRect{};
  if (!IsOwnerRectAdjacent()) return;
  TRect w = GetWindowRect();
  TRect o = FOwnerItemRect;
  OffsetRect(&o, -w.left, -w.top);
  // an owner beside the window (a vertical joint) is handled with X and Y exchanged
  bool vertical = !(o.bottom == 0 || o.top == w.Height());
  auto transpose = [](TRect& R) { R = TRect{R.top, R.left, R.bottom, R.right}; };
  int width = w.Width(), height = w.Height();
  if (vertical) {
    transpose(o);
    std::swap(width, height);
  }
  TRect band;
  if (o.bottom == 0) band = TRect{0, 0, width, 1};
  else band = TRect{0, height - 1, width, height};
  // For screen coordinates the strip also moves one pixel across the joint, onto the owner's side:
  // the same example gives 11, 39 to 59, 40.
  if (InScreen) OffsetRect(&band, 0, o.bottom == 0 ? -1 : 1);
  band.left = std::max(o.left, band.left) + 1;
  band.right = std::min(o.right, band.right) - 1;
  if (vertical) transpose(band);
  if (InScreen) OffsetRect(&band, w.left, w.top);
  R = band;
}

// Finds the item a dragged one would be dropped at, and on which side of it. Null means that the
// point hits no item of the window's own.
TkxBarItemControl* TCustomkxBarControl::GetDropPlace(const TPoint& P, bool& InGap, bool& Vertical, bool& Before) {
  Vertical = kxBarIsVerticalToolbar(this) || IsMenuWindow();
  InGap = false;
  Before = false;
  if (!FItemLinks) return nullptr;
  for (int i = 0; i < FItemLinks->ShownItemCount(); ++i) {
    TkxBarItemControl* c = FItemLinks->ShownItems(i)->Control();
    if (!c || !c->IsOwnItem()) continue;
    HRGN rgn = GetItemRegion(c);
    bool in = PtInRegion(rgn, P.x, P.y);
    DeleteObject(rgn);
    if (!in) continue;
    TRect r;
    GetItemRect(c, r);
    // The region takes in the space before a group as well as the item, so a hit outside the
    // item's own rectangle lies in that gap. The side is then measured against the gap instead.
    InGap = !(P.x >= r.left && P.x < r.right && P.y >= r.top && P.y < r.bottom);
    if (InGap) {
      if (P.y < r.top) Vertical = true;
      r = c->BeginGroupRect();
    }
    // The nearer edge decides: for a row from 20 to 40, a point at 25 drops before and one at 35
    // after; the exact middle, 30, counts as after.
    if (Vertical) Before = (P.y - r.top) < (r.bottom - P.y);
    else Before = (P.x - r.left) < (r.right - P.x);
    return c;
  }
  return nullptr;
}

// Windows may send a mouse move without the pointer having moved, for instance when a window
// appears under it. Comparing screen positions detects this. While customizing it always answers
// true, which ends DoMouseMove before it selects anything.
bool TCustomkxBarControl::IsMouseStill(const TPoint& ClientPoint) {
  if (IsCustomizing()) return true;
  TPoint s = ClientToScreen(ClientPoint);
  return s == FLastMousePos;
}

void TCustomkxBarControl::RepaintSelection(TkxBarItemControl* Previous) {
  if (FLocked) return;
  FRepaintingItem = true;
  try {
    // The previous control is painted only if its item is not being destroyed and a link of this
    // window still holds it.
    if (Previous && Previous->Item() && !Previous->Item()->IsDestroying() && OwnsItemControl(Previous))
      Previous->Repaint();
    if (FSelectedControl) FSelectedControl->Repaint();
  } catch (...) {
    FRepaintingItem = false;
    throw;
  }
  FRepaintingItem = false;
}

void TCustomkxBarControl::SetDockingStyle(TkxBarDockingStyle Style) {
  if (Style == FDockingStyle) return;
  FDockingStyle = Style;
  // The stored background was made for the old docking side and must not be used for the new one.
  FreeBackgroundBitmap();
  if (HandleAllocated()) Perform(CM_FONTCHANGED, 0, 0);
  UpdateLayeredAttributes();
}

// ---- the active chain ----

void TCustomkxBarControl::SetActive(bool Value) {
  // A call hides the hint even if the state does not change.
  if (TkxBarManager* m = BarManager()) m->ShowHint(false, AnsiString());
  if (Value == FActive) return;
  if (Value) {
    // The first window of a chain decides whether menus start out full, which they do when
    // customizing; windows opened from it leave the flag alone.
    if (!kxBarGetActiveBarControl()) kxBarFullMenusShown = IsCustomizing();
    // The window active until now is remembered, so that it can take over again when this one is
    // left.
    FPrevActive = kxBarGetActiveBarControl();
    FActive = true;
    kxBarSetActiveBarControl(this);
    if (!IsCustomizing() && FItemLinks) FItemLinks->UpdateActions();
  } else {
    // Letting go of the selection can destroy this window, so its identity is noted before and
    // checked after, ahead of any further use of members.
    TkxBarControlRef self = kxBarRef(this);
    if (IsCustomizing()) {
      // the customizing frame is drawn for the selected control only
      InvalidateCustomizingFrame(FSelectedControl);
      FSelectedControl = nullptr;
    } else {
      SelectItem(nullptr);
    }
    if (!kxBarIsBarControlAlive(self)) return;
    FActive = false;
    // Only the window that is still the active one passes the role on, and only to a predecessor
    // that is alive and active itself; otherwise no window is active.
    if (kxBarGetActiveBarControl() == this) {
      TCustomkxBarControl* prev = FPrevActive;
      if (prev && (!kxBarIsBarControlAlive(kxBarRef(prev)) || !prev->Active())) prev = nullptr;
      kxBarSetActiveBarControl(prev);
    }
    FPrevActive = nullptr;
  }
}

// Leaves menu mode from this window up through its parents. The parent is noted first, because
// SetActive may destroy this window and the rest of the chain must still be closed.
void TCustomkxBarControl::CloseChain() {
  TkxBarControlRef self = kxBarRef(this);
  TCustomkxBarControl* parent = FParentBar;
  TkxBarControlRef parentRef = kxBarRef(parent);
  SetActive(false);
  if (!kxBarIsBarControlAlive(self)) {
    if (kxBarIsBarControlAlive(parentRef)) parent->CloseChain();
    return;
  }
  // The parent is read afresh, since SetActive may have changed or destroyed it.
  if (FParentBar && kxBarIsBarControlAlive(kxBarRef(FParentBar))) FParentBar->CloseChain();
}

// ---- selection ----

void TCustomkxBarControl::SelectItem(TkxBarItemControl* Control) {
  // The way in for keyboard and presses: an active control is deactivated with true and the new
  // one is marked as not chosen by the mouse. HotTrack is the counterpart for mouse moves.
  if (Control == FSelectedControl) return;
  TkxBarControlRef self = kxBarRef(this);
  if (FSelectedControl && FSelectedControl->Active()) {
    FSelectedControl->Deactivate(true);
    if (!kxBarIsBarControlAlive(self)) return;
  }
  if (Control) Control->SetSelectedByMouse(false);
  SetSelectedControl(Control);
}

void TCustomkxBarControl::HotTrack(TkxBarItemControl* Control) {
  if (!HandleAllocated() || Control == FSelectedControl) return;
  // While the selected editor has the focus, moving the mouse over other items does not take the
  // selection away from it.
  if (auto* w = dynamic_cast<TkxBarWinControl*>(FSelectedControl))
    if (w->Shown() && w->Window() && GetFocus() == w->Window()) return;
  TkxBarControlRef self = kxBarRef(this);
  if (FSelectedControl && FSelectedControl->Active()) {
    FSelectedControl->Deactivate(false);
    if (!kxBarIsBarControlAlive(self)) return;
  }
  if (Control) Control->SetSelectedByMouse(true);
  SetSelectedControl(Control);
  // The change of selection may have destroyed this window or already moved the selection on, so
  // both are checked before the new control is used.
  if (!kxBarIsBarControlAlive(self) || !FSelectedControl) return;
  if (auto* sub = dynamic_cast<TkxBarSubItemControl*>(FSelectedControl)) {
    // a customize drag opens only the menus that can take the dragged item
    TkxBarManager* m = BarManager();
    if (m && m->Dragging() && m->DragItem() && m->DragItem()->RefersTo(sub->Item())) return;
    sub->SetOpenedByMouse(true);
  }
  FSelectedControl->SetActive(false);
}

// Both selection routes end here. The pointer is switched first, then the manager is told, the old
// and new controls are repainted, and hint and cursor follow.
void TCustomkxBarControl::SetSelectedControl(TkxBarItemControl* Control) {
  if (Control == FSelectedControl) return;
  // an open quick-customizing window closes soon when a control outside it
  // is selected while the user is not working in it
  if (TkxBarQuickControl* q = kxBarGetQuickControl(); q && Control && !q->InUse() && !q->HoldsWindow(this))
    TkxBarQuickControl::StartCloseTimer();
  TkxBarItemControl* previous = FSelectedControl;
  FSelectedControl = Control;
  TkxBarManager* m = BarManager();
  TkxBarControlRef self = kxBarRef(this);
  if (IsCustomizing()) {
    if (m) m->SetSelectedItem(Control);
    if (!kxBarIsBarControlAlive(self)) return;
  } else if (m && !m->IsCustomizingOrDesigning()) {
    // a window letting go of its selection (the mouse left it late) keeps
    // what another window selected meanwhile
    if (Control || m->SelectedItem() == previous) m->SetSelectedItem(Control);
  }
  RepaintSelection(previous);
  POINT p;
  GetCursorPos(&p);
  // The pointer's place is noted so that a mouse move reported without real movement does not undo
  // a selection made by keyboard.
  FLastMousePos = TPoint{p.x, p.y};
  if (!FSelectedControl) SetCursor(crDefault);
  if (m && (FSelectedControl || IsMenuWindow() || FMarkState == 0)) m->ShowHint(true, AnsiString());
  AnsiString hint;
  // A disabled item gives its hint only if the manager asks for it; in all other cases an empty
  // text clears the previous one.
  if (FSelectedControl && (FSelectedControl->IsEnabled() || (m && m->ShowHintForDisabledItems()))) {
    hint = GetLongHint(FSelectedControl->GetHint());
  }
  SetHint(hint);
  // a context menu's long hint goes to the application (its status line)
  if (auto* root = dynamic_cast<TkxBarSubMenuControl*>(kxBarGetRootBarControl(this)))
    if (root->ItemLinks() && dynamic_cast<TkxBarPopupMenu*>(root->ItemLinks()->Owner()) && !root->OwnerControl() &&
        Application)
      Application->SetHint(hint);
}

// While customizing, a window whose items cannot be customized reports none. Right and bottom
// edges are excluded, so two items sharing an edge never both claim a point.
TkxBarItemControl* TCustomkxBarControl::ItemAtPos(const TPoint& ClientPoint) {
  if (!FItemLinks) return nullptr;
  if (IsCustomizing() && !CanCustomizeItems()) return nullptr;
  for (int i = 0; i < FItemLinks->ShownItemCount(); ++i) {
    TkxBarItemLink* l = FItemLinks->ShownItems(i);
    if (!l->Control()) continue;
    TRect r;
    GetItemRect(l->Control(), r);
    if (ClientPoint.x >= r.left && ClientPoint.x < r.right && ClientPoint.y >= r.top && ClientPoint.y < r.bottom)
      return l->Control();
  }
  return nullptr;
}

// Compares pointers without following Control, so it can be asked about a control that may have
// been destroyed by a handler meanwhile.
bool TCustomkxBarControl::OwnsItemControl(TkxBarItemControl* Control) const {
  if (!Control || !FItemLinks) return false;
  for (int i = 0; i < FItemLinks->Count(); ++i)
    if (FItemLinks->Items(i)->Control() == Control) return true;
  return false;
}

void TCustomkxBarControl::GetItemScreenRect(TkxBarItemControl* Control, TRect& R) {
  GetItemRect(Control, R);
  TPoint tl = ClientToScreen(TPoint{R.left, R.top});
  OffsetRect(&R, tl.x - R.left, tl.y - R.top);
}

// True means the key was a drop-down key of the enabled selected control and has been passed to
// it.
bool TCustomkxBarControl::SendKeyToSelected(Word Key) {
  if (FSelectedControl && FSelectedControl->IsEnabled() && FSelectedControl->IsDropDownKey(Key)) {
    FSelectedControl->KeyDown(Key);
    return true;
  }
  return false;
}

void TCustomkxBarControl::SetMoveCursor(bool Value) { SetCursor(Value ? crSizeAll : crDefault); }

bool TCustomkxBarControl::IsCursorOver() {
  POINT p;
  GetCursorPos(&p);
  return HandleAllocated() && kxBarWindowFromScreenPoint(p) == Handle();
}

void TCustomkxBarControl::DrawCustomizingFrame(TkxBarItemControl* Control) {
  TkxBarManager* m = BarManager();
  if (!IsCustomizing() || !Control || !m) return;
  // The frame of the selection needs window and manager to agree on it and is left out during a
  // drag, when only the dragged link is framed.
  bool selected = Control == FSelectedControl && Control == m->SelectedItem() && !m->Dragging();
  bool dragged = m->DragItemLink() && Control->Link() == m->DragItemLink();
  if (!selected && !dragged) return;
  TRect r;
  GetItemRect(Control, r);
  HDC dc = FontDC();
  HBRUSH b = GetSysColorBrush(COLOR_WINDOWTEXT);
  FrameRect(dc, &r, b);
  // Two one-pixel frames, one inside the other, make a border two pixels wide. The system brush is
  // shared and not deleted.
  TRect inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  FrameRect(dc, &inner, b);
}

void TCustomkxBarControl::InvalidateCustomizingFrame(TkxBarItemControl* Control) {
  if (!Control || !HandleAllocated()) return;
  TRect r;
  GetItemRect(Control, r);
  InvalidateRect(Handle(), &r, TRUE);
}

// The frame is painted at once and the client area with the next paint message; RepaintWithFrame
// does both at once.
void TCustomkxBarControl::InvalidateWithFrame() {
  if (!HandleAllocated()) return;
  SendMessageA(Handle(), WM_NCPAINT, 0, 0);
  Invalidate();
}

void TCustomkxBarControl::RepaintWithFrame() {
  if (!HandleAllocated()) return;
  SendMessageA(Handle(), WM_NCPAINT, 0, 0);
  Repaint();
}

// ---- backgrounds ----

void TCustomkxBarControl::FillBackground(HDC DC, const TRect& R, bool ClientCoords, HBRUSH Brush, TBitmap* Bitmap) {
  // R is the place to paint, origin the same place within the whole background, so that a pattern
  // continues from one window into the next. Window coordinates need no shift.
  TRect origin = R;
  if (ClientCoords) {
    TPoint off;
    GetBackgroundOffset(off);
    OffsetRect(&origin, off.x, off.y);
  }
  TColor color = Color();
  if (FDockingStyle != dsNone) Painter()->FillDockedBarBackground(this, DC, color, Brush, R, origin);
  else Painter()->FillBarBackground(this, DC, color, Brush, R, origin);
}

void TCustomkxBarControl::FillBackgroundRgn(HDC DC, HRGN Region, bool ClientCoords, HBRUSH Brush) {
  bool had = false;
  HRGN kept = kxBarKeepClipRegion(DC, had);
  // Filling is confined to what the clip already allowed and Region in common; the former clip is
  // put back afterwards.
  ExtSelectClipRgn(DC, Region, RGN_AND);
  // in window coordinates the window's own size: a frame is painted while the
  // window changes size, before the control's bounds follow
  const TRect w = GetWindowRect();
  TRect all = ClientCoords ? ClientRect() : TRect{0, 0, w.Width(), w.Height()};
  FillBackground(DC, all, ClientCoords, Brush, nullptr);
  kxBarPutBackClipRegion(DC, kept, had);
}

bool TCustomkxBarControl::HasBackgroundBitmap() const { return FDockControl && FDockControl->HasBackgroundBitmap(); }
bool TCustomkxBarControl::NeedsDoubleBuffering() const { return FDockControl && FDockControl->NeedsDoubleBuffering(); }

// The bitmap is emptied, not freed, and so stays ready for use. It is the last thing the
// constructor makes and is null before that, hence the test.
void TCustomkxBarControl::FreeBackgroundBitmap() {
  if (!FBkBitmap) return;
  TBitmap empty;
  FBkBitmap->Assign(&empty);
}

bool TCustomkxBarControl::IsPointInClient(const TPoint& P) {
  TRect r = ClientRect();
  return P.x >= r.left && P.x < r.right && P.y >= r.top && P.y < r.bottom;
}

// ---- the window procedure ----

void TCustomkxBarControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
      // Edit fields inside items are drawn in the system's window colours, whatever the style of
      // the bar.
      HDC dc = reinterpret_cast<HDC>(Message.WParam);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(COLOR_WINDOW));
      Message.Result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      return;
    }
    case WM_KILLFOCUS:
      // No receiving window means the focus went out of this thread's windows, as when the user
      // changes to another program, so the whole menu chain closes. The base class handles the
      // message first, since closing may destroy the window.
      if (!Message.WParam) {
        TCustomControl::WndProc(Message);
        CloseChain();
        return;
      }
      break;
    case WM_NCACTIVATE:
      // The parent is told to draw its caption as active, and the window itself is treated as
      // active too, so a click on a bar does not grey the form's title.
      if (Message.WParam && !IsCustomizing() && HandleAllocated())
        if (HWND parent = GetParent(Handle())) SendMessageA(parent, WM_NCACTIVATE, 1, 0);
      Message.WParam = 1;
      break;
    case WM_SETFOCUS:
      // A bar keeps the focus only for an item with an editor; otherwise it goes on to the owner
      // form, if that is visible.
      if (!dynamic_cast<TkxBarWinControl*>(FSelectedControl)) {
        TkxBarManager* m = BarManager();
        TCustomForm* f = m ? m->OwnerForm() : nullptr;
        if (f && f->HandleAllocated() && IsWindowVisible(f->Handle())) ::SetFocus(f->Handle());
        return;
      }
      break;
    case WM_LBUTTONDBLCLK:
      if (!FControlStyle.Contains(csDoubleClicks)) Message.Msg = WM_LBUTTONDOWN;
      break;
    default:
      break;
  }
  // While a chain is open, mouse messages get through only to its windows and its root; for other
  // bars they are dropped, so these neither highlight nor react.
  if ((Message.Msg >= WM_MOUSEMOVE && Message.Msg <= WM_MOUSEWHEEL) ||
      (Message.Msg >= WM_NCMOUSEMOVE && Message.Msg <= WM_NCMBUTTONDBLCLK)) {
    if (TCustomkxBarControl* active = kxBarGetActiveBarControl()) {
      bool inChain = false;
      for (TCustomkxBarControl* c = active; c; c = c->ParentBar())
        if (c == this) inChain = true;
      if (!inChain && !IsAncestorOf(active)) {
        // a toolbar that is the root of the chain opened from it stays reachable
        if (kxBarGetRootBarControl(active) != this) return;
      }
    }
  }
  TCustomControl::WndProc(Message);
  // An unanswered change notice is sent back to the edit field it came from, so the field can
  // handle it itself. Only the message is used after the base call, as the window may be gone by
  // then.
  if (Message.Msg == WM_COMMAND && Message.Result == 0 && HIWORD(Message.WParam) == EN_CHANGE && Message.LParam)
    SendMessageA(reinterpret_cast<HWND>(Message.LParam), WM_COMMAND, Message.WParam, Message.LParam);
}

// Losing the capture, by ReleaseCapture or to another window, ends a press. A drag not yet begun
// is dropped here together with the item and link noted in the manager.
void TCustomkxBarControl::WMCaptureChanged(TMessage& Message) {
  DefaultHandler(Message);
  if (FDragPending) {
    FDragPending = false;
    if (TkxBarManager* m = BarManager()) m->SetDragState(nullptr, nullptr);
  }
  FPressedControl = nullptr;
}

void TCustomkxBarControl::WMDestroy3(TMessage& Message) {
  // When the component itself is not being destroyed, it lives on without a window, so mouse
  // tracking, mark state and item windows are put in order here.
  if (!IsDestroying()) {
    if (HandleAllocated()) kxBarEndMouseTracking(Handle());
    SetMarkState(0);
    DestroyControlWindows();
  }
  TCustomControl::Dispatch(Message);
}

// Claims the erasing as done, so the background is not wiped before each paint, which would
// flicker.
void TCustomkxBarControl::WMEraseBkgnd3(TWMEraseBkgnd& Message) { Message.Result = 1; }

void TCustomkxBarControl::WMKeyDown3(TWMKey& Message) { DoKeyDown(Message); }
void TCustomkxBarControl::WMLButtonDown3(TWMMouse& Message) { DoLButtonDown(Message); }
void TCustomkxBarControl::WMLButtonUp3(TWMMouse& Message) { DoLButtonUp(Message); }
void TCustomkxBarControl::WMLButtonDblClk3(TWMMouse& Message) { DoLButtonDblClk(Message); }
void TCustomkxBarControl::WMMouseMove3(TWMMouse& Message) { DoMouseMove(Message); }
void TCustomkxBarControl::WMRButtonDown3(TWMMouse& Message) { DoRButtonDown(Message); }
void TCustomkxBarControl::WMMouseLeave(TMessage& Message) {
  TkxBarControlRef self = kxBarRef(this);
  DoMouseLeave(Message);
  // the pointer left: coming back, even to the same point of the screen (the
  // window moved under it meanwhile), it is a move again
  if (kxBarIsBarControlAlive(self)) FLastMousePos = TPoint{-1, -1};
}

// A click must not activate the bar, so that the form stays active while its toolbars and menus
// are used.
void TCustomkxBarControl::WMMouseActivate3(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  Message.Result = MA_NOACTIVATE;
}

void TCustomkxBarControl::WMNCHitTest(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  if (HitEndsTracking(Message.Result) && HandleAllocated()) kxBarEndMouseTracking(Handle());
}

void TCustomkxBarControl::WMSetCursor3(TWMSetCursor& Message) {
  if (Message.CursorWnd() == FHandle && Message.HitTest() == HTCLIENT && Screen) {
    ::SetCursor(Screen->Cursors(Cursor()));
    Message.Result = 1;
    return;
  }
  TCustomControl::Dispatch(Message);
}

void TCustomkxBarControl::WMWindowPosChanged4(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  auto* wp = reinterpret_cast<WINDOWPOS*>(Message.LParam);
  // With both flags set the window has neither moved nor changed size. If it has, the stored
  // background no longer fits its place and is dropped; merely showing or hiding concerns only the
  // shadow.
  if (wp && !((wp->flags & SWP_NOMOVE) && (wp->flags & SWP_NOSIZE))) {
    UpdateShadow();
    FreeBackgroundBitmap();
  } else if (wp && (wp->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW))) {
    UpdateShadow();
  }
}

void TCustomkxBarControl::WMRebuild(TMessage& Message) { Rebuild(); }

// ---- keyboard model ----

void TCustomkxBarControl::DoKeyDown(TWMKey& Message) {
  DefaultHandler(Message);
  if (!kxBarGetActiveBarControl()) return;
  Word key = Message.CharCode();
  bool menu = IsMenuWindow();
  // On a vertical toolbar the axes are exchanged, so Down goes to the next item and Right becomes
  // Down. The exchanged key is written back into the message, unlike the mapping for menus.
  if (kxBarIsVerticalToolbar(this)) {
    switch (key) {
      case VK_LEFT: key = VK_UP; break;
      case VK_UP: key = VK_LEFT; break;
      case VK_RIGHT: key = VK_DOWN; break;
      case VK_DOWN: key = VK_RIGHT; break;
      default: break;
    }
    Message.SetCharCode(key);
  } else if (menu) {
    // In a menu Left and Right do nothing here, and Up and Down take on their meaning for the code
    // below.
    if (key == VK_LEFT || key == VK_RIGHT) return;
    if (key == VK_UP) key = VK_LEFT;
    else if (key == VK_DOWN) key = VK_RIGHT;
  }
  bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
  bool wasTab = false;
  if (key == VK_TAB) {
    // Ctrl+Tab goes to the next bar and Ctrl+Shift+Tab to the one before; without Ctrl, Tab walks
    // through the items.
    if (ctrl) {
      MoveToNextBar(!shift);
      return;
    }
    wasTab = true;
    key = shift ? VK_LEFT : VK_RIGHT;
  }
  TkxBarItemLink* cur = FSelectedControl ? FSelectedControl->Link() : nullptr;
  TkxBarControlRef self = kxBarRef(this);
  switch (key) {
    case VK_HOME:
    case VK_END: {
      TkxBarItemLink* l = key == VK_HOME ? FItemLinks->First() : FItemLinks->Last();
      if (l && l->Control()) SelectItem(l->Control());
      return;
    }
    case VK_LEFT:
    case VK_RIGHT: {
      TkxBarItemLink* l = key == VK_LEFT ? FItemLinks->Prev(cur) : FItemLinks->Next(cur);
      // With nothing selected, moving back starts at the last item and moving forward at the
      // first.
      if (!cur) l = key == VK_LEFT ? FItemLinks->Last() : FItemLinks->First();
      if (l && l->Control()) {
        SelectItem(l->Control());
        if (!kxBarIsBarControlAlive(self)) return;
        // Tab goes right into an item's editor, while the arrow keys only select the item.
        if (wasTab && dynamic_cast<TkxBarWinControl*>(FSelectedControl)) FSelectedControl->ClickByKeyboard(false);
      }
      return;
    }
    case VK_MENU:
      // The key is cleared before the chain closes, so it is not handled a second time, for
      // example to open the menu again.
      Message.SetCharCode(0);
      CloseChain();
      return;
    case VK_F10: {
      TkxBarManager* m = BarManager();
      if (m && m->UseF10ForMenu()) {
        Message.SetCharCode(0);
        CloseChain();
      }
      return;
    }
    default:
      ProcessAccelKey(key);
      return;
  }
}

void TCustomkxBarControl::ProcessAccelKey(Word Key) {
  // The key is turned into its character without regard to Shift, and only letters A to Z and
  // digits go on.
  UINT ch = MapVirtualKeyA(Key, MAPVK_VK_TO_CHAR) & 0xFFFF;
  if (!((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) || !FItemLinks) return;
  int shift = 0;
  if (GetKeyState(VK_SHIFT) < 0) shift |= 1;
  if (GetKeyState(VK_CONTROL) < 0) shift |= 4;
  TkxBarItemLink* cur = FSelectedControl ? FSelectedControl->Link() : nullptr;
  // The search is given the selected link as its start, so repeated presses step through items
  // that share a letter.
  TkxBarItemLink* first = FItemLinks->FindAccelLink(Key, shift, cur);
  if (!first || !first->Item() || !first->Item()->Enabled()) return;
  bool unique = true, hiddenMet = first->ShownIndex() < 0;
  // Goes round the other matches until it is back at the first. A match not shown at present ends
  // the walk, as both answers are then known.
  for (TkxBarItemLink* l = FItemLinks->FindAccelLink(Key, shift, first); l && l != first;
       l = FItemLinks->FindAccelLink(Key, shift, l)) {
    unique = false;
    if (l->ShownIndex() < 0) {
      hiddenMet = true;
      break;
    }
  }
  TkxBarControlRef self = kxBarRef(this);
  if (IsMenuWindow()) {
    TkxBarManager* m = BarManager();
    // Outside the standard style the menu is expanded when several items share the letter and one
    // of them is not shown, or when the only match is not shown and would not close the menu. A
    // first match not shown expands it in any case.
    bool expand = m && m->GetEffectiveStyle() != bmsStandard &&
                  ((!unique && hiddenMet) ||
                   (unique && first->ShownIndex() < 0 && first->Control() && !first->Control()->ClosesMenuOnClick()));
    if (expand || first->ShownIndex() < 0) SetMarkState(2);
    if (!kxBarIsBarControlAlive(self)) return;
  }
  if (!first->Control()) return;
  SelectItem(first->Control());
  if (!kxBarIsBarControlAlive(self)) return;
  // A single match is carried out at once by a Return sent to the window; with several, the item
  // is only selected and the user chooses on.
  if (unique && HandleAllocated()) SendMessageA(Handle(), WM_KEYDOWN, VK_RETURN, 0);
}

void TCustomkxBarControl::MoveToNextBar(bool Forward) {
  TkxBarControl* root = kxBarGetRootToolbar(this);
  TkxBarManager* m = BarManager();
  if (!root || !m || !root->Bar()) return;
  TkxBars* bars = m->Bars();
  int start = root->Bar()->Index(), n = bars->Count();
  for (int k = 1; k < n; ++k) {
    // The index wraps at both ends: with four bars, forward from 3 gives 0 and back from 0 gives
    // 3. The starting bar is never reached again, and bars without a window or items are passed
    // over.
    int i = Forward ? (start + k) % n : (start - k + n) % n;
    TkxBar* bar = bars->Items(i);
    TkxBarControl* c = bar->Control();
    if (!c || !c->HandleAllocated() || !bar->ItemLinks()->First()) continue;
    // The old bar leaves menu mode before the new one enters it, so the two are never in the same
    // chain.
    root->DeactivateMenuMode();
    c->ActivateMenuMode(bar->ItemLinks()->First()->Control());
    return;
  }
}

// ---- mouse model ----

void TCustomkxBarControl::DoLButtonDown(TWMMouse& Message) {
  if (FIgnoreMouseUp || !FItemLinks || FItemLinks->ShownItemCount() == 0) return;
  TCustomControl::Dispatch(Message);
  TPoint p = Message.Pos();
  TkxBarItemControl* c = IsPointInClient(p) ? ItemAtPos(p) : nullptr;
  TkxBarControlRef self = kxBarRef(this);
  if (IsCustomizing()) {
    if (c && !c->IsOwnItem()) return;
    if (c || !IsPointInClient(p)) {
      TkxBarManager* m = BarManager();
      // HotTrack does nothing for a control already selected, so a second press on it is handled
      // here and switches its active state over.
      if (c && c == FSelectedControl) {
        if (c->Active()) c->Deactivate(true);
        else c->SetActive(false);
        if (m) m->SetSelectedItem(c);
        c->Repaint();
      }
      HotTrack(c);
      if (c && kxBarIsBarControlAlive(self)) {
        // The press only prepares a drag; DoMouseMove starts it once the pointer has gone far
        // enough. The capture keeps the moves coming when the pointer leaves the window.
        FDragStartPos = p;
        if (m) m->SetDragState(c->Item(), c->Link());
        FDragPending = true;
        SetCapture(Handle());
      }
    }
    return;
  }
  // A disabled item, or one that can be neither selected nor clicked, is treated like empty space.
  if (c && (!c->IsEnabled() || (!c->IsSelectable() && !c->IsClickable()))) c = nullptr;
  if (!c) return;
  SelectItem(c);
  if (!kxBarIsBarControlAlive(self)) return;
  auto* button = dynamic_cast<TkxBarButtonControl*>(c);
  if (auto* sub = dynamic_cast<TkxBarSubItemControl*>(c)) sub->SetOpenedByMouse(true);
  // A button counts as pressed while Activate runs, and is so again afterwards only if it tracks
  // the mouse.
  FPressedControl = button ? c : nullptr;
  c->Activate(true);
  if (!kxBarIsBarControlAlive(self)) return;
  // Activating can run handlers that rebuild the items; if the control is gone, it must not be
  // touched any more.
  if (!OwnsItemControl(c)) {
    FPressedControl = nullptr;
    return;
  }
  FPressedControl = nullptr;
  // On a toolbar the press is kept with the capture, so the release is seen even outside the
  // window. Menus work without it.
  if (!IsMenuWindow() && c == FSelectedControl && c->WantsHotTracking()) {
    FPressedControl = c;
    FPressedUnderMouse = true;
    SetCapture(Handle());
    c->Repaint();
  }
  if (auto* w = dynamic_cast<TkxBarWinControl*>(c))
    if (w->Shown() && w->Window()) {
      TRect er = w->WindowRect();
      // A press on the item but outside the editor's rectangle is handed to the editor in its own
      // coordinates, so one click both opens the field and sets the caret.
      if (!(p.x >= er.left && p.x < er.right && p.y >= er.top && p.y < er.bottom)) {
        POINT q{p.x, p.y};
        MapWindowPoints(Handle(), w->Window(), &q, 1);
        SendMessageA(w->Window(), WM_LBUTTONDOWN, Message.WParam, MAKELPARAM(q.x, q.y));
      }
    }
}

void TCustomkxBarControl::DoMouseMove(TWMMouse& Message) {
  if (FLocked) return;
  TPoint p = Message.Pos();
  if (FPressedControl) {
    TRect r;
    GetItemRect(FPressedControl, r);
    bool under = p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
    // The pressed control is repainted only when the pointer crosses its edge, not on each move.
    if (under != FPressedUnderMouse) {
      FPressedUnderMouse = under;
      FPressedControl->Repaint();
    }
  }
  if (FDragPending) {
    // Half the system's drag size in each direction: with a size of 4 the limit is 2, so the drag
    // starts at the third pixel.
    int dx = GetSystemMetrics(SM_CXDRAG) / 2, dy = GetSystemMetrics(SM_CYDRAG) / 2;
    if (std::abs(p.x - FDragStartPos.x) > dx || std::abs(p.y - FDragStartPos.y) > dy) {
      // Cleared before the capture is released, because the capture handler would otherwise drop
      // the item and link that StartDragItem needs.
      FDragPending = false;
      ReleaseCapture();
      if (FSelectedControl) FSelectedControl->Deactivate(true);
      if (TkxBarManager* m = BarManager()) m->StartDragItem();
    }
    return;
  }
  if (!IsPointInClient(p)) return;
  TCustomControl::Dispatch(Message);
  if (IsMouseStill(p)) return;
  FLastMousePos = ClientToScreen(p);
  TkxBarItemControl* c = ItemAtPos(p);
  TkxBarWinControl* editing = nullptr;
  if (auto* w = dynamic_cast<TkxBarWinControl*>(FSelectedControl))
    if (w->Shown()) editing = w;
  // The cursor is set only by the active window, or by any when none is active. While an editor is
  // open, only that editor shows the text cursor.
  if (!kxBarGetActiveBarControl() || kxBarGetActiveBarControl() == this) {
    auto* w = dynamic_cast<TkxBarWinControl*>(c);
    bool overEdit = false;
    if (w && (!editing || editing == w)) {
      TRect er = w->GetRect();
      overEdit = p.x >= er.left && p.x < er.right && p.y >= er.top && p.y < er.bottom;
    }
    SetCursor(overEdit ? crIBeam : crDefault);
  }
  // An open editor keeps its selection, so the mouse highlights nothing else until it is closed.
  if (editing) return;
  // Windows reports the pointer's leaving only on request, so tracking is started anew whenever it
  // is not running.
  if (HandleAllocated() && !kxBarIsMouseInWindow(Handle())) kxBarBeginMouseTracking(Handle());
  if (c && !c->CanBeSelectedInDesign()) c = nullptr;
  // In menu mode a toolbar keeps its selection over empty space, as the keyboard needs an item to
  // start from.
  if (!c && !IsMenuWindow() && Active() && BarManager() && BarManager()->BarInMenuMode() == this) return;
  if (FPressedControl) return;
  // Likewise an item whose menu is open stays selected while the pointer crosses a gap.
  if (!c && FChildMenu && dynamic_cast<TkxBarSubItemControl*>(FSelectedControl)) return;
  HotTrack(c);
}

void TCustomkxBarControl::DoLButtonUp(TWMMouse& Message) {
  // One release can be swallowed; DoLButtonDown also ignores presses until that has happened.
  if (FIgnoreMouseUp) {
    FIgnoreMouseUp = false;
    if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
    return;
  }
  TCustomControl::Dispatch(Message);
  if (FDragPending) {
    // no drag came of the press: losing the capture drops it, and the
    // manager's dragged link with it (a link left there stays framed)
    ReleaseCapture();
    return;
  }
  // The control is copied first, because releasing the capture runs WMCaptureChanged, which clears
  // the member.
  TkxBarItemControl* pressed = FPressedControl;
  if (pressed) ReleaseCapture();
  FPressedControl = nullptr;
  TkxBarControlRef self = kxBarRef(this);
  TPoint p = Message.Pos();
  if (FActive && IsPointInClient(p) && !IsCustomizing()) {
    TkxBarItemControl* c = ItemAtPos(p);
    if (c && (c->IsSelectable() || c->IsClickable())) {
      // A click needs the release to land on the selected item; an open editor receives the
      // release as well, as the counterpart of the press passed on to it.
      if (c->IsEnabled() && c == FSelectedControl) {
        if (auto* w = dynamic_cast<TkxBarWinControl*>(c))
          if (w->Shown() && w->Window()) {
            POINT q{p.x, p.y};
            MapWindowPoints(Handle(), w->Window(), &q, 1);
            SendMessageA(w->Window(), WM_LBUTTONUP, Message.WParam, MAKELPARAM(q.x, q.y));
          }
        // Click runs the item's handlers and may destroy this window, hence the test before the
        // pressed control is dealt with below.
        c->Click(false);
      } else if (!c->IsEnabled() && c != FSelectedControl && !IsMenuWindow()) {
        // Releasing over a disabled toolbar item leaves menu mode, unless the selected button has
        // its menu dropped down.
        auto* b = dynamic_cast<TkxBarButtonControl*>(FSelectedControl);
        if (!b || !b->DroppedDown()) CloseChain();
      }
    }
  }
  if (pressed && kxBarIsBarControlAlive(self) && !IsMenuWindow()) {
    if (OwnsItemControl(pressed)) pressed->Repaint();
    CloseChain();
  }
}

void TCustomkxBarControl::DoLButtonDblClk(TWMMouse& Message) {
  DefaultHandler(Message);
  TPoint p = Message.Pos();
  TkxBarItemControl* c = IsPointInClient(p) ? ItemAtPos(p) : nullptr;
  // Only the item the first press selected takes a double click. If it opens a menu that still
  // shows its expanding mark, the menu is expanded.
  if (c && c == FSelectedControl && c->AcceptsDoubleClick()) {
    if (!c->OpensChildMenu()) {
      c->DoubleClick();
    } else if (FChildMenu && FChildMenu->IsMarkVisible()) {
      FChildMenu->SetMarkState(2);
    }
    return;
  }
  // Anywhere else the second click counts as a plain press, passed on in a copy so that the
  // original message stays unchanged.
  TMessage m = Message;
  m.Msg = WM_LBUTTONDOWN;
  DoLButtonDown(static_cast<TWMMouse&>(m));
}

void TCustomkxBarControl::DoRButtonDown(TWMMouse& Message) {
  TCustomControl::Dispatch(Message);
  if (!IsCustomizing()) return;
  if (FSelectedControl) FSelectedControl->Deactivate(true);
  TPoint p = Message.Pos();
  TkxBarItemControl* c = nullptr;
  TkxBarControlRef self = kxBarRef(this);
  if (IsPointInClient(p)) {
    c = ItemAtPos(p);
    if (c) {
      SelectItem(c);
      if (!kxBarIsBarControlAlive(self)) return;
      // SelectItem does nothing for an item already selected, so the manager is told here in any
      // case.
      if (TkxBarManager* m = BarManager()) m->SetSelectedItem(c);
      c->Repaint();
    }
  }
  TkxBarManager* m = BarManager();
  // Beside the items the pop-up opens only when designing; when merely customizing it needs an
  // item to work on.
  if (!kxBarIsBarControlAlive(self) || !m || (!c && !m->IsDesigning())) return;
  auto* popup = new TkxBarCustomizingPopup(m, c ? c->Link() : nullptr, FItemLinks);
  TPoint s = ClientToScreen(p);
  popup->SetBounds(s.x, s.y, popup->Width(), popup->Height());
  kxBarSetCustomizingPopup(popup);
  kxBarShowSubMenu(popup);
}

void TCustomkxBarControl::DoMouseLeave(TMessage& Message) {
  // Mark state 1 does not outlast the pointer's stay; an expanded menu, state 2, remains as it is.
  if (FMarkState == 1) SetMarkState(0);
  DefaultHandler(Message);
  // An open child menu, customizing or a dropped-down button keeps the selection, since the
  // pointer has usually just gone over to what was opened.
  if (FChildMenu || IsCustomizing()) return;
  if (auto* b = dynamic_cast<TkxBarButtonControl*>(FSelectedControl))
    if (b->DroppedDown()) return;
  HotTrack(nullptr);
}
