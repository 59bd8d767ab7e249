// The docking controller: registry of dock controls and managers, settings
// lookup, the active dock control and the focus hook, deferred non-client
// work, deferred release, lookups under the pointer and float-form visibility.
#include <algorithm>

#include "docking/kxdockcontrol.h"
#include "docking/kxdockinternal.h"
#include "docking/kxdockmanager.h"
#include "docking/kxdockpainters.h"
#include "framework/uxlookandfeel.h"
#include "framework/uxwinutils.h"
#include "platform/win/system.h"

namespace {
// Set once the constructor has finished and cleared before the destructor starts. HookProc and the
// palette handler test it, so neither acts on a controller that is half built or half destroyed.
TkxDockingController* gController = nullptr;

// Appends X unless it is already there, keeping the order of first insertion. The deferred lists
// rely on this: a control queued twice is handled once.
template <class T>
void AddOnce(std::vector<T*>& V, T* X) {
  if (std::find(V.begin(), V.end(), X) == V.end()) V.push_back(X);
}
// Erases X wherever it occurs. An X that is not in the list changes nothing, so
// UnregisterDockControl can run it over its lists without asking first.
template <class T>
void RemoveAll(std::vector<T*>& V, const T* X) {
  V.erase(std::remove(V.begin(), V.end(), X), V.end());
}

// A window inside a pop-up counts as the control the pop-up drops from: the
// editor framework's pop-ups through its hook, the others by the window they
// name. nullptr when the hook finds the window outside every control.
HWND OwnerWindowOf(HWND H) {
  // The hook's answer replaces H even when it is null; PopupOwnerWindow is then not asked and the
  // caller gets nullptr. A null answer from PopupOwnerWindow, by contrast, just leaves H as it
  // was.
  if (DockingOwnerWindowHook) H = DockingOwnerWindowHook(H);
  if (HWND Owner = H ? PopupOwnerWindow(H) : nullptr) H = Owner;
  return H;
}
}  // namespace

// Creates the controller on first use. The pointer is assigned after the constructor returns, so
// code run from the constructor must not call this function: it would still find null and start a
// second controller.
TkxDockingController* GetDockingController() {
  if (!gController) gController = new TkxDockingController();
  return gController;
}

// Frees the controller (the docking library's shutdown).
void kxFreeDockingController() {
  // The pointer is cleared before the delete, so a message hooked while the destructor runs finds
  // no controller. With no controller created, the delete of a null pointer does nothing.
  TkxDockingController* C = gController;
  gController = nullptr;
  delete C;
}

// The palette notifier of the controller: a system colour change drops every
// painter, as the controller's window does on WM_SYSCOLORCHANGE.
namespace {
// Lives at file scope but follows the controller's lifetime: the constructor makes it and the
// destructor resets it.
std::unique_ptr<TuxSystemPaletteChangedNotifier> gPaletteNotifier;
}

TkxDockingController::TkxDockingController() {
  FHandle = AllocateHWnd([this](TMessage& M) { WndProc(M); });
  FDefaultFont = std::make_unique<TFont>();
  FSelectionBrush = std::make_unique<TBrush>();
  FSelectionBrush->SetBitmap(AllocPatternBitmap(clBlack, clWhite));
  // The hook covers the thread that creates the controller, so the first GetDockingController call
  // has to come from the thread that owns the docking windows. The module handle is null because
  // the procedure belongs to this process and the hook to one of its own threads.
  FHook = SetWindowsHookExA(WH_CALLWNDPROC, &TkxDockingController::HookProc, nullptr, GetCurrentThreadId());
  // the hook acts on four messages: the others pass it without a call
  PvSetHookMessageFilter(FHook, &HookWants);
  TkxDockControlPainter::Class()->CreateColors();
  gPaletteNotifier = std::make_unique<TuxSystemPaletteChangedNotifier>(false);
  // Goes through gController rather than a captured this, so a notification that comes before the
  // pointer is set or after it is cleared does nothing.
  gPaletteNotifier->OnPaletteChanged = [] {
    if (gController) gController->ViewChanged(nullptr, true);
  };
}

TkxDockingController::~TkxDockingController() {
  // The notifier goes first, so no palette change can ask for new painters while the colours, hook
  // and window below are being taken down.
  gPaletteNotifier.reset();
  TkxDockControlPainter::Class()->ReleaseColors();
  if (FHook) UnhookWindowsHookEx(FHook);
  FHook = nullptr;
  FSelectionBrush.reset();
  if (FHandle) DeallocateHWnd(FHandle);
  FHandle = nullptr;
  ReleaseTempBitmap();
}

// ---- registry ----

void TkxDockingController::RegisterDockControl(TkxCustomDockControl* AControl) { FDockControls.push_back(AControl); }

