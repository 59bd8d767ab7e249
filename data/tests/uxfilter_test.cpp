/*
 * Checks the filter criteria tree end to end: conditions and nested AND/OR/NOT lists are added to
 * a criteria object, then read back as filter text, display text, stream bytes and record matches.
 * The fixtures pin the clock and the format settings, which are shared by the whole process, so
 * that date ranges and literals come out the same on each run. Many tests change options after
 * adding conditions and expect the texts and matches to follow. The later tests work on the value
 * list that a criteria object creates, covering its order, its merging of equal values, its size
 * limit and its mapping from a condition to an entry.
 */
#include "data/uxfilter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>

#include "data/tests/datatest.h"
#include "data/uxdatautils.h"
#include "data/uxvariants.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/strings.h"

namespace {

using namespace datatest;


// Gives each test an empty criteria object at a fixed moment. As the filter texts show, columns 0
// to 3 are Name, Age, Born and Tag.
class FilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Settings are reset here as well as in TearDown, so a test does not depend on what ran before
    // it in the process.
    ResetFormatSettings();
    // 2026-12-10, a Thursday
    SetClockForTests([] { return EncodeDate(2026, 12, 10) + EncodeTime(13, 0, 0, 0); });
  }
  void TearDown() override {
    ResetClock();
    ResetFormatSettings();
  }
  // A null List means the root list. The returned item belongs to the criteria tree, so the
  // pointer is of no use after Clear or after its condition is removed.
  TuxFilterCriteriaItem* Add(int Column, Byte Kind, const Variant& Value, const AnsiString& Display = "",
                             TuxFilterCriteriaItemList* List = nullptr) {
    return (List ? List : c.Root())->AddItem(c.Col(Column), Kind, Value, Display);
  }
  TestCriteria c;
};

TEST_F(FilterTest, StreamOfOneCondition) {
  Add(2, fckEqual, Variant(5), "5");
  // Integers are little-endian. In order: the marker -1, the root operator (0 is AND), one child,
  // a zero byte, the condition kind, the display text as length 1 and "5", column 2, then the
  // value as a tag byte 02 and the value 5.
  EXPECT_EQ(Hex(Saved(c)), "FFFFFFFF" "00" "01000000" "00" "00" "01000000" "35" "02000000" "0205");
}

TEST_F(FilterTest, OlderStreamWithoutMarkerLoadsWithAnAndRoot) {
  // The root starts as OR so that the AND found after loading must come from the load and not from
  // the default.
  c.Root()->SetBoolOperatorKind(fgoOr);
  // The same bytes as in the test above without the first five. The first integer is then a child
  // count instead of the marker -1, which is how the reader tells the two layouts apart.
  TStringStream s(FromHex("01000000" "00" "00" "01000000" "35" "02000000" "0205"));
  c.LoadFromStream(&s);
  EXPECT_EQ(c.Root()->BoolOperatorKind(), fgoAnd);
  ASSERT_EQ(c.Root()->GetCount(), 1);
  auto* item = static_cast<TuxFilterCriteriaItem*>(c.Root()->GetItem(0));
  EXPECT_EQ(item->ItemLink(), c.Col(2));
  EXPECT_EQ(item->Value().AsInteger(), 5);
}

TEST_F(FilterTest, FilterAndDisplayTexts) {
  // No display text is passed, so the display text below reads "(name LIKE)" with nothing after
  // the operator, while the filter text takes the pattern from the value itself.
  Add(0, fckLike, Variant("A%"));
  TuxFilterCriteriaItemList* ages = c.Root()->AddItemList(fgoOr);
  Add(1, fckGreater, Variant(30), "30", ages);
  Add(1, fckEqual, Null(), "", ages);
  EXPECT_EQ(c.FilterText(), "(Name LIKE 'A%') AND ((Age > 30) OR (Age = NULL))");
  EXPECT_EQ(c.DisplayText(), "(name LIKE) and ((age > 30) or (age = blank))");
  c.SetOptions(TuxFilterCriteriaOptions{fcoShowOperatorDescription});
  // The description "begins with" already stands for the trailing percent sign, so "A%" is shown
  // as "A".
  static_cast<TuxFilterCriteriaItem*>(c.Root()->GetItem(0))->SetDisplayValue("A%");
  EXPECT_EQ(c.DisplayText(), "(name begins with A) and ((age is greater than 30) or (age is blank))");
  c.Root()->SetBoolOperatorKind(fgoNotOr);
  // A negated root puts NOT around the whole joined text; the nested OR list keeps its own
  // brackets and operator.
  EXPECT_EQ(c.FilterText(), "NOT ((Name LIKE 'A%') OR ((Age > 30) OR (Age = NULL)))");
}

TEST_F(FilterTest, EmptyCriteria) {
  c.Records = {{Variant("x"), Variant(1), Null(), Null()}};
  EXPECT_TRUE(c.MatchesRecord(0));
  EXPECT_EQ(c.FilterText(), "");
  EXPECT_FALSE(c.IsNotDefault());
  c.Root()->SetBoolOperatorKind(fgoNotAnd);
  // Negation is not applied to a list without conditions: an empty NOT AND root still accepts each
  // record, though its text reads "NOT ()" and the root operator alone makes the criteria differ
  // from the default.
  EXPECT_TRUE(c.MatchesRecord(0));
  EXPECT_EQ(c.FilterText(), "NOT ()");
  EXPECT_TRUE(c.IsNotDefault());
}

