// The group box editor: a frame with its caption at one of thirteen places
// that hosts child controls; and the button group built on it, which shows
// one button per item of a collection laid out in columns (real child
// controls stand-alone, painted by the view info in place).
#pragma once
#include <memory>
#include <vector>

#include "editors/uxedit.h"
#include "editors/uxtextedit.h"
#include "editors_more/uxcheckstates.h"
#include "platform/controls/graphics.h"

// Where the caption sits: 0-2 top, 3-5 bottom, 6-8 left and 9-11 right
// (vertical text), 12 in the middle.
enum TuxCaptionAlignment {
  alTopLeft,
  alTopCenter,
  alTopRight,
  alBottomLeft,
  alBottomCenter,
  alBottomRight,
  alLeftTop,
  alLeftCenter,
  alLeftBottom,
  alRightTop,
  alRightCenter,
  alRightBottom,
  alCenterCenter
};
PV_ENUM_NAMES(TuxCaptionAlignment,
              "alTopLeft alTopCenter alTopRight alBottomLeft alBottomCenter alBottomRight alLeftTop alLeftCenter "
              "alLeftBottom alRightTop alRightCenter alRightBottom alCenterCenter")

inline bool uxIsTopCaption(TuxCaptionAlignment A) { return A <= alTopRight; }
inline bool uxIsBottomCaption(TuxCaptionAlignment A) { return A >= alBottomLeft && A <= alBottomRight; }
inline bool uxIsLeftCaption(TuxCaptionAlignment A) { return A >= alLeftTop && A <= alLeftBottom; }
inline bool uxIsRightCaption(TuxCaptionAlignment A) { return A >= alRightTop && A <= alRightBottom; }
inline bool uxIsVerticalCaption(TuxCaptionAlignment A) { return uxIsLeftCaption(A) || uxIsRightCaption(A); }

// The caption rectangle of a box W x H with the caption measured tw wide and
// TH high; Shadow takes the shadow's 3 pixels off. Empty for an empty caption.
TRect uxCalculateGroupBoxCaptionRect(TuxCaptionAlignment Alignment, int W, int H, int TextWidth, int TextHeight,
                                     bool Shadow, bool Empty);

class TuxCustomGroupBox;

// ---- group box ----

class TuxCustomGroupBoxProperties : public TuxCustomEditProperties {
  PV_CLASS(TuxCustomGroupBoxProperties, TuxCustomEditProperties)
 public:
  explicit TuxCustomGroupBoxProperties(TPersistent* AOwner) : TuxCustomEditProperties(AOwner) {}
  TuxCustomEditClass GetContainerClass() override;
  TuxViewInfoFactory GetViewInfoClass() override;
  TuxViewDataFactory GetViewDataClass() override;
};

// A button painted by a group: its place in the columns, and where its
// glyph goes inside it.
class TuxGroupBoxButtonViewInfo : public TuxEditButtonViewInfo {
  PV_CLASS(TuxGroupBoxButtonViewInfo, TuxEditButtonViewInfo)
 public:
  int Column = 0, Row = 0;
  int ThemePart = 0, ThemeState = 0;
  bool PartiallyTransparent = false;
  void Assign(TPersistent* Source) override;
  // Centred vertically; at the left edge for Alignment 1, else at the right.
  virtual TRect GetGlyphRect(const TSize& GlyphSize, int Alignment, bool IsPaintCopy);
};

class TuxGroupBoxViewInfo : public TuxCustomTextEditViewInfo {
  PV_CLASS(TuxGroupBoxViewInfo, TuxCustomTextEditViewInfo)
 public:
  TuxGroupBoxViewInfo();
  ~TuxGroupBoxViewInfo() override;
  TRect CaptionRect{};
  TuxCaptionAlignment Alignment = alTopLeft;
  AnsiString Caption;
  unsigned CaptionTextFlags = 0;
  int CaptionTextHeight = 0;  // of "Qq" in the caption font
  TFont* CaptionFont = nullptr;  // the control's; not owned
  bool IsDesigning = false;
  bool Ctl3D = true;
  bool IsPaintCopy = false;
  TBitmap* CaptionBitmap() const { return FCaptionBitmap.get(); }

  void Assign(TObject* Source) override;
  void Offset(int DX, int DY) override;
  void Paint(TuxCanvas* Canvas) override;

 protected:
  virtual void DrawFrame(TuxCanvas* Canvas);
  virtual void DrawCaption(TuxCanvas* Canvas);
  // The buttons of a painted copy; none for a plain box.
  virtual void DrawGroupButtons(TuxCanvas* Canvas) {}

