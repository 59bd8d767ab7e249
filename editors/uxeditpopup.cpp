/*
 * Lays out, paints and runs the window an editor drops down: frame, shadow, a system panel with
 * size grip and close button, and sizing by mouse. The view info turns bounds and style flags into
 * rectangles that painting, minimum size and hit tests read, so CalculateViewInfo has to run again
 * after a change of bounds, grip corner or button state. CalculateSize starts from a bottom-right
 * grip; CalculatePosition needs the resulting size and then picks the real corner. A drag runs
 * from MouseDown through SizingMove to EndSizing and keeps its state in the file-wide Sizing
 * record.
 */
#include "editors/uxeditpopup.h"

#include <algorithm>

#include "framework/uxpainters.h"
#include "framework/uxthemes.h"
#include "platform/win/system.h"

namespace {

constexpr int ShadowSize = 3;
// Visual-style parts and the close button's theme state of each button state.
constexpr int WP_CLOSEBUTTON = 18, SBP_SIZEBOX = 10, SZB_RIGHTALIGN = 1;

// Right and bottom are exclusive, so an empty rectangle contains no point; hit tests on a grip or
// button that is not shown rely on this.
bool PtIn(const TRect& R, int X, int Y) { return X >= R.left && X < R.right && Y >= R.top && Y < R.bottom; }
int RW(const TRect& R) { return R.right - R.left; }
int RH(const TRect& R) { return R.bottom - R.top; }

// The sizing state: only one pop-up is sized at a time.
struct TSizing {
  TuxCustomEditPopupWindow* Popup = nullptr;  // sizing in progress when set
  bool CursorShown = false;
  // -1 moves the left or top edge, 1 the right or bottom edge, 0 leaves that axis alone.
  int HDir = 0, VDir = 0;
  TPoint Grab{};         // distance from the grab point to the dragged edges
  bool ByGrip = false;   // started on the size grip
  TRect Last{};          // the last rubber-band rectangle (screen)
  // Kept apart from Last, because Last can change without a redraw and erasing must hit exactly
  // the pixels that were drawn.
  TRect Drawn{};         // the rubber band on the screen now (empty: none)
} Sizing;

// n nested inverted focus rectangles on the screen: drawing the same frame
// again erases it.
void DrawRubberBand(const TRect& R, int N) {
  HDC DC = GetDC(nullptr);
  TRect F = R;
  // Stops early when the rectangle has shrunk to nothing. R and N must be the same for drawing and
  // erasing, or some of the frames stay on the screen.
  for (int I = 0; I < N && RW(F) > 0 && RH(F) > 0; ++I) {
    RECT X = F;
    DrawFocusRect(DC, &X);
    F = uxInflated(F, -1, -1);
  }
  ReleaseDC(nullptr, DC);
}

// A failed query gives a zero size, so callers that take a maximum keep their own value.
TSize ThemePartSize(TkxThemeClassKind Kind, int Part, int State) {
  SIZE S{0, 0};
  if (GetThemePartSize(kxOpenThemeOfKind(Kind), nullptr, Part, State, 1, S) != 0) return TSize{0, 0};
  return TSize{S.cx, S.cy};
}

}  // namespace

// Indexed by the style's numeric value, so the table must follow the order of the enumeration.
// Each width must equal the amount by which DrawBorder shrinks its rectangle, else the client area
// and the painted frame drift apart.
int uxEditPopupFrameWidth(TuxEditPopupBorderStyle Style, bool NativeStyle) {
  static const int W[] = {0, 1, 4, 2};
  return NativeStyle ? 1 : W[Style];
}

int uxEditPopupClientEdgeWidth(TuxEditPopupBorderStyle Style, bool NativeStyle) {
  static const int W[] = {0, 2, 2, 1};
  return NativeStyle ? 2 : W[Style];
}

// ---- view info ----

bool TuxCustomEditPopupWindowViewInfo::IsCloseButtonThemed() { return uxIsNativeThemeAvailable(NativeStyle, tckWindow); }

// The taller of a horizontal scroll bar and a caption button, raised to the themed close button
// and size box only for a native system panel. The grip and close button sizes derive from this
// value and not from the panel height, which MinSysPanelHeight may enlarge.
int TuxCustomEditPopupWindowViewInfo::BasePanelHeight() {
  int H = std::max(GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CYSIZE));
  if (SysPanelStyle && NativeStyle) {
    if (uxIsNativeThemeAvailable(true, tckWindow)) H = std::max<int>(H, ThemePartSize(tckWindow, WP_CLOSEBUTTON, 1).cy);
    if (uxIsNativeThemeAvailable(true, tckScrollBar))
      H = std::max<int>(H, ThemePartSize(tckScrollBar, SBP_SIZEBOX, SZB_RIGHTALIGN).cy);
  }
  return H;
}

int TuxCustomEditPopupWindowViewInfo::GetSysPanelHeight() {
  int H = BasePanelHeight();
  return MinSysPanelHeight > H ? MinSysPanelHeight : H;
}

