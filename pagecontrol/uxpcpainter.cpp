// The base painter: parent info, the default content layout and drawing of a
// tab (image and caption, vertical captions through a turned bitmap), clip
// region handling, and the painter factory.
#include "pagecontrol/uxpcpainter.h"

#include <algorithm>

#include "framework/uxthemes.h"
#include "pagecontrol/uxpcutils.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

namespace {

// Null until the first RegisterPainterClass and again once the last class is unregistered, so
// PaintersFactory() can return null.
TuxPCPaintersFactory* gFactory = nullptr;

// Whether the system has the hot-light colour: decided once.
bool HasHotLightColor() {
  static const bool Has = [] {
    OSVERSIONINFOA V{};
    V.dwOSVersionInfoSize = sizeof V;
    if (!GetVersionExA(&V)) return false;
    // Minor version 0 of this line counts as lacking the colour, and uxPCHotTrackColor then falls
    // back to clBlue.
    if (V.dwPlatformId == 1) return V.dwMinorVersion != 0;  // the consumer line
    return V.dwPlatformId == VER_PLATFORM_WIN32_NT && V.dwMajorVersion == 5;
  }();
  return Has;
}

// The width of a one-line text as DrawText draws it (accelerators processed).
int CaptionWidth(HDC DC, const AnsiString& Text) {
  if (Text.empty()) return 0;
  // With DT_CALCRECT, DrawText only sizes the rectangle and draws nothing, so any DC with the
  // right font selected will do.
  RECT R{0, 0, 0, 0};
  ::DrawTextA(DC, Text.c_str(), int(Text.size()), &R, DT_CALCRECT | DT_SINGLELINE);
  return R.right - R.left;
}

// Text cut at a character boundary and ended with "..." so that it fits
// Width; Shortened tells whether it was cut. Empty when nothing fits.
AnsiString FitWithEllipsis(HDC DC, const AnsiString& Text, int Width, bool& Shortened) {
  Shortened = false;
  if (CaptionWidth(DC, Text) <= Width) return Text;
  Shortened = true;
  // Ends holds the byte offsets where the text may be cut, starting with 0. For "AB" it is {0, 1,
  // 2}, so the candidates are "AB...", "A..." and "...".
  std::vector<std::size_t> Ends{0};
  for (std::size_t i = 0; i < Text.size();) {
    // A two-byte character is stepped over whole, so a cut never leaves half of one. A lead byte
    // with nothing after it counts as one byte, which keeps every offset within the text.
    i += IsDBCSLeadByte(static_cast<unsigned char>(Text[i])) && i + 1 < Text.size() ? 2 : 1;
    Ends.push_back(i);
  }
  // Longest candidate first, so the first that fits keeps the most text. The test-then-decrement
  // form lets the unsigned counter reach 0 without wrapping.
  for (std::size_t n = Ends.size(); n-- > 0;) {
    AnsiString S = Text.substr(0, Ends[n]) + "...";
    if (CaptionWidth(DC, S) <= Width) return S;
  }
  return "";
}

// A rectangle given along and across a caption, placed in R for a text direction.
TRect FromTextFrame(const TRect& R, int Direction, int Along, int AlongLength, int Across, int AcrossLength) {
  // Along runs in reading direction, Across from the top of the letters. With R = (0, 0, 20, 100),
  // Along 10 for 30 and Across 3 for 12, direction 1 gives (3, 60, 15, 90) and direction 2 gives
  // (5, 10, 17, 40).
  switch (Direction) {
    case 1:  // bottom to top, the top of the text at the left
      return pcRect(R.left + Across, R.bottom - Along - AlongLength, R.left + Across + AcrossLength, R.bottom - Along);
    case 2:  // top to bottom, the top of the text at the right
      return pcRect(R.right - Across - AcrossLength, R.top + Along, R.right - Across, R.top + Along + AlongLength);
    default: return pcRect(R.left + Along, R.top + Across, R.left + Along + AlongLength, R.top + Across + AcrossLength);
  }
}

}  // namespace

TColor uxPCHotTrackColor() { return HasHotLightColor() ? clHotLight : clBlue; }

// ---------------------------------------------------------------------------
// parent info

TControl* TuxPCPainterParentInfo::Page(int VisibleIndex) const {
  // VisibleIndex counts visible tabs only, so it is translated to the tab's own Index before the
  // page is looked up. Callers must allow for a null page.
  return FControl->GetPage(FControl->VisibleTab(VisibleIndex)->Index());
}

TColor TuxPCPainterParentInfo::PageColor(int VisibleIndex) const {
  TControl* P = Page(VisibleIndex);
  return P ? P->Color() : FControl->Color();
}

