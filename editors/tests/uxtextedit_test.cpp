// Text editor properties: assigned values and their fallbacks, bounds,
// display texts of Chinese text, list validation, view style, formats.
#include <gtest/gtest.h>

#include "editors/editors_init.h"
#include "editors/uxtextedit.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/locale.h"

namespace {

// A numeric editor's properties (the value editors of other units).
class TValueProps : public TuxCustomTextEditProperties {
  PV_CLASS(TValueProps, TuxCustomTextEditProperties)
 public:
  using OwnerType = TPersistent;
  explicit TValueProps(TPersistent* O) : TuxCustomTextEditProperties(O) {}
  // Answering true lets the tests below exercise bounds and number formats.
  bool IsValueEditor() override { return true; }
};

// List-style properties that validate against their lookup items.
class TListProps : public TuxCustomTextEditProperties {
  PV_CLASS(TListProps, TuxCustomTextEditProperties)
 public:
  using OwnerType = TPersistent;
  explicit TListProps(TPersistent* O) : TuxCustomTextEditProperties(O) {}
  // Public and changeable so that one object can be switched between editing styles within a test.
  TuxTextEditingStyle Style = tesFixedList;
  TuxTextEditingStyle GetEditingStyle() override { return Style; }
  bool UseLookupData() override { return true; }
};

// Supplies fallbacks that differ from what the tests assign, so an answer of 20 for the maximum
// length can be told apart from an assigned one.
class TProvider : public TuxCustomEditDefaultValuesProvider {
  PV_CLASS(TProvider, TuxCustomEditDefaultValuesProvider)
 public:
  TProvider() : TuxCustomEditDefaultValuesProvider(nullptr) {}
  AnsiString GetDefaultDisplayFormat() override { return "0.0"; }
  int GetDefaultMaxLength() override { return 20; }
  double GetDefaultMaxValue() override { return 99; }
};

class TextEditPropertiesTest : public ::testing::Test {
 protected:
  // Runs around each test body. Objects local to a body are destroyed before TearDown, so no
  // properties object outlives FinalizeEditors.
  void SetUp() override { InitEditors(); }
  void TearDown() override { FinalizeEditors(); }
  // The properties get no owner, so the returned pointer alone is responsible for deleting them.
  template <class T = TuxTextEditProperties>
  std::unique_ptr<T> Make() {
    return std::unique_ptr<T>(NewObject<T>(nullptr));
  }
};

TEST_F(TextEditPropertiesTest, MaxLengthClampsAndFallsBackToProvider) {
  auto P = Make();
  TProvider Provider;
  P->SetDefaultValuesProvider(&Provider);
  EXPECT_EQ(P->MaxLength(), 20);
  EXPECT_FALSE(P->IsMaxLengthStored());
  // Counting starts after the provider is attached, so only the assignments below are counted.
  int Changes = 0;
  P->OnPropertiesChanged = [&](TObject*) { ++Changes; };
  // A negative length is clamped to 0 and still counts as assigned: it hides the provider's 20 and
  // notifies once.
  P->SetMaxLength(-5);
  EXPECT_EQ(P->MaxLength(), 0);
  EXPECT_TRUE(P->IsMaxLengthStored());
  EXPECT_EQ(Changes, 1);
  P->SetMaxLength(0);  // assigned and equal: nothing happens
  EXPECT_EQ(Changes, 1);
  // Dropping the assignment, rather than setting a number, is what brings the provider's 20 back.
  P->AssignedValues()->RestoreDefaults();
  EXPECT_EQ(P->MaxLength(), 20);
  EXPECT_EQ(P->DisplayFormat(), "0.0");
  EXPECT_EQ(P->MaxValue(), 99);
  // Provider is declared after P and therefore destroyed first, so it is detached while both are
  // still alive.
  P->SetDefaultValuesProvider(nullptr);
}

TEST_F(TextEditPropertiesTest, BoundsEnforcedOnlyWhereDefined) {
  // Min and Max matter only where their Assign flag is set: with only a minimum of 5, the text
  // 1000 passes although Max reads 0. Equal bounds of 5 and 5 count as no range, so 3 passes.
  // "1,234" is read as 1234, inside 1 to 10000, and text that is no number raises no bounds error.
  struct Case {
    const char* Name;
    bool AssignMin, AssignMax;
    double Min, Max;
    const char* Text;
    bool Error;
  } Cases[] = {
      {"only min assigned, below", true, false, 5, 0, "3", true},
      {"only min assigned, far above max", true, false, 5, 0, "1000", false},
      {"both assigned and equal", true, true, 5, 5, "3", false},
      {"range, above", true, true, 1, 10, "11", true},
      {"range, inside with separators", true, true, 1, 10000, "1,234", false},
      {"range, not a number", true, true, 1, 10, "\xD6\xD0", false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto P = Make<TValueProps>();
    // Each setter is called only on request, because setting even 0 marks the bound as assigned
    // and would turn a one-sided case into a range.
    if (C.AssignMin) P->SetMinValue(C.Min);
    if (C.AssignMax) P->SetMaxValue(C.Max);
    Variant V(AnsiString(C.Text));
    TCaption ErrorText;
    bool Error = false;
    P->ValidateDisplayValue(V, ErrorText, Error, nullptr);
    EXPECT_EQ(Error, C.Error);
    if (C.Error) {
      EXPECT_EQ(ErrorText, "Value out of bounds");
    }
  }
}

TEST_F(TextEditPropertiesTest, DisplayTextOfChineseText) {
  // A PasswordChar of 0 falls back to an asterisk. The expected texts are split into adjacent
  // literals because a hex escape takes in all hex digits that follow: "\x61a" would be one
  // escape, not the byte 0x61 and the letter a.
  struct Case {
    TuxEditEchoMode Echo;
    char PasswordChar;
    TEditCharCase CharCase;
    AnsiString Text, Expected;
  } Cases[] = {
      {eemPassword, 0, TEditCharCase::ecNormal, "abc", "***"},
      // 中文 are two characters of two bytes each: one echo character each.
      {eemPassword, '#', TEditCharCase::ecNormal, "\xD6\xD0\xCE\xC4x", "###"},
      // The trail byte 0x61 of a double-byte character is not the letter a.
      {eemNormal, 0, TEditCharCase::ecUpperCase, "\x81\x61" "a", "\x81\x61" "A"},
      {eemNormal, 0, TEditCharCase::ecLowerCase, "\xD6\xD0" "AB", "\xD6\xD0" "ab"},
  };
  for (const Case& C : Cases) {
    auto P = Make();
    P->SetEchoMode(C.Echo);
    P->SetPasswordChar(C.PasswordChar);
    P->SetCharCase(C.CharCase);
    AnsiString T;
    P->GetDisplayText(Variant(C.Text), T);
    EXPECT_EQ(T, C.Expected) << C.Text;
  }
}

TEST_F(TextEditPropertiesTest, ListStylesValidateAgainstLookupItems) {
  auto P = Make<TListProps>();
  P->LookupItems()->Add("\xD5\xC5\xC8\xFD");  // 张三
  P->LookupItems()->Add("Alice");
  P->SetCharCase(TEditCharCase::ecUpperCase);
  for (TuxTextEditingStyle S : {tesEditList, tesFixedList}) {
    P->Style = S;
    // An empty value is valid in both list styles although the list holds no empty item.
    Variant Empty(AnsiString(""));
    EXPECT_TRUE(P->IsEditValueValid(Empty, true));
    // The variant is passed as a variable because validation writes the normalised text back into
    // it. "alice" matches the item "Alice" regardless of case, yet returns as "ALICE", not in the
    // list's spelling.
    Variant Name(AnsiString("alice"));
    EXPECT_TRUE(P->IsEditValueValid(Name, true));
    EXPECT_EQ(VarToStr(Name), "ALICE");  // normalised by the case rule
    Variant Chinese(AnsiString("\xD5\xC5\xC8\xFD"));
    EXPECT_TRUE(P->IsEditValueValid(Chinese, true));
    Variant Other(AnsiString("\xC0\xEE\xCB\xC4"));  // 李四
    EXPECT_FALSE(P->IsEditValueValid(Other, true));
    // A numeric value is accepted although 42 is not among the items.
    Variant Number(42);
    EXPECT_TRUE(P->IsEditValueValid(Number, true));
  }
  P->Style = tesFreeText;
  Variant Other(AnsiString("\xC0\xEE\xCB\xC4"));
  EXPECT_TRUE(P->IsEditValueValid(Other, true));
}

TEST_F(TextEditPropertiesTest, ViewStyleRoundTrips) {
  auto P = Make();
  // vsNormal comes last, so the loop also shows the cursor and free typing coming back after the
  // styles that take them away.
  for (TuxTextEditViewStyle V : {vsButtonsOnly, vsButtonsAutoWidth, vsHideCursor, vsNormal}) {
    P->SetViewStyle(V);
    EXPECT_EQ(P->ViewStyle(), V);
    EXPECT_EQ(P->HideCursor(), V != vsNormal);
    EXPECT_EQ(P->GetEditingStyle(), V == vsNormal ? tesFreeText : tesNoEdit);
  }
}

TEST_F(TextEditPropertiesTest, DisplayAndEditFormats) {
  auto P = Make<TValueProps>();
  P->SetDisplayFormat("#,##0.00");
  Variant D;
  // The last argument tells whether the value is prepared for editing; false applies the display
  // format.
  P->PrepareDisplayValue(Variant(1234.5), D, false);
  EXPECT_EQ(VarToStr(D), "1,234.50");
  P->PrepareDisplayValue(Variant(1234.5), D, true);  // editing: general format
  EXPECT_EQ(VarToStr(D), "1234.5");
  P->SetUseDisplayFormatWhenEditing(true);
  P->PrepareDisplayValue(Variant(1234.5), D, true);
  EXPECT_EQ(VarToStr(D), "1,234.50");
  // An edit format takes precedence over the display format while editing, even with the flag
  // above still set. The text "1,234.5" is first read as the number 1234.5, then written with
  // three decimals and no separator.
  P->SetEditFormat("0.000");
  P->PrepareDisplayValue(Variant(AnsiString("1,234.5")), D, true);
  EXPECT_EQ(VarToStr(D), "1234.500");
  // Null gives an empty text, not a formatted zero, while text that cannot be read as a number
  // throws.
  P->PrepareDisplayValue(Null(), D, true);
  EXPECT_EQ(VarToStr(D), "");
  EXPECT_THROW(P->PrepareDisplayValue(Variant(AnsiString("\xD6\xD0")), D, true), EConvertError);
  // Display values compare by their display texts.
  EXPECT_TRUE(P->CompareDisplayValues(Variant(1234.5), Variant(AnsiString("1234.50"))));
}

TEST_F(TextEditPropertiesTest, AssignCopiesOnlyAssignedFormats) {
  auto Src = Make<TValueProps>();
  Src->SetEditFormat("0.0");
  Src->SetMinValue(3);
  Src->LookupItems()->Add("b");
  Src->LookupItems()->Add("a");
  Src->SetLookupItemsSorted(true);
  auto Dst = Make<TValueProps>();
  // Both values are assigned here but not in Src, so Assign must clear them rather than leave
  // them: the format returns to empty and the length is no longer stored.
  Dst->SetDisplayFormat("0.00");
  Dst->SetMaxLength(4);
  Dst->Assign(Src.get());
  EXPECT_EQ(Dst->EditFormat(), "0.0");
  EXPECT_EQ(Dst->MinValue(), 3);
  EXPECT_TRUE(Dst->IsMinValueStored());
  EXPECT_FALSE(Dst->IsDisplayFormatStored());
  EXPECT_EQ(Dst->DisplayFormat(), "");
  EXPECT_FALSE(Dst->IsMaxLengthStored());
  EXPECT_TRUE(Dst->LookupItemsSorted());
  // "a" was added second, so finding it first shows that the sorting took effect in the copy.
  EXPECT_EQ(Dst->LookupItems()->Strings(0), "a");
}

TEST_F(TextEditPropertiesTest, LocaleChangeNotifiesTheProperties) {
  auto P = Make();
  bool SawFormatChanging = false;
  // The flag is sampled inside the notification because it is true only while the change is being
  // announced and is false again afterwards.
  P->OnPropertiesChanged = [&](TObject*) { SawFormatChanging = P->FormatChanging(); };
  TMessage M{};
  M.Msg = WM_WININICHANGE;
  M.LParam = reinterpret_cast<LPARAM>("intl");
  // Handing the message straight to the window procedure makes the call synchronous, so the result
  // can be checked at once without pumping messages.
  uxGetFormatController()->WndProc(M);
  EXPECT_TRUE(SawFormatChanging);
  EXPECT_FALSE(P->FormatChanging());
}

// Old separators are dropped before grouping, so "1,2345" becomes "12,345". Sign, surrounding
// blanks, decimals and exponent stay as they are: only the digits of the integer part are grouped.
TEST(ThousandSeparators, InsertSplitRemove) {
  struct Case {
    AnsiString In, Out;
  } Cases[] = {
      {"1234567", "1,234,567"}, {"-1234", "-1,234"},       {" 1234.5678 ", " 1,234.5678 "},
      {"123", "123"},           {"1,2345", "12,345"},      {"12345E+10", "12,345E+10"},
      {"", ""},
  };
  for (const Case& C : Cases) {
    // The function edits its argument in place, so it works on a copy and C.In stays intact for
    // the failure message.
    AnsiString T = C.In;
    uxInsertThousandSeparators(T);
    EXPECT_EQ(T, C.Out) << C.In;
  }
  AnsiString T = "1.5e-3", E;
  // The mantissa stays in T, and the exponent moves to E together with its letter and sign.
  uxSplitExponent(T, E);
  EXPECT_EQ(T, "1.5");
  EXPECT_EQ(E, "e-3");
  EXPECT_TRUE(uxIsValidNumberText("1,234.5"));
  EXPECT_FALSE(uxIsValidNumberText(","));
  EXPECT_FALSE(uxIsValidNumberText("\xD6\xD0"));
}

}  // namespace

namespace {
TEST_F(TextEditPropertiesTest, AssignedValuesStoredOnlyWhereTheOwnerPublishesThem) {
  auto P = Make();
  EXPECT_TRUE(IsPublishedProp(P.get(), "MaxLength"));
  EXPECT_FALSE(IsPublishedProp(P.get(), "MaxValue"));  // only numeric editors publish it
  EXPECT_FALSE(IsStoredProp(P.get(), "MaxLength"));
  P->SetMaxLength(8);
  EXPECT_TRUE(IsStoredProp(P.get(), "MaxLength"));
  // Zero still counts as an assignment, so the flag is set, yet the flag itself is not stored for
  // this owner.
  P->SetMinValue(0);
  EXPECT_TRUE(P->AssignedValues()->MinValue());
  EXPECT_FALSE(IsStoredProp(P->AssignedValues(), "MinValue"));
}
}  // namespace

#include "editors/uxeditrepository.h"

namespace {

// The text editor kind is listed under its name from every start of the
// editors to their shut-down, so that items can name it.
TEST(TextEditRegistryTest, TextEditPropertiesAreRegisteredByName) {
  // The second round proves that a shut-down does not prevent the kind from being registered
  // again. The registry is fetched anew in each round, after InitEditors, instead of being kept
  // across FinalizeEditors.
  for (int Round = 0; Round < 2; ++Round) {
    InitEditors();
    TuxRegisteredClasses* Reg = uxGetEditPropertiesRegistry();
    EXPECT_EQ(Reg->FindByClassName("TuxTextEditProperties"), TuxTextEditProperties::StaticClass()) << Round;
    bool Found = false;
    // Searches every entry, so the test does not depend on the order of registration; an entry's
    // text joins name and description with a bar.
    for (int I = 0; I < Reg->Count(); ++I)
      Found = Found || Reg->Texts(I) == "TextEdit|Represents a single line text editor";
    EXPECT_TRUE(Found);
    FinalizeEditors();
  }
}

}  // namespace
