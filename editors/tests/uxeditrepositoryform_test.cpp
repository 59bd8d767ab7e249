// Editors that take their settings from the items of a repository, all read
// from one window description, driven by keys: the combo box opens the
// item's list, the MRU editor adds the committed text to the list the item
// shares, the mask editor enforces the item's mask. Written again, the form
// keeps the references.
#include <gtest/gtest.h>

#include <cctype>

#include "editors/tests/uxeditorstest.h"
#include "editors/uxcombobox.h"
#include "editors/uxeditrepository.h"
#include "editors/uxmaskedit.h"
#include "editors/uxmruedit.h"
#include "platform/classes/filer.h"

namespace {

const char* const kRepositoryFormText = R"(object RepositoryForm1: TForm
  Left = 100
  Top = 100
  Width = 320
  Height = 240
  object Repository1: TuxEditRepository
    object ComboItem1: TuxEditRepositoryComboBoxItem
      Properties.DropDownListStyle = lsFixedList
      Properties.Items.Strings = (
        'one'
        'two'
        'three')
    end
    object MRUItem1: TuxEditRepositoryMRUItem
      Properties.LookupItems.Strings = (
        'alpha'
        'beta')
    end
    object MaskItem1: TuxEditRepositoryMaskItem
      Properties.EditMask = '00-00;1;_'
    end
  end
  object Combo1: TuxComboBox
    Left = 8
    Top = 8
    Width = 150
    Height = 21
    RepositoryItem = ComboItem1
    TabOrder = 0
  end
  object MRU1: TuxMRUEdit
    Left = 8
    Top = 40
    Width = 150
    Height = 21
    RepositoryItem = MRUItem1
    TabOrder = 1
  end
  object Mask1: TuxMaskEdit
    Left = 8
    Top = 72
    Width = 150
    Height = 21
    RepositoryItem = MaskItem1
    TabOrder = 2
  end
end
)";

class EditRepositoryFormTest : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    SetCursorPos(0, 0);
  }
  static AnsiString ListOf(TStrings* L) {
    AnsiString S;
    for (int I = 0; I < L->Count(); ++I) S += (I ? "," : "") + L->Strings(I);
    return S;
  }
};

TEST_F(EditRepositoryFormTest, EditorsWorkWithTheSettingsOfTheirItems) {
  std::unique_ptr<TForm> F(dynamic_cast<TForm*>(ReadComponentFromText(kRepositoryFormText, nullptr)));
  ASSERT_NE(F, nullptr);
  auto* Combo = dynamic_cast<TuxComboBox*>(F->FindComponent("Combo1"));
  auto* MRU = dynamic_cast<TuxMRUEdit*>(F->FindComponent("MRU1"));
  auto* Mask = dynamic_cast<TuxMaskEdit*>(F->FindComponent("Mask1"));
  auto* MRUItem = dynamic_cast<TuxEditRepositoryItem*>(F->FindComponent("MRUItem1"));
  ASSERT_TRUE(Combo && MRU && Mask && MRUItem);
  F->Show();
  Pump();
  // The combo: the item's fixed list, chosen by keys.
  Combo->SetFocus();
  Pump();
  Press(VK_DOWN, HeadlessBackend::Alt);
  ASSERT_TRUE(Combo->DroppedDown());
  Press(VK_DOWN);
  Press(VK_DOWN);
  Press(VK_RETURN);
  EXPECT_FALSE(Combo->DroppedDown());
  EXPECT_EQ(VarToStr(Combo->EditValue()), "two");
  Type("x");
  EXPECT_EQ(Combo->Text(), "two") << "a fixed list takes no free text";
  // The MRU editor: a committed text goes to the top of the shared list.
  Press(VK_TAB);
  ASSERT_TRUE(MRU->Focused());
  Type("gamma");
  Press(VK_ESCAPE);  // closes the list the typing opened
  Press(VK_RETURN);
  auto* Shared = static_cast<TuxMRUEditProperties*>(MRUItem->Properties());
  EXPECT_EQ(ListOf(Shared->LookupItems()), "gamma,alpha,beta");
  // The mask editor: the item's mask places the digits around the literal.
  Press(VK_TAB);
  ASSERT_TRUE(Mask->Focused());
  Type("1234");
  EXPECT_EQ(Mask->Text(), "12-34");
  Press(VK_TAB);
  EXPECT_EQ(VarToStr(Mask->EditValue()), "12-34");
  // Written again, the editors keep their items.
  F->Hide();
  const AnsiString Out = WriteComponentToText(F.get());
  EXPECT_NE(Out.find("RepositoryItem = ComboItem1"), AnsiString::npos) << Out;
  EXPECT_NE(Out.find("RepositoryItem = MaskItem1"), AnsiString::npos) << Out;
  std::unique_ptr<TForm> Again(dynamic_cast<TForm*>(ReadComponentFromText(Out, nullptr)));
  ASSERT_NE(Again, nullptr);
  auto* Combo2 = dynamic_cast<TuxComboBox*>(Again->FindComponent("Combo1"));
  ASSERT_NE(Combo2, nullptr);
  EXPECT_EQ(Combo2->RepositoryItem(), Again->FindComponent("ComboItem1"));
}

}  // namespace
