// The container control: state, active style, border geometry, window
// region, painting, and the traffic of focus, keys, mouse and scroll bars
// between the container and its inner control.
#include "editors/uxcontainer.h"

#include <algorithm>

#include "framework/uxoffice11.h"
#include "framework/uxwinutils.h"
#include "platform/win/system.h"

namespace {
bool RectIsEmpty(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }
// The right and bottom sides are excluded, so in a rectangle from 0 to 10 the point x = 9 is
// inside and x = 10 is not.
bool PtIn(const TRect& R, const TPoint& P) { return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom; }
}  // namespace

// ---- view info ----

void TuxContainerViewInfo::Assign(TObject* Source) {
  // Copies only ClientRect. A source of another type, or null, fails the cast and leaves this view
  // info unchanged.
  if (auto* S = dynamic_cast<TuxContainerViewInfo*>(Source)) ClientRect = S->ClientRect;
}

TuxRegion* TuxContainerViewInfo::GetRepaintRegion(TuxContainerViewInfo*) { return new TuxRegion(); }

// Moves the three rectangles by the same distance, so their positions relative to one another stay
// as CalculateViewInfo set them.
void TuxContainerViewInfo::Offset(int DX, int DY) {
  for (TRect* R : {&ContentRect, &Bounds, &ClientRect}) {
    R->left += DX;
    R->right += DX;
    R->top += DY;
    R->bottom += DY;
  }
}

// R is passed by value, so shrinking it for the inner ring does not affect the caller. Flat and 3D
// borders are two nested rings, the second one pixel further in. Ultra-flat and Office 11 borders
// need no case here because CalculateViewInfo has already turned them into cbsSingle for unthemed
// painting.
void TuxContainerViewInfo::DrawBorder(TuxCanvas* Canvas, TRect R) {
  switch (BorderStyle) {
    case cbsSingle:
    case cbsThick:
      Canvas->FrameRect(R, BorderColor, BorderWidth);
      break;
    case cbsFlat:
    case cbs3D:
      Canvas->DrawEdge(R, true, true, Edges);
      R = uxInflated(R, -1, -1);
      if (BorderStyle == cbsFlat)
        Canvas->FrameRect(R, clBtnFace, 1, Edges);
      else
        Canvas->DrawComplexFrame(R, cl3DDkShadow, cl3DLight, Edges);
      break;
    default:
      break;
  }
}

void TuxContainerViewInfo::InternalPaint(TuxCanvas* Canvas) {
  if (Themed) {
    if (BorderStyle != cbsNone) {
      HTHEME Theme = kxOpenThemeOfKind(ThemeClass);
      // Content starts as the whole of Bounds, so if the theme call writes nothing the frame is
      // empty and the fill still covers the control.
      RECT Content = Bounds;
      GetThemeBackgroundContentRect(Theme, Canvas->Handle(), ThemePart, ThemeState, Bounds, Content);
      COLORREF Border = 0;
      GetThemeColor(kxOpenThemeOfKind(tckComboBox), 1, 1, 3801, Border);
      uxFillRectExcept(Canvas, Bounds, Content, TColor(Border));
      Canvas->FillRect(Content, FillColor);
    } else {
      Canvas->FillRect(Bounds, FillColor);
    }
    return;
  }
  DrawShadowAndBorder(Canvas);
  Canvas->FillRect(ContentRect, FillColor);
}

// Rebuilds the outer frame from ContentRect. The shadow is painted first, against a rectangle that
// leaves out a missing right or bottom edge; only then is the rectangle completed for the border.
// With a border width of 1, no right edge and no shadow, a 100 pixel wide control has
// ContentRect.right at 100, so the frame's right side ends at 101 and is not seen.
void TuxContainerViewInfo::DrawShadowAndBorder(TuxCanvas* Canvas) {
  TRect R = ContentRect;
  R.left -= BorderWidth;
  R.top -= BorderWidth;
  if (Edges & uxbRight) R.right += BorderWidth;
  if (Edges & uxbBottom) R.bottom += BorderWidth;
  if (ShowShadow) uxPaintContainerShadow(Canvas, R);
  // The sides without an edge draw their border outside the control.
  if (!(Edges & uxbRight)) R.right += BorderWidth;
  if (!(Edges & uxbBottom)) R.bottom += BorderWidth;
  DrawBorder(Canvas, R);
}

// ---- the container ----

TuxContainer::TuxContainer(TComponent* AOwner) : TuxControl(AOwner) {}

// Builds the styles and the view info here and not in the constructor, since GetViewInfoClass is
// overridden by derived editors and a virtual call from a base constructor would not reach them.
// The styles and the first active style must exist before the inherited call. FIsCreating holds
// back style, colour, font and resize handling until the end.
void TuxContainer::AfterConstruction() {
  FIsCreating = true;
  FStyles.reset(GetStylesClass()(this, GetStyleClass()));
  FStyles->SetOnChanged(TNotifyEvent(this, &TuxContainer::StyleChangedHandler));
  FActiveStyleState = uxcsNormal;
  FActiveStyle = Style();
  FViewInfo.reset(GetViewInfoClass()());
  TuxControl::AfterConstruction();
  TuxControl::LookAndFeel()->SetMasterLookAndFeel(Style()->GetLookAndFeel());
  FControlStyle << csCaptureMouse << csSetCaption;
  SetTabStop(true);
  SetParentColor(DefaultParentColor() && !IsInplace() && !Style()->IsValueAssigned(csvColor));
  if (!ParentColor()) {
    // Either this flag or FIsCreating is enough to keep ColorChanged from storing clWindow in the
    // style as if the user had chosen it.
    FInternalSetting = true;
    SetColor(clWindow);
    FInternalSetting = false;
  }
  InvalidateInnerControlBounds();
  FIsCreating = false;
}