TColor TuxPCPainterParentInfo::TabColor(int VisibleIndex) const {
  // The tab's own colour wins. The page's colour counts only when the option or the painter asks
  // for it and the page does not take its parent's colour; otherwise clDefault itself is returned,
  // and callers have to cope with it.
  TColor C = FControl->VisibleTab(VisibleIndex)->Color();
  if (C != clDefault) return C;
  TControl* P = Page(VisibleIndex);
  if (P && (FControl->Options().Contains(pcoUsePageColorForTab) || FControl->Painter()->AlwaysUsePageColorForTabs()) &&
      !P->ParentColor())
    C = P->Color();
  return C;
}

// The near area lies at the top or left edge. For top and left tabs, rows missing from it are
// therefore opposite; for bottom and right tabs, any row in it is. With 3 rows of which 2 are
// near, both cases answer true.
bool TuxPCPainterParentInfo::HasOppositeRows() const {
  if (FControl->TabPosition() == tpTop || FControl->TabPosition() == tpLeft)
    return FControl->NearRowCount() != FControl->RowCount();
  return FControl->NearRowCount() != 0;
}

// ---------------------------------------------------------------------------
// the base painter

TuxPCCustomPainter::TuxPCCustomPainter(TuxCustomTabControl* AControl)
    : FOwnerControl(AControl), FControlInfo(std::make_unique<TuxPCPainterParentInfo>(AControl)) {}

// Regions pushed by SaveClipRegion and never restored still belong to the painter. A null entry
// stands for "no clipping" and has nothing to delete.
TuxPCCustomPainter::~TuxPCCustomPainter() {
  for (HRGN R : FClipRegionStack)
    if (R) DeleteObject(R);
  FClipRegionStack.clear();
}

// N is written as if the tabs were at the top, so N.top is the tab side. With N = (1, 20, 2, 3) as
// left, top, right, bottom, tpBottom gives (2, 3, 1, 20), tpLeft (20, 2, 3, 1) and tpRight (3, 1,
// 20, 2).
TRect TuxPCCustomPainter::TurnIndents(const TRect& N, TuxTabPosition Position) {
  switch (Position) {
    case tpBottom: return pcRect(N.right, N.bottom, N.left, N.top);
    case tpLeft: return pcRect(N.top, N.right, N.bottom, N.left);
    case tpRight: return pcRect(N.bottom, N.left, N.top, N.right);
    default: return N;
  }
}

TRect TuxPCCustomPainter::ControlBounds() const {
  return pcRect(0, 0, FOwnerControl->Width(), FOwnerControl->Height());
}

void TuxPCCustomPainter::GetTabRectCorrection(int, int (&Deltas)[4]) {
  for (int& D : Deltas) D = 0;
}

TColor TuxPCCustomPainter::GetClientColor() {
  // There may be no main tab, or its index may lie outside the visible tabs; the control's own
  // colour is used then.
  const int Main = FOwnerControl->MainTab();
  if (Main >= 0 && Main < FOwnerControl->VisibleTabs()->Count()) return FControlInfo->PageColor(Main);
  return FOwnerControl->Color();
}

void TuxPCCustomPainter::FillPageArea() {
  Canvas()->Brush()->SetStyle(bsSolid);
  Canvas()->FillRect(GetDisplayRect(), GetClientColor());
}

void TuxPCCustomPainter::GetDisplayIndents(TRect& R) {
  // This call resets R, so it has to come before the frame width is added to the four sides.
  GetClientIndents(R);
  if (HasFrame()) {
    const int W = GetFrameWidth();
    R = pcRect(R.left + W, R.top + W, R.right + W, R.bottom + W);
  }
}

// The result is in the tabs-at-top frame that TurnIndents expects: top is the depth of the tab
// side and bottom that of any opposite rows, whatever the real position. Bottom tabs in a control
// 300 high whose far area starts at 280 give top = 20.
void TuxPCCustomPainter::GetClientIndents(TRect& R) {
  R = TRect{};
  TuxCustomTabControl* C = FOwnerControl;
  // Without tabs on show all indents stay zero and the page takes the whole control.
  if (C->HideTabs() || C->RowCount() == 0) return;
  const TRect Near = C->NearTabArea(), Far = C->FarTabArea();
  switch (C->TabPosition()) {
    case tpTop:
      R.top = Near.bottom;
      if (C->NearRowCount() != C->RowCount()) R.bottom = C->Height() - Far.top;
      break;
    case tpLeft:
      R.top = Near.right;
      if (C->NearRowCount() != C->RowCount()) R.bottom = C->Width() - Far.left;
      break;
    case tpBottom:
      R.top = C->Height() - Far.top;
      if (C->NearRowCount() != 0) R.bottom = Near.bottom;
      break;
    case tpRight:
      R.top = C->Width() - Far.left;
      if (C->NearRowCount() != 0) R.bottom = Near.right;
      break;
  }
}

