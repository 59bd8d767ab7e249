// Rows selected in a DB table view in grid mode, where the view holds only the
// records of the data link's buffer: the selection is grown and shrunk by the
// keys beyond the buffer, survives another program deleting a selected record,
// and Ctrl+Delete removes exactly the selected records from the SQLite file.
// Outside grid mode, a refresh of the table keeps the selection on the same
// records by their keys. Typing to search finds the same records in both modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/tests/dbtableform.h"
#include "grid/tests/sqlitetestfile.h"
#include "grid/uxgridtablectl.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/dlgscript.h"
#include "platform/db/ado.h"

namespace {

constexpr int kGMRows = 40;

// Scenes 1..40 (id, title).
struct TGridModeFile : TSqliteTestFile {
  TGridModeFile() : TSqliteTestFile("pvgridmodesel", "story.t") {
    std::string Sql = "CREATE TABLE scenes (id INTEGER PRIMARY KEY, title TEXT(20));BEGIN;";
    for (int I = 1; I <= kGMRows; ++I)
      Sql += "INSERT INTO scenes VALUES (" + std::to_string(I) + ", 't" + std::to_string(I) + "');";
    Exec(Sql + "COMMIT;");
  }
  std::vector<int> Left() const { return Ids("SELECT id FROM scenes ORDER BY id"); }
};

// The ids 1..40 without those from First to Last.
std::vector<int> AllBut(int First, int Last, std::vector<int> Also = {}) {
  std::vector<int> R;
  for (int I = 1; I <= kGMRows; ++I) {
    bool Gone = I >= First && I <= Last;
    for (int A : Also) Gone = Gone || A == I;
    if (!Gone) R.push_back(I);
  }
  return R;
}

class DBGridModeSelectionTest : public TDBTableFormTest<TGridModeFile> {
 protected:
  void Open(bool GridMode) {
    OpenForm("scenes", "tvScenes", 420, 260);
    View->OptionsSelection()->SetMultiSelect(true);
    DC()->DataModeController()->SetGridModeBufferCount(10);
    DC()->DataModeController()->SetGridMode(GridMode);
    ShowForm();
  }
  // The focus on the first record (Ctrl+Home), then Down to the row of Id:
  // the row focused by the keys, the selection and its anchor on it alone.
  void FocusId(int Id) {
    FocusCell(0, 1);
    Press(VK_HOME, HeadlessBackend::Ctrl);
    for (int I = 1; I < kGMRows && Table->FieldByName("id")->AsInteger() < Id; ++I) Press(VK_DOWN);
    ASSERT_EQ(Table->FieldByName("id")->AsInteger(), Id);
    ASSERT_EQ(DC()->GetSelectedCount(), 1);
  }
  // A fresh table in the given mode, the records of ids 5 to 8 selected by
  // Shift+Down from the row of id 5.
  void OpenWithFiveToEightSelected(bool GridMode) {
    TearDown();
    SetUp();
    Open(GridMode);
    FocusId(5);
    for (int I = 0; I < 3; ++I) Press(VK_DOWN, HeadlessBackend::Shift);
  }
  // Ctrl+Delete answered with OK; the question asked must be the one for
  // several records when more than one is selected.
  void DeleteSelected() {
    ClearDialogLog();
    AnswerButton(mrOk);
    Press(VK_DELETE, HeadlessBackend::Ctrl);
    EXPECT_EQ(PendingDialogAnswers(), 0) << "the deletion was not asked about";
    Pump();
  }
};

TEST_F(DBGridModeSelectionTest, ShiftKeysSelectARangeAndCtrlDeleteRemovesExactlyIt) {
  const unsigned S = HeadlessBackend::Shift;
  const struct {
    const char* Name;
    std::vector<unsigned> Keys;  // each pressed with Shift (End with Ctrl too), from the row of id 5
    int Selected;
    std::vector<int> Left;
  } Cases[] = {
      {"three down", {VK_DOWN, VK_DOWN, VK_DOWN}, 4, AllBut(5, 8)},
      {"three down, one back", {VK_DOWN, VK_DOWN, VK_DOWN, VK_UP}, 3, AllBut(5, 7)},
      {"two up", {VK_UP, VK_UP}, 3, AllBut(3, 5)},
      {"two up, one back", {VK_UP, VK_UP, VK_DOWN}, 2, AllBut(4, 5)},
      {"down and back to the anchor", {VK_DOWN, VK_UP}, 1, AllBut(5, 5)},
      {"to the end, past the buffer", {VK_END}, kGMRows - 4, AllBut(5, kGMRows)},
      {"to the end and one back", {VK_END, VK_UP}, kGMRows - 5, AllBut(5, kGMRows - 1)},
      {"two pages down, one line back", {VK_NEXT, VK_NEXT, VK_UP}, -1, {}},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    TearDown();
    SetUp();
    Open(true);
    ASSERT_TRUE(DC()->IsGridMode());
    ASSERT_LT(DC()->GetRowCount(), kGMRows) << "the view must hold only part of the table";
    FocusId(5);
    for (unsigned Key : K.Keys) Press(Key, Key == VK_END ? S | HeadlessBackend::Ctrl : S);
    const int Focused = Table->FieldByName("id")->AsInteger();
    const int Count = K.Selected >= 0 ? K.Selected : Focused - 5 + 1;
    EXPECT_EQ(DC()->GetSelectedCount(), Count);
    DeleteSelected();
    EXPECT_EQ(Db->Left(), K.Selected >= 0 ? K.Left : AllBut(5, Focused));
  }
}

// Ctrl+A selects every record of the table, not only those the view holds.
TEST_F(DBGridModeSelectionTest, CtrlASelectsEveryRecordOfTheTable) {
  Open(true);
  FocusId(3);
  Press('A', HeadlessBackend::Ctrl);
  EXPECT_EQ(DC()->GetSelectedCount(), kGMRows);
  DeleteSelected();
  EXPECT_EQ(Db->Left(), std::vector<int>{});
}

// Ctrl+arrows move the focus and leave the selection alone, also when the
// view's rows move on through the table; a plain arrow then selects only the
// focused row, wherever it is.
TEST_F(DBGridModeSelectionTest, CtrlArrowsPastTheRowsHeldKeepTheSelection) {
  for (bool GridMode : {true, false}) {
    SCOPED_TRACE(GridMode ? "grid mode" : "all records loaded");
    OpenWithFiveToEightSelected(GridMode);
    for (int I = 0; I < 20; ++I) Press(VK_DOWN, HeadlessBackend::Ctrl);
    EXPECT_EQ(Table->FieldByName("id")->AsInteger(), 28);
    EXPECT_EQ(DC()->GetSelectedCount(), 4);
    for (int I = 0; I < 22; ++I) Press(VK_UP, HeadlessBackend::Ctrl);
    EXPECT_EQ(Table->FieldByName("id")->AsInteger(), 6);
    EXPECT_EQ(DC()->GetSelectedCount(), 4);
    for (int I = 0; I < 20; ++I) Press(VK_DOWN, HeadlessBackend::Ctrl);
    DeleteSelected();
    EXPECT_EQ(Db->Left(), AllBut(5, 8));
    // The plain arrow past the rows held selects the focused row alone.
    FocusId(9);
    for (int I = 0; I < 3; ++I) Press(VK_DOWN, HeadlessBackend::Shift);
    for (int I = 0; I < 15; ++I) Press(VK_DOWN);
    EXPECT_EQ(DC()->GetSelectedCount(), 1);
  }
}

// A selected record deleted by another program leaves the selection when the
// table is next read; the rest stay selected and are the only ones deleted.
TEST_F(DBGridModeSelectionTest, ARecordDeletedElsewhereLeavesTheSelection) {
  for (bool GridMode : {true, false}) {
    SCOPED_TRACE(GridMode ? "grid mode" : "all records loaded");
    OpenWithFiveToEightSelected(GridMode);
    ASSERT_EQ(DC()->GetSelectedCount(), 4);
    Db->Exec("DELETE FROM scenes WHERE id = 6; INSERT INTO scenes VALUES (2, 'moved') ON CONFLICT DO NOTHING;");
    Db->Exec("DELETE FROM scenes WHERE id = 1;");
    Table->Refresh();
    Pump();
    EXPECT_EQ(DC()->GetSelectedCount(), 3);
    DeleteSelected();
    EXPECT_EQ(Db->Left(), AllBut(5, 8, {1})) << "ids 5, 7 and 8 deleted, 6 and 1 gone before";
  }
}

// Typing the start of a title focuses the first record from the focused one
// that begins with it; Ctrl+Down and Ctrl+Up go to the next and previous match
// and stay on the last one; the same in grid mode, where the records searched
// are read from the table beyond the rows held.
TEST_F(DBGridModeSelectionTest, TypingSearchesTheWholeTableInBothModes) {
  for (bool GridMode : {false, true}) {
    SCOPED_TRACE(GridMode ? "grid mode" : "all records loaded");
    TearDown();
    SetUp();
    Open(GridMode);
    View->OptionsBehavior()->SetIncSearch(true);
    View->OptionsBehavior()->SetIncSearchItem(View->Columns(1));
    FocusCell(0, 1);
    const auto Id = [this] { return Table->FieldByName("id")->AsInteger(); };
    hb->CommitText("t3");
    Pump();
    EXPECT_EQ(Id(), 3);
    std::vector<int> Next;
    for (int I = 0; I < 11; ++I) {
      Press(VK_DOWN, HeadlessBackend::Ctrl);
      Next.push_back(Id());
    }
    EXPECT_EQ(Next, (std::vector<int>{30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 39}));
    Press(VK_UP, HeadlessBackend::Ctrl);
    EXPECT_EQ(Id(), 38);
    EXPECT_EQ(DC()->GetSelectedCount(), 1) << "the selection follows the found row";
    DeleteSelected();
    EXPECT_EQ(Db->Left(), AllBut(38, 38));
  }
}

}  // namespace

