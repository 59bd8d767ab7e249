// Sites: the common site base, layout sites (the client node of a two-child
// layout) and the form-edge dock site with its auto-size bookkeeping.
#include <algorithm>

#include "docking/kxdockcontrol.h"
#include "docking/kxdockinternal.h"
#include "docking/kxdockpainters.h"
#include "platform/classes/filer.h"

// ---- TkxCustomDockSite ----

void TkxCustomDockSite::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // A child whose owner is not Root is passed over.
  for (TkxCustomDockControl* C : FChildren)
    if (C->Owner() == Root) Proc(C);
}

void TkxCustomDockSite::ValidateInsert(TComponent* AComponent) {
  if (dynamic_cast<TkxCustomDockControl*>(AComponent)) return;
  if (auto* C = dynamic_cast<TControl*>(AComponent)) {
    // The control is handed to the form before the throw, so the refusal leaves it with a parent
    // outside the site. Components that are not controls pass without complaint.
    C->SetParent(ParentForm());
    kxDockingError(kxsCannotInsertIntoSite, AComponent->ClassName());
  }
}

// ---- TkxLayoutDockSite ----

TkxLayoutDockSite::TkxLayoutDockSite(TComponent* AOwner) : TkxCustomDockSite(AOwner) {
  FControlStyle << csDesignInteractive;
}

bool TkxLayoutDockSite::CanDestroy() {
  // Without a parent, or with one that is going too, the site may be destroyed. Otherwise it must
  // be empty and its parent's only child, since a layout with a second control still needs this
  // node.
  TkxCustomDockControl* P = ParentDockControl();
  if (!P || P->IsDestroying()) return true;
  return ChildCount() == 0 && P->ChildCount() == 1;
}

void TkxLayoutDockSite::BeforeDestruction() {
  // Throwing here stops the deletion before the base class begins its own teardown.
  if (!CanDestroy() && !IsDestroying()) kxDockingError(kxsCannotDeleteLayoutSite);
  TkxCustomDockSite::BeforeDestruction();
}

void TkxLayoutDockSite::SetParent(TWinControl* AParent) {
  // A panel answers an outside change of parent by docking or floating, but a layout site refuses
  // it. Even during a layout change, destruction or loading the new parent must be null or a dock
  // control.
  const bool InOperation = LayoutLocked() || IsDestroying() || (AParent && AParent->ComponentState().Contains(csLoading));
  if (!InOperation || (AParent && !dynamic_cast<TkxCustomDockControl*>(AParent)))
    kxDockingError(kxsCannotSetParent);
  TkxCustomDockSite::SetParent(AParent);
}

TkxCustomDockControl* TkxLayoutDockSite::SiblingDockControl() {
  TkxCustomDockControl* P = ParentDockControl();
  if (!P || P->ChildCount() != 2) return nullptr;
  const int I = DockIndex();
  return I < 0 ? nullptr : P->Children(1 - I);
}

bool TkxLayoutDockSite::CanDockHost(TkxCustomDockControl* AControl, TkxDockingType ADockType) {
  if (!TkxCustomDockControl::CanDockHost(AControl, ADockType)) return false;
  return ADockType == dtLeft || ADockType == dtTop || ADockType == dtRight || ADockType == dtBottom ||
         (ADockType == dtClient && ChildCount() == 0);
}

void TkxLayoutDockSite::CreateLayout(TkxCustomDockControl* AControl, TkxDockingType ADockType, int AIndex) {
  TkxCustomDockSite::CreateLayout(AControl, ADockType, AIndex);
  // The sibling is updated only after the base class has changed this site's children;
  // DestroyLayout keeps the same order.
  if (TkxCustomDockControl* S = SiblingDockControl()) S->UpdateRelatedVisibility();
}

void TkxLayoutDockSite::DestroyLayout(TkxCustomDockControl* AControl) {
  TkxCustomDockSite::DestroyLayout(AControl);
  if (TkxCustomDockControl* S = SiblingDockControl()) S->UpdateRelatedVisibility();
}

