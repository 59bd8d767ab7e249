// The owner-drawn push button, its colours, its glyph and the shared glyph cache.
#include "editors/uxbutton.h"

#include <algorithm>

#include "framework/uxclasses.h"
#include "framework/uxcontrols.h"
#include "framework/uxthemes.h"
#include "framework/uxwinutils.h"
#include "platform/controls/actnlist.h"
#include "platform/controls/stdwnd.h"
#include "platform/rtl/strings.h"

namespace uxbutton_detail {

// Shared by the glyphs of all buttons: the TuxButtonGlyph constructor creates the cache when there
// is none, and the destructor of the last glyph deletes it once it holds no lists. There is no
// locking here, so glyphs have to be created and destroyed on one thread.
TuxGlyphCache* gGlyphCache = nullptr;
int gButtonGlyphCount = 0;

// 0x00RRGGBB of a scan-line pixel and of a colour, for comparing the two.
std::uint32_t PixelRGB(std::uint32_t Pixel) { return Pixel & 0xFFFFFF; }
std::uint32_t ColorRGB(TColor Color) {
  const COLORREF C = ColorToRGB(Color);
  // A COLORREF keeps red in its low byte while a scan-line pixel keeps blue there, so the channels
  // are swapped: pure red is 0x0000FF as a COLORREF and comes out as 0xFF0000.
  return std::uint32_t(GetRValue(C)) << 16 | std::uint32_t(GetGValue(C)) << 8 | GetBValue(C);
}

// Fills a new bitmap of W x H with Color.
void FillBitmap(TBitmap& Bitmap, int W, int H, TColor Color) {
  Bitmap.SetSize(W, H);
  Bitmap.Canvas()->Brush()->SetColor(Color);
  Bitmap.Canvas()->FillRect(TRect{0, 0, W, H});
}

// Whether the cursor is over Control's own window.
bool IsCursorOverWindow(TWinControl* Control) {
  // Asking for Handle() would create the window as a side effect, so a control without one is
  // answered here.
  if (!Control->HandleAllocated()) return false;
  TPoint P;
  GetMouseCursorPos(P);
  POINT Pt{P.x, P.y};
  // WindowFromPoint gives the topmost window at that point, so a button covered by another window
  // or by an open menu does not count as being under the cursor.
  return WindowFromPoint(Pt) == Control->Handle();
}

}  // namespace uxbutton_detail

namespace ubd = uxbutton_detail;

// ---- colours ----

TuxButtonColors::TuxButtonColors(TuxCustomButton* AOwner) : FButton(AOwner) { FColors.fill(clDefault); }

TPersistent* TuxButtonColors::GetOwner() const { return FButton; }

