// The table controller on the headless backend: a view whose records are
// rows 20 pixels high (cells 100 pixels wide after a 20-pixel indicator),
// driven by real keys and mouse input where the user would use them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/data_init.h"
#include "editors/editors_init.h"
#include "framework/framework_init.h"
#include "grid/grid_init.h"
#include "grid/uxgridcells.h"
#include "grid/uxgridediting.h"
#include "grid/uxgridtable.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/rtl/strings.h"

namespace {

AnsiString TCA(const char* Utf8) { return Utf8ToAnsi(Utf8); }

constexpr int kTCRowHeight = 20, kTCIndicator = 20, kTCCellWidth = 100;

class TTCRecord : public TuxCustomGridRecord {
  PV_CLASS(TTCRecord, TuxCustomGridRecord)
 public:
  using TuxCustomGridRecord::TuxCustomGridRecord;
  bool GetHasCells() override { return true; }
};

class TTCViewData : public TuxCustomGridTableViewData {
  PV_CLASS(TTCViewData, TuxCustomGridTableViewData)
 public:
  using TuxCustomGridTableViewData::TuxCustomGridTableViewData;
  TClass GetRecordClass(const TuxRowInfo&) override { return TTCRecord::StaticClass(); }
};

// One laid-out cell of the focused record.
class TTCCell : public TuxCustomGridViewCellViewInfo {
  PV_CLASS(TTCCell, TuxCustomGridViewCellViewInfo)
 public:
  using TuxCustomGridViewCellViewInfo::TuxCustomGridViewCellViewInfo;
  TClass GetHitTestClass() override { return TuxGridRecordCellHitTest::StaticClass(); }
};

// Rows from the top record down; a point over the indicator hits the record,
// a point over a cell hits the cell of its item.
class TTCViewInfo : public TuxCustomGridViewInfo {
  PV_CLASS(TTCViewInfo, TuxCustomGridViewInfo)
 public:
  using TuxCustomGridViewInfo::TuxCustomGridViewInfo;
  TuxGridRecordHitTest RecordHit;
  TuxGridRecordCellHitTest CellHit;
  TuxCustomGridHitTest* GetHitTest(const TPoint& P) override {
    auto* V = static_cast<TuxCustomGridTableView*>(GridView());
    const TRect B = ClientBounds();
    if (PtInRect(&B, P)) {
      const int Row = V->TableController()->TopRecordIndex() + (P.y - B.top) / kTCRowHeight;
      if (TuxCustomGridRecord* R = V->TableViewData()->GetRecordByIndex(Row)) {
        const int Col = P.x < kTCIndicator ? -1 : (P.x - kTCIndicator) / kTCCellWidth;
        TuxGridRecordHitTest* H = &RecordHit;
        if (Col >= 0 && Col < V->VisibleItemCount()) {
          CellHit.Item = V->VisibleItems(Col);
          H = &CellHit;
        }
        H->GridView = V;
        H->ViewData = V->TableViewData();
        H->SetGridRecord(R);
        H->Pos = P;
        return H;
      }
    }
    return TuxCustomGridViewInfo::GetHitTest(P);
  }
  // The controller keeps the editor on its cell through every pass.
  void DoCalculate() override {
    auto* V = static_cast<TuxCustomGridTableView*>(GridView());
    V->TableController()->BeforeViewInfoCalculate();
    V->TableController()->AfterViewInfoCalculate();
  }
};

// Records of one height: as many fit as whole rows fit the client bounds.
class TTCController : public TuxCustomGridTableController {
  PV_CLASS(TTCController, TuxCustomGridTableController)
 public:
  using OwnerType = TuxCustomGridView;
  using TuxCustomGridTableController::TuxCustomGridTableController;
  std::vector<TuxCustomGridTableItem*> ItemsMadeVisible;
  void MakeItemVisible(TuxCustomGridTableItem* Item) override { ItemsMadeVisible.push_back(Item); }
  // Up and Down move by record, as the table kind's controller does.
  void ProcessKey(Word& Key, TShiftState Shift) override {
    if ((Key == VK_UP || Key == VK_DOWN) && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt)) {
      if (Key == VK_DOWN)
        GoToNext(false, false);
      else
        GoToPrev(false, false);
      return;
    }
    TuxCustomGridTableController::ProcessKey(Key, Shift);
  }

 protected:
  int GetFittingRecordCount() override {
    const TRect B = ViewInfo()->ClientBounds();
    return (B.bottom - B.top) / kTCRowHeight;
  }
};

class TTCItem : public TuxCustomGridTableItem {
  PV_CLASS(TTCItem, TuxCustomGridTableItem)
 public:
  using TuxCustomGridTableItem::TuxCustomGridTableItem;
};

class TTCView : public TuxCustomGridTableView {
  PV_CLASS(TTCView, TuxCustomGridTableView)
 public:
  using TuxCustomGridTableView::TuxCustomGridTableView;
  TClass GetItemClass() override { return TTCItem::StaticClass(); }
  TTCController* TC() const { return static_cast<TTCController*>(Controller()); }
  ~TTCView() override {
    for (auto& C : Cells) delete C.second;
  }
  std::vector<std::pair<TuxCustomGridTableItem*, TTCCell*>> Cells;
  // The focused record's cell of Item, where the rows put it.
  TuxCustomGridCellViewInfo* GetFocusedCellViewInfo(TuxCustomGridTableItem* Item) override {
    TuxCustomGridRecord* R = TableController()->FocusedRecord();
    const int Row = R ? R->Index - TableController()->TopRecordIndex() : -1;
    if (Row < 0 || Row >= TableController()->GetRecordsVisibleCount() || Item->VisibleIndex() < 0) return nullptr;
    TTCCell* Cell = nullptr;
    for (auto& C : Cells)
      if (C.first == Item) Cell = C.second;
    if (!Cell) {
      Cell = new TTCCell(ViewInfo());
      Cells.emplace_back(Item, Cell);
    }
    const int X = kTCIndicator + Item->VisibleIndex() * kTCCellWidth, Y = Row * kTCRowHeight;
    Cell->Bounds = TRect{X, Y, X + kTCCellWidth, Y + kTCRowHeight};
    return Cell;
  }

 protected:
  TClass GetControllerClass() override { return TTCController::StaticClass(); }
  TClass GetViewDataClass() override { return TTCViewData::StaticClass(); }
  TClass GetViewInfoClass() override { return TTCViewInfo::StaticClass(); }
};

// A data set read in a moving buffer, in the middle of its records: the
// provider notes how far it was asked to scroll.
class TTCGridModeProvider : public TuxCustomDataProvider {
  PV_CLASS(TTCGridModeProvider, TuxCustomDataProvider)
 public:
  using OwnerType = TuxCustomDataController;
  using TuxCustomDataProvider::TuxCustomDataProvider;
  static inline std::vector<int> Scrolls;
  static inline bool AtBOF = false, AtEOF = false;
  bool IsGridMode() override { return true; }
  bool IsBOF() override { return AtBOF; }
  bool IsEOF() override { return AtEOF; }
  void Scroll(int Distance) override { Scrolls.push_back(Distance); }
};

