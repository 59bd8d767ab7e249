// The custom grid view, its options and styles, view information and cache,
// painter and controller bases, the site window and the shared hit tests.
#include <algorithm>
#include <climits>
#include <stdexcept>

#include "grid/uxgrid.h"
#include "grid/uxgridcells.h"
#include "grid/uxgridcustomization.h"
#include "grid/uxgriddata.h"
#include "grid/uxgridpopup.h"
#include "platform/controls/forms.h"
#include "platform/rtl/strings.h"

// ---------------------------------------------------------------------------
// the view

TuxCustomGridView::TuxCustomGridView(TComponent* AOwner) : TuxControlChildComponent(AOwner) {}

TuxCustomGridView::TuxCustomGridView(TuxGridControl* AControl, bool AssignOwner)
    : TuxControlChildComponent(AControl, AssignOwner) {
  SetTransient(true);
}

// The options come first and, in the destructor, go last: DestroyHandlers runs before
// DestroyOptions. Handler code can therefore read the styles and options as long as a handler
// exists, as GetBackgroundColor does with Styles().
void TuxCustomGridView::InitChildComponent() {
  CreateOptions();
  CreateHandlers();
}

// Unhooks the view while it is still a complete object, so virtual calls still reach the derived
// class. The customization is closed first because that needs the controller, then the control
// drops the focus and the queued changes that refer to this view, and last the pattern, clones,
// level and repository are let go.
void TuxCustomGridView::BeforeDestruction() {
  TuxControlChildComponent::BeforeDestruction();
  if (FController) FController->SetCustomization(false);
  if (TuxGridControl* C = GridControl()) {
    if (C->FocusedView() == this) C->SetFocusedView(nullptr);
    C->RemoveViewChanges(this);
    C->ForgetDragOpen(this);
  }
  if (FPatternGridView) FPatternGridView->RemoveClone(this);
  // The loop runs over a copy because RemoveClone erases from FClones, which would invalidate an
  // iterator into the original.
  for (TuxCustomGridView* Clone : std::vector<TuxCustomGridView*>(FClones)) RemoveClone(Clone);
  // FLevel being set doesn't prove that the level holds this view, so the level is told only when
  // its GridView is this very object.
  if (FLevel && FLevel->GridView() == this) FLevel->GridViewDestroying(this);
  FLevel = nullptr;
  SetRepository(nullptr);
}

TuxCustomGridView::~TuxCustomGridView() {
  // A view deleted without BeforeDestruction still leaves the queue and its
  // level; the focus moves on when it can, and the control forgets the view
  // even when no other view took the focus.
  if (TuxGridControl* C = GridControl()) {
    if (C->FocusedView() == this) C->SetFocusedView(nullptr);
    C->RemoveViewChanges(this);
    C->ForgetDragOpen(this);
  }
  if (FPatternGridView) FPatternGridView->RemoveClone(this);
  if (FLevel && FLevel->GridView() == this) FLevel->GridViewDestroying(this);
  if (TuxGridControl* C = GridControl()) C->ViewDestroyed(this);
  if (FRepository) {
    auto& L = FRepository->FItems;
    L.erase(std::remove(L.begin(), L.end(), this), L.end());
    FRepository = nullptr;
  }
  // Handlers go before options, the reverse of InitChildComponent, so that they don't outlive the
  // options they read.
  DestroyHandlers();
  DestroyOptions();
  // The view doesn't own its listener links. Clearing their GridView keeps a link that is deleted
  // later from calling RemoveListenerLink on a view that no longer exists.
  for (TuxGridListenerLink* L : FListenerLinks) L->GridView = nullptr;
  FListenerLinks.clear();
}

// A detail counts as being destroyed as soon as its master does. As the master answers the same
// way, the question climbs the whole chain of masters.
bool TuxCustomGridView::IsDestroying() const {
  if (TuxControlChildComponent::IsDestroying()) return true;
  TuxCustomGridView* M = MasterGridView();
  return M && M->IsDestroying();
}

TuxGridControl* TuxCustomGridView::GridControl() const { return dynamic_cast<TuxGridControl*>(Control()); }

// Keeps both directions in step: the clone stands in FClones and its FPatternGridView points back
// here. Adding the same clone twice leaves one entry.
void TuxCustomGridView::AddClone(TuxCustomGridView* Clone) {
  if (std::find(FClones.begin(), FClones.end(), Clone) != FClones.end()) return;
  FClones.push_back(Clone);
  Clone->FPatternGridView = this;
}

// A view that isn't in FClones is left untouched, so a view that belongs to another pattern keeps
// its link.
void TuxCustomGridView::RemoveClone(TuxCustomGridView* Clone) {
  auto It = std::find(FClones.begin(), FClones.end(), Clone);
  if (It == FClones.end()) return;
  FClones.erase(It);
  Clone->FPatternGridView = nullptr;
}

// FDataController is null until CreateHandlers has made it and again after DestroyHandlers has
// freed it; these tests answer false in those phases instead of failing.
bool TuxCustomGridView::IsDetail() const { return FDataController && FDataController->GetMasterRelation(); }
bool TuxCustomGridView::IsPattern() const { return FDataController && FDataController->IsPattern(); }
bool TuxCustomGridView::IsMaster() const { return FLevel && FLevel->HasVisibleItems(); }

// The views hold no direct link to their master. It is found through the data: the master data
// controller is owned by the master view, so its Owner gives the view, or null for a view that is
// no detail.
TuxCustomGridView* TuxCustomGridView::MasterGridView() const {
  if (!FDataController) return nullptr;
  TuxCustomDataController* M = FDataController->GetMasterDataController();
  return M ? dynamic_cast<TuxCustomGridView*>(M->Owner()) : nullptr;
}

int TuxCustomGridView::MasterRecordIndex() const {
  return FDataController ? FDataController->GetMasterRecordIndex() : -1;
}

// Translates the master record into a row of the master view. The result is -1 when there is no
// master or no record, and callers test for that before using it as an index, as UnassignValues
// does.
int TuxCustomGridView::MasterRowIndex() const {
  const int RecordIndex = MasterRecordIndex();
  TuxCustomGridView* M = MasterGridView();
  if (RecordIndex < 0 || !M) return -1;
  return M->DataController()->GetRowIndexByRecordIndex(RecordIndex, false);
}

// Looks at masters of any depth, starting with the direct one, so a view is not a detail of
// itself.
bool TuxCustomGridView::IsDetailOf(TuxCustomGridView* View) const {
  if (!View) return false;
  for (TuxCustomGridView* M = MasterGridView(); M; M = M->MasterGridView())
    if (M == View) return true;
  return false;
}

bool TuxCustomGridView::IsClone(TuxCustomGridView* View) const {
  return std::find(FClones.begin(), FClones.end(), View) != FClones.end();
}

TuxGridSite* TuxCustomGridView::Site() const { return FViewInfo ? FViewInfo->Site() : nullptr; }

TuxLookAndFeelPainterClass TuxCustomGridView::LookAndFeelPainter() const {
  if (Control()) return Control()->LookAndFeel()->GetPainter();
  return TuxStandardLookAndFeelPainter::Instance();
}

bool TuxCustomGridView::IsFocused() const { return GridControl() && GridControl()->FocusedView() == this; }

void TuxCustomGridView::SetFocused(bool Value) {
  if (Value == IsFocused() || !GridControl()) return;
  GridControl()->SetFocusedView(Value ? this : nullptr);
}

// Takes three locks: the control's, the view's own count and the data controller's. Each call
// needs exactly one EndUpdate or CancelUpdate, also when an exception passes, which is why callers
// here release the lock in both the catch block and the normal path.
void TuxCustomGridView::BeginUpdate() {
  if (GridControl()) GridControl()->BeginUpdate();
  ++FUpdateLockCount;
  if (FDataController) FDataController->BeginInfoUpdate();
}

void TuxCustomGridView::EndUpdate() {
  if (FDataController) FDataController->EndInfoUpdate();
  if (FUpdateLockCount > 0) {
    // The postponed synchronization runs while the count is still 1. Synchronize on a pattern
    // calls BeginUpdate and EndUpdate itself, taking the count from 1 to 2 and back, and the inner
    // EndUpdate sees 2 and does nothing more. Decremented first, the inner call would see 1 with
    // the flag still set and start Synchronize again.
    if (FUpdateLockCount == 1 && FSynchronizationNeeded) Synchronize(false);
    --FUpdateLockCount;
  }
  if (GridControl()) GridControl()->EndUpdate();
}

// Like EndUpdate, but a synchronization postponed under the lock is dropped, not run, once the
// last lock goes. CheckSynchronizationAssign relies on this.
void TuxCustomGridView::CancelUpdate() {
  if (FDataController) FDataController->EndInfoUpdate();
  if (FUpdateLockCount > 0)
    if (--FUpdateLockCount == 0) FSynchronizationNeeded = false;
  if (GridControl()) GridControl()->CancelUpdate();
}

// Takes over Change in every case, so the caller must not touch it afterwards. While the view
// loads, is being destroyed or is calculating its layout, the change is deleted and false
// returned. Otherwise the grid control queues it, or, without a grid control, it is executed at
// once.
bool TuxCustomGridView::PostChange(TuxCustomGridChange* Change) {
  if (IsLoading() || IsDestroying() || !FViewInfo || FViewInfo->IsCalculating()) {
    delete Change;
    return false;
  }
  if (TuxGridControl* C = GridControl()) {
    C->AddChange(Change);
  } else {
    // The owning pointer frees the change even when Execute raises.
    std::unique_ptr<TuxCustomGridChange> Owned(Change);
    Change->Control = nullptr;
    Change->Execute();
  }
  return true;
}

// With OwnOnly the change names this view; without it the change carries null, which ties it to no
// single view.
void TuxCustomGridView::LayoutChanged(bool OwnOnly) {
  PostChange(new TuxGridLayoutChange(OwnOnly ? this : nullptr));
}

