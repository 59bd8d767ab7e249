// Footer and group summaries of the data controller and their texts.
#include <gtest/gtest.h>

#include <functional>

#include "ctltest.h"
#include "data/uxvariants.h"
#include "platform/rtl/datetime.h"

namespace ctltest {
namespace {

// Every test starts from the four records of SetUp, two in group x and two in group y, and reads
// summaries through the controller's Summary().
class SummaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    c = NewController();
    group = c->AddColumn("Group", TuxStringValueType::Instance());
    amount = c->AddColumn("Amount", TuxIntegerValueType::Instance());
    price = c->AddColumn("Price", TuxCurrencyValueType::Instance());
    when = c->AddColumn("When", TuxDateTimeValueType::Instance());
    // The totals used below come from here: the amounts add up to 22, with 10 in x and 5 + 7 = 12
    // in y, and the prices to 8. The second record's amount is Null, which separates counting
    // records from counting values.
    c->Load({{Variant("x"), Variant(10), Variant(Currency::FromDouble(1.5)), VarFromDateTime(EncodeDate(2024, 1, 1))},
             {Variant("x"), Null(), Variant(Currency::FromDouble(2.5)), VarFromDateTime(EncodeDate(2024, 1, 3))},
             {Variant("y"), Variant(5), Null(), Null()},
             {Variant("y"), Variant(7), Variant(Currency::FromDouble(4)), VarFromDateTime(EncodeDate(2024, 1, 5))}});
  }
  // Item is a column index, not a summary index. The position in the footer collection follows the
  // order of these calls, and that position is what FooterValue and GetFooterSummaryText take.
  TuxDataSummaryItem* Footer(int Item, TuxSummaryKind Kind) {
    TuxDataSummaryItem* s = c->Summary()->FooterSummaryItems()->Add();
    s->SetItemLink(c->Columns[static_cast<std::size_t>(Item)]);
    s->SetKind(Kind);
    return s;
  }
  Variant FooterValue(int Index) { return c->Summary()->GetFooterSummaryValue(Index); }
  ControllerPtr c;
  int group = 0, amount = 0, price = 0, when = 0;
};

TEST_F(SummaryTest, FooterSummariesOfEachKind) {
  Footer(amount, skSum);
  Footer(amount, skMin);
  Footer(amount, skMax);
  Footer(amount, skCount);
  Footer(amount, skAverage);
  EXPECT_EQ(FooterValue(0).AsInteger(), 22);
  EXPECT_EQ(FooterValue(1).AsInteger(), 5);
  EXPECT_EQ(FooterValue(2).AsInteger(), 10);
  // Null values count unless they are ignored.
  EXPECT_EQ(FooterValue(3).AsInteger(), 4);
  // The Null record is part of the divisor as well: 22 / 4 = 5.5. With soNullIgnore it drops out
  // and the result is 22 / 3.
  EXPECT_DOUBLE_EQ(FooterValue(4).AsDouble(), 22.0 / 4);
  // The values have been read once already, so the existing items must answer anew after the
  // option changes.
  c->Summary()->SetOptions({soNullIgnore});
  EXPECT_EQ(FooterValue(3).AsInteger(), 3);
  EXPECT_DOUBLE_EQ(FooterValue(4).AsDouble(), 22.0 / 3);
  // A footer sum shows the bare number and a minimum carries its "MIN=" prefix, both with two
  // decimals, while a count has neither. Index 9 has no item and gives an empty text instead of an
  // exception.
  EXPECT_EQ(c->Summary()->GetFooterSummaryText(0), "22.00");
  EXPECT_EQ(c->Summary()->GetFooterSummaryText(1), "MIN=5.00");
  EXPECT_EQ(c->Summary()->GetFooterSummaryText(3), "3");
  EXPECT_EQ(c->Summary()->GetFooterSummaryText(9), "");
  // The footer follows the filter.
  c->Filter()->AddItem(nullptr, c->Columns[static_cast<std::size_t>(group)], fckEqual, Variant("y"), "y");
  // Only the two y records remain, so the sum becomes 5 + 7 = 12.
  c->Filter()->SetActive(true);
  EXPECT_EQ(FooterValue(0).AsInteger(), 12);
}

