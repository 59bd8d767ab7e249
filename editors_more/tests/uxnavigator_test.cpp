/*
 * Drives a navigator's buttons and layout through a small host control, with a fake data source at
 * one end and a simulated mouse and clock at the other. The host passes mouse events to its view
 * info, which clicks a button; the button gets the data source from the host and runs the action
 * there, where the test reads it back. Notices travel the other way, into lists and counters on
 * the host. Layout is lazy: a refresh marks it dirty, and the fixture works it out again on the
 * next read. Tests advance the clock by hand and pump messages after input, before they check
 * results.
 */
#include "editors_more/uxnavigator.h"

#include <gtest/gtest.h>

#include "editors_more/editors_more_init.h"
#include "editors/editors_init.h"
#include "framework/uxlookandfeel.h"
#include "framework/uxpainters.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/gdi/tests/refimage.h"
#include "framework/tests/uxtestresources.h"

namespace {

// A data source whose answers the test sets, recording the actions asked of it.
class TestDataSource : public IuxNavigatorDataSource {
 public:
  bool Active = true, Bof = false, Eof = false, Insertable = true, Deletable = true, Editable = true,
       Editing = false, Bookmark = false;
  std::vector<int> Actions;
  int Cleared = 0;
  bool CanDelete() override { return Deletable; }
  bool CanEdit() override { return Editable; }
  bool CanInsert() override { return Insertable; }
  bool IsActive() override { return Active; }
  bool IsBof() override { return Bof; }
  bool IsBookmarkAvailable() override { return Bookmark; }
  bool IsEditing() override { return Editing; }
  bool IsEof() override { return Eof; }
  void ClearBookmark() override { ++Cleared; }
  void DoAction(int ButtonIndex) override { Actions.push_back(ButtonIndex); }
  // No notifier means that changing a field tells nobody. A test that needs the view info to see a
  // new answer calls RefreshNavigator afterwards.
  TuxNavigatorControlNotifier* GetNotifier() override { return nullptr; }
  bool IsActionSupported(int) override { return true; }
};

// A control that shows a navigator over its whole client area.
class TNavHost : public TCustomControl, public IuxNavigatorOwner {
  PV_CLASS(TNavHost, TCustomControl)
 public:
  explicit TNavHost(TComponent* AOwner)
      : TCustomControl(AOwner),
        LookAndFeel(std::make_unique<TuxLookAndFeel>(nullptr)),
        NavButtons(std::make_unique<TuxNavigatorControlButtons>(this)),
        ViewInfo(std::make_unique<TuxNavigatorViewInfo>(this, false)) {
    // The button set gets its data source through this event, so a test can swap or clear Source
    // and the next state query or click sees the new one.
    NavButtons->OnGetDataSource = TuxNavigatorGetDataSourceEvent(this, &TNavHost::GetSource);
  }
  ~TNavHost() override {
    ViewInfo.reset();
    NavButtons.reset();
  }
  void GetSource(IuxNavigatorDataSource*& S) { S = Source; }
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TCustomControl::Notification(AComponent, Operation);
    // The check is needed during destruction, where NavButtons is already null while the set is
    // being deleted. Forwarding matters as well: it is how the set learns that its image list was
    // deleted and drops the pointer.
    if (NavButtons) NavButtons->Notification(AComponent, Operation);
  }

  void NavigatorChanged(int ChangeType) override { Changes.push_back(ChangeType); }
  TRect GetNavigatorBounds() override { return ClientRect(); }
  TuxCustomNavigatorButtons* GetNavigatorButtons() override { return NavButtons.get(); }
  TCanvas* GetNavigatorCanvas() override { return Canvas(); }
  TWinControl* GetNavigatorControl() override { return this; }
  bool GetNavigatorFocused() override { return false; }
  TuxLookAndFeel* GetNavigatorLookAndFeel() override { return LookAndFeel.get(); }
  TComponent* GetNavigatorOwner() override { return this; }
  bool GetNavigatorShowHint() override { return true; }
  bool GetNavigatorTabStop() override { return false; }
  void NavigatorStateChanged() override {
    ++StateChanges;
    ViewInfo->UpdateButtonsEnabled();
  }
  void RefreshNavigator() override {
    ++Refreshes;
    // The dirty mark comes first so that the repaint uses a new layout. A host without a window,
    // such as one that was given no parent, just keeps the mark until somebody reads the layout.
    ViewInfo->MakeDirty();
    if (HandleAllocated()) Invalidate();
  }

