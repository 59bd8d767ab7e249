// The dataset-bound controller on real SQLite files of the node-table shape,
// opened through TADOTable: loading, sorting, grouping, filtering, summaries,
// searching, editing with the file read back by sqlite3, grid mode, and the
// cases where a record must be reached exactly.
#include <algorithm>
#include <map>
#include <set>

#include "data/tests/dbdatatest.h"
#include "data/uxdataconsts.h"
#include "data/uxvariants.h"

using namespace dbtest;

namespace {

// Chinese names, in UTF-8: 第一章 序章 张三 阿福 第二章
const char* const kNames[] = {"\xE7\xAC\xAC\xE4\xB8\x80\xE7\xAB\xA0", "\xE5\xBA\x8F\xE7\xAB\xA0",
                              "\xE5\xBC\xA0\xE4\xB8\x89", "\xE9\x98\xBF\xE7\xA6\x8F",
                              "\xE7\xAC\xAC\xE4\xBA\x8C\xE7\xAB\xA0"};

// Row i (1-based) of the test table.
struct NodeRow {
  int tid, tparent, ttype, tflag;
  std::string tname;  // UTF-8
  double tprice;
};

NodeRow MakeRow(int i) {
  return {i, i % 4, i % 3 == 0 ? 110 : (i % 3 == 1 ? 50 : 120), i % 2,
          std::string(kNames[i % 5]) + std::to_string(i % 7), (i % 6) * 1.5};
}

std::string InsertSql(const std::string& Table, int Rows) {
  std::string sql;
  for (int i = 1; i <= Rows; ++i) {
    const NodeRow r = MakeRow(i);
    sql += "INSERT INTO " + Table + " (tparent, tname, ttype, tflag, tprice, tratio) VALUES (" +
           std::to_string(r.tparent) + ", '" + r.tname + "', " + std::to_string(r.ttype) + ", " +
           std::to_string(r.tflag) + ", " + std::to_string(r.tprice) + ", 0.5);";
  }
  return sql;
}

enum ItemIndexes { kTid, kParent, kName, kType, kFlag, kPrice };

class DBControllerTest : public ::testing::Test {
 protected:
  void SetUp() override { Build(40); }
  void Build(int Rows) {
    path = dir.File("n.l");
    Exec(path, NodeTableSql("t") + InsertSql("t", Rows));
    src.Open(path, "t");
    c = NewController();
    c->BeginUpdate();
    for (const char* name : {"tid", "tparent", "tname", "ttype", "tflag", "tprice"}) c->AddColumn(name);
    c->SetKeyFieldNames("tid");
    c->SetDataSource(&src.Source);
    c->EndUpdate();
  }
  // The file's rows, as sqlite3 reads them.
  std::vector<std::vector<std::string>> FileRows(const std::string& Columns = "tid, tparent, tname, ttype") {
    return Query(path, "SELECT " + Columns + " FROM t ORDER BY tid");
  }
  std::vector<std::string> Texts(int ItemIndex) {
    std::vector<std::string> r;
    for (const AnsiString& s : c->ColumnInRowOrder(ItemIndex)) r.push_back(AnsiToUtf8(s));
    return r;
  }
  int FocusedTid() {
    const int record = c->GetFocusedRecordIndex();
    return record < 0 ? -1 : c->GetValue(record, kTid).AsInteger();
  }
  int RecordOfTid(int Tid) {
    for (int r = 0; r < c->GetRecordCount(); ++r)
      if (c->GetValue(r, kTid).AsInteger() == Tid) return r;
    return -1;
  }
  void FocusTid(int Tid) { ASSERT_TRUE(c->ChangeFocusedRecordIndex(RecordOfTid(Tid))); }
  std::set<int> SelectedTids() {
    std::set<int> r;
    for (int i = 0; i < c->GetSelectedCount(); ++i)
      r.insert(c->GetValue(c->GetRowInfo(c->GetSelectedRowIndex(i)).RecordIndex, kTid).AsInteger());
    return r;
  }

  TempDir dir;
  std::string path;
  TableSource src;
  ControllerPtr c;

