/*
 * Turns the spin editor into a time-of-day editor: the value steps in seconds from 0 to 86399,
 * while the edit value is a date-time whose time is a fraction of a day. A step reads the seconds
 * from the shown text, takes its size from the part under the caret and goes through the base
 * class. A typed key that would make an impossible part has the whole part rewritten instead.
 * FDatePart holds the date of the edit value, and it is joined to the time again when an edit
 * value is made. Formats and masks come from one shared table, which uxInitTimeEdit must fill
 * first.
 */
#include "editors_more/uxtimeedit.h"

#include <cctype>
#include <cmath>

#include "editors/uxeditrepository.h"
#include "editors/uxformats.h"
#include "framework/uxclasses.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/strings.h"
#include "data/uxvariants.h"

// Seconds per step, indexed by the tp constants; the designator counts as half a day.
// uxInitTimeEdit writes the same numbers again, so a changed entry lasts until its next call.
int uxTimeEditPartIncrements[4] = {3600, 60, 1, 43200};

namespace {

// The first index is the time format, from the longest down to the hour alone; the second is 1 for
// the 24-hour clock.
TuxTimeEditTimeFormatInfo gTimeFormats[3][2];

constexpr int kSecondsPerDay = 86400;

// The characters of the 12-hour positions that come before the designator.
int DigitsLength(TuxTimeEditTimeFormat F) { return 8 - 3 * int(F); }

AnsiString TrimRightText(const AnsiString& S) {
  // Cuts control characters as well as spaces. Without the cast in the loop, a signed char above
  // 127 would be negative and be cut as a blank.
  size_t N = S.size();
  while (N > 0 && static_cast<unsigned char>(S[N - 1]) <= ' ') --N;
  return S.substr(0, N);
}

bool IsDateTimeVariant(const Variant& V) { return VarType(V) == varDate; }

// A time of day as a fraction of a day, from seconds.
double SecondsToDays(double Seconds) { return Seconds * 1000.0 / 86400000.0; }

// The CP936 characters of S (a double-byte character is one).
std::vector<AnsiString> CharsOf(const AnsiString& S) {
  std::vector<AnsiString> R;
  for (size_t I = 0; I < S.size();) {
    // A lead byte at the very end has no partner and counts as one character.
    size_t N = (IsDBCSLeadByte(static_cast<unsigned char>(S[I])) && I + 1 < S.size()) ? 2 : 1;
    R.push_back(S.substr(I, N));
    I += N;
  }
  return R;
}

bool SameCharNoCase(const AnsiString& A, const AnsiString& B) {
  return AnsiUpperCase(A) == AnsiUpperCase(B);
}

}  // namespace

// Hands out the table cell itself, so a write through the reference changes what later mask
// updates pick up.
TuxTimeEditTimeFormatInfo& uxTimeEditFormat(TuxTimeEditTimeFormat Format, bool Use24HourFormat) {
  return gTimeFormats[int(Format)][Use24HourFormat ? 1 : 0];
}

void uxResetTimeEditFormats() {
  // In a mask, the 1 keeps the literals in the text and the last field is the blank character. The
  // LL stands in for the designator until RebuildTimeMasks replaces it.
  static const char* const Texts[3][4] = {
      {"hh:nn:ss ampm", "00:00:00 LL;1;0", "hh:nn:ss", "00:00:00;1;0"},
      {"hh:nn ampm", "00:00 LL;1;0", "hh:nn", "00:00;1;0"},
      {"hh ampm", "00 LL;1;0", "hh", "00;1;0"},
  };
  for (int I = 0; I < 3; ++I) {
    gTimeFormats[I][0] = {Texts[I][0], Texts[I][1]};
    gTimeFormats[I][1] = {Texts[I][2], Texts[I][3]};
  }
}

