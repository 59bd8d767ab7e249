// Master rows and the details site: authors in a SQLite file shown by a
// master view whose rows expand into detail tabs (their books and their
// notes, two more tables keyed by the author), on a real grid control on the
// headless backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/data_init.h"
#include "editors/editors_init.h"
#include "framework/framework_init.h"
#include "framework/tests/uxstandintheme.h"
#include "framework/uxlookandfeel.h"
#include "framework/uxpainters.h"
#include "grid/grid_init.h"
#include "grid/uxgridcolumns.h"
#include "grid/uxgriddetails.h"
#include "grid/uxgridmasterrows.h"
#include "grid/uxgridrows.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxgridtablelayout.h"
#include "grid/uxgridtableview.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/classes/resources_init.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/db/ado.h"
#include "platform/db/sqlite_wrap.h"
#include "platform/gdi/tests/refimage.h"
#include "platform/rtl/strings.h"

namespace {

// The literals in the source are UTF-8, while captions and cell texts are AnsiStrings, so Chinese
// text passes through here before it reaches a control.
AnsiString MA(const char* Utf8) { return Utf8ToAnsi(Utf8); }

// A fresh folder of the test's own under the system's temporary folder, removed afterwards.
class TMasterDetailFolder {
 public:
  TMasterDetailFolder() {
    // mkdtemp replaces the six X characters in place, so the template has to be a writable string
    // that ends with them.
    std::string Template = (std::filesystem::temp_directory_path() / "pvmdXXXXXX").string();
    if (!mkdtemp(Template.data())) throw std::runtime_error("mkdtemp failed");
    FPath = Template;
  }
  ~TMasterDetailFolder() {
    // With an error code, remove_all reports a failure in E instead of throwing, which a
    // destructor must not do.
    std::error_code E;
    std::filesystem::remove_all(FPath, E);
  }
  std::string File(const std::string& Name) const { return FPath + "/" + Name; }

 private:
  std::string FPath;
};

// The authors' ids run from 1 to 6, so author N stands in master row N - 1. By id they have 3, 2,
// 1, 1, 1 and 2 books and 1, 2, 0, 1, 0 and 0 notes; the tests count on these numbers, for example
// when Down leaves the third book of author 1.
const char* const kMasterDetailSql =
    "CREATE TABLE author (id INTEGER PRIMARY KEY, name TEXT);"
    "CREATE TABLE book (id INTEGER PRIMARY KEY, author_id INTEGER, title TEXT);"
    "CREATE TABLE note (id INTEGER PRIMARY KEY, author_id INTEGER, body TEXT);"
    "INSERT INTO author VALUES (1, '鲁迅'), (2, '老舍'), (3, '巴金'), (4, '沈从文'), (5, '萧红'), (6, '茅盾');"
    "INSERT INTO book (author_id, title) VALUES (1, '呐喊'), (1, '彷徨'), (1, '野草'), (2, '骆驼祥子'),"
    " (2, '四世同堂'), (3, '家'), (4, '边城'), (5, '呼兰河传'), (6, '子夜'), (6, '林家铺子');"
    "INSERT INTO note (author_id, body) VALUES (1, '短篇为主'), (2, '京味'), (2, '话剧'), (4, '湘西');";

// SetUp builds a form with one grid, a master level and two detail levels, and loads the authors.
// Expanding a master row raises DetailExpanded, which fills the row's detail views through
// Children; the tests call the same Children for the texts they expect. Several tests call
// TearDown and SetUp again within a loop, so the pair has to be repeatable on one fixture object.
class MasterDetailTest : public CtlTest {
 protected:
  // The folder lives as long as the fixture object, longer than one SetUp and TearDown round. A
  // database left by an earlier round is therefore still there when SetUp runs again.
  TMasterDetailFolder Dir;
  TADOConnection* Conn = nullptr;
  TForm* Form = nullptr;
  TuxGridControl* Grid = nullptr;
  TuxGridTableView* Master = nullptr;
  TuxGridLevel *MasterLevel = nullptr, *BooksLevel = nullptr, *NotesLevel = nullptr;
  TuxGridColumn *AuthorId = nullptr, *AuthorName = nullptr;
  int Expansions = 0;
  TObject* Extra = nullptr;  // what a table case made for itself

  void SetUp() override {
    CtlTest::SetUp();
    static bool Resources = false;
    // The resources are set up once per process, whereas the libraries below are initialised on
    // every SetUp and finalised on every TearDown.
    if (!Resources) {
      Resources = true;
      InitResources();
    }
    // The order matters in both directions: TearDown finalises these five in exactly the reverse
    // order.
    InitFramework();
    InitData();
    InitPageControl();
    InitEditors();
    InitGrid();
    std::filesystem::remove(Dir.File("authors.db"));  // a case that starts again starts afresh
    pvsql::Db::Create(Dir.File("authors.db"))->Exec(kMasterDetailSql);
    Conn = new TADOConnection(nullptr);
    // The string has the form used for a Jet database, but its Data Source is the SQLite file
    // created just above.
    Conn->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Password=\"\";User ID=Admin;Data Source=" +
                              Dir.File("authors.db"));
    Conn->Open();

    Form = new TForm(nullptr, 0);
    Form->SetBounds(50, 50, 520, 420);
    Grid = NewObject<TuxGridControl>(Form);
    Grid->SetBounds(0, 0, 480, 380);
    Grid->SetParent(Form);
    Master = NewView();
    MasterLevel = Grid->RootLevel()->Add();
    MasterLevel->SetGridView(Master);
    AuthorId = AddColumn(Master, "编号", 60);
    AuthorId->DataBinding()->SetValueType("TuxIntegerValueType");
    AuthorName = AddColumn(Master, "作者", 120);
    // The order of these two calls fixes the relation numbers: books are relation 0 and notes
    // relation 1, which Children depends on. The ampersands make Alt+B and Alt+N the keys of the
    // tabs.
    BooksLevel = AddDetail("书目(&B)", "书名");
    NotesLevel = AddDetail("笔记(&N)", "内容");
    MasterLevel->Options()->SetDetailTabsPosition(dtpTop);
    // The handler is attached before any row can be expanded; a row expanded earlier would show
    // empty details.
    Master->DataController()->OnDetailExpanded = TuxDataDetailExpandedEvent(this, &MasterDetailTest::DetailExpanded);
    FillMaster();
    Form->Show();
    Pump();
    Layout();
  }
  void TearDown() override {
    // The form goes first and takes the grid and views it owns with it, while the connection and
    // the libraries still exist. The pointers are cleared because a test may delete the form
    // itself, and deleting null does nothing.
    delete Form;
    Form = nullptr;
    delete Conn;
    Conn = nullptr;
    FinalizeGrid();
    FinalizeEditors();
    FinalizePageControl();
    FinalizeData();
    FinalizeFramework();
    CtlTest::TearDown();
  }

  // Used for the master view and for the views of detail levels alike. The view belongs to the
  // form and is tied to the grid through SetControl; the group box is switched off so that it
  // takes no room above the rows.
  TuxGridTableView* NewView() {
    auto* V = NewObject<TuxGridTableView>(Form);
    V->SetControl(Grid);
    V->OptionsView()->SetGroupByBox(false);
    return V;
  }
  static TuxGridColumn* AddColumn(TuxGridTableView* V, const char* Caption, int Width) {
    TuxGridColumn* C = V->CreateColumn();
    C->SetCaption(MA(Caption));
    C->SetPropertiesClassName("TuxTextEditProperties");
    C->SetWidth(Width);
    return C;
  }
  // The view given to a detail level serves as a pattern. An expanded row shows a clone of it that
  // holds the row's own records, so tests recognise a detail by its PatternGridView and not by
  // comparing it with this view. Its single column has index 0, where DetailExpanded writes the
  // texts.
  TuxGridLevel* AddDetail(const char* Caption, const char* ColumnCaption) {
    TuxGridLevel* L = MasterLevel->Add();
    L->SetCaption(MA(Caption));
    TuxGridTableView* V = NewView();
    AddColumn(V, ColumnCaption, 150);
    L->SetGridView(V);
    return L;
  }

