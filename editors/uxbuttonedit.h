// The button edit: the mask editor with embedded buttons. Its properties start
// with one ellipsis button that is the default button, so the click key
// (Ctrl+Enter) clicks it; buttons, their drawing and clicks are the editor
// base's.
#pragma once
#include "editors/uxmaskedit.h"

class TuxCustomButtonEditProperties : public TuxCustomMaskEditProperties {
  PV_CLASS(TuxCustomButtonEditProperties, TuxCustomMaskEditProperties)
 public:
  using OwnerType = TPersistent;
  explicit TuxCustomButtonEditProperties(TPersistent* AOwner);
  TuxCustomEditClass GetContainerClass() override;
};

class TuxButtonEditProperties : public TuxCustomButtonEditProperties {
  PV_CLASS(TuxButtonEditProperties, TuxCustomButtonEditProperties)
 public:
  using OwnerType = TPersistent;
  explicit TuxButtonEditProperties(TPersistent* AOwner) : TuxCustomButtonEditProperties(AOwner) {}
};

class TuxCustomButtonEdit : public TuxCustomMaskEdit {
  PV_CLASS(TuxCustomButtonEdit, TuxCustomMaskEdit)
 public:
  explicit TuxCustomButtonEdit(TComponent* AOwner, bool AIsInplace = false) : TuxCustomMaskEdit(AOwner, AIsInplace) {}
  TuxCustomButtonEditProperties* Properties() const {
    return static_cast<TuxCustomButtonEditProperties*>(TuxCustomEdit::Properties());
  }
  TuxCustomButtonEditProperties* GetActiveProperties() {
    return static_cast<TuxCustomButtonEditProperties*>(TuxCustomEdit::GetActiveProperties());
  }
  TuxCustomEditPropertiesClass GetPropertiesClass() override {
    return TuxCustomButtonEditProperties::StaticClass();
  }
  // The button style values apply to this editor; only the pop-up border
  // style does not.
  TuxContainerStyleValues GetUnusedStyleValues() override { return uxStyleValue(svPopupBorderStyle); }
};

class TuxButtonEdit : public TuxCustomButtonEdit {
  PV_CLASS(TuxButtonEdit, TuxCustomButtonEdit)
 public:
  explicit TuxButtonEdit(TComponent* AOwner, bool AIsInplace = false) : TuxCustomButtonEdit(AOwner, AIsInplace) {}
  TuxCustomEditPropertiesClass GetPropertiesClass() override { return TuxButtonEditProperties::StaticClass(); }
  TuxButtonEditProperties* Properties() const {
    return static_cast<TuxButtonEditProperties*>(TuxCustomEdit::Properties());
  }
  void SetProperties(TuxButtonEditProperties* Value) { Properties()->Assign(Value); }

 protected:
  // The first read of a description drops the default button, so the stored
  // buttons replace it instead of being added to it.
  void ReadState(TReader* Reader) override;

 private:
  bool FButtonsCleared = false;
};

// The button edit's class, published properties and editor-properties entry;
// start-up and shutdown are counted.
void uxInitButtonEditUnit();
void uxDoneButtonEditUnit();
