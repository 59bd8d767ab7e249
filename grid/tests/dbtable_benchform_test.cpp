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
#include "grid/uxgridrows.h"
#include "grid/uxgridtablectl.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/db/ado.h"
#include "platform/rtl/strings.h"

namespace {

struct TBenchBookFile : TSqliteTestFile {
  TBenchBookFile() : TSqliteTestFile("pvbenchform", "books.db") {
    Exec(
        "CREATE TABLE 分类表 (id INTEGER PRIMARY KEY, 名称 TEXT(20));"
        "INSERT INTO 分类表 (id, 名称) VALUES (1,'小说'),(2,'散文'),(3,'诗歌'),(4,'历史'),(5,'传记');"
        "CREATE TABLE 书 (id INTEGER PRIMARY KEY, 标题 TEXT(60), 作者 TEXT(20), 日期 DATE, 价格 CURRENCY, "
        "库存 INTEGER, 已读 BOOLEAN, 分类 INTEGER REFERENCES 分类表(id));"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 600) "
        "INSERT INTO 书 SELECT i, '春之歌第' || i || '卷', substr('鲁迅老舍巴金冰心', 1 + (i % 4) * 2, 2), "
        "date('2000-01-01', '+' || ((i * 37) % 9000) || ' days'), round(10 + ((i * 7919) % 9000) / 100.0, 2), "
        "(i * 13) % 500, (i % 3 = 0), 1 + (i * 17) % 5 FROM n;"
        "CREATE TABLE 章 (id INTEGER PRIMARY KEY, 书id INTEGER REFERENCES 书(id), 序号 INTEGER, 章名 TEXT(40));"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 600), k(j) AS (VALUES (1),(2),(3)) "
        "INSERT INTO 章 (书id, 序号, 章名) SELECT i, j, '第' || j || '章' FROM n, k WHERE j <= 1 + i % 3 "
        "ORDER BY (i * 7919 + j * 104729) % 1009;");
  }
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
    auto* Conn = NewObject<TADOConnection>(Form);
    Conn->LoginPrompt = false;
    Conn->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Db->File);
    auto Table = [&](const char* Name) {
      auto* T = NewObject<TADOTable>(Form);
      T->SetConnection(Conn);
      T->SetTableName(A(Name));
      return T;
    };
    auto Source = [&](TDataSet* D) {
      auto* S = NewObject<TDataSource>(Form);
      S->SetDataSet(D);
      return S;
    };
    TADOTable* BookTable = Table("书");
    TADOTable* Kinds = Table("分类表");
    TADOTable* ChapterTable = Table("章");
    ChapterTable->SetSort(A("书id, 序号"));
    TDataSource* KindSource = Source(Kinds);
    TDataSource* BookSource = Source(BookTable);
    TDataSource* ChapterSource = Source(ChapterTable);
    const TBookFormViews V = BuildBookFormViews(Form, BookSource, ChapterSource, KindSource);
    Grid = V.Grid;
    Books = V.Books;
    Chapters = V.Chapters;
    Kinds->Open();
    ChapterTable->Open();
    BookTable->Open();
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
