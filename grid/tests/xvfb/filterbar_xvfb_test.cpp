// The filter bar's recent filters, a column's filter list and the columns
// list on a desktop with a window manager, driven through the X server as a
// hand drives them: the pointer glides from point to point, rests, and the
// button is pressed and released there. Each list that should open is mapped
// on the display at the cell that opened it, and the display shows what a
// full repaint shows.
#include <xcb/xcb.h>

#include "grid/tests/xvfb/tableondisplay.h"
#include "grid/uxgridfilterbar.h"
#include "grid/uxgridfilterpopup.h"
#include "grid/uxgridindicator.h"
#include "grid/uxgridtablecontroller.h"
#include "grid/uxgridtablelayout.h"
#include "grid/uxgridtablecustom.h"

namespace {

// A window as the X server shows it: mapped (viewable) and where, on the screen.
struct TDisplayPlace {
  bool Viewable = false;
  TRect R{0, 0, 0, 0};
};

class FilterBarOnDesktop : public TableUnderWindowManager {
 protected:
  TPoint Hand{5, 5};
  TuxGridColumn* City = nullptr;

  // Places (id, title, city), the cities 北京, 上海 and 南京 in turn, and the
  // form with the view over them: indicator with the columns list, group-by
  // box, footer, navigator and the filter bar always shown.
  void OpenCities() {
    {
      sqlite3* Db = nullptr;
      ASSERT_EQ(sqlite3_open(File.c_str(), &Db), SQLITE_OK);
      std::string Sql = "CREATE TABLE cities (id INTEGER PRIMARY KEY, title TEXT(20), city TEXT(10));BEGIN;";
      const char* const Names[] = {"北京", "上海", "南京"};
      for (int I = 1; I <= 30; ++I)
        Sql += "INSERT INTO cities VALUES (" + std::to_string(I) + ", 't" + std::to_string(I) + "', '" +
               Names[I % 3] + "');";
      ASSERT_EQ(sqlite3_exec(Db, (Sql + "COMMIT;").c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(Db);
    }
    OpenTable("cities", 640);
    City = View->GetColumnByFieldName("city");
    ASSERT_NE(City, nullptr);
    City->SetWidth(120);
    View->OptionsView()->SetIndicator(true);
    View->OptionsView()->SetGroupByBox(true);
    View->OptionsView()->SetFooter(true);
    View->OptionsCustomize()->SetItemsQuickCustomization(true);
    View->TableOptionsView()->SetNavigator(true);
    View->FilterBox()->SetVisible(fvAlways);
    // a click on a cell focuses it without an editor (whose caret blinks)
    View->OptionsBehavior()->SetImmediateEditor(false);
    ShowForm();
  }

  // ---- the hand ----

  // Glides from where the hand is to To through every point between, as a
  // hand moves the mouse, and rests there a moment.
  void Glide(const TPoint& To, int RestMs = 300) {
    const int Steps = std::max(std::abs(To.x - Hand.x), std::abs(To.y - Hand.y)) / 6 + 1;
    std::vector<std::string> Args;
    for (int I = 1; I <= Steps; ++I)
      Args.insert(Args.end(), {"mousemove", std::to_string(Hand.x + (To.x - Hand.x) * I / Steps),
                               std::to_string(Hand.y + (To.y - Hand.y) * I / Steps), "sleep", "0.016"});
    Xdo(Args);
    Hand = To;
    std::this_thread::sleep_for(std::chrono::milliseconds(RestMs));
    Settle();
  }
  // A press and a release where the hand rests.
  void PressHere() {
    Xdo({"mousedown", "1", "sleep", "0.09", "mouseup", "1"});
    Settle(200);
  }
  // The hand rests longer than a double click lasts, so that no press is
  // taken for the second of a double click.
  void GlideAndPress(const TPoint& To) {
    Glide(To, 600);
    PressHere();
  }

  // ---- where things are (asked of the main thread) ----

  TuxGridFilterViewInfo* FilterBar() {
    auto* VI = static_cast<TuxCustomGridTableViewInfo*>(View->ViewInfo());
    for (int I = 0; I < VI->PartCount(); ++I)
      if (auto* F = dynamic_cast<TuxGridFilterViewInfo*>(VI->Parts(I))) return F;
    return nullptr;
  }
  TPoint BarText() {
    return Queue.Call([&] {
      TRect R{};
      FilterBar()->GetAlignedTextBounds(R);
      return Site()->ClientToScreen(TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2});
    });
  }
  TPoint BarButton() { return FindCode(104); }
  TPoint CityButton() {
    return FindHit([this](TuxCustomGridHitTest* H) {
      auto* B = dynamic_cast<TuxGridColumnHeaderFilterButtonHitTest*>(H);
      return B && B->Column == City;
    });
  }
  // The indicator's header item, which opens the columns list, on the screen.
  TRect ColumnsButtonRect() {
    return Queue.Call([&] {
      auto* VI = dynamic_cast<TuxGridTableViewInfo*>(View->ViewInfo());
      TuxGridIndicatorViewInfo* I = VI ? VI->IndicatorViewInfo() : nullptr;
      if (!I || !I->HeaderItem()) return TRect{-1, -1, -1, -1};
      const TRect B = I->HeaderItem()->Bounds;
      const TPoint TL = Site()->ClientToScreen({B.left, B.top}), BR = Site()->ClientToScreen({B.right, B.bottom});
      return TRect{TL.x, TL.y, BR.x, BR.y};
    });
  }
  TPoint ColumnsButton() {
    const TRect R = ColumnsButtonRect();
    return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2};
  }
  TPoint EmptyCell() { return FindCell(4, View->Columns(1)); }
  TuxCustomGridPopup* RecentList() {
    return Queue.Call([&]() -> TuxCustomGridPopup* {
      return C()->HasFilterMRUItemsPopup() ? static_cast<TuxCustomGridPopup*>(C()->FilterMRUItemsPopup()) : nullptr;
    });
  }
  TuxCustomGridPopup* CityList() {
    return Queue.Call([&]() -> TuxCustomGridPopup* {
      return C()->HasFilterPopup() ? static_cast<TuxCustomGridPopup*>(C()->FilterPopup()) : nullptr;
    });
  }
  TuxCustomGridPopup* ColumnsList() {
    return Queue.Call([&]() -> TuxCustomGridPopup* {
      return C()->HasItemsCustomizationPopup() ? static_cast<TuxCustomGridPopup*>(C()->ItemsCustomizationPopup())
                                               : nullptr;
    });
  }
  bool Shown(TuxCustomGridPopup* P) {
    return P && Queue.Call([&] { return P->Visible() && P->HandleAllocated() && IsWindowVisible(P->Handle()); });
  }
  // The screen point of the middle of a line of a list.
  TPoint LinePoint(TuxListBox* List, int Line) {
    return Queue.Call([&] {
      const TRect R = List->ItemRect(Line);
      return List->ClientToScreen(TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2});
    });
  }
  TuxListBox* ListOf(TuxCustomGridPopup* P) {
    if (auto* F = dynamic_cast<TuxGridFilterPopup*>(P)) return F->ListBox();
    if (auto* M = dynamic_cast<TuxGridFilterMRUItemsPopup*>(P)) return M->ListBox();
    if (auto* K = dynamic_cast<TuxCustomGridCustomizationPopup*>(P)) return K->CheckListBox();
    return nullptr;
  }
  // The line of a list that reads Utf8, -1 when none.
  int LineOf(TuxListBox* List, const char* Utf8) {
    return Queue.Call([&] {
      for (int I = 0; I < List->Items()->Count(); ++I)
        if (AnsiToUtf8(List->Items()->Strings(I)) == Utf8) return I;
      return -1;
    });
  }
  std::string BarTextNow() {
    return Queue.Call([&] {
      AnsiString T;
      FilterBar()->GetText(T);
      return AnsiToUtf8(T);
    });
  }
  std::vector<std::string> ShownCities() {
    return Queue.Call([&] {
      std::vector<std::string> R;
      for (int Row = 0; Row < DC()->GetRowCount(); ++Row)
        R.push_back(AnsiToUtf8(VarToStr(DC()->GetValue(DC()->GetRowInfo(Row).RecordIndex, City->Index()))));
      return R;
    });
  }
  std::vector<std::string> Cities(const char* Utf8) {
    return Query(File, std::string("SELECT city FROM cities WHERE city = '") + Utf8 + "' ORDER BY id");
  }

