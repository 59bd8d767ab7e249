// The dock control base: its tree operations, visibility, activation and
// auto-hide state, containers, original sizes and stored dock position.
#include "docking/kxdockcontrol.h"

#include <algorithm>

#include "docking/kxdockinternal.h"
#include "docking/kxdockmanager.h"
#include "docking/kxdockpainters.h"
#include "platform/classes/filer.h"

// ---- helpers ----

TRect kxControlScreenRect(TControl* AControl) {
  // A windowed control that already has a handle is measured with GetWindowRect, which answers in
  // screen coordinates and takes in the frame. The others fall through to their bounds below.
  if (auto* W = dynamic_cast<TWinControl*>(AControl); W && W->HandleAllocated()) {
    RECT R;
    GetWindowRect(W->Handle(), &R);
    return R;
  }
  TRect R = AControl->BoundsRect();
  // BoundsRect is relative to the parent's client area, so it is shifted by that area's screen
  // origin: left 10 in a parent whose client starts at x 200 gives 210. Without a parent the
  // bounds are returned unshifted.
  if (AControl->Parent()) {
    TPoint O = AControl->Parent()->ClientOrigin();
    R = kxOffsetRect(R, O.x, O.y);
  }
  return R;
}

void kxSetVisibleSilently(TkxCustomDockControl* AControl, bool Value) { AControl->SetVisibleSilently(Value); }

AnsiString kxCaptionOf(TkxCustomDockControl* AControl) { return AControl ? AControl->Caption() : AnsiString(); }

int kxTextWidth(TCanvas* ACanvas, const AnsiString& Text) { return Text.empty() ? 0 : ACanvas->TextWidth(Text); }

// For a control in a floating window the answer is the form that owns the float site, not the
// floating window itself. It is null when the window has no site or the site is being destroyed,
// so callers have to test the result.
TCustomForm* kxDockingGetParentForm(TControl* AControl) {
  TCustomForm* F = GetParentForm(AControl);
  if (auto* FF = dynamic_cast<TkxFloatForm*>(F)) {
    TkxFloatDockSite* Site = FF->DockSite();
    return Site && !Site->IsDestroying() ? Site->ParentForm() : nullptr;
  }
  return F;
}

// The walk starts at the control itself, so a dock control counts as being inside one even when it
// has no parent.
bool kxDockingIsInsideDockControl(TControl* AControl) {
  for (TControl* C = AControl; C; C = C->Parent())
    if (dynamic_cast<TkxCustomDockControl*>(C)) return true;
  return false;
}

bool kxDockingContainsDockSite(TControl* AControl) {
  if (dynamic_cast<TkxDockSite*>(AControl)) return true;
  if (auto* W = dynamic_cast<TWinControl*>(AControl))
    for (int i = 0; i < W->ControlCount(); ++i)
      if (kxDockingContainsDockSite(W->Controls(i))) return true;
  return false;
}

// ---- construction and destruction ----

TkxCustomDockControl::TkxCustomDockControl(TComponent* AOwner) : TCustomControl(AOwner) {
  FCreating = true;
  // The owner has to be a form: ParentForm() casts Owner() to one, and the settings read through
  // the controller further down are looked up by that form.
  if (!dynamic_cast<TCustomForm*>(AOwner)) kxDockingError(kxsOwnerNotForm);
  FCreating = false;
  Controller()->RegisterDockControl(this);
  FControlStyle = {csAcceptsControls, csClickEvents, csSetCaption, csDoubleClicks};
  FParentColor = false;
  FParentFont = false;
  FColor = clWindow;
  // The flag starts out false and the setter then turns it on, because the setter also copies the
  // manager's color. The font pair below works the same way.
  FManagerColor = false;
  SetManagerColor(true);
  FManagerFont = false;
  SetManagerFont(true);
  SetBounds(FLeft, FTop, 300, 200);
}

TkxCustomDockControl::~TkxCustomDockControl() {
  if (FCreating) return;
  // Derived parts are gone: only unlink, without virtual work.
  if (FParentDockControl) {
    auto& V = FParentDockControl->FChildren;
    V.erase(std::remove(V.begin(), V.end(), this), V.end());
    FParentDockControl = nullptr;
  }
  // Children are unlinked here, not freed. Clearing their back pointer keeps them from climbing
  // into this object once it is gone.
  for (TkxCustomDockControl* C : FChildren) C->FParentDockControl = nullptr;
  FChildren.clear();
  kxFreeZones(FResizeZones);
  kxFreeZones(FDockZones);
  FPainter.reset();
  Controller()->UnregisterDockControl(this);
}

void TkxCustomDockControl::BeforeDestruction() {
  // The test comes before anything is taken apart. DetachFromLayout runs here and not in the
  // destructor because the derived object is still whole, so overridden tree operations still take
  // effect.
  if (!CanDestroy()) kxDockingError(kxsDeleteInFloating);
  TCustomControl::BeforeDestruction();
  DetachFromLayout();
}

// True in three cases: the component is being destroyed, DoDestroy has released it (it may still
// exist for a while), or the whole application is going down. Layout and zone updates test this
// and return early.
bool TkxCustomDockControl::IsDestroying() const {
  return ComponentState().Contains(csDestroying) || FReleased ||
         (Application && Application->ComponentState().Contains(csDestroying));
}

TkxDockingController* TkxCustomDockControl::Controller() const { return GetDockingController(); }

TkxDockControlPainter* TkxCustomDockControl::Painter() {
  // The painter is made on first use, from the class the controller names for this form. After
  // ReleasePainter the next call asks for the class again, which is how a changed painter class
  // takes hold.
  if (!FPainter) FPainter.reset(Controller()->GetPainterClass(ParentForm())->Create(this));
  return FPainter.get();
}

void TkxCustomDockControl::ReleasePainter() { FPainter.reset(); }

// ---- settings through the controller ----

int TkxCustomDockControl::AutoHideInterval() { return Controller()->GetAutoHideInterval(ParentForm()); }
int TkxCustomDockControl::AutoHideMovingInterval() { return Controller()->GetAutoHideMovingInterval(ParentForm()); }
int TkxCustomDockControl::AutoHideMovingSize() { return Controller()->GetAutoHideMovingSize(ParentForm()); }
int TkxCustomDockControl::AutoShowInterval() { return Controller()->GetAutoShowInterval(ParentForm()); }
TColor TkxCustomDockControl::ManagersColor() { return Controller()->GetColor(ParentForm()); }
int TkxCustomDockControl::DockZonesWidth() { return Controller()->GetDockZonesWidth(ParentForm()); }
TFont* TkxCustomDockControl::ManagersFont() { return Controller()->GetFont(ParentForm()); }
TCustomImageList* TkxCustomDockControl::Images() { return Controller()->GetImages(ParentForm()); }
TkxDockingOptions TkxCustomDockControl::Options() { return Controller()->GetOptions(ParentForm()); }
int TkxCustomDockControl::ResizeZonesWidth() { return Controller()->GetResizeZonesWidth(ParentForm()); }
int TkxCustomDockControl::SelectionFrameWidth() { return Controller()->GetSelectionFrameWidth(ParentForm()); }
int TkxCustomDockControl::TabsScrollInterval() { return Controller()->GetTabsScrollInterval(ParentForm()); }

// ---- tree queries ----

TkxCustomDockControl* TkxCustomDockControl::Children(int Index) const {
  if (Index < 0 || Index >= ChildCount()) return nullptr;
  return FChildren[std::size_t(Index)];
}

// Gives -1 without a parent, and also when the parent is set but its list does not hold this
// control yet. IncludeToDock passes through that second state, and IsValidChild rejects a child
// while it lasts.
int TkxCustomDockControl::DockIndex() const {
  TkxCustomDockControl* P = FParentDockControl;
  if (!P) return -1;
  auto It = std::find(P->FChildren.begin(), P->FChildren.end(), this);
  return It == P->FChildren.end() ? -1 : int(It - P->FChildren.begin());
}

// Counts the control itself, so a topmost control has level 1 and its direct child level 2.
int TkxCustomDockControl::DockLevel() const {
  int L = 0;
  for (const TkxCustomDockControl* C = this; C; C = C->FParentDockControl) ++L;
  return L;
}

// A control counts as its own descendant. CanDockHost relies on that to refuse docking a control
// onto itself, and DoEnter to recognise itself as the active control.
bool TkxCustomDockControl::IsDescendantOf(const TkxCustomDockControl* AControl) const {
  for (const TkxCustomDockControl* C = this; C; C = C->FParentDockControl)
    if (C == AControl) return true;
  return false;
}

int TkxCustomDockControl::ValidChildCount() {
  int N = 0;
  for (TkxCustomDockControl* C : FChildren)
    if (IsValidChild(C)) ++N;
  return N;
}

// Index counts valid children, not positions in FChildren: with A, a hidden B and C, index 1 gives
// C, whose DockIndex is 2. The decrement runs after the validity test has passed, so skipped
// children do not use up the index. Null when there are too few.
TkxCustomDockControl* TkxCustomDockControl::ValidChildren(int Index) {
  for (TkxCustomDockControl* C : FChildren)
    if (IsValidChild(C) && Index-- == 0) return C;
  return nullptr;
}

