/*
 * Checks the property and handler tables: lookup by name, conversion to and from text, defaults,
 * and the rules for what is written out. SetUp registers the shared fixture classes, and some
 * tests add tables for local classes of their own. Those registrations are not undone, so each
 * such class is used by a single test. The events tests check how a method pointer is compared,
 * turned into an untyped TMethod and found again by its registered name.
 */
#include <gtest/gtest.h>

#include "platform/classes/tests/fixtures.h"

namespace {

class TypInfoTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTestClasses(); }
};

TEST_F(TypInfoTest, TablesInheritAndAnswerByName) {
  // Registered as "Caption"; the lookup ignores case.
  EXPECT_TRUE(IsPublishedProp(TTestControl::StaticClass(), "caption"));
  EXPECT_TRUE(IsPublishedProp(TTestControl::StaticClass(), "Tag"));   // from TComponent
  EXPECT_TRUE(IsPublishedProp(TTestControl::StaticClass(), "Link"));  // from TTestComponent
  EXPECT_FALSE(IsPublishedProp(TTestDataSet::StaticClass(), "Caption"));
  EXPECT_FALSE(IsPublishedProp(TTestControl::StaticClass(), "Nothing"));
  auto list = GetPropList(TTestControl::StaticClass());
  // Stops the test before the entries below are indexed if the list is too short.
  ASSERT_GE(list.size(), 3u);
  EXPECT_EQ(list[0]->Name, "Name");  // ancestors' entries first
  EXPECT_EQ(list[1]->Name, "Tag");

  // A bool is reported as an enumeration, like Align, and a reference to another component has the
  // same kind as a nested object.
  struct KindCase {
    const char* name;
    TTypeKind kind;
  } kinds[] = {{"Caption", tkString}, {"Hint", tkWString},  {"Left", tkInteger},    {"Big", tkInt64},
               {"Ratio", tkFloat},    {"Visible", tkEnumeration}, {"Accel", tkChar}, {"Align", tkEnumeration},
               {"Options", tkSet},    {"Font", tkClass},   {"Link", tkClass},      {"OnClick", tkMethod}};
  for (const auto& k : kinds) {
    const TPropInfo* p = GetPropInfo(TTestControl::StaticClass(), k.name);
    ASSERT_NE(p, nullptr) << k.name;
    EXPECT_EQ(p->Kind, k.kind) << k.name;
  }
  EXPECT_EQ(GetPropInfo(TTestControl::StaticClass(), "Font")->PropClass, TTestFont::StaticClass());
}

