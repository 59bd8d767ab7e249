// The data provider of unbound data: the editing state of the one edited
// record and the edit, insert, post, cancel and delete protocol on the
// controller's record store.
#include <algorithm>

#include "data/uxcustomdata.h"
#include "data/uxdataconsts.h"


TuxCustomDataProvider::TuxCustomDataProvider(TuxCustomDataController* AController) : FController(AController) {}

// Freeing the saved copy goes through the controller's data storage, so while a copy is held the
// controller and its storage must outlive the provider.
TuxCustomDataProvider::~TuxCustomDataProvider() {
  FreeSavedRecord();
  FCustomDataSource = nullptr;
}

bool TuxCustomDataProvider::CanDelete() { return FController->GetRecordCount() > 0; }

// The range check comes first and stops an edit on a record index the controller rejects.
// IsEditing is asked again after DoEdit, so the changing state is set only if an edit really
// began.
bool TuxCustomDataProvider::CanInitEditing(int ItemIndex) {
  FController->CheckRecordRange(FController->GetEditingRecordIndex());
  if (!IsEditing()) DoEdit();
  if (IsEditing()) SetChanging();
  return true;
}

// Takes the edited record from the focus and notes a neighbouring record beside it. On the focused
// new item row the first call becomes an Insert, and while FInserting is set the call falls
// through to the normal path.
void TuxCustomDataProvider::BeginEditing() {
  if (FController->GetNewItemRowFocused() && !FInserting) {
    Insert();
    return;
  }
  FEditingRecordIndex = FController->GetFocusedDataRecordIndex();
  bool endsGroup = false;
  if (FEditingRecordIndex >= 0) {
    // One neighbour is kept: the record of the row below, or for the last row that of the row
    // above. With five rows, focus on row 2 stores the record of row 3 in FEditingRecordIndex2,
    // and focus on row 4 stores that of row 3 in FEditingRecordIndex1. A single row names itself.
    FEditingRecordIndex1 = uxNullEditingRecordIndex;
    FEditingRecordIndex2 = uxNullEditingRecordIndex;
    const int row = FController->GetFocusedRowIndex();
    if (row != -1) {
      const int count = FController->GetRowCount();
      if (row < count - 1) {
        FEditingRecordIndex2 = FController->GetRowInfo(row + 1).RecordIndex;
        // The row below heads the next group: the record keeps its place
        // before it, but its group is told by its own values, kept aside.
        endsGroup = FController->GetRowInfo(row + 1).Level < FController->GetRowInfo(row).Level;
      } else {
        FEditingRecordIndex1 = FController->GetRowInfo(row > 0 ? row - 1 : row).RecordIndex;
        // The last row of all ends its group as well (it may be alone in it).
        endsGroup = FController->GetRowInfo(row).Level > 0;
      }
    }
  }
  if (FEditingRecordIndex == uxNullEditingRecordIndex) return;
  // This copy is what Cancel writes back. An insert needs none, because cancelling it drops the
  // record instead.
  if ((!IsActive() || FController->IsSmartRefresh() || endsGroup) && !FInserting) SaveEditedRecord(FEditingRecordIndex);
  FController->Change(dccUpdateRecord);
}

