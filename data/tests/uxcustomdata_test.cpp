// The unbound data controller: records, rows, sorting, grouping against a
// reference grouping, expanding, focus and selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>

#include "ctltest.h"
#include "data/uxdataconsts.h"
#include "data/uxvariants.h"

namespace ctltest {
namespace {

class ControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    c = NewController();
    name = c->AddColumn("Name", TuxStringValueType::Instance());
    age = c->AddColumn("Age", TuxIntegerValueType::Instance());
  }
  void LoadPeople(const std::vector<std::pair<const char*, int>>& People) {
    std::vector<std::vector<Variant>> rows;
    for (const auto& p : People) rows.push_back({Variant(A(p.first)), Variant(p.second)});
    c->Load(rows);
  }
  std::vector<AnsiString> Names() { return c->ColumnInRowOrder(name); }
  std::vector<AnsiString> U(std::initializer_list<const char*> Utf8) {
    std::vector<AnsiString> r;
    for (const char* s : Utf8) r.push_back(A(s));
    return r;
  }
  ControllerPtr c;
  int name = 0, age = 0;
};

TEST_F(ControllerTest, RecordsHoldTheirValuesAndIndexesAreChecked) {
  LoadPeople({{"张三", 30}, {"李四", 25}});
  EXPECT_EQ(c->GetRecordCount(), 2);
  EXPECT_EQ(c->GetRowCount(), 2);
  EXPECT_EQ(c->GetValue(1, age).AsInteger(), 25);
  EXPECT_EQ(c->GetDisplayText(0, name), A("张三"));
  // A record inserted at the end position is accepted.
  EXPECT_EQ(c->InsertRecord(2), 2);
  EXPECT_TRUE(c->GetValue(2, name).IsNull());
  try {
    c->GetValue(3, name);
    FAIL();
  } catch (const EuxInvalidDataControllerOperation& e) {
    EXPECT_STREQ(e.what(), "RecordIndex out of range");
  }
  try {
    c->GetValue(0, 5);
    FAIL();
  } catch (const EuxInvalidDataControllerOperation& e) {
    EXPECT_STREQ(e.what(), "ItemIndex out of range");
  }
  try {
    c->GetRowInfo(c->GetRowCount());
    FAIL();
  } catch (const EuxInvalidDataControllerOperation& e) {
    EXPECT_STREQ(e.what(), "RowIndex out of range");
  }
  EXPECT_THROW(c->InsertRecord(5), EuxInvalidDataControllerOperation);
  EXPECT_THROW(c->AddItem(c->Columns[0]), EuxInvalidDataControllerOperation);
}

TEST_F(ControllerTest, NavigationStaysInsideTheRows) {
  LoadPeople({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}});
  c->GotoFirst();
  c->GotoPrev();
  EXPECT_EQ(c->GetFocusedRowIndex(), 0);
  EXPECT_TRUE(c->IsBOF());
  c->ChangeFocusedRowIndex(2);
  c->MoveBy(-5);
  EXPECT_EQ(c->GetFocusedRowIndex(), 0);
  c->GotoLast();
  EXPECT_TRUE(c->IsEOF());
  c->GotoNext();
  EXPECT_EQ(c->GetFocusedRowIndex(), 3);
  EXPECT_EQ(c->GetFocusedRecordIndex(), 3);
}

TEST_F(ControllerTest, FocusStaysOnItsRecordWhenRecordsAreInsertedOrDeletedBeforeIt) {
  LoadPeople({{"a", 1}, {"b", 2}, {"c", 3}});
  c->ChangeFocusedRecordIndex(2);
  c->InsertRecord(0);
  EXPECT_EQ(c->GetFocusedRecordIndex(), 3);
  EXPECT_EQ(c->GetValue(c->GetFocusedRecordIndex(), name).AsString(), "c");
  c->DeleteRecord(0);
  c->DeleteRecord(0);
  EXPECT_EQ(c->GetValue(c->GetFocusedRecordIndex(), name).AsString(), "c");
}

TEST_F(ControllerTest, SortsByOneAndTwoColumnsWithEqualKeysInRecordOrder) {
  LoadPeople({{"b", 2}, {"a", 2}, {"c", 1}, {"a", 1}, {"b", 2}});
  c->ChangeSorting(age, soAscending);
  // Equal ages keep record order: 2 (c), 3 (a); then 0 (b), 1 (a), 4 (b).
  EXPECT_EQ(Names(), (std::vector<AnsiString>{"c", "a", "b", "a", "b"}));
  c->ChangeSorting(name, soDescending);
  EXPECT_EQ(Names(), (std::vector<AnsiString>{"c", "a", "b", "b", "a"}));
  EXPECT_EQ(c->GetSortingItemCount(), 2);
  EXPECT_EQ(c->GetItemSortingIndex(name), 1);
  c->ChangeItemSortingIndex(name, 0);
  EXPECT_EQ(Names(), (std::vector<AnsiString>{"c", "b", "b", "a", "a"}));
  EXPECT_EQ(c->GetFilteredRecordIndex(1), 0);  // b, age 2, record 0 before record 4
  c->ClearSorting(false);
  EXPECT_EQ(Names(), (std::vector<AnsiString>{"b", "a", "c", "a", "b"}));
}

