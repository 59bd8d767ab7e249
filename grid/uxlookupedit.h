// The lookup editor base: a combo box whose edit value is a key and whose
// text is the display text of the list record with that key. The list is a
// control with columns over a data controller, supplied by the concrete
// properties; this layer does the matching, the completion while typing,
// incremental filtering of the open list and keyboard navigation with the
// list closed, whatever the list data is.
#pragma once

#include "data/uxcustomdata.h"
#include "editors/uxcombobox.h"
#include "editors/uxeditlookup.h"

class TuxCustomLookupEdit;
class TuxCustomLookupEditProperties;
class TuxCustomLookupGrid;

// The close-up handler of a list: Accepted tells a choice from a cancel.
using TuxLookupListCloseUpEvent = TEvent<void(TObject* Sender, bool Accepted)>;

// The lookup data of a lookup editor (the editor reaches it through
// IuxTextEditLookupData). The current key is a variant: Null for none.
class TuxCustomLookupEditLookupData : public TuxInterfacedPersistent, public IuxTextEditLookupData {
  PV_CLASS(TuxCustomLookupEditLookupData, TuxInterfacedPersistent)
 public:
  using OwnerType = TPersistent;
  explicit TuxCustomLookupEditLookupData(TPersistent* AOwner);
  ~TuxCustomLookupEditLookupData() override;

  TuxCustomLookupEdit* Edit() const;
  TuxCustomLookupEditProperties* ActiveProperties() const;
  TuxCustomDataController* DataController() const;
  const Variant& CurrentKey() const { return FCurrentKey; }
  bool Visible() const { return FVisible; }

  TNotifyEvent OnCurrentKeyChanged;
  TNotifyEvent OnSelectItem;

  // -- IuxTextEditLookupData --
  bool CanResizeVisualArea(TSize& NewSize, int MaxHeight) override { return CanResizeList(NewSize, MaxHeight); }
  void CloseUp() override { CloseList(); }
  TObject* GetObject() override { return this; }
  void DroppedDown() override { DropDown(); }
  void PositionInPopup(const AnsiString& Text) override { PositionInList(Text); }
  bool HasItem(const AnsiString& Text) override { return IsTextInList(Text); }
  TWinControl* GetListControl() override;
  TuxEditLookupKey GetLookupKey() override { return GetCurrentKey(); }
  void GetDisplayText(const TuxEditLookupKey& Key, AnsiString& Text) override;
  TNotifyEvent GetOnLookupKeyChanged() override { return OnCurrentKeyChanged; }
  TNotifyEvent GetOnItemChosen() override { return OnSelectItem; }
  void GetVisualAreaPreferredSize(int MaxHeight, int Width, TSize& Size) override;
  void Go(TuxLookupDirection Direction, bool Circular) override;
  void Initialize(TWinControl* VisualControlsParent) override { SetListParent(VisualControlsParent); }
  bool IsEmpty() override;
  bool IsMouseOverList(const TPoint& ScreenPoint) override;
  bool Locate(AnsiString& Text, AnsiString& Tail, bool Next) override;
  void PositionVisualArea(const TRect& R) override { PositionList(R); }
  void ListChanged() override {}
  void ChooseCurrentItem() override { SelectFocusedItem(); }
  void SetLookupKey(const TuxEditLookupKey& Key) override { SetCurrentKey(Key); }
  void SetOnLookupKeyChanged(TNotifyEvent Value) override { OnCurrentKeyChanged = Value; }
  void SetOnItemChosen(TNotifyEvent Value) override { OnSelectItem = Value; }
  void TextChanged() override { TextChangedWhileFocused(); }

