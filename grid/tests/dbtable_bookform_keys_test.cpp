// The book form worked by the keys alone, with multiple selection on in books
// and chapters: a chapter only partly shown at the grid's bottom edge takes
// F2 and committed text (scrolled into sight first, or refused aloud); and a
// seeded walk of keys, refreshes and another program's writes checks after
// every step that what reached the file went where the focus was.
#include <gtest/gtest.h>

#include <map>
#include <random>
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
    if (After[I][0] != Row.substr(std::string("章 ").size())) { EXPECT_EQ(After[I], Before[I]); }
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

// An editor open on a chapter's book id (Enter), Ctrl+Delete answered
// Cancel, Home and Page Down, the chapters from the table or a query: the
// file keeps the chapter's book, the focus moves to the book's last chapter
// and the book still shows its three chapters. (The editor also took the
// Ctrl+Delete the grid had asked about and emptied the book id: Page Down
// wrote that, and with the query the book was left with no chapter shown
// and the editor open on no row.)
class DBBookKeyColumnTest : public DBBookKeysTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DBBookKeyColumnTest, PageDownInAnOpenEditorOnAChaptersBookIdMovesToTheLastChapter) {
  SetUpForm(GetParam());
  ClickOn(Books, Middle(CellBounds(Books, Books->Columns(bfTitle), RowOfBook(8))));
  Press(VK_ADD);
  Press(VK_DOWN);
  while (FocusedItem() && FocusedItem()->Caption() != A("书号") && FocusedItem()->Caption() != A("书id"))
    Press(VK_RIGHT);
  const TSqlRows Before = Db->Query("SELECT * FROM 章 ORDER BY id");
  Press(VK_RETURN);
  ASSERT_TRUE(Editing()->IsEditing());
  gAnswer = IDCANCEL;
  Press(VK_DELETE, HeadlessBackend::Ctrl);
  EXPECT_EQ(gMessages, std::vector<std::string>{"删除当前记录吗?"});
  gMessages.clear();
  Press(VK_HOME);
  Press(VK_NEXT);
  EXPECT_EQ(FocusedRow(), "章 " + Db->Query("SELECT id FROM 章 WHERE 书id = 8 AND 序号 = 3")[0][0]);
  EXPECT_EQ(ShownChapters(8), FileChapters(8));
  EXPECT_EQ(ShownChapters(8).size(), 3u);
  EXPECT_EQ(Db->Query("SELECT * FROM 章 ORDER BY id"), Before);
  EXPECT_EQ(gMessages, std::vector<std::string>{});
}

// A chapter's book id changed from 8 to 9 in its editor and Page Down: the
// file moves the chapter to book 9, book 8 shows its other two chapters and
// book 9 the moved one too, and no editor stays open on no row. (With the
// query, book 8 showed no chapter and the editor stayed open on no row: the
// query still held the moved chapter first, and reading book 8's chapters
// stopped at it.)
TEST_P(DBBookKeyColumnTest, PageDownAfterAChangedBookIdMovesTheChapterToThatBook) {
  SetUpForm(GetParam());
  ClickOn(Books, Middle(CellBounds(Books, Books->Columns(bfTitle), RowOfBook(8))));
  Press(VK_ADD);
  Press(VK_DOWN);
  const std::string Id = FocusedRow().substr(std::string("章 ").size());
  while (FocusedItem() && FocusedItem()->Caption() != A("书号") && FocusedItem()->Caption() != A("书id"))
    Press(VK_RIGHT);
  Press(VK_RETURN);
  ASSERT_TRUE(Editing()->IsEditing());
  Press(VK_END);
  Press(VK_BACK);
  hb->Key('9');
  Pump();
  Press(VK_NEXT);
  EXPECT_EQ(Db->Query("SELECT 书id FROM 章 WHERE id = " + Id)[0][0], "9");
  EXPECT_EQ(ShownChapters(8), FileChapters(8));
  EXPECT_NE(FocusedRow(), "<no row>");
  if (FocusedView() && Editing()->IsEditing()) { EXPECT_NE(FocusedRow(), "<no row>") << "an editor open on no row"; }
  EXPECT_EQ(gMessages, std::vector<std::string>{});
  SetExpanded(9, true);
  EXPECT_EQ(ShownChapters(9), FileChapters(9));
  EXPECT_EQ(ShownChapters(8), FileChapters(8));
}

INSTANTIATE_TEST_SUITE_P(Cases, DBBookKeyColumnTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& I) { return std::string(I.param ? "Query" : "Table"); });

