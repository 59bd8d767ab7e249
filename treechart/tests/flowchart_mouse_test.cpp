// Flow-chart hit testing and mouse editing: what lies under a point, and
// moving, resizing, re-routing and connecting with the mouse.
#include "treechart/tests/flowchart_fixture.h"

#include "platform/controls/tests/fullrepaint.h"

namespace {

class FlowChartMouseTest : public FlowChartTest {
 protected:
  void Down(int X, int Y, unsigned Mods = 0) {
    hb->AdvanceClock(1000);
    const TPoint p = At(Chart, X, Y);
    if (Mods & HeadlessBackend::Shift) hb->KeyDown(VK_SHIFT);
    hb->MouseMove(p.x, p.y);
    hb->MouseDown(p.x, p.y);
    if (Mods & HeadlessBackend::Shift) hb->KeyUp(VK_SHIFT);
    Pump();
  }
  void Move(int X, int Y) {
    const TPoint p = At(Chart, X, Y);
    hb->MouseMove(p.x, p.y);
    Pump();
  }
  void Up(int X, int Y) {
    const TPoint p = At(Chart, X, Y);
    hb->MouseUp(p.x, p.y);
    Pump();
  }
  void DragTo(int X1, int Y1, int X2, int Y2) {
    Down(X1, Y1);
    for (int i = 1; i <= 5; ++i) Move(X1 + (X2 - X1) * i / 5, Y1 + (Y2 - Y1) * i / 5);
    Up(X2, Y2);
  }
  static bool Has(TkxFcHitFlags F, TkxFcHitFlag Flag) { return F.Contains(Flag); }
};

TEST_F(FlowChartMouseTest, HitTestsPreferShapesLinesAndHandlesAsTheyShould) {
  TkxFcObject* b = Chart->CreateObject(50, 50, 100, 100, fskRectangle);
  TkxFcObject* a = Chart->CreateObject(40, 40, 120, 120, fskEllipse);
  // inside A's rectangle, outside its shape, inside B's shape
  EXPECT_EQ(Chart->GetHitTestAt(52, 52), (TkxFcHitFlags{fhtObjectBounds, fhtObjectShape}));
  EXPECT_EQ(Chart->GetObjectAt(52, 52), b);
  EXPECT_EQ(Chart->GetObjectAt(100, 100), a);
  EXPECT_EQ(Chart->GetHitTestAt(300, 300), TkxFcHitFlags{fhtNowhere});
  EXPECT_EQ(Chart->GetObjectAt(300, 300), nullptr);

  // a line across A: the line in front, the object when the line is behind
  TkxFcConnection* c = Chart->CreateConnection(nullptr, nullptr, 0, 0);
  c->AddPoint({0, 100});
  c->AddPoint({250, 100});
  TkxFcHitFlags f = Chart->GetHitTestAt(100, 100);
  EXPECT_TRUE(Has(f, fhtLine));
  EXPECT_FALSE(Has(f, fhtObjectShape));
  EXPECT_EQ(Chart->GetConnectionAt(100, 100), c);
  c->SetBehindObjects(true);
  f = Chart->GetHitTestAt(100, 100);
  EXPECT_TRUE(Has(f, fhtObjectShape));
  EXPECT_FALSE(Has(f, fhtLine));
  EXPECT_TRUE(Has(Chart->GetHitTestAt(20, 101), fhtLine)) << "beside the objects the line is hit";

  // two pixels off a handle of the single selected object, under another object
  b->SetSelected(true);
  f = Chart->GetHitTestAt(150 - 1 - 2, 50 + 2);
  EXPECT_TRUE(Has(f, fhtHandle));
  EXPECT_EQ(Chart->GetObjectAt(150 - 1 - 2, 50 + 2), b);
  EXPECT_FALSE(Has(Chart->GetHitTestAt(150 - 1 - 3, 50 + 3), fhtHandle));
}

// A click on the route of each line style selects the line; a click beside
// the route, though inside the line's bounds, selects nothing.
TEST_F(FlowChartMouseTest, ClicksOnEachLineStyleSelectTheLine) {
  const struct {
    TkxFcLineStyle Style;
    TPoint On, Off;
  } cases[] = {
      {flsStraight, {150, 350}, {150, 320}},
      {flsRectHorizontal, {150, 300}, {150, 350}},
      {flsRectVertical, {50, 350}, {150, 350}},
      {flsCurved, {200, 325}, {150, 350}},  // the middle of the curve through (250, 300)
  };
  for (const auto& k : cases) {
    TkxFcConnection* c = Chart->CreateConnection(nullptr, nullptr, 0, 0);
    c->AddPoint({50, 300});
    if (k.Style == flsCurved) c->AddPoint({250, 300});
    c->AddPoint({250, 400});
    c->SetStyle(k.Style);
    Down(k.Off.x, k.Off.y);
    Up(k.Off.x, k.Off.y);
    EXPECT_EQ(Chart->SelCount(), 0) << "beside style " << int(k.Style);
    Down(k.On.x, k.On.y);
    Up(k.On.x, k.On.y);
    EXPECT_EQ(Chart->SelectedConnection(), c) << "on style " << int(k.Style);
    delete c;
  }
}

TEST_F(FlowChartMouseTest, ClicksSelectAndDragsMoveTheSelectionWithItsUnion) {
  TkxFcObject* a = Chart->CreateObject(50, 50, 80, 60, fskRectangle);
  TkxFcObject* b = Chart->CreateObject(250, 50, 80, 60, fskRectangle);
  TkxFcObject* m = Chart->CreateObject(400, 50, 40, 40, fskRectangle);
  a->AddToUnion(m);
  TkxFcConnection* c = Chart->CreateConnection(a, b, 14, 6);
  Down(90, 80);
  Up(90, 80);
  EXPECT_TRUE(a->Selected());
  Down(290, 80, HeadlessBackend::Shift);
  Up(290, 80);
  EXPECT_EQ(Chart->SelectedObjectCount(), 2) << "Shift adds to the selection";
  Down(500, 300);
  Up(500, 300);
  EXPECT_EQ(Chart->SelectedObjectCount(), 2) << "empty space leaves it";
  Down(290, 80);
  Up(290, 80);
  EXPECT_EQ(Chart->SelectedObjectCount(), 2) << "a click on a selected object keeps the others";
  Down(500, 300);
  Up(500, 300);

  // a press and a move of 4 pixels is no drag; 5 pixels is. The press on
  // the union's main object selects its members.
  b->SetSelected(false);
  const TRawImage before = Shot();
  Down(90, 80);
  Move(92, 82);
  EXPECT_FALSE(Chart->Dragging());
  Move(93, 82);
  EXPECT_TRUE(Chart->Dragging());
  Move(110, 100);
  Up(110, 100);
  EXPECT_FALSE(Chart->Dragging());
  // the drag began at (93, 82)
  EXPECT_EQ(a->Left(), 50 + 110 - 93);
  EXPECT_EQ(a->Top(), 50 + 100 - 82);
  EXPECT_EQ(m->Left(), 400 + 110 - 93) << "union members move along";
  EXPECT_EQ(b->Left(), 250);
  EXPECT_EQ(c->DisplayPoints()[0], a->AttachPoint(6)) << "the attached end follows";
  EXPECT_EQ(Chart->SelectedObjectCount(), 2) << "a and its member, nothing more";
  EXPECT_NE(Shot().Pixels, before.Pixels);
}

TEST_F(FlowChartMouseTest, HandlesResizeTheSingleSelectedObject) {
  TkxFcObject* a = Chart->CreateObject(50, 50, 80, 60, fskRectangle);
  a->SetSelected(true);
  const TRawImage idle = Shot();
  // the bottom-right handle at (129, 109)
  Down(129, 109);
  EXPECT_TRUE(Chart->Dragging()) << "a handle starts the drag at once";
  Move(150, 140);
  EXPECT_NE(Shot().Pixels, idle.Pixels) << "the rubber frame shows";
  Move(170, 150);
  Up(170, 150);
  EXPECT_EQ(a->Left(), 50);
  EXPECT_EQ(a->Width(), 120);
  EXPECT_EQ(a->Height(), 100);
  // the left middle handle only moves the left edge
  Down(50, 100);
  Move(40, 130);
  Up(30, 130);
  EXPECT_EQ(a->Left(), 30);
  EXPECT_EQ(a->Width(), 140);
  EXPECT_EQ(a->Top(), 50);
  EXPECT_EQ(a->Height(), 100);
}

// A rounded object squeezed by a handle to no height draws nothing: a later
// repaint of part of the chart, along the object's edge, shows what a full
// repaint shows. (Its interior, shrunk by the outline, is empty, not a sliver
// around the object's row that only a repaint reaching over it would draw.)
TEST_F(FlowChartMouseTest, AnObjectSqueezedFlatByAHandlePaintsAsAFullRepaintDoes) {
  for (TkxFcShapeKind Shape : {fskEllipse, fskRoundRect}) {
    TkxFcObject* other = Chart->CreateObject(100, 103, 80, 40, fskRectangle);
    TkxFcObject* far = Chart->CreateObject(400, 300, 60, 40, fskRectangle);
    TkxFcObject* a = Chart->CreateObject(150, 100, 120, 60, Shape);
    a->SetSelected(true);
    Pump();
    DragTo(210, 159, 210, 100);  // the bottom handle onto the top edge
    ASSERT_EQ(a->Height(), 0) << int(Shape);
    Down(120, 130);  // select the object that begins three pixels below the flat one
    Up(120, 130);
    Chart->SetColor(clInfoBk);
    Pump();
    Down(420, 320);  // selecting another repaints the first from the flat one's row down
    Up(420, 320);
    ASSERT_TRUE(far->Selected());
    EXPECT_EQ(PixelsUnlikeAFullRepaint(Form->Handle()), 0) << int(Shape);
    delete a;
    delete far;
    delete other;
    Chart->SetColor(clWindow);
    Pump();
  }
}

TEST_F(FlowChartMouseTest, BendsAreDraggedInsertedAndDeleted) {
  TkxFcConnection* c = Chart->CreateConnection(nullptr, nullptr, 0, 0);
  c->AddPoint({50, 200});
  c->AddPoint({150, 100});
  c->AddPoint({250, 200});
  c->SetSelected(true);
  // a bend dragged away moves
  DragTo(150, 100, 160, 60);
  ASSERT_EQ(c->FreePointCount(), 3);
  EXPECT_EQ(c->Points(1), (TPoint{160, 60}));
  // released on the straight line between its neighbours: deleted
  DragTo(160, 60, 150, 200);
  EXPECT_EQ(c->FreePointCount(), 2);
  // a new bend is pulled out of the selected line
  DragTo(100, 200, 100, 260);
  ASSERT_EQ(c->FreePointCount(), 3);
  EXPECT_EQ(c->Points(1), (TPoint{100, 260}));
  // a click on a bend deletes it with fcoDelOnClick
  Down(100, 260);
  Up(100, 260);
  EXPECT_EQ(c->FreePointCount(), 2);
  Chart->SetOptions(Chart->Options() - TkxFcOptions{fcoDelOnClick});
  DragTo(100, 200, 100, 240);
  Down(100, 240);
  Up(100, 240);
  EXPECT_EQ(c->FreePointCount(), 3) << "kept without fcoDelOnClick";
  // the screen shows no leftover of the drags
  const TRawImage shown = Shot();
  Chart->Invalidate();
  EXPECT_EQ(Shot().Pixels, shown.Pixels);
}

TEST_F(FlowChartMouseTest, ConnectionsArePulledOutOfObjectsAndEndsReattached) {
  TkxFcObject* a = Chart->CreateObject(50, 50, 100, 80, fskEllipse);
  TkxFcObject* b = Chart->CreateObject(300, 50, 100, 80, fskRectangle);
  a->SetSelected(true);
  // from the border area of the selected ellipse (inside its rectangle,
  // outside its shape) to the other object; the drag begins at (56, 56)
  Down(53, 53);
  Move(56, 56);
  Move(200, 80);
  Move(350, 90);
  Up(350, 90);
  ASSERT_EQ(Chart->ConnectionCount(), 1);
  TkxFcConnection* c = Chart->Connections(0);
  EXPECT_EQ(c->Source(), a);
  EXPECT_EQ(c->Dest(), b);
  EXPECT_EQ(c->SourcePoint(), a->NearestAttachPoint(56, 56));
  EXPECT_EQ(c->DestPoint(), b->NearestAttachPoint(350, 90));
  EXPECT_EQ(c->FreePointCount(), 0);
  // its destination end dragged to empty space stays free there
  Chart->ClearSelection();
  c->SetSelected(true);
  const TPoint end = c->DisplayPoints().back();
  DragTo(end.x, end.y, 380, 300);
  EXPECT_EQ(c->Dest(), nullptr);
  EXPECT_EQ(c->FreePointCount(), 1);
  EXPECT_EQ(c->Points(0), (TPoint{380, 300}));
  // and back onto the object
  DragTo(380, 300, 399, 60);
  EXPECT_EQ(c->Dest(), b);
  EXPECT_EQ(c->FreePointCount(), 0);
}

// A line pulled out of an object stays one of the object's lines, wherever
// its loose end is dropped: the Delete key that deletes the object deletes
// them too. The pulled line began as a loop on the object, and taking its
// dragged end off the object took the object's record of both its ends, so
// that the object deleted left the line with a freed source.
TEST_F(FlowChartMouseTest, AnObjectDeletedByKeyTakesTheLinesPulledOutOfIt) {
  TkxFcObject* a = Chart->CreateObject(50, 50, 100, 80, fskEllipse);
  TkxFcObject* b = Chart->CreateObject(300, 50, 100, 80, fskRectangle);
  Down(100, 90);
  Up(100, 90);
  ASSERT_EQ(Chart->SelectedObject(), a);
  // from the top left corner of the ellipse's rectangle onto the other object
  Down(53, 53);
  Move(56, 56);
  Move(200, 80);
  Move(350, 90);
  Up(350, 90);
  // from its bottom right corner into empty space
  Down(146, 126);
  Move(150, 130);
  Move(200, 200);
  Move(250, 300);
  Up(250, 300);
  ASSERT_EQ(Chart->ConnectionCount(), 2);
  TkxFcConnection* toB = Chart->Connections(0);
  TkxFcConnection* loose = Chart->Connections(1);
  EXPECT_EQ(toB->Source(), a);
  EXPECT_EQ(toB->Dest(), b);
  EXPECT_EQ(loose->Source(), a);
  EXPECT_EQ(loose->Dest(), nullptr);
  EXPECT_EQ(a->ConnectionCount(), 2) << "both lines leave a";
  EXPECT_EQ(b->ConnectionCount(), 1);
  ASSERT_EQ(Chart->SelectedObject(), a);
  hb->KeyDown(VK_DELETE);
  hb->KeyUp(VK_DELETE);
  Pump();
  EXPECT_EQ(Chart->ObjectCount(), 1);
  EXPECT_EQ(Chart->Objects(0), b);
  EXPECT_EQ(Chart->ConnectionCount(), 0) << "no line is left with a deleted source";
  EXPECT_EQ(b->ConnectionCount(), 0);
  // the chart goes on: a click, a drag and the painting touch no freed object
  DragTo(300, 300, 200, 350);
  Shot();
}

}  // namespace

namespace {

// Resting the mouse on the handles of the selected object shows the sizing
// cursor of each handle's direction; inside the object the plain arrow.
TEST_F(FlowChartMouseTest, HandlesShowTheSizingCursorOfTheirDirection) {
  TkxFcObject* a = Chart->CreateObject(50, 50, 100, 80, fskRectangle);
  Chart->SetFocus();
  a->SetSelected(true);
  Pump();
  constexpr int kArrow = 32512, kNwse = 32642, kNesw = 32643, kWe = 32644, kNs = 32645;
  const struct {
    int x, y, idc;
  } cases[] = {{50, 50, kNwse}, {100, 50, kNs}, {149, 50, kNesw}, {149, 90, kWe},
               {149, 129, kNwse}, {100, 129, kNs}, {50, 129, kNesw}, {50, 90, kWe}, {100, 100, kArrow}};
  for (const auto& c : cases) {
    const TPoint p = At(Chart, c.x, c.y);
    hb->MouseMove(p.x + 1, p.y + 1);
    Pump();
    hb->MouseMove(p.x, p.y);
    Pump();
    EXPECT_EQ(hb->CursorShape(), c.idc) << c.x << "," << c.y;
  }
}

}  // namespace
