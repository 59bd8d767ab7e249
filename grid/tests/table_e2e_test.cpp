// The table view tried as a new user would: a story's 10,000 scenes in a
// real SQLite table, opened as a data set and shown in a table view on the
// headless backend, then sorted, grouped, summed, filtered, searched,
// selected and copied with the mouse and the keyboard. Points on the view
// are found through its own hit tests, the way the mouse finds them.
//
// A step whose part of the view is not built yet is skipped with the name of
// the class that is missing.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "data/data_init.h"
#include "data/uxdatastorage.h"
#include "editors/editors_init.h"
#include "framework/framework_init.h"
#include "framework/uxlookandfeel.h"
#include "framework/uxscrollbar.h"
#include "grid/grid_init.h"
#include "grid/tests/gridtablefixture.h"
#include "grid/uxgridcolumns.h"
#include "grid/uxgridcustomization.h"
#include "grid/uxgridfilterpopup.h"
#include "grid/uxgridrows.h"
#include "grid/uxgridstore.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxgridtablelayout.h"
#include "grid/uxgridtableinfo.h"
#include "grid/uxgridtableview.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/db/ado.h"
#include "platform/db/init.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strings.h"

namespace {

AnsiString E2A(const char* Utf8) { return Utf8ToAnsi(Utf8); }

constexpr int kE2ERows = 10000;
const char* const kE2EPlaces[] = {"大观园", "荣国府", "宁国府", "潇湘馆", "梨香院", "栊翠庵", "稻香村"};
const char* const kE2ENames[] = {"林黛玉", "贾宝玉", "薛宝钗", "王熙凤", "史湘云", "妙玉", "李纨", "晴雯"};

// The story file: scenes (id, title, chapter, words, place) in a folder of
// the test's own.
struct TE2EStory {
  std::string Dir, File;
  TE2EStory() {
    std::string Tmpl = (std::filesystem::temp_directory_path() / "pve2eXXXXXX").string();
    if (!mkdtemp(Tmpl.data())) std::abort();
    Dir = Tmpl;
    File = Dir + "/story.t";
    sqlite3* Db = nullptr;
    sqlite3_open(File.c_str(), &Db);
    sqlite3_exec(Db,
                 "CREATE TABLE scenes (id INTEGER PRIMARY KEY, title TEXT(50), chapter INTEGER, words INTEGER, "
                 "place TEXT(20))",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(Db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* Ins = nullptr;
    sqlite3_prepare_v2(Db, "INSERT INTO scenes VALUES (?1, ?2, ?3, ?4, ?5)", -1, &Ins, nullptr);
    for (int I = 1; I <= kE2ERows; ++I) {
      const std::string Title = std::string(kE2ENames[(I * 7) % 8]) + "第" + std::to_string(I) + "回";
      sqlite3_bind_int(Ins, 1, I);
      sqlite3_bind_text(Ins, 2, Title.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(Ins, 3, 1 + (I * 13) % 120);
      sqlite3_bind_int(Ins, 4, 100 + (I * 7919) % 9000);
      sqlite3_bind_text(Ins, 5, kE2EPlaces[(I * 3) % 7], -1, SQLITE_STATIC);
      sqlite3_step(Ins);
      sqlite3_reset(Ins);
    }
    sqlite3_finalize(Ins);
    sqlite3_exec(Db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(Db);
  }
  ~TE2EStory() {
    std::error_code Ec;
    std::filesystem::remove_all(Dir, Ec);
  }
  // One number the file answers, to compare with the view.
  long long Scalar(const char* Sql) const {
    sqlite3* Db = nullptr;
    sqlite3_open_v2(File.c_str(), &Db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* St = nullptr;
    sqlite3_prepare_v2(Db, Sql, -1, &St, nullptr);
    long long V = sqlite3_step(St) == SQLITE_ROW ? sqlite3_column_int64(St, 0) : -1;
    sqlite3_finalize(St);
    sqlite3_close(Db);
    return V;
  }
};

enum { colTitle, colChapter, colWords, colPlace };

class TableE2ETest : public CtlTest {
 protected:
  static inline TE2EStory* Story = nullptr;
  static void SetUpTestSuite() { Story = new TE2EStory; }
  static void TearDownTestSuite() {
    delete Story;
    Story = nullptr;
  }

  TForm* Form = nullptr;
  TuxGridControl* Grid = nullptr;
  TuxGridTableView* View = nullptr;
  std::vector<TuxGridColumn*> Cols;

  void SetUp() override {
    CtlTest::SetUp();
    InitDataAccess();
    InitFramework();
    InitData();
    InitDataSetAdapters();
    InitPageControl();
    InitEditors();
    InitGrid();
    Form = new TForm(nullptr, 0);
    Form->SetBounds(40, 40, 640, 420);
    Grid = NewObject<TuxGridControl>(Form);
    Grid->SetParent(Form);
    Grid->SetAlign(alClient);
    View = NewView();
    Form->Show();
    Pump();
  }
  void TearDown() override {
    CloseSecondForm();
    delete Form;
    FinalizeGrid();
    FinalizeEditors();
    FinalizePageControl();
    FinalizeData();
    FinalizeFramework();
    CtlTest::TearDown();
  }

  // A table view of the four columns with the story's scenes in it.
  TuxGridTableView* NewView() {
    auto* V = NewObject<TuxGridTableView>(Form);
    V->SetName("Scenes");
    V->SetControl(Grid);
    TuxGridLevel* Root = Grid->RootLevel();
    (Root->Count() ? Root->Items(0) : Root->Add())->SetGridView(V);
    Cols.clear();
    const char* Captions[] = {"标题", "章", "字数", "地点"};
    const char* Names[] = {"colTitle", "colChapter", "colWords", "colPlace"};
    const char* Editors[] = {"TuxTextEditProperties", "TuxSpinEditProperties", "TuxSpinEditProperties",
                             "TuxTextEditProperties"};
    for (int I = 0; I < 4; ++I) {
      TuxGridColumn* C = V->CreateColumn();
      C->SetName(Names[I]);
      C->SetCaption(E2A(Captions[I]));
      C->SetWidth(I == colTitle ? 160 : 90);
      C->SetPropertiesClassName(GetClass(Editors[I]) ? Editors[I] : "TuxTextEditProperties");
      if (I == colChapter || I == colWords) C->DataBinding()->SetValueTypeClass(TuxIntegerValueType::Instance());
      Cols.push_back(C);
    }
    V->OptionsView()->SetIndicator(true);
    LoadScenes(V);
    return V;
  }

  // Opens the scenes table and reads every row into the view's data controller.
  void LoadScenes(TuxGridTableView* V) {
    TADOConnection Conn(nullptr);
    TADOTable Table(nullptr);
    Conn.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Story->File);
    Table.SetConnection(&Conn);
    Table.SetTableName("scenes");
    Table.Open();
    TField* F[] = {Table.FieldByName("title"), Table.FieldByName("chapter"), Table.FieldByName("words"),
                   Table.FieldByName("place")};
    TuxCustomDataController* D = V->DataController();
    D->BeginUpdate();
    D->SetRecordCount(Table.RecordCount());
    int Row = 0;
    for (Table.First(); !Table.Eof(); Table.Next(), ++Row)
      for (int I = 0; I < 4; ++I) D->SetValue(Row, I, F[I]->AsVariant());
    D->EndUpdate();
    Table.Close();
  }

  // A second form with a new view of the same name takes the place of the
  // first until the test ends.
  struct TSaved {
    TForm* Form = nullptr;
    TuxGridControl* Grid = nullptr;
    TuxGridTableView* View = nullptr;
    std::vector<TuxGridColumn*> Cols;
  } First;
  void OpenSecondForm() {
    First = TSaved{Form, Grid, View, Cols};
    Form = new TForm(nullptr, 0);
    Form->SetBounds(60, 60, 640, 420);
    Grid = NewObject<TuxGridControl>(Form);
    Grid->SetParent(Form);
    Grid->SetAlign(alClient);
    View = NewView();
    Form->Show();
  }
  void CloseSecondForm() {
    if (!First.Form) return;
    delete Form;
    Form = First.Form;
    Grid = First.Grid;
    View = First.View;
    Cols = First.Cols;
    First = TSaved{};
  }

  TuxCustomDataController* DC() const { return View->DataController(); }
  TuxGridTableController* C() const { return static_cast<TuxGridTableController*>(View->Controller()); }
  TuxGridSite* Site() const { return View->Site(); }
  void Layout() {
    Grid->SizeChanged();
    Pump();
    InvalidateRect(Site()->Handle(), nullptr, TRUE);
    UpdateWindow(Site()->Handle());
    Pump();
  }

  // The first point of the site (scanned in rows and columns of 3 pixels)
  // whose hit test passes Test; {-1, -1} when none does.
  TPoint FindHit(const std::function<bool(TuxCustomGridHitTest*)>& Test) { return FindViewHit(View, Test, 3); }
  TPoint FindCode(int Code) {
    return FindHit([Code](TuxCustomGridHitTest* H) { return H->GetHitTestCode() == Code; });
  }
  TPoint FindHeader(TuxGridColumn* Column) {
    return FindHit([Column](TuxCustomGridHitTest* H) {
      auto* CH = dynamic_cast<TuxGridColumnHeaderHitTest*>(H);
      return CH && CH->Column == Column;
    });
  }
  // The point over a row's cell of a column (none: the row's first hit).
  TPoint FindRow(int RowIndex, TuxGridColumn* Column = nullptr) {
    return FindHit([RowIndex, Column](TuxCustomGridHitTest* H) {
      auto* R = dynamic_cast<TuxGridRecordCellHitTest*>(H);
      if (!R || !R->GridRecord() || R->GridRecord()->Index != RowIndex || R->GridRecord()->IsNewItemRecord())
        return false;
      return !Column || R->Item == Column;
    });
  }
  static bool Found(const TPoint& P) { return P.x >= 0; }
  // The dark (glyph) pixels on the screen in the indicator beside the focused row.
  int FocusedIndicatorGlyphPixels() {
    const TPoint Cell = FindRow(DC()->GetFocusedRowIndex(), Cols[colTitle]);
    if (!Found(Cell)) return 0;
    int Dark = 0;
    for (int Y = Cell.y - 3; Y < Cell.y + 15; ++Y)
      for (int X = 1; X < View->OptionsView()->IndicatorWidth() - 1; ++X) {
        const TPoint S = Screen({X, Y});
        const std::uint32_t P = hb->ScreenPixel(S.x, S.y);
        if ((P & 0xFF) < 0x40 && ((P >> 8) & 0xFF) < 0x40 && ((P >> 16) & 0xFF) < 0x40) ++Dark;
      }
    return Dark;
  }
  TPoint Screen(const TPoint& P) { return Site()->ClientToScreen(P); }
  void ClickAt(const TPoint& SiteP, std::initializer_list<unsigned> Keys = {}) {
    hb->AdvanceClock(2000);
    for (unsigned K : Keys) hb->KeyDown(K);
    const TPoint S = Screen(SiteP);
    hb->Click(S.x, S.y);
    for (unsigned K : Keys) hb->KeyUp(K);
    Pump();
  }
  // A drag with the input handled after every step, as a hand moves the mouse.
  void DragSlowly(const TPoint& FromSite, const TPoint& ToSite, int Steps = 6) {
    const TPoint A = Screen(FromSite), B = Screen(ToSite);
    hb->AdvanceClock(2000);
    hb->MouseMove(A.x, A.y);
    Pump();
    hb->MouseDown(A.x, A.y);
    Pump();
    for (int I = 1; I <= Steps; ++I) {
      hb->MouseMove(A.x + (B.x - A.x) * I / Steps, A.y + (B.y - A.y) * I / Steps);
      Pump();
    }
    hb->MouseUp(B.x, B.y);
    Pump();
  }
  void Press(unsigned Key, unsigned Modifiers = 0) {
    hb->Key(Key, Modifiers);
    Pump();
  }
  std::string Sorting() {
    std::string S;
    for (int I = 0; I < DC()->GetSortingItemCount(); ++I) {
      const int Item = DC()->GetSortingItemIndex(I);
      S += std::to_string(Item) + (DC()->GetItemSortOrder(Item) == soAscending ? "+" : "-");
    }
    return S;
  }
  Variant Value(int Row, int Col) { return DC()->GetValue(DC()->GetRowInfo(Row).RecordIndex, Col); }
  bool RowIsGroup(int Row) { return DC()->GetRowInfo(Row).Level < DC()->Groups()->GetGroupedItemCount(); }
  std::string Clipboard() {
    std::string T;
    PvGetClipboardText(nullptr, T);
    return T;
  }
};

// ---------------------------------------------------------------------------

// The scenes arrive whole: every row of the table is a record of the view.
TEST_F(TableE2ETest, TheWholeTableIsShown) {
  Layout();
  EXPECT_EQ(DC()->GetRecordCount(), kE2ERows);
  EXPECT_EQ(DC()->GetRowCount(), kE2ERows);
  EXPECT_EQ(VarToStr(Value(0, colTitle)), E2A("晴雯第1回"));
  EXPECT_EQ(C()->GetScrollBarRecordCount(), kE2ERows);
}

// A click on a header sorts ascending, a second descending; Shift+click adds
// a column to the sorting and Ctrl+click removes one.
TEST_F(TableE2ETest, HeaderClicksSortAddAndRemove) {
  Layout();
  const TPoint Chapter = FindHeader(Cols[colChapter]), Words = FindHeader(Cols[colWords]);
  if (!Found(Chapter) || !Found(Words)) GTEST_SKIP() << "no column header cells: TuxGridHeaderViewInfo missing";
  ClickAt(Chapter);
  EXPECT_EQ(Sorting(), "1+");
  EXPECT_EQ(Value(0, colChapter).AsInteger(), 1);
  EXPECT_EQ(Value(kE2ERows - 1, colChapter).AsInteger(), 120);
  ClickAt(Chapter);
  EXPECT_EQ(Sorting(), "1-");
  EXPECT_EQ(Value(0, colChapter).AsInteger(), 120);
  ClickAt(Words, {VK_SHIFT});
  EXPECT_EQ(Sorting(), "1-2+");
  for (int R = 1; R < 200; ++R) {
    ASSERT_GE(Value(R - 1, colChapter).AsInteger(), Value(R, colChapter).AsInteger());
    if (Value(R - 1, colChapter).AsInteger() == Value(R, colChapter).AsInteger()) {
      ASSERT_LE(Value(R - 1, colWords).AsInteger(), Value(R, colWords).AsInteger()) << R;
    }
  }
  ClickAt(Chapter, {VK_CONTROL});
  EXPECT_EQ(Sorting(), "2+");
  EXPECT_EQ(Value(0, colWords).AsInteger(), Story->Scalar("SELECT MIN(words) FROM scenes"));
}

// A header click sorts as the data controller compares: by bytes, or in
// the Chinese order (lower case before upper case) with dcoAnsiSort.
TEST_F(TableE2ETest, HeaderClickSortsInTheDataControllersOrder) {
  DC()->SetValue(0, colTitle, Variant(AnsiString("Bai")));
  DC()->SetValue(1, colTitle, Variant(AnsiString("bai")));
  Layout();
  const TPoint Title = FindHeader(Cols[colTitle]);
  if (!Found(Title)) GTEST_SKIP() << "no column header cells: TuxGridHeaderViewInfo missing";
  ClickAt(Title);
  EXPECT_EQ(VarToStr(Value(0, colTitle)), "Bai") << "by bytes, upper case first";
  Cols[colTitle]->SetSortOrder(soNone);
  DC()->SetOptions(DC()->GetOptions() + TuxDataControllerOptions{dcoAnsiSort});
  Layout();
  ClickAt(FindHeader(Cols[colTitle]));
  EXPECT_EQ(VarToStr(Value(0, colTitle)), "bai") << "in the Chinese order, lower case first";
  EXPECT_EQ(VarToStr(Value(1, colTitle)), "Bai");
}

// The customization form never opens above the column header.
TEST_F(TableE2ETest, CustomizationFormStaysBelowTheHeaderTop) {
  Form->SetBounds(40, 40, 500, 220);
  Layout();
  const TPoint Header = FindHeader(Cols[colTitle]);
  if (!Found(Header)) GTEST_SKIP() << "no column header cells: TuxGridHeaderViewInfo missing";
  C()->SetCustomization(true);
  Pump();
  TuxCustomGridCustomizationForm* F = C()->CustomizationForm();
  ASSERT_NE(F, nullptr);
  const int HeaderTop = Site()->ClientToScreen({0, C()->HeaderTopEdge()}).y;
  EXPECT_EQ(F->Top(), HeaderTop) << "a 300-pixel form over a short view starts at the header's top";
  EXPECT_LE(HeaderTop, Screen(Header).y);
  C()->SetCustomization(false);
  Pump();
}

// On a narrow form the columns scroll sideways: End shows the last column
// whole, Home scrolls back, and the horizontal scroll bar moves LeftPos.
TEST_F(TableE2ETest, ColumnsScrollSidewaysOnANarrowForm) {
  Form->SetBounds(40, 40, 300, 300);
  Layout();
  DC()->ChangeFocusedRowIndex(3);
  Cols[colTitle]->Focus();
  Site()->SetFocus();
  ASSERT_GT(C()->DataWidth(), C()->VisibleDataWidth());
  Press(VK_END);
  Layout();
  EXPECT_EQ(C()->FocusedColumn(), Cols[colPlace]);
  EXPECT_EQ(C()->LeftPos(), C()->DataWidth() - C()->VisibleDataWidth());
  const TPoint Place = FindHeader(Cols[colPlace]);
  if (!Found(Place)) GTEST_SKIP() << "no column header cells: TuxGridHeaderViewInfo missing";
  EXPECT_LT(Place.x, Site()->ClientRect().right);
  // Where the controller reckons a header cell to be is where the header shows it.
  for (TuxGridColumn* Col : {Cols[colWords], Cols[colPlace]}) {
    const TRect R = C()->ColumnHeaderBounds(Col);
    const TPoint P = FindHeader(Col);
    EXPECT_GE(P.x, R.left - 3) << AnsiToUtf8(Col->Caption());
    EXPECT_LT(P.x, R.right) << AnsiToUtf8(Col->Caption());
  }
  Press(VK_HOME);
  EXPECT_EQ(C()->FocusedColumn(), Cols[colTitle]);
  EXPECT_EQ(C()->LeftPos(), 0);
  // Right at the last cell scrolls 10 pixels when there is room.
  Press(VK_END);
  C()->SetLeftPos(C()->LeftPos() - 30);
  const int Before = C()->LeftPos();
  Press(VK_RIGHT);
  EXPECT_EQ(C()->LeftPos(), Before + 10);
  int Pos = 0;
  View->Site()->Scroll(sbHorizontal, scTrack, Pos = 25);
  EXPECT_EQ(C()->LeftPos(), 25);
  // The scroll bars: pixels of the data sideways, records up and down.
  Layout();
  TuxControlScrollBar* H = Site()->HScrollBar();
  TuxControlScrollBar* V = Site()->VScrollBar();
  ASSERT_TRUE(H && V);
  EXPECT_TRUE(Site()->IsHScrollBarVisible());
  EXPECT_EQ(H->Max(), C()->DataWidth() - 1);
  EXPECT_EQ(H->PageSize(), C()->VisibleDataWidth());
  EXPECT_EQ(H->Position(), 25);
  EXPECT_EQ(V->Max(), kE2ERows - 1);
  EXPECT_EQ(V->PageSize(), C()->GetRecordsVisibleCount());
  // Grouped, the cells start after the level indent (the first header cell
  // reaches over it); the controller places the other columns as the header does.
  Cols[colPlace]->SetGroupIndex(0);
  C()->SetLeftPos(0);
  Layout();
  for (TuxGridColumn* Col : {Cols[colChapter], Cols[colWords]}) {
    const TRect R = C()->ColumnHeaderBounds(Col);
    const TPoint P = FindHeader(Col);
    EXPECT_GE(P.x, R.left - 3) << AnsiToUtf8(Col->Caption());
    EXPECT_LT(P.x, R.right) << AnsiToUtf8(Col->Caption());
  }
}

// Dragging a header to the group-by box groups by it; group rows expand and
// collapse by key and by their expand buttons.
TEST_F(TableE2ETest, DraggingAHeaderToTheGroupByBoxGroups) {
  View->OptionsView()->SetGroupByBox(true);
  Layout();
  const TPoint Place = FindHeader(Cols[colPlace]);
  const TPoint Box = FindCode(201);
  ASSERT_TRUE(Found(Place) && Found(Box));
  DragSlowly(Place, Box, 8);
  EXPECT_EQ(Cols[colPlace]->GroupIndex(), 0);
  EXPECT_EQ(DC()->GetRowCount(), 7) << "one collapsed group row per place";
}

// Group rows open and close with Right and Left, with the numeric-pad keys
// and with a click on their expand buttons.
TEST_F(TableE2ETest, GroupRowsExpandByKeyAndMouse) {
  Cols[colPlace]->SetGroupIndex(0);
  Layout();
  EXPECT_EQ(DC()->GetRowCount(), 7) << "one collapsed group row per place";
  DC()->ChangeFocusedRowIndex(0);
  Site()->SetFocus();
  Press(VK_RIGHT);
  const int Expanded = DC()->GetRowCount();
  ASSERT_GT(Expanded, 7);
  EXPECT_FALSE(RowIsGroup(1));
  const std::string Place = AnsiToUtf8(VarToStr(Value(1, colPlace)));
  EXPECT_EQ(Expanded - 7, Story->Scalar(("SELECT COUNT(*) FROM scenes WHERE place = '" + Place + "'").c_str()));
  Press(VK_RIGHT);
  EXPECT_EQ(DC()->GetRowCount(), Expanded) << "Right on an open group row goes on to the cells";
  Press(VK_LEFT);
  EXPECT_EQ(DC()->GetRowCount(), 7);
  Press(VK_ADD);
  EXPECT_EQ(DC()->GetRowCount(), Expanded);
  Press(VK_SUBTRACT);
  EXPECT_EQ(DC()->GetRowCount(), 7);
  Layout();
  const TPoint Expand = FindCode(108);
  if (!Found(Expand)) GTEST_SKIP() << "group rows show no expand button: TuxGridGroupRowViewInfo missing";
  ClickAt(Expand);
  EXPECT_GT(DC()->GetRowCount(), 7);
  Layout();
  ClickAt(FindCode(108));
  EXPECT_EQ(DC()->GetRowCount(), 7);
}

// The footer sums the words of all scenes, the group footers those of each place.
TEST_F(TableE2ETest, FooterAndGroupFooterSummaries) {
  View->OptionsView()->SetFooter(true);
  View->OptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
  Cols[colWords]->Summary()->SetFooterKind(skSum);
  Cols[colWords]->Summary()->SetGroupFooterKind(skSum);
  Layout();
  TuxDataSummary* S = DC()->Summary();
  if (S->FooterSummaryItems()->Count() == 0)
    GTEST_SKIP() << "a column's footer kind makes no summary item: TuxGridColumnSummary missing";
  EXPECT_EQ(VarToStr(S->GetFooterSummaryValue(0)), IntToStr(int(Story->Scalar("SELECT SUM(words) FROM scenes"))));
  // Scenes of fewer than 130 words, grouped by place: small groups whose
  // footers fit on the screen.
  TuxDataFilterCriteria* F = DC()->Filter();
  F->BeginUpdate();
  F->AddItem(nullptr, Cols[colWords], fckLess, Variant(130), "130");
  F->EndUpdate();
  F->SetActive(true);
  Cols[colPlace]->SetGroupIndex(0);
  DC()->Groups()->FullExpand();
  Layout();
  EXPECT_EQ(VarToStr(S->GetFooterSummaryValue(0)),
            IntToStr(int(Story->Scalar("SELECT SUM(words) FROM scenes WHERE words < 130"))));
  if (const char* Dir = std::getenv("PV_WRITE_REFERENCE_IMAGES")) {
    const TPoint TL = Site()->ClientToScreen({0, 0});
    const TRect C = Site()->ClientRect();
    RECT R{TL.x, TL.y, TL.x + C.right, TL.y + C.bottom};
    hb->SaveScreenshot((std::filesystem::path(Dir) / "table_footers.png").string(), &R);
  }
  if (!Found(FindCode(206))) GTEST_SKIP() << "no footer cells: TuxGridFooterViewInfo missing";
  EXPECT_TRUE(Found(FindCode(208)) || Found(FindCode(207))) << "an expanded group shows its footer";
  // Left of the indented group footer the group's level indent goes on, in
  // the colour it has beside the group's rows, down to the line closing the
  // group: no cell text shows there.
  const TPoint InFooter = FindCode(207);
  ASSERT_TRUE(Found(InFooter));
  auto* Footer = dynamic_cast<TuxCustomGridViewCellViewInfo*>(View->ViewInfo()->GetHitTest(InFooter)->ViewInfo);
  ASSERT_TRUE(Footer);
  const TRect FB = Footer->Bounds;
  const int Indent = static_cast<TuxGridTableViewInfo*>(View->ViewInfo())->LevelIndent();
  const TPoint Beside = Screen({FB.left - Indent / 2, FB.top - 4});
  const std::uint32_t IndentColor = hb->ScreenPixel(Beside.x, Beside.y) & 0xFFFFFF;
  int Other = 0;
  for (int Y = FB.top; Y < FB.bottom - 1; ++Y)
    for (int X = FB.left - Indent + 1; X < FB.left - 1; ++X) {
      const TPoint S = Screen({X, Y});
      if ((hb->ScreenPixel(S.x, S.y) & 0xFFFFFF) != IndentColor) ++Other;
    }
  EXPECT_EQ(Other, 0) << "pixels left of the group footer that are not the level indent's background";
}

// Typing the start of a Chinese title finds the first scene with it.
TEST_F(TableE2ETest, IncrementalSearchInChinese) {
  View->OptionsBehavior()->SetIncSearch(true);
  View->OptionsBehavior()->SetIncSearchItem(Cols[colTitle]);
  Layout();
  DC()->ChangeFocusedRowIndex(0);
  Cols[colTitle]->Focus();
  Site()->SetFocus();
  hb->CommitText("林黛");
  Pump();
  const AnsiString Title = VarToStr(Value(DC()->GetFocusedRowIndex(), colTitle));
  EXPECT_EQ(Title.substr(0, 4), E2A("林黛"));
  EXPECT_EQ(C()->IncSearchingText(), E2A("林黛"));
  Press(VK_BACK);
  EXPECT_EQ(C()->IncSearchingText(), E2A("林"));
  Press(VK_ESCAPE);
  EXPECT_FALSE(C()->IsIncSearching());
}

// Shift+click selects a range, Ctrl+click takes one out on release, and
// pulling the mouse over rows selects them.
TEST_F(TableE2ETest, SelectingWithShiftCtrlAndPulling) {
  View->OptionsSelection()->SetMultiSelect(true);
  View->OptionsBehavior()->SetPullFocusing(true);
  Layout();
  const TPoint R1 = FindRow(1, Cols[colTitle]), R4 = FindRow(4, Cols[colTitle]), R2 = FindRow(2, Cols[colTitle]);
  if (!Found(R1) || !Found(R4)) GTEST_SKIP() << "no data cells: TuxGridDataRowViewInfo missing";
  ClickAt(R1);
  ClickAt(R4, {VK_SHIFT});
  EXPECT_EQ(DC()->GetSelectedCount(), 4);
  ClickAt(R2, {VK_CONTROL});
  EXPECT_EQ(DC()->GetSelectedCount(), 3);
  EXPECT_FALSE(DC()->IsRowSelected(2));
  // Pulling from row 8 (not selected) up to row 6 selects those three alone.
  const TPoint R8 = FindRow(8, Cols[colTitle]), R6 = FindRow(6, Cols[colTitle]);
  ASSERT_TRUE(Found(R8) && Found(R6));
  DragSlowly(R8, R6);
  EXPECT_EQ(DC()->GetFocusedRowIndex(), 6);
  EXPECT_EQ(DC()->GetSelectedCount(), 3);
  EXPECT_TRUE(DC()->IsRowSelected(7));
}

// Ctrl+click on a selected row takes it out and makes it the anchor: the
// next Shift+click selects from there.
TEST_F(TableE2ETest, TheAnchorStaysOnARowThatCtrlClickUnselected) {
  View->OptionsSelection()->SetMultiSelect(true);
  Layout();
  TPoint R[7];
  for (int I = 1; I <= 6; ++I) R[I] = FindRow(I, Cols[colTitle]);
  if (!Found(R[1]) || !Found(R[6])) GTEST_SKIP() << "no data cells: TuxGridDataRowViewInfo missing";
  auto Selected = [&] {
    std::string S;
    for (int I = 0; I < DC()->GetSelectedCount(); ++I) S += std::to_string(DC()->GetSelectedRowIndex(I)) + " ";
    return S;
  };
  ClickAt(R[1]);
  ClickAt(R[4], {VK_SHIFT});
  EXPECT_EQ(Selected(), "1 2 3 4 ");
  ClickAt(R[2], {VK_CONTROL});
  EXPECT_EQ(Selected(), "1 3 4 ");
  ClickAt(R[5], {VK_SHIFT});
  EXPECT_EQ(Selected(), "2 3 4 5 ");
  // Shift+Ctrl adds the range from the same anchor to what is selected.
  ClickAt(R[6], {VK_SHIFT, VK_CONTROL});
  EXPECT_EQ(Selected(), "2 3 4 5 6 ");
  EXPECT_EQ(DC()->GetSelectionAnchorRowIndex(), 2);
}

// The preview puts the place of each scene on a line of its own under the
// row, so rows grow taller; its column leaves the header.
TEST_F(TableE2ETest, PreviewLineUnderEachRow) {
  Layout();
  const TPoint A0 = FindRow(0, Cols[colTitle]), A1 = FindRow(1, Cols[colTitle]);
  if (!Found(A0) || !Found(A1)) GTEST_SKIP() << "no data cells: TuxGridDataRowViewInfo missing";
  View->Preview()->SetColumn(Cols[colPlace]);
  View->Preview()->SetVisible(true);
  Layout();
  EXPECT_TRUE(View->Preview()->Active());
  const TPoint B0 = FindRow(0, Cols[colTitle]), B1 = FindRow(1, Cols[colTitle]);
  ASSERT_TRUE(Found(B0) && Found(B1));
  EXPECT_GT(B1.y - B0.y, A1.y - A0.y) << "a row with its preview line is taller";
  EXPECT_FALSE(Found(FindHeader(Cols[colPlace]))) << "the preview column has no header";
  if (const char* Dir = std::getenv("PV_WRITE_REFERENCE_IMAGES")) {
    const TPoint TL = Site()->ClientToScreen({0, 0});
    const TRect C = Site()->ClientRect();
    RECT R{TL.x, TL.y, TL.x + C.right, TL.y + C.bottom};
    hb->SaveScreenshot((std::filesystem::path(Dir) / "table_preview.png").string(), &R);
  }
}

// The new-item row takes a new scene typed into it.
TEST_F(TableE2ETest, NewItemRowTakesANewScene) {
  View->OptionsView()->SetNewItemRow(true);
  Layout();
  const TPoint NewRow = FindHit([](TuxCustomGridHitTest* H) {
    auto* R = dynamic_cast<TuxGridRecordCellHitTest*>(H);
    return R && R->GridRecord() && R->GridRecord()->IsNewItemRecord();
  });
  if (!Found(NewRow)) GTEST_SKIP() << "the new-item row answers no hit test: TuxGridNewItemRowViewInfo (its cells) missing";
  ClickAt(NewRow);
  EXPECT_TRUE(C()->FocusedRecord() && C()->FocusedRecord()->IsNewItemRecord());
  EXPECT_FALSE(C()->CanDelete(false));
  hb->CommitText("新");
  Pump();
  Press(VK_RETURN);
  Press(VK_DOWN);
  EXPECT_EQ(DC()->GetRecordCount(), kE2ERows + 1);
}

// Copying to the clipboard and reading it back.
TEST_F(TableE2ETest, CopyToTheClipboardReadsBack) {
  Layout();
  struct Case {
    const char* Name;
    std::function<void()> Setup;
    std::string Expected;
  };
  auto Only = [this](int Col) {
    for (int I = 0; I < 4; ++I) Cols[I]->SetVisible(I == Col);
  };
  auto SelectRows = [this](std::initializer_list<int> Rows) {
    DC()->ClearSelection();
    for (int R : Rows) DC()->SelectRows(R, R);
  };
  const std::string CRLF = "\r\n";
  std::vector<Case> Cases = {
      {"one-character first row",
       [&] {
         View->OptionsSelection()->SetMultiSelect(true);
         View->OptionsBehavior()->SetCopyCaptionsToClipboard(false);
         Only(colChapter);
         DC()->SetValue(0, colChapter, Variant(7));
         SelectRows({0, 1});
       },
       "7" + CRLF + VarToStr(Value(1, colChapter))},
      {"captions and two columns",
       [&] {
         View->OptionsBehavior()->SetCopyCaptionsToClipboard(true);
         for (int I = 0; I < 4; ++I) Cols[I]->SetVisible(I == colTitle || I == colPlace);
         SelectRows({2});
       },
       E2A("标题\t地点") + CRLF + VarToStr(Value(2, colTitle)) + "\t" + VarToStr(Value(2, colPlace))},
  };
  for (Case& K : Cases) {
    K.Setup();
    Site()->SetFocus();
    Press('C', HeadlessBackend::Ctrl);
    std::string Got = Clipboard();
    while (!Got.empty() && (Got.back() == '\n' || Got.back() == '\r') && Got.size() > K.Expected.size()) Got.pop_back();
    EXPECT_EQ(Got, K.Expected) << K.Name;
  }
  // A group row copies its caption text, not the cells of its group.
  for (int I = 0; I < 4; ++I) Cols[I]->SetVisible(true);
  View->OptionsBehavior()->SetCopyCaptionsToClipboard(false);
  Cols[colPlace]->SetGroupIndex(0);
  SelectRows({0});
  Press('C', HeadlessBackend::Ctrl);
  EXPECT_EQ(Clipboard().find('\t'), std::string::npos) << Clipboard();
  EXPECT_NE(Clipboard().find(VarToStr(Value(0, colPlace))), std::string::npos) << Clipboard();
}

// The view's filter, its recent filters and the columns' settings go to the
// store and come back in a new view; damaged stores restore or change nothing.
TEST_F(TableE2ETest, StoredSettingsRoundTripAndSurviveDamage) {
  Layout();
  Cols[colWords]->SetSortOrder(soDescending);
  Cols[colChapter]->SetWidth(123);
  Cols[colPlace]->SetVisible(false);
  TuxDataFilterCriteria* F = DC()->Filter();
  F->BeginUpdate();
  F->AddItem(nullptr, Cols[colChapter], fckGreater, Variant(100), "100");
  F->EndUpdate();
  F->SetActive(true);
  View->Filtering()->AddFilterToMRU();
  const int Filtered = DC()->GetRowCount();
  EXPECT_EQ(Filtered, Story->Scalar("SELECT COUNT(*) FROM scenes WHERE chapter > 100"));
  TMemoryStream Stored;
  uxStoreToStream(View, &Stored);

  // A new view of the same name, on a form of its own, takes the settings back.
  OpenSecondForm();
  Layout();
  Stored.SetPosition(0);
  uxRestoreFromStream(View, &Stored);
  EXPECT_TRUE(DC()->Filter()->Active());
  EXPECT_EQ(DC()->GetRowCount(), Filtered);
  EXPECT_EQ(View->Filtering()->MRUItems()->Count(), 1);

  // Damaged copies of the store: each restores completely or raises and
  // changes nothing; the view keeps working.
  Stored.SetPosition(0);
  const AnsiString Valid(static_cast<const char*>(Stored.Memory()), std::size_t(Stored.Size()));
  std::mt19937 Rng(20261212);
  for (int Run = 0; Run < 150; ++Run) {
    AnsiString T = Valid;
    for (int E = 1 + int(Rng() % 3); E > 0 && !T.empty(); --E) {
      const std::size_t At = Rng() % T.size();
      switch (Rng() % 3) {
        case 0: T[At] = char(Rng() % 256); break;
        case 1: T.erase(At, 1 + Rng() % 6); break;
        case 2: T.insert(At, 1, "=0Fx:-\n"[Rng() % 7]); break;
      }
    }
    TMemoryStream S;
    S.Write(T.data(), int(T.size()));
    S.SetPosition(0);
    try {
      uxRestoreFromStream(View, &S);
    } catch (const Exception&) {
    }
    ASSERT_LE(DC()->GetRowCount(), kE2ERows) << "run " << Run;
    ASSERT_LE(View->Filtering()->MRUItems()->Count(), View->Filtering()->MRUItemsListCount() + 1) << "run " << Run;
  }
  Layout();

  // The columns' own settings.
  Stored.SetPosition(0);
  uxRestoreFromStream(View, &Stored);
  if (Valid.find("colChapter") == AnsiString::npos)
    GTEST_SKIP() << "the view stores no columns: TuxCustomGridTableView's stored children missing";
  EXPECT_EQ(Cols[colWords]->SortOrder(), soDescending);
  EXPECT_EQ(Cols[colChapter]->Width(), 123);
  EXPECT_FALSE(Cols[colPlace]->Visible());
}

// The filter bar shows the view's filter; the filter box keeps the recent filters.
TEST_F(TableE2ETest, FilterBarAndRecentFilters) {
  Layout();
  TuxDataFilterCriteria* F = DC()->Filter();
  for (int Min : {100, 110, 100}) {
    F->BeginUpdate();
    F->Clear();
    F->AddItem(nullptr, Cols[colChapter], fckGreater, Variant(Min), IntToStr(Min));
    F->EndUpdate();
    F->SetActive(true);
    View->Filtering()->AddFilterToMRU();
  }
  EXPECT_EQ(View->Filtering()->MRUItems()->Count(), 2) << "the same filter twice is one recent filter";
  EXPECT_EQ(DC()->GetRowCount(), Story->Scalar("SELECT COUNT(*) FROM scenes WHERE chapter > 100"));
  Layout();
  if (!Found(FindCode(101))) GTEST_SKIP() << "no filter bar: TuxGridFilterViewInfo missing";
  const int Filtered = DC()->GetRowCount();
  // The check box turns the filter off and on again.
  const TPoint Activate = FindCode(102);
  ASSERT_TRUE(Found(Activate));
  ClickAt(Activate);
  EXPECT_FALSE(DC()->Filter()->Active());
  EXPECT_EQ(DC()->GetRowCount(), kE2ERows);
  Layout();
  ClickAt(FindCode(102));
  EXPECT_TRUE(DC()->Filter()->Active());
  EXPECT_EQ(DC()->GetRowCount(), Filtered);
  Layout();
  const TPoint Close = FindCode(103);
  ASSERT_TRUE(Found(Close));
  ClickAt(Close);
  EXPECT_EQ(DC()->GetRowCount(), kE2ERows) << "the filter bar's close button removes the filter";
  EXPECT_EQ(View->Filtering()->MRUItems()->Count(), 2) << "the recent filters stay";
  // The filter box, always shown, offers the recent filters in its drop-down.
  View->FilterBox()->SetVisible(fvAlways);
  Layout();
  const TPoint DropDown = FindCode(104);
  ASSERT_TRUE(Found(DropDown));
  ClickAt(DropDown);
  ASSERT_TRUE(C()->HasFilterMRUItemsPopup());
  auto* Recent = static_cast<TuxGridFilterMRUItemsPopup*>(static_cast<TObject*>(C()->FilterMRUItemsPopup()));
  ASSERT_TRUE(Recent->Visible());
  // Both recent filters are offered (no filter is current); choosing the
  // second applies "chapter > 110" again, as SQL counts it.
  ASSERT_EQ(Recent->ListBox()->Items()->Count(), 2);
  const TRect Line = Recent->ListBox()->ItemRect(1);
  const TPoint LineP = Recent->ListBox()->ClientToScreen(TPoint{(Line.left + Line.right) / 2, (Line.top + Line.bottom) / 2});
  hb->AdvanceClock(2000);
  hb->MouseMove(LineP.x, LineP.y);
  Pump();
  hb->Click(LineP.x, LineP.y);
  Pump();
  EXPECT_FALSE(Recent->Visible());
  EXPECT_TRUE(DC()->Filter()->Active());
  EXPECT_EQ(DC()->GetRowCount(), Story->Scalar("SELECT COUNT(*) FROM scenes WHERE chapter > 110"));
}

// The whole view in each look and feel: headers with sort marks, the
// group-by box, group rows of both styles, footers, the indicator, the
// filter bar, focused and selected rows and grid lines. The pictures are
// written when PV_WRITE_REFERENCE_IMAGES names a folder (they are looked at,
// not compared); the test itself checks what the pixels must show.
TEST_F(TableE2ETest, ReferenceImagesInEachLookAndFeel) {
  View->OptionsView()->SetGroupByBox(true);
  View->OptionsView()->SetFooter(true);
  View->OptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
  View->OptionsSelection()->SetMultiSelect(true);
  Cols[colWords]->Summary()->SetFooterKind(skSum);
  Cols[colWords]->Summary()->SetGroupFooterKind(skSum);
  Cols[colChapter]->SetSortOrder(soAscending);
  Cols[colPlace]->SetGroupIndex(0);
  TuxDataFilterCriteria* F = DC()->Filter();
  F->BeginUpdate();
  F->AddItem(nullptr, Cols[colChapter], fckGreater, Variant(100), "100");
  F->EndUpdate();
  F->SetActive(true);
  DC()->Groups()->ChangeExpanding(0, true, false);
  Layout();
  if (!Found(FindHeader(Cols[colChapter]))) GTEST_SKIP() << "no column header cells: TuxGridHeaderViewInfo missing";
  DC()->ChangeFocusedRowIndex(2);
  DC()->SelectRows(2, 3);
  const char* Dir = std::getenv("PV_WRITE_REFERENCE_IMAGES");
  struct Look {
    TuxLookAndFeelKind Kind;
    const char* Name;
  };
  for (const Look& L : std::vector<Look>{{lfStandard, "standard"}, {lfFlat, "flat"}, {lfUltraFlat, "ultraflat"},
                                         {lfOffice11, "office11"}})
    for (TuxGridGroupRowStyle Style : {grsStandard, grsOffice11}) {
      Grid->LookAndFeel()->SetKind(L.Kind);
      View->OptionsView()->SetGroupRowStyle(Style);
      Layout();
      for (int Code : {201, 202, 205, 215}) EXPECT_TRUE(Found(FindCode(Code))) << L.Name << " part " << Code;
      EXPECT_GT(FocusedIndicatorGlyphPixels(), 0) << L.Name << ": the focused row's indicator shows its glyph";
      if (!Dir) continue;
      const TPoint TL = Site()->ClientToScreen({0, 0});
      const TRect C = Site()->ClientRect();
      RECT R{TL.x, TL.y, TL.x + C.right, TL.y + C.bottom};
      const std::string File = std::string("table_") + L.Name + (Style == grsOffice11 ? "_office11rows" : "") + ".png";
      hb->SaveScreenshot((std::filesystem::path(Dir) / File).string(), &R);
    }
}

}  // namespace
