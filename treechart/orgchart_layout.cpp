// Organisation-chart geometry: node extents, slots and subtree depths (cached
// per node at full scale), placement, the chart's total size, the zoom to fit,
// scrolling and the hit test.
#include <algorithm>
#include <cstdlib>

#include "platform/win/messages.h"
#include "platform/win/system.h"
#include "treechart/orgchart.h"

// ---- logical axes ----

TPoint TkxCustomOrgChart::ClientToLogical(TPoint P) const {
  // On the logical axes x runs across siblings and y runs down the levels. A rotated chart swaps
  // the two, so layout, painting and hit testing work on one set of axes and convert at the edges.
  if (FRotated) std::swap(P.x, P.y);
  return P;
}

TRect TkxCustomOrgChart::ClientToLogical(const TRect& R) const {
  if (!FRotated) return R;
  return TRect{R.top, R.left, R.bottom, R.right};
}

// ---- zoom ----

int TkxCustomOrgChart::ScaleValue(int V) {
  // The product is taken in 64 bits before the division and the result is cut towards zero. With a
  // zoom of 600/1501 a width of 100 becomes 39. While FScaleSuspend is raised IsZoomed is false,
  // so V comes back at full scale.
  if (!IsZoomed()) return V;
  return int(std::int64_t(V) * FZoomNum / FZoomDen);
}

// The suspend counter is tested first, because measuring at full scale must not start a layout.
// Otherwise the zoom pair is brought up to date before it is compared.
bool TkxCustomOrgChart::IsZoomed() {
  if (FScaleSuspend != 0) return false;
  UpdateLayout();
  return FScaleSuspend == 0 && FZoomNum < FZoomDen;
}

void TkxCustomOrgChart::LayoutChanged() {
  // Repeated changes before the next layout cost nothing: the first one has already dropped the
  // cached hit and asked for a repaint. Setting the flag before EndEdit also makes a nested call
  // return here.
  if (FLayoutDirty) return;
  FLayoutDirty = true;
  FHitZones = 0;
  FHitNode = nullptr;
  Invalidate();
  EndEdit(true);
}

void TkxCustomOrgChart::UpdateLayout() {
  if (!FLayoutDirty) return;
  // Cleared before the measuring below, which leads back to UpdateLayout through the total sizes
  // and would otherwise recurse.
  FLayoutDirty = false;
  if (FScaleSuspend != 0) {
    UpdateScrollBars();
    return;
  }
  // The counter nests: TotalWidth and TotalHeight raise and lower it themselves, and this extra
  // step keeps their final ScaleValue from applying the old zoom. Both totals therefore arrive at
  // full scale.
  ++FScaleSuspend;
  const std::int64_t tw = TotalWidth(), th = TotalHeight();
  const std::int64_t cw = HandleAllocated() ? ClientWidth() : Width();
  const std::int64_t ch = HandleAllocated() ? ClientHeight() : Height();
  // Cross-multiplied form of ch / th < cw / tw, which picks the tighter direction without
  // division. A 1000 x 1500 chart in an 800 x 600 client gives 600000 < 1200000, so the height
  // decides and the zoom is 600/1501.
  if (ch * tw < cw * th) {
    FZoomNum = int(ch);
    // The extra 1 keeps the divisor above zero for an empty chart and makes the scaled total end
    // below the client size: 1500 * 600 / 1501 is 599, inside 600.
    FZoomDen = int(th + 1);
  } else {
    FZoomNum = int(cw);
    FZoomDen = int(tw + 1);
  }
  if (FZoomNum < 0) FZoomNum = 0;
  --FScaleSuspend;
}

// ---- extents ----

int TkxCustomOrgChart::GapAcross() { return ScaleValue(FRotated ? FIndentY : FIndentX); }
int TkxCustomOrgChart::GapDown() { return ScaleValue(FRotated ? FIndentX : FIndentY); }
int TkxCustomOrgChart::IndentX() { return GapAcross(); }
int TkxCustomOrgChart::IndentY() { return GapDown(); }

