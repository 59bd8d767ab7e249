/*
 * Moves values between dataset fields and variants, prepares field names for filter texts, and
 * picks the operator class a dataset's filter needs. The picking runs through a registry ordered
 * from general to specific dataset classes: a lookup searches it from the specific end, and
 * registration uses the same search to find the insertion point. One shared registry serves filter
 * operators. It exists between uxInitDBAdapters and uxFinalizeDBAdapters; outside that span
 * operator classes pass through unchanged.
 */
#include "data/uxdbadapters.h"

#include "platform/classes/classes.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/rtlconsts.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strings.h"

namespace {

// Words of the dataset filter grammar, which a bare field name must not be.
bool IsFilterWord(const AnsiString& Name) {
  // SameText ignores case, so a field named "and" or "Null" gets brackets as well.
  static const char* const words[] = {"AND", "OR", "NOT", "IS", "NULL", "LIKE", "BETWEEN", "IN", "TRUE", "FALSE"};
  for (const char* w : words)
    if (SameText(Name, w)) return true;
  return false;
}

bool IsBinaryOrObjectType(TFieldType T) {
  // Both ranges depend on the declaration order of TFieldType; a type inserted between their ends
  // is included without further change.
  return T == ftBytes || T == ftVarBytes || (T >= ftBlob && T <= ftCursor) || (T >= ftADT && T <= ftDataSet);
}

// A float or BCD field whose Currency is set.
bool IsCurrencyMarked(TField* Field) {
  if (auto* f = dynamic_cast<TFloatField*>(Field)) return f->IsCurrency();
  if (auto* f = dynamic_cast<TBCDField*>(Field)) return f->IsCurrency();
  return false;
}

// Owned here; null means not initialized, and the lookups below test for that.
TuxDBAdapterList* filterOperatorAdapters = nullptr;

}  // namespace

// ---------------------------------------------------------------------------
// Field helpers

void uxQuoteFieldName(AnsiString& Name) {
  if (IsValidIdent(Name) && !IsFilterWord(Name)) return;
  // "Unit Price" becomes "[Unit Price]", and "a]b" becomes "[a]]b]".
  AnsiString quoted = "[";
  for (std::size_t i = 0; i < Name.size();) {
    const std::size_t n = static_cast<std::size_t>(CharLength(Name, i));
    // Only a single-byte character is compared, because a byte inside a multibyte character may
    // equal ']' without being a bracket.
    if (n == 1 && Name[i] == ']') quoted += ']';
    quoted.append(Name, i, n);
    i += n;
  }
  Name = quoted + "]";
}

AnsiString uxGetFilterFieldName(TField* Field, bool IgnoreOrigin) {
  if (!Field) return AnsiString();
  AnsiString name = !IgnoreOrigin && !Field->Origin().empty() ? Field->Origin() : Field->FieldName();
  uxQuoteFieldName(name);
  return name;
}

bool uxFieldNamesEqual(const AnsiString& A, const AnsiString& B) { return AnsiUpperCase(A) == AnsiUpperCase(B); }

bool uxHasMultipleFieldNames(const AnsiString& Names) {
  int pos = 1;
  // Moves pos past the first name and its separator: for "a;b" it ends at 3, within the length of
  // 3; for "a;" it ends at 3, beyond the length of 2.
  ExtractFieldName(Names, pos);
  return pos <= Length(Names);
}

int uxGetFieldNameCount(const AnsiString& Names) {
  int count = 0;
  for (int pos = 1; pos <= Length(Names); ++count) ExtractFieldName(Names, pos);
  return count;
}

void uxSplitFieldNames(const AnsiString& Names, TStrings* List) {
  List->Clear();
  for (int pos = 1; pos <= Length(Names);) List->Add(ExtractFieldName(Names, pos));
}

void uxGetFieldListValues(TDataSet* DataSet, const std::vector<TField*>& Fields, Variant& Values) {
  if (Fields.empty()) {
    Values = Null();
  } else if (Fields.size() == 1) {
    // A single field yields its bare value, not a one-element array; uxSetFieldListValues expects
    // the same shape back.
    Values = Fields[0]->AsVariant();
  } else {
    std::vector<Variant> items;
    items.reserve(Fields.size());
    for (TField* f : Fields) items.push_back(f->AsVariant());
    Values = VarArrayOf(items);
  }
}

