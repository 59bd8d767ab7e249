// The grid control, its change queue, drag-open, notifications and the levels.
#include "grid/uxgrid.h"

#include <algorithm>

#include "grid/uxgriddetails.h"
#include "grid/uxgridtable.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"

// Runs a grid whose tree of levels hangs off a hidden root, each level holding a view and, through
// it, the relations that open detail views under rows. Sizing, layout, repaint and data events
// travel as change objects: AddChange runs one at once or queues it while the grid is locked, and
// the outermost EndUpdate merges the queue and runs what is left. A size change climbs from a
// detail view through its masters to the grid, which then places its tabs and the active view.
// Activating a level also moves the focus to its view, and focusing a view activates its top
// level. Views, levels and drag-open targets are held by plain pointers, so each of them has to be
// reported to the grid before it goes.
TCursor crGridHorzSize = crUxHorzSize, crGridVertSize = crUxVertSize, crGridRemove = crUxRemove,
        crGridNoDrop = crUxNoDrop, crGridDrag = crUxDrag, crGridMultiDrag = crUxMultiDrag,
        crGridSelectRow = crUxGridSelectRow;

// ---------------------------------------------------------------------------
// changes

bool TuxCustomGridViewChange::SameAs(TuxCustomGridChange* Other) {
  // The base comparison has to come first: the cast is reached only once it has accepted Other.
  return TuxCustomGridChange::SameAs(Other) && static_cast<TuxCustomGridViewChange*>(Other)->GridView == GridView;
}

namespace {
// True when Master is View itself or one of its masters at any depth.
bool IsSelfOrMaster(TuxCustomGridView* View, TuxCustomGridView* Master) {
  return View == Master || (View && View->IsDetailOf(Master));
}
}  // namespace

// A null GridView stands for the grid itself, whose own frame is then recalculated and repainted
// with the sites inside it. A view is laid out only when it is showable and its site has a
// non-empty rectangle; otherwise the calculation is skipped, but the grid is still told of the
// layout change.
void TuxGridLayoutChange::Execute() {
  if (!GridView) {
    if (Control) {
      Control->RecalculateOwnViewInfo();
      Control->InvalidateWithViews();
    }
  } else if (const TRect SiteBounds = GridView->Site() ? GridView->Site()->BoundsRect() : TRect{};
             GridView->IsShowable() && GridView->Site() && !IsRectEmpty(&SiteBounds)) {
    GridView->ViewInfo()->Calculate(GridView->Site()->BoundsRect());
    GridView->Painter()->Invalidate();
  }
  if (Control) Control->ViewLayoutChanged(GridView);
}

// A layout is redundant when the whole grid or a master of the view is laid out too, or when the
// view itself or a master is resized, because a resize ends in a layout. Two layouts of the same
// view are left to the duplicate test in ProcessChanges. ClassType is compared exactly, so
// descendants of the two classes do not cover anything here.
bool TuxGridLayoutChange::IsCoveredBy(TuxCustomGridChange* Other) {
  auto* O = dynamic_cast<TuxCustomGridViewChange*>(Other);
  if (!O) return false;
  if (Other->ClassType() == TuxGridLayoutChange::StaticClass())
    return O->GridView == nullptr || (GridView && GridView->IsDetailOf(O->GridView));
  if (Other->ClassType() == TuxGridSizeChange::StaticClass())
    return O->GridView == nullptr || IsSelfOrMaster(GridView, O->GridView);
  return false;
}

// A view without a grid has nothing above it to resize, so the change is limited to the view
// whatever the caller asked for.
TuxGridSizeChange::TuxGridSizeChange(TuxCustomGridView* AGridView, bool AKeepMasterCache, bool AOwnViewOnly)
    : TuxCustomGridViewChange(AGridView), KeepMasterCache(AKeepMasterCache),
      OwnViewOnly(AOwnViewOnly || (AGridView && !AGridView->GridControl())) {}

// Passes the resize upwards one master at a time. For a detail D inside a detail C of a top view
// A, the change of D posts one for C, that one posts one for A, and A, having no master, makes the
// grid lay itself out, which recalculates its active view. Without a view the change is handed to
// the active view, or straight to the grid when there is none.
void TuxGridSizeChange::Execute() {
  if (!GridView) {
    if (!Control) return;
    if (TuxCustomGridView* V = Control->ActiveView())
      V->PostChange(new TuxGridSizeChange(V, KeepMasterCache, false));
    else
      Control->SizeChanged();
    return;
  }
  if (!GridView->IsShowable()) return;
  // The cached sizes have to go before any layout is calculated, or the layout would reuse them.
  if (GridView->ViewInfoCache()) GridView->ViewInfoCache()->UnassignValues(KeepMasterCache);
  // The climb is skipped only when both flags are set: the view keeps to itself and the master's
  // cached sizes stay valid. A pattern view with a master stops here altogether, while one without
  // a master, or a view whose master does not accept the change, falls through to a layout of its
  // own.
  if (!(OwnViewOnly && KeepMasterCache)) {
    if (TuxCustomGridView* Master = GridView->MasterGridView()) {
      if (GridView->IsPattern()) return;
      if (Master->PostChange(new TuxGridSizeChange(Master, KeepMasterCache, false))) return;
    } else if (!GridView->IsPattern()) {
      if (Control) Control->SizeChanged();
      return;
    }
  }
  GridView->PostChange(new TuxGridLayoutChange(GridView));
}

// A change limited to its own view gives way to a wider one for the same view with the same cache
// flag; two with equal flags are duplicates and are caught by SameAs instead. A data change of the
// same view, or a descendant of it, covers a resize as well.
bool TuxGridSizeChange::IsCoveredBy(TuxCustomGridChange* Other) {
  if (Other->ClassType() == TuxGridSizeChange::StaticClass()) {
    auto* O = static_cast<TuxGridSizeChange*>(Other);
    return O->GridView == GridView && O->KeepMasterCache == KeepMasterCache && OwnViewOnly && !O->OwnViewOnly;
  }
  if (Other->InheritsFrom(TuxGridDataChange::StaticClass()))
    return static_cast<TuxGridDataChange*>(Other)->GridView == GridView;
  return false;
}

bool TuxGridSizeChange::SameAs(TuxCustomGridChange* Other) {
  if (!TuxCustomGridViewChange::SameAs(Other)) return false;
  auto* O = static_cast<TuxGridSizeChange*>(Other);
  return O->KeepMasterCache == KeepMasterCache && O->OwnViewOnly == OwnViewOnly;
}

