// A table view's mouse paths beyond its cells, as the user takes them:
// dragging onto the view and out of it (a panel dragged over a collapsed group
// row opens it once the pointer has rested on its expand button, a drop on a
// row focuses it when the view asks for that, records dragged out of the view
// reach the control they are dropped on), and the view's context menu opened
// by the right button and by the keyboard; hints under a resting pointer; and
// the focus leaving the view by Tab from its last cell.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "grid/tests/gridtablefixture.h"
#include "editors_more/uxnavigator.h"
#include "grid/uxgridrows.h"
#include "grid/uxgridediting.h"
#include "grid/uxgridtablecontroller.h"
#include "grid/uxgridtableinfo.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/strings.h"

namespace {

class DragDropTest : public TableViewFixture {
 protected:
  TuxGridTableView* View = nullptr;
  TuxGridColumn *Name = nullptr, *Role = nullptr;
  TPanel* Panel = nullptr;
  int ViewDrops = 0, PanelDrops = 0;
  TObject* PanelSource = nullptr;

  void Over(TObject*, TObject*, int, int, TDragState, bool& Accept) { Accept = true; }
  void ViewDrop(TObject*, TObject*, int, int) { ++ViewDrops; }
  void PanelDrop(TObject*, TObject* Source, int, int) {
    ++PanelDrops;
    PanelSource = Source;
  }

  void SetUp() override {
    SetUpGrid(TRect{0, 0, 520, 320}, TRect{0, 0, 400, 300});
    View = AddView<TuxGridTableView>();
    Name = AddTextColumn(View, "Name", 150);
    Role = AddTextColumn(View, "Role", 150);
    const char* People[][2] = {{"林黛玉", "主角"}, {"贾宝玉", "主角"}, {"王熙凤", "配角"},
                               {"薛宝钗", "配角"}, {"晴雯", "丫鬟"}};
    TuxCustomDataController* DC = View->DataController();
    DC->BeginUpdate();
    DC->SetRecordCount(5);
    for (int R = 0; R < 5; ++R) {
      DC->SetValue(R, 0, Utf8ToAnsi(People[R][0]));
      DC->SetValue(R, 1, Utf8ToAnsi(People[R][1]));
    }
    DC->EndUpdate();
    View->Site()->OnDragOver = TDragOverEvent(this, &DragDropTest::Over);
    View->Site()->OnDragDrop = TDragDropEvent(this, &DragDropTest::ViewDrop);
    Panel = new TPanel(Form);
    Panel->SetParent(Form);
    Panel->SetBounds(420, 10, 80, 80);
    Panel->SetDragMode(dmAutomatic);
    Panel->OnDragOver = TDragOverEvent(this, &DragDropTest::Over);
    Panel->OnDragDrop = TDragDropEvent(this, &DragDropTest::PanelDrop);
    Form->Show();
    Pump();
  }

