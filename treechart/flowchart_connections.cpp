// Flow-chart connections: their ends on objects' attach points, the point
// list of free bends, styles, arrow heads and the label at the middle of the
// route.
#include <algorithm>
#include <cmath>

#include "platform/rtl/strings.h"
#include "treechart/flowchart.h"

// ---- arrows ----

TkxFcConnectionArrow::TkxFcConnectionArrow(TkxFcConnection* AOwner, bool ASource) : FOwner(AOwner), FSource(ASource) {
  // The owner's TkxFcItem base is already built when it creates its arrows, so its chart can be
  // asked for the starting colour.
  if (FOwner && FOwner->Chart()) FColor = FOwner->Chart()->Color();
}

TkxFcConnectionArrow::~TkxFcConnectionArrow() {
  if (FBrush) DeleteObject(FBrush);
}

// Goes through the setters, so each property that differs repaints the line and reports a change.
// The owner and the end this arrow sits on stay as they are.
void TkxFcConnectionArrow::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TkxFcConnectionArrow*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  SetWidth(src->Width());
  SetHeight(src->Height());
  SetColor(src->Color());
  SetArrowKind(src->ArrowKind());
}

bool TkxFcConnectionArrow::Shown() const { return FArrowKind != fakNone && FOwner && FOwner->PointCount() > 1; }

// Made on first use and kept until SetColor or the destructor deletes it. The arrow owns the
// handle, so callers must not delete it.
HBRUSH TkxFcConnectionArrow::Brush() {
  if (!FBrush) FBrush = CreateSolidBrush(ColorToRGB(FColor));
  return FBrush;
}

// Scales the nominal size by the zoom, rounding to nearest: a width of 7 at 150 percent gives 11.
void TkxFcConnectionArrow::UpdateDisplay() {
  const int z = FOwner && FOwner->Chart() ? FOwner->Chart()->ActualZoom() : 100;
  FDisplayWidth = Word(MulDiv(FWidth, z, 100));
  FDisplayHeight = Word(MulDiv(FHeight, z, 100));
}

// FReference moves along with the drawn points, so the comparison in Recompute still matches when
// the route has shifted by the same amount.
void TkxFcConnectionArrow::Offset(int DX, int DY) {
  for (TPoint* p : {&FTip, &FWing1, &FWing2, &FReference}) {
    p->x += DX;
    p->y += DY;
  }
}

// A fakArrow is bounded by its tip and two wings, other kinds by a box centred on the tip. fakNone
// gets a box as well, so ask Shown first, as ClientBounds does.
TRect TkxFcConnectionArrow::Rect() const {
  if (FArrowKind == fakArrow) {
    TRect r{FTip.x, FTip.y, FTip.x, FTip.y};
    ExpandRect(r, FWing1);
    ExpandRect(r, FWing2);
    return r;
  }
  const int l = FTip.x - FDisplayWidth / 2, t = FTip.y - FDisplayHeight / 2;
  return TRect{l, t, l + FDisplayWidth, t + FDisplayHeight};
}

// Derives the arrow from the end point of the display route and its neighbour. Without Force, an
// unchanged pair returns early; a new size, kind or style doesn't show in that pair, so those
// changes must pass Force or reset the cached points.
void TkxFcConnectionArrow::Recompute(bool Force) {
  if (!FOwner) return;
  const std::vector<TPoint>& pts = FOwner->DisplayPoints();
  if (FArrowKind == fakNone || pts.size() < 2) return;
  const std::size_t last = pts.size() - 1;
  const TPoint tip = FSource ? pts[0] : pts[last];
  const TPoint ref = FSource ? pts[1] : pts[last - 1];
  if (!Force && tip == FTip && ref == FReference) return;
  FTip = tip;
  FReference = ref;
  if (FArrowKind != fakArrow) return;
  long long dx = (long long)ref.x - tip.x, dy = (long long)ref.y - tip.y;
  // Styles 2 and 3 trade places at the destination: style 2 leaves the source horizontally and
  // meets the destination vertically, style 3 the reverse. The zero checks below keep the other
  // component when the neighbour is straight in line, so a direction remains.
  const int s = int(FOwner->Style()) ^ (FSource ? 0 : 1);
  if (s == 2 && dx != 0) dy = 0;
  if (s == 3 && dy != 0) dx = 0;
  long long len;
  if (dx != 0 && dy != 0) len = std::llround(std::sqrt((long double)dx * dx + (long double)dy * dy));
  else len = std::llabs(dx + dy);
  // Tip and neighbour coincide; dividing by 1 puts both wings on the tip instead of dividing by
  // zero.
  if (len == 0) len = 1;
  const long long w = FDisplayWidth, h2 = (FDisplayHeight + 1) >> 1;
  // Goes x along the line away from the tip and y across it. With the tip at (0,0), the neighbour
  // at (30,40), len 50 and a display size of 10 by 10, the wings land at (2,11) and (10,5).
  auto place = [&](long long x, long long y) {
    return TPoint{LONG(tip.x + (x * dx - y * dy) / len), LONG(tip.y + (x * dy + y * dx) / len)};
  };
  FWing1 = place(w, h2);
  FWing2 = place(w, -h2);
}

