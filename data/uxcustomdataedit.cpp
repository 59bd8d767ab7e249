// The data controller's editing, posting and deleting, the new item row, the
// sorting and selection interface, and the master and detail links.
#include <algorithm>

#include "data/uxcustomdata.h"
#include "data/uxdataconsts.h"
#include "framework/uxclasses.h"

// ---------------------------------------------------------------------------
// Edit states and operations

int TuxCustomDataController::GetEditState() {
  // Insertion is tested first, so a provider that reports both inserting and editing gives
  // dceInsert alone. The changing and modified flags are added only on top of one of these two;
  // with neither, the result is 0 whatever else the provider reports.
  int state = 0;
  if (FProvider->IsInserting())
    state = dceInsert;
  else if (FProvider->IsEditing())
    state = dceEdit;
  if (state != 0) {
    if (FProvider->IsChanging()) state |= dceChanging;
    if (FProvider->IsModified()) state |= dceModified;
  }
  return state;
}

// Stricter than the provider's own IsEditing: an open state whose editing record index is still
// uxNullEditingRecordIndex does not count here.
bool TuxCustomDataController::IsEditing() {
  return (GetEditState() & (dceInsert | dceEdit)) != 0 && FProvider->EditingRecordIndex() != uxNullEditingRecordIndex;
}

int TuxCustomDataController::GetEditOperations() {
  int ops = 0;
  if (FProvider->CanAppend()) ops |= dceopAppend;
  if (FProvider->CanDelete()) ops |= dceopDelete;
  if (FProvider->CanModify()) ops |= dceopEdit;
  if (FProvider->CanInsert()) ops |= dceopInsert;
  // Showing the editor does not depend on the rights tested above: an inactive provider, or one in
  // sync mode, grants it even when nothing may be appended, changed or deleted.
  if (!FProvider->IsActive() || FProvider->IsSyncMode()) ops |= dceopShowEditor;
  return ops;
}

bool TuxCustomDataController::IsImmediatePost() {
  return FOptions.Contains(dcoImmediatePost) || FProvider->IsUnboundEditing();
}

void TuxCustomDataController::Append() {
  if (FProvider->CanAppend()) FProvider->Append();
}

void TuxCustomDataController::Insert() {
  if (FProvider->CanInsert()) FProvider->Insert();
}

void TuxCustomDataController::Edit() {
  if (FProvider->CanModify()) FProvider->Edit();
}

void TuxCustomDataController::PostEditingData() { FProvider->PostEditingData(); }

// With no edit open the focused data record stands in, so GetEditValue and SetEditValue have a
// record to address before the edit has begun.
int TuxCustomDataController::GetEditingRecordIndex() {
  if (FProvider->IsEditing()) return FProvider->EditingRecordIndex();
  return GetFocusedDataRecordIndex();
}

// The field is asked first, with the item's own editable setting, and the provider only if the
// field agrees. SetEditValue goes through the same gate, so a refused item never reaches the
// provider's store.
bool TuxCustomDataController::CanInitEditing(int ItemIndex) {
  TuxCustomDataField* field = GetItemField(ItemIndex);
  if (!field->CanEditValue(GetItemEditable(ItemIndex))) return false;
  return FProvider->CanInitEditing(ItemIndex);
}

void TuxCustomDataController::GetEditValue(int ItemIndex, int EditValueSource, Variant& Value) {
  TuxCustomDataField* field = GetItemField(ItemIndex);
  // The focused new item row has no record until an insertion starts, so its cells read as Null
  // instead of taking a value from the record index that GetEditingRecordIndex would give.
  if (FNewItemRowEnabled && GetNewItemRowFocused() && !FProvider->IsEditing()) {
    Value = Null();
    return;
  }
  FProvider->GetEditValue(GetEditingRecordIndex(), field, Value, EditValueSource);
}

bool TuxCustomDataController::SetEditValue(int ItemIndex, const Variant& Value, int EditValueSource) {
  if (!CanInitEditing(ItemIndex)) return false;
  const bool stored = FProvider->SetEditValue(GetEditingRecordIndex(), GetItemField(ItemIndex), Value, EditValueSource);
  // Only a stored value is posted at once; a refused one leaves the edit as it was. The result
  // tells whether the value was stored and says nothing of the post.
  if (stored && IsImmediatePost()) Post();
  return stored;
}

void TuxCustomDataController::CopyRecord(int FromRecordIndex, int ToRecordIndex) {
  // A negative target is filled in the data storage even in provider mode, and no record change is
  // reported for it below. Only targets from 0 up go through the provider.
  if (IsProviderMode() && ToRecordIndex >= 0) {
    CopyFieldToProvider(FromRecordIndex, ToRecordIndex);
  } else {
    TuxValueDefRecordReader reader(this, FromRecordIndex);
    FDataStorage->FillRecord(ToRecordIndex, &reader);
  }
  if (ToRecordIndex >= 0) DataChanged(dcRecordChanged, -1, ToRecordIndex);
}

bool TuxCustomDataController::PostIfEditing() {
  if (!FProvider->IsEditing()) return false;
  // A value still being changed is handed to the provider before the post, or the post would go
  // without it. The true returned below means that an edit was open.
  if (FProvider->IsChanging()) FProvider->PostEditingData();
  Post();
  return true;
}

void TuxCustomDataController::Post() {
  // Posting can end in this controller being freed. The link lives outside the object and its Ref
  // goes null then, so the clean-up code can tell whether the members may still be touched.
  TuxObjectLink* link = uxAddObjectLink(this);
  TuxFinally remove([link] { uxRemoveObjectLink(link); });
  FFocusCheckRequested = true;
  {
    // The inner block ends before the link is removed, so Ref can still be read here. The inserted
    // record index is reset when the post throws too, and also when there was no edit to post.
    TuxFinally reset([this, link] {
      if (link->Ref) FProvider->SetInsertedRecordIndex(-1);
    });
    if (FProvider->IsEditing()) FProvider->Post();
  }
}