void TuxContainer::BeforeDestruction() {
  FIsDestroying = true;
  TuxControl::BeforeDestruction();
}

// Order matters: the change handler is detached before the styles go, and the control's look and
// feel drops its master, which belongs to the style, before FStyles frees it. RefreshView tests
// FViewInfo for null, so a late refresh does nothing once it is released.
TuxContainer::~TuxContainer() {
  EndMouseTracking(this);
  FIsDestroying = true;
  FViewInfo.reset();
  if (FStyles) FStyles->SetOnChanged(nullptr);
  TuxControl::LookAndFeel()->SetMasterLookAndFeel(nullptr);
  FStyles.reset();
}

// ContainerStyleChanged returns at once while the control is loading, so the style read from the
// stream is applied here in one go.
void TuxContainer::Loaded() {
  TuxControl::Loaded();
  ContainerStyleChanged(Style());
}

// This and the next two methods return creator functions, not objects; AfterConstruction calls
// them to make the instances.
TuxContainerStyleClass TuxContainer::GetStyleClass() { return &uxCreateStyleOf<TuxContainerStyle>; }

TuxContainerStylesClass TuxContainer::GetStylesClass() {
  return [](TPersistent* O, TuxContainerStyleClass C) { return new TuxContainerStyles(O, C); };
}

TuxContainerViewInfoClass TuxContainer::GetViewInfoClass() {
  return []() { return new TuxContainerViewInfo(); };
}

// Before AfterConstruction has made the styles, and after the destructor has freed them, the
// inherited look and feel is the fallback.
TuxLookAndFeel* TuxContainer::GetLookAndFeel() {
  return FStyles ? Style()->GetLookAndFeel() : TuxControl::GetLookAndFeel();
}

// Caches the style chosen for the current state flags and looks it up again only when the flags
// differ from those of the last lookup. CalculateViewInfo therefore has to write StateFlags before
// it asks for the style.
TuxContainerStyle* TuxContainer::GetActiveStyle() {
  if (FViewInfo->StateFlags != FActiveStyleState || !FActiveStyle) {
    FActiveStyleState = FViewInfo->StateFlags;
    FActiveStyle = GetStyleByState();
  }
  return FActiveStyle;
}

// The order of the tests is the precedence: a control that is both focused and hot gets the
// focused style. The hot style also needs hot tracking switched on in the base style.
TuxContainerStyle* TuxContainer::GetStyleByState() {
  TuxContainerStateFlags F = FViewInfo->StateFlags;
  if (F & uxcsDisabled) return StyleDisabled();
  if (F & uxcsFocused) return StyleFocused();
  if (Style()->GetHotTrack() && (F & uxcsHot)) return StyleHot();
  return Style();
}

bool TuxContainer::UseNativeStyle() {
  return uxIsNativeThemeAvailable(Style()->GetLookAndFeel()->NativeStyle(), GetThemedObjectType());
}

bool TuxContainer::HasShadow() { return GetActiveStyle()->GetShadow() && !UseNativeStyle(); }

// Gives the space between the window's edge and the content on each side. It reads BorderStyle and
// the active style, so CalculateViewInfo must have settled both. The shadow comes on top of the
// border: with a border width of 1, all four edges and a shadow, the result is 1, 1, 4, 4.
void TuxContainer::GetBorderWidths(TRect& R) {
  TuxContainerStyle* S = GetActiveStyle();
  if (S->GetTransparentBorder()) {
    R = TRect{2, 2, 2, 2};
  } else if (!S->HasBorder()) {
    R = TRect{0, 0, 0, 0};
  } else if (UseNativeStyle()) {
    int W = Style()->GetBorderStyle() == cbsNone ? 0 : 2;
    R = TRect{W, W, W, W};
  } else {
    int W = uxGetContainerBorderWidth(FViewInfo->BorderStyle);
    TuxBorders E = S->GetEdges();
    R = TRect{(E & uxbLeft) ? W : 0, (E & uxbTop) ? W : 0, (E & uxbRight) ? W : 0, (E & uxbBottom) ? W : 0};
  }
  if (HasShadow()) {
    R.right += 3;
    R.bottom += 3;
  }
}

// Follows the same precedence as GetStyleByState. It does not ask about hot tracking, because
// RefreshView lets the hot flag arise only when tracking is on.
int TuxContainer::GetNativeState() {
  TuxContainerStateFlags F = FViewInfo->StateFlags;
  if (F & uxcsDisabled) return 4;
  if (F & uxcsFocused) return 5;
  if (F & uxcsHot) return 2;
  return 1;
}

