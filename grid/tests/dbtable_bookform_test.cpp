// A data-entry form over a book table and its chapters in a SQLite file, as
// a user works it with the mouse, the keys and the view's navigator: what
// another program writes into the file while the form is open shows after a
// refresh, also in the chapters; a posted new row stays in sight; chapters
// read by a query keep their columns' alignment from one book to the next;
// Tab from the last cell leaves the focus where the user can use it; a held
// Page Down stops when it is let go; the form closes cleanly after work on
// the chapters; the focused row keeps no picture of a cell's editor; books
// the program expands or collapses out of sight show so when scrolled to; a
// chapter being edited is written when the program expands another book.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "grid/tests/dbgridunits.h"
#include "grid/tests/gridtablefixture.h"
#include "grid/tests/sqlitetestfile.h"
#include "grid/uxgridcells.h"
#include "grid/uxgriddbtable.h"
#include "grid/uxgridediting.h"
#include "grid/uxgridrows.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxgridtableinfo.h"
#include "grid/uxgridfilterpopup.h"
#include "grid/uxgridgrouprows.h"
#include "grid/uxgridtablelayout.h"
#include "framework/uxscrollbar.h"
#include "editors/uxdropdownedit.h"
#include "editors/uxpopupwindow.h"
#include "platform/classes/filer.h"
#include "platform/controls/dlgscript.h"
#include "platform/controls/stdctrls.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/db/ado.h"
#include "platform/rtl/strings.h"
#include "grid/tests/dbbookform.h"

namespace {

// ---------------------------------------------------------------------------
// what another program writes

// How the books are refreshed: by the navigator's button, or by the books'
// data set's Refresh called from the program's code.
enum TBfRefresh { bfrNavigator, bfrDataSet };

// The parameters: the chapters come from a query reopened for each book
// instead of from the table; the way the books are refreshed.
class DBBookChaptersTest : public DBBookFormTest, public ::testing::WithParamInterface<std::tuple<bool, TBfRefresh>> {
 protected:
  void RefreshBooks() {
    if (std::get<1>(GetParam()) == bfrNavigator)
      ClickNavigator(NBDI_REFRESH);
    else {
      DC()->GetDataSet()->Refresh();
      Pump();
    }
  }
};

// Chapters another program adds while the form is open show after the
// books are refreshed, however that is asked: under the expanded book at
// once, and under books collapsed and expanded again or expanded for the
// first time, whether the chapters come from the table or from a query per
// book.
TEST_P(DBBookChaptersTest, ChaptersAnotherProgramAddsShowAfterTheRefresh) {
  AddChapters(std::get<0>(GetParam()));
  Books->TableOptionsView()->SetNavigator(true);
  Show();
  // book 3 seen and collapsed again; book 2 read last, left expanded
  SetExpanded(3, true);
  ASSERT_EQ(ShownChapters(3), FileChapters(3));
  SetExpanded(3, false);
  SetExpanded(2, true);
  ASSERT_EQ(ShownChapters(2), FileChapters(2));
  // another program: a chapter under each of three books and a new book
  Db->Exec(
      "INSERT INTO 章 (书id, 序号, 章名) VALUES (2, 9, '外来二'), (3, 9, '外来三'), (4, 9, '外来四');"
      "INSERT INTO 书 (id, 标题) VALUES (9999, '外来书');");
  RefreshBooks();
  EXPECT_GE(RowOfBook(9999), 0) << "the new book";
  EXPECT_EQ(ShownChapters(2), FileChapters(2)) << "the book left expanded";
  SetExpanded(2, false);
  SetExpanded(2, true);
  EXPECT_EQ(ShownChapters(2), FileChapters(2)) << "collapsed and expanded again";
  SetExpanded(3, true);
  EXPECT_EQ(ShownChapters(3), FileChapters(3)) << "expanded again after it was collapsed before";
  SetExpanded(4, true);
  EXPECT_EQ(ShownChapters(4), FileChapters(4)) << "expanded for the first time";
  EXPECT_EQ(StaleScreenPixels("refreshed"), 0);
}

// A chapter's name being typed when the books are refreshed is written to the
// file, and the book keeps one detail: the detail freed with the books' old
// records posts the chapter, and the answer to that post made no second one
// under the record being freed, which stayed behind its book and was reached
// after its level was gone when the form closed.
TEST_P(DBBookChaptersTest, AChapterBeingTypedWhenTheBooksAreRefreshedIsWrittenAndLeavesNoDetailBehind) {
  AddChapters(std::get<0>(GetParam()));
  Books->TableOptionsView()->SetNavigator(true);
  Show();
  std::string Id, Before;
  ASSERT_NO_FATAL_FAILURE(TypeIntoFirstChapter(2, "改", Id, Before));
  RefreshBooks();
  EXPECT_EQ(Db->Query("SELECT 章名 FROM 章 WHERE id = " + Id)[0][0], Before + "改");
  // the details the form holds are those its books show
  int Details = 0;
  for (int I = 0; I < Form->ComponentCount(); ++I)
    if (auto* V = dynamic_cast<TuxGridDBTableView*>(Form->Components(I)); V && V->PatternGridView() == Chapters) ++Details;
  int Shown = 0;
  for (int R = 0; R < DC()->GetRowCount(); ++R)
    if (DC()->IsDetailDataControllerExist(DC()->GetRowInfo(R).RecordIndex, 0)) ++Shown;
  EXPECT_EQ(Details, Shown);
  SetExpanded(2, false);
  SetExpanded(2, true);
  EXPECT_EQ(ShownChapters(2), FileChapters(2));
  EXPECT_EQ(StaleScreenPixels("typed and refreshed"), 0);
}

// Book 3 focused, expanded and collapsed again by the keys, book 2 left
// expanded: after the refresh, however asked, book 3 is still collapsed and
// book 2 still expanded.
TEST_P(DBBookChaptersTest, ABookTheUserCollapsedStaysCollapsedAfterTheRefresh) {
  AddChapters(std::get<0>(GetParam()));
  Books->TableOptionsView()->SetNavigator(true);
  Show();
  SetExpanded(2, true);
  ClickOn(Books, Middle(CellBounds(Books, Books->Columns(bfTitle), RowOfBook(3))));
  ASSERT_EQ(DC()->GetFocusedRowIndex(), RowOfBook(3));
  Press(VK_ADD);
  ASSERT_TRUE(Expanded(3));
  // a chapter of book 3 clicked, then the book again, and collapsed
  TuxGridDBTableView* D = DetailOf(3);
  ASSERT_NE(D, nullptr);
  ClickOn(D, Middle(CellBounds(D, D->GetColumnByFieldName(A("章名")), 0)));
  ASSERT_EQ(Grid->FocusedView(), D);
  ClickOn(Books, Middle(CellBounds(Books, Books->Columns(bfTitle), RowOfBook(3))));
  ASSERT_EQ(Grid->FocusedView(), Books);
  Press(VK_SUBTRACT);
  ASSERT_FALSE(Expanded(3));
  ASSERT_EQ(DC()->GetValue(DC()->GetRowInfo(DC()->GetFocusedRowIndex()).RecordIndex, bfId).AsInteger(), 3);
  RefreshBooks();
  EXPECT_FALSE(Expanded(3)) << "the focused book the user collapsed";
  EXPECT_TRUE(Expanded(2));
  EXPECT_EQ(ShownChapters(2), FileChapters(2));
  EXPECT_EQ(StaleScreenPixels("collapsed_refreshed"), 0);
}

INSTANTIATE_TEST_SUITE_P(TableOrQuery, DBBookChaptersTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(bfrNavigator, bfrDataSet)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, TBfRefresh>>& I) {
                           return std::string(std::get<0>(I.param) ? "Query" : "Table") +
                                  (std::get<1>(I.param) == bfrNavigator ? "Navigator" : "DataSetRefresh");
                         });

// ---------------------------------------------------------------------------
// a posted new row

// In a view sorted by price, a row inserted by the navigator far down the
// view, given a title and posted by the navigator sorts to the top (it has no
// price): it is focused, in sight and drawn as the focused row, by the
// repaints the post itself asks for; the file holds it.
TEST_F(DBBookFormTest, APostedNewRowIsInSightAndHighlighted) {
  Books->TableOptionsView()->SetNavigator(true);
  Books->OptionsView()->SetIndicator(true);
  Show();
  Books->GetColumnByFieldName(A("价格"))->SetSortOrder(soAscending);
  Pump();
  // the user goes to the last row and into its title
  Site()->SetFocus();
  Press(VK_END, HeadlessBackend::Ctrl);
  ASSERT_EQ(DC()->GetFocusedRowIndex(), DC()->GetRowCount() - 1);
  const TRect Title = CellBounds(Books, Books->Columns(bfTitle), DC()->GetFocusedRowIndex());
  ASSERT_GT(Title.right, Title.left);
  ClickOn(Books, TPoint{(Title.left + Title.right) / 2, (Title.top + Title.bottom) / 2});
  ASSERT_GT(C()->TopRecordIndex(), 100);
  ClickNavigator(NBDI_INSERT);
  ASSERT_TRUE(DC()->IsEditing());
  Press(VK_F2);
  ASSERT_TRUE(C()->EditingController()->IsEditing());
  hb->CommitText("新书");
  Pump();
  ClickNavigator(NBDI_POST);
  ASSERT_FALSE(DC()->IsEditing());
  const TSqlRows Posted = Db->Query("SELECT id, 标题 FROM 书 WHERE 价格 IS NULL");
  ASSERT_EQ(Posted.size(), 1u);
  EXPECT_EQ(Posted[0][1], "新书");
  const int Id = std::stoi(Posted[0][0]);
  EXPECT_EQ(RowOfBook(Id), 0) << "no price sorts first";
  EXPECT_EQ(DC()->GetFocusedRowIndex(), RowOfBook(Id));
  EXPECT_EQ(C()->TopRecordIndex(), 0) << "the focused row is in sight";
  EXPECT_GT(HighlightedPixels(Id), 0) << "the screen shows the new row as the focused one";
  EXPECT_EQ(StaleScreenPixels("posted"), 0);
}

// ---------------------------------------------------------------------------
// chapters from a query