 private:
  std::unique_ptr<TBitmap> FCaptionBitmap;
};

class TuxGroupBoxViewData : public TuxCustomEditViewData {
  PV_CLASS(TuxGroupBoxViewData, TuxCustomEditViewData)
 public:
  using TuxCustomEditViewData::TuxCustomEditViewData;
  void Calculate(TuxCanvas* Canvas, const TRect& Bounds, const TPoint& P, int Button, TShiftState Shift,
                 TuxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) override;
  TColor GetBorderColor(unsigned EditState) override;
  void GetBorderWidths(TRect& R) override;
  void GetClientExtent(TuxCustomEditViewInfo* ViewInfo, TRect& R) override;
  bool HasShadow() override;
  unsigned GetButtonState(const TRect&, const TPoint&, TShiftState, bool) override {
    return Enabled ? uxcsNormal : uxcsDisabled;
  }
  bool CanUseNativeStyle(TuxLookAndFeel* LookAndFeel);
  TuxCustomGroupBox* GroupBox() const;
  // The caption's place and height for the stand-alone editor; alCenterCenter
  // and a zero height when there is none to measure.
  TuxCaptionAlignment CaptionAlignment() const;
  int CaptionTextHeight() const;
};

class TuxCustomGroupBox : public TuxCustomEdit {
  PV_CLASS(TuxCustomGroupBox, TuxCustomEdit)
 public:
  explicit TuxCustomGroupBox(TComponent* AOwner, bool AIsInplace = false);
  ~TuxCustomGroupBox() override;

  TuxCaptionAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TuxCaptionAlignment Value);
  // The font the caption is measured and drawn with (turned for vertical captions).
  TFont* CaptionFont() const { return FCaptionFont.get(); }
  // The caption as drawn: without "&" prefixes for vertical captions.
  AnsiString CaptionText() const { return FCaptionText; }
  unsigned CaptionTextFlags();
  // Height of "Qq" in the caption font.
  int CaptionTextHeight();
  bool AccelSelecting() const { return FAccelSelecting; }
  TuxGroupBoxViewInfo* GroupViewInfo() const { return static_cast<TuxGroupBoxViewInfo*>(GetViewInfo()); }

  void UpdateCaptionFont();
  void UpdateCaptionText();
  bool ParentBackground() const { return ControlStyle().Contains(csParentBackground); }
  virtual void SetParentBackground(bool Value);

  TuxCustomEditPropertiesClass GetPropertiesClass() override { return TuxCustomGroupBoxProperties::StaticClass(); }
  TuxContainerViewInfoClass GetViewInfoClass() override;
  TuxContainerStyle* GetStyleByState() override;
  TuxContainerStyleValues GetUnusedStyleValues() override {
    return TuxCustomEdit::GetUnusedStyleValues() | uxStyleValue(csvHotTrack);
  }
  bool DefaultParentColor() override { return true; }
  bool ActsAsParentContainer() override { return true; }
  bool DrawsParentBackground() override;
  void GetRegionBounds(TRect& R) override;
  void AdjustClientRect(TRect& Rect) override;
  TRect GetClientBounds() override;
  void ContainerStyleChanged(TObject* Sender) override;

 protected:
  void Initialize() override;
  void WndProc(TMessage& Message) override;
  bool FAccelSelecting = false;

 private:
  TuxCaptionAlignment FAlignment = alTopLeft;
  std::unique_ptr<TFont> FCaptionFont;
  AnsiString FCaptionText;
};

// ---- button group ----

class TuxCustomButtonGroupProperties;

class TuxButtonGroupItem : public TCollectionItem {
  PV_CLASS(TuxButtonGroupItem, TCollectionItem)
 public:
  explicit TuxButtonGroupItem(TCollection* Collection) : TCollectionItem(Collection) {}
  void Assign(TPersistent* Source) override;
  AnsiString Caption() const { return FCaption; }
  void SetCaption(const AnsiString& Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }

 protected:
  // Tells the collection that this item changed.
  void DoChanged();

 private:
  AnsiString FCaption;
  bool FEnabled = true;
  int FTag = 0;
};

class TuxButtonGroupItems : public TOwnedCollection, public IuxCheckCaptionSource {
  PV_CLASS(TuxButtonGroupItems, TOwnedCollection)
 public:
  TuxButtonGroupItems(TPersistent* AOwner, TCollectionItemClass ItemClass) : TOwnedCollection(AOwner, ItemClass) {}
  ~TuxButtonGroupItems() override;
  TuxButtonGroupItem* GetItem(int Index) const { return static_cast<TuxButtonGroupItem*>(Items(Index)); }
  TuxButtonGroupItem* Add() { return static_cast<TuxButtonGroupItem*>(TCollection::Add()); }