  // What the X server shows of a window of the program.
  TDisplayPlace OnDisplay(HWND H) {
    const std::uint32_t Id = Queue.Call([&] {
      return DesktopBackend::Install().DisplayWindowId(reinterpret_cast<BackendWindowId>(H));
    });
    TDisplayPlace Place;
    if (!Id) return Place;
    xcb_connection_t* X = xcb_connect(nullptr, nullptr);
    if (!xcb_connection_has_error(X)) {
      xcb_window_t Root = xcb_setup_roots_iterator(xcb_get_setup(X)).data->root;
      auto* A = xcb_get_window_attributes_reply(X, xcb_get_window_attributes(X, Id), nullptr);
      auto* G = xcb_get_geometry_reply(X, xcb_get_geometry(X, Id), nullptr);
      auto* T = xcb_translate_coordinates_reply(X, xcb_translate_coordinates(X, Id, Root, 0, 0), nullptr);
      if (A && G && T) {
        Place.Viewable = A->map_state == XCB_MAP_STATE_VIEWABLE;
        Place.R = TRect{T->dst_x, T->dst_y, T->dst_x + G->width, T->dst_y + G->height};
      }
      free(A);
      free(G);
      free(T);
    }
    xcb_disconnect(X);
    return Place;
  }
  // The pop-up is shown by the program, mapped on the display where the
  // program put it, and stands at the cell that owns it (below or above it,
  // lined up with its left or right edge).
  void ExpectOnDisplayAtItsOwner(TuxCustomGridPopup* P, const std::string& What) {
    SCOPED_TRACE(What);
    ASSERT_TRUE(P);
    ASSERT_TRUE(WaitFor([&] { return P->Visible(); })) << "the list did not open";
    struct TAsked {
      HWND H;
      TRect Window, Owner;
    };
    const TAsked Asked = Queue.Call([&] {
      RECT W{};
      GetWindowRect(P->Handle(), &W);
      TRect O{};
      P->GetOwnerScreenBounds(O);
      return TAsked{P->Handle(), TRect{W.left, W.top, W.right, W.bottom}, O};
    });
    TDisplayPlace Place;
    for (int I = 0; I < 100 && !(Place = OnDisplay(Asked.H)).Viewable; ++I)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(Place.Viewable) << "the list is not mapped on the display";
    EXPECT_TRUE(EqualRect(&Place.R, &Asked.Window))
        << "the display has it at " << Place.R.left << "," << Place.R.top << "-" << Place.R.right << ","
        << Place.R.bottom << ", the program at " << Asked.Window.left << "," << Asked.Window.top << "-"
        << Asked.Window.right << "," << Asked.Window.bottom;
    const TRect& O = Asked.Owner;
    EXPECT_TRUE(Place.R.top == O.bottom || Place.R.bottom == O.top)
        << "not below or above its owner: " << Place.R.top << " against " << O.top << ".." << O.bottom;
    EXPECT_TRUE(Place.R.left == O.left || Place.R.right == O.right)
        << "not lined up with its owner: " << Place.R.left << ".." << Place.R.right << " against " << O.left << ".."
        << O.right;
  }
  // Waits until the pop-up is closed, in the program and on the display.
  void ExpectClosed(TuxCustomGridPopup* P, const std::string& What) {
    SCOPED_TRACE(What);
    ASSERT_TRUE(P);
    EXPECT_TRUE(WaitFor([&] { return !P->Visible(); })) << "the list stayed open";
    const HWND H = Queue.Call([&] { return P->HandleAllocated() ? P->Handle() : HWND(nullptr); });
    if (!H) return;
    bool Mapped = true;
    for (int I = 0; I < 100 && (Mapped = OnDisplay(H).Viewable); ++I)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(Mapped) << "the list stayed mapped on the display";
  }
  // The form activated once its rows are read, and 上海 then 北京 picked in
  // the city column's filter list: the bar offers a recent filter.
  void ActivateWithTwoCityFilters() {
    ASSERT_TRUE(WaitFor([&] { return DC()->GetRowCount() == 30; }, 30000));
    Xdo({"search", "--name", "^cities$", "windowactivate"});
    ASSERT_EQ(WaitForDisplayFocus("cities", 30000), "cities");
    ASSERT_NO_FATAL_FAILURE(PickCity("上海"));
    ASSERT_NO_FATAL_FAILURE(PickCity("北京"));
  }
  // Opens the city list by its header button and picks the line Utf8.
  void PickCity(const char* Utf8) {
    GlideAndPress(CityButton());
    TuxCustomGridPopup* P = CityList();
    ASSERT_NO_FATAL_FAILURE(ExpectOnDisplayAtItsOwner(P, std::string("the city list for ") + Utf8));
    const int Line = LineOf(ListOf(P), Utf8);
    ASSERT_GE(Line, 0) << Utf8;
    GlideAndPress(LinePoint(ListOf(P), Line));
    ASSERT_NO_FATAL_FAILURE(ExpectClosed(P, std::string("picked ") + Utf8));
  }


