// Wide tables are read column by column as their fields are first read. What a
// data set shows must not depend on that: every value as the file held it when
// the data set was opened or refreshed (the record shown reads its own row; a
// walk over the records reads the columns still unread, unless a caller asks
// for some columns first), edits and posts, filters, and writes by other data
// sets of this program on the same file.
#include <gtest/gtest.h>

#include <functional>

#include "platform/db/tests/dbtest.h"
#include "platform/rtl/strings.h"

namespace {

// 20 columns: a key, a short and a long CP936 text, bytes, and 16 integers.
std::string WideTableSql() {
  std::string sql = "CREATE TABLE t (tid INTEGER PRIMARY KEY AUTOINCREMENT, tname TEXT(50), tbody MEMO, tpic LONGBINARY";
  for (int i = 1; i <= 16; ++i) sql += ", c" + std::to_string(i) + " INTEGER";
  sql += ");";
  // 第一章 / 序章, a body longer than a short text, a null name and a null body.
  const std::string longBody(100, 'x');
  sql += "INSERT INTO t (tname, tbody, tpic, c1, c16) VALUES ('\xE7\xAC\xAC\xE4\xB8\x80\xE7\xAB\xA0', '" + longBody +
         "', x'00ff10', 11, 161);";
  sql += "INSERT INTO t (tname, tbody, tpic, c1, c16) VALUES ('\xE5\xBA\x8F\xE7\xAB\xA0', 'short', NULL, 12, 162);";
  sql += "INSERT INTO t (tname, tbody, tpic, c1, c16) VALUES (NULL, NULL, x'01', 13, NULL);";
  sql += "INSERT INTO t (tname, tbody, tpic, c1, c16) VALUES ('plain', 'b4', x'', 14, 164);";
  return sql;
}

// One record as text: every field's value, "null" for a null one.
std::string RecordText(TDataSet& T) {
  std::string s;
  for (const char* name : {"tid", "tname", "tbody", "tpic", "c1", "c2", "c16"}) {
    TField* f = T.FieldByName(name);
    if (f->IsNull())
      s += "null";
    else
      s += f->IsBlob() ? f->AsString() : AnsiToUtf8(f->AsString());  // bytes as they are
    s += "|";
  }
  return s;
}

std::vector<std::string> AllRecords(TDataSet& T) {
  std::vector<std::string> r;
  for (T.First(); !T.Eof(); T.Next()) r.push_back(RecordText(T));
  return r;
}

// The records as the file holds them when the table is made.
std::vector<std::string> MadeRecords() {
  const std::string longBody(100, 'x');
  return {"1|\xE7\xAC\xAC\xE4\xB8\x80\xE7\xAB\xA0|" + longBody + "|" + std::string("\x00\xff\x10", 3) + "|11|null|161|",
          "2|\xE5\xBA\x8F\xE7\xAB\xA0|short|null|12|null|162|", "3|null|null|\x01|13|null|null|",
          "4|plain|b4||14|null|164|"};
}

class PartialReadTest : public OpenTableTest {
 protected:
  void SetUp() override { OpenTable("w.l", WideTableSql()); }
  // A second data set on the same file, through its own connection or this one.
  void OpenOther(TADOTable& Other, TADOConnection& Conn) {
    Other.SetConnection(&Conn);
    Other.SetTableName("t");
    Other.Open();
  }
  // Writes through a connection of no data set of this program, as another program would.
  void WriteOutside(const std::string& Sql) {
    pvsql::Db db(dir.File("w.l"));
    db.Exec(Sql);
  }
  std::vector<std::string> FileColumn(const std::string& Column) {
    pvsql::Db db(dir.File("w.l"));
    pvsql::Stmt st(db, "SELECT coalesce(" + Column + ", 'null') FROM t ORDER BY tid");
    std::vector<std::string> r;
    while (st.Step()) r.emplace_back(st.Text(0));
    return r;
  }
};

TEST_F(PartialReadTest, EveryValueReadsAsTheFileHoldsItWhicheverColumnComesFirst) {
  struct Case {
    const char* name;
    std::function<void(TADOTable&)> first;  // what is read before the whole records
  } cases[] = {
      {"nothing", [](TADOTable&) {}},
      {"a short text", [](TADOTable& t) { t.FieldByName("tname")->AsString(); }},
      {"a long text", [](TADOTable& t) { t.FieldByName("tbody")->AsString(); }},
      {"bytes", [](TADOTable& t) { t.FieldByName("tpic")->IsNull(); }},
      {"the last column", [](TADOTable& t) { t.FieldByName("c16")->AsInteger(); }},
      {"two fields asked for at once",
       [](TADOTable& t) { t.PrefetchFields({t.FieldByName("tname"), t.FieldByName("c16")}); }},
      {"a record moved to", [](TADOTable& t) { t.MoveBy(2); t.FieldByName("c1")->AsInteger(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    table.Close();
    table.Open();
    c.first(table);
    EXPECT_EQ(AllRecords(table), MadeRecords());
  }
}

// An integer column holding a value no 32-bit field keeps, in one row only,
// is found whichever way it is first read: its field then reads and writes
// 64-bit values whole, a 32-bit pattern beside it stays 32-bit, and a post
// of another column leaves the wide values in the file as they were.
TEST_F(PartialReadTest, AWideIntegerInOneRowIsReadWholeWhicheverWayItsColumnIsFirstRead) {
  WriteOutside("UPDATE t SET c2 = 1099511627776, c3 = 4294967295 WHERE tid = 4;"
               "UPDATE t SET c4 = -2147483649 WHERE tid = 2;");
  struct Case {
    const char* name;
    std::function<void(TADOTable&)> first;
  } cases[] = {
      {"its own field on a row of a small value", [](TADOTable& t) { t.FieldByName("c2")->AsInteger(); }},
      {"its field with others at once",
       [](TADOTable& t) { t.PrefetchFields({t.FieldByName("c1"), t.FieldByName("c2"), t.FieldByName("c4")}); }},
      {"another column first", [](TADOTable& t) { t.FieldByName("tname")->AsString(); }},
      {"its value on the row itself", [](TADOTable& t) { t.Last(); t.FieldByName("c2")->AsString(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    table.Close();
    table.Open();
    c.first(table);
    TField* wide = table.FieldByName("c2");
    table.Last();
    EXPECT_EQ(wide->AsString(), "1099511627776");
    EXPECT_EQ(wide->DisplayText(), "1099511627776");
    EXPECT_EQ(wide->AsVariant().AsInt64(), 1099511627776LL);
    EXPECT_EQ(wide->AsFloat(), 1099511627776.0);
    EXPECT_EQ(wide->DataType(), ftLargeint);
    EXPECT_EQ(wide->DataSize(), 8);
    EXPECT_THROW(wide->AsInteger(), EDatabaseError) << "no 32-bit reading of a wider value";
    EXPECT_EQ(table.FieldByName("c3")->AsString(), "4294967295");
    EXPECT_EQ(table.FieldByName("c3")->DataType(), ftLargeint) << "the unsigned spelling of 32 bits, read whole";
    EXPECT_EQ(table.FieldByName("c3")->AsInteger(), -1) << "its bits for a 32-bit reader";
    table.MoveBy(-2);
    EXPECT_EQ(table.FieldByName("c4")->AsString(), "-2147483649");
    EXPECT_EQ(table.FieldByName("c4")->DataType(), ftLargeint);
    table.Last();
    table.Edit();
    table.FieldByName("tname")->SetAsString(c.name);
    table.Post();
    EXPECT_EQ(FileColumn("tname")[3], c.name);
    EXPECT_EQ(FileColumn("c2"), (std::vector<std::string>{"null", "null", "null", "1099511627776"}));
    EXPECT_EQ(FileColumn("c4"), (std::vector<std::string>{"null", "-2147483649", "null", "null"}));
    EXPECT_EQ(wide->AsString(), "1099511627776");
  }
  // A wider value written through the field reaches the file whole.
  table.Edit();
  table.FieldByName("c2")->SetAsString("2199023255553");
  table.Post();
  EXPECT_EQ(FileColumn("c2")[3], "2199023255553");
  table.Close();
  table.Open();
  EXPECT_EQ(table.FieldByName("c3")->DataType(), ftInteger) << "no column is wide before it is read";
}

TEST_F(PartialReadTest, AnUnreadColumnIsEditedPostedAndFoundInTheFile) {
  table.PrefetchFields({table.FieldByName("c1")});  // one column read, tname and tbody not
  table.MoveBy(1);
  table.Edit();
  table.FieldByName("tname")->SetAsString(Utf8ToAnsi("\xE5\xBC\xA0\xE4\xB8\x89"));  // 张三
  table.Post();
  EXPECT_EQ(FileColumn("tname"), (std::vector<std::string>{"\xE7\xAC\xAC\xE4\xB8\x80\xE7\xAB\xA0",
                                                            "\xE5\xBC\xA0\xE4\xB8\x89", "null", "plain"}));
  // Only the edited value changed in the file and in the data set.
  EXPECT_EQ(FileColumn("tbody")[1], "short");
  auto expected = MadeRecords();
  expected[1] = "2|\xE5\xBC\xA0\xE4\xB8\x89|short|null|12|null|162|";
  EXPECT_EQ(AllRecords(table), expected);
  // A new record among records whose columns are partly read.
  table.Close();
  table.Open();
  table.Append();
  table.FieldByName("c16")->SetAsInteger(7);
  table.Post();
  expected.push_back("5|null|null|null|null|null|7|");
  EXPECT_EQ(AllRecords(table), expected);
}

TEST_F(PartialReadTest, WritesByOtherDataSetsOfThisProgramLeaveTheSnapshotAsRead) {
  TADOConnection conn2(nullptr);
  conn2.SetConnectionString(JetConnection(dir.File("w.l")));
  TADOTable sameConn(nullptr), otherConn(nullptr);
  OpenOther(sameConn, conn);
  OpenOther(otherConn, conn2);
  table.PrefetchFields({table.FieldByName("c1")});  // tname is still unread
  struct Case {
    const char* name;
    std::function<void()> write;
  } cases[] = {
      {"a post on the same connection",
       [&] {
         sameConn.Edit();
         sameConn.FieldByName("tname")->SetAsString("changed");
         sameConn.Post();
       }},
      // (the row it deletes was changed by the post: it reads it first)
      {"a delete on another connection",
       [&] {
         otherConn.Refresh();
         otherConn.Delete();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.write();
    EXPECT_EQ(AllRecords(table), MadeRecords());
  }
  // A refresh shows the file as it is now.
  table.Close();
  table.Open();
  EXPECT_EQ(table.RecordCount(), 3);
  EXPECT_EQ(AnsiToUtf8(table.FieldByName("tname")->AsString()), "\xE5\xBA\x8F\xE7\xAB\xA0");
}

TEST_F(PartialReadTest, RowsChangedByAnotherProgramBeforeAColumnIsRead) {
  table.PrefetchFields({table.FieldByName("c1")});
  WriteOutside("UPDATE t SET tname = 'later' WHERE tid = 3; DELETE FROM t WHERE tid = 2;");
  // The columns read keep their values; those read now show the file as it
  // is; a row gone from the file shows null in them.
  table.First();
  table.MoveBy(1);
  EXPECT_EQ(table.FieldByName("c1")->AsInteger(), 12);
  EXPECT_TRUE(table.FieldByName("tname")->IsNull());
  table.MoveBy(1);
  EXPECT_EQ(table.FieldByName("tname")->AsString(), "later");
  // Editing the row that is gone fails as a changed row does, and the file loses nothing.
  table.MoveBy(-1);
  table.Edit();
  table.FieldByName("tbody")->SetAsString("lost?");
  EXPECT_THROW(table.Post(), EDatabaseError);
  table.Cancel();
  EXPECT_EQ(FileColumn("tbody"), (std::vector<std::string>{std::string(100, 'x'), "null", "b4"}));
  // A refresh reads the columns read before and leaves the others for later.
  table.Refresh();
  EXPECT_EQ(table.RecordCount(), 3);
  table.Last();
  EXPECT_EQ(RecordText(table), "4|plain|b4||14|null|164|");
}

// The record shown reads its own unread values only: another program's
// change to another row, made after that read, shows when that row is read.
TEST_F(PartialReadTest, TheRecordShownReadsItsOwnRowAndOtherRowsShowTheFileWhenRead) {
  struct Case {
    const char* name;
    int moveBy;         // from the first record
    const char* field;  // read there first
    int otherTid;       // the row another program then changes
  } cases[] = {
      {"a text on the first record", 0, "tname", 2},
      {"a null on a record moved to", 2, "tbody", 1},
      {"bytes on the last record", 3, "tpic", 2},
      {"an integer on the first record", 0, "c16", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    table.Close();
    WriteOutside("DROP TABLE t;" + WideTableSql());
    table.Open();
    table.MoveBy(c.moveBy);
    table.FieldByName(c.field)->IsNull();
    const std::string tid = std::to_string(c.otherTid);
    WriteOutside("UPDATE t SET tname = 'later', c2 = 1099511627776 WHERE tid = " + tid + ";");
    auto expected = MadeRecords();
    std::string& other = expected[c.otherTid - 1];
    const size_t name = other.find('|') + 1;
    other.replace(name, other.find('|', name) - name, "later");
    const size_t c2 = other.rfind("|null|");
    other.replace(c2, 6, "|1099511627776|");
    EXPECT_EQ(RecordText(table), MadeRecords()[c.moveBy]) << "the record shown keeps what it read";
    EXPECT_EQ(AllRecords(table), expected);
    EXPECT_EQ(table.FieldByName("c2")->DataType(), ftLargeint);
  }
}

// A walk over more records than a form shows reads the rest of each column
// at once; the values are the same whichever record was read first.
TEST(PartialReadManyRowsTest, AWalkOverEveryRecordReadsEveryValue) {
  TempDir dir;
  std::string sql = "CREATE TABLE t (tid INTEGER PRIMARY KEY, tname TEXT(50)";
  for (int i = 1; i <= 9; ++i) sql += ", c" + std::to_string(i) + " INTEGER";
  sql += ");";
  for (int r = 1; r <= 300; ++r)
    sql += "INSERT INTO t (tname, c9) VALUES (" + (r % 7 ? "'n" + std::to_string(r) + "'" : std::string("NULL")) +
           ", " + (r == 250 ? std::string("8589934592") : std::to_string(r)) + ");";
  MakeDatabase(dir.File("m.l"), sql);
  TADOConnection conn(nullptr);
  conn.SetConnectionString(JetConnection(dir.File("m.l")));
  TADOTable table(nullptr);
  table.SetConnection(&conn);
  table.SetTableName("t");
  for (int start : {0, 150, 299}) {
    SCOPED_TRACE(start);
    table.Open();
    table.MoveBy(start);
    table.FieldByName("tname")->IsNull();
    int r = 0;
    for (table.First(); !table.Eof(); table.Next()) {
      ++r;
      EXPECT_EQ(table.FieldByName("tname")->AsString(), r % 7 ? "n" + std::to_string(r) : std::string());
      EXPECT_EQ(table.FieldByName("tname")->IsNull(), r % 7 == 0);
      EXPECT_EQ(table.FieldByName("c9")->AsString(), r == 250 ? "8589934592" : std::to_string(r));
    }
    EXPECT_EQ(r, 300);
    table.Close();
  }
}

TEST_F(PartialReadTest, AColumnRemovedByAnotherProgramGivesAnErrorAndTheReadColumnsStay) {
  table.PrefetchFields({table.FieldByName("c1")});
  WriteOutside("ALTER TABLE t DROP COLUMN tbody;");
  EXPECT_THROW(table.FieldByName("tname")->AsString(), EDatabaseError);
  EXPECT_EQ(table.FieldByName("c1")->AsInteger(), 11);
  table.Last();
  EXPECT_EQ(table.FieldByName("c1")->AsInteger(), 14);
  EXPECT_THROW(table.Edit(), EDatabaseError);
  EXPECT_EQ(table.State(), dsBrowse);
}

// A narrow table reads every column at once; a refresh after a column went
// away fails and keeps the records, never reading the column's name as its value.
TEST(RemovedColumnTest, ARefreshFailsAndTheRecordsStay) {
  TempDir dir;
  MakeDatabase(dir.File("n.l"), "CREATE TABLE t (tid INTEGER PRIMARY KEY, tname TEXT(50), tbody MEMO);"
                                "INSERT INTO t (tname, tbody) VALUES ('a', 'body');");
  TADOConnection conn(nullptr);
  conn.SetConnectionString(JetConnection(dir.File("n.l")));
  TADOTable table(nullptr);
  table.SetConnection(&conn);
  table.SetTableName("t");
  table.Open();
  {
    pvsql::Db other(dir.File("n.l"));
    other.Exec("ALTER TABLE t DROP COLUMN tbody;");
  }
  EXPECT_THROW(table.Refresh(), EDatabaseError);
  EXPECT_EQ(table.FieldByName("tbody")->AsString(), "body");
  EXPECT_EQ(table.FieldByName("tname")->AsString(), "a");
}

TEST_F(PartialReadTest, AFilterOnAnUnreadColumnSeesEveryRow) {
  table.SetFilter("c16 > 161 AND tname LIKE '%a%'");
  table.SetFiltered(true);
  EXPECT_EQ(AllRecords(table), (std::vector<std::string>{"4|plain|b4||14|null|164|"}));
}

}  // namespace

namespace {

// A wide table reads its rows only when first needed, with the columns read
// then: whatever comes first after opening, the records are those the file
// holds at that moment, as after a refresh. Here another program removes the
// second row and adds a fifth, with a value no 32-bit field keeps, between
// the opening and that first use.
TEST_F(PartialReadTest, RowsChangedByAnotherProgramBeforeTheFirstReadShowAsAfterARefresh) {
  struct Case {
    const char* name;
    std::function<void(TADOTable&)> first;
  } cases[] = {
      {"the record count", [](TADOTable& t) { EXPECT_EQ(t.RecordCount(), 4); }},
      {"emptiness and position", [](TADOTable& t) { EXPECT_FALSE(t.IsEmpty()); EXPECT_EQ(t.RecNo(), 1); }},
      {"a field of the first record", [](TADOTable& t) { EXPECT_EQ(t.FieldByName("c1")->AsInteger(), 11); }},
      {"fields asked for at once",
       [](TADOTable& t) { t.PrefetchFields({t.FieldByName("tname"), t.FieldByName("c2")}); }},
      {"a move", [](TADOTable& t) { t.MoveBy(1); EXPECT_EQ(t.FieldByName("tid")->AsInteger(), 3); }},
      {"the last record", [](TADOTable& t) { t.Last(); EXPECT_EQ(t.FieldByName("tname")->AsString(), "new"); }},
      {"a search", [](TADOTable& t) { EXPECT_FALSE(t.Locate("tid", 2, {})); }},
      {"a refresh", [](TADOTable& t) { t.Refresh(); }},
      {"an edit",
       [](TADOTable& t) {
         t.Edit();
         EXPECT_EQ(AnsiToUtf8(t.FieldByName("tname")->AsString()), "\xE7\xAC\xAC\xE4\xB8\x80\xE7\xAB\xA0");
         t.Cancel();
       }},
  };
  auto expected = MadeRecords();
  expected.erase(expected.begin() + 1);
  expected.push_back("5|new|null||15|1099511627776|null|");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    table.Close();
    WriteOutside("DROP TABLE t;" + WideTableSql());
    table.Open();
    WriteOutside("DELETE FROM t WHERE tid = 2;"
                 "INSERT INTO t (tname, tpic, c1, c2) VALUES ('new', x'', 15, 1099511627776);");
    c.first(table);
    EXPECT_EQ(AllRecords(table), expected);
    EXPECT_EQ(table.RecordCount(), 4);
    EXPECT_EQ(table.FieldByName("c2")->DataType(), ftLargeint);
    table.Last();
    EXPECT_EQ(table.FieldByName("c2")->AsVariant().AsInt64(), 1099511627776LL);
  }
}

// Right after opening the data set stands on its first record: the
// position, the count, a bookmark and the first record's values are right
// without reading the other rows, and a bookmark taken then finds its record
// once they are read. A row another program removes after the first record
// was shown is gone when the rows are read.
TEST_F(PartialReadTest, TheFirstRecordIsShownRightAfterOpeningWithNothingRead) {
  EXPECT_TRUE(table.Bof());
  EXPECT_FALSE(table.Eof());
  EXPECT_FALSE(table.IsEmpty());
  EXPECT_EQ(table.RecNo(), 1);
  TBookmarkStr first = table.Bookmark();
  table.First();
  EXPECT_EQ(RecordText(table), MadeRecords()[0]);
  WriteOutside("DELETE FROM t WHERE tid = 2;");
  auto expected = MadeRecords();
  expected.erase(expected.begin() + 1);
  EXPECT_EQ(AllRecords(table), expected);
  EXPECT_EQ(table.RecordCount(), 3);
  table.Last();
  EXPECT_TRUE(table.Eof());
  table.SetBookmark(first);
  EXPECT_EQ(RecordText(table), MadeRecords()[0]);
  // An empty wide table is empty at once; a row added later shows when the rows are read.
  table.Close();
  WriteOutside("DELETE FROM t;");
  table.Open();
  EXPECT_TRUE(table.Eof());
  EXPECT_TRUE(table.IsEmpty());
  EXPECT_TRUE(table.Bookmark().empty());
  WriteOutside("INSERT INTO t (tname) VALUES ('late');");
  EXPECT_EQ(table.RecordCount(), 1);
  EXPECT_EQ(table.FieldByName("tname")->AsString(), "late");
  EXPECT_FALSE(table.Eof());
}

// A first read that fails (the table renamed by another program) raises and
// leaves the data set open on its first record; once the table is back the
// same reads give every record.
TEST_F(PartialReadTest, AFailedFirstReadLeavesTheDataSetUsable) {
  struct Case {
    const char* name;
    std::function<void(TADOTable&)> first;
  } cases[] = {
      {"the record count", [](TADOTable& t) { t.RecordCount(); }},
      {"a field", [](TADOTable& t) { t.FieldByName("tname")->AsString(); }},
      {"fields asked for at once", [](TADOTable& t) { t.PrefetchFields({t.FieldByName("c1")}); }},
      {"a move", [](TADOTable& t) { t.Next(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    table.Close();
    table.Open();
    WriteOutside("ALTER TABLE t RENAME TO gone;");
    EXPECT_THROW(c.first(table), EDatabaseError);
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_TRUE(table.Bof());
    WriteOutside("ALTER TABLE gone RENAME TO t;");
    c.first(table);
    table.First();
    EXPECT_EQ(AllRecords(table), MadeRecords());
  }
  // A column gone from the file fails the read of the fields asked for; the
  // others are then read with the rows.
  table.Close();
  table.Open();
  WriteOutside("ALTER TABLE t DROP COLUMN tbody;");
  EXPECT_THROW(table.PrefetchFields({table.FieldByName("c1"), table.FieldByName("tbody")}), EDatabaseError);
  table.PrefetchFields({table.FieldByName("c1"), table.FieldByName("tname")});
  EXPECT_EQ(table.RecordCount(), 4);
  table.Last();
  EXPECT_EQ(table.FieldByName("c1")->AsInteger(), 14);
  EXPECT_EQ(table.FieldByName("tname")->AsString(), "plain");
}

// A write by another data set of this program before the rows are read: the
// rows are read first, so the data set shows the file as it was when opened.
TEST_F(PartialReadTest, APostByAnotherDataSetBeforeTheFirstReadLeavesTheSnapshotAsOpened) {
  TADOTable other(nullptr);
  OpenOther(other, conn);
  other.Edit();
  other.FieldByName("tname")->SetAsString("changed");
  other.Post();
  EXPECT_EQ(AllRecords(table), MadeRecords());
  EXPECT_EQ(FileColumn("tname")[0], "changed");
}

}  // namespace

namespace {

// A post that changes nothing does not touch the file, and a write to another
// table reads nothing ahead of this one: its unread columns then show the
// file as it is when they are read.
TEST_F(PartialReadTest, APostThatChangesNothingOrWritesAnotherTableLeavesTheColumnsUnread) {
  WriteOutside("CREATE TABLE u (uid INTEGER PRIMARY KEY, uname TEXT(50)); INSERT INTO u (uname) VALUES ('a');");
  TADOConnection watcher(nullptr);
  watcher.SetConnectionString(JetConnection(dir.File("w.l")));
  watcher.Open();
  const Int64 stamp = watcher.ChangeStamp();
  TADOTable same(nullptr), onU(nullptr);
  OpenOther(same, conn);
  same.Edit();
  same.FieldByName("tname")->SetAsString(same.FieldByName("tname")->AsString());
  same.Post();
  EXPECT_EQ(watcher.ChangeStamp(), stamp) << "nothing written";
  onU.SetConnection(&conn);
  onU.SetTableName("u");
  onU.Open();
  onU.Edit();
  onU.FieldByName("uname")->SetAsString("b");
  onU.Post();
  EXPECT_NE(watcher.ChangeStamp(), stamp);
  WriteOutside("UPDATE t SET tname = 'later' WHERE tid IN (2, 3);");
  auto expected = MadeRecords();
  expected[1] = "2|later|short|null|12|null|162|";
  expected[2] = "3|later|null|\x01|13|null|null|";
  EXPECT_EQ(AllRecords(table), expected);
}

}  // namespace

namespace {

// Moving on from the first record reads the rows with the columns that record
// showed, in one pass: a walk over the records shows those columns as the
// file held them then, and the others as they are read.
TEST_F(PartialReadTest, AMoveFromTheFirstRecordReadsTheRowsWithTheColumnsItShowed) {
  EXPECT_EQ(AnsiToUtf8(table.FieldByName("tname")->AsString()), "\xE7\xAC\xAC\xE4\xB8\x80\xE7\xAB\xA0");
  EXPECT_EQ(table.FieldByName("tbody")->AsString(), std::string(100, 'x'));
  table.Next();
  WriteOutside("UPDATE t SET tname = 'later', tbody = 'later' WHERE tid = 3;");
  table.Next();
  EXPECT_TRUE(table.FieldByName("tname")->IsNull()) << "read with the rows";
  EXPECT_EQ(table.FieldByName("tbody")->AsString(), "later") << "a long text is read when asked for";
  auto expected = MadeRecords();
  expected[2] = "3|null|later|\x01|13|null|null|";
  EXPECT_EQ(AllRecords(table), expected);
}

}  // namespace
