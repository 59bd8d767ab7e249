// Quick customizing: the window of a toolbar's mark, its add-or-remove menu
// with a check row per link, and where the window opens.
#include "bars/kxbarcustomize.h"
#include "bars/tests/kxbartest.h"
#include "platform/controls/tests/fullrepaint.h"

class QuickTest : public BarsFormTest {
 protected:
  TkxBarManager* M = nullptr;
  void SetUp() override {
    BarsFormTest::SetUp();
    M = F->BarManager1;
    M->SetStyle(bmsEnhanced);
    Pump();
  }
  TkxBarQuickControl* OpenQuick(TkxBarControl* Bar) {
    TRect mark;
    Bar->GetMarkScreenRect(mark);
    hb->Click((mark.left + mark.right) / 2, (mark.top + mark.bottom) / 2);
    Pump();
    return dynamic_cast<TkxBarQuickControl*>(Bar->QuickControl());
  }
  // The toolbar floated at (100, 100), shown.
  TkxBarControl* FloatTools() {
    ToolsBar->SetFloatLeft(100);
    ToolsBar->SetFloatTop(100);
    ToolsBar->SetDockingStyle(dsNone);
    Pump();
    return ToolsBar->Control();
  }
  // Opens the add-or-remove menu of an open quick window.
  TkxBarSubMenuControl* OpenRows(TkxBarQuickControl* Q) {
    TkxBarItemLink* sub = LinkOf(Q->ItemLinks(), Q->QuickSubItem());
    ClickLink(sub);
    return Q->ChildMenu();
  }
};

TEST_F(QuickTest, AToolbarThatFitsShowsOnlyTheAddOrRemoveEntry) {
  TkxBarQuickControl* q = OpenQuick(ToolsBar->Control());
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(kxBarGetQuickControl(), q);
  ASSERT_EQ(q->ItemLinks()->Count(), 1);
  EXPECT_EQ(q->ItemLinks()->Items(0)->Item(), q->QuickSubItem());
  EXPECT_EQ(q->QuickSubItem()->Caption(), A("添加或删除按钮(&A)"));
  EXPECT_TRUE(q->QuickSubItem()->Enabled());
  EXPECT_TRUE(q->IsQuickCustomizing());
  EXPECT_EQ(kxBarLastSoundKind(), 0);
}

TEST_F(QuickTest, TheRowsShowAndHideTheToolbarLinks) {
  TkxBarQuickControl* q = OpenQuick(ToolsBar->Control());
  ASSERT_NE(q, nullptr);
  TkxBarSubMenuControl* rows = OpenRows(q);
  ASSERT_NE(rows, nullptr);
  EXPECT_TRUE(rows->IsQuickCustomizing());
  TkxBarItemLinks* links = rows->ItemLinks();
  // a row per link, the reset entry and the customize entry
  ASSERT_EQ(links->Count(), Tools->Count() + 2);
  for (int i = 0; i < Tools->Count(); ++i) {
    EXPECT_EQ(links->Items(i)->Item(), q->QuickCustItem()) << i;
    EXPECT_EQ(links->Items(i)->OriginalLink(), Tools->Items(i)) << i;
  }
  EXPECT_EQ(links->Items(Tools->Count())->Item()->Caption(), A("重置工具栏(&R)"));
  EXPECT_TRUE(links->Items(Tools->Count())->StoredBeginGroup());
  EXPECT_EQ(links->Items(Tools->Count() + 1)->Item()->Caption(), A("自定义(&C)..."));
  EXPECT_FALSE(links->Items(Tools->Count() + 1)->StoredBeginGroup());
  // a row takes the caption of its link
  EXPECT_EQ(links->Items(0)->Control()->GetCaption(), ToolLink(F->CutButton)->Caption());
  // clicking the Cut row hides Cut and leaves the menu open with the square unticked
  TRect row = LinkScreenRect(links->Items(0));
  TPoint square{row.left + row.Height() / 2, row.top + row.Height() / 2};
  std::uint32_t ticked = hb->ScreenPixel(square.x, square.y);
  ClickLink(links->Items(0));
  EXPECT_FALSE(ToolLink(F->CutButton)->Visible());
  ASSERT_EQ(q->ChildMenu(), rows) << "the menu stays open";
  EXPECT_TRUE(IsWindowVisible(rows->Handle()));
  EXPECT_NE(hb->ScreenPixel(square.x, square.y), ticked);
  ClickLink(links->Items(0));
  EXPECT_TRUE(ToolLink(F->CutButton)->Visible());
  EXPECT_EQ(hb->ScreenPixel(square.x, square.y), ticked);
  EXPECT_TRUE(F->Log.empty()) << "no command ran";
}