// The focus kept in range after the cancel may write a master's edit, and the
// master reloaded frees its details' controllers, this one among them.
void TuxCustomDataController::Cancel() {
  // A cancel raised from within a cancel returns at once; the outer call finishes the work and
  // clears the flag, provided the controller still exists.
  if (FInCancel) return;
  FInCancel = true;
  TuxObjectLink* link = uxAddObjectLink(this);
  TuxFinally clear([this, link] {
    if (link->Ref) FInCancel = false;
    uxRemoveObjectLink(link);
  });
  // The row is read before the cancel, which may take an inserted row away. With row 5 focused and
  // 5 rows left afterwards, the focus goes to row 4; with no rows left it goes to -1.
  const int row = GetFocusedRowIndex();
  if (FProvider->IsEditing()) FProvider->Cancel();
  // Ref must be tested first: the other operands read members, which are gone if the cancel freed
  // the controller.
  if (!link->Ref || FDataControllerInfo->InCanFocusedRecordQuery() || row == -1) return;
  ChangeFocusedRowIndex(std::min(row, GetRowCount() - 1));
}

// A RecordIndex of -1 names no single record, so the edit is dropped if its index now lies past
// the end: editing record 7 with 7 records left is reset, editing record 6 is kept. A negative
// editing index is left alone.
void TuxCustomDataController::CheckEditingRecordDeleted(int RecordIndex) {
  if (!FProvider->IsEditing()) return;
  const int editing = FProvider->EditingRecordIndex();
  if (editing < 0) return;
  if (RecordIndex == -1 ? editing >= GetRecordCount() : editing == RecordIndex) FProvider->ResetEditing();
}

// ---------------------------------------------------------------------------
// Deleting

void TuxCustomDataController::DeleteFocused() {
  const int row = GetFocusedRowIndex();
  if (row == -1 || !FProvider->CanDelete()) return;
  // The provider is told of the start and the end of the deletion as a pair; the guard below sends
  // the end even when a delete throws.
  FProvider->BeginDeleting();
  {
    TuxFinally end([this] { FProvider->EndDeleting(); });
    const TuxRowInfo info = GetRowInfo(row);
    // A row whose level is below the number of grouping fields is a group row. With two grouping
    // fields, levels 0 and 1 are groups and level 2 is a record. Deleting a group row deletes the
    // records collected under it.
    if (info.Level < FDataControllerInfo->GroupingFieldCount()) {
      std::vector<int> list;
      FGroups->CollectRowRecords(list, row);
      DeleteRecords(list);
    } else {
      DeleteFocusedRecord();
    }
  }
  // Reached only after EndDeleting has run, since the inner block has closed by then. A delete
  // that throws leaves the selection as it was.
  ClearSelection();
}

void TuxCustomDataController::DeleteFocusedRecord() {
  // The record to focus is held as an index, so it moves down by one when the deleted record is at
  // or before it: target 6 with record 4 deleted becomes 5. Target 0 with record 0 deleted becomes
  // -1, which means no target.
  const int focused = GetFocusedRecordIndex();
  if (FRecordToFocusAfterDelete != -1 && focused != -1 && FRecordToFocusAfterDelete >= focused)
    --FRecordToFocusAfterDelete;
  try {
    FProvider->Delete();
  } catch (...) {
    // The adjusted target assumed a successful delete. After a failure the record focused now is
    // taken instead, and the exception goes on to the caller.
    FRecordToFocusAfterDelete = GetFocusedRecordIndex();
    throw;
  }
}

void TuxCustomDataController::DeleteSelection() {
  if (GetSelectedCount() == 0 || !FProvider->CanDelete()) return;
  // DeleteFocused brackets its own work with BeginDeleting and EndDeleting, so this path leaves
  // before the pair below is opened.
  if (IsSingleSelection()) {
    DeleteFocused();
    return;
  }
  FProvider->BeginDeleting();
  TuxFinally end([this] { FProvider->EndDeleting(); });
  FProvider->DeleteSelection();
}

void TuxCustomDataController::DeleteRecords(std::vector<int>& List) {
  // The caller's list itself is sorted and stripped of duplicates. The count below needs the
  // order, and a record listed twice would be counted twice.
  std::sort(List.begin(), List.end());
  List.erase(std::unique(List.begin(), List.end()), List.end());
  if (FRecordToFocusAfterDelete != -1) {
    // upper_bound counts the deleted indexes at or below the target. With records 2, 5 and 8
    // deleted and target 5, the count is 2 and the target becomes 3. With records 0, 1 and 2
    // deleted and target 2, it falls to -1, no target.
    const int before = static_cast<int>(std::upper_bound(List.begin(), List.end(), FRecordToFocusAfterDelete) - List.begin());
    FRecordToFocusAfterDelete -= before;
    if (FRecordToFocusAfterDelete < 0) FRecordToFocusAfterDelete = -1;
  }
  try {
    FProvider->DeleteRecords(List);
  } catch (...) {
    FRecordToFocusAfterDelete = GetFocusedRecordIndex();
    throw;
  }
}

void TuxCustomDataController::FocusAfterDelete() {
  // A recorded target past the last record leaves the focus where it is. With no target, the last
  // row is focused, but only when nothing has the focus, rows exist and no lock is held.
  if (FRecordToFocusAfterDelete != -1) {
    if (FRecordToFocusAfterDelete < GetRecordCount()) ChangeFocusedRecordIndex(FRecordToFocusAfterDelete);
  } else if (FDataControllerInfo->LockCount() == 0 && GetFocusedRecordIndex() == -1 && GetRowCount() > 0) {
    ChangeFocusedRecordIndex(GetRowInfo(GetRowCount() - 1).RecordIndex);
  }
}

// ---------------------------------------------------------------------------
// The new item row

bool TuxCustomDataController::GetNewItemRowFocused() {
  // The flag alone is not enough: a focused data row, whose index is not -1, means the new item
  // row does not have the focus whatever the flag says.
  return FNewItemRowEnabled && FNewItemRowFocused && GetFocusedRowIndex() == -1;
}

int TuxCustomDataController::GetNewItemRecordIndex() {
  // The internal record is made on first request and its index kept from then on; 0 stands for not
  // made yet.
  if (FNewItemRecordIndex == 0) FNewItemRecordIndex = FDataStorage->NewInternalRecord();
  return FNewItemRecordIndex;
}

void TuxCustomDataController::SetNewItemRowEnabled(bool Value) {
  if (FNewItemRowEnabled == Value) return;
  // Switching the row on or off cancels an open edit instead of posting it, and does so before the
  // flag changes, so the cancel still sees the old layout.
  Cancel();
  ClearSelection();
  FNewItemRowEnabled = Value;
  if (!Value) FNewItemRowFocused = false;
  Change(dccData);
}

