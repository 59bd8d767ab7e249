// Editors on a modal dialog with an OK (default) and a Cancel button, driven
// by keys to the focused editor: Esc and Enter reach the dialog only when the
// editor has no use for them, and the value typed is the value the dialog
// leaves with.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>

#include "editors/tests/uxeditorstest.h"
#include "editors/uxbuttonedit.h"
#include "editors/uxcombobox.h"
#include "editors/uxmaskedit.h"
#include "editors/uxmemo.h"
#include "editors/uxtextedit.h"
#include "platform/controls/forms.h"
#include "platform/rtl/strings.h"

namespace {

class EditDialogKeysTest : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    SetCursorPos(0, 0);
    Application->SetMainForm(Form);
  }
  // A dialog with the editor Make gives, an OK and a Cancel button; Script
  // runs in its modal loop with the editor focused. Returns the modal result
  // (mrNone when the script had to close the dialog itself).
  template <class TEditor>
  TModalResult RunDialog(std::function<TEditor*(TForm*)> Make, std::function<void(TEditor*)> Script,
                         AnsiString* ValueAfter = nullptr) {
    auto* F = new TForm(Application, 0);
    F->SetBounds(50, 50, 300, 160);
    TEditor* E = Make(F);
    E->SetBounds(10, 10, 180, 21);
    E->SetParent(F);
    auto* Ok = new TButton(F);
    Ok->SetBounds(10, 100, 75, 25);
    Ok->SetCaption("OK");
    Ok->SetDefault(true);
    Ok->SetModalResult(mrOk);
    Ok->SetParent(F);
    auto* Cancel = new TButton(F);
    Cancel->SetBounds(100, 100, 75, 25);
    Cancel->SetCaption("Cancel");
    Cancel->SetCancel(true);
    Cancel->SetModalResult(mrCancel);
    Cancel->SetParent(F);
    bool ClosedByScript = false;
    PushModalScript([&](TCustomForm*) {
      E->SetFocus();
      Pump();
      Script(E);
      if (F->ModalResult() == mrNone) {
        ClosedByScript = true;
        F->SetModalResult(mrAbort);
      }
    });
    TModalResult R = F->ShowModal();
    if (ValueAfter) *ValueAfter = VarToStr(E->EditValue());
    delete F;
    return ClosedByScript ? mrNone : R;
  }
};

TuxTextEdit* MakeText(TForm* F) {
  auto* E = NewObject<TuxTextEdit>(F);
  E->SetEditValue(Variant(AnsiString("old")));
  return E;
}

TEST_F(EditDialogKeysTest, EscClosesTheDialogOnlyWhenTheEditorHasNothingToUndo) {
  // Unmodified: Esc is the dialog's.
  EXPECT_EQ(RunDialog<TuxTextEdit>(MakeText, [&](TuxTextEdit*) { Press(VK_ESCAPE); }), mrCancel);
  // Modified: the first Esc undoes the typing and the dialog stays; the second closes it.
  AnsiString Value;
  int ResultAfterFirst = -1;
  AnsiString TextAfterFirst;
  EXPECT_EQ(RunDialog<TuxTextEdit>(
                MakeText,
                [&](TuxTextEdit* E) {
                  Press(VK_END);
                  Type("er");
                  Press(VK_ESCAPE);
                  ResultAfterFirst = GetParentForm(E)->ModalResult();
                  TextAfterFirst = E->Text();
                  Press(VK_ESCAPE);
                },
                &Value),
            mrCancel);
  EXPECT_EQ(ResultAfterFirst, mrNone);
  EXPECT_EQ(TextAfterFirst, "old");
  EXPECT_EQ(Value, "old");
}