// R receives four margins, not a rectangle. With a frame of 4, a client edge of 2 and a shadow
// they are 6, 6, 9, 9, before the panel is added on the grip's side. It also stores SysPanelHeight
// and SizingOffset, which the placing of the close button and the hit test use later.
void TuxCustomEditPopupWindowViewInfo::CalculateClientOffsets(TRect& R) {
  int W = FrameWidth() + ClientEdgeWidth();
  R = TRect{W, W, W, W};
  if (Shadow) {
    R.right += ShadowSize;
    R.bottom += ShadowSize;
  }
  if (SysPanelStyle) {
    SysPanelHeight = GetSysPanelHeight();
    (uxIsTopGripCorner(SizeGripCorner) ? R.top : R.bottom) += SysPanelExtent();
  } else {
    SysPanelHeight = 0;
  }
  SizingOffset = std::max(GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CYSIZE));
}

void TuxCustomEditPopupWindowViewInfo::Calculate() {
  TRect O;
  CalculateClientOffsets(O);
  TRect B{0, 0, RW(Bounds), RH(Bounds)};
  ClientRect = TRect{B.left + O.left, B.top + O.top, B.right - O.right, B.bottom - O.bottom};
  // With a system panel only the frame is taken off, so the panel with its grip lies inside the
  // region; without one the client edge counts as border too.
  int S = FrameWidth() + (SysPanelStyle ? 0 : ClientEdgeWidth());
  SizingRegionBounds = uxInflated(B, -S, -S);
  if (Shadow) {
    SizingRegionBounds.right -= ShadowSize;
    SizingRegionBounds.bottom -= ShadowSize;
  }
  bool Themed = IsCloseButtonThemed();
  // The button state's number goes to the theme functions unchanged as the part's state, so the
  // values of TuxButtonState matter here. As it is copied, a new CloseButtonState shows in a
  // themed button only after another Calculate.
  CloseButtonNativeState = SysPanelStyle && Themed ? int(CloseButtonState) : 0;
  // Emptied first, because an empty rectangle is how painting and hit tests know that a part is
  // absent.
  SizeGripRect = SizeGripSizingRect = CloseButtonRect = TRect{};
  if (!SysPanelStyle) return;
  const TRect& G = SizingRegionBounds;
  bool Left = uxIsLeftGripCorner(SizeGripCorner), Top = uxIsTopGripCorner(SizeGripCorner);
  int Base = BasePanelHeight();
  if (Sizeable) {
    // The square that takes the mouse is larger than the one painted: with a base of 20 it is 18
    // wide, and the painted grip is 16, set in by 2 from the two outer edges. A themed size box
    // can widen both.
    int Side = Base - 2;
    if (uxIsNativeThemeAvailable(NativeStyle, tckScrollBar))
      Side = std::max<int>(Side, ThemePartSize(tckScrollBar, SBP_SIZEBOX, SZB_RIGHTALIGN).cx + 2);
    TRect Q;
    Q.left = Left ? G.left : G.right - Side;
    Q.top = Top ? G.top : G.bottom - Side;
    Q.right = Q.left + Side;
    Q.bottom = Q.top + Side;
    SizeGripSizingRect = Q;
    (Left ? Q.left : Q.right) += Left ? 2 : -2;
    (Top ? Q.top : Q.bottom) += Top ? 2 : -2;
    SizeGripRect = Q;
  }
  if (!CloseButton) return;
  // The close button sits at the opposite end of the panel from the grip. Unthemed with a base of
  // 20 it is 16 square, 3 pixels in from the side.
  TSize Size{Base - 4, Base - 4};
  if (Themed) Size = ThemePartSize(tckWindow, WP_CLOSEBUTTON, 1);
  TRect C;
  if (!Left) {
    C.left = G.left + (Themed ? 0 : 2) + 1;
    C.right = C.left + Size.cx;
  } else {
    C.right = G.right - (Themed ? 0 : 2) - 1;
    C.left = C.right - Size.cx;
  }
  TRect Panel = G;
  if (Top)
    Panel.bottom = Panel.top + SysPanelHeight;
  else
    Panel.top = Panel.bottom - SysPanelHeight;
  // A themed button is centred in the panel's height; the other one keeps 2 pixels from the
  // panel's outer edge, however tall the panel is.
  if (Themed)
    C.top = Panel.top + (RH(Panel) - Size.cy) / 2;
  else
    C.top = Top ? Panel.top + 2 : Panel.bottom - 2 - Size.cy;
  C.bottom = C.top + Size.cy;
  CloseButtonRect = C;
}