  IuxNavigatorDataSource* Source = nullptr;
  std::unique_ptr<TuxLookAndFeel> LookAndFeel;
  std::unique_ptr<TuxNavigatorControlButtons> NavButtons;
  std::unique_ptr<TuxNavigatorViewInfo> ViewInfo;
  std::vector<int> Changes;
  int Refreshes = 0, StateChanges = 0;

 protected:
  void Paint() override { ViewInfo->Paint(); }
  void MouseDown(TMouseButton, TShiftState, int X, int Y) override { ViewInfo->MouseDown(X, Y); }
  void MouseMove(TShiftState, int X, int Y) override { ViewInfo->MouseMove(X, Y); }
  void MouseUp(TMouseButton, TShiftState, int X, int Y) override { ViewInfo->MouseUp(X, Y); }
};

class NavigatorTest : public CtlTest {
 protected:
  TForm* Form = nullptr;
  TestDataSource Source;
  TNavHost* Host = nullptr;
  void SetUp() override {
    CtlTest::SetUp();
    RegisterSourceBitmaps();
    uxInitLookAndFeel();
    InitEditors();
    InitEditorsMore();
    Form = new TForm(nullptr, 0);
    Form->SetBounds(100, 100, 600, 200);
    Form->Show();
    Host = NewObject<TNavHost>(Form);
    Host->SetBounds(10, 10, 15 * 20 + 7, 24);
    Host->Source = &Source;
    Host->SetParent(Form);
    Pump();
  }
  void TearDown() override {
    // The form goes first because its controls still use the look and the editors; the rest is
    // undone in the reverse order of SetUp.
    delete Form;
    FinalizeEditorsMore();
    FinalizeEditors();
    uxDoneLookAndFeel();
    CtlTest::TearDown();
  }
  // Brings the layout up to date before handing it out. Reading Host->ViewInfo directly after a
  // refresh could still show the old bounds.
  TuxNavigatorViewInfo* VI() {
    if (Host->ViewInfo->IsDirty()) Host->ViewInfo->Recalculate();
    return Host->ViewInfo.get();
  }
  // Searches by button index, as the view info lists visible buttons only and positions shift once
  // some are hidden. A hidden button gives an empty rectangle, and CentreOf then points at the
  // host's top left corner.
  TRect BoundsOf(int Index) {
    for (int I = 0; I < VI()->ButtonCount(); ++I)
      if (VI()->Buttons(I)->Button->Index() == Index) return VI()->Buttons(I)->Bounds;
    return TRect{};
  }
  TPoint CentreOf(int Index) {
    const TRect R = BoundsOf(Index);
    return At(Host, (R.left + R.right) / 2, (R.top + R.bottom) / 2);
  }
  // Moves in steps of 10 ms and pumps after each, so a timer can fire at each of its periods
  // instead of once for a long jump. Ms is rounded up to a multiple of ten: Wait(25) advances 30.
  void Wait(int Ms) {
    for (int T = 0; T < Ms; T += 10) {
      hb->AdvanceClock(10);
      Pump();
    }
  }
  // Asks the button set, not the view info, so hidden buttons are included and no refresh is
  // needed after a change to Source.
  std::vector<bool> Enabled() {
    std::vector<bool> E;
    for (int I = 0; I < NavigatorButtonCount; ++I) E.push_back(Host->NavButtons->Buttons(I)->GetInternalEnabled());
    return E;
  }
};

// ---- enabled states ----

