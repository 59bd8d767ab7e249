// The image combo box: a combo box whose items are records of value,
// description and image. The edit value is an item's Value; the editor shows
// that item's image and description, and the drop-down list shows every item
// with its image, optionally wrapped over several lines.
#pragma once
#include <memory>

#include "editors/uxcombobox.h"
#include "platform/controls/imglist.h"

class TuxFreeNotificator;
class TuxCustomImageComboBoxProperties;

class TuxImageComboBoxItem : public TCollectionItem {
  PV_CLASS(TuxImageComboBoxItem, TCollectionItem)
 public:
  explicit TuxImageComboBoxItem(TCollection* Collection);
  void Assign(TPersistent* Source) override;

  const TCaption& Description() const { return FDescription; }
  void SetDescription(const TCaption& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }
  const Variant& Value() const { return FValue; }
  void SetValue(const Variant& Value);

 private:
  TCaption FDescription;
  int FImageIndex = -1;
  int FTag = 0;
  Variant FValue;
};

class TuxImageComboBoxItems : public TOwnedCollection {
  PV_CLASS(TuxImageComboBoxItems, TOwnedCollection)
 public:
  explicit TuxImageComboBoxItems(TPersistent* AOwner);
  TuxImageComboBoxItem* Add() { return static_cast<TuxImageComboBoxItem*>(TCollection::Add()); }
  TuxImageComboBoxItem* GetItem(int Index) const { return static_cast<TuxImageComboBoxItem*>(Items(Index)); }
  TuxCustomImageComboBoxProperties* Properties() const;

 protected:
  void Update(TCollectionItem* Item) override;
};

enum TuxImageAlign { iaLeft, iaRight };
PV_ENUM_NAMES(TuxImageAlign, "iaLeft iaRight")

class TuxCustomImageComboBoxProperties : public TuxCustomComboBoxProperties {
  PV_CLASS(TuxCustomImageComboBoxProperties, TuxCustomComboBoxProperties)
 public:
  using OwnerType = TPersistent;
  explicit TuxCustomImageComboBoxProperties(TPersistent* AOwner);
  ~TuxCustomImageComboBoxProperties() override;
  void Assign(TPersistent* Source) override;

  // -- item lookup --
  // The first item whose Value equals Value loosely; nullptr when none.
  TuxImageComboBoxItem* FindItemByValue(const Variant& Value) const;
  // With ShowDescriptions, the first item whose description equals Text
  // ignoring case; otherwise nullptr.
  TuxImageComboBoxItem* FindItemByText(const AnsiString& Text) const;
  // The description and image an item shows; the defaults without an item.
  void GetImageComboBoxDisplayValue(TuxImageComboBoxItem* Item, AnsiString& Text, int& ImageIndex) const;
  AnsiString DescriptionOf(const Variant& Value) const;

  // -- overrides --
  int GetDisplayFormatOptions() override { return 0; }
  void FreeNotification(TComponent* Sender) override;
  TuxViewDataFactory GetViewDataClass() override;
  TuxCustomEditClass GetContainerClass() override;
  TuxViewInfoFactory GetViewInfoClass() override;
  bool CompareDisplayValues(const Variant& V1, const Variant& V2) override;
  void GetDisplayText(const Variant& Value, AnsiString& Text, bool FullText = false) override;
  int GetSupportedOperations() override;
  bool IsEditValueValid(Variant& Value, bool EditFocused) override { return true; }
  void PrepareDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool EditFocused) override;
  int HasTextualValue(bool EditFocused) override { return 0; }
  bool FindLookupText(const AnsiString& Text) override;
  TClass GetLookupDataClass() override;

  // -- values --
  TuxImageComboBoxItems* Items() const { return FItems.get(); }
  void SetItems(TuxImageComboBoxItems* Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TCustomImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* Value);
  TuxImageAlign ImageAlign() const { return FImageAlign; }
  void SetImageAlign(TuxImageAlign Value) { SetValue(FImageAlign, Value); }
  const AnsiString& DefaultDescription() const { return FDefaultDescription; }
  void SetDefaultDescription(const AnsiString& Value) { SetValue(FDefaultDescription, Value); }
  int DefaultImageIndex() const { return FDefaultImageIndex; }
  void SetDefaultImageIndex(int Value) { SetValue(FDefaultImageIndex, Value); }
  bool MultiLineText() const { return FMultiLineText; }
  void SetMultiLineText(bool Value) { SetValue(FMultiLineText, Value); }
  bool ShowDescriptions() const { return FShowDescriptions; }
  void SetShowDescriptions(bool Value) { SetValue(FShowDescriptions, Value); }

 private:
  void ImageListChanged(TObject*) { Changed(); }
  void SetImageList(TCustomImageList*& Field, TChangeLink* Link, TCustomImageList* Value);
  std::unique_ptr<TuxImageComboBoxItems> FItems;
  TCustomImageList* FImages = nullptr;
  TCustomImageList* FLargeImages = nullptr;
  std::unique_ptr<TChangeLink> FImagesLink, FLargeImagesLink;
  std::unique_ptr<TuxFreeNotificator> FImagesNotificator;
  TuxImageAlign FImageAlign = iaLeft;
  AnsiString FDefaultDescription;
  int FDefaultImageIndex = -1;
  bool FMultiLineText = false, FShowDescriptions = true;
};

