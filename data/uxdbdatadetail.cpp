// Master and detail on datasets: the detail clones of a relation share one
// data set, find their master's records in it by locating the key or by
// reopening a parameterised query (master values go in as parameter values,
// never into the statement's text), and only one clone at a time owns it.
#include <algorithm>

#include "data/uxdataconsts.h"
#include "data/uxdbdata.h"
#include "data/uxvariants.h"
#include "platform/classes/typinfo.h"
#include "platform/db/ado.h"

namespace {

// Null until uxInitDetailFilterAdapters runs and again after uxFinalizeDetailFilterAdapters, so a
// user of the list has to test it, as GetDetailFilterAdapter does.
TuxDBAdapterList* detailFilterAdapters = nullptr;

// The data set's parameter list: its published "Params" or "Parameters".
TParameters* DataSetParams(TDataSet* DataSet) {
  if (!DataSet) return nullptr;
  // A property that exists but holds some other type fails the cast, and the next name is tried.
  // The result is null when neither name yields a parameter list.
  for (const char* name : {"Params", "Parameters"})
    if (GetPropInfo(DataSet, name))
      if (auto* params = dynamic_cast<TParameters*>(GetObjectProp(DataSet, name))) return params;
  return nullptr;
}

// A single key is the bare value, not a one-element array. With more keys Values must be an array,
// and Index counts from its low bound: with a low bound of 1, Index 0 reads element 1.
Variant KeyElement(const Variant& Values, int Count, int Index) {
  return Count == 1 ? Values : Values[Values.LowBound() + Index];
}

// True when each named parameter exists and equals its key value. No names, or several names with
// a value that is not an array, count as not holding, so the caller reopens instead of keeping a
// doubtful query.
bool ParamsHold(TParameters* Params, const AnsiString& Names, const Variant& Values) {
  int count = uxGetFieldNameCount(Names);
  if (count == 0 || (count > 1 && !Values.IsArray())) return false;
  int i = 0;
  // ExtractFieldName moves pos past the name and its semicolon. For "A;B" pos goes 1, 3, 4, and
  // the loop ends because 4 exceeds the length of 3, while i has paired A with element 0 and B
  // with element 1.
  for (int pos = 1; pos <= Length(Names); ++i) {
    TParameter* p = Params->FindParam(ExtractFieldName(Names, pos));
    if (!p || !uxVarEquals(p->Value, KeyElement(Values, count, i))) return false;
  }
  return true;
}

}  // namespace

TuxDBAdapterList* uxDetailFilterAdapters() { return detailFilterAdapters; }

void uxInitDetailFilterAdapters() {
  // A second call keeps the existing list and whatever has been registered in it since.
  if (detailFilterAdapters) return;
  detailFilterAdapters = new TuxDBAdapterList;
  detailFilterAdapters->RegisterAdapter(TDataSet::StaticClass(), TuxDBProviderDetailFilterAdapter::StaticClass());
}

void uxFinalizeDetailFilterAdapters() {
  TuxDBAdapterList* list = detailFilterAdapters;
  // Cleared before the delete, so code reached while the list is being destroyed finds null and
  // not a half-destroyed list.
  detailFilterAdapters = nullptr;
  delete list;
}

// ---------------------------------------------------------------------------
// Detail filter adapter

bool TuxDBProviderDetailFilterAdapter::IsCurrentQuery(TDataSet* ADataSet, const AnsiString& AParamNames,
                                                      const Variant& AParamValues) {
  // A data set without a parameter list is never current by this test.
  TParameters* params = DataSetParams(ADataSet);
  return params && ParamsHold(params, AParamNames, AParamValues);
}

