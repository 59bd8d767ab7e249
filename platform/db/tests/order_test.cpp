// The record order of tables and queries (Sort, IndexFieldNames, ORDER BY),
// queries with column aliases and parameters named in any letters, dates
// written as ISO texts, and texts other programs left in number columns.
// Every order is checked against what sqlite3 selects with ORDER BY.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/db/tests/dbtest.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/strings.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Chapters stored out of book order, with texts differing only in case, a
// null and a Chinese title.
class OrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeDatabase(File(), kChapters);
    conn.SetConnectionString(JetConnection(File()));
  }
  static constexpr const char* kChapters =
      "CREATE TABLE ch (id INTEGER PRIMARY KEY, book INTEGER, pos INTEGER, title TEXT(20));"
      "INSERT INTO ch VALUES (1, 3, 2, 'b'), (2, 1, 1, 'B'), (3, 3, 1, NULL), (4, 2, 5, 'a'),"
      " (5, 1, 3, 'A'), (6, 3, 3, '章'), (7, 1, 2, 'c');";
  std::string File() const { return dir.File("o.t"); }
  // The chapters as they were made, whatever was written since, and a
  // thousand more of book 9: a table large enough that its rows are read
  // when first needed, not when it opens.
  void Remake() {
    pvsql::Db db(File());
    db.Exec(std::string("DROP TABLE ch;") + kChapters +
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)"
            " INSERT INTO ch (book, pos, title) SELECT 9, i, 'f' FROM n;");
  }
  // The first column of a statement's rows, as numbers.
  std::vector<int> Select(const std::string& Sql) {
    std::vector<int> ids;
    pvsql::Db db(File());
    pvsql::Stmt st(db, Sql);
    while (st.Step()) ids.push_back(static_cast<int>(st.Int(0)));
    return ids;
  }
  static std::vector<int> Ids(TDataSet& D, const char* Field = "id") {
    std::vector<int> ids;
    for (D.First(); !D.Eof(); D.Next()) ids.push_back(D.FieldByName(Field)->AsInteger());
    return ids;
  }
  TempDir dir;
  TADOConnection conn{nullptr};
};

TEST_F(OrderTest, TablesTakeTheOrderOfSortAndIndexFieldNames) {
  TADOTable t(nullptr);
  t.SetConnection(&conn);
  t.SetTableName("ch");
  struct Case {
    const char* sort;
    const char* index;
    const char* sql;
  } cases[] = {
      {"", "", "SELECT id FROM ch ORDER BY id"},
      {"", "book;pos", "SELECT id FROM ch ORDER BY book, pos"},
      {"book DESC, pos", "", "SELECT id FROM ch ORDER BY book DESC, pos"},
      {"id DESC", "", "SELECT id FROM ch ORDER BY id DESC"},
      // equal keys keep the rows' order, either way
      {"book", "", "SELECT id FROM ch ORDER BY book, id"},
      {"book DESC", "", "SELECT id FROM ch ORDER BY book DESC, id"},
      {"book, pos, book DESC, id", "", "SELECT id FROM ch ORDER BY book, pos, id"},
      {"[pos] ASC, book DESC", "book", "SELECT id FROM ch ORDER BY pos, book DESC"},
      // nulls first, texts without case first and then lower case first
      {"title", "", "SELECT id FROM ch ORDER BY title IS NOT NULL, lower(title), title DESC"},
  };
  for (bool open : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.sort) + " / " + c.index + (open ? " set while open" : ""));
      if (!open) t.Close();
      t.SetSort(c.sort);
      t.SetIndexFieldNames(c.index);
      if (!open) t.Open();
      EXPECT_EQ(Ids(t), Select(c.sql));
    }
  }
  // Set while open on a record, the order keeps the record current.
  t.SetSort("");
  t.SetIndexFieldNames("");
  t.Locate("id", 5, {});
  t.SetSort("pos DESC");
  EXPECT_EQ(t.FieldByName("id")->AsInteger(), 5);
  EXPECT_EQ(t.RecNo(), 2);
  // A field the table does not have is refused and changes nothing.
  EXPECT_THROW(t.SetSort("nosuch"), EDatabaseError);
  EXPECT_THROW(t.SetIndexFieldNames("pos;nosuch"), EDatabaseError);
  EXPECT_THROW(t.SetSort("pos DESC,"), EDatabaseError);
  EXPECT_EQ(t.Sort(), "pos DESC");
  EXPECT_EQ(t.IndexFieldNames(), "");
  EXPECT_EQ(Ids(t), Select("SELECT id FROM ch ORDER BY pos DESC, id"));
}