// The rows follow every change of the list and back to the records' own
// order: filtered, sorted, grouped, ungrouped, unsorted, unfiltered, and a
// record inserted and deleted in between. Each row shows its record, and each
// record is found at its row (or at none when filtered out).
TEST_F(ControllerTest, RowsFollowTheListIntoAndOutOfTheRecordsOwnOrder) {
  LoadPeople({{"d", 4}, {"a", 1}, {"c", 3}, {"b", 2}, {"e", 5}});
  auto expectRows = [&](const char* when, std::vector<AnsiString> names) {
    SCOPED_TRACE(when);
    EXPECT_EQ(Names(), names);
    std::vector<int> rowOf(static_cast<std::size_t>(c->GetRecordCount()), -1);
    for (int row = 0; row < c->GetRowCount(); ++row) {
      const TuxRowInfo info = c->GetRowInfo(row);
      if (info.Level == c->DataControllerInfo()->GroupingFieldCount()) rowOf[std::size_t(info.RecordIndex)] = row;
    }
    for (int r = 0; r < c->GetRecordCount(); ++r)
      EXPECT_EQ(c->GetRowIndexByRecordIndex(r, false), rowOf[std::size_t(r)]) << "record " << r;
  };
  expectRows("loaded", U({"d", "a", "c", "b", "e"}));
  c->Filter()->AddItem(nullptr, c->Columns[std::size_t(age)], fckGreater, Variant(2), "2");
  c->Filter()->SetActive(true);
  expectRows("filtered", U({"d", "c", "e"}));
  c->Filter()->SetActive(false);
  expectRows("unfiltered", U({"d", "a", "c", "b", "e"}));
  c->ChangeSorting(name, soDescending);
  expectRows("sorted", U({"e", "d", "c", "b", "a"}));
  c->Groups()->ChangeGroupIndex(age, 0);
  c->Groups()->FullExpand();
  EXPECT_EQ(c->GetRowCount(), 10);
  c->Groups()->ChangeGroupIndex(age, -1);
  expectRows("ungrouped", U({"e", "d", "c", "b", "a"}));
  c->ClearSorting(false);
  expectRows("unsorted", U({"d", "a", "c", "b", "e"}));
  c->InsertRecord(1);
  c->SetValue(1, name, Variant(A("x")));
  expectRows("a record inserted", U({"d", "x", "a", "c", "b", "e"}));
  c->DeleteRecord(0);
  expectRows("a record deleted", U({"x", "a", "c", "b", "e"}));
  c->ChangeSorting(age, soAscending);
  expectRows("sorted again", U({"x", "a", "b", "c", "e"}));
}

// Floats sort in the record store's one order both ways: Null first, then
// -INF, the numbers, INF, and NaN after every number; a comparison filter
// does not match NaN.
TEST_F(ControllerTest, FloatsWithNaNAndInfinitiesSortInOneOrder) {
  const double Inf = std::numeric_limits<double>::infinity(), NaN = std::numeric_limits<double>::quiet_NaN();
  const int f = c->AddColumn("F", TuxFloatValueType::Instance());
  const std::vector<Variant> Values = {Variant(NaN), Variant(5.0), Null(),       Variant(-Inf), Variant(0.0),
                                       Variant(Inf), Variant(-5.0), Variant(NaN), Variant(0.0)};
  std::vector<std::vector<Variant>> Rows;
  for (std::size_t k = 0; k < Values.size(); ++k) Rows.push_back({Variant(IntToStr(int(k))), Variant(int(k)), Values[k]});
  c->Load(Rows);
  const std::vector<AnsiString> Ascending = {"<null>", "-INF", "-5", "0", "0", "5", "INF", "NAN", "NAN"};
  c->ChangeSorting(f, soAscending);
  EXPECT_EQ(c->ColumnInRowOrder(f), Ascending);
  c->ChangeSorting(f, soDescending);
  EXPECT_EQ(c->ColumnInRowOrder(f), std::vector<AnsiString>(Ascending.rbegin(), Ascending.rend()));
  c->ClearSorting(false);

  struct Case {
    TuxFilterConditionKind Kind;
    Variant Value;
    std::vector<AnsiString> Rows;  // names, in record order
  };
  const Case Cases[] = {
      {fckGreater, Variant(0), {"1", "5"}},
      {fckGreaterEqual, Variant(0), {"1", "4", "5", "8"}},
      {fckLess, Variant(0), {"2", "3", "6"}},  // Null orders first
      {fckLessEqual, Variant(0), {"2", "3", "4", "6", "8"}},
  };
  for (const Case& T : Cases) {
    c->Filter()->Clear();
    c->Filter()->AddItem(nullptr, c->Columns[std::size_t(f)], T.Kind, T.Value, VarToStr(T.Value));
    c->Filter()->SetActive(true);
    EXPECT_EQ(Names(), T.Rows) << int(T.Kind);
  }
}

