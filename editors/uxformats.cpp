/*
 * Turns the locale's date, time and currency settings into the masks, regular expressions and
 * display formats that editors use. A format string is first parsed into a list of typed items,
 * and the width, mask, regular expression and display builders each walk that list, so they must
 * agree on how wide an item is. The controller keeps the results, and values set by the
 * application survive a recalculation. When its hidden window hears of a change in the
 * international settings, it reloads them, recalculates and then tells its listeners, in that
 * order.
 */
#include "editors/uxformats.h"

#include "editors/uxdateutils.h"
#include "editors/uxregexpr.h"
#include "platform/controls/forms.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/strings.h"
#include "platform/win/messages.h"
#include "platform/win/winuser.h"

#include <algorithm>
#include <cstring>

namespace {

// The process-wide controller. The first instance constructed puts itself here, and its destructor
// clears the pointer again, so nothing else needs to assign it.
TuxFormatController* FormatController = nullptr;

// ---- parsing a format string into items ----

struct TFormatParser {
  TuxDateTimeFormatInfo& Info;
  // HourPrefix is "12" or "24" and is fixed once, by the innermost string that supplied the hour.
  // The flag stops the enclosing string from replacing it.
  bool HourPrefixSet = false;
  AnsiString HourPrefix;

  // Neighbouring text is merged into one item and separators may repeat, but a second item of
  // another kind is dropped. "dddd, MMMM d, yyyy" keeps DDDD as its day and loses the later "d",
  // while the text around it stays and joins up as " , ".
  void Add(Byte Kind, const AnsiString& Data) {
    if (Kind == dtikText) {
      if (!Info.Items.empty() && Info.Items.back().Kind == dtikText) {
        Info.Items.back().Data += Data;
        return;
      }
    } else if (Kind != dtikDateSeparator && Kind != dtikTimeSeparator) {
      if (Info.DefinedItems[Kind]) return;  // only the first of each kind
    }
    Info.DefinedItems[Kind] = true;
    Info.Items.push_back({Kind, Data});
  }