void TuxDBProviderDetailFilterAdapter::ReopenSQL(TDataSet* ADataSet, const AnsiString& AParamNames,
                                                 const Variant& AParamValues, bool& AReopened) {
  TParameters* params = DataSetParams(ADataSet);
  if (!params) return;
  // The open query already belongs to this master record, so rewinding is enough. AReopened stays
  // as the caller set it, which spares DetailFirst from saving the position anew.
  if (ParamsHold(params, AParamNames, AParamValues)) {
    ADataSet->First();
    return;
  }
  ADataSet->DisableControls();
  // The guard enables the controls again even if closing, assigning or opening raises; otherwise
  // they would stay disabled for every detail on this data set.
  TuxFinally enable([ADataSet] { ADataSet->EnableControls(); });
  // The order matters: the query is closed, gets its new parameter values, and runs with them when
  // it is opened again.
  ADataSet->SetActive(false);
  const int count = uxGetFieldNameCount(AParamNames);
  int i = 0;
  for (int pos = 1; pos <= Length(AParamNames); ++i)
    params->ParamByName(ExtractFieldName(AParamNames, pos))->Value = KeyElement(AParamValues, count, i);
  ADataSet->SetActive(true);
  // Reached after a successful open, so an exception from opening does not report a reopen.
  AReopened = true;
}

// The two modes differ in what the data set holds afterwards. In SQL mode it has one master's
// rows; otherwise it has the rows of all masters and the cursor is moved to the first match. A
// failed Locate is not reported here: IsDetailEOF notices it by comparing the keys of the current
// row.
void TuxDBProviderDetailFilterAdapter::DetailFirst(TDataSet* ADataSet, const AnsiString& AParamNames,
                                                   const Variant& AParamValues, bool ASQLMode, bool& AReopened) {
  if (ASQLMode)
    ReopenSQL(ADataSet, AParamNames, AParamValues, AReopened);
  else
    ADataSet->Locate(AParamNames, AParamValues, TLocateOptions{});
}

// ---------------------------------------------------------------------------
// Relation

TuxDBDataRelation::~TuxDBDataRelation() {
  TuxDBDataField* field = FMasterKeyField;
  // The pointer is cleared before the field is deleted, so a DataFieldRemoved call during the
  // deletion finds nothing to clear. When the master is gone or being destroyed, the field is not
  // deleted here.
  FMasterKeyField = nullptr;
  TuxCustomDataController* master = GetMasterDataController();
  if (field && master && !master->IsDestroying()) delete field;
}

// Keeps the relation from holding a pointer to a field that was removed from outside.
void TuxDBDataRelation::DataFieldRemoved(TuxCustomDataField* Field) {
  if (Field == FMasterKeyField) FMasterKeyField = nullptr;
}

TuxDBDataController* TuxDBDataRelation::PatternDetail() const {
  if (auto* pattern = dynamic_cast<TuxDBDataController*>(DetailDataController())) return pattern;
  // A relation of a detail's own (a level below a level below the top) is
  // not linked to the pattern: that is the one of the same level under the
  // master's pattern.
  TuxCustomDataController* master = GetMasterDataController();
  TuxCustomDataController* masterPattern = master && master->IsDetailMode() ? master->GetPatternDataController() : nullptr;
  // A master that is its own pattern would lead back to this very relation, so the search stops
  // there.
  if (!masterPattern || masterPattern == master || !masterPattern->Relations()) return nullptr;
  TuxCustomDataRelation* r = masterPattern->Relations()->RelationByItem(Item());
  return r && r != this ? dynamic_cast<TuxDBDataController*>(r->DetailDataController()) : nullptr;
}

// The key names are stored on the pattern detail and not on the relation. Without a pattern the
// result is empty, which UpdateMasterKeyField takes as a reason to drop its field.
AnsiString TuxDBDataRelation::GetDetailKeyFieldNames() const {
  TuxDBDataController* pattern = PatternDetail();
  return pattern ? pattern->DetailKeyFieldNames() : AnsiString();
}

AnsiString TuxDBDataRelation::GetMasterKeyFieldNames() const {
  TuxDBDataController* pattern = PatternDetail();
  return pattern ? pattern->MasterKeyFieldNames() : AnsiString();
}

// Brings the master's internal key field in line with the names on the pattern. It can be called
// repeatedly: the field is created once, rebound when the names differ, and deleted when they
// become empty.
void TuxDBDataRelation::UpdateMasterKeyField() {
  auto* master = dynamic_cast<TuxDBDataController*>(GetMasterDataController());
  if (!master) return;
  const AnsiString names = GetMasterKeyFieldNames();
  if (names.empty()) {
    TuxDBDataField* field = FMasterKeyField;
    FMasterKeyField = nullptr;
    delete field;
    return;
  }
  if (!FMasterKeyField) FMasterKeyField = static_cast<TuxDBDataField*>(master->CreateInternalField());
  if (FMasterKeyField->FieldName() != names) master->BindFieldNames(FMasterKeyField, names, false);
}