void TuxCustomDataController::SetNewItemRowFocused(bool Value) {
  if (FNewItemRowFocused == Value) return;
  {
    TuxInfoUpdateLock lock(this);
    if (Value) {
      // The data rows have to give up the focus first, because GetNewItemRowFocused holds only
      // while the focused row index is -1.
      FDataControllerInfo->ChangeFocusedRow(-1, true);
    } else if (!IsDestroying()) {
      // Leaving the row posts what was typed there. The flag is written only at the end of the
      // block, so the new item row still counts as focused during this post.
      PostIfEditing();
    }
    FDataControllerInfo->FocusedRecordChanged(true);
    FDataControllerInfo->AddChanges(dcicFocusedRow);
    FDataControllerInfo->SetNewItemRowFocusingChanged(true);
    FNewItemRowFocused = Value;
  }
  // Insertion starts only after the update lock has gone. The focus is asked for again instead of
  // relying on Value, and an insertion already running is not started twice.
  if (FOptions.Contains(dcoInsertOnNewItemRowFocusing) && GetNewItemRowFocused() && !FProvider->IsInserting())
    Insert();
}

// ---------------------------------------------------------------------------
// Sorting

void TuxCustomDataController::ChangeSorting(int ItemIndex, TuxDataSortOrder SortOrder) {
  TuxCustomDataField* field = GetItemField(ItemIndex);
  // An order the item already has is not set again, which also spares an open edit from being
  // posted. A grouped field may take its order from the grouping list, so it needs no entry of its
  // own in the sorting list.
  if (GetItemSortOrder(ItemIndex) == SortOrder && (SortOrder == soNone || GetItemSortingIndex(ItemIndex) != -1 ||
                                                   FGroups->GetGroupIndexOfField(field) != -1))
    return;
  TuxInfoUpdateLock lock(this);
  // The open edit is posted before the order changes, while the rows still stand as they did when
  // it was begun.
  PostIfEditing();
  FSortingChanged = true;
  FDataControllerInfo->ChangeSorting(field, SortOrder);
}

void TuxCustomDataController::ChangeItemSortingIndex(int ItemIndex, int SortingIndex) {
  TuxCustomDataField* field = GetItemField(ItemIndex);
  if (GetItemSortingIndex(ItemIndex) == SortingIndex) return;
  TuxInfoUpdateLock lock(this);
  TuxCustomDataControllerInfo* info = FDataControllerInfo;
  const bool grouped = FGroups->GetGroupIndexOfField(field) != -1;
  // Taking a grouped, ascending field out of the sorting is handed to ChangeSorting with soNone,
  // which does its own posting and flagging; hence the return before those steps.
  if (grouped && GetItemSortOrder(ItemIndex) == soAscending && SortingIndex == -1) {
    ChangeSorting(ItemIndex, soNone);
    return;
  }
  PostIfEditing();
  FSortingChanged = true;
  // Only a field in the sorting list can be given a place there, so a missing one is added first,
  // keeping its grouping order if it has one: a field grouped descending enters descending, others
  // ascending. A request of -1 for a missing field has already returned above.
  if (GetItemSortingIndex(ItemIndex) == -1) {
    TuxDataSortOrder order = info->GroupingFieldList()->SortOrderOf(field);
    if (order == soNone) order = soAscending;
    info->SortingFieldList()->AddField(field, order);
  }
  info->ChangeSortingIndex(field, SortingIndex);
}

void TuxCustomDataController::ClearSorting(bool KeepGroupedItems) {
  TuxInfoUpdateLock lock(this);
  TuxCustomDataControllerInfo* info = FDataControllerInfo;
  const int before = info->SortingFieldList()->EntryCount();
  int after = 0;
  if (KeepGroupedItems) {
    // Counts the sorted fields that are also grouped and so will stay. Sorted by A, B and C with
    // only B grouped, 1 of 3 stays, the counts differ, and an open edit is posted before the
    // clearing.
    for (int i = 0; i < before; ++i)
      after += info->GroupingFieldList()->IndexOfField(info->SortingFieldList()->Entries(i).Field) >= 0;
  } else {
    after = info->GroupingFieldCount();
  }
  if (after != before) {
    PostIfEditing();
    FSortingChanged = true;
  }
  info->ClearSorting(KeepGroupedItems);
}

TuxDataSortOrder TuxCustomDataController::GetItemSortOrder(int ItemIndex) const {
  TuxCustomDataField* field = GetItemField(ItemIndex);
  // The sorting list has precedence; the grouping list is asked only when the field has no order
  // there. A grouped item can thus report an order while its sorting index is -1.
  TuxDataSortOrder order = FDataControllerInfo->SortingFieldList()->SortOrderOf(field);
  if (order == soNone) order = FDataControllerInfo->GroupingFieldList()->SortOrderOf(field);
  return order;
}

int TuxCustomDataController::GetItemSortingIndex(int ItemIndex) const {
  return FDataControllerInfo->SortingFieldList()->IndexOfField(GetItemField(ItemIndex));
}

int TuxCustomDataController::GetSortingItemCount() const { return FDataControllerInfo->SortingFieldList()->EntryCount(); }

int TuxCustomDataController::GetSortingItemIndex(int Index) const {
  return GetItemIndex(FDataControllerInfo->SortingFieldList()->Entries(Index).Field);
}

void TuxCustomDataController::SetSortingBySummaryItem(int ItemIndex) {
  // An item index of -1 means no summary sorting and is kept as a null field;
  // GetSortingBySummaryItemIndex turns it back into -1.
  TuxCustomDataField* field = ItemIndex == -1 ? nullptr : GetItemField(ItemIndex);
  if (field == FSummarySortField) return;
  TuxInfoUpdateLock lock(this);
  FSummarySortField = field;
  FSummarySortChanged = true;
  // The groups are ordered by this field's summary, so grouping, sorting and summaries are marked
  // together.
  FDataControllerInfo->AddChanges(dcicGrouping | dcicSorting | dcicSummary);
  FChanges |= dccGrouping;
}

int TuxCustomDataController::GetSortingBySummaryItemIndex() const {
  return FSummarySortField ? GetItemIndex(FSummarySortField) : -1;
}

TuxDataSortOrder TuxCustomDataController::GetSortingBySummaryOrder() const {
  const int item = GetSortingBySummaryItemIndex();
  return item == -1 ? soNone : GetItemSortOrder(item);
}

// ---------------------------------------------------------------------------
// Selection