// Without a grid control the change is limited to this view, whatever the caller asked for.
void TuxCustomGridView::SizeChanged(bool OwnViewOnly, bool KeepMasterCache) {
  PostChange(new TuxGridSizeChange(this, KeepMasterCache, OwnViewOnly || !GridControl()));
}

void TuxCustomGridView::ViewChanged() { PostChange(new TuxGridViewChange(this)); }

void TuxCustomGridView::ViewChanged(const TRect& R) {
  if (IsRectEmpty(&(R))) return;
  PostChange(new TuxGridViewChange(this, R));
}

// A layout or size change is posted for vcLayout and vcSize; vcProperty merely synchronizes.
// Because the lock is held, Synchronize(true) just notes that it is needed, and EndUpdate carries
// it out. DoChanged tells the controller after the lock is released, so it sees the view with its
// own lock already given back.
void TuxCustomGridView::Changed(TuxGridViewChangeKind ChangeKind) {
  if (FDataController && FDataController->IsProviderLocked()) return;
  BeginUpdate();
  try {
    if (ChangeKind == vcLayout) LayoutChanged(true);
    if (ChangeKind == vcSize) SizeChanged(false, false);
    Synchronize(true);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  DoChanged(ChangeKind);
}

void TuxCustomGridView::DoChanged(TuxGridViewChangeKind) {
  if (FController) FController->ViewChanged();
}

// A clone asks its pattern, and so on upwards; the clone's own FSynchronization has no say while
// it has a pattern.
bool TuxCustomGridView::Synchronization() const {
  return FPatternGridView ? FPatternGridView->Synchronization() : FSynchronization;
}

// On a pattern, switching on pushes the current settings to the clones, and switching off also
// cancels a synchronization that is still waiting for the last lock to go.
void TuxCustomGridView::SetSynchronization(bool Value) {
  if (Value == FSynchronization) return;
  FSynchronization = Value;
  if (!IsPattern()) return;
  if (Value)
    Synchronize(true);
  else
    FSynchronizationNeeded = false;
}

bool TuxCustomGridView::IsSynchronizationActive() const {
  return Synchronization() || ComponentState().Contains(csDesigning);
}

// Settings travel in two directions. A pattern gives its settings to all its clones. A clone gives
// its settings to the pattern, which then, in its own SynchronizeWith, passes them on to the
// clones. The clone that began this is skipped on the way back, because FSynchronizing is still
// set on it. A view with FSynchronizationAssignNeeded set sends nothing, as its own settings are
// out of date.
void TuxCustomGridView::Synchronize(bool CanPostpone) {
  if (IsLoading() || IsDestroying() || !Control() || !IsSynchronizationActive() || FAssigningPattern ||
      FSynchronizationAssignNeeded)
    return;
  if (CanPostpone && IsUpdateLocked()) {
    FSynchronizationNeeded = true;
    return;
  }
  FSynchronizing = true;
  try {
    if (IsPattern()) {
      BeginUpdate();
      try {
        for (TuxCustomGridView* C : std::vector<TuxCustomGridView*>(FClones)) C->SynchronizeWith(this);
      } catch (...) {
        EndUpdate();
        throw;
      }
      EndUpdate();
    } else if (FPatternGridView) {
      FPatternGridView->SynchronizeWith(this);
    }
  } catch (...) {
    // Both flags are cleared on failure too. FSynchronizing left set would make SynchronizeWith
    // refuse later settings, and FSynchronizationNeeded left set would repeat the failed run at
    // the next EndUpdate.
    FSynchronizing = false;
    FSynchronizationNeeded = false;
    throw;
  }
  FSynchronizing = false;
  FSynchronizationNeeded = false;
}

// Takes over the settings of Source, at once or later. The assignment is put off only when
// postponing is switched on and this view is neither a pattern nor visible; then
// FSynchronizationAssignNeeded records the debt for CheckSynchronizationAssign.
void TuxCustomGridView::SynchronizeWith(TuxCustomGridView* Source) {
  if (!IsSynchronizationActive() || FSynchronizing || FAssigningPattern) return;
  if (!FOptionsBehavior->PostponedSynchronization() || IsPattern() || IsVisible()) {
    BeginUpdate();
    try {
      // The property setters run by AssignPattern call Changed, which calls Synchronize. This flag
      // makes those calls return, so half-assigned settings are not sent back to the source.
      FAssigningPattern = true;
      try {
        AssignPattern(Source);
      } catch (...) {
        FAssigningPattern = false;
        throw;
      }
      // Must be cleared before the next step: Synchronize returns at once while FAssigningPattern
      // is set, and a pattern could not pass the new settings on to its clones.
      FAssigningPattern = false;
      if (IsPattern()) Synchronize(true);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    FSynchronizationAssignNeeded = false;
  } else {
    FSynchronizationAssignNeeded = true;
  }
}

// Settles an assignment that SynchronizeWith put off. Nothing happens without such a debt or
// without a pattern to take the settings from.
void TuxCustomGridView::CheckSynchronizationAssign() {
  if (!FSynchronizationAssignNeeded || !FPatternGridView) return;
  BeginUpdate();
  try {
    const bool Saved = FSynchronizationAssignNeeded;
    // Cleared before the call because SynchronizeWith sets the flag itself if it has to postpone
    // again; clearing it afterwards would lose that.
    FSynchronizationAssignNeeded = false;
    // SynchronizeWith runs its assignment when the view is shown; a still
    // hidden view keeps waiting.
    const bool WasPostponed = FOptionsBehavior->PostponedSynchronization();
    FOptionsBehavior->SetPostponedSynchronization(false);
    try {
      SynchronizeWith(FPatternGridView);
    } catch (...) {
      FOptionsBehavior->SetPostponedSynchronization(WasPostponed);
      FSynchronizationAssignNeeded = Saved;
      throw;
    }
    FOptionsBehavior->SetPostponedSynchronization(WasPostponed);
  } catch (...) {
    CancelUpdate();
    throw;
  }
  // The settings have just come from the pattern. CancelUpdate drops a synchronization noted under
  // this lock, where EndUpdate would send the same settings back to the pattern.
  CancelUpdate();
}

void TuxCustomGridView::AssignPattern(TuxCustomGridView* Source) { AssignViewProperties(Source); }

// The returned link belongs to the caller. The view remembers it just to clear its GridView later;
// deleting the link takes it off the list again through its destructor.
TuxGridListenerLink* TuxCustomGridView::AddListenerLink() {
  auto* L = new TuxGridListenerLink(this);
  FListenerLinks.push_back(L);
  return L;
}

void TuxCustomGridView::RemoveListenerLink(TuxGridListenerLink* Link) {
  Link->GridView = nullptr;
  FListenerLinks.erase(std::remove(FListenerLinks.begin(), FListenerLinks.end(), Link), FListenerLinks.end());
}

TuxGridListenerLink::~TuxGridListenerLink() {
  if (GridView) GridView->RemoveListenerLink(this);
}

// StoringName, when set, stands in for the component name during storing and restoring;
// CreateStoredObjectEx tests it too before it names objects.
AnsiString TuxCustomGridView::GetObjectName() { return StoringName.empty() ? Name() : StoringName; }

bool TuxCustomGridView::GetStoredProperties(TStrings* AProperties) {
  AProperties->Add("Version");
  if (OnGetStoredProperties) OnGetStoredProperties(this, AProperties);
  return true;
}

// The handler runs after the built-in value is set, so it can supply its own names and can also
// replace the value of "Version".
void TuxCustomGridView::GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) {
  if (AName == "Version") AValue = Variant(1);
  if (OnGetStoredPropertyValue) OnGetStoredPropertyValue(this, AName, AValue);
}

void TuxCustomGridView::SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) {
  if (AName == "Version") {
    try {
      StoredVersion = AValue.AsInteger();
    } catch (const Exception&) {
      StoredVersion = 0;  // an unreadable version counts as none
    }
  }
  if (OnSetStoredPropertyValue) OnSetStoredPropertyValue(this, AName, AValue);
}

// Accepts version 1 and nothing else: 0 and 2 both raise EuxStoreError. Other property names pass
// without a check.
void TuxCustomGridView::CheckStoredPropertyValue(const AnsiString& AName, const Variant& AValue) {
  if (AName != "Version") return;
  const int V = AValue.AsInteger();
  if (V < 1 || V > 1)
    throw EuxStoreError("The stored settings of \"" + GetObjectName() + "\" have version " + IntToStr(V) +
                        "; this program reads version 1");
}

// Creates an object for stored data, names it and lets the user's handler set it up. Naming takes
// place only while StoringName is empty. CreateStoredObject may return null; the naming and
// DoInitStoredObject both pass over that, and null is returned.
TObject* TuxCustomGridView::CreateStoredObjectEx(const AnsiString& AObjectName, const AnsiString& AClassName) {
  TObject* O = CreateStoredObject(AObjectName, AClassName);
  try {
    if (auto* C = dynamic_cast<TComponent*>(O))
      if (StoringName.empty()) C->SetName(AObjectName);
    DoInitStoredObject(O);
  } catch (...) {
    // A stored name that is no component name: the object goes again.
    if (O) DeleteStoredObject(O);
    throw;
  }
  return O;
}

void TuxCustomGridView::DoInitStoredObject(TObject* AObject) {
  if (AObject && OnInitStoredObject) OnInitStoredObject(this, AObject);
}

// A source that is a grid view is copied under one update lock, so the many property setters lead
// to one refresh at the end. The data controller is copied in BeforeAssign and AfterAssign, around
// the view properties. Any other source is left to the base class.
void TuxCustomGridView::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TuxCustomGridView*>(Source)) {
    BeginUpdate();
    try {
      BeforeAssign(S);
      AssignViewProperties(S);
      AfterAssign(S);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
  } else {
    TuxControlChildComponent::Assign(Source);
  }
}

void TuxCustomGridView::BeforeAssign(TuxCustomGridView* Source) { FDataController->Assign(Source->FDataController); }
void TuxCustomGridView::AfterAssign(TuxCustomGridView* Source) { FDataController->Assign(Source->FDataController); }

