// View data and view info of the editor base: layout of border, client area
// and buttons for a bounds rectangle and a mouse state, and their painting.
#include <algorithm>
#include <climits>

#include "editors/uxedit.h"
#include "editors/uxeditpaintutils.h"
#include "framework/uxgraphics.h"
#include "framework/uxoffice11.h"
#include "platform/win/system.h"

// ---- button view info ----

void TuxEditButtonViewInfo::Assign(TPersistent* Source) {
  // Takes over the drawing state alone. Kind, captions, glyph, width and the edge flags are not
  // copied; CalculateButtons fills them again from the button collection.
  auto* S = dynamic_cast<TuxEditButtonViewInfo*>(Source);
  if (!S) return TPersistent::Assign(Source);
  Native = S->Native;
  BackgroundColor = S->BackgroundColor;
  Bounds = S->Bounds;
  VisibleBounds = S->VisibleBounds;
  State = S->State;
  Style = S->Style;
}

// ---- view info ----

TuxCustomEditViewInfo::~TuxCustomEditViewInfo() { SetButtonCount(0); }

// The view info owns its button objects. Shrinking deletes from the back, so the buttons that stay
// keep their index, address and state, while pointers to the removed ones become invalid. Growing
// appends default-built entries that CalculateButtons has yet to fill.
void TuxCustomEditViewInfo::SetButtonCount(int Count) {
  while (int(ButtonsInfo.size()) > Count) {
    delete ButtonsInfo.back();
    ButtonsInfo.pop_back();
  }
  while (int(ButtonsInfo.size()) < Count) ButtonsInfo.push_back(new TuxEditButtonViewInfo());
}

// A source that is not an edit view info passes on its container part and leaves the fields below
// unchanged.
void TuxCustomEditViewInfo::Assign(TObject* Source) {
  TuxContainerViewInfo::Assign(Source);
  auto* S = dynamic_cast<TuxCustomEditViewInfo*>(Source);
  if (!S) return;
  Edit = S->Edit;
  PressedButton = S->PressedButton;
  HotButton = S->HotButton;
  Inplace = S->Inplace;
  Transparent = S->Transparent;
  Enabled = S->Enabled;
  Focused = S->Focused;
  HasBackground = S->HasBackground;
  BorderRect = S->BorderRect;
  InnerEditRect = S->InnerEditRect;
  TextColor = S->TextColor;
  Font = S->Font;
  PopupBorderStyle = S->PopupBorderStyle;
  PaintOptions = S->PaintOptions;
  HotTrackState = S->HotTrackState;
  EditState = S->EditState;
  // The lists are brought to equal length first, so the loop can index both. The buttons are
  // copied by value into this object's own entries, and the two view infos share no button.
  SetButtonCount(int(S->ButtonsInfo.size()));
  for (size_t I = 0; I < ButtonsInfo.size(); ++I) ButtonsInfo[I]->Assign(S->ButtonsInfo[I]);
}

// Empty button rectangles move too: {0,0,0,0} shifted by 5,3 becomes {5,3,5,3}, which is still
// empty and so is still skipped when drawing and hit testing.
void TuxCustomEditViewInfo::Offset(int DX, int DY) {
  TuxContainerViewInfo::Offset(DX, DY);
  for (TRect* R : {&BorderRect, &InnerEditRect}) *R = TRect{R->left + DX, R->top + DY, R->right + DX, R->bottom + DY};
  for (TuxEditButtonViewInfo* B : ButtonsInfo)
    for (TRect* R : {&B->Bounds, &B->VisibleBounds})
      *R = TRect{R->left + DX, R->top + DY, R->right + DX, R->bottom + DY};
}

// Button states are 0 disabled, 1 normal, 2 pressed and 3 hot, as CalculateButtons assigns them.
bool TuxCustomEditViewInfo::IsAnyButtonPressed() const {
  for (TuxEditButtonViewInfo* B : ButtonsInfo)
    if (B->State == 2) return true;
  return false;
}

bool TuxCustomEditViewInfo::NeedShowHint(TuxCanvas* Canvas, const TPoint& P, AnsiString& Text) {
  // Cleared first, so that no text from an earlier call is left when GetHintInfo has nothing to
  // add.
  Text.clear();
  return GetHintInfo(Canvas, P, Text);
}

// Tests the visible part, so the cut-off piece of a button that did not fit does not count.
// PtInRect leaves out the right and bottom edges, so a point on the seam of two neighbours belongs
// to one of them.
bool TuxCustomEditViewInfo::IsPointOnButton(const TPoint& P) const {
  for (TuxEditButtonViewInfo* B : ButtonsInfo)
    if (PtInRect(&B->VisibleBounds, P)) return true;
  return false;
}

// Compares with the view info of the previous layout. A missing or different kind of predecessor,
// another button count, fill colour or theming, or a state change that matters to this editor
// gives the whole bounds; otherwise the result joins the bounds of the changed buttons. Each path
// returns a newly allocated region, and an empty one means that nothing changed.
TuxRegion* TuxCustomEditViewInfo::GetRepaintRegion(TuxContainerViewInfo* OldViewInfo) {
  auto* Old = dynamic_cast<TuxCustomEditViewInfo*>(OldViewInfo);
  if (!Old || Old->ButtonsInfo.size() != ButtonsInfo.size() || Old->FillColor != FillColor ||
      Old->Themed != Themed || (NeedsRepaintOnStateChange() && Old->EditState != EditState))
    return new TuxRegion(Bounds);
  auto* R = new TuxRegion();
  for (size_t I = 0; I < ButtonsInfo.size(); ++I)
    if (ButtonsInfo[I]->DiffersFrom(*Old->ButtonsInfo[I])) {
      R->Combine(new TuxRegion(ButtonsInfo[I]->Bounds), rcoUnion);
    }
  return R;
}