int TkxCustomOrgChart::LineWidth() { return IsZoomed() ? ScaleValue(FLineWidth) : FLineWidth; }

// A stored width of 0 means the chart's default width; NodeEffHeight treats the height the same
// way.
int TkxCustomOrgChart::NodeEffWidth(const TkxOcNode* N) {
  return ScaleValue(N->FWidth ? N->FWidth : FDefaultNodeWidth);
}

int TkxCustomOrgChart::NodeEffHeight(const TkxOcNode* N) {
  return ScaleValue(N->FHeight ? N->FHeight : FDefaultNodeHeight);
}

bool TkxCustomOrgChart::Has3DEdge(const TkxOcNode* N) const {
  return N->FShape == nsRectangle && FOptions.Contains(ocRect3D);
}

int TkxCustomOrgChart::ExtentA(const TkxOcNode* N) {
  const int v = (FRotated ? NodeEffHeight(N) : NodeEffWidth(N)) + (Has3DEdge(N) ? LineWidth() : 0);
  return Word(v);
}

int TkxCustomOrgChart::ExtentD(const TkxOcNode* N) {
  const int v = (FRotated ? NodeEffWidth(N) : NodeEffHeight(N)) + (Has3DEdge(N) ? LineWidth() : 0);
  return Word(v);
}

// A row is the gap above the box, the box itself and one line width. The root has no box, so its
// children start at the root's own position.
int TkxCustomOrgChart::RowDepth(const TkxOcNode* N) {
  if (N == FRoot) return 0;
  return ExtentD(N) + GapDown() + LineWidth();
}

// Works out the row extents below N that are not known yet, children before
// their parents, without recursion (a chain may be of any depth): a row's
// extent is Combine over its children's values (their slot widths or subtree
// depths), and a child whose own row is unknown is worked out first.
template <typename Cache, typename Value, typename Combine>
int TkxCustomOrgChart::RowExtent(TkxOcNode* N, Cache Field, Value Of, Combine Add) {
  // A collapsed or childless node has an extent of 0, and that is not stored. In the cache field 0
  // means unknown. Callers must have FScaleSuspend raised, or zoomed values would end up in a
  // cache meant for full scale.
  if (!N->FExpanded || !N->Count()) return 0;
  if (N->*Field) return N->*Field;
  struct Frame {
    TkxOcNode* Node;
    int Next;
    int Total;
  };
  std::vector<Frame> stack{{N, 0, 0}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.Next < f.Node->Count()) {
      TkxOcNode* c = f.Node->Items(f.Next);
      if (c->FExpanded && c->Count() && !(c->*Field)) {
        // The push may move the vector's storage, so f must not be used after it; the loop fetches
        // the top frame again.
        stack.push_back({c, 0, 0});
        continue;
      }
      // Of leads back into RowExtent for c, but c's row is cached or empty by now, so that call
      // returns at once and the nesting stays shallow.
      f.Total = Add(f.Total, (this->*Of)(c));
      ++f.Next;
      continue;
    }
    TkxOcNode* done = f.Node;
    // Stored before the parent adds this child, since Of(done) reads the field back.
    done->*Field = f.Total;
    stack.pop_back();
    if (!stack.empty()) {
      // The parent moves past the child here and not by another turn of the loop. If the child's
      // row came out as 0 it would still look unknown there and be pushed again without end.
      Frame& up = stack.back();
      up.Total = Add(up.Total, (this->*Of)(done));
      ++up.Next;
    }
  }
  return N->*Field;
}

int TkxCustomOrgChart::FullChildrenAcross(TkxOcNode* N) {
  return RowExtent(N, &TkxOcNode::FChildrenAcross, &TkxCustomOrgChart::FullSlotWidth,
                   [](int Sum, int V) { return Sum + V; });
}

