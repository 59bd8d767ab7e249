// Records and items of a record/item table view: the record objects made on
// demand for the rows of the data controller, the view data that owns them,
// the binding of an item (column) to its data, the table items with their
// options and styles, the record-level changes and the record hit tests.
// TuxCustomGridTableView here carries what records and items rely on: the
// item list and the options and events they read.
#pragma once
#include <vector>

#include "editors/uxedit.h"
#include "editors/uxeditrepository.h"
#include "editors_more/uxfiltercontrol.h"
#include "editors_more/uxnavigator.h"
#include "framework/uxclasses.h"
#include "grid/uxgrid.h"
#include "grid/uxgriddata.h"
#include "grid/uxgridtablecontroller.h"

class TuxCustomGridTableView;
class TuxCustomGridTableController;
class TuxCustomGridTableViewData;
class TuxCustomGridTableItem;
class TuxCustomGridRecord;
class TuxGridEditingController;
class TuxCustomGridCellViewInfo;

// ---- records ----

class TuxCustomGridRecord : public TObject {
  PV_CLASS(TuxCustomGridRecord, TObject)
 public:
  using OwnerType = TuxCustomGridTableViewData;
  // The view data makes records of a class and then sets Index and RecordInfo.
  explicit TuxCustomGridRecord(TuxCustomGridTableViewData* AViewData) : FViewData(AViewData) {}
  // A record view information still showing the record forgets it.
  ~TuxCustomGridRecord() override;

  bool ExpandingByKey = false;
  int Index = -1;
  TuxRowInfo RecordInfo;
  TuxCustomGridTableViewData* ViewData() const { return FViewData; }
  // The record's view information while it is on screen; it clears itself.
  TObject* ViewInfo = nullptr;

  virtual void RefreshRecordInfo();
  virtual void DoCollapse(bool) {}
  virtual void DoExpand(bool) {}
  virtual bool GetExpandable() { return false; }
  virtual bool GetExpanded() { return false; }
  virtual bool GetHasCells() { return false; }
  virtual bool GetIsData() { return true; }
  virtual bool GetIsFirst() { return Index == 0; }
  virtual bool GetIsLast();
  virtual bool GetHasGroupingLevel() { return false; }
  virtual TuxCustomGridRecord* GetParentRecord();
  virtual bool GetSelected();
  virtual bool GetVisible();
  virtual void SetSelected(bool Value);
  virtual AnsiString GetDisplayText(int ItemIndex);
  virtual int GetValueCount();
  virtual Variant GetValue(int ItemIndex);
  virtual void SetDisplayText(int ItemIndex, const AnsiString& Text);
  virtual void SetValue(int ItemIndex, const Variant& Value);
  virtual bool CanFocus();
  virtual bool CanFocusCells();
  virtual TuxCustomGridRecord* GetFirstFocusableChild() { return nullptr; }
  virtual TuxCustomGridRecord* GetLastFocusableChild(bool) { return nullptr; }
  virtual void Invalidate(TuxCustomGridTableItem* Item = nullptr);
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyPress(char& Key);
  // True when the record's view information shows it (records without one are not shown).
  virtual bool IsViewInfoVisible() { return true; }
  // The classes of the record's view information and of its view-information
  // cache item; nil: the layout's own default.
  virtual TClass GetViewInfoCacheItemClass() { return nullptr; }
  virtual TClass GetViewInfoClass() { return nullptr; }

  TuxCustomGridTableController* Controller() const;
  TuxCustomDataController* DataController() const;
  TuxCustomGridTableView* GridView() const;
  bool IsNewItemRecord() const;
  bool IsValid() const;
  int Level() const { return RecordInfo.Level; }
  int RecordIndex() const { return RecordInfo.RecordIndex; }
  bool HasViewInfo() const { return ViewInfo != nullptr; }
  bool Expanded() { return GetExpanded(); }
  void SetExpanded(bool Value);
  void Expand(bool Recurse);
  void Collapse(bool Recurse);
  bool Focused() const;
  void SetFocused(bool Value);
  void MakeVisible();
  int LastParentRecordCount();
  bool Selected() { return GetSelected(); }
  bool Visible() { return GetVisible(); }

 private:
  TuxCustomGridTableViewData* FViewData;
};

// Record kinds of GetRecordByKind.
constexpr int uxrkData = 0, uxrkNewItem = 1;

class TuxCustomGridTableViewData : public TuxCustomGridViewData {
  PV_CLASS(TuxCustomGridTableViewData, TuxCustomGridViewData)
 public:
  using OwnerType = TuxCustomGridView;
  explicit TuxCustomGridTableViewData(TuxCustomGridView* AGridView) : TuxCustomGridViewData(AGridView) {}
  ~TuxCustomGridTableViewData() override;

  TuxCustomGridRecord* EditingRecord = nullptr;
  TuxCustomGridRecord* NewItemRecord() const { return FNewItemRecord; }
  int RecordCount() const { return FRecords.Count(); }
  // The record of a row, made on first access.
  TuxCustomGridRecord* Records(int Index);
  TuxCustomGridRecord* GetRecordByIndex(int Index);
  bool IsRecordIndexValid(int Index) const { return Index >= 0 && Index < RecordCount(); }
  // A record object already made for the row, or nil (makes nothing).
  TuxCustomGridRecord* CreatedRecord(int Index) const {
    return IsRecordIndexValid(Index) ? FRecords.Get(Index) : nullptr;
  }
  TuxCustomGridRecord* GetRecordByRecordIndex(int RecordIndex);
  void AssignEditingRecord();
  void RefreshRecordInfos();
  void CheckNewItemRecord();
  TuxCustomGridTableView* TableView() const;

  virtual TuxCustomGridRecord* GetRecordByKind(int Kind, int Index);
  virtual TClass GetRecordClass(const TuxRowInfo& RecordInfo) = 0;
  virtual int GetRecordKind(TuxCustomGridRecord* Record) { return Record && Record == FNewItemRecord ? 1 : 0; }
  virtual TClass GetNewItemRecordClass() { return nullptr; }
  virtual void Collapse(bool Recurse);
  virtual void Expand(bool Recurse);
  virtual void Refresh(int ARecordCount);
  virtual bool HasNewItemRecord() { return false; }

  // While a record works (keys, expansion), records that a refresh drops
  // are freed only when the outermost such work ends.
  void BeginRecordWork() { ++FRecordWork; }
  void EndRecordWork();

 private:
  TuxCustomGridRecord* MakeRecord(TClass Class, int Index, const TuxRowInfo& Info);
  void FreeRecords();
  void CreateNewItemRecord();
  void FreeNewItemRecord();
  TuxGridRowSlots<TuxCustomGridRecord> FRecords;  // owned, nil until asked for
  TuxCustomGridRecord* FNewItemRecord = nullptr;
  int FRecordWork = 0;
  std::vector<TuxCustomGridRecord*> FDropped;  // owned, freed when the work ends
};

// ---- record-level changes ----

// Repaints one record (or one of its cells) when the queue runs.
class TuxGridRecordChange : public TuxCustomGridViewChange {
  PV_CLASS(TuxGridRecordChange, TuxCustomGridViewChange)
 public:
  TuxGridRecordChange(TuxCustomGridView* AGridView, TuxCustomGridTableItem* AItem, int ARecordIndex,
                      TuxCustomGridRecord* ARecord)
      : TuxCustomGridViewChange(AGridView), Item(AItem), Record(ARecord), RecordIndex(ARecordIndex) {}
  TuxCustomGridTableItem* Item;
  TuxCustomGridRecord* Record;
  int RecordIndex;
  void Execute() override;
  bool IsCoveredBy(TuxCustomGridChange* Other) override;
  bool SameAs(TuxCustomGridChange* Other) override;
};

class TuxGridFocusedRecordChange : public TuxCustomGridViewChange {
  PV_CLASS(TuxGridFocusedRecordChange, TuxCustomGridViewChange)
 public:
  TuxGridFocusedRecordChange(TuxCustomGridView* AGridView, int APrevFocusedRecordIndex, int AFocusedRecordIndex,
                             bool ANewItemRecordFocusingChanged, bool AFocusedRowMoved = false)
      : TuxCustomGridViewChange(AGridView),
        PrevFocusedRecordIndex(APrevFocusedRecordIndex),
        FocusedRecordIndex(AFocusedRecordIndex),
        NewItemRecordFocusingChanged(ANewItemRecordFocusingChanged),
        FocusedRowMoved(AFocusedRowMoved) {}
  int PrevFocusedRecordIndex, FocusedRecordIndex;
  bool NewItemRecordFocusingChanged;
  // The same record is focused in another row: it is brought into sight too.
  bool FocusedRowMoved;
  // The rows left and reached: a group row has no record of its own to be
  // found by, so it is repainted by its row.
  int PrevFocusedRowIndex = -1, FocusedRowIndex = -1;
  bool CanRunLocked() override { return false; }
  void Execute() override;
  bool SameAs(TuxCustomGridChange*) override { return false; }
};

// ---- hit tests of the filter bar and of records ----

#define UX_GRID_HIT_TEST(Name, Base, Code)               \
  class Name : public Base {                             \
    PV_CLASS(Name, Base)                                 \
   public:                                               \
    int GetHitTestCode() override { return Code; }       \
  };
UX_GRID_HIT_TEST(TuxGridFilterHitTest, TuxCustomGridViewHitTest, 101)
UX_GRID_HIT_TEST(TuxGridFilterActivateButtonHitTest, TuxCustomGridViewHitTest, 102)
UX_GRID_HIT_TEST(TuxGridFilterCloseButtonHitTest, TuxCustomGridViewHitTest, 103)
UX_GRID_HIT_TEST(TuxGridFilterDropDownButtonHitTest, TuxCustomGridViewHitTest, 104)
UX_GRID_HIT_TEST(TuxGridFilterCustomizeButtonHitTest, TuxCustomGridViewHitTest, 105)
#undef UX_GRID_HIT_TEST

