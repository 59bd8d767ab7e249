/*
 * Draws and lays out a bordered container with a caption on one of its edges or in its center, and
 * builds on it a group that hosts a child window for each item of a collection. View data objects
 * compute geometry, colors and states into a view info, which then paints from that snapshot,
 * while the control owns the caption font, the caption text and the child windows. A change to an
 * item travels from the collection through the properties to the control, which matches its
 * windows to the items, recalculates the view and moves the windows. Items, button infos and
 * windows are tied together by index alone, so the three lists have to keep the same order.
 * Caption text and font must be refreshed before anything that measures them.
 */
#include "editors_more/uxgroupbox.h"

#include <algorithm>

#include "editors/uxeditpaintutils.h"
#include "editors_more/uxparentbackground.h"
#include "framework/uxgraphics.h"
#include "framework/uxthemes.h"
#include "platform/gdi/gdi.h"
#include "platform/win/winuser.h"

// ---- caption geometry ----

TRect uxCalculateGroupBoxCaptionRect(TuxCaptionAlignment A, int W, int H, int TW, int TH, bool Shadow, bool Empty) {
  // An empty rectangle is the sign for "no caption"; the painting and offset code test for it
  // instead of looking at the text.
  if (Empty) return TRect{};
  // Room taken by the shadow at the right and bottom, kept out of the space in which most captions
  // are placed.
  const int C = Shadow ? 3 : 0;
  // A side caption is turned, so its text width runs down the control and its text height across
  // it. With H 105, TW 40 and no shadow, a centered left caption gets bottom 105 - 65 / 2 = 73 and
  // top 33.
  if (uxIsLeftCaption(A)) {
    TRect R{-1, 0, TH - 1, 0};
    if (A == alLeftTop) {
      R.top = 8;
      R.bottom = 8 + TW;
    } else if (A == alLeftCenter) {
      R.bottom = H - C - (H - C - TW) / 2;
      R.top = R.bottom - TW;
    } else {
      R.bottom = H - C - 8;
      R.top = R.bottom - TW;
    }
    return R;
  }
  // The shadow is left out of account here, because HasShadow refuses one for captions on the
  // right.
  if (uxIsRightCaption(A)) {
    TRect R{W - TH + 1, 0, W + 1, 0};
    if (A == alRightTop) {
      R.top = 8;
    } else if (A == alRightCenter) {
      R.top = (H - TW) / 2;
    } else {
      R.top = H - 8 - TW;
    }
    R.bottom = R.top + TW;
    return R;
  }
  // Starts as a top left caption; the branches below replace one axis at a time. With W 185, TW 41
  // and a shadow, a centered caption gets left (185 - 3 - 41) / 2 = 70 and right 111.
  TRect R{8, 0, 8 + TW, TH};
  if (A == alTopCenter || A == alBottomCenter || A == alCenterCenter) {
    R.left = (W - C - TW) / 2;
    R.right = R.left + TW;
  } else if (A == alTopRight || A == alBottomRight) {
    R.right = W - C - 8;
    R.left = R.right - TW;
  }
  if (uxIsBottomCaption(A)) {
    R.top = H - TH - 2;
    R.bottom = R.top + TH;
  } else if (A == alCenterCenter) {
    R.top = (H - C - TH) / 2;
    R.bottom = R.top + TH;
  }
  return R;
}

namespace {

// Measures Text as the caption is laid out: its width along the reading
// direction, with an unturned copy of the caption font.
int MeasureCaptionWidth(TuxCanvas* Canvas, TFont* Plain, const AnsiString& Text, unsigned Flags) {
  if (Text.empty()) return 0;
  Canvas->SetFont(Plain);
  TRect R{8, 0, 8, 0};
  Canvas->CalcTextRect(Text, R, Flags & ~(ctfVCenter | ctfBottom));
  return R.right - R.left;
}

// An unturned font of the caption's face, size and style.
void PlainCaptionFont(TFont* Caption, TFont& Plain) {
  // Copied property by property and not with Assign, because the caption font may hold a handle
  // that UpdateCaptionFont has turned, and measuring needs upright text.
  Plain.SetName(Caption->Name());
  Plain.SetHeight(Caption->Height());
  Plain.SetStyle(Caption->Style());
  Plain.SetCharset(Caption->Charset());
  Plain.SetColor(Caption->Color());
}

// The caption without the "&" prefix characters ("&&" stays one "&").
AnsiString StripPrefixes(const AnsiString& S) {
  AnsiString R;
  for (size_t I = 0; I < S.size(); ++I) {
    const unsigned char C = static_cast<unsigned char>(S[I]);
    // Taking both bytes at once also keeps a second byte that lies in the lead range from being
    // read as the start of another pair.
    if (C >= 0x81 && C <= 0xFE && I + 1 < S.size()) {  // a double-byte character stays whole
      R += S[I];
      R += S[++I];
      continue;
    }
    // "&File" becomes "File" and "A&&B" becomes "A&B"; a single "&" at the end is dropped.
    if (S[I] == '&') {
      if (I + 1 < S.size() && S[I + 1] == '&') R += '&', ++I;
      continue;
    }
    R += S[I];
  }
  return R;
}

// Selects the font into a screen DC and reads its metrics. The old font goes back before the DC is
// released, so the font handle is not left selected. If the metrics can't be read the answer is
// true, and the caller then keeps the font's face.
bool IsTrueTypeFont(TFont* Font) {
  HDC DC = GetDC(nullptr);
  HGDIOBJ Old = SelectObject(DC, Font->Handle());
  TEXTMETRICA TM{};
  const bool OK = GetTextMetricsA(DC, &TM);
  SelectObject(DC, Old);
  ReleaseDC(nullptr, DC);
  return !OK || (TM.tmPitchAndFamily & TMPF_TRUETYPE);
}

}  // namespace

// ---- properties ----

TuxCustomEditClass TuxCustomGroupBoxProperties::GetContainerClass() { return TuxCustomGroupBox::StaticClass(); }

TuxViewInfoFactory TuxCustomGroupBoxProperties::GetViewInfoClass() {
  return []() -> TuxCustomEditViewInfo* { return new TuxGroupBoxViewInfo(); };
}

TuxViewDataFactory TuxCustomGroupBoxProperties::GetViewDataClass() {
  return [](TuxCustomEditProperties* P, TuxCustomEditStyle* S, bool I) -> TuxCustomEditViewData* {
    return new TuxGroupBoxViewData(P, S, I);
  };
}

// ---- button view info ----

void TuxGroupBoxButtonViewInfo::Assign(TPersistent* Source) {
  TuxEditButtonViewInfo::Assign(Source);
  // A source of the plain button kind has no column, row or theme data, so these fields then keep
  // the values they had.
  if (auto* S = dynamic_cast<TuxGroupBoxButtonViewInfo*>(Source)) {
    Column = S->Column;
    Row = S->Row;
    ThemePart = S->ThemePart;
    ThemeState = S->ThemeState;
    PartiallyTransparent = S->PartiallyTransparent;
  }
}

// Centers the glyph vertically and puts it at the left edge for alignment 1, at the right edge for
// other values. With bounds from 10 to 33 and a glyph 13 high, the top is 10 + (23 - 13) / 2 = 15
// and the bottom 28.
TRect TuxGroupBoxButtonViewInfo::GetGlyphRect(const TSize& G, int Alignment, bool) {
  TRect R;
  R.top = Bounds.top + (Bounds.bottom - Bounds.top - G.cy) / 2;
  R.bottom = R.top + G.cy;
  R.left = Alignment == 1 ? Bounds.left : Bounds.right - G.cx;
  R.right = R.left + G.cx;
  return R;
}

// ---- group box view info ----

TuxGroupBoxViewInfo::TuxGroupBoxViewInfo() : FCaptionBitmap(std::make_unique<TBitmap>()) {}
TuxGroupBoxViewInfo::~TuxGroupBoxViewInfo() = default;

