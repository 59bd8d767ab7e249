/*
 * Drives lookup editors whose list comes from a dataset, together with the lookup grid that shows
 * that list. The properties are the hub: Changed applies the grid mode, follows the edited field
 * if it is a lookup field, makes sure its result column exists and then runs the inherited
 * handling. Outside grid mode, keys are looked up among the loaded records; in grid mode the
 * dataset is moved with Locate under the list data lock, and found texts are cached in
 * FLookupList. A bound lookup field dictates the list source and key fields, and FSyncLookup marks
 * the moments when the code itself may write them. FLocatingText keeps the cache alive while the
 * code's own locating moves the dataset.
 */
#include "grid/uxdblookupedit.h"

#include <algorithm>

#include "data/uxdbadapters.h"
#include "data/uxvariants.h"
#include "editors/uxeditstyle.h"
#include "grid/uxlookupcombobox.h"
#include "grid/uxlookupgridinfo.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strings.h"

namespace {

// The list data lock of the properties for the life of the guard.
class TDBListDataLock {
 public:
  // The lock is tied to a scope because its users leave by early returns and exceptions; each
  // LockListData needs its UnlockListData. P must be non-null and outlive the guard.
  explicit TDBListDataLock(TuxCustomLookupEditProperties* P) : FProperties(P) { FProperties->LockListData(); }
  ~TDBListDataLock() { FProperties->UnlockListData(); }
  TDBListDataLock(const TDBListDataLock&) = delete;
  TDBListDataLock& operator=(const TDBListDataLock&) = delete;

 private:
  TuxCustomLookupEditProperties* FProperties;
};

std::vector<AnsiString> SplitNames(const AnsiString& Names) {
  TStringList L;
  uxSplitFieldNames(Names, &L);
  std::vector<AnsiString> R;
  for (int I = 0; I < L.Count(); ++I) R.push_back(L.Strings(I));
  return R;
}

// The record of the list with Key; -1 for none (outside grid mode, all
// records are loaded).
int FindKeyRecord(TuxDBDataController* DC, const Variant& Key) {
  // A null or empty key is reported as not found without a search. The search itself can raise
  // EVariantError for a key of the wrong type, which the callers catch.
  if (!DC || VarIsNull(Key) || VarIsEmpty(Key)) return -1;
  return DC->FindRecordIndexByKey(Key);
}

// Whether Key is a text that reads as no number while the list's one key
// field holds integers or floats: such a key matches no record, and locating
// it would only raise a conversion error (a text measured in a lookup cell).
bool TextKeyOfNoNumber(TuxDBDataController* DC, const Variant& Key) {
  if (!DC || !VarIsStr(Key)) return false;
  std::vector<TuxCustomDataField*> Keys;
  DC->GetKeyFields(Keys);
  // Lists with several key fields, or with a key field of unknown type, are left to the normal
  // search.
  if (Keys.size() != 1 || !Keys[0]->ValueType()) return false;
  switch (Keys[0]->ValueType()->VarTypeCode()) {
    case varSmallint:
    case varInteger:
    case varWord:
    case varInt64:
    case varDouble:
      break;
    default:
      return false;
  }
  const AnsiString Text = VarToStr(Key);
  Int64 I;
  double D;
  // For an integer key field "abc" gives true, while "12" and "1.5" give false and go on to the
  // search.
  return !TryStrToInt64(Text, I) && !TryStrToFloat(Text, D);
}

Variant NullArray(int Count) {
  // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
  // size. A count of 3 gives an array of three nulls.
  std::vector<Variant> V(std::size_t(std::max(Count, 0)), Variant::Null());
  return VarArrayOf(V);
}

}  // namespace

// ---- the cache link ----

// Watches the list dataset in grid mode: any change of its data or its
// opening or closing empties the cache of display texts. Scrolling (the
// lookups' own locating) keeps it.
class TuxCustomDBLookupEditProperties::TCacheLink : public TDataLink {
 public:
  // The owner is kept as a plain pointer; the link belongs to the properties through FCacheLink
  // and so does not outlive them.
  explicit TCacheLink(TuxCustomDBLookupEditProperties* AOwner) : FOwner(AOwner) {}

 protected:
  void ActiveChanged() override { FOwner->ClearLookupCache(); }
  void DataSetChanged() override { FOwner->ClearLookupCache(); }
  void DataSetScrolled(int) override {}
  void RecordChanged(TField*) override { FOwner->ClearLookupCache(); }