class TTCGridModeController : public TuxGridDataController {
  PV_CLASS(TTCGridModeController, TuxGridDataController)
 public:
  using TuxGridDataController::TuxGridDataController;
  static inline int BufferUpdates = 0;
  TuxCustomDataProviderClass GetDataProviderClass() override { return TTCGridModeProvider::StaticClass(); }
  void UpdateGridModeBufferCount() override { ++BufferUpdates; }
};

class TTCGridModeView : public TTCView {
  PV_CLASS(TTCGridModeView, TTCView)
 public:
  using TTCView::TTCView;

 protected:
  TClass GetDataControllerClass() override { return TTCGridModeController::StaticClass(); }
};

// What the message box was asked, and its answer.
struct TCMessageBoxLog {
  static inline std::vector<std::string> Texts;
  static inline AnsiString Caption;
  static inline UINT Flags = 0;
  static inline int Answer = IDOK;
  static int Show(HWND, const AnsiString& Text, const AnsiString& ACaption, UINT AFlags) {
    Texts.push_back(Text);
    Caption = ACaption;
    Flags = AFlags;
    return Answer;
  }
};

class TTCHandlers : public TObject {
  PV_CLASS(TTCHandlers, TObject)
 public:
  std::vector<std::string> Log;
  int RefusedRecord = -1;
  bool RefuseAll = false;
  void CanFocusRecord(TuxCustomGridTableView*, TuxCustomGridRecord* R, bool& Allow) {
    Allow = !RefuseAll && R->Index != RefusedRecord;
  }
  void TopRecordIndexChanged(TObject*) { Log.push_back("top"); }
  bool RefusingValues = true;
  void RefuseValue(TObject*, Variant&, TCaption& ErrorText, bool& Error) {
    if (!RefusingValues) return;
    Error = true;
    ErrorText = "bad";
  }
  void GetDragDropText(TuxCustomGridTableView*, TuxCustomGridRecord* R, TuxCustomGridTableItem* I, AnsiString& T) {
    T = VarToStr(R->GetValue(I->Index()));
  }
  void FocusedItemChanged(TuxCustomGridTableView*, TuxCustomGridTableItem* Prev, TuxCustomGridTableItem* Now) {
    Log.push_back(std::string(Prev ? Prev->Caption().c_str() : "-") + ">" + (Now ? Now->Caption().c_str() : "-"));
  }
};

// Names of a story's characters and places, one record each.
const std::vector<std::vector<const char*>> kTCRows = {
    {"apple", "1"},  {"abacus", "2"}, {"banana", "3"}, {"林黛玉", "4"}, {"林冲", "5"},
    {"abbey", "6"},  {"cherry", "7"}, {"date", "8"},   {"elder", "9"},  {"fig", "10"},
    {"grape", "11"}, {"hazel", "12"}, {"iris", "13"},  {"jade", "14"},  {"kiwi", "15"},
    {"lime", "16"},  {"mango", "17"}, {"nut", "18"},   {"olive", "19"}, {"pear", "20"}};

class TableControllerTest : public CtlTest {
 protected:
  TForm* Form = nullptr;
  TuxGridControl* Grid = nullptr;
  TTCView* View = nullptr;
  TuxCustomGridTableItem *Name = nullptr, *Number = nullptr;
  TTCHandlers H;
  TMessageBoxProc SavedMessageBox = nullptr;

  void SetUp() override {
    CtlTest::SetUp();
    InitFramework();
    InitData();
    InitPageControl();
    InitEditors();
    InitGrid();
    SavedMessageBox = GetMessageBoxProc();
    SetMessageBoxProc(&TCMessageBoxLog::Show);
    TCMessageBoxLog::Texts.clear();
    TCMessageBoxLog::Answer = IDOK;
    Form = new TForm(nullptr, 0);
    Form->SetBounds(100, 100, 400, 300);
    Grid = NewObject<TuxGridControl>(Form);
    Grid->SetBounds(0, 0, 300, 160);
    Grid->SetParent(Form);
    View = CreateView();
    View->SetControl(Grid);
    Grid->RootLevel()->Add()->SetGridView(View);
    Name = View->CreateItem();
    Name->SetCaption("Name");
    Number = View->CreateItem();
    Number->SetCaption("No");
    for (TuxCustomGridTableItem* I : {Name, Number}) I->SetPropertiesClassName("TuxTextEditProperties");
    Form->Show();
    TuxCustomDataController* D = DC();
    D->BeginUpdate();
    for (const auto& R : kTCRows) {
      const int I = D->AppendRecord();
      D->SetValue(I, 0, TCA(R[0]));
      D->SetValue(I, 1, TCA(R[1]));
    }
    D->EndUpdate();
    Grid->SizeChanged();
    D->ChangeFocusedRowIndex(0);
    Name->Focus();
    View->Site()->SetFocus();
    Pump();
  }
  void TearDown() override {
    delete Form;
    SetMessageBoxProc(SavedMessageBox);
    FinalizeGrid();
    FinalizeEditors();
    FinalizePageControl();
    FinalizeData();
    FinalizeFramework();
    CtlTest::TearDown();
  }

  virtual TTCView* CreateView() { return NewObject<TTCView>(Form); }
  TuxCustomDataController* DC() const { return View->DataController(); }
  TTCController* C() const { return View->TC(); }
  TuxCustomGridTableViewData* Data() const { return View->TableViewData(); }
  int Focused() const { return DC()->GetFocusedRowIndex(); }
  // The number of whole rows the site shows.
  int Visible() const { return C()->GetRecordsVisibleCount(); }
  AnsiString NameOf(int Row) const { return VarToStr(DC()->GetValue(DC()->GetRowInfo(Row).RecordIndex, 0)); }
  void Press(unsigned Key, unsigned Modifiers = 0) {
    hb->Key(Key, Modifiers);
    Pump();
  }
  void Type(const char* Utf8) {
    hb->CommitText(Utf8);
    Pump();
  }
  TPoint SiteAt(int X, int Y) { return View->Site()->ClientToScreen(TPoint{X, Y}); }
  // The point over a record's cell of the given visible item (-1: indicator).
  TPoint RowAt(int Row, int Col = 0) {
    const int X = Col < 0 ? 5 : kTCIndicator + Col * kTCCellWidth + 10;
    return SiteAt(X, (Row - C()->TopRecordIndex()) * kTCRowHeight + 5);
  }
};

// ---------------------------------------------------------------------------
// record navigation