// Texts sort by their bytes wherever they first differ, within or beyond
// the first eight, a text before any longer text it begins, Null first and
// equal texts in record order, both ways.
TEST_F(ControllerTest, TextsSortByAllTheirBytes) {
  const std::vector<Variant> Texts = {
      Variant(AnsiString("abcdefgh2")), Variant(AnsiString("abcdefgh")),  Null(),
      Variant(AnsiString("abcdefgh10")), Variant(AnsiString("abcdefg")), Variant(AnsiString("abc\xB0\xA1")),
      Variant(AnsiString("abcdefgh")),  Variant(AnsiString("abc")),       Variant(AnsiString("abcdefgh\0", 9)),
      Variant(AnsiString("abc\x7F")),  Variant(AnsiString("")),          Null()};
  std::vector<std::vector<Variant>> Rows;
  for (std::size_t k = 0; k < Texts.size(); ++k) Rows.push_back({Texts[k], Variant(int(k))});
  c->Load(Rows);
  // The order computed apart: Null first, then the bytes, then the record.
  std::vector<int> Want(Texts.size());
  for (std::size_t k = 0; k < Want.size(); ++k) Want[k] = int(k);
  std::sort(Want.begin(), Want.end(), [&](int A, int B) {
    const bool NA = Texts[A].IsNull(), NB = Texts[B].IsNull();
    if (NA != NB) return NA;
    if (!NA && Texts[A].AsString() != Texts[B].AsString()) return Texts[A].AsString() < Texts[B].AsString();
    return A < B;
  });
  auto Records = [&] {
    std::vector<int> R;
    for (int Row = 0; Row < c->GetRowCount(); ++Row) R.push_back(c->GetRowInfo(Row).RecordIndex);
    return R;
  };
  c->ChangeSorting(name, soAscending);
  EXPECT_EQ(Records(), Want);
  // Descending reverses the texts; equal ones stay in record order.
  std::vector<int> Down = Want;
  std::stable_sort(Down.begin(), Down.end(), [&](int A, int B) {
    const bool NA = Texts[A].IsNull(), NB = Texts[B].IsNull();
    if (NA != NB) return NB;
    return !NA && Texts[A].AsString() > Texts[B].AsString();
  });
  c->ChangeSorting(name, soDescending);
  EXPECT_EQ(Records(), Down);
}

// Sorting by several columns compares each in turn the same way: texts by all
// their bytes, integers with their signs, Null first, each column in its own
// direction, equal rows in record order.
TEST_F(ControllerTest, SeveralColumnsSortByEveryColumnInItsDirection) {
  const std::vector<Variant> Texts = {Variant(AnsiString("abcdefgh2")), Variant(AnsiString("abcdefgh")), Null(),
                                      Variant(AnsiString("abcdefgh10")), Variant(AnsiString("abc")),
                                      Variant(AnsiString("abcdefgh\0", 9)), Variant(AnsiString("abcdefgh")),
                                      Variant(AnsiString("abc\xB0\xA1")), Variant(AnsiString("abc")), Variant(AnsiString("abc\0", 4))};
  const std::vector<Variant> Ints = {Variant(-3), Variant(7), Variant(-3), Null(),    Variant(7),
                                     Variant(-3), Variant(7), Null(),      Variant(-2000000000), Variant(7)};
  std::vector<std::vector<Variant>> Rows;
  for (std::size_t k = 0; k < Texts.size(); ++k) Rows.push_back({Texts[k], Ints[k]});
  c->Load(Rows);
  // -1, 0, 1 for two values of a column, Null first.
  auto cmp = [](const Variant& X, const Variant& Y, bool Text) {
    if (X.IsNull() || Y.IsNull()) return X.IsNull() == Y.IsNull() ? 0 : (X.IsNull() ? -1 : 1);
    if (Text) return X.AsString() < Y.AsString() ? -1 : (Y.AsString() < X.AsString() ? 1 : 0);
    return X.AsInteger() < Y.AsInteger() ? -1 : (Y.AsInteger() < X.AsInteger() ? 1 : 0);
  };
  struct Case {
    bool TextFirst;
    TuxDataSortOrder First, Second;
  };
  for (const Case& T : {Case{false, soAscending, soAscending}, Case{true, soDescending, soAscending},
                        Case{false, soDescending, soDescending}, Case{true, soAscending, soDescending}}) {
    std::vector<int> Want(Texts.size());
    for (std::size_t k = 0; k < Want.size(); ++k) Want[k] = int(k);
    std::sort(Want.begin(), Want.end(), [&](int A, int B) {
      int r = T.TextFirst ? cmp(Texts[A], Texts[B], true) : cmp(Ints[A], Ints[B], false);
      if (T.First == soDescending) r = -r;
      if (r == 0) {
        r = T.TextFirst ? cmp(Ints[A], Ints[B], false) : cmp(Texts[A], Texts[B], true);
        if (T.Second == soDescending) r = -r;
      }
      return r != 0 ? r < 0 : A < B;
    });
    c->ClearSorting(false);
    c->ChangeSorting(T.TextFirst ? name : age, T.First);
    c->ChangeSorting(T.TextFirst ? age : name, T.Second);
    std::vector<int> Got;
    for (int Row = 0; Row < c->GetRowCount(); ++Row) Got.push_back(c->GetRowInfo(Row).RecordIndex);
    EXPECT_EQ(Got, Want) << T.TextFirst << " " << int(T.First) << " " << int(T.Second);
  }
}

