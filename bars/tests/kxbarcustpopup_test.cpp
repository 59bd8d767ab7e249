// The toolbar list pop-up of toolbars and dock sites, and the customizing
// pop-up of a link.
#include "bars/kxbarcustomize.h"
#include "bars/tests/kxbartest.h"
#include "platform/controls/tests/fullrepaint.h"

namespace kxbarcustpopup_test {

// Stands in for the real message box, so a test never waits for a user. Each call is stored as one
// "caption|text|flags" string with the flags in decimal, and the caller is told that OK was
// pressed.
struct TBoxes {
  static inline std::vector<std::string> Texts;
  static int Show(HWND, const AnsiString& Text, const AnsiString& Caption, UINT Flags) {
    Texts.push_back(std::string(Caption) + "|" + std::string(Text) + "|" + std::to_string(Flags));
    return IDOK;
  }
};

}  // namespace kxbarcustpopup_test

namespace kcpt = kxbarcustpopup_test;

class CustPopupTest : public BarsFormTest {
 protected:
  TkxBarManager* M = nullptr;
  void SetUp() override {
    BarsFormTest::SetUp();
    M = F->BarManager1;
    // The list is static and outlives a single test, so it is emptied here; the tests on refused
    // names count its entries from zero.
    kcpt::TBoxes::Texts.clear();
    SetMessageBoxProc(&kcpt::TBoxes::Show);
  }
  // The open menu that is not a child of another one (the pop-up), nil when none.
  static TkxBarSubMenuControl* OpenPopup() {
    // The walk ends at the first index for which kxBarGetBarControl gives null. Ordinary menus are
    // passed over by the two class checks, and a pop-up without a visible window counts as not
    // open.
    for (int i = 0; TCustomkxBarControl* c = kxBarGetBarControl(i); ++i)
      if (auto* m = dynamic_cast<TkxBarSubMenuControl*>(c); m && m->HandleAllocated() && IsWindowVisible(m->Handle()))
        if (dynamic_cast<TkxBarToolbarsPopup*>(m) || dynamic_cast<TkxBarCustomizingPopup*>(m)) return m;
    return nullptr;
  }
  // Captions are turned into UTF-8 so that they compare equal to the plain string literals in the
  // tests.
  static std::vector<std::string> Captions(TkxBarItemLinks* Links) {
    std::vector<std::string> r;
    for (int i = 0; i < Links->Count(); ++i) r.push_back(AnsiToUtf8(Links->Items(i)->Item()->Caption()));
    return r;
  }
  // The customizing pop-up of a toolbar link, opened by a right click.
  TkxBarCustomizingPopup* RightClick(TkxBarItemLink* Link) {
    TRect r = LinkScreenRect(Link);
    hb->Click((r.left + r.right) / 2, (r.top + r.bottom) / 2, HeadlessBackend::Right);
    Pump();
    return kxBarGetCustomizingPopup();
  }
  // Looks an entry up by its Tag, which names the command and does not depend on position. In the
  // run-time pop-up 0 is reset, 1 delete, 2 the name box, 3 to 6 the paint styles and 7 begin
  // group. Null when no entry has the tag.
  static TkxBarItem* Entry(TkxBarSubMenuControl* Popup, int Tag) {
    for (int i = 0; i < Popup->ItemLinks()->Count(); ++i)
      if (Popup->ItemLinks()->Items(i)->Item()->Tag() == Tag) return Popup->ItemLinks()->Items(i)->Item();
    return nullptr;
  }
  // The entry must exist and be a button, since neither is checked here; the tests pass the paint
  // style tags 3 to 6.
  static bool Down(TkxBarSubMenuControl* Popup, int Tag) {
    return static_cast<TkxBarButton*>(Entry(Popup, Tag))->Down();
  }
};