bool TkxCustomDockControl::IsValidChild(TkxCustomDockControl* AControl) {
  return AControl && AControl->FParentDockControl == this && AControl->DockIndex() >= 0 && AControl->Visible() &&
         !AControl->AutoHide();
}

// The first matching test wins, so a hidden control in a floating window reports dcsHidden, not
// dcsFloating. RestoreDockPosition accepts targets that are docked or floating and therefore
// passes over hidden ones.
TkxDockingState TkxCustomDockControl::GetDockingState() {
  if (FReleased) return dcsDestroying;
  if (!ParentDockControl() && !Parent()) return dcsUnattached;
  if (!Visible()) return dcsHidden;
  if (dynamic_cast<TkxFloatDockSite*>(TopMostDockControl())) return dcsFloating;
  return dcsDocked;
}

bool TkxCustomDockControl::IsActive() const { return Controller()->ActiveDockControl() == this; }

TCustomForm* TkxCustomDockControl::ParentForm() const { return dynamic_cast<TCustomForm*>(Owner()); }

bool TkxCustomDockControl::IsParentFormActive() {
  TCustomForm* F = ParentForm();
  if (!F) return false;
  // For an MDI main form the activity of the application decides. Otherwise it is the topmost form
  // this control sits in, which need not be its owner form.
  if (F->FormStyle() == fsMDIForm) return Application && Application->Active();
  TCustomForm* Top = GetParentForm(this, true);
  return Top && Top->Active();
}

bool TkxCustomDockControl::IsParentFormVisible() {
  TCustomForm* F = ParentForm();
  return F && (F->Visible() || F->FormState().Contains(fsVisible));
}

TkxCustomDockControl* TkxCustomDockControl::TopMostDockControl() {
  TkxCustomDockControl* C = this;
  while (C->ParentDockControl()) C = C->ParentDockControl();
  return C;
}

TkxLayoutDockSite* TkxCustomDockControl::LayoutDockSite() {
  TkxCustomDockControl* P = ParentDockControl();
  if (!P || P->ChildCount() != 2) return nullptr;
  int I = DockIndex();
  if (I < 0) return nullptr;
  return dynamic_cast<TkxLayoutDockSite*>(P->Children(1 - I));
}

TkxContainerDockSite* TkxCustomDockControl::Container() {
  return dynamic_cast<TkxContainerDockSite*>(ParentDockControl());
}

// Looks at most two levels up: a side container directly above, or one above the tab container
// this control is a page of.
TkxSideContainerDockSite* TkxCustomDockControl::SideContainer() {
  if (auto* S = dynamic_cast<TkxSideContainerDockSite*>(Container())) return S;
  if (TkxTabContainerDockSite* T = TabContainer()) return dynamic_cast<TkxSideContainerDockSite*>(T->Container());
  return nullptr;
}

// Gives the control that is a direct item of the side container: this one, or its tab container
// when this is a page in it. SideContainerIndex is that item's index, so the pages of one tab
// container share the same value.
TkxCustomDockControl* TkxCustomDockControl::SideContainerItem() {
  if (dynamic_cast<TkxSideContainerDockSite*>(Container())) return this;
  if (TkxTabContainerDockSite* T = TabContainer())
    if (dynamic_cast<TkxSideContainerDockSite*>(T->Container())) return T;
  return nullptr;
}

int TkxCustomDockControl::SideContainerIndex() {
  TkxCustomDockControl* I = SideContainerItem();
  return I ? I->DockIndex() : -1;
}

TkxTabContainerDockSite* TkxCustomDockControl::TabContainer() {
  return dynamic_cast<TkxTabContainerDockSite*>(Container());
}

// Null when the top of the tree is not a dock site, as in a floating window. Callers take null to
// mean that there is no hide bar to work with.
TkxDockSite* TkxCustomDockControl::AutoHideHostSite() { return dynamic_cast<TkxDockSite*>(TopMostDockControl()); }

TkxDockSiteAutoHideContainer* TkxCustomDockControl::AutoHideContainer() {
  return dynamic_cast<TkxDockSiteAutoHideContainer*>(Parent());
}

// Gives the nearest auto-hidden control going up, this one included, so a page inside an
// auto-hidden tab container finds that container.
TkxCustomDockControl* TkxCustomDockControl::AutoHideControl() {
  for (TkxCustomDockControl* C = this; C; C = C->ParentDockControl())
    if (C->AutoHide()) return C;
  return nullptr;
}

TkxDockSite* TkxCustomDockControl::AutoSizeHostSite() {
  auto* S = dynamic_cast<TkxDockSite*>(ParentDockControl());
  return S && S->AutoSize() ? S : nullptr;
}

// Looks at the direct parent, while FloatForm() below starts from the top of the tree. A control
// nested deeper in a floating window therefore has a float form but no float dock site, and
// MakeFloating takes it out into a window of its own.
TkxFloatDockSite* TkxCustomDockControl::FloatDockSite() { return dynamic_cast<TkxFloatDockSite*>(ParentDockControl()); }

TkxFloatForm* TkxCustomDockControl::FloatForm() {
  auto* S = dynamic_cast<TkxFloatDockSite*>(TopMostDockControl());
  return S ? S->FloatForm() : nullptr;
}

bool TkxCustomDockControl::IsFloatFormActive() {
  TkxFloatForm* F = FloatForm();
  return F && F->Active();
}

bool TkxCustomDockControl::IsFloatFormVisible() {
  TkxFloatForm* F = FloatForm();
  return F && F->HandleAllocated() && IsWindowVisible(F->Handle());
}

// ---- site properties of created sites ----

void TkxCustomDockControl::UpdateLayoutSiteProperties(TkxLayoutDockSite* ASite) {
  if (TPersistent* P = Controller()->DefaultLayoutSiteProperties(ParentForm())) ASite->Assign(P);
}

void TkxCustomDockControl::UpdateSideContainerSiteProperties(TkxSideContainerDockSite* ASite) {
  TPersistent* P = nullptr;
  if (dynamic_cast<TkxVertContainerDockSite*>(ASite)) P = Controller()->DefaultVertContainerSiteProperties(ParentForm());
  else if (dynamic_cast<TkxHorizContainerDockSite*>(ASite))
    P = Controller()->DefaultHorizContainerSiteProperties(ParentForm());
  if (P) ASite->Assign(P);
}

void TkxCustomDockControl::UpdateTabContainerSiteProperties(TkxTabContainerDockSite* ASite) {
  if (TPersistent* P = Controller()->DefaultTabContainerSiteProperties(ParentForm())) ASite->Assign(P);
}

void TkxCustomDockControl::UpdateFloatSiteProperties(TkxFloatDockSite* ASite) {
  if (TPersistent* P = Controller()->DefaultFloatSiteProperties(ParentForm())) ASite->Assign(P);
}

// The manager's defaults are assigned first, so that a handler of this control's event, and then
// of the controller's, sees them and can change them. The three methods below keep the same order.
void TkxCustomDockControl::DoCreateLayoutSiteNotifications(TkxLayoutDockSite* ASite) {
  UpdateLayoutSiteProperties(ASite);
  if (OnCreateLayoutSite) OnCreateLayoutSite(this, ASite);
  Controller()->DoCreateLayoutSite(this, ASite);
}

void TkxCustomDockControl::DoCreateTabContainerNotifications(TkxTabContainerDockSite* ASite) {
  UpdateTabContainerSiteProperties(ASite);
  if (OnCreateTabContainer) OnCreateTabContainer(this, ASite);
  Controller()->DoCreateTabContainerSite(this, ASite);
}

void TkxCustomDockControl::DoCreateSideContainerNotifications(TkxSideContainerDockSite* ASite) {
  UpdateSideContainerSiteProperties(ASite);
  if (OnCreateSideContainer) OnCreateSideContainer(this, ASite);
  Controller()->DoCreateSideContainerSite(this, ASite);
}

void TkxCustomDockControl::DoCreateFloatSiteNotifications(TkxFloatDockSite* ASite) {
  UpdateFloatSiteProperties(ASite);
  if (OnCreateFloatSite) OnCreateFloatSite(this, ASite);
  Controller()->DoCreateFloatSite(this, ASite);
}

// ---- tree operations ----