// Records posted into an ordered table take their place in the order; so do
// records another connection wrote, at a refresh and a reopen; Locate and
// bookmarks follow the order.
TEST_F(OrderTest, PostedAndRefreshedRecordsTakeTheirPlaceInTheOrder) {
  TADOTable t(nullptr);
  t.SetConnection(&conn);
  t.SetTableName("ch");
  t.SetIndexFieldNames("book;pos");
  t.Open();
  const char* order = "SELECT id FROM ch ORDER BY book, pos, id";
  t.Append();
  t.FieldByName("book")->SetAsInteger(1);
  t.FieldByName("pos")->SetAsInteger(0);
  t.Post();
  EXPECT_EQ(t.FieldByName("pos")->AsInteger(), 0) << "the posted record stays current";
  EXPECT_EQ(t.RecNo(), 1);
  EXPECT_EQ(Ids(t), Select(order));
  // An edit of the key moves the record.
  ASSERT_TRUE(t.Locate("id", 4, {}));
  t.Edit();
  t.FieldByName("book")->SetAsInteger(0);
  t.Post();
  EXPECT_EQ(t.RecNo(), 1);
  EXPECT_EQ(Ids(t), Select(order));
  // Written by another connection: seen at a refresh and a reopen.
  {
    pvsql::Db other(File());
    other.Exec("INSERT INTO ch (book, pos, title) VALUES (3, 0, 'x'), (1, 9, 'y');");
  }
  t.Refresh();
  EXPECT_EQ(Ids(t), Select(order));
  t.Close();
  t.Open();
  EXPECT_EQ(Ids(t), Select(order));
  // Locate finds the first in the order; bookmarks compare in it.
  ASSERT_TRUE(t.Locate("book", 3, {}));
  EXPECT_EQ(t.FieldByName("pos")->AsInteger(), 0);
  TBookmark first = t.GetBookmark();
  t.First();
  TBookmark top = t.GetBookmark();
  EXPECT_EQ(t.CompareBookmarks(top, first), -1);
  EXPECT_EQ(t.CompareBookmarks(first, top), 1);
  t.FreeBookmark(first);
  t.FreeBookmark(top);
  // Deleting keeps the order of the rest.
  t.Last();
  t.Delete();
  EXPECT_EQ(Ids(t), Select(order));
}

// A large ordered table's rows are read when first needed. Right after opening,
// before anything was read, the record the table stands on is the first in
// its order (the first row in key order is another record): its values, its
// bookmark, an edit and a delete all reach that record in the file.
TEST_F(OrderTest, RightAfterOpeningTheFirstRecordInTheOrderIsShownAndWritten) {
  TADOTable t(nullptr);
  t.SetConnection(&conn);
  t.SetTableName("ch");
  struct Case {
    const char* sort;
    const char* index;
    const char* sql;
  } cases[] = {
      {"book, pos", "", "SELECT id FROM ch ORDER BY book, pos"},
      {"", "book;pos", "SELECT id FROM ch ORDER BY book, pos"},
      {"book DESC, pos", "", "SELECT id FROM ch ORDER BY book DESC, pos"},
  };
  auto reopen = [&](const Case& c) {
    t.Close();
    t.SetSort(c.sort);
    t.SetIndexFieldNames(c.index);
    t.Open();
  };
  auto fileIds = [&] { return Select("SELECT id FROM ch ORDER BY id"); };
  Remake();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sort) + " / " + c.index);
    const int first = Select(c.sql)[0];
    ASSERT_NE(first, fileIds()[0]);
    reopen(c);
    EXPECT_FALSE(t.Eof());
    EXPECT_EQ(t.RecNo(), 1);
    const TBookmarkStr mark = t.Bookmark();
    EXPECT_EQ(t.FieldByName("id")->AsInteger(), first);
    t.Next();
    t.SetBookmark(mark);
    EXPECT_EQ(t.FieldByName("id")->AsInteger(), first) << "back at the bookmark taken before any read";
    reopen(c);
    t.Edit();
    t.FieldByName("title")->SetAsString("mine");
    t.Post();
    EXPECT_EQ(Select("SELECT id FROM ch WHERE title = 'mine'"), std::vector<int>{first});
    EXPECT_EQ(t.FieldByName("id")->AsInteger(), first);
    reopen(c);
    std::vector<int> rest = fileIds();
    std::erase(rest, first);
    t.Delete();
    EXPECT_EQ(fileIds(), rest);
    EXPECT_EQ(Ids(t), Select(c.sql));
    t.Close();
    Remake();
  }
}

