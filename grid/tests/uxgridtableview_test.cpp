// The row-and-column table view on the headless backend: its registration,
// options and their limits, cell multi-selection, the preview and its
// column, styles with a style sheet, the stored view and column settings,
// the columns' summaries and alignment, the rows and the view data, and a
// window description of a whole view read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/data_init.h"
#include "editors/editors_init.h"
#include "framework/framework_init.h"
#include "framework/uxgraphics.h"
#include "framework/uxpainters.h"
#include "grid/grid_init.h"
#include "grid/tests/gridtablefixture.h"
#include "grid/uxgridcolumns.h"
#include "grid/uxgridheader.h"
#include "grid/uxgriddatarows.h"
#include "grid/uxgridrows.h"
#include "grid/uxgridstore.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxgridtablelayout.h"
#include "grid/uxgridtableview.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/rtl/strings.h"

namespace {

// The source holds its texts as UTF-8, so literals pass through here to become the AnsiString form
// that captions, values and comparisons use. A raw literal compared with a converted one may fail
// as soon as it holds non-ASCII characters.
AnsiString TVA(const char* Utf8) { return Utf8ToAnsi(Utf8); }

// The form doubles as the event sink of the tests: its handlers append short entries to Log, and a
// test compares the whole vector to check both how often and in what order events came. Tests that
// reuse Log clear it between steps.
class TTVForm : public TForm {
  PV_CLASS(TTVForm, TForm)
 public:
  explicit TTVForm(TComponent* AOwner) : TForm(AOwner, 0) {}
  std::vector<std::string> Log;
  // The "view " prefix sets this apart from the column's own click event, which logs "column ", so
  // one log shows which of the two fired first.
  void ViewColumnHeaderClick(TuxGridTableView*, TuxGridColumn* C) { Log.push_back("view " + C->Name()); }
  // The cast is unchecked, so this handler may be attached only to an event whose sender is a
  // TuxGridColumn, such as a column's header click.
  void ColumnHeaderClick(TObject* Sender) { Log.push_back("column " + static_cast<TuxGridColumn*>(Sender)->Name()); }
  // Overwrites AStyle whatever it held, so PickedStyle must be set before the handler can be
  // called. The same handler serves the view's styles and a single column's styles.
  void GetHeaderStyle(TuxGridTableView*, TuxGridColumn*, TuxStyle*& AStyle) { AStyle = PickedStyle; }
  void ColumnSizeChanged(TuxGridTableView*, TuxGridColumn* C) { Log.push_back("size " + C->Name()); }
  void ColumnPosChanged(TuxGridTableView*, TuxGridColumn* C) { Log.push_back("pos " + C->Name()); }
  void LeftPosChanged(TObject*) { Log.push_back("left"); }
  // Touches neither the canvas nor the view info, which is why the event test can call it with
  // null pointers. It is attached to the footer cell event too, so a footer cell also logs
  // "header".
  void DrawHeader(TuxGridTableView*, TuxCanvas*, TuxGridColumnHeaderViewInfo*, bool& Done) {
    Log.push_back("header");
    Done = true;
  }
  void DrawGroup(TuxCustomGridTableView*, TuxCanvas*, TuxGridTableCellViewInfo*, bool& Done) {
    Log.push_back("group");
    Done = true;
  }
  void DrawIndicator(TuxGridTableView*, TuxCanvas*, TuxCustomGridIndicatorItemViewInfo*, bool& Done) {
    Log.push_back("indicator");
    Done = true;
  }
  // The form does not free this style; the tests create it in a repository that the form owns.
  TuxStyle* PickedStyle = nullptr;
  // The screen cursors seen while a column asked for its cells' properties.
  std::vector<TCursor> CursorsWhileMeasuring;
  // Leaves the properties argument as it came, so asking for them has no effect on the column
  // beyond the cursor noted here. One entry is added per call.
  void ColumnProperties(TuxCustomGridTableItem*, TuxCustomGridRecord*, TuxCustomEditProperties*&) {
    CursorsWhileMeasuring.push_back(Screen->Cursor());
  }
};

// SetUp calls this before each test, but the static flag lets the registration run once per
// process.
void RegisterTVClasses() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterClasses({TTVForm::StaticClass()});
  // A window description stores an event as the name of its handler, so a handler has to be
  // registered under a name to be written and found again. These two are the ones the description
  // tests attach; the others are not used in a test that writes the form to text.
  RegisterHandlers<TTVForm>([](THandlerBuilder<TTVForm>& h) {
    h.Handler("ViewColumnHeaderClick", &TTVForm::ViewColumnHeaderClick);
    h.Handler("ColumnHeaderClick", &TTVForm::ColumnHeaderClick);
  });
}

// Characters of a novel with their roles and ages.
const std::vector<std::vector<const char*>> kTVPeople = {{"林黛玉", "主角", "16"},
                                                         {"贾宝玉", "主角", "17"},
                                                         {"王熙凤", "配角", "25"},
                                                         {"薛宝钗", "配角", "18"},
                                                         {"晴雯", "丫鬟", "16"}};

// Gives each test a shown form with a 400 by 300 grid and one table view holding three columns and
// five records. The columns are added in the order Name, Role, Age, so their IDs and item indexes
// are 0, 1 and 2, and many tests count on that. Tests that delete a column or the form must set
// the pointer to null themselves.
class TableViewTest : public CtlTest {
 protected:
  TTVForm* Form = nullptr;
  TuxGridControl* Grid = nullptr;
  TuxGridTableView* View = nullptr;
  // The form owns the columns, so TearDown does not free them one by one. The pointers stay in ID
  // order: Name is 0, Role is 1, Age is 2.
  TuxGridColumn *Name = nullptr, *Role = nullptr, *Age = nullptr;

  void SetUp() override {
    CtlTest::SetUp();
    // The units are started from the framework up to the grid, and TearDown finalizes them in
    // exactly the reverse order.
    InitFramework();
    InitData();
    InitPageControl();
    InitEditors();
    InitGrid();
    RegisterTVClasses();
    // Created without an owner, so the test itself has to delete it; everything below hangs on it
    // directly or through its children.
    Form = NewObject<TTVForm>(nullptr);
    Form->SetName("TVForm1");
    Form->SetBounds(100, 100, 500, 400);
    Grid = NewObject<TuxGridControl>(Form);
    Grid->SetName("Grid1");
    Grid->SetBounds(0, 0, 400, 300);
    Grid->SetParent(Form);
    // The form, not the grid, owns the view. That makes it a named component of the form, which
    // FindComponent and the window descriptions rely on.
    View = NewView(Form, "View1");
    View->SetControl(Grid);
    // The view becomes part of the grid's display through a level of the level tree; the master
    // row test later adds its detail levels below this one.
    Grid->RootLevel()->Add()->SetGridView(View);
    Name = AddColumn(View, "ColName", "姓名");
    Role = AddColumn(View, "ColRole", "角色");
    Age = AddColumn(View, "ColAge", "年龄");
    // Set before Fill, which stores the ages as integers and not as text.
    Age->DataBinding()->SetValueType("TuxIntegerValueType");
    Fill(View);
    Form->Show();
  }
  void TearDown() override {
    // The form goes before the finalizers run, while the units its components belong to are still
    // up. Tests that already deleted it leave a null pointer, for which delete does nothing.
    delete Form;
    FinalizeGrid();
    FinalizeEditors();
    FinalizePageControl();
    FinalizeData();
    FinalizeFramework();
    CtlTest::TearDown();
  }

  // The view comes without control, columns and records. Tests use it as a target for assigning
  // and restoring, where anything found afterwards must have come from the source.
  static TuxGridTableView* NewView(TComponent* Owner, const char* AName) {
    auto* V = NewObject<TuxGridTableView>(Owner);
    V->SetName(AName);
    return V;
  }
  // The column gets the same owner as its view, so both end up in the same form and can be looked
  // up there by name. Calling this repeatedly on a new view hands out IDs 0, 1, 2 in call order,
  // which the tests use to match columns between views.
  static TuxGridColumn* AddColumn(TuxGridTableView* V, const char* AName, const char* Caption) {
    auto* C = NewObject<TuxGridColumn>(V->Owner());
    C->SetName(AName);
    V->AddItem(C);
    C->SetCaption(TVA(Caption));
    C->SetPropertiesClassName("TuxTextEditProperties");
    return C;
  }
  // Writes by item index, so the view must already have its three columns in the order name, role,
  // age. Existing records are overwritten, since the record count is set to exactly five.
  static void Fill(TuxGridTableView* V) {
    TuxCustomDataController* DC = V->DataController();
    // The update bracket lets the fifteen values go in as one change, ended by EndUpdate.
    DC->BeginUpdate();
    DC->SetRecordCount(int(kTVPeople.size()));
    for (std::size_t R = 0; R < kTVPeople.size(); ++R) {
      DC->SetValue(int(R), 0, TVA(kTVPeople[R][0]));
      DC->SetValue(int(R), 1, TVA(kTVPeople[R][1]));
      // The age goes in as a number: "16" is stored as the integer 16, so sorting and sums work on
      // values and not on digits.
      DC->SetValue(int(R), 2, std::stoi(kTVPeople[R][2]));
    }
    DC->EndUpdate();
  }
  TuxGridDataController* DC() const { return View->GridDataController(); }
  // The cast is unchecked here; the registration test verifies with a dynamic_cast that the view's
  // controller really has this class.
  TuxGridTableController* Ctl() const { return static_cast<TuxGridTableController*>(View->Controller()); }
  // Call this before reading positions, widths or hit tests: it makes the grid recompute its
  // layout and then handles the messages still waiting, so that the view info matches the options
  // set so far.
  void Layout() {
    Grid->SizeChanged();
    Application->ProcessMessages();
  }
};

// ---------------------------------------------------------------------------
// registration and class choices

TEST_F(TableViewTest, RegisteredAsTableWithItsClasses) {
  TuxGridRegisteredViews* R = uxGridRegisteredViews();
  // The index is asserted before it is used, as GetDescription would otherwise be asked for an
  // entry that was not found.
  const int I = R->ItemsList()->IndexOfClass(TuxGridTableView::StaticClass());
  ASSERT_GE(I, 0);
  EXPECT_EQ(R->GetDescription(I), "Table");
  // Finding the classes by their name is what reading a window description needs in order to
  // create them again.
  EXPECT_EQ(GetClass("TuxGridColumn"), TuxGridColumn::StaticClass());
  EXPECT_EQ(GetClass("TuxGridTableViewStyleSheet"), TuxGridTableViewStyleSheet::StaticClass());
  EXPECT_EQ(View->GetLayoutCustomizationCaption(), "Columns customization");
  // The helpers and several tests cast these objects statically, so a change of the classes the
  // view creates has to show up here first.
  EXPECT_TRUE(dynamic_cast<TuxGridTableController*>(View->Controller()));
  EXPECT_TRUE(dynamic_cast<TuxGridTableViewInfo*>(View->ViewInfo()));
  EXPECT_TRUE(dynamic_cast<TuxGridTablePainter*>(View->Painter()));
  EXPECT_TRUE(dynamic_cast<TuxGridViewData*>(View->ViewData()));
  // The summary items must be of the table's own class, because that class carries the link to a
  // column that the summary tests use.
  EXPECT_EQ(View->DataController()->Summary()->FooterSummaryItems()->ItemClass(),
            TuxGridTableSummaryItem::StaticClass());
}