void TkxCustomDockControl::DockTo(TkxCustomDockControl* ASite, TkxDockingType ADockType, int AIndex) {
  if (!ASite || !CanDock() || !ASite->CanDockHost(this, ADockType)) return;
  {
    TkxNCLock Lock;
    TkxCustomDockControl* Target = ASite;
    TkxContainerDockSite* C = Container();
    // The target is replaced when leaving the old place would dissolve it. DestroyLayout destroys
    // a layout site left alone in its node, so docking to the own layout site aims at the parent
    // instead. In a two-item container that cannot take this docking type, the other item becomes
    // the target.
    if (ASite == LayoutDockSite()) Target = ParentDockControl();
    else if (C && ASite == C && C->ChildCount() == 2 && !C->CanContainerDockHost(ADockType))
      Target = C->Children(DockIndex() == 0 ? 1 : 0);
    {
      TkxLayoutLock TargetLock(Target);
      // A move within the same container takes the control out of the list and leaves the
      // container standing. UnDock would run the container's DestroyLayout, and the container is
      // still needed as the target.
      if (ParentDockControl()) {
        if (C && Target == C && C->CanContainerDockHost(ADockType)) ExcludeFromDock();
        else UnDock();
      }
      Target->CreateLayout(this, ADockType, AIndex);
    }
    // Handlers get the target really used, which may differ from the site passed in.
    if (OnDock) OnDock(this, Target, ADockType, AIndex);
    Controller()->DoControlLayoutChanged(this);
  }
  // Activation waits until the layout and non-client locks of the block above have ended.
  if (Options().Contains(doActivateAfterDocking)) Activate();
}

void TkxCustomDockControl::UnDock() {
  if (!CanDock()) return;
  TkxNCLock Lock;
  // The control is pinned back while it is still in the tree, because AutoHideChanged finds the
  // hide bar's site through the topmost dock control.
  if (AutoHide()) SetAutoHide(false);
  // An item of this control in a hide bar (a page the program auto-hid) is
  // pinned back first: the bar belongs to the site the control leaves.
  for (TkxCustomDockControl* C = AutoHiddenDescendant(); C; C = AutoHiddenDescendant()) {
    C->SetAutoHide(false);
    // A control that stays auto-hidden would be found again by the next search, so the loop gives
    // up instead of running forever.
    if (C->AutoHide()) break;
  }
  TkxCustomDockControl* P = ParentDockControl();
  if (!P) return;
  {
    TkxLayoutLock ParentLock(P);
    if (OnUnDock) OnUnDock(this, P);
    // The floating window is hidden before its content is taken out. This applies when the control
    // sits directly in the float site.
    if (TkxFloatDockSite* F = FloatDockSite()) F->HideFloatForm();
    P->DestroyLayout(this);
  }
  Controller()->DoControlLayoutChanged(this);
}

// Searches depth first and does not test this control itself. A child is returned before its own
// descendants are looked at.
TkxCustomDockControl* TkxCustomDockControl::AutoHiddenDescendant() {
  for (TkxCustomDockControl* C : FChildren) {
    if (C->AutoHide()) return C;
    if (TkxCustomDockControl* D = C->AutoHiddenDescendant()) return D;
  }
  return nullptr;
}

void TkxCustomDockControl::MakeFloating(int X, int Y) {
  if (!CanDock() || !AllowFloating()) return;
  {
    TkxNCLock Lock;
    // A control that is already the direct content of a floating window just moves that window.
    // Its stored dock position stays as it was, and no event is fired here.
    if (TkxFloatDockSite* F = FloatDockSite()) {
      F->SetFloatFormPosition(X, Y);
      return;
    }
    // Position and size are taken before UnDock. The position records parent, index and siblings,
    // which are lost on leaving, and the original size can be rewritten while the control is put
    // into the new site.
    StoreDockPosition(TPoint(X, Y));
    const int W = OriginalWidth(), H = OriginalHeight();
    UnDock();
    auto* Site = NewObject<TkxFloatDockSite>(Owner());
    Site->CreateLayout(this, dtClient, 0);
    // Position and size are set before the window is shown, so that it comes up in its final
    // place.
    Site->SetFloatFormPosition(X, Y);
    Site->SetFloatFormSize(W, H);
    Site->ShowFloatForm();
    DoCreateFloatSiteNotifications(Site);
    if (OnMakeFloating) OnMakeFloating(this, X, Y);
    Controller()->DoControlLayoutChanged(this);
  }
  if (Options().Contains(doActivateAfterDocking)) Activate();
}

void TkxCustomDockControl::MakeFloating() {
  TRect R = ScreenWindowRect();
  MakeFloating(R.left, R.top);
}

TRect TkxCustomDockControl::ScreenWindowRect() { return kxControlScreenRect(this); }

void TkxCustomDockControl::SetDockType(TkxDockingType ADockType) {
  if (dynamic_cast<TkxFloatDockSite*>(this) && IsDesigning() && IsLoading()) return;
  FDockType = ADockType;
  // The table is indexed by the docking type's value, so its six entries have to follow the order
  // of that enum. A value read from a stream is clamped to 0..5, which keeps it inside the table.
  static const TAlign Aligns[] = {alNone, alClient, alLeft, alTop, alRight, alBottom};
  // An auto-hidden control keeps the alignment it has in its hide bar and just records the new
  // type. While loading it is aligned all the same. dtNone leaves the alignment alone.
  if (ADockType != dtNone && (!AutoHide() || IsLoading())) SetAlign(Aligns[ADockType]);
}

void TkxCustomDockControl::SetParentDockControl(TkxCustomDockControl* AControl) {
  // The dock parent is set before the window parent, so handlers of the parent change already see
  // the new tree link. An auto-hidden control keeps its window parent, as it lives in the hide
  // container and not in its dock parent.
  FParentDockControl = AControl;
  if (!AutoHide()) SetParent(AControl);
}

void TkxCustomDockControl::IncludeToDock(TkxCustomDockControl* AParent, TkxDockingType ADockType, int AIndex) {
  TkxLayoutLock Lock(this);
  AParent->NCChanged(false);
  SetDockType(ADockType);
  // An entry already in the list is taken out first, so the control is not listed twice. A
  // negative index, or one at or past the end, appends: index 1 with one child present becomes the
  // second place.
  auto Place = [&] {
    auto& V = AParent->FChildren;
    auto It = std::find(V.begin(), V.end(), this);
    if (It != V.end()) V.erase(It);
    if (AIndex < 0 || AIndex >= int(V.size())) V.push_back(this);
    else V.insert(V.begin() + AIndex, this);
  };
  try {
    SetParentDockControl(AParent);
  } catch (...) {
    // A handler of the parent change raised: the control is in the tree all
    // the same, so that the tree stays whole and can be taken apart.
    if (FParentDockControl == AParent) Place();
    throw;
  }
  // The list is filled after the parent change, and the steps that follow need the control in its
  // place. AParent is told last, when type, link and index agree.
  Place();
  UpdateOriginalSize();
  UpdateCaption();
  AParent->LayoutChanged();
}

void TkxCustomDockControl::ExcludeFromDock() {
  TkxLayoutLock Lock(this);
  TkxCustomDockControl* P = ParentDockControl();
  auto Remove = [&] {
    if (P) P->FChildren.erase(std::remove(P->FChildren.begin(), P->FChildren.end(), this), P->FChildren.end());
  };
  try {
    SetParentDockControl(nullptr);
  } catch (...) {
    // SetParentDockControl clears the link before it changes the window parent, so after an
    // exception the link shows how far it got. The control leaves the list if the link is already
    // gone, which keeps both sides in step.
    if (!FParentDockControl) Remove();
    throw;
  }
  // The alignment is reset but FDockType is kept. CreateLayout, DestroyLayout and the container
  // builders read DockType() after this call to put a control back on the same side.
  if (!AutoHide()) SetAlign(alNone);
  if (P) {
    Remove();
    if (P->NeedsNCRecalc()) P->NCChanged(false);
  }
  // Out of the tree the control goes back to its original size, and the zones made for its old
  // place are dropped. The former parent lays itself out last.
  AssignOriginalSize(this);
  kxFreeZones(FDockZones);
  kxFreeZones(FResizeZones);
  if (P) P->LayoutChanged();
}

void TkxCustomDockControl::CreateLayout(TkxCustomDockControl* AControl, TkxDockingType ADockType, int AIndex) {
  // An empty node gets two children: an empty layout site docked client at index 0 and the
  // newcomer at index 1. The tree keeps this pair shape wherever this method builds a node.
  if (ChildCount() == 0) {
    auto* Site = NewObject<TkxLayoutDockSite>(Owner());
    Site->IncludeToDock(this, dtClient, 0);
    AControl->IncludeToDock(this, ADockType, 1);
    DoCreateLayoutSiteNotifications(Site);
  } else if (ChildCount() == 2) {
    // A full node is pushed one level down. With children L and A, docking B makes a new layout
    // site S holding L and A, and the node then holds S and B. L and A keep their docking types
    // and order, so the picture inside S stays the same.
    TkxCustomDockControl* C0 = Children(0);
    TkxCustomDockControl* C1 = Children(1);
    // Both children leave before the new site joins, so that the site lands at index 0 and the
    // newcomer at index 1.
    C0->ExcludeFromDock();
    C1->ExcludeFromDock();
    auto* Site = NewObject<TkxLayoutDockSite>(Owner());
    Site->IncludeToDock(this, dtClient, 0);
    C0->IncludeToDock(Site, C0->DockType(), 0);
    C1->IncludeToDock(Site, C1->DockType(), 1);
    AControl->IncludeToDock(this, ADockType, 1);
    DoCreateLayoutSiteNotifications(Site);
  } else {
    kxDockingAssert(kxsCreateLayoutError, "TkxCustomDockControl");
  }
}

