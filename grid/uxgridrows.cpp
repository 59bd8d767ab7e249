/*
 * Turns data controller state into the behaviour of table rows: which class a row gets, whether it
 * can open, and what opening or closing it does. The rows keep little state of their own;
 * expansion and the active detail are read from and written to the data controller, by record
 * index for details and by row index for groups. Keys arrive in KeyDown, which goes through Expand
 * and Collapse, while the DoExpand and DoCollapse overrides carry out the change. Since such a
 * change can rebuild the rows, code that runs after it works from locals taken beforehand or looks
 * the row up again.
 */
#include "grid/uxgridrows.h"
#include "platform/rtl/strings.h"

#include "grid/uxgridcolumns.h"
#include "grid/uxgriddatarows.h"
#include "grid/uxgridgrouprows.h"
#include "grid/uxgridmasterrows.h"
#include "grid/uxgridtablelayout.h"
#include "grid/uxgridtablecontroller.h"
#include "grid/uxgridtableview.h"
#include "platform/rtl/strings.h"

// ===========================================================================
// rows

TuxGridTableView* TuxCustomGridRow::GridTableView() const { return dynamic_cast<TuxGridTableView*>(GridView()); }

// The inherited handler sees the key first, and a key it sets to zero matches no case here. A
// handled key is zeroed in turn, so callers can tell that it was used; Left on a row that is
// already collapsed leaves Key as it was.
void TuxCustomGridRow::KeyDown(Word& Key, TShiftState Shift) {
  TuxCustomGridTableViewData* D = ViewData();
  D->BeginRecordWork();
  // The guard captures the view data and not the row, so ending the work does not depend on this
  // row object.
  TuxFinally Work([D] { D->EndRecordWork(); });
  TuxCustomGridRecord::KeyDown(Key, Shift);
  switch (Key) {
    case VK_LEFT:
      if (GetExpandable() && GetExpanded()) {
        Collapse(false);
        Key = 0;
      }
      break;
    case VK_RIGHT:
      if (GetExpandable() && !GetExpanded()) {
        Expand(false);
        Key = 0;
      }
      break;
    case VK_MULTIPLY:
      if (GetExpandable()) {
        // kept until the key's character arrives, which the controller then ignores
        ExpandingByKey = true;
        Expand(true);
        Key = 0;
      }
      break;
    default:
      break;
  }
}

// -- data rows --

TClass TuxGridDataRow::GetViewInfoCacheItemClass() { return TuxGridTableViewInfoCacheItem::StaticClass(); }
TClass TuxGridDataRow::GetViewInfoClass() { return TuxGridDataRowViewInfo::StaticClass(); }

TClass TuxGridNewItemRow::GetViewInfoClass() { return TuxGridNewItemRowViewInfo::StaticClass(); }

int TuxGridDataRow::DetailGridViewCount() {
  TuxCustomDataRelationList* R = DataController()->Relations();
  return R ? R->GetCount() : 0;
}

// An index outside the relations or a row without a record gives nil, as does a detail controller
// that is not a grid view.
TuxCustomGridView* TuxGridDataRow::DetailGridViews(int Index) {
  if (Index < 0 || Index >= DetailGridViewCount() || RecordIndex() < 0) return nullptr;
  return dynamic_cast<TuxCustomGridView*>(DataController()->GetDetailDataController(RecordIndex(), Index));
}

// Asks without making the view, so a caller can skip details that were never opened;
// DetailGridViews would create them.
bool TuxGridDataRow::DetailGridViewExists(int Index) {
  if (Index < 0 || Index >= DetailGridViewCount() || RecordIndex() < 0) return false;
  return DataController()->IsDetailDataControllerExist(RecordIndex(), Index);
}