TEST_F(ControllerTest, TextSortsOrdinallyOrByTheChineseCollationWithAnsiSort) {
  // Byte order of GBK: 丂 阿 澳 张 中 亍; pinyin: 阿 澳 亍 丂 张 中.
  LoadPeople({{"张", 1}, {"亍", 2}, {"阿", 3}, {"中", 4}, {"丂", 5}, {"澳", 6}});
  c->ChangeSorting(name, soAscending);
  EXPECT_EQ(Names(), U({"丂", "阿", "澳", "张", "中", "亍"}));
  c->SetOptions(c->GetOptions() + TuxDataControllerOptions{dcoAnsiSort});
  EXPECT_EQ(Names(), U({"阿", "澳", "亍", "丂", "张", "中"}));
  c->ChangeSorting(name, soDescending);
  EXPECT_EQ(Names(), U({"中", "张", "丂", "亍", "澳", "阿"}));
}

TEST_F(ControllerTest, CaseInsensitiveSortFoldsLatinLettersOnly) {
  LoadPeople({{"b", 1}, {"A", 2}, {"a", 3}, {"B", 4}});
  c->ChangeSorting(name, soAscending);
  EXPECT_EQ(Names(), (std::vector<AnsiString>{"A", "B", "a", "b"}));
  c->SetOptions(c->GetOptions() + TuxDataControllerOptions{dcoCaseInsensitive});
  EXPECT_EQ(Names(), (std::vector<AnsiString>{"A", "a", "b", "B"}));
}

TEST_F(ControllerTest, OnCompareDecidesTheOrder) {
  LoadPeople({{"aaa", 1}, {"b", 2}, {"cc", 3}});
  struct ByLength : TObject {
    void Compare(TuxCustomDataController*, int, int, int, const Variant& V1, const Variant& V2, int& R) {
      R = static_cast<int>(V1.AsString().size()) - static_cast<int>(V2.AsString().size());
    }
  } byLength;
  c->OnCompare = TuxDataControllerCompareEvent(&byLength, &ByLength::Compare);
  c->ChangeSorting(name, soAscending);
  EXPECT_EQ(Names(), (std::vector<AnsiString>{"b", "cc", "aaa"}));
}

TEST_F(ControllerTest, CollapsingTheFocusedGroupFocusesItsGroupRow) {
  LoadPeople({{"a", 1}, {"b", 1}, {"c", 2}});
  c->Groups()->ChangeGroupIndex(age, 0);
  c->Groups()->FullExpand();
  // rows: [1] a b [2] c
  ASSERT_EQ(c->GetRowCount(), 5);
  c->ChangeFocusedRowIndex(2);
  EXPECT_EQ(c->GetFocusedRecordIndex(), 1);
  c->Groups()->ChangeExpanding(0, false, false);
  EXPECT_EQ(c->GetRowCount(), 3);
  EXPECT_EQ(c->GetFocusedRowIndex(), 0);
  EXPECT_EQ(c->GetRowInfo(0).Level, 0);
  c->Groups()->ChangeExpanding(0, true, false);
  EXPECT_EQ(c->GetFocusedRowIndex(), 0);
  EXPECT_EQ(c->GetRowInfo(c->GetFocusedRowIndex()).Level, 0);
  // A data row hidden in a collapsed group has no row until it is made visible.
  c->Groups()->ChangeExpanding(3, false, false);
  EXPECT_EQ(c->GetRowIndexByRecordIndex(2, false), -1);
  EXPECT_EQ(c->GetRowIndexByRecordIndex(2, true), 4);
}

TEST_F(ControllerTest, GroupsAlwaysExpandedShowEveryDataRow) {
  LoadPeople({{"a", 1}, {"b", 1}, {"c", 2}});
  c->SetOptions(c->GetOptions() + TuxDataControllerOptions{dcoGroupsAlwaysExpanded});
  c->Groups()->ChangeGroupIndex(age, 0);
  EXPECT_EQ(c->GetRowCount(), 5);
  c->Groups()->ChangeExpanding(0, false, false);
  c->Groups()->FullCollapse();
  EXPECT_EQ(c->GetRowCount(), 5);
  EXPECT_TRUE(c->GetRowInfo(3).Expanded);
}

TEST_F(ControllerTest, SaveExpandingKeepsExpandedGroupsAcrossARefresh) {
  LoadPeople({{"a", 1}, {"b", 2}, {"c", 3}});
  c->Groups()->ChangeGroupIndex(age, 0);
  ASSERT_EQ(c->GetRowCount(), 3);
  c->Groups()->ChangeExpanding(1, true, false);
  EXPECT_EQ(c->GetRowCount(), 4);
  c->SetValue(0, name, Variant("z"));  // a refresh of the rows
  EXPECT_EQ(c->GetRowCount(), 4);
  EXPECT_TRUE(c->GetRowInfo(1).Expanded);
  c->SetOptions(c->GetOptions() - TuxDataControllerOptions{dcoSaveExpanding});
  EXPECT_EQ(c->GetRowCount(), 3);
}