// A key of several names is one field with subfields. They are listed singly and in order, so the
// key value built from them has one element per name, matching the detail's key fields by
// position.
void TuxDBDataRelation::CollectMasterKeyFields(std::vector<TuxCustomDataField*>& List) {
  if (!FMasterKeyField) return;
  if (FMasterKeyField->SubFieldCount() > 0)
    for (int i = 0; i < FMasterKeyField->SubFieldCount(); ++i) List.push_back(FMasterKeyField->SubField(i));
  else
    List.push_back(FMasterKeyField);
}

bool TuxDBDataRelation::HasMasterDetailLink() {
  TuxDBDataController* pattern = PatternDetail();
  return FMasterKeyField && pattern && pattern->HasMasterDetailKeyFields();
}

// The relation must have a master. Values is emptied first, and an empty result means that there
// is no link: IsDetailEOF then reports the end at once, and CheckCurrentQuery does nothing.
void TuxDBDataRelation::GetMasterKeyValues(int RecordIndex, Variant& Values) {
  TuxCustomDataController* master = GetMasterDataController();
  master->CheckRecordRange(RecordIndex);
  Values = Variant();
  if (!HasMasterDetailLink()) return;
  std::vector<TuxCustomDataField*> fields;
  CollectMasterKeyFields(fields);
  Values = master->GetKeyValue(RecordIndex, fields);
}

// ---------------------------------------------------------------------------
// Controller: key names and the link to a master record

TuxCustomDataRelationClass TuxDBDataController::GetRelationClass() { return TuxDBDataRelation::StaticClass(); }

// The field lists are thrown away; the calls are made because GetFieldList raises on an unknown
// name. Closed data sets are skipped, as are loading and an empty master key.
void TuxDBDataController::CheckMasterDetailKeyFieldNames(TuxCustomDataController* Master,
                                                        const AnsiString& DetailNames,
                                                        const AnsiString& MasterNames) {
  if (MasterNames.empty() || IsLoading()) return;
  std::vector<TField*> fields;
  TDataSet* ds = GetDataSet();
  if (ds && ds->Active()) ds->GetFieldList(fields, DetailNames);
  auto* master = dynamic_cast<TuxDBDataController*>(Master);
  TDataSet* mds = master ? master->GetDataSet() : nullptr;
  fields.clear();
  if (mds && mds->Active()) mds->GetFieldList(fields, MasterNames);
}

void TuxDBDataController::SetDetailKeyFieldNames(const AnsiString& Value) {
  if (FDetailKeyFieldNames == Value) return;
  // Checked before the value is stored, so a name that raises leaves the old setting in place.
  if (GetMasterRelation())
    CheckMasterDetailKeyFieldNames(GetMasterRelation()->GetMasterDataController(), Value, FMasterKeyFieldNames);
  FDetailKeyFieldNames = Value;
  // The cached fields were looked up by the old names and have to be resolved again.
  FMasterDetailKeyFieldList.clear();
  FMasterDetailKeyFieldsValid = false;
  // A master record index of -1 marks the pattern. Its change concerns the relation, while a
  // change on a clone is not announced.
  if (GetMasterRelation() && GetMasterRecordIndex() == -1) GetMasterRelation()->NotifyChanged();
}

void TuxDBDataController::SetMasterKeyFieldNames(const AnsiString& Value) {
  if (FMasterKeyFieldNames == Value) return;
  if (GetMasterRelation())
    CheckMasterDetailKeyFieldNames(GetMasterRelation()->GetMasterDataController(), FDetailKeyFieldNames, Value);
  FMasterKeyFieldNames = Value;
  if (GetMasterRelation() && GetMasterRecordIndex() == -1) GetMasterRelation()->NotifyChanged();
}

// The detail names count only together with master names. With detail names "OrderID" and no
// master names the result is empty, and the link is treated as absent.
AnsiString TuxDBDataController::GetMasterDetailKeyFieldNames() const {
  return FMasterKeyFieldNames.empty() ? AnsiString() : FDetailKeyFieldNames;
}

