// View data and view info of the text editors: the display text, where and
// with which flags it is laid out, its selection colours, its painting (the
// same for a live editor and a grid cell without a window) and its hint.
#include <algorithm>
#include <climits>

#include "editors/uxeditpaintutils.h"
#include "editors/uxtextedit.h"
#include "editors/uxtextout.h"
#include "platform/rtl/exceptions.h"
#include "platform/win/system.h"

namespace {

// The height (and width) of an unbounded layout; the text engine adds row
// heights to it, so it stays far from the integer limit.
constexpr int uxUnboundedExtent = 1 << 20;

// Callers may pass a null canvas when they only measure; the shared screen canvas then stands in.
TuxCanvas* MeasuringCanvas(TuxCanvas* Canvas) { return Canvas ? Canvas : uxGetScreenCanvas(); }

// The probe string keeps the result independent of the text shown. Font stays selected in the
// canvas afterwards.
int TextHeightOf(TuxCanvas* Canvas, TFont* Font) {
  Canvas->SetFont(Font);
  return Canvas->TextHeight("Zg");
}

void MoveRect(TRect& R, int DX, int DY) { R = TRect{R.left + DX, R.top + DY, R.right + DX, R.bottom + DY}; }

// ColorToRGB comes first because a system colour is an index, not RGB bits that can be flipped.
// For example, 0x0000FF becomes 0xFFFF00.
TColor InverseRGB(TColor C) { return TColor(ColorToRGB(C) ^ 0xFFFFFF); }

}  // namespace

// ---- view info ----

void TuxCustomTextEditViewInfo::Assign(TObject* Source) {
  TuxCustomEditViewInfo::Assign(Source);
  auto* S = dynamic_cast<TuxCustomTextEditViewInfo*>(Source);
  // A source of another class passes on only what the base class copies; the text fields here keep
  // their values.
  if (!S) return;
  TextHighlighted = S->TextHighlighted;
  EditingStyle = S->EditingStyle;
  PopupOpen = S->PopupOpen;
  InnerEditShowsText = S->InnerEditShowsText;
  OwnerDraw = S->OwnerDraw;
  OnOwnerDraw = S->OnOwnerDraw;
  TextOutFlags = S->TextOutFlags;
  MaxLineCount = S->MaxLineCount;
  SelStart = S->SelStart;
  SelLength = S->SelLength;
  SelTextColor = S->SelTextColor;
  SelBackgroundColor = S->SelBackgroundColor;
  Text = S->Text;
  TextRect = S->TextRect;
  ComboLayout = S->ComboLayout;
}

void TuxCustomTextEditViewInfo::Offset(int DX, int DY) {
  TuxCustomEditViewInfo::Offset(DX, DY);
  // TextRect uses the same coordinates as the base class's rectangles, so it has to move with them
  // or the text would be painted at its old place.
  MoveRect(TextRect, DX, DY);
}

void TuxCustomTextEditViewInfo::Paint(TuxCanvas* Canvas) { uxPaintTextEditViewInfo(Canvas, this); }

void TuxCustomTextEditViewInfo::DrawText(TuxCanvas* Canvas) {
  if (Text.empty()) return;
  Canvas->SetFont(Font);
  // The colour is set on the canvas's own font, so this has to follow SetFont. A highlighted text
  // ignores TextColor.
  Canvas->Font()->SetColor(TextHighlighted ? clHighlightText : TextColor);
  // The text never shows outside the client area, even where its rectangle
  // is higher than a low editor.
  HDC DC = Canvas->Handle();
  HRGN Saved = uxSetClipRect(DC, ClientRect);
  // uxTextOut takes the rectangle by reference and measuring calls read their result from it, so
  // it gets a copy and TextRect stays as calculated.
  TRect R = TextRect;
  uxTextOut(DC, Text.c_str(), R, TextOutFlags, SelStart, SelLength, SelBackgroundColor, SelTextColor, MaxLineCount);
  uxRestoreClipRegion(DC, Saved);
}

