/*
 * Supplies an editor with its defaults by asking the dataset field it is bound to. Most answers
 * pass through IsDataAvailable first and fall back to the base provider or to an empty value when
 * it fails; the precision is read from the field even while the dataset is closed, and the
 * question whether editing can start goes to the data source instead. SetDataSource and SetField
 * keep the free notificator's list in step with the two pointers, so a destroyed component leaves
 * null behind and later answers take the fallback. The derived providers for lookup columns and
 * grid items replace the display format rule with one that starts from their owner.
 */
#include "grid/uxdbdefaults.h"

#include "data/uxdbadapters.h"
#include "grid/uxgriddata.h"
#include "grid/uxgridtable.h"
#include "grid/uxlookupgrid.h"
#include "platform/db/db.h"
#include "platform/rtl/strings.h"

TuxCustomDBEditDefaultValuesProvider::TuxCustomDBEditDefaultValuesProvider(TPersistent* AOwner)
    : TuxCustomEditDefaultValuesProvider(AOwner) {
  FFreeNotificator = new TuxFreeNotificator(nullptr);
  // The handler captures this, so it must not outlive the provider; the destructor detaches it
  // before the notificator is deleted.
  FFreeNotificator->OnFreeNotification = [this](TComponent* Sender) { FieldOrSourceFreed(Sender); };
}

TuxCustomDBEditDefaultValuesProvider::~TuxCustomDBEditDefaultValuesProvider() {
  // The notificator is freed first: its own free notifications then clear
  // the watched components' links to it.
  TuxFreeNotificator* N = FFreeNotificator;
  // The member is cleared before the teardown starts, so a setter reached meanwhile finds no
  // notificator and leaves it alone.
  FFreeNotificator = nullptr;
  if (N) {
    N->OnFreeNotification = nullptr;
    N->RemoveSender(FDataSource);
    N->RemoveSender(FField);
    delete N;
  }
  FDataSource = nullptr;
  FField = nullptr;
}

void TuxCustomDBEditDefaultValuesProvider::SetDataSource(TDataSource* Value) {
  if (Value == FDataSource) return;
  // The old source is unregistered before the pointer moves on. If it stayed registered, its later
  // destruction would reach FieldOrSourceFreed, no longer match FDataSource and wrongly clear the
  // field.
  if (FDataSource && FFreeNotificator) FFreeNotificator->RemoveSender(FDataSource);
  FDataSource = Value;
  if (FDataSource && FFreeNotificator) FFreeNotificator->AddSender(FDataSource);
}

void TuxCustomDBEditDefaultValuesProvider::SetField(TField* Value) {
  if (Value == FField) return;
  if (FField && FFreeNotificator) FFreeNotificator->RemoveSender(FField);
  FField = Value;
  if (FField && FFreeNotificator) FFreeNotificator->AddSender(FField);
}

void TuxCustomDBEditDefaultValuesProvider::FieldOrSourceFreed(TComponent* Sender) {
  // A sender that is not the data source is taken to be the field. That holds because the setters
  // keep just the current source and the current field registered.
  if (Sender == FDataSource)
    SetDataSource(nullptr);
  else
    SetField(nullptr);
}

bool TuxCustomDBEditDefaultValuesProvider::IsDataAvailable() {
  return FField && FField->DataSet() && FField->DataSet()->State() != dsInactive;
}

bool TuxCustomDBEditDefaultValuesProvider::CanStartEditing() {
  if (!FDataSource) return false;
  // With AutoEdit off, an editor may start only when the dataset is already in edit or insert
  // state. The field plays no part here.
  return FDataSource->AutoEdit() || FDataSource->State() == dsEdit || FDataSource->State() == dsInsert;
}

TAlignment TuxCustomDBEditDefaultValuesProvider::GetDefaultAlignment() {
  return IsDataAvailable() ? FField->Alignment() : TuxCustomEditDefaultValuesProvider::GetDefaultAlignment();
}

int TuxCustomDBEditDefaultValuesProvider::GetDefaultBlobKind() {
  // Blob types outside the cases below give bkNone, although IsBlobValue can still be true for
  // them.
  if (!IsDataAvailable()) return bkNone;
  switch (FField->DataType()) {
    case ftMemo:
    case ftFmtMemo:
      return bkMemo;
    case ftGraphic:
      return bkGraphic;
    case ftParadoxOle:
    case ftDBaseOle:
      return bkOLE;
    default:
      return bkNone;
  }
}