// Resolves the key fields on first use and keeps them. Without a data set or names the list stays
// marked as not valid, so a later call tries again.
const std::vector<TField*>& TuxDBDataController::MasterDetailKeyFields() {
  if (!FMasterDetailKeyFieldsValid) {
    FMasterDetailKeyFieldList.clear();
    TDataSet* ds = GetDataSet();
    const AnsiString names = GetMasterDetailKeyFieldNames();
    if (ds && !names.empty()) {
      ds->GetFieldList(FMasterDetailKeyFieldList, names);
      // The list holds plain pointers to fields it does not own, so the notifier asks to be told
      // when one of them is freed.
      for (TField* f : FMasterDetailKeyFieldList) f->FreeNotification(Notifier());
      FMasterDetailKeyFieldsValid = true;
    }
  }
  return FMasterDetailKeyFieldList;
}

// The relations' key fields are bound before the inherited reload, so they are in place when the
// records are loaded.
void TuxDBDataController::ReloadData(TuxCustomDataRelation* Relation) {
  if (Relations())
    for (int i = 0; i < Relations()->GetCount(); ++i)
      if (auto* r = dynamic_cast<TuxDBDataRelation*>(Relations()->RelationItems(i))) r->UpdateMasterKeyField();
  TuxCustomDataController::ReloadData(Relation);
}

void TuxDBDataController::SetMasterRelation(TuxCustomDataRelation* Relation, int MasterRecordIndex) {
  // A pattern taking its relation: its key fields are named now when missing.
  if (Relation && MasterRecordIndex == -1 && Relation != GetMasterRelation())
    CheckMasterDetailKeyFieldNames(Relation->GetMasterDataController(), FDetailKeyFieldNames, FMasterKeyFieldNames);
  TuxInfoUpdateLock lock(this);
  // Emptied first, so that a pattern, or a detail losing its relation, does not keep the key of an
  // earlier master record.
  FMasterDetailKeyValues = Variant();
  if (Relation && MasterRecordIndex != -1)
    if (auto* r = dynamic_cast<TuxDBDataRelation*>(Relation)) r->GetMasterKeyValues(MasterRecordIndex, FMasterDetailKeyValues);
  TuxCustomDataController::SetMasterRelation(Relation, MasterRecordIndex);
  // A detail that is itself a master (a third level) binds the key fields
  // its own details are found by, now that its pattern is known.
  if (Relation && MasterRecordIndex != -1 && Relations())
    for (int i = 0; i < Relations()->GetCount(); ++i)
      if (auto* r = dynamic_cast<TuxDBDataRelation*>(Relations()->RelationItems(i))) r->UpdateMasterKeyField();
  AddChanges(dccData);
}

// Checks each pattern's key names against this controller as master before the inherited query is
// asked, so a wrong name raises before the record expands.
bool TuxDBDataController::DoDetailExpandingQuery(int RecordIndex, bool Expanded) {
  if (Expanded && Relations())
    for (int i = 0; i < Relations()->GetCount(); ++i)
      if (auto* pattern = dynamic_cast<TuxDBDataController*>(Relations()->RelationItems(i)->DetailDataController()))
        pattern->CheckMasterDetailKeyFieldNames(this, pattern->DetailKeyFieldNames(), pattern->MasterKeyFieldNames());
  return TuxCustomDataController::DoDetailExpandingQuery(RecordIndex, Expanded);
}

// ---------------------------------------------------------------------------
// Controller: the shared data set

TuxDBProviderDetailFilterAdapter* TuxDBDataController::GetDetailFilterAdapter() {
  TDataSet* ds = GetDataSet();
  int index = -1;
  TuxDBAdapterList* list = uxDetailFilterAdapters();
  if (!ds || !list || !list->Find(ds->ClassType(), index)) uxDataControllerError(uxSDetailFilterControllerNotFound);
  auto* adapter = dynamic_cast<TuxDBProviderDetailFilterAdapter*>(list->Items(index));
  if (!adapter) uxDataControllerError(uxSDetailFilterControllerNotFound);
  return adapter;
}

