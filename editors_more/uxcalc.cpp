/*
 * A calculator control that draws its own buttons and keeps the current number only as display
 * text, which is parsed again whenever a calculation needs it. Mouse and keyboard both end in
 * ButtonClick, a small state machine over FState, the pending FOperator and its left operand
 * FOperand. All sizes follow from the button height: CalculateSize derives them, and Layout then
 * places the buttons and resets the engine. Event handlers may free the control, so methods that
 * go on after calling one hold an alive token and test it first.
 */
#include "editors_more/uxcalc.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "framework/uxclasses.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

namespace {

// A row is found by its position alone, so the table below must keep the order of
// TuxCalcButtonKind.
struct TButtonDef {
  const char* Text;
  TColor Color;
};

// Captions and caption colours by button index; the decimal point's caption
// is replaced by the locale's separator.
const TButtonDef kButtonDefs[uxCalcButtonCount] = {
    {"Back", clMaroon}, {"CE", clMaroon}, {"C", clMaroon},
    {"MC", clRed}, {"MR", clRed}, {"MS", clRed}, {"M+", clRed},
    {"0", clBlue}, {"1", clBlue}, {"2", clBlue}, {"3", clBlue}, {"4", clBlue},
    {"5", clBlue}, {"6", clBlue}, {"7", clBlue}, {"8", clBlue}, {"9", clBlue},
    {"+/-", clBlue}, {",", clBlue},
    {"/", clRed}, {"*", clRed}, {"-", clRed}, {"+", clRed},
    {"sqrt", clNavy}, {"%", clNavy}, {"1/x", clNavy}, {"=", clRed}};

// The keypad: rows 1 to 4, columns 0 to 4 (row 0 holds the wide buttons).
const TuxCalcButtonKind kKeypad[4][5] = {{cbNum7, cbNum8, cbNum9, cbDiv, cbSqrt},
                                         {cbNum4, cbNum5, cbNum6, cbMul, cbPercent},
                                         {cbNum1, cbNum2, cbNum3, cbSub, cbRev},
                                         {cbNum0, cbSign, cbDecimal, cbAdd, cbEqual}};
// One button for each keypad row, top to bottom; Layout reads this array and kKeypad with the same
// row index.
const TuxCalcButtonKind kMemoryColumn[4] = {cbMC, cbMR, cbMS, cbMP};

// Percent and equals are left out on purpose: after them no operation waits for a second operand.
bool IsArithmetic(TuxCalcButtonKind K) { return K == cbDiv || K == cbMul || K == cbSub || K == cbAdd; }

}  // namespace

TuxCustomCalculator::TuxCustomCalculator(TComponent* AOwner) : TuxControl(AOwner) {
  for (int I = 0; I < uxCalcButtonCount; ++I) {
    // Position and kind are the same number, which is why the rest of the code can write
    // FButtons[Kind].
    FButtons[std::size_t(I)].Kind = TuxCalcButtonKind(I);
    FButtons[std::size_t(I)].Text = kButtonDefs[I].Text;
    FButtons[std::size_t(I)].FontColor = kButtonDefs[I].Color;
  }
  FControlStyle >> csParentBackground;
  // The second press of a quick pair then counts as an ordinary press, so fast clicking on a digit
  // loses none.
  FControlStyle >> csDoubleClicks;
  SetParentColor(false);
  SetColor(clBtnFace);
  SetTabStop(true);
  // Enter, Esc and Delete are the calculator's own keys, not the dialog's.
  SetWantedKeys(TuxWantedKeys{wkAll, wkChars});
  SetBounds(Left(), Top(), FCalcWidth, FCalcHeight);
}

// ---- settings ----

void TuxCustomCalculator::SetAutoFontSize(bool Value) {
  if (FAutoFontSize == Value) return;
  FAutoFontSize = Value;
  CalculateSize(ClientWidth(), ClientHeight());
  Invalidate();
}

void TuxCustomCalculator::SetCalcBorderStyle(TBorderStyle Value) {
  // Any style other than a single border counts as none.
  if (Value != bsSingle) Value = bsNone;
  if (FCalcBorderStyle == Value) return;
  FCalcBorderStyle = Value;
  // The border is a window style that CreateParams sets, so the window has to be made again.
  RecreateWnd();
}