// The region is copied because the change may wait in the queue after the caller has disposed of
// its own; the copy belongs to the change and goes with it.
TuxGridViewChange::TuxGridViewChange(TuxCustomGridView* AGridView, TuxRegion* Region)
    : TuxCustomGridViewChange(AGridView) {
  if (Region) {
    UpdateRegion = new TuxRegion();
    UpdateRegion->Combine(Region, rcoCopy, false);
  }
}

TuxGridViewChange::~TuxGridViewChange() { delete UpdateRegion; }

// A non-empty rectangle wins over a region, and with neither the whole view is repainted.
void TuxGridViewChange::Execute() {
  if (!GridView) return;
  if (!IsRectEmpty(&(UpdateBounds)))
    GridView->Painter()->InvalidateRect(UpdateBounds);
  else if (UpdateRegion)
    GridView->Painter()->InvalidateRegion(UpdateRegion);
  else
    GridView->Painter()->Invalidate();
}

// Only a layout or resize of the very same view makes a repaint redundant. One for the whole grid,
// with a null GridView, does not count.
bool TuxGridViewChange::IsCoveredBy(TuxCustomGridChange* Other) {
  if (Other->ClassType() != TuxGridLayoutChange::StaticClass() &&
      Other->ClassType() != TuxGridSizeChange::StaticClass())
    return false;
  auto* O = static_cast<TuxCustomGridViewChange*>(Other);
  return O->GridView != nullptr && O->GridView == GridView;
}

// Without regions the rectangles decide, so two whole-view repaints with equal empty bounds are
// the same. When only one side has a region they differ and both are kept.
bool TuxGridViewChange::SameAs(TuxCustomGridChange* Other) {
  if (!TuxCustomGridViewChange::SameAs(Other)) return false;
  auto* O = static_cast<TuxGridViewChange*>(Other);
  if (!UpdateRegion && !O->UpdateRegion) return UpdateBounds == O->UpdateBounds;
  return UpdateRegion && O->UpdateRegion && UpdateRegion->IsEqual(O->UpdateRegion);
}

void TuxGridDataChange::Execute() {
  if (GridView) GridView->ControllerRecordCountChanged();
}

// ---------------------------------------------------------------------------
// drag-open

bool TuxGridDragOpenInfoTab::SameAs(TuxCustomGridDragOpenInfo* Other) {
  return TuxCustomGridDragOpenInfo::SameAs(Other) && static_cast<TuxGridDragOpenInfoTab*>(Other)->Level == Level;
}

// Lets ForgetDragOpen discard a pending drag-open when its level is destroyed, since the level is
// held by a plain pointer. An info without a level depends on nothing.
bool TuxGridDragOpenInfoTab::DependsOn(TObject* Goner) { return Level && Goner == Level; }

void TuxGridDragOpenInfoTab::Run() {
  if (Level) Level->SetActive(true);
}

// ---------------------------------------------------------------------------
// the grid control

TuxGridControl::TuxGridControl(TComponent* AOwner) : TuxControl(AOwner) {
  // The root is created without an owner and is freed by the destructor. It never shows as a tab;
  // its children are the top levels.
  FRootLevel = NewObject<TuxGridLevel>(nullptr);
  FRootLevel->SetControlOfRoot(this);
  SetBounds(Left(), Top(), 250, 200);
  FTabStop = true;
}

void TuxGridControl::BeforeDestruction() {
  // Edited records are posted here, while the views, levels and data controllers are all still
  // intact. The result is not looked at, so a refused record does not stop the destruction.
  if (!IsDestroying()) PostEditingRecords();
  TuxControl::BeforeDestruction();
  StopDragOpen();
}

TuxGridControl::~TuxGridControl() {
  StopDragOpen();
  FreeTabsSiteViewInfo();
  // The views may outlive the grid (the form owns them and frees them after
  // its controls): the detail views go while the levels and the relations
  // they reach their masters through still stand.
  for (int I = 0; FRootLevel && I < FRootLevel->Count(); ++I)
    if (TuxCustomGridView* V = FRootLevel->Items(I)->GridView())
      if (TuxCustomDataController* DC = V->DataController()) DC->DropAllDetails();
  // Changes still waiting are deleted without being run.
  for (TuxCustomGridChange* C : FChanges) delete C;
  FChanges.clear();
  // The levels go while FActiveLevel is still set, because a level being removed compares itself
  // with it and then deactivates itself.
  FreeAndNil(FRootLevel);
  FActiveLevel = nullptr;
  FFocusedView = nullptr;
}

namespace {
// Each view of Level and of the levels below it, with its clones.
bool EachLevelView(TuxGridLevel* Level, const std::function<bool(TuxCustomGridView*)>& Fn) {
  // Goes depth first: the level's view, its clones, then the levels below. Fn returning false ends
  // the whole walk and is passed up to the caller.
  if (TuxCustomGridView* V = Level->GridView()) {
    if (!Fn(V)) return false;
    for (int I = 0; I < V->CloneCount(); ++I)
      if (!Fn(V->Clones(I))) return false;
  }
  for (int I = 0; I < Level->Count(); ++I)
    if (!EachLevelView(Level->Items(I), Fn)) return false;
  return true;
}
}  // namespace

// Stops at the first table view that cannot post its record, so later views are not asked. Views
// of other kinds count as posted, as does a grid that has no root level.
bool TuxGridControl::PostEditingRecords() {
  if (!FRootLevel) return true;
  return EachLevelView(FRootLevel, [](TuxCustomGridView* V) {
    auto* T = dynamic_cast<TuxCustomGridTableView*>(V);
    return !T || T->PostEditingRecord();
  });
}

void TuxGridControl::CMFormCloseQuery(TMessage& Message) {
  if (!PostEditingRecords()) Message.Result = 1;
}

TuxCustomGridView* TuxGridControl::ActiveView() const { return FActiveLevel ? FActiveLevel->GridView() : nullptr; }

// Only the call that brings the count to zero runs the queue; a surplus call is ignored instead of
// driving the count negative.
void TuxGridControl::EndUpdate() {
  if (FUpdateLockCount <= 0) return;
  if (--FUpdateLockCount == 0) ProcessChanges();
}

// The queue is dropped only when this call releases the last lock. Inside an outer BeginUpdate it
// merely lowers the count, and the changes still run if the outer call is EndUpdate. The list is
// swapped out first so that FChanges is already empty while they are deleted.
void TuxGridControl::CancelUpdate() {
  if (FUpdateLockCount <= 0) return;
  if (--FUpdateLockCount == 0) {
    std::vector<TuxCustomGridChange*> Dropped;
    Dropped.swap(FChanges);
    for (TuxCustomGridChange* C : Dropped) delete C;
  }
}