// Creates the new record in one of four ways: as the new item row, at the data set's position in
// grid mode, appended, or inserted before the focused record. Each way also fetches the group
// values that DoInitInsertingRecord fills in.
void TuxCustomDataProvider::InsertingRecord(bool AAppend) {
  // An insert that is still untouched is kept, so asking again does not add a second empty record.
  if (!IsActive() && IsInserting() && !IsChanging() && !IsModified()) return;
  // A pending edit is posted before the new insert takes over the editing fields, which hold one
  // record at a time.
  if (IsEditing() && (IsChanging() || IsModified()) && !IsActive()) {
    if (IsChanging()) PostEditingData();
    Post();
  }
  FController->DoBeforeInsert();
  {
    TuxInfoUpdateLock lock(FController);
    FInInserting = true;
    try {
      TuxDataSummaryValues groupValues;
      if (FController->NewItemRowEnabled()) {
        FEditingRecordIndex = FController->GetNewItemRecordIndex();
        FController->SetNewItemRowFocused(true);
        // With no focused record the group values come from the first row, if there is one.
        int from = FController->GetFocusedRecordIndex();
        if (from < 0 && FController->GetRowCount() > 0) from = FController->GetRowInfo(0).RecordIndex;
        FController->GetGroupRowValues(from, groupValues);
      } else {
        if (!AAppend) FController->ClearSelection();
        if (IsGridMode()) {
          FEditingRecordIndex = FController->GetDataSetFocusedRecordIndex();
          FController->GetGroupRowValues(FEditingRecordIndex, groupValues);
        } else if (AAppend) {
          // The last row is read before the append, while it still names the record that will
          // stand above the new one.
          const int rows = FController->GetRowCount();
          const int last = rows > 0 ? FController->GetRowInfo(rows - 1).RecordIndex : -1;
          FController->GetGroupRowValues(last, groupValues);
          FController->FAppending = true;
          try {
            FEditingRecordIndex = FController->AppendRecord();
          } catch (...) {
            FController->FAppending = false;
            throw;
          }
          FController->FAppending = false;
          FEditingRecordIndex1 = last >= 0 ? last : uxNullEditingRecordIndex;
          FEditingRecordIndex2 = uxNullEditingRecordIndex;
        } else {
          // Without a focused record the insert goes before record 0. In an empty store next stays
          // -1, the position becomes the record count, 0, and no neighbour is noted.
          int next = FController->GetFocusedRecordIndex();
          if (next < 0) next = FController->GetRecordCount() > 0 ? 0 : -1;
          FController->GetGroupRowValues(next, groupValues);
          const int at = next < 0 ? FController->GetRecordCount() : next;
          FEditingRecordIndex = FController->InsertRecord(at);
          FEditingRecordIndex1 = uxNullEditingRecordIndex;
          // The insert pushes the old record up by one. With record 3 focused and the new record
          // placed at 3, the former record 3 is now 4, so 4 is stored as the neighbour below.
          FEditingRecordIndex2 = next < 0 ? uxNullEditingRecordIndex : (next >= FEditingRecordIndex ? next + 1 : next);
        }
      }
      DoInitInsertingRecord(FEditingRecordIndex, groupValues);
      // Comes after the initial values, so a changing state raised while they were assigned does
      // not carry over into the insert.
      ResetChanging();
      FInserting = true;
    } catch (...) {
      FInInserting = false;
      throw;
    }
    FInInserting = false;
  }
  // The focus moves after the locked block has ended and FInInserting is cleared, and
  // DoAfterInsert runs with the new record already focused.
  FController->ChangeFocusedRecordIndex(FEditingRecordIndex);
  FController->DoAfterInsert();
}

// GroupValues[i] belongs to grouping field i, and the shorter of the two lists ends the loop.
// DoNewRecord runs last, so whatever it triggers finds the group values in place and can replace
// them.
void TuxCustomDataProvider::DoInitInsertingRecord(int RecordIndex, const TuxDataSummaryValues& GroupValues) {
  TuxCustomDataControllerInfo* info = FController->DataControllerInfo();
  if (info->IsGrouped() && FController->GetOptions().Contains(dcoAssignGroupingValues)) {
    for (int i = 0; i < info->GroupingFieldCount() && i < static_cast<int>(GroupValues.size()); ++i)
      AssignItemValue(RecordIndex, info->GroupingFieldList()->Entries(i).Field, GroupValues[static_cast<std::size_t>(i)]);
  }
  FController->DoNewRecord(RecordIndex);
}