class TuxImageComboBoxProperties : public TuxCustomImageComboBoxProperties {
  PV_CLASS(TuxImageComboBoxProperties, TuxCustomImageComboBoxProperties)
 public:
  using OwnerType = TPersistent;
  explicit TuxImageComboBoxProperties(TPersistent* AOwner) : TuxCustomImageComboBoxProperties(AOwner) {}
};

class TuxCustomImageComboBox;

// The drop-down list: each item with its image and its description, the
// rows measured for wrapped descriptions with MultiLineText.
class TuxImageComboBoxListBox : public TuxComboBoxListBox {
  PV_CLASS(TuxImageComboBoxListBox, TuxComboBoxListBox)
 public:
  explicit TuxImageComboBoxListBox(TComponent* AOwner);
  TuxCustomImageComboBoxProperties* ImageProperties() const;
  // LargeImages when set, else Images.
  TCustomImageList* ImageList() const;

  void ApplyItemStyle() override;
  int GetItemHeight(int Index) override;
  int GetItemsHeight(int Count, int MaxHeight) override;
  bool DoDrawItem(int Index, const TRect& R, TOwnerDrawState State) override;
  // The image part and the description on one line; wrapped rows ask for no
  // width of their own, so the list never scrolls sideways.
  int GetItemWidth(int Index) override;
  // The image, the widest description and a scroll bar when needed.
  int GetPreferredWidth();
  // The client width rows were last measured for (0: single-line rows).
  int MeasuringWidth() const { return FClientWidth; }
  bool HasScrollBar() const { return FScrollBar; }
  // The height of the row for item Index when the list is ClientWidth wide.
  int MeasureRow(int Index, int ClientWidth);

 private:
  int FClientWidth = 0;
  bool FScrollBar = false;
};

class TuxImageComboBoxLookupData : public TuxComboBoxLookupData {
  PV_CLASS(TuxImageComboBoxLookupData, TuxComboBoxLookupData)
 public:
  using OwnerType = TPersistent;
  explicit TuxImageComboBoxLookupData(TPersistent* AOwner) : TuxComboBoxLookupData(AOwner) {}
  // The current key follows the editor's edit value.
  void TextChanged() override;

 protected:
  void GetItem(int Index, AnsiString& Text) override;
  int GetItemCount() override;
  TClass GetListBoxClass() override { return TuxImageComboBoxListBox::StaticClass(); }
};

// The picture of an image combo box: the text view info with the image.
class TuxImageComboBoxViewInfo : public TuxCustomTextEditViewInfo {
  PV_CLASS(TuxImageComboBoxViewInfo, TuxCustomTextEditViewInfo)
 public:
  TRect ImageRect{};
  int ImageIndex = -1;
  TCustomImageList* Images = nullptr;
  TuxImageAlign ImageAlign = iaLeft;
  bool ShowDescriptions = true;
  void Assign(TObject* Source) override;
  void Offset(int DX, int DY) override;
  void Paint(TuxCanvas* Canvas) override;
};

