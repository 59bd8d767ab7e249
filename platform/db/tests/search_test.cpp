/*
 * Checks how an open table finds, filters and bookmarks its records, and how lists of field names
 * are split. The tests on the shared fixture start from the same ten rows, move to a known record,
 * act, then check both the result and where the cursor ended. Filter tests judge a filter by the
 * ids met on a walk from first to last, so the cursor is lost after each such check. The identity
 * test builds its own file, and the wildcard and name-list tests call plain functions without a
 * table.
 */
#include <gtest/gtest.h>

#include "platform/db/filter.h"
#include "platform/db/tests/dbtest.h"
#include "platform/rtl/strings.h"

namespace {

// Record numbers equal tid values until a test inserts, deletes or filters, which is why tests can
// call SetRecNo(4) and expect tid 4.
class SearchTest : public OpenTableTest {
 protected:
  void SetUp() override {
    // Rows 4 and 6 differ in case and length so that partial and case-blind matches can be told
    // apart, and row 8 holds the null name. The date 45000.5 is noon on 15 March 2023: the half is
    // the time of day, which the date filters depend on.
    OpenTable("s.l", NodeTableSql("t", 10) +
              "UPDATE t SET tname='Alpha beta' WHERE tid=4;"
              "UPDATE t SET tname='alpha' WHERE tid=6;"
              "UPDATE t SET tname=NULL WHERE tid=8;"
              "UPDATE t SET tdate=45000.5 WHERE tid<=3;");
  }
  // Walks with First and Next, so it sees what the current filter lets through and leaves the
  // cursor at the end. Read the current record before calling it.
  std::vector<int> VisibleIds() {
    std::vector<int> ids;
    for (table.First(); !table.Eof(); table.Next()) ids.push_back(table.FieldByName("tid")->AsInteger());
    return ids;
  }
};

TEST_F(SearchTest, LocateWithAndWithoutOptions) {
  // With both options "alp" fits rows 4 and 6, and the earlier one wins. Without loPartialKey
  // "ALPHA" must fit the whole value, so it passes over "Alpha beta" and finds 6.
  struct Case {
    const char* fields;
    Variant key;
    TLocateOptions options;
    int foundTid;  // 0: not found
  } cases[] = {
      {"tid", Variant(5), {}, 5},
      {"tid", Variant("7"), {}, 7},
      {"tid", Variant(42), {}, 0},
      {"tname", Variant("alpha"), {}, 6},
      {"tname", Variant("ALPHA"), {}, 0},
      {"tname", Variant("ALPHA"), {loCaseInsensitive}, 6},
      {"tname", Variant("Alpha"), {loPartialKey}, 4},
      {"tname", Variant("alp"), {loPartialKey, loCaseInsensitive}, 4},
      {"tname", Null(), {}, 8},
      {"ttype;tparent", VarArrayOf({Variant(110), Variant(2)}), {}, 6},
      {"ttype;tparent", VarArrayOf({Variant(110), Variant(9)}), {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fields << " #" << (&c - cases));
    // Record 2 is the answer to none of the cases, so a search that finds nothing must leave tid 2
    // current, and a successful one must really move.
    table.SetRecNo(2);
    bool found = table.Locate(c.fields, c.key, c.options);
    EXPECT_EQ(found, c.foundTid != 0);
    EXPECT_EQ(table.FieldByName("tid")->AsInteger(), c.foundTid ? c.foundTid : 2);
  }
}

// Every record read as held, while one is being edited: the edit stays, its
// record read with its values from before it, the cursor where it was.
TEST_F(SearchTest, EachRecordHeldIsReadWhileOneIsEdited) {
  table.SetRecNo(4);
  table.Edit();
  table.FieldByName("tname")->SetAsString("typed");
  std::vector<std::string> names;
  // The callback reads through the same field object that holds the typed text, yet names[3] must
  // be the stored "Alpha beta". The null name of row 8 comes back as an empty string.
  table.ForEachRecordHeld([&] { names.push_back(table.FieldByName("tname")->AsString()); });
  ASSERT_EQ(names.size(), 10u);
  EXPECT_EQ(names[3], "Alpha beta");
  EXPECT_EQ(names[5], "alpha");
  EXPECT_EQ(names[7], "");
  EXPECT_EQ(table.State(), dsEdit);
  EXPECT_EQ(table.FieldByName("tname")->AsString(), "typed");
  EXPECT_EQ(table.RecNo(), 4);
  table.Post();
  EXPECT_EQ(table.Lookup("tid", 4, "tname").AsString(), "typed");
}

TEST_F(SearchTest, LookupReadsWithoutMoving) {
  table.SetRecNo(3);
  EXPECT_EQ(VarToStr(table.Lookup("tid", 6, "tname")), "alpha");
  // Several names give an array in the order asked for, while a single name gives the bare value.
  // A key that is not found gives Null, but an unknown field name raises.
  Variant both = table.Lookup("tid", 4, "tname;ttype");
  ASSERT_TRUE(both.IsArray());
  EXPECT_EQ(VarToStr(both[0]), "Alpha beta");
  EXPECT_EQ(both[1].AsInteger(), 50);
  EXPECT_TRUE(table.Lookup("tid", 99, "tname").IsNull());
  EXPECT_EQ(table.RecNo(), 3);
  EXPECT_THROW(table.Locate("nosuch", 1, {}), EDatabaseError);
}

// A null name satisfies neither = nor <>, so row 8 is missing from "tname <> 'n*'". Names compare
// as text: "n10" sorts before "n5", which leaves 7 and 9 for "tname > 'n5'". A date without a time
// means midnight, so the noon rows count as later than '2023-3-15'.
TEST_F(SearchTest, FiltersSelectTheMatchingRecords) {
  struct Case {
    const char* filter;
    std::vector<int> ids;
  } cases[] = {
      {"tid=5", {5}},
      {"ttype<100", {1, 4, 7, 10}},
      {"ttype=110", {3, 6, 9}},
      {"ttype = 110 AND tparent = 2", {6}},
      {"ttype=50 OR tid=2", {1, 2, 4, 7, 10}},
      {"NOT (ttype >= 100)", {1, 4, 7, 10}},
      {"(tid < 3 OR tid > 8) AND NOT tid = 10", {1, 2, 9}},
      {"tname IS NULL", {8}},
      {"tname IS NOT NULL AND tid > 7", {9, 10}},
      {"tname = 'n1*'", {1, 10}},
      {"tname = '*pha*'", {4, 6}},
      {"tname <> 'n*'", {4, 6}},
      {"tname > 'n5'", {7, 9}},
      {"tdate >= '2023-3-15'", {1, 2, 3}},
      {"tdate = #2023-03-15 12:00#", {1, 2, 3}},
      {"tdate < '2023-3-15'", {}},
      {"[tid] <> 1 and tid <= -1", {}},
      {"", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    // Switching off first keeps the previous case's filter from playing a part while the new text
    // is set.
    table.SetFiltered(false);
    table.SetFilter(c.filter);
    table.SetFiltered(true);
    EXPECT_EQ(VisibleIds(), c.ids);
    EXPECT_EQ(table.RecordCount(), static_cast<int>(c.ids.size()));
  }
}

TEST_F(SearchTest, FilterOptionsAndEventCombine) {
  table.SetFilter("tname = 'ALPHA*'");
  table.SetFiltered(true);
  EXPECT_EQ(VisibleIds(), (std::vector<int>{}));
  // New options take effect on a filter that is already on, with no need to switch it off and on
  // again.
  table.SetFilterOptions({foCaseInsensitive});
  EXPECT_EQ(VisibleIds(), (std::vector<int>{4, 6}));
  struct Handler {
    void Filter(TDataSet* ds, bool& accept) { accept = ds->FieldByName("tid")->AsInteger() > 5; }
  } h;
  // The event and the filter text must both accept a record: {4, 6} from the text and tid > 5 from
  // the event leave 6. With the text emptied the event still filters alone, giving 6 to 10.
  table.SetOnFilterRecord(TFilterRecordEvent(&h, &Handler::Filter));
  EXPECT_EQ(VisibleIds(), (std::vector<int>{6}));
  table.SetFilter("");
  EXPECT_EQ(VisibleIds(), (std::vector<int>{6, 7, 8, 9, 10}));
}

// foNoPartialCompare makes '*' an ordinary character of the literal.
TEST_F(SearchTest, NoPartialCompareTakesTheAsteriskLiterally) {
  table.SetRecNo(2);
  table.Edit();
  table.FieldByName("tname")->SetAsString("n1*");
  table.Post();
  // Taken literally, 'n*' equals no name here, so <> lets through every row but the null one, 8.
  // Taken as a wildcard it leaves only 4 and 6.
  struct Case {
    const char* filter;
    TFilterOptions options;
    std::vector<int> ids;
  } cases[] = {
      {"tname = 'n1*'", {}, {1, 2, 10}},
      {"tname = 'n1*'", {foNoPartialCompare}, {2}},
      {"tname = 'N1*'", {foNoPartialCompare, foCaseInsensitive}, {2}},
      {"tname <> 'n*'", {}, {4, 6}},
      {"tname <> 'n*'", {foNoPartialCompare}, {1, 2, 3, 4, 5, 6, 7, 9, 10}},
      {"tname = '*'", {foNoPartialCompare}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.filter << " #" << (&c - cases));
    table.SetFiltered(false);
    table.SetFilter(c.filter);
    table.SetFilterOptions(c.options);
    table.SetFiltered(true);
    EXPECT_EQ(VisibleIds(), c.ids);
  }
}

TEST_F(SearchTest, ChangingTheFilterGoesToTheFirstMatch) {
  // Record 9 itself matches the filter, yet switching it on still goes to tid 3. RecNo then counts
  // within the filtered records, hence 1.
  table.SetRecNo(9);
  table.SetFilter("ttype=110");
  EXPECT_EQ(table.FieldByName("tid")->AsInteger(), 9);  // not yet filtering
  table.SetFiltered(true);
  EXPECT_EQ(table.FieldByName("tid")->AsInteger(), 3);
  EXPECT_EQ(table.RecNo(), 1);
}

TEST_F(SearchTest, PostedRecordLeavesTheFilterWhenItNoLongerMatches) {
  table.SetFilter("ttype=110");
  table.SetFiltered(true);
  // The current record is tid 3, the first match, and its new type drops it from the view. The
  // appended record matches, so it stays current after the post and appears last.
  table.Edit();
  table.FieldByName("ttype")->SetAsInteger(1);
  table.Post();
  EXPECT_EQ(VisibleIds(), (std::vector<int>{6, 9}));
  table.Append();
  table.FieldByName("ttype")->SetAsInteger(110);
  table.Post();
  EXPECT_EQ(table.FieldByName("tid")->AsInteger(), 11);
  EXPECT_EQ(VisibleIds(), (std::vector<int>{6, 9, 11}));
}

TEST_F(SearchTest, BadFiltersRaiseAndKeepThePreviousOne) {
  table.SetFilter("tid=5");
  table.SetFiltered(true);
  // In turn: no value, an unclosed quote, an unclosed parenthesis, an unknown field, two
  // conditions with nothing joining them, text against a number field, and an unknown operator.
  // Each must raise in SetFilter itself, before the old text or the rows shown are replaced.
  const char* bad[] = {"tid=", "tid = 'x", "(tid=1", "nosuch=1", "tid=1 tid=2", "tid = 'abc'", "tid ! 3"};
  for (const char* f : bad) {
    SCOPED_TRACE(f);
    EXPECT_THROW(table.SetFilter(f), EDatabaseError);
    EXPECT_EQ(table.Filter(), "tid=5");
    EXPECT_EQ(VisibleIds(), (std::vector<int>{5}));
  }
}

TEST(WildcardTest, NeverMatchesHalfACharacter) {
  // "\xB0\xA1" is one double-byte character; its trail byte is not an 'A'.
  EXPECT_FALSE(pvdb::WildcardMatch("*\xA1*", "\xB0\xA1", false));
  EXPECT_TRUE(pvdb::WildcardMatch("*\xB0\xA1", "x\xB0\xA1", false));
  // The star has to stretch over all three b's to reach the c; without a final c nothing fits.
  EXPECT_TRUE(pvdb::WildcardMatch("a*c", "abbbc", false));
  EXPECT_FALSE(pvdb::WildcardMatch("a*c", "abbb", false));
  EXPECT_TRUE(pvdb::WildcardMatch("A*", "abc", true));
}

TEST_F(SearchTest, BookmarksStayValidAcrossInsertsAndDeletes) {
  table.SetRecNo(4);
  TBookmark b4 = table.GetBookmark();
  table.SetRecNo(8);
  TBookmark b8 = table.GetBookmark();
  table.First();
  table.Insert();
  table.FieldByName("tname")->SetAsString("inserted");
  table.Post();
  // Record 2 is still tid 2, so the inserted row has not taken a place ahead of it. Deleting it
  // leaves tid 1, 3, 4 at the front, which makes tid 4 record 3.
  table.SetRecNo(2);
  table.Delete();  // tid 2
  EXPECT_TRUE(table.BookmarkValid(b4));
  table.GotoBookmark(b4);
  EXPECT_EQ(table.FieldByName("tid")->AsInteger(), 4);
  EXPECT_EQ(table.RecNo(), 3);
  EXPECT_LT(table.CompareBookmarks(b4, b8), 0);
  EXPECT_GT(table.CompareBookmarks(b8, b4), 0);
  EXPECT_EQ(table.CompareBookmarks(b4, b4), 0);
  // A null bookmark sorts before a real one.
  EXPECT_LT(table.CompareBookmarks(nullptr, b4), 0);
  // The string form round-trips.
  TBookmarkStr s = table.Bookmark();
  // Moves away first, so that SetBookmark has to bring the cursor back.
  table.Last();
  table.SetBookmark(s);
  EXPECT_EQ(table.FieldByName("tid")->AsInteger(), 4);
  // A deleted record's bookmark is invalid and going there raises.
  table.GotoBookmark(b8);
  table.Delete();
  EXPECT_FALSE(table.BookmarkValid(b8));
  EXPECT_THROW(table.GotoBookmark(b8), EDatabaseError);
  // Each GetBookmark is paired with a FreeBookmark, even for b8, whose record is gone.
  table.FreeBookmark(b4);
  table.FreeBookmark(b8);
}

TEST_F(SearchTest, BookmarksOrderLikeTheKey) {
  std::vector<TBookmark> marks;
  for (table.First(); !table.Eof(); table.Next()) marks.push_back(table.GetBookmark());
  // Marks were gathered in walking order, so their indexes give the expected order. The result
  // must be exactly -1, 0 or 1 here, not just of the right sign.
  for (size_t a = 0; a < marks.size(); ++a)
    for (size_t b = 0; b < marks.size(); ++b)
      EXPECT_EQ(table.CompareBookmarks(marks[a], marks[b]), a < b ? -1 : (a > b ? 1 : 0));
  for (TBookmark m : marks) table.FreeBookmark(m);
}

// Row identities of every width and sign: each row keeps its own, read back
// in key order, found again by its bookmark, and an edit reaches its row in
// the file.
TEST(RowIdentityTest, WideAndNegativeIdentitiesStayWithTheirRows) {
  // Runs from the lowest to the highest signed 32-bit value, with steps where a number needs more
  // bits: 127 fits in 7 and 128 does not, and 16384 is the first past 14. The list must stay
  // ascending, because the rows read are compared with it in order.
  const Int64 ids[] = {-2147483647LL - 1, -7, 0, 127, 128, 16384, 2147483647LL};
  TempDir dir;
  std::string sql = "CREATE TABLE t (tid INTEGER PRIMARY KEY, tname TEXT(50));";
  for (Int64 id : ids) sql += "INSERT INTO t VALUES (" + std::to_string(id) + ", 'n" + std::to_string(id) + "');";
  MakeDatabase(dir.File("ids.l"), sql);
  TADOConnection conn{nullptr};
  conn.SetConnectionString(JetConnection(dir.File("ids.l")));
  TADOTable table{nullptr};
  table.SetConnection(&conn);
  table.SetTableName("t");
  table.Open();
  std::vector<TBookmarkStr> marks;
  std::vector<Int64> read;
  for (table.First(); !table.Eof(); table.Next()) {
    read.push_back(std::stoll(table.FieldByName("tid")->AsString()));
    EXPECT_EQ(table.FieldByName("tname")->AsString(), "n" + std::to_string(read.back()));
    marks.push_back(table.Bookmark());
  }
  EXPECT_EQ(read, std::vector<Int64>(std::begin(ids), std::end(ids)));
  // Goes backwards, against the order of reading. The test comes before the decrement, so the
  // unsigned index still handles 0 and then stops.
  for (size_t i = marks.size(); i-- > 0;) {
    table.SetBookmark(marks[i]);
    EXPECT_EQ(std::stoll(table.FieldByName("tid")->AsString()), ids[i]);
  }
  table.SetFilter("tid < 0");
  table.SetFiltered(true);
  EXPECT_EQ(table.RecordCount(), 2);
  table.SetFiltered(false);
  ASSERT_TRUE(table.Locate("tid", Variant(ids[0]), {}));
  table.Edit();
  EXPECT_EQ(std::stoll(table.FieldByName("tid")->AsString()), ids[0]);
  table.FieldByName("tname")->SetAsString("far");
  table.Post();
  // Asks the database directly, so the check does not rely on what the data set holds in memory.
  pvsql::Stmt st(conn.Database(), "SELECT tname FROM t WHERE tid=" + std::to_string(ids[0]));
  ASSERT_TRUE(st.Step());
  EXPECT_EQ(st.Text(0), "far");
  EXPECT_EQ(std::stoll(table.FieldByName("tid")->AsString()), ids[0]);
}

TEST_F(SearchTest, FieldValuesReadsListsAsArrays) {
  table.SetRecNo(6);
  // The space after the semicolon is not part of the name.
  Variant v = table.FieldValues("tid; tname");
  ASSERT_TRUE(v.IsArray());
  EXPECT_EQ(v[0].AsInteger(), 6);
  EXPECT_EQ(VarToStr(v[1]), "alpha");
  std::vector<TField*> list;
  table.GetFieldList(list, "tname;ttype");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1]->FieldName(), "ttype");
  EXPECT_THROW(table.GetFieldList(list, "tname;nosuch"), EDatabaseError);
}

TEST(ExtractFieldNameTest, WalksAListNameByName) {
  const struct {
    const char* list;
    std::vector<std::string> names;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a;", {"a"}},
      {" a ; b;c ", {"a", "b", "c"}},
      {"a;;b", {"a", "", "b"}},
      {"\xB5\xDA;\xD5\xC2", {"\xB5\xDA", "\xD5\xC2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    std::vector<std::string> got;
    const AnsiString list = c.list;
    // Positions count from 1, and each call moves pos past the separator. "a;" therefore ends the
    // loop with no empty last name, while "a;;b" yields an empty one in the middle.
    for (int pos = 1; pos <= Length(list);) got.push_back(ExtractFieldName(list, pos));
    EXPECT_EQ(got, c.names);
  }
  // Starting at the b of "ab;c", the name ends at the separator in position 3, and pos is left at
  // 4, on the c.
  int pos = 2;
  EXPECT_EQ(ExtractFieldName("ab;c", pos), "b");
  EXPECT_EQ(pos, 4);
}

TEST_F(SearchTest, AFilterMayNameAFieldByItsOrigin) {
  // Set before the filter text that uses it. The origin holds a space and so stands in brackets,
  // and the field's own name still works beside it in the same filter.
  table.FieldByName("ttype")->SetOrigin("node type");
  table.SetFilter("[node type] = 110 AND ttype = 110");
  table.SetFiltered(true);
  EXPECT_EQ(VisibleIds(), (std::vector<int>{3, 6, 9}));
}

}  // namespace