// Returns true only if P lies over the visible area and the text does not fit there. The output
// parameters are written only in that case, so a caller must not read them after false.
bool TuxCustomTextEditViewInfo::GetHintInfo(const TPoint& P, TRect& ATextRect, bool& IsMultiLine,
                                            AnsiString& AText, const TRect& Area) {
  if (Text.empty()) return false;
  // The visible text area in the view info's coordinates, inside its bounds.
  TRect Visible = IsRectEmpty(&Area) ? Bounds : Area;
  if (!IntersectRect(&Visible, &Visible, &Bounds)) return false;
  if (!PtInRect(&Visible, P)) return false;
  TRect Shown = TextRect;
  // Without any overlap IntersectRect leaves an empty rectangle, so a text scrolled wholly out of
  // the area counts as not fitting.
  IntersectRect(&Shown, &Shown, &Visible);
  TuxCanvas* C = uxGetScreenCanvas();
  C->SetFont(Font);
  // Ellipsis and full-row trimming are taken out so that the whole text is measured, not its
  // shortened form.
  int Flags = (TextOutFlags & ~(UXTO_END_ELLIPSIS | UXTO_FULL_ROWS_ONLY)) | UXTO_CALCRECT;
  TRect Need = TextRect;
  // A wrapped text keeps its width and gets unlimited height, so the measured bottom tells how far
  // down it really needs to go.
  if (!(Flags & UXTO_SINGLELINE)) Need.bottom = uxUnboundedExtent;
  uxTextOut(C->Handle(), Text.c_str(), Need, Flags, 0, 0, clBlack, clWhite, MaxLineCount);
  // Width and right edge are both tested, as the area may cut off either side. With a text from 2
  // to 97 and an area from 12 to 102, the right edge fits, but 95 pixels exceed the visible 90, so
  // a hint is due.
  bool Fits = Need.right - Need.left <= Shown.right - Shown.left &&
              Need.top + (Need.bottom - Need.top) <= Shown.bottom &&
              Need.right <= Shown.right;
  if (Fits) return false;
  IsMultiLine = (TextOutFlags & UXTO_WORDBREAK) && !(TextOutFlags & UXTO_SINGLELINE);
  AText = Text;
  ATextRect = TextRect;
  return true;
}

// Works from the view info alone, so everything must have been calculated beforehand. The order
// matters: fills come first, then buttons and text, and the focus rectangle last, or later steps
// would cover earlier ones.
void uxPaintTextEditViewInfo(TuxCanvas* Canvas, TuxCustomTextEditViewInfo* VI) {
  // 1. Border, background outside the text area unless transparent, buttons.
  VI->DrawEditBorder(Canvas);
  if (!VI->Transparent) {
    // A highlighted editor fills only the ring around the client area, because step 3 fills the
    // text area itself with clHighlight.
    if (VI->TextHighlighted)
      uxFillRectExcept(Canvas, VI->BorderRect, VI->ClientRect, VI->FillColor);
    else
      Canvas->FillRect(VI->BorderRect, VI->FillColor);
  }
  VI->DrawButtons(Canvas);
  // 2. A stand-alone editor keeps a one-pixel frame in its background colour.
  TRect R = VI->ClientRect;
  // R shrinks by a pixel on each side for every stand-alone editor, even when no frame is drawn,
  // so the highlight and focus rectangle keep the same place. A cell uses its whole client area.
  if (!VI->Inplace) {
    if (!VI->Transparent && VI->EditingStyle != tesNoEdit) Canvas->FrameRect(R, VI->FillColor);
    InflateRect(&R, -1, -1);
  }
  // 3. The text, unless the inner edit shows it.
  if (VI->OwnerDraw && VI->OnOwnerDraw) {
    VI->OnOwnerDraw(Canvas, R);
  } else {
    if (VI->TextHighlighted) Canvas->FillRect(R, clHighlight);
    if (!VI->InnerEditShowsText) VI->DrawText(Canvas);
  }
  // 4. The focus rectangle of a focused stand-alone editor that draws its text.
  if (!VI->Inplace && VI->Focused && !VI->InnerEditShowsText && !VI->PopupOpen) {
    TCanvas* C = Canvas->Canvas();
    // The colours are set before the call so that the rectangle is drawn against the background R
    // was given. DrawFocusRect works by XOR, so a second call on the same rectangle would erase
    // it.
    C->Font()->SetColor(VI->TextHighlighted ? clHighlightText : clBtnText);
    C->Brush()->SetColor(VI->TextHighlighted ? clHighlight : VI->FillColor);
    C->DrawFocusRect(R);
  }
}