TEST_F(FilterTest, ValueLiterals) {
  Add(0, fckEqual, Variant("it's"));
  Add(2, fckEqual, VarFromDateTime(EncodeDate(2026, 1, 2) + EncodeTime(8, 30, 0, 0)));
  // A date this far below zero is written as NULL instead of as a quoted date.
  Add(2, fckEqual, VarFromDateTime(-700000));
  Add(3, fckEqual, Variant(true));
  // Currency holds ten-thousandths, so 12500 scaled is 1.25.
  Add(1, fckEqual, Variant(Currency::FromScaled(12500)));
  // the user's settings do not change the filter text
  TFormatSettings us = DefaultFormatSettings();
  // The expected texts keep '-' between date parts although the user's separator is now '/'.
  us.DateSeparator = '/';
  us.ShortDateFormat = "M/d/yyyy";
  us.DecimalSeparator = '.';
  SetFormatSettings(us);
  EXPECT_EQ(c.FilterText(),
            "(Name = 'it''s') AND (Born = '2026-1-2 8:30:00') AND (Born = NULL) AND (Tag = True) AND (Age = 1.25)");
  // In a format the slash stands for the date separator, which is '-' in filter texts, hence
  // 2026-01-02. The 8:30 disappears because this format has no time part.
  c.SetDateTimeFormat("yyyy/mm/dd");
  EXPECT_EQ(c.FilterText(),
            "(Name = 'it''s') AND (Born = '2026-01-02') AND (Born = NULL) AND (Tag = True) AND (Age = 1.25)");
}

TEST_F(FilterTest, OperatorTextsAndTranslations) {
  Add(1, fckBetween, uxMakeVarArray2(Variant(1), Variant(9)), "1;9");
  Add(1, fckInList, VarArrayOf({Variant(1), Variant(2), Variant(3)}), "1;2;3");
  Add(0, fckNotLike, Variant("%a%"), "%a%");
  Add(1, fckNotBetween, uxMakeVarArray2(Variant(1), Variant(9)), "1;9");
  Add(1, fckNotInList, VarArrayOf({Variant(4)}), "4");
  EXPECT_EQ(c.FilterText(),
            "(Age BETWEEN 1 AND 9) AND (Age IN (1, 2, 3)) AND (Name NOT LIKE '%a%') AND "
            "(Age NOT BETWEEN 1 AND 9) AND (Age NOT IN (4))");
  EXPECT_EQ(c.DisplayText(),
            "(age between 1 and 9) and (age in (1, 2, 3)) and (name NOT LIKE %a%) and "
            "(age not between 1 and 9) and (age not in (4))");
  // The texts are built from the current settings on each request, so conditions added earlier are
  // rewritten too. BETWEEN becomes two comparisons, IN becomes equalities joined by OR, and the
  // negated forms put NOT around the same expression, which is why the one-value list keeps its
  // double brackets.
  c.SetTranslateBetween(true);
  c.SetTranslateIn(true);
  c.SetTranslateLike(true);
  // The blank before NOT in the translated LIKE is part of the expected text; the other negated
  // forms have none.
  EXPECT_EQ(c.FilterText(),
            "((Age >= 1) AND (Age <= 9)) AND ((Age = 1) OR (Age = 2) OR (Age = 3)) AND ( NOT (Name LIKE '%a%')) AND "
            "(NOT ((Age >= 1) AND (Age <= 9))) AND (NOT ((Age = 4)))");
}

TEST_F(FilterTest, ConditionOverSeveralFields) {
  auto* item = Add(0, fckEqual, VarArrayOf({Variant("a"), Variant(3)}));
  // A name with semicolons stands for several fields, and the elements of the array value are
  // paired with them by position: "a" with Name, 3 with Age.
  c.Col(0)->Name = "Name; Age";
  EXPECT_TRUE(item->Operator()->UsesExpression());
  EXPECT_EQ(c.FilterText(), "((Name = 'a') AND (Age = 3))");
  // The values set the number of comparisons, not the names: the third value has no name left, so
  // its comparison is written with an empty one.
  Add(0, fckNotEqual, VarArrayOf({Variant("a"), Variant(3), Variant(4)}));
  EXPECT_EQ(c.FilterText(), "((Name = 'a') AND (Age = 3)) AND (NOT ((Name = 'a') AND (Age = 3) AND ( = 4)))");
}

TEST_F(FilterTest, LikeDisplayNames) {
  // The wording depends on where the percent signs stand. One at the end, at the start or at both
  // ends selects a phrase and is stripped from the shown text; a wildcard elsewhere, as in "a%b"
  // or "a_", falls back to "like" and leaves the pattern whole.
  struct Case {
    Byte kind;
    const char* value;
    const char* name;
    const char* shown;
  } cases[] = {
      {fckLike, "a%", "begins with", "a"},          {fckLike, "%a", "ends with", "a"},
      {fckLike, "%a%", "contains", "a"},            {fckLike, "a%b", "like", "a%b"},
      {fckNotLike, "a%", "does not begin with", "a"}, {fckNotLike, "%a%", "does not contain", "a"},
      {fckNotLike, "a_", "not like", "a_"},
  };
  c.SetOptions(TuxFilterCriteriaOptions{fcoShowOperatorDescription});
  for (const Case& k : cases) {
    auto* item = Add(0, k.kind, Variant(k.value), k.value);
    EXPECT_EQ(item->Operator()->DisplayName(), k.name);
    AnsiString shown;
    item->GetDisplayValue(shown);
    EXPECT_EQ(shown, k.shown);
  }
}