TRect TuxPCCustomPainter::GetDisplayRect() {
  TRect N;
  GetDisplayIndents(N);
  const TRect I = TurnIndents(N, FOwnerControl->TabPosition());
  TRect R = pcRect(I.left, I.top, FOwnerControl->Width() - I.right, FOwnerControl->Height() - I.bottom);
  // A control smaller than its indents gives an empty rectangle, not an inverted one: width 10
  // with indents 8 and 6 makes right 4, which is raised to left = 8.
  R.right = std::max(R.right, R.left);
  R.bottom = std::max(R.bottom, R.top);
  return R;
}

TRect TuxPCCustomPainter::GetClientRect() {
  TRect N;
  GetClientIndents(N);
  const TRect I = TurnIndents(N, FOwnerControl->TabPosition());
  TRect R = pcRect(I.left, I.top, FOwnerControl->Width() - I.right, FOwnerControl->Height() - I.bottom);
  R.right = std::max(R.right, R.left);
  R.bottom = std::max(R.bottom, R.top);
  return R;
}

void TuxPCCustomPainter::DrawTabByEvent(int VisibleIndex) {
  // The bounds come from FTabContentData, so they must already have been stored for this same tab,
  // as DrawTabContent does.
  FOwnerControl->DoCustomDrawTab(Canvas(), VisibleTab(VisibleIndex), FTabContentData.ImageBounds,
                                 FTabContentData.CaptionBounds);
}

TColor TuxPCCustomPainter::GetTabBaseColor(int VisibleIndex) { return FControlInfo->TabColor(VisibleIndex); }

TuxRegion* TuxPCCustomPainter::GetTabClipRegion(int VisibleIndex) {
  // Each call allocates a new region, which the caller must dispose of or hand on.
  return new TuxRegion(VisibleTab(VisibleIndex)->VisibleRect());
}

void TuxPCCustomPainter::GetThemeTabPartAndState(int, int& Part, int& State) { Part = State = 0; }

void TuxPCCustomPainter::GetFrameRectIndents(TRect& R) { R = TRect{}; }

void TuxPCCustomPainter::GetTabsInterval(TPoint& Interval) { Interval = pcPoint(0, 0); }

void TuxPCCustomPainter::PaintContent() {
  if (!FOwnerControl->HideTabs()) {
    DrawNavigatorButtons();
    DrawTabs();
  }
  DrawFrameAndPageArea();
}

void TuxPCCustomPainter::DrawFrameAndPageArea() {
  if (HasFrame()) DrawFrame();
  FillPageArea();
  // Has to follow the fill: the client rectangle contains the display rectangle, so excluding it
  // earlier would suppress the page background. Afterwards, drawing through this canvas leaves the
  // page area alone.
  Canvas()->ExcludeClipRect(GetClientRect());
}

bool TuxPCCustomPainter::HasFrame() { return FOwnerControl->ShowFrame(); }

void TuxPCCustomPainter::InvalidateTab(int VisibleIndex) { InvalidateBounds(VisibleTab(VisibleIndex)->VisibleRect()); }

void TuxPCCustomPainter::InvalidateRowArea(int VisibleIndex) {
  TuxTab* T = VisibleTab(VisibleIndex);
  // Rows are numbered with the near ones first, so a DrawnRow below NearRowCount lies in the near
  // area.
  InvalidateBounds(T->DrawnRow < FOwnerControl->NearRowCount() ? FOwnerControl->NearTabArea()
                                                               : FOwnerControl->FarTabArea());
}

void TuxPCCustomPainter::InvalidateBounds(const TRect& R) {
  if (!pcIsEmpty(R)) FOwnerControl->InvalidateRect(R, false);
}

// ---- clip regions ----

void TuxPCCustomPainter::SaveClipRegion() {
  HDC DC = Canvas()->Handle();
  // GetClipRgn copies into an existing region, so one is created first. It returns 1 only if the
  // DC has a clip region; otherwise null is pushed, so that each save still has one entry to
  // restore.
  HRGN R = CreateRectRgn(0, 0, 0, 0);
  if (GetClipRgn(DC, R) != 1) {
    DeleteObject(R);
    R = nullptr;
  }
  FClipRegionStack.push_back(R);
}

void TuxPCCustomPainter::RestoreClipRegion() {
  if (FClipRegionStack.empty()) return;
  HRGN R = FClipRegionStack.back();
  FClipRegionStack.pop_back();
  // SelectClipRgn works on a copy, so the saved handle can be deleted straight after. A null
  // region removes the clipping, which is the state that was saved.
  SelectClipRgn(Canvas()->Handle(), R);
  if (R) DeleteObject(R);
}