void TuxCustomCalculator::SetShowFocusRect(bool Value) {
  if (FShowFocusRect == Value) return;
  FShowFocusRect = Value;
  // The focus rectangle is drawn on the equals button alone, so nothing else needs repainting.
  InvalidateButton(cbEqual);
}

void TuxCustomCalculator::CreateParams(TCreateParams& Params) {
  TuxControl::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN;
  // Without this class style Windows sends a second button-down message in place of a
  // double-click.
  Params.WindowClass.style &= ~UINT(CS_DBLCLKS);
  if (FCalcBorderStyle == bsSingle) {
    if (Ctl3D())
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      Params.Style |= WS_BORDER;
  }
}

TuxLookAndFeelPainterClass TuxCustomCalculator::GetPainter() { return uxLookAndFeelPainterOfKind(lfStandard); }

void TuxCustomCalculator::HidePopup(TObject* Sender, int Reason) {
  if (OnHidePopup) OnHidePopup(Sender, Reason);
}

// ---- size and layout ----

void TuxCustomCalculator::Resize() {
  TuxControl::Resize();
  // SetClientSize in CalculateSize can lead back here; the flag stops the recursion.
  if (!FCalculatingSize) CalculateSize(ClientWidth(), ClientHeight());
}

// The given size is only a wish. The control takes the size that whole buttons need, for example
// 202 by 133 for a client area of 198 by 131 with automatic font size.
void TuxCustomCalculator::CalculateSize(int AClientWidth, int AClientHeight) {
  if (FAutoFontSize) {
    // The width is converted to the height it would allow, and the tighter of the two decides.
    const int A = std::min(MulDiv(AClientWidth, 131, 198), AClientHeight);
    // How far five buttons and six gaps miss the height A. For A = 131, a button height of 22
    // gives 128 and misses by 3, while 23 gives 133 and misses by 2, so 23 wins.
    auto Distance = [A](int X) { return std::abs(5 * X + 6 * MulDiv(X, 3, 22) - A); };
    // 22 is the smallest button height, also for smaller areas. The total grows with X, so the
    // distance falls and then rises, and the loop ends at the nearest fit.
    int X = 22;
    while (Distance(X + 1) < Distance(X)) ++X;
    FButtonHeight = X;
  } else {
    // Here the font decides and the requested size is ignored: a button is twice as high as the
    // text.
    FButtonHeight = 2 * GetActiveCanvas()->FontHeight(Font());
  }
  FButtonWidth = MulDiv(FButtonHeight, 28, 22);
  FGap = MulDiv(FButtonHeight, 3, 22);
  FLargeButtonWidth = MulDiv(FButtonWidth, 17, 10);
  FFontSize = MulDiv(FButtonHeight, 8, 22);
  // Five rows have six gaps around them. Across there are six columns, eight gaps and four extra
  // pixels that set the memory column apart, matching the offsets in Layout.
  FCalcHeight = 5 * FButtonHeight + 6 * FGap;
  FCalcWidth = 6 * FButtonWidth + 8 * FGap + 4;
  FCalculatingSize = true;
  try {
    SetClientSize(FCalcWidth, FCalcHeight);
  } catch (...) {
    // If the flag stayed set after an exception, Resize would ignore every later size change.
    FCalculatingSize = false;
    throw;
  }
  FCalculatingSize = false;
  Layout();
}

