// The pop-up editor and its form: hosting a control and giving it back,
// sizes, placement against the work area, the close-up verdict and text,
// circular hosts, nested pop-ups, the sizing corner and the local loop.
#include "inplace/tests/kxtest.h"

#include <deque>
#include <functional>
#include <memory>

#include "inplace/kxpopupedit.h"
#include "inplace/tests/idlescript.h"
#include "platform/controls/extctrls.h"

namespace {

// Supplies the editor's close-up and close-query handlers. A test sets the fields, the handlers
// copy them into the by-reference arguments, and CloseUps counts the close-ups. The fields keep
// their values from one pop-up to the next within a test.
class Verdicts : public TObject {
 public:
  AnsiString NewText;
  bool Accept = true;
  bool CanClose = true;
  int CloseUps = 0;
  void CloseUp(TObject*, AnsiString& Text, bool& AAccept) {
    ++CloseUps;
    // An empty NewText means "leave the text alone", so these handlers cannot be used to set an
    // empty text.
    if (!NewText.empty()) Text = NewText;
    // The verdict is only ever lowered: with Accept true, a close-up that arrives as abandoned
    // stays abandoned.
    if (!Accept) AAccept = false;
  }
  void CloseQuery(TObject*, bool& Can) { Can = CanClose; }
};

// A test queues steps in Script, which is hooked to the application's idle event, and then calls
// Open(). The steps act while the pop-up's own loop is running, so one of them has to close the
// form. Hosted starts inside Home at an offset of its own, so that its return to the right parent
// and place can be checked.
class KxPopupEditTest : public InplaceTest {
 protected:
  TkxInplacePopupEdit* E = nullptr;
  TIdleScript Script;
  Verdicts V;
  TBox* Hosted = nullptr;
  TPanel* Home = nullptr;
  void SetUp() override {
    InplaceTest::SetUp();
    E = NewEditor<TkxInplacePopupEdit>();
    Script.Edit = E;
    Application->OnIdle = TIdleEvent(&Script, &TIdleScript::Idle);
    E->OnCloseUp = TkxPopupEditCloseUpEvent(&V, &Verdicts::CloseUp);
    E->OnCloseQuery = TkxPopupEditCloseQueryEvent(&V, &Verdicts::CloseQuery);
    Home = NewObject<TPanel>(Form);
    Home->SetParent(Form);
    Home->SetBounds(10, 220, 200, 60);
    Hosted = NewObject<TBox>(Form);
    Hosted->SetParent(Home);
    Hosted->SetBounds(5, 6, 150, 80);
  }
  void TearDown() override {
    // The idle event points into Script, a member of this fixture, so it is unhooked before the
    // fixture goes away.
    Application->OnIdle = TIdleEvent();
    InplaceTest::TearDown();
  }
  // Drops the pop-up down; steps left when its loop has ended run afterwards.
  void Open() {
    E->DropDown();
    Pump();
    while (!Script.Steps.empty()) {
      // The step is copied and removed before it runs, so it may add steps to the queue itself.
      auto step = Script.Steps.front();
      Script.Steps.pop_front();
      step();
    }
  }
  // Steps that look, once the input sent before them has been handled,
  // whether the pop-up form is still shown (the first look that finds it
  // hidden, or the last one, decides).
  void CheckShownAfterInput(bool& Shown) {
    // Each queued step holds its own copy of the captures, so the flag has to be shared between
    // them and must outlive this call. Shown is captured by reference and must live until Open()
    // returns. If the third look finds the form hidden, Shown becomes false and the other 47 do
    // nothing; if all 50 find it visible, the last one sets true.
    auto decided = std::make_shared<bool>(false);
    for (int i = 0; i < 50; ++i)
      Script.Steps.push_back([this, &Shown, decided, last = i == 49] {
        // Later looks must not overwrite the answer, and they may run after the loop has ended.
        if (*decided) return;
        const bool visible = E->PopupForm()->Visible();
        if (!visible || last) {
          Shown = visible;
          *decided = true;
        }
      });
  }
};

TEST_F(KxPopupEditTest, SizeLimits) {
  // Raising the minimum lifts the current height with it, though no height was set.
  E->SetPopupMinHeight(300);
  EXPECT_EQ(300, E->PopupHeight());
  // A negative minimum is stored as 0, which is why the height of 40 below is accepted.
  E->SetPopupMinHeight(-5);
  EXPECT_EQ(0, E->PopupMinHeight());
  E->SetPopupHeight(40);
  EXPECT_EQ(40, E->PopupHeight());
  E->SetPopupMinWidth(120);
  // 50 lies under the minimum of 120 just set, so the width becomes 120.
  E->SetPopupWidth(50);
  EXPECT_EQ(120, E->PopupWidth());
}

TEST_F(KxPopupEditTest, HostsTheControlAndGivesItBack) {
  E->SetPopupControl(Hosted);
  Activate(E, kxRect(20, 30, 180, 50), Variant("abc"));
  TRect client;
  TWinControl* parentWhileShown = nullptr;
  // Parent and client size exist only while the form is shown, so the step saves them for the
  // checks after Open().
  Script.Steps.push_back([&] {
    client = E->PopupForm()->ClientRect();
    parentWhileShown = Hosted->Parent();
    EXPECT_TRUE(E->PopupShowing());
    // The focus stays in the editor while the form is open.
    EXPECT_TRUE(E->IsFocused());
    EXPECT_EQ(1u, kxPopupEditFormList().size());
    E->PopupForm()->SetModalResult(mrOk);
  });
  Open();
  EXPECT_EQ(E->PopupForm(), parentWhileShown);
  // The form's client area takes the hosted control's size of 150 by 80.
  EXPECT_EQ(150, client.right);
  EXPECT_EQ(80, client.bottom);
  EXPECT_FALSE(E->PopupShowing());
  EXPECT_TRUE(kxPopupEditFormList().empty());
  EXPECT_EQ(Home, Hosted->Parent());
  // The old bounds again: 5 + 150 = 155 and 6 + 80 = 86.
  EXPECT_EQ(kxRect(5, 6, 155, 86), Hosted->BoundsRect());
  EXPECT_EQ(alNone, Hosted->Align());
  EXPECT_TRUE(Hosted->Visible());
  EXPECT_EQ(1, V.CloseUps);
  EXPECT_EQ(nullptr, E->CurrentPopup());
}

TEST_F(KxPopupEditTest, FixedSizeIsRememberedAfterResizing) {
  // Without automatic sizing, the pop-up width and height are the form's outer size, frame
  // included.
  E->PopupAutoSize = false;
  E->SetPopupWidth(260);
  E->SetPopupHeight(180);
  Activate(E, kxRect(20, 30, 180, 50), Variant("abc"));
  TRect outer;
  Script.Steps.push_back([&] {
    outer = E->PopupForm()->BoundsRect();
    E->PopupForm()->SetBounds(outer.left, outer.top, 300, 220);
    E->PopupForm()->SetModalResult(mrCancel);
  });
  Open();
  EXPECT_EQ(260, outer.Width());
  EXPECT_EQ(180, outer.Height());
  // The new size is kept even though the pop-up was cancelled.
  EXPECT_EQ(300, E->PopupWidth());
  EXPECT_EQ(220, E->PopupHeight());
}

TEST_F(KxPopupEditTest, VerdictAndTextOfTheCloseUp) {
  Activate(E, kxRect(20, 30, 180, 50), Variant("abc"));
  V.NewText = "chosen";
  Script.Steps.push_back([&] { E->PopupForm()->SetModalResult(mrOk); });
  Open();
  EXPECT_EQ("chosen", E->Text());
  EXPECT_TRUE(E->Modified());
  // Abandoned: unchanged.
  V.NewText = "other";
  Script.Steps.push_back([&] { E->PopupForm()->SetModalResult(mrCancel); });
  Open();
  EXPECT_EQ("chosen", E->Text());
  // Refused by OnCloseQuery: the form stays open with ModalResult back at 0.
  V.CanClose = false;
  int afterRefusal = -1;
  bool visibleAfterRefusal = false;
  Script.Steps.push_back([&] { E->PopupForm()->SetModalResult(mrOk); });
  // This step can only see a visible form if the refusal kept the loop running.
  Script.Steps.push_back([&] {
    afterRefusal = E->PopupForm()->ModalResult();
    visibleAfterRefusal = E->PopupForm()->Visible();
    // Consent is restored before the cancel, so that a query cannot refuse it too and keep the
    // loop going.
    V.CanClose = true;
    E->PopupForm()->SetModalResult(mrCancel);
  });
  Open();
  EXPECT_EQ(0, afterRefusal);
  EXPECT_TRUE(visibleAfterRefusal);
  // A read-only editor is never changed.
  E->SetReadOnly(true);
  V.NewText = "never";
  Script.Steps.push_back([&] { E->PopupForm()->SetModalResult(mrOk); });
  Open();
  EXPECT_EQ("chosen", E->Text());
}

TEST_F(KxPopupEditTest, CircularHostsAreRefused) {
  Activate(E, kxRect(20, 30, 180, 50), Variant("abc"));
  // The host contains the editor, so hosting it would put the editor inside its own pop-up.
  E->SetPopupControl(Host);
  try {
    E->ShowPopupForm();
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ("Circular referencing is not allowed", AnsiString(e.what()));
  }
  EXPECT_FALSE(E->PopupShowing());
  // The shortest circle: the editor as its own pop-up control.
  E->SetPopupControl(E);
  EXPECT_THROW(E->ShowPopupForm(), Exception);
}

TEST_F(KxPopupEditTest, PlacedAgainstTheWorkArea) {
  TRect work;
  kxGetMonitorWorkArea(kxPoint(0, 0), work);
  // The form ends 10 pixels short of the work area's right and bottom edges. A pop-up of 400 by
  // 200 then fits neither below the editor nor to the right from its left edge, so it has to open
  // above and right-aligned.
  Form->SetBounds(work.right - 260, work.bottom - 90, 250, 80);
  Host->SetBounds(0, 0, 240, 60);
  Pump();
  E->PopupAutoSize = false;
  E->SetPopupWidth(400);
  E->SetPopupHeight(200);
  Activate(E, kxRect(10, 10, 200, 28), Variant("abc"));
  RECT er;
  GetWindowRect(E->Handle(), &er);
  TRect bounds;
  // The expected corner is 0, so a different start value shows that the step really ran.
  Byte corner = 9;
  Script.Steps.push_back([&] {
    bounds = E->PopupForm()->BoundsRect();
    corner = E->PopupForm()->SizeGripCorner;
    // The corners the user may drag: only those away from the editor (above, right-aligned: top-left).
    RECT wr;
    GetWindowRect(E->PopupForm()->Handle(), &wr);
    EXPECT_EQ(HTTOPLEFT, kxPopupFormBorderHitTest(TRect(wr), kxPoint(wr.left + 1, wr.top + 1)));
    // The bottom right corner touches the editor here, so it must not act as a sizing corner.
    LRESULT hit = SendMessageA(E->PopupForm()->Handle(), WM_NCHITTEST, 0, MakeLParam(wr.right - 2, wr.bottom - 2));
    EXPECT_NE(HTBOTTOMRIGHT, hit);
    MINMAXINFO mm;
    SendMessageA(E->PopupForm()->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
    EXPECT_EQ(100, mm.ptMinTrackSize.x);
    E->PopupForm()->SetModalResult(mrCancel);
  });
  Open();
  EXPECT_EQ(0, corner);
  // The form's bottom edge meets the editor's top, hence the editor's top less the height of 200.
  EXPECT_EQ(er.top - 200, bounds.top);
  EXPECT_EQ(er.right, bounds.right);
}

TEST_F(KxPopupEditTest, NestedPopupsCloseInnerFirst) {
  // The outer pop-up hosts a panel with a second pop-up editor.
  auto* panel = NewObject<TPanel>(Form);
  panel->SetBounds(0, 0, 200, 100);
  auto* innerHost = NewObject<TTestContainer>(panel);
  innerHost->SetParent(panel);
  innerHost->SetBounds(0, 0, 190, 90);
  auto* inner = NewObject<TkxInplacePopupEdit>(innerHost);
  inner->SetParent(innerHost);
  E->SetPopupControl(panel);
  Activate(E, kxRect(20, 30, 180, 50), Variant("outer"));
  std::vector<TkxPopupEditForm*> order;
  size_t nested = 0;
  Script.Steps.push_back([&] {
    inner->ShowInRect(kxRect(5, 5, 120, 25));
    // The inner pop-up opens from within a step of the outer one, so the next step finds both
    // forms in the list.
    inner->DropDown();
  });
  Script.Steps.push_back([&] {
    nested = kxPopupEditFormList().size();
    // Closing the outer form closes the inner one first.
    E->PopupForm()->ClosePopup(false);
  });
  Open();
  EXPECT_EQ(2u, nested);
  EXPECT_TRUE(kxPopupEditFormList().empty());
  EXPECT_FALSE(inner->PopupShowing());
  EXPECT_FALSE(E->PopupShowing());
  // Hosting changes the panel's parent for a while, but never its owner.
  EXPECT_EQ(Form, panel->Owner());
}

// Clicking the host form outside the pop-up abandons it; the click that lands
// on the editor's own button closes it without opening it again.
TEST_F(KxPopupEditTest, AClickOutsideThePopupAbandonsIt) {
  Activate(E, kxRect(20, 30, 180, 50), Variant("abc"));
  V.NewText = "never";
  RECT er;
  GetWindowRect(E->Handle(), &er);
  const TPoint button = kxPoint(er.right - 4, (er.top + er.bottom) / 2);
  struct Case {
    const char* Name;
    TPoint At;
  } cases[] = {{"host form", At(Form, 380, 270)}, {"drop-down button", button}};
  for (const Case& c : cases) {
    // Both flags start at the value that fails, so steps that never ran cannot pass the test.
    bool openBefore = false, openAfter = true;
    Script.Steps.push_back([&] {
      openBefore = E->PopupForm()->Visible();
      // Two seconds lie well beyond the usual double-click time, so clicks of successive cases do
      // not pair up.
      hb->AdvanceClock(2000);
      hb->Click(c.At.x, c.At.y);
    });
    CheckShownAfterInput(openAfter);
    // V counts across both cases, so each is measured from its own starting value.
    const int closeUps = V.CloseUps;
    Open();
    EXPECT_TRUE(openBefore) << c.Name;
    EXPECT_FALSE(openAfter) << c.Name;
    EXPECT_FALSE(E->PopupShowing()) << c.Name;
    EXPECT_EQ(closeUps + 1, V.CloseUps) << c.Name;
    EXPECT_EQ("abc", E->Text()) << c.Name;
  }
}

// Alt+F4 and the close button of a system-panel bar ask OnCloseQuery; a
// refusal keeps the pop-up open, a consent closes it abandoned.
TEST_F(KxPopupEditTest, CloseCommandsAskTheCloseQuery) {
  E->PopupFormBorderStyle = pbsSysPanel;
  Activate(E, kxRect(20, 30, 180, 50), Variant("abc"));
  auto pressAltF4 = [&] { hb->Key(VK_F4, HeadlessBackend::Alt); };
  auto clickCloseButton = [&] {
    const TRect b = E->PopupForm()->BoundsRect();
    hb->AdvanceClock(2000);
    // Aims 10 pixels in from the left and at half the height of the bar along the form's lower
    // edge.
    hb->Click(b.left + 10, b.bottom - E->PopupForm()->BarHeight() / 2 - 1);
  };
  struct Case {
    const char* Name;
    std::function<void()> Close;
  } cases[] = {{"Alt+F4", pressAltF4}, {"close button", clickCloseButton}};
  for (const Case& c : cases) {
    V.CanClose = false;
    bool openAfterRefusal = false, openAfterConsent = true;
    Script.Steps.push_back([&] { c.Close(); });
    CheckShownAfterInput(openAfterRefusal);
    Script.Steps.push_back([&] {
      // Consent is given inside the step because the steps run only in Open(); set out here, it
      // would already apply to the first request.
      V.CanClose = true;
      c.Close();
    });
    CheckShownAfterInput(openAfterConsent);
    const int closeUps = V.CloseUps;
    Open();
    EXPECT_TRUE(openAfterRefusal) << c.Name;
    EXPECT_FALSE(openAfterConsent) << c.Name;
    // Two requests but one close-up: a refused request does not raise OnCloseUp.
    EXPECT_EQ(closeUps + 1, V.CloseUps) << c.Name;
    EXPECT_FALSE(E->PopupShowing()) << c.Name;
  }
}

// The system menu of a sizeable pop-up offers Size first and no Move.
TEST_F(KxPopupEditTest, TheSystemMenuOffersSizeButNoMove) {
  Activate(E, kxRect(20, 30, 180, 50), Variant("abc"));
  std::vector<UINT> ids;
  Script.Steps.push_back([&] {
    // FALSE asks for the window's current menu; TRUE would reset it to the system's default. The
    // ids are collected now because the checks run after the form has closed.
    HMENU m = GetSystemMenu(E->PopupForm()->Handle(), FALSE);
    for (int i = 0; m && i < GetMenuItemCount(m); ++i) ids.push_back(GetMenuItemID(m, i));
    E->PopupForm()->SetModalResult(mrCancel);
  });
  Open();
  // Stops the test when there was no menu, since front() needs at least one entry.
  ASSERT_FALSE(ids.empty());
  EXPECT_EQ(UINT(SC_SIZE), ids.front());
  EXPECT_EQ(ids.end(), std::find(ids.begin(), ids.end(), UINT(SC_MOVE)));
}

// A click into an outer pop-up closes only the pop-up opened from it; a click
// outside both closes both, the inner one first.
TEST_F(KxPopupEditTest, ClicksCloseNestedPopupsFromTheInsideOut) {
  auto* panel = NewObject<TPanel>(Form);
  panel->SetBounds(0, 0, 220, 120);
  auto* innerHost = NewObject<TTestContainer>(panel);
  innerHost->SetParent(panel);
  innerHost->SetBounds(0, 0, 210, 60);
  auto* inner = NewObject<TkxInplacePopupEdit>(innerHost);
  inner->SetParent(innerHost);
  auto* innerControl = NewObject<TBox>(Form);
  innerControl->SetBounds(0, 0, 60, 40);
  inner->SetPopupControl(innerControl);
  // Logs only the order of the close-ups and leaves text and verdict as they came.
  struct Order {
    std::vector<std::string>* Log;
    const char* Name;
    void CloseUp(TObject*, AnsiString&, bool&) { Log->push_back(Name); }
  };
  std::vector<std::string> closed;
  Order innerOrder{&closed, "inner"}, outerOrder{&closed, "outer"};
  inner->OnCloseUp = TkxPopupEditCloseUpEvent(&innerOrder, &Order::CloseUp);
  E->OnCloseUp = TkxPopupEditCloseUpEvent(&outerOrder, &Order::CloseUp);
  E->SetPopupControl(panel);
  Activate(E, kxRect(20, 30, 180, 50), Variant("outer"));
  std::size_t open = 0, afterInside = 0;
  Script.Steps.push_back([&] {
    inner->ShowInRect(kxRect(5, 5, 150, 25));
    RECT r;
    GetWindowRect(inner->Handle(), &r);
    hb->AdvanceClock(2000);
    // Opens the inner pop-up by a click on its button, so real mouse input passes through the
    // outer pop-up.
    hb->Click(r.right - 4, (r.top + r.bottom) / 2);
  });
  Script.Steps.push_back([&] {
    open = kxPopupEditFormList().size();
    const TRect o = E->PopupForm()->BoundsRect();
    hb->AdvanceClock(2000);
    // This point lies on the outer panel, below innerHost and clear of the small inner pop-up, so
    // the click belongs to the outer form alone.
    hb->Click(o.right - 20, o.bottom - 15);
  });
  Script.Steps.push_back([&] {
    afterInside = kxPopupEditFormList().size();
    const TPoint away = At(Form, 380, 270);
    hb->AdvanceClock(2000);
    hb->Click(away.x, away.y);
  });
  Script.Steps.push_back([&] {});
  Open();
  EXPECT_EQ(2u, open);
  EXPECT_EQ(1u, afterInside);
  EXPECT_EQ((std::vector<std::string>{"inner", "outer"}), closed);
  EXPECT_TRUE(kxPopupEditFormList().empty());
  EXPECT_FALSE(E->PopupShowing());
}

// The editor destroyed while its pop-up is shown (its host rebuilding its
// editors): the loop ends, the form goes, and the hosted control is home again.
TEST_F(KxPopupEditTest, AnEditorDestroyedWhileItsPopupShowsEndsTheLoop) {
  E->SetPopupControl(Hosted);
  Activate(E, kxRect(20, 30, 180, 50), Variant("abc"));
  bool hostedMoved = false;
  Script.Steps.push_back([&] {
    hostedMoved = Hosted->Parent() == E->PopupForm();
    // The editor goes while its own DropDown() is still on the call stack. E and the script's
    // pointer are cleared at once, so that nothing reaches the deleted object through them.
    delete E;
    E = nullptr;
    Script.Edit = nullptr;
  });
  // E is null once this returns, so the checks below use only the hosted control and the global
  // form list.
  E->DropDown();
  Pump();
  EXPECT_TRUE(hostedMoved);
  EXPECT_TRUE(kxPopupEditFormList().empty());
  EXPECT_EQ(Home, Hosted->Parent());
  EXPECT_EQ(kxRect(5, 6, 155, 86), Hosted->BoundsRect());
  EXPECT_TRUE(Hosted->Visible());
}

}  // namespace