  // The view's hint window shown.
  bool HintShown() {
    return Queue.Call([&] {
      THintWindow* H = C()->HintWindow();
      return H && H->HandleAllocated() && IsWindowVisible(H->Handle());
    });
  }
  // The hint of the columns list's opener (whose screen rectangle is Item)
  // shown by the program, mapped on the display where the program put it,
  // under the opener, drawn as a full repaint draws it.
  void ExpectColumnsHint(const TRect& Item, const std::string& Step) {
    SCOPED_TRACE(Step);
    ASSERT_TRUE(WaitFor([&] { return HintShown(); })) << "no hint";
    struct TAsked {
      HWND H;
      TRect R;
      std::string Text;
    };
    const TAsked A = Queue.Call([&] {
      THintWindow* H = C()->HintWindow();
      RECT W{};
      GetWindowRect(H->Handle(), &W);
      return TAsked{H->Handle(), TRect{W.left, W.top, W.right, W.bottom}, AnsiToUtf8(H->Caption())};
    });
    EXPECT_EQ(A.Text, "单击选择可见列");
    TDisplayPlace Place;
    for (int I = 0; I < 100 && !(Place = OnDisplay(A.H)).Viewable; ++I)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(Place.Viewable) << "the hint is not mapped on the display";
    EXPECT_TRUE(EqualRect(&Place.R, &A.R)) << "the display has the hint at " << Place.R.left << "," << Place.R.top
                                            << ", the program at " << A.R.left << "," << A.R.top;
    EXPECT_GE(Place.R.top, Item.bottom) << "the hint is not under the header";
    EXPECT_LE(Place.R.top, Item.bottom + 5);
    EXPECT_LE(std::abs(Place.R.left - Item.left), 3) << "the hint is not at the header's left";
    EXPECT_GT(Place.R.right - Place.R.left, 60) << "the hint is too narrow for its text";
    EXPECT_EQ(StalePixels(Step, {C()->HintWindow()}), 0);
  }
  void ExpectNoHint(const std::string& Step) {
    SCOPED_TRACE(Step);
    EXPECT_TRUE(WaitFor([&] { return !HintShown(); })) << "the hint stayed";
  }

