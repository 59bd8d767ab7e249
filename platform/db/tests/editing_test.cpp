/*
 * Drives a TADOTable through editing, inserting, posting, cancelling, deleting, filtering and
 * transactions, and checks what the table shows and what the file holds afterwards. The fixture
 * opens a five-row table before each test. A test then changes rows through the table's cursor, or
 * behind its back with SQL on the same connection. Results are read from the cursor, from
 * NamesInFile through a second connection, or by a direct query. Many steps depend on the cursor
 * position and edit state left by the step before, so their order matters.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/db/tests/dbtest.h"
#include "platform/rtl/strings.h"

namespace {

class EditingTest : public OpenTableTest {
 protected:
  void SetUp() override {
    // The tests count on the rows made here: keys 1 to 5 named n1 to n5, so that record number,
    // key and name agree until a row is removed.
    OpenTable("e.l", NodeTableSql("t", 5));
  }
  // The same table read afresh through a second connection.
  std::vector<AnsiString> NamesInFile() {
    // This table opens from a connection string instead of sharing the fixture's connection, so it
    // sees only what has really reached the file. The transaction test depends on that: posts not
    // yet committed must not show up here.
    TADOTable other(nullptr);
    other.SetConnectionString(JetConnection(dir.File("e.l")));
    other.SetTableName("t");
    other.Open();
    std::vector<AnsiString> names;
    for (; !other.Eof(); other.Next()) names.push_back(other.FieldByName("tname")->AsString());
    return names;
  }
};

TEST_F(EditingTest, StatesFollowEditInsertPostCancel) {
  // The expected state and modified flag after an operation. The operations form one sequence on
  // one table, so moving or removing a step changes what the later ones start from.
  struct Step {
    const char* op;
    TDataSetState state;
    bool modified;
  } steps[] = {
      {"edit", dsEdit, false},  {"set", dsEdit, true},   {"cancel", dsBrowse, false}, {"insert", dsInsert, false},
      {"set", dsInsert, true},  {"post", dsBrowse, false}, {"append", dsInsert, false}, {"cancel", dsBrowse, false},
      {"edit", dsEdit, false},  {"edit", dsEdit, false},  {"post", dsBrowse, false},
  };
  // A second edit while already editing leaves the state at dsEdit, and a post with no field set
  // still goes back to dsBrowse.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.op);
    std::string op = s.op;
    if (op == "edit") table.Edit();
    else if (op == "insert") table.Insert();
    else if (op == "append") table.Append();
    else if (op == "post") table.Post();
    else if (op == "cancel") table.Cancel();
    else if (op == "set") table.FieldByName("tname")->SetAsString("x");
    EXPECT_EQ(table.State(), s.state);
    EXPECT_EQ(table.Modified(), s.modified);
  }
  // Of the two inserts only the first is posted and the append is cancelled, so five rows become
  // six.
  EXPECT_EQ(table.RecordCount(), 6);
}

TEST_F(EditingTest, PostWritesAtOnceAndCancelWritesNothing) {
  table.SetRecNo(2);
  table.Edit();
  table.FieldByName("tname")->SetAsString("changed");
  table.Post();
  table.SetRecNo(3);
  table.Edit();
  table.FieldByName("tname")->SetAsString("dropped");
  table.Cancel();
  // Cancel throws the typed text away, so the field reads the stored value of row 3 again.
  EXPECT_EQ(table.FieldByName("tname")->AsString(), "n3");
  EXPECT_EQ(NamesInFile(), (std::vector<AnsiString>{"n1", "changed", "n3", "n4", "n5"}));
}

TEST_F(EditingTest, InsertedRecordGetsTheNextKeyAndStaysCurrent) {
  table.SetRecNo(2);
  table.Insert();
  // The key is assigned when the record is posted. Until then it is null and the record has no
  // place among the rows, which RecNo reports as -1.
  EXPECT_TRUE(table.FieldByName("tid")->IsNull());
  EXPECT_EQ(table.RecNo(), -1);
  table.FieldByName("tname")->SetAsString("new");
  table.Post();
  EXPECT_EQ(table.FieldByName("tid")->AsInteger(), 6);
  EXPECT_EQ(table.FieldByName("tname")->AsString(), "new");
  // Rows are in key order, so the new row comes last whatever the insert position.
  EXPECT_EQ(table.RecNo(), 6);
  // NamesInFile lists the rows in the table's own order, so back() is the row with key 6.
  EXPECT_EQ(NamesInFile().back(), "new");
}

TEST_F(EditingTest, CancelledInsertReturnsToThePreviousRecord) {
  table.SetRecNo(3);
  table.Insert();
  table.Cancel();
  EXPECT_EQ(table.RecNo(), 3);
  // Append starts at the end of the table, yet cancelling it goes back to row 3 just as a
  // cancelled Insert does.
  table.Append();
  table.Cancel();
  EXPECT_EQ(table.RecNo(), 3);
}

TEST_F(EditingTest, DeleteRemovesTheRowAndMovesToTheNext) {
  table.SetRecNo(2);
  table.Delete();
  // With row 2 gone its successor takes its place as the current record.
  EXPECT_EQ(table.FieldByName("tname")->AsString(), "n3");
  table.Last();
  // The last row, n5, has no successor, so the cursor falls back to n4.
  table.Delete();
  EXPECT_EQ(table.FieldByName("tname")->AsString(), "n4");
  EXPECT_EQ(table.RecordCount(), 3);
  EXPECT_EQ(NamesInFile(), (std::vector<AnsiString>{"n1", "n3", "n4"}));
  // The loop needs no Next: a delete already puts the cursor on a remaining row, and the table is
  // empty after three rounds.
  for (table.First(); !table.IsEmpty();) table.Delete();
  EXPECT_TRUE(table.Eof());
  EXPECT_TRUE(NamesInFile().empty());
}

TEST_F(EditingTest, ScrollingPostsAPendingEdit) {
  table.Edit();
  table.FieldByName("tname")->SetAsString("via scroll");
  // Leaving a modified record posts it without a call to Post. An untouched one is cancelled
  // instead, as the OnNewRecord test shows.
  table.Next();
  EXPECT_EQ(table.State(), dsBrowse);
  EXPECT_EQ(NamesInFile()[0], "via scroll");
}

TEST_F(EditingTest, EditOnEmptyDatasetInserts) {
  // The rows go by SQL, which the open table does not notice by itself. Refresh makes it read the
  // rows again, so that IsEmpty holds before Edit is tried.
  conn.Database().Exec("DELETE FROM t");
  table.Refresh();
  ASSERT_TRUE(table.IsEmpty());
  table.Edit();
  EXPECT_EQ(table.State(), dsInsert);
}

TEST_F(EditingTest, ReadOnlyFieldsAndDatasetsRefuseChanges) {
  table.Edit();
  // The key refuses a value even though the table is in dsEdit, so this refusal comes from the
  // field and not from the state.
  EXPECT_THROW(table.FieldByName("tid")->SetAsInteger(99), EDatabaseError);
  table.Cancel();
  EXPECT_THROW(table.FieldByName("tname")->SetAsString("x"), EDatabaseError);  // not editing
  table.Close();
  // The lock type is set while the table is closed, so that the Open below is the one that takes
  // it up.
  table.LockType = ltReadOnly;
  table.Open();
  EXPECT_FALSE(table.CanModify());
  EXPECT_THROW(table.Edit(), EDatabaseError);
  EXPECT_THROW(table.Append(), EDatabaseError);
}

TEST_F(EditingTest, RequiredFieldMustHaveAValue) {
  // The requirement is set on the field object, so it is the post that enforces it and not a
  // constraint in the file.
  table.FieldByName("tname")->SetRequired(true);
  table.Append();
  try {
    table.Post();
    FAIL() << "post without a required value";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.Message).find("Field 'tname' must have a value"), std::string::npos);
  }
  // A refused post keeps the new record pending. The missing value can be filled in and the same
  // record posted again, giving 5 + 1 rows.
  EXPECT_EQ(table.State(), dsInsert);
  table.FieldByName("tname")->SetAsString("ok");
  table.Post();
  EXPECT_EQ(table.RecordCount(), 6);
}

TEST_F(EditingTest, FailedPostKeepsTheEditAndTheFileUnchanged) {
  table.Edit();
  table.FieldByName("tname")->SetAsString("lost?");
  // Another connection removes the row meanwhile.
  conn.Database().Exec("DELETE FROM t WHERE tid=1");
  // The row under edit is gone, so the post has nothing to update. It raises and stays in dsEdit
  // with the typed text, leaving the caller to cancel or try again.
  EXPECT_THROW(table.Post(), EDatabaseError);
  EXPECT_EQ(table.State(), dsEdit);
  EXPECT_EQ(table.FieldByName("tname")->AsString(), "lost?");
  table.Cancel();
}

// Posts between BeginTrans and CommitTrans reach the file together at the
// commit; a post that fails among them undoes only its own write, and
// RollbackTrans undoes them all.
TEST_F(EditingTest, PostsInAConnectionTransactionReachTheFileAtItsCommit) {
  // The trigger makes one chosen name fail inside the database. ABORT undoes just the refused
  // statement and keeps the transaction open, which lets the posts before and after it stand.
  conn.Database().Exec(
      "CREATE TRIGGER refuse BEFORE UPDATE ON t WHEN NEW.tname = 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END");
  const auto post = [&](int RecNo, const char* Name) {
    table.SetRecNo(RecNo);
    table.Edit();
    table.FieldByName("tname")->SetAsString(Name);
    table.Post();
  };
  // The first pass commits a and c. The second starts from those rows and rolls back x and y,
  // which is why both passes end with the same list.
  for (const bool commit : {true, false}) {
    SCOPED_TRACE(commit);
    const std::vector<AnsiString> before = NamesInFile();
    EXPECT_EQ(conn.BeginTrans(), 1);
    EXPECT_TRUE(conn.InTransaction());
    // Transactions do not nest: a second BeginTrans raises and leaves the first one open.
    EXPECT_THROW(conn.BeginTrans(), EDatabaseError);
    post(1, commit ? "a" : "x");
    EXPECT_THROW(post(2, "bad"), EDatabaseError);
    // The refused post left the record in dsEdit. It has to be cancelled before moving to row 3,
    // because scrolling would try to post it again.
    table.Cancel();
    post(3, commit ? "c" : "y");
    // The second connection still sees the old rows, though two posts have already succeeded.
    EXPECT_EQ(NamesInFile(), before);
    if (commit) conn.CommitTrans();
    else conn.RollbackTrans();
    EXPECT_FALSE(conn.InTransaction());
    EXPECT_EQ(NamesInFile(), (std::vector<AnsiString>{"a", "n2", "c", "n4", "n5"}));
  }
  // Both transactions have ended by now, so there is nothing left to commit.
  EXPECT_THROW(conn.CommitTrans(), EDatabaseError);
  // a post of its own afterwards is written at once, as ever
  post(5, "e");
  EXPECT_EQ(NamesInFile(), (std::vector<AnsiString>{"a", "n2", "c", "n4", "e"}));
}

// A text field's size counts characters, a double-byte character as one, as
// the database's text columns do; a longer value is refused with an error
// that names the field, and the field keeps what it held: nothing is cut.
TEST_F(EditingTest, AValueLongerThanATextFieldIsRefusedAndTheFieldKeepsItsValue) {
  conn.Database().Exec("CREATE TABLE s (tid INTEGER PRIMARY KEY AUTOINCREMENT, code TEXT(3))");
  conn.Database().Exec("INSERT INTO s (code) VALUES ('old')");
  TADOTable s(nullptr);
  s.SetConnection(&conn);
  s.SetTableName("s");
  s.Open();
  TField* code = s.FieldByName("code");
  EXPECT_EQ(code->Size(), 3);
  const struct {
    const char* value;
    bool fits;
  } cases[] = {
      {"林远苏", true},    // six bytes, three characters
      {"a林b", true},
      {"abc", true},
      {"", true},
      {"林远苏晴", false},  // four characters
      {"abcd", false},
      {"林远a\xE6\x99", false},  // ends in half a character: still four
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    s.Edit();
    // Puts a known value in the field first, so that a refused one can be seen to leave it alone.
    // The Cancel at the end of the round drops it all again.
    code->SetAsString("old");
    if (c.fits) {
      code->SetAsString(Utf8ToAnsi(c.value));
      EXPECT_EQ(AnsiToUtf8(code->AsString()), c.value);
    } else {
      try {
        code->SetAsString(Utf8ToAnsi(c.value));
        ADD_FAILURE() << "accepted";
      } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.Message).find("'code'"), std::string::npos) << e.Message;
        EXPECT_NE(std::string(e.Message).find("at most 3 characters"), std::string::npos) << e.Message;
      }
      EXPECT_EQ(code->AsString(), "old");
      // Every way of setting the value is refused alike.
      EXPECT_THROW(code->SetValue(Variant(AnsiString(Utf8ToAnsi(c.value)))), EDatabaseError);
      EXPECT_THROW(code->SetText(Utf8ToAnsi(c.value)), EDatabaseError);
      EXPECT_EQ(code->AsString(), "old");
    }
    s.Cancel();
  }
  // A refused value leaves the row as it was in the file.
  s.Edit();
  // The refusal does not end the edit, so the post still goes through and must write the old text.
  EXPECT_THROW(code->SetAsString("long"), EDatabaseError);
  s.Post();
  pvsql::Stmt st(conn.Database(), "SELECT code FROM s");
  ASSERT_TRUE(st.Step());
  EXPECT_EQ(st.Text(0), "old");
}

TEST_F(EditingTest, OnNewRecordFillsDefaultsAndInsertedRecordIsNotModified) {
  struct Handler {
    void NewRecord(TDataSet* ds) { ds->FieldByName("ttype")->SetAsInteger(7); }
  } h;
  // The handler runs inside Append. What it sets counts as a default and leaves Modified false,
  // and that decides whether scrolling away posts or cancels.
  table.OnNewRecord = TDataSetNotifyEvent(&h, &Handler::NewRecord);
  table.Append();
  EXPECT_EQ(table.FieldByName("ttype")->AsInteger(), 7);
  EXPECT_FALSE(table.Modified());
  table.Next();  // unmodified: cancelled, nothing written
  EXPECT_EQ(table.RecordCount(), 5);
}

// Field values of a record are decoded once and kept while the record is read;
// every way the rows can change must show the new values. Names keep their
// length, so a stale row would look the same to a check by size.
TEST_F(EditingTest, FieldValuesFollowEveryChangeOfTheRows) {
  // Changes row 1 by SQL, so the table can learn of it only by rereading its rows.
  auto external = [this](const char* name) {
    conn.Database().Exec(std::string("UPDATE t SET tname='") + name + "' WHERE tid=1");
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* name;
  } steps[] = {
      {"read", [] {}, "n1"},
      {"edit and post",
       [this] {
         table.Edit();
         table.FieldByName("tname")->SetAsString("p1");
         table.Post();
       },
       "p1"},
      {"edit and cancel",
       [this] {
         table.Edit();
         table.FieldByName("tname")->SetAsString("x1");
         table.Cancel();
       },
       "p1"},
      {"refresh", [&] { external("q1"); table.Refresh(); }, "q1"},
      {"refresh again", [&] { external("r1"); table.Refresh(); }, "r1"},
      {"close and open",
       [&] {
         table.Close();
         external("s1");
         table.Open();
       },
       "s1"},
      {"close and open again",
       [&] {
         table.Close();
         external("t1");
         table.Open();
       },
       "t1"},
      {"delete", [this] { table.Delete(); }, "n2"},
      {"insert",
       [this] {
         table.Insert();
         table.FieldByName("tname")->SetAsString("i6");
         table.Post();
       },
       "i6"},
      {"scroll", [this] { table.First(); }, "n2"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    EXPECT_EQ(table.FieldByName("tname")->AsString(), s.name);
    // No step sets ttext1, so it has to be null on whichever row is current.
    EXPECT_TRUE(table.FieldByName("ttext1")->IsNull());
  }
}

// The rows a table shows follow every change of its rows, whether the filter
// lets every row pass, only the first ones or some here and there: after each
// step they are the rows of the file that pass, in key order.
TEST_F(EditingTest, ShownRowsFollowFiltersEditsInsertsAndDeletes) {
  // Adds nine rows with keys 6 to 14. Those divisible by three, 6, 9 and 12, get type 110 and the
  // rest 50, so a filter on the type passes scattered rows.
  for (int i = 6; i <= 14; ++i)
    conn.Database().Exec("INSERT INTO t (tparent, tname, ttype) VALUES (0, 'n" + std::to_string(i) + "', " +
                         std::to_string(i % 3 == 0 ? 110 : 50) + ")");
  table.Refresh();
  auto shown = [this] {
    std::vector<Int64> ids;
    // Walking the rows leaves the cursor at the end, so the next step cannot count on a current
    // row and has to find its own.
    for (table.First(); !table.Eof(); table.Next()) ids.push_back(table.FieldByName("tid")->AsInteger());
    return ids;
  };
  auto passing = [this](const char* where) {
    std::vector<Int64> ids;
    // Asks the database itself, so the expected rows do not depend on the table's own filtering.
    pvsql::Stmt st(conn.Database(), std::string("SELECT tid FROM t WHERE ") + where + " ORDER BY tid");
    while (st.Step()) ids.push_back(st.Int(0));
    return ids;
  };
  auto setType = [this](Int64 id, int type) {
    // The row has to pass the filter in force, since it is sought among the rows shown. A failed
    // assertion leaves only this lambda and the test goes on.
    ASSERT_TRUE(table.Locate("tid", Variant(static_cast<Integer>(id)), {}));
    table.Edit();
    table.FieldByName("ttype")->SetAsInteger(type);
    table.Post();
  };
  auto insert = [this](int type) {
    table.Append();
    table.FieldByName("tname")->SetAsString("new");
    table.FieldByName("ttype")->SetAsInteger(type);
    table.Post();
  };
  auto remove = [this](Int64 id) {
    ASSERT_TRUE(table.Locate("tid", Variant(static_cast<Integer>(id)), {}));
    table.Delete();
  };
  auto filter = [this](const char* text) {
    // The filter is off while its text changes and comes on again with the new text. An empty text
    // leaves it off.
    table.SetFiltered(false);
    table.SetFilter(text);
    table.SetFiltered(*text != 0);
  };
  // Changes add up from step to step. Under tid <= 7, for example, key 4 is already gone and 1, 2,
  // 3, 5, 6 and 7 show; deleting 2 leaves five, and the append that follows must not alter that.
  const struct {
    const char* What;
    std::function<void()> Change;
    const char* Where;  // the filter, as SQL
  } Steps[] = {
      {"every row", [] {}, "1"},
      {"a middle row deleted", [&] { remove(4); }, "1"},
      {"the last row deleted", [&] { remove(14); }, "1"},
      {"a row appended", [&] { insert(50); }, "1"},
      {"the first rows pass", [&] { filter("tid <= 7"); }, "tid <= 7"},
      {"a shown row deleted", [&] { remove(2); }, "tid <= 7"},
      {"a row appended that fails", [&] { insert(110); }, "tid <= 7"},
      {"some rows pass", [&] { filter("ttype = 110"); }, "ttype = 110"},
      {"a shown row edited to fail", [&] { setType(6, 50); }, "ttype = 110"},
      {"a row appended that passes", [&] { insert(110); }, "ttype = 110"},
      {"a row appended that fails", [&] { insert(120); }, "ttype = 110"},
      {"a shown row deleted", [&] { remove(9); }, "ttype = 110"},
      {"the first shown row edited to fail", [&] { setType(3, 120); }, "ttype = 110"},
      {"every row passes the filter", [&] { filter("tid > 0"); }, "tid > 0"},
      {"a row edited", [&] { setType(5, 110); }, "tid > 0"},
      {"no row passes", [&] { filter("tid < 0"); }, "tid < 0"},
      {"a row appended that fails", [&] { insert(50); }, "tid < 0"},
      {"no filter", [&] { filter(""); }, "1"},
  };
  for (const auto& S : Steps) {
    SCOPED_TRACE(S.What);
    S.Change();
    EXPECT_EQ(shown(), passing(S.Where));
    // RecordCount counts the rows that pass the filter, not the rows in the file.
    EXPECT_EQ(table.RecordCount(), static_cast<int>(passing(S.Where).size()));
  }
}

}  // namespace
