/*
 * Supplies the drawing helpers of the editors: solid brushes, rectangle fills, arrows, borders,
 * glyphs, image-list pictures and edit buttons. Most fills take their brush from one shared cache,
 * which is made on first use and hands out handles it goes on owning. An edit button is drawn in
 * two stages: uxDrawEditButton draws the frame of the style and picks the colours, then passes the
 * rectangles that remain to the view info's DrawButtonContent; uxDrawEditButtonContent paints the
 * background and the dots, arrow, glyph or caption inside such rectangles. Both stages read the
 * same button state numbers: 0 disabled, 1 normal, 2 pressed, 3 hot.
 */
#include "editors/uxeditpaintutils.h"
#include "editors/uxedit.h"

#include "editors/uxtextout.h"
#include "framework/uxpainters.h"
#include "framework/uxthemes.h"
#include "platform/win/system.h"

#include <algorithm>

namespace {

// Null until uxInitEditPaintUtils or the first brush request makes the cache, and null again after
// uxDoneEditPaintUtils. A request after that makes a new one.
TuxSolidBrushCache* SharedBrushCache = nullptr;

// True for a top byte of FF with an index from 0 to 30 below it: 0xFF000005 passes, 0xFF00001F
// (31) does not. GetBrush relies on this bound when it indexes FSystemBrushes.
bool IsSystemColorIndex(TColor Color) {
  const unsigned C = unsigned(Color);
  return (C & 0xFF000000u) == 0xFF000000u && (C & 0x00FFFFFFu) <= 30;
}

// The hot-light colour exists on the 9x family with a minor version other
// than 0 and on the NT family of major version 5.
bool HotLightAvailable() {
  static const bool Available = [] {
    OSVERSIONINFOA V;
    if (!GetVersionExA(&V)) return false;
    if (V.dwPlatformId == VER_PLATFORM_WIN32_NT) return V.dwMajorVersion == 5;
    return V.dwPlatformId == 1 && V.dwMinorVersion != 0;
  }();
  return Available;
}

}  // namespace

// The depth is at least 1, because GetBrush looks for a least used entry once the cache is full,
// and with depth 0 it would search and erase in empty vectors.
TuxSolidBrushCache::TuxSolidBrushCache(int MaxDepth) : FMaxDepth(std::max(1, MaxDepth)) {
  // These brushes belong to the system, so the destructor leaves them out and deletes just the
  // ones made by CreateSolidBrush.
  for (int I = 0; I <= 30; ++I) FSystemBrushes[I] = GetSysColorBrush(I);
  FNotifier = std::make_unique<TuxSystemPaletteChangedNotifier>(false);
  FNotifier->OnPaletteChanged = [this] { SystemPaletteChanged(); };
}

TuxSolidBrushCache::~TuxSolidBrushCache() {
  // The notifier goes first, so that no palette change can call back into the cache while its
  // brushes are being deleted.
  FNotifier.reset();
  for (HBRUSH B : FBrushes) DeleteObject(B);
  for (HBRUSH B : FRetired) DeleteObject(B);
}

// A brush that leaves the cache is kept until the destructor instead of being deleted, since
// callers may still hold the handle GetBrush gave them.
void TuxSolidBrushCache::Retire(HBRUSH Brush) { FRetired.push_back(Brush); }

