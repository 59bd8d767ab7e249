// The rows of the row-and-column table view: data rows, master rows (data
// rows that open detail views, one per child level), group rows and the
// new-item row, and the view data that picks the kind of each row and owns
// the new-item record.
#pragma once
#include "grid/uxgridtable.h"

class TuxGridTableView;
class TuxGridColumn;
class TuxGridLevel;

// A row of a table view: expands and collapses by key.
class TuxCustomGridRow : public TuxCustomGridRecord {
  PV_CLASS(TuxCustomGridRow, TuxCustomGridRecord)
 public:
  using TuxCustomGridRecord::TuxCustomGridRecord;
  TuxGridTableView* GridTableView() const;
  // Whether a double click on the row expands or collapses it.
  virtual bool ExpandOnDblClick() { return GetExpandable(); }
  // Left collapses, Right expands, numeric-pad multiply expands recursively.
  void KeyDown(Word& Key, TShiftState Shift) override;
};

class TuxGridDataRow : public TuxCustomGridRow {
  PV_CLASS(TuxGridDataRow, TuxCustomGridRow)
 public:
  using TuxCustomGridRow::TuxCustomGridRow;
  bool GetHasCells() override { return true; }
  TClass GetViewInfoCacheItemClass() override;
  TClass GetViewInfoClass() override;

  // -- details (meaningful for master rows) --
  int DetailGridViewCount();
  // The detail view of relation Index for this record, made on demand.
  TuxCustomGridView* DetailGridViews(int Index);
  bool DetailGridViewExists(int Index);
  // Reading switches away from a hidden child level to the first visible one.
  int ActiveDetailIndex();
  void SetActiveDetailIndex(int Value);
  TuxGridLevel* ActiveDetailLevel();
  TuxCustomGridView* ActiveDetailGridView();
  bool ActiveDetailGridViewExists();
};

// The class of the new-item record; its view information is the new-item row's.
class TuxGridNewItemRow : public TuxGridDataRow {
  PV_CLASS(TuxGridNewItemRow, TuxGridDataRow)
 public:
  using TuxGridDataRow::TuxGridDataRow;
  TClass GetViewInfoClass() override;
};

class TuxGridMasterDataRow : public TuxGridDataRow {
  PV_CLASS(TuxGridMasterDataRow, TuxGridDataRow)
 public:
  using TuxGridDataRow::TuxGridDataRow;
  void DoCollapse(bool Recurse) override;
  void DoExpand(bool Recurse) override;
  bool GetExpandable() override;
  bool GetExpanded() override;
  TClass GetViewInfoCacheItemClass() override;
  TClass GetViewInfoClass() override;
  TuxCustomGridRecord* GetFirstFocusableChild() override;
  TuxCustomGridRecord* GetLastFocusableChild(bool Recursive) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  bool ExpandOnDblClick() override;
  // Some child level with a relation has detail records for this record.
  bool HasDetails();
};

class TuxGridGroupRow : public TuxCustomGridRow {
  PV_CLASS(TuxGridGroupRow, TuxCustomGridRow)
 public:
  using TuxCustomGridRow::TuxCustomGridRow;
  void DoCollapse(bool Recurse) override;
  void DoExpand(bool Recurse) override;
  bool GetExpandable() override;
  bool GetExpanded() override;
  bool GetIsData() override { return false; }
  bool GetHasGroupingLevel() override;
  void SetDisplayText(int, const AnsiString&) override {}
  void SetValue(int, const Variant&) override {}
  TClass GetViewInfoCacheItemClass() override;
  TClass GetViewInfoClass() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  // The item grouped at the row's level.
  TuxGridColumn* GroupedItem();
  // "caption : value", followed by the group summary text when there is one.
  AnsiString DisplayCaption();
};

class TuxGridViewData : public TuxCustomGridTableViewData {
  PV_CLASS(TuxGridViewData, TuxCustomGridTableViewData)
 public:
  using TuxCustomGridTableViewData::TuxCustomGridTableViewData;
  TClass GetRecordClass(const TuxRowInfo& RecordInfo) override;
  TClass GetNewItemRecordClass() override { return TuxGridNewItemRow::StaticClass(); }
  void Collapse(bool Recurse) override;
  void Expand(bool Recurse) override;
  bool HasNewItemRecord() override;

  TuxGridTableView* GridTableView() const;
  TuxGridNewItemRow* NewItemRow() const { return static_cast<TuxGridNewItemRow*>(NewItemRecord()); }
  TuxCustomGridRow* Rows(int Index) { return static_cast<TuxCustomGridRow*>(Records(Index)); }
  int RowCount() const { return RecordCount(); }
};