// Used both by Assign and, through AssignPattern, by synchronization. It copies no data
// controller, so a clone that takes over its pattern's settings keeps its own data.
void TuxCustomGridView::AssignViewProperties(TuxCustomGridView* Source) {
  FBackgroundBitmaps->Assign(Source->FBackgroundBitmaps);
  SetDragMode(Source->DragMode());
  FOptionsBehavior->Assign(Source->FOptionsBehavior);
  FOptionsData->Assign(Source->FOptionsData);
  FOptionsSelection->Assign(Source->FOptionsSelection);
  FOptionsView->Assign(Source->FOptionsView);
  SetPopupMenu(Source->PopupMenu());
  FStyles->Assign(Source->FStyles);
  // The field is written directly. SetSynchronization would start a synchronization in the middle
  // of the copying when this view is a pattern.
  FSynchronization = Source->FSynchronization;
  SetEvent(OnCustomization, Source->OnCustomization);
  // The mouse, key and drag events live on the site, not on the view. Copy takes a pointer to such
  // a member and moves the handler from the source's site to this one.
  auto Copy = [this, Source](auto Member) { SetSiteEvent(Member, Source->SiteEvent(Member)); };
  Copy(&TuxGridSite::OnDblClick);
  Copy(&TuxGridSite::OnDragDrop);
  Copy(&TuxGridSite::OnDragOver);
  Copy(&TuxGridSite::OnEndDrag);
  SetEvent(OnGetStoredProperties, Source->OnGetStoredProperties);
  SetEvent(OnGetStoredPropertyValue, Source->OnGetStoredPropertyValue);
  SetEvent(OnSetStoredPropertyValue, Source->OnSetStoredPropertyValue);
  SetEvent(OnInitStoredObject, Source->OnInitStoredObject);
  Copy(&TuxGridSite::OnKeyDown);
  Copy(&TuxGridSite::OnKeyPress);
  Copy(&TuxGridSite::OnKeyUp);
  Copy(&TuxGridSite::OnMouseDown);
  Copy(&TuxGridSite::OnMouseEnter);
  Copy(&TuxGridSite::OnMouseLeave);
  Copy(&TuxGridSite::OnMouseMove);
  Copy(&TuxGridSite::OnMouseUp);
  Copy(&TuxGridSite::OnMouseWheel);
  Copy(&TuxGridSite::OnMouseWheelDown);
  Copy(&TuxGridSite::OnMouseWheelUp);
  Copy(&TuxGridSite::OnStartDrag);
  UpdateAfterLoad();
}

TDragMode TuxCustomGridView::DragMode() const { return Site() ? Site()->DragMode() : dmManual; }

// The drag mode is kept by the site, so without a site the value is not stored and DragMode keeps
// answering dmManual.
void TuxCustomGridView::SetDragMode(TDragMode Value) {
  TuxGridSite* S = Site();
  if (!S || S->DragMode() == Value) return;
  S->SetDragMode(Value);
  Changed(vcProperty);
}

TComponent* TuxCustomGridView::PopupMenu() const { return Site() ? Site()->PopupMenu() : nullptr; }

void TuxCustomGridView::SetPopupMenu(TComponent* Value) {
  TuxGridSite* S = Site();
  if (!S || S->PopupMenu() == Value) return;
  S->SetPopupMenu(Value);
  Changed(vcProperty);
}

void TuxCustomGridView::Loaded() {
  TuxControlChildComponent::Loaded();
  AfterLoaded();
  FDataController->Loaded();
  UpdateAfterLoad();
}

void TuxCustomGridView::Notification(TComponent* AComponent, TOperation Operation) {
  TuxControlChildComponent::Notification(AComponent, Operation);
  // By index, the bound read again: an option told may change the list. Every
  // component of the form tells every view, so no copy of the list is made.
  for (std::size_t i = 0; i < FOptionsList.size(); ++i) FOptionsList[i]->Notification(AComponent, Operation);
  // Answers the FreeNotification call in SetControl: when the storage control goes, the pointer to
  // it must not stay behind.
  if (Operation == opRemove && AComponent == FStorageControl) FStorageControl = nullptr;
}

// The ties to the old control are cut before the base class changes Control(), because Control()
// and GridControl() still have to return the old one for that. The ties to the new control are
// made afterwards.
void TuxCustomGridView::SetControl(TuxControl* Value) {
  if (Value == Control()) return;
  if (Control()) {
    Control()->RemoveFontListener(FStyles);
    if (Site() && Site()->Owner() == Control()) Control()->RemoveComponent(Site());
    if (TuxGridControl* C = GridControl()) C->RemoveViewChanges(this);
  }
  TuxControlChildComponent::SetControl(Value);
  if (Value) {
    auto* G = dynamic_cast<TuxGridControl*>(Value);
    // The first grid control a view is put on becomes its storage control, and later moves don't
    // replace it. Views in a repository and transient views get none.
    if (!FStorageControl && !FRepository && G && !ComponentState().Contains(csTransient)) {
      FStorageControl = G;
      G->FreeNotification(this);
    }
    // The control keeps the site among its components while the view is on it.
    if (Site() && !Site()->Owner()) Value->InsertComponent(Site());
    Value->AddFontListener(FStyles);
  }
}

void TuxCustomGridView::GetFakeComponentLinks(std::vector<TComponent*>& List) {
  TuxControlChildComponent::GetFakeComponentLinks(List);
  if (auto* Owner = dynamic_cast<IuxGridDataControllerOwner*>(FDataController)) Owner->GetFakeComponentLinks(List);
  if (FStyles) FStyles->GetFakeComponentLinks(List);
}

// The update lock is taken after the base class has begun updating and, in Updated, released
// before the base class ends it, so the two stay properly nested.
void TuxCustomGridView::Updating() {
  TuxControlChildComponent::Updating();
  BeginUpdate();
}

void TuxCustomGridView::Updated() {
  EndUpdate();
  TuxControlChildComponent::Updated();
}

// Keeps the FRepository field and the repository's FItems in agreement, and a view stands in one
// repository at most. Leaving the old one also drops the changes queued for this view in the grid
// control.
void TuxCustomGridView::SetRepository(TuxGridViewRepository* Value) {
  if (Value == FRepository) return;
  if (TuxGridViewRepository* Old = FRepository) {
    FRepository = nullptr;
    Old->FItems.erase(std::remove(Old->FItems.begin(), Old->FItems.end(), this), Old->FItems.end());
    if (TuxGridControl* C = GridControl()) C->RemoveViewChanges(this);
  }
  if (Value) {
    Value->FItems.push_back(this);
    FRepository = Value;
    // A view of a repository shows no data of its own.
    if (FDataController) FDataController->SetPatternMasterRelation(nullptr, true);
  }
}

// Owns its views and frees them from the back. Each view normally takes itself out of FItems
// through SetRepository(nullptr) in its BeforeDestruction. The entry is popped here only if it is
// still last, which guarantees that the loop ends; the freed pointer is compared, not followed.
TuxGridViewRepository::~TuxGridViewRepository() {
  while (!FItems.empty()) {
    TuxCustomGridView* V = FItems.back();
    V->Free();  // the view leaves the list as it goes
    if (!FItems.empty() && FItems.back() == V) FItems.pop_back();
  }
}

// Refuses a null class, a class that is no grid view and one without a Create function, since the
// result is cast without a check. The new view is owned by the repository's owner, not by the
// repository, and that is the owner GetChildren compares with Root.
TuxCustomGridView* TuxGridViewRepository::CreateItem(TClass ViewClass) {
  if (!ViewClass || !ViewClass->InheritsFrom(TuxCustomGridView::StaticClass()) || !ViewClass->Create)
    throw EInvalidOperation("Cannot create a view of class " + AnsiString(ViewClass ? ViewClass->Name : "(none)"));
  auto* V = static_cast<TuxCustomGridView*>(ViewClass->Create(Owner()));
  V->SetRepository(this);
  return V;
}

void TuxGridViewRepository::GetChildren(TGetChildProc Proc, TComponent* Root) {
  TuxComponent::GetChildren(Proc, Root);
  for (TuxCustomGridView* V : FItems)
    if (V->Owner() == Root && !V->ComponentState().Contains(csTransient)) Proc(V);
}

void TuxCustomGridView::RunLayoutCustomization() {
  if (FController) FController->SetCustomization(true);
}

void TuxCustomGridView::SynchronizeClones() {
  for (TuxCustomGridView* C : std::vector<TuxCustomGridView*>(FClones)) C->SynchronizeClones();
}

// CanFocus and IsVisible share the rules of IsVisibleEx and differ in what they ask the level:
// IsVisibleInTree here, IsShown there. Without a level both are false.
bool TuxCustomGridView::CanFocus() { return IsVisibleEx(FLevel && FLevel->IsVisibleInTree()); }
bool TuxCustomGridView::IsSiteTabStop() { return GridControl() && GridControl()->SitesTabStop(); }
bool TuxCustomGridView::IsShowable() { return (IsVisible() || IsPattern()) && Control(); }

// A pattern is never visible, as it only holds settings for its clones. A top view is as visible
// as its level. A detail also needs a visible master that currently shows this very detail, and
// since the master's IsVisible comes back here, every master up to the top must pass.
bool TuxCustomGridView::IsVisibleEx(bool LevelVisible) {
  if (!LevelVisible || IsPattern()) return false;
  TuxCustomGridView* M = MasterGridView();
  if (!M) return true;
  return M->IsVisible() && M->IsDetailVisible(this);
}

bool TuxCustomGridView::IsControlFocused() { return Control() && Control()->Focused(); }
bool TuxCustomGridView::IsVisible() { return !IsDestroying() && IsVisibleEx(FLevel && FLevel->IsShown()); }

// On gaining the focus the data controller is told before the controller, so the controller acts
// on data that already knows. ViewFocused gets false, which keeps the master from being told
// through DetailFocused.
void TuxCustomGridView::FocusChanged(bool Focused) {
  if (Focused) {
    if (FDataController) FDataController->FocusReceived();
    if (FController) {
      FController->FocusReceived();
      FController->ViewFocused(false);
    }
  } else if (FController) {
    FController->FocusLost();
    FController->ViewLostFocus();
  }
}