// Invalidates what differs from Old and returns true if a difference was found. Without an Old the
// whole frame outside InnerR is invalidated, yet the result is false because there was nothing to
// compare with.
bool TuxCustomEditViewInfo::RepaintChanges(TWinControl* Control, const TRect& InnerR, TuxCustomEditViewInfo* Old) {
  // Without a window there is nothing to invalidate, so this test comes before the handle is read.
  if (!Control->HandleAllocated()) return false;
  HWND W = Control->Handle();
  bool Erase = HasBackground;
  if (!Old) {
    uxInvalidateRectFrame(W, Bounds, InnerR, Erase);
    return false;
  }
  if (Old->Themed != Themed || Old->FillColor != FillColor || Old->ButtonsInfo.size() != ButtonsInfo.size() ||
      (NeedsRepaintOnStateChange() && Old->EditState != EditState)) {
    uxInvalidateRectFrame(W, Bounds, InnerR, Erase);
    return true;
  }
  bool Any = false;
  // A new border colour matters only while there is a border to show it, but a new border style
  // always counts, including a change to none. BorderRect is passed as the inner rectangle here,
  // which limits the repaint to the border itself.
  if ((BorderStyle != cbsNone && Old->BorderColor != BorderColor) || Old->BorderStyle != BorderStyle) {
    uxInvalidateRectFrame(W, Bounds, BorderRect, Erase);
    Any = true;
  }
  // The button counts are known to be equal at this point, so one index is valid in both lists.
  for (size_t I = 0; I < ButtonsInfo.size(); ++I)
    if (ButtonsInfo[I]->DiffersFrom(*Old->ButtonsInfo[I])) {
      TRect R = ButtonsInfo[I]->Bounds;
      InvalidateRect(W, &R, Erase);
      Any = true;
    }
  return Any;
}

// A handler may paint the background in full; if it does not report that, the kind from
// GetBackgroundKind decides. InnerRect is the area to leave untouched, unless Full is set or the
// rectangle is empty.
void TuxCustomEditViewInfo::DrawEditBackground(TuxCanvas* Canvas, const TRect& R, const TRect& InnerRect,
                                               bool Full) {
  if (OnDrawBackground) {
    bool Handled = false;
    TuxRegion* Saved = Canvas->GetClipRegion();
    Canvas->IntersectClipRect(R);
    OnDrawBackground(this, Canvas, Handled);
    // Restored before Handled is looked at, so both outcomes leave the canvas with the clipping it
    // came with.
    Canvas->SetClipRegion(Saved, rcoCopy);
    if (Handled) return;
  }
  TuxRegion* Saved = Canvas->GetClipRegion();
  if (!Full && !IsRectEmpty(&InnerRect)) Canvas->ExcludeClipRect(InnerRect);
  switch (GetBackgroundKind()) {
    case 4:  // a transparent editor shows what lies behind it
      uxDrawTransparentControlBackground(Edit, Canvas, R, true);
      break;
    case 5:
      uxDrawThemeParentBackground(Edit, Canvas, R);
      break;
    // A transparent in-place editor paints nothing here and leaves the pixels already on the
    // canvas.
    case 2:
      break;
    default:
      Canvas->FillRect(R, FillColor);
      break;
  }
  Canvas->SetClipRegion(Saved, rcoCopy);
}

// The in-place test comes first, so the transparency of a windowed editor is not asked for in that
// case. Results: 2 paint nothing, 4 show what lies behind, 5 use the parent's background, 1 and 3
// fill with FillColor. Calculate sets Themed to false, so an ordinary windowed editor gets 1.
int TuxCustomEditViewInfo::GetBackgroundKind() const {
  if (Inplace) return Transparent ? 2 : 3;
  if (Edit && Edit->IsTransparent()) return 4;
  if (Edit && Edit->DrawsParentBackground()) return 5;
  return Themed ? 3 : 1;
}

void TuxCustomEditViewInfo::DrawButtons(TuxCanvas* Canvas) {
  // Stops a nested call, for example from a draw handler that paints the buttons again, from
  // recursing.
  if (FDrawingButtons) return;
  FDrawingButtons = true;
  for (size_t I = 0; I < ButtonsInfo.size(); ++I) DrawButton(Canvas, int(I));
  FDrawingButtons = false;
}

void TuxCustomEditViewInfo::DrawButton(TuxCanvas* Canvas, int Index) {
  TuxEditButtonViewInfo* B = ButtonsInfo[Index];
  // The layout does not set this colour, so it is refreshed here, before the handler or the
  // default drawing can read it.
  B->BackgroundColor = FillColor;
  TRect R = B->VisibleBounds;
  // A button for which the layout found no room has an empty rectangle.
  if (IsRectEmpty(&R)) return;
  TuxRegion* SavedClip = Canvas->GetClipRegion();
  // Clipping uses the visible part while the default drawing uses the full Bounds. A button 17
  // wide with 10 pixels visible is therefore cut off at its normal proportions and not squeezed.
  Canvas->IntersectClipRect(R);
  bool Handled = false;
  if (OnDrawButton) OnDrawButton(this, Canvas, Index, Handled);
  if (!Handled) InternalDrawButton(Canvas, Index);
  Canvas->SetClipRegion(SavedClip, rcoCopy);
}