// Keeps the record's view data, row index and kind, never the record object.
class TuxGridRecordHitTest : public TuxCustomGridViewHitTest {
  PV_CLASS(TuxGridRecordHitTest, TuxCustomGridViewHitTest)
 public:
  int GetHitTestCode() override { return 106; }
  virtual bool CanClick() { return true; }
  TuxCustomGridTableViewData* ViewData = nullptr;
  int GridRecordIndex = -1;
  int GridRecordKind = -1;
  TuxCustomGridRecord* GridRecord() const;
  void SetGridRecord(TuxCustomGridRecord* Record);
};
class TuxGridRecordCellHitTest : public TuxGridRecordHitTest {
  PV_CLASS(TuxGridRecordCellHitTest, TuxGridRecordHitTest)
 public:
  int GetHitTestCode() override { return 107; }
  TuxCustomGridTableItem* Item = nullptr;
};
class TuxGridExpandButtonHitTest : public TuxGridRecordHitTest {
  PV_CLASS(TuxGridExpandButtonHitTest, TuxGridRecordHitTest)
 public:
  int GetHitTestCode() override { return 108; }
  bool CanClick() override { return false; }
};

// ---- recent filter values ----

class TuxGridFilterMRUValueItem : public TuxMRUItem {
 public:
  TuxGridFilterMRUValueItem(const Variant& AValue, const AnsiString& ADisplayText)
      : Value(AValue), DisplayText(ADisplayText) {}
  Variant Value;
  AnsiString DisplayText;
  bool Equals(TuxMRUItem* Item) override;
};

class TuxGridFilterMRUValueItems : public TuxMRUItems {
 public:
  TuxGridFilterMRUValueItem* Items(int Index) const {
    return static_cast<TuxGridFilterMRUValueItem*>(TuxMRUItems::Items(Index));
  }
  void Add(const Variant& Value, const AnsiString& DisplayText) {
    TuxMRUItems::Add(new TuxGridFilterMRUValueItem(Value, DisplayText));
  }
  // Appends every value, most recent first, as a recent-value entry.
  void AddToValueList(TuxFilterValueList* ValueList);
};

// ---- item data binding ----

class TuxGridItemDataBinding : public TPersistent {
  PV_CLASS(TuxGridItemDataBinding, TPersistent)
 public:
  using OwnerType = TuxCustomGridTableItem;
  explicit TuxGridItemDataBinding(TuxCustomGridTableItem* AItem);
  ~TuxGridItemDataBinding() override;
  TPersistent* GetOwner() const override;

  TuxCustomGridTableItem* OwnerItem() const { return FOwnerItem; }
  TObject* LinkedObject() const { return FLinkedObject; }
  void SetLinkedObject(TObject* Value);
  TuxCustomEditDefaultValuesProvider* ValuesProvider() const { return FValuesProvider; }
  TuxGridFilterMRUValueItems* FilterValueMRU() const { return FFilterValueMRU; }

  void Assign(TPersistent* Source) override;
  virtual TuxValueTypeClass GetDefaultValueTypeClass();
  virtual void GetFilterFieldName(AnsiString& Text) { Text = ""; }
  virtual void Init() {}
  virtual bool IsValueTypeStored();
  virtual void GetDefaultCaption(AnsiString& Text) { Text = ""; }
  virtual TuxEditRepositoryItem* GetDefaultRepositoryItem();
  virtual int GetDefaultWidth() { return 64; }
  virtual void AddToFilter(TuxFilterCriteriaItemList* Parent, Byte OperatorKind, const Variant& Value,
                           AnsiString DisplayText, bool ReplaceExisting);

  TuxCustomDataController* DataController() const;
  TuxDataFilterCriteria* Filter() const;
  TuxFilterCriteriaItem* FilterCriteriaItem() const;
  bool Filtered() const { return FilterCriteriaItem() != nullptr; }
  void SetFiltered(bool Value);
  TuxValueTypeClass ValueTypeClass() const;
  void SetValueTypeClass(TuxValueTypeClass Value);
  AnsiString ValueType() const;
  void SetValueType(const AnsiString& Value);
  IuxEditDefaultValuesProvider* DefaultValuesProvider() const { return FValuesProvider; }
  void GetFilterDisplayText(const Variant& Value, AnsiString& Text);
  void GetFilterValues(TuxDataFilterValueList* ValueList, bool ValuesOnly, bool Flag);
  // One line per entry of ValueList, its display text through the item's
  // event; a line's object is the entry's index in ValueList.
  void GetFilterStrings(TStrings* Strings, TuxDataFilterValueList* ValueList);
  // The parts of the two above for a list loaded another way (a part of the
  // records at a time): what GetFilterValues adds to the loaded list, and
  // the lines of a list as it stands.
  void FilterValuesLoaded(TuxDataFilterValueList* ValueList, bool ValuesOnly);
  void FilterStringsOf(TStrings* Strings, TuxDataFilterValueList* ValueList);
  int ItemIndex() const;

 private:
  TuxCustomGridTableItem* FOwnerItem;
  TObject* FLinkedObject = nullptr;
  TuxCustomEditDefaultValuesProvider* FValuesProvider = nullptr;  // owned
  TuxGridFilterMRUValueItems* FFilterValueMRU = nullptr;          // owned
};

// ---- item options and styles ----

enum TuxGridItemShowEditButtons { isebDefault, isebNever, isebAlways };
PV_ENUM_NAMES(TuxGridItemShowEditButtons, "isebDefault isebNever isebAlways")
enum TuxGridItemSortByDisplayText { isbtDefault, isbtOn, isbtOff };
PV_ENUM_NAMES(TuxGridItemSortByDisplayText, "isbtDefault isbtOn isbtOff")

class TuxCustomGridTableItemCustomOptions : public TPersistent {
  PV_CLASS(TuxCustomGridTableItemCustomOptions, TPersistent)
 public:
  using OwnerType = TuxCustomGridTableItem;
  explicit TuxCustomGridTableItemCustomOptions(TuxCustomGridTableItem* AItem) : FItem(AItem) {}
  TuxCustomGridTableItem* Item() const { return FItem; }
  TPersistent* GetOwner() const override;
  void Assign(TPersistent* Source) override;
  void Changed(TuxGridViewChangeKind Kind);

 private:
  TuxCustomGridTableItem* FItem;
};

class TuxCustomGridTableItemOptions : public TuxCustomGridTableItemCustomOptions {
  PV_CLASS(TuxCustomGridTableItemOptions, TuxCustomGridTableItemCustomOptions)
 public:
  using TuxCustomGridTableItemCustomOptions::TuxCustomGridTableItemCustomOptions;
  void Assign(TPersistent* Source) override;
  bool Editing() const { return FEditing; }
  void SetEditing(bool Value);
  bool Filtering() const { return FFiltering; }
  void SetFiltering(bool Value);
  bool FilteringMRUItemsList() const { return FFilteringMRUItemsList; }
  void SetFilteringMRUItemsList(bool Value);
  bool Focusing() const { return FFocusing; }
  void SetFocusing(bool Value);
  bool Grouping() const { return FGrouping; }
  void SetGrouping(bool Value);
  bool IncSearch() const { return FIncSearch; }
  void SetIncSearch(bool Value);
  bool Moving() const { return FMoving; }
  void SetMoving(bool Value);
  TuxGridItemShowEditButtons ShowEditButtons() const { return FShowEditButtons; }
  void SetShowEditButtons(TuxGridItemShowEditButtons Value);
  TuxGridItemSortByDisplayText SortByDisplayText() const { return FSortByDisplayText; }
  void SetSortByDisplayText(TuxGridItemSortByDisplayText Value);
  bool Sorting() const { return FSorting; }
  void SetSorting(bool Value);

 private:
  bool FEditing = true, FFiltering = true, FFilteringMRUItemsList = true, FFocusing = true, FGrouping = true,
       FIncSearch = true, FMoving = true;
  TuxGridItemShowEditButtons FShowEditButtons = isebDefault;
  TuxGridItemSortByDisplayText FSortByDisplayText = isbtDefault;
  bool FSorting = true;
};

using TuxGridGetCellStyleEvent = TEvent<void(TuxCustomGridTableView* Sender, TuxCustomGridRecord* ARecord,
                                             TuxCustomGridTableItem* AItem, TuxStyle*& AStyle)>;

class TuxCustomGridTableItemStyles : public TuxCustomGridStyles {
  PV_CLASS(TuxCustomGridTableItemStyles, TuxCustomGridStyles)
 public:
  enum { Content = 0 };
  using OwnerType = TuxCustomGridTableItem;
  explicit TuxCustomGridTableItemStyles(TuxCustomGridTableItem* AItem);
  void Assign(TPersistent* Source) override;
  TuxCustomGridTableItem* Item() const { return FItem; }
  TuxCustomGridView* GetGridView() const override;
  const TuxGridGetCellStyleEvent& OnGetContentStyle() const { return FOnGetContentStyle; }
  void SetOnGetContentStyle(const TuxGridGetCellStyleEvent& Value);
  // The item's event, then its Content slot, then the view's content params.
  virtual void GetContentParams(TuxCustomGridRecord* ARecord, TuxPaintParams& AParams);
  void GetDefaultViewParams(int Index, void* Data, TuxPaintParams& Params) override;

 private:
  TuxCustomGridTableItem* FItem;
  TuxGridGetCellStyleEvent FOnGetContentStyle;
};

// ---- table items ----

using TuxGridTableDataCellCustomDrawEvent =
    TEvent<void(TuxCustomGridTableView* Sender, TuxCanvas* ACanvas, TObject* AViewInfo, bool& ADone)>;
using TuxGridGetDataTextEvent =
    TEvent<void(TuxCustomGridTableItem* Sender, int ARecordIndex, AnsiString& AText)>;
using TuxGridGetDisplayTextEvent =
    TEvent<void(TuxCustomGridTableItem* Sender, TuxCustomGridRecord* ARecord, AnsiString& AText)>;
