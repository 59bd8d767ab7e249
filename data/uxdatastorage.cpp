/*
 * Keeps records as raw byte buffers with typed access to their values. Shared value type objects,
 * one per kind, turn a cell's bytes into variants, texts, stream data and back; value definitions
 * say where each cell and its null bit lie in a buffer; the storage owns the buffers and finds
 * them by record index. A write goes from the storage through the definition to the value type,
 * and a read takes the same path. Negative indexes name internal records, which use twins of the
 * normal definitions. Adding or removing a definition moves existing values to a new layout.
 */
#include "data/uxdatastorage.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>

#include "data/uxvariants.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/rtlconsts.h"
#include "platform/rtl/strings.h"

namespace {

// Cells follow one another in a record without padding, so a pointer or number in one may lie at
// an odd address. Copying the bytes works at any alignment, where reading through a cast pointer
// would not be defined.
template <class T>
T* LoadPtr(const void* Cell) {
  T* p;
  std::memcpy(&p, Cell, sizeof p);
  return p;
}

void StorePtr(void* Cell, const void* P) { std::memcpy(Cell, &P, sizeof P); }

template <class T>
T LoadVal(const void* Cell) {
  T v;
  std::memcpy(&v, Cell, sizeof v);
  return v;
}

template <class T>
void StoreVal(void* Cell, T V) {
  std::memcpy(Cell, &V, sizeof V);
}

template <class T>
int Compare3(T a, T b) {
  return a < b ? -1 : b < a ? 1 : 0;
}

int CompareDoubles(double a, double b) { return uxCompareDoubles(a, b); }

// An entry of a table whose entries are known by their numbers: one given
// up before (in Unused) or a new one, now holding V. Raises when the table
// already holds Limit entries.
template <class T>
std::uint32_t TakeEntry(std::vector<T>& Items, std::vector<std::uint32_t>& Unused, T V, std::size_t Limit) {
  std::uint32_t entry;
  // Given-up entries are used before the limit is looked at, so a table that has reached Limit
  // still takes values as long as it has gaps.
  if (!Unused.empty()) {
    entry = Unused.back();
    Unused.pop_back();
    Items[entry] = V;
  } else {
    if (Items.size() >= Limit) throw EOutOfResources(SOutOfMemory);
    entry = static_cast<std::uint32_t>(Items.size());
    Items.push_back(V);
  }
  return entry;
}

[[noreturn]] void ListIndexError(int Index) { throw EListError(Format(SListIndexError, {Index})); }
[[noreturn]] void CastError(const char* To) {
  throw EVariantTypeCastError(Format("Could not convert variant of type (%s) into type (%s)", {"String", To}));
}

// Made on the first call of uxGetValueTypeClassList and given back by uxFreeValueTypeClassList; a
// later get starts a new, empty list.
TuxValueTypeClassList* valueTypeClassList = nullptr;

// ---- BCD digits ----

struct BcdDigits {
  bool negative = false;
  std::string intPart;   // without leading zeros
  std::string fracPart;  // as stored
};

// Takes two digits from a byte, the high half first, and splits them by the number of decimal
// places in the low six bits of SignSpecialPlaces; the top bit is the sign. Precision 5 with 2
// places and the bytes 0x12 0x34 0x50 gives "123" and "45". Precision, places and digits are
// clamped, so odd bytes still give decimal digits and the loop reads at most 32 bytes.
BcdDigits Unpack(const TuxBcd& B) {
  BcdDigits d;
  const int precision = std::min<int>(B.Precision, 64);
  const int places = std::min<int>(B.SignSpecialPlaces & 0x3F, precision);
  std::string digits;
  for (int i = 0; i < precision; ++i) {
    const Byte b = B.Fraction[i / 2];
    const int digit = (i % 2 == 0) ? (b >> 4) : (b & 0x0F);
    digits += static_cast<char>('0' + std::min(digit, 9));
  }
  d.intPart = digits.substr(0, static_cast<std::size_t>(precision - places));
  d.fracPart = digits.substr(static_cast<std::size_t>(precision - places));
  const std::size_t nz = d.intPart.find_first_not_of('0');
  d.intPart = nz == std::string::npos ? std::string() : d.intPart.substr(nz);
  d.negative = (B.SignSpecialPlaces & 0x80) != 0;
  return d;
}

// The sign plays no part: a negative zero is zero too. The test for an empty intPart relies on
// Unpack having removed the leading zeros.
bool IsZero(const BcdDigits& d) {
  return d.intPart.empty() && d.fracPart.find_first_not_of('0') == std::string::npos;
}

// Gives plain decimal text that uxTryStrToBcd can parse, with no exponent. Currency and integers
// are written from their integer form, so none of their digits pass through a double.
AnsiString NumberText(const Variant& V) {
  const Word vt = V.Type();
  if (vt == varCurrency) {
    const Int64 scaled = V.AsCurrency().Value;
    // The magnitude is built unsigned because the lowest Int64 has no positive counterpart. A
    // scaled value of -12345 gives 12345 here and the text "-1.2345".
    const UInt64 mag = scaled < 0 ? 0 - static_cast<UInt64>(scaled) : static_cast<UInt64>(scaled);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%llu.%04llu", scaled < 0 ? "-" : "", static_cast<unsigned long long>(mag / 10000),
                  static_cast<unsigned long long>(mag % 10000));
    return buf;
  }
  if (vt == varBoolean || vt == varShortInt || vt == varByte || vt == varSmallint || vt == varWord ||
      vt == varInteger || vt == varLongWord || vt == varInt64)
    return IntToStr(V.AsInt64());
  const double d = V.AsDouble();
  // Infinity and NaN have no digits to store, and log10 below needs a finite number.
  if (!std::isfinite(d)) CastError("FMTBcd");
  int decimals = 0;
  // Keeps 15 significant digits, so that 0.1 does not bring along the noise of its binary form.
  // For 123.456 the logarithm's floor is 2, which leaves 12 decimals; for 0.001 it is -3, which
  // leaves 17. The upper bound of 63 is the largest number of places uxTryStrToBcd takes.
  if (d != 0) decimals = std::clamp(14 - static_cast<int>(std::floor(std::log10(std::fabs(d)))), 0, 63);
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, d);
  return buf;
}

}  // namespace

// NaN after every number, so that the order stays total.
int uxCompareDoubles(double a, double b) {
  const bool na = std::isnan(a), nb = std::isnan(b);
  // Without this line a NaN would fail both tests below and count as equal to every number, and a
  // sort could then give any order.
  if (na || nb) return na == nb ? 0 : na ? 1 : -1;
  return a < b ? -1 : b < a ? 1 : 0;
}

// ---------------------------------------------------------------------------
// TuxValueType

int TuxValueType::CompareCells(const void* Cell1, const void* Cell2) const { return CompareContents(Cell1, Cell2); }


// A value that cannot be turned into text shows as empty instead of raising, so that one bad cell
// does not stop a caller that is displaying records.
void TuxValueType::CellToDisplayText(const void* Cell, AnsiString& S) const {
  try {
    Variant V;
    CellToVariant(Cell, V);
    S = VarToStr(V);
  } catch (const EVariantError&) {
    S.clear();
  } catch (const EConvertError&) {
    S.clear();
  }
}

// The general stream form is a whole variant, written by WriteCell and read here. VariantToCell
// may refuse the kind of value it gets; TuxValueDef::LoadSlot turns that into a stream error.
void TuxValueType::ReadCell(void* Cell, TStream* Stream) const {
  Variant V;
  uxReadVariant(Stream, V);
  VariantToCell(Cell, V);
}


void TuxValueType::WriteCell(const void* Cell, TStream* Stream) const {
  Variant V;
  CellToVariant(Cell, V);
  uxWriteVariant(Stream, V);
}


// Searches the registry for this very object, as types are told apart by the address of their
// single instance. A type without an entry has an empty caption, and ClassName then falls back to
// the base name.
AnsiString TuxValueType::Caption() const {
  for (const auto& e : uxValueTypeTable())
    if (e.Class == this) return e.Caption;
  return AnsiString();
}

AnsiString TuxValueType::ClassName() const {
  const AnsiString caption = Caption();
  return caption.empty() ? AnsiString("TuxValueType") : "Tux" + caption + "ValueType";
}

int TuxValueType::CompareContents(const void* Content1, const void* Content2) const {
  Variant V1, V2;
  CellToVariant(Content1, V1);
  CellToVariant(Content2, V2);
  return uxCompareVariants(V1, V2);
}

// Null fits any type, and a type whose code is varVariant takes anything as it is. V is assigned
// only after VarAsType has returned, so it keeps its old value when the answer is false.
// Exceptions other than the two caught here pass on to the caller.
bool TuxValueType::ConvertVariant(Variant& V) const {
  if (V.IsNull() || VarTypeCode() == varVariant) return true;
  try {
    V = VarAsType(V, VarTypeCode());
    return true;
  } catch (const EVariantTypeCastError&) {
    return false;
  } catch (const EVariantOverflowError&) {
    return false;
  }
}

// ---- strings ----

// A string cell holds its text without a holder object: a text of up to 11
// bytes inline (first byte 2 * length + 1, then the bytes), a longer one in
// one heap block of its length and bytes, the cell holding the block's
// address in its first 8 bytes (its first byte even, blocks being aligned).
// A text a load stored in its storage's pool (TuxDataStorage::LoadedTextRoom)
// is its bytes alone: the cell holds 2 in its first byte, the length in the
// next two and the address in its last 8 bytes, and does not own the text
// (a block's address, aligned, never has 2 in its low bits). An all-zero cell holds no
// text at all. The content of a string cell is the cell itself. A kept
// display text is held the same way in a cell of 8 bytes (up to 7 bytes
// inline).
namespace {

// The tag is read from a cell's first byte, which must therefore be the lowest byte of a stored
// address. Heap blocks are aligned, so their two lowest bits are 0 and cannot be taken for the
// inline tag (lowest bit 1) or the pool tag (2).
static_assert(std::endian::native == std::endian::little, "string cells tag the low byte of the block address");
constexpr std::size_t kStringCell = 12;
constexpr std::size_t kTextCell = sizeof(void*);

// Data is the start of Size bytes allocated together with the header. No terminating zero is
// stored, so the length has to come from Size.
struct TextBlock {
  std::uint32_t Size;
  char Data[1];
};

// Tells "no text" from an empty text: the empty text is stored inline with first byte 2 * 0 + 1 =
// 1, so its cell is not all zero.
bool CellIsEmpty(const void* Cell) {
  static const Byte kZero[kStringCell] = {};
  return std::memcmp(Cell, kZero, kStringCell) == 0;
}

constexpr Byte kPooledText = 2;
constexpr std::size_t kPooledAddress = kStringCell - sizeof(void*);
// The largest length that fits the two length bytes of a pooled cell; longer texts get a heap
// block of their own.
constexpr std::size_t kMaxPooledText = 0xFFFF;
static_assert(kPooledAddress >= 3, "a pooled text's cell holds its tag and length before the address");
bool CellIsPooled(const void* Cell) { return (static_cast<const Byte*>(Cell)[0] & 3) == kPooledText; }
std::string_view PooledText(const void* Cell) {
  const auto* b = static_cast<const Byte*>(Cell);
  return std::string_view(LoadPtr<const char>(b + kPooledAddress), b[1] | std::size_t(b[2]) << 8);
}
// Overwrites the cell without freeing what it held, so the caller has to call FreeTextBlock first.
// The length goes in low byte first: 300 is stored as 44 and 1, and PooledText puts it together as
// 44 + 1 * 256.
void StorePooledText(void* Cell, const Byte* Room, std::size_t Size) {
  auto* b = static_cast<Byte*>(Cell);
  std::memset(b, 0, kStringCell);
  b[0] = kPooledText;
  b[1] = static_cast<Byte>(Size & 0xFF);
  b[2] = static_cast<Byte>(Size >> 8);
  StorePtr(b + kPooledAddress, Room);
}

// Tests the tags in order: inline, pooled, then block address, where a null address gives an empty
// text. The view points into the cell or its block, so it ends when the cell is changed, released
// or moved. It also serves the 8-byte cells of kept texts, which are never pooled, so the bytes
// after them are not read.
std::string_view CellText(const void* Cell) {
  const auto* b = static_cast<const Byte*>(Cell);
  if (b[0] & 1) return std::string_view(reinterpret_cast<const char*>(b + 1), b[0] >> 1);
  if (CellIsPooled(Cell)) return PooledText(Cell);
  const TextBlock* block = LoadPtr<const TextBlock>(Cell);
  return block ? std::string_view(block->Data, block->Size) : std::string_view();
}

template <std::size_t Size = kStringCell>
void FreeTextBlock(void* Cell) {
  auto* b = static_cast<Byte*>(Cell);
  // Only a heap block belongs to its cell. An inline text has nothing to free, a pooled one
  // belongs to the pool, and the null address of an empty cell is fine for free.
  if (!(b[0] & 1) && !CellIsPooled(Cell)) std::free(LoadPtr<TextBlock>(Cell));
  std::memset(Cell, 0, Size);
}

// Size is the room in the cell, one byte of which is the tag: up to 11 bytes fit inline in a
// string cell and up to 7 in a kept-text cell. A text of 11 bytes gets the tag 23. S must not be a
// view of the same cell, since the inline path clears the cell before it copies.
template <std::size_t Size = kStringCell>
void StoreCellText(void* Cell, std::string_view S) {
  auto* b = static_cast<Byte*>(Cell);
  if (S.size() <= Size - 1) {
    FreeTextBlock<Size>(Cell);
    b[0] = static_cast<Byte>(S.size() * 2 + 1);
    if (!S.empty()) std::memcpy(b + 1, S.data(), S.size());
    return;
  }
  if (S.size() > 0xFFFFFFFFu) throw EOutOfResources(SOutOfMemory);
  // A block of the same length is rewritten in place.
  if (!(b[0] & 1) && !CellIsPooled(Cell)) {
    if (TextBlock* old = LoadPtr<TextBlock>(Cell); old && old->Size == S.size()) {
      std::memcpy(old->Data, S.data(), S.size());
      return;
    }
  }
  // The new block is filled before the old one is freed, so running out of memory leaves the cell
  // with its previous text.
  auto* block = static_cast<TextBlock*>(std::malloc(offsetof(TextBlock, Data) + S.size()));
  if (!block) throw EOutOfResources(SOutOfMemory);
  block->Size = static_cast<std::uint32_t>(S.size());
  std::memcpy(block->Data, S.data(), S.size());
  FreeTextBlock<Size>(Cell);
  StorePtr(Cell, block);
}

}  // namespace

