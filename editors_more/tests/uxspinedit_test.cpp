// The spin editor: stepping arithmetic at the ends of the range and of the
// 64-bit integer type, value types and conversions of the properties, and on
// a headless form the arrow and page keys, Ctrl increments, the mouse wheel,
// a held spin button repeating through its timer, typing limits, validation
// on leaving the editor, and the settings in a window description.
#include "editors_more/uxspinedit.h"

#include <gtest/gtest.h>

#include <climits>

#include "editors/tests/uxeditorstest.h"
#include "editors/uxeditrepository.h"
#include "editors_more/editors_more_init.h"
#include "platform/classes/filer.h"
#include "platform/rtl/locale.h"
#include "platform/win/system.h"

namespace {

// The two ends of the 64-bit type serve as bounds and as starting values wherever a plain addition
// of value and step could overflow.
constexpr Int64 I64Max = INT64_MAX, I64Min = INT64_MIN;

// Each helper that moves the focus or sends input calls Pump before it returns, so a test can read
// the text, state or timer of an editor straight afterwards. The editors belong to Form unless a
// test makes one without an owner.
class SpinEditTest : public EditorsTest {
 protected:
  // A button under the mouse has state 3 instead of the normal 1, so the cursor is parked in the
  // screen corner; otherwise tests that expect state 1 would depend on where an earlier test left
  // the mouse.
  void SetUp() override {
    EditorsTest::SetUp();
    InitEditorsMore();
    SetCursorPos(0, 0);
  }
  // This is not the mirror image of SetUp: the base class is torn down first, and the editors
  // module is finalized only after that.
  void TearDown() override {
    EditorsTest::TearDown();
    FinalizeEditorsMore();
  }
  // Takes the focus away from the editors.
  void Unfocus() {
    // The second editor is made on first use and then kept, since Form owns it. It sits at y 300,
    // well below the spin editors, and gives the focus a real place to go, so the spin editor runs
    // through everything it does on being left, such as clamping and taking over the edit value.
    if (!Other) {
      Other = NewObject<TuxTextEdit>(Form);
      Other->SetBounds(20, 300, 100, 21);
      Other->SetParent(Form);
    }
    Other->SetFocus();
    Pump();
  }
  // Null until the first call of Unfocus in a test.
  TuxTextEdit* Other = nullptr;
  // Every editor lands on the same spot, so tests that make several in a loop delete or hide one
  // before the next. The value type is assigned explicitly, which takes precedence over what the
  // binding's provider would report.
  TuxSpinEdit* NewSpin(TuxSpinEditValueType Type = vtInt) {
    auto* E = NewObject<TuxSpinEdit>(Form);
    E->SetBounds(20, 20, 160, 21);
    E->SetParent(Form);
    E->Properties()->SetValueType(Type);
    Pump();
    return E;
  }
  void Focus(TuxCustomEdit* E) {
    E->SetFocus();
    Pump();
  }
  // Presses and releases in one go. Tests that look at a key while it is held call hb->KeyDown and
  // hb->KeyUp themselves.
  void Key(unsigned Vk, unsigned Modifiers = 0) {
    hb->Key(Vk, Modifiers);
    Pump();
  }
  void Type(const char* Text) {
    for (const char* C = Text; *C; ++C) {
      // Digits are their own key codes; every other character except the point and the minus goes
      // out with the comma's key code. That is enough even for the "+++" of a later test, because
      // the character itself travels separately as the text of KeyDown.
      unsigned Vk = *C >= '0' && *C <= '9' ? unsigned(*C) : (*C == '.' ? VK_OEM_PERIOD : VK_OEM_COMMA);
      if (*C == '-') Vk = VK_OEM_MINUS;
      hb->KeyDown(Vk, false, std::string(1, *C));
      hb->KeyUp(Vk);
      Pump();
    }
  }
  static AnsiString TextOf(TuxCustomTextEdit* E) { return E->Text(); }
  // The centre of button Dir of the editor, in screen coordinates.
  TPoint ButtonCentre(TuxCustomEdit* E, int Dir) {
    // Buttons are found by ButtonIndex and not by their place in the list. Their Bounds are
    // relative to the editor, while the mouse calls of hb take screen coordinates, hence the
    // conversion.
    for (TuxEditButtonViewInfo* B : E->GetViewInfo()->ButtonsInfo)
      if (B->ButtonIndex == Dir)
        return E->ClientToScreen({(B->Bounds.left + B->Bounds.right) / 2, (B->Bounds.top + B->Bounds.bottom) / 2});
    // An ASSERT macro cannot be used in a function that returns a value, so the failure is
    // recorded and the test goes on with a harmless point.
    ADD_FAILURE() << "no button " << Dir;
    return {0, 0};
  }
  // Returns null for a button that is not shown, for instance a fast button while ShowFastButtons
  // is off. The tests call it afresh for each check instead of keeping the pointer. The states
  // they compare are 1 for normal, 2 for pressed and 3 for under the mouse.
  TuxEditButtonViewInfo* ButtonInfo(TuxCustomEdit* E, int Dir) {
    for (TuxEditButtonViewInfo* B : E->GetViewInfo()->ButtonsInfo)
      if (B->ButtonIndex == Dir) return B;
    return nullptr;
  }
  // Delivers the timer message by hand, so a repeat happens exactly when the test wants it and no
  // real time has to pass. The timer must exist at the call, as its ID is read from it.
  void Tick(TuxTimer* T) {
    SendMessageA(uxTimerWindow()->Handle(), WM_TIMER, T->TimerID(), 0);
    Pump();
  }
};

}  // namespace

// ---- stepping arithmetic ----

TEST(SpinArithmetic, IntegerStepsClampWrapOrRefuseWithoutOverflow) {
  // Where Ok is false the step is refused and Result is not looked at. Wrapping treats 0..9 as a
  // ring of ten values: 1 - 3 = -2 becomes 8, 8 + 5 = 13 becomes 3, 5 + 27 = 32 becomes 2, and 5 -
  // 30 = -25 comes back to 5. With the whole type as the range, one step past the top lands on the
  // bottom.
  const struct {
    Int64 V, I, Min, Max;
    int Action;
    bool Ok;
    Int64 Result;
  } Cases[] = {
      {5, 1, 0, 9, uxsbaClamp, true, 6},
      {9, 1, 0, 9, uxsbaWrap, true, 0},
      {0, -1, 0, 9, uxsbaWrap, true, 9},
      {1, -3, 0, 9, uxsbaWrap, true, 8},
      {8, 5, 0, 9, uxsbaWrap, true, 3},
      {9, 1, 0, 9, uxsbaClamp, true, 9},
      {1, -3, 0, 9, uxsbaClamp, true, 0},
      {9, 1, 0, 9, uxsbaRefuse, false, 0},
      // a step longer than the range goes round more than once
      {5, -30, 0, 9, uxsbaWrap, true, 5},
      {5, 27, 0, 9, uxsbaWrap, true, 2},
      // the room to the bounds is found without overflow at the type's ends
      {I64Max - 1, 10, I64Min, I64Max, uxsbaClamp, true, I64Max},
      {I64Min + 1, -10, I64Min, I64Max, uxsbaClamp, true, I64Min},
      {-5, I64Max, -10, 10, uxsbaClamp, true, 10},
      {5, I64Min, -10, 10, uxsbaClamp, true, -10},
      {I64Max, 1, I64Min, I64Max, uxsbaWrap, true, I64Min},
      {I64Min, -1, I64Min, I64Max, uxsbaWrap, true, I64Max},
      {I64Max - 3, I64Max, I64Min, I64Max, uxsbaRefuse, false, 0},
  };
  for (const auto& C : Cases) {
    Int64 R = 0;
    // A sum such as I64Max - 1 + 10 does not fit the type, and signed overflow is undefined in
    // C++, so the bounds have to be compared before anything is added.
    bool Ok = uxSpinAddInt(C.V, C.I, C.Min, C.Max, C.Action, R);
    EXPECT_EQ(Ok, C.Ok) << C.V << " + " << C.I;
    // The result is compared only when the step was both expected and reported to succeed; a wrong
    // Ok then gives one failure, not two.
    if (Ok && C.Ok) { EXPECT_EQ(R, C.Result) << C.V << " + " << C.I << " in " << C.Min << ".." << C.Max; }
  }
}

