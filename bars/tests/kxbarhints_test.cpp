// Item hints appear a second after the mouse settles on an item, 20 pixels
// below the cursor, go when it leaves, come at once for the next item within
// the grace time, leave after ten seconds and stay on the screen's work area.
#include <optional>

#include "bars/kxbarpopup.h"
#include "bars/tests/kxbartest.h"

class BarsHintsTest : public BarsFormTest {
 protected:
  bool HintVisible() {
    TkxBarHintWindow* w = kxBarHintWindow();
    return w && w->HandleAllocated() && IsWindowVisible(w->Handle());
  }
  static TRect HintRect() {
    RECT r{};
    GetWindowRect(kxBarHintWindow()->Handle(), &r);
    return TRect{r.left, r.top, r.right, r.bottom};
  }
  TPoint Centre(TkxBarItem* Item) {
    TRect r = LinkScreenRect(ToolLink(Item));
    return TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // Rests the mouse on Item until its hint is due, then leaves it again.
  // The hint's text, or nothing when none showed.
  std::optional<AnsiString> HintAfterResting(TkxBarItem* Item) {
    const TPoint at = Centre(Item);
    hb->MouseMove(at.x, at.y);
    Pump();
    Wait(1010);
    std::optional<AnsiString> text;
    if (HintVisible()) text = kxBarHintWindow()->HintText();
    hb->MouseMove(300, 200);
    Pump();
    Wait(1000);
    return text;
  }
};

TEST_F(BarsHintsTest, AHintComesAfterTheDelayGoesOnLeavingAndTheNextComesAtOnce) {
  F->CopyButton->SetHint(A("复制"));
  TPoint cut = Centre(F->CutButton), copy = Centre(F->CopyButton);
  hb->MouseMove(cut.x, cut.y);
  Pump();
  Wait(990);
  EXPECT_FALSE(HintVisible());
  Wait(20);
  ASSERT_TRUE(HintVisible());
  // the short part, before "|", and the shortcut the application names
  EXPECT_EQ(kxBarHintWindow()->HintText(), A("剪切") + " (Ctrl+X)");
  EXPECT_EQ(HintRect().top, cut.y + 20);
  EXPECT_EQ(HintRect().left, cut.x);
  // leaving the item hides it; the next item within 400 ms shows its hint at once
  hb->MouseMove(300, 200);
  Pump();
  EXPECT_FALSE(HintVisible());
  Wait(200);
  hb->MouseMove(copy.x, copy.y);
  Pump();
  ASSERT_TRUE(HintVisible());
  EXPECT_EQ(kxBarHintWindow()->HintText(), A("复制"));
  // ten seconds later it goes by itself
  Wait(10010);
  EXPECT_FALSE(HintVisible());
  // after the grace time the delay holds again
  hb->MouseMove(300, 200);
  Pump();
  Wait(500);
  hb->MouseMove(cut.x, cut.y);
  Pump();
  EXPECT_FALSE(HintVisible());
  Wait(1010);
  EXPECT_TRUE(HintVisible());
}

// A hint splits only at a "|" that begins a character: 東 is 0x96 0x7C.
TEST_F(BarsHintsTest, AHintSplitsAtItsBarNotInsideADoubleByteCharacter) {
  F->CopyButton->SetCaption(A("東京"));
  F->CopyButton->SetHint(A("東京|東方的状态"));
  // the short hint follows the caption, the long part stays
  F->CopyButton->SetCaption(A("東方"));
  EXPECT_EQ(F->CopyButton->Hint(), A("東方|東方的状态"));
  TPoint copy = Centre(F->CopyButton);
  hb->MouseMove(copy.x, copy.y);
  Pump();
  // the long part is the toolbar's own hint, for the status line
  EXPECT_EQ(ToolsBar->Control()->Hint(), A("東方的状态"));
  Wait(1010);
  ASSERT_TRUE(HintVisible());
  EXPECT_EQ(kxBarHintWindow()->HintText(), A("東方"));
}

// A shortcut joins the hint when the manager asks for it or the application
// names shortcuts in hints (its default); with both off the hint is bare.
TEST_F(BarsHintsTest, ShortCutsJoinTheHintWhenTheManagerOrTheApplicationAsks) {
  TkxBarManager* m = F->BarManager1;
  struct Case {
    bool Manager, Application;
    const char* Want;
  };
  const Case cases[] = {
      {false, true, " (Ctrl+X)"},
      {true, false, " (Ctrl+X)"},
      {true, true, " (Ctrl+X)"},
      {false, false, ""},
  };
  TPoint cut = Centre(F->CutButton);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("manager ") + (c.Manager ? "on" : "off") + ", application " +
                 (c.Application ? "on" : "off"));
    m->SetShowShortCutInHint(c.Manager);
    Application->SetHintShortCuts(c.Application);
    hb->MouseMove(cut.x, cut.y);
    Pump();
    Wait(1010);
    bool shown = HintVisible();
    AnsiString text = shown ? kxBarHintWindow()->HintText() : AnsiString();
    hb->MouseMove(300, 200);
    Pump();
    Wait(1000);
    Application->SetHintShortCuts(true);
    ASSERT_TRUE(shown);
    EXPECT_EQ(text, A("剪切") + c.Want);
  }
}