bool TuxCustomDBEditDefaultValuesProvider::IsFieldModifiable() {
  if (GetDefaultReadOnly() || !IsDataAvailable()) return false;
  // A lookup field that cannot be modified itself still counts as modifiable when
  // uxCanModifyLookupField allows it. Read-only was tested before and overrides both.
  return FField->CanModify() || (FField->Lookup() && uxCanModifyLookupField(FField));
}

AnsiString TuxCustomDBEditDefaultValuesProvider::GetDefaultDisplayFormat() {
  // The format is handed out for numeric fields alone. HasDisplayFormat also counts the format of
  // date fields, so the two methods can differ for those.
  return IsDataAvailable() && dynamic_cast<TNumericField*>(FField) ? FField->DisplayFormat() : AnsiString();
}

AnsiString TuxCustomDBEditDefaultValuesProvider::GetDefaultEditFormat() {
  return IsDataAvailable() && dynamic_cast<TNumericField*>(FField) ? FField->EditFormat() : AnsiString();
}

AnsiString TuxCustomDBEditDefaultValuesProvider::GetDefaultEditMask() {
  return IsDataAvailable() ? FField->EditMask() : AnsiString();
}

bool TuxCustomDBEditDefaultValuesProvider::IsDefaultFloatValue() {
  if (!IsDataAvailable()) return TuxCustomEditDefaultValuesProvider::IsDefaultFloatValue();
  const TFieldType T = FField->DataType();
  return T == ftFloat || T == ftCurrency || T == ftBCD;
}

int TuxCustomDBEditDefaultValuesProvider::GetDefaultMaxLength() {
  // Size is a number of characters for the string types; for others, such as BCD fields, it means
  // something else and the base answer is used.
  if (IsDataAvailable() && (FField->DataType() == ftString || FField->DataType() == ftWideString))
    return FField->Size();
  return TuxCustomEditDefaultValuesProvider::GetDefaultMaxLength();
}

double TuxCustomDBEditDefaultValuesProvider::FieldBound(bool Max) {
  // The base methods are called by qualified name because GetDefaultMaxValue and
  // GetDefaultMinValue are themselves built on FieldBound; a virtual call here would never end.
  double Result = Max ? TuxCustomEditDefaultValuesProvider::GetDefaultMaxValue()
                      : TuxCustomEditDefaultValuesProvider::GetDefaultMinValue();
  if (!IsDataAvailable()) return Result;
  if (auto* F = dynamic_cast<TIntegerField*>(FField)) return static_cast<double>(Max ? F->MaxValue() : F->MinValue());
  if (auto* F = dynamic_cast<TFloatField*>(FField)) {
    // Rounded to the field's precision in significant digits, as the field shows it.
    const double V = Max ? F->MaxValue() : F->MinValue();
    // The rounding goes through text: with a precision of 4, a bound of 1234.56 becomes "1235" and
    // is read back as 1235. If the text cannot be read back, the unrounded bound is returned.
    double R = 0;
    if (TryStrToFloat(FloatToStrF(V, ffGeneral, F->Precision(), F->Precision()), R)) return R;
    return V;
  }
  if (auto* F = dynamic_cast<TBCDField*>(FField)) {
    const Currency C = Max ? F->MaxValue() : F->MinValue();
    // Currency stores a scaled integer; with the usual scale of 10000, a Value of 12500 gives the
    // bound 1.25.
    return static_cast<double>(C.Value) / static_cast<double>(Currency::Scale);
  }
  return Result;
}

double TuxCustomDBEditDefaultValuesProvider::GetDefaultMaxValue() { return FieldBound(true); }
double TuxCustomDBEditDefaultValuesProvider::GetDefaultMinValue() { return FieldBound(false); }

int TuxCustomDBEditDefaultValuesProvider::GetDefaultPrecision() {
  // Read whenever a field is assigned, open or not.
  if (auto* F = dynamic_cast<TFloatField*>(FField)) return F->Precision();
  // A cast of a null field yields null, so a missing field falls through to the base precision
  // without a test of its own.
  if (auto* F = dynamic_cast<TBCDField*>(FField)) return F->Precision();
  return TuxCustomEditDefaultValuesProvider::GetDefaultPrecision();
}

bool TuxCustomDBEditDefaultValuesProvider::GetDefaultReadOnly() {
  return IsDataAvailable() ? FField->ReadOnly() : TuxCustomEditDefaultValuesProvider::GetDefaultReadOnly();
}

bool TuxCustomDBEditDefaultValuesProvider::GetDefaultRequired() {
  return IsDataAvailable() ? FField->Required() : TuxCustomEditDefaultValuesProvider::GetDefaultRequired();
}

bool TuxCustomDBEditDefaultValuesProvider::IsBlobValue() { return IsDataAvailable() && FField->IsBlob(); }

