#include "platform/rtl/variants.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/rtl/datetime.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/rtlconsts.h"
#include "platform/rtl/strings.h"

namespace {

constexpr const char* kCastError = "Could not convert variant of type (%s) into type (%s)";
constexpr const char* kOverflow = "Variant overflow";
// Far more elements than any caller needs; a larger request is a bad bound.
constexpr Int64 kMaxArrayElements = Int64(1) << 26;

// Marked noreturn so that converters can end with this call on the path where no kind matched,
// without a dummy return value.
[[noreturn]] void CastError(Word from, Word to) {
  throw EVariantTypeCastError(kCastError, {VarTypeAsText(from), VarTypeAsText(to)});
}

[[noreturn]] void InvalidOp() { throw EVariantError(SInvalidVarOp); }

// These kinds keep their value in the integer field. Boolean and Currency are left out because one
// has its own field and the other stores a scaled number, so callers must name them separately.
bool IsIntType(Word vt) {
  switch (vt) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
      return true;
    default:
      return false;
  }
}

bool IsStrType(Word vt) { return vt == varString || vt == varOleStr; }

bool IsValueType(Word vt) {
  return IsIntType(vt) || vt == varBoolean || vt == varSingle || vt == varDouble || vt == varCurrency ||
         vt == varDate;
}

// Kinds an array may hold. varString is not among them: text elements are either varOleStr or
// wrapped in varVariant elements.
bool IsElementType(Word vt) {
  return vt == varVariant || IsValueType(vt) || vt == varOleStr;
}

// Round to the nearest integer, ties to even, into Int64; NaN and values out
// of range give false.
bool RoundToInt64(double d, Int64& out) {
  if (!std::isfinite(d)) return false;
  const double r = std::nearbyint(d);
  // The bounds are not symmetric: -2^63 is a valid Int64 but 2^63 is not, so the upper test also
  // refuses equality. Casting an out-of-range double would be undefined behaviour, hence the test
  // before the cast.
  if (r < -9223372036854775808.0 || r >= 9223372036854775808.0) return false;
  out = static_cast<Int64>(r);
  return true;
}

}  // namespace

// Access to the stored fields for the free functions of this file.
struct VariantAccess {
  // The accessors do not check the kind. A caller reads I, D or B only after Vt has shown that
  // this field is the one in use.
  static Word Vt(const Variant& v) { return v.vt_; }
  static Int64 I(const Variant& v) { return v.u_.i; }
  static double D(const Variant& v) { return v.u_.d; }
  static bool B(const Variant& v) { return v.u_.b; }
  static const AnsiString& S(const Variant& v) { return v.str_; }
  static const WideString& W(const Variant& v) { return v.wstr_; }
  static const std::vector<Variant>& Items(const Variant& v) { return v.items_; }
  static int Low(const Variant& v) { return v.low_; }

  // Stores the value without a range check, so callers pass only values that fit the kind, as
  // IntResult and VarAsType ensure beforehand.
  static Variant MakeInt(Word vt, Int64 i) {
    Variant v;
    v.vt_ = vt;
    v.u_.i = i;
    return v;
  }
  static Variant MakeFloat(Word vt, double d) {
    Variant v;
    v.vt_ = vt;
    v.u_.d = d;
    return v;
  }
};