// Takes ownership of Change. One that cannot be postponed runs at once even while the grid is
// locked.
void TuxGridControl::AddChange(TuxCustomGridChange* Change) {
  if (Change->CanPostpone() && IsUpdateLocked())
    FChanges.push_back(Change);
  else
    RunChange(Change);
}

// Owns the change from the first line, so it is deleted after running, when Execute throws, and
// when a dying grid skips it. Control is set just before Execute, which relies on it.
void TuxGridControl::RunChange(TuxCustomGridChange* Change) {
  std::unique_ptr<TuxCustomGridChange> Owned(Change);
  if (IsDestroying()) return;
  Change->Control = this;
  Change->Execute();
}

// The focused view is cleared directly instead of through SetFocusedView, which would still call
// FocusChanged on the view that is going.
void TuxGridControl::ViewDestroyed(TuxCustomGridView* View) {
  RemoveViewChanges(View);
  if (FFocusedView == View) FFocusedView = nullptr;
}

void TuxGridControl::RemoveViewChanges(TuxCustomGridView* View) {
  auto Drop = [View](std::vector<TuxCustomGridChange*>& List) {
    for (int i = static_cast<int>(List.size()) - 1; i >= 0; --i) {
      // Slots of a running batch may already be null; the cast then yields null and they are
      // passed over.
      auto* C = dynamic_cast<TuxCustomGridViewChange*>(List[i]);
      if (C && C->GridView == View) {
        delete C;
        List[i] = nullptr;
      }
    }
  };
  Drop(FChanges);
  FChanges.erase(std::remove(FChanges.begin(), FChanges.end(), nullptr), FChanges.end());
  // Batches being run keep their places; the runner skips the emptied ones.
  for (auto* Batch : FBatches) Drop(*Batch);
}

// Merges the queue in three steps and runs the rest. The work is moved to a local list first, so
// changes posted meanwhile collect in FChanges for a later round.
void TuxGridControl::ProcessChanges() {
  std::vector<TuxCustomGridChange*> Work;
  for (TuxCustomGridChange* C : FChanges) {
    bool Duplicate = false;
    // The earliest of several equal changes keeps its place and the later ones are deleted.
    if (C->CanDropDuplicate())
      for (TuxCustomGridChange* W : Work)
        if (W->SameAs(C)) {
          Duplicate = true;
          break;
        }
    if (Duplicate)
      delete C;
    else
      Work.push_back(C);
  }
  FChanges.clear();
  // Tells whether Work[I] is covered by a change in [From, To). Asking first only about later
  // changes and then only about earlier ones means that of two changes covering each other just
  // one is dropped.
  auto CoveredByAny = [&Work](size_t I, size_t From, size_t To) {
    for (size_t J = From; J < To; ++J)
      if (J != I && Work[I]->IsCoveredBy(Work[J])) return true;
    return false;
  };
  // Drops what a later change covers. For the repaint, layout and resize of one view, in that
  // order, the repaint falls to the layout and the layout to the resize, so only the resize
  // remains. The index stays put after an erase because the next change has moved into its place.
  for (size_t I = 0; I < Work.size();) {
    if (CoveredByAny(I, I + 1, Work.size())) {
      delete Work[I];
      Work.erase(Work.begin() + I);
    } else {
      ++I;
    }
  }
  // Drops what an earlier change covers, for example a repaint queued after the layout of its
  // view. Going backwards keeps the positions still to be visited unaffected by the erase.
  for (size_t I = Work.size(); I-- > 0;)
    if (CoveredByAny(I, 0, I)) {
      delete Work[I];
      Work.erase(Work.begin() + I);
    }
  if (Work.empty()) return;
  if (Work.size() == 1) {
    RunChange(Work[0]);
    return;
  }
  // Registering the batch lets RemoveViewChanges empty its slots if a running change destroys a
  // view. The lock makes changes posted by the running ones queue up, so they can be merged in
  // turn.
  FBatches.push_back(&Work);
  BeginUpdate();
  try {
    for (size_t I = 0; I < Work.size(); ++I) {
      TuxCustomGridChange* C = Work[I];
      if (!C) continue;  // removed with its view meanwhile
      // Such a change needs the grid unlocked. EndUpdate releases the lock and thereby runs
      // everything queued so far in a nested call, which may delete this very change; hence the
      // slot is read again before use.
      if (!C->CanRunLocked()) {
        EndUpdate();
        C = Work[I];  // the queue run by EndUpdate may have removed it
        if (!C) {
          if (!IsUpdateLocked()) BeginUpdate();
          continue;
        }
      }
      // RunChange owns the change from here on, so the slot is emptied first. Otherwise the
      // cleanup below or RemoveViewChanges would delete it a second time.
      Work[I] = nullptr;
      RunChange(C);
      // The lock is taken again only if it was opened for this change; doing it unconditionally
      // would leave the count one too high after each change.
      if (!IsUpdateLocked()) BeginUpdate();
    }
  } catch (...) {
    // Slots already run are null, so only the changes still waiting are deleted. If the exception
    // came while the lock was open, the EndUpdate below finds a count of zero and does nothing.
    for (TuxCustomGridChange* C : Work) delete C;
    FBatches.pop_back();
    EndUpdate();
    throw;
  }
  // The batch is unregistered first, as EndUpdate may start a nested run that pushes and pops its
  // own batch.
  FBatches.pop_back();
  EndUpdate();
}

// Null asks for a substitute: the first visible top level. It therefore ends up as no level only
// when none is visible or the grid is being destroyed, and deactivating the first visible level
// leaves it active. Callers that hide or remove a level rebuild the visible list beforehand so
// that it is not chosen again.
void TuxGridControl::SetActiveLevel(TuxGridLevel* Level) {
  if (Level == FActiveLevel && Level) return;
  if (!Level) {
    if (!IsDestroying() && FRootLevel && FRootLevel->VisibleCount() > 0) Level = FRootLevel->VisibleItems(0);
    if (Level == FActiveLevel) return;
  }
  // Set before LevelsChanged, which lays out the view of the level that is active by then.
  FActiveLevel = Level;
  LevelsChanged();
  if (!IsLoading() && FActiveLevel) ActiveLevelChanged(FActiveLevel);
  SetFocusedView(FActiveLevel ? FActiveLevel->GridView() : nullptr);
}

