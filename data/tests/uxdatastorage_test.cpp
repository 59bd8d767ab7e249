#include "data/uxdatastorage.h"

#include <gtest/gtest.h>

#include "data/tests/datatest.h"

#include <climits>
#include <iterator>
#include <optional>
#include <algorithm>

#include "data/uxvariants.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"

namespace {

using namespace datatest;



AnsiString SavedRecord(TuxDataStorage& Storage, int Index) {
  TStringStream s;
  Storage.SaveRecord(Index, &s);
  return s.DataString();
}

Variant Value(TuxDataStorage& Storage, int Index, TuxValueDef* Def) {
  Variant V;
  Storage.RecordValue(Index, Def, V);
  return V;
}

AnsiString Text(TuxDataStorage& Storage, int Index, TuxValueDef* Def) {
  AnsiString S;
  Storage.RecordText(Index, Def, S);
  return S;
}

// A value of each value type and what it reads back as.
struct TypeCase {
  TuxValueTypeClass type;
  Variant value;
};

std::vector<TypeCase> TypeCases() {
  return {
      {TuxStringValueType::Instance(), Variant(kChapter + "'x")},
      {TuxWideStringValueType::Instance(), Variant(u"\u4E2D\U0001F600\u00E9")},
      {TuxSmallintValueType::Instance(), Variant(static_cast<short>(-32768))},
      {TuxIntegerValueType::Instance(), Variant(INT_MIN)},
      {TuxWordValueType::Instance(), Variant(static_cast<unsigned short>(65535))},
      {TuxBooleanValueType::Instance(), Variant(true)},
      {TuxFloatValueType::Instance(), Variant(-0.1)},
      {TuxCurrencyValueType::Instance(), Variant(Currency::FromScaled(-123456789))},
      {TuxDateTimeValueType::Instance(), VarFromDateTime(46000.75)},
      {TuxLargeIntValueType::Instance(), Variant(static_cast<long long>(INT64_MIN))},
      {TuxFMTBcdValueType::Instance(), Variant(-1234.125)},
      {TuxSQLTimeStampValueType::Instance(), VarFromDateTime(EncodeDate(2026, 12, 10) + EncodeTime(13, 5, 9, 25))},
      {TuxVariantValueType::Instance(), VarArrayOf({Variant(1), Variant(kChapter), Null()})},
  };
}

TEST(ValueTypes, CaptionsAreTheFixedTextsOfTheTable) {
  const char* captions[] = {"String",   "WideString", "Smallint", "Integer",      "Word",    "Boolean", "Float",
                            "Currency", "DateTime",   "LargeInt", "FMTBcd",       "SQLTimeStamp", "Variant", "Object"};
  const auto& table = uxValueTypeTable();
  ASSERT_EQ(table.size(), 14u);
  for (std::size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i].Class->Caption(), captions[i]);
  TuxValueTypeClassList* list = uxGetValueTypeClassList();
  ASSERT_EQ(list->Count(), 14);  // registered at start-up, in table order
  EXPECT_EQ(list->Items(0), TuxStringValueType::Instance());
  EXPECT_EQ(list->Items(13), TuxObjectValueType::Instance());
  EXPECT_EQ(list->ItemByCaption("String"), TuxStringValueType::Instance());
  EXPECT_EQ(list->ItemByCaption("string"), nullptr);
  EXPECT_EQ(list->ItemByCaption("WideString"), TuxWideStringValueType::Instance());
  EXPECT_TRUE(TuxWideStringValueType::Instance()->IsTextType());
  EXPECT_FALSE(TuxVariantValueType::Instance()->IsTextType());
}

TEST(ValueTypes, ConvertVariant) {
  Variant v = Variant("12");
  EXPECT_TRUE(TuxIntegerValueType::Instance()->ConvertVariant(v));
  EXPECT_EQ(VarType(v), varInteger);
  v = Variant("abc");
  EXPECT_FALSE(TuxIntegerValueType::Instance()->ConvertVariant(v));
  v = Variant(70000);
  EXPECT_FALSE(TuxSmallintValueType::Instance()->ConvertVariant(v));
  v = Null();
  EXPECT_TRUE(TuxIntegerValueType::Instance()->ConvertVariant(v));
  v = Variant("x");
  EXPECT_TRUE(TuxVariantValueType::Instance()->ConvertVariant(v));
}

class StorageTest : public ::testing::Test {
 protected:
  TuxDataStorage storage;
};