// Summary items changed one at a time: an item whose inputs did not change
// keeps its value, and every change of what a value comes from (the
// records, the options, the item's column, kind or place, the grouping)
// gives fresh values.
TEST_F(SummaryTest, ValuesFollowEachChangeMadeOneAtATime) {
  c->Groups()->ChangeGroupIndex(group, 0);
  // The pointers sum and groupSum are kept because later steps change these items in place.
  TuxDataSummaryItem* sum = Footer(amount, skSum);
  Footer(amount, skCount);
  TuxDataSummaryItem* groupSum = c->Summary()->DefaultGroupSummaryItems()->Add();
  groupSum->SetItemLink(c->Columns[static_cast<std::size_t>(amount)]);
  groupSum->SetKind(skSum);
  // One change and the four texts expected after it. Sum and Count are read by position, so once
  // the first footer item is deleted they show the items that moved up.
  struct Step {
    const char* Name;
    std::function<void()> Change;
    const char* Sum;    // the first footer item
    const char* Count;  // the second
    const char* X;      // the group rows' texts
    const char* Y;
  };
  // The steps build on each other, so their order matters. Setting the first amount to 20 gives 20
  // + 5 + 7 = 32; ignoring Nulls lowers the count to 3; the minimum is 5 for the amounts and 1.5
  // for the prices. Deleting item 0 leaves the count at index 0 and the maximum, 20, at index 1.
  // The deleted item is the one sum points to, so no later step may use that pointer.
  const Step steps[] = {
      {"as added", [] {}, "22", "4", "(SUM=10.00)", "(SUM=12.00)"},
      {"another footer item", [&] { Footer(amount, skMax); }, "22", "4", "(SUM=10.00)", "(SUM=12.00)"},
      {"a record's value", [&] { c->SetValue(0, amount, Variant(20)); }, "32", "4", "(SUM=20.00)", "(SUM=12.00)"},
      {"nulls ignored", [&] { c->Summary()->SetOptions({soNullIgnore}); }, "32", "3", "(SUM=20.00)", "(SUM=12.00)"},
      {"the sum's kind", [&] { sum->SetKind(skMin); }, "5", "3", "(SUM=20.00)", "(SUM=12.00)"},
      {"the sum's column", [&] { sum->SetItemLink(c->Columns[static_cast<std::size_t>(price)]); }, "1.5", "3",
       "(SUM=20.00)", "(SUM=12.00)"},
      {"the first footer item gone", [&] { c->Summary()->FooterSummaryItems()->Delete(0); }, "3", "20", "(SUM=20.00)",
       "(SUM=12.00)"},
      {"a second group item", [&] {
         TuxDataSummaryItem* n = c->Summary()->DefaultGroupSummaryItems()->Add();
         // Linked to the amount column, this count skips the Null amount under soNullIgnore: x
         // counts 1 and y counts 2.
         n->SetItemLink(c->Columns[static_cast<std::size_t>(amount)]);
         n->SetKind(skCount);
       }, "3", "20", "(SUM=20.00, COUNT=1)", "(SUM=12.00, COUNT=2)"},
      {"the group sum moved to the group footer", [&] { groupSum->SetPosition(spFooter); }, "3", "20", "(COUNT=1)",
       "(COUNT=2)"},
      {"grouped by price", [&] {
         // Each price is now a group of its own. The Null price comes first and 1.5 second, and
         // each of those two records has an amount, so both rows count 1.
         c->Groups()->ChangeGroupIndex(group, -1);
         c->Groups()->ChangeGroupIndex(price, 0);
       }, "3", "20", "(COUNT=1)", "(COUNT=1)"},
  };
  // Values are read after every step, so each change meets results already computed for the state
  // before it.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Name);
    step.Change();
    EXPECT_EQ(VarToStr(FooterValue(0)), step.Sum);
    EXPECT_EQ(VarToStr(FooterValue(1)), step.Count);
    EXPECT_EQ(c->Summary()->GetGroupSummaryText(0), step.X);
    EXPECT_EQ(c->Summary()->GetGroupSummaryText(1), step.Y);
  }
}

TEST_F(SummaryTest, MinimumOfNullsStaysNullAndAverageOfDatesIsADate) {
  // These two records replace those of SetUp; amount and price hold nothing but Nulls.
  c->Load({{Variant("x"), Null(), Null(), VarFromDateTime(EncodeDate(2024, 1, 1))},
           {Variant("x"), Null(), Null(), VarFromDateTime(EncodeDate(2024, 1, 3))}});
  Footer(amount, skMin);
  Footer(when, skAverage);
  Footer(price, skSum);
  EXPECT_TRUE(FooterValue(0).IsNull());
  // A Null minimum gives an empty text, without the "MIN=" prefix.
  EXPECT_EQ(c->Summary()->GetFooterSummaryText(0), "");
  EXPECT_TRUE(uxVarIsDateTime(FooterValue(1)));
  // The average lies halfway between January 1 and January 3, and the result keeps its date type
  // although it comes from a division.
  EXPECT_DOUBLE_EQ(FooterValue(1).AsDouble(), EncodeDate(2024, 1, 2));
  EXPECT_EQ(FooterValue(2).AsDouble(), 0);  // a sum over Nulls starts at 0
}