void TuxCustomCalculator::Layout() {
  // H is where the keypad starts, less one gap. With a button width of 28 and a gap of 3 it is 38:
  // the memory column spans 3 to 31 and the first keypad button 41 to 69.
  const int G = FGap, W = FButtonWidth, H = W + 2 * G + 4;
  auto RowTop = [&](int R) { return R * (FButtonHeight + G) + G; };
  auto RowBottom = [&](int R) { return (R + 1) * (FButtonHeight + G); };
  for (int R = 1; R <= 4; ++R) {
    FButtons[kMemoryColumn[R - 1]].BoundsRect = TRect{G, RowTop(R), G + W, RowBottom(R)};
    for (int K = 0; K < 5; ++K)
      FButtons[kKeypad[R - 1][K]].BoundsRect =
          TRect{G + H + K * (W + G), RowTop(R), H + (K + 1) * (W + G), RowBottom(R)};
  }
  // Back, CE and C, right-aligned to the keypad's right edge.
  int Right = H + 5 * (W + G);
  // Placed from right to left, so the last button of the row comes first.
  for (TuxCalcButtonKind K : {cbClear, cbCancel, cbBack}) {
    FButtons[K].BoundsRect = TRect{Right - FLargeButtonWidth, RowTop(0), Right, RowBottom(0)};
    Right -= FLargeButtonWidth + G;
  }
  FButtons[cbDecimal].Text = AnsiString(1, FormatSettings().DecimalSeparator);
  // The reset clears the memory, so the memory buttons must be updated after it.
  ResetState();
  UpdateMemoryButtons();
  Invalidate();
}

// FOperand may keep its old value, because cbEqual as the operator means that no operation is
// waiting to use it. The display text is not touched.
void TuxCustomCalculator::ResetState() {
  FOperator = cbEqual;
  FState = csFirst;
  FMemory = 0;
}

// ---- painting ----

TuxButtonState TuxCustomCalculator::ButtonState(const TuxCalcButton& B) {
  // The order of the tests is the priority: disabled, pressed, hot, then default. A tracked button
  // that the pointer has left is not shown as hot.
  if (B.Grayed || !Enabled()) return uxbsDisabled;
  if (B.Down) return uxbsPressed;
  if (B.Kind == FHotButton && B.Kind != FTrackButton) return uxbsHot;
  if (B.Kind == cbEqual && Focused()) return uxbsDefault;
  return uxbsNormal;
}

void TuxCustomCalculator::Paint() {
  TuxCanvas* C = Canvas();
  TuxLookAndFeelPainterClass Painter = GetPainter();
  C->FillRect(ClientRect(), Color());
  C->Font()->Assign(Font());
  if (FAutoFontSize) {
    C->Font()->SetSize(FFontSize);
    // Bold starts at font size 10, which automatic sizing reaches at a button height of 27: 27 * 8
    // / 22 rounds to 10.
    TFontStyles Style = C->Font()->Style();
    if (FFontSize >= 10)
      Style << fsBold;
    else
      Style >> fsBold;
    C->Font()->SetStyle(Style);
  }
  for (const TuxCalcButton& B : FButtons) {
    const TuxButtonState State = ButtonState(B);
    // The painter gets an empty caption because the text is drawn below in the button's own
    // colour.
    Painter->DrawPushButton(C, B.BoundsRect, clDefault, clDefault, true, State, "");
    TRect R = B.BoundsRect;
    if (State == uxbsPressed) {
      const int Offset = Painter->PressedButtonTextOffset();
      R.left += Offset;
      R.top += Offset;
      R.right += Offset;
      R.bottom += Offset;
    }
    // A clear brush keeps the text from painting a background box over the button face.
    C->Brush()->SetStyle(bsClear);
    C->Font()->SetColor(B.FontColor);
    C->DrawText(B.Text, R, DT_CENTER | DT_VCENTER | DT_SINGLELINE, State != uxbsDisabled);
    C->Brush()->SetStyle(bsSolid);
  }
  if (FShowFocusRect && Focused()) {
    TRect R = FButtons[cbEqual].BoundsRect;
    R.left += 3;
    R.top += 3;
    R.right -= 3;
    R.bottom -= 3;
    C->DrawFocusRect(R);
  }
}

void TuxCustomCalculator::InvalidateButton(TuxCalcButtonKind Kind) {
  // The range check lets callers pass a kind without a button, as SetHotButton does with cbNone.
  if (Kind >= 0 && Kind < uxCalcButtonCount) InvalidateRect(FButtons[Kind].BoundsRect, false);
}

void TuxCustomCalculator::SetHotButton(TuxCalcButtonKind Kind) {
  // A painter without hot tracking turns every request into cbNone, which also removes a highlight
  // left from before.
  if (!GetPainter()->TracksHotButtons()) Kind = cbNone;
  if (FHotButton == Kind) return;
  InvalidateButton(FHotButton);
  FHotButton = Kind;
  InvalidateButton(FHotButton);
}

