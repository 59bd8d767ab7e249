/*
 * Keeps the records of an open table or query in memory and lets linked controls browse, edit,
 * filter, sort and search them. FRows holds the rows sorted by id, FView lists the row indexes
 * shown, and FBuffers is a window of view positions for the data links. Moves shift the window;
 * edits collect in FEditValues until Post stores them, updates row and view, refills the window
 * and sends a DataEvent. Rows and single columns may be read late, so code that needs them calls
 * CheckRows or ReadColumns first. FChangeCount numbers the changes, so that callers can tell
 * whether values they hold still stand.
 */
#include <algorithm>
#include <cstring>

#include "platform/db/datetext.h"
#include "platform/db/db.h"
#include "platform/db/dbconsts.h"
#include "platform/db/filter.h"
#include "platform/db/rowcodec.h"
#include "platform/rtl/strings.h"

using pvdb::Cell;

// A component without a name gets no prefix, so the message does not start with a bare colon.
void DatabaseError(const AnsiString& Message, const TComponent* Component) {
  if (Component && !Component->Name().empty()) throw EDatabaseError(Component->Name() + ": " + Message);
  throw EDatabaseError(Message);
}

void DatabaseErrorFmt(const AnsiString& Fmt, TVarRecList Args, const TComponent* Component) {
  DatabaseError(Format(Fmt, Args), Component);
}

// Pos counts from 1 and is moved past the separator, so a caller can loop until Pos exceeds the
// length. With "a; b" and Pos 1 the first call gives "a" and leaves Pos at 3; the second gives "b"
// and leaves it at 5, beyond the length of 4.
AnsiString ExtractFieldName(const AnsiString& Fields, int& Pos) {
  if (Pos < 1) Pos = 1;
  const int n = Length(Fields);
  int i = Pos;
  // A ';' is never the trail byte of a double-byte character.
  while (i <= n && Fields[static_cast<size_t>(i - 1)] != ';') ++i;
  AnsiString name = Trim(Copy(Fields, Pos, i - Pos));
  if (i <= n) ++i;
  Pos = i;
  return name;
}

namespace {
bool IsEditState(TDataSetState s) { return s == dsEdit || s == dsInsert; }

// Splits "a;b; c" into names, dropping blanks around them.
std::vector<AnsiString> SplitNames(const AnsiString& names) {
  std::vector<AnsiString> out;
  size_t st = 0;
  // The end position itself is still visited, so a list ending in ';' yields one more blank name,
  // which is dropped below. With no ';' left, e becomes the size and st = size + 1 ends the loop.
  while (st <= names.size()) {
    size_t e = names.find(';', st);
    if (e == AnsiString::npos) e = names.size();
    AnsiString n = Trim(names.substr(st, e - st));
    if (!n.empty()) out.push_back(n);
    st = e + 1;
  }
  return out;
}

// Cells of these types stay text when compared. For other types that are not dates, sorting and
// filtering first try to read a text cell as a number.
bool IsTextType(TFieldType t) {
  return t == ftString || t == ftFixedChar || t == ftWideString || t == ftMemo || t == ftFmtMemo || t == ftGuid;
}
}  // namespace

// ---------------------------------------------------------------------------
// TDataSet: life cycle

TDataSet::TDataSet(TComponent* AOwner)
    : TComponent(AOwner), FFieldDefs(std::make_unique<TFieldDefs>()), FFields(std::make_unique<TFields>(this)) {}

// Destroying comes first because it sets csDestroying, which keeps SetActive from firing the close
// events into a half-dismantled owner. Exceptions from closing are swallowed, as none may leave a
// destructor.
TDataSet::~TDataSet() {
  Destroying();
  try {
    SetActive(false);
  } catch (...) {
  }
  while (!FDataSources.empty()) FDataSources.back()->SetDataSet(nullptr);
  DestroyFields();
  // Fields owned elsewhere outlive us; they forget this dataset.
  for (TField* f : std::vector<TField*>(FFields->FList)) f->FDataSet = nullptr;
  FFields->Clear();
}

void TDataSet::CheckActive() const {
  if (FState == dsInactive) Error(SDataSetClosed);
}

void TDataSet::CheckInactive() const {
  if (FState != dsInactive) Error(SDataSetOpen);
}

void TDataSet::Error(const AnsiString& Message) const { DatabaseError(Message, this); }

// Marks the change just counted as touching only Cols, so FChangeCount must have been raised right
// before. FNarrowFrom to FNarrowUpTo spans an unbroken run of such changes: narrow changes 11 and
// 12 give the run 10 to 12, but a wide change 13 followed by a narrow 14 starts a new run at 13.
void TDataSet::NoteNarrowChange(const std::vector<int>& Cols) {
  if (FNarrowUpTo != FChangeCount - 1) FNarrowFrom = FChangeCount - 1;
  FNarrowUpTo = FChangeCount;
  for (int k : Cols) {
    if (k < 0) continue;
    if (static_cast<size_t>(k) >= FColumnChangedAt.size()) FColumnChangedAt.resize(static_cast<size_t>(k) + 1, 0);
    FColumnChangedAt[static_cast<size_t>(k)] = FChangeCount;
  }
}

// Mark is an earlier FChangeCount. A precise answer is possible only when the run of narrow
// changes reaches from Mark to now; otherwise the answer is true. With a run from 10 to 12 and a
// column changed at 12, Mark 10 gives true for that column and false for one last changed at 9.
bool TDataSet::ChangedSince(std::uint64_t Mark, const std::vector<TField*>& Fields) const {
  if (FChangeCount == Mark) return false;
  if (FNarrowUpTo != FChangeCount || Mark < FNarrowFrom || Mark > FChangeCount) return true;
  for (const TField* f : Fields) {
    if (!f) continue;
    // A calculated or unbound field has no column to look up and may depend on other columns, so
    // it counts as changed.
    if (f->FFieldKind != fkData || f->FFieldNo <= 0) return true;
    const size_t k = static_cast<size_t>(f->FFieldNo - 1);
    if (k < FColumnChangedAt.size() && FColumnChangedAt[k] > Mark) return true;
  }
  return false;
}

// A real change of state clears FModified, so an edit counts as modified only after a field
// change. Filtering and calculating switch FState directly instead of coming here, because they
// must neither clear that flag nor send an event.
void TDataSet::SetState(TDataSetState Value) {
  if (FState != Value) {
    // Between browsing and editing the records stay as they are: the
    // edited values count when they change.
    const bool narrow = (FState == dsBrowse && Value == dsEdit) || (FState == dsEdit && Value == dsBrowse);
    FState = Value;
    FModified = false;
    ++FChangeCount;
    if (narrow) NoteNarrowChange({});
    DataEvent(deUpdateState, 0);
  }
}

// While the component is being loaded the wish is only stored, and Loaded carries it out once the
// fields and other properties are there.
void TDataSet::SetActive(bool Value) {
  if (ComponentState().Contains(csLoading)) {
    FStreamedActive = Value;
    return;
  }
  if (Value == Active()) return;
  if (Value) {
    if (BeforeOpen) BeforeOpen(this);
    try {
      // FState stays dsInactive until the cursor is open. When opening fails, CloseCursor
      // therefore undoes the work without a state event, and the exception goes on to the caller.
      OpenCursor();
    } catch (...) {
      CloseCursor();
      throw;
    }
    SetState(dsBrowse);
    if (AfterOpen) AfterOpen(this);
    if (AfterScroll && !IsEmpty()) DoAfterScroll();
  } else {
    bool destroying = ComponentState().Contains(csDestroying);
    if (!destroying && BeforeClose) BeforeClose(this);
    // The state changes before the rows go, so whoever hears the event already finds the data set
    // closed and does not ask for records that are about to vanish.
    SetState(dsInactive);
    CloseCursor();
    if (!destroying && AfterClose) AfterClose(this);
  }
}

// The order matters. InternalOpen has to fill the field definitions just cleared, the fields are
// created and bound from those, the filter is compiled against the bound fields, and only then can
// the view be built by evaluating it.
void TDataSet::OpenCursor() {
  FRows.clear();
  FFieldDefs->Clear();
  SetUnreadColumns({});
  InternalOpen();
  RowsChanged();
  // Fields are created here only when none exist yet. The flag tells CloseCursor to delete them
  // again, while fields set up beforehand are merely unbound.
  FDefaultFields = FFields->Count() == 0;
  if (FDefaultFields) CreateFields();
  BindFields(true);
  FFilterExpr.reset();
  if (FFiltered) CompileFilter();
  // A filter or calculated fields need the rows for the view and the buffers.
  if (FRowsDeferred && (FCalcFieldCount > 0 || (FFiltered && (FFilterExpr || FOnFilterRecord)))) CheckRows();
  // In a record order the first record is known only once the rows are read:
  // until then the data set knows only whether it has one, and anything that
  // would read or name that record reads the rows first.
  if (FRowsDeferred && !FOrder.empty()) FDeferredFirstData.clear();
  // With deferred rows neither view nor window is built now; ReadRowsAndColumns does it when
  // something first needs the records. Until then the flags rest on FDeferredEmpty alone.
  if (FRowsDeferred) {
    UpdateBufferCount();
    FBOF = true;
    FEOF = FDeferredEmpty;
    return;
  }
  RebuildView();
  UpdateBufferCount();
  FillBuffersAround(0, 0);
  FBOF = true;
  FEOF = FView.empty();
}

// Also runs after a failed open, so it has to cope with any part of the work being undone already.
// Everything returns to the state of a data set that was not opened yet, apart from properties
// such as the filter text and the record order.
void TDataSet::CloseCursor() {
  FEditValues.clear();
  FEditRow = -1;
  FEditBuffer = -1;
  FBuffers.clear();
  FRecordCount = 0;
  FActiveRecord = 0;
  FView.clear();
  FPosOfRow.clear();
  FPosOfRowValid = false;
  // The rows go before the arena, since row heads point into memory the arena hands out.
  FRows.clear();
  FArena.Clear();
  SetUnreadColumns({});
  FRowsDeferred = false;
  RowsChanged();
  FFilterExpr.reset();
  // An exception from InternalClose is dropped, because the fields still have to be unbound and
  // the default ones deleted.
  try {
    InternalClose();
  } catch (...) {
  }
  BindFields(false);
  if (FDefaultFields) DestroyFields();
  FDefaultFields = false;
}

// Makes one field per definition, owned by this data set, which is how DestroyFields recognises it
// later. A type without a field class is skipped, so that column has no field. The field joins the
// data set last, when its name and type are set.
void TDataSet::CreateFields() {
  for (int k = 0; k < FFieldDefs->Count(); ++k) {
    TFieldDef* d = FFieldDefs->Items(k);
    TClass cls = FieldClassOf(d->DataType);
    if (!cls) continue;
    TObject* obj = CreateObject(cls, this);
    TField* f = static_cast<TField*>(obj);
    f->FFieldName = d->Name;
    f->FDataType = d->DataType;
    f->FSize = d->Size;
    f->FRequired = d->Required;
    if (d->ReadOnly) f->FReadOnly = true;
    f->SetDataSet(this);
  }
}

// The fields to delete are collected first, because Remove shortens the list the loop walks over.
void TDataSet::DestroyFields() {
  std::vector<TField*> owned;
  for (TField* f : FFields->FList)
    if (f->Owner() == this) owned.push_back(f);
  for (TField* f : owned) {
    FFields->Remove(f);
    f->FDataSet = nullptr;
    delete f;
  }
}

namespace {
// The type of a field of one of the integer classes itself (not a class of a
// program's own); ftUnknown for any other field.
TFieldType OwnIntegerType(const TField* F) {
  const TClass c = F->ClassType();
  if (c == TIntegerField::StaticClass()) return ftInteger;
  if (c == TSmallintField::StaticClass()) return ftSmallint;
  if (c == TWordField::StaticClass()) return ftWord;
  if (c == TAutoIncField::StaticClass()) return ftAutoInc;
  return ftUnknown;
}
// Such a field, still of its own type.
bool IsPlainIntegerField(const TField* F) {
  const TFieldType own = OwnIntegerType(F);
  return own != ftUnknown && F->DataType() == own;
}
}  // namespace

// Binding ties a data field to its column by name; unbinding takes that back. Calculated and
// lookup fields get FFieldNo -1 and a running FCalcIndex instead, the index into a buffer's Calc
// cells. When binding raises halfway, SetActive closes the cursor, which unbinds the fields
// already done.
void TDataSet::BindFields(bool Binding) {
  FCalcFieldCount = 0;
  for (TField* f : FFields->FList) {
    if (f->FFieldKind == fkData) {
      if (Binding) {
        int i = FFieldDefs->IndexOf(f->FFieldName);
        if (i < 0) DatabaseErrorFmt(SFieldNotFound, {f->FFieldName}, this);
        TFieldDef* d = FFieldDefs->Items(i);
        f->FFieldNo = d->FieldNo;
        if (f->FDataType == ftUnknown) f->FDataType = d->DataType;
        // A 32-bit field would read a 64-bit column's large values as other numbers, so a plain
        // integer field takes the wider type for as long as it is bound.
        if (d->DataType == ftLargeint && IsPlainIntegerField(f)) f->FDataType = ftLargeint;
      } else {
        f->FFieldNo = 0;
        // A plain integer field widened for the column it was on is of its own type again.
        if (f->FDataType == ftLargeint && OwnIntegerType(f) != ftUnknown) f->FDataType = OwnIntegerType(f);
      }
      f->FCalcIndex = -1;
    } else {
      f->FFieldNo = -1;
      f->FCalcIndex = Binding ? FCalcFieldCount++ : -1;
      if (Binding && f->FFieldKind == fkLookup &&
          (!f->FLookupDataSet || f->KeyFields.empty() || f->LookupKeyFields.empty() || f->LookupResultField.empty()))
        DatabaseErrorFmt(SLookupInfoError, {f->DisplayName()}, this);
    }
  }
}

