// Master and detail both bound to datasets: authors and their books in a
// SQLite file of the test's own, a DB table view over each, the books' level
// under the authors' one, linked by the detail's key field names. Expanded
// rows show exactly the rows sqlite3 selects for their author; an edit in a
// detail reaches that row only; collapsing and closing while expanded.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/data_init.h"
#include "editors/editors_init.h"
#include "editors_more/editors_more_init.h"
#include "framework/framework_init.h"
#include "grid/tests/dbgridunits.h"
#include "grid/tests/gridtablefixture.h"
#include "grid/tests/sqlitetestfile.h"
#include "grid/grid_init.h"
#include "grid/uxgriddbtable.h"
#include "grid/uxgridrows.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/db/ado.h"
#include "platform/db/init.h"
#include "platform/rtl/strings.h"

namespace {

using TMDRows = TSqlRows;

// Authors, and their books stored in author order (the detail finds its
// master's books by locating the first and reading on while the key holds).
struct TDBMasterFile : TSqliteTestFile {
  TDBMasterFile() : TSqliteTestFile("pvdbmd", "authors.t") {
    Exec(
        "CREATE TABLE author (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT(20));"
        "CREATE TABLE book (id INTEGER PRIMARY KEY AUTOINCREMENT, author_id INTEGER, title TEXT(20), "
        "words INTEGER);"
        "INSERT INTO author (name) VALUES ('鲁迅'), ('老舍'), ('巴金'), ('沈从文'), ('萧红');"
        "INSERT INTO book (author_id, title, words) VALUES (1, '呐喊', 100), (1, '彷徨', 110), (1, '野草', 120),"
        " (3, '家', 300), (3, '春', 310), (4, '边城', 400), (5, '呼兰河传', 500), (5, '生死场', 510);");
  }
};

enum { mdBookId, mdBookAuthor, mdBookTitle, mdBookWords };

// The parameter: the books come from a parameterised query reopened for each
// author instead of from the whole table.
class DBMasterDetailViewTest : public CtlTest, public ::testing::WithParamInterface<bool> {
 protected:
  std::unique_ptr<TDBMasterFile> Db;
  TForm* Form = nullptr;
  TuxGridControl* Grid = nullptr;
  TuxGridDBTableView *Master = nullptr, *Books = nullptr;
  TuxGridLevel *MasterLevel = nullptr, *BooksLevel = nullptr;
  TADOTable *AuthorTable = nullptr, *BookTable = nullptr;

  void SetUp() override {
    CtlTest::SetUp();
    Db = std::make_unique<TDBMasterFile>();
    InitDBGridUnits();
    Form = new TForm(nullptr, 0);
    Form->SetBounds(40, 40, 560, 460);
    auto* Conn = NewObject<TADOConnection>(Form);
    Conn->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Db->File);
    Grid = NewObject<TuxGridControl>(Form);
    Grid->SetParent(Form);
    Grid->SetAlign(alClient);
    Master = NewView("tvAuthors", Conn, "author", AuthorTable);
    MasterLevel = Grid->RootLevel()->Add();
    MasterLevel->SetGridView(Master);
    Books = NewView("tvBooks", Conn, "book", BookTable);
    if (SQLMode()) {
      auto* Query = NewObject<TADOQuery>(Form);
      Query->SetConnection(Conn);
      Query->SQL()->SetText("SELECT * FROM book WHERE author_id = :author_id");
      Query->Parameters()->ParamByName("author_id")->Value = 0;
      Query->Open();
      auto* Source = NewObject<TDataSource>(Form);
      Source->SetDataSet(Query);
      Books->DataController()->DataModeController()->SetDetailInSQLMode(true);
      Books->DataController()->SetDataSource(Source);
    }
    Books->DataController()->SetDetailKeyFieldNames("author_id");
    Books->DataController()->SetMasterKeyFieldNames("id");
    BooksLevel = MasterLevel->Add();
    BooksLevel->SetGridView(Books);
    Form->Show();
    Pump();
  }
  void TearDown() override {
    delete Form;
    FinalizeDBGridUnits();
    Db.reset();
    CtlTest::TearDown();
  }