// A write by another data set of this program before a large table's rows
// are read: they are read first, so the table shows the file as it was when it
// was opened; one by another program shows, as after a refresh.
TEST_F(OrderTest, AWriteBeforeTheRowsAreReadShowsOnlyWhenAnotherProgramMadeIt) {
  for (const char* sort : {"", "book, pos"}) {
    SCOPED_TRACE(std::string("sort: ") + sort);
    Remake();
    TADOTable t(nullptr), other(nullptr);
    for (TADOTable* d : {&t, &other}) {
      d->SetConnection(&conn);
      d->SetTableName("ch");
    }
    t.SetSort(sort);
    t.Open();
    other.Open();
    ASSERT_TRUE(other.Locate("id", 4, {}));
    other.Edit();
    other.FieldByName("title")->SetAsString("mine");
    other.Post();
    ASSERT_TRUE(t.Locate("id", 4, {}));
    EXPECT_EQ(t.FieldByName("title")->AsString(), "a") << "as opened";
    t.Close();
    t.Open();
    {
      pvsql::Db outside(File());
      outside.Exec("UPDATE ch SET title = 'theirs' WHERE id = 5;");
    }
    ASSERT_TRUE(t.Locate("id", 5, {}));
    EXPECT_EQ(t.FieldByName("title")->AsString(), "theirs");
  }
}

// An integer column that also holds a fraction and a text orders the
// numbers as numbers, equal ones in the rows' order, and the text after them.
TEST_F(OrderTest, IntegerKeysMixedWithOtherNumbersOrderAsNumbers) {
  {
    pvsql::Db db(File());
    db.Exec("CREATE TABLE m (id INTEGER PRIMARY KEY, k INTEGER);"
            "INSERT INTO m VALUES (1, 2), (2, 1.5), (3, '一'), (4, 1), (5, -3), (6, 1);");
  }
  TADOTable t(nullptr);
  t.SetConnection(&conn);
  t.SetTableName("m");
  t.SetSort("k");
  t.Open();
  EXPECT_EQ(Ids(t), (std::vector<int>{5, 4, 6, 2, 1, 3}));
  t.SetSort("k DESC");
  EXPECT_EQ(Ids(t), (std::vector<int>{3, 1, 2, 4, 6, 5}));
}