void TkxLayoutDockSite::CreateDockZones(TkxCustomDockControl* AControl, int AWidth) {
  TkxCustomDockControl* S = SiblingDockControl();
  // Beside a sibling docked as client the site offers no zones, not even those of the base class.
  if (S && S->DockType() == dtClient) return;
  auto Add = [&](TkxZone* Z) { AControl->DockZoneList().insert(AControl->DockZoneList().begin(), Z); };
  // The invisible zone is tried only when the ordinary client zone does not fit.
  if (TkxClientZone::ValidateDockZone(this, AControl)) Add(new TkxClientZone(this, AWidth));
  else if (TkxInvisibleClientZone::ValidateDockZone(this, AControl)) Add(new TkxInvisibleClientZone(this, AWidth));
  TkxCustomDockSite::CreateDockZones(AControl, AWidth);
}

void TkxLayoutDockSite::WMNCHitTest2(TMessage& Message) {
  // HTTRANSPARENT makes Windows pass the mouse on to what lies beneath. In the designer this holds
  // until a drag is running, when the site must be found as a target again.
  if (!Visible() || (IsDesigning() && !GetDockingController()->IsDocking())) {
    Message.Result = HTTRANSPARENT;
    return;
  }
  TkxCustomDockSite::Dispatch(Message);
}

// ---- TkxDockSite ----

TkxDockSite::TkxDockSite(TComponent* AOwner) : TkxCustomDockSite(AOwner) {
  CreateHideBars();
  FUseDoubleBufferNC = true;
  UpdateDockZones();
}

TkxDockSite::~TkxDockSite() {
  if (FCreating) return;
  // These timers are tied to the window handle, so they can be killed only while it exists.
  for (UINT_PTR Id : {kxMovingTimerID, kxAutoHideTimerID, kxAutoShowTimerID})
    if (HandleAllocated()) KillTimer(Handle(), Id);
  // Auto-hidden controls keep their hide-bar windows; the bars only forget them.
  DestroyHideBars();
}

void TkxDockSite::CreateHideBars() {
  FHideBars.clear();
  FHideBars.push_back(std::make_unique<TkxDockSiteTopHideBar>(this));
  FHideBars.push_back(std::make_unique<TkxDockSiteBottomHideBar>(this));
  FHideBars.push_back(std::make_unique<TkxDockSiteLeftHideBar>(this));
  FHideBars.push_back(std::make_unique<TkxDockSiteRightHideBar>(this));
}

void TkxDockSite::DestroyHideBars() { FHideBars.clear(); }

void TkxDockSite::ValidateInsert(TComponent* AComponent) {
  // The auto-hide container is let through here because the base class refuses controls that are
  // not dock controls.
  if (dynamic_cast<TkxDockSiteAutoHideContainer*>(AComponent)) return;
  TkxCustomDockSite::ValidateInsert(AComponent);
}

void TkxDockSite::SetParent(TWinControl* AParent) {
  // Keeps a dock site out of other dock controls. This test catches the site itself being moved,
  // and CMControlListChange catches a control that already holds a dock site being put into this
  // one. Both apply only in the designer after loading.
  if (IsDesigning() && !IsLoading() && AParent && kxDockingIsInsideDockControl(AParent))
    kxDockingError(kxsDockSiteParent);
  TkxCustomDockSite::SetParent(AParent);
}

void TkxDockSite::CMControlListChange(TMessage& Message) {
  // LParam is nonzero when a control is inserted, so removals pass unchecked.
  if (Message.LParam && IsDesigning() && !IsLoading()) {
    auto* C = reinterpret_cast<TControl*>(Message.WParam);
    if (C && kxDockingContainsDockSite(C)) kxDockingError(kxsDockSiteParent);
  }
  TkxCustomDockSite::Dispatch(Message);
}

void TkxDockSite::ReadState(TReader* Reader) {
  TkxCustomDockSite::ReadState(Reader);
  // The layout is updated after the base class has read the children, so that it takes them into
  // account.
  UpdateLayout();
}

void TkxDockSite::Loaded() {
  TkxCustomDockSite::Loaded();
  CheckAutoSizeClient();
  UpdateDockZones();
}

void TkxDockSite::CreateWnd() {
  TkxCustomDockSite::CreateWnd();
  HideBarWindowsNeeded();
}

// A control read into a hide bar (from a description or a saved layout) gets
// its window, hidden, with the site's, as one the user sent there keeps the
// window it had: its frame is known, and its content laid out within it,
// before it first slides out.
void TkxDockSite::HideBarWindowsNeeded() {
  if (!HandleAllocated()) return;
  // Each bar's list is copied first, so the loop stays valid if creating a window changes the
  // list. Controls without a parent are skipped, since a child window needs one.
  for (const auto& Bar : FHideBars)
    for (TkxCustomDockControl* C : std::vector<TkxCustomDockControl*>(Bar->DockControls()))
      if (C->Parent() && !C->HandleAllocated()) C->HandleNeeded();
}

