/*
 * Draws a radio button by its owner: the window is created with the owner-draw style and painted
 * through the look-and-feel painters. Mouse, enabling and window-creation events end in
 * UpdateState, which picks one drawing state and invalidates just the circle when that state
 * changes. CNDrawItem lends the system's device context to the canvas for one Paint call. Paint
 * stores the circle's rectangle, and InvalidateButtonRect uses that stored place until the next
 * paint. A change that touches the caption or background needs a full Invalidate instead.
 */
#include "editors_more/uxradiobutton.h"

#include "editors/uxcontainer.h"
#include "editors_more/uxparentbackground.h"
#include "framework/uxcontrols.h"
#include "framework/uxpainters.h"
#include "framework/uxwinutils.h"
#include "platform/classes/typinfo.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdwnd.h"
#include "platform/win/winuser.h"

namespace {
// The right and bottom edges are outside: in the rectangle 0,0,10,10 the point 9,9 is in and 10,9
// is not.
bool PtIn(const TRect& R, const TPoint& P) { return P.x >= R.left && P.y >= R.top && P.x < R.right && P.y < R.bottom; }

TuxButtonState PainterState(TuxRadioButtonState State) {
  switch (State) {
    case uxrbsDisabled:
      return uxbsDisabled;
    case uxrbsHot:
      return uxbsHot;
    case uxrbsPressed:
      return uxbsPressed;
    default:
      return uxbsNormal;
  }
}
}  // namespace

TuxRadioButton::TuxRadioButton(TComponent* AOwner)
    : TRadioButton(AOwner),
      FControlCanvas(std::make_unique<TControlCanvas>()),
      FLookAndFeel(std::make_unique<TuxLookAndFeel>(this)) {
  SetControlStyle(ControlStyle() + TControlStyle{csDoubleClicks, csParentBackground});
  FControlCanvas->SetControl(this);
  // FCanvas draws on the handle that CNDrawItem sets on FControlCanvas. It keeps a bare pointer to
  // it, so FControlCanvas has to be declared first and thus destroyed last.
  FCanvas = std::make_unique<TuxCanvas>(FControlCanvas.get());
  FLookAndFeel->OnChanged = [this](TuxLookAndFeel* Sender, TuxLookAndFeelValues Values) {
    LookAndFeelChanged(Sender, Values);
  };
  TuxRadioButtonImageList::Instance();
}

TuxRadioButton::~TuxRadioButton() {
  EndMouseTracking(this);
  // The callback captures this, so it is cut before the members go. Tracking is ended first for
  // the same reason, as the button registered itself as the caller.
  FLookAndFeel->OnChanged = nullptr;
  SetPopupMenu(nullptr);
}

void TuxRadioButton::SetPopupMenu(TComponent* Value) { uxSetPopupMenuLink(this, FPopupMenu, Value); }

void TuxRadioButton::Notification(TComponent* AComponent, TOperation Operation) {
  TRadioButton::Notification(AComponent, Operation);
  // The menu can be freed before the button; without this, CNKeyDown and DoContextPopup would use
  // a dead pointer.
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TuxRadioButton::SetParentBackground(bool Value) {
  if (uxSetParentBackgroundStyle(this, Value)) Invalidate();
}

void TuxRadioButton::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  Invalidate();
}

bool TuxRadioButton::Focused() {
  return !ComponentState().Contains(csDesigning) && TRadioButton::Focused();
}

bool TuxRadioButton::IsInnerControl() {
  auto* Inner = dynamic_cast<IuxContainerInnerControl*>(this);
  return Inner && Inner->GetControlContainer();
}

void TuxRadioButton::CreateParams(TCreateParams& Params) {
  TRadioButton::CreateParams(Params);
  // The type bits hold one number and are not flags, so the old type is masked out first. Or-ing
  // BS_RADIOBUTTON (4) with BS_OWNERDRAW (11) would give 15, another type.
  Params.Style = (Params.Style & ~DWORD(BS_TYPEMASK)) | BS_OWNERDRAW;
}

void TuxRadioButton::CreateWnd() {
  TRadioButton::CreateWnd();
  UpdateStateFromCursor();
}

void TuxRadioButton::LookAndFeelChanged(TuxLookAndFeel*, TuxLookAndFeelValues) { Invalidate(); }

bool TuxRadioButton::DrawsParentBackground() {
  // A transparent button is left out here because it has its own way of showing the parent;
  // HasParentBackground joins the two cases.
  return UseNativeStyle() && ParentBackground() && !IsInplace() && !FTransparent;
}

