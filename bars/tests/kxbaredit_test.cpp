// Edit and combo items: a real edit window opens on the item, takes Chinese
// text from the input method, reports each key, commits its whole text on
// Enter and throws it away on Escape; a combo picks from its list.
#include "bars/tests/kxbartest.h"

class BarsEditTest : public BarsFormTest {
 protected:
  void SetUp() override {
    BarsFormTest::SetUp();
    F->Edit1->SetFocus();
    Pump();
  }
  TkxBarWinControl* WinControl(TkxBarItem* Item) {
    TkxBarItemLink* l = ToolLink(Item);
    return l ? dynamic_cast<TkxBarWinControl*>(l->Control()) : nullptr;
  }
  AnsiString WindowText(HWND Wnd) {
    int n = GetWindowTextLengthA(Wnd);
    AnsiString s(std::size_t(n) + 1, '\0');
    GetWindowTextA(Wnd, s.data(), n + 1);
    s.resize(std::size_t(n));
    return s;
  }
};

TEST_F(BarsEditTest, ChineseTextFromTheInputMethodIsCommittedOnEnter) {
  ClickLink(ToolLink(F->SearchEdit));
  TkxBarWinControl* edit = WinControl(F->SearchEdit);
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(edit->Shown());
  ASSERT_NE(edit->Window(), nullptr);
  EXPECT_EQ(GetFocus(), edit->Window());
  hb->CommitText("查找文字");
  Pump();
  EXPECT_EQ(WindowText(edit->Window()), A("查找文字"));
  EXPECT_EQ(F->SearchEdit->GetCurText(), A("查找文字"));
  // keys pressed in the editor reach the item's OnKeyDown
  hb->Key(VK_HOME);
  Pump();
  EXPECT_EQ(F->Log, std::vector<std::string>{"key 36"});
  EXPECT_EQ(F->SearchEdit->Text(), "");  // not committed yet
  hb->Key(VK_RETURN);
  Pump();
  EXPECT_EQ(F->SearchEdit->Text(), A("查找文字"));
  // the text is committed before the key's own handler sees Enter
  EXPECT_EQ(F->Log, (std::vector<std::string>{"key 36", "change", "key 13"}));
  EXPECT_FALSE(edit->Shown());
  EXPECT_EQ(GetFocus(), F->Edit1->Handle());
  EXPECT_FALSE(F->BarManager1->HasBarInMenuMode());
}

TEST_F(BarsEditTest, EscapeThrowsTheTypedTextAway) {
  F->SearchEdit->SetText(A("原文"));
  ClickLink(ToolLink(F->SearchEdit));
  TkxBarWinControl* edit = WinControl(F->SearchEdit);
  ASSERT_TRUE(edit && edit->Shown());
  EXPECT_EQ(WindowText(edit->Window()), A("原文"));
  hb->CommitText("新文");
  Pump();
  hb->Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(F->SearchEdit->Text(), A("原文"));
  EXPECT_FALSE(edit->Shown());
}

// The whole text of the editor is committed, however long, and a double-byte
// character at the end stays whole.
TEST_F(BarsEditTest, LongTextIsReadWhole) {
  ClickLink(ToolLink(F->SearchEdit));
  TkxBarWinControl* edit = WinControl(F->SearchEdit);
  ASSERT_TRUE(edit && edit->Shown());
  AnsiString text(255, 'a');
  text += A("字尾");
  SetWindowTextA(edit->Window(), text.c_str());
  hb->Key(VK_RETURN);
  Pump();
  EXPECT_EQ(F->SearchEdit->Text(), text);
}

TEST_F(BarsEditTest, ComboPicksFromItsList) {
  EXPECT_EQ(F->SizeCombo->ItemIndex(), 1);
  ClickLink(ToolLink(F->SizeCombo));
  auto* combo = dynamic_cast<TCustomkxBarComboControl*>(ToolLink(F->SizeCombo)->Control());
  ASSERT_NE(combo, nullptr);
  ASSERT_TRUE(combo->Shown());
  // the list drops down with F4 and the arrows walk it
  hb->Key(VK_F4);
  Pump();
  TkxBarDropDownListBox* list = F->SizeCombo->ListBox();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(list->Handle()));
  hb->Key(VK_DOWN);
  Pump();
  hb->Key(VK_RETURN);
  Pump();
  EXPECT_FALSE(IsWindowVisible(list->Handle()));
  EXPECT_EQ(WindowText(combo->Window()), A("小五"));
  hb->Key(VK_RETURN);
  Pump();
  EXPECT_EQ(F->SizeCombo->Text(), A("小五"));
  EXPECT_EQ(F->SizeCombo->ItemIndex(), 2);
  // Text set from code picks the matching entry
  F->SizeCombo->SetText(A("四号"));
  EXPECT_EQ(F->SizeCombo->ItemIndex(), 0);
  F->SizeCombo->SetText(A("初号"));
  EXPECT_EQ(F->SizeCombo->ItemIndex(), -1);
}

