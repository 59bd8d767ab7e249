// The book form the data-entry tests share: a SQLite file of books and their
// chapters, a form with a grid whose root level shows the books, the chapters
// added as their detail level from the table or from a query per book, and
// the gestures and read-backs the tests use on it.
#pragma once
#include <gtest/gtest.h>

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
#include "framework/uxscrollbar.h"
#include "editors/uxdropdownedit.h"
#include "editors/uxpopupwindow.h"
#include "platform/controls/dlgscript.h"
#include "platform/controls/stdctrls.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/db/ado.h"
#include "platform/rtl/strings.h"

constexpr int kBfBooks = 600;  // chapters enough (over a thousand) that they are read when first needed

// Books (标题, 作者, 日期, 价格, 库存, 已读, 分类) and their one to three
// chapters each, the chapters stored in no particular order.
struct TBfBookFile : TSqliteTestFile {
  TBfBookFile() : TSqliteTestFile("pvbooks", "books.db") {
    Exec(
        "CREATE TABLE 书 (id INTEGER PRIMARY KEY, 标题 TEXT(60), 作者 TEXT(20), 日期 DATE, 价格 CURRENCY, "
        "库存 INTEGER, 已读 BOOLEAN, 分类 INTEGER);"
        "CREATE TABLE 章 (id INTEGER PRIMARY KEY, 书id INTEGER, 序号 INTEGER, 章名 TEXT(40));"
        "BEGIN;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(kBfBooks) +
        ") INSERT INTO 书 SELECT i, '书' || i, substr('鲁迅老舍巴金冰心', 1 + (i % 4) * 2, 2), "
        "date('2000-01-01', '+' || ((i * 37) % 9000) || ' days'), round(10 + ((i * 7919) % 9000) / 100.0, 2), "
        "(i * 13) % 500, i % 3 = 0, 1 + (i * 17) % 20 FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(kBfBooks) +
        "), k(j) AS (VALUES (1), (2), (3)) INSERT INTO 章 (书id, 序号, 章名) SELECT i, j, '第' || j || '章' "
        "FROM n, k WHERE j <= 1 + i % 3 ORDER BY (i * 7919 + j * 104729) % 1009;"
        "COMMIT;");
  }
};

enum { bfId, bfTitle, bfAuthor, bfDate, bfPrice, bfStock, bfRead, bfCategory };

class DBBookFormTest : public CtlTest {
 public:
  void FreeOnClose(TObject*, TCloseAction& Action) { Action = caFree; }
  // The form's Ctrl+E: the program expands book 5.
  void ExpandBookFiveOnCtrlE(TObject*, Word& Key, TShiftState Shift) {
    if (Key != 'E' || !Shift.Contains(ssCtrl)) return;
    DC()->ChangeDetailExpanding(DC()->GetRowInfo(RowOfBook(5)).RecordIndex, true);
    Key = 0;
  }

 protected:
  std::unique_ptr<TBfBookFile> Db;
  TForm* Form = nullptr;
  TADOConnection* Conn = nullptr;
  TuxGridControl* Grid = nullptr;
  TuxGridDBTableView* Books = nullptr;
  TuxGridDBTableView* Chapters = nullptr;
  TADOQuery* ChapterQuery = nullptr;

