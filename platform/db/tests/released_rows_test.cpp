// A data set whose client keeps its own copy of the values lets go of its
// rows (ReleaseRows) and reads each back from the file when asked for it
// again: a row the file still holds as read shows what it showed, in every
// form a value takes; one another program changed meanwhile shows what the
// file holds now and takes no post or delete; one it removed shows no value. This program's own writes through
// another data set leave the released rows as they were read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/db/dbconsts.h"
#include "platform/db/tests/dbtest.h"
#include "platform/rtl/strings.h"

namespace {

class ReleasedRowsTest : public ::testing::Test {
 protected:
  // Table t (id INTEGER PRIMARY KEY, a TEXT, b TEXT) of Rows rows "a<id>",
  // "b<id>", opened on its first record and its rows released.
  void OpenReleased(int Rows) {
    std::string sql = "CREATE TABLE t (id INTEGER PRIMARY KEY, a TEXT, b TEXT);";
    sql += "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(Rows) +
           ") INSERT INTO t SELECT i, 'a' || i, 'b' || i FROM n;";
    MakeDatabase(File(), sql);
    conn.SetConnectionString(JetConnection(File()));
    table.SetConnection(&conn);
    table.SetTableName("t");
    table.Open();
    for (table.First(); !table.Eof(); table.Next()) table.FieldByName("b")->AsString();
    table.First();
    table.ReleaseRows();
    ASSERT_TRUE(table.RowsReleased());
  }
  void Peer(const std::string& Sql) {
    pvsql::Db db(File());
    db.Exec(Sql);
  }
  std::string FileRow(int Id) {
    pvsql::Db db(File());
    pvsql::Stmt st(db, "SELECT coalesce(a, 'null') || '|' || coalesce(b, 'null') FROM t WHERE id=" +
                           std::to_string(Id));
    return st.Step() ? std::string(st.Text(0)) : "gone";
  }
  // The record Id as "a|b", null as "null".
  std::string Shown(int Id) {
    EXPECT_TRUE(table.Locate("id", Variant(Id), {})) << Id;
    auto value = [&](const char* name) {
      TField* f = table.FieldByName(name);
      return f->IsNull() ? std::string("null") : std::string(f->AsString());
    };
    return value("a") + "|" + value("b");
  }
  std::string File() const { return dir.File("r.t"); }

