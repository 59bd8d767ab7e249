// Another program (a second connection) writes the file between the data
// set's steps: the data set never overwrites or removes unseen what that
// program wrote, says plainly when the file did not take a write, and after
// its own write shows the rows the file holds. Narrow tables (2 columns, read
// whole) and wide ones (9 columns, read column by column) behave alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/dbconsts.h"
#include "platform/db/tests/dbtest.h"
#include "platform/rtl/strings.h"

namespace {

class OutsideWriteTest : public ::testing::Test {
 protected:
  // A table t of Columns columns c0, c1, ... (c0 declared as C0Decl), rows 1
  // to 3 holding "r<row>c<column>", then Setup run; open on row 2, whose
  // values the data set shows.
  void Open(int Columns, const std::string& C0Decl = "TEXT", const std::string& Setup = "", int Read = -1) {
    table.Close();
    {
      pvsql::Db db(File());
      std::string sql = "DROP TABLE IF EXISTS t; CREATE TABLE t (c0 " + C0Decl;
      for (int c = 1; c < Columns; ++c) sql += ", c" + std::to_string(c) + " TEXT";
      sql += ");";
      for (int r = 1; r <= 3; ++r) {
        sql += "INSERT INTO t VALUES (";
        for (int c = 0; c < Columns; ++c) sql += (c ? ", 'r" : "'r") + std::to_string(r) + "c" + std::to_string(c) + "'";
        sql += ");";
      }
      db.Exec(sql + Setup);
    }
    columns = Columns;
    table.Open();
    table.First();
    table.Next();
    for (int c = 0; c < (Read < 0 ? Columns : Read); ++c) table.FieldByName("c" + std::to_string(c))->AsString();
  }
  // Setup for Open that gives t a key column id, its rows keeping their keys:
  // with AUTOINCREMENT, keys the file never gives again.
  static std::string KeyedTable(int Columns, bool NeverGivenAgain) {
    std::string cols;
    for (int c = 0; c < Columns; ++c) cols += ", c" + std::to_string(c);
    return std::string("CREATE TABLE k (id INTEGER PRIMARY KEY") + (NeverGivenAgain ? " AUTOINCREMENT" : "") + cols +
           "); INSERT INTO k (id" + cols + ") SELECT rowid" + cols + " FROM t; DROP TABLE t; ALTER TABLE k RENAME TO t;";
  }
  // The kinds of table: rows known by their row numbers alone, by a key
  // column, by a key column whose keys the file never gives again.
  struct Kind {
    const char* name;
    std::function<std::string(int)> setup;
  };
  static std::vector<Kind> Kinds() {
    return {{"row numbers", [](int) { return std::string(); }},
            {"key column", [](int n) { return KeyedTable(n, false); }},
            {"keys never given again", [](int n) { return KeyedTable(n, true); }}};
  }
  // Writes through a connection of its own, as another program would.
  void Peer(const std::string& Sql) {
    pvsql::Db db(File());
    db.Exec(Sql);
  }
  // A row as "c0|c1|...", null as "null".
  std::string FileRow(int RowId) {
    pvsql::Db db(File());
    pvsql::Stmt st(db, "SELECT * FROM t WHERE rowid=" + std::to_string(RowId));
    if (!st.Step()) return "gone";
    std::string row;
    for (int c = 0; c < st.ColumnCount(); ++c)
      row += (c ? "|" : "") + (st.Type(c) == pvsql::ColType::Null ? std::string("null") : std::string(st.Text(c)));
    return row;
  }
  // Every row of the file as "c0|c1", in key order.
  std::vector<std::string> FileRows() {
    pvsql::Db db(File());
    pvsql::Stmt st(db, "SELECT coalesce(c0, 'null') || '|' || coalesce(c1, 'null') FROM t ORDER BY rowid");
    std::vector<std::string> rows;
    while (st.Step()) rows.emplace_back(Utf8ToAnsi(st.Text(0)));
    return rows;
  }
  // Every record the data set shows, as FileRows gives them.
  std::vector<std::string> ShownRows() {
    std::vector<std::string> rows;
    for (table.First(); !table.Eof(); table.Next()) {
      auto value = [&](const char* name) {
        TField* f = table.FieldByName(name);
        return f->IsNull() ? AnsiString("null") : f->AsString();
      };
      rows.push_back(value("c0") + "|" + value("c1"));
    }
    return rows;
  }
  // Edits the record shown: c0 set to Value, then posted.
  void EditC0(const AnsiString& Value) {
    table.Edit();
    table.FieldByName("c0")->SetAsString(Value);
    table.Post();
  }
  std::string File() const { return dir.File("o.t"); }
  static AnsiString Message(const char* Utf8) { return Utf8ToAnsi(Utf8); }

  void SetUp() override {
    MakeDatabase(File(), "CREATE TABLE t (c0 TEXT);");
    conn.SetConnectionString(JetConnection(File()));
    table.SetConnection(&conn);
    table.SetTableName("t");
  }

