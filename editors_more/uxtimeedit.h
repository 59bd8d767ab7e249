// The time editor: a spin editor for a time of day behind a fixed edit mask,
// 24-hour or 12-hour with the locale's AM and PM words. Its spin value is the
// number of seconds since midnight; spinning changes the hour, minute, second
// or AM/PM part under the caret. The edit value is a date-time whose date
// part, once assigned, stays in front of every edited time.
#pragma once
#include <memory>

#include "editors_more/uxspinedit.h"

enum TuxTimeEditTimeFormat { tfHourMinSec, tfHourMin, tfHour };
PV_ENUM_NAMES(TuxTimeEditTimeFormat, "tfHourMinSec tfHourMin tfHour")

inline constexpr const char* uxSEditTimeConvertError = "Could not convert to time";

// Time parts.
constexpr int tpHour = 0, tpMin = 1, tpSec = 2, tpAMPM = 3;
// Kinds of AM/PM designators: "A"/"P", "AM"/"PM", the locale's words.
constexpr int uxdkAP = 0, uxdkAMPM = 1, uxdkLocale = 2;
// Seconds a step of each part adds.
extern int uxTimeEditPartIncrements[4];

struct TuxTimeEditTimeFormatInfo {
  AnsiString DisplayFormat;
  AnsiString EditMask;
};
// The format table by TimeFormat and Use24HourFormat.
TuxTimeEditTimeFormatInfo& uxTimeEditFormat(TuxTimeEditTimeFormat Format, bool Use24HourFormat);
// Fills the table with its fixed texts (the 12-hour masks before a rebuild).
void uxResetTimeEditFormats();
// Gives the 12-hour masks one optional character per character of the
// locale's PM word.
void RebuildTimeMasks();

struct TuxTimeEditTimePartInfo {
  int Part = tpHour;
  int Start = 1;  // 1-based text position
  int Length = 2;
  int DesignatorKind = uxdkLocale;
  bool Use24HourFormat = true;
};

class TuxCustomTimeEditProperties;
class TuxCustomTimeEdit;

// The part of the time at a 1-based text position.
int GetTimePartAt(TuxCustomTimeEditProperties* Properties, int Position);

// The standard mask mode whose AM/PM positions show no blank character.
class TuxTimeEditMaskMode : public TuxMaskEditStandardMode {
  PV_CLASS(TuxTimeEditMaskMode, TuxMaskEditStandardMode)
 public:
  TuxTimeEditMaskMode(TuxCustomMaskEdit* Edit, IuxMaskEditModeProperties* Properties)
      : TuxMaskEditStandardMode(Edit, Properties) {}
  TuxMaskChar GetBlank(int Position) override;
};

class TuxCustomTimeEditProperties : public TuxCustomSpinEditProperties {
  PV_CLASS(TuxCustomTimeEditProperties, TuxCustomSpinEditProperties)
 public:
  explicit TuxCustomTimeEditProperties(TPersistent* AOwner) : TuxCustomSpinEditProperties(AOwner) {}
  void AfterConstruction() override;
  void Assign(TPersistent* Source) override;

  // -- overrides --
  int GetDisplayFormatOptions() override { return uxdfoSupported | uxdfoNoCurrencyValue; }
  TuxCustomEditClass GetContainerClass() override;
  bool IsEditValueValid(Variant& Value, bool EditFocused) override;
  void PrepareDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool EditFocused) override;
  void ValidateDisplayValue(Variant& DisplayValue, TCaption& ErrorText, bool& Error, TuxCustomEdit* Edit) override;
  int HasTextualValue(bool Flag) override { return IsValueFormattedByProvider(false); }
  void FormatChanged() override;
  void GetFallbackDisplayValue(Variant& DisplayValue) override;
  bool IsEditValueNumeric() override { return false; }
  bool IsValueEditor() override { return false; }
  bool ValidateAndNormalizeValue(Variant& Value, bool IsFocused) override;
  TuxMaskEditModeClass GetModeClass(TuxEditMaskKind Kind) override;
  bool IsClampedAtBounds() override { return false; }
  bool NormalizesOutOfRangeText() override { return false; }
  void ToSpinValue(const Variant& Value, Variant& Result) override { Result = ToValueType(Variant(0)); }
  bool KeepsSelectionOnSpin() override { return true; }

  // -- new virtual operations --
  virtual void GetTimePartInfo(int Position, TuxTimeEditTimePartInfo& Info);
  virtual int GetTimePartLength(int Part) { return 2; }
  virtual int GetTimePartStart(int Part);
  virtual int GetDesignatorKind() { return uxdkLocale; }

  // The display format and edit mask in force.
  AnsiString CurrentDisplayFormat() { return uxTimeEditFormat(FTimeFormat, FUse24HourFormat).DisplayFormat; }
  // Value formatted for display (below).
  AnsiString FormatTime(TDateTime Value, bool EditFocused);

  bool AutoCorrectHours() const { return FAutoCorrectHours; }
  void SetAutoCorrectHours(bool Value) { FAutoCorrectHours = Value; }
  bool ShowDate() const { return FShowDate; }
  void SetShowDate(bool Value) { SetValue(FShowDate, Value); }
  TuxTimeEditTimeFormat TimeFormat() const { return FTimeFormat; }
  void SetTimeFormat(TuxTimeEditTimeFormat Value);
  bool Use24HourFormat() const { return FUse24HourFormat; }
  void SetUse24HourFormat(bool Value);
  bool UseTimeFormatWhenUnfocused() const { return FUseTimeFormatWhenUnfocused; }
  void SetUseTimeFormatWhenUnfocused(bool Value) { SetValue(FUseTimeFormatWhenUnfocused, Value); }

 private:
  void UpdateEditMask();
  bool FAutoCorrectHours = true, FShowDate = false, FUse24HourFormat = true, FUseTimeFormatWhenUnfocused = true;
  TuxTimeEditTimeFormat FTimeFormat = tfHourMinSec;
};