bool TuxDBDataController::DoDetailIsCurrentQuery() {
  // The answer is preset, so a handler that leaves it alone means "not current" and the query will
  // be reopened. With a handler assigned no adapter is looked up, and none needs to be registered
  // for the data set's class.
  bool current = false;
  const AnsiString names = GetMasterDetailKeyFieldNames();
  if (FDataModeController->OnDetailIsCurrentQuery)
    FDataModeController->OnDetailIsCurrentQuery(this, GetDataSet(), names, FMasterDetailKeyValues, current);
  else
    current = GetDetailFilterAdapter()->IsCurrentQuery(GetDataSet(), names, FMasterDetailKeyValues);
  return current;
}

void TuxDBDataController::DoDetailFirstCall(bool& Reopened) {
  Reopened = false;
  const AnsiString names = GetMasterDetailKeyFieldNames();
  if (FDataModeController->OnDetailFirst)
    FDataModeController->OnDetailFirst(this, GetDataSet(), names, FMasterDetailKeyValues, Reopened);
  else
    GetDetailFilterAdapter()->DetailFirst(GetDataSet(), names, FMasterDetailKeyValues,
                                          FDataModeController->DetailInSQLMode(), Reopened);
}

void TuxDBDataController::DetailFirst() {
  bool reopened = false;
  DoDetailFirstCall(reopened);
  TuxDBDataProvider* p = DBProvider();
  // After a reopen the rows are new, so the position is saved afresh from them.
  if (reopened) p->SavePos();
  SetDataSetCurrent(true);
  // A reopen with default fields made new fields: the controllers that share
  // the data set along this relation rebind theirs. The loading controller
  // rebinds its own after First, unless it is checking its query.
  if (p->FieldsRecreated()) RebindDetailFields(FCheckingCurrentQuery ? nullptr : this);
}

// Updates the pattern first and then the clones of this relation, which are reached from the top
// master because they lie under different master records. Except is left out; null leaves out
// none.
void TuxDBDataController::RebindDetailFields(TuxCustomDataController* Except) {
  TuxCustomDataRelation* relation = GetMasterRelation();
  if (!relation) return;
  TuxCustomDataController* pattern = relation->DetailDataController();
  if (pattern && pattern != Except) pattern->UpdateFields();
  struct Rebinder {
    TuxCustomDataController* Except;
    void Visit(TuxCustomDataController* C) {
      if (C != Except) C->UpdateFields();
    }
  } rebinder{Except};
  GetTopMasterDataController()->ForEachDetailController(
      relation, TEvent<void(TuxCustomDataController*)>(&rebinder, &Rebinder::Visit));
}

// The detail ends at the first row whose key differs from the master's, so its rows must stand
// together. With the master value 10 and rows keyed 10, 10, 20, 10 the third row answers true, and
// a walk that stops there misses the last 10.
bool TuxDBDataController::IsDetailEOF() {
  TDataSet* ds = GetDataSet();
  if (FMasterDetailKeyValues.IsEmpty() || !ds || ds->Eof()) return true;
  const TDataSetState s = ds->State();
  // During an edit, an insert or a key search the field values come from the buffer and may not
  // hold the key yet, so they are not compared.
  if (s == dsEdit || s == dsInsert || s == dsSetKey) return false;
  const std::vector<TField*>& fields = MasterDetailKeyFields();
  if (fields.empty()) return true;
  const int count = static_cast<int>(fields.size());
  if (count > 1 && !FMasterDetailKeyValues.IsArray()) return true;
  for (int i = 0; i < count; ++i)
    if (!uxVarEquals(fields[static_cast<std::size_t>(i)]->AsVariant(), KeyElement(FMasterDetailKeyValues, count, i)))
      return true;
  return false;
}