// Clears the pointers to AControl held in the controller's lists, in its single-control fields and
// in the other registered controls. AControl is compared here but not dereferenced, so this can
// run while the control is being destroyed. A new field or list that stores a dock control needs a
// line here as well, or it would keep a dangling pointer.
void TkxDockingController::UnregisterDockControl(TkxCustomDockControl* AControl) {
  RemoveAll(FDockControls, AControl);
  RemoveAll(FReleasedControls, AControl);
  RemoveAll(FRedrawSuspendedControls, AControl);
  RemoveAll(FInvalidNCControls, AControl);
  RemoveAll(FInvalidLayoutControls, AControl);
  RemoveAll(FDeferredZoneControls, AControl);
  if (FActivatingDockControl == AControl) FActivatingDockControl = nullptr;
  if (FDraggingControl == AControl) FDraggingControl = nullptr;
  if (FResizingControl == AControl) FResizingControl = nullptr;
  if (FActiveDockControl == AControl) FActiveDockControl = nullptr;
  if (FCalculatingControl == AControl) FCalculatingControl = nullptr;
  // No other control keeps a reference to the one that goes.
  for (TkxCustomDockControl* C : FDockControls) {
    // AControl has already left FDockControls, so the loop edits the remaining controls and not
    // the one that goes.
    auto& Kids = C->FChildren;
    Kids.erase(std::remove(Kids.begin(), Kids.end(), AControl), Kids.end());
    if (C->FParentDockControl == AControl) C->FParentDockControl = nullptr;
    if (auto* Box = dynamic_cast<TkxContainerDockSite*>(C); Box && Box->FActiveChild == AControl)
      Box->FActiveChild = nullptr;
    if (auto* Site = dynamic_cast<TkxDockSite*>(C)) {
      for (int i = 0; i < Site->HideBarCount(); ++i) {
        auto& L = Site->HideBars(i)->FDockControls;
        L.erase(std::remove(L.begin(), L.end(), AControl), L.end());
      }
      if (Site->FShowingControl == AControl) Site->FShowingControl = nullptr;
      // The moving control and its hide bar are a pair, so both are cleared together; a bar left
      // behind would describe a move that has no control.
      if (Site->FMovingControl == AControl) {
        Site->FMovingControl = nullptr;
        Site->FMovingHideBar = nullptr;
      }
      if (Site->FHotControl == AControl) Site->FHotControl = nullptr;
    }
    TkxDockPosition& S = C->FStoredPosition;
    if (S.DockParent == AControl) S.DockParent = nullptr;
    if (S.SiblingAfter == AControl) S.SiblingAfter = nullptr;
    if (S.SiblingBefore == AControl) S.SiblingBefore = nullptr;
  }
}

// Returns -1 for a control that is not registered. Loops that walk a copy of the list use this as
// a test for life before they touch a control, since an earlier step may have freed it; the
// pointer is compared and not followed.
int TkxDockingController::IndexOfDockControl(const TkxCustomDockControl* AControl) const {
  auto It = std::find(FDockControls.begin(), FDockControls.end(), AControl);
  return It == FDockControls.end() ? -1 : int(It - FDockControls.begin());
}

// Queues the control and posts a message to the hidden window, so the control is freed from the
// message loop and not inside one of its own methods further up the call stack. Releasing it twice
// queues it once; the extra message finds an empty list.
void TkxDockingController::ReleaseDockControl(TkxCustomDockControl* AControl) {
  AddOnce(FReleasedControls, AControl);
  if (FHandle) PostMessageA(FHandle, DM_RELEASECONTROLS, 0, 0);
}

bool TkxDockingController::IsReleased(const TkxCustomDockControl* AControl) const {
  return std::find(FReleasedControls.begin(), FReleasedControls.end(), AControl) != FReleasedControls.end();
}

void TkxDockingController::DestroyControls() {
  while (!FReleasedControls.empty()) {
    TkxCustomDockControl* C = FReleasedControls.back();
    // Taken off the list before Free, because freeing unregisters controls and may change the
    // list. The loop reads the back entry afresh on each pass. A control already being destroyed
    // is dropped from the list without a second Free.
    FReleasedControls.pop_back();
    if (!C->ComponentState().Contains(csDestroying)) C->Free();
  }
}

// Remembers the form whose layout has to wait. HookMessage picks it up through
// CheckPendingLayoutForm when the form is about to be shown. A control without a parent form is
// ignored.
void TkxDockingController::AddPendingLayoutForm(TkxCustomDockControl* AControl) {
  if (TCustomForm* F = AControl->ParentForm()) AddOnce(FPendingLayoutForms, F);
}

void TkxDockingController::RemovePendingLayoutForm(TCustomForm* AForm) { RemoveAll(FPendingLayoutForms, AForm); }

void TkxDockingController::CheckPendingLayoutForm(TCustomForm* AForm) {
  if (std::find(FPendingLayoutForms.begin(), FPendingLayoutForms.end(), AForm) == FPendingLayoutForms.end()) return;
  // Removed before the layouts run, so one request gives one update, and a request made during
  // UpdateLayouts stays queued for the next time the form is shown.
  RemovePendingLayoutForm(AForm);
  UpdateLayouts(AForm);
}

// ---- managers and settings ----

TkxDockingManager* TkxDockingController::FindManager(TCustomForm* AForm) {
  // Matches the form exactly, without the fallback of GetManager; RegisterManager needs that to
  // tell whether the form already has a manager of its own.
  for (TkxDockingManager* M : FDockManagers)
    if (M->ParentForm() == AForm) return M;
  return nullptr;
}

// A form without its own manager takes the one registered first, so registration order matters
// when there are several. The result is nullptr only when no manager is registered.
TkxDockingManager* TkxDockingController::GetManager(TCustomForm* AForm) {
  if (TkxDockingManager* M = FindManager(AForm)) return M;
  return FDockManagers.empty() ? nullptr : FDockManagers.front();
}

// Keeps one manager per form. Registering the same manager again does nothing, and a second one
// for the same form goes to kxDockingError before the list is touched. The manager is added before
// the settings are spread, since UpdateManagerSettings looks it up in the list.
void TkxDockingController::RegisterManager(TkxDockingManager* AManager) {
  TkxDockingManager* M = FindManager(AManager->ParentForm());
  if (M == AManager) return;
  if (M) kxDockingError(kxsSecondManager);
  FDockManagers.push_back(AManager);
  UpdateManagerSettings(AManager->ParentForm());
}

void TkxDockingController::UnregisterManager(TkxDockingManager* AManager) {
  if (std::find(FDockManagers.begin(), FDockManagers.end(), AManager) == FDockManagers.end()) return;
  RemoveAll(FDockManagers, AManager);
  // Passes nullptr to reach the controls of every form: the manager that left may have been the
  // fallback for forms without one, and those now resolve to another manager or to the built-in
  // defaults.
  UpdateManagerSettings(nullptr);
}

