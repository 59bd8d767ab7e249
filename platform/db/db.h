// Datasets, fields, data sources and data links.
//
// A dataset holds a client-side snapshot of its rows in key order. Rows are
// kept packed as read from the file; fields decode the value they are asked
// for. A window of record buffers (as many as the largest BufferCount of the
// data links) follows the current record; data links see it through
// ActiveRecord, RecordCount and the scroll distances they are told.
//
// Events reach data links through their data source: links that are not
// visual controls first, then visual ones, each in the reverse order of
// attaching.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>
#include "platform/classes/classes.h"
#include "platform/classes/events.h"
#include "platform/db/dbtypes.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/types.h"
#include "platform/rtl/variants.h"

class TDataSet;
class TField;
class TFields;
class TDataSource;
class TDataLink;
class TBasicAction;
class TStrings;

namespace pvdb {
class FilterExpr;
// One value of a record: null, integer, floating point, CP936 text or bytes.
struct Cell {
  enum Kind : unsigned char { Null, Int, Float, Text, Blob };
  Kind kind = Null;
  Int64 i = 0;
  double d = 0;
  std::string s;
  bool IsNull() const { return kind == Null; }
};

// A packed row as the data set holds it: its identity, then the size of its
// bytes, each seven bits a byte, low bits first, the high bit set on all but
// the last byte; then its bytes. A row refers to it by the address of its
// head (the identity); the rest is found from there.
inline std::size_t EncodeVarint(char (&Out)[10], std::uint64_t Value) {
  std::size_t n = 0;
  for (; Value >= 0x80; Value >>= 7) Out[n++] = static_cast<char>((Value & 0x7F) | 0x80);
  Out[n++] = static_cast<char>(Value);
  return n;
}
inline std::uint64_t DecodeVarint(const char*& P) {
  std::uint64_t v = 0;
  for (int shift = 0;; shift += 7) {
    const unsigned char b = static_cast<unsigned char>(*P++);
    v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
    if (b < 0x80) return v;
  }
}
// Writes the size of a row's bytes into Out; the bytes it took.
inline std::size_t EncodeRowSize(char (&Out)[10], std::size_t Size) { return EncodeVarint(Out, Size); }
inline void PutSizedRow(std::string& Out, std::string_view Bytes) {
  char size[10];
  Out.append(size, EncodeRowSize(size, Bytes.size()));
  Out.append(Bytes);
}
// Appends a row's head: its identity, then the row sized (PutSizedRow).
inline void PutRowHead(std::string& Out, Int64 Id, std::string_view Bytes) {
  char id[10];
  Out.append(id, EncodeVarint(id, static_cast<std::uint64_t>(Id)));
  PutSizedRow(Out, Bytes);
}
inline std::string_view SizedRowBytes(const char* P) {
  if (!P) return {};
  const std::size_t n = DecodeVarint(P);
  return std::string_view(P, n);
}
// The identity of the row whose head stands at Head, and the address of its size.
inline Int64 RowHeadId(const char* Head) {
  return Head ? static_cast<Int64>(DecodeVarint(Head)) : 0;
}
inline const char* RowHeadSized(const char* Head) {
  if (!Head) return nullptr;
  while (static_cast<unsigned char>(*Head) >= 0x80) ++Head;
  return Head + 1;
}

// Storage for packed rows: large blocks that never move, so rows can refer to
// their bytes by address. Freed all at once. Long texts and blobs are kept
// apart from the rows (AddOutOfLine), so that the rows stand close together
// and a walk over their short columns reads little memory.
class RowArena {
 public:
  // Keeps a row's identity and bytes (PutRowHead); the address of the head.
  const char* AddRow(Int64 Id, std::string_view Data);
  // A row kept here is known by four bytes (a million rows make a million
  // of them): its row block, counted from 1, in the top bits and the place
  // of its head in the block in the low kPlaceBits. A block holds rows up to
  // 2^kPlaceBits bytes from its start, and a larger row alone at its start.
  static constexpr unsigned kPlaceBits = 20;
  const char* RowHead(std::uint32_t Ref) const {
    return Ref ? FRows.List[(Ref >> kPlaceBits) - 1].first.get() + (Ref & ((1u << kPlaceBits) - 1)) : nullptr;
  }
  // The reference of the row whose head stands at Head; a row that stands
  // elsewhere is copied here first. 0 for no row.
  std::uint32_t Keep(const char* Head);
  // A value of kLargeValue bytes or more gets storage of its own, which
  // ReleaseReplaced can give back while the arena lives on.
  std::string_view AddOutOfLine(std::string_view Data);
  std::string_view AddOutOfLine(std::string&& Data);  // takes the bytes over when large
  static constexpr size_t kLargeValue = 64 * 1024;
  // The row at Old was replaced by the row at New (nullptr: removed): the
  // large values of Old that New does not share are freed. No other row
  // refers to them (rows get their own copies when read or written).
  void ReleaseReplaced(const char* Old, const char* New);
  // Exchanges the row blocks with Other's, keeping the bytes kept apart: rows
  // rewritten into Other replace this arena's rows.
  void SwapRows(RowArena& Other) { std::swap(FRows, Other.FRows); }
  void Clear() {
    FRows.Clear();
    FLong.Clear();
    FLarge.clear();
  }

 private:
  struct Blocks {
    std::vector<std::pair<std::unique_ptr<char[]>, size_t>> List;  // memory, its size
    size_t Used = 0, Capacity = 0;
    std::string_view Add(std::string_view Data);
    // Room for Size bytes, uninitialised.
    char* Allocate(size_t Size);
    void Clear();
  };
  Blocks FRows, FLong;
  std::unordered_map<const char*, std::unique_ptr<std::string>> FLarge;  // by the address of their bytes
};

// The rows of a data set in key order, each a reference to its head in the
// data set's row arena (RowArena::Keep): a row read from it is the address
// of its head (TDataSet::Row).
// The rows may be let go of (Release): each is then known by its identity
// and a fingerprint of its values alone, and is read back through the list's
// reader the first time it is asked for again.
template <class RowT>
class RowList {
 public:
  // Reads the released row I back (and perhaps others), each kept by SetRef.
  using Reader = std::function<void(std::size_t I)>;
  explicit RowList(RowArena* Arena) : FArena(Arena) {}
  std::size_t size() const { return FRefs.size(); }
  bool empty() const { return FRefs.empty(); }
  RowT operator[](std::size_t I) const {
    RowT r;
    if (Released(I)) FReader(I);
    r.SetHead(FArena->RowHead(FRefs[I]));
    return r;
  }
  // The identity of row I, read back or not.
  Int64 IdAt(std::size_t I) const {
    return Released(I) ? static_cast<Int64>(FRefs[I]) : RowHeadId(FArena->RowHead(FRefs[I]));
  }
  void clear() {
    FRefs.clear();
    Unrelease();
  }
  void Set(std::size_t I, const RowT& R) { SetRef(I, FArena->Keep(R.Head())); }
  void Insert(std::size_t I, const RowT& R) {
    const std::uint32_t ref = FArena->Keep(R.Head());
    FRefs.insert(FRefs.begin() + static_cast<std::ptrdiff_t>(I), ref);
    if (FReleasedCount) {
      FReleased.insert(FReleased.begin() + static_cast<std::ptrdiff_t>(I), false);
      FPrints.insert(FPrints.begin() + static_cast<std::ptrdiff_t>(I), 0);
    }
  }
  void Erase(std::size_t I) {
    if (Released(I)) --FReleasedCount;
    FRefs.erase(FRefs.begin() + static_cast<std::ptrdiff_t>(I));
    if (!FReleased.empty()) {
      FReleased.erase(FReleased.begin() + static_cast<std::ptrdiff_t>(I));
      FPrints.erase(FPrints.begin() + static_cast<std::ptrdiff_t>(I));
    }
    if (!FReleasedCount) Unrelease();
  }
  // Rows given by their references in the arena.
  void Assign(std::vector<std::uint32_t> Refs) {
    FRefs = std::move(Refs);
    Unrelease();
  }
  void SetRef(std::size_t I, std::uint32_t Ref) const {
    if (Released(I) && --FReleasedCount == 0) {
      FRefs[I] = Ref;
      Unrelease();
      return;
    }
    if (!FReleased.empty()) FReleased[I] = false;
    FRefs[I] = Ref;
  }
  // The first row whose identity is not below Id.
  std::size_t LowerBound(Int64 Id) const {
    std::size_t lo = 0, hi = FRefs.size();
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (IdAt(mid) < Id)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  }
  // Lets go of every row, keeping its identity and its fingerprint Prints[I]
  // (the arena's bytes are then the caller's to free); Read reads a row
  // back. False, changing nothing, when an identity is not from 0 to 2^32-1.
  bool Release(std::vector<std::uint64_t> Prints, Reader Read) {
    std::vector<std::uint32_t> ids(FRefs.size());
    for (std::size_t i = 0; i < FRefs.size(); ++i) {
      const Int64 id = IdAt(i);
      if (id < 0 || id > static_cast<Int64>(UINT32_MAX)) return false;
      ids[i] = static_cast<std::uint32_t>(id);
    }
    FRefs = std::move(ids);
    FReleased.assign(FRefs.size(), true);
    FReleasedCount = FRefs.size();
    FPrints = std::move(Prints);
    FReader = std::move(Read);
    if (!FReleasedCount) Unrelease();
    return true;
  }
  bool Released(std::size_t I) const { return FReleasedCount && FReleased[I]; }
  std::size_t ReleasedCount() const { return FReleasedCount; }
  std::uint64_t Print(std::size_t I) const { return FPrints[I]; }

