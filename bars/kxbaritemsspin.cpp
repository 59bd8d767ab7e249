// Spin edits: a number with a range, a value type and a prefix or suffix,
// stepped by two buttons at the edit's right end (repeating while held), by
// Up and Down and by the mouse wheel.
#include <algorithm>
#include <cmath>

#include "bars/kxbaritemsext.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/strings.h"

namespace kxbaritemsspin {
// WndProc compares WM_TIMER messages with this id; timers with another id go on to the base class.
constexpr UINT_PTR kSpinTimer = 1;
// Milliseconds between steps once the repeat is running. The wait before the first repeat is
// longer and is set in WndProc.
constexpr UINT kRepeatMs = 100;
}  // namespace kxbaritemsspin

using namespace kxbaritemsspin;

// ===========================================================================
// TkxBarSpinEdit

TkxBarSpinEdit::TkxBarSpinEdit(TComponent* AOwner) : TkxBarEdit(AOwner) { FText = "0"; }

// Removes the first occurrence wherever it stands, so the same code serves both places: with the
// prefix "kg", "12kg" and "kg12" both give "12". A text without the prefix is returned unchanged,
// which lets the user type the bare number.
AnsiString TkxBarSpinEdit::WithoutPrefix(const AnsiString& S) const {
  if (FPrefix.empty()) return S;
  std::size_t at = S.find(FPrefix);
  if (at == AnsiString::npos) return S;
  return S.substr(0, at) + S.substr(at + FPrefix.size());
}

// Parses exactly as TextToValue does, but reports the failure that TextToValue hides behind
// FMinValue. Keep the two in step.
bool TkxBarSpinEdit::Converts(const AnsiString& S) const {
  AnsiString t = Trim(WithoutPrefix(S));
  if (FValueType == svtInteger) {
    Integer i = 0;
    return TryStrToInt(t, i);
  }
  double d = 0;
  return TryStrToFloat(t, d);
}

// Text that is no number counts as FMinValue. With a minimum of 5, "abc" gives 5, and a click on
// Up then goes on from 5.
double TkxBarSpinEdit::TextToValue(const AnsiString& S) const {
  AnsiString t = Trim(WithoutPrefix(S));
  if (FValueType == svtInteger) {
    Integer i = 0;
    return TryStrToInt(t, i) ? double(i) : FMinValue;
  }
  double d = 0;
  return TryStrToFloat(t, d) ? d : FMinValue;
}

// Cuts the fraction towards zero for whole numbers: 12.7 becomes "12" and -2.7 becomes "-2". With
// the prefix "kg" at the end, the first reads "12kg".
AnsiString TkxBarSpinEdit::ValueToText(double Value) const {
  AnsiString t = FValueType == svtFloat ? FloatToStr(Value) : IntToStr(Int64(std::trunc(Value)));
  return FPrefixPlace == ppEnd ? t + FPrefix : FPrefix + t;
}

double TkxBarSpinEdit::CheckValue(double Value) const {
  if (FValueType == svtInteger) Value = std::trunc(Value);
  // Clamping comes after the cut, so 12.9 in a range of 1 to 10 goes through 12 to 10. The inner
  // max guarantees an upper bound not below the lower one, without which std::clamp is undefined.
  if (RangeInForce()) Value = std::clamp(Value, FMinValue, std::max(FMinValue, FMaxValue));
  return Value;
}

// Text that does not convert is ignored and the old text stays. Other text is rewritten in
// standard form: with a range of 0 to 10 in force and "%" at the end, "42" is stored as "10%".
void TkxBarSpinEdit::SetText(const AnsiString& Value) {
  if (!Converts(Value)) return;
  TkxBarEdit::SetText(ValueToText(CheckValue(TextToValue(Value))));
}

void TkxBarSpinEdit::SetValue(double Value) {
  double v = CheckValue(Value);
  // The text is compared as well as the number, so a text with the right value in the wrong form
  // is still rewritten.
  if (v != this->Value() || Text() != ValueToText(v)) TkxBarEdit::SetText(ValueToText(v));
}

double TkxBarSpinEdit::CurValue() { return TextToValue(GetCurText()); }