  // -- virtual operations (the interface's first) --
  virtual bool CanResizeList(TSize& Size, int MaxHeight);
  virtual void CloseList();
  virtual void DetachList();
  virtual void DropDown();
  virtual void PositionInList(const AnsiString& Text);
  virtual bool IsTextInList(const AnsiString& Text);
  virtual Variant GetCurrentKey() { return FCurrentKey; }
  virtual void SelectFocusedItem();
  virtual void SetCurrentKey(const Variant& Key);
  virtual void TextChangedWhileFocused();
  virtual void DoCurrentKeyChanged();
  virtual void DoOnSelectItem();
  virtual void SetCurrentKeyFromRecord(int RecordIndex);
  virtual void LocateCurrentKey();
  virtual void SelectItemHandler(TObject* Sender);
  virtual void CloseUpHandler(TObject* Sender, bool Accepted);
  virtual void NotifyHandler(TObject* Sender) {}
  virtual bool IsFocusedRowSelected();
  virtual bool LocateText(const AnsiString& Text);
  virtual void CancelFilteringIfAny();
  virtual void SyncListToKey();
  virtual void ListTextChanged();
  virtual void ResizeListToRows();

  // Plain interface operations.
  void SetListParent(TWinControl* Parent);
  void GetListPreferredSize(int MaxHeight, int Width, TSize& Size);
  void PositionList(const TRect& R);

 protected:
  void LockProperties();
  void UnlockProperties();
  // The editor's current text (empty without editor).
  AnsiString EditText() const;
  void SetFocusedSelected(bool Value);

  Variant FCurrentKey;
  bool FVisible = false;
  // The text the last completion showed (Locate), until the text changes.
  AnsiString FLocatedText;
  bool FLocatedTextSet = false;
};

// The lookup properties: the abstract list the concrete properties supply,
// the search operations on its data controller, and the list-data lock that
// keeps editors from refreshing while a list operation runs.
class TuxCustomLookupEditProperties : public TuxCustomComboBoxProperties {
  PV_CLASS(TuxCustomLookupEditProperties, TuxCustomComboBoxProperties)
 public:
  using OwnerType = TPersistent;
  explicit TuxCustomLookupEditProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;

  // -- the abstract list --
  virtual TWinControl* GetListControl();
  virtual bool AdjustHeightByRows() { return true; }
  virtual int GetListColumnCount() { return 0; }
  virtual TuxCustomLookupGrid* GetLookupGrid() { return nullptr; }
  virtual TuxCustomDataController* GetListDataController() { return nullptr; }
  virtual int GetListWidth() { return 0; }
  virtual int CalcHeightForRows(int Height) { return Height; }
  virtual int GetHeightForRows(int Count) { return 0; }
  virtual bool IsPointOnListRow(const TPoint& P) { return false; }
  virtual void ListClosing() {}
  virtual void ListPositionInText(const Variant& Value) {}
  virtual void SetListHandlers(TNotifyEvent Select, TuxLookupListCloseUpEvent CloseUp, TNotifyEvent Notify) {}
  virtual void ListDroppingDown() {}
  virtual void SetListLookAndFeel(TuxLookAndFeel* LookAndFeel, TColor Color, TFont* Font) {}
  virtual void RememberCursorPos() {}
  virtual void MakeFocusedRowVisible() {}
  virtual void ReleaseListCapture() {}
  // -- implemented here --
  virtual void RemoveDataChangedListener();
  virtual int FindByText(int ColumnIndex, const AnsiString& Text, bool Partial);
  virtual int GetListFieldIndex() { return FDisplayColumnIndex; }
  virtual bool GetIncrementalFiltering() { return FIncrementalFiltering; }
  virtual int GetDisplayColumnIndex();
  virtual void GetNullKey(Variant& Key) { Key = Variant::Null(); }
  virtual void ListDataChanged(TObject* Sender);
  virtual void AddDataChangedListener();
  virtual bool IsLocked() { return FLockCount > 0; }
  virtual bool IsListDataLocked();
  virtual bool IsKeyTheListField() { return false; }
  virtual void LockListData();
  virtual void SetListFieldIndex(int Index);
  virtual void UnlockListData();
  virtual void DetachList();
  virtual bool IsDefinedByLookupField() { return IsLookupFieldBound(); }
  virtual bool IsLookupFieldBound() { return false; }

