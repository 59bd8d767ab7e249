// The drop-down editor base: a mask editor that owns an edit pop-up window,
// opens it on keys, clicks and typing, shows it asynchronously (DropDown
// prepares the window and posts the show message to it) and decides on
// closing whether the pop-up's choice becomes the editor's value. The combo
// box, the pop-up edit and the date, calculator and blob editors derive from
// it.
#pragma once
#include <memory>

#include "editors/uxeditpopup.h"
#include "editors/uxmaskedit.h"
#include "framework/uxlookandfeel.h"
#include "platform/classes/events.h"

// Makes a drop-down editor re-synchronise its lookup position after a paste.
constexpr UINT UXM_DROPDOWNLOOKUPSYNC = 0x806C;

class TuxCustomDropDownEdit;
class TuxCustomEditPopupWindow;

// The edit data of the drop-down editors: the size a user gave to a sizeable
// pop-up of an in-place editor that shares one edit data between activations.
class TuxCustomDropDownEditData : public TuxCustomEditData {
  PV_CLASS(TuxCustomDropDownEditData, TuxCustomEditData)
 public:
  explicit TuxCustomDropDownEditData(TuxCustomEdit* AEdit) : TuxCustomEditData(AEdit) {}
  bool Initialized = false;  // a user size is kept
  int Width = 0, Height = 0;
};

class TuxCustomDropDownEditProperties : public TuxCustomMaskEditProperties {
  PV_CLASS(TuxCustomDropDownEditProperties, TuxCustomMaskEditProperties)
 public:
  using OwnerType = TPersistent;
  explicit TuxCustomDropDownEditProperties(TPersistent* AOwner);
  ~TuxCustomDropDownEditProperties() override;
  void Assign(TPersistent* Source) override;
  void Changed() override;

  TuxViewDataFactory GetViewDataClass() override;
  TuxCustomEditClass GetContainerClass() override;
  bool HasPopupLookupList() override { return true; }

  // -- new virtual operations --
  virtual int GetDropDownButtonIndex() { return 0; }
  virtual bool DropDownOnTextClick() { return false; }
  virtual bool PostsValueAfterClose() { return false; }
  virtual TClass GetPopupWindowClass();
  virtual bool ShrinksPopupToWorkArea() { return true; }
  virtual bool PopupCapturesFocus() { return false; }

  // -- values --
  TBitmap* ButtonGlyph();
  void SetButtonGlyph(TBitmap* Value);
  bool ImmediateDropDown() const { return FImmediateDropDown; }
  void SetImmediateDropDown(bool Value) { FImmediateDropDown = Value; }
  bool ImmediatePopup() const { return FImmediatePopup; }
  void SetImmediatePopup(bool Value) { FImmediatePopup = Value; }
  bool KeepDropButtonPressed() const { return FKeepDropButtonPressed; }
  void SetKeepDropButtonPressed(bool Value) { SetValue(FKeepDropButtonPressed, Value); }
  bool PopupAutoSize() const { return FPopupAutoSize; }
  void SetPopupAutoSize(bool Value) { FPopupAutoSize = Value; }
  bool PopupClientEdge() const { return FPopupClientEdge; }
  void SetPopupClientEdge(bool Value) { SetValue(FPopupClientEdge, Value); }
  TuxPopupDirection PopupDirection() const { return FPopupDirection; }
  void SetPopupDirection(TuxPopupDirection Value) { FPopupDirection = Value; }
  TuxPopupAlignment PopupHorzAlignment() const { return FPopupHorzAlignment; }
  void SetPopupHorzAlignment(TuxPopupAlignment Value) { SetValue(FPopupHorzAlignment, Value); }
  TuxPopupAlignment PopupVertAlignment() const { return FPopupVertAlignment; }
  void SetPopupVertAlignment(TuxPopupAlignment Value) { FPopupVertAlignment = Value; }
  // PopupHorzAlignment as a text alignment.
  TAlignment PopupAlignment() const;
  void SetPopupAlignment(TAlignment Value);
  int PopupHeight() const { return FPopupHeight; }
  void SetPopupHeight(int Value);
  int PopupWidth() const { return FPopupWidth; }
  void SetPopupWidth(int Value);
  int PopupMinHeight() const { return FPopupMinHeight; }
  void SetPopupMinHeight(int Value);
  int PopupMinWidth() const { return FPopupMinWidth; }
  void SetPopupMinWidth(int Value);
  bool PopupSizeable() const { return FPopupSizeable; }
  void SetPopupSizeable(bool Value) { SetValue(FPopupSizeable, Value); }
  bool PopupSysPanelStyle() const { return FPopupSysPanelStyle; }
  void SetPopupSysPanelStyle(bool Value) { SetValue(FPopupSysPanelStyle, Value); }
  bool PostPopupValueOnTab() const { return FPostPopupValueOnTab; }
  void SetPostPopupValueOnTab(bool Value) { FPostPopupValueOnTab = Value; }
  // The buttons are the one drop-down button the properties start with
  // (descriptions need not store them).
  bool HasDefaultButtons();
  // Which button carries ButtonGlyph.
  int GlyphButtonIndex() const { return FGlyphButtonIndex; }
  void SetGlyphButtonIndex(int Value);

  TCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnCloseUp, OnInitPopup, OnPopup;
  // Fired when a pop-up is finalized; not copied by Assign.
  TNotifyEvent OnFinalizePopup;

 private:
  bool IsGlyphUsable() const;
  void ApplyGlyphToButton(int Index);
  std::unique_ptr<TBitmap> FButtonGlyph;
  bool FImmediateDropDown = true, FImmediatePopup = false, FKeepDropButtonPressed = false, FPopupAutoSize = true,
       FPopupClientEdge = false, FPopupSizeable = false, FPopupSysPanelStyle = false, FPostPopupValueOnTab = false;
  TuxPopupDirection FPopupDirection = pdrVertical;
  TuxPopupAlignment FPopupHorzAlignment = palNear, FPopupVertAlignment = palFar;
  int FPopupHeight = 0, FPopupWidth = 0, FPopupMinHeight = 0, FPopupMinWidth = 0;
  int FGlyphButtonIndex = 0;
  bool FChanging = false;
  void GlyphChanged(TObject*);
};

// The look and feel of the controls shown in a drop-down editor's pop-up.
class TuxEditPopupControlLookAndFeel : public TuxLookAndFeel {
  PV_CLASS(TuxEditPopupControlLookAndFeel, TuxLookAndFeel)
 public:
  explicit TuxEditPopupControlLookAndFeel(TuxCustomDropDownEdit* AEdit);
  TuxCustomDropDownEdit* Edit() const { return FEdit; }
  // Announces a change of the kind or native style the editor now answers.
  void Sync();

 protected:
  TuxLookAndFeelKind InternalGetKind() const override;
  bool InternalGetNativeStyle() const override;

 private:
  TuxCustomDropDownEdit* FEdit;
  TuxLookAndFeelKind FLastKind;
  bool FLastNative;
};

class TuxCustomDropDownEditViewData : public TuxCustomTextEditViewData {
  PV_CLASS(TuxCustomDropDownEditViewData, TuxCustomTextEditViewData)
 public:
  using TuxCustomTextEditViewData::TuxCustomTextEditViewData;
  bool IsPopupOpen = false;
  bool IsHotAndPopup = false;
  TuxCustomDropDownEditProperties* GetProperties() const {
    return static_cast<TuxCustomDropDownEditProperties*>(Properties);
  }
  void Calculate(TuxCanvas* Canvas, const TRect& Bounds, const TPoint& P, int Button, TShiftState Shift,
                 TuxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) override;
  bool CanPressButton(TuxCustomEditViewInfo* ViewInfo, int Index) override;
  bool IsButtonPressed(TuxCustomEditViewInfo* ViewInfo, int Index) override;
};

class TuxCustomDropDownInnerEdit : public TuxCustomInnerTextEdit {
  PV_CLASS(TuxCustomDropDownInnerEdit, TuxCustomInnerTextEdit)
 public:
  using TuxCustomInnerTextEdit::TuxCustomInnerTextEdit;
  // A double click on the text is also the editor's double click.
  void WndProc(TMessage& Message) override;
};

class TuxCustomDropDownEdit : public TuxCustomMaskEdit, public IuxEditPopupOwner {
  PV_CLASS(TuxCustomDropDownEdit, TuxCustomMaskEdit)
 public:
  explicit TuxCustomDropDownEdit(TComponent* AOwner, bool AIsInplace = false);
  ~TuxCustomDropDownEdit() override;
  void BeforeDestruction() override;

  TuxCustomDropDownEditProperties* Properties() const {
    return static_cast<TuxCustomDropDownEditProperties*>(TuxCustomEdit::Properties());
  }
  TuxCustomDropDownEditProperties* GetActiveProperties() {
    return static_cast<TuxCustomDropDownEditProperties*>(TuxCustomEdit::GetActiveProperties());
  }
  TuxCustomEditPropertiesClass GetPropertiesClass() override {
    return TuxCustomDropDownEditProperties::StaticClass();
  }

  // -- the pop-up --
  bool DroppedDown() { return HasPopupWindow(); }
  void SetDroppedDown(bool Value);
  bool HasPopupWindow() override;
  TuxCustomEditPopupWindow* PopupWindow() const { return FPopupWindow; }
  TuxEditPopupControlLookAndFeel* PopupControlsLookAndFeel() const { return FPopupLookAndFeel.get(); }
  TuxPopupCloseReason CloseReason() const { return FCloseReason; }
  // A show message is waiting in the pop-up window's queue.
  bool IsShowPending();
  // Also true while the pop-up is open.
  bool Focused();
  bool IsHotAndPopup() const { return FIsHotAndPopup; }
  bool IsPopupInitialized() const { return FPopupInitialized; }
  bool KeepUserSize() const { return FKeepUserSize; }
  bool IgnoreNextListMove() const { return FIgnoreNextListMove; }
  void SetIgnoreNextListMove(bool Value) { FIgnoreNextListMove = Value; }

