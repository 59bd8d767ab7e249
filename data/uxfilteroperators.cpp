// The filter operators: matching, value literals, expression forms, display
// names and the date ranges.
#include <cmath>

#include "data/uxdataconsts.h"
#include "data/uxdatautils.h"
#include "data/uxfilter.h"
#include "data/uxlike.h"
#include "data/uxvariants.h"
#include "platform/db/db.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/strings.h"

// When set, this replaces texts on their way to the user. While it is null, texts pass through
// unchanged.
TuxFilterTextHook uxFilterTextHook = nullptr;
// Shifts the last-N-days and next-N-days ranges by one day, so that today is either inside or just
// outside them. The fixed calendar ranges do not read it.
bool uxFilterDayRangesIncludeToday = true;

namespace {

// The date-time value that stands for no date.
constexpr double kNullDate = -700000;

AnsiString Disp(const char* Text) { return uxFilterDisplayText(Text); }

// Low and high bound of a between value, or false when it is not an array.
bool BoundsOf(const Variant& Value, Variant& Low, Variant& High) {
  // Only the first two elements count, taken relative to the array's own low bound, which need not
  // be 0. On false, Low and High are left as they were.
  if (!Value.IsArray() || Value.ElementCount() < 2) return false;
  Low = Value[Value.LowBound()];
  High = Value[Value.LowBound() + 1];
  return true;
}

TDateTime FirstOfMonth(Word Year, Word Month) { return EncodeDate(Year, Month, 1); }

// Advances both arguments in place, so 2023 and 12 become 2024 and 1. Callers must use the old
// pair before calling.
void MonthAfter(Word& Year, Word& Month) {
  if (Month == 12) {
    Month = 1;
    ++Year;
  } else {
    ++Month;
  }
}

}  // namespace

void uxFilterDisplayText(const AnsiString& Text, AnsiString& Result) {
  Result = uxFilterTextHook ? uxFilterTextHook(Text) : Text;
}

AnsiString uxFilterDisplayText(const AnsiString& Text) {
  AnsiString r;
  uxFilterDisplayText(Text, r);
  return r;
}

void uxFilterValueDisplayText(const Variant& Value, AnsiString& S) {
  // Null shows the blank caption, which goes through the text hook; other values are converted
  // directly and never reach the hook.
  if (Value.IsNull())
    uxFilterDisplayText(uxSFilterBlankCaption, S);
  else
    S = VarToStr(Value);
}

// Pos is 1-based and moves past the name that was read, so repeated calls with the same variable
// walk the whole list.
AnsiString uxFilterExtractName(const AnsiString& Text, int& Pos) { return ExtractFieldName(Text, Pos); }

// ---------------------------------------------------------------------------
// TuxFilterOperator

TuxFilterCriteria* TuxFilterOperator::Criteria() const { return FCriteriaItem->GetCriteria(); }

AnsiString TuxFilterOperator::FieldName() const {
  AnsiString S;
  FCriteriaItem->GetFieldName(S);
  return S;
}

void TuxFilterOperator::GetExpressionText(const Variant& Value, AnsiString& S) { GetValueText(Value, S); }

void TuxFilterOperator::GetValueText(const Variant& Value, AnsiString& S) {
  // An operator that builds its own text, such as a pair or a list, ends the work here, so
  // FormatValueText below is not called for the combined text.
  if (GetCustomValueText(Value, S)) return;
  TuxFilterCriteria* criteria = Criteria();
  const Word vt = Value.Type();
  // The no-date value has type varDate, so it must be caught before the date branch, which would
  // write it as a quoted date.
  if (Value.IsNull() || (vt == varDate && Value.AsDouble() == kNullDate)) {
    S = "NULL";
  } else if (vt == varDate) {
    AnsiString date;
    criteria->GetDateText(Value, date);
    S = "'" + date + "'";
  } else if (VarIsStr(Value)) {
    S = QuotedStr(VarToStr(Value));
  } else if (vt == varBoolean) {
    criteria->GetBooleanText(Value, S);
  } else {
    S = VarToStr(Value);
  }
  // Runs last, so the criteria receives the finished literal and can still change it for this
  // item.
  criteria->FormatValueText(FCriteriaItem, Value, S);
}

// ---- comparisons ----