  static constexpr int kShapes[] = {2, 9};
  TempDir dir;
  TADOConnection conn{nullptr};
  TADOTable table{nullptr};
  int columns = 0;
};

TEST_F(OutsideWriteTest, APostIsRefusedWhenTheColumnsItWritesChangedInTheFileAndKeepsTheEdit) {
  for (int n : kShapes) {
    SCOPED_TRACE(std::to_string(n) + " columns");
    Open(n);
    Peer("UPDATE t SET c0 = 'peer' WHERE rowid = 2");
    const std::string peerRow = FileRow(2);
    table.Edit();
    table.FieldByName("c0")->SetAsString("mine");
    try {
      table.Post();
      ADD_FAILURE() << "posted over the other program's value";
    } catch (const EDatabaseError& E) {
      EXPECT_EQ(E.Message, SRowChanged);
    }
    EXPECT_EQ(FileRow(2), peerRow);
    // the edit stays, for the user to cancel or refresh
    EXPECT_EQ(table.State(), dsEdit);
    EXPECT_EQ(table.FieldByName("c0")->AsString(), "mine");
    table.Cancel();
    table.Refresh();
    EXPECT_EQ(table.FieldByName("c0")->AsString(), "peer");
    // once the data set shows what the file holds, the same edit goes through
    EditC0("mine");
    EXPECT_EQ(FileRow(2).substr(0, 7), "mine|r2");
  }
}

// A row whose other columns changed in the file may be another record under
// the same key: the post is refused too. Cancelling the edit shows the file's
// row, and the next edit of it goes through.
TEST_F(OutsideWriteTest, APostIsRefusedWhenOtherColumnsChangedAndCancellingShowsTheFilesRow) {
  for (int n : kShapes) {
    SCOPED_TRACE(std::to_string(n) + " columns");
    Open(n);
    Peer("UPDATE t SET c1 = 'peer' WHERE rowid = 2");
    const std::string peerRow = FileRow(2);
    table.Edit();
    table.FieldByName("c0")->SetAsString("mine");
    try {
      table.Post();
      ADD_FAILURE() << "posted into a row that is not the one read";
    } catch (const EDatabaseError& E) {
      EXPECT_EQ(E.Message, SRowChanged);
    }
    EXPECT_EQ(FileRow(2), peerRow);
    EXPECT_EQ(table.FieldByName("c0")->AsString(), "mine");
    table.Cancel();
    EXPECT_EQ(table.FieldByName("c0")->AsString(), "r2c0");
    EXPECT_EQ(table.FieldByName("c1")->AsString(), "peer") << "the row shown is not the file's";
    EditC0("mine");
    EXPECT_EQ(FileRow(2).substr(0, 9), "mine|peer");
    EXPECT_EQ(ShownRows(), FileRows());
  }
}

// The comparison with the value read is exact, whatever form the value has,
// and misses no change another program made.
TEST_F(OutsideWriteTest, TheValuesReadAreComparedExactly) {
  const std::string longText(100000, 'a');
  const std::string kim = "\xEA\xB9\x80\xEC\xB2\xA0\xEC\x88\x98";       // 김철수
  const std::string kimOther = "\xEA\xB9\x80\xEC\x98\x81\xED\x9D\xAC";  // 김영희
  const std::string cafeAcute = "cafe\xCC\x81", cafeGrave = "cafe\xCC\x80";  // e + a combining accent
  const std::string longEmoji = std::string(296, 'x') + "\xF0\x9F\x98\x80";
  const std::string longEmojiOther = std::string(296, 'x') + "\xF0\x9F\x98\x81";
  struct Case {
    const char* name;
    const char* decl;    // of c0
    std::string before;  // c0 of row 2 when read (SQL)
    std::string after;   // what the other program sets it to (SQL), or "" for nothing
    bool refused;
  };
  const Case cases[] = {
      {"text with a character code page 936 lacks, unchanged", "TEXT", "'x\xF0\x9F\x98\x80y'", "", false},
      {"short Chinese text, unchanged", "TEXT", "'\xE4\xB8\xAD\xE6\x96\x87'", "", false},
      {"short Chinese text, changed", "TEXT", "'\xE4\xB8\xAD\xE6\x96\x87'", "'\xE4\xB8\xAD\xE5\x9B\xBD'", true},
      {"case changed under a case-blind collation", "TEXT COLLATE NOCASE", "'abc'", "'ABC'", true},
      {"trailing blank added under RTRIM", "TEXT COLLATE RTRIM", "'abc'", "'abc '", true},
      {"empty text became null", "TEXT", "''", "NULL", true},
      {"null, unchanged", "TEXT", "NULL", "", false},
      {"real changed in its last digit", "REAL", "0.1", "0.10000000000000002", true},
      {"real, unchanged", "REAL", "0.1", "", false},
      {"blob changed in one byte", "BLOB", "x'0102'", "x'0103'", true},
      {"blob, unchanged", "BLOB", "x'0102'", "", false},
      {"long text, unchanged", "TEXT", "'" + longText + "'", "", false},
      {"long text, changed at its end", "TEXT", "'" + longText + "'", "'" + longText.substr(1) + "b'", true},
      // characters code page 936 lacks all read as the same marks there
      {"Korean name, unchanged", "TEXT", "'" + kim + "'", "", false},
      {"Korean name changed", "TEXT", "'" + kim + "'", "'" + kimOther + "'", true},
      {"decomposed accent, unchanged", "TEXT", "'" + cafeAcute + "'", "", false},
      {"decomposed accent changed", "TEXT", "'" + cafeAcute + "'", "'" + cafeGrave + "'", true},
      {"300-byte text with an emoji, unchanged", "TEXT", "'" + longEmoji + "'", "", false},
      {"300-byte text whose emoji changed", "TEXT", "'" + longEmoji + "'", "'" + longEmojiOther + "'", true},
  };
  for (int n : kShapes) {
    for (const Case& c : cases) {
      for (const bool remove : {false, true}) {
        SCOPED_TRACE(std::to_string(n) + " columns, " + c.name + (remove ? ", deleted" : ", posted"));
        Open(n, c.decl, "UPDATE t SET c0 = " + c.before + " WHERE rowid = 2;");
        if (!c.after.empty()) Peer("UPDATE t SET c0 = " + c.after + " WHERE rowid = 2");
        const std::string before = FileRow(2);
        // a value of the column's kind
        const bool real = std::string(c.decl) == "REAL";
        try {
          if (remove) table.Delete();
          else EditC0(real ? "1.5" : "mine");
          EXPECT_FALSE(c.refused) << "wrote over the other program's value";
          if (remove) EXPECT_EQ(FileRow(2), "gone");
          else EXPECT_EQ(FileRow(2).substr(0, 5), real ? "1.5|r" : "mine|");
        } catch (const EDatabaseError& E) {
          EXPECT_TRUE(c.refused) << E.Message;
          EXPECT_EQ(E.Message, SRowChanged);
          EXPECT_EQ(FileRow(2), before);
          table.Cancel();
        }
      }
    }
  }
}

// A key of INTEGER PRIMARY KEY without AUTOINCREMENT is given again: the
// key of a deleted last row to the next row inserted. Any key is changed by
// another program that swaps two rows' keys, AUTOINCREMENT or not. The row
// under the key the user edits is then another record, which holds the value
// read in the column written by chance: nothing of the edit lands there, and
// the data set does not take it for the user's row.
TEST_F(OutsideWriteTest, AnEditNeverLandsInAnotherRecordUnderTheSameKey) {
  struct Case {
    const char* name;
    int row;          // the row the user edits
    std::string sql;  // the other program's change
  };
  const Case cases[] = {
      {"the last row deleted and another inserted under its key", 3,
       "DELETE FROM t WHERE id = 3; INSERT INTO t (c1, c2) VALUES ('same', 'other');"},
      {"two rows' keys swapped", 2,
       "UPDATE t SET id = -1 WHERE id = 2; UPDATE t SET id = 2 WHERE id = 3; UPDATE t SET id = 3 WHERE id = -1;"},
  };
  for (int n : {3, 9})
    for (const char* key : {"INTEGER PRIMARY KEY", "INTEGER PRIMARY KEY AUTOINCREMENT"})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(n) + " columns, " + key + ", " + c.name);
      table.Close();
      {
        pvsql::Db db(File());
        std::string sql = "DROP TABLE IF EXISTS t; CREATE TABLE t (id " + std::string(key);
        for (int k = 1; k < n; ++k) sql += ", c" + std::to_string(k) + " TEXT";
        sql += ");";
        // rows 2 and 3 hold the same c1
        for (int r = 1; r <= 3; ++r) {
          sql += "INSERT INTO t VALUES (" + std::to_string(r);
          for (int k = 1; k < n; ++k)
            sql += k == 1 && r > 1 ? ", 'same'" : ", 'r" + std::to_string(r) + "c" + std::to_string(k) + "'";
          sql += ");";
        }
        db.Exec(sql);
      }
      table.Open();
      ASSERT_TRUE(table.Locate("id", Variant(c.row), {}));
      for (int k = 1; k < n; ++k) table.FieldByName("c" + std::to_string(k))->AsString();
      Peer(c.sql);
      const std::string before = FileRow(c.row);
      table.Edit();
      table.FieldByName("c1")->SetAsString("mine");
      try {
        table.Post();
        ADD_FAILURE() << "posted into another record";
      } catch (const EDatabaseError& E) {
        EXPECT_EQ(E.Message, SRowChanged);
      }
      EXPECT_EQ(FileRow(c.row), before);
      EXPECT_EQ(table.State(), dsEdit);
      EXPECT_EQ(table.FieldByName("c1")->AsString(), "mine");
      table.Cancel();
    }
}

