// The owner-drawn pocket calculator: 27 push buttons painted by a look-and-feel
// painter, worked by mouse and keyboard, over an immediate-execution engine
// (no operator precedence) with a memory register and an error state. It has
// no display of its own: descendants show the number through GetDisplayText
// and SetDisplayText.
#pragma once

#include <array>

#include "framework/uxcontrols.h"
#include "framework/uxpainters.h"

// The buttons, by index; cbNone (27) means no button.
enum TuxCalcButtonKind {
  cbBack, cbCancel, cbClear,
  cbMC, cbMR, cbMS, cbMP,
  cbNum0, cbNum1, cbNum2, cbNum3, cbNum4, cbNum5, cbNum6, cbNum7, cbNum8, cbNum9,
  cbSign, cbDecimal, cbDiv, cbMul, cbSub, cbAdd, cbSqrt, cbPercent, cbRev, cbEqual,
  cbNone
};
constexpr int uxCalcButtonCount = 27;

// The engine's state: a result is shown (the next digit starts a new
// number), a number is being entered, or an error is shown.
enum TuxCalcState { csFirst, csValid, csError };

struct TuxCalcButton {
  TuxCalcButtonKind Kind = cbNone;
  AnsiString Text;  // the caption, up to 4 characters
  TColor FontColor = clBlack;
  TRect BoundsRect{};
  bool Down = false;
  bool Grayed = false;
};

using TuxCalcButtonClickEvent = TEvent<void(TObject* Sender, TuxCalcButtonKind& Button)>;
using TuxCalcHidePopupEvent = TEvent<void(TObject* Sender, int Reason)>;

class TuxCustomCalculator : public TuxControl {
  PV_CLASS(TuxCustomCalculator, TuxControl)
 public:
  explicit TuxCustomCalculator(TComponent* AOwner);

  // settings
  bool AutoFontSize() const { return FAutoFontSize; }
  void SetAutoFontSize(bool Value);
  bool BeepOnError() const { return FBeepOnError; }
  void SetBeepOnError(bool Value) { FBeepOnError = Value; }
  TBorderStyle CalcBorderStyle() const { return FCalcBorderStyle; }
  // bsNone or bsSingle (a client edge with 3-D controls, else a plain border).
  void SetCalcBorderStyle(TBorderStyle Value);
  bool ShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(bool Value);
  int Precision() const { return FPrecision; }
  void SetPrecision(int Value) { FPrecision = Value; }

  TuxCalcButtonClickEvent OnButtonClick;
  TNotifyEvent OnDisplayChange;
  TNotifyEvent OnResult;

  // the buttons and the engine's state, for painting and tests
  const TuxCalcButton& Button(int Index) const { return FButtons[std::size_t(Index)]; }
  TuxCalcButtonKind HotButton() const { return FHotButton; }
  TuxCalcState State() const { return FState; }
  TuxCalcButtonKind PendingOperator() const { return FOperator; }
  long double Memory() const { return FMemory; }
  int ButtonHeight() const { return FButtonHeight; }
  int ButtonWidth() const { return FButtonWidth; }
  int LargeButtonWidth() const { return FLargeButtonWidth; }
  int Gap() const { return FGap; }
  int CalcFontSize() const { return FFontSize; }

  // The button at a client point, cbNone when none.
  TuxCalcButtonKind GetButtonAt(int X, int Y) const;
  // Runs the engine for a button.
  void ButtonClick(TuxCalcButtonKind Index);
  // 0 in the error state; else the display text as a number (the platform's
  // conversion error for a text that is no number).
  long double GetDisplayValue();
  void SetDisplayValue(long double Value);
  void CopyDisplayToClipboard();
  void PasteDisplayFromClipboard();
  // Fits the buttons into a client size and sets the client size to the result.
  void CalculateSize(int AClientWidth, int AClientHeight);
  void Layout();
  // Pending "=", a result shown, memory 0.
  void ResetState();
  void StartEntry();

  // overridable by the variants
  TuxLookAndFeelPainterClass GetPainter() override;
  virtual void GetDisplayText(AnsiString& Text) { Text.clear(); }
  virtual void SetDisplayText(const AnsiString&) {}
  virtual void HidePopup(TObject* Sender, int Reason);
  // Forgets the button that a key holds down.
  virtual void ResetKeyButton();
  TuxCalcHidePopupEvent OnHidePopup;

  bool HasScrollBars() override { return false; }
  void FocusChanged() override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void Resize() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseLeave(TControl* Control) override;

  // The key handling of a key-down that the variants extend; True when handled.
  virtual bool ProcessKeyDown(Word Key, TShiftState Shift);
  void PressKeyButton(TuxCalcButtonKind Kind);

  void CMEnabledChanged(TMessage& M);
  void WMCaptureChanged(TMessage& M);
  void WMLButtonUp(TMessage& M);
  BEGIN_MESSAGE_MAP
    PV_MESSAGE_HANDLER(WM_LBUTTONUP, TMessage, WMLButtonUp)
    PV_MESSAGE_HANDLER(CM_ENABLEDCHANGED, TMessage, CMEnabledChanged)
    PV_MESSAGE_HANDLER(WM_CAPTURECHANGED, TMessage, WMCaptureChanged)
  END_MESSAGE_MAP(TuxControl)

 private:
  void SetDisplay(const AnsiString& Text);
  AnsiString DisplayText();
  void Error();
  void Beep();
  void UpdateMemoryButtons();
  void InvalidateButton(TuxCalcButtonKind Kind);
  void SetHotButton(TuxCalcButtonKind Kind);
  void SetButtonDown(TuxCalcButtonKind Kind, bool Down);
  TuxButtonState ButtonState(const TuxCalcButton& B);
  int MaxDigits() const { return FPrecision < 2 ? 2 : FPrecision; }

  std::array<TuxCalcButton, uxCalcButtonCount> FButtons;
  bool FAutoFontSize = true;
  bool FBeepOnError = true;
  TBorderStyle FCalcBorderStyle = bsNone;
  bool FShowFocusRect = true;
  int FPrecision = 15;
  // layout
  int FButtonHeight = 22, FButtonWidth = 28, FLargeButtonWidth = 47, FGap = 3, FFontSize = 8;
  int FCalcWidth = 198, FCalcHeight = 131;
  bool FCalculatingSize = false;
  // engine
  TuxCalcState FState = csFirst;
  TuxCalcButtonKind FOperator = cbEqual;
  long double FOperand = 0;
  long double FMemory = 0;
  // input
  TuxCalcButtonKind FHotButton = cbNone;
  TuxCalcButtonKind FTrackButton = cbNone;  // pressed with the mouse
  TuxCalcButtonKind FKeyButton = cbNone;    // held down by a key
  bool FReleasingButton = false;            // inside the left button's release
};