// The size argument matters here: a text cell is 8 bytes, and clearing the 12 bytes of a string
// cell would wipe the start of whatever follows it in the record.
void TuxValueType::FreeTextCell(void* TextCell) const { FreeTextBlock<kTextCell>(TextCell); }

void TuxValueType::ReadTextCell(void* TextCell, TStream* Stream) const {
  AnsiString S;
  uxReadAnsiString(Stream, S);
  TextToTextCell(TextCell, S);
}

void TuxValueType::TextToTextCell(void* TextCell, const AnsiString& S) const {
  StoreCellText<kTextCell>(TextCell, S);
}

void TuxValueType::WriteTextCell(const void* TextCell, TStream* Stream) const {
  uxWriteAnsiString(Stream, AnsiString(CellText(TextCell)));
}

static_assert(kStringCell >= sizeof(void*), "a string cell holds a block address");

// Like the other Instance methods, it hands out the type's one object, made on first use. Other
// code compares these addresses to recognise a type, as TuxValueDef::PutSlotString does, so a
// second object of the same class would not be recognised.
TuxValueTypeClass TuxStringValueType::Instance() {
  static const TuxStringValueType instance;
  return &instance;
}

int TuxStringValueType::GetCellSize() const { return static_cast<int>(kStringCell); }

std::string_view TuxStringValueType::ContentText(const void* Content) {
  return Content ? CellText(Content) : std::string_view();
}

// Goes through CellToContent, so a cell without text counts as missing and sorts before an empty
// text. The base method hands on the cells as they are.
int TuxStringValueType::CompareCells(const void* Cell1, const void* Cell2) const {
  return CompareContents(CellToContent(Cell1), CellToContent(Cell2));
}

void TuxStringValueType::FreeCellData(void* Cell) const { FreeTextBlock(Cell); }

void TuxStringValueType::CellToVariant(const void* Cell, Variant& V) const { ContentToVariant(CellToContent(Cell), V); }

void TuxStringValueType::ReadCell(void* Cell, TStream* Stream) const {
  AnsiString S;
  uxReadAnsiString(Stream, S);
  StoreCellText(Cell, S);
}

void TuxStringValueType::VariantToCell(void* Cell, const Variant& V) const {
  StoreCellText(Cell, VarToStr(V));
}

void TuxStringValueType::WriteCell(const void* Cell, TStream* Stream) const {
  const std::string_view s = CellText(Cell);
  uxWriteAnsiString(Stream, AnsiString(s));
}