// Ranges are half-open: Date1 belongs to the range and Date2 does not. Day counts include today,
// so the last 7 days on December 10 run from the 4th up to, but not including, the 11th. Week,
// month and year ranges cover whole calendar units instead, so last week is November 30 up to
// December 7.
TEST_F(FilterTest, DateRanges) {
  struct Case {
    Byte kind;
    int y1, m1, d1, y2, m2, d2;  // 0 = no bound
  } cases[] = {
      {fckYesterday, 2026, 12, 9, 2026, 12, 10},   {fckToday, 2026, 12, 10, 2026, 12, 11},
      {fckTomorrow, 2026, 12, 11, 2026, 12, 12},   {fckLast7Days, 2026, 12, 4, 2026, 12, 11},
      {fckLastWeek, 2026, 11, 30, 2026, 12, 7},    {fckLast14Days, 2026, 11, 27, 2026, 12, 11},
      {fckLastTwoWeeks, 2026, 11, 23, 2026, 12, 7}, {fckLast30Days, 2026, 11, 11, 2026, 12, 11},
      {fckLastMonth, 2026, 11, 1, 2026, 12, 1},    {fckLastYear, 2025, 1, 1, 2026, 1, 1},
      {fckInPast, 0, 0, 0, 2026, 12, 10},          {fckThisWeek, 2026, 12, 7, 2026, 12, 14},
      {fckThisMonth, 2026, 12, 1, 2027, 1, 1},     {fckThisYear, 2026, 1, 1, 2027, 1, 1},
      {fckNext7Days, 2026, 12, 10, 2026, 12, 17},  {fckNextWeek, 2026, 12, 14, 2026, 12, 21},
      {fckNext14Days, 2026, 12, 10, 2026, 12, 24}, {fckNextTwoWeeks, 2026, 12, 14, 2026, 12, 28},
      {fckNext30Days, 2026, 12, 10, 2027, 1, 9},   {fckNextMonth, 2027, 1, 1, 2027, 2, 1},
      {fckNextYear, 2027, 1, 1, 2028, 1, 1},       {fckInFuture, 2026, 12, 11, 0, 0, 0},
  };
  for (const Case& k : cases) {
    // Conditions in the root are joined by AND, so one left from the previous round would spoil
    // the matches of this one.
    c.Clear();
    auto* item = Add(2, k.kind, Null());
    auto* op = dynamic_cast<TuxFilterDateOperator*>(item->Operator());
    ASSERT_NE(op, nullptr);
    // The clock stands at 13:00, yet the bounds are plain dates: the time of day is dropped when a
    // range is computed.
    const TDateTime d1 = k.y1 ? EncodeDate(k.y1, k.m1, k.d1) : 0;
    const TDateTime d2 = k.y2 ? EncodeDate(k.y2, k.m2, k.d2) : 0;
    EXPECT_EQ(op->Date1(), d1) << op->DisplayName();
    EXPECT_EQ(op->Date2(), d2) << op->DisplayName();
    // Record 0 holds the first day inside and record 1 the first one outside. Where a bound is
    // missing, a day next to the other bound is used: for the past, December 9 must match and the
    // 10th must not; for the future, the 11th must match and the 10th must not. The third record
    // is null and lies in no range.
    c.Records = {{Null(), Null(), VarFromDateTime(d1 ? d1 : d2 - 1), Null()},
                 {Null(), Null(), VarFromDateTime(d2 ? d2 : d1 - 1), Null()},
                 {Null(), Null(), Null(), Null()}};
    EXPECT_TRUE(c.MatchesRecord(0)) << op->DisplayName();
    EXPECT_FALSE(c.MatchesRecord(1)) << op->DisplayName();
    EXPECT_FALSE(c.MatchesRecord(2)) << op->DisplayName();
    EXPECT_EQ(c.DisplayText(), "(born " + op->DisplayName() + ")");
  }
  c.Clear();
  Add(2, fckInPast, Null());
  // An open range gives one comparison where a closed one gives two. The inner brackets belong to
  // the comparison, the outer ones to the condition.
  EXPECT_EQ(c.FilterText(), "((Born < '2026-12-10'))");
  Add(2, fckThisWeek, Null());
  EXPECT_EQ(c.FilterText(), "((Born < '2026-12-10')) AND ((Born >= '2026-12-7') AND (Born < '2026-12-14'))");
}