// ---------------------------------------------------------------------------
// options

TEST_F(TableViewTest, NumericOptionsKeepTheirLimits) {
  TuxGridTableOptionsView* O = View->OptionsView();
  TuxGridPreview* P = View->Preview();
  // One row per option: Given is a value below the option's lower limit and Kept is the limit that
  // must be read back. The separator of the new item row has the limit 2, so 1 becomes 2; the
  // others stop at 0, so -5 becomes 0.
  struct Case {
    const char* What;
    std::function<void(int)> Set;
    std::function<int()> Get;
    int Given, Kept;
  };
  const std::vector<Case> Cases = {
      {"NewItemRowSeparatorWidth", [O](int V) { O->SetNewItemRowSeparatorWidth(V); },
       [O] { return O->NewItemRowSeparatorWidth(); }, 1, 2},
      {"IndicatorWidth", [O](int V) { O->SetIndicatorWidth(V); }, [O] { return O->IndicatorWidth(); }, -5, 0},
      {"HeaderHeight", [O](int V) { O->SetHeaderHeight(V); }, [O] { return O->HeaderHeight(); }, -1, 0},
      {"RowSeparatorWidth", [O](int V) { O->SetRowSeparatorWidth(V); }, [O] { return O->RowSeparatorWidth(); }, -3, 0},
      {"DataRowHeight", [O](int V) { O->SetDataRowHeight(V); }, [O] { return O->DataRowHeight(); }, -4, 0},
      {"Preview.LeftIndent", [P](int V) { P->SetLeftIndent(V); }, [P] { return P->LeftIndent(); }, -1, 0},
      {"Preview.MaxLineCount", [P](int V) { P->SetMaxLineCount(V); }, [P] { return P->MaxLineCount(); }, -2, 0},
      {"Preview.RightIndent", [P](int V) { P->SetRightIndent(V); }, [P] { return P->RightIndent(); }, -7, 0},
  };
  for (const Case& C : Cases) {
    C.Set(C.Given);
    EXPECT_EQ(C.Get(), C.Kept) << C.What;
  }
}

TEST_F(TableViewTest, FixedRowHeightsAreRaisedToWhatTheFontNeeds) {
  Layout();
  // The minimum depends on the font in use, so it is asked from the library and not written as a
  // number.
  const int MinData = uxGridTableMinDataRowHeight(View);
  const int MinGroup = uxGridTableMinGroupRowHeight(View);
  // Makes sure that the 3 and the 1 set below really lie under the minimum; otherwise the checks
  // for raising would prove nothing.
  ASSERT_GT(MinData, 3);
  ASSERT_GT(MinGroup, 3);
  View->OptionsView()->SetDataRowHeight(3);
  EXPECT_EQ(View->OptionsView()->DataRowHeight(), MinData);
  // A height above the minimum is kept as given, so the limit works in one direction only.
  View->OptionsView()->SetDataRowHeight(MinData + 30);
  EXPECT_EQ(View->OptionsView()->DataRowHeight(), MinData + 30);
  View->OptionsView()->SetGroupRowHeight(1);
  EXPECT_EQ(View->OptionsView()->GroupRowHeight(), MinGroup);
  // Zero is exempt from the minimum: 1 was raised to MinGroup, but 0 stays 0.
  View->OptionsView()->SetGroupRowHeight(0);
  EXPECT_EQ(View->OptionsView()->GroupRowHeight(), 0) << "0: computed";
  // A fixed row height wraps the cells' text.
  EXPECT_TRUE(Name->GetCellMultiLine());
}

TEST_F(TableViewTest, DefaultColoursComeFromTheLookAndFeel) {
  TuxGridTableOptionsView* O = View->OptionsView();
  // The expected colours are read from the painter the view itself uses, so the test holds for
  // whichever look is active.
  const TuxLookAndFeelPainterClass P = View->LookAndFeelPainter();
  EXPECT_EQ(O->GetGridLineColor(), P->DefaultGridLineColor());
  EXPECT_EQ(O->GetNewItemRowSeparatorColor(), P->DefaultHeaderColor());
  EXPECT_EQ(O->GetRowSeparatorColor(), P->DefaultRowSeparatorColor());
  // An own colour takes precedence over the painter's default as soon as it is set.
  O->SetGridLineColor(clRed);
  EXPECT_EQ(O->GetGridLineColor(), clRed);
}

TEST_F(TableViewTest, CellMultiSelectHoldsMultiSelectAndCellSelect) {
  TuxGridTableOptionsSelection* S = View->OptionsSelection();
  // Cell selection is switched off first, so that finding it on afterwards can only come from the
  // multi-selection.
  S->SetCellSelect(false);
  S->SetCellMultiSelect(true);
  EXPECT_TRUE(S->CellSelect());
  EXPECT_FALSE(S->InvertSelect());
  EXPECT_TRUE(S->MultiSelect());
  // The three setters run against what cell multi-selection requires. The getters keep answering
  // true, true and false, so the given values are held back and not applied.
  S->SetMultiSelect(false);
  S->SetCellSelect(false);
  S->SetInvertSelect(true);
  EXPECT_TRUE(S->MultiSelect());
  EXPECT_TRUE(S->CellSelect());
  EXPECT_FALSE(S->InvertSelect());
  // Once cell multi-selection is off, the values given meanwhile come through: InvertSelect is
  // true and MultiSelect is false, just as they were set above.
  S->SetCellMultiSelect(false);
  EXPECT_TRUE(S->InvertSelect());
  EXPECT_FALSE(S->MultiSelect());
}

TEST_F(TableViewTest, NewItemRowExistsExactlyWhileTheOptionIsOn) {
  EXPECT_EQ(View->ViewData()->NewItemRow(), nullptr);
  View->OptionsView()->SetNewItemRow(true);
  ASSERT_NE(View->ViewData()->NewItemRow(), nullptr);
  // The option has to reach two places, the row object in the view data and the flag in the data
  // controller; the test checks that they go on and off together.
  EXPECT_TRUE(DC()->NewItemRowEnabled());
  EXPECT_EQ(View->ViewData()->NewItemRow()->GetViewInfoClass(), TuxGridNewItemRowViewInfo::StaticClass());
  View->OptionsView()->SetNewItemRow(false);
  EXPECT_EQ(View->ViewData()->NewItemRow(), nullptr);
  EXPECT_FALSE(DC()->NewItemRowEnabled());
}

TEST_F(TableViewTest, GroupBySortingStartsSortingAndGroupingAfresh) {
  // One column is sorted and another grouped, so that the option below has both kinds of state to
  // clear.
  Role->SetSortOrder(soAscending);
  // Group index 0 makes Age the first grouping column; -1 would mean not grouped.
  Age->ChangeGroupIndex(0, true);
  ASSERT_EQ(View->GroupedColumnCount(), 1);
  EXPECT_FALSE(Age->Visible()) << "grouping hides the column";
  View->OptionsCustomize()->SetGroupBySorting(true);
  // Switching the option on drops the grouping by Age and the sort order of Role, and ungrouping
  // brings the hidden Age column back.
  EXPECT_EQ(View->GroupedColumnCount(), 0);
  EXPECT_EQ(Role->SortOrder(), soNone);
  EXPECT_TRUE(Age->Visible());
  EXPECT_TRUE(View->OptionsCustomize()->GroupBySorting());
}

// ---------------------------------------------------------------------------
// preview

TEST_F(TableViewTest, PreviewColumnIsHiddenWithoutLosingItsVisibility) {
  View->Preview()->SetColumn(Role);
  View->Preview()->SetVisible(true);
  // The preview counts as active here once it has a column and is switched visible; losing the
  // column is enough to end that.
  EXPECT_TRUE(View->Preview()->Active());
  EXPECT_FALSE(Role->Visible());
  EXPECT_TRUE(Role->Hidden());
  // Two of the three columns remain, and the preview column has no place among them, which its
  // visible index of -1 says.
  EXPECT_EQ(View->VisibleColumnCount(), 2);
  EXPECT_EQ(Role->VisibleIndex(), -1);
  // Visible() answers for what is shown, while the stored value answers for the column's own
  // setting. Here the first is false and the second true; if the two were mixed up, saving the
  // settings would hide the column for good.
  Variant Stored;
  Role->GetStoredPropertyValue("Visible", Stored);
  EXPECT_TRUE(Stored.AsBoolean()) << "the column's own visibility is kept";
  // The own visibility still has its default value, so a window description has nothing to write
  // for it.
  EXPECT_FALSE(IsStoredProp(Role, "Visible"));
  View->Preview()->SetColumn(nullptr);
  EXPECT_TRUE(Role->Visible());
  EXPECT_EQ(View->VisibleColumnCount(), 3);
}

TEST_F(TableViewTest, PreviewTakesOnlyAColumnOfItsOwnView) {
  auto* Other = NewView(Form, "View2");
  TuxGridColumn* Foreign = AddColumn(Other, "ColForeign", "外");
  // A column of the view's own is set first, so the null found at the end shows that a foreign
  // column clears the preview and is not merely ignored.
  View->Preview()->SetColumn(Name);
  View->Preview()->SetColumn(Foreign);
  EXPECT_EQ(View->Preview()->Column(), nullptr);
}

TEST_F(TableViewTest, FreeingThePreviewColumnClearsThePreview) {
  View->Preview()->SetColumn(Age);
  View->Preview()->SetVisible(true);
  // The preview and the view both hold on to this column and have to let go of it while it is
  // destroyed, or the preview would be left with a dangling pointer.
  delete Age;
  Age = nullptr;
  EXPECT_EQ(View->Preview()->Column(), nullptr);
  EXPECT_FALSE(View->Preview()->Active());
  EXPECT_EQ(View->ColumnCount(), 2);
}

