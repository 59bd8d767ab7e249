/*
 * Passes what happens in a dataset to the links that watch it, and carries edits back. An event
 * enters TDataSource::DataEvent, goes through NotifyDataLinks to TDataLink::DataEvent, and ends in
 * virtual methods that TFieldDataLink turns into handler calls. State travels separately: the
 * source copies the dataset's state, or dsInactive when disabled, and its links derive their
 * active and editing flags from that copy. Edits return on deUpdateRecord, when a link's
 * UpdateData runs. A link also keeps a window onto the dataset's record buffers. The blob stream
 * at the top buffers a field's value in memory until it is committed.
 */
#include <algorithm>

#include "platform/db/db.h"
#include "platform/db/dbconsts.h"
#include "platform/db/hooks.h"

namespace {
// dsSetKey counts as editing for links, while the blob stream below accepts only dsEdit and
// dsInsert.
bool InEditModes(TDataSetState s) { return s == dsEdit || s == dsInsert || s == dsSetKey; }

// A blob field's value as a memory stream. Written data reaches the field
// when the stream is freed, as long as the record is still being edited.
class TBlobFieldStream : public TMemoryStream {
 public:
  TBlobFieldStream(TBlobField* Field, TBlobStreamMode Mode) : FField(Field), FMode(Mode) {
    TDataSet* ds = Field->DataSet();
    if (Mode != bmRead) {
      if (Field->ReadOnly()) DatabaseErrorFmt(SFieldReadOnly, {Field->DisplayName()}, ds);
      if (ds->State() != dsEdit && ds->State() != dsInsert) DatabaseError(SNotEditing, ds);
      // Commit compares this with the state at that time. A stream opened in dsEdit whose dataset
      // is back in dsBrowse by then drops its data without an error.
      FEditState = ds->State();
    }
    if (Mode != bmWrite) {
      AnsiString v = Field->BlobValue();
      // The qualified call goes around the override below, which would throw for bmRead and mark
      // the freshly loaded value as modified.
      if (!v.empty()) TMemoryStream::Write(v.data(), static_cast<LongInt>(v.size()));
      Seek(0, soBeginning);
    } else {
      FModified = true;  // opening for writing empties the value
    }
  }
  ~TBlobFieldStream() override {
    try {
      Commit();
    } catch (...) {
      // A destructor cannot report (CommitBlobStream can); the field keeps its previous value.
    }
  }
  // Gives the field what was written, once.
  void Commit() {
    if (!FModified) return;
    // Cleared before the value is handed over, so if SetBlobValue throws out of CommitBlobStream,
    // the destructor does not try again. A later Write or SetSize sets it once more.
    FModified = false;
    TDataSet* ds = FField->DataSet();
    if (!ds || ds->State() != FEditState) return;
    FField->SetBlobValue(AnsiString(static_cast<const char*>(Memory()), static_cast<size_t>(Size())));
  }
  LongInt Write(const void* Buffer, LongInt Count) override {
    if (FMode == bmRead) throw EDatabaseError(SNotBlobEditing);
    FModified = true;
    return TMemoryStream::Write(Buffer, Count);
  }
  void SetSize(Int64 NewSize) override {
    if (FMode == bmRead) throw EDatabaseError(SNotBlobEditing);
    FModified = true;
    TMemoryStream::SetSize(NewSize);
  }

 private:
  TBlobField* FField;
  TBlobStreamMode FMode;
  TDataSetState FEditState = dsInactive;
  bool FModified = false;
};
}  // namespace

// Returns a reference so that the hook can be installed by assigning to the call's result. It is
// null until then, and callers test for that.
FocusFieldControlHook& FieldControlFocusHook() {
  static FocusFieldControlHook hook = nullptr;
  return hook;
}

DataLinkActionHook& DataLinkActionHandler() {
  static DataLinkActionHook hook = nullptr;
  return hook;
}

TStream* TDataSet::CreateBlobStream(TField* Field, TBlobStreamMode Mode) {
  CheckActive();
  auto* blob = dynamic_cast<TBlobField*>(Field);
  // The cast of a null Field gives null, so the first test catches it before Field is
  // dereferenced, and the message then uses an empty name.
  if (!blob || Field->DataSet() != this) DatabaseErrorFmt(SFieldAccessError, {Field ? Field->DisplayName() : "", "Blob"}, this);
  return new TBlobFieldStream(blob, Mode);
}

void TDataSet::CommitBlobStream(TStream* Stream) {
  if (auto* blob = dynamic_cast<TBlobFieldStream*>(Stream)) blob->Commit();
}