// An item linked to an action shows the short part of the action's hint,
// as it does of its own.
TEST_F(BarsHintsTest, AnActionsItemShowsTheShortPartOfTheActionsHint) {
  TAction action(F);
  action.SetDisableIfNoHandler(false);
  action.SetCaption(A("动作"));
  action.SetHint(A("动作|动作的说明"));
  action.SetShortCut(TextToShortCut("Ctrl+Q"));
  F->CutButton->SetAction(&action);
  const std::optional<AnsiString> text = HintAfterResting(F->CutButton);
  F->CutButton->SetAction(nullptr);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, A("动作") + " (Ctrl+Q)");
}

// The action's hint handler may change the text the item shows, or refuse
// it, and then no hint shows.
TEST_F(BarsHintsTest, AnActionsHintHandlerChangesOrRefusesTheItemsHint) {
  struct Handler {
    const char* Text;
    bool Show;
    void Hint(AnsiString& HintStr, bool& CanShow) {
      if (Text) HintStr = A(Text);
      CanShow = Show;
    }
  };
  struct Case {
    Handler H;
    bool Shown;
    const char* Want;
  };
  const Case cases[] = {
      {{nullptr, true}, true, "动作"},
      {{"改过的提示", true}, true, "改过的提示"},
      {{nullptr, false}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Want);
    Handler h = c.H;
    TAction action(F);
    action.SetDisableIfNoHandler(false);
    action.SetCaption(A("动作"));
    action.SetHint(A("动作|动作的说明"));
    action.OnHint = THintEvent(&h, &Handler::Hint);
    F->CutButton->SetAction(&action);
    const std::optional<AnsiString> text = HintAfterResting(F->CutButton);
    F->CutButton->SetAction(nullptr);
    EXPECT_EQ(text.has_value(), c.Shown);
    if (text) { EXPECT_EQ(*text, A(c.Want)); }
  }
}

TEST_F(BarsHintsTest, NoHintsWhenTheManagerSwitchesThemOff) {
  TkxBarManager* m = F->BarManager1;
  TPoint cut = Centre(F->CutButton);
  m->SetShowHint(false);
  hb->MouseMove(cut.x, cut.y);
  Pump();
  Wait(1010);
  EXPECT_FALSE(HintVisible());
}

TEST_F(BarsHintsTest, AHintStaysOnTheWorkAreaAndNearTheBottomGoesAboveTheCursor) {
  TkxBarHintWindow* w = kxBarHintWindow();
  ASSERT_NE(w, nullptr);
  TRect work = kxBarGetWorkArea(TPoint{100, 100});
  struct TCase {
    TPoint At;
    const char* What;
  };
  for (TCase c : {TCase{{100, 100}, "free"}, TCase{{work.right - 5, 100}, "right edge"},
                  TCase{{100, work.bottom - 5}, "bottom"}}) {
    w->ActivateHint(c.At, A("一个提示"), F->BarManager1);
    TRect r = HintRect();
    EXPECT_GT(r.Width(), 6) << c.What;
    EXPECT_LE(r.right, work.right) << c.What;
    EXPECT_LE(r.bottom, work.bottom) << c.What;
    if (c.At.y + r.Height() > work.bottom) EXPECT_EQ(r.top, c.At.y - r.Height() - 20) << c.What;
    else EXPECT_EQ(r.top, c.At.y) << c.What;
  }
  // the mouse passes through it
  TRect r = HintRect();
  EXPECT_EQ(SendMessageA(w->Handle(), WM_NCHITTEST, 0, MAKELPARAM(r.left + 2, r.top + 2)), LRESULT(HTTRANSPARENT));
}

// Leaving the form straight for a place where none of its windows is (the
// desktop) hides the hint and lets the item go, as leaving for a window does.
TEST_F(BarsHintsTest, AHintGoesWhenTheMouseLeavesTheFormForTheDesktop) {
  TPoint cut = Centre(F->CutButton);
  hb->MouseMove(cut.x, cut.y);
  Pump();
  Wait(1010);
  ASSERT_TRUE(HintVisible());
  ASSERT_EQ(SelectedItemOf(ToolsBar->Control()), F->CutButton);
  TRect form = F->BoundsRect();
  hb->MouseMove(form.left - 20, form.top - 20);
  Pump();
  EXPECT_FALSE(HintVisible());
  EXPECT_EQ(SelectedItemOf(ToolsBar->Control()), nullptr);
}

// The hint is measured and drawn in the manager's font (the system's status
// bar font when the manager uses the system font): a 24-pixel font makes a
// hint window 24 pixels of text high, with its characters drawn that tall.
TEST_F(BarsHintsTest, TheHintIsMeasuredAndDrawnInTheManagersFont) {
  TkxBarManager* m = F->BarManager1;
  m->SetScaled(false);
  m->SetUseSystemFont(false);
  m->Font()->SetHeight(-24);
  F->CopyButton->SetHint(A("复制"));
  TPoint copy = Centre(F->CopyButton);
  hb->MouseMove(copy.x, copy.y);
  Pump();
  Wait(1010);
  ASSERT_TRUE(HintVisible());
  TRect r = HintRect();
  EXPECT_EQ(r.Height(), 24 + 6);
  EXPECT_EQ(r.Width(), 2 * 24 + 6);
  // text pixels (dark) reach the lower half of the 24-pixel line
  TRawImage img = Screen(r);
  int darkLow = 0;
  for (int y = 3 + 14; y < 3 + 24; ++y)
    for (int x = 3; x < img.Width - 3; ++x) darkLow += (img.At(x, y) & 0xFFFFFF) == 0;
  EXPECT_GT(darkLow, 0);
}
