// The books form as a programmer puts it together in code (the form the
// benchmark opens): a DB table view of the books with a column made for each
// field one by one, a lookup column of the category's name, a footer with a
// sum and a count, the navigator, the filter bar and the group-by box, the
// chapters as a detail level ordered by their data set's Sort, and the data
// sets opened last, as a loaded form opens them. Driven by the mouse, the
// screen the normal repaints leave equals a full repaint of the same state.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "grid/tests/bookformviews.h"
#include "grid/tests/dbgridunits.h"
#include "grid/tests/gridtablefixture.h"
#include "grid/tests/sqlitetestfile.h"
#include "grid/uxgriddbtable.h"
#include "grid/uxgridediting.h"
#include "grid/uxgridrows.h"
#include "grid/uxgridtablectl.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/db/ado.h"
#include "platform/rtl/strings.h"

namespace {

struct TBenchBookFile : TSqliteTestFile {
  TBenchBookFile() : TSqliteTestFile("pvbenchform", "books.db") { Exec(kBookFormTestSql); }
};

class DBBenchFormTest : public CtlTest {
 protected:
  std::unique_ptr<TBenchBookFile> Db;
  TForm* Form = nullptr;
  TuxGridControl* Grid = nullptr;
  TuxGridDBTableView* Books = nullptr;
  TuxGridDBTableView* Chapters = nullptr;