// Undoes CreateLayout. When one child is left, it is dissolved: an empty one is simply removed,
// and one with two children hands them up to this node. Taking B out of a node holding S and B,
// where S holds L and A, leaves L and A in the node.
void TkxCustomDockControl::DestroyLayout(TkxCustomDockControl* AControl) {
  AControl->ExcludeFromDock();
  // With no child left, or more than one, there is nothing to collapse.
  if (ChildCount() != 1) return;
  TkxCustomDockControl* R = Children(0);
  if (R->ChildCount() == 0) {
    R->ExcludeFromDock();
  } else if (R->ChildCount() == 2) {
    TkxCustomDockControl* G0 = R->Children(0);
    TkxCustomDockControl* G1 = R->Children(1);
    G0->ExcludeFromDock();
    G1->ExcludeFromDock();
    R->ExcludeFromDock();
    G0->IncludeToDock(this, G0->DockType(), 0);
    G1->IncludeToDock(this, G1->DockType(), 1);
  } else {
    kxDockingAssert(kxsDestroyLayoutError, "TkxCustomDockControl");
  }
  // By now the remaining child has left the tree and handed on its children, so its own detaching
  // finds no parent to change.
  R->DoDestroy();
}

void TkxCustomDockControl::DetachFromLayout() {
  if (AutoHide()) {
    TkxDockSite* S = AutoHideHostSite();
    if (S && !S->IsDestroying()) {
      // A form freeing its children may free the auto-hide container first:
      // the control then only leaves its hide bar.
      if (AutoHideContainer()) SetAutoHide(false);
      else if (TkxDockSiteHideBar* Bar = S->GetHideBarByControl(this)) Bar->RemoveDockControl(this);
    }
  }
  if (TkxCustomDockControl* P = ParentDockControl()) {
    // A parent that is itself being destroyed is not laid out again. The control just leaves its
    // list, where UnDock would go on to collapse and rebuild nodes on their way out.
    if (P->IsDestroying()) {
      auto& V = P->FChildren;
      V.erase(std::remove(V.begin(), V.end(), this), V.end());
      FParentDockControl = nullptr;
    } else {
      UnDock();
      // A control that cannot dock (a site) still leaves its parent.
      if (TkxCustomDockControl* Q = ParentDockControl()) {
        auto& V = Q->FChildren;
        V.erase(std::remove(V.begin(), V.end(), this), V.end());
        FParentDockControl = nullptr;
      }
    }
  }
  // The children are cut loose and not freed, so they outlive this control as the tops of their
  // own trees.
  for (TkxCustomDockControl* C : FChildren) C->FParentDockControl = nullptr;
  FChildren.clear();
}

void TkxCustomDockControl::CheckDockRules() {
  // A control docked on a side it may no longer use is moved to a floating window. FAllowFloating
  // is set directly, because MakeFloating would otherwise refuse and the control would stay where
  // the rule forbids it.
  if (CanDock() && DockType() != dtNone && !AllowDock().Contains(DockType())) {
    SetAutoHide(false);
    FAllowFloating = true;
    MakeFloating();
  }
}

void TkxCustomDockControl::CheckDockClientsRules() {
  // Looks for one offending child at a time and starts over, since floating a child changes
  // FChildren and may destroy or lift other nodes. Children that cannot dock are passed over.
  for (;;) {
    TkxCustomDockControl* Found = nullptr;
    for (TkxCustomDockControl* C : FChildren)
      if (!AllowDockClients().Contains(C->DockType()) && C->CanDock()) {
        Found = C;
        break;
      }
    if (!Found) return;
    Found->SetAutoHide(false);
    Found->FAllowFloating = true;
    TPoint O = ClientOrigin();
    const int Before = ChildCount();
    Found->MakeFloating(O.x, O.y);
    // If the child is still here and the count has not dropped, the next round would find it
    // again, so the loop ends.
    if (ChildCount() >= Before && Found->ParentDockControl() == this) return;  // it could not leave
  }
}

void TkxCustomDockControl::EndUpdateLayout() {
  // The count does not go below zero. With two nested locks the first end leaves 1 and
  // LayoutChanged returns at once. The second reaches 0 and the update runs once for everything
  // done in between.
  if (FUpdateLayoutLock > 0) --FUpdateLayoutLock;
  LayoutChanged();
}

void TkxCustomDockControl::LayoutChanged() {
  if (FUpdateLayoutLock > 0 || IsDestroying()) return;
  UpdateLayout();
  if (OnLayoutChanged) OnLayoutChanged(this);
}

void TkxCustomDockControl::UpdateLayout() {
  UpdateRelatedVisibility();
  UpdateDockZones();
  UpdateResizeZones();
  UpdateEnabled();
}

bool TkxCustomDockControl::CanDockHost(TkxCustomDockControl* AControl, TkxDockingType ADockType) {
  // Both sides have to agree: the control must allow this type for itself and the host must allow
  // it for its clients. The owner form has to be the same, the host may not lie inside the
  // control, and neither the host nor a parent above it may be auto-hidden.
  return AControl && AControl->ParentForm() == ParentForm() && !IsDescendantOf(AControl) && AControl->CanDock() &&
         AControl->AllowDock().Contains(ADockType) && AllowDockClients().Contains(ADockType) &&
         AutoHideControl() == nullptr;
}

// ---- properties ----

void TkxCustomDockControl::SetAllowDock(TkxDockingTypes Value) {
  FAllowDock = Value;
  // While the form is being read the tree is not complete, so the value is just stored. Checking
  // the rule then could float a control in the middle of loading.
  if (!IsLoading()) {
    CheckDockRules();
    UpdateDockZones();
  }
}

void TkxCustomDockControl::SetAllowDockClients(TkxDockingTypes Value) {
  FAllowDockClients = Value;
  if (!IsLoading()) {
    CheckDockClientsRules();
    UpdateDockZones();
  }
}

void TkxCustomDockControl::SetAllowFloating(bool Value) {
  // Ignored while the control floats, so a floating control keeps the permission it depends on.
  // The rule checks above write the field directly and pass by this test.
  if (GetDockingState() == dcsFloating) return;
  FAllowFloating = Value;
}

void TkxCustomDockControl::SetAutoHide(bool Value) {
  if (Value == FAutoHide) return;
  // CanAutoHide is asked when turning auto-hide on. Turning it off is not refused, which the
  // callers that pin a control before moving it build on.
  if (Value && !CanAutoHide()) return;
  // The flag changes before AutoHideChanged, which reads it to choose between joining and leaving
  // the hide bar. During loading that method returns at once, and Loaded puts the control into its
  // bar later.
  FAutoHide = Value;
  AutoHideChanged();
  UpdateEnabled();
}

void TkxCustomDockControl::SetCaptionButtons(TkxCaptionButtons Value) {
  FCaptionButtons = Value;
  RedrawNC(true);
}

void TkxCustomDockControl::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  // The image can show in three places, and each is refreshed if it exists: the own caption, the
  // hide bar of the host site, and the tab of the container.
  if (HasCaption()) NCChanged(false);
  if (AutoHide())
    if (TkxDockSite* S = AutoHideHostSite()) S->RedrawNC(true);
  if (TkxTabContainerDockSite* T = TabContainer()) T->RedrawNC(true);
}

void TkxCustomDockControl::SetManagerColor(bool Value) {
  if (Value && !IsLoading()) {
    // The guard tells CMColorChanged that this change comes from the manager. Without it the
    // handler would take the color for a custom one and clear FManagerColor. The font setter uses
    // FSettingFont in the same way.
    FSettingColor = true;
    SetColor(ManagersColor());
    FSettingColor = false;
  }
  FManagerColor = Value;
  RedrawNC(false);
}

void TkxCustomDockControl::SetManagerFont(bool Value) {
  if (Value && !IsLoading()) {
    FSettingFont = true;
    Font()->Assign(ManagersFont());
    FSettingFont = false;
  }
  FManagerFont = Value;
  NCChanged(false);
}

void TkxCustomDockControl::SetShowCaption(bool Value) {
  FShowCaption = Value;
  NCChanged(false);
  // The caption decides an item's least length: its side container lays
  // its items out again, as a form read with the caption so does.
  if (!IsLoading())
    if (TkxSideContainerDockSite* S = SideContainer()) S->AdjustChildrenBounds(nullptr);
}

void TkxCustomDockControl::CMColorChanged(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  // A color set from elsewhere ends the tie to the manager's color. While loading the flag is left
  // alone, so reading a color does not undo a flag that was read as well.
  if (!FSettingColor && !IsLoading()) FManagerColor = false;
  RedrawNC(false);
}

void TkxCustomDockControl::CMFontChanged(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  if (!FSettingFont && !IsLoading()) FManagerFont = false;
  NCChanged(false);
}