TEST_F(StorageTest, EveryValueTypeStoresComparesAndStreams) {
  std::vector<TuxValueDef*> defs;
  for (const TypeCase& c : TypeCases()) defs.push_back(storage.ValueDefs()->Add(c.type, true, nullptr, false));
  TuxValueDef* obj = storage.ValueDefs()->Add(TuxObjectValueType::Instance(), true, nullptr, false);
  storage.SetRecordCount(2);
  const auto cases = TypeCases();
  for (std::size_t i = 0; i < cases.size(); ++i) storage.SetRecordValue(0, defs[i], cases[i].value);
  storage.SetRecordValue(0, obj, Variant(static_cast<long long>(reinterpret_cast<std::intptr_t>(new TObject))));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].type->Caption());
    EXPECT_EQ(uxCompareVariants(Value(storage, 0, defs[i]), cases[i].value), 0);
    // a present value orders after the null of record 1
    EXPECT_GT(storage.CompareRecordValues(0, 1, defs[i]), 0);
    EXPECT_EQ(storage.CompareRecordValues(1, 1, defs[i]), 0);
  }
  EXPECT_EQ(Text(storage, 0, defs[10]), "-1234.125");
  // decimals beyond a double's precision stay exact in the cell and the stream
  storage.SetRecordValue(0, defs[10], Variant("-12345678901234567890.125"));
  EXPECT_EQ(Text(storage, 0, defs[10]), "-12345678901234567890.125");

  // record 0 through its stream form into record 1
  const AnsiString saved = SavedRecord(storage, 0);
  TStringStream in(saved);
  storage.LoadRecord(1, &in);
  EXPECT_EQ(in.Remaining(), 0);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].type->Caption());
    EXPECT_EQ(storage.CompareRecordValues(0, 1, defs[i]), 0);
  }
  EXPECT_EQ(Text(storage, 1, defs[10]), "-12345678901234567890.125");  // exact through the stream
  EXPECT_EQ(SavedRecord(storage, 1), saved);
  // objects are not streamed: present, without an object
  EXPECT_EQ(Value(storage, 1, obj).AsInt64(), 0);
}

TEST_F(StorageTest, WideStringsKeepCharactersOutsideTheCodePage) {
  TuxValueDef* def = storage.ValueDefs()->Add(TuxWideStringValueType::Instance(), true, nullptr, false);
  storage.SetRecordCount(2);
  const WideString text = u"\U0001F600 \u00E9 \u4E2D";
  storage.SetRecordValue(0, def, Variant(text));
  TStringStream s;
  storage.SaveRecord(0, &s);
  s.SetPosition(0);
  storage.LoadRecord(1, &s);
  EXPECT_EQ(Value(storage, 1, def).AsWideString(), text);
  // the stream form is the length-prefixed UTF-16 text
  EXPECT_EQ(Hex(s.DataString()), "000006000000" "3DD800DE2000E90020002D4E");
}

TEST_F(StorageTest, RecordsWithoutBuffersAndNulls) {
  TuxValueDef* str = storage.ValueDefs()->Add(TuxStringValueType::Instance(), true, nullptr, false);
  storage.AddRecord();
  EXPECT_TRUE(Value(storage, 0, str).IsNull());
  EXPECT_EQ(Text(storage, 0, str), "");
  EXPECT_EQ(Hex(SavedRecord(storage, 0)), "01");
  storage.SetRecordValue(0, str, Variant("abc"));
  storage.SetRecordValue(0, str, Null());
  EXPECT_TRUE(Value(storage, 0, str).IsNull());
  const void* content = nullptr;
  EXPECT_TRUE(storage.ValueDataPointer(0, str, content));
  storage.AddRecord();
  storage.SetRecordValue(1, str, Variant(""));
  EXPECT_LT(storage.CompareRecordValues(0, 1, str), 0);
  EXPECT_EQ(Hex(SavedRecord(storage, 1)), "00" "00" "00000000");
}

TEST_F(StorageTest, AFailedConversionLeavesTheSlotAsItWas) {
  TuxValueDef* num = storage.ValueDefs()->Add(TuxIntegerValueType::Instance(), true, nullptr, false);
  TuxValueDef* str = storage.ValueDefs()->Add(TuxStringValueType::Instance(), true, nullptr, false);
  storage.SetRecordCount(1);
  EXPECT_THROW(storage.SetRecordValue(0, num, Variant("not a number")), EVariantError);
  EXPECT_TRUE(Value(storage, 0, num).IsNull());
  EXPECT_EQ(Hex(SavedRecord(storage, 0)), "00" "01" "01");
  storage.SetRecordValue(0, num, Variant(41));
  EXPECT_THROW(storage.SetRecordValue(0, num, VarArrayOf({1})), EVariantError);
  EXPECT_EQ(Value(storage, 0, num).AsInteger(), 41);
  EXPECT_THROW(storage.SetRecordValue(0, str, VarArrayOf({1})), EVariantError);
  EXPECT_TRUE(Value(storage, 0, str).IsNull());
}

