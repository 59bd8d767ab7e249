// The calc editor: the number shown with its precision and notation, the
// characters typing accepts, Null for an emptied text, and the drop-down
// calculator working on the editor's text (keys, the error state, closing).
#include "editors_more/uxcalcedit.h"

#include <gtest/gtest.h>

#include <memory>

#include "editors/tests/uxeditorstest.h"
#include "editors/uxeditrepository.h"
#include "editors_more/editors_more_init.h"
#include "platform/classes/filer.h"
#include "platform/controls/tests/fullrepaint.h"
#include "platform/controls/tests/shownroundtrip.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

namespace uxcalcedit_test {

class CalcEditTest : public EditorsTest {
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
  TuxCalcEdit* NewEdit(int Y = 20) {
    auto* E = NewObject<TuxCalcEdit>(Form);
    E->SetBounds(20, Y, 160, 21);
    E->SetParent(Form);
    Pump();
    return E;
  }
  void Focus(TuxCustomEdit* E) {
    E->SetFocus();
    Pump();
  }
  void TypeChars(const char* Text) {
    for (const char* C = Text; *C; ++C) {
      const bool Own = std::isalnum(static_cast<unsigned char>(*C));
      const unsigned Vk = Own ? unsigned(std::toupper(static_cast<unsigned char>(*C))) : 0xE7;
      hb->KeyDown(Vk, false, std::string(1, *C));
      hb->KeyUp(Vk);
      Pump();
    }
  }
};

TEST_F(CalcEditTest, ANewEditorHoldsZeroAndTheSettingsDefault) {
  TuxCalcEdit* E = NewEdit();
  EXPECT_EQ(E->Value(), 0);
  EXPECT_EQ(E->Text(), "0");
  TuxCalcEditProperties* P = E->Properties();
  EXPECT_TRUE(P->BeepOnError());
  EXPECT_EQ(P->Precision(), 15);
  EXPECT_FALSE(P->IsPrecisionStored());
  P->SetPrecision(20);
  EXPECT_EQ(P->Precision(), 15) << "more than 15 digits reads as 15";
  EXPECT_TRUE(P->IsPrecisionStored());
  EXPECT_EQ(P->PopupControl(), E->Calculator());
}

TEST_F(CalcEditTest, NumbersToText) {
  TuxCalcEdit* E = NewEdit();
  TuxCalcEditProperties* P = E->Properties();
  struct Case {
    bool Scientific, Thousands;
    double Value;
    const char* Text;
  } Cases[] = {
      {false, false, 1200, "1200"},   {false, true, 1234567, "1,234,567"}, {true, false, 1200, "1.2E+3"},
      {true, false, 1.05, "1.05E+0"}, {true, false, 5, "5E+0"},             {true, true, 1234567, "1.234567E+6"},
  };
  for (const Case& C : Cases) {
    P->SetScientificFormat(C.Scientific);
    P->SetUseThousandSeparator(C.Thousands);
    Variant V;
    P->PrepareDisplayValue(Variant(C.Value), V, true);
    EXPECT_EQ(VarToStr(V), C.Text) << C.Value;
  }
  Variant V;
  P->PrepareDisplayValue(Variant::Null(), V, true);
  EXPECT_EQ(VarToStr(V), "");
}

TEST_F(CalcEditTest, TypingIsLimitedToNumbers) {
  TuxCalcEdit* E = NewEdit();
  Focus(E);
  E->SelectAll();
  hb->Key(VK_DELETE);
  Pump();
  ASSERT_TRUE(E->ValidateEdit(false));
  EXPECT_TRUE(VarIsNull(E->EditValue())) << "an emptied text is Null";
  EXPECT_EQ(E->Value(), 0);
  TypeChars("-");
  EXPECT_EQ(E->Text(), "-");
  E->SelectAll();
  TypeChars("5-x.2");
  EXPECT_EQ(E->Text(), "5.2") << "a second sign and letters are refused";
  ASSERT_TRUE(E->ValidateEdit(false));
  EXPECT_DOUBLE_EQ(E->Value(), 5.2);
}

TEST_F(CalcEditTest, TheDropDownCalculatorWorksOnTheText) {
  TuxCalcEdit* E = NewEdit();
  E->SetValue(6);
  Focus(E);
  E->DropDown();
  Pump();
  ASSERT_TRUE(E->DroppedDown());
  TuxPopupCalculator* C = E->Calculator();
  EXPECT_EQ(C->Memory(), 0);
  C->ButtonClick(cbMul);
  C->ButtonClick(cbNum7);
  EXPECT_EQ(E->Text(), "7");
  hb->Key(VK_RETURN);
  Pump();
  EXPECT_FALSE(E->DroppedDown());
  ASSERT_TRUE(E->ValidateEdit(false));
  EXPECT_DOUBLE_EQ(E->Value(), 7) << "Enter closes and takes the text as it is";
  // division by zero: the error text becomes 0 when the drop-down closes
  E->DropDown();
  Pump();
  C->ButtonClick(cbDiv);
  C->ButtonClick(cbNum0);
  C->ButtonClick(cbEqual);
  EXPECT_EQ(C->State(), csError);
  E->CloseUp(pcrAccept);
  Pump();
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_EQ(E->Value(), 0);
}

TEST_F(CalcEditTest, InTheDropDownOnlyClearKeysLeaveTheErrorState) {
  TuxCalcEdit* E = NewEdit();
  E->Properties()->SetBeepOnError(false);
  E->Properties()->SetQuickClose(true);
  E->SetValue(1);
  Focus(E);
  E->DropDown();
  Pump();
  ASSERT_TRUE(E->DroppedDown());
  TypeChars("/0=");
  EXPECT_EQ(E->Text(), "Error");
  EXPECT_TRUE(E->DroppedDown()) << "an error is no result";
  TypeChars("5+");
  EXPECT_EQ(E->Text(), "Error") << "digits and operators keep the error";
  hb->Key(VK_DELETE);  // CE
  Pump();
  EXPECT_NE(E->Calculator()->State(), csError);
  hb->Key('C');  // C clears the pending operation too
  Pump();
  TypeChars("4*2");
  EXPECT_EQ(E->Text(), "2");
  EXPECT_TRUE(E->DroppedDown());
  // with QuickClose "=" closes the drop-down with the result
  TypeChars("=");
  EXPECT_EQ(E->Text(), "8");
  EXPECT_FALSE(E->DroppedDown());
  ASSERT_TRUE(E->ValidateEdit(false));
  EXPECT_EQ(E->Value(), 8);
}

TEST_F(CalcEditTest, AClickOnAButtonOfTheDropDownTypesIntoTheText) {
  TuxCalcEdit* E = NewEdit();
  Focus(E);
  E->DropDown();
  Pump();
  ASSERT_TRUE(E->DroppedDown());
  TuxPopupCalculator* C = E->Calculator();
  const TRect R = C->Button(cbNum7).BoundsRect;
  const TPoint P = C->ClientToScreen({(R.left + R.right) / 2, (R.top + R.bottom) / 2});
  hb->MouseMove(P.x, P.y);
  hb->MouseDown(P.x, P.y);
  Pump();
  hb->MouseUp(P.x, P.y);
  Pump();
  EXPECT_EQ(E->Text(), "7");
  EXPECT_TRUE(E->DroppedDown());
  EXPECT_TRUE(E->ModifiedAfterEnter());
}

TEST_F(CalcEditTest, EscClosesTheDropDownAndChangesNothing) {
  TuxCalcEdit* E = NewEdit();
  E->SetValue(3);
  Focus(E);
  E->DropDown();
  Pump();
  ASSERT_TRUE(E->DroppedDown());
  hb->Key(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_EQ(E->CloseReason(), pcrCancel);
  EXPECT_EQ(E->Value(), 3);
}

TEST_F(CalcEditTest, ClosingTheFormWhileTheCalculatorIsOpen) {
  auto* F = new TForm(nullptr, 0);
  F->SetBounds(50, 50, 400, 300);
  F->Show();
  Pump();
  auto* E = NewObject<TuxCalcEdit>(F);
  E->SetBounds(10, 10, 150, 21);
  E->SetParent(F);
  Pump();
  E->SetFocus();
  Pump();
  E->DropDown();
  Pump();
  ASSERT_TRUE(E->DroppedDown());
  delete F;
  Pump();
  EXPECT_TRUE(uxShownPopupWindows().empty());
}

TEST_F(CalcEditTest, WindowDescriptionRoundTrip) {
  const AnsiString Text =
      "object CalcForm1: TForm\n"
      "  Left = 0\n"
      "  Top = 0\n"
      "  Width = 200\n"
      "  Height = 120\n"
      "  object Calc1: TuxCalcEdit\n"
      "    Left = 8\n"
      "    Top = 8\n"
      "    Width = 120\n"
      "    Height = 21\n"
      "    Properties.Precision = 6\n"
      "    Properties.QuickClose = True\n"
      "  end\n"
      "end\n";
  std::unique_ptr<TComponent> F(ReadComponentFromText(Text, nullptr));
  ASSERT_NE(F, nullptr);
  auto* E = dynamic_cast<TuxCalcEdit*>(F->FindComponent("Calc1"));
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->Properties()->Precision(), 6);
  EXPECT_TRUE(E->Properties()->QuickClose());
  const AnsiString Written = WriteComponentToText(F.get());
  EXPECT_NE(Written.find("Properties.Precision = 6"), AnsiString::npos) << Written;
  EXPECT_EQ(Written.find("ScientificFormat"), AnsiString::npos);
}

// The form written, read into a fresh form that is shown and written again
// gives the same lines: for a fresh editor (which holds 0 and writes no
// value), one the user emptied (Null, written as such) and one with a number.
TEST_F(CalcEditTest, ItsValueReadsBackAsWrittenOnceShown) {
  const struct {
    const char* Name;
    const char* Typed;  // after End and Backspace; null: untouched
    const char* Line;   // the value's line, or null for none
  } Cases[] = {
      {"fresh", nullptr, nullptr},
      {"emptied", "", "EditValue = Null"},
      {"a number", "42", "EditValue = 42"},
  };
  Form->SetName("CalcForm");
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TuxCalcEdit* E = NewEdit();
    E->SetName("Calc1");
    auto* Other = NewObject<TEdit>(Form);
    Other->SetName("Other");
    Other->SetBounds(20, 60, 100, 21);
    Other->SetParent(Form);
    if (C.Typed) {
      Focus(E);
      for (unsigned Vk : {unsigned(VK_END), unsigned(VK_BACK)}) {
        hb->KeyDown(Vk);
        hb->KeyUp(Vk);
        Pump();
      }
      TypeChars(C.Typed);
      Other->SetFocus();
      Pump();
    }
    const auto [Written, Again] = ShownRoundTrip(Form, [this] { Pump(); });
    EXPECT_EQ(Again, Written);
    if (C.Line)
      EXPECT_NE(Written.find(C.Line), AnsiString::npos) << Written;
    else
      EXPECT_EQ(Written.find("EditValue"), AnsiString::npos) << Written;
    delete Other;
    delete E;
    Pump();
  }
}