// Settles everything painting and layout rely on, in dependent steps: theming, state flags, active
// style, border style, then rectangles and colours. It only fills in the view info; RefreshView
// applies the result to the inner control and the window.
void TuxContainer::CalculateViewInfo(const TPoint& P, bool IsMouseEvent) {
  TuxContainerViewInfo* V = FViewInfo.get();
  V->Themed = UseNativeStyle();
  // Taken before the state pass overwrites BorderStyle, since GetInnerControlBounds still works
  // with the old border during that pass.
  int PrevWidth = uxGetContainerBorderWidth(V->BorderStyle);
  auto StateAndBorder = [&] {
    if (!Enabled())
      V->StateFlags = uxcsDisabled;
    else if (IsDesigning())
      V->StateFlags = uxcsNormal;
    else {
      // The flags are built afresh on each pass, so the hot flag disappears unless this call is a
      // mouse event with the point inside. Disabled and designed controls do not get it.
      V->StateFlags = IsContainerFocused() ? uxcsFocused : uxcsNormal;
      TRect B;
      GetInnerControlBounds(B);
      if (IsMouseEvent && PtIn(B, P)) V->StateFlags |= uxcsHot;
    }
    TuxContainerStyle* S = GetActiveStyle();
    // Level 0 means no hot tracking, 1 a tracking control at rest, 2 one that is hot or focused.
    if (!S->GetHotTrack())
      V->HotLevel = 0;
    else
      V->HotLevel = (V->StateFlags & (uxcsFocused | uxcsHot)) ? 2 : 1;
    if (V->Themed) {
      V->BorderStyle = Style()->GetBorderStyle();
    } else {
      TuxContainerBorderStyle B = S->GetBorderStyle();
      // Both styles share the geometry and drawing of a single border. They differ in colour only,
      // which is why the style's own value is read again below.
      V->BorderStyle = (B == cbsUltraFlat || B == cbsOffice11) ? cbsSingle : B;
    }
  };
  StateAndBorder();
  // The first pass tested the mouse against bounds made with the wider old border. With a
  // transparent border whose width drops from 2 to 1, the inset in GetInnerControlBounds goes from
  // 0 to -1, so a point on the rim may no longer be hot. The second pass decides with the new
  // width.
  if (!V->Themed && uxGetContainerBorderWidth(V->BorderStyle) < PrevWidth) StateAndBorder();
  if (V->Themed) {
    V->ThemeClass = GetThemedObjectType();
    V->ThemePart = GetNativePart();
    V->ThemeState = GetNativeState();
  }
  TuxContainerStyle* S = GetActiveStyle();
  V->Bounds = TRect{0, 0, Width(), Height()};
  TRect W;
  GetBorderWidths(W);
  // For a control of 100 by 20 with border widths 1, 1, 4, 4 this gives 1, 1, 96, 16.
  V->ContentRect = TRect{V->Bounds.left + W.left, V->Bounds.top + W.top, V->Bounds.right - W.right,
                         V->Bounds.bottom - W.bottom};
  // AlignInnerControl places the inner control exactly on this rectangle, and WMSetCursor treats
  // what lies outside it as frame.
  V->ClientRect = V->ContentRect;
  V->BorderWidth = uxGetContainerBorderWidth(V->BorderStyle);
  V->Edges = S->GetEdges();
  V->ShowShadow = HasShadow();
  TuxContainerBorderStyle AB = S->GetBorderStyle();
  if (AB != cbsUltraFlat && AB != cbsOffice11) {
    V->BorderColor = S->GetBorderColor();
  } else {
    // These two styles ignore the style's border colour and show a highlight only while focused,
    // hot with tracking, or enabled in the designer.
    bool Highlight = (V->StateFlags & uxcsFocused) || ((V->StateFlags & uxcsHot) && S->GetHotTrack()) ||
                     (IsDesigning() && Enabled());
    if (!Highlight)
      V->BorderColor = clBtnShadow;
    else
      V->BorderColor = AB == cbsOffice11 ? Office11SelectedBorderColor : clHighlight;
  }
  TColor Fill = S->GetColor();
  if (V->Themed && (V->StateFlags & uxcsDisabled)) {
    COLORREF C = 0;
    // The theme's colour replaces the style's only when the call succeeds; otherwise the disabled
    // control keeps the style's colour.
    if (GetThemeColor(kxOpenThemeOfKind(V->ThemeClass), V->ThemePart, V->ThemeState, 3802, C) == 0) Fill = TColor(C);
  }
  V->SetBackgroundColor(Fill);
}

// Computes the area that counts as the inner control for hot tracking, from the styles and not
// from where the control really is. An in-place container uses its whole surface.
// CalculateViewInfo calls this in the middle of its work, so Themed and BorderStyle may still be
// the previous ones.
void TuxContainer::GetInnerControlBounds(TRect& R) {
  R = TRect{0, 0, Width(), Height()};
  if (!IsInplace()) {
    if (HasShadow()) {
      R.right -= 3;
      R.bottom -= 3;
    }
    TuxContainerStyle* S = Style();
    if (S->HasBorder()) {
      if (FViewInfo->Themed) {
        if (S->GetTransparentBorder() && S->GetBorderStyle() == cbsNone) R = uxInflated(R, -2, -2);
      } else if (S->GetTransparentBorder()) {
        int W = uxGetContainerBorderWidth(FViewInfo->BorderStyle);
        R = uxInflated(R, W - 2, W - 2);
        uxShrinkRectByMissingEdges(R, W, S->GetEdges());
      }
    } else if (S->GetTransparentBorder()) {
      R = uxInflated(R, -2, -2);
    }
  }
  // A control too low for its insets would turn the rectangle upside down: a height of 2 with an
  // inset of 2 gives top 2 and bottom 0. Such a rectangle is collapsed to zero height.
  if (R.bottom < R.top) {
    R.top = 0;
    R.bottom = 0;
  }
}