// A slot is as wide as the node's box with its line and gap, or as its row of children if that is
// wider. With boxes of 100, a line of 1 and a gap of 20, a leaf takes 121 and a parent of three
// leaves takes 363.
int TkxCustomOrgChart::FullSlotWidth(TkxOcNode* N) {
  return std::max(ExtentA(N) + LineWidth() + GapAcross(), FullChildrenAcross(N));
}

int TkxCustomOrgChart::FullChildrenDown(TkxOcNode* N) {
  return RowExtent(N, &TkxOcNode::FChildrenDown, &TkxCustomOrgChart::FullSubtreeDepth,
                   [](int Most, int V) { return std::max(Most, V); });
}

// Each level adds its own box, line and gap to the deepest subtree below it, so the row's Combine
// takes a maximum here where the widths take a sum.
int TkxCustomOrgChart::FullSubtreeDepth(TkxOcNode* N) {
  return ExtentD(N) + LineWidth() + GapDown() + FullChildrenDown(N);
}

// Measures at full scale and scales the finished sum once, so the node caches stay valid when the
// zoom changes. The counter is lowered on an exception too; left raised, it would keep the zoom
// switched off.
int TkxCustomOrgChart::SlotWidth(TkxOcNode* N) {
  ++FScaleSuspend;
  int v;
  try {
    v = FullSlotWidth(N);
  } catch (...) {
    --FScaleSuspend;
    throw;
  }
  --FScaleSuspend;
  return ScaleValue(v);
}

int TkxCustomOrgChart::SubtreeDepth(TkxOcNode* N) {
  ++FScaleSuspend;
  const int v = FullSubtreeDepth(N);
  --FScaleSuspend;
  return ScaleValue(v);
}

int TkxCustomOrgChart::ChildrenAcross(TkxOcNode* N) {
  ++FScaleSuspend;
  const int v = FullChildrenAcross(N);
  --FScaleSuspend;
  return ScaleValue(v);
}

int TkxCustomOrgChart::ChildrenDown(TkxOcNode* N) {
  ++FScaleSuspend;
  const int v = FullChildrenDown(N);
  --FScaleSuspend;
  return ScaleValue(v);
}

// Rotated, the levels run along the client's width, so the depth of the tree gives the width. The
// extra 6 leaves room for the part of an expand button that reaches below the last row, the same 6
// that HitWalk allows.
int TkxCustomOrgChart::TotalWidth() {
  ++FScaleSuspend;
  const int v = FRotated ? FullChildrenDown(FRoot) + 6 : FullChildrenAcross(FRoot);
  --FScaleSuspend;
  return ScaleValue(v);
}

int TkxCustomOrgChart::TotalHeight() {
  ++FScaleSuspend;
  const int v = FRotated ? FullChildrenAcross(FRoot) : FullChildrenDown(FRoot) + 6;
  --FScaleSuspend;
  return ScaleValue(v);
}

// Offset of the row of children within the parent's slot. It matters when the box is wider than
// the row: a slot of 200 and a row of 120 give 0, 80 or 40 for left, right and centre.
int TkxCustomOrgChart::ChildOffset(TkxOcNode* N, int SlotW) {
  const int row = ChildrenAcross(N);
  switch (N->FChildAlign) {
    case oaLeft: return 0;
    case oaRight: return SlotW - row;
    default: return (SlotW - row) / 2;
  }
}

// The box is placed in the slot with its line width included. For a slot of 121 and a box of 101
// the centred offset is 10, and right alignment gives 20.
int TkxCustomOrgChart::BoxOffset(const TkxOcNode* N, int SlotW) {
  const int box = ExtentA(N) + LineWidth();
  switch (N->FChildAlign) {
    case oaLeft: return 0;
    case oaRight: return SlotW - box;
    default: return (SlotW - box) / 2;
  }
}

