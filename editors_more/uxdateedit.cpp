/*
 * Lets a date, or a date with a time, be typed or picked from a drop-down calendar, and converts
 * between text, edit value and calendar. Text becomes a date in DecodeDateText and
 * ValidateDisplayValue, and a date becomes text in DateToDisplayText; Kind and InputKind choose
 * the mask and decide whether a time is shown. A date-only editor can keep the time of its value
 * in FSavedTime, which the conversions add back to the bare date. The calendar is created at the
 * first drop-down, set up afresh each time, and returns its choice through CalendarDateChanged.
 */
#include "editors_more/uxdateedit.h"

#include <cmath>

#include "editors/uxdateutils.h"
#include "editors/uxeditrepository.h"
#include "editors/uxformats.h"
#include "framework/uxclasses.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/strings.h"

namespace {

// A date the editor accepts: not the null date, years 100 to 9999.
bool DateEditIsAcceptable(TDateTime D) {
  // The finite test comes before DecodeDate, which has to turn the value into a whole day number.
  if (D == uxNullDate || !std::isfinite(D)) return false;
  try {
    Word Y, M, Dd;
    DecodeDate(D, Y, M, Dd);
    return Y >= 100 && Y <= uxMaxYear;
  } catch (const Exception&) {
    return false;
  }
}

// The text as a date: smart-date words first, then the formats the
// controller prescribes. False (and the null date) for no usable date.
bool DateEditTextToDate(const AnsiString& Text, TDateTime& D) {
  // D is the null date on every failing path, because a parsed date stays in V until it has passed
  // all the tests.
  D = uxNullDate;
  if (Trim(Text).empty()) return false;
  TDateTime V;
  // The prescribed formats are tried only when the smart-date reading fails, so a text that both
  // can read takes its smart-date meaning.
  if (!uxSmartTextToDate(Text, V) &&
      !uxTextToDateTime(Text, !uxGetFormatController()->UseRuntimeDateFormats, V))
    return false;
  if (!DateEditIsAcceptable(V)) return false;
  D = V;
  return true;
}

// Adds a time of day to the integral part of a date, counted in the date's
// direction (dates before the base date are negative).
TDateTime DateEditAddTime(TDateTime Date, double Time) {
  // The time moves away from zero: day 2 with 0.25 gives 2.25, and day -2 with 0.25 gives -2.25,
  // which is 06:00 on day -2. Any time that Date already carries is cut off first.
  const double Day = std::trunc(Date);
  const double T = std::fabs(Time);
  return Day < 0 ? Day - T : Day + T;
}

// The counterpart of DateEditAddTime: -2.25 gives 0.25, whereas subtracting the floor would give
// 0.75.
double DateEditTimePart(TDateTime D) { return std::fabs(D - std::trunc(D)); }

bool DateEditIsDateVar(const Variant& V) { return VarType(V) == varDate; }

// Cuts blanks at the end only; leading blanks and other white space stay.
AnsiString DateEditTrimRight(const AnsiString& S) {
  std::size_t N = S.size();
  while (N > 0 && S[N - 1] == ' ') --N;
  return S.substr(0, N);
}

// Reaches the calendar's own key handling.
struct DateEditCalendarKeys : TuxPopupCalendar {
  using TuxPopupCalendar::ProcessKeyDown;
};

const TuxFilterDateEditHelper DateEditFilterHelper;

}  // namespace

// ---- assigned values ----

void TuxDateEditPropertiesValues::SetDateButtons(bool Value) {
  if (FDateButtons == Value) return;
  FDateButtons = Value;
  Changed();
}

void TuxDateEditPropertiesValues::SetInputKind(bool Value) {
  if (FInputKind == Value) return;
  FInputKind = Value;
  Changed();
}