  int Rows() const { return View->DataController()->GetRowCount(); }
  TPoint Screen(TControl* C, const TPoint& P) { return C->ClientToScreen(P); }
  TPoint ExpandButton() {
    return FindViewHit(View, [](TuxCustomGridHitTest* H) { return H->GetHitTestCode() == 108; }, 2);
  }
  // The middle of a data cell of the record at Row.
  TPoint RowPoint(int Row) {
    return FindViewHit(
        View,
        [Row](TuxCustomGridHitTest* H) {
          auto* R = dynamic_cast<TuxGridRecordCellHitTest*>(H);
          return R && R->GridRecord() && R->GridRecord()->Index == Row;
        },
        3);
  }
  void MoveTo(const TPoint& S) {
    hb->MouseMove(S.x, S.y);
    Pump();
  }
  // Presses on the panel and drags far enough for the drag to start.
  void StartPanelDrag() {
    const TPoint A = Screen(Panel, TPoint{40, 40});
    hb->AdvanceClock(2000);
    MoveTo(A);
    hb->MouseDown(A.x, A.y);
    Pump();
    MoveTo(TPoint{A.x - 15, A.y});
    ASSERT_EQ(DragControl(), Panel);
  }
  void Rest(unsigned Ms) {
    hb->AdvanceClock(Ms);
    Pump();
  }
};

// The pointer resting on a collapsed group row's expand button during a drag
// opens the row after the grid's delay; passing over it does not.
TEST_F(DragDropTest, RestingOnAnExpandButtonDuringADragOpensTheGroup) {
  Role->SetGroupIndex(0);
  Pump();
  ASSERT_EQ(Rows(), 3) << "three collapsed group rows";
  TPoint Expand = ExpandButton();
  ASSERT_GE(Expand.x, 0);
  const TPoint OnExpand = Screen(View->Site(), Expand);
  StartPanelDrag();
  // Passing over: the pointer moves on before the delay ends.
  MoveTo(OnExpand);
  Rest(Grid->DragOpenDelay() / 2);
  MoveTo(Screen(View->Site(), TPoint{Expand.x + 120, View->Site()->ClientHeight() - 5}));
  Rest(Grid->DragOpenDelay());
  EXPECT_EQ(Rows(), 3) << "a button passed over stays closed";
  // Resting on it.
  MoveTo(OnExpand);
  Rest(Grid->DragOpenDelay() - 10);
  EXPECT_EQ(Rows(), 3) << "not before the delay";
  Rest(20);
  EXPECT_GT(Rows(), 3) << "the group opened under the resting pointer";
  hb->MouseUp(OnExpand.x, OnExpand.y);
  Pump();
  EXPECT_EQ(DragControl(), nullptr);
  // Without drag opening the pointer may rest as long as it likes.
  View->DataController()->Groups()->FullCollapse();
  View->TableOptionsBehavior()->SetDragOpening(false);
  Pump();
  ASSERT_EQ(Rows(), 3);
  StartPanelDrag();
  MoveTo(Screen(View->Site(), ExpandButton()));
  Rest(Grid->DragOpenDelay() * 2);
  EXPECT_EQ(Rows(), 3);
  hb->Key(VK_ESCAPE);
  Pump();
}

// A drop on a row focuses that row when the view focuses on the drop, and
// the view's drop event runs.
TEST_F(DragDropTest, ADropOnARowFocusesItWhenAsked) {
  const struct {
    TuxGridDragFocusing Focusing;
    int Focused;
  } Cases[] = {{dfNone, 0}, {dfDragDrop, 3}};
  for (const auto& K : Cases) {
    SCOPED_TRACE(int(K.Focusing));
    View->DataController()->ChangeFocusedRowIndex(0);
    View->TableOptionsBehavior()->SetDragFocusing(K.Focusing);
    Pump();
    const int Drops = ViewDrops;
    StartPanelDrag();
    const TPoint P = Screen(View->Site(), RowPoint(3));
    MoveTo(P);
    hb->MouseUp(P.x, P.y);
    Pump();
    EXPECT_EQ(ViewDrops, Drops + 1);
    EXPECT_EQ(View->DataController()->GetFocusedRowIndex(), K.Focused);
  }
}

// Records dragged out of a view whose drag mode is automatic reach the
// control they are dropped on, the view's site as the source.
TEST_F(DragDropTest, RecordsDraggedOutOfTheViewReachTheirTarget) {
  View->SetDragMode(dmAutomatic);
  Pump();
  const TPoint A = Screen(View->Site(), RowPoint(1));
  hb->AdvanceClock(2000);
  MoveTo(A);
  // The press waits for the drag gesture: the move comes before the press is
  // handled, as a real hand gives it.
  hb->MouseDown(A.x, A.y);
  MoveTo(TPoint{A.x, A.y + 15});
  EXPECT_EQ(DragControl(), View->Site());
  const TPoint T = Screen(Panel, TPoint{40, 40});
  MoveTo(T);
  hb->MouseUp(T.x, T.y);
  Pump();
  EXPECT_EQ(PanelDrops, 1);
  EXPECT_EQ(PanelSource, View->Site());
  EXPECT_EQ(View->DataController()->GetFocusedRowIndex(), 1) << "the pressed row is the dragged one";
  EXPECT_EQ(DragControl(), nullptr);
}

// Runs the next step each time a menu's loop waits for input; a menu left
// open when the steps ran out is closed.
std::deque<std::function<void()>> gMenuSteps;
HeadlessBackend* gMenuHb = nullptr;
bool gMenuOverrun = false;

LRESULT MenuIdleHook(int Code, WPARAM W, LPARAM L) {
  auto* Cwp = reinterpret_cast<CWPSTRUCT*>(L);
  if (Code == HC_ACTION && Cwp->message == WM_ENTERIDLE && Cwp->wParam == MSGF_MENU) {
    if (gMenuSteps.empty()) {
      gMenuOverrun = true;
      for (int I = 0; I < 4; ++I) gMenuHb->Key(VK_ESCAPE);
    } else {
      auto Step = gMenuSteps.front();
      gMenuSteps.pop_front();
      Step();
    }
  }
  return CallNextHookEx(nullptr, Code, W, L);
}

class TMenuListener : public TuxCustomGridNotification {
  PV_CLASS(TMenuListener, TuxCustomGridNotification)
 public:
  std::vector<bool> Menus;
  Byte NotificationKinds() override { return Byte(1 << gnkContextMenu); }
  void Notify(Byte Kind, TObject* Data, bool& Handled) override {
    if (auto* M = dynamic_cast<TuxGridContextMenuNotificationData*>(Data); M && Kind == gnkContextMenu) {
      Menus.push_back(M->FromKeyboard);
      Handled = true;
    }
  }
};

class ContextMenuTest : public DragDropTest {
 protected:
  HHOOK Hook = nullptr;
  TPopupMenu* Menu = nullptr;
  std::vector<std::string> Chosen;
  TComponent* PoppedFor = nullptr;
  void ItemClick(TObject* Sender) {
    Chosen.push_back(static_cast<TMenuItem*>(Sender)->Caption());
    PoppedFor = Menu->PopupComponent();
  }
  void SetUp() override {
    DragDropTest::SetUp();
    gMenuHb = hb;
    gMenuSteps.clear();
    gMenuOverrun = false;
    Hook = SetWindowsHookExA(WH_CALLWNDPROC, MenuIdleHook, nullptr, 0);
    Menu = new TPopupMenu(Form);
    for (const char* Caption : {"Open", "Delete"}) {
      auto* Item = new TMenuItem(Menu);
      Item->SetCaption(Caption);
      Item->OnClick = TNotifyEvent(this, &ContextMenuTest::ItemClick);
      Menu->Items()->Add(Item);
    }
    View->SetPopupMenu(Menu);
    Pump();
  }
  void TearDown() override {
    UnhookWindowsHookEx(Hook);
    DragDropTest::TearDown();
  }
};

// The right button over a row, Shift+F10 and the menu key in the focused
// view open the view's menu, whose choice runs with the view's site as the
// menu's component. Without a menu the grid's listeners hear the request and
// whether the keyboard made it.
TEST_F(ContextMenuTest, TheViewsMenuOpensByTheRightButtonAndTheKeyboard) {
  TMenuListener Listener;
  Grid->RegisterNotification(&Listener);
  const auto RightButton = [&] {
    const TPoint P = Screen(View->Site(), RowPoint(2));
    hb->AdvanceClock(2000);
    MoveTo(P);
    hb->MouseDown(P.x, P.y, HeadlessBackend::Right);
    hb->MouseUp(P.x, P.y, HeadlessBackend::Right);
  };
  const struct {
    const char* Name;
    bool WithMenu;
    std::function<void()> Ask;
    bool FromKeyboard;
  } Cases[] = {
      {"right button", true, RightButton, false},
      {"Shift+F10", true, [&] { hb->Key(VK_F10, HeadlessBackend::Shift); }, true},
      {"menu key", true, [&] { hb->Key(VK_APPS); }, true},
      {"right button without a menu", false, RightButton, false},
      {"menu key without a menu", false, [&] { hb->Key(VK_APPS); }, true},
  };
  View->Site()->SetFocus();
  Pump();
  ASSERT_TRUE(View->Site()->Focused());
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    View->SetPopupMenu(K.WithMenu ? Menu : nullptr);
    Chosen.clear();
    PoppedFor = nullptr;
    Listener.Menus.clear();
    gMenuOverrun = false;
    if (K.WithMenu)
      gMenuSteps = {[&] { hb->Key(VK_DOWN); }, [&] { hb->Key(VK_DOWN); }, [&] { hb->Key(VK_RETURN); }};
    K.Ask();
    Pump();
    EXPECT_FALSE(gMenuOverrun);
    if (K.WithMenu) {
      EXPECT_EQ(Chosen, std::vector<std::string>{"Delete"});
      EXPECT_EQ(PoppedFor, View->Site());
      EXPECT_TRUE(Listener.Menus.empty()) << "a shown menu answers the request";
    } else {
      EXPECT_TRUE(Chosen.empty());
      EXPECT_EQ(Listener.Menus, std::vector<bool>{K.FromKeyboard});
    }
    gMenuSteps.clear();
  }
  Grid->UnregisterNotification(&Listener);
}

