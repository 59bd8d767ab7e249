// The record store under a controller of a few hundred records: texts of
// every length (kept in place or apart), empty texts, NULLs and Chinese
// texts keep their exact bytes through edits and posts, records inserted and
// deleted in the middle, and columns added, retyped and removed while the
// records hold values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ctltest.h"
#include "data/uxvariants.h"

namespace ctltest {
namespace {

// A text of Length bytes (Chinese where it can be), different for each Seed.
AnsiString TextOf(int Seed, std::size_t Length) {
  static const char* const kWords[] = {"春", "夏", "秋", "冬", "山", "水", "风", "雨", "城", "夜"};
  AnsiString s;
  for (int i = 0; s.size() + 2 <= Length; ++i) s += A(kWords[(Seed + i * 7) % 10]);
  while (s.size() < Length) s += static_cast<char>('a' + Seed % 26);
  return s;
}

// The value a record starts with, by record: lengths around the 11 bytes a
// text is kept in place up to, empty texts and NULLs.
Variant StartText(int Record) {
  static const std::size_t kLengths[] = {1, 10, 11, 12, 16, 40, 300};
  switch (Record % 9) {
    case 7: return Null();
    case 8: return Variant(AnsiString());
    default: return Variant(TextOf(Record, kLengths[Record % 7]));
  }
}

class RecordStoreTest : public ::testing::Test {
 protected:
  static constexpr int kRecords = 300;
  ControllerPtr c;
  std::vector<std::vector<Variant>> model;  // by record, by item
  std::vector<int> items;                   // the model's columns, as item indexes

  void SetUp() override {
    c = NewController();
    items = {c->AddColumn("Title", TuxStringValueType::Instance()), c->AddColumn("Words", TuxIntegerValueType::Instance()),
             c->AddColumn("Body", TuxStringValueType::Instance())};
    for (int r = 0; r < kRecords; ++r) model.push_back({StartText(r), r % 5 == 0 ? Null() : Variant(r * 3), StartText(r + 3)});
    c->Load(model);
  }
  static std::string Shown(const Variant& V) {
    if (V.IsNull()) return "<null>";
    return std::to_string(V.Type()) + ":" + AnsiToUtf8(VarToStr(V));
  }
  // Every value of every record, against the model.
  void ExpectModel(const char* Step) {
    SCOPED_TRACE(Step);
    ASSERT_EQ(c->GetRecordCount(), static_cast<int>(model.size()));
    int wrong = 0;
    for (std::size_t r = 0; r < model.size(); ++r)
      for (std::size_t i = 0; i < items.size(); ++i) {
        const Variant v = c->GetValue(static_cast<int>(r), items[i]);
        if (Shown(v) == Shown(model[r][i])) continue;
        if (++wrong <= 5) ADD_FAILURE() << "record " << r << " item " << items[i] << ": " << Shown(v) << " / " << Shown(model[r][i]);
      }
    EXPECT_EQ(wrong, 0);
  }
  // Edits a value of the record shown on Row through the edit buffer and posts it.
  void EditAndPost(int Row, std::size_t Column, const Variant& V) {
    c->ChangeFocusedRowIndex(Row);
    const int record = c->GetRowInfo(Row).RecordIndex;
    ASSERT_TRUE(c->SetEditValue(items[Column], V, evsValue));
    c->Post();
    model[static_cast<std::size_t>(record)][Column] = V;
  }
};

TEST_F(RecordStoreTest, ValuesKeepTheirBytesThroughEditsInsertsDeletesAndLayoutChanges) {
  ExpectModel("loaded");

  // Texts replaced across the in-place limit both ways, by empty ones and by NULL.
  const struct {
    int Row;
    std::size_t Column;
    Variant Value;
  } Edits[] = {
      {0, 0, Variant(TextOf(1, 120))},  // 1 byte to 120
      {4, 0, Variant(TextOf(2, 3))},    // 16 bytes to 3
      {2, 0, Variant(TextOf(3, 12))},   // 11 bytes to 12
      {3, 0, Variant(TextOf(4, 11))},   // 12 bytes to 11
      {5, 0, Variant(AnsiString())},    // 40 bytes to empty
      {7, 0, Variant(TextOf(5, 40))},   // NULL to 40 bytes
      {5, 2, Null()},                   // empty to NULL
      {2, 2, Variant(TextOf(6, 30))},   // 40 bytes to another 30
      {9, 1, Null()},
  };
  for (const auto& E : Edits) EditAndPost(E.Row, E.Column, E.Value);
  ExpectModel("edited and posted");

  // Records inserted and deleted in the middle; the slots freed are reused.
  for (int at : {150, 20, 151}) {
    c->InsertRecord(at);
    model.insert(model.begin() + at, {Null(), Null(), Null()});
  }
  ExpectModel("inserted");
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Variant v = i == 1 ? Variant(-7) : Variant(TextOf(9 + static_cast<int>(i), 18));
    c->SetValue(150, items[i], v);
    model[150][i] = v;
  }
  for (int at : {100, 21, 250}) {
    c->DeleteRecord(at);
    model.erase(model.begin() + at);
  }
  c->AppendRecord();
  model.push_back({Null(), Null(), Null()});
  c->SetValue(static_cast<int>(model.size()) - 1, items[2], Variant(TextOf(11, 64)));
  model.back()[2] = Variant(TextOf(11, 64));
  ExpectModel("deleted and appended");