  static AnsiString A(const char* Utf8) { return Utf8ToAnsi(Utf8); }
  void SetUp() override {
    CtlTest::SetUp();
    Db = std::make_unique<TBenchBookFile>();
    // the units in the order the benchmark's program brings them up: the
    // choice editors and the navigator after the grid
    InitDataAccess();
    InitDataSetAdapters();
    InitFramework();
    InitData();
    InitPageControl();
    InitEditors();
    InitGrid();
    InitEditorsMore();
    Form = new TForm(nullptr, 0);
    Form->SetBounds(0, 0, 1000, 700);
    const TBookForm V = OpenBookForm(Form, Db->File);
    Grid = V.Grid;
    Books = V.Books;
    Chapters = V.Chapters;
    Form->Show();
    Pump();
  }
  void TearDown() override {
    delete Form;
    FinalizeEditorsMore();
    FinalizeGrid();
    FinalizeEditors();
    FinalizePageControl();
    FinalizeData();
    FinalizeFramework();
    Db.reset();
    CtlTest::TearDown();
  }
  int Stale(const std::string& Step) { return StaleGridPixels(*hb, Grid, Db->Dir + "/" + Step + "_full.png"); }
  // The grid's pixels on the screen that differ from what it shows once the
  // form was minimised and restored, as the window manager does it: the grid
  // is laid out anew and painted over the grid control's own face, so a pixel
  // the normal repaints leave to chance shows there.
  int StaleAgainstRestored(const std::string& Step) {
    Pump();
    const std::vector<std::uint32_t> Shown = GridScreenPixels(*hb, Grid);
    ShowWindow(Form->Handle(), SW_MINIMIZE);
    Pump();
    ShowWindow(Form->Handle(), SW_RESTORE);
    Pump();
    const std::vector<std::uint32_t> Restored = GridScreenPixels(*hb, Grid);
    int Diff = 0;
    for (std::size_t I = 0; I < Shown.size() && I < Restored.size(); ++I) Diff += Shown[I] != Restored[I];
    if (Diff) hb->SaveScreenshot(Db->Dir + "/" + Step + "_restored.png", nullptr);
    return Diff;
  }
  void ClickOn(const TPoint& SiteP) { ClickScreenPoint(*hb, Books->Site()->ClientToScreen(SiteP)); }
  TPoint ExpandButtonOfRow(int Row) {
    return FindViewHit(Books, [Row](TuxCustomGridHitTest* H) {
      auto* B = dynamic_cast<TuxGridExpandButtonHitTest*>(H);
      return B && B->GridRecord() && B->GridRecord()->Index == Row;
    }, 2);
  }
};

// The form shown, the navigator's next button, a book expanded by its
// button, the standard look set by the program: after each, the grid on the
// screen is what a full repaint draws (the navigator's background, the strip
// beside the expanded book's details, the header row's frames).
TEST_F(DBBenchFormTest, TheFormPaintsWhatAFullRepaintPaints) {
  EXPECT_EQ(Stale("shown"), 0);
  ClickOn(NavigatorButtonPoint(Books, NBDI_NEXT));
  EXPECT_EQ(Stale("next"), 0);
  const TPoint E = ExpandButtonOfRow(2);
  ASSERT_GE(E.x, 0);
  ClickOn(E);
  ASSERT_TRUE(Books->DataController()->GetDetailExpanded(Books->DataController()->GetRowInfo(2).RecordIndex));
  EXPECT_EQ(Stale("expanded"), 0);
  Grid->LookAndFeel()->SetKind(lfStandard);
  EXPECT_EQ(Stale("standard"), 0);
  Grid->LookAndFeel()->SetKind(lfUltraFlat);
  EXPECT_EQ(Stale("ultraflat"), 0);
  Grid->LookAndFeel()->SetKind(lfStandard);
  EXPECT_EQ(Stale("standard_again"), 0);
}

// The same steps against the form the window manager restored: the
// navigator's background beside its buttons, the strip beside the expanded
// book's cells, the header row's frames in the new look and the row of a
// cell being edited are what a new layout paints, not what lay there before.
TEST_F(DBBenchFormTest, TheFormShowsWhatTheRestoredFormShows) {
  EXPECT_EQ(StaleAgainstRestored("shown"), 0) << "the form shown";
  ClickOn(NavigatorButtonPoint(Books, NBDI_NEXT));
  EXPECT_EQ(StaleAgainstRestored("next"), 0) << "the navigator's Next";
  const TPoint E = ExpandButtonOfRow(2);
  ASSERT_GE(E.x, 0);
  ClickOn(E);
  ASSERT_TRUE(Books->DataController()->GetDetailExpanded(Books->DataController()->GetRowInfo(2).RecordIndex));
  EXPECT_EQ(StaleAgainstRestored("expanded"), 0) << "a book expanded";
  for (TuxLookAndFeelKind Kind : {lfStandard, lfFlat, lfOffice11, lfUltraFlat}) {
    Grid->LookAndFeel()->SetKind(Kind);
    EXPECT_EQ(StaleAgainstRestored("kind" + std::to_string(int(Kind))), 0) << "look and feel " << int(Kind);
  }
  // A title clicked into: its editor holds the keyboard again after the
  // restore, and the book's row shows it (not the colours of a row without
  // the focus, chosen while the form was minimised).
  TuxGridDBColumn* Title = Books->Columns(1);
  const TPoint T = FindViewHit(Books, [Title](TuxCustomGridHitTest* H) {
    auto* C = dynamic_cast<TuxGridRecordCellHitTest*>(H);
    return C && C->GridRecord() && C->GridRecord()->Index == 0 && C->Item == Title;
  }, 3);
  ASSERT_GE(T.x, 0);
  ClickOn(TPoint{T.x + 5, T.y + 3});
  ASSERT_TRUE(static_cast<TuxGridTableController*>(Books->Controller())->EditingController()->IsEditing());
  EXPECT_EQ(StaleAgainstRestored("editing"), 0) << "a title being edited";
}

// The chapters (over a thousand) are read when a book is first expanded,
// not when the form opens: a chapter another program added in between and
// one it renamed show under their book, in the order of the chapters' Sort,
// as the file holds them, and the page is what a full repaint draws.
TEST_F(DBBenchFormTest, ABookFirstExpandedShowsItsChaptersAsTheFileHoldsThem) {
  Db->Exec("INSERT INTO 章 (书id, 序号, 章名) VALUES (3, 0, '序章');"
           "UPDATE 章 SET 章名 = '改名' WHERE 书id = 3 AND 序号 = 2;");
  TuxCustomDataController* DC = Books->DataController();
  const int Record = DC->GetRowInfo(2).RecordIndex;
  ASSERT_EQ(VarToStr(DC->GetValue(Record, 0)), "3");
  const TPoint E = ExpandButtonOfRow(2);
  ASSERT_GE(E.x, 0);
  ClickOn(E);
  ASSERT_TRUE(DC->GetDetailExpanded(Record));
  TuxCustomDataController* D = DC->GetDetailController(Record, 0);
  ASSERT_NE(D, nullptr);
  TSqlRows Shown;
  for (int R = 0; R < D->GetRowCount(); ++R) {
    const int Chapter = D->GetRowInfo(R).RecordIndex;
    Shown.push_back({AnsiToUtf8(D->GetDisplayText(Chapter, 0)), AnsiToUtf8(D->GetDisplayText(Chapter, 1))});
  }
  EXPECT_EQ(Shown, Db->Query("SELECT 序号, 章名 FROM 章 WHERE 书id = 3 ORDER BY 序号"));
  EXPECT_EQ(Stale("expanded_first"), 0);
}

}  // namespace