int TuxCustomDataController::GetSelectedCount() {
  // Without multiselect there is no stored list: the selection is the focused row, or nothing when
  // FFocusedSelected is off. The count is then 0 or 1, and GetSelectedRowIndex and IsRowSelected
  // follow the same rule.
  if (FMultiSelect) return FDataControllerInfo->GetSelectedCount();
  return GetFocusedRowIndex() != -1 && FFocusedSelected ? 1 : 0;
}

int TuxCustomDataController::GetSelectedRowIndex(int Index) {
  if (FMultiSelect) return FDataControllerInfo->GetSelectedRowIndex(Index);
  return Index == 0 && GetSelectedCount() == 1 ? GetFocusedRowIndex() : -1;
}

bool TuxCustomDataController::IsRowSelected(int RowIndex) {
  if (FMultiSelect) return FDataControllerInfo->IsRowSelected(RowIndex);
  return RowIndex != -1 && RowIndex == GetFocusedRowIndex() && FFocusedSelected;
}

void TuxCustomDataController::ChangeRowSelection(int RowIndex, bool Select) {
  if (!FMultiSelect) return;
  FDataControllerInfo->ChangeRowSelection(RowIndex, Select);
  CheckChanges();
}

void TuxCustomDataController::ClearSelection() {
  FDataControllerInfo->ClearSelection();
  CheckChanges();
}

void TuxCustomDataController::SelectRows(int FromRowIndex, int ToRowIndex) {
  if (!FMultiSelect) return;
  // The ends may come in either order, as they do when SelectFromAnchor is given a row above the
  // anchor: from 7 to 3 selects rows 3 to 7, both included.
  if (FromRowIndex > ToRowIndex) std::swap(FromRowIndex, ToRowIndex);
  // ChangeRowSelection checks for changes after each row, so the lock is held over the whole loop.
  TuxInfoUpdateLock lock(this);
  for (int row = FromRowIndex; row <= ToRowIndex; ++row) ChangeRowSelection(row, true);
}

void TuxCustomDataController::SelectAll() {
  if (GetRowCount() > 0) SelectRows(0, GetRowCount() - 1);
}

void TuxCustomDataController::SelectFromAnchor(int RowIndex, bool KeepSelection) {
  // The anchor is read before ClearSelection, so the range does not depend on what clearing does
  // to it. With no anchor nothing happens, and the old selection stays even when KeepSelection is
  // false.
  const int anchor = GetSelectionAnchorRowIndex();
  if (anchor == -1) return;
  TuxInfoUpdateLock lock(this);
  if (!KeepSelection) ClearSelection();
  SelectRows(anchor, RowIndex);
}

void TuxCustomDataController::SetSelectionAnchor(int RowIndex) {
  CheckRowIndex(RowIndex);
  FDataControllerInfo->Selection()->SetAnchorRowIndex(RowIndex);
}

int TuxCustomDataController::GetSelectionAnchorRowIndex() { return FDataControllerInfo->Selection()->AnchorRowIndex(); }

bool TuxCustomDataController::IsSelectionAnchorExist() { return GetSelectionAnchorRowIndex() != -1; }

void TuxCustomDataController::ClearSelectionAnchor() { FDataControllerInfo->ClearSelectionAnchor(); }

void TuxCustomDataController::SyncSelected() {
  if (!FMultiSelect) return;
  TuxInfoUpdateLock lock(this);
  ClearSelection();
  if (GetFocusedRowIndex() != -1) ChangeRowSelection(GetFocusedRowIndex(), true);
}

void TuxCustomDataController::SetMultiSelect(bool Value) {
  if (FMultiSelect == Value) return;
  FMultiSelect = Value;
  // Set on each switch of mode, so a return to single selection starts with the focused row
  // counted as selected.
  FFocusedSelected = true;
  {
    TuxInfoUpdateLock lock(this);
    if (!Value) {
      FDataControllerInfo->ClearSelection();
    } else if (GetFocusedRowIndex() != -1) {
      // The row that was selected by having the focus becomes the first entry of the multiple
      // selection; in the other direction the stored selection is emptied.
      ChangeRowSelection(GetFocusedRowIndex(), true);
    }
  }
  // The two modes can yield different selected rows, so summaries restricted to selected records
  // are marked as changed.
  const TuxSummaryOptions options = FSummary->Options();
  if (options.Contains(soSelectedRecords) || options.Contains(soMultipleSelectedRecords)) FSummary->Changed(false);
}

void TuxCustomDataController::SetFocusedSelected(bool Value) {
  if (FMultiSelect || FFocusedSelected == Value) return;
  FFocusedSelected = Value;
  const int row = GetFocusedRowIndex();
  if (row != -1) {
    // One row changes its state whether it is being selected or deselected, so the count recorded
    // is 1 in both cases, not the number of rows now selected.
    FLastSelectedCount = 1;
    FLastSelectedRow = row;
    Change(dccSelection);
  }
}

void TuxCustomDataController::GetRecordId(int RowIndex, Variant& Id) {
  GetRecordIdValue(GetRowInfo(RowIndex).RecordIndex, Id);
}

// ---------------------------------------------------------------------------
// Master and detail

int TuxCustomDataController::GetDetailMode() const {
  // The modes are 0 for a controller on its own, 1 for a pattern and 2 for a real detail of one
  // master record. A relation with record index -1 gives 1, with record index 3 it gives 2;
  // FIsPattern counts only when there is no relation.
  if (FMasterRelation) return FMasterRecordIndex == -1 ? 1 : 2;
  return FIsPattern ? 1 : 0;
}

bool TuxCustomDataController::IsPattern() const { return GetDetailMode() == 1; }

TuxCustomDataController* TuxCustomDataController::GetMasterDataController() const {
  return FMasterRelation ? FMasterRelation->GetMasterDataController() : nullptr;
}

TuxCustomDataController* TuxCustomDataController::GetTopMasterDataController() {
  TuxCustomDataController* c = this;
  // The guard ends the climb after 1000 steps, so masters linked in a ring cannot hang it.
  for (int guard = 0; c->GetMasterDataController() && guard < 1000; ++guard) c = c->GetMasterDataController();
  return c;
}

