// Incremental search, notification objects, locate objects, value readers
// and the notifier component of the data controller.
#include <algorithm>

#include "data/uxcustomdata.h"
#include "data/uxdataconsts.h"

// ---------------------------------------------------------------------------
// TuxDataControllerSearch

int TuxDataControllerSearch::GetItemIndex() const {
  return FDataController->SearchField() ? FDataController->GetItemIndex(FDataController->SearchField()) : -1;
}

bool TuxDataControllerSearch::GetSearching() const { return FDataController->FSearching; }

AnsiString TuxDataControllerSearch::GetSearchText() const { return FDataController->FSearchText; }

// The range check precedes the assignment, so a rejected index leaves the search field as it was.
void TuxDataControllerSearch::SetItemIndex(int ItemIndex) {
  FDataController->CheckItemRange(ItemIndex);
  FDataController->FSearchField = FDataController->GetItemField(ItemIndex);
}

void TuxDataControllerSearch::Cancel() {
  // The lock is held while a search moves the focus, so a Cancel arising from that move does not
  // end the search that caused it.
  if (FLocked || !FDataController->FSearching) return;
  FDataController->FSearching = false;
  FDataController->FSearchText.clear();
  FDataController->Change(dccSearch);
}

void TuxDataControllerSearch::ReduceSelection() {
  if (FDataController->MultiSelect()) FDataController->SyncSelected();
}

// Scans filtered positions in either direction and returns a position in the filtered list, not a
// record index, or -1. EndIndex -1 stands for the last position going forward and for 0 going
// backward.
int TuxDataControllerSearch::FindFilteredIndex(int StartIndex, int EndIndex, const AnsiString& Text, bool Forward) {
  const int count = FDataController->GetFilteredRecordCount();
  const int item = GetItemIndex();
  if (count == 0 || item == -1) return -1;
  if (EndIndex == -1) EndIndex = Forward ? count - 1 : 0;
  const int step = Forward ? 1 : -1;
  for (int i = StartIndex; Forward ? i <= EndIndex : i >= EndIndex; i += step) {
    // A start outside the list ends the scan at once, so LocateNext may pass the position after
    // the last record.
    if (i < 0 || i >= count) break;
    const int record = FDataController->GetFilteredRecordIndex(i);
    if (uxTextMatches(FDataController->GetFilterDisplayText(record, item), Text, true)) return i;
  }
  return -1;
}

// The guard releases the lock even if moving the focus raises.
void TuxDataControllerSearch::FocusFilteredIndex(int FilteredIndex) {
  Lock();
  TuxFinally unlock([this] { Unlock(); });
  FDataController->ChangeFocusedRecordIndex(FDataController->GetFilteredRecordIndex(FilteredIndex));
  FDataController->SyncSelected();
}

// Starts a search at the focused record and wraps around once. The search text and FSearching
// change only on a hit, but the search field has already been switched when nothing is found.
bool TuxDataControllerSearch::Locate(int ItemIndex, const AnsiString& Text) {
  if (Text.empty() || FDataController->GetFilteredRecordCount() == 0) return false;
  SetItemIndex(ItemIndex);
  bool found = false;
  if (FDataController->IsGridMode()) {
    found = FDataController->LocateByText(Text, true, false);
  } else {
    int start = FDataController->GetFilteredIndexByRecordIndex(FDataController->GetFocusedRecordIndex());
    // A focused record that the filter hides has no position, so the scan covers the whole list
    // from 0.
    if (start < 0) start = 0;
    int index = FindFilteredIndex(start, -1, Text, true);
    // With ten filtered records and focus on position 6, the first pass covers 6 to 9 and this one
    // 0 to 5.
    if (index == -1 && start > 0) index = FindFilteredIndex(0, start - 1, Text, true);
    found = index != -1;
    if (found) FocusFilteredIndex(index);
  }
  if (found) {
    FDataController->FSearching = true;
    FDataController->FSearchText = Text;
    FDataController->Change(dccSearch);
    ReduceSelection();
  }
  return found;
}