// X and Y are window coordinates. Inside the sizing region only the grip square counts, and it
// sizes both axes. On the border around it an axis is set when the point is within SizingOffset of
// the grip corner's side: for a right-hand grip, width 200 and offset 17, from X = 183 on.
// Elsewhere on the border the result is true with both directions 0, which SetSizingCursor shows
// as the default cursor.
bool TuxCustomEditPopupWindowViewInfo::GetSizingDirection(int X, int Y, int& HDir, int& VDir) {
  HDir = VDir = 0;
  TRect B{0, 0, RW(Bounds), RH(Bounds)};
  if (!Sizeable || !PtIn(B, X, Y)) return false;
  bool Left = uxIsLeftGripCorner(SizeGripCorner), Top = uxIsTopGripCorner(SizeGripCorner);
  if (PtIn(SizingRegionBounds, X, Y)) {
    if (!PtIn(SizeGripSizingRect, X, Y)) return false;
    HDir = Left ? -1 : 1;
    VDir = Top ? -1 : 1;
    return true;
  }
  if (Left && X < B.left + SizingOffset) HDir = -1;
  if (!Left && X >= B.right - SizingOffset) HDir = 1;
  if (Top && Y < B.top + SizingOffset) VDir = -1;
  if (!Top && Y >= B.bottom - SizingOffset) VDir = 1;
  return true;
}

// Shrinks R past what it drew: 1 for native or single, 0 for default, 4 for the 3D frame, 2
// otherwise. InternalPaint places the client edge and the panel by the R it gets back.
void TuxCustomEditPopupWindowViewInfo::DrawBorder(TuxCanvas* Canvas, TRect& R) {
  if (NativeStyle || BorderStyle == epbsSingle) {
    Canvas->FrameRect(R, clBtnText);
    R = uxInflated(R, -1, -1);
    return;
  }
  if (BorderStyle == epbsDefault) return;
  Canvas->DrawEdge(R, false, true);
  R = uxInflated(R, -1, -1);
  Canvas->DrawEdge(R, false, false);
  R = uxInflated(R, -1, -1);
  if (BorderStyle != epbsFrame3D) return;
  Canvas->FrameRect(R, ClientEdge ? clInactiveBorder : clBtnFace);
  R = uxInflated(R, -1, -1);
  if (ClientEdge)
    Canvas->FrameRect(R, clBtnFace);
  else
    Canvas->DrawEdge(R, true, true);
  R = uxInflated(R, -1, -1);
}

void TuxCustomEditPopupWindowViewInfo::InternalPaint(TuxCanvas* Canvas) {
  TRect R{0, 0, RW(Bounds), RH(Bounds)};
  if (Shadow) {
    R.right -= ShadowSize;
    R.bottom -= ShadowSize;
    uxPaintContainerShadow(Canvas, R);
  }
  DrawBorder(Canvas, R);
  bool Top = uxIsTopGripCorner(SizeGripCorner);
  if (SysPanelStyle && (BorderStyle == epbsSingle || (CloseButton && IsCloseButtonThemed()))) {
    // A one-pixel line between panel and content, on the row just outside the client edge: above
    // it for a panel at the top, below it for one at the bottom.
    TRect C = ClientRect;
    if (ClientEdge) C = uxInflated(C, ClientEdgeWidth(), ClientEdgeWidth());
    int Y = Top ? C.top - 1 : C.bottom;
    Canvas->FillRect(TRect{C.left, Y, C.right, Y + 1}, clBtnText);
  }
  if (ClientEdge) {
    TRect E = R;
    // The edge surrounds the content only, so its rectangle gives up the panel's share on the
    // grip's side.
    if (SysPanelStyle) (Top ? E.top : E.bottom) += Top ? SysPanelExtent() : -SysPanelExtent();
    Canvas->DrawEdge(E, true, true);
    if (!(BorderStyle == epbsFlat && !NativeStyle)) Canvas->DrawEdge(uxInflated(E, -1, -1), true, false);
  }
  if (SysPanelStyle) {
    if (Sizeable && !uxIsRectEmpty(SizeGripRect)) {
      DrawSizeGrip(Canvas);
      // The grip and the close button are painted first and then cut out of the clip region, so
      // the background fills below cannot cover them.
      Canvas->ExcludeClipRect(SizeGripRect);
    }
    if (!uxIsRectEmpty(CloseButtonRect)) {
      DrawCloseButton(Canvas);
      Canvas->ExcludeClipRect(CloseButtonRect);
    }
  }
  Canvas->FillRect(ClientRect, clBtnFace);
  if (SysPanelStyle) {
    TRect P = R;
    if (Top)
      P.bottom = P.top + SysPanelHeight;
    else
      P.top = P.bottom - SysPanelHeight;
    Canvas->FillRect(P, clBtnFace);
  }
}