bool TuxRadioButton::UseNativeStyle() { return uxIsNativeThemeAvailable(FLookAndFeel->NativeStyle(), tckButton); }

void TuxRadioButton::DrawBackground(TuxCanvas* Canvas) {
  // Filling is skipped where the parent shows through, since the colour would cover what Paint has
  // just drawn.
  if (!HasParentBackground()) Canvas->FillRect(ClientRect(), Color());
}

bool TuxRadioButton::DoShowPopupMenu(TComponent* Menu, int X, int Y) { return ShowPopupMenu(this, Menu, X, Y); }

// ---- state ----

void TuxRadioButton::UpdateState(int, TShiftState Shift, const TPoint& P) {
  // The tests run by rank: disabled, then designing, then mouse capture, then plain hovering. With
  // the capture held, the state is pressed inside the bounds and hot outside, so dragging off the
  // button does not return it to normal.
  TuxRadioButtonState New;
  const TRect Bounds = ClientRect();
  if (!Enabled())
    New = uxrbsDisabled;
  else if (ComponentState().Contains(csDesigning))
    New = uxrbsNormal;
  else if (HandleAllocated() && GetCapture() == Handle())
    New = PtIn(Bounds, P) ? uxrbsPressed : uxrbsHot;
  else {
    // The star is set intersection. A held modifier key or mouse button suppresses the hot state:
    // hovering with Ctrl down gives normal.
    const bool KeyOrButton = !(Shift * TShiftState{ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle}).Empty();
    New = PtIn(Bounds, P) && !KeyOrButton ? uxrbsHot : uxrbsNormal;
  }
  // Mouse moves arrive in great numbers; leaving here when nothing changed avoids a repaint for
  // each.
  if (New == FState) return;
  FState = New;
  InvalidateButtonRect();
}

void TuxRadioButton::UpdateStateFromCursor() {
  TPoint P;
  GetMouseCursorPos(P);
  UpdateState(-1, GetShiftState(), ScreenToClient(P));
}

void TuxRadioButton::InvalidateButtonRect() {
  if (!HandleAllocated()) return;
  // The rectangle is grown by one pixel on each side. Before the first paint FButtonRect is empty,
  // which gives only -1,-1,1,1.
  RECT R{FButtonRect.left - 1, FButtonRect.top - 1, FButtonRect.right + 1, FButtonRect.bottom + 1};
  InvalidateRect(Handle(), &R, FALSE);
}

void TuxRadioButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TRadioButton::MouseDown(Button, Shift, X, Y);
  FShift = Shift;
  // Runs after the inherited handler, so UpdateState sees the mouse capture as that handler left
  // it.
  UpdateState(int(Button), Shift, TPoint{X, Y});
}

void TuxRadioButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TRadioButton::MouseUp(Button, Shift, X, Y);
  FShift = Shift;
  UpdateState(int(Button), Shift, TPoint{X, Y});
}

void TuxRadioButton::MouseMove(TShiftState Shift, int X, int Y) {
  TRadioButton::MouseMove(Shift, X, Y);
  UpdateState(-1, Shift, TPoint{X, Y});
  BeginMouseTracking(this, ClientRect(), this);
}

void TuxRadioButton::MouseLeave() {
  // Turns the tracker's call into the platform's message, so both kinds of leaving run through
  // CMMouseLeave.
  if (HandleAllocated()) SendMessageA(Handle(), CM_MOUSELEAVE, 0, 0);
}

void TuxRadioButton::CMMouseEnter(TMessage& Message) {
  TRadioButton::Dispatch(Message);
  UpdateStateFromCursor();
  BeginMouseTracking(this, ClientRect(), this);
}

void TuxRadioButton::CMMouseLeave(TMessage& Message) {
  TRadioButton::Dispatch(Message);
  FShift = TShiftState();
  // The point -1,-1 lies outside any client area, so an enabled button becomes normal, or hot
  // while it still holds the capture.
  UpdateState(-1, TShiftState(), TPoint{-1, -1});
  EndMouseTracking(this);
}

void TuxRadioButton::CMEnabledChanged(TMessage& Message) {
  TRadioButton::Dispatch(Message);
  UpdateStateFromCursor();
  // UpdateState repaints the circle at most, but the caption's look depends on enabling too, so
  // the whole button is invalidated.
  Invalidate();
}

void TuxRadioButton::CMSysColorChange(TMessage& Message) {
  TRadioButton::Dispatch(Message);
  Invalidate();
}

