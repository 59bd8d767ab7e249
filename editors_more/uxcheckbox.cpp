/*
 * Draws a check box, maps an edit value to one of three states, and runs the editor and filter
 * combo built on that mapping. The properties turn a value into checked, unchecked or grayed; the
 * view data lays out square, caption and focus rectangle in a view info, which then paints itself.
 * Mouse and keyboard input end in Toggle, which goes through SetState to the edit value, so the
 * value stays the source of the state and the view info holds a copy for drawing. uxInitCheckBox
 * must run before flat styles can show a mark, because it builds the shared mark mask;
 * uxDoneCheckBox balances it.
 */
#include "editors_more/uxcheckbox.h"

#include <algorithm>
#include <memory>

#include "data/uxvariants.h"
#include "editors/uxeditpaintutils.h"
#include "editors/uxeditrepository.h"
#include "editors_more/uxparentbackground.h"
#include "framework/uxclasses.h"
#include "framework/uxpainters.h"
#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "platform/controls/menus.h"
#include "platform/gdi/gdi.h"
#include "platform/rtl/strings.h"
#include "platform/win/winuser.h"

// ---- the check square ----

namespace {

// Shared by all check boxes. It is null until uxBuildCheckMarkMask runs and null again after the
// last uxDoneCheckBox, so users must test it.
TBitmap* GCheckMarkMask = nullptr;

// R is taken by value, so the caller's rectangle stays as it was; a D of 0 gives back the same
// rectangle.
TRect CbShrunk(TRect R, int D) {
  InflateRect(&R, -D, -D);
  return R;
}

// The cell of a glyph for a state: a pressed row follows the normal one
// when the glyph has one.
int GlyphCellIndex(TuxCheckBoxState State, TuxCheckButtonState ButtonState, int GlyphCount, bool HasPressedState) {
  // Without a pressed row the count decides the row length: 4 cells make rows of two, while 3, 5
  // or 6 make rows of three.
  const int PerRow = HasPressedState ? 3 : ((GlyphCount % 2 == 1 || GlyphCount % 3 == 0) ? 3 : 2);
  int Cell = int(State) + (ButtonState == ecsPressed ? PerRow : 0);
  // Falls back to the normal row when the glyph has no pressed cells. With 3 cells, a pressed
  // state number 1 first gives 1 + 3 = 4, which lies past the end, and 4 % 3 brings it back to
  // cell 1. With 6 cells, 4 is a real cell and stays.
  if (Cell >= GlyphCount && Cell > PerRow - 1) Cell %= PerRow;
  return Cell;
}

// Copies one cell into a temporary bitmap and draws that at the top left of R. A glyph taller than
// R is cut evenly at top and bottom; one lower than R keeps its full height.
void DrawGlyphCell(TuxCanvas* Canvas, const TRect& R, TuxCheckBoxState State, TuxCheckButtonState ButtonState,
                   TBitmap* Glyph, int GlyphCount, bool HasPressedState) {
  const int Cell = GlyphCellIndex(State, ButtonState, GlyphCount, HasPressedState);
  const int CW = Glyph->Width() / GlyphCount;
  const int H = std::min(Glyph->Height(), R.bottom - R.top);
  // A count larger than the glyph's pixel width divides down to a zero cell width, and an empty R
  // gives no height; both draw nothing.
  if (CW <= 0 || H <= 0) return;
  TBitmap Part;
  Part.SetSize(CW, H);
  // A glyph 20 high in a 16 high rectangle gives H = 16 and Top = 2, so two rows are dropped on
  // each side.
  const int Top = (Glyph->Height() - H) / 2;
  Part.Canvas()->CopyRect(TRect{0, 0, CW, H}, Glyph->Canvas(), TRect{Cell * CW, Top, Cell * CW + CW, Top + H});
  // The part is a new bitmap, so the transparency setting has to be carried over from the whole
  // glyph.
  Part.SetTransparent(Glyph->Transparent());
  uxDrawGlyph(Canvas, R.left, R.top, &Part, ButtonState != ecsDisabled, clNone);
}

// The frame of a square in the manner of an edit border; R shrinks by it.
void DrawCheckFrame(TuxCanvas* Canvas, TRect& R, TuxCheckButtonState ButtonState, TuxEditBorderStyle BorderStyle,
                    TColor BorderColor, bool IsDesigning, bool Focused) {
  // Each case must shrink R by exactly the width it drew, because the caller passes what remains
  // to DrawFlatMark as the area to fill. A style not listed here draws no frame and leaves R
  // alone.
  switch (BorderStyle) {
    case ebsSingle:
      Canvas->FrameRect(R, BorderColor);
      R = CbShrunk(R, 1);
      break;
    case ebsThick:
      Canvas->FrameRect(R, BorderColor, 2);
      R = CbShrunk(R, 2);
      break;
    case ebsFlat:
      // Two rings of one pixel each: the sunken edge, then a face-coloured line inside it.
      Canvas->DrawEdge(R, true, true);
      R = CbShrunk(R, 1);
      Canvas->FrameRect(R, clBtnFace);
      R = CbShrunk(R, 1);
      break;
    case ebs3D:
      Canvas->DrawEdge(R, true, true);
      R = CbShrunk(R, 1);
      Canvas->DrawComplexFrame(R, cl3DDkShadow, cl3DLight);
      R = CbShrunk(R, 1);
      break;
    case ebsUltraFlat:
    case ebsOffice11: {
      const bool Office = BorderStyle == ebsOffice11;
      TColor C;
      // The order of the tests matters: an idle Office square takes the text colour before the
      // highlight test is reached. At design time an enabled square takes the highlight colour,
      // and what is left, such as a disabled one, takes the shadow colour.
      if (Office && ButtonState == ecsNormal && !IsDesigning && !Focused)
        C = clBtnText;
      else if (ButtonState == ecsHot || ButtonState == ecsPressed || (IsDesigning && ButtonState != ecsDisabled) ||
               (ButtonState == ecsNormal && Focused))
        C = uxGetEditBorderHighlightColor(Office);
      else
        C = clBtnShadow;
      Canvas->FrameRect(R, C);
      R = CbShrunk(R, 1);
      break;
    }
    default:
      break;
  }
}

// The mark of the flat look-and-feel squares: a face and the check mask.
void DrawFlatMark(TuxCanvas* Canvas, const TRect& Square, const TRect& Inner, TuxCheckBoxState State,
                  TuxCheckButtonState ButtonState, TuxEditBorderStyle BorderStyle,
                  TuxCheckBoxNullValueShowingStyle NullStyle) {
  // The face shows the button state first. An idle grayed square gets the button face just for
  // nssInactive, since for that style the face is all that tells it from an unchecked one.
  TColor Face;
  if (ButtonState == ecsHot || ButtonState == ecsPressed)
    Face = uxGetUltraFlatButtonColor(ButtonState == ecsPressed, BorderStyle == ebsOffice11);
  else if (ButtonState == ecsDisabled || (State == cbsGrayed && NullStyle == nssInactive))
    Face = clBtnFace;
  else
    Face = clWindow;
  Canvas->FillRect(Inner, Face);
  // A grayed state draws the mark just for nssGrayedChecked; for the other null styles the face
  // alone is painted.
  if (!(State == cbsChecked || (State == cbsGrayed && NullStyle == nssGrayedChecked))) return;
  TBitmap* Mask = uxCheckMarkMask();
  if (!Mask) return;
  // Grayed and disabled marks share the shadow colour. The system colour is resolved once here and
  // not again for each pixel.
  const TColor MarkColor = ColorToRGB(State == cbsChecked && ButtonState != ecsDisabled ? clBtnText : clBtnShadow);
  // The mask is as large as the whole square, so its pixels are placed from Square's corner and
  // not from Inner's. The clip keeps them off the two outer pixels that belong to the ring and the
  // frame.
  const TRect Clip = CbShrunk(Square, 2);
  for (int Y = 0; Y < Mask->Height(); ++Y)
    for (int X = 0; X < Mask->Width(); ++X) {
      const int PX = Square.left + X, PY = Square.top + Y;
      if (PX < Clip.left || PX >= Clip.right || PY < Clip.top || PY >= Clip.bottom) continue;
      // Black mask pixels are the mark; the white ones leave the face that was filled before.
      if ((ColorToRGB(Mask->Canvas()->Pixels(X, Y)) & 0xFFFFFF) == 0) Canvas->SetPixel(PX, PY, MarkColor);
    }
}

// The mark of the other squares: the platform's check-box frame control.
void DrawFrameControlMark(TuxCanvas* Canvas, const TRect& Square, TuxCheckBoxState State,
                          TuxCheckButtonState ButtonState, TuxEditBorderStyle BorderStyle,
                          TuxCheckBoxNullValueShowingStyle NullStyle) {
  // Every style except ebs3D asks for the flat look.
  UINT Flags = BorderStyle == ebs3D ? 0 : DFCS_FLAT;
  const bool ShowsChecked = State == cbsChecked || (State == cbsGrayed && NullStyle == nssGrayedChecked);
  if (ButtonState == ecsDisabled) {
    // A disabled square uses the three-state control even when it is checked or unchecked. The
    // pushed flag is set whatever the state, and the check flag or the inactive flag tells the two
    // looks apart.
    Flags |= DFCS_BUTTON3STATE | DFCS_PUSHED | (ShowsChecked ? DFCS_CHECKED : DFCS_INACTIVE);
  } else {
    switch (State) {
      case cbsChecked: Flags |= DFCS_BUTTONCHECK | DFCS_CHECKED; break;
      case cbsUnchecked: Flags |= DFCS_BUTTONCHECK; break;
      case cbsGrayed:
        // The two null styles handled here exclude each other. With nssUnchecked the state does
        // not arrive as grayed, since uxDrawCheckBox has already turned it into unchecked.
        Flags |= DFCS_BUTTON3STATE;
        if (NullStyle == nssInactive) Flags |= DFCS_INACTIVE;
        if (NullStyle == nssGrayedChecked) Flags |= DFCS_CHECKED;
        break;
    }
    if (ButtonState == ecsPressed) Flags |= DFCS_PUSHED;
  }
  // drawn over the whole square, kept to its inside: the frame is ours
  const HDC DC = Canvas->Handle();
  // The clip region belongs to the canvas's device context, so it is saved and restored; otherwise
  // later drawing, such as the caption, would be cut to the inside of the square.
  const int Saved = SaveDC(DC);
  const TRect Clip = CbShrunk(Square, 2);
  IntersectClipRect(DC, Clip.left, Clip.top, Clip.right, Clip.bottom);
  RECT R = Square;
  DrawFrameControl(DC, &R, DFC_BUTTON, Flags);
  RestoreDC(DC, Saved);
}

}  // namespace

