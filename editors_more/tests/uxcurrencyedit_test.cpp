// The currency editor: the text-to-amount conversion, the typing limits
// (decimal places, exponent, sign, separators), edit values from text and
// Null, the unfocused display in the currency format or the null text,
// bounds, the assigned decimal places and a window description.
#include "editors_more/uxcurrencyedit.h"

#include <gtest/gtest.h>

#include "editors/tests/uxeditorstest.h"
#include "editors/uxeditrepository.h"
#include "editors_more/editors_more_init.h"
#include "platform/classes/filer.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

namespace uxcurrencyedit_test {

class CurrencyEditTest : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    InitEditorsMore();
    SetCursorPos(0, 0);
  }
  void TearDown() override {
    FinalizeEditorsMore();
    EditorsTest::TearDown();
  }
  TuxCurrencyEdit* NewEdit(int Y = 20) {
    auto* E = NewObject<TuxCurrencyEdit>(Form);
    E->SetBounds(20, Y, 160, 21);
    E->SetParent(Form);
    Pump();
    return E;
  }
  void Focus(TuxCustomTextEdit* E) {
    E->SetFocus();
    Pump();
  }
  // Characters as key presses: letters and digits with their own keys, the
  // rest as typed characters.
  void Type(const char* Text) {
    for (const char* C = Text; *C; ++C) {
      const bool Own = std::isalnum(static_cast<unsigned char>(*C));
      const unsigned Vk = Own ? unsigned(std::toupper(static_cast<unsigned char>(*C))) : 0xE7;
      hb->KeyDown(Vk, false, std::string(1, *C));
      hb->KeyUp(Vk);
      Pump();
    }
  }
};

TEST_F(CurrencyEditTest, TextToAmount) {
  struct Case {
    const char* Text;
    bool Ok;
    double Value;
  } Cases[] = {
      {"1,234.50", true, 1234.5},   // thousand separators are dropped
      {"", true, 0},                // only an empty text passes without a number
      {" 12 ", true, 12},
      {"-0.25", true, -0.25},
      {"1.5E3", true, 1500},
      {"0", true, 0},
      {"1e-400", false, 0},         // below the smallest double
      {"1e400", false, 0},          // beyond the largest
      {"1.8e308", false, 0},
      {"abc", false, 0},
      {"-", false, 0},
      {"1.2.3", false, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    double V = 99;
    EXPECT_EQ(StrToCurrencyValue(C.Text, V), C.Ok);
    EXPECT_DOUBLE_EQ(V, C.Value);
  }
}

TEST_F(CurrencyEditTest, DecimalsCountUpToTheExponent) {
  std::unique_ptr<TuxCurrencyEditProperties> Owned(NewObject<TuxCurrencyEditProperties>(nullptr));
  TuxCurrencyEditProperties& P = *Owned;
  EXPECT_EQ(P.DecimalPlaces(), 2);  // the locale's currency decimals
  EXPECT_FALSE(P.IsDecimalPlacesStored());
  struct Case {
    int Places;
    const char* Text;
    bool Ok;
  } Cases[] = {{2, "1.55", true},  {2, "1.555", false}, {2, "1.5E3", true}, {2, "1.55E3", true},
               {2, "1.555e3", false}, {2, "12", true},  {0, "1.", true},    {0, "1.5", false},
               {4, "0.1234", true}, {2, "x.1", false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    P.SetDecimalPlaces(C.Places);
    EXPECT_EQ(P.CheckDecimals(C.Text), C.Ok);
  }
  EXPECT_TRUE(P.IsDecimalPlacesStored());
}

TEST_F(CurrencyEditTest, TypingKeepsTheTextANumberWithinTheDecimalPlaces) {
  TuxCurrencyEdit* E = NewEdit();
  Focus(E);
  struct Case {
    const char* Typed;
    const char* Text;
    bool Refused;  // a character was refused (with a beep)
  } Cases[] = {
      {"12.345", "12.34", true},   // the third decimal is refused
      {"-5", "-5", false},         // "-" alone may start the text
      {"1a2", "12", true},
      {"1,5", "1,5", false},       // the locale's thousand separator stays one (15)
      {"1.5E3", "1.5E3", false},   // digits after the exponent are no decimals
      {"1.5E35", "1.5E35", false},
      {"--", "-", true},
      {"1e400", "1e40", true},     // beyond the largest amount
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Typed);
    E->SetText("");
    Pump();
    const int Beeps = PvBeepCount();
    Type(C.Typed);
    EXPECT_EQ(E->Text(), C.Text);
    EXPECT_EQ(PvBeepCount() > Beeps, C.Refused);
  }
  // typing over a selection counts the text as it would become
  E->SetText("1.25");
  E->SetSelection(3, 1);
  Type("9");
  EXPECT_EQ(E->Text(), "1.29");
  E->SetSelection(0, 4);
  Type("7.125");
  EXPECT_EQ(E->Text(), "7.12");
}

// Whatever the editor's own display settings, the locale's thousand
// separator typed is read as one, so that a grouped amount is taken as the
// number it writes; "," or "." that is no thousand separator of the locale
// becomes its decimal separator.
TEST_F(CurrencyEditTest, TypedThousandSeparatorsAreReadAsTheLocaleWritesThem) {
  TFormatSettings& FS = FormatSettings();
  struct TRestore {
    TFormatSettings& FS;
    const char Decimal = FS.DecimalSeparator, Thousand = FS.ThousandSeparator;
    ~TRestore() {
      FS.DecimalSeparator = Decimal;
      FS.ThousandSeparator = Thousand;
    }
  } Restore{FS};
  struct Case {
    char Decimal, Thousand;
    const char* Typed;
    const char* Text;
    double Amount;
  } Cases[] = {
      {'.', ',', "1,234.5", "1,234.5", 1234.5},
      {'.', ',', "12,345", "12,345", 12345},
      {',', '.', "1.234,5", "1.234,5", 1234.5},
      {',', ' ', "1.5", "1,5", 1.5},  // "." is no separator of this locale: it becomes the decimal one
      {'.', ' ', "1,5", "1.5", 1.5},
  };
  TuxCurrencyEdit* E = NewEdit();
  Focus(E);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Typed);
    FS.DecimalSeparator = C.Decimal;
    FS.ThousandSeparator = C.Thousand;
    E->SetText("");
    Pump();
    const int Beeps = PvBeepCount();
    Type(C.Typed);
    EXPECT_EQ(E->Text(), C.Text);
    EXPECT_EQ(PvBeepCount(), Beeps) << "nothing refused";
    Variant V;
    E->GetEditingValueFromText(V);
    ASSERT_FALSE(VarIsNull(V));
    EXPECT_DOUBLE_EQ(V.AsDouble(), C.Amount);
  }
}

