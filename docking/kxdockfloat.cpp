// Floating: the site that holds one floating control and the tool window it
// fills. Dragging the window by its caption drags the content with docking
// feedback; a double click on the caption docks the content back.
#include <algorithm>

#include "docking/kxdockcontrol.h"
#include "docking/kxdockinternal.h"
#include "docking/kxdockpanel.h"
#include "framework/uxwinutils.h"

// ---- the floating site ----

TkxFloatDockSite::TkxFloatDockSite(TComponent* AOwner) : TkxCustomDockSite(AOwner) { CreateFloatForm(); }

TkxFloatDockSite::~TkxFloatDockSite() {
  if (!FCreating) DestroyFloatForm();
}

void TkxFloatDockSite::BeforeDestruction() {
  if (!CanDestroy()) kxDockingError(kxsCannotDeleteFloatSite);
  TkxCustomDockSite::BeforeDestruction();
}

bool TkxFloatDockSite::CanDestroy() {
  TkxCustomDockControl* C = GetChild();
  return ChildCount() == 0 || (C && C->IsDestroying());
}

void TkxFloatDockSite::CreateFloatForm() {
  TkxLayoutLock Lock(this);
  const int W = OriginalWidth(), H = OriginalHeight();
  if (!FFloatForm) FFloatForm = new TkxFloatForm(Application);
  FFloatForm->AttachDockSite(this);
  SetFloatFormPosition(FloatLeft(), FloatTop());
  SetFloatFormSize(W, H);
  if (Options().Contains(doFloatingOnTop) || IsDesigning()) FFloatForm->EnableOnTop();
}

void TkxFloatDockSite::DestroyFloatForm() {
  TkxFloatForm* F = FFloatForm;
  if (!F) return;
  TkxLayoutLock Lock(this);
  FFloatForm = nullptr;
  if (!F->ComponentState().Contains(csDestroying)) {
    F->DetachDockSite();
    F->Free();
  }
}

void TkxFloatDockSite::Loaded() {
  // The window goes where the description puts it, also partly off the work
  // area, where the user or the window manager may have moved it: only a
  // window floated anew is moved onto the work area.
  const int L = FloatLeft(), T = FloatTop();
  // The window's size read from the description is the size the site keeps,
  // whatever size was read for the site after it.
  if (FFloatSizeRead & 1) SetOriginalWidth(FFloatWidth);
  if (FFloatSizeRead & 2) SetOriginalHeight(FFloatHeight);
  FFloatSizeRead = 0;
  TkxCustomDockSite::Loaded();
  CreateFloatForm();
  if (FFloatForm) FFloatForm->SetBounds(L, T, FFloatForm->Width(), FFloatForm->Height());
  UpdateCaption();
  ShowFloatForm();
  if (IsDesigning() && Owner() && Owner()->ComponentState().Contains(csLoading)) SetDockType(dtClient);
  SetFloatFormSize(OriginalWidth(), OriginalHeight());
}

void TkxFloatDockSite::SetParent(TWinControl* AParent) {
  const bool InOperation =
      LayoutLocked() || IsDestroying() || (AParent && AParent->ComponentState().Contains(csLoading));
  if (!InOperation) kxDockingError(kxsCannotSetParent);
  if (AParent && !dynamic_cast<TCustomForm*>(AParent)) kxDockingError(kxsFloatSiteParent);
  TkxCustomDockSite::SetParent(AParent);
}

TkxCustomDockControl* TkxFloatDockSite::GetChild() { return ChildCount() == 1 ? Children(0) : nullptr; }

TkxCustomDockControl* TkxFloatDockSite::GetActivateTarget() {
  TkxCustomDockControl* C = GetChild();
  if (!C) return nullptr;
  if (auto* S = dynamic_cast<TkxSideContainerDockSite*>(C))
    return S->ActiveChild() ? S->ActiveChild() : S->GetFirstValidChild();
  if (auto* T = dynamic_cast<TkxContainerDockSite*>(C)) return T->ActiveChild();
  return dynamic_cast<TkxDockPanel*>(C) ? C : nullptr;
}

void TkxFloatDockSite::StartDocking(const TPoint& P) {
  if (TkxCustomDockControl* C = GetChild()) C->StartDocking(P);
}

void TkxFloatDockSite::DoClose() {
  if (TkxCustomDockControl* C = GetChild()) C->DoClose();
}

void TkxFloatDockSite::RestoreDockPosition(const TPoint& P) {
  if (TkxCustomDockControl* C = GetChild(); C && C->Dockable()) C->RestoreDockPosition(P);
}