// Gives out the shared bitmap without passing ownership. The result is null before the mask is
// built.
TBitmap* uxCheckMarkMask() { return GCheckMarkMask; }

// Builds the mask by comparing the system's empty and checked boxes pixel by pixel. A second call
// keeps the existing mask.
void uxBuildCheckMarkMask() {
  if (GCheckMarkMask) return;
  const TSize Size = uxCheckBoxGlyphSize();
  auto* Mask = new TBitmap();
  Mask->SetSize(Size.cx, Size.cy);
  // White means no mark. If the system bitmap can't be loaded, the mask stays white throughout and
  // flat squares show their face with no mark.
  Mask->Canvas()->Brush()->SetColor(clWhite);
  Mask->Canvas()->FillRect(TRect{0, 0, Size.cx, Size.cy});
  if (HBITMAP Boxes = LoadOEMBitmap(OBM_CHECKBOXES)) {
    BITMAP BM{};
    GetObjectA(Boxes, sizeof(BM), &BM);
    // The system bitmap holds four boxes side by side. The first cell is the empty box and the
    // second, starting at CW, is the checked one.
    const int CW = BM.bmWidth / 4;
    const HDC DC = CreateCompatibleDC(nullptr);
    const HGDIOBJ Old = SelectObject(DC, Boxes);
    // the empty box and the checked box differ where the mark is
    for (int Y = 0; Y < Size.cy && Y < BM.bmHeight; ++Y)
      for (int X = 0; X < Size.cx && X < CW; ++X)
        if (GetPixel(DC, X, Y) != GetPixel(DC, CW + X, Y)) Mask->Canvas()->SetPixel(X, Y, clBlack);
    // The bitmap must be taken out of the device context before it is deleted, because GDI does
    // not delete a bitmap that is still selected.
    SelectObject(DC, Old);
    DeleteDC(DC);
    DeleteObject(Boxes);
  }
  // Published at the end, once the mask is complete.
  GCheckMarkMask = Mask;
}

// Gives the size of one cell, not of the whole glyph: a glyph of 78 by 13 with 6 cells yields 13
// by 13. A missing or empty glyph, or a count of zero or less, falls back to the painter's own
// button size.
void uxGetCheckBoxSize(TuxCanvas*, bool NativeStyle, TBitmap* Glyph, int GlyphCount, TSize& Size) {
  if (Glyph && !Glyph->Empty() && GlyphCount > 0)
    Size = TSize{Glyph->Width() / GlyphCount, Glyph->Height()};
  else
    Size = uxGetEditPainterClass(NativeStyle, lfStandard)->CheckButtonSize();
}

// The offset and the frame width add up to two pixels, so the inside of the square stays in place
// whatever the border style. A border one pixel wide gives an offset of 1, one of two pixels gives
// 0. Glyphs and native squares bring their own edge and need none.
int uxGetCheckBorderOffset(TuxEditBorderStyle BorderStyle, bool NativeStyle, bool GlyphUsable) {
  if (NativeStyle || GlyphUsable) return 0;
  return 2 - uxGetContainerBorderWidth(BorderStyle);
}

// The same sum as uxGetCheckBorderOffset, for callers that know the look and feel but no border
// style.
int uxGetCheckBorderOffsetByLookAndFeel(TuxLookAndFeelKind Kind, bool NativeStyle, bool GlyphUsable) {
  if (NativeStyle || GlyphUsable) return 0;
  return 2 - uxGetLookAndFeelBorderWidth(Kind);
}

// Draws the square in layers: the ring around it, the frame, then the face and mark. A usable
// glyph replaces all of them.
void uxDrawCheckBox(TuxCanvas* Canvas, const TRect& R, TuxCheckBoxState State, TuxCheckButtonState ButtonState,
                    TBitmap* Glyph, int GlyphCount, TuxEditBorderStyle BorderStyle, bool NativeStyle,
                    TColor BorderColor, TColor BackgroundColor, bool IsOpaque, bool IsDesigning, bool Focused,
                    bool HasPressedState, TuxCheckBoxNullValueShowingStyle NullStyle) {
  // clNone serves as the sign for leaving the ring unpainted, so that a transparent box keeps what
  // is behind it.
  if (!IsOpaque) BackgroundColor = clNone;
  // Done before the glyph test, so a glyph too shows its unchecked cell for a null value in this
  // style.
  if (State == cbsGrayed && NullStyle == nssUnchecked) State = cbsUnchecked;
  if (Glyph && !Glyph->Empty() && GlyphCount > 0) {
    DrawGlyphCell(Canvas, R, State, ButtonState, Glyph, GlyphCount, HasPressedState);
    return;
  }
  // No visual styles are loaded here: a native request draws the classic square.
  (void)NativeStyle;
  TRect Square = R;
  // The offset is asked for without native style or glyph, since both cases are settled by now and
  // the classic square needs its real ring width.
  const int W = uxGetCheckBorderOffset(BorderStyle, false, false);
  if (W > 0) {
    if (BackgroundColor != clNone) Canvas->FrameRect(Square, BackgroundColor, W);
    Square = CbShrunk(Square, W);
  }
  // DrawCheckFrame shrinks Inner, while R keeps the full square. The mark functions take R because
  // they place the mark from its corner and clip two pixels inside it, which is where ring and
  // frame end.
  TRect Inner = Square;
  DrawCheckFrame(Canvas, Inner, ButtonState, BorderStyle, BorderColor, IsDesigning, Focused);
  if (BorderStyle == ebsUltraFlat || BorderStyle == ebsOffice11)
    DrawFlatMark(Canvas, R, Inner, State, ButtonState, BorderStyle, NullStyle);
  else
    DrawFrameControlMark(Canvas, R, State, ButtonState, BorderStyle, NullStyle);
}

// ---- properties ----

namespace {
// Translated again at each call. The constructor and the Is...Stored tests share these two
// functions, so an untouched text compares equal as long as the translation stays the same.
AnsiString DefaultDisplayChecked() { return uxTranslateString("True"); }
AnsiString DefaultDisplayUnchecked() { return uxTranslateString("False"); }
}  // namespace