// Tab in the open calculator goes to the editor's own Tab handling: the
// drop-down closes and the focus moves on to the next control.
TEST_F(CalcEditTest, TabInTheOpenCalculatorLeavesTheEditor) {
  TuxCalcEdit* E = NewEdit();
  TuxCalcEdit* Next = NewEdit(60);
  Focus(E);
  hb->Key(VK_F4);
  Pump();
  ASSERT_TRUE(E->DroppedDown());
  TypeChars("5");
  hb->Key(VK_TAB);
  Pump();
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_TRUE(Next->Focused());
}

// Typing keeps the text a number a double holds: beyond 1.7e308 or closer to
// 0 than 5e-324 the last character is refused with a beep.
TEST_F(CalcEditTest, TypingStopsAtNumbersADoubleCannotHold) {
  TuxCalcEdit* E = NewEdit();
  struct Case {
    const char* Typed;
    const char* Text;
  } Cases[] = {{"17e307", "17e307"}, {"18e307", "18e30"}, {"5e-324", "5e-324"},
               {"2e-324", "2e-32"},  {"1e-330", "1e-33"}, {"0e-330", "0e-330"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Typed);
    Focus(E);
    E->SelectAll();
    hb->Key(VK_DELETE);
    Pump();
    const int Beeps = hb->BeepCount();
    TypeChars(C.Typed);
    EXPECT_EQ(E->Text(), C.Text);
    EXPECT_EQ(hb->BeepCount() - Beeps, std::string(C.Typed) == C.Text ? 0 : 1);
  }
}