 private:
  void Unrelease() const {
    FReleasedCount = 0;
    std::vector<bool>().swap(FReleased);
    std::vector<std::uint64_t>().swap(FPrints);
  }
  RowArena* FArena;
  // A released row's entry holds its identity until it is read back.
  mutable std::vector<std::uint32_t> FRefs;
  mutable std::vector<bool> FReleased;
  mutable std::vector<std::uint64_t> FPrints;
  mutable std::size_t FReleasedCount = 0;
  Reader FReader;
};

// The cells of one packed row, decoded once: where each column starts, found
// as far as the columns asked for, and each cell as it is first asked for.
// A row is known by the address of its head (PutRowHead), so a cell asked
// for again, or another cell of the same row, costs no decoding of the size
// and no scan of the cells before it. Short texts are mostly packed in
// CP936 as the rows are read; one a row still holds in UTF-8 is kept in the
// row converted to CP936 once read, in place of its UTF-8 bytes, so the rows
// read are storage of the data set's own. Reading another row starts over at little
// cost; Reset forgets the row (its bytes may be freed or reused after that).
class DecodedRow {
 public:
  // Column Col of the packed row whose head stands at Head (PutRowHead);
  // nullptr when the row has fewer columns. The cell holds until another row
  // is read or Reset.
  const Cell* Get(const char* Head, int Col) {
    if (Head == FHead && static_cast<size_t>(Col) < FScanned) {
      Slot& slot = FSlots[static_cast<size_t>(Col)];
      if (slot.Stamp != FStamp) Decode(slot);
      return &slot.Value;
    }
    return Find(Head, Col);
  }
  // Takes Value as column Col of the row at Head, as decoding it would give
  // it: a value just written need not be converted back.
  void Keep(const char* Head, int Col, Cell&& Value);
  void Reset();
  // Forgets the row but keeps the cells' storage, so that a cell handed out
  // before stays a valid object (the rows' bytes were replaced).
  void Forget();

 private:
  struct Slot {
    std::uint32_t Offset = 0;  // where the column starts in the row
    std::uint32_t Stamp = 0;   // FStamp when Value was decoded from this row
    Cell Value;
  };
  const Cell* Find(const char* Head, int Col);
  // The slot of column Col of the row at Head, its offset found; nullptr
  // when the row has fewer columns.
  Slot* Locate(const char* Head, int Col);
  void Decode(Slot& S);
  const char* FHead = nullptr;  // the row read last, its head
  const char* FData = nullptr;  // its bytes
  Int64 FId = 0;                // its identity
  size_t FSize = 0;
  size_t FScanned = 0;  // columns whose Offset is known for this row
  size_t FNext = 0;     // where the column after them starts
  std::uint32_t FStamp = 0;
  std::vector<Slot> FSlots;
};

// A window of items that moves by adding at one end and dropping at the
// other, as a data set's record buffers do while it scrolls. The items stand
// in a ring whose size is a power of two, so an index costs a mask; an item
// dropped is reset to a fresh one.
template <class T>
class Ring {
 public:
  std::size_t size() const { return FCount; }
  bool empty() const { return FCount == 0; }
  T& operator[](std::size_t I) { return FItems[(FHead + I) & FMask]; }
  const T& operator[](std::size_t I) const { return FItems[(FHead + I) & FMask]; }
  void clear() {
    while (FCount) pop_back();
    FHead = 0;
  }
  void resize(std::size_t N) {
    while (FCount > N) pop_back();
    while (FCount < N) push_back(T{});
  }
  void assign(std::size_t N, const T& Value) {
    clear();
    for (std::size_t k = 0; k < N; ++k) push_back(Value);
  }
  void push_back(T Value) {
    Reserve(FCount + 1);
    (*this)[FCount++] = std::move(Value);
  }
  void push_front(T Value) {
    Reserve(FCount + 1);
    FHead = (FHead - 1) & FMask;
    ++FCount;
    FItems[FHead] = std::move(Value);
  }
  void pop_back() { (*this)[--FCount] = T{}; }
  void pop_front() {
    FItems[FHead] = T{};
    FHead = (FHead + 1) & FMask;
    --FCount;
  }
  // Moves the first item to the end, or the last to the front, as it is: a
  // window that moves on by one reuses the item it drops. Needs an item.
  T& rotate_front_to_back() {
    T& spare = FItems[(FHead + FCount) & FMask];  // the first item itself when the ring is full
    if (&spare != &FItems[FHead]) std::swap(spare, FItems[FHead]);
    FHead = (FHead + 1) & FMask;
    return (*this)[FCount - 1];
  }
  T& rotate_back_to_front() {
    FHead = (FHead - 1) & FMask;
    T& last = FItems[(FHead + FCount) & FMask];
    if (&last != &FItems[FHead]) std::swap(last, FItems[FHead]);
    return FItems[FHead];
  }
  // Puts Value at index At, the items from there on one further.
  void insert(std::size_t At, T Value) {
    push_back(std::move(Value));
    for (std::size_t k = FCount - 1; k > At; --k) std::swap((*this)[k], (*this)[k - 1]);
  }

 private:
  void Reserve(std::size_t N) {
    if (N <= FItems.size()) return;
    std::size_t capacity = FItems.empty() ? 4 : FItems.size();
    while (capacity < N) capacity *= 2;
    std::vector<T> items(capacity);
    for (std::size_t k = 0; k < FCount; ++k) items[k] = std::move((*this)[k]);
    FItems = std::move(items);
    FHead = 0;
    FMask = capacity - 1;
  }
  std::vector<T> FItems;
  std::size_t FHead = 0, FCount = 0, FMask = 0;
};

// The rows a data set shows, as row indexes in ascending order, by position.
// While it shows the first rows without a gap (every row, when no filter
// keeps any out) it holds no list: a position is then its row's index.
class RowView {
 public:
  std::size_t size() const { return FPrefix ? FCount : FList.size(); }
  bool empty() const { return size() == 0; }
  int operator[](std::size_t Pos) const { return FPrefix ? static_cast<int>(Pos) : FList[Pos]; }
  // Shows rows 0 .. Count - 1.
  void SetPrefix(std::size_t Count);
  void clear() { SetPrefix(0); }
  // Starts a list filled by Add, in ascending order, and ended by Done.
  void Start(std::size_t Reserve);
  void Add(int Row) { FList.push_back(Row); }
  void Done() { Collapse(); }
  // The position of Row, or -1 when it is not shown.
  int PosOf(int Row) const;
  // A row entered the rows at index Row: the rows from there on are one
  // further; the new row is shown when Shown.
  void InsertRow(int Row, bool Shown);
  // Row left the rows: the rows after it are one nearer.
  void EraseRow(int Row);
  // Shows Row or not; the position of Row, or of the first row after it.
  std::size_t Show(int Row, bool Shown);
  // The rows in an order of their own (a record order): the list itself, for
  // the caller to keep. PosOf, InsertRow, EraseRow and Show assume the rows
  // ascending, so they are not used while the rows stand in another order.
  std::vector<int>& Ordered() {
    ToList();
    return FList;
  }

 private:
  std::size_t LowerBound(int Row) const;
  void ToList();
  void Collapse();
  bool FPrefix = true;
  std::size_t FCount = 0;  // the rows shown, while FPrefix
  std::vector<int> FList;  // the rows shown, otherwise
};
}  // namespace pvdb

using TDataSetNotifyEvent = TEvent<void(TDataSet* DataSet)>;
using TFilterRecordEvent = TEvent<void(TDataSet* DataSet, bool& Accept)>;
using TFieldNotifyEvent = TEvent<void(TField* Sender)>;
using TFieldGetTextEvent = TEvent<void(TField* Sender, AnsiString& Text, bool DisplayText)>;
using TFieldSetTextEvent = TEvent<void(TField* Sender, const AnsiString& Text)>;
using TDataChangeEvent = TEvent<void(TObject* Sender, TField* Field)>;

using TBookmarkStr = AnsiString;  // opaque; empty means none
using TBookmark = void*;          // from GetBookmark, released by FreeBookmark

// Raises EDatabaseError; with a named component the message is "Name: Message".
[[noreturn]] void DatabaseError(const AnsiString& Message, const TComponent* Component = nullptr);
[[noreturn]] void DatabaseErrorFmt(const AnsiString& Fmt, TVarRecList Args, const TComponent* Component = nullptr);

// The next name of the ';'-separated list Fields from the 1-based Pos, without
// the blanks around it; Pos is left after the separator (past the end after
// the last name).
AnsiString ExtractFieldName(const AnsiString& Fields, int& Pos);