void TuxCustomEditViewInfo::InternalDrawButton(TuxCanvas* Canvas, int Index) {
  TuxEditButtonViewInfo* B = ButtonsInfo[Index];
  TuxEditButtonStyle S = B->Style;
  // A simple button gets the flat frame while it is pressed or hot. The change is made to the
  // local copy, so the stored style stays simple for the next state.
  if (!B->Native && S == btsSimple && (B->State == 2 || B->State == 3)) S = btsFlat;
  DrawButtonFrame(Canvas, Index, S, B->Bounds);
}

void TuxCustomEditViewInfo::DrawButtonFrame(TuxCanvas* Canvas, int Index, TuxEditButtonStyle Style, const TRect& R) {
  uxDrawEditButton(Canvas, this, Index, Style, R);
}

void TuxCustomEditViewInfo::DrawButtonContent(TuxCanvas* Canvas, int Index, const TRect& BackgroundRect,
                                              const TRect& ContentRect, TColor ContentColor,
                                              TColor BackgroundColor) {
  uxDrawEditButtonContent(Canvas, this, Index, BackgroundRect, ContentRect, ContentColor, BackgroundColor);
}

// A handler has the first say. The gradient needs all of: gradient buttons on, the Office 11
// style, a button that is not transparent and not disabled. In the other cases Color fills R.
void TuxCustomEditViewInfo::DrawButtonBackground(TuxCanvas* Canvas, int Index, TColor Color, const TRect& R) {
  TuxEditButtonViewInfo* B = ButtonsInfo[Index];
  if (OnDrawButtonBackground) {
    bool Handled = false;
    OnDrawButtonBackground(this, Canvas, Index, R, Handled);
    if (Handled) return;
  }
  if (!(B->Gradient && B->Style == btsOffice11 && !B->Transparent && B->State != 0)) {
    Canvas->FillRect(R, Color);
    return;
  }
  // A vertical Office 2003 gradient over the button's column between the
  // border's top and bottom; a normal button keeps one pixel free at each end.
  TColor C1 = Office11BarColor1, C2 = Office11BarColor2;
  // The bar colours above serve the normal state; pressed and hot replace them with their own
  // pairs.
  if (B->State == 2) C1 = Office11DownGradientColor1, C2 = Office11DownGradientColor2;
  if (B->State == 3) C1 = Office11HotGradientColor1, C2 = Office11HotGradientColor2;
  RECT G{B->Bounds.left, BorderRect.top, B->Bounds.right, BorderRect.bottom};
  if (B->State == 1) G.top += 1, G.bottom -= 1;
  TuxRegion* Saved = Canvas->GetClipRegion();
  // The gradient takes its height from the border rectangle, so the clip holds it to the button's
  // own bounds.
  Canvas->IntersectClipRect(B->Bounds);
  FillGradientRect(Canvas->Handle(), G, C1, C2, false);
  Canvas->SetClipRegion(Saved, rcoCopy);
}

void TuxCustomEditViewInfo::DrawEditBorder(TuxCanvas* Canvas) {
  // Derived again from the current style, so that width and style agree even if BorderStyle was
  // changed after the layout.
  BorderWidth = uxGetContainerBorderWidth(BorderStyle);
  DrawShadowAndBorder(Canvas);
}

// The order matters: the background fills the whole of BorderRect, the button area included, so
// the buttons must come last.
void TuxCustomEditViewInfo::Paint(TuxCanvas* Canvas) {
  DrawEditBorder(Canvas);
  DrawEditBackground(Canvas, BorderRect, TRect{}, true);
  DrawButtons(Canvas);
}

// ---- view data ----

TuxCustomEditViewData::TuxCustomEditViewData(TuxCustomEditProperties* AProperties, TuxCustomEditStyle* AStyle,
                                             bool AIsInplace)
    : Properties(AProperties), Style(AStyle), IsInplace(AIsInplace) {
  // Runs in the body because it reads IsInplace and Properties, which the initializers have set by
  // then. Properties must not be null.
  InitFromProperties();
}

// Takes a snapshot of the properties. After a change to the alignment or to the number of visible
// buttons it has to run again, because CalculateButtons tests the stored ButtonCount before it
// looks at the collection.
void TuxCustomEditViewData::InitFromProperties() {
  ButtonCount = Properties->Buttons()->VisibleCount();
  TuxEditAlignment* A = Properties->GetAlignment();
  HorzAlignment = A->Horz();
  VertAlignment = A->Vert();
  NativeStyle = false;  // no visual styles are loaded on this platform
  InitEditContentParams(ContentParams);
}

void TuxCustomEditViewData::InitEditContentParams(TuxEditContentParams& Params) {
  Params = TuxEditContentParams{};
  GetEditContentOffsets(IsInplace, Params.Offsets);
  // With one pixel of offset on the left and one on the right this gives 3 - 1 - 1 = 1.
  Params.ExtraTextOffset = 3 - Params.Offsets.left - Params.Offsets.right;
}

void TuxCustomEditViewData::GetContentIndents(TSize& Size) const {
  Size = TSize{ContentParams.Offsets.left + ContentParams.Offsets.right,
               ContentParams.Offsets.top + ContentParams.Offsets.bottom};
}