// Two data sets of this program on the same rows, each on a connection of
// its own, as the program's windows are: a post of one to a column the other
// did not write leaves the row the same record, so the other's post of
// another column goes through and shows the file's row, as with update
// criteria that name the key and the columns written. A column both write,
// or one another program changed after, still refuses it.
TEST_F(OutsideWriteTest, ThePostsOfTheProgramsOtherDataSetsDoNotRefuseAPostOfOtherColumns) {
  struct Case {
    const char* name;
    const char* first;  // the column the first data set writes
    const char* peer;   // then another program's change, or ""
    bool refused;
  };
  const Case cases[] = {
      {"another column", "c1", "", false},
      {"the same column", "c0", "", true},
      {"another column, then another program changed it", "c1", "UPDATE t SET c1 = 'peer' WHERE rowid = 2", true},
      {"another column, then another program wrote the row's values again", "c1",
       "UPDATE t SET c0 = 'r2c0', c1 = c1 || '' WHERE rowid = 2", false},
  };
  for (const Kind& kind : Kinds())
  for (int n : kShapes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + ", " + std::to_string(n) + " columns, " + c.name);
      Open(n, "TEXT", kind.setup(n));
      TADOConnection conn2(nullptr);
      conn2.SetConnectionString(JetConnection(File()));
      TADOTable other(nullptr);
      other.SetConnection(&conn2);
      other.SetTableName("t");
      other.Open();
      ASSERT_TRUE(other.Locate("c0", Variant("r2c0"), {}));
      for (int k = 0; k < n; ++k) other.FieldByName("c" + std::to_string(k))->AsString();
      other.Edit();
      other.FieldByName(c.first)->SetAsString("first");
      other.Post();
      if (*c.peer) Peer(c.peer);
      const std::string before = FileRow(2);
      try {
        EditC0("mine");
        EXPECT_FALSE(c.refused) << "posted over a change it did not see";
        EXPECT_NE(FileRow(2).find("mine|first"), std::string::npos) << FileRow(2);
        EXPECT_EQ(table.FieldByName("c1")->AsString(), "first") << "the row shown is not the file's";
        EXPECT_EQ(ShownRows(), FileRows());
      } catch (const EDatabaseError& E) {
        EXPECT_TRUE(c.refused) << E.Message;
        EXPECT_EQ(E.Message, SRowChanged);
        EXPECT_EQ(FileRow(2), before);
        table.Cancel();
      }
      table.Close();
    }
  }
}