 private:
  TuxCustomDBLookupEditProperties* FOwner;
};

// ---- lookup data ----

void TuxCustomDBLookupEditLookupData::SetCurrentKeyFromRecord(int RecordIndex) {
  auto* P = dynamic_cast<TuxCustomDBLookupEditProperties*>(ActiveProperties());
  TuxDBDataController* DC = P ? P->GetListDBDataController() : nullptr;
  Variant Key = Variant::Null();
  // An index outside the list, such as -1 for no selection, leaves the key null.
  if (DC && RecordIndex >= 0 && RecordIndex < DC->GetRecordCount()) DC->GetRecordKeyValue(RecordIndex, Key);
  // The comparison has to come before the assignment, and the notification after it, so that
  // listeners already read the new key.
  const bool Changed = !uxVarEqualsSameType(Key, FCurrentKey);
  FCurrentKey = Key;
  if (Changed) DoCurrentKeyChanged();
}

void TuxCustomDBLookupEditLookupData::LocateCurrentKey() {
  auto* P = dynamic_cast<TuxCustomDBLookupEditProperties*>(ActiveProperties());
  TuxDBDataController* DC = P ? P->GetListDBDataController() : nullptr;
  if (!DC) return;
  TDBListDataLock Lock(P);
  try {
    // In grid mode the loaded records are not searched at all: -1 sends the key straight to
    // LocateByKey. Outside grid mode LocateByKey is the second try for a key the search did not
    // find. Conversion and database errors are swallowed, so a key the list cannot take raises
    // nothing here.
    const int R = DC->IsGridMode() ? -1 : FindKeyRecord(DC, FCurrentKey);
    if (R != -1)
      DC->ChangeFocusedRecordIndex(R);
    else
      DC->LocateByKey(FCurrentKey);
  } catch (const EVariantError&) {
  } catch (const EDatabaseError&) {
  }
}

// ---- properties ----

TuxCustomDBLookupEditProperties::TuxCustomDBLookupEditProperties(TPersistent* AOwner)
    : TuxCustomLookupEditProperties(AOwner) {}

TuxCustomDBLookupEditProperties::~TuxCustomDBLookupEditProperties() {
  SetLookupField(nullptr);
  FLookupFieldNotificator.reset();
  // The cache link goes before the list of texts because its events reach that list through
  // ClearLookupCache.
  FCacheLink.reset();
  FLookupList.reset();
}

TField* TuxCustomDBLookupEditProperties::GetDefaultsField() {
  IuxEditDefaultValuesProvider* I = DefaultValuesProvider();
  // A provider that is not bound to a dataset fails the cast, and the editor then counts as having
  // no field.
  auto* P = I ? dynamic_cast<TuxCustomDBEditDefaultValuesProvider*>(I->AsObject()) : nullptr;
  return P ? P->Field() : nullptr;
}

TField* TuxCustomDBLookupEditProperties::GetBoundLookupField() {
  TField* F = GetDefaultsField();
  // The test for csDestroying matters in LookupFieldFreed: the provider may still hold the dying
  // field at that moment, and null is what makes SetLookupField let go of it.
  if (F && F->Lookup() && !F->ComponentState().Contains(csDestroying)) return F;
  return nullptr;
}

AnsiString TuxCustomDBLookupEditProperties::GetLookupResultFieldName() {
  TField* F = GetBoundLookupField();
  return F ? F->LookupResultField : AnsiString();
}

TField* TuxCustomDBLookupEditProperties::GetDisplayField() {
  const int C = GetDisplayColumnIndex();
  return C == -1 ? nullptr : GetListField(C);
}

void TuxCustomDBLookupEditProperties::UpdateLookupField() {
  // The link is updated before the check, so that the check sees the list source the lookup field
  // has just installed.
  SetLookupField(GetBoundLookupField());
  CheckCircularLinks();
}

void TuxCustomDBLookupEditProperties::SyncListFieldFromLookup() {
  const AnsiString Name = GetLookupResultFieldName();
  if (!Name.empty()) AddListColumnForField(Name);
}

// The sender is ignored. The provider is asked again instead, which gives null for a field under
// destruction or the field that has replaced it.
void TuxCustomDBLookupEditProperties::LookupFieldFreed(TComponent*) { UpdateLookupField(); }

