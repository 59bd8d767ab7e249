// The table view over a dataset: its data controller is the dataset-bound
// controller that forwards the view-side questions to the view as the grid
// data controller does, adds dataset scrolling and record-number scroll
// bars, and creates one column per field. Each column is bound to a field by
// name; its editor follows the field's description and its default editor
// comes from the field's kind.
#pragma once
#include "data/uxdbdata.h"
#include "grid/uxdbdefaults.h"
#include "grid/uxgridcolumns.h"
#include "grid/uxgriddata.h"
#include "grid/uxgridtableview.h"

class TuxGridDBTableView;
class TuxGridDBColumn;

// ---------------------------------------------------------------------------
// The data controller

class TuxGridDBDataController : public TuxDBDataController,
                                public IuxGridDataControllerLink,
                                public IuxGridDataControllerOwner {
  PV_CLASS(TuxGridDBDataController, TuxDBDataController)
 public:
  using TuxDBDataController::TuxDBDataController;

  TuxCustomGridView* GridView() const;

  // -- the data layer's questions, answered by the view (as the grid data controller does) --
  bool CanSelectRow(int RowIndex) override;
  int GetDefaultActiveRelationIndex() override;
  int GetItemID(TObject* AItem) override;
  TuxDataSummaryItemClass GetSummaryItemClass() override;
  TClass GetSummaryGroupItemLinkClass() override;
  void FilterChanged() override;
  void DoValueTypeClassChanged(int ItemIndex) override;
  void BeginUpdate() override;
  void EndUpdate() override;
  TObject* GetItem(int Index) override;
  AnsiString GetDisplayText(int RecordIndex, int ItemIndex) override;
  // The text the item's cells show, as GetDisplayText gives it.
  AnsiString GetSortingDisplayText(int RecordIndex, TuxCustomDataField* Field) override;
  void FocusControl(int ItemIndex, bool& Done) override;
  int GetItemEditable(int ItemIndex) override;
  void UpdateData() override;
  TObject* CreateDetailDataController(TuxCustomDataRelation* Relation, int RecordIndex) override;
  TuxCustomDataController* GetDetailDataControllerByLinkObject(TObject* LinkObject) override;
  AnsiString GetItemCaption(TObject* AItem) override;
  bool GetItemSortByDisplayText(int ItemIndex, bool ADefault) override;

  // -- dataset-side operations --
  bool CheckBrowseModeForFocusChange() override;
  bool IsDetailsFocusSyncNeeded() override;
  void DoDataSetCurrentChanged(bool Value) override;
  void DoDataSourceChanged() override;
  // The items' fields were bound again (a reopened data set made new ones,
  // also for a detail that shares it): every item's editor defaults follow.
  void UpdateFields() override;
  int GetDefaultGridModeBufferCount() override;
  void UpdateScrollBars() override;
  // Grid mode on a sequenced dataset whose records the view shows at one height.
  virtual bool IsSequencedScrolling();

  // -- IuxGridDataControllerLink --
  void UpdateGridModeBufferCount() override { TuxDBDataController::UpdateGridModeBufferCount(); }
  bool DoScroll(bool Forward) override;
  bool DoScrollPage(bool Forward) override;
  TClass GetItemDataBindingClass() override;
  TClass GetItemDefaultValuesProviderClass() override;
  bool IsFocusedRecordFirst() override;
  bool IsFocusedRecordLast() override;
  int GetScrollBarPos() override;
  int GetScrollBarRecordCount() override;
  bool SetScrollBarPos(int Value) override;

  // -- IuxGridDataControllerOwner --
  void AssignData(TuxCustomDataController*) override {}
  void CreateAllItems() override;
  void DeleteAllItems() override;
  void GetFakeComponentLinks(std::vector<TComponent*>& List) override;
  TuxCustomGridView* GetGridView() override { return GridView(); }
  bool SupportsAssignData() override { return false; }
  bool IsDataLinked() override { return GetDataSet() != nullptr; }
  bool SupportsCreateAllItems() override { return true; }

  // Adds a condition on Item to the controller's filter (the binding's AddToFilter).
  void AddItemToFilter(TuxFilterCriteriaItemList* Parent, TuxCustomGridTableItem* Item, Byte OperatorKind,
                       const Variant& Value, AnsiString DisplayText, bool ReplaceExisting);

 private:
  TuxCustomGridTableView* TableView() const;
  void InitItemBindings();
  int FPrevScrollBarPos = 0;
  bool FInScrolling = false;
};

