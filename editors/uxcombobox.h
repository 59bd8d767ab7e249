// The combo box: a drop-down editor whose pop-up is a list of text items.
// Typing completes from the items, the list opens below or above the editor,
// keys and the wheel move through it, and a chosen item becomes the value.
// The image combo box, the MRU editor and the lookup combo boxes derive from
// it.
#pragma once
#include "editors/uxdropdownedit.h"
#include "editors/uxeditlookup.h"

enum TuxEditDropDownListStyle { lsEditFixedList, lsEditList, lsFixedList };
PV_ENUM_NAMES(TuxEditDropDownListStyle, "lsEditFixedList lsEditList lsFixedList")

class TuxCustomComboBox;

using TuxEditDrawItemEvent = TEvent<void(TuxCustomComboBox* AControl, TuxCanvas* ACanvas, int AIndex,
                                         const TRect& ARect, TOwnerDrawState AState)>;
// The combo box's item measuring (not the platform list box's event).
using TuxEditMeasureItemEvent =
    TEvent<void(TuxCustomComboBox* AControl, int AIndex, TuxCanvas* ACanvas, int& AHeight)>;

class TuxCustomComboBoxProperties : public TuxCustomDropDownEditProperties {
  PV_CLASS(TuxCustomComboBoxProperties, TuxCustomDropDownEditProperties)
 public:
  using OwnerType = TPersistent;
  explicit TuxCustomComboBoxProperties(TPersistent* AOwner) : TuxCustomDropDownEditProperties(AOwner) {}
  void Assign(TPersistent* Source) override;

  TuxCustomEditClass GetContainerClass() override;
  TuxViewInfoFactory GetViewInfoClass() override;
  TuxViewDataFactory GetViewDataClass() override;
  bool DropDownOnTextClick() override { return FDropDownListStyle == lsFixedList; }
  int GetDropDownRows() override { return FDropDownRows; }
  TuxTextEditingStyle GetEditingStyle() override;
  TClass GetLookupDataClass() override;
  TClass GetPopupWindowClass() override;
  bool UseLookupData() override { return true; }

  TuxEditDropDownListStyle DropDownListStyle() const { return FDropDownListStyle; }
  void SetDropDownListStyle(TuxEditDropDownListStyle Value) { SetValue(FDropDownListStyle, Value); }
  int DropDownRows() const { return FDropDownRows; }
  void SetDropDownRows(int Value) {
    if (Value > 0) SetValue(FDropDownRows, Value);
  }
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value) { SetValue(FItemHeight, Value); }
  bool Revertable() const { return FRevertable; }
  void SetRevertable(bool Value) { FRevertable = Value; }
  // Aliases of the lookup items and of the pop-up settings.
  TStringList* Items() const { return LookupItems(); }
  void SetItems(TStrings* Value) { SetLookupItems(Value); }
  bool Sorted() const { return LookupItemsSorted(); }
  void SetSorted(bool Value) { SetLookupItemsSorted(Value); }
  bool DropDownAutoWidth() const { return PopupAutoSize(); }
  void SetDropDownAutoWidth(bool Value) { SetPopupAutoSize(Value); }
  bool DropDownSizeable() const { return PopupSizeable(); }
  void SetDropDownSizeable(bool Value) { SetPopupSizeable(Value); }
  int DropDownWidth() const { return PopupWidth(); }
  void SetDropDownWidth(int Value) { SetPopupWidth(Value); }

  TuxEditDrawItemEvent OnDrawItem;
  TuxEditMeasureItemEvent OnMeasureItem;

 private:
  TuxEditDropDownListStyle FDropDownListStyle = lsEditList;
  int FDropDownRows = 8, FItemHeight = 0;
  bool FRevertable = false;
};

class TuxComboBoxProperties : public TuxCustomComboBoxProperties {
  PV_CLASS(TuxComboBoxProperties, TuxCustomComboBoxProperties)
 public:
  using OwnerType = TPersistent;
  explicit TuxComboBoxProperties(TPersistent* AOwner) : TuxCustomComboBoxProperties(AOwner) {}
};