TEST_F(NavigatorTest, EnabledStatesFollowTheDataSource) {
  struct Case {
    const char* Name;
    void (*Set)(TestDataSource&);
    const char* Expected;  // one character per button index, '1' enabled
  };
  // The position in the string is the button index. Bof clears 0 to 2 and Eof 3 to 5; editing
  // turns 8 off and 9 and 10 on; losing the three permissions clears 6 to 8, and a kept bookmark
  // turns 13 on.
  const Case Cases[] = {
      {"browsing in the middle", [](TestDataSource&) {}, "111111111001101"},
      {"at the first record", [](TestDataSource& S) { S.Bof = true; }, "000111111001101"},
      {"at the last record", [](TestDataSource& S) { S.Eof = true; }, "111000111001101"},
      {"editing", [](TestDataSource& S) { S.Editing = true; }, "111111110111101"},
      {"read-only, bookmark kept",
       [](TestDataSource& S) {
         S.Insertable = S.Deletable = S.Editable = false;
         S.Bookmark = true;
       },
       "111111000001111"},
      {"inactive: only the filter", [](TestDataSource& S) { S.Active = false; }, "000000000000001"},
  };
  for (const Case& C : Cases) {
    // Starts each case from the defaults, in place, so the host's pointer stays good.
    Source = TestDataSource();
    C.Set(Source);
    std::string Got;
    for (bool E : Enabled()) Got += E ? '1' : '0';
    EXPECT_EQ(Got, C.Expected) << C.Name;
  }
  // no data source, or a disabled control: nothing at all
  Host->Source = nullptr;
  EXPECT_EQ(Enabled(), std::vector<bool>(NavigatorButtonCount, false));
  Host->Source = &Source;
  Host->SetEnabled(false);
  EXPECT_EQ(Enabled(), std::vector<bool>(NavigatorButtonCount, false));
  Host->SetEnabled(true);
  // the button's own Enabled is ANDed in
  Host->NavButtons->Next()->SetEnabled(false);
  EXPECT_FALSE(Host->NavButtons->Next()->GetInternalEnabled());
}

// ---- properties ----

TEST_F(NavigatorTest, SettersReportWhatChangedOnlyOnARealChange) {
  TuxNavigatorButton* B = Host->NavButtons->Edit();
  struct Case {
    const char* Name;
    std::function<void()> Set;
    int Refreshes;
    std::vector<int> Changes;
  };
  // The cases run in order on one button and build on each other: the second repeats the first,
  // and the image change while hidden needs the Visible case before it. Code 0 is a change that
  // leaves the row alone, 1 visibility, 2 a button's look; a hidden button still reports 2 but
  // causes no refresh.
  const std::vector<Case> Cases = {
      {"Enabled", [&] { B->SetEnabled(false); }, 1, {2}},
      {"Enabled again, equal", [&] { B->SetEnabled(false); }, 0, {}},
      {"ImageIndex", [&] { B->SetImageIndex(3); }, 1, {2}},
      {"Hint", [&] { B->SetHint("Edit it"); }, 0, {0}},
      {"Hint differing in case only", [&] { B->SetHint("edit it"); }, 0, {0}},
      {"Visible", [&] { B->SetVisible(false); }, 1, {1}},
      {"ImageIndex while hidden", [&] { B->SetImageIndex(4); }, 0, {2}},
      {"ConfirmDelete", [&] { Host->NavButtons->SetConfirmDelete(false); }, 0, {0}},
  };
  for (const Case& C : Cases) {
    Host->Changes.clear();
    Host->Refreshes = 0;
    C.Set();
    EXPECT_EQ(Host->Refreshes, C.Refreshes) << C.Name;
    EXPECT_EQ(Host->Changes, C.Changes) << C.Name;
  }
  EXPECT_TRUE(B->IsVisibleStored());
  EXPECT_FALSE(Host->NavButtons->First()->IsVisibleStored());
}

TEST_F(NavigatorTest, HintsDefaultByIndexAndShowOnlyTheShortPart) {
  EXPECT_EQ(Host->NavButtons->First()->GetInternalHint(), "First record");
  EXPECT_EQ(Host->NavButtons->GotoBookmark()->GetInternalHint(), "Goto Bookmark");
  EXPECT_EQ(Host->NavButtons->Filter()->GetInternalHint(), "Filter data");
  Host->NavButtons->Next()->SetHint("Forward|Moves to the next record");
  const TPoint P = CentreOf(NBDI_NEXT);
  hb->MouseMove(P.x, P.y);
  Pump();
  ASSERT_NE(VI()->HotButton(), nullptr);
  EXPECT_EQ(VI()->HintText(), "Forward");
}