// Continues the active search from the position beside the focus and does not wrap. The focused
// record is left out, or the same hit would be found again.
bool TuxDataControllerSearch::LocateNext(bool Forward) {
  if (!GetSearching() || GetSearchText().empty() || GetItemIndex() == -1 ||
      FDataController->GetFilteredRecordCount() == 0)
    return false;
  bool found = false;
  if (FDataController->IsGridMode()) {
    found = FDataController->LocateByText(GetSearchText(), Forward, true);
  } else {
    const int start = FDataController->GetFilteredIndexByRecordIndex(FDataController->GetFocusedRecordIndex());
    const int from = start + (Forward ? 1 : -1);
    // Going backward from position 0 gives -1, which means nothing is left to search.
    const int index = from < 0 ? -1 : FindFilteredIndex(from, -1, GetSearchText(), Forward);
    found = index != -1;
    if (found) FocusFilteredIndex(index);
  }
  if (found) ReduceSelection();
  return found;
}

// ---------------------------------------------------------------------------
// Notification objects

TuxSelectionChangedInfo::TuxSelectionChangedInfo(int ARowIndex1, int ARowIndex2) {
  // -1 stands for no row and equal rows are listed once: (4, 4) gives one entry, (-1, 4) also one,
  // and (2, 4) gives two.
  if (ARowIndex1 != -1) FRowIndexes.push_back(ARowIndex1);
  if (ARowIndex2 != -1 && ARowIndex2 != ARowIndex1) FRowIndexes.push_back(ARowIndex2);
}

// ---------------------------------------------------------------------------
// Locate objects

void TuxDataControllerLocateObject::ReadLocateRecord(TuxValueDefReader* Reader) {
  TuxDataStorage* store = FDataController->DataStorage();
  // The internal record is created on the first read and refilled by later ones; 0 means none has
  // been read yet.
  if (FLocateRecordIndex == 0) FLocateRecordIndex = store->NewInternalRecord();
  FDataController->BeginLocateRecordRead();
  // Ends the read state even if FillRecord raises.
  TuxFinally end([this] { FDataController->EndLocateRecordRead(); });
  store->FillRecord(FLocateRecordIndex, Reader);
}

void TuxDataControllerLocateObject::FreeLocateRecord() {
  if (FLocateRecordIndex == 0) return;
  const int index = FLocateRecordIndex;
  // The field is cleared before the removal, so a second call finds nothing to free. The storage
  // may be gone by then, and an index beyond its internal records is skipped.
  FLocateRecordIndex = 0;
  TuxDataStorage* store = FDataController->DataStorage();
  if (store && -index <= store->InternalRecordCount()) store->RemoveRecord(index);
}

// Gives -1 until ReadLocateRecord has supplied a record to compare with.
int TuxDataControllerKeyLocateObject::FindRecordIndex() {
  if (FLocateRecordIndex == 0) return -1;
  return FDataController->FindRecordIndexByFields(FLocateRecordIndex, KeyFields);
}

TuxDataControllerGroupLocateObject::TuxDataControllerGroupLocateObject(TuxCustomDataController* ADataController)
    : TuxDataControllerLocateObject(ADataController) {
  TuxGroupingFieldList* grouping = FDataController->DataControllerInfo()->GroupingFieldList();
  for (int i = 0; i < grouping->EntryCount(); ++i) {
    TuxCustomDataField* field = grouping->Entries(i).Field;
    FGroupingFields.push_back(field);
    // One grouping field sorted by display text is enough to give up the search by order, and
    // FindRecordIndex then compares field values instead.
    if (FDataController->IsFieldSortByDisplayText(field)) FFindByOrder = false;
  }
  BuildFindFields();
}

// Level counts from 0, so a group at level 1 is identified by the first two grouping fields. The
// minimum keeps a level deeper than the grouping within the list.
void TuxDataControllerGroupLocateObject::BuildFindFields() {
  FFindFields.assign(FGroupingFields.begin(),
                     FGroupingFields.begin() + std::min<std::size_t>(FGroupingFields.size(), static_cast<std::size_t>(FLevel + 1)));
}

void TuxDataControllerGroupLocateObject::SetLevel(int Value) {
  if (FLevel == Value) return;
  FLevel = Value;
  BuildFindFields();
}