// Chapters read by a query reopened for each book: the numbers of the first
// book's chapters stay right-aligned and its names left-aligned on the
// screen after a second book is expanded, as in the second book's.
TEST_F(DBBookFormTest, QueryChaptersKeepTheirColumnsAlignmentFromBookToBook) {
  AddChapters(true);
  Show();
  SetExpanded(2, true);
  TuxGridDBTableView* First = DetailOf(2);
  ASSERT_NE(First, nullptr);
  auto Check = [this](TuxGridDBTableView* D, const std::string& Step) {
    SCOPED_TRACE(Step);
    ASSERT_GE(D->DataController()->GetRowCount(), 2);
    for (int Row = 0; Row < D->DataController()->GetRowCount(); ++Row) {
      for (const char* Number : {"id", "书号", "序号"}) {
        const std::pair<int, int> Gaps = TextGaps(D, D->GetColumnByFieldName(A(Number)), Row);
        ASSERT_GE(Gaps.first, 0) << Number << " row " << Row;
        EXPECT_LT(Gaps.second, Gaps.first) << Number << " row " << Row << " is not right-aligned";
      }
      const std::pair<int, int> Name = TextGaps(D, D->GetColumnByFieldName(A("章名")), Row);
      ASSERT_GE(Name.first, 0) << "章名 row " << Row;
      EXPECT_LT(Name.first, Name.second) << "章名 row " << Row << " is not left-aligned";
    }
  };
  Check(First, "one book expanded");
  SetExpanded(5, true);
  Pump();
  ASSERT_EQ(DetailOf(2), First);
  Check(First, "the first book after a second was expanded");
  Check(DetailOf(5), "the second book");
  EXPECT_EQ(ShownChapters(2), FileChapters(2));
  EXPECT_EQ(ShownChapters(5), FileChapters(5));
  EXPECT_EQ(StaleScreenPixels("two_expanded"), 0);
}

// ---------------------------------------------------------------------------
// Tab and the held keys

// With FocusCellOnTab on and no other control on the form, Tab from the last
// cell (Shift+Tab from the first) leaves the focus in the grid: the arrow
// keys go on moving the focused row at once.
TEST_F(DBBookFormTest, TabFromTheLastCellKeepsTheFocusWhereTheKeysWork) {
  Books->TableOptionsBehavior()->SetFocusCellOnTab(true);
  Show();
  struct Case {
    const char* Name;
    int Column;
    unsigned Modifiers;
  } Cases[] = {{"Tab from the last cell", bfCategory, 0}, {"Shift+Tab from the first cell", bfId, HeadlessBackend::Shift}};
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    const TRect Cell = CellBounds(Books, Books->Columns(K.Column), 2);
    ASSERT_GT(Cell.right, Cell.left);
    ClickOn(Books, TPoint{(Cell.left + Cell.right) / 2, (Cell.top + Cell.bottom) / 2});
    ASSERT_EQ(DC()->GetFocusedRowIndex(), 2);
    ASSERT_EQ(C()->FocusedItem(), Books->Columns(K.Column));
    Press(VK_TAB, K.Modifiers);
    const HWND Focus = GetFocus();
    ASSERT_NE(Focus, nullptr);
    EXPECT_TRUE(Focus == Grid->Handle() || IsChild(Grid->Handle(), Focus)) << "the focus left the grid";
    EXPECT_TRUE(IsWindowVisible(Focus)) << "the focus is in a window the user cannot see";
    Press(VK_DOWN);
    EXPECT_EQ(DC()->GetFocusedRowIndex(), 3) << "Down after the Tab";
    Press(VK_UP);
    EXPECT_EQ(DC()->GetFocusedRowIndex(), 2) << "Up after the Tab";
  }
  // with another control on the form the Tab goes there, and the next Tab
  // comes back into the grid, where the keys work again
  auto* Edit = NewObject<TEdit>(Form);
  Edit->SetParent(Form);
  Edit->SetAlign(alBottom);
  Pump();
  const TRect Cell = CellBounds(Books, Books->Columns(bfCategory), 2);
  ClickOn(Books, TPoint{(Cell.left + Cell.right) / 2, (Cell.top + Cell.bottom) / 2});
  Press(VK_TAB);
  EXPECT_EQ(GetFocus(), Edit->Handle());
  Press(VK_TAB);
  EXPECT_EQ(GetFocus(), Site()->Handle());
  Press(VK_DOWN);
  EXPECT_EQ(DC()->GetFocusedRowIndex(), 3) << "Down after the Tab back into the grid";
}