void TuxFilterEqualOperator::GetExpressionText(const Variant& Value, AnsiString& S) {
  // An array holds one value for each name in a list of fields. Names and elements are paired by
  // position: fields "A;B" with values 1 and 2 give "(A = 1) AND (B = 2)". A plain value gives
  // only its literal, without the field name.
  if (!Value.IsArray()) {
    TuxFilterOperator::GetExpressionText(Value, S);
    return;
  }
  const AnsiString names = FieldName();
  int pos = 1;
  S.clear();
  for (int i = 0; i < Value.ElementCount(); ++i) {
    if (i > 0) S += " AND ";
    S += "(" + uxFilterExtractName(names, pos) + " = " + ValueText(Value[Value.LowBound() + i]) + ")";
  }
}

bool TuxFilterEqualOperator::IsMatch(const Variant& R, const Variant& C) { return uxCompareVariants(R, C) == 0; }
void TuxFilterEqualOperator::GetDisplayName(AnsiString& S) { S = Disp(uxSFilterOperatorEqual); }
// A comparison over several fields cannot be written as one field, one operator and one value, so
// arrays need the full expression.
bool TuxFilterEqualOperator::UsesExpression() { return CriteriaItem()->Value().IsArray(); }

void TuxFilterNotEqualOperator::GetExpressionText(const Variant& Value, AnsiString& S) {
  TuxFilterEqualOperator::GetExpressionText(Value, S);
  // The inner text joins its terms with AND, so the brackets are needed for NOT to cover them all:
  // "NOT ((A = 1) AND (B = 2))". A plain value stays a bare literal.
  if (Value.IsArray()) S = "NOT (" + S + ")";
}

bool TuxFilterNotEqualOperator::IsMatch(const Variant& R, const Variant& C) {
  return !TuxFilterEqualOperator::IsMatch(R, C);
}
void TuxFilterNotEqualOperator::GetDisplayName(AnsiString& S) { S = Disp(uxSFilterOperatorNotEqual); }

void TuxFilterNullOperator::FormatDisplayValue(AnsiString& S) {
  // The operator's caption already says everything about a null test, so the value text is dropped
  // when captions are shown.
  if (Criteria()->Options().Contains(fcoShowOperatorDescription)) S.clear();
}
// C is ignored; what counts as null is decided by the criteria and not by the variant's type
// alone.
bool TuxFilterNullOperator::IsMatch(const Variant& R, const Variant& C) { return Criteria()->IsNullValue(R); }
void TuxFilterNullOperator::GetDisplayName(AnsiString& S) { S = Disp(uxSFilterOperatorIsNull); }

bool TuxFilterNotNullOperator::IsMatch(const Variant& R, const Variant& C) {
  return !TuxFilterNullOperator::IsMatch(R, C);
}
void TuxFilterNotNullOperator::GetDisplayName(AnsiString& S) { S = Disp(uxSFilterOperatorIsNotNull); }

namespace {
// NaN is no number: it is neither less nor greater than any value.
bool IsNaNValue(const Variant& V) {
  const Word t = VarType(V);
  // Only floating-point variants are converted, so AsDouble is not tried on texts or nulls.
  return (t == varDouble || t == varSingle) && std::isnan(V.AsDouble());
}
// Guards the four order comparisons, which are all false when either side is NaN. For that reason
// "less or equal" must not be rewritten as the negation of "greater".
bool Ordered(const Variant& R, const Variant& C) { return !IsNaNValue(R) && !IsNaNValue(C); }
}  // namespace

bool TuxFilterLessOperator::IsMatch(const Variant& R, const Variant& C) {
  return Ordered(R, C) && uxCompareVariants(R, C) < 0;
}
void TuxFilterLessOperator::GetDisplayName(AnsiString& S) { S = Disp(uxSFilterOperatorLess); }
bool TuxFilterLessEqualOperator::IsMatch(const Variant& R, const Variant& C) {
  return Ordered(R, C) && uxCompareVariants(R, C) <= 0;
}
void TuxFilterLessEqualOperator::GetDisplayName(AnsiString& S) { S = Disp(uxSFilterOperatorLessEqual); }
bool TuxFilterGreaterOperator::IsMatch(const Variant& R, const Variant& C) {
  return Ordered(R, C) && uxCompareVariants(R, C) > 0;
}
void TuxFilterGreaterOperator::GetDisplayName(AnsiString& S) { S = Disp(uxSFilterOperatorGreater); }
bool TuxFilterGreaterEqualOperator::IsMatch(const Variant& R, const Variant& C) {
  return Ordered(R, C) && uxCompareVariants(R, C) >= 0;
}
void TuxFilterGreaterEqualOperator::GetDisplayName(AnsiString& S) { S = Disp(uxSFilterOperatorGreaterEqual); }

