// The editor base: the properties object that describes an editor kind, its
// buttons, the default-values provider and the data binding, the editor
// control with its edit value, change events, validation, posting and input,
// and the view data and view info that lay out and paint an editor without a
// window (as the grid paints its cells).
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "editors/uxcontainer.h"
#include "editors/uxediterrors.h"
#include "editors/uxeditstyle.h"
#include "framework/uxclasses.h"
#include "framework/uxtimers.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/variants.h"

PV_DECLARE_EXCEPTION(EuxEditValidationError, EuxEditError)

class TuxCustomEdit;
class TuxCustomEditProperties;
class TuxCustomEditViewData;
class TuxCustomEditViewInfo;
class TuxEditDataBinding;
class TuxEditRepositoryItem;
class TuxEditButtons;

using TCaption = AnsiString;
using TuxEditButtonClickEvent = TEvent<void(TObject* Sender, int AButtonIndex)>;
using TuxEditValidateEvent =
    TEvent<void(TObject* Sender, Variant& DisplayValue, TCaption& ErrorText, bool& Error)>;
using TuxEditEditingEvent = TEvent<void(TObject* Sender, bool& CanEdit)>;
using TuxEditClosePopupEvent = TEvent<void(TObject* Sender, int Reason)>;

// ---- listeners of a repository item ----

class IuxRepositoryItemListener {
 public:
  virtual ~IuxRepositoryItemListener() = default;
  virtual void ItemRemoved(TuxEditRepositoryItem* Sender) = 0;
  virtual void PropertiesChanged(TuxEditRepositoryItem* Sender) = 0;
};

// ---- default values ----

// Blob kinds a provider answers.
constexpr int bkNone = 0, bkGraphic = 2, bkMemo = 3, bkOLE = 4;

class IuxEditDefaultValuesProvider {
 public:
  virtual ~IuxEditDefaultValuesProvider() = default;
  virtual bool CanStartEditing() = 0;
  virtual void ClearUsages() = 0;
  virtual TAlignment GetDefaultAlignment() = 0;
  virtual int GetDefaultBlobKind() = 0;
  virtual bool IsFieldModifiable() = 0;
  virtual AnsiString GetDefaultDisplayFormat() = 0;
  virtual AnsiString GetDefaultEditFormat() = 0;
  virtual AnsiString GetDefaultEditMask() = 0;
  virtual bool IsDefaultFloatValue() = 0;
  virtual int GetDefaultMaxLength() = 0;
  virtual double GetDefaultMaxValue() = 0;
  virtual double GetDefaultMinValue() = 0;
  virtual int GetDefaultPrecision() = 0;
  virtual bool GetDefaultReadOnly() = 0;
  virtual bool GetDefaultRequired() = 0;
  virtual TObject* AsObject() = 0;
  virtual bool IsDataStore() = 0;
  virtual bool IsBlobValue() = 0;
  virtual bool IsCurrencyValue() = 0;
  virtual bool IsDataAvailable() = 0;
  virtual bool HasDisplayFormat(bool CurrencyCounts) = 0;
  virtual bool HasGetTextHandler() = 0;
  virtual bool HasSetTextHandler() = 0;
  virtual bool IsValidChar(char Key) = 0;
};

class TuxCustomEditDefaultValuesProvider : public TuxInterfacedPersistent, public IuxEditDefaultValuesProvider {
  PV_CLASS(TuxCustomEditDefaultValuesProvider, TuxInterfacedPersistent)
 public:
  explicit TuxCustomEditDefaultValuesProvider(TPersistent* AOwner) : TuxInterfacedPersistent(AOwner) {}
  ~TuxCustomEditDefaultValuesProvider() override { ClearUsages(); }
  bool CanStartEditing() override { return true; }
  void ClearUsages() final;
  TAlignment GetDefaultAlignment() override { return taLeftJustify; }
  int GetDefaultBlobKind() override { return bkMemo; }
  bool IsFieldModifiable() override { return true; }
  AnsiString GetDefaultDisplayFormat() override { return ""; }
  AnsiString GetDefaultEditFormat() override { return ""; }
  AnsiString GetDefaultEditMask() override { return ""; }
  bool IsDefaultFloatValue() override { return false; }
  int GetDefaultMaxLength() override { return 0; }
  double GetDefaultMaxValue() override { return 0.0; }
  double GetDefaultMinValue() override { return 0.0; }
  int GetDefaultPrecision() override { return 15; }
  bool GetDefaultReadOnly() override { return false; }
  bool GetDefaultRequired() override { return false; }
  TObject* AsObject() final { return this; }
  bool IsDataStore() override { return false; }
  bool IsBlobValue() override { return false; }
  bool IsCurrencyValue() override { return false; }
  bool IsDataAvailable() override { return true; }
  bool HasDisplayFormat(bool) override { return false; }
  bool HasGetTextHandler() override { return false; }
  bool HasSetTextHandler() override { return false; }
  bool IsValidChar(char) override { return true; }
};
using TuxCustomEditDefaultValuesProviderClass = TClass;

// ---- alignment ----

enum TuxEditVertAlignment { taTopJustify, taBottomJustify, taVCenter };
PV_ENUM_NAMES(TuxEditVertAlignment, "taTopJustify taBottomJustify taVCenter")

class TuxEditAlignment : public TPersistent {
  PV_CLASS(TuxEditAlignment, TPersistent)
 public:
  explicit TuxEditAlignment(TuxCustomEditProperties* AOwner = nullptr) : FOwner(AOwner) {}
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() const override;
  TAlignment Horz() const { return FHorz; }
  void SetHorz(TAlignment Value);
  TuxEditVertAlignment Vert() const { return FVert; }
  void SetVert(TuxEditVertAlignment Value);
  bool IsHorzAssigned() const { return FIsHorzAssigned; }
  void Reset();
  bool IsHorzStored() const { return FIsHorzAssigned; }
  bool IsVertStored() const { return FVert != taTopJustify; }
  TNotifyEvent OnChanged;

 private:
  friend class TuxCustomEditProperties;
  void DoChanged() {
    if (OnChanged) OnChanged(this);
  }
  TuxCustomEditProperties* FOwner;
  TAlignment FHorz = taLeftJustify;
  bool FIsHorzAssigned = false;
  TuxEditVertAlignment FVert = taTopJustify;
};

// ---- assigned values ----