  // Parses S in place; Level 0 is the format itself, 1 a format it names.
  bool Parse(const AnsiString& Format, int Level) {
    // A deeper reference adds nothing and still counts as success. This ends the recursion when,
    // for example, the short date format itself contains "C".
    if (Level > 1) return true;  // one level of nesting only
    const AnsiString S = Format.empty() ? AnsiString("C") : Format;
    const bool HadHour = Info.DefinedItems[dtikHour];
    // Belongs to this string alone, so a suffix in one nested format does not decide the clock of
    // an hour found in another.
    bool HasAmPm = false;
    char Prev = 0;
    std::size_t I = 0;
    const std::size_t N = S.size();
    auto RunOf = [&](char Upper) {
      std::size_t J = I;
      while (J < N && char(std::toupper(static_cast<unsigned char>(S[J]))) == Upper) ++J;
      return int(J - I);
    };
    auto StartsAt = [&](const char* Word) {
      const std::size_t L = std::strlen(Word);
      return I + L <= N && SameText(S.substr(I, L), Word);
    };
    while (I < N) {
      const char Raw = S[I];
      // The trail byte of a double-byte character may look like a letter or a quote, so the pair
      // is copied as text before either byte is interpreted.
      if (IsDBCSLeadByte(Raw) && I + 1 < N) {
        Add(dtikText, S.substr(I, 2));
        I += 2;
        Prev = 0;
        continue;
      }
      char C = char(std::toupper(static_cast<unsigned char>(Raw)));
      const bool Letter = C >= 'A' && C <= 'Z';
      // An M is minutes when the last format letter was H. In "h:mm" the colon leaves Prev alone,
      // so "mm" becomes N; Prev is then N, and a later M is a month again.
      if (C == 'M' && Prev == 'H') C = 'N';
      switch (C) {
        case '"':
        case '\'': {
          // A quote without a partner takes the rest of the string as text, and an empty pair of
          // quotes adds no item.
          const std::size_t Close = S.find(Raw, I + 1);
          const std::size_t End = Close == AnsiString::npos ? N : Close;
          if (End > I + 1) Add(dtikText, S.substr(I + 1, End - I - 1));
          I = Close == AnsiString::npos ? N : Close + 1;
          continue;
        }
        case '/':
          Add(dtikDateSeparator, "/");
          ++I;
          continue;
        case ':':
          Add(dtikTimeSeparator, ":");
          ++I;
          continue;
        // The suffixes and the AAA day names are matched as whole words before letter runs are
        // counted. AAAA has to be tested before AAA, which would match its first three letters and
        // leave the fourth as text.
        case 'A':
          if (StartsAt("AM/PM")) {
            Add(dtikTimeSuffix, S.substr(I, 5));
            I += 5;
            HasAmPm = true;
          } else if (StartsAt("A/P")) {
            Add(dtikTimeSuffix, S.substr(I, 3));
            I += 3;
            HasAmPm = true;
          } else if (StartsAt("AMPM")) {
            Add(dtikTimeSuffix, "AMPM");
            I += 4;
            HasAmPm = true;
          } else if (StartsAt("AAAA")) {
            Add(dtikDay, "DDDD");
            I += 4;
          } else if (StartsAt("AAA")) {
            Add(dtikDay, "DDD");
            I += 3;
          } else {
            Add(dtikText, S.substr(I, 1));
            ++I;
          }
          Prev = 'A';
          continue;
        case 'C': {
          ++I;
          if (!Parse(FormatSettings().ShortDateFormat, Level + 1)) return false;
          // At level 1 both nested calls return without adding anything, so the joining space is
          // left out there too.
          if (Level + 1 <= 1) Add(dtikText, " ");
          if (!Parse(FormatSettings().LongTimeFormat, Level + 1)) return false;
          Prev = 'C';
          continue;
        }
        default:
          break;
      }
      if (!Letter) {
        Add(dtikText, S.substr(I, 1));
        ++I;
        continue;
      }
      // Counts the letter as written, not C, which may have been changed from M to N. Counting N
      // in "mm" would give 0, and the same letters would be read again as a month.
      const int Run = RunOf(char(std::toupper(static_cast<unsigned char>(Raw))));
      I += std::size_t(Run);
      switch (C) {
        case 'D':
          // One to four letters are a day item, five stand for the short date format and six or
          // more for the long one.
          if (Run <= 4)
            Add(dtikDay, AnsiString(std::size_t(Run), 'D'));
          else if (!Parse(Run == 5 ? FormatSettings().ShortDateFormat : FormatSettings().LongDateFormat, Level + 1))
            return false;
          break;
        case 'E':
        case 'Y':
          Add(dtikYear, Run > 2 ? "YYYY" : "YY");
          break;
        case 'G':
          // Fails the whole parse, nested or not. The caller then empties the item list, and
          // CalculateMasks falls back to the default settings.
          return false;  // eras are not supported
        case 'H':
          // Longer runs are cut to the longest form known, so "hhh" counts as "HH". Months,
          // minutes, seconds and milliseconds are capped in the same way.
          Add(dtikHour, AnsiString(std::size_t(std::min(Run, 2)), 'H'));
          break;
        case 'M':
          Add(dtikMonth, AnsiString(std::size_t(std::min(Run, 4)), 'M'));
          break;
        case 'N':
          Add(dtikMin, AnsiString(std::size_t(std::min(Run, 2)), 'N'));
          break;
        case 'S':
          Add(dtikSec, AnsiString(std::size_t(std::min(Run, 2)), 'S'));
          break;
        case 'Z':
          Add(dtikMSec, AnsiString(std::size_t(std::min(Run, 3)), 'Z'));
          break;
        case 'T':
          if (!Parse(Run == 1 ? FormatSettings().ShortTimeFormat : FormatSettings().LongTimeFormat, Level + 1))
            return false;
          break;
        default:
          Add(dtikText, S.substr(I - std::size_t(Run), std::size_t(Run)));
          break;
      }
      Prev = C;
    }
    // The hour's clock comes from the string that held it.
    if (!HadHour && Info.DefinedItems[dtikHour] && !HourPrefixSet) {
      // With "C" and a long time format of "h:mm:ss AM/PM", the nested call sets "12" here. The
      // outer call saw no suffix itself and would set "24" if the flag did not stop it.
      HourPrefixSet = true;
      HourPrefix = HasAmPm ? "12" : "24";
    }
    return true;
  }
};

AnsiString LocaleAm() {
  const AnsiString& S = LocaleFormatSettings().TimeAMString;
  return S;
}
AnsiString LocalePm() {
  const AnsiString& S = LocaleFormatSettings().TimePMString;
  return S;
}

// Returns 0 for a one-letter suffix, 1 for a two-letter one and 2 for the locale's own strings.
// The comparison ignores case because the parser keeps the suffix as it was written.
int SuffixKind(const AnsiString& Data) {
  if (SameText(Data, "A/P")) return 0;
  if (SameText(Data, "AM/PM")) return 1;
  return 2;
}

// Three or more letters ask for a name, as in "MMM"; one or two ask for a number.
bool LongName(const AnsiString& Data) { return Data.size() > 2; }

// The backslash makes a separator such as "." literal instead of an operator. A zero character
// means no separator and gives an empty expression.
AnsiString SeparatorRegExpr(char Sep) {
  if (Sep == 0) return "";
  if (Sep == ' ') return "' '";
  return AnsiString("\\") + Sep;
}

}  // namespace

