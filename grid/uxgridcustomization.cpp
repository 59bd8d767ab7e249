#include "grid/uxgridcustomization.h"

#include "framework/uxclasses.h"
#include "platform/rtl/strings.h"

// ---------------------------------------------------------------------------
// the controller's part

TClass TuxCustomGridController::GetCustomizationFormClass() {
  return TuxCustomGridCustomizationForm::StaticClass();
}

void TuxCustomGridController::CustomizationChanged() {
  if (FCustomization) {
    TClass Cls = GetCustomizationFormClass();
    if (!Cls || !Cls->InheritsFrom(TuxCustomGridCustomizationForm::StaticClass()) || !Cls->Create)
      Cls = TuxCustomGridCustomizationForm::StaticClass();
    FCustomizationForm = static_cast<TuxCustomGridCustomizationForm*>(Cls->Create(this));
    TRect R = CustomizationFormBounds;
    if (IsRectEmpty(&R)) {
      // First opening: 180 x 300 with its bottom-right corner on the site's.
      const TRect C = Site()->ClientRect();
      const TPoint BR = Site()->ClientToScreen(TPoint{C.right, C.bottom});
      R = TRect{BR.x - 180, BR.y - 300, BR.x, BR.y};
      CheckCustomizationFormBounds(R);
    }
    CustomizationFormBounds = R;
    FCustomizationForm->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
    FCustomizationForm->Show();
  } else if (TuxCustomGridCustomizationForm* F = FCustomizationForm) {
    FCustomizationForm = nullptr;
    CustomizationFormBounds = F->BoundsRect();
    F->Free();
  }
  if (TuxGridControl* C = Control()) C->SendNotification(gnkCustomization, nullptr);
  GridView()->DoCustomization();
}

void TuxCustomGridController::CustomizationFormDestroying(TuxCustomGridCustomizationForm* Form) {
  if (Form != FCustomizationForm) return;  // freed by the controller itself
  FCustomizationForm = nullptr;
  CustomizationFormBounds = Form->BoundsRect();
  SetCustomization(false);
}

void TuxCustomGridController::FreeCustomizationForm() {
  FCustomization = false;
  if (TuxCustomGridCustomizationForm* F = FCustomizationForm) {
    FCustomizationForm = nullptr;
    F->Free();
  }
}

void TuxCustomGridController::RefreshCustomizationForm() {
  if (FCustomizationForm) FCustomizationForm->RefreshData();
}

void TuxCustomGridController::ViewChanged() {
  if (FCustomizationForm) FCustomizationForm->GridViewChanged();
}

// ---------------------------------------------------------------------------
// the form

TuxCustomGridCustomizationForm::TuxCustomGridCustomizationForm(TuxCustomGridController* AController)
    : TForm(nullptr, 0), FController(AController) {
  SetCaption(uxTranslateString(Utf8ToAnsi("定制")));
  SetBorderStyle(bsSizeToolWin);
  if (TuxGridControl* G = FController->Control()) Font()->Assign(G->Font());
  CalculateConsts();
  CreateControls();
}

TuxCustomGridCustomizationForm::~TuxCustomGridCustomizationForm() {
  FreeAndNil(FVisibilityTimer);
  FController->CustomizationFormDestroying(this);
}

void TuxCustomGridCustomizationForm::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // Floats above the grid: owned by the view's site.
  Params.Style |= WS_POPUP;
  if (TuxGridSite* S = FController->Site())
    if (S->HandleAllocated()) Params.WndParent = S->Handle();
}

void TuxCustomGridCustomizationForm::CalculateConsts() {
  Canvas()->Font()->Assign(Font());
  ContentOffset = Canvas()->TextHeight("Qq") / 6;
}

void TuxCustomGridCustomizationForm::GetContentBounds(TRect& R) {
  R = ClientRect();
  InflateRect(&R, -ContentOffset, -ContentOffset);
}

void TuxCustomGridCustomizationForm::CreateControls() {
  FPageControl = NewObject<TuxPageControl>(this);
  TRect R;
  GetPageControlBounds(R);
  FPageControl->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
  FPageControl->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  FPageControl->SetFocusable(false);
  FPageControl->SetHotTrack(true);
  if (TuxGridControl* G = FController->Control()) FPageControl->LookAndFeel()->SetMasterLookAndFeel(G->LookAndFeel());
  FPageControl->SetParent(this);
  InitPageControl();
}

TuxTabSheet* TuxCustomGridCustomizationForm::CreatePage(const AnsiString& Caption, bool Visible) {
  auto* P = NewObject<TuxTabSheet>(this);
  P->SetCaption(Caption);
  P->SetTabVisible(Visible);
  P->SetPageControl(FPageControl);
  return P;
}

void TuxCustomGridCustomizationForm::ActivatePage(TuxTabSheet* Sheet) {
  if (Sheet && Sheet->TabVisible()) FPageControl->SetActivePage(Sheet);
}

void TuxCustomGridCustomizationForm::DoShow() {
  TForm::DoShow();
  if (FVisibilityTimer) return;
  FVisibilityTimer = new TuxTimer(nullptr);
  FVisibilityTimer->SetInterval(100);
  FVisibilityTimer->SetOnTimer(TNotifyEvent(this, &TuxCustomGridCustomizationForm::VisibilityTimerHandler));
  FVisibilityTimer->SetEnabled(true);
}

void TuxCustomGridCustomizationForm::VisibilityTimerHandler(TObject*) {
  if (Application && Application->MainForm() && Application->MainForm()->HandleAllocated() &&
      IsIconic(Application->MainForm()->Handle())) {
    // Hidden as a window only: the form stays shown and comes back by itself.
    if (HandleAllocated() && IsWindowVisible(Handle())) {
      ShowWindow(Handle(), SW_HIDE);
      FHiddenWhileMinimized = true;
    }
    return;
  }
  TuxGridSite* S = FController->Site();
  if (!FController->GridView()->IsVisible() || !S || !S->HandleAllocated() || !IsWindowVisible(S->Handle())) {
    FController->SetCustomization(false);  // frees this form
    return;
  }
  if (FHiddenWhileMinimized && HandleAllocated()) {
    FHiddenWhileMinimized = false;
    ShowWindow(Handle(), SW_SHOWNOACTIVATE);
  }
}

void TuxCustomGridCustomizationForm::DoClose(TCloseAction& Action) {
  TForm::DoClose(Action);
  FreeAndNil(FVisibilityTimer);
  Action = caFree;
}