// ---------------------------------------------------------------------------
// a seeded walk

// The rows of both tables as the file holds them, by "书 N" or "章 N", each
// column by its name.
using TBookFileRows = std::map<std::string, std::map<std::string, std::string>>;

class DBBookWalkTest : public DBBookKeysTest, public ::testing::WithParamInterface<std::tuple<bool, int>> {
 protected:
  TBookFileRows ReadFile() {
    TBookFileRows R;
    static const char* const Books[] = {"id", "标题", "作者", "日期", "价格", "库存", "已读", "分类"};
    static const char* const Chapters[] = {"id", "书id", "序号", "章名"};
    for (const auto& Row : Db->Query("SELECT * FROM 书"))
      for (std::size_t C = 0; C < Row.size(); ++C) R["书 " + Row[0]][Books[C]] = Row[C];
    for (const auto& Row : Db->Query("SELECT * FROM 章"))
      for (std::size_t C = 0; C < Row.size(); ++C) R["章 " + Row[0]][Chapters[C]] = Row[C];
    return R;
  }
  // The file's name of the column of the focused cell ("" when none).
  std::string FocusedColumn() {
    TuxCustomGridTableItem* It = FocusedItem();
    if (!It) return "";
    auto* B = dynamic_cast<TuxGridItemDBDataBinding*>(It->DataBinding());
    const std::string Name = B ? AnsiToUtf8(B->FieldName()) : "";
    return Name == "书号" ? "书id" : Name;
  }
  // The ids of the rows selected in the focused view, as "书 N" or "章 N".
  std::set<std::string> SelectedRows() {
    std::set<std::string> R;
    auto* V = dynamic_cast<TuxGridDBTableView*>(Grid->FocusedView());
    if (!V) return R;
    TuxCustomDataController* D = V->DataController();
    const int IdItem = V->GetColumnByFieldName("id")->Index();
    for (int I = 0; I < D->GetSelectedCount(); ++I) {
      const int Row = D->GetSelectedRowIndex(I);
      if (Row < 0 || Row >= D->GetRowCount()) continue;
      const int Rec = D->GetRowInfo(Row).RecordIndex;
      R.insert((V == Books ? "书 " : "章 ") + AnsiToUtf8(VarToStr(D->GetValue(Rec, IdItem))));
    }
    return R;
  }
  bool EditorOpen() { return FocusedView() && Editing()->IsEditing() && Editing()->Editor(); }
};

