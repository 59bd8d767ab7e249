#include "platform/db/rowcodec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

#include "platform/db/sqlite_wrap.h"
#include "platform/rtl/rtlconsts.h"
#include "platform/rtl/strings.h"

namespace pvdb {

namespace {
template <class T>
T Load(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
std::uint32_t GetU32(const char* p) { return Load<std::uint32_t>(p); }
// The bytes a text or blob kept apart from its row starts at.
const char* OutOfLine(const char* p) {
  const char* at;
  std::memcpy(&at, p + 5, sizeof at);
  return at;
}
// Size of the cell starting at P (tag included).
size_t CellSize(const char* p) {
  const unsigned char tag = static_cast<unsigned char>(*p);
  if (tag == kIsoDate || tag == kCents) return 4;
  if (tag >= kTinyCp936) return 1 + (tag - kTinyCp936);
  if (tag >= kTinyInt) return 1;
  if (tag >= kSmallInt) return 2;
  switch (tag) {
    case kNull:
    case kUnread:
    case kRowKey: return 1;
    case kInt8: return 2;
    case kInt16: return 3;
    case kInt32: return 5;
    case kShortText:
    case kShortBlob:
    case kShortCp936:
    case kCp936: return 2 + static_cast<unsigned char>(p[1]);
    case kInt64:
    case kFloat: return 9;
    case kTextRef:
    case kBlobRef: return 5 + sizeof(const char*);
    default: return 5 + GetU32(p + 1);
  }
}

constexpr size_t kInlineMax = 64;  // longer texts and blobs go apart when an arena is given

// Bytes an integer takes packed.
size_t IntegerSize(Int64 v) {
  if (v >= 0 && v <= kTinyIntMax) return 1;
  if (v >= 0 && v <= kSmallIntMax) return 2;
  if (v >= INT8_MIN && v <= INT8_MAX) return 2;
  if (v >= INT16_MIN && v <= INT16_MAX) return 3;
  if (v >= INT32_MIN && v <= INT32_MAX) return 5;
  return 9;
}

// The kind the packing functions name an integer: kInt32 for every width up
// to 32 bits.
PackTag IntegerKind(Int64 v) { return IntegerSize(v) == 9 ? kInt64 : kInt32; }

constexpr std::int32_t kCentsMax = (1 << 23) - 1;

void Put24(char* p, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  p[0] = static_cast<char>(u & 0xFF);
  p[1] = static_cast<char>((u >> 8) & 0xFF);
  p[2] = static_cast<char>((u >> 16) & 0xFF);
}
// The three bytes at P as a signed number.
std::int32_t Get24(const char* p) {
  const std::uint32_t u = static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1]) << 8 |
                          static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 16;
  return static_cast<std::int32_t>(u << 8) >> 8;
}

double CentsValue(std::int32_t n) { return static_cast<double>(n) / 100.0; }

// True and the hundredths in N when V packs as kCents: a whole number of
// hundredths that reads back as the very same double (not -0).
bool AsCents(double v, std::int32_t& n) {
  if (!(v >= -kCentsMax / 100.0 && v <= kCentsMax / 100.0) || (v == 0 && std::signbit(v))) return false;
  n = static_cast<std::int32_t>(std::lround(v * 100.0));
  return CentsValue(n) == v;
}

// True and the packed date in D when Text packs as kIsoDate.
bool AsIsoDate(std::string_view text, std::int32_t& d) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  int digits[8], k = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == 4 || i == 7) continue;
    if (text[i] < '0' || text[i] > '9') return false;
    digits[k++] = text[i] - '0';
  }
  const int year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
  const int month = digits[4] * 10 + digits[5], day = digits[6] * 10 + digits[7];
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  d = year << 9 | month << 5 | day;
  return true;
}