TEST_F(TypInfoTest, ReadAndWriteByNameAsTextAndTyped) {
  // The form owns both controls created below, so they are destroyed with it and need no delete.
  TTestForm form(nullptr);
  form.SetName("Form");
  auto* c = new TTestControl(&form);
  c->SetName("Button1");
  auto* other = new TTestControl(&form);
  // The name has to be set before Link is assigned, because the text is resolved to a component by
  // name.
  other->SetName("Other");

  // The dollar sign marks hexadecimal: 2 * 16 + 0 = 32.
  SetPropText(c, "Left", "$20");
  EXPECT_EQ(c->Left, 32);
  SetPropText(c, "Align", "taClient");
  EXPECT_EQ(GetEnumProp(c, "Align"), "taClient");
  // Sets are written in the order of the enumeration and without spaces, whatever order they were
  // given in.
  SetPropText(c, "Options", "[tsItalic, tsBold]");
  EXPECT_EQ(GetPropText(c, "Options"), "[tsBold,tsItalic]");
  // The part before the dot yields the nested object, and the rest is looked up in that object's
  // own table.
  SetPropText(c, "Font.Name", "Arial");
  EXPECT_EQ(c->Font.Name, "Arial");
  EXPECT_EQ(GetStrProp(c, "Font.Name"), "Arial");
  SetPropText(c, "Ratio", "2.5");
  EXPECT_DOUBLE_EQ(GetFloatProp(c, "Ratio"), 2.5);
  SetPropText(c, "Visible", "false");
  EXPECT_EQ(GetOrdProp(c, "Visible"), 0);
  SetPropText(c, "Link", "Other");
  EXPECT_EQ(GetObjectProp(c, "Link"), other);
  EXPECT_EQ(GetPropText(c, "Link"), "Other");
  // The handler is found on the form that owns the control, so calling the event raises the form's
  // counter.
  SetPropText(c, "OnClick", "Button1Click");
  EXPECT_EQ(GetPropText(c, "OnClick"), "Button1Click");
  c->OnClick(c);
  EXPECT_EQ(form.Clicks, 1);
  // Needs more than 32 bits, so a cut to int anywhere on the way would give 0.
  SetInt64Prop(c, "Big", INT64_C(1) << 40);
  EXPECT_EQ(c->Big, INT64_C(1) << 40);
  SetWideStrProp(c, "Hint", u"\u4E2D");
  EXPECT_EQ(GetWideStrProp(c, "Hint"), u"\u4E2D");

  // Each entry fails for its own reason. EditKeyPress does exist, but it also takes a char&, so it
  // does not fit OnClick; Caption.Length fails because a string has no properties to step into.
  struct Bad {
    const char* name;
    const char* value;
  } bad[] = {{"Left", "12x"}, {"Align", "taNowhere"}, {"Options", "[tsBlink]"}, {"Ratio", "abc"},
             {"Link", "Nobody"}, {"OnClick", "EditKeyPress"}, {"OnClick", "Missing"}, {"Nothing", "1"},
             {"Caption.Length", "1"}};
  for (const auto& b : bad) EXPECT_ANY_THROW(SetPropText(c, b.name, b.value)) << b.name << "=" << b.value;
  // The rejected "12x" has not disturbed the 32 set earlier.
  EXPECT_EQ(c->Left, 32);
  // The typed getters do not convert: asking for an integer as a string is an error, although
  // GetPropText would give its text.
  EXPECT_THROW(GetStrProp(c, "Left"), EPropertyError);  // wrong kind
  try {
    GetOrdProp(c, "Nothing");
    FAIL();
  } catch (const EPropertyError& e) {
    EXPECT_EQ(e.Message, "Property Nothing does not exist");
  }
}

TEST_F(TypInfoTest, DefaultsAndStoredDecideWhatIsWritten) {
  TTestControl c(nullptr);
  const TPropInfo* left = GetPropInfo(&c, "Left");
  const TPropInfo* caption = GetPropInfo(&c, "Caption");
  const TPropInfo* ratio = GetPropInfo(&c, "Ratio");
  const TPropInfo* name = GetPropInfo(&c, "Name");
  EXPECT_TRUE(IsDefaultPropValue(&c, left));
  EXPECT_TRUE(IsDefaultPropValue(&c, caption));
  EXPECT_TRUE(IsDefaultPropValue(&c, ratio));
  c.Left = 1;
  c.Caption = "x";
  // Ratio's registered default is 1.0, so zero counts as a change.
  c.Ratio = 0;
  EXPECT_FALSE(IsDefaultPropValue(&c, left));
  EXPECT_FALSE(IsDefaultPropValue(&c, caption));
  EXPECT_FALSE(IsDefaultPropValue(&c, ratio));
  // The default belongs to the table entry and stays 0 although the object now holds 1.
  EXPECT_EQ(left->DefaultOrd, 0);
  // The name is not stored as a property; in the text it appears in the object's opening line, as
  // in "object T: TStoredTest".
  EXPECT_FALSE(IsStoredProp(&c, name));
  EXPECT_TRUE(IsStoredProp(&c, "Caption"));
}

class TStoredTest : public TComponent {
  PV_CLASS(TStoredTest, TComponent)
 public:
  explicit TStoredTest(TComponent* o) : TComponent(o) {}
  int Count = 0;
  int Mode = 3;
  // As a signed int this is -2147483640. The registered default is the same bit pattern as an
  // unsigned constant, so the two match only if the default is brought to the property's type
  // before comparing.
  int Colour = static_cast<int>(0x80000008u);
  // The limit itself is not stored: 10 gives false and 11 gives true.
  bool IsCountStored() const { return Count > 10; }
};