// ---- like ----

int TuxFilterLikeOperator::WildcardForm() {
  const Variant& value = CriteriaItem()->Value();
  // An array has no single pattern, so it is treated as an empty one, which yields form 0 and the
  // general "like" caption.
  AnsiString pattern = value.IsArray() ? AnsiString() : VarToStr(value);
  // Trimming edits its argument, so it works on a local copy and the item's value keeps its
  // wildcards.
  return uxTrimLikeWildcards(pattern, Criteria()->PercentWildcard());
}

void TuxFilterLikeOperator::FormatDisplayValue(AnsiString& S) {
  // Captions such as "begins with" already express the outer wildcards, so with captions shown
  // "abc%" is displayed as "abc". Without captions the wildcards stay, as nothing else would show
  // them.
  if (Criteria()->Options().Contains(fcoShowOperatorDescription)) uxTrimLikeWildcards(S, Criteria()->PercentWildcard());
}

bool TuxFilterLikeOperator::IsMatch(const Variant& R, const Variant& C) {
  const TuxFilterCriteria* criteria = Criteria();
  return uxLike(VarToStr(R), VarToStr(C), criteria->PercentWildcard(), criteria->UnderscoreWildcard());
}

void TuxFilterLikeOperator::GetDisplayName(AnsiString& S) {
  // The form is a sum: 1 for a trailing wildcard and 2 for a leading one. With % as the wildcard,
  // "abc%" gives 1, "%abc" gives 2 and "%abc%" gives 3, while "a%b" gives 0 and falls to the
  // default.
  switch (WildcardForm()) {
    case 1: S = Disp(uxSFilterOperatorBeginsWith); break;
    case 2: S = Disp(uxSFilterOperatorEndsWith); break;
    case 3: S = Disp(uxSFilterOperatorContains); break;
    default: S = Disp(uxSFilterOperatorLike); break;
  }
}

void TuxFilterNotLikeOperator::GetExpressionText(const Variant& Value, AnsiString& S) {
  S = " NOT (" + FieldName() + " LIKE " + ValueText(Value) + ")";
}

bool TuxFilterNotLikeOperator::IsMatch(const Variant& R, const Variant& C) {
  return !TuxFilterLikeOperator::IsMatch(R, C);
}

void TuxFilterNotLikeOperator::GetDisplayName(AnsiString& S) {
  // Uses the same form numbers as the positive operator, so both switches must change together.
  switch (WildcardForm()) {
    case 1: S = Disp(uxSFilterOperatorDoesNotBeginWith); break;
    case 2: S = Disp(uxSFilterOperatorDoesNotEndWith); break;
    case 3: S = Disp(uxSFilterOperatorDoesNotContain); break;
    default: S = Disp(uxSFilterOperatorNotLike); break;
  }
}

bool TuxFilterNotLikeOperator::UsesExpression() { return Criteria()->TranslateLike(); }

// ---- between ----

void TuxFilterBetweenOperator::GetExpressionText(const Variant& Value, AnsiString& S) {
  Variant low, high;
  // Without two bounds there is no range to spell out, and the text falls back to the plain
  // literal.
  if (!BoundsOf(Value, low, high)) {
    TuxFilterOperator::GetExpressionText(Value, S);
    return;
  }
  const AnsiString f = FieldName();
  // Both ends are inclusive, in agreement with IsMatch: bounds 1 and 5 on field F give "(F >= 1)
  // AND (F <= 5)".
  S = "(" + f + " >= " + ValueText(low) + ") AND (" + f + " <= " + ValueText(high) + ")";
}

void TuxFilterBetweenOperator::FormatDisplayValue(AnsiString& S) {
  // S arrives as a list of two names and is rewritten as a phrase: "1;5" becomes 1 and 5 with the
  // caption between them. Both parts are copied out before S is overwritten.
  int pos = 1;
  const AnsiString a = uxFilterExtractName(S, pos);
  const AnsiString b = uxFilterExtractName(S, pos);
  S = a + " " + Disp(uxSFilterAndCaption) + " " + b;
}