void TkxFloatDockSite::Activate() {
  TkxCustomDockControl* T = GetActivateTarget();
  if (!T) T = GetChild();
  if (T) T->Activate();
}

void TkxFloatDockSite::CreateDockZones(TkxCustomDockControl* AControl, int AWidth) {
  if (Options().Contains(doUseCaptionAreaToClientDocking) && TkxFloatZone::ValidateDockZone(this, AControl))
    AControl->DockZoneList().insert(AControl->DockZoneList().begin(), new TkxFloatZone(this, 0));
}

void TkxFloatDockSite::CreateLayout(TkxCustomDockControl* AControl, TkxDockingType ADockType, int) {
  if (ChildCount() != 0) kxDockingAssert(kxsCreateLayoutError, ClassName());
  AControl->IncludeToDock(this, ADockType, 0);
}

void TkxFloatDockSite::DestroyLayout(TkxCustomDockControl* AControl) {
  if (ChildCount() != 1) kxDockingAssert(kxsDestroyLayoutError, ClassName());
  AControl->ExcludeFromDock();
  if (!IsDestroying()) DoDestroy();
}

void TkxFloatDockSite::AssignOriginalSize(TkxCustomDockControl* AControl) {
  if (FFloatForm) SetFloatFormSize(AControl->OriginalWidth(), AControl->OriginalHeight());
  else TkxCustomDockSite::AssignOriginalSize(AControl);
}

void TkxFloatDockSite::UpdateControlOriginalSize(TkxCustomDockControl* AControl) {
  // A window waiting hidden with its minimized main window has its size as
  // much as a shown one: the control in it takes that size as its own.
  if (!IsFloatFormVisible() && !IsFloatFormWaiting()) return;
  AControl->SetOriginalWidth(Width());
  AControl->SetOriginalHeight(Height());
}

void TkxFloatDockSite::ChildVisibilityChanged(TkxCustomDockControl* AChild) {
  if (AChild != GetChild()) return;
  SetVisible(AChild->Visible());
  // While the site is read from a description its window waits for Loaded,
  // which sizes it first; shown earlier it would take a size it never had.
  if (FFloatForm && !IsLoading()) FFloatForm->SetVisible(AChild->Visible() && IsParentFormVisible());
}

void TkxFloatDockSite::UpdateCaption() {
  if (TkxCustomDockControl* C = GetChild(); C && FFloatForm) FFloatForm->SetCaption(C->Caption());
  DoSetFloatFormCaption();
}

void TkxFloatDockSite::DoSetFloatFormCaption() {
  if (OnSetFloatFormCaption) OnSetFloatFormCaption(this, FFloatForm);
  Controller()->DoSetFloatFormCaption(this, FFloatForm);
}

int TkxFloatDockSite::FloatLeft() { return FFloatForm ? FFloatForm->Left() : FFloatLeft; }
int TkxFloatDockSite::FloatTop() { return FFloatForm ? FFloatForm->Top() : FFloatTop; }

void TkxFloatDockSite::SetFloatLeft(int Value) {
  FFloatLeft = Value;
  if (FFloatForm) FFloatForm->SetLeft(Value);
}

void TkxFloatDockSite::SetFloatTop(int Value) {
  FFloatTop = Value;
  if (FFloatForm) FFloatForm->SetTop(Value);
}

// Before its window exists the window's size is the client size it will get.
int TkxFloatDockSite::FloatWidth() {
  if (!FFloatForm) return FFloatWidth;
  if (FFloatForm->HandleAllocated()) return FFloatForm->ClientWidth();
  return FFloatForm->PendingClientWidth() >= 0 ? FFloatForm->PendingClientWidth() : FFloatForm->Width();
}

int TkxFloatDockSite::FloatHeight() {
  if (!FFloatForm) return FFloatHeight;
  if (FFloatForm->HandleAllocated()) return FFloatForm->ClientHeight();
  return FFloatForm->PendingClientHeight() >= 0 ? FFloatForm->PendingClientHeight() : FFloatForm->Height();
}

// A size given before the window exists is the client size the window gets
// (as the window reads it back once shown), not its outer size.
void TkxFloatDockSite::SetFloatWidth(int Value) {
  FFloatWidth = Value;
  if (IsLoading()) FFloatSizeRead |= 1;
  if (!FFloatForm) return;
  if (FFloatForm->HandleAllocated()) FFloatForm->SetClientWidth(Value);
  else SetFloatFormSize(Value, FloatHeight());
}