void IsoDateText(std::int32_t d, std::string& out) {
  const int year = d >> 9, month = (d >> 5) & 15, day = d & 31;
  const char text[10] = {static_cast<char>('0' + year / 1000),      static_cast<char>('0' + year / 100 % 10),
                         static_cast<char>('0' + year / 10 % 10),   static_cast<char>('0' + year % 10),
                         '-',                                       static_cast<char>('0' + month / 10),
                         static_cast<char>('0' + month % 10),       '-',
                         static_cast<char>('0' + day / 10),         static_cast<char>('0' + day % 10)};
  out.assign(text, sizeof text);
}

char* PutInteger(char* p, Int64 v) {
  switch (IntegerSize(v)) {
    case 1:
      *p = static_cast<char>(kTinyInt + v);
      return p + 1;
    case 2:
      if (v >= 0) {  // 96 .. kSmallIntMax
        p[0] = static_cast<char>(kSmallInt + (v >> 8));
        p[1] = static_cast<char>(v & 0xFF);
      } else {
        p[0] = static_cast<char>(kInt8);
        p[1] = static_cast<char>(static_cast<std::int8_t>(v));
      }
      return p + 2;
    case 3: {
      *p = static_cast<char>(kInt16);
      const std::int16_t i = static_cast<std::int16_t>(v);
      std::memcpy(p + 1, &i, 2);
      return p + 3;
    }
    case 5: {
      *p = static_cast<char>(kInt32);
      const std::int32_t i = static_cast<std::int32_t>(v);
      std::memcpy(p + 1, &i, 4);
      return p + 5;
    }
    default:
      *p = static_cast<char>(kInt64);
      std::memcpy(p + 1, &v, 8);
      return p + 9;
  }
}

// Bytes column value V takes packed; texts and blobs longer than kInlineMax
// go apart when Apart.
size_t PackedSize(const pvsql::Stmt::Value& v, bool apart) {
  switch (v.Type) {
    case pvsql::ColType::Integer: return IntegerSize(v.Int);
    case pvsql::ColType::Float: {
      std::int32_t n;
      return AsCents(v.Float, n) ? 4 : 9;
    }
    case pvsql::ColType::Text:
    case pvsql::ColType::Blob:
      if (apart && v.Bytes.size() > kInlineMax) return 5 + sizeof(const char*);
      return (v.Bytes.size() <= 0xFF ? 2 : 5) + v.Bytes.size();
    default: return 1;
  }
}

// Writes V packed at P (PackedSize bytes): a text or blob inline, or when
// long and the arena is given, as its size and the address of its bytes in
// the arena. The kind of value packed.
PackTag PutValue(char* p, const pvsql::Stmt::Value& v, RowArena* arena, std::string* take = nullptr) {
  switch (v.Type) {
    case pvsql::ColType::Integer:
      PutInteger(p, v.Int);
      return IntegerKind(v.Int);
    case pvsql::ColType::Float: {
      std::int32_t n;
      if (AsCents(v.Float, n)) {
        *p = static_cast<char>(kCents);
        Put24(p + 1, n);
      } else {
        *p = static_cast<char>(kFloat);
        std::memcpy(p + 1, &v.Float, 8);
      }
      return kFloat;
    }
    case pvsql::ColType::Text:
    case pvsql::ColType::Blob: {
      const bool text = v.Type == pvsql::ColType::Text;
      const std::string_view bytes = v.Bytes;
      const std::uint32_t size = static_cast<std::uint32_t>(bytes.size());
      if (arena && bytes.size() > kInlineMax) {
        const char* at = take ? arena->AddOutOfLine(std::move(*take)).data() : arena->AddOutOfLine(bytes).data();
        *p = static_cast<char>(text ? kTextRef : kBlobRef);
        std::memcpy(p + 1, &size, 4);
        std::memcpy(p + 5, &at, sizeof at);
      } else {
        if (bytes.size() <= 0xFF) {
          *p++ = static_cast<char>(text ? kShortText : kShortBlob);
          *p++ = static_cast<char>(static_cast<unsigned char>(size));
        } else {
          *p = static_cast<char>(text ? kText : kBlob);
          std::memcpy(p + 1, &size, 4);
          p += 5;
        }
        if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
      }
      return text ? kText : kBlob;
    }
    default:
      *p = static_cast<char>(kNull);
      return kNull;
  }
}
// A short text is packed in code page 936, the form the data set hands it
// out in: it is converted once, as it is read, and takes fewer bytes than
// its UTF-8 as soon as it holds a Chinese character. Texts that go apart
// stay UTF-8, and so do those the code page cannot hold (Korean, emoji,
// combining marks): the row keeps the file's bytes, so that a change another
// program makes to them is told from the value read. True and the converted
// text in Out for a text packed so.
bool ShortCp936(const pvsql::Stmt::Value& v, bool apart, std::string& out) {
  if (v.Type != pvsql::ColType::Text || v.Bytes.size() > (apart ? kInlineMax : 0xFF)) return false;
  return Utf8ToAnsiLossless(v.Bytes, out) && out.size() <= 0xFF;
}