TEST(SpinArithmetic, FloatStepsKeepToTheRange) {
  // Wrapping counts the range as Max - Min + 1 long, just as for integers: 86399 + 3600 = 89999,
  // less 86400, is 3599, and 1800 - 3600 = -1800, plus 86400, is 84600. The cases near 1.7e308
  // have sums beyond the largest double, about 1.797e308, and must still give the bound, not
  // infinity.
  const struct {
    double V, I, Min, Max;
    int Action;
    bool Ok;
    double Result;
  } Cases[] = {
      {0.5, 0.5, 0, 10, uxsbaClamp, true, 1.0},
      {9.75, 0.5, 0, 10, uxsbaClamp, true, 10.0},
      {9.75, 0.5, 0, 10, uxsbaRefuse, false, 0},
      {1.6e308, 1e308, -1.7e308, 1.7e308, uxsbaClamp, true, 1.7e308},
      {-1.6e308, -1e308, -1.7e308, 1.7e308, uxsbaClamp, true, -1.7e308},
      {86399, 3600, 0, 86399, uxsbaWrap, true, 3599},
      {1800, -3600, 0, 86399, uxsbaWrap, true, 84600},
  };
  for (const auto& C : Cases) {
    double R = 0;
    bool Ok = uxSpinAddFloat(C.V, C.I, C.Min, C.Max, C.Action, R);
    EXPECT_EQ(Ok, C.Ok) << C.V << " + " << C.I;
    if (Ok && C.Ok) { EXPECT_DOUBLE_EQ(R, C.Result) << C.V << " + " << C.I; }
  }
}

// ---- properties ----

TEST_F(SpinEditTest, ValueTypeFollowsTheAssignmentThenTheProviderThenFloat) {
  // Created without an owner, so the unique_ptr alone frees it.
  std::unique_ptr<TuxSpinEditProperties> P(NewObject<TuxSpinEditProperties>(nullptr));
  EXPECT_EQ(P->ValueType(), vtFloat);
  EXPECT_FALSE(P->IsValueTypeStored());
  // Reports integer until its flag is set, which lets the test switch the provider's answer while
  // it stays attached.
  struct TIntProvider : TuxCustomEditDefaultValuesProvider {
    using TuxCustomEditDefaultValuesProvider::TuxCustomEditDefaultValuesProvider;
    bool Float = false;
    bool IsDefaultFloatValue() override { return Float; }
  } Provider(nullptr);
  P->SetDefaultValuesProvider(&Provider);
  EXPECT_EQ(P->ValueType(), vtInt);
  // The provider is asked on each read: changing its flag changes the type without attaching it
  // again.
  Provider.Float = true;
  EXPECT_EQ(P->ValueType(), vtFloat);
  int Changes = 0;
  P->OnPropertiesChanged = [&](TObject*) { ++Changes; };
  // The provider says float at this point, so the vtInt read back can only come from the
  // assignment.
  P->SetValueType(vtInt);
  EXPECT_EQ(P->ValueType(), vtInt);
  EXPECT_TRUE(P->IsValueTypeStored());
  EXPECT_EQ(Changes, 1);
  // Assigning the value already held raises no second notice.
  P->SetValueType(vtInt);
  EXPECT_EQ(Changes, 1);
  // Provider is declared after P and is therefore destroyed before it. Detaching it here keeps P
  // from holding a pointer to a dead object.
  P->SetDefaultValuesProvider(nullptr);
  // Assign copies the type only where the source assigned it
  std::unique_ptr<TuxSpinEditProperties> Q(NewObject<TuxSpinEditProperties>(nullptr));
  // vtFloat is also what properties without an assignment or a provider answer, so only
  // IsValueTypeStored can tell whether the next Assign cleared the assignment.
  Q->SetValueType(vtFloat);
  std::unique_ptr<TuxSpinEditProperties> Plain(NewObject<TuxSpinEditProperties>(nullptr));
  Q->Assign(Plain.get());
  EXPECT_FALSE(Q->IsValueTypeStored());
  Q->Assign(P.get());
  EXPECT_TRUE(Q->IsValueTypeStored());
  EXPECT_EQ(Q->ValueType(), vtInt);
}

TEST_F(SpinEditTest, FastButtonsComeAndGoAndAssignCopiesTheSettings) {
  std::unique_ptr<TuxSpinEditProperties> P(NewObject<TuxSpinEditProperties>(nullptr));
  EXPECT_EQ(P->Buttons()->Count(), 2);
  int Changes = 0;
  P->OnPropertiesChanged = [&](TObject*) { ++Changes; };
  P->SpinButtons()->SetShowFastButtons(true);
  EXPECT_EQ(P->Buttons()->Count(), 4);
  // Two buttons are added, but listeners hear of one change.
  EXPECT_EQ(Changes, 1);
  P->SpinButtons()->SetPosition(sbpHorzRight);
  // These settings differ from what the editor tests see by default, where a step is 1, a large
  // step is 10 and typing is allowed; a setting left out by Assign would therefore show up.
  P->SetIncrement(2.5);
  P->SetLargeIncrement(100);
  P->SetCircular(true);
  P->SetCanEdit(false);
  P->SetUseCtrlIncrement(true);
  P->SetExceptionOnInvalidInput(true);
  std::unique_ptr<TuxSpinEditProperties> Q(NewObject<TuxSpinEditProperties>(nullptr));
  Changes = 0;
  Q->OnPropertiesChanged = [&](TObject*) { ++Changes; };
  Q->Assign(P.get());
  // Eight settings differ between P and Q, yet Assign must report them together as a single
  // change.
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Q->Buttons()->Count(), 4);
  EXPECT_EQ(Q->SpinButtons()->Position(), sbpHorzRight);
  EXPECT_DOUBLE_EQ(Q->Increment(), 2.5);
  EXPECT_DOUBLE_EQ(Q->LargeIncrement(), 100);
  EXPECT_TRUE(Q->Circular());
  EXPECT_FALSE(Q->CanEdit());
  EXPECT_TRUE(Q->UseCtrlIncrement());
  EXPECT_TRUE(Q->ExceptionOnInvalidInput());
  P->SpinButtons()->SetShowFastButtons(false);
  EXPECT_EQ(P->Buttons()->Count(), 2);
}