TEST_F(TypInfoTest, StoredPredicateAndOverriddenDefault) {
  RegisterProps<TStoredTest>([](TPropBuilder<TStoredTest>& p) {
    p.Field("Count", &TStoredTest::Count).Stored(&TStoredTest::IsCountStored);
    p.Field("Mode", &TStoredTest::Mode);  // no default: always written
    // Tag reads the Mode field here, so the same value 3 equals the default under this name and
    // has no default under the other.
    p.Field("Tag", &TStoredTest::Mode).Default(3);  // replaces the inherited entry in place
    p.Field("Colour", &TStoredTest::Colour).Default(0x80000008u);  // unsigned constant, signed property
  });
  TStoredTest t(nullptr);
  t.SetName("T");
  t.Count = 5;
  EXPECT_FALSE(IsStoredProp(&t, "Count"));
  t.Count = 11;
  EXPECT_TRUE(IsStoredProp(&t, "Count"));
  auto list = GetPropList(TStoredTest::StaticClass());
  // Still the second entry, right after Name: an override takes over the inherited position.
  EXPECT_EQ(list[1]->Name, "Tag");
  EXPECT_EQ(list[1]->DefaultOrd, 3);
  AnsiString text = WriteComponentToText(&t);
  // Count passes its predicate at 11, and Mode has no default to match. Tag and Colour equal their
  // defaults and are left out.
  EXPECT_EQ(text, "object T: TStoredTest\n  Count = 11\n  Mode = 3\nend\n");
}

TEST_F(TypInfoTest, EnumAndSetNames) {
  const TEnumInfo* e = TEnumNames<TTestAlign>::Info();
  EXPECT_EQ(e->TypeName, "TTestAlign");
  EXPECT_EQ(GetEnumName(e, 2), "taBottom");
  // A value past the last name comes back as its digits instead of raising an error.
  EXPECT_EQ(GetEnumName(e, 9), "9");
  // Names are matched without regard to case, and an unknown one gives -1.
  EXPECT_EQ(GetEnumValue(e, "TACLIENT"), 3);
  EXPECT_EQ(GetEnumValue(e, "x"), -1);
  const TEnumInfo* s = TEnumNames<TTestStyle>::Info();
  // Each bit stands for the enumeration value of that number: bit 0 is tsBold and bit 2 is
  // tsUnderline.
  EXPECT_EQ(SetToString(s, 0b101), "[tsBold,tsUnderline]");
  // With false as the last argument the brackets are left off, so an empty set gives an empty
  // string.
  EXPECT_EQ(SetToString(s, 0, false), "");
  EXPECT_EQ(StringToSet(s, " [ tsUnderline ,tsBold ] "), 0b101u);
  EXPECT_EQ(StringToSet(s, "[]"), 0u);
  // Spaces and order are free, but the closing bracket is required.
  EXPECT_THROW(StringToSet(s, "[tsBold"), EPropertyConvertError);
}

// A plain object rather than a component, to show that events need only a TObject. The two
// handlers add different amounts, so the sum tells them apart.
struct THost : TObject {
  int Calls = 0;
  void A(TObject*) { ++Calls; }
  void B(TObject*) { Calls += 10; }
  int Twice(int x) const { return 2 * x; }
};

TEST_F(TypInfoTest, EventsCompareByObjectAndFunction) {
  THost h1, h2;
  TNotifyEvent a1(&h1, &THost::A), a1b(&h1, &THost::A), a2(&h2, &THost::A), b1(&h1, &THost::B), nil;
  EXPECT_TRUE(a1 == a1b);
  EXPECT_FALSE(a1 == a2);
  EXPECT_FALSE(a1 == b1);
  EXPECT_TRUE(nil == nullptr);
  EXPECT_FALSE(nil);
  EXPECT_TRUE(a1);
  // Calling an empty event throws, so callers have to test it first.
  EXPECT_THROW(nil(nullptr), EInvalidOperation);
  a1(nullptr);
  b1(nullptr);
  // One call of each handler: 1 + 10.
  EXPECT_EQ(h1.Calls, 11);

  // swapping through the untyped form keeps identity
  TMethod m = a2.ToMethod();
  EXPECT_TRUE(TNotifyEvent::FromMethod(m) == a2);
  // The untyped form remembers which signature it was made from, so turning it into another event
  // type is refused.
  EXPECT_THROW(TKeyPressEvent::FromMethod(m), EInvalidCast);
  // An empty method turns into an empty event without an error.
  EXPECT_FALSE(TNotifyEvent::FromMethod(TMethod{}));

  // An event may also return a value and may be bound to a const method.
  TEvent<int(int)> twice(&h1, &THost::Twice);
  EXPECT_EQ(twice(21), 42);
}