TEST_F(ControllerTest, FocusTopRowAfterSortingClearsTheSelection) {
  LoadPeople({{"b", 1}, {"a", 2}, {"c", 3}});
  c->SetOptions(c->GetOptions() + TuxDataControllerOptions{dcoFocusTopRowAfterSorting});
  c->SetMultiSelect(true);
  c->ChangeFocusedRowIndex(2);
  c->SelectRows(1, 2);
  c->ChangeSorting(name, soAscending);
  EXPECT_EQ(c->GetFocusedRowIndex(), 0);
  EXPECT_EQ(c->GetSelectedCount(), 0);
}

TEST_F(ControllerTest, SelectionInSingleAndMultipleModes) {
  LoadPeople({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}, {"f", 6}});
  EXPECT_EQ(c->GetSelectedCount(), 0);
  c->ChangeFocusedRowIndex(1);
  EXPECT_EQ(c->GetSelectedCount(), 1);
  EXPECT_EQ(c->GetSelectedRowIndex(0), 1);
  EXPECT_EQ(c->GetSelectedRowIndex(1), -1);
  c->SetFocusedSelected(false);
  EXPECT_EQ(c->GetSelectedCount(), 0);
  c->ChangeRowSelection(3, true);  // nothing without multiple selection
  EXPECT_FALSE(c->IsRowSelected(3));

  c->SetMultiSelect(true);  // selects the focused row
  EXPECT_EQ(c->GetSelectedCount(), 1);
  EXPECT_TRUE(c->IsRowSelected(1));
  c->SelectRows(5, 2);
  EXPECT_EQ(c->GetSelectedCount(), 5);
  for (int row = 1; row <= 5; ++row) EXPECT_TRUE(c->IsRowSelected(row));
  c->SetSelectionAnchor(2);
  c->SelectFromAnchor(0, false);
  EXPECT_EQ(c->GetSelectedCount(), 3);
  EXPECT_EQ(c->GetSelectionAnchorRowIndex(), 2);
  // Unselecting the anchor's row leaves no anchor; unselecting another row
  // or clearing the whole selection keeps it, and the next range starts there.
  c->ChangeRowSelection(2, false);
  EXPECT_FALSE(c->IsSelectionAnchorExist());
  c->ChangeRowSelection(2, true);
  c->SetSelectionAnchor(2);
  c->ChangeRowSelection(1, false);
  EXPECT_EQ(c->GetSelectionAnchorRowIndex(), 2);
  c->ClearSelection();
  EXPECT_EQ(c->GetSelectionAnchorRowIndex(), 2);
  c->SelectFromAnchor(4, false);
  EXPECT_EQ(c->GetSelectedCount(), 3);
  for (int row = 2; row <= 4; ++row) EXPECT_TRUE(c->IsRowSelected(row));
  EXPECT_THROW(c->SetSelectionAnchor(6), EuxInvalidDataControllerOperation);
  // An anchor left beyond the rows by a deletion is dropped: no range is
  // selected from a row that is not there.
  c->SetSelectionAnchor(5);
  c->ClearSelection();
  c->DeleteRecord(0);
  EXPECT_FALSE(c->IsSelectionAnchorExist());
  EXPECT_NO_THROW(c->SelectFromAnchor(1, false));
  c->SetMultiSelect(false);
  EXPECT_EQ(c->DataControllerInfo()->GetSelectedCount(), 0);
}

TEST_F(ControllerTest, SelectedRecordsFollowTheirRowsWhenResorted) {
  LoadPeople({{"c", 1}, {"a", 2}, {"b", 3}});
  c->SetMultiSelect(true);
  c->ChangeRowSelection(0, true);  // record 0, "c"
  c->ChangeSorting(name, soAscending);
  ASSERT_EQ(c->GetSelectedCount(), 1);
  EXPECT_EQ(c->GetSelectedRowIndex(0), 2);
  EXPECT_EQ(c->GetRowInfo(2).RecordIndex, 0);
}

TEST_F(ControllerTest, ForEachRowVisitsRowsOrSelectedRows) {
  LoadPeople({{"a", 1}, {"b", 2}, {"c", 3}});
  struct Visitor : TObject {
    std::vector<int> rows;
    void Visit(int Row, const TuxRowInfo&) { rows.push_back(Row); }
  } v;
  c->ForEachRow(false, TuxDataControllerEachRowProc(&v, &Visitor::Visit));
  EXPECT_EQ(v.rows, (std::vector<int>{0, 1, 2}));
  c->SetMultiSelect(true);
  c->SelectRows(1, 2);
  v.rows.clear();
  c->ForEachRow(true, TuxDataControllerEachRowProc(&v, &Visitor::Visit));
  EXPECT_EQ(v.rows, (std::vector<int>{1, 2}));
}

// ---------------------------------------------------------------------------
// Grouping against a reference grouping

struct RowShape {
  int Level;
  int Record;
  bool operator==(const RowShape&) const = default;
};

class GroupingReferenceTest : public ::testing::TestWithParam<int> {};