void TDataSet::Loaded() {
  TComponent::Loaded();
  // This has to follow the base call: as long as csLoading is set, SetActive would merely store
  // the value again.
  if (FStreamedActive) {
    FStreamedActive = false;
    SetActive(true);
  }
}

void TDataSet::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // A lookup data set that is being destroyed is forgotten here; CalculateFields then skips the
  // lookup fields that used it.
  if (Operation == opRemove) {
    for (TField* f : FFields->FList)
      if (f->FLookupDataSet == AComponent) f->FLookupDataSet = nullptr;
  }
}

bool TDataSet::CanModify() const { return !FReadOnly && ProviderCanModify(); }

void TDataSet::SetReadOnly(bool Value) { FReadOnly = Value; }

// ---------------------------------------------------------------------------
// Events to data sources

void TDataSet::NotifySources(TDataEvent Event, NativeInt Info) {
  // Handlers may attach or detach sources while the event goes round. The loop walks a copy and
  // checks each source against the live list, so a detached one is passed over and one added
  // meanwhile does not get this event.
  std::vector<TDataSource*> sources = FDataSources;
  for (TDataSource* s : sources)
    if (std::find(FDataSources.begin(), FDataSources.end(), s) != FDataSources.end()) s->DataEvent(Event, Info);
}

void TDataSet::DataEvent(TDataEvent Event, NativeInt Info) {
  // The flag describes one event only. It is taken and cleared at once, so that events raised by
  // handlers further down do not inherit it.
  const bool recordChangeNarrow = FRecordChangeNarrow;
  FRecordChangeNarrow = false;
  // These events can alter what fields show. A plain deDataSetChange counts only with calculated
  // fields present, as their values may have been worked out anew; otherwise it just moves the
  // window.
  if (Event == deFieldChange || Event == deRecordChange || Event == deLayoutChange ||
      (Event == deDataSetChange && FCalcFieldCount > 0)) {
    ++FChangeCount;
    if (Event == deRecordChange && recordChangeNarrow && Info == 0) NoteNarrowChange({});
    // Only without calculated fields is a field change limited to its own column, since a
    // calculated value may depend on the column just changed.
    if (Event == deFieldChange && FCalcFieldCount == 0) {
      const TField* f = reinterpret_cast<TField*>(Info);
      if (f && f->FFieldKind == fkData && f->FFieldNo > 0) NoteNarrowChange({f->FFieldNo - 1});
    }
  }
  if (Event == deFieldChange) {
    TField* f = reinterpret_cast<TField*>(Info);
    if (f->FFieldKind == fkData || f->FFieldKind == fkInternalCalc) FModified = true;
    // Dependent values are brought up to date before the sources hear of the change. This does not
    // loop: while calculating, SetFieldCell returns before it sends an event.
    if (AutoCalcFields && FCalcFieldCount > 0 && IsEditState(FState) && FEditBuffer >= 0 &&
        FEditBuffer < static_cast<int>(FBuffers.size()))
      CalculateFields(FEditBuffer);
  }
  if (FDisableCount == 0) {
    NotifySources(Event, Info);
  } else {
    // While controls are disabled their events are dropped, and only the strongest one needed
    // later is kept. It starts as deDataSetChange and rises to deLayoutChange once the data set
    // was closed or its layout changed.
    if ((Event == deUpdateState && FState == dsInactive) || Event == deLayoutChange) FEnableEvent = deLayoutChange;
    if (Event == deUpdateState) {
      // Links that wait for EnableControls still hear whether the dataset is open.
      bool activeNow = FState != dsInactive;
      if (activeNow != FDisabledActive) {
        FDisabledActive = activeNow;
        NotifySources(deDisabledStateChange, activeNow ? 1 : 0);
      }
    }
  }
}

void TDataSet::DisableControls() {
  // Switched-off controls no longer hear UpdateRecord: what they hold and have
  // not written yet goes into the record now, so that a cursor move made
  // meanwhile posts the edit instead of cancelling it.
  // (A control that switches them off while writing is not asked again.)
  static TDataSet* writing = nullptr;
  if (FDisableCount == 0 && IsEditState(FState) && writing != this) {
    TDataSet* outer = writing;
    writing = this;
    try {
      UpdateRecord();
    } catch (...) {
      writing = outer;
      throw;
    }
    writing = outer;
  }
  // Only the outermost call records the state, as EnableControls compares against what the
  // controls last saw. Nested calls just raise the counter.
  if (FDisableCount == 0) {
    FDisableState = FState;
    FDisabledActive = FState != dsInactive;
    FEnableEvent = deDataSetChange;
  }
  ++FDisableCount;
}

// Calls without a matching DisableControls are ignored. The counter reaches zero before the events
// go out, otherwise DataEvent would hold them back again. The pending event is sent only if the
// data set was open both before and after; closing or opening is told by the state event.
void TDataSet::EnableControls() {
  if (FDisableCount == 0) return;
  if (--FDisableCount == 0) {
    if (FDisableState != FState) DataEvent(deUpdateState, 0);
    if (FDisableState != dsInactive && FState != dsInactive) DataEvent(FEnableEvent, 0);
  }
}

bool TDataSet::IsLinkedTo(TDataSource* DataSource) const {
  return DataSource && DataSource->DataSet() == this;
}

void TDataSet::AddDataSource(TDataSource* Source) {
  FDataSources.push_back(Source);
  Source->FDataSet = this;
  // The window is sized for the new source's links before they are told the state, so that they
  // find enough buffers when they react.
  UpdateBufferCount();
  Source->UpdateState();
}

void TDataSet::RemoveDataSource(TDataSource* Source) {
  // The source is detached and off the list before its state is updated, so it sees itself without
  // a data set. Afterwards the window may shrink to what the remaining links need.
  Source->FDataSet = nullptr;
  FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), Source), FDataSources.end());
  Source->UpdateState();
  UpdateBufferCount();
}

// ---------------------------------------------------------------------------
// Buffers

void TDataSet::UpdateBufferCount() {
  // The link that shows the most records decides the window size, and one buffer is kept even
  // without links, because the current record needs a place.
  int count = 1;
  for (TDataSource* s : FDataSources)
    for (TDataLink* l : s->FDataLinks) count = std::max(count, l->BufferCount());
  if (count == FBufferCount) return;
  FBufferCount = count;
  // In an edit the window is left alone, as FEditBuffer is an index into it; a later Resync uses
  // the new size.
  if (FState == dsBrowse && FRecordCount > 0) {
    int pos = CurrentPos();
    // The current record keeps its place in the window if that still exists: going from 10 buffers
    // to 4 with index 7 active puts it at index 3.
    FillBuffersAround(pos, std::min(FActiveRecord, FBufferCount - 1));
    for (TDataSource* s : FDataSources)
      for (TDataLink* l : s->FDataLinks)
        if (l->Active()) l->UpdateRange();
  }
}

// Moves just the index within the window. Values outside it are ignored, no event is sent, and the
// BOF and EOF flags stay as they are.
void TDataSet::SetActiveRecordIndex(int Value) {
  CheckRows();
  if (Value >= 0 && Value < FRecordCount) FActiveRecord = Value;
}

void TDataSet::ClearBuffers() {
  FBuffers.clear();
  FRecordCount = 0;
  FActiveRecord = 0;
}

// Fills the window so that view position Pos stands at PreferredIndex if possible, with as many
// buffers as the view allows.
void TDataSet::FillBuffersAround(int Pos, int PreferredIndex) {
  ClearBuffers();
  const int n = static_cast<int>(FView.size());
  if (n == 0) return;
  Pos = std::clamp(Pos, 0, n - 1);
  PreferredIndex = std::clamp(PreferredIndex, 0, FBufferCount - 1);
  int before = std::min(PreferredIndex, Pos);
  int after = std::min(FBufferCount - 1 - before, n - 1 - Pos);
  // Room left at the end is given to records before Pos. With 5 records, 4 buffers, Pos 4 and
  // PreferredIndex 1, before starts at 1 and after is 0; before then becomes 3, so the window
  // covers positions 1 to 4 with index 3 active.
  before = std::min(Pos, FBufferCount - 1 - after);
  const int start = Pos - before;
  FBuffers.resize(before + 1 + after);
  for (int k = 0; k < static_cast<int>(FBuffers.size()); ++k) {
    FBuffers[k].Pos = start + k;
    // FRecordCount is still 0 at this point. CalculateFields raises it for the length of the
    // calculation, so that data fields can read buffer k.
    if (FCalcFieldCount) CalculateFields(k);
  }
  FRecordCount = static_cast<int>(FBuffers.size());
  FActiveRecord = before;
}

// 0: no next record; 1: added after the last buffer; 2: the window moved on.
int TDataSet::GetNextRecord() {
  int next = FRecordCount > 0 ? FBuffers[FRecordCount - 1].Pos + 1 : 0;
  if (next < 0 || next >= static_cast<int>(FView.size())) return 0;
  int result = 1;
  if (FRecordCount < FBufferCount) {
    Buffer b;
    b.Pos = next;
    FBuffers.push_back(std::move(b));
    ++FRecordCount;
  } else {
    // The window moves on: the buffer dropped at the front comes back at the end.
    Buffer& b = FBuffers.rotate_front_to_back();
    b.Pos = next;
    // The reused buffer still has the calculated values of the record it left.
    b.Calc.clear();
    result = 2;
  }
  if (FCalcFieldCount) CalculateFields(static_cast<int>(FBuffers.size()) - 1);
  return result;
}

// Whether the window grew or moved back, the new record ends up at index 0. MoveBy relies on that
// and leaves FActiveRecord at 0 in both cases.
bool TDataSet::GetPriorRecord() {
  int prior = FRecordCount > 0 ? FBuffers[0].Pos - 1 : -1;
  if (prior < 0) return false;
  if (FRecordCount >= FBufferCount) {
    // The window moves back: the buffer dropped at the end comes back at the front.
    Buffer& b = FBuffers.rotate_back_to_front();
    b.Pos = prior;
    b.Calc.clear();
  } else {
    Buffer b;
    b.Pos = prior;
    ++FRecordCount;
    FBuffers.push_front(std::move(b));
  }
  if (FCalcFieldCount) CalculateFields(0);
  return true;
}

// Refills the window and tells the sources. Both end flags are cleared unless the view is empty,
// even when Pos is the first or last record; callers that want one set do so themselves.
void TDataSet::Resync(int Pos, int PreferredIndex) {
  FillBuffersAround(Pos, PreferredIndex);
  FBOF = FEOF = FView.empty();
  DataEvent(deDataSetChange, 0);
}

int TDataSet::CurrentPos() const {
  if (FRecordCount == 0 || FActiveRecord >= FRecordCount) return -1;
  return FBuffers[FActiveRecord].Pos;
}

// Three numberings meet here: FActiveRecord counts within the window, its Pos within the view, and
// the view gives the index in FRows. The result is -1 when no stored record is current, as on an
// empty data set.
int TDataSet::CurrentRowIndex() const {
  int pos = CurrentPos();
  return pos >= 0 ? FView[pos] : -1;
}

// ---------------------------------------------------------------------------
// Navigation