// Recomputes the view info, then applies it: the inner control's bounds, its colour and font, the
// window region, and the repaint. The later steps read what CalculateViewInfo wrote, so it must
// come first. The result is true even when the refresh is skipped because it is locked or the
// control is going away.
bool TuxContainer::RefreshView(const TPoint& P, Byte, TShiftState Shift, bool IsMouseEvent) {
  if (FRefreshLocked || IsDestroying() || !FViewInfo) return true;
  // The mouse can make the control hot only with no button or modifier key held and with hot
  // tracking on in the active style.
  CalculateViewInfo(P, IsMouseEvent && Shift.Empty() && GetActiveStyle()->GetHotTrack());
  AlignInnerControl();
  AdjustInnerControl();
  UpdateWindowRegion();
  if (HandleAllocated()) {
    // The inner control is a window that paints its own area, so only the frame around it is
    // invalidated.
    if (FInnerControl)
      uxInvalidateRectFrame(Handle(), FViewInfo->Bounds,
                            TRect{FInnerControl->Left(), FInnerControl->Top(),
                                  FInnerControl->Left() + FInnerControl->Width(),
                                  FInnerControl->Top() + FInnerControl->Height()},
                            false);
    else
      Invalidate();
  }
  // The tracked area is given in screen coordinates. It lets the container learn that the mouse
  // has left even when no further mouse message reaches it, so the hot look does not stay behind.
  if ((FViewInfo->StateFlags & uxcsHot) && HandleAllocated()) {
    TRect B;
    GetInnerControlBounds(B);
    TPoint TL = ClientToScreen(TPoint{B.left, B.top}), BR = ClientToScreen(TPoint{B.right, B.bottom});
    BeginMouseTracking(this, TRect{TL.x, TL.y, BR.x, BR.y}, this);
  }
  return true;
}

// Refreshes from the cursor's real position, for changes that bring no mouse coordinates. It
// returns false without refreshing when there is no window, during destruction, or when called
// from within itself. With IsMouseEvent false the hot state is dropped until the next mouse event.
bool TuxContainer::RefreshMouseState(bool IsMouseEvent) {
  if (!HandleAllocated() || IsDestroying() || FRefreshingMouseState) return false;
  FRefreshingMouseState = true;
  bool Result = false;
  try {
    // A refresh that changes the control's size (an editor's automatic
    // height after a style change) runs again for the new size; a size that
    // keeps changing is not followed for ever.
    for (int Round = 0; Round < 3; ++Round) {
      FResizedWhileRefreshing = false;
      // When another window lies under the cursor the point stays at -1, -1, outside the control,
      // so a covered container does not become hot.
      TPoint P{-1, -1}, S;
      uxGetCursorPos(S);
      HWND Under = WindowFromPoint(POINT{S.x, S.y});
      if (Under == Handle() || IsChild(Handle(), Under)) P = ScreenToClient(S);
      Result = RefreshView(P, 0, uxGetCurrentShiftState(), IsMouseEvent);
      if (!FResizedWhileRefreshing || !HandleAllocated() || IsDestroying()) break;
    }
  } catch (...) {
    // A flag left set here would turn every later refresh away at the first test.
    FRefreshingMouseState = false;
    throw;
  }
  FRefreshingMouseState = false;
  return Result;
}

void TuxContainer::AlignInnerControl() {
  if (!FInnerControl || IsDestroying()) return;
  const TRect& C = FViewInfo->ClientRect;
  if (FInnerControl->BoundsRect() == C) return;
  // Moving the inner control can set off another refresh of the container; the lock makes
  // RefreshView return at once until the move is done.
  FRefreshLocked = true;
  try {
    FInnerControl->SetBounds(C.left, C.top, C.right - C.left, C.bottom - C.top);
  } catch (...) {
    FRefreshLocked = false;
    throw;
  }
  FRefreshLocked = false;
}

// Uses the fill colour just computed and the active style's font, so the inner control changes its
// look together with the container's state.
void TuxContainer::AdjustInnerControl() {
  if (!FInnerControl) return;
  FInnerControl->SetColor(FViewInfo->FillColor);
  FInnerControl->SetFont(GetActiveStyle()->GetVisibleFont());
}

// A container acting as an ordinary parent aligns its children normally. Otherwise internal
// controls and locked calls are ignored, and a windowed child that has a handle is not moved but
// clipped to the part of it that is visible.
void TuxContainer::AlignControls(TControl* AControl, TRect& Rect) {
  if (ActsAsParentContainer()) return TuxControl::AlignControls(AControl, Rect);
  if (FLockAlignControls > 0 || (AControl && IsInternalControl(AControl))) return;
  if (!AControl) TuxControl::AlignControls(AControl, Rect);
  if (FIsCreating) return;
  auto* W = dynamic_cast<TWinControl*>(AControl);
  if (!W || !W->HandleAllocated()) return;
  TuxControlVisibleArea A;
  GetInnerControlVisibleArea(Rect, W, A);
  // Setting a window region again would cause needless repainting, so an unchanged area ends here.
  if (A == FInnerControlVisibleArea) return;
  uxSetControlWindowRegion(W, A);
  FInnerControlVisibleArea = A;
}

// Intersects the control with R and expresses the result in the control's own coordinates. A
// control at 10, 5 to 60, 25 within 0, 0 to 50, 30 keeps 0, 0, 40, 20 and is not whole. Without an
// overlap the rectangle becomes all zeros.
void TuxContainer::GetInnerControlVisibleArea(const TRect& R, TWinControl* Control, TuxControlVisibleArea& Area) {
  TRect B = Control->BoundsRect();
  TRect I{std::max(B.left, R.left), std::max(B.top, R.top), std::min(B.right, R.right), std::min(B.bottom, R.bottom)};
  Area.IsEmpty = false;
  Area.WholeControl = I == B;
  Area.Rect = TRect{I.left - B.left, I.top - B.top, I.right - B.left, I.bottom - B.top};
  if (RectIsEmpty(Area.Rect)) Area.Rect = TRect{0, 0, 0, 0};
}