void TuxRadioButton::WMWindowPosChanged(TMessage& Message) {
  TRadioButton::Dispatch(Message);
  // After a move other pixels of the parent lie behind the button, so the copied background is out
  // of date.
  if (HasParentBackground()) Invalidate();
}

void TuxRadioButton::CMEnter(TMessage& Message) {
  TRadioButton::Dispatch(Message);
  if (Checked() || ClicksDisabled()) return;
  // SetChecked would otherwise raise a click of its own. Clicks are off while the check is set, on
  // both the normal and the failing path, and Click is then called once by hand, though not during
  // loading.
  SetClicksDisabled(true);
  try {
    SetChecked(true);
  } catch (...) {
    SetClicksDisabled(false);
    throw;
  }
  SetClicksDisabled(false);
  if (!ComponentState().Contains(csLoading)) Click();
}

void TuxRadioButton::BMSetCheck(TMessage& Message) {
  TRadioButton::Dispatch(Message);
  // The mark is painted here and not by the system, so a new check state needs the circle redrawn.
  InvalidateButtonRect();
}

// ---- keys and context menu ----

// Key-down and system-key-down: a shortcut of the pop-up menu is taken.
void TuxRadioButton::CNKeyDown(TWMKey& Message) {
  if (::IsPopupMenuShortCut(FPopupMenu, Message))
    Message.Result = 1;
  else
    TRadioButton::Dispatch(Message);
}

void TuxRadioButton::DoContextPopup(TPoint MousePos, bool& Handled) {
  TRadioButton::DoContextPopup(MousePos, Handled);
  if (Handled || ComponentState().Contains(csDesigning)) return;
  // The platform passes -1,-1 when the menu was asked for by keyboard; it then opens at the
  // button's top left corner, not at the mouse.
  const bool ByKeyboard = MousePos.x == -1 && MousePos.y == -1;
  if (!ByKeyboard && !PtIn(ClientRect(), MousePos)) return;
  const TPoint P = ClientToScreen(ByKeyboard ? TPoint{0, 0} : MousePos);
  Handled = DoShowPopupMenu(FPopupMenu, P.x, P.y);
}

// ---- painting ----

void TuxRadioButton::WMEraseBkgnd(TMessage& Message) { Message.Result = 1; }

void TuxRadioButton::CNMeasureItem(TMessage& Message) {
  if (auto* MIS = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam)) {
    MIS->itemWidth = UINT(Width());
    MIS->itemHeight = UINT(Height());
  }
  Message.Result = 1;
}

void TuxRadioButton::CNDrawItem(TMessage& Message) {
  auto* DIS = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
  Message.Result = 1;
  // The result is already set, so a skipped paint still counts as handled.
  if (!DIS || ComponentState().Contains(csDestroying)) return;
  // Paint narrows the clip region around the circle. The saved state brings the device context
  // back to what the system handed over, also after an exception, and the canvas lets go of the
  // handle first.
  const int Saved = SaveDC(DIS->hDC);
  FControlCanvas->SetHandle(DIS->hDC);
  try {
    Paint();
  } catch (...) {
    FControlCanvas->SetHandle(nullptr);
    RestoreDC(DIS->hDC, Saved);
    throw;
  }
  FControlCanvas->SetHandle(nullptr);
  RestoreDC(DIS->hDC, Saved);
}

void TuxRadioButton::AdjustTextRect(TRect& R, bool Native) {
  struct Margins {
    int L, T, Rt, B;
  };
  Margins M;
  const bool Left = Alignment() == taLeftJustify;
  if (IsInplace())
    M = Native ? Margins{3, 0, 0, 0} : Margins{5, 0, 1, 0};
  else if (!Native && !WordWrap())
    M = Left ? Margins{2, -1, 1, 0} : Margins{5, -1, 0, 0};
  else if (!Native)
    M = Left ? Margins{2, -1, 6, 0} : Margins{5, -1, 2, 0};
  else if (!WordWrap())
    M = Left ? Margins{0, -1, 1, 0} : Margins{3, -1, 0, 0};
  else
    M = Left ? Margins{0, -1, 3, 0} : Margins{3, -1, 0, 0};
  // Example: a native, unwrapped button with its caption on the right takes 3,-1,0,0, so a text
  // area of 13,0,100,20 becomes 16,-1,100,20.
  R.left += M.L;
  R.top += M.T;
  R.right -= M.Rt;
  R.bottom -= M.B;
}