void TDataSet::First() {
  // A pending edit is posted or cancelled before the move, because refilling the window would drop
  // the buffer it belongs to.
  CheckBrowseMode();
  DoBeforeScroll();
  // Rows not read yet: the data set stands on its first record already.
  if (!FRowsDeferred) FillBuffersAround(0, 0);
  FBOF = true;
  FEOF = FRowsDeferred ? FDeferredEmpty : FView.empty();
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

void TDataSet::Last() {
  CheckBrowseMode();
  CheckRows();
  DoBeforeScroll();
  // Asking for the last index makes the window end with the last record, preceded by as many
  // others as fit. For an empty view the position is -1 and the window simply stays empty.
  FillBuffersAround(static_cast<int>(FView.size()) - 1, FBufferCount - 1);
  FEOF = true;
  FBOF = FView.empty();
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

// Returns how many records were really moved, negative when going back. With 3 buffers on
// positions 0 to 2 of 5 records and the last one active, MoveBy(5) moves the window twice, then
// finds no record: the result is 2, scroll is -2 and FEOF is set.
int TDataSet::MoveBy(int Distance) {
  CheckBrowseMode();
  CheckRows();
  int result = 0;
  DoBeforeScroll();
  if ((Distance > 0 && !FEOF) || (Distance < 0 && !FBOF)) {
    // Both flags are set again only when a step finds no further record. Landing exactly on the
    // last record leaves FEOF false; the next step forward sets it.
    FBOF = false;
    FEOF = false;
    int scroll = 0;
    while (Distance > 0) {
      if (FActiveRecord < FRecordCount - 1) {
        ++FActiveRecord;
      } else {
        int r = GetNextRecord();
        if (r == 0) {
          FEOF = true;
          break;
        }
        // When the window itself moved on, the active index already points to the new record and
        // only scroll changes, which tells the links how far their rows shifted.
        if (r == 2) --scroll;
        else ++FActiveRecord;
      }
      --Distance;
      ++result;
    }
    while (Distance < 0) {
      if (FActiveRecord > 0) {
        --FActiveRecord;
      } else {
        if (!GetPriorRecord()) {
          FBOF = true;
          break;
        }
        ++scroll;
      }
      ++Distance;
      --result;
    }
    DataEvent(deDataSetScroll, scroll);
    DoAfterScroll();
  }
  return result;
}

bool TDataSet::IsEmpty() const {
  if (FRowsDeferred) return FDeferredEmpty;
  return FRecordCount == 0;
}

int TDataSet::RecNo() const {
  CheckActive();
  // The data set stands on its first record before the rows are read, so the number is known
  // without reading them.
  if (FRowsDeferred) return FDeferredEmpty ? -1 : 1;
  if (FState == dsInsert) return -1;
  int pos = CurrentPos();
  return pos < 0 ? -1 : pos + 1;
}

void TDataSet::SetRecNo(int Value) {
  CheckBrowseMode();
  CheckRows();
  if (FView.empty()) return;
  Value = std::clamp(Value, 1, static_cast<int>(FView.size()));
  // Already being there is no move, so neither scroll events nor a refill of the window follow.
  if (Value - 1 == CurrentPos()) return;
  DoBeforeScroll();
  Resync(Value - 1, (FBufferCount - 1) / 2);
  DoAfterScroll();
}

int TDataSet::RecordCount() const {
  CheckActive();
  CheckRows();
  return static_cast<int>(FView.size());
}

// ---------------------------------------------------------------------------
// Editing

void TDataSet::Edit() {
  if (IsEditState(FState)) return;
  // Rows not read yet are read with every column, in one pass. The record
  // shown is the one to edit: when the file no longer holds it, none is.
  const bool deferred = FRowsDeferred && DeferredFirstKnown();
  const Int64 shown = deferred ? pvdb::RowHeadId(FDeferredFirstData.data()) : 0;
  if (FRowsDeferred && FUnreadCount) ReadColumns({});
  CheckRows();
  if (ShownRowGone(deferred, shown)) {
    // The sources are told first, so that controls show the record the data set now stands on
    // before the exception reports that the earlier one is gone.
    DataEvent(deDataSetChange, 0);
    Error(SRowChanged);
  }
  if (FRecordCount == 0) {
    // With no record to edit, editing starts a new one.
    Insert();
    return;
  }
  CheckBrowseMode();
  if (!CanModify()) Error(SDataSetReadOnly);
  if (BeforeEdit) BeforeEdit(this);
  if (FUnreadCount) ReadColumns({});  // before anything changes, as it may fail
  FEditBuffer = FActiveRecord;
  FEditRow = CurrentRowIndex();
  FPostRefused = false;
  // The edit works on a decoded copy with one cell per column. FRows keeps the stored values until
  // Post, which is what makes old values and Cancel possible.
  DecodeRowColumns(FRows[FEditRow], FEditValues);
  if (FCalcFieldCount) CalculateFields(FEditBuffer);
  SetState(dsEdit);
  FRecordChangeNarrow = true;  // the record shows what it showed
  DataEvent(deRecordChange, 0);
  if (AfterEdit) AfterEdit(this);
}

void TDataSet::BeginInsertAppend() {
  CheckBrowseMode();
  CheckRows();
  if (!CanModify()) Error(SDataSetReadOnly);
  if (BeforeInsert) BeforeInsert(this);
  DoBeforeScroll();
}

// Expects the caller to have placed the new buffer and set FEditBuffer and FInsertReturnPos.
// FEditRow -1 marks a record that has no stored row yet.
void TDataSet::EndInsertAppend() {
  FEditRow = -1;
  FEditValues.assign(FFieldDefs->Count(), Cell{});
  InitRecord(FEditValues);
  SetState(dsInsert);
  try {
    if (OnNewRecord) OnNewRecord(this);
  } catch (...) {
    // A raise from OnNewRecord gives up the new record entirely and returns to the one that was
    // current before it.
    FEditValues.clear();
    FEditBuffer = -1;
    SetState(dsBrowse);
    Resync(FInsertReturnPos, FActiveRecord);
    throw;
  }
  if (FCalcFieldCount) CalculateFields(FEditBuffer);
  // Values that OnNewRecord filled in do not count as changes by the user. A new record left
  // untouched is therefore cancelled, not posted, when CheckBrowseMode runs.
  FModified = false;
  DataEvent(deDataSetChange, 0);
  if (AfterInsert) AfterInsert(this);
  DoAfterScroll();
}

void TDataSet::Insert() {
  BeginInsertAppend();
  // The position has to be taken before the new buffer goes in, because afterwards the active
  // buffer is the new one.
  FInsertReturnPos = CurrentPos();
  Buffer nb;
  if (FRecordCount == 0) {
    FBuffers.assign(1, nb);
    FRecordCount = 1;
    FActiveRecord = 0;
  } else {
    // The new record takes the active index and pushes the current one back. A full window drops
    // its last buffer to make room.
    FBuffers.insert(FActiveRecord, nb);
    if (FRecordCount >= FBufferCount) FBuffers.pop_back();
    else ++FRecordCount;
  }
  FEditBuffer = FActiveRecord;
  EndInsertAppend();
}

void TDataSet::Append() {
  BeginInsertAppend();
  FInsertReturnPos = CurrentPos();
  // The new record follows the last ones, which fill the window before it.
  const int n = static_cast<int>(FView.size());
  // One buffer is kept free for the new record. With 10 records and 4 buffers, before is 3: the
  // window gets positions 7, 8 and 9, and the new record stands at index 3.
  const int before = std::min(n, FBufferCount - 1);
  FBuffers.clear();
  for (int k = 0; k < before; ++k) {
    Buffer b;
    b.Pos = n - before + k;
    FBuffers.push_back(std::move(b));
    if (FCalcFieldCount) CalculateFields(static_cast<int>(FBuffers.size()) - 1);
  }
  FBuffers.push_back(Buffer{});
  FRecordCount = static_cast<int>(FBuffers.size());
  FActiveRecord = FRecordCount - 1;
  FEditBuffer = FActiveRecord;
  FBOF = false;
  FEOF = true;
  EndInsertAppend();
}

void TDataSet::UpdateRecord() {
  if (!IsEditState(FState) && FState != dsSetKey) Error(SNotEditing);
  DataEvent(deUpdateRecord, 0);
}

// Stops at the first required field that is null and moves the focus there before raising, so the
// user lands where the value is missing. Read-only, auto-increment and non-data fields are not
// asked for one.
void TDataSet::CheckRequiredFields() {
  for (TField* f : FFields->FList) {
    if (f->FFieldKind != fkData || !f->FRequired || f->FReadOnly || f->FDataType == ftAutoInc) continue;
    if (f->IsNull()) {
      f->FocusControl();
      DatabaseErrorFmt(SFieldRequired, {f->DisplayName()}, this);
    }
  }
}

void TDataSet::Post() {
  UpdateRecord();
  // UpdateRecord has already raised for states without an edit, except dsSetKey, which passes it
  // but has no record to store.
  if (!IsEditState(FState)) return;
  DataEvent(deCheckBrowseMode, 0);
  if (BeforePost) BeforePost(this);
  CheckRequiredFields();
  const bool inserting = FState == dsInsert;
  const int posBefore = inserting ? -1 : ViewPosOfRow(FEditRow);
  // InternalPost reports back through these members, so leftovers from an earlier post have to go
  // first.
  FPostedColumnsKnown = false;
  FStoredAsEdited.clear();
  FOtherRowsChanged = false;
  Row original;
  // The row as it was read is passed to InternalPost beside the new values, and it is needed again
  // below to release what the new row no longer uses.
  if (!inserting) original = FRows[FEditRow];
  Row stored;
  try {
    stored = InternalPost(inserting ? nullptr : &original, FEditValues);
  } catch (...) {
    // The file refused the row as read (another program changed or removed
    // it, a constraint or a trigger): the edit stays for the user, and when
    // they cancel it the records show what the file holds.
    if (!inserting) FPostRefused = true;
    throw;
  }
  FPostRefused = false;
  RowsChanged();
  const bool columnsKnown = FPostedColumnsKnown && !inserting && FRows[FEditRow].Id() == stored.Id();
  FPostedColumnsKnown = false;
  int rowIndex;
  // The same id means the same place, so the row is replaced there. With a changed id it has to be
  // taken out and inserted anew, because FRows is sorted by id and searched that way.
  if (!inserting && FRows[FEditRow].Id() == stored.Id()) {
    rowIndex = FEditRow;
    FRows.Set(rowIndex, stored);
  } else {
    if (!inserting) EraseRow(FEditRow);
    InsertRowSorted(std::move(stored), rowIndex);
  }
  // The long values the posted row no longer holds (a body text written
  // afresh) are not kept until the data set closes.
  if (!inserting) FArena.ReleaseReplaced(original.Head(), FRows[rowIndex].Head());
  // Columns stored just as edited hand their decoded cells to the read cache, which spares
  // decoding them again. The cells moved out of FEditValues are not missed: the filter below reads
  // the row through FTempRow, and the edit values are cleared before browsing resumes.
  if (!inserting && FRows[rowIndex].Id() == original.Id())
    for (int col : FStoredAsEdited)
      if (col < static_cast<int>(FEditValues.size()) && !ColumnUnread(col))
        FReadRow.Keep(FRows[rowIndex].Head(), SlotOf(col), std::move(FEditValues[col]));
  FStoredAsEdited.clear();
  // The posted row stays in the view only when it still passes the filters;
  // with a record order it takes its place in that order.
  FPosOfRowValid = false;
  int pos;
  if (FOrder.empty()) {
    // Show returns the place of the row even when the filter hides it, so the window then settles
    // on the record that follows.
    pos = static_cast<int>(FView.Show(rowIndex, RowPassesFilter(rowIndex)));
  } else {
    std::vector<int>& view = FView.Ordered();
    // The old entry has to leave the view before the search for the new place. Its values may have
    // changed, and a row out of order would mislead the binary search in ViewPlaceOf.
    auto was = std::find(view.begin(), view.end(), rowIndex);
    if (was != view.end()) view.erase(was);
    auto it = ViewPlaceOf(rowIndex);
    pos = static_cast<int>(it - view.begin());
    if (RowPassesFilter(rowIndex)) view.insert(it, rowIndex);
  }
  // A row that kept its place in the view changed only in the columns
  // written; anything else changed what the records are.
  if (columnsKnown && posBefore >= 0 && posBefore == pos && ViewPosOfRow(rowIndex) == pos) NoteNarrowChange(FPostedColumns);
  FEditValues.clear();
  FEditRow = -1;
  FEditBuffer = -1;
  SetState(dsBrowse);
  Resync(pos, FActiveRecord);
  // The post changed other rows too, so the rows held in memory are read again as a whole.
  if (FOtherRowsChanged) RereadRows();
  if (AfterPost) AfterPost(this);
}

void TDataSet::Cancel() {
  if (!IsEditState(FState)) return;
  DataEvent(deCheckBrowseMode, 0);
  if (BeforeCancel) BeforeCancel(this);
  const bool inserting = FState == dsInsert;
  // Taken before FEditRow is cleared. A cancelled insert goes back to the record that was current
  // before it; on an empty view this is -1 and Resync leaves the window empty.
  int pos = inserting ? FInsertReturnPos : ViewPosOfRow(FEditRow);
  FEditValues.clear();
  FEditRow = -1;
  FEditBuffer = -1;
  SetState(dsBrowse);
  Resync(pos, FActiveRecord);
  if (FPostRefused) {
    FPostRefused = false;
    // A file that cannot be read now leaves the rows as they were read; the
    // edit is cancelled all the same.
    try {
      RereadRows();
    } catch (const Exception&) {
    }
  }
  if (AfterCancel) AfterCancel(this);
}

void TDataSet::Delete() {
  CheckActive();
  // A record that was not stored yet has nothing to delete, so dropping the edit is enough.
  if (FState == dsInsert || FState == dsSetKey) {
    Cancel();
    return;
  }
  // The record shown is the one to delete: when the file no longer holds
  // it, none is.
  const bool deferred = FRowsDeferred && DeferredFirstKnown();
  const Int64 shown = deferred ? pvdb::RowHeadId(FDeferredFirstData.data()) : 0;
  CheckRows();
  if (ShownRowGone(deferred, shown)) {
    DataEvent(deDataSetChange, 0);
    Error(SRowChanged);
  }
  if (FRecordCount == 0) Error(SDataSetEmpty);
  DataEvent(deCheckBrowseMode, 0);
  if (BeforeDelete) BeforeDelete(this);
  DoBeforeScroll();
  if (!CanModify()) Error(SDataSetReadOnly);
  // During an edit the row comes from FEditRow, otherwise from the current buffer.
  int rowIndex = FState == dsEdit ? FEditRow : CurrentRowIndex();
  int pos = ViewPosOfRow(rowIndex);
  // Copied because EraseRow takes the row out of FRows, while its head is still needed to release
  // its long values.
  const Row deleted = FRows[rowIndex];
  FOtherRowsChanged = false;
  InternalDelete(deleted);
  RowsChanged();
  EraseRow(rowIndex);
  FArena.ReleaseReplaced(deleted.Head(), nullptr);
  FEditValues.clear();
  FEditRow = -1;
  FEditBuffer = -1;
  SetState(dsBrowse);
  // The next record moves up into the freed position; after the last one was deleted its
  // predecessor is used. Deleting position 4 of 5 leaves 4 records, so min(4, 3) gives 3.
  Resync(std::min(pos, static_cast<int>(FView.size()) - 1), FActiveRecord);
  if (FOtherRowsChanged) RereadRows();
  if (AfterDelete) AfterDelete(this);
  DoAfterScroll();
}

// Called before moves and other actions that need a settled record: it ends a pending edit by
// posting it if something was changed and by cancelling it if not.
void TDataSet::CheckBrowseMode() {
  CheckActive();
  DataEvent(deCheckBrowseMode, 0);
  if (IsEditState(FState)) {
    // Has to come before FModified is tested, since controls write their pending input now and
    // that field change is what sets the flag.
    UpdateRecord();
    if (FModified) Post();
    else Cancel();
  } else if (FState == dsSetKey) {
    Post();
  }
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  CheckRows();
  if (BeforeRefresh) BeforeRefresh(this);
  RereadRows();
  if (AfterRefresh) AfterRefresh(this);
}

// Row indexes may mean other rows after the reread, so the current record is remembered by its id.
// If it is gone or hidden by the filter, the old position is used, limited to the last record.
void TDataSet::RereadRows() {
  FOtherRowsChanged = false;
  int row = CurrentRowIndex();
  Int64 id = row >= 0 ? FRows.IdAt(row) : 0;
  int oldPos = CurrentPos();
  FRefreshing = true;
  try {
    InternalRefresh();
    RowsChanged();
    RebuildView();
    int pos = 0;
    if (row >= 0) {
      int r = RowIndexOfId(id);
      pos = r >= 0 ? ViewPosOfRow(r) : -1;
      if (pos < 0) pos = std::min(oldPos, static_cast<int>(FView.size()) - 1);
    }
    Resync(pos, FActiveRecord);
  } catch (...) {
    FRefreshing = false;
    throw;
  }
  FRefreshing = false;
}

void TDataSet::ClearFields() {
  if (!IsEditState(FState)) Error(SNotEditing);
  // Writes the cells directly and sends one event for the whole record, so OnValidate and OnChange
  // do not fire field by field.
  for (TField* f : FFields->FList)
    if (f->FFieldKind == fkData && f->FDataType != ftAutoInc) FEditValues[f->FFieldNo - 1] = Cell{};
  DataEvent(deRecordChange, 0);
}

void TDataSet::AppendRecord(const std::vector<Variant>& Values) {
  Append();
  // Surplus values are ignored. An unassigned value leaves its field as Append set it up, whereas
  // a null is written.
  int n = std::min(static_cast<int>(Values.size()), FieldCount());
  for (int k = 0; k < n; ++k) {
    TField* f = FFields->Fields(k);
    if (f->CanModify() && !Values[k].IsEmpty()) f->SetAsVariant(Values[k]);
  }
  Post();
}

// ---------------------------------------------------------------------------
// Rows and the view

namespace pvdb {

// In prefix form the view is simply rows 0 to Count - 1 and needs no list, which is the usual case
// without a filter. Swapping with an empty vector gives the memory back, which clear would keep.
void RowView::SetPrefix(std::size_t Count) {
  std::vector<int>().swap(FList);
  FPrefix = true;
  FCount = Count;
}

// Switches to list form. Rows have to be added in ascending order, because LowerBound searches the
// list by halving.
void RowView::Start(std::size_t Reserve) {
  std::vector<int>().swap(FList);
  FList.reserve(Reserve);
  FPrefix = false;
  FCount = 0;
}

// Gives the first position whose row is not below Row. In prefix form row and position are equal,
// so with 5 rows shown row 3 gives 3 and row 9 gives 5, the end. It needs an ascending list, so it
// does not serve a view sorted by a record order.
std::size_t RowView::LowerBound(int Row) const {
  if (FPrefix) return static_cast<std::size_t>(std::clamp<Int64>(Row, 0, static_cast<Int64>(FCount)));
  return static_cast<std::size_t>(std::lower_bound(FList.begin(), FList.end(), Row) - FList.begin());
}

int RowView::PosOf(int Row) const {
  const std::size_t pos = LowerBound(Row);
  return pos < size() && (*this)[pos] == Row ? static_cast<int>(pos) : -1;
}

void RowView::ToList() {
  if (!FPrefix) return;
  std::vector<int> list(FCount);
  for (std::size_t k = 0; k < FCount; ++k) list[k] = static_cast<int>(k);
  FList.swap(list);
  FPrefix = false;
  FCount = 0;
}

// A list of the first rows without a gap needs no list.
void RowView::Collapse() {
  // In an ascending list without duplicates, a last entry of size - 1 proves that no row is left
  // out. {0, 1, 2} ends in 2 = 3 - 1 and becomes a prefix of 3; {0, 2} ends in 2, not 1, and stays
  // a list.
  if (FPrefix || (!FList.empty() && FList.back() != static_cast<int>(FList.size()) - 1)) return;
  SetPrefix(FList.size());
}

// Follows an insertion into FRows at index Row: entries from there on move up by one. Inserting
// hidden row 1 into the prefix 0, 1, 2 leaves a gap, so the view turns into the list {0, 2, 3}.
void RowView::InsertRow(int Row, bool Shown) {
  if (FPrefix && static_cast<std::size_t>(Row) <= FCount) {
    if (Shown) {
      ++FCount;
      return;
    }
    if (static_cast<std::size_t>(Row) == FCount) return;
  } else if (FPrefix && !Shown) {
    return;  // after the rows shown: none moves
  }
  ToList();
  auto it = std::lower_bound(FList.begin(), FList.end(), Row);
  for (auto k = it; k != FList.end(); ++k) ++*k;
  if (Shown) FList.insert(it, Row);
  Collapse();
}

// The reverse of InsertRow: the entry of the erased row goes and later ones move down. Erasing row
// 1 while {0, 2, 3} is shown gives {0, 1, 2}, which collapses to a prefix of 3.
void RowView::EraseRow(int Row) {
  if (FPrefix) {
    if (static_cast<std::size_t>(Row) < FCount) --FCount;
    return;
  }
  auto it = std::lower_bound(FList.begin(), FList.end(), Row);
  if (it != FList.end() && *it == Row) it = FList.erase(it);
  for (; it != FList.end(); ++it) --*it;
  Collapse();
}

// Shows or hides a row that FRows already holds, so no other entry is renumbered. The result is
// where the row stands or would stand. Adding or removing at the very end keeps the prefix form;
// elsewhere the list is needed, at least for the moment.
std::size_t RowView::Show(int Row, bool Shown) {
  std::size_t pos = LowerBound(Row);
  const bool in = pos < size() && (*this)[pos] == Row;
  if (in == Shown) return pos;
  if (FPrefix && Shown && static_cast<std::size_t>(Row) == FCount) {
    ++FCount;
    return pos;
  }
  if (FPrefix && !Shown && static_cast<std::size_t>(Row) + 1 == FCount) {
    --FCount;
    return pos;
  }
  ToList();
  if (Shown)
    FList.insert(FList.begin() + static_cast<std::ptrdiff_t>(pos), Row);
  else
    FList.erase(FList.begin() + static_cast<std::ptrdiff_t>(pos));
  Collapse();
  return pos;
}

}  // namespace pvdb

// Works by binary search, which is why FRows has to stay sorted by id through every insertion and
// erasure.
int TDataSet::RowIndexOfId(Int64 Id) const {
  const std::size_t at = FRows.LowerBound(Id);
  if (at == FRows.size() || FRows.IdAt(at) != Id) return -1;
  return static_cast<int>(at);
}

// Without a record order the view ascends and can be searched. With one, a reverse table is built
// on first use: the view {2, 0} over 3 rows gives {1, -1, 0}. Whatever alters the rows or the view
// has to clear FPosOfRowValid, or stale positions come back.
int TDataSet::ViewPosOfRow(int RowIndex) const {
  if (!FOrder.empty()) {
    if (!FPosOfRowValid) {
      FPosOfRow.assign(FRows.size(), -1);
      for (size_t k = 0; k < FView.size(); ++k) FPosOfRow[static_cast<size_t>(FView[k])] = static_cast<int>(k);
      FPosOfRowValid = true;
    }
    return RowIndex >= 0 && RowIndex < static_cast<int>(FPosOfRow.size()) ? FPosOfRow[static_cast<size_t>(RowIndex)] : -1;
  }
  return FView.PosOf(RowIndex);
}

// Puts the row into FRows and renumbers the view, but does not show it. The caller decides that
// once the filters have been asked, and with a record order also finds its place.
void TDataSet::InsertRowSorted(Row R, int& RowIndex) {
  ++FChangeCount;
  const std::size_t at = FRows.LowerBound(R.Id());
  FRows.Insert(at, R);
  RowIndex = static_cast<int>(at);
  FPosOfRowValid = false;
  if (FOrder.empty()) {
    // Not shown yet: the caller shows it when it passes the filters.
    FView.InsertRow(RowIndex, false);
    return;
  }
  for (int& v : FView.Ordered())
    if (v >= RowIndex) ++v;
}

void TDataSet::EraseRow(int RowIndex) {
  ++FChangeCount;
  FRows.Erase(static_cast<std::size_t>(RowIndex));
  FPosOfRowValid = false;
  if (FOrder.empty()) {
    FView.EraseRow(RowIndex);
    return;
  }
  std::vector<int>& view = FView.Ordered();
  // The erased row's entry must go before the renumbering; the row after it takes over the same
  // index and would otherwise be confused with it.
  view.erase(std::remove(view.begin(), view.end(), RowIndex), view.end());
  for (int& v : view)
    if (v > RowIndex) --v;
}

void TDataSet::RebuildView() {
  ++FChangeCount;
  const int n = static_cast<int>(FRows.size());
  // Without a filter in force no row has to be looked at, so rows and columns stay undecoded and
  // the view is a plain prefix.
  if (!FFiltered || (!FFilterExpr && !FOnFilterRecord)) {
    FView.SetPrefix(FRows.size());
  } else {
    FView.Start(FRows.size());
    for (int k = 0; k < n; ++k)
      if (RowPassesFilter(k)) FView.Add(k);
    FView.Done();
  }
  SortView();
}

namespace {
// A value as the record order compares it: nulls first, then numbers (dates
// as day numbers, whatever form the file keeps them in), then texts.
struct OrderValue {
  int Rank = 0;  // 0 null, 1 number, 2 text
  bool IsInt = false;
  Int64 I = 0;
  double D = 0;
  // Points into the cell it was made from, so that cell has to stay in place for as long as the
  // value is compared.
  const std::string* Text = nullptr;
};

OrderValue OrderValueOf(const Cell& C, TFieldType Type) {
  OrderValue v;
  if (C.kind != Cell::Null && (Type == ftDate || Type == ftTime || Type == ftDateTime)) {
    // A date, whatever form the file keeps it in; one that is no date as
    // the number or text it is.
    double d;
    if (pvdb::FileCellToDateTime(C, d)) {
      v.Rank = 1;
      v.D = d;
      return v;
    }
  }
  switch (C.kind) {
    case Cell::Null: return v;
    case Cell::Int:
      v.Rank = 1;
      v.IsInt = true;
      v.I = C.i;
      // Both forms are kept: integers compare with each other as integers, and with floating-point
      // values through D.
      v.D = static_cast<double>(C.i);
      return v;
    case Cell::Float:
      v.Rank = 1;
      v.D = C.d;
      return v;
    default: break;
  }
  // Text in a column that is neither text nor date sorts by its number if it reads as one, so "10"
  // comes after "9". Other text ranks behind the numbers.
  if (C.kind == Cell::Text && !IsTextType(Type) && Type != ftDate && Type != ftTime && Type != ftDateTime) {
    double d;
    if (TryStrToFloat(Trim(C.s), d)) {
      v.Rank = 1;
      v.D = d;
      return v;
    }
  }
  v.Rank = 2;
  v.Text = &C.s;
  return v;
}

int CompareOrderValues(const OrderValue& A, const OrderValue& B, bool Bytes) {
  if (A.Rank != B.Rank) return A.Rank < B.Rank ? -1 : 1;
  if (A.Rank == 1) {
    // A double holds integers exactly only up to 2^53. Compared as doubles, 9007199254740993 and
    // 9007199254740992 would come out equal.
    if (A.IsInt && B.IsInt) return A.I < B.I ? -1 : (A.I > B.I ? 1 : 0);
    return A.D < B.D ? -1 : (A.D > B.D ? 1 : 0);
  }
  if (A.Rank == 2) {
    if (Bytes) return A.Text->compare(*B.Text) < 0 ? -1 : (*A.Text == *B.Text ? 0 : 1);
    // Without case first, then with it, so that equal texts stand together.
    int r = AnsiCompareText(*A.Text, *B.Text);
    if (r == 0) r = AnsiCompareStr(*A.Text, *B.Text);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
  }
  return 0;
}

bool IsBytesType(TFieldType t) {
  return t == ftBlob || t == ftGraphic || t == ftBytes || t == ftVarBytes || t == ftTypedBinary;
}
}  // namespace

void TDataSet::ReadOrderColumns() const {
  std::vector<int> unread;
  for (const OrderKey& k : FOrder)
    if (ColumnUnread(k.Col)) unread.push_back(k.Col);
  // The check matters: to ReadColumns an empty list means every unread column, long texts
  // included.
  if (!unread.empty()) ReadColumns(unread);
}

void TDataSet::SortView() {
  FPosOfRowValid = false;
  if (FOrder.empty()) return;
  // Read even for fewer than two records: a record posted later is placed by
  // these columns' values.
  ReadOrderColumns();
  if (FView.size() < 2) return;
  // Tried first because sorting plain integers is much cheaper; it leaves the view untouched when
  // it does not apply.
  if (SortViewByIntegers()) return;
  const size_t n = FView.size(), m = FOrder.size();
  // The key cells are decoded once, before the sort, instead of at each comparison. Row i and key
  // j stand at i * m + j, and neither vector is resized afterwards, so the text pointers in values
  // stay good.
  std::vector<Cell> cells(n * m);
  std::vector<OrderValue> values(n * m);
  std::vector<TFieldType> types(m);
  for (size_t j = 0; j < m; ++j) types[j] = FFieldDefs->Items(FOrder[j].Col)->DataType;
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < m; ++j) {
      Cell& c = cells[i * m + j];
      const int slot = SlotOf(FOrder[j].Col);
      const Row& row = FRows[static_cast<size_t>(FView[i])];
      // A column that cannot be decoded sorts as null.
      if (slot < 0 || !pvdb::DecodeColumn(row.Data(), slot, c, row.Id())) c = Cell{};
      values[i * m + j] = OrderValueOf(c, types[j]);
    }
  std::vector<int> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<int>(i);
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    for (size_t j = 0; j < m; ++j) {
      int r = CompareOrderValues(values[static_cast<size_t>(a) * m + j], values[static_cast<size_t>(b) * m + j],
                                 IsBytesType(types[j]));
      if (r != 0) return FOrder[j].Descending ? r > 0 : r < 0;
    }
    // std::sort does not keep equal elements in order, so ties are settled by the row index.
    // RowBefore does the same, which lets a single row be placed later by binary search.
    return FView[static_cast<size_t>(a)] < FView[static_cast<size_t>(b)];
  });
  std::vector<int> view(n);
  for (size_t i = 0; i < n; ++i) view[i] = FView[static_cast<size_t>(order[i])];
  FView.Ordered() = std::move(view);
}