// Assigning a preview finds its column by ID in the target view.
TEST_F(TableViewTest, AssignedPreviewFindsItsColumnByID) {
  // Age has the ID 2, so a target view needs at least three columns to have a match for it.
  View->Preview()->SetColumn(Age);
  View->Preview()->SetMaxLineCount(7);
  auto* Same = NewView(Form, "View2");
  for (const char* N : {"C0", "C1", "C2"}) AddColumn(Same, N, N);
  auto* Short = NewView(Form, "View3");
  AddColumn(Short, "S0", "S0");
  // The setter copies the settings into the target's own preview object. The column pointer itself
  // cannot be copied, since it belongs to the source view.
  Same->SetPreview(View->Preview());
  Short->SetPreview(View->Preview());
  EXPECT_EQ(Same->Preview()->Column(), Same->Columns(2));
  EXPECT_EQ(Same->Preview()->MaxLineCount(), 7);
  // The only column of this view has the ID 0, so looking for ID 2 finds nothing. The other
  // settings are still taken over.
  EXPECT_EQ(Short->Preview()->Column(), nullptr) << "no column with that ID";
  EXPECT_EQ(Short->Preview()->MaxLineCount(), 7);
}

// Assigning a whole view copies its columns, options, events and preview.
TEST_F(TableViewTest, AssigningAViewCopiesColumnsOptionsEventsAndPreview) {
  // Each group of settings gets a value that differs from its default, so that a group left out
  // while copying is noticed.
  View->OptionsView()->SetFooter(true);
  View->OptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
  View->OptionsBehavior()->SetExpandMasterRowOnDblClick(false);
  View->OptionsCustomize()->SetDataRowSizing(true);
  View->SetOnColumnHeaderClick(TuxGridColumnEvent(Form, &TTVForm::ViewColumnHeaderClick));
  View->Preview()->SetColumn(Age);
  View->Preview()->SetVisible(true);
  Name->SetHeaderGlyphAlignmentHorz(taCenter);
  Role->Options()->SetCellMerging(true);
  // The target starts without columns, so the three counted below were created by Assign.
  auto* Copy = NewView(Form, "Copy1");
  Copy->Assign(View);
  ASSERT_EQ(Copy->ColumnCount(), 3);
  EXPECT_TRUE(Copy->OptionsView()->Footer());
  EXPECT_EQ(Copy->OptionsView()->GroupFooters(), gfVisibleWhenExpanded);
  EXPECT_FALSE(Copy->OptionsBehavior()->ExpandMasterRowOnDblClick());
  EXPECT_TRUE(Copy->OptionsCustomize()->DataRowSizing());
  EXPECT_EQ(Copy->OnColumnHeaderClick(), View->OnColumnHeaderClick());
  // The copy's preview must point at the copy's own third column and not at the source's Age.
  EXPECT_EQ(Copy->Preview()->Column(), Copy->Columns(2));
  EXPECT_TRUE(Copy->Preview()->Active());
  EXPECT_EQ(Copy->Columns(0)->HeaderGlyphAlignmentHorz(), taCenter);
  EXPECT_TRUE(Copy->Columns(1)->Options()->CellMerging());
  // The layout of a view: its row heights and footers, not its events.
  auto* Layout = NewView(Form, "Layout1");
  // In contrast to Assign, this leaves the header click handler behind, as the empty event at the
  // end shows.
  Layout->AssignLayout(View);
  EXPECT_TRUE(Layout->OptionsView()->Footer());
  EXPECT_EQ(Layout->OptionsView()->GroupFooters(), gfVisibleWhenExpanded);
  EXPECT_FALSE(Layout->OnColumnHeaderClick());
}

// ---------------------------------------------------------------------------
// clipboard items and cell merging

TEST_F(TableViewTest, ClipboardItemsEndWithThePreviewColumn) {
  // As the preview column, Role is hidden and so is not among the visible columns that are copied;
  // it gets into the list only through the preview option.
  View->Preview()->SetColumn(Role);
  View->Preview()->SetVisible(true);
  View->OptionsSelection()->SetCellMultiSelect(true);
  Layout();
  // Selections left over from the layout and focus are dropped, so that Age is the one selected
  // column.
  Ctl()->ClearSelectedColumns();
  Age->SetSelected(true);
  struct Case {
    bool CopyAll, CopyPreview;
    std::vector<TuxCustomGridTableItem*> Expected;
  };
  // Without CopyAll the selected columns count, which is Age; with CopyAll the visible ones do,
  // Name and Age. Role comes last although its index 1 lies before that of Age, because the
  // preview column is appended at the end.
  const std::vector<Case> Cases = {
      {false, true, {Age, Role}},
      {true, true, {Name, Age, Role}},
      {false, false, {Age}},
      {true, false, {Name, Age}},
  };
  for (const Case& C : Cases) {
    View->OptionsBehavior()->SetCopyPreviewToClipboard(C.CopyPreview);
    std::vector<TuxCustomGridTableItem*> L;
    View->GetItemsForClipboard(L, C.CopyAll);
    EXPECT_EQ(L, C.Expected) << C.CopyAll << C.CopyPreview;
  }
}

TEST_F(TableViewTest, SelectedColumnsPaintTheirCellsSelected) {
  View->OptionsSelection()->SetCellMultiSelect(true);
  Layout();
  DC()->ChangeFocusedRowIndex(0);
  Ctl()->ClearSelectedColumns();
  Role->SetSelected(true);
  EXPECT_EQ(Ctl()->SelectedColumnCount(), 1);
  // Row 2 is not the focused row. The same record gives true for Role and false for Name, so the
  // difference comes from the selected column alone.
  TuxCustomGridRecord* R = View->ViewData()->Rows(2);
  EXPECT_TRUE(View->DrawCellSelected(R, Role, nullptr, false));
  EXPECT_FALSE(View->DrawCellSelected(R, Name, nullptr, false));
  // Deselecting must undo the painting as well as the count.
  Role->SetSelected(false);
  EXPECT_FALSE(View->DrawCellSelected(R, Role, nullptr, false));
  EXPECT_EQ(Ctl()->SelectedColumnCount(), 0);
}

TEST_F(TableViewTest, CellMergingNeedsNoPreviewAndNoRowSeparator) {
  Layout();
  DC()->ChangeFocusedRowIndex(0);
  // This only switches the option on; whether the column really merges is decided anew by
  // CanCellMerging from the view's current settings.
  Role->Options()->SetCellMerging(true);
  EXPECT_TRUE(Role->CanCellMerging());
  EXPECT_TRUE(View->HasCellMergingColumns());
  EXPECT_FALSE(Role->CanEdit()) << "a merging column opens no editor";
  // The option on the column stays on, but rows set apart by a separator cannot share a merged
  // cell.
  View->OptionsView()->SetRowSeparatorWidth(2);
  EXPECT_FALSE(Role->CanCellMerging());
  // Compared with another column and not with true, because whether editing is possible also
  // depends on settings outside this test.
  EXPECT_EQ(Role->CanEdit(), Name->CanEdit()) << "not merging: edited as any column";
  // The separator is taken away again before the preview comes in, so that the preview alone is
  // what prevents merging in the last two checks.
  View->OptionsView()->SetRowSeparatorWidth(0);
  View->Preview()->SetColumn(Age);
  View->Preview()->SetVisible(true);
  EXPECT_FALSE(Role->CanCellMerging());
  EXPECT_FALSE(View->HasCellMergingColumns());
}

// ---------------------------------------------------------------------------
// styles

TEST_F(TableViewTest, SheetStylesFillOnlySlotsWithoutOwnStyles) {
  auto* Repo = NewObject<TuxStyleRepository>(Form);
  auto* Own = static_cast<TuxStyle*>(Repo->CreateItem(TuxStyle::StaticClass()));
  Own->Font()->SetSize(20);
  // Limits the style to its font. Colour and text colour count as unassigned, and the checks below
  // depend on where these two come from.
  Own->SetAssignedValues(TuxStyleValues{svFont});
  auto* SheetHeader = static_cast<TuxStyle*>(Repo->CreateItem(TuxStyle::StaticClass()));
  SheetHeader->SetColor(clRed);
  SheetHeader->SetTextColor(clYellow);
  SheetHeader->SetAssignedValues(TuxStyleValues{svColor, svTextColor});
  auto* Sheet = static_cast<TuxGridTableViewStyleSheet*>(
      Repo->CreateStyleSheet(TuxGridTableViewStyleSheet::StaticClass()));
  // The sheet fills both slots with the same style, while the view fills only the header slot
  // itself. The header then shows the view's own style at work and the footer shows the sheet's.
  Sheet->GetStyles()->SetValue(TuxGridTableViewStyles::Header, SheetHeader);
  Sheet->GetStyles()->SetValue(TuxGridTableViewStyles::Footer, SheetHeader);
  View->Styles()->SetStyleSheet(Sheet);
  View->Styles()->SetValue(TuxGridTableViewStyles::Header, Own);
  const TuxLookAndFeelPainterClass P = View->LookAndFeelPainter();
  TuxPaintParams H;
  // A slot is resolved from one source as a whole: the font comes from the own style, and what
  // that style leaves open comes from the look's defaults and not from the red and yellow of the
  // sheet.
  View->Styles()->GetHeaderParams(Name, H);
  EXPECT_EQ(H.Font, Own->Font());
  EXPECT_EQ(H.Color, P->DefaultHeaderColor()) << "the sheet is not asked for a slot with an own style";
  EXPECT_EQ(H.TextColor, P->DefaultHeaderTextColor());
  TuxPaintParams F;
  View->Styles()->GetFooterParams(nullptr, Name, 0, F);
  EXPECT_EQ(F.Color, clRed) << "a slot without an own style takes the sheet's";
  // A column's header asks the view's header parameters by default.
  TuxPaintParams C;
  // The column has no header style of its own, so the request goes on to the view and ends with
  // the same font.
  Name->Styles()->GetHeaderParams(C);
  EXPECT_EQ(C.Font, Own->Font());
}

TEST_F(TableViewTest, StylePickedByAnEventChangesOnlyWhatItAssigns) {
  auto* Repo = NewObject<TuxStyleRepository>(Form);
  auto* Slot = static_cast<TuxStyle*>(Repo->CreateItem(TuxStyle::StaticClass()));
  Slot->SetColor(clLime);
  Slot->SetAssignedValues(TuxStyleValues{svColor});
  auto* Picked = static_cast<TuxStyle*>(Repo->CreateItem(TuxStyle::StaticClass()));
  Picked->SetTextColor(clMaroon);
  Picked->SetColor(clBlue);
  // The assigned values come last and leave the colour out, so the blue set one line above must
  // not reach the header.
  Picked->SetAssignedValues(TuxStyleValues{svTextColor});
  View->Styles()->SetValue(TuxGridTableViewStyles::Header, Slot);
  // Set before the handler is attached, since the handler hands out whatever this pointer holds at
  // the time of the call.
  Form->PickedStyle = Picked;
  View->Styles()->SetOnGetHeaderStyle(TuxGridGetHeaderStyleEvent(Form, &TTVForm::GetHeaderStyle));
  TuxPaintParams H;
  // Three layers meet here: the text colour comes from the picked style, the background from the
  // slot's style, and the font from the defaults, as neither style assigns one.
  View->Styles()->GetHeaderParams(Name, H);
  EXPECT_EQ(H.TextColor, clMaroon);
  EXPECT_EQ(H.Color, clLime) << "the colour the picked style leaves unassigned";
  EXPECT_NE(H.Font, nullptr);
}