TEST_F(FilterTest, WeekStartsFollowTheLocale) {
  const TDateTime sunday = EncodeDate(2026, 12, 13);
  EXPECT_EQ(uxWeekStart(sunday), EncodeDate(2026, 12, 7));  // Monday first: six days before
  TFormatSettings fs = DefaultFormatSettings();
  fs.FirstDayOfWeek = 6;  // Sunday
  SetFormatSettings(fs);
  // With Sunday as the first day, a Sunday is the start of its own week, so the result is the date
  // passed in.
  EXPECT_EQ(uxWeekStart(sunday), sunday);
  // Half a day is added to have a time of day at noon, and the last day of the year makes the
  // upper bound cross into 2027.
  SetClockForTests([] { return EncodeDate(2026, 12, 31) + 0.5; });
  c.Clear();
  auto* today = dynamic_cast<TuxFilterDateOperator*>(Add(2, fckToday, Null())->Operator());
  EXPECT_EQ(today->Date2(), EncodeDate(2027, 1, 1));
  // ranges are those of the last Prepare until the next change
  SetClockForTests([] { return EncodeDate(2027, 1, 1) + 0.5; });
  // Moving the clock does not touch a computed range, so "today" is still December 31.
  EXPECT_EQ(today->Date1(), EncodeDate(2026, 12, 31));
  // Which option is set does not matter here: changing the options counts as a change and makes
  // the ranges be computed again from the new clock.
  c.SetOptions(TuxFilterCriteriaOptions{fcoSoftNull});
  EXPECT_EQ(today->Date1(), EncodeDate(2027, 1, 1));
}

TEST_F(FilterTest, MatchingOptions) {
  // Record 0 has a null Age and an empty Tag, record 1 has neither, so each option below can be
  // seen to affect one of them.
  c.Records = {{Variant("ABCD"), Null(), Null(), Variant("")}, {Variant("abc"), Variant(3), Null(), Variant("x")}};
  Add(0, fckLike, Variant("abc%"));
  EXPECT_FALSE(c.MatchesRecord(0));
  EXPECT_TRUE(c.MatchesRecord(1));
  c.SetOptions(TuxFilterCriteriaOptions{fcoCaseInsensitive});
  EXPECT_TRUE(c.MatchesRecord(0));
  c.Clear();
  Add(1, fckLess, Variant(5));
  c.SetOptions(TuxFilterCriteriaOptions());
  EXPECT_TRUE(c.MatchesRecord(0));  // Null orders first
  // Without this option a null Age counts as less than 5; with it the null record drops out while
  // Age 3 still matches.
  c.SetOptions(TuxFilterCriteriaOptions{fcoIgnoreNull});
  EXPECT_FALSE(c.MatchesRecord(0));
  EXPECT_TRUE(c.MatchesRecord(1));
  c.Clear();
  Add(3, fckEqual, Null());  // is blank
  c.SetOptions(TuxFilterCriteriaOptions());
  EXPECT_FALSE(c.MatchesRecord(0));
  // An empty string now counts as blank, so record 0 matches; "x" is unaffected.
  c.SetOptions(TuxFilterCriteriaOptions{fcoSoftNull});
  EXPECT_TRUE(c.MatchesRecord(0));
  EXPECT_FALSE(c.MatchesRecord(1));
  // a conversion error while matching: raised, or no match with fcoSoftCompare
  c.Clear();
  c.SetOptions(TuxFilterCriteriaOptions());
  // Name holds "abc", which cannot be converted to a number for the comparison with 1 and 2.
  Add(0, fckInList, VarArrayOf({Variant(1), Variant(2)}));
  EXPECT_THROW(c.MatchesRecord(1), EVariantTypeCastError);
  c.SetOptions(TuxFilterCriteriaOptions{fcoSoftCompare});
  EXPECT_FALSE(c.MatchesRecord(1));
}

TEST_F(FilterTest, BetweenAndInListMatching) {
  c.Records = {{Null(), Variant(1)}, {Null(), Variant(5)}, {Null(), Variant(9)}, {Null(), Variant(10)}, {Null(), Null()}};
  Add(1, fckBetween, uxMakeVarArray2(Variant(1), Variant(9)));
  // Both ends belong to the range, so 1 and 9 match while 10 and null do not.
  const bool between[] = {true, true, true, false, false};
  for (int r = 0; r < 5; ++r) EXPECT_EQ(c.MatchesRecord(r), between[r]) << r;
  c.Clear();
  Add(1, fckNotInList, VarArrayOf({Variant(5), Variant(10)}));
  // Null is not among the listed values, so a negated list accepts it, unlike BETWEEN above.
  const bool notIn[] = {true, false, true, false, true};
  for (int r = 0; r < 5; ++r) EXPECT_EQ(c.MatchesRecord(r), notIn[r]) << r;
}