// Info is reset at the start and is left empty on failure, so a caller never sees a half-parsed
// list.
bool uxParseDateTimeFormat(const AnsiString& Format, TuxDateTimeFormatInfo& Info) {
  Info = TuxDateTimeFormatInfo();
  TFormatParser P{Info, false, {}};
  if (!P.Parse(Format, 0)) {
    Info = TuxDateTimeFormatInfo();
    return false;
  }
  auto Hour = std::find_if(Info.Items.begin(), Info.Items.end(), [](auto& It) { return It.Kind == dtikHour; });
  if (Hour != Info.Items.end()) {
    // Puts the clock in front of the hour, so "HH" becomes "12HH" or "24HH". uxGetTimeRegExprMask
    // reads this prefix to choose the hour range.
    Hour->Data = P.HourPrefix + Hour->Data;
  } else if (Info.DefinedItems[dtikTimeSuffix]) {
    // A suffix means nothing without an hour. Its flag is cleared along with the items so that
    // DefinedItems still matches the list.
    Info.Items.erase(std::remove_if(Info.Items.begin(), Info.Items.end(),
                                    [](auto& It) { return It.Kind == dtikTimeSuffix; }),
                     Info.Items.end());
    Info.DefinedItems[dtikTimeSuffix] = false;
  }
  return true;
}

// Widths are those of the edited text, not of the format letters: a single "d" takes 2 places and
// "MMMM" takes 3. They must match the places uxGetStandardMask emits, or positions found in the
// text would point at the wrong item.
int uxGetFormatItemWidth(const TuxDateTimeFormatItem& Item) {
  switch (Item.Kind) {
    case dtikText:
      return int(Item.Data.size());
    case dtikYear:
      return Item.Data == "YY" ? 2 : 4;
    case dtikMonth:
    case dtikDay:
      return LongName(Item.Data) ? 3 : 2;
    case dtikHour:
    case dtikMin:
    case dtikSec:
      return 2;
    case dtikTimeSuffix:
      switch (SuffixKind(Item.Data)) {
        case 0: return 1;
        case 1: return 2;
        // Room for the longer of the two strings, so that either one fits.
        default: return int(std::max(LocaleAm().size(), LocalePm().size()));
      }
    case dtikDateSeparator:
    case dtikTimeSeparator:
      return 1;
    default:
      return 0;
  }
}

// Pos counts from 1. For "MM/DD/YYYY" and Pos 3, the month covers 1 to 2 and is passed over, then
// the separator is found with start 3 and width 1. Items of width 0, such as milliseconds, are
// never found, and Item is left untouched when the result is false.
bool uxFindFormatItemAtPos(const TuxDateTimeFormatInfo& Info, int Pos, TuxDateTimeFormatItemInfo& Item) {
  if (Pos <= 0 || Info.Items.empty()) return false;
  int Start = 1;
  for (const TuxDateTimeFormatItem& It : Info.Items) {
    const int W = uxGetFormatItemWidth(It);
    if (Start + W > Pos) {
      Item.Kind = It.Kind;
      Item.ItemStart = Start;
      Item.ItemWidth = W;
      Item.TimeSuffixKind = It.Kind == dtikTimeSuffix ? SuffixKind(It.Data) : 0;
      return true;
    }
    Start += W;
  }
  return false;
}