void RebuildTimeMasks() {
  // The designator part of noon, one optional character per character of
  // the locale's word (a double-byte character fills one mask position).
  AnsiString Noon = FormatDateTime("hh:mm:ss AMPM", 0.5);
  AnsiString Tail;
  std::vector<AnsiString> Chars = CharsOf(Noon);
  // Index 8 is just past the digits "12:00:00". If the locale's word is PM, the rest is " PM" and
  // Tail becomes " cc".
  for (size_t I = 8; I < Chars.size(); ++I) Tail += Chars[I] == " " ? " " : "c";
  while (!Tail.empty() && Tail.back() == ' ') Tail.pop_back();
  static const int Keep[3] = {8, 5, 2};
  for (int I = 0; I < 3; ++I) {
    AnsiString& Mask = gTimeFormats[I][0].EditMask;
    // Keeping 8, 5 or 2 characters drops the previous designator and the closing fields, so a
    // repeated call gives the same mask. With " cc" the hour-and-minute mask becomes "00:00
    // cc;1;0".
    Mask = Mask.substr(0, std::min<size_t>(Keep[I], Mask.size())) + Tail + ";1;0";
  }
}

// Position is 1-based, so callers holding a caret from SelStart must add 1.
int GetTimePartAt(TuxCustomTimeEditProperties* Properties, int Position) {
  int P = Position;
  int MaxLength = Properties->MaxLength();
  if (MaxLength > 0 && P > MaxLength) P = MaxLength;
  // The space before the designator belongs to it too: with hours and minutes, that is position 6
  // onwards.
  if (!Properties->Use24HourFormat() && P > DigitsLength(Properties->TimeFormat())) return tpAMPM;
  AnsiString F = UpperCase(Properties->CurrentDisplayFormat());
  int L = int(F.size());
  if (L == 0) return tpHour;
  P = std::max(1, std::min(P, L));
  char C = F[P - 1];
  if (C == 'H') return tpHour;
  if (C == 'N') return tpMin;
  if (C == 'S') return tpSec;
  // A separator: the next character decides.
  C = F[std::min(P + 1, L) - 1];
  // In "hh:nn:ss" position 3 is a colon, and the N after it makes it part of the minutes. The
  // lookup stops at the last character of the format.
  if (C == 'H') return tpHour;
  if (C == 'N') return tpMin;
  return tpSec;
}

// ---- the mask mode ----

TuxMaskChar TuxTimeEditMaskMode::GetBlank(int Position) {
  TuxCustomTimeEditProperties* P = nullptr;
  if (Edit()) P = dynamic_cast<TuxCustomTimeEditProperties*>(Edit()->GetActiveProperties());
  if (!P) P = dynamic_cast<TuxCustomTimeEditProperties*>(GetProperties());
  // Designator positions have no blank character. Digit positions are blanked with 0, so the text
  // still reads as a number.
  if (P && GetTimePartAt(P, Position) == tpAMPM) return 0;
  return '0';
}

// ---- the properties ----

void TuxCustomTimeEditProperties::AfterConstruction() {
  TuxCustomSpinEditProperties::AfterConstruction();
  BeginUpdate();
  SetValueType(vtFloat);
  SetAutoCorrectHours(true);
  FUse24HourFormat = true;
  FUseTimeFormatWhenUnfocused = true;
  // The mask is chosen by FUse24HourFormat, so that flag has to be set before this call.
  UpdateEditMask();
  SetIgnoreMaskBlank(true);
  SetIncrement(1);
  // The bounds are in seconds, the unit of GetValue; 86399 is 23:59:59.
  SetMinValue(0);
  SetMaxValue(86399);
  SetAlwaysShowBlanksAndLiterals(true);
  EndUpdate(false);
}

void TuxCustomTimeEditProperties::UpdateEditMask() {
  SetEditMask(uxTimeEditFormat(FTimeFormat, FUse24HourFormat).EditMask);
}

void TuxCustomTimeEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxCustomTimeEditProperties*>(Source);
  if (!S) return TuxCustomSpinEditProperties::Assign(Source);
  BeginUpdate();
  try {
    TuxCustomSpinEditProperties::Assign(Source);
    SetAutoCorrectHours(S->FAutoCorrectHours);
    SetShowDate(S->FShowDate);
    SetTimeFormat(S->FTimeFormat);
    SetUse24HourFormat(S->FUse24HourFormat);
    SetUseTimeFormatWhenUnfocused(S->FUseTimeFormatWhenUnfocused);
  } catch (...) {
    // The update lock must be released on this path too, or the properties would stay locked after
    // a failed copy.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TuxCustomEditClass TuxCustomTimeEditProperties::GetContainerClass() { return TuxTimeEdit::StaticClass(); }

void TuxCustomTimeEditProperties::SetTimeFormat(TuxTimeEditTimeFormat Value) {
  if (FTimeFormat == Value) return;
  FTimeFormat = Value;
  BeginUpdate();
  UpdateEditMask();
  Changed();
  EndUpdate();
}

void TuxCustomTimeEditProperties::SetUse24HourFormat(bool Value) {
  if (FUse24HourFormat == Value) return;
  FUse24HourFormat = Value;
  BeginUpdate();
  UpdateEditMask();
  Changed();
  EndUpdate();
}

// Picks the mask from the table again. Nothing here rebuilds the table, so it has to be up to date
// before the call.
void TuxCustomTimeEditProperties::FormatChanged() {
  BeginUpdate();
  try {
    UpdateEditMask();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TuxMaskEditModeClass TuxCustomTimeEditProperties::GetModeClass(TuxEditMaskKind Kind) {
  if (Kind == emkStandard) return uxMaskEditModeClass<TuxTimeEditMaskMode>();
  return TuxCustomSpinEditProperties::GetModeClass(Kind);
}

// Gives 1-based starts: 1, 4 and 7 for the digit parts. The designator follows one space after the
// digits, at 10, 7 or 4.
int TuxCustomTimeEditProperties::GetTimePartStart(int Part) {
  if (Part == tpAMPM) return 10 - 3 * int(FTimeFormat);
  return 3 * Part + 1;
}

void TuxCustomTimeEditProperties::GetTimePartInfo(int Position, TuxTimeEditTimePartInfo& Info) {
  Info.Part = GetTimePartAt(this, Position);
  Info.Start = GetTimePartStart(Info.Part);
  Info.Length = GetTimePartLength(Info.Part);
  Info.DesignatorKind = GetDesignatorKind();
  Info.Use24HourFormat = FUse24HourFormat;
}

AnsiString TuxCustomTimeEditProperties::FormatTime(TDateTime Value, bool EditFocused) {
  // A value under one day, such as 0.5 for noon, has no date to show even when FShowDate is on.
  bool HasDate = Value != 0 && FShowDate && std::trunc(Value) != 0;
  AnsiString T;
  // A focused text always has the fixed layout, because GetValue and the key checks find the
  // digits by position and a date in front would shift them.
  if (EditFocused || (FUseTimeFormatWhenUnfocused && !HasDate))
    T = FormatDateTime(CurrentDisplayFormat(), Value);
  else if (HasDate)
    T = DateToStr(Value) + " " + FormatDateTime("tt", Value);
  else
    T = FormatDateTime("tt", Value);
  return TrimRightText(T);
}

void TuxCustomTimeEditProperties::PrepareDisplayValue(const Variant& EditValue, Variant& DisplayValue,
                                                      bool EditFocused) {
  if (VarIsNull(EditValue) || VarIsEmpty(EditValue)) {
    // An empty value shows as midnight while focused, so there are digits to edit, and as nothing
    // otherwise.
    DisplayValue = Variant(EditFocused ? TrimRightText(FormatDateTime(CurrentDisplayFormat(), 0)) : AnsiString());
    return;
  }
  if (!IsDateTimeVariant(EditValue) && !VarIsNumeric(EditValue) && !VarIsStr(EditValue))
    throw EConvertError(uxTranslateString(uxSEditTimeConvertError));
  AnsiString T;
  try {
    // Text that can't be read as a date-time shows the current time instead of raising; a value of
    // an unsupported type has already raised above.
    TDateTime D = VarIsStr(EditValue) ? StrToDateTime(VarToStr(EditValue)) : EditValue.AsDouble();
    T = FormatTime(D, EditFocused);
  } catch (const Exception&) {
    T = FormatTime(Now(), EditFocused);
  }
  DisplayValue = Variant(T);
}

void TuxCustomTimeEditProperties::ValidateDisplayValue(Variant& DisplayValue, TCaption& ErrorText, bool& Error,
                                                       TuxCustomEdit* Edit) {
  if (ErrorText.empty()) ErrorText = uxTranslateString(uxSEditTimeConvertError);
  // Goes straight to the root properties class, so the spin level's own check does not run on a
  // time text.
  TuxCustomEditProperties::ValidateDisplayValue(DisplayValue, ErrorText, Error, Edit);
}

void TuxCustomTimeEditProperties::GetFallbackDisplayValue(Variant& DisplayValue) {
  DisplayValue = Variant(TrimRightText(FormatDateTime(CurrentDisplayFormat(), 0)));
}

// Value is rewritten in the display format on success and left as it was on failure.
bool TuxCustomTimeEditProperties::ValidateAndNormalizeValue(Variant& Value, bool) {
  try {
    TDateTime D = StrToDateTime(VarToStr(Value));
    Value = Variant(TrimRightText(FormatDateTime(CurrentDisplayFormat(), D)));
    return true;
  } catch (const Exception&) {
    return false;
  }
}

bool TuxCustomTimeEditProperties::IsEditValueValid(Variant& Value, bool EditFocused) {
  // A valid string comes back normalized, so a caller that needs the original text must pass a
  // copy.
  if (VarIsStr(Value)) return ValidateAndNormalizeValue(Value, EditFocused);
  return VarIsNull(Value) || IsDateTimeVariant(Value) || VarIsNumeric(Value);
}

// ---- the control ----

void TuxCustomTimeEdit::Initialize() {
  TuxCustomSpinEdit::Initialize();
  FControlStyle >> csSetCaption;
}

void TuxCustomTimeEdit::RefreshDisplayText() {
  // Only a typed text is shown again as it stands; otherwise the edit value
  // is, because an unfocused text (with a date, in the long form) does not
  // read back as a time.
  if (Focused() && Modified()) {
    AnsiString T;
    GetCurrentDisplayText(T);
    SetDisplayValueCore(Variant(T));
  } else {
    SynchronizeDisplayValue();
  }
}

void TuxCustomTimeEdit::GetEditingValueFromText(Variant& Value) {
  AnsiString T;
  GetCurrentDisplayText(T);
  TextToEditValue(T, Value, true);
}

void TuxCustomTimeEdit::SetDisplayValueCore(const Variant& Value) {
  // An empty 12-hour text stays empty rather than showing the mask's blanks.
  if (!GetActiveProperties()->Use24HourFormat() && VarToStr(Value).empty()) {
    TuxCustomTextEdit::SetDisplayValueCore(Value);
    return;
  }
  TuxCustomSpinEdit::SetDisplayValueCore(Value);
}

void TuxCustomTimeEdit::SetEditValueInternal(const Variant& Value) {
  // The validity check may rewrite a string, so it works on a copy and the base class still gets
  // the caller's value.
  Variant V = Value;
  if (VarIsNull(V) || !GetActiveProperties()->IsEditValueValid(V, GetConversionFocusFlag())) {
    FDatePart = 0;
  } else if (VarIsStr(Value)) {
    TDateTime D;
    FDatePart = TryStrToDateTime(VarToStr(Value), D) ? std::trunc(D) : 0;
  } else {
    try {
      // Truncation goes towards zero: 2.75 gives day 2 and -2.25 gives day -2. TextToEditValue and
      // SetTime rely on that sign.
      FDatePart = std::trunc(Value.AsDouble());
    } catch (const Exception&) {
      FDatePart = 0;
    }
  }
  TuxCustomSpinEdit::SetEditValueInternal(Value);
}

void TuxCustomTimeEdit::PropertiesChanged(TObject* Sender) {
  // A focused text is left alone here, since it may hold typing that is not yet in the edit value.
  if (!Focused()) DataBinding()->UpdateDisplayValue();
  if (InnerTextEdit() && InnerTextEdit()->HandleAllocated()) {
    AnsiString T;
    GetCurrentDisplayText(T);
    SetSelStartInternal(int(T.size()));
  }
  TuxCustomSpinEdit::PropertiesChanged(Sender);
}

void TuxCustomTimeEdit::TextToEditValue(const AnsiString& Text, Variant& EditValue, bool) {
  TuxCustomTimeEditProperties* P = GetActiveProperties();
  bool H12 = !P->Use24HourFormat();
  AnsiString T = Text;
  if (H12) T = Text.substr(0, std::min<size_t>(DigitsLength(P->TimeFormat()), Text.size()));
  // An hour alone gets minutes so that it parses as a time: "07" becomes "07:00".
  if (T.size() == 2) T += ":00";
  if (H12) {
    AnsiString Rest = Text.substr(std::min<size_t>(DigitsLength(P->TimeFormat()), Text.size()));
    const TFormatSettings& FS = FormatSettings();
    // Text without the AM word counts as PM. "07 PM" in the hour format ends up as "07:00"
    // followed by the PM word.
    T += !FS.TimeAMString.empty() && Rest.find(FS.TimeAMString) != AnsiString::npos ? FS.TimeAMString
                                                                                     : FS.TimePMString;
  }
  TDateTime Tm = 0;
  if (TrimRightText(T).empty() || !TryStrToTime(T, Tm)) Tm = 0;
  // Before day 0 the time counts away from zero: day -2 at 06:00 is -2.25, not -1.75.
  double R = FDatePart < 0 ? FDatePart - Tm : FDatePart + Tm;
  // An exact 0 is passed on as a plain double rather than a date; IsEditValueValid accepts both.
  EditValue = R != 0 ? VarFromDateTime(R) : Variant(0.0);
}

TDateTime TuxCustomTimeEdit::Time() {
  double D = 0;
  // While focused the text is ahead of the edit value, so the time is read from the text.
  if (Focused()) {
    Variant V;
    AnsiString T;
    GetCurrentDisplayText(T);
    TextToEditValue(T, V, true);
    D = V.AsDouble();
  } else {
    Variant V;
    GetEditValue(V);
    if (VarIsStr(V)) {
      if (!TryStrToDateTime(VarToStr(V), D)) D = 0;
    } else if (!VarIsNull(V) && !VarIsEmpty(V)) {
      try {
        D = V.AsDouble();
      } catch (const Exception&) {
        D = 0;
      }
    }
  }
  return std::fabs(D - std::trunc(D));
}

void TuxCustomTimeEdit::SetTime(TDateTime Value) {
  double Frac = std::fabs(Value - std::trunc(Value));
  if (FDatePart < 0) Frac = -Frac;
  SetEditValueDirect(VarFromDateTime(FDatePart + Frac));
}

// Computes seconds since midnight from the shown text. "01:05:09 PM" gives 3600 + 300 + 9 + 43200
// = 47109. Missing or unreadable digits count as 0.
Variant TuxCustomTimeEdit::GetValue() {
  TuxCustomTimeEditProperties* P = GetActiveProperties();
  AnsiString T;
  GetCurrentDisplayText(T);
  auto Number = [&](size_t Start) -> Int64 {
    if (Start + 2 > T.size()) return 0;
    return StrToIntDef(T.substr(Start, 2), 0);
  };
  bool H12 = !P->Use24HourFormat();
  Int64 Hours = Number(0);
  // Hour 12 opens each half of the day, so it counts as 0: "12:30 AM" gives 1800 and "12:30 PM"
  // gives 45000.
  if (H12) Hours %= 12;
  Int64 S = Hours * 3600;
  if (P->TimeFormat() != tfHour) S += Number(3) * 60;
  if (P->TimeFormat() == tfHourMinSec) S += Number(6);
  if (H12) {
    const AnsiString& PM = FormatSettings().TimePMString;
    if (!PM.empty() && T.size() >= PM.size() && T.compare(T.size() - PM.size(), PM.size(), PM) == 0) S += 43200;
  }
  return Variant(S);
}

void TuxCustomTimeEdit::SetValue(const Variant& Value) {
  if (!VarIsNumeric(Value)) return;
  SetTime(SecondsToDays(Value.AsDouble()));
}

void TuxCustomTimeEdit::ValueToDisplayText(const Variant& Value, AnsiString& Text) {
  // The base class gets a fraction of a day, as the time formatting expects: 43200 seconds become
  // 0.5.
  TuxCustomSpinEdit::ValueToDisplayText(Variant(SecondsToDays(Value.AsDouble())), Text);
}

double TuxCustomTimeEdit::GetIncrement(int Direction) {
  int Part = GetTimePartAt(GetActiveProperties(), SelStart() + 1);
  // 07:00 AM is 25200 and goes up to 68400; from there the step goes back down. Either way the
  // value stays inside the day.
  if (Part == tpAMPM) {
    // The designator toggles whichever way the step goes.
    return GetValue().AsInt64() < 43200 ? 43200 : -43200;
  }
  double I = uxTimeEditPartIncrements[Part];
  // Fast steps are tenfold for minutes and seconds, so a fast step down on the minutes is -600.
  // Hours keep their single step.
  if (Part != tpHour && Direction >= uxsdFastDown) I *= 10;
  return Direction == uxsdDown || Direction == uxsdFastDown ? -I : I;
}

bool TuxCustomTimeEdit::DoSpin(int Direction) {
  TuxCustomTimeEditProperties* P = GetActiveProperties();
  bool Window = HandleAllocated();
  int NewStart = -1, NewLength = 0;
  // The selection is worked out before the step, because the step rewrites the text and moves the
  // value.
  if (Window) {
    int Caret = SelStart();
    if (GetTimePartAt(P, Caret + 1) == tpAMPM) {
      AnsiString T;
      GetCurrentDisplayText(T);
      int From = 9 - 3 * int(P->TimeFormat()) - 1;
      while (From < int(T.size()) && T[From] == ' ') ++From;
      const TFormatSettings& FS = FormatSettings();
      NewStart = From;
      // The step swaps the designator, so the length is that of the word about to appear, which
      // can differ from the present one.
      NewLength = int((GetValue().AsInt64() >= 43200 ? FS.TimeAMString : FS.TimePMString).size());
    } else {
      // Offsets 1, 4 and 7 are the second digits of the hour, minute and second.
      NewStart = Caret <= 1 ? 1 : (Caret <= 4 ? 4 : 7);
      NewLength = 1;
    }
  }
  bool Result = TuxCustomSpinEdit::DoSpin(Direction);
  // The handle is checked again because the step may have run code that took it away.
  if (Window && HandleAllocated()) SetSelection(NewStart, NewLength);
  return Result;
}

void TuxCustomTimeEdit::ReplaceText(int Start, int Length, const AnsiString& NewText) {
  AnsiString T;
  GetCurrentDisplayText(T);
  // A start past the end would make replace throw; a length running past the end is cut on the
  // next line.
  if (Start > int(T.size())) return;
  T.replace(Start, std::min<size_t>(Length, T.size() - Start), NewText);
  FUserChangeUnderWay = true;
  SetInnerEditDisplayValue(Variant(T));
  FUserChangeUnderWay = false;
}

// Start is 0-based and Digits must be two characters long, or the parts behind it would shift.
void TuxCustomTimeEdit::WriteDigitPart(int Start, const AnsiString& Digits, bool Advance) {
  ReplaceText(Start, 2, Digits);
  // The caret is a one-character selection on the part's second digit; a
  // completed part moves on as typing does.
  SetSelection(Start + 1, 1);
  if (Advance && Mode()) {
    SetShiftFlag(false);
    Mode()->HandleRight();
  }
}

// True lets the caller go on with Ch, where 0 drops the key; False means the text has already been
// written here.
bool TuxCustomTimeEdit::IsDesignatorCharAllowed(char& Ch, int Position) {
  TuxCustomTimeEditProperties* P = GetActiveProperties();
  const TFormatSettings& FS = FormatSettings();
  std::vector<AnsiString> A = CharsOf(FS.TimeAMString), PMChars = CharsOf(FS.TimePMString);
  const int PartStart = P->GetTimePartStart(tpAMPM);  // 1-based; only single-byte characters before it
  AnsiString T;
  GetCurrentDisplayText(T);
  // A text too short to reach the designator gives an empty list, so the substr can't throw.
  std::vector<AnsiString> Shown = CharsOf(T.size() >= size_t(PartStart - 1) ? T.substr(PartStart - 1) : AnsiString());
  // On the space before the designator K is -1, which Matches turns down.
  const int K = Position - PartStart;  // the character within the designator
  int D = -1;
  // D is the first character where the two words differ, 0 for AM and PM. A word that runs out
  // counts as different there, and -1 means the words are the same.
  for (size_t I = 0; I < std::max(A.size(), PMChars.size()); ++I) {
    AnsiString a = I < A.size() ? A[I] : AnsiString(), p = I < PMChars.size() ? PMChars[I] : AnsiString();
    if (!SameCharNoCase(a, p)) {
      D = int(I);
      break;
    }
  }
  // A double-byte key is known by its lead byte; a single-byte one matches
  // without case.
  auto Matches = [&](const std::vector<AnsiString>& W, int I) {
    if (I < 0 || I >= int(W.size()) || W[I].empty()) return false;
    if (W[I].size() == 2) return W[I][0] == Ch;
    return SameCharNoCase(W[I], AnsiString(1, Ch));
  };
  auto Refuse = [&] {
    Ch = 0;
    return true;
  };
  if (D < 0 || K < D) {
    if (!Matches(A, K)) return Refuse();
    // Takes the locale's own spelling, so a typed "a" becomes the "A" of AM.
    Ch = A[K][0];
    return true;
  }
  if (K > D) {
    // Past the deciding character the shown word is already settled, so the key must fit that
    // word.
    if (!Matches(Shown, K)) return Refuse();
    Ch = Shown[K][0];
    return true;
  }
  // The deciding character picks the whole word: P typed on "AM" replaces it with "PM". If both
  // words match, AM wins.
  const AnsiString* Word = Matches(A, D) ? &FS.TimeAMString : (Matches(PMChars, D) ? &FS.TimePMString : nullptr);
  if (!Word) return Refuse();
  size_t Old = 0;
  for (const AnsiString& C : Shown) Old += C.size();
  ReplaceText(PartStart - 1, int(Old), *Word);
  SetSelection(PartStart - 1 + 2, 0);
  return false;
}

// Follows the same contract as IsDesignatorCharAllowed: True passes Ch on, 0 drops it, and False
// means the part was rewritten here.
bool TuxCustomTimeEdit::IsCharAllowedAt(char& Ch, int Position) {
  TuxCustomTimeEditProperties* P = GetActiveProperties();
  int Part = GetTimePartAt(P, Position);
  if (Part == tpAMPM) return IsDesignatorCharAllowed(Ch, Position);
  if (Ch < '0' || Ch > '9') {
    Ch = 0;
    return true;
  }
  const int Start = P->GetTimePartStart(Part) - 1;  // 0-based
  const int Index = Position - 1;
  AnsiString T;
  GetCurrentDisplayText(T);
  // On a separator, or in a text too short to hold the part, the key is passed on unchanged.
  if (Start + 2 > int(T.size()) || Index < Start || Index > Start + 1) return true;
  AnsiString Two = T.substr(Start, 2);
  // Tries the key in place. A result within the range is accepted as ordinary typing, without a
  // rewrite.
  Two[Index - Start] = Ch;
  const bool H12 = !P->Use24HourFormat();
  const int Min = Part == tpHour && H12 ? 1 : 0, Max = Part == tpHour ? (H12 ? 12 : 23) : 59;
  if (std::isdigit(static_cast<unsigned char>(Two[0])) && std::isdigit(static_cast<unsigned char>(Two[1]))) {
    int N = (Two[0] - '0') * 10 + (Two[1] - '0');
    if (N >= Min && N <= Max) return true;
  }
  // On the first digit of a 24-hour hour, 2 over "17" would give 27 and so writes "20", while 3
  // can't begin an hour and writes "03" and moves on. On a 12-hour clock, 0 over "10" gives "01".
  if (Index == Start) {
    if (Ch == '0')
      WriteDigitPart(Start, AnsiString("0") + T[Start], false);
    else if (Ch > char('0' + Max / 10))
      WriteDigitPart(Start, AnsiString("0") + Ch, true);  // the key lands on the second digit
    else
      WriteDigitPart(Start, AnsiString(1, Ch) + "0", false);
    return false;
  }
  // This comes up on the 12-hour clock, where 0 on the second digit of "05" would make hour 00.
  if (Ch == '0') {
    Ch = 0;
    return true;
  }
  // On the second digit the key starts the part anew: 5 typed on "20" hours gives "05", as 25 is
  // out of range.
  WriteDigitPart(Start, AnsiString("0") + Ch, true);
  return false;
}

// ---- the filter helper ----

TClass TuxFilterTimeEditHelper::GetEditClass() const { return TuxTimeEdit::StaticClass(); }

void TuxFilterTimeEditHelper::InitializeFilterEdit(TuxCustomEdit* Edit, TuxCustomEditProperties* EditProperties) const {
  TuxFilterSpinEditHelper::InitializeFilterEdit(Edit, EditProperties);
  // A filter value starts at midnight rather than empty; an editor of another class is left as the
  // base set it up.
  if (auto* E = dynamic_cast<TuxCustomTimeEdit*>(Edit)) E->SetTime(0);
}

const TuxFilterTimeEditHelper* uxFilterTimeEditHelper() {
  // One object serves all calls, so uxDoneTimeEdit unregisters the same pointer that was
  // registered.
  static const TuxFilterTimeEditHelper Helper;
  return &Helper;
}

// ---- the format listener ----

TuxTimeEditFormatListener::TuxTimeEditFormatListener(TPersistent* AOwner) : TuxInterfacedPersistent(AOwner) {
  uxGetFormatController()->AddListener(this);
  RebuildTimeMasks();
}

TuxTimeEditFormatListener::~TuxTimeEditFormatListener() {
  // The controller may already be gone at shutdown, hence the check first.
  if (uxFormatControllerExists()) uxGetFormatController()->RemoveListener(this);
}

// ---- start-up ----

namespace {
TuxTimeEditFormatListener* gFormatListener = nullptr;
}

void uxInitTimeEdit() {
  uxTimeEditPartIncrements[tpHour] = 3600;
  uxTimeEditPartIncrements[tpMin] = 60;
  uxTimeEditPartIncrements[tpSec] = 1;
  uxTimeEditPartIncrements[tpAMPM] = 43200;
  // The table has to be filled before the listener is made, because its constructor puts the
  // designator into these masks.
  uxResetTimeEditFormats();
  if (!gFormatListener) gFormatListener = new TuxTimeEditFormatListener();
  uxRegisterEditClass<TuxTimeEdit>();
  uxGetEditPropertiesRegistry()->Register(TuxTimeEditProperties::StaticClass(),
                                          uxTranslateString("TimeEdit|Represents an editor displaying time values"));
  uxGetFilterEditsController()->Register(TuxTimeEditProperties::StaticClass(), uxFilterTimeEditHelper());
  // Classes and properties are published once per process, while the steps above run again if
  // start-up is repeated after uxDoneTimeEdit.
  static bool Published = false;
  if (Published) return;
  Published = true;
  RegisterClasses({TuxTimeEdit::StaticClass(), TuxTimeEditProperties::StaticClass()});
  using P = TuxTimeEditProperties;
  RegisterProps<P>([](TPropBuilder<P>& p) {
    p.Prop("AutoCorrectHours", &P::AutoCorrectHours, &P::SetAutoCorrectHours).Default(true);
    p.Prop("Circular", &P::Circular, &P::SetCircular).Default(false);
    // on, as the masked editors' properties start
    p.Prop("ValidateOnEnter", &P::ValidateOnEnter, &P::SetValidateOnEnter).Default(true);
    p.Prop("ShowDate", &P::ShowDate, &P::SetShowDate).Default(false);
    p.Prop("TimeFormat", &P::TimeFormat, &P::SetTimeFormat).Default(tfHourMinSec);
    p.Prop("Use24HourFormat", &P::Use24HourFormat, &P::SetUse24HourFormat).Default(true);
    p.Prop("UseCtrlIncrement", &P::UseCtrlIncrement, &P::SetUseCtrlIncrement).Default(false);
    p.Prop("UseTimeFormatWhenUnfocused", &P::UseTimeFormatWhenUnfocused, &P::SetUseTimeFormatWhenUnfocused)
        .Default(true);
  });
  using E = TuxTimeEdit;
  RegisterProps<E>([](TPropBuilder<E>& p) {
    p.Prop("Properties", &E::Properties, &E::SetProperties);
    p.Prop("EditValue", &E::GetPublishedEditValue, &E::SetPublishedEditValue).Stored(false);
    // EditValue is not stored, so a saved form carries the value through Time, which is left out
    // at midnight.
    p.Prop("Time", &E::Time, &E::SetTime).Stored([](TObject* O) { return static_cast<E*>(O)->Time() != 0; });
    uxPublishSpinEditControlProps(p);
  });
}

void uxDoneTimeEdit() {
  if (uxFilterEditsControllerExists())
    uxGetFilterEditsController()->Unregister(TuxTimeEditProperties::StaticClass(), uxFilterTimeEditHelper());
  // Deleting the listener also takes it off the format controller; the cleared pointer lets a
  // later start-up create a new one.
  delete gFormatListener;
  gFormatListener = nullptr;
  for (auto& Row : gTimeFormats)
    for (auto& Cell : Row) Cell = TuxTimeEditTimeFormatInfo{};
}