void TkxFloatDockSite::SetFloatHeight(int Value) {
  FFloatHeight = Value;
  if (IsLoading()) FFloatSizeRead |= 2;
  if (!FFloatForm) return;
  if (FFloatForm->HandleAllocated()) FFloatForm->SetClientHeight(Value);
  else SetFloatFormSize(FloatWidth(), Value);
}

void TkxFloatDockSite::SetFloatFormPosition(int X, int Y) {
  if (!FFloatForm) return;
  // The whole window stays on the work area of the monitor at the point.
  TRect R = kxRect(X, Y, X + FFloatForm->Width(), Y + FFloatForm->Height());
  uxFitRectToWorkArea(R, TPoint(X, Y));
  FFloatForm->SetBounds(R.left, R.top, FFloatForm->Width(), FFloatForm->Height());
}

void TkxFloatDockSite::SetFloatFormSize(int AClientWidth, int AClientHeight) {
  if (!FFloatForm) return;
  // The size given is the one the site keeps, also while its window waits
  // hidden (the main window minimized), when no sizing of it reports it.
  SetOriginalWidth(AClientWidth);
  SetOriginalHeight(AClientHeight);
  if (FFloatForm->HandleAllocated()) {
    FFloatForm->SetClientSize(AClientWidth, AClientHeight);
  } else {
    FFloatForm->SetPendingClientSize(AClientWidth, AClientHeight);
    // A site hidden (read so, or its content closed) has no window to size
    // it yet: it is laid out at the size it keeps until its window is shown.
    SetBounds(0, 0, AClientWidth, AClientHeight);
  }
}

// Shown, but hidden with the main window that owns it while that is minimized.
bool TkxFloatDockSite::IsFloatFormWaiting() {
  if (!FFloatForm || !FFloatForm->HandleAllocated() || !FFloatForm->Visible()) return false;
  HWND Owner = GetWindow(FFloatForm->Handle(), GW_OWNER);
  return Owner && IsIconic(Owner);
}

void TkxFloatDockSite::ShowFloatForm() {
  if (!FFloatForm || !Visible() || (!IsParentFormVisible() && !IsDesigning())) return;
  FFloatForm->Show();
  if (IsDesigning()) FFloatForm->SetDesigning(true, false);
  FFloatLeft = FFloatForm->Left();
  FFloatTop = FFloatForm->Top();
}

void TkxFloatDockSite::HideFloatForm() {
  if (!FFloatForm) return;
  FFloatForm->Hide();
  FFloatForm->SetDesigning(false, false);
}

void TkxFloatDockSite::StoreFloatPosition() {
  if (!IsFloatFormVisible()) return;
  FFloatLeft = FFloatForm->Left();
  FFloatTop = FFloatForm->Top();
}

// ---- the float form ----

TkxFloatForm::TkxFloatForm(TComponent* AOwner) : TCustomForm(AOwner, 0) {
  SetAutoScroll(false);
  SetBorderStyle(bsSizeToolWin);
  SetDefaultMonitor(dmDesktop);
  SetVisible(false);
}

TkxFloatForm::~TkxFloatForm() { DetachDockSite(); }

void TkxFloatForm::AttachDockSite(TkxFloatDockSite* ASite) {
  FDockSite = ASite;
  if (!(ASite->IsDesigning() && ASite->Owner() && ASite->Owner()->ComponentState().Contains(csLoading)))
    ASite->SetDockType(dtClient);
  ASite->SetParent(this);
  FSiteAttached = true;
}

void TkxFloatForm::DetachDockSite() {
  FSiteAttached = false;
  TkxFloatDockSite* S = FDockSite;
  if (!S) return;
  FDockSite = nullptr;
  {
    TkxLayoutLock Lock(S);
    S->SetParent(nullptr);
  }
  if (S->FFloatForm == this) S->FFloatForm = nullptr;
}

void TkxFloatForm::EnableOnTop() {
  FOnTopOfOwner = true;
  if (HandleAllocated()) RecreateWnd();
}

void TkxFloatForm::DisableOnTop() {
  FOnTopOfOwner = false;
  if (HandleAllocated()) RecreateWnd();
}

void TkxFloatForm::CreateParams(TCreateParams& Params) {
  TCustomForm::CreateParams(Params);
  if (!FOnTopOfOwner) return;
  Params.Style |= WS_POPUP | WS_BORDER | WS_SYSMENU;
  if (FDockSite && !FDockSite->IsDestroying())
    if (TCustomForm* F = FDockSite->ParentForm()) Params.WndParent = F->Handle();
}

