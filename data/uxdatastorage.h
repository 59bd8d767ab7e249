// Value types and record storage.
//
// A value type is a stateless object reached through a pointer to its single
// instance (TuxValueTypeClass), whose virtual operations hold, compare,
// convert, display and stream one kind of value in a fixed-size cell. The
// fourteen value types are registered by caption at start-up (InitData).
//
// A record is one contiguous byte buffer (absent until first written):
//
//   offset 0        a normal record: its record id, 32-bit signed (only
//                   with KeepRecordIds); an internal record: its flag byte
//                   (bit 0: in use)
//   offset 0, 1, 4  the presence bits of the definitions that have a slot,
//                   eight to a byte, in order (clear: Null, set: present)
//   then            the slots of those definitions, in order
//
// A normal record needs no flag byte (only internal records are marked in
// use): a million records are a megabyte smaller without it.
//
// and a slot is the cell and, with KeepText, a reference to the kept display
// text. String cells hold short
// texts inline and longer ones in a single heap block; cells of wide strings,
// variants and objects hold a pointer-sized reference to a heap holder; the
// stream forms keep their fixed byte layouts.
//
// Record indexes 0 and above address normal records; -1, -2, ... internal
// records (scratch copies for editing, inserting and locating), index I being
// entry -I-1 of the internal list, laid out by the internal twins of the
// normal definitions.
#pragma once
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/classes/events.h"
#include "platform/rtl/object.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/variants.h"

class TuxValueType;
using TuxValueTypeClass = const TuxValueType*;

// ---------------------------------------------------------------------------
// Value types

class TuxValueType {
 public:
  virtual ~TuxValueType() = default;

  // Three-way comparison of two cells: CompareContents of the cells, or of
  // the references they hold for the string, wide-string and variant types.
  virtual int CompareCells(const void* Cell1, const void* Cell2) const;
  // Releases what the cell owns and clears the reference.
  virtual void FreeCellData(void* Cell) const {}
  // Releases the display-text holder a text cell references.
  virtual void FreeTextCell(void* TextCell) const;
  virtual int GetCellSize() const { return 0; }
  virtual void CellToVariant(const void* Cell, Variant& V) const { V = Null(); }
  // The value's text, or '' when the conversion fails.
  virtual void CellToDisplayText(const void* Cell, AnsiString& S) const;
  // The cell's stream form (the base reads a tagged variant).
  virtual void ReadCell(void* Cell, TStream* Stream) const;
  virtual void ReadTextCell(void* TextCell, TStream* Stream) const;
  // Stores V. A conversion that fails raises the platform's variant error
  // before the cell is touched, so the cell keeps its previous value.
  virtual void VariantToCell(void* Cell, const Variant& V) const {}
  virtual void TextToTextCell(void* TextCell, const AnsiString& S) const;
  virtual void WriteCell(const void* Cell, TStream* Stream) const;
  virtual void WriteTextCell(const void* TextCell, TStream* Stream) const;
  // The fixed caption of the value type table ("String", "Integer" ...); ''
  // for a type that is not in it.
  virtual AnsiString Caption() const;
  // The name by which the data-controller stream identifies the type:
  // "Tux" + Caption + "ValueType" for the types of the table.
  virtual AnsiString ClassName() const;
  virtual int CompareContents(const void* Content1, const void* Content2) const;
  virtual void ContentToVariant(const void* Content, Variant& V) const { CellToVariant(Content, V); }
  virtual Word VarTypeCode() const { return varVariant; }
  // Converts V in place to VarTypeCode: true when V is Null, the code is the
  // variant code or the conversion succeeds; false on a conversion error.
  virtual bool ConvertVariant(Variant& V) const;
  virtual bool IsTextType() const { return false; }
  // A cell address turned into the address of what it compares on.
  virtual const void* CellToContent(const void* Cell) const { return Cell; }
};

// A cell of 12 bytes: a short text inline, a longer one in one heap block.
// The content is the cell (nullptr for a cell that holds no text); its text
// is ContentText.
class TuxStringValueType : public TuxValueType {
 public:
  static TuxValueTypeClass Instance();
  static std::string_view ContentText(const void* Content);
  int CompareCells(const void* Cell1, const void* Cell2) const override;
  void FreeCellData(void* Cell) const override;
  int GetCellSize() const override;
  void CellToVariant(const void* Cell, Variant& V) const override;
  void ReadCell(void* Cell, TStream* Stream) const override;
  void VariantToCell(void* Cell, const Variant& V) const override;
  void WriteCell(const void* Cell, TStream* Stream) const override;
  int CompareContents(const void* Content1, const void* Content2) const override;
  void ContentToVariant(const void* Content, Variant& V) const override;
  Word VarTypeCode() const override { return varString; }
  bool IsTextType() const override { return true; }
  const void* CellToContent(const void* Cell) const override;
};

