// The pieces between the controller and the platform's datasets: names in
// filter texts, name lists, the adapter registry and the SQL null operators.
#include <gtest/gtest.h>

#include "data/tests/dbdatatest.h"
#include "data/uxdbadapters.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/stringlist.h"

using namespace dbtest;

namespace {

TEST(DBAdapters, FieldNamesReadBackAsTheSameField) {
  struct Case {
    const char* Name;
    const char* Quoted;
  };
  // Brackets are added only where a plain name would be misread: with a space, a bracket, a
  // leading digit, or a filter keyword in either case. Each ']' inside is doubled, so "x]]"
  // becomes "[x]]]]]": four for the name and one to close.
  const Case cases[] = {
      {"tname", "tname"},           {"first name", "[first name]"}, {"a]b", "[a]]b]"},
      {"and", "[and]"},             {"Like", "[Like]"},             {"1st", "[1st]"},
      {"x]]", "[x]]]]]"},
  };
  for (const Case& k : cases) {
    AnsiString name = k.Name;
    uxQuoteFieldName(name);
    EXPECT_EQ(name, k.Quoted) << k.Name;
  }
  // A name whose last double-byte character has ']' as its trail byte is not doubled there.
  AnsiString hanzi = "\xD5]x";
  // D5 takes the following ']' as its second byte. Doubling that byte would leave a lone ']' after
  // the character, which would end the name early.
  uxQuoteFieldName(hanzi);
  EXPECT_EQ(hanzi, "[\xD5]x]");
}

TEST(DBAdapters, FilterNameOfAFieldUsesOriginUnlessIgnored) {
  TStringField f(nullptr);
  f.SetFieldName("first name");
  EXPECT_EQ(uxGetFilterFieldName(&f, false), "[first name]");
  f.SetOrigin("t.fname");
  // The origin takes precedence over the field name and is quoted as a single name, point
  // included.
  EXPECT_EQ(uxGetFilterFieldName(&f, false), "[t.fname]");
  EXPECT_EQ(uxGetFilterFieldName(&f, true), "[first name]");
  EXPECT_EQ(uxGetFilterFieldName(nullptr, false), "");
}

TEST(DBAdapters, NameLists) {
  struct Case {
    const char* Names;
    bool Multiple;
    int Count;
  };
  // A trailing separator starts no further name, so "a;" counts as one and is not multiple. Blanks
  // around names do not matter.
  const Case cases[] = {{"a;b", true, 2}, {"a", false, 1}, {"a;", false, 1}, {"", false, 0}, {" a ; b ;c", true, 3}};
  for (const Case& k : cases) {
    EXPECT_EQ(uxHasMultipleFieldNames(k.Names), k.Multiple) << k.Names;
    EXPECT_EQ(uxGetFieldNameCount(k.Names), k.Count) << k.Names;
  }
  TStringList list;
  list.Add("old");
  // The list is emptied first, so "old" is gone and the count is 3, and the names arrive trimmed.
  uxSplitFieldNames(" a ; b ;c", &list);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list[1], "b");
  EXPECT_TRUE(uxFieldNamesEqual("tName", "TNAME"));
}

// Stays unregistered, so a lookup for it has to climb to TADOTable.
class TQueryLikeDataSet : public TADOTable {
  PV_CLASS(TQueryLikeDataSet, TADOTable)
 public:
  using TADOTable::TADOTable;
};

// Adds nothing to its base; being a class of its own lets the test tell which registration was
// found.
class TOtherAdapter : public TuxDBFilterOperatorAdapter {
  PV_CLASS(TOtherAdapter, TuxDBFilterOperatorAdapter)
};