class TuxCustomEditPropertiesValues : public TPersistent {
  PV_CLASS(TuxCustomEditPropertiesValues, TPersistent)
 public:
  using OwnerType = TPersistent;
  explicit TuxCustomEditPropertiesValues(TPersistent* AOwner);
  TPersistent* GetOwner() const override;
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  virtual void RestoreDefaults();
  void BeginUpdate();
  void EndUpdate(bool Invalidate = true);
  void Changed();

 protected:
  TuxCustomEditProperties* Properties() const { return FProperties; }

 private:
  TuxCustomEditProperties* FProperties;
  bool FReadOnly = false;
};

// ---- buttons ----

enum TuxEditButtonKind { bkEllipsis, bkDown, bkGlyph, bkText };
PV_ENUM_NAMES(TuxEditButtonKind, "bkEllipsis bkDown bkGlyph bkText")

class TuxEditButton : public TCollectionItem {
  PV_CLASS(TuxEditButton, TCollectionItem)
 public:
  explicit TuxEditButton(TCollection* Collection) : TCollectionItem(Collection) {}
  ~TuxEditButton() override;
  void Assign(TPersistent* Source) override;
  AnsiString Caption() const { return FCaption; }
  void SetCaption(const AnsiString& Value);
  AnsiString VisibleCaption() const { return FVisibleCaption; }
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  TBitmap* Glyph();
  bool HasGlyph() const { return FGlyph != nullptr; }
  TuxEditButtonKind Kind() const { return FKind; }
  void SetKind(TuxEditButtonKind Value);
  bool LeftAlignment() const { return FLeftAlignment; }
  void SetLeftAlignment(bool Value);
  bool Stretchable() const { return FStretchable; }
  void SetStretchable(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor Value);

 private:
  template <class T>
  void Set(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Changed(false);
  }
  void GlyphChanged(TObject*) { Changed(false); }
  AnsiString FCaption, FVisibleCaption;
  bool FDefault = false, FEnabled = true, FLeftAlignment = false, FStretchable = true, FVisible = true;
  TBitmap* FGlyph = nullptr;
  TuxEditButtonKind FKind = bkDown;
  int FWidth = 0;
  TColor FTextColor = clBtnText;
};

class TuxEditButtons : public TOwnedCollection {
  PV_CLASS(TuxEditButtons, TOwnedCollection)
 public:
  explicit TuxEditButtons(TPersistent* AOwner) : TOwnedCollection(AOwner, TuxEditButton::StaticClass()) {}
  TuxEditButton* Add() { return static_cast<TuxEditButton*>(TCollection::Add()); }
  TuxEditButton* GetItem(int Index) const { return static_cast<TuxEditButton*>(Items(Index)); }
  int VisibleCount() const;
  TNotifyEvent OnChange;

 protected:
  void Update(TCollectionItem*) override {
    if (OnChange) OnChange(this);
  }
};

// ---- the properties ----

using TuxCustomEditPropertiesClass = TClass;
using TuxCustomEditClass = TClass;
using TuxViewDataFactory = TuxCustomEditViewData* (*)(TuxCustomEditProperties* Properties, TuxCustomEditStyle* Style,
                                                      bool IsInplace);
using TuxViewInfoFactory = TuxCustomEditViewInfo* (*)();

struct TuxEditSizeProperties {
  int MaxLineCount = 1;  // the line count of the size request
  int Width = -1;        // maximum width, -1 unlimited
  int Height = -1;       // the first value of the request
};

// Bit of GetSupportedOperations: the properties have buttons.
constexpr int uxesoHasButtons = 32;
// Bits of GetDisplayFormatOptions.
constexpr int uxdfoSupported = 1, uxdfoNoCurrencyValue = 2;

class TuxCustomEditProperties : public TuxInterfacedPersistent {
  PV_CLASS(TuxCustomEditProperties, TuxInterfacedPersistent)
 public:
  explicit TuxCustomEditProperties(TPersistent* AOwner);
  ~TuxCustomEditProperties() override;
  void AfterConstruction() override;
  void Assign(TPersistent* Source) override;

  // -- change notification --
  void BeginUpdate();
  void EndUpdate(bool Invalidate = true);
  bool IsChangeLocked() const { return FChangedLocked || FUpdateCount > 0; }
  void SetChangedLocked(bool Value) { FChangedLocked = Value; }
  bool ChangePending() const { return FChangePending; }
  virtual void Changed();
  std::function<void(TObject* Sender)> OnPropertiesChanged;  // the internal change handler