// A table whose keys are never given again (AUTOINCREMENT) still has its
// keys swapped by other programs: a post of one column is refused when
// another program changed another one, into a value of another kind or a
// text with a zero byte in it, and cancelling shows what the file holds.
TEST_F(OutsideWriteTest, WithKeysNeverGivenAgainAPostIsRefusedWhenAnotherColumnChangedAndCancellingShowsTheFilesRow) {
  struct Case {
    const char* name;
    const char* decl;    // of c2
    const char* before;  // c2 of row 2 when read (SQL)
    const char* after;   // what the other program sets it to (SQL)
  };
  const Case cases[] = {
      {"bytes became a number", "BLOB", "x'00FF10'", "0.1"},
      {"a text became a text with a zero byte", "TEXT", "'7'", "'a' || char(0) || 'b'"},
  };
  for (int n : {3, 9}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(n) + " columns, " + c.name);
      table.Close();
      {
        pvsql::Db db(File());
        std::string sql = "DROP TABLE IF EXISTS t; CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, c1 TEXT, c2 ";
        sql += c.decl;
        for (int k = 3; k < n; ++k) sql += ", c" + std::to_string(k) + " TEXT";
        sql += "); INSERT INTO t (c1, c2) VALUES ('a', 'x'), ('b', " + std::string(c.before) + "), ('c', 'z');";
        db.Exec(sql);
      }
      table.Open();
      ASSERT_TRUE(table.Locate("id", Variant(2), {}));
      for (int k = 1; k < n; ++k) table.FieldByName("c" + std::to_string(k))->AsString();
      Peer(std::string("UPDATE t SET c2 = ") + c.after + " WHERE id = 2");
      const std::string before = FileRow(2);
      table.Edit();
      table.FieldByName("c1")->SetAsString("mine");
      try {
        table.Post();
        ADD_FAILURE() << "posted into a row that is not the one read";
      } catch (const EDatabaseError& E) {
        EXPECT_EQ(E.Message, SRowChanged);
      }
      EXPECT_EQ(FileRow(2), before);
      table.Cancel();
      TADOTable fresh(nullptr);
      fresh.SetConnection(&conn);
      fresh.SetTableName("t");
      fresh.Open();
      ASSERT_TRUE(fresh.Locate("id", Variant(2), {}));
      ASSERT_TRUE(table.Locate("id", Variant(2), {}));
      EXPECT_EQ(table.FieldByName("c1")->AsString(), "b");
      const Variant file = fresh.FieldByName("c2")->Value(), shown = table.FieldByName("c2")->Value();
      EXPECT_EQ(VarType(shown), VarType(file));
      EXPECT_EQ(VarToStr(shown), VarToStr(file)) << "the row shown is not the file's";
    }
  }
}

// The data set's own posts leave it holding what the file holds, and the
// next one need not compare what it read; yet a change another program, or
// another data set of this program on the same connection, makes to the row
// after them is still seen: the next post is refused and the other value
// stays in the file, whatever the table's keys and width.
TEST_F(OutsideWriteTest, APostAfterTheDataSetsOwnPostsStillSeesAChangeMadeSince) {
  // the table of N columns recreated with keys never given again, its rows kept
  const auto keysKept = [](int N) {
    std::string cols;
    for (int c = 0; c < N; ++c) cols += ", c" + std::to_string(c);
    return "CREATE TABLE k (id INTEGER PRIMARY KEY AUTOINCREMENT" + cols + "); INSERT INTO k (id" + cols +
           ") SELECT rowid" + cols + " FROM t; DROP TABLE t; ALTER TABLE k RENAME TO t;";
  };
  const struct {
    const char* name;
    std::function<void()> change;  // sets c0 of row 2 to 'other'
  } changes[] = {
      {"another program", [&] { Peer("UPDATE t SET c0 = 'other' WHERE rowid = 2"); }},
      {"another data set",
       [&] {
         TADOTable other(nullptr);
         other.SetConnection(&conn);
         other.SetTableName("t");
         other.Open();
         ASSERT_TRUE(other.Locate("c0", Variant(AnsiString("mine2")), {}));
         other.Edit();
         other.FieldByName("c0")->SetAsString("other");
         other.Post();
       }},
  };
  for (int n : kShapes)
    for (const std::string& setup : {std::string(), keysKept(n)})
      for (const auto& c : changes) {
        SCOPED_TRACE(std::to_string(n) + " columns, " + (setup.empty() ? "" : "keys kept, ") + c.name);
        Open(n, "TEXT", setup);
        EditC0("mine1");
        EditC0("mine2");
        ASSERT_NE(FileRow(2).find("mine2"), std::string::npos) << FileRow(2);
        c.change();
        const std::string changed = FileRow(2);
        ASSERT_NE(changed.find("other"), std::string::npos);
        table.Edit();
        table.FieldByName("c0")->SetAsString("mine3");
        try {
          table.Post();
          ADD_FAILURE() << "posted over the value written since";
        } catch (const EDatabaseError& E) {
          EXPECT_EQ(E.Message, SRowChanged);
        }
        EXPECT_EQ(FileRow(2), changed);
        table.Cancel();
      }
}

// Values read inside a transaction that is then taken back are not what the
// file holds: a post of the record they showed is refused as before, and the
// file keeps its value.
TEST_F(OutsideWriteTest, APostOfValuesReadInATransactionTakenBackIsRefused) {
  for (int n : kShapes) {
    SCOPED_TRACE(std::to_string(n) + " columns");
    Open(n);
    EditC0("mine1");
    const std::string before = FileRow(2);
    conn.BeginTrans();
    {
      TADOTable other(nullptr);
      other.SetConnection(&conn);
      other.SetTableName("t");
      other.Open();
      ASSERT_TRUE(other.Locate("c0", Variant(AnsiString("mine1")), {}));
      other.Edit();
      other.FieldByName("c0")->SetAsString("undone");
      other.Post();
    }
    table.Refresh();
    ASSERT_EQ(table.FieldByName("c0")->AsString(), "undone");
    conn.RollbackTrans();
    ASSERT_EQ(FileRow(2), before);
    table.Edit();
    table.FieldByName("c0")->SetAsString("mine2");
    try {
      table.Post();
      ADD_FAILURE() << "posted over a value the data set never showed";
    } catch (const EDatabaseError& E) {
      EXPECT_EQ(E.Message, SRowChanged);
    }
    EXPECT_EQ(FileRow(2), before);
    table.Cancel();
  }
}

TEST_F(OutsideWriteTest, ADeleteIsRefusedWhenTheRowChangedInTheFile) {
  struct Case {
    const char* name;
    const char* sql;  // the other program's change
    bool refused;
  };
  const Case cases[] = {
      {"nothing changed", "", false},
      {"another row changed", "UPDATE t SET c0 = 'peer' WHERE rowid = 3", false},
      {"its first column changed", "UPDATE t SET c0 = 'peer' WHERE rowid = 2", true},
      {"its last column changed", "UPDATE t SET c1 = 'peer' WHERE rowid = 2", true},
      {"a column set to null", "UPDATE t SET c1 = NULL WHERE rowid = 2", true},
  };
  for (int n : kShapes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(n) + " columns, " + c.name);
      Open(n);
      if (*c.sql) Peer(c.sql);
      const std::string before = FileRow(2);
      try {
        table.Delete();
        EXPECT_FALSE(c.refused) << "deleted a row the other program changed";
        EXPECT_EQ(FileRow(2), "gone");
      } catch (const EDatabaseError& E) {
        EXPECT_TRUE(c.refused) << E.Message;
        EXPECT_EQ(E.Message, SRowChanged);
        EXPECT_EQ(FileRow(2), before);
      }
    }
  }
}