class TuxImageComboBoxViewData : public TuxCustomDropDownEditViewData {
  PV_CLASS(TuxImageComboBoxViewData, TuxCustomDropDownEditViewData)
 public:
  using TuxCustomDropDownEditViewData::TuxCustomDropDownEditViewData;
  TuxCustomImageComboBoxProperties* ImageProperties() const {
    return static_cast<TuxCustomImageComboBoxProperties*>(Properties);
  }
  void Calculate(TuxCanvas* Canvas, const TRect& Bounds, const TPoint& P, int Button, TShiftState Shift,
                 TuxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) override;
  void EditValueToDrawValue(TuxCanvas* Canvas, const Variant& Value, TuxCustomEditViewInfo* ViewInfo) override;
  void DisplayValueToDrawValue(const Variant& Value, TuxCustomTextEditViewInfo* ViewInfo) override;
  void GetDisplayText(const Variant& Value, AnsiString& Text) override;
  void CalculateEditConstantPartSize(TuxCanvas* Canvas, const TuxEditSizeProperties& SizeProperties,
                                     TSize& Size) override;
  TSize InternalGetEditContentSize(TuxCanvas* Canvas, const Variant& Value,
                                   const TuxEditSizeProperties& SizeProperties) override;
  bool IsComboLike() override { return true; }
};

class TuxCustomImageComboBox : public TuxCustomComboBox {
  PV_CLASS(TuxCustomImageComboBox, TuxCustomComboBox)
 public:
  explicit TuxCustomImageComboBox(TComponent* AOwner, bool AIsInplace = false)
      : TuxCustomComboBox(AOwner, AIsInplace) {}
  TuxCustomImageComboBoxProperties* Properties() const {
    return static_cast<TuxCustomImageComboBoxProperties*>(TuxCustomEdit::Properties());
  }
  TuxCustomImageComboBoxProperties* GetActiveProperties() {
    return static_cast<TuxCustomImageComboBoxProperties*>(TuxCustomEdit::GetActiveProperties());
  }
  TuxCustomEditPropertiesClass GetPropertiesClass() override {
    return TuxCustomImageComboBoxProperties::StaticClass();
  }
  // The value of the current lookup item (Null when none); the display value
  // itself is not consulted.
  virtual void DisplayValueToEditValue(const Variant& DisplayValue, Variant& EditValue, bool EditFocused);

  bool IsValidChar(char Key) override;
  TuxContainerViewInfoClass GetViewInfoClass() override;
  void GetPopupClientSize(TSize& Size) override;
  void GetEditingValueFromText(Variant& Value) override;
  void LookupKeyToEditValue(const Variant& Key, Variant& Value) override;
  void SynchronizeDisplayValue() override;
  void SynchronizeEditValue() override;
  void UpdateDisplayedValue() override;
  // The value is not the shown text: a description outside the items (the
  // default one) never empties it.
  void CheckLookupText() override {}
  // True while the shown description is being made to follow the value.
  bool SynchronizingDisplay() const { return FSynchronizingDisplay; }

 private:
  bool FSynchronizingDisplay = false;
};

class TuxImageComboBox : public TuxCustomImageComboBox {
  PV_CLASS(TuxImageComboBox, TuxCustomImageComboBox)
 public:
  explicit TuxImageComboBox(TComponent* AOwner, bool AIsInplace = false) : TuxCustomImageComboBox(AOwner, AIsInplace) {}
  TuxCustomEditPropertiesClass GetPropertiesClass() override { return TuxImageComboBoxProperties::StaticClass(); }
  TuxImageComboBoxProperties* Properties() const {
    return static_cast<TuxImageComboBoxProperties*>(TuxCustomEdit::Properties());
  }
  void SetProperties(TuxImageComboBoxProperties* Value) { Properties()->Assign(Value); }
};

// Sets an image combo box up to enter a filter value.
class TuxFilterImageComboBoxHelper : public TuxFilterComboBoxHelper {
 public:
  TClass GetEditClass() const override;
  void SupportedFilterOperators(TuxCustomEditProperties* Properties, TuxValueTypeClass ValueTypeClass,
                                TuxFilterBuilderOperators& Operators, bool ExtendedSet) const override;
  void PrepareProperties(TuxCustomEditProperties* Properties, TuxCustomEditProperties* EditProperties,
                         bool KeepButtons) const override;
};

// The image combo box's class, published properties, editor-properties entry
// and filter helper; start-up and shutdown are counted.
void uxInitImageComboBoxUnit();
void uxDoneImageComboBoxUnit();