// Unlike SetEditValue this adds no SetModified of its own, which matters because Post cancels an
// insert that is not modified.
void TuxCustomDataProvider::AssignItemValue(int RecordIndex, TuxCustomDataField* Field, const Variant& Value) {
  FController->SetValue(RecordIndex, FController->GetItemIndex(Field), Value);
}

// Takes over the pending editor value, then either completes the edit or, for an insert nobody
// modified, turns into Cancel. UpdateData must come before the IsModified test, since the value it
// delivers can be the first modification.
void TuxCustomDataProvider::Post() {
  bool done = false;
  // Remembered here because ResetEditing clears FEditingRecordIndex before DataChanged needs it.
  int posted = FEditingRecordIndex;
  {
    TuxUpdateLock lock(FController);
    UpdateData();
    if (!IsInserting() || IsModified()) {
      FController->DoBeforePost();
      if (IsInserting() && FController->NewItemRowEnabled() && FEditingRecordIndex != uxNullEditingRecordIndex &&
          FEditingRecordIndex == FController->FNewItemRecordIndex) {
        // The new item record lives outside the normal records, so its values are copied to an
        // appended one. The append can report back through DataChanged, which would then call
        // ResetEditing and remove the source record before the copy; the flag limits that to
        // ResetChanging.
        FDataChangedLocked = true;
        try {
          FInsertedRecordIndex = FController->AppendRecord();
          FController->CopyRecord(FEditingRecordIndex, FInsertedRecordIndex);
        } catch (...) {
          FDataChangedLocked = false;
          throw;
        }
        FDataChangedLocked = false;
        posted = FInsertedRecordIndex;
      }
      ResetEditing();
      done = true;
    } else {
      Cancel();
      posted = -1;
    }
    if (posted == uxNullEditingRecordIndex) posted = -1;
    FController->DataChanged(dcRecordChanged, -1, posted);
  }
  // Runs after the update lock's block. An insert that ended in Cancel has raised the cancel
  // events instead.
  if (done) FController->DoAfterPost();
}

// Undoes an insert by deleting its record and an edit by copying the saved values back.
// DoBeforeCancel and DoAfterCancel run even if nothing is being edited.
void TuxCustomDataProvider::Cancel() {
  FController->DoBeforeCancel();
  {
    TuxInfoUpdateLock lock(FController);
    // Two kinds of index qualify: a stored record from 0 to count - 1, or the negative index of
    // the new item record. For others there is nothing to undo and the state is just reset.
    if (IsEditing() && ((FEditingRecordIndex >= 0 && FEditingRecordIndex < FController->GetRecordCount()) ||
                        (FEditingRecordIndex < 0 && FEditingRecordIndex == FController->FNewItemRecordIndex))) {
      if (FInserting) {
        const int focused = FController->GetFocusedRecordIndex();
        // A new item record has a negative index and is left to ResetEditing, which removes it
        // from the storage.
        if (FEditingRecordIndex >= 0) {
          FController->DeleteRecord(FEditingRecordIndex);
          // If the deleted record was the last, the focus would point past the end: with four
          // records and focus on 3, three remain and the focus moves to 2.
          if (!FController->InCancel() && focused >= FController->GetRecordCount() && focused > 0)
            FController->ChangeFocusedRecordIndex(focused - 1);
        }
      } else if (FSavedRecordIndex != 0) {
        FController->CopyRecord(FSavedRecordIndex, FEditingRecordIndex);
      }
    }
    ResetEditing();
  }
  FController->DoAfterCancel();
}

// The common end of Post, Cancel and outside data changes. It drops the new item record and the
// saved copy, so values still needed from either must be copied before the call.
void TuxCustomDataProvider::ResetEditing() {
  if (FEditingRecordIndex != uxNullEditingRecordIndex && FEditingRecordIndex < 0 &&
      FEditingRecordIndex == FController->FNewItemRecordIndex) {
    FController->FNewItemRecordIndex = 0;
    FController->DataStorage()->RemoveRecord(FEditingRecordIndex);
  }
  FEditingRecordIndex = uxNullEditingRecordIndex;
  FEditingRecordIndex1 = uxNullEditingRecordIndex;
  FEditingRecordIndex2 = uxNullEditingRecordIndex;
  FInserting = false;
  ResetChanging();
  ResetModified();
  FreeSavedRecord();
}