// Writes its own UTF-16 text: characters outside code page 936 survive.
class TuxWideStringValueType : public TuxStringValueType {
 public:
  static TuxValueTypeClass Instance();
  void FreeCellData(void* Cell) const override;
  int GetCellSize() const override { return sizeof(void*); }
  void CellToVariant(const void* Cell, Variant& V) const override;
  void ReadCell(void* Cell, TStream* Stream) const override;
  void VariantToCell(void* Cell, const Variant& V) const override;
  void WriteCell(const void* Cell, TStream* Stream) const override;
  int CompareContents(const void* Content1, const void* Content2) const override;
  void ContentToVariant(const void* Content, Variant& V) const override;
  Word VarTypeCode() const override { return varOleStr; }
  const void* CellToContent(const void* Cell) const override;
};

class TuxSmallintValueType : public TuxValueType {
 public:
  static TuxValueTypeClass Instance();
  int GetCellSize() const override { return 2; }
  void CellToVariant(const void* Cell, Variant& V) const override;
  void ReadCell(void* Cell, TStream* Stream) const override;
  void VariantToCell(void* Cell, const Variant& V) const override;
  void WriteCell(const void* Cell, TStream* Stream) const override;
  int CompareContents(const void* Content1, const void* Content2) const override;
  Word VarTypeCode() const override { return varSmallint; }
};

class TuxIntegerValueType : public TuxValueType {
 public:
  static TuxValueTypeClass Instance();
  int GetCellSize() const override { return 4; }
  void CellToVariant(const void* Cell, Variant& V) const override;
  void ReadCell(void* Cell, TStream* Stream) const override;
  void VariantToCell(void* Cell, const Variant& V) const override;
  void WriteCell(const void* Cell, TStream* Stream) const override;
  int CompareContents(const void* Content1, const void* Content2) const override;
  Word VarTypeCode() const override { return varInteger; }
};

class TuxWordValueType : public TuxValueType {
 public:
  static TuxValueTypeClass Instance();
  int GetCellSize() const override { return 2; }
  void CellToVariant(const void* Cell, Variant& V) const override;
  void ReadCell(void* Cell, TStream* Stream) const override;
  void VariantToCell(void* Cell, const Variant& V) const override;
  void WriteCell(const void* Cell, TStream* Stream) const override;
  int CompareContents(const void* Content1, const void* Content2) const override;
  Word VarTypeCode() const override { return varWord; }
};

class TuxBooleanValueType : public TuxValueType {
 public:
  static TuxValueTypeClass Instance();
  int GetCellSize() const override { return 1; }
  void CellToVariant(const void* Cell, Variant& V) const override;
  void ReadCell(void* Cell, TStream* Stream) const override;
  void VariantToCell(void* Cell, const Variant& V) const override;
  void WriteCell(const void* Cell, TStream* Stream) const override;
  int CompareContents(const void* Content1, const void* Content2) const override;
  Word VarTypeCode() const override { return varBoolean; }
};

// A double in the cell, the 10-byte extended form in streams.
class TuxFloatValueType : public TuxValueType {
 public:
  static TuxValueTypeClass Instance();
  int GetCellSize() const override { return 8; }
  void CellToVariant(const void* Cell, Variant& V) const override;
  void ReadCell(void* Cell, TStream* Stream) const override;
  void VariantToCell(void* Cell, const Variant& V) const override;
  void WriteCell(const void* Cell, TStream* Stream) const override;
  int CompareContents(const void* Content1, const void* Content2) const override;
  Word VarTypeCode() const override { return varDouble; }
};

class TuxCurrencyValueType : public TuxValueType {
 public:
  static TuxValueTypeClass Instance();
  int GetCellSize() const override { return 8; }
  void CellToVariant(const void* Cell, Variant& V) const override;
  void ReadCell(void* Cell, TStream* Stream) const override;
  void VariantToCell(void* Cell, const Variant& V) const override;
  void WriteCell(const void* Cell, TStream* Stream) const override;
  int CompareContents(const void* Content1, const void* Content2) const override;
  Word VarTypeCode() const override { return varCurrency; }
};

class TuxDateTimeValueType : public TuxValueType {
 public:
  static TuxValueTypeClass Instance();
  static TDateTime CellToDateTime(const void* Cell);
  int GetCellSize() const override { return 8; }
  void CellToVariant(const void* Cell, Variant& V) const override;
  void CellToDisplayText(const void* Cell, AnsiString& S) const override;
  void ReadCell(void* Cell, TStream* Stream) const override;
  void VariantToCell(void* Cell, const Variant& V) const override;
  void WriteCell(const void* Cell, TStream* Stream) const override;
  int CompareContents(const void* Content1, const void* Content2) const override;
  Word VarTypeCode() const override { return varDate; }
};

