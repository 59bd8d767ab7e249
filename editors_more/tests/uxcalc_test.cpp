// The calculator control: its engine as key sequences with the display they
// leave, its sizing and layout, and its keys and mouse on a real window of
// the headless backend.
#include <gtest/gtest.h>

#include "editors/editors_init.h"
#include "editors_more/editors_more_init.h"
#include "editors_more/uxcalc.h"
#include "framework/framework_init.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/gdi/tests/refimage.h"
#include "platform/rtl/exceptions.h"
#include "platform/win/winuser.h"

namespace uxcalc_test {

// A calculator with a display of its own.
class TTestCalculator : public TuxCustomCalculator {
  PV_CLASS(TTestCalculator, TuxCustomCalculator)
 public:
  explicit TTestCalculator(TComponent* AOwner) : TuxCustomCalculator(AOwner) {}
  AnsiString Text;
  int DisplayChanges = 0;
  void GetDisplayText(AnsiString& S) override { S = Text; }
  void SetDisplayText(const AnsiString& S) override {
    Text = S;
    ++DisplayChanges;
  }
  // As a drop-down does, paint with the look and feel's painter.
  bool OwnLook = false;
  TuxLookAndFeelPainterClass GetPainter() override {
    return OwnLook ? LookAndFeel()->GetPainter() : TuxCustomCalculator::GetPainter();
  }
};

// One character per button: digits, "." decimal, "+-*/" operators, "%" percent,
// "=" equals, "s" sqrt, "r" 1/x, "n" +/-, "b" Back, "E" CE, "C" C, "L" MC,
// "R" MR, "S" MS, "P" M+.
TuxCalcButtonKind KindOf(char Ch) {
  if (Ch >= '0' && Ch <= '9') return TuxCalcButtonKind(cbNum0 + (Ch - '0'));
  switch (Ch) {
    case '.': return cbDecimal;
    case '+': return cbAdd;
    case '-': return cbSub;
    case '*': return cbMul;
    case '/': return cbDiv;
    case '%': return cbPercent;
    case '=': return cbEqual;
    case 's': return cbSqrt;
    case 'r': return cbRev;
    case 'n': return cbSign;
    case 'b': return cbBack;
    case 'E': return cbCancel;
    case 'C': return cbClear;
    case 'L': return cbMC;
    case 'R': return cbMR;
    case 'S': return cbMS;
    case 'P': return cbMP;
  }
  ADD_FAILURE() << "no button for " << Ch;
  return cbNone;
}

class UxCalcTest : public CtlTest {
 protected:
  TForm* Form = nullptr;
  TTestCalculator* Calc = nullptr;
  void SetUp() override {
    CtlTest::SetUp();
    InitFramework();
    InitEditors();
    InitEditorsMore();
    Form = new TForm(Application, 0);
    Form->SetBounds(100, 100, 400, 300);
    Calc = NewObject<TTestCalculator>(Form);
    Calc->SetParent(Form);
    Calc->SetLeft(8);
    Calc->SetTop(8);
  }
  void TearDown() override {
    DoneForms();
    FinalizeEditorsMore();
    FinalizeEditors();
    FinalizeFramework();
    CtlTest::TearDown();
  }
  void Press(const std::string& Keys) {
    for (char Ch : Keys) Calc->ButtonClick(KindOf(Ch));
  }
  TPoint Centre(TuxCalcButtonKind K) {
    const TRect& R = Calc->Button(K).BoundsRect;
    return Calc->ClientToScreen({(R.left + R.right) / 2, (R.top + R.bottom) / 2});
  }
};

TEST_F(UxCalcTest, KeySequencesLeaveTheirDisplay) {
  const std::string Fifteen = "999999999999999";
  std::string Overflow = Fifteen;
  for (int I = 0; I < 22; ++I) Overflow += "*" + Fifteen;
  Overflow += "=";
  struct Case {
    std::string Keys;
    const char* Display;
    int Beeps;  // -1: not counted
  } Cases[] = {
      {"2+3*4=", "20", 0},                      // left to right, no precedence
      {"200+10%", "220", 0},
      {"50*10%", "5", 0},
      {"100-10%", "90", 0},
      {"8/50%", "16", 0},
      {"2+3==", "5", 0},                        // a second "=" repeats nothing
      {"6*+2=", "8", 0},                        // "*" then "+" only replaces the operator
      {"2+=", "2", 0},
      {".1+.2=", "0.3", 0},
      {"1.5.2", "1.52", 0},                     // one decimal separator
      {"0007", "7", 0},
      {"123b", "12", 0},
      {"5b", "0", 0},                           // back on one digit
      {"5nb", "0", 0},                          // back on "-5"
      {"b", "0", 0},
      {"12n", "-12", 0},
      {"12nn", "12", 0},
      {"0n", "0", 0},
      {"9s", "3", 0},
      {"4r", "0.25", 0},
      {"2+9s=", "5", 0},
      {"1234567890123456", "123456789012345", 1},  // 15 characters at most
      {"1n23456789012345", "-123456789012345", 0},  // 16 with the "-"
      {"1n234567890123456", "-123456789012345", 1},
      {"1/0=", "Error", 1},
      {"1/0=5", "Error", 2},                    // the error is signalled again
      {"1/0=+", "Error", 2},
      {"1/0=C", "0", 1},
      {"1/0=E7", "7", 1},
      {"4ns", "Error", 1},                      // square root of a negative number
      {"0r", "Error", 1},
      {Overflow, "Error", -1},                  // beyond the display's range
      {"5SC R", "5", 0},
      {"5SCR3", "53", 0},                        // digits after MR append
      {"5S3PCR", "8", 0},
      {"5SLR", "0", 0},
      {"7=", "7", 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Keys);
    Calc->Text.clear();
    Calc->ButtonClick(cbClear);
    Calc->ButtonClick(cbMC);
    const int Before = PvBeepCount();
    std::string Keys;
    for (char Ch : C.Keys)
      if (Ch != ' ') Keys += Ch;
    Press(Keys);
    EXPECT_EQ(Calc->Text, C.Display);
    if (C.Beeps >= 0) { EXPECT_EQ(PvBeepCount() - Before, C.Beeps); }
  }
}

TEST_F(UxCalcTest, ErrorStateAndResultEvents) {
  struct Log {
    int Results = 0;
    void Result(TObject*) { ++Results; }
  } L;
  Calc->OnResult = TNotifyEvent(&L, &Log::Result);
  Press("1/0=");
  EXPECT_EQ(Calc->State(), csError);
  EXPECT_EQ(Calc->GetDisplayValue(), 0);  // the display reads 0 while in error
  Press("S");
  EXPECT_EQ(Calc->Memory(), 0);
  Calc->SetBeepOnError(false);
  const int Before = PvBeepCount();
  Press("9");
  EXPECT_EQ(PvBeepCount(), Before);
  Press("E");
  EXPECT_EQ(Calc->State(), csFirst);
  Press("2*3=4%");
  EXPECT_EQ(L.Results, 2);
}

TEST_F(UxCalcTest, TextThatIsNoNumberFailsWithTheConversionError) {
  Press("1+");
  Calc->Text = "abc";
  Calc->ButtonClick(cbNum2);  // a new number starts: no conversion
  EXPECT_EQ(Calc->Text, "2");
  Calc->Text = "x1";
  EXPECT_THROW(Calc->ButtonClick(cbEqual), EConvertError);
  Calc->Text = "1,234";  // thousand separators are dropped
  EXPECT_EQ(Calc->GetDisplayValue(), 1234);
}

TEST_F(UxCalcTest, MemoryButtonsAreGrayedWhileTheMemoryIsZero) {
  EXPECT_TRUE(Calc->Button(cbMC).Grayed);
  EXPECT_TRUE(Calc->Button(cbMR).Grayed);
  Press("0S");
  EXPECT_TRUE(Calc->Button(cbMR).Grayed);
  Press("3S");
  EXPECT_FALSE(Calc->Button(cbMC).Grayed);
  EXPECT_FALSE(Calc->Button(cbMR).Grayed);
  EXPECT_FALSE(Calc->Button(cbMS).Grayed);
  Press("L");
  EXPECT_TRUE(Calc->Button(cbMR).Grayed);
}

TEST_F(UxCalcTest, SizeFollowsTheClientAndResizingResetsTheEngine) {
  // the first size: 198 x 131 settles on buttons 23 high
  EXPECT_EQ(Calc->ButtonHeight(), 23);
  EXPECT_EQ(Calc->ButtonWidth(), 29);
  EXPECT_EQ(Calc->Gap(), 3);
  EXPECT_EQ(Calc->ClientWidth(), 6 * 29 + 8 * 3 + 4);
  EXPECT_EQ(Calc->ClientHeight(), 5 * 23 + 6 * 3);
  struct Case {
    int W, H, ButtonHeight, FontSize;
  } Cases[] = {{100, 60, 22, 8}, {396, 262, 45, 16}, {800, 140, 24, 9}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.W);
    Press("3S4+");
    Calc->SetBounds(8, 8, C.W, C.H);
    EXPECT_EQ(Calc->ButtonHeight(), C.ButtonHeight);
    EXPECT_EQ(Calc->CalcFontSize(), C.FontSize);
    EXPECT_EQ(Calc->Memory(), 0);
    EXPECT_EQ(Calc->PendingOperator(), cbEqual);
    EXPECT_TRUE(Calc->Button(cbMR).Grayed);
  }
}

