// The check box on real headless windows: values and their states, toggling
// by space, mouse and accelerator, grayed cycling, refused values, loading
// from a window description, and its look in each look and feel.
#include "editors_more/uxcheckbox.h"

#include <gtest/gtest.h>

#include "platform/rtl/strings.h"

#include "editors/tests/uxeditorstest.h"
#include "editors/uxeditrepository.h"
#include "editors_more/editors_more_init.h"
#include "platform/classes/filer.h"
#include "platform/gdi/tests/refimage.h"
#include "platform/win/system.h"

namespace {

// Drives a real check box control through its public calls, synthetic keyboard and mouse input,
// and window messages, then reads the result back from its state, its value or its painted pixels.
// Most tests make boxes on the shared Form with NewBox, which pumps messages so that layout is
// current, and then pump again after input before checking anything. Handlers on the fixture count
// clicks and changes for all those boxes together. The drawing tests skip the window and paint
// through view data or the draw routine into a bitmap. The last test composes the screen and
// compares it with a stored picture.
const char kChinese[] = "\xD1\xA1\xCF\xEE(&A)";  // 选项(&A)

// Clicks and Changes belong to the fixture and not to a box, so a test with two boxes sees the sum
// of both. A test that counts has to reset them after its own setup calls, because setting a state
// from code raises the events too.
class CheckBox : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    InitEditorsMore();
  }
  // The base goes down first, so its teardown still runs with the extra editors initialised.
  // Swapping the two calls would finalize them before the base has finished.
  void TearDown() override {
    EditorsTest::TearDown();
    FinalizeEditorsMore();
  }
  // Form is passed as the owner, so tests hold plain pointers and free nothing. The default
  // caption carries the accelerator A, which the accelerator test relies on. The closing Pump lets
  // the box lay itself out before a caller asks for its rectangles.
  TuxCheckBox* NewBox(int X, int Y, const AnsiString& Caption = kChinese, int W = 121, int H = 21) {
    auto* B = NewObject<TuxCheckBox>(Form);
    B->SetBounds(X, Y, W, H);
    B->SetCaption(Caption);
    B->SetParent(Form);
    B->OnClick = TNotifyEvent(this, &CheckBox::Clicked);
    B->GetProperties()->OnChange = TNotifyEvent(this, &CheckBox::Changed);
    Pump();
    return B;
  }
  // The square's rectangle is in the box's client coordinates, while the mouse calls take screen
  // coordinates. It is read from the last layout, so pump after a change of size or alignment
  // before calling this.
  TPoint BoxCentre(TuxCheckBox* B) {
    const TRect R = B->CheckViewInfo()->CheckBoxRect;
    return B->ClientToScreen({(R.left + R.right) / 2, (R.top + R.bottom) / 2});
  }
  void Clicked(TObject*) { ++Clicks; }
  void Changed(TObject*) { ++Changes; }
  int Clicks = 0, Changes = 0;
};