// The tab stop is adjusted only when the site already has a parent; otherwise
// TuxGridSite::SetParent does it when the site is put on one.
void TuxCustomGridView::SetLevel(TuxGridLevel* Value) {
  if (Value == FLevel) return;
  FLevel = Value;
  if (TuxGridSite* S = Site())
    if (Value && S->Parent()) UpdateFocusability(Value->IsTop());
}

void TuxCustomGridView::UpdateFocusability(bool Focusable) {
  if (TuxGridSite* S = Site()) S->SetTabStop(Focusable && IsSiteTabStop());
}

// Lets the master react when the data of one of its details changes. It stays silent while the
// master is locked or this data controller's info updates are locked, and the view must still be
// listed as a clone of its pattern.
void TuxCustomGridView::DataChanged(TuxUpdateControlInfo* Info) {
  if (IsLoading() || IsDestroying() || IsPattern() || !dynamic_cast<TuxDataChangedInfo*>(Info)) return;
  TuxCustomGridView* M = MasterGridView();
  if (FPatternGridView && M && !M->IsUpdateLocked() && FDataController->GetInfoLockCount() == 0 &&
      FPatternGridView->IsClone(this))
    M->DetailDataChanged(this);
}

void TuxCustomGridView::LayoutOrSizeChanged(bool OwnViewOnly, bool KeepMasterCache) {
  if (LayoutAffectsSize())
    SizeChanged(OwnViewOnly, KeepMasterCache);
  else
    LayoutChanged(OwnViewOnly);
}

void TuxCustomGridView::DoCustomization() {
  if (OnCustomization) OnCustomization(this);
}

// Makes the parts from the classes the virtual getters name. The view info comes late because it
// creates the site, so Site() is null for the parts before it. A missing class or a failed
// creation raises for every part but the cache, which is optional; code that uses ViewInfoCache
// has to allow for null.
void TuxCustomGridView::CreateHandlers() {
  auto Make = [this](TClass C) {
    TObject* O = C ? C->Create(this) : nullptr;
    if (!O) throw EInvalidOperation("Cannot create the view's part " + AnsiString(C ? C->Name : "(none)"));
    return O;
  };
  FController = static_cast<TuxCustomGridController*>(Make(GetControllerClass()));
  FDataController = static_cast<TuxCustomDataController*>(Make(GetDataControllerClass()));
  InitDataController();
  FPainter = static_cast<TuxCustomGridPainter*>(Make(GetPainterClass()));
  FViewData = static_cast<TuxCustomGridViewData*>(Make(GetViewDataClass()));
  FViewInfo = static_cast<TuxCustomGridViewInfo*>(Make(GetViewInfoClass()));
  if (TClass C = GetViewInfoCacheClass()) FViewInfoCache = static_cast<TuxCustomGridViewInfoCache*>(C->Create(this));
}

// The data controller goes first, so it can't report updates to parts already freed. The view info
// frees the site with it, therefore the control must give up the site as a component beforehand.
void TuxCustomGridView::DestroyHandlers() {
  FreeAndNil(FDataController);
  FreeAndNil(FViewInfoCache);
  if (Control() && Site() && Site()->Owner() == Control()) Control()->RemoveComponent(Site());
  FreeAndNil(FViewInfo);
  FreeAndNil(FViewData);
  FreeAndNil(FPainter);
  FreeAndNil(FController);
}

void TuxCustomGridView::InitDataController() {
  FDataController->OnUpdateControl = TuxUpdateControlEvent(this, &TuxCustomGridView::DataControllerUpdate);
}

void TuxCustomGridView::CreateOptions() {
  FBackgroundBitmaps = static_cast<TuxCustomGridBackgroundBitmaps*>(GetBackgroundBitmapsClass()->Create(this));
  FOptionsBehavior = static_cast<TuxCustomGridOptionsBehavior*>(GetOptionsBehaviorClass()->Create(this));
  FOptionsData = static_cast<TuxCustomGridOptionsData*>(GetOptionsDataClass()->Create(this));
  FOptionsSelection = static_cast<TuxCustomGridOptionsSelection*>(GetOptionsSelectionClass()->Create(this));
  FOptionsView = static_cast<TuxCustomGridOptionsView*>(GetOptionsViewClass()->Create(this));
  FStyles = static_cast<TuxCustomGridViewStyles*>(GetStylesClass()->Create(this));
}

// The styles are a font listener of the control. They are taken off its list before they are
// freed, or a font change would reach a dead object.
void TuxCustomGridView::DestroyOptions() {
  if (Control() && FStyles) Control()->RemoveFontListener(FStyles);
  FreeAndNil(FStyles);
  FreeAndNil(FOptionsView);
  FreeAndNil(FOptionsSelection);
  FreeAndNil(FOptionsData);
  FreeAndNil(FOptionsBehavior);
  FreeAndNil(FBackgroundBitmaps);
}

// A derived view replaces a part by overriding the matching getter. CreateHandlers and
// CreateOptions cast the created object without a check, so the class returned must descend from
// the one named here.
TClass TuxCustomGridView::GetControllerClass() { return TuxCustomGridController::StaticClass(); }
TClass TuxCustomGridView::GetPainterClass() { return TuxCustomGridPainter::StaticClass(); }
TClass TuxCustomGridView::GetBackgroundBitmapsClass() { return TuxCustomGridBackgroundBitmaps::StaticClass(); }
TClass TuxCustomGridView::GetOptionsBehaviorClass() { return TuxCustomGridOptionsBehavior::StaticClass(); }
TClass TuxCustomGridView::GetOptionsDataClass() { return TuxCustomGridOptionsData::StaticClass(); }
TClass TuxCustomGridView::GetOptionsSelectionClass() { return TuxCustomGridOptionsSelection::StaticClass(); }
TClass TuxCustomGridView::GetOptionsViewClass() { return TuxCustomGridOptionsView::StaticClass(); }
TClass TuxCustomGridView::GetStylesClass() { return TuxCustomGridViewStyles::StaticClass(); }

// ---------------------------------------------------------------------------
// registry of views

namespace {
TuxGridRegisteredViews* gRegisteredViews = nullptr;
TGridHitTests* gHitTests = nullptr;
bool StartsWithDB(const AnsiString& S) { return S.size() >= 2 && S[0] == 'D' && S[1] == 'B'; }
}  // namespace

// Puts descriptions that begin with "DB" behind all others and leaves the order within each group
// to the base class. For instance "DB Table" comes after "Table" because DB1 is true and DB2
// false, which gives 1. The test is case-sensitive.
int TuxGridRegisteredViews::CompareItems(int Index1, int Index2) const {
  const bool DB1 = StartsWithDB(GetDescription(Index1)), DB2 = StartsWithDB(GetDescription(Index2));
  if (DB1 != DB2) return DB1 ? 1 : -1;
  return TuxRegisteredClasses::CompareItems(Index1, Index2);
}

TuxGridRegisteredViews* uxGridRegisteredViews() { return gRegisteredViews; }
TGridHitTests* GridHitTests() { return gHitTests; }

// A second call keeps the existing registries. Until the first call, and again after
// uxGridFreeRegistries, both access functions return null.
void uxGridCreateRegistries() {
  if (!gRegisteredViews) gRegisteredViews = new TuxGridRegisteredViews();
  if (!gHitTests) gHitTests = new TGridHitTests();
}

void uxGridFreeRegistries() {
  delete gRegisteredViews;
  gRegisteredViews = nullptr;
  delete gHitTests;
  gHitTests = nullptr;
}

// ---------------------------------------------------------------------------
// options and styles

TuxCustomGridOptions::TuxCustomGridOptions(TuxCustomGridView* AGridView)
    : TuxInterfacedPersistent(AGridView), FGridView(AGridView) {
  // Options register themselves with the view, so that Notification can tell them about removed
  // components. The destructor takes them off again.
  if (FGridView) FGridView->OptionsList().push_back(this);
}

TuxCustomGridOptions::~TuxCustomGridOptions() {
  if (FGridView) {
    auto& L = FGridView->OptionsList();
    L.erase(std::remove(L.begin(), L.end(), this), L.end());
  }
}

// Ends the chain of Assign calls: each derived class copies its own values and then calls this.
// Any source of the options family is accepted even if its exact class differs; other sources go
// to the base class.
void TuxCustomGridOptions::Assign(TPersistent* Source) {
  if (dynamic_cast<TuxCustomGridOptions*>(Source)) return;
  TuxInterfacedPersistent::Assign(Source);
}

void TuxCustomGridOptions::Changed(TuxGridViewChangeKind ChangeKind) {
  if (FGridView) FGridView->Changed(ChangeKind);
}

TuxCustomGridBackgroundBitmaps::~TuxCustomGridBackgroundBitmaps() {
  for (TBitmap* B : FItems) delete B;
}

// Creates bitmaps on demand. Asking for index 2 of an empty list grows it to three slots but
// creates only the bitmap in slot 2, so slots 0 and 1 stay null and users of FItems must expect
// that. A negative index gives null. OnChange is attached so that edits to the bitmap reach
// BitmapChanged.
TBitmap* TuxCustomGridBackgroundBitmaps::GetValue(int Index) {
  if (Index < 0) return nullptr;
  if (Index >= Count()) FItems.resize(Index + 1, nullptr);
  if (!FItems[Index]) {
    FItems[Index] = new TBitmap();
    FItems[Index]->OnChange = TNotifyEvent(this, &TuxCustomGridBackgroundBitmaps::BitmapChanged);
  }
  return FItems[Index];
}

// Index must be 0 or more, because GetValue returns null for a negative one.
void TuxCustomGridBackgroundBitmaps::SetValue(int Index, TBitmap* Value) { GetValue(Index)->Assign(Value); }

TBitmap* TuxCustomGridBackgroundBitmaps::GetDefaultBitmap(int Index) {
  const int StyleIndex = GetBitmapStyleIndex(Index);
  if (StyleIndex < 0 || !GridView() || !GridView()->Styles()) return nullptr;
  return GridView()->Styles()->GetBitmap(StyleIndex);
}