 public:
  TestDBController* Controller() { return c.get(); }
};

TEST_F(DBControllerTest, LoadsEveryRecordOfTheTable) {
  ASSERT_EQ(c->GetRecordCount(), 40);
  ASSERT_EQ(c->GetRowCount(), 40);
  const auto rows = FileRows();
  for (int r = 0; r < 40; ++r) {
    EXPECT_EQ(std::to_string(c->GetValue(r, kTid).AsInteger()), rows[r][0]);
    EXPECT_EQ(std::to_string(c->GetValue(r, kParent).AsInteger()), rows[r][1]);
    EXPECT_EQ(AnsiToUtf8(c->GetValue(r, kName).AsString()), rows[r][2]);
  }
  // The controller's focus follows the data set's current record.
  EXPECT_EQ(FocusedTid(), 1);
  src.Table.MoveBy(5);
  EXPECT_EQ(FocusedTid(), 6);
  // And the data set follows the controller's focus.
  c->ChangeFocusedRowIndex(10);
  EXPECT_EQ(src.Table.FieldByName("tid")->AsInteger(), 11);
}

TEST_F(DBControllerTest, SortsByOneAndTwoColumns) {
  struct Case {
    std::vector<std::pair<int, TuxDataSortOrder>> Sorting;
    std::string OrderBy;
  };
  const Case cases[] = {
      {{{kType, soAscending}}, "ttype, tid"},
      {{{kParent, soDescending}}, "tparent DESC, tid"},
      {{{kType, soAscending}, {kParent, soDescending}}, "ttype, tparent DESC, tid"},
      {{{kFlag, soDescending}, {kPrice, soAscending}}, "tflag DESC, tprice, tid"},
  };
  for (const Case& k : cases) {
    c->ClearSorting(false);
    for (const auto& s : k.Sorting) c->ChangeSorting(s.first, s.second);
    std::vector<std::string> expected;
    for (const auto& row : Query(path, "SELECT tid FROM t ORDER BY " + k.OrderBy)) expected.push_back(row[0]);
    EXPECT_EQ(Texts(kTid), expected) << k.OrderBy;
  }
}

// Group rows in row order as "level:value:records", all groups expanded,
// against the same grouping made from the file's rows.
TEST_F(DBControllerTest, GroupsByOneToFourLevelsAsTheReferenceDoes) {
  const int order[] = {kType, kParent, kFlag, kPrice};
  const char* const columns[] = {"ttype", "tparent", "tflag", "tprice"};
  for (int levels = 1; levels <= 4; ++levels) {
    c->DataControllerInfo()->ClearGrouping();
    for (int l = 0; l < levels; ++l) c->Groups()->ChangeGroupIndex(order[l], l);
    c->Groups()->FullExpand();
    std::vector<std::string> actual;
    for (int row = 0; row < c->GetRowCount(); ++row) {
      const TuxRowInfo info = c->GetRowInfo(row);
      if (info.Level >= levels) continue;
      std::vector<int> list;
      c->Groups()->CollectRowRecords(list, row);
      Variant v = c->GetRowValue(info, order[info.Level]);
      if (v.Type() == varBoolean) v = Variant(v.AsBoolean() ? 1 : 0);
      actual.push_back(std::to_string(info.Level) + ":" + VarToStr(v) + ":" +
                       std::to_string(list.size()));
    }
    // The reference: every prefix of the sorted grouping values, in order.
    std::string cols;
    for (int l = 0; l < levels; ++l) cols += std::string(l ? ", " : "") + columns[l];
    const auto rows = Query(path, "SELECT " + cols + " FROM t ORDER BY " + cols);
    std::vector<std::string> expected;
    std::vector<std::string> previous;
    std::map<std::string, int> counts;
    std::vector<std::pair<int, std::string>> keys;
    for (const auto& r : rows) {
      std::string prefix;
      for (int l = 0; l < levels; ++l) {
        prefix += "|" + r[static_cast<std::size_t>(l)];
        if (counts[prefix]++ == 0) keys.emplace_back(l, prefix);
      }
    }
    for (const auto& [level, prefix] : keys) {
      const std::string value = prefix.substr(prefix.rfind('|') + 1);
      expected.push_back(std::to_string(level) + ":" + VarToStr(Variant(std::stod(value))) + ":" +
                         std::to_string(counts[prefix]));
    }
    EXPECT_EQ(actual, expected) << levels << " levels";
  }
}

TEST_F(DBControllerTest, ExpandsAndCollapsesGroups) {
  c->Groups()->ChangeGroupIndex(kType, 0);
  c->Groups()->FullCollapse();
  ASSERT_EQ(c->GetRowCount(), 3);  // 50, 110, 120
  c->Groups()->ChangeExpanding(1, true, false);
  const int in110 = static_cast<int>(Query(path, "SELECT tid FROM t WHERE ttype = 110").size());
  EXPECT_EQ(c->GetRowCount(), 3 + in110);
  c->Groups()->ChangeExpanding(1, false, false);
  EXPECT_EQ(c->GetRowCount(), 3);
  c->Groups()->FullExpand();
  EXPECT_EQ(c->GetRowCount(), 43);
}

TEST_F(DBControllerTest, FiltersByCriteriaByTextAndByEvent) {
  const auto count = [&](const std::string& where) {
    return static_cast<int>(Query(path, "SELECT tid FROM t WHERE " + where).size());
  };
  // Criteria filtered by the controller.
  TuxDBDataFilterCriteria* filter = c->GetFilter();
  filter->AddItem(nullptr, c->Columns[kType], fckEqual, Variant(110), "110");
  filter->SetActive(true);
  EXPECT_EQ(c->GetFilteredRecordCount(), count("ttype = 110"));
  EXPECT_EQ(src.Table.Filter(), "");
  // The same criteria handed to the data set as its filter text.
  filter->SetAutoDataSetFilter(true);
  EXPECT_EQ(src.Table.Filter(), "(ttype = 110)");
  EXPECT_TRUE(src.Table.Filtered());
  EXPECT_EQ(c->GetRecordCount(), count("ttype = 110"));
  EXPECT_EQ(c->GetFilteredRecordCount(), count("ttype = 110"));
  filter->Clear();
  EXPECT_FALSE(src.Table.Filtered());
  EXPECT_EQ(c->GetRecordCount(), 40);
  filter->SetAutoDataSetFilter(false);
  // By an event.
  struct Even : TObject {
    void Filter(TuxCustomDataController* C, int Record, bool& Accept) {
      Accept = C->GetValue(Record, kTid).AsInteger() % 2 == 0;
    }
  } even;
  c->SetOnFilterRecord(TuxDataFilterRecordEvent(&even, &Even::Filter));
  EXPECT_EQ(c->GetFilteredRecordCount(), 20);
  c->SetOnFilterRecord(TuxDataFilterRecordEvent());
  EXPECT_EQ(c->GetFilteredRecordCount(), 40);
}

TEST_F(DBControllerTest, SumsInTheFooterAndInGroups) {
  TuxDataSummary* summary = c->Summary();
  auto* sum = static_cast<TuxDataSummaryItem*>(summary->FooterSummaryItems()->Add());
  sum->SetItemLink(c->Columns[kType]);
  sum->SetKind(skSum);
  auto* cnt = static_cast<TuxDataSummaryItem*>(summary->DefaultGroupSummaryItems()->Add());
  cnt->SetItemLink(c->Columns[kTid]);
  cnt->SetKind(skCount);
  EXPECT_EQ(VarToStr(summary->GetFooterSummaryValue(0)), Query(path, "SELECT SUM(ttype) FROM t")[0][0]);
  c->Groups()->ChangeGroupIndex(kParent, 0);
  c->Groups()->FullCollapse();
  const auto groups = Query(path, "SELECT tparent, COUNT(*) FROM t GROUP BY tparent ORDER BY tparent");
  ASSERT_EQ(c->GetRowCount(), static_cast<int>(groups.size()));
  for (int row = 0; row < c->GetRowCount(); ++row)
    EXPECT_EQ(AnsiToUtf8(summary->GetGroupSummaryText(row)), "(COUNT=" + groups[row][1] + ")") << row;
}

TEST_F(DBControllerTest, LocatesByKeyAndSearchesChineseIncrementally) {
  EXPECT_TRUE(c->LocateByKey(Variant(17)));
  EXPECT_EQ(FocusedTid(), 17);
  EXPECT_EQ(src.Table.FieldByName("tid")->AsInteger(), 17);
  EXPECT_FALSE(c->LocateByKey(Variant(999)));
  EXPECT_EQ(FocusedTid(), 17);
  // 张 finds the first name after the focused row that begins with it.
  c->ChangeFocusedRowIndex(0);
  c->Search()->SetItemIndex(kName);
  ASSERT_TRUE(c->Search()->Locate(kName, A("\xE5\xBC\xA0")));
  const std::string name = AnsiToUtf8(c->GetValue(c->GetFocusedRecordIndex(), kName).AsString());
  EXPECT_EQ(name.rfind("\xE5\xBC\xA0", 0), 0u) << name;
  EXPECT_EQ(AnsiToUtf8(src.Table.FieldByName("tname")->AsString()), name);
  // A search text that ends inside a double-byte character matches nothing.
  const AnsiString half = A("\xE5\xBC\xA0").substr(0, 1);
  EXPECT_FALSE(c->Search()->Locate(kName, half));
}

TEST_F(DBControllerTest, EditsPostsCancelsAndTheFileHoldsThePostedValues) {
  FocusTid(5);
  c->Edit();
  ASSERT_TRUE(c->SetEditValue(kName, Variant(A("\xE6\x96\xB0")), evsValue));  // 新
  c->Post();
  EXPECT_EQ(Query(path, "SELECT tname FROM t WHERE tid = 5")[0][0], "\xE6\x96\xB0");
  EXPECT_EQ(AnsiToUtf8(c->GetValue(c->GetFocusedRecordIndex(), kName).AsString()), "\xE6\x96\xB0");
  EXPECT_EQ(FocusedTid(), 5);
  // Cancel leaves the file and the record as they were.
  c->Edit();
  c->SetEditValue(kType, Variant(7), evsValue);
  c->Cancel();
  EXPECT_EQ(Query(path, "SELECT ttype FROM t WHERE tid = 5")[0][0], "120");
  EXPECT_EQ(c->GetValue(c->GetFocusedRecordIndex(), kType).AsInteger(), 120);
  EXPECT_FALSE(c->IsEditing());
}

TEST_F(DBControllerTest, InsertsAppendsAndDeletesThroughTheNewItemRow) {
  // Append.
  c->Append();
  ASSERT_TRUE(c->IsEditing());
  c->SetEditValue(kName, Variant(A("\xE5\xB0\xBE")), evsValue);  // 尾
  c->SetEditValue(kType, Variant(50), evsValue);
  c->Post();
  auto last = Query(path, "SELECT tid, tname, ttype FROM t ORDER BY tid DESC LIMIT 1")[0];
  EXPECT_EQ(last[1], "\xE5\xB0\xBE");
  EXPECT_EQ(c->GetRecordCount(), 41);
  EXPECT_EQ(std::to_string(FocusedTid()), last[0]);
  // Insert through the new item row.
  c->SetNewItemRowEnabled(true);
  c->SetNewItemRowFocused(true);
  ASSERT_TRUE(c->SetEditValue(kName, Variant(A("\xE9\xA6\x96")), evsValue));  // 首
  EXPECT_TRUE(c->Provider()->IsInserting());
  c->Post();
  EXPECT_EQ(Query(path, "SELECT COUNT(*) FROM t WHERE tname = '\xE9\xA6\x96'")[0][0], "1");
  EXPECT_EQ(c->GetRecordCount(), 42);
  // A new item row left without a value adds nothing.
  c->SetNewItemRowFocused(true);
  c->Insert();
  c->Post();
  EXPECT_EQ(Query(path, "SELECT COUNT(*) FROM t")[0][0], "42");
  c->SetNewItemRowEnabled(false);
  // Delete the focused record.
  FocusTid(9);
  c->DeleteFocused();
  EXPECT_TRUE(Query(path, "SELECT tid FROM t WHERE tid = 9").empty());
  EXPECT_EQ(c->GetRecordCount(), 41);
  EXPECT_EQ(FocusedTid(), 10);
}

// A new record into which the controller alone wrote (the group's value) is
// discarded when the data set is brought to browse mode; typing into any other
// field makes it a record to post.
TEST_F(DBControllerTest, ANewRecordWithOnlyTheControllersValuesIsNotPosted) {
  c->Groups()->ChangeGroupIndex(kType, 0);
  c->Groups()->FullExpand();
  FocusTid(3);  // ttype 110
  c->Insert();
  ASSERT_TRUE(c->Provider()->IsInserting());
  EXPECT_EQ(src.Table.FieldByName("ttype")->AsInteger(), 110);
  EXPECT_FALSE(c->Provider()->IsModified());
  c->CheckBrowseMode();
  EXPECT_FALSE(c->Provider()->IsInserting());
  EXPECT_EQ(Query(path, "SELECT COUNT(*) FROM t")[0][0], "40");
  FocusTid(3);
  c->Insert();
  c->SetEditValue(kName, Variant(AnsiString("x")), evsValue);
  EXPECT_TRUE(c->Provider()->IsModified());
  c->CheckBrowseMode();
  EXPECT_EQ(Query(path, "SELECT ttype FROM t WHERE tname = 'x'"), (std::vector<std::vector<std::string>>{{"110"}}));
}

TEST_F(DBControllerTest, DeletingByAKeyThatIsNotUniqueRemovesTheRecordMeant) {
  // Keyed by tparent, which ten records share.
  c->SetKeyFieldNames("tparent");
  FocusTid(14);  // tparent 2, like tid 2, 6, 10, 18 ...
  ASSERT_EQ(src.Table.FieldByName("tid")->AsInteger(), 14);
  c->DeleteFocused();
  EXPECT_TRUE(Query(path, "SELECT tid FROM t WHERE tid = 14").empty());
  EXPECT_EQ(Query(path, "SELECT COUNT(*) FROM t WHERE tparent = 2")[0][0], "9");
  // Several records of one key: each is reached by its own bookmark.
  std::vector<int> records = {RecordOfTid(7), RecordOfTid(11)};
  c->DeleteRecords(records);
  EXPECT_EQ(Query(path, "SELECT tid FROM t WHERE tparent = 3 AND tid < 16"),
            (std::vector<std::vector<std::string>>{{"3"}, {"15"}}));
  // Without key fields the bookmark still names the record.
  c->SetKeyFieldNames("");
  c->ChangeFocusedRecordIndex(c->GetRecordCount() - 1);
  const std::string lastTid = std::to_string(FocusedTid());
  c->DeleteFocused();
  EXPECT_TRUE(Query(path, "SELECT tid FROM t WHERE tid = " + lastTid).empty());
}

// Under smart refresh a post re-reads the record posted and a delete drops
// the record deleted; every other record stays as it was loaded, which an
// unbound item's value (kept only in the controller) shows.
TEST_F(DBControllerTest, SmartRefreshTouchesOnlyTheRecordPostedOrDeleted) {
  const int mark = c->AddColumn("");
  c->ChangeValueTypeClass(mark, TuxStringValueType::Instance());
  const auto marked = [&] {
    int n = 0;
    for (int r = 0; r < c->GetRecordCount(); ++r) n += VarToStrDef(c->GetValue(r, mark), "") == "m" ? 1 : 0;
    return n;
  };
  const auto markAll = [&] {
    c->BeginUpdate();
    for (int r = 0; r < c->GetRecordCount(); ++r) c->SetValue(r, mark, Variant(AnsiString("m")));
    c->EndUpdate();
  };
  // Without smart refresh a post reloads everything.
  markAll();
  FocusTid(5);
  c->Edit();
  c->SetEditValue(kType, Variant(7), evsValue);
  c->Post();
  EXPECT_EQ(marked(), 0);

  c->DataModeController()->SetSmartRefresh(true);
  markAll();
  FocusTid(6);
  c->Edit();
  c->SetEditValue(kName, Variant(AnsiString("six")), evsValue);
  c->Post();
  EXPECT_EQ(Query(path, "SELECT tname FROM t WHERE tid = 6")[0][0], "six");
  EXPECT_EQ(c->GetValue(RecordOfTid(6), kName).AsString(), "six");
  EXPECT_EQ(marked(), 40);
  // An appended record takes the number the file gave it.
  c->Append();
  c->SetEditValue(kName, Variant(AnsiString("new")), evsValue);
  c->Post();
  const std::string tid = Query(path, "SELECT tid FROM t WHERE tname = 'new'")[0][0];
  EXPECT_EQ(c->GetRecordCount(), 41);
  EXPECT_NE(RecordOfTid(std::stoi(tid)), -1);
  EXPECT_EQ(marked(), 40);
  // A delete removes that record only.
  FocusTid(9);
  c->DeleteFocused();
  EXPECT_TRUE(Query(path, "SELECT tid FROM t WHERE tid = 9").empty());
  EXPECT_EQ(c->GetRecordCount(), 40);
  EXPECT_EQ(RecordOfTid(9), -1);
  EXPECT_EQ(marked(), 39);
  // Cancelling an edit puts the loaded values back.
  FocusTid(12);
  c->Edit();
  c->SetEditValue(kName, Variant(AnsiString("gone")), evsValue);
  c->Cancel();
  EXPECT_EQ(AnsiToUtf8(c->GetValue(RecordOfTid(12), kName).AsString()), Query(path, "SELECT tname FROM t WHERE tid = 12")[0][0]);
}

// Filter values and field names go into the data set's filter text quoted,
// so that the text reads back as the same condition.
TEST(DBControllerFilterText, ValuesAndNamesCannotChangeTheExpression) {
  TempDir dir;
  const std::string path = dir.File("q.l");
  Exec(path,
       "CREATE TABLE t (tid INTEGER PRIMARY KEY AUTOINCREMENT, tname TEXT(50), \"a]b\" TEXT(20), \"and\" INTEGER);"
       "INSERT INTO t (tname, \"a]b\", \"and\") VALUES ('a'' or 1=1 or ''b', 'x', 1);"
       "INSERT INTO t (tname, \"a]b\", \"and\") VALUES ('plain', 'y', 2);"
       "INSERT INTO t (tname, \"a]b\", \"and\") VALUES ('b', 'x', 3);");
  TableSource src;
  src.Open(path, "t");
  ControllerPtr c = NewController();
  c->BeginUpdate();
  c->AddColumn("tid");
  c->AddColumn("tname");
  c->AddColumn("a]b");
  c->AddColumn("and");
  c->SetKeyFieldNames("tid");
  c->SetDataSource(&src.Source);
  c->EndUpdate();
  ASSERT_EQ(c->GetRecordCount(), 3);
  TuxDBDataFilterCriteria* filter = c->GetFilter();
  filter->SetAutoDataSetFilter(true);
  struct Case {
    int Item;
    Variant Value;
    std::vector<int> Tids;
  };
  const Case cases[] = {
      {1, Variant(AnsiString("a' or 1=1 or 'b")), {1}},
      {2, Variant(AnsiString("x")), {1, 3}},
      {3, Variant(2), {2}},
  };
  for (const Case& k : cases) {
    filter->BeginUpdate();
    filter->Clear();
    filter->AddItem(nullptr, c->Columns[static_cast<std::size_t>(k.Item)], fckEqual, k.Value, VarToStr(k.Value));
    filter->SetActive(true);
    filter->EndUpdate();
    std::vector<int> tids;
    for (int r = 0; r < c->GetRecordCount(); ++r) tids.push_back(c->GetValue(r, 0).AsInteger());
    EXPECT_EQ(tids, k.Tids) << src.Table.Filter();
  }
}

}  // namespace