// Bytes a text packed in code page 936 takes (PutCp936).
size_t Cp936Size(const std::string& text) {
  std::int32_t d;
  if (AsIsoDate(text, d)) return 4;
  return (text.size() <= kTinyCp936Max ? 1 : 2) + text.size();
}

char* PutCp936(char* p, const std::string& text) {
  if (std::int32_t d; AsIsoDate(text, d)) {
    *p = static_cast<char>(kIsoDate);
    Put24(p + 1, d);
    return p + 4;
  }
  if (text.size() <= kTinyCp936Max) {
    *p++ = static_cast<char>(kTinyCp936 + text.size());
  } else {
    *p++ = static_cast<char>(kCp936);
    *p++ = static_cast<char>(static_cast<unsigned char>(text.size()));
  }
  if (!text.empty()) std::memcpy(p, text.data(), text.size());
  return p + text.size();
}
}  // namespace

PackTag PackInteger(std::string& out, Int64 v) {
  char cell[9];
  out.append(cell, PutInteger(cell, v) - cell);
  return IntegerKind(v);
}

PackTag PackColumn(std::string& out, const pvsql::Stmt& st, int col, RowArena* arena) {
  return PackValue(out, st.Column(col), arena);
}

size_t PackedCellSize(const char* p) { return CellSize(p); }

std::uint64_t RowPrint(std::string_view Data, int Count, Int64 RowId) {
  // FNV-1a over each value's kind and contents.
  std::uint64_t h = 0xcbf29ce484222325ULL;
  const auto mix = [&h](const void* bytes, size_t size) {
    const auto* b = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < size; ++i) h = (h ^ b[i]) * 0x100000001b3ULL;
  };
  // A text by its code page 936 form when it has one, which short texts are
  // mostly packed in already: the same text prints alike in every form.
  const auto text = [&mix](std::string_view Bytes, bool Cp936) {
    const unsigned char kind = Cp936 ? 0xFE : static_cast<unsigned char>(pvsql::ColType::Text);
    const std::uint64_t n = Bytes.size();
    mix(&kind, 1);
    mix(&n, sizeof n);
    mix(Bytes.data(), Bytes.size());
  };
  const char* p = Data.data();
  const char* end = p + Data.size();
  std::string scratch, converted;
  for (int k = 0; k < Count; ++k) {
    const unsigned char tag = p < end ? static_cast<unsigned char>(*p) : 0;
    if (p < end && (tag == kIsoDate || tag == kCents)) {
      // A date or a price: the same value is always packed so.
      const size_t n = CellSize(p);
      mix(p, n);
      p += n;
      continue;
    }
    if (p < end && (tag >= kTinyCp936 || tag == kCp936 || tag == kShortCp936)) {
      const size_t n = tag >= kTinyCp936 ? tag - kTinyCp936 : static_cast<unsigned char>(p[tag == kCp936 ? 1 : 2]);
      text(std::string_view(p + (tag >= kTinyCp936 ? 1 : tag == kCp936 ? 2 : 3), n), true);
      p += CellSize(p);
      continue;
    }
    pvsql::Stmt::Value v;
    unsigned char kind = 0xFF;  // no cell, or one that could not be read
    if (p < end && FileValue(std::string_view(p, static_cast<size_t>(end - p)), 0, RowId, v, scratch))
      kind = static_cast<unsigned char>(v.Type);
    if (p < end) p += CellSize(p);
    if (kind == static_cast<unsigned char>(pvsql::ColType::Text)) {
      const bool cp936 = Utf8ToAnsiLossless(v.Bytes, converted);
      text(cp936 ? std::string_view(converted) : v.Bytes, cp936);
      continue;
    }
    mix(&kind, 1);
    switch (kind) {
      case static_cast<unsigned char>(pvsql::ColType::Integer): mix(&v.Int, sizeof v.Int); break;
      case static_cast<unsigned char>(pvsql::ColType::Float): mix(&v.Float, sizeof v.Float); break;
      case static_cast<unsigned char>(pvsql::ColType::Blob): {
        const std::uint64_t n = v.Bytes.size();
        mix(&n, sizeof n);
        mix(v.Bytes.data(), v.Bytes.size());
        break;
      }
      default: break;
    }
  }
  return h;
}