bool TuxDBDataController::IsDataSetCurrent() {
  TuxDBDataProvider* p = DBProvider();
  // With one query per master, or without sync mode, the ownership flag is the whole answer. The
  // tests below are for clones that share one set of rows in sync mode.
  if (!IsDetailMode() || FDataModeController->DetailInSQLMode() || !p->IsSyncMode()) return p->DataSetCurrent();
  if (p->InCanInitEditing()) return true;
  // A sibling that is just starting an edit has the data set, whatever this detail's focus says.
  if (p->FirstBusySibling([p](TuxDBDataProvider* s) { return s != p && s->InCanInitEditing(); })) return false;
  const bool noFocus = (GetFocusedRowIndex() == -1 && !p->DataSetCurrent()) || p->IsOtherInsert();
  const bool newItem = NewItemRowEnabled() && GetNewItemRowFocused() && p->IsInserting();
  // A detail without focus still counts as current while it inserts or appends, or while its
  // focused new item row is being filled.
  if (!p->InInsertOrAppend() && noFocus && !newItem) return false;
  return true;
}

void TuxDBDataProvider::SetDataSetCurrent(bool Value) { DBController()->SetDataSetCurrent(Value); }

// Taking ownership first strips the siblings of it, so at most one clone has it. The loop also
// runs when this provider is the owner already, which clears any focus a sibling has gained
// meanwhile; the change event below fires on a real change.
void TuxDBDataController::SetDataSetCurrent(bool Value) {
  TuxDBDataProvider* p = DBProvider();
  if (Value) {
    for (TuxDBDataProvider* s : p->SiblingProviders()) {
      TuxDBDataController* c = s->DBController();
      // FResettingCurrent stops a second reset of the same clone when its own focus change leads
      // back here.
      if (s == p || !c->IsDetailMode() || c->IsPattern() || c->FResettingCurrent) continue;
      c->FResettingCurrent = true;
      TuxFinally clear([c] { c->FResettingCurrent = false; });
      if (s->FDataSetCurrent) {
        // The flag is cleared before the notification, so a handler that asks already sees the
        // ownership gone.
        s->FDataSetCurrent = false;
        c->DoDataSetCurrentChanged(false);
      }
      TuxUpdateLock lock(c);
      // Its focused record goes, in the provider too: the data set's later
      // moves are another detail's and must not bring its focus back.
      s->SetCurrentRecordIndex(-1);
      c->DataControllerInfo()->ChangeFocusedRow(-1, true);
    }
  }
  if (p->FDataSetCurrent == Value) return;
  p->FDataSetCurrent = Value;
  DoDataSetCurrentChanged(Value);
}

// Makes the shared query this detail's again in SQL mode. Nothing happens when the parameters hold
// its key and it owns the data set; one of the two alone is not enough.
void TuxDBDataController::CheckCurrentQuery() {
  if (!FDataModeController->DetailInSQLMode() || FMasterDetailKeyValues.IsEmpty()) return;
  if (DoDetailIsCurrentQuery() && DBProvider()->DataSetCurrent()) return;
  TuxDBDataProvider* p = DBProvider();
  p->Freeze();
  TuxFinally unfreeze([this, p] {
    // Reset before Unfreeze, so whatever runs on unfreezing no longer takes the check to be in
    // progress.
    FCheckingCurrentQuery = false;
    p->Unfreeze();
  });
  // While this is set, DetailFirst rebinds this controller's fields as well if the reopen has
  // recreated them.
  FCheckingCurrentQuery = true;
  p->First();
  // Saved after First, so the position restored next lies in this detail's query and not in the
  // one that was open before.
  p->SavePos();
  p->RestorePos();
  p->SetCurrentRecordIndex(0);
}

// True when a change of the shared data set concerns another master's rows, so this clone should
// keep what it has. It applies in SQL mode with sync on, to clones that have a key and do not own
// the data set.
bool TuxDBDataController::IgnoresDataSetChange() {
  if (!IsDetailMode() || IsPattern() || !FDataModeController->DetailInSQLMode() ||
      !FDataModeController->DetailSyncEnabled || FMasterDetailKeyValues.IsEmpty() || DBProvider()->DataSetCurrent())
    return false;
  TDataSet* ds = GetDataSet();
  // A closed or empty data set has no row to tell whose query it is, so the change is taken as
  // another's.
  if (!ds || !ds->Active() || ds->IsEmpty()) return true;
  const std::vector<TField*>& fields = MasterDetailKeyFields();
  const int count = static_cast<int>(fields.size());
  // Comparing the current row is enough, because in this mode the query holds the rows of one
  // master. Without key fields nothing is compared and the result is false.
  for (int i = 0; i < count; ++i)
    if (!uxVarEquals(fields[static_cast<std::size_t>(i)]->AsVariant(), KeyElement(FMasterDetailKeyValues, count, i)))
      return true;
  return false;
}

