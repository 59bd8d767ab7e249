// The customization form of a view: a floating tool window with a page
// control, opened and closed through the controller's Customization switch,
// that follows the visibility of its view.
#pragma once
#include "grid/uxgrid.h"
#include "pagecontrol/uxpagecontrol.h"
#include "platform/controls/forms.h"

class TuxCustomGridCustomizationForm : public TForm {
  PV_CLASS(TuxCustomGridCustomizationForm, TForm)
 public:
  using OwnerType = TuxCustomGridController;
  explicit TuxCustomGridCustomizationForm(TuxCustomGridController* AController);
  ~TuxCustomGridCustomizationForm() override;

  TuxCustomGridController* Controller() const { return FController; }
  TuxPageControl* PageControl() const { return FPageControl; }
  TuxTimer* VisibilityTimer() const { return FVisibilityTimer; }
  int ContentOffset = 0;

  virtual void CalculateConsts();
  virtual void CreateControls();
  virtual void GridViewChanged() {}
  virtual void GetContentBounds(TRect& R);
  virtual void GetPageControlBounds(TRect& R) { GetContentBounds(R); }
  virtual void InitPageControl() {}
  virtual void RefreshData() {}
  TuxTabSheet* CreatePage(const AnsiString& Caption, bool Visible);
  void ActivatePage(TuxTabSheet* Sheet);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void DoShow() override;
  void DoClose(TCloseAction& Action) override;

 private:
  void VisibilityTimerHandler(TObject* Sender);
  TuxCustomGridController* FController;
  TuxPageControl* FPageControl = nullptr;
  TuxTimer* FVisibilityTimer = nullptr;  // owned
  bool FHiddenWhileMinimized = false;
};