TEST_P(GroupingReferenceTest, EveryGroupRowCoversTheRecordsOfItsGroup) {
  const int levels = GetParam();
  auto c = NewController();
  std::vector<int> keys;
  for (int k = 0; k < 4; ++k) keys.push_back(c->AddColumn(AnsiString("K") + std::to_string(k).c_str(), TuxIntegerValueType::Instance()));
  const int value = c->AddColumn("V", TuxIntegerValueType::Instance());
  std::mt19937 rng(20240611u + static_cast<unsigned>(levels));
  const int n = 120;
  std::vector<std::vector<Variant>> rows;
  for (int i = 0; i < n; ++i) {
    std::vector<Variant> row;
    for (int k = 0; k < 4; ++k) row.push_back(rng() % 7 == 0 ? Null() : Variant(static_cast<int>(rng() % (2 + k))));
    row.push_back(Variant(static_cast<int>(rng() % 50)));
    rows.push_back(row);
  }
  c->Load(rows);
  for (int l = 0; l < levels; ++l) c->Groups()->ChangeGroupIndex(keys[static_cast<std::size_t>(l)], l);
  c->ChangeSorting(value, soDescending);
  c->Groups()->FullExpand();

  // Reference: records sorted by the grouping keys (Null first), then V
  // descending, then record index; a group row wherever a key prefix changes.
  std::vector<int> order(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
  auto cmp = [&](int a, int b) {
    for (int l = 0; l < levels; ++l) {
      const int r = uxCompareVariants(rows[a][l], rows[b][l]);
      if (r != 0) return r < 0;
    }
    const int r = uxCompareVariants(rows[a][4], rows[b][4]);
    if (r != 0) return r > 0;
    return a < b;
  };
  std::sort(order.begin(), order.end(), cmp);
  std::vector<RowShape> expected;
  std::vector<std::vector<int>> groupRecords;  // per expected group row
  std::vector<std::size_t> groupRowAt;         // expected row of each group
  for (std::size_t p = 0; p < order.size(); ++p) {
    int first = levels;
    if (p == 0) {
      first = 0;
    } else {
      for (int l = 0; l < levels; ++l)
        if (uxCompareVariants(rows[order[p - 1]][l], rows[order[p]][l]) != 0) {
          first = l;
          break;
        }
    }
    for (int l = first; l < levels; ++l) {
      expected.push_back({l, order[p]});
      groupRowAt.push_back(expected.size() - 1);
      std::vector<int> members;
      for (std::size_t q = p; q < order.size(); ++q) {
        bool same = true;
        for (int m = 0; m <= l; ++m) same = same && uxCompareVariants(rows[order[q]][m], rows[order[p]][m]) == 0;
        if (!same) break;
        members.push_back(order[q]);
      }
      groupRecords.push_back(members);
    }
    expected.push_back({levels, order[p]});
  }

  ASSERT_EQ(c->GetRowCount(), static_cast<int>(expected.size()));
  for (int row = 0; row < c->GetRowCount(); ++row) {
    const TuxRowInfo info = c->GetRowInfo(row);
    ASSERT_EQ((RowShape{info.Level, info.RecordIndex}), expected[static_cast<std::size_t>(row)]) << "row " << row;
  }
  for (std::size_t g = 0; g < groupRowAt.size(); ++g) {
    const int row = static_cast<int>(groupRowAt[g]);
    std::vector<int> records;
    c->Groups()->CollectRowRecords(records, row);
    EXPECT_EQ(records, groupRecords[g]) << "group row " << row;
    // Every data row of the group, at any depth, lies inside it.
    for (int r = row + 1; r < c->GetRowCount() && c->GetRowInfo(r).Level > c->GetRowInfo(row).Level; ++r)
      EXPECT_TRUE(c->Groups()->IsFocusedRowInGroup(r, row)) << r << " in " << row;
  }
  // A group above the deepest level spans its whole subtree in the group list.
  TuxDataGroups* tree = c->Groups()->DataGroups();
  for (int g = 0; g < tree->GetGroupCount(); ++g)
    if (!tree->IsDeepest(g)) { EXPECT_EQ(tree->GetGroup(g)->End, tree->GetSubtreeEnd(g)) << "group " << g; }
  // The last data row lies in the last top-level group and in no other.
  const int last = c->GetRowCount() - 1;
  int lastTop = -1;
  for (std::size_t g = 0; g < groupRowAt.size(); ++g)
    if (expected[groupRowAt[g]].Level == 0) lastTop = static_cast<int>(groupRowAt[g]);
  EXPECT_TRUE(c->Groups()->IsFocusedRowInGroup(last, lastTop));
  if (lastTop > 0) { EXPECT_FALSE(c->Groups()->IsFocusedRowInGroup(last, 0)); }

  // Collapsing all leaves one row per top-level group.
  c->Groups()->FullCollapse();
  EXPECT_EQ(c->GetRowCount(), c->Groups()->DataGroups()->GetTopLevelGroupCount());
  EXPECT_EQ(c->Groups()->GetChildCount(-1), c->GetRowCount());
}

INSTANTIATE_TEST_SUITE_P(Levels, GroupingReferenceTest, ::testing::Values(1, 2, 3, 4));

// A sort and grouping of a large table, checked against a reference: the
// records of Kept ordered by the keys (texts by their bytes, integers by
// value, Null first, all reversed for a descending key), equal keys in
// record order, a group row wherever a key of its level or above changes.
struct OrderKey {
  int Col;
  TuxDataSortOrder Order;
};
struct OrderCase {
  int Grouped;  // the first keys that group
  std::vector<OrderKey> Keys;
};
// The columns of such a table, by name and value type: their items and
// which of them hold texts.
struct OrderColumns {
  std::vector<int> Items;
  std::vector<bool> Text;
};
OrderColumns AddOrderColumns(TestController* C, std::initializer_list<std::pair<const char*, TuxValueTypeClass>> Columns) {
  OrderColumns r;
  for (const auto& [name, type] : Columns) {
    r.Items.push_back(C->AddColumn(name, type));
    r.Text.push_back(type == TuxStringValueType::Instance());
  }
  return r;
}
void ExpectReferenceOrder(TestController* C, const OrderColumns& Cols, const std::vector<std::vector<Variant>>& Rows,
                          const std::vector<int>& Kept, const OrderCase& T) {
  SCOPED_TRACE(::testing::PrintToString(T.Grouped) + " grouped of " + ::testing::PrintToString(T.Keys.size()));
  C->BeginUpdate();
  C->Groups()->ClearGrouping();
  C->ClearSorting(false);
  for (std::size_t k = 0; k < T.Keys.size(); ++k) {
    const int item = Cols.Items[std::size_t(T.Keys[k].Col)];
    if (int(k) < T.Grouped) C->Groups()->ChangeGroupIndex(item, int(k));
    C->ChangeSorting(item, T.Keys[k].Order);
  }
  C->EndUpdate();
  C->Groups()->FullExpand();
  auto compare = [&](int col, int a, int b) {
    const Variant &x = Rows[a][col], &y = Rows[b][col];
    if (x.IsNull() || y.IsNull()) return x.IsNull() == y.IsNull() ? 0 : (x.IsNull() ? -1 : 1);
    if (Cols.Text[std::size_t(col)]) return x.AsString() < y.AsString() ? -1 : (y.AsString() < x.AsString() ? 1 : 0);
    return x.AsInt64() < y.AsInt64() ? -1 : (y.AsInt64() < x.AsInt64() ? 1 : 0);
  };
  auto keyCompare = [&](std::size_t k, int a, int b) {
    const int r = compare(T.Keys[k].Col, a, b);
    return T.Keys[k].Order == soDescending ? -r : r;
  };
  std::vector<int> order = Kept;
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    for (std::size_t k = 0; k < T.Keys.size(); ++k)
      if (const int r = keyCompare(k, a, b)) return r < 0;
    return a < b;
  });
  std::vector<RowShape> expected;
  for (std::size_t p = 0; p < order.size(); ++p) {
    int first = p == 0 ? 0 : T.Grouped;
    for (int l = 0; p > 0 && l < T.Grouped; ++l)
      if (keyCompare(std::size_t(l), order[p - 1], order[p]) != 0) {
        first = l;
        break;
      }
    for (int l = first; l < T.Grouped; ++l) expected.push_back({l, order[p]});
    expected.push_back({T.Grouped, order[p]});
  }
  ASSERT_EQ(C->GetRowCount(), static_cast<int>(expected.size()));
  for (int row = 0; row < C->GetRowCount(); ++row) {
    const TuxRowInfo info = C->GetRowInfo(row);
    ASSERT_EQ((RowShape{info.Level, info.RecordIndex}), expected[static_cast<std::size_t>(row)]) << "row " << row;
  }
}