// Goes in to the content and back out by the border alone, which leaves the shadow outside the
// result. For 100 by 20 with a border of 1, all edges and a shadow, the content 1, 1, 96, 16
// becomes 0, 0, 97, 17.
void TuxContainer::GetRegionBounds(TRect& R) {
  TRect W;
  GetBorderWidths(W);
  R = TRect{FViewInfo->Bounds.left + W.left, FViewInfo->Bounds.top + W.top, FViewInfo->Bounds.right - W.right,
            FViewInfo->Bounds.bottom - W.bottom};
  int BW = uxGetContainerBorderWidth(FViewInfo->GetBorderStyle());
  R = uxInflated(R, BW, BW);
  uxShrinkRectByMissingEdges(R, BW, GetActiveStyle()->GetEdges());
}

bool TuxContainer::UsesOwnBorderRegion() { return !(FViewInfo->Themed && FViewInfo->BorderStyle != cbsNone); }

void TuxContainer::UpdateWindowRegion() {
  if (!HandleAllocated()) return;
  TRect R;
  GetRegionBounds(R);
  uxSetWindowRegion(Handle(), R, !UsesOwnBorderRegion(), TRect{}, FViewInfo->ShowShadow);
}

void TuxContainer::ClipCanvasToRegion() {
  TRect R;
  GetRegionBounds(R);
  HRGN H = uxCreateContainerRegion(R, false, TRect{}, FViewInfo->ShowShadow);
  Canvas()->SetClipRegion(TuxRegion::CreateFromHandle(H), rcoIntersect);
}

void TuxContainer::Paint() {
  if (!Canvas()->RectVisible(FViewInfo->Bounds)) return;
  // In a paint copy the control is drawn on another canvas, where its window region has no effect,
  // so the same shape is applied as a clip.
  if (ControlState().Contains(csPaintCopy)) ClipCanvasToRegion();
  FViewInfo->Paint(Canvas());
}

// Carries the style over to the control. FInternalSetting marks the colour and font set here as
// coming from the style; without it ColorChanged and CMFontChanged would write them straight back.
// The flag is also cleared when an exception passes through.
void TuxContainer::ContainerStyleChanged(TObject*) {
  if (FIsCreating || IsLoading() || !FStyles) return;
  RefreshMouseState(false);
  FInternalSetting = true;
  try {
    // A control that follows its parent's colour keeps it unless the style has a colour of its
    // own.
    if (!ParentColor() || Style()->IsValueAssigned(csvColor)) SetColor(Style()->GetColor());
    // The copy alone does not end the font's following of the parent.
    bool KeepParentFont = ParentFont() && !Style()->IsValueAssigned(csvFont);
    if (Style()->GetFont()) TuxControl::SetFont(Style()->GetFont());
    // An assigned font ends the following of the parent; otherwise the following is restored if
    // SetFont has switched it off.
    if (Style()->IsValueAssigned(csvFont))
      SetParentFont(false);
    else if (KeepParentFont && !ParentFont())
      SetParentFont(true);
  } catch (...) {
    FInternalSetting = false;
    throw;
  }
  FInternalSetting = false;
}

// A colour set from outside goes into the base style and nothing else happens here. A colour
// coming from the style, or set during construction, takes the second path and is applied and
// shown.
void TuxContainer::ColorChanged() {
  if (!FInternalSetting && FStyles && !FIsCreating) {
    Style()->SetColor(Color());
    return;
  }
  TuxControl::ColorChanged();
  RefreshMouseState(false);
}

void TuxContainer::CMFontChanged(TMessage& M) {
  if (!FInternalSetting && FStyles && !FIsCreating) {
    bool WasAssigned = Style()->AssignedValues() & uxStyleValue(csvFont);
    Style()->SetFont(Font());
    // Only the mark goes: the font just copied must not be replaced by the
    // controller's or a default one, as a change of the assigned set would.
    if (!WasAssigned) Style()->FAssignedValues &= ~uxStyleValue(csvFont);
    return;
  }
  TuxControl::Dispatch(M);
  // A new font can change the inner control's size and its scroll range, so bounds and bars are
  // brought up to date before the refresh.
  AlignInnerControl();
  UpdateScrollBars(false);
  RefreshMouseState(false);
}

// Taking over the parent's colour runs through ColorChanged, which can leave the style's colour
// marked as assigned. The mark survives only if it was there before and the control does not
// follow its parent.
void TuxContainer::CMParentColorChanged(TMessage& M) {
  bool WasAssigned = Style()->AssignedValues() & uxStyleValue(csvColor);
  TuxControl::Dispatch(M);
  if (!WasAssigned || ParentColor())
    Style()->SetAssignedValues(Style()->AssignedValues() & ~uxStyleValue(csvColor));
  if (Style()->GetColor() != Color()) ContainerStyleChanged(Style());
  if (IsTransparentBackground() && !ParentColor()) Invalidate();
}