// The pointer resting on a navigator button shows the button's hint only
// with the view's navigator hints, and on a clipped cell the whole text only
// with its cell hints.
TEST_F(DragDropTest, HintsUnderARestingPointerFollowTheirOptions) {
  const AnsiString Long = Utf8ToAnsi("一个名字很长很长很长很长很长很长很长的人物角色");
  View->DataController()->SetValue(0, 0, Long);
  View->TableOptionsView()->SetNavigator(true);
  Pump();
  const auto NextButton = [this] {
    auto* VI = static_cast<TuxCustomGridTableViewInfo*>(View->ViewInfo());
    TuxNavigatorViewInfo* N = VI->NavigatorViewInfo();
    for (int I = 0; N && I < N->ButtonCount(); ++I)
      if (N->Buttons(I)->Button == View->NavigatorButtons()->Buttons(NBDI_NEXT)) {
        const TRect B = N->Buttons(I)->Bounds;
        return TPoint{(B.left + B.right) / 2, (B.top + B.bottom) / 2};
      }
    return TPoint{-1, -1};
  };
  const auto ShownWindow = [](const AnsiString& Caption) {
    HWND W = FindWindowA(nullptr, Caption.c_str());
    return W && IsWindowVisible(W);
  };
  const auto CellHintShown = [this, &Long] {
    THintWindow* W = View->Controller()->HintWindow();
    return W && W->HandleAllocated() && IsWindowVisible(W->Handle()) && W->Caption() == Long;
  };
  for (bool On : {false, true}) {
    SCOPED_TRACE(On ? "hints on" : "hints off");
    View->TableOptionsBehavior()->SetNavigatorHints(On);
    View->TableOptionsBehavior()->SetCellHints(On);
    Pump();
    // Away from the site first, then resting on the navigator's next button.
    MoveTo(Screen(Panel, TPoint{40, 40}));
    Rest(1000);
    const TPoint Next = NextButton();
    ASSERT_GE(Next.x, 0);
    MoveTo(Screen(View->Site(), Next));
    for (int I = 0; I < 10; ++I) Rest(100);
    EXPECT_EQ(ShownWindow("Next record"), On) << "the navigator button's hint";
    // Resting on the clipped cell.
    MoveTo(Screen(View->Site(), RowPoint(0)));
    for (int I = 0; I < 10; ++I) Rest(100);
    EXPECT_FALSE(ShownWindow("Next record")) << "the button's hint went with the pointer";
    EXPECT_EQ(CellHintShown(), On) << "the clipped cell's whole text";
  }
}