TEST_F(SpinEditTest, TextsAndEditValuesConvertToTheValueType) {
  std::unique_ptr<TuxSpinEditProperties> P(NewObject<TuxSpinEditProperties>(nullptr));
  // A text beyond the type is refused and never wrapped or cut: 9223372036854775808 is one more
  // than the largest 64-bit integer, and both 1e309 and 1.8e308 exceed the largest double.
  const struct {
    TuxSpinEditValueType Type;
    const char* Text;
    bool Ok;
    Word VarType;
  } Texts[] = {
      {vtInt, "42", true, varInt64},
      {vtInt, "-9223372036854775808", true, varInt64},
      {vtInt, "9223372036854775808", false, varEmpty},
      {vtInt, "1.5", false, varEmpty},
      {vtInt, "abc", false, varEmpty},
      {vtFloat, "1.5", true, varDouble},
      {vtFloat, "-2e3", true, varDouble},
      {vtFloat, "1e309", false, varEmpty},
      {vtFloat, "1.8e308", false, varEmpty},
  };
  for (const auto& C : Texts) {
    P->SetValueType(C.Type);
    // V starts with a number so that the varEmpty expected after a failed conversion proves that
    // the call cleared it.
    Variant V(123);
    EXPECT_EQ(P->StrToValue(C.Text, V), C.Ok) << C.Text;
    EXPECT_EQ(VarType(V), C.VarType) << C.Text;
  }
  P->SetValueType(vtInt);
  // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Null and the empty string
  // count as 0. Unlike a text that is too large, the double 1e30 is not refused but stops at the
  // largest integer.
  const struct {
    Variant In;
    bool Ok;
    Int64 Out;
  } Values[] = {
      {Variant("17"), true, 17}, {Variant("x"), false, 0},    {Variant(2.5), true, 2},
      {Variant(3.5), true, 4},   {Null(), true, 0},           {Variant(AnsiString()), true, 0},
      {Variant(1e30), true, I64Max},
  };
  for (const auto& C : Values) {
    // IsEditValueValid converts its argument in place, so it gets a copy and the table entry stays
    // available for the failure message.
    Variant V = C.In;
    EXPECT_EQ(P->IsEditValueValid(V, false), C.Ok) << VarToStr(C.In);
    if (C.Ok) {
      EXPECT_EQ(VarType(V), varInt64) << VarToStr(C.In);
      EXPECT_EQ(V.AsInt64(), C.Out) << VarToStr(C.In);
    }
  }
}

TEST_F(SpinEditTest, BoundsApplyOnlyWhereTheRangeSaysSo) {
  std::unique_ptr<TuxSpinEditProperties> P(NewObject<TuxSpinEditProperties>(nullptr));
  P->SetValueType(vtInt);
  Variant Min, Max;
  P->GetMinBound(Min);
  P->GetMaxBound(Max);
  // With no bound set, the limits are those of the integer type itself.
  EXPECT_EQ(Min.AsInt64(), I64Min);
  EXPECT_EQ(Max.AsInt64(), I64Max);
  // the upper bound alone, rounded to the nearest integer
  P->SetMaxValue(-2.6);
  // Only the upper bound has been set, to -2.6, which rounds to -3; the lower one must stay at the
  // type's minimum and not turn into 0.
  P->GetMinBound(Min);
  P->GetMaxBound(Max);
  EXPECT_EQ(Min.AsInt64(), I64Min);
  EXPECT_EQ(Max.AsInt64(), -3);
  // ZeroInRange gives the value nearest to 0 that the bounds allow: -3 here, as 0 lies above the
  // range, and 3 further down, where 0 lies below 3..10.
  EXPECT_EQ(P->ZeroInRange().AsInt64(), -3);
  // a range applies both bounds
  P->SetMinValue(3);
  // Rounding can widen the range: 9.6 becomes 10, so 10 itself is allowed.
  P->SetMaxValue(9.6);
  P->GetMinBound(Min);
  P->GetMaxBound(Max);
  EXPECT_EQ(Min.AsInt64(), 3);
  EXPECT_EQ(Max.AsInt64(), 10);
  EXPECT_EQ(P->ZeroInRange().AsInt64(), 3);
  // an out-of-range text is normalised to its plain form, an in-range one kept
  Variant T("+12");
  // 12 lies above the bound 10, yet the call succeeds and does not pull the value to 10; it only
  // drops the plus sign. Clamping happens elsewhere, when the editor is left.
  EXPECT_TRUE(P->ValidateAndNormalizeValue(T, true));
  EXPECT_EQ(VarToStr(T), "12");
  T = Variant("+5");
  EXPECT_TRUE(P->ValidateAndNormalizeValue(T, true));
  EXPECT_EQ(VarToStr(T), "+5");
  T = Variant("five");
  EXPECT_FALSE(P->ValidateAndNormalizeValue(T, true));
  // Circular selects the action that the stepping functions receive: clamp when off, wrap when on.
  EXPECT_EQ(P->GetSpinBoundAction(), uxsbaClamp);
  P->SetCircular(true);
  EXPECT_EQ(P->GetSpinBoundAction(), uxsbaWrap);
}

// ---- the editor ----

TEST_F(SpinEditTest, ArrowAndPageKeysStepByTheIncrements) {
  TuxSpinEdit* E = NewSpin(vtInt);
  E->Properties()->SetIncrement(2);
  E->Properties()->SetLargeIncrement(25);
  Focus(E);
  // Arrows use Increment and page keys LargeIncrement. Each row starts from the text the row
  // before it left, beginning at 0: 2, 4, 2, then 2 + 25 = 27, back to 2, and 2 - 25 = -23.
  const struct {
    unsigned Vk;
    const char* Text;
  } Steps[] = {{VK_UP, "2"}, {VK_UP, "4"}, {VK_DOWN, "2"}, {VK_PRIOR, "27"}, {VK_NEXT, "2"}, {VK_NEXT, "-23"}};
  for (const auto& S : Steps) {
    Key(S.Vk);
    EXPECT_EQ(TextOf(E), S.Text) << S.Vk;
  }
  // While the focus stays, the steps are a pending edit: Modified is set and Value reads the
  // current text.
  EXPECT_TRUE(E->Modified());
  EXPECT_EQ(E->Value().AsInt64(), -23);
  // leaving the editor takes the stepped value as the edit value
  Unfocus();
  EXPECT_EQ(VarType(E->EditValue()), varInt64);
  EXPECT_EQ(E->EditValue().AsInt64(), -23);
}

TEST_F(SpinEditTest, CircularRangeWrapsAndAClampedOneStopsAtItsBound) {
  TuxSpinEdit* E = NewSpin(vtInt);
  E->Properties()->SetMinValue(0);
  E->Properties()->SetMaxValue(9);
  E->Properties()->SetCircular(true);
  E->SetValue(Variant(9));
  Focus(E);
  Key(VK_UP);
  EXPECT_EQ(TextOf(E), "0");
  Key(VK_DOWN);
  EXPECT_EQ(TextOf(E), "9");
  // 1 - 3 = -2 falls two below the range of ten values and comes round to 8.
  E->Properties()->SetIncrement(3);
  E->SetValue(Variant(1));
  Key(VK_DOWN);
  EXPECT_EQ(TextOf(E), "8");
  // without Circular the bound holds and the step reports no change
  E->Properties()->SetCircular(false);
  E->Properties()->SetIncrement(1);
  E->SetValue(Variant(9));
  Pump();
  // DoSpin returns whether the value moved. At the bound 9 the clamped result equals the old
  // value, so it is false and the text stays.
  EXPECT_FALSE(E->DoSpin(uxsdUp));
  EXPECT_EQ(TextOf(E), "9");
}