// The colour values and the set of assigned ones are copied together, because GetColorByState
// trusts the set to tell which values count. A source of another type goes to the base class.
void TuxButtonColors::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TuxButtonColors*>(Source)) {
    FColors = S->FColors;
    FAssignedColors = S->FAssignedColors;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

// Keeps the array and the set in step: clNone and clDefault both mean "no own colour", so they
// store clDefault and take the index out of the set, while another new value puts it in. An index
// outside 0 to 4 is ignored.
void TuxButtonColors::SetColor(int Index, TColor Value) {
  if (Index < 0 || Index > 4) return;
  const auto I = TuxButtonColorIndex(Index);
  if (Value == clNone || Value == clDefault) {
    FColors[std::size_t(Index)] = clDefault;
    FAssignedColors >> I;
  } else if (Value != FColors[std::size_t(Index)]) {
    FColors[std::size_t(Index)] = Value;
    FAssignedColors << I;
  }
  Changed();
}

// Works only while the form is being designed; at run time the set changes through SetColor or
// Assign.
void TuxButtonColors::SetAssignedColors(TuxButtonAssignedColors Value) {
  if (!FButton || !FButton->ComponentState().Contains(csDesigning)) return;
  // Reconciles both sides: a colour missing from the new set is reset to clDefault, and an index
  // whose colour is still clDefault is dropped from the set, so a colour cannot be marked as
  // assigned without having a value.
  for (int I = 0; I < 5; ++I) {
    const auto E = TuxButtonColorIndex(I);
    if (!Value.Contains(E)) FColors[std::size_t(I)] = clDefault;
    else if (FColors[std::size_t(I)] == clDefault) Value >> E;
  }
  FAssignedColors = Value;
  Changed();
}

// The state's number is used directly as the colour index, so both enumerations must keep the same
// order. An unassigned Normal falls back to the Default colour, the other states to the Normal
// one. With only Normal set to red, Hot gives red; with only Default set, Normal gives that colour
// but Hot gives clDefault, as the fallback goes one step only.
TColor TuxButtonColors::GetColorByState(TuxButtonState State) const {
  const int I = int(State);
  if (FAssignedColors.Contains(TuxButtonColorIndex(I))) return FColors[std::size_t(I)];
  return State == uxbsNormal ? FColors[uxbciDefault] : FColors[uxbciNormal];
}

void TuxButtonColors::Changed() {
  if (FButton) FButton->Invalidate();
}

// ---- glyph lists and the cache ----

TuxGlyphList::TuxGlyphList(int AWidth, int AHeight) : TImageList(nullptr) { SetSize(AWidth, AHeight); }

// Stores an image and returns a slot that stays valid until ReleaseIndex. Released slots are
// reused rather than deleted, because deleting from the middle would shift the indexes other
// glyphs still hold.
int TuxGlyphList::AddMaskedImage(TBitmap* Image, TColor MaskColor) {
  const auto Free = std::find(FUsed.begin(), FUsed.end(), false);
  const int Added = AddMasked(Image, MaskColor);
  int Slot = Added;
  if (Free != FUsed.end()) {
    // the new image goes into the free slot and the added one is dropped again
    Slot = int(Free - FUsed.begin());
    // With used flags {true, false, true} the new image is added at 3, swapped into slot 1, and
    // the stale image now at 3 is deleted. Being the last one, its removal moves no other index.
    ImageList_Copy(Handle(), Slot, Handle(), Added, ILCF_SWAP);
    Delete(Added);
  } else if (std::size_t(Added) >= FUsed.size()) {
    FUsed.resize(std::size_t(Added) + 1, false);
  }
  FUsed[std::size_t(Slot)] = true;
  ++FUsedCount;
  return Slot;
}

// Only marks the slot as free; the old picture stays in the image list until AddMaskedImage puts
// another in its place. Releasing an unused index does nothing, so the count is not lowered twice.
void TuxGlyphList::ReleaseIndex(int Index) {
  if (!IsUsed(Index)) return;
  FUsed[std::size_t(Index)] = false;
  --FUsedCount;
}

TuxGlyphCache::~TuxGlyphCache() {
  for (TuxGlyphList* L : FLists) delete L;
}

// One list serves each cell size, since an image list holds images of a single size. The cache
// owns the list; callers hand it back through ReturnList and must not delete it.
TuxGlyphList* TuxGlyphCache::GetList(int AWidth, int AHeight) {
  for (auto It = FLists.rbegin(); It != FLists.rend(); ++It)
    if ((*It)->Width() == AWidth && (*It)->Height() == AHeight) return *It;
  FLists.push_back(new TuxGlyphList(AWidth, AHeight));
  return FLists.back();
}

// Deletes the list only when no slot in it is in use, so a glyph may return a list that other
// glyphs of the same size still draw from. The caller must drop its pointer in either case.
void TuxGlyphCache::ReturnList(TuxGlyphList* List) {
  if (!List || List->UsedCount() != 0) return;
  const auto It = std::find(FLists.begin(), FLists.end(), List);
  if (It == FLists.end()) return;
  FLists.erase(It);
  delete List;
}

TuxGlyphCache* uxGlyphCache() { return ubd::gGlyphCache; }

// ---- the glyph ----

TuxButtonGlyph::TuxButtonGlyph(TuxCustomButton* AButton)
    : FButton(AButton), FOriginal(std::make_unique<TBitmap>()) {
  if (!ubd::gGlyphCache) ubd::gGlyphCache = new TuxGlyphCache;
  ++ubd::gButtonGlyphCount;
  // Set last, so that edits made directly to the bitmap also discard the cached images and repaint
  // the button.
  FOriginal->OnChange = TNotifyEvent(this, &TuxButtonGlyph::GlyphChanged);
}

TuxButtonGlyph::~TuxButtonGlyph() {
  // The handler is detached first, so that nothing the bitmap does while being destroyed calls
  // back into a half-destroyed glyph.
  FOriginal->OnChange = nullptr;
  // Must come before the test below: it returns the list to the cache, and that is what can make
  // the cache empty.
  Invalidate();
  if (--ubd::gButtonGlyphCount == 0 && ubd::gGlyphCache && ubd::gGlyphCache->Empty()) {
    delete ubd::gGlyphCache;
    ubd::gGlyphCache = nullptr;
  }
}

// Gives the slots back and forgets the list. It has to run before anything that alters the cell
// size or the strip division, since the cached images were cut with the old values; the next
// CreateButtonGlyph builds them again.
void TuxButtonGlyph::Invalidate() {
  for (int& I : FIndexes) {
    if (I != -1 && FGlyphList) FGlyphList->ReleaseIndex(I);
    I = -1;
  }
  // The slots above are released first, because ReturnList keeps a list that still has used ones.
  // The pointer is cleared afterwards as the list may be gone.
  if (FGlyphList && ubd::gGlyphCache) ubd::gGlyphCache->ReturnList(FGlyphList);
  FGlyphList = nullptr;
}

void TuxButtonGlyph::GlyphChanged(TObject*) {
  Invalidate();
  if (FButton) FButton->Invalidate();
}

// Copies the bitmap, so the caller keeps ownership of Value; null clears the glyph.
void TuxButtonGlyph::SetGlyph(TBitmap* Value) {
  Invalidate();
  TBitmap Empty;
  FOriginal->Assign(Value ? Value : &Empty);
  // Guesses the number of images from the shape, taking cells as square: 32 x 16 gives 2 and 64 x
  // 16 gives 4, while 80 x 16 would be 5 and is taken as a single image. When the width is no
  // multiple of the height, the current count stays.
  if (Value && Value->Height() > 0 && Value->Width() % Value->Height() == 0) {
    const int N = Value->Width() / Value->Height();
    if (N > 4) FNumGlyphs = 1;
    else if (N >= 1) FNumGlyphs = N;
  }
  if (FButton) FButton->Invalidate();
}

// Values above 4 are cut to 4, and zero or negative ones are ignored. FNumGlyphs therefore stays
// at 1 or more here, which GlyphSize needs because it divides by it.
void TuxButtonGlyph::SetNumGlyphs(int Value) {
  if (Value > 4) Value = 4;
  if (Value <= 0 || Value == FNumGlyphs) return;
  Invalidate();
  FNumGlyphs = Value;
  if (FButton) FButton->Invalidate();
}

// The size of one cell, not of the strip: 32 x 16 with two images gives 16 x 16. An empty bitmap
// gives 0 x 0, which the layout code and CreateButtonGlyph read as "no glyph".
TSize TuxButtonGlyph::GlyphSize() const {
  if (FOriginal->Empty()) return TSize{0, 0};
  return TSize{FOriginal->Width() / FNumGlyphs, FOriginal->Height()};
}

// Maps the look of the button to a position in the strip. Hot, default and normal share the up
// image, and a pressed button has its own only from three images on.
TButtonState TuxButtonGlyph::StripState(TuxButtonState State) const {
  switch (State) {
    case uxbsPressed: return FNumGlyphs < 3 ? bsUp : bsDown;
    case uxbsDisabled: return bsDisabled;
    default: return bsUp;
  }
}

// Returns the index of the state's image in FGlyphList, building it on first use, or -1 without a
// glyph. States that share a strip position share one cached image, so hot and normal are built
// once.
int TuxButtonGlyph::CreateButtonGlyph(TuxButtonState State) {
  const TSize Cell = GlyphSize();
  if (Cell.cx <= 0 || Cell.cy <= 0) return -1;
  const TButtonState S = StripState(State);
  // A reference into FIndexes, so the assignments to it further down fill the cache for the next
  // call.
  int& Cached = FIndexes[std::size_t(S)];
  if (Cached != -1) return Cached;
  if (!FGlyphList) FGlyphList = ubd::gGlyphCache->GetList(Cell.cx, Cell.cy);
  // The position in the strip is the numeric value of the TButtonState. If the strip has no such
  // image the first is used: a disabled button with a one-image strip is built from image 0.
  int Image = int(S);
  if (Image >= FNumGlyphs) Image = 0;
  TBitmap Tmp;
  Tmp.SetSize(Cell.cx, Cell.cy);
  Tmp.Canvas()->CopyRect(TRect{0, 0, Cell.cx, Cell.cy}, FOriginal->Canvas(),
                         TRect{Image * Cell.cx, 0, (Image + 1) * Cell.cx, Cell.cy});
  // a fixed transparent mode masks by the glyph's own colour, else by the cell's
  const bool Fixed = FOriginal->TransparentMode() == tmFixed;
  const std::uint32_t Key = ubd::ColorRGB(Fixed ? FTransparentColor : Tmp.TransparentColor());
  if (S != bsDisabled) {
    Cached = FGlyphList->AddMaskedImage(&Tmp, Fixed ? FTransparentColor : clDefault);
    return Cached;
  }
  TBitmap Disabled;
  ubd::FillBitmap(Disabled, Cell.cx, Cell.cy, clBtnFace);
  if (FNumGlyphs < 2) {
    // no disabled image in the strip: the glyph's shape embossed
    const std::uint32_t Light = 0xFF000000u | ubd::ColorRGB(clBtnHighlight);
    const std::uint32_t Dark = 0xFF000000u | ubd::ColorRGB(clBtnShadow);
    // The highlight colour goes down first, one pixel right and down, then the shadow colour at
    // the original place. In the opposite order the highlight would cover parts of the shape.
    for (int Pass = 0; Pass < 2; ++Pass) {
      const int D = Pass == 0 ? 1 : 0;
      for (int Y = 0; Y < Cell.cy; ++Y) {
        const std::uint32_t* Src = Tmp.ScanLine(Y);
        for (int X = 0; X < Cell.cx; ++X) {
          // Background pixels are left alone so that the button face remains around the shape, and
          // pixels that the shift would push out of the cell are dropped, which keeps the writes
          // inside the bitmap.
          if (ubd::PixelRGB(Src[X]) == Key || X + D >= Cell.cx || Y + D >= Cell.cy) continue;
          Disabled.ScanLine(Y + D)[X + D] = Pass == 0 ? Light : Dark;
        }
      }
    }
  } else {
    // the strip's own disabled image in the system's colours
    const std::uint32_t White = 0xFFFFFF, Grey = 0x808080;
    for (int Y = 0; Y < Cell.cy; ++Y) {
      const std::uint32_t* Src = Tmp.ScanLine(Y);
      std::uint32_t* Dst = Disabled.ScanLine(Y);
      for (int X = 0; X < Cell.cx; ++X) {
        const std::uint32_t C = ubd::PixelRGB(Src[X]);
        std::uint32_t Out = C;
        // Compared with the key before white and grey, so a glyph whose transparent colour is
        // white or grey still gets a transparent background.
        if (C == Key) Out = ubd::ColorRGB(clBtnFace);
        else if (C == White) Out = ubd::ColorRGB(clBtnHighlight);
        else if (C == Grey) Out = ubd::ColorRGB(clBtnShadow);
        Dst[X] = 0xFF000000u | Out;
      }
    }
  }
  // Both ways of building the disabled image leave the background in clBtnFace, which therefore
  // serves as the mask colour.
  Cached = FGlyphList->AddMaskedImage(&Disabled, clBtnFace);
  return Cached;
}

// Captions wrap only on a button without a glyph. Measuring and drawing both ask here, so that
// they use the same flags.
bool TuxButtonGlyph::UsesWordBreak(bool WordWrap) const {
  const TSize G = GlyphSize();
  return WordWrap && (G.cx == 0 || G.cy == 0);
}

// Glyph and caption share the content rectangle along the layout axis:
// Margin is the gap from the start edge to the glyph, Spacing the gap between
// glyph and caption; -1 for either shares out what is left (by thirds with
// both, by halves with one).
void TuxButtonGlyph::CalcButtonLayout(TCanvas* Canvas, const TRect& Client, const TPoint& Offset,
                                      const AnsiString& Caption, TButtonLayout Layout, int Margin, int Spacing,
                                      TPoint& GlyphPos, TRect& TextBounds, UINT BiDiFlags, bool WordWrap) {
  const int ClientW = Client.right - Client.left, ClientH = Client.bottom - Client.top;
  const TSize Glyph = GlyphSize();
  const bool HasGlyph = Glyph.cx > 0 && Glyph.cy > 0;
  // Without a glyph the text gets one pixel of room on the left and two on the right; they narrow
  // the measuring width and are added to the text's length below.
  const int LeftMargin = HasGlyph ? 0 : 1, RightMargin = HasGlyph ? 0 : 2;
  TSize Text{0, 0};
  TextBounds = TRect{0, 0, 0, 0};
  if (!Caption.empty()) {
    // DT_CALCRECT draws nothing and only adjusts R. With DT_WORDBREAK the given width is kept as
    // the limit and the height grows; otherwise the rectangle takes the width of the text.
    RECT R{LeftMargin, 0, ClientW - RightMargin, 0};
    UINT Flags = DT_CALCRECT | BiDiFlags;
    if (UsesWordBreak(WordWrap)) Flags |= DT_WORDBREAK;
    DrawTextA(TuxCanvas(Canvas).Handle(), Caption.c_str(), int(Caption.size()), &R, Flags);
    TextBounds = TRect{R.left, R.top, R.right, R.bottom};
    Text = TSize{R.right - R.left + LeftMargin + RightMargin, R.bottom - R.top};
  }
  // Right-aligned reading mirrors the side the glyph is on; top and bottom layouts are not
  // affected.
  if (BiDiFlags & DT_RIGHT) {
    if (Layout == blGlyphLeft) Layout = blGlyphRight;
    else if (Layout == blGlyphRight) Layout = blGlyphLeft;
  }
  const bool Horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
  TPoint TextPos{0, 0};
  GlyphPos = TPoint{0, 0};
  // Centres both parts across the layout axis; the positions along the axis are worked out further
  // down.
  if (Horizontal) {
    GlyphPos.y = (ClientH - Glyph.cy) / 2;
    TextPos.y = (ClientH - Text.cy - 1) / 2;
  } else {
    GlyphPos.x = (ClientW - Glyph.cx) / 2;
    TextPos.x = (ClientW - Text.cx) / 2;
  }
  const int Room = Horizontal ? ClientW : ClientH;
  const int GlyphLen = Horizontal ? Glyph.cx : Glyph.cy;
  const int TextLen = Horizontal ? Text.cx : Text.cy;
  // A gap needs two parts. This also replaces a Spacing of -1, so with Margin -1 the single part
  // is centred by the halves rule rather than placed at a third.
  if (TextLen == 0 || GlyphLen == 0) Spacing = 0;
  // With a client width of 100, a glyph of 16 and a text of 40: Margin -1 and Spacing 4 give a
  // margin of (100 - 16 - 4 - 40) / 2 = 20. With both at -1, each becomes 44 / 3 = 14. With Margin
  // 5 and Spacing -1, the spacing is 39 / 2 = 19.
  if (Margin == -1) {
    if (Spacing == -1) {
      Margin = (Room - GlyphLen - TextLen) / 3;
      Spacing = Margin;
    } else {
      Margin = (Room - GlyphLen - Spacing - TextLen) / 2;
    }
  } else if (Spacing == -1) {
    Spacing = (Room - Margin - GlyphLen - TextLen) / 2;
  }
  int GlyphAt, TextAt;
  // Positions along the axis. With room 100, margin 20, glyph 16, spacing 4 and text 40, the glyph
  // on the left starts at 20 and the text at 40; on the right, the glyph starts at 64 and the text
  // at 20.
  if (Layout == blGlyphLeft || Layout == blGlyphTop) {
    GlyphAt = Margin;
    TextAt = Margin + GlyphLen + Spacing;
  } else {
    GlyphAt = Room - Margin - GlyphLen;
    TextAt = GlyphAt - Spacing - TextLen;
  }
  if (Horizontal) {
    GlyphPos.x = GlyphAt;
    TextPos.x = TextAt;
  } else {
    GlyphPos.y = GlyphAt;
    TextPos.y = TextAt;
  }
  GlyphPos.x += Client.left + Offset.x;
  GlyphPos.y += Client.top + Offset.y;
  const int DX = TextPos.x + Client.left + Offset.x, DY = TextPos.y + Client.top + Offset.y;
  // TextBounds still starts at the left margin from measuring, so moving it by the text position
  // keeps that one-pixel inset for a caption without a glyph.
  TextBounds = TRect{TextBounds.left + DX, TextBounds.top + DY, TextBounds.right + DX, TextBounds.bottom + DY};
}

// Lays out, then draws the glyph and the caption, and returns where the caption went. The brush
// style and the font colour are put back as found, which DrawButton relies on when it reads the
// font colour afterwards.
TRect TuxButtonGlyph::Draw(TCanvas* Canvas, const TRect& Client, const TPoint& Offset, const AnsiString& Caption,
                           TButtonLayout Layout, int Margin, int Spacing, TuxButtonState State, UINT BiDiFlags,
                           bool WordWrap) {
  TPoint GlyphPos;
  TRect TextBounds;
  CalcButtonLayout(Canvas, Client, Offset, Caption, Layout, Margin, Spacing, GlyphPos, TextBounds, BiDiFlags,
                   WordWrap);
  const int Index = CreateButtonGlyph(State);
  if (Index >= 0 && FGlyphList) FGlyphList->Draw(Canvas, GlyphPos.x, GlyphPos.y, Index, dsTransparent, itImage);
  if (!Caption.empty()) {
    const TBrushStyle OldStyle = Canvas->Brush()->Style();
    Canvas->Brush()->SetStyle(bsClear);
    UINT Flags = DT_CENTER | DT_VCENTER | BiDiFlags;
    if (UsesWordBreak(WordWrap)) Flags |= DT_WORDBREAK;
    auto Out = [&](const TRect& R, TColor Color) {
      Canvas->Font()->SetColor(Color);
      RECT Rc{R.left, R.top, R.right, R.bottom};
      HDC DC = TuxCanvas(Canvas).Handle();
      SetBkMode(DC, TRANSPARENT);
      SetTextColor(DC, ColorToRGB(Color));
      DrawTextA(DC, Caption.c_str(), int(Caption.size()), &Rc, Flags);
    };
    const TColor FontColor = Canvas->Font()->Color();
    // A disabled caption is drawn twice for an engraved look: a highlight copy one pixel right and
    // down, then the normal colour over it.
    if (State == uxbsDisabled) {
      Out(TRect{TextBounds.left + 1, TextBounds.top + 1, TextBounds.right + 1, TextBounds.bottom + 1},
          clBtnHighlight);
    }
    Out(TextBounds, FontColor);
    Canvas->Brush()->SetStyle(OldStyle);
  }
  return TextBounds;
}

// ---- the button ----

TuxCustomButton::TuxCustomButton(TComponent* AOwner)
    : TButton(AOwner),
      FGlyph(std::make_unique<TuxButtonGlyph>(this)),
      FColors(std::make_unique<TuxButtonColors>(this)),
      FControlCanvas(std::make_unique<TControlCanvas>()),
      FLookAndFeel(std::make_unique<TuxLookAndFeel>(this)) {
  // The control canvas must know its control before the drawing canvas is made on top of it;
  // CNDrawItem later lends it the device context.
  FControlCanvas->SetControl(this);
  FCanvas = std::make_unique<TuxCanvas>(FControlCanvas.get());
  FLookAndFeel->OnChanged = [this](TuxLookAndFeel* Sender, TuxLookAndFeelValues Values) {
    LookAndFeelChanged(Sender, Values);
  };
  SetDoubleBuffered(true);
  TControlStyle CS = ControlStyle();
  CS << csOpaque;
  SetControlStyle(CS);
}

// Clearing the alive flag tells handlers further up the call stack that the button is gone: they
// hold their own shared copy of it and test that after calls that may free the button. Clearing
// both menus withdraws the free notifications.
TuxCustomButton::~TuxCustomButton() {
  *FAlive = false;
  EndMouseTracking(this);
  FLookAndFeel->OnChanged = nullptr;
  SetDropDownMenu(nullptr);
  SetPopupMenu(nullptr);
}

TClass TuxCustomButton::GetGlyphClass() { return TuxButtonGlyph::StaticClass(); }

TuxLookAndFeelPainterClass TuxCustomButton::GetPainterClass() { return uxGetButtonPainterClass(FLookAndFeel.get()); }

// Replaces the button type bits with BS_OWNERDRAW, so that Windows sends draw requests, handled in
// CNDrawItem. With system painting the inherited style is kept. The choice is made when the window
// is created, so a change needs a new window.
void TuxCustomButton::CreateParams(TCreateParams& Params) {
  TButton::CreateParams(Params);
  if (!UsesSystemPaint()) Params.Style = (Params.Style & ~DWORD(BS_TYPEMASK)) | BS_OWNERDRAW;
}

// Builds the image for the current enabled state ahead of the first paint; other states are built
// when they are first drawn.
void TuxCustomButton::CreateWnd() {
  TButton::CreateWnd();
  FGlyph->CreateButtonGlyph(Enabled() ? uxbsNormal : uxbsDisabled);
}

// Mouse tracking is bound to this window, so it ends before the window goes, and a recreated
// window starts out not hot.
void TuxCustomButton::DestroyWnd() {
  EndMouseTracking(this);
  FIsMouseInside = false;
  TButton::DestroyWnd();
}

void TuxCustomButton::SetButtonStyle(bool ADefault) {
  if (UsesSystemPaint()) {
    TButton::SetButtonStyle(ADefault);
    return;
  }
  // Owner-drawn: the window keeps its style; only the look changes.
  FActive = ADefault;
  if (ADefault == FIsDefaultStyle) return;
  FIsDefaultStyle = ADefault;
  Invalidate();
}

void TuxCustomButton::LookAndFeelChanged(TuxLookAndFeel*, TuxLookAndFeelValues) {
  // The window is recreated because the look decides between system painting and owner drawing,
  // which is fixed in CreateParams.
  if (HandleAllocated() && !IsDestroying()) RecreateWnd();
  Invalidate();
}

void TuxCustomButton::SetGlyph(TBitmap* Value) { FGlyph->SetGlyph(Value); }

void TuxCustomButton::SetNumGlyphs(int Value) { FGlyph->SetNumGlyphs(Value); }

void TuxCustomButton::SetKind(TuxButtonKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  if (HandleAllocated()) RecreateWnd();
  Invalidate();
}

void TuxCustomButton::SetLayout(TButtonLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

// -1 is the smallest value accepted and asks for an automatic margin; lower ones are ignored.
void TuxCustomButton::SetMargin(int Value) {
  if (Value < -1 || FMargin == Value) return;
  FMargin = Value;
  Invalidate();
}

void TuxCustomButton::SetSpacing(int Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  Invalidate();
}

void TuxCustomButton::SetDropDownMenu(TPopupMenu* Value) {
  if (FDropDownMenu == Value) return;
  // Both menu properties may name the same component. The notification is withdrawn only if the
  // other property does not need it, or that pointer would be left dangling when the menu is
  // freed.
  if (FDropDownMenu && FDropDownMenu != FPopupMenu) FDropDownMenu->RemoveFreeNotification(this);
  FDropDownMenu = Value;
  if (FDropDownMenu) FDropDownMenu->FreeNotification(this);
}

// Accepts a TPopupMenu or a component that implements IuxPopupMenu; anything else is treated as
// null and clears the property.
void TuxCustomButton::SetPopupMenu(TComponent* Value) {
  if (Value && !dynamic_cast<TPopupMenu*>(Value) && !dynamic_cast<IuxPopupMenu*>(Value)) Value = nullptr;
  if (FPopupMenu == Value) return;
  if (FPopupMenu && FPopupMenu != FDropDownMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (FPopupMenu) FPopupMenu->FreeNotification(this);
}

// Gives null when the assigned component is only an IuxPopupMenu, although FPopupMenu is set and
// DoContextPopup still shows it.
TPopupMenu* TuxCustomButton::GetPopupMenu() { return dynamic_cast<TPopupMenu*>(FPopupMenu); }

// Drops the pointers when a menu is being freed. The two tests are independent because one
// component may be in both fields.
void TuxCustomButton::Notification(TComponent* AComponent, TOperation Operation) {
  TButton::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FDropDownMenu) FDropDownMenu = nullptr;
  if (AComponent == FPopupMenu) FPopupMenu = nullptr;
}

// The caption's width without its hot-key mark plus three widths of "R", and 14/8 of the text
// height: a height of 16 gives 28. It uses the shared screen canvas, so no window is needed, but
// that canvas keeps this button's font afterwards.
void TuxCustomButton::GetOptimalSize(TSize& Size) {
  TuxScreenCanvas* C = uxScreenCanvas();
  C->Font()->Assign(Font());
  AnsiString Text = uxRemoveHotKeyPrefix(Caption());
  if (Text.empty()) Text = " ";
  Size.cx = C->TextWidth(Text) + 3 * C->TextWidth("R");
  Size.cy = MulDiv(C->TextHeight("Wg"), 14, 8);
}

bool TuxCustomButton::IsHotTrackingAllowed() {
  return !UsesSystemPaint() && GetPainterClass()->HasButtonHotTracking() && Enabled();
}

bool TuxCustomButton::IsOnDropDownPart(const TPoint& P) {
  if (FKind != uxbkDropDownButton) return false;
  const TRect R = ClientRect();
  return P.x >= R.right - uxDropDownButtonWidth && P.x < R.right && P.y >= R.top && P.y < R.bottom;
}

// The order of the tests is the priority: disabled beats pressed, pressed beats hot, and hot beats
// focused or default. An open menu counts as pressed.
TuxButtonState TuxCustomButton::GetButtonState() {
  if (!Enabled()) return uxbsDisabled;
  if (FIsPressed || FIsMenuVisible) return uxbsPressed;
  if (FIsMouseInside) return uxbsHot;
  if (FIsFocused || FIsDefaultStyle) return uxbsDefault;
  return uxbsNormal;
}

// ---- painting ----

void TuxCustomButton::CNDrawItem(TMessage& Message) {
  auto* DIS = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
  Message.Result = 1;
  if (!DIS || IsDestroying()) return;
  HDC DC = DIS->hDC;
  // The device context belongs to the sender of the message. Its state is saved and restored
  // around the drawing, and the canvas lets go of it before the restore so that it does not keep a
  // borrowed handle.
  const int Saved = SaveDC(DC);
  FControlCanvas->SetHandle(DC);
  // During lock-down the system's pressed state is ignored, so that opening the menu from the
  // arrow does not press the main part. In the designer there is no real focus, and Default()
  // stands in for it.
  FIsPressed = !FLockDown && (DIS->itemState & ODS_SELECTED) != 0;
  FIsFocused = ComponentState().Contains(csDesigning) ? Default() : (DIS->itemState & ODS_FOCUS) != 0;
  DrawButton(ClientRect());
  FControlCanvas->SetHandle(nullptr);
  RestoreDC(DC, Saved);
}

void TuxCustomButton::DrawButton(const TRect& Client) {
  const TuxLookAndFeelPainterClass Painter = GetPainterClass();
  const TRect R = Client;
  if (Painter->GetPainterStyle() == psNative) {
    // Themed buttons may have see-through corners, so the parent's background is painted first;
    // WMEraseBkgnd leaves nothing behind them.
    const HTHEME Theme = kxOpenThemeOfKind(tckButton);
    if (Theme && IsThemeBackgroundPartiallyTransparent(Theme, 1, 1))
      uxDrawThemeParentBackground(this, FCanvas.get(), R);
  }
  TRect MainR = R, ArrowR = R;
  if (FKind == uxbkDropDown) FIsPressed = FIsMenuVisible;
  if (FKind == uxbkDropDownButton) {
    ArrowR.left = R.right - uxDropDownButtonWidth;
    MainR.right -= uxDropDownButtonMainIndent;
  }
  const TuxButtonState State = GetButtonState();
  // While the arrow part or its menu is in use the main part is not shown pressed.
  TuxButtonState MainState = State;
  // Works out the state as if the menu were closed by clearing the flag for one call to
  // GetButtonState. FIsPressed is already false under lock-down, so the result is hot, default or
  // normal. The arrow part keeps State and stays pressed.
  if (FKind == uxbkDropDownButton && FLockDown && State == uxbsPressed) {
    const bool MenuVisible = FIsMenuVisible;
    FIsMenuVisible = false;
    MainState = GetButtonState();
    FIsMenuVisible = MenuVisible;
  }
  // colour and font of a state, which OnGetDrawParams may change
  auto DrawParams = [&](TuxButtonState S, TColor& Color) {
    FCanvas->Font()->Assign(Font());
    Color = FColors->GetColorByState(S);
    FCanvas->Font()->SetColor(Painter->GetButtonSymbolColor(S, Font()->Color()));
    if (OnGetDrawParams) OnGetDrawParams(this, S, Color, FCanvas->Font());
  };
  TColor Color = clDefault;
  DrawParams(MainState, Color);
  // Read after the event has run, so that a colour set by the handler reaches the painter, the
  // caption and possibly the arrow.
  const TColor FontColor = FCanvas->Font()->Color();
  Painter->PaintButton(FCanvas.get(), MainR, "", MainState, true, Color, FontColor);
  FCanvas->Font()->SetColor(FontColor);

  TPoint Offset{0, 0};
  if (MainState == uxbsPressed) Offset = TPoint{Painter->GetButtonPressedShift(), Painter->GetButtonPressedShift()};
  // The clip uses the border of the state being drawn, but the layout uses that of the default
  // state. If border widths differ between states, glyph and caption do not jump when the state
  // changes; only the pressed offset moves them.
  auto ContentOf = [&](TuxButtonState S) {
    const int B = Painter->GetButtonBorderWidth(S);
    TRect C{R.left + B, R.top + B, R.right - B, R.bottom - B};
    if (FKind == uxbkDropDownButton) C.right -= uxDropDownButtonMainIndent;
    return C;
  };
  const TRect Content = ContentOf(MainState);
  TuxRegion* PrevClip = FCanvas->GetClipRegion();
  FCanvas->IntersectClipRect(Content);
  FGlyph->Draw(FCanvas->Canvas(), ContentOf(uxbsDefault), Offset, Caption(), FLayout, FMargin, FSpacing, MainState,
               0, WordWrap());
  FCanvas->SetClipRegion(PrevClip, rcoCopy);

  if (FKind == uxbkDropDownButton) {
    TColor ArrowColor = Color;
    // When both parts have the same state, the colours from the first call still apply and
    // OnGetDrawParams is not raised again.
    if (State != MainState) DrawParams(State, ArrowColor);
    const TColor ArrowText = FCanvas->Font()->Color();
    Painter->PaintButton(FCanvas.get(), ArrowR, "", State, true, ArrowColor, ArrowText);
    const int B = Painter->GetButtonBorderWidth(State);
    Painter->PaintStateArrow(FCanvas.get(), TRect{ArrowR.left + B, ArrowR.top + B, ArrowR.right - B, ArrowR.bottom - B},
                             State, adrDown);
  }
  if (FIsFocused && !FIsMenuVisible) FCanvas->DrawFocusRect(Painter->GetButtonFocusRect(FCanvas.get(), R));
}

void TuxCustomButton::CNMeasureItem(TMessage& Message) {
  if (auto* MIS = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam)) {
    MIS->itemWidth = UINT(Width());
    MIS->itemHeight = UINT(Height());
  }
  Message.Result = 1;
}

// Reports the background as erased without touching it, as the button paints its whole area
// itself; erasing first would cause flicker.
void TuxCustomButton::WMEraseBkgnd(TMessage& Message) { Message.Result = 1; }

void TuxCustomButton::CMFontChanged(TMessage& Message) {
  TButton::Dispatch(Message);
  Invalidate();
}

void TuxCustomButton::CMTextChanged(TMessage& Message) {
  TButton::Dispatch(Message);
  Invalidate();
}

// ---- drop-down menu ----

void TuxCustomButton::DropDown() {
  FLockDown = true;
  if (HandleAllocated()) PostMessageA(Handle(), UXM_DROPDOWNPOPUPMENU, 0, 0);
}

// The handler may replace the menu for this one showing, as APopupMenu is a reference to the
// caller's local, or set Handled to suppress the menu.
bool TuxCustomButton::DoDropDownMenuPopup(TPopupMenu*& APopupMenu) {
  bool Handled = false;
  if (OnDropDownMenuPopup) OnDropDownMenuPopup(this, APopupMenu, Handled);
  return Handled;
}

bool TuxCustomButton::DoShowPopupMenu(TComponent* Menu, int X, int Y) { return ShowPopupMenu(this, Menu, X, Y); }

void TuxCustomButton::UXMDropDownPopupMenu(TMessage&) {
  if (FKind == uxbkStandard) return;
  // A local share of the alive flag: the event handler and the menu's commands may free the
  // button, and no member may be touched after that.
  const std::shared_ptr<bool> Alive = FAlive;
  TPopupMenu* Menu = FDropDownMenu;
  const bool Handled = DoDropDownMenuPopup(Menu);
  if (!*Alive) return;
  if (Handled || !Menu) {
    // nothing runs, so nothing would post the close-up that ends lock-down
    FLockDown = false;
    Invalidate();
    return;
  }
  FIsMenuVisible = true;
  Repaint();
  TPoint P{0, Height()};
  if (FPopupAlignment == paRight) P.x = Width();
  else if (FPopupAlignment == paCenter) P.x = Width() / 2;
  P = ClientToScreen(P);
  const TRect Work = uxGetDesktopWorkArea(P);
  // Moves the menu above the button if it would pass the lower edge of the work area. With a
  // button height of 25, a menu height of 100 and P.y at 1020, it starts at 1020 - 127 = 893 and
  // ends at 993, two pixels above the button's top at 995.
  if (Work.bottom < P.y + uxGetPopupMenuHeight(Menu)) P.y -= uxGetPopupMenuHeight(Menu) + Height() + 2;
  TPopupAlignment Align = FPopupAlignment;
  if (P.x <= Work.left) Align = paRight;
  else if (P.x >= Work.right) Align = paLeft;
  // The menu may be freed by what runs while it is shown; its alignment is
  // put back only while it exists.
  TuxFreeNotificator MenuWatch(nullptr);
  bool MenuFreed = false;
  MenuWatch.OnFreeNotification = [&MenuFreed](TComponent*) { MenuFreed = true; };
  MenuWatch.AddSender(Menu);
  const TPopupAlignment SavedAlign = Menu->Alignment();
  Menu->SetAlignment(Align);
  Menu->SetPopupComponent(this);
  // Returns only when the menu has closed, so commands and other messages can run meanwhile. Hence
  // the checks that follow on both the menu and the button.
  Menu->Popup(P.x, P.y);
  if (!MenuFreed) {
    MenuWatch.RemoveSender(Menu);
    Menu->SetAlignment(SavedAlign);
  }
  // FIsMenuVisible and FLockDown stay set until this message arrives; UXMCloseUpPopupMenu resets
  // them.
  if (*Alive && HandleAllocated()) PostMessageA(Handle(), UXM_CLOSEUPPOPUPMENU, 0, 0);
}

void TuxCustomButton::UXMCloseUpPopupMenu(TMessage&) {
  // The cursor may have moved while the menu was open without enter or leave messages reaching the
  // button, so the hot state is determined afresh.
  const bool Hot = IsHotTrackingAllowed() && ubd::IsCursorOverWindow(this);
  FIsMouseInside = Hot;
  if (Hot && !ComponentState().Contains(csDesigning)) BeginMouseTracking(this, ClientRect(), this);
  FIsMenuVisible = false;
  Repaint();
  // Cleared after the repaint on purpose: CNDrawItem runs during Repaint, and with lock-down still
  // on it ignores a selected state the system may still report.
  FLockDown = false;
}

void TuxCustomButton::WMDestroy(TMessage& Message) {
  // Sent rather than posted, since a posted message would be lost together with the window and
  // leave the menu flags set.
  if (FIsMenuVisible && HandleAllocated()) SendMessageA(Handle(), UXM_CLOSEUPPOPUPMENU, 0, 0);
  TButton::Dispatch(Message);
}

// In the plain drop-down kind a click with no menu open never raises the inherited Click; it opens
// the menu if it did not come from a marked mouse press. FIsMouseClick marks the press that closed
// an open menu, and the click following it is swallowed once.
void TuxCustomButton::Click() {
  switch (FKind) {
    case uxbkStandard: TButton::Click(); return;
    case uxbkDropDown:
      if (!FIsMenuVisible) {
        if (!FIsMouseClick) DropDown();
        FIsMouseClick = false;
        return;
      }
      break;
    default: break;
  }
  if (FIsMouseClick) FIsMouseClick = false;
  else TButton::Click();
}

// ---- mouse ----

void TuxCustomButton::WMLButtonDown(TWMMouse& Message) {
  if (FKind == uxbkStandard) {
    TButton::Dispatch(Message);
    return;
  }
  // A press while the menu counts as open closes it instead of opening it again. FIsMouseClick
  // lets Click recognise the click that belongs to this press.
  if (FIsMenuVisible) {
    FIsMouseClick = true;
    FIsMenuVisible = false;
    FIsPressed = false;
    Repaint();
    TButton::Dispatch(Message);
    return;
  }
  const bool OnArrow = IsOnDropDownPart(Message.Pos());
  if (FKind == uxbkDropDown || OnArrow) {
    // Set before the inherited handling, which may repaint the button at once; the main part would
    // otherwise flash as pressed.
    if (OnArrow) FLockDown = true;
    const std::shared_ptr<bool> Alive = FAlive;
    TButton::Dispatch(Message);
    // The inherited handling can run user code that frees the button, so the flag is tested before
    // members are used again.
    if (*Alive) DropDown();
    return;
  }
  TButton::Dispatch(Message);
}

// The second press of a quick pair arrives as a double click; turned into a plain press, it opens
// or closes the menu like any other.
void TuxCustomButton::WMLButtonDblClk(TWMMouse& Message) {
  Message.Msg = WM_LBUTTONDOWN;
  WMLButtonDown(Message);
}

// Makes up for a missed enter message, for example when the cursor was already over the button as
// a capture ended. LParam 0 passes the sender test in CMMouseEnter, which does the remaining
// checks.
void TuxCustomButton::WMMouseMove(TWMMouse& Message) {
  const std::shared_ptr<bool> Alive = FAlive;
  TButton::Dispatch(Message);
  if (!*Alive || FIsMouseInside || GetCapture()) return;
  const TRect R = ClientRect();
  const TPoint P = Message.Pos();
  if (P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom) Perform(CM_MOUSEENTER, 0, 0);
}

void TuxCustomButton::CMMouseEnter(TMessage& Message) {
  TButton::Dispatch(Message);
  // LParam names the control the message concerns; one that names another control, such as a
  // child, does not change this button's hot state.
  if (Message.LParam != 0 && Message.LParam != reinterpret_cast<LPARAM>(this)) return;
  if (ComponentState().Contains(csDesigning) || FIsMouseInside || !IsHotTrackingAllowed() || GetCapture()) return;
  BeginMouseTracking(this, ClientRect(), this);
  FIsMouseInside = true;
  Repaint();
}

void TuxCustomButton::CMMouseLeave(TMessage& Message) {
  TButton::Dispatch(Message);
  if (Message.LParam != 0 && Message.LParam != reinterpret_cast<LPARAM>(this)) return;
  if (ComponentState().Contains(csDesigning)) return;
  EndMouseTracking(this);
  if (FIsMouseInside && IsHotTrackingAllowed()) {
    FIsMouseInside = false;
    Invalidate();
  }
}

// Called by the mouse tracking and turned into a CM_MOUSELEAVE message, so that leaving takes the
// same path, CMMouseLeave, wherever it is noticed.
void TuxCustomButton::MouseLeave() {
  if (HandleAllocated()) SendMessageA(Handle(), CM_MOUSELEAVE, 0, 0);
}

void TuxCustomButton::WMCaptureChanged(TMessage& Message) {
  const std::shared_ptr<bool> Alive = FAlive;
  TButton::Dispatch(Message);
  if (!*Alive) return;
  // Entering is ignored while some window holds the capture, so the hot state may be out of date
  // once it ends and is compared with the real cursor position.
  const bool Hot = IsHotTrackingAllowed() && ubd::IsCursorOverWindow(this);
  if (Hot == FIsMouseInside) return;
  FIsMouseInside = Hot;
  if (Hot) BeginMouseTracking(this, ClientRect(), this);
  else EndMouseTracking(this);
  Invalidate();
}

void TuxCustomButton::CMEnabledChanged(TMessage& Message) {
  TButton::Dispatch(Message);
  if (!Enabled()) {
    // A disabled button gets no hot tracking, and CMMouseLeave would then no longer clear the
    // flag, so it is done here.
    FIsMouseInside = false;
    EndMouseTracking(this);
  }
  Invalidate();
}

// ---- keys and context menu ----

bool TuxCustomButton::IsDropDownKey(Word Key, TShiftState Shift) const {
  return FKind == uxbkDropDownButton && (Key == VK_UP || Key == VK_DOWN) &&
         (Shift.Contains(ssAlt) || Shift.Contains(ssShift));
}

void TuxCustomButton::KeyDown(Word& Key, TShiftState Shift) {
  if (IsDropDownKey(Key, Shift)) {
    if (!FIsMenuVisible) DropDown();
    // Zeroing the key marks it as handled and keeps it from being processed further.
    Key = 0;
    return;
  }
  TButton::KeyDown(Key, Shift);
}

void TuxCustomButton::CNKeyDown(TWMKey& Message) {
  if (::IsPopupMenuShortCut(FPopupMenu, Message)) {
    Message.Result = 1;
    return;
  }
  // The drop-down keys are taken before the dialog moves the focus on arrows;
  // every other key reaches KeyDown (and OnKeyDown) once, with the key message.
  if (IsDropDownKey(Message.CharCode(), KeyDataToShiftState(Message.KeyData()))) {
    if (!FIsMenuVisible) DropDown();
    Message.Result = 1;
    return;
  }
  TButton::Dispatch(Message);
}

void TuxCustomButton::CNSysKeyDown(TWMKey& Message) {
  if (::IsPopupMenuShortCut(FPopupMenu, Message)) {
    Message.Result = 1;
    return;
  }
  const Word Key = Message.CharCode();
  // With Alt held, the arrows arrive as system keys, so no shift state is tested here.
  if (FKind == uxbkDropDownButton && (Key == VK_UP || Key == VK_DOWN)) {
    if (!FIsMenuVisible) DropDown();
    Message.Result = 1;
    return;
  }
  TButton::Dispatch(Message);
}

void TuxCustomButton::DoContextPopup(TPoint MousePos, bool& Handled) {
  TButton::DoContextPopup(MousePos, Handled);
  if (Handled) return;
  // The position (-1, -1) means the menu was asked for by keyboard; it then opens at the button's
  // top left corner.
  TPoint P = (MousePos.x == -1 && MousePos.y == -1) ? TPoint{0, 0} : MousePos;
  P = ClientToScreen(P);
  Handled = DoShowPopupMenu(FPopupMenu, P.x, P.y);
}

void TuxCustomButton::WMContextMenu(TMessage& Message) {
  if (Message.Result != 0) return;
  // The signed macros matter: on a monitor left of or above the primary one the coordinates are
  // negative, and the keyboard's -1 would otherwise read as 65535.
  const TPoint Screen{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  TPoint Local{-1, -1};
  if (!(Screen.x == -1 && Screen.y == -1)) {
    Local = ScreenToClient(Screen);
    const TRect R = ClientRect();
    // A click outside the client area is left to the default handling and shows no button menu.
    if (Local.x < R.left || Local.y < R.top || Local.x >= R.right || Local.y >= R.bottom) {
      DefaultHandler(Message);
      return;
    }
  }
  const std::shared_ptr<bool> Alive = FAlive;
  bool Handled = false;
  DoContextPopup(Local, Handled);
  if (!*Alive) return;
  Message.Result = Handled ? 1 : 0;
  if (!Handled) DefaultHandler(Message);
}

// ---- action ----

void TuxCustomButton::ActionChange(TObject* Sender, bool CheckDefaults) {
  TButton::ActionChange(Sender, CheckDefaults);
  auto* Action = dynamic_cast<TCustomAction*>(Sender);
  if (!Action || !Action->ActionList() || !Action->ActionList()->Images() || Action->ImageIndex() < 0) return;
  // An existing glyph wins, so the action's image does not overwrite one set on the button.
  if (!Glyph()->Empty()) return;
  TCustomImageList* Images = Action->ActionList()->Images();
  if (Action->ImageIndex() >= Images->Count()) return;
  TBitmap Image;
  // The image is drawn over a fuchsia ground that can serve as the transparent colour of the
  // glyph. SetGlyph copies the bitmap, so the local one may go out of scope.
  ubd::FillBitmap(Image, Images->Width(), Images->Height(), clFuchsia);
  Images->Draw(Image.Canvas(), 0, 0, Action->ImageIndex());
  SetGlyph(&Image);
}

// ---- start-up ----

void uxInitButtons() {
  // Makes repeated calls harmless: classes and properties are registered once.
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterClasses({TuxCustomButton::StaticClass(), TuxButton::StaticClass()});
  RegisterProps<TuxButtonColors>([](TPropBuilder<TuxButtonColors>& p) {
    struct Entry {
      const char* Name;
      TColor (TuxButtonColors::*Get)() const;
      void (TuxButtonColors::*Set)(TColor);
      int Index;
    };
    static const Entry Entries[] = {
        {"Default", &TuxButtonColors::Default, &TuxButtonColors::SetDefault, uxbciDefault},
        {"Normal", &TuxButtonColors::Normal, &TuxButtonColors::SetNormal, uxbciNormal},
        {"Hot", &TuxButtonColors::Hot, &TuxButtonColors::SetHot, uxbciHot},
        {"Pressed", &TuxButtonColors::Pressed, &TuxButtonColors::SetPressed, uxbciPressed},
        {"Disabled", &TuxButtonColors::Disabled, &TuxButtonColors::SetDisabled, uxbciDisabled}};
    for (const Entry& E : Entries) {
      // The index is copied into the lambda, which outlives this loop and asks the colour object
      // whether that one colour needs storing.
      const int I = E.Index;
      p.Prop(E.Name, E.Get, E.Set)
          .Default(clDefault)
          .Idents(ColorIdentMap())
          .Stored([I](TObject* O) { return static_cast<TuxButtonColors*>(O)->IsColorStored(I); });
    }
    p.Prop("AssignedColors", &TuxButtonColors::AssignedColors, &TuxButtonColors::SetAssignedColors)
        .Default(TuxButtonAssignedColors());
  });
  // Publishes members of TuxCustomButton for TuxButton. By the usual streaming convention a value
  // equal to its default is not written, so each default has to match what a new button starts
  // with; changing one without the other would alter loaded forms.
  RegisterProps<TuxButton>([](TPropBuilder<TuxButton>& p) {
    p.Prop("Colors", &TuxCustomButton::Colors, &TuxCustomButton::SetColors)
        .Stored([](TObject* O) { return static_cast<TuxCustomButton*>(O)->Colors()->IsAnyColorAssigned(); });
    p.Prop("Glyph", &TuxCustomButton::Glyph, &TuxCustomButton::SetGlyph);
    p.Prop("Kind", &TuxCustomButton::Kind, &TuxCustomButton::SetKind).Default(uxbkStandard);
    p.Prop("Layout", &TuxCustomButton::Layout, &TuxCustomButton::SetLayout).Default(blGlyphLeft);
    p.Prop("LookAndFeel", &TuxCustomButton::LookAndFeel, &TuxCustomButton::SetLookAndFeel);
    p.Prop("Margin", &TuxCustomButton::Margin, &TuxCustomButton::SetMargin).Default(-1);
    p.Prop("NumGlyphs", &TuxCustomButton::NumGlyphs, &TuxCustomButton::SetNumGlyphs).Default(1);
    p.Prop("PopupAlignment", &TuxCustomButton::PopupAlignment, &TuxCustomButton::SetPopupAlignment).Default(paLeft);
    p.Prop("Spacing", &TuxCustomButton::Spacing, &TuxCustomButton::SetSpacing).Default(4);
    p.Prop("UseSystemPaint", &TuxCustomButton::UseSystemPaint, &TuxCustomButton::SetUseSystemPaint).Default(false);
    p.Prop("DropDownMenu", &TuxCustomButton::DropDownMenu, &TuxCustomButton::SetDropDownMenu);
    p.Prop("PopupMenu", &TuxCustomButton::PopupMenu, &TuxCustomButton::SetPopupMenu);
    p.Prop("OnDropDownMenuPopup", &TuxCustomButton::OnDropDownMenuPopup, &TuxCustomButton::OnDropDownMenuPopup);
    p.Prop("OnGetDrawParams", &TuxCustomButton::OnGetDrawParams, &TuxCustomButton::OnGetDrawParams);
  });
}