TEST_F(CheckBox, ValuesShowTheirStates) {
  TuxCheckBox* B = NewBox(10, 10);
  TuxCustomCheckBoxProperties* P = B->GetProperties();
  // Reading a value is looser than validating it: the text "True" shows as checked here, yet is
  // refused as a valid value below. A value that matches none of the three, such as 1 or "yes",
  // falls back to grayed with an empty text.
  struct Case {
    Variant Value;
    TuxCheckBoxState State;
    const char* Display;
  } Cases[] = {
      {Variant(true), cbsChecked, "True"},     {Variant(false), cbsUnchecked, "False"},
      {Null(), cbsGrayed, ""},                 {Variant("True"), cbsChecked, "True"},
      {Variant(1), cbsGrayed, ""},             {Variant("yes"), cbsGrayed, ""},
  };
  for (const Case& K : Cases) {
    B->SetEditValue(K.Value);
    EXPECT_EQ(B->State(), K.State) << VarToStr(K.Value);
    AnsiString T;
    P->GetDisplayText(K.Value, T);
    EXPECT_EQ(T, K.Display) << VarToStr(K.Value);
  }
  // a valid value is one of the three, of the same type
  for (Variant V : {Variant(true), Variant(false), Null()}) EXPECT_TRUE(P->IsEditValueValid(V, false));
  for (Variant V : {Variant("True"), Variant(1), Variant("yes")}) EXPECT_FALSE(P->IsEditValueValid(V, false));
  // states give their values
  B->SetChecked(true);
  // The loop above left "yes" in the box, which already shows as grayed. Checking the box first
  // makes this a real change of state, so the Null has to come from SetState.
  B->SetState(cbsGrayed);
  EXPECT_TRUE(VarIsNull(B->EditValue()));
  B->SetChecked(true);
  EXPECT_EQ(VarType(B->EditValue()), varBoolean);
  // Clearing gives the unchecked value, not Null, so an emptied box does not become grayed.
  B->Clear();
  EXPECT_EQ(B->State(), cbsUnchecked);
  EXPECT_TRUE(uxVarEqualsSameType(B->EditValue(), Variant(false)));
  // a value of its own stands for its state
  P->SetValueChecked(Variant("Y"));
  P->SetValueUnchecked(Variant("N"));
  B->SetEditValue(Variant("Y"));
  EXPECT_TRUE(B->Checked());
  // With "Y" and "N" in place and Null for grayed, a Boolean true matches none of the three values
  // and shows as grayed.
  B->SetEditValue(Variant(true));
  EXPECT_EQ(B->State(), cbsGrayed);
}

TEST_F(CheckBox, RefusedValuesChangeNothing) {
  TuxCheckBox* B = NewBox(10, 10);
  TuxCustomCheckBoxProperties* P = B->GetProperties();
  P->SetValueChecked(Variant(false));  // the unchecked value already
  // The checked, unchecked and grayed values must stay distinct, or a value could not be mapped
  // back to one state. A setter given a value that another state holds leaves its own value as it
  // was; Null is taken here by the grayed state.
  P->SetValueChecked(Null());
  EXPECT_TRUE(uxVarEqualsSameType(P->ValueChecked(), Variant(true)));
  P->SetValueGrayed(Variant(true));
  EXPECT_TRUE(VarIsNull(P->ValueGrayed()));
  P->SetValueUnchecked(Null());
  EXPECT_TRUE(uxVarEqualsSameType(P->ValueUnchecked(), Variant(false)));
  // a swap goes through a third value
  P->SetValueChecked(Variant(2));
  // The pair of checked and unchecked values goes from (true, false) to (2, false), then (2,
  // true), then (false, true). Without the detour through 2, the first step would clash with the
  // other value and be refused.
  P->SetValueUnchecked(Variant(true));
  P->SetValueChecked(Variant(false));
  EXPECT_TRUE(uxVarEqualsSameType(P->ValueChecked(), Variant(false)));
  EXPECT_TRUE(uxVarEqualsSameType(P->ValueUnchecked(), Variant(true)));
  // an assigned copy swaps whole
  std::unique_ptr<TuxCheckBoxProperties> Copy(NewObject<TuxCheckBoxProperties>(nullptr));
  // The copy starts with true and false, the reverse of its source. Setting one value after the
  // other through the refusing setters would clash at the first step, so Assign has to carry the
  // values over as a set.
  Copy->Assign(P);
  EXPECT_TRUE(uxVarEqualsSameType(Copy->ValueChecked(), Variant(false)));
  EXPECT_TRUE(uxVarEqualsSameType(Copy->ValueUnchecked(), Variant(true)));
}

