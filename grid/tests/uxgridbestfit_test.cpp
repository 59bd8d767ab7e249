// Best fit of a table column measured through its editor: text, check box and
// button editors, the record limit from the top visible record, properties
// chosen per record, and the view data the item keeps for measuring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors_more/editors_more_init.h"
#include "framework/uxgraphics.h"
#include "grid/tests/gridtablefixture.h"
#include "platform/rtl/strings.h"

namespace {

AnsiString BFA(const char* Utf8) { return Utf8ToAnsi(Utf8); }

// Chapter titles of a draft; the fifth is by far the longest.
const std::vector<const char*> kBestFitTitles = {"序章", "初遇", "离别", "重逢",
                                                 "第五章　风雪夜归人与旧时明月", "尾声"};

// Gives records chosen by index the properties Special, the rest the item's own.
struct TBestFitPropsHandler {
  TuxCustomEditProperties* Special = nullptr;
  std::vector<int> SpecialRecords;
  int Calls = 0;
  void GetProperties(TuxCustomGridTableItem*, TuxCustomGridRecord* ARecord, TuxCustomEditProperties*& AProperties) {
    ++Calls;
    for (int I : SpecialRecords)
      if (ARecord && ARecord->RecordIndex() == I) AProperties = Special;
  }
};

struct TBestFitTextHandler {
  void GetText(TuxCustomGridTableItem*, TuxCustomGridRecord* ARecord, AnsiString& AText) {
    if (ARecord && ARecord->RecordIndex() == 0) AText = "<" + AText + ">";
  }
};

class GridBestFitTest : public TableViewFixture {
 protected:
  TuxGridTableView* View = nullptr;
  TuxGridColumn* Title = nullptr;

  void SetUp() override {
    SetUpGrid(TRect{100, 100, 700, 400}, TRect{0, 0, 560, 70});
    InitEditorsMore();
    View = AddView<TuxGridTableView>();
    View->OptionsView()->SetGridLines(glNone);
    Title = AddTextColumn(View, "Title", 60);
    TuxCustomDataController* DC = View->DataController();
    DC->BeginUpdate();
    DC->SetRecordCount(int(kBestFitTitles.size()));
    for (std::size_t R = 0; R < kBestFitTitles.size(); ++R) DC->SetValue(int(R), 0, BFA(kBestFitTitles[R]));
    DC->EndUpdate();
    Form->Show();
    Grid->SizeChanged();
    Application->ProcessMessages();
    MeasureTextSpacing();
  }
  void TearDown() override {
    delete Form;
    Form = nullptr;
    FinalizeEditorsMore();
    TableViewFixture::TearDown();
  }
  int TextWidth(const char* Utf8) {
    TuxCanvas* C = uxGetScreenCanvas();
    C->SetFont(Grid->Font());
    return C->TextWidth(BFA(Utf8));
  }
  // The widest title of the records First..Last as the in-place text editor
  // lays it out: the text width and the editor's few pixels of text spacing.
  int WidestTitle(int First, int Last) {
    int W = 0;
    for (int I = First; I <= Last; ++I) W = std::max(W, TextWidth(kBestFitTitles[I]));
    return W + TextSpacing;
  }
  int TextSpacing = 0;
  void MeasureTextSpacing() {
    TuxCustomEditViewData* D = Title->CreateEditViewData(Title->GetProperties());
    const AnsiString T = BFA(kBestFitTitles[0]);
    TuxCanvas* C = uxGetScreenCanvas();
    TextSpacing = D->InternalGetEditContentSize(C, Variant(T), TuxEditSizeProperties()).cx - TextWidth(kBestFitTitles[0]);
    Title->DestroyEditViewData(D);
    ASSERT_GE(TextSpacing, 0);
    ASSERT_LE(TextSpacing, 4);
  }
  // The constant part of the column's editor (border, buttons, check mark).
  int ConstantWidth(TuxGridColumn* C) {
    TuxCustomEditViewData* D = C->CreateEditViewData(C->GetProperties());
    TSize MinContent, Constant;
    D->GetEditConstantPartSize(uxGetScreenCanvas(), TuxEditSizeProperties(), MinContent, Constant);
    const int W = std::max(0, MinContent.cx) + Constant.cx;
    C->DestroyEditViewData(D);
    return W;
  }
};

// Each editor kind: the widest text (when the editor shows text) plus what the
// editor always draws, plus 2.
TEST_F(GridBestFitTest, EditorKindsMeasureTheirContentAndConstantPart) {
  struct Case {
    const char* PropertiesClass;
    bool ShowsText;
    bool HasConstantPart;
  };
  const Case Cases[] = {
      {"TuxTextEditProperties", true, false},
      {"TuxButtonEditProperties", true, true},
      {"TuxSpinEditProperties", true, true},
      {"TuxCheckBoxProperties", false, true},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.PropertiesClass);
    Title->SetPropertiesClassName(K.PropertiesClass);
    Title->Options()->SetShowEditButtons(isebAlways);
    const int Constant = ConstantWidth(Title);
    EXPECT_EQ(Constant > 0, K.HasConstantPart);
    const int Content = K.ShowsText ? WidestTitle(0, int(kBestFitTitles.size()) - 1) : 0;
    EXPECT_EQ(Title->CalculateCellsBestFitWidth(), Content + Constant + 2);
    // The whole column: the header may be wider, never narrower.
    EXPECT_GE(Title->GetBestFitWidth(), Content + Constant + 2);
  }
}

