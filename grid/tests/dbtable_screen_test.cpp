// What the screen shows of a DB table view over a SQLite file while the
// user works its filter, its master rows and its navigator by mouse and
// keys: after each step, and with only the repaints the step itself caused,
// the grid on the screen equals a full repaint of the same state; the rows
// shown are the rows the same SQL selects; values posted are in the file.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/data_init.h"
#include "editors/editors_init.h"
#include "editors_more/editors_more_init.h"
#include "editors/uxbutton.h"
#include "editors_more/uxfiltercontrol.h"
#include "editors_more/uxfiltercontroldialog.h"
#include "editors_more/uxfilterdialog.h"
#include "data/uxdataconsts.h"
#include "editors_more/uxnavigator.h"
#include "framework/framework_init.h"
#include "grid/grid_init.h"
#include "grid/tests/dbgridunits.h"
#include "grid/tests/gridtablefixture.h"
#include "grid/tests/sqlitetestfile.h"
#include "grid/uxgriddbtable.h"
#include "grid/uxgriddetails.h"
#include "grid/uxgridediting.h"
#include "grid/uxgridfilterbar.h"
#include "grid/uxgridfilterpopup.h"
#include "grid/uxgridrows.h"
#include "grid/uxgridtablectl.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/controls/dlgscript.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/db/ado.h"
#include "platform/db/init.h"
#include "platform/rtl/strings.h"

namespace {

using TScreenRows = TSqlRows;

const char* const kScreenCities[] = {"北京", "上海", "南京"};

// Scenes (id, title, city, words) and the notes of some scenes, in a folder
// of the test's own.
struct TScreenFile : TSqliteTestFile {
  TScreenFile() : TSqliteTestFile("pvscreen", "story.t") {
    std::string Sql =
        "CREATE TABLE scenes (id INTEGER PRIMARY KEY, title TEXT(20), city TEXT(10), words INTEGER);"
        "CREATE TABLE notes (id INTEGER PRIMARY KEY, scene_id INTEGER, text TEXT(20));BEGIN;";
    for (int I = 1; I <= 30; ++I)
      Sql += "INSERT INTO scenes VALUES (" + std::to_string(I) + ", 't" + std::to_string(I) + "', '" +
             kScreenCities[(I * 2) % 3] + "', " + std::to_string(I * 10) + ");";
    Sql +=
        "INSERT INTO notes (scene_id, text) VALUES (2, '一'), (2, '二'), (2, '三'), (5, '四');"
        "COMMIT;";
    Exec(Sql);
  }
};

enum { scId, scTitle, scCity, scWords };

class DBTableScreenTest : public CtlTest {
 protected:
  std::unique_ptr<TScreenFile> Db;
  TForm* Form = nullptr;
  TADOConnection* Conn = nullptr;
  TuxGridControl* Grid = nullptr;
  TuxGridDBTableView* View = nullptr;
  TuxGridDBTableView* Notes = nullptr;

  void SetUp() override {
    CtlTest::SetUp();
    Db = std::make_unique<TScreenFile>();
    InitDBGridUnits();
    Form = new TForm(nullptr, 0);
    Form->SetBounds(40, 40, 520, 420);
    Conn = NewObject<TADOConnection>(Form);
    Conn->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Db->File);
    Grid = NewObject<TuxGridControl>(Form);
    Grid->SetParent(Form);
    Grid->SetAlign(alClient);
    View = NewView("tvScenes", "scenes");
    Grid->RootLevel()->Add()->SetGridView(View);
    Form->Show();
    Pump();
  }
  void TearDown() override {
    delete Form;
    FinalizeDBGridUnits();
    Db.reset();
    CtlTest::TearDown();
  }