// Down on an expanded book goes into it: the first press focuses its first
// chapter, and the book is no longer drawn as the focused row; so again when
// the book is clicked once more. The book is clicked with and without an
// editor opening on the click, and expanded by its button or by +. The cell
// typed into then is that chapter's, as the file shows. Whether the chapters
// come from the table or from a query per book.
class DBBookDownIntoChaptersTest : public DBBookFormTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DBBookDownIntoChaptersTest, TheFirstDownFromAnExpandedBookFocusesItsFirstChapter) {
  AddChapters(GetParam());
  Books->OptionsView()->SetIndicator(true);
  Show();
  const struct {
    int Book;
    bool EditorOnClick;  // the click on the title opens its editor
  } Cases[] = {{2, true}, {3, false}};
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Book);
    Books->OptionsBehavior()->SetImmediateEditor(K.EditorOnClick);
    auto ClickTitle = [&] {
      const TRect Title = CellBounds(Books, Books->Columns(bfTitle), RowOfBook(K.Book));
      ClickOn(Books, TPoint{(Title.left + Title.right) / 2, (Title.top + Title.bottom) / 2});
      ASSERT_EQ(DC()->GetFocusedRowIndex(), RowOfBook(K.Book));
      ASSERT_EQ(C()->EditingController()->IsEditing(), K.EditorOnClick);
    };
    if (K.EditorOnClick) {
      SetExpanded(K.Book, true);
    } else {
      ClickTitle();
      Press(VK_ADD);
      ASSERT_TRUE(Expanded(K.Book));
    }
    TuxGridDBTableView* D = DetailOf(K.Book);
    ASSERT_NE(D, nullptr);
    for (const char* Name : {"改名", "又改"}) {
      SCOPED_TRACE(Name);
      ClickTitle();
      ASSERT_EQ(Grid->FocusedView(), Books);
      ASSERT_GT(HighlightedPixels(K.Book), 0) << "the book is drawn focused";
      Press(VK_DOWN);
      EXPECT_EQ(Grid->FocusedView(), D) << "the chapters took the focus";
      EXPECT_TRUE(D->Site()->Focused()) << "and the keys";
      EXPECT_EQ(D->DataController()->GetFocusedRowIndex(), 0);
      EXPECT_EQ(HighlightedPixels(K.Book), 0) << "the book is no longer drawn focused";
      // the name of the focused chapter typed over
      Press(VK_END);
      Press(VK_F2);
      ASSERT_TRUE(static_cast<TuxGridTableController*>(D->Controller())->EditingController()->IsEditing());
      Press('A', HeadlessBackend::Ctrl);
      hb->CommitText(Name);
      Pump();
      Press(VK_RETURN);
      Press(VK_UP);
      EXPECT_EQ(Grid->FocusedView(), Books) << "Up leaves the chapters";
      EXPECT_FALSE(D->DataController()->IsEditing());
      EXPECT_EQ(FileChapters(K.Book).front(), std::string("1 ") + Name) << "the first chapter in the file";
      EXPECT_EQ(Db->Query("SELECT 标题 FROM 书 WHERE id = " + std::to_string(K.Book)),
                (TSqlRows{{"书" + std::to_string(K.Book)}}));
      EXPECT_EQ(DC()->GetFocusedRowIndex(), RowOfBook(K.Book));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(TableOrQuery, DBBookDownIntoChaptersTest, ::testing::Bool());

// Page Down held while the view cannot keep up: the key's repeats wait in
// the queue when it is let go. Only the presses the view served move it:
// the repeats it could not serve are dropped, so the view stops with the key.
TEST_F(DBBookFormTest, HeldPageDownStopsWhenTheKeyIsLetGo) {
  AddChapters(false);
  Books->OptionsView()->SetIndicator(true);
  Show();
  ASSERT_EQ(C()->TopRecordIndex(), 0) << "the focused first row is in sight when the form opens";
  SetExpanded(1, true);
  const TRect Title = CellBounds(Books, Books->Columns(bfTitle), 0);
  ClickOn(Books, TPoint{(Title.left + Title.right) / 2, (Title.top + Title.bottom) / 2});
  ASSERT_EQ(GetFocus(), Site()->Handle());
  ASSERT_EQ(DC()->GetFocusedRowIndex(), 0);
  // one and two pages from the top, pressed one at a time, for comparison
  Press(VK_NEXT);
  const int OnePage = DC()->GetFocusedRowIndex();
  ASSERT_GT(OnePage, 2);
  Press(VK_NEXT);
  const int TwoPages = DC()->GetFocusedRowIndex();
  ASSERT_GT(TwoPages, OnePage);
  Press(VK_HOME, HeadlessBackend::Ctrl);
  ASSERT_EQ(DC()->GetFocusedRowIndex(), 0);
  ASSERT_EQ(C()->TopRecordIndex(), 0);
  // the press and forty repeats arrived before the view read any of them
  hb->KeyDown(VK_NEXT, true);
  for (int I = 0; I < 40; ++I) hb->KeyRepeat(VK_NEXT, true);
  hb->KeyUp(VK_NEXT, true);
  Pump();
  EXPECT_LE(DC()->GetFocusedRowIndex(), TwoPages) << "the repeats not served moved the view after the key was let go";
  EXPECT_GE(DC()->GetFocusedRowIndex(), OnePage) << "the press itself";
}

// ---------------------------------------------------------------------------
// what the screen shows

// The book form with its navigator, a book expanded to its chapters and the
// look and feel changed: after each step the screen, painted only through
// the repaints the step asked for, shows what a full repaint shows.
TEST_F(DBBookFormTest, TheFormPaintsWhatAFullRepaintPaints) {
  AddChapters(false);
  Books->TableOptionsView()->SetNavigator(true);
  Books->OptionsView()->SetIndicator(true);
  Books->OptionsView()->SetGroupByBox(true);
  Books->OptionsView()->SetFooter(true);
  Books->FilterBox()->SetVisible(fvAlways);
  Show();
  EXPECT_EQ(StaleScreenPixels("shown"), 0) << "the form shown";
  ClickOn(Books, Middle(CellBounds(Books, Books->Columns(bfTitle), RowOfBook(5))));
  EXPECT_EQ(StaleScreenPixels("clicked"), 0) << "a row clicked";
  Press(VK_DOWN);
  EXPECT_EQ(StaleScreenPixels("down"), 0) << "the next row";
  Press(VK_F2);
  EXPECT_EQ(StaleScreenPixels("editing"), 0) << "a cell edited";
  Press(VK_ESCAPE);
  EXPECT_EQ(StaleScreenPixels("escaped"), 0) << "the edit cancelled";
  ClickNavigator(NBDI_LAST);
  EXPECT_EQ(StaleScreenPixels("last"), 0) << "the navigator's last";
  ClickNavigator(NBDI_FIRST);
  SetExpanded(3, true);
  EXPECT_EQ(StaleScreenPixels("expanded"), 0) << "a book expanded";
  Grid->LookAndFeel()->SetKind(lfStandard);
  EXPECT_EQ(StaleScreenPixels("standard"), 0) << "the standard look";
  Grid->LookAndFeel()->SetKind(lfUltraFlat);
  EXPECT_EQ(StaleScreenPixels("ultraflat"), 0) << "the ultra-flat look";
}

// ---------------------------------------------------------------------------
// the form written to a window description

// The form as a program built it (its connection, data sets and data sources
// left without names), written to a window description and read into a fresh
// form: the fresh form opens its data sets once the whole description is
// read, shows the books as the form did and writes the same description
// again. Also with the connection coming after its data sets in the
// description, which opens them through it before its own reading is done.
// Frees Form and reads Text into a fresh form, shown; false, with the failure
// added, when the text does not read back as a form.
bool ReadFormBackShown(TForm*& Form, const AnsiString& Text) {
  delete Form;
  Form = nullptr;
  TComponent* Fresh = nullptr;
  try {
    Fresh = ReadComponentFromText(Text, nullptr);
  } catch (Exception& E) {
    ADD_FAILURE() << AnsiToUtf8(E.Message) << "\n" << AnsiToUtf8(Text);
    return false;
  }
  Form = dynamic_cast<TForm*>(Fresh);
  if (!Form) {
    ADD_FAILURE() << "the text read back is no form";
    delete Fresh;
    return false;
  }
  Form->Show();
  Application->ProcessMessages();
  return true;
}

TEST_F(DBBookFormTest, TheFormWrittenToADescriptionReadsBackWhole) {
  for (bool ConnectionLast : {false, true}) {
    SCOPED_TRACE(ConnectionLast ? "the connection after its data sets" : "as built");
    TearDown();
    SetUp();
    AddChapters(false);
    Grid->SetName("Grid");
    Books->TableOptionsView()->SetNavigator(true);
    Books->OptionsView()->SetIndicator(true);
    Books->OptionsView()->SetFooter(true);
    Books->FilterBox()->SetVisible(fvAlways);
    Books->Columns(bfPrice)->Summary()->SetFooterKind(skSum);
    Show();
    // the same click on both forms: which column has the focus is no part of a description
    const auto ClickBookTwo = [this] { ClickOn(Books, Middle(CellBounds(Books, Books->Columns(bfAuthor), RowOfBook(2)))); };
    ClickBookTwo();
    const std::vector<std::uint32_t> Shown = GridScreenPixels(*hb, Grid);
    AnsiString Text = WriteComponentToText(Form);
    if (ConnectionLast) {
      // the connection's block moved in front of the grid's
      const std::size_t From = Text.find("  object ADOConnection1"), To = Text.find("  end\n", From) + 6;
      ASSERT_NE(From, AnsiString::npos) << AnsiToUtf8(Text);
      const AnsiString Block = Text.substr(From, To - From);
      Text.erase(From, To - From);
      Text.insert(Text.find("  object Grid"), Block);
    }
    if (!ReadFormBackShown(Form, Text)) continue;
    Grid = dynamic_cast<TuxGridControl*>(Form->FindComponent("Grid"));
    Books = dynamic_cast<TuxGridDBTableView*>(Form->FindComponent("tvBooks"));
    ASSERT_NE(Grid, nullptr);
    ASSERT_NE(Books, nullptr);
    ASSERT_NE(DC()->GetDataSet(), nullptr);
    EXPECT_TRUE(DC()->GetDataSet()->Active());
    EXPECT_EQ(DC()->GetRecordCount(), kBfBooks);
    ClickBookTwo();
    EXPECT_TRUE(GridScreenPixels(*hb, Grid) == Shown) << "the fresh form shows the books as the form did";
    EXPECT_EQ(AnsiToUtf8(WriteComponentToText(Form)), AnsiToUtf8(Text));
  }
}

// The books grouped by whether they were read and, inside, by author: the
// read-state rows show the default group summaries, count and average
// price, between "[" and "]" and separated by ";"; the author rows show the
// summaries of a summary group bound to the author's column between "<" and
// ">" and separated by "|". Written to a window description and read into a
// fresh form, the group rows show the same texts, painted alike.
TEST_F(DBBookFormTest, GroupSummaryTextsOfTheSummaryItemsReadBackFromADescription) {
  Grid->SetName("Grid");
  Books->OptionsView()->SetGroupByBox(true);
  TuxGridColumn* Read = Books->GetColumnByFieldName(A("已读"));
  TuxGridColumn* Author = Books->GetColumnByFieldName(A("作者"));
  Read->SetGroupIndex(0);
  Author->SetGroupIndex(1);
  Books->Columns(bfId)->Summary()->SetGroupKind(skCount);
  Books->Columns(bfPrice)->Summary()->SetGroupKind(skAverage);
  TuxDataSummary* S = DC()->Summary();
  S->DefaultGroupSummaryItems()->SetBeginText("[");
  S->DefaultGroupSummaryItems()->SetEndText("]");
  S->DefaultGroupSummaryItems()->SetSeparator(";");
  TuxDataSummaryGroup* G = S->SummaryGroups()->Add();
  G->Links()->Add()->SetItemLink(Author);
  for (TuxSummaryKind K : {skMin, skMax}) {
    TuxDataSummaryItem* I = G->SummaryItems()->Add();
    I->SetItemLink(Books->Columns(bfStock));
    I->SetKind(K);
    I->SetFormat(K == skMin ? "MIN=0" : "MAX=0");
  }
  G->SummaryItems()->SetBeginText("<");
  G->SummaryItems()->SetEndText(">");
  G->SummaryItems()->SetSeparator("|");
  Show();
  // the two read-state rows, each with its four author rows
  const auto ShowGroups = [this] {
    DC()->Groups()->FullCollapse();
    DC()->Groups()->ChangeExpanding(1, true, false);
    DC()->Groups()->ChangeExpanding(0, true, false);
    Books->Site()->Invalidate();
    Pump();
  };
  struct TGroupRow {
    std::string Text;
    std::vector<std::uint32_t> Pixels;
  };
  const auto GroupRows = [this] {
    std::vector<TGroupRow> R;
    auto* VI = dynamic_cast<TuxGridTableViewInfo*>(Books->ViewInfo());
    for (int I = 0; VI && VI->RowsViewInfo() && I < VI->RowsViewInfo()->Count(); ++I)
      if (auto* Row = dynamic_cast<TuxGridGroupRowViewInfo*>(VI->RowsViewInfo()->Rows(I))) {
        const TPoint O = Books->Site()->ClientToScreen({Row->Bounds.left, Row->Bounds.top});
        R.push_back({AnsiToUtf8(Row->CellViewInfo()->Text),
                     hb->ComposeScreen(RECT{O.x, O.y, O.x + Row->Bounds.Width(), O.y + Row->Bounds.Height()})});
      }
    return R;
  };
  ShowGroups();
  const std::vector<TGroupRow> Shown = GroupRows();
  ASSERT_EQ(Shown.size(), 10u);
  const auto Ends = [](const std::string& T, const std::string& Tail) {
    return T.size() >= Tail.size() && T.compare(T.size() - Tail.size(), Tail.size(), Tail) == 0;
  };
  for (int I : {0, 5}) {
    EXPECT_NE(Shown[I].Text.find(I == 0 ? " [COUNT=400; AVG=" : " [COUNT=200; AVG="), std::string::npos)
        << Shown[I].Text;
    EXPECT_TRUE(Ends(Shown[I].Text, "]")) << Shown[I].Text;
  }
  for (int I : {1, 2, 3, 4, 6, 7, 8, 9}) {
    EXPECT_NE(Shown[I].Text.find(" <MIN="), std::string::npos) << Shown[I].Text;
    EXPECT_NE(Shown[I].Text.find("| MAX="), std::string::npos) << Shown[I].Text;
    EXPECT_TRUE(Ends(Shown[I].Text, ">")) << Shown[I].Text;
  }

  const AnsiString Text = WriteComponentToText(Form);
  for (const char* Line : {"DataController.Summary.DefaultGroupSummaryItems.BeginText = '['",
                           "DataController.Summary.DefaultGroupSummaryItems.Separator = ';'",
                           "SummaryItems.EndText = '>'"})
    EXPECT_NE(Text.find(Line), AnsiString::npos) << Line << "\n" << AnsiToUtf8(Text);
  if (!ReadFormBackShown(Form, Text)) return;
  Grid = dynamic_cast<TuxGridControl*>(Form->FindComponent("Grid"));
  Books = dynamic_cast<TuxGridDBTableView*>(Form->FindComponent("tvBooks"));
  ASSERT_NE(Grid, nullptr);
  ASSERT_NE(Books, nullptr);
  ShowGroups();
  const std::vector<TGroupRow> Again = GroupRows();
  ASSERT_EQ(Again.size(), Shown.size());
  // the same rows painted alike; the authors may come in another order
  // inside their read state (the grouping's order is not the point here)
  const auto Key = [](const TGroupRow& R) { return std::make_pair(R.Text, R.Pixels); };
  for (int First : {0, 5}) {
    EXPECT_EQ(Again[First].Text, Shown[First].Text);
    EXPECT_TRUE(Again[First].Pixels == Shown[First].Pixels) << Shown[First].Text;
    std::vector<std::pair<std::string, std::vector<std::uint32_t>>> Before, After;
    for (int I = First + 1; I < First + 5; ++I) {
      Before.push_back(Key(Shown[I]));
      After.push_back(Key(Again[I]));
    }
    std::sort(Before.begin(), Before.end());
    std::sort(After.begin(), After.end());
    EXPECT_TRUE(Before == After) << "the author rows of " << Shown[First].Text;
  }
  EXPECT_EQ(AnsiToUtf8(WriteComponentToText(Form)), AnsiToUtf8(Text));
}

// The author's header dragged to another place among the headers, then 老舍
// picked in the author's filter list: the form written to a window
// description and read into a fresh form filters the author by 老舍 again
// (not another column: before, the condition named the column by the place
// it was made in, which the drag changed), shows the same books and writes
// the same description again. Dropped before the id (the condition landed on
// the title) and before the price (on the date, which refused the value);
// also with the id column freed by the program, the author's header not
// moved.
TEST_F(DBBookFormTest, AFilterOnAMovedColumnReadsBackOnThatColumn) {
  const struct {
    const char* DropBefore;  // nil: the id column freed instead
    int Index;               // the author's place after the drop
  } Cases[] = {{"id", 0}, {"价格", 3}, {nullptr, 1}};
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.DropBefore ? std::string("dropped before ") + K.DropBefore : std::string("the id column freed"));
    TearDown();
    SetUp();
    Grid->SetName("Grid");
    if (!K.DropBefore) Books->Columns(bfId)->Free();
    Show();
    const auto HeaderOf = [this](const char* Utf8Field) {
      TuxGridColumn* Col = Books->GetColumnByFieldName(A(Utf8Field));
      const TPoint P = FindViewHit(Books, [this, Col](TuxCustomGridHitTest* H) {
        auto* C = dynamic_cast<TuxGridColumnHeaderHitTest*>(H);
        return C && C->GridView == Books && C->Column == Col;
      }, 2);
      return TPoint{P.x + 4, P.y};
    };
    if (K.DropBefore) {
      const TPoint From = HeaderOf("作者"), To = HeaderOf(K.DropBefore);
      ASSERT_TRUE(Found(From));
      ASSERT_TRUE(Found(To));
      DragTo(Site()->ClientToScreen(From), Site()->ClientToScreen(To));
    }
    ASSERT_EQ(Books->GetColumnByFieldName(A("作者"))->Index(), K.Index) << "the author's column moved";

    ASSERT_NO_FATAL_FAILURE(PickInColumnFilter(Books, "作者", "老舍"));
    ClickOn(Books, Middle(CellBounds(Books, Books->GetColumnByFieldName(A("标题")), 1)));
    const auto Condition = [this]() -> std::string {
      TuxFilterCriteriaItemList* Root = DC()->Filter()->Root();
      if (!DC()->Filter()->Active() || Root->GetCount() != 1) return "<not one condition>";
      auto* Item = dynamic_cast<TuxDataFilterCriteriaItem*>(Root->GetItem(0));
      auto* Column = Item && Item->Field() ? dynamic_cast<TuxGridDBColumn*>(Item->Field()->Item()) : nullptr;
      if (!Column) return "<no column>";
      return AnsiToUtf8(Column->DataBinding()->FieldName()) + " = " + AnsiToUtf8(VarToStr(Item->Value()));
    };
    const auto ShownBooks = [this] {
      std::vector<std::string> R;
      const int Title = Books->GetColumnByFieldName(A("标题"))->Index();
      for (int Row = 0; Row < DC()->GetRowCount(); ++Row)
        R.push_back(AnsiToUtf8(VarToStr(DC()->GetValue(DC()->GetRowInfo(Row).RecordIndex, Title))));
      return R;
    };
    ASSERT_EQ(Condition(), "作者 = 老舍");
    const std::vector<std::string> Shown = ShownBooks();
    ASSERT_EQ(Shown.size(), std::size_t(kBfBooks / 4));

    const AnsiString Text = WriteComponentToText(Form);
    if (!ReadFormBackShown(Form, Text)) continue;
    Books = dynamic_cast<TuxGridDBTableView*>(Form->FindComponent("tvBooks"));
    ASSERT_NE(Books, nullptr);
    EXPECT_EQ(Books->GetColumnByFieldName(A("作者"))->Index(), K.Index);
    EXPECT_EQ(Condition(), "作者 = 老舍");
    EXPECT_EQ(ShownBooks(), Shown);
    EXPECT_EQ(AnsiToUtf8(WriteComponentToText(Form)), AnsiToUtf8(Text));
  }
}

