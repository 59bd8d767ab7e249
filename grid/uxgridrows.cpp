#include "grid/uxgridrows.h"

#include "grid/uxgridcolumns.h"
#include "grid/uxgridtableview.h"

// ===========================================================================
// rows

TuxGridTableView* TuxCustomGridRow::GridTableView() const { return dynamic_cast<TuxGridTableView*>(GridView()); }
void TuxCustomGridRow::KeyDown(Word& Key, TShiftState Shift) { TuxCustomGridRecord::KeyDown(Key, Shift); }

TClass TuxGridDataRow::GetViewInfoCacheItemClass() { return nullptr; }
TClass TuxGridDataRow::GetViewInfoClass() { return nullptr; }
int TuxGridDataRow::DetailGridViewCount() { return 0; }
TuxCustomGridView* TuxGridDataRow::DetailGridViews(int) { return nullptr; }
bool TuxGridDataRow::DetailGridViewExists(int) { return false; }
int TuxGridDataRow::ActiveDetailIndex() { return -1; }
void TuxGridDataRow::SetActiveDetailIndex(int) {}
TuxGridLevel* TuxGridDataRow::ActiveDetailLevel() { return nullptr; }
TuxCustomGridView* TuxGridDataRow::ActiveDetailGridView() { return nullptr; }
bool TuxGridDataRow::ActiveDetailGridViewExists() { return false; }

void TuxGridMasterDataRow::DoCollapse(bool) {}
void TuxGridMasterDataRow::DoExpand(bool) {}
bool TuxGridMasterDataRow::GetExpandable() { return false; }
bool TuxGridMasterDataRow::GetExpanded() { return false; }
TClass TuxGridMasterDataRow::GetViewInfoCacheItemClass() { return nullptr; }
TClass TuxGridMasterDataRow::GetViewInfoClass() { return nullptr; }
TuxCustomGridRecord* TuxGridMasterDataRow::GetFirstFocusableChild() { return nullptr; }
TuxCustomGridRecord* TuxGridMasterDataRow::GetLastFocusableChild(bool) { return nullptr; }
void TuxGridMasterDataRow::KeyDown(Word& Key, TShiftState Shift) { TuxGridDataRow::KeyDown(Key, Shift); }
bool TuxGridMasterDataRow::ExpandOnDblClick() { return false; }
bool TuxGridMasterDataRow::HasDetails() { return false; }

void TuxGridGroupRow::DoCollapse(bool) {}
void TuxGridGroupRow::DoExpand(bool) {}
bool TuxGridGroupRow::GetExpandable() { return true; }
bool TuxGridGroupRow::GetExpanded() { return RecordInfo.Expanded; }
bool TuxGridGroupRow::GetHasGroupingLevel() { return false; }
TClass TuxGridGroupRow::GetViewInfoCacheItemClass() { return nullptr; }
TClass TuxGridGroupRow::GetViewInfoClass() { return nullptr; }
void TuxGridGroupRow::KeyDown(Word& Key, TShiftState Shift) { TuxCustomGridRow::KeyDown(Key, Shift); }
TuxGridColumn* TuxGridGroupRow::GroupedItem() { return nullptr; }
AnsiString TuxGridGroupRow::DisplayCaption() { return AnsiString(); }

// ===========================================================================
// view data

TuxGridTableView* TuxGridViewData::GridTableView() const { return dynamic_cast<TuxGridTableView*>(GridView()); }
TClass TuxGridViewData::GetRecordClass(const TuxRowInfo&) { return TuxGridDataRow::StaticClass(); }
void TuxGridViewData::Collapse(bool Recurse) { TuxCustomGridTableViewData::Collapse(Recurse); }
void TuxGridViewData::Expand(bool Recurse) { TuxCustomGridTableViewData::Expand(Recurse); }
bool TuxGridViewData::HasNewItemRecord() { return false; }