class TuxLargeIntValueType : public TuxValueType {
 public:
  static TuxValueTypeClass Instance();
  int GetCellSize() const override { return 8; }
  void CellToVariant(const void* Cell, Variant& V) const override;
  void ReadCell(void* Cell, TStream* Stream) const override;
  void VariantToCell(void* Cell, const Variant& V) const override;
  void WriteCell(const void* Cell, TStream* Stream) const override;
  int CompareContents(const void* Content1, const void* Content2) const override;
  Word VarTypeCode() const override { return varInt64; }
};

// A 64-bit integer in a cell of four bytes: a value from 0 to 2^31 - 1 in
// the cell itself, any other in a table that the cell numbers. It serves
// values that are small as a rule, one to a record, as a data set's row
// identities are (the DB data controller's bookmarks). It streams as a
// LargeInt cell and is not in the value type table.
class TuxCompactLargeIntValueType : public TuxLargeIntValueType {
 public:
  static TuxValueTypeClass Instance();
  static Int64 CellValue(const void* Cell);
  // Stores V, giving up the table entry the cell held.
  static void StoreValue(void* Cell, Int64 V);
  void FreeCellData(void* Cell) const override;
  int GetCellSize() const override { return 4; }
  void CellToVariant(const void* Cell, Variant& V) const override;
  void ReadCell(void* Cell, TStream* Stream) const override;
  void VariantToCell(void* Cell, const Variant& V) const override;
  void WriteCell(const void* Cell, TStream* Stream) const override;
  int CompareContents(const void* Content1, const void* Content2) const override;
};

// A packed decimal of up to 64 digits: precision, sign (bit 7) and decimal
// places (bits 0..5), then two digits per byte, most significant first.
struct TuxBcd {
  Byte Precision = 0;
  Byte SignSpecialPlaces = 0;
  Byte Fraction[32] = {};
};
static_assert(sizeof(TuxBcd) == 34);
// Reads "-123.45" (the locale's decimal separator or '.'); false for anything else.
bool uxTryStrToBcd(const AnsiString& S, TuxBcd& Bcd);
// The decimal in the general format: no trailing zeros after the separator.
AnsiString uxBcdToStr(const TuxBcd& Bcd);
int uxBcdCompare(const TuxBcd& A, const TuxBcd& B);

// Cells of 34 bytes. The platform has no decimal variant kind: the value
// reaches variants as a double, while streams carry its exact text (a tagged
// string, as a decimal variant is written).
class TuxFMTBcdValueType : public TuxValueType {
 public:
  static TuxValueTypeClass Instance();
  int GetCellSize() const override { return sizeof(TuxBcd); }
  void CellToVariant(const void* Cell, Variant& V) const override;
  void CellToDisplayText(const void* Cell, AnsiString& S) const override;
  void VariantToCell(void* Cell, const Variant& V) const override;
  void WriteCell(const void* Cell, TStream* Stream) const override;
  int CompareContents(const void* Content1, const void* Content2) const override;
  Word VarTypeCode() const override { return varDouble; }
};

struct TuxSQLTimeStamp {
  SmallInt Year = 0;
  Word Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
  LongWord Fractions = 0;  // milliseconds
};
static_assert(sizeof(TuxSQLTimeStamp) == 16);

// Cells of 16 bytes; the value reaches variants and streams as a date.
class TuxSQLTimeStampValueType : public TuxValueType {
 public:
  static TuxValueTypeClass Instance();
  int GetCellSize() const override { return sizeof(TuxSQLTimeStamp); }
  void CellToVariant(const void* Cell, Variant& V) const override;
  void VariantToCell(void* Cell, const Variant& V) const override;
  int CompareContents(const void* Content1, const void* Content2) const override;
  Word VarTypeCode() const override { return varDate; }
};

class TuxVariantValueType : public TuxValueType {
 public:
  static TuxValueTypeClass Instance();
  int CompareCells(const void* Cell1, const void* Cell2) const override;
  void FreeCellData(void* Cell) const override;
  int GetCellSize() const override { return sizeof(void*); }
  void CellToVariant(const void* Cell, Variant& V) const override;
  void VariantToCell(void* Cell, const Variant& V) const override;
  int CompareContents(const void* Content1, const void* Content2) const override;
  void ContentToVariant(const void* Content, Variant& V) const override;
  const void* CellToContent(const void* Cell) const override;
};

// A reference to an object the cell owns (freed when the value becomes Null).
// The reference travels in variants as a 64-bit integer; it is not streamed.
// The cell holds four bytes: the object's number in a table of the objects
// that cells refer to (see the implementation).
class TuxObjectValueType : public TuxIntegerValueType {
 public:
  static TuxValueTypeClass Instance();
  void FreeCellData(void* Cell) const override;
  int GetCellSize() const override { return 4; }
  void CellToVariant(const void* Cell, Variant& V) const override;
  void ReadCell(void* Cell, TStream* Stream) const override {}
  void VariantToCell(void* Cell, const Variant& V) const override;
  void WriteCell(const void* Cell, TStream* Stream) const override {}
  int CompareContents(const void* Content1, const void* Content2) const override;
  Word VarTypeCode() const override { return varInt64; }
  static TObject* CellToObject(const void* Cell);
};