TEST_F(StorageTest, ThirtyTwoBitComparisonsDoNotOverflow) {
  const int a = INT_MAX, b = INT_MIN;
  EXPECT_GT(TuxIntegerValueType::Instance()->CompareContents(&a, &b), 0);
  EXPECT_LT(TuxIntegerValueType::Instance()->CompareContents(&b, &a), 0);
  const Int64 c = INT64_MAX, d = INT64_MIN;
  EXPECT_GT(TuxLargeIntValueType::Instance()->CompareContents(&c, &d), 0);
}

TEST_F(StorageTest, RecordIds) {
  storage.ValueDefs()->Add(TuxIntegerValueType::Instance(), true, nullptr, false);
  storage.SetKeepRecordIds(true);
  EXPECT_EQ(storage.AddRecord(), 0);
  storage.AddRecord();
  EXPECT_EQ(storage.RecordId(0), 1);
  EXPECT_EQ(storage.RecordId(1), 2);
  storage.RemoveRecord(1);
  storage.RemoveRecord(0);
  storage.AddRecord();
  EXPECT_EQ(storage.RecordId(0), 1);
  TStringStream s(AnsiString("\x00\x0A\x00\x00\x00\x01", 6));  // id 10, a null value
  storage.LoadRecord(0, &s);
  EXPECT_EQ(storage.RecordId(0), 10);
  storage.AddRecord();
  EXPECT_EQ(storage.RecordId(1), 11);
}

TEST_F(StorageTest, InternalRecordsAreReusedAndUseTheTwins) {
  TuxValueDef* def = storage.ValueDefs()->Add(TuxStringValueType::Instance(), true, nullptr, false);
  EXPECT_EQ(storage.NewInternalRecord(), -1);
  EXPECT_EQ(storage.NewInternalRecord(), -2);
  storage.RemoveRecord(-1);
  EXPECT_EQ(storage.NewInternalRecord(), -1);
  // callers pass the normal definition
  storage.SetRecordValue(-2, def, Variant("scratch"));
  EXPECT_EQ(Value(storage, -2, def).AsString(), "scratch");
  ASSERT_NE(storage.InternalValueDefs()->FindTwin(def), nullptr);
  EXPECT_EQ(storage.InternalValueDefs()->FindTwin(def)->GetLinkObject(), def->GetLinkObject());
  int cleared = 0;
  struct Counter : TObject {
    int* n;
    void Cleared(TObject*) { ++*n; }
  } counter;
  counter.n = &cleared;
  storage.OnInternalRecordsCleared = TNotifyEvent(&counter, &Counter::Cleared);
  storage.ClearInternal();
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(storage.InternalRecordCount(), 0);
}

TEST_F(StorageTest, AddingAndRemovingDefinitionsKeepsOtherValues) {
  TuxValueDef* a = storage.ValueDefs()->Add(TuxStringValueType::Instance(), true, nullptr, false);
  storage.SetRecordCount(3);
  storage.SetRecordValue(0, a, Variant("zero"));
  storage.SetRecordValue(2, a, Variant("two"));
  const int internal = storage.NewInternalRecord();
  storage.SetRecordValue(internal, a, Variant("edit"));
  TuxValueDef* b = storage.ValueDefs()->Add(TuxIntegerValueType::Instance(), true, nullptr, true);
  EXPECT_EQ(Value(storage, 0, a).AsString(), "zero");
  EXPECT_TRUE(Value(storage, 0, b).IsNull());
  storage.SetRecordValue(2, b, Variant(7));
  storage.SetRecordText(2, b, "seven");
  storage.SetRecordValue(internal, b, Variant(8));
  EXPECT_EQ(Text(storage, 2, b), "seven");
  EXPECT_EQ(Text(storage, 2, a), "two");
  delete a;  // freeing a definition closes its slot
  EXPECT_EQ(storage.ValueDefs()->Count(), 1);
  EXPECT_EQ(storage.InternalValueDefs()->Count(), 1);
  EXPECT_EQ(Value(storage, 2, b).AsInteger(), 7);
  EXPECT_EQ(Text(storage, 2, b), "seven");
  EXPECT_EQ(Value(storage, internal, b).AsInteger(), 8);
  // the last definition with a slot takes the buffers with it
  delete b;
  EXPECT_EQ(storage.RecordBuffer(2), nullptr);
}