// The defaults are the Booleans true and false, with null for grayed. FDisplayGrayed is not set
// here, and IsDisplayGrayedStored treats an empty text as its default.
TuxCustomCheckBoxProperties::TuxCustomCheckBoxProperties(TPersistent* AOwner) : TuxCustomEditProperties(AOwner) {
  FValueChecked = Variant(true);
  FValueUnchecked = Variant(false);
  FValueGrayed = Null();
  FDisplayChecked = AnsiToWide(DefaultDisplayChecked());
  FDisplayUnchecked = AnsiToWide(DefaultDisplayUnchecked());
}

// The glyph is owned here: InternalGetGlyph creates it, and SetGlyph copies into it and never
// keeps the caller's bitmap.
TuxCustomCheckBoxProperties::~TuxCustomCheckBoxProperties() { delete FGlyph; }

// Copies from another check box's properties as one update. A source of another class is left to
// the inherited Assign.
void TuxCustomCheckBoxProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxCustomCheckBoxProperties*>(Source);
  if (!S) {
    TuxCustomEditProperties::Assign(Source);
    return;
  }
  // Each setter below may call Changed; the bracket holds the update open over all of them, and
  // both ways out close it.
  BeginUpdate();
  try {
    TuxCustomEditProperties::Assign(Source);
    SetAllowGrayed(S->AllowGrayed());
    SetDisplayChecked(S->DisplayChecked());
    SetDisplayGrayed(S->DisplayGrayed());
    SetDisplayUnchecked(S->DisplayUnchecked());
    SetFullFocusRect(S->FullFocusRect());
    // HasGlyph is asked first so that a source without a glyph clears the one held here.
    SetGlyph(S->HasGlyph() ? S->FGlyph : nullptr);
    SetGlyphCount(S->GlyphCount());
    SetMultiLine(S->MultiLine());
    SetNullStyle(S->NullStyle());
    SetUseAlignmentWhenInplace(S->UseAlignmentWhenInplace());
    // a value refused because it equals another of the old ones goes
    // through a free slot first, so that three values swap whole
    const Variant Free = Variant(AnsiString("\x01unused\x01"));
    // Written straight to the fields, past the setters and their duplicate test. Without this,
    // copying swapped values would fail: with true and false held here, SetValueChecked(false)
    // would be refused because false is still the unchecked value.
    FValueChecked = FValueUnchecked = FValueGrayed = Free;
    SetValueChecked(S->ValueChecked());
    SetValueUnchecked(S->ValueUnchecked());
    SetValueGrayed(S->ValueGrayed());
    // Called whatever the setters did, because the fields above were overwritten without a notice.
    Changed();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TuxCustomCheckBoxProperties::DefineProperties(TFiler* Filer) { TuxCustomEditProperties::DefineProperties(Filer); }

// Two different values count as equal when they show the same state. With the default values, two
// unrelated texts that match neither true nor false both show as grayed.
bool TuxCustomCheckBoxProperties::CompareDisplayValues(const Variant& V1, const Variant& V2) {
  return GetStateOfValue(V1) == GetStateOfValue(V2);
}

TuxCustomEditClass TuxCustomCheckBoxProperties::GetContainerClass() { return TuxCheckBox::StaticClass(); }

TuxContainerStyleClass TuxCustomCheckBoxProperties::GetStyleClass() { return &uxCreateStyleOf<TuxCheckBoxStyle>; }

TuxViewInfoFactory TuxCustomCheckBoxProperties::GetViewInfoClass() {
  return []() -> TuxCustomEditViewInfo* { return new TuxCustomCheckBoxViewInfo(); };
}

TuxViewDataFactory TuxCustomCheckBoxProperties::GetViewDataClass() {
  return [](TuxCustomEditProperties* P, TuxCustomEditStyle* S, bool I) -> TuxCustomEditViewData* {
    return new TuxCustomCheckBoxViewData(P, S, I);
  };
}

// Gives the state as an integer. The checked value is tried first, and grayed is the fallback:
// FValueGrayed is not compared, so an unknown value shows as grayed as well.
void TuxCustomCheckBoxProperties::PrepareDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool) {
  if (uxVarEqualsLoose(EditValue, FValueChecked))
    DisplayValue = Variant(int(cbsChecked));
  else if (uxVarEqualsLoose(EditValue, FValueUnchecked))
    DisplayValue = Variant(int(cbsUnchecked));
  else
    DisplayValue = Variant(int(cbsGrayed));
}

// Goes through PrepareDisplayValue, so that painting, comparing and toggling share one rule for
// mapping values.
TuxCheckBoxState TuxCustomCheckBoxProperties::GetStateOfValue(const Variant& Value) {
  Variant D;
  PrepareDisplayValue(Value, D, false);
  return TuxCheckBoxState(D.AsInteger());
}

// The way back from state to value. It is not an exact inverse: an unknown value reads as grayed,
// and grayed gives back FValueGrayed, not the value it came from.
Variant TuxCustomCheckBoxProperties::GetValueOfState(TuxCheckBoxState State) const {
  switch (State) {
    case cbsChecked: return FValueChecked;
    case cbsUnchecked: return FValueUnchecked;
    default: return FValueGrayed;
  }
}

void TuxCustomCheckBoxProperties::GetDisplayText(const Variant& Value, AnsiString& Text, bool) {
  switch (GetStateOfValue(Value)) {
    case cbsUnchecked: Text = WideToAnsi(FDisplayUnchecked); break;
    case cbsChecked: Text = WideToAnsi(FDisplayChecked); break;
    default: Text = WideToAnsi(FDisplayGrayed); break;
  }
}

// Stricter than the display mapping. Here the value must equal one of the three by the same-type
// comparison, while PrepareDisplayValue uses the loose one and accepts the rest as grayed.
bool TuxCustomCheckBoxProperties::IsEditValueValid(Variant& Value, bool EditFocused) {
  return TuxCustomEditProperties::IsEditValueValid(Value, EditFocused) && EqualsOneOfValues(Value);
}

bool TuxCustomCheckBoxProperties::EqualsOneOfValues(const Variant& Value) const {
  return uxVarEqualsSameType(Value, FValueChecked) || uxVarEqualsSameType(Value, FValueGrayed) ||
         uxVarEqualsSameType(Value, FValueUnchecked);
}

// Creates the bitmap at first use and hooks its OnChange, so that drawing into the bitmap later
// also reaches GlyphChanged.
TBitmap* TuxCustomCheckBoxProperties::InternalGetGlyph() {
  if (!FGlyph) {
    FGlyph = new TBitmap();
    FGlyph->OnChange = TNotifyEvent(this, &TuxCustomCheckBoxProperties::GlyphChanged);
  }
  return FGlyph;
}

void TuxCustomCheckBoxProperties::SetCaption(const AnsiString& Value) {
  // The flag tells the control's PropertiesChanged that a caption is waiting; the control takes it
  // over and clears the flag. It must be set before Changed is called.
  FCaptionAssigned = true;
  if (FCaption == Value) {
    Changed();  // the control still takes the caption over
    return;
  }
  FCaption = Value;
  Changed();
}

// Null deletes the glyph, another bitmap is copied, and the bitmap already held is not copied onto
// itself. All three cases report a change.
void TuxCustomCheckBoxProperties::SetGlyph(TBitmap* Value) {
  if (!Value) {
    delete FGlyph;
    FGlyph = nullptr;
  } else if (Value != FGlyph) {
    InternalGetGlyph()->Assign(Value);
  }
  Changed();
}

void TuxCustomCheckBoxProperties::SetGlyphCount(int Value) {
  if (FGlyphCount == Value) return;
  FGlyphCount = Value;
  // The count has no effect on the picture while there is no glyph, so the change stays silent.
  if (FGlyph) Changed();
}

void TuxCustomCheckBoxProperties::SetValueChecked(const Variant& Value) {
  // Refuses null and any value already in use by one of the three states, without an error. Two
  // states with the same value could not be told apart: if checked were also false,
  // PrepareDisplayValue would never reach unchecked.
  if (VarIsNull(Value) || EqualsOneOfValues(Value)) return;
  FValueChecked = Value;
  Changed();
}

void TuxCustomCheckBoxProperties::SetValueUnchecked(const Variant& Value) {
  if (VarIsNull(Value) || EqualsOneOfValues(Value)) return;
  FValueUnchecked = Value;
  Changed();
}

void TuxCustomCheckBoxProperties::SetValueGrayed(const Variant& Value) {
  // Null is allowed here, unlike in the other two setters, and is the default for grayed.
  // Duplicates are still refused.
  if (EqualsOneOfValues(Value)) return;
  FValueGrayed = Value;
  Changed();
}