// FColors, FBrushes and FUseCounts are parallel: one index names the same entry in all three, and
// FColors stays sorted for the binary search. Any insertion or removal must be made in all three
// at the same place. The caller must not delete the brush it gets.
HBRUSH TuxSolidBrushCache::GetBrush(TColor Color) {
  if (IsSystemColorIndex(Color)) return FSystemBrushes[unsigned(Color) & 0xFF];
  const unsigned Key = unsigned(Color);
  auto It = std::lower_bound(FColors.begin(), FColors.end(), Key);
  std::size_t Index = std::size_t(It - FColors.begin());
  if (It != FColors.end() && *It == Key) {
    ++FUseCounts[Index];
    return FBrushes[Index];
  }
  // A full cache gives up its least used entry, the first one on a tie. Removing an entry below
  // the insertion point moves that point down by one. With colours 10, 20, 30 used 5, 0 and 2
  // times, colour 25 belongs at index 2; 20 goes from index 1, so 25 is inserted at index 1 and
  // the order 10, 25, 30 holds.
  if (int(FColors.size()) >= FMaxDepth) {
    const std::size_t Least = std::size_t(std::min_element(FUseCounts.begin(), FUseCounts.end()) - FUseCounts.begin());
    Retire(FBrushes[Least]);
    FColors.erase(FColors.begin() + std::ptrdiff_t(Least));
    FBrushes.erase(FBrushes.begin() + std::ptrdiff_t(Least));
    FUseCounts.erase(FUseCounts.begin() + std::ptrdiff_t(Least));
    if (Least < Index) --Index;
  }
  // The key is the colour as passed in, while the brush gets the RGB value it resolves to.
  HBRUSH Brush = CreateSolidBrush(ColorToRGB(Color) & 0xFFFFFF);
  FColors.insert(FColors.begin() + std::ptrdiff_t(Index), Key);
  FBrushes.insert(FBrushes.begin() + std::ptrdiff_t(Index), Brush);
  // Only hits are counted, so a new colour starts at 0 and is an early candidate for removal until
  // it is asked for again.
  FUseCounts.insert(FUseCounts.begin() + std::ptrdiff_t(Index), 0);
  return Brush;
}

// Empties the cache so that later requests make their brushes anew. The old handles are retired
// and stay valid for callers still using them.
void TuxSolidBrushCache::SystemPaletteChanged() {
  for (HBRUSH B : FBrushes) Retire(B);
  FColors.clear();
  FBrushes.clear();
  FUseCounts.clear();
}

void uxInitEditPaintUtils() {
  // Repeated calls keep the existing cache, which is why uxSolidBrushCache can call this on each
  // request.
  if (!SharedBrushCache) SharedBrushCache = new TuxSolidBrushCache(128);
}

void uxDoneEditPaintUtils() {
  delete SharedBrushCache;
  // The reset lets uxSolidBrushCacheExists answer truthfully and keeps a second call harmless.
  SharedBrushCache = nullptr;
}

TuxSolidBrushCache* uxSolidBrushCache() {
  uxInitEditPaintUtils();
  return SharedBrushCache;
}

bool uxSolidBrushCacheExists() { return SharedBrushCache != nullptr; }

HBRUSH uxGetSolidBrush(TColor Color) { return uxSolidBrushCache()->GetBrush(Color); }
// The canvas plays no part in the choice: both overloads return the shared brush for the colour.
HBRUSH uxGetCanvasSolidBrush(TuxCanvas*, TColor Color) { return uxGetSolidBrush(Color); }
HBRUSH uxGetCanvasSolidBrush(TCanvas*, TColor Color) { return uxGetSolidBrush(Color); }

void uxFillDCRect(HDC DC, const TRect& R, HBRUSH Brush) { FillRect(DC, &R, Brush); }

void uxFillRectWithColor(TuxCanvas* Canvas, const TRect& R, TColor Color) {
  uxFillDCRect(Canvas->Handle(), R, uxGetSolidBrush(Color));
}

// Fills the frame between R and InnerR. The edges are used without clipping, so a non-empty InnerR
// must lie within R. Nothing is drawn when both are equal, and an empty InnerR means the whole of
// R.
void uxFillDCRectExcept(TuxCanvas* Canvas, const TRect& R, const TRect& InnerR, HBRUSH Brush) {
  if (uxIsRectEmpty(R) || EqualRect(&R, &InnerR)) return;
  HDC DC = Canvas->Handle();
  if (uxIsRectEmpty(InnerR)) {
    uxFillDCRect(DC, R, Brush);
    return;
  }
  // Left and right strips take the full height, top and bottom strips just the width between them,
  // so no pixel is filled twice. For R (0, 0, 10, 10) and InnerR (2, 3, 8, 9) they are (0, 0, 2,
  // 10), (2, 0, 8, 3), (8, 0, 10, 10) and (2, 9, 8, 10).
  uxFillDCRect(DC, uxRect(R.left, R.top, InnerR.left, R.bottom), Brush);
  uxFillDCRect(DC, uxRect(InnerR.left, R.top, InnerR.right, InnerR.top), Brush);
  uxFillDCRect(DC, uxRect(InnerR.right, R.top, R.right, R.bottom), Brush);
  uxFillDCRect(DC, uxRect(InnerR.left, InnerR.bottom, InnerR.right, R.bottom), Brush);
}