// A compact 64-bit cell reads back every value it is given, orders, streams
// and shows as a LargeInt cell does, while values beyond its four bytes are
// given, changed and let go in any order.
TEST_F(StorageTest, CompactLargeIntsHoldEverySixtyFourBitValueAsLargeIntsDo) {
  TuxValueDef* plain = storage.ValueDefs()->Add(TuxLargeIntValueType::Instance(), true, nullptr, false);
  TuxValueDef* compact = storage.ValueDefs()->Add(TuxCompactLargeIntValueType::Instance(), true, nullptr, false);
  const long long values[] = {0, 1, 2147483647LL, 2147483648LL, 4294967296LL, -1, INT64_MIN, INT64_MAX, 77};
  const int n = static_cast<int>(std::size(values));
  storage.SetRecordCount(2 * n);
  // Written twice over: each record first holds another record's value.
  for (int pass = 0; pass < 2; ++pass)
    for (int r = 0; r < 2 * n; ++r) {
      const long long v = values[(r + (pass ? 0 : 3)) % n];
      storage.SetRecordValue(r, plain, Variant(v));
      storage.SetRecordValue(r, compact, Variant(v));
    }
  // Every other record let go of its value, and given it again.
  for (int r = 0; r < 2 * n; r += 2) storage.SetRecordValue(r, compact, Null());
  for (int r = 0; r < 2 * n; r += 2) {
    EXPECT_TRUE(Value(storage, r, compact).IsNull());
    storage.SetRecordValue(r, compact, Value(storage, r, plain));
  }
  for (int r = 0; r < 2 * n; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(Value(storage, r, compact).AsInt64(), values[r % n]);
    EXPECT_EQ(VarType(Value(storage, r, compact)), varInt64);
    EXPECT_EQ(Text(storage, r, compact), Text(storage, r, plain));
    for (int other = 0; other < 2 * n; ++other)
      EXPECT_EQ(storage.CompareRecordValues(r, other, compact), storage.CompareRecordValues(r, other, plain));
  }
  // The stream form is a LargeInt cell's: a record of the compact cell alone
  // reads back into a storage of a LargeInt cell.
  delete plain;
  for (int r = 0; r < n; ++r) {
    const AnsiString saved = SavedRecord(storage, r);
    TuxDataStorage other;
    TuxValueDef* large = other.ValueDefs()->Add(TuxLargeIntValueType::Instance(), true, nullptr, false);
    other.SetRecordCount(1);
    TStringStream in(saved);
    other.LoadRecord(0, &in);
    EXPECT_EQ(Value(other, 0, large).AsInt64(), values[r]);
  }
}

// An object cell owns its object: each record gives back its own object
// while others are nulled, removed, given again and moved by a new
// definition, and every object is freed once, when its cell lets it go.
TEST_F(StorageTest, ObjectCellsGiveTheirOwnObjectsAndFreeThemOnce) {
  static int Freed = 0;
  struct TCounted : TObject {
    ~TCounted() override { ++Freed; }
  };
  Freed = 0;
  TuxValueDef* key = storage.ValueDefs()->Add(TuxIntegerValueType::Instance(), true, nullptr, false);
  TuxValueDef* obj = storage.ValueDefs()->Add(TuxObjectValueType::Instance(), true, nullptr, false);
  const int count = 300;
  storage.SetRecordCount(count);
  std::vector<TObject*> expected(count, nullptr);  // by the key the record holds
  auto give = [&](int Record, int Key) {
    expected[static_cast<std::size_t>(Key)] = new TCounted;
    storage.SetRecordValue(Record, obj, Variant(static_cast<long long>(reinterpret_cast<std::intptr_t>(expected[static_cast<std::size_t>(Key)]))));
  };
  for (int r = 0; r < count; ++r) {
    storage.SetRecordValue(r, key, Variant(r));
    if (r % 3 == 0) give(r, r);
  }
  auto check = [&](const char* Step) {
    SCOPED_TRACE(Step);
    for (int r = 0; r < storage.RecordCount(); ++r) {
      const int k = Value(storage, r, key).AsInteger();
      const Variant v = Value(storage, r, obj);
      TObject* const want = expected[static_cast<std::size_t>(k)];
      if (!want) {
        EXPECT_TRUE(v.IsNull()) << k;
        continue;
      }
      EXPECT_EQ(v.AsInt64(), static_cast<long long>(reinterpret_cast<std::intptr_t>(want))) << k;
      EXPECT_EQ(storage.CompareRecordValues(r, r, obj), 0);
    }
  };
  check("given");
  // nulled: freed; the numbers they leave are given to the next objects
  int freed = 0;
  for (int r = 0; r < count; r += 6) {
    storage.SetRecordValue(r, obj, Null());
    expected[static_cast<std::size_t>(r)] = nullptr;
    EXPECT_EQ(Freed, ++freed);
  }
  for (int r = 1; r < count; r += 6) give(r, r);
  check("nulled and given again");
  // removed records free their objects; the others keep theirs
  for (int r = count - 1; r >= 0; r -= 4) {
    const int k = Value(storage, r, key).AsInteger();
    if (expected[static_cast<std::size_t>(k)]) ++freed;
    expected[static_cast<std::size_t>(k)] = nullptr;
    storage.RemoveRecord(r);
  }
  EXPECT_EQ(Freed, freed);
  check("removed");
  // every buffer moves to a new layout
  storage.ValueDefs()->Add(TuxStringValueType::Instance(), true, nullptr, false);
  check("laid out anew");
  EXPECT_EQ(Freed, freed);
  int live = 0;
  for (TObject* o : expected) live += o != nullptr;
  storage.ClearAll(false);
  EXPECT_EQ(Freed, freed + live);
}

