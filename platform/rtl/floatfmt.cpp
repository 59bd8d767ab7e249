// Floating-point and currency text: FloatToStr, FloatToStrF, FormatFloat,
// FormatCurr, CurrToStr(F), and the parsers StrToFloat, TextToFloat, StrToCurr.
//
// A double is first turned into 18 significant decimal digits (correctly
// rounded from its binary value), and that decimal is then rounded half away
// from zero to the digits asked for. So 0.125 shows as 0.13 with two decimals,
// while 2.675 (really 2.67499999...) shows as 2.67.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/rtlconsts.h"
#include "platform/rtl/floatfmt_internal.h"
#include "platform/rtl/strings.h"

namespace pv_float {

// to_chars puts the point after the first digit, while Decimal puts it before, so the stored
// exponent is e + 1. 1234.5 prints as 1.2345...e+03 and becomes digits "12345" with exponent 4;
// 0.25 becomes "25" with exponent 0.
Decimal FromDouble(double v) {
  Decimal d;
  if (std::isnan(v)) {
    d.special = Decimal::NaN;
    return d;
  }
  // The sign is taken before the zero test, so -0.0 comes back as negative with no digits. Callers
  // look at digits.empty() as well before they print a minus.
  d.negative = std::signbit(v);
  if (std::isinf(v)) {
    d.special = Decimal::Inf;
    return d;
  }
  if (v == 0) return d;
  char buf[64];
  // "d.ddddddddddddddddde±XX", correctly rounded as printf's "%.17e" gives it
  const auto r = std::to_chars(buf, buf + sizeof buf - 1, std::fabs(v), std::chars_format::scientific, 17);
  *r.ptr = '\0';
  // the digits without the point and the trailing zeros, in one piece: most
  // values then stay within the string's own room
  buf[1] = buf[0];
  const char* p = buf + 2;
  while (*p >= '0' && *p <= '9') ++p;
  // p stands on the 'e' here; atoi accepts the sign after it, so "e-05" gives -5, and the
  // terminator ends the number.
  int e = std::atoi(p + 1);
  d.exponent = e + 1;
  const char* end = p;
  while (end > buf + 1 && end[-1] == '0') --end;
  d.digits.assign(buf + 1, static_cast<std::size_t>(end - (buf + 1)));
  return d;
}

// Currency.Value counts ten-thousandths, so the point sits four places from the right of its
// integer digits. 12.5 is held as 125000: six digits, exponent 2, and "125" once the zeros are
// cut, meaning 0.125 × 10^2.
Decimal FromCurrency(Currency c) {
  Decimal d;
  Int64 v = c.Value;
  if (v == 0) return d;
  d.negative = v < 0;
  // Negating in unsigned arithmetic also works for the smallest Int64, whose magnitude has no
  // signed counterpart.
  UInt64 u = v < 0 ? 0ull - static_cast<UInt64>(v) : static_cast<UInt64>(v);
  d.digits = std::to_string(u);
  // Must come before the trailing zeros are removed, because it depends on the full digit count.
  d.exponent = static_cast<int>(d.digits.size()) - 4;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// keep is the number of leading digits that survive. Adding the exponent turns the limit on
// decimals into a digit count, and the tighter limit wins. For 9.996 at two decimals (digits
// "9996", exponent 1) keep is 3, the 6 carries through 999, and the result is "1" with exponent 2,
// which is 10.
void Round(Decimal& d, int precision, int decimals) {
  if (d.special != Decimal::Finite || d.digits.empty()) return;
  long keep = precision;
  if (decimals < kNoDecimalsLimit) keep = std::min<long>(keep, static_cast<long>(d.exponent) + decimals);
  // The first digit lies beyond the place that decides the rounding, so the value is less than
  // half a unit: 0.004 at one decimal has exponent -2, keep -1, and becomes zero.
  if (keep < 0) {
    d.digits.clear();
    d.exponent = 0;
    return;
  }
  if (static_cast<std::size_t>(keep) >= d.digits.size()) return;
  // keep can be 0 here, which leaves no digits but may still round up: 0.05 at one decimal has
  // exponent -1 and becomes "1" with exponent 0, which is 0.1.
  bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
  d.digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    int i = static_cast<int>(d.digits.size()) - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
      d.digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    // The carry ran off the front, so a new leading digit is needed and the point moves one place
    // right.
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.exponent;
    } else {
      ++d.digits[static_cast<std::size_t>(i)];
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  // Zero gets one form, no digits and exponent 0. The negative flag stays as it was, so callers
  // must not print it for an empty digit string.
  if (d.digits.empty()) d.exponent = 0;
}

namespace {

std::string SpecialText(const Decimal& d) {
  if (d.special == Decimal::NaN) return "NAN";
  return d.negative ? "-INF" : "INF";
}

// Digit i (0-based from the first significant digit), '0' past the end.
char DigitAt(const Decimal& d, long i) {
  if (i < 0 || static_cast<std::size_t>(i) >= d.digits.size()) return '0';
  return d.digits[static_cast<std::size_t>(i)];
}

// Zero padding goes between sign and number: (5, 3, true) gives "+005" and (-5, 0, false) gives
// "-5".
std::string ExponentText(int exp, int minDigits, bool alwaysSign) {
  std::string r;
  if (exp < 0) r += '-';
  else if (alwaysSign) r += '+';
  std::string n = std::to_string(exp < 0 ? -exp : exp);
  if (static_cast<int>(n.size()) < minDigits) r.append(static_cast<std::size_t>(minDigits) - n.size(), '0');
  return r + n;
}

// Integer digits of d (at least "0") with optional thousand grouping.
std::string IntegerPart(const Decimal& d, char thousands) {
  std::string s;
  // DigitAt fills the places past the last stored digit, so "1" with exponent 3 prints as 100. An
  // exponent of 0 or less adds nothing, hence the lone "0" below.
  for (long i = 0; i < d.exponent; ++i) s += DigitAt(d, i);
  if (s.empty()) s.push_back('0');
  if (thousands == '\0') return s;
  std::string g;
  int n = static_cast<int>(s.size());
  for (int i = 0; i < n; ++i) {
    g += s[static_cast<std::size_t>(i)];
    // left counts the digits still to come. In 1234567 it is 6 after the 1 and 3 after the 4,
    // which is where the separators go.
    int left = n - 1 - i;
    if (left > 0 && left % 3 == 0) g += thousands;
  }
  return g;
}

// The index is negative for zeros between the point and the first significant digit, and DigitAt
// answers '0' for those: 0.005 has exponent -2, so indexes -2, -1 and 0 give "005".
std::string FractionPart(const Decimal& d, int decimals) {
  std::string s;
  for (int i = 0; i < decimals; ++i) s += DigitAt(d, d.exponent + i);
  return s;
}

// "-ddd.ddd" (ffFixed) or grouped (ffNumber), without the sign.
std::string FixedBody(const Decimal& d, int decimals, bool grouped, const TFormatSettings& fs) {
  std::string r = IntegerPart(d, grouped ? fs.ThousandSeparator : '\0');
  if (decimals > 0) {
    r += fs.DecimalSeparator;
    r += FractionPart(d, decimals);
  }
  return r;
}

std::string GeneralText(Decimal d, int precision, int expDigits, const TFormatSettings& fs) {
  Round(d, precision, kNoDecimalsLimit);
  if (d.digits.empty()) return "0";
  std::string r = d.negative ? "-" : "";
  // The exponent tested is the rounded one. With precision 15, 10^14 has exponent 15 and prints in
  // full, while 10^15 has 16 and prints as 1E15. At the small end 0.0001 (exponent -3) stays plain
  // and 0.00001 becomes 1E-5.
  if (d.exponent > precision || d.exponent < -3) {
    r += d.digits[0];
    if (d.digits.size() > 1) {
      r += fs.DecimalSeparator;
      r.append(d.digits, 1, std::string::npos);
    }
    r += 'E';
    r += ExponentText(d.exponent - 1, expDigits, false);
    return r;
  }
  // The exponent gives the count of zeros after the point: 0.0025 has exponent -2 and is put
  // together from "0.", "00" and "25".
  if (d.exponent <= 0) {
    r += '0';
    r += fs.DecimalSeparator;
    r.append(static_cast<std::size_t>(-d.exponent), '0');
    r += d.digits;
    return r;
  }
  r += IntegerPart(d, '\0');
  // digits has no trailing zeros, so a surplus over the exponent means a nonzero fraction; whole
  // numbers get no separator.
  if (static_cast<long>(d.digits.size()) > d.exponent) {
    r += fs.DecimalSeparator;
    r.append(d.digits, static_cast<std::size_t>(d.exponent), std::string::npos);
  }
  return r;
}

// Here precision is the total number of digits shown, padded with zeros, where GeneralText drops
// them. 1234.5 with precision 5 and three exponent digits gives 1.2345E+003.
std::string ExponentTextFull(Decimal d, int precision, int expDigits, const TFormatSettings& fs) {
  Round(d, precision, kNoDecimalsLimit);
  std::string r = (d.negative && !d.digits.empty()) ? "-" : "";
  r += DigitAt(d, 0);
  if (precision > 1) {
    r += fs.DecimalSeparator;
    for (int i = 1; i < precision; ++i) r += DigitAt(d, i);
  }
  r += 'E';
  // Zero is stored with exponent 0, which would otherwise print as -1.
  r += ExponentText(d.digits.empty() ? 0 : d.exponent - 1, expDigits, true);
  return r;
}

// number arrives without a sign; the chosen pattern expresses it. Settings outside the listed
// values use the default branches, which equal pattern 0 for positive amounts and pattern 2 for
// negative ones.
std::string ApplyCurrencyFormat(const std::string& number, bool negative, const TFormatSettings& fs) {
  const std::string& c = fs.CurrencyString;
  if (!negative) {
    switch (fs.CurrencyFormat) {
      case 1: return number + c;
      case 2: return c + " " + number;
      case 3: return number + " " + c;
      default: return c + number;
    }
  }
  switch (fs.NegCurrFormat) {
    case 0: return "(" + c + number + ")";
    case 1: return "-" + c + number;
    case 2: return c + "-" + number;
    case 3: return c + number + "-";
    case 4: return "(" + number + c + ")";
    case 5: return "-" + number + c;
    case 6: return number + "-" + c;
    case 7: return number + c + "-";
    case 8: return "-" + number + " " + c;
    case 9: return "-" + c + " " + number;
    case 10: return number + " " + c + "-";
    case 11: return c + " " + number + "-";
    case 12: return c + " -" + number;
    case 13: return number + "- " + c;
    case 14: return "(" + c + " " + number + ")";
    case 15: return "(" + number + " " + c + ")";
    default: return c + "-" + number;
  }
}

}  // namespace

// The meaning of digits depends on the format: the least number of exponent digits (0 to 4) for
// ffGeneral and ffExponent, the number of decimals (0 to 18) for the other three. Arguments out of
// range are clamped, not refused.
std::string FormatDecimal(const Decimal& value, TFloatFormat format, int precision, int digits,
                          const TFormatSettings& fs) {
  if (value.special != Decimal::Finite) return SpecialText(value);
  precision = std::clamp(precision, 1, kMaxPrecision + 1);  // 19 for currency
  switch (format) {
    case ffGeneral:
      return GeneralText(value, precision, std::clamp(digits, 0, 4), fs);
    case ffExponent:
      return ExponentTextFull(value, precision, std::clamp(digits, 0, 4), fs);
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
      digits = std::clamp(digits, 0, 18);
      Decimal d = value;
      // The caller's precision plays no part in this rounding; it serves just as the threshold for
      // the switch to scientific notation.
      Round(d, kMaxPrecision + 1, digits);
      // More integer digits than the precision holds: scientific notation.
      if (d.exponent > precision && format != ffCurrency) return GeneralText(value, precision, 0, fs);
      // A value that rounded away loses its minus: -0.001 at two decimals is 0.00.
      bool negative = d.negative && !d.digits.empty();
      std::string body = FixedBody(d, digits, format != ffFixed, fs);
      if (format == ffCurrency) return ApplyCurrencyFormat(body, negative, fs);
      return negative ? "-" + body : body;
    }
  }
  return GeneralText(value, precision, 0, fs);
}

// ---------------------------------------------------------------------------
// FormatFloat patterns

namespace {

// Splits at ';' outside quotes; at most three sections.
std::vector<std::string_view> SplitSections(std::string_view fmt) {
  // The views point into fmt, so that text must outlive them. There is at least one entry, because
  // the remainder is pushed even when empty. An unclosed quote swallows the semicolons after it.
  std::vector<std::string_view> out;
  std::size_t start = 0;
  char quote = 0;
  for (std::size_t i = 0; i < fmt.size(); ++i) {
    char c = fmt[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (IsDBCSLeadByte(c) && i + 1 < fmt.size()) {
      // Skips the second byte so that it is not tested as a quote or separator.
      ++i;
    } else if (c == ';') {
      out.push_back(fmt.substr(start, i - start));
      start = i + 1;
      if (out.size() == 2) break;
    }
  }
  out.push_back(fmt.substr(start));
  if (out.size() == 3) {
    // Anything after a third ';' is ignored.
    std::string_view third = out[2];
    char q = 0;
    for (std::size_t i = 0; i < third.size(); ++i) {
      char c = third[i];
      if (q) {
        if (c == q) q = 0;
      } else if (c == '"' || c == '\'') {
        q = c;
      } else if (c == ';') {
        out[2] = third.substr(0, i);
        break;
      }
    }
  }
  return out;
}

// For "#,##0.0#" this holds 4 integer placeholders with intZeros 1, 2 fraction placeholders with
// fracZeros 1, and thousands set.
struct Layout {
  int intPlaceholders = 0;   // '0' and '#' before the decimal point
  int intZeros = 0;          // placeholders from the first '0' to the point
  int fracPlaceholders = 0;  // '0' and '#' after the point
  int fracZeros = 0;         // up to and including the last '0' after the point
  bool hasPoint = false;
  bool thousands = false;
  bool scientific = false;
  int expZeros = 0;
};

// Walks a section and reports each element to `visit`.
enum class Tok { Literal, Digit0, DigitHash, Point, Comma, Exponent };

// Analyse and Render walk a section with this same scanner, so the placeholders counted in the
// first pass are the ones filled in the second. The third argument to visit is the zero count of
// an exponent, and 0 for other elements.
template <typename F>
void Scan(std::string_view s, F visit) {
  std::size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == '"' || c == '\'') {
      std::size_t end = s.find(c, i + 1);
      if (end == std::string_view::npos) end = s.size();
      visit(Tok::Literal, s.substr(i + 1, end - i - 1), 0);
      i = end + 1;
    } else if (IsDBCSLeadByte(c) && i + 1 < s.size()) {
      visit(Tok::Literal, s.substr(i, 2), 0);
      i += 2;
    } else if (c == '0') {
      visit(Tok::Digit0, s.substr(i, 1), 0);
      ++i;
    } else if (c == '#') {
      visit(Tok::DigitHash, s.substr(i, 1), 0);
      ++i;
    } else if (c == '.') {
      visit(Tok::Point, s.substr(i, 1), 0);
      ++i;
    } else if (c == ',') {
      visit(Tok::Comma, s.substr(i, 1), 0);
      ++i;
    } else if ((c == 'E' || c == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
      // An E without a sign after it is plain text. At most four zeros belong to the exponent; a
      // fifth is reported as Digit0, which Render then copies as text.
      std::size_t j = i + 2;
      int zeros = 0;
      while (j < s.size() && s[j] == '0' && zeros < 4) {
        ++zeros;
        ++j;
      }
      visit(Tok::Exponent, s.substr(i, 2), zeros);
      i = j;
    } else {
      visit(Tok::Literal, s.substr(i, 1), 0);
      ++i;
    }
  }
}

Layout Analyse(std::string_view s) {
  Layout l;
  bool afterPoint = false, inExponent = false;
  int firstZero = -1;
  Scan(s, [&](Tok t, std::string_view, int zeros) {
    if (inExponent) return;
    switch (t) {
      case Tok::Digit0:
      case Tok::DigitHash:
        if (afterPoint) {
          ++l.fracPlaceholders;
          if (t == Tok::Digit0) l.fracZeros = l.fracPlaceholders;
        } else {
          // The position of the first '0' is kept because the '#' places to its right are
          // zero-padded too: "#00" gives intZeros 2, and "0##" gives 3.
          if (t == Tok::Digit0 && firstZero < 0) firstZero = l.intPlaceholders;
          ++l.intPlaceholders;
        }
        break;
      case Tok::Point:
        if (!afterPoint) {
          afterPoint = true;
          l.hasPoint = true;
        }
        break;
      // The position of the comma does not matter; one before the exponent switches grouping on
      // for the whole integer part.
      case Tok::Comma:
        l.thousands = true;
        break;
      case Tok::Exponent:
        l.scientific = true;
        l.expZeros = zeros;
        inExponent = true;  // later placeholders are literal text
        break;
      case Tok::Literal:
        break;
    }
  });
  if (firstZero >= 0) l.intZeros = l.intPlaceholders - firstZero;
  return l;
}

// Judges by the digits the section can show, on a copy: 0.004 is zero under "0.00" but not under
// "0.000".
bool IsZeroAfterRounding(Decimal d, const Layout& l) {
  if (l.scientific) Round(d, std::max(1, l.intPlaceholders + l.fracPlaceholders), kNoDecimalsLimit);
  else Round(d, kMaxPrecision, l.fracPlaceholders);
  return d.digits.empty();
}

// The number is rounded to the section's placeholders and split into integer and fraction digits,
// and a second walk puts these in place of the placeholders. Literals stay where they are, so
// 5551234 under "000-0000" gives 555-1234. The sign of d is ignored; withMinus decides.
std::string Render(std::string_view s, Decimal d, bool withMinus, const TFormatSettings& fs) {
  Layout l = Analyse(s);
  int exponent = 0;
  if (l.scientific) {
    int digits = std::max(1, l.intPlaceholders + l.fracPlaceholders);
    Round(d, std::min(digits, kMaxPrecision), kNoDecimalsLimit);
    if (!d.digits.empty()) {
      // Moves the point so that the integer placeholders are filled, and puts the difference into
      // the printed exponent. 12345 under "0.00E+00" rounds to "123", the exponent becomes 5 - 1 =
      // 4, and the text is 1.23E+04.
      exponent = d.exponent - l.intPlaceholders;
      d.exponent = l.intPlaceholders;
    }
  } else {
    Round(d, kMaxPrecision, l.fracPlaceholders);
  }

  // Integer digits to show, left-padded with zeros to the '0' placeholders.
  std::string intDigits;
  // A value below 1 has no integer digits here, so 0.5 shows as .5 under "#.##" and as 0.5 under
  // "0.##".
  for (long i = 0; i < d.exponent; ++i) intDigits += DigitAt(d, i);
  if (static_cast<int>(intDigits.size()) < l.intZeros)
    intDigits.insert(0, static_cast<std::size_t>(l.intZeros) - intDigits.size(), '0');
  // Fraction digits: the significant ones, then zeros to the last '0'.
  std::string fracDigits;
  {
    // sig can be negative for whole numbers: 100 is "1" with exponent 3, so sig is -2, and the
    // lower bound fracZeros brings n back to 0 or more. 1.5 under "0.00" has sig 1 but n 2, giving
    // "50".
    long sig = static_cast<long>(d.digits.size()) - d.exponent;
    long n = std::max<long>(std::min<long>(sig, l.fracPlaceholders), l.fracZeros);
    for (long i = 0; i < n; ++i) fracDigits += DigitAt(d, d.exponent + i);
  }

  std::string out;
  if (withMinus) out += '-';
  const int nInt = static_cast<int>(intDigits.size());
  int intSeen = 0, fracSeen = 0;
  bool afterPoint = false, inExponent = false;
  // fromRight counts from the units digit, which is 0. A separator follows a digit when a multiple
  // of three digits is still to come.
  auto emitInt = [&](int fromRight) {
    out += intDigits[static_cast<std::size_t>(nInt - 1 - fromRight)];
    if (l.thousands && fromRight > 0 && fromRight % 3 == 0) out += fs.ThousandSeparator;
  };
  Scan(s, [&](Tok t, std::string_view text, int zeros) {
    if (inExponent && (t == Tok::Digit0 || t == Tok::DigitHash || t == Tok::Point || t == Tok::Comma)) {
      out.append(text);
      return;
    }
    switch (t) {
      case Tok::Literal:
        out.append(text);
        break;
      case Tok::Comma:
        break;
      case Tok::Point:
        if (!afterPoint) {
          afterPoint = true;
          // Without fraction digits the separator is left out as well: 5 under "0.##" prints as 5.
          if (!fracDigits.empty()) out += fs.DecimalSeparator;
        } else {
          out.append(text);
        }
        break;
      case Tok::Digit0:
      case Tok::DigitHash:
        if (!afterPoint) {
          // Integer placeholders line up on the units digit. The first one also emits the digits
          // that have no placeholder: for 12345 under "#,##0" it stands at 3, so the 1 goes out
          // first, then the 2 with its separator. Placeholders beyond the number's digits print
          // nothing.
          int fromRight = l.intPlaceholders - 1 - intSeen;
          if (intSeen == 0)
            for (int r = nInt - 1; r > fromRight; --r) emitInt(r);  // digits beyond the placeholders
          if (fromRight < nInt) emitInt(fromRight);
          ++intSeen;
        } else {
          if (fracSeen < static_cast<int>(fracDigits.size())) out += fracDigits[static_cast<std::size_t>(fracSeen)];
          ++fracSeen;
        }
        break;
      case Tok::Exponent:
        if (!afterPoint && intSeen == 0)
          for (int r = nInt - 1; r >= 0; --r) emitInt(r);
        inExponent = true;
        out += text[0];
        out += ExponentText(exponent, zeros, text[1] == '+');
        break;
    }
  });
  return out;
}

// general supplies the text for an empty pattern, since FormatFloat and FormatCurr differ there.
std::string FormatWithPattern(const std::string& fmt, const Decimal& value, const TFormatSettings& fs,
                              const std::function<std::string()>& general) {
  if (value.special != Decimal::Finite) return SpecialText(value);
  std::vector<std::string_view> sections = SplitSections(fmt);
  if (fmt.empty()) return general();
  std::string_view pos = sections[0];
  std::string_view neg = sections.size() > 1 ? sections[1] : std::string_view();
  std::string_view zero = sections.size() > 2 ? sections[2] : std::string_view();
  bool negative = value.negative && !value.digits.empty();
  std::string_view chosen = pos;
  bool minus = false;
  // A negative section has to show the sign in its own text, so no minus is added. Without such a
  // section the first one is used behind a minus.
  if (negative && !neg.empty()) chosen = neg;
  else if (negative) minus = true;
  // This has to follow the choice of section, because the rounding depends on that section's
  // placeholders. A value shown as zero gets no minus: -0.004 under "0.00" gives 0.00.
  if (IsZeroAfterRounding(value, Analyse(chosen))) {
    if (!zero.empty()) chosen = zero;
    minus = false;
    Decimal z;
    return Render(chosen, z, false, fs);
  }
  Decimal d = value;
  d.negative = false;
  return Render(chosen, d, minus, fs);
}

}  // namespace

}  // namespace pv_float

