// The book form with a third level: sections (节) under the chapters (章)
// under the books (书), each level a table view on a data set of its own,
// added under the level above as the chapters are under the books. Every
// level shows the rows the file holds for its master, also after a refresh,
// a collapse and a second expansion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/tests/dbbookform.h"

namespace {

// The books' form with the chapters and their sections built in code as a
// programmer builds the levels; the parameter: the sections' data set is
// ordered by its Sort or left in the file's order.
class DBBookSectionsTest : public DBBookFormTest, public ::testing::WithParamInterface<bool> {
 protected:
  TuxGridDBTableView* CV = nullptr;  // the chapters' pattern
  TuxGridDBTableView* SV = nullptr;  // the sections' pattern

  void SetUp() override {
    DBBookFormTest::SetUp();
    // two sections for every chapter, stored out of order
    Db->Exec(
        "CREATE TABLE 节 (id INTEGER PRIMARY KEY, 章id INTEGER, 序号 INTEGER, 节名 TEXT(40));"
        "INSERT INTO 节 (章id, 序号, 节名) SELECT 章.id, k.j, 章.章名 || '第' || k.j || '节' FROM 章, "
        "(SELECT 1 AS j UNION ALL SELECT 2) AS k ORDER BY (章.id * 7919 + k.j * 104729) % 1009;");
    TuxGridLevel* BookLevel = Grid->RootLevel()->Items(0);

    // the chapters level (as the form has it): one table for every book's chapters
    auto* Chaps = NewObject<TADOTable>(Form);
    Chaps->SetName("tblChaps"); Chaps->SetConnection(Conn); Chaps->SetTableName(A("章"));
    Chaps->SetSort(A("书id, 序号"));
    auto* ChapSrc = NewObject<TDataSource>(Form); ChapSrc->SetName("dsChaps"); ChapSrc->SetDataSet(Chaps);
    Chaps->Open();
    CV = NewObject<TuxGridDBTableView>(Form);
    CV->SetName("tvChapters"); CV->SetControl(Grid); CV->OptionsView()->SetGroupByBox(false);
    CV->DataController()->SetKeyFieldNames("id");
    CV->DataController()->SetDataSource(ChapSrc);
    CV->DataController()->CreateAllItems();
    CV->DataController()->SetDetailKeyFieldNames(A("书id"));
    CV->DataController()->SetMasterKeyFieldNames("id");
    TuxGridLevel* ChapLevel = BookLevel->Add();
    ChapLevel->SetGridView(CV);

    // the sections level, under the chapters
    auto* Secs = NewObject<TADOTable>(Form);
    Secs->SetName("tblSecs"); Secs->SetConnection(Conn); Secs->SetTableName(A("节"));
    if (GetParam()) Secs->SetSort(A("章id, 序号"));
    auto* SecSrc = NewObject<TDataSource>(Form); SecSrc->SetName("dsSecs"); SecSrc->SetDataSet(Secs);
    Secs->Open();
    SV = NewObject<TuxGridDBTableView>(Form);
    SV->SetName("tvSections"); SV->SetControl(Grid); SV->OptionsView()->SetGroupByBox(false);
    SV->DataController()->SetKeyFieldNames("id");
    SV->DataController()->SetDataSource(SecSrc);
    SV->DataController()->CreateAllItems();
    SV->DataController()->SetDetailKeyFieldNames(A("章id"));
    SV->DataController()->SetMasterKeyFieldNames("id");
    ChapLevel->Add()->SetGridView(SV);
  }