void TuxGridControl::SetFocusedView(TuxCustomGridView* View) {
  if (View && !View->CanFocus()) return;
  if (View == FFocusedView) return;
  TuxCustomGridView* Prev = FFocusedView;
  // Clearing the focus while a level's view is active, or passing a dying view, starts a search
  // for a substitute: the nearest master of the previous view that is not being destroyed,
  // otherwise the first such view among the top levels. Only if both fail does the grid end up
  // without a focused view.
  if (!IsDestroying() && ((!View && ActiveView()) || (View && View->IsDestroying()))) {
    TuxCustomGridView* Found = nullptr;
    for (TuxCustomGridView* M = Prev ? Prev->MasterGridView() : nullptr; M; M = M->MasterGridView())
      if (!M->IsDestroying()) {
        Found = M;
        break;
      }
    if (!Found && FRootLevel)
      for (int i = 0; i < FRootLevel->Count(); ++i) {
        TuxCustomGridView* V = FRootLevel->Items(i)->GridView();
        if (V && !V->IsDestroying()) {
          Found = V;
          break;
        }
      }
    View = Found;
    if (View == FFocusedView) return;
  }
  // Stored before either view is told, so handlers that ask the grid already see the new focus.
  FFocusedView = View;
  if (Prev) {
    // The keyboard is usually in the previous view's site, a window inside
    // the grid; when that site goes with its view, the grid keeps the keyboard
    // and passes it on to the new view's site.
    const bool WasFocused = HoldsFocus();
    try {
      Prev->FocusChanged(false);
    } catch (...) {
      // The previous view would not let go of the focus, so it is made the focused view again
      // before the exception goes on.
      SetFocusedView(Prev);
      throw;
    }
    if (WasFocused && !HoldsFocus() && CanFocus() && HandleAllocated()) SetFocus();
  }
  if (FFocusedView) {
    FFocusedView->FocusChanged(true);
    // Checked again because the handler above may have changed the focused view. For a top level
    // this leads back through SetActiveLevel into SetFocusedView, which returns at once as the
    // view is already focused; for a detail level SetActive does nothing.
    if (FFocusedView && FFocusedView->Level()) FFocusedView->Level()->SetActive(true);
  } else if (HoldsFocus() && CanFocus()) {
    SetFocus();
  }
  FocusedViewChanged(Prev, FFocusedView);
}

// Called after a level's visibility changes. A focused view that can no longer hold the focus
// hands it to the active view if that can, and otherwise to whatever SetFocusedView finds.
void TuxGridControl::CheckFocusedView() {
  if (!FFocusedView || FFocusedView->CanFocus()) return;
  if (TuxCustomGridView* V = ActiveView(); V && V->CanFocus())
    SetFocusedView(V);
  else
    SetFocusedView(nullptr);
}

void TuxGridControl::FocusChanged(bool AFocused) {
  if (IsDestroying()) return;
  // Each change is handled once: a gain only if the grid did not have the focus, a loss only if it
  // did and Focused() no longer says so.
  if ((AFocused && !FHasFocus) || (!AFocused && FHasFocus && !Focused())) {
    FHasFocus = AFocused;
    ControllerFocusChanged();
    // The focused view hears it too: its focused record shows as active or
    // inactive, and leaving the grid does what leaving the view asks
    // (unselecting the focused record, ending the new-item row).
    // (Not while the window goes or is hidden: a closing form moves the
    // focus before it frees its components.)
    if (FFocusedView && !FFocusedView->IsDestroying() && !ComponentState().Contains(csDestroying) &&
        HandleAllocated() && IsWindowVisible(Handle()))
      FFocusedView->FocusChanged(AFocused);
  }
}

void TuxGridControl::FocusChanged() {
  // The inherited handler may run code that destroys the grid. The token outlives it and is tested
  // before any member is touched.
  auto Alive = AliveToken();
  TuxControl::FocusChanged();
  // The keyboard is passed on to a view's site only when the grid's own window holds it, so an
  // editor or site that already has it is left alone.
  if (!*Alive || IsDestroying() || !HandleAllocated() || GetFocus() != Handle()) return;
  TuxCustomGridView* V = FFocusedView ? FFocusedView : ActiveView();
  if (!V || !V->CanFocus()) return;
  TuxGridSite* S = V->Site();
  if (S && S->Parent() && S->CanFocus() && S->HandleAllocated()) S->SetFocus();
}

void TuxGridControl::FocusNextControl(bool GoForward) {
  // The focus is usually in a view's site or its editor, windows inside the grid.
  const HWND Focus = GetFocus();
  if (!HandleAllocated() || !Focus || (Focus != Handle() && !IsChild(Handle(), Focus))) return;
  // The message is posted, so the focus moves after the current input has been handled. With a
  // zero last argument, 0 selects the next control and 1 the previous one.
  if (TCustomForm* F = GetParentForm(this))
    if (F->HandleAllocated()) PostMessage(F->Handle(), WM_NEXTDLGCTL, GoForward ? 0 : 1, 0);
}

// A listener is listed once however often it registers, so it is told once and a single
// unregistration removes it.
void TuxGridControl::RegisterNotification(TuxCustomGridNotification* Notification) {
  if (std::find(FNotifications.begin(), FNotifications.end(), Notification) == FNotifications.end())
    FNotifications.push_back(Notification);
}

void TuxGridControl::UnregisterNotification(TuxCustomGridNotification* Notification) {
  FNotifications.erase(std::remove(FNotifications.begin(), FNotifications.end(), Notification),
                       FNotifications.end());
}

bool TuxGridControl::SendNotification(Byte Kind, TObject* Data) {
  if (Kind == gnkContextMenu && IsDesigning()) return false;
  bool Handled = false;
  // Kind is used as a bit number in the listener's mask, for example kind 3 tests the bit with
  // value 8. Kinds above 7 are refused.
  if (Kind > 7) return false;
  // A listener may unregister itself or another while being told.
  const std::vector<TuxCustomGridNotification*> List = FNotifications;
  for (TuxCustomGridNotification* N : List) {
    // The loop goes over a copy, so each listener is looked up in the live list first; one removed
    // meanwhile may no longer exist. One added meanwhile is not told this time.
    if (std::find(FNotifications.begin(), FNotifications.end(), N) == FNotifications.end()) continue;
    if (!(N->NotificationKinds() & (1u << Kind))) continue;
    N->Notify(Kind, Data, Handled);
    if (Handled) break;
  }
  return Handled;
}

void TuxGridControl::RefreshNavigators() {
  if (NavigatorNotifier && OnRefreshNavigators) OnRefreshNavigators(NavigatorNotifier);
}