using namespace pv_float;

// ---------------------------------------------------------------------------
// Public routines

AnsiString FloatToStr(double Value) { return FloatToStrF(Value, ffGeneral, 15, 0); }

AnsiString FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits) {
  return FormatDecimal(FromDouble(Value), Format, Precision, Digits, FormatSettings());
}

AnsiString FormatFloat(const AnsiString& Format, double Value) {
  const TFormatSettings& fs = FormatSettings();
  Decimal d = FromDouble(Value);
  // Values beyond 18 integer digits cannot be laid out by a pattern.
  if (d.special == Decimal::Finite && d.exponent > kMaxPrecision) return FloatToStrF(Value, ffGeneral, 15, 0);
  return FormatWithPattern(Format, d, fs, [&] { return FloatToStrF(Value, ffGeneral, 15, 0); });
}

// The size check of FormatFloat is not needed here: a Currency has at most 19 digits, four of them
// decimals, so at most 15 stand before the point.
AnsiString FormatCurr(const AnsiString& Format, Currency Value) {
  const TFormatSettings& fs = FormatSettings();
  return FormatWithPattern(Format, FromCurrency(Value), fs, [&] { return CurrToStr(Value); });
}

// A nonzero Currency has an exponent from -3 to 15, which GeneralText lays out without scientific
// notation at precision 19.
AnsiString CurrToStr(Currency Value) { return CurrToStrF(Value, ffGeneral, 0); }