// A windowed editor has two pixels more at the bottom. GetContentIndents thus yields 2 by 2 in
// place and 2 by 4 for a windowed editor.
void TuxCustomEditViewData::GetEditContentOffsets(bool IsInplace, TRect& R) {
  R = IsInplace ? TRect{1, 1, 1, 1} : TRect{1, 1, 1, 3};
}

// Ultra flat and Office 11 borders are measured and drawn as single ones. Code that must tell them
// apart, such as GetBorderColor and EffectiveButtonStyle, reads the style directly.
TuxEditBorderStyle TuxCustomEditViewData::GetBorderStyle() {
  if (IsInplace) return ebsNone;
  TuxEditBorderStyle B = Style->GetBorderStyle();
  return (B == ebsUltraFlat || B == ebsOffice11) ? ebsSingle : B;
}

TColor TuxCustomEditViewData::GetBorderColor(unsigned EditState) {
  TuxEditBorderStyle B = Style->GetBorderStyle();
  if (B != ebsUltraFlat && B != ebsOffice11) return Style->GetBorderColor();
  bool Active = EditState & uxcsFocused, Hot = EditState & uxcsHot;
  // These two styles show their highlight colour while the editor is focused, while it is hot and
  // hot tracking is on, or at design time if it is enabled. Otherwise the border takes the button
  // shadow colour.
  if (Active || (Hot && Style->GetHotTrack()) || (IsDesigning && Enabled))
    return uxGetEditBorderHighlightColor(B == ebsOffice11);
  return clBtnShadow;
}

bool TuxCustomEditViewData::HasShadow() { return uxEditHasShadow(this); }

// R receives four widths, not a rectangle. In place the preset widths are final, without a shadow.
// A transparent border takes 2 on each side whatever the edges say. With a border width of 2, the
// left and top edges on and a shadow, the result is {2, 2, 3, 3}.
void TuxCustomEditViewData::GetBorderWidths(TRect& R) {
  if (IsInplace) {
    R = InplaceBorderWidths;
    return;
  }
  if (Style->GetTransparentBorder()) {
    R = TRect{2, 2, 2, 2};
  } else if (!Style->HasBorder()) {
    R = TRect{0, 0, 0, 0};
  } else {
    int W = uxGetContainerBorderWidth(GetBorderStyle());
    TuxBorders E = Style->GetEdges();
    R = TRect{(E & uxbLeft) ? W : 0, (E & uxbTop) ? W : 0, (E & uxbRight) ? W : 0, (E & uxbBottom) ? W : 0};
  }
  if (HasShadow()) {
    R.right += 3;
    R.bottom += 3;
  }
}

// R receives the distances from the outer bounds to the client area, so the buttons must be laid
// out before. A button's distance already contains the border, hence the maximum and not a sum:
// with bounds 0 to 100, a border of 2 and a right button at 81 to 98, the right distance is max(2,
// 100 - 81) = 19.
void TuxCustomEditViewData::GetClientExtent(TuxCustomEditViewInfo* ViewInfo, TRect& R) {
  GetBorderWidths(R);
  R.bottom += HScrollBarHeight;
  R.right += VScrollBarWidth;
  for (TuxEditButtonViewInfo* B : ViewInfo->ButtonsInfo) {
    // An unplaced button sits at {0,0,0,0}. Counted as a right-hand button in bounds 0 to 100 it
    // would claim 100 pixels and leave no client area.
    if (IsRectEmpty(&B->VisibleBounds)) continue;
    if (B->LeftAligned)
      R.left = std::max<int>(R.left, B->VisibleBounds.right - ViewInfo->Bounds.left);
    else
      R.right = std::max<int>(R.right, ViewInfo->Bounds.right - B->VisibleBounds.left);
  }
}

// Works out the state flags of the whole editor, not of one button. Disabled and design time
// exclude all else, while focused and hot can be set together.
unsigned TuxCustomEditViewData::GetButtonState(const TRect& Bounds, const TPoint& P, TShiftState Shift,
                                               bool IsMouseEvent) {
  if (!Enabled) return uxcsDisabled;
  if (IsDesigning) return uxcsNormal;
  unsigned S = Focused ? uxcsFocused : uxcsNormal;
  TRect HotArea;
  if (Edit) {
    Edit->GetInnerControlBounds(HotArea);
  } else {
    TRect W;
    GetBorderWidths(W);
    HotArea = TRect{Bounds.left + W.left, Bounds.top + W.top, Bounds.right - W.right, Bounds.bottom - W.bottom};
  }
  // A held key or mouse button suppresses the hot state, except while the editor itself has the
  // mouse captured.
  if (PtInRect(&HotArea, P) && (Shift.Empty() || (Edit && Edit->MouseCapture()))) S |= uxcsHot;
  return S;
}

// An explicit button style wins. The default follows the look and feel in place and the border
// style otherwise. Both tables are indexed by enum value and must keep that order. The border
// style is read unfolded, since GetBorderStyle would turn ultra flat and Office 11 into single.
TuxEditButtonStyle TuxCustomEditViewData::EffectiveButtonStyle() {
  TuxEditButtonStyle S = Style->GetButtonStyle();
  if (S != btsDefault) return S;
  if (IsInplace) {
    static const TuxEditButtonStyle ByKind[] = {btsFlat, bts3D, btsUltraFlat, btsOffice11};
    return ByKind[Style->GetLookAndFeel()->Kind()];
  }
  static const TuxEditButtonStyle ByBorder[] = {btsSimple, btsHotFlat, bts3D, btsFlat, bts3D, btsUltraFlat,
                                                btsOffice11};
  return ByBorder[Style->GetBorderStyle()];
}