// ---------------------------------------------------------------------------
// TDataSource

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource() {
  // The handlers are emptied first, so that nothing done below can call them while the source is
  // being destroyed. The loop ends because RemoveDataLink takes its link out of the list.
  OnStateChange = nullptr;
  OnDataChange = nullptr;
  OnUpdateData = nullptr;
  SetDataSet(nullptr);
  while (!FDataLinks.empty()) RemoveDataLink(FDataLinks.back());
}

// FDataSet is not assigned here; that is left to the dataset's RemoveDataSource and AddDataSource.
// The circularity test comes before detaching, so a refused dataset leaves the old one attached.
void TDataSource::SetDataSet(TDataSet* Value) {
  if (Value == FDataSet) return;
  if (IsLinkedTo(Value)) DatabaseError(SCircularDataLink, this);
  if (FDataSet) FDataSet->RemoveDataSource(this);
  if (Value) Value->AddDataSource(this);
}

bool TDataSource::IsLinkedTo(TDataSet* DataSet) const {
  // Datasets here have no master source, so no dataset can be a detail of this one.
  (void)DataSet;
  return false;
}

// A disabled source reports dsInactive to its links even though the dataset stays open.
void TDataSource::SetEnabled(bool Value) {
  FEnabled = Value;
  UpdateState();
}

void TDataSource::Edit() {
  if (FAutoEdit && FState == dsBrowse && FDataSet) FDataSet->Edit();
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDataSet) SetDataSet(nullptr);
}

void TDataSource::UpdateState() {
  if (FEnabled && FDataSet) SetState(FDataSet->State());
  else SetState(dsInactive);
}

void TDataSource::SetState(TDataSetState Value) {
  if (FState == Value) return;
  TDataSetState prior = FState;
  // Stored before the links are told, because their UpdateState reads it back through State().
  FState = Value;
  NotifyDataLinks(deUpdateState, 0);
  if (!ComponentState().Contains(csDestroying)) {
    if (OnStateChange) OnStateChange(this);
    // Leaving dsInactive means there is data to show for the first time, so a change of the whole
    // record is reported with a null field.
    if (prior == dsInactive && OnDataChange) OnDataChange(this, nullptr);
  }
}

void TDataSource::NotifyDataLinks(TDataEvent Event, NativeInt Info) {
  // Links of other datasets first, then those of visual controls; each group
  // from the last attached to the first.
  std::vector<TDataLink*> links = FDataLinks;
  auto still = [this](TDataLink* l) { return std::find(FDataLinks.begin(), FDataLinks.end(), l) != FDataLinks.end(); };
  for (int pass = 0; pass < 2; ++pass) {
    const bool visual = pass == 1;
    for (auto it = links.rbegin(); it != links.rend(); ++it)
      if ((*it)->VisualControl() == visual && still(*it)) (*it)->DataEvent(Event, Info);
  }
}

void TDataSource::DataEvent(TDataEvent Event, NativeInt Info) {
  if (Event == deUpdateState) {
    UpdateState();
    return;
  }
  // deDisabledStateChange passes even when inactive, because TFieldDataLink must let go of its
  // field in that case too.
  if (FState == dsInactive && Event != deDisabledStateChange) return;
  NotifyDataLinks(Event, Info);
  switch (Event) {
    case deFieldChange:
      if (OnDataChange) OnDataChange(this, reinterpret_cast<TField*>(Info));
      break;
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
      if (OnDataChange) OnDataChange(this, nullptr);
      break;
    case deUpdateRecord:
      // Runs after the links have had the same event, so their UpdateData calls come before this
      // handler.
      if (OnUpdateData) OnUpdateData(this);
      break;
    default:
      break;
  }
}

void TDataSource::AddDataLink(TDataLink* Link) {
  FDataLinks.push_back(Link);
  // Must be set before Link->UpdateState, which reads the source to decide whether the link
  // becomes active.
  Link->FDataSource = this;
  if (FDataSet) FDataSet->UpdateBufferCount();
  Link->UpdateState();
}

void TDataSource::RemoveDataLink(TDataLink* Link) {
  // Cleared first, so that UpdateState finds no source and turns the link inactive and out of
  // editing.
  Link->FDataSource = nullptr;
  FDataLinks.erase(std::remove(FDataLinks.begin(), FDataLinks.end(), Link), FDataLinks.end());
  Link->UpdateState();
  if (FDataSet) FDataSet->UpdateBufferCount();
}

// ---------------------------------------------------------------------------
// TDataLink