void TkxFcConnectionArrow::SetArrowKind(TkxFcArrowKind Value) {
  if (Value == FArrowKind) return;
  // The old shape is brought up to date and invalidated before the kind changes, then the new one
  // after it, so both areas get repainted. SetWidth and SetHeight follow the same pattern.
  Recompute(true);
  if (FOwner) FOwner->Invalidate();
  FArrowKind = Value;
  Recompute(true);
  if (FOwner) {
    FOwner->Invalidate();
    FOwner->Changed();
  }
}

void TkxFcConnectionArrow::SetWidth(Byte Value) {
  if (Value == FWidth) return;
  Recompute(true);
  if (FOwner) FOwner->Invalidate();
  FWidth = Value;
  // Must come before Recompute, which places the wings from the display size and not from FWidth.
  UpdateDisplay();
  Recompute(true);
  if (FOwner) {
    FOwner->Invalidate();
    FOwner->Changed();
  }
}

void TkxFcConnectionArrow::SetHeight(Byte Value) {
  if (Value == FHeight) return;
  Recompute(true);
  if (FOwner) FOwner->Invalidate();
  FHeight = Value;
  UpdateDisplay();
  Recompute(true);
  if (FOwner) {
    FOwner->Invalidate();
    FOwner->Changed();
  }
}

void TkxFcConnectionArrow::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  // Drops the cached brush so that the next Brush call builds one in the new colour.
  if (FBrush) {
    DeleteObject(FBrush);
    FBrush = nullptr;
  }
  if (FOwner) {
    if (FArrowKind == fakOval || FArrowKind == fakRect) FOwner->Invalidate();
    FOwner->Changed();
  }
}

// ---- connections ----

namespace {

// An object lists a line once for each of its ends on the object: a line
// from an object back to itself is listed twice. An end leaving the object
// takes one of them; the other end still holds the object, which must still
// delete the line with it.
void FcForgetEnd(std::vector<TkxFcConnection*>& L, TkxFcConnection* C) {
  const auto it = std::find(L.begin(), L.end(), C);
  if (it != L.end()) L.erase(it);
}

}  // namespace

TkxFcConnection::TkxFcConnection(TkxCustomFlowChart* AChart)
    : TkxFcItem(AChart),
      FSourceArrow(new TkxFcConnectionArrow(this, true)),
      FDestArrow(new TkxFcConnectionArrow(this, false)),
      FPen(new TPen) {
  if (FChart) FChart->FConnections.push_back(this);
}

// Detaches both ends so that no object keeps a pointer to this line. FDestroying makes RefreshEnds
// and Recompute skip the geometry meanwhile.
TkxFcConnection::~TkxFcConnection() {
  if (FChart) FChart->ItemDeleted(this);
  FDestroying = true;
  // Read before the ends are cleared below. When an end object or the whole chart is being
  // destroyed, the extent isn't recalculated for each line.
  const bool endGoing = (FSource && FSource->Destroying()) || (FDest && FDest->Destroying());
  SetSource(nullptr, 0);
  SetDest(nullptr, 0);
  if (FChart) {
    auto& list = FChart->FConnections;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (!endGoing && !FChart->FDestroying) FChart->UpdateExtent();
  }
}

std::vector<TkxFcItem*>& TkxFcConnection::SelectionList() { return FChart->FSelConnections; }

