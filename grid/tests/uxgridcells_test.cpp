// Grid cells on the headless backend: bounds and borders, text areas, the
// mouse state machine with capture, and the cell painter's drawing order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/framework_init.h"
#include "grid/grid_init.h"
#include "grid/uxgridcells.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/controls/tests/ctltest.h"

namespace {

// Log of paint steps shared by the cell, its painter and the tests. The painter is picked by class
// through GetPainterClass, so a test holds no pointer to it and reads the order from here. SetUp
// empties the log; a test that paints twice must clear it in between.
std::vector<std::string> gSteps;

class TTestCellHitTest : public TuxCustomGridHitTest {
  PV_CLASS(TTestCellHitTest, TuxCustomGridHitTest)
};

// A cell drawn on a bitmap and living on a control; its parts are settable.
class TTestCell : public TuxCustomGridCellViewInfo {
  PV_CLASS(TTestCell, TuxCustomGridCellViewInfo)
 public:
  // Borrowed pointers: NewCell sets them and the fixture frees what they point to, so a cell has
  // to be gone before TearDown.
  TuxCanvas* TestCanvas = nullptr;
  TuxControl* TestControl = nullptr;
  TuxBorders TestBorders = 0;
  int BorderWidth = 1;
  // The size a cell takes when Calculate is given -1 for width or height.
  int WantedWidth = 33, WantedHeight = 21;
  bool HotTrackable = true, CaptureOnPress = true, CustomDrawing = false;
  AnsiString TestText;
  int Clicks = 0;
  TuxCanvas* GetCanvas() override { return TestCanvas; }
  TuxControl* GetControl() override { return TestControl; }
  TClass GetHitTestClass() override { return TTestCellHitTest::StaticClass(); }
  TuxBorders GetBorders() override { return TestBorders; }
  int GetBorderWidth(TuxBorder) override { return BorderWidth; }
  // Vertical sides are red and horizontal ones blue, so the colour of a corner pixel tells which
  // strip owns it.
  TColor GetBorderColor(TuxBorder Side) override { return Side == bLeft || Side == bRight ? clRed : clBlue; }
  int CalculateWidth() override { return WantedWidth; }
  int CalculateHeight() override { return WantedHeight; }
  bool IsHotTrackable() override { return HotTrackable; }
  bool CaptureMouseOnPress() override { return CaptureOnPress; }
  void Click() override { ++Clicks; }
  void GetText(AnsiString& T) override { T = TestText; }
  void GetViewParams(TuxPaintParams& P) override { P.Color = clYellow; }
  bool HasCustomDraw() override { return CustomDrawing; }
  bool DoCustomDraw(TuxCanvas* C) override {
    gSteps.push_back("custom");
    // Changes only the brush of the canvas, while GetViewParams keeps answering yellow. A lime
    // background therefore proves that the handler's colour reached the fill.
    C->Brush()->SetColor(clLime);
    // False means the drawing is not finished here, so the painter still goes on to background,
    // text and borders.
    return false;
  }
};

// Records the order in which the painter runs its steps.
class TLogCellPainter : public TuxCustomGridCellPainter {
  PV_CLASS(TLogCellPainter, TuxCustomGridCellPainter)
 public:
  using TuxCustomGridCellPainter::TuxCustomGridCellPainter;
  // Logs without calling the inherited step, as Paint and ExcludeFromClipRect below do. The
  // background, text and border overrides do call it, because the test also looks at pixels.
  void BeforePaint() override { gSteps.push_back("before"); }
  void DrawContentBackground() override {
    gSteps.push_back("background");
    TuxCustomGridCellPainter::DrawContentBackground();
  }
  void DrawText() override {
    gSteps.push_back("text");
    TuxCustomGridCellPainter::DrawText();
  }
  void DrawBorder(TuxBorder Side) override {
    // The side's number goes into the step name, so the log shows the order of the sides as well.
    gSteps.push_back("border" + std::to_string(int(Side)));
    TuxCustomGridCellPainter::DrawBorder(Side);
  }
  void Paint() override { gSteps.push_back("paint"); }
  // Asks for the exclusion step, which would otherwise be missing from the end of the log.
  bool NeedsExcludeFromClipRect() override { return true; }
  void ExcludeFromClipRect() override { gSteps.push_back("exclude"); }
};

class TLogCell : public TTestCell {
  PV_CLASS(TLogCell, TTestCell)
 public:
  TClass GetPainterClass() override { return TLogCellPainter::StaticClass(); }
};

class GridCellTest : public CtlTest {
 protected:
  TForm* Form = nullptr;
  TuxControl* Control = nullptr;
  TBitmap* Bitmap = nullptr;
  TuxCanvas* Canvas = nullptr;
  void SetUp() override {
    CtlTest::SetUp();
    InitFramework();
    InitPageControl();
    InitGrid();
    gSteps.clear();
    Form = new TForm(nullptr, 0);
    Form->SetBounds(100, 100, 300, 200);
    // Owned by the form, so TearDown deletes only the form.
    Control = NewObject<TuxControl>(Form);
    Control->SetBounds(0, 0, 200, 100);
    Control->SetParent(Form);
    Form->Show();
    Bitmap = new TBitmap();
    Bitmap->SetWidth(60);
    Bitmap->SetHeight(40);
    Canvas = new TuxCanvas(Bitmap->Canvas());
    // White marks what no cell has painted; the painter test relies on it to the right of its
    // cell.
    Canvas->FillRect(TRect{0, 0, 60, 40}, clWhite);
  }
  void TearDown() override {
    // The canvas wraps the bitmap's own canvas and so goes before the bitmap.
    delete Canvas;
    delete Bitmap;
    delete Form;
    FinalizeGrid();
    FinalizePageControl();
    FinalizeFramework();
    CtlTest::TearDown();
  }
  // The caller owns the cell and ends it with delete or Free. It has no bounds until Calculate is
  // called.
  template <class C = TTestCell>
  C* NewCell() {
    auto* Cell = new C();
    Cell->TestCanvas = Canvas;
    Cell->TestControl = Control;
    return Cell;
  }
};

TEST_F(GridCellTest, BordersShapeContentTextAndBorderStrips) {
  struct Case {
    TuxBorders Borders;
    // Expected for a 10 x 10 cell at the origin. Strips sit just outside the content: a left strip
    // runs the full height, a top strip only the content's width. With all borders the content is
    // {1, 1, 9, 9}, so the top strip is {1, 0, 9, 1}. Without a border the strip falls outside the
    // cell, such as x from -1 to 0.
    TRect Content, LeftStrip, TopStrip;
  } Cases[] = {
      {uxbLeft | uxbTop, {1, 1, 10, 10}, {0, 0, 1, 10}, {1, 0, 10, 1}},
      {0, {0, 0, 10, 10}, {-1, 0, 0, 10}, {0, -1, 10, 0}},
      {uxAllBorders, {1, 1, 9, 9}, {0, 0, 1, 10}, {1, 0, 9, 1}},
      {uxbLeft | uxbBottom, {1, 0, 10, 9}, {0, 0, 1, 10}, {1, -1, 10, 0}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Borders);
    TTestCell* Cell = NewCell();
    Cell->TestBorders = C.Borders;
    Cell->Calculate(0, 0, 10, 10);
    EXPECT_EQ(Cell->ContentBounds(), C.Content);
    TRect R;
    Cell->GetBorderBounds(bLeft, R);
    EXPECT_EQ(R, C.LeftStrip);
    Cell->GetBorderBounds(bTop, R);
    EXPECT_EQ(R, C.TopStrip);
    Cell->GetTextBounds(R);
    TRect T = C.Content;
    // Text keeps 2 pixels from each content edge: content {1, 1, 10, 10} gives {3, 3, 8, 8}.
    InflateRect(&T, -2, -2);
    EXPECT_EQ(R, T);
    delete Cell;
  }
}

TEST_F(GridCellTest, CalculateTakesMissingSizesFromTheCellAndMovesCachedBounds) {
  TTestCell* Cell = NewCell();
  Cell->TestBorders = uxbLeft;
  Cell->Calculate(5, 6, -1, -1);
  // Right is 5 + 33 = 38 and bottom is 6 + 21 = 27.
  EXPECT_EQ(Cell->Bounds, (TRect{5, 6, 38, 27}));
  EXPECT_TRUE(Cell->Calculated);
  // Asking before Offset matters: the content rectangle is then already worked out and has to move
  // along with the bounds.
  EXPECT_EQ(Cell->ContentBounds(), (TRect{6, 6, 38, 27}));
  Cell->Offset(10, 1);
  EXPECT_EQ(Cell->ContentBounds(), (TRect{16, 7, 48, 28}));
  // New bounds drop the cached ones; negative sizes become empty.
  Cell->Calculate(TRect{0, 0, -4, 8});
  // The right edge of -4 is pulled up to the left edge, while the height of 8 stays.
  EXPECT_EQ(Cell->Bounds, (TRect{0, 0, 0, 8}));
  Cell->Calculate(TRect{0, 0, 20, 8});
  EXPECT_EQ(Cell->ContentBounds(), (TRect{1, 0, 20, 8}));
  delete Cell;
}

TEST_F(GridCellTest, TextFlagsFollowAlignmentAndWrapping) {
  TTestCell* Cell = NewCell();
  Cell->AlignmentHorz = taCenter;
  Cell->AlignmentVert = vaBottom;
  EXPECT_EQ(Cell->GetTextAttributes(true), ctfHCenter | ctfBottom | ctfSingleLine);
  Cell->MultiLinePainting = true;
  EXPECT_EQ(Cell->GetTextAttributes(true), ctfHCenter | ctfBottom | ctfWordBreak);
  // Word breaking needs both MultiLinePainting and a true argument; either one missing gives a
  // single line.
  EXPECT_EQ(Cell->GetTextAttributes(false), ctfHCenter | ctfBottom | ctfSingleLine);
  delete Cell;
}

TEST_F(GridCellTest, AlignedTextBoundsCentreRoundingDown) {
  TTestCell* Cell = NewCell();
  Cell->TestText = "Qq";
  // No borders, so the text area is 41 - 4 = 37 wide and 30 - 4 = 26 high, starting at (2, 2).
  Cell->Calculate(0, 0, 41, 30);
  int W = Cell->TextWidth(), H = Cell->TextHeight();
  ASSERT_GT(W, 0);
  ASSERT_GT(H, 0);
  Cell->AlignmentHorz = taCenter;
  Cell->AlignmentVert = vaCenter;
  TRect R;
  Cell->GetAlignedTextBounds(R);
  // Integer division drops the odd pixel: a text 14 wide would start at 2 + 23 / 2 = 13.
  EXPECT_EQ(R.left, 2 + (37 - W) / 2);
  EXPECT_EQ(R.right - R.left, W);
  EXPECT_EQ(R.top, 2 + (26 - H) / 2);
  Cell->AlignmentHorz = taRightJustify;
  Cell->AlignmentVert = vaBottom;
  Cell->GetAlignedTextBounds(R);
  // The far edges of the text area: 41 - 2 and 30 - 2.
  EXPECT_EQ(R.right, 39);
  EXPECT_EQ(R.bottom, 28);
  delete Cell;
}

TEST_F(GridCellTest, PressedCellWithCaptureTurnsHotAwayAndPressedBack) {
  TTestCell* Cell = NewCell();
  // Covers 10 to 30 both ways, so (50, 50) below is outside and (12, 12) inside.
  Cell->Calculate(10, 10, 20, 20);
  auto* H = Cell->GetHitTest(TPoint{15, 15});
  ASSERT_NE(H, nullptr);
  EXPECT_EQ(H->ViewInfo, Cell);
  EXPECT_TRUE(Cell->MouseDown(H, mbLeft, TShiftState()));
  EXPECT_EQ(Cell->State(), gcsPressed);
  EXPECT_TRUE(Cell->HasMouseCapture());
  // The same hit test is moved by hand to play the next mouse position.
  H->Pos = TPoint{50, 50};
  Cell->MouseMove(H, TShiftState());
  // While the capture is held, leaving the cell makes it hot rather than plain, and coming back
  // presses it again.
  EXPECT_EQ(Cell->State(), gcsHot);
  H->Pos = TPoint{12, 12};
  Cell->MouseMove(H, TShiftState());
  EXPECT_EQ(Cell->State(), gcsPressed);
  EXPECT_TRUE(Cell->MouseUp(H, mbLeft, TShiftState()));
  EXPECT_EQ(Cell->Clicks, 1);
  // The release ends in the plain state even though the pointer is still inside.
  EXPECT_EQ(Cell->State(), gcsNone);
  H->Pos = TPoint{15, 15};
  // Pressed again so that the cell is freed while it holds the capture.
  Cell->MouseDown(H, mbLeft, TShiftState());
  ASSERT_TRUE(Cell->HasMouseCapture());
  Cell->Free();
  // The freed cell left neither the hit test nor the control pointing at it.
  EXPECT_EQ(H->ViewInfo, nullptr);
  EXPECT_EQ(Control->MouseCaptureObject(), nullptr);
}

TEST_F(GridCellTest, HotCellTracksTheMouseAndLosesHotOnLeave) {
  TTestCell* Cell = NewCell();
  Cell->Calculate(10, 10, 20, 20);
  auto* H = Cell->GetHitTest(TPoint{15, 15});
  Cell->MouseMove(H, TShiftState());
  EXPECT_EQ(Cell->State(), gcsHot);
  EXPECT_TRUE(uxIsMouseTracking(Cell));
  Cell->MouseLeave();
  EXPECT_EQ(Cell->State(), gcsNone);
  EXPECT_FALSE(uxIsMouseTracking(Cell));
  // A cell that does not track the mouse ignores it; the right button is no press.
  Cell->HotTrackable = false;
  EXPECT_FALSE(Cell->MouseMove(H, TShiftState()));
  EXPECT_FALSE(Cell->MouseDown(H, mbLeft, TShiftState()));
  Cell->HotTrackable = true;
  EXPECT_FALSE(Cell->MouseDown(H, mbRight, TShiftState()));
  EXPECT_EQ(Cell->State(), gcsNone);
  // Freed while hot: the tracking ends with it.
  Cell->MouseMove(H, TShiftState());
  ASSERT_TRUE(uxIsMouseTracking(Cell));
  // Counted beforehand, since the freed cell can no longer be asked about.
  int Before = uxMouseTrackingCount();
  Cell->Free();
  EXPECT_EQ(uxMouseTrackingCount(), Before - 1);
}

TEST_F(GridCellTest, PainterDrawsBackgroundTextThenBordersAndRestoresParams) {
  auto* Cell = NewCell<TLogCell>();
  // Given as right, left, bottom, yet drawn by side number: left, right, bottom. The top is not
  // set and leaves no step.
  Cell->TestBorders = uxbRight | uxbLeft | uxbBottom;
  Cell->TestText = "Ab";
  Cell->CustomDrawing = true;
  Cell->Calculate(0, 0, 30, 20);
  Cell->Paint();
  EXPECT_EQ(gSteps, (std::vector<std::string>{"before", "custom", "background", "text", "border0", "border2",
                                                "border3", "paint", "exclude"}));
  // The handler's colour filled the background; the stored colour stays yellow.
  EXPECT_EQ(ColorToRGB(Canvas->Pixel(2, 2)), ColorToRGB(clLime));
  EXPECT_EQ(Cell->Params.Color, clYellow);
  // The left border strip, x from 0 to 1. The lime pixel checked before it lies in the content but
  // left of the text area, which starts at x = 3, so no glyph can cover it.
  EXPECT_EQ(ColorToRGB(Canvas->Pixel(0, 5)), ColorToRGB(clRed));
  // The corner belongs to the right border. The bottom strip is drawn later but spans only the
  // content's width, so it leaves the corner red.
  EXPECT_EQ(ColorToRGB(Canvas->Pixel(29, 19)), ColorToRGB(clRed));
  EXPECT_EQ(ColorToRGB(Canvas->Pixel(10, 19)), ColorToRGB(clBlue));
  EXPECT_EQ(ColorToRGB(Canvas->Pixel(40, 5)), ColorToRGB(clWhite));
  // An invisible cell paints nothing.
  gSteps.clear();
  Cell->Visible = false;
  Cell->Paint();
  EXPECT_TRUE(gSteps.empty());
  delete Cell;
}

}  // namespace