TDataLink::~TDataLink() {
  // By now the derived part of the link is gone, so overrides such as
  // TFieldDataLink::ActiveChanged no longer run during the removal.
  if (FDataSource) FDataSource->RemoveDataLink(this);
}

void TDataLink::SetDataSource(TDataSource* Value) {
  if (Value == FDataSource) return;
  if (FDataSource) FDataSource->RemoveDataLink(this);
  if (Value) Value->AddDataLink(this);
}

void TDataLink::SetReadOnly(bool Value) {
  if (Value == FReadOnly) return;
  FReadOnly = Value;
  UpdateState();
}

void TDataLink::SetBufferCount(int Value) {
  if (Value < 1) Value = 1;
  if (Value == FBufferCount) return;
  FBufferCount = Value;
  if (FActive) {
    DataSet()->UpdateBufferCount();
    UpdateRange();
  }
}

// Moves the window by as little as possible so that it holds the active record and stays within
// the dataset's buffers. With 10 buffers, a window of 5 and active record 7, the first row may be
// 3 to 5: a first row of 0 becomes 3, and 6 becomes 5.
void TDataLink::UpdateRange() {
  TDataSet* ds = DataSet();
  if (!ds) return;
  int min = ds->FActiveRecord - FBufferCount + 1;
  if (min < 0) min = 0;
  int max = ds->FBufferCount - FBufferCount;
  if (max < 0) max = 0;
  if (max > ds->FActiveRecord) max = ds->FActiveRecord;
  if (FFirstRecord < min) FFirstRecord = min;
  if (FFirstRecord > max) FFirstRecord = max;
}

int TDataLink::ActiveRecord() const {
  if (!FDataSource || FDataSource->State() == dsSetKey || !DataSet()) return 0;
  // Converts a buffer index to a row of the window: active record 7 with first row 3 gives row 4.
  // SetActiveRecord does the reverse.
  return DataSet()->FActiveRecord - FFirstRecord;
}

void TDataLink::SetActiveRecord(int Value) {
  if (!FDataSource || FDataSource->State() == dsSetKey || !DataSet()) return;
  DataSet()->SetActiveRecordIndex(Value + FFirstRecord);
}

int TDataLink::RecordCount() const {
  if (!FDataSource || !DataSet()) return 0;
  if (FDataSource->State() == dsSetKey) return 1;
  // With 9 records buffered, first row 3 and a window of 5, 6 remain and the result is 5; with 6
  // buffered it is 3.
  int n = DataSet()->BufferRecordCount() - FFirstRecord;
  if (n > FBufferCount) n = FBufferCount;
  return n < 0 ? 0 : n;
}

bool TDataLink::Edit() {
  if (!FReadOnly && FDataSource) FDataSource->Edit();
  // The answer is the flag that UpdateState maintains, not a result of the call above. It stays
  // false if AutoEdit is off and the dataset is browsing.
  return FEditing;
}

void TDataLink::UpdateRecord() {
  // While this is set, field changes caused by UpdateData do not come back as RecordChanged, which
  // would reload the control in the middle of its own update. It is reset on an exception too, or
  // the link would ignore later changes.
  FUpdating = true;
  try {
    UpdateData();
  } catch (...) {
    FUpdating = false;
    throw;
  }
  FUpdating = false;
}

bool TDataLink::Eof() const { return DataSet() ? DataSet()->Eof() : true; }
bool TDataLink::Bof() const { return DataSet() ? DataSet()->Bof() : true; }
int TDataLink::MoveBy(int Distance) { return DataSet() ? DataSet()->MoveBy(Distance) : 0; }

bool TDataLink::ExecuteAction(TBasicAction* Action) {
  DataLinkActionHook hook = DataLinkActionHandler();
  return Action && FDataSource && hook && hook(Action, FDataSource, true);
}

bool TDataLink::UpdateAction(TBasicAction* Action) {
  DataLinkActionHook hook = DataLinkActionHandler();
  return Action && FDataSource && hook && hook(Action, FDataSource, false);
}

void TDataLink::UpdateState() {
  // Active goes first: TFieldDataLink finds its field in ActiveChanged, and its EditingChanged
  // needs that field for CanModify.
  SetActive(FDataSource && FDataSource->State() != dsInactive);
  SetEditing(FDataSource && InEditModes(FDataSource->State()) && !FReadOnly);
}

void TDataLink::SetActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  if (Value) UpdateRange();
  else FFirstRecord = 0;
  ActiveChanged();
}