bool TuxFilterBetweenOperator::GetCustomValueText(const Variant& Value, AnsiString& S) {
  Variant low, high;
  if (!BoundsOf(Value, low, high)) return false;
  // Builds the operand that follows a BETWEEN keyword, such as "1 AND 5". Each bound is turned
  // into a literal separately, so it gets its own quoting.
  S = ValueText(low) + " AND " + ValueText(high);
  return true;
}

bool TuxFilterBetweenOperator::IsMatch(const Variant& R, const Variant& C) {
  const int low = C.LowBound();  // raises for a value that is not an array
  if (uxCompareVariants(C[low], R) > 0) return false;
  return uxCompareVariants(R, C[low + 1]) <= 0;
}

void TuxFilterBetweenOperator::GetDisplayName(AnsiString& S) { S = Disp(uxSFilterOperatorBetween); }
bool TuxFilterBetweenOperator::UsesExpression() { return Criteria()->TranslateBetween(); }

void TuxFilterNotBetweenOperator::GetExpressionText(const Variant& Value, AnsiString& S) {
  TuxFilterBetweenOperator::GetExpressionText(Value, S);
  // The inner text is two bracketed terms joined by AND; without the outer brackets NOT would
  // apply to the lower bound alone.
  S = "NOT (" + S + ")";
}

bool TuxFilterNotBetweenOperator::IsMatch(const Variant& R, const Variant& C) {
  return !TuxFilterBetweenOperator::IsMatch(R, C);
}
void TuxFilterNotBetweenOperator::GetDisplayName(AnsiString& S) { S = Disp(uxSFilterOperatorNotBetween); }

// ---- in list ----

void TuxFilterInListOperator::GetExpressionText(const Variant& Value, AnsiString& S) {
  if (!Value.IsArray()) {
    TuxFilterOperator::GetExpressionText(Value, S);
    return;
  }
  const AnsiString f = FieldName();
  S.clear();
  // Spells the list out as one equality per element, so the values 1 and 2 on field F give "(F =
  // 1) OR (F = 2)".
  for (int i = 0; i < Value.ElementCount(); ++i) {
    if (i > 0) S += " OR ";
    S += "(" + f + " = " + ValueText(Value[Value.LowBound() + i]) + ")";
  }
}

void TuxFilterInListOperator::FormatDisplayValue(AnsiString& S) {
  AnsiString r;
  int pos = 1;
  const int n = Length(S);
  // A flag, and not a test for empty r, decides on the comma, because the first name may itself be
  // empty. The list "1;2;3" becomes "(1, 2, 3)", and an empty S becomes "()".
  bool first = true;
  while (pos <= n) {
    const AnsiString name = uxFilterExtractName(S, pos);
    if (!first) r += ", ";
    r += name;
    first = false;
  }
  S = "(" + r + ")";
}

bool TuxFilterInListOperator::GetCustomValueText(const Variant& Value, AnsiString& S) {
  // Returning false hands a value that is not an array back to GetValueText, which writes it as an
  // ordinary literal.
  if (!Value.IsArray()) return false;
  S = "(";
  for (int i = 0; i < Value.ElementCount(); ++i) {
    if (i > 0) S += ", ";
    S += ValueText(Value[Value.LowBound() + i]);
  }
  S += ")";
  return true;
}

bool TuxFilterInListOperator::IsMatch(const Variant& R, const Variant& C) {
  const int low = C.LowBound(), n = C.ElementCount();
  // Stops at the first equal element. An empty list matches nothing, so its negated form matches
  // every value.
  for (int i = 0; i < n; ++i)
    if (R == C[low + i]) return true;
  return false;
}

void TuxFilterInListOperator::GetDisplayName(AnsiString& S) { S = Disp(uxSFilterOperatorInList); }
bool TuxFilterInListOperator::UsesExpression() { return Criteria()->TranslateIn(); }

void TuxFilterNotInListOperator::GetExpressionText(const Variant& Value, AnsiString& S) {
  TuxFilterInListOperator::GetExpressionText(Value, S);
  S = "NOT (" + S + ")";
}

bool TuxFilterNotInListOperator::IsMatch(const Variant& R, const Variant& C) {
  return !TuxFilterInListOperator::IsMatch(R, C);
}
void TuxFilterNotInListOperator::GetDisplayName(AnsiString& S) { S = Disp(uxSFilterOperatorNotInList); }

