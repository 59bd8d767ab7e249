// Cells of editor kinds as a table view paints them, driven by the mouse and
// the keyboard on the headless backend and looked at on the composed screen
// after the view repainted itself: a hyperlink cell in the focused row and
// an image combo box's open list in a cell, check box cells scrolled back
// from the end of the list, each then compared with a full repaint.
#include "editors/tests/uxeditorstest.h"
#include "editors_more/editors_more_init.h"
#include "editors_more/uxcheckbox.h"
#include "editors/uxhyperlinkedit.h"
#include "editors/uximagecombobox.h"
#include "framework/uxscrollbar.h"
#include "grid/tests/gridrowstest.h"
#include "grid/uxgridediting.h"
#include "grid/uxgridtablecontroller.h"
#include "platform/controls/imglist.h"

#include <functional>
#include <memory>

using gridrows::A;

namespace {

class CellKindsPaintTest : public TableRowsTest {
 protected:
  // The check box is one of the further editors.
  void SetUp() override {
    TableRowsTest::SetUp();
    InitEditorsMore();
  }
  void TearDown() override {
    delete Form;
    Form = nullptr;
    FinalizeEditorsMore();
    TableRowsTest::TearDown();
  }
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

// An image combo box cell with 16×16 images and five items in three rows:
// the editor opened by a click, the list dropped by F4. The chosen row's
// description is light on the highlight, single- and multi-line: no pixel of
// its text part is darker than the highlight, many are near white; another
// row's text is dark. The list is what a full repaint of its window draws.
TEST_F(CellKindsPaintTest, AnImageComboCellsOpenListDrawsTheChosenRowLight) {
  auto Images = std::make_unique<TCustomImageList>(16, 16);
  for (TColor C : {clRed, clLime, clBlue}) {
    TBitmap B;
    B.SetSize(16, 16);
    B.Canvas()->Brush()->SetColor(C);
    B.Canvas()->FillRect(TRect{0, 0, 16, 16});
    Images->Add(&B, nullptr);
  }
  Amount->SetPropertiesClassName("TuxImageComboBoxProperties");
  Amount->SetWidth(120);
  auto* P = static_cast<TuxImageComboBoxProperties*>(Amount->GetProperties());
  P->SetImages(Images.get());
  const char* Names[] = {"第一章", "第二章", "第三章", "第四章", "第五章"};
  for (int I = 0; I < 5; ++I) {
    TuxImageComboBoxItem* It = P->Items()->Add();
    It->SetDescription(A(Names[I]));
    It->SetValue(I + 1);
    It->SetImageIndex(I % 3);
  }
  P->SetDropDownRows(3);
  Fill({{"甲", "北京", 1}, {"乙", "上海", 5}});
  Pump();
  for (bool MultiLine : {false, true})
    for (int Row : {0, 1}) {
      SCOPED_TRACE(testing::Message() << (MultiLine ? "multi-line" : "single-line") << ", row " << Row);
      P->SetMultiLineText(MultiLine);
      Pump();
      ClickCell(Row, Amount);
      ASSERT_EQ(C()->EditingController()->EditItem(), Amount);
      auto* E = dynamic_cast<TuxImageComboBox*>(C()->EditingController()->Editor());
      ASSERT_NE(E, nullptr);
      hb->Key(VK_F4);
      Pump();
      ASSERT_TRUE(E->DroppedDown());
      const int Chosen = Row == 0 ? 0 : 4;
      ASSERT_EQ(E->ListBox()->ItemIndex(), Chosen);
      const TListRowText Text = ListRowText(hb, E, Chosen, Images->Width() + 4);
      EXPECT_EQ(Text.Dark, 0) << "no dark text on the highlight";
      EXPECT_GT(Text.Light, 20) << "the text in the highlight text colour";
      EXPECT_GT(ListRowText(hb, E, Chosen == 0 ? 1 : 3, Images->Width() + 4).Dark, 20) << "another row's text is dark";
      EXPECT_TRUE(ListIsAsFullRepaint(hb, E)) << "as a full repaint draws the list";
      hb->Key(VK_ESCAPE);
      Pump();
      ASSERT_FALSE(E->DroppedDown());
      hb->Key(VK_ESCAPE);
      Pump();
      ASSERT_FALSE(C()->EditingController()->IsEditing());
      EXPECT_EQ(StaleGridPixels(*hb, Grid), 0);
    }
}

// At the end of the list the last row leaves room below it. A check box
// cell looks hot (its square framed in the highlight colour) while the
// pointer rests on it. Laid out at the end with the pointer resting in that
// room, then scrolled back: the row that comes into the room looks hot only
// when the pointer still rests there, and as a full repaint draws it.
TEST_F(CellKindsPaintTest, ACheckBoxRowScrolledBackIntoTheRoomBelowTheLastRowLooksAsRepainted) {
  Amount->DataBinding()->SetValueType("TuxBooleanValueType");
  Amount->SetPropertiesClassName("TuxCheckBoxProperties");
  View->OptionsView()->SetDataRowHeight(20);
  std::vector<gridrows::TRowValues> Values;
  for (int I = 0; I < 20; ++I) Values.push_back({"甲", "北京", I % 2});
  Fill(Values);
  Layout();
  // a rows area of eight rows and 10 pixels
  auto RowsAreaHeight = [this] { return Rows()->ContentBounds.bottom - Rows()->RecordsTop(); };
  Grid->SetBounds(0, 0, Grid->Width(), Grid->Height() + 8 * 20 + 10 - RowsAreaHeight());
  Layout();
  ASSERT_EQ(RowsAreaHeight(), 8 * 20 + 10);
  TuxGridSite* Site = View->Site();
  TRect Room = CellBounds(0, Amount);
  Room.top = Rows()->RecordsTop() + 8 * 20;
  Room.bottom = Room.top + 10;
  // in the check box column, in the room below the last row at the end
  const TPoint Rest = Site->ClientToScreen(TPoint{(Room.left + Room.right) / 2, Room.top + 5});
  struct Case {
    const char* Name;
    std::function<void()> Scroll;
    bool Hot;  // the pointer rests in the room after the scroll
  };
  const std::vector<Case> Cases = {
      {"the scroll bar's up arrow",
       [&] {
         TuxControlScrollBar* Bar = Site->VScrollBar();
         const TRect R = Bar->LineUpRect();
         ClickScreenPoint(*hb, Bar->ClientToScreen(TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}));
       },
       false},
      {"Up past the top row",
       [&] {
         for (int I = 0; I < 7; ++I) hb->Key(VK_UP);
         Pump();
       },
       true},
      {"the wheel",
       [&] {
         hb->Wheel(Rest.x, Rest.y, 120);
         Pump();
       },
       true},
  };
  ClickCell(0, Name);
  hb->Key(VK_ESCAPE);
  Pump();
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    hb->MouseMove(Rest.x, Rest.y);
    Pump();
    // the last row but one focused: the focused row is painted anew on scrolling
    hb->Key(VK_END, HeadlessBackend::Ctrl);
    hb->Key(VK_UP);
    Pump();
    ASSERT_EQ(C()->TopRecordIndex(), 20 - 8);
    ASSERT_EQ(StaleGridPixels(*hb, Grid), 0) << "at the end";
    K.Scroll();
    ASSERT_LT(C()->TopRecordIndex(), 20 - 8);
    ASSERT_GT(Rows()->Count(), 8) << "a row in the room";
    EXPECT_EQ(CountOnSite(Room, clHighlight) > 0, K.Hot) << "the row in the room looks hot";
    EXPECT_EQ(StaleGridPixels(*hb, Grid), 0);
  }
}

}  // namespace