void TuxCustomCalculator::SetButtonDown(TuxCalcButtonKind Kind, bool Down) {
  // MouseMove calls this for each movement while a button is held; leaving when nothing changes
  // avoids needless repainting.
  if (Kind < 0 || Kind >= uxCalcButtonCount || FButtons[Kind].Down == Down) return;
  FButtons[Kind].Down = Down;
  InvalidateButton(Kind);
}

void TuxCustomCalculator::UpdateMemoryButtons() {
  for (TuxCalcButtonKind K : {cbMC, cbMR}) {
    // Tests the value and not whether something was stored, so an M+ that brings the memory to
    // zero grays both buttons too.
    const bool Grayed = FMemory == 0;
    if (FButtons[K].Grayed == Grayed) continue;
    FButtons[K].Grayed = Grayed;
    InvalidateButton(K);
  }
}

void TuxCustomCalculator::FocusChanged() {
  TuxControl::FocusChanged();
  // The equals button shows the focus by its default look and its rectangle, so it is redrawn on
  // gain and on loss.
  InvalidateButton(cbEqual);
}

void TuxCustomCalculator::CMEnabledChanged(TMessage& M) {
  TuxControl::Dispatch(M);
  Invalidate();
}

// ---- mouse ----

TuxCalcButtonKind TuxCustomCalculator::GetButtonAt(int X, int Y) const {
  const TPoint P{X, Y};
  for (const TuxCalcButton& B : FButtons)
    if (PtInRect(&B.BoundsRect, POINT{P.x, P.y})) return B.Kind;
  // Reached for points in the gaps and margins. Grayed buttons are still found above, so callers
  // have to test for them.
  return cbNone;
}

void TuxCustomCalculator::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The inherited call can run a handler that frees the control. The shared token outlives it, so
  // it is tested before any member is used.
  std::shared_ptr<bool> Alive = AliveToken();
  TuxControl::MouseDown(Button, Shift, X, Y);
  if (!*Alive || Button != mbLeft) return;
  const TuxCalcButtonKind K = GetButtonAt(X, Y);
  if (K == cbNone || FButtons[K].Grayed) return;
  FTrackButton = K;
  // With the capture the release arrives here even when the pointer has left the control.
  SetMouseCapture(true);
  SetButtonDown(K, true);
}

void TuxCustomCalculator::MouseMove(TShiftState Shift, int X, int Y) {
  std::shared_ptr<bool> Alive = AliveToken();
  TuxControl::MouseMove(Shift, X, Y);
  if (!*Alive) return;
  const TuxCalcButtonKind K = GetButtonAt(X, Y);
  // While a button is held only that one reacts: it comes up when the pointer leaves it and goes
  // down again on return.
  if (FTrackButton != cbNone)
    SetButtonDown(FTrackButton, K == FTrackButton);
  else
    SetHotButton(K);
}

void TuxCustomCalculator::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  std::shared_ptr<bool> Alive = AliveToken();
  const TuxCalcButtonKind K = FTrackButton;
  // Read before the button is released below; it is false when the pointer was moved off, which
  // cancels the click.
  const bool WasDown = K != cbNone && FButtons[K].Down;
  if (Button == mbLeft && K != cbNone) {
    // Cleared before the capture is given up, so WMCaptureChanged finds no tracked button to deal
    // with.
    FTrackButton = cbNone;
    SetButtonDown(K, false);
    SetMouseCapture(false);
  }
  TuxControl::MouseUp(Button, Shift, X, Y);
  if (!*Alive) return;
  if (Button == mbLeft && WasDown) ButtonClick(K);
  // The click may have freed the control, so the token is tested once more.
  if (*Alive) SetHotButton(GetButtonAt(X, Y));
}

void TuxCustomCalculator::WMLButtonUp(TMessage& M) {
  // The release gives the capture up before MouseUp runs, which then clicks.
  std::shared_ptr<bool> Alive = AliveToken();
  FReleasingButton = true;
  try {
    TuxControl::Dispatch(M);
  } catch (...) {
    if (*Alive) FReleasingButton = false;
    throw;
  }
  if (*Alive) FReleasingButton = false;
}

