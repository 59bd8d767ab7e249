/*
 * Converts between the loosely typed cells of a dataset record and the typed values, display texts
 * and raw buffers that callers use, and keeps the lists in which fields and field definitions are
 * found by name. A read fetches the cell through PeekCell or GetCell, and the field class
 * interprets its kind; no cell means NULL. A write is checked by the class, turned into a cell and
 * handed to SetCell, which passes it to the dataset. Values a class cannot read are detected by
 * ForeignText and shown as stored. Structural changes such as name, kind, size or dataset need a
 * closed dataset.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/db/db.h"
#include "platform/db/datetext.h"
#include "platform/db/dbconsts.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strings.h"

using pvdb::Cell;

namespace {

// TFields stores and looks up names under this key, so both sides must fold the case the same way
// or a lookup misses.
AnsiString UpperKey(const AnsiString& s) { return UpperCase(s); }

// INT64_MAX has no exact double; it rounds up to this value. Range tests therefore use "less than
// 2^63" and not "at most INT64_MAX".
constexpr double kTwoTo63 = 9223372036854775808.0;

// The range message of field F for Value and its bounds.
[[noreturn]] void FieldRangeError(const TField* f, double Value, double Min, double Max) {
  DatabaseErrorFmt(SFieldRangeError, {FloatToStr(Value), f->DisplayName(), FloatToStr(Min), FloatToStr(Max)},
                   f->DataSet());
}

// Whether D is a whole number of Lo .. Hi; V gets it.
bool WholeWithin(double d, Int64 lo, Int64 hi, Int64& v) {
  // The range is tested before the cast, because converting a double outside Int64 is undefined.
  // -2^63 passes and 2^63 does not.
  if (!(d >= -kTwoTo63 && d < kTwoTo63) || d != std::trunc(d)) return false;  // NaN fails the first test
  v = static_cast<Int64>(d);
  return v >= lo && v <= hi;
}

// A number read as an integer of Lo .. Hi: a fraction rounds (half away
// from zero), as the field converts it; a number beyond Lo .. Hi is none of
// its integers (the range message), and NaN no number (Text names it).
Int64 FloatInt(double d, const AnsiString& text, const TField* f, Int64 lo = INT64_MIN, Int64 hi = INT64_MAX) {
  if (std::isnan(d)) DatabaseErrorFmt(SInvalidIntegerValue, {text, f->DisplayName()}, f->DataSet());
  Int64 v;
  // The rounded number is tested, but the message names the number as it was: with a highest value
  // of 100, 100.4 reads as 100 and 100.5 is reported as 100.5.
  if (!WholeWithin(std::round(d), lo, hi, v)) FieldRangeError(f, d, static_cast<double>(lo), static_cast<double>(hi));
  return v;
}

// Reads a cell as a 64-bit integer for field F, which is used only in error messages. NULL gives
// 0, so a caller that must tell the two apart tests for NULL first.
Int64 CellInt(const Cell& c, const TField* f) {
  switch (c.kind) {
    case Cell::Int: return c.i;
    case Cell::Float: return FloatInt(c.d, FloatToStr(c.d), f);
    case Cell::Text:
    case Cell::Blob: {
      Int64 v;
      // The integer parser goes first so that long numbers keep every digit: 9007199254740993
      // would lose its last digit on the way through a double.
      if (TryStrToInt64(Trim(c.s), v)) return v;
      double d;
      // Text with a fraction ends up here: "12.6" is read as 12.6 and rounds to 13.
      if (TryStrToFloat(Trim(c.s), d)) return FloatInt(d, c.s, f);
      DatabaseErrorFmt(SInvalidIntegerValue, {c.s, f->DisplayName()}, f->DataSet());
    }
    default: return 0;
  }
}

// Reads a cell as a double. Text is tried as a number first and then as a date in the file's form,
// which gives its day number; text that is neither raises the error. NULL gives 0.
double CellFloat(const Cell& c, const TField* f) {
  switch (c.kind) {
    case Cell::Int: return static_cast<double>(c.i);
    case Cell::Float: return c.d;
    case Cell::Text:
    case Cell::Blob: {
      double d;
      if (TryStrToFloat(Trim(c.s), d)) return d;
      TDateTime t;
      if (pvdb::TryFileTextToDateTime(c.s, t)) return t;
      DatabaseErrorFmt(SInvalidFloatValue, {c.s, f->DisplayName()}, f->DataSet());
    }
    default: return 0;
  }
}

// Bytes of a blob come back unchanged here; ShownText is the variant for display. NULL gives an
// empty text.
AnsiString CellText(const Cell& c) {
  switch (c.kind) {
    case Cell::Int: return IntToStr(c.i);
    case Cell::Float: return FloatToStr(c.d);
    case Cell::Text:
    case Cell::Blob: return c.s;
    default: return {};
  }
}

// Whether Bytes are UTF-8 text without a NUL.
bool IsUtf8Text(const std::string& Bytes) {
  for (size_t i = 0; i < Bytes.size();) {
    const unsigned char b = static_cast<unsigned char>(Bytes[i]);
    // The top bits of the first byte give the length of the sequence: 0xC3 shifted right by 5 is
    // 6, so two bytes. A continuation byte such as 0x80 in first place matches no pattern, gives 0
    // and ends the test.
    const size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    // The length check also keeps the inner loop from reading past the end when the last sequence
    // is cut short.
    if (b == 0 || n == 0 || i + n > Bytes.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(Bytes[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  // Empty bytes arrive here without entering the loop and count as text.
  return true;
}

// The text a blob stands for in a text field: the text its bytes spell when
// they are UTF-8 text, as SQLite reads a blob as text; otherwise the blob as
// SQL writes it (X'00FF').
AnsiString BlobText(const std::string& Bytes) {
  if (IsUtf8Text(Bytes)) return Utf8ToAnsi(Bytes);
  AnsiString hex = "X'";
  for (unsigned char b : Bytes) {
    // High half first, so the byte 0x4A becomes "4A".
    hex += "0123456789ABCDEF"[b >> 4];
    hex += "0123456789ABCDEF"[b & 15];
  }
  return hex + "'";
}

// A value as a field that cannot read it shows it: a blob as BlobText.
AnsiString ShownText(const Cell& c) { return c.kind == Cell::Blob ? BlobText(c.s) : CellText(c); }

Cell IntCell(Int64 v) {
  Cell c;
  c.kind = Cell::Int;
  c.i = v;
  return c;
}
Cell FloatCell(double v) {
  Cell c;
  c.kind = Cell::Float;
  c.d = v;
  return c;
}
Cell TextCell(AnsiString s) {
  Cell c;
  c.kind = Cell::Text;
  c.s = std::move(s);
  return c;
}

// The characters of S: a double-byte character counts as one.
size_t CharCount(const AnsiString& s) {
  size_t chars = 0;
  // A lead byte at the very end has no partner and counts as one character. Lead, trail and 'a'
  // are three bytes but two characters.
  for (size_t i = 0; i < s.size(); ++chars) i += (IsDBCSLeadByte(s[i]) && i + 1 < s.size()) ? 2 : 1;
  return chars;
}

}  // namespace

// ---------------------------------------------------------------------------
// Field definitions

TClass TFieldDef::FieldClass() const { return FieldClassOf(DataType); }

// Positions start at 0. The definition stays owned by the list, and a bad index raises EListError,
// not a database error.
TFieldDef* TFieldDefs::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", {Index}));
  return FItems[Index].get();
}

// Names must be unique regardless of case. The number handed to the definition is Count() + 1,
// taken before the insertion, so the first one gets 1. The list owns the object, and the returned
// pointer stays valid while the vector grows because the object itself lives on the heap.
TFieldDef* TFieldDefs::Add(const AnsiString& Name, TFieldType DataType, int Size, bool Required) {
  if (IndexOf(Name) >= 0) DatabaseErrorFmt(SDuplicateFieldName, {Name});
  FItems.push_back(std::make_unique<TFieldDef>(Name, DataType, Size, Required, Count() + 1));
  return FItems.back().get();
}

// Linear search that ignores case; -1 tells the caller there is no such name.
int TFieldDefs::IndexOf(const AnsiString& Name) const {
  for (int k = 0; k < Count(); ++k)
    if (SameText(FItems[k]->Name, Name)) return k;
  return -1;
}

// Raises an error for an unknown name, so the result needs no null test; IndexOf is the quiet way
// to ask.
TFieldDef* TFieldDefs::Find(const AnsiString& Name) const {
  int i = IndexOf(Name);
  if (i < 0) DatabaseErrorFmt(SFieldNotFound, {Name});
  return FItems[i].get();
}

// Whatever the caller's list held before is dropped.
void TFieldDefs::GetItemNames(TStrings* List) const {
  List->Clear();
  for (auto& d : FItems) List->Add(d->Name);
}

// ---------------------------------------------------------------------------
// TFields

TField* TFields::Fields(int Index) const {
  if (Index < 0 || Index >= Count()) DatabaseError(SFieldIndexError, FDataSet);
  return FList[Index];
}

// Searches the name map, not the list, so a field without a name cannot be found here. Gives null
// for an unknown name.
TField* TFields::FindField(const AnsiString& FieldName) const {
  auto it = FByName.find(UpperKey(FieldName));
  return it == FByName.end() ? nullptr : it->second;
}

// The demanding form of FindField: it raises an error and never returns null.
TField* TFields::FieldByName(const AnsiString& FieldName) const {
  TField* f = FindField(FieldName);
  if (!f) DatabaseErrorFmt(SFieldNotFound, {FieldName}, FDataSet);
  return f;
}

// Returns the first field in list order with that number, or null if there is none; this number is
// independent of the position that Fields takes.
TField* TFields::FieldByNumber(int FieldNo) const {
  for (TField* f : FList)
    if (f->FieldNo() == FieldNo) return f;
  return nullptr;
}

int TFields::IndexOf(const TField* Field) const {
  auto it = std::find(FList.begin(), FList.end(), Field);
  return it == FList.end() ? -1 : static_cast<int>(it - FList.begin());
}

void TFields::GetFieldNames(TStrings* List) const {
  List->Clear();
  for (TField* f : FList) List->Add(f->FieldName());
}

void TFields::Add(TField* Field) {
  // The duplicate test comes before anything is stored, so a refused field leaves list and map as
  // they were. Fields without a name skip it, and any number of them may be in the list.
  if (!Field->FieldName().empty() && FindField(Field->FieldName()))
    DatabaseErrorFmt(SDuplicateFieldName, {Field->FieldName()}, FDataSet);
  FList.push_back(Field);
  if (!Field->FieldName().empty()) FByName[UpperKey(Field->FieldName())] = Field;
}

// The field leaves the list before the map is rebuilt, so Rehash does not touch it. That matters
// when the call comes from the field's own destructor. A field that is not in the list changes
// nothing.
void TFields::Remove(TField* Field) {
  FList.erase(std::remove(FList.begin(), FList.end(), Field), FList.end());
  Rehash();
}

// List and map are emptied together; the fields themselves are not deleted.
void TFields::Clear() {
  FList.clear();
  FByName.clear();
}

// Builds the name map anew from the list. It has to run after a rename or a removal, since the map
// would otherwise keep the old key.
void TFields::Rehash() {
  FByName.clear();
  for (TField* f : FList)
    if (!f->FieldName().empty()) FByName.emplace(UpperKey(f->FieldName()), f);
}

// ---------------------------------------------------------------------------
// TField

TField::TField(TComponent* AOwner) : TComponent(AOwner) {}

// Detaches the field from both datasets that know it. An open dataset is closed first, since the
// field set of an open one must not change.
TField::~TField() {
  if (FDataSet) {
    TDataSet* ds = FDataSet;
    if (ds->Active()) {
      // An exception that left a destructor would end the program, so a failing Close is swallowed
      // and the field is still taken off the list.
      try {
        ds->Close();
      } catch (...) {
      }
    }
    ds->FFields->Remove(this);
    FDataSet = nullptr;
  }
  // Without this the lookup dataset would later notify an object that no longer exists.
  if (FLookupDataSet) FLookupDataSet->RemoveFreeNotification(this);
}

// Guard of the setters that change the structure. A field without a dataset passes.
void TField::CheckInactive() const {
  if (FDataSet && FDataSet->Active()) DatabaseError(SDataSetOpen, FDataSet);
}

// Moves the field to another dataset, or detaches it when Value is null. Both the old and the new
// dataset have to be closed.
void TField::SetDataSet(TDataSet* Value) {
  if (Value == FDataSet) return;
  CheckInactive();
  if (Value && Value->Active()) DatabaseError(SDataSetOpen, Value);
  // Joining the new dataset comes before leaving the old one: Add raises an error on a duplicate
  // name, and the field then still belongs where it was.
  if (Value) Value->FFields->Add(this);
  if (FDataSet) FDataSet->FFields->Remove(this);
  FDataSet = Value;
}

void TField::SetFieldName(const AnsiString& Value) {
  if (Value == FFieldName) return;
  CheckInactive();
  if (FDataSet) {
    TField* other = FDataSet->FFields->FindField(Value);
    // The lookup ignores case, so changing "id" to "ID" finds this very field; that is allowed,
    // and only another field with the name is a duplicate.
    if (other && other != this) DatabaseErrorFmt(SDuplicateFieldName, {Value}, FDataSet);
  }
  FFieldName = Value;
  // The new name must be set before this call, as the map is built from the names the fields have
  // now.
  if (FDataSet) FDataSet->FFields->Rehash();
}

void TField::SetFieldKind(TFieldKind Value) {
  if (Value == FFieldKind) return;
  CheckInactive();
  FFieldKind = Value;
}

// Position within the dataset's list, or -1 for a field without a dataset.
int TField::Index() const { return FDataSet ? FDataSet->FFields->IndexOf(this) : -1; }

void TField::SetIndex(int Value) {
  if (!FDataSet) return;
  auto& list = FDataSet->FFields->FList;
  int cur = Index();
  // A position out of range is moved to the nearest end and raises no error.
  Value = std::clamp(Value, 0, static_cast<int>(list.size()) - 1);
  if (cur == Value) return;
  list.erase(list.begin() + cur);
  // Value is the final position, counted after the removal: in A, B, C, D, moving A to 2 leaves B,
  // C, D and then gives B, C, A, D. The name map holds pointers, not positions, and stays valid.
  list.insert(list.begin() + Value, this);
  PropertyChanged(true);
}

void TField::SetSize(int Value) {
  CheckInactive();
  FSize = Value;
}

// Tells the controls of an open dataset that a property changed. Layout is true for changes to
// order, label, width or visibility, and false when only the shown values or their editing are
// affected. On a closed dataset nothing is sent.
void TField::PropertyChanged(bool Layout) {
  if (FDataSet && FDataSet->Active()) {
    ++FDataSet->FChangeCount;  // the fields show their values anew
    FDataSet->DataEvent(Layout ? deLayoutChange : deDataSetChange, 0);
  }
}

void TField::SetDisplayLabel(const AnsiString& Value) {
  if (Value == FDisplayLabel) return;
  // A label equal to the field name is kept as empty, which means no label of its own.
  FDisplayLabel = Value == FFieldName ? AnsiString() : Value;
  PropertyChanged(true);
}

// Zero or a negative width stands for "not set" and gives the default width of the class.
int TField::DisplayWidth() const { return FDisplayWidth > 0 ? FDisplayWidth : DefaultWidth(); }

void TField::SetDisplayWidth(int Value) {
  if (Value == FDisplayWidth) return;
  FDisplayWidth = Value;
  PropertyChanged(true);
}

void TField::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  PropertyChanged(true);
}

void TField::SetReadOnly(bool Value) {
  if (Value == FReadOnly) return;
  FReadOnly = Value;
  PropertyChanged(false);
}

void TField::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  // There is no early return for an equal value as in the other setters: the call itself marks the
  // alignment as chosen, even when it equals the current one.
  FAlignmentSet = true;
  PropertyChanged(false);
}

void TField::SetDisplayFormat(const AnsiString& Value) {
  if (Value == FDisplayFormat) return;
  FDisplayFormat = Value;
  PropertyChanged(false);
}

// Whether an edit of this field may begin. For string fields the answer depends on the current
// record, so it can change as the dataset moves and should not be cached.
bool TField::CanModify() const {
  // Only data fields with a positive field number can be edited; calculated and lookup fields
  // cannot.
  if (!FDataSet || FFieldKind != fkData || FFieldNo <= 0) return false;
  if (FReadOnly || !FDataSet->CanModify()) return false;
  // A blob another program wrote into a text column is not edited as the
  // text shown for it: that would replace bytes the text does not show.
  if (InheritsFrom(TStringField::StaticClass()) && FDataSet->Active()) {
    const Cell* c = PeekCell();
    if (c && c->kind == Cell::Blob) return false;
  }
  return true;
}

// A field cannot look up values in its own dataset. The free notification moves along with the
// pointer, so that Notification hears when the lookup dataset is destroyed.
void TField::SetLookupDataSet(TDataSet* Value) {
  if (Value == FLookupDataSet) return;
  if (Value && Value == FDataSet) DatabaseError(SCircularDataLink, this);
  if (FLookupDataSet) FLookupDataSet->RemoveFreeNotification(this);
  FLookupDataSet = Value;
  if (Value) Value->FreeNotification(this);
}

void TField::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The lookup dataset is going away. Forgetting it here keeps the destructor from calling
  // RemoveFreeNotification on a dead object.
  if (Operation == opRemove && AComponent == FLookupDataSet) FLookupDataSet = nullptr;
}

// Returns a copy, with NULL as an empty Cell. PeekCell avoids the copy, but its null pointer must
// be tested.
pvdb::Cell TField::GetCell() const {
  const Cell* c = PeekCell();
  return c ? *c : Cell{};
}

// Null pointer means NULL. A field without a dataset raises an error here, and so does every read
// built on this, IsNull included.
const pvdb::Cell* TField::PeekCell() const {
  if (!FDataSet) DatabaseErrorFmt(SDataSetMissing, {DisplayName()});
  return FDataSet->PeekFieldCell(this);
}

// All writes of the field classes end here, after the class has checked type, size and range. What
// is tested here holds for all classes.
void TField::SetCell(pvdb::Cell Value) {
  if (!FDataSet) DatabaseErrorFmt(SDataSetMissing, {DisplayName()});
  // The file keeps no NaN (it would hold NULL instead): refused, as the text
  // "NaN" typed is.
  if (Value.kind == Cell::Float && std::isnan(Value.d))
    DatabaseErrorFmt(SInvalidFloatValue, {FloatToStr(Value.d), DisplayName()}, FDataSet);
  // Read-only is enforced for data fields, except while the dataset computes its calculated
  // fields.
  if (FDataSet->State() != dsCalcFields && FFieldKind == fkData && FReadOnly)
    DatabaseErrorFmt(SFieldReadOnly, {DisplayName()}, FDataSet);
  FDataSet->SetFieldCell(this, std::move(Value));
}

bool TField::IsNull() const { return PeekCell() == nullptr; }
// Storing NULL is a write like any other, so a read-only data field refuses it.
void TField::Clear() { SetCell(Cell{}); }

// Must not return: the getters below have no return statement after calling it.
void TField::AccessError(const char* TypeName) const {
  DatabaseErrorFmt(SFieldAccessError, {DisplayName(), TypeName}, FDataSet);
}

void TField::RangeError(double Value, double Min, double Max) const { FieldRangeError(this, Value, Min, Max); }

// The base class supports no conversion. A field class overrides those that make sense for it, and
// the rest raise the access error with the name of the requested type.
AnsiString TField::GetAsString() const { AccessError("String"); }
Integer TField::GetAsInteger() const { AccessError("Integer"); }
double TField::GetAsFloat() const { AccessError("Float"); }
// Built on GetAsFloat, so a class that overrides only that one can be read as currency too.
Currency TField::GetAsCurrency() const { return Currency::FromDouble(GetAsFloat()); }
bool TField::GetAsBoolean() const { AccessError("Boolean"); }
TDateTime TField::GetAsDateTime() const { AccessError("DateTime"); }
Variant TField::GetAsVariant() const { AccessError("Variant"); }
void TField::SetAsStringImpl(const AnsiString&) { AccessError("String"); }
void TField::SetAsIntegerImpl(Integer) { AccessError("Integer"); }
void TField::SetAsFloatImpl(double) { AccessError("Float"); }
void TField::SetAsCurrencyImpl(Currency Value) { SetAsFloatImpl(Value.ToDouble()); }
void TField::SetAsBooleanImpl(bool) { AccessError("Boolean"); }
void TField::SetAsDateTimeImpl(TDateTime) { AccessError("DateTime"); }
void TField::SetAsVariantImpl(const Variant& Value) {
  // Both an empty and a NULL variant clear the field.
  if (Value.IsNull() || Value.IsEmpty()) Clear();
  else SetAsStringImpl(VarToStr(Value));
}

WideString TField::AsWideString() const { return AnsiToWide(GetAsString()); }
void TField::SetAsWideString(const WideString& Value) { SetAsStringImpl(WideToAnsi(Value)); }

// The value from before the edit, with a variant type that suits the field's data type. A date
// field leaves the switch for its numbers, which are then converted to a date below.
Variant TField::OldValue() const {
  if (!FDataSet) DatabaseErrorFmt(SDataSetMissing, {DisplayName()});
  const Cell* cell = FDataSet->PeekOldCell(this);
  if (!cell) return Null();
  const Cell& c = *cell;
  switch (c.kind) {
    case Cell::Int:
      if (IsDateType()) break;
      if (FDataType == ftBoolean) return Variant(c.i != 0);
      if (FDataType == ftLargeint) return Variant(static_cast<long long>(c.i));
      // Other integers are reduced to their low 32 bits as a signed number: 4278190104, which is
      // 0xFF000018, comes back as -16777192.
      return Variant(static_cast<int>(static_cast<std::int32_t>(c.i)));
    case Cell::Float:
      if (IsDateType()) break;
      return Variant(c.d);
    default:
      // Text and blob bytes are returned as stored, in a date field too.
      return Variant(c.s);
  }
  // A number in a date column, as the field reads it; one that is no date
  // as the number it is.
  TDateTime t;
  if (pvdb::FileCellToDateTime(c, t)) return Variant::FromDate(t);
  return c.kind == Cell::Int ? Variant(static_cast<long long>(c.i)) : Variant(c.d);
}

// Returns true and fills Text if the stored value is none the field's type can hold; callers then
// show Text in place of the converted value. It has to be asked before converting, because the
// conversion would raise an error.
bool TField::ForeignText(AnsiString& Text) const {
  const Cell* c = PeekCell();
  // An integer is a value of every field but a date field's, which reads it
  // as Unix seconds.
  if (!c || c->IsNull() || (c->kind == Cell::Int && !IsDateType())) return false;
  // A fraction in an integer field reads rounded, but is no value the field
  // holds: shown as the file holds it, not as the rounded integer.
  const bool integer = FDataType == ftSmallint || FDataType == ftInteger || FDataType == ftWord ||
                       FDataType == ftAutoInc || FDataType == ftLargeint;
  // In an integer field a stored 2.5 is shown as "2.5" although GetAsInteger gives 3; a stored 2.0
  // goes on and reads as 2. NaN and the infinities are left to the conversion below.
  if (integer && c->kind == Cell::Float && std::isfinite(c->d) && c->d != std::trunc(c->d)) {
    Text = CellText(*c);
    return true;
  }
  // The conversion itself is the test: an exception means the value is foreign. GetAsVariant of a
  // class must therefore not use a getter that calls ForeignText, or the two would call each other
  // without end.
  try {
    (void)GetAsVariant();
    return false;
  } catch (const Exception&) {
    Text = ShownText(*c);
    return true;
  }
}

// Display is true for the text shown and false for the text offered for editing. A handler
// replaces the standard text completely and starts from an empty one; the casts are needed because
// the event takes a non-const field.
AnsiString TField::GetText(bool Display) const {
  AnsiString text;
  if (OnGetText) {
    const_cast<TField*>(this)->OnGetText(const_cast<TField*>(this), text, Display);
    return text;
  }
  return GetDisplayText(Display);
}

// With a handler set, nothing is stored here; the handler has to assign the value itself.
void TField::SetText(const AnsiString& Value) {
  if (OnSetText) OnSetText(this, Value);
  else SetAsStringImpl(Value);
}

// Control characters are refused, except 0. The cast matters because a plain char may be signed,
// which would make characters from 0x80 up negative and refuse them.
bool TField::IsValidChar(char InputChar) const { return static_cast<unsigned char>(InputChar) >= 32 || InputChar == 0; }

// The base class has no raw form. A null buffer still clears the field, as it does in the field
// classes.
bool TField::GetData(void*) const { return false; }
void TField::SetData(const void* Buffer) {
  if (!Buffer) Clear();
  else AccessError("Data");
}

void TField::FocusControl() {
  if (!FDataSet || !FDataSet->Active()) return;
  TField* field = this;
  // The event carries the address of a local pointer to the field. It is valid only during this
  // call, so a receiver must not keep it.
  FDataSet->DataEvent(deFocusControl, reinterpret_cast<NativeInt>(&field));
}

// ---------------------------------------------------------------------------
// Strings

TStringField::TStringField(TComponent* AOwner) : TField(AOwner) {
  FDataType = ftString;
  // Limit in characters until SetSize changes it; 0 would mean no limit.
  FSize = 20;
}

// Both NULL and an empty text give an empty result, so IsNull is needed to tell them apart. A blob
// is shown through BlobText, which is why no foreign value can occur here.
AnsiString TStringField::GetAsString() const {
  const Cell* c = PeekCell();
  if (!c) return {};
  return ShownText(*c);
}
// The numeric getters parse the text anew on each call, and a NULL reaches the parser as an empty
// text.
Integer TStringField::GetAsInteger() const { return StrToInt(GetAsString()); }
double TStringField::GetAsFloat() const { return StrToFloat(GetAsString()); }
Currency TStringField::GetAsCurrency() const { return StrToCurr(GetAsString()); }
bool TStringField::GetAsBoolean() const {
  AnsiString s = GetAsString();
  // Only the first character counts: "Yes", "true" and "10" are true, and any other text, "on"
  // included, is false. No text raises an error.
  return !s.empty() && (s[0] == 'Y' || s[0] == 'y' || s[0] == 'T' || s[0] == 't' || s[0] == '1');
}
TDateTime TStringField::GetAsDateTime() const { return StrToDateTime(GetAsString()); }
Variant TStringField::GetAsVariant() const {
  const Cell* c = PeekCell();
  if (!c) return Null();
  return Variant(GetAsString());
}
void TStringField::SetAsStringImpl(const AnsiString& Value) {
  // A value that does not fit is refused, as the database would refuse it,
  // and the field keeps what it held: cutting it would lose text unseen.
  if (FSize > 0 && Value.size() > size_t(FSize)) {
    // Characters are never more than bytes, so they are counted only when the bytes exceed the
    // limit. With a limit of 20, twelve double-byte characters are 24 bytes but still fit.
    const size_t chars = CharCount(Value);
    if (chars > size_t(FSize))
      DatabaseErrorFmt(SFieldTooSmall, {DisplayName(), FSize, int(chars)}, FDataSet);
  }
  // An empty text is stored as an empty text, not as NULL; the numeric and date fields clear
  // themselves instead.
  SetCell(TextCell(Value));
}
// The other setters also go through the text, so the size limit holds for them: 123456 does not
// fit a field of size 5.
void TStringField::SetAsIntegerImpl(Integer Value) { SetAsStringImpl(IntToStr(Value)); }
void TStringField::SetAsFloatImpl(double Value) { SetAsStringImpl(FloatToStr(Value)); }
void TStringField::SetAsCurrencyImpl(Currency Value) { SetAsStringImpl(CurrToStr(Value)); }
// These letters are among those GetAsBoolean recognises, so the value reads back the same.
void TStringField::SetAsBooleanImpl(bool Value) { SetAsStringImpl(Value ? "T" : "F"); }
void TStringField::SetAsDateTimeImpl(TDateTime Value) { SetAsStringImpl(DateTimeToStr(Value)); }
void TStringField::SetAsVariantImpl(const Variant& Value) {
  if (Value.IsNull() || Value.IsEmpty()) Clear();
  else SetAsStringImpl(VarToStr(Value));
}

bool TStringField::GetData(void* Buffer) const {
  Cell c = GetCell();
  auto* out = static_cast<char*>(Buffer);
  // The buffer must have room for DataSize() bytes. It is zeroed first and at most DataSize() - 1
  // bytes are copied, so the text is always terminated, and a NULL leaves it all zeros.
  std::memset(out, 0, DataSize());
  if (c.IsNull()) return false;
  AnsiString s = GetAsString();
  std::memcpy(out, s.data(), std::min<size_t>(s.size(), DataSize() - 1));
  return true;
}

void TStringField::SetData(const void* Buffer) {
  if (!Buffer) {
    Clear();
    return;
  }
  const char* p = static_cast<const char*>(Buffer);
  // Reads up to the first NUL, but no further than DataSize(), so a buffer without a terminator is
  // not overrun.
  SetAsStringImpl(AnsiString(p, strnlen(p, DataSize())));
}

TWideStringField::TWideStringField(TComponent* AOwner) : TStringField(AOwner) { FDataType = ftWideString; }
// Differs from the parent only in handing out a wide string; the cell is read in the same way.
Variant TWideStringField::GetAsVariant() const {
  if (IsNull()) return Null();
  return Variant(AnsiToWide(GetAsString()));
}

TGuidField::TGuidField(TComponent* AOwner) : TStringField(AOwner) {
  FDataType = ftGuid;
  FSize = 38;
}

// ---------------------------------------------------------------------------
// Integers

TNumericField::TNumericField(TComponent* AOwner) : TField(AOwner) { FAlignment = taRightJustify; }

TIntegerField::TIntegerField(TComponent* AOwner) : TNumericField(AOwner) { FDataType = ftInteger; }

// Only reals are held to the field's own bounds. A stored integer comes back at its full 64-bit
// value, and narrowing it is left to GetAsInteger.
Int64 TIntegerField::ReadCell(const Cell& c) const {
  // A real is an integer of the field only when the field's integers reach it.
  if (c.kind == Cell::Float) return FloatInt(c.d, FloatToStr(c.d), this, LowValue(), HighValue());
  return CellInt(c, this);
}

// NULL gives 0. A stored 4278190104 gives -16777192, while 4294967296 is one past the 32-bit
// patterns and raises the range error.
Integer TIntegerField::GetAsInteger() const {
  const Cell* c = PeekCell();
  if (!c) return 0;
  const Int64 v = ReadCell(*c);
  // The unsigned spelling of a 32-bit pattern (a colour other programs wrote
  // as 0xFF000018) is read as that pattern, as a 32-bit column reads it.
  if (v > INT32_MAX && v <= static_cast<Int64>(UINT32_MAX)) return static_cast<Integer>(static_cast<std::uint32_t>(v));
  if (v < INT32_MIN || v > INT32_MAX) RangeError(static_cast<double>(v), INT32_MIN, INT32_MAX);
  return static_cast<Integer>(v);
}
AnsiString TIntegerField::GetAsString() const {
  const Cell* c = PeekCell();
  if (!c) return {};
  AnsiString text;
  if (ForeignText(text)) return text;
  // Uses the full stored value, not GetAsInteger, so 4278190104 is written as such and not as a
  // negative number.
  return IntToStr(ReadCell(*c));
}
double TIntegerField::GetAsFloat() const {
  const Cell* c = PeekCell();
  if (!c) return 0;
  // A stored fraction is passed on unrounded: 2.5 gives 2.5 here but 3 as an integer.
  if (c->kind == Cell::Float) return c->d;
  return static_cast<double>(ReadCell(*c));
}
Currency TIntegerField::GetAsCurrency() const {
  const Cell* c = PeekCell();
  if (!c) return Currency(0);
  return Currency(ReadCell(*c));
}
bool TIntegerField::GetAsBoolean() const { AccessError("Boolean"); }
// The variant is 64 bits wide only when Wide() says so; otherwise it goes through GetAsInteger and
// its reading of 32-bit patterns. ForeignText relies on the error this raises for unreadable
// values.
Variant TIntegerField::GetAsVariant() const {
  const Cell* c = PeekCell();
  if (!c) return Null();
  return Wide() ? Variant(static_cast<long long>(ReadCell(*c))) : Variant(GetAsInteger());
}
AnsiString TIntegerField::GetDisplayText(bool Display) const {
  const Cell* c = PeekCell();
  if (!c) return {};
  AnsiString text;
  if (ForeignText(text)) return text;
  // One method serves both uses: the display format for showing, the edit format for editing, and
  // plain digits if that format is empty.
  const AnsiString& fmt = Display ? FDisplayFormat : FEditFormat;
  const Int64 v = ReadCell(*c);
  return fmt.empty() ? IntToStr(v) : FormatFloat(fmt, static_cast<double>(v));
}

// Last check before an integer is stored. A range set on the field replaces the range of the type,
// and a wide field without one takes any 64-bit value. Pattern is true only for integers that
// arrive as a variant.
void TIntegerField::StoreInt(Int64 Value, bool Pattern) {
  // Both limits at 0 mean that no range is set. Setting only FMaxValue to 100 gives the range 0 to
  // 100.
  if (FMinValue != 0 || FMaxValue != 0) {
    if (Value < FMinValue || Value > FMaxValue) RangeError(static_cast<double>(Value), FMinValue, FMaxValue);
  } else if (!Wide()) {
    // A 32-bit integer column also takes the unsigned spelling of a stored
    // value (a colour such as 0xFF000018, copied from a column that keeps
    // it so), as that value: the column then reads it whole, and as its
    // bit pattern for a 32-bit reader. A text typed is refused beyond the
    // type's range.
    const bool spelling = Pattern && (FDataType == ftInteger || FDataType == ftAutoInc) && Value > TypeMax() &&
                          Value <= static_cast<Int64>(UINT32_MAX);
    if (!spelling && (Value < TypeMin() || Value > TypeMax()))
      RangeError(static_cast<double>(Value), TypeMin(), TypeMax());
  }
  SetCell(IntCell(Value));
}

void TIntegerField::SetAsStringImpl(const AnsiString& Value) {
  AnsiString t = Trim(Value);
  // Blank text means NULL, as when a user empties an edit control.
  if (t.empty()) {
    Clear();
    return;
  }
  Int64 v;
  // Pattern stays false for text, so a typed 4278190104 does not get the exemption for unsigned
  // spellings.
  if (TryStrToInt64(t, v)) return StoreInt(v);
  // Digits beyond 64 bits are a number still, out of any integer range.
  double d;
  // Chooses the better message. "99999999999999999999" is a whole number beyond 64 bits and gets
  // the range error; "12.5" and "abc" are reported as no valid integer.
  if (TryStrToFloat(t, d) && std::isfinite(d) && d == std::trunc(d) && (d < -kTwoTo63 || d >= kTwoTo63))
    RangeError(d, static_cast<double>(LowValue()), static_cast<double>(HighValue()));
  DatabaseErrorFmt(SInvalidIntegerValue, {Value, DisplayName()}, FDataSet);
}
void TIntegerField::SetAsIntegerImpl(Integer Value) { StoreInt(Value); }
void TIntegerField::SetAsFloatImpl(double Value) {
  if (!std::isfinite(Value)) DatabaseErrorFmt(SInvalidIntegerValue, {FloatToStr(Value), DisplayName()}, FDataSet);
  // In the default rounding mode halves go to the even neighbour, so 2.5 is stored as 2 and 3.5 as
  // 4.
  const double r = std::nearbyint(Value);
  Int64 v;
  // Must come before StoreInt, which takes an Int64 and could not see that a double lay outside
  // it. A range set on the field is tested there afterwards.
  if (!WholeWithin(r, LowValue(), HighValue(), v))
    RangeError(Value, static_cast<double>(LowValue()), static_cast<double>(HighValue()));
  StoreInt(v);
}
void TIntegerField::SetAsCurrencyImpl(Currency Value) { StoreInt(Value.Round()); }
void TIntegerField::SetAsBooleanImpl(bool) { AccessError("Boolean"); }
// Each kind of variant takes the path with the matching checks. Integers alone pass Pattern, so a
// value copied from another field may be an unsigned spelling.
void TIntegerField::SetAsVariantImpl(const Variant& Value) {
  if (Value.IsNull() || Value.IsEmpty()) Clear();
  else if (VarIsStr(Value)) SetAsStringImpl(VarToStr(Value));
  else if (VarIsFloat(Value)) SetAsFloatImpl(Value.AsDouble());
  else StoreInt(Value.AsInt64(), true);
}
// Filters single keystrokes only; whether the whole text is a number is decided in
// SetAsStringImpl.
bool TIntegerField::IsValidChar(char c) const { return (c >= '0' && c <= '9') || c == '+' || c == '-'; }

// Writes 8 bytes for a wide field and 4 otherwise, so the caller's buffer must match Wide(). NULL
// writes zeros and returns false.
bool TIntegerField::GetData(void* Buffer) const {
  Cell c = GetCell();
  if (Wide()) {
    const Int64 v = c.IsNull() ? 0 : ReadCell(c);
    std::memcpy(Buffer, &v, 8);
    return !c.IsNull();
  }
  std::int32_t v = c.IsNull() ? 0 : GetAsInteger();
  std::memcpy(Buffer, &v, 4);
  return !c.IsNull();
}
// Counterpart of GetData with the same widths. memcpy is used because the buffer need not be
// aligned for an integer.
void TIntegerField::SetData(const void* Buffer) {
  if (!Buffer) return Clear();
  if (Wide()) {
    Int64 v;
    std::memcpy(&v, Buffer, 8);
    return StoreInt(v);
  }
  std::int32_t v;
  std::memcpy(&v, Buffer, 4);
  StoreInt(v);
}

// Differs from its parent in the raw form, which is 2 bytes unless the field is wide.
TSmallintField::TSmallintField(TComponent* AOwner) : TIntegerField(AOwner) { FDataType = ftSmallint; }
bool TSmallintField::GetData(void* Buffer) const {
  if (Wide()) return TIntegerField::GetData(Buffer);
  Cell c = GetCell();
  std::int16_t v = c.IsNull() ? 0 : static_cast<std::int16_t>(GetAsInteger());
  std::memcpy(Buffer, &v, 2);
  return !c.IsNull();
}
void TSmallintField::SetData(const void* Buffer) {
  // A null buffer goes to the parent as well, which clears the field.
  if (!Buffer || Wide()) return TIntegerField::SetData(Buffer);
  std::int16_t v;
  std::memcpy(&v, Buffer, 2);
  StoreInt(v);
}

TWordField::TWordField(TComponent* AOwner) : TIntegerField(AOwner) { FDataType = ftWord; }
bool TWordField::GetData(void* Buffer) const {
  if (Wide()) return TIntegerField::GetData(Buffer);
  Cell c = GetCell();
  // Unsigned here, where TSmallintField is signed: the two bytes 0xFFFF mean 65535 and not -1.
  std::uint16_t v = c.IsNull() ? 0 : static_cast<std::uint16_t>(GetAsInteger());
  std::memcpy(Buffer, &v, 2);
  return !c.IsNull();
}
void TWordField::SetData(const void* Buffer) {
  if (!Buffer || Wide()) return TIntegerField::SetData(Buffer);
  std::uint16_t v;
  std::memcpy(&v, Buffer, 2);
  StoreInt(v);
}

TAutoIncField::TAutoIncField(TComponent* AOwner) : TIntegerField(AOwner) {
  FDataType = ftAutoInc;
  // SetCell and CanModify therefore refuse edits of such a field unless FReadOnly is switched off.
  FReadOnly = true;
}

TLargeintField::TLargeintField(TComponent* AOwner) : TNumericField(AOwner) { FDataType = ftLargeint; }
// NULL reads as 0; text and reals are converted by CellInt within the full 64-bit range.
Int64 TLargeintField::AsLargeInt() const {
  Cell c = GetCell();
  return c.IsNull() ? 0 : CellInt(c, this);
}
// Stores directly: this class applies no minimum or maximum, and every Int64 is a valid value.
void TLargeintField::SetAsLargeInt(Int64 Value) { SetCell(IntCell(Value)); }
AnsiString TLargeintField::GetAsString() const {
  if (IsNull()) return {};
  AnsiString text;
  if (ForeignText(text)) return text;
  return IntToStr(AsLargeInt());
}
Integer TLargeintField::GetAsInteger() const {
  Int64 v = AsLargeInt();
  // The unsigned spelling of a 32-bit pattern reads as that pattern.
  if (v > INT32_MAX && v <= static_cast<Int64>(UINT32_MAX)) return static_cast<Integer>(static_cast<std::uint32_t>(v));
  if (v < INT32_MIN || v > INT32_MAX) RangeError(static_cast<double>(v), INT32_MIN, INT32_MAX);
  return static_cast<Integer>(v);
}
double TLargeintField::GetAsFloat() const {
  const Cell* c = PeekCell();
  // A stored real is returned as it is, without the rounding that AsLargeInt would apply.
  if (c && c->kind == Cell::Float) return c->d;
  return static_cast<double>(AsLargeInt());
}
Variant TLargeintField::GetAsVariant() const {
  if (IsNull()) return Null();
  return Variant(static_cast<long long>(AsLargeInt()));
}
void TLargeintField::SetAsStringImpl(const AnsiString& Value) {
  AnsiString t = Trim(Value);
  // Blank text clears the field; the rest follows the parsing of TIntegerField, with the 64-bit
  // limits as the range.
  if (t.empty()) return Clear();
  Int64 v;
  if (TryStrToInt64(t, v)) return SetAsLargeInt(v);
  double d;
  if (TryStrToFloat(t, d) && std::isfinite(d) && d == std::trunc(d) && (d < -kTwoTo63 || d >= kTwoTo63))
    RangeError(d, static_cast<double>(INT64_MIN), static_cast<double>(INT64_MAX));
  DatabaseErrorFmt(SInvalidIntegerValue, {Value, DisplayName()}, FDataSet);
}
void TLargeintField::SetAsIntegerImpl(Integer Value) { SetAsLargeInt(Value); }
void TLargeintField::SetAsFloatImpl(double Value) {
  if (!std::isfinite(Value)) DatabaseErrorFmt(SInvalidIntegerValue, {FloatToStr(Value), DisplayName()}, FDataSet);
  Int64 v;
  // Rounds like TIntegerField, halves to even in the default mode, and converts only what lies
  // within 64 bits.
  if (!WholeWithin(std::nearbyint(Value), INT64_MIN, INT64_MAX, v)) RangeError(Value, static_cast<double>(INT64_MIN), static_cast<double>(INT64_MAX));
  SetAsLargeInt(v);
}
void TLargeintField::SetAsVariantImpl(const Variant& Value) {
  if (Value.IsNull() || Value.IsEmpty()) Clear();
  else if (VarIsStr(Value)) SetAsStringImpl(VarToStr(Value));
  else if (VarIsFloat(Value)) SetAsFloatImpl(Value.AsDouble());
  else SetAsLargeInt(Value.AsInt64());
}
AnsiString TLargeintField::GetDisplayText(bool Display) const {
  if (IsNull()) return {};
  AnsiString text;
  if (ForeignText(text)) return text;
  const AnsiString& fmt = Display ? FDisplayFormat : FEditFormat;
  // A format works on a double, which is exact only up to 2^53; without a format all digits come
  // from the integer.
  if (!fmt.empty()) return FormatFloat(fmt, static_cast<double>(AsLargeInt()));
  return IntToStr(AsLargeInt());
}
// Always 8 bytes. A NULL writes 0, and only the return value tells it from a stored 0.
bool TLargeintField::GetData(void* Buffer) const {
  Int64 v = AsLargeInt();
  std::memcpy(Buffer, &v, 8);
  return !IsNull();
}
void TLargeintField::SetData(const void* Buffer) {
  if (!Buffer) return Clear();
  Int64 v;
  std::memcpy(&v, Buffer, 8);
  SetAsLargeInt(v);
}

// ---------------------------------------------------------------------------
// Floating point, currency, BCD

TFloatField::TFloatField(TComponent* AOwner) : TNumericField(AOwner) { FDataType = ftFloat; }

// NULL reads as 0. Through CellFloat a date text in the column gives its day number.
double TFloatField::GetAsFloat() const {
  Cell c = GetCell();
  return c.IsNull() ? 0.0 : CellFloat(c, this);
}
AnsiString TFloatField::GetAsString() const {
  if (IsNull()) return {};
  AnsiString text;
  if (ForeignText(text)) return text;
  return FloatToStr(GetAsFloat());
}
Integer TFloatField::GetAsInteger() const {
  double d = std::nearbyint(GetAsFloat());
  // Tested before the cast, which would be undefined outside 32 bits. Unlike in the integer
  // fields, numbers from 2^31 up are refused and not read as a bit pattern.
  if (d < INT32_MIN || d > INT32_MAX) RangeError(d, INT32_MIN, INT32_MAX);
  return static_cast<Integer>(d);
}
Currency TFloatField::GetAsCurrency() const { return Currency::FromDouble(GetAsFloat()); }
Variant TFloatField::GetAsVariant() const {
  if (IsNull()) return Null();
  return Variant(GetAsFloat());
}
void TFloatField::SetPrecision(int Value) {
  // Limited to 2 to 15 significant digits, 15 being what a double holds reliably. The comparison
  // follows the limiting, so setting 20 on a field that has 15 changes nothing and sends no event.
  if (Value < 2) Value = 2;
  if (Value > 15) Value = 15;
  if (Value == FPrecision) return;
  FPrecision = Value;
  PropertyChanged(false);
}
void TFloatField::SetCurrency(bool Value) {
  if (Value == FCurrency) return;
  FCurrency = Value;
  PropertyChanged(false);
}
void TFloatField::SetAsFloatImpl(double Value) {
  // Both limits at 0 mean no range. NaN passes this test, since every comparison with it is false,
  // and is refused later in SetCell.
  if ((FMinValue != 0 || FMaxValue != 0) && (Value < FMinValue || Value > FMaxValue))
    RangeError(Value, FMinValue, FMaxValue);
  SetCell(FloatCell(Value));
}
void TFloatField::SetAsStringImpl(const AnsiString& Value) {
  AnsiString t = Trim(Value);
  if (t.empty()) return Clear();
  double d;
  if (!TextToFloat(t, d)) DatabaseErrorFmt(SInvalidFloatValue, {Value, DisplayName()}, FDataSet);
  // Goes through SetAsFloatImpl and not straight to SetCell, so that typed numbers meet the range
  // check too.
  SetAsFloatImpl(d);
}
void TFloatField::SetAsIntegerImpl(Integer Value) { SetAsFloatImpl(Value); }
void TFloatField::SetAsCurrencyImpl(Currency Value) { SetAsFloatImpl(Value.ToDouble()); }
void TFloatField::SetAsVariantImpl(const Variant& Value) {
  if (Value.IsNull() || Value.IsEmpty()) Clear();
  else if (VarIsStr(Value)) SetAsStringImpl(VarToStr(Value));
  else SetAsFloatImpl(Value.AsDouble());
}
AnsiString TFloatField::GetDisplayText(bool Display) const {
  if (IsNull()) return {};
  AnsiString text;
  if (ForeignText(text)) return text;
  double v = GetAsFloat();
  // An explicit format wins over the currency setting, and the general form is used when neither
  // applies.
  const AnsiString& fmt = Display ? FDisplayFormat : FEditFormat;
  if (!fmt.empty()) return FormatFloat(fmt, v);
  if (FCurrency) {
    // For display the amount gets the locale's currency form. For editing, the next line writes
    // plain fixed digits, which the number parser can read back.
    if (Display) return FloatToStrF(v, ffCurrency, FPrecision, FormatSettings().CurrencyDecimals);
    return FloatToStrF(v, ffFixed, FPrecision, FormatSettings().CurrencyDecimals);
  }
  return FloatToStrF(v, ffGeneral, FPrecision, 0);
}
bool TFloatField::IsValidChar(char c) const {
  // The letter e is allowed for exponents such as 1e5, and the decimal separator is that of the
  // current locale.
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'e' || c == 'E' ||
         c == FormatSettings().DecimalSeparator;
}
// The raw form is an 8-byte double; NULL writes 0 and returns false.
bool TFloatField::GetData(void* Buffer) const {
  double v = GetAsFloat();
  std::memcpy(Buffer, &v, 8);
  return !IsNull();
}
void TFloatField::SetData(const void* Buffer) {
  if (!Buffer) return Clear();
  double v;
  std::memcpy(&v, Buffer, 8);
  SetAsFloatImpl(v);
}

// A float field that is formatted as money by default. Its value is still a double, not the
// Currency type.
TCurrencyField::TCurrencyField(TComponent* AOwner) : TFloatField(AOwner) {
  FDataType = ftCurrency;
  FCurrency = true;
}
Variant TCurrencyField::GetAsVariant() const { return TFloatField::GetAsVariant(); }

TBCDField::TBCDField(TComponent* AOwner) : TNumericField(AOwner) {
  FDataType = ftBCD;
  FSize = 4;
}
Currency TBCDField::GetAsCurrency() const {
  Cell c = GetCell();
  if (c.IsNull()) return Currency();
  // Text is parsed directly as currency, so its decimals do not pass through a double. Other kinds
  // go through CellFloat.
  if (c.kind == Cell::Text) {
    Currency v;
    if (TryStrToCurr(Trim(c.s), v)) return v;
    DatabaseErrorFmt(SInvalidFloatValue, {c.s, DisplayName()}, FDataSet);
  }
  return Currency::FromDouble(CellFloat(c, this));
}
AnsiString TBCDField::GetAsString() const {
  if (IsNull()) return {};
  AnsiString text;
  if (ForeignText(text)) return text;
  return CurrToStr(GetAsCurrency());
}
Integer TBCDField::GetAsInteger() const { return static_cast<Integer>(GetAsCurrency().Round()); }
double TBCDField::GetAsFloat() const { return GetAsCurrency().ToDouble(); }
Variant TBCDField::GetAsVariant() const {
  if (IsNull()) return Null();
  return Variant(GetAsCurrency());
}
void TBCDField::SetCurrency(bool Value) {
  if (Value == FCurrency) return;
  FCurrency = Value;
  PropertyChanged(false);
}
void TBCDField::SetAsCurrencyImpl(Currency Value) {
  // Compares the scaled integers inside Currency, so the limits are exact. Both at 0 mean no
  // range.
  if ((FMinValue.Value != 0 || FMaxValue.Value != 0) && (Value.Value < FMinValue.Value || Value.Value > FMaxValue.Value))
    RangeError(Value.ToDouble(), FMinValue.ToDouble(), FMaxValue.ToDouble());
  // The cell holds a real, since cells have no kind for currency.
  SetCell(FloatCell(Value.ToDouble()));
}
void TBCDField::SetAsStringImpl(const AnsiString& Value) {
  AnsiString t = Trim(Value);
  if (t.empty()) return Clear();
  Currency c;
  if (!TryStrToCurr(t, c)) DatabaseErrorFmt(SInvalidFloatValue, {Value, DisplayName()}, FDataSet);
  SetAsCurrencyImpl(c);
}
void TBCDField::SetAsIntegerImpl(Integer Value) { SetAsCurrencyImpl(Currency(Value)); }
// The number becomes a Currency before the range check, so the limits apply to the converted
// amount.
void TBCDField::SetAsFloatImpl(double Value) { SetAsCurrencyImpl(Currency::FromDouble(Value)); }
void TBCDField::SetAsVariantImpl(const Variant& Value) {
  if (Value.IsNull() || Value.IsEmpty()) Clear();
  else if (VarIsStr(Value)) SetAsStringImpl(VarToStr(Value));
  else SetAsCurrencyImpl(Value.AsCurrency());
}
bool TBCDField::GetData(void* Buffer) const {
  // The raw form is the scaled integer inside Currency, not a double and not whole units.
  Int64 v = GetAsCurrency().Value;
  std::memcpy(Buffer, &v, 8);
  return !IsNull();
}
void TBCDField::SetData(const void* Buffer) {
  if (!Buffer) return Clear();
  Int64 v;
  std::memcpy(&v, Buffer, 8);
  // FromScaled undoes what GetData wrote. The plain constructor would take the number as whole
  // units.
  SetAsCurrencyImpl(Currency::FromScaled(v));
}

// ---------------------------------------------------------------------------
// Booleans

TBooleanField::TBooleanField(TComponent* AOwner) : TField(AOwner) {
  FDataType = ftBoolean;
  FAlignment = taCenter;
}

// Any number other than 0 is true, and NULL reads as false. Text must be one TryStrToBool knows;
// the error for other text is what makes ForeignText show it as stored.
bool TBooleanField::GetAsBoolean() const {
  const Cell* c = PeekCell();
  if (!c) return false;
  switch (c->kind) {
    case Cell::Int: return c->i != 0;
    case Cell::Float: return c->d != 0;
    default: {
      // A text, or bytes another program wrote, read as the text they are.
      bool b;
      if (TryStrToBool(c->s, b)) return b;
      DatabaseErrorFmt(SInvalidBoolValue, {ShownText(*c), DisplayName()}, FDataSet);
    }
  }
}
AnsiString TBooleanField::GetAsString() const {
  if (IsNull()) return {};
  AnsiString text;
  if (ForeignText(text)) return text;
  return GetAsBoolean() ? FTrueText : FFalseText;
}
Integer TBooleanField::GetAsInteger() const { return GetAsBoolean() ? 1 : 0; }
Variant TBooleanField::GetAsVariant() const {
  if (IsNull()) return Null();
  return Variant(GetAsBoolean());
}
AnsiString TBooleanField::GetDisplayText(bool) const { return GetAsString(); }
// Stored as the integer 1 or 0, whatever texts the field displays.
void TBooleanField::SetAsBooleanImpl(bool Value) { SetCell(IntCell(Value ? 1 : 0)); }
void TBooleanField::SetAsIntegerImpl(Integer Value) { SetAsBooleanImpl(Value != 0); }
void TBooleanField::SetAsStringImpl(const AnsiString& Value) {
  // Only a truly empty text clears the field; the value is not trimmed, so blanks go on to the
  // comparison.
  if (Value.empty()) return Clear();
  // A leading part of either text is enough, as typed into an editor.
  auto matches = [&](const AnsiString& text) {
    // Case is ignored: with "Yes" and "No", a typed "n" means false and "ye" means true. Text
    // longer than the display text never matches.
    return Value.size() <= text.size() && AnsiSameText(Value, text.substr(0, Value.size()));
  };
  // The false text is tried first, so a beginning that both texts share is taken as false.
  if (matches(FFalseText)) SetAsBooleanImpl(false);
  else if (matches(FTrueText)) SetAsBooleanImpl(true);
  else DatabaseErrorFmt(SInvalidBoolValue, {Value, DisplayName()}, FDataSet);
}
void TBooleanField::SetAsVariantImpl(const Variant& Value) {
  if (Value.IsNull() || Value.IsEmpty()) Clear();
  else if (VarIsStr(Value)) SetAsStringImpl(VarToStr(Value));
  else SetAsBooleanImpl(Value.AsBoolean());
}
// Takes the true and false texts separated by a semicolon: "Yes;No" gives "Yes" and "No", and
// "Yes" alone leaves the false text empty. If both parts are empty, "True" and "False" are used.
// The texts also decide what SetAsStringImpl accepts.
void TBooleanField::SetDisplayValues(const AnsiString& Value) {
  size_t p = Value.find(';');
  AnsiString t = p == AnsiString::npos ? Value : Value.substr(0, p);
  AnsiString f = p == AnsiString::npos ? AnsiString() : Value.substr(p + 1);
  if (t.empty() && f.empty()) {
    t = "True";
    f = "False";
  }
  FDisplayValues = Value;
  FTrueText = t;
  FFalseText = f;
  PropertyChanged(false);
}
bool TBooleanField::GetData(void* Buffer) const {
  // True is -1, all 16 bits set, as in the platform's variant booleans. SetData accepts any value
  // other than 0 as true.
  std::int16_t v = GetAsBoolean() ? -1 : 0;
  std::memcpy(Buffer, &v, 2);
  return !IsNull();
}
void TBooleanField::SetData(const void* Buffer) {
  if (!Buffer) return Clear();
  std::int16_t v;
  std::memcpy(&v, Buffer, 2);
  SetAsBooleanImpl(v != 0);
}

// ---------------------------------------------------------------------------
// Dates and times (stored as day numbers)

TDateTimeField::TDateTimeField(TComponent* AOwner) : TField(AOwner) { FDataType = ftDateTime; }
// NULL reads as day 0. Whether text and numbers in the cell are dates is decided by
// FileCellToDateTime, and what it rejects raises the error.
TDateTime TDateTimeField::GetAsDateTime() const {
  const Cell* c = PeekCell();
  if (!c) return 0;
  TDateTime t;
  if (pvdb::FileCellToDateTime(*c, t)) return t;
  DatabaseErrorFmt(SInvalidDateValue, {ShownText(*c), DisplayName()}, FDataSet);
}
double TDateTimeField::GetAsFloat() const { return GetAsDateTime(); }
AnsiString TDateTimeField::GetAsString() const {
  if (IsNull()) return {};
  AnsiString text;
  if (ForeignText(text)) return text;
  return FormatValue(GetAsDateTime());
}
Variant TDateTimeField::GetAsVariant() const {
  if (IsNull()) return Null();
  return Variant::FromDate(GetAsDateTime());
}
AnsiString TDateTimeField::GetDisplayText(bool Display) const {
  if (IsNull()) return {};
  AnsiString text;
  if (ForeignText(text)) return text;
  // The display format applies to display only. The editing text comes from FormatValue, the form
  // ParseText is meant to read back.
  if (Display && !FDisplayFormat.empty()) return FormatDateTime(FDisplayFormat, GetAsDateTime());
  return FormatValue(GetAsDateTime());
}
// FormatValue and ParseText are a pair that descendants override together; the methods around them
// then work for dates and times alike.
AnsiString TDateTimeField::FormatValue(TDateTime Value) const { return DateTimeToStr(Value); }
TDateTime TDateTimeField::ParseText(const AnsiString& Text) const { return StrToDateTime(Text); }
void TDateTimeField::SetAsDateTimeImpl(TDateTime Value) {
  // Kept in the form the file keeps it, its ISO text. NaN, the infinities
  // and days outside the years 1 to 9999 have none: refused, the field
  // keeps its value.
  AnsiString text;
  // FDataType goes along so that this one method serves date, time and combined fields. A refusal
  // comes before SetCell, so nothing has been stored.
  if (!pvdb::DateTimeToFileText(FDataType, Value, text))
    DatabaseErrorFmt(SInvalidDateValue, {FloatToStr(Value), DisplayName()}, FDataSet);
  SetCell(TextCell(std::move(text)));
}
// The number is taken as a day number and ends up as text in the cell, like any other date.
void TDateTimeField::SetAsFloatImpl(double Value) { SetAsDateTimeImpl(Value); }
void TDateTimeField::SetAsStringImpl(const AnsiString& Value) {
  // Blank text means NULL; anything else must parse, or the parser's error reaches the caller.
  if (Trim(Value).empty()) return Clear();
  SetAsDateTimeImpl(ParseText(Value));
}
void TDateTimeField::SetAsVariantImpl(const Variant& Value) {
  if (Value.IsNull() || Value.IsEmpty()) Clear();
  else if (VarIsStr(Value)) SetAsStringImpl(VarToStr(Value));
  else SetAsDateTimeImpl(Value.AsDateTime());
}
bool TDateTimeField::GetData(void* Buffer) const {
  double v = GetAsDateTime();
  std::memcpy(Buffer, &v, 8);
  return !IsNull();
}
void TDateTimeField::SetData(const void* Buffer) {
  if (!Buffer) return Clear();
  double v;
  std::memcpy(&v, Buffer, 8);
  SetAsDateTimeImpl(v);
}

// Only the text forms differ from the parent: the date part alone is written and read.
TDateField::TDateField(TComponent* AOwner) : TDateTimeField(AOwner) { FDataType = ftDate; }
AnsiString TDateField::FormatValue(TDateTime Value) const { return DateToStr(Value); }
TDateTime TDateField::ParseText(const AnsiString& Text) const { return StrToDate(Text); }

TTimeField::TTimeField(TComponent* AOwner) : TDateTimeField(AOwner) { FDataType = ftTime; }
AnsiString TTimeField::FormatValue(TDateTime Value) const { return TimeToStr(Value); }
TDateTime TTimeField::ParseText(const AnsiString& Text) const { return StrToTime(Text); }

// ---------------------------------------------------------------------------
// Blobs and memos

TBlobField::TBlobField(TComponent* AOwner) : TField(AOwner) {
  FDataType = ftBlob;
  FSize = 0;
}
// Gives the bytes unchanged, not the readable form of BlobText, so binary content survives a read
// and write. NULL gives an empty string.
AnsiString TBlobField::BlobValue() const {
  Cell c = GetCell();
  return c.IsNull() ? AnsiString() : CellText(c);
}
void TBlobField::SetBlobValue(AnsiString Value) {
  Cell c;
  // The kind of the cell follows StoresText() and not the content, so every value written by one
  // field has the same kind.
  c.kind = StoresText() ? Cell::Text : Cell::Blob;
  c.s = std::move(Value);
  SetCell(std::move(c));
}
int TBlobField::BlobSize() const { return static_cast<int>(BlobValue().size()); }
// Reports the state of the whole dataset, so a change to another field of the record makes it true
// as well.
bool TBlobField::Modified() const { return FDataSet && FDataSet->Modified(); }
AnsiString TBlobField::GetAsString() const { return BlobValue(); }
Variant TBlobField::GetAsVariant() const {
  if (IsNull()) return Null();
  return Variant(BlobValue());
}
void TBlobField::SetAsStringImpl(const AnsiString& Value) { SetBlobValue(Value); }
void TBlobField::SetAsVariantImpl(const Variant& Value) {
  if (Value.IsNull() || Value.IsEmpty()) Clear();
  else SetBlobValue(VarToStr(Value));
}
// Grids show a placeholder instead of the content: lower case for NULL, upper case when there is a
// value.
AnsiString TBlobField::GetDisplayText(bool) const { return IsNull() ? "(blob)" : "(BLOB)"; }
void TBlobField::LoadFromStream(TStream* Stream) {
  // The whole stream is loaded, wherever it stood before. An empty stream stores an empty value,
  // not NULL.
  Stream->SetPosition(0);
  Int64 n = Stream->Size();
  AnsiString data(static_cast<size_t>(n), '\0');
  if (n) Stream->ReadBuffer(data.data(), static_cast<LongInt>(n));
  SetBlobValue(data);
}
void TBlobField::SaveToStream(TStream* Stream) const {
  AnsiString data = BlobValue();
  // Writes at the stream's current position without rewinding it; NULL and an empty value write
  // nothing.
  if (!data.empty()) Stream->WriteBuffer(data.data(), static_cast<LongInt>(data.size()));
}
void TBlobField::LoadFromFile(const AnsiString& FileName) {
  // Others may read the file meanwhile but not write to it, so the size taken in LoadFromStream
  // stays true while reading.
  TFileStream fs(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&fs);
}
void TBlobField::SaveToFile(const AnsiString& FileName) const {
  // The file is created even when the field is NULL, and is then empty.
  TFileStream fs(FileName, fmCreate);
  SaveToStream(&fs);
}

TMemoField::TMemoField(TComponent* AOwner) : TBlobField(AOwner) { FDataType = ftMemo; }
AnsiString TMemoField::GetDisplayText(bool) const { return IsNull() ? "(memo)" : "(MEMO)"; }

TGraphicField::TGraphicField(TComponent* AOwner) : TBlobField(AOwner) { FDataType = ftGraphic; }
AnsiString TGraphicField::GetDisplayText(bool) const { return IsNull() ? "(graphic)" : "(GRAPHIC)"; }

// ---------------------------------------------------------------------------
// Variants

TVariantField::TVariantField(TComponent* AOwner) : TField(AOwner) { FDataType = ftVariant; }
// The variant's type follows the stored cell, not a declared column type, so it can differ from
// record to record.
Variant TVariantField::GetAsVariant() const {
  Cell c = GetCell();
  switch (c.kind) {
    case Cell::Null: return Null();
    case Cell::Int:
      // Integers that fit 32 bits become an ordinary int, and only larger ones a 64-bit variant.
      if (c.i >= INT32_MIN && c.i <= INT32_MAX) return Variant(static_cast<int>(c.i));
      return Variant(static_cast<long long>(c.i));
    case Cell::Float: return Variant(c.d);
    default: return Variant(c.s);
  }
}
// The typed getters convert the variant, so the variant's own conversion rules apply, for NULL as
// well.
AnsiString TVariantField::GetAsString() const { return VarToStr(GetAsVariant()); }
Integer TVariantField::GetAsInteger() const { return GetAsVariant().AsInteger(); }
double TVariantField::GetAsFloat() const { return GetAsVariant().AsDouble(); }
bool TVariantField::GetAsBoolean() const { return GetAsVariant().AsBoolean(); }
TDateTime TVariantField::GetAsDateTime() const { return GetAsVariant().AsDateTime(); }
void TVariantField::SetAsVariantImpl(const Variant& Value) {
  if (Value.IsNull() || Value.IsEmpty()) return Clear();
  Word t = VarType(Value);
  // Booleans are handled before the ordinal test so that true is stored as 1, however the variant
  // represents it as a number.
  if (t == varBoolean) SetCell(IntCell(Value.AsBoolean() ? 1 : 0));
  else if (VarIsOrdinal(Value)) SetCell(IntCell(Value.AsInt64()));
  else if (VarIsFloat(Value) || t == varDate) SetCell(FloatCell(Value.AsDouble()));
  else SetCell(TextCell(VarToStr(Value)));
}
// An empty text stays a text here; only a NULL or empty variant clears the field.
void TVariantField::SetAsStringImpl(const AnsiString& Value) { SetCell(TextCell(Value)); }
void TVariantField::SetAsIntegerImpl(Integer Value) { SetCell(IntCell(Value)); }
void TVariantField::SetAsFloatImpl(double Value) { SetCell(FloatCell(Value)); }
void TVariantField::SetAsBooleanImpl(bool Value) { SetCell(IntCell(Value ? 1 : 0)); }
// Stored as a day number, whereas a date field would store text. Read back, the variant is a plain
// number and no longer a date.
void TVariantField::SetAsDateTimeImpl(TDateTime Value) { SetCell(FloatCell(Value)); }

// ---------------------------------------------------------------------------

TClass FieldClassOf(TFieldType Type) {
  // Several types share a class where only the column differs. Types without a field class, such
  // as ftCursor or ftDataSet, give null, so callers must test the result before creating a field.
  switch (Type) {
    case ftString:
    case ftFixedChar: return TStringField::StaticClass();
    case ftWideString: return TWideStringField::StaticClass();
    case ftGuid: return TGuidField::StaticClass();
    case ftSmallint: return TSmallintField::StaticClass();
    case ftInteger: return TIntegerField::StaticClass();
    case ftWord: return TWordField::StaticClass();
    case ftAutoInc: return TAutoIncField::StaticClass();
    case ftLargeint: return TLargeintField::StaticClass();
    case ftBoolean: return TBooleanField::StaticClass();
    case ftFloat: return TFloatField::StaticClass();
    case ftCurrency: return TCurrencyField::StaticClass();
    case ftBCD:
    case ftFMTBcd: return TBCDField::StaticClass();
    case ftDate: return TDateField::StaticClass();
    case ftTime: return TTimeField::StaticClass();
    case ftDateTime:
    case ftTimeStamp: return TDateTimeField::StaticClass();
    case ftBlob:
    case ftBytes:
    case ftVarBytes:
    case ftTypedBinary:
    case ftOraBlob: return TBlobField::StaticClass();
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob: return TMemoField::StaticClass();
    case ftGraphic: return TGraphicField::StaticClass();
    case ftVariant: return TVariantField::StaticClass();
    default: return nullptr;
  }
}

// The table is indexed by the enumeration's value and must keep its order: ftLargeint is 25 and
// finds "Largeint" at position 25. A type added to TFieldType needs its name at the same place.
AnsiString FieldTypeName(TFieldType Type) {
  static const char* const names[] = {
      "Unknown", "String", "SmallInt", "Integer", "Word", "Boolean", "Float", "Currency", "BCD", "Date",
      "Time", "DateTime", "Bytes", "VarBytes", "AutoInc", "Blob", "Memo", "Graphic", "FmtMemo", "ParadoxOle",
      "dBaseOle", "TypedBinary", "Cursor", "FixedChar", "WideString", "Largeint", "ADT", "Array", "Reference",
      "DataSet", "OraBlob", "OraClob", "Variant", "Interface", "IDispatch", "Guid", "TimeStamp", "FMTBcd"};
  int i = static_cast<int>(Type);
  // The bound is computed from the table, so a value beyond its end gives "Unknown" and no read
  // outside it.
  return i >= 0 && i < static_cast<int>(sizeof names / sizeof names[0]) ? names[i] : "Unknown";
}