void TuxGroupBoxViewInfo::Assign(TObject* Source) {
  TuxCustomTextEditViewInfo::Assign(Source);
  if (auto* S = dynamic_cast<TuxGroupBoxViewInfo*>(Source)) {
    CaptionRect = S->CaptionRect;
    Alignment = S->Alignment;
    Caption = S->Caption;
    CaptionTextFlags = S->CaptionTextFlags;
    CaptionTextHeight = S->CaptionTextHeight;
    // The copy points to the same font object, which belongs to the group box, so it must not be
    // painted after that control is gone.
    CaptionFont = S->CaptionFont;
    IsDesigning = S->IsDesigning;
    Ctl3D = S->Ctl3D;
    IsPaintCopy = S->IsPaintCopy;
  }
}

void TuxGroupBoxViewInfo::Offset(int DX, int DY) {
  TuxCustomTextEditViewInfo::Offset(DX, DY);
  if (!uxIsRectEmpty(CaptionRect)) OffsetRect(&CaptionRect, DX, DY);
}

void TuxGroupBoxViewInfo::Paint(TuxCanvas* Canvas) {
  // Inside a host there is neither frame nor caption: a handler may paint the background,
  // otherwise it is filled, and the buttons are drawn on top.
  if (Inplace) {
    bool Handled = false;
    if (OnDrawBackground) OnDrawBackground(this, Canvas, Handled);
    if (!Handled) Canvas->FillRect(Bounds, FillColor);
    DrawGroupButtons(Canvas);
    return;
  }
  // The caption's place is cut out of the clip region so that the frame line breaks there. The old
  // region has to be back before DrawCaption, which paints in exactly that place.
  TuxRegion* Saved = Canvas->GetClipRegion();
  if (!uxIsRectEmpty(CaptionRect)) Canvas->ExcludeClipRect(CaptionRect);
  DrawFrame(Canvas);
  Canvas->SetClipRegion(Saved, rcoCopy);
  DrawCaption(Canvas);
  // On screen the group's buttons are windows that paint themselves; a painted copy has no such
  // windows, so they are drawn here.
  if (IsPaintCopy) DrawGroupButtons(Canvas);
}

void TuxGroupBoxViewInfo::DrawFrame(TuxCanvas* Canvas) {
  // BorderRect is the area inside the border. Growing it by the border width, on the edges that
  // are shown, gives the outer line of the frame.
  TRect Frame = BorderRect;
  const int BW = uxGetContainerBorderWidth(BorderStyle);
  uxExpandRectByEdges(Frame, BW, Edges);
  // what lies outside the frame (the caption band beside the caption)
  if (GetBackgroundKind() == 1 || GetBackgroundKind() == 3) {
    uxFillRectExcept(Canvas, Bounds, Frame, FillColor);
  } else {
    // With the frame cut out, the background reaches just the band around it; the inside is
    // painted by the last call of this method.
    TuxRegion* Saved = Canvas->GetClipRegion();
    Canvas->ExcludeClipRect(Frame);
    DrawEditBackground(Canvas, Bounds, TRect{}, true);
    Canvas->SetClipRegion(Saved, rcoCopy);
  }
  switch (BorderStyle) {
    case cbsSingle:
    case cbsThick:
      Canvas->FrameRect(Frame, BorderColor, BW, Edges);
      break;
    // Two nested lines, a dark outer one and a light one a pixel further in.
    case cbsFlat:
      Canvas->FrameRect(Frame, clBtnShadow, 1, Edges);
      Canvas->FrameRect(uxInflated(Frame, -1, -1), clBtnHighlight, 1, Edges);
      break;
    case cbs3D:
      // The two rectangles are the same size and one pixel apart, which gives an etched line. A
      // frame of 0, 0, 100, 50 is drawn dark as 0, 0, 99, 49 and then light as 1, 1, 100, 50;
      // where they cross, the light line wins, so the order matters.
      if (Ctl3D) {
        Canvas->FrameRect(TRect{Frame.left, Frame.top, Frame.right - 1, Frame.bottom - 1}, clBtnShadow, 1, Edges);
        Canvas->FrameRect(TRect{Frame.left + 1, Frame.top + 1, Frame.right, Frame.bottom}, clBtnHighlight, 1, Edges);
      } else {
        // The flat variant still covers two pixels: one line in the frame color and, inside it,
        // one in the fill color.
        Canvas->FrameRect(Frame, clWindowFrame, 1, Edges);
        Canvas->FrameRect(uxInflated(Frame, -1, -1), FillColor, 1, Edges);
      }
      break;
    default:
      break;
  }
  if (ShowShadow) uxPaintContainerShadow(Canvas, Frame);
  DrawEditBackground(Canvas, BorderRect, TRect{}, true);
}

void TuxGroupBoxViewInfo::DrawCaption(TuxCanvas* Canvas) {
  if (uxIsRectEmpty(CaptionRect) || !CaptionFont) return;
  TuxRegion* Saved = Canvas->GetClipRegion();
  Canvas->IntersectClipRect(CaptionRect);
  const bool Transparent = GetBackgroundKind() == 4 || GetBackgroundKind() == 5;
  DrawEditBackground(Canvas, CaptionRect, TRect{}, true);
  Canvas->SetFont(CaptionFont);
  Canvas->Font()->SetColor(TextColor);
  // Turned text is put out directly from an anchor point, not laid out in a rectangle. A left
  // caption reads upwards, so it starts at the bottom left corner; a right caption reads downwards
  // and starts at the top right corner.
  if (uxIsVerticalCaption(Alignment)) {
    TCanvas* C = Canvas->Canvas();
    C->Brush()->SetStyle(Transparent ? bsClear : bsSolid);
    if (!Transparent) C->Brush()->SetColor(FillColor);
    if (uxIsLeftCaption(Alignment))
      C->TextOut(CaptionRect.left, CaptionRect.bottom - 1, Caption);
    else
      C->TextOut(CaptionRect.right, CaptionRect.top + 1, Caption);
    // The brush goes back to solid because it is shared with whatever is painted next on this
    // canvas.
    C->Brush()->SetStyle(bsSolid);
  } else {
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->DrawText(Caption, CaptionRect, CaptionTextFlags, true);
    Canvas->Brush()->SetStyle(bsSolid);
  }
  Canvas->SetClipRegion(Saved, rcoCopy);
}

// ---- group box view data ----

TuxCustomGroupBox* TuxGroupBoxViewData::GroupBox() const { return dynamic_cast<TuxCustomGroupBox*>(Edit); }

TuxCaptionAlignment TuxGroupBoxViewData::CaptionAlignment() const {
  TuxCustomGroupBox* G = GroupBox();
  // Without a group box the answer is the center alignment, which the width methods below treat as
  // taking no room on any edge.
  return G ? G->Alignment() : alCenterCenter;
}

int TuxGroupBoxViewData::CaptionTextHeight() const {
  TuxCustomGroupBox* G = GroupBox();
  // Zero for a missing group or an empty caption makes GetBorderWidths and GetClientExtent keep
  // the inherited widths.
  if (!G || G->CaptionText().empty()) return 0;
  return G->CaptionTextHeight();
}