void TkxFcConnection::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TkxFcConnection*>(Source);
  if (!src) {
    TkxFcItem::Assign(Source);
    return;
  }
  // Detaching the ends below would otherwise wipe the very data to be copied.
  if (src == this) return;
  // detached from its own ends first, so that no object keeps it in its list
  SetSource(nullptr, 0);
  SetDest(nullptr, 0);
  FPoints.clear();
  FDisplay.clear();
  SetSource(src->Source(), src->SourcePoint());
  SetDest(src->Dest(), src->DestPoint());
  FSourceArrow->Assign(src->SourceArrow());
  FDestArrow->Assign(src->DestArrow());
  SetColor(src->Color());
  SetBehindObjects(src->BehindObjects());
  // Points skips the source end, so this copies bends alone; the end points were already made from
  // the objects' attach points by SetSource and SetDest.
  for (int i = 0; i < src->FreePointCount(); ++i) AddPoint(src->Points(i));
  SetPenStyle(src->PenStyle());
  SetStyle(src->Style());
  TkxFcItem::Assign(Source);
}

// Free points are numbered without the ends. With a source attached, FPoints[0] is its attach
// point, so Points(0) reads FPoints[1]. An index out of range gives (0,0).
TPoint TkxFcConnection::Points(int I) const {
  if (I < 0 || I >= FreePointCount()) return TPoint{0, 0};
  return FPoints[std::size_t(I + (FSource ? 1 : 0))];
}

// Invalidates the old route first; Recompute invalidates the new one at its end. FPoints holds
// unzoomed and FDisplay zoomed positions, and the two must keep the same length and order.
void TkxFcConnection::SetPoint(int I, TPoint P) {
  if (I < 0 || I >= FreePointCount()) return;
  Invalidate();
  const std::size_t at = std::size_t(I + (FSource ? 1 : 0));
  FPoints[at] = P;
  FDisplay[at] = TPoint{FChart->ToDisplay(P.x), FChart->ToDisplay(P.y)};
  Recompute();
  Changed();
  FChart->UpdateExtent();
}

void TkxFcConnection::InsertPoint(int I, TPoint P) {
  // An index equal to the count is allowed and adds a bend after the last one, still ahead of the
  // destination end.
  if (I < 0 || I > FreePointCount()) return;
  Invalidate();
  const std::size_t at = std::size_t(I + (FSource ? 1 : 0));
  FPoints.insert(FPoints.begin() + std::ptrdiff_t(at), P);
  FDisplay.insert(FDisplay.begin() + std::ptrdiff_t(at), TPoint{FChart->ToDisplay(P.x), FChart->ToDisplay(P.y)});
  Recompute();
  Changed();
  FChart->UpdateExtent();
}

void TkxFcConnection::RemovePoint(int I) {
  if (I < 0 || I >= FreePointCount()) return;
  Invalidate();
  const std::size_t at = std::size_t(I + (FSource ? 1 : 0));
  FPoints.erase(FPoints.begin() + std::ptrdiff_t(at));
  FDisplay.erase(FDisplay.begin() + std::ptrdiff_t(at));
  Recompute();
  Changed();
  FChart->UpdateExtent();
}

// Takes client coordinates and adds the scroll offset to compare with FDisplay. The result is a
// free point index, so -1 means either the source end or no points at all. On a tie the earlier
// point wins.
int TkxFcConnection::NearestPointIndex(int X, int Y) const {
  const TPoint p{X + FChart->LeftEdge(), Y + FChart->TopEdge()};
  int best = -1;
  long long bestD = 0;
  for (std::size_t i = 0; i < FDisplay.size(); ++i) {
    const long long dx = (long long)FDisplay[i].x - p.x, dy = (long long)FDisplay[i].y - p.y;
    const long long d = dx * dx + dy * dy;
    if (best < 0 || d < bestD) {
      best = int(i);
      bestD = d;
    }
  }
  return best - (FSource ? 1 : 0);
}