// This getter and those below share one pattern: the constant applies only when no manager is
// registered at all. With one manager on form A, a call for form B returns A's interval and not
// 500.
int TkxDockingController::GetAutoHideInterval(TCustomForm* F) {
  TkxDockingManager* M = GetManager(F);
  return M ? M->AutoHideInterval() : 500;
}
int TkxDockingController::GetAutoHideMovingInterval(TCustomForm* F) {
  TkxDockingManager* M = GetManager(F);
  return M ? M->AutoHideMovingInterval() : 1;
}
int TkxDockingController::GetAutoHideMovingSize(TCustomForm* F) {
  TkxDockingManager* M = GetManager(F);
  return M ? M->AutoHideMovingSize() : 20;
}
int TkxDockingController::GetAutoShowInterval(TCustomForm* F) {
  TkxDockingManager* M = GetManager(F);
  return M ? M->AutoShowInterval() : 300;
}
TColor TkxDockingController::GetColor(TCustomForm* F) {
  TkxDockingManager* M = GetManager(F);
  return M ? M->Color() : clBtnFace;
}
int TkxDockingController::GetDockZonesWidth(TCustomForm* F) {
  TkxDockingManager* M = GetManager(F);
  return M ? M->DockZonesWidth() : 20;
}
// The fallback font belongs to the controller, so callers must not free it or keep it beyond the
// controller's life.
TFont* TkxDockingController::GetFont(TCustomForm* F) {
  TkxDockingManager* M = GetManager(F);
  return M ? M->Font() : FDefaultFont.get();
}
TCustomImageList* TkxDockingController::GetImages(TCustomForm* F) {
  TkxDockingManager* M = GetManager(F);
  return M ? M->Images() : nullptr;
}
TkxDockingOptions TkxDockingController::GetOptions(TCustomForm* F) {
  TkxDockingManager* M = GetManager(F);
  return M ? M->Options() : kxDefaultDockingOptions;
}
int TkxDockingController::GetResizeZonesWidth(TCustomForm* F) {
  TkxDockingManager* M = GetManager(F);
  return M ? M->ResizeZonesWidth() : 3;
}
int TkxDockingController::GetSelectionFrameWidth(TCustomForm* F) {
  TkxDockingManager* M = GetManager(F);
  return M ? M->SelectionFrameWidth() : 4;
}
int TkxDockingController::GetTabsScrollInterval(TCustomForm* F) {
  TkxDockingManager* M = GetManager(F);
  return M ? M->TabsScrollInterval() : 300;
}

// nullptr has two causes here and in the four methods below: no manager is registered, or the
// manager has UseDefaultSitesProperties switched off. Callers have to accept it in both cases.
TPersistent* TkxDockingController::DefaultLayoutSiteProperties(TCustomForm* F) {
  TkxDockingManager* M = GetManager(F);
  return M && M->UseDefaultSitesProperties() ? M->DefaultLayoutSiteProperties() : nullptr;
}
TPersistent* TkxDockingController::DefaultFloatSiteProperties(TCustomForm* F) {
  TkxDockingManager* M = GetManager(F);
  return M && M->UseDefaultSitesProperties() ? M->DefaultFloatSiteProperties() : nullptr;
}
TPersistent* TkxDockingController::DefaultHorizContainerSiteProperties(TCustomForm* F) {
  TkxDockingManager* M = GetManager(F);
  return M && M->UseDefaultSitesProperties() ? M->DefaultHorizContainerSiteProperties() : nullptr;
}
TPersistent* TkxDockingController::DefaultVertContainerSiteProperties(TCustomForm* F) {
  TkxDockingManager* M = GetManager(F);
  return M && M->UseDefaultSitesProperties() ? M->DefaultVertContainerSiteProperties() : nullptr;
}
TPersistent* TkxDockingController::DefaultTabContainerSiteProperties(TCustomForm* F) {
  TkxDockingManager* M = GetManager(F);
  return M && M->UseDefaultSitesProperties() ? M->DefaultTabContainerSiteProperties() : nullptr;
}

TkxDockControlPainterClass TkxDockingController::GetPainterClass(TCustomForm* F) {
  TkxDockingManager* M = GetManager(F);
  return M ? M->GetPainterClass() : TkxDockControlPainter::Class();
}

// ---- relays ----

void TkxDockingController::DoActiveDockControlChanged(TkxCustomDockControl* AControl, bool CallEvent) {
  // Deactivation, where AControl is null, raises no event, as there is no control whose form could
  // name a manager. CallEvent is false for the nested calls of SetActiveDockControl, so activating
  // a control inside a container is reported once.
  if (!CallEvent || !AControl) return;
  TkxDockingManager* M = GetManager(AControl->ParentForm());
  if (M && M->OnActiveDockControlChanged) M->OnActiveDockControlChanged(M);
}