TEST_F(NavigatorTest, AssignCopiesButtonsAndSettings) {
  // This host gets neither a parent nor a data source; Assign works between the button sets alone.
  TNavHost* Other = NewObject<TNavHost>(Form);
  Host->NavButtons->Prior()->SetHint("Back");
  Host->NavButtons->Delete()->SetVisible(false);
  Host->NavButtons->SetConfirmDelete(false);
  Other->NavButtons->Assign(Host->NavButtons.get());
  EXPECT_EQ(Other->NavButtons->Prior()->Hint(), "Back");
  EXPECT_FALSE(Other->NavButtons->Delete()->Visible());
  EXPECT_TRUE(Other->NavButtons->Delete()->IsVisibleStored());
  EXPECT_FALSE(Other->NavButtons->ConfirmDelete());
}

// ---- clicks ----

TEST_F(NavigatorTest, ClickRunsTheButtonEventOrTheSetEventOrTheAction) {
  // Done is what SetClick hands back through its last parameter, telling the button whether the
  // click was dealt with. The events keep a pointer to this local, so no click may come after the
  // test body.
  struct Sink : TObject {
    int Own = 0;
    std::vector<int> Set;
    bool Done = false;
    void OwnClick(TObject*) { ++Own; }
    void SetClick(TObject*, int I, bool& D) {
      Set.push_back(I);
      D = Done;
    }
  } S;
  // the set's event, not done: the action runs and the owner hears of it
  Host->NavButtons->SetOnButtonClick(TuxNavigatorButtonClickEvent(&S, &Sink::SetClick));
  Host->NavButtons->Insert()->Click();
  EXPECT_EQ(S.Set, std::vector<int>{NBDI_INSERT});
  EXPECT_EQ(Source.Actions, std::vector<int>{NBDI_INSERT});
  EXPECT_EQ(Host->StateChanges, 1);
  // done: no action
  S.Done = true;
  Host->NavButtons->Insert()->Click();
  EXPECT_EQ(Source.Actions.size(), 1u);
  // the button's own event alone
  Host->NavButtons->Insert()->SetOnClick(TNotifyEvent(&S, &Sink::OwnClick));
  Host->NavButtons->Insert()->Click();
  EXPECT_EQ(S.Own, 1);
  EXPECT_EQ(S.Set.size(), 2u);
  // without a data source the owner still hears of the state
  S.Done = false;
  Host->Source = nullptr;
  Host->NavButtons->Post()->Click();
  // Four clicks so far but two notices: the handled click and the button's own event raised none.
  EXPECT_EQ(Host->StateChanges, 2);
  // the bookmark is released only when there is one
  Host->Source = &Source;
  Host->NavButtons->ReleaseBookmark();
  EXPECT_EQ(Source.Cleared, 0);
  Source.Bookmark = true;
  Host->NavButtons->ReleaseBookmark();
  EXPECT_EQ(Source.Cleared, 1);
}

TEST_F(NavigatorTest, HoldingNextRepeatsButHoldingLastDoesNot) {
  const TPoint Next = CentreOf(NBDI_NEXT), Last = CentreOf(NBDI_LAST);
  // a short press clicks once, on release
  hb->MouseMove(Next.x, Next.y);
  hb->MouseDown(Next.x, Next.y);
  Pump();
  Wait(300);
  EXPECT_TRUE(Source.Actions.empty());
  hb->MouseUp(Next.x, Next.y);
  Pump();
  EXPECT_EQ(Source.Actions, std::vector<int>{NBDI_NEXT});
  // held: after the 400 ms delay it repeats every 100 ms, then clicks on release
  Source.Actions.clear();
  // Puts a second between the presses, so the next one isn't taken for a double click.
  hb->AdvanceClock(1000);
  hb->MouseDown(Next.x, Next.y);
  Pump();
  // The first repeat falls at 400 ms; the next 300 ms bring those at 500, 600 and 700, making
  // four, and the release adds the fifth.
  Wait(400);
  EXPECT_EQ(Source.Actions.size(), 1u);
  Wait(300);
  EXPECT_EQ(Source.Actions.size(), 4u);
  hb->MouseUp(Next.x, Next.y);
  Pump();
  EXPECT_EQ(Source.Actions.size(), 5u);
  EXPECT_FALSE(VI()->PressTimer()->Enabled());
  // Last: one click however long it is held
  Source.Actions.clear();
  hb->AdvanceClock(1000);
  hb->MouseMove(Last.x, Last.y);
  hb->MouseDown(Last.x, Last.y);
  Pump();
  // A repeating button would give seven clicks in this time, at 400 to 1000 ms, and an eighth on
  // release.
  Wait(1000);
  hb->MouseUp(Last.x, Last.y);
  Pump();
  EXPECT_EQ(Source.Actions, std::vector<int>{NBDI_LAST});
}