  // A list of the view and the points that open it.
  struct TOpened {
    const char* Name;
    std::function<TuxCustomGridPopup*()> List;
    std::vector<std::pair<const char*, std::function<TPoint()>>> Openers;
  };
  // A way of closing an open list: what it does, and whether it can close
  // the list (picking a line of the columns list checks it instead).
  struct TClosing {
    const char* Name;
    std::function<bool(const TOpened&, std::size_t Opener)> Close;
  };
  // Each opener of each list opens it on the display after each way of
  // closing it, whichever opener had opened it.
  void OpenAgainAfterEachClosing(const std::vector<TOpened>& Lists, const std::vector<TClosing>& Ways) {
    for (const TOpened& L : Lists)
      for (std::size_t First = 0; First < L.Openers.size(); ++First)
        for (const TClosing& W : Ways)
          for (std::size_t Again = 0; Again < L.Openers.size(); ++Again) {
            const std::string Step = std::string(L.Name) + ", opened by " + L.Openers[First].first + ", " + W.Name +
                                     ", opened again by " + L.Openers[Again].first;
            SCOPED_TRACE(Step);
            GlideAndPress(L.Openers[First].second());
            TuxCustomGridPopup* P = L.List();
            ASSERT_NO_FATAL_FAILURE(ExpectOnDisplayAtItsOwner(P, "opened"));
            if (!W.Close(L, First)) {
              Key("Escape");
              ASSERT_NO_FATAL_FAILURE(ExpectClosed(P, "Esc"));
              continue;
            }
            ASSERT_NO_FATAL_FAILURE(ExpectClosed(P, W.Name));
            CloseEveryList();
            GlideAndPress(L.Openers[Again].second());
            ASSERT_NO_FATAL_FAILURE(ExpectOnDisplayAtItsOwner(L.List(), "opened again"));
            EXPECT_EQ(StalePixels("opened_again", {L.List()}), 0);
            Key("Escape");
            ASSERT_NO_FATAL_FAILURE(ExpectClosed(L.List(), "Esc after opening again"));
          }
  }
  // Esc for a list some way of closing another list may have opened.
  void CloseEveryList() {
    for (TuxCustomGridPopup* P : {RecentList(), CityList(), ColumnsList()})
      if (Shown(P)) {
        Key("Escape");
        ASSERT_NO_FATAL_FAILURE(ExpectClosed(P, "Esc"));
      }
  }
  // The ways of closing a list: a line picked, Esc, a click outside on a
  // row, a press on the list's other opener (or, for a list of one opener,
  // on the opener of another list).
  std::vector<TClosing> WaysOfClosing() {
    return {
        {"a line picked",
         [&](const TOpened& L, std::size_t) {
           TuxCustomGridPopup* P = L.List();
           if (dynamic_cast<TuxCustomGridCustomizationPopup*>(P)) return false;
           TuxListBox* List = ListOf(P);
           const int Lines = Queue.Call([&] { return List->Items()->Count(); });
           // the city list's first lines are all, custom, blanks: a city is picked
           int Line = dynamic_cast<TuxGridFilterPopup*>(P) ? LineOf(List, "上海") : 0;
           if (Line >= 0 && dynamic_cast<TuxGridFilterPopup*>(P) && Queue.Call([&] { return List->ItemIndex(); }) == Line)
             Line = LineOf(List, "北京");
           EXPECT_GE(Line, 0);
           EXPECT_LT(Line, Lines);
           GlideAndPress(LinePoint(List, Line));
           return true;
         }},
        {"Esc",
         [&](const TOpened&, std::size_t) {
           Key("Escape");
           return true;
         }},
        {"a click on a row",
         [&](const TOpened&, std::size_t) {
           GlideAndPress(EmptyCell());
           return true;
         }},
        {"a press on another opener",
         [&](const TOpened& L, std::size_t First) {
           GlideAndPress(L.Openers.size() > 1 ? L.Openers[1 - First].second()
                                              : (dynamic_cast<TuxGridFilterMRUItemsPopup*>(L.List()) ? CityButton()
                                                                                                     : BarButton()));
           return true;
         }},
    };
  }
};

