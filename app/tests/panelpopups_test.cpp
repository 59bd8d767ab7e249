// Pop-ups of the in-place editors of an inspector that sits in a dock panel:
// a date row's calendar, and a row's pop-up box whose chooser drops its own
// tree, opened and closed with the mouse and the keys, leave the panel the
// active one and tell nobody that it changed.
#include <functional>
#include <string>
#include <vector>

#include "app/tests/apptest.h"
#include "docking/kxdockmanager.h"
#include "docking/kxdockpanel.h"
#include "inplace/kxdate.h"
#include "inplace/kxpopupedit.h"
#include "inspector/kxdbinsp.h"
#include "inspector/kxdbinspkinds.h"
#include "platform/db/ado.h"
#include "platform/db/tests/dbtest.h"
#include "treechart/kxlookuptreeview.h"

namespace {

class PanelPopupsTest : public AppTest {
 protected:
  TForm* F = nullptr;
  TkxDockingManager* M = nullptr;
  TkxDockPanel *A = nullptr, *B = nullptr;
  TkxDBInspector* Insp = nullptr;
  TkxInspectorDBDateRow* DateRow = nullptr;
  TkxInspectorDBPopupRow* LinkRow = nullptr;
  TkxDBLookupTreeView* Chooser = nullptr;
  TADOTable* Table = nullptr;
  std::vector<std::string> Log;  // "A+", "A-", "changed" in the order they came