// The value types in the order of their table, with their captions: the
// order of registration at start-up.
struct TuxValueTypeTableEntry {
  TuxValueTypeClass Class;
  const char* Caption;
};
const std::vector<TuxValueTypeTableEntry>& uxValueTypeTable();

class TuxValueTypeClassList : public TObject {
  PV_CLASS(TuxValueTypeClassList, TObject)
 public:
  // Adds the class unless it is present.
  void Register(TuxValueTypeClass AClass);
  void Unregister(TuxValueTypeClass AClass);
  // The first registered class whose caption equals Caption exactly
  // (case-sensitively); nullptr when none.
  TuxValueTypeClass ItemByCaption(const AnsiString& Caption) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  TuxValueTypeClass Items(int Index) const;

 private:
  std::vector<TuxValueTypeClass> FItems;
};

// The registry, created on first use and freed by uxFreeValueTypeClassList.
TuxValueTypeClassList* uxGetValueTypeClassList();
void uxFreeValueTypeClassList();

// ---------------------------------------------------------------------------
// Value definitions

class TuxDataStorage;
class TuxValueDefs;

// One field of a record layout: its slot in every record buffer.
class TuxValueDef : public TObject {
  PV_CLASS(TuxValueDef, TObject)
 public:
  TuxValueDef(TuxValueDefs* AOwner, TuxValueTypeClass AValueTypeClass);
  // Freeing a definition removes it from its list.
  ~TuxValueDef() override;

  virtual TObject* GetLinkObject() const { return FLinkObject; }
  virtual bool HasValueSlot() const;
  virtual void SetLinkObject(TObject* Value) { FLinkObject = Value; }
  // Copies KeepValue and KeepText.
  virtual void Assign(TuxValueDef* Source);

  bool HasTextSlot() const { return HasValueSlot() && FKeepText; }
  // Places the slot at Offset and advances it past the slot; the presence
  // bit is placed by the list (TuxValueDefs::Layout).
  void Layout(int& Offset);

  bool SlotIsNull(const Byte* Buffer) const { return (Buffer[FNullByte] & FNullMask) == 0; }
  bool RecordSlotIsNull(const Byte* Buffer) const { return !Buffer || SlotIsNull(Buffer); }
  void GetSlotValue(const Byte* Buffer, Variant& V) const;
  void GetSlotText(const Byte* Buffer, AnsiString& S) const;
  // Null makes the slot null; a value that fails to convert leaves the slot as it was.
  void PutSlotValue(Byte* Buffer, const Variant& V) const;
  void PutSlotText(Byte* Buffer, const AnsiString& S) const;
  // Typed stores for readers that hold a value natively, with no variant in
  // between. Each stores only into a slot of its own value type (Integer,
  // LargeInt or compact LargeInt, String) and returns false, touching
  // nothing, for any other type.
  void PutSlotNull(Byte* Buffer) const { SetSlotNull(Buffer, true); }
  bool PutSlotInteger(Byte* Buffer, Integer V) const;
  bool PutSlotLargeInt(Byte* Buffer, Int64 V) const;
  bool PutSlotString(Byte* Buffer, std::string_view S) const;
  void SetSlotNull(Byte* Buffer, bool IsNull) const;
  void ReleaseSlot(Byte* Buffer) const;
  void ReleaseTextSlot(Byte* Buffer) const;
  // Absent buffers and null values order first.
  int CompareSlots(const Byte* Buffer1, const Byte* Buffer2) const;
  int CompareDataPointers(bool IsNull1, bool IsNull2, const void* Content1, const void* Content2) const;
  // One byte (1 Null, 0 value), then the cell's stream form for a value.
  void LoadSlot(Byte* Buffer, TStream* Stream) const;
  void SaveSlot(const Byte* Buffer, TStream* Stream) const;
  void LoadSlotText(Byte* Buffer, TStream* Stream) const;
  void SaveSlotText(const Byte* Buffer, TStream* Stream) const;
  bool IsTextValue() const { return FValueTypeClass->IsTextType(); }
  // The cell of a slot that holds a value (not SlotIsNull).
  const Byte* SlotCell(const Byte* Buffer) const { return CellOf(Buffer); }

  bool KeepValue() const { return FKeepValue; }
  void SetKeepValue(bool Value);
  bool KeepText() const { return FKeepText; }
  void SetKeepText(bool Value);
  bool Streamed() const { return FStreamed; }
  void SetStreamed(bool Value) { FStreamed = Value; }
  // The bytes of the slot (the cell and the text reference), 0 without one.
  int SlotSize() const { return FSlotSize; }
  int CellSize() const { return FCellSize; }
  // Where the slot starts in a record.
  int Offset() const { return FOffset; }
  TuxValueDefs* ValueDefs() const { return FValueDefs; }
  TuxValueTypeClass ValueTypeClass() const { return FValueTypeClass; }
  TuxDataStorage* Storage() const;