  // The change being reported: 0 added, 1 removed, 2 changed.
  int ChangedItemIndex() const { return FChangedItemIndex; }
  int ChangedKind() const { return FChangeKind; }
  bool ItemChanging() const { return FItemChanging; }
  bool Destroying() const { return FDestroying; }
  void SetDestroying() { FDestroying = true; }

  // IuxCheckCaptionSource
  AnsiString GetCaption(int Index) override { return GetItem(Index)->Caption(); }
  int GetCount() override { return Count(); }

 protected:
  void Update(TCollectionItem* Item) override;
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

 private:
  void ReportItemChange(int Index, int Kind);
  TuxCustomButtonGroupProperties* Properties() const;
  bool FDestroying = false;
  int FChangedItemIndex = -1, FChangeKind = 2;
  bool FItemChanging = false;
  // Additions and removals seen since the last report.
  int FPendingCount = 0, FPendingIndex = -1, FPendingKind = 2;
};

// What the view data tells the layout about one kind of button.
struct TuxButtonGroupMetrics {
  int CaptionIndentForGivenWidth = 0;
  int WidthCorrectionForGivenWidth = 0;
  int CaptionGapForAutoWidth = 0;
  int HorizontalMarginForAutoWidth = 0;
  int LeftIndent = 0;
  int WidthCorrectionForPositions = 0;
  int ColumnSpacing = 0;
  TSize GlyphSize{0, 0};
};

class TuxCustomButtonGroupProperties : public TuxCustomGroupBoxProperties {
  PV_CLASS(TuxCustomButtonGroupProperties, TuxCustomGroupBoxProperties)
 public:
  explicit TuxCustomButtonGroupProperties(TPersistent* AOwner);
  ~TuxCustomButtonGroupProperties() override;
  void AfterConstruction() override;
  void Assign(TPersistent* Source) override;

  TuxCustomEditProperties* CreateSameClass() override;
  TuxCustomEditClass GetContainerClass() override;
  TuxViewInfoFactory GetViewInfoClass() override;
  TuxViewDataFactory GetViewDataClass() override;
  int GetSpecialFeatures() override { return TuxCustomGroupBoxProperties::GetSpecialFeatures() | 2; }
  int GetSupportedOperations() override { return Items()->Count() > 0 ? 0x5AF : 0x58F; }

  virtual TuxButtonGroupItems* CreateItems();
  virtual int GetColumnCount();
  int GetRowCount();

  int Columns() const { return FColumns; }
  void SetColumns(int Value);
  TuxButtonGroupItems* Items() const { return FItems; }
  void SetItems(TuxButtonGroupItems* Value) { FItems->Assign(Value); }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value) { SetValue(FWordWrap, Value); }

 private:
  int FColumns = 1;
  TuxButtonGroupItems* FItems = nullptr;
  bool FWordWrap = false;
};

class TuxButtonGroupViewInfo : public TuxGroupBoxViewInfo {
  PV_CLASS(TuxButtonGroupViewInfo, TuxGroupBoxViewInfo)
 public:
  TSize GlyphSize{0, 0};
  unsigned ButtonTextFlags = 0;
  int GlyphAlignment = 1;  // the glyph at the button's left edge
  TRect ExtraMargins{};
  bool AnyButtonPressed = false;

  void Assign(TObject* Source) override;
  TuxGroupBoxButtonViewInfo* GroupButton(int Index) const {
    return static_cast<TuxGroupBoxButtonViewInfo*>(ButtonsInfo[Index]);
  }
  TSize GetGlyphSize() const { return GlyphSize; }
  void DrawButton(TuxCanvas* Canvas, int Index) override;
  void Paint(TuxCanvas* Canvas) override;

  virtual void DrawButtonCaption(TuxCanvas* Canvas, TuxGroupBoxButtonViewInfo* Button, const TRect& GlyphRect) = 0;
  virtual void DrawButtonGlyph(TuxCanvas* Canvas, TuxGroupBoxButtonViewInfo* Button, const TRect& GlyphRect) = 0;
  virtual bool IsButtonBackgroundTransparent(TuxGroupBoxButtonViewInfo* Button) = 0;

 protected:
  void DrawGroupButtons(TuxCanvas* Canvas) override { DrawButtons(Canvas); }
};