TEST_F(CheckBox, SpaceTogglesOnReleaseAndCyclesGrayed) {
  TuxCheckBox* B = NewBox(10, 10);
  B->SetFocus();
  Pump();
  // Without AllowGrayed a toggle only alternates checked and unchecked, but a box set to grayed
  // from code still leaves that state, to checked. With it the cycle runs unchecked, grayed,
  // checked, unchecked.
  struct Case {
    bool AllowGrayed;
    TuxCheckBoxState Start;
    std::vector<TuxCheckBoxState> Then;
  } Cases[] = {
      {false, cbsUnchecked, {cbsChecked, cbsUnchecked}},
      {false, cbsGrayed, {cbsChecked, cbsUnchecked, cbsChecked}},
      {true, cbsUnchecked, {cbsGrayed, cbsChecked, cbsUnchecked}},
  };
  for (const Case& K : Cases) {
    B->GetProperties()->SetAllowGrayed(K.AllowGrayed);
    B->SetState(K.Start);
    // Zeroed after SetState, since bringing the box to its start state can raise both events as
    // well.
    Clicks = Changes = 0;
    for (TuxCheckBoxState S : K.Then) {
      hb->KeyDown(VK_SPACE);
      Pump();
      // While the key is down the box only looks pressed. The new state is read after the release.
      EXPECT_TRUE(B->SpacePressed());
      EXPECT_EQ(B->CheckViewInfo()->CheckBoxState, ecsPressed);
      hb->KeyUp(VK_SPACE);
      Pump();
      EXPECT_EQ(B->State(), S) << "allow grayed " << K.AllowGrayed;
    }
    // Each press and release gives exactly one click and one change, so the three cases expect 2,
    // 3 and 3 of each.
    EXPECT_EQ(Clicks, int(K.Then.size()));
    EXPECT_EQ(Changes, int(K.Then.size()));
  }
  EXPECT_TRUE(B->Modified());
}

TEST_F(CheckBox, MouseTogglesOnlyWhenReleasedOverTheBox) {
  TuxCheckBox* B = NewBox(10, 10);
  TuxCheckBox* Other = NewBox(10, 60, "other");
  const TPoint C = BoxCentre(B);
  hb->MouseMove(C.x, C.y);
  hb->MouseDown(C.x, C.y);
  Pump();
  EXPECT_EQ(B->CheckViewInfo()->CheckBoxState, ecsPressed);
  // The press alone must leave the value untouched, or there would be nothing to cancel by moving
  // away.
  EXPECT_EQ(B->State(), cbsUnchecked);
  hb->MouseUp(C.x, C.y);
  Pump();
  EXPECT_EQ(B->State(), cbsChecked);
  EXPECT_EQ(Clicks, 1);  // from the state change, not the release as well
  // pressed, then released elsewhere
  hb->AdvanceClock(1000);
  // A point inside the other box, so the release lands on a control that could toggle by itself.
  // Neither box may change: the first was left, and the second was never pressed.
  const TPoint Away = Other->ClientToScreen({60, 10});
  hb->MouseDown(C.x, C.y);
  Pump();
  hb->MouseMove(Away.x, Away.y);
  Pump();
  hb->MouseUp(Away.x, Away.y);
  Pump();
  EXPECT_EQ(B->State(), cbsChecked);
  EXPECT_EQ(Other->State(), cbsUnchecked);
  // the caption is part of the box too
  hb->AdvanceClock(1000);
  // The square starts 4 pixels from the left, so x = 60 lies well to the right of it, over the
  // caption area.
  const TPoint T = B->ClientToScreen({60, 10});
  hb->MouseMove(T.x, T.y);
  hb->Click(T.x, T.y);
  Pump();
  EXPECT_EQ(B->State(), cbsUnchecked);
}

TEST_F(CheckBox, ReadOnlyAndDisabledBoxesKeepTheirState) {
  TuxCheckBox* B = NewBox(10, 10);
  B->GetProperties()->SetReadOnly(true);
  B->SetFocus();
  Pump();
  hb->Key(VK_SPACE);
  Pump();
  EXPECT_EQ(B->State(), cbsUnchecked);
  // Read-only stops the direct call as well as the key, so the check cannot sit in the key
  // handling alone.
  B->Toggle();
  EXPECT_EQ(B->State(), cbsUnchecked);
  // Read-only is lifted first, so that only the disabled state can be what stops the click.
  B->GetProperties()->SetReadOnly(false);
  B->SetEnabled(false);
  Pump();
  const TPoint C = BoxCentre(B);
  hb->Click(C.x, C.y);
  Pump();
  EXPECT_EQ(B->State(), cbsUnchecked);
  EXPECT_EQ(B->CheckViewInfo()->CheckBoxState, ecsDisabled);
}