// Without an editor the result is -1, which matches no button index.
int TuxCustomEditViewData::GetCaptureButtonIndex() { return Edit ? Edit->CaptureButton() : -1; }

// Needs the EditState and HasBackground that Calculate has already stored. It first decides
// whether buttons show at all, then places them from the outside inwards, stretches them if asked,
// sets the edge flags and finally derives each state from the old state, the pointer and the mouse
// buttons.
void TuxCustomEditViewData::CalculateButtons(TuxCanvas* Canvas, const TRect& Bounds, const TPoint& P, int Button,
                                             TShiftState Shift, TuxCustomEditViewInfo* ViewInfo,
                                             bool IsMouseEvent) {
  bool Active = ViewInfo->EditState & uxcsFocused, Hot = ViewInfo->EditState & uxcsHot;
  TuxEditButtonTransparency T = Style->GetButtonTransparency();
  // The button pressed before is remembered for mouse events only; a plain recalculation must not
  // keep it pressed by this route.
  int PrevPressed = IsMouseEvent ? ViewInfo->PressedButton : -1;
  std::vector<int> PrevStates;
  // Saved before SetButtonCount, which may delete the entries.
  for (TuxEditButtonViewInfo* B : ViewInfo->ButtonsInfo) PrevStates.push_back(B->State);
  ViewInfo->PressedButton = ViewInfo->HotButton = -1;
  // With ebtHideInactive the buttons need the focus; with ebtHideUnselected the pointer over the
  // editor is enough.
  if (ButtonCount == 0 || (!Active && T == ebtHideInactive) || (!Active && !Hot && T == ebtHideUnselected)) {
    ViewInfo->SetButtonCount(0);
    return;
  }
  TuxEditButtons* Buttons = Properties->Buttons();
  // Maps view indexes to collection indexes. With three buttons and the middle one hidden it holds
  // {0, 2}, so view entry 1 has ButtonIndex 2. PressedButton, HotButton and the capture index are
  // compared as view indexes.
  std::vector<int> Visible;
  for (int I = 0; I < Buttons->Count(); ++I)
    if (Buttons->GetItem(I)->Visible()) Visible.push_back(I);
  ViewInfo->SetButtonCount(int(Visible.size()));
  TRect W;
  GetBorderWidths(W);
  // The space not yet taken by a button. It shrinks from either side as buttons are placed.
  TRect Rest{Bounds.left + W.left, Bounds.top + W.top, Bounds.right - W.right, Bounds.bottom - W.bottom};
  TuxEditButtonStyle BS = EffectiveButtonStyle();
  bool TextFontSet = false;
  int LeftFirst = -1, LeftLast = -1, RightFirst = -1, RightLast = -1;
  // Goes from the last button to the first, so the last one lies outermost. With 2 to 98 free and
  // two right-hand buttons 17 wide, entry 1 gets 81 to 98 and entry 0 gets 64 to 81, leaving 2 to
  // 64.
  for (int V = int(Visible.size()) - 1; V >= 0; --V) {
    TuxEditButton* Btn = Buttons->GetItem(Visible[V]);
    TuxEditButtonViewInfo* B = ViewInfo->ButtonsInfo[V];
    B->ButtonIndex = Visible[V];
    B->Style = BS;
    B->Kind = Btn->Kind();
    B->Caption = Btn->Caption();
    B->VisibleCaption = Btn->VisibleCaption();
    B->TextColor = Btn->TextColor();
    B->Default = Btn->Default();
    B->Glyph = Btn->HasGlyph() ? Btn->Glyph() : nullptr;
    B->Inplace = IsInplace;
    B->LeftAligned = Btn->LeftAlignment();
    B->Stretchable = Btn->Stretchable();
    B->Gradient = Style->GetGradientButtons();
    B->SingleDropDown = Visible.size() == 1 && Btn->Kind() == bkDown;
    B->Transparent = T == ebtAlways || (T == ebtInactive && !Active && !Hot);
    B->LeftEdge = B->RightEdge = false;
    B->HasBackground = ViewInfo->HasBackground;
    B->Width = Btn->Width();
    // The font must be on the canvas before a caption is measured. It is set at the first text
    // button and kept for the rest of the loop.
    if (Btn->Kind() == bkText && Canvas && !TextFontSet) {
      Canvas->SetFont(Style->GetFont());
      TextFontSet = true;
    }
    int BW = uxCalcEditButtonWidth(Canvas, B);
    // Once the space is used up, the remaining buttons stay in the list with empty rectangles, so
    // the indexes still match Visible.
    if (Rest.right <= Rest.left) {
      B->Bounds = B->VisibleBounds = TRect{0, 0, 0, 0};
      continue;
    }
    if (B->LeftAligned) {
      B->Bounds = TRect{Rest.left, Rest.top, Rest.left + BW, Rest.bottom};
      B->VisibleBounds = B->Bounds;
      B->VisibleBounds.right = std::min<int>(B->VisibleBounds.right, Rest.right);
      Rest.left = B->VisibleBounds.right;
      if (LeftFirst < 0) LeftFirst = V;
      LeftLast = V;
    } else {
      B->Bounds = TRect{Rest.right - BW, Rest.top, Rest.right, Rest.bottom};
      B->VisibleBounds = B->Bounds;
      // Bounds keeps the full width and only the visible part is trimmed. With 2 to 12 left and a
      // width of 17, Bounds is -5 to 12 and VisibleBounds is 2 to 12.
      B->VisibleBounds.left = std::max<int>(B->VisibleBounds.left, Rest.left);
      Rest.right = B->VisibleBounds.left;
      if (RightFirst < 0) RightFirst = V;
      RightLast = V;
    }
  }
  // In place any button view style other than 0 stretches, but not in the unlimited rectangle used
  // for measuring, where the left-over width would have no meaning. A windowed editor stretches
  // for style 1 alone.
  bool Stretch = IsInplace ? (Bounds.right != INT_MAX && Properties->ButtonsViewStyle() != 0)
                           : Properties->ButtonsViewStyle() == 1;
  int LeftOver = Rest.right - Rest.left;
  if (Stretch && LeftOver > 0 && !ViewInfo->ButtonsInfo.empty()) StretchButtons(ViewInfo, Bounds, LeftOver);
  auto& BI = ViewInfo->ButtonsInfo;
  // The outermost buttons of each group carry the edge flags; where the groups
  // meet in a stretched layout, only when the other group is empty.
  if (LeftFirst >= 0) BI[LeftFirst]->LeftEdge = true;
  // The last right-hand button placed is the one nearest the client area. For entries 2, 1, 0 on
  // the right, entry 2 gets the right edge and entry 0 the left.
  if (RightLast >= 0 && (!Stretch || LeftFirst < 0)) BI[RightLast]->LeftEdge = true;
  if (RightFirst >= 0) BI[RightFirst]->RightEdge = true;
  if (LeftLast >= 0 && (!Stretch || RightFirst < 0)) BI[LeftLast]->RightEdge = true;
  // GetClientExtent then measures all buttons from the right. With bounds 0 to 100, a border of 2
  // and the leftmost button starting at 2, the right distance is 98 and the client area has no
  // width.
  if (Stretch)
    for (TuxEditButtonViewInfo* B : BI) B->LeftAligned = false;
  int Capture = GetCaptureButtonIndex();
  bool LeftHeld = Shift.Contains(ssLeft);
  bool AnyHeld = LeftHeld || Shift.Contains(ssRight) || Shift.Contains(ssMiddle);
  // The comparisons with these sets are exact. They hold while Ctrl or Shift is down only because
  // Calculate passes on the mouse flags alone.
  TShiftState OnlyLeft = TShiftState() << ssLeft, LeftDouble = TShiftState() << ssLeft << ssDouble;
  for (size_t V = 0; V < ViewInfo->ButtonsInfo.size(); ++V) {
    TuxEditButtonViewInfo* B = ViewInfo->ButtonsInfo[V];
    // A button that did not exist in the last layout counts as having been normal.
    int Prev = V < PrevStates.size() ? PrevStates[V] : 1;
    TuxEditButton* Btn = Buttons->GetItem(B->ButtonIndex);
    bool Forced = IsButtonPressed(ViewInfo, int(V));
    bool Under = !IsDesigning && PtInRect(&B->VisibleBounds, P);
    // The first matching case wins: disabled beats a forced press, and a forced press beats the
    // pointer position. A button under the pointer goes down on a left press, when the pointer
    // returns to the captured button with the left button held, or if it was already down.
    // Otherwise it is hot, unless a mouse button is held.
    if (!Enabled || !Btn->Enabled())
      B->State = 0;
    else if (!Forced && !Under)
      B->State = 1;
    else if (Forced)
      B->State = 2;
    else if (Button == 0 && LeftHeld && Prev == 1 && Capture == int(V) && CanPressButton(ViewInfo, int(V)))
      B->State = 2;
    else if ((Shift == OnlyLeft || Shift == LeftDouble) &&
             ((Button == 1 && CanPressButton(ViewInfo, int(V))) || PrevPressed == int(V)))
      B->State = 2;
    else if (Prev == 2 && LeftHeld)
      B->State = 2;
    else
      B->State = AnyHeld ? 1 : 3;
    if (B->State == 2) ViewInfo->PressedButton = int(V);
    if (B->State == 3) ViewInfo->HotButton = int(V);
    // PressedButton and HotButton are set from the computed state before the handler runs.
    if (ViewInfo->OnCalculateButtonState) ViewInfo->OnCalculateButtonState(ViewInfo, int(V), B->State);
  }
}

