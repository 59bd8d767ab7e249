// The toolbar window: the window of one bar, docked in a site or floating.
// It lays its item controls out in one or more rows, answers the sizes the
// dock sites ask for, paints its client and docked frame, shows the mark
// with the hidden items, and runs menu mode on a toolbar.
#include <algorithm>

#include "bars/kxbar.h"
#include "bars/kxbarcustomize.h"
#include "bars/kxbarhooks.h"
#include "bars/kxbaritems.h"
#include "bars/kxbarmdi.h"
#include "framework/uxoffice11.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

namespace {
// Taken off the row limit in the layout and added to the sizes reported to the sites. Both sides
// must use the same number, or the last item no longer fits into the length the bar asked for.
constexpr int kMark = 11;  // the room the mark takes along the bar
// Hint of the hot mark: "更多按钮".
const char* const kMarkHint = "\xB8\xFC\xB6\xE0\xB0\xB4\xC5\xA5";
}  // namespace

// The style is written to the field directly, not through SetDockingStyle: there is no window yet
// to take down and no earlier place whose flags need clearing.
TkxBarControl::TkxBarControl(TComponent* AOwner, TkxBar* ABar) : TCustomkxBarControl(AOwner), FBar(ABar) {
  FHasCaption = true;
  SetParentFont(false);
  SetParentColor(false);
  SetColor(clBtnFace);
  FDockingStyle = dsTop;
}

// Teardown runs from the outside in: the drop-down and menu mode go first, then the site lets go
// of the bar, and the window and font go last. FDestroying is set before all of it because Rebuild
// and WM_SIZE test it and return, so the steps below cannot start a new layout.
TkxBarControl::~TkxBarControl() {
  FDestroying = true;
  CloseQuickControl();
  if (FActive) CloseChain();
  // Cleared even when the bar is not active, so that the manager does not keep a pointer to a
  // freed bar.
  if (TkxBarManager* m = BarManager())
    if (m->BarInMenuMode() == this) m->SetBarInMenuMode(nullptr);
  if (FDockControl) {
    // The second argument is false when the site is itself being destroyed, true when the site
    // lives on without this bar.
    FDockControl->UndockBar(this, !FDockControl->ComponentState().Contains(csDestroying));
    FDockControl = nullptr;
  }
  // Must come before the window is destroyed, as KillTimer needs the handle.
  StopMarkTimer();
  if (HandleAllocated()) DestroyWindowHandle();
  if (FRotatedFont) DeleteObject(FRotatedFont);
  FRotatedFont = nullptr;
}

// A floating bar wraps whatever the bar's own setting says; a docked one wraps when the bar asks
// for it.
bool TkxBarControl::IsMultiLine() const { return FDockingStyle == dsNone || (FBar && FBar->MultiLine()); }

// The form of the dock site wins, as a bar may be docked in a site on another form than the
// manager's. The result can be null, so callers test it.
TCustomForm* TkxBarControl::GetOwnerForm() const {
  if (FDockControl && FDockControl->GetOwnerForm()) return FDockControl->GetOwnerForm();
  TkxBarManager* m = BarManager();
  return m ? m->OwnerForm() : nullptr;
}

// The grip lies in the non-client frame, so in client coordinates it has negative values: left of
// the client on a horizontal bar, above it on a vertical one. On a top bar the client point (-4,
// 10) is over the grip and (3, 10) is not. A floating bar or one without the single border gets an
// empty rectangle, which contains no point.
void TkxBarControl::GetMovingBounds(TRect& R) const {
  if (FDockingStyle != dsNone && FBar && FBar->BorderStyle() == bbsSingle)
    R = IsVertical() ? TRect{-100, -100, 100, 0} : TRect{-100, -100, 0, 100};
  else R = TRect{};
}

void TkxBarControl::CaptionChanged() {
  if (!HandleAllocated()) return;
  SetWindowTextA(Handle(), FBar->Caption().c_str());
  // Sent so that the frame is painted again with the new text.
  SendMessageA(Handle(), WM_NCPAINT, 0, 0);
}

// ---- creation ----

void TkxBarControl::CreateParams(TCreateParams& Params) {
  TCustomkxBarControl::CreateParams(Params);
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  Params.ExStyle = 0;
  // A docked bar is a child window inside its site, a floating one a popup with a sizing frame. As
  // this choice is made when the handle is created, going from one to the other needs a new
  // window; see SetDockingStyle.
  if (FDockingStyle != dsNone) {
    Params.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (FDockControl) Params.WndParent = FDockControl->Handle();
  } else {
    Params.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER | WS_SYSMENU | WS_THICKFRAME;
    TCustomForm* f = GetOwnerForm();
    // For a popup this is the owner, not a parent: the platform keeps the floating bar above the
    // form and hides it when the form is minimized.
    Params.WndParent = f ? f->Handle() : nullptr;
  }
}

void TkxBarControl::CreateWnd() {
  TCustomkxBarControl::CreateWnd();
  if (FBar) SetWindowTextA(Handle(), FBar->Caption().c_str());
  SendMessageA(Handle(), WM_NCACTIVATE, 1, 0);
  // Every new handle runs through the font change in WndProc, which sets the canvas font,
  // recalculates the metrics and, unless the bar is locked, rebuilds the item controls.
  Perform(CM_FONTCHANGED, 0, 0);
}

void TkxBarControl::SetDockingStyle(TkxBarDockingStyle Style) {
  if (Style == FDockingStyle) return;
  // True just for a move between docked and floating. Going from dsTop to dsLeft keeps the window,
  // since both are child windows; going from dsTop to dsNone does not.
  bool placementChanges = (Style == dsNone) != (FDockingStyle == dsNone);
  // what the old place hid or cut off says nothing about the new one: a
  // floating window is never cut off, and a site lays its bars out anew (a
  // flag kept would show the mark on the floating caption, where a press
  // opens it instead of moving the bar)
  FItemsHidden = false;
  FTruncated = false;
  if (placementChanges && HandleAllocated()) {
    FChangingPlacement = true;
    // The old window goes while FDockingStyle still holds the old style. The handle made later
    // finds the new style in CreateParams.
    DestroyHandle();
    FChangingPlacement = false;
  }
  // A popup has no parent control, so a bar that starts to float is taken out of its site's
  // control tree.
  if (Style == dsNone && Parent()) SetParent(nullptr);
  TCustomkxBarControl::SetDockingStyle(Style);
}

void TkxBarControl::UpdateFont() {
  if (FBar) Canvas()->SetFont(FBar->Font());
}

// The bar's own font counts only when the bar asks for it and its handle exists; otherwise the
// shared font of the base class is used.
HFONT TkxBarControl::GetFontHandle() const {
  if (FBar && FBar->UseOwnFont() && FBar->FontHandle()) return FBar->FontHandle();
  return TCustomkxBarControl::GetFontHandle();
}

void TkxBarControl::UpdateLayeredAttributes() {
  if (!HandleAllocated()) return;
  // Blending is for floating windows: a docked bar gets 255, fully opaque, whatever value the bar
  // holds.
  int alpha = FDockingStyle == dsNone && FBar ? FBar->AlphaBlendValue() : 255;
  kxBarSetWindowAlpha(Handle(), alpha);
}

void TkxBarControl::RecreateBar() {
  // Style and metrics are brought up to date first because both branches below lay the items out
  // with them.
  UpdateControlStyle();
  CalcMetrics();
  if (FDockingStyle != dsNone) {
    UpdateFrame();
  } else if (FBar && FBar->Visible()) {
    // hiding the bar frees this window: only the bar is touched afterwards
    TkxBar* bar = FBar;
    bar->SetVisible(false);
    bar->SetVisible(true);
  }
}

void TkxBarControl::UpdateFrame() {
  UpdateDoubleBuffered();
  // The frame goes before Rebuild: new margins change the client size, and the layout in Rebuild
  // reads that size.
  FrameChanged();
  Rebuild();
}