// ---- view data ----

TuxCustomTextEditViewData::TuxCustomTextEditViewData(TuxCustomEditProperties* AProperties,
                                                     TuxCustomEditStyle* AStyle, bool AIsInplace)
    : TuxCustomEditViewData(AProperties, AStyle, AIsInplace) {
  IsValueFormattedByProvider = Properties->IsValueFormattedByProvider(IsInplace);
}

void TuxCustomTextEditViewData::InitFromProperties() {
  TuxCustomEditViewData::InitFromProperties();
  // Read again here, since GetDisplayText relies on this cached flag and it would otherwise keep
  // the value from construction after the properties change.
  IsValueFormattedByProvider = Properties->IsValueFormattedByProvider(IsInplace);
}

// Without an Edit, as for a grid cell, this is false, so the painting code draws the text itself.
bool TuxCustomTextEditViewData::HasInnerEdit() { return Edit && Edit->UsesInnerEdit(); }

// R receives margins for the four sides, not a position; Calculate subtracts them from the client
// area. With offsets of 2 all round, a stand-alone fixed list aligned left and top gets left 3,
// top 3, right 2, bottom 3.
void uxGetTextEditInnerRect(TuxCustomEditViewData* ViewData, TRect& R) {
  R = ViewData->ContentParams.Offsets;
  auto* D = dynamic_cast<TuxCustomTextEditViewData*>(ViewData);
  if (!D || D->IsInplace) return;
  TuxTextEditingStyle S = D->TextProperties()->GetEditingStyle();
  if (S != tesFixedList && S != tesNoEdit) return;
  // Where the inner edit would show the text.
  if (D->VertAlignment != taVCenter) {
    ++R.top;
    ++R.bottom;
  }
  if (D->HorzAlignment == taRightJustify)
    ++R.right;
  else
    ++R.left;
}

void TuxCustomTextEditViewData::GetTextInnerRect(TRect& R) { uxGetTextEditInnerRect(this, R); }

// Any alignment other than the tested ones falls back to left or top. The single-line flag is only
// the starting point; CalculateTextOutFlags and the size calculation may exchange it for word
// breaking.
int TuxCustomTextEditViewData::GetTextOutFlags() {
  int H = HorzAlignment == taRightJustify ? UXTO_RIGHT : HorzAlignment == taCenter ? UXTO_CENTER_HORIZONTALLY
                                                                                    : UXTO_LEFT;
  int V = VertAlignment == taBottomJustify ? UXTO_BOTTOM : VertAlignment == taVCenter ? UXTO_CENTER_VERTICALLY
                                                                                       : UXTO_TOP;
  return H | V | UXTO_SINGLELINE | UXTO_PREVENT_LEFT_EXCEED | UXTO_PREVENT_TOP_EXCEED;
}