void TuxContainer::CMParentFontChanged(TMessage& M) {
  bool WasAssigned = Style()->AssignedValues() & uxStyleValue(csvFont);
  // The old value is saved and put back, on an exception as well, so a nested font message does
  // not end the outer one's state early.
  const bool Was = FTakingParentFont;
  FTakingParentFont = ParentFont();
  try {
    TuxControl::Dispatch(M);
  } catch (...) {
    FTakingParentFont = Was;
    throw;
  }
  FTakingParentFont = Was;
  if (!ParentFont()) Style()->ControllerChanged();
  if (!WasAssigned || ParentFont()) Style()->SetAssignedValues(Style()->AssignedValues() & ~uxStyleValue(csvFont));
}

void TuxContainer::CursorChanged() {
  TuxControl::CursorChanged();
  if (FInnerControl) FInnerControl->SetCursor(Cursor());
}

void TuxContainer::FocusChanged() {
  TuxControl::FocusChanged();
  RefreshMouseState(false);
}

// While the inner control has the focus the container must not take it away from its own editor.
bool TuxContainer::MayFocus() { return !(FInnerControl && FInnerControl->HandleAllocated() && FInnerControl->Focused()); }

bool TuxContainer::CanFocusOnClick() {
  return TuxControl::CanFocusOnClick() && !FInnerControlMouseDown &&
         !(FInnerControl && FInnerControl->HandleAllocated() && FInnerControl->Focused());
}

// The container and its inner control count as one: focus in either makes this true. It is false
// in the designer and while the window is being destroyed.
bool TuxContainer::Focused() {
  if (IsDesigning() || !HandleAllocated() || ControlState().Contains(csDestroyingHandle)) return false;
  if (TWinControl::Focused()) return true;
  return FInnerControl && FInnerControl->HandleAllocated() && FInnerControl->Focused();
}

void TuxContainer::SetFocus() {
  if (IsDesigning() || IsContainerFocused()) return;
  TuxControl::SetFocus();
  // Focus is passed on only if it really arrived at this window, as the inherited call may have
  // moved it elsewhere. The form is then told that the inner control is its active one.
  if (HandleAllocated() && GetFocus() == Handle() && FInnerControl && FInnerControl->HandleAllocated()) {
    FocusInnerControl();
    if (TCustomForm* F = GetParentForm(this)) F->FocusControl(FInnerControl);
  }
}

void TuxContainer::FocusInnerControl() {
  if (FInnerControl && FInnerControl->CanFocus()) FInnerControl->SetFocus();
}

// The inner control covers the client area and receives the mouse there, so drag settings have to
// reach it too.
void TuxContainer::SetDragKind(TDragKind Value) {
  TuxControl::SetDragKind(Value);
  if (FInnerControl) FInnerControl->SetDragKind(Value);
}

void TuxContainer::SetDragMode(TDragMode Value) {
  TuxControl::SetDragMode(Value);
  if (FInnerControl) FInnerControl->SetDragMode(Value);
}

TDragImageList* TuxContainer::GetDragImages() {
  return FInnerControl ? FInnerControl->GetDragImages() : TuxControl::GetDragImages();
}

void TuxContainer::GetTabOrderList(std::vector<TWinControl*>& List) {
  TWinControl::GetTabOrderList(List);
  if (ActsAsParentContainer()) return;
  TCustomForm* F = GetParentForm(this);
  if (!F || !FInnerControl || F->ActiveControl() != FInnerControl) return;
  for (TWinControl*& C : List)
    if (C == this) C = FInnerControl;
}

// While the inner control is the form's active control it takes this
// container's place in the tab order list, so the search starts from it.
void TuxContainer::SelectNextFromHere(bool GoForward) {
  TCustomForm* F = GetParentForm(this);
  if (!F) return;
  std::vector<TWinControl*> List;
  F->GetTabOrderList(List);
  TWinControl* From = this;
  if (FInnerControl && std::find(List.begin(), List.end(), From) == List.end()) From = FInnerControl;
  F->SelectNext(From, GoForward, true);
}

// WParam is the window losing the focus. Focus coming back from the inner control is swallowed,
// since it never left the container as a whole; from elsewhere it is handled and then handed to
// the inner control.
void TuxContainer::WMSetFocus(TMessage& M) {
  if (!Visible()) return;
  HWND From = reinterpret_cast<HWND>(M.WParam);
  if (FInnerControl && FInnerControl->HandleAllocated() && From == FInnerControl->Handle()) {
    M.Result = 0;
    return;
  }
  TuxControl::Dispatch(M);
  if (FInnerControl && FInnerControl->HandleAllocated() && FInnerControl->CanFocus()) FInnerControl->SetFocus();
}

// The counterpart of WMSetFocus: here WParam is the window gaining the focus, and a move into the
// inner control is not treated as leaving.
void TuxContainer::WMKillFocus(TMessage& M) {
  HWND To = reinterpret_cast<HWND>(M.WParam);
  if (FInnerControl && FInnerControl->HandleAllocated() && To == FInnerControl->Handle()) {
    M.Result = 0;
    return;
  }
  TuxControl::Dispatch(M);
}

void TuxContainer::WMWindowPosChanging(TMessage& M) {
  if (IsDestroying()) {
    M.Result = 0;
    return;
  }
  TuxControl::Dispatch(M);
  if (HandleAllocated() && GetFocus() == Handle() && FInnerControl && FInnerControl->HandleAllocated() &&
      FInnerControl->CanFocus())
    if (TCustomForm* F = GetParentForm(this)) F->FocusControl(FInnerControl);
}

// A transparent container shows what lies behind it, which differs after a move.
void TuxContainer::WMWindowPosChanged(TMessage& M) {
  TuxControl::Dispatch(M);
  if (IsTransparentBackground()) RefreshMouseState(false);
}