void uxCenterSizeInRect(const TRect& R, const TSize& Size, bool Pressed, int& X, int& Y) {
  X = R.left + (uxRectWidth(R) - Size.cx) / 2;
  Y = R.top + (uxRectHeight(R) - Size.cy) / 2;
  // The pressed shift is made per axis and only where the content still fits. In a width of 10,
  // content 9 wide moves from 0 to 1, but content 10 wide stays at 0.
  if (Pressed) {
    if (X + 1 + Size.cx <= R.right) ++X;
    if (Y + 1 + Size.cy <= R.bottom) ++Y;
  }
}

// The base is about half the smaller side and is made odd so that the tip can be a single pixel. A
// 16 by 16 area gives (16 - 1) / 2 = 7 and a height of 7 / 2 + 1 = 4; one of 10 by 10 gives 4,
// raised to 5, and a height of 3. Arrows to the left or right swap the two.
void uxCalcArrowSize(const TSize& Size, int Direction, TSize& Result) {
  const int M = std::min(Size.cx, Size.cy);
  int W = (M - 1) / 2;
  if (W % 2 == 0) ++W;
  Result.cx = W;
  Result.cy = W / 2 + 1;
  if (Direction == uxadLeft || Direction == uxadRight) std::swap(Result.cx, Result.cy);
}

// Draws ExtraCount + 1 triangles one behind the other along their direction, centred in R as a
// group. Size is the number of lines from tip to base, not the length of the base.
void uxDrawArrows(TuxCanvas* Canvas, int Size, const TRect& R, int Direction, int ExtraCount, bool Pressed,
                  TColor Color) {
  if (Size <= 0) return;
  const bool Vertical = Direction == uxadUp || Direction == uxadDown;
  const int Count = ExtraCount + 1;
  // The base measures 2 * Size - 1 pixels: two vertical triangles of Size 4 need a box 7 wide and
  // 8 high.
  TSize Total;
  Total.cx = Vertical ? 2 * Size - 1 : Size * Count;
  Total.cy = Vertical ? Size * Count : 2 * Size - 1;
  int X, Y;
  uxCenterSizeInRect(R, Total, Pressed, X, Y);
  HDC DC = Canvas->Handle();
  HBRUSH Brush = uxGetSolidBrush(Color);
  // Up and left arrows start at the tip and grow, the others start at the base and shrink. For
  // Size 4 the lines are 1, 3, 5 and 7 pixels long, or the reverse.
  for (int A = 0; A < Count; ++A) {
    for (int I = 0; I < Size; ++I) {
      // Line I of the triangle: 2 * Half + 1 pixels across, centred on the axis.
      const int Half = (Direction == uxadUp || Direction == uxadLeft) ? I : Size - 1 - I;
      TRect L;
      if (Vertical) {
        const int Top = Y + A * Size + I, Mid = X + Size - 1;
        L = uxRect(Mid - Half, Top, Mid + Half + 1, Top + 1);
      } else {
        const int Left = X + A * Size + I, Mid = Y + Size - 1;
        L = uxRect(Left, Mid - Half, Left + 1, Mid + Half + 1);
      }
      uxFillDCRect(DC, L, Brush);
    }
  }
}

// Edges adds up 1 for left, 2 for top, 4 for right and 8 for bottom. The lines follow the original
// rectangle even after R has shrunk, so neighbouring sides meet in the corner. On return R is what
// lies inside the drawn sides.
void uxDrawBorderEdges(TuxCanvas* Canvas, TRect& R, int Edges, TColor Color) {
  const TRect Original = R;
  Canvas->Pen()->SetColor(Color);
  auto Line = [&](int X1, int Y1, int X2, int Y2) {
    Canvas->MoveTo(X1, Y1);
    Canvas->LineTo(X2, Y2);
  };
  if (Edges & 1) {
    Line(Original.left, Original.top, Original.left, Original.bottom);
    ++R.left;
  }
  // The right and bottom of a rectangle lie just outside it, hence the - 1 for the last column
  // here and the last row below.
  if (Edges & 4) {
    Line(Original.right - 1, Original.top, Original.right - 1, Original.bottom);
    --R.right;
  }
  if (Edges & 2) {
    Line(Original.left, Original.top, Original.right, Original.top);
    ++R.top;
  }
  if (Edges & 8) {
    Line(Original.left, Original.bottom - 1, Original.right, Original.bottom - 1);
    --R.bottom;
  }
}