// Builds a fixed-width mask in which each item fills the places given by uxGetFormatItemWidth.
// "M/d/yyyy" as a date gives "!99/99/9999;1; ". An empty item list gives an empty mask.
AnsiString uxGetStandardMask(const TuxDateTimeFormatInfo& Info, TuxMaskKind Kind) {
  if (Info.Items.empty()) return "";
  AnsiString M = Kind == mkTime ? "" : "!";
  for (const TuxDateTimeFormatItem& It : Info.Items) {
    switch (It.Kind) {
      case dtikText:
        for (std::size_t I = 0; I < It.Data.size();) {
          const int L = CharLength(It.Data, I);
          // Each text character is escaped so that it is not read as a mask code. A double-byte
          // character gets one backslash for the pair, since splitting it would corrupt it.
          M += "\\" + It.Data.substr(I, std::size_t(L));
          I += std::size_t(L);
        }
        break;
      case dtikYear:
        M += It.Data == "YY" ? "99" : "9999";
        break;
      case dtikMonth:
      case dtikDay:
        M += LongName(It.Data) ? "lll" : "99";
        break;
      case dtikHour:
      case dtikMin:
      case dtikSec:
        M += Kind == mkTime ? "00" : "99";
        break;
      case dtikTimeSuffix:
        M += AnsiString(std::size_t(uxGetFormatItemWidth(It)), 'c');
        break;
      case dtikDateSeparator:
        M += "/";
        break;
      case dtikTimeSeparator:
        M += ":";
        break;
      default:
        break;
    }
  }
  return M + (Kind == mkTime ? ";1;0" : ";1; ");
}

// Puts runs of text in single quotes and writes an apostrophe outside them as \'. For "o'clock"
// the open quote is closed, the apostrophe escaped and a new quote opened, giving 'o'\''clock'.
// Empty text gives an empty result.
AnsiString uxQuoteRegExprText(const AnsiString& Text) {
  AnsiString R;
  bool Open = false;
  for (std::size_t I = 0; I < Text.size();) {
    const int L = CharLength(Text, I);
    if (L == 1 && Text[I] == '\'') {
      if (Open) R += "'";
      Open = false;
      R += "\\'";
    } else {
      if (!Open) R += "'";
      Open = true;
      R += Text.substr(I, std::size_t(L));
    }
    I += std::size_t(L);
  }
  if (Open) R += "'";
  return R;
}

// Builds the expression for the date part only; time items in the list are skipped. Numbers may be
// typed without their leading zero, unlike in the fixed-width mask.
AnsiString uxGetDateRegExprMask(const TuxDateTimeFormatInfo& Info) {
  const TFormatSettings& FS = FormatSettings();
  AnsiString M;
  for (const TuxDateTimeFormatItem& It : Info.Items) {
    switch (It.Kind) {
      case dtikText:
        M += uxQuoteRegExprText(It.Data);
        break;
      case dtikYear:
        M += It.Data == "YY" ? "\\d\\d" : "\\d\\d\\d\\d";
        break;
      case dtikMonth: {
        // A month can be typed as a number from 1 to 12 or as a name. The long names are used only
        // when the format has four letters, the short ones otherwise.
        M += "((0?[1-9]|1[012])|(";
        for (int I = 0; I < 12; ++I) {
          if (I > 0) M += "|";
          M += uxQuoteRegExprText(It.Data.size() == 4 ? FS.LongMonthNames[I] : FS.ShortMonthNames[I]);
        }
        M += "))";
        break;
      }
      case dtikDay:
        // Accepts 1 to 31 with an optional leading zero: the first branch covers 1-9, 11-19 and
        // 21-29, the second 10, 20 and 30. "0", "00" and "32" do not match. Whether the month has
        // that day is not checked here.
        M += "([012]?[1-9]|[123]0|31)";
        break;
      case dtikDateSeparator:
        M += SeparatorRegExpr(LocaleFormatSettings().DateSeparator);
        break;
      default:
        break;
    }
  }
  return M;
}