TEST_F(SpinEditTest, StepsFromOutsideTheRangeEnterItOrAreRefused) {
  TuxSpinEdit* E = NewSpin(vtInt);
  E->Properties()->SetMinValue(0);
  E->Properties()->SetMaxValue(9);
  // SetValue does not force the value into the range, which is what makes a start outside it
  // possible.
  E->SetValue(Variant(-5));
  Focus(E);
  EXPECT_EQ(TextOf(E), "-5");
  // Stepping down from -5 leads further from 0..9. Without Circular the step is refused, and the
  // value is not pulled to 0 either.
  EXPECT_FALSE(E->DoSpin(uxsdDown));
  EXPECT_EQ(TextOf(E), "-5");
  E->Properties()->SetCircular(true);
  // From outside, a circular step goes to a bound and not through the ring arithmetic, which would
  // turn -6 into 4: down enters at the top, 9, and up enters at the bottom, 0.
  EXPECT_TRUE(E->DoSpin(uxsdDown));
  EXPECT_EQ(TextOf(E), "9");
  E->SetValue(Variant(-5));
  EXPECT_TRUE(E->DoSpin(uxsdUp));
  EXPECT_EQ(TextOf(E), "0");
}

TEST_F(SpinEditTest, SixtyFourBitValuesStepToTheTypeLimitWithoutLosingDigits) {
  TuxSpinEdit* E = NewSpin(vtInt);
  // A double holds only 53 bits of precision and would round this value to 9223372036854775808, so
  // the exact text shows that an integer value never passes through a double on its way.
  E->SetValue(Variant(I64Max - 1));
  Focus(E);
  EXPECT_EQ(TextOf(E), "9223372036854775806");
  // The default large step of 10 would pass the limit by 9; it stops at the largest integer, and
  // the next arrow key leaves it there.
  Key(VK_PRIOR);
  EXPECT_EQ(TextOf(E), "9223372036854775807");
  Key(VK_UP);
  EXPECT_EQ(TextOf(E), "9223372036854775807");
  Unfocus();
  EXPECT_EQ(E->Value().AsInt64(), I64Max);
  E->SetValue(Variant(I64Min + 3));
  Focus(E);
  // I64Min + 3 - 10 lies below the type, so the step ends exactly at its minimum.
  Key(VK_NEXT);
  EXPECT_EQ(TextOf(E), "-9223372036854775808");
}

TEST_F(SpinEditTest, IncrementsOfFloatsAndRoundedIntegerIncrements) {
  const struct {
    TuxSpinEditValueType Type;
    double Increment;
    const char* AfterTwoSteps;
  } Cases[] = {
      {vtFloat, 0.5, "1"},
      {vtFloat, 0.25, "0.5"},
      {vtInt, 2.5, "4"},   // ties go to the even integer
      {vtInt, 3.5, "8"},
      {vtInt, 0.4, "2"},   // a fractional step still moves an integer
  };
  // For an integer editor the increment itself is rounded before it is added: 2.5 counts as 2 and
  // gives 4 after two steps, 3.5 counts as 4 and gives 8. 0.4 would round to 0 and leave the keys
  // dead, so it counts as 1 and gives 2.
  for (const auto& C : Cases) {
    TuxSpinEdit* E = NewSpin(C.Type);
    E->Properties()->SetIncrement(C.Increment);
    Focus(E);
    Key(VK_UP);
    Key(VK_UP);
    EXPECT_EQ(TextOf(E), C.AfterTwoSteps) << C.Increment;
    delete E;
  }
}

TEST_F(SpinEditTest, CtrlIncrementLeavesPlainArrowsToTheCaret) {
  TuxSpinEdit* E = NewSpin(vtInt);
  E->Properties()->SetUseCtrlIncrement(true);
  Focus(E);
  // With UseCtrlIncrement on, the bare arrow no longer steps, so the text remains 0.
  Key(VK_UP);
  EXPECT_EQ(TextOf(E), "0");
  Key(VK_UP, HeadlessBackend::Ctrl);
  EXPECT_EQ(TextOf(E), "1");
  // Ctrl applies to the page keys as well: 1 plus the default large step of 10 is 11.
  Key(VK_PRIOR, HeadlessBackend::Ctrl);
  EXPECT_EQ(TextOf(E), "11");
}

TEST_F(SpinEditTest, MouseWheelStepsUpAndDown) {
  TuxSpinEdit* E = NewSpin(vtInt);
  Focus(E);
  TPoint P = E->ClientToScreen({10, 10});
  // One WHEEL_DELTA is one notch of the wheel and makes one small step.
  hb->Wheel(P.x, P.y, WHEEL_DELTA);
  Pump();
  EXPECT_EQ(TextOf(E), "1");
  // Two notches back from 1 pass through 0 to -1, so each message counts separately.
  hb->Wheel(P.x, P.y, -WHEEL_DELTA);
  hb->Wheel(P.x, P.y, -WHEEL_DELTA);
  Pump();
  EXPECT_EQ(TextOf(E), "-1");
}

TEST_F(SpinEditTest, InPlaceEditorTakesTheWheelOnlyWhenAllowed) {
  // The last argument asks for an in-place editor, as a grid uses. It has no owner, so the
  // unique_ptr destroys it at the end of the test, before the form is torn down.
  std::unique_ptr<TuxCustomEdit> Edit(uxCreateEditEx(TuxSpinEdit::StaticClass(), nullptr, true));
  auto* E = static_cast<TuxSpinEdit*>(Edit.get());
  E->SetBounds(20, 60, 120, 21);
  E->SetParent(Form);
  E->Properties()->SetValueType(vtInt);
  // The stand-alone editor of the previous test took the wheel without this setting being touched;
  // in place, it decides whether the wheel steps or is ignored.
  E->Properties()->SetUseMouseWheel(false);
  Focus(E);
  TPoint P = E->ClientToScreen({10, 10});
  hb->Wheel(P.x, P.y, WHEEL_DELTA);
  Pump();
  EXPECT_EQ(TextOf(E), "0");
  E->Properties()->SetUseMouseWheel(true);
  hb->Wheel(P.x, P.y, WHEEL_DELTA);
  Pump();
  EXPECT_EQ(TextOf(E), "1");
}