// Count is the number of segments, so Points must hold Count + 1 points.
void uxDrawPolyLine(TuxCanvas* Canvas, const TPoint* Points, int Count, TColor Color, bool PixelExact) {
  if (!Points || Count < 0) return;
  if (!PixelExact) {
    Canvas->Pen()->SetColor(Color);
    Canvas->Polyline(std::vector<TPoint>(Points, Points + Count + 1));
    // Polyline leaves out the last pixel of the line, so it is set separately.
    Canvas->SetPixel(Points[Count].x, Points[Count].y, Color);
    return;
  }
  HDC DC = Canvas->Handle();
  HBRUSH Brush = uxGetSolidBrush(Color);
  // Each segment is filled as the box around its two ends, which suits horizontal and vertical
  // segments. From (2, 5) to (6, 5) the box is (2, 5, 7, 6), five pixels with both ends included.
  for (int I = 0; I < Count; ++I) {
    const TPoint& A = Points[I];
    const TPoint& B = Points[I + 1];
    uxFillDCRect(DC, uxRect(std::min(A.x, B.x), std::min(A.y, B.y), std::max(A.x, B.x) + 1, std::max(A.y, B.y) + 1),
                 Brush);
  }
  // With a Count of 0 the loop does nothing and this single pixel is all that is drawn.
  uxFillDCRect(DC, uxRect(Points[Count].x, Points[Count].y, Points[Count].x + 1, Points[Count].y + 1), Brush);
}

bool uxIsBitmapUsable(TBitmap* Bitmap) {
  return Bitmap && !Bitmap->Empty() && Bitmap->Width() != 0 && Bitmap->Height() != 0;
}

bool uxIsImageListUsable(TCustomImageList* ImageList) {
  return ImageList && ImageList->Width() > 0 && ImageList->Height() > 0;
}

// A WorkBitmap serves as the drawing buffer: the glyph goes into it at 0, 0 and the entire bitmap
// is then drawn at X, Y, so it should have the glyph's size. BkColor is ignored in that case.
// Without one, BkColor fills the transparent parts, and clNone leaves them unpainted.
void uxDrawGlyph(TCanvas* Canvas, int X, int Y, TBitmap* Glyph, bool Enabled, TColor BkColor, TBitmap* WorkBitmap) {
  if (!uxIsBitmapUsable(Glyph)) return;
  const int W = Glyph->Width(), H = Glyph->Height();
  const TRect Src = uxRect(0, 0, W, H);
  if (Enabled) {
    const TColor Transparent = Glyph->TransparentColor();
    if (WorkBitmap) {
      WorkBitmap->Canvas()->BrushCopy(uxRect(0, 0, W, H), Glyph, Src, Transparent);
      Canvas->Draw(X, Y, WorkBitmap);
    } else {
      if (BkColor == clNone) {
        Canvas->Brush()->SetStyle(bsClear);
      } else {
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->Brush()->SetColor(BkColor);
      }
      Canvas->BrushCopy(uxRect(X, Y, X + W, Y + H), Glyph, Src, Transparent);
    }
    return;
  }
  // The disabled look comes from an image list holding just this glyph, masked by its transparent
  // colour and drawn with Enabled false.
  TCustomImageList Images(W, H);
  Images.AddMasked(Glyph, Glyph->TransparentColor());
  if (WorkBitmap) {
    Images.Draw(WorkBitmap->Canvas(), 0, 0, 0, false);
    Canvas->Draw(X, Y, WorkBitmap);
  } else if (BkColor != clNone) {
    // The background is filled in a temporary bitmap first, so the canvas receives glyph and
    // background in one step.
    TBitmap Temp;
    Temp.SetSize(W, H);
    Temp.Canvas()->Brush()->SetColor(BkColor);
    Temp.Canvas()->FillRect(Src);
    Images.Draw(Temp.Canvas(), 0, 0, 0, false);
    Canvas->Draw(X, Y, &Temp);
  } else {
    Images.Draw(Canvas, X, Y, 0, false);
  }
}