bool TuxCustomCheckBoxProperties::IsDisplayCheckedStored() const {
  return FDisplayChecked != AnsiToWide(DefaultDisplayChecked());
}
bool TuxCustomCheckBoxProperties::IsDisplayGrayedStored() const { return !FDisplayGrayed.empty(); }
bool TuxCustomCheckBoxProperties::IsDisplayUncheckedStored() const {
  return FDisplayUnchecked != AnsiToWide(DefaultDisplayUnchecked());
}
bool TuxCustomCheckBoxProperties::IsValueCheckedStored() const {
  // The type is tested as well as the value, so an integer 1 is written out and just the Boolean
  // true counts as the default.
  return !(VarType(FValueChecked) == varBoolean && FValueChecked.AsBoolean());
}
bool TuxCustomCheckBoxProperties::IsValueGrayedStored() const { return !VarIsNull(FValueGrayed); }
bool TuxCustomCheckBoxProperties::IsValueUncheckedStored() const {
  return !(VarType(FValueUnchecked) == varBoolean && !FValueUnchecked.AsBoolean());
}

// ---- view info ----

void TuxCustomCheckBoxViewInfo::Assign(TObject* Source) {
  TuxCustomEditViewInfo::Assign(Source);
  if (auto* S = dynamic_cast<TuxCustomCheckBoxViewInfo*>(Source)) {
    CheckBoxState = S->CheckBoxState;
    State = S->State;
    CheckBoxRect = S->CheckBoxRect;
  }
}

// The inherited Offset doesn't know these three rectangles; one left out would stay behind when
// the view info is moved.
void TuxCustomCheckBoxViewInfo::Offset(int DX, int DY) {
  TuxCustomEditViewInfo::Offset(DX, DY);
  for (TRect* R : {&CheckBoxRect, &FocusRect, &TextRect}) OffsetRect(R, DX, DY);
}

TuxRegion* TuxCustomCheckBoxViewInfo::GetRepaintRegion(TuxContainerViewInfo* OldViewInfo) {
  TuxRegion* R = TuxCustomEditViewInfo::GetRepaintRegion(OldViewInfo);
  auto* Old = dynamic_cast<TuxCustomCheckBoxViewInfo*>(OldViewInfo);
  // A change of check state or button state leaves the bounds alone, so the square has to be added
  // to the region explicitly.
  if (Old && (Old->CheckBoxState != CheckBoxState || Old->State != State))
    R->Combine(new TuxRegion(CheckBoxRect), rcoUnion);
  return R;
}

bool TuxCustomCheckBoxViewInfo::RepaintChanges(TWinControl* Control, const TRect& InnerR,
                                               TuxCustomEditViewInfo* OldViewInfo) {
  bool Result = TuxCustomEditViewInfo::RepaintChanges(Control, InnerR, OldViewInfo);
  auto* Old = dynamic_cast<TuxCustomCheckBoxViewInfo*>(OldViewInfo);
  // Uses the same test as GetRepaintRegion, but invalidates the square on the control and reports
  // that something was repainted.
  if (Old && (Old->CheckBoxState != CheckBoxState || Old->State != State)) {
    uxInvalidateControlRect(Control, CheckBoxRect, false);
    Result = true;
  }
  return Result;
}

void TuxCustomCheckBoxViewInfo::DrawCaption(TuxCanvas* Canvas) {
  // A centred box has no room beside the square, so its caption is not drawn.
  if (Alignment == taCenter || Text.empty()) return;
  Canvas->SetFont(Font);
  Canvas->Font()->SetColor(TextColor);
  // A clear brush keeps the text from painting a block behind itself. The solid style is set back
  // afterwards for the drawing that follows.
  Canvas->Brush()->SetStyle(bsClear);
  // Holds for a disabled box too when it sits inside another container or when its style sets a
  // text colour of its own.
  const bool Plain = Enabled || IsInnerControl || HasOwnTextColor;
  Canvas->DrawText(Text, TextRect, TextFlags, Plain);
  Canvas->Brush()->SetStyle(bsSolid);
}

void TuxCustomCheckBoxViewInfo::Paint(TuxCanvas* Canvas) {
  // The fill leaves out the inside of the square but covers its outer ring, so the square is not
  // first painted with the background and then drawn over.
  const TRect Inner = CbShrunk(CheckBoxRect, CheckBorderOffset);
  if (!Transparent) uxFillRectExcept(Canvas, Bounds, Inner, FillColor);
  uxDrawCheckBox(Canvas, CheckBoxRect, State, CheckBoxState, Glyph, GlyphCount, CheckBorderStyle, false,
                 CheckBorderColor, FillColor, !Transparent, IsDesigning, Focused, true, NullValueShowingStyle);
  DrawCaption(Canvas);
  if (!IsRectEmpty(&FocusRect)) Canvas->DrawFocusRect(FocusRect);
}

// ---- view data ----

unsigned TuxCustomCheckBoxViewData::GetCaptionTextFlags() {
  auto* P = CheckProperties();
  unsigned F = P->Alignment() == taCenter ? ctfHCenter : ctfLeft;
  F |= ctfShowPrefix;
  F |= P->MultiLine() ? ctfWordBreak : ctfSingleLine;
  // A caption of several lines starts at the top in a stand-alone box; in a cell, or on one line,
  // it is centred vertically.
  F |= (IsInplace || !P->MultiLine()) ? ctfVCenter : ctfTop;
  return F;
}