namespace {

TEST_F(DBControllerTest, BindsFieldsByNameAndKeysByTheirList) {
  // Two items bound to one field name in different case share a data field.
  const int upper = c->AddColumn("TNAME");
  EXPECT_EQ(c->Fields()->Items(upper)->SharedWith(), c->Fields()->Items(kName));
  EXPECT_EQ(c->GetValue(3, upper).AsString(), c->GetValue(3, kName).AsString());
  // Value types follow the fields.
  struct Case {
    const char* Field;
    TuxValueTypeClass Type;
  };
  const Case cases[] = {{"ttext1", TuxVariantValueType::Instance()}, {"tdate", TuxDateTimeValueType::Instance()},
                        {"tflag", TuxBooleanValueType::Instance()}, {"tratio", TuxFloatValueType::Instance()},
                        {"tid", TuxIntegerValueType::Instance()}};
  for (const Case& k : cases) EXPECT_EQ(c->GetItemValueTypeClass(c->AddColumn(k.Field)), k.Type) << k.Field;
  // A key of two fields: two sub-fields, and a single value finds nothing.
  c->SetKeyFieldNames("tparent;ttype");
  ASSERT_EQ(c->KeyField()->SubFieldCount(), 2);
  EXPECT_EQ(c->FindRecordIndexByKey(Variant(1)), -1);
  const int record = c->FindRecordIndexByKey(VarArrayOf({Variant(2), Variant(50)}));
  ASSERT_NE(record, -1);
  EXPECT_EQ(c->GetValue(record, kTid).AsInteger(), 10);  // the first with tparent 2 and ttype 50
  // A key field the data set lacks.
  c->SetKeyFieldNames("nosuch");
  Variant key;
  EXPECT_THROW(c->GetDataSetKeyValue(key), EuxInvalidDataControllerOperation);
  // Without an active data set.
  src.Table.Close();
  EXPECT_EQ(c->GetDataSetRecNo(), -1);
  EXPECT_EQ(c->GetDataSetRecordCount(), 0);
  EXPECT_EQ(c->GetRecordCount(), 0);
  src.Table.Open();
  EXPECT_EQ(c->GetRecordCount(), 40);
  EXPECT_EQ(c->GetValue(0, upper).AsString(), c->GetValue(0, kName).AsString());
}

}  // namespace