// More records than the first slabs hold: each record finds its own buffer
// again after records are removed and inserted (freed slots handed out
// anew), after a definition is added (every buffer moves) and when a buffer
// comes from outside the storage.
// Texts of every length a load puts into the records (inline, in the
// storage's pool, in a block of their own past what the pool takes; empty,
// Null, long Chinese) read back, compare, stream and change as written,
// each record keeping its own, also after the layout changed.
TEST_F(StorageTest, TextsALoadPutsReadBackCompareAndChangeAsWritten) {
  TuxValueDef* num = storage.ValueDefs()->Add(TuxIntegerValueType::Instance(), true, nullptr, false);
  TuxValueDef* str = storage.ValueDefs()->Add(TuxStringValueType::Instance(), true, nullptr, false);
  auto chinese = [](std::size_t Chars) {
    AnsiString S;
    for (std::size_t i = 0; i < Chars; ++i) S += kChapter;
    return S;
  };
  // std::nullopt: Null
  const std::vector<std::optional<AnsiString>> texts = {
      AnsiString(),        std::nullopt,         AnsiString("a"),      AnsiString(11, 'b'), AnsiString(12, 'c'),
      chinese(6) + "x",    chinese(7),           AnsiString(255, 'd'), chinese(128),        chinese(4000),
      AnsiString(0xFFFF, 'e'), AnsiString(0x10000, 'f'), chinese(60000), AnsiString("\0z", 2)};
  struct Reader : TuxValueDefReader {
    TuxValueDef* Str = nullptr;
    const std::optional<AnsiString>* Text = nullptr;
    int Number = 0;
    TPutResult Put(TuxValueDef* Def, Byte* Buffer) override {
      if (Def != Str) return prAskValue;
      if (*Text)
        Def->PutSlotString(Buffer, **Text);
      else
        Def->PutSlotNull(Buffer);
      return prPut;
    }
    void ValueOf(TuxValueDef*, Variant& Value) override { Value = Variant(Number); }
  } reader;
  reader.Str = str;
  const int n = static_cast<int>(texts.size());
  storage.BeginLoading();
  for (int i = 0; i < n; ++i) {
    reader.Text = &texts[static_cast<std::size_t>(i)];
    reader.Number = i;
    storage.FillRecord(storage.AddRecord(), &reader);
  }
  storage.EndLoading();
  std::vector<std::optional<AnsiString>> expect = texts;
  auto check = [&](const char* When) {
    ASSERT_EQ(storage.RecordCount(), n) << When;
    for (int i = 0; i < n; ++i) {
      SCOPED_TRACE(testing::Message() << When << ", record " << i);
      const std::optional<AnsiString>& e = expect[static_cast<std::size_t>(i)];
      EXPECT_EQ(Value(storage, i, num).AsInteger(), i);
      const Variant v = Value(storage, i, str);
      ASSERT_EQ(v.IsNull(), !e);
      if (e) {
        EXPECT_TRUE(v.AsString() == *e) << "length " << v.AsString().size() << ", expected " << e->size();
        EXPECT_TRUE(Text(storage, i, str) == *e);
      }
      // the order is Null first, then the bytes' order
      for (int j = 0; j < n; ++j) {
        const std::optional<AnsiString>& f = expect[static_cast<std::size_t>(j)];
        const int want = !e || !f ? (!e == !f ? 0 : !e ? -1 : 1) : e->compare(*f) < 0 ? -1 : e->compare(*f) > 0;
        EXPECT_EQ(storage.CompareRecordValues(i, j, str), want) << "against record " << j;
      }
    }
  };
  check("as loaded");
  // written over: longer, shorter, the same length, Null and back
  const struct {
    int Record;
    std::optional<AnsiString> Text;
  } edits[] = {{4, chinese(9)}, {6, AnsiString(14, 'g')}, {7, AnsiString(3, 'h')}, {8, std::nullopt},
               {1, chinese(20)}, {9, AnsiString()}, {8, chinese(128)}};
  for (const auto& e : edits) {
    storage.SetRecordValue(e.Record, str, e.Text ? Variant(*e.Text) : Null());
    expect[static_cast<std::size_t>(e.Record)] = e.Text;
  }
  check("after the edits");
  // a stream round trip into the records, over what they hold
  std::vector<AnsiString> saved;
  for (int i = 0; i < n; ++i) saved.push_back(SavedRecord(storage, i));
  for (int i = 0; i < n; ++i) {
    TStringStream in(saved[static_cast<std::size_t>((i + 1) % n)]);
    storage.LoadRecord(i, &in);
  }
  std::rotate(expect.begin(), expect.begin() + 1, expect.end());
  for (int i = 0; i < n; ++i) storage.SetRecordValue(i, num, Variant(i));
  check("after streaming");
  TuxValueDef* added = storage.ValueDefs()->Add(TuxLargeIntValueType::Instance(), true, nullptr, false);
  check("after a definition was added");
  delete added;
  check("after it was removed");
}