  TuxGridDBTableView* NewView(const char* Name, const char* TableName) {
    auto* Table = NewObject<TADOTable>(Form);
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
  // The notes as the scenes' detail level.
  void AddNotes() {
    Notes = NewView("tvNotes", "notes");
    Notes->DataController()->SetDetailKeyFieldNames("scene_id");
    Notes->DataController()->SetMasterKeyFieldNames("id");
    Grid->RootLevel()->Items(0)->Add()->SetGridView(Notes);
    Pump();
  }

  TuxGridDBDataController* DC() const { return View->DataController(); }
  TuxGridTableController* C() const { return static_cast<TuxGridTableController*>(View->Controller()); }
  TuxGridSite* Site() const { return View->Site(); }
  TPoint Screen(const TPoint& P) { return Site()->ClientToScreen(P); }

  // A full repaint of the grid, as the state is now: the reference the
  // screen after a step is compared with.
  void FullRepaint() {
    RedrawWindow(Grid->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
  }
  std::vector<std::uint32_t> GridPixels() { return GridScreenPixels(*hb, Grid); }
  // The pixels of the grid that the step's own repaint left unlike a full
  // repaint of the same state (the full repaint is kept in the test's folder
  // when they differ).
  int StaleScreenPixels(const std::string& Step) {
    return StaleGridPixels(*hb, Grid, Db->Dir + "/" + Step + "_full.png");
  }

  TPoint FindHit(const std::function<bool(TuxCustomGridHitTest*)>& Test) { return FindViewHit(View, Test, 2); }
  TPoint FindCode(int Code) {
    return FindHit([Code](TuxCustomGridHitTest* H) { return H->GetHitTestCode() == Code; });
  }
  static bool Found(const TPoint& P) { return P.x >= 0; }
  // The middle of the cell of a column in a row of the view.
  TPoint CellOf(int Row, int Col) {
    return FindHit([this, Row, Col](TuxCustomGridHitTest* H) {
      auto* R = dynamic_cast<TuxGridRecordCellHitTest*>(H);
      return R && R->Item == View->Columns(Col) && R->GridRecord() && R->GridRecord()->Index == Row;
    });
  }
  void ClickAt(const TPoint& SiteP) { ClickScreenPoint(*hb, Screen(SiteP)); }
  // Clicks the middle of a line of a pop-up's list.
  void ClickLine(TuxGridPopupListBox* List, int Line) { ClickScreenPoint(*hb, ListLinePoint(List, Line)); }
  void Press(unsigned Key, unsigned Modifiers = 0) {
    hb->Key(Key, Modifiers);
    Pump();
  }
  // The ids of the rows the view shows, top to bottom.
  std::vector<int> ShownIds() {
    std::vector<int> R;
    for (int Row = 0; Row < DC()->GetRowCount(); ++Row)
      R.push_back(DC()->GetValue(DC()->GetRowInfo(Row).RecordIndex, scId).AsInteger());
    return R;
  }
  // The ids of the rows of V the screen holds (by the hit tests of the rows
  // the view laid out), top to bottom.
  std::vector<int> LaidOutIds(TuxCustomGridView* V) {
    std::vector<int> R;
    const TRect CR = V->Site()->ClientRect();
    int Last = -1;
    for (int Y = CR.top + 1; Y < CR.bottom; ++Y) {
      auto* H = dynamic_cast<TuxGridRecordHitTest*>(V->ViewInfo()->GetHitTest(30, Y));
      if (!H || H->GridView != V || !H->GridRecord() || H->GridRecord()->IsNewItemRecord()) continue;
      const int Index = H->GridRecord()->Index;
      if (Index == Last) continue;
      Last = Index;
      R.push_back(V->DataController()->GetValue(V->DataController()->GetRowInfo(Index).RecordIndex, 0).AsInteger());
    }
    return R;
  }
  TuxGridFilterPopup* FilterPopup() {
    return C()->HasFilterPopup() ? static_cast<TuxGridFilterPopup*>(static_cast<TObject*>(C()->FilterPopup()))
                                 : nullptr;
  }
  TuxGridFilterMRUItemsPopup* RecentPopup() {
    return C()->HasFilterMRUItemsPopup()
               ? static_cast<TuxGridFilterMRUItemsPopup*>(static_cast<TObject*>(C()->FilterMRUItemsPopup()))
               : nullptr;
  }
  // Opens the city column's filter pop-up by its header button and picks
  // the line that reads Text.
  void PickCityFilter(const char* Utf8) { PickCityFilterLine(Utf8ToAnsi(Utf8)); }
  void PickCityFilterLine(const AnsiString& Text) {
    const TPoint Button = FindHit([this](TuxCustomGridHitTest* H) {
      auto* B = dynamic_cast<TuxGridColumnHeaderFilterButtonHitTest*>(H);
      return B && B->Column == View->Columns(scCity);
    });
    ASSERT_TRUE(Found(Button));
    ClickAt(Button);
    TuxGridFilterPopup* P = FilterPopup();
    ASSERT_TRUE(P && P->Visible());
    int Line = -1;
    for (int I = 0; I < P->ListBox()->Items()->Count(); ++I)
      if (P->ListBox()->Items()->Strings(I) == Text) Line = I;
    ASSERT_GE(Line, 0) << AnsiToUtf8(Text);
    ClickLine(P->ListBox(), Line);
    ASSERT_FALSE(P->Visible());
  }
  std::string CityWhere(const char* Utf8) {
    return "SELECT id FROM scenes WHERE city = '" + std::string(Utf8) + "' ORDER BY id";
  }
  // The middle of the navigator's button of action Index, on the site.
  TPoint NavigatorButton(int Index) { return NavigatorButtonPoint(View, Index); }
  // The screen pixels around the middle of the navigator's button of action Index.
  std::vector<std::uint32_t> ButtonPixels(int Index) {
    const TPoint Mid = NavigatorButton(Index);
    std::vector<std::uint32_t> Px;
    for (int Y = Mid.y - 5; Y <= Mid.y + 5; ++Y)
      for (int X = Mid.x - 5; X <= Mid.x + 5; ++X) {
        const TPoint S = Screen({X, Y});
        Px.push_back(hb->ScreenPixel(S.x, S.y) & 0xFFFFFF);
      }
    return Px;
  }
  TuxGridFilterViewInfo* FilterBar() {
    auto* VI = static_cast<TuxCustomGridTableViewInfo*>(View->ViewInfo());
    for (int I = 0; I < VI->PartCount(); ++I)
      if (auto* F = dynamic_cast<TuxGridFilterViewInfo*>(VI->Parts(I))) return F;
    return nullptr;
  }
  // The text the filter bar shows.
  AnsiString FilterBarText() {
    AnsiString T = "<no filter bar>";
    if (TuxGridFilterViewInfo* F = FilterBar()) F->GetText(T);
    return T;
  }
  // The middle of the filter bar's text.
  TPoint FilterBarTextPoint() {
    TRect R{};
    if (TuxGridFilterViewInfo* F = FilterBar()) F->GetAlignedTextBounds(R);
    return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2};
  }
};

// ---------------------------------------------------------------------------
// the filter

// Each way the user changes the filter repaints the records, the header's
// filter buttons and the bar: the screen equals a full repaint, and the rows
// are those the same SQL selects.
TEST_F(DBTableScreenTest, FilterChangesRepaintTheWholeView) {
  View->Columns(scCity)->SetSortOrder(soNone);
  Pump();
  ASSERT_EQ(StaleScreenPixels("start"), 0);
  PickCityFilter("北京");
  EXPECT_EQ(ShownIds(), Db->Ids(CityWhere("北京")));
  EXPECT_EQ(LaidOutIds(View), Db->Ids(CityWhere("北京")));
  EXPECT_EQ(StaleScreenPixels("popup_beijing"), 0) << "a value picked in the filter pop-up";
  PickCityFilter("上海");
  EXPECT_EQ(ShownIds(), Db->Ids(CityWhere("上海")));
  EXPECT_EQ(StaleScreenPixels("popup_shanghai"), 0) << "a second value picked";

  // The bar's check box switches the filter off and on.
  const TPoint Check = FindCode(102);
  ASSERT_TRUE(Found(Check));
  ClickAt(Check);
  EXPECT_FALSE(DC()->Filter()->Active());
  EXPECT_EQ(ShownIds(), Db->Ids("SELECT id FROM scenes ORDER BY id"));
  EXPECT_EQ(StaleScreenPixels("check_off"), 0) << "the filter switched off";
  ClickAt(FindCode(102));
  EXPECT_TRUE(DC()->Filter()->Active());
  EXPECT_EQ(ShownIds(), Db->Ids(CityWhere("上海")));
  EXPECT_EQ(StaleScreenPixels("check_on"), 0) << "the filter switched on again";

  // A recent filter picked from the bar's drop-down.
  const TPoint DropDown = FindCode(104);
  ASSERT_TRUE(Found(DropDown));
  ClickAt(DropDown);
  TuxGridFilterMRUItemsPopup* Recent = RecentPopup();
  ASSERT_TRUE(Recent && Recent->Visible());
  ASSERT_EQ(Recent->ListBox()->Items()->Count(), 1) << "the current filter is not offered";
  ClickLine(Recent->ListBox(), 0);
  EXPECT_EQ(ShownIds(), Db->Ids(CityWhere("北京")));
  EXPECT_EQ(StaleScreenPixels("recent"), 0) << "a recent filter picked";

  // The bar's close button removes the filter and the bar.
  const TPoint Close = FindCode(103);
  ASSERT_TRUE(Found(Close));
  ClickAt(Close);
  EXPECT_EQ(ShownIds(), Db->Ids("SELECT id FROM scenes ORDER BY id"));
  EXPECT_EQ(StaleScreenPixels("closed"), 0) << "the bar closed";

  // The filter box always shown.
  View->FilterBox()->SetVisible(fvAlways);
  EXPECT_EQ(StaleScreenPixels("always"), 0) << "the filter box always shown";
}

// Pressing the bar's text drops the recent filters down, as its drop-down
// button does; the list shows a filter in the words the bar shows it.
TEST_F(DBTableScreenTest, TheBarsTextOpensTheRecentFiltersInTheBarsWords) {
  PickCityFilter("北京");
  PickCityFilter("上海");
  ASSERT_EQ(View->Filtering()->MRUItems()->Count(), 2);
  const AnsiString Shanghai = FilterBarText();
  const TPoint Text = FilterBarTextPoint();
  ASSERT_EQ(View->ViewInfo()->GetHitTest(Text.x, Text.y)->GetHitTestCode(), 101);
  ClickAt(Text);
  TuxGridFilterMRUItemsPopup* Recent = RecentPopup();
  ASSERT_TRUE(Recent && Recent->Visible()) << "pressing the bar's text opens the recent filters";
  ASSERT_EQ(Recent->ListBox()->Items()->Count(), 1);
  const AnsiString Line = Recent->ListBox()->Items()->Strings(0);
  ClickLine(Recent->ListBox(), 0);
  EXPECT_EQ(ShownIds(), Db->Ids(CityWhere("北京")));
  EXPECT_EQ(FilterBarText(), Line) << "one filter, one text";
  EXPECT_NE(FilterBarText(), Shanghai);
  EXPECT_EQ(StaleScreenPixels("text_recent"), 0);
  // Pressed again, the text opens the list again, now offering the other filter.
  ClickAt(FilterBarTextPoint());
  ASSERT_TRUE(Recent->Visible()) << "pressing the bar's text a second time";
  ASSERT_EQ(Recent->ListBox()->Items()->Count(), 1);
  EXPECT_EQ(Recent->ListBox()->Items()->Strings(0), Shanghai);
  Press(VK_ESCAPE);
  EXPECT_FALSE(Recent->Visible());
  EXPECT_EQ(ShownIds(), Db->Ids(CityWhere("北京")));
  EXPECT_EQ(StaleScreenPixels("text_escape"), 0);
}

// A filter chosen from a drop-down list (a column's filter list, or the
// recent filters opened by their button or by the bar's text), then the mouse
// resting on the bar's text for a while: the next press there shows the
// recent filters, on the screen, and the release keeps them open.
TEST_F(DBTableScreenTest, AfterAFilterIsChosenFromAListAPressOnTheBarsTextShowsTheRecentFilters) {
  struct Case {
    const char* Name;
    std::function<void()> Choose;
  } Cases[] = {
      {"a column's filter list", [&] { PickCityFilter("上海"); }},
      {"the recent filters opened by their button",
       [&] {
         ClickAt(FindCode(104));
         ASSERT_TRUE(RecentPopup() && RecentPopup()->Visible());
         ClickLine(RecentPopup()->ListBox(), 0);
       }},
      {"the recent filters opened by the text",
       [&] {
         ClickAt(FilterBarTextPoint());
         ASSERT_TRUE(RecentPopup() && RecentPopup()->Visible());
         ClickLine(RecentPopup()->ListBox(), 0);
       }},
      {"the recent filters opened by the text, a line chosen by keys",
       [&] {
         ClickAt(FilterBarTextPoint());
         ASSERT_TRUE(RecentPopup() && RecentPopup()->Visible());
         Press(VK_DOWN);
         Press(VK_RETURN);
       }},
  };
  PickCityFilter("北京");
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    K.Choose();
    ASSERT_TRUE(!RecentPopup() || !RecentPopup()->Visible());
    const TPoint Text = Screen(FilterBarTextPoint());
    hb->MouseMove(Text.x, Text.y);
    Pump();
    for (int I = 0; I < 10; ++I) {  // the pointer rests on the text
      hb->AdvanceClock(100);
      Pump();
    }
    const TRect Rows = Site()->ClientRect();
    const RECT Area{Screen({0, 0}).x, Screen({0, 0}).y, Screen({Rows.right, Rows.bottom}).x,
                    Screen({Rows.right, Rows.bottom}).y};
    const std::vector<std::uint32_t> Before = hb->ComposeScreen(Area);
    hb->MouseDown(Text.x, Text.y);
    Pump();
    TuxGridFilterMRUItemsPopup* Recent = RecentPopup();
    ASSERT_TRUE(Recent);
    EXPECT_TRUE(Recent->Visible());
    ASSERT_TRUE(Recent->HandleAllocated());
    EXPECT_TRUE(IsWindowVisible(Recent->Handle()));
    EXPECT_NE(hb->ComposeScreen(Area), Before) << "the list is on the screen";
    hb->MouseUp(Text.x, Text.y);
    Pump();
    EXPECT_TRUE(Recent->Visible()) << "the release keeps it";
    Press(VK_ESCAPE);
    EXPECT_FALSE(Recent->Visible());
  }
}