using TuxGridGetFilterDisplayTextEvent =
    TEvent<void(TuxCustomGridTableItem* Sender, const Variant& AValue, AnsiString& ADisplayText)>;
using TuxGridGetFilterValuesEvent =
    TEvent<void(TuxCustomGridTableItem* Sender, TuxDataFilterValueList* AValueList)>;
using TuxGridGetPropertiesEvent = TEvent<void(TuxCustomGridTableItem* Sender, TuxCustomGridRecord* ARecord,
                                              TuxCustomEditProperties*& AProperties)>;
using TuxGridTableItemGetStoredPropertiesEvent =
    TEvent<void(TuxCustomGridTableItem* Sender, TStrings* AProperties)>;
using TuxGridTableItemGetStoredPropertyValueEvent =
    TEvent<void(TuxCustomGridTableItem* Sender, const AnsiString& AName, Variant& AValue)>;
using TuxGridTableItemSetStoredPropertyValueEvent =
    TEvent<void(TuxCustomGridTableItem* Sender, const AnsiString& AName, const Variant& AValue)>;
using TuxGridUserFilteringEvent =
    TEvent<void(TuxCustomGridTableItem* Sender, const Variant& AValue, const AnsiString& ADisplayText)>;

class TuxCustomGridTableItem : public TuxComponent, public IuxRepositoryItemListener, public IuxStoredObject {
  PV_CLASS(TuxCustomGridTableItem, TuxComponent)
 public:
  explicit TuxCustomGridTableItem(TComponent* AOwner);
  ~TuxCustomGridTableItem() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;
  void Assign(TPersistent* Source) override;
  void DefineProperties(TFiler* Filer) override;

  // -- streaming as a child of its view --
  // Also while the item is read, so that the reader gives it its view.
  bool HasParent() const override { return FGridView != nullptr || ComponentState().Contains(csReading); }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;

  // -- the view --
  TuxCustomGridTableView* GridView() const { return FGridView; }
  TuxCustomDataController* DataController() const;
  TuxCustomGridTableController* Controller() const;
  TuxCustomGridTableViewData* ViewData() const;
  int ID() const { return FID; }
  int Index() const { return FIndex; }
  void SetIndex(int Value);
  int VisibleIndex() const { return FVisibleIndex; }

  // -- published --
  AnsiString Caption() const;
  void SetCaption(const AnsiString& Value);
  bool IsCaptionAssigned() const { return FIsCaptionAssigned; }
  bool IsCaptionStored() const;
  TuxGridItemDataBinding* DataBinding() const { return FDataBinding; }
  void SetDataBinding(TuxGridItemDataBinding* Value);
  AnsiString PropertiesClassName() const;
  void SetPropertiesClassName(const AnsiString& Value);
  TuxCustomEditProperties* Properties() const { return FProperties; }
  void SetProperties(TuxCustomEditProperties* Value);
  TClass PropertiesClass() const { return FPropertiesClass; }
  void SetPropertiesClass(TClass Value);
  TuxEditRepositoryItem* RepositoryItem() const { return FRepositoryItem; }
  void SetRepositoryItem(TuxEditRepositoryItem* Value);
  // The properties in use: own, the repository item's or the default ones.
  TuxCustomEditProperties* PropertiesValue() const { return FPropertiesValue; }
  bool Visible() { return GetVisible(); }
  void SetVisible(bool Value);
  bool Hidden() { return GetHidden(); }
  void SetHidden(bool Value);
  int BestFitMaxWidth() const { return FBestFitMaxWidth; }
  void SetBestFitMaxWidth(int Value);
  int MinWidth() { return HasFixedWidth() ? Width() : FMinWidth; }
  void SetMinWidth(int Value);
  int Width();
  void SetWidth(int Value);
  bool IsWidthStored() const { return FWidthAssigned; }
  TAlignment HeaderAlignmentHorz() const { return FHeaderAlignmentHorz; }
  void SetHeaderAlignmentHorz(TAlignment Value);
  bool IsHeaderAlignmentHorzStored() const { return FHeaderAlignmentHorzAssigned && FHeaderAlignmentHorz != taLeftJustify; }
  TuxAlignmentVert HeaderAlignmentVert() const { return FHeaderAlignmentVert; }
  void SetHeaderAlignmentVert(TuxAlignmentVert Value);
  bool IsHeaderAlignmentVertStored() const { return FHeaderAlignmentVertAssigned && FHeaderAlignmentVert != vaTop; }
  TuxDataSortOrder SortOrder() const;
  void SetSortOrder(TuxDataSortOrder Value);
  bool IsSortOrderStored() const;
  int SortIndex() const;
  void SetSortIndex(int Value);
  int GroupIndex() const;
  void SetGroupIndex(int Value);
  bool WasVisibleBeforeGrouping() const { return FWasVisibleBeforeGrouping; }
  TuxCustomGridTableItemOptions* Options() const { return FOptions; }
  void SetOptions(TuxCustomGridTableItemOptions* Value) { FOptions->Assign(Value); }
  TuxCustomGridTableItemStyles* Styles() const { return FStyles; }
  void SetStyles(TuxCustomGridTableItemStyles* Value) { FStyles->Assign(Value); }

  // -- events; setting a different handler announces a change --
  const TuxGridTableDataCellCustomDrawEvent& OnCustomDrawCell() const { return FOnCustomDrawCell; }
  void SetOnCustomDrawCell(const TuxGridTableDataCellCustomDrawEvent& Value);
  const TuxGridGetDataTextEvent& OnGetDataText() const { return FOnGetDataText; }
  void SetOnGetDataText(const TuxGridGetDataTextEvent& Value);
  const TuxGridGetDisplayTextEvent& OnGetDisplayText() const { return FOnGetDisplayText; }
  void SetOnGetDisplayText(const TuxGridGetDisplayTextEvent& Value);
  const TuxGridGetFilterDisplayTextEvent& OnGetFilterDisplayText() const { return FOnGetFilterDisplayText; }
  void SetOnGetFilterDisplayText(const TuxGridGetFilterDisplayTextEvent& Value);
  const TuxGridGetFilterValuesEvent& OnGetFilterValues() const { return FOnGetFilterValues; }
  void SetOnGetFilterValues(const TuxGridGetFilterValuesEvent& Value);
  const TuxGridGetPropertiesEvent& OnGetProperties() const { return FOnGetProperties; }
  void SetOnGetProperties(const TuxGridGetPropertiesEvent& Value);
  const TuxGridGetPropertiesEvent& OnGetPropertiesForEdit() const { return FOnGetPropertiesForEdit; }
  void SetOnGetPropertiesForEdit(const TuxGridGetPropertiesEvent& Value);
  const TuxGridTableItemGetStoredPropertiesEvent& OnGetStoredProperties() const { return FOnGetStoredProperties; }
  void SetOnGetStoredProperties(const TuxGridTableItemGetStoredPropertiesEvent& Value);
  const TuxGridTableItemGetStoredPropertyValueEvent& OnGetStoredPropertyValue() const {
    return FOnGetStoredPropertyValue;
  }
  void SetOnGetStoredPropertyValue(const TuxGridTableItemGetStoredPropertyValueEvent& Value);
  const TuxGridTableItemSetStoredPropertyValueEvent& OnSetStoredPropertyValue() const {
    return FOnSetStoredPropertyValue;
  }
  void SetOnSetStoredPropertyValue(const TuxGridTableItemSetStoredPropertyValueEvent& Value);
  const TuxGridUserFilteringEvent& OnUserFiltering() const { return FOnUserFiltering; }
  void SetOnUserFiltering(const TuxGridUserFilteringEvent& Value);

  // -- focus and editing --
  bool Focused() const;
  void SetFocused(bool Value);
  bool IsFocused() const { return Focused(); }
  bool Editing() const;
  void SetEditing(bool Value);
  TuxCustomEditProperties* GetProperties(TuxCustomGridRecord* ARecord);
  TuxCustomEditProperties* GetProperties();
  bool GetSortByDisplayText(bool AUseDefault);

  // -- edit style shared by the item's cells --
  TuxCustomEditStyle* GetEditStyle();
  void ReleaseEditStyle();
  // In-place view data of AProperties for measuring the item's cells (none
  // without properties): holds a reference to EditStyle, knows the item and
  // gives its display texts; DestroyEditViewData frees it and the reference.
  TuxCustomEditViewData* CreateEditViewData(TuxCustomEditProperties* AProperties);
  void DestroyEditViewData(TuxCustomEditViewData*& AViewData);
  // View data for measuring ARecord's cell: the kept BestFitViewData, or a
  // fresh one of the record's properties when OnGetProperties is assigned;
  // ReleaseBestFitViewData frees only a fresh one.
  TuxCustomEditViewData* GetBestFitViewData(TuxCustomGridRecord* ARecord);
  void ReleaseBestFitViewData(TuxCustomEditViewData*& AViewData);
  TuxCustomEditViewData* BestFitViewData() const { return FBestFitViewData; }
  int EditStyleUseCount() const { return FEditStyleUseCount; }
  TuxCustomEditData* EditData() const { return FEditData; }
  void SetEditData(TuxCustomEditData* Value);

  // -- cells showing the item --
  void AddCell(TObject* Cell) { FCells.push_back(Cell); }
  void RemoveCell(TObject* Cell);
  int CellCount() const { return static_cast<int>(FCells.size()); }

  // -- repository item listener --
  void ItemRemoved(TuxEditRepositoryItem* Sender) override;
  void PropertiesChanged(TuxEditRepositoryItem* Sender) override;

  // -- stored settings --
  virtual void RepositoryItemPropertiesChanged();
  AnsiString GetObjectName() override;
  bool GetStoredProperties(TStrings* Names) override;
  void GetStoredPropertyValue(const AnsiString& Name, Variant& Value) override;
  void SetStoredPropertyValue(const AnsiString& Name, const Variant& Value) override;
  // Stored values are untrusted: one out of its range is refused (EuxStoreError).
  void CheckStoredPropertyValue(const AnsiString& Name, const Variant& Value) override;

