// The list box that the editors' list containers host as their inner
// control. It lets the container see its messages first, forwards keys,
// mouse, wheel, clicks, focus and dragging to it, lays look-and-feel scroll
// bars over its own bars on the container, searches its items while the user
// types (double-byte characters taken whole) and paints owner-drawn items in
// the selection colours.
#pragma once

#include <memory>

#include "editors/uxcontainer.h"
#include "framework/uxgraphics.h"
#include "framework/uxlookandfeel.h"
#include "framework/uxscrollbar.h"
#include "platform/controls/stdctrls.h"

class TuxCustomInnerListBox : public TListBox, public IuxContainerInnerControl {
  PV_CLASS(TuxCustomInnerListBox, TListBox)
 public:
  explicit TuxCustomInnerListBox(TComponent* AOwner);
  ~TuxCustomInnerListBox() override;

  // Milliseconds after which a key press starts a new search text.
  unsigned AutoCompleteDelay() const { return FAutoCompleteDelay; }
  void SetAutoCompleteDelay(unsigned Value) { FAutoCompleteDelay = Value; }
  // Whether typing searches the items (the platform list box has no such
  // property of its own).
  bool AutoComplete() const { return FAutoComplete; }
  void SetAutoComplete(bool Value) { FAutoComplete = Value; }
  const AnsiString& SearchText() const { return FSearchText; }

  // The hosting container, set by it; nullptr stand-alone.
  TuxContainer* Container() const { return FContainer; }
  void SetContainer(TuxContainer* Value) { FContainer = Value; }
  TuxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  TuxCanvas* UxCanvas() const { return FUxCanvas.get(); }
  TuxScrollBar* HScrollBar() const { return FHScrollBar; }
  TuxScrollBar* VScrollBar() const { return FVScrollBar; }

  // IuxContainerInnerControl
  TWinControl* GetControl() override { return this; }
  TuxContainer* GetControlContainer() override { return FContainer; }

  // Places the own scroll bars over the list box's bars and copies their
  // range, page and position.
  virtual void UpdateScrollBars();
  // True while no OnDrawItem handler paints the items.
  virtual bool DrawsFocusRect() { return !OnDrawItem; }

  void WndProc(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  TPopupMenu* GetPopupMenu() override;

 protected:
  // Adds Key to the search text and selects the first item that starts with
  // it; consumes the key while a search text stands.
  virtual void IncrementalSearch(char& Key);
  virtual void LookAndFeelChanged(TObject* Sender);

  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Click() override;
  void DblClick() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  void DragDrop(TObject* Source, int X, int Y) override;
  void DestroyWindowHandle() override;
  virtual void MouseEnterNotify(TControl*) {}
  virtual void MouseLeaveNotify(TControl*);
  // The item painter of owner-drawn styles.
  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;

  bool ContainerUsable() const { return FContainer && !FContainer->IsDestroying(); }

 private:
  void HScrollHandler(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);
  void VScrollHandler(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);
  void LookAndFeelChangedHandler(TuxLookAndFeel*, TuxLookAndFeelValues) { LookAndFeelChanged(this); }
  void UpdateScrollBar(TuxScrollBar* Bar);
  // The square between both own bars in window coordinates, or false.
  bool GetScrollCorner(TRect& R);
  void PaintScrollCorner();
  void ScrollListBox(UINT Msg, TScrollCode ScrollCode, int& ScrollPos);

  void WMGetDlgCode(TMessage& M);
  void WMKillFocus(TMessage& M);
  void WMSetFocus(TMessage& M);
  void WMLButtonDown(TMessage& M);
  void WMNCCalcSize(TMessage& M);
  void WMNCPaint(TMessage& M);
  void WMSetRedraw(TMessage& M);
  void WMWindowPosChanged(TMessage& M);
  void CMMouseEnter(TMessage& M);
  void CMMouseLeave(TMessage& M);
  void CNDrawItem(TMessage& M);

  unsigned FAutoCompleteDelay = 500;
  bool FAutoComplete = true;
  std::unique_ptr<TuxCanvas> FUxCanvas;
  std::unique_ptr<TuxLookAndFeel> FLookAndFeel;
  TuxScrollBar* FHScrollBar = nullptr;
  TuxScrollBar* FVScrollBar = nullptr;
  TuxContainer* FContainer = nullptr;
  AnsiString FSearchText;
  DWORD FPrevKeyTime = 0;
  int FScrollBarLockCount = 0;
  bool FRedrawLocked = false;
  bool FScrollBarsCalculating = false;
  bool FInPress = false;

  BEGIN_MESSAGE_MAP
    PV_MESSAGE_HANDLER(WM_GETDLGCODE, TMessage, WMGetDlgCode)
    PV_MESSAGE_HANDLER(WM_KILLFOCUS, TMessage, WMKillFocus)
    PV_MESSAGE_HANDLER(WM_SETFOCUS, TMessage, WMSetFocus)
    PV_MESSAGE_HANDLER(WM_LBUTTONDOWN, TMessage, WMLButtonDown)
    PV_MESSAGE_HANDLER(WM_NCCALCSIZE, TMessage, WMNCCalcSize)
    PV_MESSAGE_HANDLER(WM_NCPAINT, TMessage, WMNCPaint)
    PV_MESSAGE_HANDLER(WM_SETREDRAW, TMessage, WMSetRedraw)
    PV_MESSAGE_HANDLER(WM_WINDOWPOSCHANGED, TMessage, WMWindowPosChanged)
    PV_MESSAGE_HANDLER(CM_MOUSEENTER, TMessage, CMMouseEnter)
    PV_MESSAGE_HANDLER(CM_MOUSELEAVE, TMessage, CMMouseLeave)
    PV_MESSAGE_HANDLER(CN_DRAWITEM, TMessage, CNDrawItem)
  END_MESSAGE_MAP(TListBox)
};

// Publishes the inner list box for window descriptions (once).
void uxPublishInnerListBox();