  static bool SQLMode() { return GetParam(); }
  TuxGridDBTableView* NewView(const char* Name, TADOConnection* Conn, const char* TableName, TADOTable*& Table) {
    Table = NewObject<TADOTable>(Form);
    Table->SetConnection(Conn);
    Table->SetTableName(TableName);
    auto* Source = NewObject<TDataSource>(Form);
    Source->SetDataSet(Table);
    auto* V = NewObject<TuxGridDBTableView>(Form);
    V->SetName(Name);
    V->SetControl(Grid);
    V->OptionsView()->SetGroupByBox(false);
    Table->Open();
    V->DataController()->SetKeyFieldNames("id");
    V->DataController()->SetDataSource(Source);
    V->DataController()->CreateAllItems();
    return V;
  }
  void Layout() {
    Grid->SizeChanged();
    Pump();
    InvalidateRect(Master->Site()->Handle(), nullptr, TRUE);
    UpdateWindow(Master->Site()->Handle());
    Pump();
  }
  int AuthorId(int Record) const { return Master->DataController()->GetValue(Record, 0).AsInteger(); }
  TuxGridDBTableView* Detail(int Record) const {
    return dynamic_cast<TuxGridDBTableView*>(Master->DataController()->GetDetailDataController(Record, 0));
  }
  // A detail view's rows as sqlite3 would print them: id, author_id, title, words.
  static TMDRows Shown(TuxCustomGridView* V) {
    TMDRows Rows;
    TuxCustomDataController* D = V->DataController();
    for (int R = 0; R < D->GetRowCount(); ++R) {
      const int Record = D->GetRowInfo(R).RecordIndex;
      std::vector<std::string> Row;
      for (int I = 0; I < D->GetItemCount(); ++I) Row.push_back(AnsiToUtf8(VarToStr(D->GetValue(Record, I))));
      Rows.push_back(Row);
    }
    return Rows;
  }
  // The screen point in the middle of the cell of Column in row Row of view V
  // (an expanded detail has a site of its own inside the master's).
  TPoint CellOf(TuxGridDBTableView* V, int Row, int Column) {
    const TPoint P = FindViewHit(V, [V, Row, Column](TuxCustomGridHitTest* H) {
      auto* R = dynamic_cast<TuxGridRecordCellHitTest*>(H);
      return R && R->GridView == V && R->Item == V->Columns(Column) && R->GridRecord() &&
             R->GridRecord()->Index == Row;
    }, 2);
    return P.x < 0 ? P : V->Site()->ClientToScreen(P);
  }
  void ClickAt(const TPoint& S) {
    ASSERT_GE(S.x, 0) << "no such cell on the screen";
    hb->AdvanceClock(2000);
    hb->MouseMove(S.x, S.y);
    Pump();
    hb->Click(S.x, S.y);
    Pump();
  }
  void Press(unsigned Key) {
    hb->Key(Key);
    Pump();
  }
  // Expands the author in master row Row by clicking it and pressing +.
  void ExpandByKey(int Row) {
    Master->OptionsBehavior()->SetImmediateEditor(false);
    ClickAt(CellOf(Master, Row, 1));
    Press(VK_ADD);
    Layout();
  }
  TMDRows BooksOf(int Author) const {
    return Db->Query("SELECT id, author_id, title, words FROM book WHERE author_id = " + std::to_string(Author) +
                     " ORDER BY id");
  }
};

TEST_P(DBMasterDetailViewTest, ExpandedRowsShowTheirAuthorsBooks) {
  TuxCustomDataController* M = Master->DataController();
  ASSERT_EQ(M->GetRecordCount(), 5);
  // Several rows expanded at once, in no particular order; author 2 has no books.
  for (int Record : {2, 0, 1, 4}) ASSERT_TRUE(M->ChangeDetailExpanding(Record, true)) << Record;
  Layout();
  for (int Record : {0, 1, 2, 4}) {
    TuxGridDBTableView* V = Detail(Record);
    ASSERT_NE(V, nullptr) << Record;
    EXPECT_NE(V, Books) << "a clone, not the pattern";
    EXPECT_EQ(V->DataController()->DetailKeyFieldNames(), "author_id");
    EXPECT_EQ(V->DataController()->MasterKeyFieldNames(), "id");
    EXPECT_EQ(V->DataController()->KeyFieldNames(), "id");
    EXPECT_EQ(V->ColumnCount(), Books->ColumnCount());
    EXPECT_EQ(Shown(V), BooksOf(AuthorId(Record))) << "author " << AuthorId(Record);
  }
  // Expanded authors answer by their loaded books.
  EXPECT_TRUE(M->GetDetailHasChildren(0, 0));
  EXPECT_FALSE(M->GetDetailHasChildren(1, 0));
  // Asked of a row never expanded while others are, the answer comes from the
  // table and the question ends (it once looped for ever).
  for (int Record = 0; Record < 5; ++Record)
    EXPECT_EQ(M->GetDetailHasChildren(Record, 0), !BooksOf(AuthorId(Record)).empty()) << Record;
  // The pattern registered each clone.
  EXPECT_EQ(Books->CloneCount(), 4);
}

