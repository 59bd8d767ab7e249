// The calc editor: a drop-down editor for a floating-point number whose
// drop-down is the pocket calculator, reading and writing the editor's own
// text as its display. Typing is limited to text that stays a number; the
// value shows with Precision significant digits, in general or scientific
// notation, or with a display format while unfocused.
#pragma once

#include "editors/uxpopupedit.h"
#include "editors_more/uxcalc.h"

class TuxCustomCalcEdit;

// The text as a number: thousand separators dropped, the rest converted; 0
// or a magnitude from 5e-324 to 1.7e308 is accepted. An empty text is not.
bool StrToCalcValue(const AnsiString& Text, double& Value);

// The calculator in the drop-down: the editor's text is its display.
class TuxPopupCalculator : public TuxCustomCalculator {
  PV_CLASS(TuxPopupCalculator, TuxCustomCalculator)
 public:
  explicit TuxPopupCalculator(TComponent* AOwner);
  TuxCustomCalcEdit* Edit() const { return FEdit; }
  void SetEdit(TuxCustomCalcEdit* Value) { FEdit = Value; }
  void GetDisplayText(AnsiString& Text) override;
  void SetDisplayText(const AnsiString& Text) override;
  // The painter of the editor's drop-down look and feel.
  TuxLookAndFeelPainterClass GetPainter() override;

 protected:
  bool ProcessKeyDown(Word Key, TShiftState Shift) override;

 private:
  void RememberButton(TObject* Sender, TuxCalcButtonKind& Button);
  void ResultShown(TObject* Sender);
  TuxCustomCalcEdit* FEdit = nullptr;
  TuxCalcButtonKind FLastButton = cbNone;
};

class TuxCalcEditPropertiesValues : public TuxTextEditPropertiesValues {
  PV_CLASS(TuxCalcEditPropertiesValues, TuxTextEditPropertiesValues)
 public:
  explicit TuxCalcEditPropertiesValues(TPersistent* AOwner) : TuxTextEditPropertiesValues(AOwner) {}
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  bool Precision() const { return FPrecision; }
  void SetPrecision(bool Value);

 private:
  bool FPrecision = false;
};

class TuxCustomCalcEditProperties : public TuxCustomPopupEditProperties {
  PV_CLASS(TuxCustomCalcEditProperties, TuxCustomPopupEditProperties)
 public:
  using OwnerType = TPersistent;
  explicit TuxCustomCalcEditProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;
  TuxCalcEditPropertiesValues* AssignedValues() const {
    return static_cast<TuxCalcEditPropertiesValues*>(TuxCustomEditProperties::AssignedValues());
  }

  // -- overrides --
  TClass GetAssignedValuesClass() override { return TuxCalcEditPropertiesValues::StaticClass(); }
  TuxCustomEditClass GetContainerClass() override;
  bool IsEditValueValid(Variant& Value, bool EditFocused) override;
  void PrepareDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool EditFocused) override;
  void ValidateDisplayValue(Variant& DisplayValue, TCaption& ErrorText, bool& Error, TuxCustomEdit* Edit) override;
  bool UseThousandSeparators(bool Synchronizing) override { return FUseThousandSeparator && !FScientificFormat; }
  bool ValidateAndNormalizeValue(Variant& Value, bool IsFocused) override { return true; }
  bool PostsValueAfterClose() override { return false; }
  bool ShrinksPopupToWorkArea() override { return false; }

  // -- values --
  int Precision();
  void SetPrecision(int Value);
  bool IsPrecisionStored() { return AssignedValues()->Precision(); }
  bool QuickClose() const { return FQuickClose; }
  void SetQuickClose(bool Value) { SetValue(FQuickClose, Value); }
  bool ScientificFormat() const { return FScientificFormat; }
  void SetScientificFormat(bool Value) { SetValue(FScientificFormat, Value); }
  bool UseThousandSeparator() const { return FUseThousandSeparator; }
  void SetUseThousandSeparator(bool Value) { SetValue(FUseThousandSeparator, Value); }

 private:
  int FPrecision = 15;
  bool FQuickClose = false, FScientificFormat = false, FUseThousandSeparator = false;
};