void TuxGroupBoxViewData::Calculate(TuxCanvas* Canvas, const TRect& Bounds, const TPoint& P, int Button,
                                    TShiftState Shift, TuxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) {
  auto* VI = dynamic_cast<TuxGroupBoxViewInfo*>(ViewInfo);
  if (VI) VI->IsDesigning = IsDesigning;
  TuxCustomEditViewData::Calculate(Canvas, Bounds, P, Button, Shift, ViewInfo, IsMouseEvent);
  if (!VI) return;
  VI->IsPaintCopy = Edit && Edit->IsDataPaintCopy();
  TuxCustomGroupBox* G = GroupBox();
  // An in-place editor gets an explicitly empty caption rectangle, since the view info may still
  // hold one from an earlier calculation.
  if (IsInplace || !G) {
    VI->CaptionRect = TRect{};
    return;
  }
  // Font and text are brought up to date before they are read below; the flags, the height and the
  // width all depend on them.
  G->UpdateCaptionFont();
  G->UpdateCaptionText();
  VI->Ctl3D = G->Ctl3D();
  VI->Alignment = G->Alignment();
  VI->Caption = G->CaptionText();
  VI->CaptionFont = G->CaptionFont();
  VI->CaptionTextFlags = G->CaptionTextFlags();
  VI->CaptionTextHeight = G->CaptionTextHeight();
  // The width has to come from upright text even for side captions, since the rectangle code does
  // the swap of width and height itself.
  TFont Plain;
  PlainCaptionFont(G->CaptionFont(), Plain);
  TuxCanvas* C = Canvas ? Canvas : uxGetScreenCanvas();
  const int TW = MeasureCaptionWidth(C, &Plain, VI->Caption, VI->CaptionTextFlags);
  // The rectangle is worked out for a box at the origin and moved to Bounds afterwards; an empty
  // one is left unmoved.
  VI->CaptionRect = uxCalculateGroupBoxCaptionRect(VI->Alignment, Bounds.right - Bounds.left,
                                                   Bounds.bottom - Bounds.top, TW, VI->CaptionTextHeight,
                                                   Style->GetShadow(), VI->Caption.empty());
  if (!uxIsRectEmpty(VI->CaptionRect)) OffsetRect(&VI->CaptionRect, Bounds.left, Bounds.top);
  VI->CaptionBitmap()->SetSize(std::max(0, VI->CaptionRect.right - VI->CaptionRect.left),
                               std::max(0, VI->CaptionRect.bottom - VI->CaptionRect.top));
}

// Two of the border styles ignore the style's own border color: they use the highlight color while
// enabled and the button shadow color while disabled. The state passed in plays no part.
TColor TuxGroupBoxViewData::GetBorderColor(unsigned EditState) {
  const TuxEditBorderStyle B = Style->GetBorderStyle();
  if (B == ebsUltraFlat || B == ebsOffice11)
    return Enabled ? uxGetEditBorderHighlightColor(B == ebsOffice11) : TColor(clBtnShadow);
  return Style->GetBorderColor();
}

void TuxGroupBoxViewData::GetBorderWidths(TRect& R) {
  TuxCustomEditViewData::GetBorderWidths(R);
  if (IsInplace) return;
  // The edge that bears the caption is widened to about half the text height, so the frame line
  // runs through the middle of the caption. A top caption 13 pixels high gives 13 / 2 + 1 = 7. A
  // centered or empty caption changes nothing.
  const TuxCaptionAlignment A = CaptionAlignment();
  const int TH = CaptionTextHeight();
  if (A == alCenterCenter || TH <= 0) return;
  if (uxIsTopCaption(A))
    R.top = TH / 2 + 1;
  else if (uxIsBottomCaption(A))
    R.bottom = TH / 2 + 1 + (HasShadow() ? 3 : 0);
  else if (uxIsLeftCaption(A))
    R.left = TH / 2;
  else
    R.right = TH / 2 + (HasShadow() ? 3 : 0);
}

void TuxGroupBoxViewData::GetClientExtent(TuxCustomEditViewInfo*, TRect& R) {
  // Starts from the inherited widths, not from the override above, because the content has to
  // clear the whole caption and not half of it. With a text height of 13 the caption's edge takes
  // 16 pixels here, against 7 for the frame. The view info argument is ignored, so callers may
  // pass a blank one.
  TuxCustomEditViewData::GetBorderWidths(R);
  if (IsInplace) return;
  const TuxCaptionAlignment A = CaptionAlignment();
  const int TH = CaptionTextHeight();
  if (A == alCenterCenter || TH <= 0) return;
  if (uxIsTopCaption(A))
    R.top = TH + 3;
  else if (uxIsBottomCaption(A))
    R.bottom = TH + 3;
  else if (uxIsLeftCaption(A))
    R.left = TH + 3;
  else
    R.right = TH + 3;
}

bool TuxGroupBoxViewData::HasShadow() {
  if (!TuxCustomEditViewData::HasShadow()) return false;
  const TuxCaptionAlignment A = CaptionAlignment();
  // The shadow lies along the right and bottom edges, where a caption on those sides would collide
  // with it.
  return !uxIsBottomCaption(A) && !uxIsRightCaption(A);
}

bool TuxGroupBoxViewData::CanUseNativeStyle(TuxLookAndFeel* LF) {
  // The frame also takes the native look for the Office 11 kind, whereas
  // CanUseNativeStyleForButtons insists on the native style itself.
  return LF && (LF->NativeStyle() || LF->Kind() == lfOffice11) && uxIsNativeThemeAvailable(true, tckButton);
}

// ---- group box control ----

TuxCustomGroupBox::TuxCustomGroupBox(TComponent* AOwner, bool AIsInplace) : TuxCustomEdit(AOwner, AIsInplace) {}
TuxCustomGroupBox::~TuxCustomGroupBox() = default;

void TuxCustomGroupBox::Initialize() {
  TuxCustomEdit::Initialize();
  FControlStyle << csAcceptsControls << csCaptureMouse << csClickEvents;
  SetBounds(Left(), Top(), 185, 105);
  // Calls that arrive before this line find no caption font, so UpdateCaptionFont and
  // CaptionTextHeight must keep their null tests.
  FCaptionFont = std::make_unique<TFont>();
  UpdateCaptionFont();
  // The plain box takes no part in tabbing; the button group turns this on again in its own
  // Initialize.
  SetTabStop(false);
}

TuxContainerViewInfoClass TuxCustomGroupBox::GetViewInfoClass() {
  return []() -> TuxContainerViewInfo* { return new TuxGroupBoxViewInfo(); };
}

TuxContainerStyle* TuxCustomGroupBox::GetStyleByState() {
  return (GetViewInfo()->StateFlags & uxcsDisabled) ? StyleDisabled() : Style();
}

bool TuxCustomGroupBox::DrawsParentBackground() {
  return UseNativeStyle() && ControlStyle().Contains(csParentBackground) && !IsInplace() && !Transparent();
}

unsigned TuxCustomGroupBox::CaptionTextFlags() {
  // Side captions carry no prefix flag because UpdateCaptionText has already taken the "&"
  // characters out of them.
  return uxIsVerticalCaption(FAlignment) ? ctfSingleLine : ctfLeft | ctfSingleLine | ctfShowPrefix;
}

int TuxCustomGroupBox::CaptionTextHeight() {
  if (!FCaptionFont) return 0;
  // Measures an upright copy with one tall and one descending letter, so the height doesn't depend
  // on the caption. It isn't zero for an empty caption; the view data handles that case.
  TFont Plain;
  PlainCaptionFont(FCaptionFont.get(), Plain);
  TuxCanvas* C = uxGetScreenCanvas();
  C->SetFont(&Plain);
  return C->TextHeight("Qq");
}

void TuxCustomGroupBox::UpdateCaptionFont() {
  if (!FCaptionFont || IsInplace()) return;
  // Starts again from the style's font each time, which also drops a turned handle left from an
  // earlier alignment.
  FCaptionFont->Assign(GetActiveStyle()->GetVisibleFont());
  if (!uxIsVerticalCaption(FAlignment)) return;
  // Turning needs a scalable font, so a bitmap face is exchanged for Arial before the angle is
  // set.
  if (!IsTrueTypeFont(FCaptionFont.get())) FCaptionFont->SetName("Arial");
  LOGFONTA LF = FCaptionFont->LogFont();
  // GDI counts angles in tenths of a degree, counterclockwise: 900 makes left captions read
  // upwards and 2700 makes right captions read downwards.
  LF.lfEscapement = LF.lfOrientation = uxIsLeftCaption(FAlignment) ? 900 : 2700;
  LF.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  // A LOGFONT has no color, so it is carried over by hand when the new handle is set.
  const TColor Color = FCaptionFont->Color();
  FCaptionFont->SetHandle(CreateFontIndirectA(&LF));
  FCaptionFont->SetColor(Color);
}

void TuxCustomGroupBox::UpdateCaptionText() {
  // Side captions are drawn with a plain text output that would show "&" as it is, so it is
  // removed here. Other captions keep it, as their drawing turns it into an underline.
  FCaptionText = uxIsVerticalCaption(FAlignment) ? StripPrefixes(Caption()) : Caption();
}

