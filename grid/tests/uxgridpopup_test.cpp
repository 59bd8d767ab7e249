// The table view's pop-ups on the headless backend: a column's filter
// values (checked against SQL on the scenes table they came from), the
// recent filters and the columns check list, opened by clicks on their
// buttons, driven by the mouse and the keys, closed by Escape, a click
// outside and the view going away; and the pop-up list's sizes.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/data_init.h"
#include "data/uxdataconsts.h"
#include "editors/editors_init.h"
#include "editors_more/editors_more_init.h"
#include "editors_more/uxfilterdialog.h"
#include "framework/framework_init.h"
#include "framework/uxlookandfeel.h"
#include "grid/grid_init.h"
#include "grid/tests/dbgridunits.h"
#include "grid/tests/gridtablefixture.h"
#include "grid/uxgridcolumns.h"
#include "grid/uxgridediting.h"
#include "grid/uxgridfilterpopup.h"
#include "grid/uxgridfilterbar.h"
#include "grid/uxgridindicator.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxgridtableinfo.h"
#include "grid/uxgridtableview.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/db/ado.h"
#include "platform/gdi/tests/refimage.h"
#include "platform/db/init.h"
#include "platform/rtl/strings.h"

namespace {

AnsiString GPA(const char* Utf8) { return Utf8ToAnsi(Utf8); }

constexpr int kGPRows = 60;
const char* const kGPPlaces[] = {"大观园", "荣国府", "宁国府", "潇湘馆", "梨香院"};

// scenes (id, title, place): every seventh place is empty (NULL).
struct TGPStory {
  std::string Dir, File;
  TGPStory() {
    std::string Tmpl = (std::filesystem::temp_directory_path() / "pvgpopXXXXXX").string();
    if (!mkdtemp(Tmpl.data())) std::abort();
    Dir = Tmpl;
    File = Dir + "/story.t";
    sqlite3* Db = nullptr;
    sqlite3_open(File.c_str(), &Db);
    sqlite3_exec(Db, "CREATE TABLE scenes (id INTEGER PRIMARY KEY, title TEXT(50), place TEXT(20))", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt* Ins = nullptr;
    sqlite3_prepare_v2(Db, "INSERT INTO scenes VALUES (?1, ?2, ?3)", -1, &Ins, nullptr);
    for (int I = 1; I <= kGPRows; ++I) {
      const std::string Title = "第" + std::to_string(I) + "回";
      sqlite3_bind_int(Ins, 1, I);
      sqlite3_bind_text(Ins, 2, Title.c_str(), -1, SQLITE_TRANSIENT);
      if (I % 7 == 0)
        sqlite3_bind_null(Ins, 3);
      else
        sqlite3_bind_text(Ins, 3, kGPPlaces[(I * 3) % 5], -1, SQLITE_STATIC);
      sqlite3_step(Ins);
      sqlite3_reset(Ins);
    }
    sqlite3_finalize(Ins);
    sqlite3_close(Db);
  }
  ~TGPStory() {
    std::error_code Ec;
    std::filesystem::remove_all(Dir, Ec);
  }
  long long Count(const std::string& Where) const {
    sqlite3* Db = nullptr;
    sqlite3_open_v2(File.c_str(), &Db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* St = nullptr;
    const std::string Sql = "SELECT COUNT(*) FROM scenes WHERE " + Where;
    sqlite3_prepare_v2(Db, Sql.c_str(), -1, &St, nullptr);
    long long V = sqlite3_step(St) == SQLITE_ROW ? sqlite3_column_int64(St, 0) : -1;
    sqlite3_finalize(St);
    sqlite3_close(Db);
    return V;
  }
};

class GridPopupTest : public CtlTest {
 protected:
  static inline TGPStory* Story = nullptr;
  static void SetUpTestSuite() { Story = new TGPStory; }
  static void TearDownTestSuite() {
    delete Story;
    Story = nullptr;
  }

  TForm* Form = nullptr;
  TuxGridControl* Grid = nullptr;
  TuxGridTableView* View = nullptr;
  TuxGridColumn* Title = nullptr;
  TuxGridColumn* Place = nullptr;

  void SetUp() override {
    CtlTest::SetUp();
    InitDBGridUnits();
    Form = new TForm(nullptr, 0);
    Form->SetBounds(40, 40, 520, 360);
    Grid = NewObject<TuxGridControl>(Form);
    Grid->SetParent(Form);
    Grid->SetAlign(alClient);
    View = NewObject<TuxGridTableView>(Form);
    View->SetControl(Grid);
    Grid->RootLevel()->Add()->SetGridView(View);
    Title = View->CreateColumn();
    Title->SetCaption(GPA("标题"));
    Title->SetWidth(150);
    Place = View->CreateColumn();
    Place->SetCaption(GPA("地点"));
    Place->SetWidth(120);
    View->OptionsView()->SetIndicator(true);
    Load();
    Form->Show();
    Layout();
  }
  void TearDown() override {
    delete Form;
    FinalizeDBGridUnits();
    CtlTest::TearDown();
  }

  void Load() {
    TADOConnection Conn(nullptr);
    TADOTable Table(nullptr);
    Conn.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Story->File);
    Table.SetConnection(&Conn);
    Table.SetTableName("scenes");
    Table.Open();
    TField* F[] = {Table.FieldByName("title"), Table.FieldByName("place")};
    TuxCustomDataController* D = View->DataController();
    D->BeginUpdate();
    D->SetRecordCount(Table.RecordCount());
    int Row = 0;
    for (Table.First(); !Table.Eof(); Table.Next(), ++Row)
      for (int I = 0; I < 2; ++I) D->SetValue(Row, I, F[I]->AsVariant());
    D->EndUpdate();
    Table.Close();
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
  TPoint FindHit(const std::function<bool(TuxCustomGridHitTest*)>& Test) { return FindViewHit(View, Test, 2); }
  TPoint FilterButton(TuxGridColumn* Column) {
    return FindHit([Column](TuxCustomGridHitTest* H) {
      auto* B = dynamic_cast<TuxGridColumnHeaderFilterButtonHitTest*>(H);
      return B && B->Column == Column;
    });
  }
  TPoint Screen(const TPoint& SiteP) { return Site()->ClientToScreen(SiteP); }
  void ClickSite(const TPoint& SiteP) {
    ASSERT_GE(SiteP.x, 0) << "no such part of the view";
    hb->AdvanceClock(2000);
    const TPoint S = Screen(SiteP);
    hb->MouseMove(S.x, S.y);
    Pump();
    hb->Click(S.x, S.y);
    Pump();
  }
  void Press(unsigned Key) {
    hb->Key(Key);
    Pump();
  }
  TuxGridFilterPopup* FilterPopup() { return static_cast<TuxGridFilterPopup*>(static_cast<TObject*>(C()->FilterPopup())); }
  TuxGridFilterPopup* OpenFilter(TuxGridColumn* Column) {
    Layout();
    ClickSite(FilterButton(Column));
    return C()->HasFilterPopup() ? FilterPopup() : nullptr;
  }
  // The screen point over a line of a pop-up list.
  static TPoint LinePoint(TuxListBox* List, int Line) { return ListLinePoint(List, Line); }
  void ClickLine(TuxListBox* List, int Line) { ClickScreenPoint(*hb, ListLinePoint(List, Line)); }
  static std::vector<AnsiString> Lines(TuxListBox* List) {
    std::vector<AnsiString> L;
    for (int I = 0; I < List->Items()->Count(); ++I) L.push_back(List->Items()->Get(I));
    return L;
  }
  int LineOf(TuxListBox* List, const AnsiString& Text) { return List->Items()->IndexOf(Text); }
  int ConditionsOf(TuxGridColumn* Column) {
    int N = 0;
    std::function<void(TuxFilterCriteriaItemList*)> Walk = [&](TuxFilterCriteriaItemList* L) {
      for (int I = 0; I < L->GetCount(); ++I) {
        if (auto* Sub = dynamic_cast<TuxFilterCriteriaItemList*>(L->GetItem(I)))
          Walk(Sub);
        else if (auto* It = dynamic_cast<TuxFilterCriteriaItem*>(L->GetItem(I));
                 It && DC()->Filter()->GetIDByItemLink(It->ItemLink()) == DC()->Filter()->GetIDByItemLink(Column))
          ++N;
      }
    };
    Walk(DC()->Filter()->Root());
    return N;
  }
  static std::string Place8(int I) { return kGPPlaces[I]; }
};

// ---------------------------------------------------------------------------

// The filter button opens a frameless, non-activating window on the work
// area, right-aligned to the column's header, listing the special entries
// and the column's distinct values; the row under the mouse is selected and
// a click filters the view exactly as SQL does.
TEST_F(GridPopupTest, FilterPopupListsValuesAndAClickFiltersLikeSql) {
  TuxGridFilterPopup* P = OpenFilter(Place);
  ASSERT_TRUE(P);
  ASSERT_TRUE(P->IsVisible());
  EXPECT_EQ(P->Item(), Place);
  const LONG Ex = GetWindowLongA(P->Handle(), GWL_EXSTYLE), St = GetWindowLongA(P->Handle(), GWL_STYLE);
  EXPECT_TRUE(Ex & WS_EX_NOACTIVATE);
  EXPECT_TRUE(St & WS_POPUP);
  EXPECT_FALSE(St & (WS_CAPTION | WS_THICKFRAME));
  EXPECT_EQ(GetActiveWindow(), Form->Handle()) << "the form keeps the activation";
  // Right-aligned below the button, inside the work area.
  const TPoint Btn = FilterButton(Place);
  const TRect W = P->BoundsRect();
  EXPECT_GE(W.top, Screen(Btn).y);
  const TRect Work = uxGetDesktopWorkArea(TPoint{W.left, W.top});
  EXPECT_TRUE(W.left >= Work.left && W.right <= Work.right && W.bottom <= Work.bottom);

  std::vector<AnsiString> Expected = {uxTranslateString(uxSFilterBoxAllCaption),
                                      uxTranslateString(uxSFilterBoxCustomCaption),
                                      uxTranslateString(uxSFilterBoxBlanksCaption),
                                      uxTranslateString(uxSFilterBoxNonBlanksCaption)};
  std::vector<AnsiString> Values;
  for (const char* Pl : kGPPlaces) Values.push_back(GPA(Pl));
  std::sort(Values.begin(), Values.end(), [](const AnsiString& A, const AnsiString& B) { return AnsiCompareStr(A, B) < 0; });
  Expected.insert(Expected.end(), Values.begin(), Values.end());
  EXPECT_EQ(Lines(P->ListBox()), Expected);
  EXPECT_EQ(P->ListBox()->ItemIndex(), 0) << "no condition: (All) is selected";

  // Hovering selects; a click on a place filters by it.
  const int Line = LineOf(P->ListBox(), GPA(kGPPlaces[3]));
  ASSERT_GE(Line, 0);
  const TPoint LP = LinePoint(P->ListBox(), Line);
  hb->MouseMove(LP.x, LP.y);
  Pump();
  EXPECT_EQ(P->ListBox()->ItemIndex(), Line);
  ClickLine(P->ListBox(), Line);
  EXPECT_FALSE(P->IsVisible()) << "choosing closes the pop-up";
  EXPECT_TRUE(DC()->Filter()->Active());
  EXPECT_EQ(DC()->GetRowCount(), Story->Count("place = '" + Place8(3) + "'"));
  EXPECT_EQ(View->Filtering()->MRUItems()->Count(), 1) << "the filter joined the history";
}

// Every choice replaces the column's conditions: (Blanks) after a value, a
// recent value, (NonBlanks), (All). The recent value comes first, above a
// separator, and the list opens on the entry of the current condition.
TEST_F(GridPopupTest, ChoicesReplaceTheColumnsConditions) {
  // A condition on the other column stays untouched throughout.
  DC()->Filter()->BeginUpdate();
  DC()->Filter()->AddItem(nullptr, Title, fckNotEqual, Variant(GPA("第1回")), GPA("第1回"));
  DC()->Filter()->EndUpdate();
  DC()->Filter()->SetActive(true);
  struct Step {
    std::function<AnsiString()> Line;
    std::string Where;
  } Steps[] = {
      {[] { return GPA(kGPPlaces[1]); }, "place = '" + Place8(1) + "'"},
      {[] { return uxTranslateString(uxSFilterBoxBlanksCaption); }, "place IS NULL"},
      {[] { return GPA(kGPPlaces[1]); }, "place = '" + Place8(1) + "'"},
      {[] { return uxTranslateString(uxSFilterBoxNonBlanksCaption); }, "place IS NOT NULL"},
      {[] { return uxTranslateString(uxSFilterBoxAllCaption); }, "1"},
  };
  int StepNo = 0;
  for (const Step& S : Steps) {
    SCOPED_TRACE(StepNo++);
    // With the filter off the list offers every value of the column (with
    // it on, those of the rows that pass the other conditions); a choice
    // switches it on.
    DC()->Filter()->SetActive(false);
    TuxGridFilterPopup* P = OpenFilter(Place);
    ASSERT_TRUE(P && P->IsVisible());
    if (StepNo > 1) {
      // The recent value leads, then the separator line.
      EXPECT_EQ(P->ListBox()->Items()->Get(0), GPA(kGPPlaces[1]));
      EXPECT_EQ(P->ValueList()->GetItem(P->EntryIndexOfLine(1)).Kind, fveRecentSeparator);
    }
    // The place chosen before is taken from the recent values at the top.
    const int Line = StepNo > 1 && S.Line() == GPA(kGPPlaces[1]) ? 0 : LineOf(P->ListBox(), S.Line());
    ASSERT_GE(Line, 0);
    ClickLine(P->ListBox(), Line);
    EXPECT_EQ(ConditionsOf(Place), S.Where == "1" ? 0 : 1) << "a single condition of the column";
    EXPECT_EQ(ConditionsOf(Title), 1);
    if (S.Where == "1")
      EXPECT_EQ(DC()->GetRowCount(), kGPRows) << "(All) leaves the filter as it was: off";
    else
      EXPECT_EQ(DC()->GetRowCount(), Story->Count("(" + S.Where + ") AND title <> '第1回'"));
  }
  // The list opens on the entry of the current condition.
  Place->DataBinding()->AddToFilter(nullptr, fckNotEqual, Null(), "", true);
  TuxGridFilterPopup* P = OpenFilter(Place);
  ASSERT_TRUE(P);
  EXPECT_EQ(P->ListBox()->Items()->Get(P->ListBox()->ItemIndex()), uxTranslateString(uxSFilterBoxNonBlanksCaption));
}

// A column filtered by a value still offers the other values of the rows that
// pass the other columns' conditions, and (Blanks), so the user can switch it;
// values only found in rows the other conditions hide are not offered.
TEST_F(GridPopupTest, FilteredColumnOffersTheValuesOfTheOtherConditionsRows) {
  // Chapters 1, 2, 3 and 7: places 3, 1 and 4 and a blank one.
  DC()->Filter()->BeginUpdate();
  TuxFilterCriteriaItemList* Chapters = DC()->Filter()->Root()->AddItemList(fgoOr);
  for (const char* T : {"第1回", "第2回", "第3回", "第7回"})
    DC()->Filter()->AddItem(Chapters, Title, fckEqual, Variant(GPA(T)), GPA(T));
  DC()->Filter()->EndUpdate();
  DC()->Filter()->SetActive(true);
  const std::string Others = "title IN ('第1回', '第2回', '第3回', '第7回')";
  const AnsiString Blanks = uxTranslateString(uxSFilterBoxBlanksCaption);
  const struct {
    AnsiString Line;
    std::string Where;
  } Steps[] = {
      {GPA(kGPPlaces[1]), "place = '" + Place8(1) + "'"},
      {GPA(kGPPlaces[4]), "place = '" + Place8(4) + "'"},
      {Blanks, "place IS NULL"},
      {GPA(kGPPlaces[3]), "place = '" + Place8(3) + "'"},
  };
  int StepNo = 0;
  for (const auto& S : Steps) {
    SCOPED_TRACE(StepNo++);
    TuxGridFilterPopup* P = OpenFilter(Place);
    ASSERT_TRUE(P && P->IsVisible());
    std::vector<AnsiString> Values;
    bool HasBlanks = false;
    for (int I = 0; I < P->ValueList()->GetCount(); ++I) {
      const auto& E = P->ValueList()->GetItem(I);
      if (E.Kind == fveValue) Values.push_back(E.DisplayText);
      HasBlanks = HasBlanks || E.Kind == fveBlanks;
    }
    std::sort(Values.begin(), Values.end());
    std::vector<AnsiString> Expected = {GPA(kGPPlaces[1]), GPA(kGPPlaces[3]), GPA(kGPPlaces[4])};
    std::sort(Expected.begin(), Expected.end());
    EXPECT_EQ(Values, Expected);
    EXPECT_TRUE(HasBlanks);
    const int Line = LineOf(P->ListBox(), S.Line);
    ASSERT_GE(Line, 0);
    ClickLine(P->ListBox(), Line);
    EXPECT_EQ(ConditionsOf(Place), 1);
    EXPECT_EQ(DC()->GetRowCount(), Story->Count("(" + S.Where + ") AND " + Others));
    EXPECT_GT(DC()->GetRowCount(), 0);
  }
}

// The keys typed while the pop-up is open move in its list: Down and Enter
// choose, Escape closes without a change; a click outside closes it too.
TEST_F(GridPopupTest, KeysAndAClickOutside) {
  TuxGridFilterPopup* P = OpenFilter(Place);
  ASSERT_TRUE(P && P->IsVisible());
  Press(VK_ESCAPE);
  EXPECT_FALSE(P->IsVisible());
  EXPECT_FALSE(DC()->Filter()->Active());
  EXPECT_EQ(DC()->GetRowCount(), kGPRows);

  ASSERT_TRUE(OpenFilter(Place)->IsVisible());
  ClickSite(TPoint{Site()->Width() / 2, Site()->Height() / 2});
  EXPECT_FALSE(P->IsVisible()) << "a click in the view closes the pop-up";

  ASSERT_TRUE(OpenFilter(Place)->IsVisible());
  const int Target = LineOf(P->ListBox(), GPA(kGPPlaces[0]));
  ASSERT_GE(Target, 0);
  for (int I = P->ListBox()->ItemIndex(); I < Target; ++I) Press(VK_DOWN);
  EXPECT_EQ(P->ListBox()->ItemIndex(), Target);
  Press(VK_RETURN);
  EXPECT_FALSE(P->IsVisible());
  EXPECT_EQ(DC()->GetRowCount(), Story->Count("place = '" + Place8(0) + "'"));
}

// "(Custom...)" opens the filter dialog under its own caption for the
// column; it adds nothing to the history. The separator changes no
// condition but switches a filter that was off back on and records it.
TEST_F(GridPopupTest, CustomEntryAndSeparator) {
  TuxGridFilterPopup* P = OpenFilter(Place);
  ASSERT_TRUE(P);
  bool Shown = false;
  AnsiString Caption, Column, Class;
  PushModalScript([&](TCustomForm* F) {
    Shown = true;
    Caption = F->Caption();
    Class = F->ClassName();
    if (auto* D = dynamic_cast<TuxFilterDialog*>(F)) Column = D->lblColumnCaption->Caption();
    F->SetModalResult(mrCancel);
  });
  ClickLine(P->ListBox(), LineOf(P->ListBox(), uxTranslateString(uxSFilterBoxCustomCaption)));
  if (!Shown) ClearModalScript();
  ASSERT_TRUE(Shown);
  EXPECT_EQ(Class, "TuxFilterDialog");
  EXPECT_FALSE(Caption.empty());
  EXPECT_NE(Caption, Place->Caption()) << "the dialog keeps its own caption";
  EXPECT_NE(Column.find(Place->Caption()), AnsiString::npos);
  EXPECT_EQ(View->Filtering()->MRUItems()->Count(), 0);

  // A value, then the filter switched off: the separator brings it back.
  P = OpenFilter(Place);
  ClickLine(P->ListBox(), LineOf(P->ListBox(), GPA(kGPPlaces[2])));
  DC()->Filter()->SetActive(false);
  const int Before = View->Filtering()->MRUItems()->Count();
  P = OpenFilter(Place);
  ASSERT_EQ(P->ValueList()->GetItem(P->EntryIndexOfLine(1)).Kind, fveRecentSeparator);
  ClickLine(P->ListBox(), 1);
  EXPECT_TRUE(DC()->Filter()->Active());
  EXPECT_EQ(ConditionsOf(Place), 1);
  EXPECT_EQ(DC()->GetRowCount(), Story->Count("place = '" + Place8(2) + "'"));
  EXPECT_GE(View->Filtering()->MRUItems()->Count(), Before);
}

// An entry the application adds is left to the column's OnUserFiltering
// event: no condition of its own and nothing in the history.
class TGPUserFilter : public TObject {
  PV_CLASS(TGPUserFilter, TObject)
 public:
  std::vector<std::string> Asked;
  void GetValues(TuxCustomGridTableItem*, TuxDataFilterValueList* L) {
    L->Add(fveOther, Variant(AnsiString("east")), false, AnsiString("East wing"));
  }
  void UserFiltering(TuxCustomGridTableItem*, const Variant& V, const AnsiString& Text) {
    Asked.push_back(VarToStr(V) + "|" + Text);
  }
};

TEST_F(GridPopupTest, AnApplicationEntryAsksTheColumn) {
  TGPUserFilter U;
  Place->SetOnGetFilterValues(TuxGridGetFilterValuesEvent(&U, &TGPUserFilter::GetValues));
  Place->SetOnUserFiltering(TuxGridUserFilteringEvent(&U, &TGPUserFilter::UserFiltering));
  TuxGridFilterPopup* P = OpenFilter(Place);
  ASSERT_TRUE(P);
  const int Line = LineOf(P->ListBox(), "East wing");
  ASSERT_GE(Line, 0);
  EXPECT_LT(Line, LineOf(P->ListBox(), GPA(kGPPlaces[0]))) << "before the data values";
  ClickLine(P->ListBox(), Line);
  ASSERT_EQ(U.Asked.size(), 1u);
  EXPECT_EQ(U.Asked[0], "east|East wing");
  EXPECT_EQ(ConditionsOf(Place), 0);
  EXPECT_EQ(View->Filtering()->MRUItems()->Count(), 0);
  EXPECT_TRUE(DC()->Filter()->Active()) << "any entry past the custom one switches the filter on";
}

// A pop-up open while its view goes away closes and leaves nothing behind
// (the sanitizer build checks the memory).
TEST_F(GridPopupTest, TheViewGoesAwayWhileThePopupIsOpen) {
  TuxGridFilterPopup* P = OpenFilter(Place);
  ASSERT_TRUE(P && P->IsVisible());
  const HWND W = P->Handle();
  View->Free();
  View = nullptr;
  Pump();
  EXPECT_FALSE(IsWindow(W) && IsWindowVisible(W));
  EXPECT_TRUE(uxShownPopupWindows().empty());
  // The keys go to the form again.
  hb->Key(VK_DOWN);
  Pump();
}

// The recent filters' pop-up lists the offered filters; a click applies one
// again, as SQL counts it.
TEST_F(GridPopupTest, RecentFiltersPopupAppliesAFilter) {
  for (int I : {0, 4}) {
    DC()->Filter()->SetActive(false);  // every value is offered
    TuxGridFilterPopup* P = OpenFilter(Place);
    ClickLine(P->ListBox(), LineOf(P->ListBox(), GPA(kGPPlaces[I])));
  }
  View->FilterBox()->SetVisible(fvAlways);
  Layout();
  ClickSite(FindHit([](TuxCustomGridHitTest* H) { return H->GetHitTestCode() == 104; }));
  ASSERT_TRUE(C()->HasFilterMRUItemsPopup());
  auto* M = static_cast<TuxGridFilterMRUItemsPopup*>(static_cast<TObject*>(C()->FilterMRUItemsPopup()));
  ASSERT_TRUE(M->IsVisible());
  ASSERT_EQ(M->ListBox()->Items()->Count(), 1) << "the current filter is not offered";
  {
    // The list's text starts where the filter bar's text starts.
    auto* Bar = dynamic_cast<TuxGridFilterDropDownButtonViewInfo*>(M->Owner());
    ASSERT_TRUE(Bar);
    TRect T;
    Bar->FilterViewInfo()->GetAlignedTextBounds(T);
    const TPoint ListText = M->ListBox()->ClientToScreen(TPoint{M->ListBox()->TextOffset(), 0});
    EXPECT_EQ(ListText.x, Screen(TPoint{T.left, 0}).x);
  }
  EXPECT_NE(M->ListBox()->Items()->Get(0).find(GPA(kGPPlaces[0])), AnsiString::npos);
  ClickLine(M->ListBox(), 0);
  EXPECT_FALSE(M->IsVisible());
  EXPECT_EQ(DC()->GetRowCount(), Story->Count("place = '" + Place8(0) + "'"));
}

// The columns pop-up of the indicator's header: hidden columns are not
// listed, invisible ones unchecked; unchecking hides a column and fires
// OnColumnPosChanged; Escape closes it. The row count follows the option.
class TGPPosLog : public TObject {
  PV_CLASS(TGPPosLog, TObject)
 public:
  std::vector<TuxGridColumn*> Changed;
  void PosChanged(TuxGridTableView*, TuxGridColumn* C) { Changed.push_back(C); }
};

TEST_F(GridPopupTest, ColumnsPopupShowsAndHidesColumns) {
  TuxGridColumn* Hidden = View->CreateColumn();
  Hidden->SetCaption("H");
  Hidden->SetHidden(true);
  Hidden->SetVisible(false);
  TuxGridColumn* Off = View->CreateColumn();
  Off->SetCaption("Off");
  Off->SetVisible(false);
  View->OptionsCustomize()->SetItemsQuickCustomization(true);
  TGPPosLog Log;
  View->SetOnColumnPosChanged(TuxGridColumnEvent(&Log, &TGPPosLog::PosChanged));
  Layout();
  const TPoint Header = FindHit([](TuxCustomGridHitTest* H) { return H->GetHitTestCode() == 202; });
  ASSERT_GE(Header.x, 0);
  ClickSite(TPoint{3, Header.y});
  ASSERT_TRUE(C()->HasItemsCustomizationPopup());
  auto* P = static_cast<TuxGridColumnsCustomizationPopup*>(static_cast<TObject*>(C()->ItemsCustomizationPopup()));
  ASSERT_TRUE(P->IsVisible());
  TuxCheckListBoxItems* Rows = P->CheckListBox()->CheckItems();
  ASSERT_EQ(Rows->Count(), 3);
  EXPECT_EQ(Rows->GetItem(0)->ItemObject(), Title);
  EXPECT_TRUE(Rows->GetItem(0)->Checked());
  EXPECT_EQ(Rows->GetItem(2)->ItemObject(), Off);
  EXPECT_FALSE(Rows->GetItem(2)->Checked());
  // All rows without a scroll-bar allowance when the count is 0.
  EXPECT_EQ(P->CheckListBox()->Height(), P->CheckListBox()->GetHeightForRows(3));
  EXPECT_EQ(P->CheckListBox()->Width(), P->CheckListBox()->GetOptimalWidth());

  // Unchecking the title column hides it.
  TuxCustomInnerCheckListBox* Inner = P->CheckListBox()->InnerCheckListBox();
  const TRect Check = Inner->GetCheckRect(0);
  const TPoint CP = Inner->ClientToScreen(TPoint{(Check.left + Check.right) / 2, (Check.top + Check.bottom) / 2});
  hb->AdvanceClock(2000);
  hb->Click(CP.x, CP.y);
  Pump();
  EXPECT_FALSE(Title->Visible());
  ASSERT_EQ(Log.Changed.size(), 1u);
  EXPECT_EQ(Log.Changed[0], Title);
  EXPECT_TRUE(P->IsVisible()) << "checking keeps the list open";
  EXPECT_EQ(GetActiveWindow(), Form->Handle());
  // The rebuilt indicator's header takes the pop-up over and shows pressed;
  // closing the pop-up lets it go back to normal.
  Layout();
  auto* Owner = dynamic_cast<TuxGridIndicatorHeaderItemViewInfo*>(P->Owner());
  ASSERT_TRUE(Owner);
  EXPECT_FALSE(Owner->IsDestroying);
  EXPECT_EQ(Owner->State(), gcsPressed);
  Press(VK_ESCAPE);
  EXPECT_FALSE(P->IsVisible());
  EXPECT_EQ(Owner->State(), gcsNone);

  // Two rows at most: a scroll-bar allowance appears.
  View->OptionsCustomize()->SetItemsQuickCustomizationMaxDropDownCount(2);
  Layout();
  ClickSite(TPoint{3, Header.y});
  ASSERT_TRUE(P->IsVisible());
  EXPECT_EQ(P->CheckListBox()->Height(), P->CheckListBox()->GetHeightForRows(2));
  EXPECT_EQ(P->CheckListBox()->Width(), P->CheckListBox()->GetOptimalWidth() + GetSystemMetrics(SM_CXVSCROLL));
  P->ClosePopup();
}

// Every pop-up of the view opens again by the gesture that opened it, after
// it closed in each way: Escape, a choice in it, a click on a row, a press on
// what opened it. The recent filters open from the bar's drop-down button and
// from its text, so they are also opened by one and again by the other. A
// gesture moves the pointer to its target only when it is not resting there
// already, lets it rest, then presses and releases there; nothing is laid out
// or repainted by hand in between. Two rounds each, as the user tries again.
TEST_F(GridPopupTest, EveryPopupOpensAgainAfterEachWayOfClosing) {
  // Two filters applied, so that the bar offers a recent filter.
  for (int I : {0, 4}) {
    DC()->Filter()->SetActive(false);
    TuxGridFilterPopup* P = OpenFilter(Place);
    ASSERT_TRUE(P);
    ClickLine(P->ListBox(), LineOf(P->ListBox(), GPA(kGPPlaces[I])));
  }
  TuxGridColumn* Extra = View->CreateColumn();
  Extra->SetCaption("Extra");
  Extra->SetVisible(false);
  View->FilterBox()->SetVisible(fvAlways);
  View->OptionsCustomize()->SetItemsQuickCustomization(true);
  Layout();

  enum TKind { pkFilter, pkRecent, pkColumns };
  auto PopupOf = [this](TKind K) -> TuxCustomGridPopup* {
    TObject* P = nullptr;
    switch (K) {
      case pkFilter: P = C()->HasFilterPopup() ? C()->FilterPopup() : nullptr; break;
      case pkRecent: P = C()->HasFilterMRUItemsPopup() ? C()->FilterMRUItemsPopup() : nullptr; break;
      case pkColumns: P = C()->HasItemsCustomizationPopup() ? C()->ItemsCustomizationPopup() : nullptr; break;
    }
    return static_cast<TuxCustomGridPopup*>(P);
  };
  auto Shown = [&](TKind K) {
    TuxCustomGridPopup* P = PopupOf(K);
    return P && P->IsVisible() && P->HandleAllocated() && IsWindowVisible(P->Handle());
  };
  auto FilterBarText = [this] {
    auto* VI = static_cast<TuxCustomGridTableViewInfo*>(View->ViewInfo());
    TRect R{-2, -2, 0, 0};
    for (int I = 0; I < VI->PartCount(); ++I)
      if (auto* F = dynamic_cast<TuxGridFilterViewInfo*>(VI->Parts(I))) F->GetAlignedTextBounds(R);
    return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2};
  };
  // The site point a gesture presses, found in the view as it is now.
  struct TGesture {
    const char* Name;
    TKind Kind;
    std::function<TPoint()> Target;
  };
  const TGesture FilterButtonG{"the column's filter button", pkFilter, [this] { return FilterButton(Place); }};
  const TGesture BarButtonG{"the bar's drop-down button", pkRecent,
                            [this] { return FindHit([](TuxCustomGridHitTest* H) { return H->GetHitTestCode() == 104; }); }};
  const TGesture BarTextG{"the bar's text", pkRecent, FilterBarText};
  const TGesture IndicatorG{"the indicator's header", pkColumns, [this] {
                              return FindHit([](TuxCustomGridHitTest* H) {
                                return dynamic_cast<TuxGridIndicatorHeaderItemViewInfo*>(uxGridHitCell(H)) != nullptr;
                              });
                            }};
  const struct {
    const TGesture& Open;
    const TGesture& Reopen;
  } Routes[] = {{FilterButtonG, FilterButtonG}, {BarButtonG, BarButtonG}, {BarTextG, BarTextG},
                {BarButtonG, BarTextG},         {BarTextG, BarButtonG},   {IndicatorG, IndicatorG}};

  auto PressAt = [&](const TPoint& SiteP) {
    ASSERT_GE(SiteP.x, 0) << "no such part of the view";
    const TPoint S = Screen(SiteP);
    POINT Cur{};
    GetCursorPos(&Cur);
    hb->AdvanceClock(2000);
    if (Cur.x != S.x || Cur.y != S.y) {
      hb->MouseMove(S.x, S.y);
      Pump();
    }
    hb->MouseDown(S.x, S.y);
    Pump();
    hb->MouseUp(S.x, S.y);
    Pump();
  };
  int Round = 0;
  // A choice in the list; the columns list stays open on a check, so a check
  // changed is followed by Escape.
  auto Choose = [&](TKind K) {
    ++Round;
    switch (K) {
      case pkFilter: {
        auto* P = static_cast<TuxGridFilterPopup*>(PopupOf(K));
        ClickLine(P->ListBox(), LineOf(P->ListBox(), GPA(kGPPlaces[Round % 2 ? 1 : 4])));
        break;
      }
      case pkRecent:
        ClickLine(static_cast<TuxGridFilterMRUItemsPopup*>(PopupOf(K))->ListBox(), 0);
        break;
      case pkColumns: {
        auto* P = static_cast<TuxGridColumnsCustomizationPopup*>(PopupOf(K));
        TuxCustomInnerCheckListBox* Inner = P->CheckListBox()->InnerCheckListBox();
        const TRect Check = Inner->GetCheckRect(P->CheckListBox()->CheckItems()->Count() - 1);
        const TPoint CP = Inner->ClientToScreen(TPoint{(Check.left + Check.right) / 2, (Check.top + Check.bottom) / 2});
        hb->AdvanceClock(2000);
        hb->MouseMove(CP.x, CP.y);
        Pump();
        hb->Click(CP.x, CP.y);
        Pump();
        Press(VK_ESCAPE);
        break;
      }
    }
  };
  // A cell of a row that the shown pop-up does not cover.
  auto RowCell = [&](TKind K) {
    RECT Covered{};
    if (TuxCustomGridPopup* P = PopupOf(K); P && P->HandleAllocated()) GetWindowRect(P->Handle(), &Covered);
    return FindHit([&](TuxCustomGridHitTest* H) {
      auto* R = dynamic_cast<TuxGridRecordCellHitTest*>(H);
      const TPoint S = Screen(H->Pos);
      return R && R->GridRecord() && !PtInRect(&Covered, POINT{S.x, S.y});
    });
  };
  enum TClose { ckEscape, ckChoice, ckRowClick, ckOpener };
  const struct {
    const char* Name;
    TClose Way;
  } Closings[] = {{"Escape", ckEscape}, {"a choice", ckChoice}, {"a click on a row", ckRowClick},
                  {"a press on what opened it", ckOpener}};

  for (const auto& R : Routes)
    for (const auto& W : Closings) {
      SCOPED_TRACE(std::string("opened by ") + R.Open.Name + ", closed by " + W.Name + ", opened again by " +
                   R.Reopen.Name);
      const TKind K = R.Open.Kind;
      // The pointer starts away from the view.
      hb->MouseMove(2000, 2000);
      Pump();
      PressAt(R.Open.Target());
      ASSERT_TRUE(Shown(K)) << "the first press opens it";
      const TGesture* OpenedBy = &R.Open;
      for (int Try = 0; Try < 2; ++Try) {
        SCOPED_TRACE(Try);
        switch (W.Way) {
          case ckEscape: Press(VK_ESCAPE); break;
          case ckChoice: Choose(K); break;
          case ckRowClick: ClickSite(RowCell(K)); break;
          case ckOpener: PressAt(OpenedBy->Target()); break;
        }
        ASSERT_FALSE(Shown(K)) << "closed";
        PressAt(R.Reopen.Target());
        EXPECT_TRUE(Shown(K)) << "the same gesture opens it again";
        if (!Shown(K)) break;
        OpenedBy = &R.Reopen;
      }
      if (Shown(K)) Press(VK_ESCAPE);
      ASSERT_FALSE(Shown(K));
    }
}

// The recent filters opened by the bar's drop-down button and closed (its
// first line picked, Esc, a click on a row, a press on its button); a second
// passes with the pointer where the closing left it; then the pointer comes
// onto the bar's text, in one move (a fast hand, a tablet, a remote desktop)
// or gliding there in many, and is pressed: the list opens and is shown, and
// still is after the release.
TEST_F(GridPopupTest, TheBarsTextOpensTheRecentFiltersWhateverWayThePointerCameOntoIt) {
  for (int I : {0, 4}) {
    DC()->Filter()->SetActive(false);
    TuxGridFilterPopup* P = OpenFilter(Place);
    ASSERT_TRUE(P);
    ClickLine(P->ListBox(), LineOf(P->ListBox(), GPA(kGPPlaces[I])));
  }
  View->FilterBox()->SetVisible(fvAlways);
  Layout();
  auto Recent = [this]() -> TuxGridFilterMRUItemsPopup* {
    return C()->HasFilterMRUItemsPopup()
               ? static_cast<TuxGridFilterMRUItemsPopup*>(static_cast<TObject*>(C()->FilterMRUItemsPopup()))
               : nullptr;
  };
  auto Shown = [&] {
    TuxGridFilterMRUItemsPopup* P = Recent();
    return P && P->HandleAllocated() && IsWindowVisible(P->Handle());
  };
  auto BarButton = [this] { return FindHit([](TuxCustomGridHitTest* H) { return H->GetHitTestCode() == 104; }); };
  auto BarText = [this] {
    auto* VI = static_cast<TuxCustomGridTableViewInfo*>(View->ViewInfo());
    TRect R{-2, -2, 0, 0};
    for (int I = 0; I < VI->PartCount(); ++I)
      if (auto* F = dynamic_cast<TuxGridFilterViewInfo*>(VI->Parts(I))) F->GetAlignedTextBounds(R);
    return Screen(TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2});
  };
  auto ARow = [this] {
    return Screen(FindHit([](TuxCustomGridHitTest* H) {
      auto* R = dynamic_cast<TuxGridRecordCellHitTest*>(H);
      return R && R->GridRecord() && R->GridRecord()->Index == 6;
    }));
  };
  enum TClose { ckPick, ckEscape, ckRowClick, ckButton };
  const struct {
    const char* Name;
    TClose Way;
  } Closings[] = {{"its first line picked", ckPick},
                  {"Esc", ckEscape},
                  {"a click on a row", ckRowClick},
                  {"a press on its button", ckButton}};
  for (const bool OneMove : {true, false})
    for (const auto& W : Closings) {
      SCOPED_TRACE(std::string(W.Name) + (OneMove ? ", the pointer in one move" : ", the pointer gliding"));
      hb->MouseMove(2000, 2000);
      Pump();
      ClickSite(BarButton());
      ASSERT_TRUE(Shown()) << "the button opens the list";
      switch (W.Way) {
        case ckPick: ClickLine(Recent()->ListBox(), 0); break;
        case ckEscape: Press(VK_ESCAPE); break;
        case ckRowClick: ClickScreenPoint(*hb, ARow()); break;
        case ckButton: {
          const TPoint B = Screen(BarButton());
          hb->AdvanceClock(2000);
          hb->MouseDown(B.x, B.y);
          Pump();
          hb->MouseUp(B.x, B.y);
          Pump();
          break;
        }
      }
      ASSERT_FALSE(Shown()) << "closed";
      // a second passes, the pointer resting where the closing left it
      for (int Ms = 0; Ms < 1000; Ms += 100) {
        hb->AdvanceClock(100);
        Pump();
      }
      POINT From{};
      GetCursorPos(&From);
      const TPoint To = BarText();
      if (OneMove) {
        hb->MouseMove(To.x, To.y);
        Pump();
      } else {
        for (int Step = 1; Step <= 12; ++Step) {
          hb->AdvanceClock(16);
          hb->MouseMove(From.x + (To.x - From.x) * Step / 12, From.y + (To.y - From.y) * Step / 12);
          Pump();
        }
      }
      hb->AdvanceClock(50);
      hb->MouseDown(To.x, To.y);
      Pump();
      EXPECT_TRUE(Shown()) << "the press on the text opens the list";
      hb->AdvanceClock(90);
      hb->MouseUp(To.x, To.y);
      Pump();
      EXPECT_TRUE(Shown()) << "the list stays open after the release";
      if (Shown()) Press(VK_ESCAPE);
      ASSERT_FALSE(Shown());
    }
}

// Text committed through the input method while a pop-up is shown goes where
// typed keys go, to the pop-up's list: no editor opens on the focused cell
// behind it, the cell keeps its value, and after Escape the same press opens
// the pop-up again.
TEST_F(GridPopupTest, InputMethodTextWhilePopupIsShownLeavesTheCellsAlone) {
  View->OptionsCustomize()->SetItemsQuickCustomization(true);
  Layout();
  const TPoint Cell = FindHit([this](TuxCustomGridHitTest* H) {
    auto* R = dynamic_cast<TuxGridRecordCellHitTest*>(H);
    return R && R->Item == Title && R->GridRecordIndex == 2;
  });
  const TPoint Header = FindHit([](TuxCustomGridHitTest* H) {
    return dynamic_cast<TuxGridIndicatorHeaderItemViewInfo*>(uxGridHitCell(H)) != nullptr;
  });
  ClickSite(Cell);
  const int Record = DC()->GetRowInfo(2).RecordIndex;
  const Variant Before = DC()->GetValue(Record, Title->Index());
  auto Shown = [this] {
    if (!C()->HasItemsCustomizationPopup()) return false;
    auto* P = static_cast<TuxCustomGridPopup*>(static_cast<TObject*>(C()->ItemsCustomizationPopup()));
    return P->IsVisible() && IsWindowVisible(P->Handle());
  };
  ClickSite(Header);
  ASSERT_TRUE(Shown());
  hb->CommitText("苏");
  Pump();
  EXPECT_TRUE(Shown()) << "the text goes to the list, which stays open";
  EXPECT_FALSE(C()->EditingController()->IsEditing()) << "no editor opens behind the list";
  Press(VK_ESCAPE);
  ASSERT_FALSE(Shown());
  const TPoint S = Screen(Header);
  hb->AdvanceClock(2000);
  hb->Click(S.x, S.y);
  Pump();
  EXPECT_TRUE(Shown()) << "the same press opens it again";
  if (Shown()) Press(VK_ESCAPE);
  EXPECT_EQ(VarToStr(DC()->GetValue(Record, Title->Index())), VarToStr(Before)) << "the cell keeps its value";
}

// The list's size: DropDownCount rows and a scroll-bar allowance when not
// every item fits; never narrower than the owner cell less the frame.
TEST_F(GridPopupTest, PopupListSizes) {
  struct Case {
    int Items, DropDownCount, Rows;
    bool ScrollBar;
  } Cases[] = {{20, 8, 8, true}, {5, 8, 5, false}, {8, 8, 8, false}, {12, 0, 12, false}};
  TuxGridFilterPopup* P = OpenFilter(Place);
  ASSERT_TRUE(P);
  P->ClosePopup();
  TuxGridPopupListBox* L = P->ListBox();
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Items);
    TStringList S;
    for (int I = 0; I < K.Items; ++I) S.Add(AnsiString(size_t(I % 3 + 1), 'W') + "x");
    L->SetDropDownCount(K.DropDownCount);
    L->SetMaxWidth(0);
    L->AdjustSize(&S);
    const int H = L->CalculateItemHeight();
    EXPECT_EQ(L->Height(), K.Rows * H);
    const int Text = uxGetScreenCanvas()->TextWidth("WWWx");
    const int Natural = Text + L->TextOffset() + L->TextRightOffset() + (K.ScrollBar ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    EXPECT_EQ(L->Width(), std::max(Natural, P->GetOwnerWidth()));
  }
  // Narrower than the owner: widened to the owner's width less the frame.
  TStringList One;
  One.Add("a");
  L->AdjustSize(&One);
  TRect Owner;
  P->GetOwnerBounds(Owner);
  EXPECT_EQ(L->Width(), Owner.right - Owner.left - P->GetBorderWidth(0) - P->GetBorderWidth(2));
  EXPECT_GT(L->Width(), 40);
}

}  // namespace