void TkxBarSpinEdit::SetIncrement(double Value) {
  // while loading, the value type may come later: whole numbers are made in Loaded
  if (FValueType == svtInteger && !IsLoading()) Value = std::trunc(Value);
  // A whole-number step below 1 becomes 1, so 0.5 is first cut to 0 and then raised to 1. A
  // svtFloat step may be 0.5; only zero and negative steps become 1.
  if (FValueType == svtInteger && !IsLoading() ? Value < 1 : Value <= 0) Value = 1;
  FIncrement = Value;
}

// Applies changed limits to the accepted value and, during editing, to the text in the edit.
// Callers read both numbers before changing anything, because a text that stops converting would
// read as the minimum.
void TkxBarSpinEdit::Recheck(double Old, double OldCur, bool Editing) {
  SetValue(Old);
  if (Editing) {
    AnsiString cur = ValueToText(CheckValue(OldCur));
    if (cur != GetCurText()) SetCurText(cur);
  }
}

void TkxBarSpinEdit::SetMinValue(double Value) {
  if (FValueType == svtInteger && !IsLoading()) Value = std::trunc(Value);
  if (FMinValue == Value) return;
  double old = this->Value(), cur = CurValue();
  bool editing = FocusedItemLink() != nullptr;
  FMinValue = Value;
  // The limit just set wins and pushes the other one along: a minimum of 20 on a range of 0 to 10
  // gives 20 to 20. SetMaxValue does the same downwards.
  if (FMinValue > FMaxValue) FMaxValue = FMinValue;
  if (!IsLoading()) Recheck(old, cur, editing);
}

void TkxBarSpinEdit::SetMaxValue(double Value) {
  if (FValueType == svtInteger && !IsLoading()) Value = std::trunc(Value);
  if (FMaxValue == Value) return;
  double old = this->Value(), cur = CurValue();
  bool editing = FocusedItemLink() != nullptr;
  FMaxValue = Value;
  if (FMaxValue < FMinValue) FMinValue = FMaxValue;
  if (!IsLoading()) Recheck(old, cur, editing);
}

void TkxBarSpinEdit::SetPrefix(const AnsiString& Value) {
  if (FPrefix == Value) return;
  // Read while the old prefix is still in place. After a change from "kg" to "lb" the text "5kg"
  // would no longer convert and the number would be lost.
  double v = this->Value();
  FPrefix = Value;
  TkxBarEdit::SetText(ValueToText(CheckValue(v)));
}

void TkxBarSpinEdit::SetPrefixPlace(TkxBarSpinEditPrefixPlace Value) {
  if (FPrefixPlace == Value) return;
  double v = this->Value();
  FPrefixPlace = Value;
  TkxBarEdit::SetText(ValueToText(CheckValue(v)));
}

void TkxBarSpinEdit::SetValueType(TkxBarSpinEditValueType Value) {
  if (FValueType == Value) return;
  double v = this->Value(), cur = CurValue();
  bool editing = FocusedItemLink() != nullptr;
  FValueType = Value;
  // Whole numbers are valid as svtFloat, so only the change to svtInteger needs the limits, the
  // step and the value cut.
  if (Value != svtInteger || IsLoading()) return;
  MakeWhole(v, cur, editing);
}

void TkxBarSpinEdit::MakeWhole(double Old, double OldCur, bool Editing) {
  double inc = FIncrement, mn = FMinValue, mx = FMaxValue;
  // The setters rebuild the range from zero, cutting fractions: 2.7 to 9.9 becomes 2 to 9. On the
  // way the value may be clamped to a half-built range, which is why Recheck finally starts again
  // from the numbers passed in.
  FMinValue = FMaxValue = 0;
  SetIncrement(inc);
  SetMinValue(mn);
  SetMaxValue(mx);
  Recheck(Old, OldCur, Editing);
}

void TkxBarSpinEdit::Loaded() {
  // The base class goes first because MakeWhole needs loading to be over; otherwise the setters
  // would keep the fractions.
  TkxBarEdit::Loaded();
  if (FValueType == svtInteger) MakeWhole(Value(), Value(), false);
}

// Steps from the text in the edit, not from the accepted value, and stops at the limits: 9 plus 5
// in a range of 0 to 10 gives 10. The event fires last, even when the text did not change.
void TkxBarSpinEdit::ButtonClick(TkxBarSpinEditButton Button) {
  if (Button == sbUp || Button == sbDown) {
    double v = CheckValue(CurValue() + (Button == sbUp ? FIncrement : -FIncrement));
    AnsiString t = ValueToText(v);
    if (t != GetCurText()) SetCurText(t);
  }
  if (OnButtonClick) OnButtonClick(this, Button);
}