bool TuxPCCustomPainter::ClipToRect(const TRect& R, bool Intersect) {
  // Nothing is saved when the answer is false, so RestoreClipRegion may be called only after a
  // true result; an extra call would pop an outer entry.
  if (pcIsEmpty(R) || (Intersect && !Canvas()->RectVisible(R))) return false;
  SaveClipRegion();
  // Intersecting can only narrow the present clip, while rcoCopy replaces it and may open up areas
  // that were clipped before.
  if (Intersect)
    Canvas()->IntersectClipRect(R);
  else
    Canvas()->SetClipRegion(new TuxRegion(R), rcoCopy);
  return true;
}

// ---- images and text ----

bool TuxPCCustomPainter::HasImages() {
  TCustomImageList* L = FOwnerControl->Images();
  // A list of zero width counts as no images, so no column is reserved for it.
  return L && L->Width() > 0;
}

bool TuxPCCustomPainter::TabHasImage(int VisibleIndex) {
  return HasImages() && FOwnerControl->GetImageIndex(VisibleTab(VisibleIndex)->Index()) >= 0;
}

TSize TuxPCCustomPainter::GetImageSize() { return FOwnerControl->ImageList()->GetImageSize(); }

TSize TuxPCCustomPainter::GetRotatedImageSize() { return FOwnerControl->ImageList()->GetRotatedImageSize(); }

bool TuxPCCustomPainter::IsOwnerDrawing() { return FOwnerControl->OwnerDraw() && FOwnerControl->OnDrawTab.Assigned(); }

bool TuxPCCustomPainter::DoCustomDraw(int VisibleIndex) {
  // The handler takes over the drawing by clearing this flag. With no handler it stays true and
  // the method returns false.
  bool DefaultDraw = true;
  if (FOwnerControl->OnDrawTab) FOwnerControl->OnDrawTab(FOwnerControl, VisibleTab(VisibleIndex), DefaultDraw);
  return !DefaultDraw;
}

TColor TuxPCCustomPainter::GetTabTextColor(int VisibleIndex) {
  TuxTab* T = VisibleTab(VisibleIndex);
  if (T->Highlighted()) return clHighlightText;
  if (IsNativePainting()) {
    COLORREF C = 0;
    // Main is tested before hot, so a main tab under the mouse keeps its main colour. If the theme
    // has no colour to give, the control's font colour is used.
    const int State = T->IsMain() ? 3 : T->IsHot() ? 2 : 1;
    if (GetThemeColor(kxOpenThemeOfKind(tckTab), 1, State, 3803, C) == 0) return TColor(C);
    return FOwnerControl->Font()->Color();
  }
  if (T->IsHot()) return uxPCHotTrackColor();
  return clBtnText;
}

int TuxPCCustomPainter::GetMaxTextHeight() {
  int H = 0;
  // Measuring on the screen canvas needs no paint in progress. Each tab prepares its own font, so
  // the tallest one decides; with no visible tabs the result is 0.
  TuxCanvas* C = uxScreenCanvas();
  for (int i = 0; i < FOwnerControl->VisibleTabs()->Count(); ++i) {
    FOwnerControl->PrepareTabFont(VisibleTab(i), C);
    H = std::max(H, C->TextHeight("Zg"));
  }
  return H;
}

void TuxPCCustomPainter::GetThemedPaneIndents(TRect& R) {
  R = TRect{};
  HTHEME Theme = kxOpenThemeOfKind(tckTab);
  if (!Theme) return;
  // The margins are read off a 100 by 100 sample: a content rectangle of (2, 2, 98, 97) gives
  // indents (2, 2, 2, 3). They stay zero when there is no theme or the call fails.
  const RECT Bounds{0, 0, 100, 100};
  RECT Content{};
  if (GetThemeBackgroundContentRect(Theme, Canvas()->Handle(), 9, 1, Bounds, Content) != 0) return;
  R = pcRect(Content.left, Content.top, 100 - Content.right, 100 - Content.bottom);
  if (IsThemedFileLunaOrRoyale()) {
    // For these themes the larger of left and top is used for both, and doubled for right and
    // bottom: 2 and 1 give (2, 2, 4, 4).
    const int M = std::max(R.left, R.top);
    R = pcRect(M, M, 2 * M, 2 * M);
  }
}

// ---- polylines ----

void TuxPCCustomPainter::DrawPolyline(const std::vector<TPoint>& Points, TuxCanvas* ACanvas, TColor Color) {
  if (Points.empty()) return;
  TuxCanvas* C = ACanvas ? ACanvas : Canvas();
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetWidth(1);
  C->Pen()->SetColor(Color);
  C->Polyline(Points);
  // GDI's Polyline leaves out the end point, so it is set by hand.
  C->SetPixel(Points.back().x, Points.back().y, Color);
}