bool TkxCustomOrgChart::NodeSlot(const TkxOcNode* N, int& X, int& Y) {
  // Fails for null, for a node of another chart and for one whose parents do not lead up to the
  // root; X and Y are then left as they were.
  if (!N || N->FOwner != this) return false;
  // From the root down the node's ancestors, without recursion.
  std::vector<const TkxOcNode*> path;
  for (const TkxOcNode* n = N; n != FRoot; n = n->FParent) {
    if (!n->FParent) return false;
    path.push_back(n);
  }
  // Starting from the negated scroll position makes the result relative to the client area, though
  // still on logical axes. For the root the path is empty and this origin is the answer.
  const TPoint o = ClientToLogical(TPoint{-FLeftEdge, -FTopEdge});
  int x = o.x, y = o.y;
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    TkxOcNode* p = (*it)->FParent;
    x += ChildOffset(p, SlotWidth(p));
    // Slots of the earlier siblings are added one by one after scaling, as PositionPass and
    // HitWalk do. Scaling their sum instead would round differently and shift the result against
    // what is painted.
    for (int i = 0; i < (*it)->FIndex; ++i) x += SlotWidth(p->Items(i));
    y += RowDepth(p);
  }
  X = x;
  Y = y;
  return true;
}

// Under zoom an expanded node loses its button while a collapsed one keeps it. Painting, clipping
// and hit testing all ask this method, so they agree on whether a button is there.
bool TkxCustomOrgChart::ShowsButton(TkxOcNode* N) {
  return FOptions.Contains(ocButtons) && N->Count() > 0 && !(IsZoomed() && N->FExpanded);
}

// ---- scrolling ----

int TkxCustomOrgChart::LeftEdge() {
  if (FScaleSuspend != 0) UpdateLayout();
  return FLeftEdge;
}

int TkxCustomOrgChart::TopEdge() {
  if (FScaleSuspend != 0) UpdateLayout();
  return FTopEdge;
}

void TkxCustomOrgChart::SetLeftEdge(int Value) {
  if (Value != LeftEdge()) ScrollTo(Value, FTopEdge);
}

void TkxCustomOrgChart::SetTopEdge(int Value) {
  if (Value != TopEdge()) ScrollTo(FLeftEdge, Value);
}

void TkxCustomOrgChart::ScrollTo(int X, int Y) {
  const int cw = HandleAllocated() ? ClientWidth() : Width();
  const int ch = HandleAllocated() ? ClientHeight() : Height();
  // The lower bound is applied last, so a chart smaller than the client stays at 0. A total of 500
  // in a client of 800 gives an upper limit of -300, which then becomes 0.
  X = std::max(0, std::min(X, TotalWidth() - cw));
  Y = std::max(0, std::min(Y, TotalHeight() - ch));
  if (X == FLeftEdge && Y == FTopEdge) return;
  const int oldX = FLeftEdge, oldY = FTopEdge;
  FLeftEdge = X;
  FTopEdge = Y;
  if (HandleAllocated()) {
    // Scrolling right by 16 moves the existing pixels by -16; Windows invalidates the uncovered
    // strip, so just that part needs painting.
    ScrollWindow(Handle(), oldX - X, oldY - Y, nullptr, nullptr);
    // The focus frame's dots follow the client area, not the node: moved by
    // an odd distance they would be out of step.
    if (FSelected && FOptions.Contains(ocFocus)) InvalidateNode(FSelected);
    if (oldX != X) SetScrollPos(Handle(), SB_HORZ, X, TRUE);
    if (oldY != Y) SetScrollPos(Handle(), SB_VERT, Y, TRUE);
  }
}

