// Filtering a data controller: by criteria, by event and by text, and the
// value list of a column's filter drop-down.
#include <gtest/gtest.h>

#include "ctltest.h"
#include "data/tests/datatest.h"
#include "data/uxdataconsts.h"
#include "data/uxvariants.h"

namespace ctltest {
namespace {

class ControllerFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    c = NewController();
    name = c->AddColumn("Name", TuxStringValueType::Instance());
    age = c->AddColumn("Age", TuxIntegerValueType::Instance());
    c->Load({{Variant(A("第一章 春")), Variant(30)},
             {Variant(A("第二章 夏")), Variant(25)},
             {Variant(A("序 秋")), Null()},
             {Variant(A("第三章 冬")), Variant(30)},
             {Null(), Variant(40)}});
  }
  std::vector<int> Records() {
    std::vector<int> r;
    for (int i = 0; i < c->GetFilteredRecordCount(); ++i) r.push_back(c->GetFilteredRecordIndex(i));
    return r;
  }
  ControllerPtr c;
  int name = 0, age = 0;
};

TEST_F(ControllerFilterTest, CriteriaFilterTheRowsWhenActive) {
  TuxDataFilterCriteria* f = c->Filter();
  f->Active();
  f->AddItem(nullptr, c->Columns[static_cast<std::size_t>(name)], fckLike, Variant(A("第%章%")), "");
  EXPECT_EQ(Records(), (std::vector<int>{0, 1, 2, 3, 4}));  // not active yet
  f->SetActive(true);
  EXPECT_EQ(Records(), (std::vector<int>{0, 1, 3}));
  // An equality whose value is text is compared as the column's integers.
  f->BeginUpdate();
  f->Clear();
  f->AddItem(nullptr, c->Columns[static_cast<std::size_t>(age)], fckEqual, Variant("30"), "30");
  f->EndUpdate();
  EXPECT_EQ(Records(), (std::vector<int>{0, 3}));
  f->AddItem(nullptr, c->GetItemField(age), fckEqual, Null(), "");  // a field works as the link too
  f->Root()->SetBoolOperatorKind(fgoOr);
  EXPECT_EQ(Records(), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(f->FindItemByItemLink(c->GetItemField(age)), f->FindItemByItemLink(c->Columns[static_cast<std::size_t>(age)]));
}

TEST_F(ControllerFilterTest, AnActiveEmptyCriteriaFiltersNothingAndRemovingItsItemStopsIt) {
  c->Filter()->SetActive(true);
  EXPECT_EQ(c->GetFilteredRecordCount(), 5);
  c->Filter()->AddItem(nullptr, c->Columns[static_cast<std::size_t>(age)], fckGreater, Variant(26), "26");
  EXPECT_EQ(Records(), (std::vector<int>{0, 3, 4}));
  c->RemoveItem(c->Columns[static_cast<std::size_t>(age)]);
  EXPECT_TRUE(c->Filter()->IsEmpty());
  EXPECT_EQ(c->GetFilteredRecordCount(), 5);
}

TEST_F(ControllerFilterTest, TheRecordBeingEditedStaysWhileItFailsTheFilter) {
  c->Filter()->AddItem(nullptr, c->Columns[static_cast<std::size_t>(age)], fckEqual, Variant(30), "30");
  c->Filter()->SetActive(true);
  c->ChangeFocusedRecordIndex(0);
  c->Edit();
  c->SetEditValue(age, Variant(31), evsValue);
  c->Refresh();
  EXPECT_EQ(Records(), (std::vector<int>{0, 3}));
  c->Post();
  EXPECT_EQ(Records(), (std::vector<int>{3}));
  // The focus left with the record and lands on the first row.
  EXPECT_EQ(c->GetFocusedRecordIndex(), 3);
}

TEST_F(ControllerFilterTest, FilterRecordEventAndFilterByText) {
  struct EvenOnly : TObject {
    void Filter(TuxCustomDataController*, int R, bool& Accept) { Accept = R % 2 == 0; }
  } even;
  c->SetOnFilterRecord(TuxDataFilterRecordEvent(&even, &EvenOnly::Filter));
  EXPECT_EQ(Records(), (std::vector<int>{0, 2, 4}));
  c->SetOnFilterRecord(nullptr);
  EXPECT_EQ(c->SetFilterByText(name, A("第")), 0);
  EXPECT_EQ(Records(), (std::vector<int>{0, 1, 3}));
  EXPECT_TRUE(c->IsIncrementalSearching());
  EXPECT_TRUE(c->ChangeIncrementalSearchText(A("第二")));
  EXPECT_EQ(Records(), (std::vector<int>{1}));
  EXPECT_EQ(c->SetIncrementalSearch(name, "x"), -1);
  c->CancelIncrementalSearch();
  EXPECT_EQ(c->GetFilteredRecordCount(), 5);
  EXPECT_THROW(c->SetFilterByText(7, "a"), EuxInvalidDataControllerOperation);
}

TEST_F(ControllerFilterTest, ValueListHoldsEachValueOnceWithBlanks) {
  std::unique_ptr<TuxFilterValueList> list(c->Filter()->CreateValueList());
  auto* values = dynamic_cast<TuxDataFilterValueList*>(list.get());
  ASSERT_NE(values, nullptr);
  values->Load(age);
  std::vector<std::string> texts;
  for (int i = 0; i < values->GetCount(); ++i) texts.push_back(values->GetItem(i).DisplayText);
  EXPECT_EQ(texts, (std::vector<std::string>{"(All)", "(Custom...)", "(Blanks)", "(NonBlanks)", "25", "30", "40"}));
  // A column with no blanks has no "(Blanks)" entry.
  c->SetValue(2, age, Variant(1));
  values->Load(age);
  EXPECT_EQ(values->IndexOfKind(fveBlanks), -1);
  EXPECT_EQ(values->IndexOfKind(fveNonBlanks), -1);
  // Loaded from the filtered values while the column is filtered for non-blanks.
  c->Filter()->AddItem(nullptr, c->Columns[static_cast<std::size_t>(age)], fckNotEqual, Null(), "");
  c->Filter()->SetActive(true);
  values->Load(age, true, true);
  EXPECT_NE(values->IndexOfKind(fveNonBlanks), -1);
}

// A list read a part at a time ends as the list read at once: every value
// once, in the list's order, blanks and all; a change of the data while it
// is read is in the list it ends with; a controller freed meanwhile leaves
// the reading nothing to do.
TEST_F(ControllerFilterTest, AListReadInPartsEndsAsTheListReadAtOnce) {
  std::vector<std::vector<Variant>> Rows;
  for (int i = 0; i < 6000; ++i)
    Rows.push_back({i % 11 == 0 ? Null() : Variant(A("书") + IntToStr((i * 7919) % 4001)),
                    i % 13 == 0 ? Null() : Variant(i % 37)});
  c->Load(Rows);
  const auto Entries = [](TuxFilterValueList* L) {
    std::vector<std::pair<int, AnsiString>> r;
    for (int i = 0; i < L->GetCount(); ++i) r.push_back({L->GetItem(i).Kind, L->GetItem(i).DisplayText});
    return r;
  };
  for (int Item : {name, age}) {
    SCOPED_TRACE(Item);
    std::unique_ptr<TuxFilterValueList> AtOnce(c->Filter()->CreateValueList()), InParts(c->Filter()->CreateValueList());
    static_cast<TuxDataFilterValueList*>(AtOnce.get())->Load(Item, true, true);
    TuxDataFilterValueListLoader Loader(static_cast<TuxDataFilterValueList*>(InParts.get()), Item, true, true);
    int Steps = 1;
    while (!Loader.Step(1e-9)) {
      ++Steps;
      // until the end only the leading entries are there
      ASSERT_EQ(InParts->GetCount(), 2);
    }
    EXPECT_GT(Steps, 3);
    EXPECT_EQ(Entries(InParts.get()), Entries(AtOnce.get()));
    EXPECT_GT(InParts->GetCount(), Item == name ? 3000 : 38);
  }
  // The data changed while the list is read.
  std::unique_ptr<TuxFilterValueList> List(c->Filter()->CreateValueList());
  auto* Values = static_cast<TuxDataFilterValueList*>(List.get());
  {
    TuxDataFilterValueListLoader Loader(Values, name, true, true);
    ASSERT_FALSE(Loader.Step(1e-9));
    for (int r = 0; r < c->GetRecordCount(); ++r)
      if (c->GetValue(r, name).IsNull()) c->SetValue(r, name, Variant(A("新书")));
    while (!Loader.Step(1e-9)) {
    }
  }
  EXPECT_EQ(Values->IndexOfKind(fveBlanks), -1);
  EXPECT_NE(Values->IndexOfKindValue(fveValue, Variant(A("新书"))), -1);
  // The controller freed before the list is read.
  TuxDataFilterValueListLoader Orphan(Values, age, true, true);
  ASSERT_FALSE(Orphan.Step(1e-9));
  c.reset();
  EXPECT_TRUE(Orphan.Step(1e-9));
}

TEST_F(ControllerFilterTest, AdditionalCriteriaNeverRecalculateTheRows) {
  TuxDataFilterCriteria* extra = c->CreateFilter();
  extra->AddItem(nullptr, c->Columns[static_cast<std::size_t>(age)], fckEqual, Variant(25), "25");
  extra->SetActive(true);
  EXPECT_EQ(c->GetFilteredRecordCount(), 5);
  c->RemoveItem(c->Columns[static_cast<std::size_t>(age)]);
  EXPECT_TRUE(extra->IsEmpty());
}

TEST_F(ControllerFilterTest, TheCriteriaTravelAsItemIdsThroughTheStream) {
  c->Filter()->AddItem(nullptr, c->Columns[static_cast<std::size_t>(age)], fckBetween,
                       uxMakeVarArray2(Variant(26), Variant(35)), "26;35");
  c->Filter()->SetActive(true);
  TMemoryStream s;
  c->Filter()->SaveToStream(&s);
  auto other = NewController();
  other->AddColumn("Name", TuxStringValueType::Instance());
  other->AddColumn("Age", TuxIntegerValueType::Instance());
  other->Load({{Variant("x"), Variant(27)}, {Variant("y"), Variant(50)}});
  s.SetPosition(0);
  other->Filter()->LoadFromStream(&s);
  other->Filter()->SetActive(true);
  EXPECT_EQ(other->GetFilteredRecordCount(), 1);
  EXPECT_EQ(other->Filter()->FindItemByItemLink(other->Columns[1])->ItemLink(), other->GetItemField(1));
}

// The component stream carries the published settings and, through the
// controller criteria's own data, the whole tree; a damaged description
// changes nothing and leaves no update open.
TEST_F(ControllerFilterTest, ComponentDataRoundTripAndDamagedText) {
  TuxDataFilterCriteria* f = c->Filter();
  f->SetMaxValueListCount(7);
  f->SetOptions(TuxFilterCriteriaOptions{fcoSoftNull, fcoIgnoreNull});
  f->SetPercentWildcard('*');
  f->AddItem(nullptr, c->Columns[static_cast<std::size_t>(name)], fckLike, Variant(A("第*章*")), A("第*章*"));
  f->Root()->AddItemList(fgoNotOr)->AddItem(c->Columns[static_cast<std::size_t>(age)], fckEqual, Variant(30), "30");
  TStringStream out;
  f->WriteComponentData(&out);
  const AnsiString text = out.DataString();
  EXPECT_NE(text.find("Filter.MaxValueListCount = 7"), AnsiString::npos) << text;
  EXPECT_NE(text.find("Filter.Options = [fcoSoftNull, fcoIgnoreNull]"), AnsiString::npos) << text;
  EXPECT_NE(text.find("Filter.PercentWildcard = '*'"), AnsiString::npos) << text;
  EXPECT_EQ(text.find("UnderscoreWildcard"), AnsiString::npos) << text;  // default, not written

  ControllerPtr other = NewController();
  other->AddColumn("Name", TuxStringValueType::Instance());
  other->AddColumn("Age", TuxIntegerValueType::Instance());
  TuxDataFilterCriteria* g = other->Filter();
  struct Counter : TObject {
    int Count = 0;
    void Changed(TObject*) { ++Count; }
  } changes;
  g->OnChanged = TNotifyEvent(&changes, &Counter::Changed);
  TStringStream in(text);
  g->ReadComponentData(&in);
  EXPECT_EQ(changes.Count, 1);
  EXPECT_EQ(g->LockCount(), 0);
  EXPECT_EQ(g->MaxValueListCount(), 7);
  EXPECT_EQ(g->Options(), (TuxFilterCriteriaOptions{fcoSoftNull, fcoIgnoreNull}));
  EXPECT_EQ(g->PercentWildcard(), '*');
  ASSERT_EQ(g->Root()->GetCount(), 2);
  EXPECT_EQ(g->FilterText(), f->FilterText());
  g->SetActive(true);
  other->Load({{Variant(A("第一章 春")), Variant(30)}, {Variant(A("序")), Variant(25)}});
  EXPECT_EQ(other->GetFilteredRecordCount(), 0);  // 第一章 matches the LIKE, age 30 fails NOT OR

  // Damaged texts: a value of the wrong kind, a criteria tree cut short.
  AnsiString badValue = text;
  badValue.replace(badValue.find("= 7"), 3, "= 'seven'");
  AnsiString cutTree = text.substr(0, text.find("Filter.Criteria") + 24) + "}\nend\n";
  for (const AnsiString& bad : {badValue, cutTree, AnsiString("object X: TFilterWrapper\n"), AnsiString("")}) {
    const AnsiString before = g->FilterText();
    TStringStream damaged(bad);
    EXPECT_ANY_THROW(g->ReadComponentData(&damaged)) << bad;
    EXPECT_EQ(g->LockCount(), 0);
    EXPECT_EQ(g->FilterText(), before);
    EXPECT_EQ(g->Root()->GetCount(), 2);
  }
}

// Criteria streams and component data whose conditions could not be shown,
// saved or applied (a range or list of the wrong shape, a value the column
// does not take) are refused whole with a message, the criteria as they were;
// what loads can always be shown, saved and applied.
TEST_F(ControllerFilterTest, StreamsOfConditionsThatCannotBeUsedAreRefused) {
  const int Age = age, Name = name;
  struct Case {
    const char* Name;
    int Column;
    Byte Kind;
    Variant Value;
    bool Accepted;
  } Cases[] = {
      {"between with one value", Age, fckBetween, Variant(26), false},
      {"between with a one-element range", Age, fckBetween, uxMakeVarArray1(Variant(26)), false},
      {"between with three values", Age, fckNotBetween, VarArrayOf({Variant(1), Variant(2), Variant(3)}), false},
      {"in with one value", Age, fckInList, Variant(30), false},
      {"not in with no values", Age, fckNotInList, VarArrayOf({}), false},
      {"less than a list", Age, fckLess, uxMakeVarArray2(Variant(1), Variant(2)), false},
      {"a list inside a list", Age, fckInList, uxMakeVarArray1(uxMakeVarArray1(Variant(1))), false},
      {"a text the integer column does not take", Age, fckGreater, Variant("abc"), false},
      {"a range ending in such a text", Age, fckBetween, uxMakeVarArray2(Variant(1), Variant("x")), false},
      {"between two numbers", Age, fckBetween, uxMakeVarArray2(Variant(26), Variant(35)), true},
      {"in with one value in its list", Age, fckInList, uxMakeVarArray1(Variant(30)), true},
      {"a number as text", Age, fckEqual, Variant("30"), true},
      {"a pattern on the integer column", Age, fckLike, Variant("3%"), true},
      {"is blank", Name, fckEqual, Null(), true},
      {"a relative date on the text column", Name, fckToday, Null(), false},
      {"is not blank carrying a list", Age, uxFilterNotNullOperatorKind, uxMakeVarArray1(Variant(1)), false},
      {"is blank carrying a list", Name, uxFilterNullOperatorKind, uxMakeVarArray2(Variant("a"), Variant("b")), false},
      {"a relative date on the integer column", Age, fckLastWeek, Null(), true},
      {"equal to a value for each of several fields", Age, fckEqual, uxMakeVarArray2(Variant(1), Variant(2)), true},
  };
  TuxDataFilterCriteria* f = c->Filter();
  f->AddItem(nullptr, c->Columns[static_cast<std::size_t>(name)], fckLike, Variant(A("第%")), "");
  f->SetActive(true);
  const AnsiString Before = datatest::Saved(*f);
  const std::vector<int> Shown = Records();
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    // The bytes a damaged or foreign file would hold.
    auto Source = NewController();
    Source->AddColumn("Name", TuxStringValueType::Instance());
    Source->AddColumn("Age", TuxIntegerValueType::Instance());
    Source->Filter()->Root()->AddItemList(fgoOr)->AddItem(Source->Columns[static_cast<std::size_t>(K.Column)],
                                                          K.Kind, K.Value, "shown");
    TMemoryStream Bytes;
    Source->Filter()->SaveToStream(&Bytes);
    TStringStream Text;
    Source->Filter()->WriteComponentData(&Text);
    for (int Reader = 0; Reader < 2; ++Reader) {
      SCOPED_TRACE(Reader == 0 ? "criteria stream" : "component data");
      Bytes.SetPosition(0);
      TStringStream Described(Text.DataString());
      auto Load = [&] {
        if (Reader == 0)
          f->LoadFromStream(&Bytes);
        else
          f->ReadComponentData(&Described);
      };
      if (!K.Accepted) {
        try {
          Load();
          ADD_FAILURE() << "accepted";
        } catch (const Exception& E) {
          EXPECT_NE(E.Message.find("The filter cannot be used"), AnsiString::npos) << E.Message;
        }
        EXPECT_EQ(datatest::Saved(*f), Before);
        EXPECT_EQ(f->LockCount(), 0);
        EXPECT_EQ(Records(), Shown);
        continue;
      }
      ASSERT_NO_THROW(Load());
      EXPECT_NO_THROW(f->FilterText());
      EXPECT_NO_THROW(f->DisplayText());
      TMemoryStream Again;
      EXPECT_NO_THROW(f->SaveToStream(&Again));
      EXPECT_NO_THROW(Records());
      Bytes.SetPosition(0);
      f->Clear();
      f->AddItem(nullptr, c->Columns[static_cast<std::size_t>(name)], fckLike, Variant(A("第%")), "");
      EXPECT_EQ(datatest::Saved(*f), Before);
    }
  }
  // The component data's settings before the damaged tree are put back too.
  auto Source = NewController();
  Source->AddColumn("Name", TuxStringValueType::Instance());
  Source->AddColumn("Age", TuxIntegerValueType::Instance());
  Source->Filter()->SetMaxValueListCount(9);
  Source->Filter()->AddItem(nullptr, Source->Columns[1], fckBetween, Variant(26), "26");
  TStringStream Text;
  Source->Filter()->WriteComponentData(&Text);
  TStringStream In(Text.DataString());
  try {
    f->ReadComponentData(&In);
    ADD_FAILURE() << "accepted";
  } catch (const Exception& E) {
    EXPECT_NE(E.Message.find("needs two values"), AnsiString::npos) << E.Message;
  }
  EXPECT_EQ(f->MaxValueListCount(), 0);
}