PackTag PackValue(std::string& out, const pvsql::Stmt::Value& v, RowArena* arena, std::string* take) {
  const size_t at = out.size();
  std::string text;
  if (ShortCp936(v, arena != nullptr, text)) {
    out.resize(at + Cp936Size(text));
    PutCp936(out.data() + at, text);
    return kText;
  }
  out.resize(at + PackedSize(v, arena != nullptr));
  return PutValue(out.data() + at, v, arena, take);
}

void RowPacker::Grow(size_t n) {
  const size_t capacity = std::max<size_t>(FUsed + n, FCapacity * 2 + 256);
  std::unique_ptr<char[]> bigger(new char[capacity]);
  if (FUsed) std::memcpy(bigger.get(), FBytes.get(), FUsed);
  FBytes = std::move(bigger);
  FCapacity = capacity;
}

PackTag RowPacker::Column(const pvsql::Stmt& st, int col) {
  const pvsql::Stmt::Value v = st.Column(col);
  switch (v.Type) {
    case pvsql::ColType::Integer: return Integer(v.Int);
    case pvsql::ColType::Null: *Room(1) = static_cast<char>(kNull); return kNull;
    case pvsql::ColType::Text:
      if (ShortCp936(v, FArena != nullptr, FText)) {
        PutCp936(Room(Cp936Size(FText)), FText);
        return kText;
      }
      [[fallthrough]];
    default: return PutValue(Room(PackedSize(v, FArena != nullptr)), v, FArena);
  }
}

PackTag RowPacker::Integer(Int64 v) {
  // Room for the widest integer; the cell takes what its value needs.
  if (FUsed + 9 > FCapacity) Grow(9);
  FLastInteger = v;
  char* at = FBytes.get() + FUsed;
  const size_t size = static_cast<size_t>(PutInteger(at, v) - at);
  FUsed += size;
  return size == 9 ? kInt64 : kInt32;
}

