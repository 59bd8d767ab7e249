#include "platform/db/rowcodec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/db/sqlite_wrap.h"
#include "platform/rtl/strings.h"

namespace pvdb {

namespace {
void PutU32(std::string& out, std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }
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
  switch (static_cast<unsigned char>(*p)) {
    case kNull:
    case kUnread: return 1;
    case kInt8: return 2;
    case kInt16: return 3;
    case kInt32: return 5;
    case kShortText:
    case kShortBlob: return 2 + static_cast<unsigned char>(p[1]);
    case kInt64:
    case kFloat: return 9;
    case kTextRef:
    case kBlobRef: return 5 + sizeof(const char*);
    default: return 5 + GetU32(p + 1);
  }
}
}  // namespace

// A text or blob: inline, or when long and the arena is given, as its size
// and the address of its bytes in the arena.
static void PackBytes(std::string& out, std::string_view bytes, PackTag inlineTag, PackTag refTag, RowArena* arena) {
  constexpr size_t kInlineMax = 64;
  if (arena && bytes.size() > kInlineMax) {
    const char* at = arena->AddOutOfLine(bytes).data();
    out.push_back(static_cast<char>(refTag));
    PutU32(out, static_cast<std::uint32_t>(bytes.size()));
    out.append(reinterpret_cast<const char*>(&at), sizeof at);
    return;
  }
  if (bytes.size() <= 0xFF) {
    out.push_back(static_cast<char>(inlineTag == kText ? kShortText : kShortBlob));
    out.push_back(static_cast<char>(static_cast<unsigned char>(bytes.size())));
  } else {
    out.push_back(static_cast<char>(inlineTag));
    PutU32(out, static_cast<std::uint32_t>(bytes.size()));
  }
  out.append(bytes);
}

PackTag PackInteger(std::string& out, Int64 v) {
  if (v >= INT8_MIN && v <= INT8_MAX) {
    out.push_back(static_cast<char>(kInt8));
    out.push_back(static_cast<char>(static_cast<std::int8_t>(v)));
    return kInt32;
  }
  if (v >= INT16_MIN && v <= INT16_MAX) {
    out.push_back(static_cast<char>(kInt16));
    std::int16_t i = static_cast<std::int16_t>(v);
    out.append(reinterpret_cast<const char*>(&i), 2);
    return kInt32;
  }
  if (v >= INT32_MIN && v <= INT32_MAX) {
    out.push_back(static_cast<char>(kInt32));
    std::int32_t i = static_cast<std::int32_t>(v);
    out.append(reinterpret_cast<const char*>(&i), 4);
    return kInt32;
  }
  out.push_back(static_cast<char>(kInt64));
  out.append(reinterpret_cast<const char*>(&v), 8);
  return kInt64;
}

PackTag PackColumn(std::string& out, const pvsql::Stmt& st, int col, RowArena* arena) {
  switch (st.Type(col)) {
    case pvsql::ColType::Null:
      out.push_back(static_cast<char>(kNull));
      return kNull;
    case pvsql::ColType::Integer:
      return PackInteger(out, st.Int(col));
    case pvsql::ColType::Float: {
      double d = st.Double(col);
      out.push_back(static_cast<char>(kFloat));
      out.append(reinterpret_cast<const char*>(&d), 8);
      return kFloat;
    }
    case pvsql::ColType::Text:
      PackBytes(out, st.Text(col), kText, kTextRef, arena);
      return kText;
    case pvsql::ColType::Blob:
      PackBytes(out, st.Blob(col), kBlob, kBlobRef, arena);
      return kBlob;
  }
  out.push_back(static_cast<char>(kNull));
  return kNull;
}

static void DecodeAt(const char* p, Cell& out) {
  switch (static_cast<unsigned char>(*p)) {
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

bool DecodeColumn(std::string_view data, int col, Cell& out) {
  const char* p = data.data();
  const char* end = p + data.size();
  for (int k = 0; k < col; ++k) {
    if (p >= end) return false;
    p += CellSize(p);
  }
  if (p >= end) return false;
  DecodeAt(p, out);
  return true;
}

void DecodeAll(std::string_view data, int count, std::vector<Cell>& out) {
  out.assign(count, Cell{});
  const char* p = data.data();
  const char* end = p + data.size();
  for (int k = 0; k < count && p < end; ++k) {
    DecodeAt(p, out[k]);
    p += CellSize(p);
  }
}

const Cell* DecodedRow::Get(std::string_view data, int col) {
  if (col < 0) return nullptr;
  if (data.data() != FData || data.size() != FSize || FStamp == 0) {
    FData = data.data();
    FSize = data.size();
    FScanned = 0;
    if (++FStamp == 0) {  // wrapped: forget every stamp
      for (Slot& s : FSlots) s.Stamp = 0;
      FStamp = 1;
    }
  }
  const size_t want = static_cast<size_t>(col);
  if (FSlots.size() <= want) FSlots.resize(want + 1);
  while (FScanned <= want) {
    size_t at = 0;
    if (FScanned > 0) at = FSlots[FScanned - 1].Offset + CellSize(FData + FSlots[FScanned - 1].Offset);
    if (at >= FSize) return nullptr;
    FSlots[FScanned++].Offset = static_cast<std::uint32_t>(at);
  }
  Slot& slot = FSlots[want];
  if (slot.Stamp != FStamp) {
    DecodeAt(FData + slot.Offset, slot.Value);
    slot.Stamp = FStamp;
  }
  return &slot.Value;
}

void DecodedRow::Forget() {
  FData = nullptr;
  FSize = 0;
  FScanned = 0;
}

void DecodedRow::Reset() {
  FData = nullptr;
  FSize = 0;
  FScanned = 0;
  FStamp = 0;
  FSlots.clear();
}

char* RowArena::Blocks::Allocate(size_t size) {
  constexpr size_t kBlock = 1 << 20;
  if (Used + size > Capacity || List.empty()) {
    Capacity = std::max(kBlock, size);
    List.push_back(std::unique_ptr<char[]>(new char[Capacity]));  // no need to clear it
    Used = 0;
  }
  char* p = List.back().get() + Used;
  Used += size;
  return p;
}

std::string_view RowArena::Blocks::Add(std::string_view data) {
  char* p = Allocate(data.size());
  if (!data.empty()) std::memcpy(p, data.data(), data.size());
  return std::string_view(p, data.size());
}

const char* RowArena::AddRow(std::string_view data) {
  char size[10];
  const size_t n = EncodeRowSize(size, data.size());
  char* p = FRows.Allocate(n + data.size());
  std::memcpy(p, size, n);
  if (!data.empty()) std::memcpy(p + n, data.data(), data.size());
  return p;
}

void RowArena::Blocks::Clear() {
  List.clear();
  Used = Capacity = 0;
}

}  // namespace pvdb