TEST_F(UxCalcTest, LayoutPlacesTheKeypadAndTheWideButtons) {
  const int G = Calc->Gap(), W = Calc->ButtonWidth(), BH = Calc->ButtonHeight();
  const int H = W + 2 * G + 4;
  EXPECT_EQ(Calc->Button(cbMC).BoundsRect, (TRect{G, BH + 2 * G, G + W, 2 * (BH + G)}));
  EXPECT_EQ(Calc->Button(cbNum7).BoundsRect, (TRect{G + H, BH + 2 * G, H + W + G, 2 * (BH + G)}));
  EXPECT_EQ(Calc->Button(cbEqual).BoundsRect,
            (TRect{G + H + 4 * (W + G), 4 * (BH + G) + G, H + 5 * (W + G), 5 * (BH + G)}));
  const int Right = H + 5 * (W + G), WW = Calc->LargeButtonWidth();
  EXPECT_EQ(Calc->Button(cbClear).BoundsRect, (TRect{Right - WW, G, Right, BH + G}));
  EXPECT_EQ(Calc->Button(cbBack).BoundsRect.right, Right - 2 * (WW + G));
  EXPECT_EQ(Calc->Button(cbDecimal).Text, ".");
  for (int K = 0; K < uxCalcButtonCount; ++K) {
    const TRect& R = Calc->Button(K).BoundsRect;
    EXPECT_EQ(Calc->GetButtonAt((R.left + R.right) / 2, (R.top + R.bottom) / 2), K);
  }
  EXPECT_EQ(Calc->GetButtonAt(1, 1), cbNone);
}