TEST_F(SpinEditTest, HeldButtonStepsAtOnceThenRepeatsFasterUntilReleased) {
  TuxSpinEdit* E = NewSpin(vtInt);
  Focus(E);
  TPoint Up = ButtonCentre(E, uxsdUp);
  hb->MouseDown(Up.x, Up.y);
  Pump();
  // The first step comes with the press itself, before any timer message.
  EXPECT_EQ(TextOf(E), "1");
  // The lines below dereference the timer, so the test must stop here if there is none.
  ASSERT_TRUE(E->RepeatTimer());
  EXPECT_EQ(E->RepeatTimer()->Interval(), 400u);
  EXPECT_EQ(ButtonInfo(E, uxsdUp)->State, 2);
  // The first wait of 400 ms keeps a short click from stepping twice. The first tick then shortens
  // the interval to 100 ms for the repeats that follow.
  Tick(E->RepeatTimer());
  EXPECT_EQ(TextOf(E), "2");
  EXPECT_EQ(E->RepeatTimer()->Interval(), 100u);
  Tick(E->RepeatTimer());
  EXPECT_EQ(TextOf(E), "3");
  hb->MouseUp(Up.x, Up.y);
  Pump();
  // Releasing the mouse removes the timer altogether, and the release itself adds no step.
  EXPECT_FALSE(E->RepeatTimer());
  EXPECT_EQ(TextOf(E), "3");
  // The mouse is still over the button after the release, so its state is 3 and not the normal 1.
  EXPECT_EQ(ButtonInfo(E, uxsdUp)->State, 3);
  // the down button steps the other way
  TPoint Down = ButtonCentre(E, uxsdDown);
  hb->Click(Down.x, Down.y);
  Pump();
  // A click is a press and a release, which makes exactly one step, from 3 to 2.
  EXPECT_EQ(TextOf(E), "2");
  EXPECT_FALSE(E->RepeatTimer());
}

TEST_F(SpinEditTest, ReadOnlyEditorNeitherStepsNorRepeats) {
  TuxSpinEdit* E = NewSpin(vtInt);
  E->Properties()->SetReadOnly(true);
  Focus(E);
  Key(VK_UP);
  EXPECT_EQ(TextOf(E), "0");
  TPoint Up = ButtonCentre(E, uxsdUp);
  hb->MouseDown(Up.x, Up.y);
  Pump();
  EXPECT_EQ(TextOf(E), "0");
  // A refused press must not start the timer either, or a held button would go on trying to step.
  EXPECT_FALSE(E->RepeatTimer());
  hb->MouseUp(Up.x, Up.y);
  Pump();
}

TEST_F(SpinEditTest, HeldSpinKeyShowsItsButtonPressedUntilKeyUp) {
  TuxSpinEdit* E = NewSpin(vtInt);
  Focus(E);
  hb->KeyDown(VK_DOWN);
  Pump();
  // KeyPressedButton holds the button's index plus one, which leaves 0 free to mean that no key is
  // holding a button.
  EXPECT_EQ(E->KeyPressedButton(), uxsdDown + 1);
  EXPECT_EQ(ButtonInfo(E, uxsdDown)->State, 2);
  EXPECT_EQ(ButtonInfo(E, uxsdUp)->State, 1);
  hb->KeyUp(VK_DOWN);
  Pump();
  EXPECT_EQ(E->KeyPressedButton(), 0);
  EXPECT_EQ(ButtonInfo(E, uxsdDown)->State, 1);
  EXPECT_EQ(TextOf(E), "-1");
  // losing the focus lets go of a held key's button too
  hb->KeyDown(VK_NEXT);
  Pump();
  // The fast buttons are not shown in this editor, yet the held page key is still recorded under
  // the fast button's index.
  EXPECT_EQ(E->KeyPressedButton(), uxsdFastDown + 1);
  // No key-up for VK_NEXT is sent before the focus moves, so leaving the editor must itself clear
  // the pressed state.
  Unfocus();
  EXPECT_EQ(E->KeyPressedButton(), 0);
  EXPECT_EQ(ButtonInfo(E, uxsdDown)->State, 1);
}

TEST_F(SpinEditTest, TypingTakesNumberCharactersOnlyAndTheLocaleSeparator) {
  TuxSpinEdit* E = NewSpin(vtFloat);
  Focus(E);
  // The editor starts with 0 in it; with everything selected the first typed character replaces
  // it.
  E->SelectAll();
  int Beeps = hb->BeepCount();
  // The comma is taken as the decimal separator and appears as the locale's point.
  Type("1,5");
  EXPECT_EQ(TextOf(E), "1.5");
  hb->KeyDown('A', false, "a");
  hb->KeyUp('A');
  Pump();
  EXPECT_EQ(TextOf(E), "1.5");
  // Exactly one beep, for the refused letter: the converted comma before it was accepted silently.
  EXPECT_EQ(hb->BeepCount(), Beeps + 1);
  EXPECT_TRUE(E->TextEditedByUser());
  EXPECT_DOUBLE_EQ(E->Value().AsDouble(), 1.5);
  // a step continues from the typed value
  Key(VK_UP);
  EXPECT_EQ(TextOf(E), "2.5");
  // A step writes the text anew, so it no longer counts as typed by the user.
  EXPECT_FALSE(E->TextEditedByUser());
  // an integer editor refuses the decimal separator
  TuxSpinEdit* I = NewSpin(vtInt);
  Focus(I);
  I->SelectAll();
  // The point is dropped and the 7 before it stays.
  Type("7.");
  EXPECT_EQ(TextOf(I), "7");
}

TEST_F(SpinEditTest, WithoutCanEditOnlySpinningChangesTheValue) {
  TuxSpinEdit* E = NewSpin(vtInt);
  E->Properties()->SetCanEdit(false);
  Focus(E);
  E->SelectAll();
  Type("5");
  EXPECT_EQ(TextOf(E), "0");
  // Deleting changes the text as much as typing does, so both delete keys must be refused too.
  Key(VK_BACK);
  Key(VK_DELETE);
  EXPECT_EQ(TextOf(E), "0");
  // If the clipboard could not be filled, a paste without effect would prove nothing.
  ASSERT_TRUE(PvSetClipboardText(nullptr, "77"));
  // With the whole text selected, an accepted paste would turn 0 into 77.
  E->SelectAll();
  E->PasteFromClipboard();
  Pump();
  EXPECT_EQ(TextOf(E), "0");
  Key(VK_UP);
  EXPECT_EQ(TextOf(E), "1");
}

TEST_F(SpinEditTest, LeavingTheEditorClampsOrReportsAnOutOfRangeValue) {
  TuxSpinEdit* E = NewSpin(vtInt);
  E->Properties()->SetMinValue(0);
  E->Properties()->SetMaxValue(9);
  Focus(E);
  E->SelectAll();
  Type("50");
  // The range is not enforced while the user types, since a number may pass through values outside
  // it before it is complete.
  EXPECT_EQ(TextOf(E), "50");
  Unfocus();
  EXPECT_EQ(TextOf(E), "9");
  EXPECT_EQ(E->EditValue().AsInt64(), 9);
  // with ExceptionOnInvalidInput the value is reported instead
  E->Properties()->SetExceptionOnInvalidInput(true);
  Focus(E);
  E->SelectAll();
  Type("50");
  // Caught by hand and not with EXPECT_THROW, because the message is checked as well.
  try {
    E->ValidateEdit(true);
    FAIL() << "no error";
  } catch (const EuxEditError& Err) {
    EXPECT_EQ(Err.Message, "Value out of bounds");
  }
}