void TuxCustomDBLookupEditProperties::SetLookupField(TField* Field) {
  if (Field == FLookupField) return;
  // The field is stored before the rest is set up because SetListFieldNames below can call
  // Changed, which comes back here; the early return above then ends the recursion.
  FLookupField = Field;
  if (!Field) {
    FLookupFieldNotificator.reset();
    FLookupSource.reset();
    return;
  }
  if (!FLookupSource) FLookupSource = std::make_unique<TDataSource>(nullptr);
  // A fresh notificator replaces the old one, so the previous field is no longer watched.
  FLookupFieldNotificator = std::make_unique<TuxFreeNotificator>(nullptr);
  FLookupFieldNotificator->OnFreeNotification = [this](TComponent* Sender) { LookupFieldFreed(Sender); };
  FLookupFieldNotificator->AddSender(Field);
  FLookupSource->SetDataSet(Field->LookupDataSet());
  TuxDBDataController* DC = GetListDBDataController();
  if (!DC) return;
  // While a lookup field defines the properties, SetKeyFieldNames and SetListFieldIndex raise an
  // error. This flag lets the calls below through and must be cleared on failure too, or outside
  // callers would pass as well.
  FSyncLookup = true;
  try {
    DC->SetDataSource(FLookupSource.get());
    // Existing columns survive if one of them shows the result field: with the columns "Code;Name"
    // and the result field "Name" nothing is replaced. Otherwise the result field becomes the
    // list.
    if (FindListColumnByFieldName(Field->LookupResultField) == -1) SetListFieldNames(Field->LookupResultField);
    SetKeyFieldNames(Field->LookupKeyFields);
    SetListFieldIndex(0);
  } catch (...) {
    FSyncLookup = false;
    throw;
  }
  FSyncLookup = false;
}

TDataSource* TuxCustomDBLookupEditProperties::GetListDataSource() {
  TuxDBDataController* DC = GetListDBDataController();
  return DC ? DC->GetDataSource() : nullptr;
}

void TuxCustomDBLookupEditProperties::CheckCircularLinks() { CheckCircularLinks(GetListDataSource()); }

// Raises an error when the list reads the same dataset as the edited field, because locating a key
// in the list could then move the record being edited. Without a field or a list dataset there is
// nothing to compare.
void TuxCustomDBLookupEditProperties::CheckCircularLinks(TDataSource* Source) {
  TField* F = GetDefaultsField();
  TDataSet* S = Source ? Source->DataSet() : nullptr;
  if (!F || !S) return;
  // The platform's datasets have no master source of their own: the chain
  // is the edited field's dataset alone.
  if (TDataSet* D = F->DataSet(); D == S) DatabaseError(uxTranslateString("Circular datalinks are not allowed"));
}

int TuxCustomDBLookupEditProperties::GetListFieldIndex() {
  const AnsiString Name = GetLookupResultFieldName();
  // A bound lookup field overrides the stored index: with the columns "Code;Name" and the result
  // field "Name" the answer is 1. If no column shows that field, it is -1.
  if (!Name.empty()) return FindListColumnByFieldName(Name);
  return FDisplayColumnIndex;
}

void TuxCustomDBLookupEditProperties::SetListFieldIndex(int Index) {
  if (IsDefinedByLookupField() && !FSyncLookup)
    DatabaseError(uxTranslateString("Property already defined by lookup field"));
  TuxCustomLookupEditProperties::SetListFieldIndex(Index);
}

bool TuxCustomDBLookupEditProperties::GetIncrementalFiltering() {
  // Grid mode does not hold all records in memory, so filtering while typing is switched off
  // whatever the inherited setting says.
  return IsGridMode() ? false : TuxCustomLookupEditProperties::GetIncrementalFiltering();
}

void TuxCustomDBLookupEditProperties::GetNullKey(Variant& Key) {
  const AnsiString Names = KeyFieldNames();
  // The null key takes the shape of the real one: "A;B" gives an array of two nulls, "A" a single
  // null.
  if (uxHasMultipleFieldNames(Names))
    Key = NullArray(uxGetFieldNameCount(Names));
  else
    Key = Variant::Null();
}