void TuxCustomGroupBox::SetAlignment(TuxCaptionAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  // Font and text both depend on the new alignment, and the view calculation depends on all three,
  // so they are updated in this order.
  UpdateCaptionFont();
  UpdateCaptionText();
  RefreshMouseState(false);
  if (HandleAllocated()) {
    // The point -1, -1 lies outside the control, so the calculation finds nothing under the mouse.
    // The window region follows, since it depends on the side the caption is on.
    CalculateViewInfo(TPoint{-1, -1}, false);
    UpdateWindowRegion();
    Invalidate();
  }
  // The caption's side decides the client area, so the child controls have to be laid out again
  // even if there is no window yet.
  Realign();
}

void TuxCustomGroupBox::SetParentBackground(bool Value) {
  if (uxSetParentBackgroundStyle(this, Value) && HandleAllocated()) Invalidate();
}

void TuxCustomGroupBox::ContainerStyleChanged(TObject* Sender) {
  // The font is refreshed first so that the inherited handling already works with the new one.
  UpdateCaptionFont();
  TuxCustomEdit::ContainerStyleChanged(Sender);
}

void TuxCustomGroupBox::GetRegionBounds(TRect& R) {
  TuxCustomEdit::GetRegionBounds(R);
  // The caption sticks out beyond the frame, so the region is stretched to the control's edge on
  // that side; otherwise the outer half of the caption would be cut off. This reads the stored
  // text, so UpdateCaptionText has to run before the region is updated.
  if (IsInplace() || FCaptionText.empty() || FAlignment == alCenterCenter) return;
  if (uxIsTopCaption(FAlignment))
    R.top = 0;
  else if (uxIsBottomCaption(FAlignment))
    R.bottom = Height();
  else if (uxIsLeftCaption(FAlignment))
    R.left = 0;
  else
    R.right = Width();
}

TRect TuxCustomGroupBox::GetClientBounds() {
  TRect R{0, 0, Width(), Height()};
  AdjustClientRect(R);
  return R;
}

void TuxCustomGroupBox::AdjustClientRect(TRect& Rect) {
  // Asks a temporary view data object for the widths, so this works without a calculated view. The
  // rectangle passed in is overwritten, not narrowed: a top caption 13 pixels high gives a top of
  // 16 whatever it held before.
  std::unique_ptr<TuxCustomEditViewData> D(CreateViewData());
  std::unique_ptr<TuxCustomEditViewInfo> VI(static_cast<TuxCustomEditViewInfo*>(GetViewInfoClass()()));
  VI->Bounds = TRect{0, 0, Width(), Height()};
  TRect E;
  D->GetClientExtent(VI.get(), E);
  Rect = TRect{E.left, E.top, Width() - E.right, Height() - E.bottom};
}

void TuxCustomGroupBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
      TuxCustomEdit::WndProc(Message);
      // The stored text is renewed before the view, the region and the layout, each of which
      // depends on whether there is a caption.
      UpdateCaptionText();
      RefreshMouseState(false);
      if (HandleAllocated()) {
        CalculateViewInfo(TPoint{-1, -1}, false);
        UpdateWindowRegion();
        Invalidate();
      }
      Realign();
      return;
    case CM_FONTCHANGED:
      TuxCustomEdit::WndProc(Message);
      UpdateCaptionFont();
      Realign();
      return;
    case CM_DIALOGCHAR:
      if (IsAccel(Word(Message.WParam), Caption()) && CanFocus()) {
        // The flag marks a selection made by the accelerator key for as long as SelectFirst runs,
        // and is cleared on an exception too. A result of 1 reports the character as handled.
        FAccelSelecting = true;
        try {
          SelectFirst();
        } catch (...) {
          FAccelSelecting = false;
          throw;
        }
        FAccelSelecting = false;
        Message.Result = 1;
        return;
      }
      break;
    default:
      break;
  }
  TuxCustomEdit::WndProc(Message);
}

// ---- button group items ----

void TuxButtonGroupItem::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxButtonGroupItem*>(Source);
  if (!S) return TCollectionItem::Assign(Source);
  // The fields are set directly and followed by one notification; going through the setters could
  // send several.
  FCaption = S->FCaption;
  FEnabled = S->FEnabled;
  FTag = S->FTag;
  DoChanged();
}

// False passes this one item on to the collection's Update, which reports it as a change of kind
// 2.
void TuxButtonGroupItem::DoChanged() { Changed(false); }

void TuxButtonGroupItem::SetCaption(const AnsiString& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  DoChanged();
}

void TuxButtonGroupItem::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  DoChanged();
}

TuxButtonGroupItems::~TuxButtonGroupItems() { FDestroying = true; }

TuxCustomButtonGroupProperties* TuxButtonGroupItems::Properties() const {
  return dynamic_cast<TuxCustomButtonGroupProperties*>(GetOwner());
}

void TuxButtonGroupItems::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  TOwnedCollection::Notify(Item, Action);
  if (FDestroying || (Action != cnAdded && Action != cnExtracting)) return;
  // Only notes what happened; Update does the reporting once the collection has settled. The index
  // is taken now because an extracted item is about to lose its place. Kind 0 is an added item and
  // 1 an extracted one.
  ++FPendingCount;
  FPendingIndex = Item->Index();
  FPendingKind = Action == cnAdded ? 0 : 1;
}

void TuxButtonGroupItems::ReportItemChange(int Index, int Kind) {
  TuxCustomButtonGroupProperties* P = Properties();
  if (!P || FDestroying) return;
  // Under a lock several changes can merge into one, so no index is given and the listener has to
  // compare whole lists.
  if (P->IsChangeLocked()) {
    P->Changed();  // kept as pending
    return;
  }
  FChangedItemIndex = Index;
  FChangeKind = Kind;
  // Index and kind hold good just while Changed runs, which is when SetButtonControlCount reads
  // them. An exception must clear the flag too, or a later unrelated change would be taken for
  // this one.
  FItemChanging = true;
  try {
    P->Changed();
  } catch (...) {
    FItemChanging = false;
    throw;
  }
  FItemChanging = false;
}

void TuxButtonGroupItems::Update(TCollectionItem* Item) {
  TOwnedCollection::Update(Item);
  // The notes are copied and the counter cleared before anything is reported, so an update caused
  // by the report starts afresh.
  const int Pending = FPendingCount, Index = FPendingIndex, Kind = FPendingKind;
  FPendingCount = 0;
  if (FDestroying) return;
  // Exactly one addition or removal is reported with its index, and a change to a single item as
  // kind 2. Three items added within one update leave a count of 3 and end in the general change
  // below.
  if (Pending == 1) {
    ReportItemChange(Index, Kind);
  } else if (Pending == 0 && Item) {
    ReportItemChange(Item->Index(), 2);
  } else if (TuxCustomButtonGroupProperties* P = Properties()) {
    P->Changed();
  }
}

// ---- button group properties ----

TuxCustomButtonGroupProperties::TuxCustomButtonGroupProperties(TPersistent* AOwner)
    : TuxCustomGroupBoxProperties(AOwner) {}

void TuxCustomButtonGroupProperties::AfterConstruction() {
  TuxCustomGroupBoxProperties::AfterConstruction();
  // Created here and not in the constructor, where a virtual call would not yet reach a
  // descendant's CreateItems. Until then FItems is null.
  FItems = CreateItems();
}

TuxCustomButtonGroupProperties::~TuxCustomButtonGroupProperties() {
  BeginUpdate();
  // Marking the items first keeps their removal from being reported to an object that is half
  // gone.
  if (FItems) FItems->SetDestroying();
  delete FItems;
  FItems = nullptr;
  SetChangedLocked(true);  // no final change
  EndUpdate(false);
}

TuxButtonGroupItems* TuxCustomButtonGroupProperties::CreateItems() {
  return new TuxButtonGroupItems(this, TuxButtonGroupItem::StaticClass());
}

void TuxCustomButtonGroupProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxCustomButtonGroupProperties*>(Source);
  if (!S) return TuxCustomGroupBoxProperties::Assign(Source);
  // The update bracket gathers the changes of columns, items and wrapping; it is closed on the
  // exception path as well, since a lock left open would hold back later changes.
  BeginUpdate();
  try {
    TuxCustomGroupBoxProperties::Assign(Source);
    SetColumns(S->Columns());
    FItems->Assign(S->Items());
    SetWordWrap(S->WordWrap());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TuxCustomEditProperties* TuxCustomButtonGroupProperties::CreateSameClass() {
  auto* P = dynamic_cast<TuxCustomButtonGroupProperties*>(TuxCustomGroupBoxProperties::CreateSameClass());
  if (!P) return nullptr;
  // The new object is not empty: it gets three items in three columns, which makes a single row.
  for (const char* C : {"A", "B", "C"}) P->Items()->Add()->SetCaption(C);
  P->SetColumns(3);
  return P;
}

TuxCustomEditClass TuxCustomButtonGroupProperties::GetContainerClass() {
  return TuxCustomButtonGroup::StaticClass();
}

TuxViewInfoFactory TuxCustomButtonGroupProperties::GetViewInfoClass() { return nullptr; }
TuxViewDataFactory TuxCustomButtonGroupProperties::GetViewDataClass() { return nullptr; }

void TuxCustomButtonGroupProperties::SetColumns(int Value) { SetValue(FColumns, std::max(1, Value)); }

// Returns the columns really used, which can be fewer than asked for because items fill column
// after column. Five items in 4 columns need 2 rows, and 2 rows fill just (5 + 2 - 1) / 2 = 3
// columns. Without items the result is 0.
int TuxCustomButtonGroupProperties::GetColumnCount() {
  const int N = FItems->Count();
  int C = std::min(FColumns, N);
  if (N <= 0) return C;
  if (C <= 0) C = 1;
  const int R = (N + C - 1) / C;
  return (N + R - 1) / R;
}

int TuxCustomButtonGroupProperties::GetRowCount() {
  const int N = FItems->Count();
  const int C = GetColumnCount();
  // Five items in 3 columns give (5 + 2) / 3 = 2 rows. Without items the result is 0, so callers
  // that divide by it raise it to 1 first.
  if (N <= 0 || C <= 0) return 0;
  return (N + C - 1) / C;
}

// ---- button group view info ----

void TuxButtonGroupViewInfo::Assign(TObject* Source) {
  // the buttons are copied as the group's own kind
  TuxGroupBoxViewInfo::Assign(Source);
  if (auto* S = dynamic_cast<TuxButtonGroupViewInfo*>(Source)) {
    GlyphSize = S->GlyphSize;
    ButtonTextFlags = S->ButtonTextFlags;
    GlyphAlignment = S->GlyphAlignment;
    ExtraMargins = S->ExtraMargins;
    AnyButtonPressed = S->AnyButtonPressed;
  }
  auto* S = dynamic_cast<TuxCustomEditViewInfo*>(Source);
  if (!S) return;
  // Buttons that the inherited copy made as the plain kind are replaced, since the group's code
  // needs column, row and theme data. This relies on the copy having as many buttons as its
  // source.
  for (size_t I = 0; I < ButtonsInfo.size(); ++I) {
    if (dynamic_cast<TuxGroupBoxButtonViewInfo*>(ButtonsInfo[I])) continue;
    auto* B = new TuxGroupBoxButtonViewInfo();
    B->Assign(S->ButtonsInfo[I]);
    delete ButtonsInfo[I];
    ButtonsInfo[I] = B;
  }
}

void TuxButtonGroupViewInfo::Paint(TuxCanvas* Canvas) {
  TuxGroupBoxViewInfo::Paint(Canvas);
}

void TuxButtonGroupViewInfo::DrawButton(TuxCanvas* Canvas, int Index) {
  auto* B = dynamic_cast<TuxGroupBoxButtonViewInfo*>(ButtonsInfo[Index]);
  // A button without a size has not been placed, so there is nothing to draw.
  if (!B || uxIsRectEmpty(B->Bounds)) return;
  TRect G = B->GetGlyphRect(GlyphSize, GlyphAlignment, IsPaintCopy);
  if (IsPaintCopy && !B->Native) OffsetRect(&G, 1, 0);  // a painted copy sits one pixel right
  // A painted copy skips the button's own background because the group has just painted the area
  // beneath.
  if (!IsPaintCopy && !IsButtonBackgroundTransparent(B)) DrawEditBackground(Canvas, B->Bounds, TRect{}, true);
  DrawButtonGlyph(Canvas, B, G);
  DrawButtonCaption(Canvas, B, G);
}

// ---- button group view data ----

unsigned TuxButtonGroupViewData::GetButtonTextFlags() {
  // Wrapping needs both the property and MultiLine, which InternalGetEditContentSize sets when it
  // is asked for the height at a given width.
  if (MultiLine && GroupProperties()->WordWrap()) return ctfLeft | ctfVCenter | ctfShowPrefix | ctfWordBreak;
  return ctfLeft | ctfVCenter | ctfSingleLine | ctfShowPrefix;
}

bool TuxButtonGroupViewData::CanUseNativeStyleForButtons(TuxLookAndFeel* LF) {
  return LF && LF->NativeStyle() && uxIsNativeThemeAvailable(true, tckButton);
}

void TuxButtonGroupViewData::Calculate(TuxCanvas* Canvas, const TRect& Bounds, const TPoint& P, int Button,
                                       TShiftState Shift, TuxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) {
  TuxGroupBoxViewData::Calculate(Canvas, Bounds, P, Button, Shift, ViewInfo, IsMouseEvent);
  if (auto* VI = dynamic_cast<TuxButtonGroupViewInfo*>(ViewInfo)) {
    VI->ButtonTextFlags = GetButtonTextFlags();
    VI->ExtraMargins = GetExtraMargins();
  }
}

void TuxButtonGroupViewData::CalculateButtons(TuxCanvas* Canvas, const TRect& Bounds, const TPoint& P, int Button,
                                              TShiftState Shift, TuxCustomEditViewInfo* ViewInfo,
                                              bool IsMouseEvent) {
  auto* VI = dynamic_cast<TuxButtonGroupViewInfo*>(ViewInfo);
  if (!VI) return TuxGroupBoxViewData::CalculateButtons(Canvas, Bounds, P, Button, Shift, ViewInfo, IsMouseEvent);
  // The button pressed before counts only for mouse events; other recalculations go by the saved
  // states.
  const int PrevPressed = IsMouseEvent ? VI->PressedButton : -1;
  // The old states are saved before anything is rebuilt, because CalculateButtonStates overwrites
  // them and needs them to tell a held button from a new press.
  std::vector<int> PrevStates;
  for (TuxEditButtonViewInfo* B : VI->ButtonsInfo) PrevStates.push_back(B->State);
  VI->PressedButton = VI->HotButton = -1;
  const int N = GroupProperties()->Items()->Count();
  // The list is matched to the items by length: surplus infos go from the end and missing ones are
  // added there. An info therefore belongs to an index, not to a particular item.
  while (int(VI->ButtonsInfo.size()) > N) {
    delete VI->ButtonsInfo.back();
    VI->ButtonsInfo.pop_back();
  }
  for (size_t I = 0; I < VI->ButtonsInfo.size(); ++I)
    if (!dynamic_cast<TuxGroupBoxButtonViewInfo*>(VI->ButtonsInfo[I])) {
      delete VI->ButtonsInfo[I];
      VI->ButtonsInfo[I] = new TuxGroupBoxButtonViewInfo();
    }
  while (int(VI->ButtonsInfo.size()) < N) VI->ButtonsInfo.push_back(new TuxGroupBoxButtonViewInfo());
  // Cleared before the early return, so an empty group doesn't keep an old pressed mark.
  VI->AnyButtonPressed = false;
  if (N == 0) return;
  TuxButtonGroupMetrics M;
  GetButtonMetrics(Canvas, IsInplace, M);
  VI->GlyphSize = M.GlyphSize;
  // The order counts: positions need the columns and rows set by the first call, and states need
  // the bounds set by the second.
  CalculateButtonViewInfos(VI);
  CalculateButtonPositions(VI);
  CalculateButtonStates(VI, P, Button, Shift, IsMouseEvent, PrevPressed, PrevStates);
}

void TuxButtonGroupViewData::CalculateButtonViewInfos(TuxButtonGroupViewInfo* VI) {
  TuxCustomButtonGroupProperties* GP = GroupProperties();
  const int R = std::max(1, GP->GetRowCount());
  TuxEditButtonStyle BS;
  // The look-and-feel kind is the index into this table, so its order has to follow that
  // enumeration and a new kind needs an entry here.
  if (IsInplace) {
    static const TuxEditButtonStyle ByKind[] = {btsFlat, bts3D, btsUltraFlat, btsOffice11};
    BS = ByKind[Style->GetLookAndFeel()->Kind()];
  } else {
    // Outside a host the button style follows the border: the two special border styles have their
    // own, a missing or 3D border gives 3D buttons, and the rest are flat.
    const TuxEditBorderStyle EB = Style->GetBorderStyle();
    if (EB == ebsUltraFlat)
      BS = btsUltraFlat;
    else if (EB == ebsOffice11)
      BS = btsOffice11;
    else
      BS = (VI->BorderStyle == cbsNone || VI->BorderStyle == cbs3D) ? bts3D : btsFlat;
  }
  for (int I = 0; I < int(VI->ButtonsInfo.size()); ++I) {
    TuxGroupBoxButtonViewInfo* B = VI->GroupButton(I);
    B->ButtonIndex = I;
    // Items run down a column before the next one starts. With 2 rows, item 3 lands in column 1,
    // row 1. The arrow keys in DoEditKeyDown count on this order.
    B->Column = I / R;
    B->Row = I % R;
    B->Caption = B->VisibleCaption = GP->Items()->GetItem(I)->Caption();
    B->Style = BS;
    B->Inplace = IsInplace;
  }
}

void TuxButtonGroupViewData::CalculateButtonPositions(TuxButtonGroupViewInfo* VI) {
  TuxCustomButtonGroupProperties* GP = GroupProperties();
  const int C = std::max(1, GP->GetColumnCount());
  const int R = std::max(1, GP->GetRowCount());
  TuxButtonGroupMetrics M;
  // No canvas is passed here, so an implementation of GetButtonMetrics has to cope with a null
  // one.
  GetButtonMetrics(nullptr, IsInplace, M);
  TRect E;
  GetClientExtent(VI, E);
  const TRect& B = VI->Bounds;
  // The gaps between columns are taken off before dividing. With a width of 185, side extents of
  // 3, two columns, a gap of 5 and no correction, W is (185 - 6 - 5) / 2 = 87 and the columns
  // start 92 pixels apart.
  const int W = (B.right - B.left + M.WidthCorrectionForPositions - E.left - E.right - (C - 1) * M.ColumnSpacing) / C;
  const int H = B.bottom - B.top - E.top - E.bottom;
  const int RowHeight = H / R;
  // Half of the pixels left over by the division go above the first row: a height of 80 in 3 rows
  // gives rows of 26 and moves the first one down by 1.
  const int FirstTop = B.top + E.top + (H % R) / 2;
  for (int I = 0; I < int(VI->ButtonsInfo.size()); ++I) {
    TuxGroupBoxButtonViewInfo* Btn = VI->GroupButton(I);
    const int L = B.left + E.left + (W + M.ColumnSpacing) * Btn->Column + M.LeftIndent;
    const int T = FirstTop + RowHeight * Btn->Row;
    Btn->Bounds = TRect{L, T, L + W, T + RowHeight};
    Btn->VisibleBounds = Btn->Bounds;
  }
}

void TuxButtonGroupViewData::CalculateButtonStates(TuxButtonGroupViewInfo* VI, const TPoint& P, int Button,
                                                   TShiftState Shift, bool IsMouseEvent, int PrevPressed,
                                                   const std::vector<int>& PrevStates) {
  // State 0 is disabled, 1 normal, 2 pressed and 3 hot. Pressing demands the left button alone or
  // as a double click, so a modifier key held down prevents a new press.
  const TShiftState LeftOnly{ssLeft}, LeftDouble{ssLeft, ssDouble};
  const bool ShiftIsLeft = Shift == LeftOnly || Shift == LeftDouble;
  const bool LeftEvent = IsMouseEvent && Button == int(mbLeft);
  const int Capture = GetCaptureButtonIndex();
  TuxEditButtonTransparency T = Style->GetButtonTransparency();
  const bool Hot = VI->EditState & uxcsHot, Focus = VI->EditState & uxcsFocused;
  for (int I = 0; I < int(VI->ButtonsInfo.size()); ++I) {
    TuxGroupBoxButtonViewInfo* B = VI->GroupButton(I);
    // A button that has just been added has no earlier state and counts as normal.
    const int Prev = I < int(PrevStates.size()) ? PrevStates[I] : 1;
    int S;
    const bool Pressed = IsButtonPressed(VI, I);
    // At design time no button is under the mouse, so none can turn hot.
    const bool Inside = !IsDesigning && PtInRect(&B->Bounds, P);
    if (!Enabled) {
      S = 0;
    } else if (!Pressed && !Inside) {
      S = 1;
    } else if (Pressed) {
      S = 2;
      VI->AnyButtonPressed = true;
    } else {
      // The pointer has come back, with the left button still down, to the button that holds the
      // capture. Its state had dropped to normal meanwhile, so it has to be pressed again without
      // a new mouse event.
      const bool ReEntered = !IsMouseEvent && Shift.Contains(ssLeft) && Prev == 1 && Capture == I;
      if (Shift.Empty() && !ReEntered) {
        S = 3;
      } else if (ReEntered && CanPressButton(VI, I)) {
        S = 2;
        // Pressed by a left click now, or already pressed before this mouse event; the branch
        // after it keeps a button down while the left button is held.
        VI->AnyButtonPressed = true;
      } else if (ShiftIsLeft && ((LeftEvent && CanPressButton(VI, I)) || I == PrevPressed)) {
        S = 2;
        VI->AnyButtonPressed = true;
      } else if (Prev == 2 && Shift.Contains(ssLeft)) {
        S = 2;
        VI->AnyButtonPressed = true;
      } else {
        S = 1;
      }
    }
    B->State = S;
    if (S == 2) VI->PressedButton = I;
    if (S == 3) VI->HotButton = I;
    // Called after the state is stored, so that the native look can be derived from it.
    CalculateGroupButtonNativeInfo(VI, I);
    // With ebtInactive a button is transparent only while the editor is neither hot nor focused.
    B->Transparent = T == ebtAlways || (T == ebtInactive && !Hot && !Focus);
    B->BackgroundColor = VI->FillColor;
  }
}

TSize TuxButtonGroupViewData::GetEditConstantPartSize(TuxCanvas* Canvas, const TuxEditSizeProperties& SP) {
  TuxCustomButtonGroupProperties* GP = GroupProperties();
  TuxCanvas* Cv = Canvas ? Canvas : uxGetScreenCanvas();
  Cv->SetFont(Style->GetVisibleFont());
  TRect O;
  GetEditContentOffsets(IsInplace, O);
  const int LineHeight = Cv->TextHeight("Zg") + O.top + O.bottom;
  const int N = GP->Items()->Count();
  const int C = std::max(1, GP->GetColumnCount()), R = std::max(1, GP->GetRowCount());
  TuxButtonGroupMetrics M;
  GetButtonMetrics(Cv, IsInplace, M);
  // The font is set again because GetButtonMetrics was given the same canvas and may have chosen
  // another one.
  Cv->SetFont(Style->GetVisibleFont());
  // A negative width asks for the natural size, with captions on one line. For a widest caption of
  // 40, a gap of 4, a glyph of 13, two columns 5 apart and a margin of 6, the width is (40 + 4 +
  // 13) * 2 + 5 + 6 = 125.
  if (SP.Width < 0) {
    if (N == 0) return TSize{0, LineHeight};
    int Widest = 0;
    for (int I = 0; I < N; ++I) {
      TRect T{0, 0, 0, 0};
      Cv->CalcTextRect(GP->Items()->GetItem(I)->Caption(), T, ctfLeft | ctfSingleLine | ctfShowPrefix);
      Widest = std::max(Widest, int(T.right - T.left));
    }
    return TSize{(Widest + M.CaptionGapForAutoWidth + M.GlyphSize.cx) * C + (C - 1) * M.ColumnSpacing +
                     M.HorizontalMarginForAutoWidth,
                 std::max(int(M.GlyphSize.cy), LineHeight) * R};
  }
  if (N == 0) return TSize{0, LineHeight};
  const TRect& IB = InplaceBorderWidths;
  // What one column leaves for text after the glyph and the indent. It is held at 1 or more, so a
  // very narrow control still gives the measuring below a positive width.
  const int CaptionWidth =
      std::max(1, (SP.Width + M.WidthCorrectionForGivenWidth - IB.left - IB.right - (C - 1) * M.ColumnSpacing) / C -
                      M.GlyphSize.cx - M.CaptionIndentForGivenWidth);
  int RowHeight = LineHeight;
  // The tallest wrapped caption sets the height for all rows, since CalculateButtonPositions makes
  // them equally high.
  if (GP->WordWrap()) {
    RowHeight = 0;
    for (int I = 0; I < N; ++I) {
      TRect T{0, 0, CaptionWidth, 0};
      Cv->CalcTextRect(GP->Items()->GetItem(I)->Caption(), T, ctfLeft | ctfTop | ctfShowPrefix | ctfWordBreak);
      RowHeight = std::max(RowHeight, int(T.bottom - T.top));
    }
    RowHeight += O.top + O.bottom;
  }
  int H = RowHeight * R;
  // Outside a host the caption band and the borders are added to the height. The width is the
  // caller's and is returned unchanged.
  if (!IsInplace) {
    TuxCustomEditViewInfo VI;
    VI.Bounds = TRect{0, 0, 0, 0};
    TRect E;
    GetClientExtent(&VI, E);
    H += E.top + E.bottom;
  }
  return TSize{SP.Width, H};
}

TSize TuxButtonGroupViewData::InternalGetEditContentSize(TuxCanvas* Canvas, const Variant&,
                                                         const TuxEditSizeProperties& SizeProperties) {
  // Stays set for later calls on this object, and GetButtonTextFlags uses it to allow wrapping.
  if (SizeProperties.Width >= 0) MultiLine = true;
  return GetEditConstantPartSize(Canvas, SizeProperties);
}

// ---- button group control ----

TuxCustomButtonGroup::TuxCustomButtonGroup(TComponent* AOwner, bool AIsInplace)
    : TuxCustomGroupBox(AOwner, AIsInplace) {}

TuxCustomButtonGroup::~TuxCustomButtonGroup() { SetButtonControlCount(0); }

void TuxCustomButtonGroup::BeforeDestruction() {
  // The buttons go while the group is still a complete object and its virtual methods work; the
  // call in the destructor then finds none left.
  SetButtonControlCount(0);
  TuxCustomGroupBox::BeforeDestruction();
}

void TuxCustomButtonGroup::Initialize() {
  TuxCustomGroupBox::Initialize();
  SetAutoSize(false);
  SetTabStop(true);
}

int TuxCustomButtonGroup::FocusedButtonIndex() {
  for (int I = 0; I < ButtonCount(); ++I)
    if (FButtons[I]->HandleAllocated() && FButtons[I]->Focused()) return I;
  return -1;
}

bool TuxCustomButtonGroup::Focused() {
  if (TuxCustomGroupBox::Focused()) return true;
  // While the window is being created the buttons are not asked for the focus.
  if (FIsCreating) return false;
  return FocusedButtonIndex() >= 0;
}

void TuxCustomButtonGroup::UpdateButtonBounds() {
  TuxButtonGroupViewInfo* VI = ButtonGroupViewInfo();
  // Both lists bound the loop because windows and infos are brought up to date at different
  // moments and may differ in length for a while.
  for (int I = 0; I < ButtonCount() && I < int(VI->ButtonsInfo.size()); ++I) {
    const TRect& B = VI->ButtonsInfo[I]->Bounds;
    TWinControl* C = FButtons[I];
    // RefreshView comes here at each refresh, so windows already in place are left alone and are
    // not repainted for nothing.
    if (C->Left() == B.left && C->Top() == B.top && C->Width() == B.right - B.left &&
        C->Height() == B.bottom - B.top)
      continue;
    C->SetBounds(B.left, B.top, B.right - B.left, B.bottom - B.top);
    // a moved button is drawn again whole, not from the pixels it left behind
    if (C->HandleAllocated()) ::InvalidateRect(C->Handle(), nullptr, TRUE);
  }
}

void TuxCustomButtonGroup::InitButton(TWinControl* B) {
  B->SetParentShowHint(false);
  B->SetParent(this);
  // The buttons hand their keyboard and mouse events to the group, which handles them as if they
  // had happened on itself.
  B->OnKeyDown = TKeyEvent(this, &TuxCustomButtonGroup::ButtonKeyDown);
  B->OnKeyPress = TKeyPressEvent(this, &TuxCustomButtonGroup::ButtonKeyPress);
  B->OnKeyUp = TKeyEvent(this, &TuxCustomButtonGroup::ButtonKeyUp);
  B->OnMouseDown = TMouseEvent(this, &TuxCustomButtonGroup::ButtonMouseDown);
  B->OnMouseMove = TMouseMoveEvent(this, &TuxCustomButtonGroup::ButtonMouseMove);
  B->OnMouseUp = TMouseEvent(this, &TuxCustomButtonGroup::ButtonMouseUp);
}

void TuxCustomButtonGroup::ButtonKeyDown(TObject*, Word& Key, TShiftState Shift) { KeyDown(Key, Shift); }
void TuxCustomButtonGroup::ButtonKeyPress(TObject*, char& Key) { KeyPress(Key); }
void TuxCustomButtonGroup::ButtonKeyUp(TObject*, Word& Key, TShiftState Shift) { KeyUp(Key, Shift); }

void TuxCustomButtonGroup::ButtonMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  auto* B = static_cast<TControl*>(Sender);
  // The old value is restored, not simply cleared, so a nested call leaves the outer one's mark in
  // place. Positions are moved into the group's coordinates: a click at 5, 4 in a button at 20, 30
  // arrives as 25, 34.
  const bool Saved = FInnerControlMouseDown;
  FInnerControlMouseDown = true;
  try {
    MouseDown(Button, Shift, X + B->Left(), Y + B->Top());
  } catch (...) {
    FInnerControlMouseDown = Saved;
    throw;
  }
  FInnerControlMouseDown = Saved;
}