 protected:
  TObject* FLinkObject = nullptr;

 private:
  friend class TuxValueDefs;
  friend class TuxDataStorage;
  Byte* CellOf(Byte* Buffer) const { return Buffer + FOffset; }
  const Byte* CellOf(const Byte* Buffer) const { return Buffer + FOffset; }
  Byte* TextCellOf(Byte* Buffer) const { return Buffer + FOffset + FCellSize; }
  const Byte* TextCellOf(const Byte* Buffer) const { return Buffer + FOffset + FCellSize; }
  void SetPresent(Byte* Buffer) const { Buffer[FNullByte] = static_cast<Byte>(Buffer[FNullByte] | FNullMask); }

  int FSlotSize = 0;
  int FNullByte = 0;  // the byte of the presence bit
  Byte FNullMask = 0; // the bit; 0 without a slot (always Null)
  int FCellSize = 0;
  bool FKeepValue = true;
  int FOffset = 0;
  bool FStreamed = true;
  bool FKeepText = false;
  TuxValueDefs* FValueDefs;
  TuxValueTypeClass FValueTypeClass;
};

// The twin of a normal definition in the internal records: always has a
// slot; its link object is the definition it mirrors.
class TuxInternalValueDef : public TuxValueDef {
  PV_CLASS(TuxInternalValueDef, TuxValueDef)
 public:
  using TuxValueDef::TuxValueDef;
  TObject* GetLinkObject() const override;
  bool HasValueSlot() const override { return true; }
  TuxValueDef* SourceDef() const { return static_cast<TuxValueDef*>(FLinkObject); }
};

class TuxValueDefs : public TObject {
  PV_CLASS(TuxValueDefs, TObject)
 public:
  // Asks the storage to lay the list out.
  explicit TuxValueDefs(TuxDataStorage* AStorage);
  ~TuxValueDefs() override;

  virtual void NotifyChanged(TuxValueDef* Def, bool ResyncNeeded);
  virtual bool IsInternal() const { return false; }
  virtual void Layout(int StartOffset);

  // Creates a definition, opens its slot in every existing record and
  // appends it.
  TuxValueDef* Add(TuxValueTypeClass AValueTypeClass, bool AKeepValue, TObject* ALinkObject, bool AKeepText);
  // Closes the definition's slot and takes it out of the list (not freed).
  void Remove(TuxValueDef* Def);
  // Frees the definitions from the last to the first.
  void Clear();
  int Count() const { return static_cast<int>(FItems.size()); }
  // During stream ordering the storage's ordered list gives the order.
  TuxValueDef* Items(int Index) const;
  int IndexOf(const TuxValueDef* Def) const;
  int SlotCount() const;
  // Lays out Defs from StartOffset: the presence bits of those that have a
  // slot, then their slots in order; the record size.
  static int LayoutList(const std::vector<TuxValueDef*>& Defs, int StartOffset);
  int RecordSize() const { return FRecordSize; }
  int StartOffset() const { return FStartOffset; }
  TuxDataStorage* Storage() const { return FStorage; }

 protected:
  virtual TuxValueDef* CreateDef(TuxValueTypeClass AValueTypeClass);
  // The definition at Index in the list's own order.
  TuxValueDef* FItemsAt(int Index) const { return FItems[static_cast<std::size_t>(Index)]; }

 private:
  friend class TuxDataStorage;
  TuxDataStorage* FStorage;
  std::vector<TuxValueDef*> FItems;
  int FStartOffset = 0;
  int FRecordSize = 0;
};

class TuxInternalValueDefs : public TuxValueDefs {
  PV_CLASS(TuxInternalValueDefs, TuxValueDefs)
 public:
  using TuxValueDefs::TuxValueDefs;
  bool IsInternal() const override { return true; }
  // The twin whose source is Def, searching from the last entry.
  TuxInternalValueDef* FindTwin(const TuxValueDef* Def) const;
  void RemoveTwin(const TuxValueDef* Def);

 protected:
  TuxValueDef* CreateDef(TuxValueTypeClass AValueTypeClass) override;
};

// What fills a record: the data controller and the dataset binding derive
// their readers from it.
// The record store's order of two doubles: NaN after every number (and
// equal to NaN), the rest by value. Every comparison of float values keeps
// this one order.
int uxCompareDoubles(double A, double B);