void TuxPCCustomPainter::RotatePoint(const TRect& R, TPoint& P, int Kind) {
  // Copies are needed because P.x is overwritten before the new P.y is worked out from the old X.
  const int X = P.x, Y = P.y;
  // Kind 1 mirrors top and bottom. Kinds 2 and 3 turn the distance from the bottom edge into one
  // from the right or left edge, and the distance from the left into one from the bottom. With R =
  // (0, 0, 20, 50), point (5, 49) becomes (19, 44) for kind 2 and (0, 44) for kind 3.
  switch (Kind) {
    case 1: P.y = R.bottom - 1 - (Y - R.top); break;
    case 2:
      P.x = R.right - 1 - (R.bottom - 1 - Y);
      P.y = R.bottom - 1 - (X - R.left);
      break;
    case 3:
      P.x = R.left + R.bottom - 1 - Y;
      P.y = R.bottom - 1 - (X - R.left);
      break;
    default: break;
  }
}

void TuxPCCustomPainter::DrawRotatedPolyline(const TRect& R, const std::vector<TPoint>& Points, TColor Color,
                                             int Kind) {
  std::vector<TPoint> P = Points;
  for (TPoint& Q : P) RotatePoint(R, Q, Kind);
  DrawPolyline(P, nullptr, Color);
}

void TuxPCCustomPainter::GetRowBounds(TuxPCLineIndexBoundsArray& Bounds) {
  // A row with no shown tab keeps its default entry. If tabs 2 to 5 lie in rows 0, 0, 1, 1, row 0
  // gets 2 and 3, row 1 gets 4 and 5.
  Bounds.assign(std::size_t(std::max(FOwnerControl->RowCount(), 0)), TuxPCLineIndexBounds());
  int First, Last;
  FOwnerControl->GetShownRange(First, Last);
  for (int i = std::max(First, 0); i <= Last; ++i) {
    const int Row = VisibleTab(i)->DrawnRow;
    if (Row < 0 || Row >= int(Bounds.size())) continue;
    TuxPCLineIndexBounds& B = Bounds[std::size_t(Row)];
    if (B.First == -1) B.First = i;
    B.Last = i;
  }
}

int TuxPCCustomPainter::NavigatorButtonCount(TuxPCNavigatorButtons Buttons) {
  int N = 0;
  for (TuxPCNavigatorButton B : {nbTopLeft, nbBottomRight, nbGoDialog, nbClose})
    if (Buttons.Contains(B)) ++N;
  return N;
}

void TuxPCCustomPainter::PrepareOffscreenBitmap(TuxTab* Tab) {
  // The bitmap stays with the tab and is reused. Its size is not set here, nor by the native path
  // of DrawCaptionInto, so whoever prepares it must size it.
  if (!Tab->OffscreenBitmap) Tab->OffscreenBitmap = std::make_unique<TBitmap>();
  Tab->OffscreenBitmap->SetPixelFormat(pf32bit);
}

// ---- the content of a tab ----