int TuxGridDataRow::ActiveDetailIndex() {
  if (RecordIndex() < 0) return -1;
  TuxCustomDataController* DC = DataController();
  int Result = DC->GetDetailActiveRelationIndex(RecordIndex());
  TuxCustomGridView* V = GridView();
  TuxGridLevel* L = V->Level();
  // The stored relation index also serves as the child level index here. If 0 is stored, level 0
  // is hidden and the default is 1, then 1 is written back and returned. An index of -1 and a view
  // being destroyed skip the replacement.
  if (Result != -1 && !V->IsDestroying() && L && Result < L->Count() && !L->Items(Result)->Visible()) {
    // The active child level was hidden: the first visible one takes its place.
    V->BeginUpdate();
    TuxFinally Done([V] { V->CancelUpdate(); });
    Result = GridView()->GetDefaultActiveDetailIndex();
    DC->ChangeDetailActiveRelationIndex(RecordIndex(), Result);
  }
  return Result;
}

void TuxGridDataRow::SetActiveDetailIndex(int Value) {
  // The comparison uses the index after any hidden level has been replaced, so asking for the
  // level that was just substituted changes nothing.
  if (RecordIndex() < 0 || Value == ActiveDetailIndex()) return;
  DataController()->ChangeDetailActiveRelationIndex(RecordIndex(), Value);
  TuxGridLevel* L = GridView()->Level();
  // The new index is already stored at this point; a value such as -1, which matches no child
  // level, is stored without telling the grid control.
  if (GridView()->GridControl() && L && Value >= 0 && Value < L->Count())
    GridView()->GridControl()->ActiveLevelChanged(L->Items(Value));
}

TuxGridLevel* TuxGridDataRow::ActiveDetailLevel() {
  const int I = ActiveDetailIndex();
  TuxGridLevel* L = GridView()->Level();
  return L && I >= 0 && I < L->Count() ? L->Items(I) : nullptr;
}

TuxCustomGridView* TuxGridDataRow::ActiveDetailGridView() {
  const int I = ActiveDetailIndex();
  return I == -1 ? nullptr : DetailGridViews(I);
}

bool TuxGridDataRow::ActiveDetailGridViewExists() {
  if (!IsValid()) return false;
  const int I = ActiveDetailIndex();
  // Tests existence and does not fetch the view, so asking does not create a detail view.
  return I != -1 && DetailGridViewExists(I);
}

// -- master rows --

void TuxGridMasterDataRow::DoCollapse(bool Recurse) {
  TuxCustomGridView* V = GridView();
  V->BeginUpdate();
  TuxFinally Done([V] { V->EndUpdate(); });
  // Nested views are collapsed before the row itself, and only where they already exist, so
  // collapsing creates no detail views. The details of a row that is already collapsed are left as
  // they are.
  if (Recurse && GetExpanded())
    for (int I = 0; I < DetailGridViewCount(); ++I)
      if (DetailGridViewExists(I))
        if (auto* T = dynamic_cast<TuxCustomGridTableView*>(DetailGridViews(I))) T->TableViewData()->Collapse(true);
  DataController()->ChangeDetailExpanding(RecordIndex(), false);
}

void TuxGridMasterDataRow::DoExpand(bool Recurse) {
  // The record index and view data are copied first because the expansion below may replace this
  // row object. Members are used again only after the lookup shows that this is still the record's
  // row.
  const int RI = RecordIndex();
  TuxCustomGridTableViewData* D = ViewData();
  if (!DataController()->ChangeDetailExpanding(RI, true)) return;
  // Expanding may have rebuilt the rows: continue on the record's current object.
  TuxCustomGridRecord* Current = D->GetRecordByRecordIndex(RI);
  if (Current == this) {
    if (Recurse && GetExpanded())
      for (int I = 0; I < DetailGridViewCount(); ++I)
        if (auto* T = dynamic_cast<TuxCustomGridTableView*>(DetailGridViews(I))) T->TableViewData()->Expand(true);
  } else if (auto* Other = dynamic_cast<TuxGridMasterDataRow*>(Current)) {
    Other->DoExpand(Recurse);
  }
}