void TkxCustomOrgChart::UpdateScrollBars() {
  if (!HandleAllocated()) return;
  // The positions are read before the new ranges are set, because Windows may move a thumb that no
  // longer fits. ScrollTo then clamps them to the new totals and moves the view along.
  const int h = GetScrollPos(Handle(), SB_HORZ), v = GetScrollPos(Handle(), SB_VERT);
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE;
  si.nMin = 0;
  si.nMax = TotalWidth();
  si.nPage = UINT(std::max(0, ClientWidth()));
  SetScrollInfo(Handle(), SB_HORZ, &si, TRUE);
  si.nMax = TotalHeight();
  si.nPage = UINT(std::max(0, ClientHeight()));
  SetScrollInfo(Handle(), SB_VERT, &si, TRUE);
  ScrollTo(h, v);
}

void TkxCustomOrgChart::ScrollMessage(int Bar, TMessage& Message) {
  const bool horz = Bar == SB_HORZ;
  const int client = horz ? ClientWidth() : ClientHeight();
  const int total = horz ? TotalWidth() : TotalHeight();
  int pos = horz ? LeftEdge() : TopEdge();
  // One switch serves both bars, since the horizontal codes have the same values as the vertical
  // ones. Paging keeps 16 pixels of the old view, and ScrollTo clamps whatever position comes out.
  switch (Message.WParamLo()) {
    case SB_LINEUP: pos -= 16; break;
    case SB_LINEDOWN: pos += 16; break;
    case SB_PAGEUP: pos -= client - 16; break;
    case SB_PAGEDOWN: pos += client - 16; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      // The message itself carries just 16 bits of thumb position, so the full value is fetched
      // from the scroll bar to reach the far end of large charts.
      SCROLLINFO si{};
      si.cbSize = sizeof(si);
      si.fMask = SIF_TRACKPOS;
      GetScrollInfo(Handle(), Bar, &si);
      pos = si.nTrackPos;
      break;
    }
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = total - client; break;
    default: return;
  }
  if (horz) ScrollTo(pos, FTopEdge);
  else ScrollTo(FLeftEdge, pos);
}

void TkxCustomOrgChart::WMHScroll2(TMessage& Message) { ScrollMessage(SB_HORZ, Message); }
void TkxCustomOrgChart::WMVScroll2(TMessage& Message) { ScrollMessage(SB_VERT, Message); }

void TkxCustomOrgChart::WMEraseBkgnd2(TWMEraseBkgnd& Message) {
  UpdateLayout();
  // A result of 1 tells Windows the background is done. DrawFrame fills it during painting, which
  // avoids a flash of empty background.
  Message.Result = 1;
}

void TkxCustomOrgChart::WMSize2(TWMSize& Message) {
  if (Message.SizeType() == SIZE_RESTORED || Message.SizeType() == SIZE_MAXIMIZED) {
    EndEdit(false);
    // The zoom state is read before the base class handles the new size, so that a change from
    // zoomed to unzoomed is also noticed and repainted below.
    const bool wasZoomed = IsZoomed();
    TCustomControl::Dispatch(Message);
    FLayoutDirty = true;
    FHitZones = 0;
    UpdateLayout();
    if (wasZoomed || IsZoomed() || FZoom) Invalidate();
    return;
  }
  TCustomControl::Dispatch(Message);
}

// ---- hit testing ----

TkxOcNode* TkxCustomOrgChart::NodeAt(int X, int Y) {
  // The last hit is kept for its point, and zones of 0 mean there is none. NodeAt and HitZonesAt
  // for the same point thus share one walk.
  if (FHitZones == 0 || X != FHitX || Y != FHitY) HitTest(X, Y);
  return FHitNode;
}

TkxOcHitZones TkxCustomOrgChart::HitZonesAt(int X, int Y) {
  if (FHitZones == 0 || X != FHitX || Y != FHitY) HitTest(X, Y);
  return FHitZones;
}

void TkxCustomOrgChart::HitTest(int X, int Y) {
  FHitNode = nullptr;
  FHitZones = 0;
  FHitX = X;
  FHitY = Y;
  UpdateLayout();
  const TPoint l = ClientToLogical(TPoint{X, Y});
  int x = 0, y = 0;
  NodeSlot(FRoot, x, y);
  HitWalk(FRoot, x, y, l);
  if (!FHitNode) FHitZones = hzNowhere;
}