  // -- overrides of the editor properties --
  TuxCustomEditClass GetContainerClass() override;
  TClass GetLookupDataClass() override;
  int HasTextualValue(bool EditFocused) override { return IsKeyTheListField(); }
  int GetSupportedOperations() override;
  bool IsEditValueValid(Variant& Value, bool EditFocused) override { return true; }
  int GetDisplayFormatOptions() override { return 0; }
  bool DependsOnFocusForConversion() override { return false; }
  bool FindLookupText(const AnsiString& Text) override;
  bool IsPopupKey(Word Key, TShiftState Shift) override;
  void PrepareDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool EditFocused) override;
  // The display text of a key (empty here; the dataset layer looks it up).
  void GetDisplayText(const Variant& Key, AnsiString& Text, bool FullText = false) override { Text = ""; }

  // Page Up, Page Down, Up, Down without Alt; Home and End with Ctrl.
  bool IsListNavigationKey(Word Key, TShiftState Shift);
  void ClampListFieldIndex();
  int LockCount() const { return FLockCount; }
  void Lock() { ++FLockCount; }
  void Unlock() { --FLockCount; }
  bool InGridDataChanged() const { return FInGridDataChanged; }

  int DropDownHeight() const { return PopupHeight(); }
  void SetDropDownHeight(int Value) { SetPopupHeight(Value); }
  bool DropDownAutoSize() const { return PopupAutoSize(); }
  void SetDropDownAutoSize(bool Value) { SetPopupAutoSize(Value); }
  bool IncrementalFiltering() const { return FIncrementalFiltering; }
  void SetIncrementalFiltering(bool Value) { SetValue(FIncrementalFiltering, Value); }

 protected:
  int FDisplayColumnIndex = 0;
  bool FIncrementalFiltering = true;
  int FLockCount = 0;
  bool FInGridDataChanged = false;
};

// The lookup editor: its value is the key of a list record.
class TuxCustomLookupEdit : public TuxCustomComboBox {
  PV_CLASS(TuxCustomLookupEdit, TuxCustomComboBox)
 public:
  explicit TuxCustomLookupEdit(TComponent* AOwner, bool AIsInplace = false) : TuxCustomComboBox(AOwner, AIsInplace) {}
  ~TuxCustomLookupEdit() override;
  TuxCustomLookupEditProperties* Properties() const {
    return static_cast<TuxCustomLookupEditProperties*>(TuxCustomEdit::Properties());
  }
  TuxCustomLookupEditProperties* GetActiveProperties() {
    return static_cast<TuxCustomLookupEditProperties*>(TuxCustomEdit::GetActiveProperties());
  }
  TuxCustomEditPropertiesClass GetPropertiesClass() override {
    return TuxCustomLookupEditProperties::StaticClass();
  }
  TuxCustomLookupEditLookupData* LookupData() const {
    return dynamic_cast<TuxCustomLookupEditLookupData*>(LookupDataObject());
  }

  void BeforeDestruction() override;
  void PropertiesChanged(TObject* Sender) override;
  using TuxCustomComboBox::PropertiesChanged;
  void BeginPostValue() override;
  void EndPostValue() override;
  void EditFocusChanged() override;
  void DropDown() override;
  void SynchronizeDisplayValue() override;
  void SynchronizeEditValue() override;
  void RepositoryItemAssigning() override;
  void CheckLookupText() override {}
  void TextToEditValue(const AnsiString& Text, Variant& EditValue, bool EditFocused) override;
  void GetEditingValueFromText(Variant& Value) override;
  void LookupKeyToEditValue(const Variant& Key, Variant& Value) override;
  void ItemIndexToLookupKey(int Index, Variant& Key) override { Key = Index < 0 ? Variant::Null() : Variant(Index); }
  int LookupKeyToItemIndex(const Variant& Key) override;
  // The list's close-up handler: the pop-up closes accepted (4) or cancelled (3).
  void ListCloseUp(bool Accepted);

 protected:
  void Initialize() override;

 private:
  void ReleaseList();
};

// The lookup data class of the lookup editors, registered at start-up.
void uxInitLookupEditUnit();
void uxDoneLookupEditUnit();