// Every field kind loaded into the controller holds what the field itself
// reads, value for value and type for type: nulls, Chinese and long texts,
// blobs, and cells stored in a column of another kind. A fraction in an
// integer column, which the field reads rounded, is no value of the column:
// the controller holds Null for it and keeps the file's text to show.
TEST(DBControllerLoad, EveryFieldKindHoldsWhatTheFieldReads) {
  TempDir dir;
  const std::string path = dir.File("k.l");
  const std::string longText = std::string(3000, 'x') + "\xE6\x98\xA5\xE5\xA4\x8F";  // ...春夏
  Exec(path,
       "CREATE TABLE k (tid INTEGER PRIMARY KEY AUTOINCREMENT, tint INTEGER, tsmall SMALLINT, tbyte BYTE, "
       "tbig BIGINT, tname TEXT(50), tmemo MEMO, tblob LONGBINARY, tdate DATETIME, tflag YESNO, "
       "tprice CURRENCY, tratio DOUBLE, tdec DECIMAL(10,2));"
       // Chinese names and a text cut at a character
       "INSERT INTO k (tint, tsmall, tbyte, tbig, tname, tmemo, tblob, tdate, tflag, tprice, tratio, tdec) VALUES "
       "(-2147483648, -32768, 255, 9007199254740993, '\xE7\xAC\xAC\xE4\xB8\x80\xE7\xAB\xA0', '" + longText +
       "', X'00FF0041', '2024-02-29 13:45:10', 1, 12.34, -0.5, 12.34);"
       "INSERT INTO k (tint) VALUES (NULL);"
       "INSERT INTO k (tint, tname, tmemo, tblob) VALUES (2147483647, '', '', X'');"
       "INSERT INTO k (tint, tname) VALUES (2.5, 'a''b');");
  TableSource src;
  src.Open(path, "k");
  const std::vector<const char*> names = {"tid",  "tint", "tsmall", "tbyte",  "tbig",   "tname", "tmemo",
                                          "tblob", "tdate", "tflag", "tprice", "tratio", "tdec"};
  ControllerPtr c = NewController();
  c->BeginUpdate();
  for (const char* n : names) c->AddColumn(n);
  c->SetKeyFieldNames("tid");
  c->SetDataSource(&src.Source);
  c->EndUpdate();

  ASSERT_EQ(c->GetRecordCount(), 4);
  src.Table.First();
  for (int r = 0; r < 4; ++r, src.Table.Next()) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      SCOPED_TRACE(std::string(names[i]) + " of record " + std::to_string(r));
      const Variant stored = c->GetValue(r, static_cast<int>(i));
      Variant read;
      uxGetFieldValue(src.Table.FieldByName(names[i]), read);
      if (r == 3 && std::string(names[i]) == "tint") read = Null();
      // What the value type makes of the field's value on its own.
      Variant expected;
      TuxValueTypeClass type = c->Fields()->Items(static_cast<int>(i))->ValueType();
      if (read.IsNull()) {
        expected = Null();
      } else {
        std::vector<Byte> cell(static_cast<std::size_t>(std::max(type->GetCellSize(), 1)));
        type->VariantToCell(cell.data(), read);
        type->CellToVariant(cell.data(), expected);
        type->FreeCellData(cell.data());
      }
      EXPECT_EQ(stored.Type(), expected.Type());
      EXPECT_TRUE(uxVarEquals(stored, expected)) << VarToStrDef(stored, "<null>") << " / " << VarToStrDef(expected, "<null>");
    }
  }
  // The values themselves, as the file holds them.
  EXPECT_EQ(c->GetValue(0, 1).AsInteger(), -2147483648);
  EXPECT_EQ(AnsiToUtf8(c->GetValue(0, 5).AsString()), "\xE7\xAC\xAC\xE4\xB8\x80\xE7\xAB\xA0");
  EXPECT_EQ(AnsiToUtf8(VarToStr(c->GetValue(0, 6))), longText);
  EXPECT_TRUE(c->GetValue(1, 1).IsNull());
  EXPECT_TRUE(c->GetValue(1, 5).IsNull());
  EXPECT_EQ(c->GetValue(2, 1).AsInteger(), 2147483647);
  EXPECT_FALSE(c->GetValue(2, 5).IsNull());
  EXPECT_EQ(c->GetValue(2, 5).AsString(), "");
  EXPECT_TRUE(c->GetValue(3, 1).IsNull());
  AnsiString unread;
  EXPECT_TRUE(c->GetUnreadText(3, 1, unread));
  EXPECT_EQ(unread, "2.5");
  EXPECT_FALSE(c->GetUnreadText(2, 1, unread));
  EXPECT_EQ(c->GetValue(3, 5).AsString(), "a'b");
}