TEST_F(EditDialogKeysTest, EnterTakesTheTypedValueAndPressesTheDefaultButton) {
  const struct {
    const char* Name;
    std::function<TuxCustomEdit*(TForm*)> Make;
    std::function<void()> Keys;
    const char* Value;
  } Cases[] = {
      {"text", [](TForm* F) -> TuxCustomEdit* { return MakeText(F); },
       [&] {
         Press(VK_END);
         Type("er");
       },
       "older"},
      {"standard mask", [](TForm* F) -> TuxCustomEdit* {
         auto* E = NewObject<TuxMaskEdit>(F);
         E->Properties()->SetEditMask("00-00;1;_");
         return E;
       },
       [&] { Type("1234"); }, "12-34"},
      {"closed combo", [](TForm* F) -> TuxCustomEdit* {
         auto* E = NewObject<TuxComboBox>(F);
         for (const char* T : {"one", "two", "three"}) E->Properties()->Items()->Add(T);
         E->SetEditValue(Variant(AnsiString("one")));
         return E;
       },
       [&] {
         Press(VK_DOWN);
       },
       "two"},
      {"button edit", [](TForm* F) -> TuxCustomEdit* { return NewObject<TuxButtonEdit>(F); },
       [&] { Type("abc"); }, "abc"},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    AnsiString Value;
    EXPECT_EQ(RunDialog<TuxCustomEdit>(K.Make,
                                       [&](TuxCustomEdit*) {
                                         K.Keys();
                                         Press(VK_RETURN);
                                       },
                                       &Value),
              mrOk);
    EXPECT_EQ(Value, K.Value);
  }
}

// An open list takes Enter and Esc for itself: the dialog stays open.
TEST_F(EditDialogKeysTest, AnOpenListKeepsEnterAndEscFromTheDialog) {
  for (unsigned Key : {unsigned(VK_RETURN), unsigned(VK_ESCAPE)}) {
    SCOPED_TRACE(Key);
    int ResultAfterKey = -1;
    bool ClosedAfterKey = false;
    AnsiString Value;
    RunDialog<TuxComboBox>(
        [](TForm* F) {
          auto* E = NewObject<TuxComboBox>(F);
          for (const char* T : {"one", "two", "three"}) E->Properties()->Items()->Add(T);
          E->SetEditValue(Variant(AnsiString("one")));
          return E;
        },
        [&](TuxComboBox* E) {
          Press(VK_DOWN, HeadlessBackend::Alt);
          ASSERT_TRUE(E->DroppedDown());
          Press(VK_DOWN);
          Press(Key);
          ResultAfterKey = GetParentForm(E)->ModalResult();
          ClosedAfterKey = !E->DroppedDown();
        },
        &Value);
    EXPECT_EQ(ResultAfterKey, mrNone);
    EXPECT_TRUE(ClosedAfterKey);
    EXPECT_EQ(Value, Key == VK_RETURN ? "two" : "one");
  }
}

// Ctrl+Enter clicks the editor's default button, not the dialog's.
TEST_F(EditDialogKeysTest, ClickKeyClicksTheEditorsButtonNotTheDialogs) {
  struct TClicks : TObject {
    int Count = 0;
    void Click(TObject*, int) { ++Count; }
  } Clicks;
  int ResultAfterKey = -1;
  RunDialog<TuxButtonEdit>(
      [&](TForm* F) {
        auto* E = NewObject<TuxButtonEdit>(F);
        E->Properties()->OnButtonClick = TuxEditButtonClickEvent(&Clicks, &TClicks::Click);
        return E;
      },
      [&](TuxButtonEdit* E) {
        Press(VK_RETURN, HeadlessBackend::Ctrl);
        ResultAfterKey = GetParentForm(E)->ModalResult();
      });
  EXPECT_EQ(Clicks.Count, 1);
  EXPECT_EQ(ResultAfterKey, mrNone);
}

// A memo that wants returns keeps Enter: a new line, the dialog stays.
TEST_F(EditDialogKeysTest, AMemoWantingReturnsKeepsEnter) {
  int ResultAfterKey = -1;
  AnsiString Text;
  RunDialog<TuxMemo>([](TForm* F) { return NewObject<TuxMemo>(F); },
                     [&](TuxMemo* E) {
                       Type("a");
                       Press(VK_RETURN);
                       Type("b");
                       ResultAfterKey = GetParentForm(E)->ModalResult();
                       Text = E->Text();
                     });
  EXPECT_EQ(ResultAfterKey, mrNone);
  EXPECT_EQ(Text, "a\r\nb");
}

}  // namespace