  // -- virtual operations --
  virtual void AlignmentChanged(TObject* Sender);
  virtual void SetAlignment(TuxEditAlignment* Value);
  virtual void ButtonsChanged(TObject* Sender) { Changed(); }
  virtual bool CanValidate() { return false; }
  virtual bool DefaultUseLeftAlignmentOnEditing() { return true; }
  virtual void DefaultValuesProviderDestroyed() { FDefaultValuesProvider = nullptr; }
  virtual void FreeNotification(TComponent* Sender) {}
  virtual TClass GetAssignedValuesClass() { return TuxCustomEditPropertiesValues::StaticClass(); }
  virtual TAlignment GetDefaultHorzAlignment();
  virtual int GetDisplayFormatOptions() { return 0; }
  virtual void GetDefaultErrorText(TCaption& Text);
  virtual bool IsValueFormattedByProvider(bool IsInplace);
  virtual TuxViewDataFactory GetViewDataClass();
  virtual bool HasOwnChangeNotification() { return false; }
  virtual bool DependsOnFocusForConversion() { return true; }
  virtual bool HandlesTabKey() { return false; }
  virtual bool CanCompareEditValues() { return false; }
  virtual TuxCustomEditClass GetContainerClass();
  virtual TuxContainerStyleClass GetStyleClass() { return &uxCreateStyleOf<TuxEditStyle>; }
  virtual TuxViewInfoFactory GetViewInfoClass();
  virtual bool CompareDisplayValues(const Variant& V1, const Variant& V2);
  virtual TuxCustomEditProperties* CreateSameClass();
  virtual TuxCustomEditViewData* CreateViewData(TuxCustomEditStyle* Style, bool IsInplace,
                                                bool WithoutValue = false);
  virtual void GetDisplayText(const Variant& Value, AnsiString& Text, bool FullText = false) { Text = ""; }
  virtual int GetSpecialFeatures() { return 0; }
  virtual int GetSupportedOperations();
  virtual bool IsActivationKey(char Key) { return false; }
  virtual bool IsEditValueValid(Variant& Value, bool EditFocused) { return true; }
  virtual bool CanResetEditValue() { return false; }
  virtual void PrepareDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool EditFocused) {
    DisplayValue = EditValue;
  }
  virtual void RestoreDefaults();
  virtual void SyncListItemsTo(TuxCustomEditProperties* Properties) {}
  virtual void ValidateDisplayValue(Variant& DisplayValue, TCaption& ErrorText, bool& Error, TuxCustomEdit* Edit);
  // The edit value source an editor of these properties edits: 0 the plain
  // value, 1 the display text, 2 the key of a lookup (evsValue, evsText, evsKey).
  virtual int HasTextualValue(bool EditFocused) { return 0; }

  // -- values --
  TuxEditAlignment* GetAlignment();
  TuxEditAlignment* InnerAlignment() const { return FAlignment.get(); }
  TuxCustomEditPropertiesValues* AssignedValues() const { return FAssignedValues.get(); }
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value) { SetValue(FAutoSelect, Value); }
  bool BeepOnError() const { return FBeepOnError; }
  void SetBeepOnError(bool Value) { FBeepOnError = Value; }
  TuxEditButtons* Buttons() const { return FButtons.get(); }
  void SetButtons(TuxEditButtons* Value) { FButtons->Assign(Value); }
  int ButtonsViewStyle() const { return FButtonsViewStyle; }
  void SetButtonsViewStyle(int Value) { SetValue(FButtonsViewStyle, Value); }
  TShortCut ClearKey() const { return FClearKey; }
  void SetClearKey(TShortCut Value) { FClearKey = Value; }
  TShortCut ClickKey() const { return FClickKey; }
  void SetClickKey(TShortCut Value) { FClickKey = Value; }
  bool ImmediatePost() const { return FImmediatePost; }
  void SetImmediatePost(bool Value) { FImmediatePost = Value; }
  bool GetReadOnly();
  void SetReadOnly(bool Value);
  bool IsReadOnlyStored() const { return FAssignedValues->ReadOnly(); }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value) { SetValue(FTransparent, Value); }
  bool UseLeftAlignmentOnEditing() const { return FUseLeftAlignmentOnEditing; }
  void SetUseLeftAlignmentOnEditing(bool Value) { SetValue(FUseLeftAlignmentOnEditing, Value); }
  bool UseMouseWheel() const { return FUseMouseWheel; }
  void SetUseMouseWheel(bool Value) { FUseMouseWheel = Value; }
  bool ValidateOnEnter() const { return FValidateOnEnter; }
  void SetValidateOnEnter(bool Value) { FValidateOnEnter = Value; }
  IuxEditDefaultValuesProvider* DefaultValuesProvider() const { return FDefaultValuesProvider; }
  void SetDefaultValuesProvider(IuxEditDefaultValuesProvider* Value);

  bool CanModify();
  bool UsesProviderDisplayFormat();
  void GetEditSize(TuxCanvas* Canvas, TuxCustomEditStyle* Style, bool IsInplace, const Variant& EditValue,
                   TuxEditSizeProperties& EditSizeProperties, TSize& Size);
  void DoValidate(Variant& DisplayValue, TCaption& ErrorText, bool& Error, TuxCustomEdit* Edit);

  TuxEditButtonClickEvent OnButtonClick;
  TNotifyEvent OnChange;
  TuxEditClosePopupEvent OnClosePopup;
  TNotifyEvent OnEditValueChanged;
  TuxEditValidateEvent OnValidate;

 protected:
  template <class T>
  void SetValue(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Changed();
  }

 private:
  std::unique_ptr<TuxFreeNotificator> FFreeNotificator;
  std::unique_ptr<TuxEditAlignment> FAlignment, FAlignmentFacade;
  std::unique_ptr<TuxCustomEditPropertiesValues> FAssignedValues;
  std::unique_ptr<TuxEditButtons> FButtons;
  bool FAutoSelect = true, FBeepOnError = false, FImmediatePost = false, FReadOnly = false,
       FTransparent = false, FUseLeftAlignmentOnEditing = true, FUseMouseWheel = true, FValidateOnEnter = false;
  int FButtonsViewStyle = 0;
  TShortCut FClearKey = 0, FClickKey = 16397;
  IuxEditDefaultValuesProvider* FDefaultValuesProvider = nullptr;
  int FUpdateCount = 0;
  bool FChangedLocked = false, FChangePending = false;
};

// Every live properties object (for a provider to drop its users).
const std::vector<TuxCustomEditProperties*>& uxEditPropertiesList();

// ---- view info ----

class TuxEditButtonViewInfo : public TPersistent {
  PV_CLASS(TuxEditButtonViewInfo, TPersistent)
 public:
  TRect Bounds{}, VisibleBounds{};
  int ButtonIndex = -1;
  TuxEditButtonKind Kind = bkDown;
  AnsiString Caption, VisibleCaption;
  TColor TextColor = clBtnText;
  bool Default = false;
  TBitmap* Glyph = nullptr;
  int State = 1;  // 0 disabled, 1 normal, 2 pressed, 3 hot
  TuxEditButtonStyle Style = bts3D;
  bool SingleDropDown = false, Native = false, Gradient = false, Transparent = false, LeftAligned = false,
       Stretchable = true, Inplace = false, HasBackground = false, LeftEdge = false, RightEdge = false;
  int Width = 0;
  TColor BackgroundColor = clWindow;
  void Assign(TPersistent* Source) override;
  bool DiffersFrom(const TuxEditButtonViewInfo& Old) const {
    return State != Old.State || Style != Old.Style || BackgroundColor != Old.BackgroundColor ||
           Native != Old.Native;
  }
};

// Owner hooks of a view info: each may paint in place of the view info (and
// say so in Handled), or adjust a computed button state.
using TuxEditDrawBackgroundEvent = TEvent<void(TuxCustomEditViewInfo* Sender, TuxCanvas* Canvas, bool& Handled)>;
using TuxEditDrawButtonEvent =
    TEvent<void(TuxCustomEditViewInfo* Sender, TuxCanvas* Canvas, int Index, bool& Handled)>;