  // -- IuxEditPopupOwner --
  TRect GetPopupOwnerBounds() override;
  TSize GetPopupClientSize() final {
    TSize S{0, 0};
    GetPopupClientSize(S);
    return S;
  }
  bool ShrinksPopupToWorkArea() override { return GetActiveProperties()->ShrinksPopupToWorkArea(); }
  TuxLookAndFeelKind GetPopupLookAndFeelKind() override;
  void PopupSizedByUser() override;
  void PositionPopupWindowChildren(const TRect& ClientRect) override { PositionPopupChildren(ClientRect); }
  bool HasPopupLookupList() override;
  bool CanResizeVisualArea(TSize& Size, int AvailableHeight) override;

  // -- new virtual operations --
  virtual bool CanDropDown() { return false; }
  void CloseUp(TuxPopupCloseReason Reason) override;
  virtual void CreatePopupWindow();
  virtual void DoCloseUp();
  void DoFinalizePopup() override;
  virtual void DoInitPopup();
  virtual void DoPopup();
  virtual void DropDown();
  virtual TWinControl* GetPopupFocusedControl();
  virtual void GetPopupClientSize(TSize& Size) { Size = TSize{0, 0}; }
  virtual void InitializeLookupData();
  virtual void SetupPopupWindow();
  virtual void PopupLookAndFeelChanged() {}
  virtual void PositionPopupChildren(const TRect& R);
  virtual void PreparePopupWindow();

  // -- handlers bound to the pop-up window --
  virtual void PopupWindowClosed(TObject* Sender);
  virtual void PopupWindowCloseQuery(TObject* Sender, bool& CanClose);
  virtual void PopupWindowClosing(TObject* Sender) {}
  virtual void PopupWindowShowing(TObject* Sender) {}
  virtual void PopupWindowShowed(TObject* Sender);

  // -- overrides of the editor base --
  void Activate(TuxCustomEditData*& EditData) override;
  void ActivateByKey(char Key, TuxCustomEditData*& EditData) override;
  void ActivateByMouse(TShiftState Shift, int X, int Y, TuxCustomEditData*& EditData) override;
  bool Deactivate() override;
  TClass GetEditDataClass() override { return TuxCustomDropDownEditData::StaticClass(); }
  void InitializeEditData(TuxCustomEditData* EditData) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void DoEditKeyPress(char& Key) override;
  void DoBeforeTabExit(TShiftState Shift) override;
  void DoButtonDown(int Index) override;
  bool RefreshView(const TPoint& P, Byte Button, TShiftState Shift, bool IsMouseEvent) override;
  void InitializeViewData(TuxCustomEditViewData* ViewData) override;
  bool IsLookupNavigationAllowed(bool ByWheel) override;
  bool IsClickKey(Word Key, TShiftState Shift) override;
  void PropertiesChanged(TObject* Sender) override;
  void PasteFromClipboard() override;
  TuxCustomInnerTextEdit* CreateInnerTextEdit() override { return NewObject<TuxCustomDropDownInnerEdit>(this); }
  TuxContainerStyleValues GetUnusedStyleValues() override { return 0; }
  void ContainerStyleChanged(TObject* Sender) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  bool ShouldSendActivationKey(char Key) override;

 protected:
  void Initialize() override;
  void CreateHandle() override;
  void DestroyWnd() override;
  void DoExit() override;
  void FocusChanged() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void WndProc(TMessage& Message) override;
  // Fires Fn for the own properties and then for the repository item's.
  template <class F>
  void ForEachProperties(F&& Fn);

  bool FActivatedByMouse = false;
  bool FImeTrailForwarded = false;  // a whole input-method character went to the pop-up
  bool FIsHotAndPopup = false;
  bool FPopupInitialized = false;
  bool FIgnoreNextListMove = false;
  bool FKeepUserSize = false, FResizedNow = false;
  TuxPopupCloseReason FCloseReason = pcrOther;

 private:
  // Removes a show message still waiting; the pop-up counts as closed then.
  void RemovePendingShow();
  void UpdateHotAndPopup();
  bool IsPrintable(char Key) const { return static_cast<unsigned char>(Key) >= 32 && Key != 127; }
  TuxCustomDropDownEditData* DropDownEditData() const { return dynamic_cast<TuxCustomDropDownEditData*>(EditData()); }
  void PopupLookAndFeelChangedHandler(TuxLookAndFeel*, TuxLookAndFeelValues);
  void UXMLookupSync();
  bool FInMouseDown = false;

  TuxCustomEditPopupWindow* FPopupWindow = nullptr;
  std::unique_ptr<TuxEditPopupControlLookAndFeel> FPopupLookAndFeel;
};

// The drop-down editors' start-up: the view data and published base classes.
void uxInitDropDownEditUnit();
void uxDoneDropDownEditUnit();