AnsiString uxGetTimeRegExprMask(const TuxDateTimeFormatInfo& Info) {
  AnsiString M;
  for (const TuxDateTimeFormatItem& It : Info.Items) {
    switch (It.Kind) {
      case dtikText:
        M += uxQuoteRegExprText(It.Data);
        break;
      case dtikHour:
        // The prefix set by uxParseDateTimeFormat picks the range: "12HH" takes 1 to 12, so 0 and
        // 13 are refused, and "24HH" takes 0 to 23.
        M += It.Data.rfind("12", 0) == 0 ? "(0?[1-9]|1[012])" : "([01]?\\d|2[0-3])";
        break;
      case dtikMin:
      case dtikSec:
        M += "[0-5]?\\d";
        break;
      case dtikTimeSuffix:
        switch (SuffixKind(It.Data)) {
          case 0: M += "(A|P)?"; break;
          case 1: M += "(AM|PM)?"; break;
          default: {
            const AnsiString Am = LocaleAm(), Pm = LocalePm();
            // Both strings are offered only if both exist, because an empty alternative would make
            // a useless branch. With one of them the group holds that one, and with neither
            // nothing is added. The suffix is optional either way.
            if (!Am.empty() && !Pm.empty())
              M += "(" + uxQuoteRegExprText(Am) + "|" + uxQuoteRegExprText(Pm) + ")?";
            else if (!Am.empty() || !Pm.empty())
              M += "(" + uxQuoteRegExprText(Am.empty() ? Pm : Am) + ")?";
            break;
          }
        }
        break;
      case dtikTimeSeparator:
        M += SeparatorRegExpr(LocaleFormatSettings().TimeSeparator);
        break;
      default:
        break;
    }
  }
  return M;
}

// Writes numbers with two digits and names with three letters, so that the displayed text lines up
// with the standard mask. "M/d/yyyy" becomes "mm/dd/yyyy", and "MMMM" is shortened to "mmm".
AnsiString uxGetDisplayFormat(const TuxDateTimeFormatInfo& Info) {
  AnsiString F;
  for (const TuxDateTimeFormatItem& It : Info.Items) {
    switch (It.Kind) {
      case dtikText:
        F += "'" + It.Data + "'";
        break;
      case dtikYear:
        F += LowerCase(It.Data);
        break;
      case dtikMonth:
        F += LongName(It.Data) ? "mmm" : "mm";
        break;
      case dtikDay:
        F += LongName(It.Data) ? "ddd" : "dd";
        break;
      case dtikHour:
        F += "hh";
        break;
      case dtikMin:
        F += "nn";
        break;
      case dtikSec:
        F += "ss";
        break;
      case dtikTimeSuffix:
        F += LowerCase(It.Data);
        break;
      case dtikDateSeparator:
        F += "/";
        break;
      case dtikTimeSeparator:
        F += ":";
        break;
      default:
        break;
    }
  }
  return F;
}