// Takes ownership of Info. Dragging on over the same target deletes the new info and lets the
// running wait continue, while a different target replaces the old one and starts the wait afresh.
void TuxGridControl::StartDragOpen(TuxCustomGridDragOpenInfo* Info) {
  if (FDragOpenInfo && FDragOpenInfo->SameAs(Info)) {
    delete Info;
    return;
  }
  delete FDragOpenInfo;
  FDragOpenInfo = Info;
  if (FDragOpenTimer) {
    // Switching the timer off and on restarts its interval from the beginning.
    FDragOpenTimer->SetEnabled(false);
    FDragOpenTimer->SetEnabled(true);
  } else {
    FDragOpenTimer = new TuxTimer(nullptr);
    // The delay is read when the timer is created; a later change of it takes effect once
    // StopDragOpen has freed this timer.
    FDragOpenTimer->SetInterval(FDragOpenDelay);
    FDragOpenTimer->SetOnTimer(TNotifyEvent(this, &TuxGridControl::DragOpenTimerHandler));
    FDragOpenTimer->SetEnabled(true);
  }
}

void TuxGridControl::StopDragOpen() {
  FreeAndNil(FDragOpenTimer);
  FreeAndNil(FDragOpenInfo);
}

bool TuxGridControl::HoldsFocus() {
  if (!HandleAllocated()) return false;
  HWND F = GetFocus();
  return F && (F == Handle() || IsChild(Handle(), F));
}

// The grid gives up its own place in the tab order when a window inside it can take the focus.
// With [Edit, Grid] on entry, First is 2; if a usable site is added the list becomes [Edit, Grid,
// Site], and removing position 1 leaves [Edit, Site]. Without an inner stop the grid stays listed
// itself.
void TuxGridControl::GetTabOrderList(std::vector<TWinControl*>& List) {
  // The parent lists this grid just before asking it for the windows inside.
  const std::size_t First = List.size();
  TuxControl::GetTabOrderList(List);
  if (First == 0 || List[First - 1] != this) return;
  const bool InnerStop = std::any_of(List.begin() + std::ptrdiff_t(First), List.end(),
                                     [](TWinControl* C) { return C->TabStop() && C->CanFocus(); });
  if (InnerStop) List.erase(List.begin() + std::ptrdiff_t(First - 1));
}

void TuxGridControl::ForgetDragOpen(TObject* Goner) {
  if (FDragOpenInfo && FDragOpenInfo->DependsOn(Goner)) StopDragOpen();
}

void TuxGridControl::DragOpenTimerHandler(TObject*) {
  // The timer fires once per wait.
  FDragOpenTimer->SetEnabled(false);
  TuxCustomGridDragOpenInfo* Info = FDragOpenInfo;
  try {
    if (Info) Info->Run();
  } catch (...) {
    if (FDragOpenInfo == Info) StopDragOpen();
    throw;
  }
  // Running the info activates a level, and code run by that may start another drag-open or stop
  // this one. Only if the same info is still current is it cleaned up here, so a newer one is left
  // alone.
  if (FDragOpenInfo == Info) StopDragOpen();
}

void TuxGridControl::SizeChanged() {
  // The tabs have to be placed first, because GetViewBounds takes the view's area from what they
  // leave.
  RecalculateOwnViewInfo();
  if (TuxCustomGridView* V = ActiveView())
    if (V->ViewInfo() && V->IsShowable()) V->ViewInfo()->Calculate(GetViewBounds());
  InvalidateWithViews();
}

void TuxGridControl::InvalidateWithViews() {
  // The views' sites are windows of their own inside the grid's: a new
  // layout repaints them too, not just the grid's frame around them.
  if (HandleAllocated())
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  else
    Invalidate();
}

void TuxGridControl::LookAndFeelChanged(TuxLookAndFeel* Sender, TuxLookAndFeelValues Changed) {
  TuxControl::LookAndFeelChanged(Sender, Changed);
  if (IsDestroying() || IsLoading()) return;
  // The painter sizes headers, indents, buttons and rows: the grid is laid
  // out anew as after a change of its size, the views' cached sizes dropped
  // (a layout change of the grid alone recalculates only its own frame).
  AddChange(new TuxGridSizeChange(nullptr));
  InvalidateWithViews();
}

void TuxGridControl::LevelsChanged() {
  if (IsDestroying() || IsLoading()) return;
  SizeChanged();
}

void TuxGridControl::Paint() {
  Canvas()->FillRect(ClientRect(), Color());
  if (FTabsSiteViewInfo) FTabsSiteViewInfo->Paint(Canvas());
}

void TuxGridControl::FreeTabsSiteViewInfo() {
  if (!FTabsSiteViewInfo) return;
  TuxGridTopDetailsSiteViewInfo* Site = FTabsSiteViewInfo;
  // Cleared before the object is freed, so code run during its destruction finds no tabs.
  FTabsSiteViewInfo = nullptr;
  Site->Free();
}

void TuxGridControl::RecalculateOwnViewInfo() {
  const bool ShowsTabs = !IsDestroying() && FRootLevel &&
                         FRootLevel->Options()->DetailTabsPosition() != dtpNone && FRootLevel->VisibleCount() > 0;
  // The tabs are made for the visible top levels and the tabs' side: a
  // change of either makes them anew; otherwise they are laid out again.
  bool Same = ShowsTabs && FTabsSiteViewInfo && FTabsSiteViewInfo->TabsViewInfo() &&
              FTabsSiteViewInfo->TabsViewInfo()->Count() == FRootLevel->VisibleCount() &&
              FTabsSiteViewInfo->TabsViewInfo()->IsVertical() ==
                  (FRootLevel->Options()->DetailTabsPosition() == dtpLeft);
  // The equal counts tested above keep both indexes in range here.
  for (int I = 0; Same && I < FRootLevel->VisibleCount(); ++I)
    Same = FTabsSiteViewInfo->TabsViewInfo()->Items(I)->Level() == FRootLevel->VisibleItems(I);
  if (!Same) {
    FreeTabsSiteViewInfo();
    if (ShowsTabs) FTabsSiteViewInfo = NewObject<TuxGridTopDetailsSiteViewInfo>(this);
  }
  if (FTabsSiteViewInfo) FTabsSiteViewInfo->CalculateIn(ClientRect());
}

TRect TuxGridControl::GetViewBounds() {
  if (!FTabsSiteViewInfo) return ClientRect();
  TRect R;
  FTabsSiteViewInfo->GetClientBounds(R);
  return R;
}