bool TkxDockSite::CanDockHost(TkxCustomDockControl* AControl, TkxDockingType ADockType) {
  // As a layout site: any side, the client only while empty.
  if (!TkxCustomDockSite::CanDockHost(AControl, ADockType)) return false;
  if (!kxIsSideType(ADockType) && !(ADockType == dtClient && ChildCount() == 0)) return false;
  // An auto-size site follows the size of one control, so it takes a single client and no sides.
  if (AutoSize()) return ADockType == dtClient && GetAutoSizeClient() == nullptr;
  return true;
}

void TkxDockSite::CreateLayout(TkxCustomDockControl* AControl, TkxDockingType ADockType, int AIndex) {
  // The size is read before docking, which may change it, and then becomes the site's auto size.
  const int W = AControl->OriginalWidth(), H = AControl->OriginalHeight();
  TkxCustomDockSite::CreateLayout(AControl, ADockType, AIndex);
  SetAutoSizeBounds(W, H);
  UpdateAutoSizeBounds();
}

void TkxDockSite::DestroyLayout(TkxCustomDockControl* AControl) {
  TkxCustomDockSite::DestroyLayout(AControl);
  UpdateAutoSizeBounds();
}

void TkxDockSite::CreateDockZones(TkxCustomDockControl* AControl, int AWidth) {
  auto Add = [&](TkxZone* Z) { AControl->DockZoneList().insert(AControl->DockZoneList().begin(), Z); };
  if (AutoSize()) {
    // In line with CanDockHost, an auto-size site offers a client zone at most and leaves out the
    // base class's zones.
    if (TkxClientZone::ValidateDockZone(this, AControl)) Add(new TkxAutoSizeClientZone(this, AWidth));
    else if (TkxInvisibleClientZone::ValidateDockZone(this, AControl))
      Add(new TkxInvisibleAutoSizeClientZone(this, AWidth));
    return;
  }
  if (TkxClientZone::ValidateDockZone(this, AControl)) Add(new TkxClientZone(this, AWidth));
  else if (TkxInvisibleClientZone::ValidateDockZone(this, AControl)) Add(new TkxInvisibleClientZone(this, AWidth));
  TkxCustomDockSite::CreateDockZones(AControl, AWidth);
}

void TkxDockSite::CreateResizeZones(TkxCustomDockControl* AControl) {
  // A control inside an auto-size site gets zones built on the site, so dragging them resizes the
  // site. The site's own request, or one without auto size, goes to the base class.
  if (!AutoSize() || AControl == this) {
    TkxCustomDockSite::CreateResizeZones(AControl);
    return;
  }
  const int W = ResizeZonesWidth();
  auto Add = [&](TkxZone* Z) { AControl->ResizeZoneList().insert(AControl->ResizeZoneList().begin(), Z); };
  if (TkxAutoSizeRightZone::ValidateResizeZone(this)) Add(new TkxAutoSizeRightZone(this, W));
  if (TkxAutoSizeLeftZone::ValidateResizeZone(this)) Add(new TkxAutoSizeLeftZone(this, W));
  if (TkxAutoSizeBottomZone::ValidateResizeZone(this)) Add(new TkxAutoSizeBottomZone(this, W));
  if (TkxAutoSizeTopZone::ValidateResizeZone(this)) Add(new TkxAutoSizeTopZone(this, W));
}

// ---- auto size ----

void TkxDockSite::SetAutoSize(bool Value) {
  if (Value == AutoSize() || !CanChangeAutoSize()) return;
  FAutoSize = Value;
  // While loading only the flag is stored; Loaded later calls CheckAutoSizeClient.
  if (!IsLoading()) {
    UpdateAutoSizeBounds();
    UpdateLayout();
  }
}

// Auto size can be turned off at any time but turned on only while the site is empty or loading.
// SetAutoSize drops a refused change silently.
bool TkxDockSite::CanChangeAutoSize() { return AutoSize() || ChildCount() == 0 || IsLoading(); }