TEST_F(SpinEditTest, UnreadableTextKeepsThePreviousValueUnlessAnErrorIsAsked) {
  TuxSpinEdit* E = NewSpin(vtInt);
  E->SetValue(Variant(4));
  Focus(E);
  E->SelectAll();
  // A lone minus is accepted while typing, as it may begin a negative number, but it cannot be
  // read as a value.
  Type("-");
  EXPECT_EQ(TextOf(E), "-");
  // Validation reports success here: the unreadable text is dropped and the last edit value, 4, is
  // shown again.
  EXPECT_TRUE(E->ValidateEdit(true));
  EXPECT_EQ(TextOf(E), "4");
  EXPECT_EQ(E->EditValue().AsInt64(), 4);
  E->Properties()->SetExceptionOnInvalidInput(true);
  E->SelectAll();
  Type("-");
  EXPECT_THROW(E->ValidateEdit(true), EuxEditError);
  Variant V;
  TCaption Err;
  // Even when the conversion fails and reports its error, the value handed back is the previous
  // one, 4, not an empty variant.
  EXPECT_FALSE(E->TextToSpinValue("-", false, Err, V));
  EXPECT_EQ(Err, "Invalid numeric value");
  EXPECT_EQ(V.AsInt64(), 4);
}

TEST_F(SpinEditTest, AnEditValueThatIsNoNumberShowsAValueInRangeWhileFocused) {
  TuxSpinEdit* E = NewSpin(vtInt);
  E->Properties()->SetMinValue(5);
  E->Properties()->SetMaxValue(50);
  E->SetEditValue(Variant("many"));
  EXPECT_EQ(TextOf(E), "many");
  // Value must be a number in the range even when the edit value is not one. It gives the allowed
  // value nearest to 0, which for 5..50 is 5.
  EXPECT_EQ(E->Value().AsInt64(), 5);
  Focus(E);
  // Focusing swaps the text for that number so that steps have a start, but it does not count as
  // an edit by the user.
  EXPECT_EQ(TextOf(E), "5");
  EXPECT_FALSE(E->Modified());
  Key(VK_UP);
  EXPECT_EQ(TextOf(E), "6");
}

TEST_F(SpinEditTest, DisplayFormatAppliesOnlyWhileUnfocused) {
  TuxSpinEdit* E = NewSpin(vtFloat);
  E->Properties()->SetDisplayFormat("#,##0.00");
  E->SetValue(Variant(1234.5));
  EXPECT_EQ(TextOf(E), "1,234.50");
  EXPECT_FALSE(E->Properties()->HasTextualValue(false));
  Focus(E);
  // The focused editor shows the plain form without grouping, the form that typing and stepping
  // continue from.
  EXPECT_EQ(TextOf(E), "1234.5");
  Key(VK_UP);
  EXPECT_EQ(TextOf(E), "1235.5");
  // Leaving brings the format back, while the edit value keeps the number itself.
  Unfocus();
  EXPECT_EQ(TextOf(E), "1,235.50");
  EXPECT_DOUBLE_EQ(E->EditValue().AsDouble(), 1235.5);
}

TEST_F(SpinEditTest, EmptyTextIsNullUnlessTheFieldIsRequired) {
  TuxSpinEdit* E = NewSpin(vtInt);
  Variant V;
  TCaption Err;
  EXPECT_TRUE(E->TextToSpinValue("", false, Err, V));
  EXPECT_TRUE(VarIsNull(V));
  // A provider that marks the field as required, in which case Null is not an acceptable value.
  struct TRequired : TuxCustomEditDefaultValuesProvider {
    using TuxCustomEditDefaultValuesProvider::TuxCustomEditDefaultValuesProvider;
    bool GetDefaultRequired() override { return true; }
  } Provider(nullptr);
  E->Properties()->SetMinValue(2);
  E->Properties()->SetMaxValue(8);
  E->Properties()->SetDefaultValuesProvider(&Provider);
  // The required field gets the allowed value nearest to 0 in place of Null: 0 lies below 2..8, so
  // the result is 2.
  EXPECT_TRUE(E->TextToSpinValue("", false, Err, V));
  EXPECT_EQ(V.AsInt64(), 2);
  // The provider lives on this function's stack, whereas the editor belongs to Form and outlives
  // the test body, so it has to be detached here.
  E->Properties()->SetDefaultValuesProvider(nullptr);
}

TEST_F(SpinEditTest, GetValueHandlerReadsTextsThatAreNoNumbers) {
  TuxSpinEdit* E = NewSpin(vtInt);
  struct THandler : TObject {
    void GetValue(TObject*, const TCaption& Text, Variant& Value, TCaption&, bool& Error) {
      // Clearing Error is what makes the editor accept the value. Other texts pass through with
      // the editor's own result untouched.
      if (Text == "+++") {
        Value = Variant(3);
        Error = false;
      }
    }
  } H;
  E->Properties()->OnGetValue = TuxSpinEditGetValueEvent(&H, &THandler::GetValue);
  Focus(E);
  E->SelectAll();
  Type("+++");
  EXPECT_EQ(E->Value().AsInt64(), 3);
  // The step starts from the handler's 3 and writes 4, a text that reads as a number without the
  // handler.
  Key(VK_UP);
  EXPECT_EQ(TextOf(E), "4");
}

TEST_F(SpinEditTest, ImmediatePostCommitsEachStep) {
  TuxSpinEdit* E = NewSpin(vtInt);
  E->Properties()->SetImmediatePost(true);
  struct TLog : TObject {
    int Changes = 0;
    void Changed(TObject*) { ++Changes; }
  } Log;
  E->Properties()->OnEditValueChanged = TNotifyEvent(&Log, &TLog::Changed);
  Focus(E);
  // The focus never leaves the editor here, so the edit value can only change through the steps
  // themselves.
  Key(VK_UP);
  Key(VK_UP);
  EXPECT_EQ(E->EditValue().AsInt64(), 2);
  // One event for each step, and none for taking the focus, as the handler was attached before it.
  EXPECT_EQ(Log.Changes, 2);
}