// Columns of few distinct values sort and group by distributing the records,
// columns of many by comparing them; the two give one order. A table with
// both kinds, each with Nulls, sorted and grouped in both directions against
// a reference: texts by their bytes, integers by value, Null first (last
// when descending), equal keys in record order, a group row wherever a key
// of its level or above changes.
TEST(LargeTableOrder, FewAndManyDistinctValuesSortAndGroupInOneOrder) {
  auto c = NewController();
  enum { Few, Many, Small, Wide, Big };
  const OrderColumns cols = AddOrderColumns(c.get(), {{"Few", TuxStringValueType::Instance()},
                                                      {"Many", TuxStringValueType::Instance()},
                                                      {"Small", TuxIntegerValueType::Instance()},
                                                      {"Wide", TuxIntegerValueType::Instance()},
                                                      {"Big", TuxLargeIntValueType::Instance()}});
  std::mt19937 rng(7u);
  // Few: five texts sharing their first eight bytes or not, one longer than
  // eight; Many: a text per record; Small: -3 .. 3; Wide: the whole 32-bit
  // range; Big: 64-bit values that no distribution covers.
  const char* const few[] = {"abcdefgh", "abcdefgh2", "abc", "\xB0\xA1", ""};
  const int n = 3000;
  std::vector<std::vector<Variant>> rows;
  for (int i = 0; i < n; ++i) {
    auto maybeNull = [&](Variant v) { return rng() % 11 == 0 ? Null() : v; };
    const Int64 big = rng() % 2 ? std::numeric_limits<Int64>::max() - Int64(rng() % 3)
                                : std::numeric_limits<Int64>::min() + Int64(rng() % 3);
    rows.push_back({maybeNull(Variant(AnsiString(few[rng() % 5]))),
                    maybeNull(Variant(AnsiString("m") + IntToStr(int(rng() % 100000)))),
                    maybeNull(Variant(int(rng() % 7) - 3)),
                    maybeNull(Variant(int(rng()))),
                    maybeNull(Variant(big))});
  }
  c->Load(rows);
  const OrderCase cases[] = {
      {0, {{Few, soAscending}, {Small, soDescending}}},
      {0, {{Small, soAscending}, {Many, soDescending}}},
      {0, {{Wide, soDescending}, {Few, soAscending}}},
      {0, {{Big, soAscending}}},
      {1, {{Few, soDescending}, {Big, soDescending}}},
      {2, {{Small, soDescending}, {Few, soAscending}, {Wide, soAscending}}},
      {3, {{Few, soAscending}, {Small, soAscending}, {Many, soDescending}}},
      {2, {{Wide, soAscending}, {Small, soDescending}}},
  };
  std::vector<int> every(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) every[static_cast<std::size_t>(i)] = i;
  for (const OrderCase& t : cases) ExpectReferenceOrder(c.get(), cols, rows, every, t);
}