namespace {

using VA = VariantAccess;

// Text of a string kind in CP936.
AnsiString AnsiOf(const Variant& v) {
  return VA::Vt(v) == varOleStr ? WideToAnsi(VA::W(v)) : VA::S(v);
}

// Integer value of an integer kind or a Boolean (True is -1).
Int64 IntOf(const Variant& v) {
  return VA::Vt(v) == varBoolean ? (VA::B(v) ? -1 : 0) : VA::I(v);
}

// The target kind serves only the error message; narrowing to a smaller integer is left to the
// caller, which follows up with FitsIntType. Null and arrays match no branch and end in the cast
// error.
Int64 ToInt64(const Variant& v, Word target) {
  const Word vt = VA::Vt(v);
  if (vt == varEmpty) return 0;
  if (IsIntType(vt) || vt == varBoolean) return IntOf(v);
  Int64 r;
  if (vt == varSingle || vt == varDouble || vt == varDate) {
    if (!RoundToInt64(VA::D(v), r)) throw EVariantOverflowError(kOverflow);
    return r;
  }
  if (vt == varCurrency) return Currency::FromScaled(VA::I(v)).Round();
  if (IsStrType(vt)) {
    const AnsiString s = AnsiOf(v);
    // Integer parsing goes first because a double holds only 53 bits and would lose the low digits
    // of a large Int64. Text such as "2.5" then falls to the float reading and rounds to the even
    // neighbour, 2.
    if (TryStrToInt64(s, r)) return r;
    double d;
    if (TryStrToFloat(s, d)) {
      if (!RoundToInt64(d, r)) throw EVariantOverflowError(kOverflow);
      return r;
    }
  }
  CastError(vt, target);
}

// Dates come back as their day count. An Int64 beyond 2^53 may lose its low bits here, which is
// why integer arithmetic and CompareNum avoid this route.
double ToDouble(const Variant& v, Word target) {
  const Word vt = VA::Vt(v);
  if (vt == varEmpty) return 0;
  if (IsIntType(vt) || vt == varBoolean) return static_cast<double>(IntOf(v));
  if (vt == varSingle || vt == varDouble || vt == varDate) return VA::D(v);
  if (vt == varCurrency) return Currency::FromScaled(VA::I(v)).ToDouble();
  if (IsStrType(vt)) {
    double d;
    if (TryStrToFloat(AnsiOf(v), d)) return d;
  }
  CastError(vt, target);
}

Currency ToCurrency(const Variant& v) {
  const Word vt = VA::Vt(v);
  // The try block covers every branch so that an overflow inside Currency reaches callers as the
  // variant overflow error, like in the other converters.
  try {
    if (vt == varEmpty) return Currency();
    if (IsIntType(vt) || vt == varBoolean) return Currency::FromInt64(IntOf(v));
    if (vt == varSingle || vt == varDouble || vt == varDate) return Currency::FromDouble(VA::D(v));
    if (vt == varCurrency) return Currency::FromScaled(VA::I(v));
    if (IsStrType(vt)) {
      Currency c;
      if (TextToFloat(AnsiOf(v), c)) return c;
    }
  } catch (const EIntOverflow&) {
    throw EVariantOverflowError(kOverflow);
  }
  CastError(vt, varCurrency);
}

// The variant conversion of text to a date: the run-time library's reading
// first, then blanks, '/', '.', ',' and '-' also taken as date separators.
bool TextToDate(const AnsiString& s, TDateTime& out) {
  // A lone number is no date (a day needs its month) and no time (an hour
  // needs its minutes or its AM/PM): the variant conversion refuses it,
  // where StrToDateTime reads it as an hour.
  const AnsiString t = Trim(s);
  // Blank text passes this test, because all_of is true for an empty range and would otherwise
  // count it as a lone number.
  if (!t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  if (TryStrToDateTime(s, out)) return true;
  const TFormatSettings& fs = FormatSettings();
  // Where the time begins: the number before the first time separator, or an
  // AM/PM word, whichever comes first.
  std::size_t timeStart = s.size();
  // An empty marker string matches nowhere; without that test it would match at position 0 and
  // turn the whole text into a time.
  auto isWordAt = [&](std::size_t i, const AnsiString& w) {
    return !w.empty() && i + w.size() <= s.size() && AnsiCompareText(w, s.substr(i, w.size())) == 0;
  };
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (isWordAt(i, fs.TimeAMString) || isWordAt(i, fs.TimePMString) || isWordAt(i, "AM") ||
        isWordAt(i, "PM")) {
      timeStart = i;
      break;
    }
    if (c >= '0' && c <= '9') {
      std::size_t j = i;
      while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
      // Blanks may stand between the hour and the separator, so "10 :30" is also seen as the start
      // of a time.
      std::size_t k = j;
      while (k < s.size() && s[k] == ' ') ++k;
      if (k < s.size() && s[k] == fs.TimeSeparator) {
        timeStart = i;
        break;
      }
      i = j;
      continue;
    }
    // A double-byte character is stepped over whole, since its second byte can have the value of
    // an ASCII letter and be mistaken for the start of an AM/PM word.
    i += IsDBCSLeadByte(c) && i + 1 < s.size() ? 2 : 1;
  }
  // The date part: two or three numbers between separators, nothing else.
  std::vector<AnsiString> numbers;
  // With '/' and ':' as separators, "5.6.2024 10:30" has timeStart 9, gives the numbers 5, 6 and
  // 2024, and is rebuilt as "5/6/2024 10:30" for the ordinary parser.
  for (std::size_t i = 0; i < timeStart;) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      std::size_t j = i;
      while (j < timeStart && s[j] >= '0' && s[j] <= '9') ++j;
      numbers.push_back(s.substr(i, j - i));
      i = j;
    } else if (c == ' ' || c == '\t' || c == '/' || c == '.' || c == ',' || c == '-' || c == fs.DateSeparator) {
      ++i;
    } else {
      return false;
    }
  }
  // Without a date part the rest must be a time of its own, as when an AM/PM word comes first;
  // text with neither is refused.
  if (numbers.empty()) return timeStart < s.size() && TryStrToTime(s.substr(timeStart), out);
  // One number alone is accepted only when time text follows it: in "10 AM" the scan stops at the
  // marker, so the hour lands among the numbers.
  if (numbers.size() > 3 || (numbers.size() == 1 && timeStart == s.size())) return false;
  AnsiString text = numbers[0];
  for (std::size_t n = 1; n < numbers.size(); ++n) text += fs.DateSeparator + numbers[n];
  if (timeStart < s.size()) text += ' ' + s.substr(timeStart);
  return TryStrToDateTime(text, out);
}