// ---------------------------------------------------------------------------
// Field definitions

class TFieldDef : public TPersistent {
  PV_CLASS(TFieldDef, TPersistent)
 public:
  TFieldDef() = default;
  TFieldDef(const AnsiString& AName, TFieldType ADataType, int ASize, bool ARequired, int AFieldNo)
      : Name(AName), DataType(ADataType), Size(ASize), Required(ARequired), FieldNo(AFieldNo) {}
  AnsiString Name;
  TFieldType DataType = ftUnknown;
  int Size = 0;
  bool Required = false;
  int FieldNo = 0;  // 1-based column of the row
  int Precision = 0;
  bool ReadOnly = false;  // auto-increment keys
  // The field class that represents this type.
  TClass FieldClass() const;
};

class TFieldDefs : public TPersistent {
  PV_CLASS(TFieldDefs, TPersistent)
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TFieldDef* Items(int Index) const;
  TFieldDef* operator[](int Index) const { return Items(Index); }
  TFieldDef* Add(const AnsiString& Name, TFieldType DataType, int Size = 0, bool Required = false);
  TFieldDef* Find(const AnsiString& Name) const;  // raises "Field '%s' not found"
  int IndexOf(const AnsiString& Name) const;
  void Clear() { FItems.clear(); }
  void GetItemNames(TStrings* List) const;

 private:
  std::vector<std::unique_ptr<TFieldDef>> FItems;
};

// ---------------------------------------------------------------------------
// Fields

class TField : public TComponent {
  PV_CLASS(TField, TComponent)
 public:
  explicit TField(TComponent* AOwner);
  ~TField() override;

  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* Value);

  const AnsiString& FieldName() const { return FFieldName; }
  void SetFieldName(const AnsiString& Value);
  int FieldNo() const { return FFieldNo; }
  int Index() const;
  void SetIndex(int Value);
  TFieldType DataType() const { return FDataType; }
  TFieldKind FieldKind() const { return FFieldKind; }
  void SetFieldKind(TFieldKind Value);
  bool Calculated() const { return FFieldKind == fkCalculated; }
  bool Lookup() const { return FFieldKind == fkLookup; }
  void SetLookup(bool Value) { SetFieldKind(Value ? fkLookup : fkData); }
  int Size() const { return FSize; }
  virtual void SetSize(int Value);
  // Bytes of the native buffer of GetData/SetData.
  virtual int DataSize() const { return 0; }

  AnsiString DisplayLabel() const { return FDisplayLabel.empty() ? DisplayName() : FDisplayLabel; }
  void SetDisplayLabel(const AnsiString& Value);
  AnsiString DisplayName() const { return FDisplayLabel.empty() ? FFieldName : FDisplayLabel; }
  int DisplayWidth() const;
  void SetDisplayWidth(int Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool Required() const { return FRequired; }
  void SetRequired(bool Value) { FRequired = Value; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  const AnsiString& EditMask() const { return FEditMask; }
  void SetEditMask(const AnsiString& Value) { FEditMask = Value; }
  const AnsiString& Origin() const { return FOrigin; }
  void SetOrigin(const AnsiString& Value) { FOrigin = Value; }
  bool CanModify() const;
  bool IsIndexField() const { return false; }

  // Values of the current record.
  bool IsNull() const;
  virtual void Clear();
  AnsiString AsString() const { return GetAsString(); }
  void SetAsString(const AnsiString& Value) { SetAsStringImpl(Value); }
  Integer AsInteger() const { return GetAsInteger(); }
  void SetAsInteger(Integer Value) { SetAsIntegerImpl(Value); }
  double AsFloat() const { return GetAsFloat(); }
  void SetAsFloat(double Value) { SetAsFloatImpl(Value); }
  Currency AsCurrency() const { return GetAsCurrency(); }
  void SetAsCurrency(Currency Value) { SetAsCurrencyImpl(Value); }
  bool AsBoolean() const { return GetAsBoolean(); }
  void SetAsBoolean(bool Value) { SetAsBooleanImpl(Value); }
  TDateTime AsDateTime() const { return GetAsDateTime(); }
  void SetAsDateTime(TDateTime Value) { SetAsDateTimeImpl(Value); }
  Variant AsVariant() const { return GetAsVariant(); }
  void SetAsVariant(const Variant& Value) { SetAsVariantImpl(Value); }
  Variant Value() const { return GetAsVariant(); }
  void SetValue(const Variant& Value) { SetAsVariantImpl(Value); }
  WideString AsWideString() const;
  void SetAsWideString(const WideString& Value);
  // The value as the record held it before the current edit (Null on a new record).
  Variant OldValue() const;

  // Text for display and for editing; OnGetText may supply either.
  AnsiString DisplayText() const { return GetText(true); }
  AnsiString Text() const { return GetText(false); }
  void SetText(const AnsiString& Value);
  // The text an editor shows and writes back (the same as Text).
  AnsiString EditText() const { return GetText(false); }
  void SetEditText(const AnsiString& Value) { SetText(Value); }
  const AnsiString& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const AnsiString& Value);
  const AnsiString& EditFormat() const { return FEditFormat; }
  void SetEditFormat(const AnsiString& Value) { FEditFormat = Value; }

  virtual bool IsValidChar(char InputChar) const;
  virtual bool IsBlob() const { return false; }
  // Native buffer: copies the value into Buffer (DataSize bytes); false when null.
  virtual bool GetData(void* Buffer) const;
  // Stores the value from a native buffer; a null Buffer clears the field.
  virtual void SetData(const void* Buffer);
  void FocusControl();

  // Lookup fields.
  TDataSet* LookupDataSet() const { return FLookupDataSet; }
  void SetLookupDataSet(TDataSet* Value);
  AnsiString KeyFields;
  AnsiString LookupKeyFields;
  AnsiString LookupResultField;

  TFieldGetTextEvent OnGetText;
  TFieldSetTextEvent OnSetText;
  TFieldNotifyEvent OnChange;
  TFieldNotifyEvent OnValidate;

  void Notification(TComponent* AComponent, TOperation Operation) override;

  // The value as a cell (used by the dataset and the fields of other kinds).
  pvdb::Cell GetCell() const;
  // The cell without a copy; nullptr when the field has no value.
  const pvdb::Cell* PeekCell() const;
  void SetCell(pvdb::Cell Value);
  // True, with the text, when the field holds a value (written by another
  // program) that is no value of its type: a text, a number beyond the
  // field's integers or no date of the field, a blob, a fraction in an
  // integer field. It is shown as the text it is (a blob as X'..'); reading
  // it as the type still raises, but a fraction reads rounded, as the field
  // converts it.
  bool ForeignText(AnsiString& Text) const;

 protected:
  friend class TDataSet;
  virtual AnsiString GetAsString() const;
  virtual Integer GetAsInteger() const;
  virtual double GetAsFloat() const;
  virtual Currency GetAsCurrency() const;
  virtual bool GetAsBoolean() const;
  virtual TDateTime GetAsDateTime() const;
  virtual Variant GetAsVariant() const;
  virtual void SetAsStringImpl(const AnsiString& Value);
  virtual void SetAsIntegerImpl(Integer Value);
  virtual void SetAsFloatImpl(double Value);
  virtual void SetAsCurrencyImpl(Currency Value);
  virtual void SetAsBooleanImpl(bool Value);
  virtual void SetAsDateTimeImpl(TDateTime Value);
  virtual void SetAsVariantImpl(const Variant& Value);
  // Text of the value for display or editing when no OnGetText is set.
  virtual AnsiString GetDisplayText(bool Display) const { return GetAsString(); }
  virtual TAlignment DefaultAlignment() const { return taLeftJustify; }
  virtual int DefaultWidth() const { return 10; }
  [[noreturn]] void AccessError(const char* TypeName) const;
  [[noreturn]] void RangeError(double Value, double Min, double Max) const;
  void CheckInactive() const;
  AnsiString GetText(bool Display) const;
  void PropertyChanged(bool Layout);
  bool IsDateType() const { return FDataType == ftDate || FDataType == ftTime || FDataType == ftDateTime; }

  TDataSet* FDataSet = nullptr;
  AnsiString FFieldName;
  int FFieldNo = 0;
  TFieldType FDataType = ftUnknown;
  TFieldKind FFieldKind = fkData;
  int FSize = 0;
  AnsiString FDisplayLabel;
  int FDisplayWidth = 0;
  bool FVisible = true;
  bool FReadOnly = false;
  bool FRequired = false;
  TAlignment FAlignment = taLeftJustify;
  bool FAlignmentSet = false;
  AnsiString FEditMask, FOrigin, FDisplayFormat, FEditFormat;
  TDataSet* FLookupDataSet = nullptr;
  int FCalcIndex = -1;  // slot among the calculated and lookup fields
};

class TStringField : public TField {
  PV_CLASS(TStringField, TField)
 public:
  explicit TStringField(TComponent* AOwner);
  // Size counts characters: a double-byte character is one.
  int DataSize() const override { return FSize * 2 + 1; }
  bool GetData(void* Buffer) const override;
  void SetData(const void* Buffer) override;
  bool FixedChar = false;
  bool Transliterate = true;