bool TuxCustomDBLookupEditProperties::IsKeyTheListField() {
  if (DropDownListStyle() != lsEditList) return false;
  const AnsiString Names = KeyFieldNames();
  if (Names.empty() || uxHasMultipleFieldNames(Names)) return false;
  TuxDBDataController* DC = GetListDBDataController();
  TDataSet* D = DC ? DC->GetDataSet() : nullptr;
  TField* F = D ? D->FindField(Names) : nullptr;
  // The field objects are compared, not their names, so the displayed column must come from the
  // very field that serves as the key.
  return F && F == GetDisplayField();
}

void TuxCustomDBLookupEditProperties::LockListData() {
  TuxCustomLookupEditProperties::LockListData();
  TuxDBDataController* DC = GetListDBDataController();
  // In grid mode each lock raises the counter and opens one BeginLocate, so nested locks stay
  // paired.
  if (DC && DC->IsGridMode()) ++FLockGridModeCount;
  if (DC && FLockGridModeCount > 0) DC->BeginLocate();
}

void TuxCustomDBLookupEditProperties::UnlockListData() {
  // The counter decides here, not the current mode: a lock taken in grid mode still gets its
  // EndLocate if the mode was switched off in between. The steps run in the reverse order of
  // LockListData.
  if (FLockGridModeCount > 0) {
    if (TuxDBDataController* DC = GetListDBDataController()) DC->EndLocate();
    --FLockGridModeCount;
  }
  TuxCustomLookupEditProperties::UnlockListData();
}

int TuxCustomDBLookupEditProperties::FindByText(int ColumnIndex, const AnsiString& Text, bool Partial) {
  if (!IsGridMode()) return TuxCustomLookupEditProperties::FindByText(ColumnIndex, Text, Partial);
  TuxDBDataController* DC = GetListDBDataController();
  if (!DC || ColumnIndex < 0) return -1;
  FLocatingText = true;
  // Declared before the lock so that it is destroyed after it. Dataset events raised while the
  // lock is released therefore still find FLocatingText set and leave the cache alone.
  TuxFinally Done([this] { FLocatingText = false; });
  TDBListDataLock Lock(this);
  try {
    const AnsiString Name = DC->GetItemFieldName(ColumnIndex);
    TDataSet* D = DC->GetDataSet();
    if (!D || !D->Active()) return -1;
    TLocateOptions O;
    O << loCaseInsensitive;
    if (Partial) O << loPartialKey;
    // Locate moves the dataset, and the focused record is then the match. The index is read before
    // the guards are destroyed, so still under the lock.
    if (D->Locate(Name, Variant(Text), O)) return DC->GetFocusedRecordIndex();
  } catch (const EVariantError&) {
  } catch (const EDatabaseError&) {
  }
  return -1;
}

void TuxCustomDBLookupEditProperties::ClearLookupCache() {
  // Outside grid mode there is no list to clear, so callers need not check the mode.
  if (FLookupList && !FLocatingText) FLookupList->Clear();
}

void TuxCustomDBLookupEditProperties::GetDisplayText(const Variant& Key, AnsiString& Text, bool) {
  // The text is emptied first, so each early return below and each failed search means "no text".
  Text = "";
  const int C = GetDisplayColumnIndex();
  TuxDBDataController* DC = GetListDBDataController();
  if (C == -1 || !DC || VarIsNull(Key) || VarIsEmpty(Key)) return;
  if (IsGridMode()) {
    int Index = 0;
    // On a miss, Find leaves in Index the position where the key belongs, which Insert uses
    // further down.
    if (FLookupList->Find(Key, Index)) {
      Text = FLookupList->GetItem(Index).DisplayText;
      return;
    }
    bool Found = false;
    {
      // The list's own locating moves the dataset: that keeps the cache.
      FLocatingText = true;
      // The inner block ends before the cache is written, so the lock is released and the flag
      // reset by then. As in FindByText, the flag outlasts the lock.
      TuxFinally Done([this] { FLocatingText = false; });
      TDBListDataLock Lock(this);
      TDataSet* D = DC->GetDataSet();
      TField* F = GetDisplayField();
      try {
        if (D && D->Active() && F && D->Locate(KeyFieldNames(), Key, TLocateOptions())) {
          Text = F->AsString();
          Found = true;
        }
      } catch (const EVariantError&) {
      } catch (const EDatabaseError&) {
      }
    }
    // Only found texts are kept: a key added to the list later is asked
    // again. The cache starts over once it is full.
    if (Found) {
      // Found again: locating may have emptied the cache meanwhile.
      if (FLookupList->Count() >= MaxCachedTexts) FLookupList->Clear();
      // Index must be renewed as well: if the full cache was just cleared, a former position such
      // as 40 lies beyond the end of the empty list.
      if (!FLookupList->Find(Key, Index)) FLookupList->Insert(Index, Key, Text);
    }
    return;
  }
  int R = -1;
  try {
    // A text that cannot be a numeric key is left at -1 without a search. A remaining conversion
    // error also counts as not found, so painting a cell with an odd value shows an empty text.
    if (!TextKeyOfNoNumber(DC, Key)) R = FindKeyRecord(DC, Key);
  } catch (const EVariantError&) {
    R = -1;
  }
  if (R != -1) Text = DC->GetDisplayText(R, C);
}