void TuxRadioButton::Paint() {
  TuxCanvas* C = FCanvas.get();
  const bool Native = UseNativeStyle();
  const bool Inner = IsInnerControl();
  const TRect Bounds = ClientRect();
  const bool Left = Alignment() == taLeftJustify;

  // 1. background
  if (IsTransparentBackground())
    uxDrawTransparentControlBackground(this, C, Bounds, false);
  else if (DrawsParentBackground())
    uxDrawThemeParentBackground(this, C, Bounds);
  // The native style fills the whole area before the glyph. Otherwise the fill waits until the
  // circle is excluded from clipping, so that it cannot paint over the glyph.
  if (Native) DrawBackground(C);

  // 2.-3. the circle, vertically centred at the caption's side
  const TSize G = Native ? TuxWinXPLookAndFeelPainter::Instance()->RadioButtonSize()
                         : TuxRadioButtonImageList::Instance()->GlyphSize();
  const int X = Left ? Bounds.right - G.cx : (Native || IsInplace() ? 0 : 1);
  // With a glyph 13 pixels high in a button of 20, Y is 3. With the caption on the left and a
  // width of 100, X is 87.
  const int Y = (Bounds.Height() - G.cy) / 2;
  FButtonRect = TRect{X, Y, X + G.cx, Y + G.cy};

  // 4. the glyph
  const TuxLookAndFeelPainterClass Painter = FLookAndFeel->GetAvailablePainterForTheme(tckButton);
  Painter->DrawRadioButton(C, X, Y, PainterState(FState), Checked(), Focused(),
                           HasParentBackground() ? clDefault : Color(), ComponentState().Contains(csDesigning));

  // 5. the rest of the background
  C->ExcludeClipRect(FButtonRect);
  if (!Native) DrawBackground(C);

  // 6. the caption beside the circle
  C->SetFont(Font());
  if (!Enabled() && !Native && !Inner) C->Font()->SetColor(clBtnShadow);
  TRect TextR = Bounds;
  if (Left)
    TextR.right = FButtonRect.left;
  else
    TextR.left = FButtonRect.right;
  AdjustTextRect(TextR, Native);
  C->Brush()->SetStyle(bsClear);
  const unsigned Flags = WordWrap() ? ctfLeft | ctfVCenter | ctfShowPrefix | ctfWordBreak
                                    : ctfLeft | ctfVCenter | ctfSingleLine | ctfShowPrefix;
  const AnsiString Text = Caption();
  // The last argument is false only for a disabled button that is neither native nor an inner
  // control.
  C->DrawText(Text, TextR, Flags, Native || Inner || Enabled());
  // The canvas outlives this paint: a clear brush left here would make the
  // next paint's background fill draw nothing, over the old caption and glyph.
  C->Brush()->SetStyle(bsSolid);

  // 7. the focus frame around the caption
  if (!Focused() || Text.empty()) return;
  TRect F = TextR;
  // F starts as the whole text area and is narrowed to the measured text before it is grown for
  // the frame.
  C->CalcTextRect(Text, F, Flags);
  F.left -= 1;
  F.top -= 1;
  F.right += 1;
  F.bottom += 2;
  if (IsInplace()) {
    // In place, one pixel stays free at the top and bottom; otherwise the frame may reach the
    // client edges but stops at a circle on its right.
    F.top = std::max(F.top, 1);
    F.bottom = std::min(F.bottom, Bounds.bottom - 1);
    F.right = std::min(F.right, Bounds.right);
  } else {
    F.left = std::max(F.left, Bounds.left);
    F.top = std::max(F.top, Bounds.top);
    F.right = std::min(F.right, Left ? FButtonRect.left : Bounds.right);
    F.bottom = std::min(F.bottom, Bounds.bottom);
  }
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  C->Font()->SetColor(Font()->Color());
  C->Canvas()->DrawFocusRect(F);
}

// Repeated calls do nothing after the first, so any unit that needs the class may call it.
void uxInitRadioButton() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  InitStdCtrlsProps();
  RegisterClasses({TuxRadioButton::StaticClass()});
  using R = TuxRadioButton;
  RegisterProps<R>([](TPropBuilder<R>& p) {
    p.Prop("LookAndFeel", &R::LookAndFeel, &R::SetLookAndFeel);
    // The default has to agree with the csParentBackground style the constructor sets.
    p.Prop("ParentBackground", &R::ParentBackground, &R::SetParentBackground).Default(true);
    p.Prop("PopupMenu", &R::PopupMenu, &R::SetPopupMenu);
    p.Prop("Transparent", &R::Transparent, &R::SetTransparent).Default(false);
  });
}