void TkxCustomDockControl::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TkxCustomDockControl*>(Source);
  if (!S) {
    TCustomControl::Assign(Source);
    return;
  }
  SetAllowDock(S->AllowDock());
  SetAllowDockClients(S->AllowDockClients());
  SetAllowFloating(S->AllowFloating());
  SetCaption(S->Caption());
  SetCaptionButtons(S->CaptionButtons());
  SetDockable(S->Dockable());
  SetImageIndex(S->ImageIndex());
  SetShowCaption(S->ShowCaption());
  // Color and font are copied before the manager flags, because setting them clears the flags.
  // SetManagerColor and SetManagerFont then restore the source's flags and, where true, fetch the
  // manager's values again. Dock place, auto-hide state and original size are not copied.
  SetColor(S->Color());
  SetCursor(S->Cursor());
  SetFont(S->Font());
  SetHint(S->Hint());
  SetManagerColor(S->ManagerColor());
  SetManagerFont(S->ManagerFont());
  SetPopupMenu(S->PopupMenu());
  SetShowHint(S->ShowHint());
  SetTag(S->Tag());
}

// ---- streaming ----

void TkxCustomDockControl::DefineProperties(TFiler* Filer) {
  TCustomControl::DefineProperties(Filer);
  // These values are written as plain integers. The two enum values are clamped when read, to 0..5
  // here and 0..4 for the hide position, so a number out of range in a form cannot become an
  // invalid enum value.
  Filer->DefineProperty(
      "DockType", [this](TReader* R) { SetDockType(TkxDockingType(std::clamp(R->ReadInteger(), 0, 5))); },
      [this](TWriter* W) { W->WriteInteger(int(FDockType)); }, true);
  Filer->DefineProperty(
      "OriginalWidth", [this](TReader* R) { FOriginalWidth = R->ReadInteger(); },
      [this](TWriter* W) { W->WriteInteger(FOriginalWidth); }, true);
  Filer->DefineProperty(
      "OriginalHeight", [this](TReader* R) { FOriginalHeight = R->ReadInteger(); },
      [this](TWriter* W) { W->WriteInteger(FOriginalHeight); }, true);
  // The last argument makes the hide position written just while the control is auto-hidden.
  // Otherwise it is left out and worked out anew when needed.
  Filer->DefineProperty(
      "AutoHidePosition",
      [this](TReader* R) { FAutoHidePosition = TkxAutoHidePosition(std::clamp(R->ReadInteger(), 0, 4)); },
      [this](TWriter* W) { W->WriteInteger(int(FAutoHidePosition)); }, FAutoHide);
}

namespace {

AnsiString DescribedName(TkxCustomDockControl* C) { return C->Name().empty() ? C->ClassName() : C->Name(); }

// Why a described control cannot join P as its next child: the tree would be
// one that no docking builds and that could not be taken apart again (a
// layout node holds nothing, or a client layout site holding none or two
// controls and a control that docks; a floating site holds one control;
// a node holding a single control is taken as it is). Empty when it may.
AnsiString WhyRefused(TkxCustomDockControl* P, TkxCustomDockControl* C) {
  if (dynamic_cast<TkxContainerDockSite*>(P)) return AnsiString();
  const AnsiString Node = DescribedName(P);
  if (dynamic_cast<TkxFloatDockSite*>(P))
    return P->ChildCount() >= 1 ? Node + " holds more than one dock control" : AnsiString();
  if (P->ChildCount() >= 2) return Node + " holds more than two dock controls";
  if (P->ChildCount() == 1) {
    TkxCustomDockControl* First = P->Children(0);
    // This is the pair CreateLayout builds: a client layout site first, the docked control second.
    // DestroyLayout can dissolve a remaining node with no children or two, and other counts end in
    // its assertion, so they are refused here.
    if (!dynamic_cast<TkxLayoutDockSite*>(First) || First->DockType() != dtClient ||
        (First->ChildCount() != 0 && First->ChildCount() != 2) || !C->CanDock())
      return Node + " holds " + DescribedName(C) + " beside " + DescribedName(First) +
             ", where a layout site docked client (holding none or two dock controls) and a control that docks "
             "belong";
  }
  return AnsiString();
}

}  // namespace

void TkxCustomDockControl::ReadState(TReader* Reader) {
  // The inherited call reads the properties, so FDockType is known afterwards. A control without a
  // docking type is not put into the tree. The others are appended with index -1 and so keep the
  // order of the stream.
  TCustomControl::ReadState(Reader);
  if (auto* P = dynamic_cast<TkxCustomDockControl*>(Reader->Parent()); P && FDockType != dtNone) {
    // Refused before the control joins, so that what was read stays a tree
    // that can be freed.
    if (const AnsiString Why = WhyRefused(P, this); !Why.empty())
      throw EReadError("Error reading " + DescribedName(this) + ": " + Why + "; no docking builds that tree");
    IncludeToDock(P, FDockType, -1);
  }
}

void TkxCustomDockControl::Loaded() {
  TCustomControl::Loaded();
  {
    TkxNCLock Lock;
    // SetAutoHide just stored the flag during reading, so the control joins its hide bar here. A
    // position read from the form goes before a computed one, and a control that already has a bar
    // is not registered twice.
    if (AutoHide())
      if (auto* S = dynamic_cast<TkxDockSite*>(TopMostDockControl())) {
        TkxAutoHidePosition P = AutoHidePosition() != ahpUndefined ? AutoHidePosition() : GetAutoHidePosition();
        if (!S->GetHideBarByControl(this)) S->RegisterAutoHideControl(this, P);
      }
  }
  Controller()->AddPendingLayoutForm(this);
}

void TkxCustomDockControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The stored position points at other controls without owning them. The pointers are cleared
  // when those controls go, because RestoreDockPosition would otherwise call into freed objects.
  if (FStoredPosition.DockParent == AComponent) FStoredPosition.DockParent = nullptr;
  if (FStoredPosition.SiblingAfter == AComponent) FStoredPosition.SiblingAfter = nullptr;
  if (FStoredPosition.SiblingBefore == AComponent) FStoredPosition.SiblingBefore = nullptr;
  if (FSavedCaptureControl == AComponent) FSavedCaptureControl = nullptr;
}

void TkxCustomDockControl::SetParent(TWinControl* AParent) {
  if (AParent == Parent()) return;
  // The two events fire for a real change outside loading. An exception from a handler passes
  // through to the caller, and IncludeToDock and ExcludeFromDock are written to keep the tree
  // whole in that case.
  const bool Notify = !IsLoading();
  if (Notify && OnParentChanging) OnParentChanging(this);
  TCustomControl::SetParent(AParent);
  if (Notify && OnParentChanged) OnParentChanged(this);
}

void TkxCustomDockControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The side container hears of the new size before it is applied, and just from its direct item.
  // A page of a tab container in the side container finds the container too but is not the item,
  // so it stays quiet.
  if (TkxSideContainerDockSite* S = SideContainer(); S && SideContainerItem() == this)
    S->ChildBoundsChanged(this, AWidth, AHeight);
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // While the layout is locked the bounds pass through intermediate values, which must not be
  // remembered as the original size.
  if (!LayoutLocked()) UpdateOriginalSize();
}

void TkxCustomDockControl::AlignControls(TControl* AControl, TRect& Rect) {
  TkxNCLock Lock;
  TCustomControl::AlignControls(AControl, Rect);
}

void TkxCustomDockControl::WMMove(TMessage& Message) {
  TkxNCLock Lock;
  TCustomControl::Dispatch(Message);
}

void TkxCustomDockControl::WMSize(TWMSize& Message) {
  TkxNCLock Lock;
  TCustomControl::Dispatch(Message);
}

void TkxCustomDockControl::CreateHandle() {
  TCustomControl::CreateHandle();
  // The parent rebuilds its zones now that this window exists, and passes the update down to its
  // children, this one included.
  if (TkxCustomDockControl* P = ParentDockControl()) P->UpdateDockZones();
}

void TkxCustomDockControl::DoEnter() {
  TkxCustomDockControl* A = Controller()->ActiveDockControl();
  // Focus entering a container does not take activation from a panel inside it: if the active
  // control is this one or lies within it, nothing changes.
  if (!A || !A->IsDescendantOf(this)) Activate();
  TCustomControl::DoEnter();
}

// The press reaches the innermost dock control first: it becomes the active
// one (its containers before it, in one activation) unless it already is or
// holds the active one, so a press inside the active panel changes nothing and
// the containers that the message is passed on to find the panel active.
void TkxCustomDockControl::WMMouseActivate(TMessage& Message) {
  TkxCustomDockControl* A = Controller()->ActiveDockControl();
  if (!A || !A->IsDescendantOf(this)) Activate();
  TCustomControl::Dispatch(Message);
}

// ---- visibility ----

void TkxCustomDockControl::VisibleChanging() {
  TCustomControl::VisibleChanging();
  if (OnVisibleChanging) OnVisibleChanging(this);
}

void TkxCustomDockControl::CMVisibleChanged(TMessage& Message) {
  // The related sites are brought in line before the inherited handling. The auto-hide state
  // follows after it, and the event comes once both are settled.
  if (!IsLoading() && ParentDockControl()) {
    UpdateRelatedVisibility();
    UpdateCaption();
  }
  TCustomControl::Dispatch(Message);
  UpdateAutoHideState();
  DoVisibleChanged();
  if (Visible()) DoActivate();
}