// Looks the group up by the grouping order where that is usable, passing the number of fields,
// level + 1. Otherwise it compares FFindFields with the by-value mode switched on, and the guard
// switches it off again on every exit.
int TuxDataControllerGroupLocateObject::FindRecordIndex() {
  if (FLocateRecordIndex == 0) return -1;
  if (FFindByOrder) return FDataController->FindGroupRecordIndex(FLocateRecordIndex, FLevel + 1);
  FDataController->SetGroupLocateByValue(true);
  TuxFinally clear([this] { FDataController->SetGroupLocateByValue(false); });
  return FDataController->FindRecordIndexByFields(FLocateRecordIndex, FFindFields);
}

// ---------------------------------------------------------------------------
// Value readers

namespace {

// Gives null for a missing definition and for one whose link object is not a field; the callers
// test for that.
TuxCustomDataField* FieldOfDef(TuxValueDef* Def) {
  return Def ? dynamic_cast<TuxCustomDataField*>(Def->GetLinkObject()) : nullptr;
}

// Maps an internal definition to its source, so that a value stored under one is found under the
// other.
TuxValueDef* NormalDef(TuxValueDef* Def) {
  if (auto* twin = dynamic_cast<TuxInternalValueDef*>(Def)) return twin->SourceDef();
  return Def;
}

}  // namespace

// FDefs and FValues run in parallel, and setting a definition again replaces its value in the same
// slot.
void TuxValueDefUnboundReader::SetValue(TuxValueDef* Def, const Variant& Value) {
  Def = NormalDef(Def);
  auto it = std::find(FDefs.begin(), FDefs.end(), Def);
  std::size_t index;
  if (it == FDefs.end()) {
    FDefs.push_back(Def);
    index = FDefs.size() - 1;
  } else {
    index = static_cast<std::size_t>(it - FDefs.begin());
  }
  // FValues can be shorter than FDefs after Truncate. The resize adds empty slots, which ValueOf
  // reads as Null.
  if (FValues.size() < FDefs.size()) FValues.resize(FDefs.size());
  FValues[index] = std::make_unique<Variant>(Value);
}

void TuxValueDefUnboundReader::ValueOf(TuxValueDef* Def, Variant& Value) {
  Def = NormalDef(Def);
  auto it = std::find(FDefs.begin(), FDefs.end(), Def);
  if (it == FDefs.end()) {
    Value = Null();
    return;
  }
  const std::size_t index = static_cast<std::size_t>(it - FDefs.begin());
  if (index < FValues.size() && FValues[index])
    Value = *FValues[index];
  else
    Value = Null();
}

bool TuxValueDefUnboundReader::Skips(TuxValueDef* Def) {
  // A value given for Def is read, also where Def is the storage of an
  // internal field (a key field that a column shows).
  if (std::find(FDefs.begin(), FDefs.end(), NormalDef(Def)) != FDefs.end()) return false;
  // Without a given value, the storage of an internal field is skipped. A definition with no field
  // is not skipped and reads as Null.
  TuxCustomDataField* field = FieldOfDef(Def);
  return field && field->IsInternal();
}

// Cuts values but keeps the definitions: with three values and Count 1, the last two definitions
// are still known and read as Null.
void TuxValueDefUnboundReader::Truncate(int Count) {
  if (Count < 0) Count = 0;
  while (static_cast<int>(FValues.size()) > Count) FValues.pop_back();
}

void TuxValueDefRecordReader::TextOf(TuxValueDef* Def, AnsiString& Text) {
  TuxCustomDataField* field = FieldOfDef(Def);
  // Internal fields give no text here, whereas ValueOf does return their values.
  if (!field || field->IsInternal())
    Text.clear();
  else
    Text = FController->GetInternalDisplayText(FRecordIndex, field);
}

void TuxValueDefRecordReader::ValueOf(TuxValueDef* Def, Variant& Value) {
  TuxCustomDataField* field = FieldOfDef(Def);
  Value = field ? FController->GetInternalValue(FRecordIndex, field) : Null();
}

bool TuxValueDefRecordReader::Skips(TuxValueDef* Def) {
  TuxCustomDataField* field = FieldOfDef(Def);
  return !field || field->IsInternal();
}

// ---------------------------------------------------------------------------

void TuxDataControllerNotifier::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The base class handles the notification first. The notifier's own removal is not passed on,
  // and FController may be null.
  if (Operation == opRemove && AComponent != this && FController) FController->RemoveNotification(AComponent);
}