static void DecodeAt(const char* p, Cell& out, Int64 rowId) {
  const unsigned char tag = static_cast<unsigned char>(*p);
  if (tag == kIsoDate) {
    out.kind = Cell::Text;
    IsoDateText(Get24(p + 1), out.s);
    return;
  }
  if (tag == kCents) {
    out.kind = Cell::Float;
    out.d = CentsValue(Get24(p + 1));
    return;
  }
  if (tag >= kTinyCp936) {
    out.kind = Cell::Text;
    out.s.assign(p + 1, tag - kTinyCp936);
    return;
  }
  if (tag >= kTinyInt) {
    out.kind = Cell::Int;
    out.i = tag - kTinyInt;
    return;
  }
  if (tag >= kSmallInt) {
    out.kind = Cell::Int;
    out.i = (tag - kSmallInt) << 8 | static_cast<unsigned char>(p[1]);
    return;
  }
  switch (tag) {
    case kRowKey:
      out.kind = Cell::Int;
      out.i = rowId;
      break;
    case kNull:
    case kUnread:
      out.kind = Cell::Null;
      out.s.clear();
      break;
    case kInt8:
      out.kind = Cell::Int;
      out.i = Load<std::int8_t>(p + 1);
      break;
    case kInt16:
      out.kind = Cell::Int;
      out.i = Load<std::int16_t>(p + 1);
      break;
    case kInt32:
      out.kind = Cell::Int;
      out.i = Load<std::int32_t>(p + 1);
      break;
    case kInt64:
      out.kind = Cell::Int;
      out.i = Load<Int64>(p + 1);
      break;
    case kFloat:
      out.kind = Cell::Float;
      std::memcpy(&out.d, p + 1, 8);
      break;
    case kText:
      out.kind = Cell::Text;
      Utf8ToAnsi(std::string_view(p + 5, GetU32(p + 1)), out.s);  // into the cell's own storage
      break;
    case kShortText:
      out.kind = Cell::Text;
      Utf8ToAnsi(std::string_view(p + 2, static_cast<unsigned char>(p[1])), out.s);
      break;
    case kShortBlob:
      out.kind = Cell::Blob;
      out.s.assign(p + 2, static_cast<unsigned char>(p[1]));
      break;
    case kShortCp936:
      out.kind = Cell::Text;
      out.s.assign(p + 3, static_cast<unsigned char>(p[2]));
      break;
    case kCp936:
      out.kind = Cell::Text;
      out.s.assign(p + 2, static_cast<unsigned char>(p[1]));
      break;
    case kTextRef:
      out.kind = Cell::Text;
      Utf8ToAnsi(std::string_view(OutOfLine(p), GetU32(p + 1)), out.s);
      break;
    case kBlobRef:
      out.kind = Cell::Blob;
      out.s.assign(OutOfLine(p), GetU32(p + 1));
      break;
    default:
      out.kind = Cell::Blob;
      out.s.assign(p + 5, GetU32(p + 1));
      break;
  }
}

bool DecodeColumn(std::string_view data, int col, Cell& out, Int64 rowId) {
  const char* p = data.data();
  const char* end = p + data.size();
  for (int k = 0; k < col; ++k) {
    if (p >= end) return false;
    p += CellSize(p);
  }
  if (p >= end) return false;
  DecodeAt(p, out, rowId);
  return true;
}

void DecodeAll(std::string_view data, int count, std::vector<Cell>& out, Int64 rowId) {
  out.assign(count, Cell{});
  const char* p = data.data();
  const char* end = p + data.size();
  for (int k = 0; k < count && p < end; ++k) {
    DecodeAt(p, out[k], rowId);
    p += CellSize(p);
  }
}

bool FileValue(std::string_view data, int col, Int64 rowId, pvsql::Stmt::Value& out, std::string& scratch) {
  const char* p = data.data();
  const char* end = p + data.size();
  for (int k = 0; k < col; ++k) {
    if (p >= end) return false;
    p += CellSize(p);
  }
  if (p >= end) return false;
  out = {};
  const auto bytes = [&](pvsql::ColType type, const char* at, size_t size) {
    out.Type = type;
    out.Bytes = std::string_view(at, size);
    return true;
  };
  const auto cp936 = [&](const char* at, size_t size) {
    scratch = AnsiToUtf8(std::string_view(at, size));
    return bytes(pvsql::ColType::Text, scratch.data(), scratch.size());
  };
  const unsigned char tag = static_cast<unsigned char>(*p);
  if (tag == kIsoDate) {
    IsoDateText(Get24(p + 1), scratch);  // its UTF-8 is its code page 936 form
    return bytes(pvsql::ColType::Text, scratch.data(), scratch.size());
  }
  if (tag >= kTinyCp936 && tag != kCents) return cp936(p + 1, tag - kTinyCp936);
  switch (tag) {
    case kUnread: return false;
    case kShortText: return bytes(pvsql::ColType::Text, p + 2, static_cast<unsigned char>(p[1]));
    case kText: return bytes(pvsql::ColType::Text, p + 5, GetU32(p + 1));
    case kTextRef: return bytes(pvsql::ColType::Text, OutOfLine(p), GetU32(p + 1));
    case kShortCp936: return cp936(p + 3, static_cast<unsigned char>(p[2]));
    case kCp936: return cp936(p + 2, static_cast<unsigned char>(p[1]));
    case kShortBlob: return bytes(pvsql::ColType::Blob, p + 2, static_cast<unsigned char>(p[1]));
    case kBlobRef: return bytes(pvsql::ColType::Blob, OutOfLine(p), GetU32(p + 1));
    case kBlob: return bytes(pvsql::ColType::Blob, p + 5, GetU32(p + 1));
    default: break;
  }
  Cell c;
  DecodeAt(p, c, rowId);
  switch (c.kind) {
    case Cell::Int: out.Type = pvsql::ColType::Integer; out.Int = c.i; break;
    case Cell::Float: out.Type = pvsql::ColType::Float; out.Float = c.d; break;
    default: break;  // null
  }
  return true;
}