void TuxPCCustomPainter::CalculateTabContentRects(int VisibleIndex, TuxTab* Tab, TRect& ImageRect, TRect& TextRect,
                                                  AnsiString& Text) {
  // Positions are worked out along and across the reading direction, and FromTextFrame turns them
  // into rectangles at the end. An empty rectangle or text tells DrawTabContent to skip that part.
  ImageRect = TextRect = TRect{};
  Text.clear();
  const bool Native = IsNativePainting();
  // Themed content is laid out upright, with direction 0 and a frame starting at (0, 0), because
  // it goes into the tab's offscreen bitmap. Otherwise the frame is the tab's rectangle in the
  // control.
  const int Direction = Native ? 0 : FOwnerControl->TextDirection();
  const bool VerticalText = FOwnerControl->IsVerticalText();
  const TRect Full = Tab->FullRect();
  const int AlongExtent = VerticalText ? Full.Height() : Full.Width();
  const int AcrossExtent = VerticalText ? Full.Width() : Full.Height();
  const TRect Frame = Native ? pcRect(0, 0, AlongExtent, AcrossExtent) : Full;
  const bool Buttons = TabsActAsButtons();
  const bool DrawnAsMain = IsTabDrawnAsMain(VisibleIndex);
  const bool HasImage = TabHasImage(VisibleIndex);
  const bool Rotate = FOwnerControl->Rotate();
  const int Kind = Tab->DrawKind();
  const int ImageBorder = FOwnerControl->ImageBorder();

  // Across the row: indents adjusted for the style, then centring.
  auto AdjustAcross = [&](TRect& I) {
    if (Buttons) {
      // Adding to top what is taken from bottom moves the centred content by exactly one pixel. In
      // direction 2 Across runs from right to left, so the shift goes to the other tabs, and a
      // main tab still sits one pixel further right than they do.
      if (Direction == 2 ? !DrawnAsMain : DrawnAsMain) {
        I.top += 1;
        I.bottom -= 1;
      }
    } else if (Rotate) {
      I.top = I.bottom = 0;
    }
    if (MovesMainRowToPage() && (Kind == 5 || Kind == 7 || Kind == 10)) std::swap(I.top, I.bottom);
  };
  // With top 2, bottom 4, extent 20 and size 10 the result is 2 + (20 - 6 - 10) / 2 = 4; with the
  // indents swapped it is 6.
  auto Centre = [&](const TRect& I, int Size) { return I.top + (AcrossExtent - I.top - I.bottom - Size) / 2; };
  // Along the row: the pair adjusted as every style needs.
  auto AdjustAlong = [&](TuxPCPair& P) {
    if (Native && (Kind == 2 || Kind == 9 || Kind == 12)) std::swap(P.First, P.Second);
    if (Buttons && DrawnAsMain) {
      // In direction 1 Along grows upwards, so a smaller First is what moves the content down.
      if (Direction == 1) {
        P.First -= 1;
        P.Second += 1;
      } else {
        P.First += 1;
        P.Second -= 1;
      }
    }
  };

  const TSize Rotated = GetRotatedImageSize();
  const TSize Plain = GetImageSize();
  const int ImageAcross = Direction == 0 ? Rotated.cy : Rotated.cx;
  int ImageAcrossPos = 0;
  if (HasImage) {
    TRect I;
    GetTabContentIndents(VisibleIndex, I);
    AdjustAcross(I);
    ImageAcrossPos = Centre(I, ImageAcross);
  }

  if (Tab->Caption().empty()) {
    if (!HasImage) return;
    // A tab with only an image is centred between the size extras; the text indents play no part.
    TuxPCPair P;
    GetTabSizeExtra(VisibleIndex, P);
    AdjustAlong(P);
    const int Along = P.First + (AlongExtent - P.First - P.Second - Plain.cx) / 2;
    ImageRect = FromTextFrame(Frame, Direction, Along, Plain.cx, ImageAcrossPos, ImageAcross);
    return;
  }

  HDC DC = Canvas()->Handle();
  // Relies on the tab's font being on the canvas already, which DrawTabContent sees to. The fixed
  // sample keeps the height independent of the letters in the caption.
  const int TextHeight = Canvas()->TextHeight("Zg");
  TRect FI;
  GetTabFrameIndents(VisibleIndex, FI);
  AdjustAcross(FI);
  const int TextAcrossPos = Centre(FI, TextHeight);

  TuxPCPair P;
  GetTextIndents(VisibleIndex, P);
  AdjustAlong(P);
  if (Buttons && HasImages() && Direction == 1) {
    P.First += 1;
    P.Second -= 1;
  }
  int Available = AlongExtent - P.First - P.Second;
  // With Rotate, a tab without an image still reserves the column, so captions keep clear of it as
  // on its neighbours. An image 16 wide, distance 4 and border 1 make ImagePart 22.
  const bool ImageColumn = HasImage || (HasImages() && Rotate);
  const int ImagePart = ImageColumn ? Plain.cx + GetImageTextDistance(VisibleIndex) + 2 * ImageBorder : 0;
  // A caption that does not fit gets the indents meant for cut text. They overwrite P, so both
  // adjustments must be repeated before the space is worked out again.
  if (CaptionWidth(DC, Tab->Caption()) > Available - ImagePart) {
    GetTruncatedTextIndents(VisibleIndex, P);
    AdjustAlong(P);
    if (Buttons && HasImages() && Direction == 1) {
      P.First += 1;
      P.Second -= 1;
    }
    Available = AlongExtent - P.First - P.Second;
  }
  bool Shortened = false;
  Text = FitWithEllipsis(DC, Tab->Caption(), Available - ImagePart, Shortened);
  // "&..." means the cut fell between an accelerator mark and its letter, leaving nothing of the
  // caption, so it is dropped.
  int TextWidth = Text.empty() || Text == "&..." ? 0 : CaptionWidth(DC, Text);
  if (TextWidth == 0) Text.clear();
  const int ContentLength = ImagePart + TextWidth;
  if (ContentLength <= 0) {
    Text.clear();
    return;
  }
  const bool RotatedColumn = HasImages() && Rotate;
  int Pos = P.First;
  // Extent 100, indents 6 and 6, ImagePart 22 and text 40 leave 88 - 62 = 26 spare, so the content
  // starts at 6 + 13 = 19 and the text at 41. Shortened text starts at the first indent, and so
  // does a rotated image column, to keep the images in line.
  if (!Shortened && !RotatedColumn) Pos += (Available - ContentLength) / 2;
  if (HasImage)
    ImageRect = FromTextFrame(Frame, Direction, Pos + ImageBorder, Plain.cx, ImageAcrossPos, ImageAcross);
  Pos += ImagePart;
  // Only the text is centred in what is left after the column: in the same example Pos is 28, and
  // (100 - 6 - 28 - 40) / 2 = 13 again gives 41.
  if (!Shortened && RotatedColumn) Pos += (AlongExtent - P.Second - Pos - TextWidth) / 2;
  if (TextWidth > 0) TextRect = FromTextFrame(Frame, Direction, Pos, TextWidth, TextAcrossPos, TextHeight);
}