namespace {

// Searches depth first for the relation that carries Item: this controller's own relations, then
// those of each relation's detail controller in turn. The depth limit of 64 ends the search when
// patterns refer back to each other.
TuxCustomDataRelation* FindPatternRelation(TuxCustomDataController* Controller, TObject* Item, int Depth) {
  if (!Controller || Depth > 64) return nullptr;
  TuxCustomDataRelationList* relations = Controller->Relations();
  if (!relations) return nullptr;
  if (TuxCustomDataRelation* r = relations->RelationByItem(Item)) return r;
  for (int i = 0; i < relations->GetCount(); ++i) {
    TuxCustomDataController* pattern = relations->RelationItems(i)->DetailDataController();
    if (pattern && pattern != Controller)
      if (TuxCustomDataRelation* r = FindPatternRelation(pattern, Item, Depth + 1)) return r;
  }
  return nullptr;
}

}  // namespace

TuxCustomDataController* TuxCustomDataController::GetPatternDataController() {
  // A controller with no master relation is its own pattern. Otherwise the relation is looked up
  // by its item from the top master down, and the result may be null, which callers have to test
  // for.
  if (!FMasterRelation) return this;
  TuxCustomDataRelation* relation = FindPatternRelation(GetTopMasterDataController(), FMasterRelation->Item(), 0);
  return relation ? relation->DetailDataController() : nullptr;
}

void TuxCustomDataController::SetMasterRelation(TuxCustomDataRelation* Relation, int MasterRecordIndex) {
  // Nothing to undo and nothing to set, so the structure is not rebuilt.
  if (!FMasterRelation && !Relation && FMasterRecordIndex == -1 && MasterRecordIndex == -1) return;
  TuxInfoUpdateLock lock(this);
  if (FMasterRelation) {
    // Undoes the old tie first. A pattern takes itself off the relation, but only if the relation
    // still points to it; in the other cases the data source taken for the detail is released.
    if (FMasterRecordIndex == -1 && MasterRecordIndex == -1) {
      if (FMasterRelation->FDetailDataController == this) FMasterRelation->FDetailDataController = nullptr;
    } else {
      FProvider->SetCustomDataSource(nullptr);
    }
    if (TuxCustomDataController* master = FMasterRelation->GetMasterDataController())
      if (master->FCreatingDetailController == this) master->FCreatingDetailController = nullptr;
    if (FRelations && !FRelations->IsLocked()) FRelations->NotifyChanged(nullptr);
  }
  // Both fields must be set before GetPatternDataController is called below, since it searches by
  // the new relation. Without a relation the record index is forced to -1, whatever was passed.
  FMasterRelation = Relation;
  FMasterRecordIndex = Relation ? MasterRecordIndex : -1;
  if (Relation) {
    // A pattern registers itself with the relation. A real detail borrows the data source of its
    // pattern and is announced to its master as the detail being made, so that ForEachDetailAt can
    // find it before it is linked to a detail object.
    if (MasterRecordIndex == -1) {
      Relation->FDetailDataController = this;
      Relation->NotifyChanged();
    } else {
      TuxCustomDataController* pattern = GetPatternDataController();
      if (pattern && pattern != this) FProvider->SetCustomDataSource(pattern->Provider()->CustomDataSource());
      if (TuxCustomDataController* master = Relation->GetMasterDataController())
        master->FCreatingDetailController = this;
    }
  }
  UpdateStructure(2);
}

void TuxCustomDataController::SetPatternMasterRelation(TuxCustomDataRelation* Relation, bool AIsPattern) {
  TuxUpdateLock lock(this);
  // The relation comes first: once it is set the mode no longer depends on FIsPattern, so
  // SetIsPattern sees no change of mode and does not restructure a second time.
  SetMasterRelation(Relation, -1);
  SetIsPattern(AIsPattern);
}

void TuxCustomDataController::SetIsPattern(bool Value) {
  const int mode = GetDetailMode();
  FPatternRequested = Value;
  FIsPattern = Value;
  if (GetDetailMode() != mode && !IsDestroying()) RestructData();
}

void TuxCustomDataController::AfterLocate() {
  // Only a real detail has a master record that the focus could follow, so a pattern or a
  // controller on its own asks for no such change.
  if (GetDetailMode() == 2) Change(dccSyncMasterFocus);
  NotifyAfterLocate();
}

void TuxCustomDataController::ReloadData(TuxCustomDataRelation* Relation) {
  if (IsPattern()) {
    // The call on a pattern reaches the details made from it: the top master drops those of this
    // item at each level, and they are made again when next asked for.
    if (FMasterRelation) GetTopMasterDataController()->ReloadDetails(FMasterRelation->Item());
  } else {
    Change(dccData);
  }
}

TObject* TuxCustomDataController::GetDetailDataController(int RecordIndex, int RelationIndex) {
  TuxCustomDataRelationList* relations = GetRelations();
  TuxDetailObject* detail = relations->GetDetailObject(RecordIndex);
  if (!detail) return nullptr;
  TObject* link = detail->LinkObject(RelationIndex);
  // An existing link is returned as it is. While a detail is being made or records are being
  // released, the caller gets null instead of a second detail built inside the first call.
  if (link || FInCreateDetail || FReleasingRecords) return link;
  TuxCustomDataRelation* relation = relations->RelationItems(RelationIndex);
  if (!relation) return nullptr;
  TuxCustomDataController* pattern = GetPatternDataController();
  FInCreateDetail = true;
  // The pattern is flagged along with this controller, so it makes no details of its own
  // meanwhile. Both flags are cleared when the creation throws as well.
  if (pattern && pattern != this) pattern->FInCreateDetail = true;
  {
    TuxFinally clear([this, pattern] {
      FInCreateDetail = false;
      if (pattern && pattern != this) pattern->FInCreateDetail = false;
      FCreatingDetailController = nullptr;
    });
    try {
      link = CreateDetailDataController(relation, RecordIndex);
    } catch (...) {
      // A detail that cannot be made is not asked for again by every paint
      // and key: the record is shown collapsed, the error once.
      if (RecordIndex < GetRecordCount() && relations->FindDetailObject(RecordIndex) == detail) detail->Expanded = false;
      throw;
    }
  }
  if (link) {
    // Making the detail can change the records of this controller. If the record is gone or has
    // another detail object by now, the new link has no owner and is freed here.
    if (RecordIndex >= GetRecordCount() || relations->FindDetailObject(RecordIndex) != detail) {
      link->Free();
      link = nullptr;
    } else {
      detail->SetLinkObject(RelationIndex, link);
      TuxCustomDataController* dc = GetDetailDataControllerByLinkObject(link);
      // A detail is listed by one master at a time, so it leaves the old master's list before it
      // enters this one. LinkedDetails relies on this list to avoid walking the records.
      if (dc && dc->FLinkedMaster != this) {
        if (dc->FLinkedMaster) {
          std::vector<TuxCustomDataController*>& list = dc->FLinkedMaster->FLinkedDetails;
          list.erase(std::remove(list.begin(), list.end(), dc), list.end());
        }
        FLinkedDetails.push_back(dc);
        dc->FLinkedMaster = this;
      }
    }
  }
  // Asked once more when the record's detail was replaced meanwhile; a record
  // that is gone gets none.
  if (!link && !FInCreateDetailSecondTry && RecordIndex >= 0 && RecordIndex < GetRecordCount()) {
    // The flag keeps the recursion to one extra attempt; if that one also yields nothing, null is
    // returned.
    FInCreateDetailSecondTry = true;
    TuxFinally clear([this] { FInCreateDetailSecondTry = false; });
    link = GetDetailDataController(RecordIndex, RelationIndex);
  }
  return link;
}