void TkxBarControl::FrameChanged() {
  if (!HandleAllocated()) return;
  // Nothing moves or changes size here. SWP_FRAMECHANGED makes the platform calculate the client
  // area again, so that changed margins take effect.
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Throws the item controls away and makes them anew from the links, then sizes and lays out the
// bar. Selection is carried across by remembering the link, since the control it belonged to is
// gone afterwards. Any pointer to an item control held over this call is invalid.
void TkxBarControl::Rebuild() {
  // Without a window, during an update lock or in the destructor there is nothing to lay out; the
  // call is dropped, not queued.
  if (IsLocked() || !FBar || FBar->LockUpdate() || !HandleAllocated() || FDestroying) return;
  TkxBarManager* m = BarManager();
  TkxBarItemLink* remembered = nullptr;
  // While customizing, the manager holds the selected control too. Its pointer is cleared before
  // the controls are destroyed and set again through SelectItem on the new control of the same
  // link.
  if (IsCustomizing() && m && m->SelectedItem() && m->SelectedItem()->Parent() == this) {
    remembered = m->SelectedItem()->Link();
    m->SetSelectedItem(nullptr);
    FSelectedControl = nullptr;
  }
  TkxBarItemLink* selected = FSelectedControl ? FSelectedControl->Link() : nullptr;
  DestroyItemControls();
  CreateItemControls();
  if (remembered && remembered->Control()) SelectItem(remembered->Control());
  else if (selected && selected->Control() && FActive) FSelectedControl = selected->Control();
  if (FDockingStyle != dsNone) {
    // A docked bar does not size itself: the site lays its bars out and asks this one for its
    // sizes.
    if (FDockControl) FDockControl->UpdateDock();
  } else {
    TSize size;
    // A floating bar keeps its present width and takes the height its rows need at that width.
    GetSizeForWidth(dsNone, ClientWidth(), size);
    SetClientSize(size.cx, size.cy);
  }
  CalcControlsPositions();
  Invalidate();
  // Invalidate covers the client area alone, so the frame is painted by its own message.
  if (NeedsDoubleBuffering()) SendMessageA(Handle(), WM_NCPAINT, 0, 0);
}

void TkxBarControl::Repaint() {
  if (FBar && FBar->LockUpdate()) return;
  TCustomkxBarControl::Repaint();
}

// ---- the frame ----

TRect TkxBarControl::GetNonClientMargins() const {
  // Gives the width of the docked frame on each side, which PaintNonClient paints and
  // GetBackgroundOffset uses as the client's offset. A floating bar gets zeros.
  TRect m{};
  TkxBarManager* mgr = BarManager();
  if (!FBar || !mgr || FDockingStyle == dsNone) return m;
  if (FBar->BorderStyle() == bbsSingle) {
    Painter()->GetSingleBorderMargins(FBar, FDockingStyle, m);
    // The grip is added at the leading end: with a left border of 2 and a grip of 7 a horizontal
    // bar has a left margin of 9, and a vertical bar would have the 7 added at the top.
    int grip = mgr->GetBarGripSize(FBar);
    if (IsVertical()) m.top += grip;
    else m.left += grip;
  } else if (FBar->IsBottomWholeRow()) {
    m.top = Painter()->GetBottomBarBorderHeight(mgr);
    if (FBar->IsSizeGripVisible()) {
      TSize s;
      Painter()->GetSizeGripSize(mgr, s);
      m.right = s.cx;
    }
  }
  return m;
}

// Expects a DC whose origin is the corner of the window, not of the client area, as the rectangles
// below start at 0, 0 there.
void TkxBarControl::PaintNonClient(HDC DC) {
  if (FDockingStyle == dsNone || !FBar) return;
  TRect m = GetNonClientMargins();
  TRect whole{0, 0, Width(), Height()};
  TRect client{m.left, m.top, Width() - m.right, Height() - m.bottom};
  HRGN rgn = CreateRectRgnIndirect(&whole);
  // Cutting the client out of the clip region lets the painter fill the whole window rectangle
  // without drawing over the items.
  kxBarExcludeRectFromRgn(rgn, client);
  SelectClipRgn(DC, rgn);
  // SelectClipRgn works on a copy, so the region can be deleted while the clip is still in force.
  DeleteObject(rgn);
  HBRUSH brush = BkBrush();
  if (FBar->BorderStyle() == bbsSingle) {
    FillBackground(DC, whole, false, brush, nullptr);
    Painter()->DrawDockedBorder(this, DC, brush, whole);
  } else {
    Painter()->FillBottomBarBorder(this, DC, brush, whole);
    if (FBar->IsSizeGripVisible()) Painter()->DrawSizeGripArea(this, DC, brush, whole);
  }
  SelectClipRgn(DC, nullptr);
}

// A case that returns has finished the message; one that breaks passes it on to the base class at
// the end. That difference matters when a case is added or changed.
void TkxBarControl::WndProc(TMessage& Message) {
  if (PlacementMessage(Message)) return;
  switch (Message.Msg) {
    case WM_NCACTIVATE:
      // the platform draws its standard frame for the activation: a floating
      // bar draws its own over it again
      TCustomkxBarControl::WndProc(Message);
      if (FDockingStyle == dsNone && HandleAllocated()) SendMessageA(Handle(), WM_NCPAINT, 0, 0);
      return;
    case WM_GETDLGCODE:
      Message.Result = 7;
      return;
    case WM_SETFOCUS:
      return;
    case WM_SIZE:
      if (FDestroying) return;
      break;
    case CM_FONTCHANGED:
      if (HandleAllocated()) {
        // FInFontChange keeps the rotated branch from being entered again while it is setting the
        // font; a nested CM_FONTCHANGED takes the plain branch.
        if (kxBarIsRotatedToolbar(this) && !FInFontChange) {
          FInFontChange = true;
          LOGFONTA lf = FBar->Font()->LogFont();
          // The angles are in tenths of a degree, so -900 turns the text a quarter turn clockwise.
          // Raster fonts cannot be turned, hence the request for TrueType below.
          lf.lfEscapement = -900;
          lf.lfOrientation = -900;
          lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
          if (FRotatedFont) DeleteObject(FRotatedFont);
          FRotatedFont = CreateFontIndirectA(&lf);
          TFont f;
          // The canvas gets a handle of its own made from the same description, because
          // FRotatedFont is deleted at the next font change and in the destructor.
          f.SetHandle(CreateFontIndirectA(&lf));
          Canvas()->SetFont(&f);
          FInFontChange = false;
        } else {
          UpdateFont();
        }
        CalcMetrics();
        if (!IsLocked()) {
          // Hot tracking is ended first, as Rebuild destroys the item controls it could point to.
          HotTrack(nullptr);
          Rebuild();
        }
      }
      break;
    case WM_GETMINMAXINFO: {
      auto* mm = reinterpret_cast<MINMAXINFO*>(Message.LParam);
      // Without this the platform holds a window with a sizing frame to its own minimum size,
      // which can be wider than a bar with a few buttons.
      mm->ptMinTrackSize = POINT{10, 10};
      mm->ptMaxTrackSize = POINT{30000, 30000};
      mm->ptMaxSize = POINT{30000, 30000};
      mm->ptMaxPosition = POINT{30000, 30000};
      Message.Result = 0;
      return;
    }
    case WM_CANCELMODE:
      // A cancelled press on an MDI button is forgotten without running its command.
      if (FMDIPressed >= 0 || FMDIHot >= 0) {
        if (GetCapture() == Handle()) ReleaseCapture();
        FMDIPressed = FMDIHot = -1;
        Invalidate();
      }
      break;
    case WM_TIMER:
      // Once the cursor has left the window no mouse message tells the bar so, hence the mark
      // timer compares the cursor with the mark's screen rectangle. It cools a hot mark (state 1)
      // but leaves an open one (state 2) alone, as its drop-down is still up.
      if (Message.WParam == 1 && FMarkTimer) {
        TRect r;
        GetMarkScreenRect(r);
        POINT p;
        GetCursorPos(&p);
        if (!IsWindowVisible(Handle()) || !(p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom)) {
          StopMarkTimer();
          if (FMarkState == 1) SetMarkState(0);
        }
        return;
      }
      break;
    case WM_SETCURSOR:
      // Not asked while the mouse is captured: CheckEditEdges starts by clearing FResizingEdit and
      // would break off a width drag in progress.
      if (!GetCapture()) CheckEditEdges();
      if (!FDragMode && !FResizingEdit && HandleAllocated()) {
        // over the grip of a bar that can be moved: the move cursor
        POINT p;
        GetCursorPos(&p);
        TPoint c = ScreenToClient(TPoint{p.x, p.y});
        TRect grip;
        GetMovingBounds(grip);
        SetMoveCursor(FBar && FBar->CanBeMoved() && PtInRect(&grip, POINT{c.x, c.y}));
      }
      if (FResizingEdit && Screen) {
        ::SetCursor(Screen->Cursors(kxBarEditSizingCursor));
        // A result of 1 tells the platform the cursor is set; passing the message on could replace
        // it again.
        Message.Result = 1;
        return;
      }
      break;
    case WM_CAPTURECHANGED:
      // Another window has taken the mouse in the middle of a width drag, so the drag ends and the
      // old width stays.
      if (FResizingEdit && HWND(Message.LParam) != Handle()) EndEditResizing(false);
      break;
    case WM_MOUSEACTIVATE:
      TCustomkxBarControl::WndProc(Message);
      // Brings a pressed floating bar in front of its neighbours without making it the active
      // window, so the form keeps its activation.
      if (FDockingStyle == dsNone && !FActive && HandleAllocated())
        SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      return;
    default:
      break;
  }
  TCustomkxBarControl::WndProc(Message);
}

// Leaving the client area ends hot tracking except while the close button state is 1.
bool TkxBarControl::HitEndsTracking(LRESULT Hit) const { return Hit != HTCLIENT && FCloseButtonState != 1; }

// ---- overrides ----

bool TkxBarControl::CanAlignItemControl(TkxBarItemControl* Control) const {
  // Just the last visible link may be centred, moved right or stretched, because the free room it
  // uses lies between it and the end of the row.
  if (!FItemLinks || FItemLinks->VisibleItemCount() == 0 || !Control) return false;
  return FItemLinks->VisibleItems(FItemLinks->VisibleItemCount() - 1) == Control->Link();
}

bool TkxBarControl::IsNonFlatFrame() const { return FDockingStyle != dsNone || !IsFlatStyle(); }

bool TkxBarControl::CanCustomizeItems() const {
  return TCustomkxBarControl::CanCustomizeItems() || (FBar && FBar->AllowCustomizing());
}

int TkxBarControl::GetSeparatorSize() const {
  return Painter()->GetBarSeparatorSize(const_cast<TkxBarControl*>(this), nullptr);
}

HBRUSH TkxBarControl::BkBrush() const { return Painter()->GetToolbarBkBrush(const_cast<TkxBarControl*>(this)); }

// Gives the item's full band across its row, not its bare rectangle, so that painting and hit
// tests leave no strips above and below a smaller item.
void TkxBarControl::GetItemRect(TkxBarItemControl* Control, TRect& R) const {
  R = TRect{};
  if (!Control || !Control->Link()) return;
  TRect r = Control->Link()->ItemRect();
  // An item the layout found no room for has an empty rectangle. It is returned empty and not
  // widened to a band, since Paint and RepaintItem skip an item by this.
  if (r.right <= r.left && r.bottom <= r.top) return;
  // The layout put the item at (thickness - size) / 2 into its row: taking the
  // same amount off gives the row's band whatever the parity of the two.
  int thick = Control->Link()->RowHeight();
  if (IsVertical() && thick > 0) {
    r.left -= (thick - r.Width()) / 2;
    r.right = r.left + thick;
  } else if (thick > 0) {
    // In a row 25 high an item 22 high was placed (25 - 22) / 2 = 1 down. Taking 1 off its top and
    // adding 25 gives the row's exact band.
    r.top -= (thick - r.Height()) / 2;
    r.bottom = r.top + thick;
  }
  R = r;
}

// The region is made for the caller and not kept here, so freeing it falls to the caller.
HRGN TkxBarControl::GetItemRegion(TkxBarItemControl* Control) const {
  TRect r;
  GetItemRect(Control, r);
  HRGN rgn = CreateRectRgnIndirect(&r);
  // the group separator in front of an item belongs to it: a drop there lands
  // beside the separator (in the gap), not at some other place of the bar
  TRect sep = Control->BeginGroupRect();
  if (sep.right > sep.left && sep.bottom > sep.top) {
    HRGN s = CreateRectRgnIndirect(&sep);
    CombineRgn(rgn, rgn, s, RGN_OR);
    DeleteObject(s);
  }
  return rgn;
}

// The base class answers for points on items. What is left here is the empty space of a row, for
// which a nearby control is returned and Before tells on which side of it the drop goes.
TkxBarItemControl* TkxBarControl::GetDropPlace(const TPoint& P, bool& InGap, bool& Vertical, bool& Before) {
  TkxBarItemControl* c = TCustomkxBarControl::GetDropPlace(P, InGap, Vertical, Before);
  if (c || !IsPointInClient(P) || !FItemLinks) return c;
  InGap = false;
  Before = false;
  for (int i = 0; i < FItemLinks->ShownItemCount(); ++i) {
    TkxBarItemControl* last = FItemLinks->ShownItems(i)->Control();
    if (!last || !last->IsOwnItem() || !last->LastInRow()) continue;
    TRect r;
    GetItemRect(last, r);
    // Picks the row by the point's position across the bar, then compares along the bar with where
    // that row's last control starts.
    bool inBand = IsVertical() ? (P.x >= r.left && P.x < r.right) : (P.y >= r.top && P.y < r.bottom);
    if (!inBand) continue;
    int along = IsVertical() ? P.y : P.x, start = IsVertical() ? r.top : r.left;
    // Example: a right aligned last item spans 300 to 340 and the others end at 200. A drop at 360
    // is past its start and goes after it; a drop at 250 falls in the gap and returns the same
    // item with Before set.
    if (along >= start) return last;
    Before = true;
    if (last->Align() == iaCenter || last->Align() == iaRight) return last;
    // empty space before a left or client aligned last control: the bar's first link takes the drop
    return FItemLinks->ShownItems(0)->Control();
  }
  return nullptr;
}

// Hidden or cut off items bring the mark up in any style. Otherwise it shows where the painter
// supports quick customizing and the bar allows it, the main menu excepted. The answer depends on
// FItemsHidden, which the layout sets, so it can change in the middle of CalcControlsPositions.
bool TkxBarControl::IsMarkVisible() const {
  if (!FBar || !FBar->ShowMark()) return false;
  if (FItemsHidden || FTruncated) return true;
  return Painter()->SupportsQuickCustomizing() && FBar->AllowQuickCustomizing() && !FBar->IsMainMenu();
}

bool TkxBarControl::IsMouseStill(const TPoint& ClientPoint) {
  if (TCustomkxBarControl::IsMouseStill(ClientPoint)) return true;
  // Past this point a docked bar on an inactive form reports the mouse as still, so it does not
  // light up its items under a passing cursor.
  if (FDockingStyle == dsNone) return false;
  TCustomForm* f = GetOwnerForm();
  if (!f || !f->HandleAllocated()) return false;
  // An MDI main form can be inactive while the user works in one of its windows, so there the
  // whole application has to be inactive.
  if (f->FormStyle() == fsMDIForm) return Application && !Application->Active();
  return !f->Active() && GetActiveWindow() != f->Handle();
}

bool TkxBarControl::HasBackgroundBitmap() const {
  TkxBarManager* m = BarManager();
  return TCustomkxBarControl::HasBackgroundBitmap() || (FBar && !FBar->BackgroundBitmap()->Empty()) ||
         (m && m->BarBackground());
}

bool TkxBarControl::NeedsDoubleBuffering() const {
  TkxBarManager* m = BarManager();
  return (FBar && (FBar->Color() != clDefault || !FBar->BackgroundBitmap()->Empty())) || (m && m->BarBackground()) ||
         TCustomkxBarControl::NeedsDoubleBuffering();
}

void TkxBarControl::GetBackgroundOffset(TPoint& P) const {
  TRect m = GetNonClientMargins();
  // The client's offset from the window corner, so that a background drawn in the frame and in the
  // client can be lined up.
  P = TPoint{m.left, m.top};
}

void TkxBarControl::FillBackground(HDC DC, const TRect& R, bool ClientCoords, HBRUSH Brush, TBitmap* Bitmap) {
  TkxBarManager* m = BarManager();
  // The order decides which background wins: the bar's own bitmap, then the manager's background
  // on a bottom bar that fills its row, then the shared default, and the bar's own colour when one
  // is set.
  if (FBar && !FBar->BackgroundBitmap()->Empty()) {
    kxBarFillBackground(DC, R, R, FBar->BackgroundBitmap(), clNone, nullptr);
  } else if (FBar && FBar->IsBottomWholeRow() && m && m->BarBackground()) {
    Painter()->FillDropDownBackground(this, DC, Color(), Brush, R, R);
  } else if (!FBar || FBar->Color() == clDefault) {
    TCustomkxBarControl::FillBackground(DC, R, ClientCoords, Brush, Bitmap);
  } else {
    FillRectWithColor(DC, R, FBar->Color());
  }
}

// ---- layout ----

namespace {
// The default sizes are read once per item, as CalcRowsForWidth may walk the same items again when
// a group moves to the next row.
struct TItemSize {
  TkxBarItemLink* Link;
  TkxBarItemControl* Control;
  int W, H;
};
}  // namespace

// Gives each item that fits its rectangle and row height and flags the last control of each row.
// Lengths are measured along the bar, downwards on a vertical one, and rows stack across it. Links
// left with an empty rectangle are the hidden ones. The row breaks come from the NewRow flags
// CalcRowsForWidth left on the controls as well as from the length limit.
void TkxBarControl::CalcControlsPositions() {
  if (!FItemLinks || !HandleAllocated()) return;
  FItemLinks->EmptyItemRects();
  bool multi = IsMultiLine(), vert = IsVertical(), docked = FDockingStyle != dsNone;
  TRect client = ClientRect();
  int cw = client.Width(), ch = client.Height();
  int alongSize = vert ? ch : cw, acrossSize = vert ? cw : ch;
  bool buttons = HasMDIOrCloseButtons();
  int buttonArea = buttons ? (vert ? MDIButtonsHeight() : MDIButtonsWidth()) : 0;
  bool wasHidden = FItemsHidden;
  for (int attempt = 0; attempt < 2; ++attempt) {
    // The first pass forgets that items were hidden last time, so a bar that has grown can lose
    // its mark. The second pass keeps what the first one found.
    FItemsHidden = wasHidden && attempt == 0 ? false : FItemsHidden;
    bool mark = IsMarkVisible();
    // On a single line the mark and the buttons share the row: 200 long with the mark and no
    // buttons leaves 189 for items. On several rows the button area is not taken off here, as it
    // concerns the last row alone.
    int limit = multi ? alongSize - (mark && docked ? kMark : 0) : alongSize - (mark ? kMark : 0) - buttonArea;
    // A single line is as thick as the client; on several rows the thickness grows with the items
    // put into the row.
    int rowThick = multi ? 0 : acrossSize;
    int pos = 0, rowOffset = 0;
    std::vector<TkxBarItemLink*> row;
    TkxBarItemControl* lastCtl = nullptr;
    bool hiddenByBreak = false;
    // Runs when a row is complete, as its thickness is not known before. It centres the items
    // across the row and stores that thickness for GetItemRect to undo.
    auto centreRow = [&]() {
      for (TkxBarItemLink* l : row) {
        TRect r = l->ItemRect();
        if (!vert) {
          int h = r.Height();
          r.top = rowOffset + (rowThick - h) / 2;
          r.bottom = r.top + h;
        } else {
          int w = r.Width();
          // Vertical bars stack their columns from the right edge leftwards. With a client 60
          // wide, a first column 24 thick and an item 20 wide, left is 60 - 0 - 24 + 2 = 38.
          r.left = cw - rowOffset - rowThick + (rowThick - w) / 2;
          r.right = r.left + w;
        }
        l->SetItemRect(r);
        l->SetRowHeight(rowThick);
      }
    };
    for (int i = 0; i < FItemLinks->ShownItemCount(); ++i) {
      TkxBarItemLink* link = FItemLinks->ShownItems(i);
      link->CreateControl();
      TkxBarItemControl* c = link->Control();
      if (!c) continue;
      c->SetLastInRow(false);
      int w = c->DefaultWidth(), h = c->DefaultHeight();
      int itemAlong = vert ? h : w, itemAcross = vert ? w : h;
      // A separator needs an item before it in the same row, so the first item of a row gets none.
      int sep = link->BeginGroup() && !row.empty() ? GetSeparatorSize() : 0;
      // An empty row accepts its item whatever the size, so an item longer than the limit is still
      // placed and no row stays empty.
      bool wrap = !row.empty() && (pos + sep + itemAlong > limit || (multi && c->NewRow()));
      if (wrap) {
        if (!multi) {
          // On a single line the remaining links keep the empty rectangles set at the start, which
          // is what marks them as hidden.
          hiddenByBreak = true;
          break;
        }
        if (lastCtl) lastCtl->SetLastInRow(true);
        centreRow();
        // When the item opens a group, the separator becomes a gap between the rows; Paint draws
        // its line there. It is then zeroed so it does not also take room along the new row.
        rowOffset += rowThick + sep;
        pos = 0;
        sep = 0;
        rowThick = 0;
        row.clear();
      }
      TRect r;
      if (multi) {
        if (!vert) r = TRect{pos + sep, rowOffset, pos + sep + w, rowOffset + h};
        else {
          int left = cw - rowOffset - itemAcross;
          r = TRect{left, pos + sep, left + w, pos + sep + h};
        }
      } else if (!vert) {
        int top = (ch - h) / 2;
        r = TRect{pos + sep, top, pos + sep + w, top + h};
      } else {
        int left = (cw - w) / 2;
        r = TRect{left, pos + sep, left + w, pos + sep + h};
      }
      bool aligned = false;
      if (CanAlignItemControl(c) && c->Align() != iaLeft) {
        int lim = limit;
        int end = vert ? r.bottom : r.right;
        // On several rows the buttons share the last row if there is room for them after the item;
        // the aligned item then stops in front of them.
        if (multi && buttons && lim >= end + buttonArea) lim -= buttonArea;
        int start = vert ? r.top : r.left;
        int newStart = start, newLen = itemAlong;
        switch (c->Align()) {
          // With a limit of 300, a start of 100 and a length of 40 the item moves to 100 + (300 -
          // 100 - 40) / 2 = 180.
          case iaCenter: newStart = start + (lim - start - itemAlong) / 2; break;
          case iaRight: newStart = lim - itemAlong; break;
          // on a vertical bar the control's least length is its length along the bar
          case iaClient: newLen = std::max(lim - start, vert ? itemAlong : c->GetMinWidth()); break;
          default: break;
        }
        // If the limit is too short the sums above can fall before the start; this keeps the item
        // from sliding over the ones before it.
        newStart = std::max(newStart, start);
        if (vert) {
          r.top = newStart;
          r.bottom = newStart + newLen;
        } else {
          r.left = newStart;
          r.right = newStart + newLen;
        }
        // Measured from the old start, so the empty room in front of a moved item counts as used
        // and the position after it is right.
        itemAlong = (vert ? r.bottom : r.right) - start;
        aligned = true;
        // The aligned item uses up the row, so shown links that follow count as hidden and the
        // loop ends below.
        if (i + 1 < FItemLinks->ShownItemCount()) FItemsHidden = true;
      }
      link->SetItemRect(r);
      link->SetRowHeight(rowThick);
      pos += sep + itemAlong;
      rowThick = std::max(rowThick, itemAcross);
      row.push_back(link);
      lastCtl = c;
      if (aligned && FItemsHidden) break;
    }
    if (lastCtl) lastCtl->SetLastInRow(true);
    if (multi) centreRow();
    else
      for (TkxBarItemLink* l : row) l->SetRowHeight(acrossSize);
    if (hiddenByBreak) FItemsHidden = true;
    // a mark that appears takes room, so the layout runs once more with it
    if (!mark && IsMarkVisible() && attempt == 0) {
      // The first placement is dropped completely. Items that filled 195 of 200 would run under
      // the mark, which leaves just 189.
      FItemLinks->EmptyItemRects();
      continue;
    }
    break;
  }
}

// Despite its name this is the least width the bar can work with. A bar that wraps or stands
// upright needs its widest item; a single horizontal line needs just its first one, as the rest
// can be hidden. The item controls must exist before the call, since links without one are
// skipped.
int TkxBarControl::GetMaxWidth(TkxBarDockingStyle Style) {
  bool vert = Style == dsLeft || Style == dsRight;
  int w = 0;
  TkxBarManager* m = BarManager();
  if (vert || (FBar && (FBar->MultiLine() || Style == dsNone))) {
    for (int i = 0; i < FItemLinks->ShownItemCount(); ++i)
      if (TkxBarItemControl* c = FItemLinks->ShownItems(i)->Control()) w = std::max(w, c->DefaultWidth());
    // An empty bar keeps a button's width so that it can still be seen and take a drop.
    if (FItemLinks->ShownItemCount() == 0 && m) w = m->ButtonWidth();
    if (HasMDIOrCloseButtons()) w = std::max(w, MDIButtonsWidth());
  } else {
    if (FItemLinks->ShownItemCount() > 0)
      if (TkxBarItemControl* c = FItemLinks->ShownItems(0)->Control()) w = c->DefaultWidth();
    if (HasMDIOrCloseButtons()) w += MDIButtonsWidth();
  }
  if ((Style == dsTop || Style == dsBottom) && IsMarkVisible()) w += kMark;
  return w;
}

// The counterpart of GetMaxWidth: the tallest item for horizontal or wrapping bars, the first item
// alone for a single vertical column.
int TkxBarControl::GetMaxHeight(TkxBarDockingStyle Style) {
  bool vert = Style == dsLeft || Style == dsRight;
  int h = 0;
  TkxBarManager* m = BarManager();
  if (!vert || (FBar && FBar->MultiLine())) {
    for (int i = 0; i < FItemLinks->ShownItemCount(); ++i)
      if (TkxBarItemControl* c = FItemLinks->ShownItems(i)->Control()) h = std::max(h, c->DefaultHeight());
    if (FItemLinks->ShownItemCount() == 0 && m) h = m->ButtonHeight();
    if (HasMDIOrCloseButtons()) h = std::max(h, MDIButtonsHeight());
  } else {
    if (FItemLinks->ShownItemCount() > 0)
      if (TkxBarItemControl* c = FItemLinks->ShownItems(0)->Control()) h = c->DefaultHeight();
    if (HasMDIOrCloseButtons()) h += MDIButtonsHeight();
  }
  if (vert && IsMarkVisible()) h += kMark;
  return h;
}

// The width with every shown item side by side, separators included: items of 23, 23 and 23 with
// one separator of 6 give 75. A single vertical column has nothing side by side, so there it is
// the widest item.
int TkxBarControl::GetSingleRowWidth(TkxBarDockingStyle Style) {
  bool vert = Style == dsLeft || Style == dsRight;
  int w = 0;
  if (!vert || (FBar && FBar->MultiLine())) {
    for (int i = 0; i < FItemLinks->ShownItemCount(); ++i) {
      TkxBarItemLink* l = FItemLinks->ShownItems(i);
      if (!l->Control()) continue;
      if (i > 0 && l->BeginGroup()) w += GetSeparatorSize();
      w += l->Control()->DefaultWidth();
    }
    if (HasMDIOrCloseButtons()) w += MDIButtonsWidth();
    if ((Style == dsTop || Style == dsBottom) && IsMarkVisible()) w += kMark;
  } else {
    for (int i = 0; i < FItemLinks->ShownItemCount(); ++i)
      if (TkxBarItemControl* c = FItemLinks->ShownItems(i)->Control()) w = std::max(w, c->DefaultWidth());
  }
  // The sum can be 0 on an empty bar; the least width is then used.
  return std::max(w, GetMaxWidth(Style));
}

// The height with the shown items stacked in one column, or the tallest item on a single
// horizontal line. It is the starting height for the search in GetSizeForWidth.
int TkxBarControl::GetSingleColumnHeight(TkxBarDockingStyle Style) {
  bool vert = Style == dsLeft || Style == dsRight;
  int h = 0;
  if (vert || (FBar && FBar->MultiLine())) {
    for (int i = 0; i < FItemLinks->ShownItemCount(); ++i) {
      TkxBarItemLink* l = FItemLinks->ShownItems(i);
      if (!l->Control()) continue;
      if (i > 0 && l->BeginGroup()) h += GetSeparatorSize();
      h += l->Control()->DefaultHeight();
    }
    if (HasMDIOrCloseButtons()) h += MDIButtonsHeight();
    if (vert && IsMarkVisible()) h += kMark;
  } else {
    for (int i = 0; i < FItemLinks->ShownItemCount(); ++i)
      if (TkxBarItemControl* c = FItemLinks->ShownItems(i)->Control()) h = std::max(h, c->DefaultHeight());
  }
  return std::max(h, GetMaxHeight(Style));
}

// Fills rows greedily up to Limit and leaves the breaks on the controls as NewRow flags, which
// CalcControlsPositions reads later. The flags belong to the last call made, so a caller that
// tries several sizes must finish with the one it keeps. On entry Size holds the least size; on a
// vertical bar Limit is a height and the rows are columns.
void TkxBarControl::CalcRowsForWidth(TkxBarDockingStyle Style, int Limit, TSize& Size) {
  bool vert = Style == dsLeft || Style == dsRight;
  bool docked = Style != dsNone;
  int along0 = vert ? Size.cy : Size.cx;
  // A limit below the least length is raised to it, so that the widest item fits before the mark's
  // room is taken off.
  int limit = std::max(Limit, along0) - (IsMarkVisible() && docked ? kMark : 0);
  int n = FItemLinks->ShownItemCount();
  std::vector<TItemSize> items;
  for (int i = 0; i < n; ++i) {
    TkxBarItemLink* l = FItemLinks->ShownItems(i);
    l->CreateControl();
    if (TkxBarItemControl* c = l->Control()) {
      // Breaks from an earlier call are cleared, or they would force rows this limit does not
      // need.
      c->SetNewRow(false);
      items.push_back({l, c, c->DefaultWidth(), c->DefaultHeight()});
    }
  }
  // a bar without links keeps a button's size, so that links can be dropped on it
  if (items.empty() && !HasMDIOrCloseButtons()) return;
  int maxAlong = 0, across = 0, pos = 0, thick = 0, rowStart = 0, groupStart = -1;
  for (int i = 0; i < int(items.size()); ++i) {
    TItemSize& it = items[std::size_t(i)];
    int a = vert ? it.H : it.W, x = vert ? it.W : it.H;
    bool begin = it.Link->BeginGroup() && i > rowStart;
    int sep = begin ? GetSeparatorSize() : 0;
    if (begin) groupStart = i;
    if (i > rowStart && pos + sep + a > limit) {
      int restart = i;
      // With a limit of 100, items of 40, 30 and 30 and a separator of 6 before the second, the
      // third would reach 106. The break goes before the second item, so the group stays together:
      // rows of 40 and 60.
      if (groupStart > rowStart && groupStart < i) restart = groupStart;  // the whole group moves on
      // the row up to restart is finished
      int rowAlong = 0, rowThick = 0;
      // The row is added up again because pos still contains the group items that have just moved
      // on.
      for (int j = rowStart; j < restart; ++j) {
        TItemSize& p = items[std::size_t(j)];
        if (j > rowStart && p.Link->BeginGroup()) rowAlong += GetSeparatorSize();
        rowAlong += vert ? p.H : p.W;
        rowThick = std::max(rowThick, vert ? p.W : p.H);
      }
      maxAlong = std::max(maxAlong, rowAlong);
      // The gap between rows is counted the same way CalcControlsPositions adds it to the row
      // offset; the two must agree or the last row is cut off.
      across += rowThick + (items[std::size_t(restart)].Link->BeginGroup() ? GetSeparatorSize() : 0);
      items[std::size_t(restart)].Control->SetNewRow(true);
      rowStart = restart;
      groupStart = -1;
      // The loop goes on with the restart item itself. As restart is past the old row start, each
      // break moves forward and the loop ends.
      i = restart - 1;
      pos = 0;
      thick = 0;
      continue;
    }
    pos += sep + a;
    thick = std::max(thick, x);
  }
  maxAlong = std::max(maxAlong, pos);
  across += thick;
  // The buttons join the last row if they fit behind its items, otherwise they add a row of their
  // own.
  if (HasMDIOrCloseButtons()) {
    int area = vert ? MDIButtonsHeight() : MDIButtonsWidth();
    if (pos + area > limit) across += vert ? MDIButtonsWidth() : MDIButtonsHeight();
    else maxAlong = std::max(maxAlong, pos + area);
  }
  if (vert) {
    Size.cy = std::max(int(Size.cy), maxAlong);
    Size.cx = across;
  } else {
    Size.cx = std::max(int(Size.cx), maxAlong);
    Size.cy = across;
  }
}

// Answers the size the bar takes when given a width. It goes together with GetSizeForHeight: for
// wrapping bars the one that fits the bar's direction fills the rows directly, and the other
// searches by calling it. Neither search calls back, so there is no endless recursion.
void TkxBarControl::GetSizeForWidth(TkxBarDockingStyle Style, int Width, TSize& Size) {
  bool vert = Style == dsLeft || Style == dsRight;
  FItemLinks->SetRecentItemCount(-1);
  CreateItemControls();
  // Restored as soon as the controls are made, so that measuring leaves the bar's own count as it
  // was.
  FItemLinks->RestoreRecentItemCount();
  bool multi = Style == dsNone || (FBar && FBar->MultiLine());
  if (multi && vert) {
    // A vertical bar wraps by height, so the height that fits the given width has to be searched.
    // It starts with a single column and asks for one less than the last height each time, which
    // forces another break.
    GetSizeForHeight(Style, GetSingleColumnHeight(Style), Size);
    for (int guard = 0; guard < 4096; ++guard) {
      TSize trial;
      GetSizeForHeight(Style, Size.cy - 1, trial);
      // Ends when the columns get too wide or the height cannot shrink. Three items of 20 by 20
      // without a mark start at 20 by 60; asking for 59 gives 40 by 40, and the next step gives 60
      // by 20, so with a width of 45 the 40 by 40 stays.
      if (trial.cx > Width || trial.cy == Size.cy) break;
      Size = trial;
    }
    // The trial given up left its column breaks on the controls: the kept
    // height sets them again (the layout uses them).
    GetSizeForHeight(Style, Size.cy, Size);
  } else if (multi) {
    Size = TSize{GetMaxWidth(Style), GetMaxHeight(Style)};
    CalcRowsForWidth(Style, Width, Size);
  } else if (vert) {
    // A single vertical column cannot trade width for height, so the given width plays no part.
    Size = TSize{GetMaxWidth(Style), GetSingleColumnHeight(Style)};
  } else {
    int buttons = HasMDIOrCloseButtons() ? MDIButtonsWidth() : 0;
    int limit = std::max(Width, GetMaxWidth(Style)) - buttons - (IsMarkVisible() ? kMark : 0);
    int w = 0, h = 0;
    for (int i = 0; i < FItemLinks->ShownItemCount(); ++i) {
      TkxBarItemLink* l = FItemLinks->ShownItems(i);
      if (!l->Control()) continue;
      int sep = i > 0 && l->BeginGroup() ? GetSeparatorSize() : 0;
      int iw = l->Control()->DefaultWidth();
      // The first item counts even if it is too wide. From the first one that does not fit on,
      // items are left out of the size and end up hidden.
      if (i > 0 && w + sep + iw > limit) break;
      w += sep + iw;
      h = std::max(h, l->Control()->DefaultHeight());
    }
    if (IsMarkVisible()) w += kMark;
    if (buttons) {
      w += buttons;
      h = std::max(h, MDIButtonsHeight());
    }
    Size = TSize{w, h};
  }
}

// Answers the size the bar takes when given a height, the counterpart of GetSizeForWidth with the
// two directions exchanged.
void TkxBarControl::GetSizeForHeight(TkxBarDockingStyle Style, int Height, TSize& Size) {
  bool vert = Style == dsLeft || Style == dsRight;
  FItemLinks->SetRecentItemCount(-1);
  CreateItemControls();
  FItemLinks->RestoreRecentItemCount();
  bool multi = Style == dsNone || (FBar && FBar->MultiLine());
  if (multi && vert) {
    Size = TSize{GetMaxWidth(Style), GetMaxHeight(Style)};
    CalcRowsForWidth(Style, Height, Size);
  } else if (multi) {
    // Starts with everything on one row and narrows the bar step by step, for as long as the
    // growing number of rows stays within the given height.
    GetSizeForWidth(Style, GetSingleRowWidth(Style), Size);
    for (int guard = 0; guard < 4096; ++guard) {
      TSize trial;
      GetSizeForWidth(Style, Size.cx - 1, trial);
      if (trial.cy > Height || trial.cx == Size.cx) break;
      Size = trial;
    }
    // The trial given up left its row breaks on the controls: the kept width
    // sets them again (the layout uses them).
    GetSizeForWidth(Style, Size.cx, Size);
  } else if (!vert) {
    // One horizontal line needs the same size whatever height is offered.
    Size = TSize{GetSingleRowWidth(Style), GetMaxHeight(Style)};
  } else {
    int limit = std::max(Height, GetMaxHeight(Style)) - (IsMarkVisible() ? kMark : 0);
    int w = 0, h = 0;
    for (int i = 0; i < FItemLinks->ShownItemCount(); ++i) {
      TkxBarItemLink* l = FItemLinks->ShownItems(i);
      if (!l->Control()) continue;
      int sep = i > 0 && l->BeginGroup() ? GetSeparatorSize() : 0;
      int ih = l->Control()->DefaultHeight();
      if (i > 0 && h + sep + ih > limit) break;
      h += sep + ih;
      w = std::max(w, l->Control()->DefaultWidth());
    }
    if (IsMarkVisible()) h += kMark;
    Size = TSize{w, h};
  }
}

// Gives the outer size, frame included, for a place the bar may not be in now. The measuring
// disturbs the row breaks and the recent item count, so the count is put back and the present
// layout run again at the end.
void TkxBarControl::GetSizeForDockingStyle(TkxBarDockingStyle Style, TSize& Size) {
  int saved = FItemLinks->RecentItemCount();
  bool vert = Style == dsLeft || Style == dsRight;
  if (Style == dsNone) {
    // With no floating width stored, 30000 is wide enough in practice to leave the items on one
    // row.
    GetSizeForWidth(dsNone, FBar->FloatClientWidth() > 0 ? FBar->FloatClientWidth() : 30000, Size);
    Size.cx += FBar->GetNonClientWidth(dsNone);
  } else if (vert) {
    // A bar that takes the whole row fills the length of its site. The frame is taken off first
    // because the items are laid out in the client area alone.
    int h = FBar->WholeRow() && FDockControl ? FDockControl->ClientHeight() - FBar->GetNonClientHeight(Style)
                                            : GetSingleColumnHeight(Style);
    GetSizeForHeight(Style, h, Size);
    Size.cx += FBar->GetNonClientWidth(Style);
    // The frame's height is added once more at the end for all styles: a site 500 high and a frame
    // of 10 give 490 here and 500 in the result.
    if (FBar->WholeRow() && FDockControl) Size.cy = FDockControl->ClientHeight() - FBar->GetNonClientHeight(Style);
  } else {
    int w = FBar->WholeRow() && FDockControl ? FDockControl->ClientWidth() - FBar->GetNonClientWidth(Style)
                                            : GetSingleRowWidth(Style);
    GetSizeForWidth(Style, w, Size);
    if (FBar->WholeRow() && FDockControl) Size.cx = FDockControl->ClientWidth();
    else Size.cx += FBar->GetNonClientWidth(Style);
  }
  Size.cy += FBar->GetNonClientHeight(Style);
  FItemLinks->SetRecentItemCount(saved);
  CalcControlsPositions();
}

// The shortest length a site can press the bar to: its first item on a single line, its longest
// item when it wraps, plus the mark if it shows.
int TkxBarControl::MinLength(TkxBarDockingStyle Style) {
  FItemLinks->SetRecentItemCount(-1);
  CreateItemControls();
  bool vert = Style == dsLeft || Style == dsRight;
  return vert ? GetMaxHeight(Style) : GetMaxWidth(Style);
}

int TkxBarControl::FullLength(TkxBarDockingStyle Style) {
  FItemLinks->SetRecentItemCount(-1);
  CreateItemControls();
  bool vert = Style == dsLeft || Style == dsRight;
  // every item shown: none is hidden, so there is no mark for hidden ones,
  // whatever the bar's last layout hid
  bool hidden = FItemsHidden;
  FItemsHidden = false;
  int length = vert ? GetSingleColumnHeight(Style) : GetSingleRowWidth(Style);
  // Put back because IsMarkVisible reads it: asking for a length must not change what the bar
  // displays.
  FItemsHidden = hidden;
  return length;
}

TSize TkxBarControl::SizeForLength(TkxBarDockingStyle Style, int Length, bool Truncated) {
  // Without quick customizing the mark comes up just for hidden or cut off items, so it may not be
  // visible yet while measuring; its room is taken off here. Otherwise the sizing methods take it
  // off themselves when IsMarkVisible says so.
  if (Truncated && !Painter()->SupportsQuickCustomizing()) Length -= kMark;
  TSize s{};
  if (Style == dsLeft || Style == dsRight) GetSizeForHeight(Style, Length, s);
  else GetSizeForWidth(Style, Length, s);
  return s;
}

// ---- painting ----

void TkxBarControl::Paint() {
  // Lays the items out afresh, then paints them, the separators, the buttons and the mark. The
  // region starts as the whole client and loses each painted piece, so the background filled at
  // the end touches just what is left and does not flicker over the items.
  if (FLocked || !FItemLinks) return;
  CalcControlsPositions();
  if (!IsCustomizing())
    for (int i = 0; i < FItemLinks->Count(); ++i) {
      TkxBarItemLink* l = FItemLinks->Items(i);
      // links not shown or without room on the bar keep their hosted windows away
      bool shown = l->ShownIndex() >= 0 && l->ItemRect().right > l->ItemRect().left &&
                   l->ItemRect().bottom > l->ItemRect().top;
      if (l->Item() && l->Item()->HasHostedWindow() && !shown) l->Item()->HideHostedWindow(this);
    }
  HDC dc = FontDC();
  TRect client = ClientRect();
  HRGN region = CreateRectRgnIndirect(&client);
  bool vert = IsVertical();
  int markRoom = IsMarkVisible() && FDockingStyle != dsNone ? kMark : 0;
  for (int i = 0; i < FItemLinks->ShownItemCount(); ++i) {
    TkxBarItemLink* l = FItemLinks->ShownItems(i);
    TkxBarItemControl* c = l->Control();
    if (!c) continue;
    TRect r;
    GetItemRect(c, r);
    if (r.right <= r.left || r.bottom <= r.top) {
      // Cleared because GetItemRegion adds this rectangle to the item's area; an old one would
      // catch drops where no separator is drawn any more.
      c->SetBeginGroupRect(TRect{});
      continue;
    }
    RepaintItem(c);
    kxBarExcludeRectFromRgn(region, r);
    if (i > 0 && l->BeginGroup()) {
      int sep = GetSeparatorSize();
      TRect s;
      // The first item of a row has its separator in the gap between the rows, drawn across the
      // bar; further items have a short one beside them.
      bool firstOfRow = c->NewRow() || (i > 0 && FItemLinks->ShownItems(i - 1)->Control() &&
                                        FItemLinks->ShownItems(i - 1)->Control()->LastInRow());
      bool horizontalLine;
      if (!vert) {
        if (firstOfRow) {
          // With a row starting at 30 and a separator of 6 the line takes 24 to 30, the gap the
          // layout left between the rows.
          s = TRect{0, r.top - sep, client.Width() - markRoom, r.top};
          horizontalLine = true;
        } else {
          s = TRect{r.left - sep, r.top, r.left, r.bottom};
          horizontalLine = false;
        }
      } else if (firstOfRow) {
        // Columns run from right to left, so the gap to the previous column is on the item's right
        // side.
        s = TRect{r.right, 0, r.right + sep, client.Height() - markRoom};
        horizontalLine = false;
      } else {
        s = TRect{r.left, r.top - sep, r.right, r.top};
        horizontalLine = true;
      }
      c->SetBeginGroupRect(s);
      kxBarExcludeRectFromRgn(region, s);
      Painter()->DrawBarSeparator(this, dc, horizontalLine, BkBrush(), s);
    } else {
      c->SetBeginGroupRect(TRect{});
    }
  }
  if (HasMDIOrCloseButtons()) {
    DrawMDIButtons(dc);
    // Index 2 is the close button, which can be there alone; 0 and 1 exist only with a maximized
    // MDI child.
    for (int k = HasMDIButtons() ? 0 : 2; k < 3; ++k) kxBarExcludeRectFromRgn(region, GetMDIButtonRect(k));
  }
  if (IsMarkVisible() && FDockingStyle != dsNone) {
    TRect mr = GetMarkPaintRect();
    Painter()->DrawMarkButton(this, dc, BkBrush(), mr);
    kxBarExcludeRectFromRgn(region, mr);
  }
  FillBackgroundRgn(dc, region, true, BkBrush());
  DeleteObject(region);
}

void TkxBarControl::RepaintItem(TkxBarItemControl* Control) {
  // Set ahead of the early returns, so it is up to date even when nothing is painted.
  FItemBrush = BkBrush();
  if (!Control || !Control->Link() || (FBar && FBar->LockUpdate()) || !HandleAllocated()) return;
  TRect r;
  GetItemRect(Control, r);
  if (r.right <= r.left || r.bottom <= r.top) return;
  // While another item is being painted this one is just invalidated, and a later paint message
  // draws it.
  if (FRepaintingItem) {
    InvalidateRect(Handle(), &r, FALSE);
    return;
  }
  HDC dc = FontDC();
  bool had = false;
  // The item is held to its own rectangle, and the clip region found here is put back on both ways
  // out, including an exception in Paint. Otherwise the items painted next on the same DC would be
  // cut off.
  HRGN kept = kxBarKeepClipRegion(dc, had);
  kxBarClipToRect(dc, r);
  try {
    Control->Paint(dc, r, kxBarIsRotatedToolbar(this) ? kxPaintKindRotated : kxPaintKindToolbar);
  } catch (...) {
    kxBarPutBackClipRegion(dc, kept, had);
    throw;
  }
  kxBarPutBackClipRegion(dc, kept, had);
  DrawCustomizingFrame(Control);
}

// ---- the mark ----

void TkxBarControl::GetMarkRect(TRect& R) const { Painter()->GetMarkHitRect(const_cast<TkxBarControl*>(this), R); }

void TkxBarControl::GetMarkScreenRect(TRect& R) {
  GetMarkRect(R);
  TPoint tl = ClientToScreen(TPoint{R.left, R.top});
  // The rectangle is moved as a whole, so it keeps its size in screen coordinates.
  OffsetRect(&R, tl.x - R.left, tl.y - R.top);
}

// The painter keeps the drawn rectangle apart from the one for hits in GetMarkRect, so use this
// one for drawing only.
TRect TkxBarControl::GetMarkPaintRect() const {
  TRect r;
  Painter()->GetMarkRect(const_cast<TkxBarControl*>(this), r);
  return r;
}

void TkxBarControl::DrawMark(HDC DC) {
  if (!IsMarkVisible()) return;
  Painter()->DrawMarkButton(this, DC, BkBrush(), GetMarkPaintRect());
}

void TkxBarControl::StartMarkTimer() {
  // One timer at most runs at a time; its id 1 is what WM_TIMER looks for, every 50 milliseconds.
  if (HandleAllocated() && !FMarkTimer) FMarkTimer = SetTimer(Handle(), 1, 50, nullptr);
}

void TkxBarControl::StopMarkTimer() {
  if (FMarkTimer && HandleAllocated()) KillTimer(Handle(), 1);
  // Reset even without a window, since the platform drops a window's timers together with it.
  FMarkTimer = 0;
}

void TkxBarControl::CloseQuickControl() {
  TkxBarSubMenuControl* q = FQuickControl;
  // Cleared before the drop-down is closed: closing can call back into QuickControlClosed or
  // SetMarkState, which must not find it and close it again.
  FQuickControl = nullptr;
  if (q && kxBarIsBarControlAlive(kxBarRef(q))) q->CloseMenu();
}

// Called when the drop-down closes by itself, for instance after a choice. If SetMarkState closed
// it, the state is no longer 2 and nothing is left to do.
void TkxBarControl::QuickControlClosed(TObject*) {
  FQuickControl = nullptr;
  if (FMarkState == 2) {
    FMarkState = 0;
    if (FDockingStyle != dsNone && HandleAllocated()) InvalidateRect(Handle(), nullptr, FALSE);
    InvalidateMark();
  }
}

void TkxBarControl::ShowHiddenItems() {
  TkxBarManager* m = BarManager();
  if (!m || !FItemLinks) return;
  auto* quick = new TkxBarQuickControl(m, this);
  // The notification and the pointer are set before the drop-down is shown, so that a close during
  // ShowAtMark already finds both.
  quick->OnCloseUp = TNotifyEvent(this, &TkxBarControl::QuickControlClosed);
  FQuickControl = quick;
  TRect mark;
  GetMarkScreenRect(mark);
  kxBarPlaySound(0);
  quick->ShowAtMark(mark);
}

// Moves the mark between its states: 0 is cold, 1 is hot under the mouse and 2 is open with the
// hidden items below it. While customizing the state does not change.
void TkxBarControl::SetMarkState(int State) {
  if (IsCustomizing() || State == FMarkState) return;
  // Stored before anything else runs, so that a nested call for the same state returns at the
  // first test.
  FMarkState = State;
  StopMarkTimer();
  if (State == 2) {
    // Menu mode has to be on before the drop-down opens, since DeactivateMenuMode is what closes
    // it again.
    if (!FActive) ActivateMenuMode(nullptr);
    ShowHiddenItems();
  } else {
    if (FQuickControl) CloseQuickControl();
    // On a floating bar the mark sits on the caption, outside the client area, where client mouse
    // messages do not report that the cursor has left. The timer watches for that.
    if (State == 1 && FDockingStyle == dsNone) StartMarkTimer();
  }
  if (TkxBarManager* m = BarManager()) {
    if (State == 1)
      m->ShowHint(true, uxTranslateString(kMarkHint));
    else if (State == 0 && !FSelectedControl)
      m->ShowHint(false, AnsiString());
  }
  InvalidateMark();
}

void TkxBarControl::InvalidateMark() {
  if (HandleAllocated()) Painter()->RedrawMark(this);
}

void TkxBarControl::CheckMarkClick(const TPoint& P) {
  if (!IsMarkVisible()) return;
  TRect r;
  GetMarkRect(r);
  if (!(P.x >= r.left && P.x < r.right && P.y >= r.top && P.y < r.bottom)) return;
  // A press on the open mark closes the drop-down and leaves the mark hot, as the mouse is still
  // over it.
  SetMarkState(FMarkState == 2 ? 1 : 2);
}

// ---- the floating caption ----

TRect TkxBarControl::GetCaptionRect() const {
  // In window coordinates, measured from the corner of the window with the border taken off. The
  // border comes from the system or from the painter, depending on who draws the frame.
  TkxBarItemControlPainterClass p = Painter();
  int bw = p->UsesSystemFrame() ? GetSystemMetrics(SM_CXSIZEFRAME) : p->GetFloatingBorderWidth();
  int bh = p->UsesSystemFrame() ? GetSystemMetrics(SM_CYSIZEFRAME) : p->GetFloatingBorderHeight();
  int ch = p->GetFloatingCaptionHeight(const_cast<TkxBarControl*>(this), nullptr);
  TRect w = GetWindowRect();
  return TRect{bw, bh, w.Width() - bw, bh + ch};
}

TRect TkxBarControl::GetCaptionClientRect() const {
  TRect r = GetCaptionRect();
  if (!FHandle) return r;
  POINT origin{0, 0};
  ::ClientToScreen(FHandle, &origin);
  TRect w = GetWindowRect();
  // The caption lies above the client, so its client coordinates are usually negative. With the
  // window at (100, 100) and the client origin at (104, 122) the shift is -4, -22, and a caption
  // top of 3 becomes -19.
  OffsetRect(&r, w.left - origin.x, w.top - origin.y);
  return r;
}

TRect TkxBarControl::GetCloseButtonRect(bool InWindow) const {
  TRect c = InWindow ? GetCaptionRect() : GetCaptionClientRect();
  int h = c.Height();
  TSize b;
  Painter()->GetCaptionButtonSize(b);
  // The button is centred in a square as wide as the caption is high, at its right end. With a
  // right edge of 200, a height of 16 and a button of 12 by 12 it starts at 200 - 16 + 2 = 186, 2
  // below the caption's top.
  int left = c.right - h + (h - b.cx) / 2, top = c.top + (h - b.cy) / 2;
  return TRect{left, top, left + b.cx, top + b.cy};
}

// ---- the MDI child buttons and the close button ----

bool TkxBarControl::HasMDIButtons() const {
  TkxBarManager* m = BarManager();
  if (!FBar || !FBar->IsMainMenu() || !m) return false;
  HWND child = m->GetActiveMDIChild();
  // The main menu carries the buttons just while the active MDI child is maximized and has a
  // system menu to take the commands from.
  return child && IsZoomed(child) && GetSystemMenu(child, FALSE);
}

bool TkxBarControl::HasMDIOrCloseButtons() const {
  TkxBarManager* m = BarManager();
  return HasMDIButtons() || (FBar && FBar->IsMainMenu() && m && m->ShowCloseButton());
}

int TkxBarControl::MDIButtonsWidth() const {
  int bw = GetSystemMetrics(SM_CXMENUSIZE) - 2;
  // Side by side on a horizontal bar, one button wide on a vertical one. The extra 2 is the gap in
  // front of the close button, which GetMDIButtonRect leaves as well.
  return HasMDIButtons() && !IsVertical() ? 3 * bw + 2 : bw;
}

int TkxBarControl::MDIButtonsHeight() const {
  int bh = GetSystemMetrics(SM_CYMENUSIZE) - 4;
  return HasMDIButtons() && IsVertical() ? 3 * bh + 2 : bh;
}

TRect TkxBarControl::GetMDIButtonRect(int Index) {
  int bw = GetSystemMetrics(SM_CXMENUSIZE) - 2, bh = GetSystemMetrics(SM_CYMENUSIZE) - 4;
  TRect client = ClientRect();
  int markRoom = IsMarkVisible() && FDockingStyle != dsNone ? kMark : 0;
  bool three = HasMDIButtons();
  // With the close button alone the other two indexes have no place.
  if (!three && Index != 2) return TRect{};
  const bool vert = IsVertical();
  // Across the bar: centred on a single-line bar; on a multi-line bar on its
  // last row (rows go down, on a vertical bar leftwards): flush with the far
  // edge when that row's items leave the buttons' band free, else centred on
  // the row (the buttons joined it).
  const int thick = vert ? bw : bh, size = vert ? client.Width() : client.Height();
  int across = (size - thick) / 2;
  if (IsMultiLine() && FItemLinks) {
    bool found = false;
    int row = 0, rowThick = 0, items = 0;  // the last row's start and the items' far side in it
    for (int i = 0; i < FItemLinks->ShownItemCount(); ++i) {
      TkxBarItemLink* l = FItemLinks->ShownItems(i);
      const TRect r = l->ItemRect();
      if (r.right <= r.left || r.bottom <= r.top) continue;
      // Undoes the centring across the row, as GetItemRect does, so that items of different sizes
      // in one row give the same start.
      const int start = vert ? r.left - (l->RowHeight() - r.Width()) / 2 : r.top - (l->RowHeight() - r.Height()) / 2;
      const int far = vert ? r.left : r.bottom;
      if (!found || (vert ? start < row : start > row)) {
        row = start;
        rowThick = l->RowHeight();
        items = far;
        found = true;
      } else if (start == row) {
        items = vert ? std::min(items, far) : std::max(items, far);
      }
    }
    if (found) {
      const bool free = vert ? items >= thick : items <= size - thick;
      across = free ? (vert ? 0 : size - thick) : row + (rowThick - thick) / 2;
    }
  }
  if (!vert) {
    int right = client.right - markRoom;
    // The buttons are counted back from the end. With right at 300 and 17 wide buttons they start
    // at 247, 264 and 283; the second ends at 281, which leaves the gap of 2 before the close
    // button.
    int left = three ? right - (3 - Index) * bw - (Index == 2 ? 0 : 2) : right - bw;
    return TRect{left, across, left + bw, across + bh};
  }
  int bottom = client.bottom - markRoom;
  int top = three ? bottom - (3 - Index) * bh - (Index == 2 ? 0 : 2) : bottom - bh;
  return TRect{across, top, across + bw, top + bh};
}

bool TkxBarControl::IsMDIButtonEnabled(int Index, UINT Flags) const {
  // Restore is available whenever the child is maximized, and a close button without an MDI child
  // has no menu to ask.
  if (Index == 1 || !HasMDIButtons()) return true;
  static const UINT commands[3] = {SC_MINIMIZE, SC_RESTORE, SC_CLOSE};
  HMENU sys = GetSystemMenu(BarManager()->GetActiveMDIChild(), FALSE);
  UINT state = sys ? GetMenuState(sys, commands[std::clamp(Index, 0, 2)], MF_BYCOMMAND) : 0;
  // GetMenuState returns -1 for an entry the menu does not have. All its bits are set, so without
  // the first test it would read as disabled.
  return state == UINT(-1) || !(state & Flags);
}

void TkxBarControl::TrackMDIButtonHot(const TPoint& P) {
  // During a press DoMouseMove follows the pressed button by itself, so no other button may turn
  // hot.
  if (FMDIPressed >= 0 || IsCustomizing()) return;
  int hot = -1;
  if (HasMDIOrCloseButtons())
    for (int k = HasMDIButtons() ? 0 : 2; k < 3; ++k) {
      TRect r = GetMDIButtonRect(k);
      if (P.x >= r.left && P.x < r.right && P.y >= r.top && P.y < r.bottom && IsMDIButtonEnabled(k, MF_GRAYED | MF_DISABLED))
        hot = k;
    }
  if (hot == FMDIHot) return;
  FMDIHot = hot;
  Invalidate();
}

void TkxBarControl::DrawMDIButtons(HDC DC) {
  for (int k = HasMDIButtons() ? 0 : 2; k < 3; ++k)
    Painter()->DrawMDIButton(this, k, GetMDIButtonRect(k), DC, FMDIPressed == k, FMDIHot == k);
}

// ---- menu mode ----

void TkxBarControl::ActivateMenuMode(TkxBarItemControl* Control) {
  // Puts this bar into menu mode: other mouse tracking is stopped, the focus is remembered, and
  // the bar is activated with Control selected. Without a Control the first usable item is taken.
  POINT p;
  GetCursorPos(&p);
  HWND under = kxBarWindowFromScreenPoint(p);
  if (under && under != Handle())
    if (auto* other = dynamic_cast<TCustomkxBarControl*>(FindControl(under))) kxBarEndMouseTracking(other->Handle());
  TCustomForm* form = GetOwnerForm();
  // Ends whatever the form has in progress, such as a drag with the mouse captured, before the
  // menu takes over.
  if (form && form->HandleAllocated()) SendMessageA(form->Handle(), WM_CANCELMODE, 0, 0);
  // DeactivateMenuMode gives the focus back to this window, so it has to be read before the bar is
  // activated.
  FSavedFocus = GetFocus();
  if (!IsCustomizing() && form && form->HandleAllocated())
    SetWindowPos(form->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (!Control && FItemLinks) {
    // the first link, past the system-menu entry of a maximized MDI child
    TkxBarItemLink* l = FItemLinks->First();
    if (l && dynamic_cast<TSystemMenuSubItemControl*>(l->Control()))
      l = FItemLinks->Next(l);
    Control = l ? l->Control() : nullptr;
  }
  SetActive(true);
  if (Control) SelectItem(Control);
  // Registered last. DeactivateMenuMode acts for the registered bar alone, so it has no effect on
  // this one until here.
  if (TkxBarManager* m = BarManager()) m->SetBarInMenuMode(this);
}

// Leaves menu mode. SetActive(false) and this method call each other; the registration with the
// manager decides which call does the work, and the others return at once.
void TkxBarControl::DeactivateMenuMode() {
  TkxBarManager* m = BarManager();
  if (!m || m->BarInMenuMode() != this) return;
  // Cleared first for that reason: the SetActive(false) below comes back here and must find the
  // bar unregistered.
  m->SetBarInMenuMode(nullptr);
  TkxBarControlRef self = kxBarRef(this);
  // the hidden-items drop-down belongs to the menu mode it opened in
  if (FQuickControl) SetMarkState(0);
  // Closing menus can run code that frees this bar, so its life is checked after each step before
  // a member is touched again.
  if (!kxBarIsBarControlAlive(self)) return;
  SelectItem(nullptr);
  if (!kxBarIsBarControlAlive(self)) return;
  SetActive(false);
  if (!kxBarIsBarControlAlive(self)) return;
  POINT p;
  GetCursorPos(&p);
  HWND under = kxBarWindowFromScreenPoint(p);
  if (auto* c = dynamic_cast<TCustomkxBarControl*>(FindControl(under))) {
    // The remembered position is made invalid so that the move posted below does not pass for a
    // mouse at rest, and the bar under the cursor lights up its item at once.
    c->SetLastMousePos(TPoint{-1, -1});
    POINT q = p;
    ::ScreenToClient(under, &q);
    PostMessageA(under, WM_MOUSEMOVE, 0, MAKELPARAM(q.x, q.y));
  }
  TCustomForm* form = GetOwnerForm();
  // The focus goes back only while the application and the form are still active and the window
  // still exists and is visible; otherwise it would be pulled away from where the user has gone.
  if (Application && Application->Active() && form && form->Active() && FSavedFocus && IsWindow(FSavedFocus) &&
      IsWindowVisible(FSavedFocus))
    ::SetFocus(FSavedFocus);
}

void TkxBarControl::SetActive(bool Value) {
  if (!Value) {
    TkxBarControlRef self = kxBarRef(this);
    if (IsCustomizing()) {
      HotTrack(nullptr);
    } else if (auto* b = dynamic_cast<TkxBarButtonControl*>(FSelectedControl)) {
      if (b->DroppedDown()) b->Deactivate(true);
    }
    if (!kxBarIsBarControlAlive(self)) return;
    FDroppedDown = false;
    // Outside customizing, menu mode is left before the base class turns the bar off. The second
    // call further down does the same for customizing and finds nothing to do in the other case.
    if (!IsCustomizing()) DeactivateMenuMode();
    if (!kxBarIsBarControlAlive(self)) return;
    TCustomkxBarControl::SetActive(false);
    if (!kxBarIsBarControlAlive(self)) return;
    DeactivateMenuMode();
    return;
  }
  TCustomkxBarControl::SetActive(true);
}

void TkxBarControl::CloseChain() {
  TkxBarControlRef self = kxBarRef(this);
  // Menu mode ends before the base class closes the chain, and it may free the bar on the way.
  DeactivateMenuMode();
  if (!kxBarIsBarControlAlive(self)) return;
  TCustomkxBarControl::CloseChain();
}

// After the base class has changed the selection, the new item is brought to life. A submenu opens
// only if one was open already, so moving along the bar with a menu down opens the next one, while
// other items become active at once.
void TkxBarControl::SelectItem(TkxBarItemControl* Control) {
  TkxBarItemControl* before = FSelectedControl;
  TkxBarControlRef self = kxBarRef(this);
  TCustomkxBarControl::SelectItem(Control);
  if (!kxBarIsBarControlAlive(self) || IsCustomizing()) return;
  if (FSelectedControl && FSelectedControl != before && !FSelectedControl->Active()) {
    if (dynamic_cast<TkxBarSubItemControl*>(FSelectedControl)) {
      if (FDroppedDown) FSelectedControl->ClickByKeyboard(false);
    } else {
      FSelectedControl->SetActive(true);
    }
  }
}

void TkxBarControl::DoKeyDown(TWMKey& Message) {
  TCustomkxBarControl::DoKeyDown(Message);
  // The base class may have handled the key by closing the menu, so the state is tested again
  // before more is done with it.
  if (!FActive || !kxBarGetActiveBarControl()) return;
  Word key = Message.CharCode();
  // The selected control has the first say, so an edit item can use the arrow keys itself.
  if (SendKeyToSelected(key)) return;
  TkxBarControlRef self = kxBarRef(this);
  switch (key) {
    case VK_RETURN:
    case VK_UP:
    case VK_DOWN: {
      TkxBarItemControl* c = FSelectedControl;
      if (!c) return;
      bool sub = dynamic_cast<TkxBarSubItemControl*>(c) != nullptr;
      // Set before the click, so that moving on to a neighbour opens its menu too. Up and Down
      // open submenus only; Return clicks any item.
      if (sub && c->IsEnabled()) FDroppedDown = true;
      if (sub || key == VK_RETURN) c->ClickByKeyboard(false);
      return;
    }
    case VK_ESCAPE:
      // The key is cleared so that Escape has no further effect after closing the menu.
      Message.SetCharCode(0);
      CloseChain();
      return;
    default:
      break;
  }
  (void)self;
}

// Handles a press in a fixed order: swallowed presses and width drags first, then the item under
// the mouse, the base class, the MDI buttons and the mark. Most steps can run code that frees the
// bar, so its life is checked in between.
void TkxBarControl::DoLButtonDown(TWMMouse& Message) {
  if (FIgnoreMouseUp) {
    // the press that closed this bar's open menu is swallowed with its
    // release, wherever that comes
    SetCapture(Handle());
    return;
  }
  if (FResizingEdit) {
    // on an edge of the selected edit item the press starts a width drag
    FNewEditWidth = 0;
    SetCapture(Handle());
    return;
  }
  TkxBarManager* m = BarManager();
  TPoint p = Message.Pos();
  // A floating bar that stays up beside an inactive form hands the focus back to the form when it
  // is pressed.
  if (m && !m->HideFloatingBarsWhenInactive() && FDockingStyle == dsNone)
    if (TCustomForm* f = m->OwnerForm()) f->SetFocus();
  TkxBarItemControl* c = IsPointInClient(p) ? ItemAtPos(p) : nullptr;
  // While designing, an item that is disabled or cannot be clicked can be pressed too, so that it
  // can be selected and changed.
  bool usable = c && (m && m->IsDesigning() ? true : (c->IsEnabled() && (c->IsSelectable() || c->IsClickable())));
  TkxBarControlRef self = kxBarRef(this);
  if (usable) {
    if (IsCustomizing()) {
      if (!FActive) ActivateMenuMode(c);
    } else {
      auto* win = dynamic_cast<TkxBarWinControl*>(c);
      // In menu mode a press on another item moves the selection there. The dropped-down flag is
      // cleared first, so that SelectItem does not open a submenu.
      if (FActive && (c != FSelectedControl || (win && !win->Shown()))) {
        FDroppedDown = false;
        SelectItem(c);
        if (!kxBarIsBarControlAlive(self)) return;
      }
      bool isButton = dynamic_cast<TkxBarButtonControl*>(c) != nullptr;
      // Two cases share this branch: the bar is not in menu mode yet, or the press hits the item
      // whose menu is already open, which closes it. Buttons are left out of the second case.
      if (!FActive || (!isButton && FDroppedDown && c == FSelectedControl && c->Active())) {
        if (!FActive) {
          ActivateMenuMode(c);
        } else {
          DeactivateMenuMode();
          if (!kxBarIsBarControlAlive(self)) return;
          // Set after menu mode has ended. With the capture it makes sure the release of this
          // press is not taken for a new click.
          FIgnoreMouseUp = true;
          SetCapture(Handle());
          return;
        }
      }
      if (FActive && !c->HasWindow()) FDroppedDown = true;
    }
  } else if (IsPointInClient(p) && FActive && !IsCustomizing()) {
    // A press on empty space of an active bar ends its activity.
    TCustomkxBarControl::SetActive(false);
    if (!kxBarIsBarControlAlive(self)) return;
  }
  TCustomkxBarControl::DoLButtonDown(Message);
  if (!kxBarIsBarControlAlive(self)) return;
  if (HasMDIOrCloseButtons() && !IsCustomizing()) {
    for (int k = HasMDIButtons() ? 0 : 2; k < 3; ++k) {
      TRect r = GetMDIButtonRect(k);
      if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom && IsMDIButtonEnabled(k, MF_GRAYED | MF_DISABLED)) {
        FMDIPressed = FMDIHot = k;
        // Captured so that the release is seen even outside the window, where it cancels the
        // press.
        SetCapture(Handle());
        Invalidate();
      }
    }
  }
  CheckMarkClick(p);
}

void TkxBarControl::DoLButtonUp(TWMMouse& Message) {
  if (FResizingEdit && GetCapture() == Handle()) {
    EndEditResizing(true);
    return;
  }
  if (FMDIPressed >= 0) {
    int k = FMDIPressed;
    // The command runs only if the mouse is released over the button it was pressed on; FMDIHot
    // drops to -1 while the cursor is elsewhere.
    bool hot = FMDIHot == k;
    // Reset before the command is sent, since closing or restoring the child can change or remove
    // the buttons.
    FMDIPressed = FMDIHot = -1;
    if (GetCapture() == Handle()) ReleaseCapture();
    Invalidate();
    TkxBarManager* m = BarManager();
    if (!hot || !m) return;
    if (HasMDIButtons()) {
      static const UINT commands[3] = {SC_MINIMIZE, SC_RESTORE, SC_CLOSE};
      SendMessageA(m->GetActiveMDIChild(), WM_SYSCOMMAND, commands[std::clamp(k, 0, 2)], 0);
    } else if (k == 2) {
      m->DoCloseButtonClick();
    }
    return;
  }
  TCustomkxBarControl::DoLButtonUp(Message);
}

void TkxBarControl::DoMouseMove(TWMMouse& Message) {
  TPoint p = Message.Pos();
  if (FResizingEdit && GetCapture() == Handle()) {
    TkxBarEditControl* c = CustomizedEditControl();
    if (!c) {
      EndEditResizing(false);
      return;
    }
    TRect r;
    GetItemRect(c, r);
    // The distance from the edge that stays to the cursor, less the caption. Dragging the right
    // edge of an item at 100 with a caption of 30 to 210 gives 80. The call below sets the lower
    // bound.
    int w = (FResizeFromRight ? p.x - r.left : r.right - p.x) - c->CaptionWidth();
    kxBarEnsureMinSize20(w);
    // An unchanged width draws nothing: inverting the frame again would make it vanish.
    if (w == FNewEditWidth) return;
    if (FNewEditWidth) DrawEditWidthFrame();  // erase the last one
    else c->Repaint();
    FNewEditWidth = w;
    DrawEditWidthFrame();
    return;
  }
  if (FMDIPressed >= 0) {
    TRect r = GetMDIButtonRect(FMDIPressed);
    // A pressed button looks hot only while the cursor is over it; no other button reacts until
    // the release.
    int hot = p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom ? FMDIPressed : -1;
    if (hot != FMDIHot) {
      FMDIHot = hot;
      Invalidate();
    }
    return;
  }
  // Asked before the base class handles the move, as that may store the new position and make the
  // mouse look still.
  bool moved = !IsMouseStill(p);
  TkxBarControlRef self = kxBarRef(this);
  TCustomkxBarControl::DoMouseMove(Message);
  if (!kxBarIsBarControlAlive(self)) return;
  if (moved) TrackMDIButtonHot(p);
  // In menu mode, or with its drop-down open, the mark does not follow the mouse.
  if (moved && !FActive && Painter()->SupportsQuickCustomizing() && IsMarkVisible() && FMarkState != 2) {
    TRect r;
    GetMarkRect(r);
    bool over = p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
    SetMarkState(over ? 1 : 0);
  }
}

// ---- edit width dragging ----

TkxBarEditControl* TkxBarControl::CustomizedEditControl() const {
  // The edit item being customized on this bar, or null. It is looked up afresh each time, as the
  // selection can change during a drag and a kept pointer would go stale.
  TkxBarManager* m = BarManager();
  if (!m || !IsCustomizing()) return nullptr;
  auto* c = dynamic_cast<TkxBarEditControl*>(m->SelectedItem());
  return c && c->Parent() == this && c->Link() ? c : nullptr;
}

// Decides whether the cursor is on a sizing edge of the selected edit item. WM_SETCURSOR calls it,
// and DoLButtonDown relies on the flag it leaves, so the answer is one cursor message old at most.
void TkxBarControl::CheckEditEdges() {
  FResizingEdit = false;
  TkxBarEditControl* c = CustomizedEditControl();
  if (!c || !HandleAllocated()) return;
  POINT s;
  GetCursorPos(&s);
  TPoint p = ScreenToClient(TPoint{s.x, s.y});
  TRect r;
  GetItemRect(c, r);
  constexpr int kBand = 7;
  if (p.y < r.top || p.y >= r.bottom || r.Width() < kBand) return;
  // Each edge has a band of 7 inside the item. On an item narrower than 14 the bands overlap, and
  // the left one wins.
  if (p.x >= r.left && p.x < r.left + kBand) {
    FResizingEdit = true;
    FResizeFromRight = false;
  } else if (p.x >= r.right - kBand && p.x < r.right) {
    FResizingEdit = true;
    FResizeFromRight = true;
  }
}

// Inverts a frame on the screen at the dragged width. The same call made again restores the
// pixels, so each draw must be matched by a second one with FNewEditWidth unchanged.
void TkxBarControl::DrawEditWidthFrame() {
  TkxBarEditControl* c = CustomizedEditControl();
  if (!c || !FNewEditWidth || !HandleAllocated()) return;
  TRect r;
  GetItemRect(c, r);
  TPoint o = ClientToScreen(TPoint{0, 0});
  OffsetRect(&r, o.x, o.y);
  int w = c->CaptionWidth() + FNewEditWidth;
  // The edge opposite the dragged one stays where it is.
  if (FResizeFromRight) r.right = r.left + w;
  else r.left = r.right - w;
  // The cached desktop DC draws over all windows, and the lock flag lets it draw even while window
  // updates are locked.
  HDC dc = GetDCEx(GetDesktopWindow(), nullptr, DCX_CACHE | DCX_LOCKWINDOWUPDATE);
  if (!dc) return;
  constexpr int kW = 2;
  const int L = r.left, T = r.top, R = r.right, B = r.bottom;
  // The four strips meet at the corners without overlapping. A pixel covered twice would be
  // inverted back and leave a hole in the frame.
  PatBlt(dc, L + kW, T, R - L - kW, kW, DSTINVERT);
  PatBlt(dc, R - kW, T + kW, kW, B - T - kW, DSTINVERT);
  PatBlt(dc, L, B - kW, R - L - kW, kW, DSTINVERT);
  PatBlt(dc, L, T, kW, B - T - kW, DSTINVERT);
  ReleaseDC(GetDesktopWindow(), dc);
}

void TkxBarControl::EndEditResizing(bool Store) {
  int w = FNewEditWidth;
  // Erases the frame, which works only while FNewEditWidth still has the value it was drawn with.
  if (w) DrawEditWidthFrame();
  FNewEditWidth = 0;
  // Cleared before the capture is released: the release sends WM_CAPTURECHANGED, which would
  // otherwise end the drag a second time without storing.
  FResizingEdit = false;
  TkxBarEditControl* c = CustomizedEditControl();
  if (GetCapture() == Handle()) ReleaseCapture();
  if (!c) return;
  // releasing at the old width stores nothing
  if (Store && w && w != c->Link()->Width()) c->Link()->SetUserWidth(w);
  else c->Repaint();
}

void TkxBarControl::DoRButtonDown(TWMMouse& Message) {
  if (GetCapture() == Handle()) ReleaseCapture();
  // While customizing, the active state is dropped before the base class handles the press; the
  // toolbars popup below is then left out.
  if (IsCustomizing()) TCustomkxBarControl::SetActive(false);
  TkxBarControlRef self = kxBarRef(this);
  TCustomkxBarControl::DoRButtonDown(Message);
  if (!kxBarIsBarControlAlive(self) || IsCustomizing()) return;
  kxBarShowToolbarsPopup(BarManager(), ClientToScreen(Message.Pos()));
}

void TkxBarControl::DoMouseLeave(TMessage& Message) {
  // In menu mode the selection stays when the mouse leaves, so the base class is not told. A
  // selected button is just painted again.
  if (FActive && BarManager() && BarManager()->BarInMenuMode() == this) {
    if (dynamic_cast<TkxBarButtonControl*>(FSelectedControl)) FSelectedControl->Repaint();
    return;
  }
  TCustomkxBarControl::DoMouseLeave(Message);
  FCloseButtonState = 0;
  // A pressed button keeps its state here; its release or WM_CANCELMODE clears it.
  if (FMDIHot >= 0 && FMDIPressed < 0) {
    FMDIHot = -1;
    Invalidate();
  }
}