class TuxValueDefReader : public TObject {
  PV_CLASS(TuxValueDefReader, TObject)
 public:
  TuxValueDefReader() = default;
  virtual void TextOf(TuxValueDef* Def, AnsiString& Text) { Text.clear(); }
  virtual void ValueOf(TuxValueDef* Def, Variant& Value) { Value = Null(); }
  virtual bool Skips(TuxValueDef* Def) { return false; }
  // Stores Def's value straight into its slot of Buffer when the reader holds
  // it natively; false leaves the value to ValueOf.
  virtual bool PutValue(TuxValueDef* Def, Byte* Buffer) { return false; }
  // What filling a record does with Def, asked once per value: skip it, take
  // the value PutValue has put, or ask ValueOf for it.
  enum TPutResult { prSkip, prPut, prAskValue };
  virtual TPutResult Put(TuxValueDef* Def, Byte* Buffer) {
    if (Skips(Def) || !Def->HasValueSlot()) return prSkip;
    return PutValue(Def, Buffer) ? prPut : prAskValue;
  }
  // Told once every record has been read and the controller is up to date.
  virtual void Done() {}
  // After ValueOf gave Null for a value the source holds but could not read
  // as Def's type: true and the value as the source's text.
  virtual bool UnreadText(TuxValueDef* Def, AnsiString& Text) { return false; }
};

// ---------------------------------------------------------------------------
// Record storage

using TuxCopyRecordValueProc = void (*)(TObject* AOwner, TuxValueDef* ADef, int AFromIndex,
                                        TuxValueDefReader* AReader, int AToIndex);
using TuxValueDefCompareProc = int (*)(TuxValueDef* A, TuxValueDef* B);

class TuxDataStorage : public TObject {
  PV_CLASS(TuxDataStorage, TObject)
 public:
  TuxDataStorage();
  ~TuxDataStorage() override;

  virtual void LayoutDefs(TuxValueDefs* Defs);
  virtual void DefsChanged(TuxValueDef* Def, bool ResyncNeeded) {}
  virtual TuxValueDefs* DefsOfRecord(int RecordIndex) const;

  TuxValueDefs* ValueDefs() const { return FValueDefs; }
  TuxInternalValueDefs* InternalValueDefs() const { return FInternalValueDefs; }
  // Where the values of a normal record start: after its id when ids are kept.
  int ValuesOffset() const { return FKeepRecordIds ? 4 : 0; }

  // Raise EListError for an index outside the list.
  Byte* RecordBuffer(int RecordIndex) const;
  // The buffer of normal record RecordIndex, which the caller has checked
  // to lie within 0 .. RecordCount() - 1 (nullptr when it has none).
  const Byte* NormalRecordBuffer(int RecordIndex) const {
    return BufferOfRef(RefAt(static_cast<std::size_t>(RecordIndex)));
  }
  Byte* EnsureRecordBuffer(int RecordIndex);
  void SetRecordBufferPtr(int RecordIndex, Byte* Buffer);
  void ReleaseRecordBuffer(int RecordIndex);

  int RecordCount() const { return static_cast<int>(FInOrder ? FOrderCount : FRecords.size()); }
  void SetRecordCount(int Value);
  int InternalRecordCount() const { return static_cast<int>(FInternalRecords.size()); }
  int AddRecord();
  int InsertRecordAt(int RecordIndex);
  void RemoveRecord(int RecordIndex);
  int NewInternalRecord();
  void ClearAll(bool KeepInternal);
  void ClearInternal();
  void ClearBuffers(bool DeleteEntries);
  void AssignMissingIds(int RecordIndex = -1);
  int RecordId(int RecordIndex);
  void SetRecordId(int RecordIndex, int Id);

  // Callers pass the normal definition whatever the record index.
  void RecordValue(int RecordIndex, TuxValueDef* Def, Variant& V);
  void RecordText(int RecordIndex, TuxValueDef* Def, AnsiString& S);
  void SetRecordValue(int RecordIndex, TuxValueDef* Def, const Variant& V);
  void SetRecordText(int RecordIndex, TuxValueDef* Def, const AnsiString& S);
  bool MapToInternalDef(int RecordIndex, TuxValueDef*& Def) const;
  int CompareRecordValues(int RecordIndex1, int RecordIndex2, TuxValueDef* Def) const;
  // True when the value is null; otherwise Content is what the value compares on.
  bool ValueDataPointer(int RecordIndex, TuxValueDef* Def, const void*& Content);
  void FillRecord(int RecordIndex, TuxValueDefReader* Reader);
  // The source's text of a value that could not be read when the record was
  // filled (its slot holds Null): true and the text.
  bool UnreadText(int RecordIndex, TuxValueDef* Def, AnsiString& S) const;
  void CopyRecordValues(int FromIndex, int ToIndex, TuxCopyRecordValueProc Proc, TObject* Owner,
                        TuxValueDefReader* Reader);