// The recent filters opened by the bar's drop-down button and a line picked
// there: the pointer then rests on the bar's text, and a press and release
// there open the same list again, shown and on the screen. Each opener opens
// the list whichever opener's list closed it before.
TEST_F(DBTableScreenTest, TheBarsTextOpensTheListAfterItsButtonsListPickedAFilter) {
  PickCityFilter("上海");
  PickCityFilter("北京");
  ASSERT_EQ(View->Filtering()->MRUItems()->Count(), 2);
  ClickAt(FindCode(104));
  TuxGridFilterMRUItemsPopup* Recent = RecentPopup();
  ASSERT_TRUE(Recent && Recent->Visible()) << "the button opens the recent filters";
  ASSERT_EQ(Recent->ListBox()->Items()->Count(), 1);
  ClickLine(Recent->ListBox(), 0);
  ASSERT_FALSE(Recent->Visible()) << "a line picked closes the list";
  ASSERT_EQ(ShownIds(), Db->Ids(CityWhere("上海")));

  const TPoint Text = Screen(FilterBarTextPoint());
  hb->MouseMove(Text.x, Text.y);
  Pump();
  hb->AdvanceClock(1000);
  Pump();
  ASSERT_EQ(FilterBar()->State(), gcsHot) << "the text under the resting pointer";
  RECT Area{};
  Area.left = Screen({0, 0}).x;
  Area.top = Screen({0, 0}).y;
  Area.right = Screen({Site()->ClientRect().right, Site()->ClientRect().bottom}).x;
  Area.bottom = Screen({Site()->ClientRect().right, Site()->ClientRect().bottom}).y;
  const std::vector<std::uint32_t> Before = hb->ComposeScreen(Area);
  hb->MouseDown(Text.x, Text.y);
  Pump();
  hb->MouseUp(Text.x, Text.y);
  Pump();
  ASSERT_TRUE(Recent->Visible()) << "the text opens the list its button's list closed";
  ASSERT_TRUE(Recent->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(Recent->Handle()));
  EXPECT_EQ(Recent->ListBox()->Items()->Count(), 1);
  RECT Shown{};
  GetWindowRect(Recent->Handle(), &Shown);
  RECT OnScreen{};
  const RECT Desk{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  EXPECT_TRUE(IntersectRect(&OnScreen, &Shown, &Desk) && EqualRect(&OnScreen, &Shown)) << "on the screen";
  EXPECT_NE(hb->ComposeScreen(Area), Before) << "the list is drawn over the rows";
  Press(VK_ESCAPE);
  EXPECT_FALSE(Recent->Visible());
}

// The same with a hand on the mouse, on the form as a user has it (indicator,
// group-by box, footer, navigator and the bar always shown): the pointer
// glides from point to point through everything between, the clock running
// on, and rests a moment before each press; the city list picks 上海, then
// 北京, the bar's button opens the recent filters and its line is picked;
// the pointer glides to the bar's text and rests there, and a press and
// release open the recent filters again. Then the button opens them after
// the text's list picked a line.
TEST_F(DBTableScreenTest, AHandGlidingToTheBarsTextOpensTheListAfterItsButtonsListPickedAFilter) {
  View->OptionsView()->SetIndicator(true);
  View->OptionsView()->SetGroupByBox(true);
  View->OptionsView()->SetFooter(true);
  View->TableOptionsView()->SetNavigator(true);
  View->FilterBox()->SetVisible(fvAlways);
  Pump();
  TPoint Hand = Screen({5, 5});
  hb->MouseMove(Hand.x, Hand.y);
  Pump();
  const auto Glide = [&](TPoint To) {
    const int Steps = std::max(std::abs(To.x - Hand.x), std::abs(To.y - Hand.y)) / 6 + 1;
    const TPoint From = Hand;
    for (int I = 1; I <= Steps; ++I) {
      Hand = TPoint{From.x + (To.x - From.x) * I / Steps, From.y + (To.y - From.y) * I / Steps};
      hb->AdvanceClock(16);
      hb->MouseMove(Hand.x, Hand.y);
      Pump();
    }
    for (int I = 0; I < 5; ++I) {  // it rests
      hb->AdvanceClock(60);
      Pump();
    }
  };
  const auto Press = [&] {
    hb->MouseDown(Hand.x, Hand.y);
    Pump();
    hb->AdvanceClock(90);
    Pump();
    hb->MouseUp(Hand.x, Hand.y);
    Pump();
    hb->AdvanceClock(200);
    Pump();
  };
  const auto PickCity = [&](const char* Utf8) {
    const TPoint Button = FindHit([this](TuxCustomGridHitTest* H) {
      auto* B = dynamic_cast<TuxGridColumnHeaderFilterButtonHitTest*>(H);
      return B && B->Column == View->Columns(scCity);
    });
    ASSERT_TRUE(Found(Button));
    Glide(Screen(Button));
    Press();
    TuxGridFilterPopup* P = FilterPopup();
    ASSERT_TRUE(P && P->Visible()) << Utf8;
    int Line = -1;
    for (int I = 0; I < P->ListBox()->Items()->Count(); ++I)
      if (AnsiToUtf8(P->ListBox()->Items()->Strings(I)) == Utf8) Line = I;
    ASSERT_GE(Line, 0) << Utf8;
    Glide(ListLinePoint(P->ListBox(), Line));
    Press();
    ASSERT_FALSE(P->Visible()) << Utf8;
  };
  const auto PickRecentBy = [&](TPoint Opener, const char* What) {
    Glide(Opener);
    Press();
    TuxGridFilterMRUItemsPopup* Recent = RecentPopup();
    ASSERT_TRUE(Recent && Recent->Visible()) << What << " opens the recent filters";
    ASSERT_TRUE(IsWindowVisible(Recent->Handle())) << What;
    ASSERT_EQ(Recent->ListBox()->Items()->Count(), 1);
    Glide(ListLinePoint(Recent->ListBox(), 0));
    Press();
    ASSERT_FALSE(Recent->Visible()) << "a line picked closes the list";
  };
  ASSERT_NO_FATAL_FAILURE(PickCity("上海"));
  ASSERT_NO_FATAL_FAILURE(PickCity("北京"));
  ASSERT_EQ(View->Filtering()->MRUItems()->Count(), 2);
  ASSERT_NO_FATAL_FAILURE(PickRecentBy(Screen(FindCode(104)), "the bar's button"));
  EXPECT_EQ(ShownIds(), Db->Ids(CityWhere("上海")));
  Glide(Screen(FilterBarTextPoint()));
  hb->AdvanceClock(1000);
  Pump();
  EXPECT_EQ(FilterBar()->State(), gcsHot) << "the text under the resting pointer";
  ASSERT_NO_FATAL_FAILURE(PickRecentBy(Hand, "the bar's text after the button's list"));
  EXPECT_EQ(ShownIds(), Db->Ids(CityWhere("北京")));
  ASSERT_NO_FATAL_FAILURE(PickRecentBy(Screen(FindCode(104)), "the bar's button after the text's list"));
  EXPECT_EQ(ShownIds(), Db->Ids(CityWhere("上海")));
  ASSERT_NO_FATAL_FAILURE(PickRecentBy(Screen(FindCode(104)), "the bar's button after its own list"));
  ASSERT_NO_FATAL_FAILURE(PickRecentBy(Screen(FilterBarTextPoint()), "the bar's text after the button's list again"));
  EXPECT_EQ(StaleScreenPixels("hand"), 0);
}

// The indicator's header button shows its hint under a resting pointer; a
// press there opens the columns list, and the hint goes: nothing is drawn
// over the open list.
TEST_F(DBTableScreenTest, TheColumnsListOpensWithoutItsButtonsHintOverIt) {
  View->OptionsView()->SetIndicator(true);
  View->OptionsCustomize()->SetItemsQuickCustomization(true);
  Pump();
  ClickAt(CellOf(0, scTitle));
  const TPoint Header = FindCode(202);
  ASSERT_TRUE(Found(Header));
  const TPoint Button = Screen(TPoint{5, Header.y + 6});
  hb->AdvanceClock(2000);
  hb->MouseMove(Button.x, Button.y);
  Pump();
  for (int I = 0; I < 10; ++I) {
    hb->AdvanceClock(100);
    Pump();
  }
  THintWindow* Hint = C()->HintWindow();
  ASSERT_TRUE(Hint && Hint->HandleAllocated() && IsWindowVisible(Hint->Handle())) << "the button's hint";
  hb->MouseDown(Button.x, Button.y);
  Pump();
  hb->MouseUp(Button.x, Button.y);
  Pump();
  ASSERT_TRUE(C()->HasItemsCustomizationPopup());
  auto* List = static_cast<TuxCustomGridPopup*>(static_cast<TObject*>(C()->ItemsCustomizationPopup()));
  ASSERT_TRUE(List->Visible());
  for (int I = 0; I < 5; ++I) {  // the pointer stays on the button
    hb->AdvanceClock(100);
    Pump();
  }
  EXPECT_FALSE(Hint->HandleAllocated() && IsWindowVisible(Hint->Handle())) << "no hint over the open list";
  RECT L{};
  GetWindowRect(List->Handle(), &L);
  if (Hint->HandleAllocated() && IsWindowVisible(Hint->Handle())) {
    RECT H{}, Both{};
    GetWindowRect(Hint->Handle(), &H);
    EXPECT_FALSE(IntersectRect(&Both, &H, &L)) << "the hint drawn over the list";
  }
  Press(VK_ESCAPE);
  EXPECT_FALSE(List->Visible());
}

// With the mouse resting on the bar's text, the list closed by Esc opens
// again at the next press there, and a press while it is open closes it: each
// time the screen shows the list or the rows under it.
TEST_F(DBTableScreenTest, TheBarsTextUnderARestingMouseOpensTheListAgain) {
  PickCityFilter("北京");
  PickCityFilter("上海");
  const TPoint Text = Screen(FilterBarTextPoint());
  auto PressText = [&](bool Down) {
    hb->AdvanceClock(2000);
    if (Down) hb->MouseDown(Text.x, Text.y);
    else hb->MouseUp(Text.x, Text.y);
    Pump();
  };
  ClickAt(FilterBarTextPoint());
  TuxGridFilterMRUItemsPopup* Recent = RecentPopup();
  ASSERT_TRUE(Recent && Recent->Visible());
  RECT Area{};
  ASSERT_TRUE(Recent->HandleAllocated());
  GetWindowRect(Recent->Handle(), &Area);
  const std::vector<std::uint32_t> ListShown = hb->ComposeScreen(Area);
  hb->Key(VK_ESCAPE);
  Pump();
  ASSERT_FALSE(Recent->Visible());
  const std::vector<std::uint32_t> RowsShown = hb->ComposeScreen(Area);
  ASSERT_NE(RowsShown, ListShown);
  EXPECT_EQ(StaleScreenPixels("rest_escape"), 0);
  struct Step {
    const char* Name;
    bool Down;
    bool Open;  // the list afterwards
  } Steps[] = {{"pressed after Esc", true, true}, {"released", false, true},
               {"pressed while open", true, false}, {"released again", false, false},
               {"pressed once more", true, true}};
  for (const Step& S : Steps) {
    SCOPED_TRACE(S.Name);
    PressText(S.Down);
    EXPECT_EQ(Recent->Visible(), S.Open);
    EXPECT_EQ(hb->ComposeScreen(Area), S.Open ? ListShown : RowsShown) << "what the screen shows";
  }
  hb->MouseUp(Text.x, Text.y);
  hb->Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(ShownIds(), Db->Ids(CityWhere("上海")));
  EXPECT_EQ(StaleScreenPixels("rest_closed"), 0);
}

// ---------------------------------------------------------------------------
// master rows

// A master row expanded and collapsed by its button and by the keys: the
// details take the height they need, the rows after them stay in the
// layout, and the screen shows what a full repaint shows.
TEST_F(DBTableScreenTest, MasterRowsExpandAndCollapseOnTheScreen) {
  AddNotes();
  // a click on a cell focuses its row without opening an editor for the keys
  View->OptionsBehavior()->SetImmediateEditor(false);
  FullRepaint();
  const std::vector<int> All = Db->Ids("SELECT id FROM scenes ORDER BY id");
  const std::vector<int> Before = LaidOutIds(View);
  ASSERT_GE(Before.size(), 10u);
  ASSERT_EQ(Before, std::vector<int>(All.begin(), All.begin() + Before.size()));
  auto ExpandButton = [this](int Row) {
    return FindHit([Row](TuxCustomGridHitTest* H) {
      auto* B = dynamic_cast<TuxGridExpandButtonHitTest*>(H);
      return B && B->GridRecord() && B->GridRecord()->Index == Row;
    });
  };
  // The rows of the detail of scene 2 as the screen holds them.
  auto CheckExpanded = [&](const std::string& Step) {
    SCOPED_TRACE(Step);
    ASSERT_TRUE(DC()->GetDetailExpanded(DC()->GetRowInfo(1).RecordIndex));
    auto* Detail = dynamic_cast<TuxGridDBTableView*>(DC()->GetDetailDataController(DC()->GetRowInfo(1).RecordIndex, 0));
    ASSERT_NE(Detail, nullptr);
    std::vector<int> NoteIds;
    for (int R = 0; R < Detail->DataController()->GetRowCount(); ++R)
      NoteIds.push_back(Detail->DataController()->GetValue(Detail->DataController()->GetRowInfo(R).RecordIndex, 0).AsInteger());
    EXPECT_EQ(NoteIds, Db->Ids("SELECT id FROM notes WHERE scene_id = 2 ORDER BY id"));
    // The rows after the expanded one are still laid out below its details.
    const std::vector<int> Shown = LaidOutIds(View);
    ASSERT_GE(Shown.size(), 5u) << "the rows after the details left the layout";
    EXPECT_EQ(Shown, std::vector<int>(All.begin(), All.begin() + Shown.size()));
    EXPECT_TRUE(Found(ExpandButton(2))) << "the next master row's button";
    EXPECT_EQ(StaleScreenPixels(Step), 0);
  };
  auto CheckCollapsed = [&](const std::string& Step) {
    SCOPED_TRACE(Step);
    EXPECT_FALSE(DC()->GetDetailExpanded(DC()->GetRowInfo(1).RecordIndex));
    EXPECT_EQ(LaidOutIds(View), Before);
    EXPECT_EQ(StaleScreenPixels(Step), 0);
  };
  // by the mouse
  ASSERT_TRUE(Found(ExpandButton(1)));
  ClickAt(ExpandButton(1));
  CheckExpanded("expanded by mouse");
  ClickAt(ExpandButton(1));
  CheckCollapsed("collapsed by mouse");
  // by the keys, on the focused row
  const TPoint Cell = FindHit([](TuxCustomGridHitTest* H) {
    auto* R = dynamic_cast<TuxGridRecordCellHitTest*>(H);
    return R && R->GridRecord() && R->GridRecord()->Index == 1;
  });
  ClickAt(Cell);
  ASSERT_EQ(DC()->GetFocusedRowIndex(), 1);
  Press(VK_ADD);
  // the key's character is not typed into the row
  EXPECT_FALSE(C()->EditingController()->IsEditing());
  EXPECT_FALSE(DC()->IsEditing());
  CheckExpanded("expanded by key");
  Press(VK_SUBTRACT);
  EXPECT_FALSE(C()->EditingController()->IsEditing());
  CheckCollapsed("collapsed by key");
  EXPECT_EQ(Db->Query("SELECT title FROM scenes WHERE id = 2")[0][0], "t2");
}

// A master row expanded, a cell of its detail edited, and the row collapsed
// by its button: the rows below come back up to where they were, and the
// screen shows them as before the row was expanded; the edit is in the file.
TEST_F(DBTableScreenTest, MasterRowCollapsedAfterADetailEditShowsTheRowsBelow) {
  AddNotes();
  struct Case {
    const char* Name;
    bool ImmediateEditor;
    bool FocusFirst;   // the master row focused before it is expanded
    bool Enter;        // the note's editor closed by Enter before the collapse
    const char* Typed;
  } Cases[] = {{"open editor", true, true, false, "甲"}, {"enter", true, true, true, "乙"},
               {"no immediate editor", false, true, false, "丙"}, {"unfocused row", true, false, false, "丁"},
               {"unfocused row, enter", false, false, true, "戊"}};
  auto ExpandButton = [this]() {
    return FindHit([](TuxCustomGridHitTest* H) {
      auto* B = dynamic_cast<TuxGridExpandButtonHitTest*>(H);
      return B && B->GridRecord() && B->GridRecord()->Index == 1;
    });
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    View->OptionsBehavior()->SetImmediateEditor(K.ImmediateEditor);
    ClickAt(CellOf(K.FocusFirst ? 1 : 0, scTitle));
    Press(VK_ESCAPE);
    hb->MouseMove(0, 0);
    FullRepaint();
    const std::vector<int> Before = LaidOutIds(View);
    ASSERT_GE(Before.size(), 10u);
    const std::vector<std::uint32_t> CollapsedLook = GridPixels();
    ClickAt(ExpandButton());
    ASSERT_TRUE(DC()->GetDetailExpanded(DC()->GetRowInfo(1).RecordIndex));
    auto* Detail = dynamic_cast<TuxGridDBTableView*>(DC()->GetDetailDataController(DC()->GetRowInfo(1).RecordIndex, 0));
    ASSERT_NE(Detail, nullptr);
    Pump();
    const TPoint Cell = FindViewHit(Detail, [Detail](TuxCustomGridHitTest* H) {
      auto* R = dynamic_cast<TuxGridRecordCellHitTest*>(H);
      return R && R->GridView == Detail && R->Item == Detail->Columns(2) && R->GridRecord() && R->GridRecord()->Index == 1;
    }, 2);
    ASSERT_TRUE(Found(Cell));
    const TPoint CellOnScreen = Detail->Site()->ClientToScreen(Cell);
    hb->AdvanceClock(2000);
    hb->MouseMove(CellOnScreen.x, CellOnScreen.y);
    Pump();
    hb->Click(CellOnScreen.x, CellOnScreen.y);
    Pump();
    if (!K.ImmediateEditor) Press(VK_F2);
    hb->CommitText(K.Typed);
    Pump();
    if (K.Enter) Press(VK_RETURN);
    EXPECT_EQ(StaleScreenPixels("detail_edited"), 0);
    ClickAt(ExpandButton());
    EXPECT_FALSE(DC()->GetDetailExpanded(DC()->GetRowInfo(1).RecordIndex));
    EXPECT_EQ(LaidOutIds(View), Before);
    EXPECT_EQ(StaleScreenPixels("collapsed_after_edit"), 0);
    hb->MouseMove(0, 0);
    Pump();
    if (!K.FocusFirst) {
      ClickAt(CellOf(0, scTitle));
      Press(VK_ESCAPE);
      hb->MouseMove(0, 0);
      Pump();
    }
    const std::vector<std::uint32_t> After = GridPixels();
    int Diff = 0;
    for (std::size_t I = 0; I < After.size(); ++I) Diff += After[I] != CollapsedLook[I];
    EXPECT_EQ(Diff, 0) << "the collapsed look";
    if (Diff) {
      const TPoint TL = Grid->ClientToScreen({0, 0});
      const RECT R{TL.x, TL.y, TL.x + Grid->Width(), TL.y + Grid->Height()};
      hb->SaveScreenshot(Db->Dir + "/collapsed_" + std::to_string(&K - Cases) + ".png", &R);
    }
    EXPECT_EQ(Db->Query("SELECT text FROM notes WHERE id = 2")[0][0], K.Typed) << "the note as the file holds it";
  }
}

// The details are no higher than MaxDetailHeight, and never higher than
// what they need.
TEST_F(DBTableScreenTest, DetailsSiteIsAsHighAsNeededWithinTheLimit) {
  AddNotes();
  // the scenes' level limits the height of its detail area
  TuxGridLevel* ScenesLevel = Grid->RootLevel()->Items(0);
  auto SiteHeight = [this]() {
    auto* Detail = dynamic_cast<TuxGridDBTableView*>(DC()->GetDetailDataController(DC()->GetRowInfo(1).RecordIndex, 0));
    return Detail && Detail->Site() ? Detail->Site()->Height() : -1;
  };
  ASSERT_TRUE(DC()->ChangeDetailExpanding(DC()->GetRowInfo(1).RecordIndex, true));
  FullRepaint();
  const int Needed = SiteHeight();
  ASSERT_GT(Needed, 0);
  EXPECT_LT(Needed, Site()->Height() / 2) << "three notes need less than half the view";
  for (int Max : {Needed / 2, 40}) {
    ScenesLevel->SetMaxDetailHeight(Max);
    FullRepaint();
    EXPECT_LE(SiteHeight(), Max) << Max;
    EXPECT_GE(LaidOutIds(View).size(), 5u) << Max;
  }
  ScenesLevel->SetMaxDetailHeight(0);
  FullRepaint();
  EXPECT_EQ(SiteHeight(), Needed);
}

// ---------------------------------------------------------------------------
// the form's keys

// Escape in a cell editor left as it was closes the editor and goes on to
// the form, whose Cancel button takes it; in a changed editor it only
// undoes the change.
TEST_F(DBTableScreenTest, EscapeInAnUnchangedEditorReachesTheFormsCancelButton) {
  View->OptionsBehavior()->SetImmediateEditor(false);
  auto* Cancel = NewObject<TButton>(Form);
  Cancel->SetParent(Form);
  Cancel->SetAlign(alBottom);
  Cancel->SetCaption(Utf8ToAnsi("取消"));
  Cancel->SetCancel(true);
  int Clicks = 0;
  struct TCount : TObject {
    int* N;
    void Hit(TObject*) { ++*N; }
  } Count;
  Count.N = &Clicks;
  Cancel->OnClick = TNotifyEvent(&Count, &TCount::Hit);
  Pump();
  const TPoint Cell = CellOf(2, scTitle);
  ASSERT_TRUE(Found(Cell));
  ClickAt(Cell);
  const int Id = ShownIds()[2];
  const std::string Title = "SELECT title FROM scenes WHERE id = " + std::to_string(Id);
  struct Case {
    const char* Name;
    const char* Typed;  // nullptr: the editor is left as it was
    int Clicks;         // the Cancel button's clicks afterwards
  } Cases[] = {{"unchanged", nullptr, 1}, {"changed", "改", 1}, {"unchanged again", nullptr, 2}};
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    Press(VK_F2);
    ASSERT_TRUE(C()->EditingController()->IsEditing());
    if (K.Typed) {
      hb->CommitText(K.Typed);
      Pump();
    }
    Press(VK_ESCAPE);
    EXPECT_FALSE(C()->EditingController()->IsEditing()) << "Escape closes the editor";
    EXPECT_EQ(Clicks, K.Clicks);
    EXPECT_EQ(Db->Query(Title)[0][0], "t" + std::to_string(Id)) << "nothing written";
    EXPECT_TRUE(Site()->Focused() || Grid->HoldsFocus()) << "the grid keeps the keyboard";
    EXPECT_EQ(StaleScreenPixels(std::string("escape_") + K.Name), 0);
  }
}