TEST_F(CurrencyEditTest, ThousandSeparatorsAreTypedWhenAsked) {
  TuxCurrencyEdit* E = NewEdit();
  E->Properties()->SetUseThousandSeparator(true);
  Focus(E);
  Type("1234.5");
  EXPECT_EQ(E->Text(), "1,234.5");
  E->SetText("");
  Type("1,234.50");
  EXPECT_EQ(E->Text(), "1,234.50");
  Variant V;
  E->GetEditingValueFromText(V);
  ASSERT_FALSE(VarIsNull(V));
  EXPECT_DOUBLE_EQ(V.AsDouble(), 1234.5);
  EXPECT_DOUBLE_EQ(E->Value(), 0);  // not yet posted
  E->ValidateEdit(true);
  EXPECT_DOUBLE_EQ(E->Value(), 1234.5);
}

TEST_F(CurrencyEditTest, EmptyTextIsNullOrZeroAndTheUnfocusedEditorShowsTheNullText) {
  struct Case {
    bool Nullable;
    const char* Text;
    bool Null;
    double Value;
  } Cases[] = {{true, "", true, 0},      {false, "", false, 0}, {true, "12.5", false, 12.5},
               {true, "none", true, 0}, {false, "abc", false, 0}};
  TuxCurrencyEdit* E = NewEdit();
  E->Properties()->SetNullString("none");
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Nullable << " '" << C.Text << "'");
    E->Properties()->SetNullable(C.Nullable);
    Variant V;
    E->TextToEditValue(C.Text, V, true);
    EXPECT_EQ(VarIsNull(V), C.Null);
    if (!C.Null) { EXPECT_DOUBLE_EQ(V.AsDouble(), C.Value); }
  }
  E->Properties()->SetNullable(true);
  E->SetEditValue(Null());
  Pump();
  EXPECT_EQ(E->Text(), "none");
  EXPECT_DOUBLE_EQ(E->Value(), 0);
  // focused, Null shows an empty text
  Focus(E);
  EXPECT_EQ(E->Text(), "");
  // without Nullable the unfocused Null shows a formatted 0
  E->Properties()->SetNullable(false);
  TuxCurrencyEdit* Other = NewEdit(60);
  Other->Properties()->SetNullable(false);
  Other->SetEditValue(Null());
  Pump();
  EXPECT_EQ(Other->Text(), "\xA3\xA4" "0.00");
}