  // A byte (1: no buffer, nothing follows; 0: a buffer), the id when ids are
  // kept, then each streamed slot in the current definition order, each
  // followed by its kept text. Loading reads into a fresh buffer that
  // replaces the record only when the whole record was read.
  void LoadRecord(int RecordIndex, TStream* Stream);
  void SaveRecord(int RecordIndex, TStream* Stream);
  // The stream form of one normal record read into a new buffer (nullptr for
  // a record without one), leaving the records as they are; Id receives the
  // record's id when ids are kept.
  Byte* ReadRecordBuffer(TStream* Stream, int& Id);
  // Frees a buffer of the normal layout that belongs to no record.
  void FreeRecordBuffer(Byte* Buffer) { ReleaseBuffer(Buffer, FValueDefs); }
  // Gives records 0 .. Buffers.size() - 1 the buffers (the counts must
  // match), freeing their old ones; the list is emptied. The next id becomes
  // at least one above every id of the new buffers.
  void ReplaceRecordBuffers(std::vector<Byte*>& Buffers);
  void BeginStreamOrder(TuxValueDefCompareProc CompareProc);
  void EndStreamOrder();
  const std::vector<TuxValueDef*>* StreamOrder() const { return FStreamOrder.get(); }
  // While a load fills records into a storage that held none, the texts
  // too long for their cells are kept together in a pool of the storage
  // (LoadedTextRoom) rather than in a heap block each: a load of many
  // records makes as many such texts, and a heap block costs twice the
  // bytes of a short one.
  void BeginLoading();
  void EndLoading() { FPooling = false; }
  // Room for a text of Size bytes (unaligned: the cell keeps its length)
  // that lives as long as the records kept until the next clear; nullptr
  // when the storage is not loading so.
  Byte* LoadedTextRoom(std::size_t Size);

  bool KeptValuesOnly() const { return FKeptValuesOnly; }
  void SetKeptValuesOnly(bool Value);
  bool KeepRecordIds() const { return FKeepRecordIds; }
  void SetKeepRecordIds(bool Value);
  int NextRecordId() const { return FNextId; }

  void AddDefSlot(int Position, TuxValueDef* Def);
  void RemoveDefSlot(TuxValueDef* Def);

  static void SetRecordFlag(Byte* Buffer, Byte Bits, bool On);
  static bool RecordFlagIsSet(const Byte* Buffer, Byte Bits);

  TNotifyEvent OnInternalRecordsCleared;

 private:
  std::size_t EntryOf(int RecordIndex) const;
  void FreeInternalRecord(int RecordIndex);
  void ReleaseBuffer(Byte* Buffer, TuxValueDefs* Defs);
  // A zeroed buffer of Defs' layout.
  Byte* NewBuffer(TuxValueDefs* Defs);
  // Frees the memory of a buffer whose slots are released.
  void FreeBufferMemory(Byte* Buffer, TuxValueDefs* Defs);
  // Gives every normal record a buffer of NewSize bytes filled by Copy from
  // its old one, which is freed without releasing its slots.
  void MoveNormalBuffers(int NewSize, const std::function<void(Byte*, Byte*)>& Copy);
  // Lays Defs' list out anew as the definitions NewList and moves the values
  // of every record of the list into the new layout; Dropped (a definition
  // leaving the list, or nullptr) has its values released.
  void Relayout(TuxValueDefs* Defs, const std::vector<TuxValueDef*>& NewList, TuxValueDef* Dropped);
  void ReleaseNormalBuffers();
  Byte* ReadBuffer(TuxValueDefs* Defs, bool WithId, TStream* Stream, int& Id);