// ---------------------------------------------------------------------------
// closing the form

// The form of books and their chapters, with everything the book view shows
// on (indicator, group-by box, footer, navigator, filter bar), freed on close
// after the user worked a book row and its chapters or left a filter list
// open, closed by its close box or by Alt+F4: the grid goes before the views the form owns, and nothing
// reaches its levels and relations once they are freed (a sanitizer or
// valgrind sees such a read; a plain build may crash or not).
TEST_F(DBBookFormTest, ClosingAfterWorkingTheChaptersFreesTheFormCleanly) {
  auto OpenAuthorsFilterList = [this]() -> TuxGridFilterPopup* {
    const TPoint Button = FilterButtonOf(Books, "作者");
    if (!Found(Button)) return nullptr;
    ClickOn(Books, Button);
    return ShownFilterList(Books);
  };
  auto DoubleClickOn = [this](const TPoint& SiteP) {
    const TPoint S = Site()->ClientToScreen(SiteP);
    hb->AdvanceClock(2000);
    hb->MouseMove(S.x, S.y);
    Pump();
    hb->DoubleClick(S.x, S.y);
    Pump();
  };
  auto ClickChapter = [this](bool Edit) {
    SetExpanded(5, true);
    TuxGridDBTableView* D = DetailOf(5);
    ASSERT_NE(D, nullptr);
    const TRect Cell = CellBounds(D, D->GetColumnByFieldName(A("章名")), 0);
    ASSERT_GT(Cell.right, Cell.left);
    ClickOn(D, TPoint{(Cell.left + Cell.right) / 2, (Cell.top + Cell.bottom) / 2});
    ASSERT_EQ(Grid->FocusedView(), D);
    if (Edit) {
      Press(VK_F2);
      ASSERT_TRUE(static_cast<TuxGridTableController*>(D->Controller())->EditingController()->IsEditing());
    }
  };
  const struct {
    const char* Name;
    std::function<void()> Work;
  } Works[] = {
      {"a double click on a book's expand button", [&] { DoubleClickOn(ExpandButton(5)); }},
      {"a book expanded", [&] { SetExpanded(5, true); }},
      {"a chapter focused", [&] { ClickChapter(false); }},
      {"a chapter's editor open", [&] { ClickChapter(true); }},
      {"a column's filter list open", [&] { ASSERT_NE(OpenAuthorsFilterList(), nullptr); }},
      {"the recent filters' list open",
       [&] {
         // two filters picked one after the other: the first is a recent one
         for (const char* Author : {"鲁迅", "老舍"}) {
           TuxGridFilterPopup* P = OpenAuthorsFilterList();
           ASSERT_NE(P, nullptr);
           ASSERT_NO_FATAL_FAILURE(PickInFilterList(P, Author));
           ASSERT_TRUE(DC()->Filter()->Active());
         }
         const TPoint DropDown = FindViewHit(Books, [](TuxCustomGridHitTest* H) { return H->GetHitTestCode() == 104; }, 2);
         ASSERT_TRUE(Found(DropDown));
         ClickOn(Books, DropDown);
         auto* C = static_cast<TuxGridTableController*>(Books->Controller());
         ASSERT_TRUE(C->HasFilterMRUItemsPopup());
         auto* R = static_cast<TuxGridFilterMRUItemsPopup*>(static_cast<TObject*>(C->FilterMRUItemsPopup()));
         ASSERT_TRUE(R->Visible());
       }},
  };
  const struct {
    const char* Name;
    std::function<void(HWND)> Close;
  } Closes[] = {
      {"close box", [&](HWND W) { hb->RequestClose(reinterpret_cast<BackendWindowId>(W)); Pump(); }},
      {"Alt+F4", [&](HWND) { Press(VK_F4, HeadlessBackend::Alt); }},
  };
  for (const auto& W : Works)
    for (const auto& K : Closes) {
      SCOPED_TRACE(std::string(W.Name) + ", " + K.Name);
      TearDown();
      SetUp();
      AddChapters(false);
      Books->OptionsView()->SetIndicator(true);
      Books->OptionsView()->SetGroupByBox(true);
      Books->OptionsView()->SetFooter(true);
      Books->TableOptionsView()->SetNavigator(true);
      Books->FilterBox()->SetVisible(fvAlways);
      Show();
      W.Work();
      const HWND Window = Form->Handle();
      Form->OnClose = TCloseEvent(this, &DBBookFormTest::FreeOnClose);
      K.Close(Window);
      EXPECT_FALSE(IsWindow(Window)) << "the form was not freed on close";
      if (!IsWindow(Window)) Form = nullptr;
    }
}

// ---------------------------------------------------------------------------
// books expanded or collapsed by the program

// The program expands a book and collapses another (seen expanded) while
// the user looks at the top of the list, where both are, or at its end (the
// form is low, so both are far from the page): nothing shows stale, and on
// the top page the expanded book shows its chapters under it, the collapsed
// one shows none, each row where its height puts it.
TEST_F(DBBookFormTest, BooksTheProgramExpandsShowSoOnThePageOrWhenScrolledTo) {
  const struct {
    const char* Name;
    bool Away;
  } Cases[] = {{"on the page", false}, {"out of sight", true}};
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    TearDown();
    SetUp();
    AddChapters(false);
    Form->SetBounds(40, 40, 900, 240);
    Show();
    SetExpanded(3, true);
    ASSERT_EQ(ShownChapters(3), FileChapters(3));
    const int RowHeight =
        CellBounds(Books, Books->Columns(bfTitle), 1).top - CellBounds(Books, Books->Columns(bfTitle), 0).top;
    ASSERT_GT(RowHeight, 0);
    Site()->SetFocus();
    if (K.Away) {
      Press(VK_END, HeadlessBackend::Ctrl);
      ASSERT_GT(C()->TopRecordIndex(), 100);
    }
    DC()->ChangeDetailExpanding(DC()->GetRowInfo(RowOfBook(2)).RecordIndex, true);
    DC()->ChangeDetailExpanding(DC()->GetRowInfo(RowOfBook(3)).RecordIndex, false);
    Pump();
    EXPECT_EQ(StaleScreenPixels(std::string("changed_") + (K.Away ? "away" : "here")), 0);
    if (K.Away) Press(VK_HOME, HeadlessBackend::Ctrl);
    ASSERT_EQ(C()->TopRecordIndex(), 0);
    ASSERT_TRUE(Expanded(2));
    ASSERT_FALSE(Expanded(3));
    EXPECT_EQ(ShownChapters(2), FileChapters(2));
    // Book 2's chapters on the screen, between its row and book 3's.
    TuxGridDBTableView* D = DetailOf(2);
    ASSERT_NE(D, nullptr);
    const TRect Chapter = CellBounds(D, D->GetColumnByFieldName(A("章名")), 0);
    ASSERT_GT(Chapter.bottom, Chapter.top) << "book 2 shows no chapter";
    auto ScreenTop = [](TuxCustomGridView* V, const TRect& R) { return V->Site()->ClientToScreen({R.left, R.top}).y; };
    const TRect Book2 = CellBounds(Books, Books->Columns(bfTitle), RowOfBook(2));
    const TRect Book3 = CellBounds(Books, Books->Columns(bfTitle), RowOfBook(3));
    const TRect Book4 = CellBounds(Books, Books->Columns(bfTitle), RowOfBook(4));
    ASSERT_GT(Book3.bottom, Book3.top) << "book 3 is not on the page";
    EXPECT_GT(ScreenTop(D, Chapter), ScreenTop(Books, Book2));
    EXPECT_GE(ScreenTop(Books, Book3), ScreenTop(D, Chapter) + (Chapter.bottom - Chapter.top));
    // book 3 without its chapters: book 4 right under it
    ASSERT_GT(Book4.bottom, Book4.top) << "book 4 is not on the page";
    EXPECT_EQ(Book4.top - Book3.top, RowHeight);
    EXPECT_EQ(StaleScreenPixels(std::string("top_") + (K.Away ? "away" : "here")), 0);
  }
}

// The program expands a book out of sight, below the page or above it (the
// user at the end of the list): the page and the navigator show what they
// showed, so nothing is painted again; the book holds its chapters.
TEST_F(DBBookFormTest, ABookTheProgramExpandsOutOfSightPaintsNothingAnew) {
  const struct {
    const char* Name;
    int Book;
    bool AtTheEnd;
  } Cases[] = {{"below the page", 100, false}, {"above the page", 3, true}};
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    TearDown();
    SetUp();
    AddChapters(false);
    Books->TableOptionsView()->SetNavigator(true);
    Show();
    Site()->SetFocus();
    if (K.AtTheEnd) Press(VK_END, HeadlessBackend::Ctrl);
    Pump();
    RECT R;
    ASSERT_FALSE(GetUpdateRect(Site()->Handle(), &R, FALSE));
    DC()->ChangeDetailExpanding(DC()->GetRowInfo(RowOfBook(K.Book)).RecordIndex, true);
    ASSERT_TRUE(Expanded(K.Book));
    EXPECT_FALSE(GetUpdateRect(Site()->Handle(), &R, FALSE))
        << "painted again: " << R.left << "," << R.top << "-" << R.right << "," << R.bottom;
    EXPECT_EQ(StaleScreenPixels(std::string("away_") + (K.AtTheEnd ? "end" : "top")), 0);
    EXPECT_EQ(ShownChapters(K.Book), FileChapters(K.Book));
  }
}