void TuxCustomTextEditViewData::Calculate(TuxCanvas* Canvas, const TRect& Bounds, const TPoint& P, int Button,
                                          TShiftState Shift, TuxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) {
  // The base class goes first, because the text rectangle below is built from ClientRect and Font.
  TuxCustomEditViewData::Calculate(Canvas, Bounds, P, Button, Shift, ViewInfo, IsMouseEvent);
  auto* VI = dynamic_cast<TuxCustomTextEditViewInfo*>(ViewInfo);
  if (!VI) return;
  // Each calculation clears the highlight, so code that wants it must set it after this call.
  VI->TextHighlighted = false;
  VI->EditingStyle = TextProperties()->GetEditingStyle();
  VI->InnerEditShowsText = HasInnerEdit();
  VI->PopupOpen = Edit && Edit->HasPopupWindow();
  TRect O;
  GetTextInnerRect(O);
  const TRect& C = VI->ClientRect;
  // A client area of 100 by 20 at the origin with margins 3, 3, 2, 3 gives the rectangle 3, 3, 98,
  // 17.
  VI->TextRect = TRect{C.left + O.left, C.top + O.top, C.right - O.right, C.bottom - O.bottom};
  if (!IsInplace) {
    int H = TextHeightOf(MeasuringCanvas(Canvas), VI->Font);
    // A low editor still gets one full row: from 3 to 17 there are 14 pixels, so a 16-pixel font
    // moves the bottom to 19. DrawText clips whatever passes the client area.
    if (VI->TextRect.bottom - VI->TextRect.top < H) VI->TextRect.bottom = VI->TextRect.top + H;
  }
  VI->MaxLineCount = GetRowLimit();
  // Comes last because it reads TextRect. It also reads VI->Text to count rows, so the text has to
  // be in the view info before Calculate for wrapping to be chosen.
  CalculateTextOutFlags(Canvas, VI);
}

void TuxCustomTextEditViewData::CalculateTextOutFlags(TuxCanvas* Canvas, TuxCustomTextEditViewInfo* VI) {
  int Flags = GetTextOutFlags();
  // Wrapping is considered only if the properties are not multi-line themselves and both bit tests
  // succeed; otherwise the single-line flags stand.
  if (!TextProperties()->IsMultiLine() && (Properties->GetSupportedOperations() & 2) && (PaintOptions & 2)) {
    TuxCanvas* C = MeasuringCanvas(Canvas);
    C->SetFont(Style->GetVisibleFont());
    int Test = (Flags & ~UXTO_SINGLELINE) | UXTO_WORDBREAK | UXTO_FULL_ROWS_ONLY | UXTO_CALCROWCOUNT;
    const TRect O = ContentParams.Offsets;
    int W = VI->TextRect.right - VI->TextRect.left - O.left - O.right;
    if (HorzAlignment == taRightJustify) ++W;
    // The lower bound of 1 keeps the layout width positive in a column narrower than its margins.
    TRect R{0, 0, std::max(W, 1), uxUnboundedExtent};
    int Rows = VI->Text.empty() ? 0 : uxTextOut(C->Handle(), VI->Text.c_str(), R, Test | UXTO_CALCRECT);
    // A text that fits on one row, or an empty one, stays single-line and keeps its vertical
    // alignment.
    if (Rows > 1) {
      Flags = (Flags & ~UXTO_SINGLELINE) | UXTO_WORDBREAK | UXTO_FULL_ROWS_ONLY;
      // Rows higher than the rectangle leave no spare height to align in, so the vertical
      // alignment is dropped. Three rows of 16 need 48 and lose it in a height of 40; two rows
      // need 32 and keep it.
      if (Rows * C->TextHeight("Zg") > VI->TextRect.bottom - VI->TextRect.top) Flags &= ~UXTO_VERT_ALIGN_MASK;
    }
  }
  if (PaintOptions & 8) Flags |= UXTO_END_ELLIPSIS;
  VI->TextOutFlags = Flags;
  VI->ComboLayout = IsComboLike();
}