  TempDir dir;
  TADOConnection conn{nullptr};
  TADOTable table{nullptr};
};

// A few rows asked for are read back by their keys, many in one pass over
// the table: either way a row another program changed shows the file's
// values, never empty fields, and refuses a post and a delete; a removed one
// shows no value and is passed by; the others show what they showed.
TEST_F(ReleasedRowsTest, ARowChangedOutsideShowsTheFilesValuesAndRefusesAPost) {
  struct Case {
    const char* name;
    int rows;
  };
  const Case cases[] = {{"read back by key", 10}, {"read back in one pass", 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    table.Close();
    conn.Close();
    std::filesystem::remove(File());
    OpenReleased(c.rows);
    Peer("UPDATE t SET b = 'peer' WHERE id = 3; DELETE FROM t WHERE id = 4;");
    // every record, as a walk over all of them asks
    std::vector<std::string> shown;
    for (table.First(); !table.Eof(); table.Next())
      shown.push_back(std::string(table.FieldByName("a")->AsString()) + "|" +
                      std::string(table.FieldByName("b")->AsString()));
    ASSERT_EQ(shown.size(), static_cast<size_t>(c.rows));
    for (int id = 1; id <= c.rows; ++id) {
      const std::string expected =
          id == 3 ? "a3|peer" : id == 4 ? "|" : "a" + std::to_string(id) + "|b" + std::to_string(id);
      EXPECT_EQ(shown[id - 1], expected) << id;
    }
    EXPECT_FALSE(table.RowsReleased());
    // the changed row shows the file's values, but takes no delete and no
    // post: what the user saw of it before is not what the file holds
    EXPECT_EQ(Shown(3), "a3|peer");
    EXPECT_THROW(table.Delete(), EDatabaseError);
    EXPECT_EQ(FileRow(3), "a3|peer");
    table.Edit();
    table.FieldByName("a")->SetAsString("mine");
    try {
      table.Post();
      ADD_FAILURE() << "posted over the other program's change";
    } catch (const EDatabaseError& E) {
      EXPECT_EQ(E.Message, SRowChanged);
    }
    EXPECT_EQ(FileRow(3), "a3|peer");
    // cancelling the edit shows the file's rows, as after any refused post
    table.Cancel();
    EXPECT_EQ(Shown(3), "a3|peer");
    EXPECT_FALSE(table.Locate("id", Variant(4), {}));
    // a row that stayed as read takes an edit
    EXPECT_EQ(Shown(2), "a2|b2");
    table.Edit();
    table.FieldByName("a")->SetAsString("mine");
    table.Post();
    EXPECT_EQ(FileRow(2), "mine|b2");
    EXPECT_EQ(FileRow(4), "gone");
  }
}

// Each form a value is packed in reads back as the same value: nothing that
// stayed in the file is taken for a change.
TEST_F(ReleasedRowsTest, EveryFormOfAValueReadsBackAsItWas) {
  MakeDatabase(File(),
               "CREATE TABLE t (id INTEGER PRIMARY KEY, v);"
               "INSERT INTO t VALUES (1, NULL), (2, 7), (3, 4000), (4, 123456789012), (5, -3), (6, 12.34),"
               " (7, 1e300), (8, '短文本'), (9, 'plain'), (10, '2024-02-29'), (11, '2024-13-01'),"
               " (12, 'é€😀'), (13, x'00ff10'), (14, '')," 
               " (15, '" + std::string(300, 'x') + "'), (16, 0.5), (17, -0.0), (18, '0042');");
  conn.SetConnectionString(JetConnection(File()));
  table.SetConnection(&conn);
  table.SetTableName("t");
  table.Open();
  std::vector<std::string> before;
  for (table.First(); !table.Eof(); table.Next())
    before.push_back(table.FieldByName("v")->IsNull() ? "null" : std::string(table.FieldByName("v")->AsString()));
  table.First();
  table.ReleaseRows();
  ASSERT_TRUE(table.RowsReleased());
  std::vector<std::string> after;
  for (table.First(); !table.Eof(); table.Next())
    after.push_back(table.FieldByName("v")->IsNull() ? "null" : std::string(table.FieldByName("v")->AsString()));
  EXPECT_EQ(after, before);
  // and each still takes a delete, compared with the file as read
  table.Last();
  table.Delete();
  table.Locate("id", Variant(12), {});
  table.Delete();
  EXPECT_EQ(table.RecordCount(), 16);
}

// A large table shows its first record before its other rows are read, and
// that row keeps the form it was read in then (a longer text packed in code
// page 936 where the rows read later keep it apart): read back, it is
// still the row as read.
TEST_F(ReleasedRowsTest, TheFirstRowReadBeforeTheOthersReadsBackAsItWas) {
  std::string longText;
  for (int i = 0; i < 40; ++i) longText += "\xE7\xAB\xA0";  // 章, 120 bytes of UTF-8
  MakeDatabase(File(), "CREATE TABLE t (id INTEGER PRIMARY KEY, a TEXT);"
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                       "INSERT INTO t SELECT i, '" + longText + "' FROM n;");
  conn.SetConnectionString(JetConnection(File()));
  table.SetConnection(&conn);
  table.SetTableName("t");
  table.Open();
  const AnsiString first = table.FieldByName("a")->AsString();
  ASSERT_EQ(first, Utf8ToAnsi(longText));
  for (table.First(); !table.Eof(); table.Next()) table.FieldByName("a")->AsString();
  table.First();
  table.ReleaseRows();
  ASSERT_TRUE(table.RowsReleased());
  EXPECT_EQ(table.FieldByName("a")->AsString(), first);
  table.Last();
  EXPECT_EQ(table.FieldByName("a")->AsString(), first);
}

// This program writes a row through another data set of its own: the
// released rows were read back before, so the row shows what it showed and
// the program's own write refuses no post of another column, as without
// releasing.
TEST_F(ReleasedRowsTest, TheProgramsOwnWriteElsewhereLeavesTheRowsAsRead) {
  OpenReleased(5);
  TADOConnection other{nullptr};
  other.SetConnectionString(JetConnection(File()));
  TADOTable second{nullptr};
  second.SetConnection(&other);
  second.SetTableName("t");
  second.Open();
  ASSERT_TRUE(second.Locate("id", Variant(2), {}));
  second.Edit();
  second.FieldByName("a")->SetAsString("theirs");
  second.Post();
  EXPECT_FALSE(table.RowsReleased());
  EXPECT_EQ(Shown(2), "a2|b2");
  table.Edit();
  table.FieldByName("b")->SetAsString("mine");
  table.Post();
  EXPECT_EQ(FileRow(2), "theirs|mine");
}

// A table whose keys are never given again keeps its rows.
TEST_F(ReleasedRowsTest, ATableWhoseKeysAreNeverGivenAgainKeepsItsRows) {
  MakeDatabase(File(), "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, a TEXT); INSERT INTO t (a) VALUES ('x');");
  conn.SetConnectionString(JetConnection(File()));
  table.SetConnection(&conn);
  table.SetTableName("t");
  table.Open();
  table.ReleaseRows();
  EXPECT_FALSE(table.RowsReleased());
}

}  // namespace
