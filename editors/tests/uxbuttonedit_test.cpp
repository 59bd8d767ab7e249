// The button edit on a headless form: its default ellipsis button clicked by
// Ctrl+Enter and by the mouse, the style values it uses, stored buttons
// replacing the default one, and its registration.
#include <gtest/gtest.h>

#include "editors/tests/uxeditorstest.h"
#include "editors/uxbuttonedit.h"
#include "editors/uxeditrepository.h"
#include "editors/uxeditstyle.h"
#include "platform/classes/filer.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

namespace {

struct TButtonEditLog : TObject {
  std::vector<int> Clicks;
  void Click(TObject*, int Index) { Clicks.push_back(Index); }
};

class ButtonEditTest : public EditorsTest {
 protected:
  TButtonEditLog Log;
  TuxButtonEdit* NewButtonEdit() {
    auto* E = NewObject<TuxButtonEdit>(Form);
    E->SetBounds(20, 20, 160, 21);
    E->SetParent(Form);
    E->Properties()->OnButtonClick = TuxEditButtonClickEvent(&Log, &TButtonEditLog::Click);
    Pump();
    return E;
  }
};

TEST_F(ButtonEditTest, StartsWithOneDefaultEllipsisButtonThatCtrlEnterClicks) {
  TuxButtonEdit* E = NewButtonEdit();
  TuxEditButtons* B = E->Properties()->Buttons();
  ASSERT_EQ(B->Count(), 1);
  EXPECT_EQ(B->GetItem(0)->Kind(), bkEllipsis);
  EXPECT_TRUE(B->GetItem(0)->Default());
  EXPECT_EQ(E->Properties()->ClickKey(), TShortCut(16397));
  E->SetFocus();
  Pump();
  hb->Key(VK_RETURN);  // Enter alone is not the click key
  Pump();
  EXPECT_TRUE(Log.Clicks.empty());
  hb->Key(VK_RETURN, HeadlessBackend::Ctrl);
  Pump();
  ASSERT_EQ(Log.Clicks.size(), 1u);
  EXPECT_EQ(Log.Clicks[0], 0);
  // A click on the button itself.
  ASSERT_EQ(E->GetViewInfo()->ButtonsInfo.size(), 1u);
  TRect R = E->GetViewInfo()->ButtonsInfo[0]->Bounds;
  TPoint P = E->ClientToScreen(TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2});
  hb->Click(P.x, P.y);
  Pump();
  EXPECT_EQ(Log.Clicks.size(), 2u);
}

TEST_F(ButtonEditTest, TheButtonStyleValuesApply) {
  TuxButtonEdit* E = NewButtonEdit();
  TuxContainerStyleValues Unused = E->GetUnusedStyleValues();
  EXPECT_EQ(Unused, uxStyleValue(svPopupBorderStyle));
  // A plain mask edit ignores the button style values.
  auto* M = NewObject<TuxMaskEdit>(Form);
  EXPECT_NE(M->GetUnusedStyleValues() & uxStyleValue(svButtonStyle), 0u);
  EXPECT_EQ(Unused & uxStyleValue(svButtonStyle), 0u);
}

const char* const kButtonEditFormText = R"(object ButtonEditForm1: TForm
  Left = 100
  Top = 100
  Width = 320
  Height = 240
  object ButtonEdit1: TuxButtonEdit
    Left = 8
    Top = 8
    Width = 150
    Height = 21
    Properties.Buttons = <
      item
        Kind = bkGlyph
      end
      item
        Caption = 'Go'
        Default = True
        Kind = bkText
      end>
    Properties.ViewStyle = vsHideCursor
    TabOrder = 0
  end
end
)";

TEST_F(ButtonEditTest, StoredButtonsReplaceTheDefaultButton) {
  auto* F = dynamic_cast<TForm*>(ReadComponentFromText(kButtonEditFormText, nullptr));
  ASSERT_NE(F, nullptr);
  auto* E = dynamic_cast<TuxButtonEdit*>(F->FindComponent("ButtonEdit1"));
  ASSERT_NE(E, nullptr);
  TuxEditButtons* B = E->Properties()->Buttons();
  ASSERT_EQ(B->Count(), 2);
  EXPECT_EQ(B->GetItem(0)->Kind(), bkGlyph);
  EXPECT_FALSE(B->GetItem(0)->Default());
  EXPECT_EQ(B->GetItem(1)->Kind(), bkText);
  EXPECT_EQ(B->GetItem(1)->Caption(), "Go");
  EXPECT_TRUE(E->Properties()->HideCursor());
  EXPECT_EQ(E->Properties()->ViewStyle(), vsHideCursor);
  // Written and read again: still exactly the two stored buttons.
  AnsiString Out = WriteComponentToText(F);
  EXPECT_NE(Out.find("Kind = bkText"), AnsiString::npos) << Out;
  EXPECT_EQ(Out.find("AlwaysShowBlanksAndLiterals"), AnsiString::npos);
  delete F;
  F = dynamic_cast<TForm*>(ReadComponentFromText(Out, nullptr));
  ASSERT_NE(F, nullptr);
  E = dynamic_cast<TuxButtonEdit*>(F->FindComponent("ButtonEdit1"));
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->Properties()->Buttons()->Count(), 2);
  EXPECT_EQ(WriteComponentToText(F), Out);
  delete F;
}