TDateTime ToDate(const Variant& v) {
  const Word vt = VA::Vt(v);
  if (vt == varEmpty) return 0;
  // Numbers are taken as a day count from 1899-12-30, so the integer 2 becomes 1900-01-01.
  if (vt == varCurrency || IsIntType(vt) || vt == varBoolean || vt == varSingle || vt == varDouble || vt == varDate)
    return ToDouble(v, varDate);
  if (IsStrType(vt)) {
    TDateTime d;
    if (TextToDate(AnsiOf(v), d)) return d;
  }
  CastError(vt, varDate);
}

bool ToBool(const Variant& v) {
  const Word vt = VA::Vt(v);
  if (vt == varEmpty) return false;
  if (vt == varBoolean) return VA::B(v);
  // Currency can be tested in its scaled form, because the scaled value is zero exactly when the
  // amount is.
  if (IsIntType(vt) || vt == varCurrency) return VA::I(v) != 0;
  if (vt == varSingle || vt == varDouble || vt == varDate) return VA::D(v) != 0;
  if (IsStrType(vt)) {
    bool b;
    if (TryStrToBool(AnsiOf(v), b)) return b;
  }
  CastError(vt, varBoolean);
}

// Null has no text here and ends in the cast error; VarToStr and VarToStrDef answer it before
// calling.
AnsiString ToStr(const Variant& v) {
  const Word vt = VA::Vt(v);
  switch (vt) {
    case varEmpty: return AnsiString();
    case varString: return VA::S(v);
    case varOleStr: return WideToAnsi(VA::W(v));
    case varBoolean: return VA::B(v) ? "True" : "False";
    // A single holds about seven significant digits; more would show noise.
    case varSingle: return FloatToStrF(VA::D(v), ffGeneral, 7, 0);
    case varDouble: return FloatToStr(VA::D(v));
    case varCurrency: return CurrToStr(Currency::FromScaled(VA::I(v)));
    case varDate: return DateTimeToStr(VA::D(v));
    default:
      if (IsIntType(vt)) return IntToStr(VA::I(v));
      CastError(vt, varString);
  }
}

// Range of each integer kind.
bool FitsIntType(Word vt, Int64 i) {
  switch (vt) {
    case varSmallint: return i >= INT16_MIN && i <= INT16_MAX;
    case varInteger: return i >= INT32_MIN && i <= INT32_MAX;
    case varShortInt: return i >= INT8_MIN && i <= INT8_MAX;
    case varByte: return i >= 0 && i <= UINT8_MAX;
    case varWord: return i >= 0 && i <= UINT16_MAX;
    case varLongWord: return i >= 0 && i <= UINT32_MAX;
    // Int64 needs no check, as the argument already has that type.
    default: return true;
  }
}

// ---------------------------------------------------------------------------
// Numbers compared exactly across kinds: an integer, a currency (scaled by
// 10000) or a double.

struct Num {
  // The tag decides which member counts: i is a plain integer for Int and the amount times 10000
  // for Curr, while d is used for Dbl alone.
  enum Kind { Int, Curr, Dbl } kind;
  Int64 i;
  double d;
};

// Expects no string, Null or array: whatever is not an integer, Boolean, Empty or Currency is read
// from the double field. CompareForOperators converts text first, and VarCompareTotal calls this
// for rank 2 only.
Num NumOf(const Variant& v) {
  const Word vt = VA::Vt(v);
  if (vt == varEmpty) return {Num::Int, 0, 0};
  if (IsIntType(vt) || vt == varBoolean) return {Num::Int, IntOf(v), 0};
  if (vt == varCurrency) return {Num::Curr, VA::I(v), 0};
  return {Num::Dbl, 0, VA::D(v)};
}