// Fills the view info in a fixed order: border style and glyph, the size of the square, the two
// rectangles, the button state, and last the check state with the focus rectangle, which needs the
// text rectangle and flags set before it.
void TuxCustomCheckBoxViewData::Calculate(TuxCanvas* Canvas, const TRect& Bounds, const TPoint& P, int Button,
                                          TShiftState Shift, TuxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) {
  auto* VI = dynamic_cast<TuxCustomCheckBoxViewInfo*>(ViewInfo);
  if (!VI) {  // a measuring pass with a plain view info: the frame only
    TuxCustomEditViewData::Calculate(Canvas, Bounds, P, Button, Shift, ViewInfo, IsMouseEvent);
    return;
  }
  // Saved before the state is worked out anew, because a held mouse button keeps the square
  // pressed just when it was pressed before.
  const TuxCheckButtonState PrevState = VI->CheckBoxState;
  TuxCustomEditViewData::Calculate(Canvas, Bounds, P, Button, Shift, ViewInfo, IsMouseEvent);
  TuxCustomCheckBoxProperties* Pr = CheckProperties();
  VI->TextFlags = GetCaptionTextFlags();
  VI->Text = Edit ? Edit->Caption() : AnsiString();
  VI->IsDesigning = IsDesigning;
  VI->IsInnerControl = Edit && Edit->Parent() && uxFindContainer(Edit->Parent()) != nullptr;
  // A cell that shows no caption centres its square, unless the properties ask for their own
  // alignment to be used there.
  if (IsInplace && !Pr->ShowsCaptionInplace() && !Pr->UseAlignmentWhenInplace() && VI->Text.empty())
    VI->Alignment = taCenter;
  else
    VI->Alignment = Pr->Alignment();

  // the square's border, thicker while hot tracking
  TuxEditBorderStyle B = Style->GetBorderStyle();
  // Hot tracking moves the border one step up: none becomes flat, single becomes thick, flat
  // becomes 3D. Other styles stay, as do boxes in a cell or at design time.
  if (Style->GetHotTrack() && !IsInplace && !IsDesigning && (VI->EditState & (uxcsHot | uxcsFocused))) {
    if (B == ebsNone) B = ebsFlat;
    else if (B == ebsSingle) B = ebsThick;
    else if (B == ebsFlat) B = ebs3D;
  }
  VI->CheckBorderStyle = B;
  VI->Glyph = Pr->HasGlyph() ? Pr->Glyph() : nullptr;
  VI->GlyphCount = Pr->GlyphCount();
  VI->NullValueShowingStyle = Pr->NullStyle();
  VI->IsGlyphUsable = VI->Glyph && !VI->Glyph->Empty() && VI->GlyphCount > 0;
  // An unusable glyph is dropped here, so that the size and the painting below both fall back to
  // the classic square.
  if (!VI->IsGlyphUsable) VI->Glyph = nullptr;
  // Must follow the hot-track step, since the offset depends on the border actually drawn.
  VI->CheckBorderOffset = uxGetCheckBorderOffset(B, NativeStyle, VI->IsGlyphUsable);

  TSize Sq;
  uxGetCheckBoxSize(Canvas, NativeStyle, VI->Glyph, VI->GlyphCount, Sq);
  TRect TextR = VI->ClientRect, Area = VI->ClientRect;
  if (IsInplace) {
    if (VI->Alignment == taLeftJustify) TextR.right -= 2;
    if (VI->Alignment == taRightJustify) TextR.left += 2;
    TRect O;
    GetEditContentOffsets(true, O);
    TextR.top += O.top;
    TextR.bottom -= O.bottom;
  } else {
    // A stand-alone box keeps a margin of two pixels; CalculateEditConstantPartSize adds the
    // matching four to its height.
    TextR = CbShrunk(TextR, 2);
    if (!NativeStyle) Area = CbShrunk(Area, 2);
  }
  TRect Box{Area.left, Area.top, Area.left + Sq.cx, Area.top + Sq.cy};
  // Centres the square vertically: 13 pixels in an area 21 high move down by (21 - 13) / 2 = 4. A
  // square that is too tall stays at the top edge.
  if (Sq.cy < Area.bottom - Area.top) OffsetRect(&Box, 0, (Area.bottom - Area.top - Sq.cy) / 2);
  const bool NoRoom = Sq.cx >= Area.right - Area.left;
  switch (VI->Alignment) {
    case taCenter:
      OffsetRect(&Box, (Area.right - Area.left - Sq.cx) / 2, 0);
      break;
    case taRightJustify:
      OffsetRect(&Box, Area.right - Box.right, 0);
      TextR.right = Box.left - 3;
      break;
    default:
      // Three pixels separate square and caption: a square from 2 to 15 puts the text at 18.
      // CalculateEditConstantPartSize counts the same gap for a cell.
      TextR.left = Box.right + 3;
      break;
  }
  // Keeps the text width from going negative. A square that fills the area leaves the caption a
  // width of zero.
  if (NoRoom || TextR.right < TextR.left) TextR.right = TextR.left;
  // A disabled caption gets one pixel more on the right and at the bottom; the measuring code
  // takes that pixel off the width again.
  if (!Enabled && !NativeStyle) {
    ++TextR.right;
    ++TextR.bottom;
  }
  VI->CheckBoxRect = Box;
  VI->TextRect = TextR;

  // the square as a button
  TShiftState Buttons;
  // Just the mouse buttons are taken from Shift, so a held Ctrl or Alt does not stop the square
  // from becoming hot or pressed.
  for (TShiftStateItem I : {ssLeft, ssRight, ssMiddle})
    if (Shift.Contains(I)) Buttons << I;
  auto* CB = dynamic_cast<TuxCustomCheckBox*>(Edit);
  // The order sets the priority: disabled wins over a held space key, and that over the mouse. The
  // mouse test uses the whole bounds, so pointing at the caption counts as well.
  if (!Enabled)
    VI->CheckBoxState = ecsDisabled;
  else if (CB && CB->SpacePressed())
    VI->CheckBoxState = ecsPressed;
  else if (!IsDesigning && PtInRect(&Bounds, P)) {
    if (Buttons.Empty())
      VI->CheckBoxState = ecsHot;
    else if (Buttons == (TShiftState() << ssLeft) && (Button == 1 || PrevState == ecsPressed))
      VI->CheckBoxState = ecsPressed;
    else
      VI->CheckBoxState = ecsNormal;
  } else {
    VI->CheckBoxState = ecsNormal;
  }
  VI->CheckBorderColor = Style->GetBorderColor();
  if (IsInplace && B == ebsSingle)
    VI->CheckBorderColor =
        (VI->CheckBoxState == ecsHot || (IsDesigning && VI->CheckBoxState != ecsDisabled)) ? clHighlight : clBtnShadow;
  VI->HasOwnTextColor = Style->IsValueAssigned(csvTextColor);
  // EditValueToDrawValue sets the check state and ends by calling CalculateFocusRect itself.
  // Without an editor there is no value to read, so the focus rectangle is worked out directly and
  // State is left alone.
  if (Edit) EditValueToDrawValue(Canvas, Edit->EditValue(), VI);
  else CalculateFocusRect(Canvas, VI);
}

// Adds the size of square, gaps and text to what the caller already has in Size. Its margins must
// match those in Calculate, or captions are cut off.
void TuxCustomCheckBoxViewData::CalculateEditConstantPartSize(TuxCanvas* Canvas,
                                                              const TuxEditSizeProperties& SizeProperties,
                                                              TSize& Size) {
  TuxCustomCheckBoxProperties* Pr = CheckProperties();
  TBitmap* Glyph = Pr->HasGlyph() ? Pr->Glyph() : nullptr;
  // The same test for a usable glyph as in Calculate, so both passes work with the same square.
  if (Glyph && (Glyph->Empty() || Pr->GlyphCount() <= 0)) Glyph = nullptr;
  TSize Sq;
  uxGetCheckBoxSize(Canvas, NativeStyle, Glyph, Pr->GlyphCount(), Sq);
  const AnsiString Caption = Edit && !(IsInplace && !Pr->ShowsCaptionInplace()) ? Edit->Caption() : AnsiString();
  const unsigned Flags = GetCaptionTextFlags();
  TSize Text{0, 0};
  auto Measure = [&](const AnsiString& S) {
    // Without a canvas the text size stays zero and the square alone decides.
    if (!Canvas) return;
    Canvas->SetFont(Style->GetVisibleFont());
    // A negative width stands for no limit. Half of INT_MAX is used so that sums with it do not
    // overflow.
    int W = SizeProperties.Width >= 0 ? SizeProperties.Width : INT_MAX / 2;
    if (!Enabled && !NativeStyle && W > 0 && W < INT_MAX / 2) --W;
    TRect R{0, 0, std::max(W, 1), 0};
    // The vertical flags are taken out because R has no height yet; the call is meant to find it.
    Canvas->CalcTextRect(S, R, Flags & ~(ctfVCenter | ctfBottom));
    Text = TSize{R.right - R.left, R.bottom - R.top};
  };
  const TAlignment A = Pr->Alignment();
  int AddW = Sq.cx;
  if (IsInplace) {
    AddW = Sq.cx + 4;
    if (!Caption.empty() && A != taCenter) {
      Measure(Caption);
      // A square of 13 with a caption of 40 needs 13 + 2 + 3 + 40 = 58 pixels. With no caption, or
      // with a centred square, a cell needs 13 + 4 = 17.
      AddW = Sq.cx + 2 + 3 + Text.cx;  // the square, the inner margin, the gap and the caption
    }
  }
  int AddH = Sq.cy;
  if (IsInplace) {
    const int Offset = uxGetCheckBorderOffset(Style->GetBorderStyle(), NativeStyle, Glyph != nullptr);
    // An offset of 1 adds nothing, 0 adds two pixels and 2 takes two away, so the height follows
    // the width of the frame.
    AddH += 2 * (1 - Offset);
  } else if (!NativeStyle) {
    AddH += 4;
  }
  // Measures again and replaces the earlier text size, this time for the height. The sample text
  // gives the height of one line where the caption does not set it.
  Measure(A == taCenter || IsInplace ? AnsiString("Gg") : Caption);
  AddH = std::max(AddH, Text.cy);
  Size.cx += AddW;
  Size.cy += AddH;
}

void TuxCustomCheckBoxViewData::EditValueToDrawValue(TuxCanvas* Canvas, const Variant& Value,
                                                     TuxCustomEditViewInfo* ViewInfo) {
  auto* VI = dynamic_cast<TuxCustomCheckBoxViewInfo*>(ViewInfo);
  if (!VI) return;
  // ShowChecked overrides the value, so the box is drawn checked whatever it holds.
  VI->State = ShowChecked ? cbsChecked : CheckProperties()->GetStateOfValue(Value);
  // The text has to be cleared before the focus rectangle is worked out, because
  // CalculateFocusRect looks at whether there is a caption.
  if (IsInplace && !CheckProperties()->ShowsCaptionInplace()) VI->Text = "";
  CalculateFocusRect(Canvas, VI);
}