void TuxCustomCalculator::WMCaptureChanged(TMessage& M) {
  TuxControl::Dispatch(M);
  // The capture went elsewhere: the pressed button comes up without a click.
  if (FTrackButton != cbNone && !FReleasingButton && !MouseCapture()) {
    SetButtonDown(FTrackButton, false);
    FTrackButton = cbNone;
  }
}

void TuxCustomCalculator::MouseLeave(TControl* Control) {
  TuxControl::MouseLeave(Control);
  SetHotButton(cbNone);
}

// ---- keys ----

void TuxCustomCalculator::PressKeyButton(TuxCalcButtonKind Kind) {
  if (FButtons[Kind].Grayed) return;
  // A held key repeats its key-down: the action runs once per press.
  if (FKeyButton == Kind && FButtons[Kind].Down) return;
  // A second key pressed before the first is released takes over, and the first button comes up.
  if (FKeyButton != cbNone) SetButtonDown(FKeyButton, false);
  FKeyButton = Kind;
  SetButtonDown(Kind, true);
  // Comes last because a handler called from it may free the control.
  ButtonClick(Kind);
}

void TuxCustomCalculator::ResetKeyButton() {
  if (FKeyButton != cbNone) SetButtonDown(FKeyButton, false);
  FKeyButton = cbNone;
}

// Handles the keys that are known by their virtual key code and returns True when one was used.
// Digits and operator signs are left to KeyPress, which receives them as characters.
bool TuxCustomCalculator::ProcessKeyDown(Word Key, TShiftState Shift) {
  const bool Ctrl = Shift.Contains(ssCtrl);
  TuxCalcButtonKind K = cbNone;
  switch (Key) {
    case VK_DELETE: K = cbCancel; break;
    case VK_ESCAPE: K = cbClear; break;
    case VK_F9: K = cbSign; break;
    case VK_RETURN: K = cbEqual; break;
    case 'C':
      // With Ctrl the letter copies the display; alone it clears like Esc.
      if (Ctrl) {
        CopyDisplayToClipboard();
        return true;
      }
      K = cbClear;
      break;
    case 'V':
      if (!Ctrl) return false;
      PasteDisplayFromClipboard();
      return true;
    case 'R': K = Ctrl ? cbMR : cbRev; break;
    case 'L': K = Ctrl ? cbMC : cbNone; break;
    case 'M': K = Ctrl ? cbMS : cbNone; break;
    case 'P': K = Ctrl ? cbMP : cbNone; break;
    default: break;
  }
  if (K == cbNone) return false;
  PressKeyButton(K);
  return true;
}

void TuxCustomCalculator::KeyDown(Word& Key, TShiftState Shift) {
  std::shared_ptr<bool> Alive = AliveToken();
  TuxControl::KeyDown(Key, Shift);
  // A key of 0 means that the inherited handler has already used it up.
  if (!*Alive || Key == 0) return;
  if (ProcessKeyDown(Key, Shift)) Key = 0;
}

void TuxCustomCalculator::KeyUp(Word& Key, TShiftState Shift) {
  std::shared_ptr<bool> Alive = AliveToken();
  TuxControl::KeyUp(Key, Shift);
  // The release of any key lifts the button, whichever key had pressed it.
  if (*Alive) ResetKeyButton();
}

void TuxCustomCalculator::KeyPress(char& Key) {
  std::shared_ptr<bool> Alive = AliveToken();
  TuxControl::KeyPress(Key);
  if (!*Alive) return;
  TuxCalcButtonKind K = cbNone;
  switch (Key) {
    case '\b': K = cbBack; break;
    // Comma and point both enter the decimal separator, whatever character the locale uses for it.
    case ',':
    case '.': K = cbDecimal; break;
    case '/': K = cbDiv; break;
    case '*': K = cbMul; break;
    case '-': K = cbSub; break;
    case '+': K = cbAdd; break;
    case '@': K = cbSqrt; break;
    case '%': K = cbPercent; break;
    case '=': K = cbEqual; break;
    default:
      // Relies on the ten digit kinds following each other in order from cbNum0.
      if (Key >= '0' && Key <= '9') K = TuxCalcButtonKind(cbNum0 + (Key - '0'));
      break;
  }
  if (K == cbNone) return;
  Key = 0;
  PressKeyButton(K);
}

