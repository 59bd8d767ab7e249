// Keys and the pointer while a pick editor's list is shown: the arrows move
// in the list, Home and End move the caret in the text, typing edits the text
// and the list follows, the host sees none of them; and a list that opens
// under a resting pointer keeps the item the text chose.
#include "inplace/tests/kxtest.h"

#include "inplace/kxpick.h"

namespace {

class KxPickListKeysTest : public InplaceTest {
 protected:
  TkxInplacePickEdit* E = nullptr;
  void SetUp() override {
    InplaceTest::SetUp();
    E = NewEditor<TkxInplacePickEdit>();
    TStringList items;
    for (const char* i : {"Apple", "apricot", "Banana", "Cherry", "Date", "Elder"}) items.Add(i);
    E->SetItems(&items);
  }
  bool ListShown() { return E->DropList()->HandleAllocated() && IsWindowVisible(E->DropList()->Handle()); }
};

TEST_F(KxPickListKeysTest, ArrowsGoToTheListTextKeysToTheEditorAndTheListFollowsTyping) {
  Activate(E, kxRect(20, 30, 180, 50), Variant("Banana"));
  E->SetFocus();
  Pump();
  Press(VK_F4);
  ASSERT_TRUE(ListShown());
  EXPECT_EQ(2, E->DropList()->ItemIndex());
  Press(VK_UP);
  EXPECT_EQ(1, E->DropList()->ItemIndex());
  EXPECT_EQ("Banana", E->Text());
  Press(VK_HOME);
  EXPECT_EQ(0, E->SelStart());
  Press(VK_END);
  EXPECT_EQ(6, E->SelStart());
  EXPECT_EQ(1, E->DropList()->ItemIndex());
  E->SelectAll();
  TypeChar("c");
  EXPECT_EQ("Cherry", E->Text());
  EXPECT_EQ(3, E->DropList()->ItemIndex());
  EXPECT_TRUE(ListShown());
  EXPECT_TRUE(Host->KeysDown.empty());
  Press(VK_ESCAPE);
  EXPECT_FALSE(ListShown());
}

TEST_F(KxPickListKeysTest, AListOpeningUnderARestingPointerKeepsTheTypedItem) {
  Activate(E, kxRect(20, 30, 180, 50), Variant(""));
  E->SetFocus();
  Pump();
  // The pointer rests where the list's fourth or fifth row will appear.
  RECT er;
  GetWindowRect(E->Handle(), &er);
  hb->MouseMove(er.left + 20, er.bottom + 45);
  Pump();
  TypeChar("b");
  ASSERT_TRUE(ListShown());
  Pump();
  EXPECT_EQ(2, E->DropList()->ItemIndex());
  EXPECT_EQ("Banana", E->Text());
}

}  // namespace