TEST_F(SpinEditTest, ButtonLayoutsPlaceEveryButtonInsideTheEditor) {
  const TuxSpinEditButtonsPosition Positions[] = {sbpVert, sbpHorzRight, sbpHorzLeftRight};
  for (TuxSpinEditButtonsPosition Pos : Positions) {
    for (bool Fast : {false, true}) {
      TuxSpinEdit* E = NewSpin(vtInt);
      E->Properties()->SpinButtons()->SetPosition(Pos);
      E->Properties()->SpinButtons()->SetShowFastButtons(Fast);
      Pump();
      auto& BI = E->GetViewInfo()->ButtonsInfo;
      // Stops the test on a wrong count, since the checks below dereference the button infos they
      // look up.
      ASSERT_EQ(BI.size(), Fast ? 4u : 2u);
      TRect Client{0, 0, E->Width(), E->Height()};
      for (size_t I = 0; I < BI.size(); ++I) {
        TRect R = BI[I]->Bounds;
        EXPECT_FALSE(IsRectEmpty(&R)) << Pos << Fast << I;
        EXPECT_GE(R.left, Client.left);
        EXPECT_LE(R.right, Client.right);
        // Comparing each button only with those before it covers each pair once.
        for (size_t J = 0; J < I; ++J) {
          TRect X;
          EXPECT_FALSE(IntersectRect(&X, &R, &BI[J]->Bounds)) << Pos << " fast " << Fast << " " << I << "/" << J;
        }
      }
      // the text keeps clear of every button, and measuring sees the same layout
      TRect Text = E->GetViewInfo()->ClientRect, X;
      EXPECT_FALSE(IsRectEmpty(&Text)) << Pos << Fast;
      for (TuxEditButtonViewInfo* B : BI) EXPECT_FALSE(IntersectRect(&X, &Text, &B->Bounds)) << Pos << Fast;
      TuxEditSizeProperties SizeProps;
      // -1 leaves both width and height open, so the size is worked out from the value 5 and the
      // buttons.
      TSize Size{-1, -1};
      E->Properties()->GetEditSize(uxGetScreenCanvas(), E->GetActiveEditStyle(), false, Variant(5), SizeProps, Size);
      // Client.right - Text.right is the room taken at the right of the text, and the measured
      // width has to exceed it. The limit of 400 below is a loose one against a width that grows
      // out of hand.
      EXPECT_GT(Size.cx, Client.right - Text.right) << Pos << Fast;
      EXPECT_LT(Size.cx, 400) << Pos << Fast;
      TRect Up = ButtonInfo(E, uxsdUp)->Bounds, Down = ButtonInfo(E, uxsdDown)->Bounds;
      // Stacked buttons share their left edge with up above down; in both horizontal layouts down
      // stands left of up.
      if (Pos == sbpVert) {
        EXPECT_EQ(Up.left, Down.left);
        EXPECT_LE(Up.bottom, Down.top);
      } else {
        EXPECT_LT(Down.right, Up.right);
      }
      // Only this layout puts the down button on the other side of the text, hence in the left
      // half.
      if (Pos == sbpHorzLeftRight) { EXPECT_LT(Down.left, E->Width() / 2); }
      if (Fast) { EXPECT_GE(ButtonInfo(E, uxsdFastUp)->Bounds.left, Up.right) << Pos; }
      // clicking each button steps by its direction
      Focus(E);
      TPoint C = ButtonCentre(E, uxsdUp);
      hb->Click(C.x, C.y);
      Pump();
      EXPECT_EQ(TextOf(E), "1") << Pos << Fast;
      // The text is 1 after the click on up, and the fast button takes the default large step of
      // 10 from it, giving -9.
      if (Fast) {
        C = ButtonCentre(E, uxsdFastDown);
        hb->Click(C.x, C.y);
        Pump();
        EXPECT_EQ(TextOf(E), "-9") << Pos;
      }
      delete E;
    }
  }
}

TEST_F(SpinEditTest, WindowDescriptionRoundTrip) {
  const AnsiString Text =
      "object SpinForm1: TForm\n"
      "  Left = 0\n"
      "  Top = 0\n"
      "  Width = 200\n"
      "  Height = 120\n"
      "  object Spin1: TuxSpinEdit\n"
      "    Left = 8\n"
      "    Top = 8\n"
      "    Width = 120\n"
      "    Height = 21\n"
      "    Properties.Increment = 5\n"
      "    Properties.MaxValue = 100\n"
      "    Properties.SpinButtons.Position = sbpHorzRight\n"
      "    Properties.SpinButtons.ShowFastButtons = True\n"
      "    Properties.ValueType = vtInt\n"
      "    Properties.AssignedValues.MaxValue = True\n"
      "    Value = 35\n"
      "  end\n"
      "  object Spin2: TuxSpinEdit\n"
      "    Left = 8\n"
      "    Top = 40\n"
      "    Width = 120\n"
      "    Height = 21\n"
      "  end\n"
      "end\n";
  std::unique_ptr<TComponent> F(ReadComponentFromText(Text, nullptr));
  ASSERT_TRUE(F);
  auto* S1 = dynamic_cast<TuxSpinEdit*>(F->FindComponent("Spin1"));
  auto* S2 = dynamic_cast<TuxSpinEdit*>(F->FindComponent("Spin2"));
  ASSERT_TRUE(S1 && S2);
  EXPECT_DOUBLE_EQ(S1->Properties()->Increment(), 5);
  EXPECT_EQ(S1->Properties()->ValueType(), vtInt);
  // The description lists no buttons; four of them come from ShowFastButtons alone.
  EXPECT_EQ(S1->Properties()->Buttons()->Count(), 4);
  EXPECT_EQ(S1->Value().AsInt64(), 35);
  EXPECT_EQ(S2->Properties()->Buttons()->Count(), 2);
  // the stand-alone binding's provider reports no float values
  EXPECT_EQ(S2->Properties()->ValueType(), vtInt);
  // The type read from the provider is not an assignment, so it must not count as stored.
  EXPECT_FALSE(S2->Properties()->IsValueTypeStored());
  const AnsiString Written = WriteComponentToText(F.get());
  F.reset();
  std::unique_ptr<TComponent> Again(ReadComponentFromText(Written, nullptr));
  // The second writing is compared with the first and not with the text above, because writing may
  // leave out or reorder what was read; what matters is that nothing changes from then on.
  EXPECT_EQ(WriteComponentToText(Again.get()), Written);
  EXPECT_NE(Written.find("Properties.ValueType = vtInt"), AnsiString::npos) << Written;
  EXPECT_NE(Written.find("Value = 35"), AnsiString::npos) << Written;
  // The button list follows from the spin button settings, and the large increment was never
  // changed, so neither has a place in the output.
  EXPECT_EQ(Written.find("Properties.Buttons"), AnsiString::npos) << Written;
  EXPECT_EQ(Written.find("Properties.LargeIncrement"), AnsiString::npos) << Written;
  // The search starts at the second editor because the first one does write its value.
  auto Spin2At = Written.find("object Spin2");
  EXPECT_EQ(Written.find("Value =", Spin2At), AnsiString::npos) << Written;
}

TEST_F(SpinEditTest, RegisteredKindAndFilterHelper) {
  EXPECT_EQ(uxGetEditPropertiesRegistry()->FindByClassName("TuxSpinEditProperties"),
            TuxSpinEditProperties::StaticClass());
  TuxFilterEditHelperClass H = uxGetFilterEditsController()->LookupHelper(TuxSpinEditProperties::StaticClass());
  ASSERT_EQ(H, uxFilterSpinEditHelper());
  std::unique_ptr<TuxEditRepositorySpinItem> Item0(NewObject<TuxEditRepositorySpinItem>(nullptr));
  EXPECT_TRUE(dynamic_cast<TuxSpinEditProperties*>(Item0->Properties()));
  EXPECT_EQ(H->GetEditClass(), TuxSpinEdit::StaticClass());
  EXPECT_TRUE(H->KeepsButtons());
  TuxFilterBuilderOperators Ops, Ext;
  // The helper is called without properties here, so the operator set may not depend on them.
  H->SupportedFilterOperators(nullptr, nullptr, Ops, false);
  H->SupportedFilterOperators(nullptr, nullptr, Ext, true);
  // The extended set adds four operators to the eight plain ones, and Between and NotInList are
  // among those added.
  EXPECT_EQ(Ops.count(), 8u);
  EXPECT_TRUE(Ops[fboBlanks] && Ops[fboNonBlanks] && Ops[fboGreaterEqual] && !Ops[fboLike] && !Ops[fboBetween]);
  EXPECT_EQ(Ext.count(), 12u);
  EXPECT_TRUE(Ext[fboBetween] && Ext[fboNotInList]);
  // the prepared value editor may always be typed in
  std::unique_ptr<TuxSpinEditProperties> Item(NewObject<TuxSpinEditProperties>(nullptr));
  // The source forbids typing, so the True expected below must come from the helper and not from a
  // plain copy.
  Item->SetCanEdit(false);
  std::unique_ptr<TuxSpinEditProperties> Value(NewObject<TuxSpinEditProperties>(nullptr));
  H->PrepareProperties(Value.get(), Item.get(), true);
  EXPECT_TRUE(Value->CanEdit());
  EXPECT_EQ(Value->Buttons()->Count(), 2);
}

