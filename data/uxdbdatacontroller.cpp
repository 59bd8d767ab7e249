// The dataset data controller: items bound to TFields by name, records
// identified by key fields and by their bookmarks, the data set's current
// record and the controller's focused record kept in step, and the filter
// criteria that can hand their text to the data set.
#include <algorithm>
#include <cstring>
#include <functional>

#include "data/uxdataconsts.h"
#include "data/uxdatasort.h"
#include "data/uxdatastorage.h"
#include "data/uxdbdata.h"
#include "data/uxvariants.h"
#include "framework/uxclasses.h"
#include "platform/controls/actnlist.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/strings.h"

namespace {

// Reads the values of a key into the locate record. Key fields that no item
// shows are internal fields of their own: the plain unbound reader leaves
// internal fields out and the key would then match nothing.
class TuxKeyValueReader : public TuxValueDefUnboundReader {
 public:
  bool Skips(TuxValueDef* Def) override {
    // The locate record's definitions are twins of the normal ones.
    auto* twin = dynamic_cast<TuxInternalValueDef*>(Def);
    TuxValueDef* normal = twin ? twin->SourceDef() : Def;
    return std::find(KeyDefs.begin(), KeyDefs.end(), normal) == KeyDefs.end() && TuxValueDefUnboundReader::Skips(Def);
  }
  std::vector<TuxValueDef*> KeyDefs;
};

// Asked for every record a filter or a grid-mode read takes: the class chain
// is walked instead of a dynamic_cast, which compares type names.
TuxDBDataField* AsDBField(TuxCustomDataField* Field) {
  return Field && Field->InheritsFrom(TuxDBDataField::StaticClass()) ? static_cast<TuxDBDataField*>(Field) : nullptr;
}

}  // namespace

TuxValueTypeClass uxValueTypeClassOfField(TField* Field) {
  if (!Field) return TuxStringValueType::Instance();
  switch (Field->DataType()) {
    case ftString: return TuxStringValueType::Instance();
    case ftSmallint: return TuxSmallintValueType::Instance();
    case ftInteger:
    case ftAutoInc: return TuxIntegerValueType::Instance();
    case ftWord: return TuxWordValueType::Instance();
    case ftBoolean: return TuxBooleanValueType::Instance();
    case ftFloat:
    case ftCurrency: return TuxFloatValueType::Instance();
    case ftBCD: return TuxCurrencyValueType::Instance();
    case ftDate:
    case ftTime:
    case ftDateTime: return TuxDateTimeValueType::Instance();
    case ftWideString: return TuxWideStringValueType::Instance();
    case ftLargeint: return TuxLargeIntValueType::Instance();
    case ftFMTBcd: return TuxFMTBcdValueType::Instance();
    default: return TuxVariantValueType::Instance();
  }
}

// ---------------------------------------------------------------------------
// Filter criteria

TuxFilterOperatorClass TuxDBDataFilterCriteriaItem::GetOperatorClass() {
  TuxFilterOperatorClass cls = TuxDataFilterCriteriaItem::GetOperatorClass();
  auto* criteria = dynamic_cast<TuxDBDataFilterCriteria*>(DataCriteria());
  if (criteria && criteria->DBDataController())
    uxPrepareFilterOperatorClass(this, criteria->DBDataController()->GetDataSet(), cls);
  return cls;
}

void TuxDBDataFilterCriteriaItem::GetFieldName(AnsiString& S) {
  S.clear();
  auto* field = AsDBField(Field());
  auto* criteria = dynamic_cast<TuxDBDataFilterCriteria*>(DataCriteria());
  if (!field || !criteria) return;
  TField* f = field->Field();
  if (f && f->Lookup() && field->SubFieldCount() > 0) {
    for (int i = 0; i < field->SubFieldCount(); ++i) {
      if (i > 0) S += ";";
      S += uxGetFilterFieldName(field->SubField(i)->Field(), criteria->IgnoreOrigin());
    }
  } else if (f) {
    S = uxGetFilterFieldName(f, criteria->IgnoreOrigin());
  } else {
    S = field->FieldName();
    if (!S.empty()) uxQuoteFieldName(S);
  }
}

TuxDBDataFilterCriteria::TuxDBDataFilterCriteria(TuxCustomDataController* ADataController)
    : TuxDBFilterCriteriaImpl(ADataController) {}

TuxDBDataController* TuxDBDataFilterCriteria::DBDataController() const {
  return dynamic_cast<TuxDBDataController*>(DataController());
}

bool TuxDBDataFilterCriteria::IsFiltering() {
  return TuxDataFilterCriteria::IsFiltering() && !LeavesFilteringToDataSet(DataController()->IsSmartRefresh());
}

void TuxDBDataFilterCriteria::DoChanged() {
  TuxDBDataController* c = DBDataController();
  if (!c || c->IsDestroying()) {
    TuxDataFilterCriteria::DoChanged();
    return;
  }
  if (c->FilterList() && c->FilterList()->Contains(this)) return;
  TDataSet* ds = c->GetDataSet();
  if (ds && (ds->State() == dsEdit || ds->State() == dsInsert || ds->State() == dsSetKey)) {
    try {
      c->CheckBrowseMode();
    } catch (...) {
      SetActive(false);
      throw;
    }
  }
  DataSetChanged(ds, Active(), c->IsLoading(), c->IsSmartRefresh());
  TuxDataFilterCriteria::DoChanged();
  if (c->DBProvider()->IsSyncMode() && c->GetFocusedRowIndex() == -1 && c->GetRowCount() > 0)
    c->ChangeFocusedRowIndex(0);
}

// ---------------------------------------------------------------------------
// Data fields

TuxDBDataField::~TuxDBDataField() {
  // A field that shares this one's data takes it over, with the bound
  // field, while this one is still whole: the base's destruction would hand
  // on the value definition alone, after the field is gone.
  if (TuxCustomDataFieldList* list = FieldList()) list->ReleaseSharing(this);
  ClearSubFields();
  if (FParentField) {
    auto& subs = FParentField->FSubFields;
    subs.erase(std::remove(subs.begin(), subs.end(), this), subs.end());
    FParentField = nullptr;
  }
  SetField(nullptr);
}