// A wide table's record shown reads the columns the rows leave unread for
// itself alone: a change to one of those is seen too.
TEST_F(OutsideWriteTest, ADeleteSeesAChangeToAColumnTheRecordShownReadAlone) {
  Open(9);
  EXPECT_EQ(table.FieldByName("c8")->AsString(), "r2c8");
  Peer("UPDATE t SET c8 = 'peer' WHERE rowid = 2");
  EXPECT_THROW(table.Delete(), EDatabaseError);
  EXPECT_EQ(FileRow(2), "r2c0|r2c1|r2c2|r2c3|r2c4|r2c5|r2c6|r2c7|peer");
}

// A wide data set reads a column when it is first asked for: a grid that
// shows one column reads that one alone, and a row's other columns hold what
// the data set never saw. Deleting the row takes them with it: the delete is
// refused when the file changed since the rows were read (another program may
// have written one of those columns), and goes through when nothing but this
// data set, or the program's other data sets on the connection writing other
// tables, changed the file, once the rows are read again, or once the row's
// columns were read (and shown) after the change.
TEST_F(OutsideWriteTest, ADeleteOfARowWithColumnsNeverReadIsRefusedWhenTheFileChangedSince) {
  struct Case {
    const char* name;
    std::function<void()> meanwhile;
    bool refused;
  };
  const std::string last = "c11";
  const Case cases[] = {
      {"nothing written", [] {}, false},
      {"another program wrote a column never read",
       [&] { Peer("UPDATE t SET " + last + " = 'peer' WHERE rowid = 2"); }, true},
      {"another program wrote a column never read, then the rows were read again",
       [&] {
         Peer("UPDATE t SET " + last + " = 'peer' WHERE rowid = 2");
         table.Refresh();
       },
       false},
      {"another program wrote a column never read, then the row showed it",
       [&] {
         Peer("UPDATE t SET " + last + " = 'peer' WHERE rowid = 2");
         EXPECT_EQ(table.FieldByName(last)->AsString(), "peer");
       },
       false},
      {"this data set posted and deleted other rows",
       [&] {
         table.Next();
         EditC0("mine");
         table.Next();
         table.Delete();
         table.First();
         table.Next();
       },
       false},
      {"another data set on the connection posted another table",
       [&] {
         TADOTable other(nullptr);
         other.SetConnection(&conn);
         other.SetTableName("u");
         other.Open();
         other.Edit();
         other.FieldByName("a")->SetAsString("y");
         other.Post();
       },
       false},
  };
  for (const Kind& k : Kinds())
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(k.name) + ", " + c.name);
      Open(12, "TEXT", k.setup(12) + "INSERT INTO t (c0) VALUES ('r4c0'); DROP TABLE IF EXISTS u; CREATE TABLE u (a TEXT); INSERT INTO u VALUES ('x');",
           0);
      table.PrefetchFields({table.FieldByName("c0")});
      c.meanwhile();
      ASSERT_EQ(table.FieldByName("c0")->AsString(), "r2c0");
      const std::string before = FileRow(2);
      try {
        table.Delete();
        EXPECT_FALSE(c.refused) << "deleted a row holding what the data set never read, after the file changed";
        EXPECT_EQ(FileRow(2), "gone");
      } catch (const EDatabaseError& E) {
        EXPECT_TRUE(c.refused) << E.Message;
        EXPECT_EQ(E.Message, SRowChanged);
        EXPECT_EQ(FileRow(2), before);
        // read again, the row is deleted
        table.Refresh();
        ASSERT_TRUE(table.Locate("c0", Variant(AnsiString("r2c0")), {}));
        table.Delete();
        EXPECT_EQ(FileRow(2), "gone");
      }
    }
}

// A post that changes nothing writes nothing; when another program removed
// the row meanwhile the user is told, as a post that changes something tells
// it, and cancelling shows the rows the file holds.
TEST_F(OutsideWriteTest, APostThatChangesNothingToARowAnotherProgramRemovedIsRefused) {
  for (const Kind& k : Kinds())
    for (int n : kShapes)
      for (const bool setsValue : {false, true}) {
        SCOPED_TRACE(std::string(k.name) + ", " + std::to_string(n) + " columns" +
                     (setsValue ? ", its value set again" : ", nothing set"));
        Open(n, "TEXT", k.setup(n));
        Peer("DELETE FROM t WHERE rowid = 2");
        table.Edit();
        if (setsValue) table.FieldByName("c0")->SetAsString("r2c0");
        try {
          table.Post();
          ADD_FAILURE() << "a post to a row the file no longer holds said nothing";
        } catch (const EDatabaseError& E) {
          EXPECT_EQ(E.Message, SRowChanged);
        }
        EXPECT_EQ(table.State(), dsEdit);
        table.Cancel();
        EXPECT_EQ(ShownRows(), FileRows());
        // a post that changes nothing to a row still there writes nothing and says nothing
        table.First();
        table.Edit();
        table.FieldByName("c0")->SetAsString("r1c0");
        table.Post();
        EXPECT_EQ(ShownRows(), FileRows());
      }
}