namespace {

// Keys no item shows: the controller finds records by the data set's key
// field values (loaded records and grid-mode buffer alike), as it does for
// keys that share a column.
// Once the records hold every row's values, the data set lets go of its own
// copy of the rows (of a table whose keys may be given again); an edit of a
// row another program changed since it was read is still refused and leaves
// that program's value in the file, and the other rows still take edits.
TEST(DBControllerReleasedRows, AnEditOfARowChangedOutsideIsStillRefused) {
  TempDir dir;
  const std::string path = dir.File("b.l");
  Exec(path,
       "CREATE TABLE b (id INTEGER PRIMARY KEY, name TEXT, n INTEGER);"
       "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 100) "
       "INSERT INTO b SELECT i, 'n' || i, i FROM k;");
  TableSource src;
  src.Open(path, "b");
  ControllerPtr c = NewController();
  c->BeginUpdate();
  for (const char* n : {"id", "name", "n"}) c->AddColumn(n);
  c->SetKeyFieldNames("id");
  c->SetDataSource(&src.Source);
  c->EndUpdate();
  ASSERT_EQ(c->GetRecordCount(), 100);
  EXPECT_TRUE(src.Table.RowsReleased());
  auto focus = [&](int Id) {
    for (int r = 0; r < c->GetRecordCount(); ++r)
      if (c->GetValue(r, 0).AsInteger() == Id) return c->ChangeFocusedRecordIndex(r);
    return false;
  };
  Exec(path, "UPDATE b SET n = 0 WHERE id = 70");
  ASSERT_TRUE(focus(70));
  c->Edit();
  ASSERT_TRUE(c->SetEditValue(1, Variant(AnsiString("mine")), evsValue));
  EXPECT_THROW(c->Post(), EDatabaseError);
  c->Cancel();
  EXPECT_EQ(Query(path, "SELECT name, n FROM b WHERE id = 70")[0], (std::vector<std::string>{"n70", "0"}));
  ASSERT_TRUE(focus(5));
  c->Edit();
  ASSERT_TRUE(c->SetEditValue(2, Variant(9), evsValue));
  c->Post();
  EXPECT_EQ(Query(path, "SELECT name, n FROM b WHERE id = 5")[0], (std::vector<std::string>{"n5", "9"}));
  EXPECT_EQ(c->GetValue(c->GetFocusedRecordIndex(), 2).AsInteger(), 9);
}

TEST(DBControllerKeyTest, FindsRecordsByKeyFieldsNoItemShows) {
  TempDir dir;
  const std::string path = dir.File("k.l");
  Exec(path, NodeTableSql("t") + InsertSql("t", 30));
  TableSource src;
  src.Open(path, "t");
  struct Case {
    const char* Columns;  // ';'-separated item field names
    const char* Keys;
    bool GridMode;
  };
  const Case cases[] = {
      {"tname;ttype", "tid", false},         {"tname;ttype", "tid", true},
      {"tname;tparent", "tparent;tid", false}, {"tname", "ttype;tid", false},
      {"tid;tname", "tid", false},  // shared with an item, for comparison
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.Columns) + " / " + k.Keys + (k.GridMode ? " / grid mode" : ""));
    ControllerPtr c = NewController();
    c->BeginUpdate();
    const AnsiString columns = k.Columns;
    for (int pos = 1; pos <= Length(columns);) c->AddColumn(ExtractFieldName(columns, pos));
    c->SetKeyFieldNames(k.Keys);
    c->DataModeController()->SetGridMode(k.GridMode);
    c->SetDataSource(&src.Source);
    c->EndUpdate();
    ASSERT_GT(c->GetRecordCount(), 0);
    const bool pair = uxGetFieldNameCount(k.Keys) == 2;
    // Every loaded record is found by its own key, read from the file.
    for (int r = 0; r < c->GetRecordCount(); ++r) {
      Variant key;
      c->GetRecordKeyValue(r, key);
      ASSERT_FALSE(key.IsEmpty()) << r;
      const int tid = (pair ? key[key.LowBound() + 1] : key).AsInteger();
      const auto rows = Query(path, "SELECT tid, tparent, ttype FROM t WHERE tid = " + std::to_string(tid));
      ASSERT_EQ(rows.size(), 1u);
      EXPECT_EQ(c->FindRecordIndexByKey(key), r) << "tid " << tid;
    }
    const Variant missing = pair ? VarArrayOf({Variant(1), Variant(999)}) : Variant(999);
    EXPECT_EQ(c->FindRecordIndexByKey(missing), -1);
    for (const Variant& wrong : {pair ? Variant(7) : VarArrayOf({Variant(7), Variant(7)}),
                                 VarArrayOf({Variant(7), Variant(7), Variant(7)})})
      EXPECT_EQ(c->FindRecordIndexByKey(wrong), -1) << "a key of the wrong shape";
    // Locating by such a key focuses that record.
    const int tid = 17;
    const auto row = Query(path, "SELECT tparent, ttype FROM t WHERE tid = 17").at(0);
    const Variant key = !pair ? Variant(tid)
                              : VarArrayOf({Variant(std::stoi(std::string(k.Keys).rfind("tparent", 0) == 0 ? row[0] : row[1])),
                                            Variant(tid)});
    ASSERT_TRUE(c->LocateByKey(key));
    EXPECT_EQ(src.Table.FieldByName("tid")->AsInteger(), tid);
    Variant focused;
    c->GetRecordKeyValue(c->GetFocusedRecordIndex(), focused);
    EXPECT_TRUE(uxVarEquals(focused, key));
  }
}