// A chapter's name being typed is written to the file when the program
// expands another book (here at a key of the form's own), and shown so.
TEST_F(DBBookFormTest, AChapterBeingEditedIsPostedWhenTheProgramExpandsAnotherBook) {
  AddChapters(false);
  Form->SetKeyPreview(true);
  Form->OnKeyDown = TKeyEvent(this, &DBBookFormTest::ExpandBookFiveOnCtrlE);
  Show();
  std::string Id, Before;
  ASSERT_NO_FATAL_FAILURE(TypeIntoFirstChapter(2, "改", Id, Before));
  Press('E', HeadlessBackend::Ctrl);
  ASSERT_TRUE(Expanded(5));
  EXPECT_EQ(Db->Query("SELECT 章名 FROM 章 WHERE id = " + Id)[0][0], Before + "改");
  EXPECT_EQ(ShownChapters(2), FileChapters(2));
  EXPECT_EQ(ShownChapters(5), FileChapters(5));
  EXPECT_EQ(StaleScreenPixels("expanded"), 0);
}

// ---------------------------------------------------------------------------
// an editor's picture

// With the editor shown at once on a click: a cell's editor opened by a
// click, or a date cell's by a double click and its calendar dropped down by
// Alt+Down, then left by a click on the footer or by Esc. After each step
// the screen equals a full repaint: the focused row looks the same whether
// the editor or its pop-up has the focus, and keeps no picture of either.
TEST_F(DBBookFormTest, TheRowKeepsNoPictureOfTheEditorAfterItCloses) {
  Books->OptionsBehavior()->SetImmediateEditor(true);
  Books->OptionsView()->SetIndicator(true);
  Books->OptionsView()->SetFooter(true);
  Books->GetColumnByFieldName(A("价格"))->Summary()->SetFooterKind(skSum);
  Books->OptionsView()->SetGroupByBox(true);
  Books->TableOptionsView()->SetNavigator(true);
  Books->FilterBox()->SetVisible(fvAlways);
  Books->OptionsCustomize()->SetItemsQuickCustomization(true);
  AddChapters(false);
  Show();
  const TPoint Footer = FooterPoint();
  ASSERT_TRUE(Found(Footer));
  struct TCase {
    std::string Name;
    int Column;
    bool DropDown;
    std::function<void()> Leave;
    bool EditorEnds;  // a click outside an open pop-up only closes the pop-up
  };
  std::vector<TCase> Cases;
  for (int Column : {bfTitle, bfAuthor, bfDate, bfPrice, bfStock, bfRead}) {
    const std::string Name = AnsiToUtf8(Books->Columns(Column)->Caption());
    Cases.push_back({Name + ", a click on the footer", Column, false, [&] { ClickOn(Books, Footer); }, true});
    Cases.push_back({Name + ", Esc", Column, false, [&] { Press(VK_ESCAPE); }, true});
  }
  Cases.push_back({"date, its calendar dropped down, a click on the footer", bfDate, true,
                   [&] { ClickOn(Books, Footer); }, false});
  Cases.push_back({"date, its calendar dropped down, Esc twice", bfDate, true, [&] {
                     Press(VK_ESCAPE);
                     Press(VK_ESCAPE);
                   }, true});
  int Row = -1;
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    ++Row;
    const TRect Cell = CellBounds(Books, Books->Columns(K.Column), Row);
    ASSERT_GT(Cell.right, Cell.left);
    if (K.DropDown) {
      const TPoint S = Site()->ClientToScreen(Middle(Cell));
      hb->AdvanceClock(2000);
      hb->MouseMove(S.x, S.y);
      Pump();
      hb->DoubleClick(S.x, S.y);
      Pump();
      ASSERT_TRUE(C()->EditingController()->IsEditing());
      Press(VK_DOWN, HeadlessBackend::Alt);
    } else {
      ClickOn(Books, Middle(Cell));
      ASSERT_TRUE(C()->EditingController()->IsEditing());
    }
    EXPECT_EQ(StaleScreenPixels(std::string("editing_") + std::to_string(Row)), 0);
    K.Leave();
    EXPECT_EQ(C()->EditingController()->IsEditing(), !K.EditorEnds);
    EXPECT_EQ(StaleScreenPixels(std::string("left_") + std::to_string(Row)), 0);
  }
}

// With the editor shown at once on a click, a press on a date cell's button
// drops its calendar down; after the calendar closed, each way, a press on
// the button of another row's date cell drops that one's calendar down too
// (the editor, shown again under a pointer it had not heard move, kept the
// earlier calendar's closing press in mind and let the button go unpressed).
TEST_F(DBBookFormTest, TheCalendarOfADateCellDropsDownAgainOnAnotherRow) {
  Books->OptionsBehavior()->SetImmediateEditor(true);
  Books->OptionsView()->SetFooter(true);
  Books->GetColumnByFieldName(A("价格"))->Summary()->SetFooterKind(skSum);
  AddChapters(false);
  Show();
  const TPoint Footer = FooterPoint();
  ASSERT_TRUE(Found(Footer));
  auto Calendar = [this] {
    auto* E = dynamic_cast<TuxCustomDropDownEdit*>(C()->EditingController()->Editor());
    return C()->EditingController()->IsEditing() && E && E->DroppedDown();
  };
  auto PressButton = [this](int Row) {
    const TRect Cell = CellBounds(Books, Books->Columns(bfDate), Row);
    ASSERT_GT(Cell.right, Cell.left);
    ClickOn(Books, TPoint{Cell.right - 6, (Cell.top + Cell.bottom) / 2});
  };
  const struct {
    const char* Name;
    std::function<void()> Close;
  } Cases[] = {
      {"Esc twice", [&] { Press(VK_ESCAPE); Press(VK_ESCAPE); }},
      {"a click on the footer, Esc", [&] { ClickOn(Books, Footer); Press(VK_ESCAPE); }},
      {"Enter", [&] { Press(VK_RETURN); }},
      {"Esc, a click on a book's expand button", [&] { Press(VK_ESCAPE); ClickOn(Books, ExpandButton(1)); }},
  };
  int Row = 2;
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    ASSERT_NO_FATAL_FAILURE(PressButton(Row));
    ASSERT_TRUE(Calendar()) << "row " << Row;
    K.Close();
    ASSERT_FALSE(Calendar());
    ++Row;
    ASSERT_NO_FATAL_FAILURE(PressButton(Row));
    EXPECT_TRUE(Calendar()) << "the calendar of row " << Row << " does not drop down";
    Press(VK_ESCAPE);
    Press(VK_ESCAPE);
    ++Row;
  }
}

// A press on the filter button of a column of a book's chapters opens its
// value list, also while the books' view has the focus (the press moves the
// focus to the chapters and makes their header anew, without the hot state
// the pointer gave it); after the list closed by a click elsewhere in the
// grid, the same press opens it again. A press on the button while its list
// is open closes it.
TEST_F(DBBookFormTest, TheFilterButtonOfAChaptersColumnOpensItsListWhereverTheFocusWas) {
  Books->OptionsView()->SetGroupByBox(true);
  Books->FilterBox()->SetVisible(fvAlways);
  AddChapters(false);
  Show();
  SetExpanded(1, true);
  TuxGridDBTableView* D = DetailOf(1);
  ASSERT_NE(D, nullptr);
  const TPoint Button = FilterButtonOf(D, "章名");
  ASSERT_TRUE(Found(Button));
  auto Open = [D] { return ShownFilterList(D) != nullptr; };
  const TPoint FilterBar = FindViewHit(Books, [](TuxCustomGridHitTest* H) {
    return dynamic_cast<TuxGridFilterHitTest*>(H) != nullptr;
  }, 2);
  ASSERT_TRUE(Found(FilterBar));
  const TPoint BookTitle = Middle(CellBounds(Books, Books->Columns(bfTitle), RowOfBook(3)));
  ASSERT_EQ(Grid->FocusedView(), Books);
  ClickOn(D, Button);
  EXPECT_TRUE(Open()) << "the first press, the books' view focused";
  ClickOn(D, Button);
  EXPECT_FALSE(Open()) << "a press on the button closes its list";
  const struct {
    const char* Name;
    TPoint Where;
    TuxCustomGridView* View;
  } Elsewhere[] = {{"the books' filter bar", FilterBar, Books}, {"a book's title", BookTitle, Books}};
  for (const auto& K : Elsewhere) {
    SCOPED_TRACE(K.Name);
    ClickOn(D, Button);
    ASSERT_TRUE(Open());
    ClickOn(K.View, K.Where);
    ASSERT_FALSE(Open());
    ClickOn(D, Button);
    EXPECT_TRUE(Open()) << "the list does not open again";
    Press(VK_ESCAPE);
    ASSERT_FALSE(Open());
  }
}

// A value picked in the filter list of a column of a book's chapters, while
// a book's title is being typed, writes the title and filters the chapters
// of every book (their view, made anew for the new filter once the title was
// posted, was freed while the pick still used it; the list with it, while
// the release of the right button was still on its way through the list).
class DBBookFormPickTest : public DBBookFormTest, public testing::WithParamInterface<HeadlessBackend::Button> {};

TEST_P(DBBookFormPickTest, AValuePickedInTheChaptersFilterListFiltersTheChapters) {
  AddChapters(false);
  Show();
  SetExpanded(3, true);
  TuxGridDBTableView* D = DetailOf(3);
  ASSERT_NE(D, nullptr);
  ASSERT_EQ(ShownChapters(3).size(), 1u + 3 % 3);
  const TPoint Button = FilterButtonOf(D, "章名");
  ASSERT_TRUE(Found(Button));
  // a book's title being typed, not yet posted
  ASSERT_NO_FATAL_FAILURE(TypeIntoTitle(6, "改"));
  ClickOn(D, Button);
  TuxGridFilterPopup* P = ShownFilterList(D);
  ASSERT_NE(P, nullptr);
  ASSERT_NO_FATAL_FAILURE(PickInFilterList(P, "第1章", GetParam()));
  EXPECT_EQ(ShownChapters(3), std::vector<std::string>{"1 第1章"});
  EXPECT_EQ(Db->Query("SELECT 标题 FROM 书 WHERE id = 6")[0][0], "书6改") << "the title typed was written";
}

INSTANTIATE_TEST_SUITE_P(Buttons, DBBookFormPickTest, testing::Values(HeadlessBackend::Left, HeadlessBackend::Right),
                         [](const testing::TestParamInfo<HeadlessBackend::Button>& I) {
                           return std::string(I.param == HeadlessBackend::Left ? "Left" : "Right");
                         });