TEST_F(NavigatorTest, ReleasingOutsideThePressedButtonDoesNotClick) {
  const TPoint Next = CentreOf(NBDI_NEXT), Edit = CentreOf(NBDI_EDIT);
  hb->MouseMove(Next.x, Next.y);
  hb->MouseDown(Next.x, Next.y);
  Pump();
  EXPECT_EQ(VI()->GetButtonState(VI()->PressedButton()), uxbsPressed);
  hb->MouseMove(Edit.x, Edit.y);
  Pump();
  hb->MouseUp(Edit.x, Edit.y);
  Pump();
  // Edit is enabled too, so an empty action list shows that neither the button pressed nor the one
  // under the release was clicked.
  EXPECT_TRUE(Source.Actions.empty());
  EXPECT_EQ(VI()->PressedButton(), nullptr);
}

TEST_F(NavigatorTest, DisabledButtonsIgnoreTheMouse) {
  Source.Bof = true;
  Host->RefreshNavigator();
  const TPoint First = CentreOf(NBDI_FIRST);
  hb->MouseMove(First.x, First.y);
  hb->MouseDown(First.x, First.y);
  Pump();
  EXPECT_EQ(VI()->PressedButton(), nullptr);
  hb->MouseUp(First.x, First.y);
  Pump();
  EXPECT_TRUE(Source.Actions.empty());
}

// ---- layout ----

TEST_F(NavigatorTest, HiddenButtonsShareTheExtraWidthAndLeaveTheRemainderAtTheRight) {
  // These are the last three indexes, so position and index agree for the twelve that stay.
  for (int I : {NBDI_SAVEBOOKMARK, NBDI_GOTOBOOKMARK, NBDI_FILTER}) Host->NavButtons->Buttons(I)->SetVisible(false);
  TuxLookAndFeelPainterClass P = Host->LookAndFeel->GetPainter();
  const TRect Off = P->GetGroupButtonContentOffsets(3, 1);
  const int Own = 12 + Off.left + Off.right + 1;
  // With offsets of 2 on either side, say, Own is 17 and Width 12 * 17 + 60 + 7 = 271: button 3
  // spans 66 to 88, the last one ends at 264, and 7 pixels stay empty.
  const int Width = 12 * Own + 12 * 5 + 7;  // 5 extra for each button, 7 left over
  Host->SetBounds(10, 10, Width, 24);
  Pump();
  ASSERT_EQ(VI()->ButtonCount(), 12);
  for (int I = 0; I < 12; ++I) {
    EXPECT_EQ(VI()->Buttons(I)->Button->Index(), I);
    EXPECT_EQ(VI()->Buttons(I)->Bounds, (TRect{I * (Own + 5), 0, (I + 1) * (Own + 5), 24})) << I;
  }
  // narrower than the buttons need: they keep their own width and overflow
  int W = 10, H = 0;
  // Width and height go in and come out through the same variables: 10 is raised to what the row
  // needs.
  Host->ViewInfo->Calculate(W, H, true);
  EXPECT_EQ(W, 12 * Own);
  EXPECT_EQ(H, Off.top + Off.bottom + 1 + 11);
}

TEST_F(NavigatorTest, EveryButtonHiddenLaysOutAndPaintsNothing) {
  for (int I = 0; I < NavigatorButtonCount; ++I) Host->NavButtons->Buttons(I)->SetVisible(false);
  int W = 100, H = 20;
  Host->ViewInfo->Calculate(W, H, false);
  EXPECT_EQ(W, 100);
  EXPECT_EQ(VI()->ButtonCount(), 0);
  Host->Invalidate();
  Pump();
  const TPoint P = At(Host, 5, 5);
  hb->MouseMove(P.x, P.y);
  hb->Click(P.x, P.y);
  Pump();
  EXPECT_TRUE(Source.Actions.empty());
}

