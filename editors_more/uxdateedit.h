// The date editor: a pop-up editor for a date or a date and time. The user
// types the date (smart-date words such as "today" are understood, and the
// text goes through the format controller's date mask) or picks it in a
// drop-down calendar. The edit value is a date-time or Null; in date mode the
// time part of the last value can be kept when a new date is picked or typed.
#pragma once

#include "editors/uxdateutils.h"
#include "editors/uxpopupedit.h"
#include "editors_more/uxcalendar.h"
#include "editors_more/uxtimeedit.h"

inline constexpr const char* uxSDateEditConvertError = "Could not convert to date";
inline constexpr const char* uxSDateEditInvalidDate = "Invalid Date";

enum TDateOnError { deNoChange, deToday, deNull };
PV_ENUM_NAMES(TDateOnError, "deNoChange deToday deNull")
enum TuxInputKind { ikStandard, ikMask, ikRegExpr };
PV_ENUM_NAMES(TuxInputKind, "ikStandard ikMask ikRegExpr")
using TDateButtons = TCalendarButtons;

class TuxDateEditPropertiesValues : public TuxTextEditPropertiesValues {
  PV_CLASS(TuxDateEditPropertiesValues, TuxTextEditPropertiesValues)
 public:
  explicit TuxDateEditPropertiesValues(TPersistent* AOwner) : TuxTextEditPropertiesValues(AOwner) {}
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  bool DateButtons() const { return FDateButtons; }
  void SetDateButtons(bool Value);
  bool InputKind() const { return FInputKind; }
  void SetInputKind(bool Value);

 private:
  bool FDateButtons = false, FInputKind = false;
};

class TuxCustomDateEditProperties : public TuxCustomPopupEditProperties {
  PV_CLASS(TuxCustomDateEditProperties, TuxCustomPopupEditProperties)
 public:
  using OwnerType = TPersistent;
  explicit TuxCustomDateEditProperties(TPersistent* AOwner);
  void AfterConstruction() override;
  void Assign(TPersistent* Source) override;
  void Changed() override;

  TuxDateEditPropertiesValues* AssignedValues() const {
    return static_cast<TuxDateEditPropertiesValues*>(TuxCustomEditProperties::AssignedValues());
  }

  // -- overrides --
  TClass GetAssignedValuesClass() override { return TuxDateEditPropertiesValues::StaticClass(); }
  int GetDisplayFormatOptions() override { return 3; }
  TuxCustomEditClass GetContainerClass() override;
  bool IsEditValueValid(Variant& Value, bool EditFocused) override;
  void PrepareDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool EditFocused) override;
  void ValidateDisplayValue(Variant& DisplayValue, TCaption& ErrorText, bool& Error, TuxCustomEdit* Edit) override;
  int HasTextualValue(bool Flag) override { return IsValueFormattedByProvider(false); }
  // Dates have bounds: assigned bounds clamp the value (CheckEditValueBounds).
  bool IsValueEditor() override { return true; }
  bool IsValueBoundDefined(int Bound) override;
  bool IsValueBoundsDefined() override;
  bool ValidateAndNormalizeValue(Variant& Value, bool IsFocused) override;
  TuxMaskEditModeClass GetModeClass(TuxEditMaskKind Kind) override;
  bool PostsValueAfterClose() override { return false; }
  bool ShrinksPopupToWorkArea() override { return false; }
  TClass GetPopupWindowClass() override;

  // The blank shown at a 1-based position of a date-time mask: "0" in the
  // hour, minute and second parts, none in the AM/PM part, else a blank.
  char GetMaskBlankChar(int Position);
  // The time part at a position of the standard date-time mask.
  bool GetDateTimePartInfo(int Position, TuxTimeEditTimePartInfo& Info);
  // The text to a date (Null when it is none, or today with deToday).
  void DecodeDateText(const AnsiString& Text, Variant& Value);
  void GetEmptyDisplayText(bool WithTime, AnsiString& Text);
  bool ShowsTimePart(bool Focused, TDateTime Date);
  // Raises EConvertError for values that are no date.
  AnsiString DateToDisplayText(const Variant& Value, bool Focused);
  bool UsesStandardDateTimeMask();

  // -- values --
  bool ArrowsForYear() const { return FArrowsForYear; }
  void SetArrowsForYear(bool Value) { SetValue(FArrowsForYear, Value); }
  TDateButtons DateButtons();
  void SetDateButtons(TDateButtons Value);
  bool IsDateButtonsStored() { return AssignedValues()->DateButtons(); }
  TDateOnError DateOnError() const { return FDateOnError; }
  void SetDateOnError(TDateOnError Value) { SetValue(FDateOnError, Value); }
  TuxInputKind InputKind();
  void SetInputKind(TuxInputKind Value);
  bool IsInputKindStored() { return AssignedValues()->InputKind(); }
  TuxCalendarKind Kind() const { return FKind; }
  void SetKind(TuxCalendarKind Value) { SetValue(FKind, Value); }
  TDateTime MaxDate() { return MaxValue(); }
  void SetMaxDate(TDateTime Value) { SetMaxValue(Value); }
  TDateTime MinDate() { return MinValue(); }
  void SetMinDate(TDateTime Value) { SetMinValue(Value); }
  bool SaveTime() const { return FSaveTime; }
  void SetSaveTime(bool Value) { SetValue(FSaveTime, Value); }
  bool ShowTime() const { return FShowTime; }
  void SetShowTime(bool Value) { SetValue(FShowTime, Value); }
  bool WeekNumbers() const { return FWeekNumbers; }
  void SetWeekNumbers(bool Value) { SetValue(FWeekNumbers, Value); }
  bool YearsInMonthList() const { return FYearsInMonthList; }
  void SetYearsInMonthList(bool Value) { SetValue(FYearsInMonthList, Value); }

 private:
  void UpdateEditMask();
  bool FArrowsForYear = true, FSaveTime = true, FShowTime = true, FWeekNumbers = false, FYearsInMonthList = true;
  TDateButtons FDateButtons{};
  TDateOnError FDateOnError = deNoChange;
  TuxInputKind FInputKind = ikRegExpr;
  TuxCalendarKind FKind = ckDate;
  bool FUpdatingMask = false;
};