TEST_F(CustPopupTest, ARightClickOnAToolbarOrADockSiteOpensTheToolbarList) {
  // Clicking 3 pixels inside the button's corner gives a known point, and the pop-up is expected
  // to have its own top left corner exactly there.
  TRect r = LinkScreenRect(ToolLink(F->CutButton));
  hb->Click(r.left + 3, r.top + 3, HeadlessBackend::Right);
  Pump();
  TkxBarSubMenuControl* popup = OpenPopup();
  ASSERT_NE(dynamic_cast<TkxBarToolbarsPopup*>(popup), nullptr);
  // One entry for the toolbar, then the Customize command; the clicks below rely on these
  // positions, 0 and 1.
  EXPECT_EQ(Captions(popup->ItemLinks()), (std::vector<std::string>{"工具", "自定义(&C)..."}));
  EXPECT_EQ(popup->GetWindowRect().left, r.left + 3);
  EXPECT_EQ(popup->GetWindowRect().top, r.top + 3);
  // its first entry closes the toolbar
  ClickLink(popup->ItemLinks()->Items(0));
  EXPECT_FALSE(ToolsBar->Visible());
  EXPECT_EQ(OpenPopup(), nullptr);
  // the top site (now empty of visible bars) opens the list too; Customize switches on
  ToolsBar->SetVisible(true);
  Pump();
  TkxDockControl* top = M->Bars()->DockControls(dsTop);
  ASSERT_NE(top, nullptr);
  RECT site;
  ::GetWindowRect(top->Handle(), &site);
  TRect bar = ToolsBar->Control()->GetWindowRect();
  // The clicks on the site land 5 pixels from its right edge. This makes sure that the toolbar
  // ends before that point, so that the site and not the toolbar receives them.
  ASSERT_LT(bar.right + 5, site.right);
  hb->Click(site.right - 5, (site.top + site.bottom) / 2, HeadlessBackend::Right);
  Pump();
  popup = OpenPopup();
  ASSERT_NE(popup, nullptr);
  ClickLink(popup->ItemLinks()->Items(1));
  EXPECT_TRUE(M->IsCustomizing());
  // while customizing the site opens nothing
  hb->Click(site.right - 5, (site.top + site.bottom) / 2, HeadlessBackend::Right);
  Pump();
  EXPECT_EQ(OpenPopup(), nullptr);
}

TEST_F(CustPopupTest, AnEmptyToolbarListShowsNothing) {
  // The list had two entries in the test above. Forbidding customizing takes away one and a
  // toolbar that may not be closed takes away the other, so nothing is left to show.
  M->SetCanCustomize(false);
  ToolsBar->SetAllowClose(false);
  TRect r = LinkScreenRect(ToolLink(F->CutButton));
  hb->Click(r.left + 3, r.top + 3, HeadlessBackend::Right);
  Pump();
  EXPECT_EQ(OpenPopup(), nullptr);
}

TEST_F(CustPopupTest, ALinkAtRunTimeGetsEightEntries) {
  // The mode decides which pop-up a right click on a link brings: the customizing one here, the
  // toolbar list when customizing is off, as in the first test.
  M->SetCustomizing(true);
  Pump();
  TkxBarCustomizingPopup* popup = RightClick(ToolLink(F->CutButton));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(OpenPopup(), popup);
  EXPECT_EQ(kxBarGetCustomizingPopupLink(), ToolLink(F->CutButton));
  EXPECT_EQ(kxBarGetCustomizingPopupLinks(), Tools);
  TkxBarItemLinks* links = popup->ItemLinks();
  EXPECT_EQ(Captions(links), (std::vector<std::string>{"重置(&R)", "删除工具条", "名字(&N):", "缺省风格(&U)",
                                                        "只有文本(&T) (总是)", "只有文本(&O) (在菜单上)",
                                                        "图标和文本(&A)", "开始组(&G)"}));
  std::vector<bool> groups;
  for (int i = 0; i < links->Count(); ++i) groups.push_back(links->Items(i)->StoredBeginGroup());
  // True means a separator line is asked for above the entry: at reset, at the name box, at the
  // first paint style and at begin group, which are positions 0, 2, 3 and 7.
  EXPECT_EQ(groups, (std::vector<bool>{true, false, true, true, false, false, false, true}));
  EXPECT_EQ(static_cast<TkxBarEdit*>(Entry(popup, 2))->Text(), ToolLink(F->CutButton)->Caption());
  for (int tag = 3; tag <= 6; ++tag) EXPECT_TRUE(Entry(popup, tag)->Enabled()) << tag;
  // Tag 3 is the default style, which is down because this link has been given no style of its
  // own.
  EXPECT_TRUE(Down(popup, 3));
  EXPECT_FALSE(Entry(popup, 7)->Enabled()) << "the first link cannot begin a group";
}