// ---- dates ----

void TuxFilterDateOperator::GetExpressionText(const Variant& Value, AnsiString& S) {
  const AnsiString f = FieldName();
  S.clear();
  if (FDate1 != 0) S = "(" + f + " >= " + ValueText(VarFromDateTime(FDate1)) + ")";
  if (FDate2 != 0) {
    // AND is needed only if the lower bound was written; a range without one consists of the "<"
    // term alone.
    if (!S.empty()) S += " AND ";
    S += "(" + f + " < " + ValueText(VarFromDateTime(FDate2)) + ")";
  }
}

// Fixes the range relative to the current day, with any time of day cut off. IsMatch and
// GetExpressionText never read the clock, so they work with the day of the last Prepare.
void TuxFilterDateOperator::Prepare() { CalcRange(std::floor(Date()), FDate1, FDate2); }

bool TuxFilterDateOperator::IsMatch(const Variant& R, const Variant& C) {
  // Nulls are rejected first, so they never match, even where one side of the range is open.
  if (Criteria()->IsNullValue(R)) return false;
  if (FDate1 != 0 && R < VarFromDateTime(FDate1)) return false;
  return FDate2 == 0 || R < VarFromDateTime(FDate2);
}

void TuxFilterLastNDaysOperator::CalcRange(TDateTime Today, TDateTime& Date1, TDateTime& Date2) {
  // With today as day 100 and a DayCount of 7, the range is 94 up to but not including 101 when
  // today counts, and 93 up to 100 when it does not. Its length is the same in both cases.
  Date2 = uxFilterDayRangesIncludeToday ? Today + 1 : Today;
  Date1 = Date2 - DayCount();
}

void TuxFilterNextNDaysOperator::CalcRange(TDateTime Today, TDateTime& Date1, TDateTime& Date2) {
  // Mirrors the range above: for day 100 and 7 days it runs from 100 to 107 with today, or from
  // 101 to 108 without it.
  Date1 = uxFilterDayRangesIncludeToday ? Today : Today + 1;
  Date2 = Date1 + DayCount();
}

// The caption is looked up on each call, so a hook installed later still takes effect.
#define UX_DATE_OPERATOR_TEXT(Name, Text) \
  void Name::GetDisplayName(AnsiString& S) { S = Disp(Text); }

UX_DATE_OPERATOR_TEXT(TuxFilterYesterdayOperator, uxSFilterOperatorYesterday)
UX_DATE_OPERATOR_TEXT(TuxFilterTodayOperator, uxSFilterOperatorToday)
UX_DATE_OPERATOR_TEXT(TuxFilterTomorrowOperator, uxSFilterOperatorTomorrow)
UX_DATE_OPERATOR_TEXT(TuxFilterLast7DaysOperator, uxSFilterOperatorLast7Days)
UX_DATE_OPERATOR_TEXT(TuxFilterLastWeekOperator, uxSFilterOperatorLastWeek)
UX_DATE_OPERATOR_TEXT(TuxFilterLast14DaysOperator, uxSFilterOperatorLast14Days)
UX_DATE_OPERATOR_TEXT(TuxFilterLastTwoWeeksOperator, uxSFilterOperatorLastTwoWeeks)
UX_DATE_OPERATOR_TEXT(TuxFilterLast30DaysOperator, uxSFilterOperatorLast30Days)
UX_DATE_OPERATOR_TEXT(TuxFilterLastMonthOperator, uxSFilterOperatorLastMonth)
UX_DATE_OPERATOR_TEXT(TuxFilterLastYearOperator, uxSFilterOperatorLastYear)
UX_DATE_OPERATOR_TEXT(TuxFilterInPastOperator, uxSFilterOperatorInPast)
UX_DATE_OPERATOR_TEXT(TuxFilterThisWeekOperator, uxSFilterOperatorThisWeek)
UX_DATE_OPERATOR_TEXT(TuxFilterThisMonthOperator, uxSFilterOperatorThisMonth)
UX_DATE_OPERATOR_TEXT(TuxFilterThisYearOperator, uxSFilterOperatorThisYear)
UX_DATE_OPERATOR_TEXT(TuxFilterNext7DaysOperator, uxSFilterOperatorNext7Days)
UX_DATE_OPERATOR_TEXT(TuxFilterNextWeekOperator, uxSFilterOperatorNextWeek)
UX_DATE_OPERATOR_TEXT(TuxFilterNext14DaysOperator, uxSFilterOperatorNext14Days)
UX_DATE_OPERATOR_TEXT(TuxFilterNextTwoWeeksOperator, uxSFilterOperatorNextTwoWeeks)
UX_DATE_OPERATOR_TEXT(TuxFilterNext30DaysOperator, uxSFilterOperatorNext30Days)
UX_DATE_OPERATOR_TEXT(TuxFilterNextMonthOperator, uxSFilterOperatorNextMonth)
UX_DATE_OPERATOR_TEXT(TuxFilterNextYearOperator, uxSFilterOperatorNextYear)
UX_DATE_OPERATOR_TEXT(TuxFilterInFutureOperator, uxSFilterOperatorInFuture)
#undef UX_DATE_OPERATOR_TEXT

