// The layout of a record/item table view on the headless backend: a small
// view whose records are 20-pixel rows of data cells (100 pixels per item
// after a 16-pixel expand area), with the filter bar, the parts above and
// below the records, the navigator, the records area's reuse of record view
// informations when the view scrolls by records, and the data cells'
// focus, hints, incremental-search highlight, heights and mouse presses.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/data_init.h"
#include "editors/editors_init.h"
#include "editors/uxtextedit.h"
#include "framework/framework_init.h"
#include "framework/uxpainters.h"
#include "grid/grid_init.h"
#include "grid/uxgridediting.h"
#include "grid/uxgridfilterbar.h"
#include "grid/uxgridrecordsinfo.h"
#include "grid/uxgridtableinfo.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/gdi/tests/refimage.h"
#include "platform/rtl/strings.h"

namespace {

AnsiString TIA(const char* Utf8) { return Utf8ToAnsi(Utf8); }

constexpr int kTIRowHeight = 20, kTIExpandArea = 16, kTICellWidth = 100;

// Rows whose record index is in Expandable show an expand button; their
// expansion is kept here (records are made anew on every refresh).
struct TIState {
  static inline std::set<int> Expandable, Expanded;
  static inline int RowsMade = 0, RowsFreed = 0, RowCalculations = 0, HeightCalculations = 0, Layouts = 0;
  static void Reset() {
    Expandable.clear();
    Expanded.clear();
    RowsMade = RowsFreed = RowCalculations = HeightCalculations = Layouts = 0;
  }
};

class TIRowViewInfo;

class TIRecord : public TuxCustomGridRecord {
  PV_CLASS(TIRecord, TuxCustomGridRecord)
 public:
  using TuxCustomGridRecord::TuxCustomGridRecord;
  bool GetHasCells() override { return true; }
  bool GetExpandable() override { return TIState::Expandable.count(Index) != 0; }
  bool GetExpanded() override { return TIState::Expanded.count(Index) != 0; }
  void DoExpand(bool) override { TIState::Expanded.insert(Index); }
  void DoCollapse(bool) override { TIState::Expanded.erase(Index); }
  TClass GetViewInfoClass() override;
};

class TIViewData : public TuxCustomGridTableViewData {
  PV_CLASS(TIViewData, TuxCustomGridTableViewData)
 public:
  using TuxCustomGridTableViewData::TuxCustomGridTableViewData;
  TClass GetRecordClass(const TuxRowInfo&) override { return TIRecord::StaticClass(); }
};

// A row: its data cells are made at the first calculation, one per visible item.
class TIRowViewInfo : public TuxCustomGridRecordViewInfo {
  PV_CLASS(TIRowViewInfo, TuxCustomGridRecordViewInfo)
 public:
  explicit TIRowViewInfo(TuxGridRecordViewInfoCreateArgs* Args) : TuxCustomGridRecordViewInfo(Args) {
    ++TIState::RowsMade;
  }
  ~TIRowViewInfo() override {
    for (auto* C : Cells) delete C;
    ++TIState::RowsFreed;
  }
  std::vector<TuxGridTableDataCellViewInfo*> Cells;
  int CalculateHeight() override {
    ++TIState::HeightCalculations;
    return kTIRowHeight;
  }
  int CalculateWidth() override { return GetWidth(); }
  int GetWidth() override {
    const TRect C = RecordsViewInfo()->ContentBounds;
    return C.right - C.left;
  }
  void CalculateExpandButtonBounds(TRect& R) override {
    R = TRect{Bounds.left + 2, Bounds.top + 4, Bounds.left + 14, Bounds.top + 16};
  }
  void GetExpandButtonAreaBounds(TRect& R) override {
    R = TRect{Bounds.left, Bounds.top, Bounds.left + kTIExpandArea, Bounds.bottom};
  }
  void Calculate(int ALeft, int ATop) override {
    ++TIState::RowCalculations;
    TuxCustomGridRecordViewInfo::Calculate(ALeft, ATop);
    auto* V = TableView();
    if (Cells.empty())
      for (int I = 0; I < V->VisibleItemCount(); ++I) {
        TuxGridDataCellCreateArgs Args(this, V->VisibleItems(I));
        Cells.push_back(static_cast<TuxGridTableDataCellViewInfo*>(
            TuxGridTableDataCellViewInfo::StaticClass()->Create(&Args)));
      }
    for (std::size_t I = 0; I < Cells.size(); ++I)
      Cells[I]->Calculate(ALeft + kTIExpandArea + int(I) * kTICellWidth, ATop, kTICellWidth, kTIRowHeight);
  }
  void Offset(int DX, int DY) override {
    TuxCustomGridRecordViewInfo::Offset(DX, DY);
    for (auto* C : Cells) C->Offset(DX, DY);
  }
  TuxCustomGridCellViewInfo* GetCellViewInfoByItem(TuxCustomGridTableItem* Item) override {
    for (auto* C : Cells)
      if (C->Item() == Item) return C;
    return nullptr;
  }
  TuxCustomGridHitTest* GetHitTest(const TPoint& P) override {
    for (auto* C : Cells)
      if (TuxCustomGridHitTest* H = C->GetHitTest(P)) return H;
    return TuxCustomGridRecordViewInfo::GetHitTest(P);
  }
  TClass GetPainterClass() override;
};

// Draws the row's cells over the record's own painting.
class TIRowPainter : public TuxCustomGridRecordPainter {
  PV_CLASS(TIRowPainter, TuxCustomGridRecordPainter)
 public:
  using TuxCustomGridRecordPainter::TuxCustomGridRecordPainter;
  void Draw() override {
    for (auto* C : static_cast<TIRowViewInfo*>(ViewInfo)->Cells) C->Paint(Canvas);
  }
};

TClass TIRowViewInfo::GetPainterClass() { return TIRowPainter::StaticClass(); }
TClass TIRecord::GetViewInfoClass() { return TIRowViewInfo::StaticClass(); }

// Rows from the first record down, each below the previous one.
class TIRowsViewInfo : public TuxCustomGridRecordsViewInfo {
  PV_CLASS(TIRowsViewInfo, TuxCustomGridRecordsViewInfo)
 public:
  using TuxCustomGridRecordsViewInfo::TuxCustomGridRecordsViewInfo;
  int GetItemLeftBound(int) override { return ContentBounds.left; }
  int GetItemTopBound(int Index) override {
    if (Index == 0) return ContentBounds.top;
    TuxCustomGridRecordViewInfo* P = ItemAt(Index - 1);
    return P ? P->Bounds.bottom : ContentBounds.top + Index * kTIRowHeight;
  }
  int GetItemsOffset(int ACount) override {
    int D = 0;
    for (int I = 0; I < std::abs(ACount) && I < Count(); ++I)
      if (ItemAt(I)) D += ItemAt(I)->Bounds.bottom - ItemAt(I)->Bounds.top;
    return ACount > 0 ? -D : D;
  }
  void OffsetItem(int Index, int Offset) override {
    if (TuxCustomGridRecordViewInfo* R = ItemAt(Index)) R->Offset(0, Offset);
  }
  void CalculateVisibleCount() override {
    VisibleCount = 0;
    for (int I = 0; I < Count(); ++I)
      if (ItemAt(I) && ItemAt(I)->Bounds.bottom <= ContentBounds.bottom) VisibleCount = I + 1;
  }
  void MainCalculate() override {
    BeforeCalculate();
    CalculateBounds();
    for (int I = 0; GetItemTopBound(I) < ContentBounds.bottom && Items(I); ++I) CalculateItem(I);
    CalculateVisibleCount();
    AfterCalculate();
  }
};

// A full-width strip above or below the records, of a fixed height.
class TITestPart : public TuxCustomGridPartViewInfo {
  PV_CLASS(TITestPart, TuxCustomGridPartViewInfo)
 public:
  using TuxCustomGridPartViewInfo::TuxCustomGridPartViewInfo;
  int Alignment = uxpaTop;
  int FixedHeight = 10;
  int GetPartAlignment() override { return Alignment; }
  bool IsFullWidth() override { return true; }
  bool IsScrollable() override { return false; }
  int CalculateHeight() override { return FixedHeight; }
  TClass GetHitTestClass() override { return TuxGridViewNoneHitTest::StaticClass(); }
};

// The table layout: the parts are laid out first (their heights before any
// bounds, since each part's place depends on the others), then the records.
class TIViewInfo : public TuxCustomGridTableViewInfo {
  PV_CLASS(TIViewInfo, TuxCustomGridTableViewInfo)
 public:
  using TuxCustomGridTableViewInfo::TuxCustomGridTableViewInfo;
  TClass GetRecordsViewInfoClass() override { return TIRowsViewInfo::StaticClass(); }
  void DoCalculate() override {
    ++TIState::Layouts;
    TableController()->BeforeViewInfoCalculate();
    for (int I = 0; I < PartCount(); ++I) Parts(I)->Height = Parts(I)->IsVisible() ? Parts(I)->CalculateHeight() : 0;
    for (int I = 0; I < PartCount(); ++I) Parts(I)->UpdatePart();
    TuxCustomGridTableViewInfo::DoCalculate();
    TableController()->AfterViewInfoCalculate();
  }
};

// The table painter draws the parts with the records.
class TIPainter : public TuxCustomGridTablePainter {
  PV_CLASS(TIPainter, TuxCustomGridTablePainter)
 public:
  using TuxCustomGridTablePainter::TuxCustomGridTablePainter;
  void PaintContent() override {
    for (int I = 0; I < TableViewInfo()->PartCount(); ++I)
      if (TuxCustomGridPartViewInfo* P = TableViewInfo()->Parts(I); P->IsVisible()) {
        P->Paint(Canvas());
        ExcludeFromBackground(P->Bounds);
      }
    TuxCustomGridTablePainter::PaintContent();
  }
};

// Records of one height: as many fit as whole rows fit the records area.
// The horizontal scroll bar stays while the navigator is shown beside it.
class TIController : public TuxCustomGridTableController {
  PV_CLASS(TIController, TuxCustomGridTableController)
 public:
  using OwnerType = TuxCustomGridView;
  using TuxCustomGridTableController::TuxCustomGridTableController;
  void InitScrollBarsParameters() override {
    auto* V = static_cast<TuxCustomGridTableView*>(GridView());
    SetScrollBarInfo(sbHorizontal, 0, 0, 1, 1, 0, true, !V->TableOptionsView()->Navigator());
  }