// Missing content comes first, then texts by their bytes, without regard to language or case:
// "Zebra" sorts before "apple" because 'Z' is 90 and 'a' is 97.
int TuxStringValueType::CompareContents(const void* Content1, const void* Content2) const {
  if (!Content1 || !Content2) return Content1 == Content2 ? 0 : Content1 ? 1 : -1;
  const int r = CellText(Content1).compare(CellText(Content2));
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

void TuxStringValueType::ContentToVariant(const void* Content, Variant& V) const {
  if (Content)
    V = Variant(AnsiString(CellText(Content)));
  else
    V = Null();
}

const void* TuxStringValueType::CellToContent(const void* Cell) const { return CellIsEmpty(Cell) ? nullptr : Cell; }

TuxValueTypeClass TuxWideStringValueType::Instance() {
  static const TuxWideStringValueType instance;
  return &instance;
}

// The cell owns a WideString on the heap and holds its address, null meaning no text. The address
// is cleared after the delete, so freeing the cell a second time does nothing.
void TuxWideStringValueType::FreeCellData(void* Cell) const {
  delete LoadPtr<WideString>(Cell);
  StorePtr(Cell, nullptr);
}

const void* TuxWideStringValueType::CellToContent(const void* Cell) const { return LoadPtr<const void>(Cell); }

void TuxWideStringValueType::CellToVariant(const void* Cell, Variant& V) const {
  ContentToVariant(CellToContent(Cell), V);
}

void TuxWideStringValueType::ReadCell(void* Cell, TStream* Stream) const {
  WideString W;
  uxReadWideString(Stream, W);
  VariantToCell(Cell, Variant(W));
}

void TuxWideStringValueType::VariantToCell(void* Cell, const Variant& V) const {
  // The conversion comes first, so a variant that cannot be converted raises before the cell is
  // touched. An existing holder is reused for the new text.
  WideString W = VarToWideStr(V);
  WideString* holder = LoadPtr<WideString>(Cell);
  if (!holder) {
    holder = new WideString;
    StorePtr(Cell, holder);
  }
  *holder = std::move(W);
}

void TuxWideStringValueType::WriteCell(const void* Cell, TStream* Stream) const {
  const WideString* holder = LoadPtr<WideString>(Cell);
  // A cell without a holder is written as an empty text; read back, it gets a holder with an empty
  // text.
  uxWriteWideString(Stream, holder ? *holder : WideString());
}

int TuxWideStringValueType::CompareContents(const void* Content1, const void* Content2) const {
  const auto* s1 = static_cast<const WideString*>(Content1);
  const auto* s2 = static_cast<const WideString*>(Content2);
  if (!s1 || !s2) return s1 == s2 ? 0 : s1 ? 1 : -1;
  const int r = s1->compare(*s2);
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

void TuxWideStringValueType::ContentToVariant(const void* Content, Variant& V) const {
  const auto* s = static_cast<const WideString*>(Content);
  V = s ? Variant(*s) : Null();
}

// ---- fixed-width numbers ----

TuxValueTypeClass TuxSmallintValueType::Instance() {
  static const TuxSmallintValueType instance;
  return &instance;
}
void TuxSmallintValueType::CellToVariant(const void* Cell, Variant& V) const { V = Variant(LoadVal<short>(Cell)); }
void TuxSmallintValueType::ReadCell(void* Cell, TStream* Stream) const { StoreVal<short>(Cell, uxReadInt16(Stream)); }
void TuxSmallintValueType::VariantToCell(void* Cell, const Variant& V) const {
  StoreVal<short>(Cell, static_cast<short>(VarAsType(V, varSmallint).AsInteger()));
}
void TuxSmallintValueType::WriteCell(const void* Cell, TStream* Stream) const { uxWriteInt16(Stream, LoadVal<short>(Cell)); }
int TuxSmallintValueType::CompareContents(const void* C1, const void* C2) const {
  return Compare3(LoadVal<short>(C1), LoadVal<short>(C2));
}

TuxValueTypeClass TuxIntegerValueType::Instance() {
  static const TuxIntegerValueType instance;
  return &instance;
}
void TuxIntegerValueType::CellToVariant(const void* Cell, Variant& V) const { V = Variant(LoadVal<int>(Cell)); }
void TuxIntegerValueType::ReadCell(void* Cell, TStream* Stream) const { StoreVal<int>(Cell, uxReadInt32(Stream)); }
void TuxIntegerValueType::VariantToCell(void* Cell, const Variant& V) const {
  // The usual case, a variant that already holds an integer, skips the general conversion.
  StoreVal<int>(Cell, V.Type() == varInteger ? V.AsInteger() : VarAsType(V, varInteger).AsInteger());
}
void TuxIntegerValueType::WriteCell(const void* Cell, TStream* Stream) const { uxWriteInt32(Stream, LoadVal<int>(Cell)); }
int TuxIntegerValueType::CompareContents(const void* C1, const void* C2) const {
  return Compare3(LoadVal<int>(C1), LoadVal<int>(C2));
}

TuxValueTypeClass TuxWordValueType::Instance() {
  static const TuxWordValueType instance;
  return &instance;
}
void TuxWordValueType::CellToVariant(const void* Cell, Variant& V) const {
  V = Variant(static_cast<unsigned short>(LoadVal<Word>(Cell)));
}
void TuxWordValueType::ReadCell(void* Cell, TStream* Stream) const { StoreVal<Word>(Cell, uxReadUInt16(Stream)); }
// The low 16 bits of the integer conversion.
void TuxWordValueType::VariantToCell(void* Cell, const Variant& V) const {
  // Values outside the range wrap around without an error: 65537 is stored as 1 and -1 as 65535.
  StoreVal<Word>(Cell, static_cast<Word>(V.AsInt64() & 0xFFFF));
}
void TuxWordValueType::WriteCell(const void* Cell, TStream* Stream) const { uxWriteUInt16(Stream, LoadVal<Word>(Cell)); }
int TuxWordValueType::CompareContents(const void* C1, const void* C2) const {
  return Compare3(LoadVal<Word>(C1), LoadVal<Word>(C2));
}

TuxValueTypeClass TuxBooleanValueType::Instance() {
  static const TuxBooleanValueType instance;
  return &instance;
}
void TuxBooleanValueType::CellToVariant(const void* Cell, Variant& V) const { V = Variant(LoadVal<Byte>(Cell) != 0); }
void TuxBooleanValueType::ReadCell(void* Cell, TStream* Stream) const {
  StoreVal<Byte>(Cell, uxReadBoolean(Stream) ? 1 : 0);
}
void TuxBooleanValueType::VariantToCell(void* Cell, const Variant& V) const {
  // Stores exactly 0 or 1, as ReadCell does. CompareContents compares the bytes directly and
  // relies on this to treat all true values as equal and to put False before True.
  StoreVal<Byte>(Cell, V.AsBoolean() ? 1 : 0);
}
void TuxBooleanValueType::WriteCell(const void* Cell, TStream* Stream) const {
  uxWriteBoolean(Stream, LoadVal<Byte>(Cell) != 0);
}
int TuxBooleanValueType::CompareContents(const void* C1, const void* C2) const {
  return Compare3(LoadVal<Byte>(C1), LoadVal<Byte>(C2));
}

TuxValueTypeClass TuxFloatValueType::Instance() {
  static const TuxFloatValueType instance;
  return &instance;
}
void TuxFloatValueType::CellToVariant(const void* Cell, Variant& V) const { V = Variant(LoadVal<double>(Cell)); }
void TuxFloatValueType::ReadCell(void* Cell, TStream* Stream) const { StoreVal<double>(Cell, uxReadExtended(Stream)); }
void TuxFloatValueType::VariantToCell(void* Cell, const Variant& V) const { StoreVal<double>(Cell, V.AsDouble()); }
void TuxFloatValueType::WriteCell(const void* Cell, TStream* Stream) const {
  uxWriteExtended(Stream, LoadVal<double>(Cell));
}
int TuxFloatValueType::CompareContents(const void* C1, const void* C2) const {
  // Uses the order that places NaN after the numbers, so a column with such values can still be
  // sorted.
  return CompareDoubles(LoadVal<double>(C1), LoadVal<double>(C2));
}

TuxValueTypeClass TuxCurrencyValueType::Instance() {
  static const TuxCurrencyValueType instance;
  return &instance;
}
// The cell holds the amount as an integer scaled by 10,000, so 12.5 is stored as 125000. Storing
// and comparing amounts therefore involves no rounding.
void TuxCurrencyValueType::CellToVariant(const void* Cell, Variant& V) const {
  V = Variant(Currency::FromScaled(LoadVal<Int64>(Cell)));
}
void TuxCurrencyValueType::ReadCell(void* Cell, TStream* Stream) const {
  StoreVal<Int64>(Cell, uxReadCurrency(Stream).Value);
}
void TuxCurrencyValueType::VariantToCell(void* Cell, const Variant& V) const {
  StoreVal<Int64>(Cell, V.AsCurrency().Value);
}
void TuxCurrencyValueType::WriteCell(const void* Cell, TStream* Stream) const {
  uxWriteCurrency(Stream, Currency::FromScaled(LoadVal<Int64>(Cell)));
}
int TuxCurrencyValueType::CompareContents(const void* C1, const void* C2) const {
  return Compare3(LoadVal<Int64>(C1), LoadVal<Int64>(C2));
}

TuxValueTypeClass TuxDateTimeValueType::Instance() {
  static const TuxDateTimeValueType instance;
  return &instance;
}
TDateTime TuxDateTimeValueType::CellToDateTime(const void* Cell) { return LoadVal<double>(Cell); }
void TuxDateTimeValueType::CellToVariant(const void* Cell, Variant& V) const {
  V = VarFromDateTime(LoadVal<double>(Cell));
}
// Where the base method would leave the text empty, a date the variant conversion refuses is
// formatted directly from the stored number.
void TuxDateTimeValueType::CellToDisplayText(const void* Cell, AnsiString& S) const {
  try {
    Variant V;
    CellToVariant(Cell, V);
    S = VarToStr(V);
  } catch (const EVariantError&) {
    S = DateTimeToStr(LoadVal<double>(Cell));
  }
}
void TuxDateTimeValueType::ReadCell(void* Cell, TStream* Stream) const {
  StoreVal<double>(Cell, uxReadDateTime(Stream));
}
void TuxDateTimeValueType::VariantToCell(void* Cell, const Variant& V) const {
  StoreVal<double>(Cell, V.AsDateTime());
}
void TuxDateTimeValueType::WriteCell(const void* Cell, TStream* Stream) const {
  uxWriteDateTime(Stream, LoadVal<double>(Cell));
}
int TuxDateTimeValueType::CompareContents(const void* C1, const void* C2) const {
  return CompareDoubles(LoadVal<double>(C1), LoadVal<double>(C2));
}

TuxValueTypeClass TuxLargeIntValueType::Instance() {
  static const TuxLargeIntValueType instance;
  return &instance;
}
void TuxLargeIntValueType::CellToVariant(const void* Cell, Variant& V) const {
  V = Variant(static_cast<long long>(LoadVal<Int64>(Cell)));
}
void TuxLargeIntValueType::ReadCell(void* Cell, TStream* Stream) const { StoreVal<Int64>(Cell, uxReadInt64(Stream)); }
void TuxLargeIntValueType::VariantToCell(void* Cell, const Variant& V) const { StoreVal<Int64>(Cell, V.AsInt64()); }
void TuxLargeIntValueType::WriteCell(const void* Cell, TStream* Stream) const {
  uxWriteInt64(Stream, LoadVal<Int64>(Cell));
}
int TuxLargeIntValueType::CompareContents(const void* C1, const void* C2) const {
  return Compare3(LoadVal<Int64>(C1), LoadVal<Int64>(C2));
}

// A compact cell with its top bit clear holds its value; with it set, the
// rest is the value's entry in one table of such values, given out again
// once its cell lets it go.
namespace {

// Marks a cell that holds a table entry. It is also the limit on the number of entries, so an
// entry number can never reach into the marker bit.
constexpr std::uint32_t kTableValue = 0x80000000u;

struct TLargeValueTable {
  std::vector<Int64> Values;
  std::vector<std::uint32_t> Unused;
  std::uint32_t Add(Int64 V) { return TakeEntry(Values, Unused, V, kTableValue); }
};

// Never destroyed: cells may let their values go while the program ends.
TLargeValueTable& LargeValues() {
  static auto* table = new TLargeValueTable;
  return *table;
}

// Returns the table entry, if there is one, and leaves the cell at 0. It trusts the bits it finds,
// so a cell must be zeroed or hold a stored value before it comes here. Two cells must never share
// an entry: a cell's bytes may be moved elsewhere but not duplicated.
void ReleaseCompactCell(void* Cell) {
  const std::uint32_t c = LoadVal<std::uint32_t>(Cell);
  if (c & kTableValue) LargeValues().Unused.push_back(c & ~kTableValue);
  StoreVal<std::uint32_t>(Cell, 0);
}

}  // namespace

TuxValueTypeClass TuxCompactLargeIntValueType::Instance() {
  static const TuxCompactLargeIntValueType instance;
  return &instance;
}
// The plain case costs no table access: with the marker bit clear, the 32 bits are the number
// itself.
Int64 TuxCompactLargeIntValueType::CellValue(const void* Cell) {
  const std::uint32_t c = LoadVal<std::uint32_t>(Cell);
  return (c & kTableValue) ? LargeValues().Values[c & ~kTableValue] : Int64(c);
}
// Values from 0 to 2,147,483,647 stay in the cell; negative and larger ones go to the table, where
// the first gets entry 0 and the cell 0x80000000. The old entry is released first, so replacing
// one large value by another can use the same entry again.
void TuxCompactLargeIntValueType::StoreValue(void* Cell, Int64 V) {
  ReleaseCompactCell(Cell);
  const bool inCell = V >= 0 && V < Int64(kTableValue);
  StoreVal<std::uint32_t>(Cell, inCell ? static_cast<std::uint32_t>(V) : kTableValue | LargeValues().Add(V));
}
void TuxCompactLargeIntValueType::FreeCellData(void* Cell) const { ReleaseCompactCell(Cell); }
void TuxCompactLargeIntValueType::CellToVariant(const void* Cell, Variant& V) const {
  V = Variant(static_cast<long long>(CellValue(Cell)));
}
void TuxCompactLargeIntValueType::ReadCell(void* Cell, TStream* Stream) const { StoreValue(Cell, uxReadInt64(Stream)); }
void TuxCompactLargeIntValueType::VariantToCell(void* Cell, const Variant& V) const { StoreValue(Cell, V.AsInt64()); }
void TuxCompactLargeIntValueType::WriteCell(const void* Cell, TStream* Stream) const {
  uxWriteInt64(Stream, CellValue(Cell));
}
int TuxCompactLargeIntValueType::CompareContents(const void* C1, const void* C2) const {
  return Compare3(CellValue(C1), CellValue(C2));
}

// ---- decimals ----

bool uxTryStrToBcd(const AnsiString& S, TuxBcd& Bcd) {
  // Accepts an optional sign, digits and one decimal separator, with spaces around them trimmed;
  // there is no exponent and no grouping. Bcd is written only when the whole text fits, so a
  // caller's value is untouched on false.
  const AnsiString t = Trim(S);
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  std::string intPart, fracPart;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') intPart += t[i++];
  // The point is accepted beside the locale's own separator, because NumberText writes a point
  // whatever the locale is.
  if (i < t.size() && (t[i] == FormatSettings().DecimalSeparator || t[i] == '.')) {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') fracPart += t[i++];
  }
  // The text must be used up and have at least one digit: "5." and ".5" pass, while "." and "1e5"
  // do not.
  if (i != t.size() || (intPart.empty() && fracPart.empty())) return false;
  const std::size_t nz = intPart.find_first_not_of('0');
  intPart = nz == std::string::npos ? std::string() : intPart.substr(nz);
  // Leading zeros are dropped so that they do not use up precision, but a zero without decimals
  // keeps one digit. "0.50" becomes the digits "50" with two places.
  if (intPart.empty() && fracPart.empty()) intPart = "0";
  const std::string digits = intPart + fracPart;
  // The packed form has room for 64 digits, and six bits for the number of decimal places.
  if (digits.size() > 64 || fracPart.size() > 63) return false;
  TuxBcd b;
  b.Precision = static_cast<Byte>(digits.size());
  const bool zero = digits.find_first_not_of('0') == std::string::npos;
  // Zero never gets the sign bit, so "-0.00" is stored like "0.00".
  b.SignSpecialPlaces = static_cast<Byte>(fracPart.size() | (negative && !zero ? 0x80 : 0));
  for (std::size_t k = 0; k < digits.size(); ++k) {
    const Byte digit = static_cast<Byte>(digits[k] - '0');
    // Even positions fill the high half of a byte, odd ones the low half; or-ing them in needs the
    // bytes of b to start as zero. "-12.5" becomes precision 3, the sign byte 0x81 and the bytes
    // 0x12 0x50.
    b.Fraction[k / 2] |= static_cast<Byte>(k % 2 == 0 ? digit << 4 : digit);
  }
  Bcd = b;
  return true;
}

// Drops trailing zeros of the fraction and uses the locale's separator: 12.50 gives "12.5" where
// that is a point. An empty integer part shows as "0", and zero shows no minus sign.
AnsiString uxBcdToStr(const TuxBcd& Bcd) {
  BcdDigits d = Unpack(Bcd);
  const std::size_t last = d.fracPart.find_last_not_of('0');
  d.fracPart = last == std::string::npos ? std::string() : d.fracPart.substr(0, last + 1);
  AnsiString r = IsZero(d) || !d.negative ? "" : "-";
  r += d.intPart.empty() ? "0" : d.intPart;
  if (!d.fracPart.empty()) r += FormatSettings().DecimalSeparator + d.fracPart;
  return r;
}

// Compares signs first, then sizes. Integer parts come without leading zeros, so the longer one is
// larger, and equal lengths can be compared as text. Works on digits rather than doubles, so long
// numbers that differ only in their last digits are still told apart.
int uxBcdCompare(const TuxBcd& A, const TuxBcd& B) {
  const BcdDigits a = Unpack(A), b = Unpack(B);
  const bool za = IsZero(a), zb = IsZero(b);
  const int sa = za ? 0 : a.negative ? -1 : 1;
  const int sb = zb ? 0 : b.negative ? -1 : 1;
  if (sa != sb) return sa < sb ? -1 : 1;
  if (sa == 0) return 0;
  int r = Compare3(a.intPart.size(), b.intPart.size());
  if (r == 0) r = a.intPart.compare(b.intPart) < 0 ? -1 : a.intPart.compare(b.intPart) > 0 ? 1 : 0;
  if (r == 0) {
    std::string fa = a.fracPart, fb = b.fracPart;
    const std::size_t n = std::max(fa.size(), fb.size());
    // Fractions need equal length to be compared as text: .5 against .45 becomes "50" against
    // "45". The padding also makes 1.5 equal to 1.50.
    fa.resize(n, '0');
    fb.resize(n, '0');
    r = fa < fb ? -1 : fa > fb ? 1 : 0;
  }
  // For two negative numbers the one with the larger magnitude is the smaller.
  return sa < 0 ? -r : r;
}

TuxValueTypeClass TuxFMTBcdValueType::Instance() {
  static const TuxFMTBcdValueType instance;
  return &instance;
}

// The variant form is a double, so digits beyond its precision are lost here. Display text,
// streaming and comparison work on the digits instead.
void TuxFMTBcdValueType::CellToVariant(const void* Cell, Variant& V) const {
  double d = 0;
  TryStrToFloat(uxBcdToStr(LoadVal<TuxBcd>(Cell)), d);
  V = Variant(d);
}

void TuxFMTBcdValueType::CellToDisplayText(const void* Cell, AnsiString& S) const {
  S = uxBcdToStr(LoadVal<TuxBcd>(Cell));
}

void TuxFMTBcdValueType::VariantToCell(void* Cell, const Variant& V) const {
  const AnsiString text = VarIsStr(V) ? VarToStr(V) : NumberText(V);
  TuxBcd b;
  if (!uxTryStrToBcd(text, b)) CastError("FMTBcd");
  StoreVal(Cell, b);
}

// Writes the digits as text rather than the double that CellToVariant would give, so that no
// precision is lost. On loading, VariantToCell parses the string.
void TuxFMTBcdValueType::WriteCell(const void* Cell, TStream* Stream) const {
  uxWriteVariant(Stream, Variant(uxBcdToStr(LoadVal<TuxBcd>(Cell))));
}

int TuxFMTBcdValueType::CompareContents(const void* C1, const void* C2) const {
  return uxBcdCompare(LoadVal<TuxBcd>(C1), LoadVal<TuxBcd>(C2));
}

// ---- time stamps ----

TuxValueTypeClass TuxSQLTimeStampValueType::Instance() {
  static const TuxSQLTimeStampValueType instance;
  return &instance;
}

void TuxSQLTimeStampValueType::CellToVariant(const void* Cell, Variant& V) const {
  const auto ts = LoadVal<TuxSQLTimeStamp>(Cell);
  TDateTime date, time;
  // The cell's fields may not form a real date, so they are checked before use. Fractions must be
  // within 0 to 999 milliseconds, and the check comes before the cast to Word, which would cut a
  // larger number down to a valid-looking one.
  if (ts.Year < 1 || !TryEncodeDate(static_cast<Word>(ts.Year), ts.Month, ts.Day, date) ||
      ts.Fractions > 999 || !TryEncodeTime(ts.Hour, ts.Minute, ts.Second, static_cast<Word>(ts.Fractions), time))
    throw EVariantTypeCastError(Format("Could not convert variant of type (%s) into type (%s)", {"SQLTimeStamp", "Date"}));
  // In a negative TDateTime the time still counts away from zero. Day -1 at 06:00 is -1 - 0.25 =
  // -1.25; adding the time would give -0.75, which is another moment.
  V = VarFromDateTime(date >= 0 ? date + time : date - time);
}

void TuxSQLTimeStampValueType::VariantToCell(void* Cell, const Variant& V) const {
  const TDateTime d = V.AsDateTime();
  TuxSQLTimeStamp ts;
  Word y, mo, da, h, mi, s, ms;
  DecodeDateTime(d, y, mo, da, h, mi, s, ms);
  if (y == 0)  // outside the years 1 .. 9999
    throw EVariantOverflowError("Variant overflow");
  ts.Year = static_cast<SmallInt>(y);
  ts.Month = mo;
  ts.Day = da;
  ts.Hour = h;
  ts.Minute = mi;
  ts.Second = s;
  ts.Fractions = ms;
  StoreVal(Cell, ts);
}

// Goes from the most to the least significant field and stops at the first difference. No
// conversion is involved, so cells that CellToVariant would refuse can be compared too.
int TuxSQLTimeStampValueType::CompareContents(const void* C1, const void* C2) const {
  const auto a = LoadVal<TuxSQLTimeStamp>(C1), b = LoadVal<TuxSQLTimeStamp>(C2);
  if (int r = Compare3(a.Year, b.Year)) return r;
  if (int r = Compare3(a.Month, b.Month)) return r;
  if (int r = Compare3(a.Day, b.Day)) return r;
  if (int r = Compare3(a.Hour, b.Hour)) return r;
  if (int r = Compare3(a.Minute, b.Minute)) return r;
  if (int r = Compare3(a.Second, b.Second)) return r;
  return Compare3(a.Fractions, b.Fractions);
}

// ---- variants and objects ----

TuxValueTypeClass TuxVariantValueType::Instance() {
  static const TuxVariantValueType instance;
  return &instance;
}

// A cell holds the address of its variant, so the content is loaded before comparing. Missing
// content sorts before a variant.
int TuxVariantValueType::CompareCells(const void* Cell1, const void* Cell2) const {
  return CompareContents(CellToContent(Cell1), CellToContent(Cell2));
}

// The cell owns its heap variant. Clearing the address lets the cell be filled or freed again.
void TuxVariantValueType::FreeCellData(void* Cell) const {
  delete LoadPtr<Variant>(Cell);
  StorePtr(Cell, nullptr);
}

void TuxVariantValueType::CellToVariant(const void* Cell, Variant& V) const { ContentToVariant(CellToContent(Cell), V); }

void TuxVariantValueType::VariantToCell(void* Cell, const Variant& V) const {
  Variant* holder = LoadPtr<Variant>(Cell);
  if (!holder) {
    holder = new Variant(V);
    StorePtr(Cell, holder);
  } else {
    *holder = V;
  }
}

int TuxVariantValueType::CompareContents(const void* Content1, const void* Content2) const {
  const auto* v1 = static_cast<const Variant*>(Content1);
  const auto* v2 = static_cast<const Variant*>(Content2);
  if (!v1 || !v2) return v1 == v2 ? 0 : v1 ? 1 : -1;
  return uxCompareVariants(*v1, *v2);
}

void TuxVariantValueType::ContentToVariant(const void* Content, Variant& V) const {
  const auto* v = static_cast<const Variant*>(Content);
  V = v ? *v : Null();
}

const void* TuxVariantValueType::CellToContent(const void* Cell) const { return LoadPtr<const void>(Cell); }

TuxValueTypeClass TuxObjectValueType::Instance() {
  static const TuxObjectValueType instance;
  return &instance;
}

// An object cell holds the object's number in one table of the objects that
// cells refer to (0: no object) rather than its address: a master's detail
// object, which few of its records ever get, then costs each record four
// bytes instead of eight. A number is given out again once its cell lets
// the object go; a cell given another object keeps its number.
namespace {

struct TObjectTable {
  // Entry 0 is taken from the start and holds no object, so the number 0 of a zeroed cell leads to
  // a null object.
  std::vector<TObject*> Objects{nullptr};
  std::vector<std::uint32_t> Unused;
  TObject* At(std::uint32_t Number) const { return Number < Objects.size() ? Objects[Number] : nullptr; }
  // Deals with references alone and destroys nothing: an object that is replaced, or dropped
  // because Obj is null, stays alive. A cell without a valid number gets one when there is an
  // object to hold.
  void Put(void* Cell, TObject* Obj) {
    std::uint32_t number = LoadVal<std::uint32_t>(Cell);
    if (number == 0 || number >= Objects.size()) {
      if (!Obj) return StoreVal<std::uint32_t>(Cell, 0);
      number = TakeEntry(Objects, Unused, static_cast<TObject*>(nullptr), 0xFFFFFFFFu);
    } else if (!Obj) {
      Release(number);
      return StoreVal<std::uint32_t>(Cell, 0);
    }
    Objects[number] = Obj;
    StoreVal<std::uint32_t>(Cell, number);
  }
  void Release(std::uint32_t Number) {
    if (Number == 0 || Number >= Objects.size()) return;
    Objects[Number] = nullptr;
    Unused.push_back(Number);
  }
};

// Never destroyed: cells may let their objects go while the program ends.
TObjectTable& ObjectTable() {
  static auto* table = new TObjectTable;
  return *table;
}

}  // namespace

TObject* TuxObjectValueType::CellToObject(const void* Cell) {
  return ObjectTable().At(LoadVal<std::uint32_t>(Cell));
}

// Unlike Put, this destroys the object. The cell and its number are cleared before Free runs, so
// code called by the object's destruction that looks at the cell finds no object and cannot free
// it twice.
void TuxObjectValueType::FreeCellData(void* Cell) const {
  const std::uint32_t number = LoadVal<std::uint32_t>(Cell);
  StoreVal<std::uint32_t>(Cell, 0);
  TObject* obj = ObjectTable().At(number);
  ObjectTable().Release(number);
  if (obj) obj->Free();
}

// The variant carries the object's address as an integer, which has a meaning only while the
// object lives and within this process. VariantToCell takes the same form back.
void TuxObjectValueType::CellToVariant(const void* Cell, Variant& V) const {
  V = Variant(static_cast<long long>(reinterpret_cast<std::intptr_t>(CellToObject(Cell))));
}

void TuxObjectValueType::VariantToCell(void* Cell, const Variant& V) const {
  ObjectTable().Put(Cell, reinterpret_cast<TObject*>(static_cast<std::intptr_t>(V.AsInt64())));
}

int TuxObjectValueType::CompareContents(const void* C1, const void* C2) const {
  // Ordering by address has no meaning for a user; it serves to tell whether two cells hold the
  // same object and gives a consistent order meanwhile.
  return Compare3(reinterpret_cast<std::uintptr_t>(CellToObject(C1)), reinterpret_cast<std::uintptr_t>(CellToObject(C2)));
}

// ---- registry ----

const std::vector<TuxValueTypeTableEntry>& uxValueTypeTable() {
  // Links each listed type's single object to its caption, which Caption searches and ClassName
  // builds on. The compact large integer type has no row here, so that search does not find it.
  static const std::vector<TuxValueTypeTableEntry> table = {
      {TuxStringValueType::Instance(), "String"},
      {TuxWideStringValueType::Instance(), "WideString"},
      {TuxSmallintValueType::Instance(), "Smallint"},
      {TuxIntegerValueType::Instance(), "Integer"},
      {TuxWordValueType::Instance(), "Word"},
      {TuxBooleanValueType::Instance(), "Boolean"},
      {TuxFloatValueType::Instance(), "Float"},
      {TuxCurrencyValueType::Instance(), "Currency"},
      {TuxDateTimeValueType::Instance(), "DateTime"},
      {TuxLargeIntValueType::Instance(), "LargeInt"},
      {TuxFMTBcdValueType::Instance(), "FMTBcd"},
      {TuxSQLTimeStampValueType::Instance(), "SQLTimeStamp"},
      {TuxVariantValueType::Instance(), "Variant"},
      {TuxObjectValueType::Instance(), "Object"},
  };
  return table;
}

// Null and types already listed are ignored, so registering twice is harmless and one Unregister
// is enough. The list holds pointers to the shared objects and does not own them.
void TuxValueTypeClassList::Register(TuxValueTypeClass AClass) {
  if (AClass && std::find(FItems.begin(), FItems.end(), AClass) == FItems.end()) FItems.push_back(AClass);
}

void TuxValueTypeClassList::Unregister(TuxValueTypeClass AClass) {
  FItems.erase(std::remove(FItems.begin(), FItems.end(), AClass), FItems.end());
}

// Gives the first registered type with exactly this caption, or null. Only registered types are
// looked at, not the whole table of types.
TuxValueTypeClass TuxValueTypeClassList::ItemByCaption(const AnsiString& Caption) const {
  for (TuxValueTypeClass c : FItems)
    if (c->Caption() == Caption) return c;
  return nullptr;
}

TuxValueTypeClass TuxValueTypeClassList::Items(int Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FItems[static_cast<std::size_t>(Index)];
}

TuxValueTypeClassList* uxGetValueTypeClassList() {
  if (!valueTypeClassList) valueTypeClassList = new TuxValueTypeClassList;
  return valueTypeClassList;
}

void uxFreeValueTypeClassList() { FreeAndNil(valueTypeClassList); }

// ---------------------------------------------------------------------------
// TuxValueDef

TuxValueDef::TuxValueDef(TuxValueDefs* AOwner, TuxValueTypeClass AValueTypeClass)
    : FValueDefs(AOwner), FValueTypeClass(AValueTypeClass) {}

TuxValueDef::~TuxValueDef() {
  // Deleting a definition is how it leaves its list: Remove also takes its values out of the
  // records. The IndexOf test covers a definition that is not in the list, such as one already
  // removed.
  if (FValueDefs && FValueDefs->IndexOf(this) >= 0) FValueDefs->Remove(this);
}

TuxDataStorage* TuxValueDef::Storage() const { return FValueDefs ? FValueDefs->Storage() : nullptr; }

// With KeptValuesOnly set, a definition that does not keep its value takes no room in a record;
// its values read as Null and writes to it are ignored.
bool TuxValueDef::HasValueSlot() const {
  const TuxDataStorage* storage = Storage();
  return FKeepValue || !storage || !storage->KeptValuesOnly();
}

void TuxValueDef::Assign(TuxValueDef* Source) {
  if (!Source) return;
  FKeepValue = Source->FKeepValue;
  FKeepText = Source->FKeepText;
}

// Offset is the next free byte on entry and is moved past this slot. A slot is the value's cell
// followed directly by 8 bytes for a kept text, so a string with kept text takes 12 + 8 = 20
// bytes. A slot size of 0 marks a definition without room in the record.
void TuxValueDef::Layout(int& Offset) {
  FCellSize = FValueTypeClass->GetCellSize();
  FOffset = Offset;
  int advance = 0;
  if (HasValueSlot()) {
    advance = FCellSize;
    if (HasTextSlot()) advance += static_cast<int>(sizeof(void*));
  }
  FSlotSize = advance;
  Offset += advance;
}

// The null bit decides, not the cell: a zeroed number cell alone could not tell a missing value
// from 0.
void TuxValueDef::GetSlotValue(const Byte* Buffer, Variant& V) const {
  if (SlotIsNull(Buffer))
    V = Null();
  else
    FValueTypeClass->CellToVariant(CellOf(Buffer), V);
}

void TuxValueDef::GetSlotText(const Byte* Buffer, AnsiString& S) const {
  // A kept text is used even when the value is null; without one the text is worked out from the
  // value at each call.
  if (HasTextSlot()) {
    S = CellText(TextCellOf(Buffer));
  } else if (SlotIsNull(Buffer)) {
    S.clear();
  } else {
    FValueTypeClass->CellToDisplayText(CellOf(Buffer), S);
  }
}

void TuxValueDef::PutSlotValue(Byte* Buffer, const Variant& V) const {
  if (V.IsNull()) {
    SetSlotNull(Buffer, true);
    return;
  }
  // The value is marked present after the conversion has succeeded. If the conversion raises, a
  // slot that was null still reads as null.
  FValueTypeClass->VariantToCell(CellOf(Buffer), V);
  SetPresent(Buffer);
}

// A shortcut for readers that have a plain integer: it writes without making a variant. False
// means that the type is another one and nothing was written, so the caller has to take the
// general way. The definition must have a slot.
bool TuxValueDef::PutSlotInteger(Byte* Buffer, Integer V) const {
  if (FValueTypeClass != TuxIntegerValueType::Instance()) return false;
  StoreVal<Integer>(CellOf(Buffer), V);
  SetPresent(Buffer);
  return true;
}

bool TuxValueDef::PutSlotLargeInt(Byte* Buffer, Int64 V) const {
  if (FValueTypeClass == TuxLargeIntValueType::Instance())
    StoreVal<Int64>(CellOf(Buffer), V);
  else if (FValueTypeClass == TuxCompactLargeIntValueType::Instance())
    TuxCompactLargeIntValueType::StoreValue(CellOf(Buffer), V);
  else
    return false;
  SetPresent(Buffer);
  return true;
}

// Like PutSlotInteger, but a text too long for the cell may go to the pool a load fills, which
// saves one heap block per text.
bool TuxValueDef::PutSlotString(Byte* Buffer, std::string_view S) const {
  if (FValueTypeClass != TuxStringValueType::Instance()) return false;
  Byte* room = nullptr;
  // Texts of internal definitions stay out of the pool: it is cleared once the normal records hold
  // no buffers, while internal records may live on. Short texts fit in the cell, and lengths over
  // 65,535 do not fit a pooled cell.
  if (S.size() >= kStringCell && S.size() <= kMaxPooledText && !FValueDefs->IsInternal())
    if (TuxDataStorage* storage = Storage()) room = storage->LoadedTextRoom(S.size());
  if (room) {
    std::memcpy(room, S.data(), S.size());
    // StorePooledText just overwrites, so a heap block held by the cell has to be freed here or it
    // would be lost.
    FreeTextBlock(CellOf(Buffer));
    StorePooledText(CellOf(Buffer), room, S.size());
  } else {
    StoreCellText(CellOf(Buffer), S);
  }
  SetPresent(Buffer);
  return true;
}

void TuxValueDef::PutSlotText(Byte* Buffer, const AnsiString& S) const {
  if (HasTextSlot()) FValueTypeClass->TextToTextCell(TextCellOf(Buffer), S);
}

void TuxValueDef::SetSlotNull(Byte* Buffer, bool IsNull) const {
  if (!FNullMask) return;  // no slot
  if (IsNull) {
    // Zeroing the cell after the free is needed because ReleaseSlot frees the data of null slots
    // as well; a stale address would then be freed twice. A clear bit means null, so a freshly
    // zeroed buffer has all its values null.
    FValueTypeClass->FreeCellData(CellOf(Buffer));
    std::memset(CellOf(Buffer), 0, static_cast<std::size_t>(FCellSize));
    Buffer[FNullByte] = static_cast<Byte>(Buffer[FNullByte] & ~FNullMask);
  } else {
    SetPresent(Buffer);
  }
}

// Frees what the slot owns but leaves its null bit as it was, so it suits buffers that are about
// to be discarded.
void TuxValueDef::ReleaseSlot(Byte* Buffer) const {
  if (FSlotSize == 0) return;
  // A null cell holds nothing (it is zeroed when it becomes null).
  FValueTypeClass->FreeCellData(CellOf(Buffer));
  if (HasTextSlot()) FValueTypeClass->FreeTextCell(TextCellOf(Buffer));
}

void TuxValueDef::ReleaseTextSlot(Byte* Buffer) const {
  if (HasTextSlot()) FValueTypeClass->FreeTextCell(TextCellOf(Buffer));
}

int TuxValueDef::CompareSlots(const Byte* Buffer1, const Byte* Buffer2) const {
  const bool null1 = RecordSlotIsNull(Buffer1), null2 = RecordSlotIsNull(Buffer2);
  // Two nulls are equal, and a null sorts before any value.
  if (null1 || null2) return null1 == null2 ? 0 : null1 ? -1 : 1;
  return FValueTypeClass->CompareCells(CellOf(Buffer1), CellOf(Buffer2));
}

int TuxValueDef::CompareDataPointers(bool IsNull1, bool IsNull2, const void* Content1, const void* Content2) const {
  if (IsNull1 || IsNull2) return IsNull1 == IsNull2 ? 0 : IsNull1 ? -1 : 1;
  return FValueTypeClass->CompareContents(Content1, Content2);
}

// One byte comes first: 1 for null, 0 for a value that follows; anything else means a damaged
// stream. The slot is marked present only after its value was read completely.
void TuxValueDef::LoadSlot(Byte* Buffer, TStream* Stream) const {
  const Byte isNull = uxReadByte(Stream);
  if (isNull == 1) {
    SetSlotNull(Buffer, true);
  } else if (isNull == 0) {
    try {
      FValueTypeClass->ReadCell(CellOf(Buffer), Stream);
    } catch (const EVariantError&) {
      uxStreamReadError();  // a value of a kind the cell cannot hold
    } catch (const EConvertError&) {
      uxStreamReadError();
    }
    SetPresent(Buffer);
  } else {
    uxStreamReadError();
  }
}

void TuxValueDef::SaveSlot(const Byte* Buffer, TStream* Stream) const {
  if (SlotIsNull(Buffer)) {
    uxWriteByte(Stream, 1);
  } else {
    uxWriteByte(Stream, 0);
    FValueTypeClass->WriteCell(CellOf(Buffer), Stream);
  }
}

void TuxValueDef::LoadSlotText(Byte* Buffer, TStream* Stream) const {
  if (HasTextSlot()) FValueTypeClass->ReadTextCell(TextCellOf(Buffer), Stream);
}

void TuxValueDef::SaveSlotText(const Byte* Buffer, TStream* Stream) const {
  // Nothing marks a missing text in the stream, so a record has to be read with the same kept-text
  // settings it was written with.
  if (HasTextSlot()) FValueTypeClass->WriteTextCell(TextCellOf(Buffer), Stream);
}

void TuxValueDef::SetKeepValue(bool Value) {
  if (FKeepValue == Value) return;
  FKeepValue = Value;
  if (FValueDefs) FValueDefs->NotifyChanged(this, false);
}

void TuxValueDef::SetKeepText(bool Value) {
  if (FKeepText == Value) return;
  FKeepText = Value;
  if (FValueDefs) FValueDefs->NotifyChanged(this, true);
}

// A twin's own link leads to its normal definition; callers asking a twin get the object linked to
// that definition instead.
TObject* TuxInternalValueDef::GetLinkObject() const {
  const TuxValueDef* source = SourceDef();
  return source ? source->GetLinkObject() : nullptr;
}

// ---------------------------------------------------------------------------
// TuxValueDefs

TuxValueDefs::TuxValueDefs(TuxDataStorage* AStorage) : FStorage(AStorage) {
  if (FStorage) FStorage->LayoutDefs(this);
}

TuxValueDefs::~TuxValueDefs() { Clear(); }

void TuxValueDefs::NotifyChanged(TuxValueDef* Def, bool ResyncNeeded) {
  if (FStorage) FStorage->DefsChanged(Def, ResyncNeeded);
}

void TuxValueDefs::Layout(int StartOffset) {
  FStartOffset = StartOffset;
  FRecordSize = LayoutList(FItems, StartOffset);
}

// Places the null bits right after StartOffset, one per slot, and the slots after them in list
// order. With a start of 1 and nine slots the bits take bytes 1 and 2, the first cell lies at 3,
// and the ninth slot has byte 2, mask 1. It takes any list, so Relayout can lay out one that is
// not in force yet. The result is the record size.
int TuxValueDefs::LayoutList(const std::vector<TuxValueDef*>& Defs, int StartOffset) {
  int slots = 0;
  for (const TuxValueDef* def : Defs)
    if (def->HasValueSlot()) ++slots;
  int offset = StartOffset + (slots + 7) / 8;
  int bit = 0;
  for (TuxValueDef* def : Defs) {
    def->Layout(offset);
    if (def->FSlotSize > 0) {
      def->FNullByte = StartOffset + bit / 8;
      def->FNullMask = static_cast<Byte>(1u << (bit % 8));
      ++bit;
    } else {
      def->FNullByte = 0;
      // A zero mask stands for "no slot", which SetSlotNull checks.
      def->FNullMask = 0;
    }
  }
  return offset;
}

TuxValueDef* TuxValueDefs::CreateDef(TuxValueTypeClass AValueTypeClass) {
  return new TuxValueDef(this, AValueTypeClass);
}

// The order counts. The provisional layout tells the storage the slot size, AddDefSlot moves the
// existing records while FItems is still the old list, and only then does the definition join the
// list and the final layout get set.
TuxValueDef* TuxValueDefs::Add(TuxValueTypeClass AValueTypeClass, bool AKeepValue, TObject* ALinkObject,
                               bool AKeepText) {
  TuxValueDef* def = CreateDef(AValueTypeClass);
  def->SetLinkObject(ALinkObject);
  def->FKeepValue = AKeepValue;
  def->FKeepText = AKeepText;
  int offset = 0;
  def->Layout(offset);  // provisional: its slot size
  FStorage->AddDefSlot(Count(), def);
  FItems.push_back(def);
  FStorage->LayoutDefs(this);
  return def;
}

// Mirrors Add: the records are rewritten while the definition is still listed, then it leaves the
// list. The definition itself is not deleted; its destructor calls this method.
void TuxValueDefs::Remove(TuxValueDef* Def) {
  const int index = IndexOf(Def);
  if (index < 0) return;
  FStorage->RemoveDefSlot(Def);
  FItems.erase(FItems.begin() + index);
  FStorage->LayoutDefs(this);
}

// Each deleted definition takes itself out of FItems through its destructor, which is what ends
// the loop.
void TuxValueDefs::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

// While a stream order is set, indexes follow that order; otherwise they follow the layout order.
// Code that needs the layout order reads FItems directly. Internal definitions keep their own
// order in both cases.
TuxValueDef* TuxValueDefs::Items(int Index) const {
  const std::vector<TuxValueDef*>* order = FStorage && !IsInternal() ? FStorage->StreamOrder() : nullptr;
  const std::vector<TuxValueDef*>& items = order ? *order : FItems;
  if (Index < 0 || Index >= static_cast<int>(items.size())) ListIndexError(Index);
  return items[static_cast<std::size_t>(Index)];
}

int TuxValueDefs::IndexOf(const TuxValueDef* Def) const {
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i] == Def) return static_cast<int>(i);
  return -1;
}

