// The sub-menu window: drop-down and pop-up menus. Placement on the monitor,
// one column of items with separators and a side strip, recent items with
// the expand button, scrolling of menus taller than the work area, and the
// closing rules.
#include <algorithm>
#include <climits>

#include "bars/kxbar.h"
#include "bars/kxbaranim.h"
#include "bars/kxbarpopup.h"
#include "bars/kxbaritems.h"
#include "framework/uxclasses.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

namespace {
// The two delay timers share FDelayTimer, so at most one of them runs at a time; the scroll timer
// has its own id and may run beside either.
constexpr UINT_PTR kScrollTimer = 1, kDelayTimerHot = 2, kDelayTimerExpand = 3;
}  // namespace

TkxBarSubMenuControl::TkxBarSubMenuControl(TComponent* AOwner) : TCustomkxBarControl(AOwner) {
  FDockingStyle = dsNone;
  SetParentFont(false);
}

// FLocked is set before anything else because Paint and Rebuild return at once while it is on, so
// nothing that closing the child or destroying the window sets off can draw or rebuild a half-dead
// menu.
TkxBarSubMenuControl::~TkxBarSubMenuControl() {
  FDestroying = true;
  FLocked = true;
  if (FChildMenu && !FChildMenu->Closing()) FChildMenu->CloseMenu();
  FChildMenu = nullptr;
  // The parent may be gone already, so it is used only after the liveness check, and the opening
  // item only while that parent still owns it.
  if (FParentBar && kxBarIsBarControlAlive(kxBarRef(FParentBar))) {
    if (FParentBar->ChildMenu() == this) FParentBar->SetChildMenu(nullptr);
    // the item that opened the menu is no longer active, and no longer drawn open
    if (FSubItemControl && FParentBar->OwnsItemControl(FSubItemControl) && FSubItemControl->Active()) {
      // The qualified call passes by any override in the item's own class, so just the base item's
      // deactivation runs.
      FSubItemControl->TkxBarItemControl::Deactivate(true);
      FSubItemControl->Repaint();
    }
  }
  if (FActive) TCustomkxBarControl::SetActive(false);
  if (HandleAllocated()) DestroyHandle();
  FreeRecentBrush();
}