  // -- virtual operations --
  virtual void CreateDataBinding();
  virtual void DestroyDataBinding();
  virtual void CreateSubClasses();
  virtual void DestroySubClasses();
  virtual bool CanAutoHeight();
  // Whether the item's cells lay their text out on several lines.
  virtual bool GetCellMultiLine() { return false; }
  // The editor content height for Font through the properties, plus 2 when not 0.
  virtual int CalculateDefaultCellHeight(TuxCanvas* ACanvas, TFont* AFont);
  // The widest cell content measured through the editor, plus its constant part and 2.
  virtual int CalculateBestFitWidth();
  virtual bool CanEdit();
  virtual bool CanFilter(bool AVisually);
  virtual bool CanFilterMRUValueItems();
  virtual bool CanFocus(TuxCustomGridRecord* ARecord);
  virtual bool CanGroup();
  virtual bool CanHide();
  virtual bool CanHorzSize() { return !HasFixedWidth(); }
  virtual bool CanIncSearch();
  virtual bool CanInitEditing();
  virtual bool CanMove();
  virtual bool CanScroll() { return true; }
  virtual bool CanSort();
  virtual void CaptionChanged();
  virtual void Changed(TuxGridViewChangeKind Kind);
  virtual void DataChanged() {}
  virtual bool GetActuallyVisible() { return GetVisible(); }
  virtual bool GetFilterable() { return CanFilter(false); }
  virtual void DoGetFilterDisplayText(const Variant& Value, AnsiString& Text);
  virtual bool GetHidden() { return FHidden; }
  virtual TuxCustomEditProperties* GetPropertiesForEdit();
  virtual bool GetVisible() { return FVisible; }
  virtual AnsiString GetVisibleCaption() { return Caption(); }
  virtual bool GetVisibleForCustomization() { return !GetHidden(); }
  virtual bool HasFixedWidth() { return false; }
  virtual void HiddenChanged();
  virtual void InitProperties(TuxCustomEditProperties* AProperties);
  virtual void PropertiesChanged();
  virtual void PropertiesValueChanged();
  virtual void GetEditValue(Variant& Value);
  virtual void SetEditValue(const Variant& Value);
  virtual void SetGridView(TuxCustomGridTableView* Value);
  virtual bool ShowButtons(bool AFocused);
  virtual bool ShowOnUngrouping() { return true; }
  virtual void ValueTypeClassChanged();
  virtual TClass GetOptionsClass() { return TuxCustomGridTableItemOptions::StaticClass(); }
  virtual TClass GetStylesClass() { return TuxCustomGridTableItemStyles::StaticClass(); }
  virtual AnsiString GetDefaultCaption();
  virtual int GetDefaultWidth();
  virtual void DoGetDataText(int ARecordIndex, AnsiString& AText);
  virtual void DoGetDisplayText(TuxCustomGridRecord* ARecord, AnsiString& AText);
  virtual void DoGetFilterValues(TuxDataFilterValueList* AValueList);
  virtual TuxCustomEditProperties* DoGetProperties(TuxCustomGridRecord* ARecord);
  virtual TuxCustomEditProperties* DoGetPropertiesForEdit(TuxCustomGridRecord* ARecord);
  virtual void DoUserFiltering(const Variant& AValue, const AnsiString& ADisplayText);
  virtual TuxCustomEditStyle* CreateEditStyle();
  // Gives an editor style the view's colours and font; buttons show only
  // where ShowButtons allows them.
  virtual void InitStyle(TuxCustomEditStyle* AStyle, const TuxPaintParams& AParams, bool AFocused);
  // The cell of the item in the focused record while it is laid out, or nil.
  virtual TuxCustomGridCellViewInfo* GetFocusedCellViewInfo();
  // True when the focused cell reaches outside the view's content area.
  virtual bool GetFocusedCellPartVisible();
  // Sets the width while the item counts as the one whose width is forced.
  virtual void ForceWidth(int Value);
  virtual bool IsWidthLocked() { return FForcingWidth || HasFixedWidth(); }
  virtual void Focus() { SetFocused(true); }
  virtual void RestoreDefaults();

  // Internal: the view's item list keeps these.
  void SetIDInternal(int Value) { FID = Value; }
  void SetIndexInternal(int Value) { FIndex = Value; }
  void SetVisibleIndexInternal(int Value) { FVisibleIndex = Value; }
  void SetWasVisibleBeforeGroupingInternal(bool Value) { FWasVisibleBeforeGrouping = Value; }

 protected:
  void GetFakeComponentLinks(std::vector<TComponent*>& List) override;

 private:
  bool IsLoadingItem() const;
  bool IsBeingDestroyed() const { return ComponentState().Contains(csDestroying); }
  void ResolvePropertiesValue();
  void RecreateProperties();
  template <class E>
  void ChangeEvent(E& Field, const E& Value, TuxGridViewChangeKind Kind);

  std::vector<TObject*> FCells;
  TuxCustomEditStyle* FEditStyle = nullptr;  // owned while used
  TuxCustomEditViewData* FBestFitViewData = nullptr;  // owned, kept between best fits
  int FEditStyleUseCount = 0;
  TuxCustomEditData* FEditData = nullptr;  // owned
  TuxCustomGridTableView* FGridView = nullptr;
  TuxGridItemDataBinding* FDataBinding = nullptr;  // owned
  AnsiString FCaption;
  bool FIsCaptionAssigned = false;
  TAlignment FHeaderAlignmentHorz = taLeftJustify;
  TuxAlignmentVert FHeaderAlignmentVert = vaTop;
  bool FHidden = false;
  int FID = 0;
  int FIndex = -1;
  bool FHeaderAlignmentHorzAssigned = false, FHeaderAlignmentVertAssigned = false, FWidthAssigned = false;
  TuxEditRepositoryItem* FLastUsedDefaultRepositoryItem = nullptr;
  int FMinWidth = 20;
  TuxCustomGridTableItemOptions* FOptions = nullptr;  // owned
  TuxCustomEditProperties* FProperties = nullptr;     // owned
  TClass FPropertiesClass = nullptr;
  TuxCustomEditProperties* FPropertiesValue = nullptr;
  TuxEditRepositoryItem* FRepositoryItem = nullptr;
  TuxCustomGridTableItemStyles* FStyles = nullptr;  // owned
  bool FVisible = true;
  int FVisibleIndex = -1;
  bool FWasVisibleBeforeGrouping = false;
  int FWidth = 0;
  int FBestFitMaxWidth = 0;
  bool FForcingWidth = false;

  TuxGridTableDataCellCustomDrawEvent FOnCustomDrawCell;
  TuxGridGetDataTextEvent FOnGetDataText;
  TuxGridGetDisplayTextEvent FOnGetDisplayText;
  TuxGridGetFilterDisplayTextEvent FOnGetFilterDisplayText;
  TuxGridGetFilterValuesEvent FOnGetFilterValues;
  TuxGridGetPropertiesEvent FOnGetProperties;
  TuxGridGetPropertiesEvent FOnGetPropertiesForEdit;
  TuxGridTableItemGetStoredPropertiesEvent FOnGetStoredProperties;
  TuxGridTableItemGetStoredPropertyValueEvent FOnGetStoredPropertyValue;
  TuxGridTableItemSetStoredPropertyValueEvent FOnSetStoredPropertyValue;
  TuxGridUserFilteringEvent FOnUserFiltering;
};

// ---- the table view's options ----

enum TuxGridDragFocusing { dfNone, dfDragOver, dfDragDrop };
PV_ENUM_NAMES(TuxGridDragFocusing, "dfNone dfDragOver dfDragDrop")

class TuxCustomGridTableOptionsBehavior : public TuxCustomGridOptionsBehavior {
  PV_CLASS(TuxCustomGridTableOptionsBehavior, TuxCustomGridOptionsBehavior)
 public:
  using TuxCustomGridOptionsBehavior::TuxCustomGridOptionsBehavior;
  void Assign(TPersistent* Source) override;
  bool AlwaysShowEditor() const { return FAlwaysShowEditor; }
  void SetAlwaysShowEditor(bool Value);
  int BestFitMaxRecordCount() const { return FBestFitMaxRecordCount; }
  void SetBestFitMaxRecordCount(int Value);
  bool CellHints() const { return FCellHints; }
  void SetCellHints(bool Value);
  bool CopyCaptionsToClipboard() const { return FCopyCaptionsToClipboard; }
  void SetCopyCaptionsToClipboard(bool Value);
  bool DragDropText() const { return FDragDropText; }
  void SetDragDropText(bool Value);
  TuxGridDragFocusing DragFocusing() const { return FDragFocusing; }
  void SetDragFocusing(TuxGridDragFocusing Value);
  bool DragHighlighting() const { return FDragHighlighting; }
  void SetDragHighlighting(bool Value);
  bool DragOpening() const { return FDragOpening; }
  void SetDragOpening(bool Value);
  bool DragScrolling() const { return FDragScrolling; }
  void SetDragScrolling(bool Value);
  bool FocusCellOnCycle() const { return FFocusCellOnCycle; }
  void SetFocusCellOnCycle(bool Value);
  bool FocusCellOnTab() const { return FFocusCellOnTab; }
  void SetFocusCellOnTab(bool Value);
  bool FocusFirstCellOnNewRecord() const { return FFocusFirstCellOnNewRecord; }
  void SetFocusFirstCellOnNewRecord(bool Value);
  bool GoToNextCellOnEnter() const { return FGoToNextCellOnEnter; }
  void SetGoToNextCellOnEnter(bool Value);
  bool ImmediateEditor() const { return FImmediateEditor; }
  void SetImmediateEditor(bool Value);
  bool IncSearch() const { return FIncSearch; }
  void SetIncSearch(bool Value);
  TuxCustomGridTableItem* IncSearchItem() const { return FIncSearchItem; }
  void SetIncSearchItem(TuxCustomGridTableItem* Value);
  bool NavigatorHints() const { return FNavigatorHints; }
  void SetNavigatorHints(bool Value);
  bool PullFocusing() const { return FPullFocusing; }
  void SetPullFocusing(bool Value);

