// The Slanted and OneNote styles: tabs are polygons (slanted or cut corners,
// or notebook dividers), shaded with gradients; slanted neighbours overlap.
// Outlines are written for a tab standing on the page at the top, relative to
// its left edge L and bottom B, and turned to the tab's side.
#include <algorithm>

#include "framework/uxoffice11.h"
#include "pagecontrol/uxpcpainters.h"
#include "pagecontrol/uxpcutils.h"

namespace {

// Measures, clips, hit-tests and paints the tabs of two painters, where the OneNote one supplies
// its own region, outline, base and indents. The metric methods turn slant kind, positions and
// rotation into widths, indents and a tab interval that goes negative for slants. DrawTabs sets
// the painting order: the main tab, then the other tabs row by row from the page outwards.
// DrawTabBody paints a single tab as outline, clipped fill, then base. In the slanted painter
// GetOutline feeds both the drawn line and the region, so hit-testing follows the painted shape.
int CountSides(TuxTabSlantPositions S) { return (S.Contains(spLeft) ? 1 : 0) + (S.Contains(spRight) ? 1 : 0); }

// Along and across extents of a tab rectangle for its side.
void Extents(const TRect& R, TuxTabPosition Side, int& W, int& H) {
  // W is measured along the row and H across it, whatever the side. A left tab 20 wide and 80 high
  // gives W = 80 and H = 20, so outline code can treat it as a top tab.
  const bool Horizontal = Side == tpTop || Side == tpBottom;
  W = Horizontal ? R.Width() : R.Height();
  H = Horizontal ? R.Height() : R.Width();
}

}  // namespace

PV_PC_PAINTER_CLASS_OBJECT(TuxPCSlantedPainter)
PV_PC_PAINTER_CLASS_OBJECT(TuxPCOneNotePainter)

// ---------------------------------------------------------------------------
// metrics

TuxTabPosition TuxPCSlantedPainter::TabSide(int VisibleIndex) {
  // The metric methods pass -1 when they mean no particular tab; that, or an index past the end,
  // falls back to the side of the whole control.
  if (VisibleIndex >= 0 && VisibleIndex < FOwnerControl->VisibleTabs()->Count()) return VisibleTab(VisibleIndex)->Side();
  return FOwnerControl->TabPosition();
}

int TuxPCSlantedPainter::GetSlantSize() {
  // A slant runs at 45 degrees, so its width is the tab height less one: 19 for a tab 20 high. The
  // 6 for cut corners must stay equal to the 6 that GetOutline cuts off.
  return FOwnerControl->TabSlants()->Kind() == skSlant ? CalculateTabHeight() - 1 : 6;
}

int TuxPCSlantedPainter::GetSlantedMinTabWidth() {
  if (FOwnerControl->Rotate()) return 0;
  const TuxTabSlants* T = FOwnerControl->TabSlants();
  const int N = CountSides(T->Positions());
  if (N == 0) return 8;
  const int S = GetSlantSize();
  // With a height of 20 and both sides slanted this is 19 * 2 - 4 + 8 = 42. GetOutline then has
  // its top edge run from x = 19 to x = 22, so the two slopes don't cross.
  if (T->Kind() == skSlant) return S * N - 2 * N + 8;
  return S * N + GetFrameWidth() * (2 - N) + 4;
}

TuxTabSlantPositions TuxPCSlantedPainter::GetSlantedSides() {
  const TuxTabSlants* T = FOwnerControl->TabSlants();
  // Empty for cut corners and for rotated tabs, which get upright sides. The interval, the row
  // edge lines and the base corners rely on this to tell real slopes from mere positions.
  return T->Kind() == skSlant && !FOwnerControl->Rotate() ? T->Positions() : TuxTabSlantPositions();
}

void TuxPCSlantedPainter::GetBorderedImageSize(TSize& Size) {
  Size = GetImageSize();
  const int B = 2 * FOwnerControl->ImageBorder();
  // An extent of zero stays zero, so a control without images reserves no room for the image
  // border.
  if (Size.cx > 0) Size.cx += B;
  if (Size.cy > 0) Size.cy += B;
}

int TuxPCSlantedPainter::GetTabNonTextWidth(int VisibleIndex) {
  TuxPCPair P;
  GetTextIndents(VisibleIndex, P);
  int W = P.First + P.Second;
  // Index -1 and rotated tabs reserve the image width as soon as the control has images, even if
  // the tab itself shows none. CalculateTabWidth adds the image-text distance under the matching
  // condition, so the two must change together.
  if (HasImages() && (VisibleIndex == -1 || TabHasImage(VisibleIndex) || FOwnerControl->Rotate())) {
    TSize S;
    GetBorderedImageSize(S);
    W += S.cx;
  }
  return std::max(W, GetSlantedMinTabWidth());
}