// Builds a tree with nested NOT lists and every condition kind.
void BuildEveryKind(TestCriteria& c) {
  c.Root()->SetBoolOperatorKind(fgoOr);
  TuxFilterCriteriaItemList* notAnd = c.Root()->AddItemList(fgoNotAnd);
  TuxFilterCriteriaItemList* notOr = notAnd->AddItemList(fgoNotOr);
  // The lists are nested two deep, NOT OR within NOT AND within the OR root, and conditions are
  // dealt out by kind modulo 3: kind 7 goes to notAnd, as 7 % 3 is 1.
  TuxFilterCriteriaItemList* lists[] = {c.Root(), notAnd, notOr};
  for (int kind = 0; kind <= uxFilterLastConditionKind; ++kind) {
    Variant value;
    switch (kind) {
      case fckBetween: case fckNotBetween: value = uxMakeVarArray2(Variant(2), Variant(4)); break;
      case fckInList: case fckNotInList: value = VarArrayOf({Variant("x"), Variant(kChapter + kChapter)}); break;
      case fckLike: case fckNotLike: value = Variant("%" + kChapter + "_"); break;
      case uxFilterNullOperatorKind: case uxFilterNotNullOperatorKind: value = Null(); break;
      // Plain comparisons take their own kind number as the value, which keeps them distinct; the
      // date ranges need no value.
      default: value = kind < fckYesterday ? Variant(kind) : Null(); break;
    }
    const bool text = kind == fckLike || kind == fckNotLike || kind == fckInList || kind == fckNotInList;
    // The column must suit the value, or matching would raise conversion errors: text patterns and
    // lists go to Name, numbers to Age, and kinds from fckYesterday on to Born.
    const int column = kind < fckYesterday ? (text ? 0 : 1) : 2;
    lists[kind % 3]->AddItem(c.Col(column), static_cast<Byte>(kind), value, "v" + IntToStr(kind));
  }
}

TEST_F(FilterTest, EveryKindAndNestedNotListsRoundTrip) {
  BuildEveryKind(c);
  c.Records = {{Variant(kChapter + kChapter), Variant(3), VarFromDateTime(EncodeDate(2026, 12, 10)), Null()},
               {Variant("x"), Variant(1), VarFromDateTime(EncodeDate(2026, 12, 20)), Null()},
               {Null(), Null(), Null(), Null()},
               {Variant("y" + kChapter + "z"), Variant(20), VarFromDateTime(EncodeDate(2020, 1, 1)), Null()}};
  const AnsiString bytes = Saved(c);
  TestCriteria loaded;
  // Records are not part of the stream, so they are copied to let both trees be matched against
  // the same data.
  loaded.Records = c.Records;
  TStringStream in(bytes);
  loaded.LoadFromStream(&in);
  EXPECT_EQ(in.Remaining(), 0);
  EXPECT_EQ(Saved(loaded), bytes);
  EXPECT_TRUE(loaded.EqualsCriteria(&c));
  EXPECT_EQ(loaded.FilterText(), c.FilterText());
  EXPECT_EQ(loaded.DisplayText(), c.DisplayText());
  for (int r = 0; r < 4; ++r) EXPECT_EQ(loaded.MatchesRecord(r), c.MatchesRecord(r)) << r;
  // every kind comes back with its operator; 34 and 35 select the null operators
  std::vector<TuxFilterCriteriaItem*> items;
  // A std::function is used because the lambda calls itself, which it could not do through an auto
  // variable.
  std::function<void(TuxFilterCriteriaItemList*)> collect = [&](TuxFilterCriteriaItemList* list) {
    for (int i = 0; i < list->GetCount(); ++i) {
      if (list->GetItem(i)->IsItemList())
        collect(static_cast<TuxFilterCriteriaItemList*>(list->GetItem(i)));
      else
        items.push_back(static_cast<TuxFilterCriteriaItem*>(list->GetItem(i)));
    }
  };
  collect(loaded.Root());
  ASSERT_EQ(items.size(), uxFilterLastConditionKind + 1u);
  for (TuxFilterCriteriaItem* item : items) {
    const TClass expected = uxFilterOperatorClassOfKind(item->OperatorKind());
    EXPECT_EQ(item->Operator()->ClassType(), expected) << int(item->OperatorKind());
  }
  // the tree through Assign
  TestCriteria copy;
  copy.Assign(&loaded);
  EXPECT_EQ(Saved(copy), bytes);
}

// Each list is evaluated with its plain operator first and the result is then negated. For NOT OR,
// age 1 satisfies the first condition, so the list is false; for NOT AND, age 1 fails the first
// condition, so the list is true.
TEST_F(FilterTest, NotListsEvaluate) {
  c.Records = {{Null(), Variant(1)}, {Null(), Variant(2)}, {Null(), Variant(3)}};
  // not (age = 1 or age = 2)
  TuxFilterCriteriaItemList* notOr = c.Root()->AddItemList(fgoNotOr);
  Add(1, fckEqual, Variant(1), "", notOr);
  Add(1, fckEqual, Variant(2), "", notOr);
  EXPECT_FALSE(c.MatchesRecord(0));
  EXPECT_FALSE(c.MatchesRecord(1));
  EXPECT_TRUE(c.MatchesRecord(2));
  // not (age >= 2 and age <= 2)
  c.Clear();
  TuxFilterCriteriaItemList* notAnd = c.Root()->AddItemList(fgoNotAnd);
  Add(1, fckGreaterEqual, Variant(2), "", notAnd);
  Add(1, fckLessEqual, Variant(2), "", notAnd);
  EXPECT_TRUE(c.MatchesRecord(0));
  EXPECT_FALSE(c.MatchesRecord(1));
  EXPECT_TRUE(c.MatchesRecord(2));
}