namespace {
// A record's key when every column of the order holds an integer: the values
// and the row, sorted as one block rather than through an index.
template <size_t M>
struct IntegerKey {
  Int64 K[M];
  int Row;
};

// Sorts the rows of View by the integers in Slots of their packed rows;
// false, leaving View as it was, when a row holds anything else there.
template <size_t M, class RowAt>
bool SortByIntegerKeys(std::vector<int>& View, const int* Slots, const bool* Descending, RowAt&& Row) {
  const size_t n = View.size();
  std::vector<IntegerKey<M>> keys(n);
  Cell c;
  for (size_t i = 0; i < n; ++i) {
    const auto row = Row(View[i]);
    for (size_t j = 0; j < M; ++j) {
      // A null ends the quick path too: it has to sort before the integers, and no Int64 value is
      // free to stand for it. View has not been changed yet at this point.
      if (!pvdb::DecodeColumn(row.Data(), Slots[j], c, row.Id()) || c.kind != Cell::Int) return false;
      keys[i].K[j] = c.i;
    }
    keys[i].Row = View[i];
  }
  std::sort(keys.begin(), keys.end(), [&](const IntegerKey<M>& a, const IntegerKey<M>& b) {
    for (size_t j = 0; j < M; ++j)
      if (a.K[j] != b.K[j]) return Descending[j] ? a.K[j] > b.K[j] : a.K[j] < b.K[j];
    return a.Row < b.Row;
  });
  for (size_t i = 0; i < n; ++i) View[i] = keys[i].Row;
  return true;
}
}  // namespace