  // Rows of a query, each as its column texts.
  std::vector<std::vector<AnsiString>> Select(const std::string& Sql) {
    TADOQuery Q(nullptr);
    Q.SetConnection(Conn);
    Q.SQL()->SetText(Sql);
    Q.Open();
    std::vector<std::vector<AnsiString>> Rows;
    for (Q.First(); !Q.Eof(); Q.Next()) {
      std::vector<AnsiString> Row;
      // Numbers become text here as well, so FillMaster turns the id back into an integer before
      // storing it.
      for (int I = 0; I < Q.FieldCount(); ++I) Row.push_back(Q.Fields()->Fields(I)->AsString());
      Rows.push_back(Row);
    }
    Q.Close();
    return Rows;
  }
  void FillMaster() {
    TuxCustomDataController* D = Master->DataController();
    // The records are added between BeginUpdate and EndUpdate, so the view takes in the whole load
    // as one change.
    D->BeginUpdate();
    for (const auto& Row : Select("SELECT id, name FROM author")) {
      const int I = D->AppendRecord();
      // The id is stored as an integer to match the value type set on its column; DetailExpanded
      // reads it back with AsInteger to find the author's rows.
      D->SetValue(I, AuthorId->Index(), std::stoi(Row[0]));
      D->SetValue(I, AuthorName->Index(), Row[1]);
    }
    D->EndUpdate();
  }
  // The detail rows of an author: titles of the books, or bodies of the notes.
  std::vector<AnsiString> Children(int Relation, int Id) {
    // Relation is the position of the detail level under the master level: 0 reads books and any
    // other value reads notes. Children(0, 2) gives 骆驼祥子 and 四世同堂, while Children(1, 3) is empty
    // because author 3 has no notes.
    const std::string Sql = Relation == 0
                                ? "SELECT title FROM book WHERE author_id = " + std::to_string(Id)
                                : "SELECT body FROM note WHERE author_id = " + std::to_string(Id);
    std::vector<AnsiString> Result;
    for (const auto& Row : Select(Sql)) Result.push_back(Row[0]);
    return Result;
  }
  // Each detail view of an expanded author takes that author's rows of its table.
  void DetailExpanded(TuxCustomDataController* D, int RecordIndex) {
    ++Expansions;
    // The author is found by the id stored in the record, not by the record's position.
    const int Id = D->GetValue(RecordIndex, AuthorId->Index()).AsInteger();
    for (int R = 0; R < D->Relations()->GetCount(); ++R) {
      auto* V = dynamic_cast<TuxCustomGridView*>(D->GetDetailDataController(RecordIndex, R));
      // A detail that already has records is left alone. Without this check, collapsing author 1
      // and expanding him again would append his three books a second time and show six.
      if (!V || V->DataController()->GetRecordCount() > 0) continue;
      TuxCustomDataController* DD = V->DataController();
      DD->BeginUpdate();
      // AppendRecord returns the index of the new record, which goes straight into SetValue as the
      // row to write.
      for (const AnsiString& T : Children(R, Id)) DD->SetValue(DD->AppendRecord(), 0, T);
      DD->EndUpdate();
    }
  }

  void Layout() {
    // SizeChanged makes the grid work out its view infos anew, and the site is then invalidated
    // and painted at once, so that geometry and pixels are both current on return. Row and site
    // view infos obtained before a Layout should be fetched again after it.
    Grid->SizeChanged();
    Pump();
    if (Master->Site()) {
      Master->Site()->Invalidate();
      UpdateWindow(Master->Site()->Handle());
    }
    Pump();
  }
  TuxGridTableViewInfo* VI() const { return dynamic_cast<TuxGridTableViewInfo*>(Master->ViewInfo()); }
  TuxGridRowsViewInfo* Rows() const { return VI() ? VI()->RowsViewInfo() : nullptr; }
  TuxGridMasterDataRowViewInfo* MasterRow(int I) const {
    // Null stands for several cases: no table view info, an index outside the rows laid out at the
    // moment, or a row that is not a master data row. Record, by contrast, looks the row up in the
    // view data, whether or not it is laid out.
    return Rows() && I >= 0 && I < Rows()->Count() ? dynamic_cast<TuxGridMasterDataRowViewInfo*>(Rows()->Rows(I))
                                                   : nullptr;
  }
  TuxGridMasterDataRow* Record(int I) const {
    return dynamic_cast<TuxGridMasterDataRow*>(Master->ViewData()->Rows(I));
  }
  // The texts of the first column of a view's records.
  static std::vector<AnsiString> Texts(TuxCustomGridView* V) {
    std::vector<AnsiString> Result;
    TuxCustomDataController* D = V->DataController();
    // The loop runs over the controller's rows and takes their display texts, so the result has
    // the order and form in which the view presents them.
    for (int I = 0; I < D->GetRowCount(); ++I) Result.push_back(D->GetDisplayText(I, 0));
    return Result;
  }
  TPoint SiteCentre(const TRect& R) const {
    // View info rectangles are relative to the master's site, while the backend's mouse takes
    // screen coordinates. The rectangle must therefore come from the master view; one from a
    // detail view would be converted with the wrong origin.
    return Master->Site()->ClientToScreen(TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2});
  }
  void FocusMasterRow(int I) {
    // The site takes the keyboard before the row is focused. After a visit to a detail view, the
    // next key would otherwise go to the detail's window and not to this row.
    Master->Site()->SetFocus();
    Master->DataController()->ChangeFocusedRowIndex(I);
    Pump();
  }
};

// ---------------------------------------------------------------------------
// collapsed master rows

TEST_F(MasterDetailTest, ACollapsedMasterRowIsADataRowWithAnExpandButtonInItsExtraIndent) {
  ASSERT_TRUE(Master->IsMaster());
  TuxGridMasterDataRowViewInfo* Row = MasterRow(0);
  ASSERT_NE(Row, nullptr);
  EXPECT_EQ(Row->Bounds.bottom - Row->Bounds.top, Rows()->DataRowHeight());
  EXPECT_FALSE(Row->DetailsSiteVisible());
  const int Indent = VI()->LevelIndent();
  // The cells start one indent in; the button sits 3 pixels into that indent.
  EXPECT_EQ(Row->CellsAreaBounds().left, Row->Bounds.left + Indent);
  EXPECT_EQ(Row->ExpandButtonBounds.left, Row->Bounds.left + 3);
  EXPECT_EQ(Row->ExpandButtonCellViewInfo()->Bounds.right, Row->Bounds.left + Indent);
  EXPECT_EQ(Row->ExpandButtonCellViewInfo()->Bounds.bottom, Row->Bounds.bottom);
}

// ---------------------------------------------------------------------------
// expanding and collapsing