 protected:
  int GetFittingRecordCount() override {
    const TRect B = static_cast<TuxCustomGridTableViewInfo*>(ViewInfo())->GetClientBounds();
    return std::max(1, int(B.bottom - B.top) / kTIRowHeight);
  }
};

class TIItem : public TuxCustomGridTableItem {
  PV_CLASS(TIItem, TuxCustomGridTableItem)
 public:
  using TuxCustomGridTableItem::TuxCustomGridTableItem;
};

class TIView : public TuxCustomGridTableView {
  PV_CLASS(TIView, TuxCustomGridTableView)
 public:
  using TuxCustomGridTableView::TuxCustomGridTableView;
  TClass GetItemClass() override { return TIItem::StaticClass(); }
  TIViewInfo* VI() const { return static_cast<TIViewInfo*>(ViewInfo()); }
  TuxCustomGridCellViewInfo* GetFocusedCellViewInfo(TuxCustomGridTableItem* Item) override {
    TuxCustomGridRecord* R = TableController()->FocusedRecord();
    auto* RV = R ? dynamic_cast<TuxCustomGridRecordViewInfo*>(R->ViewInfo) : nullptr;
    return RV ? RV->GetCellViewInfoByItem(Item) : nullptr;
  }

 protected:
  TClass GetControllerClass() override { return TIController::StaticClass(); }
  TClass GetViewDataClass() override { return TIViewData::StaticClass(); }
  TClass GetViewInfoClass() override { return TIViewInfo::StaticClass(); }
  TClass GetPainterClass() override { return TIPainter::StaticClass(); }
  TClass GetViewInfoCacheClass() override { return TuxCustomGridTableViewInfoCache::StaticClass(); }
};

class TIHandlers : public TObject {
  PV_CLASS(TIHandlers, TObject)
 public:
  std::vector<std::string> Log;
  int HeightDelta = 0;
  std::vector<int> HeightsSeen;
  TForm* FormToFree = nullptr;
  void GetCellHeight(TuxCustomGridTableView*, TuxCustomGridRecord*, TuxCustomGridTableItem*,
                     TuxGridTableDataCellViewInfo*, int& AHeight) {
    HeightsSeen.push_back(AHeight);
    AHeight += HeightDelta;
  }
  void CellDblClick(TuxCustomGridTableView*, TuxGridTableDataCellViewInfo*, TMouseButton, TShiftState,
                    bool& AHandled) {
    Log.push_back("dblclick");
    if (FormToFree) {
      TForm* F = FormToFree;
      FormToFree = nullptr;
      delete F;
    }
    AHandled = false;
  }
  // The item and the record of every clicked cell.
  std::vector<std::pair<TObject*, int>> Clicked;
  void CellClick(TuxCustomGridTableView*, TuxGridTableDataCellViewInfo* ACell, TMouseButton, TShiftState,
                 bool& AHandled) {
    Log.push_back("click");
    Clicked.push_back({ACell->Item(), ACell->GridRecord()->RecordIndex()});
    AHandled = false;
  }
  void CustomDrawPart(TuxCustomGridTableView*, TuxCanvas* C, TuxCustomGridCellViewInfo* VI, bool& ADone) {
    C->FillRect(VI->Bounds, clLime);
    ADone = true;
  }
};

class GridTableInfoTest : public CtlTest {
 protected:
  TForm* Form = nullptr;
  TuxGridControl* Grid = nullptr;
  TIView* View = nullptr;
  TuxCustomGridTableItem *Name = nullptr, *Role = nullptr;
  TIHandlers H;

