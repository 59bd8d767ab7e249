// Packed rows of a dataset snapshot: each column as a tag byte and its value,
// as read from the file (text in UTF-8). Decoding converts text to CP936.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include "platform/db/db.h"
#include "platform/db/sqlite_wrap.h"

namespace pvdb {

// kTextRef and kBlobRef hold the size and the address of bytes kept apart in
// a row arena; the row is valid only as long as that arena. kUnread stands
// for a value that could not be read (the row was gone from the file when its
// column was read); it decodes as null. Small integers and short texts and
// blobs are packed in fewer bytes (kInt8, kInt16, kShortText, kShortBlob:
// one byte of value or of size), since most values of a table are such; the
// packing functions still name them kInt32, kText and kBlob. kShortCp936 is
// a short text already converted to code page 936 where it stands: the byte
// after the tag still gives the bytes the cell spans, the next one the size
// of the converted text, which follows. kCp936 is a short text packed in
// code page 936 as it was read: one byte of size, then the text; the packing
// functions name it kText too. kRowKey stands for the row's identity, kept
// in the row's head (PutRowHead): a row key column costs one byte. The
// commonest cells take a single byte with their value: kTinyInt + V for an
// integer V of 0 .. kTinyIntMax, kTinyCp936 + N followed by the text for a
// code page 936 text of N bytes, N up to kTinyCp936Max (the packing
// functions name them kInt32 and kText). An integer of 0 .. kSmallIntMax
// takes two: kSmallInt + its high bits, then its low byte.
// Two forms take the place of values a table holds by the thousand in more
// bytes, each only where it gives back exactly what was packed: kCents, a
// float that is a whole number of hundredths (a price), as that number in
// three bytes, signed; kIsoDate, a text of the form YYYY-MM-DD with a month
// of 1 .. 12 and a day of 1 .. 31 (a date as SQLite writes it), as
// year << 9 | month << 5 | day in three bytes. The packing functions name
// them kFloat and kText.
enum PackTag : unsigned char {
  kNull = 0, kInt32 = 1, kInt64 = 2, kFloat = 3, kText = 4, kBlob = 5, kTextRef = 6, kBlobRef = 7, kUnread = 8,
  kInt8 = 9, kInt16 = 10, kShortText = 11, kShortBlob = 12, kShortCp936 = 13, kCp936 = 14, kRowKey = 15,
  kSmallInt = 0x10, kTinyInt = 0x20, kTinyCp936 = 0x80, kIsoDate = 0xFE, kCents = 0xFF
};
constexpr int kSmallIntMax = ((kTinyInt - kSmallInt) << 8) - 1;  // 4095
constexpr int kTinyIntMax = kTinyCp936 - kTinyInt - 1;  // 95
constexpr std::size_t kTinyCp936Max = kIsoDate - 1 - kTinyCp936;  // 125

// Appends column Col of the statement's current row and returns the kind of
// value it holds (kNull, kInt32, kInt64, kFloat, kText or kBlob). Long texts
// and blobs go apart into Arena when one is given.
PackTag PackColumn(std::string& Out, const pvsql::Stmt& St, int Col, RowArena* Arena = nullptr);
// Appends a value as PackColumn packs the same value read from the file.
// Take, when given, holds V's bytes: a long value kept apart takes them over
// instead of a copy.
PackTag PackValue(std::string& Out, const pvsql::Stmt::Value& V, RowArena* Arena = nullptr, std::string* Take = nullptr);
// The bytes the cell starting at P takes, its tag included.
size_t PackedCellSize(const char* P);
// A fingerprint of the first Count cells of a packed row, each taken as the
// file gave it (FileValue), a text by its code page 936 form when it has
// one: rows of the same values print alike, whatever form their cells were
// packed in (with or without an arena, a short text converted in place
// after reading); a cell that could not be read prints as a value of its own.
std::uint64_t RowPrint(std::string_view Data, int Count, Int64 RowId);
// Appends an integer value as PackColumn does; returns kInt32 or kInt64.
PackTag PackInteger(std::string& Out, Int64 Value);
// Packs the cells of one row after another into storage of its own, as
// PackColumn and PackInteger do, for a read of many rows: each row's cells
// are written in place, with the long texts and blobs apart into Arena when
// one is given.
class RowPacker {
 public:
  explicit RowPacker(RowArena* Arena = nullptr) : FArena(Arena) {}
  // Starts the next row.
  void Clear() { FUsed = 0; }
  PackTag Column(const pvsql::Stmt& St, int Col);
  PackTag Integer(Int64 Value);
  // The row key column: the identity the row's head holds (kRowKey).
  void RowKey() { *Room(1) = static_cast<char>(kRowKey); }
  // The value of the integer cell packed last.
  Int64 LastInteger() const { return FLastInteger; }
  // The cells packed since Clear.
  std::string_view Bytes() const { return std::string_view(FBytes.get(), FUsed); }

 private:
  // Room for N more bytes, uninitialised.
  char* Room(size_t N) {
    if (FUsed + N > FCapacity) Grow(N);
    char* p = FBytes.get() + FUsed;
    FUsed += N;
    return p;
  }
  void Grow(size_t N);
  RowArena* FArena;
  std::unique_ptr<char[]> FBytes;
  size_t FUsed = 0, FCapacity = 0;
  Int64 FLastInteger = 0;
  std::string FText;  // a short text converted
};
// Reads column Col (0-based) of a packed row; false when the row has fewer
// columns. RowId is the row's identity, for its row key column.
bool DecodeColumn(std::string_view Data, int Col, Cell& Out, Int64 RowId = 0);
// Decodes every column.
void DecodeAll(std::string_view Data, int Count, std::vector<Cell>& Out, Int64 RowId = 0);
// Column Col (0-based) of a packed row in the form the file holds it, for
// comparing with the file: a text packed in code page 936 is given in UTF-8
// again (into Scratch); texts and blobs otherwise refer to the row's bytes.
// False when the row has fewer columns or the cell could not be read.
bool FileValue(std::string_view Data, int Col, Int64 RowId, pvsql::Stmt::Value& Out, std::string& Scratch);

}  // namespace pvdb