namespace {
constexpr int kLongRows = 300;
struct TLongGridModeFile : TSqliteTestFile {
  TLongGridModeFile() : TSqliteTestFile("pvgridmodelong", "story.t") {
    std::string Sql = "CREATE TABLE scenes (id INTEGER PRIMARY KEY, title TEXT(20));BEGIN;";
    for (int I = 1; I <= kLongRows; ++I)
      Sql += "INSERT INTO scenes VALUES (" + std::to_string(I) + ", 't" + std::to_string(I) + "');";
    Exec(Sql + "COMMIT;");
  }
};
class DBGridModeBufferTest : public TDBTableFormTest<TLongGridModeFile> {};
}  // namespace

// In grid mode the view holds as many records as the screen's height shows
// rows, plus two; a changed data row height changes how many.
TEST_F(DBGridModeBufferTest, TheRecordsHeldFollowTheDataRowHeight) {
  OpenForm("scenes", "tvScenes", 420, 260);
  DC()->DataModeController()->SetGridMode(true);
  ShowForm();
  Pump();
  auto* VI = static_cast<TuxGridTableViewInfo*>(View->ViewInfo());
  const int ScreenHeight = GetSystemMetrics(SM_CYSCREEN);
  for (int Height : {0, 40, 0}) {
    SCOPED_TRACE(Height);
    View->OptionsView()->SetDataRowHeight(Height);
    Pump();
    hb->AdvanceClock(50);  // the buffer is re-checked shortly after the layout
    Pump();
    const int RowHeight = VI->RowsViewInfo()->DataRowHeight();
    ASSERT_GT(RowHeight, 0);
    if (Height) { EXPECT_EQ(RowHeight, Height); }
    EXPECT_EQ(DC()->GetRowCount(), ScreenHeight / RowHeight + 2);
  }
}