TuxCustomGridHitTest* TuxGridControl::GetHitTest(const TPoint& P) {
  return FTabsSiteViewInfo && FTabsSiteViewInfo->TabsViewInfo() ? FTabsSiteViewInfo->TabsViewInfo()->GetHitTest(P)
                                                                 : nullptr;
}

void TuxGridControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TuxControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || Shift.Contains(ssDouble) || IsDestroying()) return;
  // A pressed tab makes its top level active; the tabs are laid out again
  // meanwhile, so only the level is kept of the hit.
  if (auto* H = dynamic_cast<TuxGridDetailsSiteTabHitTest*>(GetHitTest(TPoint{X, Y})))
    if (TuxGridLevel* L = H->Level) L->SetActive(true);
}

void TuxGridControl::Resize() {
  TuxControl::Resize();
  // A null view resizes the whole grid. Going through AddChange lets repeated resizes under a lock
  // merge into one.
  if (!IsDestroying() && !IsLoading()) AddChange(new TuxGridSizeChange(nullptr));
}

// ---------------------------------------------------------------------------
// levels

TPersistent* TuxGridLevelOptions::GetOwner() const { return FLevel; }

void TuxGridLevelOptions::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TuxGridLevelOptions*>(Source)) {
    // The setters are used so that the grid is laid out only for values that really differ.
    SetDetailFrameColor(S->DetailFrameColor());
    SetDetailFrameWidth(S->DetailFrameWidth());
    SetDetailTabsPosition(S->DetailTabsPosition());
  } else {
    TPersistent::Assign(Source);
  }
}

void TuxGridLevelOptions::SetDetailFrameColor(TColor Value) {
  if (Value == FDetailFrameColor) return;
  FDetailFrameColor = Value;
  FLevel->Changed(false);
}

void TuxGridLevelOptions::SetDetailFrameWidth(int Value) {
  Value = std::max(Value, 0);
  if (Value == FDetailFrameWidth) return;
  FDetailFrameWidth = Value;
  FLevel->Changed(true);
}

void TuxGridLevelOptions::SetDetailTabsPosition(TuxGridDetailTabsPosition Value) {
  if (Value == FDetailTabsPosition) return;
  FDetailTabsPosition = Value;
  FLevel->Changed(true);
}

TuxGridLevel* TuxGridLevelStyles::Level() const { return dynamic_cast<TuxGridLevel*>(Owner()); }

void TuxGridLevelStyles::GetDefaultViewParams(int Index, void* Data, TuxPaintParams& Params) {
  // The inherited values come first and are then overridden; an index other than the two below
  // keeps its colours but still gets the grid's font. A level without a grid uses the standard
  // painter and no font.
  TuxStyles::GetDefaultViewParams(Index, Data, Params);
  TuxGridLevel* L = Level();
  TuxGridControl* C = L ? L->Control() : nullptr;
  TuxLookAndFeelPainterClass P = C ? C->LookAndFeel()->GetPainter() : TuxStandardLookAndFeelPainter::Instance();
  Params.Font = C ? C->Font() : nullptr;
  if (Index == Tab) {
    Params.Color = P->DefaultTabColor();
    Params.TextColor = P->DefaultTabTextColor();
  } else if (Index == TabsBackground) {
    Params.Color = P->DefaultTabsBackgroundColor();
  }
}

void TuxGridLevelStyles::DoGetOwnTabStyle(TuxCustomGridRecord* MasterRecord, TuxStyle*& Style) {
  if (OnGetOwnTabStyle) OnGetOwnTabStyle(Level(), MasterRecord, Style);
}

void TuxGridLevelStyles::GetTabParams(TuxCustomGridRecord* MasterRecord, TuxGridLevel* TabLevel,
                                      TuxPaintParams& Params) {
  // The handler of the level holding the tabs chooses first. The tab's own level then receives
  // that choice by reference and may replace it, so the more specific handler has the last word.
  TuxStyle* Style = nullptr;
  if (OnGetTabStyle) OnGetTabStyle(Level(), TabLevel, Style);
  if (TabLevel) TabLevel->Styles()->DoGetOwnTabStyle(MasterRecord, Style);
  GetViewParams(Tab, MasterRecord, Style, Params);
}

void TuxGridLevelStyles::Changed(int) {
  if (TuxGridLevel* L = Level()) L->Changed(true);
}

TuxGridLevel::TuxGridLevel(TComponent* AOwner) : TuxComponent(AOwner) {
  FOptions = new TuxGridLevelOptions(this);
  FStyles = new TuxGridLevelStyles(this);
}

// The order matters: the pending drag-open is dropped, then the children go while this level's
// view still holds their relations, then the view is detached while the grid is still known.
// Leaving the parent comes after that, as it clears the link to the grid.
TuxGridLevel::~TuxGridLevel() {
  if (FControl) FControl->ForgetDragOpen(this);
  DestroyItems();
  SetGridView(nullptr);
  if (FParent) FParent->RemoveItem(this);
  delete FStyles;
  delete FOptions;
}

TuxGridLevel* TuxGridLevel::Add() {
  auto* L = NewObject<TuxGridLevel>(Owner());
  AddItem(L);
  return L;
}

void TuxGridLevel::SetCaption(const AnsiString& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  Changed(true);
}

void TuxGridLevel::SetMaxDetailHeight(int Value) {
  Value = std::max(Value, 0);
  if (Value == FMaxDetailHeight) return;
  FMaxDetailHeight = Value;
  Changed(true);
}

int TuxGridLevel::Index() const {
  if (!FParent) return -1;
  auto It = std::find(FParent->FItems.begin(), FParent->FItems.end(), this);
  return It == FParent->FItems.end() ? -1 : static_cast<int>(It - FParent->FItems.begin());
}

// Position among the visible siblings, which is also the tab order; a hidden or parentless level
// gives -1.
int TuxGridLevel::VisibleIndex() const {
  if (!FParent) return -1;
  auto It = std::find(FParent->FVisibleItems.begin(), FParent->FVisibleItems.end(), this);
  return It == FParent->FVisibleItems.end() ? -1 : static_cast<int>(It - FParent->FVisibleItems.begin());
}

bool TuxGridLevel::IsRoot() const { return FControl && FControl->RootLevel() == this; }
bool TuxGridLevel::IsTop() const { return FParent && FParent->IsRoot(); }
bool TuxGridLevel::IsActive() const { return FControl && FControl->ActiveLevel() == this; }
bool TuxGridLevel::IsVisibleInTree() const { return FVisible && (!FParent || FParent->IsVisibleInTree()); }