// Returns a positive and a negative section joined by a semicolon. With symbol "$", two decimals,
// CurrencyFormat 0 and NegCurrFormat 1, the number is ",0.00" and the result is "$,0.00;-$,0.00".
AnsiString uxGetCurrencyFormat() {
  const TFormatSettings& FS = LocaleFormatSettings();
  const AnsiString Number = ",0." + AnsiString(FS.CurrencyDecimals, '0');
  AnsiString Symbol;
  for (std::size_t I = 0; I < FS.CurrencyString.size();) {
    const int L = CharLength(FS.CurrencyString, I);
    const char C = FS.CurrencyString[I];
    // A comma or period in the symbol would be taken for a digit separator of the number format,
    // so it is quoted: "kr." becomes "kr'.'".
    if (L == 1 && (C == ',' || C == '.'))
      Symbol += AnsiString("'") + C + "'";
    else
      Symbol += FS.CurrencyString.substr(I, std::size_t(L));
    I += std::size_t(L);
  }
  AnsiString Positive;
  if (Symbol.empty()) {
    // Without a symbol the amount still shows, as a plain number.
    Positive = Number;
  } else {
    switch (FS.CurrencyFormat) {
      case 0: Positive = Symbol + Number; break;
      case 1: Positive = Number + Symbol; break;
      case 2: Positive = Symbol + " " + Number; break;
      case 3: Positive = Number + " " + Symbol; break;
      default: break;
    }
  }
  // The sixteen negative patterns; '$' stands for the symbol, '1' for the number.
  static const char* const Negative[16] = {"($1)", "-$1",  "$-1",  "$1-",  "(1$)",  "-1$",   "1-$",   "1$-",
                                           "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
  AnsiString Neg;
  // The bound keeps the index inside the table; a larger value leaves the negative section empty.
  // The symbol is appended to Neg and not scanned again, so a "1" or "$" inside it is not
  // replaced.
  if (FS.NegCurrFormat <= 15)
    for (const char* P = Negative[FS.NegCurrFormat]; *P; ++P) {
      if (*P == '$') Neg += Symbol;
      else if (*P == '1') Neg += Number;
      else Neg += *P;
    }
  return Positive + ";" + Neg;
}

// ---- the controller ----

TuxFormatController::TuxFormatController() {
  if (!FormatController) FormatController = this;
  GetFormats();
}

TuxFormatController::~TuxFormatController() {
  if (FWindow) DeallocateHWnd(FWindow);
  FWindow = nullptr;
  // Another instance may be the process-wide one, so the pointer is cleared only if it refers to
  // this object.
  if (FormatController == this) FormatController = nullptr;
}

// Recalculates everything from the current settings, except values whose FAssigned flag shows that
// they were set explicitly. It runs at construction and again after each change of the
// international settings.
void TuxFormatController::GetFormats() {
  if (!FormatController) FormatController = this;
  if (!FAssignedCurrencyFormat) CurrencyFormat = uxGetCurrencyFormat();
  // Shifts the locale's day number by one and wraps it, so 0 becomes 1 and 6 becomes 0.
  if (!FAssignedStartOfWeek) StartOfWeek = Byte((LocaleFormatSettings().FirstDayOfWeek + 1) % 7);
  CalculateMasks(true);
  // Single "d" and "M" are doubled so that the edit format has fixed widths.
  const AnsiString& S = FMaskDateFormat;
  // Has to follow CalculateMasks, which decides whether FMaskDateFormat is the locale's format or
  // a standard one.
  DateEditFormat.clear();
  for (std::size_t I = 0; I < S.size(); ++I) {
    const char C = S[I];
    DateEditFormat += C;
    // A letter is doubled only if neither neighbour is the same letter. "M/d/yyyy" becomes
    // "MM/dd/yyyy", while an existing "dd" is left as it is.
    if ((C == 'd' || C == 'M') && (I == 0 || S[I - 1] != C) && (I + 1 >= S.size() || S[I + 1] != C))
      DateEditFormat += C;
  }
}

namespace {
// Tries the compiler on the text and throws the result away. Only a syntax error counts as false;
// other exceptions pass through to the caller.
bool RegExprCompiles(const AnsiString& Text) {
  TuxRegExpr Expr;
  TStringStream Stream(Text);
  try {
    Expr.Compile(&Stream);
  } catch (const EuxRegExprError&) {
    return false;
  }
  return true;
}
}  // namespace

void TuxFormatController::CalculateMasks(bool WithSmartDateWords) {
  const TFormatSettings& FS = FormatSettings();
  if (CalculateMasksFrom(FS.ShortDateFormat, FS.LongTimeFormat, WithSmartDateWords)) return;
  // A locale format no mask can express (an era, no date at all, a lone
  // lead byte): the standard formats stand in for it.
  const TFormatSettings& Std = DefaultFormatSettings();
  if (CalculateMasksFrom(Std.ShortDateFormat, Std.LongTimeFormat, WithSmartDateWords)) return;
  // Not even those (separators no mask can hold): no masks; the editors
  // take their own defaults.
  DateFormatInfo = TimeFormatInfo = DateTimeFormatInfo = TuxDateTimeFormatInfo();
  // Still set when there are no masks, because GetFormats goes on to build DateEditFormat from it.
  FMaskDateFormat = Std.ShortDateFormat;
  DateEditMask.clear();
  if (!FAssignedStandardDateEditMask) StandardDateEditMask.clear();
  if (!FAssignedRegExprDateEditMask) RegExprDateEditMask.clear();
  if (!FAssignedRegExprDateTimeEditMask) RegExprDateTimeEditMask.clear();
  if (!FAssignedStandardDateTimeEditMask) StandardDateTimeEditMask.clear();
  MaskedDateEditFormat.clear();
  MaskedDateTimeEditFormat.clear();
}

// Parses and test-compiles into local variables first and writes the fields only once nothing can
// be refused. A false result therefore leaves the previous state intact, and CalculateMasks can
// try the next pair of formats.
bool TuxFormatController::CalculateMasksFrom(const AnsiString& DateFormat, const AnsiString& TimeFormat,
                                             bool WithSmartDateWords) {
  TuxDateTimeFormatInfo DateInfo, TimeInfo, DateTimeInfo;
  if (!uxParseDateTimeFormat(DateFormat, DateInfo) || !uxParseDateTimeFormat(TimeFormat, TimeInfo) ||
      !uxParseDateTimeFormat(DateFormat + " " + TimeFormat, DateTimeInfo))
    return false;
  // A date cannot be entered completely unless the format has a year, a month and a day.
  if (!DateInfo.DefinedItems[dtikYear] || !DateInfo.DefinedItems[dtikMonth] || !DateInfo.DefinedItems[dtikDay])
    return false;
  const AnsiString DateExpr = uxGetDateRegExprMask(DateInfo);
  // The time is an optional group after a space, so a date alone also matches.
  const AnsiString DateTimeExpr = DateExpr + " ' '(" + uxGetTimeRegExprMask(TimeInfo) + ")?";
  if (!RegExprCompiles(DateExpr) || !RegExprCompiles(DateTimeExpr)) return false;
  DateFormatInfo = DateInfo;
  TimeFormatInfo = TimeInfo;
  DateTimeFormatInfo = DateTimeInfo;
  FMaskDateFormat = DateFormat;
  // DateEditMask always follows the calculated format, even when the application has assigned its
  // own StandardDateEditMask.
  DateEditMask = uxGetStandardMask(DateFormatInfo, mkDate);
  if (!FAssignedStandardDateEditMask) StandardDateEditMask = DateEditMask;
  if (!FAssignedRegExprDateEditMask) {
    RegExprDateEditMask = DateExpr;
    if (WithSmartDateWords) uxAddSmartDateWords(RegExprDateEditMask, false);
  }
  if (!FAssignedRegExprDateTimeEditMask) {
    RegExprDateTimeEditMask = DateTimeExpr;
    if (WithSmartDateWords) uxAddSmartDateWords(RegExprDateTimeEditMask, true);
  }
  if (!FAssignedStandardDateTimeEditMask) StandardDateTimeEditMask = uxGetStandardMask(DateTimeFormatInfo, mkDateTime);
  MaskedDateEditFormat = uxGetDisplayFormat(DateFormatInfo);
  MaskedDateTimeEditFormat = uxGetDisplayFormat(DateTimeFormatInfo);
  return true;
}

// Gives the length of the fully filled edit text, which for "M/d/yyyy" is 2+1+2+1+4 = 10. Text
// items count in bytes.
int TuxFormatController::GetFormatTextLength(const TuxDateTimeFormatInfo& Info) const {
  int L = 0;
  for (const TuxDateTimeFormatItem& It : Info.Items) L += uxGetFormatItemWidth(It);
  return L;
}

// The flag makes the value permanent: GetFormats no longer overwrites it when the settings change.
// Listeners are not notified from here. The setters below work the same way.
void TuxFormatController::SetCurrencyFormat(const AnsiString& Value) {
  CurrencyFormat = Value;
  FAssignedCurrencyFormat = true;
}
void TuxFormatController::SetRegExprDateEditMask(const AnsiString& Value) {
  RegExprDateEditMask = Value;
  FAssignedRegExprDateEditMask = true;
}
void TuxFormatController::SetRegExprDateTimeEditMask(const AnsiString& Value) {
  RegExprDateTimeEditMask = Value;
  FAssignedRegExprDateTimeEditMask = true;
}
void TuxFormatController::SetStandardDateEditMask(const AnsiString& Value) {
  StandardDateEditMask = Value;
  FAssignedStandardDateEditMask = true;
}
void TuxFormatController::SetStandardDateTimeEditMask(const AnsiString& Value) {
  StandardDateTimeEditMask = Value;
  FAssignedStandardDateTimeEditMask = true;
}
void TuxFormatController::SetStartOfWeek(Byte Value) {
  StartOfWeek = Byte(Value % 7);
  FAssignedStartOfWeek = true;
}

// Null and repeated listeners are ignored, so each one is notified once. Only the pointer is kept,
// so a listener must remove itself before it is destroyed.
void TuxFormatController::AddListener(IuxFormatControllerListener* Listener) {
  if (!Listener || std::find(FListeners.begin(), FListeners.end(), Listener) != FListeners.end()) return;
  FListeners.push_back(Listener);
  // The window that receives the system's messages exists only while there are listeners. Without
  // one, a settings change does not trigger a recalculation.
  if (!FWindow) FWindow = AllocateHWnd([this](TMessage& M) { WndProc(M); });
}

// Removing a listener that is not in the list does no harm. The last one to leave takes the window
// with it.
void TuxFormatController::RemoveListener(IuxFormatControllerListener* Listener) {
  FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), Listener), FListeners.end());
  if (FListeners.empty() && FWindow) {
    DeallocateHWnd(FWindow);
    FWindow = nullptr;
  }
}