TEST_F(CustPopupTest, PaintStylesNeedAButton) {
  M->SetCustomizing(true);
  Pump();
  struct Case {
    TkxBarItem* Item;
    bool Styled;
  };
  // An edit and a button sit on the same toolbar; the four style entries are enabled for the
  // button alone.
  for (Case c : {Case{F->SearchEdit, false}, Case{F->CopyButton, true}}) {
    SCOPED_TRACE(std::string(c.Item->Name()));
    TkxBarItemLink* link = ToolLink(c.Item);
    if (c.Styled) link->SetUserPaintStyle(TkxBarPaintStyle::psCaptionInMenu);
    TkxBarCustomizingPopup* popup = RightClick(link);
    ASSERT_NE(popup, nullptr);
    for (int tag = 3; tag <= 6; ++tag) EXPECT_EQ(Entry(popup, tag)->Enabled(), c.Styled) << tag;
    // The button's link was set to psCaptionInMenu, which is tag 5. The edit keeps the default,
    // tag 3, which shows as down although it is disabled.
    int down = c.Styled ? 5 : 3;
    // The style entries act as a radio group: for the button, 5 is down while 3, 4 and 6 are up.
    for (int tag = 3; tag <= 6; ++tag) EXPECT_EQ(Down(popup, tag), tag == down) << tag;
    EXPECT_TRUE(Entry(popup, 7)->Enabled());
    // Closes this round's pop-up, so that the next right click starts with no menu open.
    M->HideAll();
    Pump();
  }
}

TEST_F(CustPopupTest, EntriesChangeTheLink) {
  M->SetCustomizing(true);
  Pump();
  // The second case of the begin group rule: this link is not the first on its toolbar, so entry 7
  // can be chosen here.
  TkxBarItemLink* copy = ToolLink(F->CopyButton);
  TkxBarCustomizingPopup* popup = RightClick(copy);
  ASSERT_NE(popup, nullptr);
  ClickLink(LinkOf(popup->ItemLinks(), Entry(popup, 7)));
  EXPECT_TRUE(copy->StoredBeginGroup());
  popup = RightClick(copy);
  ClickLink(LinkOf(popup->ItemLinks(), Entry(popup, 4)));
  EXPECT_EQ(copy->PaintStyle(), TkxBarPaintStyle::psCaption);
  // UserDefine is the set of properties the link holds for itself instead of taking them from its
  // item. Choosing a style adds udPaintStyle to it.
  EXPECT_TRUE(copy->UserDefine().Contains(udPaintStyle));
  // a new name through the edit, then the reset drops it again
  popup = RightClick(copy);
  // Setting the text of the edit is enough to rename the link; no key press or click is needed to
  // commit it.
  static_cast<TkxBarEdit*>(Entry(popup, 2))->SetText(A("拷贝"));
  EXPECT_EQ(copy->Caption(), A("拷贝"));
  EXPECT_EQ(F->CopyButton->Caption(), A("复制")) << "only the link is renamed at run time";
  ClickLink(LinkOf(popup->ItemLinks(), Entry(popup, 0)));
  EXPECT_EQ(copy->Caption(), A("复制"));
  // The reset empties the whole set, so the paint style chosen earlier goes together with the
  // name.
  EXPECT_EQ(copy->UserDefine(), TkxBarUserDefines());
  // delete
  int count = Tools->Count();
  popup = RightClick(copy);
  ClickLink(LinkOf(popup->ItemLinks(), Entry(popup, 1)));
  EXPECT_EQ(Tools->Count(), count - 1);
  EXPECT_EQ(ToolLink(F->CopyButton), nullptr);
  // The global link must be cleared along with the deletion, or it would still point to the freed
  // link.
  EXPECT_EQ(kxBarGetCustomizingPopupLink(), nullptr);
}