void TuxCustomButtonGroup::ButtonMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
  auto* B = static_cast<TControl*>(Sender);
  MouseMove(Shift, X + B->Left(), Y + B->Top());
}

void TuxCustomButtonGroup::ButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  auto* B = static_cast<TControl*>(Sender);
  MouseUp(Button, Shift, X + B->Left(), Y + B->Top());
}

void TuxCustomButtonGroup::SetButtonControlCount(int Count) {
  // A group being destroyed no longer asks for its properties and goes straight to deleting its
  // buttons.
  TuxCustomButtonGroupProperties* GP = IsDestroying() && Count == 0 ? nullptr : GroupProperties();
  TuxButtonGroupItems* Items = GP ? GP->Items() : nullptr;
  // A single reported addition or removal touches just that one button, so the others keep their
  // windows and focus. Count is not consulted in this case.
  if (Items && Items->ItemChanging() && (Items->ChangedKind() == 0 || Items->ChangedKind() == 1)) {
    if (Items->ChangedKind() == 0) {
      InitButton(CreateButton());
    } else {
      const int I = Items->ChangedItemIndex();
      if (I >= 0 && I < ButtonCount()) {
        TWinControl* B = FButtons[I];
        // Taken out of the list before it is deleted, so code that runs during the deletion
        // doesn't meet a dead pointer. The loop below keeps the same order.
        FButtons.erase(FButtons.begin() + I);
        delete B;
      }
    }
    return;
  }
  // The growing loop that follows ends only if CreateButton or InitButton's SetParent gets the new
  // window into FButtons.
  while (ButtonCount() > Count) {
    TWinControl* B = FButtons.back();
    FButtons.pop_back();
    delete B;
  }
  while (ButtonCount() < Count) InitButton(CreateButton());
}