// A value picked in the filter list of a book's chapters whose rows lie below
// the grid's bottom edge (their header alone in sight), another book focused:
// the chapters focus a row while they are still being filtered, the books
// follow to their book and lay the chapters out before their view has heard
// of the filter. No error, and the chapters show the value picked.
struct TErrorsSeen {
  std::vector<std::string> Messages;
  void Seen(TObject*, Exception* E) { Messages.push_back(AnsiToUtf8(E->Message)); }
};

TEST_F(DBBookFormTest, AValuePickedForChaptersOutOfSightFiltersThemWithoutAnError) {
  TErrorsSeen Errors;
  Application->OnException = TExceptionEvent(&Errors, &TErrorsSeen::Seen);
  TuxFinally Restore([] { Application->OnException = nullptr; });
  AddChapters(false);
  Show();
  // the form's bottom edge a little below book 5, whose chapters were never in sight
  const TRect Five = CellBounds(Books, Books->Columns(bfTitle), RowOfBook(5));
  const TPoint Below = Form->ScreenToClient(Site()->ClientToScreen(TPoint{Five.left, Five.bottom}));
  Form->SetBounds(Form->Left(), Form->Top(), Form->Width(), Form->Height() - Form->ClientHeight() + Below.y + 36);
  Pump();
  SetExpanded(5, true);
  TuxGridDBTableView* D = DetailOf(5);
  ASSERT_NE(D, nullptr);
  ASSERT_EQ(ShownChapters(5).size(), 3u);
  ClickOn(Books, Middle(CellBounds(Books, Books->Columns(bfTitle), RowOfBook(3))));
  ASSERT_EQ(DC()->GetFocusedRowIndex(), RowOfBook(3));
  D = DetailOf(5);
  ASSERT_NE(D, nullptr);
  ASSERT_NO_FATAL_FAILURE(PickInColumnFilter(D, "章名", "第3章"));
  EXPECT_EQ(Errors.Messages, std::vector<std::string>{});
  EXPECT_EQ(ShownChapters(5), std::vector<std::string>{"3 第3章"});
}

// A book's title being typed while its chapters are filtered and another
// book's chapters are grouped by a header dropped on their group-by box:
// giving the filtered chapters the new grouping may write the title, which
// reloads the books and their chapters' views, the one being given the
// grouping among them. The title typed reaches the file.
TEST_F(DBBookFormTest, ChaptersGroupedWhileATitleIsTypedTakeTheGroupingAndTheTitleIsWritten) {
  AddChapters(false);
  Chapters->OptionsView()->SetGroupByBox(true);
  Show();
  SetExpanded(4, true);
  TuxGridDBTableView* Filtered = DetailOf(4);
  ASSERT_NE(Filtered, nullptr);
  ClickOn(Filtered, FilterButtonOf(Filtered, "书id"));
  TuxGridFilterPopup* P = ShownFilterList(Filtered);
  ASSERT_NE(P, nullptr);
  ASSERT_NO_FATAL_FAILURE(PickInFilterList(P, "4"));
  ASSERT_EQ(ShownChapters(4), FileChapters(4));
  SetExpanded(5, true);

  ASSERT_NO_FATAL_FAILURE(TypeIntoTitle(4, "改"));

  TuxGridDBTableView* D = DetailOf(5);
  ASSERT_NE(D, nullptr);
  TuxGridColumn* No = D->GetColumnByFieldName(A("序号"));
  const TPoint Header = FindViewHit(D, [D, No](TuxCustomGridHitTest* H) {
    auto* C = dynamic_cast<TuxGridColumnHeaderHitTest*>(H);
    return C && C->GridView == D && C->Column == No;
  }, 2);
  const TPoint Box = FindViewHit(D, [D](TuxCustomGridHitTest* H) {
    auto* B = dynamic_cast<TuxGridGroupByBoxHitTest*>(H);
    return B && B->GridView == D;
  }, 2);
  ASSERT_TRUE(Found(Header));
  ASSERT_TRUE(Found(Box));
  DragTo(D->Site()->ClientToScreen(Header), D->Site()->ClientToScreen(TPoint{Box.x + 40, Box.y}));

  EXPECT_EQ(Chapters->GetColumnByFieldName(A("序号"))->GroupIndex(), 0) << "the chapters are grouped";
  SetExpanded(5, true);
  ASSERT_NE(DetailOf(5), nullptr);
  EXPECT_EQ(DetailOf(5)->GetColumnByFieldName(A("序号"))->GroupIndex(), 0) << "and so are the chapters of a book shown again";
  ClickOn(Books, Middle(CellBounds(Books, Books->Columns(bfTitle), RowOfBook(8))));
  EXPECT_EQ(Db->Query("SELECT 标题 FROM 书 WHERE id = 4")[0][0], "书4改") << "the title typed was written";
}

// The book view's columns reach past its right edge; an expanded book's
// details are as wide as the view, so scrolled sideways the row reaches past
// them, and the strip beside them is the row's to paint (the view's
// background leaves the whole row out). After each step the screen shows
// what a full repaint draws there, also where the focused row's dotted frame
// crosses the strip: the frame, drawn over whatever the strip kept, showed
// the details' old right edge through its dots.
TEST_F(DBBookFormTest, TheStripBesideABooksDetailsScrolledSidewaysLooksAsAFullRepaint) {
  auto PageRight = [this] {
    const TRect R = Site()->HScrollBar()->PageDownRect();
    ASSERT_GT(R.right, R.left) << "no room to scroll right";
    ClickScreenPoint(*hb, Site()->HScrollBar()->ClientToScreen(Middle(R)));
    ASSERT_GT(C()->LeftPos(), 0);
  };
  auto ClickTitle = [this] { ClickOn(Books, Middle(CellBounds(Books, Books->Columns(bfTitle), RowOfBook(5)))); };
  // a point of the strip right of book 5's details
  auto ClickBesideDetails = [this] {
    TuxGridSite* D = DetailOf(5)->Site();
    const TPoint P{D->Left() + D->Width() + 4, D->Top() + D->Height() / 2};
    ASSERT_LT(P.x, Site()->ClientWidth() - 4) << "no strip beside the details";
    ClickOn(Books, P);
    ASSERT_EQ(DC()->GetFocusedRowIndex(), RowOfBook(5));
  };
  const struct {
    const char* Name;
    std::vector<std::function<void()>> Steps;
  } Cases[] = {
      {"the book's title clicked, the view paged right", {ClickTitle, PageRight}},
      {"the view paged right, a click beside the details", {PageRight, ClickBesideDetails}},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    TearDown();
    SetUp();
    AddChapters(false);
    Show();
    ASSERT_TRUE(Site()->IsHScrollBarVisible()) << "the columns fit the view";
    SetExpanded(5, true);
    ASSERT_EQ(StaleScreenPixels("expanded"), 0);
    for (std::size_t Step = 0; Step < K.Steps.size(); ++Step) {
      ASSERT_NO_FATAL_FAILURE(K.Steps[Step]());
      EXPECT_EQ(StaleScreenPixels("step" + std::to_string(Step + 1)), 0) << "step " << Step + 1;
    }
  }
}

// The filter button of a column of a book's chapters hot under the resting
// pointer (its list closed by Escape, or the pointer moved onto it), then
// Down: the focused row's change lays the chapters out anew, and the button
// made anew is normal. After each step the screen shows what a full repaint
// draws: the button hot in the old layout stayed on the screen.
TEST_F(DBBookFormTest, TheChaptersFilterButtonLooksAsAFullRepaintWhenTheChaptersAreLaidOutAnew) {
  TuxGridDBTableView* D = nullptr;
  TPoint Button{-1, -1};
  auto OpenList = [&] {
    ClickOn(D, Button);
    ASSERT_NE(ShownFilterList(D), nullptr) << "the list does not open";
  };
  auto ClickABooksPrice = [&] {
    ClickOn(Books, Middle(CellBounds(Books, Books->Columns(bfPrice), RowOfBook(6))));
    ASSERT_EQ(ShownFilterList(D), nullptr);
    ASSERT_EQ(Grid->FocusedView(), Books);
  };
  auto CloseByEscape = [&] {
    Press(VK_ESCAPE);
    ASSERT_EQ(ShownFilterList(D), nullptr);
  };
  auto ClickTheChapter = [&] {
    ClickOn(D, Middle(CellBounds(D, D->GetColumnByFieldName(A("章名")), 0)));
    ASSERT_EQ(Grid->FocusedView(), D);
  };
  auto PointAtTheButton = [&] {
    const TPoint S = D->Site()->ClientToScreen(Button);
    hb->MouseMove(S.x, S.y);
    Pump();
  };
  auto Down = [&] { Press(VK_DOWN); };
  const struct {
    const char* Name;
    std::vector<std::function<void()>> Steps;
  } Cases[] = {
      {"the list closed by a click on a book, opened again, closed by Escape",
       {OpenList, ClickABooksPrice, OpenList, CloseByEscape, Down}},
      {"the pointer moved onto the button", {ClickTheChapter, PointAtTheButton, Down}},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    TearDown();
    SetUp();
    Books->OptionsView()->SetGroupByBox(true);
    Books->OptionsView()->SetFooter(true);
    Books->FilterBox()->SetVisible(fvAlways);
    AddChapters(false);
    Show();
    SetExpanded(3, true);
    D = DetailOf(3);
    ASSERT_NE(D, nullptr);
    Button = FilterButtonOf(D, "章名");
    ASSERT_TRUE(Found(Button));
    ASSERT_EQ(StaleScreenPixels("expanded"), 0);
    for (std::size_t Step = 0; Step < K.Steps.size(); ++Step) {
      ASSERT_NO_FATAL_FAILURE(K.Steps[Step]());
      EXPECT_EQ(StaleScreenPixels("step" + std::to_string(Step + 1)), 0) << "step " << Step + 1;
    }
  }
}

// A book's title typed and not yet written, then a chapter of that book
// edited and left by Down or Alt+Down from its editor: the move writes the
// title, which reloads the books and frees the chapters' view, its editor's
// controller among them, while the key was still being handled. Nothing typed
// is lost.
TEST_F(DBBookFormTest, AKeyThatLeavesAChapterAfterATitleWasTypedWritesBoth) {
  for (const unsigned Modifiers : {0u, unsigned(HeadlessBackend::Alt)}) {
    SCOPED_TRACE(Modifiers ? "Alt+Down" : "Down");
    TearDown();
    SetUp();
    AddChapters(false);
    Show();
    SetExpanded(5, true);
    ASSERT_NO_FATAL_FAILURE(TypeIntoTitle(5, "改"));
    std::string Id, Before;
    ASSERT_NO_FATAL_FAILURE(TypeIntoFirstChapter(5, "续", Id, Before));
    Press(VK_DOWN, Modifiers);
    EXPECT_EQ(Db->Query("SELECT 标题 FROM 书 WHERE id = 5")[0][0], "书5改");
    ClickOn(Books, Middle(CellBounds(Books, Books->Columns(bfTitle), RowOfBook(8))));
    EXPECT_EQ(Db->Query("SELECT 章名 FROM 章 WHERE id = " + Id)[0][0], Before + "续");
  }
}