TkxCustomDockControl* TkxDockSite::GetAutoSizeClient() {
  // With fewer than two children there is no client. Otherwise the first of the two that can be
  // docked is taken.
  if (!AutoSize() || ChildCount() <= 1) return nullptr;
  if (Children(0)->CanDock()) return Children(0);
  if (Children(1)->CanDock()) return Children(1);
  return nullptr;
}

void TkxDockSite::SetAutoSizeBounds(int AWidth, int AHeight) {
  if (!AutoSize()) return;
  FAutoSizeWidth = AWidth;
  FAutoSizeHeight = AHeight;
}

void TkxDockSite::UpdateAutoSizeBounds() {
  // With alClient the parent dictates the size, so the site leaves it alone.
  if (IsDestroying() || !AutoSize() || Align() == alClient) return;
  // A filled site takes the stored auto size and an empty one its own original size. Docking a 200
  // x 150 control into an empty 10 x 100 site makes it 200 x 150, and undocking brings back 10 x
  // 100.
  if (ChildCount() > 0) TkxCustomDockSite::SetBounds(Left(), Top(), FAutoSizeWidth, FAutoSizeHeight);
  else TkxCustomDockSite::SetBounds(Left(), Top(), OriginalWidth(), OriginalHeight());
  BringToFront();
}

void TkxDockSite::UpdateControlOriginalSize(TkxCustomDockControl* AControl) {
  if (!AutoSize() && AControl != this) {
    TkxCustomDockSite::UpdateControlOriginalSize(AControl);
    return;
  }
  if (AControl == this || AControl->FUpdateVisibilityLock > 0 || AControl->LayoutLocked()) {
    // A filled auto-size site has the size of its content. Recording it here would overwrite the
    // original size that UpdateAutoSizeBounds returns to when the site is empty.
    if (AutoSize() && ChildCount() > 0) return;
    AControl->FOriginalWidth = Width();
    AControl->FOriginalHeight = Height();
    return;
  }
  // Only the dimension that the alignment leaves free is recorded: a site at the top or bottom is
  // stretched to its parent's width, which says nothing about the control.
  switch (Align()) {
    case alTop:
    case alBottom: AControl->FOriginalHeight = Height(); break;
    case alLeft:
    case alRight: AControl->FOriginalWidth = Width(); break;
    default: break;
  }
}

void TkxDockSite::ChildVisibilityChanged(TkxCustomDockControl* AControl) {
  if (!AutoSize() || AControl != GetAutoSizeClient()) return;
  // Without auto-hidden controls a visible client lends the site its original size, and a hidden
  // one lets it fall back to its own. Otherwise the hide bar on the control's side works out the
  // size.
  if (!HasAutoHideControls()) {
    if (AControl->Visible()) SetAutoSizeBounds(AControl->OriginalWidth(), AControl->OriginalHeight());
    else SetAutoSizeBounds(OriginalWidth(), OriginalHeight());
  } else if (TkxDockSiteHideBar* Bar = GetHideBarByPosition(GetControlAutoHidePosition(AControl))) {
    Bar->UpdateOwnerAutoSize(AControl);
  }
  UpdateAutoSizeBounds();
}

void TkxDockSite::CheckAutoSizeClient() {
  // Two children with none valid mean that the content is hidden. The first container among them
  // is treated as if its visibility had just changed, which has no effect unless it is the
  // auto-size client.
  if (!AutoSize() || ChildCount() != 2 || ValidChildCount() != 0) return;
  for (int i = 0; i < 2; ++i)
    if (dynamic_cast<TkxContainerDockSite*>(Children(i))) {
      ChildVisibilityChanged(Children(i));
      return;
    }
}

TkxAutoHidePosition TkxDockSite::GetControlAutoHidePosition(TkxCustomDockControl* AControl) {
  if (!AutoSize()) return TkxCustomDockSite::GetControlAutoHidePosition(AControl);
  // An aligned site hides its control towards its own edge. Otherwise the shape decides: 300 x 100
  // goes to the top, while 100 x 300 or a square goes to the left.
  switch (Align()) {
    case alTop: return ahpTop;
    case alBottom: return ahpBottom;
    case alLeft: return ahpLeft;
    case alRight: return ahpRight;
    default: return AControl->Width() > AControl->Height() ? ahpTop : ahpLeft;
  }
}

void TkxDockSite::InvalidateNC() {
  // The size is corrected first, so the frame is invalidated for the new bounds.
  CheckAutoSizeClient();
  TkxCustomDockSite::InvalidateNC();
}