// A column's own header style, and the style its header event picks, paint
// that column's header only; the other headers keep the view's header colour.
TEST_F(TableViewTest, ColumnHeaderStylesPaintOnlyTheirOwnHeader) {
  auto* Repo = NewObject<TuxStyleRepository>(Form);
  auto* Own = static_cast<TuxStyle*>(Repo->CreateItem(TuxStyle::StaticClass()));
  Own->SetColor(clYellow);
  Own->SetAssignedValues(TuxStyleValues{svColor});
  auto* Picked = static_cast<TuxStyle*>(Repo->CreateItem(TuxStyle::StaticClass()));
  Picked->SetColor(clAqua);
  Picked->SetAssignedValues(TuxStyleValues{svColor});
  // The handler is attached to the Age column alone, so the aqua colour may appear in that header
  // only.
  Form->PickedStyle = Picked;
  // A new handler only repaints: the style set afterwards lays the headers out anew.
  Age->Styles()->SetOnGetHeaderStyle(TuxGridGetHeaderStyleEvent(Form, &TTVForm::GetHeaderStyle));
  Role->Styles()->SetValue(TuxGridColumnStyles::Header, Own);
  // The expected colours are read from the painted screen, so the pending layout and painting have
  // to be done first.
  Pump();
  auto* Info = static_cast<TuxGridTableViewInfo*>(View->ViewInfo());
  // Reads back one background pixel of a column's header. The item's bounds are in the coordinates
  // of the view's site and have to be turned into screen coordinates first.
  auto HeaderColour = [&](TuxGridColumn* C) {
    const TRect R = Info->HeaderViewInfo()->FindItem(C)->Bounds;
    // Low in the header, left of the filter button and clear of the caption.
    const TPoint P = View->Site()->ClientToScreen(TPoint{R.right - 30, R.bottom - 3});
    // The pixel has blue in its lowest byte, whereas a TColor has red there.
    const std::uint32_t Bgra = hb->ScreenPixel(P.x, P.y);
    // Swaps red and blue, keeps green and drops the top byte. A yellow pixel with the colour bits
    // 0xFFFF00 becomes 0x00FFFF, which is clYellow.
    return TColor(((Bgra >> 16) & 0xFF) | (Bgra & 0xFF00) | ((Bgra & 0xFF) << 16));
  };
  EXPECT_EQ(HeaderColour(Role), TColor(ColorToRGB(clYellow)));
  EXPECT_EQ(HeaderColour(Age), TColor(ColorToRGB(clAqua)));
  // The default may be a system colour, which ColorToRGB resolves to the real colour that a pixel
  // can hold.
  EXPECT_EQ(HeaderColour(Name), TColor(ColorToRGB(View->LookAndFeelPainter()->DefaultHeaderColor())));
}

TEST_F(TableViewTest, GroupStyleFollowsTheGroupRowStyle) {
  const TuxLookAndFeelPainterClass P = View->LookAndFeelPainter();
  // Grouping puts a group row at the top, which the assertion two lines below confirms before the
  // group parameters are asked for.
  Role->ChangeGroupIndex(0, true);
  TuxCustomGridRecord* GroupRow = View->ViewData()->Rows(0);
  ASSERT_FALSE(GroupRow->GetIsData());
  TuxPaintParams G;
  View->Styles()->GetGroupParams(GroupRow, 0, G);
  EXPECT_EQ(G.Color, P->DefaultGroupColor());
  EXPECT_EQ(G.TextColor, P->DefaultGroupTextColor());
  // The record stays the same and only the row style changes, so the new colour must come from the
  // style.
  View->OptionsView()->SetGroupRowStyle(grsOffice11);
  View->Styles()->GetGroupParams(GroupRow, 0, G);
  EXPECT_EQ(G.Color, clWindow);
  // A null record is allowed here and stands for an area that belongs to no row; it does not take
  // the window colour of the group row.
  View->Styles()->GetGroupParams(nullptr, 0, G);
  EXPECT_NE(G.Color, clWindow) << "the indent area without a row takes the scheme's group row colour";
  // The record parameters of a group row are its group parameters.
  TuxPaintParams R;
  View->Styles()->GetContentParams(GroupRow, nullptr, R);
  // G still holds the answer for the null record, so it has to be read again before it can be
  // compared with the row's content parameters.
  View->Styles()->GetGroupParams(GroupRow, 0, G);
  EXPECT_EQ(R.Color, G.Color);
  EXPECT_EQ(R.TextColor, G.TextColor);
}

// ---------------------------------------------------------------------------
// stored settings

TEST_F(TableViewTest, StoredViewOptionsRoundTrip) {
  // The three flags are derived from the mode, so the rounds differ in more than the footers:
  // gfInvisible gives footer off and group box on, gfVisibleWhenExpanded gives footer on and the
  // rest off, and gfAlwaysVisible adds the new item row.
  for (TuxGridGroupFootersMode M : {gfInvisible, gfVisibleWhenExpanded, gfAlwaysVisible}) {
    View->OptionsView()->SetGroupFooters(M);
    View->OptionsView()->SetFooter(M != gfInvisible);
    View->OptionsView()->SetGroupByBox(M == gfInvisible);
    View->OptionsView()->SetNewItemRow(M == gfAlwaysVisible);
    TMemoryStream S;
    uxStoreToStream(View, &S);
    // A second form lets the target view have the same name as the stored one without a clash. The
    // pointer deletes the form and its view at the end of each round.
    std::unique_ptr<TTVForm> F(NewObject<TTVForm>(nullptr));
    TuxGridTableView* V = NewView(F.get(), "View1");
    // Writing leaves the stream at its end, so it has to be rewound before it is read.
    S.SetPosition(0);
    uxRestoreFromStream(V, &S);
    EXPECT_EQ(V->OptionsView()->GroupFooters(), M);
    EXPECT_EQ(V->OptionsView()->Footer(), M != gfInvisible) << M;
    EXPECT_EQ(V->OptionsView()->GroupByBox(), M == gfInvisible) << M;
    EXPECT_EQ(V->OptionsView()->NewItemRow(), M == gfAlwaysVisible) << M;
  }
}

TEST_F(TableViewTest, StoredGroupFootersAcceptsOlderBooleanText) {
  struct Case {
    Variant Value;
    TuxGridGroupFootersMode Expected;
  };
  // The order of the cases matters. The value 2 sets gfAlwaysVisible, and the two cases after it
  // are unusable values that are ignored, so the mode must stay at what the third case set.
  const std::vector<Case> Cases = {{Variant(AnsiString("True")), gfVisibleWhenExpanded},
                                   {Variant(AnsiString("FALSE")), gfInvisible},
                                   {Variant(2), gfAlwaysVisible},
                                   {Variant(AnsiString("vielleicht")), gfAlwaysVisible},
                                   {Variant(9), gfAlwaysVisible}};
  for (const Case& C : Cases) {
    View->SetStoredPropertyValue("GroupFooters", C.Value);
    EXPECT_EQ(View->OptionsView()->GroupFooters(), C.Expected) << C.Value.AsString();
  }
  // Setting ignores an unusable value silently, while checking reports it by an exception. The
  // modes run from 0 to 2, so 3 is the first number refused.
  EXPECT_THROW(View->CheckStoredPropertyValue("GroupFooters", Variant(3)), EuxStoreError);
  EXPECT_THROW(View->CheckStoredPropertyValue("Footer", Variant(AnsiString("ja"))), EuxStoreError);
}

// Settings written when "GroupFooters" was a Boolean come back from the
// store's text: True shows group footers when expanded, False hides them;
// any other text is refused, and so is a Boolean text for an integer setting.
TEST_F(TableViewTest, StoredGroupFootersReadsAnOlderBooleanTextFromTheStore) {
  // Stores the view, replaces the first occurrence of From by To in the stored text, and restores
  // the view from the result. If From is missing, the failed expectation prints the text and the
  // unchanged settings are restored.
  auto Restore = [&](const char* From, const char* To) {
    TMemoryStream S;
    uxStoreToStream(View, &S);
    AnsiString Text(std::size_t(S.Size()), '\0');
    // The stream stands at its end after storing, so reading has to go back to the start.
    S.SetPosition(0);
    S.ReadBuffer(Text.data(), LongInt(Text.size()));
    const auto P = Text.find(From);
    EXPECT_NE(P, AnsiString::npos) << Text;
    if (P != AnsiString::npos) Text.replace(P, std::strlen(From), To);
    TMemoryStream Old;
    Old.WriteBuffer(Text.data(), LongInt(Text.size()));
    Old.SetPosition(0);
    uxRestoreFromStream(View, &Old);
  };
  // Each call is preceded by a known mode, because From has to match the number that is written
  // for it: 0 here and 2 further down.
  View->OptionsView()->SetGroupFooters(gfInvisible);
  Restore("GroupFooters=0", "GroupFooters=True");
  EXPECT_EQ(View->OptionsView()->GroupFooters(), gfVisibleWhenExpanded);
  // The mode differs from the expected gfInvisible, so the restored value has to make a visible
  // change.
  View->OptionsView()->SetGroupFooters(gfAlwaysVisible);
  Restore("GroupFooters=2", "GroupFooters=FALSE");
  EXPECT_EQ(View->OptionsView()->GroupFooters(), gfInvisible);
  View->OptionsView()->SetGroupFooters(gfAlwaysVisible);
  EXPECT_THROW(Restore("GroupFooters=2", "GroupFooters=perhaps"), EuxStoreError);
  // The refused text must leave the mode as it was before the attempt.
  EXPECT_EQ(View->OptionsView()->GroupFooters(), gfAlwaysVisible);
  // The first width line becomes "Width=True", and its old number moves to a made-up "Old=" line,
  // so the text stays well formed and only the value is wrong.
  EXPECT_THROW(Restore("Width=", "Width=True\nOld="), EuxStoreError);
}

// A damaged store is refused as a whole: nothing of the view changes.
TEST_F(TableViewTest, OutOfRangeStoredGroupFootersIsRefused) {
  TMemoryStream S;
  uxStoreToStream(View, &S);
  AnsiString Text(std::size_t(S.Size()), '\0');
  S.SetPosition(0);
  S.ReadBuffer(Text.data(), LongInt(Text.size()));
  const auto P = Text.find("GroupFooters=0");
  ASSERT_NE(P, AnsiString::npos) << Text;
  // 14 is the length of "GroupFooters=0". The value 5 lies beyond the last mode, 2, and is the one
  // damaged entry of the store.
  Text.replace(P, 14, "GroupFooters=5");
  const auto F = Text.find("Footer=FALSE");
  ASSERT_NE(F, AnsiString::npos) << Text;
  // 12 is the length of "Footer=FALSE". This change is valid and belongs to a setting the view
  // lists before the group footers, so a restore that applied values one by one until it met the
  // error would leave the footer on.
  Text.replace(F, 12, "Footer=TRUE");
  TMemoryStream Bad;
  Bad.WriteBuffer(Text.data(), LongInt(Text.size()));
  Bad.SetPosition(0);
  EXPECT_THROW(uxRestoreFromStream(View, &Bad), EuxStoreError);
  EXPECT_EQ(View->OptionsView()->GroupFooters(), gfInvisible);
  EXPECT_FALSE(View->OptionsView()->Footer());
}

