// The data layer's message and display texts. Every text shown or raised
// passes through uxTranslateString (framework/uxclasses.h) first.
#pragma once

// Streams (the platform's texts, raised as its stream error classes)
inline constexpr const char* uxSStreamReadError = "Stream read error";
// Each constant points to a string literal, which lasts as long as the program, so a holder need
// not copy the text.
inline constexpr const char* uxSStreamWriteError = "Stream write error";

// Data controller
inline constexpr const char* uxSRecordIndexError = "RecordIndex out of range";
// The three range texts have no placeholder, so the offending index does not appear in the
// message.
inline constexpr const char* uxSItemIndexError = "ItemIndex out of range";
inline constexpr const char* uxSRowIndexError = "RowIndex out of range";
inline constexpr const char* uxSItemExists = "Item already exists";
inline constexpr const char* uxSKeyFieldNotFound = "Key Field not found";
// A value that could not be read as its field's type on loading (UTF-8): the
// record number, the field's name and the text the file holds there.
inline constexpr const char* uxSUnreadValue = "第 %d 条记录的“%s”字段中的“%s”不是该字段类型的值，按原文显示。";
// Reads as a condition, not a sentence: it names the state in which the field's parent field is
// already set.
inline constexpr const char* uxSParentFieldAssigned = "ADataField.FParentField <> nil";
inline constexpr const char* uxSNotGridMode = "DataController not in GridMode";
inline constexpr const char* uxSDetailFilterControllerNotFound = "DetailFilterController not found";

// Filter display texts
inline constexpr const char* uxSFilterOperatorEqual = "equals";
// The comparison texts are phrases that read between a field's name and a value, as in "Price does
// not equal 5". The negative forms are spelled out in full, not put together from
// uxSFilterNotCaption.
inline constexpr const char* uxSFilterOperatorNotEqual = "does not equal";
inline constexpr const char* uxSFilterOperatorLess = "is less than";
inline constexpr const char* uxSFilterOperatorLessEqual = "is less than or equal to";
inline constexpr const char* uxSFilterOperatorGreater = "is greater than";
inline constexpr const char* uxSFilterOperatorGreaterEqual = "is greater than or equal to";
inline constexpr const char* uxSFilterOperatorLike = "like";
inline constexpr const char* uxSFilterOperatorNotLike = "not like";
inline constexpr const char* uxSFilterOperatorBeginsWith = "begins with";
inline constexpr const char* uxSFilterOperatorDoesNotBeginWith = "does not begin with";
inline constexpr const char* uxSFilterOperatorEndsWith = "ends with";
inline constexpr const char* uxSFilterOperatorDoesNotEndWith = "does not end with";
inline constexpr const char* uxSFilterOperatorContains = "contains";
inline constexpr const char* uxSFilterOperatorDoesNotContain = "does not contain";
// Takes two values to complete, where the comparisons above take one.
inline constexpr const char* uxSFilterOperatorBetween = "between";
inline constexpr const char* uxSFilterOperatorNotBetween = "not between";
inline constexpr const char* uxSFilterOperatorInList = "in";
inline constexpr const char* uxSFilterOperatorNotInList = "not in";
// From here to "is future" the text names the period itself, so the phrase is complete without a
// value after it.
inline constexpr const char* uxSFilterOperatorYesterday = "is yesterday";
inline constexpr const char* uxSFilterOperatorToday = "is today";
inline constexpr const char* uxSFilterOperatorTomorrow = "is tomorrow";
// Day counts and calendar units have separate texts (7 days and week, 14 days and two weeks, 30
// days and month), so rewording one leaves its neighbour as it was.
inline constexpr const char* uxSFilterOperatorLast7Days = "is last 7 days";
inline constexpr const char* uxSFilterOperatorLastWeek = "is last week";
inline constexpr const char* uxSFilterOperatorLast14Days = "is last 14 days";
inline constexpr const char* uxSFilterOperatorLastTwoWeeks = "is last two weeks";
inline constexpr const char* uxSFilterOperatorLast30Days = "is last 30 days";
inline constexpr const char* uxSFilterOperatorLastMonth = "is last month";
inline constexpr const char* uxSFilterOperatorLastYear = "is last year";
inline constexpr const char* uxSFilterOperatorInPast = "is past";
inline constexpr const char* uxSFilterOperatorThisWeek = "is this week";
inline constexpr const char* uxSFilterOperatorThisMonth = "is this month";
inline constexpr const char* uxSFilterOperatorThisYear = "is this year";
// The "next" texts follow the same order as the "last" ones, from 7 days up to the year, and close
// with "is future" as those close with "is past".
inline constexpr const char* uxSFilterOperatorNext7Days = "is next 7 days";
inline constexpr const char* uxSFilterOperatorNextWeek = "is next week";
inline constexpr const char* uxSFilterOperatorNext14Days = "is next 14 days";
inline constexpr const char* uxSFilterOperatorNextTwoWeeks = "is next two weeks";
inline constexpr const char* uxSFilterOperatorNext30Days = "is next 30 days";
inline constexpr const char* uxSFilterOperatorNextMonth = "is next month";
inline constexpr const char* uxSFilterOperatorNextYear = "is next year";
inline constexpr const char* uxSFilterOperatorInFuture = "is future";
// A whole phrase that needs no value; uxSFilterBlankCaption below is the bare word.
inline constexpr const char* uxSFilterOperatorIsNull = "is blank";
inline constexpr const char* uxSFilterOperatorIsNotNull = "is not blank";
// The joining words carry no spaces of their own, so code that builds a longer text from them has
// to add the spaces.
inline constexpr const char* uxSFilterAndCaption = "and";
inline constexpr const char* uxSFilterOrCaption = "or";
inline constexpr const char* uxSFilterNotCaption = "not";
inline constexpr const char* uxSFilterBlankCaption = "blank";

// Filter value list entries
inline constexpr const char* uxSFilterBoxAllCaption = "(All)";
// The parentheses set these entries apart from field values in the same list: a record holding the
// text "Blanks" still differs from "(Blanks)".
inline constexpr const char* uxSFilterBoxCustomCaption = "(Custom...)";
inline constexpr const char* uxSFilterBoxBlanksCaption = "(Blanks)";
inline constexpr const char* uxSFilterBoxNonBlanksCaption = "(NonBlanks)";