void TkxCustomDockControl::SetVisibility(bool Value) {
  // The raised count makes UpdateAutoHideState return at once, so a visibility change made by the
  // docking code itself does not move the control in or out of its hide bar.
  ++FUpdateVisibilityLock;
  try {
    SetVisible(Value);
  } catch (...) {
    --FUpdateVisibilityLock;
    throw;
  }
  --FUpdateVisibilityLock;
}

void TkxCustomDockControl::SetVisibleSilently(bool Value) {
  if (FVisible == Value) return;
  // Writes the field directly, so neither the visibility events nor CMVisibleChanged run. The
  // window state and the parent's alignment still have to be brought up to date by hand.
  FVisible = Value;
  UpdateControlState();
  RequestAlign();
}

void TkxCustomDockControl::DoVisibleChanged() {
  if (OnVisibleChanged) OnVisibleChanged(this);
}

void TkxCustomDockControl::UpdateRelatedVisibility() {
  TkxNCLock Lock;
  ++FUpdateVisibilityLock;
  try {
    UpdateAutoHideHostVisibility();
    UpdateParentVisibility();
    UpdateLayoutDockSiteVisibility();
  } catch (...) {
    --FUpdateVisibilityLock;
    throw;
  }
  --FUpdateVisibilityLock;
}

void TkxCustomDockControl::UpdateAutoHideHostVisibility() {
  TkxDockSite* S = AutoHideHostSite();
  TkxCustomDockControl* A = AutoHideControl();
  if (S && A && A != this) S->InvalidateNC();
}

void TkxCustomDockControl::UpdateParentVisibility() {
  TkxCustomDockControl* P = ParentDockControl();
  if (!P) return;
  InvalidateNC();
  // An auto-hidden control takes no room in its parent, so the parent's frame and layout are left
  // alone and it is just told of the change. Otherwise the parent's UpdateLayout carries the
  // update on to its own parent, up to the top.
  if (!AutoHide()) P->InvalidateNC();
  P->ChildVisibilityChanged(this);
  if (!AutoHide()) P->UpdateLayout();
}

void TkxCustomDockControl::UpdateLayoutDockSiteVisibility() {
  TkxLayoutDockSite* L = LayoutDockSite();
  if (!L) return;
  ++L->FUpdateVisibilityLock;
  try {
    // A control in a hide bar holds no place in the layout, also while it is
    // slid out: the empty site beside it stays hidden when it slides back.
    if ((Visible() && !AutoHide()) || L->ChildCount() > 0) L->SetVisible(true);
    else if ((!Visible() || AutoHide()) && L->ChildCount() == 0) L->SetVisible(false);
  } catch (...) {
    --L->FUpdateVisibilityLock;
    throw;
  }
  --L->FUpdateVisibilityLock;
}

void TkxCustomDockControl::UpdateAutoHideState() {
  if (FUpdateVisibilityLock > 0) return;
  // When the last valid child of an auto-hidden parent has gone, the parent's own state has to be
  // settled first.
  if (TkxCustomDockControl* P = ParentDockControl(); P && P->AutoHide() && P->ValidChildCount() == 0)
    P->UpdateAutoHideState();
  ++FUpdateVisibilityLock;
  try {
    TkxDockSite* S = AutoHideHostSite();
    // Hiding and showing an auto-hidden control brings it back to its bar. Hiding clears AutoHide
    // and sets FStoredAutoHide; showing it later finds that flag, clears it and turns auto-hide on
    // again. If CanAutoHide refuses, the control stays pinned.
    if (!AutoHide() && S && Visible() && StoredAutoHide()) {
      FStoredAutoHide = false;
      SetAutoHide(true);
      if (AutoHide()) S->ShowImmediately(this);
    } else if (AutoHide() && S && Visible()) {
      S->SetShowingControl(this);
    } else if (AutoHide() && S && !Visible()) {
      TkxNCLock Lock;
      S->InvalidateNC();
      // Pinning back runs AutoHideChanged, which activates the control and may show it again. The
      // flag is therefore stored afterwards and the control hidden once more, under the visibility
      // lock.
      SetAutoHide(false);
      FStoredAutoHide = true;
      SetVisibility(false);
    }
  } catch (...) {
    --FUpdateVisibilityLock;
    throw;
  }
  --FUpdateVisibilityLock;
}

// ---- auto-hide ----

void TkxCustomDockControl::AutoHideChanged() {
  if (IsLoading()) return;
  TkxDockSite* S = AutoHideHostSite();
  // Without a dock site at the top there is no hide bar: the flag has changed, but nothing is
  // registered and no event fires.
  if (!S) return;
  {
    TkxNCLock Lock;
    if (OnAutoHideChanging) OnAutoHideChanging(this);
    S->InvalidateNC();
    TkxLayoutLock ParentLock(ParentDockControl());
    if (AutoHide()) {
      S->RegisterAutoHideControl(this, GetAutoHidePosition());
      // A control going into its bar gives up activation, while one coming out becomes active in
      // the branch below.
      Controller()->SetActiveDockControl(nullptr);
    } else {
      S->UnregisterAutoHideControl(this);
      Activate();
    }
    UpdateResizeZones();
    UpdateDockZones();
  }
  {
    TkxNCLock Lock;
    // Sliding out waits until the control is registered and the parent's layout lock has ended.
    // With doImmediatelyHideOnAutoHide set it goes straight into the bar.
    if (AutoHide() && !Options().Contains(doImmediatelyHideOnAutoHide)) S->ShowImmediately(this);
    if (!Visible()) UpdateRelatedVisibility();
  }
  if (OnAutoHideChanged) OnAutoHideChanged(this);
}

TkxAutoHidePosition TkxCustomDockControl::GetAutoHidePosition() {
  // The nearest structure that fixes the side decides: an auto-sized site, then a side container,
  // then a tab container, and last the control itself.
  TkxCustomDockControl* Host = AutoSizeHostSite();
  if (!Host) Host = SideContainer();
  if (!Host) Host = TabContainer();
  if (!Host) Host = this;
  TkxAutoHidePosition P = Host->GetControlAutoHidePosition(this);
  if (OnGetAutoHidePosition) OnGetAutoHidePosition(this, P);
  // Checked after the event, so a handler that gives a value outside the four sides ends up with
  // ahpLeft.
  if (P < ahpLeft || P > ahpBottom) P = ahpLeft;
  return P;
}

TkxAutoHidePosition TkxCustomDockControl::GetControlAutoHidePosition(TkxCustomDockControl* AControl) {
  if (TkxDockSite* S = AutoSizeHostSite()) return S->GetControlAutoHidePosition(AControl);
  switch (AControl->DockType()) {
    case dtLeft: return ahpLeft;
    case dtTop: return ahpTop;
    case dtRight: return ahpRight;
    case dtBottom: return ahpBottom;
    default: break;
  }
  // The nearer edge of the site, also before the windows are made (a form
  // built hidden): the bounds tell where the control will show.
  TkxDockSite* Site = AutoHideHostSite();
  if (!Site || (!AControl->HandleAllocated() && !AControl->Parent())) return ahpLeft;
  const TRect C = kxControlScreenRect(AControl), D = kxControlScreenRect(Site);
  // A control at least as tall as wide goes left or right, a wider one top or bottom. In a site
  // from 0 to 1000, a tall control from 700 to 950 is 50 from the right edge and 700 from the
  // left, so it goes right. Equal gaps give left or top.
  if (AControl->Height() >= AControl->Width()) return D.right - C.right < C.left - D.left ? ahpRight : ahpLeft;
  return D.bottom - C.bottom < C.top - D.top ? ahpBottom : ahpTop;
}

void TkxCustomDockControl::ChangeAutoHide() {
  // On an inherited form the docking belongs to the ancestor, so it is not toggled here.
  if (ComponentState().Contains(csAncestor)) kxDockingError(kxsAncestorDocking);
  SetAutoHide(!AutoHide());
}

void TkxCustomDockControl::UpdateEnabled() {
  // In a tab container just the active page is enabled, so the pages behind it take no input. An
  // auto-hidden page stays enabled because it is shown from the bar and not as a tab.
  if (TkxTabContainerDockSite* T = TabContainer()) SetEnabled(T->ActiveChild() == this || AutoHide());
  else SetEnabled(true);
}

// ---- activation and closing ----

void TkxCustomDockControl::Activate() {
  // A control on its way out never becomes the active one.
  if (IsDestroying()) return;
  Controller()->SetActiveDockControl(this);
}

bool TkxCustomDockControl::CanFocusEx() {
  if (!CanFocus()) return false;
  TCustomForm* F = GetParentForm(this);
  if (!F) return true;
  return F->CanFocus() && F->Enabled() && F->Visible();
}

void TkxCustomDockControl::DoActiveChanged(bool Active, bool CallEvent) {
  if (TkxTabContainerDockSite* T = TabContainer()) {
    // The page comes to the front before focus is moved, since UpdateEnabled keeps inactive pages
    // disabled and a disabled control cannot take focus.
    if (Active) T->SetActiveChild(this);
    T->RedrawNC(false);
  }
  // Activating a control hidden in its bar slides it out: showing it leads through
  // CMVisibleChanged to UpdateAutoHideState, which makes it the showing control. This precedes
  // DoActivate for the same reason, as a hidden window cannot be focused.
  if (Active && AutoHide() && !Visible()) SetVisible(true);
  if (Active) DoActivate();
  RedrawCaption();
  if (CallEvent && OnActivate) OnActivate(this, Active);
}