// A unique column that ignores conflicts, or a trigger that ignores the row,
// drops a record the data set posts: the user is told, the edit stays, and
// no row is shown twice. Also without an earlier insert on the connection.
TEST_F(OutsideWriteTest, AnInsertTheFileDropsIsReportedAndShowsNoRowTwice) {
  struct Case {
    const char* name;
    const char* decl;
    const char* setup;
  };
  const Case cases[] = {
      {"unique, ignoring conflicts", "TEXT UNIQUE ON CONFLICT IGNORE", ""},
      {"a trigger ignoring the row", "TEXT",
       "CREATE TRIGGER drop_dup BEFORE INSERT ON t WHEN NEW.c0 = 'r1c0' BEGIN SELECT RAISE(IGNORE); END;"},
  };
  for (int n : kShapes) {
    for (const Case& c : cases) {
      for (bool earlierInsert : {false, true}) {
        SCOPED_TRACE(std::to_string(n) + " columns, " + c.name + (earlierInsert ? ", after an insert" : ""));
        Open(n, c.decl, c.setup);
        if (earlierInsert) {
          table.Append();
          table.FieldByName("c0")->SetAsString("new");
          table.Post();
        }
        const std::vector<std::string> before = FileRows();
        table.Append();
        table.FieldByName("c0")->SetAsString("r1c0");
        table.FieldByName("c1")->SetAsString("typed");
        try {
          table.Post();
          ADD_FAILURE() << "the post said nothing";
        } catch (const EDatabaseError& E) {
          EXPECT_EQ(E.Message, Message("文件没有收下这条新记录（表的约束或触发器略过了它），记录没有保存。"));
        }
        EXPECT_EQ(table.State(), dsInsert);
        EXPECT_EQ(table.FieldByName("c1")->AsString(), "typed");
        EXPECT_EQ(FileRows(), before);
        table.Cancel();
        EXPECT_EQ(ShownRows(), before);
      }
    }
  }
}

TEST_F(OutsideWriteTest, AnEditOrDeleteTheFileIgnoresIsReported) {
  for (int n : kShapes) {
    SCOPED_TRACE(std::to_string(n) + " columns");
    Open(n, "TEXT UNIQUE ON CONFLICT IGNORE",
         "CREATE TRIGGER keep BEFORE DELETE ON t BEGIN SELECT RAISE(IGNORE); END;");
    const std::vector<std::string> before = FileRows();
    table.Edit();
    table.FieldByName("c0")->SetAsString("r3c0");
    try {
      table.Post();
      ADD_FAILURE() << "the post said nothing";
    } catch (const EDatabaseError& E) {
      EXPECT_EQ(E.Message, Message("文件没有收下对这条记录的修改（表的约束或触发器略过了它），修改没有保存。"));
    }
    EXPECT_EQ(table.State(), dsEdit);
    table.Cancel();
    try {
      table.Delete();
      ADD_FAILURE() << "the delete said nothing";
    } catch (const EDatabaseError& E) {
      EXPECT_EQ(E.Message, Message("文件没有删除这条记录（表的触发器略过了删除）。"));
    }
    EXPECT_EQ(FileRows(), before);
    EXPECT_EQ(ShownRows(), before);
  }
}

// A trigger that refuses a write with RAISE gives its own reason, which the
// user reads in place of the general words; a plain constraint still gets
// those.
TEST_F(OutsideWriteTest, ATriggersOwnReasonIsShown) {
  const AnsiString general = Message("数据违反了表的约束，没有保存。");
  for (int n : kShapes) {
    SCOPED_TRACE(std::to_string(n) + " columns");
    Open(n, "TEXT UNIQUE",
         "CREATE TRIGGER no_bad_edit BEFORE UPDATE ON t WHEN NEW.c0 = 'bad' "
         "BEGIN SELECT RAISE(ABORT, '标题不能是“bad”'); END;"
         "CREATE TRIGGER no_bad_new BEFORE INSERT ON t WHEN NEW.c0 = 'bad' "
         "BEGIN SELECT RAISE(FAIL, '新记录的标题不能是“bad”'); END;"
         "CREATE TRIGGER keep_row BEFORE DELETE ON t WHEN OLD.c0 = 'r2c0' "
         "BEGIN SELECT RAISE(ABORT, '这一行不能删除'); END;");
    const std::vector<std::string> before = FileRows();
    auto refusal = [&](const std::function<void()>& write) {
      try {
        write();
        ADD_FAILURE() << "written";
      } catch (const EDatabaseError& E) {
        table.Cancel();
        return E.Message;
      }
      table.Cancel();
      return AnsiString();
    };
    EXPECT_EQ(refusal([&] { EditC0("bad"); }), Message("标题不能是“bad”"));
    EXPECT_EQ(refusal([&] { table.AppendRecord({Variant("bad")}); }), Message("新记录的标题不能是“bad”"));
    table.First();
    table.Next();
    EXPECT_EQ(refusal([&] { table.Delete(); }), Message("这一行不能删除"));
    EXPECT_EQ(refusal([&] { EditC0("r1c0"); }), general);
    EXPECT_EQ(FileRows(), before);
  }
}

// Another program removes a row whose other columns a wide data set has not
// read yet: a Locate does not land on it and show it empty. A narrow data set
// read it whole, and still finds it as it was read.
TEST_F(OutsideWriteTest, ALocateDoesNotShowARowAnotherProgramRemovedEmpty) {
  for (int n : kShapes) {
    SCOPED_TRACE(std::to_string(n) + " columns");
    Open(n);
    // a grid showing c0 alone reads that column of every row
    table.PrefetchFields({table.FieldByName("c0")});
    Peer("DELETE FROM t WHERE rowid = 3");
    table.First();
    const bool found = table.Locate("c0", Variant("r3c0"), {});
    if (found)
      for (int c = 0; c < n; ++c) EXPECT_EQ(table.FieldByName("c" + std::to_string(c))->AsString(), "r3c" + std::to_string(c));
    else
      EXPECT_EQ(table.FieldByName("c0")->AsString(), "r1c0") << "a failed search moved";
    EXPECT_EQ(found, n == 2);
  }
  // found by its key in key order, the wide table's rows read with the key
  // alone
  table.Close();
  {
    pvsql::Db db(File());
    std::string sql = "DROP TABLE t; CREATE TABLE t (id INTEGER PRIMARY KEY";
    for (int c = 1; c < 9; ++c) sql += ", c" + std::to_string(c) + " TEXT";
    db.Exec(sql + "); INSERT INTO t (id, c1) VALUES (1, 'a'), (2, 'b'), (3, 'c');");
  }
  table.SetIndexFieldNames("id");
  table.Open();
  table.PrefetchFields({table.FieldByName("id")});
  table.Last();
  table.First();
  Peer("DELETE FROM t WHERE id = 3");
  EXPECT_FALSE(table.Locate("id", Variant(3), {}));
  EXPECT_FALSE(table.Locate("id", Variant(42), {}));
  EXPECT_TRUE(table.Locate("id", Variant(2), {}));
  EXPECT_EQ(table.FieldByName("c1")->AsString(), "b");
  table.SetIndexFieldNames("");
}