// ---- display ----

AnsiString TuxCustomCalculator::DisplayText() {
  AnsiString S;
  GetDisplayText(S);
  return S;
}

void TuxCustomCalculator::SetDisplay(const AnsiString& Text) {
  // An unchanged text raises no event, so repeated errors beep without reporting a new display.
  if (DisplayText() == Text) return;
  SetDisplayText(Text);
  if (OnDisplayChange) OnDisplayChange(this);
}

long double TuxCustomCalculator::GetDisplayValue() {
  // The error text cannot be parsed and counts as 0.
  if (FState == csError) return 0;
  AnsiString S = Trim(DisplayText());
  if (S.empty()) S = "0";
  const char Thousand = FormatSettings().ThousandSeparator;
  // StrToFloat does not accept thousand separators, so "1,234" has to become "1234" where the
  // comma is that separator.
  S.erase(std::remove(S.begin(), S.end(), Thousand), S.end());
  return StrToFloat(S);
}

void TuxCustomCalculator::SetDisplayValue(long double Value) {
  const double X = double(Value);
  // A result beyond what the display can hold is an error, not a text
  // ("INF") that could not be read back.
  if (!std::isfinite(X)) {
    Error();
    return;
  }
  // The comparison with 0 turns a negative zero into a plain one, so changing the sign of 0 does
  // not show "-0".
  SetDisplay(FloatToStrF(X == 0 ? 0.0 : X, ffGeneral, MaxDigits(), 0));
}

void TuxCustomCalculator::CopyDisplayToClipboard() {
  if (HandleAllocated()) PvSetClipboardText(Handle(), DisplayText());
}

void TuxCustomCalculator::PasteDisplayFromClipboard() {
  AnsiString S;
  if (!PvGetClipboardText(HandleAllocated() ? Handle() : nullptr, S)) return;
  const AnsiString& Currency = FormatSettings().CurrencyString;
  // An empty currency string would be found at position 0 for ever without removing anything, so
  // the loop must not start with one.
  if (!Currency.empty())
    for (std::size_t P; (P = S.find(Currency)) != AnsiString::npos;) S.erase(P, Currency.size());
  double V = 0;
  // Text that is not a number is pasted as 0.
  if (!TryStrToFloat(Trim(S), V)) V = 0;
  SetDisplayValue(V);
  if (FState != csError) FState = csValid;
}

// ---- the engine ----

void TuxCustomCalculator::StartEntry() {
  // Only the first key after a result or an operator replaces the display; during an entry this
  // does nothing and the keys append.
  if (FState != csFirst) return;
  FState = csValid;
  SetDisplay("0");
}

void TuxCustomCalculator::Beep() {
  if (FBeepOnError) MessageBeep(0);
}

void TuxCustomCalculator::Error() {
  // The state is what locks the engine: ButtonClick then comes back here for every button except
  // CE and C.
  FState = csError;
  SetDisplay(uxTranslateString("Error"));
  Beep();
}