// The grip is drawn for the bottom-right corner into a bitmap and copied
// mirrored for the other corners.
void TuxCustomEditPopupWindowViewInfo::DrawSizeGrip(TuxCanvas* Canvas) {
  int W = RW(SizeGripRect), H = RH(SizeGripRect);
  TBitmap B;
  B.SetWidth(W);
  B.SetHeight(H);
  TRect R{0, 0, W, H};
  // Pixels that the grip drawing leaves untouched must show the panel's colour, since the whole
  // bitmap is copied.
  B.Canvas()->Brush()->SetColor(clBtnFace);
  B.Canvas()->FillRect(R);
  RECT X = R;
  if (uxIsNativeThemeAvailable(NativeStyle, tckScrollBar))
    DrawThemeBackground(kxOpenThemeOfKind(tckScrollBar), B.Canvas()->Handle(), SBP_SIZEBOX, SZB_RIGHTALIGN, X);
  else
    DrawFrameControl(B.Canvas()->Handle(), &X, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  bool MirrorX = uxIsLeftGripCorner(SizeGripCorner), MirrorY = uxIsTopGripCorner(SizeGripCorner);
  if (!MirrorX && !MirrorY) {
    Canvas->Draw(SizeGripRect.left, SizeGripRect.top, &B);
    return;
  }
  // Each source pixel goes to its mirrored place: in a grip 16 wide, column 0 lands in column 15
  // when the corner is on the left.
  for (int Y = 0; Y < H; ++Y)
    for (int XX = 0; XX < W; ++XX)
      Canvas->SetPixel(SizeGripRect.left + (MirrorX ? W - 1 - XX : XX), SizeGripRect.top + (MirrorY ? H - 1 - Y : Y),
                       B.Canvas()->Pixels(XX, Y));
}

void TuxCustomEditPopupWindowViewInfo::DrawCloseButton(TuxCanvas* Canvas) {
  if (IsCloseButtonThemed()) {
    HTHEME T = kxOpenThemeOfKind(tckWindow);
    // A theme part with transparent pixels lets the old contents through, so the panel colour goes
    // under it first.
    if (IsThemeBackgroundPartiallyTransparent(T, WP_CLOSEBUTTON, CloseButtonNativeState))
      Canvas->FillRect(CloseButtonRect, clBtnFace);
    DrawThemeBackground(T, Canvas->Handle(), WP_CLOSEBUTTON, CloseButtonNativeState, CloseButtonRect);
    return;
  }
  uxLookAndFeelPainterOfKind(CloseButtonStyle)->DrawFilterCloseButton(Canvas, CloseButtonRect, CloseButtonState);
}

// ---- the pop-up window ----

TuxCustomEditPopupWindow::TuxCustomEditPopupWindow(TControl* AOwnerControl) : TuxCustomPopupWindow(AOwnerControl) {}

void TuxCustomEditPopupWindow::AfterConstruction() {
  TuxCustomPopupWindow::AfterConstruction();
  GetViewInfo()->CloseButtonState = uxbsNormal;
}

// Without this the shared Sizing record would keep a pointer to a destroyed window, and the rubber
// band would stay on the screen.
TuxCustomEditPopupWindow::~TuxCustomEditPopupWindow() {
  if (Sizing.Popup == this) EndSizing(false);
}

TuxContainerViewInfoClass TuxCustomEditPopupWindow::GetViewInfoClass() {
  return []() -> TuxContainerViewInfo* { return new TuxCustomEditPopupWindowViewInfo(); };
}

bool TuxCustomEditPopupWindow::IsSizing() const { return Sizing.Popup == this; }

// Each of these setters stores its value twice: the window's own methods read the F field, layout
// and painting read the view info. None of them lays anything out; that waits for the next
// CalculateViewInfo.
void TuxCustomEditPopupWindow::SetPopupBorderStyle(TuxEditPopupBorderStyle Value) {
  FBorderStyle = Value;
  GetViewInfo()->BorderStyle = Value;
}
void TuxCustomEditPopupWindow::SetClientEdge(bool Value) { FClientEdge = GetViewInfo()->ClientEdge = Value; }
void TuxCustomEditPopupWindow::SetCloseButton(bool Value) { FCloseButton = GetViewInfo()->CloseButton = Value; }
void TuxCustomEditPopupWindow::SetNativeStyle(bool Value) { FNativeStyle = GetViewInfo()->NativeStyle = Value; }
void TuxCustomEditPopupWindow::SetShadow(bool Value) { FShadow = GetViewInfo()->Shadow = Value; }
void TuxCustomEditPopupWindow::SetSizeable(bool Value) { FSizeable = GetViewInfo()->Sizeable = Value; }
void TuxCustomEditPopupWindow::SetSysPanelStyle(bool Value) { FSysPanelStyle = GetViewInfo()->SysPanelStyle = Value; }

bool TuxCustomEditPopupWindow::ShrinksToWorkArea() { return Editor() && Editor()->ShrinksPopupToWorkArea(); }

void TuxCustomEditPopupWindow::RefreshOwnerBounds() {
  if (IuxEditPopupOwner* E = Editor()) SetOwnerBounds(E->GetPopupOwnerBounds());
}

void TuxCustomEditPopupWindow::CalculateViewInfo() {
  TuxCustomEditPopupWindowViewInfo* V = GetViewInfo();
  V->Bounds = TRect{0, 0, Width(), Height()};
  V->Calculate();
  if (IuxEditPopupOwner* E = Editor()) V->CloseButtonStyle = E->GetPopupLookAndFeelKind();
}

void TuxCustomEditPopupWindow::AdjustClientRect(TRect& Rect) {
  TRect O;
  GetViewInfo()->GetClientOffsets(O);
  Rect = TRect{O.left, O.top, Width() - O.right, Height() - O.bottom};
}

// The margins plus, for a sizeable pop-up with a panel, room for the close button, the grip and a
// gap of 10. Before the rectangles exist their unthemed sizes are estimated: a base of 20 adds 16
// + 18 + 10 = 44 to the width.
void TuxCustomEditPopupWindow::GetMinSize(TSize& Size) {
  TuxCustomEditPopupWindowViewInfo* V = GetViewInfo();
  TRect O;
  V->GetClientOffsets(O);
  Size = TSize{O.left + O.right, O.top + O.bottom};
  if (FSizeable && FSysPanelStyle) {
    int Base = V->BasePanelHeight();
    int Close = FCloseButton ? (RW(V->CloseButtonRect) > 0 ? RW(V->CloseButtonRect) : Base - 4) : 0;
    int Grip = RW(V->SizeGripSizingRect) > 0 ? RW(V->SizeGripSizingRect) : Base - 2;
    Size.cx += Close + Grip + 10;
  }
}

void TuxCustomEditPopupWindow::CalculateSize() {
  TuxCustomEditPopupWindowViewInfo* V = GetViewInfo();
  // The side the pop-up opens to is not known yet, so the margins are taken for a panel at the
  // bottom until CalculatePosition decides.
  V->SizeGripCorner = sgcBottomRight;
  IuxEditPopupOwner* E = Editor();
  TRect Owner = E ? E->GetPopupOwnerBounds() : OwnerBounds();
  SetOwnerBounds(Owner);
  TRect O;
  V->GetClientOffsets(O);
  TSize Min;
  GetMinSize(Min);
  TSize Client = E ? E->GetPopupClientSize() : TSize{0, 0};
  int W, H;
  if (FAutoSize)
    W = O.left + O.right + Client.cx;
  else
    W = FPopupWidth ? FPopupWidth : RW(Owner);
  if (FSizeable && FMinWidth > 0) W = std::max(W, FMinWidth);
  if (FAutoSize)
    H = O.top + O.bottom + Client.cy;
  else
    H = FPopupHeight > 0 ? FPopupHeight : std::max<int>(FMinHeight, Min.cy);
  if (FSizeable && FMinHeight > 0) H = std::max(H, FMinHeight);
  SetWidth(std::max<int>(W, Min.cx));
  SetHeight(std::max<int>(H, Min.cy));
}

void TuxCustomEditPopupWindow::CalculatePosition(TPoint& P) {
  RefreshOwnerBounds();
  TuxCustomPopupWindow::CalculatePosition(P);
  TRect WA = uxGetDesktopWorkArea(P);
  TRect E;
  GetOwnerScreenBounds(E);
  int W = Width(), H = Height();
  // The grip belongs on the corner away from the editor, and that is read off the position the
  // base class chose. A pop-up of 150 by 80 at (50, 220) ends at 200 and 300; if the editor's
  // right is 200 and its top 300, the grip goes to the top left. Being pushed against the far edge
  // of the work area counts as well.
  bool Left = (P.x + W == E.right && P.x != WA.left) || P.x + W == E.left || (P.x + W == WA.right && P.x < E.right);
  bool Above = (P.y + H == E.bottom && P.y != WA.top) || P.y + H == E.top || (P.y + H == WA.bottom && P.y < E.bottom);
  GetViewInfo()->SizeGripCorner =
      Above ? (Left ? sgcTopLeft : sgcTopRight) : (Left ? sgcBottomLeft : sgcBottomRight);
  // The height includes the shadow at the bottom, so the window moves down until its body meets
  // the editor. This must follow the tests above, which compare the unshifted position.
  // UpdateWindowRegion cuts the overlapping strip out.
  if (FShadow && Above) P.y += ShadowSize;
  CalculateViewInfo();  // the system panel follows the grip corner
}

void TuxCustomEditPopupWindow::ShowPopup(TWinControl* AFocusedControl) {
  IuxEditPopupOwner* E = Editor();
  if (E && OwnerControl() && !OwnerControl()->Visible()) E->DoFinalizePopup();
  TuxCustomPopupWindow::ShowPopup(AFocusedControl);
}

void TuxCustomEditPopupWindow::DoClosed() {
  if (Sizing.Popup == this) EndSizing(false);
  TuxCustomPopupWindow::DoClosed();
}

// EndSizing does nothing once the sizing is over, so closing, closed and the destructor may each
// call it.
void TuxCustomEditPopupWindow::DoClosing() {
  TuxCustomPopupWindow::DoClosing();
  if (Sizing.Popup == this) EndSizing(false);
}

// With an editor the window does not close itself: the result is turned into a close-up reason and
// the editor does the closing.
void TuxCustomEditPopupWindow::ModalResultClose() {
  IuxEditPopupOwner* E = Editor();
  if (!E) return TuxCustomPopupWindow::ModalResultClose();
  int R = ModalResult();
  E->CloseUp(R == mrOk ? pcrAccept : R == mrCancel ? pcrCancel : pcrOther);
}

void TuxCustomEditPopupWindow::Resize() {
  TuxCustomPopupWindow::Resize();
  CalculateViewInfo();
  // A window region does not grow with its window, so it has to be rebuilt for each new size or
  // the added part would stay clipped.
  UpdateWindowRegion();
}

void TuxCustomEditPopupWindow::UpdateWindowRegion() {
  if (!HandleAllocated()) return;
  TuxCustomEditPopupWindowViewInfo* V = GetViewInfo();
  bool Shadow = FShadow && !FNativeStyle;
  TRect R{0, 0, Width(), Height()};
  if (Shadow) {
    R.right -= ShadowSize;
    R.bottom -= ShadowSize;
  }
  TRect Exclude{};
  if (Shadow && uxIsTopGripCorner(V->SizeGripCorner)) {
    // The bottom shadow would lie over the editor below.
    TRect E;
    GetOwnerScreenBounds(E);
    // The overlap in window coordinates, limited to the window. For an editor from 100 to 200 and
    // a window at 50 with a body 150 wide, the shadow strip is cut from 50 to 150.
    int L = std::max<int>(E.left - Left(), R.left), Rt = std::min<int>(E.right - Left(), R.right + ShadowSize);
    if (Rt > L) Exclude = TRect{L, R.bottom, Rt, R.bottom + ShadowSize};
  }
  uxSetWindowRegion(Handle(), R, false, Exclude, Shadow);
}

// Corrects the sizes in place and returns true on every path; a refusal by the lookup list shows
// as the current size written back. Callers therefore have to go on with the changed values.
bool TuxCustomEditPopupWindow::CanResize(int& NewWidth, int& NewHeight) {
  if (!FSizeable || (NewWidth == Width() && NewHeight == Height())) return true;
  TSize Min;
  GetMinSize(Min);
  if (FMinWidth > 0) Min.cx = std::max<int>(Min.cx, FMinWidth);
  if (FMinHeight > 0) Min.cy = std::max<int>(Min.cy, FMinHeight);
  NewWidth = std::max<int>(NewWidth, Min.cx);
  NewHeight = std::max<int>(NewHeight, Min.cy);
  IuxEditPopupOwner* E = Editor();
  if ((NewWidth == Width() && NewHeight == Height()) || !E || !E->HasPopupLookupList()) return true;
  TRect O;
  GetViewInfo()->GetClientOffsets(O);
  TSize Content{NewWidth - O.left - O.right, NewHeight - O.top - O.bottom};
  TRect WA = uxGetDesktopWorkArea(TPoint{Left(), Top()});
  TRect Ed;
  GetOwnerScreenBounds(Ed);
  // The height available to the list: from the work area's top to the editor for a pop-up above
  // it, else from the pop-up's top to the work area's bottom, less the margins.
  int Avail = uxIsTopGripCorner(GetViewInfo()->SizeGripCorner) ? Ed.top - WA.top : WA.bottom - Top();
  Avail -= O.top + O.bottom;
  if (E->CanResizeVisualArea(Content, Avail)) {
    NewWidth = std::max<int>(O.left + O.right + Content.cx, Min.cx);
    NewHeight = std::max<int>(O.top + O.bottom + Content.cy, Min.cy);
  } else {
    NewWidth = Width();
    NewHeight = Height();
  }
  return true;
}

void TuxCustomEditPopupWindow::ForwardChar(const AnsiString& Ch) {
  HWND F = GetFocus();
  if (!F || Ch.empty()) return;
  // The casts to Byte stop a signed char from spreading its sign bit: 0x82 and 0xA0 give 0x82A0.
  // At any length other than 2 only the first byte is sent.
  if (Ch.size() == 2)
    SendMessageA(F, WM_IME_CHAR, WPARAM((Byte(Ch[0]) << 8) | Byte(Ch[1])), 1);
  else
    SendMessageA(F, WM_CHAR, WPARAM(Byte(Ch[0])), 0);
}

// The forwarded character: a double-byte one has its lead byte high; else
// only the low byte counts.
void TuxCustomEditPopupWindow::UXMForwardChar(TMessage& M) {
  if (!IsVisible()) return;
  const WPARAM C = M.WParam & 0xFFFF;
  if ((C >> 8) >= 0x81 && (C >> 8) <= 0xFE)
    ForwardChar(AnsiString{char(C >> 8), char(C & 0xFF)});
  else
    ForwardChar(AnsiString(1, char(C)));
}

// The order matters: the children are placed in the ClientRect that CalculateViewInfo has just
// worked out.
void TuxCustomEditPopupWindow::ReLayout() {
  RefreshOwnerBounds();
  CalculateViewInfo();
  if (IuxEditPopupOwner* E = Editor()) E->PositionPopupWindowChildren(GetViewInfo()->ClientRect);
  if (HandleAllocated()) InvalidateRect(Handle(), nullptr, TRUE);
  Refresh();
}

void TuxCustomEditPopupWindow::SetCloseButtonState(TuxButtonState Value) {
  TuxCustomEditPopupWindowViewInfo* V = GetViewInfo();
  // MouseMove comes here often; an unchanged state must not cause a repaint.
  if (V->CloseButtonState == Value) return;
  V->CloseButtonState = Value;
  CalculateViewInfo();
  if (HandleAllocated()) {
    RECT R = V->CloseButtonRect;
    InvalidateRect(Handle(), &R, FALSE);
  }
}

// Equal signs mean the top-left or bottom-right corner and take the NWSE arrow; opposite signs
// such as -1, 1 take the NESW one.
void TuxCustomEditPopupWindow::SetSizingCursor(int HDir, int VDir) {
  TCursor C = crDefault;
  if (HDir && VDir)
    C = HDir == VDir ? crSizeNWSE : crSizeNESW;
  else if (HDir)
    C = crSizeWE;
  else if (VDir)
    C = crSizeNS;
  SetCursor(C);
  Sizing.CursorShown = true;
}

void TuxCustomEditPopupWindow::RestoreDefaultCursor() {
  // The cursor is reset only if a sizing cursor was set before, so one set elsewhere is left
  // alone.
  if (!Sizing.CursorShown) return;
  Sizing.CursorShown = false;
  SetCursor(crDefault);
}

void TuxCustomEditPopupWindow::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TuxCustomPopupWindow::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  TuxCustomEditPopupWindowViewInfo* V = GetViewInfo();
  // Tested before the sizing, so a press on the close button does not start a drag.
  if (FSysPanelStyle && PtIn(V->CloseButtonRect, X, Y)) {
    SetCloseButtonState(uxbsPressed);
    return;
  }
  int H, Vd;
  // The capture is required because a drag has to go on receiving moves outside the window.
  if (!HandleAllocated() || GetCapture() != Handle() || !V->GetSizingDirection(X, Y, H, Vd)) return;
  if (Sizing.Popup) return;
  Sizing.Popup = this;
  Sizing.HDir = H;
  Sizing.VDir = Vd;
  Sizing.ByGrip = PtIn(V->SizeGripSizingRect, X, Y);
  // Keeps the edge at a constant distance from the mouse: a press at X = 195 in a width of 200
  // stores 5, which SizingMove adds back.
  Sizing.Grab = TPoint{H == -1 ? X : Width() - X, Vd == -1 ? Y : Height() - Y};
  SetSizingCursor(H, Vd);
  Sizing.Last = BoundsRect();
  Sizing.Drawn = Sizing.Last;
  DrawRubberBand(Sizing.Drawn, std::max(V->FrameWidth(), 2));
}

