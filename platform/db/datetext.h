// Dates as the file keeps them: written as ISO 8601 texts, the form SQLite's
// date functions and other programs read; read in that form, in the
// locale's date texts, and as numbers by SQLite's own conventions (Julian
// day numbers, Unix seconds).
#pragma once
#include "platform/db/dbtypes.h"
#include "platform/rtl/types.h"

namespace pvdb {

// A date, a date-time or a time written as ISO 8601 text ("2011-11-11",
// "2011-11-11 10:30:15.250", "2011-11-11T10:30", "10:30:15"), or else in a
// form the locale reads. False for a text that is no date.
bool TryFileTextToDateTime(const AnsiString& Text, TDateTime& Value);

// The date a number another program wrote into a date column stands for,
// read as SQLite's date functions read it with their "auto" modifier: from
// 0 to 5373484.499999 a Julian day number (days since noon in Greenwich on
// 24 November 4714 BC), otherwise Unix seconds (since 1970-01-01 00:00:00);
// both to the millisecond. The magnitude decides, not the kind of number,
// since a column of numeric affinity keeps a whole real as an integer. No
// Julian day below 1721425.5 is a day of the years from 1: such a number is
// a day number from 1899-12-30, the form files written before kept dates
// in. False for a number that is no date of the years 1 to 9999.
bool FileNumberToDateTime(double Number, TDateTime& Value);

struct Cell;
// The date a value of a date column stands for: a text as
// TryFileTextToDateTime reads it, a number by the conventions above. False
// for a null and for a value that is no such date.
bool FileCellToDateTime(const Cell& C, TDateTime& Value);

// The text a value of a date column of Type is written as: "YYYY-MM-DD" for
// a date, "HH:MM:SS" for a time, "YYYY-MM-DD HH:MM:SS" for a date-time, with
// ".mmm" after the seconds only when the milliseconds are not 0. A date
// column's value with a time of day, or a time column's with a day, is
// written whole, as a date-time. False for a value no such text shows (a
// year outside 1 .. 9999).
bool DateTimeToFileText(TFieldType Type, TDateTime Value, AnsiString& Text);

}  // namespace pvdb
