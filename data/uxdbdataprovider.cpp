// The dataset data provider and its data link: the controller's record
// operations become data-set calls, and the data set's notifications become
// controller updates. Every lock taken here is released however the work
// inside it ends.
#include <algorithm>
#include <cstring>

#include "data/uxdataconsts.h"
#include "data/uxdatautils.h"
#include "data/uxdbdata.h"
#include "data/uxvariants.h"
#include "platform/controls/forms.h"

namespace {

// A search-key entry (dsSetKey) counts as editing too, so callers post or cancel it as they would
// an edit or an insert. DataSet is read without a test and must not be null.
bool InEditState(const TDataSet* DataSet) {
  const TDataSetState s = DataSet->State();
  return s == dsEdit || s == dsInsert || s == dsSetKey;
}

// A bookmark string in the form of the data set's pointer-based calls.
class BookmarkArg {
 public:
  // The string must be exactly as long as the Int64 id. One of another length, the empty one
  // included, is not copied and Get then answers a null pointer.
  explicit BookmarkArg(const TBookmarkStr& S) : FValid(S.size() == sizeof FId) {
    if (FValid) std::memcpy(&FId, S.data(), sizeof FId);
  }
  // The pointer leads into this object, so the BookmarkArg has to live as long as the call that
  // uses it. The callers below keep it in a local variable for that reason.
  TBookmark Get() { return FValid ? &FId : nullptr; }