TEST_F(TypInfoTest, HandlersAreFoundByNameAndNamedBack) {
  TTestForm form(nullptr);
  TMethod m = MethodByName(&form, "button1click");
  ASSERT_TRUE(m.Assigned());
  // The lookup ignores case, but the name given back is the registered spelling.
  EXPECT_EQ(MethodName(m), "Button1Click");
  TNotifyEvent e = TNotifyEvent::FromMethod(m);
  EXPECT_TRUE(e == TNotifyEvent(&form, &TTestForm::Button1Click));
  e(nullptr);
  EXPECT_EQ(form.Clicks, 1);
  EXPECT_FALSE(MethodByName(&form, "Nope").Assigned());
  THost h;
  // THost has no handlers registered, so there is no name to give.
  EXPECT_EQ(MethodName(TNotifyEvent(&h, &THost::A).ToMethod()), "");
}

// Classes whose tables are given in pieces, as several start-up units do.
class TPieceFont : public TPersistent {
  PV_CLASS(TPieceFont, TPersistent)
 public:
  int Size = 9;
  AnsiString Face = "Default";
};

class TPieceBase : public TComponent {
  PV_CLASS(TPieceBase, TComponent)
 public:
  explicit TPieceBase(TComponent* o) : TComponent(o) {}
  // The child is constructed with these values too, while its own registered defaults end up
  // different; that is why both properties appear in the written text.
  int Width = 64;
  int Mode = 1;
};

class TPieceChild : public TPieceBase {
  PV_CLASS(TPieceChild, TPieceBase)
 public:
  explicit TPieceChild(TComponent* o) : TPieceBase(o) {}
  AnsiString Caption;
  TPieceFont Font;
  TPieceFont* GetFont() { return &Font; }
};