int TuxValueDefs::SlotCount() const {
  int n = 0;
  for (const TuxValueDef* def : FItems)
    if (def->HasValueSlot()) ++n;
  return n;
}

// Searches from the end, where the twins of the latest definitions are; Clear removes those first,
// so it finds them quickly.
TuxInternalValueDef* TuxInternalValueDefs::FindTwin(const TuxValueDef* Def) const {
  for (int i = Count() - 1; i >= 0; --i) {
    auto* twin = static_cast<TuxInternalValueDef*>(FItemsAt(i));
    if (twin->SourceDef() == Def) return twin;
  }
  return nullptr;
}

void TuxInternalValueDefs::RemoveTwin(const TuxValueDef* Def) { delete FindTwin(Def); }

TuxValueDef* TuxInternalValueDefs::CreateDef(TuxValueTypeClass AValueTypeClass) {
  return new TuxInternalValueDef(this, AValueTypeClass);
}

// ---------------------------------------------------------------------------
// TuxDataStorage

TuxDataStorage::TuxDataStorage() {
  // The internal list must exist before the first normal definition is added, because each of
  // those adds a twin to it.
  FInternalValueDefs = new TuxInternalValueDefs(this);
  FValueDefs = new TuxValueDefs(this);
}

TuxDataStorage::~TuxDataStorage() {
  // The flag makes the definitions' destructors skip rewriting records and removing twins. The
  // records go before the definitions, which are needed to free what the cells own.
  FDestroying = true;
  ClearAll(false);
  delete FValueDefs;
  FValueDefs = nullptr;
  delete FInternalValueDefs;
  FInternalValueDefs = nullptr;
}

