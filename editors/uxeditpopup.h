// The pop-up window of the drop-down editors: sized from its editor's
// settings and content, placed below or above the editor, framed by border
// style, with an optional client edge, shadow and system panel (size grip and
// close button), and resized by the user with a rubber band drawn on the
// screen.
#pragma once
#include "editors/uxeditstyle.h"
#include "editors/uxpopupwindow.h"
#include "framework/uxlookandfeel.h"

enum TuxSizeGripCorner { sgcTopLeft = 0, sgcTopRight = 1, sgcBottomLeft = 2, sgcBottomRight = 3 };
// Why a pop-up closed.
enum TuxPopupCloseReason { pcrOther, pcrTab, pcrToggleKey, pcrCancel, pcrAccept };

// Forwards a typed character (the low byte of WParam) to the pop-up's focused window.
constexpr UINT UXM_POPUPFORWARDCHAR = 0x806B;

inline bool uxIsLeftGripCorner(TuxSizeGripCorner C) { return C == sgcTopLeft || C == sgcBottomLeft; }
inline bool uxIsTopGripCorner(TuxSizeGripCorner C) { return C == sgcTopLeft || C == sgcTopRight; }
// Frame and client-edge widths of a border style; with native style 1 and 2.
int uxEditPopupFrameWidth(TuxEditPopupBorderStyle Style, bool NativeStyle);
int uxEditPopupClientEdgeWidth(TuxEditPopupBorderStyle Style, bool NativeStyle);

// What the pop-up asks of the editor that owns it. The drop-down editor
// implements it; the defaults describe an editor without a lookup list.
class IuxEditPopupOwner {
 public:
  virtual ~IuxEditPopupOwner() = default;
  // Where the pop-up is anchored, in the client coordinates of the editor's parent.
  virtual TRect GetPopupOwnerBounds() = 0;
  // The size the pop-up's content wants (used with AutoSize).
  virtual TSize GetPopupClientSize() = 0;
  virtual bool ShrinksPopupToWorkArea() { return false; }
  virtual TuxLookAndFeelKind GetPopupLookAndFeelKind() = 0;
  virtual void DoFinalizePopup() {}
  virtual void CloseUp(TuxPopupCloseReason Reason) = 0;
  // Sets the editor's keep-user-size and resized-now flags.
  virtual void PopupSizedByUser() {}
  // Lays out the pop-up's children in its client rectangle.
  virtual void PositionPopupWindowChildren(const TRect& ClientRect) {}
  // Whether the lookup data shows a pop-up list, and its answer on a new
  // content size within the available height (the size may be adjusted).
  virtual bool HasPopupLookupList() { return false; }
  virtual bool CanResizeVisualArea(TSize& Size, int AvailableHeight) { return true; }
};

class TuxCustomEditPopupWindowViewInfo : public TuxContainerViewInfo {
  PV_CLASS(TuxCustomEditPopupWindowViewInfo, TuxContainerViewInfo)
 public:
  TuxEditPopupBorderStyle BorderStyle = epbsDefault;
  bool ClientEdge = false;
  bool CloseButton = false;
  TRect CloseButtonRect{};
  TuxLookAndFeelKind CloseButtonStyle = lfUltraFlat;
  int CloseButtonNativeState = 0;
  TuxButtonState CloseButtonState = uxbsNormal;
  int MinSysPanelHeight = 0;
  bool NativeStyle = false;
  bool Shadow = false;
  bool Sizeable = false;
  TuxSizeGripCorner SizeGripCorner = sgcBottomRight;
  TRect SizeGripRect{};
  TRect SizeGripSizingRect{};
  TRect SizingRegionBounds{};
  int SizingOffset = 0;
  int SysPanelHeight = 0;
  bool SysPanelStyle = false;  // the system panel is shown

  void InternalPaint(TuxCanvas* Canvas) override;
  virtual void Calculate();
  // Draws the frame and shrinks R by its width.
  virtual void DrawBorder(TuxCanvas* Canvas, TRect& R);
  virtual void CalculateClientOffsets(TRect& R);
  void GetClientOffsets(TRect& R) { CalculateClientOffsets(R); }
  virtual int GetSysPanelHeight();
  // Whether (X, Y) sizes the pop-up, and in which directions (-1, 0, 1).
  virtual bool GetSizingDirection(int X, int Y, int& HDir, int& VDir);

  int FrameWidth() const { return uxEditPopupFrameWidth(BorderStyle, NativeStyle); }
  int ClientEdgeWidth() const { return ClientEdge ? uxEditPopupClientEdgeWidth(BorderStyle, NativeStyle) : 0; }
  // The system panel's height, with the separator line where one is drawn.
  int SysPanelExtent() const { return SysPanelHeight + ((NativeStyle || BorderStyle == epbsSingle) ? 1 : 0); }
  // The larger of the system metrics, or of the themed parts when those are there.
  int BasePanelHeight();
  bool IsCloseButtonThemed();