void TuxCustomTextEditViewData::GetDisplayText(const Variant& Value, AnsiString& Text) {
  // A provider's text is final, so it skips both the preparation and the display text conversion.
  if (IsValueFormattedByProvider) {
    Text = VarToStr(Value);
    return;
  }
  TuxCustomTextEditProperties* P = TextProperties();
  try {
    Variant D;
    P->PrepareDisplayValue(Value, D, Focused);
    Text = VarToStr(D);
  } catch (const Exception&) {
    // A value that cannot be prepared is shown in its raw form rather than letting the exception
    // stop the painting. It still passes through DisplayValueToDisplayText below.
    Text = VarIsNull(Value) ? AnsiString() : VarToStr(Value);
  }
  P->DisplayValueToDisplayText(Text);
}

// Unlike GetDisplayText, this expects a value already prepared for display, so PrepareDisplayValue
// is not applied.
void TuxCustomTextEditViewData::DisplayValueToDrawValue(const Variant& Value, TuxCustomTextEditViewInfo* VI) {
  AnsiString T = VarIsNull(Value) ? AnsiString() : VarToStr(Value);
  TextProperties()->DisplayValueToDisplayText(T);
  VI->Text = T;
}

void TuxCustomTextEditViewData::EditValueToDrawValue(TuxCanvas* Canvas, const Variant& Value,
                                                     TuxCustomEditViewInfo* ViewInfo) {
  auto* VI = dynamic_cast<TuxCustomTextEditViewInfo*>(ViewInfo);
  if (!VI) return;
  if (HideText)
    VI->Text = "";
  else
    GetDisplayText(Value, VI->Text);
  VI->SelStart = SelStart;
  VI->SelLength = SelLength;
  // Without a selection the colours keep their previous values, so they mean something only when
  // SelLength is not zero.
  if (SelLength == 0) return;
  // One custom colour is enough, as the other becomes its inverse: a background of 0x800000 gives
  // text in 0x7FFFFF. If both are set, both are used unchanged.
  if (SelBackgroundColor != clDefault) {
    VI->SelBackgroundColor = SelBackgroundColor;
    VI->SelTextColor = SelTextColor != clDefault ? SelTextColor : InverseRGB(SelBackgroundColor);
  } else if (SelTextColor != clDefault) {
    VI->SelTextColor = SelTextColor;
    VI->SelBackgroundColor = InverseRGB(SelTextColor);
  } else if (VI->FillColor == clHighlight) {
    // On a background that is already clHighlight the usual selection colours would not stand out,
    // hence white on black.
    VI->SelTextColor = clWhite;
    VI->SelBackgroundColor = clBlack;
  } else {
    VI->SelTextColor = clHighlightText;
    VI->SelBackgroundColor = clHighlight;
  }
}

void TuxCustomTextEditViewData::GetClientExtent(TuxCustomEditViewInfo* ViewInfo, TRect& R) {
  TuxCustomEditViewData::GetClientExtent(ViewInfo, R);
  // The native combo theme is never loaded here (no visual styles), so the
  // combo layout's extra pixel never applies.
}

TSize TuxCustomTextEditViewData::InternalGetEditContentSize(TuxCanvas* Canvas, const Variant& Value,
                                                            const TuxEditSizeProperties& SizeProperties) {
  TSize Size = TuxCustomEditViewData::InternalGetEditContentSize(Canvas, Value, SizeProperties);
  AnsiString Text;
  GetDisplayText(Value, Text);
  int Flags = GetTextOutFlags();
  // Measured within a given width for a view that breaks the text into lines
  // there (a grid cell that sizes its row to the text), the text takes as
  // many lines as painting it there does.
  if ((PaintOptions & 2) && SizeProperties.Width >= 0 && !TextProperties()->IsMultiLine() &&
      (Properties->GetSupportedOperations() & 2))
    Flags = (Flags & ~UXTO_SINGLELINE) | UXTO_WORDBREAK;
  uxCalcTextEditContentSize(Canvas, this, Text, Size, true, 0, SizeProperties, Flags);
  return Size;
}