// Shows a menu that has been prepared but may have no window yet. Asking for Handle() creates the
// window, and CreateWnd then does the layout and starts the animation, so the popup event, the
// animation kind and the animate flag must all come before that.
void kxBarShowSubMenu(TkxBarSubMenuControl* Menu) {
  if (!Menu) return;
  if (Menu->OnPopup) Menu->OnPopup(Menu);
  TkxBarManager* m = Menu->BarManager();
  // The root toolbar's manager takes precedence over the menu's own, so a whole chain of menus
  // animates in the same way.
  if (TkxBarControl* root = kxBarGetRootToolbar(Menu))
    if (root->BarManager()) m = root->BarManager();
  TkxBarMenuAnimations kind = m ? m->MenuAnimations() : maNone;
  if (kind == maRandom) kind = kxBarResolveAnimation(kind, kxBarAnimationDraw());
  Menu->SetAnimationKind(kind);
  // unfolding and sliding play when the window is created; a menu without
  // visible links or one being customized just appears
  bool played = (kind == maUnfold || kind == maSlide) && Menu->ItemLinks() &&
                Menu->ItemLinks()->VisibleItemCount() > 0 && !Menu->IsCustomizing();
  // The flag can only be turned off here. A caller that wants an animation sets it beforehand, as
  // ExpandMenu does.
  Menu->SetAnimate(Menu->Animate() && played);
  // Creating the window runs code that can close the menu, so the reference is taken first and
  // checked after each Handle() call.
  TkxBarControlRef ref = kxBarRef(Menu);
  if (kind == maFade && kxBarAnimateWindowProc && !kxBarIsWin9x) {
    HWND h = Menu->Handle();
    if (!kxBarIsBarControlAlive(ref)) return;
    kxBarDispatchPaintMessages();
    // SWP_SHOWWINDOW is left out because the blend call below makes the window visible itself,
    // over 150 ms.
    SetWindowPos(h, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    constexpr DWORD kBlend = 0x80000;
    kxBarAnimateWindowProc(h, 150, kBlend);
    return;
  }
  HWND h = Menu->Handle();
  if (!kxBarIsBarControlAlive(ref)) return;
  // The flag is read again here, after the window was created, and SWP_SHOWWINDOW is added only if
  // it is off by then.
  SetWindowPos(h, HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | (Menu->Animate() ? 0 : SWP_SHOWWINDOW));
  kxBarDispatchPaintMessages();
}

// A menu with no owner size was not dropped from an item and takes the right button like the left
// one. A submenu does have an owner size, so it asks up the chain and follows the menu it came
// from; a parent of another class ends the search with false.
bool TkxBarSubMenuControl::AcceptsRightButton() const {
  if (FOwnerWidth == 0 && FOwnerHeight == 0) return true;
  auto* parent = dynamic_cast<TkxBarSubMenuControl*>(FParentBar);
  return parent && parent->AcceptsRightButton();
}

// ---- creation ----

void TkxBarSubMenuControl::CreateParams(TCreateParams& Params) {
  TCustomkxBarControl::CreateParams(Params);
  // The style and the class style are assigned, not added to, so whatever the base put there is
  // replaced; ExStyle keeps the base's bits.
  Params.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  Params.ExStyle |= WS_EX_TOPMOST;
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC | CS_SAVEBITS;
  // For a WS_POPUP window this is the owner, which Windows keeps below the popup and whose
  // destruction takes the popup with it. An explicit FParentWnd wins over the manager's form.
  if (FParentWnd) Params.WndParent = FParentWnd;
  else if (TkxBarManager* m = BarManager())
    if (m->OwnerForm()) Params.WndParent = m->OwnerForm()->Handle();
}

// The order matters. The brush exists before the window can paint less used items, activation
// comes before the recent count is known, and CalcBounds runs after the count is set because the
// count decides which links are shown and so how large the menu is.
void TkxBarSubMenuControl::CreateWnd() {
  CreateRecentBrush();
  TCustomkxBarControl::CreateWnd();
  // CalcBounds may move the window, so the requested corner is saved first. ExpandMenu and Rebuild
  // go back to it before placing the menu again; otherwise each new placement would start from an
  // already shifted position.
  FFirstLeft = Left();
  FFirstTop = Top();
  SetActive(true);
  UpdateRecentItemCount();
  // With -1 the next call sees a change even if the index was 0 before, so the window is
  // invalidated instead of the call returning early.
  FTopIndex = -1;
  SetTopIndex(0);
  bool fx = false, fy = false;
  CalcBounds(fx, fy);
  if (FAnimate) StartAnimation(fx, fy);
  kxBarPlaySound(0);
}

// Limits the menu to its recent items, or passes -1 for no limit when recent mode is off or full
// menus have been asked for. It must run again after the links change, as Rebuild does.
void TkxBarSubMenuControl::UpdateRecentItemCount() {
  if (!FItemLinks) return;
  int count = IsRecentMode() && !kxBarFullMenusShown ? FItemLinks->GetRecentItemCount() : -1;
  FItemLinks->SetRecentItemCount(count);
}

// Puts the links listed by container items into the menu's own collection before the base creates
// a control for each link. FContainerLinks records every expansion, so that DestroyItemControls
// can undo them.
void TkxBarSubMenuControl::CreateItemControls() {
  if (FItemLinks && !IsCustomizing() && !FExpandingContainers) {
    FContainerLinks.clear();
    // Count() is read on each pass, so links added during the loop are visited too and a container
    // listed by another container is expanded in its turn.
    for (int i = 0; i < FItemLinks->Count(); ++i) {
      TkxBarItemLink* l = FItemLinks->Items(i);
      auto* container = dynamic_cast<TCustomkxBarContainerItem*>(l->Item());
      if (!container || !l->Visible() || !container->IsAvailable()) continue;
      // Set to false when an earlier link in this menu has already expanded the same container
      // item. The check comes before this link is recorded, so it does not find itself.
      bool first = true;
      for (auto& p : FContainerLinks)
        if (p.second->Item() == container) first = false;
      FContainerLinks.emplace_back(i, l);
      container->AddListedItemLinks(FItemLinks, i + 1, l, first);
      if (container->HasGroupBegin()) {
        // The recent index is saved before the link moves, and RestoreRecentIndex brings it back
        // later. Once out of the collection, the link is reached again through FContainerLinks.
        l->SaveRecentIndex();
        l->MoveToEnd();
        l->SetCollection(nullptr);
        // The link has left slot i and its successor has moved into it. For a container at 2, i
        // drops to 1 and the loop raises it to 2 again, so the successor is not skipped.
        i--;
      }
    }
    FItemLinks->RefreshLists();
  }
  TCustomkxBarControl::CreateItemControls();
}

// The controls go first, while the links they belong to are still in place; then the container
// expansions are rolled back.
void TkxBarSubMenuControl::DestroyItemControls() {
  TCustomkxBarControl::DestroyItemControls();
  if (IsCustomizing() || FExpandingContainers || FContainerLinks.empty()) return;
  // While this flag is set Rebuild returns at once, so changes made to the links here cannot start
  // another round of destroying and creating.
  FExpandingContainers = true;
  // Undone in reverse, because each saved index was valid with only the earlier expansions in
  // place. With containers recorded at 0 and 4, undoing 0 first would shift the links and make 4
  // point at the wrong place.
  for (auto it = FContainerLinks.rbegin(); it != FContainerLinks.rend(); ++it) {
    auto* container = static_cast<TCustomkxBarContainerItem*>(it->second->Item());
    container->DeleteListedItemLinks(FItemLinks, it->first);
    it->second->SetCollection(FItemLinks);
    it->second->SetIndex(std::min(it->first, FItemLinks->Count() - 1));
    it->second->RestoreRecentIndex();
    container->MarkListStale();
  }
  FContainerLinks.clear();
  FItemLinks->RefreshLists();
  FExpandingContainers = false;
}

void TkxBarSubMenuControl::CalcMetrics() {
  TCustomkxBarControl::CalcMetrics();
  // The starting value of the glyph size, which stands if the painter does not change it.
  int check = 19;
  Painter()->CalcMenuMetrics(this, FRowUnit, FArrowPartWidth, FExpandButtonHeight, check);
  FMenuGlyphSize = check;
  FMenuUnit = FRowUnit;
}

bool TkxBarSubMenuControl::CanCustomizeItems() const {
  if (TCustomkxBarControl::CanCustomizeItems()) return true;
  if (FItemLinks)
    if (auto* sub = dynamic_cast<TkxBarSubItem*>(FItemLinks->Owner())) return sub->AllowCustomizing();
  return false;
}

int TkxBarSubMenuControl::GetSeparatorSize() const { return Painter()->GetMenuSeparatorSize(); }

namespace {
// The pop-up menu whose links a menu window shows, nil for other menus.
TkxBarPopupMenu* PopupOf(const TkxBarItemLinks* Links) {
  return Links ? dynamic_cast<TkxBarPopupMenu*>(Links->Owner()) : nullptr;
}
}  // namespace

// Each submenu asks its parent, so a chain shares the font of the bar or menu it started from.
// Without a parent, a pop-up's own font comes before the base's choice.
HFONT TkxBarSubMenuControl::GetFontHandle() const {
  if (FParentBar) return FParentBar->GetFontHandle();
  if (TkxBarPopupMenu* p = PopupOf(FItemLinks))
    if (p->UseOwnFont() && p->FontHandle()) return p->FontHandle();
  return TCustomkxBarControl::GetFontHandle();
}

// Follows the order of GetFontHandle for the canvas, so measuring and drawing agree. If the parent
// toolbar has no Bar, the canvas font stays as it is.
void TkxBarSubMenuControl::UpdateFont() {
  if (auto* t = dynamic_cast<TkxBarControl*>(FParentBar)) {
    if (t->Bar()) Canvas()->SetFont(t->Bar()->Font());
  } else if (FParentBar) {
    Canvas()->SetFont(FParentBar->Canvas()->Font());
  } else if (TkxBarPopupMenu* p = PopupOf(FItemLinks); p && p->UseOwnFont()) {
    Canvas()->SetFont(p->Font());
  } else if (TkxBarManager* m = BarManager()) {
    Canvas()->SetFont(m->Font());
  }
}

bool TkxBarSubMenuControl::IsCustomizing() const {
  // the menus of the customizing pop-up's own sub items work as menus
  if (FItemLinks)
    if (auto* sub = dynamic_cast<TkxBarSubItem*>(FItemLinks->Owner()); sub && !sub->IsCustomizable()) return false;
  return TCustomkxBarControl::IsCustomizing();
}

bool TkxBarSubMenuControl::IsShadowVisible() const { return !FAnimate && TCustomkxBarControl::IsShadowVisible(); }

// Width of the side strip, taken from the sub item or pop-up that owns the links. With 0 the strip
// rectangle is empty and PaintSideStrip returns at once.
int TkxBarSubMenuControl::GetBarSize() const {
  if (FItemLinks)
    if (auto* sub = dynamic_cast<TCustomkxBarSubItem*>(FItemLinks->Owner())) return sub->BarSize();
  if (TkxBarPopupMenu* p = PopupOf(FItemLinks)) return p->BarSize();
  return 0;
}

int TkxBarSubMenuControl::GetDetachBarHeight() {
  SIZE s{};
  GetTextExtentPoint32A(FontDC(), "Qq", 2, &s);
  // Half the text height, raised to an odd number so that the strip has a single middle row: a
  // text height of 13 gives 6 and then 7, a height of 15 gives 7 directly.
  int h = s.cy / 2;
  if (h % 2 == 0) ++h;
  return h;
}

int TkxBarSubMenuControl::GetDetachBarAreaHeight() { return Painter()->GetDetachStripHeight(this); }

// Tells whether the menu has a strip at all, and so affects the frame size. Whether it can be torn
// off right now is a stricter question, answered by CanDetach.
bool TkxBarSubMenuControl::IsDetachable() const {
  if (!FItemLinks) return false;
  auto* sub = dynamic_cast<TCustomkxBarSubItem*>(FItemLinks->Owner());
  return sub && sub->Detachable() && sub->DetachingBar() >= 0;
}

namespace {
// "拖曳使菜单浮动"
const char* const kDetachHint = "\xCD\xCF\xD2\xB7\xCA\xB9\xB2\xCB\xB5\xA5\xB8\xA1\xB6\xAF";
// "扩展 (Ctrl-Down)"
const char* const kExpandHint = "\xC0\xA9\xD5\xB9 (Ctrl-Down)";

TkxBar* DetachingBarOf(const TCustomkxBarSubItem* Sub) {
  TkxBarManager* m = Sub ? Sub->BarManager() : nullptr;
  // An index beyond the manager's list gives nullptr, so a stale bar number counts as no bar.
  if (!m || Sub->DetachingBar() < 0 || Sub->DetachingBar() >= m->Bars()->Count()) return nullptr;
  return m->Bars()->Items(Sub->DetachingBar());
}

bool PtInR(const TRect& R, const TPoint& P) { return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom; }
}  // namespace

// Beyond having a strip, the target bar must exist and must not be the very toolbar this menu was
// opened from.
bool TkxBarSubMenuControl::CanDetach() const {
  if (!IsDetachable()) return false;
  TkxBar* bar = DetachingBarOf(dynamic_cast<TCustomkxBarSubItem*>(FItemLinks->Owner()));
  auto* from = dynamic_cast<TkxBarControl*>(FParentBar);
  return bar && !(from && from->Bar() == bar);
}

// The strip lies in the non-client area, where client coordinates are negative, and its rectangle
// is relative to the window. Both sides are therefore turned into screen coordinates before they
// are compared.
bool TkxBarSubMenuControl::IsOverDetachBar(const TPoint& ClientPoint) {
  if (!IsDetachable() || !HandleAllocated()) return false;
  TRect d = GetDetachBarRect();
  TRect w = GetWindowRect();
  OffsetRect(&d, w.left, w.top);
  return PtInR(d, ClientToScreen(ClientPoint));
}

void TkxBarSubMenuControl::SetDetachBarHot(bool Value) {
  // While any window of this thread holds the capture the state is frozen, so a drag cannot switch
  // the strip on or off.
  if (Value == FDetachBarHot || IsCustomizing() || GetCapture()) return;
  if (Value) {
    // the strip takes over from the items: tracking ends, the selection goes
    if (HandleAllocated()) kxBarEndMouseTracking(Handle());
    HotTrack(nullptr);
  }
  FDetachBarHot = Value;
  if (HandleAllocated()) {
    HDC dc = GetWindowDC(Handle());
    Painter()->FillDetachBar(this, dc, GetDetachBarRect());
    ReleaseDC(Handle(), dc);
    if (Value) kxBarBeginMouseTracking(Handle());
  }
  SetCursor(Value ? crSizeAll : crDefault);
  if (TkxBarManager* m = BarManager()) {
    // A selected item may be showing its own hint, so the hint is cleared only when nothing is
    // selected.
    if (Value) m->ShowHint(true, uxTranslateString(kDetachHint));
    else if (!FSelectedControl) m->ShowHint(false, AnsiString());
  }
}

// Runs the whole tear-off as a modal drag loop. Leaving the zone around the strip closes and frees
// this menu while the loop is still running, so from there on the code works with locals and
// captured pointers and must not touch a member.
void TkxBarSubMenuControl::DetachMenu() {
  auto* sub = FItemLinks ? dynamic_cast<TCustomkxBarSubItem*>(FItemLinks->Owner()) : nullptr;
  if (!sub || !IsDetachable()) return;
  TkxBarControlRef self = kxBarRef(this);
  // Detaching() may change the bar or close the menu, so everything is checked again afterwards,
  // this time with the stricter CanDetach.
  sub->Detaching();
  if (!kxBarIsBarControlAlive(self) || !CanDetach() || !HandleAllocated()) return;
  // everything the loop needs once this menu is gone
  TkxBar* bar = DetachingBarOf(sub);
  TkxBarManager* m = sub->BarManager();
  TCustomkxBarControl* parent = FParentBar;
  auto* control = dynamic_cast<TkxBarSubItemControl*>(FSubItemControl);
  if (!bar || !m || !parent || !control || !parent->HandleAllocated()) return;
  TkxBarControlRef parentRef = kxBarRef(parent);
  TRect zone = GetDetachBarRect();
  TRect w = GetWindowRect();
  OffsetRect(&zone, w.left, w.top);
  // The mouse has to leave the strip by 15 pixels before anything is torn off. A strip from 200 to
  // 207 on the screen gives a zone from 185 to 222, so a move to y 210 still counts as inside.
  InflateRect(&zone, 15, 15);
  int halfCaption = 0;
  {
    HDC dc = GetDC(nullptr);
    halfCaption = Painter()->GetFloatingCaptionHeight(this, dc) / 2;
    ReleaseDC(nullptr, dc);
  }
  // The menu is open again when the mouse comes back or Esc is pressed.
  auto reopen = [&] {
    if (!kxBarIsBarControlAlive(parentRef) || !parent->OwnsItemControl(control)) return;
    parent->SelectItem(control);
    // Selecting the item can run code that closes the bar or rebuilds its items, hence the second
    // check before activating.
    if (kxBarIsBarControlAlive(parentRef) && parent->OwnsItemControl(control)) control->Activate(false);
  };
  // A tear-off ended without a release (Esc, the mouse back in the zone) hides the torn-off bar.
  auto hideTornOff = [&] { bar->SetVisible(false); };
  bool reopened = false;
  m->SetDetachingMenu(true);
  // The parent's window holds the capture because this menu's window disappears during the drag.
  HWND capture = parent->Handle();
  SetCapture(capture);
  bool tornOff = false, released = false;
  // No real cursor position equals this, so the first move is not mistaken for a repeated one.
  POINT last{INT_MIN, INT_MIN};
  // Returning true means that the message has been dealt with here; setting Ends leaves the loop.
  TkxBarDragLoopOf loop(capture, [&](MSG& Msg, bool& Ends) {
    if (Msg.message == WM_MOUSEMOVE) {
      POINT pt = Msg.pt;
      if (pt.x == last.x && pt.y == last.y) return true;
      last = pt;
      bool inside = PtInR(zone, TPoint{pt.x, pt.y});
      if (!tornOff) {
        if (inside) return true;
        tornOff = true;
        control->Deactivate(true);  // closes and frees this menu
        // A bar that already floats and is visible is not reset, just moved by the code below.
        // Otherwise it is hidden first, so that the change of docking style and position is not
        // seen.
        if (bar->DockingStyle() != dsNone || !bar->Visible()) {
          bar->SetVisible(false);
          bar->SetDockingStyle(dsNone);
          bar->SetFloatLeft(pt.x - 100);
          bar->SetFloatTop(pt.y - halfCaption);
          bar->SetVisible(true);
        }
      } else if (inside) {
        hideTornOff();
        tornOff = false;
        // The capture is given up before the menu opens again, so that the new menu does not start
        // under the capture of this loop.
        if (GetCapture() == capture) ReleaseCapture();
        reopen();
        reopened = true;
        Ends = true;
        return true;
      }
      if (TkxBarControl* b = bar->Control(); b && b->HandleAllocated()) {
        TRect r = b->GetWindowRect();
        // Keeps the cursor centred on the bar's caption: for a bar 240 wide, with half a caption
        // of 9, a cursor at 500, 300 puts the corner at 380, 291.
        SetWindowPos(b->Handle(), nullptr, pt.x - r.Width() / 2, pt.y - halfCaption, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return true;
    }
    if (Msg.message == WM_LBUTTONUP) {
      released = true;
      Ends = true;
      return true;
    }
    if (Msg.message == WM_KEYDOWN && Msg.wParam == VK_ESCAPE) {
      if (GetCapture() == capture) ReleaseCapture();
      // a menu not yet torn off is still open
      if (tornOff) {
        hideTornOff();
        tornOff = false;
        reopen();
        reopened = true;
      }
      Ends = true;
      return true;
    }
    // other keys are dropped
    return Msg.message >= WM_KEYFIRST && Msg.message <= WM_KEYLAST;
  });
  try {
    loop.Run();
  } catch (...) {
    // The detaching state is on the manager and outlives this call, so it and the capture are
    // undone here too before the exception goes on.
    if (GetCapture() == capture) ReleaseCapture();
    m->SetDetachingMenu(false);
    throw;
  }
  if (GetCapture() == capture) ReleaseCapture();
  // Both ways back to an open menu clear tornOff. If it is still set, either the button was
  // released and the position is kept, or the loop ended some other way and the bar is hidden.
  if (tornOff) {
    if (released) {
      if (TkxBarControl* b = bar->Control()) b->StoreBarPosition();
      m->DesignerModified();
    } else {
      hideTornOff();
    }
  }
  m->SetDetachingMenu(false);
  // The menu opened again under the button still held from the press on the
  // strip: a bar that left its site moved it, so the release may come over
  // one of its items; that release ends the tear-off and chooses nothing.
  if (reopened && kxBarIsLeftButtonDown() && kxBarIsBarControlAlive(parentRef))
    if (TkxBarSubMenuControl* menu = parent->ChildMenu(); menu && menu->HandleAllocated()) menu->SwallowHeldRelease();
}

// With the capture the next button release comes to this window wherever the cursor is. WndProc
// eats that one release, or drops the flag if the capture is lost first.
void TkxBarSubMenuControl::SwallowHeldRelease() {
  FSwallowRelease = true;
  SetCapture(Handle());
}

TRect TkxBarSubMenuControl::GetDetachBarRect() {
  // the painter's inset of the window, as high as the detach bar itself
  TRect r{0, 0, Width(), Height()};
  Painter()->InsetDetachBar(this, r);
  r.bottom = r.top + GetDetachBarHeight();
  return r;
}

bool TkxBarSubMenuControl::IsRecentMode() const {
  TkxBarManager* m = BarManager();
  return m && m->IsShowRecentItemsFirst() && FItemLinks && FItemLinks->UseRecentItems();
}

// Grows the item's rectangle upwards over its band line and, if asked, its separator.
// IsOverScrollDown uses this so that the gap above the last item counts as part of the scroll
// arrow.
void TkxBarSubMenuControl::GetItemRectEx(TkxBarItemControl* Control, bool WithSeparator, TRect& R) const {
  GetItemRect(Control, R);
  if (!Control || !Control->Link()) return;
  if (Control->BandStart() && Painter()->HasBandLine()) R.top -= 1;
  if (WithSeparator && Control->Link()->BeginGroup() && Control->Link()->ShownIndex() > 0) R.top -= GetSeparatorSize();
}

TkxBarItemControl* TkxBarSubMenuControl::GetDropPlace(const TPoint& P, bool& InGap, bool& Vertical, bool& Before) {
  // The arrows and the expand button take the place of items, so nothing can be dropped there.
  if (IsOverScrollUp(P) || IsOverScrollDown(P) || IsOverExpandButton(P)) return nullptr;
  return TCustomkxBarControl::GetDropPlace(P, InGap, Vertical, Before);
}

// The expand button exists only while links are held back: 5 shown of 8 visible gives a button, 8
// of 8 gives none.
bool TkxBarSubMenuControl::IsMarkVisible() const {
  return IsRecentMode() && FItemLinks && FItemLinks->ShownItemCount() < FItemLinks->VisibleItemCount();
}

bool TkxBarSubMenuControl::NeedsDoubleBuffering() const { return GetBackgroundBitmap() != nullptr; }

// A pop-up's own bitmap wins if it is not empty; otherwise the manager's is used. A null result
// also turns double buffering off.
TBitmap* TkxBarSubMenuControl::GetBackgroundBitmap() const {
  if (TkxBarPopupMenu* p = PopupOf(FItemLinks))
    if (!p->BackgroundBitmap()->Empty()) return p->BackgroundBitmap();
  TkxBarManager* m = BarManager();
  return m ? m->SubMenuBackground() : nullptr;
}

void TkxBarSubMenuControl::FillBackground(HDC DC, const TRect& R, bool ClientCoords, HBRUSH Brush, TBitmap* Bitmap) {
  Painter()->FillMenuBackground(this, DC, Color(), Brush, R);
}

int TkxBarSubMenuControl::GetGlyphColumnWidth() const {
  int h = GetBarSize() + FRowUnit + 2;
  Painter()->AdjustMenuItemHeight(h);
  return h;
}

int TkxBarSubMenuControl::GetQuickGlyphColumnWidth() const {
  // the rows menu only: the quick window itself answers IsQuickCustomizing too,
  // but its rows have no check squares
  if (!TCustomkxBarControl::IsQuickCustomizing()) return 0;
  int h = FRowUnit;
  Painter()->AdjustMenuItemHeight(h);
  return h;
}

int TkxBarSubMenuControl::GetArrowSize() const { return Painter()->CalcMenuArrowSize(const_cast<TkxBarSubMenuControl*>(this), FExpandButtonHeight); }

// ---- layout and placement ----

void TkxBarSubMenuControl::SetTopIndex(int Index) {
  if (Index < 0) Index = 0;
  if (Index == FTopIndex) return;
  FTopIndex = Index;
  if (HandleAllocated()) Invalidate();
}

// Works in two modes. With Width it measures every item from the top index on, without a height
// limit, and returns the size wanted. Without it, it lays the items out in the actual window and
// stops at the first one that does not fit. Items not reached keep an empty rectangle, which other
// methods read as not visible.
void TkxBarSubMenuControl::CalcItemRects(int* Width, int* Height) {
  if (!FItemLinks) return;
  FItemLinks->EmptyItemRects();
  bool bands = IsRecentMode() && kxBarFullMenusShown;
  int threshold = FItemLinks->GetRecentItemCount();
  // A negative count means no limit, so the threshold becomes the number of visible links. With a
  // threshold of 4, links with list index 0 to 3 count as recent and those from 4 on as less used.
  if (threshold < 0) threshold = FItemLinks->VisibleItemCount();
  int first = 0, available = 0;
  TRect line;
  Painter()->GetMenuClientRect(this, Width != nullptr, first, available, line);
  int top = line.top, maxW = 0;
  bool prevLess = false;
  int start = std::max(FTopIndex, 0);
  for (int i = start; i < FItemLinks->ShownItemCount(); ++i) {
    TkxBarItemLink* l = FItemLinks->ShownItems(i);
    l->CreateControl();
    TkxBarItemControl* c = l->Control();
    if (!c) continue;
    bool less = bands && l->RecentListIndex() >= threshold;
    // A band starts wherever recent and less used items meet. The first item has no predecessor,
    // so it starts one only if it is less used and a detach strip lies above it.
    bool band = bands && (i == start ? (IsDetachable() && less) : less != prevLess);
    c->SetNonRecent(less);
    c->SetBandStart(band);
    prevLess = less;
    if (band && Painter()->HasBandLine()) top += 1;
    bool firstShown = i == start;
    // Once scrolled, the first slot shows the up arrow instead of its item, so the item below it
    // gets no separator space.
    bool afterScrollArrow = FTopIndex > 0 && i == start + 1;
    if (l->BeginGroup() && !firstShown && !afterScrollArrow) top += GetSeparatorSize();
    int h = c->DefaultHeight();
    // With 100 available, an item of height 20 at 96 would end at 116, so the layout stops there
    // and that item waits for scrolling.
    if (!Width && top + h > available) break;
    if (Width) maxW = std::max(maxW, c->DefaultWidth());
    l->SetItemRect(TRect{line.left, top, line.right, top + h});
    top += h;
  }
  if (Width) {
    TSize s{maxW, 0};
    TRect bottom{line.left, top, line.right, top};
    Painter()->CalcMenuSize(this, s, bottom);
    *Width = s.cx;
    if (Height) *Height = s.cy;
  }
  // Finds the last item that got a rectangle. When the menu can scroll down, the down arrow takes
  // that item's place.
  FLastVisible = nullptr;
  for (int i = FItemLinks->ShownItemCount() - 1; i >= 0; --i) {
    TkxBarItemLink* l = FItemLinks->ShownItems(i);
    TRect r = l->ItemRect();
    if (r.bottom > r.top && l->Control()) {
      FLastVisible = l->Control();
      break;
    }
  }
}

int TkxBarSubMenuControl::GetShownCount() const {
  if (!FItemLinks) return 0;
  int n = 0;
  for (int i = std::max(FTopIndex, 0); i < FItemLinks->ShownItemCount(); ++i) {
    TRect r = FItemLinks->ShownItems(i)->ItemRect();
    if (r.bottom > r.top) ++n;
  }
  return n;
}

// Compares the items that got a rectangle with those from the top index on: of 10 items, with top
// index 2 and 5 fitting, 5 < 8 means there is more below. The answer is as current as the last
// CalcItemRects.
bool TkxBarSubMenuControl::CanScrollDown() const {
  return FItemLinks && GetShownCount() < FItemLinks->ShownItemCount() - std::max(FTopIndex, 0);
}

bool TkxBarSubMenuControl::IsOverScrollUp(const TPoint& P) const {
  if (!CanScrollUp() || !FItemLinks || FTopIndex >= FItemLinks->ShownItemCount()) return false;
  // The up arrow is drawn in the slot of the top item, so that item's rectangle is the hit area.
  TRect r = FItemLinks->ShownItems(FTopIndex)->ItemRect();
  return P.x >= r.left && P.x < r.right && P.y >= r.top && P.y < r.bottom;
}

bool TkxBarSubMenuControl::IsOverScrollDown(const TPoint& P) const {
  if (!CanScrollDown() || !FLastVisible) return false;
  TRect r;
  GetItemRectEx(FLastVisible, true, r);
  return P.x >= r.left && P.x < r.right && P.y >= r.top && P.y < r.bottom;
}

TRect TkxBarSubMenuControl::GetExpandButtonRect() const {
  TRect c = const_cast<TkxBarSubMenuControl*>(this)->ClientRect();
  int inset = Painter()->GetExpandButtonInset(const_cast<TkxBarSubMenuControl*>(this));
  // Sits at the bottom of the client area, right of the side strip. In a client of 120 by 200,
  // with inset 1, strip 20 and button height 12, it runs from 21, 187 to 119, 199.
  return TRect{c.left + inset + GetBarSize(), c.bottom - inset - FExpandButtonHeight, c.right - inset,
               c.bottom - inset};
}

bool TkxBarSubMenuControl::IsOverExpandButton(const TPoint& P) const {
  if (!IsMarkVisible()) return false;
  TRect r = GetExpandButtonRect();
  return P.x >= r.left && P.x < r.right && P.y >= r.top && P.y < r.bottom;
}

// Places the menu within the monitor's work area, starting from the current Left and Top as the
// wanted corner. An owner width marks a menu opening beside its item, an owner height one opening
// below it, and neither a menu at a point. FlipX and FlipY report a change of side for the
// animation.
void TkxBarSubMenuControl::CalcBounds(bool& FlipX, bool& FlipY) {
  int w = 100, h = 30;
  CalcItemRects(&w, &h);
  FlipX = FlipY = false;
  int left = Left(), top = Top();
  TRect work = kxBarGetWorkArea(TPoint{left, top});
  if (work.right < left + w) {
    // A menu beside an item changes sides only if there is more room there. In a work area from 0
    // to 1280, with left 1200, width 200 and owner width 150, the 80 on the right lose to 1050 on
    // the left, and left becomes 850.
    if (FOwnerWidth == 0) left = work.right - w;
    else if (work.right - left < left - FOwnerWidth - work.left) {
      left = left - FOwnerWidth - w;
      FlipX = true;
    }
  }
  if (left < work.left) {
    if (FOwnerWidth == 0) left = work.left;
    else if (!FDirectionRight && work.right - (left + w + FOwnerWidth) > work.left - left) {
      left = left + w + FOwnerWidth;
      FlipX = true;
    }
  }
  // The left limit is applied last, so a menu wider than the work area loses its right end and not
  // its left.
  left = std::max(std::min(left, int(work.right) - w), int(work.left));
  if (work.bottom < top + h) {
    if (FOwnerHeight > 0) {
      int below = work.bottom - top, above = top - FOwnerHeight - work.top;
      // A drop-down goes above its item only if more room is there; otherwise it stays below with
      // its height cut, and the rest is reached by scrolling. With a work area from 0 to 1000, top
      // 700, height 400 and owner height 20, 300 below loses to 680 above and top becomes 280.
      if (below < above) {
        top = top - FOwnerHeight - h;
        FlipY = true;
      } else {
        h = work.bottom - top;
      }
    } else if (FOwnerWidth > 0 || top - h < work.top) {
      top = work.bottom - h;
    } else {
      top = top - h;
      FlipY = true;
    }
  }
  if (top < work.top) {
    if (FDirectionDown) {
      // A menu flipped above its item keeps its bottom edge there: top -50 with height 400 becomes
      // top 0 with height 350, and both end at 350.
      if (FlipY) h -= work.top - top;
      top = work.top;
    } else if (FOwnerHeight > 0) {
      top = top + h + FOwnerHeight;
      FlipY = true;
    }
    h = std::min(h, int(work.Height()));
  }
  h = std::min(h, int(work.bottom - top));
  SetBounds(left, top, w, h);
  // The first pass measured without limit. This one lays the items out in the final height, which
  // leaves rectangles empty where they do not fit and so makes CanScrollDown true.
  CalcItemRects();
}

// ---- painting ----

void TkxBarSubMenuControl::PaintNonClient(HDC DC) {
  // The window's own size: a resize paints the frame before the control's
  // bounds follow it.
  const TRect w = GetWindowRect();
  Painter()->DrawMenuFrame(this, DC, TRect{0, 0, w.right - w.left, w.bottom - w.top});
}

void TkxBarSubMenuControl::PaintSideStrip(HDC DC, const TRect& R) {
  if (R.right <= R.left) return;
  TkxBarManager* m = BarManager();
  // At design time the strip gets a fixed gradient and the owner of the links is not asked to draw
  // it.
  if (m && m->IsDesigning()) {
    kxBarFillGradient(Canvas(), R, TColor(RGB(0, 0, 0)), TColor(RGB(0, 0, 255)));
    return;
  }
  if (FItemLinks) {
    if (auto* sub = dynamic_cast<TCustomkxBarSubItem*>(FItemLinks->Owner())) sub->DoPaintBar(Canvas(), R);
    else if (TkxBarPopupMenu* p = PopupOf(FItemLinks)) p->DoPaintBar(Canvas(), R);
  }
}

void TkxBarSubMenuControl::Paint() {
  if (FAnimate || FLocked) return;
  HDC dc = FontDC();
  TRect client = ClientRect();
  Painter()->DrawDropDownFrame(this, dc, BkBrush(), client);
  TRect area{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
  TRect strip{area.left, area.top, area.left + GetBarSize(), area.bottom};
  if (FItemLinks && FItemLinks->ShownItemCount() > 0) {
    CalcItemRects();
    Painter()->DrawMenu(this, dc, std::max(GetShownCount(), 1), BkBrush());
    for (int i = 0; i < FItemLinks->ShownItemCount(); ++i) {
      TkxBarItemLink* l = FItemLinks->ShownItems(i);
      if (!l->Control()) continue;
      TRect r = l->ItemRect();
      // Besides items without a rectangle, those whose slot is taken by a scroll arrow count as
      // out of range. They are told so and not painted, or they would cover the arrow.
      bool inRange = r.bottom > r.top && !(CanScrollUp() && i == FTopIndex) &&
                     !(CanScrollDown() && l->Control() == FLastVisible);
      l->Control()->VisibleRangeChanged(inRange);
      if (inRange) RepaintItem(l->Control());
    }
  } else {
    FillBackground(dc, area, true, BkBrush(), nullptr);
  }
  // Drawn last, because the background painted before it also covers the strip's area.
  PaintSideStrip(dc, strip);
}

void TkxBarSubMenuControl::RepaintItem(TkxBarItemControl* Control) {
  if (FAnimate || !Control || !Control->Link() || !HandleAllocated()) return;
  FItemBrush = BkBrush();
  TRect r = Control->Link()->ItemRect();
  if (r.bottom <= r.top) {
    // An item scrolled out of view must not keep the separator area of its last painting.
    Control->SetBeginGroupRect(TRect{});
    return;
  }
  HDC dc = FontDC();
  // Less used items get the lighter brush unless the painter draws that difference itself.
  if (Control->NonRecent() && !Painter()->PaintsOwnMenuSelection()) FItemBrush = FRecentBrush;
  else Painter()->SelectMenuBrush(this, Control, FItemBrush);
  int shown = Control->Link()->ShownIndex();
  if (Control->Link()->BeginGroup() && shown > std::max(FTopIndex, 0)) {
    TRect sep{r.left, r.top - GetSeparatorSize(), r.right, r.top};
    Painter()->DrawMenuSeparator(this, Control, FItemBrush == FRecentBrush ? 1 : 0, sep, dc);
  } else {
    Control->SetBeginGroupRect(TRect{});
  }
  Painter()->DrawMenuItemEdges(this, Control, 1, shown, r, dc);
  // The flag holds just for the item's own Paint call and is cleared on both ways out.
  FPaintingLessUsed = Control->NonRecent();
  bool had = false;
  // The old clip region is put back even after an exception; a clip left on the DC would cut off
  // whatever is painted next.
  HRGN kept = kxBarKeepClipRegion(dc, had);
  kxBarClipToRect(dc, r);
  try {
    Control->Paint(dc, r, kxPaintKindMenu);
  } catch (...) {
    kxBarPutBackClipRegion(dc, kept, had);
    FPaintingLessUsed = false;
    throw;
  }
  kxBarPutBackClipRegion(dc, kept, had);
  FPaintingLessUsed = false;
  DrawCustomizingFrame(Control);
}

void TkxBarSubMenuControl::CreateRecentBrush() {
  if (FRecentBrush) return;
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  // Each colour channel is raised by 20 and stops at 255, since a BYTE would wrap round: 212 gives
  // 232, 240 gives 255.
  auto up = [](int c) { return BYTE(std::min(c + 20, 255)); };
  FRecentBrush = CreateSolidBrush(RGB(up(GetRValue(face)), up(GetGValue(face)), up(GetBValue(face))));
}

void TkxBarSubMenuControl::FreeRecentBrush() {
  if (FRecentBrush) DeleteObject(FRecentBrush);
  FRecentBrush = nullptr;
}

// ---- active state, selection, expanding ----

void TkxBarSubMenuControl::SetActive(bool Value) {
  TCustomkxBarControl::SetActive(Value);
  if (Value) {
    TkxBarManager* m = BarManager();
    // the recent count is not known yet: whether there is anything to
    // expand is asked when the time is up
    if (m && m->ShowFullMenusAfterDelay() && IsRecentMode() && !kxBarFullMenusShown) StartDelayTimer(4000, 1);
  }
}

void TkxBarSubMenuControl::SetSelectedControl(TkxBarItemControl* Control) {
  TkxBarItemControl* before = FSelectedControl;
  TCustomkxBarControl::SetSelectedControl(Control);
  if (!Control || Control == before) return;
  TkxBarManager* m = BarManager();
  if (m && m->ShowFullMenusAfterDelay() && IsRecentMode() && !kxBarFullMenusShown && IsMarkVisible() &&
      FMarkState == 0)
    StartDelayTimer(4000, 0);
  // keyboard selection scrolls the link into view
  int idx = Control->Link() ? Control->Link()->ShownIndex() : -1;
  if (idx < 0) return;
  // The top slot belongs to the up arrow, so the item needs the slot below it. For item 5 with top
  // index 6 the index becomes 4: the arrow covers item 4 and item 5 follows it. For item 0 the
  // index becomes 0 and the arrow goes away.
  if (CanScrollUp() && idx <= FTopIndex) {
    SetTopIndex(std::max(idx - 1, 0));
    CalcItemRects();
  }
  // Scrolls one step at a time until the item has a rectangle that is not the down arrow's slot,
  // or until nothing is left below. The guard bounds the loop if the layout never gets there.
  for (int guard = 0; guard < 1000 && CanScrollDown(); ++guard) {
    TRect r = Control->Link()->ItemRect();
    if (r.bottom > r.top && Control != FLastVisible) break;
    SetTopIndex(FTopIndex + 1);
    CalcItemRects();
  }
}

// State 0 is the idle expand button, 1 the hot one, and 2 expands the menu at once. Outside recent
// mode and while customizing, calls have no effect.
void TkxBarSubMenuControl::SetMarkState(int State) {
  if (IsCustomizing() || !IsRecentMode()) return;
  // A selected control that currently shows its own window keeps the button from turning hot.
  if (State == 1)
    if (auto* w = dynamic_cast<TkxBarWinControl*>(FSelectedControl))
      if (w->Shown()) State = 0;
  if (State == FMarkState) return;
  FMarkState = State;
  if (State == 2) {
    ExpandMenu();
    return;
  }
  if (HandleAllocated()) {
    TRect r = GetExpandButtonRect();
    InvalidateRect(Handle(), &r, FALSE);
  }
  TkxBarManager* m = BarManager();
  if (!m) return;
  if (m->ShowFullMenusAfterDelay()) {
    // only a hot button with the cursor resting on it expands by itself; one
    // made hot by the selection's wait just stays hot
    StopDelayTimer();
    if (State == 1 && HandleAllocated()) {
      POINT p;
      GetCursorPos(&p);
      if (IsOverExpandButton(ScreenToClient(TPoint{p.x, p.y}))) StartDelayTimer(1000, 1);
    }
  } else if (State == 1) {
    m->ShowHint(true, uxTranslateString(kExpandHint));
  } else {
    m->ShowHint(false, AnsiString());
  }
}

// Recreates the window with all items. The shown-in-full flag is global, so menus opened
// afterwards start without the recent limit as well.
void TkxBarSubMenuControl::ExpandMenu() {
  if (!IsMarkVisible()) {
    FMarkState = 0;
    return;
  }
  kxBarFullMenusShown = true;
  FMarkState = 0;
  // The controls are made anew with the window, so the selection is remembered by its link.
  TkxBarItemLink* selected = FSelectedControl ? FSelectedControl->Link() : nullptr;
  // Tells DestroyWnd that this is not a real close: the menu stays active, the owner button is
  // left alone and OnCloseUp does not run.
  FRecreating = true;
  if (HandleAllocated()) DestroyHandle();
  FRecreating = false;
  // Placement starts from the originally requested corner, because the larger menu may need a
  // different side or shift.
  SetBounds(FFirstLeft, FFirstTop, Width(), Height());
  FAnimate = true;
  kxBarShowSubMenu(this);
  if (selected && selected->Control()) SelectItem(selected->Control());
}

// Kind 0 makes the expand button hot when the time is up, any other kind expands the menu. A
// running delay is replaced, not added to.
void TkxBarSubMenuControl::StartDelayTimer(int Milliseconds, int Kind) {
  if (!HandleAllocated()) return;
  StopDelayTimer();
  FDelayTimer = Kind == 0 ? kDelayTimerHot : kDelayTimerExpand;
  SetTimer(Handle(), FDelayTimer, UINT(Milliseconds), nullptr);
}

void TkxBarSubMenuControl::StopDelayTimer() {
  if (FDelayTimer && HandleAllocated()) KillTimer(Handle(), FDelayTimer);
  FDelayTimer = 0;
}

void TkxBarSubMenuControl::StopScrolling() {
  if (FScrollTimer && HandleAllocated()) KillTimer(Handle(), kScrollTimer);
  FScrollTimer = 0;
  FScrollDirection = 0;
  // Forgetting the position matters for the move posted below: DoMouseMove drops a move to the
  // remembered place, and the item now under a resting mouse would not be selected.
  FLastMousePos = TPoint{-1, -1};
  POINT p;
  GetCursorPos(&p);
  if (HandleAllocated()) {
    POINT q = p;
    ::ScreenToClient(Handle(), &q);
    PostMessageA(Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(q.x, q.y));
  }
}

// ---- closing ----

void TkxBarSubMenuControl::CloseMenu() {
  // Closing can be asked for again while the window is being destroyed; the flag lets just the
  // first call through.
  if (FClosed) return;
  FClosed = true;
  FLocked = true;
  if (HandleAllocated()) DestroyHandle();
  // The menu frees itself, so a caller must not use it after this call.
  Free();
}

// With a parent the base handles the chain. The topmost menu closes its child before itself, and
// after CloseMenu no member may be used.
void TkxBarSubMenuControl::CloseChain() {
  if (FParentBar) {
    TCustomkxBarControl::CloseChain();
    return;
  }
  if (FChildMenu) FChildMenu->CloseMenu();
  FChildMenu = nullptr;
  CloseMenu();
  kxBarDispatchPaintMessages();
}

void TkxBarSubMenuControl::DestroyWindowHandle() { TCustomkxBarControl::DestroyWindowHandle(); }

void TkxBarSubMenuControl::DestroyWnd() {
  // The animation and the timers need the window, so they are ended while it still exists.
  WaitAnimation();
  if (FScrollTimer && HandleAllocated()) KillTimer(Handle(), kScrollTimer);
  FScrollTimer = 0;
  StopDelayTimer();
  if (FChildMenu && !FChildMenu->Closing() && FChildMenu->HandleAllocated()) FChildMenu->DestroyHandle();
  // Deactivation and the owner's handlers can free this menu, so the reference is checked after
  // them before any member is used.
  TkxBarControlRef self = kxBarRef(this);
  if (!FRecreating) {
    SetActive(false);
    if (!kxBarIsBarControlAlive(self)) return;
    if (auto* owner = dynamic_cast<TkxBarButtonControl*>(FOwnerControl)) {
      TCustomkxBarControl* bar = owner->Parent();
      if (bar && kxBarIsBarControlAlive(kxBarRef(bar)) && bar->HandleAllocated()) {
        owner->CloseUp();
        owner->Repaint();
        if (owner->IsPressedUnderMouse()) {
          // the press that closes the menu on the owner's arrow ends there: its
          // release must not open the menu again
          POINT cursor;
          GetCursorPos(&cursor);
          bar->SetIgnoreMouseUp(owner->IsOnArrowPart(bar->ScreenToClient(TPoint{cursor.x, cursor.y})));
          if (dynamic_cast<TkxBarControl*>(bar)) bar->CloseChain();
        } else if (GetKeyState(VK_ESCAPE) >= 0 && GetKeyState(VK_LEFT) >= 0 && GetKeyState(VK_RIGHT) >= 0) {
          bar->CloseChain();
        }
      }
    }
  }
  if (!kxBarIsBarControlAlive(self)) return;
  TCustomkxBarControl::DestroyWnd();
  if (!FRecreating && OnCloseUp) OnCloseUp(this);
}

// Makes the controls anew after the links have changed, keeping the window, the selection and,
// where possible, the scroll position. It does nothing while the menu is closing, animating or
// moving container links.
void TkxBarSubMenuControl::Rebuild() {
  if (FLocked || FAnimate || FExpandingContainers || !HandleAllocated()) return;
  bool visible = IsWindowVisible(Handle());
  TkxBarItemLink* selected = FSelectedControl ? FSelectedControl->Link() : nullptr;
  // while customizing the manager's selection in this menu is kept by its link
  TkxBarManager* m = BarManager();
  if (IsCustomizing() && m && m->SelectedItem() && m->SelectedItem()->Parent() == this) {
    selected = m->SelectedItem()->Link();
    // The manager points at a control that is about to be destroyed, so it must let go of it
    // first.
    m->ForgetSelectedItem();
  }
  FSelectedControl = nullptr;
  DestroyItemControls();
  CreateItemControls();
  UpdateRecentItemCount();
  int oldTop = FTopIndex;
  // The menu was shifted by an earlier placement. It is hidden and put back to its requested
  // corner, so that CalcBounds starts afresh and the jump is not seen.
  bool moved = Left() != FFirstLeft || Top() != FFirstTop;
  if (moved) {
    ShowWindow(Handle(), SW_HIDE);
    SetBounds(FFirstLeft, FFirstTop, Width(), Height());
  }
  bool fx, fy;
  CalcBounds(fx, fy);
  // With fewer items the old top index could leave empty space at the bottom. The menu scrolls
  // back until something is cut off below again or the top is reached.
  while (FTopIndex > 0 && !CanScrollDown()) {
    SetTopIndex(FTopIndex - 1);
    CalcItemRects();
  }
  if (moved && visible) kxBarShowSubMenu(this);
  // If the index changed, SetTopIndex has already invalidated the window; otherwise it has to be
  // done here.
  if (oldTop == FTopIndex) {
    CalcItemRects();
    Invalidate();
  }
  if (selected && selected->Control()) SelectItem(selected->Control());
}

// ---- messages ----

void TkxBarSubMenuControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      Message.Result = 7;
      return;
    case WM_PRINT:
      // the platform prints the client area; the menu's frame goes over its border
      TCustomkxBarControl::WndProc(Message);
      if (Message.WParam && HandleAllocated()) PaintNonClient(reinterpret_cast<HDC>(Message.WParam));
      return;
    case WM_PRINTCLIENT:
      TCustomkxBarControl::WndProc(Message);
      if (Message.WParam && HandleAllocated()) Perform(WM_PAINT, Message.WParam, 0);
      return;
    case WM_NCCALCSIZE: {
      auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam);
      RECT& r = p->rgrc[0];
      r.left += 1;
      // The frame takes one pixel on each side, and the detach strip is added at the top. With a
      // strip area of 10, a window at 200 has its client area start at 211. This is why the strip
      // is hit-tested and painted in window coordinates.
      r.top += 1 + (IsDetachable() ? GetDetachBarAreaHeight() : 0);
      r.right -= 1;
      r.bottom -= 1;
      Message.Result = 0;
      return;
    }
    case WM_NCPAINT:
      if (HandleAllocated()) {
        HDC dc = GetWindowDC(Handle());
        PaintNonClient(dc);
        ReleaseDC(Handle(), dc);
      }
      Message.Result = 0;
      return;
    case WM_NCHITTEST: {
      // the strip is client area (the base would end the mouse tracking there)
      if (IsDetachable()) {
        TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        TRect d = GetDetachBarRect();
        TRect w = GetWindowRect();
        OffsetRect(&d, w.left, w.top);
        if (PtInR(d, p)) {
          Message.Result = HTCLIENT;
          return;
        }
      }
      TCustomkxBarControl::WndProc(Message);
      return;
    }
    case WM_TIMER:
      if (Message.WParam == kScrollTimer) {
        POINT p;
        GetCursorPos(&p);
        TPoint c = ScreenToClient(TPoint{p.x, p.y});
        // Each tick checks the cursor again, so scrolling ends as soon as it leaves the arrow or
        // nothing is left in that direction.
        if (FScrollDirection < 0 && IsOverScrollUp(c) && CanScrollUp()) SetTopIndex(FTopIndex - 1);
        else if (FScrollDirection > 0 && IsOverScrollDown(c) && CanScrollDown()) SetTopIndex(FTopIndex + 1);
        else StopScrolling();
        CalcItemRects();
        return;
      }
      if (Message.WParam == kDelayTimerHot || Message.WParam == kDelayTimerExpand) {
        UINT_PTR id = Message.WParam;
        // Windows timers repeat, so the delay is stopped at its first tick to make it fire once.
        StopDelayTimer();
        // While a submenu is open, the selection's wait does not turn the expand button hot.
        if (id == kDelayTimerHot && FChildMenu) return;
        SetMarkState(id == kDelayTimerExpand ? 2 : 1);
        return;
      }
      break;
    case WM_LBUTTONUP:
      if (FSwallowRelease) {
        FSwallowRelease = false;
        if (GetCapture() == Handle()) ReleaseCapture();
        Message.Result = 0;
        return;
      }
      break;
    case WM_CAPTURECHANGED:
      // the held release will not come here any more
      FSwallowRelease = false;
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      TCustomkxBarControl::WndProc(Message);
      if (AcceptsRightButton()) {
        // The base sees the right button message first and then a copy as the left button. The
        // copy goes straight to the base, so the swallowing of a held release does not apply to
        // it.
        TMessage m = Message;
        m.Msg = Message.Msg == WM_RBUTTONDOWN ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        TCustomkxBarControl::WndProc(m);
      }
      return;
    default:
      break;
  }
  TCustomkxBarControl::WndProc(Message);
}

void TkxBarSubMenuControl::DoKeyDown(TWMKey& Message) {
  WaitAnimation();
  Word key = Message.CharCode();
  bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0, alt = GetKeyState(VK_MENU) < 0;
  if (IsMarkVisible()) {
    if (key == VK_DOWN && ctrl && !shift && !alt) {
      SetMarkState(2);
      return;
    }
    // Going down past the last shown item expands the menu. ExpandMenu selects the same link
    // again, and the key is then sent to the new window, so the selection moves on to the item
    // that was hidden before.
    if ((key == VK_DOWN || key == VK_TAB) && !ctrl && !shift && !alt && FSelectedControl && FItemLinks &&
        FItemLinks->ShownItemCount() > 0 &&
        FSelectedControl->Link() == FItemLinks->ShownItems(FItemLinks->ShownItemCount() - 1)) {
      TkxBarControlRef self = kxBarRef(this);
      SetMarkState(2);
      if (kxBarIsBarControlAlive(self) && HandleAllocated()) SendMessageA(Handle(), WM_KEYDOWN, key, 0);
      return;
    }
  }
  TkxBarControlRef self = kxBarRef(this);
  TCustomkxBarControl::DoKeyDown(Message);
  // The base may have closed or deactivated the menu while handling the key, in which case nothing
  // below applies.
  if (!kxBarIsBarControlAlive(self) || !FActive) return;
  // The selected item gets the key before the menu's own meaning for it.
  if (SendKeyToSelected(key)) return;
  switch (key) {
    case VK_RETURN:
      if (FSelectedControl) FSelectedControl->ClickByKeyboard(false);
      return;
    case VK_ESCAPE:
      if (auto* t = dynamic_cast<TkxBarControl*>(FParentBar); t && t->QuickControl() == this) {
        t->SetMarkState(0);  // the mark's drop-down closes; menu mode stays
      } else if (FParentBar && FParentBar->SelectedControl()) {
        if (auto* t = dynamic_cast<TkxBarControl*>(FParentBar)) t->SetDroppedDown(false);
        // The parent's item is deactivated rather than this menu closed directly, so the parent
        // does not keep an item drawn as open.
        FParentBar->SelectedControl()->Deactivate(true);
      } else {
        CloseMenu();
      }
      return;
    case VK_LEFT: {
      TCustomkxBarControl* back = FParentBar;
      // A menu without a parent bar may still belong to a button, whose bar then takes the
      // parent's role.
      if (!back && FOwnerControl) back = FOwnerControl->Parent();
      if (!back || !back->SelectedControl()) return;
      if (back->IsMenuWindow()) {
        back->SelectedControl()->Deactivate(true);
      } else if (TkxBarControl* root = kxBarGetRootToolbar(back)) {
        // On a vertical toolbar Left does not lead to a neighbouring item, so it closes the menu
        // like Esc; a horizontal one gets the key and moves on.
        if (root->IsVertical()) SendMessageA(Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
        else if (root->HandleAllocated()) SendMessageA(root->Handle(), WM_KEYDOWN, VK_LEFT, 0);
      }
      return;
    }
    case VK_RIGHT:
      if (TkxBarControl* root = kxBarGetRootToolbar(this))
        if (root->HandleAllocated()) SendMessageA(root->Handle(), WM_KEYDOWN, VK_RIGHT, 0);
      return;
    default:
      return;
  }
}

// Presses are ignored while a scroll arrow is running. The reference is checked after the base
// call and after the wait, as both can end with the menu closed.
void TkxBarSubMenuControl::DoLButtonDown(TWMMouse& Message) {
  if (FScrollTimer) return;
  TkxBarControlRef self = kxBarRef(this);
  TCustomkxBarControl::DoLButtonDown(Message);
  if (!kxBarIsBarControlAlive(self) || FIgnoreMouseUp) return;
  WaitAnimation();
  if (!kxBarIsBarControlAlive(self)) return;
  TPoint p = Message.Pos();
  if (FDetachBarHot) {
    // The menu may be freed when this returns, so nothing may follow it but the return.
    DetachMenu();
    return;
  }
  if (IsOverExpandButton(p)) {
    // A press on a button that is already hot expands the menu; otherwise it clears the item
    // selection and makes the button hot.
    if (FMarkState == 1) SetMarkState(2);
    else {
      HotTrack(nullptr);
      SetMarkState(1);
    }
  }
}

void TkxBarSubMenuControl::DoMouseMove(TWMMouse& Message) {
  TPoint p = Message.Pos();
  // Windows also sends moves when the mouse has not moved. While scrolling, those at the
  // remembered spot are dropped here.
  bool still = ClientToScreen(p) == FLastMousePos;
  if (still) return;
  TkxBarControlRef self = kxBarRef(this);
  WaitAnimation();
  if (!kxBarIsBarControlAlive(self) || !HandleAllocated()) return;
  // On its way into this submenu the cursor may have crossed other items of the parent, so the
  // item that opened the submenu is selected again.
  if (FSubItemControl && FParentBar && IsCursorOver() && FParentBar->SelectedControl() != FSubItemControl)
    FParentBar->HotTrack(FSubItemControl);
  if (IsDetachable()) {
    // A hot strip takes the mouse for itself, so the item handling below is skipped.
    SetDetachBarHot(IsOverDetachBar(p));
    if (FDetachBarHot) return;
  }
  if (IsMarkVisible()) SetMarkState(IsOverExpandButton(p) ? 1 : 0);
  bool up = IsOverScrollUp(p), down = IsOverScrollDown(p);
  if (up || down) {
    if (FScrollTimer) return;
    // The selection is dropped because the items move under the cursor while the timer scrolls
    // them, one step every 80 ms.
    HotTrack(nullptr);
    if (TkxBarManager* m = BarManager()) m->SetSelectedItem(nullptr);
    // clearing the selection may close this menu (a customizing drag's)
    if (!kxBarIsBarControlAlive(self) || !HandleAllocated()) return;
    FScrollDirection = up ? -1 : 1;
    FScrollTimer = SetTimer(Handle(), kScrollTimer, 80, nullptr);
    FLastMousePos = ClientToScreen(p);
    return;
  }
  // The cursor has left the arrow. Clearing the remembered position lets a later return to the
  // same spot count as a move.
  if (FScrollTimer) {
    KillTimer(Handle(), kScrollTimer);
    FScrollTimer = 0;
    FLastMousePos = TPoint{-1, -1};
  }
  TCustomkxBarControl::DoMouseMove(Message);
}

void TkxBarSubMenuControl::DoMouseLeave(TMessage& Message) {
  SetDetachBarHot(false);
  TCustomkxBarControl::DoMouseLeave(Message);
}