const TuxDBDataField* TuxDBDataField::Target() const {
  const TuxCustomDataField* f = this;
  while (f->SharedWith()) f = f->SharedWith();
  return static_cast<const TuxDBDataField*>(f);
}

TField* TuxDBDataField::Field() const { return Target()->FField; }

void TuxDBDataField::TakeOver(TuxCustomDataField* Source) {
  TuxCustomDataField::TakeOver(Source);
  if (auto* source = dynamic_cast<TuxDBDataField*>(Source)) {
    SetField(source->FField);
    FIsCurrency = source->FIsCurrency;
    FCurrencyText = source->FCurrencyText;
  }
}

TuxDBDataController* TuxDBDataField::DBController() const {
  return dynamic_cast<TuxDBDataController*>(Controller());
}

void TuxDBDataField::SetField(TField* Value) {
  if (Value && Value->ComponentState().Contains(csDestroying)) Value = nullptr;
  if (Value == FField) return;
  TuxDataControllerNotifier* notifier = ControllerNotifier();
  // The old field keeps its free notification: the controller's notifier is
  // registered once per TField, and other data fields or the master-detail
  // key list may still hang on the same field.
  FField = Value;
  if (FField && notifier) FField->FreeNotification(notifier);
  ClearSubFields();
}

void TuxDBDataField::ComponentRemoved(TComponent* Component) {
  if (!FField || Component != FField) return;
  FField = nullptr;
  ClearSubFields();
  if (TuxDBDataController* c = DBController()) {
    TuxDBDataProvider* p = c->DBProvider();
    TDataSet* ds = p ? p->DataSet() : nullptr;
    if (p && p->InFirst() && p->DataLink()->Active() && ds && !ds->Active()) p->SetFieldsRecreated(true);
  }
}

int TuxDBDataField::SubFieldCount() const { return static_cast<int>(Target()->FSubFields.size()); }

TuxDBDataField* TuxDBDataField::SubField(int Index) const {
  return Target()->FSubFields[static_cast<std::size_t>(Index)];
}

void TuxDBDataField::AddSubField(TuxDBDataField* Field) {
  if (Field->FParentField) uxDataControllerError(uxSParentFieldAssigned);
  Field->FParentField = this;
  FSubFields.push_back(Field);
}

void TuxDBDataField::ClearSubFields() {
  while (!FSubFields.empty()) delete FSubFields.back();
}

bool TuxDBDataField::IsLookup() const {
  TField* f = Field();
  return f && f->Lookup();
}

TuxValueTypeClass TuxDBDataField::FilterValueType(int Element) const {
  if (!IsLookup()) return TuxCustomDataField::FilterValueType(Element);
  const int n = SubFieldCount();
  if (n == 1) return SubField(0)->ValueType();
  return Element >= 0 && Element < n ? SubField(Element)->ValueType() : nullptr;
}

bool TuxDBDataField::IsUnboundField() {
  return !IsInternal() && FFieldName.empty() && !FField && ValueDefinition() != nullptr;
}

bool TuxDBDataField::CanEditValue(int Kind) {
  if (IsUnboundField()) return TuxCustomDataField::CanEditValue(Kind);
  TField* f = Field();
  if (!f || !TuxCustomDataField::CanEditValue(Kind)) return false;
  if (f->Lookup()) {
    if (Kind != evsKey || SubFieldCount() == 0) return false;
    for (int i = 0; i < SubFieldCount(); ++i) {
      TField* sub = SubField(i)->Field();
      if (!sub || !uxCanModifyField(sub, true)) return false;
    }
    return true;
  }
  return uxCanModifyField(f, Kind == evsValue);
}

// ---------------------------------------------------------------------------
// Summary items

TuxDBDataSummaryItem::~TuxDBDataSummaryItem() {
  TuxDBDataField* field = FDataField;
  FDataField = nullptr;
  delete field;
}

TuxDBDataController* TuxDBDataSummaryItem::GetDBDataController() const {
  return dynamic_cast<TuxDBDataController*>(GetDataController());
}

void TuxDBDataSummaryItem::SetFieldName(const AnsiString& Value) {
  if (FFieldName == Value) return;
  FFieldName = Value;
  TuxDBDataController* c = GetDBDataController();
  if (!c) return;
  if (Value.empty()) {
    TuxDBDataField* field = FDataField;
    FDataField = nullptr;
    delete field;
    c->Change(dccData);
    return;
  }
  if (!FDataField) FDataField = static_cast<TuxDBDataField*>(c->CreateInternalField());
  c->BindFieldNames(FDataField, Value, false);
}

TuxCustomDataField* TuxDBDataSummaryItem::GetField() {
  return FDataField ? FDataField : TuxDataSummaryItem::GetField();
}

bool TuxDBDataSummaryItem::IsCurrency(Word VarType) {
  auto* field = AsDBField(GetField());
  if (field && field->Field()) return field->IsCurrency();
  return TuxDataSummaryItem::IsCurrency(VarType);
}

void TuxDBDataSummaryItem::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TuxDBDataSummaryItem*>(Source);
  if (!source) {
    TuxDataSummaryItem::Assign(Source);
    return;
  }
  TuxDataSummaryItem::Assign(Source);
  SetFieldName(source->FFieldName);
}

// ---------------------------------------------------------------------------
// The controller: life

TuxDBDataController::TuxDBDataController(TComponent* AOwner)
    : TuxCustomDataController(AOwner), FDataModeController(std::make_unique<TuxDBDataModeController>(this)) {}

void TuxDBDataController::AfterConstruction() {
  TuxCustomDataController::AfterConstruction();
  FBookmarkField = static_cast<TuxDBDataField*>(CreateInternalField());
  // A record's bookmark is its row's identity, below 2^31 as a rule: four
  // bytes of the record hold it.
  FBookmarkField->SetValueType(TuxCompactLargeIntValueType::Instance());
}

