// Filter criteria bound to a data controller, the value list of a column's
// filter drop-down, and the controller's additional criteria.
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "data/uxcustomdata.h"
#include "data/uxdataconsts.h"
#include "framework/uxclasses.h"
#include "platform/classes/filer.h"

// ---------------------------------------------------------------------------
// TuxDataFilterCriteriaItem

// Asked for every record a filter tests: the class chain is walked instead of
// a dynamic_cast, which compares type names.
TuxCustomDataField* TuxDataFilterCriteriaItem::Field() const {
  // A null link and a link to some other class both give null, so callers test the result before
  // using the field.
  TObject* link = ItemLink();
  return link && link->InheritsFrom(TuxCustomDataField::StaticClass()) ? static_cast<TuxCustomDataField*>(link)
                                                                       : nullptr;
}

// Items of this class are made only by data criteria (GetItemClass).
TuxDataFilterCriteria* TuxDataFilterCriteriaItem::DataCriteria() const {
  return static_cast<TuxDataFilterCriteria*>(GetCriteria());
}

// Without a field or a criteria the record reads as Null. Otherwise the value comes from
// GetFilterDataValue, which the loader of the drop-down list also calls, so conditions and list
// entries are taken from the same source.
void TuxDataFilterCriteriaItem::GetDataValue(int RecordIndex, Variant& V) {
  TuxCustomDataField* field = Field();
  TuxDataFilterCriteria* criteria = DataCriteria();
  if (!field || !criteria) {
    V = Null();
    return;
  }
  V = criteria->DataController()->GetFilterDataValue(RecordIndex, field);
}

// A field with no item behind it has no caption, so the result is then an empty string.
// GetFieldName follows the same rule.
void TuxDataFilterCriteriaItem::GetFieldCaption(AnsiString& S) {
  TuxCustomDataField* field = Field();
  TuxDataFilterCriteria* criteria = DataCriteria();
  S = field && field->Item() && criteria ? criteria->DataController()->GetItemCaption(field->Item()) : AnsiString();
}

void TuxDataFilterCriteriaItem::GetFieldName(AnsiString& S) {
  TuxCustomDataField* field = Field();
  TuxDataFilterCriteria* criteria = DataCriteria();
  S = field && field->Item() && criteria ? criteria->DataController()->GetItemName(field->Item()) : AnsiString();
}

// ItemLink() normally holds the field; this hands out the item behind it instead, or null when the
// link is not a field.
TObject* TuxDataFilterCriteriaItem::GetItemLink() const {
  TuxCustomDataField* field = Field();
  return field ? field->Item() : nullptr;
}

// ---------------------------------------------------------------------------
// TuxDataFilterCriteria

TuxDataFilterCriteria::TuxDataFilterCriteria(TuxCustomDataController* ADataController)
    : FDataController(ADataController) {}

TuxDataFilterCriteria::~TuxDataFilterCriteria() {
  // Set first, so that a change reported during the teardown ends in DoChanged without touching
  // the controller. FActive is later cleared directly because SetActive would call Changed.
  FDestroying = true;
  if (FDataController && FDataController->FilterList()) FDataController->FilterList()->Remove(this);
  FActive = false;
}

// Conditions are linked to fields, while callers may pass an item. A null link or a field comes
// back unchanged, and so does an item the controller has no field for. In the other cases the
// controller must exist.
TObject* TuxDataFilterCriteria::FieldOfLink(TObject* ItemLink) const {
  if (!ItemLink || dynamic_cast<TuxCustomDataField*>(ItemLink)) return ItemLink;
  TuxCustomDataField* field = FDataController->Fields()->FieldByItem(ItemLink);
  return field ? field : ItemLink;
}

void TuxDataFilterCriteria::ReadCriteria(TStream* Stream) {
  if (FDataController && FDataController->IsLoading()) {
    // While the controller loads, the bytes from the current position to the end of the stream are
    // put aside for ReadLoadedCriteria. A second read during the same load replaces the first
    // copy.
    FLoadedCriteria = std::make_unique<TMemoryStream>();
    FLoadedCriteria->CopyFrom(Stream, Stream->Size() - Stream->Position());
    return;
  }
  LoadFromStream(Stream);
}

bool TuxDataFilterCriteria::ReadLoadedCriteria() {
  if (!FLoadedCriteria) return false;
  // The copy is moved out of the member before it is read, so a second call returns false, and an
  // exception while reading still frees it.
  std::unique_ptr<TMemoryStream> stream = std::move(FLoadedCriteria);
  // CopyFrom left the position at the end; without the rewind nothing would be read.
  stream->SetPosition(0);
  LoadFromStream(stream.get());
  return true;
}