TEST_F(FilterTest, RemovingAnItemLink) {
  TuxFilterCriteriaItemList* orList = c.Root()->AddItemList(fgoOr);
  Add(0, fckEqual, Variant("a"), "", orList);
  Add(1, fckEqual, Variant(1), "", orList);
  Add(2, fckEqual, Variant(2.0));
  // Building the tree has already raised the count, so it is reset to measure the removal alone.
  c.Changes = 0;
  c.RemoveItemByItemLink(c.Col(0));
  EXPECT_EQ(c.Changes, 1);
  // the OR list is dissolved: its condition moves to the end of the root
  ASSERT_EQ(c.Root()->GetCount(), 2);
  // The surviving Age condition now follows Born, although its list stood before it: dissolving a
  // list changes the order, and with it the saved bytes.
  EXPECT_EQ(static_cast<TuxFilterCriteriaItem*>(c.Root()->GetItem(1))->ItemLink(), c.Col(1));
  c.Changes = 0;
  // No condition uses column 3, so nothing is removed and no change is announced.
  c.RemoveItemByItemLink(c.Col(3));
  EXPECT_EQ(c.Changes, 0);
}

// A plain list left with one condition can be dissolved, but doing so to a NOT list would turn
// "not (age = 1)" into "age = 1" and reverse the result. It therefore stays until it is empty.
TEST_F(FilterTest, RemovingFromANotListKeepsItsNegation) {
  c.Records = {{Variant("a"), Variant(1)}, {Variant("b"), Variant(2)}};
  TuxFilterCriteriaItemList* notAnd = c.Root()->AddItemList(fgoNotAnd);
  Add(0, fckEqual, Variant("zzz"), "", notAnd);
  Add(1, fckEqual, Variant(1), "", notAnd);
  c.RemoveItemByItemLink(c.Col(0));
  EXPECT_EQ(c.FilterText(), "(NOT ((Age = 1)))");
  EXPECT_FALSE(c.MatchesRecord(0));
  EXPECT_TRUE(c.MatchesRecord(1));
  // removing the last condition removes the list
  c.RemoveItemByItemLink(c.Col(1));
  EXPECT_EQ(c.Root()->GetCount(), 0);
}

// Children are compared by position. That the columns belong to two different criteria objects is
// not the cause of the inequality: the round-trip test finds such a pair equal.
TEST_F(FilterTest, EqualsCriteriaIsOrderSensitive) {
  TestCriteria other;
  Add(0, fckEqual, Variant("a"));
  Add(1, fckEqual, Variant(1));
  other.Root()->AddItem(other.Col(1), fckEqual, Variant(1), "");
  other.Root()->AddItem(other.Col(0), fckEqual, Variant("a"), "");
  EXPECT_FALSE(c.EqualsCriteria(&other));
}

TEST_F(FilterTest, ChangesAreAnnouncedOncePerUpdate) {
  c.Changes = 0;
  c.BeginUpdate();
  Add(0, fckEqual, Variant("a"));
  Add(1, fckEqual, Variant(1));
  EXPECT_EQ(c.Changes, 0);
  c.EndUpdate();
  EXPECT_EQ(c.Changes, 1);
  TStringStream s(Saved(c));
  // Loading replaces the whole tree but announces a single change, however many conditions it
  // reads.
  c.LoadFromStream(&s);
  EXPECT_EQ(c.Changes, 2);
  c.Clear();
  EXPECT_EQ(c.Changes, 3);
}

TEST_F(FilterTest, ABrokenStreamKeepsTheCurrentCriteria) {
  Add(0, fckLike, Variant("%x%"));
  TuxFilterCriteriaItemList* l = c.Root()->AddItemList(fgoNotOr);
  Add(1, fckEqual, Variant(1), "", l);
  const AnsiString before = Saved(c);
  TestCriteria source;
  BuildEveryKind(source);
  const AnsiString good = Saved(source);
  // The damaged counts and lengths are little-endian: 00000080 is negative when read as a signed
  // integer, and FEFFFFFF is -2, which is neither the marker -1 nor a valid count. Kind 24 is
  // hexadecimal for 36, one past the last kind.
  const AnsiString broken[] = {
      good.substr(0, good.size() - 1),                    // cut short
      good.substr(0, 30),                                  // cut in the middle
      FromHex("FFFFFFFF" "00" "00000080"),                 // 2^31 children
      FromHex("FFFFFFFF" "04" "00000000"),                 // no such group operator
      FromHex("FFFFFFFF" "00" "01000000" "00" "24" "00000000" "00000000" "00"),  // kind 36
      FromHex("FFFFFFFF" "00" "01000000" "00" "00" "FFFFFF7F" "00000000" "00"),  // huge display value
      FromHex("FFFFFFFF" "00" "01000000" "00" "00" "00000000" "00000000" "07"),  // bad value tag
      FromHex("FEFFFFFF"),                                 // negative count
  };
  // A failed load must leave no trace: the old tree saves to the same bytes, no change is
  // announced, and the update lock is released although the load ended in an exception. A lock
  // left behind would hold back later announcements.
  for (const AnsiString& bytes : broken) {
    c.Changes = 0;
    TStringStream s(bytes);
    EXPECT_THROW(c.LoadFromStream(&s), EReadError) << Hex(bytes);
    EXPECT_EQ(Saved(c), before);
    EXPECT_EQ(c.Changes, 0);
    EXPECT_EQ(c.LockCount(), 0);
  }
}