// Lists nest at most 64 levels below the root, when built as when read: the
// 65th is refused with a message and what was built stays, saves and reads
// back; a stream of 100,000 levels is refused without exhausting the stack.
TEST_F(ControllerFilterTest, NestingStopsAtSixtyFourLevelsForBuildingAndReading) {
  TuxDataFilterCriteria* f = c->Filter();
  TuxFilterCriteriaItemList* L = f->Root();
  for (int Level = 1; Level <= uxMaxFilterNesting; ++Level) L = L->AddItemList(Level % 2 ? fgoOr : fgoNotAnd);
  L->AddItem(c->Columns[static_cast<std::size_t>(age)], fckEqual, Variant(30), "30");
  const AnsiString Built = datatest::Saved(*f);
  for (int Extra = 0; Extra < 3; ++Extra) {
    try {
      L->AddItemList(fgoAnd);
      ADD_FAILURE() << "a 65th level";
    } catch (const EuxFilterCriteriaError& E) {
      EXPECT_NE(E.Message.find("64"), AnsiString::npos) << E.Message;
    }
  }
  EXPECT_EQ(datatest::Saved(*f), Built);
  f->SetActive(true);
  EXPECT_EQ(Records(), (std::vector<int>{0, 3}));  // 32 NOT AND levels cancel out
  EXPECT_FALSE(f->FilterText().empty());
  // Its own bytes read back, and Assign copies it.
  auto Other = NewController();
  Other->AddColumn("Name", TuxStringValueType::Instance());
  Other->AddColumn("Age", TuxIntegerValueType::Instance());
  TStringStream In(Built);
  ASSERT_NO_THROW(Other->Filter()->LoadFromStream(&In));
  EXPECT_EQ(datatest::Saved(*Other->Filter()), Built);
  ASSERT_NO_THROW(Other->Filter()->Assign(f));
  // A stream nested 65 and 100,000 levels deep.
  for (int Depth : {uxMaxFilterNesting + 1, 100000}) {
    SCOPED_TRACE(Depth);
    AnsiString Deep = datatest::FromHex("FFFFFFFF" "00" "01000000");
    const AnsiString Level = datatest::FromHex("01" "00" "01000000");
    for (int I = 0; I < Depth; ++I) Deep += Level;
    Deep += datatest::FromHex("00" "00" "00000000" "01000000" "00");
    TStringStream S(Deep);
    EXPECT_ANY_THROW(f->LoadFromStream(&S));
    EXPECT_EQ(datatest::Saved(*f), Built);
    EXPECT_EQ(f->LockCount(), 0);
  }
}


