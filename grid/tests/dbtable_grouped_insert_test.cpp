// Inserting and deleting rows of a grouped DB table view over a SQLite file by
// the keys: a row inserted inside a group takes the group's value, but a row
// left with only that value is not written; a row typed into is written with
// it. Deleting under smart refresh removes only that row from the view and the
// file. Checked in the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "grid/tests/dbbookform.h"
#include "grid/tests/dbtableform.h"
#include "grid/tests/gridtablefixture.h"
#include "grid/tests/sqlitetestfile.h"
#include "grid/uxgridediting.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/dlgscript.h"
#include "platform/db/ado.h"
#include "platform/rtl/strings.h"

namespace {

struct TGroupedInsertFile : TSqliteTestFile {
  TGroupedInsertFile() : TSqliteTestFile("pvgroupedinsert", "story.t") {
    Exec(
        "CREATE TABLE scenes (id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT(20), place TEXT(10));"
        "INSERT INTO scenes (title, place) VALUES ('a1', '大观园');"
        "INSERT INTO scenes (title, place) VALUES ('b1', '荣国府');"
        "INSERT INTO scenes (title, place) VALUES ('a2', '大观园');"
        "INSERT INTO scenes (title, place) VALUES ('b2', '荣国府');");
  }
  TSqlRows Dump() const { return Query("SELECT id, title, place FROM scenes ORDER BY id"); }
};

enum { giId, giTitle, giPlace };

// The errors that reach the message loop while it lives, as the application's
// exception handling is given them.
struct TLoopErrors : TObject {
  std::vector<std::string> Messages;
  TLoopErrors() { Application->OnException = TExceptionEvent(this, &TLoopErrors::Record); }
  ~TLoopErrors() override { Application->OnException = TExceptionEvent(); }
  void Record(TObject*, Exception* E) { Messages.push_back(AnsiToUtf8(E->Message)); }
};

class DBGroupedInsertTest : public TDBTableFormTest<TGroupedInsertFile> {
 protected:
  void SetUp() override {
    TDBTableFormTest::SetUp();
    OpenForm("scenes", "tvScenes", 420, 260);
    View->Columns(giPlace)->SetGroupIndex(0);
    ShowForm();
    DC()->Groups()->FullExpand();
    Pump();
  }
  // The row of the record whose title is Title.
  int RowOf(const char* Title) {
    for (int Row = 0; Row < DC()->GetRowCount(); ++Row) {
      const TuxRowInfo I = DC()->GetRowInfo(Row);
      if (I.Level == DC()->Groups()->GetGroupedItemCount() && VarToStr(DC()->GetValue(I.RecordIndex, giTitle)) == Title)
        return Row;
    }
    return -1;
  }
};

TEST_F(DBGroupedInsertTest, ARowInsertedInAGroupIsWrittenOnlyWhenTypedInto) {
  const TSqlRows Before = Db->Dump();
  // Insert on a row of the second group, then leave the new row untouched for
  // the row below it.
  FocusCell(RowOf("b1"), giTitle);
  Press(VK_INSERT);
  ASSERT_TRUE(DC()->IsEditing());
  EXPECT_EQ(AnsiToUtf8(VarToStr(Table->FieldByName("place")->AsVariant())), "荣国府")
      << "the new row takes its group's value";
  Press(VK_DOWN);
  EXPECT_FALSE(DC()->IsEditing());
  EXPECT_EQ(Db->Dump(), Before) << "a row holding only its group's value is not written";

  // Insert again and type a title: the row is written with the group's value.
  FocusCell(RowOf("b1"), giTitle);
  Press(VK_INSERT);
  ASSERT_TRUE(DC()->IsEditing());
  Press(VK_F2);
  ASSERT_TRUE(C()->EditingController()->IsEditing());
  hb->CommitText("b3");
  Pump();
  Press(VK_DOWN);
  EXPECT_FALSE(DC()->IsEditing());
  const TSqlRows After = Db->Dump();
  ASSERT_EQ(After.size(), Before.size() + 1);
  EXPECT_EQ(After.back()[1], "b3");
  EXPECT_EQ(After.back()[2], "荣国府");
  EXPECT_NE(RowOf("b3"), -1) << "the new row is shown in its group";
}

// Insert in a group of a column whose field takes no value from the program
// (the key the file numbers, a field made read-only): the new row is given
// the group's value only where its field takes it, so no error comes up, and
// typed into it is written with what the file gives it.
TEST_F(DBGroupedInsertTest, InsertInAGroupOfAColumnThatTakesNoValueWritesTheTypedRow) {
  struct TCase {
    const char* Name;
    int Grouped;
    const char* ReadOnly;  // a field the program made read-only
  } Cases[] = {
      {"the key the file numbers", giId, nullptr},
      {"a field made read-only", giPlace, "place"},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    TearDown();
    SetUp();
    View->Columns(giPlace)->SetGroupIndex(-1);
    if (K.ReadOnly) Table->FieldByName(K.ReadOnly)->SetReadOnly(true);
    View->Columns(K.Grouped)->SetGroupIndex(0);
    DC()->Groups()->FullExpand();
    Pump();
    TLoopErrors Errors;
    const int B1 = RowOf("b1");
    ASSERT_NE(B1, -1);
    FocusCell(B1, giTitle);
    Press(VK_INSERT);
    EXPECT_EQ(Errors.Messages, std::vector<std::string>{});
    ASSERT_TRUE(DC()->IsEditing());
    Press(VK_F2);
    ASSERT_TRUE(C()->EditingController()->IsEditing());
    hb->CommitText("b3");
    Pump();
    Press(VK_DOWN);
    EXPECT_EQ(Errors.Messages, std::vector<std::string>{});
    EXPECT_FALSE(DC()->IsEditing());
    EXPECT_EQ(Db->Query("SELECT id, title, place FROM scenes WHERE title = 'b3'"), (TSqlRows{{"5", "b3", "<null>"}}));
  }
}

// The same in a book's chapters grouped by their id: the new chapter takes
// its book's key, and is written under that book with the file's number.
TEST_F(DBBookFormTest, InsertInAChapterGroupOfTheIdWritesTheChapterUnderItsBook) {
  AddChapters(false);
  Chapters->GetColumnByFieldName("id")->SetGroupIndex(0);
  Show();
  SetExpanded(5, true);
  TuxGridDBTableView* D = DetailOf(5);
  ASSERT_NE(D, nullptr);
  D->DataController()->Groups()->FullExpand();
  Pump();
  int Row = 0;
  while (Row < D->DataController()->GetRowCount() && D->DataController()->GetRowInfo(Row).Level == 0) ++Row;
  const TRect Cell = CellBounds(D, D->GetColumnByFieldName(A("章名")), Row);
  ASSERT_GT(Cell.right, Cell.left);
  TLoopErrors Errors;
  ClickOn(D, Middle(Cell));
  ASSERT_EQ(Grid->FocusedView(), D);
  Press(VK_INSERT);
  EXPECT_EQ(Errors.Messages, std::vector<std::string>{});
  ASSERT_TRUE(D->DataController()->IsEditing());
  Press(VK_F2);
  ASSERT_TRUE(static_cast<TuxGridTableController*>(D->Controller())->EditingController()->IsEditing());
  hb->CommitText("新章");
  Pump();
  // a click on another book's title posts the chapter
  ClickOn(Books, Middle(CellBounds(Books, Books->Columns(bfTitle), RowOfBook(2))));
  EXPECT_EQ(Errors.Messages, std::vector<std::string>{});
  EXPECT_EQ(Db->Query("SELECT 书id, 章名 FROM 章 WHERE 章名 = '新章'"), (TSqlRows{{"5", "新章"}}));
}

// The row being typed into stays in sight: an insert opens the group its row
// is shown in, also one the user collapsed, and the groups the user opened
// stay open; a post that moves the row to another group (one that is new, or
// the row first in it) leaves the focus on the row, its group open, not on
// the group's row with the row hidden below it.
class DBGroupedInsertSightTest : public DBGroupedInsertTest {
 protected:
  // Whether the site shows a cell of the record being edited (else of the
  // focused record) in a data row, or of the new-item row being typed into,
  // and that row is the focused one.
  bool EditedRowShown() {
    if (DC()->GetNewItemRowFocused())
      return FindViewHit(View, [](TuxCustomGridHitTest* H) {
        auto* R = dynamic_cast<TuxGridRecordCellHitTest*>(H);
        return R && R->GridRecord() && R->GridRecord()->IsNewItemRecord() && R->GridRecord()->Focused();
      }, 2).x >= 0;
    int Record = DC()->GetEditingRecordIndex();
    if (Record < 0) Record = DC()->GetFocusedRecordIndex();
    if (Record < 0) return false;
    const int Levels = DC()->Groups()->GetGroupedItemCount();
    const TPoint P = FindViewHit(View, [Record, Levels](TuxCustomGridHitTest* H) {
      auto* R = dynamic_cast<TuxGridRecordCellHitTest*>(H);
      return R && R->GridRecord() && !R->GridRecord()->IsNewItemRecord() && R->GridRecord()->Level() == Levels &&
             R->GridRecord()->RecordIndex() == Record && R->GridRecord()->Focused();
    }, 2);
    return P.x >= 0;
  }
  // The titles of the rows shown open in their groups, but the one being
  // inserted.
  std::vector<std::string> OpenRows() {
    std::vector<std::string> Titles;
    const int Levels = DC()->Groups()->GetGroupedItemCount();
    for (int Row = 0; Row < DC()->GetRowCount(); ++Row) {
      const TuxRowInfo I = DC()->GetRowInfo(Row);
      if (I.Level == Levels && !(DC()->IsEditing() && I.RecordIndex == DC()->GetEditingRecordIndex()))
        Titles.push_back(VarToStr(DC()->GetValue(I.RecordIndex, giTitle)));
    }
    return Titles;
  }
  void Type(int Column, const char* Utf8) {
    View->Columns(Column)->Focus();
    Pump();
    Press(VK_F2);
    ASSERT_TRUE(C()->EditingController()->IsEditing());
    hb->CommitText(Utf8);
    Pump();
  }
  void ClickNavigator(int Button) {
    const TPoint P = NavigatorButtonPoint(View, Button);
    ASSERT_GE(P.x, 0) << "navigator button " << Button;
    ClickScreenPoint(*hb, View->Site()->ClientToScreen(P));
  }
};

TEST_F(DBGroupedInsertSightTest, TheRowBeingTypedIntoStaysInSight) {
  enum TBy { byKey, byNavigator };
  struct TCase {
    const char* Name;
    int Grouped;
    bool PlaceReadOnly;  // the row's group value does not take: a group of its own
    bool Collapsed;      // the user closed every group first
    TBy By;
    const char* Place;   // typed into the row before its post, or nullptr
    int More = 0;        // rows added to the first group, more than the view shows
    bool NewItemRow = false;  // the view shows a row to type new records into
  } Cases[] = {
      {"a group of the key the file numbers", giId, false, false, byKey, nullptr},
      {"a group of the key, closed groups", giId, false, true, byKey, nullptr},
      {"a read-only group field", giPlace, true, false, byKey, nullptr},
      {"a read-only group field, closed groups", giPlace, true, true, byNavigator, nullptr},
      {"a closed group", giPlace, false, true, byKey, nullptr},
      {"moved to a new group by the post", giPlace, false, false, byKey, "宁国府"},
      {"moved to a new group, closed groups", giPlace, false, true, byNavigator, "宁国府"},
      {"moved to a closed group", giPlace, false, true, byKey, "大观园"},
      {"moved to a new group below the rows in sight", giPlace, false, false, byKey, "张家", 30},
      {"typed into the new-item row, posted into a new group", giPlace, false, false, byKey, "张家", 0, true},
      {"typed into the new-item row, closed groups", giPlace, false, true, byNavigator, "大观园", 0, true},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    TearDown();
    SetUp();
    if (K.More) {
      for (int I = 0; I < K.More; ++I) Db->Exec("INSERT INTO scenes (title, place) VALUES ('m', '大观园')");
      Table->Refresh();
      Pump();
    }
    View->Columns(giPlace)->SetGroupIndex(-1);
    if (K.PlaceReadOnly) Table->FieldByName("place")->SetReadOnly(true);
    View->Columns(K.Grouped)->SetGroupIndex(0);
    View->TableOptionsView()->SetNavigator(true);
    View->OptionsView()->SetNewItemRow(K.NewItemRow);
    DC()->Groups()->FullExpand();
    Pump();
    FocusCell(RowOf("b1"), giTitle);
    if (K.Collapsed) {
      // every group closed: the focus goes to b1's group row
      DC()->Groups()->FullCollapse();
      Pump();
    }
    const std::vector<std::string> Open = OpenRows();
    if (K.By == byKey)
      Press(VK_INSERT);
    else
      ClickNavigator(NBDI_INSERT);
    ASSERT_TRUE(DC()->IsEditing());
    EXPECT_TRUE(EditedRowShown()) << "after the insert";
    const std::vector<std::string> Now = OpenRows();
    std::vector<std::string> Hidden;
    for (const std::string& T : Open)
      if (std::find(Now.begin(), Now.end(), T) == Now.end()) Hidden.push_back(T);
    EXPECT_EQ(Hidden, std::vector<std::string>{}) << "the rows open before stay open";
    Type(giTitle, "c1");
    if (K.Place) Type(giPlace, K.Place);
    EXPECT_TRUE(EditedRowShown()) << "while typing";
    ClickNavigator(NBDI_POST);
    EXPECT_FALSE(DC()->IsEditing());
    ASSERT_EQ(Db->Query("SELECT title FROM scenes WHERE title = 'c1'").size(), 1u);
    EXPECT_TRUE(EditedRowShown()) << "after the post";
    EXPECT_EQ(VarToStr(DC()->GetValue(DC()->GetFocusedRecordIndex(), giTitle)), "c1");
  }
}

// The same for a row that was there: its group changed and posted from the
// navigator, it stays focused and in sight in its new group.
TEST_F(DBGroupedInsertSightTest, ARowMovedToANewGroupByItsPostStaysInSight) {
  View->TableOptionsView()->SetNavigator(true);
  Pump();
  FocusCell(RowOf("b1"), giTitle);
  Type(giPlace, "张家");
  ClickNavigator(NBDI_POST);
  EXPECT_FALSE(DC()->IsEditing());
  ASSERT_EQ(Db->Query("SELECT title FROM scenes WHERE place = '张家'"), (TSqlRows{{"b1"}}));
  EXPECT_TRUE(EditedRowShown());
  EXPECT_EQ(VarToStr(DC()->GetValue(DC()->GetFocusedRecordIndex(), giTitle)), "b1");
}

TEST_F(DBGroupedInsertTest, DeletingUnderSmartRefreshRemovesOnlyThatRow) {
  DC()->DataModeController()->SetSmartRefresh(true);
  Pump();
  FocusCell(RowOf("a2"), giTitle);
  AnswerButton(mrOk);
  Press(VK_DELETE, HeadlessBackend::Ctrl);
  EXPECT_EQ(PendingDialogAnswers(), 0);
  EXPECT_EQ(Db->Ids("SELECT id FROM scenes ORDER BY id"), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(DC()->GetRecordCount(), 3);
  for (const char* Title : {"a1", "b1", "b2"}) EXPECT_NE(RowOf(Title), -1) << Title;
  EXPECT_EQ(RowOf("a2"), -1);
}

// Ctrl+Delete on a group row asks once and deletes every record of the group.
TEST_F(DBGroupedInsertTest, CtrlDeleteOnAGroupRowDeletesTheWholeGroup) {
  int GroupRow = -1;
  for (int Row = 0; Row < DC()->GetRowCount() && GroupRow < 0; ++Row) {
    const TuxRowInfo I = DC()->GetRowInfo(Row);
    if (I.Level == 0 && AnsiToUtf8(VarToStr(DC()->GetValue(I.RecordIndex, giPlace))) == "荣国府") GroupRow = Row;
  }
  ASSERT_NE(GroupRow, -1);
  FocusCell(GroupRow, giTitle);
  AnswerButton(mrOk);
  Press(VK_DELETE, HeadlessBackend::Ctrl);
  EXPECT_EQ(PendingDialogAnswers(), 0);
  EXPECT_EQ(Db->Ids("SELECT id FROM scenes ORDER BY id"), (std::vector<int>{1, 3}));
  EXPECT_EQ(DC()->GetRecordCount(), 2);
}

// The groups the user opened stay open when the table is read again, also
// after another program added a record to one and emptied another.
TEST_F(DBGroupedInsertTest, ARefreshKeepsTheOpenGroupsOpen) {
  DC()->Groups()->FullCollapse();
  Pump();
  ASSERT_EQ(DC()->GetRowCount(), 2);
  // Open the second group (荣国府 sorts after 大观园) by the keys.
  FocusCell(1, giTitle);
  Press(VK_RIGHT);
  ASSERT_EQ(DC()->GetRowCount(), 4);
  Db->Exec("INSERT INTO scenes (title, place) VALUES ('b3', '荣国府'); DELETE FROM scenes WHERE place = '大观园';"
           "INSERT INTO scenes (title, place) VALUES ('c1', '宁国府');");
  Table->Refresh();
  Pump();
  std::vector<std::string> Rows;
  for (int Row = 0; Row < DC()->GetRowCount(); ++Row) {
    const TuxRowInfo I = DC()->GetRowInfo(Row);
    Rows.push_back(AnsiToUtf8(VarToStr(DC()->GetValue(I.RecordIndex, I.Level == 0 ? giPlace : giTitle))));
  }
  EXPECT_EQ(Rows, (std::vector<std::string>{"宁国府", "荣国府", "b1", "b2", "b3"}));
}

}  // namespace