void TkxCustomDockControl::DoActivate() {
  if (!IsActive() || IsDesigning() || !CanFocusOnActivate() || !CanFocusEx()) return;
  // If the controller already sees the focus in this control it is left there, so activation does
  // not pull it back to the first child.
  if (Controller()->IsDockControlFocusedEx(this)) return;
  SetFocus();
  SelectFirst();
}

void TkxCustomDockControl::DoClose() {
  bool CanClose = true;
  if (OnCloseQuery) OnCloseQuery(this, CanClose);
  if (!CanClose) return;
  // Activation is given up before the control goes, so the controller does not keep it as the
  // active one. If both options are set, freeing goes before undocking; with neither, the control
  // is hidden and can be shown again.
  if (IsActive()) Controller()->SetActiveDockControl(nullptr);
  if (OnClose) OnClose(this);
  const TkxDockingOptions O = Options();
  if (O.Contains(doFreeOnClose)) DoDestroy();
  else if (O.Contains(doUndockOnClose)) UnDock();
  else SetVisible(false);
}

bool TkxCustomDockControl::CanDestroy() {
  if (!IsDesigning()) return true;
  // At design time a control in a floating window cannot be deleted on its own, just together with
  // the float site that is being destroyed.
  for (TkxCustomDockControl* C = ParentDockControl(); C; C = C->ParentDockControl())
    if (dynamic_cast<TkxFloatDockSite*>(C)) return C->IsDestroying();
  return true;
}

void TkxCustomDockControl::DoDestroy() {
  if (FReleased) return;
  // Detaching comes before FReleased is set, because IsDestroying() is true from then on and
  // LayoutChanged and the zone updates would return early. A second call finds the flag and does
  // nothing.
  DetachFromLayout();
  FReleased = true;
  Controller()->ReleaseDockControl(this);
}

// ---- containers, original sizes and the stored position ----

void TkxCustomDockControl::CreateTabContainerLayout(TkxCustomDockControl* AControl, int AIndex) {
  TkxCustomDockControl* P = ParentDockControl();
  if (!P) kxDockingAssert(kxsCreateLayoutError, "TkxTabContainerDockSite");
  // The index is read before this control leaves its parent, so that the new container takes over
  // exactly that place.
  const int I = DockIndex();
  TkxTabContainerDockSite* C = nullptr;
  {
    TkxLayoutLock ParentLock(P);
    ExcludeFromDock();
    C = NewObject<TkxTabContainerDockSite>(Owner());
    TkxLayoutLock ContainerLock(C);
    C->AssignOriginalSize(this);
    // The container takes this control's docking type, which has to happen before the next line
    // makes the control a client page and overwrites it.
    C->IncludeToDock(P, DockType(), I);
    IncludeToDock(C, dtClient, 0);
    AControl->IncludeToDock(C, dtClient, AIndex);
  }
  DoCreateTabContainerNotifications(C);
}

void TkxCustomDockControl::CreateSideContainerLayout(TkxCustomDockControl* AControl, TkxDockingType ADockType,
                                                     int AIndex) {
  TkxCustomDockControl* P = ParentDockControl();
  if (!P || ADockType == dtClient || ADockType == dtNone)
    kxDockingAssert(kxsCreateLayoutError, "TkxSideContainerDockSite");
  const int I = DockIndex();
  TkxSideContainerDockSite* C = nullptr;
  {
    TkxLayoutLock ParentLock(P);
    ExcludeFromDock();
    // Docking to the left or right makes a horizontal container, to the top or bottom a vertical
    // one.
    if (ADockType == dtLeft || ADockType == dtRight) C = NewObject<TkxHorizContainerDockSite>(Owner());
    else C = NewObject<TkxVertContainerDockSite>(Owner());
    C->AssignOriginalSize(this);
    TkxLayoutLock ContainerLock(C);
    C->IncludeToDock(P, DockType(), I);
    IncludeToDock(C, dtTop, 0);
    // Without an index the side decides: the head type puts the newcomer at 0, before this
    // control, and the other type at 1, after it. A given index is used as it stands.
    if (AIndex == -1) {
      if (ADockType == C->GetHeadDockType()) AControl->IncludeToDock(C, C->GetHeadDockType(), 0);
      else AControl->IncludeToDock(C, C->GetTailDockType(), 1);
    } else {
      AControl->IncludeToDock(C, C->GetHeadDockType(), AIndex);
    }
    C->AdjustChildrenBounds(AControl);
  }
  DoCreateSideContainerNotifications(C);
}

void TkxCustomDockControl::CreateContainerLayout(TkxContainerDockSite* AContainer, TkxCustomDockControl* AControl,
                                                 TkxDockingType ADockType, int AIndex) {
  if (!AContainer) return;
  TkxLayoutLock Lock(AContainer);
  // The index names the item docked against. The tail side inserts after it, the head side in its
  // place: against item 2, tail gives 3, and head gives 2 and moves the item on.
  AContainer->CreateLayout(AControl, ADockType, ADockType == AContainer->GetTailDockType() ? AIndex + 1 : AIndex);
}

void TkxCustomDockControl::AssignOriginalSize(TkxCustomDockControl* AControl) {
  // The size is read first and written back at the end, because SetBounds below can run
  // UpdateOriginalSize and overwrite the fields on the way.
  const int W = AControl->OriginalWidth(), H = AControl->OriginalHeight();
  // Hidden in its hide bar, a control lies against the collapsed container's
  // edge away from the bar, where its alignment leaves it: the same place
  // whether it came to the bar just now, slid back or was hidden at once, so
  // that a form written describes it alike whichever way it went there.
  if (AutoHide() && !Visible() && AutoHideContainer())
    SetBounds(Align() == alRight ? -W : 0, Align() == alBottom ? -H : 0, W, H);
  else
    SetBounds(Left(), Top(), W, H);
  FOriginalWidth = W;
  FOriginalHeight = H;
}

void TkxCustomDockControl::UpdateOriginalSize() {
  // A hidden control or a form being read has no size worth keeping. Otherwise the first host
  // found in this order measures itself and writes to this control, so a page in a tab container
  // remembers the size of the container around it.
  if (IsLoading() || !Visible()) return;
  TkxCustomDockControl* Host = FloatDockSite();
  if (!Host) Host = AutoHideControl();
  if (!Host) Host = AutoSizeHostSite();
  if (!Host) Host = SideContainer();
  if (!Host) Host = TabContainer();
  if (!Host) Host = this;
  Host->UpdateControlOriginalSize(this);
}

void TkxCustomDockControl::UpdateControlOriginalSize(TkxCustomDockControl* AControl) {
  if (TkxCustomDockControl* A = AControl->AutoHideControl()) {
    // The bar's side is kept by the control while it is in the bar, also
    // while it passes out of its tree (its container dissolved around it),
    // when its pages are sized with it all the same.
    TkxDockSite* S = A->AutoHideHostSite();
    TkxDockSiteHideBar* Bar = S ? S->GetHideBarByControl(A) : nullptr;
    const TkxAutoHidePosition Side = Bar ? Bar->GetPosition() : A->AutoHidePosition();
    // In a bar just the depth matters: height for top and bottom, width for left and right. The
    // other direction follows the site.
    switch (Side) {
      case ahpTop:
      case ahpBottom: AControl->FOriginalHeight = Height(); break;
      case ahpLeft:
      case ahpRight: AControl->FOriginalWidth = Width(); break;
      default: break;
    }
    return;
  }
  // Records the size the host was free to have. A control docked left at 200 by 900 stores width
  // 200 and keeps its old original height, say 300, so it floats as 200 by 300. A client stores
  // neither, an undocked one both.
  switch (DockType()) {
    case dtClient: break;
    case dtLeft:
    case dtRight: AControl->FOriginalWidth = Width(); break;
    case dtTop:
    case dtBottom: AControl->FOriginalHeight = Height(); break;
    case dtNone:
      AControl->FOriginalWidth = Width();
      AControl->FOriginalHeight = Height();
      break;
  }
}

void TkxCustomDockControl::StoreDockPosition(const TPoint& Point) {
  FStoredPosition = TkxDockPosition();
  const int I = DockIndex();
  FStoredPosition.DockIndex = I;
  FStoredPosition.DockParent = ParentDockControl();
  if (TkxContainerDockSite* C = Container()) {
    // Children() gives null past the end, so the last item simply has no sibling after it.
    FStoredPosition.SiblingAfter = C->Children(I + 1);
    FStoredPosition.SiblingBefore = I > 0 ? C->Children(I - 1) : nullptr;
    // In a container the type is reduced to its head or tail side, which tells on restoring
    // whether the control goes before or after a sibling.
    FStoredPosition.DockType = DockType() == C->GetTailDockType() ? C->GetTailDockType() : C->GetHeadDockType();
  } else {
    FStoredPosition.DockType = DockType();
  }
  FStoredPosition.OriginalWidth = OriginalWidth();
  FStoredPosition.OriginalHeight = OriginalHeight();
  if (OnStoreDockPosition) OnStoreDockPosition(this, FStoredPosition);
}