TuxDBDataController::~TuxDBDataController() {
  // The data set tells this controller nothing more while it goes.
  if (Provider()) {
    DBProvider()->FDestroying = true;
    DBProvider()->DataLink()->SetDataSource(nullptr);
  }
  FMasterDetailKeyFieldList.clear();
  FReopenState.reset();
}

void TuxDBDataController::Assign(TPersistent* Source) {
  TuxCustomDataController::Assign(Source);
  auto* source = dynamic_cast<TuxDBDataController*>(Source);
  if (!source) return;
  FDataModeController->Assign(source->FDataModeController.get());
  SetDataSource(source->GetDataSource());
  SetKeyFieldNames(source->FKeyFieldNames);
  SetDetailKeyFieldNames(source->FDetailKeyFieldNames);
  SetMasterKeyFieldNames(source->FMasterKeyFieldNames);
  OnDetailHasChildren = source->OnDetailHasChildren;
}

// ---------------------------------------------------------------------------
// The data set

TDataSet* TuxDBDataController::GetDataSet() const { return Provider() ? DBProvider()->DataSet() : nullptr; }

int TuxDBDataController::GetDataSetRecordCount() const {
  TDataSet* ds = GetDataSet();
  return ds && ds->Active() ? ds->RecordCount() : 0;
}

int TuxDBDataController::GetDataSetRecNo() const {
  TDataSet* ds = GetDataSet();
  return ds && ds->Active() ? ds->RecNo() : -1;
}

void TuxDBDataController::SetDataSetRecNo(int Value) {
  if (TDataSet* ds = GetDataSet()) ds->SetRecNo(Value);
}

bool TuxDBDataController::IsDataSetSequenced() const {
  TDataSet* ds = GetDataSet();
  return ds && ds->IsSequenced();
}

TDataSource* TuxDBDataController::GetDataSource() const { return DBProvider()->DataSource(); }

void TuxDBDataController::SetDataSource(TDataSource* Value) {
  if (GetDataSource() == Value) return;
  FReopenState.reset();
  DBProvider()->SetDataSource(Value);
  DoDataSourceChanged();
}

void TuxDBDataController::RefreshSourceData() {
  // The details follow through the data link (DataSetRefreshed).
  if (TDataSet* ds = GetDataSet()) ds->Refresh();
}

void TuxDBDataController::DataSetRefreshed() {
  // A detail made for one master record is made anew by its master's refresh.
  if (GetDetailMode() == 2) return;
  // The details read the file again too, and the details already made are
  // made anew from what it holds now: rows another program wrote under a
  // master show when it is expanded, not the rows read before. So however
  // the refresh was asked: by the navigator or by the data set's Refresh.
  // What is expanded inside the expanded details, at every level, is kept
  // by key and given to the details made anew.
  TuxDetailKeys expanded;
  if (IsProviderDataSource()) expanded.SaveFrom(this);
  TuxCustomDataRelationList* relations = Relations();
  for (int i = 0; relations && i < relations->GetCount(); ++i) {
    TuxCustomDataRelation* relation = relations->RelationItems(i);
    auto* pattern = dynamic_cast<TuxDBDataController*>(relation->DetailDataController());
    if (!pattern || pattern == this) continue;
    {
      // The details' data set read again is no move of the user's: the
      // master does not follow it (to a book the user had collapsed).
      const bool wasUpdating = pattern->FUpdatingDataSetPos;
      pattern->FUpdatingDataSetPos = true;
      TuxFinally clear([pattern, wasUpdating] { pattern->FUpdatingDataSetPos = wasUpdating; });
      pattern->RefreshSourceData();
    }
    ReloadDetails(relation->Item());
  }
  if (expanded.Count() > 0) expanded.RestoreInto(this);
}

bool TuxDBDataController::ExecuteAction(TObject* Action) {
  if (TuxCustomDataController::ExecuteAction(Action)) return true;
  auto* action = dynamic_cast<TBasicAction*>(Action);
  return action && DBProvider()->DataLink()->ExecuteAction(action);
}

bool TuxDBDataController::UpdateAction(TObject* Action) {
  if (TuxCustomDataController::UpdateAction(Action)) return true;
  auto* action = dynamic_cast<TBasicAction*>(Action);
  return action && DBProvider()->DataLink()->UpdateAction(action);
}

void TuxDBDataController::Loaded() {
  if (!FLoaded && DBProvider()->IsDataSetFieldsReady()) UpdateStructure(1);
  TuxCustomDataController::Loaded();
  FLoaded = true;
}

void TuxDBDataController::LoadStorage() {
  // Before anything is loaded, so that every way of loading stores the
  // values in the types the read columns need.
  ReadBoundColumns();
  DBProvider()->SetCurrentRecordIndex(-1);
  BeginFullUpdate();
  {
    TuxFinally end([this] {
      EndFullUpdate();
      DBProvider()->SetPostLocate(false);
    });
    TuxCustomDataController::LoadStorage();
  }
  // When the records hold every row's values, the data set need not keep its
  // own copy of them (it reads a row back when it is asked for it again).
  // Records that hold only some columns, as those of a view whose columns
  // are still being made, leave the data set its rows: the next load reads
  // them from memory, not from the file.
  TDataSet* ds = GetDataSet();
  if (ds && ds->Active() && !IsGridMode() && !IsPattern() && !IsDetailMode() && !IsProviderMode() &&
      GetRecordCount() == ds->RecordCount() && HoldsEveryColumn(ds))
    ds->ReleaseRows();
  RestoreStateAfterReopen();
}