bool TkxCustomOrgChart::HitWalk(TkxOcNode* N, int X, int Y, TPoint L) {
  // Slots of siblings do not overlap: the walk goes down the one child whose
  // slot holds the point across, without recursion.
  for (;;) {
    const int sw = SlotWidth(N);
    const int right = X + sw;
    const int bottom = Y + RowDepth(N);
    if (L.x < X || L.x >= right) return false;
    // A row is searched 6 pixels past its bottom, because the lower part of the button hangs out
    // there. The gap above the box belongs to the node as well and is reported as hzAbove.
    if (N != FRoot && Y <= L.y && L.y < bottom + 6) {
      FHitNode = N;
      TkxOcHitZones z = 0;
      const int a = ExtentA(N), lw = LineWidth();
      TRect box{X + BoxOffset(N, sw), Y + GapDown(), 0, bottom};
      box.right = box.left + a + lw;
      if (L.y < box.top) z |= hzAbove;
      if (L.x < box.left) z |= hzLeft;
      if (L.x > box.right) z |= hzRight;
      if (z == 0) {
        if (L.y < box.bottom) {
          z = hzOnBox;
          if (Has3DEdge(N)) box.bottom -= lw;
          if (ShapeContains(N, box, L)) z |= hzOnShape;
        }
        const int mid = box.left + a / 2;
        // The button covers 11 columns around the middle of the box: with the box at 50 and an
        // extent of 100, columns 95 to 105. These are fixed pixels, as in DrawButton, and do not
        // follow the zoom.
        if (ShowsButton(N) && L.x >= mid - 5 && L.x < mid + 6 && L.y >= box.bottom - 6) z |= hzOnButton;
      }
      FHitZones = z;
      // In the 6 pixel strip below the row just the button counts. Other points there are given up
      // again, so the walk can go on to the children whose row starts at bottom.
      if (L.y >= bottom && !(z & hzOnButton)) {
        FHitNode = nullptr;
        FHitZones = 0;
      }
    }
    if (FHitNode) return true;
    if (N != FRoot && !N->FExpanded) {
      // Below a collapsed node, a strip as deep as its own box is still reported for that node, as
      // hzBelowCollapsed.
      if (bottom <= L.y && L.y <= bottom + ExtentD(N)) {
        FHitNode = N;
        FHitZones = hzBelowCollapsed;
        return true;
      }
      return false;
    }
    int cx = X + ChildOffset(N, sw);
    TkxOcNode* next = nullptr;
    for (int i = 0; i < N->Count() && !next; ++i) {
      TkxOcNode* c = N->Items(i);
      const int w = SlotWidth(c);
      if (L.x >= cx && L.x < cx + w) next = c;
      else cx += w;
    }
    if (!next) return false;
    N = next;
    X = cx;
    Y = bottom;
  }
}