bool TuxGridMasterDataRow::GetExpandable() {
  TuxGridTableView* V = GridTableView();
  // An expanded row counts as expandable even when it has no details left; otherwise KeyDown would
  // refuse to collapse it.
  return (V && V->OptionsView()->ExpandButtonsForEmptyDetails()) || HasDetails() || GetExpanded();
}

bool TuxGridMasterDataRow::GetExpanded() {
  return RecordIndex() >= 0 && DataController()->GetDetailExpanded(RecordIndex());
}

TClass TuxGridMasterDataRow::GetViewInfoCacheItemClass() {
  return TuxGridMasterTableViewInfoCacheItem::StaticClass();
}
TClass TuxGridMasterDataRow::GetViewInfoClass() { return TuxGridMasterDataRowViewInfo::StaticClass(); }

TuxCustomGridRecord* TuxGridMasterDataRow::GetFirstFocusableChild() {
  if (!GetExpanded()) return nullptr;
  auto* T = dynamic_cast<TuxCustomGridTableView*>(ActiveDetailGridView());
  if (!T) return nullptr;
  // The new-item record comes before the ordinary records, so it is the first child here and only
  // the fallback in GetLastFocusableChild. The search starts at -1, ahead of record 0.
  if (TuxCustomGridRecord* N = T->TableViewData()->NewItemRecord()) return N;
  bool Cycled = false;
  const int I = T->TableController()->FindNextRecordIndex(-1, true, Cycled);
  return I >= 0 ? T->TableViewData()->Records(I) : nullptr;
}

TuxCustomGridRecord* TuxGridMasterDataRow::GetLastFocusableChild(bool Recursive) {
  if (!GetExpanded()) return nullptr;
  auto* T = dynamic_cast<TuxCustomGridTableView*>(ActiveDetailGridView());
  if (!T) return nullptr;
  bool Cycled = false;
  const int I = T->TableController()->FindNextRecordIndex(-1, false, Cycled, true);
  TuxCustomGridRecord* Result = I >= 0 ? T->TableViewData()->Records(I) : nullptr;
  if (!Result) return T->TableViewData()->NewItemRecord();
  // Descends through the last record of each expanded detail until one has no focusable child,
  // giving the deepest last record.
  if (Recursive)
    if (TuxCustomGridRecord* Child = Result->GetLastFocusableChild(true)) Result = Child;
  return Result;
}

void TuxGridMasterDataRow::KeyDown(Word& Key, TShiftState Shift) { TuxGridDataRow::KeyDown(Key, Shift); }

bool TuxGridMasterDataRow::ExpandOnDblClick() {
  TuxGridTableView* V = GridTableView();
  return GetExpandable() && V && V->OptionsBehavior()->ExpandMasterRowOnDblClick();
}

bool TuxGridMasterDataRow::HasDetails() {
  TuxGridLevel* L = GridView()->Level();
  if (!L || RecordIndex() < 0) return false;
  TuxCustomDataRelationList* Relations = DataController()->Relations();
  for (int I = 0; I < L->Count(); ++I) {
    TuxCustomDataRelation* R = L->Items(I)->DataRelation();
    if (!R || !Relations) continue;
    // Details are asked for by the relation's place in the controller's list, not by the level's
    // own index. Levels without a listed relation are passed over.
    const int RI = Relations->IndexOf(R);
    if (RI >= 0 && DataController()->GetDetailHasChildren(RecordIndex(), RI)) return true;
  }
  return false;
}

// -- group rows --

void TuxGridGroupRow::DoCollapse(bool Recurse) {
  // A recursive call goes through even when this group is already collapsed, because groups below
  // it may still be expanded.
  if (Recurse || GetExpanded()) DataController()->Groups()->ChangeExpanding(Index, false, Recurse);
}