// A link deleted from its customizing pop-up while it sits in an open menu:
// the menus of the main menu close, the link goes from its sub item, and
// nothing stays chosen (the control was freed twice: once by the link, once
// by its menu closing as the choice was cleared).
TEST_F(CustPopupTest, ALinkOfAnOpenMenuIsDeletedAndItsMenusClose) {
  // Menus and items are given as pointers to members, because every round builds a new form: a
  // plain pointer taken from F before the loop would belong to a form already torn down.
  struct Case {
    const char* Name;
    std::vector<TkxBarSubItem* TBarsTestForm::*> Path;  // the menus opened, outermost first
    TkxBarButton* TBarsTestForm::*Deleted;
  };
  const Case Cases[] = {
      {"in a menu", {&TBarsTestForm::FileMenu}, &TBarsTestForm::NewItem},
      {"in a nested menu", {&TBarsTestForm::FileMenu, &TBarsTestForm::RecentMenu}, &TBarsTestForm::FirstRecent},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The framework has already run SetUp once and will run TearDown after the test. Tearing down
    // first and setting up again keeps the calls paired and gives each case a fresh form.
    TearDown();
    SetUp();
    M->SetCustomizing(true);
    Pump();
    TCustomkxBarControl* bar = MainMenu;
    // Goes one level deeper per step. In the nested case the FileMenu link is clicked on the main
    // menu, then the RecentMenu link in the menu which that click opened.
    for (TkxBarSubItem* TBarsTestForm::*Sub : C.Path) {
      ClickLink(LinkOf(bar->ItemLinks(), F->*Sub));
      bar = OpenMenu(bar);
      ASSERT_NE(bar, nullptr);
    }
    TkxBarItem* deleted = F->*C.Deleted;
    // The innermost menu of the path holds the link, so its sub item is where the link must be
    // gone from afterwards.
    TkxBarSubItem* owner = F->*C.Path.back();
    TkxBarItemLink* link = LinkOf(bar->ItemLinks(), deleted);
    ASSERT_NE(link, nullptr);
    TkxBarCustomizingPopup* popup = RightClick(link);
    ASSERT_NE(popup, nullptr);
    // The right click also selects the link's control. This must hold first, or the check for an
    // empty selection after the deletion would prove nothing.
    ASSERT_EQ(M->SelectedItem(), link->Control());
    ClickLink(LinkOf(popup->ItemLinks(), Entry(popup, 1)));
    EXPECT_EQ(LinkOf(owner->ItemLinks(), deleted), nullptr);
    EXPECT_EQ(OpenMenu(MainMenu), nullptr);
    EXPECT_EQ(kxBarGetCustomizingPopup(), nullptr);
    EXPECT_EQ(kxBarGetCustomizingPopupLink(), nullptr);
    EXPECT_EQ(M->SelectedItem(), nullptr);
    // Zero differing pixels means that the closed menus left no remains on the form and that no
    // part of it still waits for a repaint.
    EXPECT_EQ(PixelsUnlikeAFullRepaint(F->Handle()), 0);
    // the menu opens again without the link
    ClickLink(LinkOf(MainMenu->ItemLinks(), F->*C.Path.front()));
    ASSERT_NE(OpenMenu(MainMenu), nullptr);
  }
}

TEST_F(CustPopupTest, AnEmptyNameIsRefused) {
  M->SetCustomizing(true);
  Pump();
  TkxBarItemLink* cut = ToolLink(F->CutButton);
  TkxBarCustomizingPopup* popup = RightClick(cut);
  ASSERT_NE(popup, nullptr);
  static_cast<TkxBarEdit*>(Entry(popup, 2))->SetText("");
  Pump();
  EXPECT_EQ(kxBarGetCustomizingPopup(), nullptr) << "the pop-up closed";
  // Stops the test when no box was shown, since the next check reads the first entry.
  ASSERT_EQ(kcpt::TBoxes::Texts.size(), 1u);
  // Built in the same form as TBoxes::Show stores it: title, text and flags joined by "|".
  // MB_ICONERROR with MB_OK is 16, so the string ends in "|16".
  EXPECT_EQ(kcpt::TBoxes::Texts[0], std::string(Application->Title()) + "|" +
                                        std::string(A("一个命令名未能为空.请输入一个名字.")) + "|" +
                                        std::to_string(MB_ICONERROR | MB_OK));
  // The refused name leaves no trace: the caption is the old one and the link is not marked as
  // having a caption of its own.
  EXPECT_EQ(cut->Caption(), A("剪切"));
  EXPECT_FALSE(cut->UserDefine().Contains(udCaption));
}

