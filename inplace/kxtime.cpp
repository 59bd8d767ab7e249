/*
 * Keeps a value as a whole-day part plus a fraction of a day and edits only the fraction, through
 * masked text. SetEditValue splits the value, LoadTime and SetValue turn the fraction into text,
 * and GetEditValue adds the two parts again. The caret decides which part a step changes and which
 * digits are accepted, so the display formats and edit masks must keep the same character
 * positions.
 */
#include "inplace/kxtime.h"

#include "inplace/kxcalendar.h"
#include "inplace/kxresources.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/strings.h"

KX_EDIT_CLASS_IMPL(TkxInplaceTimeEdit)

AnsiString kxTimeDisplayFormat(TkxTimeEditFormat Format) {
  switch (Format) {
    case tfHourMin: return "hh:nn";
    case tfHour: return "hh";
    default: return "hh:nn:ss";
  }
}

AnsiString kxTimeEditMask(TkxTimeEditFormat Format) {
  switch (Format) {
    case tfHourMin: return "00:00;1;0";
    case tfHour: return "00;1;0";
    default: return "00:00:00;1;0";
  }
}

TkxInplaceTimeEdit::TkxInplaceTimeEdit(TComponent* AOwner) : TkxInplaceSpinEdit(AOwner) {
  // Steps are fractions of a day: the value is never rounded to whole units.
  FValueType = vtFloat;
  SetEditMask(kxTimeEditMask(FTimeEditFormat));
  SetIgnoreBlanks(true);
}

void TkxInplaceTimeEdit::SetTimeEditFormat(TkxTimeEditFormat Value) {
  if (Value == FTimeEditFormat) return;
  FTimeEditFormat = Value;
  SetEditMask(kxTimeEditMask(Value));
}

void TkxInplaceTimeEdit::SetTime(TDateTime X) {
  if (X == FTime) return;
  TCustomkxContainer* c = Container();
  if ((c && c->IsInitEdit()) || CanModify()) SetValue(X);
}

// The caret is zero-based, so 1 is added and the result is held within the text. On a colon the
// part before it counts: caret 2 in "HH:NN:SS" gives p = 3, a colon, and so returns 'H'.
char TkxInplaceTimeEdit::GetCaretTimePart() {
  const AnsiString f = UpperCase(kxTimeDisplayFormat(FTimeEditFormat));
  const int n = int(f.size());
  int p = std::min(GetSelStart() + 1, std::min(MaxChars(), n));
  p = std::max(p, 1);
  const char c = f[std::size_t(p - 1)];
  if (c == 'H' || c == 'N' || c == 'S') return c;
  return f[std::size_t(std::max(p - 1, 1) - 1)];
}

double TkxInplaceTimeEdit::GetIncrement() {
  switch (GetCaretTimePart()) {
    case 'H': return kxOneHour;
    case 'N': return kxOneMinute;
    case 'S': return kxOneSecond;
    default: return 0;
  }
}

// Only the first digit of a part, at caret 0, 3 or 6, and the second hour digit after a '2' are
// limited. KeyDown passes '\b' here too, which lies outside the digit ranges and so is refused at
// those positions.
bool TkxInplaceTimeEdit::IsValidSpinChar(char Ch) {
  const int sel = GetSelStart();
  auto outside = [Ch](char Lo, char Hi) { return Ch < Lo || Ch > Hi; };
  switch (GetCaretTimePart()) {
    case 'H':
      if (sel == 0 && outside('0', '2')) return false;
      if (sel == 1) {
        const AnsiString t = GetEditText();
        if (!t.empty() && t[0] == '2' && outside('0', '3')) return false;
      }
      return true;
    case 'N': return !(sel == 3 && outside('0', '5'));
    case 'S': return !(sel == 6 && outside('0', '5'));
    default: return true;
  }
}

void TkxInplaceTimeEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (Key != VK_BACK || !Shift.Empty()) {
    TkxInplaceSpinEdit::KeyDown(Key, Shift);
    return;
  }
  if (!IsValidSpinChar('\b')) {
    MessageBeep(0);
    Key = 0;
  } else {
    TkxInplaceSpinEdit::KeyDown(Key, Shift);
  }
  if (HandleAllocated()) kxRemovePendingChar(Handle());
}

double TkxInplaceTimeEdit::GetValue() {
  TDateTime t = 0;
  return TryStrToTime(GetEditText(), t) ? t : 0;
}

void TkxInplaceTimeEdit::SetValue(double X) {
  // A step past either end of the day is ignored: no wrapping, no clamping.
  if (X < 0 || X > kxLastTimeOfDay) return;
  int c = HandleAllocated() ? GetSelStart() : 0;
  // Selects the last digit of the part the caret was in, so that repeated steps stay on that part:
  // caret 3 to 5 gives 4, a minutes digit.
  c = c < 3 ? 1 : (c <= 5 ? 4 : 7);
  FTime = X;
  AnsiString s;
  try {
    s = FormatDateTime(kxTimeDisplayFormat(FTimeEditFormat), X);
  } catch (const Exception&) {
    s = TimeToStr(kxTimeOfDateTime(Now()));
  }
  SetEditText(s);
  if (HandleAllocated()) SendMessageA(Handle(), EM_SETSEL, WPARAM(c), LPARAM(c + 1));
}

void TkxInplaceTimeEdit::LoadTime(TDateTime X) {
  // SetValue ignores a time past the last second, which would leave the previous text showing.
  if (X > kxLastTimeOfDay && X < 1) {
    SetValue(kxLastTimeOfDay);
    FTime = X;
    return;
  }
  SetValue(X);
}

void TkxInplaceTimeEdit::SetEditValue(const Variant& Value) {
  // Loading a value is not an edit, so the modified flag is put back, also when the conversion
  // raises.
  const bool modified = GetModified();
  try {
    if (Value.IsNull() || Value.IsEmpty() || (VarIsStr(Value) && Value.AsString().empty())) {
      FDatePart = 0;
      LoadTime(0);
    } else {
      // Converted first: a value that is no date-time raises and changes nothing.
      const TDateTime v = Value.AsDateTime();
      // For 2.75 the date part is 2 and the time 0.75, shown as 18:00:00; GetEditValue returns
      // 2.75.
      FDatePart = kxTruncDateTime(v);
      LoadTime(kxTimeOfDateTime(v));
    }
  } catch (...) {
    SetModified(modified);
    throw;
  }
  SetModified(modified);
}

void TkxInplaceTimeEdit::GetEditValue(Variant& Value) {
  // A null or empty value loads as zero in both parts, so it reads back as a currency zero and not
  // as null.
  if (FTime == 0 && FDatePart == 0) Value = Variant(Currency(0));
  else Value = Variant(double(FTime + FDatePart));
}

void kxInitTimeEdit() { RegisterClasses({TkxInplaceTimeEdit::StaticClass()}); }