TEST_F(MasterDetailTest, AnExpandedRowShowsItsAuthorsBooksInTheFirstTab) {
  FocusMasterRow(0);
  hb->Key(VK_ADD);
  Pump();
  Layout();
  ASSERT_TRUE(Record(0)->GetExpanded());
  TuxGridMasterDataRowViewInfo* Row = MasterRow(0);
  ASSERT_NE(Row, nullptr);
  ASSERT_TRUE(Row->DetailsSiteVisible());
  TuxGridDetailsSiteViewInfo* Site = Row->DetailsSiteViewInfo();
  ASSERT_NE(Site->TabsViewInfo(), nullptr);
  ASSERT_EQ(Site->TabsViewInfo()->Count(), 2);
  EXPECT_EQ(Site->GetActiveLevel(), BooksLevel);
  TuxCustomGridView* Detail = Site->ActiveGridView();
  ASSERT_NE(Detail, nullptr);
  // The view on show is a clone, so it is checked through its pattern and its master record. Row 0
  // is the author with id 1, hence the expected texts Children(0, 1).
  EXPECT_EQ(Detail->PatternGridView(), BooksLevel->GridView());
  EXPECT_EQ(Detail->MasterRecordIndex(), 0);
  EXPECT_EQ(Texts(Detail), Children(0, 1));
  // The detail's window lies in the master's, in the site's client area below the cells.
  ASSERT_NE(Detail->Site(), nullptr);
  EXPECT_EQ(Detail->Site()->Parent(), Master->Site());
  EXPECT_TRUE(Detail->Site()->Visible());
  TRect Client;
  Site->GetClientBounds(Client);
  // The detail's window has the master's site as parent, so its bounds and the client area share
  // the same coordinates and can be compared directly.
  EXPECT_EQ(Detail->Site()->BoundsRect(), Client);
  EXPECT_GE(Client.top, Row->CellsAreaBounds().bottom);
  // The row grows by the details area; the next row follows it.
  EXPECT_EQ(Row->Bounds.bottom - Row->Bounds.top,
            Rows()->DataRowHeight() + Row->DetailsAreaHeight());
  ASSERT_NE(MasterRow(1), nullptr);
  EXPECT_EQ(MasterRow(1)->Bounds.top, Row->Bounds.bottom);
  // The expand button cell runs down beside the details.
  EXPECT_EQ(Row->ExpandButtonCellViewInfo()->Bounds.bottom, Row->DetailsAreaViewInfo()->Bounds.bottom);

  // Minus collapses, and the detail's window leaves the master.
  FocusMasterRow(0);
  hb->Key(VK_SUBTRACT);
  Pump();
  Layout();
  EXPECT_FALSE(Record(0)->GetExpanded());
  EXPECT_FALSE(MasterRow(0)->DetailsSiteVisible());
  EXPECT_EQ(MasterRow(0)->Bounds.bottom - MasterRow(0)->Bounds.top, Rows()->DataRowHeight());
}

TEST_F(MasterDetailTest, TheExpandButtonExpandsAndCollapsesByMouse) {
  // The first pass expands the row and the second collapses it with the same button. The row is
  // looked up again in each pass, because the Layout at the end of the pass before has rebuilt the
  // view infos.
  for (bool Expanded : {true, false}) {
    TuxGridMasterDataRowViewInfo* Row = MasterRow(1);
    ASSERT_NE(Row, nullptr);
    const TPoint P = SiteCentre(Row->ExpandButtonBounds);
    hb->Click(P.x, P.y);
    Pump();
    Layout();
    EXPECT_EQ(Record(1)->GetExpanded(), Expanded);
    ASSERT_NE(MasterRow(1), nullptr);
    EXPECT_EQ(MasterRow(1)->DetailsSiteVisible(), Expanded);
    if (Expanded) {
      EXPECT_EQ(Texts(MasterRow(1)->DetailsSiteViewInfo()->ActiveGridView()), Children(0, 2));
    }
  }
  // A double click on the button toggles twice; the rows are laid out anew under each press.
  const TPoint P = SiteCentre(MasterRow(3)->ExpandButtonBounds);
  // Two toggles cancel each other, so the row ends up collapsed. A double click counted as one
  // toggle would leave it expanded.
  hb->DoubleClick(P.x, P.y);
  Pump();
  Layout();
  EXPECT_FALSE(Record(3)->GetExpanded());
  ASSERT_NE(MasterRow(3), nullptr);
  EXPECT_FALSE(MasterRow(3)->DetailsSiteVisible());
}

TEST_F(MasterDetailTest, WithoutButtonsForEmptyDetailsARowWithoutChildrenHasNoButton) {
  // Author 3 has books: its detail is made (and filled) once it was expanded.
  Master->DataController()->ChangeDetailExpanding(2, true);
  // The detail keeps its records after the collapse, and this is what makes row 2 expandable
  // below. Row 1 has books in the database too, but it was not expanded, so its detail holds no
  // records yet.
  Master->DataController()->ChangeDetailExpanding(2, false);
  Master->OptionsView()->SetExpandButtonsForEmptyDetails(false);
  Layout();
  EXPECT_TRUE(Record(2)->GetExpandable());
  EXPECT_FALSE(Record(1)->GetExpandable()) << "no detail records known for this author";
  TuxGridMasterDataRowViewInfo* Row = MasterRow(1);
  ASSERT_NE(Row, nullptr);
  const TRect Area = Row->ExpandButtonAreaBounds();
  // Row 1 shows no button, so the point is taken from the area where one would be. The same
  // question asked at the button of row 2 has to answer 108, which shows that the code checked
  // here is the one a button gives.
  TuxCustomGridHitTest* H = VI()->GetHitTest(TPoint{(Area.left + Area.right) / 2, (Area.top + Area.bottom) / 2});
  ASSERT_NE(H, nullptr);
  EXPECT_NE(H->GetHitTestCode(), 108);
  ASSERT_NE(MasterRow(2), nullptr);
  const TRect Button = MasterRow(2)->ExpandButtonBounds;
  H = VI()->GetHitTest(TPoint{(Button.left + Button.right) / 2, (Button.top + Button.bottom) / 2});
  ASSERT_NE(H, nullptr);
  EXPECT_EQ(H->GetHitTestCode(), 108);
}

// ---------------------------------------------------------------------------
// tabs

TEST_F(MasterDetailTest, ClickingATabShowsThatLevelsDetailWithoutMovingTheFocus) {
  Master->DataController()->ChangeDetailExpanding(1, true);
  // The master has the focus before the click; the last check of the test needs this to show that
  // the click on the tab leaves it there.
  FocusMasterRow(1);
  Layout();
  TuxGridDetailsSiteViewInfo* Site = MasterRow(1)->DetailsSiteViewInfo();
  TuxCustomGridView* Books = Site->ActiveGridView();
  ASSERT_NE(Books, nullptr);
  TuxCustomGridDetailsSiteTabViewInfo* NotesTab = Site->TabsViewInfo()->Items(1);
  EXPECT_EQ(NotesTab->Level(), NotesLevel);
  EXPECT_FALSE(NotesTab->IsActive());
  const TPoint P = SiteCentre(NotesTab->Bounds);
  hb->Click(P.x, P.y);
  Pump();
  Layout();
  EXPECT_EQ(Record(1)->ActiveDetailLevel(), NotesLevel);
  // The site is fetched again after the Layout. Books is still the view from before the click, and
  // the check on its window below needs that older pointer.
  Site = MasterRow(1)->DetailsSiteViewInfo();
  TuxCustomGridView* Notes = Site->ActiveGridView();
  ASSERT_NE(Notes, nullptr);
  EXPECT_EQ(Notes->PatternGridView(), NotesLevel->GridView());
  EXPECT_EQ(Texts(Notes), Children(1, 2));
  EXPECT_TRUE(Site->TabsViewInfo()->Items(1)->IsActive());
  // The books' window is out of sight; the notes' stands where it stood.
  EXPECT_TRUE(Books->Site() == nullptr || Books->Site()->Parent() == nullptr || Books->Site()->Left() >= 30000);
  EXPECT_EQ(Notes->Site()->Parent(), Master->Site());
  EXPECT_EQ(Grid->FocusedView(), Master);
}