void TkxFloatForm::CreateWnd() {
  TCustomForm::CreateWnd();
  if (FPendingClientWidth >= 0 && FPendingClientHeight >= 0) {
    SetClientSize(FPendingClientWidth, FPendingClientHeight);
    FPendingClientWidth = FPendingClientHeight = -1;
  }
}

// Before the window exists its client area is the client size it will be
// given, so that the site aligned in it is laid out at that size.
TRect TkxFloatForm::ClientRect() {
  if (!HandleAllocated() && FPendingClientWidth >= 0 && FPendingClientHeight >= 0)
    return kxRect(0, 0, FPendingClientWidth, FPendingClientHeight);
  return TCustomForm::ClientRect();
}

bool TkxFloatForm::IsShortCut(TWMKey& Message) {
  if (TCustomForm::IsShortCut(Message)) return true;
  TCustomForm* F = FDockSite ? FDockSite->ParentForm() : nullptr;
  return F && F->IsShortCut(Message);
}

void TkxFloatForm::DMHideFloatForm(TMessage&) {
  // Posted when the site's form was hidden; by now that form may be shown again.
  TCustomForm* F = FDockSite ? FDockSite->ParentForm() : nullptr;
  if (F && F->HandleAllocated() && IsWindowVisible(F->Handle())) return;
  Hide();
}

void TkxFloatForm::DMShowFloatForm(TMessage&) {
  if (HandleAllocated()) ShowWindow(Handle(), SW_SHOWNOACTIVATE);
  SetVisible(true);
}

void TkxFloatForm::WMWindowPosChanged2(TMessage& Message) {
  TCustomForm::Dispatch(Message);
  // Shown while the window that owns it is minimized (the panel shown, the
  // window made anew): it waits hidden with its owner, as the others do, and
  // comes back when the owner is restored.
  const auto* WP = reinterpret_cast<const WINDOWPOS*>(Message.LParam);
  HWND Owner = HandleAllocated() ? GetWindow(Handle(), GW_OWNER) : nullptr;
  if (WP && (WP->flags & SWP_SHOWWINDOW) && Owner && IsIconic(Owner))
    SendMessageA(Handle(), WM_SHOWWINDOW, FALSE, SW_PARENTCLOSING);
}

void TkxFloatForm::WMClose2(TMessage& Message) {
  if (!ComponentState().Contains(csDesigning) && FDockSite) {
    FDockSite->DoClose();
    return;
  }
  TCustomForm::Dispatch(Message);
}

void TkxFloatForm::WMMove2(TMessage& Message) {
  TCustomForm::Dispatch(Message);
  if (FDockSite) FDockSite->StoreFloatPosition();
}

void TkxFloatForm::WMMouseActivate2(TMessage& Message) {
  TCustomForm::Dispatch(Message);
  // A press on a panel inside has made that panel the active one already.
  TkxCustomDockControl* A = GetDockingController()->ActiveDockControl();
  if (FDockSite && (!A || !A->IsDescendantOf(FDockSite))) FDockSite->Activate();
}

void TkxFloatForm::WMNCLButtonDown(TMessage& Message) {
  if (Message.WParam == HTCAPTION && !IsIconic(Handle()) && FDockSite) {
    if (FDockSite->HandleAllocated())
      SendMessageA(FDockSite->Handle(), WM_MOUSEACTIVATE, WPARAM(Handle()), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
    SetActiveWindow(Handle());
    SendMessageA(Handle(), WM_NCLBUTTONUP, Message.WParam, Message.LParam);
    FCaptionPressed = true;
    FCaptionPressPoint = TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
    Message.Result = 0;
    return;
  }
  TCustomForm::Dispatch(Message);
}

void TkxFloatForm::WMNCMouseMove(TMessage& Message) {
  const TPoint P(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
  if (FCaptionPressed && (P.x != FCaptionPressPoint.x || P.y != FCaptionPressPoint.y)) {
    FCaptionPressed = false;
    if (FDockSite) FDockSite->StartDocking(P);
    Message.Result = 0;
    return;
  }
  TCustomForm::Dispatch(Message);
}

void TkxFloatForm::WMNCLButtonUp(TMessage& Message) {
  FCaptionPressed = false;
  TCustomForm::Dispatch(Message);
}

void TkxFloatForm::WMNCLButtonDblClk(TMessage& Message) {
  if (!ComponentState().Contains(csDesigning) && Message.WParam == HTCAPTION && !IsIconic(Handle()) && FDockSite) {
    FDockSite->RestoreDockPosition(TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
    Message.Result = 0;
    return;
  }
  TCustomForm::Dispatch(Message);
}