int TuxPCSlantedPainter::CalculateTabWidth(TuxTab* Tab) {
  if (!Tab->Visible()) return 0;
  // A fixed width wins over everything below, including the minimum that keeps the slopes apart.
  if (FOwnerControl->TabWidth() > 0) return FOwnerControl->TabWidth();
  const int V = Tab->VisibleIndex();
  int W = GetTabNonTextWidth(V);
  if (!Tab->Caption().empty()) {
    W += FOwnerControl->MeasureCaption(Tab);
    if (TabHasImage(V) || (HasImages() && FOwnerControl->Rotate())) W += GetImageTextDistance(V);
  }
  return std::max(W, GetMinTabWidth(V));
}

int TuxPCSlantedPainter::GetTabContentHeight() {
  TRect F, C;
  GetTabFrameIndents(-1, F);
  GetTabContentIndents(-1, C);
  TSize S;
  GetBorderedImageSize(S);
  // Text and image have separate indents, and the taller sum wins. Unrotated, text 13 high needs
  // 13 + 5 + 1 = 19, while an image 16 high without border needs 16 + 4 + 1 = 21, so the result is
  // 21.
  return std::max(GetMaxTextHeight() + F.top + F.bottom, S.cy + C.top + C.bottom);
}

void TuxPCSlantedPainter::GetTabContentIndents(int, TRect& R) {
  const TuxTabSlants* T = FOwnerControl->TabSlants();
  if (!FOwnerControl->Rotate())
    R = pcRect(0, 4, 0, 1);
  else if (T->Kind() == skCutCorner && !T->Positions().Empty())
    R = pcRect(0, 3, 0, 3);
  else
    R = pcRect(0, 2, 0, 2);
}

void TuxPCSlantedPainter::GetTabFrameIndents(int, TRect& R) {
  R = FOwnerControl->Rotate() ? pcRect(0, 4, 0, 2) : pcRect(0, 5, 0, 1);
}

void TuxPCSlantedPainter::GetTextIndents(int VisibleIndex, TuxPCPair& Pair) {
  const TuxTabSlants* T = FOwnerControl->TabSlants();
  const int Direction = FOwnerControl->TextDirection();
  if (!FOwnerControl->Rotate()) {
    const int S = GetSlantSize();
    // Text must clear the whole slope or cut corner on a side that has one; a plain side needs
    // only 3. With a height of 20 and only the left side slanted the pair is 19 and 3.
    Pair = {T->Positions().Contains(spLeft) ? S : 3, T->Positions().Contains(spRight) ? S : 3};
    if (Direction == 2) std::swap(Pair.First, Pair.Second);
    return;
  }
  Pair = {2, T->Kind() == skCutCorner && !T->Positions().Empty() ? 7 : 6};
  const TuxTabPosition Side = TabSide(VisibleIndex);
  // The pair is built for a right-hand tab and exchanged by side and text direction. A top tab
  // with direction 1 keeps 2 and 6, a bottom tab with direction 1 gets 6 and 2, and a left tab is
  // exchanged whatever the direction.
  if ((Side == tpTop && Direction == 2) || (Side == tpBottom && Direction == 1) || Side == tpLeft)
    std::swap(Pair.First, Pair.Second);
}

void TuxPCOneNotePainter::GetTextIndents(int, TuxPCPair& Pair) {
  // The positions are not consulted, because this shape has its long slope at the start of the tab
  // in any case; the other end gets a fixed 4.
  Pair = {GetSlantSize(), 4};
  if (FOwnerControl->TextDirection() == 2) std::swap(Pair.First, Pair.Second);
}

// Unturned: the layout exchanges the two for rotated tabs.
void TuxPCSlantedPainter::GetTabsInterval(TPoint& Interval) {
  const int N = CountSides(GetSlantedSides());
  // Each slanted side pulls neighbours together by half a slope. The halving is done in integers
  // before multiplying: size 19 with two sides gives -(19 / 2) * 2 = -18. Without slopes the tabs
  // stand 1 apart. The -3 makes rows overlap, and DrawRowEdgeLines trims the same 3 off a row's
  // outer side.
  Interval = pcPoint(N == 0 ? 1 : -(GetSlantSize() / 2) * N, -3);
}

void TuxPCSlantedPainter::GetTabsAreaIndents(TRect& R) {
  R = TRect{};
  const TuxTabSlantPositions S = GetSlantedSides();
  const int Start = S.Contains(spLeft) ? 1 : 0, End = S.Contains(spRight) ? 1 : 0;
  if (FOwnerControl->IsHorizontalRow()) {
    R.left = Start;
    R.right = End;
  } else {
    // Tabs on the sides count from the bottom up, so the left slant belongs to the bottom end and
    // the right slant to the top. DrawRowEdgeLines uses the same order.
    R.bottom = Start;
    R.top = End;
  }
}

void TuxPCOneNotePainter::GetTabsAreaIndents(TRect& R) {
  R = TurnIndents(pcRect(4, 0, 4, 0), FOwnerControl->TabPosition());
}

