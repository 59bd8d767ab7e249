// The book form with pinyin being composed in a book's title when the user
// moves on: a click on another book or on a chapter, the keys that move the
// focus, the move from a book into its chapters. What was composed goes into
// the title it was started in and is written with that book; no other row of
// the file changes, and nothing of the composition stays on the screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "grid/tests/dbbookform.h"

namespace {

// How the focus leaves book 12's title while pinyin is being composed in it.
struct TBfMove {
  const char* Name;
  int Expanded;  // the book expanded before (0: none)
  std::function<void(class DBBookCompositionTest*)> Do;
};

// The parameters: the move, and whether the title's editor was open (F2)
// or the composition began on the cell itself.
class DBBookCompositionTest : public DBBookFormTest,
                              public ::testing::WithParamInterface<std::tuple<int, bool>> {
 public:
  static const std::vector<TBfMove>& Moves();
  void ClickBookCell(int Id, int Column) {
    const TRect R = CellBounds(Books, Books->Columns(Column), RowOfBook(Id));
    ASSERT_GT(R.right, R.left) << "book " << Id << " is not shown";
    ClickOn(Books, Middle(R));
  }
  void ClickChapterName(int Book) {
    TuxGridDBTableView* D = DetailOf(Book);
    ASSERT_NE(D, nullptr);
    const TRect R = CellBounds(D, D->GetColumnByFieldName(A("章名")), 0);
    ASSERT_GT(R.right, R.left);
    ClickOn(D, Middle(R));
  }
  using DBBookFormTest::Books;
  using DBBookFormTest::Press;

 protected:
  static HWND CompositionWindow() { return FindWindowA("PvImeComposition", nullptr); }
  // The focused row and the caption of its focused column.
  std::string FocusedCell() {
    auto* V = dynamic_cast<TuxGridDBTableView*>(Grid->FocusedView());
    auto* C = V ? static_cast<TuxGridTableController*>(V->Controller()) : nullptr;
    TuxCustomGridTableItem* Item = C ? C->FocusedItem() : nullptr;
    return FocusedRow() + " " + (Item ? AnsiToUtf8(Item->Caption()) : std::string("<no column>"));
  }
  // A book row shown on the screen other than those of the step, clicked so
  // that the row the focus is on is left.
  void LeaveTheRow() {
    for (int Id = 1; Id <= 60; ++Id) {
      if (Id >= 10 && Id <= 14) continue;
      if (FocusedRow() == "书 " + std::to_string(Id)) continue;
      const int Row = RowOfBook(Id);
      if (Row < 0) continue;
      const TRect R = CellBounds(Books, Books->Columns(bfStock), Row);
      if (R.right <= R.left) continue;
      ClickOn(Books, Middle(R));
      return;
    }
    FAIL() << "no other book is shown";
  }
};

const std::vector<TBfMove>& DBBookCompositionTest::Moves() {
  static const std::vector<TBfMove> M = {
      {"a click on another book", 0, [](DBBookCompositionTest* T) { T->ClickBookCell(13, bfAuthor); }},
      {"a click on a chapter of another book", 11, [](DBBookCompositionTest* T) { T->ClickChapterName(11); }},
      {"Up", 0, [](DBBookCompositionTest* T) { T->Press(VK_UP); }},
      {"Down", 0, [](DBBookCompositionTest* T) { T->Press(VK_DOWN); }},
      {"Tab to the next cell", 0,
       [](DBBookCompositionTest* T) {
         T->Books->OptionsBehavior()->SetFocusCellOnTab(true);
         T->Press(VK_TAB);
       }},
      {"Tab to the next control", 0, [](DBBookCompositionTest* T) { T->Press(VK_TAB); }},
      {"PageDown", 0, [](DBBookCompositionTest* T) { T->Press(VK_NEXT); }},
      {"Down into the book's chapters", 12, [](DBBookCompositionTest* T) { T->Press(VK_DOWN); }},
  };
  return M;
}

TEST_P(DBBookCompositionTest, TheCompositionGoesIntoTheTitleItWasStartedIn) {
  const TBfMove& Move = Moves()[std::size_t(std::get<0>(GetParam()))];
  const bool InEditor = std::get<1>(GetParam());
  AddChapters(false);
  // a box beside the grid, below it, for the focus to go to
  Grid->SetAlign(alNone);
  Grid->SetBounds(0, 0, Form->ClientWidth(), Form->ClientHeight() - 30);
  auto* Box = NewObject<TEdit>(Form);
  Box->SetParent(Form);
  Box->SetBounds(4, Form->ClientHeight() - 26, 200, 22);
  Show();
  if (Move.Expanded) ASSERT_NO_FATAL_FAILURE(SetExpanded(Move.Expanded, true));
  const TSqlRows BooksBefore = Db->Query("SELECT * FROM 书 ORDER BY id");
  const TSqlRows ChaptersBefore = Db->Query("SELECT * FROM 章 ORDER BY id");
  const std::string Title = Db->Query("SELECT 标题 FROM 书 WHERE id = 12")[0][0];

  ASSERT_NO_FATAL_FAILURE(ClickBookCell(12, bfTitle));
  if (InEditor) {
    Press(VK_F2);
    Press(VK_END);
  }
  for (const char* Preedit : {"n", "ni", "nih", "niha", "nihao"}) {
    hb->ComposeText(Preedit);
    Pump();
  }
  ASSERT_EQ(FocusedRow(), "书 12");
  ASSERT_NE(CompositionWindow(), nullptr) << "the pinyin shows while it is composed";
  const std::size_t Told = hb->ImeCompositionsEnded().size();

  Move.Do(this);
  const HWND Keyboard = GetFocus();
  EXPECT_TRUE(FocusedCell() != "书 12 标题" || !Keyboard || !IsChild(Grid->Handle(), Keyboard)) << "the focus moved on";
  EXPECT_EQ(hb->ImeCompositionsEnded().size(), Told + 1) << "the input method is told the composition ended";
  // An input method never told that the composition ended commits it with
  // the next Space, where the keyboard is then.
  if (hb->ImeCompositionsEnded().size() == Told) {
    hb->CommitText("你好");
    Pump();
  }
  EXPECT_EQ(CompositionWindow(), nullptr) << "the pinyin stays on the screen";
  ASSERT_NO_FATAL_FAILURE(LeaveTheRow());

  // book 12's title took the text; nothing else in the file changed
  std::vector<std::string> Changed = CellChanges("书", BooksBefore, Db->Query("SELECT * FROM 书 ORDER BY id"));
  for (const std::string& C : CellChanges("章", ChaptersBefore, Db->Query("SELECT * FROM 章 ORDER BY id")))
    Changed.push_back(C);
  EXPECT_EQ(Changed, std::vector<std::string>{"书 12 column 1: " + Title + " -> " +
                                              (InEditor ? Title : std::string()) + "nihao"});
  EXPECT_EQ(StaleScreenPixels("moved"), 0);
}

INSTANTIATE_TEST_SUITE_P(Moves, DBBookCompositionTest,
                         ::testing::Combine(::testing::Range(0, 8), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& I) {
                           std::string N = DBBookCompositionTest::Moves()[std::size_t(std::get<0>(I.param))].Name;
                           std::string Id;
                           bool Up = true;
                           for (char C : N) {
                             if (C == ' ' || C == '\'') {
                               Up = true;
                               continue;
                             }
                             Id += Up ? char(std::toupper(static_cast<unsigned char>(C))) : C;
                             Up = false;
                           }
                           return Id + (std::get<1>(I.param) ? "_InTheEditor" : "_OnTheCell");
                         });

}  // namespace