void TuxFilterYesterdayOperator::CalcRange(TDateTime T, TDateTime& D1, TDateTime& D2) {
  // Here and in the ranges below, T is a whole day, D1 is the first moment included and D2 the
  // first one excluded.
  D1 = T - 1;
  D2 = T;
}
void TuxFilterTodayOperator::CalcRange(TDateTime T, TDateTime& D1, TDateTime& D2) {
  D1 = T;
  D2 = T + 1;
}
void TuxFilterTomorrowOperator::CalcRange(TDateTime T, TDateTime& D1, TDateTime& D2) {
  D1 = T + 1;
  D2 = T + 2;
}
void TuxFilterLastWeekOperator::CalcRange(TDateTime T, TDateTime& D1, TDateTime& D2) {
  // Covers the whole week before the current one, not the past seven days. If the week began on
  // day 100 and today is 103, the range is 93 to 100.
  D2 = uxWeekStart(T);
  D1 = D2 - 7;
}
void TuxFilterLastTwoWeeksOperator::CalcRange(TDateTime T, TDateTime& D1, TDateTime& D2) {
  D2 = uxWeekStart(T);
  // Two full weeks that end where the current week starts; the days of the current week are not
  // part of them.
  D1 = D2 - 14;
}
void TuxFilterLastMonthOperator::CalcRange(TDateTime T, TDateTime& D1, TDateTime& D2) {
  Word y, m, d;
  DecodeDate(T, y, m, d);
  D2 = FirstOfMonth(y, m);
  // January has to step back into December of the previous year: any day in January 2024 gives 1
  // December 2023 to 1 January 2024.
  D1 = m == 1 ? FirstOfMonth(static_cast<Word>(y - 1), 12) : FirstOfMonth(y, static_cast<Word>(m - 1));
}
void TuxFilterLastYearOperator::CalcRange(TDateTime T, TDateTime& D1, TDateTime& D2) {
  Word y, m, d;
  DecodeDate(T, y, m, d);
  D1 = EncodeDate(static_cast<Word>(y - 1), 1, 1);
  D2 = EncodeDate(y, 1, 1);
}
void TuxFilterInPastOperator::CalcRange(TDateTime T, TDateTime& D1, TDateTime& D2) {
  // Zero leaves the lower side open. Today itself is excluded, since the range ends at its start.
  D1 = 0;
  D2 = T;
}
void TuxFilterThisWeekOperator::CalcRange(TDateTime T, TDateTime& D1, TDateTime& D2) {
  D1 = uxWeekStart(T);
  D2 = D1 + 7;
}
void TuxFilterThisMonthOperator::CalcRange(TDateTime T, TDateTime& D1, TDateTime& D2) {
  Word y, m, d;
  DecodeDate(T, y, m, d);
  // D1 must be set before MonthAfter, which overwrites y and m. In December the second date falls
  // in January of the next year.
  D1 = FirstOfMonth(y, m);
  MonthAfter(y, m);
  D2 = FirstOfMonth(y, m);
}
void TuxFilterThisYearOperator::CalcRange(TDateTime T, TDateTime& D1, TDateTime& D2) {
  Word y, m, d;
  DecodeDate(T, y, m, d);
  D1 = EncodeDate(y, 1, 1);
  D2 = EncodeDate(static_cast<Word>(y + 1), 1, 1);
}
void TuxFilterNextWeekOperator::CalcRange(TDateTime T, TDateTime& D1, TDateTime& D2) {
  // Starts at the next week boundary, so with a week start of 100 and today at 103 the range is
  // 107 to 114.
  D1 = uxWeekStart(T) + 7;
  D2 = D1 + 7;
}
void TuxFilterNextTwoWeeksOperator::CalcRange(TDateTime T, TDateTime& D1, TDateTime& D2) {
  D1 = uxWeekStart(T) + 7;
  D2 = D1 + 14;
}
void TuxFilterNextMonthOperator::CalcRange(TDateTime T, TDateTime& D1, TDateTime& D2) {
  Word y, m, d;
  DecodeDate(T, y, m, d);
  // The first step reaches next month and the second the month after it, with D1 taken in between.
  // November 2023 gives 1 December 2023 to 1 January 2024.
  MonthAfter(y, m);
  D1 = FirstOfMonth(y, m);
  MonthAfter(y, m);
  D2 = FirstOfMonth(y, m);
}
void TuxFilterNextYearOperator::CalcRange(TDateTime T, TDateTime& D1, TDateTime& D2) {
  Word y, m, d;
  DecodeDate(T, y, m, d);
  D1 = EncodeDate(static_cast<Word>(y + 1), 1, 1);
  D2 = EncodeDate(static_cast<Word>(y + 2), 1, 1);
}
void TuxFilterInFutureOperator::CalcRange(TDateTime T, TDateTime& D1, TDateTime& D2) {
  // Starts tomorrow, so today belongs to neither the past nor the future range. The zero in D2
  // leaves the upper side open.
  D1 = T + 1;
  D2 = 0;
}