// A walk of keys over the books and their chapters (the arrows, Page Up and
// Down, Home, End, Tab, + and -, F2, text committed through the input
// method, Esc, Enter, Delete and Ctrl+Delete answered either way), with the
// books refreshed by the program and chapters added by another program now
// and then. After every step both tables are read back: each cell changed is
// one the focus was on while it was edited, each text committed reached only
// the cell that had the focus, and no row left the file but those deleted.
// An editor open after F2 or text is on the focused row, wholly shown.
TEST_P(DBBookWalkTest, EveryWriteLandsInTheRowThatHadTheFocus) {
  SetUpForm(std::get<0>(GetParam()));
  std::mt19937 Rng(static_cast<unsigned>(std::get<1>(GetParam())));
  ClickOn(Books, Middle(CellBounds(Books, Books->Columns(bfTitle), 0)));
  TBookFileRows Prev = ReadFile();
  std::set<std::string> Touched;                          // "row|column" edited at some time
  std::map<std::string, std::set<std::string>> Allowed;   // the texts committed into each cell
  int Token = 0, Added = 0;
  // Each text committed is a character of its own, which no later typing
  // can split.
  static const char* const Pool[] = {
      "甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸", "子", "丑", "寅", "卯", "辰", "午", "未", "申",
      "酉", "戌", "亥", "春", "夏", "秋", "冬", "东", "南", "西", "北", "木", "水", "火", "土", "日", "月", "星",
      "云", "雨", "风", "雪", "山", "川", "江", "河", "湖", "海", "花", "草", "竹", "松", "梅", "兰", "菊", "石",
      "田", "禾", "米", "豆", "瓜", "果", "鸟", "鱼", "虫", "马", "牛", "羊", "犬", "龙", "虎", "凤"};
  const int PoolSize = static_cast<int>(std::size(Pool));
  std::vector<std::string> Trail;
  for (int Step = 0; Step < 300; ++Step) {
    const std::string Row = FocusedRow(), Column = FocusedColumn(), Cell = Row + "|" + Column;
    if (EditorOpen()) Touched.insert(Cell);
    std::set<std::string> Deletable, New;
    gAnswer = IDOK;
    std::string What;
    bool CheckEditor = false;
    static const unsigned Keys[] = {VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT, VK_HOME, VK_END, VK_LEFT, VK_RIGHT, VK_TAB,
                                    VK_ADD, VK_SUBTRACT, VK_ESCAPE, VK_RETURN};
    const unsigned Kind = Rng() % 24;
    if (Kind < 13) {
      What = "key " + std::to_string(Keys[Kind]);
      Press(Keys[Kind]);
    } else if (Kind < 16) {
      What = "F2";
      Touched.insert(Cell);
      Press(VK_F2);
      CheckEditor = true;
    } else if (Kind < 19) {
      if (Column != "标题" && Column != "作者" && Column != "章名") {
        What = "right";
        Press(VK_RIGHT);
      } else {
        const std::string Text = Pool[Token++ % PoolSize];
        What = "text " + Text;
        Touched.insert(Cell);
        Allowed[Cell].insert(Text);
        hb->CommitText(Text);
        Pump();
        CheckEditor = true;
      }
    } else if (Kind < 21) {
      const bool Ctrl = Rng() % 2, Ok = Rng() % 2;
      What = std::string(Ctrl ? "Ctrl+Delete" : "Delete") + (Ok ? " OK" : " Cancel");
      gAnswer = Ok ? IDOK : IDCANCEL;
      if (EditorOpen() && !Ctrl) Touched.insert(Cell);
      if (Ok) {
        Deletable = SelectedRows();
        Deletable.insert(Row);
      }
      Press(VK_DELETE, Ctrl ? HeadlessBackend::Ctrl : 0);
    } else if (Kind < 23) {
      What = "refresh";
      try {
        DC()->GetDataSet()->Refresh();
      } catch (const Exception& E) {
        What += " refused: " + AnsiToUtf8(E.Message);
      }
      Pump();
    } else {
      const int Book = 1 + static_cast<int>(Rng() % 12);
      What = "another program adds a chapter to book " + std::to_string(Book);
      ++Added;
      Db->Exec("INSERT INTO 章 (书id, 序号, 章名) VALUES (" + std::to_string(Book) + ", " +
               std::to_string(10 + Added) + ", '外" + std::to_string(Added) + "')");
      New.insert("章 " + Db->Query("SELECT max(id) FROM 章")[0][0]);
    }
    Trail.push_back(Row + " " + Column + ": " + What + " -> " + FocusedRow() + (EditorOpen() ? " (editing)" : "") +
                    "\n");
    std::string Steps;
    for (const std::string& T : Trail) Steps += T;
    SCOPED_TRACE("the steps:\n" + Steps);
    if (CheckEditor && EditorOpen()) {
      EXPECT_EQ(FocusedRow(), Row) << "the edit opened on another row";
      EXPECT_EQ(Editing()->Editor()->InplaceRecordIndex, FocusedView()->DataController()->GetFocusedRecordIndex());
      EXPECT_TRUE(FocusedCellWhollyShown());
    }
    if (EditorOpen()) { EXPECT_NE(FocusedRow(), "<no row>") << "an editor open on no row"; }
    const TBookFileRows Now = ReadFile();
    for (const auto& [Id, Values] : Prev)
      if (!Now.count(Id)) { EXPECT_TRUE(Deletable.count(Id)) << Id << " left the file"; }
    for (const auto& [Id, Values] : Now) {
      auto Was = Prev.find(Id);
      if (Was == Prev.end()) {
        EXPECT_TRUE(New.count(Id)) << Id << " came into the file";
        continue;
      }
      for (const auto& [Name, Value] : Values) {
        if (Was->second.at(Name) == Value) continue;
        const std::string Key = Id + "|" + Name;
        EXPECT_TRUE(Touched.count(Key)) << Key << " changed to " << Value << " without an edit";
        for (const char* T : Pool)
          if (Value.find(T) != std::string::npos) {
            EXPECT_TRUE(Allowed[Key].count(T)) << T << " was typed elsewhere, yet reached " << Key << " (" << Value
                                               << ")";
          }
      }
    }
    if (HasFailure()) break;
    Prev = Now;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, DBBookWalkTest, ::testing::Combine(::testing::Bool(), ::testing::Values(1, 3, 6, 9, 14, 128)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, int>>& I) {
                           return std::string(std::get<0>(I.param) ? "Query" : "Table") + "Seed" +
                                  std::to_string(std::get<1>(I.param));
                         });

}  // namespace