using TuxEditDrawButtonBackgroundEvent =
    TEvent<void(TuxCustomEditViewInfo* Sender, TuxCanvas* Canvas, int Index, const TRect& R, bool& Handled)>;
using TuxEditButtonStateEvent = TEvent<void(TuxCustomEditViewInfo* Sender, int Index, int& State)>;

class TuxCustomEditViewInfo : public TuxContainerViewInfo {
  PV_CLASS(TuxCustomEditViewInfo, TuxContainerViewInfo)
 public:
  TuxCustomEditViewInfo() = default;
  ~TuxCustomEditViewInfo() override;

  TuxCustomEdit* Edit = nullptr;
  std::vector<TuxEditButtonViewInfo*> ButtonsInfo;  // owned
  int PressedButton = -1, HotButton = -1;
  bool Inplace = false, Transparent = false, Enabled = true, Focused = false, HasBackground = false;
  TRect BorderRect{}, InnerEditRect{};
  TColor TextColor = clWindowText;
  TFont* Font = nullptr;
  TuxEditPopupBorderStyle PopupBorderStyle = epbsSingle;
  // The view data's paint options (4: a grid cell draws in-place buttons
  // with side lines only).
  int PaintOptions = 0;
  int HotTrackState = 0;
  unsigned EditState = uxcsNormal;
  TuxEditDrawBackgroundEvent OnDrawBackground;
  TuxEditDrawButtonEvent OnDrawButton;
  TuxEditDrawButtonBackgroundEvent OnDrawButtonBackground;
  TuxEditButtonStateEvent OnCalculateButtonState;

  void Assign(TObject* Source) override;
  TuxContainerBorderStyle GetBorderStyle() override { return BorderStyle; }
  void Paint(TuxCanvas* Canvas) override;
  void InternalPaint(TuxCanvas* Canvas) override { Paint(Canvas); }
  void Offset(int DX, int DY) override;
  TuxRegion* GetRepaintRegion(TuxContainerViewInfo* OldViewInfo) override;

  virtual void DrawButton(TuxCanvas* Canvas, int Index);
  virtual void DrawButtons(TuxCanvas* Canvas);
  // The frame of a button by its style (a simple button pressed or hot is
  // drawn flat).
  virtual void InternalDrawButton(TuxCanvas* Canvas, int Index);
  virtual void DrawButtonFrame(TuxCanvas* Canvas, int Index, TuxEditButtonStyle Style, const TRect& R);
  virtual void DrawButtonContent(TuxCanvas* Canvas, int Index, const TRect& BackgroundRect, const TRect& ContentRect,
                                 TColor ContentColor, TColor BackgroundColor);
  // The shadow and the border of a stand-alone editor, around the content
  // rectangle (inside the transparent band when there is one).
  void DrawEditBorder(TuxCanvas* Canvas);
  virtual void DrawEditBackground(TuxCanvas* Canvas, const TRect& R, const TRect& InnerRect, bool Full);
  // Fills a button's background: an Office 2003 gradient for gradient buttons
  // of that style, else Color.
  virtual void DrawButtonBackground(TuxCanvas* Canvas, int Index, TColor Color, const TRect& R);
  virtual bool NeedsRepaintOnStateChange() { return true; }
  // Whether P shows a cut text: the text, its rectangle in outer coordinates
  // and whether it wraps. Area is the visible text area (Bounds when empty).
  virtual bool GetHintInfo(const TPoint& P, TRect& TextRect, bool& IsMultiLine, AnsiString& Text,
                           const TRect& Area) {
    return false;
  }
  bool IsAnyButtonPressed() const;
  // Clears Text, then asks GetHintInfo; the base has no hint.
  virtual bool NeedShowHint(TuxCanvas* Canvas, const TPoint& P, AnsiString& Text);
  virtual bool GetHintInfo(TuxCanvas* Canvas, const TPoint& P, AnsiString& Text) { return false; }
  bool IsPointOnButton(const TPoint& P) const;
  // 1 filled (buttons apart), 2 none, 3 filled, 4 the control's transparent
  // background, 5 the parent's background.
  int GetBackgroundKind() const;
  bool IsBackgroundTransparent() const {
    int K = GetBackgroundKind();
    return K != 1 && K != 3;
  }
  void SetButtonCount(int Count);
  // Invalidates on Control's window what differs from Old (everything without
  // Old); true when anything was invalidated.
  virtual bool RepaintChanges(TWinControl* Control, const TRect& InnerEditRect, TuxCustomEditViewInfo* Old);

 private:
  bool FDrawingButtons = false;
};

// ---- view data ----

// Where an editor's content sits inside its client rectangle: the content
// offsets per side and the extra text offset that brings the text to 3
// pixels from the client edges horizontally.
struct TuxEditContentParams {
  TRect Offsets{};
  int ExtraTextOffset = 0;
};

class TuxCustomEditViewData : public TPersistent {
  PV_CLASS(TuxCustomEditViewData, TPersistent)
 public:
  TuxCustomEditViewData(TuxCustomEditProperties* AProperties, TuxCustomEditStyle* AStyle, bool AIsInplace);

  TuxCustomEditProperties* Properties;
  TuxCustomEditStyle* Style;
  bool IsInplace;
  TuxCustomEdit* Edit = nullptr;
  bool Enabled = true, Focused = false, IsDesigning = false, WithoutValue = false;
  TAlignment HorzAlignment = taLeftJustify;
  TuxEditVertAlignment VertAlignment = taTopJustify;
  bool NativeStyle = false;
  int ButtonCount = 0;
  TRect InplaceBorderWidths{};  // the cached border extent of an in-place editor
  // The editor's own scroll bars while visible: their height and width, else 0.
  int HScrollBarHeight = 0, VScrollBarWidth = 0;
  TColor TextColor = clDefault, BackgroundColor = clDefault;
  // Paint options a grid gives for a cell: 2 several rows, 8 end ellipsis.
  int PaintOptions = 0;
  // What a grid fills to paint a cell's text with a selection: start and
  // length in bytes, colours clDefault when not given; the row limit (0 none)
  // and a flag that hides the text.
  int SelStart = 0, SelLength = 0;
  TColor SelTextColor = clDefault, SelBackgroundColor = clDefault;
  int MaxLineCount = 0;
  bool HideText = false;
  // The content offsets and text offset; a grid cell may set its own.
  TuxEditContentParams ContentParams;
  // What a grid tells about the value drawn: whether its cell shows the
  // selection, and the item and record index the value belongs to.
  bool Selected = false;
  TObject* Item = nullptr;
  int RecordIndex = -1;
  // Given by an owner that shows values for several objects (a grid item):
  // the display text it shows for AObject (a record), when it has one.
  std::function<void(TObject* AObject, AnsiString& AText)> OnGetDisplayText;