void TuxPCCustomPainter::DrawCaptionInto(TBitmap* Bitmap, const TRect& R, const TPoint& P, int VisibleIndex,
                                         TuxTab* Tab, const AnsiString& Text, bool Native) {
  // Off the native path R starts at (0, 0) and sets the bitmap's size; on it, R is a place inside
  // a bitmap that already holds the tab.
  if (!Native) Bitmap->SetSize(R.Width(), R.Height());
  TCanvas* BC = Bitmap->Canvas();
  if (!Native) {
    BC->SetFont(Canvas()->Font());
    BC->SetPen(Canvas()->Pen());
    BC->SetBrush(Canvas()->Brush());
    BC->Brush()->SetStyle(bsSolid);
    BC->Brush()->SetColor(GetTabColor(VisibleIndex));
    BC->FillRect(pcRect(0, 0, R.Width(), R.Height()));
    // Comes after the plain fill so that a painter can draw its own background over it. P is where
    // the caption lies in the control.
    PrepareTabBitmapBackground(Bitmap, P, VisibleIndex);
  } else {
    BC->SetFont(Canvas()->Font());
  }
  BC->Brush()->SetStyle(bsClear);
  // The text is drawn straight on the DC: the canvas's font must be selected
  // into it first, or the caption comes out in whatever font the DC held.
  HDC DC = TuxCanvas(BC).Handle();
  const UINT Flags = DT_SINGLELINE | DT_LEFT | DT_TOP | DT_END_ELLIPSIS;
  const TColor TextColor = Canvas()->Font()->Color();
  const bool Enabled = Tab->IsEnabled();
  // The theme draws only enabled captions; disabled ones go on to the embossed drawing below, even
  // on the native path.
  if (Native && Enabled) {
    int Part = 0, State = 0;
    GetThemeTabPartAndState(VisibleIndex, Part, State);
    DrawThemeText(kxOpenThemeOfKind(tckTab), DC, Part, State, Text, int(Text.size()), Flags, 0, R);
    return;
  }
  SetBkMode(DC, TRANSPARENT);
  if (!Enabled) {
    // The light copy, one pixel right and down, must go first so that the dark text lies over it
    // and looks engraved.
    RECT Shadow = pcOffset(R, 1, 1);
    SetTextColor(DC, ColorToRGB(clBtnHighlight));
    ::DrawTextA(DC, Text.c_str(), int(Text.size()), &Shadow, Flags);
    SetTextColor(DC, ColorToRGB(clBtnShadow));
  } else {
    SetTextColor(DC, ColorToRGB(TextColor));
  }
  RECT Place = R;
  ::DrawTextA(DC, Text.c_str(), int(Text.size()), &Place, Flags);
}

void TuxPCCustomPainter::DrawCaption(int VisibleIndex, TuxTab* Tab, const TRect& TextRect, const AnsiString& Text) {
  const bool Native = IsNativePainting();
  const int Direction = FOwnerControl->TextDirection();
  const TPoint P = pcPoint(TextRect.left, TextRect.top);
  if (Native) {
    if (Tab->OffscreenBitmap) DrawCaptionInto(Tab->OffscreenBitmap.get(), TextRect, P, VisibleIndex, Tab, Text, true);
    return;
  }
  if (Direction != 0) {
    // The turned bitmap is kept on the tab and never compared with the text, font or colours, so
    // it must be reset whenever one of these changes, or the old caption is drawn again.
    if (!Tab->RotatedCaptionBitmap) {
      auto B = std::make_unique<TBitmap>();
      B->SetPixelFormat(pf32bit);
      // Drawn upright with the sides swapped, then turned a quarter: a place 12 by 40 needs a
      // bitmap 40 by 12.
      DrawCaptionInto(B.get(), pcRect(0, 0, TextRect.Height(), TextRect.Width()), P, VisibleIndex, Tab, Text, false);
      uxRotateBitmap(B.get(), Direction == 1 ? uxtrCounterClockwise : uxtrClockwise);
      Tab->RotatedCaptionBitmap = std::move(B);
    }
    TBitmap* B = Tab->RotatedCaptionBitmap.get();
    Canvas()->CopyRect(TextRect, B->Canvas(), pcRect(0, 0, B->Width(), B->Height()));
    return;
  }
  TBitmap B;
  B.SetPixelFormat(pf32bit);
  DrawCaptionInto(&B, pcRect(0, 0, TextRect.Width(), TextRect.Height()), P, VisibleIndex, Tab, Text, false);
  Canvas()->CopyRect(TextRect, B.Canvas(), pcRect(0, 0, B.Width(), B.Height()));
}