// Writes the master's key into the current record so that it belongs to this master. The data set
// must be in a state that allows field changes. The fields are then noted as assigned in the
// provider.
void TuxDBDataController::AssignMasterDetailKeys() {
  const std::vector<TField*>& fields = MasterDetailKeyFields();
  const int count = static_cast<int>(fields.size());
  if (count == 0 || FMasterDetailKeyValues.IsEmpty() || (count > 1 && !FMasterDetailKeyValues.IsArray())) return;
  for (int i = 0; i < count; ++i)
    fields[static_cast<std::size_t>(i)]->SetAsVariant(KeyElement(FMasterDetailKeyValues, count, i));
  DBProvider()->AssignedFields().AddList(fields);
}

// ---------------------------------------------------------------------------
// Children of a master record

bool TuxDBDataProvider::GetDetailHasChildren(int RecordIndex, int RelationIndex) {
  return DBController()->GetDetailHasChildrenOf(RecordIndex, RelationIndex);
}

bool TuxDBDataController::GetDetailHasChildrenOf(int RecordIndex, int RelationIndex) {
  TuxCustomDataRelation* relation = Relations() ? Relations()->RelationItems(RelationIndex) : nullptr;
  auto* pattern = relation ? dynamic_cast<TuxDBDataController*>(relation->DetailDataController()) : nullptr;
  if (!pattern) return false;
  // Preset to true, so a handler that does not answer leaves the record expandable.
  bool has = true;
  Variant values;
  if (auto* r = dynamic_cast<TuxDBDataRelation*>(relation)) r->GetMasterKeyValues(RecordIndex, values);
  const AnsiString names = pattern->GetMasterDetailKeyFieldNames();
  if (OnDetailHasChildren) {
    OnDetailHasChildren(this, RecordIndex, RelationIndex, names, values, has);
    return has;
  }
  // In these modes the answer is yes without a look at the data, and the detail may turn out empty
  // when it is expanded.
  if (pattern->DataModeController()->GridMode() || pattern->DataModeController()->DetailInSQLMode()) return has;
  TDataSet* ds = pattern->GetDataSet();
  if (!ds || !ds->Active()) return false;
  if (names.empty() || values.IsEmpty()) return false;
  TuxDBDataProvider* p = pattern->DBProvider();
  // The search moves the shared cursor, so it runs frozen and with the position saved. The guards
  // unwind in reverse order: the position is restored first, and only then is the provider
  // unfrozen.
  p->Freeze();
  TuxFinally unfreeze([p] { p->Unfreeze(); });
  p->SavePos();
  TuxFinally restore([p] { p->RestorePos(); });
  has = ds->Locate(names, values, TLocateOptions{});
  pattern->AfterLocate();
  return has;
}

// ---------------------------------------------------------------------------
// Grid mode: details under buffer positions