void TuxCustomCheckBoxViewData::CalculateFocusRect(TuxCanvas* Canvas, TuxCustomCheckBoxViewInfo* VI) {
  // Emptied first, so that each early return below leaves no focus rectangle for Paint to draw.
  VI->FocusRect = TRect{};
  if (!Focused) return;
  const bool ShowsCaption = !IsInplace || CheckProperties()->ShowsCaptionInplace();
  if (!ShowsCaption) return;
  TRect R{};
  // A centred box has no caption to surround, so the frame goes around the client area. With other
  // alignments it follows the text, and an empty caption gets none.
  if (VI->Alignment == taCenter) {
    R = CbShrunk(VI->ClientRect, 1);
  } else if (!VI->Text.empty()) {
    R = VI->TextRect;
    // Unless the full rectangle is wanted, the frame is narrowed to the measured text.
    if (!CheckProperties()->FullFocusRect() && Canvas) {
      Canvas->SetFont(Style->GetVisibleFont());
      TRect M{R.left, R.top, R.right, R.top};
      Canvas->CalcTextRect(VI->Text, M, VI->TextFlags & ~(ctfVCenter | ctfBottom));
      const int H = M.bottom - M.top;
      int Top = R.top;
      // Repeats the vertical centring of the drawn text: 14 pixels of text in a rectangle 20 high
      // start 3 pixels lower.
      if (VI->TextFlags & ctfVCenter) Top = R.top + (R.bottom - R.top - H) / 2;
      R = TRect{R.left, Top, std::min<int>(R.right, M.right), Top + H};
    }
    InflateRect(&R, 1, 1);
  }
  if (IsRectEmpty(&R)) return;
  if (VI->Alignment == taCenter) {
    R.top = std::max(R.top, VI->ClientRect.top);
    R.bottom = std::min(R.bottom, VI->ClientRect.bottom);
  } else {
    // Limits the frame to one pixel around the text area. In a cell it stays one pixel inside at
    // top and bottom instead.
    TRect L = VI->TextRect;
    if (IsInplace) InflateRect(&L, 1, -1);
    else InflateRect(&L, 1, 1);
    IntersectRect(&R, &R, &L);
    // Keeps the frame clear of the border on the right.
    R.right = std::min<int>(R.right, VI->BorderRect.right - 1);
  }
  VI->FocusRect = R;
}

// ---- the editor ----

void TuxCustomCheckBox::GetEditSizeSettings(TuxEditSizeProperties& Settings) {
  TuxCustomEdit::GetEditSizeSettings(Settings);
  Settings.MaxLineCount = static_cast<TuxCustomCheckBoxProperties*>(Properties())->MultiLine() ? 0 : 1;
  // The caption's width from the last calculation becomes the wrapping width for measuring. It is
  // held at zero or more, since a negative one would mean no limit.
  if (auto* VI = CheckViewInfo()) Settings.Width = std::max(0, int(VI->TextRect.right - VI->TextRect.left));
}

// The parent's background shows behind a natively painted stand-alone box.
bool TuxCustomCheckBox::DrawsParentBackground() {
  return UseNativeStyle() && ParentBackground() && !IsInplace() && !Transparent();
}

void TuxCustomCheckBox::SetParentBackground(bool Value) {
  if (uxSetParentBackgroundStyle(this, Value) && HandleAllocated()) Invalidate();
}

void TuxCustomCheckBox::Initialize() {
  TuxCustomEdit::Initialize();
  // Without this style the second press of a quick pair is handled as an ordinary press, so fast
  // clicking toggles each time.
  FControlStyle >> csDoubleClicks;
  SetWidth(121);
  // Starts from the unchecked value; an empty value would match neither state and show as grayed.
  SetEditValueDirect(GetActiveCheckProperties()->ValueUnchecked());
}

TuxContainerViewInfoClass TuxCustomCheckBox::GetViewInfoClass() {
  return []() -> TuxContainerViewInfo* { return new TuxCustomCheckBoxViewInfo(); };
}

TuxContainerStyleClass TuxCustomCheckBox::GetStyleClass() { return &uxCreateStyleOf<TuxCheckBoxStyle>; }

bool TuxCustomCheckBox::UsesOwnBorderRegion() {
  if (!IsInplace() && !GetActiveCheckProperties()->ShowsCaptionInplace()) return true;
  return TuxCustomEdit::UsesOwnBorderRegion();
}

// A missing data binding or provider counts as not bound.
bool TuxCustomCheckBox::IsBoundToDataStore() {
  IuxEditDefaultValuesProvider* P = DataBinding() ? DataBinding()->GetDefaultValuesProviderIntf() : nullptr;
  return P && P->IsDataStore();
}

TuxCheckBoxState TuxCustomCheckBox::State() {
  // Between reading and Loaded the assigned state is reported, because the edit value does not
  // reflect it yet. Loaded sets FIsLoading and so gets the state of the real value.
  if (!FIsLoading && FStateAssignedWhileLoading && ComponentState().Contains(csLoading)) return FPendingState;
  return GetActiveCheckProperties()->GetStateOfValue(EditValue());
}

void TuxCustomCheckBox::SetState(TuxCheckBoxState Value) {
  if (!FIsLoading && ComponentState().Contains(csLoading)) {
    // the values it stands for may come later in the description
    FPendingState = Value;
    FStateAssignedWhileLoading = true;
    return;
  }
  // An equal state leaves the value alone, so a value that just loosely matches, or an unknown one
  // shown as grayed, is not replaced by the configured one.
  if (Value == GetActiveCheckProperties()->GetStateOfValue(EditValue())) return;
  Variant V;
  TextToEditValue(Variant(int(Value)), V);
  SetEditValueDirect(V);
}

// Text is a state number here. Anything that is not a number from 0 to 2 yields an empty variant.
void TuxCustomCheckBox::TextToEditValue(const Variant& Text, Variant& EditValue) {
  EditValue = Variant();
  if (!VarIsNumeric(Text)) return;
  const Int64 N = Text.AsInt64();
  if (N < 0 || N > 2) return;
  EditValue = GetActiveCheckProperties()->GetValueOfState(TuxCheckBoxState(N));
}

// Moves to the next state as a user action and posts it at once when ImmediatePost asks for it.
// The change events stay locked until both are done.
void TuxCustomCheckBox::Toggle() {
  LockChangeEvents(true);
  const bool SavedUser = UserAction();
  try {
    SetUserAction(true);
    TuxCheckBoxState S = State();
    switch (S) {
      // With AllowGrayed the cycle is unchecked, grayed, checked and back to unchecked. Without it
      // grayed is never entered, but a box that is grayed because of its value still moves on to
      // checked.
      case cbsUnchecked: S = GetActiveCheckProperties()->AllowGrayed() ? cbsGrayed : cbsChecked; break;
      case cbsChecked: S = cbsUnchecked; break;
      case cbsGrayed: S = cbsChecked; break;
    }
    SetState(S);
    // Put back before posting, so the flag covers the change of state alone. The handler below
    // restores it as well for a failure in SetState.
    SetUserAction(SavedUser);
    if (GetActiveProperties()->ImmediatePost() && CanPostEditValue() && ValidateEdit(true)) CommitEditValue(false);
  } catch (...) {
    SetUserAction(SavedUser);
    LockChangeEvents(false);
    throw;
  }
  LockChangeEvents(false);
}

// Click and DoChange follow the state, not the value: going from one unknown value to another
// keeps the box grayed and raises neither. The new state is read from FEditValue after the
// inherited call, so it reflects what was actually stored.
void TuxCustomCheckBox::SetEditValueInternal(const Variant& Value) {
  const TuxCheckBoxState Old = GetActiveCheckProperties()->GetStateOfValue(FEditValue);
  TuxCustomEdit::SetEditValueInternal(Value);
  const TuxCheckBoxState New = GetActiveCheckProperties()->GetStateOfValue(FEditValue);
  if (New != Old) {
    // Set before Click, so that a handler finds the view info up to date.
    CheckViewInfo()->State = New;
    if (!IsClickLocked()) Click();
    DoChange();
  }
  RefreshMouseState(false);
}

void TuxCustomCheckBox::PropertiesChanged(TObject* Sender) {
  TuxCustomCheckBoxProperties* P = GetActiveCheckProperties();
  if (P->CaptionAssigned()) {
    SetCaption(P->Caption());
    // Cleared once the caption is taken over, so later property changes do not overwrite a caption
    // set on the control itself.
    P->ClearCaptionAssigned();
  }
  // A change of properties can alter the state while the value stays: a box holding "Y" is grayed
  // until ValueChecked becomes "Y", and then turns checked. Click and DoChange are raised for that
  // too, unless change events are locked.
  const TuxCheckBoxState S = State();
  if (CheckViewInfo()->State != S) {
    CheckViewInfo()->State = S;
    if (HandleAllocated()) uxInvalidateControlRect(this, CheckViewInfo()->CheckBoxRect, false);
    if (!IsChangeEventsLocked()) {
      if (!IsClickLocked()) Click();
      DoChange();
    }
  }
  TuxCustomEdit::PropertiesChanged(Sender);
}

