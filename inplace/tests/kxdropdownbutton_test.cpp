// The drop-down button and the wheel while a pop-up is shown: the button over
// a shown list closes it without taking its selection, the button over a
// shown calendar closes it through the focus change and opens nothing, a
// press on the button dragged into the list picks the item released on, and
// the wheel scrolls an open list instead of stepping the value.
#include "inplace/tests/kxtest.h"

#include "inplace/kxcalendar.h"
#include "inplace/kxdate.h"
#include "inplace/kximage.h"

namespace {

class KxDropDownButtonTest : public InplaceTest {
 protected:
  // An image editor with twenty values "0".."19" described as "item 0".."item 19".
  TkxInplaceImageEdit* NewImageEdit() {
    auto* e = NewEditor<TkxInplaceImageEdit>();
    TStringList values, descriptions;
    for (int i = 0; i < 20; ++i) {
      values.Add(IntToStr(i));
      descriptions.Add("item " + IntToStr(i));
    }
    e->SetValues(&values);
    e->SetDescriptions(&descriptions);
    return e;
  }
  // The middle of the drop-down button of a shown editor, in screen coordinates.
  TPoint Button(TkxInplaceEdit* E) {
    RECT r;
    GetWindowRect(E->Handle(), &r);
    return kxPoint(r.right - 2 - GetSystemMetrics(SM_CXVSCROLL) / 2, (r.top + r.bottom) / 2);
  }
  void ClickButton(TkxInplaceEdit* E) {
    const TPoint b = Button(E);
    hb->MouseMove(b.x, b.y);
    hb->Click(b.x, b.y);
    Pump();
  }
};

TEST_F(KxDropDownButtonTest, TheButtonOverAShownListClosesItWithoutTakingItsSelection) {
  auto* e = NewImageEdit();
  Activate(e, kxRect(20, 30, 180, 50), Variant("3"));
  Press(VK_F4);
  ASSERT_TRUE(e->PopupShown());
  Press(VK_DOWN);
  EXPECT_EQ(4, e->ListBox()->ItemIndex());
  ClickButton(e);
  EXPECT_FALSE(e->PopupShown());
  EXPECT_FALSE(IsWindowVisible(e->ListBox()->Handle()));
  EXPECT_EQ("3", e->Text());
  EXPECT_FALSE(e->Modified());
}

TEST_F(KxDropDownButtonTest, TheButtonOverAShownCalendarClosesItAndOpensNothing) {
  auto* e = NewEditor<TkxInplaceDateEdit>();
  Activate(e, kxRect(20, 30, 180, 50), Variant::FromDate(EncodeDate(2024, 7, 10)));
  Press(VK_F4);
  ASSERT_TRUE(e->PopupShown());
  TkxGridDatePopup* calendar = e->DatePopup();
  ASSERT_EQ(calendar->Handle(), GetFocus());
  ClickButton(e);
  EXPECT_FALSE(e->PopupShown());
  EXPECT_FALSE(IsWindowVisible(calendar->Handle()));
  EXPECT_EQ(e->Handle(), GetFocus());
  EXPECT_EQ(EncodeDate(2024, 7, 10), e->GetDate());
}

TEST_F(KxDropDownButtonTest, APressDraggedFromTheButtonIntoTheListPicksTheItemReleasedOn) {
  auto* e = NewImageEdit();
  Activate(e, kxRect(20, 30, 180, 50), Variant("3"));
  const TPoint b = Button(e);
  hb->MouseMove(b.x, b.y);
  hb->MouseDown(b.x, b.y);
  Pump();
  ASSERT_TRUE(e->PopupShown());
  TkxPopupImageListBox* list = e->ListBox();
  const TRect item = list->ItemRect(5);
  const TPoint p = list->ClientToScreen(kxPoint(item.left + 5, (item.top + item.bottom) / 2));
  hb->MouseMove(p.x, p.y - 2);
  hb->MouseMove(p.x, p.y);
  hb->MouseUp(p.x, p.y);
  Pump();
  EXPECT_FALSE(e->PopupShown());
  EXPECT_EQ("5", e->Text());
  EXPECT_EQ(-1, e->PushedButton());
}

TEST_F(KxDropDownButtonTest, TheWheelScrollsAnOpenListAndLeavesTheValue) {
  auto* e = NewImageEdit();
  Activate(e, kxRect(20, 30, 180, 50), Variant("3"));
  Press(VK_F4);
  ASSERT_TRUE(e->PopupShown());
  HWND list = e->ListBox()->Handle();
  const LRESULT top = SendMessageA(list, LB_GETTOPINDEX, 0, 0);
  const TPoint p = At(e, 10, 5);
  hb->Wheel(p.x, p.y, -120);
  Pump();
  EXPECT_EQ(top + 1, SendMessageA(list, LB_GETTOPINDEX, 0, 0));
  hb->Wheel(p.x, p.y, 120);
  Pump();
  EXPECT_EQ(top, SendMessageA(list, LB_GETTOPINDEX, 0, 0));
  EXPECT_EQ("3", e->Text());
  EXPECT_TRUE(e->PopupShown());
}

}  // namespace
