// Dates as the file keeps them: written as ISO 8601 texts, the form SQLite's
// date functions and other programs read; read in that form and in every
// form read before (day numbers, the locale's date texts).
#pragma once
#include "platform/db/dbtypes.h"
#include "platform/rtl/types.h"

namespace pvdb {

// A date, a date-time or a time written as ISO 8601 text ("2011-11-11",
// "2011-11-11 10:30:15.250", "2011-11-11T10:30", "10:30:15"), or else in a
// form the locale reads. False for a text that is no date.
bool TryFileTextToDateTime(const AnsiString& Text, TDateTime& Value);

// The text a value of a date column of Type is written as: "YYYY-MM-DD" for
// a date, "HH:MM:SS" for a time, "YYYY-MM-DD HH:MM:SS" for a date-time, with
// ".mmm" after the seconds only when the milliseconds are not 0. A date
// column's value with a time of day, or a time column's with a day, is
// written whole, as a date-time. False for a value no such text shows (a
// year outside 1 .. 9999).
bool DateTimeToFileText(TFieldType Type, TDateTime Value, AnsiString& Text);

}  // namespace pvdb