 private:
  void DrawSizeGrip(TuxCanvas* Canvas);
  void DrawCloseButton(TuxCanvas* Canvas);
};

class TuxCustomEditPopupWindow : public TuxCustomPopupWindow {
  PV_CLASS(TuxCustomEditPopupWindow, TuxCustomPopupWindow)
 public:
  explicit TuxCustomEditPopupWindow(TControl* AOwnerControl);
  ~TuxCustomEditPopupWindow() override;
  void AfterConstruction() override;

  // Settings that the editor copies in at each opening.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value) { FAutoSize = Value; }
  TuxEditPopupBorderStyle PopupBorderStyle() const { return FBorderStyle; }
  void SetPopupBorderStyle(TuxEditPopupBorderStyle Value);
  bool ClientEdge() const { return FClientEdge; }
  void SetClientEdge(bool Value);
  bool CloseButton() const { return FCloseButton; }
  void SetCloseButton(bool Value);
  int MinHeight() const { return FMinHeight; }
  void SetMinHeight(int Value) { FMinHeight = Value; }
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value) { FMinWidth = Value; }
  bool NativeStyle() const { return FNativeStyle; }
  void SetNativeStyle(bool Value);
  int PopupHeight() const { return FPopupHeight; }
  void SetPopupHeight(int Value) { FPopupHeight = Value; }
  int PopupWidth() const { return FPopupWidth; }
  void SetPopupWidth(int Value) { FPopupWidth = Value; }
  bool Shadow() const { return FShadow; }
  void SetShadow(bool Value);
  bool Sizeable() const { return FSizeable; }
  void SetSizeable(bool Value);
  bool SysPanelStyle() const { return FSysPanelStyle; }
  void SetSysPanelStyle(bool Value);

  TWinControl* GetOwnerControl() const { return dynamic_cast<TWinControl*>(OwnerControl()); }
  IuxEditPopupOwner* Editor() const { return dynamic_cast<IuxEditPopupOwner*>(OwnerControl()); }
  TuxCustomEditPopupWindowViewInfo* GetViewInfo() const {
    return static_cast<TuxCustomEditPopupWindowViewInfo*>(ViewInfo());
  }
  int GetSysPanelMinHeight() const { return GetViewInfo()->MinSysPanelHeight; }
  void SetSysPanelMinHeight(int Value) { GetViewInfo()->MinSysPanelHeight = Value; }
  // True while the user sizes this pop-up.
  bool IsSizing() const;

  // -- overrides --
  void CalculatePosition(TPoint& P) override;
  void CalculateSize() override;
  bool ShrinksToWorkArea() override;
  void DoClosed() override;
  void DoClosing() override;
  void ModalResultClose() override;
  TuxContainerViewInfoClass GetViewInfoClass() override;
  void ShowPopup(TWinControl* AFocusedControl) override;
  void AdjustClientRect(TRect& Rect) override;
  bool CanResize(int& NewWidth, int& NewHeight) override;

  // -- new virtual operations --
  virtual void CalculateViewInfo();
  // Types a character (one or two bytes) into the pop-up's focused control.
  virtual void ForwardChar(const AnsiString& Ch);
  virtual void GetMinSize(TSize& Size);

 protected:
  void Resize() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  void RefreshOwnerBounds();
  void UpdateWindowRegion();
  void ReLayout();
  void SetCloseButtonState(TuxButtonState Value);
  void SetSizingCursor(int HDir, int VDir);
  void RestoreDefaultCursor();
  void SizingMove(const TPoint& Screen);
  void EndSizing(bool Apply);
  void UXMForwardChar(TMessage& M);
  void CMMouseLeave(TMessage& M);

  bool FAutoSize = false;
  TuxEditPopupBorderStyle FBorderStyle = epbsDefault;
  bool FClientEdge = false, FCloseButton = false;
  int FMinHeight = 0, FMinWidth = 0;
  bool FNativeStyle = false;
  int FPopupHeight = 0, FPopupWidth = 0;
  bool FShadow = false, FSizeable = false, FSysPanelStyle = false;

  BEGIN_MESSAGE_MAP
    PV_MESSAGE_HANDLER(UXM_POPUPFORWARDCHAR, TMessage, UXMForwardChar)
    PV_MESSAGE_HANDLER(CM_MOUSELEAVE, TMessage, CMMouseLeave)
  END_MESSAGE_MAP(TuxCustomPopupWindow)
};