TEST_F(CheckBox, AcceleratorFocusesAndToggles) {
  TuxCheckBox* Other = NewBox(10, 60, "other");
  TuxCheckBox* B = NewBox(10, 10);
  // Focus starts on the other box, so finding it on B afterwards shows that the accelerator moved
  // it.
  Other->SetFocus();
  Pump();
  // The message answers 1 when the character is the caption's accelerator and 0 when it is not,
  // and in the second case the state stays as it was.
  EXPECT_EQ(SendMessageA(B->Handle(), CM_DIALOGCHAR, 'A', 0), 1);
  EXPECT_TRUE(B->Focused());
  EXPECT_TRUE(B->Checked());
  EXPECT_EQ(SendMessageA(B->Handle(), CM_DIALOGCHAR, 'X', 0), 0);
  EXPECT_TRUE(B->Checked());
}

TEST_F(CheckBox, FollowsItsActionsCheck) {
  TuxCheckBox* B = NewBox(10, 10);
  auto* Act = new TAction(Form);
  // The action has no execute handler. With this option on, it could disable the box it is linked
  // to.
  Act->SetDisableIfNoHandler(false);
  Act->SetChecked(true);
  B->SetAction(Act);
  EXPECT_TRUE(B->Checked());
  EXPECT_EQ(Changes, 0);  // an action's check is no change of the user's
  Act->SetChecked(false);
  EXPECT_FALSE(B->Checked());
  EXPECT_EQ(Changes, 0);
  // A state that merely follows the action is not written to a form description. Once the box is
  // checked while its action is not, the state is its own and has to be stored.
  EXPECT_FALSE(B->IsStateStored());
  // a state of its own is stored
  B->SetChecked(true);
  EXPECT_EQ(Changes, 1);
  EXPECT_TRUE(B->IsStateStored());
  B->SetAction(nullptr);
}

TEST_F(CheckBox, LayoutPlacesTheSquareByAlignment) {
  TuxCheckBox* B = NewBox(10, 10, "text", 121, 21);
  B->SetFocus();
  Pump();
  // Expected positions are worked out from the glyph's size instead of being fixed numbers. A
  // square 13 pixels high gives a box height of 21.
  const TSize Sq = uxCheckBoxGlyphSize();
  // AutoSize: the see-through border, the square and its margins
  EXPECT_EQ(B->Height(), Sq.cy + 8);
  // A height of 40 holds only while AutoSize is off. Turning it on again fits the height at once.
  B->SetAutoSize(false);
  B->SetHeight(40);
  EXPECT_EQ(B->Height(), 40);
  B->SetAutoSize(true);
  EXPECT_EQ(B->Height(), Sq.cy + 8);
  {  // a wrapped caption makes a multi-line box taller than the square
    TuxCheckBox* Tall = NewBox(10, 100, "第一章的人物与冲突都在这里写明白", 60, 21);
    Tall->GetProperties()->SetMultiLine(true);
    Pump();
    EXPECT_GT(Tall->Height(), Sq.cy + 8);
  }
  // Four pixels go on each side, which leaves 113 of the 121 for the contents. For a square 13
  // wide the left edges are 4, 104 and 54.
  struct Case {
    TAlignment Alignment;
    int SquareLeft;
  } Cases[] = {// the see-through border and the inner margin: 2 pixels each
               {taLeftJustify, 4},
               {taRightJustify, 121 - 4 - Sq.cx},
               {taCenter, 4 + (113 - Sq.cx) / 2}};
  for (const Case& K : Cases) {
    B->GetProperties()->SetHorzAlignment(K.Alignment);
    Pump();
    TuxCustomCheckBoxViewInfo* VI = B->CheckViewInfo();
    EXPECT_EQ(VI->CheckBoxRect.left, K.SquareLeft) << K.Alignment;
    EXPECT_EQ(VI->CheckBoxRect.top, 4 + std::max(0, 13 - Sq.cy) / 2);
    if (K.Alignment == taLeftJustify) { EXPECT_EQ(VI->TextRect.left, VI->CheckBoxRect.right + 3); }
    if (K.Alignment == taRightJustify) { EXPECT_EQ(VI->TextRect.right, VI->CheckBoxRect.left - 3); }
    if (K.Alignment == taCenter) {
      // Taking the 2-pixel border off a box of 121 by 21 leaves {2, 2, 119, 19}, and one pixel
      // less on each side gives this rectangle.
      EXPECT_EQ(VI->FocusRect, (TRect{3, 3, 118, 18}));  // no caption: the client less one
    } else {
      EXPECT_FALSE(IsRectEmpty(&VI->FocusRect));
      EXPECT_LT(VI->FocusRect.right - VI->FocusRect.left, 60);  // around the caption only
    }
  }
  // a square wider than the room leaves no text
  B->SetWidth(12);
  // The loop ended centred, which shows no caption, so left alignment is restored. A width of 12
  // less the 8 pixels of border and margin leaves 4, and the text rectangle must then be empty and
  // not turn inside out.
  B->GetProperties()->SetHorzAlignment(taLeftJustify);
  Pump();
  EXPECT_EQ(B->CheckViewInfo()->TextRect.right, B->CheckViewInfo()->TextRect.left);
}