  bool FDestroying = false;
  std::vector<Byte*> FInternalRecords;
  TuxInternalValueDefs* FInternalValueDefs = nullptr;
  bool FKeptValuesOnly = false;
  // The normal records' buffers, four bytes a record (a million records
  // make a million of them): a slot of the slabs as (slab + 1) << 16 | its
  // place in the slab, any other buffer as kOtherRecord | its entry in
  // FOtherBuffers, 0 for a record without a buffer.
  std::vector<std::uint32_t> FRecords;
  // While the records hold the slots of the slabs in the order they were
  // handed out (as a load fills them), the references are not kept:
  // FRecords is empty, there are FOrderCount records, and record I holds
  // slot I when that slot has been handed out, no buffer otherwise. Any
  // other change to the records writes the references out first.
  bool FInOrder = true;
  std::size_t FOrderCount = 0;
  std::uint32_t RefAt(std::size_t Entry) const {
    if (!FInOrder) return FRecords[Entry];
    return Entry < FSlabs.Handed ? RecordSlabs::RefOfSlot(Entry) : 0;
  }
  // Writes the references of the records out (FInOrder ends).
  void KeepRefs();
  // Back to records in slot order once there are neither records nor slabs.
  void CheckInOrder();
  static constexpr std::uint32_t kOtherRecord = 0x80000000u;
  std::vector<Byte*> FOtherBuffers;
  std::vector<std::uint32_t> FFreeOthers;  // entries of FOtherBuffers free for reuse
  Byte* BufferOfRef(std::uint32_t Ref) const {
    if (Ref == 0) return nullptr;
    if (Ref & kOtherRecord) return FOtherBuffers[Ref & ~kOtherRecord];
    return FSlabs.Slabs[(Ref >> 16) - 1].first.get() + (Ref & 0xFFFFu) * FSlabs.Stride;
  }
  // The reference of a buffer of the normal layout that no record holds.
  std::uint32_t RefOfBuffer(Byte* Buffer);
  // Forgets a reference taken from a record (not its buffer).
  void DropRef(std::uint32_t Ref);
  // A new zeroed buffer of the normal layout, by its reference.
  std::uint32_t NewNormalRef();
  // The normal records' buffers are slots of a few large slabs rather than a
  // heap block each; the few internal records use the heap.
  struct RecordSlabs {
    // Slabs double up to this many slots, so a place in a slab takes 16 bits.
    static constexpr std::size_t kMaxSlots = 65536;
    std::size_t Stride = 0;  // bytes of a slot
    // Slab memory comes zeroed (calloc): a slot never handed out before
    // needs no clearing.
    struct FreeSlab {
      void operator()(Byte* P) const { std::free(P); }
    };
    std::vector<std::pair<std::unique_ptr<Byte[], FreeSlab>, std::size_t>> Slabs;  // memory, slots
    std::size_t LastUsed = 0;                                             // slots handed out of the last slab
    Byte* FreeSlots = nullptr;                                            // freed slots, chained by their first bytes
    std::size_t Live = 0;
    std::size_t Handed = 0;  // slots handed out of the slabs, not counting reused ones
    // The reference of the Slot-th slot handed out of slabs that doubled
    // from 64 slots up to kMaxSlots.
    static std::uint32_t RefOfSlot(std::size_t Slot) {
      constexpr std::size_t kDoubling = kMaxSlots - 64;  // the slots of the slabs before the first full one
      std::size_t slab = 0, place = 0;
      if (Slot < kDoubling) {
        slab = static_cast<std::size_t>(std::bit_width(Slot / 64 + 1)) - 1;
        place = Slot - 64 * ((std::size_t(1) << slab) - 1);
      } else {
        slab = static_cast<std::size_t>(std::bit_width(kMaxSlots / 64)) - 1 + (Slot - kDoubling) / kMaxSlots;
        place = (Slot - kDoubling) % kMaxSlots;
      }
      return static_cast<std::uint32_t>((slab + 1) << 16 | place);
    }
    // A zeroed slot, and its reference in Ref.
    Byte* Allocate(std::uint32_t& Ref);
    bool Owns(const Byte* Buffer) const { return RefOf(Buffer) != 0; }
    // The reference of a slot of these slabs; 0 for any other address.
    std::uint32_t RefOf(const Byte* Buffer) const;
    void Release(Byte* Buffer);
  };
  RecordSlabs FSlabs;
  // The texts a load kept apart (LoadedTextRoom): freed all at once when no
  // normal record is left, a text given up before that staying unused.
  struct TextPool {
    std::vector<std::unique_ptr<Byte[]>> Chunks;
    std::size_t Used = 0, Capacity = 0;
    Byte* Allocate(std::size_t Size);
    void Clear() {
      Chunks.clear();
      Used = Capacity = 0;
    }
  };
  TextPool FTexts;
  bool FPooling = false;
  bool HasNormalBuffers() const { return FSlabs.Live != 0 || FOtherBuffers.size() != FFreeOthers.size(); }
  int FNextId = 1;
  bool FKeepRecordIds = false;
  TuxValueDefs* FValueDefs = nullptr;
  std::unique_ptr<std::vector<TuxValueDef*>> FStreamOrder;
  // Values that could not be read, as the source's texts, by record buffer
  // and definition: they follow the buffer wherever the record moves and go
  // with it, or when the slot is given a value.
  std::map<std::pair<const Byte*, const TuxValueDef*>, AnsiString> FUnreadTexts;
  void ForgetUnread(const Byte* Buffer);
};

// ---------------------------------------------------------------------------
// Lookup list: display texts by key, kept sorted by key by its users.

struct TuxLookupListItem {
  Variant KeyValue;
  AnsiString DisplayText;
};

class TuxLookupList : public TObject {
  PV_CLASS(TuxLookupList, TObject)
 public:
  TuxLookupList() = default;
  ~TuxLookupList() override { Clear(); }
  void Clear() { FItems.clear(); }
  // Binary search by uxCompareVariants: true and the index of the key, or
  // false and the position at which it would be inserted.
  bool Find(const Variant& Key, int& Index) const;
  void Insert(int Index, const Variant& Key, const AnsiString& Text);
  // Raises EListError for an index out of range.
  const TuxLookupListItem& GetItem(int Index) const;
  int Count() const { return static_cast<int>(FItems.size()); }

 private:
  std::vector<TuxLookupListItem> FItems;
};