// A step from pressed to hot means the button was released over the box, and that is the click.
// Leaving the box while pressed gives normal instead and toggles nothing.
void TuxCustomCheckBox::UpdateButtonStates(TuxCustomEditViewInfo* Old) {
  auto* O = dynamic_cast<TuxCustomCheckBoxViewInfo*>(Old);
  if (O && O->CheckBoxState == ecsPressed && CheckViewInfo()->CheckBoxState == ecsHot) Toggle();
}

void TuxCustomCheckBox::DoEditKeyDown(Word& Key, TShiftState Shift) {
  TuxCustomEdit::DoEditKeyDown(Key, Shift);
  // The inherited handler runs first and may have changed Key, so the test comes after it.
  if (Key != VK_SPACE) return;
  const TuxCheckButtonState S = CheckViewInfo()->CheckBoxState;
  // A held key repeats its key-down message; an already pressed square ignores the repeats.
  if (S == ecsPressed || S == ecsDisabled) return;
  // The box toggles on release. Until then Calculate sees this flag and keeps the square pressed
  // wherever the mouse is.
  FSpacePressed = true;
  CheckViewInfo()->CheckBoxState = ecsPressed;
  if (HandleAllocated()) uxInvalidateControlRect(this, CheckViewInfo()->CheckBoxRect, false);
  RefreshMouseState(false);
  Key = 0;
}

void TuxCustomCheckBox::DoEditKeyUp(Word& Key, TShiftState Shift) {
  TuxCustomEdit::DoEditKeyUp(Key, Shift);
  // FSpacePressed ties the release to a press that began in this box; a key let go after the focus
  // arrived here does nothing.
  if (Key != VK_SPACE || CheckViewInfo()->CheckBoxState != ecsPressed || !FSpacePressed) return;
  FSpacePressed = false;
  // The state leaves pressed before Toggle runs, so a recalculation does not see the step from
  // pressed to hot on which UpdateButtonStates would toggle once more.
  CheckViewInfo()->CheckBoxState = ecsNormal;
  if (HandleAllocated()) uxInvalidateControlRect(this, CheckViewInfo()->CheckBoxRect, false);
  Toggle();
}

void TuxCustomCheckBox::KeyPress(char& Key) {
  TuxCustomEdit::KeyPress(Key);
  // Toggles for a space character that came without a handled key-down. After DoEditKeyDown the
  // square is pressed and no longer normal, so one key stroke does not count twice.
  if (Key == ' ' && IsInplace() && CheckViewInfo()->CheckBoxState == ecsNormal) {
    Toggle();
    Key = 0;
  }
}

void TuxCustomCheckBox::DoExit() {
  // Forgets a space key still held when the focus leaves, so its later release does not toggle the
  // box.
  FSpacePressed = false;
  TuxCustomEdit::DoExit();
}

void TuxCustomCheckBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGCHAR:
      if (IsAccel(Word(Message.WParam), Caption()) && CanFocus()) {
        SetFocus();
        // SetFocus may fail to bring the focus here, so it is checked again before the shortcut
        // toggles the box.
        if (Focused()) Toggle();
        Message.Result = 1;
        return;
      }
      break;
    case WM_KILLFOCUS:
      FSpacePressed = false;
      break;
    case WM_LBUTTONUP:
      // the click comes from the state change, not from the release
      FControlState >> csClicked;
      break;
    case CM_TEXTCHANGED:
      // The inherited handler goes first, so that Caption returns the new text. The point (-1, -1)
      // then recalculates the layout with the mouse outside the box.
      TuxCustomEdit::WndProc(Message);
      CheckViewInfo()->Text = Caption();
      if (HandleAllocated()) {
        CalculateViewInfo(TPoint{-1, -1}, false);
        Invalidate();
      }
      return;
    default:
      break;
  }
  TuxCustomEdit::WndProc(Message);
}

// -- actions --

void TuxCustomCheckBox::SetCheckedQuietly(bool Value) {
  LockClick(true);
  LockChangeEvents(true);
  try {
    SetChecked(Value);
  } catch (...) {
    LockChangeEvents(false, false);
    LockClick(false);
    throw;
  }
  LockChangeEvents(false, false);
  LockClick(false);
}

void TuxCustomCheckBox::ActionChange(TObject* Sender, bool CheckDefaults) {
  TuxCustomEdit::ActionChange(Sender, CheckDefaults);
  auto* A = dynamic_cast<TCustomAction*>(Sender);
  if (!A) return;
  // a state read from the description wins over the action's
  if ((FIsLoading || ComponentState().Contains(csLoading)) && FStateAssignedWhileLoading) return;
  // With CheckDefaults set, a box that is already checked keeps its state; otherwise the action's
  // state is taken over.
  if (!CheckDefaults || !Checked()) SetCheckedQuietly(A->Checked());
}

// With an action linked, the state is stored just when it differs from the action's. A grayed
// state differs from both and is stored each time.
bool TuxCustomCheckBox::IsStateStored() {
  auto* A = dynamic_cast<TCustomAction*>(Action());
  return !A || (A->Checked() ? cbsChecked : cbsUnchecked) != State();
}

// Applies the state held back by SetState, now that the values it stands for are known, and keeps
// Click and change events locked meanwhile.
void TuxCustomCheckBox::Loaded() {
  // Makes State and SetState work on the real value again, even if csLoading is still set.
  FIsLoading = true;
  LockChangeEvents(true);
  LockClick(true);
  try {
    TuxCustomEdit::Loaded();
    if (FStateAssignedWhileLoading) {
      // Copied and the flag cleared before SetState is called, so the pending state is applied
      // once.
      const TuxCheckBoxState S = FPendingState;
      FStateAssignedWhileLoading = false;
      SetState(S);
    } else if (!IsBoundToDataStore()) {
      // Initialize stored the unchecked value of that time. If the description brought another,
      // such as "N", the old value would show as grayed, so the current one is written. A box
      // bound to a data store takes its value from there and is left alone.
      SetState(cbsUnchecked);
    }
  } catch (...) {
    FIsLoading = false;
    FStateAssignedWhileLoading = false;
    LockClick(false);
    LockChangeEvents(false, false);
    throw;
  }
  FIsLoading = false;
  LockClick(false);
  LockChangeEvents(false, false);
}

// ---- filter helper ----

void TuxFilterCheckBoxHelper::SupportedFilterOperators(TuxCustomEditProperties*, TuxValueTypeClass,
                                                       TuxFilterBuilderOperators& Operators, bool) const {
  // Cleared first, so that just the four operators below remain: with two fixed values, comparing
  // for order or by pattern has little use.
  Operators.reset();
  for (TuxFilterBuilderOperator O : {fboEqual, fboNotEqual, fboBlanks, fboNonBlanks}) Operators.set(size_t(O));
}

void TuxFilterCheckBoxHelper::PrepareProperties(TuxCustomEditProperties* Properties,
                                                TuxCustomEditProperties* EditProperties, bool KeepButtons) const {
  TuxFilterComboBoxHelper::PrepareProperties(Properties, EditProperties, KeepButtons);
  auto* C = dynamic_cast<TuxCustomComboBoxProperties*>(Properties);
  auto* P = dynamic_cast<TuxCustomCheckBoxProperties*>(EditProperties);
  if (!C || !P) return;
  // The order is fixed: item 0 is checked and item 1 unchecked. GetFilterValue and AssignValue
  // rely on these positions, not on the texts.
  C->Items()->Clear();
  C->Items()->Add(WideToAnsi(P->DisplayChecked()));
  C->Items()->Add(WideToAnsi(P->DisplayUnchecked()));
  C->SetDropDownListStyle(lsFixedList);
  C->SetDefaultValuesProvider(nullptr);
  ClearPropertiesEvents(Properties);
}