void TkxCustomDockControl::RestoreDockPosition(const TPoint& Point) {
  if (OnRestoreDockPosition) OnRestoreDockPosition(this, FStoredPosition);
  // Read after the event, because a handler may have changed the stored position.
  const TkxDockingType T = FStoredPosition.DockType;
  // A target has to be docked or floating, may not lie inside this control, and has to accept it
  // now. The old parent is tried first, then the sibling before, then the one after. If none will
  // do, nothing changes and the stored position is kept.
  auto Accepts = [&](TkxCustomDockControl* C) {
    if (!C || C->IsDescendantOf(this)) return false;
    const TkxDockingState S = C->GetDockingState();
    return (S == dcsDocked || S == dcsFloating) && C->CanDockHost(this, T);
  };
  TkxCustomDockControl* Target = nullptr;
  if (Accepts(FStoredPosition.DockParent)) Target = FStoredPosition.DockParent;
  else if (Accepts(FStoredPosition.SiblingBefore)) Target = FStoredPosition.SiblingBefore;
  else if (Accepts(FStoredPosition.SiblingAfter)) Target = FStoredPosition.SiblingAfter;
  if (!Target) return;
  // The size comes back before docking, so the layout starts from the size the control had in its
  // old place.
  FOriginalHeight = FStoredPosition.OriginalHeight;
  FOriginalWidth = FStoredPosition.OriginalWidth;
  FireStartDocking(Point);
  DockTo(Target, T, FStoredPosition.DockIndex);
  FireEndDocking(FDockingZone, Point);
  // The stored position is used up: the pointers are dropped so that a later restore does not go
  // by an outdated place.
  FStoredPosition.DockParent = FStoredPosition.SiblingAfter = FStoredPosition.SiblingBefore = nullptr;
}

void TkxCustomDockControl::FireStartDocking(const TPoint& P) {
  if (OnStartDocking) OnStartDocking(this, P.x, P.y);
}

void TkxCustomDockControl::FireEndDocking(TkxZone* Zone, const TPoint& P) {
  if (OnEndDocking) OnEndDocking(this, Zone, P.x, P.y);
}

void TkxCustomDockControl::UpdateCaption() {
  if (TkxContainerDockSite* C = Container()) C->UpdateCaption();
  else if (TkxFloatDockSite* F = FloatDockSite()) F->UpdateCaption();
}

void TkxCustomDockControl::DoMaximize() {
  TkxSideContainerDockSite* S = SideContainer();
  if (!S) return;
  // The index is that of the side container's item, so maximizing a page acts on its tab
  // container. A second call on the active item clears it and brings back the normal sizes.
  const int I = SideContainerIndex();
  if (S->ActiveChild() && S->ActiveChild()->DockIndex() == I) S->SetActiveChild(nullptr);
  else S->SetActiveChild(S->Children(I));
}

// ---- zones ----

void kxFreeZones(TkxZoneList& Zones) {
  if (Zones.empty()) return;
  // References held elsewhere are dropped first, and the list is emptied before a zone is deleted,
  // so code that runs meanwhile sees no dying zone. A zone that the keeper takes over is not
  // deleted here.
  kxForgetZones(Zones);
  TkxZoneList Old;
  Old.swap(Zones);
  for (TkxZone* Z : Old)
    if (!TkxZoneKeeper::TakeOver(Z)) delete Z;
}

void TkxCustomDockControl::UpdateDockZones() {
  if (IsDestroying() || Controller()->DeferDockZones(this)) return;
  kxFreeZones(FDockZones);
  const int L = DockLevel();
  const int Base = DockZonesWidth();
  // The control's own zones are the widest, and each level above gets a narrower one. With a base
  // of 20 at level 3 the step is 20 / 3 = 6, giving widths 20, 14 and 8 going up, so the edges of
  // outer sites and inner ones can both be reached.
  int W = Base;
  for (TkxCustomDockControl* H = this; H; H = H->ParentDockControl()) {
    H->CreateDockZones(this, W);
    W -= Base / std::max(1, L);
  }
  if (OnUpdateDockZones) OnUpdateDockZones(this, FDockZones);
  Controller()->DoUpdateDockZones(this);
  // Works on a copy of the list, because handlers that run during the update may change FChildren.
  const std::vector<TkxCustomDockControl*> Kids = FChildren;
  for (TkxCustomDockControl* C : Kids) C->UpdateDockZones();
}

TkxZone* TkxCustomDockControl::GetDockZoneAtPos(TkxCustomDockControl* AControl, const TPoint& P) {
  if (!AControl->Dockable()) return nullptr;
  // The first zone that fits wins. CreateDockZones inserts at the front and the ancestors are
  // asked last, so the narrow zones of the outer sites are tried before the wide ones of this
  // control.
  for (TkxZone* Z : FDockZones)
    if (Z->IsZonePoint(P) && Z->CanDock(AControl)) return Z;
  return nullptr;
}

void TkxCustomDockControl::UpdateResizeZones() {
  if (IsDestroying()) return;
  kxFreeZones(FResizeZones);
  TkxCustomDockControl* Host = AutoHideControl();
  if (!Host) Host = AutoSizeHostSite();
  if (!Host) Host = SideContainer();
  if (!Host) Host = TabContainer();
  if (!Host) Host = this;
  // The host decides which edges can be dragged but puts the zones into this control's list. An
  // auto-hidden control around this one goes before every other host.
  Host->CreateResizeZones(this);
  if (OnUpdateResizeZones) OnUpdateResizeZones(this, FResizeZones);
  Controller()->DoUpdateResizeZones(this);
  const std::vector<TkxCustomDockControl*> Kids = FChildren;
  for (TkxCustomDockControl* C : Kids) C->UpdateResizeZones();
}

void TkxCustomDockControl::CreateDockZones(TkxCustomDockControl* AControl, int AWidth) {
  // The zones describe this host but go into AControl's list, each at the front, so the test order
  // is the reverse of the order below: where a bottom and a left zone overlap at a corner, the
  // bottom one is found first.
  auto Add = [&](TkxZone* Z) { AControl->FDockZones.insert(AControl->FDockZones.begin(), Z); };
  if (TkxLeftZone::ValidateDockZone(this, AControl)) Add(new TkxLeftZone(this, AWidth));
  if (TkxRightZone::ValidateDockZone(this, AControl)) Add(new TkxRightZone(this, AWidth));
  if (TkxTopZone::ValidateDockZone(this, AControl)) Add(new TkxTopZone(this, AWidth));
  if (TkxBottomZone::ValidateDockZone(this, AControl)) Add(new TkxBottomZone(this, AWidth));
}

void TkxCustomDockControl::CreateResizeZones(TkxCustomDockControl* AControl) {
  const int W = ResizeZonesWidth();
  auto Add = [&](TkxZone* Z) { AControl->FResizeZones.insert(AControl->FResizeZones.begin(), Z); };
  // A control in a hide bar gets its own kind of zones, as it is resized from the bar's side and
  // not against neighbours in the layout.
  if (AControl->AutoHide() && dynamic_cast<TkxDockSite*>(AControl->TopMostDockControl())) {
    if (TkxAutoHideRightZone::ValidateResizeZone(this)) Add(new TkxAutoHideRightZone(this, W));
    if (TkxAutoHideLeftZone::ValidateResizeZone(this)) Add(new TkxAutoHideLeftZone(this, W));
    if (TkxAutoHideBottomZone::ValidateResizeZone(this)) Add(new TkxAutoHideBottomZone(this, W));
    if (TkxAutoHideTopZone::ValidateResizeZone(this)) Add(new TkxAutoHideTopZone(this, W));
  } else {
    if (TkxRightZone::ValidateResizeZone(this)) Add(new TkxRightZone(this, W));
    if (TkxLeftZone::ValidateResizeZone(this)) Add(new TkxLeftZone(this, W));
    if (TkxBottomZone::ValidateResizeZone(this)) Add(new TkxBottomZone(this, W));
    if (TkxTopZone::ValidateResizeZone(this)) Add(new TkxTopZone(this, W));
  }
}

TkxZone* TkxCustomDockControl::GetResizeZoneAtPos(const TPoint& P) {
  // P is in screen coordinates, and so is what the zones are tested with. Own zones are tried
  // first, then the parent's, up to the top, so a splitter of an outer container is found from a
  // control inside it.
  if (!CanResizeAtPos(ScreenToClient(P))) return nullptr;
  for (TkxZone* Z : FResizeZones)
    if (Z->IsZonePoint(P)) return Z;
  // Out of its hide bar a control lies above the tree it is docked in: the
  // splitters of its containers, hidden or under it, are not at the pointer.
  if (AutoHide()) return nullptr;
  if (TkxCustomDockControl* Parent = ParentDockControl()) return Parent->GetResizeZoneAtPos(P);
  return nullptr;
}
