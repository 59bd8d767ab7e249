#include "platform/db/datetext.h"

#include <cmath>
#include <cstdio>

#include "platform/db/db.h"
#include "platform/rtl/datetime.h"

namespace pvdb {

namespace {

// Exactly N digits at Pos of S; Pos moves past them.
bool IsoDigits(const AnsiString& S, size_t& Pos, int N, int& Out) {
  if (Pos + static_cast<size_t>(N) > S.size()) return false;
  Out = 0;
  for (int k = 0; k < N; ++k) {
    const char c = S[Pos + static_cast<size_t>(k)];
    if (c < '0' || c > '9') return false;
    Out = Out * 10 + (c - '0');
  }
  Pos += static_cast<size_t>(N);
  return true;
}

// HH:MM[:SS[.fraction]] at Pos, to the end of S.
bool IsoTime(const AnsiString& S, size_t Pos, TDateTime& Time) {
  int h, n, s = 0, ms = 0;
  if (!IsoDigits(S, Pos, 2, h) || Pos >= S.size() || S[Pos++] != ':' || !IsoDigits(S, Pos, 2, n)) return false;
  if (Pos < S.size() && S[Pos] == ':') {
    ++Pos;
    if (!IsoDigits(S, Pos, 2, s)) return false;
    if (Pos < S.size() && S[Pos] == '.') {
      ++Pos;
      // The fraction of a second, to the millisecond.
      double scale = 100, frac = 0;
      const size_t start = Pos;
      for (; Pos < S.size() && S[Pos] >= '0' && S[Pos] <= '9'; ++Pos, scale /= 10) frac += (S[Pos] - '0') * scale;
      if (Pos == start) return false;
      ms = static_cast<int>(std::nearbyint(frac));
      if (ms > 999) ms = 999;
    }
  }
  if (Pos != S.size()) return false;
  return TryEncodeTime(static_cast<Word>(h), static_cast<Word>(n), static_cast<Word>(s), static_cast<Word>(ms), Time);
}

bool IsoToDateTime(const AnsiString& S, TDateTime& Value) {
  size_t pos = 0;
  int y, m, d;
  if (IsoDigits(S, pos, 4, y) && pos < S.size() && S[pos] == '-') {
    ++pos;
    if (!IsoDigits(S, pos, 2, m) || pos >= S.size() || S[pos++] != '-' || !IsoDigits(S, pos, 2, d)) return false;
    TDateTime date;
    if (!TryEncodeDate(static_cast<Word>(y), static_cast<Word>(m), static_cast<Word>(d), date)) return false;
    if (pos == S.size()) {
      Value = date;
      return true;
    }
    if (S[pos] != ' ' && S[pos] != 'T') return false;
    TDateTime time;
    if (!IsoTime(S, pos + 1, time)) return false;
    // A day before the count's start takes its time away, as day numbers do.
    Value = date >= 0 ? date + time : date - time;
    return true;
  }
  return IsoTime(S, 0, Value);
}

constexpr Int64 kMsPerDay = 86400000;
// 1899-12-30 00:00, where the day count starts, in milliseconds from the
// start of the Julian day count, and 1970-01-01 in milliseconds from it.
constexpr Int64 kZeroJulianMs = 2415018 * kMsPerDay + kMsPerDay / 2;
constexpr Int64 kUnixZeroMs = 25569 * kMsPerDay;
// The first and last millisecond of the years 1 to 9999, counted from 1899-12-30.
constexpr Int64 kFirstMs = -693593 * kMsPerDay;
constexpr Int64 kLastMs = 2958466 * kMsPerDay - 1;

// The date-time a count of milliseconds from 1899-12-30 stands for: the day
// before the count's start keep their time apart from their day, as day
// numbers do.
bool MsToDateTime(Int64 Ms, TDateTime& Value) {
  if (Ms < kFirstMs || Ms > kLastMs) return false;
  Int64 day = Ms / kMsPerDay, ms = Ms % kMsPerDay;
  if (ms < 0) {
    --day;
    ms += kMsPerDay;
  }
  const double time = static_cast<double>(ms) / kMsPerDay;
  Value = day >= 0 ? static_cast<double>(day) + time : static_cast<double>(day) - time;
  return true;
}

}  // namespace

bool FileNumberToDateTime(double Number, TDateTime& Value) {
  if (Number >= 1721425.5 && Number < 5373484.5)
    return MsToDateTime(static_cast<Int64>(std::llround(Number * kMsPerDay)) - kZeroJulianMs, Value);
  if (Number >= 0 && Number < 1721425.5) return MsToDateTime(static_cast<Int64>(std::llround(Number * kMsPerDay)), Value);
  if (Number >= -210866760000.0 && Number <= 253402300799.0)
    return MsToDateTime(static_cast<Int64>(std::llround(Number * 1000)) + kUnixZeroMs, Value);
  return false;  // NaN too
}

bool FileCellToDateTime(const Cell& C, TDateTime& Value) {
  switch (C.kind) {
    case Cell::Int: return FileNumberToDateTime(static_cast<double>(C.i), Value);
    case Cell::Float: return FileNumberToDateTime(C.d, Value);
    case Cell::Text:
    case Cell::Blob: return TryFileTextToDateTime(C.s, Value);
    default: return false;
  }
}

bool TryFileTextToDateTime(const AnsiString& Text, TDateTime& Value) {
  return IsoToDateTime(Text, Value) || TryStrToDateTime(Text, Value);
}

bool DateTimeToFileText(TFieldType Type, TDateTime Value, AnsiString& Text) {
  if (!std::isfinite(Value) || std::fabs(Value) > 3.0e6) return false;
  Word y, m, d, h, n, s, ms;
  DecodeDateTime(Value, y, m, d, h, n, s, ms);
  if (y < 1 || y > 9999) return false;
  const double msecs = std::nearbyint(Value * 86400000.0);
  const bool dayOnly = h == 0 && n == 0 && s == 0 && ms == 0;
  const bool timeOnly = msecs >= 0 && msecs < 86400000.0;
  char buf[40];
  int len;
  if (Type == ftDate && dayOnly)
    len = std::snprintf(buf, sizeof buf, "%04u-%02u-%02u", y, m, d);
  else if (Type == ftTime && timeOnly)
    len = std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", h, n, s);
  else
    len = std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u", y, m, d, h, n, s);
  if (ms != 0) len += std::snprintf(buf + len, sizeof buf - static_cast<size_t>(len), ".%03u", ms);
  Text.assign(buf, static_cast<size_t>(len));
  return true;
}

}  // namespace pvdb