// The reviewer's steps: 上海 and then 北京 picked in the city column's
// filter list; the recent filters opened by the bar's drop-down button and
// their line picked (the filter changes, the list closes); the hand glides to
// the bar's text and rests there a second (the text hot), and a press and
// release open the recent filters again: mapped on the display below the bar,
// drawn as a full repaint draws them. After the window manager moved the
// form, the text and the button open the list at the bar where it now is.
TEST_F(FilterBarOnDesktop, TheBarsTextOpensTheRecentFiltersAfterTheButtonsListPickedOne) {
  OpenCities();
  RunHand([&] {
    ASSERT_NO_FATAL_FAILURE(ActivateWithTwoCityFilters());
    ASSERT_EQ(ShownCities(), Cities("北京"));
    ASSERT_EQ(Queue.Call([&] { return View->Filtering()->MRUItems()->Count(); }), 2);

    GlideAndPress(BarButton());
    TuxCustomGridPopup* Recent = RecentList();
    ASSERT_NO_FATAL_FAILURE(ExpectOnDisplayAtItsOwner(Recent, "the bar's button"));
    ASSERT_EQ(Queue.Call([&] { return ListOf(Recent)->Items()->Count(); }), 1);
    GlideAndPress(LinePoint(ListOf(Recent), 0));
    ASSERT_NO_FATAL_FAILURE(ExpectClosed(Recent, "a line picked"));
    EXPECT_EQ(ShownCities(), Cities("上海"));
    const std::string Shanghai = BarTextNow();

    Glide(BarText(), 1000);
    EXPECT_TRUE(WaitFor([&] { return FilterBar()->State() == gcsHot; })) << "the text under the resting pointer";
    EXPECT_EQ(StalePixels("resting"), 0);
    PressHere();
    ASSERT_NO_FATAL_FAILURE(ExpectOnDisplayAtItsOwner(Recent, "the bar's text after the button's list"));
    EXPECT_EQ(StalePixels("text_opened", {Recent}), 0);
    GlideAndPress(LinePoint(ListOf(Recent), 0));
    ASSERT_NO_FATAL_FAILURE(ExpectClosed(Recent, "a line picked in the text's list"));
    EXPECT_EQ(ShownCities(), Cities("北京"));
    EXPECT_NE(BarTextNow(), Shanghai);
    EXPECT_EQ(StalePixels("text_picked"), 0);

    // the window manager moves the form: each opener opens the list at the bar
    std::string Id;
    ASSERT_EQ(RunProcess({"xdotool", "search", "--name", "^cities$"}, &Id, 5000), 0);
    Id = pvtest::Trim(Id.substr(0, Id.find('\n')));
    const TPoint Before = Queue.Call([&] { return Form->ClientToScreen(TPoint{0, 0}); });
    Xdo({"windowmove", "--sync", Id, "140", "90"});
    ASSERT_TRUE(WaitFor([&] { return Form->ClientToScreen(TPoint{0, 0}).x != Before.x; })) << "the form stayed";
    for (const auto& [Name, Opener] : std::vector<std::pair<const char*, std::function<TPoint()>>>{
             {"the bar's text after a move", [&] { return BarText(); }},
             {"the bar's button after a move", [&] { return BarButton(); }}}) {
      GlideAndPress(Opener());
      ASSERT_NO_FATAL_FAILURE(ExpectOnDisplayAtItsOwner(Recent, Name));
      EXPECT_EQ(StalePixels("moved_opened", {Recent}), 0) << Name;
      Key("Escape");
      ASSERT_NO_FATAL_FAILURE(ExpectClosed(Recent, Name));
    }
  });
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// The recent filters opened by the bar's button or its text, then closed by
// a line picked, Esc, a click on a row, or a press on the other opener: both
// openers open the list again, on the display at its owner, drawn as a full
// repaint draws it. (Two programs, two ways each, to keep each one short.)
class RecentFiltersOnDesktop : public FilterBarOnDesktop {
 protected:
  void OpenAgainAfter(std::size_t FirstWay, std::size_t LastWay) {
    OpenCities();
    RunHand([&] {
      ASSERT_NO_FATAL_FAILURE(ActivateWithTwoCityFilters());
      const std::vector<TClosing> All = WaysOfClosing();
      OpenAgainAfterEachClosing(
          {{"the recent filters", [&] { return RecentList(); },
            {{"the bar's button", [&] { return BarButton(); }}, {"the bar's text", [&] { return BarText(); }}}}},
          std::vector<TClosing>(All.begin() + FirstWay, All.begin() + LastWay + 1));
    });
    EXPECT_TRUE(Errors.empty()) << Errors.front();
  }
};

TEST_F(RecentFiltersOnDesktop, OpenAgainAfterALinePickedOrEsc) { OpenAgainAfter(0, 1); }

TEST_F(RecentFiltersOnDesktop, OpenAgainAfterAClickOnARowOrAPressOnTheOtherOpener) { OpenAgainAfter(2, 3); }

// The reviewer's steps with a pointer that arrives in one move (a fast
// hand, a tablet, a remote desktop): the recent filters opened by the bar's
// drop-down button, closed (their first line picked, Esc, a click on a row,
// a press on the button), a second let pass; the pointer then jumps onto the
// bar's text in one move (or glides there), and is pressed: the list opens,
// mapped on the display at the bar, and stays so after the release.
TEST_F(FilterBarOnDesktop, TheBarsTextOpensTheRecentFiltersForAPointerArrivingInOneMove) {
  OpenCities();
  RunHand([&] {
    ASSERT_NO_FATAL_FAILURE(ActivateWithTwoCityFilters());
    const struct {
      const char* Name;
      std::function<void(TuxCustomGridPopup*)> Close;
    } Closings[] = {
        {"its first line picked", [&](TuxCustomGridPopup* P) { GlideAndPress(LinePoint(ListOf(P), 0)); }},
        {"Esc", [&](TuxCustomGridPopup*) { Key("Escape"); }},
        {"a click on a row", [&](TuxCustomGridPopup*) { GlideAndPress(EmptyCell()); }},
        {"a press on its button", [&](TuxCustomGridPopup*) { GlideAndPress(BarButton()); }},
    };
    for (const bool OneMove : {true, false})
      for (const auto& W : Closings) {
        const std::string Step = std::string(W.Name) + (OneMove ? ", the pointer in one move" : ", the pointer gliding");
        SCOPED_TRACE(Step);
        GlideAndPress(BarButton());
        TuxCustomGridPopup* Recent = RecentList();
        ASSERT_NO_FATAL_FAILURE(ExpectOnDisplayAtItsOwner(Recent, "the bar's button"));
        W.Close(Recent);
        ASSERT_NO_FATAL_FAILURE(ExpectClosed(Recent, W.Name));
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        Settle();
        const TPoint Text = BarText();
        if (OneMove) {
          Xdo({"mousemove", std::to_string(Text.x), std::to_string(Text.y)});
          Hand = Text;
        } else {
          Glide(Text, 0);
        }
        Xdo({"mousedown", "1"});
        Settle(200);
        EXPECT_TRUE(Shown(Recent)) << "the press on the text opens the list";
        Xdo({"mouseup", "1"});
        Settle(200);
        ASSERT_NO_FATAL_FAILURE(ExpectOnDisplayAtItsOwner(Recent, "after the release"));
        Key("Escape");
        ASSERT_NO_FATAL_FAILURE(ExpectClosed(Recent, "Esc after opening again"));
        // the next round starts with the hand resting past a double click
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
      }
  });
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// The city column's filter list and the columns list, each closed by a line
// picked (the city list), Esc, a click on a row or a press on another list's
// opener: each opens again at its owner on the display.
TEST_F(FilterBarOnDesktop, TheCityAndColumnsListsOpenAgainAfterEachWayOfClosingThem) {
  OpenCities();
  RunHand([&] {
    ASSERT_TRUE(WaitFor([&] { return DC()->GetRowCount() == 30; }, 30000));
    Xdo({"search", "--name", "^cities$", "windowactivate"});
    ASSERT_EQ(WaitForDisplayFocus("cities", 30000), "cities");
    // the bar's button is there when a filter was applied
    ASSERT_NO_FATAL_FAILURE(PickCity("上海"));
    OpenAgainAfterEachClosing(
        {{"the city list", [&] { return CityList(); }, {{"the city's header button", [&] { return CityButton(); }}}},
         {"the columns list", [&] { return ColumnsList(); },
          {{"the indicator's header", [&] { return ColumnsButton(); }}}}},
        WaysOfClosing());
  });
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// The columns list's opener, the indicator's header, under a hand: resting
// on it, moved by a pixel, and left and glided back to, it shows its hint
// "单击选择可见列" mapped on the display under the header, drawn as a full
// repaint draws it; the hint goes when the hand leaves. A press opens the
// columns list and the hint goes; the hand resting on the list's lines shows
// no hint over the list.
TEST_F(FilterBarOnDesktop, TheColumnsListsOpenerShowsItsHintUnderARestingHand) {
  OpenCities();
  RunHand([&] {
    ASSERT_TRUE(WaitFor([&] { return DC()->GetRowCount() == 30; }, 30000));
    Xdo({"search", "--name", "^cities$", "windowactivate"});
    ASSERT_EQ(WaitForDisplayFocus("cities", 30000), "cities");
    GlideAndPress(EmptyCell());
    const TRect Item = ColumnsButtonRect();
    ASSERT_GT(Item.right, Item.left);
    const TPoint On = ColumnsButton();
    auto ExpectHint = [&](const std::string& Step) { ExpectColumnsHint(Item, Step); };
    Glide(On, 1000);
    ASSERT_NO_FATAL_FAILURE(ExpectHint("resting"));
    Glide(TPoint{On.x + 1, On.y}, 600);
    ASSERT_NO_FATAL_FAILURE(ExpectHint("moved by a pixel"));
    Glide(EmptyCell(), 600);
    ExpectNoHint("left for a row");
    Glide(On, 1000);
    ASSERT_NO_FATAL_FAILURE(ExpectHint("glided back"));
    Glide(TPoint{On.x, Item.top - 30}, 600);
    ExpectNoHint("left for the group-by box");
    Glide(On, 1000);
    ASSERT_NO_FATAL_FAILURE(ExpectHint("glided back from the group-by box"));

    PressHere();
    TuxCustomGridPopup* List = ColumnsList();
    ASSERT_NO_FATAL_FAILURE(ExpectOnDisplayAtItsOwner(List, "pressed"));
    ExpectNoHint("the list opened");
    const int Lines = Queue.Call([&] { return ListOf(List)->Items()->Count(); });
    ASSERT_GE(Lines, 3);
    for (int Line = 0; Line < Lines; ++Line) {
      Glide(LinePoint(ListOf(List), Line), 1000);
      ExpectNoHint("resting on line " + std::to_string(Line) + " of the list");
    }
    EXPECT_EQ(StalePixels("list_lines", {List}), 0);
    Key("Escape");
    ASSERT_NO_FATAL_FAILURE(ExpectClosed(List, "Esc"));
    Glide(TPoint{On.x, On.y + 1}, 1000);
    ASSERT_NO_FATAL_FAILURE(ExpectHint("resting after the list closed"));
  });
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// The column chooser open beside the grid, listing two hidden columns, one
// of a caption too long for its line: the hand rests on each line, and moves
// a pixel there; no hint of the grid shows over the chooser, and the
// chooser's lines are drawn as a full repaint draws them. Back on the
// columns list's opener the opener's hint shows under it again.
TEST_F(FilterBarOnDesktop, TheColumnChoosersLinesShowNoGridHintAndTheOpenersHintComesBack) {
  OpenCities();
  View->Columns(1)->SetCaption(Utf8ToAnsi("一个很长很长很长很长很长的标题"));
  View->Columns(1)->SetVisible(false);
  View->Columns(0)->SetVisible(false);
  View->TableOptionsBehavior()->SetCellHints(true);
  Application->ProcessMessages();
  View->RunLayoutCustomization();
  Application->ProcessMessages();
  RunHand([&] {
    ASSERT_TRUE(WaitFor([&] { return DC()->GetRowCount() == 30; }, 30000));
    auto* Chooser = Queue.Call([&] { return dynamic_cast<TuxCustomGridTableCustomizationForm*>(C()->CustomizationForm()); });
    ASSERT_TRUE(Chooser);
    TuxListBox* Lines = Queue.Call([&] { return static_cast<TuxListBox*>(Chooser->ItemsListBox()); });
    ASSERT_EQ(Queue.Call([&] { return Lines->Items()->Count(); }), 2);
    // the grid's form takes the activation back by a click on a row
    GlideAndPress(FindCell(3, View->Columns(2)));
    const TRect Item = ColumnsButtonRect();
    ASSERT_GT(Item.right, Item.left);
    Glide(ColumnsButton(), 1000);
    ASSERT_NO_FATAL_FAILURE(ExpectColumnsHint(Item, "on the opener"));
    for (int Line = 0; Line < 2; ++Line) {
      const TPoint P = LinePoint(Lines, Line);
      Glide(P, 1000);
      ExpectNoHint("resting on line " + std::to_string(Line) + " of the chooser");
      Glide(TPoint{P.x + 1, P.y}, 1000);
      ExpectNoHint("moved a pixel on line " + std::to_string(Line) + " of the chooser");
    }
    EXPECT_EQ(StalePixels("chooser_lines", {Chooser}), 0);
    Glide(ColumnsButton(), 1000);
    ASSERT_NO_FATAL_FAILURE(ExpectColumnsHint(Item, "back on the opener"));
  });
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

}  // namespace