TEST_F(FilterTest, DisplayTextHook) {
  // The hook is global and sees the words the filter supplies, such as "between" and "blank", but
  // not captions or values.
  uxFilterTextHook = [](const AnsiString& Text) { return "[" + Text + "]"; };
  Add(1, fckBetween, uxMakeVarArray2(Variant(1), Variant(9)), "1;9");
  EXPECT_EQ(c.DisplayText(), "(age [between] 1 [and] 9)");
  AnsiString blank;
  uxFilterValueDisplayText(Null(), blank);
  EXPECT_EQ(blank, "[blank]");
  // TearDown does not reset the hook, so it has to be cleared here or later tests would get
  // bracketed texts.
  uxFilterTextHook = nullptr;
  // The position is a 1-based cursor that each call moves past the next semicolon. The text has
  // seven characters, so after "b" it is 8, one past the end, and a further call returns an empty
  // name.
  int pos = 1;
  EXPECT_EQ(uxFilterExtractName(" a ; b;", pos), "a");
  EXPECT_EQ(uxFilterExtractName(" a ; b;", pos), "b");
  EXPECT_EQ(pos, 8);
  EXPECT_EQ(uxFilterExtractName(" a ; b;", pos), "");
}

// ---- value list ----

class ValueListTest : public FilterTest {
 protected:
  // The list is made from the base fixture's criteria and owned here. As a member of the derived
  // class it is destroyed before the criteria.
  ValueListTest() : list(c.CreateValueList()) {}
  std::unique_ptr<TuxFilterValueList> list;
  std::vector<std::pair<int, AnsiString>> Entries() {
    std::vector<std::pair<int, AnsiString>> r;
    for (int i = 0; i < list->GetCount(); ++i) r.push_back({list->GetItem(i).Kind, VarToStr(list->GetItem(i).Value)});
    return r;
  }
};

TEST_F(ValueListTest, ValuesAreSortedWithoutDuplicates) {
  // The second 1 finds an equal entry and adds nothing.
  for (int v : {3, 1, 2, 1}) list->Add(fveValue, Variant(v), false, IntToStr(v));
  using E = std::vector<std::pair<int, AnsiString>>;
  EXPECT_EQ(Entries(), (E{{fveValue, "1"}, {fveValue, "2"}, {fveValue, "3"}}));
  list->Add(fveAll, Null(), false, "(All)");
  list->Add(fveCustom, Null(), false, "(Custom...)");
  list->Add(fveRecent, Variant(9), false, "9");
  list->Add(fveRecent, Variant(8), false, "8");
  // Recent values go to the front in the order they were added, and the list puts in the separator
  // itself. Fixed entries come next and sorted values last, so the first value is at 3 + 2 = 5.
  EXPECT_EQ(Entries(), (E{{fveRecent, "9"}, {fveRecent, "8"}, {fveRecentSeparator, ""}, {fveAll, ""},
                          {fveCustom, ""}, {fveValue, "1"}, {fveValue, "2"}, {fveValue, "3"}}));
  EXPECT_EQ(list->RecentSeparatorIndex(), 2);
  EXPECT_EQ(list->FirstValueIndex(), 5);
  list->Add(fveValue, Variant(8), false, "8");  // found among the recent values
  EXPECT_EQ(list->GetCount(), 8);
  // With the third argument true the value skips the sorting, so 0 ends up after 3.
  list->Add(fveValue, Variant(0), true, "0");   // appended as it is
  EXPECT_EQ(Entries().back(), (std::pair<int, AnsiString>{fveValue, "0"}));
}

TEST_F(ValueListTest, MaxCountCountsEveryEntry) {
  c.SetMaxValueListCount(3);
  list->Add(fveAll, Null(), false, "(All)");
  list->Add(fveCustom, Null(), false, "(Custom...)");
  // The two fixed entries use up two of the three places, which leaves room for a single value.
  for (int v : {1, 2, 3}) list->Add(fveValue, Variant(v), false, IntToStr(v));
  EXPECT_EQ(list->GetCount(), 3);
}

TEST_F(ValueListTest, DisplayTextsCompareWithoutCase) {
  list->SetSortByDisplayText(true);
  c.SetOptions(TuxFilterCriteriaOptions{fcoCaseInsensitive});
  // The values 1 and 2 differ, but when sorting by display text the texts decide what is equal,
  // and without case these two are. The first one added stays.
  list->Add(fveValue, Variant(1), false, "abc");
  list->Add(fveValue, Variant(2), false, "ABC");
  ASSERT_EQ(list->GetCount(), 1);
  EXPECT_EQ(list->GetItem(0).DisplayText, "abc");
}