// A grid paints its cells without a window: the view data lays out, the
// value becomes the drawn state, the view info paints.
TEST_F(CheckBox, PaintsACellWithoutAWindow) {
  // Only lends its edit style to the view data; the cell itself is drawn into the bitmap.
  TuxCheckBox* Host = NewBox(10, 10);
  std::unique_ptr<TuxCheckBoxProperties> P(NewObject<TuxCheckBoxProperties>(nullptr));
  std::unique_ptr<TuxCustomEditViewData> D(P->CreateViewData(Host->GetActiveEditStyle(), true));
  TBitmap Bmp;
  Bmp.SetSize(40, 18);
  TuxCanvas Canvas(Bmp.Canvas());
  const TSize Sq = uxCheckBoxGlyphSize();
  // Counts pure black pixels, leaving out two at each edge so that the square's frame is not taken
  // for a check mark.
  auto DarkInside = [&](const TRect& R) {
    int N = 0;
    for (int Y = R.top + 2; Y < R.bottom - 2; ++Y)
      for (int X = R.left + 2; X < R.right - 2; ++X) N += (ColorToRGB(Bmp.Canvas()->Pixels(X, Y)) & 0xFFFFFF) == 0;
    return N;
  };
  // The bitmap is not cleared between passes. Painting checked first means the unchecked pass must
  // also cover the old mark to reach a count of zero.
  for (bool Value : {true, false}) {
    TuxCustomCheckBoxViewInfo VI;
    D->Calculate(&Canvas, TRect{0, 0, 40, 18}, TPoint{-1, -1}, 0, TShiftState(), &VI, false);
    D->EditValueToDrawValue(&Canvas, Variant(Value), &VI);
    EXPECT_EQ(VI.Alignment, taCenter);  // no caption in a cell: the square in the middle
    EXPECT_EQ(VI.State, Value ? cbsChecked : cbsUnchecked);
    // For a square of 13 by 13 in the cell of 40 by 18 this is {13, 2, 26, 15}, with the halves
    // rounded down.
    EXPECT_EQ(VI.CheckBoxRect, (TRect{(40 - Sq.cx) / 2, (18 - Sq.cy) / 2, (40 - Sq.cx) / 2 + Sq.cx,
                                      (18 - Sq.cy) / 2 + Sq.cy}));
    VI.Paint(&Canvas);
    if (Value)
      EXPECT_GT(DarkInside(VI.CheckBoxRect), 5);
    else
      EXPECT_EQ(DarkInside(VI.CheckBoxRect), 0);
  }
}

