// Flow-chart objects and connections: attach points, display values, setter
// notifications, fonts, stacking, unions, copying, the point list and arrows.
#include "treechart/tests/flowchart_fixture.h"

namespace {

// Indices step four to a side, so corners are 0, 4, 8 and 12 and side middles are 2, 6, 10 and 14;
// the odd indices are left to the table test below.
TEST_F(FlowChartTest, RectangleAttachPointsRunClockwiseFromTheTopLeft) {
  TkxFcObject* o = Chart->CreateObject(10, 20, 100, 50, fskRectangle);
  // Right and bottom points lie on the last covered pixel, 10 + 100 - 1 = 109 and 20 + 50 - 1 =
  // 69, while middles use half the full size: 10 + 50 = 60 and 20 + 25 = 45.
  const struct {
    int Index;
    TPoint At;
  } expected[] = {{0, {10, 20}},   {2, {60, 20}},   {4, {109, 20}}, {6, {109, 45}},
                  {8, {109, 69}},  {10, {60, 69}},  {12, {10, 69}}, {14, {10, 45}}};
  for (const auto& e : expected) EXPECT_EQ(o->AttachPoint(e.Index), e.At) << e.Index;
  // a north triangle: its corners slide onto the base and apex
  o->SetBounds(0, 0, 100, 50);
  o->SetShapeKind(fskNorthTriangle);
  // Different indices may share one position: 0 and 1 both land halfway up the left slope, so a
  // position alone does not identify an attach point.
  EXPECT_EQ(o->AttachPoint(0), (TPoint{25, 25}));
  EXPECT_EQ(o->AttachPoint(1), (TPoint{25, 25}));
  EXPECT_EQ(o->AttachPoint(4), (TPoint{75, 25}));
  EXPECT_EQ(o->AttachPoint(13), (TPoint{12, 38}));
  EXPECT_EQ(o->AttachPoint(15), (TPoint{38, 12}));
  EXPECT_EQ(o->AttachPoint(5), (TPoint{62, 12}));
  // The inner rectangle keeps one pixel inside the box from (25, 25) to (75, 49), which the slid
  // corners and the base span.
  EXPECT_EQ(o->InnerRect(), (TRect{26, 26, 74, 48}));
  // an ellipse pulls its corners in by 150/1024 of the size
  o->SetShapeKind(fskEllipse);
  // 100 * 150 / 1024 is 14.6 and 50 * 150 / 1024 is 7.3, giving 15 and 7; truncation would give 14
  // for x.
  EXPECT_EQ(o->AttachPoint(0), (TPoint{15, 7}));
  EXPECT_EQ(o->AttachPoint(13), (TPoint{7, 38}));
  // the nearest attach point is searched in the point's quadrant
  EXPECT_EQ(o->NearestAttachPoint(99, 25), 6);
  EXPECT_EQ(o->NearestAttachPoint(50, 0), 2);
  // On the ellipse the bottom left corner is nearer to point 13 at (7, 38), squared distance 170,
  // than to the pulled-in corner point 12 at (15, 42), squared distance 274.
  EXPECT_EQ(o->NearestAttachPoint(0, 49), 13);
  // Handles have their own numbering, apart from the attach points: the bottom right one is 4 and
  // the left middle one is 7, where the attach points there are 8 and 14.
  EXPECT_EQ(o->NearestHandle(98, 48), 4);
  EXPECT_EQ(o->NearestHandle(2, 25), 7);
}

// Every shape of a 100 x 50 object at the origin: all sixteen attach points,
// where a connection's end lands when it is attached to that point.
TEST_F(FlowChartTest, AttachPointsFollowEveryShape) {
  using P = TPoint;
  // The position in At is the attach point index. Values depend on rounding: at height 50 the
  // quarter points 12.5 and 37.5 become 12 and 38, yet the hexagon's lower corners are mirrored
  // from the last pixel, 49 - 12 = 37. That is why its points 7 and 8 differ by one in y.
  const struct {
    TkxFcShapeKind Kind;
    P At[16];
  } cases[] = {
      {fskNone,
       {{0, 0}, {25, 0}, {50, 0}, {75, 0}, {99, 0}, {99, 12}, {99, 25}, {99, 38},
        {99, 49}, {75, 49}, {50, 49}, {25, 49}, {0, 49}, {0, 38}, {0, 25}, {0, 12}}},
      {fskEllipse,
       {{15, 7}, {25, 3}, {50, 0}, {75, 3}, {84, 7}, {92, 12}, {99, 25}, {92, 38},
        {84, 42}, {75, 46}, {50, 49}, {25, 46}, {15, 42}, {7, 38}, {0, 25}, {7, 12}}},
      {fskRoundRect,
       {{7, 4}, {25, 0}, {50, 0}, {75, 0}, {92, 4}, {99, 12}, {99, 25}, {99, 38},
        {92, 45}, {75, 49}, {50, 49}, {25, 49}, {7, 45}, {0, 38}, {0, 25}, {0, 12}}},
      {fskDiamond,
       {{25, 12}, {37, 6}, {50, 0}, {63, 6}, {74, 12}, {87, 18}, {99, 25}, {87, 32},
        {74, 37}, {63, 43}, {50, 49}, {37, 43}, {25, 37}, {12, 32}, {0, 25}, {12, 18}}},
      {fskNorthTriangle,
       {{25, 25}, {25, 25}, {50, 0}, {75, 25}, {75, 25}, {62, 12}, {75, 25}, {87, 38},
        {99, 49}, {75, 49}, {50, 49}, {25, 49}, {0, 49}, {12, 38}, {25, 25}, {38, 12}}},
      {fskSouthTriangle,
       {{0, 0}, {25, 0}, {50, 0}, {75, 0}, {99, 0}, {87, 12}, {75, 25}, {62, 38},
        {75, 25}, {75, 25}, {50, 49}, {25, 25}, {25, 25}, {38, 38}, {25, 25}, {12, 12}}},
      {fskEastTriangle,
       {{0, 0}, {25, 6}, {50, 12}, {75, 19}, {50, 12}, {50, 12}, {99, 25}, {50, 38},
        {50, 38}, {75, 31}, {50, 38}, {25, 43}, {0, 49}, {0, 38}, {0, 25}, {0, 12}}},
      {fskWestTriangle,
       {{50, 12}, {25, 19}, {50, 12}, {75, 6}, {99, 0}, {99, 12}, {99, 25}, {99, 38},
        {99, 49}, {75, 43}, {50, 38}, {25, 31}, {50, 38}, {50, 38}, {0, 25}, {50, 12}}},
      {fskHexagon,
       {{12, 12}, {25, 0}, {50, 0}, {75, 0}, {87, 12}, {87, 12}, {99, 25}, {87, 38},
        {87, 37}, {75, 49}, {50, 49}, {25, 49}, {12, 37}, {12, 38}, {0, 25}, {12, 12}}},
  };
  TkxFcObject* o = Chart->CreateObject(0, 0, 100, 50, fskRectangle);
  TkxFcObject* far = Chart->CreateObject(300, 0, 40, 40, fskRectangle);
  // The destination's attach point comes before the source's in the argument list, so 14 belongs
  // to far and 0 to o.
  TkxFcConnection* c = Chart->CreateConnection(o, far, 14, 0);
  for (const auto& k : cases) {
    o->SetShapeKind(k.Kind);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(o->AttachPoint(i), k.At[i]) << "shape " << int(k.Kind) << " point " << i;
    // One odd index per side is enough to tie the drawn end to the table. Display points can be
    // compared with chart coordinates directly because the zoom has not been changed here.
    for (int i : {1, 5, 9, 13}) {
      c->SetSource(o, Byte(i));
      EXPECT_EQ(c->DisplayPoints()[0], k.At[i]) << "the connection's end, shape " << int(k.Kind) << " point " << i;
    }
  }
}

TEST_F(FlowChartTest, DisplayValuesFollowTheZoom) {
  TkxFcObject* o = Chart->CreateObject(100, 40, 10, 10, fskRectangle);
  Chart->SetZoom(50);
  // Each edge is scaled by 50 / 100, and right and bottom are left and top plus the size: 50 + 5 =
  // 55 and 20 + 5 = 25.
  EXPECT_EQ(o->DisplayRect(), (TRect{50, 20, 55, 25}));
  Chart->SetZoom(20);
  // 1 * 20 / 100 is 0.2, so without a lower limit of one the outline would vanish at small zooms;
  // a width of 10 scales normally to 2.
  EXPECT_EQ(o->DisplayLineWidth(), 1) << "a line of 1 at zoom 20 stays one pixel";
  o->SetShapeWidth(10);
  EXPECT_EQ(o->DisplayLineWidth(), 2);
  // The conversion back divides by the zoom: 10 * 100 / 20 = 50.
  EXPECT_EQ(Chart->ClientToChart(10, 10), (TPoint{50, 50}));
}

TEST_F(FlowChartTest, SettersAnnounceOnlyRealChanges) {
  TFcRecorder rec;
  rec.Attach(Chart);
  TkxFcObject* o = Chart->CreateObject(0, 0, 40, 30, fskRectangle);
  EXPECT_EQ(rec.Creates, 1);
  // The count is taken after creation so that the checks below do not depend on whether creating
  // an object also raises OnChange.
  const int before = rec.Changes;
  o->SetShapeKind(fskRectangle);
  o->SetBkColor(o->BkColor());
  o->SetBounds(0, 0, 40, 30);
  EXPECT_EQ(rec.Changes, before);
  o->SetShapeKind(fskDiamond);
  o->SetText("x");
  // One event for the shape and one for the text: each effective setter call announces itself
  // once.
  EXPECT_EQ(rec.Changes, before + 2);
  o->SetVisible(false);
  EXPECT_EQ(rec.Changes, before + 2) << "visibility is not a change";
  EXPECT_FALSE(o->HasImage());
  EXPECT_TRUE(o->HasFill());
  o->SetTransparent(true);
  EXPECT_FALSE(o->HasFill());
}

TEST_F(FlowChartTest, ChangingAnItemsFontTurnsParentFontOff) {
  TkxFcObject* o = Chart->CreateObject(0, 0, 40, 30, fskRectangle);
  EXPECT_TRUE(o->ParentFont());
  EXPECT_EQ(o->Font()->Name(), Chart->Font()->Name());
  // The edit goes through the font object and not through a setter of the item, so the item has to
  // react to its own font changing in order to drop ParentFont.
  o->Font()->SetSize(20);
  EXPECT_FALSE(o->ParentFont());
  Chart->Font()->SetName("Arial");
  EXPECT_NE(o->Font()->Name(), "Arial") << "no longer follows the chart";
  // Turning the flag back on takes over the chart's current font at once, without waiting for the
  // next change of the chart's font.
  o->SetParentFont(true);
  EXPECT_EQ(o->Font()->Name(), "Arial");
  Chart->Font()->SetName("Courier New");
  EXPECT_EQ(o->Font()->Name(), "Courier New");
  // Passing the chart's font down also changes the item's font, but that must not count as an edit
  // of the item, or the first update would end the following.
  EXPECT_TRUE(o->ParentFont());
  Chart->SetZoom(50);
  EXPECT_EQ(o->DisplayFont()->Size(), MulDiv(o->Font()->Size(), 50, 100));
}

TEST_F(FlowChartTest, StackingOrderAndUnions) {
  TkxFcObject* a = Chart->CreateObject(0, 0, 10, 10, fskRectangle);
  TkxFcObject* b = Chart->CreateObject(0, 0, 10, 10, fskRectangle);
  TkxFcObject* c = Chart->CreateObject(0, 0, 10, 10, fskRectangle);
  // Creation order gives a, b, c the positions 0, 1, 2. An index past the end is clamped, so 99
  // puts a at 2 and moves the others down.
  a->SetZOrder(99);
  EXPECT_EQ(a->ZOrder(), 2);
  a->SendToBack();
  EXPECT_EQ(a->ZOrder(), 0);
  c->SetZOrder(-1);
  EXPECT_EQ(c->ZOrder(), 2) << "a negative index counts as beyond the end";
  b->BringToFront();
  EXPECT_EQ(Chart->Objects(2), b);
  EXPECT_EQ(Chart->Objects(3), nullptr);

  // Null counts as already contained, and adding null or the object itself leaves it without
  // members.
  EXPECT_TRUE(a->UnionContains(nullptr));
  a->AddToUnion(nullptr);
  a->AddToUnion(a);
  EXPECT_FALSE(a->IsUnion());
  // Membership is followed through members: a holds b and b holds c, so a contains c without
  // listing it. The direct add of c is then ignored, and the relation does not run backwards from
  // c to a.
  a->AddToUnion(b);
  b->AddToUnion(c);
  a->AddToUnion(c);
  EXPECT_EQ(a->UnionMemberCount(), 1) << "c is already in a's tree";
  EXPECT_TRUE(a->UnionContains(c));
  EXPECT_FALSE(c->UnionContains(a));
  a->SelectUnion();
  EXPECT_EQ(Chart->SelectedObjectCount(), 3);
  Chart->ClearSelection();
  Chart->SetOptions(Chart->Options() - TkxFcOptions{fcoMultiSelect});
  a->SelectUnion();
  // Without fcoMultiSelect a union of three still ends with a single selected object.
  EXPECT_EQ(Chart->SelectedObjectCount(), 1);
  // freeing a member takes it out of every union
  delete b;
  // b was a's only direct member and c was reachable only through it, so a has no union left;
  // asking for a member out of range gives null.
  EXPECT_FALSE(a->IsUnion());
  EXPECT_EQ(a->UnionMembers(0), nullptr);
}

TEST_F(FlowChartTest, AssignCopiesTheFieldsButNotVisibilityUnionsOrConnections) {
  TkxFcObject* a = Chart->CreateObject(5, 6, 70, 40, fskHexagon);
  a->SetText("A");
  a->ExtraText = "x";
  a->Tag = 7;
  a->SetBkColor(clYellow);
  a->SetFrameEdge(BDR_RAISEDOUTER);
  a->SetVertTextPos(fvpCenter);
  a->Font()->SetName("Arial");
  TkxFcObject* b = Chart->CreateObject(0, 0, 10, 10, fskNone);
  a->AddToUnion(b);
  Chart->CreateConnection(a, b, 0, 0);
  TkxFcObject* c = Chart->CreateObject(0, 0, 0, 0, fskNone);
  // The target is hidden while the source is visible, so the later check can tell a kept Visible
  // from a copied one.
  c->SetVisible(false);
  c->Assign(a);
  EXPECT_EQ(c->Left(), 5);
  EXPECT_EQ(c->Height(), 40);
  EXPECT_EQ(c->ShapeKind(), fskHexagon);
  EXPECT_EQ(c->Text(), "A");
  EXPECT_EQ(c->ExtraText, "x");
  EXPECT_EQ(c->Tag, 7);
  EXPECT_EQ(c->BkColor(), clYellow);
  EXPECT_EQ(c->FrameEdge(), BDR_RAISEDOUTER);
  EXPECT_EQ(c->VertTextPos(), fvpCenter);
  EXPECT_EQ(c->Font()->Name(), "Arial");
  EXPECT_FALSE(c->ParentFont());
  EXPECT_FALSE(c->Visible());
  EXPECT_FALSE(c->IsUnion());
  EXPECT_EQ(c->ConnectionCount(), 0);
}

TEST_F(FlowChartTest, ConnectionPointListHoldsTheEndsAndTheFreePoints) {
  TkxFcObject* a = Chart->CreateObject(0, 0, 40, 40, fskRectangle);
  TkxFcObject* b = Chart->CreateObject(200, 0, 40, 40, fskRectangle);
  TkxFcConnection* c = Chart->CreateConnection(a, b, 14, 6);
  EXPECT_EQ(c->PointCount(), 2);
  EXPECT_EQ(c->FreePointCount(), 0);
  // Points indexes free points only, not the attached ends, and an index out of range gives (0,
  // 0). Removing a point that does not exist likewise changes nothing.
  EXPECT_EQ(c->Points(0), (TPoint{0, 0}));
  c->RemovePoint(0);
  EXPECT_EQ(c->PointCount(), 2);
  EXPECT_EQ(c->DisplayPoints()[0], a->AttachPoint(6));
  EXPECT_EQ(c->DisplayPoints()[1], b->AttachPoint(14));

  TkxFcConnection* d = Chart->CreateConnection(nullptr, nullptr, 0, 0);
  d->AddPoint({10, 100});
  d->AddPoint({50, 100});
  // Attaching an end adds it to the point count beside the two free points, 2 + 1 = 3, and
  // detaching it takes it away again.
  d->SetDest(b, 10);
  EXPECT_EQ(d->PointCount(), 3);
  EXPECT_EQ(d->FreePointCount(), 2);
  EXPECT_EQ(d->Points(1), (TPoint{50, 100}));
  d->SetDest(nullptr, 0);
  EXPECT_EQ(d->PointCount(), 2);
  // moving an attached object moves the end and leaves free points alone
  d->SetSource(a, 8);
  a->SetBounds(20, 300, 40, 40);
  EXPECT_EQ(c->DisplayPoints()[0], a->AttachPoint(6));
  // Point 8 is the bottom right corner, now at 20 + 40 - 1 = 59 and 300 + 40 - 1 = 339.
  EXPECT_EQ(d->DisplayPoints()[0], (TPoint{59, 339}));
  EXPECT_EQ(d->Points(0), (TPoint{10, 100}));
  EXPECT_EQ(d->Points(1), (TPoint{50, 100}));
  // deleting an object deletes every connection at either end
  EXPECT_EQ(Chart->ConnectionCount(), 2);
  // Both connections have a as their source, so both go, although b still exists and d has no
  // destination object.
  delete a;
  EXPECT_EQ(Chart->ConnectionCount(), 0);
}

TEST_F(FlowChartTest, ArrowWingsLieBackAlongTheLine) {
  TkxFcConnection* c = Chart->CreateConnection(nullptr, nullptr, 0, 0);
  c->AddPoint({0, 50});
  c->AddPoint({100, 50});
  c->DestArrow()->SetWidth(10);
  c->DestArrow()->SetHeight(8);
  c->DestArrow()->SetArrowKind(fakArrow);
  EXPECT_EQ(c->DestArrow()->Tip(), (TPoint{100, 50}));
  // Width is measured back along the line and height across it: x is 100 - 10 = 90 and y is 50
  // minus and plus 8 / 2, giving 46 and 54.
  EXPECT_EQ(c->DestArrow()->Wing1(), (TPoint{90, 46}));
  EXPECT_EQ(c->DestArrow()->Wing2(), (TPoint{90, 54}));
  // a right-angled route: the head follows the last leg
  c->InsertPoint(1, {50, 0});
  c->SetStyle(flsRectVertical);
  EXPECT_EQ(c->DestArrow()->Wing1().x, 90);
  c->SourceArrow()->SetArrowKind(fakOval);
  c->SourceArrow()->SetWidth(6);
  c->SourceArrow()->SetHeight(6);
  // An oval is centred on the line's end instead of lying behind it: 0 and 50, each minus and plus
  // 6 / 2.
  EXPECT_EQ(c->SourceArrow()->Rect(), (TRect{-3, 47, 3, 53}));
  // the label sits on the route's middle
  c->SetText("label");
  const TPoint m = c->LabelAnchor();
  const TRect l = c->LabelRect();
  EXPECT_EQ((l.left + l.right) / 2, m.x);
  EXPECT_EQ((l.top + l.bottom) / 2, m.y);
  // Only a lower bound is checked, since the exact width depends on the font's measurements.
  EXPECT_GT(l.right - l.left, 10);
}

TEST_F(FlowChartTest, ConnectionAssignCopiesEndsArrowsAndPoints) {
  TkxFcObject* a = Chart->CreateObject(0, 0, 40, 40, fskRectangle);
  TkxFcConnection* c = Chart->CreateConnection(a, nullptr, 0, 3);
  c->AddPoint({100, 100});
  c->SetColor(clRed);
  c->SetPenStyle(psDot);
  c->SetStyle(flsCurved);
  c->SetBehindObjects(true);
  c->DestArrow()->SetArrowKind(fakRect);
  c->DestArrow()->SetColor(clBlue);
  c->SetText("t");
  TkxFcConnection* d = Chart->CreateConnection(nullptr, nullptr, 0, 0);
  d->Assign(c);
  EXPECT_EQ(d->Source(), a);
  EXPECT_EQ(d->SourcePoint(), 3);
  // Attached ends are not part of the free points, so the copy holds just the one added point next
  // to its attached source.
  EXPECT_EQ(d->FreePointCount(), 1);
  EXPECT_EQ(d->Points(0), (TPoint{100, 100}));
  EXPECT_EQ(d->Color(), clRed);
  EXPECT_EQ(d->PenStyle(), psDot);
  EXPECT_EQ(d->Style(), flsCurved);
  EXPECT_TRUE(d->BehindObjects());
  EXPECT_EQ(d->DestArrow()->ArrowKind(), fakRect);
  EXPECT_EQ(d->DestArrow()->Color(), clBlue);
  EXPECT_EQ(d->Text(), "t");
}

// Assigning onto a connection that is attached leaves it on its new ends
// only: the objects it left no longer list it, and freeing both is safe.
TEST_F(FlowChartTest, ConnectionAssignLeavesItsOldEnds) {
  TkxFcObject* a = Chart->CreateObject(0, 0, 40, 40, fskRectangle);
  TkxFcObject* b = Chart->CreateObject(200, 0, 40, 40, fskRectangle);
  TkxFcConnection* free = Chart->CreateConnection(nullptr, nullptr, 0, 0);
  free->AddPoint({10, 100});
  free->AddPoint({90, 100});
  TkxFcConnection* e = Chart->CreateConnection(a, b, 4, 12);
  // This point must be replaced and not added to: after the assignment the count is 2, the points
  // of the free line alone.
  e->AddPoint({120, 60});
  e->Assign(free);
  EXPECT_EQ(e->Source(), nullptr);
  EXPECT_EQ(e->Dest(), nullptr);
  EXPECT_EQ(a->ConnectionCount(), 0);
  EXPECT_EQ(b->ConnectionCount(), 0);
  ASSERT_EQ(e->PointCount(), 2);
  EXPECT_EQ(e->Points(0), (TPoint{10, 100}));
  EXPECT_EQ(e->Points(1), (TPoint{90, 100}));
  // onto itself it keeps what it has
  TkxFcConnection* f = Chart->CreateConnection(a, nullptr, 0, 2);
  f->AddPoint({300, 300});
  // A copy that cleared its own ends or points before reading them from the source would lose both
  // here.
  f->Assign(f);
  EXPECT_EQ(f->Source(), a);
  EXPECT_EQ(f->FreePointCount(), 1);
  delete e;
  delete b;
  delete a;
  EXPECT_EQ(Chart->ConnectionCount(), 1) << "f went with its source, e and the free line stay";
}

}  // namespace