// The guard makes a nested call return at once, should the controller's UpdateData lead back here.
// It is lowered on an exception too, or later updates would be ignored.
void TuxCustomDataProvider::UpdateData() {
  if (FInUpdateData) return;
  FInUpdateData = true;
  try {
    if (IsChanging()) FController->UpdateData();
  } catch (...) {
    FInUpdateData = false;
    throw;
  }
  FInUpdateData = false;
}

// If UpdateData raises, ResetChanging is not reached and the editor's change stays pending.
void TuxCustomDataProvider::PostEditingData() {
  UpdateData();
  ResetChanging();
}

void TuxCustomDataProvider::GetEditValue(int RecordIndex, TuxCustomDataField* Field, Variant& Value,
                                         int ValueSource) {
  if (RecordIndex == uxNullEditingRecordIndex) {
    // The caller's variable is cleared before the error is reported, so it does not keep an older
    // value.
    Value = Null();
    uxDataControllerError(uxSRecordIndexError);
  }
  Value = FController->GetInternalValue(RecordIndex, Field);
}

bool TuxCustomDataProvider::SetEditValue(int RecordIndex, TuxCustomDataField* Field, const Variant& Value,
                                         int ValueSource) {
  // Empty text from an editor is stored as Null. A single space is not empty and is stored as it
  // is, as are empty strings from other value sources.
  if (ValueSource == evsText && VarToStrDef(Value, "").empty())
    FController->SetValue(RecordIndex, FController->GetItemIndex(Field), Null());
  else
    FController->SetValue(RecordIndex, FController->GetItemIndex(Field), Value);
  SetModified();
  return true;
}

// Deletes the record of the focused row and does nothing without one. In provider mode the
// deletion and the focus move share one full update, which is ended on an exception as well.
void TuxCustomDataProvider::Delete() {
  const int row = FController->GetFocusedRowIndex();
  const int record = row == -1 ? -1 : FController->GetRowInfo(row).RecordIndex;
  if (record == -1) return;
  FController->DoBeforeDelete(record);
  const bool provider = FController->IsProviderMode();
  if (provider) FController->BeginFullUpdate();
  try {
    FController->DeleteRecord(record);
    FController->FocusAfterDelete();
  } catch (...) {
    if (provider) FController->EndFullUpdate();
    throw;
  }
  if (provider) FController->EndFullUpdate();
  FController->DoAfterDelete();
}

void TuxCustomDataProvider::DeleteRecords(std::vector<int>& List) {
  const bool provider = FController->IsProviderMode();
  if (provider) FController->BeginFullUpdate();
  try {
    TuxUpdateLock lock(FController);
    // Runs from the end so that deleting does not shift the records still to come: for 2 and 5,
    // record 5 goes first and 2 keeps its index. This relies on List being in ascending order.
    for (int i = static_cast<int>(List.size()) - 1; i >= 0; --i) {
      const int record = List[static_cast<std::size_t>(i)];
      FController->DoBeforeDelete(record);
      FController->DeleteRecord(record);
      FController->DoAfterDelete();
    }
    if (FController->DeletingSelection()) FController->ClearSelection();
  } catch (...) {
    if (provider) FController->EndFullUpdate();
    throw;
  }
  if (provider) FController->EndFullUpdate();
  // The focus moves once, after the lock's block and any full update have ended.
  FController->FocusAfterDelete();
}