// ---------------------------------------------------------------------------
// top levels as tabs

// Two top levels with the root level's tabs on top: each level is a tab,
// a pressed tab shows its level's rows, and the screen follows.
TEST_F(DBTableScreenTest, TopLevelsAreTabsThatSwitchTheView) {
  Notes = NewView("tvNotes", "notes");
  TuxGridLevel* ScenesLevel = Grid->RootLevel()->Items(0);
  ScenesLevel->SetCaption(Utf8ToAnsi("场景"));
  TuxGridLevel* NotesLevel = Grid->RootLevel()->Add();
  NotesLevel->SetGridView(Notes);
  NotesLevel->SetCaption(Utf8ToAnsi("笔记"));
  Pump();
  ASSERT_EQ(Grid->ActiveLevel(), ScenesLevel);
  EXPECT_EQ(Grid->GetHitTest({10, 10}), nullptr) << "no tabs without a tabs position";
  Grid->RootLevel()->Options()->SetDetailTabsPosition(dtpTop);
  Pump();
  // The middle of the tab of a level, found by the grid's hit tests.
  auto Tab = [this](TuxGridLevel* L) {
    TPoint First{-1, -1}, Last{-1, -1};
    for (int Y = 0; Y < Grid->ClientHeight(); ++Y)
      for (int X = 0; X < Grid->ClientWidth(); ++X) {
        auto* H = dynamic_cast<TuxGridDetailsSiteTabHitTest*>(Grid->GetHitTest({X, Y}));
        if (!H || H->Level != L) continue;
        if (First.x < 0) First = {X, Y};
        Last = {X, Y};
      }
    return First.x < 0 ? First : TPoint{(First.x + Last.x) / 2, (First.y + Last.y) / 2};
  };
  // The grid's screen pixels in a rectangle of its client area.
  auto Pixels = [this](const TPoint& Mid) {
    std::vector<std::uint32_t> Px;
    for (int Y = Mid.y - 4; Y <= Mid.y + 4; ++Y)
      for (int X = Mid.x - 12; X <= Mid.x + 12; ++X) {
        const TPoint S = Grid->ClientToScreen({X, Y});
        Px.push_back(hb->ScreenPixel(S.x, S.y) & 0xFFFFFF);
      }
    return Px;
  };
  const TPoint ScenesTab = Tab(ScenesLevel), NotesTab = Tab(NotesLevel);
  ASSERT_TRUE(Found(ScenesTab)) << "the first top level's tab";
  ASSERT_TRUE(Found(NotesTab)) << "the second top level's tab";
  EXPECT_LT(ScenesTab.x, NotesTab.x) << "side by side, in level order";
  EXPECT_GE(View->Site()->Top(), ScenesTab.y) << "the view lies below the tabs";
  EXPECT_EQ(StaleScreenPixels("tabs_shown"), 0);
  std::set<std::uint32_t> Colours;
  for (std::uint32_t P : Pixels(NotesTab)) Colours.insert(P);
  EXPECT_GT(Colours.size(), 1u) << "the tab shows its caption";
  const std::vector<std::uint32_t> ScenesActive = Pixels(ScenesTab), NotesInactive = Pixels(NotesTab);

  struct Step {
    const char* Name;
    TuxGridLevel* Level;
  } Steps[] = {{"notes", NotesLevel}, {"scenes", ScenesLevel}, {"notes again", NotesLevel}};
  for (const Step& S : Steps) {
    SCOPED_TRACE(S.Name);
    const TPoint P = Grid->ClientToScreen(Tab(S.Level));
    hb->AdvanceClock(2000);
    hb->MouseMove(P.x, P.y);
    Pump();
    hb->Click(P.x, P.y);
    Pump();
    EXPECT_EQ(Grid->ActiveLevel(), S.Level);
    auto* Shown = static_cast<TuxGridDBTableView*>(S.Level->GridView());
    auto* Hidden = Shown == View ? Notes : View;
    EXPECT_EQ(Grid->FocusedView(), Shown);
    // a view's window is on the screen when it lies in the grid's client area
    auto OnScreen = [this](TuxCustomGridView* V) {
      TuxGridSite* W = V->Site();
      const TRect C = Grid->ClientRect();
      return W && W->Parent() == Grid && W->Visible() && W->Left() < C.right && W->Top() < C.bottom;
    };
    ASSERT_TRUE(OnScreen(Shown));
    EXPECT_FALSE(OnScreen(Hidden));
    const std::string Sql = Shown == View ? "SELECT id FROM scenes ORDER BY id" : "SELECT id FROM notes ORDER BY id";
    const std::vector<int> Rows = Db->Ids(Sql), Laid = LaidOutIds(Shown);
    ASSERT_FALSE(Laid.empty());
    EXPECT_EQ(Laid, std::vector<int>(Rows.begin(), Rows.begin() + Laid.size()));
    hb->MouseMove(0, 0);
    EXPECT_EQ(StaleScreenPixels(std::string("tab_") + S.Name), 0);
    if (S.Level == NotesLevel) {
      EXPECT_NE(Pixels(NotesTab), NotesInactive) << "the pressed tab looks active";
    } else {
      EXPECT_EQ(Pixels(ScenesTab), ScenesActive) << "the first tab looks active again";
    }
  }
}

