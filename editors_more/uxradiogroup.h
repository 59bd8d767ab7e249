// The radio group editor: a value shown as the choice of one captioned item
// out of a list. Each item may carry a value; an item without one stands for
// its caption. Stand-alone every item is a real radio button; in place the
// view info paints them.
#pragma once

#include "editors/uxcombobox.h"
#include "editors/uxfiltervaluehelpers.h"
#include "editors_more/uxgroupbox.h"
#include "editors_more/uxradiobutton.h"

class TuxCustomRadioGroup;

class TuxRadioGroupItem : public TuxButtonGroupItem {
  PV_CLASS(TuxRadioGroupItem, TuxButtonGroupItem)
 public:
  // The item belongs to the collection passed in. TuxRadioGroupItems::Add makes items through
  // TCollection::Add, so code that needs a new item goes through the collection.
  explicit TuxRadioGroupItem(TCollection* Collection);
  void Assign(TPersistent* Source) override;
  Variant Value() const { return FValue; }
  void SetValue(const Variant& Value);
  // Null is the mark for "no value of its own", where the caption stands in, so it is kept out of
  // the stored form. Values such as 0 or an empty string are real values and count as stored.
  bool IsValueStored() const { return !VarIsNull(FValue); }

 private:
  Variant FValue;
};

class TuxRadioGroupItems : public TuxButtonGroupItems {
  PV_CLASS(TuxRadioGroupItems, TuxButtonGroupItems)
 public:
  // The item class handed to the base here is what lets GetItem and Add cast without a check. A
  // different item class would have to derive from TuxRadioGroupItem, or both casts become wrong.
  explicit TuxRadioGroupItems(TPersistent* AOwner) : TuxButtonGroupItems(AOwner, TuxRadioGroupItem::StaticClass()) {}
  TuxRadioGroupItem* GetItem(int Index) const { return static_cast<TuxRadioGroupItem*>(Items(Index)); }
  TuxRadioGroupItem* Add() { return static_cast<TuxRadioGroupItem*>(TCollection::Add()); }
};

class TuxCustomRadioGroupProperties : public TuxCustomButtonGroupProperties {
  PV_CLASS(TuxCustomRadioGroupProperties, TuxCustomButtonGroupProperties)
 public:
  explicit TuxCustomRadioGroupProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;

  bool CanCompareEditValues() override { return true; }
  bool CompareDisplayValues(const Variant& V1, const Variant& V2) override;
  bool CanResetEditValue() override { return true; }
  bool HasOwnChangeNotification() override { return true; }
  // The extra bits are added to the operations of the button group by a bitwise or, so whatever
  // the base supports stays supported.
  int GetSupportedOperations() override { return TuxCustomButtonGroupProperties::GetSupportedOperations() | 0x210; }
  TuxCustomEditClass GetContainerClass() override;
  TuxViewInfoFactory GetViewInfoClass() override;
  TuxViewDataFactory GetViewDataClass() override;
  // GetItems casts the result of Items() without a check and relies on this override having made
  // the collection. The two must change together.
  TuxButtonGroupItems* CreateItems() override { return new TuxRadioGroupItems(this); }
  int GetColumnCount() override;
  void GetDisplayText(const Variant& Value, AnsiString& Text, bool FullText = false) override;
  void PrepareDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool EditFocused) override;

  // The first item that stands for Value, -1 when none does.
  int GetItemIndexOfValue(const Variant& Value);
  // The edit value of an item index: DefaultValue for -1.
  Variant TextToEditValue(int Index);

  TuxRadioGroupItems* GetItems() const { return static_cast<TuxRadioGroupItems*>(Items()); }
  // Copies the contents into the existing collection instead of taking over the pointer. The
  // properties keep their own collection, and the caller still owns Value.
  void SetItems(TuxRadioGroupItems* Value) { Items()->Assign(Value); }
  WideString DefaultCaption() const { return FDefaultCaption; }
  void SetDefaultCaption(const WideString& Value) { SetValue(FDefaultCaption, Value); }
  bool IsDefaultCaptionStored() const;
  Variant DefaultValue() const { return FDefaultValue; }
  void SetDefaultValue(const Variant& Value);
  // A null default value is the unset state and is not stored. It also means that choosing no
  // item, index -1, gives null as the edit value until a default value is set.
  bool IsDefaultValueStored() const { return !VarIsNull(FDefaultValue); }

 private:
  WideString FDefaultCaption;
  Variant FDefaultValue;
};