void TuxContainer::CMCtl3DChanged(TMessage& M) {
  TuxControl::Dispatch(M);
  RefreshMouseState(false);
}

void TuxContainer::CMSysColorChange(TMessage& M) {
  TuxControl::Dispatch(M);
  RefreshMouseState(false);
}

void TuxContainer::CMEnabledChanged(TMessage& M) {
  TuxControl::Dispatch(M);
  EnabledChanged();
}

void TuxContainer::EnabledChanged() {
  if (HasScrollBars()) {
    if (HScrollBar()) HScrollBar()->SetEnabled(Enabled());
    if (VScrollBar()) VScrollBar()->SetEnabled(Enabled());
  }
  RefreshMouseState(false);
}

void TuxContainer::Resize() {
  TuxControl::Resize();
  if (FIsCreating) return;
  if (FRefreshingMouseState)
    FResizedWhileRefreshing = true;  // the running refresh is for the old size
  else
    RefreshMouseState(false);
}

// RefreshMouseState does nothing without a window, so the first refresh that can take effect is
// this one.
void TuxContainer::CreateHandle() {
  TuxControl::CreateHandle();
  RefreshMouseState(false);
}

void TuxContainer::CreateParams(TCreateParams& Params) {
  TuxControl::CreateParams(Params);
  // With these class styles Windows would invalidate the whole client area on each size change;
  // the refresh from Resize already invalidates what is needed.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TuxContainer::CreateWindowHandle(const TCreateParams& Params) {
  TCreateParams P = Params;
  TuxControl::CreateWindowHandle(P);
}

void TuxContainer::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case CN_KEYDOWN:
    case CN_KEYUP:
    case CN_CHAR:
      // The container can hold the focus for a moment itself; keys that arrive then are sent to
      // the inner control, and its answer becomes the result.
      if (FInnerControl && FInnerControl->HandleAllocated()) {
        Message.Result = SendMessageA(FInnerControl->Handle(), Message.Msg, Message.WParam, Message.LParam);
        return;
      }
      break;
    case WM_SETFOCUS:
      if (!Visible()) return;
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // With automatic dragging the press starts a drag and gets no ordinary click handling.
      if (DragMode() == dmAutomatic && !IsDesigning()) {
        BeginDrag(true);
        return;
      }
      break;
  }
  TuxControl::WndProc(Message);
}

// Looks for a pop-up menu shortcut on the container and then up through its parents, stopping at
// the first that is not a TuxControl. On a match the key is marked as handled and true is
// returned.
bool TuxContainer::InnerControlMessage(TMessage& Message) {
  if (Message.Msg == CN_KEYDOWN || Message.Msg == CN_SYSKEYDOWN) {
    TWMKey& K = reinterpret_cast<TWMKey&>(Message);
    for (TWinControl* C = this; C; C = C->Parent()) {
      auto* X = dynamic_cast<TuxControl*>(C);
      if (!X) break;
      if (X->PopupMenu() && ::IsPopupMenuShortCut(X->PopupMenu(), K)) {
        Message.Result = 1;
        return true;
      }
    }
  }
  return false;
}

void TuxContainer::KeyDown(Word& Key, TShiftState Shift) {
  TuxControl::KeyDown(Key, Shift);
  if (Key == VK_TAB && !Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl) && Focused() && !WantsTabKey()) {
    Key = 0;
    SelectNextFromHere(!Shift.Contains(ssShift));
    // If the search found no other control, the focus may have stayed on the container's own
    // window; it goes back to the inner control so that typing still works.
    if (HandleAllocated() && GetFocus() == Handle()) FocusInnerControl();
  }
}

// Tab in the inner control moves on from the container, as Tab in the
// container itself does.
void TuxContainer::CMChildKey(TMessage& M) {
  TShiftState Shift = uxGetCurrentShiftState();
  if (M.WParam == VK_TAB && FInnerControl && reinterpret_cast<TControl*>(M.LParam) == FInnerControl &&
      !Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl) && !WantsTabKey()) {
    SelectNextFromHere(!Shift.Contains(ssShift));
    M.Result = 1;
    return;
  }
  TuxControl::Dispatch(M);
}

// Refreshes with the message's own point. While a button is held Shift is not empty, so the hot
// state is off until a later mouse event comes without one.
void TuxContainer::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TuxControl::MouseDown(Button, Shift, X, Y);
  RefreshView(TPoint{X, Y}, uxTranslateMouseButton(Button), Shift, true);
}

void TuxContainer::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TuxControl::MouseUp(Button, Shift, X, Y);
  RefreshView(TPoint{X, Y}, uxTranslateMouseButton(Button), Shift, true);
}

void TuxContainer::MouseMove(TShiftState Shift, int X, int Y) {
  TuxControl::MouseMove(Shift, X, Y);
  RefreshView(TPoint{X, Y}, 0, Shift, true);
}

void TuxContainer::MouseEnter(TControl* Control) {
  TuxControl::MouseEnter(Control);
  RefreshMouseState(true);
}

void TuxContainer::MouseLeave(TControl* Control) {
  TuxControl::MouseLeave(Control);
  RefreshMouseState(true);
  // The refresh above may have started tracking again if the cursor was still inside, so tracking
  // is ended after it.
  EndMouseTracking(this);
}

void TuxContainer::TrackingMouseLeave() {
  MouseLeave(nullptr);
  EndMouseTracking(this);
}