  void SetUp() override {
    CtlTest::SetUp();
    Db = std::make_unique<TBfBookFile>();
    InitDBGridUnits();
    Form = new TForm(nullptr, 0);
    Form->SetBounds(40, 40, 900, 460);
    Conn = NewObject<TADOConnection>(Form);
    Conn->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Db->File);
    Grid = NewObject<TuxGridControl>(Form);
    Grid->SetParent(Form);
    Grid->SetAlign(alClient);
    Books = NewView("tvBooks", Table("书"));
    Books->OptionsBehavior()->SetImmediateEditor(false);
    Grid->RootLevel()->Add()->SetGridView(Books);
  }
  void TearDown() override {
    delete Form;
    FinalizeDBGridUnits();
    Db.reset();
    CtlTest::TearDown();
  }

  static AnsiString A(const char* Utf8) { return Utf8ToAnsi(Utf8); }
  TADOTable* Table(const char* Utf8Name) {
    auto* T = NewObject<TADOTable>(Form);
    T->SetConnection(Conn);
    T->SetTableName(A(Utf8Name));
    return T;
  }
  TuxGridDBTableView* NewView(const char* Name, TCustomADODataSet* DataSet) {
    auto* Source = NewObject<TDataSource>(Form);
    Source->SetDataSet(DataSet);
    auto* V = NewObject<TuxGridDBTableView>(Form);
    V->SetName(Name);
    V->SetControl(Grid);
    V->OptionsView()->SetGroupByBox(false);
    DataSet->Open();
    V->DataController()->SetKeyFieldNames("id");
    V->DataController()->SetDataSource(Source);
    V->DataController()->CreateAllItems();
    return V;
  }
  // The chapters as the books' detail level: the table in the order of its
  // book key, or a query reopened for each book.
  void AddChapters(bool Query) {
    if (Query) {
      ChapterQuery = NewObject<TADOQuery>(Form);
      ChapterQuery->SetConnection(Conn);
      ChapterQuery->SQL()->SetText(A("SELECT id, 书id AS 书号, 序号, 章名 FROM 章 WHERE 书id = :书号 ORDER BY 序号"));
      ChapterQuery->Parameters()->ParamByName(A("书号"))->Value = 0;
      Chapters = NewView("tvChapters", ChapterQuery);
      Chapters->DataController()->DataModeController()->SetDetailInSQLMode(true);
      Chapters->DataController()->SetDetailKeyFieldNames(A("书号"));
    } else {
      TADOTable* T = Table("章");
      T->SetIndexFieldNames(A("书id;序号"));
      Chapters = NewView("tvChapters", T);
      Chapters->DataController()->SetDetailKeyFieldNames(A("书id"));
    }
    Chapters->DataController()->SetMasterKeyFieldNames("id");
    Grid->RootLevel()->Items(0)->Add()->SetGridView(Chapters);
  }
  void Show() {
    Form->Show();
    Pump();
  }

  TuxGridDBDataController* DC() const { return Books->DataController(); }
  TuxGridTableController* C() const { return static_cast<TuxGridTableController*>(Books->Controller()); }
  TuxGridSite* Site() const { return Books->Site(); }
  static bool Found(const TPoint& P) { return P.x >= 0; }

  void ClickOn(TuxCustomGridView* V, const TPoint& SiteP) { ClickScreenPoint(*hb, V->Site()->ClientToScreen(SiteP)); }
  static TPoint Middle(const TRect& R) { return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }
  // A point of the books' footer, on their site.
  TPoint FooterPoint() {
    return FindViewHit(Books, [](TuxCustomGridHitTest* H) {
      return dynamic_cast<TuxGridFooterCellHitTest*>(H) != nullptr;
    }, 2);
  }
  // A point inside the filter button of the column of view V bound to
  // Field, on V's site ({-1, -1}: none shown).
  static TPoint FilterButtonOf(TuxGridDBTableView* V, const char* Utf8Field) {
    TuxGridColumn* Column = V->GetColumnByFieldName(A(Utf8Field));
    const TPoint Corner = FindViewHit(V, [&](TuxCustomGridHitTest* H) {
      auto* F = dynamic_cast<TuxGridColumnHeaderFilterButtonHitTest*>(H);
      return F && F->GridView == V && F->Column == Column;
    }, 1);
    return Found(Corner) ? TPoint{Corner.x + 4, Corner.y + 4} : Corner;
  }
  // The filter list of view V when it is shown, else nil.
  static TuxGridFilterPopup* ShownFilterList(TuxGridDBTableView* V) {
    auto* C = static_cast<TuxGridTableController*>(V->Controller());
    auto* P = C->HasFilterPopup() ? static_cast<TuxGridFilterPopup*>(static_cast<TObject*>(C->FilterPopup())) : nullptr;
    return P && P->HandleAllocated() && IsWindowVisible(P->Handle()) ? P : nullptr;
  }
  // Lets the program run until the values of a shown filter list are read.
  void UntilRead(TuxGridFilterPopup* P) {
    for (int I = 0; I < 1000 && P->Building(); ++I) {
      hb->AdvanceClock(5);
      Pump();
    }
  }
  // Clicks the line of a shown filter list whose text is Utf8, once its
  // values are read.
  void PickInFilterList(TuxGridFilterPopup* P, const char* Utf8, HeadlessBackend::Button B = HeadlessBackend::Left) {
    UntilRead(P);
    TuxListBox* List = P->ListBox();
    int Line = -1;
    for (int I = 0; I < List->Items()->Count(); ++I)
      if (AnsiToUtf8(List->Items()->Get(I)) == Utf8) Line = I;
    ASSERT_GE(Line, 0) << Utf8;
    ClickScreenPoint(*hb, ListLinePoint(List, Line), B);
  }
  // Opens the filter list of V's column Utf8Field by its button and clicks its
  // line whose text is Utf8.
  void PickInColumnFilter(TuxGridDBTableView* V, const char* Utf8Field, const char* Utf8) {
    const TPoint Button = FilterButtonOf(V, Utf8Field);
    ASSERT_TRUE(Found(Button));
    ClickOn(V, Button);
    TuxGridFilterPopup* P = ShownFilterList(V);
    ASSERT_NE(P, nullptr);
    PickInFilterList(P, Utf8);
  }
  // A click on book Id's title, F2, End and Utf8 committed through the input
  // method: the title is being typed, not yet written.
  void TypeIntoTitle(int Id, const char* Utf8) {
    const TRect Title = CellBounds(Books, Books->Columns(bfTitle), RowOfBook(Id));
    ASSERT_GT(Title.right, Title.left);
    ClickOn(Books, Middle(Title));
    Press(VK_F2);
    Press(VK_END);
    hb->CommitText(Utf8);
    Pump();
  }
  void Press(unsigned Key, unsigned Modifiers = 0) {
    hb->Key(Key, Modifiers);
    Pump();
  }
  // The row of the books' view that shows book Id; -1 when none.
  int RowOfBook(int Id) {
    for (int R = 0; R < DC()->GetRowCount(); ++R)
      if (DC()->GetValue(DC()->GetRowInfo(R).RecordIndex, bfId).AsInteger() == Id) return R;
    return -1;
  }
  // The expand button of the row that shows book Id, on the site.
  TPoint ExpandButton(int Id) {
    const int Row = RowOfBook(Id);
    return FindViewHit(Books, [Row](TuxCustomGridHitTest* H) {
      auto* B = dynamic_cast<TuxGridExpandButtonHitTest*>(H);
      return B && B->GridRecord() && B->GridRecord()->Index == Row;
    }, 2);
  }
  bool Expanded(int Id) { return DC()->GetDetailExpanded(DC()->GetRowInfo(RowOfBook(Id)).RecordIndex); }
  // Clicks the book's expand button until the book is Expanded (or not).
  void SetExpanded(int Id, bool Expand) {
    ASSERT_GE(RowOfBook(Id), 0);
    if (Expanded(Id) == Expand) return;
    const TPoint B = ExpandButton(Id);
    ASSERT_TRUE(Found(B)) << "book " << Id << " shows no expand button";
    ClickOn(Books, B);
    ASSERT_EQ(Expanded(Id), Expand) << "book " << Id;
  }
  // Book Book expanded, a click on its first chapter's name, F2, End and
  // Utf8 committed through the input method, not posted: the chapter's id
  // and its name in the file before.
  void TypeIntoFirstChapter(int Book, const char* Utf8, std::string& Id, std::string& Before) {
    TypeIntoChapter(Book, 0, Utf8, Id, Before);
  }
  // The same on the chapter in row Row of the book's chapters.
  void TypeIntoChapter(int Book, int Row, const char* Utf8, std::string& Id, std::string& Before) {
    SetExpanded(Book, true);
    TuxGridDBTableView* D = DetailOf(Book);
    ASSERT_NE(D, nullptr);
    const TRect Cell = CellBounds(D, D->GetColumnByFieldName(A("章名")), Row);
    ASSERT_GT(Cell.right, Cell.left);
    ClickOn(D, TPoint{(Cell.left + Cell.right) / 2, (Cell.top + Cell.bottom) / 2});
    D = DetailOf(Book);  // a book's edit written by the click makes its chapters' view anew
    ASSERT_EQ(Grid->FocusedView(), D);
    const int Record = D->DataController()->GetRowInfo(Row).RecordIndex;
    Id = AnsiToUtf8(VarToStr(D->DataController()->GetValue(Record, D->GetColumnByFieldName("id")->Index())));
    Before = Db->Query("SELECT 章名 FROM 章 WHERE id = " + Id)[0][0];
    Press(VK_F2);
    ASSERT_TRUE(static_cast<TuxGridTableController*>(D->Controller())->EditingController()->IsEditing());
    Press(VK_END);
    hb->CommitText(Utf8);
    Pump();
  }
  // Where the focus is: "书 N" on book N, "章 N" on the chapter of id N.
  std::string FocusedRow() {
    auto* V = dynamic_cast<TuxGridDBTableView*>(Grid->FocusedView());
    if (!V) return "<no view>";
    TuxCustomDataController* D = V->DataController();
    const int Record = D->GetFocusedRecordIndex();
    if (Record < 0) return "<no row>";
    return (V == Books ? "书 " : "章 ") +
           AnsiToUtf8(VarToStr(D->GetValue(Record, V->GetColumnByFieldName("id")->Index())));
  }
  TuxGridDBTableView* DetailOf(int Id) {
    return dynamic_cast<TuxGridDBTableView*>(DC()->GetDetailDataController(DC()->GetRowInfo(RowOfBook(Id)).RecordIndex, 0));
  }
  // The chapters the detail of book Id shows, as "序号 章名" lines in its rows' order.
  std::vector<std::string> ShownChapters(int Id) {
    std::vector<std::string> R;
    TuxGridDBTableView* D = DetailOf(Id);
    if (!D) return {"<no detail>"};
    TuxCustomDataController* DD = D->DataController();
    const int No = D->GetColumnByFieldName(A("序号"))->Index(), Name = D->GetColumnByFieldName(A("章名"))->Index();
    for (int Row = 0; Row < DD->GetRowCount(); ++Row) {
      const int Rec = DD->GetRowInfo(Row).RecordIndex;
      R.push_back(AnsiToUtf8(VarToStr(DD->GetValue(Rec, No))) + " " + AnsiToUtf8(VarToStr(DD->GetValue(Rec, Name))));
    }
    return R;
  }
  // The cells of Table that differ between two read-backs of it (rows by
  // id, in the same order), as "table id column N: before -> after".
  static std::vector<std::string> CellChanges(const char* Table, const TSqlRows& Before, const TSqlRows& After) {
    std::vector<std::string> R;
    if (Before.size() != After.size()) R.push_back(std::string(Table) + ": rows added or removed");
    for (std::size_t I = 0; I < Before.size() && I < After.size(); ++I)
      for (std::size_t C = 0; C < Before[I].size() && C < After[I].size(); ++C)
        if (Before[I][C] != After[I][C])
          R.push_back(std::string(Table) + " " + Before[I][0] + " column " + std::to_string(C) + ": " + Before[I][C] +
                      " -> " + After[I][C]);
    return R;
  }
  std::vector<std::string> FileChapters(int Id) {
    std::vector<std::string> R;
    for (const auto& Row : Db->Query("SELECT 序号, 章名 FROM 章 WHERE 书id = " + std::to_string(Id) + " ORDER BY 序号"))
      R.push_back(Row[0] + " " + Row[1]);
    return R;
  }
  void ClickNavigator(int Index) {
    const TPoint P = NavigatorButtonPoint(Books, Index);
    ASSERT_TRUE(Found(P)) << "navigator button " << Index;
    ClickOn(Books, P);
  }
  // A point of the group-by box of view V, on its site ({-1, -1}: none shown).
  static TPoint GroupByBoxOf(TuxCustomGridView* V) {
    return FindViewHit(V, [V](TuxCustomGridHitTest* H) {
      auto* B = dynamic_cast<TuxGridGroupByBoxHitTest*>(H);
      return B && B->GridView == V;
    }, 2);
  }
  // The books grouped by their column Column, its header dragged into the
  // group-by box.
  void GroupBooksBy(int Column) {
    TuxGridColumn* Col = Books->Columns(Column);
    const TPoint Header = FindViewHit(Books, [this, Col](TuxCustomGridHitTest* H) {
      auto* C = dynamic_cast<TuxGridColumnHeaderHitTest*>(H);
      return C && C->GridView == Books && C->Column == Col;
    }, 2);
    const TPoint Box = GroupByBoxOf(Books);
    ASSERT_TRUE(Found(Header));
    ASSERT_TRUE(Found(Box));
    DragTo(Books->Site()->ClientToScreen(Header), Books->Site()->ClientToScreen(TPoint{Box.x + 40, Box.y}));
    ASSERT_EQ(Col->GroupIndex(), 0) << "the books are grouped";
  }


  // The bounds of the cell of Column in row Row of view V, on V's site; empty when not shown.
  static TRect CellBounds(TuxCustomGridView* V, TuxGridColumn* Column, int Row) {
    const TPoint P = FindViewHit(V, [V, Column, Row](TuxCustomGridHitTest* H) {
      auto* R = dynamic_cast<TuxGridRecordCellHitTest*>(H);
      return R && R->GridView == V && R->Item == Column && R->GridRecord() && R->GridRecord()->Index == Row &&
             !R->GridRecord()->IsNewItemRecord();
    }, 2);
    if (!Found(P)) return TRect{0, 0, 0, 0};
    return uxGridHitCell(V->ViewInfo()->GetHitTest(P.x, P.y))->Bounds;
  }
  // The pixels of a rectangle of a view's site as the screen shows them.
  std::vector<std::uint32_t> SiteArea(TuxCustomGridView* V, const TRect& R) {
    const TPoint TL = V->Site()->ClientToScreen({R.left, R.top});
    return hb->ComposeScreen(RECT{TL.x, TL.y, TL.x + R.right - R.left, TL.y + R.bottom - R.top});
  }
  // Where the text of a cell lies on the screen: its gaps to the cell's left
  // and right edges (pixels far lighter or darker than the cell's background,
  // which is taken at its left edge). {-1, -1} without such pixels.
  std::pair<int, int> TextGaps(TuxCustomGridView* V, TuxGridColumn* Column, int Row) {
    const TRect B = CellBounds(V, Column, Row);
    const int W = B.right - B.left, H = B.bottom - B.top;
    if (W <= 4 || H <= 4) return {-1, -1};
    const std::vector<std::uint32_t> Px = SiteArea(V, B);
    auto Gray = [](std::uint32_t P) { return int(((P >> 16) & 0xFF) + ((P >> 8) & 0xFF) + (P & 0xFF)) / 3; };
    const int Back = Gray(Px[std::size_t(H / 2 * W + 1)]);
    int MinX = W, MaxX = -1;
    for (int Y = 1; Y < H - 1; ++Y)
      for (int X = 1; X < W - 1; ++X)
        if (std::abs(Gray(Px[std::size_t(Y * W + X)]) - Back) > 0x90) {
          MinX = std::min(MinX, X);
          MaxX = std::max(MaxX, X);
        }
    if (MaxX < 0) return {-1, -1};
    return {MinX, W - 1 - MaxX};
  }
  // The pixels of the row of the books' view that shows book Id (its data
  // cells) in the colour of the selected row.
  int HighlightedPixels(int Id) {
    const int Row = RowOfBook(Id);
    int N = 0;
    const TColor Hl = TColor(ColorToRGB(clHighlight));
    const std::uint32_t Bgra = ((Hl & 0xFF) << 16) | (Hl & 0xFF00) | ((Hl >> 16) & 0xFF);
    for (int Col = bfAuthor; Col <= bfCategory; ++Col) {
      const TRect B = CellBounds(Books, Books->Columns(Col), Row);
      if (B.right <= B.left) continue;
      for (std::uint32_t P : SiteArea(Books, B)) N += (P & 0xFFFFFF) == Bgra;
    }
    return N;
  }
  // The pixels of the grid the step's own repaints left unlike a full repaint
  // (kept in the test's folder when they differ).
  int StaleScreenPixels(const std::string& Step) {
    return StaleGridPixels(*hb, Grid, Db->Dir + "/" + Step + "_full.png");
  }
};
