// Resetting a toolbar of the program's own windows as the author does it:
// the toolbar's chevron, 添加或删除按钮, a row unticked, 重置工具栏 and the
// question answered with 确定 by mouse. The toolbar gets back the links its
// window's shipped description declares, every time.
#include "app/storydesign.h"
#include "app/tests/toolwindowtest.h"
#include "bars/kxbarcustomform.h"
#include "bars/kxbarcustomize.h"
#include "docking/kxdockpanel.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/resources.h"
#include "platform/rtl/stringlist.h"

namespace {

// A window of the program, how the author opens it and the toolbar tried.
struct TResetCase {
  const char* Name;
  const char* FormClass;
  const char* Bar;
};

class BarResetTest : public ToolWindowTest, public ::testing::WithParamInterface<TResetCase> {
 protected:
  TCustomForm* Window = nullptr;
  TkxBarManager* M = nullptr;
  TkxBar* Bar = nullptr;

  void SetUp() override {
    ToolWindowTest::SetUp();
    InitDialogs();  // the message box of the class library, clicked like any window
  }
  void OpenWindow() {
    OpenBarWindow(GetParam().FormClass, GetParam().Bar, Window, M, Bar);
    if (HasFatalFailure()) return;
    TRect mark;
    Bar->Control()->GetMarkScreenRect(mark);
    ASSERT_EQ(WindowFromPoint(POINT{(mark.left + mark.right) / 2, (mark.top + mark.bottom) / 2}), Bar->Control()->Handle())
        << "the chevron is in sight";
  }
  // The links that the window's shipped description declares for the bar, in
  // order: item names, "-" after a hidden one.
  std::string Declared() {
    TResourceData res = FindResourceData(RT_RCDATA, Window->ClassName());
    EXPECT_TRUE(bool(res));
    if (!res) return {};
    TStringList lines;
    lines.SetText(AnsiString(reinterpret_cast<const char*>(res.Data), res.Size));
    const AnsiString header = "object " + M->Name() + ": " + M->ClassName();
    int i = 0;
    while (i < lines.Count() && Trim(lines.Strings(i)) != header) ++i;
    const AnsiString indent = lines.Strings(i).substr(0, lines.Strings(i).find_first_not_of(' '));
    const AnsiString bars = indent + "    item", links = indent + "        item";
    const AnsiString item = indent + "          Item = ", shown = indent + "          Visible = True";
    std::vector<std::pair<std::string, bool>> found;
    for (int bar = -1; ++i < lines.Count() && lines.Strings(i) != indent + "end";) {
      const AnsiString& l = lines.Strings(i);
      if (l == indent + "    end>") break;  // the last bar
      if (l == bars) ++bar;
      if (bar != Bar->Index()) continue;
      if (l == links) found.emplace_back("", false);
      else if (!found.empty() && l.compare(0, item.size(), item) == 0) found.back().first = U8(l.substr(item.size()));
      else if (!found.empty() && l == shown) found.back().second = true;
    }
    std::string s;
    for (const auto& [name, visible] : found) s += (s.empty() ? "" : " ") + name + (visible ? "" : "-");
    return s;
  }
  // The bar's links as they stand, in the same form.
  std::string Links() {
    std::string s;
    for (int i = 0; i < Bar->ItemLinks()->Count(); ++i) {
      TkxBarItemLink* l = Bar->ItemLinks()->Items(i);
      s += (i ? " " : "") + U8(l->Item() ? l->Item()->Name() : AnsiString("?")) + (l->Visible() ? "" : "-");
    }
    return s;
  }
  void ClickLink(TkxBarItemLink* Link) {
    TRect r = LinkScreenRect(Link);
    ASSERT_LT(r.left, r.right);
    ClickAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  // The chevron's window, opened by a click on the chevron.
  TkxBarQuickControl* OpenQuick() {
    TRect mark;
    Bar->Control()->GetMarkScreenRect(mark);
    EXPECT_LT(mark.left, mark.right);
    ClickAt({(mark.left + mark.right) / 2, (mark.top + mark.bottom) / 2});
    return dynamic_cast<TkxBarQuickControl*>(Bar->Control()->QuickControl());
  }
  // 添加或删除按钮 of the chevron's window: a row for each link of the bar.
  TkxBarSubMenuControl* OpenRows() {
    TkxBarQuickControl* q = OpenQuick();
    if (!q) return nullptr;
    for (int i = 0; i < q->ItemLinks()->Count(); ++i)
      if (q->ItemLinks()->Items(i)->Item() == q->QuickSubItem()) ClickLink(q->ItemLinks()->Items(i));
    return q->ChildMenu();
  }
  TkxBarItemLink* RowCaptioned(TkxBarSubMenuControl* Rows, const char* Caption) {
    for (int i = 0; i < Rows->ItemLinks()->Count(); ++i)
      if (Rows->ItemLinks()->Items(i)->Item()->Caption() == A(Caption)) return Rows->ItemLinks()->Items(i);
    return nullptr;
  }
  // A button of a dialog, clicked at its middle.
  static void ClickButton(TWinControl* Parent, const char* Caption, HeadlessBackend* Hb) {
    for (int i = 0; i < Parent->ControlCount(); ++i) {
      if (auto* b = dynamic_cast<TButton*>(Parent->Controls(i)); b && b->Caption() == A(Caption)) {
        TPoint c = b->ClientToScreen({b->Width() / 2, b->Height() / 2});
        Hb->AdvanceClock(2000);
        Hb->Click(c.x, c.y);
        Application->ProcessMessages();
        return;
      }
      if (auto* w = dynamic_cast<TWinControl*>(Parent->Controls(i))) ClickButton(w, Caption, Hb);
    }
  }
  // Unticks the row of the link at Index, then chooses 重置工具栏 and
  // answers the question with 确定.
  void HideThenReset(int Index) {
    TkxBarSubMenuControl* rows = OpenRows();
    ASSERT_NE(rows, nullptr);
    ASSERT_GT(rows->ItemLinks()->Count(), Index);
    TkxBarItemLink* row = rows->ItemLinks()->Items(Index);
    ASSERT_EQ(row->OriginalLink(), Bar->ItemLinks()->Items(Index));
    ClickLink(row);
    ASSERT_FALSE(Bar->ItemLinks()->Items(Index)->Visible()) << "the row hid its link";
    ASSERT_EQ(rows, Bar->Control()->QuickControl() ? Bar->Control()->QuickControl()->ChildMenu() : nullptr);
    TkxBarItemLink* reset = RowCaptioned(rows, "重置工具栏(&R)");
    ASSERT_NE(reset, nullptr);
    HeadlessBackend* b = hb;
    QueueDialogAnswer(TDialogAnswer().Do([b](TCustomForm* f) { ClickButton(f, "确定", b); }));
    ClickLink(reset);
    Pump();
    EXPECT_EQ(PendingDialogAnswers(), 0) << "the question was asked";
    ASSERT_FALSE(DialogLog().empty());
    EXPECT_EQ(U8(DialogLog().back().Text),
              "是否确认要放弃对工具栏 '" + U8(Bar->Caption()) + "' 的修改?");
  }
};

TEST_P(BarResetTest, TheResetBringsBackTheDeclaredLinksEveryTime) {
  OpenWindow();
  const std::string declared = Declared();
  ASSERT_FALSE(declared.empty());
  ASSERT_EQ(Links(), declared) << "the window shows the bar as declared";
  const int last = Bar->ItemLinks()->Count() - 1;
  for (int index : {0, last}) {
    SCOPED_TRACE(index);
    ClearDialogLog();
    HideThenReset(index);
    ASSERT_NE(Bar->Control(), nullptr);
    EXPECT_EQ(Links(), declared);
    TRect r = LinkScreenRect(Bar->ItemLinks()->Items(index));
    EXPECT_LT(r.left, r.right) << "the link is on the toolbar again";
    EXPECT_EQ(Bar->Control()->QuickControl(), nullptr);
  }
}

// 重置我的使用数据 on the options page of the customizing window, opened
// from the chevron: asked, answered 是 by mouse, the links' usage marks are
// the declared ones again and the user's arrangement stays. Twice.
TEST_P(BarResetTest, ForgettingTheUsageDataBringsBackTheDeclaredMarks) {
  OpenWindow();
  TkxBarItemLink* first = Bar->ItemLinks()->Items(0);
  ASSERT_TRUE(first->MostRecentlyUsed()) << "declared as recently used";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    first->SetMostRecentlyUsed(false);  // as long disuse leaves it
    Bar->ItemLinks()->Items(1)->SetVisible(false);  // the user's own change
    TkxBarQuickControl* q = OpenQuick();
    ASSERT_NE(q, nullptr);
    TkxBarItemLink* customize = nullptr;
    for (int i = 0; i < q->ItemLinks()->Count(); ++i)
      if (q->ItemLinks()->Items(i)->Item()->Caption() == A("自定义(&C)...")) customize = q->ItemLinks()->Items(i);
    if (!customize) {  // the entry sits in the add-or-remove menu
      TkxBarSubMenuControl* rows = nullptr;
      for (int i = 0; i < q->ItemLinks()->Count(); ++i)
        if (q->ItemLinks()->Items(i)->Item() == q->QuickSubItem()) ClickLink(q->ItemLinks()->Items(i));
      rows = q->ChildMenu();
      ASSERT_NE(rows, nullptr);
      customize = RowCaptioned(rows, "自定义(&C)...");
    }
    ASSERT_NE(customize, nullptr);
    ClickLink(customize);
    TkxBarCustomizingForm* f = kxBarCustomizingFormInstance();
    ASSERT_NE(f, nullptr);
    TRect tab = f->PageControl->TabRect(2);
    ClickAt(f->PageControl->ClientToScreen({(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2}));
    ASSERT_EQ(f->PageControl->ActivePage(), f->TabSheet3);
    ASSERT_TRUE(f->BResetUsageData->Showing());
    ClearDialogLog();
    HeadlessBackend* b = hb;
    QueueDialogAnswer(TDialogAnswer().Do([b](TCustomForm* d) { ClickButton(d, "是(&Y)", b); }));
    ClickAt(f->BResetUsageData->ClientToScreen({10, 10}));
    EXPECT_EQ(PendingDialogAnswers(), 0) << "the question was asked";
    ASSERT_EQ(DialogLog().size(), 1u) << "one question, no error";
    EXPECT_TRUE(first->MostRecentlyUsed());
    EXPECT_FALSE(Bar->ItemLinks()->Items(1)->Visible()) << "the arrangement stays";
    ClickAt(f->BClose->ClientToScreen({10, 10}));
    EXPECT_EQ(kxBarCustomizingFormInstance(), nullptr);
    Bar->ItemLinks()->Items(1)->SetVisible(true);
    Pump();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, BarResetTest,
    ::testing::Values(TResetCase{"StoryWindow", "TStoryWrite", "ContectToobar"},
                      TResetCase{"StoryDesignWindow", "TStoryModuleDesigner", "RightText"},
                      TResetCase{"TemplateWindow", "TStoryDesigner", "RightGraphics"},
                      TResetCase{"NarrativeWindow", "TMetaDataForm", "图形"},
                      TResetCase{"DesignWindow", "TSystemModuleForm", "RightToolBar"}),
    [](const ::testing::TestParamInfo<TResetCase>& info) { return std::string(info.param.Name); });

}  // namespace