// Stricter than IsVisibleInTree: of the top levels only the active one is shown, so a level below
// an inactive tab is not shown even if it and its parents are all visible.
bool TuxGridLevel::IsShown() const {
  return FVisible && !(IsTop() && !IsActive()) && (!FParent || FParent->IsShown());
}

// Only a top level can be activated; the request is ignored for deeper ones. Deactivating passes
// null, which makes the grid pick the first visible top level.
void TuxGridLevel::SetActive(bool Value) {
  if (Value == IsActive() || !FControl) return;
  if (Value) {
    if (IsTop()) FControl->SetActiveLevel(this);
  } else {
    FControl->SetActiveLevel(nullptr);
  }
}

void TuxGridLevel::RebuildVisibleItems() {
  FVisibleItems.clear();
  for (TuxGridLevel* L : FItems)
    if (L->Visible()) FVisibleItems.push_back(L);
}

namespace {
void SetControlOfTree(TuxGridLevel* Level, TuxGridControl* Control);
}

void TuxGridLevel::AddItem(TuxGridLevel* Child) {
  // A level has one parent at a time. Leaving the old one also deletes its data relation there, so
  // AddDataRelation below can create a new one.
  if (Child->FParent) Child->FParent->RemoveItem(Child);
  FItems.push_back(Child);
  Child->FParent = this;
  SetControlOfTree(Child, FControl);
  RebuildVisibleItems();
  AddDataRelation(Child);
  // The first visible top level of a grid without an active level becomes active by itself.
  if (IsRoot() && FControl && !FControl->ActiveLevel() && !FVisibleItems.empty())
    FControl->SetActiveLevel(FVisibleItems[0]);
  Changed(true);
}

void TuxGridLevel::RemoveItem(TuxGridLevel* Child) {
  auto It = std::find(FItems.begin(), FItems.end(), Child);
  if (It == FItems.end()) return;
  FItems.erase(It);
  // Rebuilt before the child is deactivated, so that the substitute SetActiveLevel looks for
  // cannot be the child that is leaving.
  RebuildVisibleItems();
  RemoveDataRelation(Child);
  Child->SetActive(false);
  Child->FParent = nullptr;
  // Only now, so that SetActive above still reaches the grid.
  SetControlOfTree(Child, nullptr);
  Changed(true);
}

void TuxGridLevel::SetItemIndex(TuxGridLevel* Child, int NewIndex) {
  const int Cur = Child->Index();
  if (Cur < 0 || Child->FParent != this) return;
  // NewIndex is the final position. Moving A to 2 in [A, B, C] first leaves [B, C], and inserting
  // at 2 gives [B, C, A]. The clamp uses the count before the erase, so the largest index means
  // the end.
  NewIndex = std::clamp(NewIndex, 0, Count() - 1);
  FItems.erase(FItems.begin() + Cur);
  FItems.insert(FItems.begin() + NewIndex, Child);
  RebuildVisibleItems();
  if (FGridView && Child->FDataRelation) {
    // The master's relations are kept in the order of the child levels.
    TuxCustomDataRelationList* R = FGridView->DataController()->GetRelations();
    R->Move(R->IndexOf(Child->FDataRelation), NewIndex);
  }
  Changed(true);
}

void TuxGridLevel::DestroyItems() {
  while (!FItems.empty()) {
    TuxGridLevel* L = FItems.back();
    L->Free();  // the child's destructor removes it from this level
    // Guards against an endless loop should the child still be listed after Free.
    if (!FItems.empty() && FItems.back() == L) FItems.pop_back();
  }
}

// The root stays hidden from the component tree: a top level names the grid as its parent, and
// SetParentComponent turns the grid back into its root level.
TComponent* TuxGridLevel::GetParentComponent() const {
  if (IsTop()) return FControl;
  return FParent;
}

void TuxGridLevel::SetParentComponent(TComponent* Value) {
  if (auto* C = dynamic_cast<TuxGridControl*>(Value))
    C->RootLevel()->AddItem(this);
  else if (auto* L = dynamic_cast<TuxGridLevel*>(Value))
    L->AddItem(this);
}

void TuxGridLevel::Changed(bool LevelsOnly) {
  if (!FControl) return;
  // The sizes kept for the details of this level's rows are stale now.
  if (FGridView) {
    if (TuxCustomGridViewInfoCache* C = FGridView->ViewInfoCache()) C->UnassignValues(false);
    for (int I = 0; I < FGridView->CloneCount(); ++I)
      if (TuxCustomGridViewInfoCache* C = FGridView->Clones(I)->ViewInfoCache()) C->UnassignValues(false);
  }
  // LevelsChanged ends in the same layout but does nothing while the grid is loading or being
  // destroyed, whereas SizeChanged runs regardless.
  if (LevelsOnly)
    FControl->LevelsChanged();
  else
    FControl->SizeChanged();
}

// A maximum of 0 means no limit. With a maximum of 200, a height of 350 becomes 200 and -5 becomes
// 0.
void TuxGridLevel::CheckHeight(int& Height) {
  if (Height < 0) Height = 0;
  if (FMaxDetailHeight != 0 && FMaxDetailHeight < Height) Height = FMaxDetailHeight;
}

AnsiString TuxGridLevel::GetDisplayCaption() { return StripHotkey(FCaption); }

void TuxGridLevel::VisibleChildChanged(TuxGridLevel* Child) {
  // The count is taken before the rebuild because the view is told both the old and the new number
  // of visible details.
  const int Old = VisibleCount();
  RebuildVisibleItems();
  if (FGridView) FGridView->DetailVisibleChanged(Child, Old, VisibleCount());
}

// Needs a view on this level, since the relation lives in its data controller, and creates at most
// one relation per child. A child that has no view yet is bound to the relation later, by
// SetGridView.
void TuxGridLevel::AddDataRelation(TuxGridLevel* Child) {
  if (!FGridView || Child->FDataRelation) return;
  Child->FDataRelation = FGridView->DataController()->GetRelations()->Add(Child);
  if (Child->FGridView) Child->SetDetailMode(Child->FVisible, !Child->IsTop());
}

void TuxGridLevel::RemoveDataRelation(TuxGridLevel* Child) {
  if (!Child->FDataRelation) return;
  TuxCustomDataRelation* R = Child->FDataRelation;
  // The child forgets the relation and its view's controller is detached from it before it is
  // deleted, so neither is left pointing to it.
  Child->FDataRelation = nullptr;
  if (Child->FGridView) Child->FGridView->DataController()->SetPatternMasterRelation(nullptr, true);
  delete R;
}