// Sums over 64-bit integers are exact whenever the total fits, whatever
// the running sum passes through on the way; a total beyond 64 bits is not
// wrapped into a wrong integer. The text is the integer's.
TEST_F(SummaryTest, LargeIntegerSumsAtTheEdges) {
  constexpr long long Max = INT64_MAX, Min = INT64_MIN;
  // Fits tells whether the total is within 64 bits. Sum, Text and Grouped are meaningful only
  // then; the other cases leave the texts null and are checked as floating-point values.
  struct Case {
    const char* Name;
    std::vector<long long> Values;
    bool Fits;
    long long Sum;
    const char* Text;     // default footer format
    const char* Grouped;  // "SUM=#,##0;SUM=-#,##0"
  };
  // In the first case Max + Max leaves the 64-bit range, yet the total is -2, so the intermediate
  // overflow must not show. "around 32 bits" passes 2147483648 before ending at -1. The
  // single-value cases test the limits, where a detour through a double would turn
  // 9223372036854775807 into 9223372036854775808.
  const Case Cases[] = {
      {"extremes cancelling", {Max, Max, Min, Min, 1, -1}, true, -2, "-2.00", "SUM=-2"},
      {"the maximum alone", {Max}, true, Max, "9223372036854775807.00", "SUM=9,223,372,036,854,775,807"},
      {"the minimum alone", {Min}, true, Min, "-9223372036854775808.00", "SUM=-9,223,372,036,854,775,808"},
      {"up to the maximum", {Max - 5, 2, 3}, true, Max, "9223372036854775807.00", "SUM=9,223,372,036,854,775,807"},
      {"down to the minimum", {Min + 1, -1}, true, Min, "-9223372036854775808.00", "SUM=-9,223,372,036,854,775,808"},
      {"around 32 bits", {2147483647, 1, -2147483649LL}, true, -1, "-1.00", "SUM=-1"},
      {"beyond the maximum", {Max, 1}, false, 0, nullptr, nullptr},
      {"beyond the minimum", {Min, -1, 5, -5}, false, 0, nullptr, nullptr},
  };
  // The new column comes after the four of SetUp, which is why each row below has five values.
  const int Big = c->AddColumn("Big", TuxLargeIntValueType::Instance());
  Footer(Big, skSum);
  // The part after the semicolon formats negative totals and supplies its own minus sign.
  Footer(Big, skSum)->SetFormat("SUM=#,##0;SUM=-#,##0");
  for (const Case& T : Cases) {
    std::vector<std::vector<Variant>> Rows;
    for (long long V : T.Values) Rows.push_back({Variant("x"), Null(), Null(), Null(), Variant(V)});
    c->Load(Rows);
    const Variant Sum = FooterValue(0);
    if (T.Fits) {
      // The type is checked before the value, because a floating-point sum could convert to a
      // nearby integer.
      EXPECT_EQ(VarType(Sum), varInt64) << T.Name;
      EXPECT_EQ(Sum.AsInt64(), T.Sum) << T.Name;
      EXPECT_EQ(c->Summary()->GetFooterSummaryText(0), T.Text) << T.Name;
      EXPECT_EQ(c->Summary()->GetFooterSummaryText(1), T.Grouped) << T.Name;
    } else {
      EXPECT_NE(VarType(Sum), varInt64) << T.Name << ": no wrapped integer";
      // 128 bits hold every running total here exactly, so the expected value is rounded once, in
      // the conversion to double. For {Max, 1} it is 2 to the power 63.
      __int128 Exact = 0;
      for (long long V : T.Values) Exact += V;
      EXPECT_DOUBLE_EQ(Sum.AsDouble(), static_cast<double>(Exact)) << T.Name;
    }
  }
}

TEST_F(SummaryTest, CurrencySumsUseTheLocaleCurrencyFormat) {
  Footer(price, skSum);
  EXPECT_DOUBLE_EQ(FooterValue(0).AsDouble(), 8.0);
  // The literal is UTF-8 while the controller's texts are in the ANSI code page, hence the
  // conversion. The 8 is 1.5 + 2.5 + 4, the Null price adding nothing.
  EXPECT_EQ(c->Summary()->GetFooterSummaryText(0), Utf8ToAnsi("￥8.00"));
}