// The drop-down calculator paints with the editor's drop-down look: under an
// ultra-flat look the button under the cursor is hot and drawn so; under the
// standard look no button becomes hot.
TEST_F(CalcEditTest, TheDropDownCalculatorFollowsTheEditorsLook) {
  for (TuxLookAndFeelKind Kind : {lfUltraFlat, lfStandard}) {
    SCOPED_TRACE(int(Kind));
    TuxCalcEdit* E = NewEdit();
    E->Style()->GetLookAndFeel()->SetKind(Kind);
    Focus(E);
    hb->Key(VK_F4);
    Pump();
    ASSERT_TRUE(E->DroppedDown());
    TuxPopupCalculator* C = E->Calculator();
    const TRect& R8 = C->Button(cbNum8).BoundsRect;
    // a corner pixel of "8" (no caption there) before and with the cursor over it
    const TPoint Corner{R8.left + 2, R8.top + 2};
    const TColor Normal = PixelAt(C, Corner.x, Corner.y);
    const TPoint P = C->ClientToScreen({(R8.left + R8.right) / 2, (R8.top + R8.bottom) / 2});
    hb->MouseMove(P.x, P.y);
    Pump();
    if (Kind == lfUltraFlat) {
      EXPECT_EQ(C->HotButton(), cbNum8);
      EXPECT_NE(PixelAt(C, Corner.x, Corner.y), Normal) << "drawn hot";
    } else {
      EXPECT_EQ(C->HotButton(), cbNone);
      EXPECT_EQ(PixelAt(C, Corner.x, Corner.y), Normal);
    }
    hb->Key(VK_ESCAPE);
    Pump();
    delete E;
    Pump();
  }
}

