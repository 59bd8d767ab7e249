// A pop-up edit of the editor framework that sits in a dock panel: opening and
// closing its pop-up with the mouse leaves the panel the active one and tells
// nobody that it changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docking/kxdockmanager.h"
#include "docking/kxdockpanel.h"
#include "editors/uxpopupedit.h"
#include "editors/uxpopupwindow.h"
#include "platform/backend/headless/headless.h"
#include "platform/controls/extctrls.h"
#include "platform/win/system.h"

namespace {

class DockedPopupsTest : public ::testing::Test {
 protected:
  HeadlessBackend* hb = nullptr;
  TForm* F = nullptr;
  TkxDockingManager* M = nullptr;
  TkxDockPanel *A = nullptr, *B = nullptr;
  std::vector<std::string> Log;  // "A+", "A-", "changed" in the order they came

  // The program's libraries are started once for the whole process.
  void SetUp() override {
    hb = &HeadlessBackend::Install();
    F = new TForm(Application, 0);
    F->SetBounds(60, 40, 700, 500);
    M = new TkxDockingManager(F);
    auto* Site = NewObject<TkxDockSite>(F);
    Site->SetParent(F);
    Site->SetAlign(alClient);
    A = NewPanel("A");
    B = NewPanel("B");
    A->DockTo(Site, dtClient, -1);
    B->DockTo(A, dtClient, -1);  // a tab container of A and B
    F->Show();
    Pump();
  }
  void TearDown() override {
    A->OnActivate = B->OnActivate = TkxActivateEvent();
    M->OnActiveDockControlChanged = TNotifyEvent();
    delete F;
    Pump();
  }
  TkxDockPanel* NewPanel(const char* Name) {
    auto* P = NewObject<TkxDockPanel>(F);
    P->SetName(Name);
    P->SetCaption(Name);
    P->SetBounds(0, 0, 300, 300);
    P->OnActivate = TkxActivateEvent(this, &DockedPopupsTest::Activated);
    return P;
  }
  void Activated(TkxCustomDockControl* C, bool Active) {
    Log.push_back(std::string(C->Name().c_str()) + (Active ? "+" : "-"));
  }
  void Changed(TObject*) { Log.push_back("changed"); }
  void Listen() {
    Log.clear();
    M->OnActiveDockControlChanged = TNotifyEvent(this, &DockedPopupsTest::Changed);
  }
  void Pump() { Application->ProcessMessages(); }
  void ClickAt(TPoint P) {
    hb->AdvanceClock(2000);
    hb->Click(P.x, P.y);
    Pump();
  }
  static std::string Joined(const std::vector<std::string>& L) {
    std::string S;
    for (const std::string& E : L) S += (S.empty() ? "" : " ") + E;
    return S;
  }
};

// Works a pop-up from the idle loop once it is shown: notes whether the panel
// is active and whether the pop-up holds the focus, then closes it by a click
// on the editor's button.
class TCloseByButton : public TObject {
 public:
  HeadlessBackend* Hb = nullptr;
  TuxPopupEdit* Edit = nullptr;
  TkxDockPanel* Panel = nullptr;
  int Steps = 0;
  bool Seen = false, Clicked = false, PanelActive = false, PopupFocused = false;
  void Idle(TObject*, bool& Done) {
    Done = false;
    TuxCustomPopupWindow* P = Edit->PopupWindow();
    if (!P->Visible()) return;
    if (++Steps > 50) return P->ClosePopup();  // never hang the test
    if (Clicked) return;
    Seen = true;
    PanelActive = Panel->IsActive();
    PopupFocused = P->Focused();
    Clicked = true;
    const TPoint B = Edit->ClientToScreen(TPoint(Edit->Width() - 6, Edit->Height() / 2));
    Hb->AdvanceClock(2000);
    Hb->Click(B.x, B.y);
  }
};

// A pop-up edit in panel A (a page of a tab container) opened and closed by
// clicks on its button: the pop-up takes the focus while it is open, and the
// panel stays active all along with nobody told.
TEST_F(DockedPopupsTest, APopupEditInsideThePanelLeavesItActive) {
  auto* Hosted = NewObject<TPanel>(F);
  Hosted->SetParent(F);
  Hosted->SetVisible(false);
  auto* E = NewObject<TuxPopupEdit>(F);
  E->SetParent(A);
  E->SetBounds(10, 10, 160, 21);
  E->Properties()->SetPopupControl(Hosted);
  A->Activate();
  Pump();
  ClickAt(E->ClientToScreen(TPoint(20, 10)));
  ASSERT_TRUE(A->IsActive());
  Listen();
  TCloseByButton Close;
  Close.Hb = hb;
  Close.Edit = E;
  Close.Panel = A;
  Application->OnIdle = TIdleEvent(&Close, &TCloseByButton::Idle);
  ClickAt(E->ClientToScreen(TPoint(E->Width() - 6, 10)));  // its button
  Application->OnIdle = TIdleEvent();
  ASSERT_TRUE(Close.Seen);
  EXPECT_LE(Close.Steps, 50) << "the button left the pop-up open";
  EXPECT_TRUE(Close.PopupFocused);
  EXPECT_TRUE(Close.PanelActive);
  EXPECT_FALSE(E->PopupWindow()->Visible());
  EXPECT_TRUE(A->IsActive());
  EXPECT_EQ(Joined(Log), "");
}

}  // namespace