// With a limit, records are measured from the top visible one; a limit
// reaching past the end stops at the last record.
TEST_F(GridBestFitTest, MaxRecordCountMeasuresFromTheTopVisibleRecord) {
  const int Last = int(kBestFitTitles.size()) - 1;
  struct Case {
    int Limit, Top, First, LastMeasured;
  };
  const Case Cases[] = {
      {0, 0, 0, Last},     // no limit: every record
      {2, 0, 0, 1},        // the long title is not reached
      {2, 3, 3, 4},        // the long title is among the two
      {3, 4, 4, Last},     // only two records follow the top one
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(testing::Message() << "limit " << K.Limit << " top " << K.Top);
    View->OptionsBehavior()->SetBestFitMaxRecordCount(K.Limit);
    View->TableController()->SetTopRecordIndex(K.Top);
    ASSERT_EQ(View->TableController()->TopRecordIndex(), K.Top);
    EXPECT_EQ(Title->CalculateCellsBestFitWidth(), WidestTitle(K.First, K.LastMeasured) + 2);
  }
}

// Properties chosen per record: each record is measured with its own editor,
// through a view data made for it and freed after; without the event one
// view data is kept and reused.
TEST_F(GridBestFitTest, PropertiesPerRecordAreMeasuredWithTheirOwnEditor) {
  const int Last = int(kBestFitTitles.size()) - 1;
  const int Plain = Title->CalculateCellsBestFitWidth();
  EXPECT_EQ(Plain, WidestTitle(0, Last) + 2);
  TuxCustomEditViewData* Kept = Title->BestFitViewData();
  ASSERT_NE(Kept, nullptr);
  const int Uses = Title->EditStyleUseCount();
  EXPECT_EQ(Title->CalculateCellsBestFitWidth(), Plain);
  EXPECT_EQ(Title->BestFitViewData(), Kept) << "reused by the next best fit";
  EXPECT_EQ(Title->EditStyleUseCount(), Uses);

  // The long title's record shows a check box: its text no longer counts.
  TuxGridColumn* Flag = View->CreateColumn();
  Flag->SetPropertiesClassName("TuxCheckBoxProperties");
  TBestFitPropsHandler H;
  H.Special = Flag->GetProperties();
  H.SpecialRecords = {4};
  Title->SetOnGetProperties(TuxGridGetPropertiesEvent(&H, &TBestFitPropsHandler::GetProperties));
  H.Calls = 0;
  EXPECT_EQ(Title->CalculateCellsBestFitWidth(), std::max(WidestTitle(0, 3), WidestTitle(5, Last)) + 2);
  EXPECT_GE(H.Calls, Last + 1) << "asked for every record";
  EXPECT_EQ(Title->EditStyleUseCount(), Uses) << "the fresh view data released the style";

  // Every record a check box: nothing but the check box is measured.
  H.SpecialRecords = {0, 1, 2, 3, 4, 5};
  // The constant part is measured once, with the column's own text editor,
  // which draws nothing around its text: nothing is left to measure.
  EXPECT_EQ(Title->CalculateCellsBestFitWidth(), 0);
}

// The view data made for measuring knows its item and gives the item's
// display text for a record; best fit measures those texts.
TEST_F(GridBestFitTest, ViewDataGivesTheItemsDisplayText) {
  TBestFitTextHandler H;
  Title->SetOnGetDisplayText(TuxGridGetDisplayTextEvent(&H, &TBestFitTextHandler::GetText));
  TuxCustomEditViewData* D = Title->CreateEditViewData(Title->GetProperties());
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(D->Item, Title);
  ASSERT_TRUE(bool(D->OnGetDisplayText));
  AnsiString Text = "x";
  D->OnGetDisplayText(View->TableViewData()->Records(0), Text);
  EXPECT_EQ(Text, "<x>");
  Text = "y";
  D->OnGetDisplayText(Title, Text);
  EXPECT_EQ(Text, "y") << "only records have display texts";
  const int Uses = Title->EditStyleUseCount();
  Title->DestroyEditViewData(D);
  EXPECT_EQ(D, nullptr);
  EXPECT_EQ(Title->EditStyleUseCount(), Uses - 1);
  EXPECT_EQ(Title->CreateEditViewData(nullptr), nullptr);
}

}  // namespace