bool TDataSet::SortViewByIntegers() {
  // The order CompareOrderValues gives, for the common case of keys that are
  // integers in every row: numbers compare as integers, ties by the row.
  const size_t n = FView.size(), m = FOrder.size();
  // The sort exists for one, two and three keys, as the number of keys is fixed at compile time.
  if (m > 3) return false;
  int slots[3];
  bool descending[3];
  for (size_t j = 0; j < m; ++j) {
    const TFieldType t = FFieldDefs->Items(FOrder[j].Col)->DataType;
    // An integer in a date column is first turned into a day number by OrderValueOf, so its raw
    // value is not what the order compares.
    if (t == ftDate || t == ftTime || t == ftDateTime) return false;
    slots[j] = SlotOf(FOrder[j].Col);
    if (slots[j] < 0) return false;
    descending[j] = FOrder[j].Descending;
  }
  std::vector<int> view(n);
  for (size_t i = 0; i < n; ++i) view[i] = FView[i];
  auto row = [this](int R) { return FRows[static_cast<size_t>(R)]; };
  bool sorted;
  switch (m) {
    case 1: sorted = SortByIntegerKeys<1>(view, slots, descending, row); break;
    case 2: sorted = SortByIntegerKeys<2>(view, slots, descending, row); break;
    default: sorted = SortByIntegerKeys<3>(view, slots, descending, row); break;
  }
  if (sorted) FView.Ordered() = std::move(view);
  return sorted;
}

// Has to agree with SortView on every pair, ties included, because ViewPlaceOf searches a view
// that SortView arranged.
bool TDataSet::RowBefore(int A, int B) const {
  for (const OrderKey& k : FOrder) {
    const TFieldType t = FFieldDefs->Items(k.Col)->DataType;
    const int slot = SlotOf(k.Col);
    Cell a, b;
    const Row& ra = FRows[static_cast<size_t>(A)];
    const Row& rb = FRows[static_cast<size_t>(B)];
    if (slot < 0 || !pvdb::DecodeColumn(ra.Data(), slot, a, ra.Id())) a = Cell{};
    if (slot < 0 || !pvdb::DecodeColumn(rb.Data(), slot, b, rb.Id())) b = Cell{};
    const int r = CompareOrderValues(OrderValueOf(a, t), OrderValueOf(b, t), IsBytesType(t));
    if (r != 0) return k.Descending ? r > 0 : r < 0;
  }
  return A < B;
}

// Gives the place where the row belongs in the sorted view. The row must not be in the view under
// its earlier values at that time.
std::vector<int>::iterator TDataSet::ViewPlaceOf(int RowIndex) {
  ReadOrderColumns();
  std::vector<int>& view = FView.Ordered();
  return std::lower_bound(view.begin(), view.end(), RowIndex, [this](int a, int b) { return RowBefore(a, b); });
}

void TDataSet::SetRecordOrder(std::vector<OrderKey> Keys) {
  for (const OrderKey& k : Keys)
    if (k.Col < 0 || k.Col >= FFieldDefs->Count()) Error("Invalid record order");
  // On a closed data set the order is just stored; OpenCursor applies it when it builds the view.
  if (!Active()) {
    FOrder = std::move(Keys);
    return;
  }
  CheckBrowseMode();
  CheckRows();
  // The row index outlives the sorting, since only the view is rearranged. The same record
  // therefore stays current at its new position.
  const int row = CurrentRowIndex();
  FOrder = std::move(Keys);
  RebuildView();
  const int pos = row >= 0 ? ViewPosOfRow(row) : 0;
  Resync(std::max(pos, 0), FActiveRecord);
}

// Setting FTempRow makes the fields read this row instead of the current record, and dsFilter
// marks the state for the handler. Both are put back on either way out, so an exception in a
// handler does not leave the data set reading the wrong row.
bool TDataSet::RowPassesFilter(int RowIndex) {
  if (!FFiltered || (!FFilterExpr && !FOnFilterRecord)) return true;
  TDataSetState saved = FState;
  int savedTemp = FTempRow;
  FState = dsFilter;
  FTempRow = RowIndex;
  bool accept = true;
  try {
    if (FFilterExpr) {
      const bool ci = FFilterOptions.Contains(foCaseInsensitive);
      const bool patterns = !FFilterOptions.Contains(foNoPartialCompare);
      accept = FFilterExpr->Eval(
          [this](int index) {
            pvdb::FilterValue v;
            TField* f = FFields->FList[index];
            const Cell* cell = PeekFieldCell(f);
            // A null field is passed on as the default value, without a kind set here.
            if (!cell) return v;
            const Cell c = *cell;
            switch (f->FDataType) {
              case ftDate:
              case ftTime:
              case ftDateTime:
                // A date, whatever form the file keeps it in; one that is no
                // date compares as the number or text it is.
                if (pvdb::FileCellToDateTime(c, v.num)) {
                  v.kind = pvdb::FilterValue::Date;
                } else if (c.kind == Cell::Int || c.kind == Cell::Float) {
                  v.kind = pvdb::FilterValue::Number;
                  v.num = c.kind == Cell::Int ? static_cast<double>(c.i) : c.d;
                } else {
                  v.kind = pvdb::FilterValue::Text;
                  v.text = c.s;
                }
                break;
              case ftBoolean:
                v.kind = pvdb::FilterValue::Number;
                // Whatever number the file keeps for true becomes 1, so that the filter can
                // compare with it.
                v.num = (c.kind == Cell::Int ? c.i != 0 : c.d != 0) ? 1 : 0;
                break;
              default:
                if (c.kind == Cell::Int) {
                  v.kind = pvdb::FilterValue::Number;
                  // The filter sees the number a 32-bit field shows: a stored 4294967297 is cut to
                  // 1.
                  v.num = static_cast<double>(f->FDataType == ftInteger || f->FDataType == ftAutoInc
                                                  ? static_cast<Int64>(static_cast<std::int32_t>(c.i))
                                                  : c.i);
                } else if (c.kind == Cell::Float) {
                  v.kind = pvdb::FilterValue::Number;
                  v.num = c.d;
                } else {
                  v.kind = pvdb::FilterValue::Text;
                  v.text = c.s;
                  if (!IsTextType(f->FDataType)) {
                    double d;
                    if (TryStrToFloat(c.s, d)) { v.kind = pvdb::FilterValue::Number; v.num = d; }
                  }
                }
            }
            return v;
          },
          ci, patterns);
    }
    // The handler is asked only about rows the expression let through, and it starts with accept
    // set to true.
    if (accept && FOnFilterRecord) FOnFilterRecord(this, accept);
  } catch (...) {
    FState = saved;
    FTempRow = savedTemp;
    throw;
  }
  FState = saved;
  FTempRow = savedTemp;
  return accept;
}

void TDataSet::CompileFilter() {
  // The parser asks for each name and gets the field's index and the kind its values compare as.
  // The index leads back to the field during evaluation. If parsing raises, the assignment does
  // not take place and the former expression stays in force.
  FFilterExpr = pvdb::ParseFilter(FFilterText, [this](const AnsiString& name) {
    // A field is named by its FieldName, or else by its Origin.
    TField* f = FFields->FindField(name);
    for (int k = 0; !f && k < FFields->Count(); ++k)
      if (!FFields->FList[k]->Origin().empty() && SameText(FFields->FList[k]->Origin(), name)) f = FFields->FList[k];
    if (!f) DatabaseErrorFmt(SFieldNotFound, {name}, this);
    pvdb::FilterField ff;
    ff.index = FFields->IndexOf(f);
    switch (f->FDataType) {
      case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
      case ftFloat: case ftCurrency: case ftBCD: case ftBoolean: case ftFMTBcd:
        ff.kind = pvdb::FilterValue::Number;
        break;
      case ftDate: case ftTime: case ftDateTime: case ftTimeStamp:
        ff.kind = pvdb::FilterValue::Date;
        break;
      default:
        ff.kind = pvdb::FilterValue::Text;
    }
    return ff;
  });
}

void TDataSet::SetFilter(const AnsiString& Value) {
  if (Value == FFilterText) return;
  if (Active() && FFiltered) {
    CheckBrowseMode();
    // A text that does not compile leaves the old filter in place: the text is put back here, and
    // the compiled expression was not replaced.
    AnsiString old = FFilterText;
    FFilterText = Value;
    try {
      CompileFilter();
    } catch (...) {
      FFilterText = old;
      throw;
    }
    CheckRows();
    RebuildView();
    First();
  } else {
    FFilterText = Value;
  }
}

void TDataSet::SetFiltered(bool Value) {
  if (Value == FFiltered) return;
  if (Active()) {
    CheckBrowseMode();
    CheckRows();
    // Compiled before the flag is set, so a faulty filter text raises while the data set is still
    // consistently unfiltered.
    if (Value) CompileFilter();
    else FFilterExpr.reset();
    FFiltered = Value;
    RebuildView();
    First();
  } else {
    FFiltered = Value;
  }
}

void TDataSet::SetFilterOptions(TFilterOptions Value) {
  if (Value == FFilterOptions) return;
  FFilterOptions = Value;
  if (Active() && FFiltered) {
    CheckBrowseMode();
    CheckRows();
    // The expression need not be compiled again, because the options are handed to it at each
    // evaluation.
    RebuildView();
    First();
  }
}

void TDataSet::SetOnFilterRecord(const TFilterRecordEvent& Value) {
  if (Value == FOnFilterRecord) return;
  FOnFilterRecord = Value;
  if (Active() && FFiltered) {
    CheckBrowseMode();
    CheckRows();
    RebuildView();
    First();
  }
}

// ---------------------------------------------------------------------------
// Field values

namespace {
// A cell that holds a value, or nullptr for a missing or null one.
const Cell* ValueCell(const Cell* c) { return c && !c->IsNull() ? c : nullptr; }
}  // namespace