 protected:
  AnsiString GetAsString() const override;
  Integer GetAsInteger() const override;
  double GetAsFloat() const override;
  Currency GetAsCurrency() const override;
  bool GetAsBoolean() const override;
  TDateTime GetAsDateTime() const override;
  Variant GetAsVariant() const override;
  void SetAsStringImpl(const AnsiString& Value) override;
  void SetAsIntegerImpl(Integer Value) override;
  void SetAsFloatImpl(double Value) override;
  void SetAsCurrencyImpl(Currency Value) override;
  void SetAsBooleanImpl(bool Value) override;
  void SetAsDateTimeImpl(TDateTime Value) override;
  void SetAsVariantImpl(const Variant& Value) override;
  int DefaultWidth() const override { return FSize > 0 ? FSize : 20; }
};

class TWideStringField : public TStringField {
  PV_CLASS(TWideStringField, TStringField)
 public:
  explicit TWideStringField(TComponent* AOwner);

 protected:
  Variant GetAsVariant() const override;
};

class TGuidField : public TStringField {
  PV_CLASS(TGuidField, TStringField)
 public:
  explicit TGuidField(TComponent* AOwner);
};

class TNumericField : public TField {
  PV_CLASS(TNumericField, TField)
 public:
  explicit TNumericField(TComponent* AOwner);

 protected:
  TAlignment DefaultAlignment() const override { return taRightJustify; }
};

class TIntegerField : public TNumericField {
  PV_CLASS(TIntegerField, TNumericField)
 public:
  explicit TIntegerField(TComponent* AOwner);
  int DataSize() const override { return Wide() ? 8 : 4; }
  bool GetData(void* Buffer) const override;
  void SetData(const void* Buffer) override;
  Integer MinValue() const { return FMinValue; }
  void SetMinValue(Integer Value) { FMinValue = Value; }
  Integer MaxValue() const { return FMaxValue; }
  void SetMaxValue(Integer Value) { FMaxValue = Value; }
  bool IsValidChar(char InputChar) const override;

 protected:
  AnsiString GetAsString() const override;
  Integer GetAsInteger() const override;
  double GetAsFloat() const override;
  Currency GetAsCurrency() const override;
  bool GetAsBoolean() const override;
  Variant GetAsVariant() const override;
  void SetAsStringImpl(const AnsiString& Value) override;
  void SetAsIntegerImpl(Integer Value) override;
  void SetAsFloatImpl(double Value) override;
  void SetAsCurrencyImpl(Currency Value) override;
  void SetAsBooleanImpl(bool Value) override;
  void SetAsVariantImpl(const Variant& Value) override;
  AnsiString GetDisplayText(bool Display) const override;
  // Checks the range and stores. Pattern: Value is an integer given as a
  // value (a variant), which a 32-bit field also takes in its unsigned
  // 32-bit spelling.
  void StoreInt(Int64 Value, bool Pattern = false);
  virtual Int64 TypeMin() const { return -2147483647 - 1; }
  virtual Int64 TypeMax() const { return 2147483647; }
  // The integers the field holds: its type's, or 64 bits once widened.
  Int64 LowValue() const { return Wide() ? INT64_MIN : TypeMin(); }
  Int64 HighValue() const { return Wide() ? INT64_MAX : TypeMax(); }
  // The integer a cell holds, as the field reads it: raises for a value that
  // is no integer of the field.
  Int64 ReadCell(const pvdb::Cell& C) const;
  // A plain integer field on a column found to hold 64-bit values (its data
  // type then reads ftLargeint) keeps them whole, as a large-integer field.
  bool Wide() const { return FDataType == ftLargeint; }
  Integer FMinValue = 0;
  Integer FMaxValue = 0;
};

class TSmallintField : public TIntegerField {
  PV_CLASS(TSmallintField, TIntegerField)
 public:
  explicit TSmallintField(TComponent* AOwner);
  int DataSize() const override { return Wide() ? 8 : 2; }
  bool GetData(void* Buffer) const override;
  void SetData(const void* Buffer) override;

 protected:
  Int64 TypeMin() const override { return -32768; }
  Int64 TypeMax() const override { return 32767; }
};

class TWordField : public TIntegerField {
  PV_CLASS(TWordField, TIntegerField)
 public:
  explicit TWordField(TComponent* AOwner);
  int DataSize() const override { return Wide() ? 8 : 2; }
  bool GetData(void* Buffer) const override;
  void SetData(const void* Buffer) override;

 protected:
  Int64 TypeMin() const override { return 0; }
  Int64 TypeMax() const override { return 65535; }
};

class TAutoIncField : public TIntegerField {
  PV_CLASS(TAutoIncField, TIntegerField)
 public:
  explicit TAutoIncField(TComponent* AOwner);
};

class TLargeintField : public TNumericField {
  PV_CLASS(TLargeintField, TNumericField)
 public:
  explicit TLargeintField(TComponent* AOwner);
  int DataSize() const override { return 8; }
  bool GetData(void* Buffer) const override;
  void SetData(const void* Buffer) override;
  Int64 AsLargeInt() const;
  void SetAsLargeInt(Int64 Value);

 protected:
  AnsiString GetAsString() const override;
  Integer GetAsInteger() const override;
  double GetAsFloat() const override;
  Variant GetAsVariant() const override;
  void SetAsStringImpl(const AnsiString& Value) override;
  void SetAsIntegerImpl(Integer Value) override;
  void SetAsFloatImpl(double Value) override;
  void SetAsVariantImpl(const Variant& Value) override;
  AnsiString GetDisplayText(bool Display) const override;
};

class TFloatField : public TNumericField {
  PV_CLASS(TFloatField, TNumericField)
 public:
  explicit TFloatField(TComponent* AOwner);
  int DataSize() const override { return 8; }
  bool GetData(void* Buffer) const override;
  void SetData(const void* Buffer) override;
  int Precision() const { return FPrecision; }
  void SetPrecision(int Value);
  bool IsCurrency() const { return FCurrency; }
  void SetCurrency(bool Value);
  // A range checked when both are not 0.
  double MinValue() const { return FMinValue; }
  void SetMinValue(double Value) { FMinValue = Value; }
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double Value) { FMaxValue = Value; }
  bool IsValidChar(char InputChar) const override;

 protected:
  AnsiString GetAsString() const override;
  Integer GetAsInteger() const override;
  double GetAsFloat() const override;
  Currency GetAsCurrency() const override;
  Variant GetAsVariant() const override;
  void SetAsStringImpl(const AnsiString& Value) override;
  void SetAsIntegerImpl(Integer Value) override;
  void SetAsFloatImpl(double Value) override;
  void SetAsCurrencyImpl(Currency Value) override;
  void SetAsVariantImpl(const Variant& Value) override;
  AnsiString GetDisplayText(bool Display) const override;
  int FPrecision = 15;
  bool FCurrency = false;
  double FMinValue = 0, FMaxValue = 0;
};

class TCurrencyField : public TFloatField {
  PV_CLASS(TCurrencyField, TFloatField)
 public:
  explicit TCurrencyField(TComponent* AOwner);

 protected:
  Variant GetAsVariant() const override;
};

class TBCDField : public TNumericField {
  PV_CLASS(TBCDField, TNumericField)
 public:
  explicit TBCDField(TComponent* AOwner);
  int DataSize() const override { return 8; }  // scaled currency
  bool GetData(void* Buffer) const override;
  void SetData(const void* Buffer) override;
  int Precision() const { return FPrecision; }
  void SetPrecision(int Value) { FPrecision = Value; }
  bool IsCurrency() const { return FCurrency; }
  void SetCurrency(bool Value);
  // Both 0: no bounds; otherwise a value outside them raises the range error.
  Currency MinValue() const { return FMinValue; }
  void SetMinValue(Currency Value) { FMinValue = Value; }
  Currency MaxValue() const { return FMaxValue; }
  void SetMaxValue(Currency Value) { FMaxValue = Value; }

 protected:
  AnsiString GetAsString() const override;
  Integer GetAsInteger() const override;
  double GetAsFloat() const override;
  Currency GetAsCurrency() const override;
  Variant GetAsVariant() const override;
  void SetAsStringImpl(const AnsiString& Value) override;
  void SetAsIntegerImpl(Integer Value) override;
  void SetAsFloatImpl(double Value) override;
  void SetAsCurrencyImpl(Currency Value) override;
  void SetAsVariantImpl(const Variant& Value) override;
  int FPrecision = 0;
  bool FCurrency = false;
  Currency FMinValue, FMaxValue;
};

class TBooleanField : public TField {
  PV_CLASS(TBooleanField, TField)
 public:
  explicit TBooleanField(TComponent* AOwner);
  int DataSize() const override { return 2; }
  bool GetData(void* Buffer) const override;
  void SetData(const void* Buffer) override;
  // "True text;False text"; the default is "True;False".
  const AnsiString& DisplayValues() const { return FDisplayValues; }
  void SetDisplayValues(const AnsiString& Value);