// The books grouped by author: the last book of an author who is not the
// last is edited where it stands. Its edit begins while the row below heads
// the next author's group; the book stays in its own group, the editor stays
// open and what was entered reaches the file. (The book was grouped with the
// next author while edited: its row moved, the edit ended at once, a ticked
// box was lost, and when the box's own key ended it the program died.)
TEST_F(DBBookFormTest, TheLastBookOfAGroupIsEditedWhereItStands) {
  const struct {
    const char* How;
    bool Immediate;
    int Column;
  } Cases[] = {
      {"Space on 已读, editor on demand", false, bfRead},
      {"Space on 已读, immediate editor", true, bfRead},
      {"a title typed", false, bfTitle},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.How);
    TearDown();
    SetUp();
    Books->OptionsBehavior()->SetImmediateEditor(K.Immediate);
    Books->OptionsView()->SetGroupByBox(true);
    Show();
    ASSERT_NO_FATAL_FAILURE(GroupBooksBy(bfAuthor));
    Press(VK_HOME, HeadlessBackend::Ctrl);
    Press(VK_RIGHT);  // the first author's books open
    while (DC()->GetRowInfo(DC()->GetFocusedRowIndex() + 1).Level == 1) Press(VK_DOWN);
    const int Row = DC()->GetFocusedRowIndex();
    const std::string Id = std::to_string(DC()->GetValue(DC()->GetFocusedRecordIndex(), bfId).AsInteger());
    const std::string Group = AnsiToUtf8(VarToStr(DC()->GetValue(DC()->GetFocusedRecordIndex(), bfAuthor)));
    ASSERT_EQ(DC()->GetRowInfo(Row + 1).Level, 0) << "book " << Id << " is its author's last";
    const auto Before = Db->Query("SELECT 标题, 已读 FROM 书 WHERE id = " + Id)[0];
    if (K.Column == bfRead) {
      Press(VK_END);
      Press(VK_LEFT);
      ASSERT_EQ(C()->FocusedItem(), Books->Columns(bfRead));
      Press(' ');
    } else {
      Press(VK_HOME);
      Press(VK_RIGHT);
      ASSERT_EQ(C()->FocusedItem(), Books->Columns(bfTitle));
      Press(VK_F2);
      Press(VK_END);
      hb->CommitText("改");
      Pump();
      hb->CommitText("写");
      Pump();
      EXPECT_TRUE(C()->EditingController()->IsEditing()) << "the editor stays open";
    }
    EXPECT_EQ(DC()->GetFocusedRowIndex(), Row) << "the book keeps its row";
    EXPECT_EQ(DC()->GetRowInfo(Row - 1).Level, 1) << "and its author's group";
    Press(VK_RETURN);
    Press(VK_UP);
    const auto After = Db->Query("SELECT 标题, 已读 FROM 书 WHERE id = " + Id)[0];
    if (K.Column == bfRead) {
      EXPECT_NE(After[1], Before[1]) << "book " << Id << "'s box, ticked by Space, is in the file";
    } else {
      EXPECT_EQ(After[0], Before[0] + "改写");
    }
    EXPECT_EQ(AnsiToUtf8(VarToStr(DC()->GetValue(DC()->GetFocusedRecordIndex(), bfAuthor))), Group);
  }
}

// Grouped by stock, every book is alone in its group; the last group opened
// puts its book on the last row of all. Editing it keeps it in its group.
TEST_F(DBBookFormTest, TheBookAloneInTheLastGroupIsEditedWhereItStands) {
  Books->OptionsView()->SetGroupByBox(true);
  Show();
  ASSERT_NO_FATAL_FAILURE(GroupBooksBy(bfStock));
  Press(VK_END, HeadlessBackend::Ctrl);
  Press(VK_RIGHT);  // the last group opens
  Press(VK_DOWN);
  const int Row = DC()->GetFocusedRowIndex();
  ASSERT_EQ(Row, DC()->GetRowCount() - 1) << "the book is on the last row";
  ASSERT_EQ(DC()->GetRowInfo(Row - 1).Level, 0) << "below its own group's row";
  const std::string Id = std::to_string(DC()->GetValue(DC()->GetFocusedRecordIndex(), bfId).AsInteger());
  const auto Before = Db->Query("SELECT 已读 FROM 书 WHERE id = " + Id)[0];
  Press(VK_END);
  Press(VK_LEFT);
  ASSERT_EQ(C()->FocusedItem(), Books->Columns(bfRead));
  Press(' ');
  EXPECT_EQ(DC()->GetFocusedRowIndex(), Row) << "the book keeps its row";
  EXPECT_EQ(DC()->GetRowInfo(Row - 1).Level, 0) << "and its own group";
  EXPECT_TRUE(C()->EditingController()->IsEditing()) << "the editor stays open";
  Press(VK_RETURN);
  Press(VK_UP);
  const auto After = Db->Query("SELECT 已读 FROM 书 WHERE id = " + Id)[0];
  EXPECT_NE(After[0], Before[0]) << "book " << Id << "'s box, ticked by Space, is in the file";
}

// A book's title typed and left for the next cell, its record not yet
// written, and the chapters of another book
// made the focused view by a click of either button on their group-by box,
// where no row is chosen: the Delete key deletes their focused chapter, the
// last, and the grid goes on; the title is written when the user moves on.
// (Writing the title as the focus left the deleted chapter reloaded the books
// and made their chapters' views anew: the view deleting the chapter was
// freed under its own deletion.)
TEST_F(DBBookFormTest, AChapterDeletedWhileAnotherBooksTitleIsTypedGoesAndTheTitleIsWritten) {
  for (const auto Button : {HeadlessBackend::Left, HeadlessBackend::Right}) {
    SCOPED_TRACE(Button == HeadlessBackend::Left ? "left click" : "right click");
    TearDown();
    SetUp();
    AddChapters(false);
    Chapters->OptionsView()->SetGroupByBox(true);
    Show();
    SetExpanded(8, true);
    {
      TuxGridDBTableView* D = DetailOf(8);
      ASSERT_NE(D, nullptr);
      ClickOn(D, Middle(CellBounds(D, D->GetColumnByFieldName(A("章名")), 2)));  // its last chapter
    }
    ASSERT_NO_FATAL_FAILURE(TypeIntoTitle(5, "改"));
    Press(VK_TAB);  // the title is handed to the book's record, which is not written yet
    TuxGridDBTableView* D = DetailOf(8);
    ASSERT_NE(D, nullptr);
    const TPoint Box = GroupByBoxOf(D);
    ASSERT_TRUE(Found(Box));
    ClickScreenPoint(*hb, D->Site()->ClientToScreen(TPoint{Box.x + 200, Box.y + 4}), Button);
    if (Button == HeadlessBackend::Right) Press(VK_ESCAPE);  // a context menu, if any, goes
    if (Grid->FocusedView() != D) continue;  // the click wrote the title already: nothing to show
    const int Record = D->DataController()->GetFocusedRecordIndex();
    ASSERT_GE(Record, 0);
    const std::string Id = AnsiToUtf8(VarToStr(D->DataController()->GetValue(Record, D->GetColumnByFieldName("id")->Index())));
    AnswerButton(mrOk);
    Press(VK_DELETE);
    EXPECT_EQ(PendingDialogAnswers(), 0) << "the deletion was asked for";
    EXPECT_TRUE(Db->Query("SELECT id FROM 章 WHERE id = " + Id).empty()) << "chapter " << Id << " went";
    EXPECT_EQ(ShownChapters(8), FileChapters(8));
    ClickOn(Books, Middle(CellBounds(Books, Books->Columns(bfTitle), RowOfBook(12))));  // the user moves on
    EXPECT_EQ(Db->Query("SELECT 标题 FROM 书 WHERE id = 5")[0][0], "书5改") << "the title typed is written";
    EXPECT_EQ(ShownChapters(8), FileChapters(8));
  }
}

// ---------------------------------------------------------------------------
// the keys in the chapters with multiple selection

// Books and chapters select several rows; the chapters come from the table
// or from a query per book (the parameter).
class DBBookMultiSelectTest : public DBBookFormTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUpForm() {
    AddChapters(GetParam());
    Books->OptionsSelection()->SetMultiSelect(true);
    Chapters->OptionsSelection()->SetMultiSelect(true);
    Show();
  }
  std::string ChapterName(const std::string& Id) { return Db->Query("SELECT 章名 FROM 章 WHERE id = " + Id)[0][0]; }
};

// A chapter's name typed through the input method and left from its open
// editor by Down (the book's only chapter: on to the next book) or Up (back
// to its book): the name is written and the focus moves on. Writing the
// chapter makes the chapters' rows anew; the move then still used the row
// it had left, freed by then.
TEST_P(DBBookMultiSelectTest, UpOrDownFromAChapterEditorWritesItAndMovesOn) {
  for (const unsigned Key : {unsigned(VK_DOWN), unsigned(VK_UP)}) {
    SCOPED_TRACE(Key == VK_DOWN ? "Down" : "Up");
    TearDown();
    SetUp();
    SetUpForm();
    std::string Id, Before;
    ASSERT_NO_FATAL_FAILURE(TypeIntoChapter(6, 0, "改", Id, Before));  // book 6 has one chapter
    Press(Key);
    EXPECT_EQ(ChapterName(Id), Before + "改");
    EXPECT_EQ(FocusedRow(), Key == VK_DOWN ? "书 7" : "书 6");
    EXPECT_EQ(DC()->GetSelectedCount(), 1);
    ASSERT_NE(DetailOf(6), nullptr);
    EXPECT_EQ(DetailOf(6)->DataController()->GetSelectedCount(), 0) << "the chapter left is no longer selected";
    EXPECT_EQ(StaleScreenPixels(Key == VK_DOWN ? "down" : "up"), 0);
  }
}