// A unique column that replaces on conflict removes the row that held the
// value written: the data set then shows the file's rows.
TEST_F(OutsideWriteTest, RowsTheFileReplacesAreNoLongerShown) {
  for (int n : kShapes) {
    SCOPED_TRACE(std::to_string(n) + " columns");
    Open(n, "TEXT UNIQUE ON CONFLICT REPLACE");
    EditC0("r3c0");
    EXPECT_EQ(FileRows(), (std::vector<std::string>{"r1c0|r1c1", "r3c0|r2c1"}));
    EXPECT_EQ(table.FieldByName("c1")->AsString(), "r2c1") << "not on the record posted";
    EXPECT_EQ(ShownRows(), FileRows());
    table.Append();
    table.FieldByName("c0")->SetAsString("r1c0");
    table.FieldByName("c1")->SetAsString("new");
    table.Post();
    EXPECT_EQ(FileRows(), (std::vector<std::string>{"r3c0|r2c1", "r1c0|new"}));
    EXPECT_EQ(ShownRows(), FileRows());
  }
}

}  // namespace

namespace {

// Another file put in the place of the one connected to, by a copy over it
// or a rename onto it (as sync tools and editors that save by rename do), or
// the file moved away: nothing is written into a file that is not the one
// opened, and the writer is told. Writes of other connections to the same
// file, of this program or of another, are no such change.
class ReplacedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"mine.t", "other.t"})
      MakeDatabase(dir.File(name), std::string("CREATE TABLE t (c0 TEXT); INSERT INTO t VALUES ('") + name + "');");
    conn.SetConnectionString(JetConnection(dir.File("mine.t")));
    conn.SetMarksItsFile(true);  // the program's own file
    table.SetConnection(&conn);
    table.SetTableName("t");
    table.Open();
  }
  // Column c0 of each row of File, read back with SQL.
  std::vector<std::string> Rows(const std::string& File) {
    pvsql::Db db(File);
    pvsql::Stmt st(db, "SELECT c0 FROM t ORDER BY rowid");
    std::vector<std::string> rows;
    while (st.Step()) rows.emplace_back(st.Text(0));
    return rows;
  }
  static std::string Bytes(const std::string& File) {
    std::ifstream f(File, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  void Write(const char* Value) {
    table.Edit();
    table.FieldByName("c0")->SetAsString(Value);
    table.Post();
  }
  TempDir dir;
  TADOConnection conn{nullptr};
  TADOTable table{nullptr};
};

TEST_F(ReplacedFileTest, NothingIsWrittenIntoAFileThatTookThePlaceOfTheOneOpened) {
  namespace fs = std::filesystem;
  const std::string mine = dir.File("mine.t"), other = dir.File("other.t"), kept = dir.File("kept.t");
  struct Case {
    const char* name;
    std::function<void()> replace;
    bool otherAtThePath;  // the path then holds the other file
  };
  const Case cases[] = {
      {"copied over it", [&] { fs::copy_file(other, mine, fs::copy_options::overwrite_existing); }, true},
      {"renamed onto it", [&] { fs::rename(other, mine); }, true},
      {"moved away", [&] { fs::rename(mine, kept); }, false},
  };
  // the file written once before it is replaced, or never written here: then
  // both files are alike in all the engine looks at (their change counters,
  // their sizes) but their content
  for (const bool written : {true, false}) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (written ? ", written before" : ", never written"));
    for (const char* name : {"mine.t", "other.t", "kept.t"}) fs::remove(dir.File(name));
    table.Close();
    conn.Close();
    SetUp();
    if (written) Write("saved");
    const std::vector<std::string> otherRows = Rows(other);
    const std::string otherBytes = Bytes(other);
    if (!written) {
      ASSERT_EQ(otherBytes.size(), Bytes(mine).size());
    }
    c.replace();
    EXPECT_TRUE(conn.FileReplaced());
    // the write of an edit, of a new record and of a delete: none reaches a file
    const std::vector<std::function<void()>> writes = {
        [&] { Write("lost?"); },
        [&] { table.AppendRecord({Variant("new")}); },
        [&] { table.Delete(); }};
    for (const auto& write : writes) {
      try {
        write();
        ADD_FAILURE() << "written";
      } catch (const EDatabaseError& E) {
        EXPECT_NE(E.Message.find(Utf8ToAnsi("已经不是打开时的那个文件")), AnsiString::npos) << E.Message;
      }
      table.Cancel();
    }
    if (c.otherAtThePath) {
      EXPECT_EQ(Rows(mine), otherRows) << "the other file was written";
      EXPECT_TRUE(Bytes(mine) == otherBytes) << "the other file was written";
    } else {
      EXPECT_EQ(Rows(kept), (std::vector<std::string>{written ? "saved" : "mine.t"}));
    }
  }
  }
}

TEST_F(ReplacedFileTest, WritesOfOtherConnectionsToTheSameFileChangeNothingOfThat) {
  // another program writes the file, then a second connection of this
  // program, made while the file had never been written here
  {
    pvsql::Db peer(dir.File("mine.t"));
    peer.Exec("UPDATE t SET c0 = 'peer'");
  }
  TADOConnection conn2(nullptr);
  conn2.SetConnectionString(JetConnection(dir.File("mine.t")));
  conn2.SetMarksItsFile(true);
  TADOTable second(nullptr);
  second.SetConnection(&conn2);
  second.SetTableName("t");
  second.Open();
  second.AppendRecord({Variant("second")});
  table.Refresh();
  Write("first");
  EXPECT_FALSE(conn.FileReplaced());
  EXPECT_FALSE(conn2.FileReplaced());
  second.Refresh();
  second.First();
  second.Edit();
  second.FieldByName("c0")->SetAsString("again");
  second.Post();
  EXPECT_EQ(Rows(dir.File("mine.t")), (std::vector<std::string>{"again", "second"}));
  // a copy of the file made elsewhere, opened there, is a file of its own
  std::filesystem::copy_file(dir.File("mine.t"), dir.File("copy.t"));
  TADOConnection conn3(nullptr);
  conn3.SetConnectionString(JetConnection(dir.File("copy.t")));
  conn3.SetMarksItsFile(true);
  TADOTable third(nullptr);
  third.SetConnection(&conn3);
  third.SetTableName("t");
  third.Open();
  third.AppendRecord({Variant("copy")});
  EXPECT_EQ(Rows(dir.File("copy.t")), (std::vector<std::string>{"again", "second", "copy"}));
  // and copied back over the file, it is not taken for it
  std::filesystem::copy_file(dir.File("copy.t"), dir.File("mine.t"), std::filesystem::copy_options::overwrite_existing);
  EXPECT_TRUE(conn.FileReplaced());
  EXPECT_THROW(Write("lost?"), EDatabaseError);
  table.Cancel();
  EXPECT_EQ(Rows(dir.File("mine.t")), (std::vector<std::string>{"again", "second", "copy"}));
}

}  // namespace