// Locate on an ordered table finds the first record of its key in the
// order, as a walk from the first record finds it: with duplicates, nulls,
// keys that are missing, descending orders, two key fields, a filter and a
// record moved by an edit; and whether the order keeps each key's records
// together, which only an order led by integer columns read as they are does.
TEST_F(OrderTest, LocateInAnOrderedTableFindsWhatAWalkFinds) {
  {
    pvsql::Db db(File());
    db.Exec("CREATE TABLE k (id INTEGER PRIMARY KEY, book INTEGER, pos INTEGER, note TEXT(10));"
            "INSERT INTO k (book, pos, note) VALUES (3, 2, 'a'), (1, 1, 'b'), (NULL, 4, 'c'), (3, 1, 'd'),"
            " (-2, 7, 'e'), (1, 3, 'f'), (3, 3, NULL), (7, NULL, 'g'), (1, 2, 'h'), (-2, 1, 'i');");
  }
  // The first record, walking in the order, whose Fields hold Keys.
  auto walk = [](TDataSet& D, const std::vector<const char*>& Fields, const std::vector<int>& Keys) {
    for (D.First(); !D.Eof(); D.Next()) {
      bool all = true;
      for (size_t i = 0; i < Fields.size(); ++i) {
        TField* f = D.FieldByName(Fields[i]);
        all = all && !f->IsNull() && VarCompareValue(f->AsVariant(), Variant(Keys[i])) == vrEqual;
      }
      if (all) return D.FieldByName("id")->AsInteger();
    }
    return -1;
  };
  struct Case {
    const char* sort;
    const char* filter;
    bool together;      // for the field book
    bool bothTogether;  // for book and pos
  } cases[] = {
      {"book", "", true, false},
      {"book DESC", "", true, false},
      {"book, pos", "", true, true},
      {"book DESC, pos DESC", "pos <> 2", true, true},
      {"pos, book", "", false, true},
      {"note", "", false, false},
      {"", "", false, false},
  };
  for (bool other : {false, true}) {
    // Another program left a fraction in the column, which the field reads
    // as an integer: the order no longer keeps the values of the field
    // together.
    if (other) {
      pvsql::Db db(File());
      db.Exec("INSERT INTO k (book, pos) VALUES (2.5, 2);");
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.sort) + " / " + c.filter + (other ? ", other values" : ""));
      TADOTable t(nullptr);
      t.SetConnection(&conn);
      t.SetTableName("k");
      t.SetSort(c.sort);
      t.SetFilter(c.filter);
      t.SetFiltered(*c.filter != 0);
      t.Open();
      std::vector<TField*> book{t.FieldByName("book")};
      EXPECT_EQ(t.KeepsValuesTogether(book), c.together && !other);
      std::vector<TField*> both{t.FieldByName("pos"), t.FieldByName("book")};
      EXPECT_EQ(t.KeepsValuesTogether(both), c.bothTogether && !other);
      for (int round = 0; round < 2; ++round) {
        for (int key : {-3, -2, 0, 1, 2, 3, 7, 8}) {
          SCOPED_TRACE("book " + std::to_string(key));
          const int expected = walk(t, {"book"}, {key});
          t.First();
          EXPECT_EQ(t.Locate("book", key, {}), expected >= 0);
          if (expected >= 0) { EXPECT_EQ(t.FieldByName("id")->AsInteger(), expected); }
          for (int pos : {1, 2, 3}) {
            const int expected2 = walk(t, {"book", "pos"}, {key, pos});
            EXPECT_EQ(t.Locate("pos;book", VarArrayOf({pos, key}), {}), expected2 >= 0);
            if (expected2 >= 0) { EXPECT_EQ(t.FieldByName("id")->AsInteger(), expected2); }
          }
        }
        // A record of book 3 moves to book 1, then back.
        ASSERT_TRUE(t.Locate("id", 4, {}));
        t.Edit();
        t.FieldByName("book")->SetAsInteger(round == 0 ? 1 : 3);
        t.Post();
      }
    }
  }
}

// A record posted with a null key stands where a fresh data set and the
// file's ORDER BY put it: before every value when ascending, after them when
// descending; so does a record whose key is edited to null. Also in a wide
// table, whose order columns are read only when needed, and one of a single
// row, which needs no sorting when opened.
TEST_F(OrderTest, ARecordPostedWithANullKeyTakesThePlaceOfNulls) {
  struct Case {
    const char* sort;
    const char* index;
    const char* sql;
  } cases[] = {
      {"pos", "", "SELECT id FROM ch ORDER BY pos, id"},
      {"", "pos", "SELECT id FROM ch ORDER BY pos, id"},
      {"pos DESC", "", "SELECT id FROM ch ORDER BY pos DESC, id"},
      {"", "book;pos", "SELECT id FROM ch ORDER BY book, pos, id"},
      {"title", "", "SELECT id FROM ch ORDER BY title IS NOT NULL, lower(title), title DESC, id"},
  };
  for (const Case& c : cases)
    for (bool wide : {false, true})
      for (bool oneRow : {false, true}) {
        SCOPED_TRACE(std::string(c.sort) + " / " + c.index + (wide ? ", wide" : "") + (oneRow ? ", one row" : ""));
        {
          pvsql::Db db(File());
          db.Exec(std::string("DROP TABLE ch;") + kChapters);
          if (oneRow) db.Exec("DELETE FROM ch WHERE id <> 1;");
          // Columns enough that the rows are read as their fields are first read.
          for (int k = 1; wide && k <= 6; ++k)
            db.Exec("ALTER TABLE ch ADD COLUMN x" + std::to_string(k) + " INTEGER;");
        }
        auto open = [&](TADOTable& T) {
          T.SetConnection(&conn);
          T.SetTableName("ch");
          T.SetSort(c.sort);
          T.SetIndexFieldNames(c.index);
          T.Open();
        };
        TADOTable t(nullptr);
        open(t);
        t.Append();
        t.FieldByName("book")->SetAsInteger(1);
        t.Post();
        EXPECT_TRUE(t.FieldByName("pos")->IsNull()) << "the posted record stays current";
        EXPECT_EQ(Ids(t), Select(c.sql));
        ASSERT_TRUE(t.Locate("id", 1, {}));
        t.Edit();
        t.FieldByName("pos")->Clear();
        t.FieldByName("title")->Clear();
        t.Post();
        EXPECT_EQ(t.FieldByName("id")->AsInteger(), 1);
        EXPECT_EQ(Ids(t), Select(c.sql));
        TADOTable fresh(nullptr);
        open(fresh);
        EXPECT_EQ(Ids(t), Ids(fresh));
      }
}