void uxSetFieldListValues(TDataSet* DataSet, const std::vector<TField*>& Fields, const Variant& Values) {
  if (Fields.empty()) return;
  if (Fields.size() == 1) {
    Fields[0]->SetAsVariant(Values);
    return;
  }
  // An element the array does not have raises the variant's own error.
  const int low = Values.LowBound();
  for (std::size_t i = 0; i < Fields.size(); ++i) Fields[i]->SetAsVariant(Values[low + static_cast<int>(i)]);
}

void uxGetFieldValue(TField* Field, Variant& Value) {
  // Tested first, so an aggregate field is read without being asked IsNull.
  if (Field->FieldKind() == fkAggregate)
    Value = Field->AsVariant();
  else if (Field->IsNull())
    Value = Null();
  else if (Field->InheritsFrom(TWideStringField::StaticClass()))
    Value = Variant(Field->AsWideString());
  else
    Value = Field->AsVariant();
}

void uxSetFieldValue(TField* Field, const Variant& Value) {
  // Only a variant of exactly type varDouble takes this path; a date variant or a null goes
  // through SetAsVariant.
  if (Field->InheritsFrom(TDateTimeField::StaticClass()) && Value.Type() == varDouble)
    Field->SetAsDateTime(Value.AsDouble());
  else
    Field->SetAsVariant(Value);
}

bool uxCanModifyField(TField* Field, bool AsValue) {
  if (!Field->CanModify()) return false;
  if (AsValue) return true;
  // For these types the OnSetText handler is what makes entered text acceptable; without one, only
  // assignment by value is allowed.
  if (IsBinaryOrObjectType(Field->DataType())) return static_cast<bool>(Field->OnSetText);
  return true;
}

bool uxCanModifyLookupField(TField* Field) {
  TDataSet* ds = Field->DataSet();
  if (!ds) return false;
  std::vector<TField*> keys;
  ds->GetFieldList(keys, Field->KeyFields);
  // An empty key list would pass the loop below unchecked and make the lookup look editable.
  if (keys.empty()) return false;
  for (TField* f : keys)
    if (!f->CanModify()) return false;
  return true;
}

bool uxIsFieldTextStored(TField* Field, bool EditsAsText) {
  // A text handler or edit mask decides before the field type is looked at, so even a blob field
  // with OnGetText keeps texts whatever EditsAsText says.
  if (Field->OnGetText || !Field->EditMask().empty()) return true;
  if (IsBinaryOrObjectType(Field->DataType())) return EditsAsText;
  if (Field->InheritsFrom(TBooleanField::StaticClass())) return EditsAsText;
  if (Field->FieldKind() == fkAggregate) return !Field->DisplayFormat().empty();
  if (Field->InheritsFrom(TNumericField::StaticClass())) {
    if (!Field->DisplayFormat().empty() || !Field->EditFormat().empty()) return true;
    return IsCurrencyMarked(Field);
  }
  // Date, time, date-time and SQL time-stamp fields.
  if (Field->InheritsFrom(TDateTimeField::StaticClass())) return !Field->DisplayFormat().empty();
  return false;
}

bool uxIsDefaultCurrencyField(TField* Field) {
  return IsCurrencyMarked(Field) && Field->DisplayFormat().empty() && !Field->OnGetText;
}

// ---------------------------------------------------------------------------
// TuxDBAdapterList

bool TuxDBAdapterList::Find(TClass DataSetClass, int& Index) const {
  Index = -1;
  // Descendants stand after their ancestors, so the first match from the end is the nearest
  // ancestor. Until one is found, Index moves down to the lowest derived class seen, which is
  // where a new item must go to precede all its descendants.
  for (int i = Count() - 1; i >= 0; --i) {
    const TClass served = FItems[static_cast<std::size_t>(i)]->DataSetClass();
    if (DataSetClass->InheritsFrom(served)) {
      Index = i;
      return true;
    }
    if (served->InheritsFrom(DataSetClass)) Index = i;
  }
  return false;
}