// A change of attach point alone leaves the lists as they are and RefreshEnds moves the end. A
// change of object also drops the old first point and inserts the new one, because the front entry
// exists just while a source is set.
void TkxFcConnection::SetSource(TkxFcObject* AObject, Byte APoint) {
  if (AObject == FSource && APoint == FSourcePoint) return;
  Invalidate();
  if (AObject != FSource) {
    if (FSource) {
      FcForgetEnd(FSource->FConnections, this);
      if (!FPoints.empty()) {
        FPoints.erase(FPoints.begin());
        FDisplay.erase(FDisplay.begin());
      }
    }
    if (AObject) {
      AObject->FConnections.push_back(this);
      const TPoint a = AObject->AttachPoint(APoint & 15);
      FDisplay.insert(FDisplay.begin(), a);
      // The attach point comes in zoomed coordinates and is scaled back: 300 at 200 percent is
      // stored as 150.
      FPoints.insert(FPoints.begin(), TPoint{MulDiv(a.x, 100, FChart->ActualZoom()), MulDiv(a.y, 100, FChart->ActualZoom())});
    }
  }
  // Set after the point lists are adjusted and before RefreshEnds, which reads the new object and
  // attach point.
  FSource = AObject;
  FSourcePoint = APoint;
  RefreshEnds();
  Recompute();
  Changed();
}

// Mirrors SetSource at the back of the lists. A line from an object to itself puts a second entry
// in that object's list here.
void TkxFcConnection::SetDest(TkxFcObject* AObject, Byte APoint) {
  if (AObject == FDest && APoint == FDestPoint) return;
  Invalidate();
  if (AObject != FDest) {
    if (FDest) {
      FcForgetEnd(FDest->FConnections, this);
      if (!FPoints.empty()) {
        FPoints.pop_back();
        FDisplay.pop_back();
      }
    }
    if (AObject) {
      AObject->FConnections.push_back(this);
      const TPoint a = AObject->AttachPoint(APoint & 15);
      FDisplay.push_back(a);
      FPoints.push_back(TPoint{MulDiv(a.x, 100, FChart->ActualZoom()), MulDiv(a.y, 100, FChart->ActualZoom())});
    }
  }
  FDest = AObject;
  FDestPoint = APoint;
  RefreshEnds();
  Recompute();
  Changed();
}

void TkxFcConnection::SetStyle(TkxFcLineStyle Value) {
  if (Value == FStyle) return;
  if (FSourceArrow->ArrowKind() == fakArrow || FDestArrow->ArrowKind() == fakArrow) Invalidate();
  FStyle = Value;
  // The wings depend on the style but the end points don't change with it, so clearing the cached
  // points makes the next unforced Recompute place them again.
  FSourceArrow->FTip = FSourceArrow->FReference = TPoint{0, 0};
  FDestArrow->FTip = FDestArrow->FReference = TPoint{0, 0};
  Recompute();
  Changed();
}

void TkxFcConnection::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  FPen->SetColor(Value);
  Invalidate();
  Changed();
}

void TkxFcConnection::SetPenStyle(TPenStyle Value) {
  if (Value == FPenStyle) return;
  FPenStyle = Value;
  FPen->SetStyle(Value);
  Invalidate();
  Changed();
}

void TkxFcConnection::SetBehindObjects(bool Value) {
  if (Value == FBehindObjects) return;
  FBehindObjects = Value;
  if (FChart) FChart->ClearHitCache();  // it decides between the line and an object below it
  Invalidate();
  Changed();
}

// Reads the ends from the objects into FDisplay alone. The end entries in FPoints are not updated,
// so the objects, not FPoints, decide where the ends are.
void TkxFcConnection::RefreshEnds() {
  if (FDestroying || FDisplay.empty()) return;
  if (FSource) {
    FDisplay.front() = FSource->AttachPoint(FSourcePoint & 15);
    FSourceArrow->Recompute();
  }
  if (FDest) {
    FDisplay.back() = FDest->AttachPoint(FDestPoint & 15);
    FDestArrow->Recompute();
  }
}

// Rebuilds the bounds and label position from FDisplay, which must be current. The closing
// Invalidate also refreshes the arrows.
void TkxFcConnection::Recompute() {
  if (FChart) FChart->ClearHitCache();
  if (FDestroying || FDisplay.empty()) return;
  FLineBounds = TRect{FDisplay[0].x, FDisplay[0].y, FDisplay[0].x, FDisplay[0].y};
  for (const TPoint& p : FDisplay) ExpandRect(FLineBounds, p);
  // Right and bottom are exclusive. Without the extra pixel a straight vertical or horizontal line
  // would have an empty rectangle, which UnionRect ignores.
  FLineBounds.right += 1;
  FLineBounds.bottom += 1;
  FLabelAnchor = RouteMiddlePoint(FStyle, FDisplay.data(), int(FDisplay.size()));
  if (!FText.empty()) {
    // Keeps the measured size and just recentres the label, so moving a line needs no text
    // measuring.
    const int w = FLabelRect.right - FLabelRect.left, h = FLabelRect.bottom - FLabelRect.top;
    FLabelRect.left = FLabelAnchor.x - w / 2;
    FLabelRect.top = FLabelAnchor.y - h / 2;
    FLabelRect.right = FLabelRect.left + w;
    FLabelRect.bottom = FLabelRect.top + h;
  }
  Invalidate();
}