class TuxRadioGroupProperties : public TuxCustomRadioGroupProperties {
  PV_CLASS(TuxRadioGroupProperties, TuxCustomRadioGroupProperties)
 public:
  using OwnerType = TPersistent;
  explicit TuxRadioGroupProperties(TPersistent* AOwner) : TuxCustomRadioGroupProperties(AOwner) {}
};

// A radio button of a group: it defers to its group for focus, painting and
// checking.
class TuxCustomRadioGroupButton : public TuxRadioButton {
  PV_CLASS(TuxCustomRadioGroupButton, TuxRadioButton)
 public:
  explicit TuxCustomRadioGroupButton(TComponent* AOwner);
  ~TuxCustomRadioGroupButton() override;
  // The pointer is null until a group is set, so code that can run while the button is being built
  // or torn down has to allow for null.
  TuxCustomRadioGroup* Group() const { return FGroup; }
  int Index() const;
  int Column = 0, Row = 0;

  bool IsInplace() override;
  bool CanFocus() override;
  bool IsTransparentBackground() override;
  void Click() override;
  void DrawBackground(TuxCanvas* Canvas) override;
  HDC CanvasHandle();

 protected:
  void KeyPress(char& Key) override;
  void WndProc(TMessage& Message) override;

 private:
  friend class TuxCustomRadioGroup;
  void CMEnterGroup(TMessage& Message);
  void CNCommandGroup(TMessage& Message);
  TuxCustomRadioGroup* FGroup = nullptr;
  bool FInClick = false;

  // Entering the button and its command notification go to the group handlers first. Messages
  // without an entry here are passed on to TuxRadioButton.
  BEGIN_MESSAGE_MAP
    PV_MESSAGE_HANDLER(CM_ENTER, TMessage, CMEnterGroup)
    PV_MESSAGE_HANDLER(CN_COMMAND, TMessage, CNCommandGroup)
  END_MESSAGE_MAP(TuxRadioButton)
};

class TuxCustomRadioGroupViewInfo : public TuxButtonGroupViewInfo {
  PV_CLASS(TuxCustomRadioGroupViewInfo, TuxButtonGroupViewInfo)
 public:
  // Kept in the view info because in-place painting has no real radio buttons to ask: the glyph of
  // the item with this index is the checked one. The value -1 leaves every glyph unchecked.
  int ItemIndex = -1;  // the item shown checked
  void Assign(TObject* Source) override;
  void DrawButtonCaption(TuxCanvas* Canvas, TuxGroupBoxButtonViewInfo* Button, const TRect& GlyphRect) override;
  void DrawButtonGlyph(TuxCanvas* Canvas, TuxGroupBoxButtonViewInfo* Button, const TRect& GlyphRect) override;
  bool IsButtonBackgroundTransparent(TuxGroupBoxButtonViewInfo* Button) override;
};

class TuxCustomRadioGroupViewData : public TuxButtonGroupViewData {
  PV_CLASS(TuxCustomRadioGroupViewData, TuxButtonGroupViewData)
 public:
  using TuxButtonGroupViewData::TuxButtonGroupViewData;
  // An unchecked cast, valid because TuxCustomRadioGroupProperties supplies the factory of this
  // view data. Making the view data with properties of another kind would break it.
  TuxCustomRadioGroupProperties* RadioProperties() const {
    return static_cast<TuxCustomRadioGroupProperties*>(Properties);
  }
  void Calculate(TuxCanvas* Canvas, const TRect& Bounds, const TPoint& P, int Button, TShiftState Shift,
                 TuxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) override;
  void EditValueToDrawValue(TuxCanvas* Canvas, const Variant& Value, TuxCustomEditViewInfo* ViewInfo) override;
  void GetButtonMetrics(TuxCanvas* Canvas, bool IsInplace, TuxButtonGroupMetrics& Metrics) override;
  void CalculateGroupButtonNativeInfo(TuxButtonGroupViewInfo* ViewInfo, int Index) override;
  TSize RadioGlyphSize();
};

class TuxCustomRadioGroup : public TuxCustomButtonGroup {
  PV_CLASS(TuxCustomRadioGroup, TuxCustomButtonGroup)
 public:
  explicit TuxCustomRadioGroup(TComponent* AOwner, bool AIsInplace = false);
  // Uses the active properties, which need not be the editor's own ones, so changes meant for this
  // editor alone should go through Properties instead. The cast has no check and holds for radio
  // group properties.
  TuxCustomRadioGroupProperties* RadioProperties() {
    return static_cast<TuxCustomRadioGroupProperties*>(GetActiveProperties());
  }
  // Neither the index nor the class is checked here. The index must name an existing button, and
  // the cast relies on CreateButton making the buttons of the group.
  TuxCustomRadioGroupButton* RadioButton(int Index) const {
    return static_cast<TuxCustomRadioGroupButton*>(FButtons[Index]);
  }