TEST_F(StorageTest, ManyRecordsKeepTheirOwnValuesAsBuffersAreFreedReusedAndMoved) {
  TuxValueDef* num = storage.ValueDefs()->Add(TuxIntegerValueType::Instance(), true, nullptr, false);
  TuxValueDef* str = storage.ValueDefs()->Add(TuxStringValueType::Instance(), true, nullptr, false);
  const int count = 140000;  // past the slabs that double, into two of full size
  auto text = [](int V) {
    // short texts inline, long ones (every seventh) apart, Chinese in both
    return (V % 7 ? AnsiString() : kChapter + kChapter + kChapter) + kChapter + IntToStr(V);
  };
  storage.SetRecordCount(count);
  for (int i = 0; i < count; ++i) {
    storage.SetRecordValue(i, num, Variant(i));
    if (i % 5) storage.SetRecordValue(i, str, Variant(text(i)));
  }
  // removed records give their slots to records inserted later
  std::vector<int> expect(count);
  for (int i = 0; i < count; ++i) expect[static_cast<std::size_t>(i)] = i;
  for (int i = count - 1; i >= 0; i -= 97) {
    storage.RemoveRecord(i);
    expect.erase(expect.begin() + i);
  }
  for (int k = 0; k < 300; ++k) {
    const int at = (k * 449) % storage.RecordCount();
    storage.InsertRecordAt(at);
    storage.SetRecordValue(at, num, Variant(-k - 1));
    storage.SetRecordValue(at, str, Variant(text(-k - 1)));
    expect.insert(expect.begin() + at, -k - 1);
  }
  auto check = [&](const char* When) {
    ASSERT_EQ(storage.RecordCount(), static_cast<int>(expect.size())) << When;
    for (int i = 0; i < storage.RecordCount(); ++i) {
      const int v = expect[static_cast<std::size_t>(i)];
      ASSERT_EQ(Value(storage, i, num).AsInteger(), v) << When << " record " << i;
      if (v >= 0 && v % 5 == 0)
        ASSERT_TRUE(Value(storage, i, str).IsNull()) << When << " record " << i;
      else
        ASSERT_EQ(Value(storage, i, str).AsString(), text(v)) << When << " record " << i;
    }
  };
  check("after removing and inserting");
  TuxValueDef* added = storage.ValueDefs()->Add(TuxLargeIntValueType::Instance(), true, nullptr, false);
  storage.SetRecordValue(1, added, Variant(static_cast<long long>(INT64_MAX)));
  check("after a definition was added");
  EXPECT_EQ(Value(storage, 1, added).AsInt64(), INT64_MAX);
  // a buffer of the record layout made outside the storage, given to a record
  auto* outside = static_cast<Byte*>(std::calloc(static_cast<std::size_t>(storage.ValueDefs()->RecordSize()), 1));
  storage.ReleaseRecordBuffer(2);
  storage.SetRecordBufferPtr(2, outside);
  EXPECT_EQ(storage.RecordBuffer(2), outside);
  storage.SetRecordValue(2, num, Variant(12345));
  storage.SetRecordValue(2, str, Variant(text(7)));
  EXPECT_EQ(Value(storage, 2, num).AsInteger(), 12345);
  EXPECT_EQ(Value(storage, 2, str).AsString(), text(7));
  expect[2] = 12346;
  storage.SetRecordValue(2, num, Variant(12346));
  storage.SetRecordValue(2, str, Variant(text(12346)));
  delete added;  // every buffer moves again, the outside one with them
  check("after the definition was removed");
  storage.RemoveRecord(2);  // frees what it holds
  expect.erase(expect.begin() + 2);
  check("at the end");
}