void TuxFilterCheckBoxHelper::GetFilterValue(TuxCustomEdit* Edit, TuxCustomEditProperties* EditProperties,
                                             AnsiString& DisplayText, Variant& Value) const {
  auto* P = dynamic_cast<TuxCustomCheckBoxProperties*>(EditProperties);
  auto* C = dynamic_cast<TuxCustomComboBox*>(Edit);
  if (!P || !C) return TuxFilterComboBoxHelper::GetFilterValue(Edit, EditProperties, DisplayText, Value);
  const int I = C->ItemIndex();
  // No selection, or any other index, gives a null value and an empty text.
  if (I != 0 && I != 1) {
    Value = Null();
    DisplayText = "";
    return;
  }
  Value = P->GetValueOfState(I == 0 ? cbsChecked : cbsUnchecked);
  P->GetDisplayText(Value, DisplayText);
}

void TuxFilterCheckBoxHelper::AssignValue(TuxCustomEdit* Edit, TuxCustomEditProperties* EditProperties,
                                          const Variant& Value) const {
  auto* P = dynamic_cast<TuxCustomCheckBoxProperties*>(EditProperties);
  auto* C = dynamic_cast<TuxCustomComboBox*>(Edit);
  if (!P || !C) return;
  Variant State;
  P->PrepareDisplayValue(Value, State, Edit->Focused());
  const int S = VarIsNull(State) ? int(cbsGrayed) : State.AsInteger();
  // Grayed has no item in the list, so it clears the selection.
  C->SetItemIndex(S == cbsChecked ? 0 : S == cbsUnchecked ? 1 : -1);
}

// ---- start-up ----

namespace {
// Counts the calls of uxInitCheckBox still open; the first one registers and the last
// uxDoneCheckBox takes it back.
int CheckBoxUnitCount = 0;
// Registered by its address, so it must live as long as the registration, and the same address is
// passed again to unregister it.
const TuxFilterCheckBoxHelper FilterCheckBoxHelper;
}

void uxInitCheckBox() {
  if (CheckBoxUnitCount++ > 0) return;
  uxGetEditPropertiesRegistry()->Register(TuxCheckBoxProperties::StaticClass(),
                                          "CheckBox|Represents a check box control that allows selecting an option");
  uxBuildCheckMarkMask();
  uxRegisterEditClass<TuxCheckBox>();
  uxGetFilterEditsController()->Register(TuxCheckBoxProperties::StaticClass(), &FilterCheckBoxHelper);
  // Class and property registration is done once for the whole run. uxDoneCheckBox does not undo
  // it, so a later start must not repeat it.
  static bool PropsDone = false;
  if (PropsDone) return;
  PropsDone = true;
  RegisterClasses({TuxCheckBoxProperties::StaticClass(), TuxCheckBox::StaticClass()});
  using P = TuxCheckBoxProperties;
  RegisterProps<P>([](TPropBuilder<P>& p) {
    p.Prop("Alignment", &P::Alignment, &P::SetHorzAlignment).Stored(&P::IsAlignmentStored);
    p.Prop("AllowGrayed", &P::AllowGrayed, &P::SetAllowGrayed).Default(false);
    p.Prop("AssignedValues", &P::AssignedValues);
    // read into the caption that the control takes over, never written
    p.Prop("Caption", &P::Caption, &P::SetCaption).Stored(false);
    p.Prop("ClearKey", &P::ClearKey, &P::SetClearKey).Default(0);
    p.Prop("DisplayChecked", &P::DisplayChecked, &P::SetDisplayChecked).Stored(&P::IsDisplayCheckedStored);
    p.Prop("DisplayGrayed", &P::DisplayGrayed, &P::SetDisplayGrayed).Stored(&P::IsDisplayGrayedStored);
    p.Prop("DisplayUnchecked", &P::DisplayUnchecked, &P::SetDisplayUnchecked).Stored(&P::IsDisplayUncheckedStored);
    p.Prop("FullFocusRect", &P::FullFocusRect, &P::SetFullFocusRect).Default(false);
    // Written out just for a glyph with a picture in it. HasGlyph comes first, which guards the
    // call on the bitmap.
    p.Prop("Glyph", &P::Glyph, &P::SetGlyph).Stored([](TObject* O) {
      auto* Pr = static_cast<P*>(O);
      return Pr->HasGlyph() && !Pr->Glyph()->Empty();
    });
    // Six cells fit the layout GlyphCellIndex expects: three normal states followed by three
    // pressed ones.
    p.Prop("GlyphCount", &P::GlyphCount, &P::SetGlyphCount).Default(6);
    p.Prop("ImmediatePost", &P::ImmediatePost, &P::SetImmediatePost).Default(false);
    p.Prop("MultiLine", &P::MultiLine, &P::SetMultiLine).Default(false);
    p.Prop("NullStyle", &P::NullStyle, &P::SetNullStyle).Default(nssGrayedChecked);
    p.Prop("ReadOnly", &P::GetReadOnly, &P::SetReadOnly).Stored(&P::IsReadOnlyStored);
    p.Prop("UseAlignmentWhenInplace", &P::UseAlignmentWhenInplace, &P::SetUseAlignmentWhenInplace).Default(false);
    p.Prop("ValueChecked", &P::ValueChecked, &P::SetValueChecked).Stored(&P::IsValueCheckedStored);
    p.Prop("ValueGrayed", &P::ValueGrayed, &P::SetValueGrayed).Stored(&P::IsValueGrayedStored);
    p.Prop("ValueUnchecked", &P::ValueUnchecked, &P::SetValueUnchecked).Stored(&P::IsValueUncheckedStored);
    p.Prop("OnChange", [](P* O) { return O->OnChange; }, [](P* O, TNotifyEvent E) { O->OnChange = E; });
    p.Prop("OnEditValueChanged", [](P* O) { return O->OnEditValueChanged; },
           [](P* O, TNotifyEvent E) { O->OnEditValueChanged = E; });
  });
  using C = TuxCheckBox;
  RegisterProps<C>([](TPropBuilder<C>& p) {
    PublishControlProps(p,
                        "Action Anchors Caption Constraints DragCursor DragKind DragMode Enabled "
                        "ParentColor ParentFont ParentShowHint PopupMenu ShowHint Visible OnClick OnMouseDown "
                        "OnMouseMove OnMouseUp OnContextPopup OnDragDrop OnDragOver OnEndDock OnEndDrag OnStartDock "
                        "OnStartDrag",
                        TControlPropDefaults{});
    p.Prop("OnMouseEnter", [](C* O) { return O->OnMouseEnter; }, [](C* O, TuxControlEvent V) { O->OnMouseEnter = V; });
    p.Prop("OnMouseLeave", [](C* O) { return O->OnMouseLeave; }, [](C* O, TuxControlEvent V) { O->OnMouseLeave = V; });
    // A new box sizes itself to its caption.
    p.Prop("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(true);
    p.Prop("ParentBackground", &C::ParentBackground, &C::SetParentBackground).Default(true);
    p.Prop("TabOrder", &C::TabOrder, &C::SetTabOrder);
    p.Prop("TabStop", &C::TabStop, &C::SetTabStop).Default(true);
    // The setter holds the state back during loading, so it may come before the properties that
    // give it a value.
    p.Prop("State", &C::State, &C::SetState).Default(cbsUnchecked).Stored(&C::IsStateStored);
    // Carries the same information as State and is therefore not stored.
    p.Prop("Checked", &C::Checked, &C::SetChecked).Stored(false);
    p.Prop("Properties", &C::GetProperties, &C::SetProperties);
    p.Prop("Style", &C::GetStyle, &C::SetStyle);
    p.Prop("StyleDisabled", &C::GetStyleDisabled, &C::SetStyleDisabled);
    p.Prop("StyleFocused", &C::GetStyleFocused, &C::SetStyleFocused);
    p.Prop("StyleHot", &C::GetStyleHot, &C::SetStyleHot);
    p.Prop("Transparent", &C::Transparent, &C::SetTransparent).Default(false);
  });
}

void uxDoneCheckBox() {
  // A surplus call at zero returns without counting below zero, which would upset the next start.
  if (CheckBoxUnitCount == 0 || --CheckBoxUnitCount > 0) return;
  if (TuxRegisteredClasses* R = uxGetEditPropertiesRegistry()) R->Unregister(TuxCheckBoxProperties::StaticClass());
  // Asks whether the controller exists before fetching it, as it may already be gone at shutdown.
  if (uxFilterEditsControllerExists())
    uxGetFilterEditsController()->Unregister(TuxCheckBoxProperties::StaticClass(), &FilterCheckBoxHelper);
  delete GCheckMarkMask;
  // Set to null so that uxBuildCheckMarkMask builds a new mask after a restart and DrawFlatMark
  // does not use a deleted one.
  GCheckMarkMask = nullptr;
}