bool TuxCustomDBEditDefaultValuesProvider::IsCurrencyValue() {
  if (IsDataAvailable()) {
    // A float or BCD field decides alone: its false is returned as it is and does not fall back to
    // the base answer.
    if (auto* F = dynamic_cast<TFloatField*>(FField)) return F->IsCurrency();
    if (auto* F = dynamic_cast<TBCDField*>(FField)) return F->IsCurrency();
  }
  return TuxCustomEditDefaultValuesProvider::IsCurrencyValue();
}

bool TuxCustomDBEditDefaultValuesProvider::HasDisplayFormat(bool CurrencyCounts) {
  if (!IsDataAvailable()) return false;
  // A text handler on the field settles the question before its type or format is looked at.
  if (FField->OnGetText) return true;
  bool Result = false;
  // A currency field without a DisplayFormat gives true when CurrencyCounts is true and false
  // otherwise; with a DisplayFormat it gives true either way.
  if (auto* F = dynamic_cast<TFloatField*>(FField)) Result = Result || (F->IsCurrency() && CurrencyCounts);
  if (auto* F = dynamic_cast<TBCDField*>(FField)) Result = Result || (F->IsCurrency() && CurrencyCounts);
  if (dynamic_cast<TDateTimeField*>(FField)) Result = Result || !FField->DisplayFormat().empty();
  if (dynamic_cast<TNumericField*>(FField)) Result = Result || !FField->DisplayFormat().empty();
  return Result;
}

bool TuxCustomDBEditDefaultValuesProvider::HasGetTextHandler() {
  // Passing false keeps the currency flag alone from counting as formatting. HasDisplayFormat is
  // virtual, so in the derived providers the column's or item's rule decides this half.
  return HasDisplayFormat(false) && GetDefaultDisplayFormat().empty();
}

bool TuxCustomDBEditDefaultValuesProvider::HasSetTextHandler() {
  return IsDataAvailable() && static_cast<bool>(FField->OnSetText);
}

bool TuxCustomDBEditDefaultValuesProvider::IsValidChar(char Key) {
  return IsDataAvailable() ? FField->IsValidChar(Key) : TuxCustomEditDefaultValuesProvider::IsValidChar(Key);
}

// ---------------------------------------------------------------------------

namespace {
// The lookup grid's rule: its data controller keeps a display text for the
// item of the column that owns the provider.
bool LookupColumnTextStored(TPersistent* Owner) {
  auto* Column = dynamic_cast<TuxLookupGridColumn*>(Owner);
  TuxCustomLookupGrid* Grid = Column ? Column->Grid() : nullptr;
  TuxCustomDataController* DC = Grid ? Grid->DataController() : nullptr;
  const int Index = Column ? Column->Index() : -1;
  // An owner of another class, a column without a grid, a grid without a data controller and an
  // index the controller has no item for all end in false here.
  return DC && Index >= 0 && Index < DC->GetItemCount() && DC->GetItemTextStored(Index);
}
}  // namespace

bool TuxLookupGridDefaultValuesProvider::HasDisplayFormat(bool) { return LookupColumnTextStored(Owner()); }

// The inherited rule is not consulted: the field's text handler, format and currency flag have no
// say in a lookup grid column.
bool TuxLookupDBGridDefaultValuesProvider::HasDisplayFormat(bool) { return LookupColumnTextStored(Owner()); }

bool TuxGridDBDefaultValuesProvider::IsFieldModifiable() {
  // An empty field name answers before the inherited test, so neither the read-only state nor a
  // closed dataset can block an unbound item.
  return FFieldName.empty() || TuxCustomDBEditDefaultValuesProvider::IsFieldModifiable();
}

bool TuxGridDBDefaultValuesProvider::HasDisplayFormat(bool CurrencyCounts) {
  // The grid item's rule: the controller keeps the item's values as texts,
  // or the item formats its data texts itself.
  auto* B = dynamic_cast<TuxGridItemDataBinding*>(Owner());
  TuxCustomGridTableItem* Item = B ? B->OwnerItem() : nullptr;
  if (!Item) return false;
  if (TuxCustomDataController* DC = Item->DataController()) {
    const int Index = DC->GetItemIndexByItem(Item);
    // The flag is handed over inverted: a caller for whom currency counts passes true and the
    // controller receives false. A negative index or a false answer is not final, as the item's
    // own text handler is still asked below.
    if (Index >= 0 && DC->IsDisplayFormatDefined(Index, !CurrencyCounts)) return true;
  }
  return static_cast<bool>(Item->OnGetDataText());
}