  void SetUp() override {
    CtlTest::SetUp();
    InitFramework();
    InitData();
    InitPageControl();
    InitEditors();
    InitGrid();
    TIState::Reset();
    Form = new TForm(nullptr, 0);
    Form->SetBounds(0, 0, 460, 400);
    Grid = NewObject<TuxGridControl>(Form);
    Grid->SetBounds(0, 0, 400, 300);
    Grid->SetParent(Form);
    View = NewObject<TIView>(Form);
    View->SetControl(Grid);
    Grid->RootLevel()->Add()->SetGridView(View);
    Name = View->CreateItem();
    Name->SetCaption(TIA("姓名"));
    Name->SetPropertiesClass(TuxTextEditProperties::StaticClass());
    Role = View->CreateItem();
    Role->SetCaption(TIA("角色"));
    Role->SetPropertiesClass(TuxTextEditProperties::StaticClass());
    Form->Show();
  }
  void TearDown() override {
    delete Form;
    FinalizeGrid();
    FinalizeEditors();
    FinalizePageControl();
    FinalizeData();
    FinalizeFramework();
    CtlTest::TearDown();
  }

  TuxCustomDataController* DC() const { return View->DataController(); }
  TuxDataFilterCriteria* Filter() const { return DC()->Filter(); }
  TIViewInfo* VI() const { return View->VI(); }
  TuxCustomGridRecordsViewInfo* Rows() const { return VI()->RecordsViewInfo(); }
  TuxGridFilterViewInfo* Bar() const { return VI()->FilterViewInfo(); }