int Sign(__int128 v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// v / scale against d, exactly: v is an integer (scale 1) or a currency's
// scaled value (scale 10000); d is not NaN.
int CompareScaledWithDouble(Int64 v, Int64 scale, double d) {
  const double limit = 9223372036854775808.0;  // 2^63: beyond any Int64
  // These two tests also settle the infinities, and they keep the cast of the whole part to Int64
  // within range.
  if (d >= limit) return -1;
  if (d < -limit) return 1;
  const double whole = std::trunc(d);
  const double frac = d - whole;  // exact
  // The product needs 128 bits, as a whole part near 2^63 times 10000 does not fit in 64.
  const __int128 diff = static_cast<__int128>(v) - static_cast<__int128>(static_cast<Int64>(whole)) * scale;
  // The fraction is smaller than 1 in size, so a gap of a full unit decides alone. For 2.5 as
  // currency against 1.25, diff is 25000 - 10000 = 15000, at least 10000, so the result is 1.
  if (diff >= scale) return 1;
  if (diff <= -scale) return -1;
  // |diff| < scale, so diff is exact as a double and the fused product is
  // rounded once: its sign is the sign of frac * scale - diff.
  const double r = std::fma(frac, static_cast<double>(scale), -static_cast<double>(diff));
  return r > 0 ? -1 : r < 0 ? 1 : 0;
}

// -1, 0, 1, or 2 when a NaN makes the values unordered.
int CompareNum(const Num& a, const Num& b) {
  // NaN must be caught before the rest: the swap below negates its result, which would turn 2 into
  // -2, and CompareScaledWithDouble needs a real number.
  if ((a.kind == Num::Dbl && std::isnan(a.d)) || (b.kind == Num::Dbl && std::isnan(b.d))) return 2;
  if (a.kind == Num::Dbl && b.kind == Num::Dbl) return a.d < b.d ? -1 : a.d > b.d ? 1 : 0;
  if (a.kind == Num::Dbl) {
    const int r = CompareNum(b, a);
    return -r;
  }
  if (b.kind == Num::Dbl) return CompareScaledWithDouble(a.i, a.kind == Num::Curr ? Currency::Scale : 1, b.d);
  if (a.kind == Num::Int && b.kind == Num::Int) return a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
  // Integer and currency: both in 1/10000 units.
  const Int64 toUnitsA = a.kind == Num::Curr ? 1 : Currency::Scale;
  const Int64 toUnitsB = b.kind == Num::Curr ? 1 : Currency::Scale;
  // Scaling an Int64 by 10000 can exceed 64 bits, so both products and their difference are formed
  // in 128.
  return Sign(static_cast<__int128>(a.i) * toUnitsA - static_cast<__int128>(b.i) * toUnitsB);
}

// Plain byte order, so upper and lower case differ and no locale takes part. The result is reduced
// to -1, 0 or 1 because callers compare it with exactly those values.
int CompareBytes(const AnsiString& a, const AnsiString& b) {
  const int r = a.compare(b);
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// The comparison behind the operators for two values that are not Null:
// -1, 0, 1, or 2 for unordered.
int CompareForOperators(const Variant& a, const Variant& b) {
  const Word ta = VA::Vt(a), tb = VA::Vt(b);
  if ((ta & varArray) || (tb & varArray)) InvalidOp();
  const bool sa = IsStrType(ta), sb = IsStrType(tb);
  // Two texts compare as text even if both look like numbers: "10" is less than "9". Wide text is
  // brought to CP936 first so that both sides are bytes.
  if (sa && sb) return CompareBytes(AnsiOf(a), AnsiOf(b));
  if (sa || sb) {
    const Variant& str = sa ? a : b;
    const Word other = sa ? tb : ta;
    Variant conv;
    // Empty counts as the empty string beside text, though it counts as 0 beside a number.
    if (other == varEmpty) return sa ? CompareBytes(AnsiOf(a), "") : CompareBytes("", AnsiOf(b));
    if (other == varBoolean) conv = Variant(ToBool(str));
    else if (other == varDate) conv = Variant::FromDate(ToDate(str));
    else conv = Variant(ToDouble(str, other));
    // The second call goes no deeper, since the converted value is no longer text. The operands
    // keep their places so that the sign stays right.
    return sa ? CompareForOperators(conv, b) : CompareForOperators(a, conv);
  }
  Num na = NumOf(a), nb = NumOf(b);
  // Currency next to a double compares as a double, so that 0.1 equals 0.1:
  // the currency is decimal, the double only the nearest binary value.
  if (na.kind == Num::Curr && nb.kind == Num::Dbl) na = {Num::Dbl, 0, ToDouble(a, varDouble)};
  if (nb.kind == Num::Curr && na.kind == Num::Dbl) nb = {Num::Dbl, 0, ToDouble(b, varDouble)};
  return CompareNum(na, nb);
}

// ---------------------------------------------------------------------------
// Arithmetic

enum class Op { Add, Sub, Mul, Div };

// A result is Integer only if no operand was wide and the value fits: 2147483647 + 1 becomes the
// Int64 2147483648.
Variant IntResult(Int64 v, bool wide) {
  if (!wide && v >= INT32_MIN && v <= INT32_MAX) return VA::MakeInt(varInteger, v);
  return VA::MakeInt(varInt64, v);
}

// The operation is passed as a function so that it runs inside the try block, where its overflow
// can be translated.
Variant CurrencyResult(Currency (*f)(Currency, Currency), Currency a, Currency b) {
  try {
    return Variant(f(a, b));
  } catch (const EIntOverflow&) {
    throw EVariantOverflowError(kOverflow);
  }
}

Variant Arith(const Variant& a, const Variant& b, Op op) {
  Word ta = VA::Vt(a), tb = VA::Vt(b);
  if ((ta & varArray) || (tb & varArray)) InvalidOp();
  // Null wins over everything that follows, so Null divided by 0 is Null and not an error.
  if (ta == varNull || tb == varNull) return Variant::Null();
  const bool sa = IsStrType(ta), sb = IsStrType(tb);
  // Addition joins only when at least one side is text and the other is text or Empty: "5" + "3"
  // is "53", but "5" + 3 goes on as numbers and gives 8.
  if (op == Op::Add && (sa || ta == varEmpty) && (sb || tb == varEmpty) && (sa || sb)) {
    if (ta == varOleStr || tb == varOleStr) return Variant(VarToWideStr(a) + VarToWideStr(b));
    return Variant(AnsiOf(a) + AnsiOf(b));
  }
  // Division is excluded here, so Empty / Empty goes on and raises the division by zero.
  if (ta == varEmpty && tb == varEmpty && op != Op::Div) return Variant();
  // Strings take part as numbers, Empty as 0, Booleans as -1 or 0.
  const Variant na = sa ? Variant(ToDouble(a, varDouble)) : a;
  const Variant nb = sb ? Variant(ToDouble(b, varDouble)) : b;
  // The kinds are read again because text has become a Double; the branches below must see the
  // converted kinds.
  ta = VA::Vt(na);
  tb = VA::Vt(nb);
  auto isInt = [](Word t) { return IsIntType(t) || t == varBoolean || t == varEmpty; };
  auto isFloat = [](Word t) { return t == varSingle || t == varDouble; };

  if (op == Op::Div) {
    const double y = ToDouble(nb, varDouble);
    if (y == 0) throw EDivByZero(SDivByZero);
    // Division gives a Double for every pair of kinds, so the integers 7 / 2 yield 3.5.
    return Variant(ToDouble(na, varDouble) / y);
  }
  // The order of these branches is the rule of precedence: Date before floating point, then
  // Currency, then integers. A Date plus a Double is therefore a Date, and a Currency plus a
  // Double is a Double.
  if (ta == varDate || tb == varDate) {
    const double x = ToDouble(na, varDate), y = ToDouble(nb, varDate);
    switch (op) {
      case Op::Add: return Variant::FromDate(x + y);
      // Two dates give the days between them as a Double; a date less a number is again a date.
      case Op::Sub: return ta == varDate && tb == varDate ? Variant(x - y) : Variant::FromDate(x - y);
      default: return Variant(x * y);
    }
  }
  if (isFloat(ta) || isFloat(tb)) {
    const double x = ToDouble(na, varDouble), y = ToDouble(nb, varDouble);
    switch (op) {
      case Op::Add: return Variant(x + y);
      case Op::Sub: return Variant(x - y);
      default: return Variant(x * y);
    }
  }
  if (ta == varCurrency || tb == varCurrency) {
    const Currency x = ToCurrency(na), y = ToCurrency(nb);
    switch (op) {
      case Op::Add: return CurrencyResult([](Currency p, Currency q) { return p + q; }, x, y);
      case Op::Sub: return CurrencyResult([](Currency p, Currency q) { return p - q; }, x, y);
      default: return CurrencyResult([](Currency p, Currency q) { return p * q; }, x, y);
    }
  }
  if (isInt(ta) && isInt(tb)) {
    // Empty is given 0 here because IntOf would read a field that an Empty value does not define.
    const Int64 x = ta == varEmpty ? 0 : IntOf(na), y = tb == varEmpty ? 0 : IntOf(nb);
    // LongWord counts as wide, so LongWord 1 + Integer 1 is an Int64 2 even though it would fit an
    // Integer.
    const bool wide = ta == varInt64 || tb == varInt64 || ta == varLongWord || tb == varLongWord;
    Int64 r;
    bool overflow;
    switch (op) {
      case Op::Add: overflow = __builtin_add_overflow(x, y, &r); break;
      case Op::Sub: overflow = __builtin_sub_overflow(x, y, &r); break;
      default: overflow = __builtin_mul_overflow(x, y, &r); break;
    }
    if (!overflow) return IntResult(r, wide);
    // An Int64 overflow is not an error: the operation is repeated in floating point, and
    // 9223372036854775807 + 1 gives a Double of about 9.22e18.
    const double dx = static_cast<double>(x), dy = static_cast<double>(y);
    return Variant(op == Op::Add ? dx + dy : op == Op::Sub ? dx - dy : dx * dy);
  }
  InvalidOp();
}

}  // namespace

// ---------------------------------------------------------------------------
// Variant

Variant::Variant(unsigned long v) {
  // The stored integer is signed, so values above INT64_MAX become a Double, at the price of their
  // low digits.
  if (v <= static_cast<unsigned long>(INT64_MAX)) {
    vt_ = varInt64;
    u_.i = static_cast<Int64>(v);
  } else {
    vt_ = varDouble;
    u_.d = static_cast<double>(v);
  }
}

Variant::Variant(unsigned long long v) : Variant(static_cast<unsigned long>(v)) {}

// Null raises a cast error, unlike VarToStr, which gives an empty string for it; Empty gives an
// empty string in both.
AnsiString Variant::AsString() const {
  if (vt_ == varNull) CastError(vt_, varString);
  return ToStr(*this);
}

WideString Variant::AsWideString() const {
  // Wide text is returned as stored. Passing it through ToStr would lose the characters that CP936
  // cannot express.
  if (vt_ == varOleStr) return wstr_;
  if (vt_ == varNull) CastError(vt_, varOleStr);
  return AnsiToWide(ToStr(*this));
}

Integer Variant::AsInteger() const {
  const Int64 v = ToInt64(*this, varInteger);
  // The range is checked after rounding, so 2147483647.4 is accepted and 2147483648 raises the
  // overflow error.
  if (!FitsIntType(varInteger, v)) throw EVariantOverflowError(kOverflow);
  return static_cast<Integer>(v);
}

Int64 Variant::AsInt64() const { return ToInt64(*this, varInt64); }

double Variant::AsDouble() const { return ToDouble(*this, varDouble); }

Currency Variant::AsCurrency() const { return ToCurrency(*this); }

TDateTime Variant::AsDateTime() const { return ToDate(*this); }

bool Variant::AsBoolean() const { return ToBool(*this); }

int Variant::LowBound() const { return VarArrayLowBound(*this); }

int Variant::HighBound() const { return VarArrayHighBound(*this); }

int Variant::ElementCount() const {
  if (!IsArray()) throw EVariantError(SVarNotArray);
  return static_cast<int>(items_.size());
}

const Variant& Variant::operator[](int Index) const {
  if (!IsArray()) throw EVariantError(SVarNotArray);
  // The subtraction is done in 64 bits because Index and the low bound may lie at opposite ends of
  // the int range. With a low bound of 5, index 7 reads item 2.
  const Int64 k = static_cast<Int64>(Index) - low_;
  if (k < 0 || k >= static_cast<Int64>(items_.size())) throw EVariantError(SVarArrayBounds);
  return items_[static_cast<std::size_t>(k)];
}

void Variant::PutElement(int Index, const Variant& Value) {
  if (!IsArray()) throw EVariantError(SVarNotArray);
  const Int64 k = static_cast<Int64>(Index) - low_;
  if (k < 0 || k >= static_cast<Int64>(items_.size())) throw EVariantError(SVarArrayBounds);
  const Word elem = vt_ & varTypeMask;
  // Typed arrays convert the value on the way in, so their items keep one kind. A conversion that
  // throws does so before the assignment and leaves the old element in place.
  items_[static_cast<std::size_t>(k)] = elem == varVariant ? Value : VarAsType(Value, elem);
}

// The compound operators compute the full result first, so an operator that throws leaves the left
// operand as it was.
Variant& Variant::operator+=(const Variant& b) { return *this = *this + b; }
Variant& Variant::operator-=(const Variant& b) { return *this = *this - b; }
Variant& Variant::operator*=(const Variant& b) { return *this = *this * b; }
Variant& Variant::operator/=(const Variant& b) { return *this = *this / b; }

// ---------------------------------------------------------------------------
// Queries

bool VarIsOrdinal(const Variant& V) { return IsIntType(V.Type()) || V.Type() == varBoolean; }

// Currency counts as a float kind here although it is stored as a scaled integer; Date does not,
// and is therefore not numeric for VarIsNumeric either.
bool VarIsFloat(const Variant& V) {
  const Word t = V.Type();
  return t == varSingle || t == varDouble || t == varCurrency;
}

bool VarIsNumeric(const Variant& V) { return VarIsOrdinal(V) || VarIsFloat(V); }

bool VarIsStr(const Variant& V) { return IsStrType(V.Type()); }

AnsiString VarTypeAsText(Word VarType) {
  // The type code is the index into this table, so the order is fixed and unused codes need a
  // placeholder entry.
  static const char* const kNames[] = {"Empty",  "Null",    "Smallint", "Integer", "Single",  "Double",
                                       "Currency", "Date",  "OleStr",   "Dispatch", "Error",  "Boolean",
                                       "Variant", "Unknown", "Decimal", "$000F",   "ShortInt", "Byte",
                                       "Word",    "LongWord", "Int64"};
  AnsiString prefix = (VarType & varArray) ? "Array " : "";
  const Word t = VarType & varTypeMask;
  if (t < sizeof(kNames) / sizeof(kNames[0])) return prefix + kNames[t];
  if (t == varString) return prefix + "String";
  return prefix + "$" + IntToHex(static_cast<int>(t), 4);
}

// ---------------------------------------------------------------------------
// Conversions

AnsiString VarToStr(const Variant& V) { return V.IsNull() ? AnsiString() : ToStr(V); }

// Default stands in for Null only; an Empty value still gives the empty string.
AnsiString VarToStrDef(const Variant& V, const AnsiString& Default) {
  return V.IsNull() ? Default : ToStr(V);
}

WideString VarToWideStr(const Variant& V) {
  if (V.IsNull()) return WideString();
  return V.AsWideString();
}

TDateTime VarToDateTime(const Variant& V) {
  if (V.IsNull()) CastError(varNull, varDate);
  return ToDate(V);
}

Variant VarAsType(const Variant& V, Word VarType) {
  const Word from = V.Type();
  // Equal types return first, which lets an array be cast to its own type code; any other cast
  // from or to an array is refused by the next test.
  if (VarType == from) return V;
  if ((VarType & varArray) || V.IsArray()) CastError(from, VarType);
  if (VarType == varEmpty) return Variant();
  if (VarType == varNull) return Variant::Null();
  if (VarType == varVariant) return V;
  // This must follow the three targets above it, which accept Null; for all the rest Null has no
  // value to convert.
  if (V.IsNull()) CastError(from, VarType);
  if (IsIntType(VarType)) {
    const Int64 i = ToInt64(V, VarType);
    // ToInt64 knows only the Int64 range, so the narrower one is enforced here: "300" cast to
    // varByte parses as 300 and then raises the overflow error.
    if (!FitsIntType(VarType, i)) throw EVariantOverflowError(kOverflow);
    return VA::MakeInt(VarType, i);
  }
  switch (VarType) {
    case varSingle: {
      const double d = ToDouble(V, varSingle);
      // Only finite values can overflow a Single, for instance 1e39; infinities and NaN pass
      // through unchanged.
      if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
        throw EVariantOverflowError(kOverflow);
      // The value is rounded to float precision before it is stored in the double field, so later
      // reads see what a Single can hold.
      return VA::MakeFloat(varSingle, static_cast<float>(d));
    }
    case varDouble: return Variant(ToDouble(V, varDouble));
    case varCurrency: return Variant(ToCurrency(V));
    case varDate: return Variant::FromDate(ToDate(V));
    case varBoolean: return Variant(ToBool(V));
    case varString: return Variant(ToStr(V));
    case varOleStr: return Variant(V.AsWideString());
    default: CastError(from, VarType);
  }
}

// ---------------------------------------------------------------------------
// Arrays

Variant VarArrayOf(std::initializer_list<Variant> Values) { return VarArrayOf(std::vector<Variant>(Values)); }

Variant VarArrayOf(const std::vector<Variant>& Values) {
  // An empty list asks for the bounds 0 and -1, which VarArrayCreate accepts as an array without
  // elements.
  Variant v = VarArrayCreate({0, static_cast<int>(Values.size()) - 1}, varVariant);
  for (std::size_t i = 0; i < Values.size(); ++i) v.PutElement(static_cast<int>(i), Values[i]);
  return v;
}

Variant VarArrayCreate(std::initializer_list<int> Bounds, Word VarType) {
  if (Bounds.size() != 2 || !IsElementType(VarType)) throw EVariantError(SVarArrayCreate);
  const Int64 low = Bounds.begin()[0], high = Bounds.begin()[1];
  // Computed in 64 bits, as the span of two ints can exceed an int. The bounds {1, 0} give 0 and
  // are valid, {1, -1} give -1 and are refused.
  const Int64 count = high - low + 1;
  if (count < 0 || count > kMaxArrayElements) throw EVariantError(SVarArrayCreate);
  Variant v;
  v.vt_ = static_cast<Word>(varArray | VarType);
  v.low_ = static_cast<int>(low);
  // Elements of a varVariant array start as Empty; the typed kinds get a blank carrying the
  // element's own type code.
  Variant blank;
  if (VarType == varOleStr) blank = Variant(WideString());
  else if (VarType != varVariant) blank = VA::MakeInt(VarType, 0);  // zero in every numeric kind
  // These kinds are read through the double field, so their zero is written through that field.
  if (VarType == varSingle || VarType == varDouble || VarType == varDate) blank = VA::MakeFloat(VarType, 0);
  v.items_.assign(static_cast<std::size_t>(count), blank);
  return v;
}

int VarArrayDimCount(const Variant& V) { return V.IsArray() ? 1 : 0; }

int VarArrayLowBound(const Variant& V, int Dim) {
  if (!V.IsArray()) throw EVariantError(SVarNotArray);
  if (Dim != 1) throw EVariantError(SVarArrayBounds);
  return VA::Low(V);
}

int VarArrayHighBound(const Variant& V, int Dim) {
  if (!V.IsArray()) throw EVariantError(SVarNotArray);
  if (Dim != 1) throw EVariantError(SVarArrayBounds);
  // An array without elements has a high bound one below its low bound, so a loop from low to high
  // runs zero times.
  return static_cast<int>(VA::Low(V) + static_cast<Int64>(VA::Items(V).size()) - 1);
}

// ---------------------------------------------------------------------------
// Comparison

bool operator==(const Variant& a, const Variant& b) {
  // Null equals Null and nothing else, and CompareForOperators is never reached with a Null.
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  // The unordered result 2 is not 0, so a NaN is not equal even to itself and != is true for it.
  return CompareForOperators(a, b) == 0;
}

bool operator!=(const Variant& a, const Variant& b) { return !(a == b); }

bool operator<(const Variant& a, const Variant& b) {
  // Null sorts before every other value, Empty included, and is not less than itself.
  if (a.IsNull() || b.IsNull()) return a.IsNull() && !b.IsNull();
  return CompareForOperators(a, b) == -1;
}

bool operator<=(const Variant& a, const Variant& b) {
  if (a.IsNull() || b.IsNull()) return a.IsNull();
  const int r = CompareForOperators(a, b);
  // The two accepted results are listed because a test such as r != 1 would let the unordered 2
  // through.
  return r == -1 || r == 0;
}

// Swapping the operands keeps NaN comparisons false; negating <= would make them true.
bool operator>(const Variant& a, const Variant& b) { return b < a; }

bool operator>=(const Variant& a, const Variant& b) { return b <= a; }

TVariantRelationship VarCompareValue(const Variant& A, const Variant& B) {
  // Empty and Null match only their own kind here, so Empty against 0 is vrNotEqual although the
  // == operator calls them equal.
  if (A.IsEmpty()) return B.IsEmpty() ? vrEqual : vrNotEqual;
  if (A.IsNull()) return B.IsNull() ? vrEqual : vrNotEqual;
  if (B.IsEmpty() || B.IsNull()) return vrNotEqual;
  switch (CompareForOperators(A, B)) {
    case 0: return vrEqual;
    case -1: return vrLessThan;
    case 1: return vrGreaterThan;
    default: return vrNotEqual;
  }
}

namespace {

// The order between groups is Empty, Null, numbers, text, arrays. The array flag is tested first
// because an array's code would otherwise fall through to the numbers.
int Rank(Word vt) {
  if (vt & varArray) return 4;
  if (vt == varEmpty) return 0;
  if (vt == varNull) return 1;
  if (IsStrType(vt)) return 3;
  return 2;
}

}  // namespace

// An order usable for sorting mixed values: groups are separated by Rank, so nothing is parsed and
// no cast error arises. The number 10 comes before the text "9" by rank alone.
int VarCompareTotal(const Variant& A, const Variant& B) {
  // Two 32-bit integers, the usual keys, compare without the general rules.
  if (A.Type() == varInteger && B.Type() == varInteger) {
    const Int64 a = A.AsInt64(), b = B.AsInt64();
    return a == b ? 0 : (a < b ? -1 : 1);
  }
  const int ra = Rank(A.Type()), rb = Rank(B.Type());
  if (ra != rb) return ra < rb ? -1 : 1;
  switch (ra) {
    case 2: {
      const Num na = NumOf(A), nb = NumOf(B);
      const bool nanA = na.kind == Num::Dbl && std::isnan(na.d);
      const bool nanB = nb.kind == Num::Dbl && std::isnan(nb.d);
      // Every NaN equals every other and comes after all numbers, so the order has no unordered
      // pairs.
      if (nanA || nanB) return nanA == nanB ? 0 : nanA ? 1 : -1;
      // Compared exactly, without the step to double that the operators take: Currency 0.1 is
      // below the Double 0.1, whose binary value lies slightly above a tenth, while == calls them
      // equal.
      return CompareNum(na, nb);
    }
    case 3:
      return CompareBytes(AnsiOf(A), AnsiOf(B));
    case 4: {
      const auto& ia = VA::Items(A);
      const auto& ib = VA::Items(B);
      // The first differing element decides, then the shorter array comes first, then the lower
      // low bound. [1, 2] is thus before [1, 2, 0], and 0-based before 1-based with equal
      // contents.
      for (std::size_t i = 0; i < ia.size() && i < ib.size(); ++i)
        if (const int r = VarCompareTotal(ia[i], ib[i])) return r;
      if (ia.size() != ib.size()) return ia.size() < ib.size() ? -1 : 1;
      const int la = VA::Low(A), lb = VA::Low(B);
      return la < lb ? -1 : la > lb ? 1 : 0;
    }
    default:
      // Two Empty or two Null values carry nothing more to compare.
      return 0;
  }
}

// ---------------------------------------------------------------------------
// Arithmetic

Variant operator+(const Variant& a, const Variant& b) { return Arith(a, b, Op::Add); }
Variant operator-(const Variant& a, const Variant& b) { return Arith(a, b, Op::Sub); }
Variant operator*(const Variant& a, const Variant& b) { return Arith(a, b, Op::Mul); }
Variant operator/(const Variant& a, const Variant& b) { return Arith(a, b, Op::Div); }

Variant operator-(const Variant& a) {
  const Word t = a.Type();
  if (a.IsArray()) InvalidOp();
  if (t == varNull || t == varEmpty) return a;
  if (IsIntType(t) || t == varBoolean) {
    const Int64 v = IntOf(a);
    // The smallest Int64 has no positive counterpart in the type, so its negation is given as the
    // Double 2^63.
    if (v == INT64_MIN) return Variant(-static_cast<double>(v));
    // Negating can change the kind: the Integer -2147483648 becomes an Int64, and True, held as
    // -1, becomes the Integer 1.
    return IntResult(-v, t == varInt64 || t == varLongWord);
  }
  if (t == varCurrency) {
    try {
      return Variant(-a.AsCurrency());
    } catch (const EIntOverflow&) {
      throw EVariantOverflowError(kOverflow);
    }
  }
  // The kind is kept, so a negated Date is still a Date.
  if (t == varSingle || t == varDouble || t == varDate) return VA::MakeFloat(t, -VA::D(a));
  // What is left is text, negated as a number, so "5" gives -5 as a Double; anything that cannot
  // be read as one raises the cast error.
  return Variant(-ToDouble(a, varDouble));
}