TColor TuxPCSlantedPainter::GetTabColor(int VisibleIndex) {
  if (VisibleTab(VisibleIndex)->Highlighted()) return HighlightColor();
  const TColor C = GetTabBaseColor(VisibleIndex);
  // clDefault stands for "no colour of its own" and has to be resolved here, since callers go on
  // to mix, lighten and scale the result.
  return C == clDefault ? FOwnerControl->Color() : C;
}

void TuxPCSlantedPainter::GetDisplayIndents(TRect& R) {
  TuxPCStandardPainter::GetDisplayIndents(R);
  if (HasFrame() || FOwnerControl->HideTabs() || FOwnerControl->RowCount() == 0) return;
  // Without a frame, the row edge line and the main tab's base still take one pixel between tabs
  // and page, so the display area gives way by 1. The opposite side needs it only when rows stand
  // there too.
  R.top += 1;
  if (FControlInfo->HasOppositeRows()) R.bottom += 1;
}

void TuxPCSlantedPainter::GetTabGradientColors(int VisibleIndex, TColor& C1, TColor& C2) {
  const TColor C = GetTabColor(VisibleIndex);
  if (VisibleTab(VisibleIndex)->IsHot()) {
    // A hot tab ends in its own colour. FillTabGradient depends on this when it joins a hot main
    // tab to its base, which is painted in that plain colour.
    C1 = LightenColor(C, 20);
    C2 = C;
  } else {
    C1 = LightenColor(C, 13);
    C2 = ScaleColor(C, 90);
  }
}

// ---------------------------------------------------------------------------
// outlines and regions

void TuxPCSlantedPainter::GetOutline(const TRect& R, TuxTabPosition Side, TPoints& Points, TLinePositions& Tags) {
  const TuxTabSlants* T = FOwnerControl->TabSlants();
  const bool Slant = T->Kind() == skSlant;
  const bool Rotated = FOwnerControl->Rotate();
  const bool WithPositions = !T->Positions().Empty();
  int W, H;
  Extents(R, Side, W, H);
  const int L = R.left, B = R.bottom;
  Points.clear();
  Tags.clear();
  // The outline starts at the left foot, climbs, crosses the top and comes down to the right foot;
  // the base stays open. Each tag names one segment, so this first part adds one tag fewer than
  // points. For a height of 20 the slant goes from (L, B - 1) to (L + 19, B - 20). A rotated slant
  // skips this branch and ends up with the small 2-pixel corners.
  if (T->Positions().Contains(spLeft) && !(Rotated && Slant)) {
    if (Slant)
      AppendFigurePoints(Points, Tags, {pcPoint(L, B - 1), pcPoint(L + H - 1, B - H)}, {lpLT});
    else
      AppendFigurePoints(Points, Tags, {pcPoint(L, B - 1), pcPoint(L, B + 6 - H), pcPoint(L + 6, B - H)}, {lpL, lpLT});
  } else if (!Slant && WithPositions) {
    // When only the other corner is cut, this one is left square instead of getting the 2-pixel
    // corner.
    AppendFigurePoints(Points, Tags, {pcPoint(L, B - 1), pcPoint(L, B - H)}, {lpL});
  } else {
    AppendFigurePoints(Points, Tags, {pcPoint(L, B - 1), pcPoint(L, B + 2 - H), pcPoint(L + 2, B - H)}, {lpL, lpLT});
  }
  // Here there are as many tags as points: the leading lpT names the segment that joins the last
  // point of the left part to the first of this one. With W = 80 and H = 20 the right slant goes
  // from (L + 60, B - 20) to (L + 79, B - 1).
  if (T->Positions().Contains(spRight) && !(Rotated && Slant)) {
    if (Slant)
      AppendFigurePoints(Points, Tags, {pcPoint(L + W - H, B - H), pcPoint(L + W - 1, B - 1)}, {lpT, lpRT});
    else
      AppendFigurePoints(Points, Tags,
                         {pcPoint(L + W - 7, B - H), pcPoint(L + W - 1, B + 6 - H), pcPoint(L + W - 1, B - 1)},
                         {lpT, lpRT, lpR});
  } else if (!Slant && WithPositions) {
    AppendFigurePoints(Points, Tags, {pcPoint(L + W - 1, B - H), pcPoint(L + W - 1, B - 1)}, {lpT, lpR});
  } else {
    AppendFigurePoints(Points, Tags,
                       {pcPoint(L + W - 3, B - H), pcPoint(L + W - 1, B + 2 - H), pcPoint(L + W - 1, B - 1)},
                       {lpT, lpRT, lpR});
  }
}

TuxRegion* TuxPCSlantedPainter::GetTabRegion(int VisibleIndex, bool Inner) {
  TuxTab* T = VisibleTab(VisibleIndex);
  // The shape is built from the full rectangle, so a partly scrolled tab keeps its true slopes;
  // GetTabClipRegion does the cutting to the visible part.
  const TRect R = T->FullRect();
  TPoints Points;
  TLinePositions Tags;
  GetOutline(R, T->Side(), Points, Tags);
  return CreateTabFigureRegion(R, Points, Tags, Inner, T->Side());
}

