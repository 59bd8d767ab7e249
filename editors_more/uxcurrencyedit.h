// The currency editor: a text editor for a money amount held as a
// floating-point number. Typing is limited to text that stays a number with
// at most DecimalPlaces digits after the decimal separator; the value shows
// in the locale's currency format unless a display format is given; an empty
// (Null) value can show a text of its own.
#pragma once

#include "editors/uxfiltervaluehelpers.h"
#include "editors/uxtextedit.h"

// The text as a currency amount: thousand separators dropped, the rest as an
// extended-precision number that must be 0 or lie between 5e-324 and 1.7e308
// in magnitude. Otherwise Value is 0 and only an empty text is accepted.
bool StrToCurrencyValue(const AnsiString& Text, double& Value);

class TuxCurrencyEditPropertiesValues : public TuxTextEditPropertiesValues {
  PV_CLASS(TuxCurrencyEditPropertiesValues, TuxTextEditPropertiesValues)
 public:
  explicit TuxCurrencyEditPropertiesValues(TPersistent* AOwner) : TuxTextEditPropertiesValues(AOwner) {}
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  bool DecimalPlaces() const { return FDecimalPlaces; }
  void SetDecimalPlaces(bool Value);

 private:
  bool FDecimalPlaces = false;
};

class TuxCustomCurrencyEditProperties : public TuxCustomTextEditProperties {
  PV_CLASS(TuxCustomCurrencyEditProperties, TuxCustomTextEditProperties)
 public:
  explicit TuxCustomCurrencyEditProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;

  TuxCurrencyEditPropertiesValues* AssignedValues() const {
    return static_cast<TuxCurrencyEditPropertiesValues*>(TuxCustomEditProperties::AssignedValues());
  }
  // The assigned value, else the locale's number of currency decimals.
  int DecimalPlaces();
  void SetDecimalPlaces(int Value);
  bool IsDecimalPlacesStored() { return AssignedValues()->DecimalPlaces(); }
  bool Nullable() const { return FNullable; }
  void SetNullable(bool Value) { SetValue(FNullable, Value); }
  AnsiString NullString() const { return FNullString; }
  void SetNullString(const AnsiString& Value) { SetValue(FNullString, Value); }
  bool UseThousandSeparator() const { return FUseThousandSeparator; }
  void SetUseThousandSeparator(bool Value) { SetValue(FUseThousandSeparator, Value); }

  // Whether the text has a decimal part within DecimalPlaces (the digits up
  // to an exponent) and converts as a currency amount.
  bool CheckDecimals(const AnsiString& Text);
  // Whether an edit format decides how the focused editor shows the value.
  bool HasEditFormat(TuxCustomEdit* Edit);

  // -- overrides --
  TClass GetAssignedValuesClass() override { return TuxCurrencyEditPropertiesValues::StaticClass(); }
  void GetDefaultDisplayFormat(AnsiString& Format) override;
  int GetDisplayFormatOptions() override { return uxdfoSupported | uxdfoNoCurrencyValue; }
  bool UseThousandSeparators(bool Synchronizing) override { return !Synchronizing && FUseThousandSeparator; }
  bool IsValueEditor() override { return true; }
  TuxCustomEditClass GetContainerClass() override;
  int HasTextualValue(bool Flag) override;
  bool ValidateAndNormalizeValue(Variant& Value, bool IsFocused) override;
  void PrepareDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool EditFocused) override;
  void ValidateDisplayValue(Variant& DisplayValue, TCaption& ErrorText, bool& Error, TuxCustomEdit* Edit) override;

 private:
  int FDecimalPlaces = 2;
  bool FNullable = true;
  AnsiString FNullString;
  bool FUseThousandSeparator = false;
};

class TuxCurrencyEditProperties : public TuxCustomCurrencyEditProperties {
  PV_CLASS(TuxCurrencyEditProperties, TuxCustomCurrencyEditProperties)
 public:
  using OwnerType = TPersistent;
  explicit TuxCurrencyEditProperties(TPersistent* AOwner) : TuxCustomCurrencyEditProperties(AOwner) {}
};

class TuxCustomCurrencyEdit : public TuxCustomTextEdit {
  PV_CLASS(TuxCustomCurrencyEdit, TuxCustomTextEdit)
 public:
  explicit TuxCustomCurrencyEdit(TComponent* AOwner, bool AIsInplace = false)
      : TuxCustomTextEdit(AOwner, AIsInplace) {}

  TuxCustomCurrencyEditProperties* GetActiveProperties() {
    return static_cast<TuxCustomCurrencyEditProperties*>(TuxCustomEdit::GetActiveProperties());
  }
  TuxCustomCurrencyEditProperties* Properties() const {
    return static_cast<TuxCustomCurrencyEditProperties*>(TuxCustomEdit::Properties());
  }
  // 0 for Null or a text that is no amount; the bounds clamp a new value.
  double Value();
  void SetValue(double X);

  TuxCustomEditPropertiesClass GetPropertiesClass() override {
    return TuxCustomCurrencyEditProperties::StaticClass();
  }
  void GetEditingValueFromText(Variant& Value) override;
  void TextToEditValue(const AnsiString& Text, Variant& EditValue, bool EditFocused) override;
  bool IsValidChar(char Key) override;
  void PropertiesChanged(TObject* Sender) override;
  void PasteFromClipboard() override;
  void CheckEditValueBounds() override;
  void SynchronizeEditValue() override;

 protected:
  void Initialize() override;
  void KeyPress(char& Key) override;
};

class TuxCurrencyEdit : public TuxCustomCurrencyEdit {
  PV_CLASS(TuxCurrencyEdit, TuxCustomCurrencyEdit)
 public:
  explicit TuxCurrencyEdit(TComponent* AOwner, bool AIsInplace = false) : TuxCustomCurrencyEdit(AOwner, AIsInplace) {}
  TuxCustomEditPropertiesClass GetPropertiesClass() override { return TuxCurrencyEditProperties::StaticClass(); }
  TuxCurrencyEditProperties* Properties() const {
    return static_cast<TuxCurrencyEditProperties*>(TuxCustomEdit::Properties());
  }
  void SetProperties(TuxCurrencyEditProperties* Value) { Properties()->Assign(Value); }
};

// Sets a currency editor up to enter a filter value.
class TuxFilterCurrencyEditHelper : public TuxCustomFilterEditHelper {
 public:
  TClass GetEditClass() const override { return TuxCurrencyEdit::StaticClass(); }
  void SupportedFilterOperators(TuxCustomEditProperties* Properties, TuxValueTypeClass ValueTypeClass,
                                TuxFilterBuilderOperators& Operators, bool ExtendedSet) const override;
  void PrepareProperties(TuxCustomEditProperties* Properties, TuxCustomEditProperties* EditProperties,
                         bool KeepButtons) const override;
  void AssignValue(TuxCustomEdit* Edit, TuxCustomEditProperties*, const Variant& Value) const override {
    Edit->SetEditValue(Value);
  }
};

// Registers the editor, its published properties, its editor-properties
// entry and filter helper; the shut-down removes the helper.
void uxInitCurrencyEdit();
void uxDoneCurrencyEdit();