TEST(DBAdapters, LookupFindsTheNearestRegisteredAncestor) {
  TuxDBAdapterList list;
  list.RegisterAdapter(TDataSet::StaticClass(), TuxDBFilterOperatorAdapter::StaticClass());
  list.RegisterAdapter(TADOTable::StaticClass(), TOtherAdapter::StaticClass());
  int index = -1;
  ASSERT_TRUE(list.Find(TQueryLikeDataSet::StaticClass(), index));
  // TDataSet is an ancestor as well, but TADOTable is nearer and wins.
  EXPECT_EQ(list.Items(index)->ClassType(), TOtherAdapter::StaticClass());
  ASSERT_TRUE(list.Find(TADOQuery::StaticClass(), index));
  // TADOQuery does not descend from TADOTable, so the search ends at the general entry for
  // TDataSet.
  EXPECT_EQ(list.Items(index)->ClassType(), TuxDBFilterOperatorAdapter::StaticClass());
  // A class above every registered one: not found, Index at the first more specific item.
  EXPECT_FALSE(list.Find(TComponent::StaticClass(), index));
  EXPECT_EQ(index, 0);
  // A class that is not an adapter is refused.
  EXPECT_THROW(list.RegisterAdapter(TDataSet::StaticClass(), TStringList::StaticClass()), EInvalidOperation);
  // The data set class and the adapter class together name the entry to remove; the one for
  // TDataSet stays.
  list.UnregisterAdapter(TADOTable::StaticClass(), TOtherAdapter::StaticClass());
  EXPECT_EQ(list.Count(), 1);
}

TEST(DBAdapters, QueriesTestNullsWithIs) {
  TADOQuery query(nullptr);
  TADOTable table(nullptr);
  TQueryLikeDataSet other(nullptr);
  struct Case {
    TDataSet* DataSet;
    TuxFilterOperatorClass In, Out;
  };
  // Only a query gets the SQL variants, and only for the two null operators. Equality, a table and
  // a missing data set leave the class as it was.
  const Case cases[] = {
      {&query, TuxFilterNullOperator::StaticClass(), TuxFilterSQLNullOperator::StaticClass()},
      {&query, TuxFilterNotNullOperator::StaticClass(), TuxFilterSQLNotNullOperator::StaticClass()},
      {&query, TuxFilterEqualOperator::StaticClass(), TuxFilterEqualOperator::StaticClass()},
      {&table, TuxFilterNullOperator::StaticClass(), TuxFilterNullOperator::StaticClass()},
      {nullptr, TuxFilterNullOperator::StaticClass(), TuxFilterNullOperator::StaticClass()},
  };
  for (const Case& k : cases) {
    // The class is passed by reference and replaced in place, so it has to start as the input
    // operator.
    TuxFilterOperatorClass cls = k.In;
    uxPrepareFilterOperatorClass(nullptr, k.DataSet, cls);
    EXPECT_EQ(cls, k.Out) << k.In->Name;
  }
  AnsiString keyword;
  TuxFilterSQLNotNullOperator op(nullptr);
  op.GetKeyword(keyword);
  EXPECT_EQ(keyword, "IS NOT");
}

// With the data set filtering by itself, a change that leaves the text, the
// options and the flag as they were does not touch the data set.
TEST(DBAdapters, AnUnchangedFilterLeavesTheDataSetAlone) {
  TempDir dir;
  // dir is declared before src, so src is destroyed first, while the directory object still
  // exists.
  const std::string path = dir.File("f.l");
  Exec(path, NodeTableSql("t") + "INSERT INTO t (tname, ttype) VALUES ('a', 1);");
  TableSource src;
  src.Open(path, "t");
  int reopened = 0;
  struct Counter : TObject {
    int* N;
    void Count(TDataSet*) { ++*N; }
  } counter;
  // The handlers write through this pointer, so it must be set before they are attached.
  counter.N = &reopened;
  EXPECT_TRUE(uxSetDataSetFilter(&src.Table, "ttype = 1", false, true));
  // Attached after the first call, so the work of setting the filter initially is not counted. A
  // refresh or a scroll would each reveal that the data set was touched.
  src.Table.AfterRefresh = TDataSetNotifyEvent(&counter, &Counter::Count);
  src.Table.AfterScroll = TDataSetNotifyEvent(&counter, &Counter::Count);
  EXPECT_FALSE(uxSetDataSetFilter(&src.Table, "ttype = 1", false, true));
  EXPECT_EQ(reopened, 0);
  // Text and fourth argument are the same as before; the changed third argument alone is enough to
  // apply the filter again.
  EXPECT_TRUE(uxSetDataSetFilter(&src.Table, "ttype = 1", true, true));
  EXPECT_TRUE(src.Table.FilterOptions().Contains(foCaseInsensitive));
  EXPECT_TRUE(src.Table.FilterOptions().Contains(foNoPartialCompare));
}

}  // namespace