// Turns the selected rows into a record list before deleting anything, because row indexes do not
// survive the first deletion. FDeletingSelection stays set during DeleteRecords, which then also
// clears the selection.
void TuxCustomDataProvider::DeleteSelection() {
  std::vector<int> list;
  TuxDataControllerGroups* groups = FController->Groups();
  const int count = FController->GetSelectedCount();
  for (int i = 0; i < count; ++i) {
    const int row = FController->GetSelectedRowIndex(i);
    if (row < 0) continue;
    groups->CollectRowRecords(list, row);
  }
  FController->FDeletingSelection = true;
  try {
    FController->DeleteRecords(list);
  } catch (...) {
    FController->FDeletingSelection = false;
    throw;
  }
  FController->FDeletingSelection = false;
}

void TuxCustomDataProvider::BeginDeleting() {
  if (IsGridMode()) return;
  const int row = FController->GetFocusedRowIndex();
  if (row == -1) return;
  int target = row;
  // If the focused row is itself about to go, the nearest row's record is remembered for the
  // focus. If other rows are selected and this one is not, it survives and keeps the focus.
  if (FController->IsSingleSelection() || FController->IsRowSelected(row) || FController->GetSelectedCount() == 0)
    target = FController->DataControllerInfo()->GetNearestRowIndex(row);
  FController->SetRecordToFocusAfterDelete(target >= 0 ? FController->GetRowInfo(target).RecordIndex : -1);
}

void TuxCustomDataProvider::EndDeleting() { FController->SetRecordToFocusAfterDelete(-1); }

// Two negative indexes mean internal records, which the storage compares directly by the field's
// value definition. Other pairs go to CompareSourceRecords.
int TuxCustomDataProvider::CompareRecords(int RecordIndex1, int RecordIndex2, TuxCustomDataField* Field) {
  if (RecordIndex1 < 0 && RecordIndex2 < 0 && Field->ValueDefinition())
    return FController->DataStorage()->CompareRecordValues(RecordIndex1, RecordIndex2, Field->ValueDefinition());
  return CompareSourceRecords(RecordIndex1, RecordIndex2, Field);
}

// The editing state is dropped without Cancel, so no saved values are copied back.
void TuxCustomDataProvider::ActiveChanged(bool Active) {
  FController->ActiveChanged(Active);
  ResetEditing();
}

// FLockCount holds back just the notification; the editing state is reset either way.
// FDataChangedLocked, set while Post copies a new item record, keeps the edit itself alive.
void TuxCustomDataProvider::DataChanged(TuxDataChangeKind Kind, int ItemIndex, int RecordIndex) {
  if (FLockCount == 0) FController->DataChanged(Kind, ItemIndex, RecordIndex);
  if (FDataChangedLocked)
    ResetChanging();
  else
    ResetEditing();
}

void TuxCustomDataProvider::DataScrolled(int Distance) {
  FController->LayoutChanged(Distance);
  ResetChanging();
}

void TuxCustomDataProvider::LayoutChanged(int Kind) { FController->UpdateStructure(Kind); }

// An internal record is created on first use and overwritten by later saves until FreeSavedRecord;
// index 0 means there is none.
void TuxCustomDataProvider::SaveEditedRecord(int RecordIndex) {
  if (FSavedRecordIndex == 0) FSavedRecordIndex = FController->DataStorage()->NewInternalRecord();
  FController->CopyRecord(RecordIndex, FSavedRecordIndex);
}

void TuxCustomDataProvider::FreeSavedRecord() {
  if (FSavedRecordIndex == 0) return;
  const int index = FSavedRecordIndex;
  FSavedRecordIndex = 0;
  // Internal records count down from -1, so with two of them -2 is valid and -3 is not. The test
  // skips an index the storage no longer holds.
  if (index < 0 && -index <= FController->DataStorage()->InternalRecordCount())
    FController->DataStorage()->RemoveRecord(index);
}

void TuxCustomDataProvider::SetCustomDataSource(TObject* Source) {
  if (FCustomDataSource == Source) return;
  // Outside unbound mode a source can be cleared but not set.
  if (!IsUnboundMode() && Source) return;
  FCustomDataSource = Source;
  if (!FController->IsLoading()) FController->RestructData();
}