TEST_F(MasterDetailTest, ATabsAcceleratorActivatesItsLevelAndFocusesTheDetail) {
  Master->DataController()->ChangeDetailExpanding(0, true);
  FocusMasterRow(0);
  Layout();
  // The tab letters work while the site shows its accelerators, so this has to hold before Alt+N
  // is sent. The letter comes from the ampersand in the level's caption.
  ASSERT_TRUE(MasterRow(0)->DetailsSiteViewInfo()->ShowsAccelerators());
  hb->Key('N', HeadlessBackend::Alt);
  Pump();
  Layout();
  EXPECT_EQ(Record(0)->ActiveDetailLevel(), NotesLevel);
  TuxCustomGridView* Notes = MasterRow(0)->DetailsSiteViewInfo()->ActiveGridView();
  ASSERT_NE(Notes, nullptr);
  // The key moves the focus into the detail, unlike a click on the tab, which leaves it in the
  // master. The next key, Alt+B, therefore starts from the notes' window and still has to reach
  // the tabs of the master row.
  EXPECT_EQ(Grid->FocusedView(), Notes);
  // Back to the books by their key, pressed in the notes.
  hb->Key('B', HeadlessBackend::Alt);
  Pump();
  Layout();
  EXPECT_EQ(Record(0)->ActiveDetailLevel(), BooksLevel);
}

// ---------------------------------------------------------------------------
// the details site's measures

// A site over a level with no record behind it: the detail view, the active
// level and the limits are the test's; its look-and-feel painter draws
// tabs with no border.
class TTestDetailsSite : public TuxCustomGridDetailsSiteViewInfo {
 public:
  TTestDetailsSite(TuxGridLevel* ALevel, TuxCanvas* ACanvas) : TuxCustomGridDetailsSiteViewInfo(ALevel), Canvas(ACanvas) {}
  TuxCanvas* Canvas;
  TuxGridLevel* Active = nullptr;
  // A MinWidth below zero hands the question to the inherited GetMinWidth; zero or more replaces
  // its answer.
  int MaxHeight = 500, MaxWidth = 300, MinWidth = -1;
  int GetMinWidth() override { return MinWidth >= 0 ? MinWidth : TuxCustomGridDetailsSiteViewInfo::GetMinWidth(); }
  TuxCanvas* GetCanvas() override { return Canvas; }
  TuxLookAndFeelPainterClass GetLookAndFeelPainter() override {
    // The painter is static because its address is returned and has to stay valid after the call.
    static const TuxCustomLookAndFeelPainter NoBorders;
    return &NoBorders;
  }
  TuxCustomGridRecord* GetMasterRecord() override { return nullptr; }
  int GetMaxHeight() override { return MaxHeight; }
  int GetMaxWidth() override { return MaxWidth; }
  // With no detail view the site falls back on the size of its empty area, which lets the tests
  // expect fixed numbers.
  TuxCustomGridView* GetDetailView() override { return nullptr; }
  TuxGridLevel* GetActiveLevel() override { return Active; }
  void InitTabHitTest(TuxGridDetailsSiteTabHitTest*) override {}
  // The new level is merely stored, so a test can read in Active what a mouse press on a tab has
  // asked for.
  void ActiveLevelChanged(TuxGridLevel* ALevel, bool) override { Active = ALevel; }
};

TEST_F(MasterDetailTest, LeftTabsAreAsWideAsTheWidestCaptionAndTheSiteAtLeastAsHigh) {
  MasterLevel->Options()->SetDetailTabsPosition(dtpLeft);
  TuxCanvas* C = Master->ViewInfo()->Canvas();
  auto* Site = NewObject<TTestDetailsSite>(MasterLevel, C);
  Site->Active = BooksLevel;
  ASSERT_NE(Site->TabsViewInfo(), nullptr);
  ASSERT_EQ(Site->TabsViewInfo()->Count(), 2);
  // TextWidth measures with the font currently selected in the canvas, so the grid's font is set
  // first; otherwise Widest could be measured in a different font from the one the tabs use.
  C->SetFont(Grid->Font());
  const int Widest = std::max(C->TextWidth(BooksLevel->Caption()), C->TextWidth(NotesLevel->Caption()));
  Site->Calculate(0, 0);
  TuxCustomGridDetailsSiteTabsViewInfo* Tabs = Site->TabsViewInfo();
  // The fixed parts add up to 22, so a widest caption of 40 pixels gives tabs 62 wide. The 3 is
  // the offset by which an inactive tab stands back, as the left edges 2 and 5 below show.
  EXPECT_EQ(Tabs->Width(), Widest + 14 + 3 + 5);
  EXPECT_EQ(Tabs->Bounds.right - Tabs->Bounds.left, Tabs->Width());
  EXPECT_GE(Site->Height(), Tabs->Height());
  // The active tab reaches the root; the other one stands back by the offset.
  EXPECT_EQ(Tabs->Items(0)->Bounds.left, 2);
  EXPECT_EQ(Tabs->Items(1)->Bounds.left, 2 + 3);
  EXPECT_EQ(Tabs->Items(1)->Bounds.top, Tabs->Items(0)->Bounds.bottom);
  EXPECT_EQ(Site->Width(), 300) << "the site takes the full width it is given";
  // Without a detail view the client is the empty area, inside the frame right of the tabs.
  Site->MinWidth = 0;
  // MinWidth is now 0, so the inherited minimum no longer widens the site and the client shrinks
  // to the 200 by 100 empty area.
  Site->Calculate(0, 0);
  TRect Client;
  Site->GetClientBounds(Client);
  EXPECT_EQ(Client.right - Client.left, 200);
  EXPECT_EQ(Client.left, Tabs->Width() + 1);
  // The client grows when the tabs are higher than the empty area, less one frame pixel at the top
  // and one at the bottom. Tabs 130 high give a client of 128; tabs 80 high leave it at 100.
  EXPECT_EQ(Client.bottom - Client.top, std::max(100, Tabs->Height() - 2));
  // A click on a tab makes its level active.
  TuxCustomGridHitTest* H = Site->GetHitTest(TPoint{(Tabs->Items(1)->Bounds.left + Tabs->Items(1)->Bounds.right) / 2,
                                                    Tabs->Items(1)->Bounds.top + 2});
  ASSERT_NE(H, nullptr);
  EXPECT_EQ(H->GetHitTestCode(), 50);
  // The cast relies on the hit test code checked just before, which marks the hit as one on a tab.
  EXPECT_EQ(static_cast<TuxGridDetailsSiteTabHitTest*>(H)->Level, NotesLevel);
  EXPECT_TRUE(Tabs->Items(1)->MouseDown(H, mbLeft, TShiftState()));
  EXPECT_EQ(Site->Active, NotesLevel);
  // The test made this site itself and gave it no owner, so it has to free it.
  Site->Free();
}