TEST_F(UxCalcTest, KeysOnARealWindow) {
  Form->Show();
  Calc->SetFocus();
  Pump();
  ASSERT_TRUE(Calc->Focused());
  auto Type = [&](const std::string& Text) {
    for (char Ch : Text) {
      hb->KeyDown(Ch >= '0' && Ch <= '9' ? unsigned(Ch) : 0xE7, false, std::string(1, Ch));
      hb->KeyUp(Ch >= '0' && Ch <= '9' ? unsigned(Ch) : 0xE7);
    }
    Pump();
  };
  Type("12+3");
  hb->Key(VK_RETURN);
  Pump();
  EXPECT_EQ(Calc->Text, "15");
  hb->Key(VK_ESCAPE);  // C
  Pump();
  EXPECT_EQ(Calc->Text, "0");
  Type("45");
  hb->Key(VK_BACK);
  Pump();
  EXPECT_EQ(Calc->Text, "4");
  hb->Key(VK_F9);
  Pump();
  EXPECT_EQ(Calc->Text, "-4");
  hb->Key('M', HeadlessBackend::Ctrl);  // MS
  hb->Key(VK_DELETE);                   // CE
  hb->Key('R', HeadlessBackend::Ctrl);  // MR
  Pump();
  EXPECT_EQ(Calc->Text, "-4");
  hb->Key(VK_DELETE);
  Type("2");
  hb->Key('R');  // 1/x
  Pump();
  EXPECT_EQ(Calc->Text, "0.5");
  // a held key shows its button down and acts once
  hb->KeyDown('7', false, "7");
  hb->KeyDown('7', false, "7");
  Pump();
  EXPECT_TRUE(Calc->Button(cbNum7).Down);
  EXPECT_EQ(Calc->Text, "7");
  hb->KeyUp('7');
  Pump();
  EXPECT_FALSE(Calc->Button(cbNum7).Down);
  // Ctrl+C copies, Ctrl+V pastes with the currency string dropped
  hb->Key('C', HeadlessBackend::Ctrl);
  Pump();
  EXPECT_EQ(Calc->Text, "7");
  hb->SetDesktopClipboardText("\xEF\xBF\xA5 12.5 ");  // "￥ 12.5 " in UTF-8
  hb->Key('V', HeadlessBackend::Ctrl);
  Pump();
  EXPECT_EQ(Calc->Text, "12.5");
  EXPECT_EQ(Calc->State(), csValid);
  hb->SetDesktopClipboardText("twelve");
  hb->Key('V', HeadlessBackend::Ctrl);
  Pump();
  EXPECT_EQ(Calc->Text, "0");
}