void TuxFormatController::NotifyFormatChanged() {
  // A listener may leave the list while it hears of the change.
  const std::vector<IuxFormatControllerListener*> Copy = FListeners;
  // The copy keeps the loop valid while the list changes, and the check against the live list
  // skips a listener that was removed, and perhaps destroyed, by an earlier one. Listeners added
  // meanwhile are not told in this round.
  for (IuxFormatControllerListener* L : Copy)
    if (std::find(FListeners.begin(), FListeners.end(), L) != FListeners.end()) L->FormatChanged();
}

// Works like NotifyFormatChanged, but reaches only listeners that also implement the second
// interface.
void TuxFormatController::NotifyTimeChanged() {
  const std::vector<IuxFormatControllerListener*> Copy = FListeners;
  for (IuxFormatControllerListener* L : Copy)
    if (std::find(FListeners.begin(), FListeners.end(), L) != FListeners.end())
      if (auto* L2 = dynamic_cast<IuxFormatControllerListener2*>(L)) L2->TimeChanged();
}

void TuxFormatController::WndProc(TMessage& Message) {
  try {
    if (Message.Msg == WM_WININICHANGE) {
      const char* Section = reinterpret_cast<const char*>(Message.LParam);
      // The message is also sent for other settings, and its section name may be null, so that is
      // tested before the comparison.
      if (Message.WParam == 0 && Section && SameText(Section, "intl")) {
        // The order matters: the settings are reloaded first, the masks are built from them, and
        // only then do listeners read the new formats.
        GetFormatSettings();
        GetFormats();
        NotifyFormatChanged();
      }
      Message.Result = 0;
      return;
    }
    if (Message.Msg == WM_TIMECHANGE) {
      NotifyTimeChanged();
      Message.Result = 0;
      return;
    }
    Message.Result = DefWindowProcA(FWindow, Message.Msg, Message.WParam, Message.LParam);
  } catch (...) {
    // An exception must not leave a window procedure and unwind through system code, so it is
    // handed to the application here.
    if (Application) Application->HandleException(this);
  }
}

TuxFormatController* uxGetFormatController() {
  // The result of new is not stored because the constructor itself sets FormatController.
  if (!FormatController) new TuxFormatController();
  return FormatController;
}

void uxInitFormatController() { uxGetFormatController(); }

// Deleting null is harmless, and the destructor clears the pointer. A later call of
// uxGetFormatController would therefore create a new controller.
void uxDoneFormatController() { delete FormatController; }

bool uxFormatControllerExists() { return FormatController != nullptr; }