TEST_F(NavigatorTest, OwnImagesReplaceTheDefaultGlyphsByImageIndex) {
  EXPECT_EQ(uxNavigatorDefaultImages()->Width(), 12);
  EXPECT_EQ(uxNavigatorDefaultImages()->Height(), 11);
  EXPECT_GE(uxNavigatorDefaultImages()->Count(), NavigatorButtonCount);
  // The form owns the list, but the test deletes it by hand below to see the set let go of it.
  auto* L = new TCustomImageList(Form);
  L->SetSize(16, 16);
  Host->NavButtons->SetImages(L);
  TuxNavigatorButton* B = Host->NavButtons->Post();
  EXPECT_EQ(B->GetImages(), uxNavigatorDefaultImages());  // ImageIndex -1: the default glyph
  EXPECT_EQ(B->GetImageIndex(), NBDI_POST);
  B->SetImageIndex(0);
  EXPECT_EQ(B->GetImages(), L);
  EXPECT_EQ(B->GetImageSize().cx, 16);
  // a change of the list's images re-lays out the row
  Host->Refreshes = 0;
  std::unique_ptr<TBitmap> G(new TBitmap());
  G->SetSize(16, 16);
  L->Add(G.get(), nullptr);
  EXPECT_GE(Host->Refreshes, 1);
  delete L;  // the owner component hears it and the set lets the list go
  EXPECT_EQ(Host->NavButtons->Images(), nullptr);
  EXPECT_EQ(B->GetImages(), uxNavigatorDefaultImages());
}

// ---- pictures ----

TEST_F(NavigatorTest, ReferenceRowsInEveryLook) {
  const TuxLookAndFeelKind Kinds[] = {lfFlat, lfStandard, lfUltraFlat, lfOffice11};
  const char* Names[] = {"flat", "standard", "ultraflat", "office11"};
  Source.Bof = true;  // First, Prior page and Prior disabled
  for (int K = 0; K < 4; ++K) {
    Host->LookAndFeel->SetKind(Kinds[K]);
    Host->RefreshNavigator();
    hb->AdvanceClock(1000);
    // Found again for each look, as the content offsets may move the buttons.
    const TPoint Hot = CentreOf(NBDI_NEXT), Pressed = CentreOf(NBDI_EDIT);
    // Edit pressed (mouse held on it)
    hb->MouseMove(Pressed.x, Pressed.y);
    hb->MouseDown(Pressed.x, Pressed.y);
    Pump();
    Host->Repaint();
    Pump();
    const TPoint O = At(Host, 0, 0);
    RECT R{O.x, O.y, O.x + Host->Width(), O.y + Host->Height()};
    TRawImage PressedShot{};
    PressedShot.Width = R.right - R.left;
    PressedShot.Height = R.bottom - R.top;
    PressedShot.Pixels = hb->ComposeScreen(R);
    hb->MouseUp(Pressed.x, Pressed.y);
    Pump();
    Source.Actions.clear();
    // Next hot
    hb->MouseMove(Hot.x, Hot.y);
    Pump();
    Host->Repaint();
    Pump();
    TRawImage HotShot{};
    HotShot.Width = PressedShot.Width;
    HotShot.Height = PressedShot.Height;
    HotShot.Pixels = hb->ComposeScreen(R);
    // Both shots cover the same rectangle, so appending the pixels puts the pressed row under the
    // hot one in a picture twice as high, 48 lines for a host of 24.
    TRawImage Both = HotShot;
    Both.Height *= 2;
    Both.Pixels.insert(Both.Pixels.end(), PressedShot.Pixels.begin(), PressedShot.Pixels.end());
    EXPECT_TRUE(MatchesReference(Both, "editors_more/tests/ref", std::string("navigator_") + Names[K])) << Names[K];
    // Takes the mouse off the host, so that no button is still hot when the next look is drawn.
    hb->MouseMove(0, 0);
    Pump();
  }
}

}  // namespace