// The list of a combo opens with Alt+Down; F4 opens and closes it again.
// Without an editor the combo's whole face toggles the list on each click.
TEST_F(BarsEditTest, TheComboListOpensFromTheKeysAndWithoutAnEditorFromEveryClick) {
  ClickLink(ToolLink(F->SizeCombo));
  auto* combo = dynamic_cast<TCustomkxBarComboControl*>(ToolLink(F->SizeCombo)->Control());
  ASSERT_NE(combo, nullptr);
  ASSERT_TRUE(combo->Shown());
  auto listShown = [&] {
    TkxBarDropDownListBox* list = F->SizeCombo->ListBox();
    return list && list->HandleAllocated() && IsWindowVisible(list->Handle());
  };
  hb->Key(VK_DOWN, HeadlessBackend::Alt);
  Pump();
  EXPECT_TRUE(listShown());
  hb->Key(VK_F4);
  Pump();
  EXPECT_FALSE(listShown());
  hb->Key(VK_F4);
  Pump();
  EXPECT_TRUE(listShown());
  hb->Key(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(listShown());
  hb->Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(F->SizeCombo->Text(), A("五号"));

  F->SizeCombo->SetShowEditor(false);
  Pump();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    TRect r = LinkScreenRect(ToolLink(F->SizeCombo));
    hb->Click((r.left + r.right) / 2 - 5, (r.top + r.bottom) / 2);
    Pump();
    EXPECT_TRUE(listShown());
    hb->Click((r.left + r.right) / 2 - 5, (r.top + r.bottom) / 2);
    Pump();
    EXPECT_FALSE(listShown());
  }
}

// An edit item disabled while the user types in it gives the focus back to
// the control that had it, not to the toolbar.
TEST_F(BarsEditTest, DisabledWhileEditingTheFocusGoesBack) {
  ClickLink(ToolLink(F->SearchEdit));
  TkxBarWinControl* edit = WinControl(F->SearchEdit);
  ASSERT_TRUE(edit && edit->Shown());
  ASSERT_EQ(GetFocus(), edit->Window());
  F->SearchEdit->SetEnabled(false);
  Pump();
  EXPECT_FALSE(edit->Shown());
  EXPECT_FALSE(IsWindowVisible(edit->Window()));
  EXPECT_EQ(GetFocus(), F->Edit1->Handle());
}

// An edit item aligned to fill the rest of a toolbar docked at the right edge
// is shown whole inside the bar, at least as long as its natural size along
// the bar, both with the bar's items turned and upright; upright, a click on
// it opens its edit window for typing.
TEST_F(BarsEditTest, AClientAlignedEditOnAVerticalToolbarIsShownWholeAndTakesClicks) {
  for (bool rotated : {false, true}) {
    SCOPED_TRACE(rotated ? "rotated" : "upright");
    for (int i = 0; i < Tools->Count(); ++i)
      if (Tools->Items(i)->Item() != F->SearchEdit) Tools->Items(i)->SetVisible(false);
    F->SearchEdit->SetAlign(iaClient);
    ToolsBar->SetRotateWhenVertical(rotated);
    ToolsBar->SetDockingStyle(dsRight);
    Pump();
    TkxBarItemLink* link = ToolLink(F->SearchEdit);
    ASSERT_NE(link, nullptr);
    ASSERT_NE(link->Control(), nullptr);
    TkxBarControl* bar = ToolsBar->Control();
    ASSERT_NE(bar, nullptr);
    TRect item = LinkScreenRect(link);
    RECT client{};
    GetClientRect(bar->Handle(), &client);
    POINT org{0, 0};
    ClientToScreen(bar->Handle(), &org);
    EXPECT_GE(item.top, org.y);
    EXPECT_LE(item.bottom, org.y + client.bottom);
    EXPECT_GE(item.left, org.x);
    EXPECT_LE(item.right, org.x + client.right);
    EXPECT_GE(item.Height(), link->Control()->GetHeight());
    EXPECT_GT(item.Height(), 1);
    if (!rotated) {
      ClickLink(link);
      TkxBarWinControl* edit = WinControl(F->SearchEdit);
      ASSERT_NE(edit, nullptr);
      EXPECT_TRUE(edit->Shown());
      EXPECT_EQ(GetFocus(), edit->Window());
      hb->Key(VK_ESCAPE);
      Pump();
    }
  }
}

// The mouse resting on an edit item of a docked toolbar draws its hot frame
// whole in every style: the frame's top line is on the screen as its bottom
// line is, and the item lies inside the bar across. The flat and Office 2003
// styles make the edit one pixel shorter than the bar, which is what moved
// its frame's top line out of the bar.
TEST_F(BarsEditTest, TheHotFrameOfAnEditItemIsDrawnWholeInEveryStyle) {
  for (TkxBarManagerStyle style : {bmsStandard, bmsEnhanced, bmsFlat, bmsOffice11}) {
    SCOPED_TRACE(int(style));
    F->BarManager1->SetStyle(style);
    Wait(1000);
    TkxBarItemLink* link = ToolLink(F->SearchEdit);
    ASSERT_NE(link, nullptr);
    TkxBarControl* bar = ToolsBar->Control();
    ASSERT_NE(bar, nullptr);
    TRect item = LinkScreenRect(link);
    RECT client{};
    GetClientRect(bar->Handle(), &client);
    POINT org{0, 0};
    ClientToScreen(bar->Handle(), &org);
    EXPECT_GE(item.top, org.y);
    EXPECT_LE(item.bottom, org.y + client.bottom);
    hb->MouseMove(item.left + 4, (item.top + item.bottom) / 2);
    Pump();
    ASSERT_TRUE(link->Control()->IsSelected()) << "the item is hot";
    if (style != bmsFlat && style != bmsOffice11) continue;
    // a one-pixel frame: its left column gives the colour of all four lines
    const std::uint32_t frame = hb->ScreenPixel(item.left, (item.top + item.bottom) / 2) & 0xFFFFFF;
    for (int x = item.left + 2; x < item.right - 2; x += 7) {
      EXPECT_EQ(hb->ScreenPixel(x, item.top) & 0xFFFFFF, frame) << "top line at " << x;
      EXPECT_EQ(hb->ScreenPixel(x, item.bottom - 1) & 0xFFFFFF, frame) << "bottom line at " << x;
    }
    hb->MouseMove(org.x + client.right + 200, org.y + 300);
    Pump();
  }
}