// However the records of a load get their buffers (in order, from the end,
// with records left without one, with a buffer read from a stream or a
// record inserted halfway, or after the records were cleared and loaded
// again) each keeps its own value, and a record never written has none.
TEST_F(StorageTest, RecordsFilledInAnyOrderKeepTheirOwnValues) {
  TuxValueDef* num = storage.ValueDefs()->Add(TuxIntegerValueType::Instance(), true, nullptr, false);
  const int count = 70000;  // past the slabs that double, into a full one
  enum Fill { InOrder, FromTheEnd, WithGaps, StreamedHalfway, InsertedHalfway, Reloaded };
  struct Case {
    const char* Name;
    Fill How;
  };
  const Case cases[] = {{"in order", InOrder},           {"from the end", FromTheEnd},
                        {"with gaps", WithGaps},         {"a buffer streamed halfway", StreamedHalfway},
                        {"inserted halfway", InsertedHalfway}, {"reloaded", Reloaded}};
  auto valueOf = [](int I) { return I * 3 + 1; };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.Name);
    storage.ClearAll(false);
    std::vector<int> expect(count, INT_MIN);  // INT_MIN: no buffer
    storage.SetRecordCount(count);
    auto put = [&](int I) {
      storage.SetRecordValue(I, num, Variant(valueOf(I)));
      expect[std::size_t(I)] = valueOf(I);
    };
    Byte* streamed = nullptr;
    switch (t.How) {
      case InOrder:
        for (int i = 0; i < count; ++i) put(i);
        break;
      case FromTheEnd:
        for (int i = count - 1; i >= 0; --i) put(i);
        break;
      case WithGaps:
        for (int i = 0; i < count; ++i)
          if (i % 1000 != 7) put(i);
        break;
      case StreamedHalfway: {
        for (int i = 0; i < count / 2; ++i) put(i);
        const AnsiString saved = SavedRecord(storage, 5);
        TStringStream in(saved);
        int id = 0;
        streamed = storage.ReadRecordBuffer(&in, id);
        for (int i = count / 2; i < count; ++i) put(i);
        break;
      }
      case InsertedHalfway:
        for (int i = 0; i < count / 2; ++i) put(i);
        storage.InsertRecordAt(10);
        expect.insert(expect.begin() + 10, INT_MIN);
        expect.pop_back();
        for (int i = count / 2; i < count; ++i) put(i);
        break;
      case Reloaded:
        for (int i = 0; i < count; ++i) storage.SetRecordValue(i, num, Variant(-i));
        storage.ClearBuffers(true);
        ASSERT_EQ(storage.RecordCount(), 0);
        storage.SetRecordCount(count);
        for (int i = 0; i < count; ++i) put(i);
        break;
    }
    ASSERT_EQ(storage.RecordCount(), t.How == InsertedHalfway ? count + 1 : count);
    int wrong = 0;
    for (int i = 0; i < count; ++i) {
      const int e = expect[std::size_t(i)];
      const bool ok = e == INT_MIN ? storage.RecordBuffer(i) == nullptr && Value(storage, i, num).IsNull()
                                   : Value(storage, i, num).AsInteger() == e;
      if (!ok && ++wrong <= 5) ADD_FAILURE() << "record " << i << ": " << VarToStr(Value(storage, i, num));
    }
    EXPECT_EQ(wrong, 0);
    if (streamed) {
      storage.FreeRecordBuffer(streamed);
      EXPECT_EQ(Value(storage, 5, num).AsInteger(), valueOf(5));
    }
  }
}

// The values of a record keep their nullness eight to a byte: with more
// definitions than fit one byte, a definition added or removed before others
// moves every later value and its nullness, in normal and internal records,
// and the record stream keeps its form.
TEST_F(StorageTest, ManyDefinitionsKeepTheirValuesAndNullsWhenOthersComeAndGo) {
  // Each definition with its ordinal: every third one holds texts.
  std::vector<std::pair<TuxValueDef*, int>> defs;
  int made = 0;
  auto add = [&] {
    const bool text = made % 3 == 0;
    defs.push_back({storage.ValueDefs()->Add(text ? TuxStringValueType::Instance() : TuxIntegerValueType::Instance(),
                                             true, nullptr, false),
                    made++});
  };
  // The value of definition N in record R (Null in a pattern that differs by record).
  auto expected = [](int N, int R) {
    if ((N + R + 8) % 4 == 1) return Null();
    return N % 3 == 0 ? Variant(AnsiString("v") + IntToStr(N) + "." + IntToStr(R)) : Variant(N * 100 + R);
  };
  for (int i = 0; i < 9; ++i) add();
  storage.SetRecordCount(3);
  const int internal = storage.NewInternalRecord();
  const int records[] = {0, 1, 2, internal};
  auto fill = [&] {
    for (int r : records)
      for (const auto& [def, n] : defs) storage.SetRecordValue(r, def, expected(n, r));
  };
  auto check = [&](const char* When) {
    for (int r : records)
      for (const auto& [def, n] : defs) {
        const Variant v = Value(storage, r, def), want = expected(n, r);
        EXPECT_EQ(v.IsNull(), want.IsNull()) << When << ": record " << r << " value " << n;
        if (!want.IsNull()) { EXPECT_EQ(VarToStr(v), VarToStr(want)) << When << ": record " << r << " value " << n; }
      }
  };
  fill();
  check("nine");
  const AnsiString saved = SavedRecord(storage, 1);
  // Removing the first and a middle definition moves every later value and
  // its nullness down; the ones removed take their texts with them.
  delete defs[4].first;
  defs.erase(defs.begin() + 4);
  delete defs[0].first;
  defs.erase(defs.begin());
  check("seven");
  // Growing past eight again moves every value up; the new ones are Null.
  for (int i = 0; i < 4; ++i) add();
  for (int r : records) EXPECT_TRUE(Value(storage, r, defs.back().first).IsNull()) << r;
  fill();
  check("eleven");
  // A value cleared to Null stays Null, its neighbours as they were.
  storage.SetRecordValue(2, defs[7].first, Null());
  EXPECT_TRUE(Value(storage, 2, defs[7].first).IsNull());
  EXPECT_EQ(VarToStr(Value(storage, 2, defs[8].first)), VarToStr(expected(defs[8].second, 2)));
  storage.SetRecordValue(2, defs[7].first, expected(defs[7].second, 2));
  check("cleared and set");
  // A record read back from its stream form holds what it held.
  for (auto& d : defs) delete d.first;
  defs.clear();
  made = 0;
  for (int i = 0; i < 9; ++i) add();
  storage.SetRecordCount(3);
  TStringStream in(saved);
  storage.LoadRecord(1, &in);
  EXPECT_EQ(SavedRecord(storage, 1), saved);
  for (const auto& [def, n] : defs) {
    const Variant v = Value(storage, 1, def), want = expected(n, 1);
    EXPECT_EQ(v.IsNull(), want.IsNull()) << n;
    if (!want.IsNull()) { EXPECT_EQ(VarToStr(v), VarToStr(want)) << n; }
  }
}

