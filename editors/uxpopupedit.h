// The pop-up edit: a drop-down editor whose pop-up hosts an arbitrary
// control, PopupControl, taken from its usual place while the pop-up is open
// and given back when it closes. The date, calculator and blob editors build
// on it with their own pop-up contents.
#pragma once
#include <memory>

#include "editors/uxdropdownedit.h"
#include "framework/uxclasses.h"

inline constexpr const char* uxSEditCircularReferencingError = "Circular referencing is not allowed";

class TuxCustomPopupEditProperties : public TuxCustomDropDownEditProperties {
  PV_CLASS(TuxCustomPopupEditProperties, TuxCustomDropDownEditProperties)
 public:
  using OwnerType = TPersistent;
  explicit TuxCustomPopupEditProperties(TPersistent* AOwner);
  ~TuxCustomPopupEditProperties() override;
  void Assign(TPersistent* Source) override;

  TuxCustomEditClass GetContainerClass() override;
  TClass GetPopupWindowClass() override;
  bool HasPopupLookupList() override { return false; }
  bool PopupCapturesFocus() override { return true; }
  void FreeNotification(TComponent* Sender) override;

  TControl* PopupControl() const { return FPopupControl; }
  void SetPopupControl(TControl* Value);

 private:
  TControl* FPopupControl = nullptr;
  std::unique_ptr<TuxFreeNotificator> FNotificator;
};

class TuxPopupEditProperties : public TuxCustomPopupEditProperties {
  PV_CLASS(TuxPopupEditProperties, TuxCustomPopupEditProperties)
 public:
  using OwnerType = TPersistent;
  explicit TuxPopupEditProperties(TPersistent* AOwner) : TuxCustomPopupEditProperties(AOwner) {
    SetImmediateDropDown(true);
    SetImmediatePopup(true);
  }
};

// Its 3D frame is always two raised edges and two flat frames.
class TuxPopupEditPopupWindowViewInfo : public TuxCustomEditPopupWindowViewInfo {
  PV_CLASS(TuxPopupEditPopupWindowViewInfo, TuxCustomEditPopupWindowViewInfo)
 public:
  void DrawBorder(TuxCanvas* Canvas, TRect& R) override;
};

class TuxPopupEditPopupWindow : public TuxCustomEditPopupWindow {
  PV_CLASS(TuxPopupEditPopupWindow, TuxCustomEditPopupWindow)
 public:
  using OwnerType = TControl;
  explicit TuxPopupEditPopupWindow(TControl* AOwnerControl) : TuxCustomEditPopupWindow(AOwnerControl) {}
  TuxContainerViewInfoClass GetViewInfoClass() override;
};

class TuxCustomPopupEdit : public TuxCustomDropDownEdit {
  PV_CLASS(TuxCustomPopupEdit, TuxCustomDropDownEdit)
 public:
  explicit TuxCustomPopupEdit(TComponent* AOwner, bool AIsInplace = false);
  ~TuxCustomPopupEdit() override;
  void BeforeDestruction() override;
  TuxCustomPopupEditProperties* Properties() const {
    return static_cast<TuxCustomPopupEditProperties*>(TuxCustomEdit::Properties());
  }
  TuxCustomPopupEditProperties* GetActiveProperties() {
    return static_cast<TuxCustomPopupEditProperties*>(TuxCustomEdit::GetActiveProperties());
  }
  TuxCustomEditPropertiesClass GetPropertiesClass() override {
    return TuxCustomPopupEditProperties::StaticClass();
  }

  bool CanDropDown() override { return GetActiveProperties()->PopupControl() != nullptr; }
  void DoInitPopup() override;
  TWinControl* GetPopupFocusedControl() override;
  void GetPopupClientSize(TSize& Size) override;
  void PositionPopupChildren(const TRect& R) override;
  void PreparePopupWindow() override;
  void PopupWindowClosed(TObject* Sender) override;

  // Stores the reason and posts the close message, so that the pop-up closes
  // after the current message.
  virtual void ClosePopupWithReason(TuxPopupCloseReason Reason);
  virtual void RestorePopupControl();
  virtual void SavePopupControl();

 private:
  void SavedFreed(TComponent* Sender);
  bool FSaved = false;
  TControl* FSavedControl = nullptr;
  TWinControl* FSavedParent = nullptr;
  TAlign FSavedAlign = alNone;
  TRect FSavedBounds{};
  bool FSavedVisible = false;
  TFormBorderStyle FSavedBorderStyle = bsSizeable;
  // Watches the saved control and its saved parent.
  std::unique_ptr<TuxFreeNotificator> FParentNotificator;
};

class TuxPopupEdit : public TuxCustomPopupEdit {
  PV_CLASS(TuxPopupEdit, TuxCustomPopupEdit)
 public:
  explicit TuxPopupEdit(TComponent* AOwner, bool AIsInplace = false) : TuxCustomPopupEdit(AOwner, AIsInplace) {}
  TuxPopupEditProperties* Properties() const {
    return static_cast<TuxPopupEditProperties*>(TuxCustomEdit::Properties());
  }
  void SetProperties(TuxPopupEditProperties* Value) { Properties()->Assign(Value); }
  TuxCustomEditPropertiesClass GetPropertiesClass() override { return TuxPopupEditProperties::StaticClass(); }
};

void uxInitPopupEditUnit();
void uxDonePopupEditUnit();