// ---------------------------------------------------------------------------
// Item binding

class TuxGridItemDBDataBinding : public TuxGridItemDataBinding {
  PV_CLASS(TuxGridItemDBDataBinding, TuxGridItemDataBinding)
 public:
  using OwnerType = TuxCustomGridTableItem;
  explicit TuxGridItemDBDataBinding(TuxCustomGridTableItem* AItem) : TuxGridItemDataBinding(AItem) {}

  TuxGridDBDataController* DBDataController() const;
  // The field name belongs to the controller's item; the field is the controller's field of it.
  AnsiString FieldName() const;
  void SetFieldName(const AnsiString& Value);
  TField* Field() const;

  void Assign(TPersistent* Source) override;
  TuxValueTypeClass GetDefaultValueTypeClass() override { return nullptr; }
  void GetFilterFieldName(AnsiString& Text) override;
  void Init() override;
  bool IsValueTypeStored() override;
  void GetDefaultCaption(AnsiString& Text) override;
  TuxEditRepositoryItem* GetDefaultRepositoryItem() override;
  int GetDefaultWidth() override;
  void AddToFilter(TuxFilterCriteriaItemList* Parent, Byte OperatorKind, const Variant& Value,
                   AnsiString DisplayText, bool ReplaceExisting) override;
};

// ---------------------------------------------------------------------------
// Summary items: "Column" is the item link; stored like the table view's.

class TuxGridDBTableSummaryItem : public TuxDBDataSummaryItem, public IuxStoredObject {
  PV_CLASS(TuxGridDBTableSummaryItem, TuxDBDataSummaryItem)
 public:
  using TuxDBDataSummaryItem::TuxDBDataSummaryItem;
  TuxGridDBColumn* Column() const;
  void SetColumn(TuxGridDBColumn* Value);
  TuxGridDBTableView* GridView() const;
  AnsiString GetObjectName() override { return AnsiString(); }
  bool GetStoredProperties(TStrings* AProperties) override;
  void GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) override;
  void SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) override;
  void CheckStoredPropertyValue(const AnsiString& AName, const Variant& AValue) override;
};

// ---------------------------------------------------------------------------
// Column and view

class TuxGridDBColumn : public TuxGridColumn {
  PV_CLASS(TuxGridDBColumn, TuxGridColumn)
 public:
  explicit TuxGridDBColumn(TComponent* AOwner) : TuxGridColumn(AOwner) {}
  TuxGridItemDBDataBinding* DataBinding() const;
  void SetDataBinding(TuxGridItemDBDataBinding* Value);
  // The data changed: the binding's provider follows the field now bound.
  void DataChanged() override;
};

class TuxGridDBTableView : public TuxGridTableView {
  PV_CLASS(TuxGridDBTableView, TuxGridTableView)
 public:
  explicit TuxGridDBTableView(TComponent* AOwner) : TuxGridTableView(AOwner) {}
  TuxGridDBTableView(TuxGridControl* AControl, bool AssignOwner) : TuxGridTableView(AControl, AssignOwner) {}

  TuxGridDBDataController* DataController() const;
  void SetControl(TuxControl* Value) override;
  // Assigns the given controller's settings to the view's own.
  void SetDataController(TuxGridDBDataController* Value);
  TuxGridDBColumn* Columns(int Index) const;
  TuxGridDBColumn* CreateColumn();
  // The column bound to FieldName (ignoring case); nullptr for none.
  TuxGridDBColumn* GetColumnByFieldName(const AnsiString& FieldName) const;

  TClass GetItemClass() override { return TuxGridDBColumn::StaticClass(); }
  TClass GetSummaryItemClass() override { return TuxGridDBTableSummaryItem::StaticClass(); }
  // A clone takes its pattern's data controller settings too (data source,
  // key field names, data mode): without them it could not find its rows.
  void AssignPattern(TuxCustomGridView* Source) override;

 protected:
  TClass GetDataControllerClass() override { return TuxGridDBDataController::StaticClass(); }
};

// Registers the binding, the column and the view ("DB Table") and their
// published properties.
void uxGridRegisterDBTableViewClasses();
// Takes the view out of the view registry.
void uxGridUnregisterDBTableViewClasses();