 protected:
  AnsiString GetAsString() const override;
  bool GetAsBoolean() const override;
  Integer GetAsInteger() const override;
  Variant GetAsVariant() const override;
  void SetAsStringImpl(const AnsiString& Value) override;
  void SetAsBooleanImpl(bool Value) override;
  void SetAsIntegerImpl(Integer Value) override;
  void SetAsVariantImpl(const Variant& Value) override;
  AnsiString GetDisplayText(bool Display) const override;
  AnsiString FDisplayValues;
  AnsiString FTrueText = "True", FFalseText = "False";
};

class TDateTimeField : public TField {
  PV_CLASS(TDateTimeField, TField)
 public:
  explicit TDateTimeField(TComponent* AOwner);
  int DataSize() const override { return 8; }
  bool GetData(void* Buffer) const override;
  void SetData(const void* Buffer) override;

 protected:
  AnsiString GetAsString() const override;
  double GetAsFloat() const override;
  TDateTime GetAsDateTime() const override;
  Variant GetAsVariant() const override;
  void SetAsStringImpl(const AnsiString& Value) override;
  void SetAsFloatImpl(double Value) override;
  void SetAsDateTimeImpl(TDateTime Value) override;
  void SetAsVariantImpl(const Variant& Value) override;
  AnsiString GetDisplayText(bool Display) const override;
  virtual AnsiString FormatValue(TDateTime Value) const;
  virtual TDateTime ParseText(const AnsiString& Text) const;
};

class TDateField : public TDateTimeField {
  PV_CLASS(TDateField, TDateTimeField)
 public:
  explicit TDateField(TComponent* AOwner);

 protected:
  AnsiString FormatValue(TDateTime Value) const override;
  TDateTime ParseText(const AnsiString& Text) const override;
};

class TTimeField : public TDateTimeField {
  PV_CLASS(TTimeField, TDateTimeField)
 public:
  explicit TTimeField(TComponent* AOwner);

 protected:
  AnsiString FormatValue(TDateTime Value) const override;
  TDateTime ParseText(const AnsiString& Text) const override;
};

class TBlobField : public TField {
  PV_CLASS(TBlobField, TField)
 public:
  explicit TBlobField(TComponent* AOwner);
  bool IsBlob() const override { return true; }
  // The whole value as bytes (CP936 text for memos).
  AnsiString BlobValue() const;
  void SetBlobValue(AnsiString Value);
  int BlobSize() const;
  void LoadFromStream(TStream* Stream);
  void SaveToStream(TStream* Stream) const;
  void LoadFromFile(const AnsiString& FileName);
  void SaveToFile(const AnsiString& FileName) const;
  bool Modified() const;

 protected:
  AnsiString GetAsString() const override;
  Variant GetAsVariant() const override;
  void SetAsStringImpl(const AnsiString& Value) override;
  void SetAsVariantImpl(const Variant& Value) override;
  AnsiString GetDisplayText(bool Display) const override;
  virtual bool StoresText() const { return false; }
};

class TMemoField : public TBlobField {
  PV_CLASS(TMemoField, TBlobField)
 public:
  explicit TMemoField(TComponent* AOwner);

 protected:
  bool StoresText() const override { return true; }
  AnsiString GetDisplayText(bool Display) const override;
};

class TGraphicField : public TBlobField {
  PV_CLASS(TGraphicField, TBlobField)
 public:
  explicit TGraphicField(TComponent* AOwner);

 protected:
  AnsiString GetDisplayText(bool Display) const override;
};

class TVariantField : public TField {
  PV_CLASS(TVariantField, TField)
 public:
  explicit TVariantField(TComponent* AOwner);

 protected:
  AnsiString GetAsString() const override;
  Integer GetAsInteger() const override;
  double GetAsFloat() const override;
  bool GetAsBoolean() const override;
  TDateTime GetAsDateTime() const override;
  Variant GetAsVariant() const override;
  void SetAsStringImpl(const AnsiString& Value) override;
  void SetAsIntegerImpl(Integer Value) override;
  void SetAsFloatImpl(double Value) override;
  void SetAsBooleanImpl(bool Value) override;
  void SetAsDateTimeImpl(TDateTime Value) override;
  void SetAsVariantImpl(const Variant& Value) override;
};

// Creates the field class for a field type (nullptr for types without one).
TClass FieldClassOf(TFieldType Type);
AnsiString FieldTypeName(TFieldType Type);

// The dataset's fields in their order.
class TFields : public TObject {
  PV_CLASS(TFields, TObject)
 public:
  explicit TFields(TDataSet* ADataSet) : FDataSet(ADataSet) {}
  int Count() const { return static_cast<int>(FList.size()); }
  TField* Fields(int Index) const;
  TField* operator[](int Index) const { return Fields(Index); }
  TField* FindField(const AnsiString& FieldName) const;
  TField* FieldByName(const AnsiString& FieldName) const;
  TField* FieldByNumber(int FieldNo) const;
  int IndexOf(const TField* Field) const;
  TDataSet* DataSet() const { return FDataSet; }
  void GetFieldNames(TStrings* List) const;

 private:
  friend class TDataSet;
  friend class TField;
  void Add(TField* Field);
  void Remove(TField* Field);
  void Clear();
  void Rehash();
  TDataSet* FDataSet;
  std::vector<TField*> FList;
  std::unordered_map<std::string, TField*> FByName;  // upper-case names
};

// ---------------------------------------------------------------------------
// Datasets

class TDataSet : public TComponent {
  PV_CLASS(TDataSet, TComponent)
 public:
  explicit TDataSet(TComponent* AOwner);
  ~TDataSet() override;

  // ---- state ----
  bool Active() const { return FState != dsInactive; }
  void SetActive(bool Value);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  TDataSetState State() const { return FState; }
  bool Modified() const { return FModified; }
  bool CanModify() const;
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool IsSequenced() const { return true; }
  bool IsUnidirectional() const { return false; }
  bool DefaultFields() const { return FDefaultFields; }

  // ---- navigation ----
  void First();
  void Last();
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  // Moves by Distance records; returns how many it moved (negative backwards).
  int MoveBy(int Distance);
  bool Eof() const { return FEOF; }
  bool Bof() const { return FBOF; }
  bool IsEmpty() const;
  // 1-based position of the current record; -1 while inserting or when empty.
  int RecNo() const;
  void SetRecNo(int Value);
  int RecordCount() const;

  // ---- editing ----
  void Edit();
  void Insert();
  void Append();
  void Post();
  void Cancel();
  void Delete();
  void CheckBrowseMode();
  void UpdateRecord();
  void Refresh();
  void Requery() { Refresh(); }
  // True while Refresh reads the rows again and tells the links: a link can
  // tell a refresh from the other changes of the whole data set.
  bool Refreshing() const { return FRefreshing; }
  void ClearFields();
  void AppendRecord(const std::vector<Variant>& Values);

  // ---- fields ----
  TFields* Fields() const { return FFields.get(); }
  int FieldCount() const { return FFields->Count(); }
  TFieldDefs* FieldDefs() const { return FFieldDefs.get(); }
  TField* FieldByName(const AnsiString& FieldName) const { return FFields->FieldByName(FieldName); }
  TField* FindField(const AnsiString& FieldName) const { return FFields->FindField(FieldName); }
  TField* FieldByNumber(int FieldNo) const { return FFields->FieldByNumber(FieldNo); }
  // Fields named in a ';'-separated list; raises for an unknown name.
  void GetFieldList(std::vector<TField*>& List, const AnsiString& FieldNames) const;
  void GetFieldNames(TStrings* List) const { FFields->GetFieldNames(List); }
  // One name: the field's value; several: a variant array of their values.
  Variant FieldValues(const AnsiString& FieldNames) const;
  void SetFieldValues(const AnsiString& FieldNames, const Variant& Value);
  Variant GetFieldValue(const AnsiString& FieldNames) const { return FieldValues(FieldNames); }
  void SetFieldValue(const AnsiString& FieldNames, const Variant& Value) { SetFieldValues(FieldNames, Value); }

  // ---- searching ----
  bool Locate(const AnsiString& KeyFields, const Variant& KeyValues, TLocateOptions Options);
  Variant Lookup(const AnsiString& KeyFields, const Variant& KeyValues, const AnsiString& ResultFields);
  // Calls Visit once for each record of the view, in order, the fields
  // reading meanwhile that record as the data set holds it (as last read or
  // posted: a record being edited shows its values from before the edit).
  // Nothing moves or is posted: a record being edited stays in edit, so what
  // the data set holds can be read while the file behind it takes no save.
  void ForEachRecordHeld(const std::function<void()>& Visit);
  // Whether the records, in their order, stand together for every value of
  // Fields: the record order starts with the fields' columns, and those hold
  // integers (or nulls) that their fields read as they are. A walk over the
  // records of one value can then stop at the first record of another, and
  // Locate finds such a value by halving rather than by a walk.
  bool KeepsValuesTogether(const std::vector<TField*>& Fields) const;