// With Tab moving between cells, Tab from the last cell of the last record
// and Ctrl+Tab anywhere hand the focus to the next control of the form, and
// Shift+Tab there brings it back; with an editor open over the last cell too.
TEST_F(DragDropTest, TabFromTheLastCellGoesToTheNextControl) {
  auto* Button = new TButton(Form);
  Button->SetParent(Form);
  Button->SetBounds(420, 120, 80, 24);
  Button->SetCaption("OK");
  View->TableOptionsBehavior()->SetFocusCellOnTab(true);
  Pump();
  const struct {
    const char* Name;
    bool Editing;
    int Row;
    unsigned Mods;
  } Cases[] = {
      {"Tab at the last cell", false, 4, 0},
      {"Tab in an editor at the last cell", true, 4, 0},
      {"Ctrl+Tab in the middle", false, 1, HeadlessBackend::Ctrl},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    View->OptionsData()->SetEditing(K.Editing);
    Pump();
    const TPoint P = Screen(View->Site(), FindViewHit(
                                              View,
                                              [&K, this](TuxCustomGridHitTest* H) {
                                                auto* R = dynamic_cast<TuxGridRecordCellHitTest*>(H);
                                                return R && R->Item == Role && R->GridRecord() &&
                                                       R->GridRecord()->Index == K.Row;
                                              },
                                              3));
    hb->AdvanceClock(2000);
    MoveTo(P);
    hb->Click(P.x, P.y);
    Pump();
    ASSERT_EQ(View->TableController()->FocusedItem(), Role);
    ASSERT_EQ(View->DataController()->GetFocusedRowIndex(), K.Row);
    if (K.Editing) {
      hb->Key(VK_F2);
      Pump();
      ASSERT_TRUE(View->TableController()->EditingController()->IsEditing());
    }
    hb->Key(VK_TAB, K.Mods);
    Pump();
    EXPECT_EQ(GetFocus(), Button->Handle()) << "the focus went on to the button";
    EXPECT_FALSE(View->TableController()->EditingController()->IsEditing());
    hb->Key(VK_TAB, HeadlessBackend::Shift);
    Pump();
    EXPECT_TRUE(View->Site()->Focused()) << "and came back";
  }
}

}  // namespace