TEST_P(DBMasterDetailViewTest, EditingADetailRowPostsThatRowOnly) {
  TuxCustomDataController* M = Master->DataController();
  for (int Record : {0, 2}) ASSERT_TRUE(M->ChangeDetailExpanding(Record, true));
  Layout();
  const TMDRows Before = Db->Query("SELECT id, author_id, title, words FROM book ORDER BY id");
  TuxGridDBTableView* V = Detail(2);
  ASSERT_NE(V, nullptr);
  TuxCustomDataController* D = V->DataController();
  ASSERT_EQ(D->GetRowCount(), 2);
  ASSERT_TRUE(D->ChangeFocusedRowIndex(1));
  const int Record = D->GetFocusedRecordIndex();
  const std::string Id = AnsiToUtf8(VarToStr(D->GetValue(Record, mdBookId)));
  D->Edit();
  D->SetEditValue(mdBookTitle, Variant(Utf8ToAnsi("秋")), evsValue);
  D->Post();
  EXPECT_FALSE(D->IsEditing());
  const TMDRows After = Db->Query("SELECT id, author_id, title, words FROM book ORDER BY id");
  ASSERT_EQ(After.size(), Before.size());
  for (std::size_t R = 0; R < After.size(); ++R) {
    auto Expected = Before[R];
    if (Expected[0] == Id) Expected[2] = "秋";
    EXPECT_EQ(After[R], Expected) << "row " << R;
  }
  // Both expanded details still show their author's rows.
  EXPECT_EQ(Shown(V), BooksOf(AuthorId(2)));
  EXPECT_EQ(Shown(Detail(0)), BooksOf(AuthorId(0)));
}

TEST_P(DBMasterDetailViewTest, CollapsingAndClosingWhileExpanded) {
  TuxCustomDataController* M = Master->DataController();
  for (int Record : {0, 2, 3}) ASSERT_TRUE(M->ChangeDetailExpanding(Record, true));
  Layout();
  ASSERT_NE(Detail(3), nullptr);
  EXPECT_EQ(Shown(Detail(3)), BooksOf(AuthorId(3)));
  M->ChangeFocusedRowIndex(0);
  ASSERT_TRUE(Detail(0)->DataController()->ChangeFocusedRowIndex(1));
  ASSERT_TRUE(M->ChangeDetailExpanding(0, false));
  Layout();
  EXPECT_FALSE(M->GetDetailExpanded(0));
  // Expanded again: its books come back from the shared table.
  ASSERT_TRUE(M->ChangeDetailExpanding(0, true));
  Layout();
  ASSERT_NE(Detail(0), nullptr);
  EXPECT_EQ(Shown(Detail(0)), BooksOf(AuthorId(0)));
  // The form goes with two rows expanded and a detail row being edited.
  TuxCustomDataController* D = Detail(2)->DataController();
  ASSERT_TRUE(D->ChangeFocusedRowIndex(0));
  D->Edit();
  D->SetEditValue(mdBookWords, Variant(999), evsValue);
  delete Form;
  Form = nullptr;
  Pump();
  EXPECT_EQ(Db->Query("SELECT words FROM book WHERE title = '家'"), (TMDRows{{"999"}}))
      << "the row in edit is posted as leaving it would post it";
}