// Rebuilds everything that depends on the zoom. RefreshEnds has to follow the scaling loop, since
// it replaces the scaled ends with the real attach points.
void TkxFcConnection::UpdateDisplay() {
  FDisplay.resize(FPoints.size());
  for (std::size_t i = 0; i < FPoints.size(); ++i)
    FDisplay[i] = TPoint{FChart->ToDisplay(FPoints[i].x), FChart->ToDisplay(FPoints[i].y)};
  FSourceArrow->UpdateDisplay();
  FDestArrow->UpdateDisplay();
  UpdateDisplayFont();
  RefreshEnds();
  // Forced because the arrow size may have changed while the end points stayed the same.
  FSourceArrow->Recompute(true);
  FDestArrow->Recompute(true);
  // Needs the new display font. It still centres on the old anchor, which Recompute then corrects.
  if (!FText.empty()) MeasureLabel();
  Recompute();
}

// Joins line, label and visible arrows in scrolled display coordinates, then subtracts the scroll
// offset to get client coordinates.
TRect TkxFcConnection::ClientBounds() const {
  TRect r = FLineBounds;
  if (!FText.empty()) UnionRect(&r, &r, &FLabelRect);
  for (const TkxFcConnectionArrow* a : {FSourceArrow.get(), FDestArrow.get()})
    if (a->Shown()) {
      TRect ar = a->Rect();
      InflateRect(&ar, 3, 3);
      UnionRect(&r, &r, &ar);
    }
  OffsetRect(&r, -FChart->LeftEdge(), -FChart->TopEdge());
  return r;
}

void TkxFcConnection::Invalidate() {
  if (!FChart || FDisplay.size() < 2) return;
  FChart->MarkNeedsRepaint();
  // The arrows must match the current route before ClientBounds reads their rectangles.
  FSourceArrow->Recompute();
  FDestArrow->Recompute();
  if (!FChart->CanPaint()) return;
  TRect r = ClientBounds();
  if (FSelected) InflateRect(&r, 3, 3);
  InvalidateRect(FChart->Handle(), &r, FALSE);
}

void TkxFcConnection::MeasureLabel() {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FDisplayFont->Handle());
  RECT r{0, 0, 0, 0};
  // DT_CALCRECT measures without drawing, so a memory DC is enough. DT_NOPREFIX keeps ampersands
  // as ordinary characters.
  DrawTextA(dc, FText.c_str(), int(FText.size()), &r, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
  // The font has to be deselected before the DC is deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  const int w = r.right - r.left, h = r.bottom - r.top;
  // the centre ((left + right) div 2, (top + bottom) div 2) lies on the anchor
  FLabelRect.left = FLabelAnchor.x - w / 2;
  FLabelRect.top = FLabelAnchor.y - h / 2;
  FLabelRect.right = FLabelRect.left + w;
  FLabelRect.bottom = FLabelRect.top + h;
}

void TkxFcConnection::InvalidateLabel() {
  if (FText.empty() || !FChart || !FChart->CanPaint()) return;
  TRect r = FLabelRect;
  OffsetRect(&r, -FChart->LeftEdge(), -FChart->TopEdge());
  InvalidateRect(FChart->Handle(), &r, FALSE);
}

void TkxFcConnection::SetText(const AnsiString& Value) {
  if (Value == FText) return;
  // Repaints the old label's area while FText and FLabelRect still describe it; an emptied text
  // needs nothing further painted.
  InvalidateLabel();
  FText = Value;
  if (!FText.empty()) {
    MeasureLabel();
    InvalidateLabel();
  }
  Changed();
  if (FChart) FChart->UpdateExtent();
}

// Invalidates before and after measuring, since the label may shrink or grow.
void TkxFcConnection::TextLayoutChanged() {
  InvalidateLabel();
  if (!FText.empty()) MeasureLabel();
  InvalidateLabel();
  if (FChart) FChart->UpdateExtent();
}