const Cell* DecodedRow::Find(const char* head, int col) {
  Slot* slot = Locate(head, col);
  if (!slot) return nullptr;
  if (slot->Stamp != FStamp) Decode(*slot);
  return &slot->Value;
}

void DecodedRow::Keep(const char* head, int col, Cell&& value) {
  Slot* slot = Locate(head, col);
  // A short text is left to be decoded, which also packs it anew.
  if (!slot || static_cast<unsigned char>(FData[slot->Offset]) == kShortText) return;
  slot->Value = std::move(value);
  slot->Stamp = FStamp;
}

DecodedRow::Slot* DecodedRow::Locate(const char* head, int col) {
  if (col < 0) return nullptr;
  if (head != FHead || FStamp == 0) {
    const std::string_view data = SizedRowBytes(RowHeadSized(head));
    FHead = head;
    FId = RowHeadId(head);
    FData = data.data();
    FSize = data.size();
    FScanned = 0;
    FNext = 0;
    if (++FStamp == 0) {  // wrapped: forget every stamp
      for (Slot& s : FSlots) s.Stamp = 0;
      FStamp = 1;
    }
  }
  const size_t want = static_cast<size_t>(col);
  if (FSlots.size() <= want) FSlots.resize(want + 1);
  // The cells up to the one wanted, each found from the one before.
  size_t scanned = FScanned, at = FNext;
  for (; scanned <= want; ++scanned) {
    if (at >= FSize) break;
    FSlots[scanned].Offset = static_cast<std::uint32_t>(at);
    at += CellSize(FData + at);
  }
  FScanned = scanned;
  FNext = at;
  if (scanned <= want) return nullptr;
  return &FSlots[want];
}

void DecodedRow::Decode(Slot& slot) {
  // The row's bytes are the data set's own (its row storage, never shared
  // with the file's reader), so a short text is converted once: its code
  // page 936 form takes the place of the UTF-8 bytes when it is shorter,
  // which it is as soon as the text holds a Chinese character. The cell
  // keeps its size, so every other cell stays where it was.
  char* p = const_cast<char*>(FData) + slot.Offset;
  DecodeAt(p, slot.Value, FId);
  slot.Stamp = FStamp;
  if (static_cast<unsigned char>(*p) == kShortText) {
    const std::string& text = slot.Value.s;
    // only a text the code page holds whole: the others keep the file's bytes
    bool reversible;
    if (text.size() < static_cast<unsigned char>(p[1]) &&
        AnsiToUtf8(text, reversible) == std::string_view(p + 2, static_cast<unsigned char>(p[1]))) {
      p[0] = static_cast<char>(kShortCp936);
      p[2] = static_cast<char>(static_cast<unsigned char>(text.size()));
      if (!text.empty()) std::memcpy(p + 3, text.data(), text.size());
    }
  }
}