void TkxDockingController::DoCreateFloatSite(TkxCustomDockControl* C, TkxFloatDockSite* S) {
  TkxDockingManager* M = GetManager(C->ParentForm());
  if (M && M->OnCreateFloatSite) M->OnCreateFloatSite(C, S);
}
void TkxDockingController::DoCreateLayoutSite(TkxCustomDockControl* C, TkxLayoutDockSite* S) {
  TkxDockingManager* M = GetManager(C->ParentForm());
  if (M && M->OnCreateLayoutSite) M->OnCreateLayoutSite(C, S);
}
void TkxDockingController::DoCreateSideContainerSite(TkxCustomDockControl* C, TkxSideContainerDockSite* S) {
  TkxDockingManager* M = GetManager(C->ParentForm());
  if (M && M->OnCreateSideContainer) M->OnCreateSideContainer(C, S);
}
void TkxDockingController::DoCreateTabContainerSite(TkxCustomDockControl* C, TkxTabContainerDockSite* S) {
  TkxDockingManager* M = GetManager(C->ParentForm());
  if (M && M->OnCreateTabContainer) M->OnCreateTabContainer(C, S);
}
void TkxDockingController::DoSetFloatFormCaption(TkxCustomDockControl* S, TkxFloatForm* F) {
  TkxDockingManager* M = GetManager(S->ParentForm());
  if (M && M->OnSetFloatFormCaption) M->OnSetFloatFormCaption(S, F);
}
void TkxDockingController::DoUpdateDockZones(TkxCustomDockControl* C) {
  TkxDockingManager* M = GetManager(C->ParentForm());
  if (M && M->OnUpdateDockZones) M->OnUpdateDockZones(C, C->DockZoneList());
}
void TkxDockingController::DoUpdateResizeZones(TkxCustomDockControl* C) {
  TkxDockingManager* M = GetManager(C->ParentForm());
  if (M && M->OnUpdateResizeZones) M->OnUpdateResizeZones(C, C->ResizeZoneList());
}
void TkxDockingController::DoControlLayoutChanged(TkxCustomDockControl* C) {
  TkxDockingManager* M = GetManager(C->ParentForm());
  if (M && M->OnLayoutChanged) M->OnLayoutChanged(C);
}
// Raises the same event as DoControlLayoutChanged but with nullptr for the control, which is how a
// handler tells a change of the whole form from that of one control.
void TkxDockingController::DoLayoutChanged(TCustomForm* F) {
  TkxDockingManager* M = GetManager(F);
  if (M && M->OnLayoutChanged) M->OnLayoutChanged(nullptr);
}

// Handled starts false and only a handler can set it, so with no manager or no handler the caller
// is told that nothing was drawn for it.
bool TkxDockingController::DoCustomDrawDockingSelection(TkxCustomDockControl* C, HDC DC, TkxZone* Zone,
                                                        const TRect& R, bool Erasing) {
  TkxDockingManager* M = GetManager(C->ParentForm());
  bool Handled = false;
  if (M && M->OnCustomDrawDockingSelection) M->OnCustomDrawDockingSelection(C, DC, Zone, R, Erasing, Handled);
  return Handled;
}

// The handler receives the rectangle that the zone works out for P, not the point itself. Zone is
// dereferenced only when a handler is set, and must not be null then.
bool TkxDockingController::DoCustomDrawResizingSelection(TkxCustomDockControl* C, HDC DC, TkxZone* Zone,
                                                         const TPoint& P, bool Erasing) {
  TkxDockingManager* M = GetManager(C->ParentForm());
  bool Handled = false;
  if (M && M->OnCustomDrawResizingSelection)
    M->OnCustomDrawResizingSelection(C, DC, Zone, Zone->GetResizingSelection(P), Erasing, Handled);
  return Handled;
}

// ---- propagation of manager changes ----

bool TkxDockingController::IsParentForm(TkxCustomDockControl* AControl, TCustomForm* AForm) {
  if (!AForm) return true;
  TkxDockingManager* M = GetManager(AForm);
  if (!M || !M->ParentForm()) return true;
  return AControl->ParentForm() == M->ParentForm();
}

void TkxDockingController::UpdateManagerSettings(TCustomForm* AForm) {
  TkxNCLock Lock;
  // Declared ahead of the flag handling, so the lock is let go after FApplyingManagerSettings has
  // its old value back, on the normal path and after an exception alike. The saved value, rather
  // than plain false, keeps an outer call's flag intact when calls nest.
  const bool Saved = FApplyingManagerSettings;
  FApplyingManagerSettings = true;
  try {
    UpdateManagerColors(AForm);
    UpdateManagerImages(AForm);
    UpdateManagerFonts(AForm);
    UpdateManagerOptions(AForm);
    ViewChanged(AForm, false);
  } catch (...) {
    FApplyingManagerSettings = Saved;
    throw;
  }
  FApplyingManagerSettings = Saved;
}

void TkxDockingController::UpdateManagerColors(TCustomForm* AForm) {
  {
    // The inner block ends this lock before InvalidateControls takes its own. Controls whose
    // ManagerColor is off keep their own colour. The loop walks a copy, so a control registered or
    // removed on the way does not upset it.
    TkxNCLock Lock;
    for (TkxCustomDockControl* C : std::vector<TkxCustomDockControl*>(FDockControls))
      if (IsParentForm(C, AForm) && C->ManagerColor()) C->SetManagerColor(true);
  }
  InvalidateControls(AForm, false);
}

void TkxDockingController::UpdateManagerFonts(TCustomForm* AForm) {
  {
    TkxNCLock Lock;
    for (TkxCustomDockControl* C : std::vector<TkxCustomDockControl*>(FDockControls))
      if (IsParentForm(C, AForm) && !C->IsDestroying() && C->ManagerFont()) C->SetManagerFont(true);
  }
  // Fonts go through CalculateControls where colours only need a redraw, since a new font can
  // change the size of a caption and with it the layout.
  CalculateControls(AForm);
}

void TkxDockingController::UpdateManagerImages(TCustomForm* AForm) { CalculateControls(AForm); }

void TkxDockingController::UpdateManagerOptions(TCustomForm* AForm) {
  SetFloatFormsOnTop(nullptr, GetOptions(AForm).Contains(doFloatingOnTop));
  UpdateLayouts(AForm);
  CalculateControls(AForm);
}

void TkxDockingController::UpdateZonesWidth(TCustomForm* AForm) { UpdateLayouts(AForm); }