// The list of a combo box's pop-up: owner-drawn with variable item heights,
// its texts taken from the lookup data.
class TuxCustomComboBoxListBox : public TuxCustomEditListBox {
  PV_CLASS(TuxCustomComboBoxListBox, TuxCustomEditListBox)
 public:
  explicit TuxCustomComboBoxListBox(TComponent* AOwner);
  TuxCustomComboBox* ComboBox() const;

  bool DoDrawItem(int Index, const TRect& R, TOwnerDrawState State) override;
  void GetItemText(int Index, AnsiString& Text) override;
  int GetItemsHeight(int Count, int MaxHeight) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void MeasureItem(int Index, int& Height) override { Height = GetItemHeight(Index); }
  void MouseMove(TShiftState Shift, int X, int Y) override;
};

class TuxComboBoxListBox : public TuxCustomComboBoxListBox {
  PV_CLASS(TuxComboBoxListBox, TuxCustomComboBoxListBox)
 public:
  explicit TuxComboBoxListBox(TComponent* AOwner);
  int GetItemHeight(int Index) override;
  void ApplyItemStyle() override;
  void SetItemIndex(int Value) override;

 protected:
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Resize() override;
};

class TuxComboBoxLookupData : public TuxCustomTextEditLookupData {
  PV_CLASS(TuxComboBoxLookupData, TuxCustomTextEditLookupData)
 public:
  using OwnerType = TPersistent;
  explicit TuxComboBoxLookupData(TPersistent* AOwner) : TuxCustomTextEditLookupData(AOwner) {}
  bool CanResizeVisualArea(TSize& Size, int MaxHeight) override;
  void GetVisualAreaPreferredSize(int MaxHeight, int Width, TSize& Size) override;
  void Initialize(TWinControl* VisualControlsParent) override;
  void ListChanged() override;

 protected:
  TClass GetListBoxClass() override { return TuxComboBoxListBox::StaticClass(); }

 private:
  int WidestItem();
  // The widest item is measured once for the items, the properties and the
  // list's font it was measured with.
  int FWidestItem = -1;
  AnsiString FWidestItemFor;
};

// Sized for its list: at least as wide as the editor.
class TuxComboBoxPopupWindow : public TuxCustomEditPopupWindow {
  PV_CLASS(TuxComboBoxPopupWindow, TuxCustomEditPopupWindow)
 public:
  using OwnerType = TControl;
  explicit TuxComboBoxPopupWindow(TControl* AOwnerControl) : TuxCustomEditPopupWindow(AOwnerControl) {}
  void CalculateSize() override;
};

class TuxCustomComboBoxViewData : public TuxCustomDropDownEditViewData {
  PV_CLASS(TuxCustomComboBoxViewData, TuxCustomDropDownEditViewData)
 public:
  using TuxCustomDropDownEditViewData::TuxCustomDropDownEditViewData;
  void Calculate(TuxCanvas* Canvas, const TRect& Bounds, const TPoint& P, int Button, TShiftState Shift,
                 TuxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) override;
  void EditValueToDrawValue(TuxCanvas* Canvas, const Variant& Value, TuxCustomEditViewInfo* ViewInfo) override;
  bool IsComboLike() override { return true; }
};

// Paints the chosen item through the owner-draw event when there is one.
class TuxCustomComboBoxViewInfo : public TuxCustomTextEditViewInfo {
  PV_CLASS(TuxCustomComboBoxViewInfo, TuxCustomTextEditViewInfo)
 public:
  int ItemIndex = -1;
  TuxCustomComboBoxProperties* Properties = nullptr;
  void Assign(TObject* Source) override;
  virtual void DrawItem(TuxCanvas* Canvas, const TRect& R);
};