// ---------------------------------------------------------------------------
// the navigator

// Post with the cell's editor open posts what the editor holds, typed
// through the input method, as leaving the row would.
TEST_F(DBTableScreenTest, NavigatorPostWritesTheOpenEditorsValue) {
  View->TableOptionsView()->SetNavigator(true);
  Pump();
  const TPoint Cell = CellOf(3, scTitle);
  ASSERT_TRUE(Found(Cell));
  ClickAt(Cell);
  ASSERT_EQ(DC()->GetFocusedRowIndex(), 3);
  const int Id = ShownIds()[3];
  struct Case {
    const char* Name;
    std::function<void()> Type;
    const char* Expected;
  } Cases[] = {
      {"committed text", [this] { hb->CommitText("航"); }, "航"},
      {"composition", [this] { hb->ComposeText("hang"); hb->CommitText("航海"); }, "航海"},
      // the input method's character message, the code page's two bytes in one
      {"character message",
       [] {
         const AnsiString A = Utf8ToAnsi("航线");
         for (std::size_t I = 0; I + 1 < A.size(); I += 2)
           PostMessage(GetFocus(), WM_IME_CHAR, (Byte(A[I]) << 8) | Byte(A[I + 1]), 1);
       },
       "航线"},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    const TPoint Edit = NavigatorButton(NBDI_EDIT);
    ASSERT_TRUE(Found(Edit));
    ClickAt(Edit);
    ASSERT_TRUE(DC()->IsEditing());
    Press(VK_F2);
    ASSERT_TRUE(C()->EditingController()->IsEditing());
    K.Type();
    Pump();
    ClickAt(NavigatorButton(NBDI_POST));
    EXPECT_FALSE(DC()->IsEditing());
    EXPECT_FALSE(C()->EditingController()->IsEditing());
    const TScreenRows Rows = Db->Query("SELECT title FROM scenes WHERE id = " + std::to_string(Id));
    ASSERT_EQ(Rows.size(), 1u);
    EXPECT_EQ(Rows[0][0], K.Expected);
    EXPECT_EQ(Db->Query("SELECT COUNT(*) FROM scenes WHERE title LIKE '航%'")[0][0], "1") << "no other row";
    EXPECT_EQ(StaleScreenPixels("post"), 0);
  }
}