  virtual void Calculate(TuxCanvas* Canvas, const TRect& Bounds, const TPoint& P, int Button, TShiftState Shift,
                         TuxCustomEditViewInfo* ViewInfo, bool IsMouseEvent);
  virtual void EditValueToDrawValue(TuxCanvas* Canvas, const Variant& Value, TuxCustomEditViewInfo* ViewInfo) {}
  virtual void InitFromProperties();
  // The content offsets of the in-place or stand-alone form and the text
  // offset that goes with them.
  virtual void InitEditContentParams(TuxEditContentParams& Params);
  // The content offsets summed per direction.
  void GetContentIndents(TSize& Size) const;
  virtual void GetDisplayText(const Variant& Value, AnsiString& Text) { Text = ""; }
  virtual bool CanPressButton(TuxCustomEditViewInfo* ViewInfo, int Index) { return true; }
  virtual bool IsButtonPressed(TuxCustomEditViewInfo* ViewInfo, int Index) { return false; }
  virtual unsigned GetButtonState(const TRect& Bounds, const TPoint& P, TShiftState Shift, bool IsMouseEvent);
  virtual TuxEditBorderStyle GetBorderStyle();
  virtual TColor GetBorderColor(unsigned EditState);
  virtual void GetBorderWidths(TRect& R);
  virtual void GetClientExtent(TuxCustomEditViewInfo* ViewInfo, TRect& R);
  virtual bool HasShadow();
  virtual TuxEditButtonStyle EffectiveButtonStyle();
  virtual TSize InternalGetEditContentSize(TuxCanvas* Canvas, const Variant& Value,
                                           const TuxEditSizeProperties& SizeProperties) {
    return {0, 0};
  }
  // Adds what an editor kind draws around its content to Size, the measured
  // border and buttons; the base adds nothing.
  virtual void CalculateEditConstantPartSize(TuxCanvas* Canvas, const TuxEditSizeProperties& SizeProperties,
                                             TSize& Size) {}
  virtual void CalculateButtons(TuxCanvas* Canvas, const TRect& Bounds, const TPoint& P, int Button,
                                TShiftState Shift, TuxCustomEditViewInfo* ViewInfo, bool IsMouseEvent);
  // What does not depend on a value: the smallest content the buttons need
  // and the constant part (border, buttons and what the kind adds).
  void GetEditConstantPartSize(TuxCanvas* Canvas, const TuxEditSizeProperties& SizeProperties,
                               TSize& MinContentSize, TSize& ConstantPartSize);
  // Measures the editor for Value: border, buttons and content.
  TSize CalcEditSize(TuxCanvas* Canvas, const Variant& Value, const TuxEditSizeProperties& SizeProperties);
  int GetCaptureButtonIndex();
  // Shares LeftOver pixels among the buttons (the stretched layout).
  void StretchButtons(TuxCustomEditViewInfo* ViewInfo, const TRect& Bounds, int LeftOver);
  static void GetEditContentOffsets(bool IsInplace, TRect& R);

 protected:
  unsigned FLastEditState = 0;
};

// ---- data binding ----

class TuxEditDataBinding : public TPersistent {
  PV_CLASS(TuxEditDataBinding, TPersistent)
 public:
  explicit TuxEditDataBinding(TuxCustomEdit* AEdit);
  ~TuxEditDataBinding() override;
  void AfterConstruction() override;
  TPersistent* GetOwner() const override;
  TuxCustomEdit* Edit() const { return FEdit; }

  virtual void DefaultValuesChanged();
  virtual void GetDisplayValue(Variant& Value);
  virtual bool IsEditing();
  virtual void GetStoredValue(Variant& Value);
  virtual void Reset();
  virtual void SetDisplayValue(const Variant& Value);
  virtual bool SetEditMode() { return true; }
  virtual void WriteStoredValue(const Variant& Value) {}
  virtual bool CanCheckEditorValue();
  virtual bool CanPostEditorValue() { return IsEditing(); }
  virtual TuxCustomEditDefaultValuesProviderClass GetDefaultValuesProviderClass() {
    return TuxCustomEditDefaultValuesProvider::StaticClass();
  }
  virtual void InnerValueChanged() {}
  // Actions the editor does not handle itself; a binding to a data source
  // hands them to its data link.
  virtual bool ExecuteAction(TBasicAction* Action) { return false; }
  virtual bool UpdateAction(TBasicAction* Action) { return false; }
  virtual void UpdateDisplayValue();
  virtual void EditorStateChanged() {}
  IuxEditDefaultValuesProvider* GetDefaultValuesProviderIntf() const { return FProvider; }
  bool IsDataAvailableNow() { return !FProvider || FProvider->IsDataAvailable(); }

 private:
  TuxCustomEdit* FEdit;
  TuxCustomEditDefaultValuesProvider* FProviderObject = nullptr;
  IuxEditDefaultValuesProvider* FProvider = nullptr;
};
using TuxEditDataBindingClass = TuxEditDataBinding* (*)(TuxCustomEdit* Edit);

// ---- the editor control ----

class TuxCustomEditData : public TObject {
  PV_CLASS(TuxCustomEditData, TObject)
 public:
  // The edit data watches its editor's destruction and forgets it; freed
  // first, it tells the editor, which then forgets the data.
  explicit TuxCustomEditData(TuxCustomEdit* AEdit);
  ~TuxCustomEditData() override;
  void Clear();
  bool Cleared = true;
  TuxCustomEdit* Edit() const { return FEdit; }
  void EditDestroyed() { SetEdit(nullptr); }
  // The editor that uses the data now (an item's data outlives the cached
  // editor it was made with).
  void SetEdit(TuxCustomEdit* AEdit);

 private:
  TuxCustomEdit* FEdit = nullptr;
  std::unique_ptr<TuxFreeNotificator> FNotificator;
};