// The search for the next record skips records that refuse the focus, wraps
// only when asked, and never loops when no record can take the focus.
TEST_F(TableControllerTest, NextRecordSkipsRefusingRecordsAndWrapsWhenAsked) {
  View->OnCanFocusRecord = TuxGridTableRecordAllowEvent(&H, &TTCHandlers::CanFocusRecord);
  H.RefusedRecord = 1;
  struct Case {
    int From;
    bool Forward, Cycle;
    int Found;
    bool Cycled;
  };
  const int Last = Data()->RecordCount() - 1;
  for (const Case& K : std::vector<Case>{{0, true, false, 2, false},
                                         {2, false, false, 0, false},
                                         {Last, true, false, -1, false},
                                         {Last, true, true, 0, true},
                                         {0, false, true, Last, true},
                                         {-1, true, false, 0, false},
                                         {-1, false, false, -1, false},
                                         {-1, false, true, Last, false}}) {
    bool Cycled = false;
    EXPECT_EQ(C()->FindNextRecordIndex(K.From, K.Forward, Cycled, K.Cycle), K.Found)
        << K.From << " " << K.Forward << " " << K.Cycle;
    EXPECT_EQ(Cycled, K.Cycled) << K.From << " " << K.Forward << " " << K.Cycle;
  }
  // Every record refuses: nothing is found, with or without wrapping.
  DC()->ChangeFocusedRowIndex(3);
  H.RefuseAll = true;
  bool Cycled = false;
  EXPECT_EQ(C()->FindNextRecordIndex(3, true, Cycled, true), -1);
  EXPECT_FALSE(C()->FocusNextRecord(3, true, false, false, true));
  EXPECT_EQ(Focused(), 3);
}

// Down on the last record does nothing without Appending and appends a new
// record with it; the next record is focused otherwise.
TEST_F(TableControllerTest, NextOnTheLastRecordAppendsOnlyWithAppending) {
  const int Count = Data()->RecordCount();
  C()->GoToLast(false);
  EXPECT_EQ(Focused(), Count - 1);
  C()->GoToNext(false, false);
  EXPECT_EQ(Focused(), Count - 1);
  EXPECT_FALSE(DC()->IsEditing());
  View->TableOptionsData()->SetAppending(true);
  C()->GoToNext(false, false);
  EXPECT_TRUE(DC()->GetEditState() & dceInsert);
  EXPECT_EQ(DC()->GetRecordCount(), Count + 1);
  // Moving up from the untouched new record cancels it; that is the move.
  C()->GoToPrev(false, false);
  EXPECT_FALSE(DC()->IsEditing());
  EXPECT_EQ(DC()->GetRecordCount(), Count);
  C()->GoToFirst();
  EXPECT_EQ(Focused(), 0);
  C()->GoToNext(false, false);
  EXPECT_EQ(Focused(), 1);
}

// Up on the first record of a detail view focuses its master record; Down on
// its last record continues in the master view.
TEST_F(TableControllerTest, RecordNavigationLeavesADetailForItsMaster) {
  TuxGridLevel* DetailLevel = View->Level()->Add();
  auto* Pattern = NewObject<TTCView>(Form);
  DetailLevel->SetGridView(Pattern);
  auto* Detail = dynamic_cast<TTCView*>(DetailLevel->CreateDetailView(DetailLevel->DataRelation(), 2));
  ASSERT_NE(Detail, nullptr);
  ASSERT_TRUE(Detail->IsDetail());
  Detail->DataController()->SetRecordCount(3);
  ASSERT_EQ(Detail->TableViewData()->RecordCount(), 3);
  TuxCustomGridTableController* DetailC = Detail->TableController();
  DC()->ChangeFocusedRowIndex(5);
  Detail->DataController()->ChangeFocusedRowIndex(1);
  EXPECT_TRUE(DetailC->FocusNextRecord(1, false, true, true));
  EXPECT_EQ(Detail->DataController()->GetFocusedRowIndex(), 0) << "inside the detail first";
  EXPECT_TRUE(DetailC->FocusNextRecord(0, false, true, true));
  EXPECT_EQ(Focused(), 2);
  EXPECT_TRUE(DetailC->FocusNextRecord(2, true, true, true));
  EXPECT_EQ(Focused(), 3);
  // Without leaving details the edges stay where they are.
  EXPECT_FALSE(DetailC->FocusNextRecord(2, true, false, false));
  Detail->Free();
}

// Page Down goes to the last visible record first and scrolls only from
// there; Page Up mirrors it at the top.
TEST_F(TableControllerTest, PageKeysFocusTheEdgeOfThePageBeforeScrolling) {
  const int N = Visible();
  ASSERT_GT(N, 2);
  ASSERT_LT(N, Data()->RecordCount() / 2);
  DC()->ChangeFocusedRowIndex(1);
  Press(VK_NEXT);
  EXPECT_EQ(Focused(), N - 1);
  EXPECT_EQ(C()->TopRecordIndex(), 0) << "no scrolling on the first press";
  Press(VK_NEXT);
  EXPECT_EQ(C()->TopRecordIndex(), N);
  EXPECT_EQ(Focused(), 2 * N - 1);
  Press(VK_PRIOR);
  EXPECT_EQ(Focused(), N) << "the top record first";
  EXPECT_EQ(C()->TopRecordIndex(), N);
  Press(VK_PRIOR);
  EXPECT_EQ(C()->TopRecordIndex(), 0);
  EXPECT_EQ(Focused(), 0);
}

// The top record stays within the records and the last full page; every
// real change is announced once.
TEST_F(TableControllerTest, TopRecordIndexIsKeptWithinTheRecords) {
  View->OnTopRecordIndexChanged = TNotifyEvent(&H, &TTCHandlers::TopRecordIndexChanged);
  const int Count = Data()->RecordCount();
  const int LastTop = C()->GetLastScrollRecordIndex();
  EXPECT_EQ(LastTop, Count - Visible());
  struct Case {
    int Value, Expected;
  };
  for (const Case& K : std::vector<Case>{{-5, 0}, {3, 3}, {Count + 7, LastTop}, {LastTop - 1, LastTop - 1}}) {
    C()->SetTopRecordIndex(K.Value);
    EXPECT_EQ(C()->TopRecordIndex(), K.Expected) << K.Value;
  }
  EXPECT_EQ(H.Log.size(), 3u) << "-5 on top 0 changes nothing";
  H.Log.clear();
  C()->SetTopRecordIndex(LastTop - 1);
  EXPECT_TRUE(H.Log.empty());
  // Making a record visible scrolls just far enough.
  C()->SetTopRecordIndex(0);
  C()->MakeRecordVisible(Data()->Records(Visible() + 2));
  EXPECT_EQ(C()->TopRecordIndex(), 3);
  C()->MakeRecordVisible(Data()->Records(1));
  EXPECT_EQ(C()->TopRecordIndex(), 1);
  C()->MakeRecordVisible(Data()->Records(3));
  EXPECT_EQ(C()->TopRecordIndex(), 1) << "a visible record leaves the top alone";
}