TEST_F(CheckBox, GlyphCellsFollowTheStateAndPress) {
  // six cells in a row, each filled with its own colour
  const TColor Colors[6] = {clRed, clLime, clBlue, clYellow, clFuchsia, clAqua};
  TBitmap Glyph;
  Glyph.SetSize(6 * 10, 10);
  for (int I = 0; I < 6; ++I) {
    Glyph.Canvas()->Brush()->SetColor(Colors[I]);
    Glyph.Canvas()->FillRect(TRect{I * 10, 0, I * 10 + 10, 10});
    // Without it the corner would have the cell's own colour, and the whole cell would be left out
    // of the drawing.
    Glyph.Canvas()->SetPixel(I * 10, 9, clBlack);  // the corner that drawing takes as see-through
  }
  TBitmap Target;
  Target.SetSize(10, 10);
  TuxCanvas Canvas(Target.Canvas());
  // With six cells the index is the state (0 unchecked, 1 checked, 2 grayed), plus 3 when pressed:
  // grayed and pressed gives 2 + 3 = 5. Hot has no cell of its own. With three cells there is no
  // pressed set, so a pressed checked box stays at 1.
  struct Case {
    int Count;
    TuxCheckBoxState State;
    TuxCheckButtonState Button;
    int Cell;
  } Cases[] = {
      {6, cbsUnchecked, ecsNormal, 0}, {6, cbsChecked, ecsNormal, 1}, {6, cbsGrayed, ecsHot, 2},
      {6, cbsUnchecked, ecsPressed, 3}, {6, cbsGrayed, ecsPressed, 5}, {3, cbsChecked, ecsPressed, 1},
      {3, cbsGrayed, ecsNormal, 2},
  };
  for (const Case& K : Cases) {
    // Narrowing to 30 pixels cuts off the last three cells. The cases with three cells therefore
    // come last, as widening again would not bring the colours back.
    Glyph.SetWidth(K.Count * 10);
    uxDrawCheckBox(&Canvas, TRect{0, 0, 10, 10}, K.State, K.Button, &Glyph, K.Count, ebs3D, false, clBtnText,
                   clWindow, true, false, false, true);
    EXPECT_EQ(ColorToRGB(Target.Canvas()->Pixels(5, 5)), ColorToRGB(Colors[K.Cell]))
        << K.Count << " " << K.State << " " << K.Button;
  }
}

TEST_F(CheckBox, NullStylesDrawTheGrayedSquare) {
  TBitmap Target;
  Target.SetSize(13, 13);
  TuxCanvas Canvas(Target.Canvas());
  const TPoint Mark{5, 7};  // a pixel of the check mark
  ASSERT_TRUE(uxCheckMarkMask());
  // Makes sure the probed pixel really belongs to the mark. Otherwise the colour checks below
  // could pass or fail without saying anything about it.
  ASSERT_EQ(ColorToRGB(uxCheckMarkMask()->Canvas()->Pixels(Mark.x, Mark.y)) & 0xFFFFFF, 0u);
  // Where the face and mark colours are equal, no mark may be visible. Only nssGrayedChecked shows
  // one, in the shadow colour.
  struct Case {
    TuxCheckBoxNullValueShowingStyle Null;
    TColor Face, MarkColor;
  } Cases[] = {
      {nssUnchecked, clWindow, clWindow},
      {nssInactive, clBtnFace, clBtnFace},
      {nssGrayedChecked, clWindow, clBtnShadow},
  };
  for (const Case& K : Cases) {
    uxDrawCheckBox(&Canvas, TRect{0, 0, 13, 13}, cbsGrayed, ecsNormal, nullptr, 6, ebsUltraFlat, false, clBtnText,
                   clWindow, true, false, false, true, K.Null);
    // This pixel lies inside the frame but off the mark, so it shows the face colour alone.
    EXPECT_EQ(ColorToRGB(Target.Canvas()->Pixels(2, 2)), ColorToRGB(K.Face)) << K.Null;
    EXPECT_EQ(ColorToRGB(Target.Canvas()->Pixels(Mark.x, Mark.y)), ColorToRGB(K.MarkColor)) << K.Null;
  }
  // checked draws the mark in the text colour
  uxDrawCheckBox(&Canvas, TRect{0, 0, 13, 13}, cbsChecked, ecsNormal, nullptr, 6, ebsUltraFlat, false, clBtnText,
                 clWindow, true, false, false, true);
  EXPECT_EQ(ColorToRGB(Target.Canvas()->Pixels(Mark.x, Mark.y)), ColorToRGB(clBtnText));
}