int TuxCustomDBLookupEditProperties::HasTextualValue(bool EditFocused) {
  // A lookup field is edited through its key fields while the editor has the
  // focus and shown by its text otherwise.
  if (GetBoundLookupField()) return EditFocused ? 2 : 1;
  return TuxCustomLookupEditProperties::HasTextualValue(EditFocused);
}

TAlignment TuxCustomDBLookupEditProperties::GetDefaultHorzAlignment() {
  // The alignment follows the field shown in the list, not the key field, because its text is what
  // the editor displays.
  if (TField* F = GetDisplayField()) return F->Alignment();
  return TuxCustomLookupEditProperties::GetDefaultHorzAlignment();
}

int TuxCustomDBLookupEditProperties::GetDefaultMaxLength() {
  if (TField* F = GetDisplayField()) return F->Size();
  return TuxCustomLookupEditProperties::GetDefaultMaxLength();
}

void TuxCustomDBLookupEditProperties::DefaultValuesProviderDestroyed() {
  // The inherited call comes first because Changed asks for the provider again through
  // UpdateLookupField.
  TuxCustomLookupEditProperties::DefaultValuesProviderDestroyed();
  BeginUpdate();
  try {
    Changed();
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(false);
}

void TuxCustomDBLookupEditProperties::ApplyGridMode() {
  // Cached texts depend on the key fields, the display column and the source, and any of these may
  // be what has changed.
  ClearLookupCache();
  TuxDBDataController* DC = GetListDBDataController();
  if (!DC) return;
  DC->DataModeController()->SetGridMode(IsGridMode());
  if (IsGridMode()) {
    if (!FCacheLink) FCacheLink = std::make_unique<TCacheLink>(this);
    // The link follows whatever source the controller has now, and it exists in grid mode alone,
    // as no texts are cached otherwise.
    if (FCacheLink->DataSource() != DC->GetDataSource()) FCacheLink->SetDataSource(DC->GetDataSource());
  } else {
    FCacheLink.reset();
  }
}

// The inherited handling comes last, so it sees the grid mode, the lookup link and the list
// columns already settled.
void TuxCustomDBLookupEditProperties::Changed() {
  ApplyGridMode();
  UpdateLookupField();
  SyncListFieldFromLookup();
  TuxCustomLookupEditProperties::Changed();
}

void TuxCustomDBLookupEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxCustomDBLookupEditProperties*>(Source);
  if (!S) return TuxCustomLookupEditProperties::Assign(Source);
  BeginUpdate();
  try {
    TuxCustomLookupEditProperties::Assign(Source);
    // Key names are not copied when a lookup field defines them here; SetKeyFieldNames would raise
    // an error in that case.
    if (!IsDefinedByLookupField()) SetKeyFieldNames(S->KeyFieldNames());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TClass TuxCustomDBLookupEditProperties::GetLookupDataClass() {
  return TuxCustomDBLookupEditLookupData::StaticClass();
}

TuxCustomEditClass TuxCustomDBLookupEditProperties::GetContainerClass() {
  return TuxCustomDBLookupEdit::StaticClass();
}

AnsiString TuxCustomDBLookupEditProperties::KeyFieldNames() {
  TuxDBDataController* DC = GetListDBDataController();
  return DC ? DC->KeyFieldNames() : AnsiString();
}

void TuxCustomDBLookupEditProperties::SetKeyFieldNames(const AnsiString& Value) {
  if (IsDefinedByLookupField() && !FSyncLookup)
    DatabaseError(uxTranslateString("Property already defined by lookup field"));
  if (TuxDBDataController* DC = GetListDBDataController()) DC->SetKeyFieldNames(Value);
}

AnsiString TuxCustomDBLookupEditProperties::ListFieldNames() {
  AnsiString R;
  for (int I = 0, N = GetListColumnCount(); I < N; ++I) {
    AnsiString Name;
    GetListFieldName(I, Name);
    // The names are joined in column order: columns for Code and Name give "Code;Name". A column
    // without a field name leaves an empty part.
    if (I > 0) R += ";";
    R += Name;
  }
  return R;
}

void TuxCustomDBLookupEditProperties::SetListFieldNames(const AnsiString& Value) {
  // The names are compared before the columns are replaced; afterwards the old list is gone.
  const bool Differs = ListFieldNames() != Value;
  BeginListColumnsUpdate();
  try {
    // The order counts: the new columns come first, then the lookup result column is added if they
    // lack it, and last the display index is fitted to the final number of columns.
    SetListColumnsFromFieldNames(Value);
    SyncListFieldFromLookup();
    ClampListFieldIndex();
  } catch (...) {
    EndListColumnsUpdate();
    throw;
  }
  EndListColumnsUpdate();
  if (Differs) Changed();
}

void TuxCustomDBLookupEditProperties::SetGridMode(bool Value) {
  // The list of texts is created or dropped before Changed runs, because GetDisplayText uses it in
  // grid mode without testing for null.
  if (Value == IsGridMode()) return;
  if (Value)
    FLookupList = std::make_unique<TuxLookupList>();
  else
    FLookupList.reset();
  Changed();
}

// ---- the editor ----

void TuxCustomDBLookupEdit::GetClearValue(Variant& Value) {
  TuxCustomDBLookupEditProperties* P = GetActiveProperties();
  const AnsiString Names = P->KeyFieldNames();
  TDataSource* S = P->LookupSource();
  // While a lookup field with several key fields is edited through its keys, clearing must yield
  // one null per field: "A;B" gives two. A single key or an unfocused editor takes the inherited
  // value.
  if (P->IsLookupFieldBound() && GetConversionFocusFlag() && Names.find(';') != AnsiString::npos && S &&
      S->DataSet()) {
    std::vector<TField*> Fields;
    S->DataSet()->GetFieldList(Fields, Names);
    Value = NullArray(int(Fields.size()));
    return;
  }
  TuxCustomLookupEdit::GetClearValue(Value);
}

bool TuxCustomDBLookupEdit::IsValidChar(char Key) {
  // Typed characters go into the displayed text, so the display field judges them. Without such a
  // field any character is accepted.
  if (TField* F = GetActiveProperties()->GetDisplayField()) return F->IsValidChar(Key);
  return true;
}

void TuxCustomDBLookupEdit::ItemIndexToLookupKey(int Index, Variant& Key) {
  Key = Variant::Null();
  TuxDBDataController* DC = GetActiveProperties()->GetListDBDataController();
  // An index outside the list, including -1, leaves the key null.
  if (DC && Index >= 0 && Index < DC->GetRecordCount()) DC->GetRecordKeyValue(Index, Key);
}

int TuxCustomDBLookupEdit::LookupKeyToItemIndex(const Variant& Key) {
  TuxDBDataController* DC = GetActiveProperties()->GetListDBDataController();
  if (!DC || VarIsNull(Key) || VarIsEmpty(Key)) return -1;
  try {
    // A key of a type the list cannot compare raises EVariantError and is reported as -1, just
    // like a key that is absent.
    return FindKeyRecord(DC, Key);
  } catch (const EVariantError&) {
    return -1;
  }
}

// ---- the lookup DB grid ----

TuxLookupDBGridColumn::TuxLookupDBGridColumn(TCollection* ACollection) : TuxLookupGridColumn(ACollection) {}

TuxLookupGridDBDataController* TuxLookupDBGridColumn::DataController() const {
  TuxCustomLookupGrid* G = Grid();
  // Null means no grid, no controller or a controller of another class. The column's methods test
  // for it, so they also work on a column without a grid.
  return G ? dynamic_cast<TuxLookupGridDBDataController*>(G->DataController()) : nullptr;
}

AnsiString TuxLookupDBGridColumn::FieldName() const {
  TuxLookupGridDBDataController* DC = DataController();
  // The controller may have fewer items than the grid has columns, hence the check of the index;
  // such a column has an empty field name.
  return DC && Index() < DC->GetItemCount() ? DC->GetItemFieldName(Index()) : AnsiString();
}

void TuxLookupDBGridColumn::SetFieldName(const AnsiString& Value) {
  if (TuxLookupGridDBDataController* DC = DataController()) DC->ChangeFieldName(Index(), Value);
}

TField* TuxLookupDBGridColumn::GetField() const {
  TuxLookupGridDBDataController* DC = DataController();
  return DC && Index() < DC->GetItemCount() ? DC->GetItemField(Index()) : nullptr;
}

AnsiString TuxLookupDBGridColumn::GetDefaultCaption() {
  // The caption comes from the field object when the dataset offers one and otherwise from the
  // bare field name.
  if (TField* F = GetField()) return F->DisplayName();
  return FieldName();
}

TuxEditRepositoryItem* TuxLookupDBGridColumn::GetDefaultRepositoryItem() {
  return GetEditDBRegisteredRepositoryItems()->GetItemByField(GetField());
}

int TuxLookupDBGridColumn::GetDefaultWidth() {
  TField* F = GetField();
  TuxCustomLookupGrid* G = Grid();
  if (!F || !G) return TuxLookupGridColumn::GetDefaultWidth();
  TuxCanvas* C = uxGetScreenCanvas();
  // The font is set before measuring, as TextWidth depends on the canvas font.
  if (TFont* Font = GetFont()) C->Font()->Assign(Font);
  // With a "0" 7 pixels wide and a DisplayWidth of 10 the column gets 7 * 10 + 4 = 74 pixels. A
  // visible header can widen it to fit its caption but not narrow it.
  int W = C->TextWidth("0") * F->DisplayWidth() + 4;
  if (G->Options()->ShowHeader()) {
    TuxLookAndFeelPainterClass LF = G->GetPainter();
    if (LF) W = std::max(W, LF->GetHeaderWidth(C, uxAllBorders, Caption(), G->Font()));
  }
  CheckWidth(W);
  return W;
}

TClass TuxLookupDBGridColumn::GetDefaultValuesProviderClass() {
  return TuxLookupDBGridDefaultValuesProvider::StaticClass();
}

void TuxLookupDBGridColumn::UpdateProviderField() {
  // A null field is passed on too, which makes the provider drop a field the column no longer has.
  if (auto* P = dynamic_cast<TuxCustomDBEditDefaultValuesProvider*>(DefaultValuesProvider())) P->SetField(GetField());
}

void TuxLookupDBGridColumn::Assign(TPersistent* Source) {
  // The field name is copied first, so the inherited part runs on a column that is already bound.
  if (auto* S = dynamic_cast<TuxLookupDBGridColumn*>(Source)) SetFieldName(S->FieldName());
  TuxLookupGridColumn::Assign(Source);
}

TuxLookupDBGridColumn* TuxLookupDBGridColumns::FindByFieldName(const AnsiString& Name) const {
  // Names are compared without regard to case, and the first match wins.
  for (int I = 0; I < Count(); ++I)
    if (AnsiCompareText(Items(I)->FieldName(), Name) == 0) return Items(I);
  return nullptr;
}

TuxLookupGridDBDataController::TuxLookupGridDBDataController(TComponent* AOwner) : TuxDBDataController(AOwner) {
  DataModeController()->SetSyncMode(false);
  DataModeController()->InsertSyncEnabled = false;
}

TuxCustomLookupDBGrid* TuxLookupGridDBDataController::Grid() const {
  return dynamic_cast<TuxCustomLookupDBGrid*>(Owner());
}

TObject* TuxLookupGridDBDataController::GetItem(int Index) {
  TuxCustomLookupDBGrid* G = Grid();
  // An index without a column gives null instead of reaching into the collection.
  return G && Index >= 0 && Index < G->Columns()->Count() ? G->Columns()->Items(Index) : nullptr;
}

void TuxLookupGridDBDataController::UpdateScrollBars() {
  if (TuxCustomLookupDBGrid* G = Grid()) G->UpdateScrollBars();
}

TuxCustomLookupDBGrid::TuxCustomLookupDBGrid(TComponent* AOwner) : TuxCustomLookupGrid(AOwner) {}

TDataSource* TuxCustomLookupDBGrid::DataSource() const {
  return DataController() ? DataController()->GetDataSource() : nullptr;
}

void TuxCustomLookupDBGrid::SetDataSource(TDataSource* Value) {
  // The grid keeps no source of its own: the controller holds it, and without a controller the
  // value is dropped.
  if (DataController()) DataController()->SetDataSource(Value);
}

AnsiString TuxCustomLookupDBGrid::KeyFieldNames() const {
  return DataController() ? DataController()->KeyFieldNames() : AnsiString();
}

void TuxCustomLookupDBGrid::SetKeyFieldNames(const AnsiString& Value) {
  if (DataController()) DataController()->SetKeyFieldNames(Value);
}

void TuxCustomLookupDBGrid::CreateColumnsFromFieldNames(const std::vector<AnsiString>& List) {
  BeginUpdate();
  try {
    // The update lock spans the whole loop, so the grid reacts once and not after each column. It
    // is released on failure as well, with the columns added so far left in place.
    for (const AnsiString& Name : List) Columns()->Add()->SetFieldName(Name);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TuxCustomLookupDBGrid::SetListColumnsFromFieldNames(const AnsiString& Names) {
  Columns()->Clear();
  CreateColumnsFromFieldNames(SplitNames(Names));
}

TuxLookupGridColumnClass TuxCustomLookupDBGrid::GetColumnClass() { return TuxLookupDBGridColumn::StaticClass(); }

TClass TuxCustomLookupDBGrid::GetColumnsClass() { return TuxLookupDBGridColumns::StaticClass(); }

TClass TuxCustomLookupDBGrid::GetDataControllerClass() { return TuxLookupGridDBDataController::StaticClass(); }

void TuxCustomLookupDBGrid::DataChanged() {
  // Fields may have been replaced since the last change, so the providers get the current ones
  // before the inherited handling can ask them for defaults.
  for (int I = 0; I < Columns()->Count(); ++I) Columns()->Items(I)->UpdateProviderField();
  TuxCustomLookupGrid::DataChanged();
}

bool TuxCustomLookupDBGrid::UsesDataSetScrollBar() {
  TuxLookupGridDBDataController* DC = DataController();
  // Record numbers and counts serve as scroll positions only if the dataset is sequenced;
  // otherwise the inherited scroll bar is used.
  return DC && DC->IsGridMode() && DC->IsDataSetSequenced();
}

void TuxCustomLookupDBGrid::InitScrollBarsParameters() {
  if (!UsesDataSetScrollBar()) return TuxCustomLookupGrid::InitScrollBarsParameters();
  TuxLookupGridDBDataController* DC = DataController();
  const int Visible = VisibleRowCount();
  // The range is widened by the page so that the thumb can reach the last record. With 100 records
  // and 10 visible rows the maximum is 108; the last position for a page of 10 is 108 - 10 + 1 =
  // 99, which is record 100 counted from zero.
  SetScrollBarInfo(sbVertical, 0, DC->GetDataSetRecordCount() + Visible - 2, 1, Visible, DC->GetDataSetRecNo() - 1,
                   true, true);
}

void TuxCustomLookupDBGrid::Scroll(TScrollBarKind Kind, TScrollCode Code, int& ScrollPos) {
  if (Kind != sbVertical || !UsesDataSetScrollBar()) return TuxCustomLookupGrid::Scroll(Kind, Code, ScrollPos);
  TuxLookupGridDBDataController* DC = DataController();
  Word Key = 0;
  switch (Code) {
    case scLineUp:
      MoveFocusedRow(false);
      break;
    case scLineDown:
      MoveFocusedRow(true);
      break;
    case scPageUp:
      Key = VK_PRIOR;
      // Paging goes through the key handler, so the scroll bar and the keyboard move the focus in
      // the same way.
      KeyDown(Key, TShiftState());
      break;
    case scPageDown:
      Key = VK_NEXT;
      KeyDown(Key, TShiftState());
      break;
    case scPosition:
      // Scroll positions start at 0 and record numbers at 1: position 24 selects record 25.
      DC->SetDataSetRecNo(ScrollPos + 1);
      break;
    default:
      return TuxCustomLookupGrid::Scroll(Kind, Code, ScrollPos);
  }
  // The position is read back from the dataset because a move may stop early: a line up on the
  // first record leaves it at 0.
  ScrollPos = DC->GetDataSetRecNo() - 1;
}