 private:
  bool FValid;
  Int64 FId = 0;
};

// Null means either that the item is no data-set item or that no field is bound to it. Callers
// take both cases as unbound and turn to the base provider or give up.
TField* BoundField(TuxCustomDataField* Field) {
  auto* f = dynamic_cast<TuxDBDataField*>(Field);
  return f ? f->Field() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Assigned fields

void TuxDBDataAssignedFields::Add(TField* Field) {
  // Each field is held once and null is ignored, so AddList and AddByNames can be called again
  // with overlapping lists.
  if (Field && !IsAssigned(Field)) FFields.push_back(Field);
}

void TuxDBDataAssignedFields::AddList(const std::vector<TField*>& List) {
  for (TField* f : List) Add(f);
}

void TuxDBDataAssignedFields::AddByNames(TDataSet* DataSet, const AnsiString& Names) {
  std::vector<TField*> list;
  DataSet->GetFieldList(list, Names);
  AddList(list);
}

// Fields are told apart by pointer, not by name: two field objects with the same name count as
// different.
bool TuxDBDataAssignedFields::IsAssigned(TField* Field) const {
  return std::find(FFields.begin(), FFields.end(), Field) != FFields.end();
}

void TuxDBDataAssignedFields::Remove(TField* Field) {
  FFields.erase(std::remove(FFields.begin(), FFields.end(), Field), FFields.end());
}

// ---------------------------------------------------------------------------
// Reader of the data set's current record

const TuxValueDefDBReader::Source& TuxValueDefDBReader::SourceOf(TuxValueDef* Def) {
  // The last definition found (asked again by the next call) or the one after it.
  const std::size_t n = FSources.size();
  for (std::size_t i = FLastSource; i < n && i <= FLastSource + 1; ++i)
    if (FSources[i].Def == Def) {
      FLastSource = i;
      return FSources[i];
    }
  // Reached when definitions are not asked in their stored order. The scan moves the hint, so that
  // later calls go on from the new place with two probes.
  for (std::size_t i = 0; i < n; ++i)
    if (FSources[i].Def == Def) {
      FLastSource = i;
      return FSources[i];
    }
  // A definition asked for the first time is classified here and the result kept for the life of
  // the reader. The grid mode and the unbound-copy setting are thus read once for each definition,
  // and a change of either calls for a new reader.
  Source s;
  s.Def = Def;
  auto* field = dynamic_cast<TuxDBDataField*>(Def->GetLinkObject());
  TuxDBDataController* c = field ? field->DBController() : nullptr;
  const bool gridMode = c && c->IsGridMode();
  // A definition that is not linked to a data-set item gets no value from this reader: Put answers
  // prSkip for it and leaves the buffer alone.
  if (!field) {
    s.Skip = true;
  } else if (field == c->BookmarkField()) {
    // The bookmark comes from the data set's position, not from a field. In grid mode it is not
    // stored, because a row's bookmark is read from the link's buffer instead (see
    // BufferBookmark).
    s.Bookmark = true;
    s.Skip = gridMode;
    FProvider = c->DBProvider();
  } else {
    s.Field = field->Field();
    // A bound field is loaded unless grid mode is on; an unbound item is loaded only while the
    // controller's UnboundCopy is set. So a bound field in loading mode gives Skip false, and an
    // unbound item outside a copy gives true.
    s.Skip = !(s.Field && !gridMode) && !(field->IsUnboundField() && c && c->UnboundCopy());
    // The direct path reads the raw cell past the field's own conversion, so it needs an exact
    // match of field class and value type. A class derived from TIntegerField does not match and
    // goes by ValueOf.
    if (s.Field && s.Field->FieldKind() != fkAggregate) {
      const TClass type = s.Field->ClassType();
      const TuxValueTypeClass valueType = Def->ValueTypeClass();
      if (valueType == TuxIntegerValueType::Instance() &&
          (type == TIntegerField::StaticClass() || type == TAutoIncField::StaticClass() ||
           type == TSmallintField::StaticClass() || type == TWordField::StaticClass()))
        s.Direct = Source::Int;
      else if (valueType == TuxStringValueType::Instance() && type == TStringField::StaticClass())
        s.Direct = Source::Text;
    }
  }
  // Comes last so that it overrules the choices above: a definition without a slot has no place in
  // the record buffer, whatever its source.
  if (!Def->HasValueSlot()) s.Skip = true;
  FSources.push_back(s);
  FLastSource = FSources.size() - 1;
  return FSources.back();
}

void TuxValueDefDBReader::TextOf(TuxValueDef* Def, AnsiString& Text) {
  const Source& s = SourceOf(Def);
  if (s.Field)
    Text = s.Field->DisplayText();
  else
    TuxValueDefReader::TextOf(Def, Text);
}

// The slower path, taken for what Put answered with prAskValue. A bookmark is tested first because
// it has no field either and would otherwise fall through to the base reader.
void TuxValueDefDBReader::ValueOf(TuxValueDef* Def, Variant& Value) {
  const Source& s = SourceOf(Def);
  if (s.Bookmark) {
    FProvider->CurrentBookmarkValue(Value);
    return;
  }
  if (!s.Field) {
    TuxValueDefReader::ValueOf(Def, Value);
    return;
  }
  // One value that cannot be read (a text in a number or date column that
  // is no value of its type, a fraction in an integer column) neither stops
  // the loading nor hides the rows after it: the cell shows the text, and
  // one message says where.
  auto unread = [&](AnsiString Text) {
    // The value becomes Null, while the definition and its text are kept for UnreadText to
    // collect. A second unreadable value replaces that pair but leaves the message as it is, so
    // one load reports its first failure only.
    Value = Null();
    FUnreadDef = Def;
    FUnreadText = std::move(Text);
    if (FUnread.empty()) {
      TDataSet* ds = s.Field->DataSet();
      FUnread = Format(uxTranslateString(Utf8ToAnsi(uxSUnreadValue)),
                       {ds ? ds->RecNo() : 0, s.Field->DisplayName(), FUnreadText});
      auto* field = dynamic_cast<TuxDBDataField*>(Def->GetLinkObject());
      FUnreadProvider = field ? field->DBController()->DBProvider() : nullptr;
    }
  };
  // A real reads as the field converts it, which may not be what the file
  // holds (12.75 rounded in an integer column).
  const pvdb::Cell* c = s.Field->PeekCell();
  AnsiString text;
  // Asked before any conversion, since the conversion would succeed and hide the difference. When
  // ForeignText declines, the value is read in the usual way.
  if (c && c->kind == pvdb::Cell::Float && s.Field->ForeignText(text)) return unread(std::move(text));
  // Only a database error marks the value as unreadable; another exception goes on to the caller.
  // If even the text cannot be had, the cell is still marked, with an empty text.
  try {
    uxGetFieldValue(s.Field, Value);
  } catch (const EDatabaseError&) {
    try {
      text = s.Field->AsString();
    } catch (const Exception&) {
      text.clear();
    }
    unread(std::move(text));
  }
}

// Answers once for each failure, and only for the definition that failed last. It must therefore
// be asked right after ValueOf, before another unreadable value takes its place.
bool TuxValueDefDBReader::UnreadText(TuxValueDef* Def, AnsiString& Text) {
  if (Def != FUnreadDef) return false;
  FUnreadDef = nullptr;
  Text = std::move(FUnreadText);
  // A moved-from string has an unspecified content, so it is emptied explicitly.
  FUnreadText.clear();
  return true;
}

void TuxValueDefDBReader::Done() {
  if (!FUnreadProvider) return;
  // The provider outlives the reader and remembers the last message. Reloading the same data with
  // the same first failure stays quiet, while a failure in another record or field gives another
  // message and is reported.
  if (FUnreadProvider->FReportedUnread == FUnread) return;
  FUnreadProvider->FReportedUnread = FUnread;
  if (!Application) return;
  // Through the application's exception handling, so that a program with
  // OnException decides how its user hears of it (by default the message
  // box), even while its first form is still being made.
  try {
    // Thrown and caught at once so that HandleException runs while this exception is the current
    // one.
    throw EDatabaseError(FUnread);
  } catch (const EDatabaseError&) {
    Application->HandleException(FUnreadProvider->DBController());
  }
}

// Gives one of three answers: prSkip when nothing is to be stored, prPut when the slot has been
// written, and prAskValue when the value has to come through ValueOf.
TuxValueDefReader::TPutResult TuxValueDefDBReader::Put(TuxValueDef* Def, Byte* Buffer) {
  const Source& s = SourceOf(Def);
  if (s.Skip) return prSkip;
  return PutSource(s, Def, Buffer) ? prPut : prAskValue;
}

// True means that the slot is done, a null included. False means that the cell needs the field's
// conversion, which Put passes on as prAskValue.
bool TuxValueDefDBReader::PutSource(const Source& s, TuxValueDef* Def, Byte* Buffer) {
  if (s.Bookmark) {
    // The id goes in as a 64-bit integer, the form RecordBookmark turns back into a bookmark
    // string. A position without a usable bookmark is stored as null.
    Int64 id = 0;
    if (FProvider->CurrentBookmarkId(id)) return Def->PutSlotLargeInt(Buffer, id);
    Def->PutSlotNull(Buffer);
    return true;
  }
  if (s.Direct == Source::None) return false;
  // No cell stands for a null value: it is written here and not left to ValueOf.
  const pvdb::Cell* c = s.Field->PeekCell();
  if (!c) {
    Def->PutSlotNull(Buffer);
    return true;
  }
  // Cells of another kind convert as the field converts them, by ValueOf.
  if (s.Direct == Source::Int && c->kind == pvdb::Cell::Int)
    return Def->PutSlotInteger(Buffer, static_cast<Integer>(static_cast<std::uint32_t>(c->i)));
  // A blob in a text column is shown as the field reads it.
  if (s.Direct == Source::Text && c->kind == pvdb::Cell::Text) return Def->PutSlotString(Buffer, c->s);
  return false;
}

// ---------------------------------------------------------------------------
// Data mode controller

void TuxDBDataModeController::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TuxDBDataModeController*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // The setters run so that the controller reacts to what differs; each returns early on an equal
  // value. The plain members below are copied without a reaction.
  SetDetailInSQLMode(source->FDetailInSQLMode);
  SetGridMode(source->FGridMode);
  SetGridModeBufferCount(source->FGridModeBufferCount);
  SetSmartRefresh(source->FSmartRefresh);
  SetSyncMode(source->FSyncMode);
  DetailSyncEnabled = source->DetailSyncEnabled;
  InsertSyncEnabled = source->InsertSyncEnabled;
  OnDetailFirst = source->OnDetailFirst;
  OnDetailIsCurrentQuery = source->OnDetailIsCurrentQuery;
}

void TuxDBDataModeController::SetGridMode(bool Value) {
  if (FGridMode == Value) return;
  // The setting alone does not decide the mode: a unidirectional data set, a need for all records
  // or a pattern controller keeps grid mode off. The effective mode is compared before and after,
  // so the data is rebuilt only when it really changes.
  const bool was = FController->IsGridMode();
  FGridMode = Value;
  if (FController->IsGridMode() != was) FController->RestructData();
}

void TuxDBDataModeController::SetGridModeBufferCount(int Value) {
  // Zero asks for the controller's default count (see BufferCountWanted). A negative value such as
  // -5 becomes 0 and so means the same.
  if (Value < 0) Value = 0;
  if (FGridModeBufferCount == Value) return;
  FGridModeBufferCount = Value;
  FController->UpdateGridModeBufferCount();
}

void TuxDBDataModeController::SetSmartRefresh(bool Value) {
  if (FSmartRefresh == Value) return;
  FSmartRefresh = Value;
  // A scroll by zero moves no record; it lets the provider match its current record and focus to
  // the data set again. Grid mode holds no loaded records to match.
  if (!FController->IsGridMode()) FController->DBProvider()->DataScrolled(0);
}

void TuxDBDataModeController::SetSyncMode(bool Value) {
  if (FSyncMode == Value) return;
  FSyncMode = Value;
  TDataSet* ds = FController->GetDataSet();
  // The focus follows the data set at once, not at its next move. A closed data set, or one with
  // its controls disabled, is left alone.
  if (ds && ds->Active() && !ds->ControlsDisabled()) FController->DBProvider()->DataScrolled(0);
}

// ---------------------------------------------------------------------------
// Data link

void TuxDBDataLink::ActiveChanged() {
  // The provider's destructor raises FDestroying and then detaches this link, which can still
  // notify. The overrides here therefore test the flag before they touch the provider.
  if (FProvider->FDestroying) return;
  TDataSet* ds = DataSet();
  // Noted for LinkEditingChanged, which then starts the controller's insert in grid mode although
  // the insert began before the link was active.
  if (ds && ds->State() == dsInsert) FProvider->FActivatedWhileInserting = true;
  FProvider->SetActiveChanging(true);
  {
    TuxFinally clear([this] { FProvider->SetActiveChanging(false); });
    FProvider->ActiveChanged(Active());
  }
  if (!Active()) ReopenedWhileDisabled = false;
}

void TuxDBDataLink::DataEvent(TDataEvent Event, NativeInt Info) {
  if (FProvider->FDestroying) return;
  // The flag is set before the base class handles the event, because that may call DataSetChanged
  // or LayoutChanged, and both paths read it.
  if (Event == deDisabledStateChange && Info == 0) ReopenedWhileDisabled = true;
  TDataLink::DataEvent(Event, Info);
}

void TuxDBDataLink::DataSetChanged() {
  if (FProvider->FDestroying) return;
  FProvider->LinkDataSetChanged();
  // The controller hears of a refresh after LinkDataSetChanged, when its records already match the
  // data set.
  if (TDataSet* ds = DataSet(); ds && ds->Refreshing() && !FProvider->FDestroying)
    FProvider->DBController()->DataSetRefreshed();
}

void TuxDBDataLink::DataSetScrolled(int Distance) {
  if (!FProvider->FDestroying) FProvider->DataScrolled(Distance);
}

void TuxDBDataLink::EditingChanged() {
  if (!FProvider->FDestroying) FProvider->LinkEditingChanged();
}

// Clearing *Field tells the data set that the request was met. The search ends at the first item
// bound to the field: if that item cannot take the focus, *Field stays set.
void TuxDBDataLink::FocusControl(TField** Field) {
  if (FProvider->FDestroying || !Field || !*Field) return;
  TuxCustomDataController* c = FProvider->Controller();
  for (int i = 0; i < c->GetItemCount(); ++i) {
    auto* f = dynamic_cast<TuxDBDataField*>(c->Fields()->Items(i));
    if (!f || f->Field() != *Field) continue;
    bool done = false;
    c->FocusControl(i, done);
    if (done) *Field = nullptr;
    return;
  }
}

void TuxDBDataLink::LayoutChanged() {
  if (FProvider->FDestroying) return;
  TDataSet* ds = DataSet();
  // During an insert, or while a smart refresh suppresses it, a layout change is handled as a
  // change of records. LinkDataSetChanged still does the full layout when the data set was
  // reopened with its controls disabled.
  if ((ds && ds->State() == dsInsert) || (FProvider->Controller()->IsSmartRefresh() && SuppressLayoutChange)) {
    FProvider->LinkDataSetChanged();
    return;
  }
  FProvider->LayoutChanged(3);
  ReopenedWhileDisabled = false;
}

void TuxDBDataLink::RecordChanged(TField* Field) {
  if (!FProvider->FDestroying) FProvider->RecordChanged(Field);
}

void TuxDBDataLink::UpdateData() {
  if (FProvider->FDestroying) return;
  // The order matters: the pending editor values go into the data set's fields first,
  // RecordChanged then reads the record back into the store, and the changing mark is dropped
  // last.
  FProvider->UpdateData();
  FProvider->RecordChanged(nullptr);
  FProvider->ResetChanging();
}

// ---------------------------------------------------------------------------
// Provider: life and the shared list

std::vector<TuxDBDataProvider*>& TuxDBDataProvider::Providers() {
  // Created at first use, so a provider made during static initialisation finds it ready. The
  // pointers are not owned: the constructor adds its provider and the destructor takes it out.
  static std::vector<TuxDBDataProvider*> list;
  return list;
}

TuxDBDataProvider::TuxDBDataProvider(TuxCustomDataController* AController)
    : TuxCustomDataProvider(AController), FDataLink(std::make_unique<TuxDBDataLink>(this)) {
  static std::uint64_t created = 0;
  // Numbers the providers from 1 in order of creation. BusyProviders cannot give that order, as
  // its entries come and go.
  FOrder = ++created;
  Providers().push_back(this);
}

TuxDBDataProvider::~TuxDBDataProvider() {
  // Raised before anything else, so that notifications caused by the steps below are ignored and
  // SiblingProviders leaves this provider out.
  FDestroying = true;
  auto& list = Providers();
  for (TuxDBDataProvider* p : list) {
    // Another provider may still hold this one as a listener, waiting or deferred. An entry left
    // behind would have NotifyListeners call a destroyed object.
    for (auto* l : {&p->FListeners, &p->FDeferredListeners}) l->erase(std::remove(l->begin(), l->end(), this), l->end());
  }
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (FListedBusy) {
    auto& busy = BusyProviders();
    busy.erase(std::remove(busy.begin(), busy.end(), this), busy.end());
    FListedBusy = false;
  }
  FDataLink->SetDataSource(nullptr);
}

TuxDBDataController* TuxDBDataProvider::DBController() const {
  // The cast is unchecked, so a provider may only be made for a TuxDBDataController, although the
  // constructor takes the base type.
  return static_cast<TuxDBDataController*>(FController);
}

void TuxDBDataProvider::SetDataSource(TDataSource* Value) {
  if (FDataLink->DataSource() != Value) FDataLink->SetDataSource(Value);
}

std::vector<TuxDBDataProvider*>& TuxDBDataProvider::BusyProviders() {
  // Never destroyed: a provider may leave it while the program's statics go.
  static auto* busy = new std::vector<TuxDBDataProvider*>;
  return *busy;
}

void TuxDBDataProvider::NoteBusy() {
  // Must run after every change of the lock count, the locate count or one of these flags, as the
  // list is only as right as these calls. Comparing with FListedBusy keeps a provider in the list
  // at most once and makes a repeated call cheap.
  const bool busy = !FDestroying && (LockCount() > 0 || LocateCount() > 0 || FInNotifyListeners ||
                                     FInCanInitEditing || FInInsertOrAppend);
  if (busy == FListedBusy) return;
  FListedBusy = busy;
  auto& list = BusyProviders();
  if (busy)
    list.push_back(this);
  else
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Providers count as siblings when they share the data set, even through different data sources.
// This provider is in the result too, so callers that mean the others must leave it out.
std::vector<TuxDBDataProvider*> TuxDBDataProvider::SiblingProviders() const {
  std::vector<TuxDBDataProvider*> r;
  TDataSet* ds = DataSet();
  if (!ds) return r;
  for (TuxDBDataProvider* p : Providers())
    if (!p->FDestroying && p->DataSet() == ds) r.push_back(p);
  return r;
}


void TuxDBDataProvider::AddListener(TuxDBDataProvider* Provider) {
  // A provider that registers again while it is being told would be picked up by the same loop in
  // NotifyListeners, perhaps without end. It waits in the deferred list; one not yet told joins
  // the running round.
  const bool Told = FInNotifyListeners && std::find(FTold.begin(), FTold.end(), Provider) != FTold.end();
  auto& l = Told ? FDeferredListeners : FListeners;
  if (std::find(l.begin(), l.end(), Provider) == l.end()) l.push_back(Provider);
}

void TuxDBDataProvider::NotifyListeners() {
  if (FInNotifyListeners) return;
  FInNotifyListeners = true;
  NoteBusy();
  FTold.clear();
  // Deferred listeners join the list when the round is over, even if a listener threw. With A and
  // B waiting, B is told first; if it registers again, A is told next and B alone is left for the
  // following round.
  TuxFinally clear([this] {
    FInNotifyListeners = false;
    NoteBusy();
    FTold.clear();
    for (TuxDBDataProvider* p : FDeferredListeners)
      if (std::find(FListeners.begin(), FListeners.end(), p) == FListeners.end()) FListeners.push_back(p);
    FDeferredListeners.clear();
  });
  // Each listener leaves the list before it is called, and the loop holds no iterator. A listener
  // may therefore add entries, or destroy a provider, during the call.
  while (!FListeners.empty()) {
    TuxDBDataProvider* p = FListeners.back();
    FListeners.pop_back();
    FTold.push_back(p);
    p->FDataLink->NotifyDataSetChanged();
  }
}

// ---------------------------------------------------------------------------
// Provider: state

bool TuxDBDataProvider::IsGridMode() {
  // Tells the mode in effect, not the setting. The records are loaded instead when the data set
  // cannot move back, when all of them are needed, or for a pattern controller.
  TuxDBDataController* c = DBController();
  if (!c->DataModeController()) return false;
  TDataSet* ds = DataSet();
  return c->DataModeController()->GridMode() && !(ds && ds->IsUnidirectional()) && !LoadAllNeeded() &&
         !c->IsPattern();
}

bool TuxDBDataProvider::IsActive() {
  TDataSet* ds = DataSet();
  return ds && ds->State() != dsInactive;
}

bool TuxDBDataProvider::IsActiveDataSet() {
  TDataSet* ds = DataSet();
  return ds && ds->Active() && !ds->ControlsDisabled();
}

bool TuxDBDataProvider::IsDataSetFieldsReady() {
  TDataSet* ds = DataSet();
  // Fields created by the data set itself exist while it is open; fields defined beforehand can be
  // used before that.
  return ds && ds->FieldCount() > 0 && (ds->Active() || !ds->DefaultFields());
}

bool TuxDBDataProvider::IsOtherInsert() {
  // True while a sibling starts an insert on the shared data set. DoInitInsertingRecord then gives
  // the record its initial values here as well.
  return FirstBusySibling([this](TuxDBDataProvider* p) { return p != this && p->FInInsertOrAppend; });
}

bool TuxDBDataProvider::IsSyncMode() {
  TDataSet* ds = DataSet();
  TuxDBDataController* c = DBController();
  TuxDBDataModeController* m = c->DataModeController();
  if (!m) return false;
  // The general rule: an open data set that can move both ways, with either grid mode or the
  // SyncMode setting. A detail has to meet further conditions below.
  const bool r = ds && ds->Active() && (IsGridMode() || m->SyncMode()) && !ds->IsUnidirectional();
  if (!c->IsDetailMode()) return r;
  if (!m->DetailSyncEnabled) return false;
  // A data set reopened for each master holds the records of one master at a time, so the detail
  // follows it only while those are its own.
  if (m->DetailInSQLMode()) return r && c->IsDataSetCurrent();
  // A loading detail that cannot locate by key has no sure way to find the data set's record among
  // its own, so it follows in grid mode only.
  if (!c->LocatesByKey()) return r && IsGridMode();
  return r;
}

bool TuxDBDataProvider::IsBOF() {
  TDataSet* ds = DataSet();
  return !FDataLink->Active() || !ds || ds->Bof();
}

bool TuxDBDataProvider::IsEOF() {
  TDataSet* ds = DataSet();
  if (!FDataLink->Active() || !ds || ds->Eof()) return true;
  TuxDBDataController* c = DBController();
  // A loading detail is at its end at the first record of another master, though the data set
  // itself may go on. This is what stops the loading.
  if (c->IsDetailMode() && !IsGridMode()) return c->IsDetailEOF();
  return false;
}

bool TuxDBDataProvider::IsEditing() {
  if (IsUnboundEditing()) return TuxCustomDataProvider::IsEditing();
  TDataSet* ds = DataSet();
  return ds && InEditState(ds);
}

bool TuxDBDataProvider::IsInserting() {
  TDataSet* ds = DataSet();
  return ds && ds->State() == dsInsert;
}

bool TuxDBDataProvider::CanModify() {
  TDataSet* ds = DataSet();
  return ds && ds->Active() && ds->CanModify() && IsSyncMode();
}

bool TuxDBDataProvider::CanDelete() { return CanModify() && !DataSet()->IsEmpty(); }

bool TuxDBDataProvider::InBufferSizeChange() const { return DBController()->InBufferSizeChange(); }

bool TuxDBDataProvider::IsDataSetModified() {
  TDataSet* ds = DataSet();
  bool r = false;
  if (ds && ds->Modified()) {
    // Values filled in by the program do not count as the user's changes. If only Country was
    // assigned to a new record, it is unmodified until another field holds a value. With nothing
    // assigned, the data set's own flag decides.
    if (FAssignedFields.IsEmpty()) {
      r = true;
    } else {
      for (int i = 0; i < ds->FieldCount() && !r; ++i) {
        TField* f = ds->Fields()->Fields(i);
        r = !FAssignedFields.IsAssigned(f) && !f->IsNull();
      }
    }
  }
  if (!r && FModified) {
    // Unbound items are unknown to the data set, so their edited values are looked at here. One
    // that is neither null nor empty is enough.
    for (int i = 0; i < FController->GetItemCount() && !r; ++i) {
      TuxCustomDataField* field = FController->Fields()->Items(i);
      if (!field->IsUnboundField()) continue;
      Variant v;
      TuxCustomDataProvider::GetEditValue(FEditingRecordIndex, field, v, evsValue);
      r = !v.IsNull() && !v.IsEmpty();
    }
  }
  return r;
}

// ---------------------------------------------------------------------------
// Provider: navigation

void TuxDBDataProvider::First() {
  TDataSet* ds = DataSet();
  if (!ds) return;
  FInFirst = true;
  TuxFinally clear([this] { FInFirst = false; });
  TuxDBDataController* c = DBController();
  if (c->IsDetailMode() && !c->MasterDetailKeyValues().IsEmpty()) {
    c->DetailFirst();
    // A query reopened per master still holds a record whose key the user
    // changed since: it is another master's now, and the first of this
    // master's records may follow it.
    if (c->DataModeController()->DetailInSQLMode()) SkipOtherMastersRecords();
    return;
  }
  // A detail with key fields but no master values has no records of its own to go to, so the data
  // set stays where it is.
  if (c->IsDetailMode() && !c->IsPattern() && c->HasMasterDetailKeyFields()) return;
  ds->First();
}

void TuxDBDataProvider::Prior() {
  if (TDataSet* ds = DataSet()) ds->Prior();
}

void TuxDBDataProvider::Next() {
  TDataSet* ds = DataSet();
  if (!ds) return;
  ds->Next();
  SkipOtherMastersRecords();
}

// A detail reading its master's records reads on past those of other
// masters: the data set need not be ordered by the detail key (another
// program appended a record, or the data set keeps the file's order). When
// its order keeps each key's records together, none follows.
void TuxDBDataProvider::SkipOtherMastersRecords() {
  TDataSet* ds = DataSet();
  TuxDBDataController* c = DBController();
  // For master 7 and keys in the order 7, 9, 7, the step onto 9 is a detail end and the loop reads
  // on to the third record. In the order 7, 7, 9 the data set keeps the values together, so it
  // stays on 9 and IsEOF ends the loading.
  if (ds && c->IsDetailMode() && !IsGridMode() && !c->MasterDetailKeyValues().IsEmpty() && !ds->Eof() &&
      c->IsDetailEOF() && !ds->KeepsValuesTogether(c->MasterDetailKeyFields()))
    while (!ds->Eof() && c->IsDetailEOF()) ds->Next();
}

void TuxDBDataProvider::Last() {
  if (TDataSet* ds = DataSet()) ds->Last();
}

void TuxDBDataProvider::MoveBy(int Distance) {
  if (TDataSet* ds = DataSet()) ds->MoveBy(Distance);
}

void TuxDBDataProvider::Scroll(int Distance) {
  if (!IsGridMode() || Distance == 0 || !IsActiveDataSet()) return;
  // MoveBy counts from the active record, but the rows should scroll by Distance, so the way to
  // the buffer's edge is added. With 10 rows and row 3 active, +2 becomes 2 + 10 - 3 - 1 = 8,
  // which ends two rows below the last; -2 becomes -5, two rows above the first.
  if (Distance < 0)
    Distance -= FDataLink->ActiveRecord();
  else
    Distance += FDataLink->RecordCount() - FDataLink->ActiveRecord() - 1;
  DataSet()->MoveBy(Distance);
  // The selection stays as it is: the key or mouse action that moved the
  // rows decides about it, as it does while the rows are all held (Ctrl+arrows
  // move the focus without selecting).
  FController->RefreshSelectionState();
}

void TuxDBDataProvider::SavePos() {
  TDataSet* ds = DataSet();
  if (!ds) return;
  FSavePosInfo.Bookmark = ds->Bookmark();
  // The row within the buffer is kept besides the bookmark, so that RestorePos can also bring back
  // the same visible rows.
  FSavePosInfo.ActiveRecord = FDataLink->Active() ? FDataLink->ActiveRecord() : 0;
  FSavePosInfo.Bof = ds->Bof();
  FSavePosInfo.Eof = ds->Eof();
}

void TuxDBDataProvider::RestorePos() {
  TDataSet* ds = DataSet();
  if (!ds || FSavePosInfo.Bookmark.empty() || !BookmarkValid(FSavePosInfo.Bookmark)) return;
  try {
    ds->SetBookmark(FSavePosInfo.Bookmark);
    const int saved = FSavePosInfo.ActiveRecord, now = FDataLink->ActiveRecord();
    if (saved < now) {
      // Going past the buffer's edge and back puts the record on its old row. With 10 rows, saved
      // row 2 and present row 7, n is 7: the first move ends on the bottom row 9, and the way back
      // ends on row 2.
      const int n = FDataLink->BufferCount() - 1 - saved;
      ds->MoveBy(n);
      ds->MoveBy(-n);
    } else if (saved > now) {
      // The same at the upper edge: with saved row 5 and present row 1, moving up 5 ends on row 0
      // and moving down 5 on row 5.
      ds->MoveBy(-saved);
      ds->MoveBy(saved);
    }
    // Standing on the first or last record does not by itself set Bof or Eof. A step against the
    // edge sets the flag again without leaving the record.
    if (FSavePosInfo.Bof && !ds->Bof()) ds->Prior();
    if (FSavePosInfo.Eof && !ds->Eof()) ds->Next();
  } catch (const EDatabaseError&) {
    // The record went meanwhile: the data set stays where it is.
  }
}

bool TuxDBDataProvider::BookmarkValid(const TBookmarkStr& Bookmark) {
  TDataSet* ds = DataSet();
  BookmarkArg b(Bookmark);
  return ds && ds->BookmarkValid(b.Get());
}

int TuxDBDataProvider::CompareBookmarks(const TBookmarkStr& B1, const TBookmarkStr& B2) {
  TDataSet* ds = DataSet();
  // Without open data there is nothing to compare, and the answer is a plain "not equal".
  if (!ds || !FDataLink->Active()) return -1;
  BookmarkArg a(B1), b(B2);
  return ds->CompareBookmarks(a.Get(), b.Get());
}

bool TuxDBDataProvider::CurrentBookmarkId(Int64& Id) {
  TDataSet* ds = DataSet();
  const TBookmarkStr b = ds ? ds->Bookmark() : TBookmarkStr();
  if (b.size() != sizeof Id) return false;
  std::memcpy(&Id, b.data(), sizeof Id);
  return true;
}

void TuxDBDataProvider::CurrentBookmarkValue(Variant& Value) {
  Int64 id = 0;
  if (CurrentBookmarkId(id))
    Value = Variant(id);
  else
    Value = Null();
}

TBookmarkStr TuxDBDataProvider::RecordBookmark(int RecordIndex) {
  TuxDBDataController* c = DBController();
  if (!c->BookmarkField() || RecordIndex < 0 || RecordIndex >= c->GetRecordCount()) return {};
  // The reverse of CurrentBookmarkId: the stored id becomes a bookmark string again. The result is
  // empty when there is no bookmark field, the index is out of range or the value is null, so
  // callers test for empty before using it.
  const Variant v = c->GetInternalValue(RecordIndex, c->BookmarkField());
  if (v.IsNull() || v.IsEmpty()) return {};
  const Int64 id = v.AsInt64();
  return TBookmarkStr(reinterpret_cast<const char*>(&id), sizeof id);
}

TBookmarkStr TuxDBDataProvider::BufferBookmark(int BufferIndex) {
  TDataSet* ds = DataSet();
  if (!ds || !IsGridMode() || !FDataLink->Active()) return {};
  const int saved = FDataLink->ActiveRecord();
  // The link is pointed at the wanted row for a moment, and the data set then answers for that
  // row. The bookmark is copied into the result before the old row is restored.
  FDataLink->SetActiveRecord(BufferIndex);
  TuxFinally restore([this, saved] { FDataLink->SetActiveRecord(saved); });
  return ds->Bookmark();
}

int TuxDBDataProvider::FindRecordByCurrentBookmark() {
  TDataSet* ds = DataSet();
  TuxDBDataController* c = DBController();
  if (!ds || !c->BookmarkField()) return -1;
  const TBookmarkStr b = ds->Bookmark();
  if (b.empty()) return -1;
  // The current record is tried first, as it is often still right; otherwise all loaded records
  // are searched in turn.
  if (FCurrentRecordIndex >= 0 && RecordBookmark(FCurrentRecordIndex) == b) return FCurrentRecordIndex;
  for (int r = 0; r < c->GetRecordCount(); ++r)
    if (RecordBookmark(r) == b) return r;
  return -1;
}

bool TuxDBDataProvider::GotoRecord(int RecordIndex) {
  TDataSet* ds = DataSet();
  TuxDBDataController* c = DBController();
  if (!ds || RecordIndex < 0 || RecordIndex >= c->GetRecordCount()) return false;
  const TBookmarkStr b = RecordBookmark(RecordIndex);
  // The bookmark comes before the key because it tells records with equal keys apart. A data set
  // already on the record is not moved, which spares its notifications.
  if (!b.empty() && BookmarkValid(b)) {
    if (ds->Bookmark() != b) ds->SetBookmark(b);
    return true;
  }
  // Without a key the record cannot be found again once its bookmark is invalid. The key lookup
  // may also fail, and false then tells the caller not to act on the present record.
  if (!c->KeyField()) return false;
  Variant key;
  c->GetRecordKeyValue(RecordIndex, key);
  return ds->Locate(c->KeyFieldNames(), key, TLocateOptions{});
}

// ---------------------------------------------------------------------------
// Provider: editing

bool TuxDBDataProvider::CanInitEditing(int ItemIndex) {
  if (IsUnboundEditing()) return TuxCustomDataProvider::CanInitEditing(ItemIndex);
  // DoInitInsertingRecord reads this flag: an insert begun by editing the new item row gets its
  // initial values like one begun by Insert.
  FInCanInitEditing = true;
  NoteBusy();
  TuxFinally clear([this] {
    FInCanInitEditing = false;
    NoteBusy();
  });
  const bool newItem = FController->GetNewItemRowFocused();
  bool ok;
  if (newItem && !IsInserting()) {
    Insert();
    // The call alone proves nothing, as the insert may not have taken place; the data set's state
    // decides.
    ok = IsInserting();
  } else {
    // A detail edits the record it shows focused, wherever the shared data
    // set was left (a record being inserted is the one edited already).
    ok = (IsInserting() || DBController()->TakeDataSet(FController->GetFocusedRecordIndex())) && FDataLink->Edit();
  }
  if (ok) {
    SetChanging();
    if (newItem) FController->Change(dccUpdateRecord);
  }
  return ok;
}

void TuxDBDataProvider::Append() { InsertOrAppend(true); }

void TuxDBDataProvider::Insert() {
  // Read by StartControllerInsert, so that an Insert is not taken for an append when the data set
  // stands at its end.
  FInInsert = true;
  TuxFinally clear([this] { FInInsert = false; });
  InsertOrAppend(false);
}

void TuxDBDataProvider::InsertOrAppend(bool AAppend) {
  TDataSet* ds = DataSet();
  if (!ds) return;
  FInInsertOrAppend = true;
  NoteBusy();
  TuxFinally clear([this] {
    FInInsertOrAppend = false;
    NoteBusy();
  });
  if (InEditState(ds)) {
    // A pending edit is settled before the new record begins. A smart refresh posts it with the
    // controls disabled and updates the one stored record itself. UpdateAfterPost needs the
    // remembered record index, so that is forgotten afterwards.
    if (FController->IsSmartRefresh()) {
      ds->DisableControls();
      TuxFinally enable([ds] { ds->EnableControls(); });
      ds->CheckBrowseMode();
      UpdateAfterPost();
      ForgetUpdatingRecord();
      ResetEditing();
    } else {
      if (IsInserting()) DBController()->CheckBrowseMode();
      if (InEditState(ds)) FDataLink->UpdateRecord();
    }
  }
  if (AAppend)
    ds->Append();
  else
    ds->Insert();
}

void TuxDBDataProvider::Edit() {
  if (IsUnboundEditing()) {
    TuxCustomDataProvider::Edit();
    return;
  }
  if (TDataSet* ds = DataSet()) ds->Edit();
}

void TuxDBDataProvider::Post() {
  if (IsUnboundEditing()) {
    TuxCustomDataProvider::Post();
    return;
  }
  TDataSet* ds = DataSet();
  if (!ds) return;
  if (FController->IsSmartRefresh()) {
    ds->CheckBrowseMode();
    return;
  }
  // Without a smart refresh the post makes the controller reload. The lock gathers the updates it
  // causes into one.
  TuxUpdateLock lock(FController);
  ds->CheckBrowseMode();
}

void TuxDBDataProvider::Cancel() {
  if (IsUnboundEditing()) {
    TuxCustomDataProvider::Cancel();
    return;
  }
  if (FController->IsSmartRefresh()) {
    // The controller's copy goes back first: the saved record, or no inserted record.
    TuxDBDataController* c = DBController();
    c->SetUnboundCopy(true);
    TuxFinally reset([c] { c->SetUnboundCopy(false); });
    TuxCustomDataProvider::Cancel();
    // The edit is given up, so a later UpdateAfterPost must not find its record index.
    ForgetUpdatingRecord();
  }
  CancelDataSet();
}

void TuxDBDataProvider::CancelDataSet() {
  TDataSet* ds = DataSet();
  if (!ds) return;
  ds->Cancel();
}

void TuxDBDataProvider::PostEditingData() {
  // While the link is editing, the values go through the link into the data set's fields;
  // otherwise the base class keeps them.
  if (FDataLink->Active() && FDataLink->Editing())
    FDataLink->UpdateRecord();
  else
    TuxCustomDataProvider::PostEditingData();
}

void TuxDBDataProvider::ReadEditingRecord() {
  const int record = FEditingRecordIndex;
  // Grid mode stores no values, so there is nothing to fill there.
  if (record == uxNullEditingRecordIndex || IsGridMode() || !DataSet()) return;
  // Only the upper bound is tested. A negative index can be the new item row's record, which lies
  // outside the stored records: it is filled like the others but not announced as a changed
  // record.
  if (record >= 0 && record >= FController->GetRecordCount()) return;
  StoreUpdatingRecord();
  TuxValueDefDBReader reader;
  FController->DataStorage()->FillRecord(record, &reader);
  if (record >= 0) FController->DataChanged(dcRecordChanged, -1, record);
}

void TuxDBDataProvider::StoreUpdatingRecord() {
  if (!FController->IsSmartRefresh() || FEditingRecordIndex == uxNullEditingRecordIndex) return;
  // ResetEditing ends the controller's edit before UpdateAfterPost may run, so the index and the
  // kind of edit are noted while they are still known.
  FUpdatingRecordIndex = FEditingRecordIndex;
  FUpdatingRecordInserted = IsInserting();
}

void TuxDBDataProvider::ForgetUpdatingRecord() {
  FUpdatingRecordIndex = uxNullEditingRecordIndex;
  FUpdatingNewRecordIndex = -1;
  FUpdatingRecordInserted = false;
}

void TuxDBDataProvider::RecordRemoved(int RecordIndex) {
  if (RecordIndex < 0) return;
  // Keeps a remembered index on the same record after a removal. If record 4 goes, 6 becomes 5, 2
  // stays, and 4 itself becomes the value for none.
  auto follow = [RecordIndex](int& R, int None) {
    if (R == RecordIndex)
      R = None;
    else if (R > RecordIndex)
      --R;
  };
  // The null value of this index is a mark and not a position, so it must not be shifted.
  if (FUpdatingRecordIndex != uxNullEditingRecordIndex) follow(FUpdatingRecordIndex, uxNullEditingRecordIndex);
  follow(FUpdatingNewRecordIndex, -1);
  follow(FPrevFocusedRecordIndex, -1);
}

void TuxDBDataProvider::UpdateAfterPost() {
  TuxDBDataController* c = DBController();
  TDataSet* ds = DataSet();
  // Runs on every way out, even when there is no record to update: the exception made for a post
  // during a locate ends here, and the filter is applied anew.
  TuxFinally after([this, c] {
    FPostLocate = false;
    c->FilterChanged();
  });
  int record = FUpdatingRecordIndex;
  // A record inserted through the new item row had a negative index while edited.
  // LinkEditingChanged has since copied it into the store, and that copy is the one to update.
  if (record < 0 && FUpdatingNewRecordIndex >= 0) record = FUpdatingNewRecordIndex;
  if (!ds || record == uxNullEditingRecordIndex || record < 0 || record >= c->GetRecordCount()) return;
  Variant recordKey, dataSetKey;
  c->GetRecordKeyValue(record, recordKey);
  c->GetDataSetKeyValue(dataSetKey);
  std::vector<TuxCustomDataField*> keys;
  c->GetKeyFields(keys);
  const int existing = keys.empty() ? -1 : c->FindRecordIndexByDataSetKey();
  auto reread = [&] {
    TuxValueDefDBReader reader;
    c->DataStorage()->FillRecord(record, &reader);
    c->DataChanged(dcRecordChanged, -1, record);
  };
  if (uxVarEquals(recordKey, dataSetKey)) {
    reread();
  } else if (FUpdatingRecordInserted && recordKey.IsNull() && keys.size() == 1 &&
             static_cast<TuxDBDataField*>(keys[0])->Field() &&
             static_cast<TuxDBDataField*>(keys[0])->Field()->DataType() == ftAutoInc && existing == -1) {
    // The database numbered the record while posting: the store still has a null key where the
    // data set now has, say, 42. With no stored record under 42, both are the same record and it
    // is read again.
    reread();
  } else if (existing == -1 || existing == record) {
    c->DeleteRecord(record);
    c->ResetFocusing();
  }
}

void TuxDBDataProvider::RecordChanged(TField* Field) {
  // A detail whose data set now holds another master's records must not read from it, or it would
  // take in values of a foreign record.
  if (IsEditing() && !(FController->IsDetailMode() && IsSyncMode() && !DBController()->IsDataSetCurrent() &&
                       DBController()->DataModeController()->DetailInSQLMode()))
    ReadEditingRecord();
  ResetChanging();
}

void TuxDBDataProvider::GetEditValue(int RecordIndex, TuxCustomDataField* Field, Variant& Value, int ValueSource) {
  Value = Null();
  TField* f = BoundField(Field);
  if (!f) {
    if (Field->IsUnboundField()) TuxCustomDataProvider::GetEditValue(RecordIndex, Field, Value, ValueSource);
    return;
  }
  if (ValueSource == evsText) {
    // A null field still gives a text when it has an OnGetText handler, since the handler may
    // supply one for null.
    if (!f->IsNull() || f->OnGetText) Value = Variant(f->EditText());
  } else if (ValueSource == evsKey && f->Lookup() && !f->KeyFields.empty()) {
    // The key of a lookup field lies in other fields of the record, possibly several, and is read
    // from them together.
    Value = DataSet()->GetFieldValue(f->KeyFields);
  } else if (!f->IsNull()) {
    Value = f->AsVariant();
  }
}

bool TuxDBDataProvider::SetEditValue(int RecordIndex, TuxCustomDataField* Field, const Variant& Value,
                                     int ValueSource) {
  TField* f = BoundField(Field);
  if (!f) return Field->IsUnboundField() && TuxCustomDataProvider::SetEditValue(RecordIndex, Field, Value, ValueSource);
  // A field with an OnSetText handler gets typed values as text too, so that the handler is not
  // bypassed. Null is passed as an empty text.
  if (ValueSource == evsText || f->OnSetText)
    f->SetEditText(VarToStrDef(Value, ""));
  else if (ValueSource == evsKey && f->Lookup())
    DataSet()->SetFieldValue(f->KeyFields, Value);
  else
    uxSetFieldValue(f, Value);
  return true;
}

void TuxDBDataProvider::AssignItemValue(int RecordIndex, TuxCustomDataField* Field, const Variant& Value) {
  TField* f = BoundField(Field);
  if (!f) {
    TuxCustomDataProvider::AssignItemValue(RecordIndex, Field, Value);
    return;
  }
  // A group's value goes only where the new record's fields take one: a
  // read-only field (a key the file numbers) or a calculated one keeps its own.
  if (f->Lookup()) {
    std::vector<TField*> keys;
    DataSet()->GetFieldList(keys, f->KeyFields);
    // One key field that cannot be changed refuses the whole assignment, so a key of several
    // fields is not left half set.
    if (std::any_of(keys.begin(), keys.end(), [](TField* k) { return !k->CanModify(); })) return;
    DataSet()->SetFieldValue(f->KeyFields, Value);
    FAssignedFields.AddList(keys);
  } else {
    if (!f->CanModify()) return;
    f->SetAsVariant(Value);
    // Recorded so that IsDataSetModified does not take this value for the user's input.
    FAssignedFields.Add(f);
  }
}

void TuxDBDataProvider::DoInitInsertingRecord(int RecordIndex, const TuxDataSummaryValues& GroupValues) {
  // Initial values are given when the insert was begun through this provider or a sibling. After
  // an insert begun directly on the data set, the record is just read as it is.
  if (FInInsertOrAppend || FInCanInitEditing || IsOtherInsert()) {
    FAssignedFields.Clear();
    TuxCustomDataProvider::DoInitInsertingRecord(RecordIndex, GroupValues);
    TuxDBDataController* c = DBController();
    if (c->GetOptions().Contains(dcoAssignMasterDetailKeys) && c->IsDetailMode()) c->AssignMasterDetailKeys();
    c->DoInsertingRecord(RecordIndex);
  }
  // Comes after the assignments, so that the stored record shows the initial values too.
  ReadEditingRecord();
}

void TuxDBDataProvider::StartControllerInsert() {
  // Starting the insert can change the data set and bring its notification back here, so a nested
  // call is ignored.
  if (FInStartInsert) return;
  FInStartInsert = true;
  TuxFinally clear([this] { FInStartInsert = false; });
  InsertingRecord(IsEOF() && !FInInsert);
}

// ---------------------------------------------------------------------------
// Provider: deleting

void TuxDBDataProvider::Delete() {
  TDataSet* ds = DataSet();
  const int row = FController->GetFocusedRowIndex();
  const int record = row == -1 ? -1 : FController->GetRowInfo(row).RecordIndex;
  if (!ds || record < 0) return;
  // Taken before the deletion, as it is later the proof that a stored record is the one deleted.
  const TBookmarkStr target = RecordBookmark(record);
  if (FController->IsSmartRefresh()) FPrevFocusedRecordIndex = record;
  ds->DisableControls();
  {
    TuxFinally enable([this, ds] {
      FDataLink->SuppressLayoutChange = false;
      ds->EnableControls();
    });
    // The shared data set may stand on another record. If the wanted one cannot be reached,
    // nothing is deleted, and the controls are enabled again all the same.
    if (!IsGridMode() && ds->Bookmark() != target && !GotoRecord(record)) return;
    ds->Delete();
    FDataLink->SuppressLayoutChange = true;
  }
  if (FController->IsSmartRefresh()) {
    // Only the deleted record leaves the store.
    const int removed = FPrevFocusedRecordIndex;
    FPrevFocusedRecordIndex = -1;
    ForgetUpdatingRecord();
    if (removed >= 0 && removed < FController->GetRecordCount() && RecordBookmark(removed) == target &&
        !BookmarkValid(target))
      FController->DeleteRecord(removed);
    FController->ResetFocusing();
  }
  const int next = FController->RecordToFocusAfterDelete();
  if (next >= 0 && next < FController->GetRecordCount()) {
    TuxDBDataController* c = DBController();
    c->FFocusingAfterDelete = true;
    TuxFinally clear([c] { c->FFocusingAfterDelete = false; });
    FController->ChangeFocusedRecordIndex(next);
  }
}

void TuxDBDataProvider::DeleteRecords(std::vector<int>& List) {
  TDataSet* ds = DataSet();
  if (!ds || List.empty()) return;
  TuxDBDataController* c = DBController();
  // Every record is reached by the bookmark it was loaded with (in grid mode:
  // of its buffer row), so that records with equal or no keys are told apart.
  std::vector<TBookmarkStr> targets;
  std::vector<Variant> keys;
  for (int record : List) {
    // All targets are collected before the first deletion, because each deletion can move buffer
    // rows and record indexes.
    targets.push_back(IsGridMode() ? BufferBookmark(record) : RecordBookmark(record));
    Variant key = Null();
    if (!IsGridMode() && c->KeyField()) c->GetRecordKeyValue(record, key);
    keys.push_back(key);
  }
  const bool selection = FController->DeletingSelection();
  const bool smart = FController->IsSmartRefresh();
  if (smart) FController->BeginUpdate();
  ds->DisableControls();
  // Runs after a failed deletion too. Of the listed records, only those whose bookmark is no
  // longer valid leave the store, so a partly done deletion leaves store and data set in step.
  TuxFinally done([this, ds, selection, c, smart, &List, &targets] {
    ds->EnableControls();
    if (smart) {
      // Only the records deleted leave the store.
      for (int i = static_cast<int>(List.size()) - 1; i >= 0; --i) {
        // Going from the end keeps the lower indexes right, provided that List is in ascending
        // order: for 2 and 5, removing 5 first leaves 2 where it was.
        const int record = List[static_cast<std::size_t>(i)];
        const TBookmarkStr& b = targets[static_cast<std::size_t>(i)];
        if (record < FController->GetRecordCount() && !b.empty() && RecordBookmark(record) == b && !BookmarkValid(b))
          FController->DeleteRecord(record);
      }
      if (selection) FController->ClearSelection();
      FController->ResetFocusing();
      FController->EndUpdate();
    } else if (selection || !c->LocatesByKey()) {
      FController->ClearSelection();
    }
  });
  for (int i = static_cast<int>(targets.size()) - 1; i >= 0; --i) {
    const TBookmarkStr& b = targets[static_cast<std::size_t>(i)];
    bool found = false;
    // A record is looked up by its key when its bookmark no longer works. One found in neither way
    // is passed over, so that the record the data set stands on is not deleted in its place.
    if (!b.empty() && BookmarkValid(b)) {
      ds->SetBookmark(b);
      found = true;
    } else if (!keys[static_cast<std::size_t>(i)].IsNull()) {
      found = ds->Locate(c->KeyFieldNames(), keys[static_cast<std::size_t>(i)], TLocateOptions{});
    }
    if (found) ds->Delete();
  }
}

void TuxDBDataProvider::DeleteSelection() {
  if (!IsGridMode()) {
    TuxCustomDataProvider::DeleteSelection();
    return;
  }
  TDataSet* ds = DataSet();
  auto* selection = dynamic_cast<TuxDBDataSelection*>(FController->DataControllerInfo()->Selection());
  if (!ds || !selection) return;
  ds->DisableControls();
  TuxFinally enable([ds] { ds->EnableControls(); });
  // In grid mode the selection is kept as bookmarks, not record indexes. An entry goes right after
  // its record, so if a deletion throws, the records not yet deleted stay selected.
  for (int i = selection->BookmarkCount() - 1; i >= 0; --i) {
    ds->SetBookmark(selection->Bookmark(i));
    ds->Delete();
    selection->DeleteEntry(i);
  }
}

// ---------------------------------------------------------------------------
// Provider: values

namespace {
// The field's value; Null for one it holds but cannot give as its type (a
// text in a date column that is no date), with that text in Unread.
void ReadFieldValue(TField* F, Variant& Value, AnsiString* Unread) {
  // A null field leaves Value as the caller set it, which is why GetValue sets Null beforehand.
  if (F->IsNull()) return;
  try {
    Value = F->AsVariant();
  } catch (const EDatabaseError&) {
    Value = Null();
    if (Unread) *Unread = F->AsString();
  }
}
}  // namespace

void TuxDBDataProvider::GetValue(int RecordIndex, TuxCustomDataField* Field, Variant& Value) {
  Value = Null();
  TField* f = BoundField(Field);
  if (!f) return;
  // In grid mode a record index is a row of the link's buffer, so the link is pointed at that row
  // while the field is read and then set back. Outside the buffer, the data set's present record
  // is read during an insert or a search; otherwise the value stays Null.
  if (FDataLink->Active() && RecordIndex >= 0 && RecordIndex < FDataLink->RecordCount()) {
    const int saved = FDataLink->ActiveRecord();
    FDataLink->SetActiveRecord(RecordIndex);
    TuxFinally restore([this, saved] { FDataLink->SetActiveRecord(saved); });
    ReadFieldValue(f, Value, nullptr);
  } else if (IsInserting() || FIncrementalSearching) {
    ReadFieldValue(f, Value, nullptr);
  }
}

bool TuxDBDataProvider::GetUnreadText(int RecordIndex, TuxCustomDataField* Field, AnsiString& Text) {
  TField* f = BoundField(Field);
  if (!f || !FDataLink->Active() || RecordIndex < 0 || RecordIndex >= FDataLink->RecordCount()) return false;
  const int saved = FDataLink->ActiveRecord();
  FDataLink->SetActiveRecord(RecordIndex);
  TuxFinally restore([this, saved] { FDataLink->SetActiveRecord(saved); });
  Variant value;
  AnsiString text;
  ReadFieldValue(f, value, &text);
  // The value counts as unreadable when the read gave Null although the field is not null. A
  // readable value and a true null both answer false.
  if (!value.IsNull() || f->IsNull()) return false;
  Text = text;
  return true;
}

void TuxDBDataProvider::GetDisplayText(int RecordIndex, TuxCustomDataField* Field, AnsiString& Text) {
  Text.clear();
  TField* f = BoundField(Field);
  if (!f) return;
  if (FDataLink->Active() && RecordIndex >= 0 && RecordIndex < FDataLink->RecordCount()) {
    const int saved = FDataLink->ActiveRecord();
    FDataLink->SetActiveRecord(RecordIndex);
    TuxFinally restore([this, saved] { FDataLink->SetActiveRecord(saved); });
    Text = f->DisplayText();
  } else if (IsInserting() || FIncrementalSearching) {
    Text = f->DisplayText();
  }
}

int TuxDBDataProvider::GetFocusedRecordIndex() {
  if (IsInserting()) {
    // During an insert the edited record has the focus. While the grid-mode buffer is being
    // reloaded the editing index is passed over, and only a focused new item row is answered
    // specially.
    if (!FInGridModeBufferReload && FEditingRecordIndex != uxNullEditingRecordIndex) return FEditingRecordIndex;
    if (FInGridModeBufferReload && FController->GetNewItemRowFocused()) return FController->GetNewItemRecordIndex();
  }
  return FCurrentRecordIndex;
}

// ---------------------------------------------------------------------------
// Provider: loading and the grid-mode buffer

int TuxDBDataProvider::BufferCountWanted() {
  const int n = DBController()->DataModeController()->GridModeBufferCount();
  return n > 0 ? n : DBController()->GetDefaultGridModeBufferCount();
}

void TuxDBDataProvider::LoadRecords() {
  if (!FDataLink->Active() || !IsGridMode()) return;
  FDataLink->SetBufferCount(BufferCountWanted());
  TuxDataStorage* store = FController->DataStorage();
  // The count goes through zero so that no row of the earlier buffer is carried over. In grid mode
  // the store needs only the number of rows, as GetValue reads their contents from the link.
  store->SetRecordCount(0);
  store->SetRecordCount(FDataLink->RecordCount());
  FCurrentRecordIndex = FDataLink->ActiveRecord();
}

void TuxDBDataProvider::UpdateGridModeBuffer() {
  if (!FDataLink->Active() || !IsGridMode()) return;
  TuxDBDataController* c = DBController();
  const int count = c->GetRecordCount();
  FDataLink->SetBufferCount(BufferCountWanted());
  FCurrentRecordIndex = FDataLink->ActiveRecord();
  // Another number of rows, or an insert, calls for a full update. With the same number it is
  // enough to show the values anew and set the focus again.
  if (count != FDataLink->RecordCount() || IsInserting()) {
    FController->DataChanged(dcDataChanged, -1, -1);
    // A change of the buffer size during an edit loses the controller's editing state. Repeating
    // the notification lets LinkEditingChanged begin the edit or insert again.
    if (c->InBufferSizeChange() && InEditState(DataSet()) && !FDataLink->ReadOnly()) FDataLink->NotifyEditingChanged();
  } else {
    if (!IsInserting()) FController->DataChanged(dcRecordChanged, -1, -1);
    FController->ResetFocusing();
  }
}

// ---------------------------------------------------------------------------
// Provider: locks

void TuxDBDataProvider::BeginLocate() {
  TuxCustomDataProvider::BeginLocate();
  NoteBusy();
  TDataSet* ds = DataSet();
  // Moving the data set posts a pending edit. FPostLocate lets LinkDataSetChanged handle that post
  // as a real change, although the locate would otherwise reduce it to a scroll.
  if (!ds || !InEditState(ds)) return;
  for (TuxDBDataProvider* p : SiblingProviders())
    if (!p->FController->IsPattern()) p->FPostLocate = true;
}

void TuxDBDataProvider::EndLocate() {
  TuxCustomDataProvider::EndLocate();
  NoteBusy();
}

void TuxDBDataProvider::Freeze() {
  TuxCustomDataProvider::Freeze();
  NoteBusy();
  TDataSet* ds = DataSet();
  if (!ds) return;
  ds->DisableControls();
  if (ds->Active() && InEditState(ds)) {
    // If cancelling throws, the caller does not get to Unfreeze, so the freeze is taken back here.
    // On a normal exit no exception is under way and it stays in force.
    TuxFinally undo([this, ds] {
      if (std::uncaught_exceptions() > 0) {
        ds->EnableControls();
        TuxCustomDataProvider::Unfreeze();
        NoteBusy();
      }
    });
    // Set before Cancel, whose notifications already read it.
    for (TuxDBDataProvider* p : SiblingProviders())
      if (!p->FController->IsPattern()) p->FPostLocate = true;
    ds->Cancel();
  }
}

void TuxDBDataProvider::Unfreeze() {
  // The base lock ends after the controls are enabled, even when that throws. The notifications
  // sent meanwhile still find this provider locked, so siblings do not reload in between.
  TuxFinally base([this] {
    TuxCustomDataProvider::Unfreeze();
    NoteBusy();
  });
  if (TDataSet* ds = DataSet()) ds->EnableControls();
}

// ---------------------------------------------------------------------------
// Provider: notifications

bool TuxDBDataProvider::HeldByOther(bool& Listen) {
  Listen = false;
  TuxDBDataController* c = DBController();
  TuxDBDataProvider* holder = FirstBusySibling([this, c](TuxDBDataProvider* p) {
    return p != this && (p->LockCount() > 0 || (p->LocateCount() > 0 && c->LocatesByKey()));
  });
  if (!holder) return false;
  // When the holder is not locating, this provider asks to be told later by NotifyListeners. After
  // a locate it does not register, and the change is simply passed over.
  if (holder->FController->LocateCount() == 0) holder->AddListener(this);
  return true;
}

void TuxDBDataProvider::LinkDataSetChanged() {
  TDataSet* ds = DataSet();
  if (!ds) return;
  // A data set reopened while its controls were disabled may have other fields, so the whole
  // layout is done again and not just the records.
  if (FDataLink->ReopenedWhileDisabled) {
    LayoutChanged(3);
    FDataLink->ReopenedWhileDisabled = false;
    return;
  }
  bool listen = false;
  if (HeldByOther(listen)) return;
  TuxDBDataController* c = DBController();
  if (c->IgnoresDataSetChange()) return;
  const bool gridMode = IsGridMode();
  // Unlike HeldByOther, this search includes the provider itself and those that are just notifying
  // their listeners.
  TuxDBDataProvider* busy = FirstBusySibling([c, gridMode](TuxDBDataProvider* p) {
    const bool locating = p->LocateCount() > 0 && (c->LocatesByKey() || gridMode);
    return p->FInNotifyListeners || p->LockCount() > 0 || locating;
  });
  // Such a change is only a move of the data set and is treated as a scroll. The exceptions are a
  // post made during a locate and a grid-mode provider doing the locating itself, whose buffer has
  // really changed.
  if (busy && !(FPostLocate || (!busy->FInNotifyListeners && gridMode && LocateCount() > 0))) {
    DataScrolled(0);
    return;
  }
  if (gridMode) {
    // GetFocusedRecordIndex reads this flag and does not rely on the editing index while the rows
    // are being replaced.
    FInGridModeBufferReload = true;
    TuxFinally clear([this] { FInGridModeBufferReload = false; });
    {
      TuxUpdateLock lock(FController);
      UpdateGridModeBuffer();
      if (!FController->IsSingleSelection())
        if (auto* selection = dynamic_cast<TuxDBDataSelection*>(FController->DataControllerInfo()->Selection()))
          selection->RemoveInvalid();
      c->CheckStoredFocus(-1);
      if (IsInserting() && !FInserting) StartControllerInsert();
    }
    // Rows of the buffer may now show other records, so open details would hang under the wrong
    // ones.
    if (c->HasDetailsBesides(c->GetFocusedRecordIndex())) c->CollapseDetails();
    return;
  }
  if (!InEditState(ds)) {
    if (FController->IsSmartRefresh()) {
      UpdateAfterPost();
      DataScrolled(0);
    } else {
      DataChanged(dcDataChanged, -1, -1);
      // A locate elsewhere reaches a detail pattern as a change, not a scroll.
      if (c->IsPattern()) c->DetailDataSetScrolled();
    }
    // Comes after UpdateAfterPost, which needs the remembered record.
    ForgetUpdatingRecord();
  } else if (ds->State() == dsInsert && !FInserting && (!c->IsDetailMode() || c->IsDataSetCurrent()) &&
             !c->IsPattern() && c->DataModeController()->InsertSyncEnabled && IsSyncMode()) {
    // The insert was begun outside the controller, which now starts its own. A detail does so only
    // for its own master's records, and a pattern does not at all.
    StartControllerInsert();
  }
}

void TuxDBDataProvider::LinkEditingChanged() {
  if (!IsSyncMode()) return;
  // The mark holds for one editing change only, the first one handled after the link became
  // active.
  TuxFinally clear([this] { FActivatedWhileInserting = false; });
  TDataSet* ds = DataSet();
  TuxDBDataController* c = DBController();
  if (FDataLink->Active() && ds->State() == dsEdit) {
    c->SetUnboundCopy(true);
    TuxFinally reset([c] { c->SetUnboundCopy(false); });
    if (!FInserting) BeginEditing();
    // Follows BeginEditing, since it notes the record that the controller is editing.
    StoreUpdatingRecord();
  } else if (FDataLink->Active() && ds->State() == dsInsert && !ds->ControlsDisabled()) {
    if ((FActivatedWhileInserting || c->InBufferSizeChange()) && IsGridMode() && !FInInsertOrAppend)
      StartControllerInsert();
  } else {
    if (FController->IsSmartRefresh() && FUpdatingRecordInserted && FEditingRecordIndex != uxNullEditingRecordIndex &&
        FEditingRecordIndex < 0 && FEditingRecordIndex == FController->GetNewItemRecordIndex()) {
      // The new item row's record becomes a record of the store.
      c->SetUnboundCopy(true);
      TuxFinally reset([c] { c->SetUnboundCopy(false); });
      // The copy is made before ResetEditing drops the editing index, and its place is kept for
      // UpdateAfterPost. SetUnboundCopy lets the unbound values come along.
      FUpdatingNewRecordIndex = FController->DataStorage()->AddRecord();
      FController->CopyRecord(FEditingRecordIndex, FUpdatingNewRecordIndex);
    }
    ResetEditing();
  }
}

void TuxDBDataProvider::ActiveChanged(bool Active) {
  // Saved before the base class handles the closing, while focus and records are still there.
  if (!Active) DBController()->SaveStateForReopen();
  TuxCustomDataProvider::ActiveChanged(Active);
  TDataSet* ds = DataSet();
  // Fields created by the data set itself go away when it closes, so items must not keep pointers
  // to them.
  if (ds && !ds->Active() && ds->DefaultFields()) DBController()->UnbindDataSetFields();
  if (!Active && FController->GetRecordCount() > 0) {
    // A closed data set shows no records.
    TuxUpdateLock lock(FController);
    FController->LoadStorage();
    FController->Refresh();
  }
}

void TuxDBDataProvider::DataScrolled(int Distance) {
  TuxDBDataController* c = DBController();
  if (IsGridMode()) {
    FCurrentRecordIndex = FDataLink->ActiveRecord();
    {
      TuxInfoUpdateLock lock(FController);
      if (Distance != 0) c->DoGridModeFocus();
      // The buffer moved under the record indexes: a detail would now hang
      // under another record.
      if (Distance != 0 && c->HasDetailsBesides(-1)) c->CollapseDetails();
    }
    TuxCustomDataProvider::DataScrolled(Distance);
    // During a locate the controller sets the focus itself, and resetting it here would interfere.
    if (FController->LocateCount() == 0) FController->ResetFocusing();
    if (DataSet() && DataSet()->IsSequenced()) c->UpdateScrollBars();
    return;
  }
  // Loading mode: the record the data set stands on becomes the focused one,
  // unless the controller is moving the data set itself.
  const int record = FindRecordByCurrentBookmark();
  // When the record is not among the loaded ones, the last known index stays.
  if (record != -1) FCurrentRecordIndex = record;
  // A detail whose shared data set another detail now holds keeps its focus
  // cleared, even when the data set comes back to one of its records.
  const bool otherDetails = c->IsDetailMode() && !c->IsPattern() && !c->IsDataSetCurrent();
  if (FController->LocateCount() == 0 && LocateCount() == 0 && IsSyncMode() && record != -1 &&
      record != FController->GetFocusedRecordIndex() && !IsInserting() && !otherDetails)
    FController->ResetFocusing();
  ResetChanging();
  // A detail pattern holds no records: its masters follow the data set instead.
  if (c->IsPattern()) c->DetailDataSetScrolled();
}

void TuxDBDataProvider::LayoutChanged(int Kind) {
  // While some provider of the shared data set is locked, a detail is not rebuilt in the middle of
  // that work. Its fields are still renewed if the data set can be used.
  if (FController->IsDetailMode() && FirstBusySibling([](TuxDBDataProvider* p) { return p->LockCount() > 0; })) {
    if (IsActiveDataSet()) FController->UpdateFields();
    return;
  }
  TuxCustomDataProvider::LayoutChanged(Kind);
}

// ---------------------------------------------------------------------------
// Provider: grid-mode incremental search

bool TuxDBDataProvider::SearchDataSet(int ItemIndex, bool Forward, bool FindNext) {
  TDataSet* ds = DataSet();
  if (IsEditing() || !ds || !ds->Active() || ds->IsEmpty()) return false;
  TuxCustomDataField* field = FController->GetItemField(ItemIndex);
  TField* f = BoundField(field);
  if (!f) return false;
  const AnsiString text = FController->SearchText();
  auto matches = [&] { return uxTextMatches(f->DisplayText(), text, true); };
  bool found = false;
  FIncrementalSearching = true;
  TuxFinally clear([this] { FIncrementalSearching = false; });
  // A new search may stay on the present record, so that typing a further letter does not leave a
  // record that still matches. Finding the next one has to move first.
  if (!FindNext && matches()) {
    FController->ResetFocusing();
    found = true;
  } else {
    // The walk runs with the controls disabled, so the visible rows do not follow every step.
    // Unfreeze comes after RestorePos, and an unsuccessful search shows nothing of the way it
    // took.
    Freeze();
    TuxFinally unfreeze([this] { Unfreeze(); });
    SavePos();
    const TBookmarkStr start = ds->Bookmark();
    bool wrapped = false;
    while (true) {
      if (Forward) ds->Next(); else ds->Prior();
      if (Forward ? ds->Eof() : ds->Bof()) {
        // Finding the next match ends at the edge, while a new search goes round once. From C
        // among A, B, C, D it visits D, A and B, then meets C again and stops.
        if (FindNext || wrapped) break;
        wrapped = true;
        if (Forward) ds->First(); else ds->Last();
      }
      if (wrapped && ds->Bookmark() == start) break;
      if (matches()) {
        found = true;
        break;
      }
    }
    if (!found) RestorePos();
  }
  if (found) {
    FController->RefreshSelectionState();
    FController->Change(dccFocus);
  }
  // Called for a failed search as well, so that the controller can finish the locate in either
  // case.
  FController->AfterLocate();
  return found;
}