// A form description gives values, state and caption; a box without a stored
// state comes out unchecked.
TEST_F(CheckBox, WindowDescriptionRoundTrip) {
  const AnsiString Text =
      "object CheckForm1: TForm\n"
      "  Left = 0\n"
      "  Top = 0\n"
      "  Width = 200\n"
      "  Height = 120\n"
      "  object Box1: TuxCheckBox\n"
      "    Left = 8\n"
      "    Top = 8\n"
      "    Width = 150\n"
      "    Height = 21\n"
      "    Caption = '\xD1\xA1\xCF\xEE(&A)'\n"
      "    Properties.AllowGrayed = True\n"
      "    Properties.DisplayChecked = '\xCA\xC7'\n"  // 是
      "    Properties.NullStyle = nssInactive\n"
      "    Properties.ValueChecked = 'Y'\n"
      "    Properties.ValueUnchecked = 'N'\n"
      "    State = cbsChecked\n"
      "  end\n"
      "  object Box2: TuxCheckBox\n"
      "    Left = 8\n"
      "    Top = 40\n"
      "    Width = 150\n"
      "    Height = 21\n"
      "    Properties.Alignment = taRightJustify\n"
      "  end\n"
      "end\n";
  std::unique_ptr<TComponent> F(ReadComponentFromText(Text, nullptr));
  ASSERT_TRUE(F);
  auto* B1 = dynamic_cast<TuxCheckBox*>(F->FindComponent("Box1"));
  auto* B2 = dynamic_cast<TuxCheckBox*>(F->FindComponent("Box2"));
  ASSERT_TRUE(B1 && B2);
  EXPECT_EQ(B1->State(), cbsChecked);
  // The description never gives the value itself: "Y" follows from the checked state together with
  // ValueChecked.
  EXPECT_EQ(VarToStr(B1->EditValue()), "Y");
  EXPECT_TRUE(B1->GetProperties()->AllowGrayed());
  EXPECT_EQ(B1->GetProperties()->NullStyle(), nssInactive);
  EXPECT_EQ(B1->Caption(), AnsiString("\xD1\xA1\xCF\xEE(&A)"));
  AnsiString Shown;
  B1->GetProperties()->GetDisplayText(B1->EditValue(), Shown);
  EXPECT_EQ(Shown, "\xCA\xC7");
  EXPECT_EQ(B2->State(), cbsUnchecked);
  EXPECT_EQ(B2->GetProperties()->Alignment(), taRightJustify);
  const AnsiString Written = WriteComponentToText(F.get());
  F.reset();
  std::unique_ptr<TComponent> Again(ReadComponentFromText(Written, nullptr));
  // Text that was written, read and written again must come out the same, so nothing is lost or
  // added on the way.
  EXPECT_EQ(WriteComponentToText(Again.get()), Written);
  EXPECT_NE(Written.find("State = cbsChecked"), AnsiString::npos) << Written;
  EXPECT_NE(Written.find("Properties.ValueChecked = 'Y'"), AnsiString::npos) << Written;
  // The grayed value was left at its default of Null and must not be written. The caption belongs
  // to the box and must not turn up among its properties either.
  EXPECT_EQ(Written.find("Properties.ValueGrayed"), AnsiString::npos) << Written;
  EXPECT_EQ(Written.find("Properties.Caption"), AnsiString::npos) << Written;
}