// Auto-repeat scrolling: each new direction replaces the timer (35 ms), none
// frees it, and the end of a drag-and-drop stops it.
TEST_F(TableControllerTest, ScrollDirectionReplacesTheScrollTimer) {
  C()->SetScrollDirection(uxgsdForward);
  TuxTimer* First = C()->ScrollTimer();
  ASSERT_NE(First, nullptr);
  EXPECT_EQ(First->Interval(), 35u);
  EXPECT_TRUE(First->Enabled());
  C()->SetScrollDirection(uxgsdForward);
  EXPECT_EQ(C()->ScrollTimer(), First) << "the same direction keeps its timer";
  C()->SetScrollDirection(uxgsdBackward);
  ASSERT_NE(C()->ScrollTimer(), nullptr);
  EXPECT_EQ(C()->ScrollDirection(), uxgsdBackward);
  C()->ScrollTimer()->OnTimer()(C()->ScrollTimer());
  EXPECT_EQ(C()->TopRecordIndex(), 0) << "the custom controller scrolls nothing by itself";
  C()->EndDragAndDrop(false);
  EXPECT_EQ(C()->ScrollDirection(), uxgsdNone);
  EXPECT_EQ(C()->ScrollTimer(), nullptr);
}

// ---------------------------------------------------------------------------
// items and cells

// Tab moves through the cells; at the last cell it cycles into the next
// record only with FocusCellOnCycle, and otherwise hands the focus on.
TEST_F(TableControllerTest, TabMovesThroughCellsAndIntoTheNextRecord) {
  View->OnFocusedItemChanged = TuxGridFocusedItemChangedEvent(&H, &TTCHandlers::FocusedItemChanged);
  View->TableOptionsBehavior()->SetFocusCellOnTab(true);
  Press(VK_TAB);
  EXPECT_EQ(C()->FocusedItem(), Number);
  EXPECT_EQ(H.Log, (std::vector<std::string>{"Name>No"}));
  Press(VK_TAB, HeadlessBackend::Shift);
  EXPECT_EQ(C()->FocusedItem(), Name);
  View->TableOptionsBehavior()->SetFocusCellOnCycle(true);
  Number->Focus();
  Press(VK_TAB);
  EXPECT_EQ(Focused(), 1);
  EXPECT_EQ(C()->FocusedItem(), Name);
  Press(VK_TAB, HeadlessBackend::Shift);
  EXPECT_EQ(Focused(), 0);
  EXPECT_EQ(C()->FocusedItem(), Number);
  View->TableOptionsBehavior()->SetFocusCellOnCycle(false);
  ASSERT_TRUE(View->Site()->Focused());
  Press(VK_TAB);
  EXPECT_EQ(Focused(), 0) << "Tab at the last cell hands the focus on to the grid control";
  EXPECT_EQ(C()->FocusedItem(), Number);
}

// A key whose handling frees the view ends with the key taken and nothing
// of the view touched afterwards.
TEST_F(TableControllerTest, KeyThatFreesTheViewEndsTaken) {
  struct TFreer : TObject {
    TuxCustomGridTableView* View = nullptr;
    void ItemChanged(TuxCustomGridTableView*, TuxCustomGridTableItem*, TuxCustomGridTableItem*) {
      TuxCustomGridTableView* V = View;
      View = nullptr;
      if (V) V->Free();
    }
  } Freer;
  Freer.View = View;
  View->OnFocusedItemChanged = TuxGridFocusedItemChangedEvent(&Freer, &TFreer::ItemChanged);
  View->TableOptionsBehavior()->SetFocusCellOnTab(true);
  TuxCustomGridController* Controller = C();
  View = nullptr;
  Word Key = VK_TAB;
  Controller->KeyDown(Key, {});
  EXPECT_EQ(Freer.View, nullptr) << "the view was freed";
  EXPECT_EQ(Key, 0);
}

// An item that cannot take the focus is refused; focusing the same item
// again only shows it.
TEST_F(TableControllerTest, FocusedItemRefusesItemsThatCannotBeFocused) {
  View->OnFocusedItemChanged = TuxGridFocusedItemChangedEvent(&H, &TTCHandlers::FocusedItemChanged);
  Number->Options()->SetFocusing(false);
  C()->SetFocusedItem(Number);
  EXPECT_EQ(C()->FocusedItem(), Name);
  C()->ItemsMadeVisible.clear();
  C()->SetFocusedItem(Name);
  EXPECT_EQ(C()->ItemsMadeVisible, (std::vector<TuxCustomGridTableItem*>{Name}));
  EXPECT_TRUE(H.Log.empty());
  bool Cycled = false;
  EXPECT_EQ(C()->FindNextItem(0, true, true, C()->FocusedRecord(), Cycled), -1);
}

// ---------------------------------------------------------------------------
// insertion and deletion

// Delete asks first: about the focused record when it alone is meant, about
// all selected records otherwise. Cancel keeps everything.
TEST_F(TableControllerTest, DeleteAsksAboutTheFocusedOrTheSelectedRecords) {
  const int Count = DC()->GetRecordCount();
  TCMessageBoxLog::Answer = IDCANCEL;
  Press(VK_DELETE);
  ASSERT_EQ(TCMessageBoxLog::Texts.size(), 1u);
  EXPECT_EQ(TCMessageBoxLog::Texts[0], TCA("删除当前记录吗?"));
  EXPECT_EQ(TCMessageBoxLog::Caption, TCA("确认"));
  EXPECT_EQ(TCMessageBoxLog::Flags, 33u);
  EXPECT_EQ(DC()->GetRecordCount(), Count);
  TCMessageBoxLog::Answer = IDOK;
  Press(VK_DELETE);
  EXPECT_EQ(DC()->GetRecordCount(), Count - 1);
  EXPECT_EQ(NameOf(0), "abacus");
  // Two selected records are deleted together.
  View->TableOptionsSelection()->SetMultiSelect(true);
  Data()->Records(0)->SetSelected(true);
  Data()->Records(2)->SetSelected(true);
  Press(VK_DELETE, HeadlessBackend::Ctrl);
  ASSERT_EQ(TCMessageBoxLog::Texts.size(), 3u);
  EXPECT_EQ(TCMessageBoxLog::Texts[2], TCA("删除所有选定的记录吗?"));
  EXPECT_EQ(DC()->GetRecordCount(), Count - 3);
  // Without confirmation nothing is asked; with Deleting off nothing happens.
  View->TableOptionsData()->SetDeletingConfirmation(false);
  DC()->ClearSelection();
  Press(VK_DELETE);
  EXPECT_EQ(TCMessageBoxLog::Texts.size(), 3u);
  EXPECT_EQ(DC()->GetRecordCount(), Count - 4);
  View->TableOptionsData()->SetDeleting(false);
  Press(VK_DELETE);
  EXPECT_EQ(DC()->GetRecordCount(), Count - 4);
}