TEST_F(QuickTest, WithoutQuickCustomizingTheEntryIsDisabledAndNeverFills) {
  ToolsBar->SetAllowQuickCustomizing(false);
  ToolsBar->SetShowMark(true);
  F->SetWidth(240);
  Pump();
  TkxBarQuickControl* q = OpenQuick(ToolsBar->Control());
  ASSERT_NE(q, nullptr);
  EXPECT_FALSE(q->QuickSubItem()->Enabled());
  EXPECT_GT(q->ItemLinks()->Count(), 1) << "the hidden links are there";
  OpenRows(q);
  EXPECT_EQ(q->ChildMenu(), nullptr);
  EXPECT_EQ(q->QuickSubItem()->ItemLinks()->Count(), 0);
  EXPECT_EQ(q->QuickSubItem()->OnPopup, TNotifyEvent());
}

TEST_F(QuickTest, AFloatingToolbarNearTheScreenEdgesKeepsTheWindowOnTheWorkArea) {
  M->SetStyle(bmsFlat);  // its window opens left-aligned under the mark
  ToolsBar->SetVisible(false);
  ToolsBar->SetDockingStyle(dsNone);
  struct Case {
    int Left, Top;
    bool AtRight, Above;
  };
  TRect work = kxBarGetWorkArea(TPoint{0, 0});
  ToolsBar->SetVisible(true);
  Pump();
  ASSERT_NE(ToolsBar->Control(), nullptr);
  // the bottom case: the mark (in the floating caption) ends on the work area's lower edge
  TRect first;
  ToolsBar->Control()->GetMarkScreenRect(first);
  int markBottom = int(first.bottom) - ToolsBar->Control()->Top();
  // the right case: the bar's right edge (its mark) on the work area's right edge,
  // where the pointer can reach the mark
  const int barWidth = ToolsBar->Control()->Width();
  for (Case c : {Case{100, 100, false, false}, Case{int(work.right) - barWidth, 100, true, false},
                 Case{100, int(work.bottom) - markBottom, false, true}}) {
    SCOPED_TRACE(c.Left * 10000 + c.Top);
    ToolsBar->SetVisible(false);
    ToolsBar->SetFloatLeft(c.Left);
    ToolsBar->SetFloatTop(c.Top);
    ToolsBar->SetVisible(true);
    Pump();
    TkxBarControl* bar = ToolsBar->Control();
    ASSERT_NE(bar, nullptr);
    TRect mark;
    bar->GetMarkScreenRect(mark);
    TkxBarQuickControl* q = OpenQuick(bar);
    ASSERT_NE(q, nullptr);
    TRect w = q->GetWindowRect();
    if (c.AtRight) EXPECT_EQ(w.right, work.right);
    else EXPECT_EQ(w.left, mark.left);
    if (c.Above) EXPECT_EQ(w.bottom, mark.top);
    else EXPECT_EQ(w.top, mark.bottom);
    q->Close();
    Pump();
    EXPECT_EQ(bar->QuickControl(), nullptr);
    EXPECT_EQ(kxBarGetQuickControl(), nullptr);
  }
}

namespace kxbarquick_test {
int gBoxes = 0;
int AnswerOk(HWND, const AnsiString&, const AnsiString&, UINT) {
  ++gBoxes;
  return IDOK;
}
}  // namespace kxbarquick_test