// The order matters: painter classes and the painters of the controls are released first, then the
// managers choose their classes again, then the controls are recalculated with them. Initialising
// earlier would leave controls holding painters of the old class. A null form takes in all
// managers and all controls.
void TkxDockingController::ViewChanged(TCustomForm* AForm, bool ResetManagerDefaults) {
  TkxNCLock Lock;
  std::vector<TkxDockingManager*> Managers;
  if (AForm) {
    if (TkxDockingManager* M = GetManager(AForm)) Managers.push_back(M);
  } else {
    Managers = FDockManagers;
  }
  for (TkxDockingManager* M : Managers) M->ReleasePainterClass();
  for (TkxCustomDockControl* C : FDockControls)
    if (IsParentForm(C, AForm)) C->ReleasePainter();
  for (TkxDockingManager* M : Managers) M->InitializePainterClass(ResetManagerDefaults);
  CalculateControls(AForm);
}

// Raises the counter that makes DeferDockZones queue controls, updates the layouts, then makes the
// queued zones in one go. Calls may nest, since the queue is worked off only when the counter is
// back at zero. The exception path lowers the counter too; otherwise zones would stay deferred for
// good. The index test comes first because an earlier UpdateLayout may have freed a control of the
// copied list.
void TkxDockingController::UpdateLayouts(TCustomForm* AForm) {
  ++FDockZonesDeferred;
  try {
    for (TkxCustomDockControl* C : std::vector<TkxCustomDockControl*>(FDockControls))
      if (IndexOfDockControl(C) >= 0 && IsParentForm(C, AForm) && !C->IsDestroying() && !C->LayoutLocked())
        C->UpdateLayout();
  } catch (...) {
    --FDockZonesDeferred;
    UpdateDeferredDockZones();
    throw;
  }
  --FDockZonesDeferred;
  UpdateDeferredDockZones();
}

// True means the control has been queued and its zones will be made by UpdateDeferredDockZones;
// false means nothing is deferred and the caller has to make them now.
bool TkxDockingController::DeferDockZones(TkxCustomDockControl* AControl) {
  if (FDockZonesDeferred == 0) return false;
  AddOnce(FDeferredZoneControls, AControl);
  return true;
}

// The zones left while layouts were updated, each control's once: a control
// whose parent's zones are made gets its own with them.
void TkxDockingController::UpdateDeferredDockZones() {
  if (FDockZonesDeferred > 0) return;
  std::vector<TkxCustomDockControl*> Pending;
  // Swapping empties the member before any zones are made, so a control queued during the loop
  // goes to the next run and does not disturb this one.
  Pending.swap(FDeferredZoneControls);
  const auto pending = [&](TkxCustomDockControl* C) {
    return std::find(Pending.begin(), Pending.end(), C) != Pending.end();
  };
  for (TkxCustomDockControl* C : Pending) {
    if (IndexOfDockControl(C) < 0 || C->IsDestroying()) continue;
    bool withParent = false;
    // Looks for a queued ancestor at any height, not just the direct parent. If site S, container
    // T inside it and control C inside T are all queued, only S gets the call. An ancestor that is
    // gone or being destroyed does not count: with S being destroyed, T is updated itself and C is
    // still left to T.
    for (TkxCustomDockControl* P = C->ParentDockControl(); P && !withParent; P = P->ParentDockControl())
      withParent = pending(P) && IndexOfDockControl(P) >= 0 && !P->IsDestroying();
    if (!withParent) C->UpdateDockZones();
  }
}

void TkxDockingController::CalculateControls(TCustomForm* AForm) {
  TkxNCLock Lock;
  for (TkxCustomDockControl* C : std::vector<TkxCustomDockControl*>(FDockControls))
    if (IsParentForm(C, AForm)) C->InvalidateNC();
  // A new look may change the least length of an item (its caption's height):
  // the side containers lay their items out again, as a form read with that
  // look does, rather than keep one held at the old least length.
  for (TkxCustomDockControl* C : std::vector<TkxCustomDockControl*>(FDockControls))
    if (auto* S = dynamic_cast<TkxSideContainerDockSite*>(C);
        S && IndexOfDockControl(C) >= 0 && IsParentForm(C, AForm) && !C->IsDestroying() && !C->IsLoading())
      S->AdjustChildrenBounds(nullptr);
}

void TkxDockingController::InvalidateControls(TCustomForm* AForm, bool Recalculate) {
  TkxNCLock Lock;
  for (TkxCustomDockControl* C : std::vector<TkxCustomDockControl*>(FDockControls))
    if (IsParentForm(C, AForm)) C->RedrawNC(Recalculate);
}

// ---- locking ----

void TkxDockingController::BeginUpdateNC() {
  // While ApplyDeferredUpdates calculates a control, this and EndUpdateNC do nothing, so a lock
  // taken inside that calculation cannot start a second flush. Both calls of a pair must therefore
  // fall on the same side of a change of FCalculatingControl, or the count goes wrong.
  if (FCalculatingControl) return;
  ++FLockCount;
}

void TkxDockingController::EndUpdateNC() {
  // Only the outermost call flushes: from 2 to 1 nothing happens, from 1 to 0 the deferred work
  // runs. A surplus call at zero is ignored, so the count does not go negative.
  if (FCalculatingControl || FLockCount == 0) return;
  if (--FLockCount == 0) ApplyDeferredUpdates();
}

// Stricter than CanCalculateNC, which looks at the lock count alone. During ApplyDeferredUpdates
// the count is 0 but a control is being calculated, so calculation may go ahead there while
// redraws are still collected for the end.
bool TkxDockingController::CanUpdateNC(TkxCustomDockControl* AControl) {
  if (FLockCount == 0 && !FCalculatingControl) return true;
  AddOnce(FInvalidNCControls, AControl);
  return false;
}