const Cell* TDataSet::PeekFieldCell(const TField* Field) const {
  // Nearly every read: a data field of a record of the rows read, browsing,
  // its column read. It finds what PeekFieldCellElse finds, at less cost;
  // that one stays apart so that this path stays short.
  if (FState == dsBrowse && Field->FFieldKind == fkData && !FRowsDeferred && FTempRow < 0 &&
      FActiveRecord < FRecordCount && FActiveRecord != FEditBuffer) {
    const int col = Field->FFieldNo - 1;
    const int pos = FBuffers[FActiveRecord].Pos;
    if (col >= 0 && pos >= 0) {
      // An empty FSlotOf means that no column was left unread, so a column's number is also its
      // place in the row.
      const int slot = FSlotOf.empty() ? col : col < static_cast<int>(FSlotOf.size()) ? FSlotOf[col] : -1;
      if (slot >= 0) return ValueCell(FReadRow.Get(FRows[FView[pos]].Head(), slot));
    }
  }
  return PeekFieldCellElse(Field);
}

// Sources are tried in order: deferred first record, calculated cells, the row in FTempRow, the
// old value, the edit values, and finally the stored row. The pointer leads to a cell the data set
// holds, not to a copy for the caller.
[[gnu::noinline]] const Cell* TDataSet::PeekFieldCellElse(const TField* Field) const {
  if (FRowsDeferred) {
    // The first record, shown before the rows are read.
    const int col = Field->FFieldNo - 1;
    if (DeferredFirstKnown() && Field->FFieldKind == fkData && col >= 0 && FTempRow < 0 && FState == dsBrowse) {
      Row first;
      first.SetHead(FDeferredFirstData.data());
      if (!ColumnUnread(col)) return ValueCell(FReadRow.Get(first.Head(), SlotOf(col)));
      if (const std::vector<Cell>* cells = ReadAlone(first)) {
        // Columns asked for so far are kept, sorted and without repeats, so that the later read of
        // all rows fetches them in the same pass. Long columns are left out, as one look at them
        // does not justify reading them for every row.
        auto& asked = const_cast<TDataSet*>(this)->FDeferredAsked;
        auto at = std::lower_bound(asked.begin(), asked.end(), col);
        if (!LongColumn(col) && (at == asked.end() || *at != col)) asked.insert(at, col);
        return ValueCell(&(*cells)[col]);
      }
    }
    CheckRows();
  }
  if (Field->FFieldKind != fkData) {
    const std::vector<Cell>* calc = FCalcTarget;
    if (!calc) {
      // While a row is read through FTempRow, calculated fields are null, because the calculated
      // cells belong to the buffers of the window and not to that row.
      if (FTempRow >= 0 || FRecordCount == 0 || FActiveRecord >= FRecordCount) return nullptr;
      calc = &FBuffers[FActiveRecord].Calc;
    }
    if (Field->FCalcIndex < 0 || Field->FCalcIndex >= static_cast<int>(calc->size())) return nullptr;
    return ValueCell(&(*calc)[Field->FCalcIndex]);
  }
  const int col = Field->FFieldNo - 1;
  if (col < 0) return nullptr;
  // Goes before the edit values and the window, so that filtering and searching see the stored row
  // even during an edit.
  if (FTempRow >= 0) {
    if (ColumnUnread(col)) return UnreadCell(FTempRow, col);
    return ValueCell(FReadRow.Get(FRows[FTempRow].Head(), SlotOf(col)));
  }
  if (FRecordCount == 0 || FActiveRecord >= FRecordCount) {
    EnsureColumn(col);
    return nullptr;
  }
  if (FState == dsOldValue) return PeekOldCell(Field);
  // The record being edited shows its unposted values; the other records in the window go on
  // showing their stored ones.
  if (FEditBuffer >= 0 && FActiveRecord == FEditBuffer && !FEditValues.empty()) {
    if (col >= static_cast<int>(FEditValues.size())) return nullptr;
    return ValueCell(&FEditValues[col]);
  }
  int pos = FBuffers[FActiveRecord].Pos;
  if (pos < 0) {
    EnsureColumn(col);
    return nullptr;
  }
  // Where the column stands in the row; unread ones stand nowhere yet.
  int slot = col;
  if (!FSlotOf.empty()) {
    if (col >= static_cast<int>(FSlotOf.size())) return nullptr;
    slot = FSlotOf[col];
  }
  const int row = FView[pos];
  if (slot < 0) return UnreadCell(row, col);
  return ValueCell(FReadRow.Get(FRows[row].Head(), slot));
}

// Reads the unread columns of one row and keeps them by row id, so a few shown records do not cost
// a pass over the file. A null result means that the row could not be read or that 64 rows are
// held already, and the caller then reads whole columns.
const std::vector<Cell>* TDataSet::ReadAlone(const Row& R) const {
  // About a screenful of records: a form or a grid page asks for no more.
  constexpr size_t kRowsReadAlone = 64;
  auto it = FRowCells.find(R.Id());
  if (it != FRowCells.end()) return &it->second.Cells;
  if (FRowCells.size() >= kRowsReadAlone) return nullptr;
  std::vector<int> cols;
  for (int k = 0; k < static_cast<int>(FSlotOf.size()); ++k)
    if (FSlotOf[k] < 0) cols.push_back(k);
  auto* self = const_cast<TDataSet*>(this);
  std::string packed = self->InternalReadRowColumns(R, cols);
  if (packed.empty()) return nullptr;
  std::vector<Cell> read;
  pvdb::DecodeAll(packed, static_cast<int>(cols.size()), read);
  ReadAloneRow row;
  row.Cells.resize(FSlotOf.size());
  for (size_t j = 0; j < cols.size() && j < read.size(); ++j) row.Cells[cols[j]] = std::move(read[j]);
  // Starts as true if something was asked for and stays so only while each cell carries the
  // kUnread mark; the first real cell ends the loop with false.
  row.Gone = !cols.empty();
  for (size_t at = 0; row.Gone && at < packed.size(); at += pvdb::PackedCellSize(packed.data() + at))
    row.Gone = static_cast<unsigned char>(packed[at]) == pvdb::kUnread;
  row.Cols = std::move(cols);
  row.Packed = std::move(packed);
  return &FRowCells.emplace(R.Id(), std::move(row)).first->second.Cells;
}

// Answers from what is in memory and does not start a read for an unread column. False means the
// value was not shown so far.
bool TDataSet::ShownCell(const Row& R, int Col, Cell& Out) const {
  if (!ColumnUnread(Col)) return pvdb::DecodeColumn(R.Data(), SlotOf(Col), Out, R.Id());
  const auto it = FRowCells.find(R.Id());
  if (it == FRowCells.end() || Col >= static_cast<int>(it->second.Cells.size())) return false;
  Out = it->second.Cells[Col];
  return true;
}

// Like ShownCell, but gives the packed bytes. Data and Index belong together: for a row read
// alone, Index counts in the order its columns were read, not by slot. Data points into the stored
// entry and copies nothing.
bool TDataSet::ShownPacked(const Row& R, int Col, std::string_view& Data, int& Index) const {
  if (!ColumnUnread(Col)) {
    Data = R.Data();
    Index = SlotOf(Col);
    return true;
  }
  const auto it = FRowCells.find(R.Id());
  if (it == FRowCells.end()) return false;
  const std::vector<int>& cols = it->second.Cols;
  const auto at = std::find(cols.begin(), cols.end(), Col);
  if (at == cols.end()) return false;
  Data = it->second.Packed;
  Index = static_cast<int>(at - cols.begin());
  return true;
}

// The first 64 rows are read one at a time. Beyond that the access looks like a walk over the
// records, so the columns are read for all rows and Col then has a slot.
const Cell* TDataSet::UnreadCell(int Row, int Col) const {
  const std::vector<Cell>* alone = ReadAlone(FRows[Row]);
  if (!alone) {
    // A walk over the records: the unread columns of Col's size class, long
    // texts and bytes apart from the rest, so that a walk over names does
    // not copy every body text as well.
    std::vector<int> cols;
    for (int k = 0; k < static_cast<int>(FSlotOf.size()); ++k)
      if (FSlotOf[k] < 0 && LongColumn(k) == LongColumn(Col)) cols.push_back(k);
    ReadColumns(std::move(cols));
    return ValueCell(FReadRow.Get(FRows[Row].Head(), SlotOf(Col)));
  }
  return ValueCell(&(*alone)[Col]);
}

bool TDataSet::LongColumn(int Col) const {
  switch (FFieldDefs->Items(Col)->DataType) {
    case ftMemo: case ftFmtMemo: case ftBlob: case ftGraphic: case ftTypedBinary: case ftOraBlob: case ftOraClob:
      return true;
    default:
      return false;
  }
}

const Cell* TDataSet::PeekOldCell(const TField* Field) const {
  const int col = Field->FFieldNo - 1;
  if (Field->FFieldKind != fkData || col < 0) return nullptr;
  CheckRows();
  EnsureColumn(col);
  // The stored row still has the values from before the edit, since Post replaces it only after
  // the file accepted the change. A record being inserted has no such row, so its old values are
  // null.
  int row = FEditRow >= 0 ? FEditRow : -1;
  if (row < 0 && FState != dsInsert) row = CurrentRowIndex();
  if (row < 0) return nullptr;
  return ValueCell(FReadRow.Get(FRows[row].Head(), SlotOf(col)));
}

// Makes an integer column 64 bits wide while the data set is open, in its definition and in the
// plain integer fields bound to it. Unbinding gives the fields their own type back. Columns of
// other types and numbers out of range are left alone.
void TDataSet::WidenIntegerColumn(int Col) {
  if (Col < 0 || Col >= FFieldDefs->Count()) return;
  TFieldDef* d = FFieldDefs->Items(Col);
  if (d->DataType != ftInteger && d->DataType != ftSmallint && d->DataType != ftWord && d->DataType != ftAutoInc) return;
  d->DataType = ftLargeint;
  for (TField* f : FFields->FList)
    if (f->FFieldKind == fkData && f->FFieldNo == d->FieldNo && IsPlainIntegerField(f)) f->FDataType = ftLargeint;
}

// A slot is a column's place in the packed rows, which hold only the columns read. Unread {false,
// true, false} gives FSlotOf {0, -1, 1}, FRowColumns {0, 2} and an unread count of 1. An empty
// list means that everything is read and slot equals column.
void TDataSet::SetUnreadColumns(const std::vector<bool>& Unread) {
  FRowCells.clear();
  FSlotOf.assign(Unread.size(), -1);
  FRowColumns.clear();
  for (int k = 0; k < static_cast<int>(Unread.size()); ++k)
    if (!Unread[k]) {
      FSlotOf[k] = static_cast<int>(FRowColumns.size());
      FRowColumns.push_back(k);
    }
  FUnreadCount = static_cast<int>(Unread.size() - FRowColumns.size());
}

void TDataSet::DecodeRowColumns(const Row& R, std::vector<Cell>& Out) const {
  if (FSlotOf.empty()) {
    pvdb::DecodeAll(R.Data(), FFieldDefs->Count(), Out, R.Id());
    return;
  }
  std::vector<Cell> cells;
  pvdb::DecodeAll(R.Data(), static_cast<int>(FRowColumns.size()), cells, R.Id());
  // The result is in column order whatever the slots are, and unread columns come out as null.
  Out.assign(FSlotOf.size(), Cell{});
  for (size_t j = 0; j < FRowColumns.size(); ++j) Out[FRowColumns[j]] = std::move(cells[j]);
}

// Gives up the memory of the rows but keeps their ids and order, so view and window stay valid. It
// applies only while browsing rows that are fully loaded and can be read back.
void TDataSet::ReleaseRows() {
  if (!Active() || FState != dsBrowse || FRowsDeferred || RowsReleased() || FRows.empty() || !CanReadRowsBack())
    return;
  const int cells = FSlotOf.empty() ? FFieldDefs->Count() : static_cast<int>(FRowColumns.size());
  std::vector<std::uint64_t> prints(FRows.size());
  for (size_t i = 0; i < FRows.size(); ++i) {
    const Row r = FRows[i];
    // A print of each row as shown is taken while the data is still here; after the release there
    // is nothing left to take it from.
    prints[i] = pvdb::RowPrint(r.Data(), cells, r.Id());
  }
  // The arena may be emptied only if the release went through, since otherwise the rows still
  // point into it.
  if (!FRows.Release(std::move(prints), [this](size_t I) { ReadRowBack(I); })) return;
  // What the records show stays as it is: nothing is counted as a change.
  FReadRow.Reset();
  FArena.Clear();
  FRowsReadBack = 0;
}

void TDataSet::ReadRowBack(size_t I) const {
  // About a screenful of records, as for the cells read alone (ReadAlone).
  constexpr size_t kRowsReadAlone = 64;
  // The first 64 rows come back one at a time; the next request fetches all that are still out, as
  // single reads would cost more than one pass.
  if (++FRowsReadBack > kRowsReadAlone) {
    ReadAllRowsBack();
    return;
  }
  const_cast<TDataSet*>(this)->InternalReadRowsBack({I});
}

void TDataSet::ReadAllRowsBack() const {
  std::vector<size_t> rows;
  rows.reserve(FRows.ReleasedCount());
  for (size_t i = 0; i < FRows.size(); ++i)
    if (FRows.Released(i)) rows.push_back(i);
  if (!rows.empty()) const_cast<TDataSet*>(this)->InternalReadRowsBack(rows);
}