// Values added at once make the entries that adding them one by one makes:
// the same order, one entry for equal values, the first of them kept; a
// limited list, or one holding recent values, takes them one at a time.
TEST_F(ValueListTest, ValuesAddedAtOnceMakeTheEntriesAddedOneByOneMake) {
  struct Case {
    const char* Name;
    bool ByText = false, NoCase = false;
    int Max = 0;
    bool Recent = false;
    std::vector<std::pair<Variant, AnsiString>> Values;
  };
  const AnsiString Spring = Utf8ToAnsi("春"), Summer = Utf8ToAnsi("夏"), Ah = Utf8ToAnsi("阿");
  // Equality crosses numeric types, so in the first case 1, the second 1 and the 64-bit 1 share
  // one entry, shown as "one" because that came first. In the limited case the fixed entries leave
  // three places for four values, so the limit is reached in the middle of the batch.
  const std::vector<Case> Cases = {
      {"numbers of three kinds", false, false, 0, false,
       {{Variant(3), "3"}, {Variant(1), "one"}, {Variant(2), "2"}, {Variant(1), "1"}, {Variant(2.0), "2.0"},
        {Variant(static_cast<long long>(1)), "1L"}, {Variant(-7.5), "-7.5"}}},
      {"texts by their bytes", false, false, 0, false,
       {{Variant("b"), "b"}, {Variant("a"), "a"}, {Variant("B"), "B"}, {Variant("a"), "a2"}, {Variant(Spring), "s"},
        {Variant(Summer), "x"}, {Variant(""), "empty"}}},
      {"texts without case", false, true, 0, false,
       {{Variant("abc"), "1"}, {Variant("ABC"), "2"}, {Variant("Abd"), "3"}, {Variant("abd"), "4"}}},
      {"texts and numbers", false, false, 0, false,
       {{Variant("a"), "a"}, {Variant(1), "1"}, {Variant("b"), "b"}, {Variant(2), "2"}, {Variant(1), "one"}}},
      {"display texts", true, false, 0, false,
       {{Variant(1), "x"}, {Variant(2), "x"}, {Variant(3), "X"}, {Variant(4), Spring}, {Variant(5), Ah}}},
      {"display texts without case", true, true, 0, false,
       {{Variant(1), "abc"}, {Variant(2), "ABC"}, {Variant(3), Spring}, {Variant(4), Ah}, {Variant(5), "b"}}},
      {"a limited list", false, false, 5, false,
       {{Variant(9), "9"}, {Variant(3), "3"}, {Variant(5), "5"}, {Variant(1), "1"}}},
      {"a list with recent values", false, false, 0, true,
       {{Variant(8), "8"}, {Variant(3), "3"}, {Variant(9), "9"}, {Variant(3), "3b"}}},
  };
  const auto Fill = [](TuxFilterValueList* L, const Case& K) {
    L->SetSortByDisplayText(K.ByText);
    L->Add(fveAll, Null(), false, "(All)");
    L->Add(fveCustom, Null(), false, "(Custom...)");
    if (K.Recent) L->Add(fveRecent, Variant(8), false, "8");
  };
  // The display text is included because it tells which of several equal values was kept.
  const auto EntriesOf = [](TuxFilterValueList* L) {
    std::vector<std::tuple<int, AnsiString, AnsiString>> r;
    for (int i = 0; i < L->GetCount(); ++i)
      r.emplace_back(L->GetItem(i).Kind, VarToStr(L->GetItem(i).Value), L->GetItem(i).DisplayText);
    return r;
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    c.SetOptions(K.NoCase ? TuxFilterCriteriaOptions{fcoCaseInsensitive} : TuxFilterCriteriaOptions{});
    c.SetMaxValueListCount(K.Max);
    std::unique_ptr<TuxFilterValueList> one(c.CreateValueList()), all(c.CreateValueList());
    Fill(one.get(), K);
    // This list is the reference: the batch call below must produce the same entries from the same
    // values.
    for (const auto& [Value, Text] : K.Values) one->Add(fveValue, Value, false, Text);
    Fill(all.get(), K);
    std::vector<TuxFilterValueItem> Items;
    for (const auto& [Value, Text] : K.Values) Items.push_back(TuxFilterValueItem{fveValue, Value, Text});
    all->AddValues(Items);
    EXPECT_EQ(EntriesOf(all.get()), EntriesOf(one.get()));
  }
}

TEST_F(ValueListTest, EntryOfACondition) {
  list->Add(fveAll, Null(), false, "(All)");
  list->Add(fveCustom, Null(), false, "(Custom...)");
  list->Add(fveBlanks, Null(), false, "(Blanks)");
  list->Add(fveNonBlanks, Null(), false, "(NonBlanks)");
  for (int v : {1, 5}) list->Add(fveValue, Variant(v), false, IntToStr(v));
  // The entries are All 0, Custom 1, Blanks 2, NonBlanks 3, then the values 1 and 5 at 4 and 5. No
  // condition selects All, and null comparisons select the blank entries. Whatever no entry can
  // express selects Custom, be it a value missing from the list, like 7, or another operator on a
  // listed value, like less than 5.
  EXPECT_EQ(list->GetIndexByCriteriaItem(nullptr), 0);
  EXPECT_EQ(list->GetIndexByCriteriaItem(Add(1, fckEqual, Null())), 2);
  EXPECT_EQ(list->GetIndexByCriteriaItem(Add(1, fckNotEqual, Null())), 3);
  EXPECT_EQ(list->GetIndexByCriteriaItem(Add(1, fckEqual, Variant(5), "5")), 5);
  EXPECT_EQ(list->GetIndexByCriteriaItem(Add(1, fckEqual, Variant(7), "7")), 1);
  EXPECT_EQ(list->GetIndexByCriteriaItem(Add(1, fckLess, Variant(5), "5")), 1);
  EXPECT_EQ(list->IndexOfKindValue(fveValue, Variant(5)), 5);
  list->Delete(0);
  EXPECT_EQ(list->IndexOfKind(fveAll), -1);
}

}  // namespace
