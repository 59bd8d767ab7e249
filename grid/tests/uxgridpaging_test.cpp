// Paging through a table view whose rows differ in height: the controller
// counts the rows that fit from a record downwards or upwards by laying the
// view out from that record, so Page Down, Page Up and the last record land
// on whole rows. The expected counts are summed here from the row heights
// that the view's own layout shows.
#include <algorithm>

#include "grid/tests/gridrowstest.h"
#include "grid/uxgridediting.h"

namespace {

// Cell heights by record, in a cycle: rows of 19 to 61 pixels.
class TPagingHeights : public TObject {
  PV_CLASS(TPagingHeights, TObject)
 public:
  void CellHeight(TuxCustomGridTableView*, TuxCustomGridRecord* ARecord, TuxCustomGridTableItem*,
                  TuxGridTableDataCellViewInfo*, int& AHeight) {
    static const int Cycle[] = {18, 45, 30, 60, 22};
    if (ARecord) AHeight = Cycle[ARecord->Index % 5];
  }
};

}  // namespace

class TablePagingTest : public TableRowsTest {
 protected:
  TPagingHeights Heights;
  std::vector<int> RowHeight;  // by record index, as the view lays the rows out
  int Area = 0;                // the height the rows fill

  TuxGridTableController* C() const { return static_cast<TuxGridTableController*>(View->Controller()); }
  int Count() const { return View->TableViewData()->RecordCount(); }
  int Focused() const { return View->DataController()->GetFocusedRowIndex(); }
  void Press(unsigned Key, unsigned Modifiers = 0) {
    hb->Key(Key, Modifiers);
    Pump();
  }

  // Forty records whose Name, City and Amount differ from row to row.
  void FillForty() {
    std::vector<std::string> Texts;
    for (int I = 0; I < 40; ++I) {
      std::string City;
      for (int K = 0; K < 1 + (I * 7) % 23; ++K) City += "北京上海";
      Texts.push_back(City);
    }
    std::vector<gridrows::TRowValues> Rows;
    for (int I = 0; I < 40; ++I) Rows.push_back({"甲", Texts[static_cast<std::size_t>(I)].c_str(), I % 4});
    Fill(Rows);
  }

  // Reads every record's row height from the view's layout, scrolling it
  // record by record, and goes back to the top.
  void MeasureRows() {
    RowHeight.assign(static_cast<std::size_t>(Count()), 0);
    for (int T = 0; T < Count(); ++T) {
      C()->SetTopRecordIndex(T);
      Layout();
      for (int I = 0; I < Rows()->RowsCreatedCount(); ++I)
        if (TuxCustomGridRowViewInfo* R = Row(I))
          RowHeight[static_cast<std::size_t>(R->GridRecord()->Index)] = R->Bounds.bottom - R->Bounds.top;
    }
    C()->SetTopRecordIndex(0);
    Layout();
    Area = Rows()->ContentBounds.bottom - Rows()->RecordsTop();
  }
  // Whole rows that fit from First on, down or up; at least one.
  int Fit(int First, bool Down) const {
    int N = 0, Sum = 0;
    for (int I = First; I >= 0 && I < Count(); I += Down ? 1 : -1) {
      Sum += RowHeight[static_cast<std::size_t>(I)];
      if (Sum > Area) break;
      ++N;
      if (Sum == Area) break;
    }
    return std::max(N, First >= 0 && First < Count() ? 1 : 0);
  }
  int LastTop() const { return Count() - Fit(Count() - 1, false); }
};

// Where the differing heights come from.
enum TPagingSource { psCellHeightEvent, psPreview, psGroupRows };
const char* const kPagingSources[] = {"cell heights from the event", "previews of differing length",
                                      "expanded group rows between data rows"};

// Rows of differing heights from each source: Page Down focuses the last
// whole row and then scrolls by a page of the rows at hand, Page Up mirrors it
// with the rows above the top, and the last record ends up a whole row at the
// bottom. The view's own layout agrees with every count.
class TablePagingHeightsTest : public TablePagingTest, public ::testing::WithParamInterface<int> {};