// Ties the level's view to its master relation. A hidden level's view is cut off from the relation
// and treated as a pattern, while a visible top level's view is no pattern, because it shows its
// own records.
void TuxGridLevel::SetDetailMode(bool AVisible, bool AIsPattern) {
  if (!FGridView) return;
  if (AVisible)
    FGridView->DataController()->SetPatternMasterRelation(FDataRelation, AIsPattern);
  else
    FGridView->DataController()->SetPatternMasterRelation(nullptr, true);
}

void TuxGridLevel::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  // Showing attaches the view before the parent and the grid hear of it; hiding detaches it last,
  // once the active level and the focus have moved elsewhere.
  if (Value && FGridView) SetDetailMode(true, !IsTop());
  // Comes before SetActive(false), so the list from which a substitute is picked no longer
  // contains this level.
  if (FParent) FParent->VisibleChildChanged(this);
  if (!Value)
    SetActive(false);
  else if (FControl && !FControl->ActiveLevel())
    SetActive(true);
  Changed(true);
  if (FControl) FControl->CheckFocusedView();
  if (!Value && FGridView) SetDetailMode(false, !IsTop());
}

void TuxGridLevel::SetGridView(TuxCustomGridView* Value) {
  if (Value == FGridView) return;
  // A view belongs to one level at a time, so it is taken from its former level first.
  if (Value && Value->Level() && Value->Level() != this) Value->Level()->SetGridView(nullptr);
  TuxCustomGridView* Old = FGridView;
  const bool OldWasFocused = Old && FControl && FControl->FocusedView() == Old;
  if (Old) {
    Old->BeginUpdate();
    try {
      // The relations to the child levels live in the old view's data controller; they are removed
      // while that view is still attached and made again in the new view further down.
      for (TuxGridLevel* L : FItems) RemoveDataRelation(L);
    } catch (...) {
      Old->EndUpdate();
      throw;
    }
    Old->EndUpdate();
    Old->SetLevel(nullptr);
  }
  FGridView = Value;
  if (Value) {
    if (FControl && Value->Control() != FControl) Value->SetControl(FControl);
  }
  if (FParent) FParent->RebuildVisibleItems();
  // Final steps shared by the normal and the failing path. The new view gets the focus if the old
  // one had it, or if there was no old view and nothing was focused. A surviving old view returns
  // to its storage control.
  auto Closing = [&] {
    if (FGridView) {
      if (FControl && ((!Old && !FControl->FocusedView()) || OldWasFocused)) FControl->SetFocusedView(FGridView);
    } else if (OldWasFocused) {
      Old->SetFocused(false);
    }
    if (Old && !Old->IsDestroying() && Old->Control() != Old->StorageControl()) Old->SetControl(Old->StorageControl());
  };
  if (Value) {
    Value->BeginUpdate();
    try {
      if (Old && !Old->IsDestroying()) Old->DataController()->SetPatternMasterRelation(nullptr, true);
      Value->SetLevel(this);
      SetDetailMode(FVisible, !IsTop());
      for (TuxGridLevel* L : FItems) AddDataRelation(L);
      Changed(false);
    } catch (...) {
      Value->EndUpdate();
      Closing();
      throw;
    }
    Value->EndUpdate();
  } else if (Old && !Old->IsDestroying()) {
    Old->DataController()->SetPatternMasterRelation(nullptr, true);
  }
  Closing();
}

// The view announces its own destruction, so the level only lets go of it: unlike
// SetGridView(nullptr), nothing here changes the view's level, focus or control.
void TuxGridLevel::GridViewDestroying(TuxCustomGridView* View) {
  if (FGridView != View) return;
  // The details open under the view's rows go while their relations still
  // stand: they reach their master through them.
  if (!FItems.empty() && View->DataController()) View->DataController()->DropAllDetails();
  for (TuxGridLevel* L : FItems) RemoveDataRelation(L);
  FGridView = nullptr;
  if (FParent) FParent->RebuildVisibleItems();
}

// Makes the view that shows the details of one master record, as a copy of the level's view or of
// one the handler supplies. The result is null when the handler clears the pattern, there is none,
// or the level is hidden.
TuxCustomGridView* TuxGridLevel::CreateDetailView(TuxCustomDataRelation* Relation, int MasterRecordIndex) {
  TuxCustomGridView* Pattern = FGridView;
  if (OnGetGridView) {
    // The master record, looked up in the view data of the master's view.
    TuxCustomGridRecord* MasterRecord = nullptr;
    TuxCustomDataController* M = Relation ? Relation->GetMasterDataController() : nullptr;
    if (auto* MasterView = M ? dynamic_cast<TuxCustomGridView*>(M->Owner()) : nullptr)
      if (auto* Data = dynamic_cast<TuxCustomGridTableViewData*>(MasterView->ViewData()))
        MasterRecord = Data->GetRecordByRecordIndex(MasterRecordIndex);
    OnGetGridView(this, MasterRecord, Pattern);
  }
  if (!Pattern || !FVisible) return nullptr;
  auto* View = static_cast<TuxCustomGridView*>(Pattern->ClassType()->Create(FControl ? FControl->Owner() : nullptr));
  if (FControl) View->SetControl(FControl);
  View->SetTransient(true);
  View->BeginUpdate();
  try {
    View->AssignPattern(Pattern);
    TuxCustomDataRelationList* Rel = View->DataController()->GetRelations();
    Rel->BeginUpdate();
    // The relations come from the level's own view if it has one, even when the handler supplied
    // another pattern, because that is where the child levels have registered theirs.
    Rel->Assign((FGridView ? FGridView : Pattern)->DataController()->GetRelations());
    Rel->EndUpdate();
    View->DataController()->SetMasterRelation(Relation, MasterRecordIndex);
    // Set directly, so the level keeps its pattern as GridView and the new view only refers back
    // to the level.
    View->FLevel = this;
  } catch (...) {
    View->CancelUpdate();
    View->Free();
    throw;
  }
  View->CancelUpdate();
  // Registered only once it is complete, so a failed view is never listed. As a clone it is
  // reached by the walk that posts edited records and by Changed when it drops cached sizes.
  Pattern->AddClone(View);
  return View;
}

namespace {
// Sets the grid for the whole subtree, so a branch with nested levels is attached or detached in
// one step.
void SetControlOfTree(TuxGridLevel* Level, TuxGridControl* Control) {
  Level->SetControlOfRoot(Control);
  for (int i = 0; i < Level->Count(); ++i) SetControlOfTree(Level->Items(i), Control);
}
}  // namespace