bool TkxCustomOrgChart::ShapeContains(TkxOcNode* N, const TRect& Box, TPoint L) {
  switch (N->FShape) {
    case nsRoundedRectangle: {
      // The radius is a quarter of the shorter side, matching the corner diameter of half that
      // side in FinishNode. The two crossing bars are tested first, then the corner circle: at 80
      // x 40, r is 10, so (3,3) is inside with 98 <= 100 and (2,2) outside with 128.
      const int r = std::min(NodeEffWidth(N), NodeEffHeight(N)) / 4;
      if ((L.x >= Box.left + r && L.x < Box.right - r && L.y >= Box.top && L.y < Box.bottom) ||
          (L.x >= Box.left && L.x < Box.right && L.y >= Box.top + r && L.y < Box.bottom - r))
        return true;
      const int cx = L.x < (Box.left + Box.right) / 2 ? Box.left + r : Box.right - r;
      const int cy = L.y < (Box.top + Box.bottom) / 2 ? Box.top + r : Box.bottom - r;
      const std::int64_t dx = L.x - cx, dy = L.y - cy;
      return dx * dx + dy * dy <= std::int64_t(r) * r;
    }
    case nsEllipse: {
      const std::int64_t a = (Box.right - Box.left) / 2, b = (Box.bottom - Box.top) / 2;
      if (a <= 0 || b <= 0) return false;
      std::int64_t dx = L.x - (Box.left + a), dy = L.y - (Box.top + b);
      // The shorter half axis is stretched to the longer, turning the ellipse into a circle. With
      // a = 50 and b = 25, the offset (30,20) becomes (30,40), and 900 + 1600 = 2500 lies just on
      // the edge.
      if (a > b) dy = dy * a / b;
      else if (b > a) dx = dx * b / a;
      const std::int64_t m = std::max(a, b);
      return dx * dx + dy * dy <= m * m;
    }
    case nsDiamond: {
      const std::int64_t a = (Box.right - Box.left) / 2, b = (Box.bottom - Box.top) / 2;
      const std::int64_t dx = std::llabs(L.x - (Box.left + a)), dy = std::llabs(L.y - (Box.top + b));
      // This is dx / a + dy / b <= 1 multiplied by a * b, so no division rounds. With a = 50 and b
      // = 25, the offset (20,15) gives 500 + 750 = 1250, exactly on the edge.
      return dx * b + dy * a <= a * b;
    }
    default: return true;
  }
}

// ---- node rectangles ----

TRect TkxOcNode::DisplayRect() const {
  // The root, a hidden node and a node without a chart get this empty rectangle, which TextRect
  // tests for.
  TRect r{0, 0, 0, 0};
  if (!FOwner || !IsVisible() || this == FOwner->Root()) return r;
  TkxCustomOrgChart* c = FOwner;
  c->UpdateLayout();
  int x = 0, y = 0;
  if (!c->NodeSlot(this, x, y)) return r;
  // Measuring fills the extent caches in the node, so the const has to be cast away although the
  // tree itself does not change.
  TkxOcNode* self = const_cast<TkxOcNode*>(this);
  const int sw = c->SlotWidth(self);
  r.left = x + c->BoxOffset(this, sw);
  r.right = r.left + c->ExtentA(this) + c->LineWidth();
  // The top includes the gap above the box; TextRectFrom takes it off again and relies on it being
  // there.
  r.top = y;
  r.bottom = y + c->RowDepth(this);
  return c->LogicalToClient(r);
}

TRect TkxOcNode::TextRect() const {
  TRect r = DisplayRect();
  if (IsRectEmpty(&r) || !FOwner) return r;
  return FOwner->TextRectFrom(this, r);
}

TRect TkxCustomOrgChart::TextRectFrom(const TkxOcNode* N, TRect R) {
  const int w = NodeEffWidth(N), h = NodeEffHeight(N), lw = LineWidth();
  int a = 0, b = 0;
  switch (N->FShape) {
    case nsRoundedRectangle: a = b = (std::min(w, h) / 2) * 3 / 20; break;
    case nsEllipse:
      // 3/20 is just over (1 - 1/sqrt(2)) / 2, about 0.146, the inset at which a rectangle fits
      // inside an ellipse. A 200 x 100 node gives 30 and 15. The rounded corners use the same
      // share of their diameter, and a quarter does the job for a diamond.
      a = w * 3 / 20;
      b = h * 3 / 20;
      break;
    case nsDiamond:
      a = w / 4;
      b = h / 4;
      break;
    default: break;
  }
  a += lw / 2 + 1;
  b += lw / 2 + 1;
  R.left += a;
  R.right -= a;
  R.top += b;
  R.bottom -= b;
  // R is in client coordinates, where the gap towards the parent lies on the left in a rotated
  // chart and on top otherwise.
  if (FRotated) R.left += GapDown();
  else R.top += GapDown();
  return R;
}