void TuxDateEditPropertiesValues::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxDateEditPropertiesValues*>(Source);
  BeginUpdate();
  try {
    TuxTextEditPropertiesValues::Assign(Source);
    // Only the flags are copied here. The buttons and the input kind themselves belong to the
    // properties, whose Assign copies them.
    if (S) {
      SetDateButtons(S->FDateButtons);
      SetInputKind(S->FInputKind);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TuxDateEditPropertiesValues::RestoreDefaults() {
  BeginUpdate();
  TuxTextEditPropertiesValues::RestoreDefaults();
  // With both flags cleared, DateButtons() and InputKind() of the properties go back to the choice
  // that follows from Kind.
  SetDateButtons(false);
  SetInputKind(false);
  EndUpdate();
}

// ---- properties ----

TuxCustomDateEditProperties::TuxCustomDateEditProperties(TPersistent* AOwner)
    : TuxCustomPopupEditProperties(AOwner) {
  SetCaseInsensitive(true);
  SetImmediateDropDown(false);
  SetPopupSizeable(false);
}

// The first mask is built after the constructors have run, since it depends on Kind, InputKind and
// the assigned values.
void TuxCustomDateEditProperties::AfterConstruction() {
  TuxCustomPopupEditProperties::AfterConstruction();
  UpdateEditMask();
}

TuxCustomEditClass TuxCustomDateEditProperties::GetContainerClass() { return TuxDateEdit::StaticClass(); }

TClass TuxCustomDateEditProperties::GetPopupWindowClass() { return TuxDateEditPopupWindow::StaticClass(); }

void TuxCustomDateEditProperties::Changed() {
  // The mask is rebuilt before the inherited call passes the change on, so listeners find a mask
  // that fits the new settings. The flag stops the recursion that SetMaskKind and SetEditMask
  // could start by reporting changes of their own.
  if (!IsChangeLocked() && !FUpdatingMask) UpdateEditMask();
  TuxCustomPopupEditProperties::Changed();
}

void TuxCustomDateEditProperties::UpdateEditMask() {
  // A change can be reported while the assigned values do not exist yet, and InputKind() below
  // reads them.
  if (FUpdatingMask || !AssignedValues()) return;
  FUpdatingMask = true;
  // The caller may already hold the change lock, so its former state is remembered and put back on
  // both ways out, not simply released.
  const bool Locked = IsChangeLocked();
  SetChangedLocked(true);
  try {
    TuxFormatController* FC = uxGetFormatController();
    switch (InputKind()) {
      case ikMask:
        SetMaskKind(emkStandard);
        SetEditMask(FKind == ckDateTime ? FC->StandardDateTimeEditMask : FC->StandardDateEditMask);
        break;
      case ikRegExpr:
        SetMaskKind(emkRegExprEx);
        SetEditMask(FKind == ckDateTime ? FC->RegExprDateTimeEditMask : FC->RegExprDateEditMask);
        break;
      // Plain input has no mask, and the empty string removes the one left from another input
      // kind.
      default:
        SetEditMask("");
    }
  } catch (...) {
    SetChangedLocked(Locked);
    FUpdatingMask = false;
    throw;
  }
  SetChangedLocked(Locked);
  FUpdatingMask = false;
}

TDateButtons TuxCustomDateEditProperties::DateButtons() {
  // Until a set is assigned the buttons depend on Kind: clear and now for a date with time, clear
  // and today for a date alone.
  if (AssignedValues()->DateButtons()) return FDateButtons;
  return FKind == ckDateTime ? TDateButtons{btnClear, btnNow} : TDateButtons{btnClear, btnToday};
}

void TuxCustomDateEditProperties::SetDateButtons(TDateButtons Value) {
  if (AssignedValues()->DateButtons() && FDateButtons == Value) return;
  // The value goes in before the flag, because raising the flag reports a change and a reader of
  // DateButtons() must then already get the new set. SetInputKind keeps the same order.
  FDateButtons = Value;
  AssignedValues()->SetDateButtons(true);
  Changed();
}

TuxInputKind TuxCustomDateEditProperties::InputKind() {
  // Unless assigned, the input kind changes along with Kind: a mask for a date with time, a
  // regular expression for a date alone. Plain input comes only from an explicit assignment.
  if (AssignedValues()->InputKind()) return FInputKind;
  return FKind == ckDateTime ? ikMask : ikRegExpr;
}

void TuxCustomDateEditProperties::SetInputKind(TuxInputKind Value) {
  if (AssignedValues()->InputKind() && FInputKind == Value) return;
  FInputKind = Value;
  AssignedValues()->SetInputKind(true);
  Changed();
}

void TuxCustomDateEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxCustomDateEditProperties*>(Source);
  if (!S) return TuxCustomPopupEditProperties::Assign(Source);
  BeginUpdate();
  try {
    TuxCustomPopupEditProperties::Assign(Source);
    SetArrowsForYear(S->FArrowsForYear);
    // Both flags are cleared before the source's own values are taken over. A setting that the
    // source derives from Kind therefore stays derived here and is not fixed at its present value.
    AssignedValues()->SetDateButtons(false);
    AssignedValues()->SetInputKind(false);
    if (S->AssignedValues()->DateButtons()) SetDateButtons(S->FDateButtons);
    if (S->AssignedValues()->InputKind()) SetInputKind(S->FInputKind);
    SetDateOnError(S->FDateOnError);
    SetKind(S->FKind);
    SetPostPopupValueOnTab(S->PostPopupValueOnTab());
    SetSaveTime(S->FSaveTime);
    SetShowTime(S->FShowTime);
    SetWeekNumbers(S->FWeekNumbers);
    SetYearsInMonthList(S->FYearsInMonthList);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

bool TuxCustomDateEditProperties::IsValueBoundDefined(int Bound) {
  // A limit of 0 means none. When both are set they count only if Max > Min, so Min 100 with Max
  // 50, or two equal dates, leave the editor without limits; a single limit counts by itself.
  const double Min = MinValue(), Max = MaxValue();
  if (Min != 0 && Max != 0) return Max > Min;
  return Bound == 0 ? Min != 0 : Max != 0;
}

bool TuxCustomDateEditProperties::IsValueBoundsDefined() {
  return IsValueBoundDefined(0) || IsValueBoundDefined(1);
}

// DateTimeFormatInfo describes the controller's own mask, so once another mask has been assigned
// to the controller its positions can no longer be matched to parts of the time.
bool TuxCustomDateEditProperties::UsesStandardDateTimeMask() {
  return FKind == ckDateTime && InputKind() == ikMask &&
         !uxGetFormatController()->AssignedStandardDateTimeEditMask();
}

// Finds which part of the time a position in the masked text belongs to, with its start and width.
// It is false for the date parts, and Info should be used only after true.
bool TuxCustomDateEditProperties::GetDateTimePartInfo(int Position, TuxTimeEditTimePartInfo& Info) {
  if (!UsesStandardDateTimeMask()) return false;
  const TuxDateTimeFormatInfo& F = uxGetFormatController()->DateTimeFormatInfo;
  TuxDateTimeFormatItemInfo Item;
  if (!uxFindFormatItemAtPos(F, Position, Item)) return false;
  switch (Item.Kind) {
    case dtikHour: Info.Part = tpHour; break;
    case dtikMin: Info.Part = tpMin; break;
    case dtikSec: Info.Part = tpSec; break;
    case dtikTimeSuffix: Info.Part = tpAMPM; break;
    default: return false;
  }
  Info.Start = Item.ItemStart;
  Info.Length = Item.ItemWidth;
  Info.DesignatorKind = Item.TimeSuffixKind;
  // A format without an AM/PM item shows hours on the 24-hour clock, which sets the hour limit in
  // IsCharAllowedAt.
  Info.Use24HourFormat = !F.DefinedItems[dtikTimeSuffix];
  return true;
}

char TuxCustomDateEditProperties::GetMaskBlankChar(int Position) {
  TuxTimeEditTimePartInfo Info;
  // Unfilled time digits show as '0', so a time left untouched reads as midnight. The AM/PM place
  // yields '\0', and the places of the date stay blank.
  if (GetDateTimePartInfo(Position, Info)) return Info.Part == tpAMPM ? '\0' : '0';
  return ' ';
}

TuxMaskEditModeClass TuxCustomDateEditProperties::GetModeClass(TuxEditMaskKind Kind) {
  // The standard mask gets a mode class of its own, because its GetBlank has to ask these
  // properties for the blank at each position.
  if (Kind == emkStandard) return uxMaskEditModeClass<TuxDateEditMaskStandardMode>();
  return TuxCustomPopupEditProperties::GetModeClass(Kind);
}

// Gives the text of an editor without a date. WithTime matters only for the standard date-time
// mask, where the time part is filled with a formatted zero time instead of blanks.
void TuxCustomDateEditProperties::GetEmptyDisplayText(bool WithTime, AnsiString& Text) {
  Variant V;
  TuxCustomMaskEditProperties::PrepareDisplayValue(Variant(AnsiString()), V, true);
  Text = VarToStr(V);
  if (WithTime && UsesStandardDateTimeMask()) {
    TuxFormatController* FC = uxGetFormatController();
    // N is the width of the time at the end of the text. With an empty text of 19 characters and N
    // = 8, the first 11 stay and the last 8 come from the formatted zero. The size tests below
    // keep the unsigned subtractions from wrapping.
    const int N = FC->GetFormatTextLength(FC->TimeFormatInfo);
    AnsiString Zero = FormatDateTime(FC->MaskedDateTimeEditFormat, 0);
    if (N > 0 && int(Text.size()) >= N && int(Zero.size()) >= N)
      Text = Text.substr(0, Text.size() - N) + Zero.substr(Zero.size() - N);
  }
}

// Gives a date or Null, never a string and never an exception of its own for bad text. Both empty
// forms have to be compared, since the text may or may not carry the zero time.
void TuxCustomDateEditProperties::DecodeDateText(const AnsiString& Text, Variant& Value) {
  Value = Null();
  AnsiString Empty, EmptyWithTime;
  GetEmptyDisplayText(false, Empty);
  GetEmptyDisplayText(true, EmptyWithTime);
  if (Text != Empty && Text != EmptyWithTime) {
    TDateTime D;
    if (DateEditTextToDate(Text, D)) {
      Value = VarFromDateTime(D);
      return;
    }
  }
  // Reached by an empty text as well as by one that could not be read; the result is Null unless
  // DateOnError asks for the current date.
  if (FDateOnError == deToday) Value = VarFromDateTime(FKind == ckDateTime ? Now() : ::Date());
}

// Without focus Kind and ShowTime alone decide. While focused, a date with time leaves out
// midnight unless a mask has places to fill, and a date-only editor shows a time only in plain
// input, because the date masks have no room for one.
bool TuxCustomDateEditProperties::ShowsTimePart(bool Focused, TDateTime Date) {
  const bool HasTime = DateEditTimePart(Date) != 0;
  if (!Focused) return FKind == ckDateTime || FShowTime;
  if (FKind == ckDateTime) return HasTime || InputKind() == ikMask;
  return FShowTime && HasTime && InputKind() == ikStandard;
}

// Raises EConvertError for a string that holds no usable date and for a value that is neither
// date, number nor string. Callers that must not fail have to catch it.
AnsiString TuxCustomDateEditProperties::DateToDisplayText(const Variant& Value, bool Focused) {
  if (VarIsNull(Value) || VarIsEmpty(Value) || (VarIsStr(Value) && VarToStr(Value).empty()) ||
      uxIsNullDateVar(Value)) {
    AnsiString T;
    GetEmptyDisplayText(Focused, T);
    return T;
  }
  TDateTime D;
  if (VarIsStr(Value)) {
    Variant V;
    DecodeDateText(VarToStr(Value), V);
    if (VarIsNull(V) || uxIsNullDateVar(V)) throw EConvertError(uxTranslateString(uxSDateEditConvertError));
    D = V.AsDouble();
  } else if (DateEditIsDateVar(Value) || VarIsNumeric(Value)) {
    D = Value.AsDouble();
  } else {
    throw EConvertError(uxTranslateString(uxSDateEditConvertError));
  }
  // The time is cut from the value itself, so the formatting below finds midnight when no time is
  // to show.
  if (!ShowsTimePart(Focused, D)) D = std::trunc(D);
  AnsiString T;
  if (Focused)
    uxDateToText(InputKind() == ikMask, FKind == ckDateTime, true, T, D);
  else
    uxDateToLocaleText(true, T, D);
  return DateEditTrimRight(T);
}

bool TuxCustomDateEditProperties::IsEditValueValid(Variant& Value, bool EditFocused) {
  try {
    // A value that is not a string is judged by its type alone. A string has to decode to a date,
    // so with DateOnError at deToday an unreadable one counts as valid too.
    if (!VarIsStr(Value))
      return VarIsNull(Value) || VarIsEmpty(Value) || DateEditIsDateVar(Value) || VarIsNumeric(Value);
    Variant V;
    DecodeDateText(VarToStr(Value), V);
    return !VarIsNull(V) && !uxIsNullDateVar(V);
  } catch (const Exception&) {
    return false;
  }
}

void TuxCustomDateEditProperties::PrepareDisplayValue(const Variant& EditValue, Variant& DisplayValue,
                                                      bool EditFocused) {
  DisplayValue = Variant(DateToDisplayText(EditValue, EditFocused));
  // The trimmed date text goes through the mask once more to get its fixed width and blanks back.
  // A copy is passed because DisplayValue is both the source and the target.
  if (EditFocused && IsMasked())
    TuxCustomMaskEditProperties::PrepareDisplayValue(Variant(DisplayValue), DisplayValue, true);
}

bool TuxCustomDateEditProperties::ValidateAndNormalizeValue(Variant& Value, bool IsFocused) {
  // With a mask the inherited check decides. Without one the text must be empty or readable as a
  // date in the prescribed formats; Value itself is not changed on this path.
  if (IsMasked()) return TuxCustomPopupEditProperties::ValidateAndNormalizeValue(Value, IsFocused);
  // An empty text clears the editor.
  if (Trim(VarToStr(Value)).empty()) return true;
  TDateTime D;
  return uxTextToDateTime(VarToStr(Value), !uxGetFormatController()->UseRuntimeDateFormats, D) &&
         D != uxNullDate;
}

// Works in a fixed order: read the text, let the OnValidate handler or else DateOnError act on it,
// test the limits, then settle the saved time. D carries the result between the steps, with the
// null date standing for an empty editor.
void TuxCustomDateEditProperties::ValidateDisplayValue(Variant& DisplayValue, TCaption& ErrorText, bool& Error,
                                                       TuxCustomEdit* Edit) {
  ErrorText = uxTranslateString(uxSDateEditInvalidDate);
  Error = false;
  auto* E = dynamic_cast<TuxCustomDateEdit*>(Edit);
  AnsiString Empty;
  GetEmptyDisplayText(false, Empty);
  AnsiString EmptyWithTime;
  GetEmptyDisplayText(true, EmptyWithTime);
  AnsiString Text = VarToStr(DisplayValue);
  const bool IsEmpty = Text == Empty || Text == EmptyWithTime || Trim(Text).empty();
  TDateTime D = uxNullDate;
  bool HandlerError = false;
  try {
    if (!IsEmpty) Error = !DateEditTextToDate(Text, D);
    if (Edit && Edit->HasValidateHandler()) {
      if (!Error && !IsEmpty) {
        // The handler is shown the date in its regular written form, so a text read as a
        // smart-date word reaches it as an actual date.
        AnsiString T;
        uxDateToText(InputKind() == ikMask, FKind == ckDateTime, true, T, D);
        DisplayValue = Variant(DateEditTrimRight(T));
      }
      // Remembers whether the text had already failed, so that an error raised by the handler can
      // be told apart when the display is restored below.
      const bool Before = Error;
      DoValidate(DisplayValue, ErrorText, Error, Edit);
      HandlerError = Error && !Before;
      Text = VarToStr(DisplayValue);
      // The handler may have replaced the text, so it is read again. An emptied text drops the
      // date found earlier.
      if (!Error && !Trim(Text).empty() && Text != Empty && Text != EmptyWithTime) {
        if (!DateEditTextToDate(Text, D)) Error = true;
      } else if (!Error) {
        D = uxNullDate;
      }
    } else if (Error) {
      // DateOnError applies only where no handler is present. Today and null both clear the error;
      // any other setting leaves it standing.
      switch (FDateOnError) {
        case deToday:
          D = FKind == ckDateTime ? Now() : ::Date();
          Error = false;
          break;
        case deNull:
          D = uxNullDate;
          Error = false;
          break;
        default:
          break;
      }
    }
  } catch (const Exception&) {
    Error = true;
  }
  AnsiString Current;
  if (Edit) Edit->GetCurrentDisplayText(Current);
  if (Error) {
    // After a failed reading the editor's present text is put back. When the handler raised the
    // error, the display value it left is kept.
    if (!HandlerError && Edit) DisplayValue = Variant(Current);
    return;
  }
  if (D != uxNullDate) {
    if (IsValueBoundsDefined()) {
      CheckValueBounds(VarFromDateTime(D), ErrorText, Edit, Error);
      if (Error) {
        if (Edit) DisplayValue = Variant(Current);
        return;
      }
    }
    if (FKind == ckDate && E) {
      // A time in the typed text replaces the saved one. Without it the saved time is added, so
      // day 45000 with 0.75 saved becomes 45000.75, or it is forgotten when SaveTime is off.
      if (DateEditTimePart(D) != 0)
        E->SetSavedTime(DateEditTimePart(D));
      else if (FSaveTime)
        D = DateEditAddTime(D, E->SavedTime());
      else
        E->SetSavedTime(0);
    }
    DisplayValue = VarFromDateTime(D);
    return;
  }
  // No date: with a kept time the value becomes that time alone.
  if (FKind == ckDate && FSaveTime && E && E->SavedTime() != 0 && E->Date() != uxNullDate) {
    const Variant Old = E->EditValue();
    const Variant New = VarFromDateTime(E->SavedTime());
    E->SetEditValue(New);
    // Read back from the editor, since SetEditValue may have changed what it was given.
    DisplayValue = E->EditValue();
    if (VarToStr(Old) != VarToStr(New)) E->DoEditValueChanged();
    return;
  }
  // The date was cleared and no time is to be kept, so a date entered later must not pick up the
  // old time.
  if (E) E->SetSavedTime(0);
  DisplayValue = Null();
}

// ---- mask mode ----

TuxMaskChar TuxDateEditMaskStandardMode::GetBlank(int Position) {
  TuxCustomDateEditProperties* P = nullptr;
  // The editor's active properties come first, as they may differ from those the mode was made
  // with; the mode's own are used when there is no editor or it has other properties.
  if (Edit()) P = dynamic_cast<TuxCustomDateEditProperties*>(Edit()->GetActiveProperties());
  if (!P) P = dynamic_cast<TuxCustomDateEditProperties*>(GetProperties());
  if (!P) return TuxMaskEditStandardMode::GetBlank(Position);
  return P->GetMaskBlankChar(Position);
}

// ---- pop-up window ----

void TuxDateEditPopupWindow::KeyDown(Word& Key, TShiftState Shift) {
  // The inherited handling runs first and may use up the key by setting it to 0, in which case the
  // calendar must not see it again.
  TuxPopupEditPopupWindow::KeyDown(Key, Shift);
  auto* E = dynamic_cast<TuxCustomDateEdit*>(OwnerControl());
  TuxPopupCalendar* C = E ? E->Calendar() : nullptr;
  if (!C || Key == 0) return;
  const bool Alt = Shift.Contains(ssAlt);
  bool Pass = false;
  if (Key == VK_ESCAPE) {
    TWinControl* F = FindControl(GetFocus());
    // The time editor has the focus also while its inner edit holds it.
    TuxCustomEdit* T = C->TimeEdit();
    const bool InTimeEdit = F && T && (F == T || T->ContainsControl(F));
    // Escape is passed on when a calendar button has the focus, or the time editor with nothing
    // typed. A modified time editor keeps Escape from reaching the calendar here.
    Pass = F && (F == C->TodayButton() || F == C->NowButton() || F == C->ClearButton() || F == C->OKButton() ||
                 (InTimeEdit && !T->ModifiedAfterEnter()));
  } else if (Key == VK_UP || Key == VK_DOWN) {
    // The calendar gets the arrows only together with Alt and F4 only without it, which leaves
    // Alt+F4 to its usual meaning of closing a window.
    Pass = Alt;
  } else if (Key == VK_F4) {
    Pass = !Alt;
  }
  // The using declaration in DateEditCalendarKeys opens access to the method, but its address
  // still has the type of a TuxPopupCalendar member. It can therefore be called on C without a
  // cast, and no DateEditCalendarKeys object is needed.
  if (Pass) (C->*(&DateEditCalendarKeys::ProcessKeyDown))(Key, Shift);
}

// ---- editor ----

TuxCustomDateEdit::~TuxCustomDateEdit() = default;

void TuxCustomDateEdit::Initialize() {
  TuxCustomPopupEdit::Initialize();
  // Keeps the component name from being taken as the editor's text, where it would be read as a
  // date.
  FControlStyle >> csSetCaption;
  FDateDropDown = uxNullDate;
}

TDateTime TuxCustomDateEdit::Date() {
  const Variant V = EditValue();
  if (VarIsNull(V) || VarIsEmpty(V)) return uxNullDate;
  if (DateEditIsDateVar(V) || VarIsNumeric(V)) return V.AsDouble();
  if (VarIsStr(V)) {
    Variant R;
    // A string in the edit value is decoded just like typed text, so the saved time and
    // DateOnError apply to it as well.
    TextToEditValue(VarToStr(V), R, Focused());
    return VarIsNull(R) ? uxNullDate : R.AsDouble();
  }
  return uxNullDate;
}

void TuxCustomDateEdit::SetDate(TDateTime Value) {
  // The null date has to be handled before the tests below, so that it clears the editor.
  if (Value == uxNullDate) {
    SetEditValue(Null());
    return;
  }
  // What a failed encoding gives, and dates outside the years 100..9999,
  // are refused as the calendar's setters refuse them: the date stays.
  if (Value == uxInvalidDate || !std::isfinite(Value) || !uxIsUsableDate(std::trunc(Value))) return;
  TuxCustomDateEditProperties* P = GetActiveProperties();
  // Only a date without a time of its own takes the saved one: 45000 with 0.5 saved becomes
  // 45000.5, while 45000.25 stays. A real midnight cannot be told from a missing time here.
  if (P->Kind() == ckDate && DateEditTimePart(Value) == 0)
    Value = P->SaveTime() ? DateEditAddTime(Value, FSavedTime) : std::trunc(Value);
  SetEditValue(VarFromDateTime(Value));
}

void TuxCustomDateEdit::CheckEditValueBounds() {
  TuxCustomDateEditProperties* P = GetActiveProperties();
  // An empty editor stays empty whatever the limits are. For the rest, the modified state is kept,
  // because moving a date to its limit is not an edit by the user.
  if (Date() == uxNullDate) return;
  SaveModifiedState();
  try {
    if (P->IsValueBoundDefined(0) && Date() < P->MinDate())
      SetDate(P->MinDate());
    else if (P->IsValueBoundDefined(1) && Date() > P->MaxDate())
      SetDate(P->MaxDate());
  } catch (...) {
    RestoreModifiedState();
    throw;
  }
  RestoreModifiedState();
}

void TuxCustomDateEdit::CreatePopupWindow() {
  TuxCustomPopupEdit::CreatePopupWindow();
  if (PopupWindow()) PopupWindow()->SetModalLoop(false);
}

// Needs the pop-up window as parent, which is why DropDown creates that first. The calendar is
// owned by the editor and used again for later drop-downs; its buttons and time editor take the
// look of the pop-up.
void TuxCustomDateEdit::CreateCalendar() {
  FCalendar = NewObject<TuxPopupCalendar>(this);
  FCalendar->SetParent(PopupWindow());
  FCalendar->SetEdit(this);
  FCalendar->OnHidePopup = TuxCalendarHidePopupEvent(this, &TuxCustomDateEdit::CalendarHidePopup);
  for (TuxButton* B : {FCalendar->TodayButton(), FCalendar->NowButton(), FCalendar->ClearButton(),
                       FCalendar->OKButton()})
    if (B) B->LookAndFeel()->SetMasterLookAndFeel(PopupControlsLookAndFeel());
  if (TuxCustomEdit* T = FCalendar->TimeEdit())
    if (TuxLookAndFeel* L = T->GetStyle()->GetLookAndFeel()) L->SetMasterLookAndFeel(PopupControlsLookAndFeel());
}

void TuxCustomDateEdit::CalendarHidePopup(TObject*, int Reason) {
  ClosePopupWithReason(TuxPopupCloseReason(Reason));
}

void TuxCustomDateEdit::DropDown() {
  if (!FCalendar) {
    if (!PopupWindow()) CreatePopupWindow();
    CreateCalendar();
  }
  // Set at every drop-down, as the active properties may be another object than last time, and
  // before the inherited call that opens the pop-up.
  GetActiveProperties()->SetPopupControl(FCalendar);
  TuxCustomPopupEdit::DropDown();
}

void TuxCustomDateEdit::SetupPopupWindow() {
  TuxCustomPopupEdit::SetupPopupWindow();
  TuxCustomDateEditProperties* P = GetActiveProperties();
  FCalendar->HandleNeeded();
  FCalendar->SetColor(GetActiveEditStyle()->GetColor());
  FCalendar->SetFlat(GetPopupLookAndFeelKind() != lfStandard);
  FCalendar->SetCalendarButtons(P->DateButtons());
  FCalendar->SetPostPopupValueOnTab(P->PostPopupValueOnTab());
  TDateTime D = uxNullDate;
  // Text typed but not yet posted counts before the edit value, so the calendar opens at the date
  // the user sees. If neither gives a date it opens at today.
  if (Focused() && ModifiedAfterEnter()) {
    AnsiString T;
    GetCurrentDisplayText(T);
    Variant V;
    TextToEditValue(T, V, true);
    if (!VarIsNull(V)) D = V.AsDouble();
  } else {
    D = Date();
  }
  if (D == uxNullDate) D = ::Date();
  FDateDropDown = D;
  FCalendar->SetKind(P->Kind());
  FCalendar->SetArrowsForYear(P->ArrowsForYear());
  FCalendar->SetWeekNumbers(P->WeekNumbers());
  FCalendar->SetYearsInMonthList(P->YearsInMonthList());
  if (P->Kind() == ckDateTime) {
    if (auto* T = dynamic_cast<TuxCustomTimeEdit*>(FCalendar->TimeEdit())) {
      const TuxDateTimeFormatInfo& F = uxGetFormatController()->DateTimeFormatInfo;
      auto* TP = T->Properties();
      // The smallest unit in the format decides: seconds give hours, minutes and seconds, and
      // minutes alone give hours and minutes. A format with no time items falls back to all three.
      TP->SetTimeFormat(F.DefinedItems[dtikSec]    ? tfHourMinSec
                        : F.DefinedItems[dtikMin]  ? tfHourMin
                        : F.DefinedItems[dtikHour] ? tfHour
                                                   : tfHourMinSec);
      bool H24 = false;
      // The 24-hour clock is recognised by an hour item whose data begins with "24"; rfind with
      // position 0 tests just the start of the string.
      for (const TuxDateTimeFormatItem& I : F.Items)
        if (I.Kind == dtikHour && I.Data.rfind("24", 0) == 0) H24 = true;
      TP->SetUse24HourFormat(H24);
      T->SetTime(DateEditTimePart(D));
    }
  }
  // The calendar takes whole days; the time of D has already gone to the time editor.
  FCalendar->SetFirstDate(std::trunc(D));
  FCalendar->SetSelectDate(std::trunc(D));
  FCalendar->Font()->Assign(GetActiveEditStyle()->GetVisibleFont());
  FCalendar->Font()->SetColor(clBtnText);
  FCalendar->CalculateLayout();
  // Attached after the dates are set, so that at the first drop-down the setup does not come back
  // as a choice by the user.
  FCalendar->OnDateTimeChanged = TNotifyEvent(this, &TuxCustomDateEdit::CalendarDateChanged);
}

void TuxCustomDateEdit::CalendarDateChanged(TObject*) {
  TuxCustomDateEditProperties* P = GetActiveProperties();
  TDateTime D = FCalendar->SelectDate();
  if (D != uxNullDate) {
    // The calendar supplies a bare day. A date with time takes the hour from its clock, and a
    // date-only editor takes the saved time, so picking another day keeps the time of the old
    // value.
    if (P->Kind() == ckDateTime)
      D = DateEditAddTime(D, FCalendar->ClockTime());
    else if (P->SaveTime())
      D = DateEditAddTime(D, FSavedTime);
  }
  AnsiString Text;
  AnsiString Ordinary;
  bool Done = false;
  if (P->InputKind() == ikStandard && D != uxNullDate) {
    Ordinary = P->DateToDisplayText(VarFromDateTime(D), true);
    TDateTime Back;
    // In plain input the written date is read back as a test. A format with a two-digit year, for
    // example, can turn 1925 into 2025; the mask format is then used for the text so that the
    // chosen day survives.
    if (!DateEditTextToDate(Ordinary, Back) || std::trunc(Back) != std::trunc(D)) {
      uxDateToText(true, P->ShowsTimePart(true, D), true, Text, P->ShowsTimePart(true, D) ? D : std::trunc(D));
      Done = true;
    }
  }
  if (!Done) {
    Variant V;
    P->PrepareDisplayValue(D == uxNullDate ? Null() : VarFromDateTime(D), V, true);
    Text = VarToStr(V);
  }
  AnsiString Current;
  GetCurrentDisplayText(Current);
  // Leaves before DoEditing when both value and text already match, so choosing the same date
  // again does not start an edit.
  if (Date() == D && Current == Text) return;
  if (!DoEditing()) return;
  LockChangeEvents(true);
  try {
    SetEditValue(D == uxNullDate ? Null() : VarFromDateTime(D));
    SetModifiedAfterEnter(true);
    // The text follows the value, because SetEditValue can write a text of its own and would undo
    // the form chosen above. The change events stay locked until both agree.
    SetInnerEditDisplayValue(Variant(Text));
    SelectAll();
  } catch (...) {
    LockChangeEvents(false);
    throw;
  }
  LockChangeEvents(false);
}

void TuxCustomDateEdit::GetEditingValueFromText(Variant& Value) {
  AnsiString T;
  GetCurrentDisplayText(T);
  TextToEditValue(T, Value, true);
}

void TuxCustomDateEdit::SetEditValueInternal(const Variant& Value) {
  TuxCustomDateEditProperties* P = GetActiveProperties();
  if (P->Kind() == ckDate) {
    // The saved time belongs to the value being set, so the old one is dropped first: 45000.25
    // leaves 0.25, while Null or a bare date leaves 0. This is done before the inherited call, so
    // that a conversion during it finds the new time.
    FSavedTime = 0;
    if (P->SaveTime()) {
      if (VarIsStr(Value)) {
        TDateTime D;
        if (uxTextToDateTime(VarToStr(Value), !uxGetFormatController()->UseRuntimeDateFormats, D) &&
            D != uxNullDate)
          FSavedTime = DateEditTimePart(D);
      } else if (DateEditIsDateVar(Value) || VarIsNumeric(Value)) {
        if (!uxIsNullDateVar(Value)) FSavedTime = DateEditTimePart(Value.AsDouble());
      }
    }
  }
  TuxCustomPopupEdit::SetEditValueInternal(Value);
}

// The edit value is always the date the text stands for, never the text.
void TuxCustomDateEdit::SynchronizeEditValue() {
  const Variant Old = FEditValue;
  AnsiString T;
  GetCurrentDisplayText(T);
  Variant V;
  TextToEditValue(T, V, Focused());
  FEditValue = V;
  if (FUserAction)
    SetModified(true);
  else
    SetModifiedAfterEnter(false);
  // V is Null or a date, never a string. An old value of the same type that is not Null is thus a
  // date as well and can be compared as a number.
  bool Changed = VarType(Old) != VarType(FEditValue);
  if (!Changed && !VarIsNull(Old) && !VarIsEmpty(Old)) Changed = Old.AsDouble() != FEditValue.AsDouble();
  if (Changed) {
    DoEditValueChanged();
    if (!GetActiveProperties()->HasOwnChangeNotification()) DoChange();
  }
}

void TuxCustomDateEdit::SetDisplayValue(const Variant& Value) {
  // Only strings are display text. Any other value goes in as an edit value under the assign lock,
  // which is also released when the assignment throws.
  if (VarIsStr(Value)) {
    TuxCustomPopupEdit::SetDisplayValue(Value);
    return;
  }
  LockEditValueAssign(true);
  try {
    SetEditValueInternal(Value);
  } catch (...) {
    LockEditValueAssign(false);
    throw;
  }
  LockEditValueAssign(false);
}

// Always returns true and refuses a character by setting Ch to 0. Only the digits of a time under
// the controller's own mask are limited; positions count from 1.
bool TuxCustomDateEdit::IsCharAllowedAt(char& Ch, int Position) {
  TuxTimeEditTimePartInfo Info;
  if (!GetActiveProperties()->GetDateTimePartInfo(Position, Info)) return true;
  if (Info.Part == tpAMPM) return true;
  if (Ch < '0' || Ch > '9') {
    Ch = 0;
    return true;
  }
  // Hours, minutes and seconds: the first digit is limited by the part's
  // largest value.
  const int Offset = Position - Info.Start;
  const int Max = Info.Part == tpHour ? (Info.Use24HourFormat ? 23 : 12) : 59;
  // For a 24-hour clock Max / 10 is 2, so 3 is refused as the first digit of the hour; for minutes
  // and seconds 6 is the first one refused.
  if (Offset == 0 && (Ch - '0') > Max / 10) {
    Ch = 0;
    return true;
  }
  if (Offset == 1) {
    const AnsiString T = InnerText();
    // The digit before this one sits at index Position - 2. With a 2 there, a 4 makes 24 > 23 and
    // is refused. A blank there gives a number outside 0 to 9, and the test is skipped.
    const int First = Position - 2 >= 0 && Position - 2 < int(T.size()) ? T[std::size_t(Position - 2)] - '0' : 0;
    if (First >= 0 && First <= 9 && First * 10 + (Ch - '0') > Max) {
      Ch = 0;
      return true;
    }
  }
  return true;
}

void TuxCustomDateEdit::TextToEditValue(const AnsiString& Text, Variant& EditValue, bool EditFocused) {
  TuxCustomDateEditProperties* P = GetActiveProperties();
  P->DecodeDateText(Text, EditValue);
  // A date-only editor gets the saved time in place of any time in the text: day 45000.5 with 0.25
  // saved gives 45000.25. Null stays Null.
  if (!VarIsNull(EditValue) && P->Kind() == ckDate && P->SaveTime()) {
    const TDateTime D = EditValue.AsDouble();
    if (D != uxNullDate) EditValue = VarFromDateTime(DateEditAddTime(D, FSavedTime));
  }
}

void TuxCustomDateEdit::PopupLookAndFeelChanged() {
  // There is no calendar before the first drop-down, and its layout is worked out only once it has
  // a window handle.
  if (!FCalendar) return;
  FCalendar->UpdateHotPart();
  if (FCalendar->HandleAllocated()) FCalendar->CalculateLayout();
}

// ---- filter helper ----

void TuxFilterDateEditHelper::SupportedFilterOperators(TuxCustomEditProperties*, TuxValueTypeClass,
                                                       TuxFilterBuilderOperators& Operators,
                                                       bool ExtendedSet) const {
  Operators.reset();
  for (int I = fboEqual; I <= fboGreaterEqual; ++I) Operators.set(std::size_t(I));
  Operators.set(fboBlanks);
  Operators.set(fboNonBlanks);
  // The extended set runs on from the range and list operators to fboFuture; the loop relies on
  // the declared order of the operators.
  if (ExtendedSet)
    for (int I = fboBetween; I <= fboFuture; ++I) Operators.set(std::size_t(I));
}

void TuxFilterDateEditHelper::PrepareProperties(TuxCustomEditProperties* Properties,
                                                TuxCustomEditProperties* EditProperties, bool KeepButtons) const {
  TuxFilterMaskEditHelper::PrepareProperties(Properties, EditProperties, KeepButtons);
  auto* P = dynamic_cast<TuxCustomDateEditProperties*>(Properties);
  // Properties of another kind keep just the inherited setup.
  if (!P) return;
  P->SetDateButtons(TDateButtons{btnClear, btnToday});
  // A filter value that cannot be read becomes no value instead of an error. Fixing the buttons
  // and the input kind here also stops both from following Kind.
  P->SetDateOnError(deNull);
  P->SetInputKind(ikRegExpr);
  P->SetSaveTime(true);
}

const TuxFilterDateEditHelper* uxFilterDateEditHelper() { return &DateEditFilterHelper; }

// ---- start-up ----

void uxInitDateEdit() {
  uxRegisterEditClass<TuxDateEdit>();
  uxGetEditPropertiesRegistry()->Register(
      TuxDateEditProperties::StaticClass(),
      uxTranslateString("DateEdit|Represents an edit control with a dropdown calendar"));
  uxGetFilterEditsController()->Register(TuxDateEditProperties::StaticClass(), &DateEditFilterHelper);
  // The registrations above are repeated on each call, to match uxDoneDateEdit, while the
  // publishing below must happen only once.
  static bool Published = false;
  if (Published) return;
  Published = true;
  RegisterClasses({TuxCustomDateEdit::StaticClass(), TuxDateEdit::StaticClass(),
                   TuxDateEditProperties::StaticClass()});
  using V = TuxDateEditPropertiesValues;
  RegisterProps<V>([](TPropBuilder<V>& p) {
    p.Prop("DateButtons", &V::DateButtons, &V::SetDateButtons).Default(false);
    p.Prop("InputKind", &V::InputKind, &V::SetInputKind).Default(false);
  });
  using P = TuxDateEditProperties;
  RegisterProps<P>([](TPropBuilder<P>& p) {
    p.Prop("Alignment", &P::GetAlignment, &P::SetAlignment);
    p.Prop("ArrowsForYear", &P::ArrowsForYear, &P::SetArrowsForYear).Default(true);
    // on, as the masked editors' properties start
    p.Prop("ValidateOnEnter", &P::ValidateOnEnter, &P::SetValidateOnEnter).Default(true);
    p.Prop("AssignedValues", &P::AssignedValues);
    p.Prop("AutoSelect", &P::AutoSelect, &P::SetAutoSelect).Default(true);
    p.Prop("ButtonGlyph", &P::ButtonGlyph, &P::SetButtonGlyph);
    p.Prop("ClearKey", &P::ClearKey, &P::SetClearKey).Default(TShortCut(0));
    // DateButtons and InputKind are stored only when assigned, so that unassigned ones are derived
    // from Kind again after loading.
    p.Prop("DateButtons", &P::DateButtons, &P::SetDateButtons).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsDateButtonsStored();
    });
    p.Prop("DateOnError", &P::DateOnError, &P::SetDateOnError).Default(deNoChange);
    p.Prop("ImmediatePost", &P::ImmediatePost, &P::SetImmediatePost).Default(false);
    p.Prop("InputKind", &P::InputKind, &P::SetInputKind).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsInputKindStored();
    });
    p.Prop("Kind", &P::Kind, &P::SetKind).Default(ckDate);
    // A limit of 0 means none and is not stored; MinDate follows the same rule.
    p.Prop("MaxDate", &P::MaxDate, &P::SetMaxDate).Stored([](TObject* O) {
      return static_cast<P*>(O)->MaxDate() != 0;
    });
    p.Prop("MinDate", &P::MinDate, &P::SetMinDate).Stored([](TObject* O) {
      return static_cast<P*>(O)->MinDate() != 0;
    });
    p.Prop("PostPopupValueOnTab", &P::PostPopupValueOnTab, &P::SetPostPopupValueOnTab).Default(false);
    p.Prop("ReadOnly", &P::GetReadOnly, &P::SetReadOnly).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsReadOnlyStored();
    });
    p.Prop("SaveTime", &P::SaveTime, &P::SetSaveTime).Default(true);
    p.Prop("ShowTime", &P::ShowTime, &P::SetShowTime).Default(true);
    p.Prop("WeekNumbers", &P::WeekNumbers, &P::SetWeekNumbers).Default(false);
    p.Prop("YearsInMonthList", &P::YearsInMonthList, &P::SetYearsInMonthList).Default(true);
    p.Prop("OnChange", &P::OnChange, &P::OnChange);
    p.Prop("OnCloseUp", &P::OnCloseUp, &P::OnCloseUp);
    p.Prop("OnEditValueChanged", &P::OnEditValueChanged, &P::OnEditValueChanged);
    p.Prop("OnInitPopup", &P::OnInitPopup, &P::OnInitPopup);
    p.Prop("OnPopup", &P::OnPopup, &P::OnPopup);
    p.Prop("OnValidate", &P::OnValidate, &P::OnValidate);
  });
  using C = TuxDateEdit;
  RegisterProps<C>([](TPropBuilder<C>& p) {
    p.Prop("Properties", &C::Properties, &C::SetProperties);
    p.Prop("EditValue", [](C* O) { return O->EditValue(); }, [](C* O, Variant V) { O->SetEditValue(V); })
        .Stored([](TObject* O) { return static_cast<C*>(O)->ShouldStoreEditValue(); });
    // Not stored, since it is read from EditValue, which is stored separately.
    p.Prop("Date", [](C* O) { return O->Date(); }, [](C* O, double V) { O->SetDate(V); }).Stored(false);
    uxPublishEditStyles(p);
    p.Prop("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(true);
    PublishControlProps(p,
                        "Align Anchors Constraints DragCursor DragKind DragMode Enabled ImeMode ImeName "
                        "ParentColor ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible "
                        "OnClick OnDblClick OnDragDrop OnDragOver OnEndDrag OnEnter OnExit OnKeyDown "
                        "OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnStartDrag",
                        TControlPropDefaults{clWindow, false, true, true});
  });
}

void uxDoneDateEdit() {
  // At shut-down the controller may not exist, and then there is no registration left to take
  // back.
  if (uxFilterEditsControllerExists())
    uxGetFilterEditsController()->Unregister(TuxDateEditProperties::StaticClass(), &DateEditFilterHelper);
}