// Insert makes a new record where the focus is; Escape cancels it again.
// Leaving the grid with an untouched new record cancels it as well.
TEST_F(TableControllerTest, InsertMakesARecordThatEscapeOrLeavingCancels) {
  const int Count = DC()->GetRecordCount();
  DC()->ChangeFocusedRowIndex(2);
  Press(VK_INSERT);
  EXPECT_TRUE(DC()->GetEditState() & dceInsert);
  EXPECT_EQ(DC()->GetRecordCount(), Count + 1);
  EXPECT_TRUE(C()->IsCancelOnExitNeeded());
  Press(VK_ESCAPE);
  EXPECT_FALSE(DC()->IsEditing());
  EXPECT_EQ(DC()->GetRecordCount(), Count);
  Press(VK_INSERT);
  ASSERT_TRUE(DC()->IsEditing());
  auto* Other = new TBox(Form);
  Other->SetBounds(0, 250, 50, 20);
  Other->SetParent(Form);
  Other->SetFocus();
  Pump();
  EXPECT_FALSE(DC()->IsEditing());
  EXPECT_EQ(DC()->GetRecordCount(), Count);
  View->TableOptionsData()->SetInserting(false);
  View->Site()->SetFocus();
  Press(VK_INSERT);
  EXPECT_FALSE(DC()->IsEditing());
}

// ---------------------------------------------------------------------------
// incremental search

// Typing searches the focused item; Backspace takes back one character (a
// whole double-byte one), Ctrl+Down finds the next match and Escape ends
// the search.
TEST_F(TableControllerTest, TypingSearchesIncrementally) {
  View->TableOptionsBehavior()->SetIncSearch(true);
  DC()->ChangeFocusedRowIndex(2);
  Type("a");
  EXPECT_EQ(Focused(), 5) << "the search starts at the focused record and wraps";
  Type("b");
  EXPECT_EQ(C()->IncSearchingText(), "ab");
  EXPECT_EQ(Focused(), 5);
  Press(VK_DOWN, HeadlessBackend::Ctrl);
  EXPECT_EQ(Focused(), 5) << "no further match after abbey";
  Press(VK_UP, HeadlessBackend::Ctrl);
  EXPECT_EQ(Focused(), 1);
  Press(VK_BACK);
  EXPECT_EQ(C()->IncSearchingText(), "a");
  Press(VK_ESCAPE);
  EXPECT_FALSE(C()->IsIncSearching());
  EXPECT_EQ(Focused(), 1);
  // A hanzi is searched only when both of its bytes arrived.
  Type("林");
  EXPECT_EQ(C()->IncSearchingText(), TCA("林"));
  EXPECT_EQ(Focused(), 3);
  Type("冲");
  EXPECT_EQ(Focused(), 4);
  Press(VK_BACK);
  EXPECT_EQ(C()->IncSearchingText(), TCA("林"));
  // Another focused item ends the search.
  Number->Focus();
  EXPECT_FALSE(C()->IsIncSearching());
}

// Without the view's IncSearch typed characters open the editor instead.
TEST_F(TableControllerTest, TypingWithoutIncSearchStartsEditing) {
  Type("x");
  EXPECT_FALSE(C()->IsIncSearching());
  EXPECT_TRUE(Name->Editing());
}

// ---------------------------------------------------------------------------
// copying

// Ctrl+C copies the selected rows under a line of captions; every line ends
// with CR LF but the last, and the clipboard gives back the same text.
TEST_F(TableControllerTest, CopyPutsTabSeparatedRowsOnTheClipboard) {
  View->TableOptionsSelection()->SetMultiSelect(true);
  DC()->ClearSelection();
  Data()->Records(3)->SetSelected(true);
  Data()->Records(4)->SetSelected(true);
  Press('C', HeadlessBackend::Ctrl);
  std::string Text;
  ASSERT_TRUE(PvGetClipboardText(nullptr, Text));
  EXPECT_EQ(AnsiString(Text), TCA("Name\tNo\r\n林黛玉\t4\r\n林冲\t5"));
  PvSetClipboardText(nullptr, "");
  Press(VK_INSERT, HeadlessBackend::Ctrl);
  ASSERT_TRUE(PvGetClipboardText(nullptr, Text));
  EXPECT_EQ(AnsiString(Text), TCA("Name\tNo\r\n林黛玉\t4\r\n林冲\t5")) << "Ctrl+Insert copies as well";
  View->TableOptionsBehavior()->SetCopyCaptionsToClipboard(false);
  EXPECT_EQ(View->GetClipboardText(false), TCA("林黛玉\t4\r\n林冲\t5"));
  const AnsiString All = View->GetClipboardText(true);
  EXPECT_EQ(All.substr(0, 18), "apple\t1\r\nabacus\t2\r");
  EXPECT_EQ(All.substr(All.size() - 9), "\r\npear\t20");
}

// ---------------------------------------------------------------------------
// selection

// Shift+Page Down selects from the anchor; Ctrl+Space toggles the focused
// record, and the space character that follows searches nothing.
TEST_F(TableControllerTest, KeysSelectRangesAndCtrlSpaceToggles) {
  View->TableOptionsSelection()->SetMultiSelect(true);
  View->TableOptionsBehavior()->SetIncSearch(true);
  DC()->ChangeFocusedRowIndex(1);
  Press(VK_NEXT);
  EXPECT_EQ(DC()->GetSelectedCount(), 1) << "a page move selects only the focused record";
  const int Anchor = Focused();
  EXPECT_TRUE(Data()->Records(Anchor)->Selected());
  Press(VK_NEXT, HeadlessBackend::Shift);
  EXPECT_GT(Focused(), Anchor);
  EXPECT_EQ(DC()->GetSelectedCount(), Focused() - Anchor + 1);
  EXPECT_TRUE(Data()->Records(Anchor)->Selected());
  const int Selected = DC()->GetSelectedCount();
  Press(VK_SPACE, HeadlessBackend::Ctrl);
  EXPECT_FALSE(C()->FocusedRecord()->Selected());
  EXPECT_EQ(DC()->GetSelectedCount(), Selected - 1);
  EXPECT_FALSE(C()->IsIncSearching());
  EXPECT_FALSE(C()->SpaceToggledSelection);
  Press('A', HeadlessBackend::Ctrl);
  EXPECT_EQ(DC()->GetSelectedCount(), Data()->RecordCount());
}