// The navigator sits at the bottom edge of the view whether the columns fit
// or need the horizontal scroll bar, and its buttons work where they are
// drawn.
TEST_F(DBTableScreenTest, NavigatorStaysAtTheBottomWhetherOrNotTheColumnsFit) {
  View->OptionsBehavior()->SetImmediateEditor(false);
  View->TableOptionsView()->SetNavigator(true);
  Pump();
  struct Case {
    const char* Name;
    int WordsWidth;  // 0: the columns fit
  } Cases[] = {{"columns fit", 0}, {"columns wider than the view", 400}, {"fit again", 60}};
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    if (K.WordsWidth) View->Columns(scWords)->SetWidth(K.WordsWidth);
    Pump();
    int Wide = 0;
    for (int I = 0; I < View->VisibleColumnCount(); ++I) Wide += View->VisibleColumns(I)->Width();
    EXPECT_EQ(Wide > Site()->ClientWidth(), K.WordsWidth == 400);
    const TPoint Next = NavigatorButton(NBDI_NEXT);
    ASSERT_TRUE(Found(Next)) << "the navigator is laid out";
    const TRect Client = Site()->ClientRect();
    EXPECT_TRUE(PtInRect(&Client, Next)) << "the button lies inside the view";
    EXPECT_GT(Next.y, Client.bottom - GetSystemMetrics(SM_CYHSCROLL)) << "at the bottom edge";
    EXPECT_EQ(View->ViewInfo()->GetHitTest(Next.x, Next.y)->GetHitTestCode(), 1) << "hit-tested as the navigator";
    EXPECT_EQ(StaleScreenPixels(std::string("nav_bottom_") + K.Name), 0);
    // the screen shows the glyph where the button is: some dark pixels
    int Dark = 0;
    for (int Y = Next.y - 4; Y <= Next.y + 4; ++Y)
      for (int X = Next.x - 4; X <= Next.x + 4; ++X) {
        const TPoint S = Screen({X, Y});
        Dark += (hb->ScreenPixel(S.x, S.y) & 0xFFFFFF) == 0;
      }
    EXPECT_GT(Dark, 0) << "the Next glyph is on the screen";
    const int Row = DC()->GetFocusedRowIndex();
    ClickAt(Next);
    EXPECT_EQ(DC()->GetFocusedRowIndex(), Row + 1) << "Next pressed where it is drawn";
    hb->MouseMove(0, 0);
    EXPECT_EQ(StaleScreenPixels(std::string("nav_next_") + K.Name), 0);
  }
}

// Delete asks first; Escape keeps the row, Enter deletes it from the file
// and from the screen.
TEST_F(DBTableScreenTest, NavigatorDeleteAsksAndRemovesTheRow) {
  View->OptionsBehavior()->SetImmediateEditor(false);
  View->TableOptionsView()->SetNavigator(true);
  Pump();
  const TPoint Cell = CellOf(3, scTitle);
  ASSERT_TRUE(Found(Cell));
  ClickAt(Cell);
  const int Id = ShownIds()[3];
  const std::string Count = "SELECT COUNT(*) FROM scenes WHERE id = " + std::to_string(Id);
  struct Case {
    const char* Name;
    unsigned Key;
    const char* Left;  // rows of that id left in the file
  } Cases[] = {{"escape keeps the row", VK_ESCAPE, "1"}, {"enter deletes it", VK_RETURN, "0"}};
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    AnsiString Asked;
    QueueDialogAnswer(TDialogAnswer().Do([&](TCustomForm* F) {
      Asked = PvMessageBoxText(F);
      hb->Key(K.Key);
      Application->ProcessMessages();
    }));
    const TPoint Delete = NavigatorButton(NBDI_DELETE);
    ASSERT_TRUE(Found(Delete));
    ClickAt(Delete);
    EXPECT_EQ(PendingDialogAnswers(), 0) << "the deletion was confirmed by a dialog";
    ClearDialogAnswers();
    EXPECT_EQ(Asked, Utf8ToAnsi("删除当前记录吗?"));
    EXPECT_EQ(Db->Query(Count)[0][0], K.Left);
    const std::vector<int> Rows = Db->Ids("SELECT id FROM scenes ORDER BY id");
    EXPECT_EQ(ShownIds(), Rows);
    const std::vector<int> Laid = LaidOutIds(View);
    ASSERT_FALSE(Laid.empty());
    EXPECT_EQ(Laid, std::vector<int>(Rows.begin(), Rows.begin() + Laid.size()));
    hb->MouseMove(0, 0);
    EXPECT_EQ(StaleScreenPixels(std::string("nav_delete_") + K.Name), 0);
  }
}

// Filter opens the filter builder on the view's filter; what it applies is
// the filter the view shows.
TEST_F(DBTableScreenTest, NavigatorFilterEditsTheViewsFilter) {
  View->TableOptionsView()->SetNavigator(true);
  PickCityFilter("北京");
  ASSERT_EQ(ShownIds(), Db->Ids(CityWhere("北京")));
  struct Case {
    const char* Name;
    std::vector<std::pair<unsigned, unsigned>> Keys;  // key, modifiers
    bool Ok;
    std::string Sql;
  } Cases[] = {
      {"escape keeps the filter", {{VK_ESCAPE, 0}}, false, CityWhere("北京")},
      {"the condition removed", {{VK_DOWN, 0}, {VK_DELETE, HeadlessBackend::Ctrl}}, true, "SELECT id FROM scenes ORDER BY id"},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    bool Shown = false;
    QueueDialogAnswer(TDialogAnswer().Do([&](TCustomForm* F) {
      Shown = dynamic_cast<TfmFilterControlDialog*>(F) != nullptr;
      if (K.Ok && Shown) {
        // the builder takes the keys once clicked: a click below its rows
        TuxCustomFilterControl* FC = static_cast<TfmFilterControlDialog*>(F)->FilterControl();
        const TPoint P = FC->ClientToScreen(TPoint{FC->ClientWidth() - 8, FC->ClientHeight() - 8});
        hb->AdvanceClock(2000);
        hb->Click(P.x, P.y);
        Application->ProcessMessages();
      }
      for (auto [Key, Mods] : K.Keys) hb->Key(Key, Mods);
      Application->ProcessMessages();
      if (K.Ok && Shown) {
        auto* D = static_cast<TfmFilterControlDialog*>(F);
        const TPoint P = D->btOk->ClientToScreen(TPoint{D->btOk->Width() / 2, D->btOk->Height() / 2});
        hb->AdvanceClock(2000);
        hb->MouseMove(P.x, P.y);
        hb->Click(P.x, P.y);
        Application->ProcessMessages();
      }
    }));
    const TPoint Filter = NavigatorButton(NBDI_FILTER);
    ASSERT_TRUE(Found(Filter));
    ClickAt(Filter);
    EXPECT_TRUE(Shown) << "the filter builder opened";
    EXPECT_EQ(PendingDialogAnswers(), 0);
    ClearDialogAnswers();
    EXPECT_EQ(ShownIds(), Db->Ids(K.Sql));
    const std::vector<int> Laid = LaidOutIds(View), Rows = Db->Ids(K.Sql);
    ASSERT_FALSE(Laid.empty());
    EXPECT_EQ(Laid, std::vector<int>(Rows.begin(), Rows.begin() + Laid.size()));
    hb->MouseMove(0, 0);
    EXPECT_EQ(StaleScreenPixels(std::string("nav_filter_") + K.Name), 0);
  }
}