TuxFilterOperatorClass uxFilterOperatorClassOfKind(int Kind) {
  // Indexed directly by the kind number, so the order of the entries must follow the numbering of
  // the condition kinds.
  static const TuxFilterOperatorClass table[] = {
      TuxFilterEqualOperator::StaticClass(),        TuxFilterNotEqualOperator::StaticClass(),
      TuxFilterLessOperator::StaticClass(),         TuxFilterLessEqualOperator::StaticClass(),
      TuxFilterGreaterOperator::StaticClass(),      TuxFilterGreaterEqualOperator::StaticClass(),
      TuxFilterLikeOperator::StaticClass(),         TuxFilterNotLikeOperator::StaticClass(),
      TuxFilterBetweenOperator::StaticClass(),      TuxFilterNotBetweenOperator::StaticClass(),
      TuxFilterInListOperator::StaticClass(),       TuxFilterNotInListOperator::StaticClass(),
      TuxFilterYesterdayOperator::StaticClass(),    TuxFilterTodayOperator::StaticClass(),
      TuxFilterTomorrowOperator::StaticClass(),     TuxFilterLast7DaysOperator::StaticClass(),
      TuxFilterLastWeekOperator::StaticClass(),     TuxFilterLast14DaysOperator::StaticClass(),
      TuxFilterLastTwoWeeksOperator::StaticClass(), TuxFilterLast30DaysOperator::StaticClass(),
      TuxFilterLastMonthOperator::StaticClass(),    TuxFilterLastYearOperator::StaticClass(),
      TuxFilterInPastOperator::StaticClass(),       TuxFilterThisWeekOperator::StaticClass(),
      TuxFilterThisMonthOperator::StaticClass(),    TuxFilterThisYearOperator::StaticClass(),
      TuxFilterNext7DaysOperator::StaticClass(),    TuxFilterNextWeekOperator::StaticClass(),
      TuxFilterNext14DaysOperator::StaticClass(),   TuxFilterNextTwoWeeksOperator::StaticClass(),
      TuxFilterNext30DaysOperator::StaticClass(),   TuxFilterNextMonthOperator::StaticClass(),
      TuxFilterNextYearOperator::StaticClass(),     TuxFilterInFutureOperator::StaticClass(),
      TuxFilterNullOperator::StaticClass(),         TuxFilterNotNullOperator::StaticClass(),
  };
  // Catches an entry added or removed on one side only; two swapped entries would still compile.
  static_assert(std::size(table) == uxFilterLastConditionKind + 1);
  // A kind outside the table gives null, which callers must be ready for.
  return Kind >= 0 && Kind <= uxFilterLastConditionKind ? table[Kind] : nullptr;
}