// A book's title typed and left from its open editor by Down into its own
// first chapter or by Up into the last chapter of the book above: the title
// is written, which makes the books' rows anew, and the chapter is focused.
TEST_P(DBBookMultiSelectTest, UpOrDownFromABookEditorIntoChaptersWritesItAndMovesOn) {
  for (const unsigned Key : {unsigned(VK_DOWN), unsigned(VK_UP)}) {
    SCOPED_TRACE(Key == VK_DOWN ? "Down" : "Up");
    TearDown();
    SetUp();
    SetUpForm();
    SetExpanded(Key == VK_DOWN ? 5 : 4, true);
    ASSERT_NO_FATAL_FAILURE(TypeIntoTitle(5, "改"));
    Press(Key);
    EXPECT_EQ(Db->Query("SELECT 标题 FROM 书 WHERE id = 5")[0][0], "书5改");
    const std::string Chapter = Db->Query(Key == VK_DOWN ? "SELECT id FROM 章 WHERE 书id = 5 ORDER BY 序号 LIMIT 1"
                                                         : "SELECT id FROM 章 WHERE 书id = 4 ORDER BY 序号 DESC LIMIT 1")[0][0];
    EXPECT_EQ(FocusedRow(), "章 " + Chapter);
    EXPECT_EQ(DC()->GetSelectedCount(), 0) << "the book left is no longer selected";
    EXPECT_EQ(StaleScreenPixels(Key == VK_DOWN ? "down" : "up"), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(TableOrQuery, DBBookMultiSelectTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& I) { return I.param ? "Query" : "Table"; });

// ---------------------------------------------------------------------------
// a book's edit held while the user goes to chapters

// A book's title typed and not yet written when the user goes to a chapter:
// the move writes the book, which reads the books again and makes their
// chapters' views anew; the chapter the gesture aimed at gets the focus in
// its new view. The chapters come from the table or from a query per book.
class DBBookHeldEditTest : public DBBookFormTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    DBBookFormTest::SetUp();
    AddChapters(GetParam());
    Show();
  }
  // The ids of book Book's chapters in the file, by their number.
  std::vector<std::string> ChapterIds(int Book) {
    std::vector<std::string> R;
    for (const auto& Row : Db->Query("SELECT id FROM 章 WHERE 书id = " + std::to_string(Book) + " ORDER BY 序号"))
      R.push_back(Row[0]);
    return R;
  }
  // A click on the name of the chapter in row Row of book Book's chapters.
  void ClickChapter(int Book, int Row) {
    TuxGridDBTableView* D = DetailOf(Book);
    ASSERT_NE(D, nullptr);
    const TRect Cell = CellBounds(D, D->GetColumnByFieldName(A("章名")), Row);
    ASSERT_GT(Cell.right, Cell.left);
    ClickOn(D, Middle(Cell));
  }
  std::string Title(int Book) { return Db->Query("SELECT 标题 FROM 书 WHERE id = " + std::to_string(Book))[0][0]; }
};

// A click on another book's chapter: the title is written and the chapter
// clicked is focused (the click was lost with the chapters' old view and
// the focus stayed on the book); Down then goes on to the next chapter.
TEST_P(DBBookHeldEditTest, AClickOnAnotherBooksChapterWritesTheTitleAndFocusesTheChapter) {
  SetExpanded(8, true);
  ASSERT_NO_FATAL_FAILURE(TypeIntoTitle(5, "改"));
  const std::vector<std::string> Ids = ChapterIds(8);
  ASSERT_EQ(Ids.size(), 3u);
  ASSERT_NO_FATAL_FAILURE(ClickChapter(8, 1));
  EXPECT_EQ(Title(5), "书5改");
  EXPECT_EQ(FocusedRow(), "章 " + Ids[1]);
  EXPECT_EQ(StaleScreenPixels("clicked"), 0);
  Press(VK_DOWN);
  EXPECT_EQ(FocusedRow(), "章 " + Ids[2]);
  EXPECT_EQ(StaleScreenPixels("down"), 0);
}

// The chapters focused before the title was typed: a click on their focused
// chapter writes the title before that chapter takes the focus (it opened
// the chapter's editor with the book still being edited, and the next Down
// wrote the book and sent the focus back to it).
TEST_P(DBBookHeldEditTest, AClickOnTheChapterFocusedBeforeWritesTheTitleAndDownGoesToTheNextChapter) {
  SetExpanded(8, true);
  ASSERT_NO_FATAL_FAILURE(ClickChapter(8, 0));
  ASSERT_NO_FATAL_FAILURE(TypeIntoTitle(5, "改"));
  const std::vector<std::string> Ids = ChapterIds(8);
  ASSERT_NO_FATAL_FAILURE(ClickChapter(8, 0));
  EXPECT_EQ(Title(5), "书5改");
  EXPECT_EQ(FocusedRow(), "章 " + Ids[0]);
  Press(VK_DOWN);
  EXPECT_EQ(FocusedRow(), "章 " + Ids[1]);
  EXPECT_EQ(Title(5), "书5改");
  EXPECT_EQ(StaleScreenPixels("down"), 0);
}

// A chapter of the book whose title is being typed, edited and left by
// Down: both are written and the focus goes to the book's next chapter,
// not back to the book.
TEST_P(DBBookHeldEditTest, DownFromAChapterOfTheBookBeingEditedGoesToItsNextChapter) {
  SetExpanded(5, true);
  ASSERT_NO_FATAL_FAILURE(TypeIntoTitle(5, "改"));
  std::string Id, Before;
  ASSERT_NO_FATAL_FAILURE(TypeIntoFirstChapter(5, "续", Id, Before));
  Press(VK_DOWN);
  EXPECT_EQ(Title(5), "书5改");
  EXPECT_EQ(Db->Query("SELECT 章名 FROM 章 WHERE id = " + Id)[0][0], Before + "续");
  EXPECT_EQ(FocusedRow(), "章 " + ChapterIds(5)[1]);
  EXPECT_EQ(StaleScreenPixels("down"), 0);
}

// Up from the book being edited into the last chapter of the expanded book
// above: the title is written, the chapter focused, and the book left is no
// longer painted as the focused row.
TEST_P(DBBookHeldEditTest, UpIntoTheChaptersAboveLeavesTheBookUnhighlighted) {
  SetExpanded(2, true);
  ASSERT_NO_FATAL_FAILURE(TypeIntoTitle(3, "改"));
  Press(VK_UP);
  EXPECT_EQ(Title(3), "书3改");
  EXPECT_EQ(FocusedRow(), "章 " + ChapterIds(2).back());
  EXPECT_EQ(HighlightedPixels(3), 0);
  EXPECT_EQ(StaleScreenPixels("up"), 0);
}

INSTANTIATE_TEST_SUITE_P(TableOrQuery, DBBookHeldEditTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& I) { return I.param ? "Query" : "Table"; });

// ---------------------------------------------------------------------------
// a click on a book's check box

// How the click on the box comes: alone, with a key handled after it, or
// with keys queued with it before the grid paints; on the last book in sight
// or on the book just above it; whether the box clicked reads back changed
// (Space toggles it back).
struct TBfBoxClick {
  const char* Name;
  std::vector<unsigned> Keys;
  bool Queued;
  bool Above;
  bool Changes;
};
void PrintTo(const TBfBoxClick& C, std::ostream* Os) { *Os << C.Name; }

class DBBookBoxClickTest : public DBBookFormTest, public ::testing::WithParamInterface<TBfBoxClick> {};

// The last book in sight is expanded, its chapters partly below the view; a
// click on its 已读 box focuses it and scrolls its chapters into sight. The
// box clicked is the one that changes, and no other book's. (The press
// scrolled the book up and its box's editor took the press where the cell
// had been, outside itself: the box clicked stayed as it was.) A click on the
// book above it scrolls nothing, but a key queued after it may: the box
// under the pointer at the press is still the one that changes.
TEST_P(DBBookBoxClickTest, TheBoxClickedOnTheLastBookInSightIsTheOneThatChanges) {
  const TBfBoxClick& Case = GetParam();
  Books->OptionsBehavior()->SetImmediateEditor(true);
  AddChapters(false);
  Show();
  int Row = -1;
  // the last row whose box the pointer can reach
  auto BoxHit = [this](int R) {
    const TRect B = CellBounds(Books, Books->Columns(bfRead), R);
    auto* H = B.bottom > 0 ? dynamic_cast<TuxGridRecordCellHitTest*>(
                                 Books->ViewInfo()->GetHitTest(Middle(B).x, Middle(B).y))
                           : nullptr;
    return H && H->GridRecord() && H->GridRecord()->Index == R;
  };
  auto IdOf = [this](int R) { return DC()->GetValue(DC()->GetRowInfo(R).RecordIndex, bfId).AsInteger(); };
  // a book of one chapter: its detail, one row, is partly below the view
  for (int Try = 0; Try < 3; ++Try) {
    Row = -1;
    while (BoxHit(Row + 1)) ++Row;
    ASSERT_GT(Row, 0);
    if (IdOf(Row) % 3 == 0) break;
    const TRect B = CellBounds(Books, Books->Columns(bfRead), Row);
    Form->SetHeight(Form->Height() - (B.bottom - B.top));
    Pump();
  }
  const int Last = IdOf(Row);
  ASSERT_NO_FATAL_FAILURE(SetExpanded(Last, true));
  const int Id = Case.Above ? IdOf(Row - 1) : Last;
  const TRect Box = CellBounds(Books, Books->Columns(bfRead), RowOfBook(Id));
  ASSERT_TRUE(BoxHit(RowOfBook(Id))) << "book " << Id << " is still in sight";
  const auto Before = Db->Query("SELECT id, 已读 FROM 书 ORDER BY id");
  const TPoint P = Books->Site()->ClientToScreen(Middle(Box));
  if (Case.Queued) {
    hb->AdvanceClock(2000);
    hb->MouseMove(P.x, P.y);
    hb->Click(P.x, P.y);
    for (unsigned Key : Case.Keys) hb->Key(Key, 0);
    Pump();
  } else {
    ClickScreenPoint(*hb, P);
    for (unsigned Key : Case.Keys) Press(Key);
  }
  // a click on the title of another book in sight writes what was ticked
  int Other = 0;
  while (Other < DC()->GetRowCount() &&
         (IdOf(Other) == Id || CellBounds(Books, Books->Columns(bfTitle), Other).bottom <= 0))
    ++Other;
  ASSERT_LT(Other, DC()->GetRowCount());
  ClickOn(Books, Middle(CellBounds(Books, Books->Columns(bfTitle), Other)));
  const auto After = Db->Query("SELECT id, 已读 FROM 书 ORDER BY id");
  ASSERT_EQ(After.size(), Before.size());
  for (std::size_t I = 0; I < After.size(); ++I) {
    if (After[I][0] == std::to_string(Id) && Case.Changes)
      EXPECT_NE(After[I][1], Before[I][1]) << "book " << Id << "'s box was clicked";
    else
      EXPECT_EQ(After[I][1], Before[I][1]) << "book " << After[I][0] << " reads back changed";
  }
}

const TBfBoxClick kBoxClicks[] = {
    {"Click", {}, false, false, true},
    {"ClickThenDown", {VK_DOWN}, false, false, true},
    {"ClickAndDownQueued", {VK_DOWN}, true, false, true},
    {"ClickAndUpQueued", {VK_UP}, true, false, true},
    {"ClickAndPageDownQueued", {VK_NEXT}, true, false, true},
    {"ClickAndTabQueued", {VK_TAB}, true, false, true},
    {"ClickAndSpaceQueued", {VK_SPACE}, true, false, false},
    {"ClickAboveAndDownQueued", {VK_DOWN}, true, true, true},
};

INSTANTIATE_TEST_SUITE_P(Gestures, DBBookBoxClickTest, ::testing::ValuesIn(kBoxClicks),
                         [](const ::testing::TestParamInfo<TBfBoxClick>& I) { return std::string(I.param.Name); });

}  // namespace