// Conditions on stored integers and 8-bit texts are decided from the record
// store; the same conditions inside a nested group go the criteria's general
// way. Both must keep the same records, whatever the values, options and
// group operator.
TEST(ControllerFilterFromTheStore, KeepsTheRecordsTheCriteriaKeep) {
  ControllerPtr c = NewController();
  const int text = c->AddColumn("Text", TuxStringValueType::Instance());
  const int number = c->AddColumn("Number", TuxIntegerValueType::Instance());
  const int large = c->AddColumn("Large", TuxLargeIntValueType::Instance());
  const int word = c->AddColumn("Word", TuxWordValueType::Instance());
  const Int64 big = Int64(1) << 40;
  c->Load({{Variant(A("春天 abc")), Variant(-5), Variant(big), Variant(65535)},
           {Variant(A("ABC 夏")), Variant(0), Variant(-big), Variant(0)},
           {Variant(""), Variant(50), Variant(Int64(49)), Variant(50)},
           {Null(), Null(), Null(), Null()},
           {Variant(A("乐乒乓球 xyz")), Variant(49), Variant(Int64(50)), Variant(49)},
           {Variant(A("秋_冬%")), Variant(2147483647), Variant(Int64(0)), Variant(1)}});
  TObject* textCol = c->Columns[static_cast<std::size_t>(text)];
  TObject* numberCol = c->Columns[static_cast<std::size_t>(number)];
  TObject* largeCol = c->Columns[static_cast<std::size_t>(large)];
  TObject* wordCol = c->Columns[static_cast<std::size_t>(word)];
  struct Condition {
    TObject* Column;
    Byte Kind;
    Variant Value;
  };
  struct Case {
    std::vector<Condition> Conditions;
    TuxFilterGroupOperator Group;
    TuxFilterCriteriaOptions Options;
  };
  const TuxFilterCriteriaOptions none{}, folded{fcoCaseInsensitive},
      softNull{fcoSoftNull, fcoIgnoreNull, fcoCaseInsensitive};
  const std::vector<Case> cases = {
      {{{numberCol, fckLess, Variant(50)}}, fgoAnd, none},
      {{{numberCol, fckGreaterEqual, Variant("49")}}, fgoAnd, none},
      {{{numberCol, fckNotEqual, Variant(0)}}, fgoAnd, softNull},
      {{{numberCol, fckEqual, Variant(2147483647)}}, fgoAnd, none},
      {{{largeCol, fckGreater, Variant(Int64(49))}}, fgoAnd, none},
      {{{largeCol, fckLessEqual, Variant(-big)}}, fgoAnd, none},
      {{{wordCol, fckGreater, Variant(49)}}, fgoAnd, none},
      {{{textCol, fckLike, Variant("%abc%")}}, fgoAnd, none},
      {{{textCol, fckLike, Variant("%abc%")}}, fgoAnd, folded},
      {{{textCol, fckLike, Variant(A("%乒%"))}}, fgoAnd, folded},
      {{{textCol, fckNotLike, Variant(A("%夏"))}}, fgoAnd, none},
      {{{textCol, fckLike, Variant("%")}}, fgoAnd, softNull},
      {{{textCol, fckNotLike, Variant("_%")}}, fgoAnd, softNull},
      {{{textCol, fckLike, Variant(A("秋_冬%"))}}, fgoAnd, none},
      {{{numberCol, fckLess, Variant(50)}, {textCol, fckLike, Variant("%A%")}}, fgoOr, folded},
      {{{numberCol, fckLess, Variant(50)}, {textCol, fckLike, Variant("%A%")}}, fgoAnd, none},
      {{{numberCol, fckLess, Variant(50)}, {wordCol, fckEqual, Variant(49)}}, fgoNotAnd, none},
      {{{numberCol, fckLess, Variant(50)}, {wordCol, fckEqual, Variant(49)}}, fgoNotOr, none},
  };
  auto records = [&] {
    std::vector<int> r;
    for (int i = 0; i < c->GetFilteredRecordCount(); ++i) r.push_back(c->GetFilteredRecordIndex(i));
    return r;
  };
  TuxDataFilterCriteria* f = c->Filter();
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE("case " + std::to_string(k));
    const Case& t = cases[k];
    std::vector<int> byStore, byCriteria;
    for (bool nested : {false, true}) {
      f->BeginUpdate();
      f->Clear();
      f->SetOptions(t.Options);
      TuxFilterCriteriaItemList* list = f->Root();
      if (nested) list = list->AddItemList(fgoAnd);
      list->SetBoolOperatorKind(t.Group);
      for (const Condition& q : t.Conditions) f->AddItem(list, q.Column, q.Kind, q.Value, "");
      f->SetActive(true);
      f->EndUpdate();
      (nested ? byCriteria : byStore) = records();
    }
    EXPECT_EQ(byStore, byCriteria);
  }
  // A few by hand: the numbers below 50 (nulls sort first, so the null row
  // too) and the texts with "abc" in any case.
  f->BeginUpdate();
  f->Clear();
  f->SetOptions(folded);
  f->AddItem(nullptr, numberCol, fckLess, Variant(50), "");
  f->EndUpdate();
  EXPECT_EQ(records(), (std::vector<int>{0, 1, 3, 4}));
  f->BeginUpdate();
  f->Clear();
  f->AddItem(nullptr, textCol, fckLike, Variant("%abc%"), "");
  f->EndUpdate();
  EXPECT_EQ(records(), (std::vector<int>{0, 1}));
}

}  // namespace
}  // namespace ctltest