class TuxTimeEditProperties : public TuxCustomTimeEditProperties {
  PV_CLASS(TuxTimeEditProperties, TuxCustomTimeEditProperties)
 public:
  using OwnerType = TPersistent;
  explicit TuxTimeEditProperties(TPersistent* AOwner) : TuxCustomTimeEditProperties(AOwner) {}
};

class TuxCustomTimeEdit : public TuxCustomSpinEdit {
  PV_CLASS(TuxCustomTimeEdit, TuxCustomSpinEdit)
 public:
  explicit TuxCustomTimeEdit(TComponent* AOwner, bool AIsInplace = false) : TuxCustomSpinEdit(AOwner, AIsInplace) {}

  TuxCustomTimeEditProperties* GetActiveProperties() {
    return static_cast<TuxCustomTimeEditProperties*>(TuxCustomEdit::GetActiveProperties());
  }
  TuxCustomTimeEditProperties* Properties() const {
    return static_cast<TuxCustomTimeEditProperties*>(TuxCustomEdit::Properties());
  }
  void SetProperties(TuxCustomTimeEditProperties* Value) { Properties()->Assign(Value); }

  // -- overrides --
  void GetEditingValueFromText(Variant& Value) override;
  void SetDisplayValueCore(const Variant& Value) override;
  void SetEditValueInternal(const Variant& Value) override;
  bool IsValidChar(char Key) override { return true; }
  void PropertiesChanged(TObject* Sender) override;
  void Clear() override { SetTime(0); }
  TuxCustomEditPropertiesClass GetPropertiesClass() override {
    return TuxCustomTimeEditProperties::StaticClass();
  }
  void TextToEditValue(const AnsiString& Text, Variant& EditValue, bool EditFocused) override;
  void ReadDisplayText(AnsiString& Text) override { GetCurrentDisplayText(Text); }
  bool WriteDisplayText(const AnsiString& Text) override { return TrySetDisplayText(Text); }
  bool IsCharAllowedAt(char& Ch, int Position) override;
  // Shows the typed text or else the edit value again.
  void RefreshDisplayText() override;
  double GetIncrement(int Direction) override;
  Variant GetValue() override;
  void SetValue(const Variant& Value) override;
  void ValueToDisplayText(const Variant& Value, AnsiString& Text) override;
  bool DoSpin(int Direction) override;

  TDateTime Time();
  void SetTime(TDateTime Value);
  double DatePart() const { return FDatePart; }

 protected:
  void Initialize() override;

 private:
  // Puts NewText over Length bytes at byte Start of the text, as typed.
  void ReplaceText(int Start, int Length, const AnsiString& NewText);
  // Puts the two Digits of the part at byte Start; Advance moves the caret
  // on as a typed second digit does.
  void WriteDigitPart(int Start, const AnsiString& Digits, bool Advance);
  bool IsDesignatorCharAllowed(char& Ch, int Position);
  double FDatePart = 0;
};

class TuxTimeEdit : public TuxCustomTimeEdit {
  PV_CLASS(TuxTimeEdit, TuxCustomTimeEdit)
 public:
  explicit TuxTimeEdit(TComponent* AOwner, bool AIsInplace = false) : TuxCustomTimeEdit(AOwner, AIsInplace) {}
  TuxCustomEditPropertiesClass GetPropertiesClass() override { return TuxTimeEditProperties::StaticClass(); }
  TuxTimeEditProperties* Properties() const {
    return static_cast<TuxTimeEditProperties*>(TuxCustomEdit::Properties());
  }
  void SetProperties(TuxTimeEditProperties* Value) { Properties()->Assign(Value); }
  Variant GetPublishedEditValue() { return EditValue(); }
  void SetPublishedEditValue(const Variant& Value) { SetEditValue(Value); }
};

// Sets a time editor up to enter a filter value.
class TuxFilterTimeEditHelper : public TuxFilterSpinEditHelper {
 public:
  TClass GetEditClass() const override;
  void InitializeFilterEdit(TuxCustomEdit* Edit, TuxCustomEditProperties* EditProperties) const override;
};
const TuxFilterTimeEditHelper* uxFilterTimeEditHelper();

// Rebuilds the 12-hour masks whenever the locale formats change.
class TuxTimeEditFormatListener : public TuxInterfacedPersistent, public IuxFormatControllerListener {
  PV_CLASS(TuxTimeEditFormatListener, TuxInterfacedPersistent)
 public:
  explicit TuxTimeEditFormatListener(TPersistent* AOwner = nullptr);
  ~TuxTimeEditFormatListener() override;
  void FormatChanged() override { RebuildTimeMasks(); }
};

void uxInitTimeEdit();
void uxDoneTimeEdit();