// Shares LeftOver among the stretchable buttons, or among all of them if none is stretchable.
void TuxCustomEditViewData::StretchButtons(TuxCustomEditViewInfo* ViewInfo, const TRect& Bounds, int LeftOver) {
  auto& BI = ViewInfo->ButtonsInfo;
  int N = int(BI.size());
  bool AnyStretchable = false;
  for (TuxEditButtonViewInfo* B : BI) AnyStretchable = AnyStretchable || B->Stretchable;
  std::vector<int> Widths(N);
  long long Total = 0;
  for (int I = 0; I < N; ++I) {
    Widths[I] = BI[I]->Bounds.right - BI[I]->Bounds.left;
    if (!AnyStretchable || BI[I]->Stretchable) Total += Widths[I];
  }
  // Avoids a division by zero below; the layout then stays as it was.
  if (Total <= 0) return;
  // Shared in proportion to the widths, from the last button to the first;
  // the last one processed takes what rounding left.
  int Remaining = LeftOver, LastShared = -1;
  std::vector<int> Extra(N, 0);
  for (int I = N - 1; I >= 0; --I) {
    if (AnyStretchable && !BI[I]->Stretchable) continue;
    // Multiplied in 64 bits, since the product of two widths may exceed an int. Three buttons 17
    // wide sharing 10 pixels get 10 * 17 / 51 = 3 each; the pixel left over goes to entry 0, which
    // ends up 21 wide.
    Extra[I] = int(LeftOver * (long long)Widths[I] / Total);
    Remaining -= Extra[I];
    LastShared = I;
  }
  if (LastShared >= 0) Extra[LastShared] += Remaining;
  // Lay the buttons out again with their new widths, in placement order.
  TRect W;
  GetBorderWidths(W);
  int L = Bounds.left + W.left, R = Bounds.right - W.right;
  // Must run in the same direction as the placement in CalculateButtons, or the buttons would
  // change places.
  for (int I = N - 1; I >= 0; --I) {
    TuxEditButtonViewInfo* B = BI[I];
    int BW = Widths[I] + Extra[I];
    if (B->LeftAligned) {
      B->Bounds = TRect{L, B->Bounds.top, L + BW, B->Bounds.bottom};
      L += BW;
    } else {
      B->Bounds = TRect{R - BW, B->Bounds.top, R, B->Bounds.bottom};
      R -= BW;
    }
    // Stretching happens only when space was left over, so no button was trimmed and the full
    // bounds are visible.
    B->VisibleBounds = B->Bounds;
  }
}