// Internal records never carry ids: their layout stays put when the normal
// records start or stop keeping ids.
void TuxDataStorage::LayoutDefs(TuxValueDefs* Defs) { Defs->Layout(Defs->IsInternal() ? 1 : ValuesOffset()); }

// The sign of an index chooses the kind of record: negative ones are internal and use the twin
// definitions.
TuxValueDefs* TuxDataStorage::DefsOfRecord(int RecordIndex) const {
  return RecordIndex < 0 ? static_cast<TuxValueDefs*>(FInternalValueDefs) : FValueDefs;
}

std::size_t TuxDataStorage::EntryOf(int RecordIndex) const {
  // Turns -1, -2, -3 into the entries 0, 1, 2 and leaves normal indexes as they are. Negating in
  // 64 bits keeps the lowest int from overflowing. An index past the end raises.
  const Int64 entry = RecordIndex < 0 ? -static_cast<Int64>(RecordIndex) - 1 : RecordIndex;
  const std::size_t count = RecordIndex < 0 ? FInternalRecords.size() : static_cast<std::size_t>(RecordCount());
  if (entry >= static_cast<Int64>(count)) ListIndexError(RecordIndex);
  return static_cast<std::size_t>(entry);
}

Byte* TuxDataStorage::RecordBuffer(int RecordIndex) const {
  const std::size_t entry = EntryOf(RecordIndex);
  return RecordIndex < 0 ? FInternalRecords[entry] : BufferOfRef(RefAt(entry));
}