AnsiString CurrToStrF(Currency Value, TFloatFormat Format, int Digits) {
  return FormatDecimal(FromCurrency(Value), Format, kMaxPrecision + 1, Digits, FormatSettings());
}

// ---------------------------------------------------------------------------
// Parsing

namespace {

// The number is mantissa × 10^(exponent - fracDigits). "-1.50e3" gives "150", fracDigits 2 and
// exponent 3, so 150 × 10^1 with the minus.
struct ParsedNumber {
  bool negative = false;
  std::string mantissa;  // all digits, leading zeros kept
  long fracDigits = 0;   // how many of them follow the decimal separator
  long exponent = 0;
};

// [blanks] [sign] digits [sep digits] [(e|E) [sign] [digits]] [blanks]; at
// least one mantissa digit. An exponent without digits is 0 ("1.5E" is 1.5), as
// on the platform the program was written for: a number typed key by key
// stays a number when the "E" is typed.
bool ParseNumber(std::string_view s, char decimalSep, ParsedNumber& n) {
  // Appends to n, so the caller must pass a fresh one. Blanks are spaces alone; a tab makes the
  // parse fail.
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  std::size_t end = s.size();
  while (end > i && s[end - 1] == ' ') --end;
  if (i < end && (s[i] == '+' || s[i] == '-')) {
    n.negative = s[i] == '-';
    ++i;
  }
  bool any = false;
  while (i < end && s[i] >= '0' && s[i] <= '9') {
    n.mantissa += s[i++];
    any = true;
  }
  if (i < end && s[i] == decimalSep) {
    ++i;
    while (i < end && s[i] >= '0' && s[i] <= '9') {
      n.mantissa += s[i++];
      ++n.fracDigits;
      any = true;
    }
  }
  // Lets "5." and ".5" through but refuses a separator on its own.
  if (!any) return false;
  if (i < end && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool expNeg = false;
    if (i < end && (s[i] == '+' || s[i] == '-')) {
      expNeg = s[i] == '-';
      ++i;
    }
    long e = 0;
    while (i < end && s[i] >= '0' && s[i] <= '9') {
      // Once e has six digits further ones are read but not added, so a long exponent cannot
      // overflow.
      if (e < 100000) e = e * 10 + (s[i] - '0');
      ++i;
    }
    n.exponent = expNeg ? -e : e;
  }
  // Leftover text, a thousand separator included, makes the whole string invalid.
  return i == end;
}

}  // namespace