// Fills the view info in dependent steps: state and active style, then the border, colours and
// fonts read from that style, then the buttons, and at last the client area that they leave free.
void TuxCustomEditViewData::Calculate(TuxCanvas* Canvas, const TRect& Bounds, const TPoint& P, int Button,
                                      TShiftState Shift, TuxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) {
  // Reduced to the mouse flags for CalculateButtons, which compares this set exactly.
  TShiftState S;
  for (TShiftStateItem I : {ssLeft, ssRight, ssMiddle, ssDouble})
    if (Shift.Contains(I)) S << I;
  // The hot state waits while a modifier key is held, as it does while a
  // mouse button is; the buttons' states look at the mouse buttons only.
  TShiftState HotShift = S;
  for (TShiftStateItem I : {ssShift, ssCtrl, ssAlt})
    if (Shift.Contains(I)) HotShift << I;
  auto StateAndStyle = [&] {
    unsigned St = GetButtonState(Bounds, P, HotShift, IsMouseEvent);
    ViewInfo->EditState = St;
    ViewInfo->StateFlags = St;
    ViewInfo->HotTrackState =
        (IsDesigning || !Style->GetHotTrack() || IsInplace) ? 0 : ((St & (uxcsFocused | uxcsHot)) ? 2 : 1);
    // Replaces the Style member itself, so the later steps, and later calls on this object, use
    // the editor's active style.
    if (Edit) Style = Edit->GetActiveEditStyle();
    ViewInfo->BorderStyle = GetBorderStyle();
  };
  // Read before StateAndStyle overwrites the border style of the previous layout.
  int Prev = uxGetContainerBorderWidth(ViewInfo->BorderStyle);
  StateAndStyle();
  // When the border has become thinner the step is repeated. The second pass starts from the Style
  // that the first one chose, so hot tracking is judged by it.
  if (!IsInplace && uxGetContainerBorderWidth(ViewInfo->BorderStyle) < Prev) StateAndStyle();
  ViewInfo->Bounds = Bounds;
  ViewInfo->Enabled = Enabled;
  ViewInfo->Focused = Focused;
  ViewInfo->Inplace = IsInplace;
  ViewInfo->Edit = Edit;
  ViewInfo->HasBackground = Edit && Edit->HasBackground();
  ViewInfo->PaintOptions = PaintOptions;
  ViewInfo->Edges = Style->GetEdges();
  ViewInfo->Font = Style->GetVisibleFont();
  ViewInfo->ShowShadow = !IsInplace && HasShadow();
  ViewInfo->Themed = false;
  TRect W;
  // Must follow the choice of the active style, whose border and edges determine the widths.
  GetBorderWidths(W);
  ViewInfo->BorderRect =
      TRect{Bounds.left + W.left, Bounds.top + W.top, Bounds.right - W.right, Bounds.bottom - W.bottom};
  ViewInfo->ContentRect = ViewInfo->BorderRect;
  ViewInfo->BorderWidth = uxGetContainerBorderWidth(ViewInfo->BorderStyle);
  if (!IsInplace) ViewInfo->BorderColor = GetBorderColor(ViewInfo->EditState);
  // A colour set on the view data overrides the style; clDefault means that none is set.
  ViewInfo->TextColor = TextColor != clDefault ? TextColor : Style->GetTextColor();
  ViewInfo->SetBackgroundColor(BackgroundColor != clDefault ? BackgroundColor : Style->GetColor());
  CalculateButtons(Canvas, Bounds, P, Button, S, ViewInfo, IsMouseEvent);
  TRect E;
  // Depends on the button rectangles and therefore comes after CalculateButtons.
  GetClientExtent(ViewInfo, E);
  ViewInfo->ClientRect = TRect{Bounds.left + E.left, Bounds.top + E.top, Bounds.right - E.right, Bounds.bottom - E.bottom};
  ViewInfo->InnerEditRect = ViewInfo->ClientRect;
  TuxEditPopupBorderStyle PB = Style->GetPopupBorderStyle();
  if (PB == epbsDefault) {
    if (IsInplace) {
      static const TuxEditPopupBorderStyle ByKind[] = {epbsFlat, epbsFrame3D, epbsSingle, epbsSingle};
      PB = ByKind[Style->GetLookAndFeel()->Kind()];
    } else {
      static const TuxEditPopupBorderStyle ByBorder[] = {epbsFlat,   epbsSingle, epbsSingle, epbsFlat,
                                                         epbsSingle, epbsSingle, epbsSingle};
      // Uses the folded border style, so ultra flat and Office 11 borders take the entry for
      // single.
      PB = ByBorder[ViewInfo->BorderStyle];
    }
  }
  ViewInfo->PopupBorderStyle = PB;
}