// A detail row left in edit under the last master is posted when another
// master is expanded, and collapsing every detail reaches the last ones too.
TEST_P(DBMasterDetailViewTest, AnEditUnderTheLastMasterIsPostedWhenAnotherExpands) {
  TuxCustomDataController* M = Master->DataController();
  for (int Record : {0, 4}) ASSERT_TRUE(M->ChangeDetailExpanding(Record, true));
  Layout();
  ASSERT_NE(Detail(4), nullptr);
  TuxCustomDataController* D = Detail(4)->DataController();
  ASSERT_TRUE(D->ChangeFocusedRowIndex(1));
  D->Edit();
  D->SetEditValue(mdBookWords, Variant(777), evsValue);
  ASSERT_TRUE(M->ChangeDetailExpanding(3, true));
  Layout();
  EXPECT_EQ(Db->Query("SELECT words FROM book WHERE title = '生死场'"), (TMDRows{{"777"}}));
  EXPECT_EQ(Shown(Detail(4)), BooksOf(AuthorId(4)));
  EXPECT_EQ(Shown(Detail(3)), BooksOf(AuthorId(3)));
  M->CollapseDetails();
  Layout();
  for (int Record = 0; Record < 5; ++Record) EXPECT_FALSE(M->GetDetailExpanded(Record)) << Record;
  ASSERT_TRUE(M->ChangeDetailExpanding(4, true));
  Layout();
  ASSERT_NE(Detail(4), nullptr);
  EXPECT_EQ(Shown(Detail(4)), BooksOf(AuthorId(4)));
}

// Books stored out of author order, as another program leaves them, one
// appended by another connection and one inserted through a detail: every
// expanded author shows all its books, before and after the data sets are
// reopened, and the book inserted stays in view after it is posted.
TEST_P(DBMasterDetailViewTest, EveryBookShowsUnderItsAuthorWhateverTheOrderInTheFile) {
  TuxCustomDataController* M = Master->DataController();
  auto Reopen = [&] {
    M->CollapseDetails();
    TDataSet* BookData = Books->DataController()->GetDataSet();
    BookData->Close();
    AuthorTable->Close();
    AuthorTable->Open();
    BookData->Open();
    for (int Record = 0; Record < 5; ++Record) ASSERT_TRUE(M->ChangeDetailExpanding(Record, true)) << Record;
    Layout();
  };
  auto Check = [&](const char* When) {
    for (int Record : {0, 2, 3, 4}) {
      ASSERT_NE(Detail(Record), nullptr) << When;
      EXPECT_EQ(Shown(Detail(Record)), BooksOf(AuthorId(Record))) << When << ", author " << AuthorId(Record);
    }
  };
  Db->Exec(
      "DELETE FROM book;"
      "INSERT INTO book (author_id, title, words) VALUES (3, '家', 300), (1, '呐喊', 100), (5, '呼兰河传', 500),"
      " (1, '彷徨', 110), (3, '春', 310), (4, '边城', 400), (1, '野草', 120), (5, '生死场', 510);");
  Reopen();
  Check("stored out of order");
  Db->Exec("INSERT INTO book (author_id, title, words) VALUES (1, '朝花夕拾', 130);");
  Reopen();
  Check("one appended by another program");

  // A book of the third author inserted through its detail.
  TuxCustomDataController* D = Detail(2)->DataController();
  D->Append();
  D->SetEditValue(mdBookTitle, Variant(Utf8ToAnsi("秋")), evsValue);
  D->SetEditValue(mdBookWords, Variant(320), evsValue);
  D->Post();
  Layout();
  EXPECT_FALSE(D->IsEditing());
  EXPECT_EQ(Db->Query("SELECT author_id FROM book WHERE title = '秋'"), (TMDRows{{"3"}}));
  Check("after the post");
  EXPECT_EQ(Shown(Detail(2)).size(), 3u);
  Reopen();
  Check("reopened");
}