// Operators are carried out one step late, when the next one arrives. In 12 + 3 = the plus only
// stores 12 and cbAdd; the equals sign then reads 3, shows 15 and stores that as the new left
// operand.
void TuxCustomCalculator::ButtonClick(TuxCalcButtonKind Index) {
  std::shared_ptr<bool> Alive = AliveToken();
  if (OnButtonClick) {
    OnButtonClick(this, Index);
    if (!*Alive) return;
  }
  if (Index < 0 || Index >= uxCalcButtonCount) return;
  if (FState == csError && Index != cbCancel && Index != cbClear) {
    Error();
    return;
  }
  switch (Index) {
    case cbDecimal: {
      StartEntry();
      const AnsiString S = DisplayText();
      const char Sep = FormatSettings().DecimalSeparator;
      // A second separator in the same number is ignored. On a fresh entry the text is "0", which
      // becomes "0" followed by the separator.
      if (S.find(Sep) == AnsiString::npos) SetDisplay(S + Sep);
      break;
    }
    case cbNum0: case cbNum1: case cbNum2: case cbNum3: case cbNum4:
    case cbNum5: case cbNum6: case cbNum7: case cbNum8: case cbNum9: {
      StartEntry();
      AnsiString S = DisplayText();
      // The first digit replaces the lone zero, so no leading zeros build up.
      if (S == "0") S.clear();
      const std::size_t Minus = S.find('-');
      // A minus sign does not use up a digit place, but the decimal separator does.
      const std::size_t Limit = (Minus == AnsiString::npos ? 0 : Minus + 1) + std::size_t(MaxDigits());
      if (S.size() < Limit)
        SetDisplay(S + char('0' + (Index - cbNum0)));
      else
        Beep();
      break;
    }
    case cbBack: {
      StartEntry();
      AnsiString S = DisplayText();
      // Removing the last digit leaves "0", never an empty text or a lone minus: both "5" and "-5"
      // become "0".
      if (S.size() <= 1 || (S.size() == 2 && S[0] == '-'))
        S = "0";
      else
        S.pop_back();
      SetDisplay(S);
      break;
    }
    case cbSign:
      SetDisplayValue(-GetDisplayValue());
      break;
    case cbSqrt:
    case cbRev: {
      // With an operation waiting, the result counts as its second operand: 9 + 16 sqrt = gives 9
      // + 4 = 13. Otherwise the next digit starts a new number.
      FState = IsArithmetic(FOperator) ? csValid : csFirst;
      const long double V = GetDisplayValue();
      if (Index == cbSqrt ? V >= 0 : V != 0)
        SetDisplayValue(Index == cbSqrt ? std::sqrt(V) : 1 / V);
      else
        Error();
      break;
    }
    case cbDiv: case cbMul: case cbSub: case cbAdd: case cbPercent: case cbEqual: {
      // Without a newly entered operand nothing is calculated and the operator is merely replaced:
      // 5 + * 3 = gives 15. There is no precedence, so 2 + 3 * 4 = gives 20.
      if (FState == csValid) {
        // Set before the calculation, so that an error in it can still overwrite the state.
        FState = csFirst;
        long double V = GetDisplayValue();
        if (Index == cbPercent) {
          if (FOperator == cbDiv || FOperator == cbMul)
            V = V / 100;
          else if (FOperator == cbSub || FOperator == cbAdd)
            V = FOperand * V / 100;
        }
        switch (FOperator) {
          case cbDiv:
            if (V == 0) {
              Error();
              return;
            }
            SetDisplayValue(FOperand / V);
            break;
          case cbMul: SetDisplayValue(FOperand * V); break;
          case cbSub: SetDisplayValue(FOperand - V); break;
          case cbAdd: SetDisplayValue(FOperand + V); break;
          default: break;
        }
        // An error leaves here, so no operator is stored and OnResult is not raised.
        if (FState == csError) return;
      }
      FOperator = Index;
      // Read back from the display, so a chain goes on with the digits as shown and not with the
      // unrounded result.
      FOperand = GetDisplayValue();
      if ((Index == cbPercent || Index == cbEqual) && OnResult) OnResult(this);
      break;
    }
    case cbCancel:
    case cbClear:
      // Both buttons act alike: they end an error and drop the waiting operation, but keep the
      // memory. The state must change first, since it is what marks the error.
      FState = csFirst;
      SetDisplayValue(0);
      FOperator = cbEqual;
      break;
    case cbMP:
    case cbMS: {
      // The next digit then starts a new number instead of extending the stored one.
      FState = csFirst;
      const long double V = GetDisplayValue();
      FMemory = Index == cbMP ? FMemory + V : V;
      UpdateMemoryButtons();
      break;
    }
    case cbMR:
      // Forces StartEntry to act even in the middle of a number. It leaves the state at csValid,
      // so the recalled value counts as an entered operand.
      FState = csFirst;
      StartEntry();
      SetDisplayValue(FMemory);
      break;
    case cbMC:
      FMemory = 0;
      UpdateMemoryButtons();
      break;
    default: break;
  }
}