// The height is always a number of rows times the row height, not the measured rectangle's height.
// A negative width in SizeSettings means the text may be as wide as it likes; otherwise it is laid
// out within that width.
void uxCalcTextEditContentSize(TuxCanvas* Canvas, TuxCustomEditViewData* ViewData, const AnsiString& Text,
                               TSize& Size, bool UseContentOffset, int DrawTextOffset,
                               const TuxEditSizeProperties& SizeSettings, int Flags) {
  TuxCanvas* C = MeasuringCanvas(Canvas);
  C->SetFont(ViewData->Style->GetVisibleFont());
  HDC DC = C->Handle();
  const TRect O = ViewData->ContentParams.Offsets;
  const int RowH = C->TextHeight("Zg");
  // Zero or a negative count means no row limit.
  const int Limit = SizeSettings.MaxLineCount > 0 ? SizeSettings.MaxLineCount : 0;
  const char* T = Text.c_str();
  if (SizeSettings.Width < 0) {
    if (Flags & UXTO_SINGLELINE) {
      Size.cy = RowH;
      Size.cx = Text.empty() ? 0 : C->TextWidth(Text);
    } else {
      TRect R{0, 0, uxUnboundedExtent, uxUnboundedExtent};
      // Word breaking is removed because there is no width to break at; an empty text still counts
      // as one row, so an empty editor keeps its height.
      int Rows = Text.empty() ? 1 : uxTextOut(DC, T, R, (Flags & ~UXTO_WORDBREAK) | UXTO_CALCRECT | UXTO_CALCROWCOUNT);
      // The limit caps only the height; the width still comes from the layout of all rows.
      if (Limit > 0) Rows = std::min(Rows, Limit);
      Size.cx = Text.empty() ? 0 : R.right - R.left;
      Size.cy = std::max(Rows, 1) * RowH;
    }
  } else {
    int W = SizeSettings.Width;
    // A stand-alone editor loses its margins before the text is laid out, while a cell's width is
    // used as given. Width 100 with offsets of 2 left and right leaves 94, or 93 when the text is
    // not left-aligned.
    if (!ViewData->IsInplace) W -= 2 + O.left + O.right;
    if (ViewData->HorzAlignment != taLeftJustify) --W;
    TRect R{0, 0, std::max(W, 1), uxUnboundedExtent};
    int Rows = Text.empty() ? 1 : uxTextOut(DC, T, R, Flags | UXTO_CALCRECT | UXTO_CALCROWCOUNT);
    if (Limit > 0) Rows = std::min(Rows, Limit);
    Size.cx = Text.empty() ? 0 : R.right - R.left;
    Size.cy = std::max(Rows, 1) * RowH;
  }
  if (auto* D = dynamic_cast<TuxCustomTextEditViewData*>(ViewData)) {
    TuxTextEditingStyle S = D->TextProperties()->GetEditingStyle();
    // Makes up for the extra right-hand pixel that uxGetTextEditInnerRect reserves in a
    // stand-alone editor of these styles.
    if (D->HorzAlignment == taRightJustify && (S == tesFixedList || S == tesNoEdit)) ++Size.cx;
  }
  Size.cx += DrawTextOffset;
  if (UseContentOffset) {
    // Offsets are added after measuring, so two 16-pixel rows with 2 above and below give a height
    // of 36.
    Size.cx += O.left + O.right;
    Size.cy += O.top + O.bottom;
  }
}

// ---- the properties' classes ----

TuxViewDataFactory TuxCustomTextEditProperties::GetViewDataClass() {
  // The object comes from a plain new, so whoever calls the factory has to take care of deleting
  // it.
  return [](TuxCustomEditProperties* P, TuxCustomEditStyle* S, bool I) -> TuxCustomEditViewData* {
    return new TuxCustomTextEditViewData(P, S, I);
  };
}

TuxViewInfoFactory TuxCustomTextEditProperties::GetViewInfoClass() {
  // The view data casts the view info to this class and returns early when that fails, so a
  // replacement must derive from it or the text would never be filled in.
  return []() -> TuxCustomEditViewInfo* { return new TuxCustomTextEditViewInfo(); };
}