void uxDrawGlyph(TuxCanvas* Canvas, int X, int Y, TBitmap* Glyph, bool Enabled, TColor BkColor, TBitmap* WorkBitmap) {
  uxDrawGlyph(Canvas->Canvas(), X, Y, Glyph, Enabled, BkColor, WorkBitmap);
}

// Only the top left corner of R is used; the image is neither centred in R nor clipped to it. A
// WorkBitmap keeps its present contents as the background, and BkColor then has no effect.
void uxDrawImageListImage(TuxCanvas* Canvas, TCustomImageList* ImageList, int Index, const TRect& R, TColor BkColor,
                          bool Enabled, TBitmap* WorkBitmap) {
  if (!uxIsImageListUsable(ImageList)) return;
  if (WorkBitmap) {
    ImageList->Draw(WorkBitmap->Canvas(), 0, 0, Index, Enabled);
    Canvas->Draw(R.left, R.top, WorkBitmap);
    return;
  }
  TBitmap Temp;
  Temp.SetSize(ImageList->Width(), ImageList->Height());
  Temp.Canvas()->Brush()->SetColor(BkColor);
  Temp.Canvas()->FillRect(uxRect(0, 0, ImageList->Width(), ImageList->Height()));
  ImageList->Draw(Temp.Canvas(), 0, 0, Index, Enabled);
  Canvas->Draw(R.left, R.top, &Temp);
}

namespace {
// (text-engine bit, canvas bit) pairs carried over by the conversions.
constexpr struct {
  int TextOut;
  unsigned Canvas;
} FlagPairs[] = {{UXTO_CENTER_HORIZONTALLY, ctfHCenter}, {UXTO_RIGHT, ctfRight},
                 {UXTO_CENTER_VERTICALLY, ctfVCenter},   {UXTO_BOTTOM, ctfBottom},
                 {UXTO_SINGLELINE, ctfSingleLine},       {UXTO_WORDBREAK, ctfWordBreak}};
}  // namespace

// Both conversions walk FlagPairs, so a flag missing from that table is dropped in either
// direction. A new flag needs one entry there to work both ways.
unsigned uxTextOutFlagsToCanvasFlags(int Flags) {
  unsigned Result = 0;
  for (const auto& P : FlagPairs)
    if (Flags & P.TextOut) Result |= P.Canvas;
  return Result;
}

int uxDrawTextFlagsToTextOutFlags(unsigned Flags) {
  int Result = 0;
  for (const auto& P : FlagPairs)
    if (Flags & P.Canvas) Result |= P.TextOut;
  return Result;
}

TColor uxGetHotTrackTextColor() { return HotLightAvailable() ? clHotLight : clBlue; }

TColor uxGetEditBorderHighlightColor(bool IsOffice11) {
  return IsOffice11 ? static_cast<const TuxOffice11LookAndFeelPainter*>(TuxOffice11LookAndFeelPainter::Instance())
                           ->GetHighlightBorderColor()
                     : clHighlight;
}

// Not pressed means hot here; uxDrawEditButton asks only for buttons in one of these two states.
TColor uxGetUltraFlatButtonColor(bool Pressed, bool IsOffice11) {
  TuxLookAndFeelPainterClass P = IsOffice11 ? TuxOffice11LookAndFeelPainter::Instance()
                                            : TuxUltraFlatLookAndFeelPainter::Instance();
  return P->GetButtonFaceColor(Pressed ? uxbsPressed : uxbsHot);
}

// ---- edit buttons ----

namespace {

constexpr int kButtonFrameMargin = 4;

// One-pixel lines on the sides of R named by Edges (1 left, 2 top, 4 right,
// 8 bottom); R shrinks by each drawn side.
void DrawLines(TuxCanvas* Canvas, TRect& R, int Edges, TColor Color) { uxDrawBorderEdges(Canvas, R, Edges, Color); }

// A one-pixel frame, LeftTop on the left and top, RightBottom on the right and
// bottom; R shrinks by one on each side.
void DrawFrame(TuxCanvas* Canvas, TRect& R, TColor LeftTop, TColor RightBottom) {
  Canvas->DrawComplexFrame(R, LeftTop, RightBottom);
  InflateRect(&R, -1, -1);
}

void ShiftRect(TRect& R, int DX, int DY) { OffsetRect(&R, DX, DY); }

}  // namespace