TEST_F(MasterDetailTest, WithoutTabsTheClientIsTheBoundsLessTheFrame) {
  MasterLevel->Options()->SetDetailTabsPosition(dtpNone);
  MasterLevel->Options()->SetDetailFrameWidth(3);
  auto* Site = NewObject<TTestDetailsSite>(MasterLevel, Master->ViewInfo()->Canvas());
  EXPECT_EQ(Site->TabsViewInfo(), nullptr);
  Site->MaxWidth = 150;
  Site->Calculate(10, 20);
  // From the left edge at 10 the allowed width of 150 leads to 160. The height is the empty area's
  // 100 plus a frame of 3 above and below, so the bottom is 20 + 106 = 126. Taking 3 off every
  // side leaves the client at 13, 23, 157, 123.
  EXPECT_EQ(Site->Bounds, (TRect{10, 20, 160, 20 + 100 + 6}));
  TRect Client;
  Site->GetClientBounds(Client);
  EXPECT_EQ(Client, (TRect{13, 23, 157, 123}));
  EXPECT_TRUE(Site->GetFullyVisible());
  // A limit below the empty area cuts the site.
  Site->MaxHeight = 50;
  // The site would need 106 pixels, the empty area and its frame, but the limit of 50 wins.
  EXPECT_EQ(Site->CalculateHeight(), 50);
  Site->Free();
}

TEST_F(MasterDetailTest, ADetailHigherThanTheLevelAllowsTakesExactlyTheMaximumHeight) {
  // Author 1 is used because three books need more than 60 pixels. The site is then cut to exactly
  // 60, while GetNormalHeight still reports the height it would like to have.
  MasterLevel->SetMaxDetailHeight(60);
  Master->DataController()->ChangeDetailExpanding(0, true);
  Layout();
  TuxGridDetailsSiteViewInfo* Site = MasterRow(0)->DetailsSiteViewInfo();
  ASSERT_TRUE(MasterRow(0)->DetailsSiteVisible());
  EXPECT_FALSE(Site->GetFullyVisible());
  EXPECT_EQ(Site->Height(), 60);
  EXPECT_GT(Site->GetNormalHeight(), 60);
  // Without the limit the three books fit.
  MasterLevel->SetMaxDetailHeight(0);
  // A maximum of 0 means no limit, so the same details now get their full height and the site
  // counts as fully visible.
  Layout();
  EXPECT_TRUE(MasterRow(0)->DetailsSiteViewInfo()->GetFullyVisible());
  EXPECT_GT(MasterRow(0)->DetailsSiteViewInfo()->Height(), 60);
}

TEST_F(MasterDetailTest, AnExpandedRowWhoseDetailsDoNotFitBelowStartsTheNextPage) {
  Grid->SetBounds(0, 0, 480, 130);
  Master->DataController()->ChangeDetailExpanding(2, true);
  Layout();
  TuxGridMasterDataRowViewInfo* Row = MasterRow(2);
  ASSERT_NE(Row, nullptr);
  ASSERT_TRUE(Row->DetailsSiteVisible());
  ASSERT_FALSE(Row->DetailsSiteViewInfo()->GetFullyVisible());
  // VisibleCount leaves out a row whose details are cut off at the bottom. Rows 0 and 1 fit whole,
  // so the count is 2 although row 2 has been laid out and has a view info.
  EXPECT_EQ(Rows()->VisibleCount, 2) << "the expanded row is not on this page";
  // As the top row it shows as much of its details as fits, and counts.
  Master->DataController()->ChangeDetailExpanding(2, false);
  Master->DataController()->ChangeDetailExpanding(0, true);
  Layout();
  Row = MasterRow(0);
  ASSERT_TRUE(Row->DetailsSiteVisible());
  EXPECT_FALSE(Row->DetailsSiteViewInfo()->GetFullyVisible());
  // The top row is the exception: it counts even when cut off. By the rule for lower rows the
  // count would be 0 here, and the page would hold no row at all.
  EXPECT_EQ(Rows()->VisibleCount, 1);
  EXPECT_EQ(Row->Bounds.bottom, Rows()->ContentBounds.bottom) << "the details fill the rest of the rows area";
}

// ---------------------------------------------------------------------------
// pictures

// The site's picture, W × H from (X, Y).
TRawImage SiteShot(TuxGridSite* Site, HeadlessBackend* Hb, int W, int H, int X = 0, int Y = 0) {
  // The picture is taken from the composed screen and not from the site's own painting, so the
  // windows of detail views lying in the site are part of it. That is why the origin is converted
  // to screen coordinates first.
  const TPoint O = Site->ClientToScreen(TPoint{X, Y});
  RECT R{O.x, O.y, O.x + W, O.y + H};
  TRawImage S{};
  S.Width = W;
  S.Height = H;
  S.Pixels = Hb->ComposeScreen(R);
  return S;
}

TEST_F(MasterDetailTest, DetailTabsOnTopAndOnTheLeftInEachLookAndFeel) {
  Grid->SetBounds(0, 0, 400, 260);
  Master->DataController()->ChangeDetailExpanding(0, true);
  // The focus is on row 1, so the expanded row 0 is pictured without it.
  FocusMasterRow(1);
  const struct {
    TuxLookAndFeelKind Kind;
    const char* Name;
  } Kinds[] = {{lfFlat, "flat"}, {lfStandard, "standard"}, {lfUltraFlat, "ultraflat"}, {lfOffice11, "office11"}};
  const struct {
    TuxGridDetailTabsPosition Position;
    const char* Name;
  } Positions[] = {{dtpTop, "top"}, {dtpLeft, "left"}};
  // Two positions and four looks make eight pictures, named like details_top_flat or
  // details_left_office11. A picture that differs is reported and the loop goes on to the others.
  for (const auto& P : Positions)
    for (const auto& K : Kinds) {
      Grid->LookAndFeel()->SetKind(K.Kind);
      MasterLevel->Options()->SetDetailTabsPosition(P.Position);
      Layout();
      TuxGridMasterDataRowViewInfo* Row = MasterRow(0);
      ASSERT_NE(Row, nullptr);
      ASSERT_TRUE(Row->DetailsSiteVisible());
      const TRect B = Row->Bounds;
      const std::string Name = std::string("details_") + P.Name + "_" + K.Name;
      // The shot begins at the top of row 0 and reaches 8 pixels past its bottom, so the border
      // between the details and the next row is included.
      EXPECT_TRUE(MatchesReference(SiteShot(Master->Site(), hb, 400, B.bottom - B.top + 8, 0, B.top), "grid/tests/ref",
                                   Name))
          << Name;
    }
}

// ---------------------------------------------------------------------------
// closing

TEST_F(MasterDetailTest, ClosingTheFormWithAnExpandedRowFreesEverything) {
  Master->DataController()->ChangeDetailExpanding(0, true);
  Master->DataController()->ChangeDetailExpanding(1, true);
  FocusMasterRow(1);
  Layout();
  ASSERT_TRUE(MasterRow(0)->DetailsSiteVisible());
  TuxCustomGridView* Detail = MasterRow(1)->DetailsSiteViewInfo()->ActiveGridView();
  ASSERT_NE(Detail, nullptr);
  // The form is deleted while a detail view has the focus and two rows are expanded, so the
  // focused view goes away together with its master and its grid.
  Detail->SetFocused(true);
  Pump();
  delete Form;
  // Cleared so that TearDown does not delete the form again. The Pump after it lets messages still
  // waiting in the queue run once the windows are gone.
  Form = nullptr;
  Pump();
}

// ---------------------------------------------------------------------------
// views and levels that go in their own events