  // The chapters' view of book Book, shown.
  TuxGridDBTableView* ChaptersOf(int Book) { return DetailOf(Book); }
  // The row of the chapters of book Book that shows chapter Id; -1 when none.
  int RowOfChapter(int Book, int Id) {
    TuxGridDBTableView* D = ChaptersOf(Book);
    if (!D) return -1;
    TuxCustomDataController* DD = D->DataController();
    const int IdItem = D->GetColumnByFieldName("id")->Index();
    for (int R = 0; R < DD->GetRowCount(); ++R)
      if (DD->GetValue(DD->GetRowInfo(R).RecordIndex, IdItem).AsInteger() == Id) return R;
    return -1;
  }
  // Clicks the expand button of chapter Id (under book Book) until it is Expand.
  void SetChapterExpanded(int Book, int Id, bool Expand) {
    TuxGridDBTableView* D = ChaptersOf(Book);
    ASSERT_NE(D, nullptr);
    const int Row = RowOfChapter(Book, Id);
    ASSERT_GE(Row, 0) << "chapter " << Id;
    TuxCustomDataController* DD = D->DataController();
    if (DD->GetDetailExpanded(DD->GetRowInfo(Row).RecordIndex) == Expand) return;
    const TPoint B = FindViewHit(D, [D, Row](TuxCustomGridHitTest* H) {
      auto* E = dynamic_cast<TuxGridExpandButtonHitTest*>(H);
      return E && E->GridView == D && E->GridRecord() && E->GridRecord()->Index == Row;
    }, 2);
    ASSERT_TRUE(Found(B)) << "chapter " << Id << " shows no expand button";
    ClickOn(D, B);
    D = ChaptersOf(Book);
    ASSERT_EQ(D->DataController()->GetDetailExpanded(D->DataController()->GetRowInfo(RowOfChapter(Book, Id)).RecordIndex),
              Expand)
        << "chapter " << Id;
  }
  TuxGridDBTableView* SectionsOf(int Book, int Chapter) {
    TuxGridDBTableView* D = ChaptersOf(Book);
    const int Row = RowOfChapter(Book, Chapter);
    if (!D || Row < 0) return nullptr;
    TuxCustomDataController* DD = D->DataController();
    return dynamic_cast<TuxGridDBTableView*>(DD->GetDetailDataController(DD->GetRowInfo(Row).RecordIndex, 0));
  }
  // The sections the view of chapter Chapter shows on the screen, as
  // "序号 节名" lines from top to bottom: the rows whose name cells are
  // laid out on its site, with the text the cell shows.
  std::vector<std::string> ShownSections(int Book, int Chapter) {
    TuxGridDBTableView* S = SectionsOf(Book, Chapter);
    if (!S) return {"<no detail>"};
    TuxCustomDataController* SD = S->DataController();
    const int No = S->GetColumnByFieldName(A("序号"))->Index(), Name = S->GetColumnByFieldName(A("节名"))->Index();
    std::vector<std::string> R;
    for (int Row = 0; Row < SD->GetRowCount(); ++Row) {
      if (CellBounds(S, S->Columns(Name), Row).right <= 0) continue;  // not painted
      const int Rec = SD->GetRowInfo(Row).RecordIndex;
      R.push_back(AnsiToUtf8(SD->GetDisplayText(Rec, No)) + " " + AnsiToUtf8(SD->GetDisplayText(Rec, Name)));
    }
    return R;
  }
  std::vector<std::string> FileSections(int Chapter) {
    std::vector<std::string> R;
    for (const auto& Row : Db->Query("SELECT 序号, 节名 FROM 节 WHERE 章id = " + std::to_string(Chapter) + " ORDER BY 序号"))
      R.push_back(Row[0] + " " + Row[1]);
    return R;
  }
  // The chapter of book Book in its row Row, by its id.
  int ChapterIdAt(int Book, int Row) {
    return std::stoi(Db->Query("SELECT id FROM 章 WHERE 书id = " + std::to_string(Book) + " ORDER BY 序号 LIMIT 1 OFFSET " +
                               std::to_string(Row))[0][0]);
  }
};

// A book expanded, then two of its chapters: every level shows the rows the
// file holds for its master, and goes on doing so after the books are
// refreshed, after a chapter is collapsed and expanded again, and after the
// book is collapsed and expanded again.
TEST_P(DBBookSectionsTest, EveryLevelShowsTheRowsOfItsMaster) {
  Show();
  const int Book = 5;  // three chapters
  ASSERT_NO_FATAL_FAILURE(SetExpanded(Book, true));
  ASSERT_EQ(ShownChapters(Book), FileChapters(Book));
  const int First = ChapterIdAt(Book, 0), Last = ChapterIdAt(Book, 2);
  ASSERT_NO_FATAL_FAILURE(SetChapterExpanded(Book, First, true));
  ASSERT_EQ(FileSections(First).size(), 2u);
  EXPECT_EQ(SectionsOf(Book, First) ? SectionsOf(Book, First)->DataController()->GetRecordCount() : -1, 2);
  EXPECT_EQ(ShownSections(Book, First), FileSections(First)) << "the first chapter expanded";
  ASSERT_NO_FATAL_FAILURE(SetChapterExpanded(Book, Last, true));
  EXPECT_EQ(ShownSections(Book, Last), FileSections(Last)) << "a second chapter expanded";
  EXPECT_EQ(ShownSections(Book, First), FileSections(First)) << "the first beside it";

  DC()->GetDataSet()->Refresh();
  Pump();
  EXPECT_EQ(ShownChapters(Book), FileChapters(Book)) << "after a refresh";
  EXPECT_EQ(ShownSections(Book, First), FileSections(First)) << "after a refresh";
  EXPECT_EQ(ShownSections(Book, Last), FileSections(Last)) << "after a refresh";

  ASSERT_NO_FATAL_FAILURE(SetChapterExpanded(Book, First, false));
  ASSERT_NO_FATAL_FAILURE(SetChapterExpanded(Book, First, true));
  EXPECT_EQ(ShownSections(Book, First), FileSections(First)) << "collapsed and expanded again";

  ASSERT_NO_FATAL_FAILURE(SetExpanded(Book, false));
  ASSERT_NO_FATAL_FAILURE(SetExpanded(Book, true));
  ASSERT_NO_FATAL_FAILURE(SetChapterExpanded(Book, Last, true));
  EXPECT_EQ(ShownChapters(Book), FileChapters(Book)) << "the book expanded again";
  EXPECT_EQ(ShownSections(Book, Last), FileSections(Last)) << "the book expanded again";
  EXPECT_EQ(StaleScreenPixels("sections"), 0);
}

INSTANTIATE_TEST_SUITE_P(Order, DBBookSectionsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& I) { return I.param ? "Sorted" : "FileOrder"; });

}  // namespace