void TuxCustomButtonGroup::UpdateButtonStyles() {
  TuxContainerStyle* S = GetActiveStyle();
  for (TWinControl* B : FButtons) {
    B->SetColor(S->GetColor());
    B->Font()->Assign(S->GetVisibleFont());
    // Comes after Assign, which would otherwise overwrite the text color with the font's own.
    B->Font()->SetColor(S->GetTextColor());
  }
}

void TuxCustomButtonGroup::SynchronizeButtons() {
  // The steps below can lead back here, for example through a style change; the flag stops that
  // recursion and is cleared on an exception as well.
  if (FSynchronizing) return;
  FSynchronizing = true;
  try {
    TuxCustomButtonGroupProperties* GP = GroupProperties();
    SetButtonControlCount(GP->Items()->Count());
    // A button is usable only if both the group and its item are enabled.
    for (int I = 0; I < ButtonCount() && I < GP->Items()->Count(); ++I)
      FButtons[I]->SetEnabled(Enabled() && GP->Items()->GetItem(I)->Enabled());
    RefreshMouseState(false);
    for (TWinControl* B : FButtons) B->SetCursor(Cursor());
  } catch (...) {
    FSynchronizing = false;
    throw;
  }
  FSynchronizing = false;
}

void TuxCustomButtonGroup::PropertiesChanged(TObject* Sender) {
  // While the form is being read the items arrive piece by piece, so the buttons wait for Loaded.
  if (!ComponentState().Contains(csReading)) SynchronizeButtons();
  TuxCustomGroupBox::PropertiesChanged(Sender);
  if (HandleAllocated()) {
    // Fresh bounds have to be calculated before the windows are moved to them.
    CalculateViewInfo(TPoint{-1, -1}, false);
    UpdateButtonBounds();
    UpdateButtonStyles();
  }
}