// A detail key field the books do not have is named when it is set on the
// linked level. Set while the books are closed, it is named when an author
// is expanded by its key: the error is shown once, the author stays
// collapsed, the grid paints as before and moves by keys.
TEST_P(DBMasterDetailViewTest, AMissingDetailKeyFieldIsNamedAndTheGridStaysUsable) {
  TuxGridDBDataController* P = Books->DataController();
  try {
    P->SetDetailKeyFieldNames("author");
    ADD_FAILURE() << "accepted";
  } catch (const EDatabaseError& E) {
    EXPECT_NE(E.Message.find("Field 'author' not found"), AnsiString::npos) << E.Message;
  }
  EXPECT_EQ(P->DetailKeyFieldNames(), "author_id") << "kept";

  TDataSet* BooksData = P->GetDataSet();
  BooksData->Close();
  P->SetDetailKeyFieldNames("author");
  BooksData->Open();
  static std::vector<AnsiString> Errors;
  Errors.clear();
  struct Recorder {
    void Record(TObject*, Exception* E) { Errors.push_back(E->Message); }
  } R;
  Application->OnException = TExceptionEvent(&R, &Recorder::Record);
  TuxCustomDataController* M = Master->DataController();
  Master->Site()->SetFocus();
  M->ChangeFocusedRowIndex(0);
  Layout();
  auto Pixels = [&] {
    std::vector<std::uint32_t> Out;
    const TRect C = Master->Site()->ClientRect();
    for (int Y = C.top; Y < C.bottom; Y += 2)
      for (int X = C.left; X < C.right; X += 2) {
        const TPoint S = Master->Site()->ClientToScreen(TPoint{X, Y});
        Out.push_back(hb->ScreenPixel(S.x, S.y));
      }
    return Out;
  };
  const std::vector<std::uint32_t> Before = Pixels();
  hb->Key(VK_ADD);
  Pump();
  Layout();
  Application->OnException = TExceptionEvent();
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_NE(Errors[0].find("Field 'author' not found"), AnsiString::npos) << Errors[0];
  EXPECT_FALSE(M->GetDetailExpanded(0));
  EXPECT_EQ(Pixels(), Before) << "the grid paints as before";
  hb->Key(VK_DOWN);
  Pump();
  EXPECT_EQ(M->GetFocusedRowIndex(), 1) << "and moves by keys";
  // Named rightly again, the author expands.
  P->SetDetailKeyFieldNames("author_id");
  M->ChangeFocusedRowIndex(0);
  hb->Key(VK_ADD);
  Pump();
  Layout();
  EXPECT_TRUE(M->GetDetailExpanded(0));
  ASSERT_NE(Detail(0), nullptr);
  EXPECT_EQ(Shown(Detail(0)), BooksOf(AuthorId(0)));
}

// The books' data set is shared by every expanded author: expanding a
// second author hands it to the second detail, and the first one no longer
// has a focused book.
TEST_P(DBMasterDetailViewTest, ExpandingAnotherAuthorTakesTheFocusedBookFromTheFirst) {
  Layout();
  ExpandByKey(0);
  TuxGridDBTableView* First = Detail(0);
  ASSERT_NE(First, nullptr);
  ClickAt(CellOf(First, 1, mdBookTitle));
  ASSERT_EQ(First->DataController()->GetFocusedRowIndex(), 1);
  ASSERT_TRUE(First->DataController()->IsDataSetCurrent());

  ExpandByKey(2);
  TuxGridDBTableView* Second = Detail(2);
  ASSERT_NE(Second, nullptr);
  EXPECT_EQ(Shown(Second), BooksOf(AuthorId(2)));
  EXPECT_EQ(First->DataController()->GetFocusedRowIndex(), -1);
  EXPECT_FALSE(First->DataController()->IsDataSetCurrent());
  EXPECT_EQ(Shown(First), BooksOf(AuthorId(0))) << "the first still shows its books";

  // Clicking a book of the first author takes the data set back.
  ClickAt(CellOf(First, 2, mdBookTitle));
  EXPECT_EQ(First->DataController()->GetFocusedRowIndex(), 2);
  EXPECT_TRUE(First->DataController()->IsDataSetCurrent());
  EXPECT_EQ(Second->DataController()->GetFocusedRowIndex(), -1);
}

// An author's name being typed is posted when the user clicks one of its
// books. The post reloads the authors and builds their expanded details anew,
// so the detail clicked is gone and the click focuses nothing; the author
// stays expanded with its books.
TEST_P(DBMasterDetailViewTest, ClickingABookWhileEditingTheAuthorPostsTheAuthorAndKeepsItsBooks) {
  Layout();
  ExpandByKey(2);
  ASSERT_NE(Detail(2), nullptr);
  ClickAt(CellOf(Master, 2, 1));
  Press(VK_F2);
  hb->CommitText("全集");
  Pump();
  ASSERT_TRUE(Master->DataController()->IsEditing());

  ClickAt(CellOf(Detail(2), 1, mdBookTitle));
  Layout();
  EXPECT_FALSE(Master->DataController()->IsEditing());
  EXPECT_EQ(Db->Query("SELECT name FROM author WHERE id = 3"), (TMDRows{{"全集"}}));
  EXPECT_TRUE(Master->DataController()->GetDetailExpanded(2));
  ASSERT_NE(Detail(2), nullptr);
  EXPECT_EQ(Shown(Detail(2)), BooksOf(3));
  // The books take clicks again.
  ClickAt(CellOf(Detail(2), 1, mdBookTitle));
  EXPECT_EQ(Detail(2)->DataController()->GetFocusedRowIndex(), 1);
}

