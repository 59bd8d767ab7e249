/*
 * Checks the path from a text description to a live component tree and back. Text is parsed into a
 * description tree, the reader creates the components and applies their values, references are
 * settled once the components exist, and writing the result must give text that reads back the
 * same. The fixture reads a data module before each test, because form descriptions refer to it by
 * name as a global root. Other groups cover malformed text with its line numbers, components freed
 * during a read, values that cannot be stored, and collections with published values of their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "platform/classes/tests/fixtures.h"

namespace {

// Form texts refer into this root as LibDataModule.libDS. Left and Top of libDS come back packed
// together in DesignInfo.
const char* kModuleText =
    "object LibDataModule: TTestModule\n"
    "  object libDS: TTestDataSet\n"
    "    TableName = 'books'\n"
    "    Left = 24\n"
    "    Top = 16\n"
    "  end\n"
    "end\n";

// Button1 carries properties in many different value forms. Its Link names Edit1, which is
// declared further down, so the text also needs forward references; the Link of the form points
// into another root.
const char* kFormText =
    "object MainForm: TTestForm\n"
    "  Tag = 7\n"
    "  Link = LibDataModule.libDS\n"
    "  object Panel1: TTestControl\n"
    "    Align = taTop\n"
    "    object Button1: TTestControl\n"
    "      Caption = 'It''s '#13#10'\xD6\xD0\xCE\xC4' +\n"
    "        ' more'\n"
    "      Hint = 'h'#20013'i'\n"
    "      Left = $10\n"
    "      Big = 123456789012\n"
    "      Ratio = 0.25\n"
    "      Visible = False\n"
    "      Accel = 'K'\n"
    "      Options = [tsBold, tsUnderline]\n"
    "      Font.Name = 'Tahoma'\n"
    "      Font.Style = [tsItalic]\n"
    "      Items.Strings = (\n"
    "        'one'\n"
    "        'two')\n"
    "      Columns = <\n"
    "        item\n"
    "          Title = 'A'\n"
    "        end\n"
    "        item\n"
    "          Title = 'B'\n"
    "          Width = 10\n"
    "        end>\n"
    "      Data = {\n"
    "        00FF10\n"
    "        7F}\n"
    "      Points = (1 -2 $30)\n"
    "      Link = Edit1\n"
    "      OnClick = Button1Click\n"
    "    end\n"
    "  end\n"
    "  object Edit1: TTestControl\n"
    "    OnKeyPress = EditKeyPress\n"
    "    OnClick = Button1Click\n"
    "  end\n"
    "end\n";

// Tests keep forms in form and form2 so that TearDown frees them even after a failed assertion. A
// test that deletes one itself has to reset the pointer, or it would be deleted twice.
class FilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestClasses();
    EventLog().clear();
    module = new TTestModule(nullptr);
    ReadComponentFromText(kModuleText, module);
  }
  // Forms go before the module they may link to, and deleting a null pointer does nothing.
  void TearDown() override {
    delete form;
    delete form2;
    delete module;
  }
  // The caller owns the returned form. When the read throws, the new form is freed here and the
  // error passed on, since the caller gets no pointer to free.
  TTestForm* ReadForm(const AnsiString& text) {
    auto* f = new TTestForm(nullptr);
    try {
      ReadComponentFromText(text, f);
    } catch (...) {
      delete f;
      throw;
    }
    return f;
  }
  TTestModule* module = nullptr;
  TTestForm* form = nullptr;
  TTestForm* form2 = nullptr;
};

TEST_F(FilerTest, DescriptionBuildsLiveTree) {
  form = ReadForm(kFormText);
  EXPECT_EQ(form->Name(), "MainForm");
  EXPECT_EQ(form->Tag(), 7);
  ASSERT_EQ(form->ComponentCount(), 3);  // everything is owned by the root
  TTestControl* button = form->Button1;  // fields are bound by name
  ASSERT_NE(button, nullptr);
  ASSERT_NE(form->Panel1, nullptr);
  EXPECT_EQ(button->GetParentComponent(), form->Panel1);
  EXPECT_EQ(form->Panel1->GetParentComponent(), form);
  EXPECT_EQ(form->Panel1->Align, taTop);

  // The doubled quote stands for one quote, #13#10 adds the line break, and the plus sign joins
  // the text of the next line.
  EXPECT_EQ(button->Caption, "It's \r\n\xD6\xD0\xCE\xC4 more");
  EXPECT_EQ(button->Hint, u"h\u4E2Di");
  // The text has $10, which is hexadecimal for 16.
  EXPECT_EQ(button->Left, 16);
  EXPECT_EQ(button->Big, 123456789012LL);
  EXPECT_DOUBLE_EQ(button->Ratio, 0.25);
  EXPECT_FALSE(button->Visible);
  EXPECT_EQ(button->Accel, 'K');
  EXPECT_EQ(button->Options, (TTestStyles{tsBold, tsUnderline}));
  EXPECT_EQ(button->Font.Name, "Tahoma");
  EXPECT_EQ(button->Font.Style, TTestStyles{tsItalic});
  // The text sets no Font.Size, so the value from construction is still there.
  EXPECT_EQ(button->Font.Size, 9);
  ASSERT_EQ(button->Items.Count(), 2);
  EXPECT_EQ(button->Items.Strings(1), "two");
  ASSERT_EQ(button->Columns.Count(), 2);
  EXPECT_EQ(static_cast<TTestColumn*>(button->Columns.Items(0))->Title, "A");
  EXPECT_EQ(static_cast<TTestColumn*>(button->Columns.Items(0))->Width, 64);
  EXPECT_EQ(static_cast<TTestColumn*>(button->Columns.Items(1))->Width, 10);
  // The two hex lines form one value of four bytes. The length is given because the first byte is
  // zero and would end a C string.
  EXPECT_EQ(button->Data, AnsiString("\x00\xFF\x10\x7F", 4));
  EXPECT_EQ(button->Points, (std::vector<int>{1, -2, 48}));

  // references: forward within the root and across roots
  EXPECT_EQ(button->Link(), form->FindComponent("Edit1"));
  EXPECT_EQ(form->Link(), module->FindComponent("libDS"));
  // Top goes in the upper 16 bits and Left in the lower: 16 * 65536 + 24 = 1048600.
  EXPECT_EQ(module->FindComponent("libDS")->DesignInfo(), (16 << 16) | 24);

  // handlers fire on the form
  button->OnClick(button);
  auto* edit = static_cast<TTestControl*>(form->FindComponent("Edit1"));
  edit->OnClick(edit);
  EXPECT_EQ(form->Clicks, 2);
  // Both handlers were bound from the name Button1Click, so they must compare equal.
  EXPECT_TRUE(button->OnClick == edit->OnClick);
  char key = 'x';
  edit->OnKeyPress(edit, key);
  EXPECT_EQ(form->LastKey, "x");

  // state after reading
  for (int i = 0; i < form->ComponentCount(); ++i) {
    EXPECT_FALSE(form->Components(i)->ComponentState().Contains(csLoading));
    EXPECT_FALSE(form->Components(i)->ComponentState().Contains(csReading));
  }
}

// A component owned by the container that writes it as its child is read
// back owned by the root, so a reference to it is written by its name alone:
// the description reads back whole and writes again the same.
TEST_F(FilerTest, AChildItsContainerOwnsIsReferredToAsItReadsBack) {
  form = new TTestForm(nullptr);
  form->SetName("OwnForm");
  auto* panel = new TTestControl(form);
  panel->SetName("Panel1");
  panel->SetParentComponent(form);
  panel->WritesOwnChildren = true;
  // panel owns inner as well as being its parent, so a path through owners would be Panel1.Inner.
  // Once read back the form owns it, and that path would no longer match the tree.
  auto* inner = new TTestControl(panel);
  inner->SetName("Inner");
  inner->SetParentComponent(panel);
  auto* edit = new TTestControl(form);
  edit->SetName("Edit1");
  edit->SetParentComponent(form);
  edit->SetLink(inner);
  const AnsiString text = WriteComponentToText(form);
  EXPECT_NE(text.find("Link = Inner\n"), AnsiString::npos) << text;
  delete form;
  form = nullptr;
  ASSERT_NO_THROW(form = ReadForm(text)) << text;
  auto* readInner = dynamic_cast<TTestControl*>(form->FindComponent("Inner"));
  ASSERT_NE(readInner, nullptr);
  EXPECT_EQ(readInner->GetParentComponent(), form->FindComponent("Panel1"));
  auto* readEdit = dynamic_cast<TTestControl*>(form->FindComponent("Edit1"));
  ASSERT_NE(readEdit, nullptr);
  EXPECT_EQ(readEdit->Link(), readInner);
  // Writing the tree that was read must give the same text, although the owner of Inner has
  // changed from the panel to the form.
  EXPECT_EQ(WriteComponentToText(form), text);
}

TEST_F(FilerTest, LoadedRunsOnceForEachComponentRootFirst) {
  // SetUp clears the log before it reads the module, so whatever that read logged is dropped here.
  EventLog().clear();
  form = ReadForm(kFormText);
  std::vector<std::string> loaded;
  for (auto& e : EventLog())
    if (e.rfind("loaded ", 0) == 0) loaded.push_back(e);
  // The order is that of the text, with a parent before its children.
  EXPECT_EQ(loaded, (std::vector<std::string>{"loaded MainForm", "loaded Panel1", "loaded Button1", "loaded Edit1"}));
}

TEST_F(FilerTest, WriteThenReadGivesEqualTree) {
  form = ReadForm(kFormText);
  AnsiString text = WriteComponentToText(form);
  // Only values that differ from the defaults are stored.
  EXPECT_EQ(text.find("Font.Size"), AnsiString::npos) << text;
  // Button1 stores 0.25; the other controls leave Ratio alone and must not write it.
  EXPECT_EQ(text.find("Ratio = 1"), AnsiString::npos) << text;
  EXPECT_NE(text.find("Items.Strings = (\n"), AnsiString::npos) << text;
  EXPECT_NE(text.find("OnClick = Button1Click"), AnsiString::npos) << text;
  EXPECT_NE(text.find("Link = LibDataModule.libDS"), AnsiString::npos) << text;

  // The first form must be gone before the text is read again: a second live root named MainForm
  // would be renamed MainForm_1 and the texts would differ.
  delete form;
  form = nullptr;
  form2 = ReadForm(text);
  EXPECT_EQ(WriteComponentToText(form2), text);
  TTestControl* button = form2->Button1;
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Caption, "It's \r\n\xD6\xD0\xCE\xC4 more");
  EXPECT_EQ(button->Hint, u"h\u4E2Di");
  EXPECT_EQ(button->Data, AnsiString("\x00\xFF\x10\x7F", 4));
  EXPECT_EQ(button->Points, (std::vector<int>{1, -2, 48}));
  EXPECT_EQ(button->GetParentComponent(), form2->Panel1);
  // The handler must be bound to the new form, whose own count goes from zero to one.
  button->OnClick(button);
  EXPECT_EQ(form2->Clicks, 1);
}

TEST_F(FilerTest, RoundTripKeepsAwkwardValues) {
  form = new TTestForm(nullptr);
  form->SetName("F");
  auto* c = new TTestControl(form);
  c->SetName("C");
  c->SetParentComponent(form);
  // Seven bytes: two letters around a quote, the control bytes 01 and 7F, and two bytes above 127.
  // The length is given to match.
  c->Caption = AnsiString("a'b\x01\x7F\xB0\xA1", 7);
  // One character from Latin-1, the highest 16-bit value, and the quote that delimits strings.
  c->Hint = u"\u00E9\uFFFF'";
  c->Ratio = 3.0;
  // The smallest 64-bit value is written as a subtraction because its magnitude does not fit in a
  // long long literal; the next line does the same for int.
  c->Big = -9223372036854775807LL - 1;
  c->Left = -2147483647 - 1;
  c->Accel = '\'';
  c->Data = AnsiString(1000, '\xAB');
  auto* latin = new TTestControl(form);
  latin->SetName("Latin");
  latin->SetParentComponent(form);
  // Here the one character above 127 still fits in a single byte, unlike the Hint of the other
  // control, which also holds FFFF.
  latin->Hint = u"caf\u00E9";
  AnsiString text = WriteComponentToText(form);
  delete form;
  form = nullptr;
  form2 = ReadForm(text);
  auto* d = static_cast<TTestControl*>(form2->FindComponent("C"));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Caption, AnsiString("a'b\x01\x7F\xB0\xA1", 7));
  EXPECT_EQ(d->Hint, u"\u00E9\uFFFF'");
  EXPECT_DOUBLE_EQ(d->Ratio, 3.0);
  EXPECT_EQ(d->Big, -9223372036854775807LL - 1);
  EXPECT_EQ(d->Left, -2147483647 - 1);
  EXPECT_EQ(d->Accel, '\'');
  EXPECT_EQ(d->Data, AnsiString(1000, '\xAB'));
  auto* latin2 = static_cast<TTestControl*>(form2->FindComponent("Latin"));
  ASSERT_NE(latin2, nullptr);
  EXPECT_EQ(latin2->Hint, u"caf\u00E9");
}

// line is the 1-based line the message must name, and fragment is a part of the message, so the
// surrounding wording stays free.
struct BadCase {
  const char* name;
  const char* text;
  int line;
  const char* fragment;
};

// Inherits the set-up, so LibDataModule exists and the cross-root case fails on noDS alone.
class FilerErrorTest : public FilerTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(FilerErrorTest, RaisesReadErrorWithLineAndLeavesNothing) {
  const BadCase& c = GetParam();
  auto* f = new TTestForm(nullptr);
  // The form gets a name and a component before the read, so the test can tell what the read made
  // from what was there: Existing must survive the undo.
  f->SetName("Keep");
  auto* existing = new TTestControl(f);
  existing->SetName("Existing");
  try {
    ReadComponentFromText(c.text, f);
    FAIL() << "no error for " << c.name;
  } catch (const EReadError& e) {
    AnsiString msg = e.Message;
    EXPECT_NE(msg.find(c.fragment), AnsiString::npos) << msg;
    EXPECT_NE(msg.find("on line " + std::to_string(c.line)), AnsiString::npos) << msg;
  }
  // The components the failed read created are gone; what was there stays.
  EXPECT_EQ(f->ComponentCount(), 1);
  EXPECT_EQ(f->Components(0), existing);
  // Where the read got as far as creating Button1, removing it must also clear the bound field.
  EXPECT_EQ(f->Button1, nullptr);
  EXPECT_FALSE(f->ComponentState().Contains(csLoading));
  EXPECT_FALSE(existing->ComponentState().Contains(csReading));
  delete f;
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, FilerErrorTest,
    ::testing::Values(
        BadCase{"MissingEnd", "object F: TTestForm\n  object Button1: TTestControl\n    Left = 1\n  end\n", 5, "'end' expected"},
        BadCase{"UnknownClass", "object F: TTestForm\n  object Button1: TTestControl\n  end\n  object X: TNoSuchClass\n  end\nend\n", 4,
                "Class TNoSuchClass not found"},
        BadCase{"UnknownProperty", "object F: TTestForm\n  object Button1: TTestControl\n    Left = 1\n    Bogus = 2\n  end\nend\n", 4,
                "Button1.Bogus: Property Bogus does not exist"},
        BadCase{"UnknownNestedProperty", "object F: TTestForm\n  object Button1: TTestControl\n    Font.Colour = 1\n  end\nend\n", 3,
                "Property Colour does not exist"},
        BadCase{"BadString", "object F: TTestForm\n  object Button1: TTestControl\n    Caption = 'abc\n  end\nend\n", 3,
                "Unterminated string"},
        BadCase{"BadStringJoin", "object F: TTestForm\n  object Button1: TTestControl\n    Caption = 'abc' +\n  end\nend\n", 4,
                "String expected"},
        BadCase{"OddBinary", "object F: TTestForm\n  object Button1: TTestControl\n    Data = {\n      ABC}\n  end\nend\n", 4,
                "odd number of digits"},
        BadCase{"BadBinaryDigit", "object F: TTestForm\n  object Button1: TTestControl\n    Data = {AG}\n  end\nend\n", 3,
                "Invalid binary value"},
        BadCase{"MissingReference", "object F: TTestForm\n  object Button1: TTestControl\n    Link = Nobody\n  end\nend\n", 3,
                "Component 'Nobody' not found"},
        BadCase{"MissingCrossRootReference", "object F: TTestForm\n  object Button1: TTestControl\n  end\n  Link = LibDataModule.noDS\nend\n",
                4, "Component 'LibDataModule.noDS' not found"},
        BadCase{"UnknownEnum", "object F: TTestForm\n  object Button1: TTestControl\n    Align = taSideways\n  end\nend\n", 3,
                "'taSideways' is not a valid TTestAlign value"},
        BadCase{"UnknownSetElement", "object F: TTestForm\n  object Button1: TTestControl\n    Options = [tsBold, tsBlink]\n  end\nend\n",
                3, "'tsBlink' is not a valid TTestStyle value"},
        BadCase{"UnknownHandler", "object F: TTestForm\n  object Button1: TTestControl\n    OnClick = NoSuchClick\n  end\nend\n", 3,
                "Method 'NoSuchClick' not found"},
        BadCase{"WrongHandlerSignature", "object F: TTestForm\n  object Button1: TTestControl\n    OnClick = EditKeyPress\n  end\nend\n",
                3, "incompatible parameter list"},
        BadCase{"WrongValueKind", "object F: TTestForm\n  object Button1: TTestControl\n    Left = 'x'\n  end\nend\n", 3,
                "Invalid property value"},
        BadCase{"IntegerOutOfRange", "object F: TTestForm\n  object Button1: TTestControl\n    Left = 99999999999\n  end\nend\n", 3,
                "out of range"},
        BadCase{"FloatOutOfRange", "object F: TTestForm\n  object Button1: TTestControl\n    Ratio = 1e999\n  end\nend\n", 3,
                "Number out of range"},
        BadCase{"NegativeFloatOutOfRange", "object F: TTestForm\n  object Button1: TTestControl\n    Ratio = -2.5e309\n  end\nend\n",
                3, "Number out of range"},
        BadCase{"VariantFloatOutOfRange", "object F: TTestForm\n  object Button1: TTestControl\n    Value = 1.0e400\n  end\nend\n",
                3, "Number out of range"},
        BadCase{"BadListItem", "object F: TTestForm\n  object Button1: TTestControl\n    Points = (\n      1\n      'x')\n  end\nend\n", 5,
                "Invalid property value"},
        BadCase{"DuplicateName", "object F: TTestForm\n  object Button1: TTestControl\n  end\n  object Existing: TTestControl\n  end\nend\n", 4,
                "A component named Existing already exists"},
        BadCase{"InvalidName", "object F: TTestForm\n  object Button1: TTestControl\n  end\n  object Existing: TTestControl\n  end\n  object 9: TTestControl\n  end\nend\n",
                6, "Identifier expected"},
        BadCase{"InheritedWithoutAncestor", "object F: TTestForm\n  inherited Ghost: TTestControl\n  end\nend\n", 2,
                "Ancestor for 'Ghost' not found"},
        BadCase{"NotAComponent", "object F: TTestForm\n  object Col: TTestColumn\n  end\nend\n", 2, "is not a component class"},
        BadCase{"TextAfterEnd", "object F: TTestForm\nend\nobject G: TTestForm\nend\n", 3, "Text after the final 'end'"},
        BadCase{"BadCollection", "object F: TTestForm\n  object Button1: TTestControl\n    Columns = <\n      thing\n      end>\n  end\nend\n", 4,
                "'item' expected"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST_F(FilerTest, SecondInstanceOfRootGetsUniqueName) {
  form = ReadForm(kFormText);
  // Both forms are alive at once, so the second cannot take the name; the first must still be the
  // one found globally.
  form2 = ReadForm(kFormText);
  EXPECT_EQ(form2->Name(), "MainForm_1");
  EXPECT_EQ(FindGlobalComponent("MainForm"), form);
}

TEST_F(FilerTest, InheritedDescriptionChangesExistingComponents) {
  form = ReadForm(kFormText);
  // The word inherited finds a component that is already there by name and changes the listed
  // values, while object creates a new one; both kinds are mixed under Panel1.
  ReadComponentFromText(
      "inherited MainForm: TTestForm\n"
      "  inherited Panel1: TTestControl\n"
      "    inherited Button1: TTestControl\n"
      "      Caption = 'changed'\n"
      "    end\n"
      "    object Button2: TTestControl\n"
      "    end\n"
      "  end\n"
      "end\n",
      form);
  EXPECT_EQ(form->Button1->Caption, "changed");
  EXPECT_EQ(form->Button1->Left, 16);  // untouched values stay
  auto* b2 = form->FindComponent("Button2");
  ASSERT_NE(b2, nullptr);
  EXPECT_EQ(b2->GetParentComponent(), form->Panel1);
}

TEST_F(FilerTest, StreamRoundTripCreatesRootByClassName) {
  TMemoryStream ms;
  WriteComponentToStream(&ms, module);
  // Writing leaves the position at the end, so go back to the start for the read.
  ms.SetPosition(0);
  // The original goes first, as a live LibDataModule would force another name on the copy.
  delete module;
  module = nullptr;
  TComponent* copy = ReadComponentFromStream(&ms, nullptr);
  // With no root passed in, the reader created one by class name and the caller owns it; storing
  // it in module lets TearDown free it.
  module = dynamic_cast<TTestModule*>(copy);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->Name(), "LibDataModule");
  auto* ds = dynamic_cast<TTestDataSet*>(module->FindComponent("libDS"));
  ASSERT_NE(ds, nullptr);
  EXPECT_EQ(ds->TableName, "books");
  EXPECT_EQ(ds->DesignInfo(), (16 << 16) | 24);
}

TEST_F(FilerTest, VariantAndCurrencyPropertiesRoundTrip) {
  // The shift gives a whole number that needs more than 32 bits. Null is checked by its type
  // below, not by its text.
  const Variant values[] = {Variant(7), Variant(static_cast<long long>(1) << 40), Variant(2.5), Variant("\xD6\xD0"),
                            Variant(u"\u4E2D"), Variant(true), Variant::Null()};
  for (const Variant& value : values) {
    form = new TTestForm(nullptr);
    form->SetName("F");
    auto* c = new TTestControl(form);
    c->SetName("C");
    c->SetParentComponent(form);
    c->Value = value;
    // Currency keeps four decimal places as a scaled integer, so 12.34 is stored as 123400.
    c->Price = Currency::FromDouble(12.34);
    AnsiString text = WriteComponentToText(form);
    delete form;
    form = ReadForm(text);
    auto* d = static_cast<TTestControl*>(form->FindComponent("C"));
    ASSERT_NE(d, nullptr) << text;
    // Nullness and the text of the value are compared, not the exact type, so a number may come
    // back as another variant type.
    EXPECT_EQ(d->Value.Type() == varNull, value.Type() == varNull) << text;
    if (!value.IsNull()) {
      EXPECT_EQ(d->Value.AsString(), value.AsString()) << text;
    }
    EXPECT_EQ(d->Price.Value, 123400) << text;
    delete form;
    form = nullptr;
  }
}

TEST_F(FilerTest, ReassignedCollectionDropsReferencesOfItsOldItems) {
  form = ReadForm(
      "object F: TTestForm\n"
      "  object Grid: TTestControl\n"
      "    Columns = <\n"
      "      item\n"
      "        Source = Grid\n"
      "      end>\n"
      "    Columns = <\n"
      "      item\n"
      "        Title = 'kept'\n"
      "      end\n"
      "      item\n"
      "        Source = F\n"
      "      end>\n"
      "  end\n"
      "end\n");
  auto* grid = static_cast<TTestControl*>(form->FindComponent("Grid"));
  ASSERT_EQ(grid->Columns.Count(), 2);
  // The first list left a reference to Grid waiting for its item 0. That item was replaced, so the
  // pending reference must neither touch the freed item nor land on the new item 0.
  EXPECT_EQ(static_cast<TTestColumn*>(grid->Columns.Items(0))->Source, nullptr);
  EXPECT_EQ(static_cast<TTestColumn*>(grid->Columns.Items(1))->Source, form);
}

// Components a program made without names: those another component refers
// to are named in the description (class name without its T and the first
// free number), so the references read back; the others stay unnamed, and a
// component unnamed in the description is referred to by no name.
TEST_F(FilerTest, UnnamedComponentsReferredToAreNamedInTheDescription) {
  form = new TTestForm(nullptr);
  form->SetName("F");
  auto* taken = new TTestDataSet(form);
  // Takes number 1, so the unnamed component referred to below becomes TestDataSet2.
  taken->SetName("TestDataSet1");
  auto* ds = new TTestDataSet(form);  // unnamed, referred to twice
  auto* lone = new TTestDataSet(form);  // unnamed, referred to by none
  auto* grid = new TTestControl(form);
  grid->SetName("Grid");
  grid->SetParentComponent(form);
  grid->SetLink(ds);
  // The second reference must use the same made-up name as the first, not a new number.
  form->SetLink(ds);
  (void)lone;
  const AnsiString text = WriteComponentToText(form);
  EXPECT_NE(text.find("  object TestDataSet2: TTestDataSet\n"), AnsiString::npos) << text;
  EXPECT_NE(text.find("  Link = TestDataSet2\n"), AnsiString::npos) << text;
  EXPECT_NE(text.find("    Link = TestDataSet2\n"), AnsiString::npos) << text;
  // A component without a name is written with its class alone after the word object.
  EXPECT_NE(text.find("  object TTestDataSet\n"), AnsiString::npos) << "the one referred to by none" << text;
  EXPECT_TRUE(ds->Name().empty()) << "writing names nothing";
  delete form;
  form = nullptr;
  form2 = new TTestForm(nullptr);
  ReadComponentFromText(text, form2);
  auto* read = form2->FindComponent("TestDataSet2");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(form2->Link(), read);
  EXPECT_EQ(static_cast<TTestControl*>(form2->FindComponent("Grid"))->Link(), read);
  EXPECT_EQ(WriteComponentToText(form2), text);
}

// A part of a description read on its own: references to components outside
// it are left unset, every other reference is still made.
TEST_F(FilerTest, AReaderThatSkipsMissingReferencesLeavesThemUnset) {
  // Three references lead nowhere: one on the root, one on a control and one on a collection item.
  // The next item refers forward to Edit1, and Edit1 refers into another root, so good references
  // come after bad ones.
  const AnsiString text =
      "object F: TTestForm\n"
      "  Link = LibDataModule.noDS\n"
      "  object Grid: TTestControl\n"
      "    Link = Nobody\n"
      "    Columns = <\n"
      "      item\n"
      "        Source = Elsewhere\n"
      "      end\n"
      "      item\n"
      "        Source = Edit1\n"
      "      end>\n"
      "  end\n"
      "  object Edit1: TTestControl\n"
      "    Link = LibDataModule.libDS\n"
      "  end\n"
      "end\n";
  form = new TTestForm(nullptr);
  TReader reader(text);
  // This has to be set before the read, because references are settled while it runs.
  reader.SetSkipMissingReferences(true);
  ASSERT_EQ(reader.ReadRootComponent(form), form);
  auto* grid = static_cast<TTestControl*>(form->FindComponent("Grid"));
  auto* edit = static_cast<TTestControl*>(form->FindComponent("Edit1"));
  ASSERT_TRUE(grid && edit);
  EXPECT_EQ(form->Link(), nullptr);
  EXPECT_EQ(grid->Link(), nullptr);
  ASSERT_EQ(grid->Columns.Count(), 2);
  EXPECT_EQ(static_cast<TTestColumn*>(grid->Columns.Items(0))->Source, nullptr);
  EXPECT_EQ(static_cast<TTestColumn*>(grid->Columns.Items(1))->Source, edit);
  EXPECT_EQ(edit->Link(), module->FindComponent("libDS"));
  EXPECT_FALSE(form->ComponentState().Contains(csLoading));
  // the same text read as usual fails on the first missing one
  form2 = new TTestForm(nullptr);
  try {
    ReadComponentFromText(text, form2);
    FAIL() << "no error";
  } catch (const EReadError& e) {
    // The root's Link comes first in the text and so is the one reported.
    EXPECT_NE(e.Message.find("Component 'LibDataModule.noDS' not found"), AnsiString::npos) << e.Message;
  }
}

TEST_F(FilerTest, ParserAcceptsValueForms) {
  // The text is parsed into a tree without creating components, so the class in it need not be
  // registered. Properties keep the order of the text, which is how the checks index them.
  auto tree = ParseDescription(
      "object A: TX [3]\n"
      "  I = -12\n"
      "  H = $7FFFFFFF\n"
      "  F = 1.5e3\n"
      "  C = 2.5c\n"
      "  S = #65'b'#$43\n"
      "  E = []\n"
      "  L = ()\n"
      "  N = nil\n"
      "  Q = <>\n"
      "  B = {}\n"
      "end");
  ASSERT_EQ(tree->Props.size(), 10u);
  EXPECT_EQ(tree->Index, 3);
  EXPECT_EQ(tree->Props[0].Value.Int, -12);
  EXPECT_EQ(tree->Props[1].Value.Int, 0x7FFFFFFF);
  EXPECT_EQ(tree->Props[2].Value.Type, vaExtended);
  EXPECT_DOUBLE_EQ(tree->Props[2].Value.Float, 1500.0);
  // The suffix c does not disturb the number, which is held in Float.
  EXPECT_DOUBLE_EQ(tree->Props[3].Value.Float, 2.5);
  // #65 is A, the quoted part is b, and #$43 is hexadecimal for 67, which is C.
  EXPECT_EQ(tree->Props[4].Value.Str, "AbC");
  EXPECT_EQ(tree->Props[5].Value.Type, vaSet);
  EXPECT_TRUE(tree->Props[6].Value.Items.empty());
  EXPECT_EQ(tree->Props[7].Value.Type, vaNil);
  EXPECT_EQ(tree->Props[8].Value.Type, vaCollection);
  EXPECT_EQ(tree->Props[9].Value.Type, vaBinary);
  EXPECT_EQ(tree->Props[4].Line, 6);
}

TEST_F(FilerTest, ListItemsSeparatedBySpaceStaySeparate) {
  // A space alone separates items, while a code written directly after the closing quote, or text
  // after a plus sign, belongs to the same string: 'b'#9 is one item and 'c' + 'd' another.
  auto tree = ParseDescription("object A: TX\n  L = ('a' 'b'#9 'c' + 'd')\nend");
  const auto& items = tree->Props[0].Value.Items;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].Str, "a");
  EXPECT_EQ(items[1].Str, "b\t");
  EXPECT_EQ(items[2].Str, "cd");
}

TEST_F(FilerTest, OnlyFiniteFloatsAreWritten) {
  // shown is the spelling of the value that the error message must use.
  const struct {
    const char* name;
    double value;
    const char* shown;
  } cases[] = {
      {"infinity", std::numeric_limits<double>::infinity(), "INF"},
      {"minus infinity", -std::numeric_limits<double>::infinity(), "-INF"},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), "NAN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form = new TTestForm(nullptr);
    form->SetName("F");
    auto* ctl = new TTestControl(form);
    ctl->SetName("C");
    ctl->SetParentComponent(form);
    ctl->Ratio = c.value;
    try {
      AnsiString text = WriteComponentToText(form);
      ADD_FAILURE() << "written as: " << text;
    } catch (const EWriteError& e) {
      EXPECT_EQ(e.Message, AnsiString("Cannot store the floating-point value ") + c.shown + " in Ratio");
    }
    // Ratio is finite again, so the next failure can come from Value alone.
    ctl->Ratio = 2.0;
    ctl->Value = Variant(c.value);
    try {
      AnsiString text = WriteComponentToText(form);
      ADD_FAILURE() << "written as: " << text;
    } catch (const EWriteError& e) {
      EXPECT_EQ(e.Message, AnsiString("Cannot store the floating-point value ") + c.shown + " in Value");
    }
    delete form;
    form = nullptr;

    // A tree made some other way is refused at formatting as well.
    TDescObject tree;
    // The tree is filled by hand, so the check made while writing components is bypassed and
    // FormatDescription has to refuse the value itself.
    tree.ClassName = "TX";
    TDescProp p;
    p.Name = "R";
    p.Value.Type = vaExtended;
    p.Value.Float = c.value;
    tree.Props.push_back(p);
    EXPECT_THROW(FormatDescription(tree), EWriteError);
  }
  // Too small to tell from zero is no error: it reads as zero.
  auto tree = ParseDescription("object A: TX\n  F = 1e-400\nend");
  // Overflow such as 1e999 is an error among the malformed cases, but underflow is not.
  EXPECT_EQ(tree->Props[0].Value.Float, 0.0);
}

TEST_F(FilerTest, DeepNestingIsRejectedNotOverflowed) {
  // A parser that recursed once per bracket without a limit would run out of stack; a depth limit
  // turns this text into a read error.
  AnsiString text = "object A: TX\n  L = " + AnsiString(100000, '(') + "\nend";
  EXPECT_THROW(ParseDescription(text), EReadError);
}

// A set over a range of numbers names its elements by the numbers themselves.
enum TTestSlot { tsl0, tsl1, tsl2, tsl3 };
}  // namespace
// The anonymous namespace is closed before this line and opened again after it, so the macro is
// expanded at global scope. Names match the enumerators by position: the text 3 stands for tsl3.
PV_ENUM_NAMES(TTestSlot, "0 1 2 3")
namespace {
class TSlotHolder : public TComponent {
  PV_CLASS(TSlotHolder, TComponent)
 public:
  explicit TSlotHolder(TComponent* AOwner) : TComponent(AOwner) {}
  TSet<TTestSlot> Slots;
};

TEST_F(FilerTest, SetOfNumbersReadsAndWritesItsNumbers) {
  RegisterClass(TSlotHolder::StaticClass());
  // The empty set is the default, so Slots is written just when it has an element.
  RegisterProps<TSlotHolder>([](TPropBuilder<TSlotHolder>& p) { p.Field("Slots", &TSlotHolder::Slots).Default(TSet<TTestSlot>()); });
  const AnsiString text = "object S: TSlotHolder\n  Slots = [1, 3]\nend\n";
  // No root is passed in, so the reader makes one and the unique_ptr takes it over.
  std::unique_ptr<TComponent> c(ReadComponentFromText(text, nullptr));
  auto* h = dynamic_cast<TSlotHolder*>(c.get());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->Slots, (TSet<TTestSlot>{tsl1, tsl3}));
  EXPECT_EQ(WriteComponentToText(h), text);
  // The enumerators end at 3, so 4 names no element.
  EXPECT_THROW(ReadComponentFromText("object S: TSlotHolder\n  Slots = [4]\nend\n", nullptr), EReadError);
}

// A container that frees its child controls when it is loaded (a control that
// rebuilds its rows) or when its Prune reference is set.
class TPruner : public TTestControl {
  PV_CLASS(TPruner, TTestControl)
 public:
  explicit TPruner(TComponent* AOwner) : TTestControl(AOwner) {}
  bool PruneOnLoad = false;
  // Prune serves as a trigger: the getter has nothing to give, and the setter ignores its value
  // and frees the children.
  TComponent* Prune() const { return nullptr; }
  void SetPrune(TComponent*) { FreeChildren(); }
  void Loaded() override {
    // The base class runs first, while the children are still there.
    TTestControl::Loaded();
    if (PruneOnLoad) FreeChildren();
  }

 private:
  void FreeChildren() {
    // The children are collected before the first delete, because a delete may change the list
    // that GetChildren walks.
    std::vector<TComponent*> children;
    GetChildren([&](TComponent* c) { children.push_back(c); }, Owner());
    for (TComponent* c : children) delete c;
  }
};

// Components freed by another one while the description is read (by a
// reference set once the tree exists, or by a Loaded that runs before theirs)
// are never touched again: no Loaded, no fix-up, no second delete when a later
// error undoes the read.
TEST_F(FilerTest, ComponentsFreedWhileReadingAreNotTouchedAgain) {
  RegisterClass(TPruner::StaticClass());
  RegisterProps<TPruner>([](TPropBuilder<TPruner>& p) {
    p.Field("PruneOnLoad", &TPruner::PruneOnLoad).Default(false);
    p.Prop("Prune", &TPruner::Prune, &TPruner::SetPrune);
  });
  struct Case {
    const char* Name;
    const char* Pruning;  // the pruner's property line
    const char* After;    // a block after the pruner
    bool Fails;
  };
  // The first case frees the kids from P's Loaded, the second while references are settled, with
  // the kids' own Link lines coming later in the text. The third adds a reference that fails after
  // that, so the undo has to skip the kids already freed.
  const Case cases[] = {
      {"loaded", "PruneOnLoad = True", "", false},
      {"reference", "Prune = F", "", false},
      {"reference then error", "Prune = F", "  object Late: TTestControl\n    Link = Nobody\n  end\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EventLog().clear();
    const AnsiString text = AnsiString("object F: TTestForm\n  object P: TPruner\n    ") + c.Pruning +
                            "\n    object Kid1: TTestControl\n      Link = F\n    end\n"
                            "    object Kid2: TTestControl\n      Link = P\n    end\n  end\n" +
                            c.After + "end\n";
    auto* f = new TTestForm(nullptr);
    if (c.Fails) {
      EXPECT_THROW(ReadComponentFromText(text, f), EReadError);
      // Undoing the read must also remove P and Late, which were still alive when the error came.
      EXPECT_EQ(f->ComponentCount(), 0);
    } else {
      ReadComponentFromText(text, f);
      ASSERT_EQ(f->ComponentCount(), 1);
      EXPECT_EQ(f->Components(0)->Name(), "P");
    }
    const auto& log = EventLog();
    for (const char* kid : {"Kid1", "Kid2"}) {
      // A count of zero would mean a leak, and two a double delete.
      EXPECT_EQ(std::count(log.begin(), log.end(), std::string("destroy ") + kid), 1) << kid;
      // P's Loaded runs before those of its kids, so theirs must be skipped even when the read
      // succeeds.
      EXPECT_EQ(std::count(log.begin(), log.end(), std::string("loaded ") + kid), 0) << kid;
    }
    delete f;
  }
}

}  // namespace

namespace {

// A collection with published values of its own, whose items hold another
// such collection.
class TTestBands;
class TTestBand : public TCollectionItem {
  PV_CLASS(TTestBand, TCollectionItem)
 public:
  // Defined below TTestBands, because creating Sub needs the complete class. The nesting ends
  // there: a new Sub has no items.
  explicit TTestBand(TCollection* c);
  AnsiString Title;
  std::unique_ptr<TTestBands> Sub;
  TTestBands* GetSub() { return Sub.get(); }
};

class TTestBands : public TCollection {
  PV_CLASS(TTestBands, TCollection)
 public:
  TTestBands() : TCollection(TTestBand::StaticClass()) {}
  AnsiString Caption;
  // This starting value must equal the default given at registration. A value equal to the default
  // is left out of the text, so with a different start the reader would bring back the start and
  // not the value that was written.
  int Spacing = 4;
};

inline TTestBand::TTestBand(TCollection* c) : TCollectionItem(c), Sub(std::make_unique<TTestBands>()) {}

class TBandHolder : public TTestControl {
  PV_CLASS(TBandHolder, TTestControl)
 public:
  explicit TBandHolder(TComponent* AOwner) : TTestControl(AOwner) {}
  TTestBands Bands;
  TTestBands* GetBands() { return &Bands; }
};

// The static flag lets several tests call this and still registers the classes once per process.
void RegisterBandClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterProps<TTestBands>([](TPropBuilder<TTestBands>& p) {
    p.Field("Caption", &TTestBands::Caption);
    p.Field("Spacing", &TTestBands::Spacing).Default(4);
  });
  RegisterProps<TTestBand>([](TPropBuilder<TTestBand>& p) {
    p.Field("Title", &TTestBand::Title);
    // There is a getter but no setter, so the reader fills the collection the band already owns
    // instead of replacing it; Bands below works the same way.
    p.Prop("Sub", &TTestBand::GetSub);
  });
  RegisterProps<TBandHolder>([](TPropBuilder<TBandHolder>& p) { p.Prop("Bands", &TBandHolder::GetBands); });
  RegisterClass(TBandHolder::StaticClass());
}

}  // namespace

// As the original platform's writer does, a collection property is written as
// the collection's own published values (those that differ from their
// defaults, as "Property.Value" lines) and then its items; the same holds for
// a collection held by an item. Read back, both come back. Descriptions
// written without them, or with them after the items, still read.
TEST_F(FilerTest, ACollectionsOwnPublishedValuesAreWrittenBeforeItsItems) {
  RegisterBandClasses();
  form = new TTestForm(nullptr);
  form->SetName("F");
  auto* h = new TBandHolder(form);
  h->SetName("H");
  h->SetParentComponent(form);
  h->Bands.Caption = "[";
  h->Bands.Spacing = 9;
  auto* b = static_cast<TTestBand*>(h->Bands.Add());
  b->Title = "one";
  b->Sub->Caption = ";";
  static_cast<TTestBand*>(b->Sub->Add())->Title = "inner";
  static_cast<TTestBand*>(h->Bands.Add())->Title = "two";  // its Sub keeps its defaults: nothing of it written
  auto* empty = new TBandHolder(form);  // no items: only its own value
  empty->SetName("E");
  empty->SetParentComponent(form);
  // Zero differs from the default 4, so it has to be written even though there are no items.
  empty->Bands.Spacing = 0;
  const AnsiString text = WriteComponentToText(form);
  // The indent and the line ends pin down the properties of H itself. The positions are kept to
  // compare the order: own values before items.
  const std::size_t caption = text.find("    Bands.Caption = '['\n"), spacing = text.find("    Bands.Spacing = 9\n"),
                    items = text.find("    Bands = <\n");
  ASSERT_NE(caption, AnsiString::npos) << text;
  ASSERT_NE(spacing, AnsiString::npos) << text;
  ASSERT_NE(items, AnsiString::npos) << text;
  EXPECT_LT(caption, items) << text;
  EXPECT_LT(spacing, items) << text;
  // One search string covers both lines, so Sub.Caption must come directly before the items of
  // Sub.
  EXPECT_NE(text.find("        Sub.Caption = ';'\n        Sub = <\n"), AnsiString::npos) << text;
  // No Sub had its Spacing changed from 4, so the line must not appear.
  EXPECT_EQ(text.find("Sub.Spacing"), AnsiString::npos) << text;
  EXPECT_NE(text.find("  object E: TBandHolder\n    Bands.Spacing = 0\n  end\n"), AnsiString::npos) << text;
  delete form;
  form = nullptr;

  form2 = ReadForm(text);
  EXPECT_EQ(WriteComponentToText(form2), text);
  auto* h2 = static_cast<TBandHolder*>(form2->FindComponent("H"));
  ASSERT_NE(h2, nullptr);
  EXPECT_EQ(h2->Bands.Caption, "[");
  EXPECT_EQ(h2->Bands.Spacing, 9);
  ASSERT_EQ(h2->Bands.Count(), 2);
  auto* b2 = static_cast<TTestBand*>(h2->Bands.Items(0));
  EXPECT_EQ(b2->Sub->Caption, ";");
  ASSERT_EQ(b2->Sub->Count(), 1);
  EXPECT_EQ(static_cast<TTestBand*>(b2->Sub->Items(0))->Title, "inner");
  // Nothing was written for the Sub of the second band, so it must be as constructed and not pick
  // up the first one's caption.
  EXPECT_EQ(static_cast<TTestBand*>(h2->Bands.Items(1))->Sub->Caption, "");
  EXPECT_EQ(static_cast<TBandHolder*>(form2->FindComponent("E"))->Bands.Spacing, 0);
  delete form2;
  form2 = nullptr;

  // written before: items only; and the own values after the items
  for (const char* own : {"", "    Bands.Spacing = 2\n"}) {
    form2 = ReadForm(AnsiString("object F: TTestForm\n  object H: TBandHolder\n    Bands = <\n      item\n"
                                "        Title = 'x'\n      end>\n") +
                     own + "  end\nend\n");
    auto* h3 = static_cast<TBandHolder*>(form2->FindComponent("H"));
    ASSERT_NE(h3, nullptr);
    ASSERT_EQ(h3->Bands.Count(), 1);
    // An empty own begins with its terminating zero, so the default 4 is expected; otherwise the 2
    // from the text.
    EXPECT_EQ(h3->Bands.Spacing, *own ? 2 : 4);
    EXPECT_EQ(h3->Bands.Caption, "");
    delete form2;
    form2 = nullptr;
  }
}