void TuxCustomEditViewData::GetEditConstantPartSize(TuxCanvas* Canvas, const TuxEditSizeProperties& SizeProperties,
                                                    TSize& MinContentSize, TSize& ConstantPartSize) {
  // The constant part: border and buttons, measured in an unlimited rectangle.
  TuxCustomEditViewInfo VI;
  // The point lies outside the rectangle, so no button is hot. The differences below cancel the
  // huge right edge: a border of 2 and one right-hand button 17 wide put the client's right side
  // at INT_MAX - 19 and give a constant width of 2 + 19 = 21.
  Calculate(Canvas, TRect{0, 0, INT_MAX, INT_MAX}, TPoint{-1, -1}, 0, TShiftState(), &VI, false);
  TSize Constant{(VI.ClientRect.left - VI.Bounds.left) + (VI.Bounds.right - VI.ClientRect.right),
                 (VI.ClientRect.top - VI.Bounds.top) + (VI.Bounds.bottom - VI.ClientRect.bottom)};
  CalculateEditConstantPartSize(Canvas, SizeProperties, Constant);
  // The tallest button content sets a minimal content height.
  TSize MinContent{0, 0};
  int Tallest = -1;
  for (TuxEditButtonViewInfo* B : VI.ButtonsInfo) {
    // Stays at -1 for a button without measurable content. If that holds for all of them, no
    // minimal height is set.
    int H = -1;
    if (B->Kind == bkGlyph && B->Glyph && uxIsBitmapUsable(B->Glyph)) H = B->Glyph->Height();
    if (IsInplace && B->Kind == bkText && Canvas) {
      Canvas->SetFont(Style->GetVisibleFont());
      H = Canvas->TextHeight(B->VisibleCaption);
    }
    Tallest = std::max(Tallest, H);
  }
  if (Tallest >= 0) {
    static const int ButtonContentOffset[] = {0, 4, 2, 2, 2, 2, 2};  // by button style
    TRect W;
    GetBorderWidths(W);
    // The constant part is subtracted because CalcEditSize adds it again. A glyph 16 high in a
    // flat button with borders of 2 and a constant height of 4 needs 16 + 4 + 2 - 4 = 18. The
    // first table entry goes unread, as EffectiveButtonStyle does not return btsDefault.
    MinContent.cy =
        std::max(0, Tallest + W.top + W.bottom + ButtonContentOffset[EffectiveButtonStyle()] - Constant.cy);
  }
  MinContentSize = MinContent;
  ConstantPartSize = Constant;
}

// A negative requested width means that the content decides. A request for 100 with a constant
// part of 21 leaves 79 for the content.
TSize TuxCustomEditViewData::CalcEditSize(TuxCanvas* Canvas, const Variant& Value,
                                          const TuxEditSizeProperties& SizeProperties) {
  TSize MinContent, Constant;
  GetEditConstantPartSize(Canvas, SizeProperties, MinContent, Constant);
  TuxEditSizeProperties Request = SizeProperties;
  bool WidthRequested = SizeProperties.Width >= 0;
  bool TooNarrow = WidthRequested && SizeProperties.Width < Constant.cx;
  if (WidthRequested) Request.Width = std::max(0, SizeProperties.Width - Constant.cx);
  TSize Content;
  // When the buttons fill the editor there is no value to measure. One line of text sets the
  // height and the buttons alone give the width.
  if (Properties->ButtonsViewStyle() != 0) {
    TSize Indents;
    GetContentIndents(Indents);
    Canvas->SetFont(Style->GetVisibleFont());
    Content = TSize{0, Indents.cy + Canvas->TextHeight("Zg")};
  } else {
    Content = InternalGetEditContentSize(Canvas, Value, Request);
  }
  uxMaxSize(Content, MinContent);
  TSize Size{Constant.cx + Content.cx, Constant.cy + Content.cy};
  // A request smaller than the constant part is honoured as it stands: 10 stays 10, although
  // border and buttons need 21.
  if (TooNarrow) Size.cx = SizeProperties.Width;
  if (!IsInplace && Edit) {
    TSizeConstraints* C = Edit->Constraints();
    // A constraint of 0 means no limit. The minimum is applied last and so wins a conflict: a
    // maximum of 50 and a minimum of 80 give 80.
    if (C->MaxWidth() > 0) Size.cx = std::min(Size.cx, C->MaxWidth());
    if (C->MinWidth() > 0) Size.cx = std::max(Size.cx, C->MinWidth());
    if (C->MaxHeight() > 0) Size.cy = std::min(Size.cy, C->MaxHeight());
    if (C->MinHeight() > 0) Size.cy = std::max(Size.cy, C->MinHeight());
  }
  return Size;
}