  // A column added while the records hold values: every record moves to a
  // wider layout, the new column empty.
  items.push_back(c->AddColumn("Note", TuxStringValueType::Instance()));
  for (auto& row : model) row.push_back(Null());
  ExpectModel("a column added");
  for (int r = 0; r < static_cast<int>(model.size()); r += 3) {
    c->SetValue(r, items[3], Variant(TextOf(r, static_cast<std::size_t>(r % 40))));
    model[static_cast<std::size_t>(r)][3] = Variant(TextOf(r, static_cast<std::size_t>(r % 40)));
  }
  // The middle column retyped: its slot closes and opens again, its values
  // gone, the others kept.
  c->ChangeValueTypeClass(items[1], TuxLargeIntValueType::Instance());
  for (auto& row : model) row[1] = Null();
  ExpectModel("a column retyped");

  // The values sort by their bytes, NULL first, wherever each is kept.
  c->ChangeSorting(items[2], soAscending);
  std::vector<AnsiString> expected;
  for (const auto& row : model) expected.push_back(VarToStrDef(row[2], "<null>"));
  std::stable_sort(expected.begin(), expected.end(), [](const AnsiString& a, const AnsiString& b) {
    if (a == "<null>" || b == "<null>") return a == "<null>" && b != "<null>";
    return a < b;
  });
  EXPECT_EQ(c->ColumnInRowOrder(items[2]), expected);
}

// Keeping display texts beside a column's values, or no longer keeping them,
// changes only the texts: every record keeps its values, and a text set
// while texts are kept reads back.
TEST_F(RecordStoreTest, KeepingTextsOrNotLeavesEveryValueInPlace) {
  for (std::size_t i : {0u, 1u}) {
    c->ChangeItemTextStored(items[i], true);
    ASSERT_TRUE(c->GetItemTextStored(items[i]));
  }
  ExpectModel("texts kept");
  c->SetDisplayText(3, items[1], "nine");
  EXPECT_EQ(c->GetDisplayText(3, items[1]), "nine");
  EditAndPost(4, 1, Variant(41));
  ExpectModel("edited while texts are kept");
  // Texts of every length around the 7 bytes a kept text is held in place
  // up to, replaced across that limit both ways, and through a wider layout.
  static const std::size_t kLengths[] = {0, 1, 6, 7, 8, 12, 40};
  auto textFor = [](int Record, int Round) {
    return TextOf(Record, kLengths[static_cast<std::size_t>(Record + Round) % std::size(kLengths)]);
  };
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    for (int r = 10; r < 60; ++r) c->SetDisplayText(r, items[0], textFor(r, round));
    if (round == 2) {
      items.push_back(c->AddColumn("Note", TuxStringValueType::Instance()));
      for (auto& row : model) row.push_back(Null());
    }
    for (int r = 10; r < 60; ++r) EXPECT_EQ(c->GetDisplayText(r, items[0]), textFor(r, round)) << "record " << r;
  }
  ExpectModel("kept texts of every length");
  for (std::size_t i : {0u, 1u}) c->ChangeItemTextStored(items[i], false);
  ExpectModel("texts no longer kept");
}

// Enough records to fill the growing slabs and two of the largest: each
// record keeps its values when records in slabs of every size are deleted,
// their slots are taken again by new records, and a column added moves every
// record to a wider layout.
TEST(LargeRecordStore, RecordsInEverySlabKeepTheirValues) {
  constexpr int kRecords = 64 * 2047 + 65536 + 100;
  auto c = NewController();
  const int number = c->AddColumn("Number", TuxIntegerValueType::Instance());
  std::vector<int> model(kRecords);
  c->BeginUpdate();
  c->SetRecordCount(kRecords);
  for (int r = 0; r < kRecords; ++r) {
    model[std::size_t(r)] = r * 7 - 1000;
    c->SetValue(r, number, Variant(model[std::size_t(r)]));
  }
  c->EndUpdate();
  auto expectModel = [&](const char* Step) {
    SCOPED_TRACE(Step);
    ASSERT_EQ(c->GetRecordCount(), static_cast<int>(model.size()));
    int wrong = 0;
    for (std::size_t r = 0; r < model.size(); ++r) {
      const Variant v = c->GetValue(static_cast<int>(r), number);
      if (!v.IsNull() && v.AsInteger() == model[r]) continue;
      if (++wrong <= 5) ADD_FAILURE() << "record " << r << ": " << VarToStr(v) << " / " << model[r];
    }
    EXPECT_EQ(wrong, 0);
  };
  expectModel("loaded");
  // From the last slab to the first, so later positions stay valid.
  for (int at : {kRecords - 1, 64 * 2047 + 5, 64 * 2047 - 1, 70000, 200, 63, 0}) {
    c->DeleteRecord(at);
    model.erase(model.begin() + at);
  }
  for (int k = 0; k < 9; ++k) {
    const int r = c->AppendRecord();
    c->SetValue(r, number, Variant(-k));
    model.push_back(-k);
  }
  expectModel("deleted and appended");
  const int note = c->AddColumn("Note", TuxStringValueType::Instance());
  c->SetValue(kRecords - 3, note, Variant(AnsiString("last")));
  expectModel("a column added");
  EXPECT_EQ(VarToStr(c->GetValue(kRecords - 3, note)), "last");
  EXPECT_TRUE(c->GetValue(64 * 2047, note).IsNull());
}

}  // namespace
}  // namespace ctltest
