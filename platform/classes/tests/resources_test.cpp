/*
 * Checks lookup of registered resources, the reading of components from stored descriptions, and
 * the errors for malformed string tables. The shared data is registered once for the whole run,
 * while each test builds its own form or module to read into. TTestForm2 adds no members; it gives
 * the inheritance test a second class whose description is applied on top of TTestForm's.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/classes/resources_init.h"
#include "platform/classes/tests/fixtures.h"
#include "platform/rtl/resources.h"

void InitTestResources();

namespace {

class TTestForm2 : public TTestForm {
  PV_CLASS(TTestForm2, TTestForm)
 public:
  explicit TTestForm2(TComponent* AOwner) : TTestForm(AOwner) {}
};

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestClasses();
    // SetUp runs before each test, so this static flag limits the registration below to the first
    // one.
    static bool once = false;
    if (!once) {
      once = true;
      InitTestResources();
      RegisterClass(TTestForm2::StaticClass());
    }
  }
};

TEST_F(ResourcesTest, FilesAreRegisteredByFolderAndName) {
  TResourceData bmp = FindResourceData(RT_BITMAP, "tiny");
  ASSERT_TRUE(bmp);
  // The length is passed explicitly because the literal contains a zero byte; without it the
  // expected text would end after "BM".
  EXPECT_EQ(AnsiString(reinterpret_cast<const char*>(bmp.Data), bmp.Size), AnsiString("BM\x00\x01\x02", 5));
  EXPECT_TRUE(FindResourceData(RT_RCDATA, "TTestForm"));
  // The type is part of the key: the same name under another type is not found.
  EXPECT_FALSE(FindResourceData(RT_BITMAP, "TTestForm"));
  EXPECT_EQ(LoadStr(1001), "\xD6\xD0\xCE\xC4");
  EXPECT_EQ(LoadStr(1002), "two\nlines\\");
  EXPECT_EQ(LoadStr(1003), "");
}

TEST_F(ResourcesTest, FormReadsItsDescriptionsAncestorFirst) {
  auto* form = new TTestForm2(nullptr);
  EXPECT_TRUE(InitInheritedComponent(form, TTestRoot::StaticClass()));
  ASSERT_NE(form->Button1, nullptr);
  EXPECT_EQ(form->Button1->Caption, "\xB1\xEA\xCC\xE2");  // from TTestForm's description
  EXPECT_EQ(form->Button1->Left, 5);                     // from TTestForm2's
  EXPECT_NE(form->Panel1, nullptr);
  // The description has tied the event to a handler of the form by name. One click gives 1, so it
  // was Button1Click and not OtherClick, which adds 100.
  form->Button1->OnClick(form->Button1);
  EXPECT_EQ(form->Clicks, 1);
  EXPECT_EQ(form->Name(), "MainForm");
  delete form;

  TTestModule module(nullptr);
  // Having no description is reported by a false result, not by an exception.
  EXPECT_FALSE(InitInheritedComponent(&module, TTestRoot::StaticClass()));
  EXPECT_FALSE(ReadComponentRes("NoSuchForm", &module));
}

// Each description is read in the form stored under its name at the time of
// the read: reading it again gives the same components, a description stored
// anew under the same name is read anew, and a malformed one fails every time
// without leaving a component behind.
TEST_F(ResourcesTest, StoredDescriptionIsReadAsStoredAtEachRead) {
  static const char kFirst[] =
      "object Store: TTestModule\n  object Item: TTestControl\n    Caption = 'one'\n    Left = 3\n  end\nend\n";
  // Leaves out Left, so the expected 0 shows that the 3 from the first text does not carry over.
  static const char kSecond[] =
      "object Store: TTestModule\n  object Item: TTestControl\n    Caption = 'two'\n  end\nend\n";
  // Breaks off where Caption's value should be, inside the nested object.
  static const char kBroken[] = "object Store: TTestModule\n  object Item: TTestControl\n    Caption = \n";
  struct Case {
    const char* text;
    const char* caption;  // nullptr: the read fails
    int left;
  } cases[] = {
      {kFirst, "one", 3}, {kFirst, "one", 3}, {kSecond, "two", 0}, {kSecond, "two", 0},
      {kBroken, nullptr, 0}, {kBroken, nullptr, 0}, {kFirst, "one", 3},
  };
  int step = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(step++);
    RegisterResource(RT_RCDATA, "CachedStore", c.text, std::strlen(c.text));
    // A new module for each step, so an Item from an earlier read cannot satisfy the checks.
    TTestModule module(nullptr);
    if (!c.caption) {
      EXPECT_THROW(ReadComponentRes("CachedStore", &module), EReadError);
      // Item had already been opened in the text, so zero components shows that the failed read
      // left nothing half built.
      EXPECT_EQ(module.ComponentCount(), 0);
      continue;
    }
    ASSERT_TRUE(ReadComponentRes("CachedStore", &module));
    ASSERT_EQ(module.ComponentCount(), 1);
    auto* item = dynamic_cast<TTestControl*>(module.FindComponent("Item"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Caption, c.caption);
    EXPECT_EQ(item->Left, c.left);
  }
}

TEST_F(ResourcesTest, MalformedStringTablesNameFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"1=a\nabc\n", "t.txt: '=' expected on line 2"},
      {"x1=a\n", "t.txt: 'x1' is not a string number on line 1"},
      {"; c\n\n-4=a\n", "t.txt: '-4' is not a string number on line 3"},
      {"5=a\\q\n", "t.txt: unknown escape \\q on line 1"},
      {"99999999999=a\n", "t.txt: '99999999999' is not a string number on line 1"},
  };
  for (const auto& c : cases) {
    try {
      RegisterStringTable(c.text, std::strlen(c.text), "t.txt");
      // Reached only when nothing was thrown; it records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << c.text;
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message, c.message);
    }
  }
}

}  // namespace