// The bar's customize button opens the filter builder for the whole filter:
// Esc keeps the filter; OK applies what the builder holds, switches the filter
// on again (it was switched off by the bar's check box) and remembers it among
// the recent filters.
TEST_F(DBTableScreenTest, TheBarsCustomizeButtonEditsTheFilterInTheBuilder) {
  PickCityFilter("北京");
  PickCityFilter("上海");
  ASSERT_EQ(ShownIds(), Db->Ids(CityWhere("上海")));
  ClickAt(FindCode(102));
  ASSERT_FALSE(DC()->Filter()->Active());
  const int RecentBefore = View->Filtering()->MRUItems()->Count();
  struct Case {
    const char* Name;
    bool Ok;
    std::vector<std::pair<unsigned, unsigned>> Keys;  // key, modifiers
    bool Active;
    std::string Sql;
  } Cases[] = {
      {"escape", false, {{VK_ESCAPE, 0}}, false, "SELECT id FROM scenes ORDER BY id"},
      {"ok", true, {}, true, CityWhere("上海")},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    bool Shown = false;
    QueueDialogAnswer(TDialogAnswer().Do([&](TCustomForm* F) {
      auto* D = dynamic_cast<TfmFilterControlDialog*>(F);
      Shown = D != nullptr;
      for (auto [Key, Mods] : K.Keys) hb->Key(Key, Mods);
      Application->ProcessMessages();
      if (K.Ok && D) {
        const TPoint P = D->btOk->ClientToScreen(TPoint{D->btOk->Width() / 2, D->btOk->Height() / 2});
        hb->AdvanceClock(2000);
        hb->MouseMove(P.x, P.y);
        hb->Click(P.x, P.y);
        Application->ProcessMessages();
      }
    }));
    const TPoint Customize = FindCode(105);
    ASSERT_TRUE(Found(Customize));
    ClickAt(Customize);
    EXPECT_TRUE(Shown) << "the filter builder opened";
    EXPECT_EQ(PendingDialogAnswers(), 0);
    ClearDialogAnswers();
    EXPECT_EQ(DC()->Filter()->Active(), K.Active);
    EXPECT_EQ(ShownIds(), Db->Ids(K.Sql));
    hb->MouseMove(0, 0);
    EXPECT_EQ(StaleScreenPixels(std::string("bar_customize_") + K.Name), 0);
  }
  // The applied filter is the most recent one (it was there already: moved
  // to the front, not added twice).
  EXPECT_EQ(View->Filtering()->MRUItems()->Count(), RecentBefore);
  ASSERT_GT(View->Filtering()->MRUItems()->Count(), 0);
  EXPECT_TRUE(View->Filtering()->MRUItems()->Items(0)->EqualsFilter(DC()->Filter()));
}

// The filter builder opened by the filter bar's customize button: the view's
// filter saved to a file through the dialog's Save As, the filter removed,
// then the file opened in a second dialog and applied by OK. The rows shown
// are those the same SQL selects; Apply shows the filter before the dialog
// closes and Cancel keeps it.
TEST_F(DBTableScreenTest, FilterBuilderFromTheFilterBarSavesAndOpensFilterFiles) {
  View->FilterBox()->SetVisible(fvAlways);
  View->FilterBox()->SetCustomizeDialog(true);
  Pump();
  PickCityFilter("北京");
  ASSERT_EQ(ShownIds(), Db->Ids(CityWhere("北京")));
  const AnsiString Saved = AnsiString((Db->Dir + "/beijing.flt").c_str());
  auto Customize = [&] {
    const TPoint Button = FindCode(105);
    EXPECT_TRUE(Found(Button)) << "no customize button on the filter bar";
    if (Found(Button)) ClickAt(Button);
  };
  auto ClickButton = [this](TWinControl* B) {
    const TPoint P = B->ClientToScreen(TPoint{B->Width() / 2, B->Height() / 2});
    hb->AdvanceClock(2000);
    hb->MouseMove(P.x, P.y);
    hb->Click(P.x, P.y);
    Application->ProcessMessages();
  };

  // saved, then the dialog cancelled
  bool Shown = false;
  AnsiString Caption;
  QueueDialogAnswer(TDialogAnswer().Do([&](TCustomForm* F) {
    auto* D = dynamic_cast<TfmFilterControlDialog*>(F);
    Shown = D != nullptr;
    if (!D) return;
    QueueDialogAnswer(TDialogAnswer().TypeText(Saved).Press(mrOk));
    ClickButton(D->btSave);
    Caption = D->Caption();
    ClickButton(D->btCancel);
  }));
  Customize();
  ASSERT_TRUE(Shown) << "the filter builder opened";
  EXPECT_EQ(PendingDialogAnswers(), 0);
  EXPECT_EQ(Caption, "Filter builder - [" + Saved + "]");
  ASSERT_TRUE(std::filesystem::exists(Saved.c_str()));
  EXPECT_EQ(ShownIds(), Db->Ids(CityWhere("北京"))) << "Cancel changes nothing";

  // the filter removed by the bar's close button
  const TPoint Close = FindCode(103);
  ASSERT_TRUE(Found(Close));
  ClickAt(Close);
  ASSERT_EQ(ShownIds(), Db->Ids("SELECT id FROM scenes ORDER BY id"));

  // opened from the file: Apply filters the view while the dialog stays, then Cancel
  std::vector<int> AfterApply;
  Shown = false;
  QueueDialogAnswer(TDialogAnswer().Do([&](TCustomForm* F) {
    auto* D = dynamic_cast<TfmFilterControlDialog*>(F);
    Shown = D != nullptr;
    if (!D) return;
    QueueDialogAnswer(TDialogAnswer().TypeText(Saved).Press(mrOk));
    ClickButton(D->btOpen);
    ClickButton(D->btApply);
    AfterApply = ShownIds();
    ClickButton(D->btCancel);
  }));
  Customize();
  ASSERT_TRUE(Shown);
  EXPECT_EQ(PendingDialogAnswers(), 0);
  EXPECT_EQ(AfterApply, Db->Ids(CityWhere("北京"))) << "Apply";
  EXPECT_EQ(ShownIds(), Db->Ids(CityWhere("北京"))) << "Cancel keeps what Apply applied";

  // removed again, opened from the file and taken by OK
  ClickAt(FindCode(103));
  ASSERT_EQ(ShownIds(), Db->Ids("SELECT id FROM scenes ORDER BY id"));
  Shown = false;
  QueueDialogAnswer(TDialogAnswer().Do([&](TCustomForm* F) {
    auto* D = dynamic_cast<TfmFilterControlDialog*>(F);
    Shown = D != nullptr;
    if (!D) return;
    QueueDialogAnswer(TDialogAnswer().TypeText(Saved).Press(mrOk));
    ClickButton(D->btOpen);
    ClickButton(D->btOk);
  }));
  Customize();
  ASSERT_TRUE(Shown);
  EXPECT_EQ(PendingDialogAnswers(), 0);
  ClearDialogAnswers();
  EXPECT_TRUE(DC()->Filter()->Active());
  EXPECT_EQ(ShownIds(), Db->Ids(CityWhere("北京")));
  const std::vector<int> Laid = LaidOutIds(View), Rows = Db->Ids(CityWhere("北京"));
  ASSERT_FALSE(Laid.empty());
  EXPECT_EQ(Laid, std::vector<int>(Rows.begin(), Rows.begin() + std::min(Laid.size(), Rows.size())));
  hb->MouseMove(0, 0);
  EXPECT_EQ(StaleScreenPixels("builder_file"), 0);
}

// The custom filter dialog opened from the city column's filter pop-up and
// filled by keys: Tab to the value, "%京" typed through the input method,
// Enter. The rows shown are those SQL's LIKE selects; opened again, the
// dialog shows the condition, and Escape leaves the filter as it was.
TEST_F(DBTableScreenTest, CustomFilterDialogFromTheColumnFilterFilledByKeys) {
  auto OpenCustom = [&] { PickCityFilterLine(uxTranslateString(uxSFilterBoxCustomCaption)); };
  const std::string Like = "SELECT id FROM scenes WHERE city LIKE '%京' ORDER BY id";
  bool Shown = false;
  AnsiString Typed;
  QueueDialogAnswer(TDialogAnswer().Do([&](TCustomForm* F) {
    auto* D = dynamic_cast<TuxFilterDialog*>(F);
    Shown = D != nullptr;
    if (!D) return;
    hb->Key(VK_TAB);
    hb->CommitText("%京");
    Application->ProcessMessages();
    Typed = D->Edit1()->Text();
    hb->Key(VK_RETURN);
    Application->ProcessMessages();
  }));
  OpenCustom();
  ASSERT_TRUE(Shown) << "the custom filter dialog opened";
  EXPECT_EQ(PendingDialogAnswers(), 0);
  EXPECT_EQ(Typed, Utf8ToAnsi("%京"));
  EXPECT_TRUE(DC()->Filter()->Active());
  EXPECT_EQ(ShownIds(), Db->Ids(Like));
  EXPECT_EQ(StaleScreenPixels("custom_like"), 0);

  Variant Again;
  Shown = false;
  QueueDialogAnswer(TDialogAnswer().Do([&](TCustomForm* F) {
    auto* D = dynamic_cast<TuxFilterDialog*>(F);
    Shown = D != nullptr;
    if (!D) return;
    Again = D->Edit1()->EditValue();
    hb->Key(VK_ESCAPE);
    Application->ProcessMessages();
  }));
  OpenCustom();
  ASSERT_TRUE(Shown);
  ClearDialogAnswers();
  EXPECT_EQ(VarToStr(Again), Utf8ToAnsi("%京"));
  EXPECT_EQ(ShownIds(), Db->Ids(Like));
}