class TuxCalcEditProperties : public TuxCustomCalcEditProperties {
  PV_CLASS(TuxCalcEditProperties, TuxCustomCalcEditProperties)
 public:
  using OwnerType = TPersistent;
  explicit TuxCalcEditProperties(TPersistent* AOwner) : TuxCustomCalcEditProperties(AOwner) {}
};

class TuxCustomCalcEdit : public TuxCustomPopupEdit {
  PV_CLASS(TuxCustomCalcEdit, TuxCustomPopupEdit)
 public:
  explicit TuxCustomCalcEdit(TComponent* AOwner, bool AIsInplace = false) : TuxCustomPopupEdit(AOwner, AIsInplace) {}
  void BeforeDestruction() override;

  TuxCustomCalcEditProperties* GetActiveProperties() {
    return static_cast<TuxCustomCalcEditProperties*>(TuxCustomEdit::GetActiveProperties());
  }
  TuxCustomCalcEditProperties* Properties() const {
    return static_cast<TuxCustomCalcEditProperties*>(TuxCustomEdit::Properties());
  }
  TuxCustomEditPropertiesClass GetPropertiesClass() override {
    return TuxCustomCalcEditProperties::StaticClass();
  }
  TuxPopupCalculator* Calculator() const { return FCalculator; }

  // 0 for Null or an empty text.
  double Value();
  void SetValue(double X);

  // -- overrides --
  bool CanDropDown() override { return !GetActiveProperties()->GetReadOnly(); }
  void CreatePopupWindow() override;
  void DoInitPopup() override;
  void SetupPopupWindow() override;
  void GetEditingValueFromText(Variant& Value) override;
  bool IsValidChar(char Key) override;
  void PropertiesChanged(TObject* Sender) override;
  void PasteFromClipboard() override;
  void TextToEditValue(const AnsiString& Text, Variant& EditValue, bool EditFocused) override;
  void SynchronizeEditValue() override;
  void PopupWindowShowed(TObject* Sender) override;
  void PopupWindowClosed(TObject* Sender) override;
  // A fresh editor holds 0, which is not written; an empty one (Null) is.
  bool ShouldStoreEditValue() override;

 protected:
  void Initialize() override;
  void KeyPress(char& Key) override;

 private:
  void CalculatorHidePopup(TObject* Sender, int Reason);
  TuxPopupCalculator* FCalculator = nullptr;
};

class TuxCalcEdit : public TuxCustomCalcEdit {
  PV_CLASS(TuxCalcEdit, TuxCustomCalcEdit)
 public:
  explicit TuxCalcEdit(TComponent* AOwner, bool AIsInplace = false) : TuxCustomCalcEdit(AOwner, AIsInplace) {}
  TuxCustomEditPropertiesClass GetPropertiesClass() override { return TuxCalcEditProperties::StaticClass(); }
  TuxCalcEditProperties* Properties() const {
    return static_cast<TuxCalcEditProperties*>(TuxCustomEdit::Properties());
  }
  void SetProperties(TuxCalcEditProperties* Value) { Properties()->Assign(Value); }
};

// Sets a calc editor up to enter a filter value.
class TuxFilterCalcEditHelper : public TuxFilterMaskEditHelper {
 public:
  TClass GetEditClass() const override { return TuxCalcEdit::StaticClass(); }
  void SupportedFilterOperators(TuxCustomEditProperties* Properties, TuxValueTypeClass ValueTypeClass,
                                TuxFilterBuilderOperators& Operators, bool ExtendedSet) const override;
  void PrepareProperties(TuxCustomEditProperties* Properties, TuxCustomEditProperties* EditProperties,
                         bool KeepButtons) const override;
};

void uxInitCalcEdit();
void uxDoneCalcEdit();