class TuxCustomComboBoxInnerEdit : public TuxCustomDropDownInnerEdit {
  PV_CLASS(TuxCustomComboBoxInnerEdit, TuxCustomDropDownInnerEdit)
 public:
  using TuxCustomDropDownInnerEdit::TuxCustomDropDownInnerEdit;
  void WndProc(TMessage& Message) override;
};

class TuxCustomComboBox : public TuxCustomDropDownEdit {
  PV_CLASS(TuxCustomComboBox, TuxCustomDropDownEdit)
 public:
  explicit TuxCustomComboBox(TComponent* AOwner, bool AIsInplace = false)
      : TuxCustomDropDownEdit(AOwner, AIsInplace) {}
  TuxCustomComboBoxProperties* Properties() const {
    return static_cast<TuxCustomComboBoxProperties*>(TuxCustomEdit::Properties());
  }
  TuxCustomComboBoxProperties* GetActiveProperties() {
    return static_cast<TuxCustomComboBoxProperties*>(TuxCustomEdit::GetActiveProperties());
  }
  TuxCustomEditPropertiesClass GetPropertiesClass() override {
    return TuxCustomComboBoxProperties::StaticClass();
  }
  // The list of the pop-up (nullptr before the editor has a window).
  TuxComboBoxListBox* ListBox() const;

  bool IsListMode();
  void ResetPopupHeight();
  void DrawItem(TuxCanvas* ACanvas, int AIndex, const TRect& ARect, TOwnerDrawState AState);
  void MeasureItem(int AIndex, TuxCanvas* ACanvas, int& AHeight);
  bool IsOwnerDrawn();
  bool IsOwnerMeasured();
  // The next list mouse move is ignored once (set when the mouse already
  // lies over the list as it shows).
  bool IgnoreNextListMouseMove() const { return FIgnoreNextListMouseMove; }
  void SetIgnoreNextListMouseMove(bool Value) { FIgnoreNextListMouseMove = Value; }

  void Activate(TuxCustomEditData*& EditData) override;
  bool CanDropDown() override;
  void ChangeHandler(TObject* Sender) override;
  TuxCustomInnerTextEdit* CreateInnerTextEdit() override { return NewObject<TuxCustomComboBoxInnerEdit>(this); }
  void GetPopupClientSize(TSize& Size) override;
  void SetupPopupWindow() override;
  void PopupWindowShowed(TObject* Sender) override;
  void SetLookupItemChanging(bool Value) override;
  TuxContainerViewInfoClass GetViewInfoClass() override;
  // While loading, the index waits for the items.
  void SetItemIndex(int Index) override;
  void Loaded() override;

 protected:
  void Initialize() override;
  void DblClick() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void WndProc(TMessage& Message) override;

 private:
  bool FLookupItemApplying = false;
  int FLoadedItemIndex = -2;  // -2: none read
  bool FIgnoreNextListMouseMove = false;
};

class TuxComboBox : public TuxCustomComboBox {
  PV_CLASS(TuxComboBox, TuxCustomComboBox)
 public:
  explicit TuxComboBox(TComponent* AOwner, bool AIsInplace = false) : TuxCustomComboBox(AOwner, AIsInplace) {}
  TuxComboBoxProperties* Properties() const {
    return static_cast<TuxComboBoxProperties*>(TuxCustomEdit::Properties());
  }
  void SetProperties(TuxComboBoxProperties* Value) { Properties()->Assign(Value); }
  TuxCustomEditPropertiesClass GetPropertiesClass() override { return TuxComboBoxProperties::StaticClass(); }
};

// Sets a combo box up to enter a filter value.
class TuxFilterComboBoxHelper : public TuxFilterMaskEditHelper {
 public:
  TClass GetEditClass() const override;
  void PrepareProperties(TuxCustomEditProperties* Properties, TuxCustomEditProperties* EditProperties,
                         bool KeepButtons) const override;
};

// The combo box's class, published properties, editor-properties entry and
// filter helper.
void uxInitComboBoxUnit();
void uxDoneComboBoxUnit();