void TuxCustomButtonGroup::Loaded() {
  TuxCustomGroupBox::Loaded();
  SynchronizeButtons();
  SynchronizeDisplayValue();
}

void TuxCustomButtonGroup::CreateWnd() {
  TuxCustomGroupBox::CreateWnd();
  // The buttons must exist before the value can be shown on them, and the view must be calculated
  // before they can be placed.
  SynchronizeButtons();
  SynchronizeDisplayValue();
  CalculateViewInfo(TPoint{-1, -1}, false);
  UpdateButtonBounds();
  UpdateButtonStyles();
}

void TuxCustomButtonGroup::ContainerStyleChanged(TObject* Sender) {
  TuxCustomGroupBox::ContainerStyleChanged(Sender);
  // Creation and loading end with their own synchronization, so changes made during them are
  // skipped here.
  if (!FIsCreating && !IsLoading()) {
    SynchronizeButtons();
    UpdateButtonStyles();
  }
}

void TuxCustomButtonGroup::CursorChanged() {
  TuxCustomGroupBox::CursorChanged();
  SynchronizeButtons();
}

bool TuxCustomButtonGroup::RefreshView(const TPoint& P, Byte Button, TShiftState Shift, bool IsMouseEvent) {
  const bool R = TuxCustomGroupBox::RefreshView(P, Button, Shift, IsMouseEvent);
  // The windows follow each recalculation, since they sit at the bounds just computed. During
  // destruction they are left alone.
  if (HandleAllocated() && !IsDestroying()) {
    UpdateButtonBounds();
    UpdateButtonStyles();
  }
  return R;
}

bool TuxCustomButtonGroup::IsButtonWindow(HWND Wnd) {
  for (int I = 0; I < ButtonCount(); ++I)
    if (Wnd && GetButtonCanvasHandle(I) && FButtons[I]->HandleAllocated() && FButtons[I]->Handle() == Wnd)
      return true;
  return false;
}

void TuxCustomButtonGroup::ActivateByMouse(TShiftState Shift, int X, int Y, TuxCustomEditData*& EditData) {
  Activate(EditData);
  TPoint P{X, Y};
  // The point comes in the parent's coordinates and is compared with buttons placed in the
  // group's, so it is converted through the screen.
  if (Parent() && HandleAllocated()) P = ScreenToClient(Parent()->ClientToScreen(P));
  for (TWinControl* B : FButtons) {
    if (P.x < B->Left() || P.y < B->Top() || P.x >= B->Left() + B->Width() || P.y >= B->Top() + B->Height())
      continue;
    // The message aims at the middle of the button that was hit, not at the true position. With
    // the left button held it gets a press, otherwise a release.
    const LPARAM At = MAKELPARAM(B->Width() / 2, B->Height() / 2);
    WPARAM Keys = 0;
    if (Shift.Contains(ssShift)) Keys |= MK_SHIFT;
    if (Shift.Contains(ssCtrl)) Keys |= MK_CONTROL;
    if (Shift.Contains(ssLeft)) {
      SendMessageA(B->Handle(), WM_LBUTTONDOWN, Keys | MK_LBUTTON, At);
    } else {
      SendMessageA(B->Handle(), WM_LBUTTONUP, Keys, At);
    }
    break;
  }
}

void TuxCustomButtonGroup::GetTabOrderList(std::vector<TWinControl*>& List) {
  TuxCustomGroupBox::GetTabOrderList(List);
  // In a host, the parent is taken off the tab list so that tabbing goes to the editor and does
  // not stop at its container as well.
  if (IsInplace() && Visible() && Parent()) List.erase(std::remove(List.begin(), List.end(), Parent()), List.end());
}

void TuxCustomButtonGroup::WndProc(TMessage& Message) {
  TuxCustomGroupBox::WndProc(Message);
  // What shows through a transparent group changes when it moves, so the group and its child
  // windows are all repainted.
  if (Message.Msg == WM_WINDOWPOSCHANGED && IsTransparentBackground() && HandleAllocated())
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  if (Message.Msg == CM_ENABLEDCHANGED) SynchronizeButtons();
}

void TuxCustomButtonGroup::DoEditKeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN) {
    const int F = FocusedButtonIndex();
    if (F < 0) return;  // nothing to move from; no base handling either
    TuxButtonGroupViewInfo* VI = ButtonGroupViewInfo();
    const int R = std::max(1, GroupProperties()->GetRowCount());
    // Taken from the index first, in case the focused button has no info yet; the calculated place
    // is preferred when there is one.
    int Column = F / R, Row = F % R;
    if (F < int(VI->ButtonsInfo.size())) {
      Column = VI->GroupButton(F)->Column;
      Row = VI->GroupButton(F)->Row;
    }
    // The number of buttons in this column; the last one may be short. Five buttons in 2 rows
    // leave min(2, 5 - 4) = 1 in column 2, so Down does nothing on button 4.
    const int K = std::min(R, ButtonCount() - Column * R);
    int To = -1;
    switch (Key) {
      case VK_LEFT:
        if (Column > 0) To = F - R;
        break;
      case VK_UP:
        if (Row > 0) To = F - 1;
        break;
      // Moves a whole column on, and only if a button is there: with five buttons in 2 rows, Right
      // takes button 2 to 4, but from 3 there is no button 5.
      case VK_RIGHT:
        if (F + R < ButtonCount()) To = F + R;
        break;
      case VK_DOWN:
        if (Row < K - 1) To = F + 1;
        break;
    }
    // A target that can't take the focus is not skipped in favor of the next one; the key then
    // goes to the inherited handling. Setting Key to 0 marks it as used up.
    if (To >= 0 && To < ButtonCount() && FButtons[To]->CanFocus()) {
      FButtons[To]->SetFocus();
      Key = 0;
      return;
    }
  }
  TuxCustomGroupBox::DoEditKeyDown(Key, Shift);
}