bool TkxDockingController::CanCalculateNC(TkxCustomDockControl* AControl) {
  if (FLockCount == 0) return true;
  // Drawing is switched off once per control and noted in FRedrawSuspendedControls, so that
  // ApplyDeferredUpdates knows which windows need WM_SETREDRAW back. A control without a window is
  // queued without this step.
  if (AControl->HandleAllocated() &&
      std::find(FRedrawSuspendedControls.begin(), FRedrawSuspendedControls.end(), AControl) ==
          FRedrawSuspendedControls.end()) {
    SendMessageA(AControl->Handle(), WM_SETREDRAW, 0, 0);
    FRedrawSuspendedControls.push_back(AControl);
  }
  AddOnce(FInvalidLayoutControls, AControl);
  AddOnce(FInvalidNCControls, AControl);
  return false;
}

// Orders by DockLevel, then DockIndex, with auto-hidden controls after the rest whatever their
// level. For example, A (level 0, auto-hidden), B (level 2), C (level 1, index 3) and D (level 1,
// index 0) come out as D, C, B, A. Equal controls keep the order in which they were queued.
void TkxDockingController::SortForUpdate(std::vector<TkxCustomDockControl*>& List) {
  std::stable_sort(List.begin(), List.end(), [](TkxCustomDockControl* A, TkxCustomDockControl* B) {
    int R = A->DockLevel() - B->DockLevel();
    if (R == 0) R = A->DockIndex() - B->DockIndex();
    if (B->AutoHide() && !A->AutoHide()) R = -1;
    else if (A->AutoHide() && !B->AutoHide()) R = 1;
    return R < 0;
  });
}