void TuxPCSlantedPainter::DrawTabOutline(int VisibleIndex, const TRect& R) {
  TuxTab* T = VisibleTab(VisibleIndex);
  TPoints Points;
  TLinePositions Tags;
  GetOutline(R, T->Side(), Points, Tags);
  DrawRotatedPolyline(R, Points, GetSlantedBorderColor(), uxPCRotationKind(T->Side()));
}

TuxRegion* TuxPCSlantedPainter::GetTabClipRegion(int VisibleIndex) {
  TuxTab* T = VisibleTab(VisibleIndex);
  const TRect V = T->VisibleRect();
  // The caller owns the region that is returned; IsPointInTab, for one, holds it in a unique_ptr.
  TuxRegion* R = GetTabRegion(VisibleIndex, false);
  R->Combine(new TuxRegion(V), rcoIntersect, true);
  if (T->IsMain() && !pcIsEmpty(V)) {
    auto* Strip = new TuxRegion(uxPCTowardsPage(V, T->Side(), 1));
    // Taking V away leaves just the one-pixel strip beyond the tab on the page side. That is where
    // DrawMainTabBase paints, so without the strip the base would fall outside the main tab's
    // region.
    Strip->Combine(new TuxRegion(V), rcoDifference, true);
    R->Combine(Strip, rcoUnion, true);
  }
  return R;
}