// A record is known by a 32-bit reference: 0 for no buffer, a slab and slot number, or, with the
// kOtherRecord bit, an entry in the table of separately allocated buffers. Every buffer outside
// the slabs takes a new entry here, so it must not be given in twice.
std::uint32_t TuxDataStorage::RefOfBuffer(Byte* Buffer) {
  if (!Buffer) return 0;
  if (FSlabs.Live != 0)
    if (const std::uint32_t ref = FSlabs.RefOf(Buffer)) return ref;
  return kOtherRecord | TakeEntry(FOtherBuffers, FFreeOthers, Buffer, kOtherRecord);
}

void TuxDataStorage::DropRef(std::uint32_t Ref) {
  // A slab reference has no table entry to give back. The buffer's memory is not freed here; the
  // caller does that.
  if (!(Ref & kOtherRecord)) return;
  const std::uint32_t entry = Ref & ~kOtherRecord;
  FOtherBuffers[entry] = nullptr;
  if (entry + 1 == FOtherBuffers.size()) {
    FOtherBuffers.pop_back();
  } else {
    FFreeOthers.push_back(entry);
  }
  if (FOtherBuffers.empty()) FFreeOthers.clear();
}

Byte* TuxDataStorage::EnsureRecordBuffer(int RecordIndex) {
  const std::size_t entry = EntryOf(RecordIndex);
  if (RecordIndex < 0) {
    Byte*& buffer = FInternalRecords[entry];
    if (!buffer) buffer = NewBuffer(FInternalValueDefs);
    return buffer;
  }
  if (FInOrder) {
    if (entry < FSlabs.Handed) return BufferOfRef(RecordSlabs::RefOfSlot(entry));
    // The next slot handed out goes to the next record: still in order.
    const std::size_t stride = std::max(static_cast<std::size_t>(FValueDefs->RecordSize()), sizeof(Byte*));
    if (entry == FSlabs.Handed && !FSlabs.FreeSlots && (FSlabs.Live == 0 || FSlabs.Stride == stride)) {
      if (FSlabs.Live == 0) FSlabs.Stride = stride;
      std::uint32_t ref = 0;
      return FSlabs.Allocate(ref);
    }
    KeepRefs();
  }
  std::uint32_t& ref = FRecords[entry];
  if (!ref) ref = NewNormalRef();
  return BufferOfRef(ref);
}

// Has to run before any code that changes FRecords or takes slots out of turn, as the array is
// empty while the records are in order. CheckInOrder brings back the simpler state once no records
// and no slabs remain.
void TuxDataStorage::KeepRefs() {
  if (!FInOrder) return;
  FRecords.resize(FOrderCount);
  for (std::size_t i = 0; i < FOrderCount; ++i) FRecords[i] = RefAt(i);
  FInOrder = false;
  FOrderCount = 0;
}

void TuxDataStorage::CheckInOrder() {
  if (FInOrder || !FRecords.empty() || !FSlabs.Slabs.empty()) return;
  // Swapping with an empty vector gives the memory back, which clear would not do.
  std::vector<std::uint32_t>().swap(FRecords);
  FInOrder = true;
  FOrderCount = 0;
}

void TuxDataStorage::BeginLoading() {
  // Texts kept before the load may still be referred to by records.
  FPooling = !HasNormalBuffers();
  // The pool can be emptied only when no normal record may refer to its texts. If records exist,
  // pooling stays off and loaded texts get their own storage.
  if (FPooling) FTexts.Clear();
}

Byte* TuxDataStorage::LoadedTextRoom(std::size_t Size) { return FPooling ? FTexts.Allocate(Size) : nullptr; }

Byte* TuxDataStorage::TextPool::Allocate(std::size_t Size) {
  // Texts are packed one after another and never freed singly. If one does not fit, the rest of
  // the chunk is left unused: with 65,000 of 65,536 bytes taken, a text of 600 starts a new chunk.
  // A text larger than the chunk size gets a chunk of its own length.
  if (Used + Size > Capacity) {
    constexpr std::size_t kChunk = 64 * 1024;
    const std::size_t bytes = std::max(kChunk, Size);
    Chunks.emplace_back(new (std::nothrow) Byte[bytes]);
    if (!Chunks.back()) {
      Chunks.pop_back();
      throw EOutOfResources(SOutOfMemory);
    }
    Used = 0;
    Capacity = bytes;
  }
  Byte* room = Chunks.back().get() + Used;
  Used += Size;
  return room;
}

Byte* TuxDataStorage::RecordSlabs::Allocate(std::uint32_t& Ref) {
  Byte* slot = FreeSlots;
  if (slot) {
    // A released slot holds the address of the next free one in its first bytes, which is why a
    // stride is never smaller than a pointer.
    std::memcpy(&FreeSlots, slot, sizeof FreeSlots);
    Ref = RefOf(slot);
  } else {
    if (Slabs.empty() || LastUsed == Slabs.back().second) {
      // Slabs double from 64 slots up to 65,536: small tables stay small.
      const std::size_t slots = Slabs.empty() ? 64 : std::min<std::size_t>(Slabs.back().second * 2, kMaxSlots);
      // A reference keeps the slab's number below its top bit.
      if (Slabs.size() + 1 >= (kOtherRecord >> 16)) throw EOutOfResources(SOutOfMemory);
      Slabs.emplace_back(std::unique_ptr<Byte[], FreeSlab>(static_cast<Byte*>(std::calloc(slots, Stride))), slots);
      if (!Slabs.back().first) {
        Slabs.pop_back();
        throw EOutOfResources(SOutOfMemory);
      }
      LastUsed = 0;
    }
    // The slab number counts from 1, so the first slot has the reference 0x00010000 and 0 stays
    // free to mean "no buffer". A slab has at most 65,536 slots, whose numbers fit the low 16
    // bits.
    Ref = static_cast<std::uint32_t>(Slabs.size() << 16 | LastUsed);
    slot = Slabs.back().first.get() + LastUsed++ * Stride;
    ++Handed;
    ++Live;
    return slot;  // zeroed with its slab
  }
  // A reused slot still has its old bytes and the list link; cleared, it reads as a record with no
  // values and no id.
  std::memset(slot, 0, Stride);
  ++Live;
  return slot;
}

std::uint32_t TuxDataStorage::RecordSlabs::RefOf(const Byte* Buffer) const {
  // Buffer may come from outside the slabs, and the plain < has no defined order for unrelated
  // pointers; std::less has one. The search starts with the newest slab, as later slabs are at
  // least as large as earlier ones.
  const std::less<const Byte*> before;
  for (std::size_t k = Slabs.size(); k-- > 0;) {
    const Byte* start = Slabs[k].first.get();
    if (!before(Buffer, start) && before(Buffer, start + Slabs[k].second * Stride))
      return static_cast<std::uint32_t>((k + 1) << 16 | static_cast<std::size_t>(Buffer - start) / Stride);
  }
  return 0;
}

// The cells must have been released before, since the link overwrites the slot's first bytes.
// Handed is not lowered for a single slot: EnsureRecordBuffer checks FreeSlots to notice that
// slots are no longer given out in turn.
void TuxDataStorage::RecordSlabs::Release(Byte* Buffer) {
  std::memcpy(Buffer, &FreeSlots, sizeof FreeSlots);
  FreeSlots = Buffer;
  if (--Live == 0) {
    // Nothing left in use: the slabs go back.
    Slabs.clear();
    LastUsed = 0;
    Handed = 0;
    FreeSlots = nullptr;
  }
}

std::uint32_t TuxDataStorage::NewNormalRef() {
  const std::size_t stride = std::max(static_cast<std::size_t>(FValueDefs->RecordSize()), sizeof(Byte*));
  // All slabs share one slot size, so it may change only while no slot is in use. If the record
  // size no longer matches the slots in use, the buffer is allocated on its own.
  if (FSlabs.Live == 0) FSlabs.Stride = stride;
  if (FSlabs.Stride == stride) {
    std::uint32_t ref = 0;
    FSlabs.Allocate(ref);
    return ref;
  }
  Byte* buffer = NewBuffer(FValueDefs);
  try {
    return RefOfBuffer(buffer);
  } catch (...) {
    // If no table entry can be had, nothing refers to the buffer yet, so it is freed here.
    std::free(buffer);
    throw;
  }
}

Byte* TuxDataStorage::NewBuffer(TuxValueDefs* Defs) {
  const std::size_t size = static_cast<std::size_t>(Defs->RecordSize());
  if (Defs == FValueDefs) {
    // A slot that no record takes yet: the records' slots are no longer in order.
    KeepRefs();
    const std::size_t stride = std::max(size, sizeof(Byte*));
    if (FSlabs.Live == 0) FSlabs.Stride = stride;
    std::uint32_t ref = 0;
    if (FSlabs.Stride == stride) return FSlabs.Allocate(ref);
  }
  // At least one byte is asked for, because calloc may return null for a size of 0 and that would
  // look like a failure.
  auto* buffer = static_cast<Byte*>(std::calloc(std::max<std::size_t>(size, 1), 1));
  if (!buffer) throw EOutOfResources(SOutOfMemory);
  return buffer;
}

void TuxDataStorage::FreeBufferMemory(Byte* Buffer, TuxValueDefs* Defs) {
  if (Defs == FValueDefs && FSlabs.Live != 0 && FSlabs.Owns(Buffer))
    FSlabs.Release(Buffer);
  else
    std::free(Buffer);
}

// The record takes over the buffer, but its previous one is not released; callers do that first.
// The new reference is made before the old is dropped, so a failure leaves the entry as it was.
void TuxDataStorage::SetRecordBufferPtr(int RecordIndex, Byte* Buffer) {
  const std::size_t entry = EntryOf(RecordIndex);
  if (RecordIndex < 0) {
    FInternalRecords[entry] = Buffer;
    return;
  }
  KeepRefs();
  const std::uint32_t ref = RefOfBuffer(Buffer);
  DropRef(FRecords[entry]);
  FRecords[entry] = ref;
}

void TuxDataStorage::ReleaseBuffer(Byte* Buffer, TuxValueDefs* Defs) {
  if (!Buffer) return;
  // Unread texts are filed under the buffer's address. Left behind, they would turn up for another
  // record that later gets the same memory.
  if (!FUnreadTexts.empty()) ForgetUnread(Buffer);
  for (int i = 0; i < Defs->Count(); ++i) Defs->FItems[static_cast<std::size_t>(i)]->ReleaseSlot(Buffer);
  FreeBufferMemory(Buffer, Defs);
}

// Empties the record but keeps its entry, so other indexes do not shift. The record is cut off
// from the buffer before the cells are freed, so an object destroyed on the way cannot reach the
// old cells through it.
void TuxDataStorage::ReleaseRecordBuffer(int RecordIndex) {
  const std::size_t entry = EntryOf(RecordIndex);
  Byte* buffer;
  if (RecordIndex < 0) {
    buffer = FInternalRecords[entry];
    FInternalRecords[entry] = nullptr;
  } else {
    KeepRefs();
    const std::uint32_t ref = FRecords[entry];
    buffer = BufferOfRef(ref);
    FRecords[entry] = 0;
    DropRef(ref);
  }
  ReleaseBuffer(buffer, DefsOfRecord(RecordIndex));
}

void TuxDataStorage::ReleaseNormalBuffers() {
  KeepRefs();
  for (std::size_t i = 0; i < FRecords.size(); ++i) ReleaseRecordBuffer(static_cast<int>(i));
}