void TuxPCCustomPainter::DrawTabContent(int VisibleIndex) {
  FTabContentData.VisibleIndex = VisibleIndex;
  TuxTab* Tab = VisibleTab(VisibleIndex);
  FOwnerControl->PrepareTabFont(Tab, Canvas());
  TRect ImageRect, TextRect;
  AnsiString Text;
  CalculateTabContentRects(VisibleIndex, Tab, ImageRect, TextRect, Text);
  SetTabContentRects(VisibleIndex, ImageRect, TextRect);
  // The rectangles are read back because the stored bounds, not the calculated ones, are those to
  // draw with.
  ImageRect = FTabContentData.ImageBounds;
  TextRect = FTabContentData.CaptionBounds;
  const bool Native = IsNativePainting();
  const int Image = FOwnerControl->GetImageIndex(Tab->Index());
  if (Image != -1 && !pcIsEmpty(ImageRect)) {
    TCanvas* Target = Native && Tab->OffscreenBitmap ? Tab->OffscreenBitmap->Canvas() : Canvas()->Canvas();
    FOwnerControl->ImageList()->Draw(Target, ImageRect.left, ImageRect.top, Image, GetTabColor(VisibleIndex),
                                     Tab->IsEnabled());
  }
  if (!Text.empty() && !pcIsEmpty(TextRect)) DrawCaption(VisibleIndex, Tab, TextRect, Text);
  if (!Native) {
    // Taking the image and caption out of the clip lets the tab's background be painted later
    // without covering them. The native path needs none of this, as its content is in the
    // offscreen bitmap.
    auto* Content = new TuxRegion(ImageRect);
    Content->Combine(new TuxRegion(TextRect), rcoUnion, true);
    // Limits the excluded area to the tab's own shape, so that nothing outside it is lost from the
    // clip.
    Content->Combine(GetTabClipRegion(VisibleIndex), rcoIntersect, true);
    Canvas()->SetClipRegion(Content, rcoDifference);
  }
}

// ---------------------------------------------------------------------------
// the factory

TuxPCPaintersFactory* PaintersFactory() { return gFactory; }

void RegisterPainterClass(TuxPCPainterClass PainterClass) {
  if (!PainterClass) return;
  if (!gFactory) gFactory = new TuxPCPaintersFactory;
  auto& L = gFactory->FRegisteredClasses;
  // Duplicates are ignored. The order of registration matters, as the searches for a default style
  // run from the newest class back.
  if (std::find(L.begin(), L.end(), PainterClass) == L.end()) L.push_back(PainterClass);
}

void UnregisterPainterClass(TuxPCPainterClass PainterClass) {
  if (!gFactory) return;
  auto& L = gFactory->FRegisteredClasses;
  L.erase(std::remove(L.begin(), L.end(), PainterClass), L.end());
  // This deletes the factory that L refers to, so L must not be used after it.
  if (L.empty()) FreePaintersFactory();
}

void FreePaintersFactory() {
  delete gFactory;
  gFactory = nullptr;
}

TuxPCPainterClass TuxPCPaintersFactory::GetPainterClass(TuxPCStyleID StyleID) const {
  // An unknown style yields null, which GetPainterInstance rejects with an exception.
  for (TuxPCPainterClass C : FRegisteredClasses)
    if (C->GetStyleID() == StyleID) return C;
  return nullptr;
}

TuxPCCustomPainter* TuxPCPaintersFactory::GetPainterInstance(TuxPCPainterClass PainterClass,
                                                             TuxCustomTabControl* Control) const {
  if (!PainterClass) throw EuxPCError("TuxPCPaintersFactory.GetPainterInstance: PCPainterClass is nil");
  return PainterClass->NewInstance(Control);
}

TuxPCStyleID TuxPCPaintersFactory::GetDefaultStyleIDByLookAndFeel(TuxLookAndFeel* LookAndFeel) const {
  // The class registered last wins when several claim the look and feel; -1 means that none does.
  for (auto It = FRegisteredClasses.rbegin(); It != FRegisteredClasses.rend(); ++It)
    if ((*It)->IsDefaultForLookAndFeel(LookAndFeel)) return (*It)->GetStyleID();
  return -1;
}

TuxPCStyleID TuxPCPaintersFactory::GetDefaultStyleID(TuxLookAndFeel* LookAndFeel) const {
  if (FRegisteredClasses.empty())
    throw EuxPCError("TuxPCPaintersFactory.GetDefaultStyleID: There are no styles registered");
  for (auto It = FRegisteredClasses.rbegin(); It != FRegisteredClasses.rend(); ++It)
    if ((*It)->IsFallbackForLookAndFeel(LookAndFeel)) return (*It)->GetStyleID();
  // With no fallback claimed, the class registered first is used, so a non-empty factory always
  // yields a style.
  return FRegisteredClasses.front()->GetStyleID();
}