// The view's own bitmap wins when it exists and has content; otherwise the one of the matching
// style is used, which may be null. DrawBackground then fills with the background color.
TBitmap* TuxCustomGridBackgroundBitmaps::GetBitmap(int Index) {
  TBitmap* B = Entry(Index);
  if (B && !B->Empty()) return B;
  return GetDefaultBitmap(Index);
}

void TuxCustomGridBackgroundBitmaps::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TuxCustomGridBackgroundBitmaps*>(Source)) SetBackground(S->Background());
  TuxCustomGridOptions::Assign(Source);
}

// A clone follows its pattern, and its own field counts only when it has none. Assign reads the
// source through this method, so copying from a clone yields the value in effect, not its unused
// field.
bool TuxCustomGridOptionsBehavior::PostponedSynchronization() const {
  TuxCustomGridView* V = GridView();
  if (V && V->PatternGridView()) return V->PatternGridView()->OptionsBehavior()->PostponedSynchronization();
  return FPostponedSynchronization;
}

void TuxCustomGridOptionsBehavior::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TuxCustomGridOptionsBehavior*>(Source))
    FPostponedSynchronization = S->PostponedSynchronization();
  TuxCustomGridOptions::Assign(Source);
}

// The site keeps the value; ssBoth is what a view without a site reports.
TScrollStyle TuxCustomGridOptionsView::ScrollBars() const {
  TuxGridSite* S = GridView() ? GridView()->Site() : nullptr;
  return S ? S->ScrollBars() : ssBoth;
}

void TuxCustomGridOptionsView::SetScrollBars(TScrollStyle Value) {
  TuxGridSite* S = GridView() ? GridView()->Site() : nullptr;
  if (!S || S->ScrollBars() == Value) return;
  S->SetScrollBars(Value);
  Changed(vcProperty);
}

void TuxCustomGridOptionsView::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TuxCustomGridOptionsView*>(Source)) SetScrollBars(S->ScrollBars());
  TuxCustomGridOptions::Assign(Source);
}

// The base class knows no view. Each method here copes with null, and a derived class such as
// TuxCustomGridViewStyles supplies the view.
TuxCustomGridView* TuxCustomGridStyles::GetGridView() const { return nullptr; }

TuxLookAndFeelPainterClass TuxCustomGridStyles::LookAndFeelPainter() const {
  TuxCustomGridView* V = GetGridView();
  return V ? V->LookAndFeelPainter() : TuxStandardLookAndFeelPainter::Instance();
}

// A style can bring another font, which affects measured heights, hence vcSize and not just a
// repaint. The links are refreshed first because the styles in use may now belong to other
// components.
void TuxCustomGridStyles::Changed(int) {
  if (TuxCustomGridView* V = GetGridView()) {
    V->UpdateFakeLinks();
    V->Changed(vcSize);
  }
}

// Collects the components that own the styles and style sheet in use. The view's own owner is left
// out, and a component owning several styles is listed once.
void TuxCustomGridStyles::GetFakeComponentLinks(std::vector<TComponent*>& List) {
  TuxCustomGridView* V = GetGridView();
  auto Add = [&List, V](TComponent* C) {
    if (C && (!V || C != V->Owner()) && std::find(List.begin(), List.end(), C) == List.end()) List.push_back(C);
  };
  for (int I = 0; I < Count(); ++I)
    if (TuxCustomStyle* S = Items(I).Item) Add(S->Owner());
  if (StyleSheet()) Add(StyleSheet()->Owner());
}

// A style that sets no font gets the control's; for a view without a control, the font of the view
// info's canvas is used if there is one.
void TuxCustomGridStyles::GetDefaultViewParams(int Index, void* Data, TuxPaintParams& Params) {
  TuxStyles::GetDefaultViewParams(Index, Data, Params);
  TuxCustomGridView* V = GetGridView();
  if (V && V->Control())
    Params.Font = V->Control()->Font();
  else if (V && V->ViewInfo() && V->ViewInfo()->Canvas())
    Params.Font = V->ViewInfo()->Canvas()->Font();
}

TuxCustomGridView* TuxCustomGridViewStyles::GetGridView() const { return dynamic_cast<TuxCustomGridView*>(Owner()); }

void TuxCustomGridViewStyles::GetDefaultViewParams(int Index, void* Data, TuxPaintParams& Params) {
  TuxCustomGridStyles::GetDefaultViewParams(Index, Data, Params);
  if (Index == Background) {
    Params.Color = LookAndFeelPainter()->DefaultContentColor();
    Params.TextColor = clGrayText;
  }
}

// ---------------------------------------------------------------------------
// hit tests

TuxCustomGridHitTest::~TuxCustomGridHitTest() {
  // Cells and hit tests point at each other. The cell's pointer is cleared only if it still leads
  // to this hit test, as it may have been given another since.
  if (auto* Cell = dynamic_cast<TuxCustomGridCellViewInfo*>(ViewInfo); Cell && Cell->HitTest == this)
    Cell->HitTest = nullptr;
}

TGridHitTests::~TGridHitTests() {
  for (TuxCustomGridHitTest* H : FItems) delete H;
}

// Hit tests are shared and outlive the view information they point at. This has to be called for
// an object that goes away, or the next use of the hit test would follow a dead pointer.
void TGridHitTests::ForgetViewInfo(TObject* ViewInfo) {
  for (TuxCustomGridHitTest* H : FItems)
    if (H->ViewInfo == ViewInfo) H->ViewInfo = nullptr;
}

// There is one hit test object for each class, created at first use and then reused. A result is
// therefore valid only until the next request for the same class, which overwrites its position
// and view info; callers must not keep or delete it. The match is on the exact class, so a derived
// hit test has its own object.
TuxCustomGridHitTest* TGridHitTests::Instance(TClass Class, const TPoint& P) {
  TuxCustomGridHitTest* Found = nullptr;
  for (TuxCustomGridHitTest* H : FItems)
    if (H->ClassType() == Class) {
      Found = H;
      break;
    }
  if (!Found) {
    Found = dynamic_cast<TuxCustomGridHitTest*>(Class->Create(nullptr));
    if (!Found) throw EInvalidOperation("Cannot create hit test " + AnsiString(Class->Name));
    FItems.push_back(Found);
  }
  Found->Pos = P;
  // The cell of the previous request still points at this object. That link is cut before ViewInfo
  // is reset, since afterwards the old cell could no longer be found from here.
  if (auto* Cell = dynamic_cast<TuxCustomGridCellViewInfo*>(Found->ViewInfo); Cell && Cell->HitTest == Found)
    Cell->HitTest = nullptr;
  Found->ViewInfo = nullptr;
  return Found;
}

// ---------------------------------------------------------------------------
// view information

TuxCustomGridViewInfo::TuxCustomGridViewInfo(TuxCustomGridView* AGridView) : TuxGridViewHandler(AGridView) {}

// The site and the view infos are created here because GetSiteClass and CreateViewInfos are
// virtual: called from the constructor, they would not reach the derived class.
void TuxCustomGridViewInfo::AfterConstruction() {
  TuxGridViewHandler::AfterConstruction();
  FSite = static_cast<TuxGridSite*>(GetSiteClass()->Create(this));
  CreateViewInfos();
}

// For the same reason the view infos are destroyed here, before the derived part is gone. The site
// still exists then and goes in the destructor.
void TuxCustomGridViewInfo::BeforeDestruction() {
  DestroyViewInfos(false);
  TuxGridViewHandler::BeforeDestruction();
}

TuxCustomGridViewInfo::~TuxCustomGridViewInfo() { FreeAndNil(FSite); }

TuxCanvas* TuxCustomGridViewInfo::Canvas() const { return FSite ? FSite->GetActiveCanvas() : nullptr; }

TRect TuxCustomGridViewInfo::GetCalculationBounds() const {
  return FHasCalculationBounds ? FCalculationBounds : FClientBounds;
}

// The site of a detail sits inside its master's site, and the site of a top view directly in the
// grid control. CanRemoveSite depends on this nesting.
TWinControl* TuxCustomGridViewInfo::GetSiteParent() const {
  if (TuxCustomGridView* M = GridView()->MasterGridView()) return M->Site();
  return GridView()->GridControl();
}

// Measures a capital and a letter with a descender, to cover the full line height. The canvas
// keeps the assigned font afterwards. Without a canvas the result is 0.
int TuxCustomGridViewInfo::GetFontHeight(TFont* Font) {
  TuxCanvas* C = Canvas();
  if (!C) return 0;
  C->Font()->Assign(Font);
  return C->TextHeight("Qq");
}

// Without a window, or at design time, the position is set to the largest coordinates, which lie
// outside any real cell, so nothing appears to be under the mouse. Testing the handle first also
// avoids creating a window just to convert the point.
void TuxCustomGridViewInfo::TakeMousePos() {
  if (!FSite || !FSite->HandleAllocated() || GridView()->ComponentState().Contains(csDesigning)) {
    MousePos = TPoint{INT_MAX, INT_MAX};
    return;
  }
  TPoint P{};
  GetCursorPos(&P);
  MousePos = FSite->ScreenToClient(P);
}

// Lays out the view in Bounds. A nested call returns at once, and PostChange discards changes
// while FIsCalculating is set, so resizing the site from here can't start the layout again. The
// site gets its bounds first because the client bounds, which DoCalculate builds on, come from it.
void TuxCustomGridViewInfo::Calculate(const TRect& Bounds) {
  if (FIsCalculating || !FSite) return;
  BeforeCalculating();
  FIsCalculating = true;
  auto Finish = [this] {
    // Cleared before AfterCalculating, so that changes posted while the scroll bars are updated
    // are no longer thrown away. Finish runs after an error as well; otherwise the flag would stay
    // set and block every later layout.
    FIsCalculating = false;
    AfterCalculating();
    UpdateVisibility(true);
  };
  try {
    FSite->SetBoundsRect(Bounds);
    FClientBounds = FSite->GetClientBounds();
    DoCalculate();
  } catch (...) {
    Finish();
    throw;
  }
  Finish();
}