// An explicit width wins, though never below the margin of 4. Otherwise a usable glyph 16 wide
// gives 20, and a caption 30 wide gives 30 + 3 + 4 = 37 unless the scroll bar metric is larger.
// Other kinds, and glyph buttons without a usable glyph, take that metric. The caption is measured
// in the canvas's current font and counts as 0 without a canvas.
int uxCalcEditButtonWidth(TuxCanvas* Canvas, TuxEditButtonViewInfo* B) {
  const int M = kButtonFrameMargin;
  if (B->Width >= 1) return std::max(B->Width, M);
  if (B->Kind == bkGlyph && uxIsBitmapUsable(B->Glyph)) return B->Glyph->Width() + M;
  int Scroll = GetSystemMetrics(SM_CYHSCROLL);
  if (B->Kind == bkText) return std::max((Canvas ? Canvas->TextWidth(B->VisibleCaption) : 0) + 3 + M, Scroll);
  return Scroll;
}

int uxGetEditButtonsContentVerticalOffset(TuxCanvas*, TuxEditButtonStyle ButtonStyle, bool) {
  // The style is the index, so the entries must follow the order of TuxEditButtonStyle and cover
  // each of its values.
  static const int ByStyle[] = {0, 4, 2, 2, 2, 2, 2};
  return ByStyle[ButtonStyle];
}

int uxGetNativeInnerTextEditContentHeightCorrection(TuxCustomEditProperties* Properties, bool IsInplace) {
  return IsInplace && Properties && Properties->Buttons()->Count() > 0 ? 1 : 0;
}

bool uxEditHasShadow(TuxCustomEditViewData* ViewData) {
  return ViewData->Style->GetShadow() && !ViewData->NativeStyle;
}