TuxCustomDataController* TuxCustomDataController::GetDetailController(int RecordIndex, int RelationIndex) {
  TObject* link = GetDetailDataController(RecordIndex, RelationIndex);
  return link ? GetDetailDataControllerByLinkObject(link) : nullptr;
}

std::vector<TuxCustomDataController::TuxLinkedDetail> TuxCustomDataController::LinkedDetails() {
  std::vector<TuxLinkedDetail> list;
  if (!FRelations) return list;
  // The short way goes through the list kept by GetDetailDataController, checking each entry
  // against the detail objects. A single entry that no longer fits discards the result, and the
  // records are walked instead.
  bool known = true;
  for (TuxCustomDataController* dc : FLinkedDetails) {
    TuxCustomDataRelation* relation = dc->GetMasterRelation();
    const TuxLinkedDetail d{dc, dc->GetMasterRecordIndex(), relation ? relation->GetIndex() : -1};
    if (!IsDetailLinked(d)) {
      known = false;
      break;
    }
    list.push_back(d);
  }
  if (known) {
    // Sorted by record and then by relation, the order in which the walk below finds them: (2,0),
    // (0,1), (0,0) becomes (0,0), (0,1), (2,0).
    std::sort(list.begin(), list.end(), [](const TuxLinkedDetail& a, const TuxLinkedDetail& b) {
      return a.RecordIndex != b.RecordIndex ? a.RecordIndex < b.RecordIndex : a.RelationIndex < b.RelationIndex;
    });
    return list;
  }
  list.clear();
  // NextDetailRecord jumps to the next record that has a detail object, and a negative result ends
  // the loop. The increment moves past the record just handled.
  for (int r = 0; (r = FRelations->NextDetailRecord(r, GetRecordCount())) >= 0; ++r) {
    TuxDetailObject* detail = FRelations->FindDetailObject(r);
    if (!detail) continue;
    for (int i = 0; i < detail->InfoCount(); ++i)
      if (TuxCustomDataController* dc = GetDetailDataControllerByLinkObject(detail->LinkObject(i)))
        list.push_back({dc, r, i});
  }
  return list;
}

bool TuxCustomDataController::IsDetailLinked(const TuxLinkedDetail& Detail) {
  if (!FRelations || Detail.RecordIndex < 0 || Detail.RecordIndex >= GetRecordCount()) return false;
  TuxDetailObject* detail = FRelations->FindDetailObject(Detail.RecordIndex);
  TObject* link = detail ? detail->LinkObject(Detail.RelationIndex) : nullptr;
  return link && GetDetailDataControllerByLinkObject(link) == Detail.Controller;
}

bool TuxCustomDataController::IsDetailDataControllerExist(int RecordIndex, int RelationIndex) {
  if (!FRelations) return false;
  TuxDetailObject* detail = FRelations->FindDetailObject(RecordIndex);
  return detail && detail->LinkObject(RelationIndex);
}

bool TuxCustomDataController::CanAskProviderForDetails() { return IsProviderMode() || FProvider->IsActive(); }

bool TuxCustomDataController::GetDetailHasChildren(int RecordIndex, int RelationIndex) {
  // A detail that already exists answers from its own record count, so the flag kept below is not
  // used for it.
  if (IsDetailDataControllerExist(RecordIndex, RelationIndex)) {
    TuxCustomDataController* detail =
        GetDetailDataControllerByLinkObject(FRelations->FindDetailObject(RecordIndex)->LinkObject(RelationIndex));
    return detail && detail->GetRecordCount() > 0;
  }
  if (!CanAskProviderForDetails()) return false;
  TuxDetailObject* detail = GetRelations()->GetDetailObject(RecordIndex);
  // With no detail object there is nowhere to keep an answer, so children are assumed and the
  // provider is not asked.
  if (!detail) return true;
  TuxDetailInfoObject* info = detail->InfoObject(RelationIndex);
  if (!info) {
    info = new TuxDetailInfoObject;
    detail->SetInfoObject(RelationIndex, info);
  }
  // The provider is asked once per record and relation and the answer kept, until
  // ResetDetailHasChildren clears the flags.
  if (!info->HasChildrenAssigned) {
    info->HasChildren = FProvider->GetDetailHasChildren(RecordIndex, RelationIndex);
    info->HasChildrenAssigned = true;
  }
  return info->HasChildren;
}

void TuxCustomDataController::ResetDetailHasChildren() {
  if (!FRelations) return;
  // The reset runs for each record that has a detail object, as |= does not stop at the first
  // true. The layout is marked only if at least one flag was really cleared.
  bool any = false;
  for (int r = 0; (r = FRelations->NextDetailRecord(r, GetRecordCount())) >= 0; ++r)
    if (TuxDetailObject* detail = FRelations->FindDetailObject(r)) any |= detail->ResetHasChildrenFlags();
  if (any) Change(dccLayout);
}

void TuxCustomDataController::ResetDetailHasChildrenOfMaster() {
  if (TuxCustomDataController* master = GetMasterDataController()) master->ResetDetailHasChildren();
}

void TuxCustomDataController::NotifyMasterDetailsChanged() {
  // While this detail has an insertion or an edit open, the master's flags stay as they are.
  if (IsDetailMode() && !FProvider->IsInserting() && !FProvider->IsEditing() && CanAskProviderForDetails())
    ResetDetailHasChildrenOfMaster();
}

bool TuxCustomDataController::GetDetailExpanded(int RecordIndex) {
  CheckRecordRange(RecordIndex);
  TuxDetailObject* detail = FRelations ? FRelations->FindDetailObject(RecordIndex) : nullptr;
  return detail && detail->Expanded;
}