// A record's bookmark is its row's identity, which may lie anywhere in 64
// bits: each record is reached by its own row when it is focused, posted,
// deleted and sorted, whether its identity is small, negative or beyond 32
// bits, and again after the records are read anew.
TEST(DBControllerBookmarks, RowsOfAnyIdentityAreReachedByTheirOwnBookmarks) {
  TempDir dir;
  const std::string path = dir.File("b.l");
  const std::vector<std::string> ids = {"-9000000000000", "-1", "0", "5", "2147483647", "2147483648",
                                        "4294967296", "9000000000000000000"};
  std::string sql = "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT(20));";
  for (std::size_t i = 0; i < ids.size(); ++i)
    sql += "INSERT INTO t VALUES (" + ids[i] + ", 'n" + std::to_string(i) + "');";
  Exec(path, sql);
  TableSource src;
  src.Open(path, "t");
  ControllerPtr c = NewController();
  c->BeginUpdate();
  const int name = c->AddColumn("name");
  c->SetDataSource(&src.Source);  // no key fields: only the bookmarks name the rows
  c->EndUpdate();
  ASSERT_EQ(c->GetRecordCount(), static_cast<int>(ids.size()));
  auto rowOf = [&](int Record) {
    return Query(path, "SELECT id FROM t WHERE name = '" + AnsiToUtf8(VarToStr(c->GetValue(Record, name))) + "'")
        .at(0)
        .at(0);
  };
  auto check = [&](const char* Step) {
    SCOPED_TRACE(Step);
    // Focused from the last record to the first, the data set stands on each one's row.
    for (int r = c->GetRecordCount() - 1; r >= 0; --r) {
      ASSERT_TRUE(c->ChangeFocusedRecordIndex(r) || c->GetFocusedRecordIndex() == r);
      EXPECT_EQ(src.Table.FieldByName("name")->AsString(), VarToStr(c->GetValue(r, name))) << rowOf(r);
    }
  };
  check("loaded");
  // Each record posts to its own row.
  for (int r = 0; r < c->GetRecordCount(); ++r) {
    const std::string id = rowOf(r);
    c->ChangeFocusedRecordIndex(r);
    c->Edit();
    ASSERT_TRUE(c->SetEditValue(name, Variant(AnsiString("e" + id)), evsValue));
    c->Post();
    EXPECT_EQ(Query(path, "SELECT name FROM t WHERE id = " + id).at(0).at(0), "e" + id);
  }
  check("posted");
  // Sorted by name descending, then the record of 2^31 deleted.
  c->ChangeSorting(name, soDescending);
  check("sorted");
  for (int r = 0; r < c->GetRecordCount(); ++r)
    if (rowOf(r) == "2147483648") {
      c->ChangeFocusedRecordIndex(r);
      c->DeleteFocused();
      break;
    }
  EXPECT_TRUE(Query(path, "SELECT id FROM t WHERE id = 2147483648").empty());
  EXPECT_EQ(Query(path, "SELECT COUNT(*) FROM t").at(0).at(0), std::to_string(ids.size() - 1));
  check("deleted");
  src.Table.Close();
  src.Table.Open();
  ASSERT_EQ(c->GetRecordCount(), static_cast<int>(ids.size()) - 1);
  check("read anew");
}