class IuxCustomInnerEdit : public IuxContainerInnerControl {
 public:
  virtual LRESULT CallDefWndProc(UINT Msg, WPARAM WParam, LPARAM LParam) = 0;
  virtual Variant GetEditValue() = 0;
  virtual TNotifyEvent GetOnChange() = 0;
  virtual bool GetReadOnly() = 0;
  virtual void LockBounds(bool Lock) = 0;
  virtual void FocusWithoutAutoSelect() = 0;
  virtual void SetEditValue(const Variant& Value) = 0;
  virtual void SetParent(TWinControl* Value) = 0;
  virtual void SetOnChange(TNotifyEvent Value) = 0;
  virtual void SetReadOnly(bool Value) = 0;
};

// An inner control that hands out its editor interface through a helper.
class IuxInnerEditHelper {
 public:
  virtual ~IuxInnerEditHelper() = default;
  virtual IuxCustomInnerEdit* GetHelper() = 0;
};

class TuxCustomEdit : public TuxContainer, public IuxRepositoryItemListener {
  PV_CLASS(TuxCustomEdit, TuxContainer)
 public:
  explicit TuxCustomEdit(TComponent* AOwner, bool AIsInplace = false);
  ~TuxCustomEdit() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;
  void SetName(const AnsiString& NewName) override;
  void SetParent(TWinControl* AParent) override;

  // -- properties, style, repository item --
  TuxCustomEditProperties* Properties() const { return FProperties; }
  TuxCustomEditProperties* GetActiveProperties();
  TuxCustomEditProperties* ResolveActiveProperties() { return GetActiveProperties(); }
  TuxEditStyle* GetStyle() const { return static_cast<TuxEditStyle*>(Style()); }
  TuxEditStyle* GetStyleDisabled() const { return static_cast<TuxEditStyle*>(StyleDisabled()); }
  TuxEditStyle* GetStyleFocused() const { return static_cast<TuxEditStyle*>(StyleFocused()); }
  TuxEditStyle* GetStyleHot() const { return static_cast<TuxEditStyle*>(StyleHot()); }
  TuxCustomEditStyle* GetActiveEditStyle() { return static_cast<TuxCustomEditStyle*>(GetActiveStyle()); }
  TuxCustomEditViewInfo* GetViewInfo() const { return static_cast<TuxCustomEditViewInfo*>(ViewInfo()); }
  TuxEditRepositoryItem* RepositoryItem() const { return FRepositoryItem; }
  void SetRepositoryItem(TuxEditRepositoryItem* Value);
  TuxEditDataBinding* DataBinding() const { return FDataBinding; }
  bool IsInplace() override { return FIsInplace; }
  // In place: the item (a grid column) and record index of the cell the
  // editor edits, given by its host while the editor is shown in the cell;
  // none and -1 otherwise.
  TObject* InplaceItem = nullptr;
  int InplaceRecordIndex = -1;