// Restoring is idempotent: settings stored, restored (into the same view and
// into a fresh one) and stored again give the same text; a grouped column
// stored with SortIndex -1 comes back with -1.
TEST_F(TableViewTest, StoringRestoringAndStoringAgainGivesTheSameText) {
  // With a storing name set, a column is stored by its ID and not by its component name, which
  // lets the fresh view below match although its columns are called A, B and C.
  View->StoringName = "People";
  Role->ChangeGroupIndex(0, true);
  Age->SetSortOrder(soDescending);
  Name->SetSortOrder(soAscending);
  // A column that is grouped without a sort order of its own has no place in the sort sequence.
  // This is the state that has to survive the round trip.
  ASSERT_EQ(Role->SortIndex(), -1);
  // Copies straight from the stream's memory, so the stream position does not matter here.
  auto Stored = [](TuxGridTableView* V) {
    TMemoryStream S;
    uxStoreToStream(V, &S);
    return AnsiString(static_cast<const char*>(S.Memory()), static_cast<std::size_t>(S.Size()));
  };
  auto Restore = [](TuxGridTableView* V, const AnsiString& Text) {
    TMemoryStream S;
    S.WriteBuffer(Text.data(), LongInt(Text.size()));
    S.SetPosition(0);
    uxRestoreFromStream(V, &S);
  };
  const AnsiString First = Stored(View);
  // Noted before restoring, so that the positions in the sort sequence are compared with what was
  // there and not with fixed numbers.
  const int AgeSort = Age->SortIndex(), NameSort = Name->SortIndex();
  Restore(View, First);
  EXPECT_EQ(Role->SortIndex(), -1);
  EXPECT_EQ(Role->GroupIndex(), 0);
  EXPECT_EQ(Age->SortIndex(), AgeSort);
  EXPECT_EQ(Name->SortIndex(), NameSort);
  EXPECT_EQ(Stored(View), First) << "restored into the same view";
  std::unique_ptr<TTVForm> F(NewObject<TTVForm>(nullptr));
  TuxGridTableView* V = NewView(F.get(), "View1");
  V->StoringName = "People";
  // The columns are created in the same order as in the fixture, so A, B and C have the IDs 0, 1
  // and 2 of Name, Role and Age.
  TuxGridColumn* C[3] = {AddColumn(V, "A", "a"), AddColumn(V, "B", "b"), AddColumn(V, "C", "c")};
  Fill(V);
  Restore(V, First);
  EXPECT_EQ(C[1]->SortIndex(), -1);
  EXPECT_EQ(C[1]->GroupIndex(), 0);
  // Equal text also means that no component name of the source view got into the store, as the two
  // views name their columns differently.
  EXPECT_EQ(Stored(V), First) << "restored into a fresh view";
}

// Columns' widths, grouping, order and visibility and the summaries bound to
// them come back into a fresh view with the same columns.
TEST_F(TableViewTest, StoredColumnsAndSummariesRoundTrip) {
  View->StoringName = "People";
  Name->SetWidth(150);
  Role->ChangeGroupIndex(0, true);
  // Moves Age to the front. Its index becomes 0 while its ID stays 2, so the test can tell whether
  // columns are matched by ID or by position.
  Age->SetIndex(0);
  View->Preview()->SetColumn(Name);
  Age->Summary()->SetFooterKind(skMax);
  TMemoryStream S;
  uxStoreToStream(View, &S);
  std::unique_ptr<TTVForm> F(NewObject<TTVForm>(nullptr));
  TuxGridTableView* V = NewView(F.get(), "View1");
  V->StoringName = "People";
  // C is ordered by ID: C[0] stands for Name, C[1] for Role and C[2] for Age, whatever order the
  // restored view shows them in.
  TuxGridColumn* C[3] = {AddColumn(V, "A", "a"), AddColumn(V, "B", "b"), AddColumn(V, "C", "c")};
  Fill(V);
  S.SetPosition(0);
  uxRestoreFromStream(V, &S);
  EXPECT_EQ(C[0]->Width(), 150);
  EXPECT_EQ(C[1]->GroupIndex(), 0);
  EXPECT_FALSE(C[1]->Visible()) << "hidden by grouping";
  EXPECT_EQ(C[2]->Index(), 0);
  EXPECT_TRUE(C[0]->Visible()) << "the preview column's own visibility was stored";
  EXPECT_EQ(C[2]->Summary()->FooterKind(), skMax);
  // The restored view had no summaries, so this item was created by the restore, and it has to be
  // bound to the fresh view's own column.
  auto* Item = dynamic_cast<TuxGridTableSummaryItem*>(V->DataController()->Summary()->FooterSummaryItems()->GetItem(0));
  ASSERT_NE(Item, nullptr);
  EXPECT_EQ(Item->Column(), C[2]);
  // Checking refuses values outside the known kinds and positions, before a setter could take
  // them.
  EXPECT_THROW(Item->CheckStoredPropertyValue("Kind", Variant(9)), EuxStoreError);
  EXPECT_THROW(Item->CheckStoredPropertyValue("Position", Variant(-1)), EuxStoreError);
}

TEST_F(TableViewTest, StoredColumnWidthAndGroupIndexComeFirst) {
  TStringList Names;
  // Fixes the order in which a column names its settings. The stored text follows such a list, so
  // a reordering would change what is written.
  Name->GetStoredProperties(&Names);
  ASSERT_GE(Names.Count(), 3);
  EXPECT_EQ(Names.Strings(0), "GroupIndex");
  EXPECT_EQ(Names.Strings(1), "Width");
  TStringList ViewNames;
  View->GetStoredProperties(&ViewNames);
  ASSERT_GE(ViewNames.Count(), 4);
  for (int I = 0; I < 4; ++I)
    EXPECT_EQ(ViewNames.Strings(I), std::vector<AnsiString>({"Footer", "GroupByBox", "GroupFooters", "NewItemRow"})[I]);
  // The same settings are now given directly, as the store does when it reads them back.
  Name->SetStoredPropertyValue("Width", Variant(140));
  Role->SetStoredPropertyValue("GroupIndex", Variant(0));
  // The view has three columns, so 7 cannot be a grouping position, and Age stays ungrouped at -1.
  Age->SetStoredPropertyValue("GroupIndex", Variant(7));
  EXPECT_EQ(Name->Width(), 140);
  EXPECT_EQ(Role->GroupIndex(), 0);
  EXPECT_EQ(Age->GroupIndex(), -1) << "a group index beyond the columns is ignored";
}

// ---------------------------------------------------------------------------
// columns

TEST_F(TableViewTest, SummariesOfAColumnLiveInTheDataController) {
  // The column's summary settings are a view onto items in the data controller: setting a kind
  // creates an item there, and reading it looks for the item that belongs to the column.
  Age->Summary()->SetFooterKind(skSum);
  Age->Summary()->SetFooterFormat("共 0");
  Age->Summary()->SetGroupKind(skMax);
  Age->Summary()->SetGroupFooterKind(skAverage);
  TuxDataSummary* S = DC()->Summary();
  ASSERT_EQ(S->FooterSummaryItems()->Count(), 1);
  EXPECT_EQ(S->FooterSummaryItems()->GetItem(0)->Kind(), skSum);
  // The group kind and the group footer kind are two separate items in the same list, so the count
  // is 2 for this one column.
  EXPECT_EQ(S->DefaultGroupSummaryItems()->Count(), 2);
  auto* Item = dynamic_cast<TuxGridTableSummaryItem*>(S->FooterSummaryItems()->GetItem(0));
  ASSERT_NE(Item, nullptr);
  EXPECT_EQ(Item->Column(), Age);
  EXPECT_EQ(Item->GridView(), View);
  EXPECT_EQ(Age->Summary()->FooterFormat(), "共 0");
  EXPECT_EQ(Age->Summary()->GroupKind(), skMax);
  EXPECT_EQ(Age->Summary()->GroupFooterKind(), skAverage);
  // A column without a summary item answers skNone and is not given an item by being asked.
  EXPECT_EQ(Name->Summary()->FooterKind(), skNone);
  // The summary item keeps its column by the column's stored name.
  Variant V;
  Item->GetStoredPropertyValue("Column", V);
  EXPECT_EQ(V.AsString(), "ColAge");
  // Writing a stored name looks the column up again, so the item moves from Age to Name.
  Item->SetStoredPropertyValue("Column", Variant(AnsiString("ColName")));
  EXPECT_EQ(Item->Column(), Name);
  // From here on the same item stores the column's ID as text, and the value written back is read
  // as an ID too.
  View->StoringName = "People";
  Item->GetStoredPropertyValue("Column", V);
  EXPECT_EQ(V.AsString(), IntToStr(Name->ID()));
  Item->SetStoredPropertyValue("Column", Variant(IntToStr(Role->ID())));
  EXPECT_EQ(Item->Column(), Role);
  Item->SetStoredPropertyValue("Column", Variant(AnsiString("")));
  EXPECT_EQ(Item->Column(), nullptr);
}

// Default values whose alignment is to the right, as numbers have it.
class TTVRightValues : public TuxGridDefaultValuesProvider {
  // The view below creates the controller, the controller creates this provider, and a column asks
  // it for defaults. Replacing the alignment needs all three classes, because each link names the
  // class of the next one.
  PV_CLASS(TTVRightValues, TuxGridDefaultValuesProvider)
 public:
  using TuxGridDefaultValuesProvider::TuxGridDefaultValuesProvider;
  TAlignment GetDefaultAlignment() override { return taRightJustify; }
};
class TTVRightController : public TuxGridDataController {
  PV_CLASS(TTVRightController, TuxGridDataController)
 public:
  using TuxGridDataController::TuxGridDataController;
  // Called by the controller when it needs defaults for an item, so the columns of this view see
  // right alignment without any setting of their own.
  TClass GetItemDefaultValuesProviderClass() override { return TTVRightValues::StaticClass(); }
};
class TTVRightView : public TuxGridTableView {
  PV_CLASS(TTVRightView, TuxGridTableView)
 public:
  using TuxGridTableView::TuxGridTableView;

 protected:
  // This is where the chain starts. The view is only written to text and not read back, so the
  // three classes need no registration.
  TClass GetDataControllerClass() override { return TTVRightController::StaticClass(); }
};