// The rubber band follows the mouse; the window keeps its bounds until the
// release.
void TuxCustomEditPopupWindow::SizingMove(const TPoint& S) {
  TuxCustomEditPopupWindowViewInfo* V = GetViewInfo();
  TRect B = BoundsRect();
  TPoint C = ScreenToClient(S);
  bool InWindow = PtIn(TRect{0, 0, Width(), Height()}, C.x, C.y);
  // The grip square at the rubber band's corner (window coordinates).
  TRect G = V->SizeGripSizingRect;
  // How far the rubber band's grip corner has moved from that of the window, which itself has not
  // moved.
  int DX = uxIsLeftGripCorner(V->SizeGripCorner) ? Sizing.Last.left - B.left : Sizing.Last.right - B.right;
  int DY = uxIsTopGripCorner(V->SizeGripCorner) ? Sizing.Last.top - B.top : Sizing.Last.bottom - B.bottom;
  G = TRect{G.left + DX, G.top + DY, G.right + DX, G.bottom + DY};
  // In a drag by the grip, a mouse inside the window counts only while it is on the shifted grip
  // square. Just the right and bottom directions ask for this.
  bool Counts = !(Sizing.ByGrip && InWindow) || PtIn(G, C.x, C.y);
  int HDir = uxIsLeftGripCorner(V->SizeGripCorner) ? (Sizing.HDir < 0 ? -1 : 0) : (Sizing.HDir > 0 ? 1 : 0);
  int VDir = uxIsTopGripCorner(V->SizeGripCorner) ? (Sizing.VDir < 0 ? -1 : 0) : (Sizing.VDir > 0 ? 1 : 0);
  // Starting from the last rectangle keeps the size of an axis that is not being dragged.
  int W = RW(Sizing.Last), H = RH(Sizing.Last);
  // Measured from the edge that stays put: with right = 300, mouse at 84 and grab distance 4 the
  // width is 300 - 80 = 220.
  if (HDir == -1) W = B.right - (S.x - Sizing.Grab.x);
  if (HDir == 1 && Counts) W = S.x + Sizing.Grab.x - B.left;
  if (VDir == -1) H = B.bottom - (S.y - Sizing.Grab.y);
  if (VDir == 1 && Counts) H = S.y + Sizing.Grab.y - B.top;
  if (!CanResize(W, H)) return;
  if (W == RW(Sizing.Last) && H == RH(Sizing.Last)) return;
  TRect N = B;
  if (uxIsLeftGripCorner(V->SizeGripCorner))
    N.left = N.right - W;
  else
    N.right = N.left + W;
  if (uxIsTopGripCorner(V->SizeGripCorner))
    N.top = N.bottom - H;
  else
    N.bottom = N.top + H;
  TRect E;
  GetOwnerScreenBounds(E);
  // At least one column of the pop-up stays within the editor's horizontal span.
  if (N.left > E.right - 1) N.left = E.right - 1;
  if (N.right < E.left + 1) N.right = E.left + 1;
  TRect WA = uxGetDesktopWorkArea(TPoint{N.left, N.top});
  N = TRect{std::max(N.left, WA.left), std::max(N.top, WA.top), std::min(N.right, WA.right),
            std::min(N.bottom, WA.bottom)};
  if (N == Sizing.Last) return;
  Sizing.Last = N;
  if (N == B) return;
  if (IuxEditPopupOwner* Ed = Editor()) Ed->PopupSizedByUser();
  int Frames = std::max(V->FrameWidth(), 2);
  // The old frame has to be erased with the rectangle and count it was drawn with, before Drawn is
  // replaced.
  if (!uxIsRectEmpty(Sizing.Drawn)) DrawRubberBand(Sizing.Drawn, Frames);
  Sizing.Drawn = N;
  DrawRubberBand(Sizing.Drawn, Frames);
}