void TuxDataStorage::SetRecordCount(int Value) {
  if (Value < 0) Value = 0;
  while (RecordCount() < Value) AddRecord();
  while (RecordCount() > Value) RemoveRecord(RecordCount() - 1);
}

// Normally a new record is a mere count or a zero reference and gets its buffer at the first
// write. When ids are kept, AssignMissingIds creates the buffer at once to hold the id.
int TuxDataStorage::AddRecord() {
  if (FInOrder)
    ++FOrderCount;
  else
    FRecords.push_back(0);
  const int index = RecordCount() - 1;
  AssignMissingIds(index);
  return index;
}

int TuxDataStorage::InsertRecordAt(int RecordIndex) {
  if (RecordIndex < 0 || RecordIndex > RecordCount()) ListIndexError(RecordIndex);
  // The records after the new one would no longer match their slot numbers, so the references are
  // written out first.
  KeepRefs();
  FRecords.insert(FRecords.begin() + RecordIndex, 0);
  AssignMissingIds(RecordIndex);
  return RecordIndex;
}

void TuxDataStorage::RemoveRecord(int RecordIndex) {
  if (RecordIndex < 0) {
    // An internal entry is just emptied, since removing it would change the indexes of the others.
    // Removing a normal record moves the later ones down by one.
    FreeInternalRecord(RecordIndex);
    return;
  }
  ReleaseRecordBuffer(RecordIndex);
  FRecords.erase(FRecords.begin() + RecordIndex);
  if (FRecords.empty()) FNextId = 1;
  CheckInOrder();
}

void TuxDataStorage::FreeInternalRecord(int RecordIndex) { ReleaseRecordBuffer(RecordIndex); }

// Bit 1 of the first byte marks an internal record as in use. The first entry without a buffer or
// without that bit is taken again before the list grows; entry 0 has the index -1.
int TuxDataStorage::NewInternalRecord() {
  std::size_t entry = 0;
  while (entry < FInternalRecords.size() && FInternalRecords[entry] && RecordFlagIsSet(FInternalRecords[entry], 1))
    ++entry;
  if (entry == FInternalRecords.size()) FInternalRecords.push_back(nullptr);
  const int index = -static_cast<int>(entry) - 1;
  SetRecordFlag(EnsureRecordBuffer(index), 1, true);
  return index;
}

void TuxDataStorage::ClearAll(bool KeepInternal) {
  if (!KeepInternal) ClearInternal();
  ClearBuffers(true);
}

void TuxDataStorage::ClearInternal() {
  for (std::size_t i = 0; i < FInternalRecords.size(); ++i) ReleaseRecordBuffer(-static_cast<int>(i) - 1);
  FInternalRecords.clear();
  if (!FDestroying && OnInternalRecordsCleared) OnInternalRecordsCleared(this);
}

// With DeleteEntries false the records stay, but empty. The buffers go before the pool, because
// their cells may point into it. Ids start again at 1 only when no entries are left.
void TuxDataStorage::ClearBuffers(bool DeleteEntries) {
  ReleaseNormalBuffers();
  if (!HasNormalBuffers()) FTexts.Clear();
  if (DeleteEntries) FRecords.clear();
  if (FRecords.empty()) FNextId = 1;
  CheckInOrder();
  AssignMissingIds(-1);
}

// A negative index stands for all normal records. An id of 0 counts as missing, which is what a
// zeroed buffer holds.
void TuxDataStorage::AssignMissingIds(int RecordIndex) {
  if (!FKeepRecordIds) return;
  const int first = RecordIndex < 0 ? 0 : RecordIndex;
  const int last = RecordIndex < 0 ? RecordCount() - 1 : RecordIndex;
  for (int i = first; i <= last; ++i)
    if (RecordId(i) == 0) SetRecordId(i, FNextId++);
}

int TuxDataStorage::RecordId(int RecordIndex) {
  if (!FKeepRecordIds || RecordIndex < 0) return 0;
  // The id takes the first bytes of the buffer, ahead of the null bits. Asking for it creates the
  // buffer if the record has none, and the answer is then 0.
  return LoadVal<Integer>(EnsureRecordBuffer(RecordIndex));
}

void TuxDataStorage::SetRecordId(int RecordIndex, int Id) {
  if (!FKeepRecordIds || RecordIndex < 0) return;
  StoreVal<Integer>(EnsureRecordBuffer(RecordIndex), Id);
}

// Callers may pass a normal definition together with an internal record; Def is then replaced by
// its twin, which knows the cell's place in that layout. False means there is no definition to
// use.
bool TuxDataStorage::MapToInternalDef(int RecordIndex, TuxValueDef*& Def) const {
  if (Def && RecordIndex < 0 && !Def->ValueDefs()->IsInternal()) Def = FInternalValueDefs->FindTwin(Def);
  return Def != nullptr;
}

void TuxDataStorage::RecordValue(int RecordIndex, TuxValueDef* Def, Variant& V) {
  const Byte* buffer = RecordBuffer(RecordIndex);
  // A record without a buffer, a definition without a twin and one without a slot all read as
  // Null. An index out of range has already raised in RecordBuffer.
  if (!buffer || !MapToInternalDef(RecordIndex, Def) || !Def->HasValueSlot()) {
    V = Null();
    return;
  }
  Def->GetSlotValue(buffer, V);
}

void TuxDataStorage::RecordText(int RecordIndex, TuxValueDef* Def, AnsiString& S) {
  const Byte* buffer = RecordBuffer(RecordIndex);
  if (!buffer || !MapToInternalDef(RecordIndex, Def) || !Def->HasValueSlot()) {
    S.clear();
    return;
  }
  Def->GetSlotText(buffer, S);
  // A value that could not be read shows as the text its source holds.
  if (S.empty() && !FUnreadTexts.empty() && Def->RecordSlotIsNull(buffer)) {
    auto it = FUnreadTexts.find({buffer, Def});
    if (it != FUnreadTexts.end()) S = it->second;
  }
}

bool TuxDataStorage::UnreadText(int RecordIndex, TuxValueDef* Def, AnsiString& S) const {
  if (FUnreadTexts.empty()) return false;
  const Byte* buffer = RecordBuffer(RecordIndex);
  TuxValueDef* def = Def;
  if (!buffer || !MapToInternalDef(RecordIndex, def)) return false;
  auto it = FUnreadTexts.find({buffer, def});
  if (it == FUnreadTexts.end()) return false;
  S = it->second;
  return true;
}

void TuxDataStorage::ForgetUnread(const Byte* Buffer) {
  // The keys sort by buffer and then by definition, so a null definition leads to the buffer's
  // first entry and the others follow it directly.
  auto it = FUnreadTexts.lower_bound({Buffer, nullptr});
  while (it != FUnreadTexts.end() && it->first.first == Buffer) it = FUnreadTexts.erase(it);
}

void TuxDataStorage::SetRecordValue(int RecordIndex, TuxValueDef* Def, const Variant& V) {
  Byte* buffer = EnsureRecordBuffer(RecordIndex);
  if (MapToInternalDef(RecordIndex, Def) && Def->HasValueSlot()) {
    Def->PutSlotValue(buffer, V);
    // The text stood for a value that could not be read; once a value is set, even Null, it no
    // longer applies.
    if (!FUnreadTexts.empty()) FUnreadTexts.erase({buffer, Def});
  }
}

void TuxDataStorage::SetRecordText(int RecordIndex, TuxValueDef* Def, const AnsiString& S) {
  Byte* buffer = EnsureRecordBuffer(RecordIndex);
  if (MapToInternalDef(RecordIndex, Def) && Def->HasTextSlot()) Def->PutSlotText(buffer, S);
}

// Def is used as given, without a switch to its twin, so both records must be of the kind Def
// belongs to.
int TuxDataStorage::CompareRecordValues(int RecordIndex1, int RecordIndex2, TuxValueDef* Def) const {
  if (!Def->HasValueSlot()) return 0;
  return Def->CompareSlots(RecordBuffer(RecordIndex1), RecordBuffer(RecordIndex2));
}

// The answer is true when the value is null, and Content is then left alone. Otherwise Content
// points into the buffer or to data its cell owns, and it ends when the value changes or the
// layout moves.
bool TuxDataStorage::ValueDataPointer(int RecordIndex, TuxValueDef* Def, const void*& Content) {
  const Byte* buffer = RecordBuffer(RecordIndex);
  if (!buffer || !MapToInternalDef(RecordIndex, Def) || !Def->HasValueSlot() || Def->RecordSlotIsNull(buffer))
    return true;
  Content = Def->ValueTypeClass()->CellToContent(Def->CellOf(buffer));
  return false;
}

void TuxDataStorage::FillRecord(int RecordIndex, TuxValueDefReader* Reader) {
  Byte* buffer = EnsureRecordBuffer(RecordIndex);
  TuxValueDefs* defs = DefsOfRecord(RecordIndex);
  for (int i = 0; i < defs->Count(); ++i) {
    TuxValueDef* def = defs->FItems[static_cast<std::size_t>(i)];
    // The reader may write the value itself through the typed shortcuts, skip the definition, or
    // ask for the way through a variant. The first saves making a variant per value.
    const TuxValueDefReader::TPutResult put = Reader->Put(def, buffer);
    if (put == TuxValueDefReader::prSkip) continue;
    if (put == TuxValueDefReader::prAskValue) {
      Variant V;
      Reader->ValueOf(def, V);
      def->PutSlotValue(buffer, V);
      AnsiString text;
      // A null that stands for something unreadable keeps its source text, which RecordText shows
      // later. Any other result removes a text left from an earlier fill.
      if (V.IsNull() && Reader->UnreadText(def, text))
        FUnreadTexts[{buffer, def}] = std::move(text);
      else if (!FUnreadTexts.empty())
        FUnreadTexts.erase({buffer, def});
    }
    if (def->KeepText()) {
      AnsiString S;
      Reader->TextOf(def, S);
      def->PutSlotText(buffer, S);
    }
  }
}

void TuxDataStorage::CopyRecordValues(int FromIndex, int ToIndex, TuxCopyRecordValueProc Proc, TObject* Owner,
                                      TuxValueDefReader* Reader) {
  TuxValueDefs* defs = DefsOfRecord(FromIndex);
  for (int i = 0; i < defs->Count(); ++i) Proc(Owner, defs->FItems[static_cast<std::size_t>(i)], FromIndex, Reader, ToIndex);
}

// One record's stream form after its leading byte 0, into a new buffer.
Byte* TuxDataStorage::ReadBuffer(TuxValueDefs* Defs, bool WithId, TStream* Stream, int& Id) {
  // The buffer starts zeroed, so cells that were not reached count as null and can be released
  // like the rest.
  Byte* buffer = NewBuffer(Defs);
  Id = 0;
  try {
    if (WithId) {
      Id = uxReadInt32(Stream);
      StoreVal<Integer>(buffer, Id);
    }
    // Items follows the stream order when one is set, as in SaveRecord, so both sides visit the
    // definitions alike.
    for (int i = 0; i < Defs->Count(); ++i) {
      TuxValueDef* def = Defs->Items(i);
      if (!def->Streamed() || !def->HasValueSlot()) continue;
      def->LoadSlot(buffer, Stream);
      def->LoadSlotText(buffer, Stream);
    }
  } catch (...) {
    // A failed read must give back both the buffer and what the cells read so far own.
    ReleaseBuffer(buffer, Defs);
    throw;
  }
  return buffer;
}

void TuxDataStorage::LoadRecord(int RecordIndex, TStream* Stream) {
  EntryOf(RecordIndex);  // the index must exist before anything is read
  const Byte noBuffer = uxReadByte(Stream);
  if (noBuffer == 1) {
    ReleaseRecordBuffer(RecordIndex);
    return;
  }
  if (noBuffer != 0) uxStreamReadError();
  int id = 0;
  // The new data is read completely before the old buffer is released, so a broken stream leaves
  // the record as it was.
  Byte* buffer = ReadBuffer(DefsOfRecord(RecordIndex), FKeepRecordIds && RecordIndex >= 0, Stream, id);
  ReleaseRecordBuffer(RecordIndex);
  SetRecordBufferPtr(RecordIndex, buffer);
  // Keeps new ids above the loaded ones: with the next id at 5, loading 9 moves it to 10. The
  // upper test prevents an overflow.
  if (FKeepRecordIds && RecordIndex >= 0 && id >= FNextId && id < INT32_MAX) FNextId = id + 1;
}

