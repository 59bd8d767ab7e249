// Flow-chart painting: stacked objects hide each other, lines run behind or
// in front of objects, frames, images, text and selection handles.
#include "treechart/tests/flowchart_fixture.h"

#include "platform/gdi/tests/refimage.h"

namespace {

class FlowChartPaintTest : public FlowChartTest {
 protected:
  // Paints a fuchsia square with a teal disc inset by one pixel and adds it with fuchsia as the
  // mask colour, so the corners are transparent and the middle is a solid teal that a test can
  // probe. The caller owns the list and must keep it alive while the chart uses it.
  std::unique_ptr<TImageList> MakeImages(int Size) {
    auto list = std::make_unique<TImageList>(nullptr);
    list->SetSize(Size, Size);
    TBitmap b;
    b.SetSize(Size, Size);
    b.Canvas()->Brush()->SetColor(clFuchsia);
    b.Canvas()->FillRect(TRect{0, 0, Size, Size});
    b.Canvas()->Brush()->SetColor(clTeal);
    b.Canvas()->Ellipse(1, 1, Size - 1, Size - 1);
    list->AddMasked(&b, clFuchsia);
    return list;
  }
};

TEST_F(FlowChartPaintTest, StackedFilledObjectsHideWhatIsBelow) {
  TkxFcObject* low = Chart->CreateObject(20, 20, 100, 60, fskRectangle);
  low->SetBkColor(clRed);
  // Created later, so it lies on top. Its rectangle, 10 to 130 across and 10 to 90 down, encloses
  // the lower one's 20 to 120 and 20 to 80 on all sides, which is what allows the lower one to be
  // skipped.
  TkxFcObject* high = Chart->CreateObject(10, 10, 120, 80, fskRectangle);
  high->SetBkColor(clBlue);
  // Without this option handles are drawn even when the chart lacks the focus, which the check at
  // the lower object's corner needs.
  Chart->SetOptions(Chart->Options() - TkxFcOptions{fcoHideSelection});
  EXPECT_EQ(Px(50, 50), COLORREF(clBlue));
  Shot();
  EXPECT_FALSE(low->Painted) << "covered completely";
  EXPECT_TRUE(high->Painted);
  low->SetSelected(true);
  Shot();
  EXPECT_TRUE(low->Painted) << "a selected object is painted";
  EXPECT_EQ(Px(20, 20), COLORREF(0)) << "its handle shows through";
  EXPECT_EQ(Px(50, 50), COLORREF(clBlue));
  // a transparent object over a filled one: the fill below, its outline on top
  high->SetTransparent(true);
  EXPECT_EQ(Px(50, 50), COLORREF(clRed));
  // This point is on the upper object's left edge, ten pixels outside the lower one, so the black
  // can come from the upper outline alone.
  EXPECT_EQ(Px(10, 50), COLORREF(0));
}

TEST_F(FlowChartPaintTest, LinesRunBehindOrInFrontOfObjects) {
  TkxFcObject* o = Chart->CreateObject(100, 50, 80, 80, fskRectangle);
  o->SetBkColor(clYellow);
  TkxFcConnection* c = Chart->CreateConnection(nullptr, nullptr, 0, 0);
  c->AddPoint({20, 90});
  // The line runs along y = 90, through the middle of the object, which covers x from 100 to 179.
  // So x = 140 probes the crossing and x = 60 a stretch beside the object.
  c->AddPoint({260, 90});
  c->SetColor(clRed);
  EXPECT_EQ(Px(140, 90), COLORREF(clRed)) << "in front";
  EXPECT_EQ(Px(60, 90), COLORREF(clRed));
  c->SetBehindObjects(true);
  EXPECT_EQ(Px(140, 90), COLORREF(clYellow)) << "hidden where the object is";
  EXPECT_EQ(Px(60, 90), COLORREF(clRed));
}

TEST_F(FlowChartPaintTest, FramesImagesTextAndHandles) {
  TkxFcObject* f = Chart->CreateObject(20, 20, 80, 50, fskRectangle);
  f->SetShapeColor(clRed);
  f->SetFrameEdge(EDGE_SUNKEN);
  EXPECT_EQ(Px(20, 40), ColorToRGB(clBtnShadow)) << "a 3-D frame, not the red outline";
  f->SetFrameEdge(0);
  EXPECT_EQ(Px(20, 40), COLORREF(clRed));

  // The object is 80 by 50, so a 64 pixel image is too tall for it while the 16 pixel one below
  // fits. The probe at (60, 45) is the object's centre, where a centred image would show teal.
  auto big = MakeImages(64);
  Chart->SetImages(big.get());
  f->SetImageIndex(0);
  f->SetHorzImagePos(fhpCenter);
  f->SetVertImagePos(fvpCenter);
  EXPECT_EQ(Px(60, 45), ColorToRGB(clWindow)) << "an image larger than the inner rectangle is not drawn";
  auto small = MakeImages(16);
  Chart->SetImages(small.get());
  EXPECT_EQ(Px(60, 45), COLORREF(clTeal));
  // Both lists are freed when this test body ends, before the fixture is done with the chart, so
  // the chart must let go of them here.
  Chart->SetImages(nullptr);

  // with fcoHideSelection and no focus no handles are drawn
  Chart->SetOptions(kxFcAllOptions);
  f->SetSelected(true);
  // Gives the focus to the form so that the chart does not have it; the option hides the handles
  // just in that state.
  Form->SetFocus();
  EXPECT_EQ(Px(20, 20), COLORREF(clRed)) << "the outline, no handle";
  Chart->SetFocus();
  // A handle is centred on the corner at (20, 20) and reaches two pixels beyond it, so (18, 18) is
  // black though it lies outside the object.
  EXPECT_EQ(Px(18, 18), COLORREF(0)) << "a handle";
}

// What the user changes by scrolling, zooming and dragging shows on the next
// paint without a forced repaint: nothing of the old picture is left behind.
TEST_F(FlowChartPaintTest, ScrollZoomAndDragsRepaintWhatChanged) {
  const COLORREF bg = ColorToRGB(clWindow);
  TkxFcObject* a = Chart->CreateObject(300, 100, 60, 40, fskRectangle);
  a->SetBkColor(clRed);
  TkxFcObject* b = Chart->CreateObject(500, 100, 60, 40, fskRectangle);
  b->SetBkColor(clBlue);
  // Nothing probes this object. It lies far to the right and below the others and so extends the
  // content that the chart can be scrolled over.
  Chart->CreateObject(1500, 1000, 10, 10, fskRectangle);
  // The destination's attach point comes before the source's: the line leaves a at point 6, its
  // right middle, and reaches b at point 14, its left middle. It therefore runs level at y = 120
  // from x = 360 to 500.
  TkxFcConnection* c = Chart->CreateConnection(a, b, 14, 6);
  c->SetColor(clLime);
  EXPECT_EQ(Px(330, 120), COLORREF(clRed));
  EXPECT_EQ(Px(430, 120), COLORREF(clLime)) << "the line between them";

  Chart->SetLeftTop(100, 50);
  // Scrolling by (100, 50) moves the probe in a from (330, 120) to (230, 70), and the one on the
  // line from (430, 120) to (330, 70).
  EXPECT_EQ(Px(230, 70), COLORREF(clRed)) << "scrolled";
  EXPECT_EQ(Px(330, 70), COLORREF(clLime));
  EXPECT_EQ(Px(330, 120), bg);
  Chart->SetLeftTop(0, 0);
  Chart->SetZoom(50);
  // At half size (330, 120) becomes (165, 60) and (530, 120) becomes (265, 60). The old positions
  // must now show the background.
  EXPECT_EQ(Px(165, 60), COLORREF(clRed)) << "half size";
  EXPECT_EQ(Px(265, 60), COLORREF(clBlue));
  EXPECT_EQ(Px(330, 120), bg);
  EXPECT_EQ(Px(430, 120), bg);
  Chart->SetZoom(100);
  EXPECT_EQ(Px(330, 120), COLORREF(clRed));

  // drag the right object down: its old place and the old line are cleared
  const TPoint from = At(Chart, 530, 120);
  hb->AdvanceClock(1000);
  hb->MouseMove(from.x, from.y);
  hb->MouseDown(from.x, from.y);
  Pump();
  // The moves are 5, 45, 85, 125, 165 and 205 pixels below the press. The first one starts the
  // drag and is its origin, so the object moves by 205 - 5 = 200 and its top goes from 100 to 300.
  for (int i = 0; i <= 5; ++i) {  // the drag begins 5 pixels away
    hb->MouseMove(from.x, from.y + 5 + 40 * i);
    Pump();
  }
  hb->MouseUp(from.x, from.y + 205);
  Pump();
  ASSERT_EQ(b->Top(), 300);
  EXPECT_EQ(Px(530, 320), COLORREF(clBlue));
  EXPECT_EQ(Px(530, 120), bg);
  EXPECT_EQ(Px(430, 120), bg) << "the old line";
  int onNewLine = 0;
  // The line now slopes from (360, 120) to (500, 320) and crosses y = 220 at about x = 430.
  // Several columns are searched so that the test does not depend on how the slope is rounded to
  // pixels.
  for (int x = 425; x <= 435; ++x) onNewLine += Px(x, 220) == COLORREF(clLime) ? 1 : 0;
  EXPECT_GT(onNewLine, 0) << "the line runs to the object's new place";
}

// Text wider than its object is cut to the object's inner rectangle.
TEST_F(FlowChartPaintTest, TextIsCutToTheInnerRectangle) {
  const COLORREF bg = ColorToRGB(clWindow);
  TkxFcObject* o = Chart->CreateObject(20, 20, 40, 24, fskRectangle);
  o->SetText("WWWWWWWWWWWWWWWWWWWW");
  o->SetVertTextPos(fvpCenter);
  int inside = 0, outside = 0;
  Pump();
  for (int y = 20; y < 44; ++y) {
    // The object covers x 20 to 59 and y 20 to 43. Counting black in rows 22 to 41 and columns 22
    // to 57 leaves out the black outline, which would otherwise pass for text.
    if (y > 21 && y < 42)
      for (int x = 22; x < 58; ++x) inside += Px(x, y) == COLORREF(0) ? 1 : 0;  // within the outline
    for (int x = 61; x < 200; ++x) outside += Px(x, y) != bg ? 1 : 0;
  }
  EXPECT_GT(inside, 0) << "the text shows";
  EXPECT_EQ(outside, 0) << "nothing beyond the object";
}

TEST_F(FlowChartPaintTest, ChartMatchesTheReference) {
  auto images = MakeImages(16);
  Chart->SetImages(images.get());
  Chart->SetColor(0xF8F8F8);
  // The order of the rows matters: they become objects 0 to 9, and the links further down name
  // their ends by these indices.
  struct {
    int X, Y;
    TkxFcShapeKind Kind;
    TColor Bk;
    const char* Text;
  } items[] = {
      {20, 20, fskRectangle, 0xFFF0D0, "Start"},         {160, 20, fskRoundRect, 0xD0FFD0, "Rounded"},
      {300, 20, fskEllipse, 0xD0D0FF, "Ellipse"},        {440, 20, fskDiamond, clWhite, "Choice?"},
      {20, 160, fskNorthTriangle, 0xC0E0FF, "Up"},       {160, 160, fskSouthTriangle, 0xC0E0FF, "Down"},
      {300, 160, fskEastTriangle, 0xC0E0FF, "East"},     {440, 160, fskWestTriangle, 0xC0E0FF, "West"},
      {20, 300, fskHexagon, 0xE0E0E0, "Hexagon"},        {160, 300, fskNone, clWhite, "no shape"},
  };
  for (const auto& it : items) {
    TkxFcObject* o = Chart->CreateObject(it.X, it.Y, 110, 80, it.Kind);
    o->SetBkColor(it.Bk);
    o->SetText(it.Text);
    o->SetHorzTextPos(fhpCenter);
    o->SetVertTextPos(fvpCenter);
    o->SetShapeWidth(2);
  }
  TkxFcObject* framed = Chart->CreateObject(300, 300, 110, 80, fskRectangle);
  framed->SetFrameEdge(EDGE_RAISED);
  framed->SetText("Framed with an image and wrapped text");
  framed->SetImageIndex(0);
  framed->SetHorzImagePos(fhpRight);
  framed->SetVertImagePos(fvpBottom);
  framed->Font()->SetStyle({fsItalic});
  TkxFcObject* glass = Chart->CreateObject(455, 290, 100, 100, fskEllipse);
  glass->SetTransparent(true);
  glass->SetShapeColor(clPurple);
  glass->SetText("transparent");
  glass->SetVertTextPos(fvpBottom);
  glass->SetHorzTextPos(fhpCenter);

  // Takes the source's attach point before the destination's and swaps them for CreateConnection,
  // which expects the destination's first.
  auto link = [&](int from, int fp, int to, int tp, TkxFcLineStyle style, TkxFcArrowKind head) {
    TkxFcConnection* c = Chart->CreateConnection(Chart->Objects(from), Chart->Objects(to), Byte(tp), Byte(fp));
    c->SetStyle(style);
    c->DestArrow()->SetArrowKind(head);
    c->DestArrow()->SetWidth(10);
    c->DestArrow()->SetHeight(8);
    c->DestArrow()->SetColor(clNavy);
    return c;
  };
  link(0, 6, 1, 14, flsStraight, fakArrow)->SetText("go");
  link(1, 6, 2, 14, flsStraight, fakOval);
  link(2, 6, 3, 14, flsStraight, fakRect);
  TkxFcConnection* curve = link(3, 10, 8, 6, flsCurved, fakArrow);
  // Puts a free point between the two attached ends, which gives the curve something to bend
  // through.
  curve->InsertPoint(0, {500, 280});
  curve->SetColor(clRed);
  curve->SetText("curved");
  TkxFcConnection* behind = link(0, 10, 6, 10, flsRectVertical, fakArrow);
  behind->SetBehindObjects(true);
  behind->SetColor(clGreen);
  TkxFcConnection* dotted = link(4, 6, 5, 14, flsRectHorizontal, fakArrow);
  dotted->SetPenStyle(psDot);
  dotted->SourceArrow()->SetArrowKind(fakOval);
  dotted->SourceArrow()->SetWidth(6);
  dotted->SourceArrow()->SetHeight(6);
  Chart->SetOptions(Chart->Options() - TkxFcOptions{fcoHideSelection});
  Chart->Objects(2)->SetSelected(true);
  curve->SetSelected(true);
  // All items share one picture, so moving, adding or restyling any of them means that the stored
  // reference has to change as well.
  EXPECT_TRUE(MatchesReference(Shot(), "treechart/tests/ref", "flowchart_sheet"));
  Chart->SetImages(nullptr);
}

}  // namespace