TEST_F(TableViewTest, FooterAlignmentFollowsTheDataTypeUntilAssigned) {
  // Owned by the form, so the view and its column are part of the text written at the end.
  auto* V = NewObject<TTVRightView>(Form);
  V->SetName("RightView");
  TuxGridColumn* Number = AddColumn(V, "ColNumber", "数");
  EXPECT_EQ(Number->FooterAlignmentHorz(), taRightJustify);
  EXPECT_FALSE(Number->IsFooterAlignmentHorzStored());
  // Giving the value that is the default anyway must not count as a change worth storing.
  Number->SetFooterAlignmentHorz(taRightJustify);
  EXPECT_FALSE(Number->IsFooterAlignmentHorzStored()) << "equal to the type's default";
  Number->SetFooterAlignmentHorz(taCenter);
  EXPECT_EQ(Number->FooterAlignmentHorz(), taCenter);
  EXPECT_TRUE(Number->IsFooterAlignmentHorzStored());
  // The column of an ordinary view serves as contrast, since its provider gives left alignment.
  EXPECT_EQ(Age->FooterAlignmentHorz(), taLeftJustify);
  const AnsiString Text = WriteComponentToText(Form);
  EXPECT_NE(Text.find("FooterAlignmentHorz = taCenter"), AnsiString::npos);
  // The search text also covers the beginning of taRightJustify, so it would find the default if
  // it had been written for any column.
  EXPECT_EQ(Text.find("FooterAlignmentHorz = taRight"), AnsiString::npos);
}

TEST_F(TableViewTest, ViewEventsFireOnlyWhenAssigned) {
  bool Done = false;
  EXPECT_FALSE(View->HasCustomDrawColumnHeader());
  // Without a handler the call has to return before it uses the null canvas and view info, leaving
  // Done and the log untouched.
  View->DoCustomDrawColumnHeader(nullptr, nullptr, Done);
  View->DoColumnPosChanged(Name);
  View->DoLeftPosChanged();
  EXPECT_FALSE(Done);
  EXPECT_TRUE(Form->Log.empty());
  View->SetOnCustomDrawColumnHeader(TuxGridColumnCustomDrawHeaderEvent(Form, &TTVForm::DrawHeader));
  View->SetOnCustomDrawFooterCell(TuxGridColumnCustomDrawHeaderEvent(Form, &TTVForm::DrawHeader));
  View->SetOnCustomDrawGroupCell(TuxGridTableCellCustomDrawEvent(Form, &TTVForm::DrawGroup));
  View->SetOnCustomDrawIndicatorCell(TuxGridIndicatorCellCustomDrawEvent(Form, &TTVForm::DrawIndicator));
  View->SetOnColumnPosChanged(TuxGridColumnEvent(Form, &TTVForm::ColumnPosChanged));
  View->SetOnLeftPosChanged(TNotifyEvent(Form, &TTVForm::LeftPosChanged));
  EXPECT_TRUE(View->HasCustomDrawColumnHeader() && View->HasCustomDrawFooterCell() && View->HasCustomDrawGroupCell() &&
              View->HasCustomDrawIndicatorCell());
  struct Case {
    std::function<void(bool&)> Fire;
    const char* Logged;
  };
  // The footer cell case expects "header" because the same handler was attached to both events.
  const std::vector<Case> Cases = {
      {[this](bool& D) { View->DoCustomDrawColumnHeader(nullptr, nullptr, D); }, "header"},
      {[this](bool& D) { View->DoCustomDrawFooterCell(nullptr, nullptr, D); }, "header"},
      {[this](bool& D) { View->DoCustomDrawGroupCell(nullptr, nullptr, D); }, "group"},
      {[this](bool& D) { View->DoCustomDrawIndicatorCell(nullptr, nullptr, D); }, "indicator"},
  };
  for (const Case& C : Cases) {
    // Cleared for each case and paired with a fresh flag, so that a result cannot come from the
    // case before.
    Form->Log.clear();
    bool D = false;
    C.Fire(D);
    EXPECT_TRUE(D) << C.Logged;
    EXPECT_EQ(Form->Log, std::vector<std::string>{C.Logged});
  }
  Form->Log.clear();
  View->DoColumnPosChanged(Age);
  View->DoLeftPosChanged();
  EXPECT_EQ(Form->Log, (std::vector<std::string>{"pos ColAge", "left"}));
}

TEST_F(TableViewTest, HeaderClickFiresTheColumnThenTheView) {
  // Only Name gets a handler of its own, so the click on Role must reach the view's event alone.
  Name->SetOnHeaderClick(TNotifyEvent(Form, &TTVForm::ColumnHeaderClick));
  View->SetOnColumnHeaderClick(TuxGridColumnEvent(Form, &TTVForm::ViewColumnHeaderClick));
  Name->DoHeaderClick();
  Role->DoHeaderClick();
  // The first two entries come from the single click on Name and show the order, column before
  // view.
  EXPECT_EQ(Form->Log, (std::vector<std::string>{"column ColName", "view ColName", "view ColRole"}));
}

// Best fit measures the widest cell text (and the header) and tells the view.
TEST_F(TableViewTest, BestFitTakesTheWidestTextAndFiresSizeChanged) {
  Layout();
  View->SetOnColumnSizeChanged(TuxGridColumnEvent(Form, &TTVForm::ColumnSizeChanged));
  // Far too narrow for the texts, so the fit has to widen the column. Setting the width directly
  // does not fire the size event, which is why the log holds one entry later on.
  Name->SetWidth(20);
  View->ApplyBestFit(Name, true, true);
  const int Fitted = Name->Width();
  TuxCanvas* C = uxScreenCanvas();
  // The text is measured with the grid's font to get a comparable width. The result is a lower
  // bound only, since the header and margins may need more.
  C->SetFont(Grid->Font());
  EXPECT_GE(Fitted, C->TextWidth(TVA("林黛玉")) + 2);
  EXPECT_EQ(Fitted, Name->GetBestFitWidth());
  EXPECT_EQ(Form->Log, std::vector<std::string>{"size ColName"});
  // The limit lies below the fitted width, so the next fit has to stop at 30.
  Name->SetBestFitMaxWidth(30);
  View->ApplyBestFit(Name, false, false);
  EXPECT_EQ(Name->Width(), 30) << "limited by BestFitMaxWidth";
  EXPECT_EQ(Form->Log.size(), 1u) << "no event without FireEvents";
  Name->Options()->SetHorzSizing(false);
  // The limit is lifted again, so that the width staying at 30 can only be due to the switched-off
  // sizing.
  Name->SetBestFitMaxWidth(0);
  View->ApplyBestFit(Name, true, true);
  EXPECT_EQ(Name->Width(), 30) << "a column the user cannot size is left alone";
}