int TuxCustomDataController::GetDetailActiveRelationIndex(int RecordIndex) {
  if (!FRelations) return -1;
  TuxDetailObject* detail = FRelations->GetDetailObject(RecordIndex);
  return detail ? detail->ActiveRelationIndex : -1;
}

void TuxCustomDataController::ChangeDetailActiveRelationIndex(int RecordIndex, int RelationIndex) {
  TuxDetailObject* detail = GetRelations()->GetDetailObject(RecordIndex);
  if (!detail || detail->ActiveRelationIndex == RelationIndex) return;
  CheckBrowseMode();
  detail->ActiveRelationIndex = RelationIndex;
  Change(dccDetail);
}

bool TuxCustomDataController::DoDetailExpandingQuery(int RecordIndex, bool Expanded) {
  // Starts as true, so expanding and collapsing are allowed unless a handler refuses.
  bool allow = true;
  if (Expanded)
    DoDetailExpanding(RecordIndex, allow);
  else
    DoDetailCollapsing(RecordIndex, allow);
  return allow;
}

bool TuxCustomDataController::ChangeDetailExpanding(int RecordIndex, bool Expanded) {
  if (RecordIndex < 0 || RecordIndex >= GetRecordCount()) return false;
  if (GetDetailExpanded(RecordIndex) == Expanded) return false;
  FDetailExpanding = true;
  TuxFinally clear([this] { FDetailExpanding = false; });
  CheckBrowseMode();
  // The range is tested again because CheckBrowseMode may have changed the number of records since
  // the first test.
  if (RecordIndex >= GetRecordCount()) return false;
  TuxDetailObject* detail = GetRelations()->GetDetailObject(RecordIndex);
  if (!detail) return false;
  if (!DoDetailExpandingQuery(RecordIndex, Expanded)) return false;
  detail->Expanded = Expanded;
  TuxCustomDataController* master = GetMasterDataController();
  // A detail whose master has its info locked reports no change of its own here; the expanded
  // state is stored and the events below are still raised.
  if (!(IsDetailMode() && master && master->GetInfoLockCount() > 0)) {
    // The view told which record alone changed need not lay out again
    // what it shows when the record is off its page.
    const bool alone = (FChanges & (dccLayout | dccDetail | dccSummary)) == 0;
    // The pending changes had to be read before this call adds dccDetail to them, or the change
    // would never count as the only one. The record index is set before CheckChanges so that it is
    // in place when the change is handled.
    AddChanges(dccDetail);
    if (alone) FExpandingChangeRecordIndex = RecordIndex;
    CheckChanges();
  }
  if (Expanded)
    DoDetailExpanded(RecordIndex);
  else
    DoDetailCollapsed(RecordIndex);
  return true;
}

void TuxCustomDataController::DoDetailExpanding(int RecordIndex, bool& AAllow) {
  if (OnDetailExpanding) OnDetailExpanding(this, RecordIndex, AAllow);
}

void TuxCustomDataController::DoDetailExpanded(int RecordIndex) {
  if (OnDetailExpanded) OnDetailExpanded(this, RecordIndex);
}

void TuxCustomDataController::DoDetailCollapsing(int RecordIndex, bool& AAllow) {
  if (OnDetailCollapsing) OnDetailCollapsing(this, RecordIndex, AAllow);
}

void TuxCustomDataController::DoDetailCollapsed(int RecordIndex) {
  if (OnDetailCollapsed) OnDetailCollapsed(this, RecordIndex);
}

void TuxCustomDataController::DropDetails(int RecordIndex, int RelationIndex) {
  // Nothing linked means nothing to report, so no change is raised. DropAllDetails and
  // CollapseDetails pass -1 as the relation to drop the details of every relation of the record.
  if (!FRelations || !FRelations->HasDetailLink(RecordIndex, RelationIndex)) return;
  FRelations->ClearDetailLinks(RecordIndex, RelationIndex);
  Change(dccDetail);
}

void TuxCustomDataController::DropAllDetails() {
  if (!FRelations) return;
  TuxInfoUpdateLock lock(this);
  for (int r = 0; r < GetRecordCount(); ++r) DropDetails(r, -1);
}

void TuxCustomDataController::CollapseDetails() {
  CheckBrowseMode();
  if (!FRelations) return;
  TuxInfoUpdateLock lock(this);
  // only a record with a detail object has details to drop or collapse
  for (int r = 0; (r = FRelations->NextDetailRecord(r, GetRecordCount())) >= 0; ++r) {
    DropDetails(r, -1);
    // The detail object is looked up again after the drop instead of being kept from before it.
    if (TuxDetailObject* detail = FRelations->FindDetailObject(r)) detail->Expanded = false;
  }
  Change(dccDetail);
}

void TuxCustomDataController::ReloadDetails(TObject* AItem) {
  if (!FRelations) return;
  // If the item belongs to a relation of this controller, the details of that relation are dropped
  // first. The second loop then carries the request down into the details that remain, where the
  // item may belong to a deeper level.
  if (TuxCustomDataRelation* relation = FRelations->RelationByItem(AItem)) {
    const int index = relation->GetIndex();
    for (int r = 0; r < GetRecordCount(); ++r) DropDetails(r, index);
  }
  for (int r = 0; r < GetRecordCount(); ++r) {
    TuxDetailObject* detail = FRelations->FindDetailObject(r);
    if (!detail) continue;
    for (int i = 0; i < detail->InfoCount(); ++i)
      if (TObject* link = detail->LinkObject(i))
        if (TuxCustomDataController* dc = GetDetailDataControllerByLinkObject(link))
          if (dc != this) dc->ReloadDetails(AItem);
  }
}

void TuxCustomDataController::ForEachDetailAt(TuxCustomDataController* Controller, const std::vector<int>& Chain,
                                              std::size_t Depth, const TEvent<void(TuxCustomDataController*)>& Proc) {
  // Each depth uses its own relation index. With chain {0, 2}, the details of relation 0 are
  // visited for each record of the top master, and Proc is called on the details of relation 2
  // inside them.
  const int relation = Chain[Depth];
  for (int r = 0; r < Controller->GetRecordCount(); ++r) {
    TuxCustomDataController* detail = nullptr;
    if (Controller->IsDetailDataControllerExist(r, relation)) {
      detail = Controller->GetDetailDataControllerByLinkObject(
          Controller->Relations()->FindDetailObject(r)->LinkObject(relation));
    } else if (Controller->FCreatingDetailController &&
               Controller->FCreatingDetailController->GetMasterRecordIndex() == r) {
      // A detail still being made has no link in the detail object yet, so it is found through its
      // master and matched by record index.
      detail = Controller->FCreatingDetailController;
    }
    if (!detail) continue;
    if (Depth + 1 == Chain.size())
      Proc(detail);
    else
      ForEachDetailAt(detail, Chain, Depth + 1, Proc);
  }
}