 private:
  bool FAlwaysShowEditor = false;
  int FBestFitMaxRecordCount = 0;
  bool FCellHints = false;
  bool FCopyCaptionsToClipboard = true;
  bool FDragDropText = false;
  TuxGridDragFocusing FDragFocusing = dfNone;
  bool FDragHighlighting = true, FDragOpening = true, FDragScrolling = true;
  bool FFocusCellOnCycle = false;
  bool FFocusCellOnTab = false;
  bool FFocusFirstCellOnNewRecord = false;
  bool FGoToNextCellOnEnter = false;
  bool FImmediateEditor = true;
  bool FIncSearch = false;
  TuxCustomGridTableItem* FIncSearchItem = nullptr;
  bool FNavigatorHints = false;
  bool FPullFocusing = false;
};

class TuxCustomGridTableOptionsCustomize : public TuxCustomGridOptions {
  PV_CLASS(TuxCustomGridTableOptionsCustomize, TuxCustomGridOptions)
 public:
  using TuxCustomGridOptions::TuxCustomGridOptions;
  void Assign(TPersistent* Source) override;
  bool ItemFiltering() const { return FItemFiltering; }
  void SetItemFiltering(bool Value);
  bool ItemGrouping() const { return FItemGrouping; }
  void SetItemGrouping(bool Value);
  bool ItemHiding() const { return FItemHiding; }
  void SetItemHiding(bool Value);
  bool ItemMoving() const { return FItemMoving; }
  void SetItemMoving(bool Value);
  bool ItemSorting() const { return FItemSorting; }
  void SetItemSorting(bool Value);
  bool ItemsQuickCustomization() const { return FItemsQuickCustomization; }
  void SetItemsQuickCustomization(bool Value);
  int ItemsQuickCustomizationMaxDropDownCount() const { return FItemsQuickCustomizationMaxDropDownCount; }
  void SetItemsQuickCustomizationMaxDropDownCount(int Value);

 private:
  bool FItemFiltering = true, FItemGrouping = true, FItemHiding = false, FItemMoving = true, FItemSorting = true;
  bool FItemsQuickCustomization = false;
  int FItemsQuickCustomizationMaxDropDownCount = 0;
};

class TuxCustomGridTableOptionsData : public TuxCustomGridOptionsData {
  PV_CLASS(TuxCustomGridTableOptionsData, TuxCustomGridOptionsData)
 public:
  using TuxCustomGridOptionsData::TuxCustomGridOptionsData;
  void Assign(TPersistent* Source) override;
  bool Appending() const { return FAppending; }
  void SetAppending(bool Value);
  bool CancelOnExit() const { return FCancelOnExit; }
  void SetCancelOnExit(bool Value);
  bool Deleting() const { return FDeleting; }
  void SetDeleting(bool Value);
  bool DeletingConfirmation() const { return FDeletingConfirmation; }
  void SetDeletingConfirmation(bool Value);
  bool Editing() const { return FEditing; }
  void SetEditing(bool Value);
  bool Inserting() const { return FInserting; }
  void SetInserting(bool Value);

 private:
  bool FAppending = false, FCancelOnExit = true, FDeleting = true, FDeletingConfirmation = true;
  bool FEditing = true, FInserting = true;
};

class TuxCustomGridTableOptionsSelection : public TuxCustomGridOptionsSelection {
  PV_CLASS(TuxCustomGridTableOptionsSelection, TuxCustomGridOptionsSelection)
 public:
  using TuxCustomGridOptionsSelection::TuxCustomGridOptionsSelection;
  void Assign(TPersistent* Source) override;
  bool CellSelect() const { return FCellSelect; }
  virtual void SetCellSelect(bool Value);
  // One value under two published names.
  bool HideFocusRect() const { return FHideFocusRect; }
  void SetHideFocusRect(bool Value);
  bool HideFocusRectOnExit() const { return FHideFocusRect; }
  void SetHideFocusRectOnExit(bool Value) { SetHideFocusRect(Value); }
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  bool InvertSelect() const { return FInvertSelect; }
  virtual void SetInvertSelect(bool Value);
  bool IsInvertSelectStored() const { return !FInvertSelect; }
  // The data controller's multi-select state, also after it was changed there.
  bool MultiSelect() const;
  virtual void SetMultiSelect(bool Value);
  bool IsMultiSelectStored() const { return MultiSelect(); }
  bool UnselectFocusedRecordOnExit() const { return FUnselectFocusedRecordOnExit; }
  void SetUnselectFocusedRecordOnExit(bool Value);

 protected:
  // For the table kind's setters: store the value and announce the change.
  void StoreCellSelect(bool Value) { FCellSelect = Value; }
  void StoreInvertSelect(bool Value) { FInvertSelect = Value; }

 private:
  bool FCellSelect = true, FHideFocusRect = true, FHideSelection = false, FInvertSelect = true;
  bool FUnselectFocusedRecordOnExit = true;
};

enum TuxGridShowEditButtons { gsebNever, gsebForFocusedRecord, gsebAlways };
PV_ENUM_NAMES(TuxGridShowEditButtons, "gsebNever gsebForFocusedRecord gsebAlways")

class TuxCustomGridTableOptionsView : public TuxCustomGridOptionsView {
  PV_CLASS(TuxCustomGridTableOptionsView, TuxCustomGridOptionsView)
 public:
  using TuxCustomGridOptionsView::TuxCustomGridOptionsView;
  void Assign(TPersistent* Source) override;
  bool CellAutoHeight() const { return FCellAutoHeight; }
  void SetCellAutoHeight(bool Value);
  bool CellEndEllipsis() const { return FCellEndEllipsis; }
  void SetCellEndEllipsis(bool Value);
  int CellTextMaxLineCount() const { return FCellTextMaxLineCount; }
  void SetCellTextMaxLineCount(int Value);
  bool FocusRect() const { return FFocusRect; }
  void SetFocusRect(bool Value);
  bool ItemCaptionAutoHeight() const { return FItemCaptionAutoHeight; }
  void SetItemCaptionAutoHeight(bool Value);
  bool ItemCaptionEndEllipsis() const { return FItemCaptionEndEllipsis; }
  void SetItemCaptionEndEllipsis(bool Value);
  bool Navigator() const { return FNavigator; }
  void SetNavigator(bool Value);
  int NavigatorOffset() const { return FNavigatorOffset; }
  void SetNavigatorOffset(int Value);
  TuxGridShowEditButtons ShowEditButtons() const { return FShowEditButtons; }
  void SetShowEditButtons(TuxGridShowEditButtons Value);

 private:
  bool FCellAutoHeight = false, FCellEndEllipsis = false;
  int FCellTextMaxLineCount = 0;
  bool FFocusRect = true, FItemCaptionAutoHeight = false, FItemCaptionEndEllipsis = false, FNavigator = false;
  int FNavigatorOffset = 50;
  TuxGridShowEditButtons FShowEditButtons = gsebNever;
};

// ---- styles and background bitmaps ----

// The record and item of one cell, the data of a style request for that cell.
class TuxGridDataCellPos : public TObject {
  PV_CLASS(TuxGridDataCellPos, TObject)
 public:
  TuxGridDataCellPos() = default;
  TuxGridDataCellPos(TuxCustomGridRecord* ARecord, TuxCustomGridTableItem* AItem) : GridRecord(ARecord), Item(AItem) {}
  TuxCustomGridRecord* GridRecord = nullptr;
  TuxCustomGridTableItem* Item = nullptr;
};

class TuxCustomGridTableViewStyles : public TuxCustomGridViewStyles {
  PV_CLASS(TuxCustomGridTableViewStyles, TuxCustomGridViewStyles)
 public:
  enum { Content = 1, ContentEven = 2, ContentOdd = 3, FilterBox = 4, Inactive = 5, IncSearch = 6, Selection = 7 };
  using TuxCustomGridViewStyles::TuxCustomGridViewStyles;
  void Assign(TPersistent* Source) override;
  void GetDefaultViewParams(int Index, void* Data, TuxPaintParams& Params) override;
  TuxCustomGridTableView* TableView() const;
  const TuxGridGetCellStyleEvent& OnGetContentStyle() const { return FOnGetContentStyle; }
  void SetOnGetContentStyle(const TuxGridGetCellStyleEvent& Value);

  // The style in a slot (nil when none), for the published properties.
  TuxStyle* StyleOf(int Index) const;
  void SetStyleOf(int Index, TuxStyle* Value);

  virtual void GetContentParams(TuxCustomGridRecord* ARecord, TuxCustomGridTableItem* AItem, TuxPaintParams& AParams);
  virtual void GetCellContentParams(TuxCustomGridRecord* ARecord, TuxCustomGridTableItem* AItem,
                                    TuxPaintParams& AParams);
  // ACellViewInfo: the cell's view information (tells whether it is
  // selected when AUseViewInfo), or nil.
  virtual void GetDataCellParams(TuxCustomGridRecord* ARecord, TuxCustomGridTableItem* AItem, TuxPaintParams& AParams,
                                 bool AUseViewInfo = false, TuxCustomGridCellViewInfo* ACellViewInfo = nullptr);
  virtual void GetDefaultItemContentParams(TuxCustomGridRecord* ARecord, TuxCustomGridTableItem* AItem,
                                           TuxPaintParams& AParams);

 private:
  TuxGridGetCellStyleEvent FOnGetContentStyle;
};