// ===========================================================================
// TkxBarSpinEditControl

TkxBarSpinEditControl::~TkxBarSpinEditControl() {
  if (FTimer && FWindow) KillTimer(FWindow, FTimer);
}

TkxBarSpinEdit* TkxBarSpinEditControl::SpinItem() const { return dynamic_cast<TkxBarSpinEdit*>(Item()); }

// Tests against the rectangle left by the last Paint, so nothing is hit before the first one. With
// an odd height the lower button gets the extra row: of 21 rows, 10 are Up and 11 are Down.
TkxBarSpinEditButton TkxBarSpinEditControl::HitTest(const TPoint& P) const {
  TkxBarSpinEdit* s = SpinItem();
  const TRect& r = FButtonsRect;
  if (!s || s->ReadOnly() || kxBarRectEmpty(r)) return sbNone;
  if (P.x < r.left || P.x >= r.right || P.y < r.top || P.y >= r.bottom) return sbNone;
  return P.y < r.top + r.Height() / 2 ? sbUp : sbDown;
}

void TkxBarSpinEditControl::Paint(HDC DC, const TRect& R, int PaintKind) {
  if (kxBarRectEmpty(R)) return;
  bool selected = IsSelected();
  TRect r = R;
  TkxBarItemControlPainterClass p = GetPainter();
  if (ShowsCaption()) p->DrawEditCaption(this, DC, selected, PaintKind, r);
  p->DrawEditFrame(this, DC, selected, r);
  // The button strip follows from the height: 20 gives h = 10, b = 4 and a strip of 19. It appears
  // only if half the width exceeds it, so a field 39 wide has no buttons and one 40 wide has them.
  int h = r.Height() / 2, b = (h - 2) / 2;
  int strip = 4 * b + 3;
  FButtonsRect = TRect{};
  if (r.Width() / 2 > strip) {
    FButtonsRect = TRect{r.right - strip, r.top, r.right, r.bottom};
    r.right -= strip;
  }
  FValueRect = r;
  if (IsEnabled()) PlaceWindow(GetRect());
  // The value is painted here only when no edit window is showing it.
  if (!IsEnabled() || !FShown) p->DrawEditValue(this, DC, r);
  if (kxBarRectEmpty(FButtonsRect)) return;
  TRect s = FButtonsRect;
  p->DrawSpinEditBorder(this, DC, s);
  int pressed = FPressed == sbUp ? 1 : FPressed == sbDown ? 2 : 0;
  for (int which : {1, 2})
    p->DrawSpinButton(this, DC, FDrawnPressed && pressed == which, pressed, which, selected, h, b, 2 * b - 1, s);
}

void TkxBarSpinEditControl::SetDrawnPressed(bool Value) {
  if (FDrawnPressed == Value) return;
  FDrawnPressed = Value;
  Repaint();
}

void TkxBarSpinEditControl::Press(TkxBarSpinEditButton Button) {
  FPressed = Button;
  // Cleared first so that SetDrawnPressed sees a change and repaints even when the press moves
  // straight from one button to the other.
  FDrawnPressed = false;
  SetDrawnPressed(true);
}

void TkxBarSpinEditControl::Release() {
  // ReleaseCapture sends WM_CAPTURECHANGED at once, which calls Release again while FTimer is
  // still set. The inner call finds the capture gone and completes the work; the outer one then
  // finds FTimer at 0.
  if (FWindow && GetCapture() == FWindow) ReleaseCapture();
  if (FTimer && FWindow) KillTimer(FWindow, FTimer);
  FTimer = 0;
  FPressed = sbNone;
  SetDrawnPressed(false);
}

void TkxBarSpinEditControl::TimerTick(UINT_PTR) {
  if (!FTimer || !FWindow) return;
  // The first tick ends the long initial wait and restarts the timer at the short interval.
  if (FFirstTick) {
    FFirstTick = false;
    KillTimer(FWindow, FTimer);
    FTimer = SetTimer(FWindow, kSpinTimer, kRepeatMs, nullptr);
  }
  TkxBarSpinEdit* s = SpinItem();
  // The timer keeps running while the mouse is held outside the button, but steps only while the
  // button is drawn pressed.
  if (s && FDrawnPressed) s->ButtonClick(FPressed);
}