void TuxDBDataController::SaveStateForReopen() {
  if (IsDestroying() || GetRecordCount() == 0) return;
  FReopenState = std::make_unique<TuxSaveObject>();
  FReopenState->SaveState(this);
  // The selection empties with the records, so its keys are kept apart and
  // selected anew once the records are back.
  FReopenSelectedKeys.clear();
  if (!IsProviderDataSource()) return;
  std::vector<TuxCustomDataField*> keys;
  GetKeyFields(keys);
  TuxDataSelection* selection = DataControllerInfo()->Selection();
  for (int i = 0; i < selection->GetEntryCount(); ++i) {
    const TuxDataSelectionEntry& e = selection->GetEntry(i);
    if (e.Level >= 0 && e.RecordIndex >= 0 && e.RecordIndex < GetRecordCount())
      FReopenSelectedKeys.push_back(GetKeyValue(e.RecordIndex, keys));
  }
}

void TuxDBDataController::RestoreStateAfterReopen() {
  if (!FReopenState || !DBProvider()->IsActiveDataSet() || IsPattern()) return;
  std::unique_ptr<TuxSaveObject> state = std::move(FReopenState);
  std::vector<Variant> selected;
  selected.swap(FReopenSelectedKeys);
  TuxUpdateLock lock(this);
  state->RestoreState(this);
  if (selected.empty() || !IsProviderDataSource()) return;
  // Entries name their records; the rows are found when the rows are rebuilt.
  std::vector<TuxCustomDataField*> keys;
  GetKeyFields(keys);
  TuxDataSelection* selection = DataControllerInfo()->Selection();
  const int level = DataControllerInfo()->GroupingFieldCount();
  for (int r = 0; r < GetRecordCount() && !selected.empty(); ++r) {
    const Variant key = GetKeyValue(r, keys);
    auto it = std::find_if(selected.begin(), selected.end(), [&](const Variant& v) { return uxVarEquals(v, key); });
    if (it == selected.end()) continue;
    selected.erase(it);
    if (selection->FindRecordIndex(r) == -1) selection->InternalAdd(selection->GetEntryCount(), 0, r, level);
  }
  DataControllerInfo()->ExpandingChanged();
}

void TuxDBDataController::RestructData() {
  if (!IsGridMode() && DBProvider()->DataLink()->BufferCount() != 1) DBProvider()->DataLink()->SetBufferCount(1);
  TuxCustomDataController::RestructData();
}

bool TuxDBDataController::IsExternalLocked() const {
  return TuxCustomDataController::IsExternalLocked() || (IsGridMode() && DBProvider()->IsInserting());
}

bool TuxDBDataController::IsSmartRefresh() {
  return FDataModeController && FDataModeController->SmartRefresh() && !IsGridMode();
}

void TuxDBDataController::UpdateGridModeBufferCount() {
  if (!IsGridMode()) return;
  FChangingBufferSize = true;
  TuxFinally clear([this] { FChangingBufferSize = false; });
  DBProvider()->UpdateGridModeBuffer();
}

// ---------------------------------------------------------------------------
// Binding fields

void TuxDBDataController::ChangeFieldName(int ItemIndex, const AnsiString& FieldName) {
  auto* field = AsDBField(TuxCustomDataController::GetItemField(ItemIndex));
  if (field && field->FFieldName != FieldName) BindFieldNames(field, FieldName, false);
}

TField* TuxDBDataController::GetItemField(int ItemIndex) const {
  auto* field = AsDBField(TuxCustomDataController::GetItemField(ItemIndex));
  return field ? field->Field() : nullptr;
}

AnsiString TuxDBDataController::GetItemFieldName(int ItemIndex) const {
  auto* field = AsDBField(TuxCustomDataController::GetItemField(ItemIndex));
  return field ? field->FieldName() : AnsiString();
}

void TuxDBDataController::SetKeyFieldNames(const AnsiString& Value) {
  if (FKeyFieldNames == Value) return;
  FKeyFieldNames = Value;
  if (Value.empty()) {
    TuxDBDataField* field = FKeyField;
    FKeyField = nullptr;
    delete field;
    return;
  }
  if (!FKeyField) FKeyField = static_cast<TuxDBDataField*>(CreateInternalField());
  BindFieldNames(FKeyField, Value, false);
}

void TuxDBDataController::BindFieldNames(TuxDBDataField* DataField, const AnsiString& Names, bool AsLookupKeys) {
  DataField->ClearSubFields();
  if (!AsLookupKeys && DataField->FFieldName != Names) {
    // The fields that read this one's data were bound to its old name and
    // stay with it: the first of them takes the data over, so that an item
    // never shows or edits the field a key or summary field is renamed to.
    if (TuxCustomDataFieldList* list = DataField->FieldList()) list->ReleaseSharing(DataField);
    DataField->FFieldName = Names;
  }
  if (AsLookupKeys || uxHasMultipleFieldNames(Names)) {
    DataField->SetSharedWith(nullptr);
    TuxInfoUpdateLock lock(this);
    for (int pos = 1; pos <= Length(Names);) {
      const AnsiString name = ExtractFieldName(Names, pos);
      auto* sub = static_cast<TuxDBDataField*>(CreateInternalField());
      DataField->AddSubField(sub);
      BindFieldNames(sub, name, false);
    }
    return;
  }
  TuxDBDataField* other = nullptr;
  if (!Names.empty())
    for (int i = 0; i < Fields()->Count() && !other; ++i) {
      auto* f = AsDBField(Fields()->Items(i));
      if (f && f != DataField && f != FBookmarkField && !f->SharedWith() && f->SubFieldCount() == 0 &&
          uxFieldNamesEqual(f->FFieldName, Names))
        other = f;
    }
  if (other) {
    DataField->SetField(nullptr);
    DataField->SetSharedWith(other);
    Change(dccData);
    return;
  }
  if (DataField->SharedWith()) {
    // Leaves the field it shared: a value type of its own follows from its binding.
    DataField->SetSharedWith(nullptr);
  }
  if (Names.empty()) {
    DataField->SetField(nullptr);
    DataField->SetValueType(nullptr);
  }
  AddChanges(dccLayout);
  UpdateStructure(1);
}

void TuxDBDataController::PrepareField(TuxCustomDataField* Field) {
  if (auto* f = AsDBField(Field)) UpdateFieldBinding(f);
}