TEST_F(ButtonEditTest, AnInheritedDescriptionKeepsTheButtonsOfItsAncestor) {
  // The derived form's description changes the editor without storing
  // buttons: the two read from the ancestor's description stay.
  const char* const Derived = R"(inherited ButtonEditForm1: TForm
  Caption = 'Derived'
  inherited ButtonEdit1: TuxButtonEdit
    Properties.HideCursor = True
  end
end
)";
  auto* F = new TForm(nullptr, 0);
  ReadComponentFromText(kButtonEditFormText, F);
  ReadComponentFromText(Derived, F);
  auto* E = dynamic_cast<TuxButtonEdit*>(F->FindComponent("ButtonEdit1"));
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(F->Caption(), "Derived");
  EXPECT_TRUE(E->Properties()->HideCursor());
  TuxEditButtons* B = E->Properties()->Buttons();
  ASSERT_EQ(B->Count(), 2);
  EXPECT_EQ(B->GetItem(0)->Kind(), bkGlyph);
  EXPECT_EQ(B->GetItem(1)->Caption(), "Go");
  delete F;
}

TEST_F(ButtonEditTest, AssignedPropertiesTakeEffectInTheEditorsOwnObject) {
  TuxButtonEdit* E = NewButtonEdit();
  TButtonEditLog Other;
  auto* P = NewObject<TuxButtonEditProperties>(nullptr);
  P->Buttons()->Add()->SetKind(bkText);
  P->SetEditMask("000;1;_");
  P->SetClickKey(ShortCut(VK_F2, TShiftState{}));
  P->OnButtonClick = TuxEditButtonClickEvent(&Other, &TButtonEditLog::Click);
  TuxButtonEditProperties* Own = E->Properties();
  E->SetProperties(P);
  delete P;  // the editor keeps copies, not the object
  Pump();
  EXPECT_EQ(E->Properties(), Own);
  EXPECT_EQ(E->GetViewInfo()->ButtonsInfo.size(), 2u);
  E->SetFocus();
  Pump();
  EXPECT_EQ(E->InnerTextEdit()->GetText(), "___");
  hb->Key(VK_F2);
  Pump();
  EXPECT_EQ(Other.Clicks, std::vector<int>{0});
  EXPECT_TRUE(Log.Clicks.empty());
}

TEST_F(ButtonEditTest, ADescriptionWithoutButtonsKeepsTheDefaultOne) {
  // The buttons are written whenever there is one, so an editor written with
  // its default button reads back with that one button, not two.
  TuxButtonEdit* E = NewButtonEdit();
  E->SetName("Edit1");
  AnsiString Out = WriteComponentToText(Form);
  EXPECT_NE(Out.find("bkEllipsis"), AnsiString::npos) << Out;
  auto* F = dynamic_cast<TForm*>(ReadComponentFromText(Out, nullptr));
  ASSERT_NE(F, nullptr);
  auto* E2 = dynamic_cast<TuxButtonEdit*>(F->FindComponent("Edit1"));
  ASSERT_NE(E2, nullptr);
  ASSERT_EQ(E2->Properties()->Buttons()->Count(), 1);
  EXPECT_TRUE(E2->Properties()->Buttons()->GetItem(0)->Default());
  delete F;
}

TEST_F(ButtonEditTest, RegisteredWithItsText) {
  TClass C = uxGetEditPropertiesRegistry()->FindByClassName("TuxButtonEditProperties");
  ASSERT_NE(C, nullptr);
  int I = uxGetEditPropertiesRegistry()->ItemsList()->IndexOfClass(C);
  EXPECT_EQ(uxGetEditPropertiesRegistry()->GetDescription(I), "ButtonEdit");
  auto* P = NewObject<TuxButtonEditProperties>(nullptr);
  EXPECT_EQ(P->GetContainerClass(), TuxButtonEdit::StaticClass());
  delete P;
}

// ---- the mouse over the buttons of an editor that has not the focus ----

struct TMouseDownLog : TObject {
  int Downs = 0;
  void Down(TObject*, TMouseButton, TShiftState, int, int) { ++Downs; }
};

// The press that focuses the editor keeps the mouse: dragged off the button
// and back, the button is pressed again and the release clicks it.
TEST_F(ButtonEditTest, PressThatFocusesTheEditorFollowsTheMouseOffAndBackOntoTheButton) {
  TuxButtonEdit* Other = NewButtonEdit();
  Other->SetTop(80);
  TuxButtonEdit* E = NewButtonEdit();
  TMouseDownLog Downs;
  E->OnMouseDown = TMouseEvent(&Downs, &TMouseDownLog::Down);
  Other->SetFocus();
  Pump();
  ASSERT_EQ(E->GetViewInfo()->ButtonsInfo.size(), 1u);
  const TRect R = E->GetViewInfo()->ButtonsInfo[0]->Bounds;
  const TPoint On = E->ClientToScreen(TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2});
  const TPoint Off = E->ClientToScreen(TPoint{20, 10});
  hb->MouseDown(On.x, On.y);
  Pump();
  EXPECT_TRUE(E->Focused());
  EXPECT_EQ(Downs.Downs, 1);
  EXPECT_EQ(E->GetViewInfo()->ButtonsInfo[0]->State, 2);
  hb->MouseMove(Off.x, Off.y);
  Pump();
  EXPECT_EQ(E->GetViewInfo()->ButtonsInfo[0]->State, 1);
  hb->MouseMove(On.x, On.y);
  Pump();
  EXPECT_EQ(E->GetViewInfo()->ButtonsInfo[0]->State, 2);
  EXPECT_TRUE(Log.Clicks.empty());
  hb->MouseUp(On.x, On.y);
  Pump();
  EXPECT_EQ(Log.Clicks, std::vector<int>{0});
  EXPECT_EQ(E->GetViewInfo()->ButtonsInfo[0]->State, 3);
}

}  // namespace