// The editor's look changed while its calculator is open: the open calculator
// is drawn again in the new look at once (also the hot button an ultra-flat
// look showed, which the flat look does not show).
TEST_F(CalcEditTest, TheOpenCalculatorTakesANewLookAtOnce) {
  struct Case {
    TuxLookAndFeelKind From, To;
  };
  for (const Case& K : {Case{lfUltraFlat, lfFlat}, Case{lfStandard, lfUltraFlat}, Case{lfFlat, lfStandard}}) {
    SCOPED_TRACE(std::to_string(int(K.From)) + " to " + std::to_string(int(K.To)));
    TuxCalcEdit* E = NewEdit();
    E->Style()->GetLookAndFeel()->SetKind(K.From);
    Focus(E);
    hb->Key(VK_F4);
    Pump();
    ASSERT_TRUE(E->DroppedDown());
    TuxPopupCalculator* C = E->Calculator();
    const TRect& R0 = C->Button(cbNum0).BoundsRect;
    const TPoint P = C->ClientToScreen({(R0.left + R0.right) / 2, (R0.top + R0.bottom) / 2});
    hb->MouseMove(P.x, P.y);
    Pump();
    E->Style()->GetLookAndFeel()->SetKind(K.To);
    EXPECT_EQ(PixelsUnlikeAFullRepaint(C->Parent()->Handle()), 0);
    hb->Key(VK_ESCAPE);
    Pump();
    delete E;
    Pump();
  }
}

}  // namespace uxcalcedit_test