TEST_F(UxCalcTest, MouseClicksOnlyWhenReleasedOverThePressedButton) {
  Form->Show();
  Pump();
  TPoint P = Centre(cbNum5);
  hb->Click(P.x, P.y);
  Pump();
  EXPECT_EQ(Calc->Text, "5");
  // pressed on 6, dragged off: up without a click, down again when back over it
  P = Centre(cbNum6);
  const TPoint Off = Centre(cbNum9);
  hb->MouseDown(P.x, P.y);
  Pump();
  EXPECT_TRUE(Calc->Button(cbNum6).Down);
  hb->MouseMove(Off.x, Off.y);
  Pump();
  EXPECT_FALSE(Calc->Button(cbNum6).Down);
  hb->MouseUp(Off.x, Off.y);
  Pump();
  EXPECT_EQ(Calc->Text, "5");
  // a grayed button does not press
  P = Centre(cbMR);
  hb->MouseDown(P.x, P.y);
  Pump();
  EXPECT_FALSE(Calc->Button(cbMR).Down);
  hb->MouseUp(P.x, P.y);
  Pump();
  // the standard painter tracks no hot button
  P = Centre(cbNum1);
  hb->MouseMove(P.x, P.y);
  Pump();
  EXPECT_EQ(Calc->HotButton(), cbNone);
}

// One picture per look and feel of three calculators: the first with the
// pointer resting on "7" (only the ultra-flat and Office 2003 painters track
// it) and MC and MR grayed; the second focused, with memory, "+" held down by
// its key; the third disabled.
TEST_F(UxCalcTest, ReferenceImagesOfEveryLook) {
  struct Look {
    TuxLookAndFeelKind Kind;
    const char* Name;
  } Looks[] = {{lfStandard, "standard"}, {lfFlat, "flat"}, {lfUltraFlat, "ultraflat"}, {lfOffice11, "office2003"}};
  const int CW = 202, CH = 133, Gap = 6;
  delete Calc;
  Form->SetBounds(0, 0, 3 * (CW + Gap) + Gap + 20, CH + 2 * Gap + 40);
  std::array<TTestCalculator*, 3> Calcs{};
  for (int Col = 0; Col < 3; ++Col) {
    auto* C = NewObject<TTestCalculator>(Form);
    C->OwnLook = true;
    C->SetParent(Form);
    C->SetBounds(Gap + Col * (CW + Gap), Gap, CW, CH);
    Calcs[std::size_t(Col)] = C;
  }
  Calcs[2]->SetEnabled(false);
  Form->Show();
  Pump();
  ASSERT_EQ(Calcs[0]->ClientWidth(), CW);
  ASSERT_EQ(Calcs[0]->ClientHeight(), CH);
  for (const Look& L : Looks) {
    SCOPED_TRACE(L.Name);
    for (auto* C : Calcs) C->LookAndFeel()->SetKind(L.Kind);
    Calcs[1]->ButtonClick(cbNum3);
    Calcs[1]->ButtonClick(cbMS);
    Calcs[1]->SetFocus();
    const TRect& Seven = Calcs[0]->Button(cbNum7).BoundsRect;
    const TPoint P = Calcs[0]->ClientToScreen({Seven.left + 5, Seven.top + 5});
    hb->MouseMove(P.x, P.y);
    hb->KeyDown(0xE7, false, "+");
    Pump();
    ASSERT_TRUE(Calcs[1]->Focused());
    ASSERT_TRUE(Calcs[1]->Button(cbAdd).Down);
    EXPECT_EQ(Calcs[0]->HotButton(), L.Kind == lfUltraFlat || L.Kind == lfOffice11 ? cbNum7 : cbNone);
    const TPoint O = Form->ClientToScreen({0, 0});
    RECT R{O.x, O.y, O.x + 3 * (CW + Gap) + Gap, O.y + CH + 2 * Gap};
    TRawImage Shot;
    Shot.Width = R.right - R.left;
    Shot.Height = R.bottom - R.top;
    Shot.Pixels = hb->ComposeScreen(R);
    EXPECT_TRUE(MatchesReference(Shot, "editors_more/tests/ref", std::string("calculator_") + L.Name, CW + Gap,
                                 CH + 2 * Gap));
    hb->KeyUp(0xE7);
    Pump();
    EXPECT_FALSE(Calcs[1]->Button(cbAdd).Down);
  }
}

}  // namespace uxcalc_test