  // ---- bookmarks ----
  TBookmarkStr Bookmark() const;
  void SetBookmark(const TBookmarkStr& Value);
  TBookmark GetBookmark() const;
  void GotoBookmark(TBookmark Bookmark);
  void FreeBookmark(TBookmark Bookmark);
  bool BookmarkValid(TBookmark Bookmark) const;
  // -1, 0 or 1 in key order; a null bookmark comes first.
  int CompareBookmarks(TBookmark Bookmark1, TBookmark Bookmark2) const;

  // ---- controls ----
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return FDisableCount != 0; }
  bool IsLinkedTo(TDataSource* DataSource) const;

  // ---- filtering ----
  const AnsiString& Filter() const { return FFilterText; }
  void SetFilter(const AnsiString& Value);
  bool Filtered() const { return FFiltered; }
  void SetFiltered(bool Value);
  TFilterOptions FilterOptions() const { return FFilterOptions; }
  void SetFilterOptions(TFilterOptions Value);
  const TFilterRecordEvent& OnFilterRecord() const { return FOnFilterRecord; }
  void SetOnFilterRecord(const TFilterRecordEvent& Value);

  // ---- blobs ----
  // A stream over a blob field of the current record; the caller frees it.
  // Writing needs the dataset in edit or insert state; the field takes the
  // data when the stream is freed.
  TStream* CreateBlobStream(TField* Field, TBlobStreamMode Mode);
  // Gives the field what a blob stream of CreateBlobStream holds now, raising
  // when the field refuses it (freeing the stream cannot report that); the
  // stream then writes nothing more when it is freed.
  static void CommitBlobStream(TStream* Stream);

  bool AutoCalcFields = true;

  // ---- events ----
  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  TDataSetNotifyEvent BeforeRefresh, AfterRefresh;
  TDataSetNotifyEvent OnNewRecord, OnCalcFields;

  // ---- used by data sources, links and fields ----
  void DataEvent(TDataEvent Event, NativeInt Info);
  // Counts the changes to what the records show: rows read, posted or
  // deleted, the filter, the state, field values and the fields' display
  // settings. Moving the cursor leaves it alone, so a control that walked the
  // records can tell that a data set change after the walk changed nothing.
  // With calculated or lookup fields, whose values may come from elsewhere,
  // every data set change counts.
  std::uint64_t ChangeCount() const { return FChangeCount; }
  // Whether any change counted since Mark (a ChangeCount read earlier) may
  // have touched what Fields show: false only when every such change was
  // known to touch other columns alone (a post or a field edit of them, a
  // switch between browsing and editing). Calculated and lookup fields count
  // as touched by any change; null entries are skipped.
  bool ChangedSince(std::uint64_t Mark, const std::vector<TField*>& Fields) const;
  int BufferCount() const { return FBufferCount; }
  int ActiveRecord() const { return FActiveRecord; }
  int BufferRecordCount() const {
    CheckRows();
    return FRecordCount;
  }
  void SetActiveRecordIndex(int Value);
  void UpdateBufferCount();
  // The field's cell in the current record, or nullptr when it has no value.
  // The pointer holds until the dataset moves or changes.
  const pvdb::Cell* PeekFieldCell(const TField* Field) const;
  void SetFieldCell(TField* Field, pvdb::Cell Value);
  const pvdb::Cell* PeekOldCell(const TField* Field) const;
  // Reads now, in one pass, the columns of Fields that the provider left
  // unread (a caller about to read these fields of every record says so
  // first). Does nothing for columns already read.
  void PrefetchFields(const std::vector<TField*>& Fields);
  // A client that keeps a copy of every record's values of its own (a data
  // controller that loaded them all) lets the data set give back its copy
  // of the rows: each row keeps only its identity and a fingerprint of its
  // values, and is read back from the file the first time it is asked for
  // again (the first rows one at a time, then all at once). A row the file
  // still holds as it was read shows what it showed before; one the file no
  // longer holds so (another program changed or removed it) shows its
  // values as unreadable (null), and a post or a delete of it is refused.
  // Columns still unread stay so (see SetUnreadColumns). Does nothing while
  // editing, while the rows are still to be read, or for a provider that
  // reads no rows back.
  virtual void ReleaseRows();
  bool RowsReleased() const { return FRows.ReleasedCount() != 0; }

  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Opens the dataset when a description set it active while being read.
  void Loaded() override;

 protected:
  friend class TField;
  friend class TFields;
  friend class TDataSource;
  friend class TDataLink;

  // ---- the provider: subclasses fill and write the snapshot ----
  // A row is the address of its head (pvdb::PutRowHead), mostly in FArena,
  // which holds its identity and its packed values with their size in front.
  // FRows knows each of its rows by four bytes (pvdb::RowList).
  struct Row {
    // The row's identity in the file (its key order).
    Int64 Id() const { return pvdb::RowHeadId(FHead); }
    // Packed values, one per column of the field definitions.
    std::string_view Data() const { return pvdb::SizedRowBytes(Sized()); }
    // The address of the row's size, its bytes after it.
    const char* Sized() const { return pvdb::RowHeadSized(FHead); }
    const char* Head() const { return FHead; }
    void SetHead(const char* Head) { FHead = Head; }

   private:
    const char* FHead = nullptr;
  };
  // Reads the field definitions and all rows (in key order) into FFieldDefs and FRows.
  virtual void InternalOpen() = 0;
  virtual void InternalClose() {}
  // Writes a record. Original is null for a new record. Returns the row as the
  // file now holds it.
  virtual Row InternalPost(const Row* Original, const std::vector<pvdb::Cell>& Values) = 0;
  virtual void InternalDelete(const Row& R) = 0;
  // Re-reads all rows.
  virtual void InternalRefresh() = 0;
  // Whether the provider can write at all.
  virtual bool ProviderCanModify() const { return true; }
  // A new record's values before OnNewRecord (column defaults).
  virtual void InitRecord(std::vector<pvdb::Cell>& Values) {}
  // A provider may leave columns of a wide row set unread at first:
  // InternalOpen names them, and the first read of such a column asks
  // InternalReadColumns for it. A packed row then holds the columns read, in
  // the order RowColumns gives (those read first come first), so that rows stay
  // short and a field's cell is found after few others. Columns read stay read
  // until the data set closes; a refresh reads them again. Without a call,
  // rows hold every column in field-definition order.
  void SetUnreadColumns(const std::vector<bool>& Unread);
  bool ColumnUnread(int Col) const {
    return FUnreadCount != 0 && Col >= 0 && Col < static_cast<int>(FSlotOf.size()) && FSlotOf[Col] < 0;
  }
  // The columns a packed row holds, in their order there.
  const std::vector<int>& RowColumns() const { return FRowColumns; }
  // Where column Col stands in a packed row.
  int SlotOf(int Col) const { return FSlotOf.empty() ? Col : FSlotOf[Col]; }
  // The cells of a packed row by column of the field definitions (null where
  // the row holds none).
  void DecodeRowColumns(const Row& R, std::vector<pvdb::Cell>& Out) const;
  // Appends to every row of FRows the cells of the columns Cols (ascending),
  // unread ones, from the file as it is now; they go after the row's cells in
  // that order. While the rows are deferred (RowsDeferred), reads the rows
  // themselves into FRows and FArena in the same pass: each with the columns
  // RowColumns gives, then Cols. A failure leaves FRows and FArena as they were.
  virtual void InternalReadColumns(const std::vector<int>& Cols) {}
  // The cells of the unread columns Cols (ascending) of the one row R, from
  // the file as it is now, packed in that order with texts inline; unreadable
  // cells where the file no longer holds the row. An empty result means the
  // provider reads no single row: the columns are then read for every row.
  virtual std::string InternalReadRowColumns(const Row& R, const std::vector<int>& Cols) { return {}; }
  // Whether InternalReadRowsBack can read rows back (see ReleaseRows).
  virtual bool CanReadRowsBack() const { return false; }
  // Reads the released rows Rows (indexes into FRows, ascending) back from
  // the file, packed as RowColumns gives, each kept by FRows.SetRef: the row
  // as the file holds it when it prints as FRows.Print says, else the row's
  // identity with unreadable cells.
  virtual void InternalReadRowsBack(const std::vector<std::size_t>& Rows) {}
  // Column Col (0-based), defined as a 32-bit integer, was found to hold a
  // value no 32-bit field keeps: its definition and the plain integer fields
  // on it become 64-bit, so its values are read and written whole. A
  // provider calls it as it reads the column's values (at opening, or when
  // an unread column is first read).
  void WidenIntegerColumn(int Col);
  // A provider that leaves columns unread may defer the rows themselves, so
  // that the first read of columns reads the rows with them in one pass over
  // the file: InternalOpen calls DeferRows in place of filling FRows, with
  // the first row (packed as the rows are), or none when the file held no
  // row. Until the rows are read the data set stands on its first record,
  // whose values are read from that row (and its unread columns from the
  // file, as for any record shown); anything that needs more reads the rows
  // from the file as it is then, as a refresh would. In a record order the
  // first row in key order is not the first record: the data set then keeps
  // only whether there is a row, and reads the rows before it shows one.
  void DeferRows(const Row* First);
  bool RowsDeferred() const { return FRowsDeferred; }
  // The order of the records: by the values of these columns (of the field
  // definitions), each ascending or descending, nulls first, records of equal
  // values in key order. Empty: key order. An open data set is put in the new
  // order at once and stays on its record; a record posted takes its place
  // in the order.
  struct OrderKey {
    int Col = 0;
    bool Descending = false;
  };
  void SetRecordOrder(std::vector<OrderKey> Keys);
  const std::vector<OrderKey>& RecordOrder() const { return FOrder; }
  // The value column Col of row R showed: from the row, or for a column the
  // row leaves unread, as it was read for that row alone. False when the
  // data set has not read it for R.
  bool ShownCell(const Row& R, int Col, pvdb::Cell& Out) const;
  // Where that value stands as the file gave it: the packed cells Data, of
  // which it is the Index-th (pvdb::FileValue gives it back byte for byte).
  bool ShownPacked(const Row& R, int Col, std::string_view& Data, int& Index) const;
  // Reads every column still unread.
  void ReadUnreadColumns() { ReadColumns({}); }
  bool HasUnreadColumns() const { return FUnreadCount != 0; }

  void CheckActive() const;
  void CheckInactive() const;
  [[noreturn]] void Error(const AnsiString& Message) const;
  void CreateFields();
  void DestroyFields();
  void BindFields(bool Binding);

  pvdb::RowList<Row> FRows{&FArena};
  pvdb::RowArena FArena;  // the bytes of FRows
  // The last row whose fields were read; reset whenever FRows or FArena may
  // have been replaced.
  mutable pvdb::DecodedRow FReadRow;
  std::unique_ptr<TFieldDefs> FFieldDefs;
  // The rows may have changed: forgets the decoded row and counts a change.
  void RowsChanged() {
    FReadRow.Reset();
    FRowCells.clear();
    ++FChangeCount;
  }
  std::uint64_t FChangeCount = 0;
  // Called by InternalPost with the columns (0-based, ascending) it wrote of
  // an existing row; without a call a post counts as changing everything.
  void NotePostedColumns(std::vector<int> Cols) {
    FPostedColumns = std::move(Cols);
    FPostedColumnsKnown = true;
  }
  // Called by InternalPost or InternalDelete when the write may have changed
  // or removed other rows too (a trigger, a unique column that replaces): the
  // data set then reads its rows again, so that it shows what the file holds.
  void NoteOtherRowsChanged() { FOtherRowsChanged = true; }
  // Called by InternalPost with the columns of the row written whose stored
  // values read back exactly as edited: the posted row's cells take the
  // edited values over instead of converting a long text back.
  void NoteStoredAsEdited(std::vector<int> Cols) { FStoredAsEdited = std::move(Cols); }

 private:
  // The change just counted touched only the columns Cols (see ChangedSince).
  // Consecutive such changes form a run starting after FNarrowFrom; any other
  // change ends it.
  void NoteNarrowChange(const std::vector<int>& Cols);
  std::uint64_t FNarrowFrom = 0, FNarrowUpTo = 0;
  std::vector<std::uint64_t> FColumnChangedAt;
  std::vector<int> FPostedColumns;
  bool FPostedColumnsKnown = false;
  std::vector<int> FStoredAsEdited;
  bool FOtherRowsChanged = false;
  // A post of the edit in hand was refused: Cancel reads the rows again.
  bool FPostRefused = false;
  // Reads the rows again, staying on the record shown when the file still
  // holds it (else on the one at its place).
  void RereadRows();
  bool FRecordChangeNarrow = false;  // the next record change event is Edit's

  // Reads the unread columns Cols (all unread ones when empty).
  void ReadColumns(std::vector<int> Cols) const;
  // Reads the unread columns Cols (ascending, possibly none) and, when they
  // are deferred, the rows with them.
  void ReadRowsAndColumns(const std::vector<int>& Cols) const;
  // The columns Cols were just read for every row: a row that showed them
  // read for itself alone keeps those values, whatever the file holds by now,
  // so that a record changes nothing it shows and a post or a delete
  // compares with what it showed.
  void KeepCellsReadAlone(const std::vector<int>& Cols);
  // The deferred rows were just read, with Added columns after those the
  // opening read: the first row, shown before, keeps the cells the opening
  // read, whatever the file holds by now, as cells read alone do.
  void KeepFirstRowAsShown(size_t Added);
  // Reads released row I back (FRows' reader): the first rows asked for one
  // at a time, then every released row at once.
  void ReadRowBack(std::size_t I) const;
  void ReadAllRowsBack() const;
  mutable std::size_t FRowsReadBack = 0;
  // Reads the rows when they are deferred.
  void CheckRows() const {
    if (FRowsDeferred) ReadRowsAndColumns(std::vector<int>(FDeferredAsked));
  }
  // Long texts and bytes, read apart from the other columns.
  bool LongColumn(int Col) const;
  // A first read of an unread column by a walk over the records reads every
  // column still unread: one pass over the file, not one for each column a
  // caller then reads (see UnreadCell for the record shown). A caller that
  // wants only some says so first (PrefetchFields).
  void EnsureColumn(int Col) const {
    if (ColumnUnread(Col)) ReadColumns({});
  }
  // Column Col, unread, of row Row (an index into FRows). The record a form
  // shows asks for its own values only: the first rows asked for read their
  // unread columns one row at a time, and once more rows than a screenful
  // ask, the columns are read for every row in one pass, as a walk over all
  // records needs them: those of Col's size class only, long texts and bytes
  // apart from the rest. nullptr for a null value.
  const pvdb::Cell* UnreadCell(int Row, int Col) const;
  // The unread columns of row R read on their own (see UnreadCell), by
  // column; nullptr once enough rows were read so, or when the provider
  // reads no single row.
  const std::vector<pvdb::Cell>* ReadAlone(const Row& R) const;
  // PeekFieldCell for every read but the common one it answers itself.
  const pvdb::Cell* PeekFieldCellElse(const TField* Field) const;
  std::vector<int> FSlotOf;      // by column: its place in a packed row, -1 while unread
  std::vector<int> FRowColumns;  // by place in a packed row: its column
  int FUnreadCount = 0;
  bool FRowsDeferred = false;
  bool FDeferredEmpty = true;
  std::string FDeferredFirstData;  // the first row's head; empty while it is not known
  bool DeferredFirstKnown() const { return !FDeferredFirstData.empty(); }
  // The unread columns, other than long ones, the first record was asked for
  // before the rows were read (ascending): a walk over the records asks for
  // them next, so the rows are read with them.
  std::vector<int> FDeferredAsked;
  // By row key: the rows whose unread columns were read one row at a time:
  // their cells (by column, null where read with the rows), and the columns
  // read with their values packed as the file gave them.
  struct ReadAloneRow {
    std::vector<pvdb::Cell> Cells;
    std::vector<int> Cols;
    std::string Packed;
    bool Gone = false;  // the file no longer held the row
  };
  mutable std::unordered_map<Int64, ReadAloneRow> FRowCells;

  struct Buffer {
    int Pos = -1;  // position in FView; -1 for the record being inserted
    std::vector<pvdb::Cell> Calc;
  };

  void SetState(TDataSetState Value);
  void DoBeforeScroll() { if (BeforeScroll) BeforeScroll(this); }
  void DoAfterScroll() { if (AfterScroll) AfterScroll(this); }
  void OpenCursor();
  void CloseCursor();
  void ClearBuffers();
  int GetNextRecord();
  bool GetPriorRecord();
  void FillBuffersAround(int Pos, int PreferredIndex);
  void Resync(int Pos, int PreferredIndex);
  void ResyncCurrent();
  int CurrentPos() const;
  int CurrentRowIndex() const;
  const Row* CurrentRow() const;
  void RebuildView();
  // Puts FView in the record order.
  void SortView();
  // SortView for keys that hold integers in every row; false, leaving the
  // view as it was, for any other.
  bool SortViewByIntegers();
  // Reads the columns of the record order still unread.
  void ReadOrderColumns() const;
  // Whether the record current now is not the row ShownId that the data set
  // showed before its deferred rows were read (WasDeferred): the file no
  // longer holds that row.
  bool ShownRowGone(bool WasDeferred, Int64 ShownId) const;
  // Orders rows A and B (indexes into FRows) as the record order does.
  bool RowBefore(int A, int B) const;
  // Where RowIndex, passing the filters, stands in FView, or would stand.
  std::vector<int>::iterator ViewPlaceOf(int RowIndex);
  bool RowPassesFilter(int RowIndex);
  void CompileFilter();
  void CalculateFields(int BufferIndex);
  void CalculateFieldsFor(std::vector<pvdb::Cell>& Calc, int BufferIndex);
  void CheckRequiredFields();
  bool MatchRow(int RowIndex, const std::vector<TField*>& Fields, const std::vector<Variant>& Keys,
                TLocateOptions Options);
  int FindRow(const AnsiString& KeyFields, const Variant& KeyValues, TLocateOptions Options,
              std::vector<TField*>& Fields);
  // FindRow for integer Keys of Fields when the records keep their values
  // together (KeepsValuesTogether): the first position holding them, or -1.
  // False when that does not hold.
  bool FindRowInOrder(const std::vector<TField*>& Fields, const std::vector<Variant>& Keys, int& Pos) const;
  // Whether row RowIndex is known to be gone from the file: a column read
  // after another program removed it found nothing (a wide row set's
  // columns read late, or the row's own read of them, which this makes).
  bool RowKnownGone(int RowIndex) const;
  // For KeepsValuesTogether: by place in the record order, the field of
  // Fields on that column (its index in Fields), for the first Fields.size()
  // order keys; empty when they are not the fields' columns or the columns
  // hold anything but integers and nulls.
  std::vector<int> OrderedFieldsOf(const std::vector<TField*>& Fields) const;
  // By column, what its cells were found to be at the change count
  // FIntegerColumnAt: -1 not looked at, 0 not only integers and nulls, 1
  // integers and nulls, 2 those with every integer in the 32-bit range.
  mutable std::vector<signed char> FIntegerColumn;
  mutable std::uint64_t FIntegerColumnAt = 0;
  int RowIndexOfId(Int64 Id) const;
  int ViewPosOfRow(int RowIndex) const;
  void InsertRowSorted(Row R, int& RowIndex);
  void EraseRow(int RowIndex);
  void BeginInsertAppend();
  void EndInsertAppend();
  void NotifySources(TDataEvent Event, NativeInt Info);
  void AddDataSource(TDataSource* Source);
  void RemoveDataSource(TDataSource* Source);

  TDataSetState FState = dsInactive;
  TDataSetState FDisableState = dsInactive;
  TDataEvent FEnableEvent = deDataSetChange;
  int FDisableCount = 0;
  bool FModified = false;
  bool FReadOnly = false;
  bool FRefreshing = false;
  bool FBOF = true, FEOF = true;
  bool FDefaultFields = false;
  bool FInternalCalc = false;
  bool FStreamedActive = false;
  std::unique_ptr<TFields> FFields;
  std::vector<TDataSource*> FDataSources;

  pvdb::RowView FView;  // row indexes passing the filters, in key order or the record order
  std::vector<OrderKey> FOrder;
  // With a record order: by row index, its position in FView (-1 for none);
  // rebuilt when asked for after FView changed.
  mutable std::vector<int> FPosOfRow;
  mutable bool FPosOfRowValid = false;
  pvdb::Ring<Buffer> FBuffers;  // scrolling adds at one end and drops at the other
  int FBufferCount = 1;
  int FRecordCount = 0;
  int FActiveRecord = 0;

  // The record being edited or inserted.
  std::vector<pvdb::Cell> FEditValues;
  int FEditRow = -1;     // row index in FRows of the edited record; -1 when inserting
  int FEditBuffer = -1;  // buffer holding the edited record
  int FInsertReturnPos = -1;  // where a cancelled insert returns to
  bool FDisabledActive = false;

  // Value sources while calculating or filtering.
  std::vector<pvdb::Cell>* FCalcTarget = nullptr;
  int FTempRow = -1;  // a row read outside the buffers (filtering, lookup)
  int FCalcFieldCount = 0;

  AnsiString FFilterText;
  bool FFiltered = false;
  TFilterOptions FFilterOptions;
  TFilterRecordEvent FOnFilterRecord;
  std::unique_ptr<pvdb::FilterExpr> FFilterExpr;
  mutable std::vector<std::unique_ptr<Int64>> FBookmarks;  // handed out by GetBookmark
};