void TDataLink::SetEditing(bool Value) {
  if (FEditing == Value) return;
  FEditing = Value;
  EditingChanged();
}

void TDataLink::DataEvent(TDataEvent Event, NativeInt Info) {
  if (Event == deUpdateState) {
    UpdateState();
    return;
  }
  if (!FActive) return;
  switch (Event) {
    case deFieldChange:
    case deRecordChange:
      if (!FUpdating) RecordChanged(reinterpret_cast<TField*>(Info));
      break;
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange: {
      int count = 0;
      if (FDataSource->State() != dsSetKey) {
        // The window of this link follows the dataset's buffers: Info is how far
        // they moved; the window then moves as little as keeps the current record in it.
        TDataSet* ds = DataSet();
        int active = ds->FActiveRecord;
        // With first row 3, a window of 5, active record 7 and Info -1, the window becomes 2 to 6.
        // The record lies one past it, so count is 1 and the first row is 3 again. DataSetScrolled
        // receives that count.
        int first = FFirstRecord + static_cast<int>(Info);
        int last = first + FBufferCount - 1;
        if (active > last) count = active - last;
        else if (active < first) count = active - first;
        FFirstRecord = first + count;
        if (FFirstRecord < 0) FFirstRecord = 0;
      }
      if (Event == deDataSetChange) DataSetChanged();
      else if (Event == deDataSetScroll) DataSetScrolled(count);
      else LayoutChanged();
      break;
    }
    case deUpdateRecord:
      UpdateRecord();
      break;
    case deCheckBrowseMode:
      CheckBrowseMode();
      break;
    case deFocusControl:
      FocusControl(reinterpret_cast<TField**>(Info));
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// TFieldDataLink

void TFieldDataLink::SetFieldName(const AnsiString& Value) {
  if (Value == FFieldName) return;
  FFieldName = Value;
  UpdateField();
}

void TFieldDataLink::UpdateField() {
  if (Active() && !FFieldName.empty()) {
    // Emptied first so that SetField sees a change and refreshes even if the lookup returns the
    // same pointer. If the lookup throws, the link is left without a field.
    FField = nullptr;
    SetField(DataSet()->FieldByName(FFieldName));
  } else {
    SetField(nullptr);
  }
}

void TFieldDataLink::SetField(TField* Value) {
  if (FField == Value) return;
  FField = Value;
  EditingChanged();
  RecordChanged(nullptr);
}

bool TFieldDataLink::CanModify() const { return !ReadOnly() && FField && FField->CanModify(); }

bool TFieldDataLink::Edit() {
  if (CanModify()) TDataLink::Edit();
  return FEditing;
}

void TFieldDataLink::Modified() { FModified = true; }

void TFieldDataLink::Reset() { RecordChanged(nullptr); }

void TFieldDataLink::ActiveChanged() {
  UpdateField();
  if (OnActiveChange) OnActiveChange(this);
}

void TFieldDataLink::EditingChanged() {
  // Stricter than the base flag: a link whose field cannot be modified stays out of editing while
  // the dataset is being edited.
  bool editing = TDataLink::Editing() && CanModify();
  if (FEditing != editing) {
    FEditing = editing;
    FModified = false;
    if (OnEditingChange) OnEditingChange(this);
  }
}

void TFieldDataLink::FocusControl(TField** Field) {
  if (Field && *Field && *Field == FField && FControl) {
    FocusFieldControlHook hook = FieldControlFocusHook();
    // Clearing the caller's pointer marks the request as met, so links asked later fail the test
    // above and leave the focus alone.
    if (hook && hook(FControl)) *Field = nullptr;
  }
}

void TFieldDataLink::LayoutChanged() { UpdateField(); }

void TFieldDataLink::DataEvent(TDataEvent Event, NativeInt Info) {
  // Closed while controls are disabled: its fields may be gone until the
  // layout change that EnableControls sends, so the link lets go of its field.
  if (Event == deDisabledStateChange && Info == 0) FField = nullptr;
  TDataLink::DataEvent(Event, Info);
}

void TFieldDataLink::RecordChanged(TField* Field) {
  if (!Field || Field == FField) {
    if (OnDataChange) OnDataChange(this);
    // Cleared after the handler, so a Modified call made while the control loads the value does
    // not count as a user's edit.
    FModified = false;
  }
}

void TFieldDataLink::UpdateData() {
  if (FModified) {
    if (FField && OnUpdateData) OnUpdateData(this);
    // Not reached if OnUpdateData throws, so the pending edit is kept and offered again at the
    // next update.
    FModified = false;
  }
}