void TuxDataFilterCriteria::WriteCriteria(TStream* Stream) { SaveToStream(Stream); }

void TuxDataFilterCriteria::DefineProperties(TFiler* Filer) {
  TuxFilterCriteria::DefineProperties(Filer);
  // The last argument decides whether the block is written at all: criteria for which
  // IsNotDefault() is false store nothing.
  Filer->DefineBinaryProperty(
      "Criteria", [this](TStream* S) { ReadCriteria(S); }, [this](TStream* S) { WriteCriteria(S); },
      IsNotDefault());
}

void TuxDataFilterCriteria::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TuxDataFilterCriteria*>(Source);
  if (!source) {
    TuxFilterCriteria::Assign(Source);
    return;
  }
  // The conditions and the active state are copied inside one update. EndUpdate must run on the
  // failing path too, or the update would stay open after the exception leaves.
  BeginUpdate();
  try {
    TuxFilterCriteria::Assign(Source);
    SetActive(source->Active());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TuxDataFilterCriteria::AssignEvents(TPersistent* Source) {
  TuxFilterCriteria::AssignEvents(Source);
  // Only data criteria have this handler; from another kind of source the present handler is kept.
  if (auto* source = dynamic_cast<TuxDataFilterCriteria*>(Source)) OnGetValueList = source->OnGetValueList;
}

// Takes a field or an item and gives the item's ID, or -1 when there is no item. GetItemLinkByID
// goes the other way and returns the field where one exists, so a link survives being turned into
// an ID and back.
int TuxDataFilterCriteria::GetIDByItemLink(TObject* ItemLink) {
  auto* field = dynamic_cast<TuxCustomDataField*>(ItemLink);
  TObject* item = field ? field->Item() : ItemLink;
  return item ? FDataController->GetItemID(item) : -1;
}

TObject* TuxDataFilterCriteria::GetItemLinkByID(int ID) {
  TObject* item = FDataController->GetItemByID(ID);
  return item ? FieldOfLink(item) : nullptr;
}

void TuxDataFilterCriteria::DoChanged() {
  // The controller's state is tested before anything else is asked of it. Leaving here also skips
  // the inherited notification, so a change made during loading or destruction goes unreported.
  if (FDestroying || !FDataController || FDataController->IsDestroying() || FDataController->IsLoading()) return;
  // Criteria kept in the controller's filter list are working copies: changing them must not
  // refilter the controller's records.
  if (FDataController->FilterList() && FDataController->FilterList()->Contains(this)) return;
  // An open edit is posted before the filter is applied, unless the provider is active at that
  // moment.
  if (!FDataController->Provider()->IsActive()) FDataController->Post();
  FDataController->FilterChanged();
  TuxFilterCriteria::DoChanged();
}

// The link is turned into a field before the item is made, because Field(), and with it
// GetDataValue, finds nothing behind a bare item.
TuxFilterCriteriaItem* TuxDataFilterCriteria::AddItemTo(TuxFilterCriteriaItemList* List, TObject* AItemLink,
                                                        Byte AOperatorKind, const Variant& AValue,
                                                        const AnsiString& ADisplayValue) {
  return TuxFilterCriteria::AddItemTo(List, FieldOfLink(AItemLink), AOperatorKind, AValue, ADisplayValue);
}

// Here the field is turned into its item before the inherited search, the reverse of AddItemTo.
// Callers may therefore pass either one; the value list loader passes a field.
TuxFilterCriteriaItem* TuxDataFilterCriteria::FindItemByItemLink(TObject* ItemLink) {
  auto* field = dynamic_cast<TuxCustomDataField*>(ItemLink);
  return TuxFilterCriteria::FindItemByItemLink(field ? field->Item() : ItemLink);
}

namespace {

// A value converted to the kind of a column's values; left as it is when it
// does not convert.
void ConvertToField(TuxCustomDataField* Field, const Variant& V, Variant& Result, int Element = 0) {
  // The result starts as the original value, so the early return and a failed conversion both
  // leave it unconverted.
  Result = V;
  TuxValueTypeClass type = Field ? Field->FilterValueType(Element) : nullptr;
  if (V.IsArray()) {
    // Array elements are converted one by one, and the position picks the type through
    // FilterValueType. An array with bounds 1 to 2 fills items 0 and 1, using elements 0 and 1 of
    // the field's filter types.
    std::vector<Variant> items(static_cast<std::size_t>(V.ElementCount()));
    for (int i = 0; i < V.ElementCount(); ++i)
      ConvertToField(Field, V[V.LowBound() + i], items[static_cast<std::size_t>(i)], i);
    Result = VarArrayOf(items);
    return;
  }
  if (!type || V.IsNull() || V.IsEmpty()) return;
  // The conversion works on a copy, since a failed attempt may leave its argument half changed.
  Variant converted = V;
  if (type->ConvertVariant(converted)) Result = converted;
}

}  // namespace

void TuxDataFilterCriteria::PrepareConditionValue(TuxFilterCriteriaItem* Item, const Variant& V, Variant& Result) {
  TuxFilterOperator* op = Item->Operator();
  // A pattern for a like operator is text even on a numeric column: something like 12% would not
  // convert to a number. Null operators do not compare with a typed value either, so both kinds
  // skip the conversion.
  const bool textOperator = dynamic_cast<TuxFilterLikeOperator*>(op) != nullptr;
  if (textOperator || (op && op->IsNullOperator())) {
    PrepareValue(V, Result);
    return;
  }
  Variant converted;
  ConvertToField(dynamic_cast<TuxCustomDataField*>(Item->ItemLink()), V, converted);
  PrepareValue(converted, Result);
}

namespace {
TuxValueTypeClass ItemValueType(TuxFilterCriteriaItem* Item) {
  auto* field = dynamic_cast<TuxCustomDataField*>(Item->ItemLink());
  return field ? field->ValueType() : nullptr;
}
}  // namespace

bool TuxDataFilterCriteria::IsItemTextValued(TuxFilterCriteriaItem* Item) {
  TuxValueTypeClass type = ItemValueType(Item);
  return type && type->IsTextType();
}

// A missing type, Null and an empty value count as valid because there is nothing to convert. A
// conversion that fails by raising an Exception gives the same answer as one that returns false.
bool TuxDataFilterCriteria::IsItemValueValid(TuxFilterCriteriaItem* Item, const Variant& Value) {
  TuxValueTypeClass type = ItemValueType(Item);
  if (!type || Value.IsNull() || Value.IsEmpty()) return true;
  Variant converted = Value;
  try {
    return type->ConvertVariant(converted);
  } catch (const Exception&) {
    return false;
  }
}

// Active criteria with conditions still do not count as filtering in grid mode; the value list
// loader relies on this answer too.
bool TuxDataFilterCriteria::IsFiltering() { return FActive && !IsEmpty() && !FDataController->IsGridMode(); }

void TuxDataFilterCriteria::SetActive(bool Value) {
  // Setting the present state again must not reach Changed, which could refilter the controller
  // for nothing.
  if (FActive == Value) return;
  FActive = Value;
  Changed();
}

// ---------------------------------------------------------------------------
// TuxDataFilterList

void TuxDataFilterList::Clear() {
  while (!FItems.empty()) {
    TuxDataFilterCriteria* c = FItems.back();
    // The pointer leaves the list before the object is deleted. The destructor calls Remove on the
    // controller's filter list, which then finds nothing to erase, and the loop reads the size
    // anew on every pass.
    FItems.pop_back();
    delete c;
  }
}

// Takes the pointer out without deleting the object; criteria call this from their own destructor.
// A pointer that is not in the list is ignored.
void TuxDataFilterList::Remove(TuxDataFilterCriteria* Criteria) {
  auto it = std::find(FItems.begin(), FItems.end(), Criteria);
  if (it != FItems.end()) FItems.erase(it);
}

bool TuxDataFilterList::Contains(const TuxDataFilterCriteria* Criteria) const {
  return std::find(FItems.begin(), FItems.end(), Criteria) != FItems.end();
}

void TuxDataFilterList::RemoveItemLink(TObject* ItemLink) {
  for (TuxDataFilterCriteria* c : FItems) c->RemoveItemLink(ItemLink);
}

// ---------------------------------------------------------------------------
// TuxDataFilterValueList

TuxDataFilterCriteria* TuxDataFilterValueList::DataCriteria() const {
  // Null when the list belongs to another kind of criteria. The loader uses the result unchecked,
  // so it needs a list of data criteria.
  return dynamic_cast<TuxDataFilterCriteria*>(Criteria());
}

void TuxDataFilterValueList::RecordsPassingOtherConditions(TuxCustomDataField* Field, std::vector<int>& Records) {
  TuxDataFilterCriteria* criteria = DataCriteria();
  TuxCustomDataController* c = criteria->DataController();
  // A criteria object of the controller's list: its changes refilter nothing.
  std::unique_ptr<TuxDataFilterCriteria> others(c->CreateFilter());
  // The work is done on a copy without this column's conditions. With conditions on columns A and
  // B, the list for B gets the records that pass A's condition, the record event and the text
  // filter, whatever B is set to.
  others->CopyItemsFrom(criteria);
  others->RemoveItemLink(Field);
  // Asked after the removal: if the column had the only conditions, nothing is left to match and
  // the matching calls are skipped.
  const bool byCriteria = !others->IsEmpty();
  const bool byEvent = c->HasFilterRecordEvent();
  const bool byText = c->IsFilterByText();
  if (byCriteria) {
    others->PrepareOperators();
    others->BeginMatching();
  }
  // Declared after the copy and therefore destroyed before it, so matching ends while the criteria
  // still exist, even when a record event raises an exception.
  TuxFinally endMatching([&others, byCriteria] {
    if (byCriteria) others->EndMatching();
  });
  const int count = c->GetRecordCount();
  for (int r = 0; r < count; ++r)
    if ((!byEvent || c->DoFilterRecord(r)) && (!byText || c->MatchesFilterText(r)) &&
        (!byCriteria || others->MatchesRecord(r)))
      Records.push_back(r);
}

void TuxDataFilterValueList::Load(int AItemIndex, bool AInitSortByDisplayText, bool AUseFilteredValues) {
  // Zero seconds means no time limit, so a single step runs to the end. The loader's listener is
  // removed when it goes out of scope.
  TuxDataFilterValueListLoader loader(this, AItemIndex, AInitSortByDisplayText, AUseFilteredValues);
  loader.Step(0);
}

// ---------------------------------------------------------------------------
// TuxDataFilterValueListLoader

namespace {

// The bytes that tell a value from every value of another type or content,
// for the kinds a column holds; false for any other kind. Two values with
// the same bytes compare equal however the list compares.
bool ExactValueKey(const Variant& V, std::string& Key) {
  auto put = [&Key](char Tag, const void* Bytes, std::size_t Size) {
    // The tag keeps kinds apart whose bytes could coincide: an integer and a double both take
    // eight bytes.
    Key.assign(1, Tag);
    Key.append(static_cast<const char*>(Bytes), Size);
  };
  switch (V.Type()) {
    case varString: {
      const AnsiString S = V.AsString();
      put('s', S.data(), S.size());
      return true;
    }
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64: {
      // Integer kinds are widened to 64 bits first, so a Smallint 5 and an Int64 5 give the same
      // key.
      const Int64 I = V.AsInt64();
      put('i', &I, sizeof I);
      return true;
    }
    case varDouble:
    case varDate: {
      // Equality is judged by bytes: 0.0 and -0.0 get different keys, so neither suppresses the
      // other here.
      const double D = V.AsDouble();
      put(V.Type() == varDate ? 't' : 'd', &D, sizeof D);
      return true;
    }
    case varBoolean: {
      const char B = V.AsBoolean() ? 1 : 0;
      put('b', &B, 1);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

TuxDataFilterValueListLoader::TuxDataFilterValueListLoader(TuxDataFilterValueList* AList, int AItemIndex,
                                                           bool AInitSortByDisplayText, bool AUseFilteredValues)
    : FList(AList),
      FItemIndex(AItemIndex),
      FInitSortByDisplayText(AInitSortByDisplayText),
      FUseFilteredValues(AUseFilteredValues) {
  TuxCustomDataController* c = FList->DataCriteria()->DataController();
  // The controller may go away between steps, so it is reached through a link and not through a
  // stored pointer; Step ends the load when the link gives null.
  FControllerLink = uxAddObjectLink(c);
  c->AddDataChangedListener(this, TNotifyEvent(this, &TuxDataFilterValueListLoader::DataChanged));
}

TuxDataFilterValueListLoader::~TuxDataFilterValueListLoader() {
  // The listener can be removed only from a controller that still exists. The link goes last
  // because Controller() reads it.
  if (TuxCustomDataController* c = Controller())
    c->RemoveDataChangedListener(this, TNotifyEvent(this, &TuxDataFilterValueListLoader::DataChanged));
  uxRemoveObjectLink(FControllerLink);
}

TuxCustomDataController* TuxDataFilterValueListLoader::Controller() const {
  return FControllerLink ? static_cast<TuxCustomDataController*>(FControllerLink->Ref) : nullptr;
}

// Runs on the first step and again after a restart, so it resets every piece of progress.
// FUseFiltered is taken afresh from the request, as an earlier run may have turned it off.
void TuxDataFilterValueListLoader::Start() {
  FStarted = true;
  FRestart = false;
  TuxDataFilterCriteria* criteria = FList->DataCriteria();
  TuxCustomDataController* c = criteria->DataController();
  c->CheckItemRange(FItemIndex);
  FList->Clear();
  // Must precede the reading of records: Step asks the list for this setting to decide whether
  // values are told apart by text or by content.
  if (FInitSortByDisplayText) FList->SetSortByDisplayText(c->IsItemSortByDisplayText(FItemIndex));
  FList->Add(fveAll, Null(), false, uxTranslateString(uxSFilterBoxAllCaption));
  FList->Add(fveCustom, Null(), false, uxTranslateString(uxSFilterBoxCustomCaption));
  FField = c->GetItemField(FItemIndex);
  FBlanks = false;
  FRecords.clear();
  FNext = 0;
  FValues.clear();
  FTaken.clear();
  FUseFiltered = FUseFilteredValues;
  if (c->IsGridMode()) {
    // In grid mode no records are read. Marking blanks as present makes Finish offer both the
    // blanks and the non-blanks entry.
    FBlanks = true;
    return;
  }
  const bool filtered = FUseFiltered && c->GetFilteredRecordCount() > 0;
  // A filter that leaves no records falls back to all records, as the list would otherwise have no
  // values to choose from.
  if (!filtered) FUseFiltered = false;
  if (filtered && criteria->IsFiltering() && criteria->FindItemByItemLink(FField)) {
    // The column's own conditions would leave only the values it already
    // filters for: its list offers the records that pass every other filter,
    // so the column can be switched to another value.
    FList->RecordsPassingOtherConditions(FField, FRecords);
  } else {
    const int count = filtered ? c->GetFilteredRecordCount() : c->GetRecordCount();
    FRecords.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) FRecords.push_back(filtered ? c->GetFilteredRecordIndex(i) : i);
  }
}

// Returns true when the load is finished and false when the time ran out; the next call goes on at
// FNext. Until Finish the values are gathered in FValues, so the list does not show a partial set.
bool TuxDataFilterValueListLoader::Step(double Seconds) {
  if (FDone) return true;
  TuxCustomDataController* c = Controller();
  if (!c) {
    FDone = true;
    return true;
  }
  if (!FStarted || FRestart) Start();
  const auto t0 = std::chrono::steady_clock::now();
  TuxDataFilterCriteria* criteria = FList->DataCriteria();
  const bool byText = FList->SortByDisplayText();
  std::string key;
  // The starting position is exempt from the clock, so a step makes progress even with a tiny
  // limit. A step that starts at record 2048 handles it and first looks at the clock at 3072.
  const std::size_t first = FNext;
  while (FNext < FRecords.size()) {
    // The clock is looked at every thousand records, after one at least.
    if (Seconds > 0 && FNext != first && (FNext & 1023) == 0 &&
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() >= Seconds)
      return false;
    const int record = FRecords[FNext++];
    Variant value = c->GetFilterDataValue(record, FField);
    if (criteria->IsNullValue(value)) {
      FBlanks = true;
      continue;
    }
    // A value read before adds nothing: the first record of each value gives
    // its entry, as adding them one by one keeps the first.
    if (!byText && ExactValueKey(value, key) && !FTaken.insert(std::move(key)).second) continue;
    // The text is fetched after the check by content, so repeated values do not pay for it. Sorted
    // by text, two different values shown alike share one entry; otherwise both are listed.
    AnsiString text = c->GetFilterValueText(record, FItemIndex);
    if (byText && !FTaken.insert(text).second) continue;
    FValues.push_back(TuxFilterValueItem{fveValue, std::move(value), std::move(text)});
  }
  Finish();
  return true;
}

void TuxDataFilterValueListLoader::Finish() {
  // Set before the handler below runs, so a Step called from it returns at once.
  FDone = true;
  TuxDataFilterCriteria* criteria = FList->DataCriteria();
  FList->AddValues(std::move(FValues));
  FValues.clear();
  FTaken.clear();
  if (FBlanks) FList->Add(fveBlanks, Null(), false, uxTranslateString(uxSFilterBoxBlanksCaption));
  // Non-blanks is worth offering when there are blanks to leave out. It is also offered when the
  // column's condition is already the not-null one, so that the current choice stays in the list.
  bool nonBlanks = FBlanks;
  if (!nonBlanks && FUseFiltered) {
    TuxFilterCriteriaItem* condition = criteria->FindItemByItemLink(FField);
    nonBlanks = condition && dynamic_cast<TuxFilterNotNullOperator*>(condition->Operator()) != nullptr;
  }
  if (nonBlanks) FList->Add(fveNonBlanks, Null(), false, uxTranslateString(uxSFilterBoxNonBlanksCaption));
  // The handler comes last and gets the complete list, with the special entries in place.
  if (criteria->OnGetValueList) criteria->OnGetValueList(criteria, FItemIndex, FList);
}