// A lookup item sorted by its display text follows the names it shows, not
// its keys; sorted by value it follows the keys.
TEST(DBLookupSorting, ALookupItemSortedByDisplayTextFollowsTheNames) {
  TempDir dir;
  const std::string path = dir.File("k.l");
  Exec(path,
       "CREATE TABLE kinds (id INTEGER PRIMARY KEY, name TEXT(20));"
       "INSERT INTO kinds VALUES (1, 'cedar'); INSERT INTO kinds VALUES (2, 'ash');"
       "INSERT INTO kinds VALUES (10, 'birch');"
       "CREATE TABLE t (tid INTEGER PRIMARY KEY, kind INTEGER);"
       "INSERT INTO t VALUES (1, 1); INSERT INTO t VALUES (2, 10); INSERT INTO t VALUES (3, 2);"
       "INSERT INTO t VALUES (4, 1); INSERT INTO t VALUES (5, 10);");
  TADOConnection conn(nullptr);
  conn.SetConnectionString(JetConnection(path));
  TADOTable kinds(nullptr), table(nullptr);
  kinds.SetConnection(&conn);
  kinds.SetTableName("kinds");
  kinds.Open();
  table.SetConnection(&conn);
  table.SetTableName("t");
  TIntegerField tid(nullptr), kind(nullptr);
  tid.SetFieldName("tid");
  kind.SetFieldName("kind");
  TStringField kindName(nullptr);
  kindName.SetFieldName("kindName");
  kindName.SetFieldKind(fkLookup);
  kindName.SetLookupDataSet(&kinds);
  kindName.KeyFields = "kind";
  kindName.LookupKeyFields = "id";
  kindName.LookupResultField = "name";
  for (TField* f : {static_cast<TField*>(&tid), static_cast<TField*>(&kind), static_cast<TField*>(&kindName)})
    f->SetDataSet(&table);
  table.Open();
  TDataSource source(nullptr);
  source.SetDataSet(&table);
  {
    ControllerPtr c = NewController();
    c->BeginUpdate();
    c->AddColumn("tid");
    const int name = c->AddColumn("kindName");
    c->SetKeyFieldNames("tid");
    c->SetDataSource(&source);
    c->EndUpdate();
    auto names = [&] {
      std::vector<std::string> r;
      for (const AnsiString& s : c->ColumnInRowOrder(name)) r.push_back(s);
      return r;
    };
    std::vector<std::string> byName;
    for (const auto& row : Query(path, "SELECT k.name FROM t JOIN kinds k ON k.id = t.kind ORDER BY k.name, t.tid"))
      byName.push_back(row[0]);
    std::vector<std::string> byKey;
    for (const auto& row : Query(path, "SELECT k.name FROM t JOIN kinds k ON k.id = t.kind ORDER BY t.kind, t.tid"))
      byKey.push_back(row[0]);
    c->ChangeSorting(name, soAscending);
    EXPECT_EQ(names(), byKey);
    TuxDataControllerOptions options = c->GetOptions();
    options << dcoSortByDisplayText;
    c->SetOptions(options);
    EXPECT_EQ(names(), byName);
    c->ChangeSorting(name, soDescending);
    EXPECT_EQ(names(), std::vector<std::string>(byName.rbegin(), byName.rend()));
    // Grouped by display text, one group per name in the names' order.
    c->ChangeSorting(name, soAscending);
    c->Groups()->ChangeGroupIndex(name, 0);
    std::vector<std::string> groups;
    for (int row = 0; row < c->GetRowCount(); ++row)
      groups.push_back(VarToStr(c->GetValue(c->GetRowInfo(row).RecordIndex, name)));
    EXPECT_EQ(groups, (std::vector<std::string>{"ash", "birch", "cedar"}));
  }
  table.Close();
  for (TField* f : {static_cast<TField*>(&tid), static_cast<TField*>(&kind), static_cast<TField*>(&kindName)})
    f->SetDataSet(nullptr);
}