TEST_P(TablePagingHeightsTest, PageKeysLandOnWholeRows) {
  SCOPED_TRACE(kPagingSources[GetParam()]);
  // Heights once measured are kept: the event comes before the records.
  if (GetParam() == psCellHeightEvent)
    View->OnGetCellHeight = TuxGridGetCellHeightEvent(&Heights, &TPagingHeights::CellHeight);
  FillForty();
  switch (GetParam()) {
    case psPreview:
      View->Preview()->SetColumn(City);
      View->Preview()->SetVisible(true);
      View->Preview()->SetMaxLineCount(0);
      break;
    case psGroupRows:
      Amount->SetGroupIndex(0);
      View->OptionsView()->SetGroupRowStyle(grsOffice11);
      View->DataController()->Groups()->FullExpand();
      break;
  }
  View->Site()->SetFocus();
  Layout();
  ASSERT_FALSE(View->IsEqualHeightRecords());
  MeasureRows();
  ASSERT_GT(Fit(0, true), 2);
  ASSERT_LT(Fit(0, true), Count() / 2);
  ASSERT_NE(*std::min_element(RowHeight.begin(), RowHeight.end()),
            *std::max_element(RowHeight.begin(), RowHeight.end()));

  // The view's layout shows exactly the rows counted from the top.
  EXPECT_EQ(Rows()->VisibleCount, Fit(0, true));
  EXPECT_EQ(C()->GetLastScrollRecordIndex(), LastTop());

  View->DataController()->ChangeFocusedRowIndex(0);
  Pump();
  Press(VK_NEXT);
  EXPECT_EQ(C()->TopRecordIndex(), 0) << "the first press only moves the focus";
  EXPECT_EQ(Focused(), Fit(0, true) - 1);

  Press(VK_NEXT);
  const int Top1 = std::min(Fit(0, true) - 1, LastTop());
  EXPECT_EQ(C()->TopRecordIndex(), Top1);
  EXPECT_EQ(Focused(), Top1 + Fit(Top1, true) - 1);
  EXPECT_EQ(Rows()->VisibleCount, Fit(Top1, true));

  Press(VK_PRIOR);
  EXPECT_EQ(C()->TopRecordIndex(), Top1);
  EXPECT_EQ(Focused(), Top1) << "the top record first";

  Press(VK_PRIOR);
  const int Up = Fit(Top1, false);
  const int Top2 = std::max(0, Up <= 1 ? Top1 - 1 : Top1 - Up + 1);
  EXPECT_EQ(C()->TopRecordIndex(), Top2) << "the rows above fill the page, the old top at its bottom";
  EXPECT_EQ(Focused(), Top2);

  // The last record: the top goes as far as the rows above it fit.
  Press(VK_END, HeadlessBackend::Ctrl);
  EXPECT_EQ(Focused(), Count() - 1);
  EXPECT_EQ(C()->TopRecordIndex(), LastTop());
  ASSERT_GT(Rows()->VisibleCount, 0);
  TuxCustomGridRowViewInfo* Last = Row(Rows()->VisibleCount - 1);
  ASSERT_TRUE(Last);
  EXPECT_EQ(Last->GridRecord()->Index, Count() - 1) << "the last record is the last whole row";
  EXPECT_LE(Last->Bounds.bottom, Rows()->ContentBounds.bottom);
}

INSTANTIATE_TEST_SUITE_P(Sources, TablePagingHeightsTest, ::testing::Values(psCellHeightEvent, psPreview, psGroupRows));

// Measuring leaves the view as it was: the layout still counts downwards,
// the records keep their own view informations and the editor stays open
// over its cell.
TEST_F(TablePagingTest, MeasuringLeavesTheLayoutAndTheEditorAlone) {
  View->OnGetCellHeight = TuxGridGetCellHeightEvent(&Heights, &TPagingHeights::CellHeight);
  FillForty();
  Layout();
  View->Site()->SetFocus();
  View->DataController()->ChangeFocusedRowIndex(1);
  C()->SetFocusedItem(Name);
  Pump();
  Name->SetEditing(true);
  Pump();
  ASSERT_TRUE(C()->EditingController()->IsEditing());
  TuxCustomEdit* Editor = C()->EditingController()->Editor();
  ASSERT_TRUE(Editor);
  const TRect Before = Editor->BoundsRect();
  TObject* Shown = View->TableViewData()->GetRecordByIndex(1)->ViewInfo;
  ASSERT_TRUE(dynamic_cast<TuxCustomGridRecordViewInfo*>(Shown));

  const int Up = C()->GetVisibleRecordCount(Count() - 1, false);
  const int Down = C()->GetVisibleRecordCount(30, true);
  EXPECT_GT(Up, 0);
  EXPECT_GT(Down, 0);
  EXPECT_EQ(C()->GetVisibleRecordCount(Count(), true), 0) << "nothing beyond the records";

  EXPECT_TRUE(VI()->CalculateDown);
  EXPECT_EQ(VI()->AssignedFirstRecordIndex(), -1);
  EXPECT_EQ(View->TableViewData()->GetRecordByIndex(1)->ViewInfo, Shown);
  EXPECT_EQ(View->TableViewData()->GetRecordByIndex(35)->ViewInfo, nullptr)
      << "a record measured but not shown keeps no view information";
  ASSERT_TRUE(C()->EditingController()->IsEditing());
  EXPECT_EQ(C()->EditingController()->Editor(), Editor);
  EXPECT_EQ(Editor->Parent(), View->Site());
  EXPECT_EQ(Editor->BoundsRect(), Before);
}

// A long list keeps each record's own height far from the top: the rows
// shown after Ctrl+End have the heights the same records of the cycle have
// at the top, and so do the rows at the top again after Ctrl+Home.
TEST_F(TablePagingTest, RecordHeightsHoldFarDownALongList) {
  View->OnGetCellHeight = TuxGridGetCellHeightEvent(&Heights, &TPagingHeights::CellHeight);
  std::vector<gridrows::TRowValues> Values;
  for (int I = 0; I < 1000; ++I) Values.push_back({"甲", "北京", I % 4});
  Fill(Values);
  View->Site()->SetFocus();
  Layout();
  ASSERT_GE(Rows()->VisibleCount, 5);
  int Cycle[5] = {};
  for (int I = 0; I < 5; ++I) Cycle[I] = Row(I)->Bounds.bottom - Row(I)->Bounds.top;
  ASSERT_NE(Cycle[0], Cycle[1]);
  for (bool End : {true, false}) {
    SCOPED_TRACE(End ? "at the end" : "back at the top");
    Press(End ? VK_END : VK_HOME, HeadlessBackend::Ctrl);
    EXPECT_EQ(Focused(), End ? Count() - 1 : 0);
    ASSERT_GT(Rows()->VisibleCount, 0);
    for (int I = 0; I < Rows()->VisibleCount; ++I) {
      TuxCustomGridRowViewInfo* R = Row(I);
      ASSERT_TRUE(R);
      const int Index = R->GridRecord()->Index;
      EXPECT_EQ(R->Bounds.bottom - R->Bounds.top, Cycle[Index % 5]) << "record " << Index;
    }
    EXPECT_EQ(Row(Rows()->VisibleCount - 1)->GridRecord()->Index, End ? Count() - 1 : Rows()->VisibleCount - 1);
  }
}