TEST_F(StorageTest, KeptValuesOnlyDropsTheSlotsOfOtherDefinitions) {
  TuxValueDef* kept = storage.ValueDefs()->Add(TuxIntegerValueType::Instance(), true, nullptr, false);
  TuxValueDef* other = storage.ValueDefs()->Add(TuxIntegerValueType::Instance(), false, nullptr, false);
  storage.SetRecordCount(1);
  storage.SetRecordValue(0, other, Variant(3));
  storage.SetKeptValuesOnly(true);
  EXPECT_EQ(other->SlotSize(), 0);
  storage.SetRecordValue(0, other, Variant(4));  // ignored: no slot
  storage.SetRecordValue(0, kept, Variant(5));
  EXPECT_TRUE(Value(storage, 0, other).IsNull());
  EXPECT_EQ(Value(storage, 0, kept).AsInteger(), 5);
  EXPECT_EQ(Hex(SavedRecord(storage, 0)), "000005000000");
}

int CompareByTypeCaption(TuxValueDef* A, TuxValueDef* B) {
  return A->ValueTypeClass()->Caption().compare(B->ValueTypeClass()->Caption());
}

TEST_F(StorageTest, StreamOrder) {
  TuxValueDef* s = storage.ValueDefs()->Add(TuxStringValueType::Instance(), true, nullptr, false);
  TuxValueDef* i = storage.ValueDefs()->Add(TuxIntegerValueType::Instance(), true, nullptr, false);
  storage.SetRecordCount(1);
  storage.SetRecordValue(0, s, Variant("a"));
  storage.SetRecordValue(0, i, Variant(1));
  EXPECT_EQ(Hex(SavedRecord(storage, 0)), "00" "00" "01000000" "61" "00" "01000000");
  storage.BeginStreamOrder(CompareByTypeCaption);  // Integer before String
  EXPECT_EQ(Hex(SavedRecord(storage, 0)), "00" "00" "01000000" "00" "01000000" "61");
  storage.EndStreamOrder();
}

TEST(LookupList, FindGivesTheInsertPosition) {
  TuxLookupList list;
  int index = -1;
  EXPECT_FALSE(list.Find(Variant(1), index));
  EXPECT_EQ(index, 0);
  list.Insert(0, Variant(1), "one");
  list.Insert(1, Variant(3), "three");
  list.Insert(2, Variant(5), "five");
  EXPECT_FALSE(list.Find(Variant(4), index));
  EXPECT_EQ(index, 2);
  EXPECT_TRUE(list.Find(Variant(5), index));
  EXPECT_EQ(index, 2);
  EXPECT_EQ(list.GetItem(1).DisplayText, "three");
  EXPECT_THROW(list.GetItem(3), EListError);
}

TEST(Bcd, TextAndComparison) {
  TuxBcd a, b;
  ASSERT_TRUE(uxTryStrToBcd("-0012.500", a));
  EXPECT_EQ(uxBcdToStr(a), "-12.5");
  ASSERT_TRUE(uxTryStrToBcd("3", b));
  EXPECT_LT(uxBcdCompare(a, b), 0);
  ASSERT_TRUE(uxTryStrToBcd("-0", b));
  EXPECT_EQ(uxBcdToStr(b), "0");
  EXPECT_FALSE(uxTryStrToBcd("1e5", b));
  EXPECT_FALSE(uxTryStrToBcd("", b));
  EXPECT_FALSE(uxTryStrToBcd(AnsiString(65, '1'), b));
}

}  // namespace