// The form closed while the pointer rests on a navigator button: the
// button clicked or not, the view a master of details or not (whose levels
// go before the view's columns and change its data on the way).
TEST_F(DBTableScreenTest, ClosingWithThePointerOnTheNavigator) {
  const struct {
    const char* Name;
    bool Details, Clicked;
  } Cases[] = {{"resting", false, false}, {"clicked", false, true}, {"master, resting", true, false},
               {"master, clicked", true, true}};
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    if (!Form) {
      TearDown();
      SetUp();
    }
    if (K.Details) AddNotes();
    View->TableOptionsView()->SetNavigator(true);
    Pump();
    const TPoint Next = Screen(NavigatorButton(NBDI_NEXT));
    hb->MouseMove(Next.x, Next.y);
    Pump();
    if (K.Clicked) {
      hb->Click(Next.x, Next.y);
      Pump();
      ASSERT_EQ(DC()->GetFocusedRowIndex(), 1);
    }
    delete Form;
    Form = nullptr;
    Pump();
  }
}

// With navigator hints on, the hint of the button under the pointer comes
// after a pause; moving on to another button while it shows replaces it at
// once with the new button's hint.
TEST_F(DBTableScreenTest, NavigatorHintFollowsThePointerFromButtonToButton) {
  View->TableOptionsView()->SetNavigator(true);
  View->TableOptionsBehavior()->SetNavigatorHints(true);
  Pump();
  auto* VI = static_cast<TuxCustomGridTableViewInfo*>(View->ViewInfo());
  auto Hint = [&]() -> AnsiString {
    TuxNavigatorViewInfo* N = VI->NavigatorViewInfo();
    THintWindow* W = N ? N->HintWindow() : nullptr;
    return W && W->HandleAllocated() && IsWindowVisible(W->Handle()) ? W->Caption() : AnsiString("<none>");
  };
  const TPoint Next = Screen(NavigatorButton(NBDI_NEXT)), Prior = Screen(NavigatorButton(NBDI_PRIOR));
  hb->MouseMove(Next.x, Next.y);
  Pump();
  EXPECT_EQ(Hint(), "<none>");
  for (int T = 0; T < 600; T += 50) {
    hb->AdvanceClock(50);
    Pump();
  }
  EXPECT_EQ(Hint(), "Next record");
  hb->MouseMove(Prior.x, Prior.y);
  Pump();
  EXPECT_EQ(Hint(), "Prior record");
}

// Each button pressed leaves the screen as a full repaint draws it: the
// buttons with their glyphs, the disabled ones greyed, and the rows moved.
TEST_F(DBTableScreenTest, NavigatorButtonsPressedRepaintWhatChanged) {
  View->TableOptionsView()->SetNavigator(true);
  View->NavigatorButtons()->SetConfirmDelete(false);
  Pump();
  // How many of a button's pixels are dark (its glyph).
  auto Dark = [](const std::vector<std::uint32_t>& Px) {
    int N = 0;
    for (std::uint32_t P : Px) N += (P & 0xFF) < 0x40 && ((P >> 8) & 0xFF) < 0x40 && ((P >> 16) & 0xFF) < 0x40;
    return N;
  };
  // a cell of the first row focused, without its editor
  View->OptionsBehavior()->SetImmediateEditor(false);
  ClickAt(CellOf(0, scTitle));
  hb->MouseMove(0, 0);
  Pump();
  const std::vector<std::uint32_t> FirstDisabled = ButtonPixels(NBDI_FIRST);
  EXPECT_EQ(Dark(FirstDisabled), 0) << "a disabled button's glyph is greyed";
  EXPECT_GT(Dark(ButtonPixels(NBDI_LAST)), 0) << "an enabled button shows its glyph";
  const std::vector<int> All = Db->Ids("SELECT id FROM scenes ORDER BY id");
  struct Step {
    int Button;
    const char* Name;
    int Row;  // the focused row afterwards; -1: the last row
  } Steps[] = {
      {NBDI_LAST, "last", -1},         {NBDI_FIRST, "first", 0},    {NBDI_NEXT, "next", 1},
      {NBDI_NEXT, "next", 2},          {NBDI_PRIOR, "prior", 1},    {NBDI_NEXTPAGE, "next page", -2},
      {NBDI_PRIORPAGE, "prior page", -2}, {NBDI_SAVEBOOKMARK, "save bookmark", -2}, {NBDI_FIRST, "first", 0},
      {NBDI_GOTOBOOKMARK, "go to bookmark", -2}, {NBDI_EDIT, "edit", -2}, {NBDI_CANCEL, "cancel", -2},
      {NBDI_REFRESH, "refresh", -2},
  };
  int Bookmarked = -1;
  for (const Step& S : Steps) {
    SCOPED_TRACE(S.Name);
    const int Before = DC()->GetFocusedRowIndex();
    const TPoint P = NavigatorButton(S.Button);
    ASSERT_TRUE(Found(P));
    ClickAt(P);
    const int Row = DC()->GetFocusedRowIndex();
    if (S.Row == -1) { EXPECT_EQ(Row, int(All.size()) - 1); }
    if (S.Row >= 0) { EXPECT_EQ(Row, S.Row); }
    if (S.Button == NBDI_NEXTPAGE) { EXPECT_GT(Row, Before + 1); }
    if (S.Button == NBDI_PRIORPAGE) { EXPECT_LT(Row, Before); }
    if (S.Button == NBDI_SAVEBOOKMARK) Bookmarked = Row;
    if (S.Button == NBDI_GOTOBOOKMARK) { EXPECT_EQ(Row, Bookmarked); }
    if (S.Button == NBDI_EDIT) { EXPECT_TRUE(DC()->IsEditing()); }
    if (S.Button == NBDI_CANCEL) { EXPECT_FALSE(DC()->IsEditing()); }
    // leave the button, so that the screen shows no hot button
    hb->MouseMove(0, 0);
    Pump();
    EXPECT_EQ(StaleScreenPixels(std::string("nav_") + S.Name), 0);
  }
  ClickAt(NavigatorButton(NBDI_FIRST));
  hb->MouseMove(0, 0);
  Pump();
  EXPECT_EQ(ButtonPixels(NBDI_FIRST), FirstDisabled) << "First is disabled again on the first row";
  ClickAt(NavigatorButton(NBDI_NEXT));
  hb->MouseMove(0, 0);
  Pump();
  EXPECT_GT(Dark(ButtonPixels(NBDI_FIRST)), 0) << "First is enabled off the first row";

  // Insert, typed, posted: the row is in the file.
  ClickAt(NavigatorButton(NBDI_INSERT));
  ASSERT_TRUE(DC()->IsEditing());
  hb->MouseMove(0, 0);
  EXPECT_EQ(StaleScreenPixels("nav_insert"), 0);
  Press(VK_F2);
  hb->CommitText("新");
  Pump();
  ClickAt(NavigatorButton(NBDI_POST));
  EXPECT_FALSE(DC()->IsEditing());
  const TScreenRows Added = Db->Query("SELECT id FROM scenes WHERE title = '新'");
  ASSERT_EQ(Added.size(), 1u);
  hb->MouseMove(0, 0);
  EXPECT_EQ(StaleScreenPixels("nav_post"), 0);
  ASSERT_EQ(DC()->GetValue(DC()->GetFocusedRecordIndex(), scId).AsInteger(), std::stoi(Added[0][0]));
}

// A button clicked with the pointer left resting on it: the click that
// brings the first (or the last) record leaves that button, hot under the
// pointer, painted disabled, as the buttons beside it are.
TEST_F(DBTableScreenTest, NavigatorButtonUnderThePointerRepaintsDisabled) {
  View->TableOptionsView()->SetNavigator(true);
  Pump();
  const int Rows = DC()->GetRowCount();
  struct Case {
    const char* Name;
    int Button;
    int Row;          // the focused row the click brings
    int Beside;       // a button disabled with it
    int Away;         // the button that moves the focus away from that end first
  } Cases[] = {{"first from the next row", NBDI_FIRST, 0, NBDI_PRIOR, NBDI_NEXT},
               {"first from the last row", NBDI_FIRST, 0, NBDI_PRIOR, NBDI_LAST},
               {"last from the prior row", NBDI_LAST, Rows - 1, NBDI_NEXT, NBDI_PRIOR},
               {"last from the first row", NBDI_LAST, Rows - 1, NBDI_NEXT, NBDI_FIRST}};
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    // the disabled look, with the pointer away from the navigator
    ClickAt(CellOf(K.Row == 0 ? 0 : 1, scTitle));
    if (K.Row) ClickAt(NavigatorButton(NBDI_LAST));
    hb->MouseMove(0, 0);
    Pump();
    ASSERT_EQ(DC()->GetFocusedRowIndex(), K.Row);
    const std::vector<std::uint32_t> Disabled = ButtonPixels(K.Button), BesideDisabled = ButtonPixels(K.Beside);
    // the focus a row away from that end, then the button clicked and left under the pointer
    ClickAt(NavigatorButton(K.Away));
    ASSERT_NE(DC()->GetFocusedRowIndex(), K.Row);
    hb->MouseMove(0, 0);
    Pump();
    ASSERT_NE(ButtonPixels(K.Button), Disabled) << "enabled away from that end";
    ClickAt(NavigatorButton(K.Button));
    EXPECT_EQ(DC()->GetFocusedRowIndex(), K.Row);
    EXPECT_EQ(ButtonPixels(K.Button), Disabled) << "the clicked button under the pointer";
    EXPECT_EQ(ButtonPixels(K.Beside), BesideDisabled);
    EXPECT_EQ(StaleScreenPixels(std::string("nav_rest_") + K.Name), 0);
    hb->MouseMove(0, 0);
    Pump();
  }
}

}  // namespace