// R is a copy that each style shrinks by the sides it draws. What is left goes to
// DrawButtonContent.
void uxDrawEditButton(TuxCanvas* Canvas, TuxCustomEditViewInfo* VI, int Index, TuxEditButtonStyle Style, TRect R) {
  TuxEditButtonViewInfo* B = VI->ButtonsInfo[Index];
  const bool Pressed = B->State == 2, Hot = B->State == 3;
  TColor Face = B->HasBackground ? B->BackgroundColor : clBtnFace;
  TColor Content = clBtnText;
  switch (Style) {
    case bts3D:
      // Both branches take two pixels from each side, so the content area keeps its size when the
      // button is pressed.
      if (Pressed) {
        Canvas->FrameRect(R, clBtnShadow);
        InflateRect(&R, -1, -1);
        Canvas->FrameRect(R, Face);
        InflateRect(&R, -1, -1);
      } else {
        DrawFrame(Canvas, R, cl3DLight, cl3DDkShadow);
        DrawFrame(Canvas, R, clBtnHighlight, clBtnShadow);
      }
      break;
    case btsFlat:
      // The face lines left and right of the frame take one more pixel each: a 20 by 20 button
      // keeps 16 by 18 for its content.
      DrawLines(Canvas, R, 1, Face);
      if (Pressed)
        DrawFrame(Canvas, R, clBtnShadow, clBtnHighlight);
      else
        DrawFrame(Canvas, R, clBtnHighlight, clBtnShadow);
      DrawLines(Canvas, R, 4, Face);
      break;
    case btsSimple:
      // A transparent editor leaves the outer pixel undrawn, but R shrinks all the same, so the
      // layout doesn't change.
      if (!VI->Transparent) Canvas->FrameRect(R, B->BackgroundColor);
      InflateRect(&R, -1, -1);
      DrawLines(Canvas, R, 1 | 4, Face);
      break;
    case btsHotFlat: {
      // Indexed by State, which must therefore lie between 0 and 3. A background colour set on the
      // button takes precedence.
      static const TColor ByState[] = {clBtnFace, clBtnFace, clBtnText, clBtnShadow};
      if (!B->HasBackground) Face = ByState[B->State];
      // The button next to the text gets a whole frame; the others leave the
      // side toward the text to the face colour.
      bool TowardText = B->LeftAligned ? B->RightEdge : B->LeftEdge;
      if (TowardText) {
        Canvas->FrameRect(R, clBtnShadow);
        InflateRect(&R, -1, -1);
      } else {
        // The text lies to the right of a left-aligned button and to the left of the others. The
        // two calls together take one pixel from each side, as the whole frame above does.
        int TextSide = B->LeftAligned ? 4 : 1, Away = B->LeftAligned ? 1 : 4;
        DrawLines(Canvas, R, 2 | 8 | Away, clBtnShadow);
        DrawLines(Canvas, R, TextSide, Face);
      }
      DrawLines(Canvas, R, 1 | 4, Face);
      // A pressed button always gets clWindow as its content colour; a hot one gets it only
      // without a background of its own.
      if (B->State == 0 || B->State == 1)
        Content = clBtnText;
      else if (Hot && B->HasBackground)
        Content = clBtnShadow;
      else
        Content = clWindow;
      break;
    }
    case btsUltraFlat:
    case btsOffice11: {
      const bool Office = Style == btsOffice11;
      if (B->HasBackground)
        Face = B->BackgroundColor;
      else if (Pressed || Hot)
        Face = uxGetUltraFlatButtonColor(Pressed, Office);
      else if (Office && B->State == 1)
        Face = TuxOffice11LookAndFeelPainter::Instance()->GetButtonFaceColor(uxbsNormal);
      else
        Face = clBtnFace;
      const TColor Highlight = uxGetEditBorderHighlightColor(Office);
      TRect Background = R, ContentR;
      // Idle buttons, and in-place ones without bit 4 in PaintOptions, are framed on all four
      // sides. The other pressed or hot buttons get vertical lines only, and none where the side
      // is an outer edge or meets the end of ContentRect.
      if (!(Pressed || Hot) || (B->Inplace && !(VI->PaintOptions & 4))) {
        if (!(Pressed || Hot)) {
          if (!VI->Transparent) Canvas->FrameRect(R, B->BackgroundColor);
        } else {
          Canvas->FrameRect(R, Highlight);
        }
        InflateRect(&Background, -1, -1);
        ContentR = Background;
        // The content ends up two pixels in from left and right and one from top and bottom. The
        // other branch computes the same inset, so content doesn't jump when a button turns hot.
        InflateRect(&ContentR, -1, 0);
      } else {
        int Lines = 0;
        if (B->LeftAligned) {
          if (!B->LeftEdge) Lines |= 1;
          if (R.right != VI->ContentRect.right) Lines |= 4;
        } else {
          if (!B->RightEdge) Lines |= 4;
          if (R.left != VI->ContentRect.left) Lines |= 1;
        }
        // Background shrinks only by the lines really drawn, so the face colour reaches up to the
        // sides left open.
        DrawLines(Canvas, Background, Lines, Highlight);
        ContentR = TRect{R.left + 2, R.top + 1, R.right - 2, R.bottom - 1};
      }
      // This style returns on its own because background and content rectangles differ; the styles
      // that leave the switch by break pass R for both.
      VI->DrawButtonContent(Canvas, Index, Background, ContentR, Content, Face);
      return;
    }
    default:
      return;
  }
  VI->DrawButtonContent(Canvas, Index, R, R, Content, Face);
}

