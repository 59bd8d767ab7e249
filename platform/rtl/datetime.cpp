/*
 * Converts between serial TDateTime values, calendar fields and text. Encoding counts civil days
 * and joins them with a fraction of a day; decoding first rounds to whole milliseconds in
 * SplitValue. Before day 0 the fraction still runs forwards from midnight but is subtracted, so
 * -1.25 is 06:00 on day -1, and Join rebuilds such values. Formatting decodes the value once and
 * then walks a format or locale picture; reading moves a Scanner through the text and ends in the
 * encoders. A replaceable clock supplies the current time and the year that incomplete dates need.
 */
#include "platform/rtl/datetime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/rtlconsts.h"
#include "platform/rtl/strings.h"

namespace {

// Days from 0001-01-01 (day 0) in the proleptic Gregorian calendar.
Int64 DaysFromCivil(Int64 y, unsigned m, unsigned d) {
  // January and February count as months of the year before, which puts the leap day at the very
  // end of a year that starts in March.
  y -= m <= 2;
  // Division truncates towards zero, so negative years are shifted first to get the floor: year -1
  // belongs to era -1, not era 0.
  const Int64 era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Months are numbered from March = 0, and (153 * m + 2) / 5 is the number of days before month
  // m: 31 for April, 61 for May.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 0001-01-01 lies 306 days after 0000-03-01, where this count starts.
  return era * 146097 + static_cast<Int64>(doe) - 306;
}

// The inverse of DaysFromCivil: z is 0 for 0001-01-01 and may be negative. The two must keep the
// same 306-day offset and March-based year.
void CivilFromDays(Int64 z, Int64& y, unsigned& m, unsigned& d) {
  z += 306;
  const Int64 era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Leap days are taken out before dividing by 365. Day 1460, the leap day that closes the fourth
  // year, becomes 1459 and gives year 3; undivided by this correction it would spill into year 4.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<Int64>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  // Values 10 and 11 are January and February, which belong to the next calendar year; the line
  // below adds it.
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

// Serial day numbers of 0001-01-01 and 9999-12-31.
constexpr Int64 kMinDay = -DateDelta + 1;
constexpr Int64 kMaxDay = 2958465;

// The value split into a day (truncated towards zero) and the milliseconds of
// the time of day, after rounding the whole value to milliseconds.
struct Split {
  bool valid = false;
  Int64 day = 0;
  Int64 msec = 0;
};

// Splits -1.25 into day -1 and 21600000 ms (06:00): the milliseconds are never negative, and the
// sign stays with the day. When valid is false, day and msec must not be read as a real date; they
// are zero if the first test failed.
Split SplitValue(TDateTime v) {
  Split s;
  // This coarse limit also keeps the conversion to Int64 below in range; the exact calendar limits
  // are tested at the end.
  if (!std::isfinite(v) || std::fabs(v) > 3.0e6) return s;
  // Rounding the whole value before the split lets a time within half a millisecond of midnight
  // carry into the next day, instead of showing as 24:00 or losing the day.
  const Int64 total = static_cast<Int64>(std::nearbyint(v * MSecsPerDay));
  s.day = total / MSecsPerDay;
  s.msec = (total < 0 ? -total : total) % MSecsPerDay;
  s.valid = s.day >= kMinDay && s.day <= kMaxDay;
  return s;
}

// Day and time joined with the sign rule: a negative day takes the time away.
TDateTime Join(TDateTime day, TDateTime time) { return day >= 0 ? day + time : day - time; }

TDateTime TimeOfMSec(Int64 msec) { return static_cast<double>(msec) / MSecsPerDay; }

// Holds the one replacement clock. It is created on first use, and an empty function means that
// the system clock is used.
std::function<TDateTime()>& TestClock() {
  static std::function<TDateTime()> clock;
  return clock;
}

TDateTime SystemNow() {
  using namespace std::chrono;
  // Seconds and milliseconds are both derived from this single reading, so they cannot come from
  // different instants.
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  localtime_r(&t, &tm);
  TDateTime d = EncodeDate(static_cast<Word>(tm.tm_year + 1900), static_cast<Word>(tm.tm_mon + 1),
                           static_cast<Word>(tm.tm_mday));
  // A leap second shows as the 59th.
  const Word sec = static_cast<Word>(tm.tm_sec > 59 ? 59 : tm.tm_sec);
  return d + EncodeTime(static_cast<Word>(tm.tm_hour), static_cast<Word>(tm.tm_min), sec,
                        static_cast<Word>(ms < 0 ? 0 : ms));
}

// Goes through Now, so a replaced clock also decides how two-digit years and dates without a year
// are read.
Word CurrentYear() {
  Word y, m, d;
  DecodeDate(Now(), y, m, d);
  return y;
}

// ---------------------------------------------------------------------------
// Formatting

void AppendNumber(AnsiString& out, long value, int digits) {
  // The sign is not counted in the padding: -5 with 4 digits is written as -0005.
  AnsiString s = std::to_string(value < 0 ? -value : value);
  if (value < 0) out += '-';
  if (static_cast<int>(s.size()) < digits) out.append(digits - s.size(), '0');
  out += s;
}

// The fields that both formatters read. A value that cannot be shown has a zero date and time but
// dow 1, so that dow - 1 remains a usable index into the day names. Here dow runs from 1 for
// Sunday to 7 for Saturday.
struct Parts {
  long year;
  Word month, day, hour, min, sec, msec, dow;
};

// Days either side of day 0 that a text can show: beyond the years 1 to
// 9999 a date is written as the proleptic Gregorian date it is (year 0 and
// negative years counted astronomically, years past 9999 with all their
// digits), so that it never reads as another date.
constexpr double kShownDays = 3.6e9;

Parts DecodeAll(TDateTime v) {
  Parts p{};
  // Normal dates take the public decoder, and so do values too far out or not finite, for which it
  // yields zeros. The rest, finite values outside years 1 to 9999, are worked out below because
  // Word cannot hold a negative year.
  if (SplitValue(v).valid || !std::isfinite(v) || std::fabs(v) >= kShownDays) {
    Word year;
    DecodeDateTime(v, year, p.month, p.day, p.hour, p.min, p.sec, p.msec);
    p.year = year;
    p.dow = year == 0 ? 1 : DayOfWeek(v);
    return p;
  }
  const Int64 total = static_cast<Int64>(std::nearbyint(v * MSecsPerDay));
  const Int64 day = total / MSecsPerDay;
  Int64 ms = (total < 0 ? -total : total) % MSecsPerDay;
  Int64 y;
  unsigned m, d;
  // Serial days count from day 0 of TDateTime, CivilFromDays from 0001-01-01; adding DateDelta - 1
  // moves from the first to the second.
  CivilFromDays(day + (DateDelta - 1), y, m, d);
  p.year = static_cast<long>(y);
  p.month = static_cast<Word>(m);
  p.day = static_cast<Word>(d);
  p.msec = static_cast<Word>(ms % 1000);
  ms /= 1000;
  p.sec = static_cast<Word>(ms % 60);
  ms /= 60;
  p.min = static_cast<Word>(ms % 60);
  p.hour = static_cast<Word>(ms / 60);
  // The second % 7 makes the remainder non-negative for days far before year 1.
  p.dow = static_cast<Word>(((day + DateDelta) % 7 + 7) % 7 + 1);
  return p;
}

// True only if a second byte follows, so callers may step or copy two bytes without passing the
// end. A lead byte at the very end is handled as a single character.
bool IsLead(const AnsiString& s, std::size_t i) { return IsDBCSLeadByte(s[i]) && i + 1 < s.size(); }

// Only the text is folded to upper case, so word must be given in upper case.
bool StartsNoCase(const AnsiString& s, std::size_t i, const char* word) {
  for (std::size_t k = 0; word[k]; ++k) {
    if (i + k >= s.size()) return false;
    char a = s[i + k], b = word[k];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
    if (a != b) return false;
  }
  return true;
}

// Whether an hour at i (just past its letters) is shown on a 12-hour clock:
// an am/pm item comes before the next hour item or any other 'a'.
bool Uses12HourClock(const AnsiString& f, std::size_t i) {
  bool quoted = false;
  while (i < f.size()) {
    if (IsLead(f, i)) {
      i += 2;
      continue;
    }
    const char c = f[i];
    // The first unquoted 'a' settles the question: "h:nn am/pm" is a 12-hour format, while in "h h
    // am/pm" the first hour stops at the second and stays on 24 hours.
    if (!quoted && (c == 'a' || c == 'A'))
      return StartsNoCase(f, i, "AM/PM") || StartsNoCase(f, i, "A/P") || StartsNoCase(f, i, "AMPM");
    if (!quoted && (c == 'h' || c == 'H')) return false;
    if (c == '\'' || c == '"') quoted = !quoted;
    ++i;
  }
  return false;
}

void AppendFormat(AnsiString& out, const AnsiString& f, TDateTime v, const Parts& p, const TFormatSettings& fs,
                  int level) {
  // The last letter item seen, in upper case. Quoted text, separators and double-byte characters
  // do not change it.
  char lastToken = ' ';
  std::size_t i = 0;
  auto nested = [&](const AnsiString& inner) {
    // One level of nesting, so that a format naming itself cannot loop.
    if (level < 1) AppendFormat(out, inner, v, p, fs, level + 1);
  };
  while (i < f.size()) {
    const char starter = f[i];
    // Double-byte characters are copied whole, since their second byte can have the value of a
    // format letter.
    if (IsLead(f, i)) {
      out.append(f, i, 2);
      i += 2;
      continue;
    }
    char token = starter;
    if (token >= 'a' && token <= 'z') token = static_cast<char>(token - 32);
    if (token >= 'A' && token <= 'Z') {
      // An M right after an hour item means minutes, so "hh:mm" works like "hh:nn". The item is
      // then remembered as N, so a further M is a month again.
      if (token == 'M' && lastToken == 'H') token = 'N';
      lastToken = token;
    }
    // Runs are counted by the exact character, so "Mm" is two items of length one and not one of
    // length two.
    std::size_t count = 1;
    while (i + count < f.size() && f[i + count] == starter) ++count;
    switch (token) {
      case 'Y':
        if (count <= 2) AppendNumber(out, p.year % 100, 2);
        else AppendNumber(out, p.year, 4);
        break;
      case 'M':
        if (count <= 2) AppendNumber(out, p.month, static_cast<int>(count));
        else if (p.month >= 1 && p.month <= 12)
          out += count == 3 ? fs.ShortMonthNames[p.month - 1] : fs.LongMonthNames[p.month - 1];
        break;
      case 'D':
        // One or two letters give the number, three and four the day names, five the short date
        // and six or more the long date.
        if (count <= 2) AppendNumber(out, p.day, static_cast<int>(count));
        else if (count == 3) out += fs.ShortDayNames[p.dow - 1];
        else if (count == 4) out += fs.LongDayNames[p.dow - 1];
        else if (count == 5) nested(fs.ShortDateFormat);
        else nested(fs.LongDateFormat);
        break;
      case 'H': {
        int h = p.hour;
        // The search starts past this item's own letters. On a 12-hour clock hours 0 and 12 show
        // as 12, and 13 shows as 1.
        if (Uses12HourClock(f, i + count)) {
          h %= 12;
          if (h == 0) h = 12;
        }
        AppendNumber(out, h, count == 1 ? 1 : 2);
        break;
      }
      case 'N':
        AppendNumber(out, p.min, count == 1 ? 1 : 2);
        break;
      case 'S':
        AppendNumber(out, p.sec, count == 1 ? 1 : 2);
        break;
      case 'Z':
        AppendNumber(out, p.msec, count == 1 ? 1 : 3);
        break;
      case 'T':
        nested(count == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat);
        break;
      case 'C':
        // The general format: short date, then the long time unless the time is exactly midnight,
        // when the date stands alone.
        nested(fs.ShortDateFormat);
        if (p.hour != 0 || p.min != 0 || p.sec != 0 || p.msec != 0) {
          out += ' ';
          nested(fs.LongTimeFormat);
        }
        count = 1;
        break;
      case 'A':
        count = 1;
        if (StartsNoCase(f, i, "AM/PM")) {
          // The marker is copied from the format itself, which preserves its case: at 13:00
          // "am/pm" gives "pm" and "AM/PM" gives "PM".
          out.append(f, p.hour >= 12 ? i + 3 : i, 2);
          count = 5;
        } else if (StartsNoCase(f, i, "A/P")) {
          out += f[p.hour >= 12 ? i + 2 : i];
          count = 3;
        } else if (StartsNoCase(f, i, "AMPM")) {
          out += p.hour >= 12 ? fs.TimePMString : fs.TimeAMString;
          count = 4;
        } else {
          out += starter;
        }
        break;
      case '/':
        count = 1;
        // A separator set to the zero character writes nothing.
        if (fs.DateSeparator) out += fs.DateSeparator;
        break;
      case ':':
        count = 1;
        if (fs.TimeSeparator) out += fs.TimeSeparator;
        break;
      case '\'':
      case '"': {
        // Text runs to the same kind of quote that opened it, so the other kind can appear inside.
        // Without a closing quote it runs to the end of the format.
        std::size_t j = i + 1;
        while (j < f.size() && f[j] != starter) j += IsLead(f, j) ? 2 : 1;
        out.append(f, i + 1, std::min(j, f.size()) - (i + 1));
        count = (j < f.size() ? j + 1 : f.size()) - i;
        break;
      }
      default:
        out += starter;
        count = 1;
        break;
    }
    i += count;
  }
}

// ---------------------------------------------------------------------------
// Reading

struct Scanner {
  // A reference, so the scanned string must outlive the Scanner. The methods move pos past an item
  // only when it matches, though leading blanks stay skipped even on failure.
  const AnsiString& s;
  std::size_t pos = 0;

  void Blanks() {
    while (pos < s.size() && s[pos] == ' ') ++pos;
  }
  bool AtEnd() const { return pos >= s.size(); }
  // Reading stops once the value reaches 1000, so the result is at most 9999 and fits a Word:
  // "20240115" yields 2024 and leaves "0115". The digit count includes leading zeros, which
  // ScanDate uses to tell "05" from "0005".
  bool Number(Word& n, int& digits) {
    Blanks();
    std::size_t i = pos;
    unsigned v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && v < 1000) v = v * 10 + (s[i++] - '0');
    if (i == pos) return false;
    digits = static_cast<int>(i - pos);
    pos = i;
    n = static_cast<Word>(v);
    return true;
  }
  bool Char(char c) {
    Blanks();
    if (pos < s.size() && s[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  }
  bool String(const AnsiString& word) {
    // An empty marker in the settings must not match, or each time would appear to carry it.
    if (word.empty()) return false;
    Blanks();
    if (pos + word.size() <= s.size() && AnsiCompareText(word, s.substr(pos, word.size())) == 0) {
      pos += word.size();
      return true;
    }
    return false;
  }
};

enum class DateOrder { MDY, DMY, YMD };

// The first of the letters E, Y, M or D in the short date format decides the order, with month
// first as the fallback. Masking with 0xDF folds lower case to upper.
DateOrder GetDateOrder(const AnsiString& f) {
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (IsLead(f, i)) {
      ++i;
      continue;
    }
    switch (f[i] & 0xDF) {
      case 'E':
      case 'Y': return DateOrder::YMD;
      case 'M': return DateOrder::MDY;
      case 'D': return DateOrder::DMY;
      default: break;
    }
  }
  return DateOrder::MDY;
}

// Reads two or three numbers in the order of the short date format. It may stop before the end of
// the text, leaving a time for the caller; date is set only on success.
bool ScanDate(Scanner& sc, const TFormatSettings& fs, TDateTime& date) {
  Word n1, n2, n3 = 0, y, m, d;
  int l1, l2, l3 = 0;
  const DateOrder order = GetDateOrder(fs.ShortDateFormat);
  if (!(sc.Number(n1, l1) && sc.Char(fs.DateSeparator) && sc.Number(n2, l2))) return false;
  if (sc.Char(fs.DateSeparator)) {
    if (!sc.Number(n3, l3)) return false;
    int yearLen;
    switch (order) {
      case DateOrder::MDY: y = n3; yearLen = l3; m = n1; d = n2; break;
      case DateOrder::DMY: y = n3; yearLen = l3; m = n2; d = n1; break;
      default: y = n1; yearLen = l1; m = n2; d = n3; break;
    }
    if (yearLen <= 2) {
      // Short years fall in the hundred years starting at base. With the current year 2024 and a
      // window of 50, base is 1974: "74" gives 1974, while "73" gives 1973, which lies below base
      // and moves to 2073. A window of 0 keeps the current century.
      const int base = CurrentYear() - fs.TwoDigitYearCenturyWindow;
      int full = y + base / 100 * 100;
      if (fs.TwoDigitYearCenturyWindow > 0 && full < base) full += 100;
      y = static_cast<Word>(full);
    }
  } else {
    // With two numbers the year is the current one, and month comes before day in both the MDY and
    // YMD orders.
    y = CurrentYear();
    if (order == DateOrder::DMY) {
      d = n1;
      m = n2;
    } else {
      m = n1;
      d = n2;
    }
  }
  // One trailing separator after a full date is accepted. Blanks are skipped too, so that AtEnd
  // holds for text padded with spaces.
  sc.Char(fs.DateSeparator);
  sc.Blanks();
  return TryEncodeDate(y, m, d, date);
}

bool ScanTime(Scanner& sc, const TFormatSettings& fs, TDateTime& time) {
  int baseHour = -1;
  // The AM or PM marker may stand before or after the time. The settings' own words are tried
  // first, then the English ones.
  if (sc.String(fs.TimeAMString) || sc.String("AM")) baseHour = 0;
  else if (sc.String(fs.TimePMString) || sc.String("PM")) baseHour = 12;
  if (baseHour >= 0) sc.Blanks();
  Word hour, min = 0, sec = 0, msec = 0;
  int digits;
  if (!sc.Number(hour, digits)) return false;
  // Minutes and later parts are optional, so "8" is 08:00, but a separator must be followed by a
  // number.
  if (sc.Char(fs.TimeSeparator)) {
    if (!sc.Number(min, digits)) return false;
    if (sc.Char(fs.TimeSeparator)) {
      if (!sc.Number(sec, digits)) return false;
      if (sc.Char(fs.DecimalSeparator) && !sc.Number(msec, digits)) return false;
    }
  }
  if (baseHour < 0) {
    if (sc.String(fs.TimeAMString) || sc.String("AM")) baseHour = 0;
    else if (sc.String(fs.TimePMString) || sc.String("PM")) baseHour = 12;
  }
  if (baseHour >= 0) {
    // With a marker the hour must be 1 to 12. 12 becomes 0 before the offset is added, so 12 AM is
    // hour 0 and 12 PM is hour 12.
    if (hour == 0 || hour > 12) return false;
    if (hour == 12) hour = 0;
    hour = static_cast<Word>(hour + baseHour);
  }
  sc.Blanks();
  return TryEncodeTime(hour, min, sec, msec, time);
}

// ---------------------------------------------------------------------------
// The locale's picture language

void AppendPicture(AnsiString& out, const AnsiString& pic, TDateTime v, bool dateItems, bool timeItems) {
  // Names and markers come from the locale's settings, not from FormatSettings(), which the other
  // formatter uses by default.
  const TFormatSettings& fs = LocaleFormatSettings();
  const Parts p = DecodeAll(v);
  std::size_t i = 0;
  while (i < pic.size()) {
    const char c = pic[i];
    if (IsLead(pic, i)) {
      out.append(pic, i, 2);
      i += 2;
      continue;
    }
    if (c == '\'') {
      // Quoted text; '' is a quote, inside or outside.
      if (i + 1 < pic.size() && pic[i + 1] == '\'') {
        out += '\'';
        i += 2;
        continue;
      }
      // Inside quotes a doubled quote gives one quote and a single one ends the text: 'o''clock'
      // is written as o'clock. A missing closing quote takes the rest of the picture.
      ++i;
      while (i < pic.size()) {
        if (IsLead(pic, i)) {
          out.append(pic, i, 2);
          i += 2;
        } else if (pic[i] == '\'') {
          if (i + 1 < pic.size() && pic[i + 1] == '\'') {
            out += '\'';
            i += 2;
          } else {
            ++i;
            break;
          }
        } else {
          out += pic[i++];
        }
      }
      continue;
    }
    std::size_t count = 1;
    while (i + count < pic.size() && pic[i + count] == c) ++count;
    const int pad = count >= 2 ? 2 : 1;
    bool item = true;
    // Unlike the format strings above, letters here are case-sensitive: M is the month and m the
    // minute. Items whose flag is off fall through to the literal branch.
    if (dateItems && c == 'd') {
      if (count <= 2) AppendNumber(out, p.day, pad);
      else out += count == 3 ? fs.ShortDayNames[p.dow - 1] : fs.LongDayNames[p.dow - 1];
    } else if (dateItems && c == 'M') {
      if (count <= 2) AppendNumber(out, p.month, pad);
      else if (p.month >= 1) out += count == 3 ? fs.ShortMonthNames[p.month - 1] : fs.LongMonthNames[p.month - 1];
    } else if (dateItems && c == 'y') {
      if (count <= 2) AppendNumber(out, p.year % 100, pad);
      else AppendNumber(out, p.year, 4);
    } else if (timeItems && (c == 'h' || c == 'H')) {
      int h = p.hour;
      // The letter alone picks the clock: h is 12-hour and H is 24-hour, with or without a marker.
      if (c == 'h') {
        h %= 12;
        if (h == 0) h = 12;
      }
      AppendNumber(out, h, pad);
    } else if (timeItems && c == 'm') {
      AppendNumber(out, p.min, pad);
    } else if (timeItems && c == 's') {
      AppendNumber(out, p.sec, pad);
    } else if (timeItems && c == 't') {
      const AnsiString& word = p.hour >= 12 ? fs.TimePMString : fs.TimeAMString;
      // A single t writes just the first character of the marker, which takes two bytes if it is
      // double-byte.
      if (count >= 2) out += word;
      else if (!word.empty()) out.append(word, 0, IsLead(word, 0) ? 2 : 1);
    } else {
      item = false;
    }
    if (item) {
      i += count;
    } else {
      // Only one character is copied; the rest of its run comes round again in the outer loop.
      out += c;
      ++i;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Calendar

bool IsLeapYear(Word Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

// Returns 0 for a month outside 1 to 12, so the table is never indexed out of bounds.
Word DaysInAMonth(Word Year, Word Month) {
  static const Word kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (Month < 1 || Month > 12) return 0;
  return Month == 2 && IsLeapYear(Year) ? 29 : kDays[Month - 1];
}

// Date is written only on success. The order of the tests matters little for the result, but the
// day limit depends on both year and month because of leap years.
bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Date) {
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInAMonth(Year, Month))
    return false;
  Date = static_cast<double>(DaysFromCivil(Year, Month, Day) - (DateDelta - 1));
  return true;
}

TDateTime EncodeDate(Word Year, Word Month, Word Day) {
  TDateTime d;
  if (!TryEncodeDate(Year, Month, Day, d)) throw EConvertError(SDateEncodeError);
  return d;
}

bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Time) {
  if (Hour > 23 || Min > 59 || Sec > 59 || MSec > 999) return false;
  // The total is at most 86399999 ms, so the fraction stays below 1. 06:00 is 21600000 ms, or
  // 0.25.
  Time = TimeOfMSec(((Hour * 60 + Min) * 60 + Sec) * 1000LL + MSec);
  return true;
}

TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec) {
  TDateTime t;
  if (!TryEncodeTime(Hour, Min, Sec, MSec, t)) throw EConvertError(STimeEncodeError);
  return t;
}

bool TryEncodeDateTime(Word Year, Word Month, Word Day, Word Hour, Word Min, Word Sec, Word MSec,
                       TDateTime& Value) {
  TDateTime d, t;
  // Both parts are checked before Value is touched, so a failure leaves the caller's value as it
  // was.
  if (!TryEncodeDate(Year, Month, Day, d) || !TryEncodeTime(Hour, Min, Sec, MSec, t)) return false;
  Value = Join(d, t);
  return true;
}

TDateTime EncodeDateTime(Word Year, Word Month, Word Day, Word Hour, Word Min, Word Sec, Word MSec) {
  const TDateTime d = EncodeDate(Year, Month, Day);
  return Join(d, EncodeTime(Hour, Min, Sec, MSec));
}

void DecodeDate(TDateTime Date, Word& Year, Word& Month, Word& Day) {
  const Split s = SplitValue(Date);
  // Zeros mark a value outside years 1 to 9999; they cannot be confused with a real date, whose
  // fields start at 1.
  if (!s.valid) {
    Year = Month = Day = 0;
    return;
  }
  Int64 y;
  unsigned m, d;
  CivilFromDays(s.day + (DateDelta - 1), y, m, d);
  Year = static_cast<Word>(y);
  Month = static_cast<Word>(m);
  Day = static_cast<Word>(d);
}

void DecodeTime(TDateTime Time, Word& Hour, Word& Min, Word& Sec, Word& MSec) {
  const Split s = SplitValue(Time);
  // The milliseconds are already free of sign, so -1.25 and 1.25 both decode to 06:00. An invalid
  // value decodes to midnight.
  Int64 ms = s.valid ? s.msec : 0;
  MSec = static_cast<Word>(ms % 1000);
  ms /= 1000;
  Sec = static_cast<Word>(ms % 60);
  ms /= 60;
  Min = static_cast<Word>(ms % 60);
  Hour = static_cast<Word>(ms / 60);
}

void DecodeDateTime(TDateTime Value, Word& Year, Word& Month, Word& Day, Word& Hour, Word& Min, Word& Sec,
                    Word& MSec) {
  DecodeDate(Value, Year, Month, Day);
  DecodeTime(Value, Hour, Min, Sec, MSec);
}

Word DayOfWeek(TDateTime Date) {
  const Split s = SplitValue(Date);
  // 0001-01-01 (day 1 of the count that starts at DateDelta) was a Monday.
  const Int64 n = ((s.day + DateDelta) % 7 + 7) % 7;
  return static_cast<Word>(n + 1);
}

// Renumbers the week to run from Monday = 1 to Sunday = 7: DayOfWeek gives 2 for Monday, which
// becomes 1, and 1 for Sunday, which becomes 7.
Word DayOfTheWeek(TDateTime Date) {
  const Word d = DayOfWeek(Date);
  return d == 1 ? 7 : static_cast<Word>(d - 1);
}

TDateTime DateOf(TDateTime Value) {
  const Split s = SplitValue(Value);
  // The day comes from the rounded value, in step with TimeOf and the decoders; values outside the
  // calendar are simply truncated.
  return s.valid ? static_cast<double>(s.day) : std::trunc(Value);
}

TDateTime TimeOf(TDateTime Value) {
  const Split s = SplitValue(Value);
  return s.valid ? TimeOfMSec(s.msec) : std::fabs(Value - std::trunc(Value));
}

TDateTime IncMonth(TDateTime Value, int NumberOfMonths) {
  const Split s = SplitValue(Value);
  if (!s.valid) throw EConvertError(SDateEncodeError);
  Word y, m, d;
  DecodeDate(Value, y, m, d);
  // Months are counted from year 0, which makes year changes plain arithmetic: January 2024 less
  // one month is 24288 - 1 = 24287, that is year 2023 and remainder 11, December.
  const Int64 months = static_cast<Int64>(y) * 12 + (m - 1) + NumberOfMonths;
  // A negative total is turned into -1 so that the range test rejects it before the remainder is
  // used.
  const Int64 ny = months >= 0 ? months / 12 : -1;
  if (ny < 1 || ny > 9999) throw EConvertError(SDateEncodeError);
  const Word nm = static_cast<Word>(months % 12 + 1);
  // The day is cut to the length of the new month, so 31 January plus one month is the last day of
  // February. Going back a month does not restore the 31st.
  const Word nd = std::min<Word>(d, DaysInAMonth(static_cast<Word>(ny), nm));
  return Join(EncodeDate(static_cast<Word>(ny), nm, nd), TimeOfMSec(s.msec));
}

// Moves the day and keeps the time of day, which adding to the raw number would not do across day
// 0: -1.25 (06:00) plus 2 is 1.25 here, while the plain sum 0.75 would be 18:00.
TDateTime IncDay(TDateTime Value, int NumberOfDays) {
  const Split s = SplitValue(Value);
  if (!s.valid) throw EConvertError(SDateEncodeError);
  const Int64 day = s.day + NumberOfDays;
  if (day < kMinDay || day > kMaxDay) throw EConvertError(SDateEncodeError);
  // Day 0 runs forwards from midnight whichever side it came from.
  return Join(static_cast<double>(day), TimeOfMSec(s.msec));
}

int CompareDateTime(TDateTime A, TDateTime B) {
  // Compare the points in time, not the raw numbers: across day 0 the
  // numbers run backwards within each negative day.
  auto key = [](TDateTime v) {
    const Split s = SplitValue(v);
    // For -1.25 (06:00) and -1.75 (18:00) the keys are -64800000 and -21600000, so the morning
    // sorts first although its raw number is larger.
    return s.day * static_cast<Int64>(MSecsPerDay) + s.msec;
  };
  const Int64 a = key(A), b = key(B);
  return a < b ? -1 : a > b ? 1 : 0;
}

// Compares truncated days after rounding, so -0.5 and 0.5 are the same date: both lie on day 0.
bool SameDate(TDateTime A, TDateTime B) { return SplitValue(A).day == SplitValue(B).day; }

// ---------------------------------------------------------------------------
// Clock

TDateTime Now() {
  if (TestClock()) return TestClock()();
  return SystemNow();
}

// Date and Time each read the clock anew. Code that needs both should call Now once and split the
// result, or midnight may fall between the two calls.
TDateTime Date() { return DateOf(Now()); }

TDateTime Time() { return TimeOf(Now()); }

// The replacement stays in force for the whole program until ResetClock is called; setting an
// empty function has the same effect as a reset.
void SetClockForTests(std::function<TDateTime()> clock) { TestClock() = std::move(clock); }

void ResetClock() { TestClock() = nullptr; }

// ---------------------------------------------------------------------------
// Text

void DateTimeToString(AnsiString& Result, const AnsiString& Format, TDateTime Value) {
  Result.clear();
  const Parts p = DecodeAll(Value);
  // An empty format means "C", the short date with the long time. The nesting level starts at 0,
  // which allows the one expansion that "C" needs.
  AppendFormat(Result, Format.empty() ? AnsiString("C") : Format, Value, p, FormatSettings(), 0);
}

AnsiString FormatDateTime(const AnsiString& Format, TDateTime Value) {
  AnsiString r;
  DateTimeToString(r, Format, Value);
  return r;
}

AnsiString FormatDateTime(const AnsiString& Format, TDateTime Value, const TFormatSettings& Settings) {
  AnsiString r;
  AppendFormat(r, Format.empty() ? AnsiString("C") : Format, Value, DecodeAll(Value), Settings, 0);
  return r;
}

AnsiString DateTimeToStr(TDateTime Value, const TFormatSettings& Settings) { return FormatDateTime("", Value, Settings); }

// Five d's stand for the short date format, and "tt" in TimeToStr for the long time format, both
// taken from FormatSettings().
AnsiString DateToStr(TDateTime Value) { return FormatDateTime("ddddd", Value); }

AnsiString TimeToStr(TDateTime Value) { return FormatDateTime("tt", Value); }

AnsiString DateTimeToStr(TDateTime Value) { return FormatDateTime("", Value); }

bool TryStrToDate(const AnsiString& S, TDateTime& Value) {
  Scanner sc{S};
  TDateTime d;
  // The scan must use up the whole text, so a valid date followed by anything but blanks is
  // refused. Value changes only on success.
  if (!ScanDate(sc, FormatSettings(), d) || !sc.AtEnd()) return false;
  Value = d;
  return true;
}

bool TryStrToTime(const AnsiString& S, TDateTime& Value) {
  Scanner sc{S};
  TDateTime t;
  if (!ScanTime(sc, FormatSettings(), t) || !sc.AtEnd()) return false;
  Value = t;
  return true;
}

bool TryStrToDateTime(const AnsiString& S, TDateTime& Value) {
  const TFormatSettings& fs = FormatSettings();
  Scanner sc{S};
  TDateTime d, t = 0;
  // Tries a date alone, then a date followed by a time. If neither fits, the text is read again
  // from its start as a time, so "08:30" gives a value on day 0.
  if (ScanDate(sc, fs, d) && (sc.AtEnd() || (ScanTime(sc, fs, t) && sc.AtEnd()))) {
    // Join, not a plain sum, is needed for dates before day 0, where the time is subtracted.
    Value = Join(d, t);
    return true;
  }
  return TryStrToTime(S, Value);
}

TDateTime StrToDate(const AnsiString& S) {
  TDateTime v;
  if (!TryStrToDate(S, v)) throw EConvertError(SInvalidDate, {S});
  return v;
}

TDateTime StrToTime(const AnsiString& S) {
  TDateTime v;
  if (!TryStrToTime(S, v)) throw EConvertError(SInvalidTime, {S});
  return v;
}

TDateTime StrToDateTime(const AnsiString& S) {
  TDateTime v;
  if (!TryStrToDateTime(S, v)) throw EConvertError(SInvalidDateTime, {S});
  return v;
}

TDateTime StrToDateDef(const AnsiString& S, TDateTime Default) {
  TDateTime v;
  return TryStrToDate(S, v) ? v : Default;
}

TDateTime StrToTimeDef(const AnsiString& S, TDateTime Default) {
  TDateTime v;
  return TryStrToTime(S, v) ? v : Default;
}

TDateTime StrToDateTimeDef(const AnsiString& S, TDateTime Default) {
  TDateTime v;
  return TryStrToDateTime(S, v) ? v : Default;
}

// ---------------------------------------------------------------------------
// The locale's pictures

AnsiString GetDateFormatStr(TDateTime Value, bool LongFormat) {
  return GetDateFormatStr(Value, GetLocaleDateFormat(LongFormat));
}

AnsiString GetDateFormatStr(TDateTime Value, const AnsiString& Picture) {
  AnsiString out;
  // Only date items are active here, so a letter such as h or m is copied as it stands;
  // GetTimeFormatStr does the reverse and copies date letters.
  AppendPicture(out, Picture.empty() ? GetLocaleDateFormat(false) : Picture, Value, true, false);
  return out;
}

AnsiString GetTimeFormatStr(TDateTime Value, const AnsiString& Picture) {
  AnsiString out;
  AppendPicture(out, Picture.empty() ? GetLocaleTimeFormat() : Picture, Value, false, true);
  return out;
}