  int ItemIndex();
  void SetItemIndex(int Value);
  // The index of the checked button, -1 when none is checked.
  int CheckedIndex();
  bool IsLoadingOrUpdating();

  TuxCustomEditPropertiesClass GetPropertiesClass() override { return TuxCustomRadioGroupProperties::StaticClass(); }
  TuxContainerViewInfoClass GetViewInfoClass() override;
  void SetEditValueInternal(const Variant& Value) override;
  // Clearing is the same as choosing no item, so it takes the path of SetItemIndex. For index -1,
  // TextToEditValue gives DefaultValue, which means a cleared group need not hold null.
  void Clear() override { SetItemIndex(-1); }
  void Activate(TuxCustomEditData*& EditData) override;
  TWinControl* CreateButton() override;
  HDC GetButtonCanvasHandle(int Index) override;
  void UpdateButtonBounds() override;
  void UpdateButtonStyles() override;
  void SynchronizeButtons() override;
  bool IsContainerFocused() override;
  void SetDragMode(TDragMode Value) override;
  void SetDragKind(TDragKind Value) override;
  void SetParentBackground(bool Value) override;
  void CursorChanged() override;

  // A button took the focus or was clicked: its item becomes the choice.
  void ButtonEntered(TuxCustomRadioGroupButton* Button);
  void ButtonClicked(TuxCustomRadioGroupButton* Button);

 protected:
  void Initialize() override;
  void Loaded() override;
  void Updated() override;
  void WndProc(TMessage& Message) override;
  void GetTabOrderList(std::vector<TWinControl*>& List) override;

 private:
  friend class TuxCustomRadioGroupButton;
  // Takes the index beside the value because a value alone can be ambiguous. With items valued 5,
  // 7 and 5, GetItemIndexOfValue finds index 0 for 5, so choosing the third item needs its index
  // as well.
  void ApplyEditValue(const Variant& Value, int NewIndex);
  void AfterLoadOrUpdate();
  // Index -1 means that no item is chosen, the same meaning it has in GetItemIndexOfValue and
  // CheckedIndex.
  int FItemIndex = -1;
  // The resting value is -2 and not -1 because -1 is itself an index that can be applied: it
  // unchecks every button. Code that tests this field must keep the two apart.
  int FForcedIndex = -2;  // the index ItemIndex applies, -2 when the value decides
};

class TuxRadioGroup : public TuxCustomRadioGroup {
  PV_CLASS(TuxRadioGroup, TuxCustomRadioGroup)
 public:
  explicit TuxRadioGroup(TComponent* AOwner, bool AIsInplace = false) : TuxCustomRadioGroup(AOwner, AIsInplace) {}
  // Narrows the class of the properties to the published one. GetProperties casts Properties() to
  // that class without a check, so this override and the cast belong together.
  TuxCustomEditPropertiesClass GetPropertiesClass() override { return TuxRadioGroupProperties::StaticClass(); }
  TuxRadioGroupProperties* GetProperties() const { return static_cast<TuxRadioGroupProperties*>(Properties()); }
  // Copies the settings of Value into the editor's own properties. The editor does not keep the
  // pointer.
  void SetProperties(TuxRadioGroupProperties* Value) { Properties()->Assign(Value); }
};

// How a radio group condition is entered in the filter builder: equals, does
// not equal, is blank, is not blank (and in, not in), chosen from a list of
// the item captions.
class TuxFilterRadioGroupHelper : public TuxFilterComboBoxHelper {
 public:
  void SupportedFilterOperators(TuxCustomEditProperties* Properties, TuxValueTypeClass ValueTypeClass,
                                TuxFilterBuilderOperators& Operators, bool ExtendedSet) const override;
  void PrepareProperties(TuxCustomEditProperties* Properties, TuxCustomEditProperties* EditProperties,
                         bool KeepButtons) const override;
  void GetFilterValue(TuxCustomEdit* Edit, TuxCustomEditProperties* EditProperties, AnsiString& DisplayText,
                      Variant& Value) const override;
  void AssignValue(TuxCustomEdit* Edit, TuxCustomEditProperties* EditProperties,
                   const Variant& Value) const override;
  // The condition is picked by caption while the filter compares the item's value, so the two can
  // differ and the caption has to be kept for display.
  bool UsesDisplayValue() const override { return true; }
};

// Start-up: the editor registry entry "RadioGroup", the filter helper, the
// classes and their published properties. Counted: the last shut-down undoes it.
void uxInitRadioGroup();
void uxDoneRadioGroup();