namespace {

// The criteria of a dataset controller publish what they add to the criteria.
TEST(DBAdapters, CriteriaPublishTheirDataSetProperties) {
  ControllerPtr c = NewController();
  TuxDBDataFilterCriteria* f = c->GetFilter();
  // The properties are looked up by name in the type information, so this fails if one of them is
  // no longer published.
  ASSERT_NE(GetPropInfo(f, "AutoDataSetFilter"), nullptr);
  EXPECT_EQ(GetOrdProp(f, "AutoDataSetFilter"), 0);
  EXPECT_EQ(GetOrdProp(f, "IgnoreOrigin"), 1);
  // Written by name and read back through the accessor, to show that both reach the same state.
  SetOrdProp(f, "AutoDataSetFilter", 1);
  EXPECT_TRUE(f->AutoDataSetFilter());
  // The defaults are off for AutoDataSetFilter and on for IgnoreOrigin, the same values as read at
  // the start.
  f->RestoreDefaults();
  EXPECT_FALSE(f->AutoDataSetFilter());
  EXPECT_TRUE(f->IgnoreOrigin());
}

}  // namespace

namespace {

// A float or BCD field marked as currency keeps its display texts and counts
// as a default currency field; unmarked, or with a format of its own, not.
TEST(DBAdapters, CurrencyMarkedNumericFieldsKeepTheirTexts) {
  TempDir dir;
  const std::string path = dir.File("c.l");
  Exec(path, "CREATE TABLE t (id INTEGER PRIMARY KEY, amount DECIMAL, ratio DOUBLE, price CURRENCY);"
             "INSERT INTO t (amount, ratio, price) VALUES (1.5, 2.5, 3.5);");
  TableSource src;
  src.Open(path, "t");
  // The declared column types decide the field classes: DECIMAL gives a BCD field and DOUBLE a
  // float field. The assertions below stop the test before a failed cast is used.
  auto* amount = dynamic_cast<TBCDField*>(src.Table.FieldByName("amount"));
  auto* ratio = dynamic_cast<TFloatField*>(src.Table.FieldByName("ratio"));
  ASSERT_NE(amount, nullptr);
  ASSERT_NE(ratio, nullptr);
  struct Case {
    const char* What;
    TField* Field;
    bool Currency;
    const char* DisplayFormat;
    bool TextStored, DefaultCurrency;
  };
  // The cases share the field objects, so each one sets both the currency mark and the format and
  // depends on nothing left by the one before. A format of its own ends the default currency
  // status, but the text is still stored.
  const Case cases[] = {
      {"BCD", amount, false, "", false, false},
      {"BCD marked", amount, true, "", true, true},
      {"BCD marked with a format", amount, true, "0.0", true, false},
      {"float", ratio, false, "", false, false},
      {"float marked", ratio, true, "", true, true},
      {"currency", src.Table.FieldByName("price"), true, "", true, true},
  };
  for (const Case& k : cases) {
    // Both classes are tried because the setter is reached through the concrete field class, while
    // the case holds a plain TField.
    if (auto* f = dynamic_cast<TBCDField*>(k.Field)) f->SetCurrency(k.Currency);
    if (auto* f = dynamic_cast<TFloatField*>(k.Field)) f->SetCurrency(k.Currency);
    k.Field->SetDisplayFormat(k.DisplayFormat);
    EXPECT_EQ(uxIsFieldTextStored(k.Field, false), k.TextStored) << k.What;
    EXPECT_EQ(uxIsDefaultCurrencyField(k.Field), k.DefaultCurrency) << k.What;
  }
  // A controller's item bound to the marked BCD field keeps the field's text.
  amount->SetDisplayFormat("");
  // The last BCD case left the format "0.0", so format and mark are set again before binding.
  amount->SetCurrency(true);
  ControllerPtr c = NewController();
  c->BeginUpdate();
  const int item = c->AddColumn("amount");
  c->SetDataSource(&src.Source);
  c->EndUpdate();
  EXPECT_TRUE(c->IsItemTextStored(item, false));
  // The table has a single record, so the field's current text belongs to record 0 of the
  // controller.
  EXPECT_EQ(c->GetDisplayText(0, item), amount->DisplayText());
}

}  // namespace