void DecodedRow::Forget() {
  FHead = FData = nullptr;
  FSize = 0;
  FScanned = FNext = 0;
}

void DecodedRow::Reset() {
  FHead = FData = nullptr;
  FSize = 0;
  FScanned = FNext = 0;
  FStamp = 0;
  FSlots.clear();
}

char* RowArena::Blocks::Allocate(size_t size) {
  constexpr size_t kBlock = 1 << 20;
  if (Used + size > Capacity || List.empty()) {
    const size_t capacity = std::max(kBlock, size);
    List.emplace_back(std::unique_ptr<char[]>(new char[capacity]), capacity);  // no need to clear it
    Capacity = capacity;
    Used = 0;
  }
  char* p = List.back().first.get() + Used;
  Used += size;
  return p;
}

std::string_view RowArena::Blocks::Add(std::string_view data) {
  char* p = Allocate(data.size());
  if (!data.empty()) std::memcpy(p, data.data(), data.size());
  return std::string_view(p, data.size());
}

std::string_view RowArena::AddOutOfLine(std::string_view Data) {
  if (Data.size() < kLargeValue) return FLong.Add(Data);
  return AddOutOfLine(std::string(Data));
}

std::string_view RowArena::AddOutOfLine(std::string&& Data) {
  if (Data.size() < kLargeValue) return FLong.Add(Data);
  auto kept = std::make_unique<std::string>(std::move(Data));
  const std::string_view at = *kept;
  FLarge.emplace(at.data(), std::move(kept));
  return at;
}

namespace {
// The large values a packed row keeps apart, by address.
template <class F>
void ForEachLargeValue(const char* Head, F Fn) {
  if (!Head) return;
  const std::string_view data = SizedRowBytes(RowHeadSized(Head));
  for (size_t at = 0; at < data.size(); at += CellSize(data.data() + at)) {
    const char* p = data.data() + at;
    const unsigned char tag = static_cast<unsigned char>(*p);
    if ((tag == kTextRef || tag == kBlobRef) && GetU32(p + 1) >= RowArena::kLargeValue) Fn(OutOfLine(p));
  }
}
}  // namespace

void RowArena::ReleaseReplaced(const char* Old, const char* New) {
  if (FLarge.empty() || Old == New) return;
  ForEachLargeValue(Old, [&](const char* value) {
    bool shared = false;
    ForEachLargeValue(New, [&](const char* kept) { shared = shared || kept == value; });
    if (!shared) FLarge.erase(value);
  });
}

const char* RowArena::AddRow(Int64 id, std::string_view data) {
  char head[10], size[10];
  const size_t n = EncodeVarint(head, static_cast<std::uint64_t>(id));
  const size_t m = EncodeRowSize(size, data.size());
  const size_t blocks = FRows.List.size();
  char* p = FRows.Allocate(n + m + data.size());
  if (FRows.List.size() >= (std::size_t{1} << (32 - kPlaceBits))) {
    // A reference has no room for another block: the rows stay as they were.
    FRows.List.resize(blocks);
    FRows.Used = FRows.Capacity = FRows.List.empty() ? 0 : FRows.List.back().second;
    throw EOutOfResources(SOutOfMemory);
  }
  std::memcpy(p, head, n);
  std::memcpy(p + n, size, m);
  if (!data.empty()) std::memcpy(p + n + m, data.data(), data.size());
  return p;
}

std::uint32_t RowArena::Keep(const char* head) {
  if (!head) return 0;
  const std::less<const char*> before;
  for (size_t k = FRows.List.size(); k-- > 0;) {
    const char* start = FRows.List[k].first.get();
    if (!before(head, start) && before(head, start + FRows.List[k].second))
      return static_cast<std::uint32_t>((k + 1) << kPlaceBits | static_cast<size_t>(head - start));
  }
  const std::string_view data = SizedRowBytes(RowHeadSized(head));
  return Keep(AddRow(RowHeadId(head), data));
}

void RowArena::Blocks::Clear() {
  List.clear();
  Used = Capacity = 0;
}

}  // namespace pvdb