// from_chars does not know the locale's separator, so the number is rebuilt without a point: "1.5"
// becomes "15e-1". Value is assigned on success alone.
bool TextToFloat(const AnsiString& S, double& Value) {
  ParsedNumber n;
  if (!ParseNumber(S, FormatSettings().DecimalSeparator, n)) return false;
  std::string c = n.negative ? "-" : "";
  c += n.mantissa.empty() ? "0" : n.mantissa;
  c += 'e';
  c += std::to_string(n.exponent - n.fracDigits);
  double v = 0;
  auto res = std::from_chars(c.data(), c.data() + c.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    // Underflow gives zero; overflow is not a valid value.
    bool tiny = n.exponent - n.fracDigits + static_cast<long>(n.mantissa.size()) < 0;
    // tiny looks at where the mantissa's first digit falls: "1e-400" gives -399 and is accepted as
    // zero, "1e400" gives 401 and is refused.
    if (!tiny) return false;
    v = n.negative ? -0.0 : 0.0;
  } else if (res.ec != std::errc()) {
    return false;
  }
  Value = v;
  return true;
}

bool TextToFloat(const char* Buffer, double& Value) { return TextToFloat(AnsiString(Buffer ? Buffer : ""), Value); }

// Works on the digits with integers, so no binary rounding enters. "1.23456" has mantissa 123456
// and shift -1: 12345 is kept, the 6 rounds it up, and 12346 stands for 1.2346.
bool TextToFloat(const AnsiString& S, Currency& Value) {
  ParsedNumber n;
  if (!ParseNumber(S, FormatSettings().DecimalSeparator, n)) return false;
  std::string m = n.mantissa;
  std::size_t nz = m.find_first_not_of('0');
  // Zero is settled before the exponent is looked at, so "0e9999" is zero and not an overflow.
  if (nz == std::string::npos) {
    Value = Currency();
    return true;
  }
  // Leading zeros would count towards the length limits below.
  m.erase(0, nz);
  // value × 10000 = m × 10^shift
  long shift = n.exponent - n.fracDigits + 4;
  __int128 acc = 0;
  // The negative range reaches one further than the positive one.
  const __int128 limit = static_cast<__int128>(INT64_MAX) + (n.negative ? 1 : 0);
  std::string intPart = m, rest;
  if (shift < 0) {
    long cut = static_cast<long>(m.size()) + shift;
    if (cut <= 0) {
      intPart.clear();
      // The zeros keep the dropped digits in their places: 0.000001 has cut -1 and rest "01", so
      // the rounding looks at 0 and not at 1.
      rest = std::string(static_cast<std::size_t>(-cut), '0') + m;
    } else {
      intPart = m.substr(0, static_cast<std::size_t>(cut));
      rest = m.substr(static_cast<std::size_t>(cut));
    }
  } else {
    // Checked before the padding, so a huge exponent does not build a huge string. More than 20
    // digits cannot fit an Int64.
    if (static_cast<long>(m.size()) + shift > 20) return false;
    intPart.append(static_cast<std::size_t>(shift), '0');
  }
  if (intPart.size() > 20) return false;
  for (char c : intPart) {
    acc = acc * 10 + (c - '0');
    if (acc > limit) return false;
  }
  // Ties go to the even neighbour.
  if (!rest.empty()) {
    // 0.00005 becomes 0 and 0.00015 becomes 0.0002. This is a different rule from Round, which
    // takes halves away from zero.
    bool up;
    if (rest[0] > '5') up = true;
    else if (rest[0] < '5') up = false;
    else up = rest.find_first_not_of('0', 1) != std::string::npos || (acc & 1) != 0;
    if (up) ++acc;
    if (acc > limit) return false;
  }
  Value = Currency::FromScaled(n.negative ? static_cast<Int64>(-acc) : static_cast<Int64>(acc));
  return true;
}

bool TryStrToFloat(const AnsiString& S, double& Value) { return TextToFloat(S, Value); }

double StrToFloat(const AnsiString& S) {
  double v;
  if (!TextToFloat(S, v)) throw EConvertError(SInvalidFloat, {S});
  return v;
}

double StrToFloatDef(const AnsiString& S, double Default) {
  double v;
  return TextToFloat(S, v) ? v : Default;
}

bool TryStrToCurr(const AnsiString& S, Currency& Value) { return TextToFloat(S, Value); }

Currency StrToCurr(const AnsiString& S) {
  Currency v;
  if (!TextToFloat(S, v)) throw EConvertError(SInvalidCurrency, {S});
  return v;
}

Currency StrToCurrDef(const AnsiString& S, Currency Default) {
  Currency v;
  return TextToFloat(S, v) ? v : Default;
}