void TkxBarSpinEditControl::Activate(bool Flag) {
  TkxBarEditControl::Activate(Flag);
  // a press on the buttons, which lie outside the edit window, reaches it too
  if (!FWindow || !FParent || !FParent->HandleAllocated()) return;
  POINT c;
  GetCursorPos(&c);
  TPoint p = FParent->ScreenToClient(TPoint{c.x, c.y});
  if (!Flag || HitTest(p) == sbNone || !kxBarIsLeftButtonDown()) return;
  POINT q{p.x, p.y};
  MapWindowPoints(FParent->Handle(), FWindow, &q, 1);
  SendMessageA(FWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(q.x, q.y));
}

void TkxBarSpinEditControl::WndProc(TMessage& Message) {
  TkxBarSpinEdit* s = SpinItem();
  // A missing item counts as read-only, so s can be used wherever readOnly is false.
  bool readOnly = !s || s->ReadOnly();
  auto barPoint = [this](LPARAM L) {
    // The casts to short keep the sign: with the mouse captured, points left of or above the edit
    // window have negative coordinates.
    POINT q{short(LOWORD(L)), short(HIWORD(L))};
    if (FWindow && FParent && FParent->HandleAllocated()) MapWindowPoints(FWindow, FParent->Handle(), &q, 1);
    return TPoint{q.x, q.y};
  };
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (!readOnly && (Message.WParam == VK_UP || Message.WParam == VK_DOWN)) {
        // While a mouse press is repeating, the arrow keys are swallowed without a step. Otherwise
        // each WM_KEYDOWN, including the keyboard's own repeats, makes one step.
        if (!FTimer) {
          if (Message.Msg == WM_KEYDOWN) {
            Press(Message.WParam == VK_UP ? sbUp : sbDown);
            s->ButtonClick(FPressed);
          } else {
            FPressed = sbNone;
            SetDrawnPressed(false);
          }
        }
        Message.Result = 0;
        return;
      }
      break;
    case WM_CHAR:
      if (!readOnly) {
        char c = char(Message.WParam);
        char sep = FormatSettings().DecimalSeparator;
        // A minus passes only if MinValue is below 0, and the locale's decimal separator only for
        // svtFloat.
        bool pass = (c >= '0' && c <= '9') || c == 8 || c == 3 || c == 22 || c == 24 ||
                    (c == '-' && s->MinValue() < 0) || (c == sep && s->ValueType() == svtFloat);
        if (!pass) {
          Message.Result = 0;
          return;
        }
      }
      break;
    case WM_MOUSEWHEEL:
      if (!readOnly) s->ButtonClick(short(HIWORD(Message.WParam)) > 0 ? sbUp : sbDown);
      Message.Result = 0;
      return;
    case WM_LBUTTONDOWN:
      if (FPressed == sbNone) {
        TkxBarSpinEditButton hit = HitTest(barPoint(Message.LParam));
        if (hit != sbNone) {
          Press(hit);
          SetCapture(FWindow);
          s->ButtonClick(hit);
          // The OnButtonClick handler has run by now and may have closed the window or ended the
          // press, so both are checked before the timer starts.
          if (FWindow && FPressed != sbNone) {
            FFirstTick = true;
            // With a double-click time of 500 ms the first repeat comes after 400 ms. The max
            // keeps the unsigned subtraction at 1 or more.
            FTimer = SetTimer(FWindow, kSpinTimer, std::max<UINT>(GetDoubleClickTime(), kRepeatMs + 1) - kRepeatMs,
                              nullptr);
          }
          Message.Result = 0;
          return;
        }
      }
      break;
    case WM_MOUSEMOVE:
      if (FTimer) {
        SetDrawnPressed(HitTest(barPoint(Message.LParam)) == FPressed);
        Message.Result = 0;
        return;
      }
      break;
    case WM_LBUTTONUP:
      if (FTimer) {
        Release();
        Message.Result = 0;
        return;
      }
      break;
    case WM_CAPTURECHANGED:
      if (FTimer) Release();
      break;
    case WM_KILLFOCUS:
      // Tests FPressed rather than FTimer, since a press by key has no timer and its WM_KEYUP will
      // go to another window.
      if (FPressed != sbNone) Release();
      break;
    case WM_TIMER:
      if (Message.WParam == kSpinTimer) {
        TimerTick(Message.WParam);
        return;
      }
      break;
    default:
      break;
  }
  TkxBarEditControl::WndProc(Message);
}