class TuxCustomGridTableBackgroundBitmaps : public TuxCustomGridBackgroundBitmaps {
  PV_CLASS(TuxCustomGridTableBackgroundBitmaps, TuxCustomGridBackgroundBitmaps)
 public:
  enum { Content = 1, FilterBox = 2 };
  using TuxCustomGridBackgroundBitmaps::TuxCustomGridBackgroundBitmaps;
  void Assign(TPersistent* Source) override;
  int GetBitmapStyleIndex(int Index) override;
  TBitmap* ContentBitmap() { return GetValue(Content); }
  void SetContentBitmap(TBitmap* Value) { SetValue(Content, Value); }
  TBitmap* FilterBoxBitmap() { return GetValue(FilterBox); }
  void SetFilterBoxBitmap(TBitmap* Value) { SetValue(FilterBox, Value); }
};

// ---- filter box, filtering options and recent filters ----

enum TuxGridFilterPosition { fpTop, fpBottom };
PV_ENUM_NAMES(TuxGridFilterPosition, "fpTop fpBottom")
enum TuxGridFilterVisible { fvNever, fvNonEmpty, fvAlways };
PV_ENUM_NAMES(TuxGridFilterVisible, "fvNever fvNonEmpty fvAlways")

class TuxGridFilterBox : public TuxCustomGridOptions {
  PV_CLASS(TuxGridFilterBox, TuxCustomGridOptions)
 public:
  using TuxCustomGridOptions::TuxCustomGridOptions;
  void Assign(TPersistent* Source) override;
  bool CustomizeDialog() const { return FCustomizeDialog; }
  void SetCustomizeDialog(bool Value);
  int MRUItemsListDropDownCount() const { return FMRUItemsListDropDownCount; }
  void SetMRUItemsListDropDownCount(int Value);
  TuxGridFilterPosition Position() const { return FPosition; }
  void SetPosition(TuxGridFilterPosition Value);
  TuxGridFilterVisible Visible() const { return FVisible; }
  void SetVisible(TuxGridFilterVisible Value);

 private:
  bool FCustomizeDialog = true;
  int FMRUItemsListDropDownCount = 0;
  TuxGridFilterPosition FPosition = fpBottom;
  TuxGridFilterVisible FVisible = fvNonEmpty;
};

class TuxCustomGridTableFiltering;
class TuxGridFilterMRUItems;

// One recent filter: a copy of criteria made by the view's data controller.
class TuxGridFilterMRUItem : public TuxMRUItem {
 public:
  TuxGridFilterMRUItem(TuxGridFilterMRUItems* AOwner, TuxFilterCriteria* AFilter);
  ~TuxGridFilterMRUItem() override;
  TuxGridFilterMRUItems* Owner() const { return FOwner; }
  TuxDataFilterCriteria* Filter() const { return FFilter; }
  // Compared by their criteria streams, byte for byte.
  bool Equals(TuxMRUItem* Item) override;
  bool EqualsFilter(TuxFilterCriteria* AFilter);

 private:
  TuxGridFilterMRUItems* FOwner;
  TuxDataFilterCriteria* FFilter = nullptr;  // owned
};

// The recent filters of a view, most recent first, and those offered now
// (every one but the entry equal to the current filter).
class TuxGridFilterMRUItems : public TObject, public TuxMRUItems {
  PV_CLASS(TuxGridFilterMRUItems, TObject)
 public:
  using OwnerType = TuxCustomGridTableFiltering;
  explicit TuxGridFilterMRUItems(TuxCustomGridTableFiltering* AFiltering) : FFiltering(AFiltering) {}
  TuxCustomGridTableFiltering* Filtering() const { return FFiltering; }
  TuxCustomGridTableView* GridView() const;
  TuxGridFilterMRUItem* Items(int Index) const { return static_cast<TuxGridFilterMRUItem*>(TuxMRUItems::Items(Index)); }
  int OfferedItemCount() const { return static_cast<int>(FOfferedItems.size()); }
  TuxGridFilterMRUItem* OfferedItems(int Index) const { return FOfferedItems.at(static_cast<std::size_t>(Index)); }

  // An empty criteria is not added; an equal entry moves to the front.
  void AddFilter(TuxFilterCriteria* Criteria);
  // The base's removals, keeping the offered list free of removed entries.
  void Delete(int Index);
  void Clear();
  void RefreshOfferedItems();
  void DeleteEmptyItems();

 private:
  TuxCustomGridTableFiltering* FFiltering;
  std::vector<TuxGridFilterMRUItem*> FOfferedItems;
};

class TuxCustomGridTableFiltering : public TuxCustomGridOptions {
  PV_CLASS(TuxCustomGridTableFiltering, TuxCustomGridOptions)
 public:
  explicit TuxCustomGridTableFiltering(TuxCustomGridView* AGridView);
  ~TuxCustomGridTableFiltering() override;
  void AfterConstruction() override;
  void Assign(TPersistent* Source) override;
  TuxCustomGridTableView* TableView() const;

  bool ItemMRUItemsList() const { return FItemMRUItemsList; }
  void SetItemMRUItemsList(bool Value);
  int ItemMRUItemsListCount() const { return FItemMRUItemsListCount; }
  void SetItemMRUItemsListCount(int Value);
  int ItemPopupDropDownWidth() const { return FItemPopupDropDownWidth; }
  void SetItemPopupDropDownWidth(int Value);
  int ItemPopupMaxDropDownItemCount() const { return FItemPopupMaxDropDownItemCount; }
  void SetItemPopupMaxDropDownItemCount(int Value);
  TuxGridFilterMRUItems* MRUItems() const { return FMRUItems; }
  bool MRUItemsList() const { return FMRUItemsList; }
  void SetMRUItemsList(bool Value);
  int MRUItemsListCount() const { return FMRUItemsListCount; }
  void SetMRUItemsListCount(int Value);

  virtual void RefreshMRUItems();
  virtual TClass GetMRUItemsClass();
  virtual bool HasMRUItems();
  virtual void MRUItemsOfferedCountChanged(int OldCount, int NewCount);

  // Criteria nil: the data controller's current filter.
  void AddFilterToMRU(TuxFilterCriteria* Criteria = nullptr);
  // The filter builder dialog's apply action.
  void ApplyBuilderFilter(TObject* Sender);
  // Item nil: the filter builder for the whole criteria.
  void RunCustomizeDialog(TuxCustomGridTableItem* Item);

 protected:
  // Reads the properties of older descriptions (never written).
  void DefineProperties(TFiler* Filer) override;

 private:
  bool FItemMRUItemsList = true;
  int FItemMRUItemsListCount = 5;
  int FItemPopupDropDownWidth = 0;
  int FItemPopupMaxDropDownItemCount = 15;
  TuxGridFilterMRUItems* FMRUItems = nullptr;  // owned
  bool FMRUItemsList = true;
  int FMRUItemsListCount = 10;
};

// ---- the record/item table view ----

class TuxGridTableDataCellViewInfo;

using TuxGridAllowRecordOperationEvent =
    TEvent<void(TuxCustomGridTableView* Sender, TuxCustomGridRecord* ARecord, bool& AAllow)>;
using TuxGridTableRecordAllowEvent = TuxGridAllowRecordOperationEvent;
using TuxGridCellClickEvent = TEvent<void(TuxCustomGridTableView* Sender, TuxGridTableDataCellViewInfo* ACellViewInfo,
                                          TMouseButton AButton, TShiftState AShift, bool& AHandled)>;
using TuxGridPartCustomDrawBackgroundEvent = TEvent<void(TuxCustomGridTableView* Sender, TuxCanvas* ACanvas,
                                                         TuxCustomGridCellViewInfo* AViewInfo, bool& ADone)>;
using TuxGridFocusedRecordChangedEvent =
    TEvent<void(TuxCustomGridTableView* Sender, TuxCustomGridRecord* APrevFocusedRecord,
                TuxCustomGridRecord* AFocusedRecord, bool ANewItemRecordFocusingChanged)>;
using TuxGridEditingEvent =
    TEvent<void(TuxCustomGridTableView* Sender, TuxCustomGridTableItem* AItem, bool& AAllow)>;
using TuxGridEditKeyEvent = TEvent<void(TuxCustomGridTableView* Sender, TuxCustomGridTableItem* AItem,
                                        TuxCustomEdit* AEdit, Word& Key, TShiftState Shift)>;
using TuxGridEditKeyPressEvent =
    TEvent<void(TuxCustomGridTableView* Sender, TuxCustomGridTableItem* AItem, TuxCustomEdit* AEdit, char& Key)>;
using TuxGridCustomTableItemEvent = TEvent<void(TuxCustomGridTableView* Sender, TuxCustomGridTableItem* AItem)>;
using TuxGridFocusedItemChangedEvent = TEvent<void(TuxCustomGridTableView* Sender, TuxCustomGridTableItem* APrevFocusedItem,
                                                  TuxCustomGridTableItem* AFocusedItem)>;
using TuxGridGetCellHeightEvent =
    TEvent<void(TuxCustomGridTableView* Sender, TuxCustomGridRecord* ARecord, TuxCustomGridTableItem* AItem,
                TuxGridTableDataCellViewInfo* ACellViewInfo, int& AHeight)>;
using TuxGridGetDragDropTextEvent = TEvent<void(TuxCustomGridTableView* Sender, TuxCustomGridRecord* ARecord,
                                               TuxCustomGridTableItem* AItem, AnsiString& AText)>;
using TuxGridInitEditEvent =
    TEvent<void(TuxCustomGridTableView* Sender, TuxCustomGridTableItem* AItem, TuxCustomEdit* AEdit)>;
using TuxGridCustomTableViewEvent = TEvent<void(TuxCustomGridTableView* Sender)>;
using TuxGridFilterCustomizationEvent = TEvent<void(TuxCustomGridTableView* Sender, bool& ADone)>;
using TuxGridFilterDialogShowEvent =
    TEvent<void(TuxCustomGridTableView* Sender, TuxCustomGridTableItem* AItem, bool& ADone)>;

// A list of items by wanted position: a put beyond the end grows it with
// empty entries.
class TuxGridOpenTableItemList {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TuxCustomGridTableItem* Items(int Index) const {
    return Index >= 0 && Index < Count() ? FItems[static_cast<std::size_t>(Index)] : nullptr;
  }
  void Put(int Index, TuxCustomGridTableItem* Item);
  // Clears the entries that name Item (an item freed meanwhile).
  void Remove(TuxCustomGridTableItem* Item);