TEST_F(SummaryTest, GroupSummariesAndTheGroupRowText) {
  c->Groups()->ChangeGroupIndex(group, 0);
  TuxDataGroupSummaryItems* items = c->Summary()->DefaultGroupSummaryItems();
  TuxDataSummaryItem* sum = items->Add();
  sum->SetItemLink(c->Columns[static_cast<std::size_t>(amount)]);
  sum->SetKind(skSum);
  TuxDataSummaryItem* count = items->Add();
  count->SetKind(skCount);  // a group count needs no column
  TuxDataSummaryItem* footer = items->Add();
  footer->SetItemLink(c->Columns[static_cast<std::size_t>(amount)]);
  footer->SetKind(skMax);
  // The position takes the maximum out of the text of the group row and into the group's footer,
  // so the texts below list just the sum and the count.
  footer->SetPosition(spFooter);
  // rows: [x] [y]
  ASSERT_EQ(c->GetRowCount(), 2);
  EXPECT_EQ(c->Summary()->GetGroupSummaryText(0), "(SUM=10.00, COUNT=2)");
  EXPECT_EQ(c->Summary()->GetGroupSummaryText(1), "(SUM=12.00, COUNT=2)");
  // The result is the index among all group summary items, not among the footer ones: the maximum
  // was added third, so it is 2.
  EXPECT_EQ(c->Summary()->GetGroupFooterSummaryItemIndex(0, c->Columns[static_cast<std::size_t>(amount)]), 2);
  EXPECT_EQ(c->Summary()->GetGroupFooterSummaryText(1, 0, 2), "MAX=7.00");
  // An index without an item gives an empty text, as it does for the main footer.
  EXPECT_EQ(c->Summary()->GetGroupFooterSummaryText(1, 0, 7), "");
  items->SetSeparator(";");
  items->SetBeginText("[");
  // The text adds a space after the separator by itself. The begin and end texts are set
  // independently, so the closing parenthesis stays beside the new bracket.
  EXPECT_EQ(c->Summary()->GetGroupSummaryText(1), "[SUM=12.00; COUNT=2)");
}

TEST_F(SummaryTest, GroupsOrderedByTheirSummary) {
  c->Groups()->ChangeGroupIndex(group, 0);
  TuxDataSummaryItem* sum = c->Summary()->DefaultGroupSummaryItems()->Add();
  sum->SetItemLink(c->Columns[static_cast<std::size_t>(amount)]);
  sum->SetKind(skSum);
  // The sort direction of the amount column decides the order of the groups once its summary is
  // chosen on the next line.
  c->ChangeSorting(amount, soDescending);
  // The argument is the column's index, not the position of the summary item.
  c->SetSortingBySummaryItem(amount);
  // y (12) before x (10).
  EXPECT_EQ(c->GetValue(c->GetRowInfo(0).RecordIndex, group).AsString(), "y");
  // -1 turns the ordering by summary off, and the groups return to the order of their own values,
  // x before y.
  c->SetSortingBySummaryItem(-1);
  EXPECT_EQ(c->GetValue(c->GetRowInfo(0).RecordIndex, group).AsString(), "x");
}

// Flipping the direction of the item whose summary orders the groups reorders
// them at once, and the data rows under each group still belong to it.
TEST_F(SummaryTest, GroupsFollowTheSummaryItemsDirectionAtOnce) {
  c->Load({{Variant("x"), Variant(10), Null(), Null()},
           {Variant("y"), Variant(5), Null(), Null()},
           {Variant("z"), Variant(30), Null(), Null()},
           {Variant("x"), Variant(1), Null(), Null()},
           {Variant("y"), Variant(7), Null(), Null()}});
  // The sums are x 10 + 1 = 11, y 5 + 7 = 12 and z 30. Ascending sums therefore give x, y, z, and
  // descending ones the exact reverse.
  c->Groups()->ChangeGroupIndex(group, 0);
  TuxDataSummaryItem* sum = c->Summary()->DefaultGroupSummaryItems()->Add();
  sum->SetItemLink(c->Columns[static_cast<std::size_t>(amount)]);
  sum->SetKind(skSum);
  c->ChangeSorting(amount, soAscending);
  c->SetSortingBySummaryItem(amount);
  // Collapsed groups would hide the data rows, and rows() walks just the visible ones.
  c->Groups()->FullExpand();
  // Each row as "group" or "group:amount".
  auto rows = [&] {
    std::vector<std::string> r;
    for (int i = 0; i < c->GetRowCount(); ++i) {
      const TuxRowInfo info = c->GetRowInfo(i);
      std::string text = VarToStr(c->GetValue(info.RecordIndex, group));
      // Level 0 is the group row; a deeper row is a data row and adds its amount. Both read the
      // group column through the record the row stands for, so a data row placed under a wrong
      // group would show.
      if (info.Level > 0) text += ":" + VarToStr(c->GetValue(info.RecordIndex, amount));
      r.push_back(text);
    }
    return r;
  };
  const std::vector<std::string> ascending = {"x", "x:1", "x:10", "y", "y:5", "y:7", "z", "z:30"};
  // The direction applies inside the groups as well, so y:7 now comes before y:5.
  const std::vector<std::string> descending = {"z", "z:30", "y", "y:7", "y:5", "x", "x:10", "x:1"};
  EXPECT_EQ(rows(), ascending);
  c->ChangeSorting(amount, soDescending);
  EXPECT_EQ(rows(), descending);
  c->ChangeSorting(amount, soAscending);
  EXPECT_EQ(rows(), ascending);
  // A full refresh must arrive at the same rows as the direct change of direction.
  c->Refresh();
  EXPECT_EQ(rows(), ascending);
}