void TuxGridGroupRow::DoExpand(bool Recurse) {
  if (Recurse || !GetExpanded()) DataController()->Groups()->ChangeExpanding(Index, true, Recurse);
}

bool TuxGridGroupRow::GetExpandable() { return !DataController()->Options().Contains(dcoGroupsAlwaysExpanded); }

bool TuxGridGroupRow::GetExpanded() { return RecordInfo.Expanded; }

bool TuxGridGroupRow::GetHasGroupingLevel() { return Level() < DataController()->Groups()->GetGroupedItemCount(); }

TClass TuxGridGroupRow::GetViewInfoCacheItemClass() { return TuxGridTableViewInfoCacheItem::StaticClass(); }
TClass TuxGridGroupRow::GetViewInfoClass() { return TuxGridGroupRowViewInfo::StaticClass(); }

void TuxGridGroupRow::KeyDown(Word& Key, TShiftState Shift) {
  TuxCustomGridTableViewData* D = ViewData();
  // The inherited handler ends its own record work before it returns, and the row is still used
  // after that, so the work is held open here as well.
  D->BeginRecordWork();
  TuxFinally Work([D] { D->EndRecordWork(); });
  TuxCustomGridRow::KeyDown(Key, Shift);
  if (Key == VK_MULTIPLY) Expand(true);
}

TuxGridColumn* TuxGridGroupRow::GroupedItem() {
  TuxGridTableView* V = GridTableView();
  // The row's level is the index of its grouped column: a level 1 row belongs to the second one.
  return V && Level() < V->GroupedColumnCount() ? V->GroupedColumns(Level()) : nullptr;
}

AnsiString TuxGridGroupRow::DisplayCaption() {
  TuxGridColumn* Item = GroupedItem();
  AnsiString Caption = Item ? Item->Caption() : AnsiString();
  int ItemIndex = -1;
  const AnsiString Value = DataController()->GetRowDisplayText(RecordInfo, ItemIndex);
  // With caption City, value Paris and summary Count=3 the result is "City : Paris Count=3".
  // Without a grouped column the caption part is empty but the separator stays.
  AnsiString Result = Format("%s : %s", {Caption, Value});
  if (TuxDataSummary* S = DataController()->Summary()) {
    const AnsiString Summary = S->GetGroupSummaryText(Index);
    if (!Summary.empty()) Result += " " + Summary;
  }
  return Result;
}

// ===========================================================================
// view data

TuxGridTableView* TuxGridViewData::GridTableView() const { return dynamic_cast<TuxGridTableView*>(GridView()); }

// With two grouped columns, levels 0 and 1 are group rows and level 2 is a data row. The level is
// tested first, so a master view still gets group rows for its groups.
TClass TuxGridViewData::GetRecordClass(const TuxRowInfo& RecordInfo) {
  if (RecordInfo.Level < DataController()->Groups()->GetGroupedItemCount()) return TuxGridGroupRow::StaticClass();
  if (GridView()->IsMaster()) return TuxGridMasterDataRow::StaticClass();
  return TuxGridDataRow::StaticClass();
}

void TuxGridViewData::Collapse(bool Recurse) {
  if (!Recurse) {
    TuxCustomGridTableViewData::Collapse(false);
    return;
  }
  // One update spans both steps, collapsing the groups and then the details.
  GridView()->BeginUpdate();
  TuxFinally Done([this] { GridView()->EndUpdate(); });
  DataController()->Groups()->FullCollapse();
  DataController()->CollapseDetails();
}

void TuxGridViewData::Expand(bool Recurse) {
  // The groups are fully expanded even when Recurse is false; the flag only reaches the inherited
  // step.
  DataController()->Groups()->FullExpand();
  TuxCustomGridTableViewData::Expand(Recurse);
}

bool TuxGridViewData::HasNewItemRecord() {
  TuxGridTableView* V = GridTableView();
  return V && V->OptionsView() && V->OptionsView()->NewItemRow();
}