TEST_F(CurrencyEditTest, UnfocusedValuesShowInTheCurrencyFormat) {
  TuxCurrencyEdit* E = NewEdit();
  struct Case {
    double Value;
    const char* Shown;
  } Cases[] = {{1234.5, "\xA3\xA4" "1,234.50"}, {0, "\xA3\xA4" "0.00"}, {-7.126, "\xA3\xA4-7.13"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Shown);
    E->SetValue(C.Value);
    Pump();
    EXPECT_EQ(E->Text(), C.Shown);
  }
  E->Properties()->SetDisplayFormat("0.0");
  Pump();
  EXPECT_EQ(E->Text(), "-7.1");
  // focused, the plain number
  Focus(E);
  EXPECT_EQ(E->Text(), "-7.126");
  // a string edit value that is no number shows as it is when unfocused
  AnsiString Shown;
  E->Properties()->GetDisplayText(Variant(AnsiString("n/a")), Shown, true);
  EXPECT_EQ(Shown, "n/a");
}

TEST_F(CurrencyEditTest, ValueIsClampedToTheBoundsThatApply) {
  TuxCurrencyEdit* E = NewEdit();
  // with MaxValue above MinValue both bounds apply, the unassigned 0 too
  E->Properties()->SetMaxValue(100);
  struct Case {
    double Min;
    bool SetMin;
    double In, Out;
  } Cases[] = {{0, false, 200, 100}, {0, false, -50, 0}, {10, true, 5, 10}, {10, true, 150, 100}, {10, true, 50, 50}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.In);
    if (C.SetMin) E->Properties()->SetMinValue(C.Min);
    E->SetValue(C.In);
    EXPECT_DOUBLE_EQ(E->Value(), C.Out);
    EXPECT_DOUBLE_EQ(E->EditValue().AsDouble(), C.Out);
  }
  // a stored value beyond a new bound is brought back into it
  E->Properties()->SetMaxValue(40);
  EXPECT_DOUBLE_EQ(E->Value(), 40);
  EXPECT_FALSE(E->Modified());
}

TEST_F(CurrencyEditTest, TypedTextThatIsNoAmountFailsValidation) {
  std::unique_ptr<TuxCurrencyEditProperties> Owned(NewObject<TuxCurrencyEditProperties>(nullptr));
  TuxCurrencyEditProperties& P = *Owned;
  struct Case {
    const char* Text;
    bool Error;
  } Cases[] = {{"12.5", false}, {"", false}, {"1e400", true}, {"x", true}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    Variant V(AnsiString(C.Text));
    TCaption ErrorText;
    bool Error = false;
    P.ValidateDisplayValue(V, ErrorText, Error, nullptr);
    EXPECT_EQ(Error, C.Error);
  }
  EXPECT_TRUE(P.ValidateOnEnter());
  EXPECT_TRUE(P.IsValueEditor());
  Variant V(AnsiString("x"));
  EXPECT_FALSE(P.ValidateAndNormalizeValue(V, true));
  EXPECT_TRUE(P.ValidateAndNormalizeValue(V, false));
}

TEST_F(CurrencyEditTest, AssignCopiesDecimalPlacesOnlyWhenAssigned) {
  std::unique_ptr<TuxCurrencyEditProperties> OA(NewObject<TuxCurrencyEditProperties>(nullptr)),
      OB(NewObject<TuxCurrencyEditProperties>(nullptr));
  TuxCurrencyEditProperties &A = *OA, &B = *OB;
  B.SetDecimalPlaces(4);
  A.SetNullString("-");
  A.SetUseThousandSeparator(true);
  A.SetNullable(false);
  B.Assign(&A);
  EXPECT_FALSE(B.IsDecimalPlacesStored());
  EXPECT_EQ(B.DecimalPlaces(), 2);
  EXPECT_EQ(B.NullString(), "-");
  EXPECT_TRUE(B.UseThousandSeparator());
  EXPECT_FALSE(B.Nullable());
  A.SetDecimalPlaces(0);
  B.Assign(&A);
  EXPECT_TRUE(B.IsDecimalPlacesStored());
  EXPECT_EQ(B.DecimalPlaces(), 0);
}