void TuxCustomGridViewInfo::Recalculate() {
  if (FSite) Calculate(FSite->BoundsRect());
}

void TuxCustomGridViewInfo::RecreateViewInfos() {
  FHasCalculationBounds = false;
  DestroyViewInfos(true);
  CreateViewInfos();
}

bool TuxCustomGridViewInfo::AnyInternal() {
  // This object may be a temporary view info that is not the one its view holds, so its own flag
  // is tested before the loop goes through the views and their masters.
  if (IsInternalFlag()) return true;
  for (TuxCustomGridView* V = GridView(); V; V = V->MasterGridView())
    if (V->ViewInfo() && V->ViewInfo()->IsInternalFlag()) return true;
  return false;
}

void TuxCustomGridViewInfo::AfterCalculating() {
  if (!AnyInternal() && FSite) FSite->UpdateScrollBars();
  if (CanCheckCoordinates() && Controller()) Controller()->CheckCoordinatesGuarded();
}

void TuxCustomGridViewInfo::BeforeCalculating() { TakeMousePos(); }

void TuxCustomGridViewInfo::GetHeight(int, int& Height, bool&) {
  if (FSite && FSite->IsHScrollBarVisible()) Height += GetSystemMetrics(SM_CYHSCROLL);
}

// The bar's width is added before the limit is applied, so the result stays within MaxWidth. With
// a width of 500, a bar of 17 and a limit of 510, the result is 510.
void TuxCustomGridViewInfo::GetWidth(int MaxWidth, int& Width) {
  if (FSite && FSite->IsVScrollBarVisible()) Width += GetSystemMetrics(SM_CXVSCROLL);
  Width = std::min(Width, MaxWidth);
}

// Marks the time of measuring, in which CanUpdateSiteVisibility refuses to show, hide or move the
// site. The former value is put back rather than false, so that a measurement nested in another
// doesn't end the outer one early.
void TuxCustomGridViewInfo::GetHeightEx(int MaxHeight, int& Height, bool& FullyVisible) {
  const bool Was = FIsMeasuring;
  FIsMeasuring = true;
  try {
    GetHeight(MaxHeight, Height, FullyVisible);
  } catch (...) {
    FIsMeasuring = Was;
    throw;
  }
  FIsMeasuring = Was;
}

void TuxCustomGridViewInfo::GetWidthEx(int MaxWidth, int& Width) {
  const bool Was = FIsMeasuring;
  FIsMeasuring = true;
  try {
    GetWidth(MaxWidth, Width);
  } catch (...) {
    FIsMeasuring = Was;
    throw;
  }
  FIsMeasuring = Was;
}

// Tells whether a hidden site may lose its parent. It must stay while it has the focus, or while
// it is an ancestor of the focused view's site, since taking it out would tear the focused window
// out of the grid with it.
bool TuxCustomGridViewInfo::CanRemoveSite() {
  TuxGridControl* C = GridView()->GridControl();
  if (!C || GridView()->IsDestroying()) return true;
  if (!RemoveSiteWhenHidden || (FSite && FSite->Focused())) return false;
  TuxCustomGridView* F = C->FocusedView();
  if (!F || !F->Site()) return true;
  for (TWinControl* W = F->Site(); W; W = W->Parent())
    if (W == FSite) return false;
  return true;
}

TClass TuxCustomGridViewInfo::GetSiteClass() { return TuxGridSite::StaticClass(); }

TuxCustomGridHitTest* TuxCustomGridViewInfo::GetAreaHitTest(const TPoint& P) {
  TuxCustomGridHitTest* H = GridHitTests()->Instance(TuxGridViewNoneHitTest::StaticClass(), P);
  InitHitTest(H);
  return H;
}

TBitmap* TuxCustomGridViewInfo::GetBackgroundBitmap() { return GridView()->BackgroundBitmaps()->GetBitmap(0); }

TColor TuxCustomGridViewInfo::GetBackgroundColor() {
  TuxPaintParams P;
  GridView()->Styles()->GetViewParams(TuxCustomGridViewStyles::Background, nullptr, nullptr, P);
  return P.Color;
}

bool TuxCustomGridViewInfo::CanUpdateSiteVisibility() {
  return !IsInternalFlag() && !FIsMeasuring && !(DataController() && DataController()->IsDispatching());
}

void TuxCustomGridViewInfo::InitHitTest(TuxCustomGridHitTest* HitTest) {
  if (auto* V = dynamic_cast<TuxCustomGridViewHitTest*>(HitTest)) V->GridView = GridView();
}

// A hidden site is taken off its parent if that is allowed. Otherwise it keeps its parent, and
// with it the focus, and is moved to 30000, far outside the visible area.
void TuxCustomGridViewInfo::UpdateSiteVisibility(bool Visible) {
  TakeMousePos();
  if (!FSite) return;
  if (Visible)
    FSite->SetParent(GetSiteParent());
  else if (CanRemoveSite())
    FSite->SetParent(nullptr);
  else
    FSite->SetLeft(30000);
}

// The customization form can lie over the grid, so it is asked before the cells. Its bounds are
// compared in screen coordinates, while the hit test keeps the point in the site's own
// coordinates.
TuxCustomGridHitTest* TuxCustomGridViewInfo::GetHitTest(const TPoint& P) {
  TuxCustomGridController* C = Controller();
  if (TuxCustomGridCustomizationForm* F = C ? C->CustomizationForm() : nullptr;
      F && FSite && FSite->HandleAllocated()) {
    const TPoint ScreenP = FSite->ClientToScreen(P);
    const TRect FormBounds = F->BoundsRect();
    if (PtInRect(&FormBounds, ScreenP)) {
      TuxCustomGridHitTest* H = GridHitTests()->Instance(TuxGridCustomizationFormHitTest::StaticClass(), P);
      InitHitTest(H);
      return H;
    }
  }
  return GetAreaHitTest(P);
}

// The flag tells TuxGridSite::BoundsChanged that a size change during this call comes from showing
// or hiding and must not cause a new layout.
void TuxCustomGridViewInfo::UpdateVisibility(bool Visible) {
  if (!CanUpdateSiteVisibility()) return;
  FIsUpdatingSiteVisibility = true;
  try {
    UpdateSiteVisibility(Visible && GridView()->IsVisible());
  } catch (...) {
    FIsUpdatingSiteVisibility = false;
    throw;
  }
  FIsUpdatingSiteVisibility = false;
}

bool TuxCustomGridViewInfo::IsCellRegistered(TObject* Cell) const {
  return std::find(FCellRegistry.begin(), FCellRegistry.end(), Cell) != FCellRegistry.end();
}

void TuxCustomGridViewInfo::UnregisterCell(TObject* Cell) {
  FCellRegistry.erase(std::remove(FCellRegistry.begin(), FCellRegistry.end(), Cell), FCellRegistry.end());
}

// ---------------------------------------------------------------------------
// cache

TuxCustomGridViewInfoCacheItem* TuxCustomGridViewInfoCache::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw std::out_of_range("view info cache index");
  return FItems.Get(Index);
}

// Unlike Items, which raises for an index outside the range, this grows the list and creates the
// missing item. Only a negative index gives null.
TuxCustomGridViewInfoCacheItem* TuxCustomGridViewInfoCache::ItemsEx(int Index) {
  if (Index < 0) return nullptr;
  FItems.Grow(Index + 1);
  TuxCustomGridViewInfoCacheItem*& Item = FItems.Slot(Index);
  if (!Item) Item = CreateItem(Index);
  return Item;
}

// The list is emptied by the swap before the items are deleted, so code run by their destructors
// finds an empty cache rather than items half gone.
void TuxCustomGridViewInfoCache::Clear() {
  TuxGridRowSlots<TuxCustomGridViewInfoCacheItem> Old;
  Old.Swap(FItems);
  Old.ForEach([](TuxCustomGridViewInfoCacheItem* I) { delete I; });
}

// Discards all items even if the count stays the same, since a row number may now stand for
// different content. A negative count is taken as 0.
void TuxCustomGridViewInfoCache::SetCount(int Value) {
  Clear();
  FItems.Reset(std::max(Value, 0));
}

// Forgets the cached values of all rows. Without KeepMaster it also climbs the chain of masters
// and resets, in each, the row that contains this branch, because the size of a detail is part of
// its master row. FUnassigning stops the calls from coming back here through an item.
void TuxCustomGridViewInfoCache::UnassignValues(bool KeepMaster) {
  if (FUnassigning) return;
  FUnassigning = true;
  try {
    FItems.ForEach([&](TuxCustomGridViewInfoCacheItem* I) { I->UnassignValues(KeepMaster); });
    if (!KeepMaster)
      for (TuxCustomGridView* V = GridView(); V; V = V->MasterGridView()) {
        TuxCustomGridView* M = V->MasterGridView();
        // A master without a cache is passed over, but the walk goes on, as a master further up
        // may have one.
        if (!M || !M->ViewInfoCache()) continue;
        const int Row = V->MasterRowIndex();
        if (Row >= 0) M->ViewInfoCache()->ItemsEx(Row)->UnassignValues(false);
      }
  } catch (...) {
    FUnassigning = false;
    throw;
  }
  FUnassigning = false;
}

// ---------------------------------------------------------------------------
// painter

TuxCustomGridPainter::~TuxCustomGridPainter() {
  // Normally both regions are gone after AfterPainting; they are left over only when painting was
  // broken off by an exception.
  delete FBeforePaintClipRegion;
  delete FBackgroundRegion;
}

TuxCanvas* TuxCustomGridPainter::Canvas() const {
  if (FCanvas) return FCanvas;
  return ViewInfo() ? ViewInfo()->Canvas() : nullptr;
}

TuxCustomGridViewInfo* TuxCustomGridPainter::PaintViewInfo() const { return FViewInfo ? FViewInfo : ViewInfo(); }