// Ends a sizing: the rubber band is erased and, with Apply, the last
// rectangle becomes the bounds.
void TuxCustomEditPopupWindow::EndSizing(bool Apply) {
  if (Sizing.Popup != this) return;
  // Cleared first, so anything that SetBounds sets off finds no sizing in progress. The band is
  // erased before the window changes, as inverting repainted pixels would leave traces.
  Sizing.Popup = nullptr;
  if (!uxIsRectEmpty(Sizing.Drawn)) DrawRubberBand(Sizing.Drawn, std::max(GetViewInfo()->FrameWidth(), 2));
  Sizing.Drawn = TRect{};
  if (!Apply) return;
  TRect N = Sizing.Last;
  SetBounds(N.left, N.top, RW(N), RH(N));
  ReLayout();
}

void TuxCustomEditPopupWindow::MouseMove(TShiftState Shift, int X, int Y) {
  TuxCustomPopupWindow::MouseMove(Shift, X, Y);
  if (Sizing.Popup == this) {
    // Screen coordinates, because the stored rectangles and the window's bounds are compared in
    // them.
    SizingMove(ClientToScreen(TPoint{X, Y}));
    return;
  }
  TuxCustomEditPopupWindowViewInfo* V = GetViewInfo();
  bool OnClose = FSysPanelStyle && PtIn(V->CloseButtonRect, X, Y);
  // Leaving the button drops a press, so a release outside does not close. Coming back with a
  // mouse button still held does not restore it.
  if (!OnClose && (V->CloseButtonState == uxbsHot || V->CloseButtonState == uxbsPressed))
    SetCloseButtonState(uxbsNormal);
  else if (OnClose && V->CloseButtonState == uxbsNormal && !Shift.Contains(ssLeft) && !Shift.Contains(ssRight) &&
           !Shift.Contains(ssMiddle))
    SetCloseButtonState(uxbsHot);
  int H, Vd;
  if (V->GetSizingDirection(X, Y, H, Vd))
    SetSizingCursor(H, Vd);
  else
    RestoreDefaultCursor();
}