TEST_F(CheckBox, RegisteredAsAnEditorKind) {
  EXPECT_EQ(uxGetEditPropertiesRegistry()->FindByClassName("TuxCheckBoxProperties"),
            TuxCheckBoxProperties::StaticClass());
  std::unique_ptr<TuxEditRepositoryCheckBoxItem> Item(NewObject<TuxEditRepositoryCheckBoxItem>(nullptr));
  EXPECT_TRUE(dynamic_cast<TuxCheckBoxProperties*>(Item->Properties()));
  // in place the space key activates and toggles on its character
  std::unique_ptr<TuxCheckBoxProperties> P(NewObject<TuxCheckBoxProperties>(nullptr));
  EXPECT_TRUE(P->IsActivationKey(' '));
  EXPECT_FALSE(P->IsActivationKey('x'));
  // Made without an owner, so the pointer here frees the editor, although the form becomes its
  // parent below.
  std::unique_ptr<TuxCustomEdit> E(uxCreateEditEx(P->GetContainerClass(), nullptr, true));
  auto* B = dynamic_cast<TuxCheckBox*>(E.get());
  ASSERT_TRUE(B);
  B->SetBounds(0, 0, 40, 18);
  B->SetParent(Form);
  Pump();
  char Key = ' ';
  // A single character message is enough here, with no key press and release as the standalone box
  // gets.
  SendMessageA(B->Handle(), WM_CHAR, WPARAM(Key), 0);
  EXPECT_TRUE(B->Checked());
  // measuring goes through a plain view info of the editor framework
  TuxEditSizeProperties SizeProps;
  // Starts negative, so the check below fails if the call leaves the size untouched.
  TSize Size{-1, -1};
  P->GetEditSize(uxGetScreenCanvas(), B->GetActiveEditStyle(), true, Variant(true), SizeProps, Size);
  EXPECT_GE(Size.cx, 0);
  // the filter builder offers its four operators and reads the state's value
  TuxFilterEditHelperClass H = uxGetFilterEditsController()->LookupHelper(TuxCheckBoxProperties::StaticClass());
  ASSERT_TRUE(H);
  TuxFilterBuilderOperators Ops;
  H->SupportedFilterOperators(P.get(), nullptr, Ops, true);
  EXPECT_EQ(Ops, TuxFilterBuilderOperators().set(fboEqual).set(fboNotEqual).set(fboBlanks).set(fboNonBlanks));
  AnsiString Text;
  Variant V;
  H->GetFilterValue(B, B->GetProperties(), Text, V);
  EXPECT_TRUE(uxVarEqualsSameType(V, Variant(true)));
  EXPECT_EQ(Text, "True");
  // Grayed reads back as Null with an empty text, so the values left by the call before must be
  // overwritten.
  B->SetState(cbsGrayed);
  H->GetFilterValue(B, B->GetProperties(), Text, V);
  EXPECT_TRUE(VarIsNull(V));
  EXPECT_EQ(Text, "");
  // Taken off the form before the pointer frees it at the end of the test.
  B->SetParent(nullptr);
}

// The boxes in each look and feel: unchecked, checked, grayed and disabled,
// with the second one hot. Compared with the stored picture.
TEST_F(CheckBox, LooksInEachLookAndFeel) {
  hb->MouseMove(0, 0);  // no box is hot by chance
  Pump();
  const TuxLookAndFeelKind Kinds[] = {lfFlat, lfStandard, lfUltraFlat, lfOffice11};
  std::vector<TuxCheckBox*> Boxes;
  // One row for each look and one column for each state, so a box has the index K * 4 + S.
  for (int K = 0; K < 4; ++K)
    for (int S = 0; S < 4; ++S) {
      TuxCheckBox* B = NewBox(10 + S * 130, 10 + K * 26, "\xD1\xA1\xCF\xEE " + IntToStr(S + 1), 124, 21);
      B->Style()->GetLookAndFeel()->SetKind(Kinds[K]);
      B->SetState(S == 1 ? cbsChecked : S == 2 ? cbsGrayed : cbsUnchecked);
      // The fourth column is checked before it is disabled, so the picture shows a disabled mark
      // too.
      if (S == 3) {
        B->SetChecked(true);
        B->SetEnabled(false);
      }
      Boxes.push_back(B);
    }
  // Index 4 is the first box of the second row, so focus shows in lfStandard. The hot box, index
  // 5, is the checked one next to it.
  Boxes[4]->SetFocus();
  const TPoint Hot = BoxCentre(Boxes[5]);
  hb->MouseMove(Hot.x, Hot.y);
  Pump();
  // Brings any painting still due to the form before the screen is composed.
  UpdateWindow(Form->Handle());
  Pump();
  const TPoint O = Form->ClientToScreen({0, 0});
  // The last box starts at 400, 88 and is 124 wide, so it ends at 524; 540 by 116 takes in the
  // whole grid with a small margin. Changing the grid's spacing means changing this and the stored
  // picture.
  RECT R{O.x, O.y, O.x + 540, O.y + 116};
  TRawImage Shot{};
  Shot.Width = R.right - R.left;
  Shot.Height = R.bottom - R.top;
  Shot.Pixels = hb->ComposeScreen(R);
  EXPECT_TRUE(MatchesReference(Shot, "editors_more/tests/ref", "checkbox_lookandfeels"));
}

}  // namespace