  // -- edit value --
  virtual void GetEditValue(Variant& Value) { Value = FEditValue; }
  Variant EditValue() {
    Variant V;
    GetEditValue(V);
    return V;
  }
  virtual void SetEditValue(const Variant& Value);
  virtual void SetEditValueDirect(const Variant& Value);
  virtual void SetEditValueInternal(const Variant& Value);
  virtual void GetClearValue(Variant& Value) { Value = Null(); }
  virtual void Clear();
  virtual void GetCurrentDisplayText(AnsiString& Text) { Text = ""; }
  virtual void SetDisplayValueCore(const Variant& Value) {}
  virtual void SetDisplayValue(const Variant& Value);
  virtual void SetInnerEditDisplayValue(const Variant& Value) {}
  virtual void SynchronizeDisplayValue() {}
  virtual void SynchronizeEditValue() {}
  virtual void UpdateDisplayedValue() {}
  virtual void PrepareDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool EditFocused) {
    GetActiveProperties()->PrepareDisplayValue(EditValue, DisplayValue, EditFocused);
  }
  virtual bool ResetsDataOnFocusChange() { return true; }
  // The value being edited: while focused, modified and not yet validated, the
  // value of the shown text; otherwise the edit value.
  virtual void GetEditingValue(Variant& Value);
  virtual void GetEditingValueFromText(Variant& Value) { GetEditValue(Value); }
  virtual bool TrySetDisplayText(const AnsiString& Text) { return false; }
  virtual void TextToEditValue(const AnsiString& Text, Variant& EditValue, bool EditFocused) {}
  virtual bool ShouldStoreEditValue() { return !VarIsNull(FEditValue); }
  // Wnd is the editor's window or one of its descendants.
  virtual bool HasChildWindow(HWND Wnd);
  virtual bool IsButtonWindow(HWND Wnd) { return false; }

  // -- modified state and change events --
  bool Modified() const { return FModified; }
  bool ModifiedAfterEnter() const { return FModifiedAfterEnter; }
  bool Validated() const { return FValidated; }
  void SetModified(bool Value);
  void SetModifiedAfterEnter(bool Value);
  void SaveModifiedState() { FModifiedStack.push_back({FModifiedAfterEnter, FModified}); }
  void RestoreModifiedState();
  void LockChangeEvents(bool Lock, bool InvokeChanged = true);
  bool IsChangeEventsLocked() const { return FChangeLockCount > 0; }
  void LockClick(bool Lock) { FClickLock = Lock ? FClickLock + 1 : std::max(0, FClickLock - 1); }
  bool IsClickLocked() const { return FClickLock > 0; }
  void LockEditValueAssign(bool Lock) {
    FEditValueLock = Lock ? FEditValueLock + 1 : std::max(0, FEditValueLock - 1);
  }
  void DoChange();
  void DoEditValueChanged();
  virtual void DoOnChange();
  virtual void DoOnEditValueChanged();
  void DoClosePopup(int Reason);
  void ModifiedByUser();
  bool UserAction() const { return FUserAction; }
  void SetUserAction(bool Value) { FUserAction = Value; }

  // -- buttons --
  virtual void DoButtonClick(int Index);
  virtual void DoButtonDown(int Index) {}
  virtual void DoButtonUp(int Index) {}
  virtual void ClickDefaultButton();
  int GetButtonIndexAt(const TPoint& P);
  int GetDefaultButtonIndex();
  int CaptureButton() const { return FCaptureButton; }
  virtual void UpdateButtonStates(TuxCustomEditViewInfo* Old);

  // -- validation, posting, focus --
  virtual bool CanModify();
  virtual bool IsEffectivelyReadOnly();
  virtual bool IsValidChar(char Key);
  // True while the trail byte of an input-method character whose lead byte
  // was taken arrives: the character was judged whole by its lead byte.
  virtual bool IsInputMethodTrailByte() { return false; }
  virtual bool IsEditingAllowed() { return true; }
  bool DoEditing();
  // True while DoEditing asks whether editing may start.
  bool InDoEditing() const { return FInDoEditing; }
  bool ValidateEdit(bool RaiseException);
  virtual void HandleValidationError(const TCaption& ErrorText);
  bool CanPostEditValue();
  void CommitEditValue(bool ValidateFirst);
  virtual void BeginPostValue() { FPosting = true; }
  virtual void EndPostValue() { FPosting = false; }
  virtual void ResetEditValue();
  virtual void EditFocusChanged();
  bool HasValidateHandler();
  virtual bool IsEditActive();

  // -- input and activation --
  virtual void DoEditKeyDown(Word& Key, TShiftState Shift);
  virtual void DoEditKeyPress(char& Key);
  virtual void DoEditKeyUp(Word& Key, TShiftState Shift) {}
  virtual bool CanProcessKey(Word& Key, TShiftState Shift);
  virtual bool ValidateKeyPress(char& Key);
  virtual bool CanKeyDownModifyEdit(Word Key, TShiftState Shift) { return false; }
  virtual bool CanKeyPressModifyEdit(char Key) { return false; }
  virtual void DoBeforeTabExit(TShiftState Shift) {}
  virtual bool IsTextEditor() { return false; }
  void DoAfterKeyDown(Word& Key, TShiftState Shift);
  virtual bool IsClickKey(Word Key, TShiftState Shift);
  bool IsClearOrClickKey(Word Key, TShiftState Shift);
  virtual void Activate(TuxCustomEditData*& EditData);
  virtual void ActivateByKey(char Key, TuxCustomEditData*& EditData);
  virtual void ActivateByMouse(TShiftState Shift, int X, int Y, TuxCustomEditData*& EditData);
  virtual bool Deactivate();
  virtual bool ShouldSendActivationKey(char Key) { return true; }
  virtual TClass GetEditDataClass() { return nullptr; }
  virtual void InitializeEditData(TuxCustomEditData* EditData) {}
  void ApplyEditData(TuxCustomEditData* EditData);
  // The edit data is being freed: the editor no longer refers to it.
  void EditDataDestroyed(TuxCustomEditData* EditData) {
    if (FEditData == EditData) FEditData = nullptr;
  }
  virtual void SelectAll() {}
  virtual void CopyToClipboard() {}
  virtual void CutToClipboard() {}
  virtual void PasteFromClipboard() {}
  bool IsMouseWheelAllowed(TShiftState Shift);
  // Actions the editor does not handle itself go to its data binding.
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;

  // -- automatic size --
  using TuxContainer::CanAutoSize;
  // A stand-alone editor with AutoSize measures its height (and, with
  // automatic-width buttons, its width) from its content.
  virtual bool CanAutoSize() { return !FIsInplace && AutoSize(); }
  virtual bool HasAutoWidthButtons();
  virtual void GetEditSizeSettings(TuxEditSizeProperties& Settings);
  void SetAutoSize(bool Value) override;
  int GetHeight();
  void AlignInnerControl() override;

  // -- the inner edit --
  IuxCustomInnerEdit* InnerEdit() const { return FInnerEdit; }
  // The class of the hosted inner control; none in the base.
  virtual TClass GetInnerEditClass() { return nullptr; }
  // An instance of GetInnerEditClass as the editor's inner edit, or none.
  virtual void CreateInnerEdit(IuxCustomInnerEdit*& Value);
  virtual void InitializeInnerEdit();
  // The inner control's change event.
  virtual void ChangeHandler(TObject* Sender);
  bool IsInnerEditMissing();
  void FocusInnerControl() override;
  // Hosts Value (made by the kind itself) as the inner edit.
  void SetInnerEdit(IuxCustomInnerEdit* Value);
  // The inner window's messages while it runs through the editor
  // (HookInnerEditWndProc); the base passes them to the saved procedure.
  virtual void InnerEditWindowProc(TMessage& Message);
  virtual void HookInnerEditWndProc();
  virtual void UnhookInnerEditWndProc();
  bool IsInnerEditHooked() const { return FSavedInnerEditWndProc != nullptr; }
  TuxTimer* DoubleClickTimer() const { return FDoubleClickTimer; }

  // -- view --
  bool RefreshView(const TPoint& P, Byte Button, TShiftState Shift, bool IsMouseEvent) override;
  void CalculateViewInfo(const TPoint& P, bool IsMouseEvent) override;
  bool CalculateAtCursor();
  virtual TuxCustomEditViewData* CreateViewData();
  virtual void InitializeViewData(TuxCustomEditViewData* ViewData);
  virtual void PropertiesChanged(TObject* Sender);
  virtual bool UsesInnerEdit() { return false; }
  virtual bool UsesDataStore() { return false; }
  bool IsBoundToDataStore();
  bool IsDataPaintCopy();
  void PaintByViewData();
  virtual bool IsTransparent() { return !FIsInplace && FTransparent; }
  virtual bool DrawsParentBackground() { return false; }
  bool IsTransparentBackground() override { return DrawsParentBackground() || IsTransparent(); }
  TuxContainerStyleValues GetUnusedStyleValues() override {
    return uxStyleValue(svButtonStyle) | uxStyleValue(svButtonTransparency) | uxStyleValue(svPopupBorderStyle) |
           uxStyleValue(svGradientButtons);
  }
  TuxContainerStyleClass GetStyleClass() override;
  TuxContainerViewInfoClass GetViewInfoClass() override;
  bool WantsTabKey() override { return true; }
  void GetBorderWidths(TRect& R) override;
  bool GetConversionFocusFlag();
  virtual TuxCustomEditPropertiesClass GetPropertiesClass() { return TuxCustomEditProperties::StaticClass(); }
  virtual TuxEditDataBindingClass GetDataBindingClass();
  virtual bool IsRepositoryItemAcceptable(TuxEditRepositoryItem* Item);
  virtual void RepositoryItemAssigned() {}
  virtual void RepositoryItemAssigning() {}
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);

  // -- IuxRepositoryItemListener --
  void ItemRemoved(TuxEditRepositoryItem* Sender) override;
  void PropertiesChanged(TuxEditRepositoryItem* Sender) override;

  TuxEditEditingEvent OnEditing;
  // The published placeholder that groups the properties' events for the designer.
  TNotifyEvent PropertiesEvents;
  TKeyEvent OnAfterKeyDown;
  TNotifyEvent OnPostEditValue;
  // In place only: a change the user started was refused because the value
  // cannot change (the properties or the bound data are read-only); the
  // host tells the user why.
  TNotifyEvent OnEditRefused;
  TuxCustomEditData* EditData() const { return FEditData; }

 protected:
  virtual void Initialize();
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void DoEnter() override;
  void DoExit() override;
  void FocusChanged() override;
  void Paint() override;
  void WndProc(TMessage& Message) override;
  void CreateHandle() override;
  void GetTabOrderList(std::vector<TWinControl*>& List) override;
  void Click() override;
  void DblClick() override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  bool CanResize(int& NewWidth, int& NewHeight) override;
  bool CanAutoSize(int& NewWidth, int& NewHeight) override;
  void DefineProperties(TFiler* Filer) override;
  void ReadState(TReader* Reader) override;
  void Loaded() override;
  void CMDialogChar(TMessage& Message);
  void CMVisibleChanged(TMessage& Message);

  Variant FEditValue;
  Variant FValueOnEnter;
  bool FModified = false, FModifiedAfterEnter = false, FValidated = false, FUserAction = false,
       FPosting = false;

 private:
  void OwnPropertiesChanged(TObject* Sender) { PropertiesChanged(Sender); }
  bool FIsInplace;
  TuxCustomEditProperties* FProperties = nullptr;
  TuxEditRepositoryItem* FRepositoryItem = nullptr;
  TuxEditDataBinding* FDataBinding = nullptr;
  std::vector<std::pair<bool, bool>> FModifiedStack;
  int FChangeLockCount = 0;
  bool FPendingChange = false, FPendingEditValueChanged = false;
  int FClickLock = 0, FEditValueLock = 0;
  bool FInDoEditing = false, FEscapeHandled = false, FValidationFocusGuard = false, FFocusedAndActive = false;
  int FCaptureButton = -1;
  TuxCustomEditData* FEditData = nullptr;
  bool FTransparent = false;
  bool FFirstParentPending = false;
  TuxTimer* FDoubleClickTimer = nullptr;
  IuxCustomInnerEdit* FInnerEdit = nullptr;
  WNDPROC FSavedInnerEditWndProc = nullptr;
  HWND FHookedInnerEditWindow = nullptr;
  bool FAutoSizing = false;
  int FSizingWidth = -1;
  void DoubleClickTimerTimer(TObject*) { FDoubleClickTimer->SetEnabled(false); }
  // Measures the editor and puts the automatic width and height into W and H
  // as the alignment allows.
  void CalculateAutoSize(int& W, int& H);
  std::unique_ptr<TuxCustomEditViewData> FViewData;

  BEGIN_MESSAGE_MAP
    PV_MESSAGE_HANDLER(CM_DIALOGCHAR, TMessage, CMDialogChar)
    PV_MESSAGE_HANDLER(CM_VISIBLECHANGED, TMessage, CMVisibleChanged)
  END_MESSAGE_MAP(TuxContainer)
};