// Filtered out records take no part, and keys whose ranks together exceed
// what one distribution pass takes are distributed a run of keys at a time:
// the order is still the reference order of the records kept. Mid holds a
// thousand integers, Tag a hundred and fifty texts, both with Nulls.
TEST(LargeTableOrder, FilteredRecordsOverSeveralDistributionPassesSortAndGroupInOneOrder) {
  auto c = NewController();
  enum { Few, Tag, Small, Mid, Keep };
  const OrderColumns cols = AddOrderColumns(c.get(), {{"Few", TuxStringValueType::Instance()},
                                                      {"Tag", TuxStringValueType::Instance()},
                                                      {"Small", TuxIntegerValueType::Instance()},
                                                      {"Mid", TuxIntegerValueType::Instance()},
                                                      {"Keep", TuxIntegerValueType::Instance()}});
  std::mt19937 rng(11u);
  const char* const few[] = {"abcdefgh", "abcdefgh2", "abc", "\xB0\xA1", ""};
  const int n = 3000;
  std::vector<std::vector<Variant>> rows;
  std::vector<int> kept;
  for (int i = 0; i < n; ++i) {
    auto maybeNull = [&](Variant v) { return rng() % 11 == 0 ? Null() : v; };
    const int keep = rng() % 3 ? 1 : 0;
    if (keep) kept.push_back(i);
    rows.push_back({maybeNull(Variant(AnsiString(few[rng() % 5]))),
                    maybeNull(Variant(AnsiString("t") + IntToStr(int(rng() % 150)))),
                    maybeNull(Variant(int(rng() % 7) - 3)),
                    maybeNull(Variant(int(rng() % 1000) - 500)),
                    Variant(keep)});
  }
  c->Load(rows);
  c->Filter()->AddItem(nullptr, c->Columns[std::size_t(cols.Items[Keep])], fckEqual, Variant(1), "1");
  c->Filter()->SetActive(true);
  const OrderCase cases[] = {
      {1, {{Small, soAscending}, {Mid, soDescending}}},
      {2, {{Mid, soAscending}, {Small, soDescending}}},
      {2, {{Tag, soDescending}, {Mid, soAscending}, {Few, soAscending}}},
      {3, {{Few, soDescending}, {Tag, soAscending}, {Small, soDescending}}},
      {0, {{Mid, soDescending}, {Tag, soDescending}}},
  };
  for (const OrderCase& t : cases) ExpectReferenceOrder(c.get(), cols, rows, kept, t);
}

TEST_F(ControllerTest, GroupChildrenAndLevelsOfTheTree) {
  LoadPeople({{"a", 1}, {"b", 1}, {"c", 2}});
  c->Groups()->ChangeGroupIndex(age, 0);
  c->Groups()->ChangeGroupIndex(name, 1);
  EXPECT_EQ(c->Groups()->GetGroupedItemCount(), 2);
  EXPECT_EQ(c->Groups()->GetGroupedItemIndex(1), name);
  TuxDataGroups* groups = c->Groups()->DataGroups();
  EXPECT_EQ(groups->GetChildCount(-1), 2);
  const int first = groups->GetChildIndex(-1, 0);
  EXPECT_EQ(groups->GetLevel(first), 0);
  EXPECT_EQ(groups->GetChildCount(first), 2);
  // With the outer groups collapsed, the inner groups share their row.
  EXPECT_EQ(c->GetRowCount(), 2);
  EXPECT_EQ(groups->GetGroup(groups->GetChildIndex(first, 1))->RowIndex, 0);
  c->Groups()->ChangeGroupIndex(age, -1);
  EXPECT_EQ(c->Groups()->GetGroupedItemCount(), 1);
  c->Groups()->ClearGrouping();
  EXPECT_EQ(c->GetRowCount(), 3);
}

TEST_F(ControllerTest, ExpansionMemoryRefusesAFieldTwice) {
  TuxDataExpandingInfos infos;
  infos.AddField(c->GetItemField(0));
  EXPECT_THROW(infos.AddField(c->GetItemField(0)), EuxInvalidDataControllerOperation);
  TuxDataSelection selection(c.get());
  selection.SetCount(3);
  ASSERT_EQ(selection.GetEntryCount(), 3);
  EXPECT_EQ(selection.GetEntry(2).RowIndex, 2);
}

}  // namespace
}  // namespace ctltest