// Selection and focus hang on the records' keys: when another writer deletes
// records and the table is read again, the same records stay selected and
// focused, wherever they now stand, and those gone drop out.
struct KeyReloadCase {
  const char* Name;
  void (*Arrange)(DBControllerTest& t);  // before selecting
  bool Reopen;                           // close and open rather than refresh
};

void NoArrangement(DBControllerTest&) {}

const KeyReloadCase kKeyReloadCases[] = {
    {"Refresh", NoArrangement, false},
    {"CloseAndOpen", NoArrangement, true},
    {"RefreshWhileSorted", [](DBControllerTest& t) { t.Controller()->ChangeSorting(kTid, soDescending); }, false},
    {"RefreshWhileFiltered",
     [](DBControllerTest& t) {
       TestDBController* c = t.Controller();
       c->GetFilter()->AddItem(nullptr, c->Columns[kTid], fckLess, Variant(30), "30");
       c->GetFilter()->SetActive(true);
     },
     false},
};

class DBKeyReloadTest : public DBControllerTest, public ::testing::WithParamInterface<KeyReloadCase> {};

TEST_P(DBKeyReloadTest, SelectionAndFocusFollowTheKeys) {
  const KeyReloadCase& k = GetParam();
  k.Arrange(*this);
  c->SetMultiSelect(true);
  FocusTid(6);
  c->ClearSelection();
  for (int tid : {4, 6, 9}) c->ChangeRowSelection(c->GetRowIndexByRecordIndex(RecordOfTid(tid), false), true);
  ASSERT_EQ(SelectedTids(), (std::set<int>{4, 6, 9}));
  // Another writer deletes a selected and an unselected record.
  Exec(path, "DELETE FROM t WHERE tid IN (2, 4)");
  if (k.Reopen) {
    src.Table.Close();
    src.Table.Open();
  } else {
    src.Table.Refresh();
  }
  ASSERT_EQ(c->GetRecordCount(), 38);
  EXPECT_EQ(SelectedTids(), (std::set<int>{6, 9}));
  // A refresh keeps the data set on its record; a reopen starts it at the first.
  EXPECT_EQ(FocusedTid(), k.Reopen ? 1 : 6);
  EXPECT_EQ(src.Table.FieldByName("tid")->AsInteger(), FocusedTid());
  c->DeleteSelection();
  EXPECT_EQ(Query(path, "SELECT COUNT(*) FROM t")[0][0], "36");
  EXPECT_TRUE(Query(path, "SELECT tid FROM t WHERE tid IN (6, 9)").empty());
  EXPECT_EQ(Query(path, "SELECT COUNT(*) FROM t WHERE tid IN (5, 7, 8, 10)")[0][0], "4");
}

INSTANTIATE_TEST_SUITE_P(Reloads, DBKeyReloadTest, ::testing::ValuesIn(kKeyReloadCases),
                         [](const ::testing::TestParamInfo<KeyReloadCase>& i) { return std::string(i.param.Name); });

}  // namespace