// Each look and feel draws both arrows in the button text colour inside the
// buttons; a pressed button looks different from a normal one.
TEST_F(SpinEditTest, ButtonsPaintTheirArrowsInEveryLookAndFeel) {
  // An enumeration has no increment operator, so the loop runs over int and casts back; it relies
  // on the kinds having consecutive values from lfFlat to lfOffice11.
  for (int Kind = lfFlat; Kind <= lfOffice11; ++Kind) {
    TuxSpinEdit* E = NewSpin(vtInt);
    E->GetStyle()->GetLookAndFeel()->SetKind(TuxLookAndFeelKind(Kind));
    E->Properties()->SpinButtons()->SetShowFastButtons(true);
    Pump();
    // Counts the pixels of a button that match the text colour exactly; blended or shaded pixels
    // do not count.
    auto CountArrowPixels = [&](int Dir) {
      TRect R = ButtonInfo(E, Dir)->Bounds;
      int N = 0;
      for (int Y = R.top; Y < R.bottom; ++Y)
        for (int X = R.left; X < R.right; ++X)
          if (PixelAt(E, X, Y) == RGBOf(clBtnText)) ++N;
      return N;
    };
    MaybeWriteReference(hb, Form, ("spinedit_kind" + std::to_string(Kind) + ".png").c_str());
    // Asking for more than two pixels keeps a stray pixel or two of that colour from passing as an
    // arrow.
    for (int Dir : {uxsdDown, uxsdUp, uxsdFastDown, uxsdFastUp})
      EXPECT_GT(CountArrowPixels(Dir), 2) << "kind " << Kind << " button " << Dir;
    // the fast buttons draw two arrows each
    EXPECT_GT(CountArrowPixels(uxsdFastUp), CountArrowPixels(uxsdUp)) << Kind;
    TRect Up = ButtonInfo(E, uxsdUp)->Bounds;
    // The row of pixels along the button's top edge is taken once at rest and once with the key
    // down, and the two rows must differ.
    std::vector<TColor> Normal;
    for (int X = Up.left; X < Up.right; ++X) Normal.push_back(PixelAt(E, X, Up.top));
    Focus(E);
    // KeyDown without KeyUp, because the button shows as pressed only while the key is held.
    hb->KeyDown(VK_UP);
    Pump();
    std::vector<TColor> Pressed;
    for (int X = Up.left; X < Up.right; ++X) Pressed.push_back(PixelAt(E, X, Up.top));
    EXPECT_NE(Normal, Pressed) << "kind " << Kind;
    hb->KeyUp(VK_UP);
    Pump();
    delete E;
  }
}

// A narrower range set while the user edits brings the editor's value into
// it, whether the value was typed over or spun; the edit stays modified.
TEST_F(SpinEditTest, NarrowedRangeBringsAnEditedValueIntoIt) {
  // Both cases start from the edit value 7 in 0..9 and end at 5. The typed 3 would itself fit into
  // 0..5, so the 5 comes from the old edit value 7, and the typed text gives way to it. In the
  // second case the step down to 6 is above the new bound as well.
  const struct {
    const char* Typed;  // typed over the selected text, else
    unsigned Vk;        // a spin key
    const char* Edited;
  } Cases[] = {
      {"3", 0, "3"},
      {"", VK_DOWN, "6"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Edited);
    TuxSpinEdit* E = NewSpin(vtInt);
    E->Properties()->SetMinValue(0);
    E->Properties()->SetMaxValue(9);
    E->SetValue(Variant(7));
    Focus(E);
    E->SelectAll();
    // An empty Typed selects the spin key instead.
    if (*C.Typed)
      Type(C.Typed);
    else
      Key(C.Vk);
    ASSERT_EQ(TextOf(E), C.Edited);
    ASSERT_TRUE(E->Modified());
    E->Properties()->SetMaxValue(5);
    Pump();
    EXPECT_EQ(TextOf(E), "5");
    EXPECT_EQ(E->EditValue().AsInt64(), 5);
    EXPECT_TRUE(E->Modified());
    // Hidden, so that the next editor, made at the same place, is not covered by this one.
    E->SetVisible(false);
  }
}

// The value takes numbers only; texts, Null, Empty and dates leave it alone,
// from code and from a window description.
TEST_F(SpinEditTest, ValueTakesNumbersOnly) {
  TuxSpinEdit* E = NewSpin(vtInt);
  E->SetValue(Variant(5));
  // The kind of variant decides, not whether it could be converted: "12" would read as a number
  // and a date is stored as a double, yet both are ignored. SetEditValue is less strict and takes
  // even a word.
  const Variant Ignored[] = {Variant("12"), Variant("abc"), Null(), Variant(), VarFromDateTime(2.5)};
  for (const Variant& V : Ignored) {
    E->SetValue(V);
    EXPECT_EQ(TextOf(E), "5") << "variant type " << VarType(V);
    EXPECT_EQ(E->EditValue().AsInt64(), 5) << "variant type " << VarType(V);
  }
  // A double is a number, so it is accepted and turned into the editor's integer type.
  E->SetValue(Variant(8.0));
  EXPECT_EQ(TextOf(E), "8");
  std::unique_ptr<TComponent> F(ReadComponentFromText("object SpinForm1: TForm\n"
                                                      "  object Spin1: TuxSpinEdit\n"
                                                      "    Value = '12'\n"
                                                      "  end\n"
                                                      "end\n",
                                                      nullptr));
  ASSERT_TRUE(F);
  auto* S = dynamic_cast<TuxSpinEdit*>(F->FindComponent("Spin1"));
  ASSERT_TRUE(S);
  // The quoted '12' is a text and is ignored on loading too, which leaves the initial 0.
  EXPECT_EQ(S->Value().AsInt64(), 0);
}

// A spin editor has no pop-up: its popup border style is not written, while
// its button style is (a plain mask editor writes neither).
TEST_F(SpinEditTest, OnlyTheButtonStyleValuesItUsesAreWritten) {
  // Both style values are given in the description, so the one missing from the output was left
  // out by the writer and not for want of a value.
  std::unique_ptr<TComponent> F(ReadComponentFromText("object SpinForm1: TForm\n"
                                                      "  object Spin1: TuxSpinEdit\n"
                                                      "    Style.ButtonStyle = btsFlat\n"
                                                      "    Style.PopupBorderStyle = epbsSingle\n"
                                                      "  end\n"
                                                      "end\n",
                                                      nullptr));
  ASSERT_TRUE(F);
  const AnsiString Written = WriteComponentToText(F.get());
  EXPECT_NE(Written.find("Style.ButtonStyle = btsFlat"), AnsiString::npos) << Written;
  EXPECT_EQ(Written.find("PopupBorderStyle"), AnsiString::npos) << Written;
}