namespace lifetime {

// A key handler of the master's site that frees the master view or the whole
// grid while the key is being handled.
struct TFreeingHandler : public TObject {
  TuxCustomGridView* View = nullptr;
  TuxGridControl* Grid = nullptr;
  int Calls = 0;
  void Free() {
    ++Calls;
    if (View) {
      // The pointer is copied and cleared before the object is freed. If freeing it led back into
      // a handler, that call would find nothing left to free and would merely raise Calls, which
      // the test expects to be 1.
      TuxCustomGridView* V = View;
      View = nullptr;
      V->Free();
    } else if (Grid) {
      TuxGridControl* G = Grid;
      Grid = nullptr;
      delete G;
    }
  }
  void KeyDown(TObject*, Word&, TShiftState) { Free(); }
  void KeyUp(TObject*, Word&, TShiftState) { Free(); }
  void KeyPress(TObject*, char&) { Free(); }
};

}  // namespace lifetime

TEST_F(MasterDetailTest, AKeyHandlerThatFreesTheViewOrTheGridEndsTheKeyThere) {
  enum TEventKind { ekDown, ekPress, ekUp };
  struct TCase {
    const char* Name;
    TEventKind Event;
    bool FreeGrid;
  };
  const TCase Cases[] = {
      {"OnKeyDown frees the view", ekDown, false},   {"OnKeyPress frees the view", ekPress, false},
      {"OnKeyUp frees the view", ekUp, false},       {"OnKeyDown frees the grid", ekDown, true},
      {"OnKeyPress frees the grid", ekPress, true},  {"OnKeyUp frees the grid", ekUp, true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The fixture's SetUp has already run when the loop starts, and the case before has destroyed
    // the view or the grid. Every case therefore tears the old form down and builds a new one.
    TearDown();
    SetUp();
    FocusMasterRow(2);
    // Keys go to the focused window. Without the focus on the site the handler would not run, and
    // the case would prove nothing about freeing.
    ASSERT_TRUE(Master->Site()->Focused());
    lifetime::TFreeingHandler H;
    if (C.FreeGrid)
      H.Grid = Grid;
    else
      H.View = Master;
    if (C.Event == ekDown) Master->SetSiteEvent(&TuxGridSite::OnKeyDown, TKeyEvent(&H, &lifetime::TFreeingHandler::KeyDown));
    if (C.Event == ekUp) Master->SetSiteEvent(&TuxGridSite::OnKeyUp, TKeyEvent(&H, &lifetime::TFreeingHandler::KeyUp));
    if (C.Event == ekPress)
      Master->SetSiteEvent(&TuxGridSite::OnKeyPress, TKeyPressEvent(&H, &lifetime::TFreeingHandler::KeyPress));
    // An arrow key produces no character, so the OnKeyPress cases send the letter A with its text.
    // For the other cases one VK_DOWN is enough, as it brings both a key down and a key up.
    if (C.Event == ekPress) {
      hb->KeyDown('A', false, "a");
      hb->KeyUp('A');
    } else {
      hb->Key(VK_DOWN);
    }
    Pump();
    EXPECT_EQ(H.Calls, 1);
    Master = nullptr;
    if (C.FreeGrid) {
      Grid = nullptr;
    } else {
      // The freed view was the focused one, so the grid has to have dropped it and must not keep a
      // pointer to a dead object.
      EXPECT_EQ(Grid->FocusedView(), nullptr);
      // the grid goes on: a key now reaches it without the freed view
      hb->Key(VK_DOWN);
      Pump();
    }
  }
}

TEST_F(MasterDetailTest, DeletingTheFocusedLaidOutViewLeavesTheGridWithoutIt) {
  // Both ways of destroying the view are tried, Free and a plain delete. Either has to detach it
  // from the grid's focus and from the level that showed it, while an expanded detail and its
  // window still exist.
  for (bool ByFree : {true, false}) {
    SCOPED_TRACE(ByFree ? "Free()" : "delete");
    TearDown();
    SetUp();
    Master->DataController()->ChangeDetailExpanding(0, true);
    FocusMasterRow(1);
    ASSERT_TRUE(Master->IsFocused());
    if (ByFree)
      Master->Free();
    else
      delete Master;
    Master = nullptr;
    Pump();
    EXPECT_EQ(Grid->FocusedView(), nullptr);
    EXPECT_EQ(MasterLevel->GridView(), nullptr);
    // The grid's window is still there, so a key sent to it now has to pass without a focused
    // view.
    hb->Key(VK_DOWN);
    Pump();
  }
}

TEST_F(MasterDetailTest, APendingDragOpenForgetsALevelOrViewThatGoes) {
  struct TCase {
    const char* Name;
    // Start sets up a pending drag open for some target and Free destroys that target, or the view
    // it belongs to, before the delay is over.
    std::function<void()> Start, Free;
  };
  const TCase Cases[] = {
      {"a top level's tab, the level freed",
       [this] {
         TuxGridLevel* Second = Grid->RootLevel()->Add();
         Second->SetCaption("second");
         Grid->StartDragOpen(new TuxGridDragOpenInfoTab(Second));
         // Extra carries the new level from this lambda to the one that deletes it.
         Extra = Second;
       },
       [this] { delete static_cast<TuxGridLevel*>(Extra); }},
      {"a detail tab of a master row, the detail level freed",
       [this] {
         // The detail tabs exist on an expanded row, so the row is opened before a drag over one
         // of its tabs is started.
         Master->DataController()->ChangeDetailExpanding(0, true);
         Pump();
         Grid->StartDragOpen(new TuxGridDragOpenInfoMasterDataRowTab(NotesLevel, Master->ViewData()->Rows(0)));
       },
       [this] {
         NotesLevel->Free();
         NotesLevel = nullptr;
       }},
      {"a detail tab of a master row, the master view freed",
       [this] {
         Master->DataController()->ChangeDetailExpanding(0, true);
         Pump();
         Grid->StartDragOpen(new TuxGridDragOpenInfoMasterDataRowTab(NotesLevel, Master->ViewData()->Rows(0)));
       },
       [this] {
         Master->Free();
         Master = nullptr;
       }},
      {"a row's expand button, its view freed",
       [this] {
         Grid->StartDragOpen(new TuxGridDragOpenInfoExpand(Master->ViewData()->Rows(1)));
       },
       [this] {
         Master->Free();
         Master = nullptr;
       }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TearDown();
    SetUp();
    C.Start();
    // Shows that the drag open is really pending; otherwise the null checks after the free would
    // pass without testing anything.
    ASSERT_NE(Grid->DragOpenInfo(), nullptr);
    C.Free();
    EXPECT_EQ(Grid->DragOpenInfo(), nullptr);
    EXPECT_EQ(Grid->DragOpenTimer(), nullptr);
    // The clock is moved past the delay so that a timer left running would fire now, on a target
    // that no longer exists.
    hb->AdvanceClock(Grid->DragOpenDelay() + 100);
    Pump();
  }
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// the keyboard between master and detail

// A level under a detail level: an author's book expands by its key into its
// chapters, a clone of the chapter level's view found through the books'
// pattern, shown inside the book detail.
TEST_F(MasterDetailTest, ADetailsOwnDetailExpandsIntoItsNestedLevel) {
  TuxGridLevel* Chapters = BooksLevel->Add();
  Chapters->SetCaption(MA("章节"));
  TuxGridTableView* ChapterView = NewView();
  AddColumn(ChapterView, "章", 100);
  Chapters->SetGridView(ChapterView);
  Layout();
  // The click falls on a cell and opens its editor. Escape closes it again, so the plus key that
  // follows reaches the grid and is not typed into the cell.
  const TPoint P = SiteCentre(MasterRow(0)->CellsAreaBounds());
  hb->Click(P.x, P.y);
  Pump();
  hb->Key(VK_ESCAPE);
  // Plus expands the author, Down steps into the first of his books and plus expands that book.
  // The casts give the list one element type.
  for (unsigned K : {unsigned(VK_ADD), unsigned(VK_DOWN), unsigned(VK_ADD)}) {
    hb->Key(K);
    Pump();
  }
  Layout();
  ASSERT_TRUE(MasterRow(0) && MasterRow(0)->DetailsSiteVisible());
  TuxCustomGridView* Books = MasterRow(0)->DetailsSiteViewInfo()->ActiveGridView();
  ASSERT_NE(Books, nullptr);
  EXPECT_EQ(Grid->FocusedView(), Books);
  EXPECT_TRUE(Books->DataController()->GetDetailExpanded(0));
  // The arguments are record 0 and relation 0 of the books' controller: the first book and its one
  // child level.
  auto* Nested = dynamic_cast<TuxCustomGridView*>(Books->DataController()->GetDetailDataController(0, 0));
  ASSERT_NE(Nested, nullptr);
  EXPECT_EQ(Nested->PatternGridView(), ChapterView);
  EXPECT_EQ(Nested->DataController()->GetDetailMode(), 2);
  EXPECT_EQ(Nested->DataController()->GetMasterRecordIndex(), 0);
  EXPECT_EQ(Nested->DataController()->GetPatternDataController(), ChapterView->DataController());
  // The chapters' direct master is the books' detail. The top master has to lead past it, up to
  // the controller of the authors.
  EXPECT_EQ(Nested->DataController()->GetTopMasterDataController(), Master->DataController());
  EXPECT_TRUE(ChapterView->DataController()->IsPattern());
  EXPECT_EQ(ChapterView->DataController()->GetRecordCount(), 0) << "a pattern holds no records";
  ASSERT_NE(Nested->Site(), nullptr);
  EXPECT_TRUE(Nested->Site()->Visible());
  EXPECT_EQ(Nested->Site()->Parent(), Books->Site());
}

TEST_F(MasterDetailTest, KeysWalkMasterAndDetailAndTheKeyboardFollowsTheFocusedView) {
  // The user clicks the first author, then only presses keys; each goes to
  // whichever window has the keyboard.
  const TRect Cell = MasterRow(0)->CellsAreaBounds();
  const TPoint P = SiteCentre(Cell);
  hb->Click(P.x, P.y);
  Pump();
  // the click opened the cell's editor; Esc closes it and leaves the row focused
  hb->Key(VK_ESCAPE);
  Pump();
  ASSERT_EQ(GetFocus(), Master->Site()->Handle());
  ASSERT_EQ(Master->DataController()->GetFocusedRowIndex(), 0);

  // Gives the view shown in a master row, or null when the row is not laid out or is collapsed.
  // The parameter hides the method of the same name, hence the explicit this.
  auto Books = [this](int MasterRow) -> TuxCustomGridView* {
    TuxGridMasterDataRowViewInfo* R = this->MasterRow(MasterRow);
    return R && R->DetailsSiteVisible() ? R->DetailsSiteViewInfo()->ActiveGridView() : nullptr;
  };
  struct TStep {
    const char* Name;
    unsigned Key;
    int DetailOf;  // -1: the master is focused; else the master row whose detail is
    int Row;       // the focused row of the focused view
  };
  // 鲁迅 (row 0) has three books, 老舍 (row 1) two.
  const TStep Steps[] = {
      {"Numpad + expands the first author", VK_ADD, -1, 0},
      {"Down enters his books", VK_DOWN, 0, 0},
      {"Down in the books", VK_DOWN, 0, 1},
      {"Down to the last book", VK_DOWN, 0, 2},
      {"Down leaves the books for the second author", VK_DOWN, -1, 1},
      {"Up comes back to the last book", VK_UP, 0, 2},
      {"Up in the books", VK_UP, 0, 1},
      {"Up to the first book", VK_UP, 0, 0},
      {"Up leaves the books for their author", VK_UP, -1, 0},
      {"Numpad - collapses him", VK_SUBTRACT, -1, 0},
      {"Down to the second author", VK_DOWN, -1, 1},
      {"Numpad + expands the second author", VK_ADD, -1, 1},
      {"Down enters her books", VK_DOWN, 1, 0},
      {"Page Down to the last book", VK_NEXT, 1, 1},
      {"Page Up to the first book", VK_PRIOR, 1, 0},
      {"Up back to the second author", VK_UP, -1, 1},
      {"Up to the first author, collapsed", VK_UP, -1, 0},
      {"Page Down to the last author", VK_NEXT, -1, 5},
  };
  // The steps form one walk, and each starts where the one before has ended, so moving or removing
  // a step changes what the later ones should expect. For example, Down from book 2 of the first
  // author goes to master row 1, and Up from there returns to book 2 because the first author is
  // still expanded.
  for (const TStep& S : Steps) {
    SCOPED_TRACE(S.Name);
    hb->Key(S.Key);
    Pump();
    TuxCustomGridView* Expected = S.DetailOf < 0 ? Master : Books(S.DetailOf);
    ASSERT_NE(Expected, nullptr);
    EXPECT_EQ(Grid->FocusedView(), Expected);
    EXPECT_EQ(Expected->DataController()->GetFocusedRowIndex(), S.Row);
    ASSERT_NE(Expected->Site(), nullptr);
    // The grid's focused view and the window holding the keyboard are checked separately. If they
    // parted, the next key of the walk would go to the wrong window.
    EXPECT_EQ(GetFocus(), Expected->Site()->Handle());
  }
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// the screen follows every change

// The form's pixels on the composed screen.
std::vector<std::uint32_t> ScreenOf(HeadlessBackend* hb, TControl* C) {
  const TPoint O = C->ClientToScreen(TPoint{0, 0});
  std::vector<std::uint32_t> Px;
  for (int Y = 0; Y < C->Height(); ++Y)
    for (int X = 0; X < C->Width(); ++X) Px.push_back(hb->ScreenPixel(O.x + X, O.y + Y));
  return Px;
}

TEST_F(MasterDetailTest, AfterEachChangeTheScreenShowsWhatAFullRepaintWouldShow) {
  struct TCase {
    const char* Name;
    std::function<void()> Change;
  };
  // Declared before the cases because their lambdas capture it by reference. The loop creates a
  // new button for every case before it runs Change, so they see the current one.
  TTestButton* Button = nullptr;
  auto ClickFirstAuthor = [this] {
    const TPoint P = SiteCentre(MasterRow(0)->CellsAreaBounds());
    hb->Click(P.x, P.y);
    Pump();
    hb->Key(VK_ESCAPE);  // the click opened the cell's editor
    Pump();
  };
  const TCase Cases[] = {
      {"a column resized by its width", [this] { AuthorName->SetWidth(220); }},
      {"column auto width switched on", [this] { Master->OptionsView()->SetColumnAutoWidth(true); }},
      {"a column moved", [this] { AuthorName->SetIndex(0); }},
      {"grouped by a column",
       [this] {
         Master->OptionsView()->SetGroupByBox(true);
         Pump();
         AuthorName->SetGroupIndex(0);
       }},
      {"a row expanded by Numpad +",
       [&] {
         ClickFirstAuthor();
         hb->Key(VK_ADD);
       }},
      {"a row collapsed by Numpad -",
       [&] {
         ClickFirstAuthor();
         hb->Key(VK_ADD);
         Pump();
         hb->Key(VK_SUBTRACT);
       }},
      {"the focus gone to another control by Tab",
       [&] {
         ClickFirstAuthor();
         hb->Key(VK_DOWN);
         Pump();
         hb->Key(VK_TAB);
         Pump();
         EXPECT_EQ(GetFocus(), Button->Handle());
       }},
      {"the focus back from another control",
       [&] {
         ClickFirstAuthor();
         hb->Key(VK_TAB);
         Pump();
         EXPECT_EQ(GetFocus(), Button->Handle());
         hb->Key(VK_TAB, HeadlessBackend::Shift);
         Pump();
         EXPECT_TRUE(Master->Site()->Focused());
       }},
      {"the form resized",
       [this] {
         // With the grid aligned to the client area, resizing the form resizes the grid too, and
         // both have to repaint what became visible or moved.
         Grid->SetAlign(alClient);
         Pump();
         Form->SetBounds(Form->Left(), Form->Top(), 420, 300);
       }},
      {"the form sized by the desktop's window manager",
       [this] {
         Grid->SetAlign(alClient);
         Pump();
         // Here the new size comes from the desktop and not from SetBounds. The form has to take
         // it over, and the aligned grid has to follow to the form's new client size.
         const int Wider = Form->Width() + 60;
         hb->PlaceFromDesktop(reinterpret_cast<BackendWindowId>(Form->Handle()),
                              RECT{Form->Left(), Form->Top(), Form->Left() + Wider, Form->Top() + 300});
         Pump();
         EXPECT_EQ(Form->Width(), Wider);
         EXPECT_EQ(Grid->Width(), Form->ClientWidth());
         EXPECT_EQ(Grid->Height(), Form->ClientHeight());
       }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TearDown();
    SetUp();
    // The button gives Tab a second control to go to. It sits in the right corner beside the grid
    // and is made again for every case, since TearDown has deleted the form that owned it.
    Button = new TTestButton(Form);
    Button->SetParent(Form);
    Button->SetBounds(Form->ClientWidth() - 30, 0, 28, 20);
    Pump();
    C.Change();
    Pump();
    // The screen is recorded before the forced repaint. A place that a change failed to invalidate
    // still shows its old pixels here and differs from the fresh picture.
    const std::vector<std::uint32_t> Shown = ScreenOf(hb, Form);
    // what the whole form looks like when every window paints afresh
    RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    const std::vector<std::uint32_t> Fresh = ScreenOf(hb, Form);
    ASSERT_EQ(Shown.size(), Fresh.size());
    int Differ = 0, FirstX = -1, FirstY = -1;
    // Differ goes up only where the pixels differ, and the first such pixel is kept for the
    // message. In a form 520 wide, index 1050 is reported as 10,2.
    for (size_t I = 0; I < Shown.size(); ++I)
      if (Shown[I] != Fresh[I] && Differ++ == 0) {
        FirstX = int(I % Form->Width());
        FirstY = int(I / Form->Width());
      }
    EXPECT_EQ(Differ, 0) << "first at " << FirstX << "," << FirstY;
  }
}

// An expanded row opens on the first detail level that is shown: with the
// first level hidden, the second is active and shows the author's rows.
TEST_F(MasterDetailTest, AnExpandedRowOpensOnTheFirstShownDetailLevel) {
  BooksLevel->SetVisible(false);
  Layout();
  FocusMasterRow(1);
  hb->Key(VK_ADD);
  Pump();
  Layout();
  ASSERT_TRUE(Record(1)->GetExpanded());
  ASSERT_NE(MasterRow(1), nullptr);
  TuxGridDetailsSiteViewInfo* Site = MasterRow(1)->DetailsSiteViewInfo();
  ASSERT_NE(Site, nullptr);
  EXPECT_EQ(Site->GetActiveLevel(), NotesLevel);
  ASSERT_NE(Site->TabsViewInfo(), nullptr);
  // The hidden level has no tab, so the notes are the one tab left and the active one.
  EXPECT_EQ(Site->TabsViewInfo()->Count(), 1);
  TuxCustomGridView* Detail = Site->ActiveGridView();
  ASSERT_NE(Detail, nullptr);
  EXPECT_EQ(Detail->PatternGridView(), NotesLevel->GridView());
  EXPECT_EQ(Texts(Detail), Children(1, 2));
  // Hiding a level does not renumber the relations. Notes are still relation 1 although their tab
  // is now at position 0, which is also why Children is called with 1.
  EXPECT_EQ(Master->DataController()->GetDetailController(1, 1), Detail->DataController());

  // Shown again, the first level is where the next expanded row opens.
  BooksLevel->SetVisible(true);
  Layout();
  // Another row is used because row 1 already has the notes as its active level. Row 3 has not
  // been expanded yet and has to choose its level afresh.
  FocusMasterRow(3);
  hb->Key(VK_ADD);
  Pump();
  Layout();
  ASSERT_NE(MasterRow(3), nullptr);
  ASSERT_NE(MasterRow(3)->DetailsSiteViewInfo(), nullptr);
  EXPECT_EQ(MasterRow(3)->DetailsSiteViewInfo()->GetActiveLevel(), BooksLevel);
}

// With the platform's visual styles the native look draws the detail tabs'
// strip on the library's tab pane and tracks the mouse over the tabs.
TEST_F(MasterDetailTest, NativeStyleTabsLieOnTheLibrarysPane) {
  using Theme = TStandInTheme;
  TStandInThemeScope Library;
  Grid->LookAndFeel()->SetNativeStyle(true);
  FocusMasterRow(0);
  hb->Key(VK_ADD);
  Pump();
  Layout();
  TuxGridMasterDataRowViewInfo* Row = MasterRow(0);
  ASSERT_TRUE(Row && Row->DetailsSiteVisible());
  TuxCustomGridDetailsSiteTabsViewInfo* Tabs = Row->DetailsSiteViewInfo()->TabsViewInfo();
  ASSERT_TRUE(Tabs);
  TRect Root;
  Tabs->GetRootBounds(Root);
  // Turns a point of the master's site into a screen position and keeps the lower 24 bits of the
  // pixel, its colour, for comparison with the theme's values.
  const auto Px = [&](int X, int Y) {
    const TPoint P = Master->Site()->ClientToScreen({X, Y});
    return hb->ScreenPixel(P.x, P.y) & 0xFFFFFF;
  };
  // the pane's top edge along the strip; its right edge lies past the strip
  EXPECT_EQ(Px(Root.right - 5, Root.top), Theme::Rgb(Theme::RingColor(tckTab, 9, 0)));
  EXPECT_EQ(Px(Root.right - 5, Root.top + 1), Theme::Rgb(Theme::FillColor(tckTab, 9, 0)));
  // The last column of the strip still has the fill colour. If the pane ended with the strip, its
  // edge colour would be here.
  EXPECT_EQ(Px(Root.right - 1, Root.top + 1), Theme::Rgb(Theme::FillColor(tckTab, 9, 0)));
  // the notes tab is hot under the mouse
  TuxCustomGridDetailsSiteTabViewInfo* Notes = Tabs->Items(1);
  const TPoint P = SiteCentre(Notes->Bounds);
  hb->MouseMove(P.x, P.y);
  Pump();
  // The tab is looked up again through the row after the mouse move, so the state is read from the
  // view info that is current by then. No button was pressed: hovering alone makes the tab hot.
  EXPECT_EQ(MasterRow(0)->DetailsSiteViewInfo()->TabsViewInfo()->Items(1)->TabState(), uxbsHot);
}

}  // namespace