namespace {

std::uint32_t GPRgb(TColor Color) {
  const COLORREF C = ColorToRGB(Color);
  return std::uint32_t(GetRValue(C)) << 16 | std::uint32_t(GetGValue(C)) << 8 | GetBValue(C);
}

// The filter list takes the grid's font, whatever its size: each row is as
// tall as the text, and a value's glyphs are drawn whole in their row.
TEST_F(GridPopupTest, TheFilterListsRowsFitTheGridsFont) {
  for (int Height : {-12, -16, -21}) {
    SCOPED_TRACE(Height);
    Grid->Font()->SetHeight(Height);
    Pump();
    TuxGridFilterPopup* P = OpenFilter(Place);
    ASSERT_TRUE(P && P->IsVisible());
    TuxListBox* L = P->ListBox();
    TuxScreenCanvas* C = uxGetScreenCanvas();
    C->SetFont(Grid->Font());
    const int Text = C->TextHeight("Qq");
    const int Line = LineOf(L, GPA(kGPPlaces[1]));
    ASSERT_GE(Line, 0);
    const TRect R = L->ItemRect(Line);
    EXPECT_EQ(R.bottom - R.top, Text);
    // The row's ink, from the finished screen.
    hb->MouseMove(2000, 2000);
    Pump();
    const TPoint TL = L->ClientToScreen(TPoint{R.left, R.top});
    const RECT Band{TL.x, TL.y, TL.x + (R.right - R.left), TL.y + (R.bottom - R.top)};
    const std::vector<std::uint32_t> Px = hb->ComposeScreen(Band);
    const int W = Band.right - Band.left;
    const std::uint32_t Back = Px[0] & 0xFFFFFF;  // left of the text
    int Top = -1, Bottom = -1;
    for (int Y = 0; Y < Band.bottom - Band.top; ++Y)
      for (int X = 0; X < W; ++X)
        if ((Px[std::size_t(Y) * W + X] & 0xFFFFFF) != Back) {
          if (Top < 0) Top = Y;
          Bottom = Y;
        }
    ASSERT_GE(Top, 0) << "the value is drawn";
    EXPECT_GE(Bottom - Top + 1, Text - 3) << "the glyphs are whole, not cut to a smaller row";
    Press(VK_ESCAPE);
    Pump();
  }
}

// The three pop-ups in each look and feel: the frame of the look and feel
// around the list, the filter list's separator below the recent value, the
// check squares of the columns list. The pictures are compared with the
// references in grid/tests/ref.
TEST_F(GridPopupTest, ReferenceImagesInEachLookAndFeel) {
  const struct {
    TuxLookAndFeelKind Kind;
    const char* Name;
    TColor Frame;
  } Kinds[] = {{lfStandard, "standard", cl3DLight},
               {lfFlat, "flat", clBtnHighlight},
               {lfUltraFlat, "ultraflat", clBtnShadow},
               {lfOffice11, "office11", clBtnShadow}};
  // A recent value (with its separator) and two recent filters.
  for (int I : {2, 0}) {
    DC()->Filter()->SetActive(false);
    TuxGridFilterPopup* P = OpenFilter(Place);
    ClickLine(P->ListBox(), LineOf(P->ListBox(), GPA(kGPPlaces[I])));
  }
  auto GPCapture = [this](TControl* Window) {
    const TRect B = Window->BoundsRect();
    RECT R{B.left, B.top, B.right, B.bottom};
    TRawImage Image;
    Image.Width = R.right - R.left;
    Image.Height = R.bottom - R.top;
    Image.Pixels = hb->ComposeScreen(R);
    return Image;
  };
  DC()->Filter()->Clear();
  View->FilterBox()->SetVisible(fvAlways);
  View->OptionsCustomize()->SetItemsQuickCustomization(true);
  for (const auto& K : Kinds) {
    SCOPED_TRACE(K.Name);
    Grid->LookAndFeel()->SetKind(K.Kind);
    // The column's values.
    TuxGridFilterPopup* P = OpenFilter(Place);
    ASSERT_TRUE(P && P->IsVisible());
    hb->MouseMove(2000, 2000);
    Pump();
    TRawImage Img = GPCapture(P);
    EXPECT_EQ(Img.At(0, 0) & 0xFFFFFF, GPRgb(K.Frame)) << "the frame's top-left pixel";
    int SepLine = 0;
    while (SepLine < P->ListBox()->Items()->Count() &&
           P->ValueList()->GetItem(P->EntryIndexOfLine(SepLine)).Kind != fveRecentSeparator)
      ++SepLine;
    ASSERT_EQ(SepLine, 2) << "two recent values, then the separator";
    const TRect Sep = P->ListBox()->ItemRect(SepLine);
    const TPoint SepAt = P->ListBox()->ClientToParent(TPoint{Sep.left + 10, (Sep.top + Sep.bottom - 3) / 2}, P);
    EXPECT_EQ(Img.At(SepAt.x, SepAt.y) & 0xFFFFFF, GPRgb(clBtnShadow)) << "the separator's first line";
    EXPECT_EQ(Img.At(SepAt.x, SepAt.y + 1) & 0xFFFFFF, GPRgb(clWindow));
    EXPECT_EQ(Img.At(SepAt.x, SepAt.y + 2) & 0xFFFFFF, GPRgb(clBtnShadow)) << "the separator's second line";
    EXPECT_TRUE(MatchesReference(Img, "grid/tests/ref", std::string("popup_filter_") + K.Name));
    Press(VK_ESCAPE);
    // The recent filters.
    Layout();
    ClickSite(FindHit([](TuxCustomGridHitTest* H) { return H->GetHitTestCode() == 104; }));
    auto* M = static_cast<TuxGridFilterMRUItemsPopup*>(static_cast<TObject*>(C()->FilterMRUItemsPopup()));
    ASSERT_TRUE(M->IsVisible());
    hb->MouseMove(2000, 2000);
    Pump();
    Img = GPCapture(M);
    EXPECT_EQ(Img.At(0, 0) & 0xFFFFFF, GPRgb(K.Frame));
    EXPECT_TRUE(MatchesReference(Img, "grid/tests/ref", std::string("popup_recent_") + K.Name));
    Press(VK_ESCAPE);
    EXPECT_FALSE(M->IsVisible());
    // The columns.
    Layout();
    const TPoint Header = FindHit([](TuxCustomGridHitTest* H) { return H->GetHitTestCode() == 202; });
    ClickSite(TPoint{3, Header.y});
    auto* Q = static_cast<TuxGridColumnsCustomizationPopup*>(static_cast<TObject*>(C()->ItemsCustomizationPopup()));
    ASSERT_TRUE(Q->IsVisible());
    hb->MouseMove(2000, 2000);
    Pump();
    Img = GPCapture(Q);
    EXPECT_EQ(Img.At(0, 0) & 0xFFFFFF, GPRgb(K.Frame));
    EXPECT_TRUE(MatchesReference(Img, "grid/tests/ref", std::string("popup_columns_") + K.Name));
    Press(VK_ESCAPE);
    EXPECT_FALSE(Q->IsVisible());
  }
}

}  // namespace