// A double click on a column's sizing edge fits the column to its widest
// cell with the hourglass shown while the cells are measured, and puts the
// cursor back afterwards.
TEST_F(TableViewTest, BestFitByDoubleClickShowsTheHourglassWhileMeasuring) {
  // The column asks this handler while its cells are measured, which gives the test a look at the
  // cursor in the middle of the operation.
  Name->SetOnGetProperties(TuxGridGetPropertiesEvent(Form, &TTVForm::ColumnProperties));
  Name->SetWidth(30);
  // The sizing edge is searched by hit tests, which need the header to be laid out at its new
  // width.
  Layout();
  const TPoint Edge = FindViewHit(
      View,
      [this](TuxCustomGridHitTest* H) {
        // Each header has an edge of its own, so both the kind of hit and the column have to
        // match.
        auto* E = dynamic_cast<TuxGridColumnHeaderHorzSizingEdgeHitTest*>(H);
        return E && E->Column == Name;
      },
      1);
  // A negative position means that no point of the view gave the wanted hit.
  ASSERT_GE(Edge.x, 0);
  const TPoint S = View->Site()->ClientToScreen(Edge);
  hb->AdvanceClock(2000);
  hb->MouseMove(S.x, S.y);
  Application->ProcessMessages();
  // Drops the cursors noted during layout and mouse movement, so that what is found afterwards
  // stems from the double click.
  Form->CursorsWhileMeasuring.clear();
  hb->DoubleClick(S.x, S.y);
  Application->ProcessMessages();
  EXPECT_GT(Name->Width(), 30) << "fitted to its widest cell";
  EXPECT_NE(std::find(Form->CursorsWhileMeasuring.begin(), Form->CursorsWhileMeasuring.end(), crHourGlass),
            Form->CursorsWhileMeasuring.end());
  // The cursor has to be restored after measuring, or the hourglass would stay on the screen.
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(TableViewTest, GroupingHidesAColumnAndUngroupingShowsItAgain) {
  Role->ChangeGroupIndex(0, true);
  EXPECT_EQ(Role->GroupIndex(), 0);
  EXPECT_FALSE(Role->Visible());
  Role->ChangeGroupIndex(-1, true);
  EXPECT_EQ(Role->GroupIndex(), -1);
  EXPECT_TRUE(Role->Visible());
  // With this option off, grouping no longer touches the column's visibility.
  View->OptionsCustomize()->SetColumnHidingOnGrouping(false);
  Role->ChangeGroupIndex(0, true);
  EXPECT_TRUE(Role->Visible());
  // Ungrouped again first, so that -1 at the end shows the refused grouping and not a leftover
  // state.
  Role->ChangeGroupIndex(-1, true);
  Role->Options()->SetGrouping(false);
  Role->ChangeGroupIndex(0, true);
  EXPECT_EQ(Role->GroupIndex(), -1) << "a column that cannot group";
}

TEST_F(TableViewTest, FocusingAColumnSelectsItAsTheAnchor) {
  View->OptionsSelection()->SetCellMultiSelect(true);
  Layout();
  DC()->ChangeFocusedRowIndex(0);
  // Name is focused first and Age afterwards, to show that the second focus replaces the selection
  // and does not extend it.
  Name->Focus();
  Age->Focus();
  EXPECT_TRUE(Age->Selected());
  EXPECT_FALSE(Name->Selected());
  EXPECT_EQ(Ctl()->AnchorColumn(), Age);
  EXPECT_EQ(Ctl()->SelectedColumnCount(), 1);
  // A hidden anchor passes the anchor on to the focused column.
  Ctl()->SetAnchorColumn(Role);
  // Age still has the focus at this point, so the anchor moves there and does not stay on a column
  // that can no longer be seen.
  Role->SetVisible(false);
  EXPECT_EQ(Ctl()->AnchorColumn(), Age);
}

TEST_F(TableViewTest, FreeingASelectedColumnLeavesTheSelection) {
  View->OptionsSelection()->SetCellMultiSelect(true);
  Ctl()->SelectAllColumns();
  ASSERT_EQ(Ctl()->SelectedColumnCount(), 3);
  // The selection keeps pointers to its columns, so a column has to leave it while being
  // destroyed; otherwise the count would stay at 3 with one of them dangling.
  delete Role;
  Role = nullptr;
  EXPECT_EQ(Ctl()->SelectedColumnCount(), 2);
}

TEST_F(TableViewTest, WidthsLeftOfAForcedColumnStayWhileAutoWidth) {
  View->OptionsView()->SetColumnAutoWidth(true);
  Layout();
  // With automatic widths the shown width may differ from the column's own Width, so it is asked
  // from the header.
  const int NameShown = uxGridTableColumnHeaderWidth(View, Name);
  const int RoleShown = uxGridTableColumnHeaderWidth(View, Role);
  const int AgeShown = uxGridTableColumnHeaderWidth(View, Age);
  ASSERT_GT(NameShown, 64) << "auto width widens the columns";
  Role->ForceWidth(RoleShown + 40);
  Layout();
  // The shown widths are written into the columns when one is sized. Without that, the next layout
  // would spread the space anew and Name would move too.
  EXPECT_EQ(Name->Width(), NameShown) << "the shown widths become the columns' own";
  EXPECT_EQ(uxGridTableColumnHeaderWidth(View, Name), NameShown) << "left of the sized column";
  EXPECT_EQ(uxGridTableColumnHeaderWidth(View, Role), RoleShown + 40);
  // The total width is fixed by the grid. Role takes 40 more, and Age, the one column to its
  // right, has to give up those 40.
  EXPECT_EQ(uxGridTableColumnHeaderWidth(View, Age), AgeShown - 40) << "the columns to the right share the rest";
  EXPECT_FALSE(Name->IsWidthLocked()) << "only while sizing";
  // Forbidding the user to size the column also fixes its width against the automatic
  // distribution.
  Age->Options()->SetHorzSizing(false);
  EXPECT_TRUE(Age->IsWidthLocked());
  EXPECT_TRUE(Age->HasFixedWidth());
  EXPECT_FALSE(Age->CanHorzSize());
}

// ---------------------------------------------------------------------------
// rows

TEST_F(TableViewTest, RowKindsFollowTheGrouping) {
  // Without grouping and detail levels a record is shown by the plain data row class; the test for
  // master rows covers the other kind.
  EXPECT_EQ(View->ViewData()->Rows(0)->ClassType(), TuxGridDataRow::StaticClass());
  // Role is level 0 and Age level 1, so data rows hang below the age groups.
  Role->ChangeGroupIndex(0, true);
  Age->ChangeGroupIndex(1, true);
  TuxGridViewData* D = View->ViewData();
  auto* Top = dynamic_cast<TuxGridGroupRow*>(D->Rows(0));
  ASSERT_NE(Top, nullptr);
  EXPECT_TRUE(Top->GetHasGroupingLevel());
  EXPECT_EQ(Top->GroupedItem(), Role);
  // Expands the lower levels too, which puts age groups and data rows into the row list that the
  // loop walks through.
  Top->Expand(true);
  int Data = 0, LastLevelGroups = 0;
  for (int I = 0; I < D->RowCount(); ++I) {
    TuxCustomGridRow* R = D->Rows(I);
    if (R->GetIsData()) {
      ++Data;
      EXPECT_EQ(R->ClassType(), TuxGridDataRow::StaticClass());
      auto* Parent = dynamic_cast<TuxGridGroupRow*>(R->GetParentRecord());
      ASSERT_NE(Parent, nullptr);
      EXPECT_EQ(Parent->Level(), 1);
    } else if (R->Level() == 1) {
      ++LastLevelGroups;
      EXPECT_TRUE(R->GetExpandable());
      // The cast relies on the branch: a row that is no data row in this view is a group row.
      EXPECT_EQ(static_cast<TuxGridGroupRow*>(R)->GroupedItem(), Age);
    }
  }
  // The checks inside the loop mean nothing if no such row came up, so both counters have to be
  // above zero.
  EXPECT_GT(LastLevelGroups, 0);
  EXPECT_GT(Data, 0);
  DC()->SetOptions(DC()->Options() + TuxDataControllerOptions{dcoGroupsAlwaysExpanded});
  // Groups that are permanently open cannot be collapsed, so the row must not offer a button. The
  // row is fetched again after the option changed.
  EXPECT_FALSE(D->Rows(0)->GetExpandable());
}

TEST_F(TableViewTest, ArrowKeysExpandAndCollapseGroupRows) {
  Role->ChangeGroupIndex(0, true);
  TuxGridViewData* D = View->ViewData();
  const int Collapsed = D->RowCount();
  // The steps run one after the other on the same row, so each starts from the state the previous
  // one left.
  struct Step {
    Word Key;
    bool ExpandedAfter, Consumed;
  };
  // The second press of the same arrow changes nothing and leaves the key unconsumed, so that it
  // can still be used for something else, such as moving the focus.
  const std::vector<Step> Steps = {{VK_RIGHT, true, true},
                                   {VK_RIGHT, true, false},
                                   {VK_LEFT, false, true},
                                   {VK_LEFT, false, false},
                                   {VK_MULTIPLY, true, true}};
  for (const Step& S : Steps) {
    // KeyDown takes the key by reference and sets it to 0 when it has used it, so it works on a
    // copy and leaves the table alone.
    Word Key = S.Key;
    D->Rows(0)->KeyDown(Key, {});
    EXPECT_EQ(D->Rows(0)->Expanded(), S.ExpandedAfter) << S.Key;
    EXPECT_EQ(Key == 0, S.Consumed) << S.Key;
  }
  EXPECT_GT(D->RowCount(), Collapsed);
}

TEST_F(TableViewTest, GroupRowCaptionShowsColumnValueAndSummary) {
  Role->ChangeGroupIndex(0, true);
  TuxGridGroupRow* G = dynamic_cast<TuxGridGroupRow*>(View->ViewData()->Rows(0));
  ASSERT_NE(G, nullptr);
  // The call wants a variable for the item index, though the test does not look at it.
  int ItemIndex = -1;
  const AnsiString Value = DC()->GetRowDisplayText(G->RecordInfo, ItemIndex);
  // Which role comes first depends on how the texts are sorted, so each of the three is accepted.
  EXPECT_TRUE(Value == TVA("主角") || Value == TVA("配角") || Value == TVA("丫鬟")) << "the grouped value";
  EXPECT_EQ(G->DisplayCaption(), TVA("角色") + " : " + Value);
  Age->Summary()->SetGroupKind(skCount);
  const AnsiString Summary = DC()->Summary()->GetGroupSummaryText(0);
  ASSERT_FALSE(Summary.empty());
  // The summary text is put behind the value with one space, and the caption is built anew at each
  // call, so the same row object shows it at once.
  EXPECT_EQ(G->DisplayCaption(), TVA("角色") + " : " + Value + " " + Summary);
}

TEST_F(TableViewTest, CollapsingAllRecursivelyCollapsesEveryGroup) {
  Role->ChangeGroupIndex(0, true);
  TuxGridViewData* D = View->ViewData();
  // The five people have three different roles, so there are 3 rows while the groups are
  // collapsed.
  const int Collapsed = D->RowCount();
  D->Expand(true);
  // The expanded list holds the group rows and one row for each person: 3 + 5 = 8.
  EXPECT_EQ(D->RowCount(), Collapsed + int(kTVPeople.size()));
  D->Collapse(true);
  EXPECT_EQ(D->RowCount(), Collapsed);
}

// Master rows: two detail levels, no detail records.
TEST_F(TableViewTest, MasterRowsOfAViewWithDetailLevels) {
  // A view with levels below its own level becomes a master view. The detail views get a column
  // but no records, so the rows have details to choose from but nothing in them.
  for (const char* N : {"Detail1", "Detail2"}) {
    TuxGridLevel* L = View->Level()->Add();
    TuxGridTableView* D = NewView(Form, N);
    AddColumn(D, (std::string(N) + "Col").c_str(), "细");
    L->SetGridView(D);
  }
  Layout();
  ASSERT_TRUE(View->IsMaster());
  TuxGridViewData* D = View->ViewData();
  auto* M = dynamic_cast<TuxGridMasterDataRow*>(D->Rows(0));
  ASSERT_NE(M, nullptr);
  EXPECT_EQ(M->DetailGridViewCount(), 2);
  // Two detail views exist for the row, but none has records; the count and the contents are
  // separate questions.
  EXPECT_FALSE(M->HasDetails());
  EXPECT_TRUE(M->GetExpandable()) << "expand buttons for empty details";
  View->OptionsView()->SetExpandButtonsForEmptyDetails(false);
  EXPECT_FALSE(M->GetExpandable());
  EXPECT_TRUE(View->NeedsExpandButtonsCheck());
  // Expands the detail of record 0 although its button is hidden, to see that an open row can
  // still be closed by its button.
  DC()->ChangeDetailExpanding(0, true);
  // The row list may have been rebuilt by the expansion, so the old pointer must not be used any
  // further.
  M = dynamic_cast<TuxGridMasterDataRow*>(D->Rows(0));
  ASSERT_NE(M, nullptr);
  EXPECT_TRUE(M->GetExpandable()) << "an expanded row keeps its button";
  View->OptionsView()->SetExpandButtonsForEmptyDetails(true);

  // The active detail leaves a level that was hidden for the first visible one.
  M->SetActiveDetailIndex(0);
  EXPECT_EQ(M->ActiveDetailLevel(), View->Level()->Items(0));
  // Hiding the level that is active forces the row to choose another one, here index 1.
  View->Level()->Items(0)->SetVisible(false);
  M = dynamic_cast<TuxGridMasterDataRow*>(D->Rows(0));
  ASSERT_NE(M, nullptr);
  EXPECT_EQ(M->ActiveDetailIndex(), 1);
  // The row and the data controller both keep the active detail, so the two must agree after the
  // switch.
  EXPECT_EQ(DC()->GetDetailActiveRelationIndex(0), 1);
  ASSERT_NE(M->ActiveDetailGridView(), nullptr);
  EXPECT_TRUE(M->ActiveDetailGridViewExists());

  // Numeric-pad multiply expands a collapsed master row.
  TuxCustomGridRow* Second = D->Rows(D->RowCount() - 1);
  // The last row belongs to the last record and has not been expanded so far, unlike row 0.
  ASSERT_FALSE(Second->Expanded());
  Word Key = VK_MULTIPLY;
  Second->KeyDown(Key, {});
  EXPECT_EQ(Key, 0);
  // The rows are neither sorted nor grouped, so the last row stands for record 5 - 1 = 4.
  EXPECT_TRUE(DC()->GetDetailExpanded(int(kTVPeople.size()) - 1));
  EXPECT_TRUE(View->LayoutAffectsSize()) << "a master view";
  EXPECT_FALSE(View->CanOffset(1)) << "a master view does not scroll by pixels";
}

// ---------------------------------------------------------------------------
// window descriptions

class TableViewDescriptionTest : public TableViewTest {};

TEST_F(TableViewDescriptionTest, AWholeViewRoundTrips) {
  // The settings are spread over the option groups, preview, styles, events and columns, and most
  // are chosen to differ from their defaults, since a default would not be written and could not
  // be found in the text.
  View->OptionsView()->SetFooter(true);
  View->OptionsView()->SetGroupFooters(gfAlwaysVisible);
  View->OptionsView()->SetGridLines(glHorizontal);
  View->OptionsView()->SetIndicator(true);
  View->OptionsView()->SetNewItemRowInfoText(TVA("在此添加人物"));
  View->OptionsView()->SetGroupRowStyle(grsOffice11);
  View->OptionsBehavior()->SetCopyPreviewToClipboard(false);
  // Some setters have a general name while the text uses the table's wording: this one is written
  // as ColumnHiding, and the count of 8 below as ColumnMRUItemsListCount.
  View->OptionsCustomize()->SetItemHiding(true);
  View->OptionsSelection()->SetCellMultiSelect(true);
  View->Filtering()->SetItemMRUItemsListCount(8);
  View->Preview()->SetColumn(Role);
  View->Preview()->SetVisible(true);
  View->Preview()->SetPlace(ppTop);
  auto* Repo = NewObject<TuxStyleRepository>(Form);
  Repo->SetName("Styles1");
  // The form is given as the owner, so the style is a named component of the form. References such
  // as "Styles.Header = HeaderStyle" can then be resolved by name when the text is read.
  auto* HeaderStyle = static_cast<TuxStyle*>(Repo->CreateItemEx(TuxStyle::StaticClass(), Form));
  HeaderStyle->SetName("HeaderStyle");
  HeaderStyle->SetColor(clNavy);
  auto* Sheet = static_cast<TuxGridTableViewStyleSheet*>(
      Repo->CreateStyleSheetEx(TuxGridTableViewStyleSheet::StaticClass(), Form));
  Sheet->SetName("Sheet1");
  Sheet->GetStyles()->SetValue(TuxGridTableViewStyles::Footer, HeaderStyle);
  View->Styles()->SetValue(TuxGridTableViewStyles::Header, HeaderStyle);
  View->Styles()->SetStyleSheet(Sheet);
  // Both click handlers are registered with the form's class, so they can be written as names and
  // bound to the new form later.
  View->SetOnColumnHeaderClick(TuxGridColumnEvent(Form, &TTVForm::ViewColumnHeaderClick));
  Name->SetOnHeaderClick(TNotifyEvent(Form, &TTVForm::ColumnHeaderClick));
  Name->SetHeaderGlyphAlignmentVert(vaBottom);
  Age->Options()->SetCellMerging(true);
  Age->Options()->SetHorzSizing(false);
  Age->SetWidth(77);
  Age->Styles()->SetValue(TuxGridColumnStyles::Footer, HeaderStyle);
  Age->SetGroupIndex(0);
  Name->SetSortOrder(soDescending);

  const AnsiString Text = WriteComponentToText(Form);
  for (const char* Expected :
       {"OptionsView.Footer = True", "OptionsView.GroupFooters = gfAlwaysVisible", "OptionsView.GridLines = glHorizontal",
        "OptionsView.GroupRowStyle = grsOffice11", "OptionsBehavior.CopyPreviewToClipboard = False",
        "OptionsCustomize.ColumnHiding = True", "OptionsSelection.CellMultiSelect = True",
        "Filtering.ColumnMRUItemsListCount = 8", "Preview.Column = ColRole", "Preview.Place = ppTop",
        "Styles.Header = HeaderStyle", "Styles.StyleSheet = Sheet1", "OnColumnHeaderClick = ViewColumnHeaderClick",
        "OnHeaderClick = ColumnHeaderClick", "HeaderGlyphAlignmentVert = vaBottom", "Options.CellMerging = True",
        "Options.HorzSizing = False", "Width = 77", "Styles.Footer = HeaderStyle", "SortOrder = soDescending",
        "GroupIndex = 0"})
    EXPECT_NE(Text.find(Expected), AnsiString::npos) << Expected << "\n" << Text;
  // While cell multi-selection is on it dictates these three values, so storing them would be
  // redundant and they have to stay out of the text.
  for (const char* Absent : {"InvertSelect", "OptionsSelection.MultiSelect", "OptionsSelection.CellSelect"})
    EXPECT_EQ(Text.find(Absent), AnsiString::npos) << Absent << " is not stored with cell multi-selection";
  // The original is gone before the text is read, so a reference that still pointed to one of its
  // components could not go unnoticed as a valid one.
  delete Form;
  Form = nullptr;

  // No root component is passed in, so the form itself is created from the class named in the
  // text, which works because the class is registered.
  std::unique_ptr<TComponent> R(ReadComponentFromText(Text, nullptr));
  auto* F = static_cast<TTVForm*>(R.get());
  auto* V = dynamic_cast<TuxGridTableView*>(F->FindComponent("View1"));
  ASSERT_NE(V, nullptr);
  ASSERT_EQ(V->ColumnCount(), 3);
  EXPECT_TRUE(V->OptionsView()->Footer());
  EXPECT_EQ(V->OptionsView()->GroupFooters(), gfAlwaysVisible);
  EXPECT_EQ(V->OptionsView()->NewItemRowInfoText(), TVA("在此添加人物"));
  EXPECT_TRUE(V->OptionsSelection()->CellMultiSelect());
  // MultiSelect was not in the text; it follows from cell multi-selection alone.
  EXPECT_TRUE(V->OptionsSelection()->MultiSelect());
  EXPECT_FALSE(V->OptionsSelection()->InvertSelect());
  EXPECT_EQ(V->Preview()->Column(), V->Columns(1));
  EXPECT_TRUE(V->Preview()->Active());
  EXPECT_EQ(V->Styles()->StyleSheet(), F->FindComponent("Sheet1"));
  EXPECT_EQ(V->Styles()->GetValue(TuxGridTableViewStyles::Header), F->FindComponent("HeaderStyle"));
  EXPECT_EQ(V->Columns(2)->Width(), 77);
  // Comes from the stored "Options.HorzSizing = False", so the width of 77 is also fixed in the
  // new view.
  EXPECT_TRUE(V->Columns(2)->HasFixedWidth());
  EXPECT_EQ(V->Columns(0)->SortOrder(), soDescending);
  ASSERT_EQ(V->GroupedColumnCount(), 1);
  EXPECT_EQ(V->GroupedColumns(0), V->Columns(2));
  V->Columns(0)->DoHeaderClick();
  // The entries are in the log of the new form, which shows that both events were bound to its
  // methods and still fire in the same order.
  EXPECT_EQ(F->Log, (std::vector<std::string>{"column ColName", "view ColName"}));
  // The form read back is not shown: its Visible is the only difference.
  AnsiString Shown = Text;
  // 17 is the length of the line with its two leading spaces and the line break. Only the first
  // match is removed.
  Shown.erase(Shown.find("  Visible = True\n"), 17);
  // Comparing the complete texts also catches settings that none of the single checks above
  // mention.
  EXPECT_EQ(WriteComponentToText(R.get()), Shown);
}

TEST_F(TableViewDescriptionTest, SummariesRoundTripWithTheirColumns) {
  Age->Summary()->SetFooterKind(skAverage);
  Age->Summary()->SetFooterFormat(TVA("平均 0.0"));
  Role->Summary()->SetGroupKind(skCount);
  // A summary group joins two things: links name the columns it applies to when they are grouped,
  // here Role, and its items say what is computed, here the maximum of Age.
  TuxDataSummaryGroup* G = DC()->Summary()->SummaryGroups()->Add();
  // The list returns its base class. The cast holds because the table view's data controller
  // creates the table's own links and items, which know a column.
  static_cast<TuxGridTableSummaryGroupItemLink*>(G->Links()->Add())->SetColumn(Role);
  TuxDataSummaryItem* GI = G->SummaryItems()->Add();
  static_cast<TuxGridTableSummaryItem*>(GI)->SetColumn(Age);
  GI->SetKind(skMax);
  // Footer is chosen so that the position is written to the text and can be checked after reading.
  GI->SetPosition(spFooter);
  const AnsiString Text = WriteComponentToText(Form);
  for (const char* Expected : {"DataController.Summary.FooterSummaryItems = <", "Column = ColAge", "Kind = skAverage",
                               "Column = ColRole", "Position = spFooter", "Kind = skMax"})
    EXPECT_NE(Text.find(Expected), AnsiString::npos) << Expected << "\n" << Text;
  delete Form;
  Form = nullptr;
  std::unique_ptr<TComponent> R(ReadComponentFromText(Text, nullptr));
  auto* V = dynamic_cast<TuxGridTableView*>(R->FindComponent("View1"));
  ASSERT_NE(V, nullptr);
  // Asked through the column and not through the item, so this succeeds only if the item that was
  // read is bound to the right column again.
  EXPECT_EQ(V->Columns(2)->Summary()->FooterKind(), skAverage);
  EXPECT_EQ(V->Columns(2)->Summary()->FooterFormat(), TVA("平均 0.0"));
  EXPECT_EQ(V->Columns(1)->Summary()->GroupKind(), skCount);
  TuxDataSummaryGroups* Groups = V->DataController()->Summary()->SummaryGroups();
  ASSERT_EQ(Groups->Count(), 1);
  ASSERT_EQ(Groups->GetItem(0)->Links()->Count(), 1);
  // The link must lead to the Role column of the new view; its name was resolved while reading.
  EXPECT_EQ(static_cast<TuxGridTableSummaryGroupItemLink*>(Groups->GetItem(0)->Links()->GetItem(0))->Column(),
            V->Columns(1));
  ASSERT_EQ(Groups->GetItem(0)->SummaryItems()->Count(), 1);
  auto* Read = static_cast<TuxGridTableSummaryItem*>(Groups->GetItem(0)->SummaryItems()->GetItem(0));
  EXPECT_EQ(Read->Column(), V->Columns(2));
  EXPECT_EQ(Read->Kind(), skMax);
  EXPECT_EQ(Read->Position(), spFooter);
}

TEST_F(TableViewDescriptionTest, DefaultsAreNotWritten) {
  // The fixture leaves these settings alone, so the text shows what an untouched view writes.
  const AnsiString Text = WriteComponentToText(Form);
  // Most entries are the beginnings of names, so one search covers a whole group: "OptionsView."
  // finds any view option that was written without need.
  for (const char* Absent : {"OptionsView.", "Preview.", "OptionsCustomize.", "Filtering.", "FooterAlignmentHorz",
                             "NewItemRowInfoText", "Summary.", "HeaderGlyph", "DataController.Summary"})
    EXPECT_EQ(Text.find(Absent), AnsiString::npos) << Absent << "\n" << Text;
}

}  // namespace