// A query with column aliases, a table name, parameters named in Chinese and
// an ORDER BY: its fields carry the aliases, its records the order, and an
// edit through an alias reaches the table's column.
TEST_F(OrderTest, QueriesWithAliasesParametersAndOrderBy) {
  TADOQuery q(nullptr);
  q.SetConnection(&conn);
  q.SQL()->SetText(Utf8ToAnsi("SELECT c.id AS 编号, pos 位置, title FROM ch c WHERE book = :书号 ORDER BY 2 DESC, title"));
  q.Parameters()->ParamByName(Utf8ToAnsi("书号"))->Value = 1;
  q.Open();
  ASSERT_EQ(q.FieldCount(), 3);
  EXPECT_EQ(q.Fields()->Fields(0)->FieldName(), Utf8ToAnsi("编号"));
  EXPECT_EQ(q.Fields()->Fields(1)->FieldName(), Utf8ToAnsi("位置"));
  EXPECT_EQ(Ids(q, Utf8ToAnsi("编号").c_str()), Select("SELECT id FROM ch WHERE book = 1 ORDER BY pos DESC, title"));
  ASSERT_TRUE(q.Locate(Utf8ToAnsi("编号"), 2, {}));
  q.Edit();
  q.FieldByName(Utf8ToAnsi("位置"))->SetAsInteger(7);
  q.Post();
  EXPECT_EQ(q.RecNo(), 1) << "the record takes its place in the order";
  EXPECT_EQ(Select("SELECT pos FROM ch WHERE id = 2"), std::vector<int>{7});
  // Another value of the parameter, the same order.
  q.Close();
  q.Parameters()->ParamByName(Utf8ToAnsi("书号"))->Value = 3;
  q.Open();
  EXPECT_EQ(Ids(q, Utf8ToAnsi("编号").c_str()), Select("SELECT id FROM ch WHERE book = 3 ORDER BY pos DESC, title"));

  // What cannot be read as a single-table query is refused, naming it.
  for (const char* sql : {"SELECT pos + 1 FROM ch", "SELECT id FROM ch ORDER BY nosuch", "SELECT id FROM ch ORDER BY",
                          "SELECT id FROM ch, book", "SELECT id FROM ch ORDER BY 4"}) {
    SCOPED_TRACE(sql);
    q.Close();
    q.SQL()->SetText(sql);
    EXPECT_THROW(q.Open(), EDatabaseError);
    EXPECT_FALSE(q.Active());
  }
}

