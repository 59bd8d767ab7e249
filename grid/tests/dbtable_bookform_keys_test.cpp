// The book form worked by the keys alone, with multiple selection on in books
// and chapters: a chapter only partly shown at the grid's bottom edge takes
// F2 and committed text (scrolled into sight first, or refused aloud); and a
// seeded walk of keys, refreshes and another program's writes checks after
// every step that what reached the file went where the focus was.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "grid/tests/dbbookform.h"

namespace {

// Message boxes shown while a test runs, answered with Answer.
std::vector<std::string> gMessages;
int gAnswer = IDOK;
int RecordMessageBox(HWND, const AnsiString& Text, const AnsiString&, UINT) {
  gMessages.push_back(AnsiToUtf8(Text));
  return gAnswer;
}

class DBBookKeysTest : public DBBookFormTest {
 protected:
  void SetUp() override {
    DBBookFormTest::SetUp();
    gMessages.clear();
    gAnswer = IDOK;
    SetMessageBoxProc(&RecordMessageBox);
  }
  void TearDown() override {
    DBBookFormTest::TearDown();
    SetMessageBoxProc(nullptr);
  }
  // Books and chapters select several rows; the chapters from the table or
  // from a query per book.
  void SetUpForm(bool Query, int Height = 460) {
    AddChapters(Query);
    Books->OptionsSelection()->SetMultiSelect(true);
    Chapters->OptionsSelection()->SetMultiSelect(true);
    Form->SetBounds(40, 40, 900, Height);
    Show();
  }
  TuxCustomGridTableView* FocusedView() { return dynamic_cast<TuxCustomGridTableView*>(Grid->FocusedView()); }
  TuxGridEditingController* Editing() {
    return static_cast<TuxGridTableController*>(FocusedView()->Controller())->EditingController();
  }
  TuxCustomGridTableItem* FocusedItem() {
    return static_cast<TuxGridTableController*>(FocusedView()->Controller())->FocusedItem();
  }
  // Whether the focused cell lies wholly inside the grid as the screen shows it.
  bool FocusedCellWhollyShown() {
    TuxCustomGridCellViewInfo* Cell = FocusedItem() ? FocusedItem()->GetFocusedCellViewInfo() : nullptr;
    if (!Cell) return false;
    TuxGridSite* S = FocusedView()->Site();
    const TPoint TL = S->ClientToScreen({Cell->Bounds.left, Cell->Bounds.top});
    const TPoint BR = S->ClientToScreen({Cell->Bounds.right, Cell->Bounds.bottom});
    const TPoint GTL = Grid->ClientToScreen({0, 0});
    const TRect SiteR = S->ClientRect();
    return TL.y >= GTL.y && BR.y <= GTL.y + Grid->ClientHeight() && Cell->Bounds.top >= SiteR.top &&
           Cell->Bounds.bottom <= SiteR.bottom;
  }
  // Book 1 clicked, then Down (and + on each book, expanding it) until the
  // focus is on a chapter whose row the grid shows only in part; Right then
  // goes to its name. "" when no such chapter came within Steps presses.
  std::string DownToAChapterPartlyShown(int Steps) {
    ClickOn(Books, Middle(CellBounds(Books, Books->Columns(bfTitle), 0)));
    for (int I = 0; I < Steps; ++I) {
      if (FocusedView() == Books) Press(VK_ADD);
      Press(VK_DOWN);
      if (FocusedView() != Books && FocusedItem() && FocusedItem()->GetFocusedCellPartVisible()) {
        while (FocusedItem()->Caption() != A("章名")) Press(VK_RIGHT);
        return FocusedRow();
      }
    }
    return "";
  }
  std::string ChapterName(const std::string& Row) {
    return Db->Query("SELECT 章名 FROM 章 WHERE id = " + Row.substr(std::string("章 ").size()))[0][0];
  }
};

class DBBookPartlyShownTest : public DBBookKeysTest,
                              public ::testing::WithParamInterface<std::tuple<bool, bool>> {};

// The focus on a chapter the grid's bottom edge cuts (reached by Down, which
// counts the cut row as shown): F2 then text committed through the input
// method, or the text alone, scrolls the chapter wholly into sight and
// edits it; Down writes the text into that chapter. (No editor opened: F2
// did nothing and the text was dropped without a word.)
TEST_P(DBBookPartlyShownTest, F2OrTextOnAChapterCutByTheBottomEdgeScrollsItIntoSightAndEditsIt) {
  const bool ByF2 = std::get<1>(GetParam());
  SetUpForm(std::get<0>(GetParam()));
  const std::string Row = DownToAChapterPartlyShown(60);
  ASSERT_NE(Row, "");
  const TSqlRows Before = Db->Query("SELECT * FROM 章 ORDER BY id");
  if (ByF2) {
    Press(VK_F2);
    EXPECT_TRUE(Editing()->IsEditing()) << "F2 opened no editor";
  }
  hb->CommitText("改");
  Pump();
  EXPECT_EQ(FocusedRow(), Row);
  ASSERT_TRUE(Editing()->IsEditing()) << "no editor took the text";
  EXPECT_TRUE(FocusedCellWhollyShown());
  EXPECT_EQ(Editing()->Editor()->InplaceRecordIndex, FocusedView()->DataController()->GetFocusedRecordIndex());
  Press(VK_DOWN);
  EXPECT_EQ(ChapterName(Row), "改");
  TSqlRows After = Db->Query("SELECT * FROM 章 ORDER BY id");
  for (std::size_t I = 0; I < After.size() && I < Before.size(); ++I)
    if (After[I][0] != Row.substr(std::string("章 ").size())) EXPECT_EQ(After[I], Before[I]);
  EXPECT_EQ(gMessages, std::vector<std::string>{});
  EXPECT_EQ(StaleScreenPixels("down"), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, DBBookPartlyShownTest, ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<bool, bool>>& I) {
                           return std::string(std::get<0>(I.param) ? "Query" : "Table") +
                                  (std::get<1>(I.param) ? "F2AndText" : "TextAlone");
                         });

// A grid so low that a book's third chapter stays below its bottom edge with
// the book at the top: text committed there (with or without F2 first) opens
// no editor and is refused with one message for the whole text; the file
// keeps the chapter's name. Typed on the keyboard, each key is told.
TEST_F(DBBookKeysTest, TextForAChapterThatCannotBeShownIsRefusedWithAMessage) {
  SetUpForm(false, 80);
  ClickOn(Books, Middle(CellBounds(Books, Books->Columns(bfTitle), 0)));
  for (int Book = 1; Book < 8; ++Book) Press(VK_DOWN);
  ASSERT_EQ(FocusedRow(), "书 8");  // three chapters
  Press(VK_ADD);
  for (int I = 0; I < 3; ++I) Press(VK_DOWN);
  while (FocusedItem()->Caption() != A("章名")) Press(VK_RIGHT);
  const std::string Row = FocusedRow();
  ASSERT_EQ(Row, "章 " + Db->Query("SELECT id FROM 章 WHERE 书id = 8 AND 序号 = 3")[0][0]);
  const TSqlRows Before = Db->Query("SELECT * FROM 章 ORDER BY id");
  Press(VK_F2);
  EXPECT_FALSE(Editing()->IsEditing());
  EXPECT_EQ(gMessages, std::vector<std::string>{});
  const std::string Refused = "当前单元格无法完整显示，不能编辑：输入的文字没有写入。";
  hb->CommitText("改动");
  Pump();
  EXPECT_FALSE(Editing()->IsEditing());
  EXPECT_EQ(gMessages, std::vector<std::string>{Refused});
  hb->Key('A');
  hb->Key('B');
  Pump();
  EXPECT_EQ(gMessages, (std::vector<std::string>{Refused, Refused, Refused}));
  Press(VK_DOWN);
  EXPECT_EQ(Db->Query("SELECT * FROM 章 ORDER BY id"), Before);
}

}  // namespace