void TuxDBDataController::UpdateFieldBinding(TuxDBDataField* DataField) {
  if (DataField->SharedWith() || DataField == FBookmarkField) return;
  TDataSet* ds = GetDataSet();
  if (!ds) return;
  if (DataField->FFieldName.empty() || uxHasMultipleFieldNames(DataField->FFieldName)) return;
  TField* f = FResettingDataSetFields ? nullptr : ds->FindField(DataField->FFieldName);
  const bool same = f && f == DataField->FField;
  DataField->SetField(f);
  UpdateValueTypeFromField(DataField);
  if (f && f->Lookup() && !same) BindFieldNames(DataField, f->KeyFields, true);
}

namespace {

// A float field whose display text is its value in the currency format and
// nothing else (no format, mask or text handler of the program's): that text
// is made from the record's value when shown rather than kept beside it.
bool CurrencyTextOfValue(TField* Field) {
  auto* f = dynamic_cast<TFloatField*>(Field);
  return f && f->FieldKind() == fkData && uxIsDefaultCurrencyField(f) && f->EditFormat().empty() &&
         f->EditMask().empty() && !f->OnGetText;
}

}  // namespace

void TuxDBDataController::UpdateValueTypeFromField(TuxDBDataField* DataField) {
  TField* f = DataField->FField;
  for (int guard = 0; guard < 4; ++guard) {
    DataField->FCurrencyText = f && CurrencyTextOfValue(f);
    const bool textStored = f && uxIsFieldTextStored(f, false) && !DataField->FCurrencyText;
    const TuxValueTypeClass type = uxValueTypeClassOfField(f);
    const bool currency = f && uxIsDefaultCurrencyField(f);
    const bool typeChanged = type != DataField->ValueType() || currency != DataField->FIsCurrency;
    if (!typeChanged && textStored == DataField->KeepText()) return;
    DataField->BeginRebuild();
    {
      TuxFinally end([DataField] { DataField->EndRebuild(); });
      DataField->SetValueType(type);
      DataField->SetKeepText(textStored);
      DataField->FIsCurrency = currency;
    }
    if (typeChanged) NotifyValueTypeChanged(DataField);
  }
}

void TuxDBDataController::NotifyValueTypeChanged(TuxDBDataField* DataField) {
  if (DataField->IsInternal()) return;
  for (int i = 0; i < GetItemCount(); ++i) {
    TuxCustomDataField* f = Fields()->Items(i);
    if (f != DataField && f->SharedWith() != DataField) continue;
    DataControllerInfo()->CheckField(f);
    DoValueTypeClassChanged(i);
  }
}

void TuxDBDataController::UnbindDataSetFields() {
  FResettingDataSetFields = true;
  TuxFinally clear([this] { FResettingDataSetFields = false; });
  UpdateFields();
}

void TuxDBDataController::ChangeValueTypeClass(int ItemIndex, TuxValueTypeClass ValueTypeClass) {
  if (GetItemField(ItemIndex)) return;
  TuxCustomDataController::ChangeValueTypeClass(ItemIndex, ValueTypeClass);
}

bool TuxDBDataController::GetItemTextStored(int ItemIndex) {
  auto* field = AsDBField(TuxCustomDataController::GetItemField(ItemIndex));
  return (field && field->CurrencyTextOfValue()) || TuxCustomDataController::GetItemTextStored(ItemIndex);
}

bool TuxDBDataController::IsItemTextStored(int ItemIndex, bool ExcludeCurrency) {
  auto* field = AsDBField(TuxCustomDataController::GetItemField(ItemIndex));
  if (ExcludeCurrency && field && field->Field() && field->Target()->FIsCurrency) return false;
  return TuxCustomDataController::IsItemTextStored(ItemIndex, ExcludeCurrency);
}

void TuxDBDataController::RemoveNotification(TComponent* AComponent) {
  TuxCustomDataController::RemoveNotification(AComponent);
  if (std::find(FMasterDetailKeyFieldList.begin(), FMasterDetailKeyFieldList.end(), AComponent) !=
      FMasterDetailKeyFieldList.end()) {
    FMasterDetailKeyFieldList.clear();
    FMasterDetailKeyFieldsValid = false;
  }
}

// ---------------------------------------------------------------------------
// Values

Variant TuxDBDataController::GetInternalValue(int RecordIndex, TuxCustomDataField* Field) {
  if (RecordIndex >= 0 && IsGridMode() && Field != FBookmarkField)
    if (auto* f = AsDBField(Field))
      if (f->Field()) {
        Variant v;
        DBProvider()->GetValue(RecordIndex, Field, v);
        return v;
      }
  return TuxCustomDataController::GetInternalValue(RecordIndex, Field);
}

bool TuxDBDataController::GetInternalUnreadText(int RecordIndex, TuxCustomDataField* Field, AnsiString& Text) {
  if (RecordIndex >= 0 && IsGridMode() && Field != FBookmarkField)
    if (auto* f = AsDBField(Field))
      if (f->Field()) return DBProvider()->GetUnreadText(RecordIndex, Field, Text);
  return TuxCustomDataController::GetInternalUnreadText(RecordIndex, Field, Text);
}

AnsiString TuxDBDataController::GetInternalDisplayText(int RecordIndex, TuxCustomDataField* Field) {
  if (RecordIndex >= 0 && IsGridMode())
    if (auto* f = AsDBField(Field))
      if (f->Field()) {
        AnsiString text;
        DBProvider()->GetDisplayText(RecordIndex, Field, text);
        return text;
      }
  if (auto* f = AsDBField(Field); f && f->CurrencyTextOfValue())
    if (auto* field = dynamic_cast<TFloatField*>(f->Field())) {
      // A value that could not be read shows the source's text, as kept.
      const Variant v = GetInternalValue(RecordIndex, Field);
      if (!v.IsNull())
        return FloatToStrF(v.AsDouble(), ffCurrency, field->Precision(), FormatSettings().CurrencyDecimals);
    }
  return TuxCustomDataController::GetInternalDisplayText(RecordIndex, Field);
}