void TuxCustomDataController::ForEachDetailController(TuxCustomDataRelation* Relation,
                                                      TEvent<void(TuxCustomDataController*)> Proc) {
  if (!Relation || !Proc) return;
  // The chain of relation indexes from the top master down to Relation.
  std::vector<int> chain;
  TuxCustomDataRelation* r = Relation;
  for (int guard = 0; r && guard < 64; ++guard) {
    // The walk goes upwards, so each index is put in front of those already found: relation 2
    // inside a pattern that is relation 0 of the top master gives {2} and then {0, 2}. At most 64
    // levels are climbed.
    chain.insert(chain.begin(), r->GetIndex());
    TuxCustomDataController* owner = r->GetMasterDataController();
    r = owner ? owner->GetMasterRelation() : nullptr;
  }
  ForEachDetailAt(GetTopMasterDataController(), chain, 0, Proc);
}

void TuxCustomDataController::ClearDetailMasterRelations(TuxCustomDataRelation* Relation) {
  if (!FRelations || !Relation) return;
  const int index = Relation->GetIndex();
  for (int r = 0; r < GetRecordCount(); ++r) {
    TuxDetailObject* detail = FRelations->FindDetailObject(r);
    if (!detail) continue;
    // The detail controllers lose their relation and record index, but the detail objects keep
    // their links to them.
    if (TObject* link = detail->LinkObject(index))
      if (TuxCustomDataController* dc = GetDetailDataControllerByLinkObject(link)) dc->SetMasterRelation(nullptr, -1);
  }
}

void TuxCustomDataController::SyncDetailsFocus(int RecordIndex) {
  if (!FRelations) return;
  TuxDetailObject* detail = FRelations->FindDetailObject(RecordIndex);
  if (!detail) return;
  for (int i = 0; i < FRelations->GetCount(); ++i) {
    if (i != detail->ActiveRelationIndex) continue;
    TObject* link = detail->LinkObject(i);
    TuxCustomDataController* dc = link ? GetDetailDataControllerByLinkObject(link) : nullptr;
    // The first row is focused only when the detail has no focus at all; a focused new item row
    // also has row index -1 and must not lose the focus here.
    if (dc && dc->GetFocusedRowIndex() == -1 && !dc->GetNewItemRowFocused() && dc->GetRowCount() > 0)
      dc->ChangeFocusedRowIndex(0);
  }
}

bool TuxCustomDataController::BrowseDetails() {
  if (!FRelations) return true;
  for (int r = 0; r < GetRecordCount(); ++r) {
    TuxDetailObject* detail = FRelations->FindDetailObject(r);
    if (!detail) continue;
    for (int i = 0; i < detail->InfoCount(); ++i)
      if (TObject* link = detail->LinkObject(i))
        if (TuxCustomDataController* dc = GetDetailDataControllerByLinkObject(link)) dc->CheckBrowseMode();
  }
  return true;
}

void TuxCustomDataController::InsertDetailIndexes(int RecordIndex) {
  if (!FRelations) return;
  // Expects the new record to be in place already. After an insertion at 3, the old record 3
  // stands at 4 and its details still say 3, so they are raised to 4; the new record itself is
  // skipped. The field is changed directly, which avoids the rebuild done by SetMasterRelation.
  for (int r = RecordIndex + 1; r < GetRecordCount(); ++r) {
    TuxDetailObject* detail = FRelations->FindDetailObject(r);
    if (!detail) continue;
    for (int i = 0; i < detail->InfoCount(); ++i)
      if (TObject* link = detail->LinkObject(i))
        if (TuxCustomDataController* dc = GetDetailDataControllerByLinkObject(link)) ++dc->FMasterRecordIndex;
  }
}

void TuxCustomDataController::DeleteDetailIndexes(int RecordIndex) {
  // Comes before the test for relations, since an edit on the deleted record has to be reset in a
  // controller without details too.
  CheckEditingRecordDeleted(RecordIndex);
  if (!FRelations) return;
  // The counterpart for a record already removed: after record 3 is deleted, the old record 4
  // stands at 3 and its details go from 4 to 3, so the loop starts at RecordIndex itself.
  for (int r = RecordIndex; r < GetRecordCount(); ++r) {
    TuxDetailObject* detail = FRelations->FindDetailObject(r);
    if (!detail) continue;
    for (int i = 0; i < detail->InfoCount(); ++i)
      if (TObject* link = detail->LinkObject(i))
        if (TuxCustomDataController* dc = GetDetailDataControllerByLinkObject(link)) --dc->FMasterRecordIndex;
  }
}

// ---------------------------------------------------------------------------
// Events

void TuxCustomDataController::DoAfterCancel() {
  // The notifiers in this section call their handler only when one is assigned. They catch
  // nothing, so an exception thrown by a handler goes on to whoever raised the event.
  if (OnAfterCancel) OnAfterCancel(this);
}

void TuxCustomDataController::DoAfterDelete() {
  if (OnAfterDelete) OnAfterDelete(this);
}

void TuxCustomDataController::DoAfterInsert() {
  if (OnAfterInsert) OnAfterInsert(this);
}

void TuxCustomDataController::DoAfterPost() {
  if (OnAfterPost) OnAfterPost(this);
}

void TuxCustomDataController::DoBeforeCancel() {
  if (OnBeforeCancel) OnBeforeCancel(this);
}

void TuxCustomDataController::DoBeforeDelete(int RecordIndex) {
  if (OnBeforeDelete) OnBeforeDelete(this, RecordIndex);
}

void TuxCustomDataController::DoBeforeInsert() {
  if (OnBeforeInsert) OnBeforeInsert(this);
}

void TuxCustomDataController::DoBeforePost() {
  if (OnBeforePost) OnBeforePost(this);
}

void TuxCustomDataController::DoNewRecord(int RecordIndex) {
  if (OnNewRecord) OnNewRecord(this, RecordIndex);
}