 private:
  std::vector<TuxCustomGridTableItem*> FItems;
};

class TuxCustomGridTableView : public TuxCustomGridView,
                               public IuxFilterControl,
                               public IuxNavigatorDataSource {
  PV_CLASS(TuxCustomGridTableView, TuxCustomGridView)
 public:
  explicit TuxCustomGridTableView(TComponent* AOwner) : TuxCustomGridView(AOwner) {}
  TuxCustomGridTableView(TuxGridControl* AControl, bool AssignOwner) : TuxCustomGridView(AControl, AssignOwner) {}
  ~TuxCustomGridTableView() override;
  void BeforeDestruction() override;
  // Posts the row in edit before the view goes or its form closes (the
  // controller's PostEditingRecord); a failure is shown and answered false.
  bool PostEditingRecord();

  TuxGridDataController* GridDataController() const;
  TuxCustomGridTableController* TableController() const;
  TuxCustomGridTableViewData* TableViewData() const;
  TuxCustomGridTableOptionsBehavior* TableOptionsBehavior() const;
  TuxCustomGridTableOptionsData* TableOptionsData() const;
  TuxCustomGridTableOptionsSelection* TableOptionsSelection() const;
  TuxCustomGridTableOptionsView* TableOptionsView() const;
  TuxCustomGridTableViewStyles* TableStyles() const;
  TuxCustomGridTableBackgroundBitmaps* TableBackgroundBitmaps() const;
  TuxCustomGridTableOptionsCustomize* OptionsCustomize() const { return FOptionsCustomize; }
  TuxGridFilterBox* FilterBox() const { return FFilterBox; }
  void SetFilterBox(TuxGridFilterBox* Value) { FFilterBox->Assign(Value); }
  TuxCustomGridTableFiltering* Filtering() const { return FFiltering; }
  TuxNavigatorControlButtons* NavigatorButtons() const { return FNavigatorButtons; }
  void SetNavigatorButtons(TuxNavigatorControlButtons* Value);
  TuxNavigatorControlNotifier* NavigatorNotifier() const { return FNavigatorNotifier; }

  // -- items --
  int ItemCount() const { return static_cast<int>(FItems.size()); }
  TuxCustomGridTableItem* Items(int Index) const { return FItems.at(static_cast<std::size_t>(Index)); }
  int VisibleItemCount() const { return static_cast<int>(FVisibleItems.size()); }
  TuxCustomGridTableItem* VisibleItems(int Index) const { return FVisibleItems.at(static_cast<std::size_t>(Index)); }
  int FilterableItemCount() const { return static_cast<int>(FFilterableItems.size()); }
  TuxCustomGridTableItem* FilterableItems(int Index) const { return FFilterableItems.at(static_cast<std::size_t>(Index)); }
  int GroupedItemCount() const;
  TuxCustomGridTableItem* GroupedItems(int Index) const;
  int SortedItemCount() const;
  TuxCustomGridTableItem* SortedItems(int Index) const;
  TuxCustomGridTableItem* FindItemByID(int ID) const;
  TuxCustomGridTableItem* FindItemByName(const AnsiString& AName) const;
  // With a StoringName the text is an ID (nil for an empty text), else a component name.
  TuxCustomGridTableItem* GetItemByObjectName(const AnsiString& AObjectName) const;
  int IndexOfItem(TuxCustomGridTableItem* AItem) const;
  TuxCustomGridTableItem* CreateItem();
  void ClearItems();
  int NextID = 0;
  // Gives AItem the ID when it is not negative and no other item has it;
  // items added later get IDs past it. False when the ID is refused.
  bool TakeItemID(TuxCustomGridTableItem* AItem, int ID);
  // The ID an item gets when its view is read from a window description: the
  // items written with it are made in their order, each with the next ID, which
  // is past every ID an item before it took.
  int IDOnReading(const TuxCustomGridTableItem* AItem) const;
  void RefreshFilterableItemsList();
  void RefreshCustomizationForm();
  // The master view's record of this detail's master row, or nil.
  TuxCustomGridRecord* MasterGridRecord() const;
  void RefreshNavigators();
  // The navigator buttons ask the view for their data source here.
  void GetNavigatorDataSource(IuxNavigatorDataSource*& DataSource);

  // -- bulk assignment of items (reading, assigning, restoring) --
  bool AssigningItems() const { return FAssigningItems; }
  bool ApplyingPendingIndexes() const { return FApplyingPendingIndexes; }
  TuxGridOpenTableItemList* PendingGroupItems() const { return FPendingGroupItems.get(); }
  TuxGridOpenTableItemList* PendingSortItems() const { return FPendingSortItems.get(); }
  // An item given sort position -1 while items are taken in bulk: it leaves
  // the sorting once the group and sort positions are in place.
  void AddPendingUnsortedItem(TuxCustomGridTableItem* Item);
  void RemovePendingUnsortedItem(TuxCustomGridTableItem* Item) { std::erase(FPendingUnsortedItems, Item); }
  TuxGridOpenTableItemList* PendingItemIndexes() const { return FPendingItemIndexes.get(); }
  // While restoring stored settings, stored Index values wait in PendingItemIndexes.
  bool IsRestoringItems() const { return FPendingItemIndexes != nullptr; }
  void BeginAssigningItems();
  void EndAssigningItems();

  // -- selection display --
  virtual bool DrawCellSelected(TuxCustomGridRecord* ARecord, TuxCustomGridTableItem* AItem,
                                TuxCustomGridCellViewInfo* ACellViewInfo, bool AUseViewInfo);
  virtual bool DrawSelected(TuxCustomGridRecord* ARecord, TuxCustomGridTableItem* AItem,
                            TuxCustomGridCellViewInfo* ACellViewInfo, bool AUseViewInfo);
  virtual bool DrawRecordActive(TuxCustomGridRecord* ARecord);
  virtual bool DrawRecordFocused(TuxCustomGridRecord* ARecord);
  virtual bool DrawRecordSelected(TuxCustomGridRecord* ARecord);
  // What a cell of the records (a table cell) tells about itself: whether it
  // is drawn selected, can show selection at all, is always selected, shows
  // the in-place editor, and whether its record is drawn focused / selected.
  static bool CellSelected(TuxCustomGridCellViewInfo* ACellViewInfo);
  static bool CellCanShowSelection(TuxCustomGridCellViewInfo* ACellViewInfo);
  static bool CellAlwaysSelected(TuxCustomGridCellViewInfo* ACellViewInfo);
  static bool CellShowsEditor(TuxCustomGridCellViewInfo* ACellViewInfo);
  static bool CellRecordFocused(TuxCustomGridCellViewInfo* ACellViewInfo);
  static bool CellRecordSelected(TuxCustomGridCellViewInfo* ACellViewInfo);

  // -- virtual operations, in their order --
  virtual void CreatePendingIndexLists();
  virtual void ApplyPendingIndexes();
  virtual bool CanOffset(int ARecordCountDelta);
  virtual bool DoCanSelectRecord(int ARecordIndex);
  virtual bool StartItemEditing(int AItemIndex, bool& AResult);
  virtual int GetDefaultActiveDetailIndex();
  virtual void GetItemsForClipboard(std::vector<TuxCustomGridTableItem*>& List, bool ACopyAll);
  virtual void GetVisibleItemsList(std::vector<TuxCustomGridTableItem*>& List);
  virtual bool IsEqualHeightRecords();
  virtual bool IsRecordHeightDependsOnData();
  virtual bool IsRecordHeightDependsOnFocus();
  virtual void ScrollByOffset(int ARecordCount, int DX, int DY);
  virtual void UpdateData();
  virtual void AddItem(TuxCustomGridTableItem* AItem);
  virtual void RemoveItem(TuxCustomGridTableItem* AItem);
  virtual void ChangeItemIndex(TuxCustomGridTableItem* AItem, int AIndex);
  virtual void ItemVisibilityChanged(TuxCustomGridTableItem* AItem, bool AValue);
  virtual void RefreshVisibleItemsList();
  virtual TClass GetItemClass() = 0;
  virtual TClass GetItemDataBindingClass();
  virtual void ControllerDataChanged();
  virtual void ControllerLayoutChanged();
  // What the details of the record RecordIndex expanded or collapsed change
  // of what the view shows: its whole layout; the rows on its page but not
  // its last page (which the scroll bars are measured on); nothing.
  enum TExpandingChange { ecLayout, ecPage, ecNothing };
  virtual TExpandingChange ExpandingChange(int RecordIndex) { return ecLayout; }
  // The record's details expanded or collapsed changing nothing shown:
  // only what is kept of the record is brought up to date.
  void ControllerRecordExpandingChanged(int RecordIndex);
  virtual bool DoCellClick(TuxGridTableDataCellViewInfo* ACellViewInfo, TMouseButton AButton, TShiftState AShift);
  virtual bool DoCellDblClick(TuxGridTableDataCellViewInfo* ACellViewInfo, TMouseButton AButton,
                              TShiftState AShift);
  virtual bool DoEditing(TuxCustomGridTableItem* AItem);
  virtual void DoTopRecordIndexChanged();
  virtual void ControllerFilterChanged();
  virtual void DoFocusedItemChanged(TuxCustomGridTableItem* APrevFocusedItem, TuxCustomGridTableItem* AFocusedItem);
  // AFocusedRowMoved: the focused record now shows in another row (the
  // rows were sorted again around it, as after a post).
  virtual void ControllerFocusedRecordChanged(int APrevFocusedRecordIndex, int AFocusedRecordIndex,
                                              bool ANewItemRecordFocusingChanged, bool AFocusedRowMoved = false,
                                              int APrevFocusedRowIndex = -1, int AFocusedRowIndex = -1);
  virtual void ItemValueTypeClassChanged(int AItemIndex);
  virtual void ControllerRecordChanged(int ARecordIndex);
  void ControllerRecordCountChanged() override;
  virtual void ControllerSearchChanged();
  virtual void ControllerSelectionChanged(TuxSelectionChangedInfo* AInfo);
  virtual bool DoCanFocusRecord(TuxCustomGridRecord* ARecord);
  virtual void DoCustomDrawCell(TuxCanvas* ACanvas, TuxGridTableDataCellViewInfo* AViewInfo, bool& ADone);
  virtual void DoCustomDrawPartBackground(TuxCanvas* ACanvas, TuxCustomGridCellViewInfo* AViewInfo, bool& ADone);
  virtual void DoEditChanged(TuxCustomGridTableItem* AItem);
  virtual void DoEditKeyDown(TuxCustomGridTableItem* AItem, TuxCustomEdit* AEdit, Word& Key, TShiftState Shift);
  virtual void DoEditKeyPress(TuxCustomGridTableItem* AItem, TuxCustomEdit* AEdit, char& Key);
  virtual void DoEditKeyUp(TuxCustomGridTableItem* AItem, TuxCustomEdit* AEdit, Word& Key, TShiftState Shift);
  virtual void DoEditValueChanged(TuxCustomGridTableItem* AItem);
  virtual bool DoFilterCustomization();
  virtual bool DoFilterDialogShow(TuxCustomGridTableItem* AItem);
  virtual void DoFocusedRecordChanged(int APrevFocusedRecordIndex, int AFocusedRecordIndex,
                                      bool ANewItemRecordFocusingChanged);
  virtual void DoGetCellHeight(TuxCustomGridRecord* ARecord, TuxCustomGridTableItem* AItem,
                               TuxGridTableDataCellViewInfo* ACellViewInfo, int& AHeight);
  virtual void DoGetDragDropText(TuxCustomGridRecord* ARecord, TuxCustomGridTableItem* AItem, AnsiString& AText);
  virtual void DoInitEdit(TuxCustomGridTableItem* AItem, TuxCustomEdit* AEdit);
  virtual void DoSelectionChanged();
  virtual TClass GetFilterBoxClass();
  virtual TClass GetFilteringClass();
  virtual TClass GetNavigatorButtonsClass();
  virtual TClass GetOptionsCustomizeClass();
  virtual TClass GetSummaryGroupItemLinkClass() { return nullptr; }
  virtual TClass GetSummaryItemClass() { return nullptr; }
  // Item nil: every visible item.
  virtual void ApplyBestFit(TuxCustomGridTableItem* AItem = nullptr, bool ACheckSizingAbility = false,
                            bool AFireEvents = false);

  // -- what the data controller asks about items --
  // False: the data controller uses its own text.
  bool GetDisplayText(int ARecordIndex, int AItemIndex, AnsiString& AText);

  // -- the base's steps --
  void DataChanged(TuxUpdateControlInfo* Info) override;
  void SiteDestroying() override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, int Order) override;
  void SetName(const AnsiString& NewName) override;
  void ReadState(TReader* Reader) override;
  void UpdateAfterLoad() override;
  void AfterLoaded() override;
  void DetailVisibleChanged(TuxGridLevel* ALevel, int APrevCount, int ACount) override;
  bool IsSiteTabStop() override;
  bool IsControlFocused() override;
  bool IsDetailVisible(TuxCustomGridView* ADetail) override;
  virtual void RestoreDefaults();
  bool HasLayoutCustomizationForm() override { return true; }
  void AssignLayout(TuxCustomGridView* ALayoutView) override;
  void PrepareLayoutView(TuxCustomGridView* ALayoutView) override;
  void GetFakeComponentLinks(std::vector<TComponent*>& List) override;

  // -- stored settings --
  bool GetStoredProperties(TStrings* AProperties) override;
  bool IsRestoredProperty(const AnsiString& AName) override;
  void GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) override;
  // "Filter" and "FilterMRUItem<n>" are parsed into new criteria and used
  // only when that succeeds; a bad text raises and changes nothing.
  void SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) override;
  void CheckStoredPropertyValue(const AnsiString& AName, const Variant& AValue) override;
  void GetStoredChildren(TStringList* AChildren) override;
  TObject* CreateStoredObject(const AnsiString& AObjectName, const AnsiString& AClassName) override;
  void BeforeRestoring() override;
  void AfterRestoring() override;

  // -- the filter builder's link --
  AnsiString GetCaption(int Index) override;
  int GetCount() override;
  TuxFilterCriteria* GetCriteria() override;
  TObject* GetItemLink(int Index) override;
  AnsiString GetFieldName(int Index) override;
  TuxCustomEditProperties* GetProperties(int Index) override;
  TuxValueTypeClass GetValueType(int Index) override;

  // -- the navigator's data source --
  bool CanDelete() override;
  bool CanEdit() override;
  bool CanInsert() override;
  bool IsActive() override;
  bool IsBof() override;
  bool IsBookmarkAvailable() override;
  bool IsEditing() override;
  bool IsEof() override;
  void ClearBookmark() override;
  void DoAction(int ButtonIndex) override;
  TuxNavigatorControlNotifier* GetNotifier() override { return FNavigatorNotifier; }
  bool IsActionSupported(int) override { return true; }

  // -- events (setting one only stores it) --
  TuxGridAllowRecordOperationEvent OnCanFocusRecord;
  TuxGridAllowRecordOperationEvent OnCanSelectRecord;
  TuxGridCellClickEvent OnCellClick;
  TuxGridCellClickEvent OnCellDblClick;
  TuxGridTableDataCellCustomDrawEvent OnCustomDrawCell;
  TuxGridPartCustomDrawBackgroundEvent OnCustomDrawPartBackground;
  TuxGridEditingEvent OnEditing;
  TuxGridCustomTableItemEvent OnEditChanged;
  TuxGridCustomTableItemEvent OnEditValueChanged;
  TuxGridEditKeyEvent OnEditKeyDown;
  TuxGridEditKeyEvent OnEditKeyUp;
  TuxGridEditKeyPressEvent OnEditKeyPress;
  TuxGridFocusedItemChangedEvent OnFocusedItemChanged;
  TuxGridFocusedRecordChangedEvent OnFocusedRecordChanged;
  TuxGridGetCellHeightEvent OnGetCellHeight;
  TuxGridGetDragDropTextEvent OnGetDragDropText;
  TuxGridInitEditEvent OnInitEdit;
  TuxGridCustomTableViewEvent OnSelectionChanged;
  TNotifyEvent OnTopRecordIndexChanged;
  // Published by the table kind.
  TNotifyEvent OnFilterControlDialogShow;
  TuxGridFilterCustomizationEvent OnFilterCustomization;
  TuxGridFilterDialogShowEvent OnFilterDialogShow;
  // Set while a data cell handles a mouse press (or shows the editor from one).
  bool ProcessingCellPress = false;
  // A placeholder under which designers group the navigator buttons' events.
  TNotifyEvent NavigatorButtonsEvents;

  // -- copying to the clipboard --
  // The rows (all, or the selected ones) as tab-separated text lines, each
  // ended by CR LF before the next one, with a line of captions first when
  // the view asks for it.
  AnsiString GetClipboardText(bool CopyAll);
  void CopyToClipboard(bool CopyAll);
  // The cell of Item in the focused record, as the view's layout made it.
  virtual TuxCustomGridCellViewInfo* GetFocusedCellViewInfo(TuxCustomGridTableItem* Item);

 protected:
  void CreateHandlers() override;
  void DestroyHandlers() override;
  void CreateOptions() override;
  void DestroyOptions() override;
  void AssignViewProperties(TuxCustomGridView* Source) override;
  TClass GetControllerClass() override { return TuxCustomGridTableController::StaticClass(); }
  TClass GetDataControllerClass() override { return TuxGridDataController::StaticClass(); }
  TClass GetBackgroundBitmapsClass() override { return TuxCustomGridTableBackgroundBitmaps::StaticClass(); }
  // The table view information's painter and cache (the table kind names its view information).
  TClass GetPainterClass() override;
  TClass GetViewInfoCacheClass() override;
  bool HasTableViewInfo();
  TClass GetOptionsBehaviorClass() override { return TuxCustomGridTableOptionsBehavior::StaticClass(); }
  TClass GetOptionsDataClass() override { return TuxCustomGridTableOptionsData::StaticClass(); }
  TClass GetOptionsSelectionClass() override { return TuxCustomGridTableOptionsSelection::StaticClass(); }
  TClass GetOptionsViewClass() override { return TuxCustomGridTableOptionsView::StaticClass(); }
  TClass GetStylesClass() override { return TuxCustomGridTableViewStyles::StaticClass(); }

 private:
  void FreePendingLists();
  std::unique_ptr<TuxGridOpenTableItemList> FPendingGroupItems, FPendingSortItems;
  std::vector<TuxCustomGridTableItem*> FPendingUnsortedItems;
  std::vector<TuxCustomGridTableItem*> FClipboardItems;
  AnsiString FClipboardText;
  std::vector<TuxCustomGridTableItem*> FFilterableItems;
  TuxGridFilterBox* FFilterBox = nullptr;                  // owned
  TuxCustomGridTableFiltering* FFiltering = nullptr;       // owned
  bool FApplyingPendingIndexes = false;
  std::vector<TuxCustomGridTableItem*> FItems;
  TuxNavigatorControlButtons* FNavigatorButtons = nullptr;    // owned
  TuxNavigatorControlNotifier* FNavigatorNotifier = nullptr;  // owned
  TuxCustomGridTableOptionsCustomize* FOptionsCustomize = nullptr;  // owned
  std::unique_ptr<TuxGridOpenTableItemList> FPendingItemIndexes;
  std::vector<TuxCustomGridTableItem*> FVisibleItems;
  bool FAssigningItems = false;
  bool FClearingItems = false;
  int FAssigningLevel = 0;
};

// Registers the item data binding class for window descriptions and the
// published properties of the items, the table view and their parts.
void uxGridRegisterTableClasses();