namespace {

// A file moved away or renamed over while connected is still read through
// the connection: a copy of it under a new name keeps what was written to it,
// and the data sets go on there with the edit they hold.
TEST_F(ReplacedFileTest, ACopyUnderANewNameKeepsWhatWasWrittenToAFileMovedAway) {
  namespace fs = std::filesystem;
  Write("saved");
  fs::rename(dir.File("other.t"), dir.File("mine.t"));
  table.Edit();
  table.FieldByName("c0")->SetAsString("typed");
  EXPECT_THROW(table.Post(), EDatabaseError);
  ASSERT_FALSE(conn.FileOverwritten());
  conn.SaveCopyAs(dir.File("rescued.t"));
  EXPECT_EQ(conn.DataSource(), dir.File("rescued.t"));
  EXPECT_FALSE(conn.FileReplaced());
  EXPECT_EQ(Rows(dir.File("rescued.t")), (std::vector<std::string>{"saved"}));
  table.Post();
  table.AppendRecord({Variant("more")});
  EXPECT_EQ(Rows(dir.File("rescued.t")), (std::vector<std::string>{"typed", "more"}));
  EXPECT_EQ(Rows(dir.File("mine.t")), (std::vector<std::string>{"other.t"}));
  // a name already taken is refused, and nothing changes
  EXPECT_THROW(conn.SaveCopyAs(dir.File("mine.t")), EDatabaseError);
  EXPECT_EQ(conn.DataSource(), dir.File("rescued.t"));
  EXPECT_EQ(Rows(dir.File("mine.t")), (std::vector<std::string>{"other.t"}));
}

// A file whose write permissions are taken away while it is open (chmod
// 444, whoever runs the program) is written no more through the handle
// opened before: an edit, a new record and a delete are each refused with a
// reason naming the file as read-only, and the file keeps its bytes. Given its
// permissions back, it takes the next write.
TEST_F(ReplacedFileTest, AFileMadeReadOnlyWhileOpenIsNotWritten) {
  namespace fs = std::filesystem;
  const std::string mine = dir.File("mine.t");
  Write("saved");
  fs::permissions(mine, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string before = Bytes(mine);
  const std::vector<std::function<void()>> writes = {
      [&] { Write("lost?"); }, [&] { table.AppendRecord({Variant("new")}); }, [&] { table.Delete(); }};
  for (const auto& write : writes) {
    try {
      write();
      ADD_FAILURE() << "written";
    } catch (const EDatabaseError& E) {
      EXPECT_NE(E.Message.find(Utf8ToAnsi("只读")), AnsiString::npos) << E.Message;
      EXPECT_NE(E.Message.find(mine), AnsiString::npos) << E.Message;
    }
    table.Cancel();
  }
  EXPECT_TRUE(Bytes(mine) == before) << "the read-only file was written";
  EXPECT_FALSE(conn.FileReplaced());
  fs::permissions(mine, fs::perms::owner_write, fs::perm_options::add);
  Write("again");
  EXPECT_EQ(Rows(mine), (std::vector<std::string>{"again"}));
}

TEST_F(ReplacedFileTest, AFileOverwrittenInPlaceIsToldFromOneMovedAway) {
  Write("saved");
  std::filesystem::copy_file(dir.File("other.t"), dir.File("mine.t"),
                             std::filesystem::copy_options::overwrite_existing);
  EXPECT_TRUE(conn.FileReplaced());
  EXPECT_TRUE(conn.FileOverwritten());
}

// A file of another program: its header stays its own (a schema version it
// keeps there is neither overwritten nor taken for a replaced file), and a
// rename over it is still noticed.
TEST_F(ReplacedFileTest, AnotherProgramsFileKeepsItsHeader) {
  namespace fs = std::filesystem;
  const std::string theirs = dir.File("theirs.db");
  MakeDatabase(theirs, "CREATE TABLE t (c0 TEXT); INSERT INTO t VALUES ('a'); PRAGMA user_version = 7;");
  auto version = [&] {
    pvsql::Db db(theirs);
    pvsql::Stmt st(db, "PRAGMA user_version");
    return st.Step() ? st.Int(0) : -1;
  };
  TADOConnection other(nullptr);
  other.SetConnectionString(JetConnection(theirs));
  TADOTable t(nullptr);
  t.SetConnection(&other);
  t.SetTableName("t");
  t.Open();
  t.AppendRecord({Variant("b")});
  EXPECT_EQ(version(), 7);
  {
    pvsql::Db peer(theirs);
    peer.Exec("PRAGMA user_version = 8");
  }
  t.AppendRecord({Variant("c")});
  EXPECT_FALSE(other.FileReplaced());
  EXPECT_EQ(version(), 8);
  EXPECT_EQ(Rows(theirs), (std::vector<std::string>{"a", "b", "c"}));
  fs::rename(dir.File("other.t"), theirs);
  EXPECT_TRUE(other.FileReplaced());
  EXPECT_THROW(t.AppendRecord({Variant("lost?")}), EDatabaseError);
  t.Cancel();
  EXPECT_EQ(Rows(theirs), (std::vector<std::string>{"other.t"}));
}

}  // namespace