TEST_F(CurrencyEditTest, RegisteredWithItsFilterHelper) {
  EXPECT_EQ(uxGetEditPropertiesRegistry()->FindByClassName("TuxCurrencyEditProperties"),
            TuxCurrencyEditProperties::StaticClass());
  TuxFilterEditHelperClass H = uxGetFilterEditsController()->LookupHelper(TuxCurrencyEditProperties::StaticClass());
  ASSERT_TRUE(H);
  EXPECT_EQ(H->GetEditClass(), TuxCurrencyEdit::StaticClass());
  TuxFilterBuilderOperators Ops;
  H->SupportedFilterOperators(nullptr, nullptr, Ops, false);
  EXPECT_EQ(Ops.to_ulong(), 0x67Eul);  // 1..6, 9, 10
  H->SupportedFilterOperators(nullptr, nullptr, Ops, true);
  EXPECT_EQ(Ops.to_ulong(), 0x7E7Eul);  // and 11..14
  std::unique_ptr<TuxCurrencyEditProperties> OS(NewObject<TuxCurrencyEditProperties>(nullptr)),
      OT(NewObject<TuxCurrencyEditProperties>(nullptr));
  TuxCurrencyEditProperties &Source = *OS, &Target = *OT;
  Source.SetMaxValue(10);
  Source.SetNullString("x");
  Source.SetNullable(false);
  H->PrepareProperties(&Target, &Source, false);
  EXPECT_EQ(Target.MaxValue(), 0);
  EXPECT_TRUE(Target.Nullable());
  EXPECT_EQ(Target.NullString(), "");
}

TEST_F(CurrencyEditTest, WindowDescriptionRoundTrip) {
  const AnsiString Text =
      "object CurrencyForm1: TForm\n"
      "  Left = 0\n"
      "  Top = 0\n"
      "  Width = 200\n"
      "  Height = 120\n"
      "  object Money1: TuxCurrencyEdit\n"
      "    Left = 8\n"
      "    Top = 8\n"
      "    Width = 150\n"
      "    Properties.DecimalPlaces = 3\n"
      "    Properties.NullString = '\xCE\xDE'\n"  // 无
      "    Properties.UseThousandSeparator = True\n"
      "    EditValue = 12.5\n"
      "  end\n"
      "  object Money2: TuxCurrencyEdit\n"
      "    Left = 8\n"
      "    Top = 40\n"
      "    Width = 150\n"
      "  end\n"
      "end\n";
  std::unique_ptr<TComponent> F(ReadComponentFromText(Text, nullptr));
  ASSERT_TRUE(F);
  auto* M1 = dynamic_cast<TuxCurrencyEdit*>(F->FindComponent("Money1"));
  auto* M2 = dynamic_cast<TuxCurrencyEdit*>(F->FindComponent("Money2"));
  ASSERT_TRUE(M1 && M2);
  EXPECT_EQ(M1->Properties()->DecimalPlaces(), 3);
  EXPECT_TRUE(M1->Properties()->UseThousandSeparator());
  EXPECT_DOUBLE_EQ(M1->Value(), 12.5);
  EXPECT_FALSE(M2->Properties()->IsDecimalPlacesStored());
  EXPECT_TRUE(VarIsNull(M2->EditValue()));
  const AnsiString Written = WriteComponentToText(F.get());
  F.reset();
  std::unique_ptr<TComponent> Again(ReadComponentFromText(Written, nullptr));
  EXPECT_EQ(WriteComponentToText(Again.get()), Written);
  EXPECT_NE(Written.find("Properties.DecimalPlaces = 3"), AnsiString::npos) << Written;
  EXPECT_NE(Written.find("Properties.AssignedValues.DecimalPlaces = True"), AnsiString::npos) << Written;
  EXPECT_EQ(Written.find("ValidateOnEnter"), AnsiString::npos) << Written;
  // the second editor writes no decimal places and no value
  const std::size_t Second = Written.find("Money2");
  EXPECT_EQ(Written.find("DecimalPlaces", Second), AnsiString::npos) << Written;
  EXPECT_EQ(Written.find("EditValue", Second), AnsiString::npos) << Written;
}

}  // namespace uxcurrencyedit_test
