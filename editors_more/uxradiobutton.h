// The look-and-feel radio button: the platform's radio button drawn by its
// owner through the look-and-feel painters (flat, standard, ultra-flat,
// Office 2003, or themed where the theme is available), with hot and pressed
// tracking of the mouse, a transparent mode and a pop-up menu. Checking
// stays the platform's: one checked button per parent.
#pragma once
#include <memory>

#include "framework/uxgraphics.h"
#include "framework/uxlookandfeel.h"
#include "framework/uxtimers.h"
#include "platform/controls/graphics.h"
#include "platform/controls/stdctrls.h"

// The drawing state of the button.
enum TuxRadioButtonState { uxrbsDisabled, uxrbsHot, uxrbsNormal, uxrbsPressed };

class TuxRadioButton : public TRadioButton, public IuxMouseTrackingCaller {
  PV_CLASS(TuxRadioButton, TRadioButton)
 public:
  explicit TuxRadioButton(TComponent* AOwner);
  ~TuxRadioButton() override;

  TuxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TuxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }
  // A TPopupMenu or a component offering the pop-up-menu interface; anything
  // else is stored as none.
  TComponent* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TComponent* Value);
  bool ParentBackground() const { return ControlStyle().Contains(csParentBackground); }
  void SetParentBackground(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  TuxRadioButtonState State() const { return FState; }
  // Where the circle was drawn last.
  TRect ButtonRect() const { return FButtonRect; }
  // Never while designed; otherwise whether the window has the focus.
  bool Focused();

  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateParams(TCreateParams& Params) override;
  // The mouse-tracking caller's call: the button hears CM_MOUSELEAVE.
  void MouseLeave() override;

  // -- virtual operations --
  // Removes the caption's margins from R (negative ones widen it).
  virtual void AdjustTextRect(TRect& R, bool Native);
  virtual bool DoShowPopupMenu(TComponent* Menu, int X, int Y);
  virtual void DrawBackground(TuxCanvas* Canvas);
  virtual bool IsInplace() { return false; }
  virtual bool DrawsParentBackground();
  virtual bool UseNativeStyle();
  virtual bool IsTransparentBackground() { return FTransparent && !IsInplace(); }
  virtual bool HasParentBackground() { return DrawsParentBackground() || IsTransparentBackground(); }
  virtual void LookAndFeelChanged(TuxLookAndFeel* Sender, TuxLookAndFeelValues Values);
  virtual void Paint();
  // Button: -1 for none, else a TMouseButton.
  virtual void UpdateState(int Button, TShiftState Shift, const TPoint& P);

 protected:
  void CreateWnd() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void DoContextPopup(TPoint MousePos, bool& Handled) override;
  // Whether the button serves as the inner control of another container.
  bool IsInnerControl();

 private:
  void UpdateStateFromCursor();
  void InvalidateButtonRect();
  void CNDrawItem(TMessage& Message);
  void CNMeasureItem(TMessage& Message);
  void CNKeyDown(TWMKey& Message);
  void CMEnter(TMessage& Message);
  void CMEnabledChanged(TMessage& Message);
  void CMSysColorChange(TMessage& Message);
  void CMMouseEnter(TMessage& Message);
  void CMMouseLeave(TMessage& Message);
  void BMSetCheck(TMessage& Message);
  void WMEraseBkgnd(TMessage& Message);
  void WMWindowPosChanged(TMessage& Message);

  std::unique_ptr<TControlCanvas> FControlCanvas;
  std::unique_ptr<TuxCanvas> FCanvas;
  std::unique_ptr<TuxLookAndFeel> FLookAndFeel;
  TComponent* FPopupMenu = nullptr;
  TRect FButtonRect{};
  TuxRadioButtonState FState = uxrbsNormal;
  bool FTransparent = false;
  TShiftState FShift;

  BEGIN_MESSAGE_MAP
    PV_MESSAGE_HANDLER(CN_DRAWITEM, TMessage, CNDrawItem)
    PV_MESSAGE_HANDLER(CN_MEASUREITEM, TMessage, CNMeasureItem)
    PV_MESSAGE_HANDLER(CN_KEYDOWN, TWMKey, CNKeyDown)
    PV_MESSAGE_HANDLER(CN_SYSKEYDOWN, TWMKey, CNKeyDown)
    PV_MESSAGE_HANDLER(CM_ENTER, TMessage, CMEnter)
    PV_MESSAGE_HANDLER(CM_ENABLEDCHANGED, TMessage, CMEnabledChanged)
    PV_MESSAGE_HANDLER(CM_SYSCOLORCHANGE, TMessage, CMSysColorChange)
    PV_MESSAGE_HANDLER(CM_MOUSEENTER, TMessage, CMMouseEnter)
    PV_MESSAGE_HANDLER(CM_MOUSELEAVE, TMessage, CMMouseLeave)
    PV_MESSAGE_HANDLER(BM_SETCHECK, TMessage, BMSetCheck)
    PV_MESSAGE_HANDLER(WM_ERASEBKGND, TMessage, WMEraseBkgnd)
    PV_MESSAGE_HANDLER(WM_WINDOWPOSCHANGED, TMessage, WMWindowPosChanged)
  END_MESSAGE_MAP(TRadioButton)
};

void uxInitRadioButton();