// Gives a buffer no record refers to yet, or null for a record stored without one. The caller owns
// it until it goes into ReplaceRecordBuffers.
Byte* TuxDataStorage::ReadRecordBuffer(TStream* Stream, int& Id) {
  Id = 0;
  const Byte noBuffer = uxReadByte(Stream);
  if (noBuffer == 1) return nullptr;
  if (noBuffer != 0) uxStreamReadError();
  return ReadBuffer(FValueDefs, FKeepRecordIds, Stream, Id);
}

void TuxDataStorage::ReplaceRecordBuffers(std::vector<Byte*>& Buffers) {
  // There must be exactly one entry per record; null entries make empty records.
  if (Buffers.size() != static_cast<std::size_t>(RecordCount())) ListIndexError(static_cast<int>(Buffers.size()));
  KeepRefs();
  for (std::size_t i = 0; i < Buffers.size(); ++i) {
    ReleaseRecordBuffer(static_cast<int>(i));
    FRecords[i] = RefOfBuffer(Buffers[i]);
    // Ownership passes entry by entry. If a later one raises, the entries that are not null still
    // belong to the caller.
    Buffers[i] = nullptr;
    if (FKeepRecordIds && FRecords[i]) {
      const Integer id = LoadVal<Integer>(BufferOfRef(FRecords[i]));
      if (id >= FNextId && id < INT32_MAX) FNextId = id + 1;
    }
  }
  Buffers.clear();
  AssignMissingIds(-1);
}

// Writes 1 for a record without a buffer, otherwise 0, the id if ids are kept, and the streamed
// slots. ReadBuffer expects the same sequence, so the settings and definitions have to agree when
// loading.
void TuxDataStorage::SaveRecord(int RecordIndex, TStream* Stream) {
  const Byte* buffer = RecordBuffer(RecordIndex);
  if (!buffer) {
    uxWriteByte(Stream, 1);
    return;
  }
  uxWriteByte(Stream, 0);
  if (FKeepRecordIds && RecordIndex >= 0) uxWriteInt32(Stream, LoadVal<Integer>(buffer));
  TuxValueDefs* defs = DefsOfRecord(RecordIndex);
  for (int i = 0; i < defs->Count(); ++i) {
    TuxValueDef* def = defs->Items(i);
    if (!def->Streamed() || !def->HasValueSlot()) continue;
    def->SaveSlot(buffer, Stream);
    def->SaveSlotText(buffer, Stream);
  }
}

void TuxDataStorage::BeginStreamOrder(TuxValueDefCompareProc CompareProc) {
  // Sorts a copy, so cells stay where they are and only Items answers in the new order. The copy
  // is not updated, so definitions should not be added or deleted before EndStreamOrder.
  auto order = std::make_unique<std::vector<TuxValueDef*>>(FValueDefs->FItems);
  // Insertion sort: few definitions, and any answer of CompareProc is safe.
  for (std::size_t i = 1; i < order->size(); ++i)
    for (std::size_t j = i; j > 0 && CompareProc((*order)[j - 1], (*order)[j]) > 0; --j)
      std::swap((*order)[j - 1], (*order)[j]);
  FStreamOrder = std::move(order);
}

void TuxDataStorage::EndStreamOrder() { FStreamOrder.reset(); }

void TuxDataStorage::SetKeptValuesOnly(bool Value) {
  if (FKeptValuesOnly == Value) return;
  // The values are dropped, not converted. They must go while the old layout is in force, since
  // the definitions' offsets are needed to free the cells. Twins are made to keep their values, so
  // internal records are not affected.
  ReleaseNormalBuffers();
  FKeptValuesOnly = Value;
  LayoutDefs(FValueDefs);
}

void TuxDataStorage::SetKeepRecordIds(bool Value) {
  if (FKeepRecordIds == Value) return;
  // The id's room moves every cell, so the normal buffers are released under the old layout before
  // the new one is set.
  ReleaseNormalBuffers();
  FKeepRecordIds = Value;
  LayoutDefs(FValueDefs);
}

void TuxDataStorage::AddDefSlot(int Position, TuxValueDef* Def) {
  if (FDestroying) return;
  // Buffers move when the layout changes: texts kept by buffer are dropped.
  FUnreadTexts.clear();
  const bool normal = Def->ValueDefs() == FValueDefs;
  // The twin is added through the same path: this method runs again for the internal definition
  // and moves the internal records.
  if (normal) FInternalValueDefs->Add(Def->ValueTypeClass(), true, Def, Def->KeepText());
  TuxValueDefs* defs = Def->ValueDefs();
  if (Def->SlotSize() == 0) return;
  std::vector<TuxValueDef*> list = defs->FItems;
  // The list as it will be. FItems must stay the old one until Relayout is done, as it shows where
  // the values lie now.
  list.insert(list.begin() + std::clamp<std::ptrdiff_t>(Position, 0, static_cast<std::ptrdiff_t>(list.size())), Def);
  Relayout(defs, list, nullptr);
}

// Copy gets an old buffer and a zeroed new one and moves the cells as bytes, so what they point to
// changes owner. The old cells are therefore not released afterwards, just their memory.
void TuxDataStorage::MoveNormalBuffers(int NewSize, const std::function<void(Byte*, Byte*)>& Copy) {
  RecordSlabs fresh;
  fresh.Stride = std::max(static_cast<std::size_t>(NewSize), sizeof(Byte*));
  if (FInOrder && !FSlabs.FreeSlots && FOtherBuffers.empty()) {
    // Record I holds slot I: the new slots, handed out in the same order,
    // keep the records in order. Every new slot is taken before anything
    // moves: running out of memory leaves the records as they were.
    const std::size_t count = std::min(FOrderCount, FSlabs.Handed);
    std::vector<Byte*> slots(count);
    for (std::size_t i = 0; i < count; ++i) {
      std::uint32_t ref = 0;
      slots[i] = fresh.Allocate(ref);
    }
    for (std::size_t i = 0; i < count; ++i) Copy(BufferOfRef(RecordSlabs::RefOfSlot(i)), slots[i]);
    FSlabs = std::move(fresh);  // the old slots go with their slabs
    return;
  }
  // Every new slot is taken before anything moves: running out of memory
  // leaves the records as they were.
  KeepRefs();
  std::size_t live = 0;
  for (std::uint32_t ref : FRecords) live += ref != 0;
  std::vector<std::pair<Byte*, std::uint32_t>> slots;
  slots.reserve(live);
  for (std::uint32_t ref : FRecords)
    if (ref) {
      std::uint32_t slotRef = 0;
      Byte* slot = fresh.Allocate(slotRef);
      slots.emplace_back(slot, slotRef);
    }
  std::size_t next = 0;
  for (std::uint32_t& ref : FRecords) {
    if (!ref) continue;
    Byte* buffer = BufferOfRef(ref);
    Copy(buffer, slots[next].first);
    // A slot of the old slabs goes with them; any other buffer is freed.
    if (ref & kOtherRecord) std::free(buffer);
    ref = slots[next++].second;
  }
  FSlabs = std::move(fresh);
  FOtherBuffers.clear();
  FFreeOthers.clear();
}

// Changes the layout and moves the values along. Take an internal layout of two integers, with the
// bits in byte 1 and cells at 2 and 6: dropping the first moves the second to offset 2 and its
// null bit from mask 2 to mask 1, and the size falls from 10 to 6.
void TuxDataStorage::Relayout(TuxValueDefs* Defs, const std::vector<TuxValueDef*>& NewList, TuxValueDef* Dropped) {
  // Where each value of the old layout lies, then where it goes.
  struct Place {
    int NullByte, Offset, Size;
    Byte NullMask;
  };
  const std::vector<TuxValueDef*> oldList = Defs->FItems;
  std::vector<Place> from;
  // LayoutList overwrites the positions stored in the definitions, so the old ones are noted
  // first.
  for (const TuxValueDef* def : oldList) from.push_back({def->FNullByte, def->FOffset, def->FSlotSize, def->FNullMask});
  const int start = Defs->StartOffset();
  const int newSize = TuxValueDefs::LayoutList(NewList, start);
  std::vector<Place> to;
  for (const TuxValueDef* def : oldList) to.push_back({def->FNullByte, def->FOffset, def->FSlotSize, def->FNullMask});
  auto copy = [&](Byte* From, Byte* To) {
    // The dropped definition is not in the new list, so its offsets still describe the old buffer
    // and what its cell owns can be freed there.
    if (Dropped) Dropped->ReleaseSlot(From);
    std::memcpy(To, From, static_cast<std::size_t>(start));  // the id, or the flag byte of an internal record
    for (std::size_t i = 0; i < oldList.size(); ++i) {
      if (oldList[i] == Dropped || from[i].Size == 0) continue;
      if (From[from[i].NullByte] & from[i].NullMask) To[to[i].NullByte] = static_cast<Byte>(To[to[i].NullByte] | to[i].NullMask);
      // Copies the cell and its kept text as they are. A newly added definition is not in oldList,
      // so its slot stays zeroed and null.
      std::memcpy(To + to[i].Offset, From + from[i].Offset, static_cast<std::size_t>(from[i].Size));
    }
  };
  try {
    if (Defs == FValueDefs) {
      MoveNormalBuffers(newSize, copy);
      return;
    }
    // The internal records: each new buffer taken before any moves.
    std::vector<Byte*> fresh;
    for (Byte* buffer : FInternalRecords) {
      if (!buffer) continue;
      fresh.push_back(static_cast<Byte*>(std::calloc(static_cast<std::size_t>(std::max(newSize, 1)), 1)));
      if (!fresh.back()) {
        for (Byte* b : fresh) std::free(b);
        throw EOutOfResources(SOutOfMemory);
      }
    }
    std::size_t next = 0;
    for (Byte*& buffer : FInternalRecords) {
      if (!buffer) continue;
      copy(buffer, fresh[next]);
      std::free(buffer);
      buffer = fresh[next++];
    }
  } catch (...) {
    // Nothing has moved when memory runs out, so the definitions get back the positions that match
    // the old buffers.
    TuxValueDefs::LayoutList(oldList, start);
    throw;
  }
}

void TuxDataStorage::RemoveDefSlot(TuxValueDef* Def) {
  if (FDestroying) return;
  // Buffers move when the layout changes: texts kept by buffer are dropped.
  FUnreadTexts.clear();
  const bool normal = Def->ValueDefs() == FValueDefs;
  if (normal) FInternalValueDefs->RemoveTwin(Def);
  TuxValueDefs* defs = Def->ValueDefs();
  if (Def->SlotSize() == 0) return;
  // With the last slot gone there are no values left to move, so the buffers are released instead
  // of copied. The records remain as empty entries.
  if (defs->SlotCount() == 1) {
    if (normal) {
      ReleaseNormalBuffers();
    } else {
      for (Byte*& buffer : FInternalRecords) {
        ReleaseBuffer(buffer, defs);
        buffer = nullptr;
      }
    }
    return;
  }
  std::vector<TuxValueDef*> list = defs->FItems;
  list.erase(std::remove(list.begin(), list.end(), Def), list.end());
  Relayout(defs, list, Def);
}

// The flags use the byte that internal records have in front of their null bits. In a normal
// record that keeps ids this byte is part of the id.
void TuxDataStorage::SetRecordFlag(Byte* Buffer, Byte Bits, bool On) {
  if (!Buffer) return;
  Buffer[0] = On ? static_cast<Byte>(Buffer[0] | Bits) : static_cast<Byte>(Buffer[0] & ~Bits);
}

bool TuxDataStorage::RecordFlagIsSet(const Byte* Buffer, Byte Bits) { return Buffer && (Buffer[0] & Bits) == Bits; }

// ---------------------------------------------------------------------------
// TuxLookupList

bool TuxLookupList::Find(const Variant& Key, int& Index) const {
  // A binary search, which needs the items sorted by uxCompareVariants. On a miss Index is where
  // the key belongs: among 10, 20 and 30 a search for 25 passes 20, then 30, and ends with 2. With
  // equal keys any one of them may be found.
  int low = 0, high = Count() - 1;
  while (low <= high) {
    const int mid = low + (high - low) / 2;
    const int r = uxCompareVariants(FItems[static_cast<std::size_t>(mid)].KeyValue, Key);
    if (r < 0) {
      low = mid + 1;
    } else if (r > 0) {
      high = mid - 1;
    } else {
      Index = mid;
      return true;
    }
  }
  Index = low;
  return false;
}

// The order is not checked here. Passing the index that a failed Find gave keeps the list sorted;
// Index equal to Count appends.
void TuxLookupList::Insert(int Index, const Variant& Key, const AnsiString& Text) {
  if (Index < 0 || Index > Count()) ListIndexError(Index);
  FItems.insert(FItems.begin() + Index, TuxLookupListItem{Key, Text});
}

const TuxLookupListItem& TuxLookupList::GetItem(int Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FItems[static_cast<std::size_t>(Index)];
}