void TuxCustomEditPopupWindow::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TuxCustomPopupWindow::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  TuxCustomEditPopupWindowViewInfo* V = GetViewInfo();
  if (Sizing.Popup == this) {
    if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
    EndSizing(true);
    // The grip may have a new place after the layout, so the cursor is chosen again.
    int H, Vd;
    if (V->GetSizingDirection(X, Y, H, Vd))
      SetSizingCursor(H, Vd);
    else
      RestoreDefaultCursor();
    return;
  }
  if (V->CloseButtonState != uxbsPressed || !PtIn(V->CloseButtonRect, X, Y)) return;
  // Closing can run code that frees the owner. The token is fetched beforehand and tested before
  // the window is used again; an owner that is not a TuxControl gives no token and skips the test.
  std::shared_ptr<bool> Alive;
  if (auto* O = dynamic_cast<TuxControl*>(OwnerControl())) Alive = O->AliveToken();
  if (CloseQuery())
    if (IuxEditPopupOwner* E = Editor()) E->CloseUp(pcrOther);
  if (Alive && !*Alive) return;
  // Still visible means the close did not happen, and the mouse is over the button.
  if (IsVisible()) SetCloseButtonState(uxbsHot);
}

void TuxCustomEditPopupWindow::KeyDown(Word& Key, TShiftState Shift) {
  // Escape that takes the capture away also ends a sizing, leaving no frame.
  if (Key == VK_ESCAPE && Sizing.Popup == this) EndSizing(false);
  TuxCustomPopupWindow::KeyDown(Key, Shift);
}

// No MouseMove follows once the mouse is outside, so the highlight and the sizing cursor have to
// be dropped here.
void TuxCustomEditPopupWindow::CMMouseLeave(TMessage& M) {
  TuxCustomPopupWindow::Dispatch(M);
  TuxButtonState S = GetViewInfo()->CloseButtonState;
  if (S == uxbsHot || S == uxbsPressed) SetCloseButtonState(uxbsNormal);
  RestoreDefaultCursor();
}