// Works in two phases: first the layouts, one control at a time, then the redraws, so that windows
// are painted with their final layout.
void TkxDockingController::ApplyDeferredUpdates() {
  if (FCalculatingControl) return;
  while (!FInvalidLayoutControls.empty()) {
    // Sorted again on every pass because NCChanged can alter the list, for instance when a control
    // is unregistered during it.
    SortForUpdate(FInvalidLayoutControls);
    TkxCustomDockControl* C = FInvalidLayoutControls.front();
    FCalculatingControl = C;
    try {
      C->NCChanged(false);
    } catch (...) {
      // The control is dropped from the list even though it failed, so the next flush does not run
      // into the same one again. Clearing FCalculatingControl is vital: while it is set,
      // BeginUpdateNC and EndUpdateNC do nothing.
      FCalculatingControl = nullptr;
      RemoveAll(FInvalidLayoutControls, C);
      throw;
    }
    FCalculatingControl = nullptr;
    RemoveAll(FInvalidLayoutControls, C);
  }
  SortForUpdate(FInvalidNCControls);
  // The lists are copied and cleared before any window is redrawn, so requests that arrive during
  // the redraws are kept for the next flush.
  const std::vector<TkxCustomDockControl*> NC = FInvalidNCControls;
  const std::vector<TkxCustomDockControl*> Suspended = FRedrawSuspendedControls;
  FInvalidNCControls.clear();
  FRedrawSuspendedControls.clear();
  for (TkxCustomDockControl* C : NC) {
    if (IndexOfDockControl(C) < 0 || !C->Visible()) continue;
    // A control whose drawing was not switched off just needs its non-client area redrawn. The
    // others missed their painting meanwhile and take the longer way below.
    if (std::find(Suspended.begin(), Suspended.end(), C) == Suspended.end()) {
      C->RedrawNC(false);
      continue;
    }
    if (!C->HandleAllocated()) continue;
    SendMessageA(C->Handle(), WM_SETREDRAW, 1, 0);
    // WM_SETREDRAW only allows drawing again and paints nothing by itself, so the window, its
    // frame and its children have to be invalidated here.
    RedrawWindow(C->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    if (dynamic_cast<TkxDockSite*>(C) && C->Parent() && C->Parent()->HandleAllocated())
      RedrawWindow(C->Parent()->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
  // Controls whose redraw was switched off but that are hidden get it back too.
  for (TkxCustomDockControl* C : Suspended)
    if (IndexOfDockControl(C) >= 0 && C->HandleAllocated() && !C->Visible())
      SendMessageA(C->Handle(), WM_SETREDRAW, 1, 0);
}

// ---- activation ----

void TkxDockingController::SetActiveDockControl(TkxCustomDockControl* AControl) {
  // Also ends the recursion below when a parent is already active. While FActivationSuspended is
  // above zero, requests are dropped and not kept for later.
  if (AControl == FActiveDockControl || FActivationSuspended > 0) return;
  ++FActivationDepth;
  try {
    // Read before the parents are activated, so Old is the control that was active before the
    // whole change. With X active and C inside container T, the nested call at depth 2 moves from
    // X to T without events, then depth 1 reports X as inactive and C as active with events.
    TkxCustomDockControl* Old = FActiveDockControl;
    if (AControl) {
      TkxCustomDockControl* P = AControl->ParentDockControl();
      if (P && !dynamic_cast<TkxDockSite*>(P)) SetActiveDockControl(P);
    }
    if (!AControl || AControl->CanActive()) {
      FActiveDockControl = AControl;
      const bool CallEvent = FActivationDepth == 1;
      // The nested call above or the handlers it ran may have freed Old, so it is looked up before
      // use. The next line tests FActiveDockControl again because Old's handler may have activated
      // something else.
      if (Old && IndexOfDockControl(Old) >= 0) Old->DoActiveChanged(false, CallEvent);
      if (AControl && FActiveDockControl == AControl) AControl->DoActiveChanged(true, CallEvent);
      if (Old != AControl) DoActiveDockControlChanged(AControl, CallEvent);
    }
    FActivatingDockControl = nullptr;
  } catch (...) {
    --FActivationDepth;
    throw;
  }
  --FActivationDepth;
}

void TkxDockingController::RedrawActiveCaption() {
  if (!FActiveDockControl) return;
  FActiveDockControl->RedrawCaption();
  if (TkxContainerDockSite* C = FActiveDockControl->Container()) C->RedrawCaption();
}

// The focus in a pop-up that drops from a control inside counts as inside.
bool TkxDockingController::IsDockControlFocusedEx(TkxCustomDockControl* AControl) {
  if (!AControl->HandleAllocated()) return false;
  HWND Own = AControl->Handle();
  for (HWND H = GetFocus(); H; H = GetParent(H)) {
    H = OwnerWindowOf(H);
    if (!H) return false;
    if (H == Own) return true;
  }
  return false;
}

// ---- the hook ----

// The messages HookMessage acts on.
bool TkxDockingController::HookWants(UINT Msg) {
  return Msg == WM_SETFOCUS || Msg == WM_KILLFOCUS || Msg == WM_ACTIVATEAPP || Msg == WM_WINDOWPOSCHANGING;
}

LRESULT TkxDockingController::HookProc(int Code, WPARAM WParam, LPARAM LParam) {
  // The next hook runs first and its result is returned unchanged. A negative Code must only be
  // passed on, as the Windows hook rules demand.
  const LRESULT R = CallNextHookEx(gController ? gController->FHook : nullptr, Code, WParam, LParam);
  if (gController && Code >= 0 && LParam) gController->HookMessage(*reinterpret_cast<const CWPSTRUCT*>(LParam));
  return R;
}

void TkxDockingController::HookMessage(const CWPSTRUCT& Msg) {
  // Only the four messages below come here (the hook's filter, set where it
  // is installed, lets the others pass without a call).
  const auto appActive = [] { return Application && Application->Active(); };
  switch (Msg.message) {
    case WM_SETFOCUS:
      // Focus changes that SetActiveDockControl itself brings about arrive with a depth above zero
      // and are ignored, or activation would start over from inside itself.
      if (FActivationDepth == 0 && appActive()) {
        TkxCustomDockControl* C = GetDockControlForWindow(Msg.hwnd);
        if (C && C->HandleAllocated() && C != FActivatingDockControl) SetActiveDockControl(C);
      }
      break;
    case WM_KILLFOCUS:
      if (FActivationDepth == 0 && appActive()) {
        TkxCustomDockControl* C = GetDockControlForWindow(Msg.hwnd);
        // For WM_KILLFOCUS, wParam is the window that gets the focus. When it belongs to the same
        // dock control, as when moving between two edits inside it, the control stays active. When
        // it is null or lies elsewhere, the control is deactivated.
        if (C && C == FActiveDockControl && C != FActivatingDockControl &&
            GetDockControlForWindow(reinterpret_cast<HWND>(Msg.wParam)) != C)
          SetActiveDockControl(nullptr);
      }
      break;
    case WM_ACTIVATEAPP: {
      auto* F = dynamic_cast<TCustomForm*>(FindControl(Msg.hwnd));
      // At design time the float forms of all forms follow the activation of the application;
      // wParam is nonzero when it becomes active.
      if (F && !dynamic_cast<TkxFloatForm*>(F) && F->ComponentState().Contains(csDesigning)) {
        if (Msg.wParam) ShowFloatForms(nullptr);
        else HideFloatForms(nullptr);
      }
      // A drag or resize under way is ended as the application loses activation.
      if (!Msg.wParam) {
        FinishDocking();
        FinishResizing();
      }
      RedrawActiveCaption();
      break;
    }
    case WM_WINDOWPOSCHANGING: {
      auto* F = dynamic_cast<TCustomForm*>(FindControl(Msg.hwnd));
      const auto* WP = reinterpret_cast<const WINDOWPOS*>(Msg.lParam);
      // Float forms are left out, so showing or hiding one of them does not set off the others.
      // When a form is about to be shown, a layout left waiting by AddPendingLayoutForm is caught
      // up here.
      if (F && WP && !dynamic_cast<TkxFloatForm*>(F)) {
        if (WP->flags & SWP_HIDEWINDOW) HideFloatForms(F);
        if (WP->flags & SWP_SHOWWINDOW) {
          ShowFloatForms(F);
          CheckPendingLayoutForm(F);
        }
      }
      break;
    }
    default: break;
  }
}

// ---- lookups under the pointer ----

TkxCustomDockControl* TkxDockingController::GetDockControlAtPos(const TPoint& P) {
  for (HWND H = WindowFromPoint(P); H; H = GetParent(H))
    if (auto* C = dynamic_cast<TkxCustomDockControl*>(FindControl(H))) return C;
  return nullptr;
}

TkxFloatDockSite* TkxDockingController::GetFloatDockSiteAtPos(const TPoint& P) {
  auto* F = dynamic_cast<TkxFloatForm*>(FindVCLWindow(P));
  if (!F || !F->HandleAllocated()) {
    // The caption lies outside every control's client area: the window at the point decides.
    HWND H = WindowFromPoint(P);
    F = dynamic_cast<TkxFloatForm*>(FindControl(H));
    if (!F) return nullptr;
  }
  // The form itself decides whether the point is on its caption. Over its border or client area
  // the result is nullptr, even though the float form was found.
  if (SendMessageA(F->Handle(), WM_NCHITTEST, 0, MAKELPARAM(P.x, P.y)) != HTCAPTION) return nullptr;
  return F->DockSite();
}

// Finds an auto-sized site too thin to aim at by testing a strip of the dock zone width along its
// edge. With a width of 20, a left-aligned site of width 0 at x 100, reaching from y 50 to 450,
// answers for x 100 to 120, so the point (110, 200) hits it. At width 25 it would be skipped. If
// strips overlap, the site registered first wins.
TkxDockSite* TkxDockingController::GetNearestDockSiteAtPos(const TPoint& P) {
  for (TkxCustomDockControl* C : FDockControls) {
    auto* S = dynamic_cast<TkxDockSite*>(C);
    if (!S || !S->AutoSize()) continue;
    const int Z = GetDockZonesWidth(S->ParentForm());
    const TRect R = kxControlScreenRect(S);
    TRect Strip;
    switch (S->Align()) {
      case alTop:
        if (S->Height() > Z) continue;
        Strip = kxRect(R.left, R.top, R.right, R.top + Z);
        break;
      case alBottom:
        if (S->Height() > Z) continue;
        Strip = kxRect(R.left, R.bottom - Z, R.right, R.bottom);
        break;
      case alLeft:
        if (S->Width() > Z) continue;
        Strip = kxRect(R.left, R.top, R.left + Z, R.bottom);
        break;
      case alRight:
        if (S->Width() > Z) continue;
        Strip = kxRect(R.right - Z, R.top, R.right, R.bottom);
        break;
      default: continue;
    }
    if (kxPtInRect(Strip, P)) return S;
  }
  return nullptr;
}

// Each step maps a pop-up to its owner before looking for a control, then climbs to the parent. A
// float form is no dock control itself, so it answers with the activation target of its site, or
// nullptr if it has no site.
TkxCustomDockControl* TkxDockingController::GetDockControlForWindow(HWND Wnd) {
  for (HWND H = Wnd; H; H = GetParent(H)) {
    H = OwnerWindowOf(H);
    if (!H) return nullptr;
    TWinControl* W = FindControl(H);
    if (auto* C = dynamic_cast<TkxCustomDockControl*>(W)) return C;
    if (auto* F = dynamic_cast<TkxFloatForm*>(W)) return F->DockSite() ? F->DockSite()->GetActivateTarget() : nullptr;
  }
  return nullptr;
}

void TkxDockingController::FinishDocking() {
  if (FDraggingControl) FDraggingControl->EndDocking(TPoint(0, 0), true);
}

void TkxDockingController::FinishResizing() {
  if (FResizingControl) FResizingControl->EndResize(TPoint(0, 0), true);
}

// ---- float forms ----

bool TkxDockingController::IsFloatSiteOfForm(TCustomForm* AForm, TkxFloatDockSite* ASite) {
  if (!AForm || AForm == ASite->ParentForm()) return true;
  TCustomForm* F = ASite->ParentForm();
  return AForm->FormStyle() == fsMDIForm && F && F->FormStyle() == fsMDIChild;
}

void TkxDockingController::HideFloatForms(TCustomForm* AForm) {
  for (TkxCustomDockControl* C : std::vector<TkxCustomDockControl*>(FDockControls)) {
    auto* S = dynamic_cast<TkxFloatDockSite*>(C);
    if (!S || !IsFloatSiteOfForm(AForm, S) || !S->FloatForm()) continue;
    TkxFloatForm* F = S->FloatForm();
    if (S->IsDesigning()) {
      if (F->HandleAllocated()) ShowWindow(F->Handle(), SW_HIDE);
    } else if (F->HandleAllocated()) {
      // Posted rather than sent, so the form is hidden after the message that HookMessage is
      // looking at has been dealt with. ShowFloatForms uses Perform and acts at once.
      PostMessageA(F->Handle(), DM_HIDEFLOATFORM, 0, 0);
    }
  }
}

void TkxDockingController::ShowFloatForms(TCustomForm* AForm) {
  for (TkxCustomDockControl* C : std::vector<TkxCustomDockControl*>(FDockControls)) {
    auto* S = dynamic_cast<TkxFloatDockSite*>(C);
    // Unlike hiding, showing asks for the site's own Visible, so a panel the user has closed does
    // not come back together with its form.
    if (!S || !S->Visible() || !IsFloatSiteOfForm(AForm, S) || !S->FloatForm()) continue;
    TkxFloatForm* F = S->FloatForm();
    if (S->IsDesigning()) {
      if (F->HandleAllocated()) ShowWindow(F->Handle(), SW_SHOW);
    } else {
      F->Perform(DM_SHOWFLOATFORM, 0, 0);
    }
  }
}

void TkxDockingController::SetFloatFormsOnTop(TCustomForm* AForm, bool OnTop) {
  for (TkxCustomDockControl* C : std::vector<TkxCustomDockControl*>(FDockControls)) {
    auto* S = dynamic_cast<TkxFloatDockSite*>(C);
    if (!S || S->IsDesigning() || S->IsDestroying() || !S->FloatForm()) continue;
    if (AForm && S->ParentForm() != AForm) continue;
    // Forms already in the wanted state are skipped, so repeated option updates do not switch them
    // again. A null AForm takes in the float forms of all forms.
    if (S->FloatForm()->OnTopOfOwner() == OnTop) continue;
    if (OnTop) S->FloatForm()->EnableOnTop();
    else S->FloatForm()->DisableOnTop();
  }
}

// ---- the hidden window ----

void TkxDockingController::WndProc(TMessage& Message) {
  if (Message.Msg == WM_SYSCOLORCHANGE) ViewChanged(nullptr, true);
  else if (Message.Msg == DM_RELEASECONTROLS) DestroyControls();
  // Messages handled above go on to the default procedure as well, and its result is the one
  // returned.
  Message.Result = DefWindowProcA(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

// ---- the shared off-screen bitmap ----

void TkxDockingController::CreateTempBitmap(const TRect& R) {
  try {
    if (!FTempBitmap) FTempBitmap = std::make_unique<TBitmap>();
    int W = FTempBitmap->Width(), H = FTempBitmap->Height();
    if (W < R.right - R.left) W = R.right - R.left + 100;
    if (H < R.bottom - R.top) H = R.bottom - R.top + 100;
    if (W != FTempBitmap->Width() || H != FTempBitmap->Height()) FTempBitmap->SetSize(W, H);
  } catch (const EOutOfResources&) {
    ReleaseTempBitmap();
  }
}

void TkxDockingController::ReleaseTempBitmap() { FTempBitmap.reset(); }