// The name box takes its text when it is left by Tab: only an emptied name is
// refused, an unchanged one changes nothing.
TEST_F(CustPopupTest, TheNameBoxLeftByTab) {
  struct Case {
    const char* Name;
    const char* Typed;  // committed over the selected name; nil: nothing typed
    bool Emptied;       // the name deleted
    bool Refused;
    const char* Caption;
  };
  const Case Cases[] = {
      {"unchanged", nullptr, false, false, "剪切"},
      {"a new name", "裁剪", false, false, "裁剪"},
      {"emptied", nullptr, true, true, "剪切"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TearDown();
    SetUp();
    M->SetCustomizing(true);
    Pump();
    TkxBarItemLink* cut = ToolLink(F->CutButton);
    TkxBarCustomizingPopup* popup = RightClick(cut);
    ASSERT_NE(popup, nullptr);
    TkxBarItemLink* name = LinkOf(popup->ItemLinks(), Entry(popup, 2));
    ASSERT_NE(name, nullptr);
    TRect r = LinkScreenRect(name);
    // Clicks near the right end of the entry, inside the edit field. The name is selected after
    // that, so typed text replaces it and one Delete removes all of it.
    hb->Click(r.right - 8, (r.top + r.bottom) / 2);
    Pump();
    if (C.Typed) hb->CommitText(C.Typed);
    if (C.Emptied) hb->Key(VK_DELETE);
    Pump();
    // Tab makes the box give up its text. Until then nothing is taken over, so the message count
    // and the caption are checked after this key.
    hb->Key(VK_TAB);
    Pump();
    EXPECT_EQ(kcpt::TBoxes::Texts.size(), C.Refused ? 1u : 0u);
    if (C.Refused) {
      EXPECT_EQ(kxBarGetCustomizingPopup(), nullptr) << "the pop-up closed";
      // The count above is an EXPECT, which lets the test run on after a failure, so the list is
      // tested before its first entry is read.
      if (!kcpt::TBoxes::Texts.empty()) {
        EXPECT_NE(kcpt::TBoxes::Texts[0].find(A("一个命令名未能为空.请输入一个名字.")), std::string::npos);
      }
    }
    EXPECT_EQ(AnsiToUtf8(cut->Caption()), C.Caption);
    // Just the case with typed text marks the caption as the link's own; leaving the box unchanged
    // must not, even though the box was entered and left.
    EXPECT_EQ(cut->UserDefine().Contains(udCaption), C.Typed != nullptr);
  }
}

TEST_F(CustPopupTest, AtRunTimeAClickOnEmptySpaceOpensNothing) {
  M->SetCustomizing(true);
  Pump();
  // The point 2 pixels in from the bottom right corner belongs to the toolbar but to none of its
  // links.
  TRect bar = ToolsBar->Control()->GetWindowRect();
  hb->Click(bar.right - 2, bar.bottom - 2, HeadlessBackend::Right);
  Pump();
  EXPECT_EQ(kxBarGetCustomizingPopup(), nullptr);
  EXPECT_EQ(OpenPopup(), nullptr);
}

// A form being designed, with a manager, a floating toolbar of three buttons
// and the "默认" category second.
class CustPopupDesignTest : public BarsTest {
 protected:
  TForm* Form = nullptr;
  TkxBarManager* M = nullptr;
  TkxBar* Bar = nullptr;
  void SetUp() override {
    BarsTest::SetUp();
    Form = new TForm(Application);
    Form->SetDesigning(true);
    Form->SetBounds(40, 30, 400, 200);
    M = new TkxBarManager(Form);
    M->Categories()->Insert(0, "File");
    // After "File" is put at index 0, a category the manager already had moves up by one. The
    // second one is inserted only if it is not at index 1 already, so the index is 1 in both
    // cases.
    if (M->Categories()->IndexOf(A("默认")) != 1) M->Categories()->Insert(1, A("默认"));
    Bar = M->Bars()->Add();
    Bar->SetCaption("Design");
    Bar->SetFloatLeft(100);
    Bar->SetFloatTop(300);
    // All three buttons go to category 0, so a new item found in category 1 cannot have taken it
    // from its neighbours.
    for (const char* name : {"One", "Two", "Three"}) {
      auto* b = new TkxBarButton(Form);
      b->SetName(name);
      b->SetCaption(name);
      b->SetCategory(0);
      Bar->ItemLinks()->Add()->SetItem(b);
    }
    Form->Show();
    Form->HandleNeeded();
    Pump();
    Bar->SetVisible(true);
    Pump();
  }
  // Finds a link by the tag of its item, unlike the LinkOf used in the tests above, which is given
  // the item itself.
  static TkxBarItemLink* LinkOf(TkxBarItemLinks* Links, int Tag) {
    for (int i = 0; i < Links->Count(); ++i)
      if (Links->Items(i)->Item()->Tag() == Tag) return Links->Items(i);
    return nullptr;
  }
  static std::vector<int> Tags(TkxBarItemLinks* Links) {
    std::vector<int> r;
    for (int i = 0; i < Links->Count(); ++i) r.push_back(int(Links->Items(i)->Item()->Tag()));
    return r;
  }
};

TEST_F(CustPopupDesignTest, DesignTimeEntriesDependOnTheLinkAndTheWindow) {
  ASSERT_TRUE(M->IsDesigning());
  ASSERT_NE(Bar->Control(), nullptr);
  // The pop-ups are built directly instead of by a right click, so the test owns them and frees
  // each one before making the next.
  auto* withLink = new TkxBarCustomizingPopup(M, Bar->ItemLinks()->Items(0), Bar->ItemLinks());
  EXPECT_EQ(Tags(withLink->ItemLinks()), (std::vector<int>{-4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // The tags start at -4, so position 6 holds tag 2, the name box.
  EXPECT_EQ(withLink->ItemLinks()->Items(6)->Item()->Caption(), A("标题(&C):"));
  // the item kinds: one entry per class shown in customizing
  TkxBarItem* kinds = withLink->ItemLinks()->Items(2)->Item();
  ASSERT_NE(kinds->SubItemLinks(), nullptr);
  EXPECT_EQ(kinds->SubItemLinks()->Count(), kxBarCustomizingItemClassCount());
  EXPECT_EQ(kinds->SubItemLinks()->Items(0)->Item()->Caption(), kxBarGetCustomizingItemClass(0)->Name);
  EXPECT_EQ(kinds->SubItemLinks()->Items(0)->Item()->Tag(), -100);
  withLink->Free();
  auto* noLink = new TkxBarCustomizingPopup(M, nullptr, Bar->ItemLinks());
  // Without a link the entries from 0 up, which act on a link, are left out; the negative ones act
  // on the toolbar or the manager.
  EXPECT_EQ(Tags(noLink->ItemLinks()), (std::vector<int>{-4, -3, -2, -1}));
  noLink->Free();
  // in a menu's links there is no toolbar to delete
  auto* sub = new TkxBarSubItem(Form);
  auto* inMenu = new TkxBarCustomizingPopup(M, nullptr, sub->ItemLinks());
  // Tag -1 deletes the toolbar. It is missing here because these links belong to a sub item.
  EXPECT_EQ(Tags(inMenu->ItemLinks()), (std::vector<int>{-4, -3, -2}));
  inMenu->Free();
  kxBarFreeTempItems();
}

TEST_F(CustPopupDesignTest, AddButtonInsertsANewItemBehindTheLink) {
  TkxBarItemLinks* links = Bar->ItemLinks();
  // The pop-up is made for the last of the three links, index 2, so the new link is expected at
  // index 3 and the count at 4.
  auto* popup = new TkxBarCustomizingPopup(M, links->Items(2), links);
  // Tag -3 is the command that adds a button. ItemClick is called directly, which runs the command
  // without the pop-up being shown.
  popup->ItemClick(LinkOf(popup->ItemLinks(), -3)->Item());
  ASSERT_EQ(links->Count(), 4);
  TkxBarItem* added = links->Items(3)->Item();
  EXPECT_EQ(added->Caption(), "New Item");
  EXPECT_EQ(added->Category(), 1) << "the category named 默认";
  EXPECT_EQ(added->Owner(), Form);
  EXPECT_NE(dynamic_cast<TkxBarButton*>(added), nullptr);
  EXPECT_FALSE(added->Name().empty());
  EXPECT_EQ(Bar->Control()->SelectedControl(), links->Items(3)->Control());
  // The flag that marks a running design command must be down again once the command has returned.
  EXPECT_FALSE(kxBarDesignCommandRunning());
  // deleting the toolbar
  int bars = M->Bars()->Count();
  // The variable links belongs to the toolbar and must not be used after this call. The pop-up has
  // its own links and outlives the toolbar, so it can still be freed below.
  popup->ItemClick(LinkOf(popup->ItemLinks(), -1)->Item());
  EXPECT_EQ(M->Bars()->Count(), bars - 1);
  EXPECT_EQ(kxBarGetCustomizingPopupLinks(), nullptr);
  popup->Free();
  kxBarFreeTempItems();
}

TEST_F(CustPopupTest, AListOpenedWithTheButtonHeldTakesTheRelease) {
  TkxBarItemLink* link = ToolLink(F->SizeCombo);
  // A first click makes the combo active; the press on its arrow comes as a separate step.
  ClickLink(link);
  TRect r = LinkScreenRect(link);
  // press on the arrow at the right end and keep the button down
  TPoint arrow{r.right - 4, (r.top + r.bottom) / 2};
  // There is no release here, so the list opens while the button is down and takes the mouse
  // capture, which brings it the later move and release.
  hb->MouseDown(arrow.x, arrow.y);
  Pump();
  TkxBarDropDownListBox* list = F->SizeCombo->ListBox();
  ASSERT_TRUE(list->HandleAllocated());
  ASSERT_TRUE(IsWindowVisible(list->Handle()));
  EXPECT_TRUE(list->CapturedAtDrop());
  EXPECT_EQ(GetCapture(), list->Handle());
  // the painter's border (2 pixels for this style) lies outside the client area
  RECT w;
  ::GetWindowRect(list->Handle(), &w);
  // The 4 is the 2 pixel border on the left plus the one on the right.
  EXPECT_EQ(list->ClientWidth(), w.right - w.left - 4);
  EXPECT_EQ(GetWindowLongPtrA(list->Handle(), GWL_EXSTYLE), LONG_PTR(WS_EX_TOPMOST | WS_EX_TOOLWINDOW));
  // into the list and released over the first string: it is chosen
  TPoint first = list->ClientToScreen(TPoint{10, list->ItemHeight() / 2});
  hb->MouseMove(first.x, first.y);
  Pump();
  // Moving into the list ends the state in which it was dropped, and the release that follows
  // counts as a choice.
  EXPECT_FALSE(list->CapturedAtDrop());
  hb->MouseUp(first.x, first.y);
  Pump();
  EXPECT_FALSE(IsWindowVisible(list->Handle()));
  EXPECT_EQ(F->SizeCombo->ItemIndex(), 0);
  EXPECT_EQ(F->SizeCombo->Text(), A("四号"));
}

// The toolbar list kept open while the program changes the manager's style
// is drawn by the new style's painter (it kept the old look).
TEST_F(CustPopupTest, TheToolbarListOpenWhileTheStyleChangesTakesTheNewLook) {
  for (TkxBarManagerStyle Style : {bmsEnhanced, bmsOffice11, bmsFlat, bmsStandard}) {
    SCOPED_TRACE(int(Style));
    // A style change may close the list or leave it open. It is opened again only if it is gone,
    // so a list that stays open is carried through several styles.
    if (!OpenPopup()) {
      TRect r = LinkScreenRect(ToolLink(F->CutButton));
      // The clicks of all rounds hit the same point. Moving the clock on first keeps this one
      // apart in time from the one before.
      hb->AdvanceClock(2000);
      hb->Click(r.left + 3, r.top + 3, HeadlessBackend::Right);
      Pump();
    }
    TkxBarSubMenuControl* popup = OpenPopup();
    ASSERT_NE(dynamic_cast<TkxBarToolbarsPopup*>(popup), nullptr);
    M->SetStyle(Style);
    Pump();
    // The old pointer is compared before it is used, because the pop-up may be gone after the
    // style change; its pixels are checked only if it is still the open one.
    if (OpenPopup() == popup) { EXPECT_EQ(PixelsUnlikeAFullRepaint(popup->Handle()), 0); }
  }
}