void uxDrawEditButtonContent(TuxCanvas* Canvas, TuxCustomEditViewInfo* VI, int Index, const TRect& BackgroundRect,
                             const TRect& ContentRect, TColor ContentColor, TColor BackgroundColor) {
  if (IsRectEmpty(&BackgroundRect)) return;
  TuxEditButtonViewInfo* B = VI->ButtonsInfo[Index];
  const bool Pressed = B->State == 2, Disabled = B->State == 0;
  const bool GlyphButton = B->Kind == bkGlyph && uxIsBitmapUsable(B->Glyph);
  // Usable glyph buttons are left out here because their own case below paints the background. A
  // glyph button without a usable glyph gets its background here and nothing more.
  if (!B->Native && !GlyphButton && !B->Transparent)
    VI->DrawButtonBackground(Canvas, Index, BackgroundColor, BackgroundRect);
  switch (B->Kind) {
    case bkEllipsis: {
      // Three dots with gaps of two pixels are 3 * 2 + 4 = 10 wide with large dots and 7 with
      // small ones, so the large ones need a content width of at least 12.
      const int Dot = ContentRect.right - ContentRect.left > 11 ? 2 : 1;
      int X, Y;
      uxCenterSizeInRect(ContentRect, TSize{Dot * 3 + 4, Dot}, Pressed, X, Y);
      auto Dots = [&](int DX, int DY, TColor Color) {
        for (int I = 0; I < 3; ++I) {
          int L = X + DX + I * (Dot + 2);
          Canvas->FillRect(TRect{L, Y + DY, L + Dot, Y + DY + Dot}, Color);
        }
      };
      if (Disabled) {
        // The light copy, one pixel down and to the right, must come first: the dark dots then
        // cover it partly and the result looks engraved. The disabled arrow is drawn in the same
        // order.
        Dots(1, 1, clBtnHighlight);
        Dots(0, 0, clBtnShadow);
      } else {
        Dots(0, 0, ContentColor);
      }
      break;
    }
    case bkDown: {
      // The content rectangle widened to the whole button; an odd pixel goes
      // right when pressed, left otherwise.
      TRect R = ContentRect;
      // With bounds 17 wide and content 12 wide, Extra is 5 and Half is 2: the rectangle grows by
      // 3 to the left and 2 to the right, or by 2 and 3 when pressed.
      int Extra = (B->Bounds.right - B->Bounds.left) - (R.right - R.left);
      if (Extra > 0) {
        int Half = Extra / 2;
        R.left -= Pressed ? Half : Extra - Half;
        R.right += Pressed ? Extra - Half : Half;
      }
      if (B->Inplace) {
        int ExtraH = (B->Bounds.bottom - B->Bounds.top) - (R.bottom - R.top);
        if (ExtraH > 0) {
          int Half = ExtraH / 2;
          R.top -= Pressed ? Half : ExtraH - Half;
          R.bottom += Pressed ? ExtraH - Half : Half;
        }
      }
      // With an odd Extra the widening has already moved the pressed arrow one pixel to the right,
      // so the shift adds that pixel only when Extra is even.
      if (Pressed) ShiftRect(R, Extra % 2 == 0 ? 1 : 0, 1);
      const TuxLookAndFeelPainterClass P = TuxStandardLookAndFeelPainter::Instance();
      if (Disabled) {
        TRect E = R;
        ShiftRect(E, 1, 1);
        P->DrawArrow(Canvas, E, adrDown, clBtnHighlight);
        P->DrawArrow(Canvas, R, adrDown, clBtnShadow);
      } else {
        P->DrawArrow(Canvas, R, adrDown, ContentColor);
      }
      break;
    }
    case bkGlyph: {
      if (!GlyphButton) break;
      if (!B->Transparent) VI->DrawButtonBackground(Canvas, Index, BackgroundColor, BackgroundRect);
      // A glyph larger than the content area is cut off at its edges. The earlier clip region must
      // come back afterwards, or later drawing on this canvas would stay confined to this button.
      TuxRegion* Saved = Canvas->GetClipRegion();
      Canvas->IntersectClipRect(ContentRect);
      int X, Y;
      uxCenterSizeInRect(ContentRect, TSize{B->Glyph->Width(), B->Glyph->Height()}, Pressed, X, Y);
      // With clNone the transparent parts of an enabled glyph show the background painted just
      // before.
      uxDrawGlyph(Canvas, X, Y, B->Glyph, !Disabled, clNone);
      Canvas->SetClipRegion(Saved, rcoCopy);
      break;
    }
    case bkText: {
      // The font is set before the colour below, since the colour is applied to the font the
      // canvas then holds.
      Canvas->SetFont(VI->Font);
      TColor Color;
      // Pressed or hot btsHotFlat buttons use the colour chosen to go with their changed face. In
      // the other cases the button's own text colour counts, with clDefault standing for the
      // editor's.
      if (B->Style == btsHotFlat && (Pressed || B->State == 3))
        Color = ContentColor;
      else
        Color = B->TextColor == clDefault ? VI->TextColor : B->TextColor;
      TRect R = ContentRect;
      InflateRect(&R, -1, B->Inplace ? 0 : -1);
      if (Pressed) ShiftRect(R, 1, 1);
      Canvas->Font()->SetColor(Color);
      constexpr unsigned Flags = ctfHCenter | ctfVCenter | ctfSingleLine | ctfShowPrefix | ctfEndEllipsis;
      Canvas->DrawText(B->Caption, R, Flags, !Disabled);
      break;
    }
  }
}
