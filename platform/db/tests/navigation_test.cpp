/*
 * Drives an open table's cursor through moves, walks, edits and reopenings, and checks both where
 * it lands and what the table reports as changed. The navigation tests compare record number, end
 * flags and field values after each move. The change tests take ChangeCount as a mark, run an
 * action, then compare the count or pass the mark to ChangedSince with the fields of interest. The
 * case loops run all their cases on one table, so edits, deletions and filter text left by one
 * case carry into the next, and the order of the cases matters.
 */
#include <gtest/gtest.h>

#include "platform/db/tests/dbtest.h"

namespace {

// SetUp runs before each test, so every test starts on a newly opened ten-record table. The tests
// rely on tid matching the record number in key order, which lets a field value confirm the
// position.
class NavigationTest : public OpenTableTest {
 protected:
  void SetUp() override {
    OpenTable("n.l", NodeTableSql("t", 10));
  }
};

TEST_F(NavigationTest, OpensOnFirstRecordInKeyOrder) {
  EXPECT_EQ(table.State(), dsBrowse);
  EXPECT_EQ(table.RecordCount(), 10);
  EXPECT_EQ(table.RecNo(), 1);
  EXPECT_TRUE(table.Bof());
  EXPECT_FALSE(table.Eof());
  EXPECT_EQ(table.FieldByName("tid")->AsInteger(), 1);
  EXPECT_EQ(table.FieldCount(), 10);
}

TEST_F(NavigationTest, MoveByReturnsTheDistanceMoved) {
  // MoveBy returns the signed distance actually covered, cut short at either end. From record 5 by
  // -10 only four records lie before it, so it returns -4, stands on record 1 and sets Bof. A move
  // of 0 leaves both flags false.
  struct Case {
    int startRecNo;
    int distance;
    int moved;
    int endRecNo;
    bool bof, eof;
  } cases[] = {
      {1, 3, 3, 4, false, false},   {1, 20, 9, 10, false, true}, {10, 1, 0, 10, false, true},
      {10, -4, -4, 6, false, false}, {5, -10, -4, 1, true, false}, {1, -1, 0, 1, true, false},
      {5, 0, 0, 5, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.startRecNo << " by " << c.distance);
    // The table is reused, so each case first puts the cursor on its own start record instead of
    // depending on where the last case stopped.
    if (c.startRecNo == 1) table.First();
    else if (c.startRecNo == 10) table.Last();
    else table.SetRecNo(c.startRecNo);
    EXPECT_EQ(table.MoveBy(c.distance), c.moved);
    EXPECT_EQ(table.RecNo(), c.endRecNo);
    EXPECT_EQ(table.Bof(), c.bof);
    EXPECT_EQ(table.Eof(), c.eof);
    EXPECT_EQ(table.FieldByName("tid")->AsInteger(), c.endRecNo);
  }
}

TEST_F(NavigationTest, WalkingForwardAndBackVisitsEveryRecordOnce) {
  std::vector<int> forward, backward;
  // Eof must turn true only when Next tries to pass the last record, not on reaching it; otherwise
  // the loop would end before 10 is collected. Bof works the same way for record 1 in the backward
  // walk.
  for (table.First(); !table.Eof(); table.Next()) forward.push_back(table.FieldByName("tid")->AsInteger());
  for (table.Last(); !table.Bof(); table.Prior()) backward.push_back(table.FieldByName("tid")->AsInteger());
  EXPECT_EQ(forward, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(backward, (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST_F(NavigationTest, RecNoCanBeSetAndIsClampedToTheRecords) {
  table.SetRecNo(7);
  EXPECT_EQ(table.FieldByName("tname")->AsString(), "n7");
  // Out-of-range numbers raise nothing: 99 lands on record 10 and 0 on record 1.
  table.SetRecNo(99);
  EXPECT_EQ(table.RecNo(), 10);
  table.SetRecNo(0);
  EXPECT_EQ(table.RecNo(), 1);
}

TEST_F(NavigationTest, EmptyTableIsBofAndEof) {
  TADOTable empty(nullptr);
  // Copying t and then deleting the rows leaves a table that has columns but no records, so tname
  // can still be looked up below.
  conn.Execute("SELECT * INTO e from  t");
  conn.Database().Exec("DELETE FROM e");
  empty.SetConnection(&conn);
  empty.SetTableName("e");
  empty.Open();
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_TRUE(empty.Bof());
  EXPECT_TRUE(empty.Eof());
  EXPECT_EQ(empty.RecordCount(), 0);
  // With no current record, moving returns 0 and reading a field gives null, but Delete raises
  // because it needs a record to act on.
  EXPECT_EQ(empty.MoveBy(1), 0);
  EXPECT_TRUE(empty.FieldByName("tname")->IsNull());
  EXPECT_THROW(empty.Delete(), EDatabaseError);
}

TEST_F(NavigationTest, ClosedDatasetRefusesNavigation) {
  table.Close();
  EXPECT_EQ(table.State(), dsInactive);
  // Moving and counting need an open dataset and raise, while State and FieldCount still answer
  // after the close.
  EXPECT_THROW(table.First(), EDatabaseError);
  EXPECT_THROW(table.RecordCount(), EDatabaseError);
  // Fields made on open are gone with the close.
  EXPECT_EQ(table.FieldCount(), 0);
}

}  // namespace

namespace {

// Moving the cursor, also through a walk with the controls disabled, leaves
// the change count alone; every change to the records or to what they show
// moves it.
TEST_F(NavigationTest, OnlyChangesToTheRecordsMoveTheChangeCount) {
  struct Case {
    const char* what;
    std::function<void(TADOTable&)> run;
    bool changes;
  } cases[] = {
      {"First and Last", [](TADOTable& t) { t.Last(); t.First(); }, false},
      {"MoveBy and RecNo", [](TADOTable& t) { t.MoveBy(3); t.SetRecNo(8); }, false},
      {"Locate", [](TADOTable& t) { t.Locate("tid", 6, {}); }, false},
      {"a walk with the controls off",
       [](TADOTable& t) {
         t.DisableControls();
         for (t.First(); !t.Eof(); t.Next()) t.FieldByName("tname")->AsString();
         t.EnableControls();
       },
       false},
      {"Edit", [](TADOTable& t) { t.Edit(); }, true},
      {"Edit and Cancel",
       [](TADOTable& t) {
         t.Edit();
         t.FieldByName("tname")->SetAsString("x");
         t.Cancel();
       },
       true},
      {"Post in a walk",
       [](TADOTable& t) {
         t.DisableControls();
         t.Edit();
         t.FieldByName("tname")->SetAsString("y");
         t.Post();
         t.First();
         t.EnableControls();
       },
       true},
      {"Delete", [](TADOTable& t) { t.Delete(); }, true},
      {"Refresh", [](TADOTable& t) { t.Refresh(); }, true},
      {"a filter", [](TADOTable& t) { t.SetFilter("ttype = 110"); t.SetFiltered(true); }, true},
      {"a display format", [](TADOTable& t) { t.FieldByName("tratio")->SetDisplayFormat("0.00"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::uint64_t before = table.ChangeCount();
    c.run(table);
    // Only inequality is checked, so an action may raise the count by more than one step.
    EXPECT_EQ(table.ChangeCount() != before, c.changes);
    // The filter is switched off after the comparison and before the next case takes its count, so
    // this reset is charged to neither.
    table.SetFiltered(false);
  }
}

}  // namespace

namespace {

// A reader that showed some columns asks whether the changes since it read
// them touched those columns: a post or an edit of other columns does not;
// anything that may add, drop, move or re-read records does.
TEST_F(NavigationTest, ChangedSinceTellsWhetherTheColumnsShownWereTouched) {
  struct Case {
    const char* what;
    std::function<void(TADOTable&)> run;
    // These are narrower than ChangeCount: a bare Edit moves the count, yet neither column counts
    // as touched.
    bool name, parent;  // whether tname, tparent count as touched
  } cases[] = {
      {"nothing", [](TADOTable&) {}, false, false},
      {"a walk", [](TADOTable& t) { for (t.First(); !t.Eof(); t.Next()) {} }, false, false},
      {"Edit", [](TADOTable& t) { t.Edit(); }, false, false},
      {"Edit and Post of nothing", [](TADOTable& t) { t.Edit(); t.Post(); }, false, false},
      {"a name posted",
       [](TADOTable& t) {
         t.Edit();
         t.FieldByName("tname")->SetAsString("x");
         t.Post();
       },
       true, false},
      {"two posts, two columns",
       [](TADOTable& t) {
         t.Edit();
         t.FieldByName("ttype")->SetAsInteger(7);
         t.Post();
         // The second post is on another record. Touched columns add up across records, so tparent
         // counts, while tname stays untouched although two posts were made.
         t.Next();
         t.Edit();
         t.FieldByName("tparent")->SetAsInteger(9);
         t.Post();
       },
       false, true},
      {"a name typed, then Cancel",
       [](TADOTable& t) {
         t.Edit();
         t.FieldByName("tname")->SetAsString("y");
         // The record ends with its old name, but a reader may have shown the typed one in
         // between, so tname still counts as touched.
         t.Cancel();
       },
       true, false},
      {"another column posted, then Delete",
       [](TADOTable& t) {
         t.Edit();
         t.FieldByName("ttype")->SetAsInteger(7);
         t.Post();
         // Delete affects every column, and the earlier post limited to ttype must not narrow that
         // answer.
         t.Delete();
       },
       true, true},
      {"Append and Post", [](TADOTable& t) { t.Append(); t.FieldByName("tname")->SetAsString("z"); t.Post(); }, true, true},
      {"Insert and Cancel", [](TADOTable& t) { t.Insert(); t.Cancel(); }, true, true},
      {"Refresh", [](TADOTable& t) { t.Refresh(); }, true, true},
      {"a filter", [](TADOTable& t) { t.SetFilter("ttype = 110"); t.SetFiltered(true); }, true, true},
      {"a display format", [](TADOTable& t) { t.FieldByName("tratio")->SetDisplayFormat("0.00"); }, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing the filter and returning to the first record come before the mark, so cleaning up
    // after the previous case is not taken for a change made by this one.
    table.SetFiltered(false);
    table.First();
    const std::uint64_t mark = table.ChangeCount();
    c.run(table);
    EXPECT_EQ(table.ChangedSince(mark, {table.FieldByName("tname")}), c.name);
    EXPECT_EQ(table.ChangedSince(mark, {table.FieldByName("tparent")}), c.parent);
    // Several fields count as touched when at least one is: after a post of tname alone, asking
    // about tname and tparent together gives true.
    EXPECT_EQ(table.ChangedSince(mark, {table.FieldByName("tname"), table.FieldByName("tparent")}), c.name || c.parent);
  }
}

// A post that moves its record in the record order moves it among the
// others: every reader counts it as touched.
TEST_F(NavigationTest, APostThatMovesItsRecordInTheOrderTouchesEverything) {
  // The order is set before the mark is taken, so the later answer comes from the post and not
  // from the sorting.
  table.SetSort("tname");
  table.First();
  const std::uint64_t mark = table.ChangeCount();
  table.Edit();
  // The new name sorts after names such as n7, so the post moves the first record down. Only tname
  // is written, yet tparent must count as touched, unlike the same kind of post in the unsorted
  // table above.
  table.FieldByName("tname")->SetAsString("zz");
  table.Post();
  EXPECT_TRUE(table.ChangedSince(mark, {table.FieldByName("tparent")}));
}

// A trigger may change any column of the row written.
class ChangedSinceTest : public OpenTableTest {};

TEST_F(ChangedSinceTest, APostUnderATriggerTouchesEverything) {
  // The trigger has to exist when the table opens, so this test opens its own database. The post
  // writes only tname; the trigger then sets tparent to 99 in the same row.
  OpenTable("g.l", NodeTableSql("t", 3) +
                       "CREATE TRIGGER g AFTER UPDATE OF tname ON t BEGIN "
                       "UPDATE t SET tparent = 99 WHERE tid = new.tid; END;");
  const std::uint64_t mark = table.ChangeCount();
  table.Edit();
  table.FieldByName("tname")->SetAsString("x");
  table.Post();
  // The table shows the trigger's value without a Refresh, so a reader showing only tparent would
  // be out of date if ChangedSince looked just at the column posted.
  EXPECT_EQ(table.FieldByName("tparent")->AsInteger(), 99);
  EXPECT_TRUE(table.ChangedSince(mark, {table.FieldByName("tparent")}));
}

}  // namespace