// Choosing "重置工具栏(&R)" closes the menu chain, which frees the quick
// window; the reset still asks and runs.
TEST_F(QuickTest, TheResetEntryResetsTheToolbarAfterTheWindowClosed) {
  kxbarquick_test::gBoxes = 0;
  SetMessageBoxProc(&kxbarquick_test::AnswerOk);
  int designed = Tools->Count();
  ToolLink(F->PasteButton)->SetItem(nullptr);
  Pump();
  ASSERT_EQ(Tools->Count(), designed - 1);
  TkxBarQuickControl* q = OpenQuick(ToolsBar->Control());
  ASSERT_NE(q, nullptr);
  TkxBarSubMenuControl* rows = OpenRows(q);
  ASSERT_NE(rows, nullptr);
  TkxBarItemLink* reset = nullptr;
  for (int i = 0; i < rows->ItemLinks()->Count(); ++i)
    if (rows->ItemLinks()->Items(i)->Item()->Caption() == A("重置工具栏(&R)")) reset = rows->ItemLinks()->Items(i);
  ASSERT_NE(reset, nullptr);
  ClickLink(reset);
  Pump();
  SetMessageBoxProc(nullptr);
  EXPECT_EQ(kxbarquick_test::gBoxes, 1);
  EXPECT_EQ(kxBarGetQuickControl(), nullptr);
  EXPECT_EQ(Tools->Count(), designed);
}

// The program ends while a floating toolbar's quick window is open, its
// add-or-remove menu opened and closed again: the rows' item, which the form
// owns, goes with the form and once only.
TEST_F(QuickTest, TheProgramEndsWithTheQuickWindowOpen) {
  ToolsBar->SetVisible(false);
  ToolsBar->SetDockingStyle(dsNone);
  ToolsBar->SetVisible(true);
  Pump();
  ASSERT_NE(ToolsBar->Control(), nullptr);
  TkxBarQuickControl* q = OpenQuick(ToolsBar->Control());
  ASSERT_NE(q, nullptr);
  ASSERT_NE(OpenRows(q), nullptr);
  ClickLink(LinkOf(q->ItemLinks(), q->QuickSubItem()));
  ASSERT_EQ(kxBarGetQuickControl(), q);
  ASSERT_NE(q->QuickCustItem(), nullptr);
  TkxBarQuickCustItem* Rows = q->QuickCustItem();
  bool Owned = false;
  for (int i = 0; i < F->ComponentCount(); ++i) Owned = Owned || F->Components(i) == Rows;
  ASSERT_TRUE(Owned);
  DoneForms();
  F = nullptr;
  EXPECT_EQ(kxBarGetQuickControl(), nullptr);
}

// A quick window that gets hidden (by the platform or another program's
// request) closes: the toolbar's mark goes back to normal and the next click
// on the mark opens a fresh window.
TEST_F(QuickTest, AHiddenQuickWindowCloses) {
  TkxBarQuickControl* q = OpenQuick(ToolsBar->Control());
  ASSERT_NE(q, nullptr);
  ShowWindow(q->Handle(), SW_HIDE);
  Pump();
  EXPECT_EQ(kxBarGetQuickControl(), nullptr);
  EXPECT_EQ(ToolsBar->Control()->QuickControl(), nullptr);
  Wait(1000);
  EXPECT_NE(OpenQuick(ToolsBar->Control()), nullptr);
}