// Dates typed into date, time and date-time columns reach the file as the ISO
// texts SQLite's date functions read, beside the forms read before (day
// numbers, ISO texts, the locale's texts), which all read as before; a
// filter compares them as dates.
TEST(DateTextTest, DatesAreWrittenAsIsoTextsAndEveryFormIsRead) {
  TempDir dir;
  const std::string file = dir.File("d.t");
  MakeDatabase(file,
               "CREATE TABLE d (id INTEGER PRIMARY KEY, day DATE, at TIME, stamp DATETIME);"
               "INSERT INTO d VALUES (1, '2001-01-05', '10:30:00', '2001-01-05 10:30:00'),"
               " (2, 36896, 0.4375, 36896.4375), (3, '2001-1-5', '10:30', '2001-01-05T10:30:00.000'),"
               " (4, '2001-01-04', NULL, NULL);");
  TADOConnection conn(nullptr);
  conn.SetConnectionString(JetConnection(file));
  TADOTable t(nullptr);
  t.SetConnection(&conn);
  t.SetTableName("d");
  t.Open();
  const TDateTime day = EncodeDate(2001, 1, 5), at = EncodeTime(10, 30, 0, 0);
  for (int r = 1; r <= 3; ++r) {
    SCOPED_TRACE(r);
    t.SetRecNo(r);
    EXPECT_EQ(t.FieldByName("day")->AsDateTime(), day);
    EXPECT_DOUBLE_EQ(t.FieldByName("at")->AsDateTime(), at);
    EXPECT_DOUBLE_EQ(t.FieldByName("stamp")->AsDateTime(), day + at);
  }
  struct Case {
    const char* field;
    TDateTime value;
    const char* stored;
  } cases[] = {
      {"day", EncodeDate(2011, 11, 11), "2011-11-11"},
      {"day", EncodeDate(2011, 11, 11) + EncodeTime(8, 0, 0, 0), "2011-11-11 08:00:00"},
      {"at", EncodeTime(23, 59, 58, 0), "23:59:58"},
      {"at", EncodeTime(7, 5, 3, 250), "07:05:03.250"},
      {"stamp", EncodeDate(1899, 12, 30), "1899-12-30 00:00:00"},
      {"stamp", EncodeDate(1850, 6, 1) - EncodeTime(6, 0, 0, 0), "1850-06-01 06:00:00"},
      {"stamp", EncodeDate(2024, 2, 29) + EncodeTime(12, 0, 0, 1), "2024-02-29 12:00:00.001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    t.SetRecNo(4);
    t.Edit();
    t.FieldByName(c.field)->SetAsDateTime(c.value);
    t.Post();
    pvsql::Db db(file);
    pvsql::Stmt st(db, std::string("SELECT typeof(") + c.field + "), " + c.field + " FROM d WHERE id = 4");
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(std::string(st.Text(0)), "text");
    EXPECT_EQ(std::string(st.Text(1)), c.stored);
    EXPECT_DOUBLE_EQ(t.FieldByName(c.field)->AsDateTime(), c.value) << "read back as written";
  }
  // The date as SQLite reads it, and a filter that compares dates.
  pvsql::Db db(file);
  pvsql::Stmt st(db, "SELECT julianday(stamp) - julianday('2024-02-29') FROM d WHERE id = 4");
  ASSERT_TRUE(st.Step());
  EXPECT_NEAR(st.Double(0), 0.5, 1e-6);
  t.SetFilter("day < #2001-01-06#");
  t.SetFiltered(true);
  EXPECT_EQ(t.RecordCount(), 3);
}

// Texts other programs left in integer, real, currency and boolean columns
// are shown as they are and raise only when read as their type; reading
// changes nothing in the file.
TEST(ForeignTextTest, TextsInNumberColumnsShowAsTheyAre) {
  TempDir dir;
  const std::string file = dir.File("f.t");
  MakeDatabase(file,
               "CREATE TABLE f (id INTEGER PRIMARY KEY, n INTEGER, s SMALLINT, r REAL, m CURRENCY, b BOOLEAN);"
               "INSERT INTO f VALUES (1, 'true', 'x', 'abc', 'lots', 'maybe'), (2, '12', '7', '2.5', '3', 'True');");
  auto bytes = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = bytes();
  TADOConnection conn(nullptr);
  conn.SetConnectionString(JetConnection(file));
  TADOTable t(nullptr);
  t.SetConnection(&conn);
  t.SetTableName("f");
  t.Open();
  const char* fields[] = {"n", "s", "r", "m", "b"};
  const char* texts[] = {"true", "x", "abc", "lots", "maybe"};
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(fields[k]);
    TField* f = t.FieldByName(fields[k]);
    EXPECT_EQ(f->AsString(), texts[k]);
    EXPECT_EQ(f->DisplayText(), texts[k]);
    EXPECT_EQ(f->Text(), texts[k]);
    EXPECT_THROW(f->AsVariant(), EDatabaseError);
  }
  t.Next();
  EXPECT_EQ(t.FieldByName("n")->AsInteger(), 12) << "a text that is a number reads as one";
  EXPECT_EQ(t.FieldByName("r")->AsFloat(), 2.5);
  EXPECT_TRUE(t.FieldByName("b")->AsBoolean());
  t.Close();
  EXPECT_EQ(bytes(), before) << "reading changes nothing";
}

}  // namespace