// A click focuses the record and the cell; Ctrl+click on a selected record
// unselects it only when the button comes up.
TEST_F(TableControllerTest, ClicksFocusAndCtrlClickUnselectsOnRelease) {
  View->TableOptionsSelection()->SetMultiSelect(true);
  hb->AdvanceClock(2000);
  TPoint P = RowAt(2, 1);
  hb->Click(P.x, P.y);
  Pump();
  EXPECT_EQ(Focused(), 2);
  EXPECT_EQ(C()->FocusedItem(), Number);
  EXPECT_TRUE(Data()->Records(2)->Selected());
  hb->AdvanceClock(2000);
  P = RowAt(4, -1);
  hb->KeyDown(VK_CONTROL);
  hb->Click(P.x, P.y);
  Pump();
  EXPECT_EQ(Focused(), 4);
  EXPECT_TRUE(Data()->Records(2)->Selected());
  EXPECT_TRUE(Data()->Records(4)->Selected());
  hb->AdvanceClock(2000);
  hb->MouseDown(P.x, P.y);
  Pump();
  EXPECT_TRUE(Data()->Records(4)->Selected()) << "kept while the button is down";
  EXPECT_TRUE(C()->UnselectingOnMouseUp);
  hb->MouseUp(P.x, P.y);
  Pump();
  hb->KeyUp(VK_CONTROL);
  Pump();
  EXPECT_FALSE(Data()->Records(4)->Selected());
  EXPECT_TRUE(Data()->Records(2)->Selected());
  EXPECT_FALSE(C()->UnselectingOnMouseUp);
}

// Pulling the focus with the mouse across records selects the range; beyond
// the records the pull timer scrolls and moves on; the release ends it all.
TEST_F(TableControllerTest, PullFocusingFollowsTheMouseAndScrollsBeyondTheRecords) {
  View->TableOptionsSelection()->SetMultiSelect(true);
  View->TableOptionsBehavior()->SetPullFocusing(true);
  hb->AdvanceClock(2000);
  TPoint P = RowAt(1, 0);
  hb->MouseDown(P.x, P.y);
  Pump();
  ASSERT_TRUE(C()->PullFocusing());
  P = RowAt(3, 1);
  hb->MouseMove(P.x, P.y);
  Pump();
  EXPECT_EQ(Focused(), 3);
  EXPECT_EQ(C()->FocusedItem(), Number);
  EXPECT_EQ(DC()->GetSelectedCount(), 3);
  const int N = Visible();
  const TPoint Below = SiteAt(50, View->ViewInfo()->ClientBounds().bottom + 10);
  hb->MouseMove(Below.x, Below.y);
  Pump();
  ASSERT_NE(C()->PullFocusingScrollTimer(), nullptr);
  EXPECT_EQ(C()->PullFocusingScrollTimer()->Interval(), 50u);
  EXPECT_EQ(C()->PullFocusingScrollDirection(), uxgsdPullBeyond);
  TuxTimer* T = C()->PullFocusingScrollTimer();
  T->OnTimer()(T);
  EXPECT_EQ(Focused(), N);
  EXPECT_EQ(C()->TopRecordIndex(), 1);
  EXPECT_EQ(DC()->GetSelectedCount(), N);
  hb->MouseUp(Below.x, Below.y);
  Pump();
  EXPECT_FALSE(C()->PullFocusing());
  EXPECT_EQ(C()->PullFocusingScrollTimer(), nullptr);
}

// A press on another record while the editor refuses its value leaves the
// focus and the editor where they were.
TEST_F(TableControllerTest, PressWhileTheEditorRefusesItsValueKeepsTheFocus) {
  Name->Properties()->OnValidate = TuxEditValidateEvent(&H, &TTCHandlers::RefuseValue);
  C()->SetEditingItem(Name);
  TuxCustomEdit* E = C()->EditingController()->Editor();
  ASSERT_NE(E, nullptr);
  E->SetModified(true);
  E->SetModifiedAfterEnter(true);
  EXPECT_ANY_THROW(C()->MouseDown(mbLeft, TShiftState{ssLeft}, 50, 3 * kTCRowHeight + 5));
  EXPECT_EQ(Focused(), 0);
  EXPECT_TRUE(Name->Editing());
  H.RefusingValues = false;
  C()->MouseDown(mbLeft, TShiftState{ssLeft}, 50, 3 * kTCRowHeight + 5);
  C()->MouseUp(mbLeft, TShiftState{}, 50, 3 * kTCRowHeight + 5);
  EXPECT_EQ(Focused(), 3);
  EXPECT_FALSE(Name->Editing());
}

// A new record takes the focus to its first cell when the view asks for it,
// and an editor that was open opens again there.
TEST_F(TableControllerTest, NewRecordFocusesItsFirstCellWhenAsked) {
  View->TableOptionsBehavior()->SetFocusFirstCellOnNewRecord(true);
  Number->Focus();
  C()->SetEditingItem(Number);
  ASSERT_TRUE(Number->Editing());
  C()->CreateNewRecord(false);
  EXPECT_TRUE(DC()->GetEditState() & dceInsert);
  EXPECT_EQ(C()->FocusedItem(), Name);
  EXPECT_TRUE(Name->Editing());
  DC()->Cancel();
  View->TableOptionsBehavior()->SetFocusFirstCellOnNewRecord(false);
  Number->Focus();
  C()->CreateNewRecord(false);
  EXPECT_EQ(C()->FocusedItem(), Number);
}

// ---------------------------------------------------------------------------
// dragging over the view

// Something dragged over the first visible record scrolls back on a 20 ms
// timer; the record under the mouse is highlighted and, with dfDragOver,
// focused; leaving the view ends it all.
TEST_F(TableControllerTest, DraggingOverTheViewScrollsHighlightsAndFocuses) {
  C()->SetTopRecordIndex(3);
  const int N = Visible();
  TObject Source;
  bool Accept = false;
  auto RowY = [](int VisibleRow) { return VisibleRow * kTCRowHeight + 5; };
  C()->DragOver(&Source, 50, RowY(0), dsDragMove, Accept);
  ASSERT_NE(C()->DragScrollTimer(), nullptr);
  EXPECT_EQ(C()->DragScrollTimer()->Interval(), 20u);
  EXPECT_EQ(C()->DragScrollDirection(), uxgsdBackward);
  EXPECT_EQ(C()->DragHighlightedRecord(), Data()->Records(3));
  TuxTimer* T = C()->DragScrollTimer();
  T->OnTimer()(T);
  EXPECT_EQ(C()->TopRecordIndex(), 2);
  C()->DragOver(&Source, 50, RowY(N - 1), dsDragMove, Accept);
  EXPECT_EQ(C()->DragScrollDirection(), uxgsdForward);
  C()->DragOver(&Source, 50, RowY(2), dsDragMove, Accept);
  EXPECT_EQ(C()->DragScrollTimer(), nullptr);
  EXPECT_EQ(C()->DragHighlightedRecord(), Data()->Records(4));
  EXPECT_EQ(Focused(), 0) << "no focusing by default";
  View->TableOptionsBehavior()->SetDragFocusing(dfDragOver);
  C()->DragOver(&Source, 50, RowY(3), dsDragMove, Accept);
  EXPECT_EQ(Focused(), 5);
  C()->DragOver(&Source, 50, RowY(3), dsDragLeave, Accept);
  EXPECT_EQ(C()->DragHighlightedRecord(), nullptr);
  // Without drag scrolling and highlighting nothing of that happens.
  View->TableOptionsBehavior()->SetDragScrolling(false);
  View->TableOptionsBehavior()->SetDragHighlighting(false);
  C()->DragOver(&Source, 50, RowY(0), dsDragMove, Accept);
  EXPECT_EQ(C()->DragScrollTimer(), nullptr);
  EXPECT_EQ(C()->DragHighlightedRecord(), nullptr);
  // The drop focuses with dfDragDrop.
  View->TableOptionsBehavior()->SetDragFocusing(dfDragDrop);
  C()->DragDrop(&Source, 50, RowY(1));
  EXPECT_EQ(Focused(), 3);
}