Variant TuxDBDataController::GetLookupKeyValue(int RecordIndex, TuxDBDataField* Field) {
  const int n = Field->SubFieldCount();
  if (n == 0) return Null();
  if (n == 1) return GetInternalValue(RecordIndex, Field->SubField(0));
  std::vector<Variant> values;
  for (int i = 0; i < n; ++i) values.push_back(GetInternalValue(RecordIndex, Field->SubField(i)));
  return VarArrayOf(values);
}

// A lookup item compares and groups by its key, unless it sorts by the text
// it shows: then the base compares display texts.
bool TuxDBDataController::IsFieldComparedByController(TuxCustomDataField* Field) {
  auto* f = AsDBField(Field);
  return f && f->IsLookup() && !IsFieldSortByDisplayText(Field);
}

Variant TuxDBDataController::GetGroupValue(int RecordIndex, TuxCustomDataField* Field) {
  if (IsFieldComparedByController(Field)) return GetLookupKeyValue(RecordIndex, AsDBField(Field));
  return TuxCustomDataController::GetGroupValue(RecordIndex, Field);
}

Variant TuxDBDataController::GetFilterDataValue(int RecordIndex, TuxCustomDataField* Field) {
  auto* f = AsDBField(Field);
  if (f && f->IsLookup()) return GetLookupKeyValue(RecordIndex, f);
  return TuxCustomDataController::GetFilterDataValue(RecordIndex, Field);
}

// Lookup keys and grid-mode reads (GetFilterDataValue, GetInternalValue) do
// not come from the store.
bool TuxDBDataController::IsFilterDataValueStored(TuxCustomDataField* Field) {
  if (auto* f = AsDBField(Field)) {
    if (f->IsLookup()) return false;
    if (IsGridMode() && Field != FBookmarkField && f->Field()) return false;
  }
  return TuxCustomDataController::IsFilterDataValueStored(Field);
}

int TuxDBDataController::CompareFieldValues(int RecordIndex1, int RecordIndex2, TuxCustomDataField* Field, int Mode) {
  if (IsFieldComparedByController(Field)) {
    auto* f = AsDBField(Field);
    return uxCompareKeyInfos(GetLookupKeyValue(RecordIndex1, f), GetLookupKeyValue(RecordIndex2, f));
  }
  return TuxCustomDataController::CompareFieldValues(RecordIndex1, RecordIndex2, Field, Mode);
}

void TuxDBDataController::DeleteRecordInternal(int RecordIndex) {
  TuxDBDataProvider* p = DBProvider();
  p->RecordRemoved(RecordIndex);
  if (p->CurrentRecordIndex() == RecordIndex)
    p->SetCurrentRecordIndex(-1);
  else if (p->CurrentRecordIndex() > RecordIndex && RecordIndex >= 0)
    p->SetCurrentRecordIndex(p->CurrentRecordIndex() - 1);
  TuxCustomDataController::DeleteRecordInternal(RecordIndex);
}

void TuxDBDataController::BeginReadRecord() {
  TuxCustomDataController::BeginReadRecord();
  // Every record is about to be read: the data set reads the columns of the
  // bound fields in one pass, not one pass for each.
  ReadBoundColumns();
}

void TuxDBDataController::ReadBoundColumns() {
  TDataSet* ds = GetDataSet();
  if (!ds) return;
  std::vector<TField*> fields;
  std::vector<TuxDBDataField*> bound;
  std::function<void(TuxDBDataField*)> add = [&](TuxDBDataField* f) {
    if (!f) return;
    if (TField* field = f->Field()) {
      fields.push_back(field);
      bound.push_back(f);
    }
    for (int k = 0; k < f->SubFieldCount(); ++k) add(f->SubField(k));
  };
  for (int i = 0; i < Fields()->Count(); ++i) add(AsDBField(Fields()->Items(i)));
  // A pattern loads no records: its clones read the columns when they load.
  if (!IsPattern()) ds->PrefetchFields(fields);
  for (TuxDBDataField* f : bound)
    if (f->Field() && f->Field()->DataType() == ftLargeint && f->ValueType() != TuxLargeIntValueType::Instance())
      UpdateValueTypeFromField(f);
}

bool TuxDBDataController::HoldsEveryColumn(TDataSet* DataSet) {
  std::vector<const TField*> held;
  std::function<void(TuxDBDataField*)> add = [&](TuxDBDataField* f) {
    if (!f) return;
    if (const TField* field = f->Field(); field && field->FieldKind() == fkData) held.push_back(field);
    for (int k = 0; k < f->SubFieldCount(); ++k) add(f->SubField(k));
  };
  for (int i = 0; i < Fields()->Count(); ++i) add(AsDBField(Fields()->Items(i)));
  for (int i = 0; i < DataSet->FieldCount(); ++i) {
    const TField* field = DataSet->Fields()->Fields(i);
    if (field->FieldKind() == fkData && std::find(held.begin(), held.end(), field) == held.end()) return false;
  }
  return true;
}

void TuxDBDataController::RecordLoaded(int RecordIndex) {
  TuxDBDataProvider* p = DBProvider();
  const TBookmarkStr& saved = p->SavedPos().Bookmark;
  // A record's bookmark is its own: once found, no later record holds it.
  if (saved.empty() || p->CurrentRecordIndex() >= 0) return;
  TDataSet* ds = GetDataSet();
  if (ds && ds->Bookmark() == saved) p->SetCurrentRecordIndex(RecordIndex);
}

// ---------------------------------------------------------------------------
// Keys

bool TuxDBDataController::LocatesByKey() { return FKeyField != nullptr && !IsGridMode(); }

void TuxDBDataController::GetKeyFields(std::vector<TuxCustomDataField*>& List) {
  if (!FKeyField) return;
  if (FKeyField->SubFieldCount() > 0)
    for (int i = 0; i < FKeyField->SubFieldCount(); ++i) List.push_back(FKeyField->SubField(i));
  else
    List.push_back(FKeyField);
}