// Where a control's last full read of a data set's records left it: the data
// set, its change count and how many items the control made of the records.
// A data set change that finds all three as they were (another control walked
// the records and was done) changed nothing the control shows.
class TDataSetReadMark {
 public:
  // Shown: the fields whose values the reader shows or orders by; with none
  // given, every change counts.
  void Set(const TDataSet* DataSet, int Items, std::vector<TField*> Shown = {}) {
    FDataSet = DataSet;
    FChanges = DataSet ? DataSet->ChangeCount() : 0;
    FItems = Items;
    FShown = std::move(Shown);
  }
  void Clear() {
    FDataSet = nullptr;
    FShown.clear();
  }
  bool Holds(const TDataSet* DataSet, int Items) const {
    if (!DataSet || DataSet != FDataSet || Items != FItems) return false;
    if (DataSet->ChangeCount() == FChanges) return true;
    return !FShown.empty() && !DataSet->ChangedSince(FChanges, FShown);
  }

 private:
  const TDataSet* FDataSet = nullptr;
  std::uint64_t FChanges = 0;
  int FItems = 0;
  std::vector<TField*> FShown;
};

// ---------------------------------------------------------------------------
// Data sources and links

class TDataSource : public TComponent {
  PV_CLASS(TDataSource, TComponent)
 public:
  explicit TDataSource(TComponent* AOwner);
  ~TDataSource() override;

  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* Value);
  TDataSetState State() const { return FState; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool AutoEdit() const { return FAutoEdit; }
  void SetAutoEdit(bool Value) { FAutoEdit = Value; }
  // Puts the dataset into edit state when AutoEdit is on and it is browsing.
  void Edit();
  bool IsLinkedTo(TDataSet* DataSet) const;

  TDataChangeEvent OnDataChange;
  TNotifyEvent OnStateChange;
  TNotifyEvent OnUpdateData;

  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TDataSet;
  friend class TDataLink;
  void DataEvent(TDataEvent Event, NativeInt Info);
  void NotifyDataLinks(TDataEvent Event, NativeInt Info);
  void UpdateState();
  void SetState(TDataSetState Value);
  void AddDataLink(TDataLink* Link);
  void RemoveDataLink(TDataLink* Link);

  TDataSet* FDataSet = nullptr;
  TDataSetState FState = dsInactive;
  bool FEnabled = true;
  bool FAutoEdit = true;
  std::vector<TDataLink*> FDataLinks;
};