class TuxDateEditProperties : public TuxCustomDateEditProperties {
  PV_CLASS(TuxDateEditProperties, TuxCustomDateEditProperties)
 public:
  using OwnerType = TPersistent;
  explicit TuxDateEditProperties(TPersistent* AOwner) : TuxCustomDateEditProperties(AOwner) {}
};

// The standard mask mode that asks the properties for the blank of each
// position.
class TuxDateEditMaskStandardMode : public TuxMaskEditStandardMode {
  PV_CLASS(TuxDateEditMaskStandardMode, TuxMaskEditStandardMode)
 public:
  TuxDateEditMaskStandardMode(TuxCustomMaskEdit* Edit, IuxMaskEditModeProperties* Properties)
      : TuxMaskEditStandardMode(Edit, Properties) {}
  TuxMaskChar GetBlank(int Position) override;
};

// The drop-down window: hands the closing keys on to the calendar.
class TuxDateEditPopupWindow : public TuxPopupEditPopupWindow {
  PV_CLASS(TuxDateEditPopupWindow, TuxPopupEditPopupWindow)
 public:
  using OwnerType = TControl;
  explicit TuxDateEditPopupWindow(TControl* AOwnerControl) : TuxPopupEditPopupWindow(AOwnerControl) {}

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
};

class TuxCustomDateEdit : public TuxCustomPopupEdit {
  PV_CLASS(TuxCustomDateEdit, TuxCustomPopupEdit)
 public:
  explicit TuxCustomDateEdit(TComponent* AOwner, bool AIsInplace = false) : TuxCustomPopupEdit(AOwner, AIsInplace) {}
  ~TuxCustomDateEdit() override;

  TuxCustomDateEditProperties* GetActiveProperties() {
    return static_cast<TuxCustomDateEditProperties*>(TuxCustomEdit::GetActiveProperties());
  }
  TuxCustomDateEditProperties* Properties() const {
    return static_cast<TuxCustomDateEditProperties*>(TuxCustomEdit::Properties());
  }
  TuxCustomEditPropertiesClass GetPropertiesClass() override {
    return TuxCustomDateEditProperties::StaticClass();
  }

  TuxPopupCalendar* Calendar() const { return FCalendar; }
  double SavedTime() const { return FSavedTime; }
  void SetSavedTime(double Value) { FSavedTime = Value; }
  TDateTime DateDropDown() const { return FDateDropDown; }

  TDateTime Date();
  void SetDate(TDateTime Value);

  // -- overrides --
  bool CanDropDown() override { return true; }
  void Clear() override { SetDate(uxNullDate); }
  void CheckEditValueBounds() override;
  void CreatePopupWindow() override;
  void DropDown() override;
  void SetupPopupWindow() override;
  void GetEditingValueFromText(Variant& Value) override;
  void ReadDisplayText(AnsiString& Text) override { GetCurrentDisplayText(Text); }
  bool WriteDisplayText(const AnsiString& Text) override { return TrySetDisplayText(Text); }
  void SetEditValueInternal(const Variant& Value) override;
  void SynchronizeEditValue() override;
  void SetDisplayValue(const Variant& Value) override;
  bool IsCharAllowedAt(char& Ch, int Position) override;
  // A digit the date's expression refuses would let the following ones fill
  // other parts of the date: the rest of the typing is refused too.
  bool StopsTypingOnRefusal() override { return true; }
  void TextToEditValue(const AnsiString& Text, Variant& EditValue, bool EditFocused) override;
  void PopupLookAndFeelChanged() override;
  bool IsValidChar(char Key) override { return true; }

 protected:
  void Initialize() override;
  virtual void CreateCalendar();
  void CalendarDateChanged(TObject* Sender);
  void CalendarHidePopup(TObject* Sender, int Reason);

 private:
  TuxPopupCalendar* FCalendar = nullptr;
  TDateTime FDateDropDown = uxNullDate;
  double FSavedTime = 0;
};

class TuxDateEdit : public TuxCustomDateEdit {
  PV_CLASS(TuxDateEdit, TuxCustomDateEdit)
 public:
  explicit TuxDateEdit(TComponent* AOwner, bool AIsInplace = false) : TuxCustomDateEdit(AOwner, AIsInplace) {}
  TuxCustomEditPropertiesClass GetPropertiesClass() override { return TuxDateEditProperties::StaticClass(); }
  TuxDateEditProperties* Properties() const {
    return static_cast<TuxDateEditProperties*>(TuxCustomEdit::Properties());
  }
  void SetProperties(TuxDateEditProperties* Value) { Properties()->Assign(Value); }
};

// Sets a date editor up to enter a filter value.
class TuxFilterDateEditHelper : public TuxFilterMaskEditHelper {
 public:
  TClass GetEditClass() const override { return TuxDateEdit::StaticClass(); }
  void SupportedFilterOperators(TuxCustomEditProperties* Properties, TuxValueTypeClass ValueTypeClass,
                                TuxFilterBuilderOperators& Operators, bool ExtendedSet) const override;
  void PrepareProperties(TuxCustomEditProperties* Properties, TuxCustomEditProperties* EditProperties,
                         bool KeepButtons) const override;
};
const TuxFilterDateEditHelper* uxFilterDateEditHelper();

void uxInitDateEdit();
void uxDoneDateEdit();