void TuxDBDataController::GetRecordKeyValue(int RecordIndex, Variant& Value) {
  CheckRecordRange(RecordIndex);
  std::vector<TuxCustomDataField*> keys;
  GetKeyFields(keys);
  Value = keys.empty() ? Null() : GetKeyValue(RecordIndex, keys);
}

void TuxDBDataController::GetDataSetKeyValue(Variant& Value) {
  std::vector<TuxCustomDataField*> keys;
  GetKeyFields(keys);
  if (keys.empty()) {
    Value = Null();
    return;
  }
  std::vector<Variant> values;
  for (TuxCustomDataField* k : keys) {
    TField* f = AsDBField(k)->Field();
    if (!f) uxDataControllerError(uxSKeyFieldNotFound);
    values.push_back(f->AsVariant());
  }
  Value = values.size() == 1 ? values[0] : VarArrayOf(values);
}

int TuxDBDataController::FindRecordIndexByKey(const Variant& KeyValue) {
  std::vector<TuxCustomDataField*> keys;
  GetKeyFields(keys);
  if (keys.empty()) return -1;
  if (IsGridMode()) {
    for (int r = 0; r < GetRecordCount(); ++r)
      if (uxVarEquals(GetKeyValue(r, keys), KeyValue)) return r;
    return -1;
  }
  // A key of the wrong shape matches nothing.
  if ((keys.size() > 1) != KeyValue.IsArray()) return -1;
  if (KeyValue.IsArray() && KeyValue.HighBound() - KeyValue.LowBound() + 1 != static_cast<int>(keys.size())) return -1;
  TuxKeyValueReader reader;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    TuxValueDef* def = keys[i]->ValueDefinition();
    if (!def) return -1;
    reader.SetValue(def, keys.size() == 1 ? KeyValue : KeyValue[KeyValue.LowBound() + static_cast<int>(i)]);
    reader.KeyDefs.push_back(def);
  }
  TuxDataControllerKeyLocateObject locate(this);
  locate.KeyFields = keys;
  locate.ReadLocateRecord(&reader);
  return locate.FindRecordIndex();
}

bool TuxDBDataController::LocateByKey(const Variant& KeyValue) {
  const int record = FindRecordIndexByKey(KeyValue);
  if (record == -1) {
    if (!IsGridMode()) return false;
    TDataSet* ds = GetDataSet();
    if (!ds) return false;
    bool found;
    {
      DBProvider()->BeginLocate();
      TuxFinally end([this] { DBProvider()->EndLocate(); });
      found = ds->Locate(FKeyFieldNames, KeyValue, TLocateOptions{});
    }
    if (found) SyncSelected();
    return found;
  }
  const int row = GetRowIndexByRecordIndex(record, true);
  if (row == -1) return false;
  ChangeFocusedRowIndex(row);
  return true;
}

int TuxDBDataController::FindRecordIndexByDataSetKey() {
  std::vector<TuxCustomDataField*> keys;
  GetKeyFields(keys);
  if (keys.empty()) return -1;
  TuxValueDefDBReader reader;
  TuxDataControllerKeyLocateObject locate(this);
  locate.KeyFields = keys;
  locate.ReadLocateRecord(&reader);
  return locate.FindRecordIndex();
}

// ---------------------------------------------------------------------------
// Focus and the data set's position

bool TuxDBDataController::SyncDataSetPos(int RecordIndex) {
  TDataSet* ds = GetDataSet();
  if (RecordIndex < 0 || !ds) return false;
  TuxDBDataProvider* p = DBProvider();
  if (!IsGridMode()) {
    // What names the record is read before pending edits are posted: the
    // post reloads the records.
    const TBookmarkStr b = p->RecordBookmark(RecordIndex);
    Variant key = Null();
    if (FKeyField && RecordIndex < GetRecordCount()) GetRecordKeyValue(RecordIndex, key);
    if (RecordIndex == p->CurrentRecordIndex() && !b.empty() && ds->Bookmark() == b) {
      CheckBrowseMode();
      return true;
    }
    CheckBrowseMode();
    if (!b.empty() && p->BookmarkValid(b)) {
      ds->SetBookmark(b);
      return true;
    }
    if (key.IsNull() || key.IsEmpty()) return false;
    return ds->Locate(FKeyFieldNames, key, TLocateOptions{});
  }
  CheckBrowseMode();
  p->MoveBy(RecordIndex - p->CurrentRecordIndex());
  return true;
}

bool TuxDBDataController::CanFocusRecord(int RecordIndex) {
  TuxDBDataProvider* p = DBProvider();
  if ((p->IsInserting() && RecordIndex == p->EditingRecordIndex()) || (NewItemRowEnabled() && RecordIndex < 0)) {
    if (!p->IsInserting() && RecordIndex < 0) Post();
    return true;
  }
  if (!p->IsActiveDataSet()) return TuxCustomDataController::CanFocusRecord(RecordIndex);
  bool result;
  {
    p->BeginLocate();
    TuxFinally end([p] { p->EndLocate(); });
    if (IsDetailMode() && FDataModeController->DetailSyncEnabled && !FResettingCurrent) CheckCurrentQuery();
    result = p->IsSyncMode() ? SyncDataSetPos(RecordIndex) : TuxCustomDataController::CanFocusRecord(RecordIndex);
  }
  AfterLocate();
  return result;
}

// A clone that reads its rows by query takes the shared data set over before
// a new record starts in it, as it does when one of its rows is focused, so
// the record is made among its own rows and gets its master's key.
void TuxDBDataController::TakeOverDetailDataSet() {
  if (IsDetailMode() && FDataModeController->DetailSyncEnabled && !FResettingCurrent && DBProvider()->IsActiveDataSet())
    CheckCurrentQuery();
}

void TuxDBDataController::Append() {
  TakeOverDetailDataSet();
  TuxCustomDataController::Append();
}

void TuxDBDataController::Insert() {
  TakeOverDetailDataSet();
  TuxCustomDataController::Insert();
}