TEST_F(SummaryTest, SelectedRecordsOnlyAndTheOptionsExcludeEachOther) {
  Footer(amount, skSum);
  c->Summary()->SetOptions({soSelectedRecords});
  // Without multiselect the focused row is the selection, so the sum is the 5 of the third record.
  c->ChangeFocusedRowIndex(2);
  EXPECT_EQ(FooterValue(0).AsInteger(), 5);
  c->SetMultiSelect(true);
  // Rows 2 and 3 hold 5 and 7.
  c->SelectRows(2, 3);
  EXPECT_EQ(FooterValue(0).AsInteger(), 12);
  // When both options are passed, the one that was not set before wins. soSelectedRecords was on,
  // so soMultipleSelectedRecords replaces it; the same call below switches back for the same
  // reason.
  c->Summary()->SetOptions({soSelectedRecords, soMultipleSelectedRecords});
  EXPECT_TRUE(c->Summary()->Options().Contains(soMultipleSelectedRecords));
  EXPECT_FALSE(c->Summary()->Options().Contains(soSelectedRecords));
  c->Summary()->SetOptions({soSelectedRecords, soMultipleSelectedRecords});
  EXPECT_TRUE(c->Summary()->Options().Contains(soSelectedRecords));
  EXPECT_FALSE(c->Summary()->Options().Contains(soMultipleSelectedRecords));
}

TEST_F(SummaryTest, AnItemBelongsToOneSummaryGroup) {
  TuxDataSummaryGroup* g1 = c->Summary()->SummaryGroups()->Add();
  TuxDataSummaryGroup* g2 = c->Summary()->SummaryGroups()->Add();
  g1->Links()->Add()->SetItemLink(c->Columns[static_cast<std::size_t>(group)]);
  // Linking the column in the second group removes the link from the first one, so g1 ends up with
  // no links at all rather than an empty one.
  g2->Links()->Add()->SetItemLink(c->Columns[static_cast<std::size_t>(group)]);
  EXPECT_EQ(g1->Links()->Count(), 0);
  EXPECT_EQ(c->Summary()->SummaryGroups()->FindGroupOfItemLink(c->Columns[static_cast<std::size_t>(group)]), g2);
  // The grouped column's level takes the items of its summary group.
  c->Groups()->ChangeGroupIndex(group, 0);
  EXPECT_EQ(c->Summary()->GetGroupSummaryItems(0), g2->SummaryItems());
  // Just one column is grouped, so level 1 does not exist and has no items.
  EXPECT_EQ(c->Summary()->GetGroupSummaryItems(1), nullptr);
}

TEST_F(SummaryTest, SetItemKindByItemIndexAddsAndFreesItems) {
  TuxDataFooterSummaryItems* items = c->Summary()->FooterSummaryItems();
  // The first argument is a column index. With no matching summary item yet, the call creates one.
  items->SetItemKind(amount, spFooter, skSum);
  ASSERT_EQ(items->Count(), 1);
  EXPECT_EQ(items->GetItemKind(amount, spFooter), skSum);
  // skNone removes the item from the collection instead of keeping it with an empty kind.
  items->SetItemKind(amount, spFooter, skNone);
  EXPECT_EQ(items->Count(), 0);
  // No column has index 99, and this is an error rather than skNone.
  EXPECT_THROW(items->GetItemKind(99, spFooter), EuxInvalidDataControllerOperation);
}

}  // namespace
}  // namespace ctltest