  // Count rows of novel characters: "人物1" .. "人物<Count>" with a role.
  void Fill(int Count) {
    DC()->BeginUpdate();
    DC()->SetRecordCount(0);
    for (int I = 0; I < Count; ++I) {
      const int R = DC()->AppendRecord();
      DC()->SetValue(R, 0, Variant(TIA("人物") + IntToStr(I + 1)));
      DC()->SetValue(R, 1, Variant(TIA(I % 2 ? "配角" : "主角")));
    }
    DC()->EndUpdate();
    Layout();
  }
  void Layout() {
    Grid->SizeChanged();
    Pump();
    VI()->Recalculate();
  }
  // A filter on the name of the given row's character.
  void FilterName(int Row) {
    Filter()->BeginUpdate();
    Filter()->Clear();
    const AnsiString T = TIA("人物") + IntToStr(Row + 1);
    Filter()->AddItem(nullptr, Name, fckEqual, Variant(T), T);
    Filter()->SetActive(true);
    Filter()->EndUpdate();
  }
  void ClearRecent() {
    View->Filtering()->MRUItems()->Clear();
    View->Filtering()->MRUItems()->RefreshOfferedItems();
  }
  TuxCustomGridFilterButtonViewInfo* Button(int Index) { return Bar()->ButtonsViewInfo()->Items(Index); }
  static TPoint Center(const TRect& R) { return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }
  // A press and release of the left button through the view's controller.
  void ClickAt(const TPoint& P, TShiftState Shift = {}) {
    View->Controller()->MouseDown(mbLeft, Shift, P.x, P.y);
    View->Controller()->MouseUp(mbLeft, Shift, P.x, P.y);
    Pump();
  }
  TRawImage CaptureGrid() {
    const TPoint O = Grid->ClientToScreen({0, 0});
    RECT R{O.x, O.y, O.x + Grid->Width(), O.y + Grid->Height()};
    TRawImage Image;
    Image.Width = R.right - R.left;
    Image.Height = R.bottom - R.top;
    Image.Pixels = hb->ComposeScreen(R);
    return Image;
  }
  static std::uint32_t Rgb(TColor Color) {
    const COLORREF C = ColorToRGB(Color);
    return std::uint32_t(GetRValue(C)) << 16 | std::uint32_t(GetGValue(C)) << 8 | GetBValue(C);
  }
};

// ---- parts ----

// Parts stack from the outside in by their registration: the filter bar
// (made first) is outermost, a part registered later lies next to the
// records; the client bounds of the records exclude them all.
TEST_F(GridTableInfoTest, PartsStackFromTheOutsideInByRegistration) {
  View->FilterBox()->SetVisible(fvAlways);
  View->FilterBox()->SetPosition(fpTop);
  auto* Second = static_cast<TITestPart*>(TITestPart::StaticClass()->Create(VI()));
  auto* Below = static_cast<TITestPart*>(TITestPart::StaticClass()->Create(VI()));
  Below->Alignment = uxpaBottom;
  Below->FixedHeight = 7;
  Fill(3);
  ASSERT_EQ(VI()->PartCount(), 3);
  EXPECT_EQ(VI()->Parts(0), Bar());
  const TRect C = VI()->ClientBounds();
  EXPECT_EQ(Bar()->Bounds.top, C.top);
  EXPECT_EQ(Bar()->Bounds.bottom, C.top + Bar()->Height);
  EXPECT_EQ(Second->Bounds.top, Bar()->Bounds.bottom);
  EXPECT_EQ(Second->Bounds.bottom, Second->Bounds.top + 10);
  EXPECT_EQ(Below->Bounds.bottom, C.bottom);
  EXPECT_EQ(Below->Bounds.top, C.bottom - 7);
  EXPECT_EQ(Bar()->Bounds.right - Bar()->Bounds.left, C.right - C.left);
  TRect Records = VI()->GetClientBounds();
  EXPECT_EQ(Records.top, Second->Bounds.bottom);
  EXPECT_EQ(Records.bottom, Below->Bounds.top);
  EXPECT_EQ(Rows()->ItemAt(0)->Bounds.top, Records.top);

  // Moving the second part to the outside puts it at the very top.
  Second->SetIndex(0);
  Layout();
  EXPECT_EQ(Second->Bounds.top, C.top);
  EXPECT_EQ(Bar()->Bounds.top, Second->Bounds.bottom);
  // A part that goes leaves the list.
  delete Second;
  delete Below;
  EXPECT_EQ(VI()->PartCount(), 1);
}

TEST_F(GridTableInfoTest, PartBackgroundCanBeDrawnByTheView) {
  View->FilterBox()->SetVisible(fvAlways);
  View->OnCustomDrawPartBackground = TuxGridPartCustomDrawBackgroundEvent(&H, &TIHandlers::CustomDrawPart);
  Fill(2);
  View->Site()->Invalidate();
  Pump();
  const TRect B = Bar()->Bounds;
  const TPoint P = Grid->ClientToScreen({B.right - 2, B.bottom - 2});
  EXPECT_EQ(hb->ScreenPixel(P.x, P.y) & 0xFFFFFF, Rgb(clLime));
}

// ---- filter bar ----

// Whether the bar shows, how high it is, what it says and which buttons it
// offers, for each visibility setting with an empty and a set filter.
TEST_F(GridTableInfoTest, FilterBarVisibilityTextAndButtons) {
  struct Case {
    TuxGridFilterVisible Visible;
    bool WithFilter, CustomizeDialog, WithRecent;
    bool Shown;
    bool Close, Activate, Customize, DropDown;
  } Cases[] = {
      {fvNever, true, true, false, false, true, true, true, false},
      {fvNonEmpty, false, true, false, false, false, false, true, false},
      {fvNonEmpty, true, true, false, true, true, true, true, false},
      {fvAlways, false, true, false, true, false, false, true, false},
      {fvAlways, false, false, false, true, false, false, false, false},
      {fvAlways, false, true, true, true, false, false, true, true},
  };
  Fill(4);
  for (const Case& K : Cases) {
    SCOPED_TRACE(std::to_string(int(K.Visible)) + " filter " + std::to_string(K.WithFilter) + " recent " +
                 std::to_string(K.WithRecent));
    Filter()->Clear();
    ClearRecent();
    if (K.WithRecent) {
      FilterName(2);
      View->Filtering()->AddFilterToMRU();
      Filter()->Clear();
    }
    if (K.WithFilter) FilterName(1);
    View->FilterBox()->SetVisible(K.Visible);
    View->FilterBox()->SetCustomizeDialog(K.CustomizeDialog);
    Layout();
    EXPECT_EQ(Bar()->IsVisible(), K.Shown);
    if (!K.Shown) {
      EXPECT_EQ(Bar()->Height, 0);
      EXPECT_EQ(VI()->BottomPartsHeight(), 0);
      continue;
    }
    EXPECT_GT(Bar()->Height, 0);
    EXPECT_EQ(Bar()->Height, std::max(Bar()->TextHeight() + 10, Bar()->ButtonsViewInfo()->Height()));
    EXPECT_EQ(Bar()->Bounds.bottom, VI()->ClientBounds().bottom) << "at the bottom by default";
    AnsiString T;
    Bar()->GetText(T);
    if (K.WithFilter)
      EXPECT_EQ(T, Filter()->FilterText());
    else
      EXPECT_EQ(T, TIA("<没有过滤条件>"));
    EXPECT_EQ(Button(0)->IsVisible(), K.Close);
    EXPECT_EQ(Button(1)->IsVisible(), K.Activate);
    EXPECT_EQ(Button(2)->IsVisible(), K.Customize);
    EXPECT_EQ(Button(3)->IsVisible(), K.DropDown);
    EXPECT_EQ(Bar()->IsHotTrackable(), K.WithRecent) << "the text reacts only with recent filters";
  }
}

// Close and activate sit at the left in that order, customize at the right
// edge; the drop-down button follows a short filter text at 9 pixels; the
// text lies between the button groups.
TEST_F(GridTableInfoTest, FilterButtonsLayout) {
  Fill(4);
  FilterName(2);
  View->Filtering()->AddFilterToMRU();
  FilterName(1);
  View->FilterBox()->SetVisible(fvAlways);
  Layout();
  TuxLookAndFeelPainterClass P = View->LookAndFeelPainter();
  const TRect B = Bar()->Bounds;
  const TRect Close = Button(0)->Bounds, Act = Button(1)->Bounds, Cust = Button(2)->Bounds,
              Drop = Button(3)->Bounds;
  EXPECT_EQ(Close.left, B.left + 4);
  EXPECT_EQ(Close.right - Close.left, P->SizeOfFilterClose().cx);
  EXPECT_EQ(Act.left, Close.right + 4);
  EXPECT_EQ(Act.right - Act.left, P->SizeOfFilterCheck().cx);
  EXPECT_EQ(Cust.right, B.right - 4);
  EXPECT_EQ(Drop.right - Drop.left, P->SizeOfFilterClose().cx);
  TRect Text;
  Bar()->GetAlignedTextBounds(Text);
  EXPECT_EQ(Drop.left, Text.right + 9);
  EXPECT_LT(Drop.right, Cust.left) << "a short text keeps the drop-down button away from the right edge";
  TRect TB;
  Bar()->GetTextBounds(TB);
  EXPECT_EQ(TB.left, Act.right + 4 + 2 + 3) << "after the left buttons, with their margin";
  const int RightRoom = (Cust.right - Cust.left) + 4 + (Drop.right - Drop.left) + 4 + 4;
  EXPECT_EQ(TB.right, B.right - 2 - RightRoom - 3) << "the right buttons' room is kept";
  // Every button is centred vertically in the bar.
  for (int I = 0; I < 4; ++I) {
    const TRect R = Button(I)->Bounds;
    EXPECT_LE(std::abs((R.top + R.bottom) - (B.top + B.bottom)), 1) << I;
  }
}

// The close button clears the criteria, the activate button switches the
// filter off and on again; both through real presses on the view.
TEST_F(GridTableInfoTest, FilterButtonsClearAndToggleTheFilter) {
  Fill(4);
  FilterName(1);
  View->FilterBox()->SetVisible(fvAlways);
  Layout();
  ASSERT_TRUE(Filter()->Active());
  ClickAt(Center(Button(1)->Bounds));
  EXPECT_FALSE(Filter()->Active());
  EXPECT_FALSE(Filter()->IsEmpty());
  Layout();
  ClickAt(Center(Button(1)->Bounds));
  EXPECT_TRUE(Filter()->Active());
  Layout();
  ClickAt(Center(Button(0)->Bounds));
  EXPECT_TRUE(Filter()->IsEmpty());
  Layout();
  EXPECT_FALSE(Button(0)->IsVisible());
  AnsiString T;
  Bar()->GetText(T);
  EXPECT_EQ(T, TIA("<没有过滤条件>"));
}

// Hit tests name the pressed piece of the bar; the empty rest of the bar
// is no hit of the text.
TEST_F(GridTableInfoTest, FilterBarHitTests) {
  Fill(4);
  FilterName(2);
  View->Filtering()->AddFilterToMRU();
  FilterName(1);
  View->FilterBox()->SetVisible(fvAlways);
  Layout();
  struct Case {
    TPoint P;
    int Code;
  } Cases[] = {
      {Center(Button(0)->Bounds), 103}, {Center(Button(1)->Bounds), 102}, {Center(Button(2)->Bounds), 105},
      {Center(Button(3)->Bounds), 104},
  };
  for (const Case& K : Cases) {
    TuxCustomGridHitTest* Ht = VI()->GetHitTest(K.P);
    ASSERT_NE(Ht, nullptr);
    EXPECT_EQ(Ht->GetHitTestCode(), K.Code);
  }
  TRect Text;
  Bar()->GetAlignedTextBounds(Text);
  TuxCustomGridHitTest* OnText = VI()->GetHitTest(Center(Text));
  EXPECT_EQ(OnText->GetHitTestCode(), 101);
  EXPECT_TRUE(Bar()->IsOwnHitTest(OnText));
  TuxCustomGridHitTest* Empty = VI()->GetHitTest(TPoint{(Button(3)->Bounds.right + Button(2)->Bounds.left) / 2,
                                                         Center(Text).y});
  EXPECT_FALSE(Bar()->IsOwnHitTest(Empty));

  // With recent filters, pressing the text presses the drop-down button
  // (which drops the list down); releasing the button frees the text again.
  const TPoint P = Center(Text);
  View->Controller()->MouseMove(TShiftState(), P.x, P.y);
  EXPECT_EQ(Bar()->State(), gcsHot);
  View->Controller()->MouseDown(mbLeft, TShiftState(), P.x, P.y);
  EXPECT_EQ(Bar()->State(), gcsPressed);
  EXPECT_EQ(Button(3)->State(), gcsPressed);
  Button(3)->SetState(gcsNone);
  EXPECT_EQ(Bar()->State(), gcsNone);
}

// ---- records ----

// Scrolling down by one record with ten shown frees the first record view
// information, shifts nine and makes and calculates only the new last one;
// scrolling back by one gives the first layout again.
TEST_F(GridTableInfoTest, OffsettingByRecordsReusesTheRowsShown) {
  Fill(40);
  VI()->SetFirstRecordIndex(0);
  VI()->Recalculate();
  const int Shown = Rows()->Count();
  ASSERT_GE(Shown, 10);
  std::vector<TuxCustomGridRecordViewInfo*> Before;
  std::vector<TRect> BoundsBefore;
  for (int I = 0; I < Shown; ++I) {
    Before.push_back(Rows()->ItemAt(I));
    BoundsBefore.push_back(Rows()->ItemAt(I)->Bounds);
  }
  const int Made = TIState::RowsMade, Freed = TIState::RowsFreed, Calcs = TIState::RowCalculations;

  VI()->SetFirstRecordIndex(1);
  ASSERT_TRUE(VI()->CanOffset(1));
  VI()->DoOffset(1, 0, 0);
  EXPECT_EQ(TIState::RowsFreed - Freed, 1);
  EXPECT_EQ(TIState::RowsMade - Made, 1);
  EXPECT_EQ(TIState::RowCalculations - Calcs, 1);
  ASSERT_EQ(Rows()->Count(), Shown);
  for (int I = 0; I + 1 < Shown; ++I) {
    EXPECT_EQ(Rows()->ItemAt(I), Before[std::size_t(I) + 1]) << I;
    EXPECT_EQ(Rows()->ItemAt(I)->Bounds.top, BoundsBefore[std::size_t(I)].top) << I;
    EXPECT_EQ(Rows()->ItemAt(I)->GridRecord()->Index, I + 1);
  }
  EXPECT_EQ(Rows()->ItemAt(Shown - 1)->GridRecord()->Index, Shown);
  EXPECT_EQ(Rows()->ItemAt(Shown - 1)->Bounds.top, BoundsBefore.back().top);

  VI()->SetFirstRecordIndex(0);
  VI()->DoOffset(-1, 0, 0);
  ASSERT_EQ(Rows()->Count(), Shown);
  for (int I = 0; I < Shown; ++I) {
    EXPECT_EQ(Rows()->ItemAt(I)->GridRecord()->Index, I) << I;
    EXPECT_TRUE(EqualRect(&Rows()->ItemAt(I)->Bounds, &BoundsBefore[std::size_t(I)])) << I;
  }
  EXPECT_EQ(Rows()->ItemAt(1), Before[1]) << "the rows still shown are kept";

  // At least as many records as are shown: no reuse.
  EXPECT_FALSE(VI()->CanOffset(Shown));
  EXPECT_FALSE(VI()->CanOffset(-Shown));
  EXPECT_TRUE(VI()->CanOffset(Shown - 1));
}

// Scrolling to the end lays out only the records that exist.
TEST_F(GridTableInfoTest, OffsettingNearTheEndStopsAtTheLastRecord) {
  Fill(12);
  VI()->SetFirstRecordIndex(0);
  VI()->Recalculate();
  const int Shown = Rows()->Count();
  ASSERT_GE(Shown, 10);
  VI()->SetFirstRecordIndex(5);
  VI()->DoOffset(5, 0, 0);
  EXPECT_EQ(Rows()->Count(), 7);
  EXPECT_EQ(Rows()->ItemAt(6)->GridRecord()->Index, 11);
  EXPECT_EQ(Rows()->MaxCount(), 7);
}

// A row only partly inside the records area is laid out and hit, though
// not counted as visible.
TEST_F(GridTableInfoTest, PartlyShownRowIsLaidOutAndHit) {
  auto* Part = static_cast<TITestPart*>(TITestPart::StaticClass()->Create(VI()));
  Fill(40);
  const TRect Area = VI()->GetClientBounds();
  Part->FixedHeight = (Area.bottom - Area.top) % kTIRowHeight + 20;
  Layout();
  const TRect A = VI()->GetClientBounds();
  ASSERT_EQ((A.bottom - A.top) % kTIRowHeight, kTIRowHeight - 10);
  ASSERT_EQ(Rows()->Count(), Rows()->VisibleCount + 1);
  TuxCustomGridRecordViewInfo* Last = Rows()->ItemAt(Rows()->Count() - 1);
  EXPECT_FALSE(Last->IsVisible());
  EXPECT_GT(Last->Bounds.bottom, A.bottom);
  TuxCustomGridHitTest* H = VI()->GetHitTest(TPoint{4, Last->Bounds.top + 2});
  ASSERT_NE(H, nullptr);
  EXPECT_EQ(H->GetHitTestCode(), 106);
  EXPECT_EQ(static_cast<TuxGridRecordHitTest*>(H)->GridRecord(), Last->GridRecord());
  delete Part;
}

// The record's height is calculated once and then taken from the cache
// until the cache item is reset.
TEST_F(GridTableInfoTest, RecordHeightComesFromTheCache) {
  Fill(3);
  TuxCustomGridRecordViewInfo* R = Rows()->ItemAt(0);
  const int Calcs = TIState::HeightCalculations;
  EXPECT_EQ(R->GetHeight(), kTIRowHeight);
  EXPECT_EQ(R->GetHeight(), kTIRowHeight);
  EXPECT_EQ(TIState::HeightCalculations, Calcs);
  ASSERT_NE(R->CacheItem(), nullptr);
  EXPECT_TRUE(R->CacheItem()->IsHeightAssigned());
  R->CacheItem()->UnassignValues(false);
  EXPECT_EQ(R->GetHeight(), kTIRowHeight);
  EXPECT_EQ(TIState::HeightCalculations, Calcs + 1);
  EXPECT_EQ(R->CacheItem()->GridRecord(), R->GridRecord());
}

// A record shown by a second view information keeps its link to the first
// when the second goes; a record that goes leaves its view information
// without a record.
TEST_F(GridTableInfoTest, RecordLinkBelongsToTheFirstViewInformation) {
  Fill(3);
  TuxCustomGridRecordViewInfo* First = Rows()->ItemAt(0);
  TuxCustomGridRecord* Rec = First->GridRecord();
  ASSERT_EQ(Rec->ViewInfo, First);
  {
    TuxGridRecordViewInfoCreateArgs Args(Rows(), Rec);
    TObject* Second = TIRowViewInfo::StaticClass()->Create(&Args);
    EXPECT_TRUE(static_cast<TuxCustomGridRecordViewInfo*>(Second)->IsSecondary());
    delete Second;
  }
  EXPECT_EQ(Rec->ViewInfo, First);
  EXPECT_FALSE(First->IsSecondary());
  // A refresh frees the records: the view information forgets its record
  // (the layout waits for the end of the update lock).
  Grid->BeginUpdate();
  View->TableViewData()->Refresh(3);
  EXPECT_EQ(First->GridRecord(), nullptr);
  EXPECT_EQ(Rows()->Items(0), nullptr) << "none when its record is gone";
  Grid->EndUpdate();
  Layout();
  ASSERT_NE(Rows()->Items(0), nullptr);
  EXPECT_EQ(Rows()->Items(0)->GridRecord(), View->TableViewData()->Records(0));
}

// A left click on the expand button toggles the expansion and does not
// focus the record; a press elsewhere on the row focuses it through the
// site.
TEST_F(GridTableInfoTest, ExpandButtonTogglesWithoutFocusing) {
  TIState::Expandable = {1};
  Fill(3);
  View->Site()->SetFocus();
  Pump();
  TuxCustomGridTableController* C = View->TableController();
  C->ChangeFocusedRowIndex(0);
  TuxCustomGridRecordViewInfo* R = Rows()->ItemAt(1);
  TuxCustomGridHitTest* Ht = VI()->GetHitTest(Center(R->ExpandButtonBounds));
  ASSERT_NE(Ht, nullptr);
  EXPECT_EQ(Ht->GetHitTestCode(), 108);
  EXPECT_TRUE(R->MouseDown(Ht, mbLeft, TShiftState()));
  EXPECT_EQ(TIState::Expanded.count(1), 1u);
  EXPECT_EQ(C->FocusedRowIndex(), 0);
  Layout();
  R = Rows()->ItemAt(1);
  Ht = VI()->GetHitTest(Center(R->ExpandButtonBounds));
  EXPECT_TRUE(R->MouseDown(Ht, mbLeft, TShiftState()));
  EXPECT_EQ(TIState::Expanded.count(1), 0u);
  EXPECT_EQ(C->FocusedRowIndex(), 0);
  // Record 0 has no expand button: its expand area is part of the row, and
  // a press there focuses it (a double click does not).
  Layout();
  TuxCustomGridRecordViewInfo* Plain = Rows()->ItemAt(2);
  TuxCustomGridHitTest* P = VI()->GetHitTest(TPoint{4, Plain->Bounds.top + 5});
  EXPECT_EQ(P->GetHitTestCode(), 106);
  EXPECT_TRUE(Plain->MouseDown(P, mbLeft, TShiftState() << ssDouble));
  EXPECT_EQ(C->FocusedRowIndex(), 0);
  EXPECT_TRUE(Rows()->ItemAt(2)->MouseDown(P, mbLeft, TShiftState()));
  EXPECT_EQ(C->FocusedRowIndex(), 2);
}

// ---- navigator ----

// The navigator sits left of the horizontal scroll bar: its buttons end
// NavigatorOffset pixels before the bar, and the bar starts after the site.
TEST_F(GridTableInfoTest, NavigatorSitsLeftOfTheScrollBar) {
  Fill(40);
  View->TableOptionsView()->SetNavigator(true);
  View->TableOptionsView()->SetNavigatorOffset(50);
  Layout();
  Layout();  // the second pass sees the client area without the scroll bar's row
  TuxNavigatorSiteViewInfo* S = VI()->NavigatorSiteViewInfo();
  ASSERT_TRUE(S->IsVisible());
  EXPECT_GT(VI()->NavigatorSize.cx, 0);
  EXPECT_EQ(S->GetWidth(), 50 + VI()->NavigatorSize.cx);
  EXPECT_EQ(S->Bounds.right - S->Bounds.left, S->GetWidth());
  TRect N;
  VI()->GetNavigatorBounds(N);
  EXPECT_EQ(N.right, S->Bounds.right - 50);
  const TRect Bar = View->Site()->GetHScrollBarBounds();
  EXPECT_EQ(Bar.left, S->Bounds.right);
  // A press on the site reaches the navigator's hit test.
  TuxCustomGridHitTest* Ht = VI()->GetHitTest(Center(N));
  ASSERT_NE(Ht, nullptr);
  EXPECT_EQ(Ht->GetHitTestCode(), 1);
  // Without the navigator the scroll bar takes the whole width again.
  View->TableOptionsView()->SetNavigator(false);
  Layout();
  EXPECT_EQ(View->Site()->GetHScrollBarBounds().left, VI()->ClientBounds().left);
}

// A change of the navigator's buttons that keeps its size only repaints;
// hiding a button changes the layout.
TEST_F(GridTableInfoTest, NavigatorRefreshRepaintsOrRelaysOut) {
  Fill(10);
  View->TableOptionsView()->SetNavigator(true);
  Layout();
  const TSize Size = VI()->NavigatorSize;
  const int Layouts = TIState::Layouts;
  VI()->RefreshNavigator();
  Pump();
  EXPECT_EQ(TIState::Layouts, Layouts) << "the same size: only a repaint";
  EXPECT_EQ(VI()->NavigatorSize.cx, Size.cx);
  View->NavigatorButtons()->Buttons(NBDI_INSERT)->SetVisible(false);
  Pump();
  EXPECT_GT(TIState::Layouts, Layouts);
  EXPECT_LT(VI()->NavigatorSize.cx, Size.cx);
}

// ---- painting ----

// Without records the view shows "<无数据显示>" centred in the records area
// in the Background style's font and colours.
TEST_F(GridTableInfoTest, NoDataTextIsCentredInTheBackgroundStyle) {
  auto* Style = new TuxStyle(Form);
  Style->SetTextColor(clRed);
  Style->SetColor(clYellow);
  View->Styles()->SetValue(TuxCustomGridViewStyles::Background, Style);
  Fill(0);
  ASSERT_TRUE(VI()->IsNoData());
  View->Site()->Invalidate();
  Pump();
  TRect Area;
  VI()->GetNoDataInfoTextAreaBounds(Area);
  const TRawImage Img = CaptureGrid();
  int MinX = 1 << 20, MaxX = -1, MinY = 1 << 20, MaxY = -1;
  for (int y = Area.top; y < Area.bottom; ++y)
    for (int x = Area.left; x < Area.right; ++x)
      if (const std::uint32_t Px = Img.At(x, y); (Px >> 16 & 0xFF) > 160 && (Px >> 8 & 0xFF) < 96 && (Px & 0xFF) < 96) {
        MinX = std::min(MinX, x);
        MaxX = std::max(MaxX, x);
        MinY = std::min(MinY, y);
        MaxY = std::max(MaxY, y);
      }
  ASSERT_GE(MaxX, 0) << "the text is drawn in the style's text colour";
  EXPECT_LE(std::abs((MinX + MaxX + 1) - (Area.left + Area.right)), 3);
  EXPECT_LE(std::abs((MinY + MaxY + 1) - (Area.top + Area.bottom)), 4);
  EXPECT_EQ(Img.At(Area.left + 2, Area.top + 2) & 0xFFFFFF, Rgb(clYellow));
}

// A style put into a slot, changed, and freed while the view is shown: the
// view repaints itself each time, without being told to.
TEST_F(GridTableInfoTest, StyleChangesRepaintTheShownView) {
  Fill(0);
  ASSERT_TRUE(VI()->IsNoData());
  TRect Area;
  VI()->GetNoDataInfoTextAreaBounds(Area);
  auto Pixel = [&] {
    Pump();
    return CaptureGrid().At(Area.left + 2, Area.top + 2) & 0xFFFFFF;
  };
  const std::uint32_t Before = Pixel();
  auto* Style = new TuxStyle(Form);
  Style->SetColor(clYellow);
  View->Styles()->SetValue(TuxCustomGridViewStyles::Background, Style);
  EXPECT_EQ(Pixel(), Rgb(clYellow)) << "the slot was set";
  Style->SetColor(clLime);
  EXPECT_EQ(Pixel(), Rgb(clLime)) << "the style's colour changed";
  Style->SetColor(clDefault);
  EXPECT_EQ(Pixel(), Before) << "the style's colour went back to the default";
  Style->SetColor(clAqua);
  EXPECT_EQ(Pixel(), Rgb(clAqua));
  delete Style;
  EXPECT_EQ(Pixel(), Before) << "the style was freed";
  EXPECT_EQ(View->Styles()->GetValue(TuxCustomGridViewStyles::Background), nullptr);
}

// Scrolling repaints the whole view when a background bitmap is shown or
// when there are no records.
TEST_F(GridTableInfoTest, ScrollingWithABackgroundBitmapRepaintsEverything) {
  Fill(20);
  auto* P = static_cast<TuxCustomGridTablePainter*>(View->Painter());
  EXPECT_TRUE(P->CanScrollContent(1, 0, 0));
  TBitmap B;
  B.SetSize(8, 8);
  B.Canvas()->Brush()->SetColor(clAqua);
  B.Canvas()->FillRect(TRect{0, 0, 8, 8});
  View->BackgroundBitmaps()->SetValue(TuxCustomGridTableBackgroundBitmaps::Content, &B);
  Layout();
  EXPECT_FALSE(P->CanScrollContent(1, 0, 0));
  View->BackgroundBitmaps()->SetValue(TuxCustomGridTableBackgroundBitmaps::Content, nullptr);
  Fill(0);
  EXPECT_FALSE(P->CanScrollContent(1, 0, 0));
}

// Reference images of the filter bar (with a filter and recent filters,
// then empty) and of the no-data text, in every look and feel.
TEST_F(GridTableInfoTest, ReferenceImagesInEachLookAndFeel) {
  const struct {
    TuxLookAndFeelKind Kind;
    const char* Name;
  } Kinds[] = {{lfStandard, "standard"}, {lfFlat, "flat"}, {lfUltraFlat, "ultraflat"}, {lfOffice11, "office11"}};
  // The mouse stays away from the bar: no hot text.
  hb->MouseMove(2000, 2000);
  Pump();
  for (const auto& K : Kinds) {
    SCOPED_TRACE(K.Name);
    Grid->LookAndFeel()->SetKind(K.Kind);
    Fill(6);
    FilterName(3);
    View->Filtering()->AddFilterToMRU();
    FilterName(1);
    View->FilterBox()->SetVisible(fvAlways);
    Layout();
    View->Site()->Invalidate();
    Pump();
    TRawImage Img = CaptureGrid();
    const TRect B = Bar()->Bounds;
    TRawImage Strip;
    Strip.Width = Img.Width;
    Strip.Height = B.bottom - B.top;
    for (int y = B.top; y < B.bottom; ++y)
      for (int x = 0; x < Img.Width; ++x) Strip.Pixels.push_back(Img.At(x, y));
    EXPECT_TRUE(MatchesReference(Strip, "grid/tests/ref", std::string("filterbar_") + K.Name));
    Filter()->Clear();
    ClearRecent();
    Fill(0);
    View->Site()->Invalidate();
    Pump();
    EXPECT_TRUE(MatchesReference(CaptureGrid(), "grid/tests/ref", std::string("nodata_") + K.Name));
  }
}

// ---- data cells ----

class GridTableInfoCellTest : public GridTableInfoTest {
 protected:
  TuxGridTableDataCellViewInfo* Cell(int Row, TuxCustomGridTableItem* Item) {
    auto* R = static_cast<TIRowViewInfo*>(Rows()->ItemAt(Row));
    return R ? static_cast<TuxGridTableDataCellViewInfo*>(R->GetCellViewInfoByItem(Item)) : nullptr;
  }
  void FocusCell(int Row, TuxCustomGridTableItem* Item) {
    View->Site()->SetFocus();
    Pump();
    View->TableController()->ChangeFocusedRowIndex(Row);
    Item->Focus();
    Layout();
  }
};

// The value is drawn by the item's editor in view-only form: the cell's
// text is the editor's display text.
TEST_F(GridTableInfoCellTest, CellsShowTheRecordsValuesThroughTheEditor) {
  Fill(3);
  ASSERT_NE(Cell(1, Name), nullptr);
  EXPECT_EQ(Cell(1, Name)->Text, TIA("人物2"));
  EXPECT_EQ(Cell(2, Role)->Text, TIA("主角"));
  ASSERT_NE(Cell(1, Name)->EditViewInfo, nullptr);
  EXPECT_EQ(Cell(1, Name)->Properties(), Name->GetProperties());
  EXPECT_GE(Name->CellCount(), 3);
}

// Which cell draws the focus rectangle.
TEST_F(GridTableInfoCellTest, FocusRectangleOnlyOnTheFocusedCell) {
  Fill(3);
  FocusCell(1, Name);
  struct Case {
    bool InvertSelect;
    int Row;
    TuxCustomGridTableItem* Item;
    bool Focused, Draws;
  } Cases[] = {
      {false, 1, Name, true, true},   {false, 1, Role, false, false}, {false, 0, Name, false, false},
      {true, 1, Name, true, false},
  };
  for (const Case& K : Cases) {
    View->TableOptionsSelection()->SetInvertSelect(K.InvertSelect);
    Layout();
    TuxGridTableDataCellViewInfo* C = Cell(K.Row, K.Item);
    ASSERT_NE(C, nullptr);
    EXPECT_EQ(C->IsFocusedCell(), K.Focused) << K.Row;
    EXPECT_EQ(C->IsFocusedCell() && C->CanDrawFocusRect(), K.Draws) << K.Row << " invert " << K.InvertSelect;
  }
}

// With CellHints a clipped value shows the editor's hint; without, none.
TEST_F(GridTableInfoCellTest, ClippedValuesShowAHintOnlyWithCellHints) {
  Fill(1);
  DC()->SetValue(0, 0, Variant(TIA("一个名字很长很长很长很长的人物角色")));
  Layout();
  TuxGridTableDataCellViewInfo* C = Cell(0, Name);
  ASSERT_NE(C, nullptr);
  EXPECT_FALSE(C->HasHint());
  View->TableOptionsBehavior()->SetCellHints(true);
  Layout();
  C = Cell(0, Name);
  EXPECT_TRUE(C->HasHint());
  AnsiString T;
  TRect R;
  bool ML = false;
  EXPECT_TRUE(C->NeedShowHint(Center(C->Bounds), T, R, ML));
  EXPECT_EQ(T, TIA("一个名字很长很长很长很长的人物角色"));
  TuxGridTableDataCellViewInfo* Short = Cell(0, Role);
  EXPECT_FALSE(Short->NeedShowHint(Center(Short->Bounds), T, R, ML));
}

// The incremental-search highlight covers as many bytes as the search text
// has, in the IncSearch style's colours.
TEST_F(GridTableInfoCellTest, IncrementalSearchHighlightsTheTypedCharacters) {
  auto* Style = new TuxStyle(Form);
  Style->SetColor(clFuchsia);
  Style->SetTextColor(clWhite);
  View->Styles()->SetValue(TuxCustomGridTableViewStyles::IncSearch, Style);
  View->TableOptionsBehavior()->SetIncSearch(true);
  Fill(3);
  FocusCell(0, Name);
  View->TableController()->IncSearch(TIA("人物"));
  Layout();
  ASSERT_TRUE(View->TableController()->IsIncSearching());
  TuxGridTableDataCellViewInfo* C = Cell(0, Name);
  ASSERT_TRUE(C->IsIncSearchCell());
  auto* T = dynamic_cast<TuxCustomTextEditViewInfo*>(C->EditViewInfo);
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(T->SelStart, 0);
  EXPECT_EQ(T->SelLength, 4) << "two hanzi, four bytes";
  EXPECT_EQ(T->SelBackgroundColor, clFuchsia);
  EXPECT_EQ(T->SelTextColor, clWhite);
  EXPECT_EQ(dynamic_cast<TuxCustomTextEditViewInfo*>(Cell(1, Name)->EditViewInfo)->SelLength, 0);
}

// OnGetCellHeight sees the default text height and may raise or lower it.
TEST_F(GridTableInfoCellTest, GetCellHeightEventAdjustsTheHeight) {
  Fill(1);
  TuxGridTableDataCellViewInfo* C = Cell(0, Name);
  const int Default = C->CalculateHeight();
  EXPECT_EQ(Default, Name->CalculateDefaultCellHeight(C->GetCanvas(), C->Params.Font));
  EXPECT_GT(Default, 0);
  View->OnGetCellHeight = TuxGridGetCellHeightEvent(&H, &TIHandlers::GetCellHeight);
  for (int Delta : {7, -3}) {
    H.HeightDelta = Delta;
    H.HeightsSeen.clear();
    EXPECT_EQ(C->CalculateHeight(), Default + Delta);
    ASSERT_EQ(H.HeightsSeen.size(), 1u);
    EXPECT_EQ(H.HeightsSeen[0], Default);
  }
}

// A press with Ctrl focuses the item without the editor and marks the press;
// the release then shows the editor with ImmediateEditor.
TEST_F(GridTableInfoCellTest, CtrlPressFocusesWithoutTheEditor) {
  Fill(3);
  FocusCell(0, Name);
  TuxCustomGridTableController* C = View->TableController();
  const TPoint P = Center(Cell(1, Role)->Bounds);
  View->Controller()->MouseDown(mbLeft, TShiftState() << ssCtrl, P.x, P.y);
  EXPECT_EQ(C->FocusedItem(), Role);
  EXPECT_EQ(C->FocusedRowIndex(), 1);
  EXPECT_TRUE(C->MouseDownOnCell);
  EXPECT_EQ(C->EditingItem(), nullptr);
  View->Controller()->MouseUp(mbLeft, TShiftState(), P.x, P.y);
  Pump();
  EXPECT_EQ(C->EditingItem(), Role) << "ImmediateEditor shows the editor on the release";

  // Without ImmediateEditor a plain click on a cell that was not focused
  // leaves the editor closed.
  C->EditingController()->HideEdit(false);
  View->TableOptionsBehavior()->SetImmediateEditor(false);
  Layout();
  const TPoint Q = Center(Cell(2, Name)->Bounds);
  ClickAt(Q);
  EXPECT_EQ(C->FocusedRowIndex(), 2);
  EXPECT_EQ(C->EditingItem(), nullptr);
}

// A click with the mouse on a cell of another column, which moves the focused
// column and lays the cells out anew under the press, still reaches
// OnCellClick with the cell clicked.
TEST_F(GridTableInfoCellTest, ACellClickThatMovesTheFocusedColumnReachesTheHandler) {
  Fill(3);
  View->TableOptionsData()->SetEditing(false);
  View->OnCellClick = TuxGridCellClickEvent(&H, &TIHandlers::CellClick);
  FocusCell(0, Name);
  Layout();
  for (auto [Row, Item] : {std::pair{1, Role}, std::pair{1, Name}, std::pair{2, Role}}) {
    const TPoint P = View->Site()->ClientToScreen(Center(Cell(Row, Item)->Bounds));
    hb->AdvanceClock(1000);
    hb->Click(P.x, P.y);
    Pump();
    EXPECT_EQ(View->TableController()->FocusedItem(), Item);
    ASSERT_FALSE(H.Clicked.empty());
    EXPECT_EQ(H.Clicked.back(), (std::pair<TObject*, int>{Item, Row}));
  }
  EXPECT_EQ(H.Clicked.size(), 3u);
}

// Clicks reach OnCellClick; a double-click handler that frees the whole
// form leaves nothing touched afterwards.
TEST_F(GridTableInfoCellTest, CellClickEventsAndFreeingTheViewInAHandler) {
  Fill(3);
  View->TableOptionsBehavior()->SetImmediateEditor(false);
  View->OnCellClick = TuxGridCellClickEvent(&H, &TIHandlers::CellClick);
  View->OnCellDblClick = TuxGridCellClickEvent(&H, &TIHandlers::CellDblClick);
  FocusCell(0, Name);
  ClickAt(Center(Cell(1, Name)->Bounds));
  ASSERT_EQ(H.Log.size(), 1u);
  EXPECT_EQ(H.Log[0], "click");
  H.FormToFree = Form;
  const TPoint P = Center(Cell(1, Name)->Bounds);
  View->Controller()->MouseDown(mbLeft, TShiftState() << ssDouble, P.x, P.y);
  EXPECT_EQ(H.Log.back(), "dblclick");
  Form = nullptr;
  Pump();
}

}  // namespace