int TuxDBDataController::GetFocusingRecordIndex() {
  TuxDBDataProvider* p = DBProvider();
  if (p->IsActiveDataSet() && p->IsSyncMode()) {
    const int record = p->GetFocusedRecordIndex();
    return record < GetRecordCount() ? record : -1;
  }
  return TuxCustomDataController::GetFocusingRecordIndex();
}

int TuxDBDataController::GetDataSetFocusedRecordIndex() { return DBProvider()->GetFocusedRecordIndex(); }

bool TuxDBDataController::CheckBrowseModeForFocusChange() {
  // The focus leaving a deleted record is no move of the user's: the master's
  // edit in hand stays until the user moves on. (Posting it here would reload
  // the master's records and free the detail views, this one among them,
  // under the deletion.)
  if (FResettingCurrent || FFocusingAfterDelete) return true;
  auto* relation = dynamic_cast<TuxDBDataRelation*>(GetMasterRelation());
  if (!relation) return true;
  TuxCustomDataController* master = GetMasterDataController();
  if (master && !master->CheckBrowseModeForFocusChange()) return false;
  TuxObjectLink* self = uxAddObjectLink(this);
  TuxObjectLink* masterLink = master ? uxAddObjectLink(master) : nullptr;
  TuxFinally remove([self, masterLink] {
    uxRemoveObjectLink(self);
    if (masterLink) uxRemoveObjectLink(masterLink);
  });
  if (master) master->CheckBrowseMode();
  if (self->Ref) CheckBrowseMode();
  return self->Ref && (!masterLink || masterLink->Ref);
}

void TuxDBDataController::CheckBrowseMode() {
  if (FInCheckBrowseMode) return;
  FInCheckBrowseMode = true;
  TuxFinally clear([this] { FInCheckBrowseMode = false; });
  TDataSet* ds = GetDataSet();
  if (ds && (ds->State() == dsEdit || ds->State() == dsInsert)) {
    ds->UpdateRecord();
    if (DBProvider()->IsDataSetModified()) {
      const bool wrap = !IsSmartRefresh() && !IsGridMode();
      if (wrap) ds->DisableControls();
      TuxFinally enable([ds, wrap] {
        if (wrap) ds->EnableControls();
      });
      ds->Post();
    } else {
      // A new record that holds only what the controller filled in is discarded.
      Cancel();
    }
  }
  // Only the details made so far can hold an edit; one may drop others.
  // Most often none does: then where each is linked needs no look (a
  // master expanding its thousandth record would look at a thousand).
  if (std::none_of(FLinkedDetails.begin(), FLinkedDetails.end(),
                   [](TuxCustomDataController* d) { return d->MayHoldEdit(); }))
    return;
  for (const TuxLinkedDetail& d : LinkedDetails())
    if (IsDetailLinked(d)) d.Controller->CheckBrowseMode();
}

bool TuxDBDataController::MayHoldEdit() {
  const TDataSet* ds = GetDataSet();
  return (ds && (ds->State() == dsEdit || ds->State() == dsInsert)) || !FLinkedDetails.empty();
}

bool TuxDBDataController::LocateByText(const AnsiString& Text, bool Forward, bool Next) {
  if (!IsGridMode()) return TuxCustomDataController::LocateByText(Text, Forward, Next);
  const int item = Search()->GetItemIndex();
  if (item < 0) return false;
  const AnsiString previous = FSearchText;
  FSearchText = Text;
  Search()->Lock();
  TuxFinally unlock([this] { Search()->Unlock(); });
  const bool found = DBProvider()->SearchDataSet(item, Forward, Next);
  if (!found) FSearchText = previous;
  return found;
}

void TuxDBDataController::NotifyAfterLocate() { DBProvider()->NotifyListeners(); }

// ---------------------------------------------------------------------------
// Stored focus in grid mode

void TuxDBDataController::StoreFocusInternal() {
  if (!IsGridMode()) {
    TuxCustomDataController::StoreFocusInternal();
    return;
  }
  TDataSet* ds = GetDataSet();
  if (!ds) return;
  const TBookmarkStr b = ds->Bookmark();
  if (FStoredBookmark.empty() || DBProvider()->CompareBookmarks(b, FStoredBookmark) != 0) FStoredBookmark = b;
}

void TuxDBDataController::RestoreStoredFocusInternal() {
  if (!IsGridMode()) {
    TuxCustomDataController::RestoreStoredFocusInternal();
    return;
  }
  TDataSet* ds = GetDataSet();
  if (!ds || FStoredBookmark.empty()) return;
  ds->SetBookmark(FStoredBookmark);
  RefreshSelectionState();
}

void TuxDBDataController::ClearStoredFocusInternal() {
  FStoredBookmark.clear();
  TuxCustomDataController::ClearStoredFocusInternal();
}

bool TuxDBDataController::IsFocusStored() const {
  if (IsGridMode()) return !FStoredBookmark.empty();
  return TuxCustomDataController::IsFocusStored();
}

bool TuxDBDataController::IsRowFocusStored(int RowIndex) {
  if (!IsGridMode()) return TuxCustomDataController::IsRowFocusStored(RowIndex);
  auto* selection = DBSelection();
  return !FStoredBookmark.empty() && selection &&
         DBProvider()->CompareBookmarks(selection->RowBookmark(RowIndex), FStoredBookmark) == 0;
}

bool TuxDBDataController::IsStoredFocusLost(int RecordIndex) {
  if (!IsGridMode()) return TuxCustomDataController::IsStoredFocusLost(RecordIndex);
  return !GetDataSet() || !DBProvider()->BookmarkValid(FStoredBookmark);
}

void TuxDBDataController::CheckStoredFocus(int RecordIndex) {
  if (!IsGridMode()) {
    TuxCustomDataController::CheckStoredFocus(RecordIndex);
    return;
  }
  if (!FStoredBookmark.empty() && IsStoredFocusLost(RecordIndex)) FStoredBookmark.clear();
}