void TuxDBAdapterList::RegisterAdapter(TClass DataSetClass, TuxDBAdapterItemClass AdapterClass) {
  // The object is created before the checks because its type can only be tested on an instance; a
  // rejected one is freed before the exception.
  TObject* obj = AdapterClass && AdapterClass->Create ? AdapterClass->Create(nullptr) : nullptr;
  auto* item = dynamic_cast<TuxDBAdapterItem*>(obj);
  if (!item || !DataSetClass) {
    delete obj;
    throw EInvalidOperation(SInvalidArgument);
  }
  item->FDataSetClass = DataSetClass;
  int index = -1;
  // The new item goes right after its nearest ancestor, else before the first descendant, else at
  // the end. If B derives from A and C from B, adding B to [A, C] finds A at 0 and inserts at 1,
  // giving [A, B, C]. A second item for the same class lands behind the first and is found in its
  // place until unregistered.
  const bool found = Find(DataSetClass, index);
  if (found)
    ++index;
  else if (index < 0)
    index = Count();
  FItems.insert(FItems.begin() + index, item);
}

void TuxDBAdapterList::UnregisterAdapter(TClass DataSetClass, TuxDBAdapterItemClass AdapterClass) {
  // Counting down keeps the indexes still to be visited valid after an erase.
  for (int i = Count() - 1; i >= 0; --i) {
    TuxDBAdapterItem* item = FItems[static_cast<std::size_t>(i)];
    if (item->DataSetClass() == DataSetClass && item->ClassType() == AdapterClass) {
      FItems.erase(FItems.begin() + i);
      delete item;
    }
  }
}

TuxDBAdapterItem* TuxDBAdapterList::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format(SListIndexError, {Index}));
  return FItems[static_cast<std::size_t>(Index)];
}

void TuxDBAdapterList::Clear() {
  while (!FItems.empty()) {
    TuxDBAdapterItem* item = FItems.back();
    // Removed from the list before it is freed, so the list holds no dangling pointer while the
    // destructor runs.
    FItems.pop_back();
    delete item;
  }
}

// ---------------------------------------------------------------------------
// Filter operator adapters

void TuxDBFilterOperatorAdapter::PrepareOperatorClass(TuxFilterCriteriaItem* Item, TDataSet* DataSet,
                                                      TuxFilterOperatorClass& OperatorClass) {
  if (!OperatorClass || !OperatorClass->InheritsFrom(TuxFilterNullOperator::StaticClass())) return;
  // The test is on the class name alone: "TSalesQuery" qualifies, while a query dataset named
  // otherwise keeps its operator.
  if (AnsiUpperCase(DataSet->ClassName()).find("QUERY") == AnsiString::npos) return;
  // Not-null operators reaching this point have passed the null test too, so they must be told
  // apart here or they would turn into "IS".
  OperatorClass = OperatorClass->InheritsFrom(TuxFilterNotNullOperator::StaticClass())
                      ? TuxFilterSQLNotNullOperator::StaticClass()
                      : TuxFilterSQLNullOperator::StaticClass();
}

TuxDBAdapterList* uxFilterOperatorAdapters() { return filterOperatorAdapters; }

TuxDBFilterOperatorAdapter* uxGetFilterOperatorAdapter(TDataSet* DataSet) {
  if (!DataSet || !filterOperatorAdapters) return nullptr;
  int index = -1;
  if (!filterOperatorAdapters->Find(DataSet->ClassType(), index)) return nullptr;
  // The list accepts any TuxDBAdapterItem, so an item of another kind gives nullptr here and
  // leaves the operator class alone.
  return dynamic_cast<TuxDBFilterOperatorAdapter*>(filterOperatorAdapters->Items(index));
}

void uxPrepareFilterOperatorClass(TuxFilterCriteriaItem* Item, TDataSet* DataSet,
                                  TuxFilterOperatorClass& OperatorClass) {
  if (TuxDBFilterOperatorAdapter* adapter = uxGetFilterOperatorAdapter(DataSet))
    adapter->PrepareOperatorClass(Item, DataSet, OperatorClass);
}

void uxInitDBAdapters() {
  if (filterOperatorAdapters) return;
  filterOperatorAdapters = new TuxDBAdapterList;
  // Registered for the base dataset class, this adapter is the fallback for datasets without a
  // more specific one.
  filterOperatorAdapters->RegisterAdapter(TDataSet::StaticClass(), TuxDBFilterOperatorAdapter::StaticClass());
}

void uxFinalizeDBAdapters() {
  TuxDBAdapterList* list = filterOperatorAdapters;
  // Cleared before the delete, so a lookup made while the items are being destroyed finds no
  // registry rather than a half-freed one.
  filterOperatorAdapters = nullptr;
  delete list;
}