// Null arguments mean the painter's own view info and canvas, as Canvas and PaintViewInfo fall
// back to them. Other values hold for this one call and are cleared even after an error, so that a
// later paint doesn't draw on a canvas that is gone.
void TuxCustomGridPainter::Paint(TuxCustomGridViewInfo* AViewInfo, TuxCanvas* ACanvas) {
  FViewInfo = AViewInfo;
  FCanvas = ACanvas;
  try {
    Controller()->BeforePaint();
    BeforePainting();
    PaintContent();
    AfterPainting();
    Controller()->AfterPaint();
  } catch (...) {
    FViewInfo = nullptr;
    FCanvas = nullptr;
    throw;
  }
  FViewInfo = nullptr;
  FCanvas = nullptr;
}

// The background region starts as the whole client area. While the content is painted,
// ExcludeFromBackground subtracts what is already covered, and AfterPainting fills the rest, so no
// pixel of the content is painted over by the background.
void TuxCustomGridPainter::BeforePainting() {
  delete FBeforePaintClipRegion;
  FBeforePaintClipRegion = Canvas()->GetClipRegion();
  delete FBackgroundRegion;
  FBackgroundRegion = new TuxRegion(PaintViewInfo()->ClientBounds());
}

void TuxCustomGridPainter::AfterPainting() {
  DrawBackground();
  FreeAndNil(FBackgroundRegion);
  // SetClipRegion takes the region over, so the field is cleared first; otherwise the next paint
  // or the destructor would delete it a second time.
  TuxRegion* R = FBeforePaintClipRegion;
  FBeforePaintClipRegion = nullptr;
  if (R) Canvas()->SetClipRegion(R, rcoCopy);
}

void TuxCustomGridPainter::DrawBackground() {
  TuxCustomGridViewInfo* VI = PaintViewInfo();
  if (TBitmap* B = VI->GetBackgroundBitmap()) {
    TuxRegion* Saved = Canvas()->GetClipRegion();
    auto* Clip = new TuxRegion();
    // Passing false keeps FBackgroundRegion alive; only a copy goes to the canvas, and
    // AfterPainting frees the original.
    Clip->Combine(FBackgroundRegion, rcoCopy, false);
    Canvas()->SetClipRegion(Clip, rcoIntersect);
    Canvas()->FillRect(VI->ClientBounds(), B);
    Canvas()->SetClipRegion(Saved, rcoCopy);
  } else {
    TuxRegion* Saved = Canvas()->GetClipRegion();
    auto* Clip = new TuxRegion();
    Clip->Combine(FBackgroundRegion, rcoCopy, false);
    Canvas()->SetClipRegion(Clip, rcoIntersect);
    Canvas()->FillRect(VI->ClientBounds(), VI->GetBackgroundColor());
    Canvas()->SetClipRegion(Saved, rcoCopy);
  }
}

// With the keyboard in the control the usual focus rectangle is drawn; otherwise, unless hidden,
// an inverted frame one pixel wide. The side strips leave out the top and bottom rows, because a
// corner inverted twice would look unchanged. For a rectangle from 0,0 to 10,5 the sides cover
// rows 1 to 3.
void TuxCustomGridPainter::DrawFocusRect(const TRect& R, bool HideFocusRect) {
  if (GridView()->IsControlFocused()) {
    Canvas()->DrawFocusRect(R);
  } else if (!HideFocusRect) {
    Canvas()->InvertRect(TRect{R.left, R.top, R.right, R.top + 1});
    Canvas()->InvertRect(TRect{R.left, R.bottom - 1, R.right, R.bottom});
    Canvas()->InvertRect(TRect{R.left, R.top + 1, R.left + 1, R.bottom - 1});
    Canvas()->InvertRect(TRect{R.right - 1, R.top + 1, R.right, R.bottom - 1});
  }
}

void TuxCustomGridPainter::Invalidate() {
  if (TuxGridSite* S = Site()) S->InvalidateRect(S->ClientRect(), false);
}

void TuxCustomGridPainter::InvalidateRect(const TRect& R) {
  if (TuxGridSite* S = Site()) S->InvalidateRect(R, false);
}

void TuxCustomGridPainter::InvalidateRegion(TuxRegion* Region) {
  if (TuxGridSite* S = Site()) S->InvalidateRegion(Region, false);
}

// Outside a paint there is no background region and the call has no effect. The temporary region
// is handed to Combine, which frees it, in contrast to the calls that pass false.
void TuxCustomGridPainter::ExcludeFromBackground(const TRect& R) {
  if (FBackgroundRegion) FBackgroundRegion->Combine(new TuxRegion(R), rcoDifference);
}

// ---------------------------------------------------------------------------
// controller

bool TuxCustomGridController::IsHitTestOfView(TuxCustomGridHitTest* HitTest) {
  auto* V = dynamic_cast<TuxCustomGridViewHitTest*>(HitTest);
  return !V || V->GridView == GridView();
}

TCursor TuxCustomGridController::GetCursor(int X, int Y) {
  TuxCustomGridHitTest* H = ViewInfo()->GetHitTest(X, Y);
  return H && IsHitTestOfView(H) ? H->Cursor() : crDefault;
}

void TuxCustomGridController::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Set before the cell hears of the press, so its handler can already tell a double click.
  IsDblClick = Shift.Contains(ssDouble);
  TuxCustomGridHitTest* H = ViewInfo()->GetHitTest(X, Y);
  if (auto* Cell = uxGridHitCell(H)) Cell->MouseDown(H, Button, Shift);
}

// Returns null when nothing, or something other than a cell, has captured the mouse. The callers'
// unchecked casts to the cell type rely on this test.
TObject* TuxCustomGridController::MouseCaptureCell() {
  TObject* O = Site() ? Site()->MouseCaptureObject() : nullptr;
  return dynamic_cast<TuxCustomGridCellViewInfo*>(O);
}

// A cell that holds the site's mouse hears the move or release; otherwise the hit cell.
void TuxCustomGridController::MouseMove(TShiftState Shift, int X, int Y) {
  // The hit test is made even if a cell holds the mouse: that cell receives it and can see where
  // the pointer really is, which may be over another cell.
  TuxCustomGridHitTest* H = ViewInfo()->GetHitTest(X, Y);
  auto* Cell = static_cast<TuxCustomGridCellViewInfo*>(MouseCaptureCell());
  if (!Cell) Cell = uxGridHitCell(H);
  if (Cell && H) Cell->MouseMove(H, Shift);
}

void TuxCustomGridController::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TuxCustomGridHitTest* H = ViewInfo()->GetHitTest(X, Y);
  auto* Cell = static_cast<TuxCustomGridCellViewInfo*>(MouseCaptureCell());
  if (!Cell) Cell = uxGridHitCell(H);
  if (Cell && H) Cell->MouseUp(H, Button, Shift);
}

void TuxCustomGridController::ViewFocused(bool FocusDetail) {
  IsFocusing = true;
  try {
    DoViewFocused(FocusDetail);
  } catch (...) {
    IsFocusing = false;
    throw;
  }
  IsFocusing = false;
}

// The site is made visible before it is given the keyboard, because a window without a parent
// can't take the focus. The master is told last, and only on request.
void TuxCustomGridController::DoViewFocused(bool FocusDetail) {
  GridView()->UpdateFocusability(true);
  ViewInfo()->UpdateVisibility(true);
  TuxGridSite* S = Site();
  // The keyboard follows the focused view while the grid or any window in it
  // (another view's site, an editor) holds the focus.
  TuxGridControl* G = GridView()->GridControl();
  if (G && G->HoldsFocus() && S && S->CanFocus() && S->HandleAllocated() && !S->Focused()) S->SetFocus();
  if (FocusDetail && GridView()->IsDetail())
    if (TuxCustomGridView* M = GridView()->MasterGridView()) M->Controller()->DetailFocused(GridView());
}

// A hidden view's site could be kept on its parent merely because it had the focus, see
// CanRemoveSite. That reason is gone now, so the site is taken off here.
void TuxCustomGridController::ViewLostFocus() {
  BeforeKillFocus();
  GridView()->UpdateFocusability(false);
  if (!GridView()->IsVisible() && Site() && !GridView()->IsDestroying()) Site()->SetParent(nullptr);
}

// Opening needs a view that isn't a pattern and has a window. Closing has no such condition, which
// BeforeDestruction relies on.
void TuxCustomGridController::SetCustomization(bool Value) {
  if (Value == FCustomization) return;
  if (Value && (GridView()->IsPattern() || !Site() || !Site()->HandleAllocated())) return;
  FCustomization = Value;
  CustomizationChanged();
}



// ---------------------------------------------------------------------------
// site

TuxGridSite::TuxGridSite(TuxCustomGridViewInfo* AViewInfo) : TuxControl(nullptr), FViewInfo(AViewInfo) {
  FControlStyle << csNoDesignVisible;
  // Claims the arrow keys and characters, which a form would otherwise use to move between its
  // controls.
  SetWantedKeys(TuxWantedKeys{wkArrows, wkChars});
  SetParentColor(false);
}

TuxGridSite::~TuxGridSite() {
  FreeAndNil(FDeferredResizeTimer);
  // Only the view's own site takes the editor with it; the site of a
  // temporary view information used for measuring does not.
  if (TuxCustomGridView* V = FViewInfo->GridView(); V && (!V->ViewInfo() || V->ViewInfo() == FViewInfo))
    V->SiteDestroying();
  FViewInfo->SiteDestroyed(this);
}

void TuxGridSite::Paint() {
  // During a layout the cells are incomplete, so nothing is painted from them.
  if (FViewInfo->IsCalculating() || IsParked()) return;
  GridView()->Painter()->Paint(nullptr, nullptr);
}

// FClientWidth and FClientHeight hold the last known client size, against which BoundsChanged
// detects a real resize. A mere move leaves them alone.
void TuxGridSite::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const bool SizeChanged = AWidth != Width() || AHeight != Height();
  TuxControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (SizeChanged) {
    const TRect C = GetClientBounds();
    FClientWidth = C.right - C.left;
    FClientHeight = C.bottom - C.top;
  }
}