// An empty list asks for every column still unread. Columns already read are filtered out, so
// callers may name any.
void TDataSet::ReadColumns(std::vector<int> Cols) const {
  // Every column still unread, before this program writes to the file: the
  // released rows are read back too, while the file holds them as they were.
  if (Cols.empty() && RowsReleased()) ReadAllRowsBack();
  if (Cols.empty())
    for (int k = 0; k < static_cast<int>(FSlotOf.size()); ++k)
      if (FSlotOf[k] < 0) Cols.push_back(k);
  if (FRowsDeferred) Cols.insert(Cols.end(), FDeferredAsked.begin(), FDeferredAsked.end());
  std::sort(Cols.begin(), Cols.end());
  Cols.erase(std::remove_if(Cols.begin(), Cols.end(), [this](int k) { return !ColumnUnread(k); }), Cols.end());
  Cols.erase(std::unique(Cols.begin(), Cols.end()), Cols.end());
  // With deferred rows the read is needed even when no column is missing, because the rows
  // themselves are.
  if (!Cols.empty() || FRowsDeferred) ReadRowsAndColumns(Cols);
}

void TDataSet::ReadRowsAndColumns(const std::vector<int>& Cols) const {
  // Reading fills values the records show already; it changes nothing they show.
  auto* self = const_cast<TDataSet*>(this);
  self->InternalReadColumns(Cols);
  FReadRow.Forget();  // the cells read one row at a time stay too, unused now
  for (int k : Cols) {
    // The new cells stand behind those the rows had, in the order of Cols. With FRowColumns {0, 2}
    // and Cols {1}, column 1 gets slot 2. InternalReadColumns has to have appended them in that
    // order.
    self->FSlotOf[k] = static_cast<int>(FRowColumns.size());
    self->FRowColumns.push_back(k);
  }
  self->FUnreadCount -= static_cast<int>(Cols.size());
  // Has to happen while FDeferredFirstData still holds the first record, which is cleared further
  // down.
  if (FRowsDeferred) self->KeepFirstRowAsShown(Cols.size());
  self->KeepCellsReadAlone(Cols);
  if (!FRowsDeferred) return;
  // The rows read stand on the record the opening showed: on the first
  // record, unless another program added rows before it since. Nobody saw
  // other records before, so when it is still first this changes nothing
  // shown; what it read on its own stays as read. When the file no longer
  // holds it, the data set stands where it stood, on the record after it.
  const bool hadShown = DeferredFirstKnown();
  const Int64 shown = hadShown ? pvdb::RowHeadId(FDeferredFirstData.data()) : 0;
  self->FRowsDeferred = false;
  self->FDeferredFirstData.clear();
  self->FDeferredAsked.clear();
  const std::uint64_t changes = FChangeCount;
  FReadRow.Reset();
  self->RebuildView();
  const int row = hadShown ? RowIndexOfId(shown) : -1;
  const int pos = row >= 0 ? std::max(ViewPosOfRow(row), 0) : 0;
  // RebuildView counted a change. If the shown record is still the first, nothing visible differs,
  // so the count goes back and values held by callers stay valid.
  if (row >= 0 && pos == 0) self->FChangeCount = changes;
  self->FillBuffersAround(pos, 0);
  self->FBOF = pos == 0;
  self->FEOF = FView.empty();
}

// Values shown from a single-row read must not change because the whole column was read later.
// Each such row is packed again: the cells it had before come first, followed by the cells read
// alone in place of those just read.
void TDataSet::KeepCellsReadAlone(const std::vector<int>& Cols) {
  if (FRowCells.empty() || Cols.empty()) return;
  const size_t first = FRowColumns.size() - Cols.size();  // where the columns just read stand
  std::string packed;
  std::vector<std::string> bytes(Cols.size());
  for (const auto& [id, alone] : FRowCells) {
    const int row = RowIndexOfId(id);
    if (row < 0) continue;
    const std::string_view data = FRows[row].Data();
    size_t at = 0;
    // Packed cells differ in length, so the end of the old part is found by stepping over them.
    // With 5 slots now and 2 columns just read, the first 3 cells are skipped.
    for (size_t s = 0; s < first && at < data.size(); ++s) at += pvdb::PackedCellSize(data.data() + at);
    packed.assign(data.substr(0, at));
    for (size_t j = 0; j < Cols.size(); ++j) {
      // the value as the file gave it, its bytes unchanged; a cell the
      // file no longer held when it was read as null
      pvsql::Stmt::Value v;
      const auto read = std::find(alone.Cols.begin(), alone.Cols.end(), Cols[j]);
      if (read == alone.Cols.end() ||
          !pvdb::FileValue(alone.Packed, static_cast<int>(read - alone.Cols.begin()), id, v, bytes[j]))
        v = {};
      pvdb::PackValue(packed, v, &FArena);
    }
    Row r;
    r.SetHead(FArena.AddRow(id, packed));
    FRows.Set(row, r);
  }
  FReadRow.Reset();
}

// Puts the first record back together from the cells shown at opening and the columns just read.
// If another program changed the row in between, the values already on display remain as they
// were.
void TDataSet::KeepFirstRowAsShown(size_t Added) {
  if (!DeferredFirstKnown()) return;
  Row first;
  first.SetHead(FDeferredFirstData.data());
  const int row = RowIndexOfId(first.Id());
  if (row < 0) return;
  // The cells the opening read come first in the row read now; the columns
  // just read follow them.
  const std::string_view data = FRows[row].Data();
  const size_t shown = FRowColumns.size() - Added;
  size_t at = 0;
  for (size_t s = 0; s < shown && at < data.size(); ++s) at += pvdb::PackedCellSize(data.data() + at);
  std::string packed(first.Data());
  packed.append(data.substr(at));
  Row r;
  r.SetHead(FArena.AddRow(first.Id(), packed));
  FRows.Set(row, r);
  FReadRow.Reset();
}

// Rows that were in memory before cannot have been exchanged by reading them. Only after a
// deferred read is the id of the current record compared with the one shown before.
bool TDataSet::ShownRowGone(bool WasDeferred, Int64 ShownId) const {
  if (!WasDeferred) return false;
  const int row = CurrentRowIndex();
  return row < 0 || FRows.IdAt(row) != ShownId;
}

// A null First says that there are no records at all. The row is copied into a string of this data
// set in the form of a row head with its data, so that it can be read like one of FRows.
void TDataSet::DeferRows(const Row* First) {
  FRowsDeferred = true;
  FDeferredEmpty = !First;
  FDeferredFirstData.clear();
  if (First) pvdb::PutRowHead(FDeferredFirstData, First->Id(), First->Data());
  FDeferredAsked.clear();
  FReadRow.Reset();
}

void TDataSet::PrefetchFields(const std::vector<TField*>& Fields) {
  // The caller reads these fields of every record next.
  if (RowsReleased() && Active()) ReadAllRowsBack();
  if ((!FUnreadCount && !FRowsDeferred) || !Active()) return;
  std::vector<int> cols;
  for (const TField* f : Fields)
    if (f && f->FDataSet == this && f->FFieldKind == fkData && ColumnUnread(f->FFieldNo - 1))
      cols.push_back(f->FFieldNo - 1);
  if (cols.empty()) CheckRows();
  else ReadColumns(std::move(cols));
}

// Field values are written here. While calculating, only calculated and lookup fields may be set,
// and they go silently into the buffer being calculated; otherwise an edit must be under way, and
// the change is announced.
void TDataSet::SetFieldCell(TField* Field, Cell Value) {
  if (FState == dsCalcFields) {
    if (Field->FFieldKind == fkData) DatabaseErrorFmt(SFieldReadOnly, {Field->DisplayName()}, this);
    if (FCalcTarget && Field->FCalcIndex >= 0 && Field->FCalcIndex < static_cast<int>(FCalcTarget->size()))
      (*FCalcTarget)[Field->FCalcIndex] = std::move(Value);
    return;
  }
  if (!IsEditState(FState)) Error(SNotEditing);
  if (Field->FFieldKind == fkData) {
    const int col = Field->FFieldNo - 1;
    if (col < 0 || col >= static_cast<int>(FEditValues.size())) DatabaseErrorFmt(SFieldNotFound, {Field->FFieldName}, this);
    if (Field->OnValidate) {
      // The handler sees the new value; a raise puts the old one back.
      Cell old = FEditValues[col];
      FEditValues[col] = Value;
      try {
        Field->OnValidate(Field);
      } catch (...) {
        FEditValues[col] = std::move(old);
        throw;
      }
    } else {
      FEditValues[col] = std::move(Value);
    }
  } else {
    if (FEditBuffer < 0) Error(SNotEditing);
    auto& calc = FBuffers[FEditBuffer].Calc;
    // The buffer of a record may have no calculated cells yet, so they are made before the first
    // write.
    if (Field->FCalcIndex >= static_cast<int>(calc.size())) calc.resize(FCalcFieldCount);
    calc[Field->FCalcIndex] = std::move(Value);
  }
  // The event goes first, so calculated fields are up to date by the time OnChange reads them.
  DataEvent(deFieldChange, reinterpret_cast<NativeInt>(Field));
  if (Field->OnChange) Field->OnChange(Field);
}

