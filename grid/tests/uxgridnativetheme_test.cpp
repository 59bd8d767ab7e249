// The grid in the native look with the platform's visual styles: its border,
// column headers and their filter buttons, group rows' expand buttons, the
// footer and the filter bar are the library's parts in the state of the
// moment; without the library the grid looks as it always did.
#include "framework/tests/uxstandintheme.h"
#include "grid/tests/gridrowstest.h"
#include "grid/uxgridfilterbar.h"
#include "grid/uxgridtableinfo.h"

using gridrows::A;

namespace {

using Theme = TStandInTheme;

class NativeGridTest : public TableRowsTest {
 protected:
  void SetUp() override {
    TableRowsTest::SetUp();
    Theme::Load();
    Grid->LookAndFeel()->SetNativeStyle(true);
    Fill({{"甲", "北京", 1}, {"乙", "北京", 2}, {"丙", "上海", 3}, {"丁", "上海", 4}});
  }
  void TearDown() override {
    Theme::Unload();
    TableRowsTest::TearDown();
  }
  // How many pixels of R of the site (or of the grid control) differ from
  // what the library draws for the part there.
  int Differences(TControl* Of, const TRect& R, TkxThemeClassKind Kind, int Part, int State) {
    const TRect D = Theme::DrawnRect(Kind, Part, R);
    const TPoint O = Of->ClientToScreen({D.left, D.top});
    return Theme::Differences(hb->ComposeScreen(RECT{O.x, O.y, O.x + D.right - D.left, O.y + D.bottom - D.top}), Kind,
                              Part, State, D.right - D.left, D.bottom - D.top);
  }
  std::uint32_t Px(TControl* Of, int X, int Y) {
    const TPoint P = Of->ClientToScreen({X, Y});
    return hb->ScreenPixel(P.x, P.y) & 0xFFFFFF;
  }
  TuxGridColumnHeaderViewInfo* Header(TuxGridColumn* C) { return VI()->HeaderViewInfo()->Items(C->VisibleIndex()); }
  void MoveTo(TControl* Of, TPoint P) {
    const TPoint S = Of->ClientToScreen(P);
    hb->MouseMove(S.x, S.y);
    Pump();
  }
  static TPoint Middle(const TRect& R) { return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }
};

// The headers are header items, hot under the mouse and pressed while held;
// a column's filter button is the combo box's drop-down button.
TEST_F(NativeGridTest, HeadersAndTheirFilterButtons) {
  Layout();
  TuxGridColumnHeaderViewInfo* H = Header(City);
  ASSERT_TRUE(H);
  const TRect B = H->Bounds;
  const auto HeaderIs = [&](int State) {
    return Px(View->Site(), B.left, B.top) == Theme::Rgb(Theme::RingColor(tckHeader, 1, State)) &&
           Px(View->Site(), B.left + 1, B.bottom - 2) == Theme::Rgb(Theme::FillColor(tckHeader, 1, State));
  };
  EXPECT_TRUE(HeaderIs(1));
  EXPECT_EQ(Px(View->Site(), Header(Name)->Bounds.left + 1, B.bottom - 2), Theme::Rgb(Theme::FillColor(tckHeader, 1, 1)));
  MoveTo(View->Site(), TPoint{B.left + 10, Middle(B).y});
  EXPECT_TRUE(HeaderIs(2)) << "hot";
  const TPoint P = View->Site()->ClientToScreen({B.left + 10, Middle(B).y});
  hb->MouseDown(P.x, P.y);
  Pump();
  EXPECT_TRUE(HeaderIs(3)) << "pressed";
  hb->MouseUp(P.x, P.y);
  Pump();
  // the filter button: normal, hot under the mouse, pressed while its list is open
  TuxGridColumnHeaderFilterButtonViewInfo* F = Header(City)->FilterButton();
  ASSERT_TRUE(F);
  EXPECT_EQ(Differences(View->Site(), F->Bounds, tckComboBox, 1, 1), 0);
  MoveTo(View->Site(), Middle(F->Bounds));
  F = Header(City)->FilterButton();
  EXPECT_EQ(Differences(View->Site(), F->Bounds, tckComboBox, 1, 2), 0) << "hot";
  const TPoint Q = View->Site()->ClientToScreen(Middle(F->Bounds));
  hb->AdvanceClock(2000);
  hb->Click(Q.x, Q.y);
  Pump();
  F = Header(City)->FilterButton();
  EXPECT_EQ(F->ButtonState(), uxbsPressed);
  EXPECT_EQ(Differences(View->Site(), F->Bounds, tckComboBox, 1, 3), 0) << "pressed";
  hb->Key(VK_ESCAPE);
  Pump();
}

// A group row's expand button is the tree view's glyph, open while the group
// is expanded; a click on it closes the group and the glyph.
TEST_F(NativeGridTest, ExpandButtonsAreTheTreeGlyph) {
  City->SetGroupIndex(0);
  View->DataController()->Groups()->FullExpand();
  Layout();
  auto* Row = RowAs<TuxGridGroupRowViewInfo>(0);
  ASSERT_TRUE(Row && Row->GridRecord()->Expanded());
  EXPECT_EQ(VI()->ExpandButtonSize(), 9);
  const TRect E = Row->ExpandButtonBounds;
  EXPECT_EQ(Differences(View->Site(), E, tckTreeView, 2, 2), 0);
  const TPoint P = View->Site()->ClientToScreen(Middle(E));
  hb->AdvanceClock(2000);
  hb->Click(P.x, P.y);
  Pump();
  Row = RowAs<TuxGridGroupRowViewInfo>(0);
  ASSERT_TRUE(Row && !Row->GridRecord()->Expanded());
  EXPECT_EQ(Differences(View->Site(), Row->ExpandButtonBounds, tckTreeView, 2, 1), 0);
}

// Footer cells are the track bar's track with their text, inside the
// library's raised edge; the filter bar's check box and close button are the
// button's check box and the window's small close button.
TEST_F(NativeGridTest, FooterAndFilterBar) {
  View->OptionsView()->SetFooter(true);
  Amount->Summary()->SetFooterKind(skSum);
  Amount->Summary()->SetFooterFormat("0");
  TuxDataFilterCriteria* Filter = View->DataController()->Filter();
  Filter->BeginUpdate();
  Filter->AddItem(nullptr, City, fckEqual, Variant(A("北京")), A("北京"));
  Filter->SetActive(true);
  Filter->EndUpdate();
  View->FilterBox()->SetVisible(fvAlways);
  Layout();
  TuxGridFooterViewInfo* Footer = VI()->FooterViewInfo();
  ASSERT_TRUE(Footer && Footer->IsVisible());
  auto* Cell = static_cast<TuxGridFooterCellViewInfo*>(Footer->Items(Amount->VisibleIndex()));
  EXPECT_EQ(Cell->Text, "3");
  const TRect C = Cell->Bounds;
  EXPECT_EQ(Px(View->Site(), C.left, C.top), Theme::Rgb(Theme::RingColor(tckTrackBar, 1, 1)));
  EXPECT_EQ(Px(View->Site(), C.left + 1, C.bottom - 2), Theme::Rgb(Theme::FillColor(tckTrackBar, 1, 1)));
  const TRect F = Footer->BordersBounds();
  EXPECT_EQ(Px(View->Site(), F.left, F.top + 2), Theme::Rgb(Theme::EdgeLight()));
  EXPECT_EQ(Px(View->Site(), F.left + 2, F.bottom - 1), Theme::Rgb(Theme::EdgeShadow()));

  TuxGridFilterViewInfo* Bar = VI()->FilterViewInfo();
  ASSERT_TRUE(Bar && Bar->IsVisible());
  TuxCustomGridFilterButtonViewInfo* Close = Bar->ButtonsViewInfo()->Items(0);
  TuxCustomGridFilterButtonViewInfo* Check = Bar->ButtonsViewInfo()->Items(1);
  EXPECT_EQ(Check->Bounds.right - Check->Bounds.left, 15);
  EXPECT_EQ(Close->Bounds.right - Close->Bounds.left, 17);
  EXPECT_EQ(Differences(View->Site(), Check->Bounds, tckButton, 3, 5), 0) << "checked";
  EXPECT_EQ(Differences(View->Site(), Close->Bounds, tckWindow, 19, 1), 0);
  // hot under the mouse; a click switches the filter off and clears the mark
  const TPoint P = View->Site()->ClientToScreen(Middle(Check->Bounds));
  hb->AdvanceClock(2000);
  hb->MouseMove(P.x, P.y);
  Pump();
  EXPECT_EQ(Differences(View->Site(), Check->Bounds, tckButton, 3, 6), 0) << "checked and hot";
  hb->Click(P.x, P.y);
  Pump();
  ASSERT_FALSE(Filter->Active());
  MoveTo(View->Site(), TPoint{200, 200});
  Check = VI()->FilterViewInfo()->ButtonsViewInfo()->Items(1);
  EXPECT_EQ(Differences(View->Site(), Check->Bounds, tckButton, 3, 1), 0) << "unchecked";
}

// Without the library a native-style grid is drawn as before: exactly as
// the same grid without native style.
TEST_F(NativeGridTest, WithoutTheLibraryTheLookIsUnchanged) {
  City->SetGroupIndex(0);
  View->DataController()->Groups()->FullExpand();
  View->OptionsView()->SetFooter(true);
  Amount->Summary()->SetFooterKind(skSum);
  Layout();
  const std::vector<std::uint32_t> Themed = GridScreenPixels(*hb, Grid);
  Theme::Unload();
  Layout();
  const std::vector<std::uint32_t> Native = GridScreenPixels(*hb, Grid);
  EXPECT_NE(Native, Themed);
  Grid->LookAndFeel()->SetNativeStyle(false);
  Layout();
  EXPECT_EQ(GridScreenPixels(*hb, Grid), Native);
  EXPECT_EQ(StaleGridPixels(*hb, Grid), 0);
}

}  // namespace