class TuxButtonGroupViewData : public TuxGroupBoxViewData {
  PV_CLASS(TuxButtonGroupViewData, TuxGroupBoxViewData)
 public:
  using TuxGroupBoxViewData::TuxGroupBoxViewData;
  TuxCustomButtonGroupProperties* GroupProperties() const {
    return static_cast<TuxCustomButtonGroupProperties*>(Properties);
  }
  void Calculate(TuxCanvas* Canvas, const TRect& Bounds, const TPoint& P, int Button, TShiftState Shift,
                 TuxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) override;
  void CalculateButtons(TuxCanvas* Canvas, const TRect& Bounds, const TPoint& P, int Button, TShiftState Shift,
                        TuxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) override;
  TSize InternalGetEditContentSize(TuxCanvas* Canvas, const Variant& Value,
                                   const TuxEditSizeProperties& SizeProperties) override;

  virtual void CalculateButtonPositions(TuxButtonGroupViewInfo* ViewInfo);
  virtual void CalculateButtonViewInfos(TuxButtonGroupViewInfo* ViewInfo);
  virtual unsigned GetButtonTextFlags();
  virtual void GetButtonMetrics(TuxCanvas* Canvas, bool IsInplace, TuxButtonGroupMetrics& Metrics) = 0;
  virtual TRect GetExtraMargins() { return TRect{}; }
  virtual void CalculateGroupButtonNativeInfo(TuxButtonGroupViewInfo* ViewInfo, int Index) = 0;
  bool CanUseNativeStyleForButtons(TuxLookAndFeel* LookAndFeel);
  // The size of an editor of these properties with the border taken off.
  TSize GetEditConstantPartSize(TuxCanvas* Canvas, const TuxEditSizeProperties& SizeProperties);
  // Set by a grid for cells of automatic height, and by a measure with a given width.
  bool MultiLine = false;

 private:
  void CalculateButtonStates(TuxButtonGroupViewInfo* ViewInfo, const TPoint& P, int Button, TShiftState Shift,
                             bool IsMouseEvent, int PrevPressed, const std::vector<int>& PrevStates);
};

class TuxCustomButtonGroup : public TuxCustomGroupBox {
  PV_CLASS(TuxCustomButtonGroup, TuxCustomGroupBox)
 public:
  explicit TuxCustomButtonGroup(TComponent* AOwner, bool AIsInplace = false);
  ~TuxCustomButtonGroup() override;
  void BeforeDestruction() override;

  TuxCustomButtonGroupProperties* GroupProperties() {
    return static_cast<TuxCustomButtonGroupProperties*>(GetActiveProperties());
  }
  TuxButtonGroupViewInfo* ButtonGroupViewInfo() const { return static_cast<TuxButtonGroupViewInfo*>(GetViewInfo()); }
  int ButtonCount() const { return int(FButtons.size()); }
  TWinControl* Button(int Index) const { return FButtons[Index]; }
  // The index of the button that has the focus, -1 when none has.
  int FocusedButtonIndex();

  virtual void UpdateButtonBounds();
  virtual HDC GetButtonCanvasHandle(int Index) = 0;
  virtual TWinControl* CreateButton() = 0;
  virtual void InitButton(TWinControl* Button);
  virtual void SetButtonControlCount(int Count);
  virtual void UpdateButtonStyles();
  virtual void SynchronizeButtons();

  TuxCustomEditPropertiesClass GetPropertiesClass() override {
    return TuxCustomButtonGroupProperties::StaticClass();
  }
  void PropertiesChanged(TObject* Sender) override;
  bool RefreshView(const TPoint& P, Byte Button, TShiftState Shift, bool IsMouseEvent) override;
  bool CanAutoSize() override { return !IsInplace() && AutoSize(); }
  bool IsButtonWindow(HWND Wnd) override;
  bool ActsAsParentContainer() override { return FAccelSelecting; }
  void ActivateByMouse(TShiftState Shift, int X, int Y, TuxCustomEditData*& EditData) override;
  void ContainerStyleChanged(TObject* Sender) override;
  void CursorChanged() override;
  bool Focused();
  bool IsContainerFocused() override { return Focused(); }

 protected:
  void Initialize() override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void Loaded() override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  void GetTabOrderList(std::vector<TWinControl*>& List) override;
  // The buttons in item order; the group owns them.
  std::vector<TWinControl*> FButtons;

 private:
  void ButtonMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ButtonMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void ButtonKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void ButtonKeyPress(TObject* Sender, char& Key);
  void ButtonKeyUp(TObject* Sender, Word& Key, TShiftState Shift);
  bool FSynchronizing = false;
};