// The open window stays joined to the mark when the floating toolbar moves:
// its top line shows the joint under the mark's new place.
TEST_F(QuickTest, TheWindowStaysJoinedToTheMarkOfAMovedToolbar) {
  TkxBarControl* bar = FloatTools();
  ASSERT_NE(bar, nullptr);
  TkxBarQuickControl* q = OpenQuick(bar);
  ASSERT_NE(q, nullptr);
  SetWindowPos(bar->Handle(), nullptr, 130, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
  ASSERT_EQ(bar->QuickControl(), q);
  TRect mark;
  bar->GetMarkScreenRect(mark);
  TRect w = q->GetWindowRect();
  ASSERT_EQ(w.top, mark.bottom);
  ASSERT_TRUE(w.left < mark.left && mark.right <= w.right);
  std::uint32_t frame = hb->ScreenPixel(w.left + 20, w.top) & 0xFFFFFF;
  for (int x = mark.left + 2; x < mark.right - 2; ++x)
    EXPECT_NE(hb->ScreenPixel(x, w.top) & 0xFFFFFF, frame) << x;
}

// A row of the add-or-remove menu hides a link of a floating toolbar: the
// toolbar narrows under the open quick window, and its frame shows the joint
// with that window under the mark's new place (the frame was painted for the
// new size before the window heard of the mark's move, and not again).
TEST_F(QuickTest, AFloatingToolbarNarrowedByARowShowsTheJointWhereItsMarkWent) {
  // the widest links go: the widest left narrows the bar by less than its mark
  delete ToolLink(F->SearchEdit);
  delete ToolLink(F->SizeCombo);
  for (TkxBarManagerStyle Style : {bmsFlat, bmsXP, bmsOffice11}) {
    SCOPED_TRACE(int(Style));
    M->SetStyle(Style);
    ToolsBar->SetFloatClientWidth(10);  // a link a row: the widest sets the width
    TkxBarControl* bar = FloatTools();
    ASSERT_NE(bar, nullptr);
    TkxBarQuickControl* q = OpenQuick(bar);
    ASSERT_NE(q, nullptr);
    TkxBarSubMenuControl* rows = OpenRows(q);
    ASSERT_NE(rows, nullptr);
    const int wide = bar->GetWindowRect().Width();
    ClickLink(rows->ItemLinks()->Items(ToolLink(F->OfficeStyle)->Index()));
    ASSERT_FALSE(ToolLink(F->OfficeStyle)->Visible());
    ASSERT_EQ(bar->QuickControl(), q) << "the quick window stays open";
    ASSERT_LT(bar->GetWindowRect().Width(), wide);
    EXPECT_EQ(PixelsUnlikeAFullRepaint(bar->Handle()), 0);
    hb->Key(VK_ESCAPE);
    hb->Key(VK_ESCAPE);
    hb->Key(VK_ESCAPE);
    Pump();
    ToolLink(F->OfficeStyle)->SetVisible(true);
    ToolsBar->SetDockingStyle(dsTop);
    Pump();
  }
}

// Moving the mouse from the open window onto another button of the toolbar
// selects that button; the window closes a moment later. Resting on the
// window's own entry or on a row of its menu keeps it open.
TEST_F(QuickTest, TheWindowClosesWhenTheMouseSelectsAButtonOutsideIt) {
  TkxBarControl* bar = ToolsBar->Control();
  TkxBarQuickControl* q = OpenQuick(bar);
  ASSERT_NE(q, nullptr);
  TRect own = LinkScreenRect(LinkOf(q->ItemLinks(), q->QuickSubItem()));
  hb->MouseMove((own.left + own.right) / 2, (own.top + own.bottom) / 2);
  Pump();
  Wait(300);
  ASSERT_EQ(bar->QuickControl(), q);
  // nor does a row of its add-or-remove menu
  TkxBarSubMenuControl* rows = OpenRows(q);
  ASSERT_NE(rows, nullptr);
  TRect row = LinkScreenRect(rows->ItemLinks()->Items(1));
  hb->MouseMove(row.left + 30, (row.top + row.bottom) / 2);
  Pump();
  Wait(300);
  ASSERT_EQ(bar->QuickControl(), q);
  hb->Key(VK_ESCAPE);
  Pump();
  ASSERT_EQ(q->ChildMenu(), nullptr);
  TRect copy = LinkScreenRect(ToolLink(F->CopyButton));
  hb->MouseMove(copy.left + 3, (copy.top + copy.bottom) / 2);
  hb->MouseMove(copy.left + 5, (copy.top + copy.bottom) / 2);
  Pump();
  EXPECT_EQ(SelectedItemOf(bar), F->CopyButton);
  Wait(100);
  EXPECT_EQ(bar->QuickControl(), q);
  Wait(200);
  EXPECT_EQ(bar->QuickControl(), nullptr);
  EXPECT_EQ(kxBarGetQuickControl(), nullptr);
  EXPECT_EQ(bar->MarkState(), 0);
}

// The mark of a docked toolbar shows the pointer over it, its window open and
// its rest again when the window closes, in each style that has one (in the
// Office 2003 style it reaches into the bar's border): the screen always shows
// what a full repaint shows.
TEST_F(QuickTest, TheMarkOfADockedToolbarShowsItsState) {
  for (TkxBarManagerStyle Style : {bmsEnhanced, bmsFlat, bmsXP, bmsOffice11}) {
    SCOPED_TRACE(int(Style));
    M->SetStyle(Style);
    Pump();
    TkxBarControl* Bar = ToolsBar->Control();
    ASSERT_TRUE(Bar->IsMarkVisible());
    TRect Mark;
    Bar->GetMarkScreenRect(Mark);
    const TPoint P{(Mark.left + Mark.right) / 2, (Mark.top + Mark.bottom) / 2};
    hb->MouseMove(P.x, P.y);
    Pump();
    EXPECT_EQ(PixelsUnlikeAFullRepaint(F->Handle()), 0) << "the pointer over the mark";
    hb->Click(P.x, P.y);
    Pump();
    ASSERT_NE(Bar->QuickControl(), nullptr);
    EXPECT_EQ(PixelsUnlikeAFullRepaint(F->Handle()), 0) << "its window open";
    hb->Key(VK_ESCAPE);
    Pump();
    ASSERT_EQ(Bar->QuickControl(), nullptr);
    hb->MouseMove(P.x, P.y + 150);
    Wait(200);
    EXPECT_EQ(PixelsUnlikeAFullRepaint(F->Handle()), 0) << "its window closed, the pointer away";
  }
}

// The program changes a toolbar item while the add-or-remove menu is open:
// the item's row shows the change at once, the menu sized anew where its
// text grew or lost its shortcut (it equals a full repaint of it).
TEST_F(QuickTest, ARowShowsAChangeOfItsItemAtOnce) {
  struct TCase {
    const char* Name;
    std::function<void(TBarsTestForm*)> Change;
  };
  const TCase cases[] = {
      {"shortcut removed", [](TBarsTestForm* F) { F->CutButton->SetShortCut(0); }},
      {"shortcut given", [](TBarsTestForm* F) { F->CopyButton->SetShortCut(TShortCut(scCtrl + 'C')); }},
      {"longer caption", [](TBarsTestForm* F) { F->CopyButton->SetCaption(A("复制选中的文字")); }},
      {"glyph", [](TBarsTestForm* F) {
         TBitmap glyph;
         glyph.SetSize(16, 16);
         glyph.Canvas()->Brush()->SetColor(clFuchsia);
         glyph.Canvas()->FillRect(TRect{0, 0, 16, 16});
         glyph.Canvas()->Brush()->SetColor(clNavy);
         glyph.Canvas()->FillRect(TRect{3, 3, 13, 13});
         F->CopyButton->SetGlyph(&glyph);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    TkxBarQuickControl* q = OpenQuick(ToolsBar->Control());
    ASSERT_NE(q, nullptr);
    TkxBarSubMenuControl* rows = OpenRows(q);
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(PixelsUnlikeAFullRepaint(rows->Handle()), 0);
    c.Change(F);
    Pump();
    ASSERT_EQ(q->ChildMenu(), rows) << "the menu stays open";
    EXPECT_EQ(PixelsUnlikeAFullRepaint(rows->Handle()), 0);
    // sized as the menu opened afresh
    const TRect sized = rows->GetWindowRect();
    hb->Key(VK_ESCAPE);
    Pump();
    ASSERT_EQ(q->ChildMenu(), nullptr);
    Wait(1000);  // no double click
    rows = OpenRows(q);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->GetWindowRect().Width(), sized.Width());
    EXPECT_EQ(rows->GetWindowRect().Height(), sized.Height());
  }
}