// Turns one buffer into the current record for the length of the calculation and then restores
// everything, also after an exception. FInternalCalc stops a calculation from starting another one
// inside itself. Lookup fields come first, so that OnCalcFields can use their results.
void TDataSet::CalculateFields(int BufferIndex) {
  Buffer& B = FBuffers[BufferIndex];
  B.Calc.assign(FCalcFieldCount, Cell{});
  if (FCalcFieldCount == 0 || FInternalCalc) return;
  TDataSetState savedState = FState;
  int savedActive = FActiveRecord;
  int savedRecordCount = FRecordCount;
  auto* savedTarget = FCalcTarget;
  FInternalCalc = true;
  FCalcTarget = &B.Calc;
  // Data fields read the buffer being calculated.
  FRecordCount = std::max(FRecordCount, BufferIndex + 1);
  FActiveRecord = BufferIndex;
  FState = dsCalcFields;
  auto restore = [&] {
    FState = savedState;
    FActiveRecord = savedActive;
    FRecordCount = savedRecordCount;
    FCalcTarget = savedTarget;
    FInternalCalc = false;
  };
  try {
    for (TField* f : FFields->FList) {
      if (f->FFieldKind != fkLookup || !f->FLookupDataSet || !f->FLookupDataSet->Active()) continue;
      Variant keys = FieldValues(f->KeyFields);
      bool anyNull = keys.IsNull();
      if (keys.IsArray())
        for (int k = keys.LowBound(); k <= keys.HighBound(); ++k) anyNull = anyNull || keys[k].IsNull();
      // A key with a null part finds nothing, so the lookup field stays null without a search.
      if (anyNull) continue;
      Variant v = f->FLookupDataSet->Lookup(f->LookupKeyFields, keys, f->LookupResultField);
      if (!v.IsNull()) f->SetAsVariant(v);
    }
    if (OnCalcFields) OnCalcFields(this);
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

// ---------------------------------------------------------------------------
// Field lists and values

void TDataSet::GetFieldList(std::vector<TField*>& List, const AnsiString& FieldNames) const {
  for (const AnsiString& n : SplitNames(FieldNames)) List.push_back(FieldByName(n));
}

// One name gives the plain value and several give an array in the order of the names, which is the
// form Locate, Lookup and SetFieldValues accept. An empty list gives null.
Variant TDataSet::FieldValues(const AnsiString& FieldNames) const {
  std::vector<TField*> fields;
  GetFieldList(fields, FieldNames);
  if (fields.empty()) return Null();
  if (fields.size() == 1) return fields[0]->AsVariant();
  std::vector<Variant> values;
  for (TField* f : fields) values.push_back(f->AsVariant());
  return VarArrayOf(values);
}

void TDataSet::SetFieldValues(const AnsiString& FieldNames, const Variant& Value) {
  std::vector<TField*> fields;
  GetFieldList(fields, FieldNames);
  if (fields.size() == 1) {
    fields[0]->SetAsVariant(Value);
    return;
  }
  // The length is checked before the first field is written, so an array that is too short changes
  // nothing. Surplus elements are ignored.
  if (!Value.IsArray() || Value.ElementCount() < static_cast<int>(fields.size()))
    Error("Invalid variant type conversion");
  for (size_t k = 0; k < fields.size(); ++k) fields[k]->SetAsVariant(Value[Value.LowBound() + static_cast<int>(k)]);
}

// ---------------------------------------------------------------------------
// Locate and Lookup

bool TDataSet::MatchRow(int RowIndex, const std::vector<TField*>& Fields, const std::vector<Variant>& Keys,
                        TLocateOptions Options) {
  // The fields read the row in FTempRow, so the caller has to set that before asking.
  const bool ci = Options.Contains(loCaseInsensitive);
  const bool partial = Options.Contains(loPartialKey);
  for (size_t k = 0; k < Fields.size(); ++k) {
    TField* f = Fields[k];
    const Variant& key = Keys[k];
    // A null field matches a null or unassigned key, and nothing else.
    if (f->IsNull()) {
      if (key.IsNull() || key.IsEmpty()) continue;
      return false;
    }
    if (key.IsNull()) return false;
    // With loPartialKey a string key is compared as text even for a number field, so "12" matches
    // 1234.
    if (IsTextType(f->FDataType) || (partial && VarIsStr(key))) {
      AnsiString s = f->AsString();
      AnsiString t = VarToStr(key);
      bool ok;
      if (partial) ok = ci ? AnsiStartsText(t, s) : AnsiStartsStr(t, s);
      else ok = ci ? AnsiSameText(s, t) : s == t;
      if (!ok) return false;
    } else {
      if (VarCompareValue(f->AsVariant(), key) != vrEqual) return false;
    }
  }
  (void)RowIndex;
  return true;
}

// Returns a position in the view, not a row index, or -1. A single field takes a plain value or an
// array; several fields need an array with at least as many elements.
int TDataSet::FindRow(const AnsiString& KeyFields, const Variant& KeyValues, TLocateOptions Options,
                      std::vector<TField*>& Fields) {
  GetFieldList(Fields, KeyFields);
  if (Fields.empty()) return -1;
  CheckRows();
  std::vector<Variant> keys;
  if (Fields.size() == 1) {
    if (KeyValues.IsArray() && KeyValues.ElementCount() >= 1) keys.push_back(KeyValues[KeyValues.LowBound()]);
    else keys.push_back(KeyValues);
  } else {
    if (!KeyValues.IsArray() || KeyValues.ElementCount() < static_cast<int>(Fields.size()))
      Error("Invalid variant type conversion");
    for (size_t k = 0; k < Fields.size(); ++k) keys.push_back(KeyValues[KeyValues.LowBound() + static_cast<int>(k)]);
  }
  // A row another program removed is not found, once the data set knows.
  int found;
  // The binary search applies only to exact matches. Its answer is final when nothing was found; a
  // hit on a row that has gone from the file sends the search on to the full scan, as another
  // record may match too.
  if (Options.Empty() && FindRowInOrder(Fields, keys, found) && (found < 0 || !RowKnownGone(FView[found])))
    return found;
  int savedTemp = FTempRow;
  try {
    for (size_t pos = 0; pos < FView.size(); ++pos) {
      FTempRow = FView[pos];
      // The match is tested first, because RowKnownGone may have to read the row from the file.
      if (MatchRow(FTempRow, Fields, keys, Options) && !RowKnownGone(FTempRow)) {
        FTempRow = savedTemp;
        return static_cast<int>(pos);
      }
    }
  } catch (...) {
    FTempRow = savedTemp;
    throw;
  }
  FTempRow = savedTemp;
  return -1;
}

// A cell marked kUnread shows that the file no longer held the row when it was read. Otherwise the
// unread columns are read for this row; when ReadAlone declines, the row counts as present.
bool TDataSet::RowKnownGone(int RowIndex) const {
  const std::string_view data = FRows[RowIndex].Data();
  for (size_t at = 0; at < data.size(); at += pvdb::PackedCellSize(data.data() + at))
    if (static_cast<unsigned char>(data[at]) == pvdb::kUnread) return true;
  if (!FUnreadCount) return false;
  // the columns still unread, read for this row alone
  if (!ReadAlone(FRows[RowIndex])) return false;
  const auto it = FRowCells.find(FRows.IdAt(RowIndex));
  return it != FRowCells.end() && it->second.Gone;
}

// Tells whether Fields are exactly the leading keys of the record order, in whatever sequence, and
// hold integers. The result gives the field for each key: order (column 3, column 1) with the
// fields of columns 1 and 3 yields {1, 0}. An empty result means that the order cannot be used.
std::vector<int> TDataSet::OrderedFieldsOf(const std::vector<TField*>& Fields) const {
  const size_t m = Fields.size();
  if (m == 0 || m > FOrder.size() || !Active()) return {};
  std::vector<int> fieldAt(m, -1);
  for (size_t k = 0; k < m; ++k) {
    const TField* f = Fields[k];
    if (!f || f->DataSet() != this || f->FFieldKind != fkData) return {};
    const TFieldType t = f->FDataType;
    if (t != ftInteger && t != ftAutoInc && t != ftLargeint) return {};
    size_t j = 0;
    while (j < m && FOrder[j].Col != f->FFieldNo - 1) ++j;
    // The column is not among the first m keys, or the same field was named twice.
    if (j == m || fieldAt[j] >= 0) return {};
    fieldAt[j] = static_cast<int>(k);
  }
  CheckRows();
  // What each column holds is found out once per change count: -1 not looked at, 0 something other
  // than integers, 1 integers beyond 32 bits, 2 integers within them. Nulls do not matter.
  if (FIntegerColumnAt != FChangeCount || FIntegerColumn.size() != static_cast<size_t>(FFieldDefs->Count())) {
    FIntegerColumn.assign(static_cast<size_t>(FFieldDefs->Count()), -1);
    FIntegerColumnAt = FChangeCount;
  }
  for (size_t j = 0; j < m; ++j) {
    const int col = FOrder[j].Col;
    const int slot = SlotOf(col);
    if (slot < 0) return {};
    signed char& kind = FIntegerColumn[static_cast<size_t>(col)];
    if (kind < 0) {
      kind = 2;
      Cell c;
      for (size_t r = 0; r < FRows.size() && kind > 0; ++r) {
        const Row& row = FRows[r];
        if (!pvdb::DecodeColumn(row.Data(), slot, c, row.Id()) || c.kind == Cell::Null) continue;
        if (c.kind != Cell::Int) kind = 0;
        else if (c.i < INT32_MIN || c.i > INT32_MAX) kind = 1;
      }
    }
    // A 32-bit field reads a wider integer as another number.
    const bool wide = Fields[static_cast<size_t>(fieldAt[j])]->FDataType == ftLargeint;
    if (kind == 0 || (kind == 1 && !wide)) return {};
  }
  return fieldAt;
}

// When the fields are the leading keys, records with equal values in them stand next to each
// other.
bool TDataSet::KeepsValuesTogether(const std::vector<TField*>& Fields) const {
  return !OrderedFieldsOf(Fields).empty();
}

// False means that this way of searching does not apply and the caller has to scan. True means
// that Pos is the answer, with -1 for no such record.
bool TDataSet::FindRowInOrder(const std::vector<TField*>& Fields, const std::vector<Variant>& Keys, int& Pos) const {
  for (const Variant& key : Keys)
    if (!VarIsOrdinal(key) || key.Type() == varBoolean) return false;
  const std::vector<int> fieldAt = OrderedFieldsOf(Fields);
  if (fieldAt.empty()) return false;
  const size_t m = fieldAt.size();
  std::vector<Int64> want(m);
  std::vector<int> slots(m);
  for (size_t j = 0; j < m; ++j) {
    want[j] = Keys[static_cast<size_t>(fieldAt[j])].AsInt64();
    slots[j] = SlotOf(FOrder[j].Col);
  }
  // Where the record at Pos stands against the keys in the record order:
  // nulls before every integer, as the order has them.
  auto compare = [&](size_t At) {
    const Row& row = FRows[static_cast<size_t>(FView[At])];
    Cell c;
    for (size_t j = 0; j < m; ++j) {
      int r = -1;
      if (pvdb::DecodeColumn(row.Data(), slots[j], c, row.Id()) && c.kind == Cell::Int)
        r = c.i < want[j] ? -1 : (c.i > want[j] ? 1 : 0);
      if (r != 0) return FOrder[j].Descending ? -r : r;
    }
    return 0;
  };
  size_t lo = 0, hi = FView.size();
  // Finds the first record not before the keys, so among duplicates the first one wins, as in a
  // scan. Over 3, 5, 5, 9 with key 5 the bounds narrow from 0 and 4 to position 1.
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (compare(mid) < 0) lo = mid + 1;
    else hi = mid;
  }
  Pos = lo < FView.size() && compare(lo) == 0 ? static_cast<int>(lo) : -1;
  return true;
}

bool TDataSet::Locate(const AnsiString& KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  CheckBrowseMode();
  // BeforeScroll fires whether or not a record is found; a failed search stays put
  DoBeforeScroll();
  std::vector<TField*> fields;
  int pos = FindRow(KeyFields, KeyValues, Options, fields);
  if (pos < 0) return false;
  // The record found is put in the middle of the window if there are enough neighbours; with 10
  // buffers that is index 4.
  Resync(pos, (FBufferCount - 1) / 2);
  DoAfterScroll();
  return true;
}

// The cursor stays where it is and no scroll events fire: the result fields read the found row
// through FTempRow. A pending edit is nevertheless ended by the call below.
Variant TDataSet::Lookup(const AnsiString& KeyFields, const Variant& KeyValues, const AnsiString& ResultFields) {
  CheckBrowseMode();
  std::vector<TField*> fields;
  int pos = FindRow(KeyFields, KeyValues, {}, fields);
  if (pos < 0) return Null();
  int savedTemp = FTempRow;
  FTempRow = FView[pos];
  Variant result;
  try {
    result = FieldValues(ResultFields);
  } catch (...) {
    FTempRow = savedTemp;
    throw;
  }
  FTempRow = savedTemp;
  return result;
}

// During Visit the fields read the record in turn, while the window and the current record stay
// put. The Restore object resets FTempRow even when Visit raises. Records known to be gone are
// skipped.
void TDataSet::ForEachRecordHeld(const std::function<void()>& Visit) {
  if (FState == dsInactive) return;
  CheckRows();
  struct Restore {
    int& Temp;
    int Saved;
    ~Restore() { Temp = Saved; }
  } restore{FTempRow, FTempRow};
  for (std::size_t pos = 0; pos < FView.size(); ++pos) {
    FTempRow = FView[pos];
    if (RowKnownGone(FTempRow)) continue;
    Visit();
  }
}

// ---------------------------------------------------------------------------
// Bookmarks: the row's identity, which orders rows as the key does.

TBookmarkStr TDataSet::Bookmark() const {
  // A new record has no id yet, so there is nothing to mark.
  if (FState == dsInsert || FState == dsInactive) return {};
  Int64 id;
  if (FRowsDeferred && FDeferredEmpty) return {};
  if (FRowsDeferred && DeferredFirstKnown()) {
    // The first record's, known without reading the rows.
    id = pvdb::RowHeadId(FDeferredFirstData.data());
    return TBookmarkStr(reinterpret_cast<const char*>(&id), sizeof id);
  }
  CheckRows();
  int row = CurrentRowIndex();
  if (row < 0) return {};
  id = FRows.IdAt(row);
  // The bookmark is the bytes of the row id. It survives sorting and rereading, because no
  // position is stored in it.
  return TBookmarkStr(reinterpret_cast<const char*>(&id), sizeof id);
}

void TDataSet::SetBookmark(const TBookmarkStr& Value) {
  if (Value.size() != sizeof(Int64)) Error(SRecordNotFound);
  Int64 id;
  std::memcpy(&id, Value.data(), sizeof id);
  CheckBrowseMode();
  CheckRows();
  int row = RowIndexOfId(id);
  // A row that exists but is hidden by the filter counts as not found.
  int pos = row >= 0 ? ViewPosOfRow(row) : -1;
  if (pos < 0) Error(SRecordNotFound);
  DoBeforeScroll();
  Resync(pos, (FBufferCount - 1) / 2);
  DoAfterScroll();
}

// The id is kept in memory owned by FBookmarks, so the pointer is good until FreeBookmark or the
// end of the data set.
TBookmark TDataSet::GetBookmark() const {
  TBookmarkStr s = Bookmark();
  if (s.empty()) return nullptr;
  auto p = std::make_unique<Int64>();
  std::memcpy(p.get(), s.data(), sizeof(Int64));
  TBookmark b = p.get();
  FBookmarks.push_back(std::move(p));
  return b;
}

void TDataSet::GotoBookmark(TBookmark Bookmark) {
  if (!Bookmark) return;
  SetBookmark(TBookmarkStr(static_cast<const char*>(Bookmark), sizeof(Int64)));
}

void TDataSet::FreeBookmark(TBookmark Bookmark) {
  // A pointer that is not on the list, null included, is ignored.
  auto it = std::find_if(FBookmarks.begin(), FBookmarks.end(),
                         [Bookmark](const std::unique_ptr<Int64>& p) { return p.get() == Bookmark; });
  if (it != FBookmarks.end()) FBookmarks.erase(it);
}

bool TDataSet::BookmarkValid(TBookmark Bookmark) const {
  if (!Bookmark || FState == dsInactive) return false;
  CheckRows();
  int row = RowIndexOfId(*static_cast<const Int64*>(Bookmark));
  return row >= 0 && ViewPosOfRow(row) >= 0;
}

int TDataSet::CompareBookmarks(TBookmark Bookmark1, TBookmark Bookmark2) const {
  // Null sorts before a bookmark, and two nulls are equal.
  if (!Bookmark1 || !Bookmark2) return Bookmark1 == Bookmark2 ? 0 : (Bookmark1 ? 1 : -1);
  Int64 a = *static_cast<const Int64*>(Bookmark1), b = *static_cast<const Int64*>(Bookmark2);
  if (!FOrder.empty()) {
    CheckRows();
    // In the record order, for the records it holds.
    const int pa = ViewPosOfRow(RowIndexOfId(a)), pb = ViewPosOfRow(RowIndexOfId(b));
    // If either record is not in the view, the comparison falls back to the ids, which is also the
    // order of the records when no other is set.
    if (pa >= 0 && pb >= 0) return pa < pb ? -1 : (pa > pb ? 1 : 0);
  }
  return a < b ? -1 : (a > b ? 1 : 0);
}