// An author expanded by the user and one of its books expanded to its notes;
// another program then adds a new first author, and the authors are
// refreshed: the author is expanded again and so is its book, each found by
// its key. A book the user collapsed stays collapsed.
TEST_P(DBMasterDetailViewTest, ARefreshKeepsTheExpandedBooksOfAnExpandedAuthor) {
  Db->Exec(
      "CREATE TABLE note (id INTEGER PRIMARY KEY AUTOINCREMENT, book_id INTEGER, text TEXT(20));"
      "INSERT INTO note (book_id, text) VALUES (4, '一'), (4, '二'), (5, '三');");
  TADOTable* NoteTable = nullptr;
  TuxGridDBTableView* Notes = NewView("tvNotes", AuthorTable->Connection(), "note",
                                      NoteTable);
  Notes->DataController()->SetDetailKeyFieldNames("book_id");
  Notes->DataController()->SetMasterKeyFieldNames("id");
  BooksLevel->Add()->SetGridView(Notes);
  Layout();
  ExpandByKey(2);
  ASSERT_EQ(AuthorId(2), 3);
  ASSERT_NE(Detail(2), nullptr);
  // book 4 expanded, book 5 expanded and collapsed again, by the keys
  Books->OptionsBehavior()->SetImmediateEditor(false);
  for (int Row : {0, 1}) {
    ClickAt(CellOf(Detail(2), Row, mdBookTitle));
    ASSERT_EQ(Grid->FocusedView(), Detail(2));
    Press(VK_ADD);
    Layout();
  }
  ClickAt(CellOf(Detail(2), 1, mdBookTitle));
  Press(VK_SUBTRACT);
  Layout();
  TuxCustomDataController* B = Detail(2)->DataController();
  ASSERT_EQ(B->GetValue(0, mdBookId).AsInteger(), 4);
  ASSERT_TRUE(B->GetDetailExpanded(0));
  ASSERT_FALSE(B->GetDetailExpanded(1));

  Db->Exec("INSERT INTO author (id, name) VALUES (0, '冰心');");
  AuthorTable->Refresh();
  Pump();
  Layout();
  TuxCustomDataController* M = Master->DataController();
  ASSERT_EQ(M->GetRecordCount(), 6);
  ASSERT_EQ(AuthorId(3), 3);
  EXPECT_FALSE(M->GetDetailExpanded(2));
  ASSERT_TRUE(M->GetDetailExpanded(3)) << "the author, by its key";
  ASSERT_NE(Detail(3), nullptr);
  TuxCustomDataController* After = Detail(3)->DataController();
  EXPECT_EQ(Shown(Detail(3)), BooksOf(3));
  std::vector<int> Expanded;
  for (int R = 0; R < After->GetRecordCount(); ++R)
    if (After->GetDetailExpanded(R)) Expanded.push_back(After->GetValue(R, mdBookId).AsInteger());
  EXPECT_EQ(Expanded, std::vector<int>{4}) << "the book expanded again, the one collapsed left so";
  // and it shows its notes, as the file holds them
  TuxCustomDataController* NotesOf4 = After->GetDetailController(0, 0);
  ASSERT_NE(NotesOf4, nullptr);
  std::vector<std::string> Shown4;
  for (int R = 0; R < NotesOf4->GetRowCount(); ++R)
    Shown4.push_back(AnsiToUtf8(VarToStr(NotesOf4->GetValue(NotesOf4->GetRowInfo(R).RecordIndex, 2))));
  EXPECT_EQ(Shown4, (std::vector<std::string>{"一", "二"}));
}

INSTANTIATE_TEST_SUITE_P(Sources, DBMasterDetailViewTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& I) { return I.param ? "Query" : "Table"; });

}  // namespace