// A drag of records shows the grid's drag cursor for one record and the
// multi-drag cursor for more, and its image holds the view's text for the
// focused cell when the view asks for one.
TEST_F(TableControllerTest, DragOfRecordsTakesCursorAndImageText) {
  View->OnGetDragDropText = TuxGridGetDragDropTextEvent(&H, &TTCHandlers::GetDragDropText);
  TDragObject* Drag = nullptr;
  C()->StartDrag(Drag);
  EXPECT_EQ(View->Site()->DragCursor(), crGridDrag);
  EXPECT_EQ(C()->DragDropText, "") << "no text without the DragDropText option";
  EXPECT_EQ(C()->GetDragImagesSize(), (TSize{0, 0}));
  View->TableOptionsBehavior()->SetDragDropText(true);
  View->TableOptionsSelection()->SetMultiSelect(true);
  Data()->Records(0)->SetSelected(true);
  Data()->Records(1)->SetSelected(true);
  C()->StartDrag(Drag);
  EXPECT_EQ(View->Site()->DragCursor(), crGridMultiDrag);
  EXPECT_EQ(C()->DragDropText, "apple");
  TSize Text{};
  View->ViewInfo()->Canvas()->TextExtent("apple", Text);
  EXPECT_EQ(C()->GetDragImagesSize(), (TSize{Text.cx + 35, Text.cy + 10}));
  C()->EndDrag(nullptr, 0, 0);
  EXPECT_EQ(C()->DragScrollTimer(), nullptr);
}

// ---------------------------------------------------------------------------
// editing

// With AlwaysShowEditor, an editor check under the grid's update lock waits
// for the next painting.
TEST_F(TableControllerTest, EditorCheckWaitsForTheEndOfTheUpdateLock) {
  View->TableOptionsBehavior()->SetAlwaysShowEditor(true);
  C()->SetEditingItem(nullptr);
  Grid->BeginUpdate();
  C()->CheckEdit();
  EXPECT_TRUE(C()->EditCheckPending);
  EXPECT_FALSE(Name->Editing());
  C()->AllowCheckEdit = false;
  C()->AfterPaint();
  EXPECT_FALSE(Name->Editing()) << "no checks while they are not allowed";
  C()->AllowCheckEdit = true;
  Grid->EndUpdate();
  C()->EditCheckPending = true;
  C()->AfterPaint();
  EXPECT_FALSE(C()->EditCheckPending);
  EXPECT_TRUE(Name->Editing());
  // The editor hands the page keys to the controller; Left and Right only
  // while the editor is always shown.
  EXPECT_TRUE(C()->IsKeyForController(VK_NEXT, {}));
  EXPECT_TRUE(C()->IsKeyForController(VK_LEFT, {}));
  EXPECT_FALSE(C()->IsKeyForController(VK_DELETE, {}));
  View->TableOptionsBehavior()->SetAlwaysShowEditor(false);
  EXPECT_FALSE(C()->IsKeyForController(VK_LEFT, {}));
}

// ---------------------------------------------------------------------------
// grid mode

class TableControllerGridModeTest : public TableControllerTest {
 protected:
  void SetUp() override {
    TTCGridModeProvider::Scrolls.clear();
    TTCGridModeProvider::AtBOF = TTCGridModeProvider::AtEOF = false;
    TTCGridModeController::BufferUpdates = 0;
    TableControllerTest::SetUp();
    TTCGridModeProvider::Scrolls.clear();
  }
  TTCView* CreateView() override { return NewObject<TTCGridModeView>(Form); }
};

// The buffer is refreshed once, by a one-shot timer of 1 ms that waits for a
// calculated layout.
TEST_F(TableControllerGridModeTest, BufferRefreshWaitsForTheLayout) {
  ASSERT_TRUE(DC()->IsGridMode());
  C()->CheckGridModeBufferCount();
  TuxTimer* T = C()->GridModeUpdateTimer();
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(T->Interval(), 1u);
  EXPECT_TRUE(T->Enabled());
  EXPECT_TRUE(C()->GridModeUpdatePending());
  T->OnTimer()(T);
  EXPECT_EQ(TTCGridModeController::BufferUpdates, 1);
  EXPECT_FALSE(T->Enabled());
  EXPECT_FALSE(C()->GridModeUpdatePending());
}