bool TuxDBDataController::HasDetailsBesides(int RecordIndex) {
  if (!Relations()) return false;
  for (int r = 0; r < GetRecordCount(); ++r) {
    if (r == RecordIndex) continue;
    TuxDetailObject* detail = Relations()->FindDetailObject(r);
    if (!detail) continue;
    if (detail->Expanded) return true;
    for (int i = 0; i < detail->InfoCount(); ++i)
      if (detail->LinkObject(i)) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// The master follows a detail data set moved from elsewhere

void TuxDBDataController::DetailDataSetScrolled() {
  // The pattern listens for all clones. FUpdatingDataSetPos keeps the moves made below from
  // starting the same work again.
  if (!IsPattern() || !IsDetailMode() || FUpdatingDataSetPos || FInCheckBrowseMode || IsLoading()) return;
  TuxDBDataProvider* p = DBProvider();
  if (p->ActiveChanging() || !p->IsSyncMode()) return;
  // A clone positioning the shared data set for its own records moves it on purpose.
  for (TuxDBDataProvider* s : p->SiblingProviders())
    if (s != p && (s->LocateCount() > 0 || s->DBController()->LocateCount() > 0)) return;
  FUpdatingDataSetPos = true;
  TuxFinally clear([this] { FUpdatingDataSetPos = false; });
  MasterFollowsDetail();
}

// Moves the masters to the record that the detail's current row belongs to, and returns the
// controller showing that row, or null when the chain cannot follow. It works upwards by
// recursion: for customers, orders and items, the item's order is located first, then that order's
// customer, and on the way back each level expands its record and hands its clone to the level
// below.
TuxCustomDataController* TuxDBDataController::MasterFollowsDetail() {
  auto* relation = dynamic_cast<TuxDBDataRelation*>(GetMasterRelation());
  auto* master = relation ? dynamic_cast<TuxDBDataController*>(relation->GetMasterDataController()) : nullptr;
  // The recursion ends at a controller without a master or without key fields, which shows its
  // records itself.
  if (!master || !HasMasterDetailKeyFields()) return this;
  if (!DBProvider()->IsSyncMode()) return nullptr;
  // The whole chain is tested before anything moves, so it does not stop half way. A master being
  // edited blocks it, since moving its data set would end the edit.
  for (TuxCustomDataController* up = master; up; up = up->GetMasterDataController()) {
    auto* db = dynamic_cast<TuxDBDataController*>(up);
    if (!db || !db->DBProvider()->IsSyncMode() || !db->LocatesByKey() || db->DBProvider()->IsEditing()) return nullptr;
  }
  if (master->DetailUnderCreation() || master->InDetailCreation() || master->IsReleasingRecords()) return nullptr;
  TDataSet* ds = GetDataSet();
  TDataSet* mds = master->GetDataSet();
  if (!ds || !mds || !ds->Active() || !mds->Active() || ds->IsEmpty()) return nullptr;
  // The old value is put back instead of false, because an outer call may have set the flag
  // already.
  const bool wasUpdating = master->FUpdatingDataSetPos;
  master->FUpdatingDataSetPos = true;
  TuxFinally clear([master, wasUpdating] { master->FUpdatingDataSetPos = wasUpdating; });
  const AnsiString& masterNames = MasterKeyFieldNames();
  // Taken before any master moves, since that may make the shared detail data set move as well.
  const Variant values = ds->FieldValues(DetailKeyFieldNames());
  if (uxVarEquals(values, mds->FieldValues(masterNames))) {
    // The master is showing the details of its newly focused record itself.
    if (master->FSyncingDetails) return nullptr;
  } else {
    TuxDBDataProvider* mp = master->DBProvider();
    {
      mp->BeginLocate();
      TuxFinally end([mp] { mp->EndLocate(); });
      mds->Locate(masterNames, values, TLocateOptions{});
    }
    // The master's focus follows its data set now that it is no longer locating.
    mp->DataScrolled(0);
  }
  // Locate may have found nothing, or the scrolling may have moved the master on. For a detail key
  // of 7 with the master left on 5, the work stops here and no wrong record is expanded.
  if (!uxVarEquals(values, mds->FieldValues(masterNames))) return nullptr;
  TuxCustomDataController* owner = master->MasterFollowsDetail();
  if (!owner) return nullptr;
  const int record = owner->GetFocusedRecordIndex();
  if (record < 0) return nullptr;
  const int relationIndex = relation->GetIndex();
  owner->ChangeDetailExpanding(record, true);
  const int active = owner->GetDetailActiveRelationIndex(record);
  // Another relation may show the same data set under the same key. Its view is then left active,
  // so the user is not switched away from it.
  bool showsKey = false;
  if (active >= 0 && active != relationIndex && owner->IsDetailDataControllerExist(record, active))
    if (auto* shown = dynamic_cast<TuxDBDataController*>(owner->GetDetailController(record, active)))
      showsKey = shown->GetDataSet() == ds && uxVarEquals(shown->MasterDetailKeyValues(), values);
  if (!showsKey) owner->ChangeDetailActiveRelationIndex(record, relationIndex);
  TuxCustomDataController* detail = owner->GetDetailController(record, relationIndex);
  AfterLocate();
  return detail;
}