TEST_F(TypInfoTest, TablesGivenInPiecesApplyInOrderWhenFirstRead) {
  // The descendant is registered before its ancestor, twice for one class;
  // the last registration of a name decides its default.
  RegisterProps<TPieceChild>([](TPropBuilder<TPieceChild>& p) {
    p.Field("Caption", &TPieceChild::Caption);
    // The member is declared in TPieceBase, so its address has the type of a base member; the cast
    // turns it into the child's member pointer that this builder works with.
    p.Field("Width", static_cast<int TPieceChild::*>(&TPieceChild::Width)).Default(80);  // replaces the ancestor's entry in place
    p.Prop("Font", &TPieceChild::GetFont);
  });
  RegisterProps<TPieceBase>([](TPropBuilder<TPieceBase>& p) {
    p.Field("Width", &TPieceBase::Width).Default(64);
    p.Field("Mode", &TPieceBase::Mode).Default(1);
  });
  RegisterProps<TPieceFont>([](TPropBuilder<TPieceFont>& p) {
    p.Field("Size", &TPieceFont::Size).Default(9);
    p.Field("Face", &TPieceFont::Face).Default("Default");
  });
  RegisterProps<TPieceChild>([](TPropBuilder<TPieceChild>& p) { p.Field("Mode", static_cast<int TPieceChild::*>(&TPieceChild::Mode)).Default(2); });
  // a table that needs its registration's own data is built at once, after
  // the pieces given before it
  const AnsiString prefix = "piece:";
  RegisterProps<TPieceChild>([prefix](TPropBuilder<TPieceChild>& p) {
    // Computed from the caption with no setter, which makes the property read-only and keeps it
    // out of the text.
    p.Prop("Label", [prefix](TPieceChild* c) { return prefix + c->Caption; });
    // The third entry for Width: the ancestor's 64, then 80, and now 100, which is the one that
    // counts.
    p.Field("Width", static_cast<int TPieceChild::*>(&TPieceChild::Width)).Default(100);
  });
  // The reader needs the class registered to create C1 and C2 from the text; TTestModule was
  // already registered in SetUp.
  RegisterClasses({TPieceChild::StaticClass()});

  // First read by the reader and the writer, the nested object's table on the way.
  const AnsiString text =
      "object M: TTestModule\n"
      "  object C1: TPieceChild\n"
      "    Caption = 'abc'\n"
      "    Mode = 1\n"
      "    Font.Size = 12\n"
      "  end\n"
      "  object C2: TPieceChild\n"
      "  end\n"
      "end\n";
  // The caller owns the returned root. C1 and C2 belong to the module, so the pointers below are
  // valid only while it lives.
  std::unique_ptr<TComponent> m(ReadComponentFromText(text, nullptr));
  ASSERT_NE(m, nullptr);
  auto* c1 = dynamic_cast<TPieceChild*>(m->FindComponent("C1"));
  auto* c2 = dynamic_cast<TPieceChild*>(m->FindComponent("C2"));
  ASSERT_TRUE(c1 && c2);
  EXPECT_EQ(c1->Caption, "abc");
  EXPECT_EQ(c1->Mode, 1);
  EXPECT_EQ(c1->Font.Size, 12);
  // C2 has its fields as constructed: Width 64 and Mode 1 differ from the
  // child's defaults (100, 2), Font's and Caption's equal theirs; the
  // read-only Label is not written
  EXPECT_EQ(WriteComponentToText(m.get()),
            "object M: TTestModule\n"
            "  object C1: TPieceChild\n"
            "    Width = 64\n"
            "    Mode = 1\n"
            "    Caption = 'abc'\n"
            "    Font.Size = 12\n"
            "  end\n"
            "  object C2: TPieceChild\n"
            "    Width = 64\n"
            "    Mode = 1\n"
            "  end\n"
            "end\n");

  // The child's later pieces change only its own table: its Width is 100 while the base keeps 64.
  struct Case {
    TClass cls;
    const char* name;
    Int64 defaultOrd;
  } cases[] = {{TPieceBase::StaticClass(), "Width", 64}, {TPieceBase::StaticClass(), "Mode", 1},
               {TPieceChild::StaticClass(), "Width", 100}, {TPieceChild::StaticClass(), "Mode", 2},
               {TPieceFont::StaticClass(), "Size", 9}};
  for (const Case& c : cases) {
    const TPropInfo* p = GetPropInfo(c.cls, c.name);
    ASSERT_NE(p, nullptr) << c.cls->Name << "." << c.name;
    EXPECT_TRUE(p->HasDefault);
    EXPECT_EQ(p->DefaultOrd, c.defaultOrd) << c.cls->Name << "." << c.name;
  }
  std::vector<AnsiString> names;
  for (const TPropInfo* p : GetPropList(TPieceChild::StaticClass())) names.push_back(p->Name);
  // The ancestors' entries come first. Width and Mode keep the places the base gave them although
  // the child replaced both, and the child's new names follow in the order registered.
  EXPECT_EQ(names, (std::vector<AnsiString>{"Name", "Tag", "Width", "Mode", "Caption", "Font", "Label"}));

  // An entry copied keeps its own getter (the captured text goes with it).
  TPropInfo copy = *GetPropInfo(TPieceChild::StaticClass(), "Label");
  TPropValue v;
  copy.Get(c1, v);
  EXPECT_EQ(v.Str, "piece:abc");
  EXPECT_TRUE(copy.ReadOnly());

  // A piece given after the table was read is seen by the next read.
  RegisterProps<TPieceBase>([](TPropBuilder<TPieceBase>& p) { p.Field("Mode", &TPieceBase::Mode).Default(5); });
  EXPECT_EQ(GetPropInfo(TPieceBase::StaticClass(), "Mode")->DefaultOrd, 5);
  // The new base default does not reach the child, because the child's own piece still overrides
  // it with 2.
  EXPECT_EQ(GetPropInfo(TPieceChild::StaticClass(), "Mode")->DefaultOrd, 2);
}

}  // namespace