// At the edges of the buffer the data set scrolls, and the scroll bar counts
// the records beyond the buffer.
TEST_F(TableControllerGridModeTest, EdgesOfTheBufferScrollTheDataSet) {
  const int Count = Data()->RecordCount();
  bool Cycled = false;
  C()->FindNextRecordIndex(Count - 1, true, Cycled);
  C()->FindNextRecordIndex(0, false, Cycled);
  C()->FindNextRecordIndex(3, true, Cycled);
  EXPECT_EQ(TTCGridModeProvider::Scrolls, (std::vector<int>{1, -1}));
  TTCGridModeProvider::Scrolls.clear();
  int Index = -2;
  C()->CheckTopRecordIndex(Index);
  EXPECT_EQ(Index, 0);
  EXPECT_EQ(TTCGridModeProvider::Scrolls, (std::vector<int>{-2}));
  EXPECT_EQ(C()->GetScrollBarRecordCount(), Count + 2);
  EXPECT_EQ(C()->GetScrollBarPos(), C()->TopRecordIndex() + 1);
  TTCGridModeProvider::AtBOF = TTCGridModeProvider::AtEOF = true;
  TTCGridModeProvider::Scrolls.clear();
  Index = -2;
  C()->CheckTopRecordIndex(Index);
  EXPECT_TRUE(TTCGridModeProvider::Scrolls.empty()) << "nothing before the first record";
  EXPECT_EQ(C()->GetScrollBarRecordCount(), Count);
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// selection edge cases and the navigator's edit button

// Shift+Down from an anchored record selects both; Down alone then selects
// only the new focused record.
TEST_F(TableControllerTest, ShiftDownSelectsTwoAndDownAloneSelectsOne) {
  View->TableOptionsSelection()->SetMultiSelect(true);
  DC()->ChangeFocusedRowIndex(2);
  Press(VK_DOWN);
  ASSERT_EQ(Focused(), 3);
  Press(VK_DOWN, HeadlessBackend::Shift);
  EXPECT_EQ(DC()->GetSelectedCount(), 2);
  EXPECT_TRUE(Data()->Records(3)->Selected());
  EXPECT_TRUE(Data()->Records(4)->Selected());
  Press(VK_DOWN);
  EXPECT_EQ(DC()->GetSelectedCount(), 1);
  EXPECT_TRUE(Data()->Records(5)->Selected());
}

// Without multiple selection, clicks and keys with any modifier select
// nothing but the focused record.
TEST_F(TableControllerTest, WithoutMultiSelectOnlyTheFocusedRecordIsSelected) {
  ASSERT_FALSE(View->TableOptionsSelection()->MultiSelect());
  struct Case {
    const char* Name;
    std::function<void()> Act;
  };
  const std::vector<Case> Cases = {
      {"Shift+Down", [this] { Press(VK_DOWN, HeadlessBackend::Shift); }},
      {"Ctrl+Space", [this] { Press(VK_SPACE, HeadlessBackend::Ctrl); }},
      {"Ctrl+A", [this] { Press('A', HeadlessBackend::Ctrl); }},
      {"Shift+click", [this] {
         hb->AdvanceClock(2000);
         const TPoint P = RowAt(5, 0);
         hb->KeyDown(VK_SHIFT);
         hb->Click(P.x, P.y);
         hb->KeyUp(VK_SHIFT);
         Pump();
       }},
      {"Ctrl+click", [this] {
         hb->AdvanceClock(2000);
         const TPoint P = RowAt(1, 0);
         hb->KeyDown(VK_CONTROL);
         hb->Click(P.x, P.y);
         hb->KeyUp(VK_CONTROL);
         Pump();
       }},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    K.Act();
    EXPECT_LE(DC()->GetSelectedCount(), 1);
    for (int I = 0; I < DC()->GetSelectedCount(); ++I) EXPECT_EQ(DC()->GetSelectedRowIndex(I), Focused());
  }
}

// A press on one of several selected records keeps them all selected, so a
// drag that follows takes the whole selection.
TEST_F(TableControllerTest, PressOnASelectedRecordKeepsTheSelectionForDragging) {
  View->TableOptionsSelection()->SetMultiSelect(true);
  DC()->ClearSelection();
  for (int I : {1, 2, 3}) Data()->Records(I)->SetSelected(true);
  hb->AdvanceClock(2000);
  const TPoint P = RowAt(2, 0);
  hb->MouseDown(P.x, P.y);
  Pump();
  EXPECT_EQ(Focused(), 2);
  EXPECT_EQ(DC()->GetSelectedCount(), 3) << "kept while the button is down";
  EXPECT_TRUE(C()->UnselectingOnMouseUp);
  TDragObject* Drag = nullptr;
  C()->StartDrag(Drag);
  EXPECT_EQ(View->Site()->DragCursor(), crGridMultiDrag);
  C()->EndDrag(nullptr, 0, 0);
  EXPECT_EQ(DC()->GetSelectedCount(), 3);
  // Without a drag, the release applies the click: only that record stays.
  hb->MouseUp(P.x, P.y);
  Pump();
  EXPECT_EQ(DC()->GetSelectedCount(), 1);
  EXPECT_TRUE(Data()->Records(2)->Selected());
}

// The navigator's edit button opens the focused item's editor; without a
// focused item it only starts editing the record.
TEST_F(TableControllerTest, NavigatorEditOpensTheFocusedItemsEditor) {
  Number->Focus();
  View->DoAction(NBDI_EDIT);
  EXPECT_TRUE(DC()->IsEditing());
  EXPECT_EQ(C()->EditingItem(), Number);
  ASSERT_NE(C()->EditingController()->Editor(), nullptr);
  View->DoAction(NBDI_CANCEL);
  C()->SetEditingItem(nullptr);
  C()->SetFocusedItem(nullptr);
  View->DoAction(NBDI_EDIT);
  EXPECT_TRUE(DC()->IsEditing());
  EXPECT_EQ(C()->EditingItem(), nullptr);
  View->DoAction(NBDI_CANCEL);
}

}  // namespace

namespace {

// The drag image: the background fills the rectangle; from 25 pixels in,
// three one-pixel frames; the text inside the rectangle less 5 pixels.
TEST_F(TableControllerTest, DragImageDrawsThreeFramesAfterAnIndent) {
  View->TableOptionsBehavior()->SetDragDropText(true);
  TDragObject* Drag = nullptr;
  C()->StartDrag(Drag);
  ASSERT_EQ(C()->DragDropText, "apple");
  const TSize Size = C()->GetDragImagesSize();
  TBitmap Bitmap;
  Bitmap.SetWidth(Size.cx + 10);
  Bitmap.SetHeight(Size.cy);
  TuxCanvas Canvas(Bitmap.Canvas());
  Canvas.FillRect(TRect{0, 0, Size.cx + 10, Size.cy}, clLime);
  C()->DrawDragImage(&Canvas, TRect{0, 0, Size.cx, Size.cy});
  TuxPaintParams P;
  C()->GetDragDropTextParams(P);
  const int Mid = Size.cy / 2;
  EXPECT_EQ(ColorToRGB(Canvas.Pixel(3, Mid)), ColorToRGB(P.Color)) << "filled before the indent";
  for (int X : {25, 26, 27, Size.cx - 1, Size.cx - 3})
    EXPECT_EQ(ColorToRGB(Canvas.Pixel(X, Mid)), ColorToRGB(P.TextColor)) << "frame at " << X;
  EXPECT_EQ(ColorToRGB(Canvas.Pixel(28, Mid)), ColorToRGB(P.Color)) << "inside the frames";
  EXPECT_EQ(ColorToRGB(Canvas.Pixel(Size.cx + 2, Mid)), ColorToRGB(clLime)) << "nothing outside";
  int TextPixels = 0;
  for (int Y = 5; Y < Size.cy - 5; ++Y)
    for (int X = 30; X < Size.cx - 5; ++X)
      if (ColorToRGB(Canvas.Pixel(X, Y)) == ColorToRGB(P.TextColor)) ++TextPixels;
  EXPECT_GT(TextPixels, 0) << "the text is written inside";
  C()->EndDrag(nullptr, 0, 0);
}

}  // namespace
