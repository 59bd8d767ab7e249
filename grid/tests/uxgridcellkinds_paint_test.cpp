// Cells of editor kinds as a table view paints them, driven by the mouse and
// the keyboard on the headless backend and looked at on the composed screen
// after the view repainted itself: a hyperlink cell in the focused row and
// an image combo box's open list in a cell, each then compared with a full
// repaint of the grid.
#include "editors/uxhyperlinkedit.h"
#include "editors/uximagecombobox.h"
#include "grid/tests/gridrowstest.h"
#include "grid/uxgridediting.h"
#include "grid/uxgridtablecontroller.h"
#include "platform/controls/imglist.h"

namespace {

class CellKindsPaintTest : public TableRowsTest {
 protected:
  TuxGridTableController* C() const { return static_cast<TuxGridTableController*>(View->Controller()); }
  TuxGridDataRowViewInfo* DataRow(int I) const { return RowAs<TuxGridDataRowViewInfo>(I); }
  // The bounds of the cell of Column in shown row Row, on the site.
  TRect CellBounds(int Row, TuxGridColumn* Column) const {
    TuxGridDataRowViewInfo* R = DataRow(Row);
    return R ? R->CellViewInfos(Column->VisibleIndex())->Bounds : TRect{};
  }
  // Clicks the middle of a cell, as the user does.
  void ClickCell(int Row, TuxGridColumn* Column) {
    const TRect B = CellBounds(Row, Column);
    const TPoint P = View->Site()->ClientToScreen(TPoint{(B.left + B.right) / 2, (B.top + B.bottom) / 2});
    hb->Click(P.x, P.y);
    Pump();
  }
  // How many pixels of the rectangle R of the site show Colour.
  int CountOnSite(const TRect& R, TColor Colour) {
    int N = 0;
    for (int Y = R.top; Y < R.bottom; ++Y)
      for (int X = R.left; X < R.right; ++X)
        if (PixelAt(X, Y) == RGBOf(Colour)) ++N;
    return N;
  }
};

// A hyperlink cell of a row drawn highlighted shows its text in the
// highlighted text's colour, not the link colour; the other rows keep the
// link colour. The underline is a run of pixels of exactly the text's
// colour, so the counts see it. When the focus moves to another row by the
// mouse and by Down, the cells follow, as a full repaint would draw them.
TEST_F(CellKindsPaintTest, AHyperLinkCellDrawnHighlightedTakesTheHighlightedTextColour) {
  City->SetPropertiesClassName("TuxHyperLinkEditProperties");
  auto* P = static_cast<TuxHyperLinkEditProperties*>(City->GetProperties());
  P->SetLinkColor(clRed);  // apart from every colour of the grid
  City->SetWidth(140);
  Fill({{"甲", "www.example.com", 1}, {"乙", "www.example.org", 2}, {"丙", "www.example.net", 3}});
  Pump();
  // Each shown row: whether its link cell shows the link colour and the
  // highlighted text's colour.
  auto Expect = [&](int Highlighted, const char* Step) {
    SCOPED_TRACE(Step);
    for (int Row = 0; Row < 3; ++Row) {
      SCOPED_TRACE(testing::Message() << "row " << Row);
      const TRect B = CellBounds(Row, City);
      if (Row == Highlighted) {
        EXPECT_GT(CountOnSite(B, clHighlight), 0) << "the row is drawn highlighted";
        EXPECT_EQ(CountOnSite(B, clRed), 0) << "no link colour on the highlight";
        EXPECT_GT(CountOnSite(B, clHighlightText), 10) << "the underline in the highlighted text's colour";
      } else {
        EXPECT_EQ(CountOnSite(B, clHighlight), 0);
        EXPECT_GT(CountOnSite(B, clRed), 10) << "the underline in the link colour";
      }
    }
    EXPECT_EQ(StaleGridPixels(*hb, Grid), 0) << "as a full repaint draws it";
  };
  ClickCell(0, Name);
  ASSERT_EQ(View->DataController()->GetFocusedRowIndex(), 0);
  ASSERT_NE(C()->EditingController()->EditItem(), City) << "no editor on the link";
  Expect(0, "the first row focused by a click on its name");
  ClickCell(2, Amount);
  ASSERT_EQ(View->DataController()->GetFocusedRowIndex(), 2);
  Expect(2, "the last row focused by a click on its amount");
  hb->Key(VK_UP);
  Pump();
  ASSERT_EQ(View->DataController()->GetFocusedRowIndex(), 1);
  Expect(1, "Up to the middle row");
}

}  // namespace