bool TuxPCSlantedPainter::IsPointInTab(int VisibleIndex, int X, int Y) {
  std::unique_ptr<TuxRegion> Own(GetTabClipRegion(VisibleIndex));
  if (!Own->PtInRegion(X, Y)) return false;
  int First, Last;
  FOwnerControl->GetShownRange(First, Last);
  // Regions of slanted neighbours overlap, so a point can lie in two tabs. If the next shown tab
  // is the main one, the shared part counts as its own.
  const int Next = VisibleIndex + 1;
  if (Next <= Last && VisibleTab(Next)->IsMain()) {
    // The main tab covers its neighbour.
    std::unique_ptr<TuxRegion> Main(GetTabClipRegion(Next));
    if (Main->PtInRegion(X, Y)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// drawing

void TuxPCSlantedPainter::DrawFrame() {
  Canvas()->FrameRect(pcInflate(GetDisplayRect(), 1, 1), GetSlantedBorderColor());
}

void TuxPCSlantedPainter::DrawHotBand(int VisibleIndex) {
  TuxTab* T = VisibleTab(VisibleIndex);
  if (!T->IsHot() && !T->IsMain()) return;
  const TRect R = T->FullRect();
  // The band lies along the outer edge, away from the page, and its ends are cut to the slopes by
  // the inner region that DrawTabBody has set as clip.
  const int D = GetFrameWidth() + 3;
  TRect Band;
  switch (T->Side()) {
    case tpTop: Band = pcRect(R.left, R.top, R.right, R.top + D); break;
    case tpBottom: Band = pcRect(R.left, R.bottom - D, R.right, R.bottom); break;
    case tpLeft: Band = pcRect(R.left, R.top, R.left + D, R.bottom); break;
    default: Band = pcRect(R.right - D, R.top, R.right, R.bottom); break;
  }
  Canvas()->Brush()->SetStyle(bsSolid);
  Canvas()->FillRect(Band, clHighlight);
  // The gradient fill that follows covers the whole tab rectangle, so the band must leave the clip
  // region first or it would be painted over. DrawTabBody's restore brings the area back.
  Canvas()->ExcludeClipRect(Band);
}

void TuxPCSlantedPainter::FillTabGradient(TuxCanvas* ACanvas, const TRect& R, bool Swap, bool Horizontal,
                                          int VisibleIndex) {
  TuxTab* T = VisibleTab(VisibleIndex);
  const bool Hot = T->IsHot() && HighlightsHotTab();
  // A main tab that isn't highlighted as hot is filled flat, matching the strip in DrawMainTabBase
  // so that tab and page run together.
  if (!Hot && T->IsMain()) {
    ACanvas->Brush()->SetStyle(bsSolid);
    ACanvas->FillRect(R, GetTabColor(VisibleIndex));
    return;
  }
  TColor C1, C2;
  if (FOwnerControl->Options().Contains(pcoGradient))
    GetTabGradientColors(VisibleIndex, C1, C2);
  else
    C1 = C2 = GetTabColor(VisibleIndex);
  // The second colour of a hot tab is its plain colour and belongs next to the page. For top and
  // left tabs the page is at the end of the gradient, for bottom and right tabs at its start,
  // hence the exchange.
  if (Hot && T->IsMain() && (T->Side() == tpBottom || T->Side() == tpRight)) std::swap(C1, C2);
  // This comes on top of the exchange above: a mirrored caption bitmap sees the tab from the other
  // end, and both exchanges together cancel out.
  if (Swap) std::swap(C1, C2);
  FillGradientRect(ACanvas->Handle(), R, C1, C2, Horizontal);
}

void TuxPCSlantedPainter::RepaintTab(int VisibleIndex, TabChangeKind ChangeKind) {
  TuxPCStandardPainter::RepaintTab(VisibleIndex, ChangeKind);
  // The main tab's base lies beside it, towards the page, in its colour.
  TuxTab* T = VisibleTab(VisibleIndex);
  if (T->IsMain()) InvalidateBounds(uxPCTowardsPage(T->FullRect(), T->Side(), 1));
}

void TuxPCSlantedPainter::DrawMainTabBase(int VisibleIndex) {
  TuxTab* T = VisibleTab(VisibleIndex);
  const TRect V = T->VisibleRect();
  const TuxTabPosition Side = T->Side();
  // The strip between the tab and the page.
  Canvas()->Brush()->SetStyle(bsSolid);
  TRect Line;
  switch (Side) {
    case tpTop: Line = pcRect(V.left, V.bottom, V.right, V.bottom + 1); break;
    case tpBottom: Line = pcRect(V.left, V.top - 1, V.right, V.top); break;
    case tpLeft: Line = pcRect(V.right, V.top, V.right + 1, V.bottom); break;
    default: Line = pcRect(V.left - 1, V.top, V.left, V.bottom); break;
  }
  Canvas()->FillRect(Line, GetTabColor(VisibleIndex));
  const TRect R = T->FullRect();
  int W, H;
  Extents(R, Side, W, H);
  const TuxTabSlantPositions S = GetSlantedSides();
  const int Kind = uxPCRotationKind(Side);
  auto Pixel = [&](int X, TColor C) {
    // R.bottom is one row below the unturned tab, so after turning the pixel lands in the strip
    // just filled.
    TPoint P = pcPoint(X, R.bottom);
    RotatePoint(R, P, Kind);
    Canvas()->SetPixel(P.x, P.y, C);
  };
  // An upright side carries its border colour through the strip to the page line. A slanted side
  // gets no such pixel, and cut corners count as upright here because GetSlantedSides is empty for
  // them.
  if (!S.Contains(spLeft)) Pixel(R.left, GetSlantedBorderColor());
  if (!S.Contains(spRight)) Pixel(R.left + W - 1, GetSlantedBorderColor());
}

void TuxPCOneNotePainter::DrawMainTabBase(int VisibleIndex) {
  TuxTab* T = VisibleTab(VisibleIndex);
  const TRect R = T->FullRect();
  int W, H;
  Extents(R, T->Side(), W, H);
  const TColor C = GetTabColor(VisibleIndex);
  const int Kind = uxPCRotationKind(T->Side());
  TPoint P = pcPoint(R.left, R.bottom);
  RotatePoint(R, P, Kind);
  // The foot of the slope is softened with a half-and-half mix of border and tab colour; the rest
  // of the base is drawn in the tab colour.
  Canvas()->SetPixel(P.x, P.y, MixColorsByPercent(GetSlantedBorderColor(), C, 50));
  DrawRotatedPolyline(R, {pcPoint(R.left + 1, R.bottom), pcPoint(R.left + W - 1, R.bottom)}, C, Kind);
}

void TuxPCSlantedPainter::DrawTabBody(int VisibleIndex) {
  TuxTab* T = VisibleTab(VisibleIndex);
  const TRect R = T->FullRect();
  SaveClipRegion();
  try {
    // The outline is drawn before the clip narrows to the inner region, which would otherwise keep
    // it from showing. Band and fill follow inside that region, the band first.
    DrawTabOutline(VisibleIndex, R);
    Canvas()->SetClipRegion(GetTabRegion(VisibleIndex, true), rcoIntersect);
    DrawHotBand(VisibleIndex);
    FillTabGradient(Canvas(), R, false, T->Side() == tpLeft || T->Side() == tpRight, VisibleIndex);
  } catch (...) {
    // The saved clip region must be put back on failure too, or later drawing would stay confined
    // to this tab.
    RestoreClipRegion();
    throw;
  }
  RestoreClipRegion();
  // The base lies outside the tab, so it can be painted only after the inner clip has been lifted.
  if (T->IsMain()) DrawMainTabBase(VisibleIndex);
  const TRect Caption = FTabContentData.CaptionBounds;
  if (pcIsEmpty(Caption)) return;
  const bool Vertical = FOwnerControl->IsVerticalText();
  Canvas()->Brush()->SetColor(GetTabColor(VisibleIndex));
  // The margin is 3 along the text and 2 across it, so the values change places for vertical text.
  DrawTabFocusRect(VisibleIndex, Vertical ? pcInflate(Caption, 2, 3) : pcInflate(Caption, 3, 2));
}

void TuxPCSlantedPainter::PrepareTabBitmapBackground(TBitmap* Bitmap, const TPoint& P, int VisibleIndex) {
  if (VisibleIndex < 0 || VisibleIndex >= FOwnerControl->VisibleTabs()->Count()) return;
  bool Mirrored = false;
  const TRect R = uxPCCaptionBitmapRect(FOwnerControl, VisibleTab(VisibleIndex)->FullRect(), P, Bitmap, Mirrored);
  TuxCanvas C(Bitmap->Canvas());
  // The direction follows Rotate, not the side. The gradient runs across the row, which means
  // across the text of an unrotated tab and along the text of a rotated one.
  FillTabGradient(&C, R, Mirrored, FOwnerControl->Rotate(), VisibleIndex);
}

void TuxPCSlantedPainter::DrawRowEdgeLines(const TuxPCLineIndexBounds& Row, int DrawnRow) {
  TuxCustomTabControl* C = FOwnerControl;
  const bool Horizontal = C->IsHorizontalRow();
  const int Rows = C->RowCount(), Near = C->NearRowCount();
  const TuxTabPosition Side = VisibleTab(Row.First)->Side();
  TRect E = VisibleTab(Row.First)->VisibleRect();
  for (int i = Row.First; i <= Row.Last; ++i) {
    const TRect V = VisibleTab(i)->VisibleRect();
    // Tabs scrolled fully out of view have empty rectangles, whose coordinates must not stretch
    // the row.
    if (pcIsEmpty(V)) continue;
    if (Horizontal) {
      E.left = std::min(E.left, V.left);
      E.right = std::max(E.right, V.right);
    } else {
      E.top = std::min(E.top, V.top);
      E.bottom = std::max(E.bottom, V.bottom);
    }
  }
  const TuxTabSlantPositions S = GetSlantedSides();
  // Near rows are numbered so that Near - 1 touches the page, and the opposite rows begin at Near.
  // With 3 rows, 2 of them near, rows 1 and 2 lie next to the page.
  const bool NextToPage = DrawnRow == Near - 1 || DrawnRow == Near;
  if (Horizontal) {
    // Rows next to the page draw their line across the whole control, forming the page's edge.
    // Other rows are stretched only on a slanted end.
    if (NextToPage || S.Contains(spLeft)) E.left = 0;
    if (NextToPage || S.Contains(spRight)) E.right = C->Width();
  } else {
    if (NextToPage || S.Contains(spRight)) E.top = 0;
    if (NextToPage || S.Contains(spLeft)) E.bottom = C->Height();
  }
  // Less 3 on the outer side, 1 more on the page side.
  switch (Side) {
    // A top row from y = 10 to 30 becomes 13 to 31. Its last pixel row is then y = 30, directly
    // below the tabs, the same row that holds the main tab's base.
    case tpTop: E = pcExtend(E, 0, -3, 0, 1); break;
    case tpBottom: E = pcExtend(E, 0, 1, 0, -3); break;
    case tpLeft: E = pcExtend(E, -3, 0, 1, 0); break;
    case tpRight: E = pcExtend(E, 1, 0, -3, 0); break;
  }
  TuxBorder StartSide, EndSide, PageSide;
  switch (Side) {
    case tpTop: StartSide = bLeft, EndSide = bRight, PageSide = bBottom; break;
    case tpBottom: StartSide = bLeft, EndSide = bRight, PageSide = bTop; break;
    case tpLeft: StartSide = bBottom, EndSide = bTop, PageSide = bRight; break;
    default: StartSide = bBottom, EndSide = bTop, PageSide = bLeft; break;
  }
  // The row farthest from the page on either side gets no end lines. With 3 rows, 2 of them near,
  // these are rows 0 and 2; a single row is outermost as well.
  const bool Outermost = (DrawnRow == 0 && Near > 0) || (DrawnRow == Rows - 1 && Near < Rows);
  const TColor Color = GetSlantedBorderColor();
  if (S.Contains(spLeft) && !Outermost) DrawBorderLines(Canvas(), E, {StartSide}, {Color}, true);
  if (S.Contains(spRight) && !Outermost) DrawBorderLines(Canvas(), E, {EndSide}, {Color}, true);
  DrawBorderLines(Canvas(), E, {PageSide}, {Color}, true);
}

void TuxPCSlantedPainter::DrawTabs() {
  int First, Last;
  FOwnerControl->GetShownRange(First, Last);
  const int Main = FOwnerControl->MainTab();
  // There may be no main tab, or it may be scrolled out of the shown range; the max also rejects a
  // negative index when First itself is negative.
  if (Main >= std::max(First, 0) && Main <= Last) DrawTab(Main);
  TuxPCLineIndexBoundsArray Rows;
  GetRowBounds(Rows);
  const int Near = FOwnerControl->NearRowCount();
  std::vector<int> Order;
  // Rows go from the page outwards, near side first: 4 rows with 2 near are drawn as 1, 0, 2, 3.
  for (int r = Near - 1; r >= 0; --r) Order.push_back(r);
  for (int r = Near; r < int(Rows.size()); ++r) Order.push_back(r);
  for (int r : Order) {
    // Skips rows that hold no shown tab, and row numbers from the near count that the bounds array
    // doesn't reach.
    if (r < 0 || r >= int(Rows.size()) || Rows[std::size_t(r)].First == -1) continue;
    const TuxPCLineIndexBounds& B = Rows[std::size_t(r)];
    for (int i = B.First; i <= B.Last; ++i)
      if (i != Main) DrawTab(i);
    DrawRowEdgeLines(B, r);
  }
}

// ---------------------------------------------------------------------------
// OneNote shapes

TuxRegion* TuxPCOneNotePainter::GetTabRegion(int VisibleIndex, bool Inner) {
  TuxTab* T = VisibleTab(VisibleIndex);
  const TuxTabPosition Side = T->Side();
  TRect R = T->FullRect();
  TPoints P;
  if (Inner) {
    // GDI leaves the right and bottom edges out of a polygon's region, and turning the points
    // moves these edges to other sides of the tab. The inner shape is therefore shifted or trimmed
    // differently for each side.
    switch (Side) {
      case tpTop: R = pcOffset(R, 0, 1); break;
      case tpBottom: R.left += 1; break;
      case tpLeft: R = pcRect(R.left + 1, R.top + 1, R.right + 1, R.bottom); break;
      default: R.top += 1; break;
    }
  } else {
    // The outer shape must take in the outline's own pixels, so it starts from a rectangle one
    // larger all round.
    R = pcInflate(R, 1, 1);
  }
  int W, H;
  Extents(R, Side, W, H);
  const int L = R.left, B = R.bottom, Rt = R.right;
  if (Inner) {
    switch (Side) {
      case tpBottom:
        // Rt equals L + W for a bottom tab, so its right edge matches the other cases. With H = 20
        // the slope climbs from (L + 2, B - 1) to (L + 17, B - 16) and flattens out towards (L +
        // 22, B - 19).
        P = {pcPoint(L + 2, B - 1), pcPoint(L + H - 3, B - H + 4), pcPoint(L + H + 2, B - H + 1),
             pcPoint(Rt - 2, B - H + 1), pcPoint(Rt - 2, B - 1)};
        break;
      case tpRight:
        P = {pcPoint(L + 2, B - 1), pcPoint(L + H - 1, B - H + 3), pcPoint(L + H + 3, B - H + 1),
             pcPoint(L + W - 2, B - H + 1), pcPoint(L + W - 2, B - 1)};
        break;
      default:
        P = {pcPoint(L + 2, B - 1), pcPoint(L + H - 2, B - H + 3), pcPoint(L + H + 2, B - H + 1),
             pcPoint(L + W - 2, B - H + 1), pcPoint(L + W - 2, B - 1)};
        break;
    }
  } else if (Side == tpRight) {
    P = {pcPoint(L - 1, B - 1),     pcPoint(L - 1, B - 3),     pcPoint(L + 2, B - 3),     pcPoint(L + H - 2, B - H + 2),
         pcPoint(L + H + 2, B - H), pcPoint(L + W - 4, B - H), pcPoint(L + W - 1, B - H + 3), pcPoint(L + W - 1, B - 1)};
  } else if (Side == tpLeft) {
    P = {pcPoint(L, B - 2),         pcPoint(L + 1, B - 2),     pcPoint(L + H - 3, B - H + 3), pcPoint(L + H + 2, B - H),
         pcPoint(L + W - 5, B - H), pcPoint(L + W - 1, B - H + 4), pcPoint(L + W - 1, B - 1)};
  } else {
    P = {pcPoint(L, B - 2),         pcPoint(L + 1, B - 2),     pcPoint(L + H - 3, B - H + 3), pcPoint(L + H + 2, B - H),
         pcPoint(L + W - 4, B - H), pcPoint(L + W - 1, B - H + 3), pcPoint(L + W - 1, B - 1)};
  }
  const int Kind = uxPCRotationKind(Side);
  // Points are turned within the adjusted R, not the tab's full rectangle, so the shifts made
  // above carry over to the turned shape.
  for (TPoint& Q : P) RotatePoint(R, Q, Kind);
  HDC DC = Canvas()->Handle();
  Canvas()->BeginPath();
  Canvas()->Polyline(P);
  Canvas()->EndPath();
  // The points don't return to the start; PathToRegion closes the figure along the base by itself.
  HRGN Region = PathToRegion(DC);
  if (!Region) {
    // If no region comes from the path, the same points make a polygon region directly. They are
    // logical already, so this way out needs no offset.
    std::vector<POINT> Q(P.begin(), P.end());
    return TuxRegion::CreateFromHandle(CreatePolygonRgn(Q.data(), int(Q.size()), WINDING));
  }
  // The path's region is in device coordinates; regions here are logical.
  TuxRegion* Result = TuxRegion::CreateFromHandle(Region);
  const TPoint O = Canvas()->GetDCOrigin();
  // With a DC origin of (100, 50), a region at (110, 60) moves back to (10, 10).
  Result->Offset(-O.x, -O.y);
  return Result;
}

void TuxPCOneNotePainter::DrawTabOutline(int VisibleIndex, const TRect& R) {
  TuxTab* T = VisibleTab(VisibleIndex);
  const TuxTabPosition Side = T->Side();
  const int Kind = uxPCRotationKind(Side);
  const TColor C = GetTabColor(VisibleIndex);
  TColor C1, C2, C3;
  if (T->IsHot()) {
    // One colour for all three strokes makes the border of a hot tab look evenly thick.
    C1 = C2 = C3 = uxPCOneNoteColor(3);
  } else if (T->IsMain()) {
    C1 = uxPCOneNoteColor(0);
    C2 = MixColorsByPercent(clWhite, C, 60);
    C3 = MixColorsByPercent(C2, C, 70);
  } else {
    C1 = uxPCOneNoteColor(1);
    C2 = MixColorsByPercent(MixColorsByPercent(clWhite, uxPCOneNoteColor(5), 50), C, 50);
    C3 = MixColorsByPercent(uxPCOneNoteColor(5), C, 50);
  }
  int W, H;
  Extents(R, Side, W, H);
  const int L = R.left, B = R.bottom;
  // The colour beside a point of the outline: the tab there, or the control.
  auto Behind = [&](int X, int Y) {
    TPoint P = pcPoint(X, Y);
    RotatePoint(R, P, Kind);
    // No tab at the point gives a negative index, and the control's own background is used for
    // blending.
    const int Tab = FOwnerControl->TabAt(P.x, P.y);
    return Tab >= 0 ? GetTabColor(Tab) : FOwnerControl->Color();
  };
  auto Pixel = [&](int X, int Y, TColor Color) {
    TPoint P = pcPoint(X, Y);
    RotatePoint(R, P, Kind);
    Canvas()->SetPixel(P.x, P.y, Color);
  };
  // The foot lies just before the first point of the outer line and is blended with whatever is
  // left of it, so the slope meets a neighbour or the background without a hard step.
  Pixel(L, B - 1, MixColorsByPercent(C1, Behind(L - 1, B - 1), 25));
  // For H = 20 the slope rises at 45 degrees from (L + 1, B - 1) to (L + 17, B - 17), then eases
  // over 5 across and 3 up into the top edge.
  DrawRotatedPolyline(R,
                      {pcPoint(L + 1, B - 1), pcPoint(L + H - 3, B - H + 3), pcPoint(L + H + 2, B - H),
                       pcPoint(L + W - 3, B - H), pcPoint(L + W - 1, B - H + 2), pcPoint(L + W - 1, B - 1)},
                      C1, Kind);
  // This pixel is also a corner of the line above, so it has to be set after that line or it would
  // be overwritten.
  Pixel(L + H + 2, B - H, MixColorsByPercent(C1, Behind(L + H + 1, B - H), 60));
  // The second stroke follows the first one pixel further in and stops at L + W - 4; the third
  // takes over at L + W - 3 and runs down the right side.
  DrawRotatedPolyline(R,
                      {pcPoint(L + 2, B - 1), pcPoint(L + H - 3, B - H + 4), pcPoint(L + H + 2, B - H + 1),
                       pcPoint(L + W - 4, B - H + 1)},
                      C2, Kind);
  DrawRotatedPolyline(R, {pcPoint(L + W - 3, B - H + 1), pcPoint(L + W - 2, B - H + 2), pcPoint(L + W - 2, B - 1)},
                      C3, Kind);
}

// ---------------------------------------------------------------------------
// navigator buttons

int TuxPCSlantedPainter::GetNavigatorButtonLength(TuxPCNavigatorButton Button) {
  switch (Button) {
    case nbGoDialog: return 13;
    case nbClose: return 16;
    default: return 17;
  }
}

TColor TuxPCSlantedPainter::GetNavigatorButtonColor(Byte State) {
  if (State == nbsHotTrack) return MixColorsByPercent(clBtnFace, clWhite, 35);
  if (State == nbsPressed) return MixColorsByPercent(clBtnFace, clBlack, 90);
  return clBtnFace;
}

TColor TuxPCSlantedPainter::GetNavigatorGlyphColor(Byte State) {
  // A disabled control greys the glyph even if the button's own state says pressed, so this test
  // comes first.
  if (!FOwnerControl->Enabled() || State == nbsDisabled) return clBtnShadow;
  if (State == nbsPressed) return MixColorsByPercent(FOwnerControl->Color(), clWhite, 10);
  return clBtnText;
}

void TuxPCSlantedPainter::GetNavigatorGlyphColors(TuxPCNavigatorButton Button, TuxPCNavigatorGlyphColors& Colors) {
  // The inherited colours are filled in first; the two settings below must come after it to take
  // effect.
  TuxPCStandardPainter::GetNavigatorGlyphColors(Button, Colors);
  Colors.Enabled = true;
  Colors.SmallGlyph = Button == nbClose;
}

void TuxPCSlantedPainter::DrawNavigatorButtonFrame(TRect& R, Byte State) {
  Canvas()->FrameRect(R, State == nbsPressed || State == nbsHotTrack ? TColor(clBlack) : TColor(clBtnShadow));
  // R is handed back one pixel smaller on each side, so the caller can fill the inside without
  // touching the frame.
  R = pcInflate(R, -1, -1);
}