class TDataLink : public TPersistent {
  PV_CLASS(TDataLink, TPersistent)
 public:
  TDataLink() = default;
  ~TDataLink() override;
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* Value);
  TDataSet* DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }
  bool Active() const { return FActive; }
  bool Editing() const { return FEditing; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  // Whether the link belongs to a visual control (those are told last).
  bool VisualControl() const { return FVisualControl; }
  void SetVisualControl(bool Value) { FVisualControl = Value; }
  int BufferCount() const { return FBufferCount; }
  void SetBufferCount(int Value);
  // Index of the current record within this link's window of buffers.
  int ActiveRecord() const;
  void SetActiveRecord(int Value);
  // Records in this link's window.
  int RecordCount() const;
  bool Edit();
  void UpdateRecord();
  bool Eof() const;
  bool Bof() const;
  // Scrolls the dataset by Distance (MoveBy).
  int MoveBy(int Distance);
  // An action that handles the link's data source as its target is executed
  // (or updated) on it; true when that happened.
  virtual bool ExecuteAction(TBasicAction* Action);
  virtual bool UpdateAction(TBasicAction* Action);

 protected:
  friend class TDataSource;
  virtual void ActiveChanged() {}
  virtual void CheckBrowseMode() {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled(int Distance) { DataSetChanged(); }
  virtual void EditingChanged() {}
  virtual void FocusControl(TField** Field) {}
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void RecordChanged(TField* Field) {}
  virtual void UpdateData() {}
  virtual void DataEvent(TDataEvent Event, NativeInt Info);
  int FirstRecord() const { return FFirstRecord; }

 private:
  friend class TDataSet;
  void UpdateState();
  void SetActive(bool Value);
  void SetEditing(bool Value);
  void UpdateRange();

  TDataSource* FDataSource = nullptr;
  int FFirstRecord = 0;
  int FBufferCount = 1;
  bool FActive = false;
  bool FEditing = false;
  bool FReadOnly = false;
  bool FUpdating = false;
  bool FVisualControl = false;
};

// The link of a control bound to one field.
class TFieldDataLink : public TDataLink {
  PV_CLASS(TFieldDataLink, TDataLink)
 public:
  TFieldDataLink() { SetVisualControl(true); }
  const AnsiString& FieldName() const { return FFieldName; }
  void SetFieldName(const AnsiString& Value);
  TField* Field() const { return FField; }
  bool CanModify() const;
  bool Edit();
  void Modified();
  void Reset();
  bool IsModified() const { return FModified; }
  TComponent* Control() const { return FControl; }
  void SetControl(TComponent* Value) { FControl = Value; }
  // True while the dataset edits and the field can be changed.
  bool Editing() const { return FEditing; }

  TNotifyEvent OnDataChange;
  TNotifyEvent OnEditingChange;
  TNotifyEvent OnUpdateData;
  TNotifyEvent OnActiveChange;

 protected:
  void ActiveChanged() override;
  void EditingChanged() override;
  void FocusControl(TField** Field) override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;
  void UpdateData() override;
  void DataEvent(TDataEvent Event, NativeInt Info) override;

 private:
  void SetField(TField* Value);
  void UpdateField();
  AnsiString FFieldName;
  TField* FField = nullptr;
  TComponent* FControl = nullptr;
  bool FEditing = false;
  bool FModified = false;
};