// Setting Handled without the inherited call suppresses the menu. The point -1, -1 means the menu
// was asked for from the keyboard, so no position is tested.
void TuxContainer::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (FPopupMenuLockCount > 0) {
    Handled = true;
    return;
  }
  if ((MousePos.x == -1 && MousePos.y == -1) || CanShowPopupMenuAt(MousePos))
    TuxControl::DoContextPopup(MousePos, Handled);
  else
    Handled = true;
}

// Over the frame outside ClientRect the arrow is shown, not the editor's cursor, and Result 1
// stops further cursor handling.
void TuxContainer::WMSetCursor(TWMSetCursor& M) {
  if (M.CursorWnd() == Handle() && M.HitTest() == HTCLIENT && FInnerControl) {
    TPoint S;
    uxGetCursorPos(S);
    if (!PtIn(FViewInfo->ClientRect, ScreenToClient(S))) {
      ::SetCursor(LoadCursorA(nullptr, IDC_ARROW));
      M.Result = 1;
      return;
    }
  }
  TuxControl::Dispatch(M);
}

// ---- own scroll bars over the inner control ----

void TuxContainer::PostUpdateScrollBars() {
  if (FInnerControl && HandleAllocated() && !IsDestroying()) PostMessageA(Handle(), UXM_UPDATESCROLLBARS, 0, 0);
}

bool TuxContainer::GetInnerScrollBarInfo(SCROLLBARINFO& Info, TScrollBarKind Kind) {
  if (!FInnerControl || !FInnerControl->HandleAllocated() || !HandleAllocated() || !Parent()) return false;
  return uxGetScrollBarInfo(FInnerControl->Handle(), Kind == sbHorizontal ? OBJID_HSCROLL : OBJID_VSCROLL, Info);
}

bool TuxContainer::IsScrollBarInfoVisible(const SCROLLBARINFO& Info) {
  return !(Info.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN));
}

// Decides whether the bar is enabled; whether it is shown follows from IsScrollBarInfoVisible.
bool TuxContainer::CanShowScrollBar(TuxScrollBar* ScrollBar, const SCROLLBARINFO& Info) {
  return ScrollBar->Parent() && ScrollBar->Parent()->Enabled() && !(Info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE);
}

// Converts the native bar's screen rectangle. In a 120 by 60 container at screen 100, 100, a bar
// from 203, 101 to 219, 159 gives 103, 1, 16, 58. A bar that reaches outside the container yields
// zeros and false.
bool TuxContainer::GetScrollBarClientRect(const SCROLLBARINFO& Info, TRect& R) {
  TPoint TL = ScreenToClient(TPoint{Info.rcScrollBar.left, Info.rcScrollBar.top});
  TPoint BR = ScreenToClient(TPoint{Info.rcScrollBar.right, Info.rcScrollBar.bottom});
  if (TL.x < 0 || TL.y < 0 || BR.x > Width() || BR.y > Height()) {
    R = TRect{0, 0, 0, 0};
    return false;
  }
  R = TRect{TL.x, TL.y, BR.x - TL.x, BR.y - TL.y};  // left, top, width, height
  return true;
}

// The container's bar lies over the inner control's native one, so it is brought to the front
// before it appears.
void TuxContainer::SetScrollBarVisible(TuxScrollBar* ScrollBar, bool Visible) {
  if (Visible) {
    ScrollBar->SetCtl3D(false);
    ScrollBar->BringToFront();
  }
  ScrollBar->SetVisible(Visible);
}

void TuxContainer::UpdateScrollBarBounds(TuxScrollBar* ScrollBar) {
  SCROLLBARINFO Info{};
  if (GetInnerScrollBarInfo(Info, ScrollBar->Kind()) && IsScrollBarInfoVisible(Info)) {
    ScrollBar->SetEnabled(CanShowScrollBar(ScrollBar, Info));
    TRect R;
    GetScrollBarClientRect(Info, R);
    ScrollBar->SetBounds(R.left, R.top, R.right, R.bottom);
    SetScrollBarVisible(ScrollBar, true);
  } else {
    SetScrollBarVisible(ScrollBar, false);
  }
}

// Copies place, range and position from the inner control's native bars to the container's own.
// FScrollBarsCalculating turns away calls made from within the update. With JustHide the bounds
// and visibility are left alone, and only bars already visible get new values.
void TuxContainer::UpdateScrollBars(bool JustHide) {
  if (!FInnerControl || IsDestroying() || !HasScrollBars() || !uxIsScrollBarInfoAvailable() || FScrollBarsCalculating)
    return;
  FScrollBarsCalculating = true;
  try {
    for (TuxScrollBar* Bar : {static_cast<TuxScrollBar*>(HScrollBar()), static_cast<TuxScrollBar*>(VScrollBar())}) {
      if (!Bar) continue;
      if (!JustHide) UpdateScrollBarBounds(Bar);
      if (Bar->Visible() && FInnerControl->HandleAllocated()) {
        SCROLLINFO SI{};
        SI.cbSize = sizeof(SI);
        SI.fMask = SIF_ALL;
        GetScrollInfo(FInnerControl->Handle(), Bar->Kind() == sbHorizontal ? SB_HORZ : SB_VERT, &SI);
        // The page is kept between 0 and the maximum: a page of 10 with a maximum of 4 becomes 4,
        // and a negative maximum gives 0.
        int Page = std::min<int>(SI.nPage, SI.nMax);
        Bar->SetScrollParams(SI.nMin, SI.nMax, SI.nPos, std::max(Page, 0), true);
      }
    }
  } catch (...) {
    FScrollBarsCalculating = false;
    throw;
  }
  FScrollBarsCalculating = false;
}