void TuxGridSite::BoundsChanged() {
  if (FCreatingWindow) return;
  // The client bounds leave out the visible scroll bars: a bar shown or
  // hidden resizes the view's content as a new window size does.
  const int OldW = FClientWidth, OldH = FClientHeight;
  const TRect C = GetClientBounds();
  FClientWidth = C.right - C.left;
  FClientHeight = C.bottom - C.top;
  // An old size of 0 by 0 means that the site had no size before; its first sizing is no resize
  // and asks for no new layout.
  if (!FViewInfo->IsUpdatingSiteVisibility() && !(OldW == 0 && OldH == 0) &&
      (OldW != FClientWidth || OldH != FClientHeight)) {
    bool CanRecalc = true;
    // A detail's layout affects its masters, so a single view in the chain that can't recalculate
    // now rules out the immediate change.
    for (TuxCustomGridView* V = GridView(); V; V = V->MasterGridView())
      if (!V->ViewInfo()->CanRecalculateOnResize()) CanRecalc = false;
    if (CanRecalc) {
      GridView()->LayoutOrSizeChanged(true, false);
    } else if (IsUpdatingScrollBars() && !FDeferredResizeTimer) {
      // The scroll bars changed the size while a layout is being calculated:
      // the view follows once that is over.
      FDeferredResizeTimer = new TuxTimer(nullptr);
      FDeferredResizeTimer->SetInterval(1);
      FDeferredResizeTimer->SetOnTimer(TNotifyEvent(this, &TuxGridSite::DeferredResize));
      FDeferredResizeTimer->SetEnabled(true);
    }
  }
  TuxControl::BoundsChanged();
}

void TuxGridSite::DeferredResize(TObject*) {
  // The timer works once. The field is cleared before the layout so that another resize during it
  // can set a new timer.
  FreeAndNil(FDeferredResizeTimer);
  GridView()->LayoutOrSizeChanged(false, false);
}

// Prepares the move while the old parent is still known: look and feel and tab stop when the site
// is put on a parent, the focus when it is taken off. A focused site hands the focus to its old
// parent, provided that one isn't being destroyed and can take it.
void TuxGridSite::SetParent(TWinControl* AParent) {
  if (AParent != Parent()) {
    if (AParent)
      if (TuxGridControl* C = Container()) LookAndFeel()->SetMasterLookAndFeel(C->LookAndFeel());
    if (GridView()->Level() && AParent) GridView()->UpdateFocusability(GridView()->Level()->IsTop());
    if (!AParent && GridView()->IsFocused() && Parent() && !(Parent()->ComponentState().Contains(csDestroying)) &&
        Parent()->CanFocus() && Parent()->HandleAllocated() && Focused())
      Parent()->SetFocus();
  }
  TuxControl::SetParent(AParent);
}

// The view that has the focus is asked to finish first, while it is still the focused one. Its
// handlers may free this site, so the token is checked before the base class is called.
void TuxGridSite::SetFocus() {
  TuxGridControl* C = Container();
  if (C && C->FocusedView() && C->FocusedView() != GridView()) {
    auto Alive = AliveToken();
    C->FocusedView()->Controller()->BeforeKillFocus();
    if (!*Alive) return;
  }
  TuxControl::SetFocus();
}

// Each step may run user code that frees the site, hence the repeated checks of the token. When
// the window gains the keyboard, its view becomes the grid's focused view before the control is
// told.
void TuxGridSite::FocusChanged() {
  auto Alive = AliveToken();
  TuxControl::FocusChanged();
  if (!*Alive) return;
  if (Focused()) GridView()->SetFocused(true);
  if (*Alive)
    if (TuxGridControl* C = Container()) C->FocusChanged(GridView()->IsControlFocused());
  // The focused record looks different with and without the keyboard: the
  // view shows the new look at once.
  if (*Alive && !IsParked() && !GridView()->IsDestroying()) GridView()->Painter()->Invalidate();
}

bool TuxGridSite::IsFocused() {
  TuxGridControl* C = Container();
  return (C && C->TreatAsFocused()) || TuxControl::IsFocused() || Controller()->IsFocused();
}

// The base class comes first; after that only the focused view passes the action to its data, so
// that of several visible views just one responds.
bool TuxGridSite::ExecuteAction(TBasicAction* Action) {
  if (TuxControl::ExecuteAction(Action)) return true;
  TuxCustomGridView* V = GridView();
  return V && V->IsFocused() && V->DataController() && V->DataController()->ExecuteAction(Action);
}

bool TuxGridSite::UpdateAction(TBasicAction* Action) {
  if (TuxControl::UpdateAction(Action)) return true;
  TuxCustomGridView* V = GridView();
  return V && V->IsFocused() && V->DataController() && V->DataController()->UpdateAction(Action);
}

bool TuxGridSite::MayProcessUnfocusedMouseDown() {
  TuxGridControl* C = Container();
  return (C && C->TreatAsFocused()) || TuxControl::MayProcessUnfocusedMouseDown();
}

bool TuxGridSite::IsDesigning() {
  if (TuxGridControl* C = Container()) return C->ComponentState().Contains(csDesigning);
  return GridView()->ComponentState().Contains(csDesigning);
}

// crDefault from the controller means that it has no cursor for this point, and the base class
// decides.
TCursor TuxGridSite::GetCursor(int X, int Y) {
  const TCursor C = Controller()->GetCursor(X, Y);
  return C == crDefault ? TuxControl::GetCursor(X, Y) : C;
}

bool TuxGridSite::MayFocus() { return TuxControl::MayFocus() && Controller()->MayFocus(); }
bool TuxGridSite::CanFocusOnClickAt(int X, int Y) {
  return TuxControl::CanFocusOnClickAt(X, Y) && Controller()->CanFocusOnClick(X, Y);
}
bool TuxGridSite::AllowFocusOnClick() {
  TuxGridControl* C = Container();
  return TuxControl::AllowFocusOnClick() && !(C && C->Focused());
}

// The user's key handler runs first and may free the view or the grid with
// this site; the key then ends there (consumed), and nothing more of the
// view is touched.
void TuxGridSite::KeyDown(Word& Key, TShiftState Shift) {
  auto Alive = AliveToken();
  TuxControl::KeyDown(Key, Shift);
  if (!*Alive || GridView()->IsDestroying())
    Key = 0;
  else
    Controller()->KeyDown(Key, Shift);
}
void TuxGridSite::KeyPress(char& Key) {
  auto Alive = AliveToken();
  TuxControl::KeyPress(Key);
  if (!*Alive || GridView()->IsDestroying())
    Key = 0;
  else
    Controller()->KeyPress(Key);
}
void TuxGridSite::KeyUp(Word& Key, TShiftState Shift) {
  auto Alive = AliveToken();
  TuxControl::KeyUp(Key, Shift);
  if (!*Alive || GridView()->IsDestroying())
    Key = 0;
  else
    Controller()->KeyUp(Key, Shift);
}

void TuxGridSite::BeforeMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  uxGridPressBegins();
  TuxControl::BeforeMouseDown(Button, Shift, X, Y);
  // The base class may have lost the window through its handlers; without it there is nothing for
  // the press to act on.
  if (!HandleAllocated()) return;
  struct Press {  // the site may go while the press is handled, or it may raise
    TuxGridSite* Site;
    std::shared_ptr<bool> Alive;
    ~Press() {
      // Runs on every way out, exceptions included. The token is asked first because FPressing
      // lies in the site, which may be gone by then.
      if (*Alive) Site->FPressing = false;
    }
  } press{this, AliveToken()};
  FPressing = true;
  Controller()->MouseDown(Button, Shift, X, Y);
}

void TuxGridSite::MouseMove(TShiftState Shift, int X, int Y) {
  TuxControl::MouseMove(Shift, X, Y);
  // During a drag the moves belong to the drag operation, so the cells don't hear them.
  if (DragAndDropState() == odsNone) Controller()->MouseMove(Shift, X, Y);
}

// The order depends on the drag state. During a drag the base class goes first and the controller
// hears the release afterwards. For an ordinary click the controller goes first, and the base
// class is called only if the site survived the click handler.
void TuxGridSite::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (DragAndDropState() != odsNone) {
    TuxControl::MouseUp(Button, Shift, X, Y);
    Controller()->MouseUp(Button, Shift, X, Y);
  } else {
    std::shared_ptr<bool> Alive = AliveToken();
    Controller()->MouseUp(Button, Shift, X, Y);
    // A click handler may have freed the site with its view.
    if (*Alive) TuxControl::MouseUp(Button, Shift, X, Y);
  }
}

void TuxGridSite::DoContextPopup(TPoint MousePos, bool& Handled) {
  TuxControl::DoContextPopup(MousePos, Handled);
  if (Handled) return;
  if (TuxGridControl* C = Container()) {
    // A position of -1,-1 is how a context menu opened from the keyboard arrives; the notification
    // is told so by this flag.
    TuxGridContextMenuNotificationData Data(MousePos.x == -1 && MousePos.y == -1);
    Handled = C->SendNotification(gnkContextMenu, &Data);
  }
}

void TuxGridSite::DoEnter() {
  TuxControl::DoEnter();
  Controller()->DoEnter();
}

// The reverse of DoEnter: the controller finishes its work before the base class reports the exit.
void TuxGridSite::DoExit() {
  const std::shared_ptr<bool> Alive = AliveToken();
  Controller()->DoExit();
  // leaving may reload the master's records, which frees a detail's site
  if (!*Alive) return;
  TuxControl::DoExit();
}

// Listeners of the grid see the key first. A result other than 0 means that one of them has used
// it, and the key is not dispatched further.
void TuxGridSite::CNKeyDownGrid(TWMKey& M) {
  if (TuxGridControl* C = Container()) {
    TuxGridKeyNotificationData Data(&M);
    C->SendNotification(gnkKeyDown, &Data);
  }
  if (M.Result == 0) TuxControl::Dispatch(*reinterpret_cast<TMessage*>(&M));
}