// The in-place editors of a grid: one per properties class.
class TuxInplaceEditList : public TObject {
  PV_CLASS(TuxInplaceEditList, TObject)
 public:
  ~TuxInplaceEditList() override;
  TuxCustomEdit* GetEdit(TuxCustomEditProperties* Properties);
  TuxCustomEdit* GetEditByClass(TuxCustomEditPropertiesClass PropertiesClass);
  void RemoveEdit(TuxCustomEditProperties* Properties);
  int Count() const { return int(FItems.size()); }

 protected:
  virtual TuxCustomEdit* CreateEdit(TuxCustomEditPropertiesClass PropertiesClass);

 private:
  std::vector<std::pair<TuxCustomEdit*, TuxCustomEditPropertiesClass>> FItems;
};

// Editor classes are made by class with an owner and the in-place flag (the
// virtual constructor of the kinds); each kind registers its factory.
using TuxEditFactory = TuxCustomEdit* (*)(TComponent* Owner, bool IsInplace);
void uxRegisterEditFactory(TClass EditClass, TuxEditFactory Factory);
template <class T>
void uxRegisterEditClass() {
  uxRegisterEditFactory(T::StaticClass(),
                        [](TComponent* O, bool I) -> TuxCustomEdit* { return NewObject<T>(O, I); });
}
// Raises EuxEditError for a class without a factory.
TuxCustomEdit* uxCreateEditEx(TClass EditClass, TComponent* Owner, bool IsInplace);

// ---- shared helpers ----
TShiftState uxMouseButtonToShift(TMouseButton Button);
TShiftState uxButtonCodeToShift(int Code);
void uxMaxSize(TSize& A, const TSize& B);
TComponent* uxOwningComponentOf(TPersistent* Persistent);
bool uxVarEqualsSameType(const Variant& V1, const Variant& V2);
bool uxIsBlankChar(char C);
bool uxIsRegionEmpty(TuxRegion* Region);
// A key-down or a character message to the editor's window.
void uxSendKeyDown(TuxCustomEdit* Edit, Word Key);
void uxSendChar(TuxCustomEdit* Edit, char Char);

// The screen's cursor slot of the editors' mouse-wheel cursor.
constexpr int crUxEditMouseWheel = 4101;

// Start-up and shut-down of the edit unit: the properties list, the edit
// styles' default controller, the published properties, the mouse-wheel
// cursor, the text translation hook.
void uxInitEditUnit();
void uxDoneEditUnit();

// Publishes an editor's four style sets for window descriptions.
template <class C>
void uxPublishEditStyles(TPropBuilder<C>& p) {
  p.Prop("Style", &TuxCustomEdit::GetStyle, &TuxContainer::SetStyle);
  p.Prop("StyleDisabled", &TuxCustomEdit::GetStyleDisabled, &TuxContainer::SetStyleDisabled);
  p.Prop("StyleFocused", &TuxCustomEdit::GetStyleFocused, &TuxContainer::SetStyleFocused);
  p.Prop("StyleHot", &TuxCustomEdit::GetStyleHot, &TuxContainer::SetStyleHot);
}