  // A form with a tab container of panels A and B; in A an inspector over a
  // record with a date and a link to a list, the link picked in a pop-up box
  // through a lookup tree over the list.
  void SetUp() override {
    AppTest::SetUp();
    const std::string File = Dir + "/d.t";
    MakeDatabase(File,
                 "CREATE TABLE t (tid INTEGER PRIMARY KEY, tdate DATETIME, tlink INTEGER);"
                 "INSERT INTO t VALUES (1, '2024-03-05 00:00:00', NULL);"
                 "CREATE TABLE lst (tid INTEGER PRIMARY KEY, tparent INTEGER, tname TEXT(20));"
                 "INSERT INTO lst VALUES (1, 0, '甲'); INSERT INTO lst VALUES (2, 0, '乙');");
    F = new TForm(Application, 0);
    F->SetBounds(60, 40, 700, 500);
    auto* Conn = NewObject<TADOConnection>(F);
    Conn->SetConnectionString(JetConnection(File));
    Table = NewObject<TADOTable>(F);
    Table->SetConnection(Conn);
    Table->SetTableName("t");
    auto* DS = NewObject<TDataSource>(F);
    DS->SetDataSet(Table);
    auto* List = NewObject<TADOTable>(F);
    List->SetConnection(Conn);
    List->SetTableName("lst");
    auto* ListDS = NewObject<TDataSource>(F);
    ListDS->SetDataSet(List);
    Table->Open();
    List->Open();
    M = new TkxDockingManager(F);
    auto* Site = NewObject<TkxDockSite>(F);
    Site->SetParent(F);
    Site->SetAlign(alClient);
    A = NewPanel("A");
    B = NewPanel("B");
    A->DockTo(Site, dtClient, -1);
    B->DockTo(A, dtClient, -1);
    Chooser = NewObject<TkxDBLookupTreeView>(F);
    Chooser->SetParent(A);
    Chooser->SetVisible(false);
    Chooser->SetListSource(ListDS);
    Chooser->SetKeyField("tid");
    Chooser->SetParentField("tparent");
    Chooser->SetListField("tname");
    Chooser->SetDisplayField("tname");
    Chooser->SetDataSource(DS);
    Chooser->SetDataField("tlink");
    Insp = NewObject<TkxDBInspector>(F);
    Insp->SetParent(A);
    Insp->SetBounds(10, 10, 260, 200);
    Insp->SetDataSource(DS);
    Insp->SetDefaultFields(false);
    DateRow = static_cast<TkxInspectorDBDateRow*>(Insp->AddRow(TkxInspectorDBDateRow::StaticClass()));
    DateRow->SetFieldName("tdate");
    LinkRow = static_cast<TkxInspectorDBPopupRow*>(Insp->AddRow(TkxInspectorDBPopupRow::StaticClass()));
    LinkRow->SetFieldName("tlink");
    LinkRow->SetPopupControl(Chooser);
    F->Show();
    Pump();
    A->Activate();
    Pump();
  }
  void TearDown() override {
    A->OnActivate = B->OnActivate = TkxActivateEvent();
    M->OnActiveDockControlChanged = TNotifyEvent();
    AppTest::TearDown();
  }
  TkxDockPanel* NewPanel(const char* Name) {
    auto* P = NewObject<TkxDockPanel>(F);
    P->SetName(Name);
    P->SetCaption(Name);
    P->SetBounds(0, 0, 300, 300);
    P->OnActivate = TkxActivateEvent(this, &PanelPopupsTest::Activated);
    return P;
  }
  void Activated(TkxCustomDockControl* C, bool Active) {
    Log.push_back(std::string(C->Name().c_str()) + (Active ? "+" : "-"));
  }
  void Changed(TObject*) { Log.push_back("changed"); }
  // Clicks the row's value, so that its editor is the one the keys reach,
  // and starts listening to the panels and the manager.
  void EditRow(TkxInspectorRow* Row) {
    const RECT Cell = ValueCell(Insp, Row);
    ClickAt(TPoint(Cell.left + 20, (Cell.top + Cell.bottom) / 2));
    ASSERT_TRUE(A->IsActive());
    ASSERT_EQ(Insp->FocusedNode(), Row->Node());
    Log.clear();
    M->OnActiveDockControlChanged = TNotifyEvent(this, &PanelPopupsTest::Changed);
  }
  void ClickButton(TkxInspectorRow* Row) {
    const RECT Cell = ValueCell(Insp, Row);
    ClickAt(TPoint(Cell.right - 6, (Cell.top + Cell.bottom) / 2));
  }
  static std::string Joined(const std::vector<std::string>& L) {
    std::string S;
    for (const std::string& E : L) S += (S.empty() ? "" : " ") + E;
    return S;
  }
};

// The date row's calendar opened by the editor's button or by Alt+Down and
// closed by Esc: the calendar has the focus while it is open, and the panel
// stays active all along.
TEST_F(PanelPopupsTest, ADateRowsCalendarLeavesThePanelActive) {
  for (bool ByMouse : {true, false}) {
    SCOPED_TRACE(ByMouse ? "the button" : "Alt+Down");
    EditRow(DateRow);
    auto* Edit = dynamic_cast<TkxInplaceDateEdit*>(Insp->CurrentEditor());
    ASSERT_NE(Edit, nullptr);
    if (ByMouse) {
      ClickButton(DateRow);
    } else {
      hb->Key(VK_DOWN, HeadlessBackend::Alt);
      Pump();
    }
    ASSERT_NE(Edit->DatePopup(), nullptr);
    ASSERT_TRUE(IsWindowVisible(Edit->DatePopup()->Handle()));
    EXPECT_EQ(GetFocus(), Edit->DatePopup()->Handle());
    EXPECT_TRUE(A->IsActive());
    hb->Key(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(IsWindowVisible(Edit->DatePopup()->Handle()));
    EXPECT_EQ(GetFocus(), Edit->Handle());
    EXPECT_TRUE(A->IsActive());
    EXPECT_EQ(Joined(Log), "");
  }
}

// Works the link row's pop-up box from the idle loop: a click on the chooser
// drops its tree, Down and Enter pick a node, Esc closes the box. The panel's
// state is noted at each step.
class TBoxWork : public TObject {
 public:
  HeadlessBackend* Hb = nullptr;
  TkxDBInspector* Insp = nullptr;
  TkxDBLookupTreeView* Chooser = nullptr;
  TkxDockPanel* Panel = nullptr;
  int Step = 0;
  bool Dropped = false, Picked = false, PanelActiveThroughout = true;
  void Idle(TObject*, bool& Done) {
    Done = false;
    auto* Edit = dynamic_cast<TkxInplacePopupEdit*>(Insp->CurrentEditor());
    if (!Edit || !Edit->PopupForm() || !Edit->PopupForm()->Visible()) return;
    if (!Panel->IsActive()) PanelActiveThroughout = false;
    if (++Step > 80) {  // never hang the test: give up and close
      Edit->PopupForm()->SetModalResult(mrCancel);
      return;
    }
    if (Step == 1) {
      const TPoint P = Chooser->ClientToScreen(TPoint(20, Chooser->Height() / 2));
      Hb->AdvanceClock(2000);
      Hb->Click(P.x, P.y);
    } else if (!Dropped) {
      if (!(Dropped = Chooser->DroppedDown())) return;
      Hb->Key(VK_DOWN);
      Hb->Key(VK_RETURN);
    } else if (!Picked && !Chooser->DroppedDown()) {
      Picked = true;
      Hb->Key(VK_ESCAPE);
    }
  }
};

// The link row's pop-up box opened by the editor's button: the box takes the
// focus, its chooser's tree drops down and takes it in turn, a node is
// picked, and Esc closes the box; the panel stays active all along and the
// pick is the record's.
TEST_F(PanelPopupsTest, APopupBoxAndItsChoosersTreeLeaveThePanelActive) {
  EditRow(LinkRow);
  ASSERT_NE(dynamic_cast<TkxInplacePopupEdit*>(Insp->CurrentEditor()), nullptr);
  TBoxWork Work;
  Work.Hb = hb;
  Work.Insp = Insp;
  Work.Chooser = Chooser;
  Work.Panel = A;
  Application->OnIdle = TIdleEvent(&Work, &TBoxWork::Idle);
  ClickButton(LinkRow);
  Application->OnIdle = TIdleEvent();
  EXPECT_TRUE(Work.Dropped);
  EXPECT_TRUE(Work.Picked);
  EXPECT_LE(Work.Step, 80) << "the box stayed open";
  EXPECT_TRUE(Work.PanelActiveThroughout);
  EXPECT_TRUE(A->IsActive());
  EXPECT_EQ(Joined(Log), "");
  EXPECT_EQ(Table->FieldByName("tlink")->AsString(), Chooser->KeyValue().AsString());
  EXPECT_FALSE(Chooser->KeyValue().IsNull());
}

}  // namespace
