// The lookup grid on the headless backend: its columns and options, the
// control driven by keys, wheel and mouse (hot tracking, header sorting,
// automatic scrolling while a button is held outside the rows), its layout
// (widths, header, grid lines, row counts) and its pictures; in grid mode
// over a SQLite list, keys fetch records beyond the loaded window.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/data_init.h"
#include "data/tests/dbdatatest.h"
#include "editors/editors_init.h"
#include "editors/uxeditrepository.h"
#include "framework/framework_init.h"
#include "framework/uxlookandfeel.h"
#include "grid/grid_init.h"
#include "grid/uxdblookupedit.h"
#include "grid/uxdbdefaults.h"
#include "grid/uxlookupgrid.h"
#include "grid/uxlookupgridinfo.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/classes/filer.h"
#include "platform/classes/resources_init.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/gdi/tests/refimage.h"
#include "platform/rtl/strings.h"

namespace {

// Test literals are written in UTF-8, while the controls hold AnsiString, so non-ASCII text goes
// through here both when it is set and when it is compared.
AnsiString LG(const char* Utf8) { return Utf8ToAnsi(Utf8); }

// Fixture with one shown form and one unbound lookup grid on it. The form owns the grid, so
// deleting Form also frees Grid; a test that replaces the form must put the new pointers into both
// members before TearDown runs.
class LookupGridTest : public CtlTest {
 protected:
  TForm* Form = nullptr;
  TuxCustomLookupGrid* Grid = nullptr;

  void SetUp() override {
    CtlTest::SetUp();
    // Resources are set up once per process, whereas the module Init calls below run for each test
    // and are paired with the Finalize calls in TearDown.
    static bool Resources = false;
    if (!Resources) {
      Resources = true;
      InitResources();
    }
    // The order matters to TearDown, which finalizes the same modules in reverse, from the grid
    // down to the framework.
    InitFramework();
    InitData();
    InitPageControl();
    InitEditors();
    InitGrid();
    Form = new TForm(nullptr, 0);
    Form->SetBounds(40, 40, 420, 360);
    Grid = NewObject<TuxCustomLookupGrid>(Form);
    Grid->SetName("LookupGrid1");
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 300, 200);
    Form->Show();
    Pump();
  }
  void TearDown() override {
    // The form goes first, so that the grid and its columns are destroyed while the modules they
    // come from are still initialised. A derived fixture may have set Form to nullptr already, and
    // then this does nothing.
    delete Form;
    FinalizeGrid();
    FinalizeEditors();
    FinalizePageControl();
    FinalizeData();
    FinalizeFramework();
    CtlTest::TearDown();
  }

  // Appends a column that holds strings, so numbers put in by Fill are kept as text such as "998".
  // The caption is UTF-8 and is converted here.
  TuxLookupGridColumn* AddColumn(const char* CaptionUtf8, int Width) {
    TuxLookupGridColumn* C = Grid->Columns()->Add();
    C->SetCaption(LG(CaptionUtf8));
    C->SetWidth(Width);
    C->SetValueTypeClass(TuxStringValueType::Instance());
    return C;
  }
  // Count rows: "项目<n>" in the first column, n in the second (when there is one).
  void Fill(int Count) {
    // The number in the second column counts down from 1000 while the name counts up: record 0
    // gets 项目0 and "1000", record 2 gets 项目2 and "998". Records are appended to those already
    // there, and a Count of 0 adds none.
    TuxCustomDataController* D = Grid->DataController();
    D->BeginUpdate();
    for (int I = 0; I < Count; ++I) {
      const int R = D->AppendRecord();
      D->SetValue(R, 0, LG("项目") + IntToStr(I));
      if (D->GetItemCount() > 1) D->SetValue(R, 1, IntToStr(1000 - I));
    }
    D->EndUpdate();
  }
  // Appends one record per text and fills column 0 alone; other columns stay empty.
  void FillTexts(const std::vector<const char*>& Utf8) {
    TuxCustomDataController* D = Grid->DataController();
    D->BeginUpdate();
    for (const char* T : Utf8) D->SetValue(D->AppendRecord(), 0, LG(T));
    D->EndUpdate();
  }
  // Two columns over Count rows, the grid focused, the first row focused.
  void ListOf(int Count) {
    // The usual starting point of the input tests: 120 + 80 pixels of columns, and keyboard focus
    // on the grid so that keys sent through the backend reach it.
    AddColumn("名称", 120);
    AddColumn("编号", 80);
    Fill(Count);
    Grid->SetFocusedRowIndex(0);
    Grid->SetFocus();
    Pump();
  }
  // Forces a full repaint. Pending messages are handled first so that the layout is current, the
  // whole grid is then marked dirty, and UpdateWindow paints it at once instead of waiting for the
  // queue. Tests read view info and pixels after this call.
  void Paint() {
    Pump();
    Grid->Invalidate();
    UpdateWindow(Grid->Handle());
    Pump();
  }
  TuxLookupGridViewInfo* VI() const { return Grid->ViewInfo(); }
  // Gives null for a row that is not laid out, for instance one scrolled out of view, so callers
  // test the result or pick a row they know is visible.
  TuxLookupGridRowViewInfo* RowInfo(int RowIndex) const { return VI()->Rows()->FindByRowIndex(RowIndex); }
  // A screen point in the middle of a laid-out row.
  TPoint RowPoint(int RowIndex) {
    TuxLookupGridRowViewInfo* R = RowInfo(RowIndex);
    // A fatal ASSERT cannot be used in a function that returns a value, so a missing row is
    // reported as a failure and an empty point is returned to let the test go on.
    EXPECT_NE(R, nullptr) << "row " << RowIndex << " not laid out";
    if (!R) return {};
    return Grid->ClientToScreen(TPoint{(R->Bounds.left + R->Bounds.right) / 2, (R->Bounds.top + R->Bounds.bottom) / 2});
  }
  // The column must be laid out, so the grid has to be painted with its header showing before this
  // is called.
  TPoint HeaderPoint(int Column) {
    const TRect& B = VI()->Columns()->Items(Column)->Bounds;
    return Grid->ClientToScreen(TPoint{(B.left + B.right) / 2, (B.top + B.bottom) / 2});
  }
  void Wait(int Ms) {
    for (int T = 0; T < Ms; T += 10) {
      hb->AdvanceClock(10);
      Pump();
    }
  }
  // Copies a client rectangle of the grid as it appears on the composed screen. The top left
  // corner alone is converted to screen coordinates and the size is carried over, so two shots of
  // the same rectangle can be compared pixel by pixel.
  TRawImage Shot(const TRect& R) {
    const TPoint O = Grid->ClientToScreen(TPoint{R.left, R.top});
    RECT S{O.x, O.y, O.x + (R.right - R.left), O.y + (R.bottom - R.top)};
    TRawImage I{};
    I.Width = R.right - R.left;
    I.Height = R.bottom - R.top;
    I.Pixels = hb->ComposeScreen(S);
    return I;
  }
  // The screen pixel has red in bits 16 to 23 and blue in the low byte, while TColor has them the
  // other way round, so the two are swapped and green stays. For example 0x112233 becomes
  // 0x332211.
  TColor PixelAt(int X, int Y) {
    const TPoint P = Grid->ClientToScreen(TPoint{X, Y});
    const std::uint32_t Bgra = hb->ScreenPixel(P.x, P.y);
    return TColor(((Bgra >> 16) & 0xFF) | (Bgra & 0xFF00) | ((Bgra & 0xFF) << 16));
  }
  // Turns a system colour constant into its actual RGB value, without which it could not be
  // compared with a pixel read from the screen.
  static TColor RGBOf(TColor C) { return TColor(ColorToRGB(C)); }
};

// ===========================================================================
// columns and options

TEST_F(LookupGridTest, NewColumnShowsDefaultsAndStoresOnlyWhatWasSet) {
  TuxLookupGridColumn* C = Grid->Columns()->Add();
  EXPECT_EQ(C->Caption(), "");
  EXPECT_EQ(C->Width(), 64);
  EXPECT_EQ(C->MinWidth(), 20);
  EXPECT_TRUE(C->Sorting());
  EXPECT_EQ(C->SortOrder(), soNone);
  EXPECT_EQ(Grid->DataController()->GetItemCount(), 1) << "the column is the data controller's item";
  EXPECT_EQ(Grid->DataController()->GetItem(0), C);

  // Reading the text back creates the grid from its class name, which works once the class is
  // registered.
  RegisterClasses({TuxCustomLookupGrid::StaticClass()});
  // Written while the column still has its defaults: neither the caption nor the width of 64 may
  // show up in the text.
  const AnsiString Defaults = WriteComponentToText(Form);
  EXPECT_EQ(Defaults.find("Caption"), AnsiString::npos) << Defaults;
  EXPECT_EQ(Defaults.find("Width = 64"), AnsiString::npos) << Defaults;

  C->SetCaption(LG("名称"));
  C->SetWidth(90);
  C->SetHeaderAlignment(taCenter);
  Grid->Options()->SetGridLines(glVertical);
  Grid->Options()->SetShowHeader(false);
  const AnsiString Text = WriteComponentToText(Form);
  for (const char* Line : {"Width = 90", "HeaderAlignment = taCenter", "Options.GridLines = glVertical",
                           "Options.ShowHeader = False"})
    EXPECT_NE(Text.find(Line), AnsiString::npos) << Line << "\n" << Text;

  // The text is read into a fresh form, so whatever is found there came from the stream. The old
  // grid dies with the old form, and Grid must not be used again until it is reassigned at the end
  // of the test.
  delete Form;
  Form = new TForm(nullptr, 0);
  ReadComponentFromText(Text, Form);
  auto* G = dynamic_cast<TuxCustomLookupGrid*>(Form->FindComponent("LookupGrid1"));
  ASSERT_NE(G, nullptr);
  ASSERT_EQ(G->Columns()->Count(), 1);
  TuxLookupGridColumn* R = G->Columns()->Items(0);
  EXPECT_EQ(R->Caption(), LG("名称"));
  EXPECT_TRUE(R->IsCaptionStored());
  EXPECT_EQ(R->Width(), 90);
  EXPECT_EQ(R->HeaderAlignment(), taCenter);
  EXPECT_EQ(G->Options()->GridLines(), glVertical);
  EXPECT_FALSE(G->Options()->ShowHeader());
  // The streamed column has to be registered with the new data controller too, just as one made by
  // Add is.
  EXPECT_EQ(G->DataController()->GetItemCount(), 1);
  Grid = G;
}

TEST_F(LookupGridTest, WidthFollowsTheMinimum) {
  // Each case works on a new column and sets the minimum before the width. In the second case 10
  // is raised to the default minimum of 20; in the third the untouched width of 64 is lifted to
  // 100 and from then on counts as stored. Since -1 means "left alone", the negative minimum is
  // tried with -5.
  const struct {
    int MinWidth;  // -1: left alone
    int Width;     // -1: left alone
    int ExpectedMin, ExpectedWidth;
    bool WidthStored;
  } Cases[] = {
      {-5, -1, 0, 64, false},    // negative minimum is stored as 0
      {-1, 10, 20, 20, true},    // below the minimum becomes the minimum
      {100, -1, 100, 100, true}, // raising the minimum widens the column
      {30, 50, 30, 50, true},
  };
  for (const auto& T : Cases) {
    TuxLookupGridColumn* C = Grid->Columns()->Add();
    if (T.MinWidth != -1) C->SetMinWidth(T.MinWidth);
    if (T.Width != -1) C->SetWidth(T.Width);
    EXPECT_EQ(C->MinWidth(), T.ExpectedMin) << T.MinWidth << "/" << T.Width;
    EXPECT_EQ(C->Width(), T.ExpectedWidth) << T.MinWidth << "/" << T.Width;
    EXPECT_EQ(C->IsWidthStored(), T.WidthStored) << T.MinWidth << "/" << T.Width;
  }
}

TEST_F(LookupGridTest, AssignRestoresTheTargetsDefaultsFirst) {
  TuxLookupGridColumn* Source = Grid->Columns()->Add();
  // The source changes Fixed, Sorting and MinWidth and leaves caption, width and alignment alone.
  // The target gets its own values for exactly those three, so the test can tell a reset from a
  // merge: after Assign its width is 64, not the earlier 150.
  Source->SetFixed(true);
  Source->SetSorting(false);
  Source->SetMinWidth(30);
  TuxLookupGridColumn* Target = Grid->Columns()->Add();
  Target->SetCaption("Old");
  Target->SetWidth(150);
  Target->SetHeaderAlignment(taRightJustify);
  Target->Assign(Source);
  EXPECT_FALSE(Target->IsCaptionStored()) << "a caption never set is not copied";
  EXPECT_EQ(Target->Caption(), "");
  EXPECT_FALSE(Target->IsWidthStored());
  EXPECT_EQ(Target->Width(), 64);
  EXPECT_EQ(Target->HeaderAlignment(), taLeftJustify);
  EXPECT_TRUE(Target->Fixed());
  EXPECT_FALSE(Target->Sorting());
  EXPECT_EQ(Target->MinWidth(), 30);
}

TEST_F(LookupGridTest, FreedRepositoryItemLeavesTheInternalTextItem) {
  AddColumn("名称", 100);
  TuxLookupGridColumn* C = Grid->Columns()->Items(0);
  // Remembered so that the test can later check that the column falls back to this same item.
  TuxEditRepositoryItem* Internal = C->GetActualRepositoryItem();
  ASSERT_NE(Internal, nullptr);
  EXPECT_EQ(Internal->Properties()->ClassName(), "TuxTextEditProperties");
  auto* Item = NewObject<TuxEditRepositoryTextItem>(Form);
  C->SetRepositoryItem(Item);
  EXPECT_EQ(C->GetActualRepositoryItem(), Item);
  // The column registers itself as a listener of the item, which is how it hears of the item's
  // end.
  EXPECT_EQ(Item->ListenerCount(), 1);
  // The item is destroyed while the column still refers to it. The column must drop the reference,
  // or the painting further down would use a freed object.
  delete Item;
  EXPECT_EQ(C->RepositoryItem(), nullptr);
  EXPECT_EQ(C->GetActualRepositoryItem(), Internal);
  Fill(2);
  Paint();
  ASSERT_NE(RowInfo(0), nullptr);
  EXPECT_NE(RowInfo(0)->Items(0)->EditViewInfo, nullptr) << "cells are still drawn";
}

TEST_F(LookupGridTest, ProviderSaysWhetherTheDataControllerKeepsTexts) {
  AddColumn("甲", 80);
  TuxLookupGridColumn* C = AddColumn("乙", 80);
  TuxCustomEditDefaultValuesProvider* P = C->DefaultValuesProvider();
  ASSERT_NE(dynamic_cast<TuxLookupGridDefaultValuesProvider*>(P), nullptr);
  EXPECT_FALSE(P->HasDisplayFormat(false));
  // The setting is addressed by item index, and C is at index 1 here. Moving C to index 0
  // afterwards shows that the setting travels with the column and does not remain with position 1.
  Grid->DataController()->ChangeItemTextStored(1, true);
  EXPECT_TRUE(P->HasDisplayFormat(false));
  EXPECT_TRUE(P->HasDisplayFormat(true));
  C->SetIndex(0);
  EXPECT_TRUE(P->HasDisplayFormat(false)) << "the rule follows the column to its new index";
}

TEST_F(LookupGridTest, ItemAddedTwiceIsRefused) {
  TuxLookupGridColumn* C = Grid->Columns()->Add();
  // Columns()->Add has already registered the column with the grid, so a second registration must
  // throw and leave the item count at 1.
  try {
    Grid->ItemAdded(C);
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message, "Item already exists");
  }
  EXPECT_EQ(Grid->DataController()->GetItemCount(), 1);
}

TEST_F(LookupGridTest, MovingAColumnReindexesTheDataControllerItems) {
  TuxLookupGridColumn* A = AddColumn("甲", 80);
  TuxLookupGridColumn* B = AddColumn("乙", 80);
  Fill(3);
  // The values were written by index before the move: column 1 got "1000" for record 0. After the
  // move B is item 0 and must still give "1000", so indexes are read anew from the columns instead
  // of being assumed.
  B->SetIndex(0);
  EXPECT_EQ(Grid->DataController()->GetItem(0), B);
  // The values stay with their column: the first column now shows the numbers.
  EXPECT_EQ(Grid->DataController()->GetDisplayText(0, B->Index()), "1000");
  EXPECT_EQ(Grid->DataController()->GetDisplayText(0, A->Index()), LG("项目0"));
}

TEST_F(LookupGridTest, SortOptionsAreTheDataControllersAndOtherOptionsNotify) {
  TuxLookupGridOptions* O = Grid->Options();
  // Both sort options are kept in the data controller's option set, so they are looked up there
  // and not in the options object.
  O->SetAnsiSort(true);
  O->SetCaseInsensitive(true);
  EXPECT_TRUE(Grid->DataController()->Options().Contains(dcoAnsiSort));
  EXPECT_TRUE(Grid->DataController()->Options().Contains(dcoCaseInsensitive));
  TuxLookupGridOptions Loose(nullptr);
  Loose.SetAnsiSort(true);
  EXPECT_FALSE(Loose.AnsiSort()) << "no grid, no data controller to keep it";

  int Changes = 0;
  // An event binds an object and a method of it, hence a small TObject instead of a lambda. N
  // points at the local counter and must be set before the event can fire.
  struct TCounter : TObject {
    int* N;
    void Changed(TObject*) { ++*N; }
  } Counter;
  Counter.N = &Changes;
  O->OnChanged = TNotifyEvent(&Counter, &TCounter::Changed);
  // The first call counts one change, the repeated value counts none, and hiding the header counts
  // the second.
  O->SetGridLines(glNone);
  O->SetGridLines(glNone);
  O->SetShowHeader(false);
  EXPECT_EQ(Changes, 2) << "equal values are ignored";
  O->SetRowSelect(false);
  EXPECT_EQ(Changes, 2) << "RowSelect does not re-lay out";

  AddColumn("甲", 80);
  AddColumn("乙", 80);
  // Row selection was switched off above, so a column can take the focus here. Once it is switched
  // on again, the focused column is dropped and setting an index no longer has an effect.
  Grid->SetFocusedColumnIndex(1);
  EXPECT_EQ(Grid->FocusedColumnIndex(), 1);
  O->SetRowSelect(true);
  EXPECT_EQ(Grid->FocusedColumn(), nullptr) << "row selection has no focused column";
  Grid->SetFocusedColumnIndex(1);
  EXPECT_EQ(Grid->FocusedColumn(), nullptr);

  TuxLookupGridOptions Copy(nullptr);
  Copy.SetColumnSorting(false);
  Copy.SetFocusRowOnMouseMove(false);
  Copy.SetGridLines(glHorizontal);
  Copy.SetShowHeader(true);
  // AnsiSort was switched on at the start of the test. The copy has no grid and reports false for
  // it, so Assign switches it off in the data controller of the target.
  O->Assign(&Copy);
  EXPECT_FALSE(O->ColumnSorting());
  EXPECT_FALSE(O->FocusRowOnMouseMove());
  EXPECT_EQ(O->GridLines(), glHorizontal);
  EXPECT_TRUE(O->ShowHeader());
  EXPECT_FALSE(O->AnsiSort()) << "copied from options without grid";
  // Counter lives on this function's stack while the options live until TearDown, so the handler
  // is taken off before the test returns.
  O->OnChanged = TNotifyEvent();
}

// ===========================================================================
// keys, wheel and mouse

TEST_F(LookupGridTest, KeysMoveTheFocusedRowAndColumn) {
  ListOf(30);
  Paint();
  // The number of visible rows depends on the font and the header, so the expectations are written
  // in terms of it.
  const int Visible = Grid->VisibleRowCount();
  ASSERT_GE(Visible, 4);
  // A page is one row less than the visible rows, so one row of the old page stays in sight. With
  // 8 visible rows, page down on row 7 leads to row 14 with row 7 on top, page up from row 10
  // leads to row 3, and End puts row 22 on top of 30. An expected column of -1 means that no
  // column is focused.
  const struct {
    const char* Name;
    bool RowSelect;
    int StartRow, StartTop;
    unsigned Key, Modifiers;
    int ExpectedRow, ExpectedTop, ExpectedColumn;  // -2: not checked
  } Cases[] = {
      {"down", true, 0, 0, VK_DOWN, 0, 1, 0, -1},
      {"up at the top stays", true, 0, 0, VK_UP, 0, 0, 0, -1},
      {"down past the last visible row scrolls by one", true, Visible - 1, 0, VK_DOWN, 0, Visible, 1, -1},
      {"page down from a middle row goes to the last visible row", true, 1, 0, VK_NEXT, 0, Visible - 1, 0, -1},
      {"page down on the last visible row pages", true, Visible - 1, 0, VK_NEXT, 0, 2 * Visible - 2, Visible - 1, -1},
      {"page up on the top row pages", true, 10, 10, VK_PRIOR, 0, 10 - (Visible - 1), 10 - (Visible - 1), -1},
      {"end with row select goes to the last record", true, 0, 0, VK_END, 0, 29, 30 - Visible, -1},
      {"ctrl+home goes to the first record", false, 20, 20 - Visible + 1, VK_HOME, HeadlessBackend::Ctrl, 0, 0, -2},
      {"end without row select focuses the last column", false, 3, 0, VK_END, 0, 3, 0, 1},
      {"left clamps at the first column", false, 3, 0, VK_LEFT, 0, 3, 0, 0},
  };
  for (const auto& T : Cases) {
    // Row selection comes first because it decides whether the column index on the next line is
    // taken. The top row is set after the focused row and checked, since the outcome of a key
    // depends on both.
    Grid->Options()->SetRowSelect(T.RowSelect);
    Grid->SetFocusedColumnIndex(0);
    Grid->SetFocusedRowIndex(T.StartRow);
    Grid->SetTopRowIndex(T.StartTop);
    ASSERT_EQ(Grid->TopRowIndex(), T.StartTop) << T.Name;
    hb->Key(T.Key, T.Modifiers);
    Pump();
    EXPECT_EQ(Grid->FocusedRowIndex(), T.ExpectedRow) << T.Name;
    EXPECT_EQ(Grid->TopRowIndex(), T.ExpectedTop) << T.Name;
    if (T.ExpectedColumn != -2) { EXPECT_EQ(Grid->FocusedColumnIndex(), T.ExpectedColumn) << T.Name; }
  }
}

// Records each OnCloseUp event as a word, so a test can compare the order and number of closings
// as well as whether they were accepted.
struct TCloseUpLog : TObject {
  std::vector<std::string> Log;
  void CloseUp(TObject*, bool Accepted) { Log.push_back(Accepted ? "accepted" : "cancelled"); }
};

TEST_F(LookupGridTest, FocusedRowColoursFollowSelectionAndFocusedColumn) {
  ListOf(6);
  Grid->SetFocusedRowIndex(2);
  Paint();
  // The expected colours come from the grid and its painter, so the test does not depend on fixed
  // colour values.
  const TColor Window = RGBOf(Grid->Color());
  const TColor Highlight = RGBOf(Grid->LookAndFeel()->GetPainter()->DefaultSelectionColor());
  // A point inside a cell, clear of its text (the right end of the cell).
  auto CellPixel = [this](int Row, int Column) {
    // The row is looked up on every call, because each repaint may have laid out the rows anew.
    const TRect& B = RowInfo(Row)->Items(Column)->ContentBounds;
    return PixelAt(B.right - 4, B.bottom - 3);
  };
  const struct {
    const char* Name;
    bool RowSelect, Selected;
    TColor Column0, Column1;  // colours of the focused row's cells (focused column 1 without RowSelect)
  } Cases[] = {
      {"row select", true, true, Highlight, Highlight},
      {"cell select: the focused cell keeps the normal colours", false, true, Highlight, Window},
      {"selection off: nothing is highlighted", true, false, Window, Window},
  };
  for (const auto& T : Cases) {
    Grid->Options()->SetRowSelect(T.RowSelect);
    if (!T.RowSelect) Grid->SetFocusedColumnIndex(1);
    Grid->SetFocusedSelected(T.Selected);
    Paint();
    EXPECT_EQ(CellPixel(2, 0), T.Column0) << T.Name;
    EXPECT_EQ(CellPixel(2, 1), T.Column1) << T.Name;
    // The row above the focused one serves as a control: it must keep the window colour in each
    // case.
    EXPECT_EQ(CellPixel(1, 0), Window) << T.Name;
  }
  // Moving the focus repaints both rows.
  Grid->Options()->SetRowSelect(true);
  Grid->SetFocusedSelected(true);
  Paint();
  // Paint() is avoided here because it invalidates the whole grid. UpdateWindow paints just what
  // the key handling itself marked dirty, so a row the grid forgot to invalidate would keep its
  // old colour and fail the test.
  hb->Key(VK_DOWN);
  Pump();
  UpdateWindow(Grid->Handle());
  Pump();
  EXPECT_EQ(CellPixel(2, 0), Window);
  EXPECT_EQ(CellPixel(3, 0), Highlight);
}

TEST_F(LookupGridTest, EnterClosesUpWithAFocusedRow) {
  TCloseUpLog L;
  Grid->OnCloseUp = TuxLookupGridCloseUpEvent(&L, &TCloseUpLog::CloseUp);
  AddColumn("名称", 120);
  Grid->SetFocus();
  Pump();
  // The grid has a column but no records yet, so Enter finds no focused row and closes up as
  // cancelled. After the fill the same key with row 1 focused is accepted.
  hb->Key(VK_RETURN);
  Pump();
  Fill(3);
  Grid->SetFocusedRowIndex(1);
  hb->Key(VK_RETURN);
  Pump();
  EXPECT_EQ(L.Log, (std::vector<std::string>{"cancelled", "accepted"})) << "no rows: no row focused";
}

TEST_F(LookupGridTest, WheelScrollsThreeRowsAndStopsAtTheEnd) {
  ListOf(20);
  Paint();
  const int Visible = Grid->VisibleRowCount();
  // With 20 rows and fewer than 14 visible, the highest top row is at least 7. The first notch can
  // then move a full three rows, and the notch back up at the end does not run into row 0.
  ASSERT_LT(Visible, 14);
  const TPoint P = RowPoint(0);
  hb->Wheel(P.x, P.y, -120);
  Pump();
  EXPECT_EQ(Grid->TopRowIndex(), 3);
  EXPECT_EQ(Grid->FocusedRowIndex(), 0) << "the wheel scrolls, it does not move the focus";
  // Five more notches ask for 3 + 15 = 18, which is beyond the last possible top row for any grid
  // showing more than two rows.
  for (int I = 0; I < 5; ++I) hb->Wheel(P.x, P.y, -120);
  Pump();
  EXPECT_EQ(Grid->TopRowIndex(), 20 - Visible) << "the last row ends at the bottom";
  hb->Wheel(P.x, P.y, 120);
  Pump();
  EXPECT_EQ(Grid->TopRowIndex(), 20 - Visible - 3);
}

TEST_F(LookupGridTest, ScrollBarShowsTheRowsAndScrollsThem) {
  ListOf(25);
  Paint();
  const int Visible = Grid->VisibleRowCount();
  TuxControlScrollBar* Bar = Grid->VScrollBar();
  ASSERT_NE(Bar, nullptr);
  EXPECT_TRUE(Grid->IsVScrollBarVisible());
  EXPECT_FALSE(Grid->IsHScrollBarVisible());
  EXPECT_EQ(Bar->Data.Min, 0);
  // The range covers row indexes, so 25 rows give 0 to 24. With the page size taken off, the
  // furthest position is 25 minus the visible rows, which is also the highest top row.
  EXPECT_EQ(Bar->Data.Max, 24);
  EXPECT_EQ(Bar->Data.PageSize, Visible);
  // The steps form a chain, each starting from the top row the one before left behind. With 8
  // visible rows the top row runs through 1, 8, 7, 7, 6, 0 and 17.
  const struct {
    const char* Name;
    TScrollCode Code;
    int Pos;
    int ExpectedTop;
  } Cases[] = {
      {"line down", scLineDown, 0, 1},
      {"page down", scPageDown, 0, 1 + Visible - 1},
      {"track", scTrack, 7, 7},
      {"position outside grid mode does nothing", scPosition, 3, 7},
      {"line up", scLineUp, 0, 6},
      {"page up stops at the top", scPageUp, 0, 0},
      {"track past the end", scTrack, 40, 25 - Visible},
  };
  for (const auto& T : Cases) {
    // Scroll takes the position by reference and writes the real top row back into it, so it gets
    // a local copy. For a track to 40 the copy comes back as the last possible top row.
    int Pos = T.Pos;
    Grid->Scroll(sbVertical, T.Code, Pos);
    EXPECT_EQ(Grid->TopRowIndex(), T.ExpectedTop) << T.Name;
    EXPECT_EQ(Pos, T.ExpectedTop) << T.Name << ": the bar follows the top row";
  }
  Pump();
  EXPECT_EQ(Bar->Data.Position, 25 - Visible);
  Grid->Columns()->Items(0)->SetWidth(100);
  Grid->DataController()->SetRecordCount(3);
  Paint();
  EXPECT_FALSE(Grid->IsVScrollBarVisible()) << "all rows fit";
}

TEST_F(LookupGridTest, ClickFocusesAndReleaseClosesUp) {
  ListOf(10);
  Paint();
  TCloseUpLog L;
  Grid->OnCloseUp = TuxLookupGridCloseUpEvent(&L, &TCloseUpLog::CloseUp);
  // Without row selection the click also sets a focused column, which the loop checks.
  Grid->Options()->SetRowSelect(false);
  const struct {
    const char* Name;
    int Row;
    bool ReleaseOutside;
    const char* Expected;
  } Cases[] = {{"released over the row", 2, false, "accepted"}, {"released beside the grid", 3, true, "cancelled"}};
  for (const auto& T : Cases) {
    L.Log.clear();
    // Two seconds between presses exceed the usual double-click time, so each press counts as a
    // single click of its own.
    hb->AdvanceClock(2000);
    TPoint P = RowPoint(T.Row);
    // On the second column.
    P.x = Grid->ClientToScreen(TPoint{VI()->Columns()->Items(1)->Bounds.left + 5, 0}).x;
    hb->MouseDown(P.x, P.y);
    Pump();
    EXPECT_EQ(Grid->FocusedRowIndex(), T.Row) << T.Name;
    EXPECT_EQ(Grid->FocusedColumnIndex(), 1) << T.Name;
    EXPECT_TRUE(Grid->Pressed()) << T.Name;
    // The button goes down on a row in both cases, and that row stays focused. The place of the
    // release alone decides between accepting and cancelling.
    const TPoint Up = T.ReleaseOutside ? Grid->ClientToScreen(TPoint{Grid->Width() + 20, 5}) : P;
    hb->MouseUp(Up.x, Up.y);
    Pump();
    EXPECT_FALSE(Grid->Pressed()) << T.Name;
    EXPECT_EQ(L.Log, (std::vector<std::string>{T.Expected})) << T.Name;
  }
}

TEST_F(LookupGridTest, HeldButtonOutsideTheRowsScrollsOneRowPerTick) {
  ListOf(40);
  Paint();
  const int Visible = Grid->VisibleRowCount();
  ASSERT_GE(Visible, 4);
  // Kept as a copy, because the rows are laid out again while the test scrolls.
  const TRect Rows = VI()->VisibleRowsRect;
  // With 8 visible rows and row 0 on top, the first tick below focuses row 8 with top 1, and the
  // third focuses row 10 with top 3. Above, the ticks focus the row before the top one: from top
  // 20 they reach 19 and then 18. At either end of the list further ticks change nothing.
  const struct {
    const char* Name;
    int StartTop, PressRow;
    bool Below;
    int Ticks;
    int ExpectedRow, ExpectedTop;
  } Cases[] = {
      // Each tick focuses the row just under the last fully visible one.
      {"below, one tick", 0, 2, true, 1, Visible, 1},
      {"below, three ticks", 0, 2, true, 3, Visible + 2, 3},
      {"below, stops at the last row", 40 - Visible, 40 - Visible + 1, true, 4, 39, 40 - Visible},
      {"above, two ticks", 20, 22, false, 2, 18, 18},
      {"above, stops at the first row", 1, 2, false, 4, 0, 0},
  };
  for (const auto& T : Cases) {
    Grid->SetTopRowIndex(T.StartTop);
    ASSERT_EQ(Grid->TopRowIndex(), T.StartTop) << T.Name;
    hb->AdvanceClock(2000);
    const TPoint P = RowPoint(T.PressRow);
    hb->MouseDown(P.x, P.y);
    Pump();
    ASSERT_EQ(Grid->FocusedRowIndex(), T.PressRow) << T.Name;
    // Six pixels beyond the rows is enough to leave them; the button is still held from the press
    // on PressRow.
    const TPoint Out = Grid->ClientToScreen(TPoint{40, T.Below ? Rows.bottom + 6 : Rows.top - 6});
    hb->MouseMove(Out.x, Out.y);
    Pump();
    EXPECT_EQ(Grid->ScrollState(), T.Below ? uxlgssDown : uxlgssUp) << T.Name;
    EXPECT_EQ(Grid->FocusedRowIndex(), T.PressRow) << T.Name << ": nothing before the first tick";
    for (int I = 0; I < T.Ticks; ++I) {
      // The scroll timer is expected to fire once per 50 ms, so one step of the clock stands for
      // one tick.
      hb->AdvanceClock(50);
      Pump();
    }
    EXPECT_EQ(Grid->FocusedRowIndex(), T.ExpectedRow) << T.Name;
    EXPECT_EQ(Grid->TopRowIndex(), T.ExpectedTop) << T.Name;
    EXPECT_FALSE(Grid->DataController()->IsRowSelected(Grid->FocusedRowIndex()))
        << T.Name << ": a row reached by scrolling is not selected";
    hb->MouseUp(Out.x, Out.y);
    Pump();
    EXPECT_EQ(Grid->ScrollState(), uxlgssNone) << T.Name;
    EXPECT_FALSE(Grid->ScrollTimer()->Enabled()) << T.Name;
    // Long enough for four more ticks, had the timer kept running.
    hb->AdvanceClock(200);
    Pump();
    EXPECT_EQ(Grid->FocusedRowIndex(), T.ExpectedRow) << T.Name << ": no ticks after the release";
  }
}

TEST_F(LookupGridTest, PopupModeFocusFollowsTheMovingMouseOnly) {
  ListOf(10);
  Grid->SetFocusedRowIndex(1);
  Paint();
  const TPoint P4 = RowPoint(4), P5 = RowPoint(5);
  // Not a drop-down: moving does nothing.
  hb->MouseMove(P4.x, P4.y);
  Pump();
  EXPECT_EQ(Grid->FocusedRowIndex(), 1);

  // From here on the same kind of move, without any button, focuses and selects the row under the
  // mouse.
  Grid->SetPopupMode(true);
  Paint();
  hb->MouseMove(P5.x, P5.y);
  Pump();
  EXPECT_EQ(Grid->FocusedRowIndex(), 5);
  EXPECT_TRUE(Grid->DataController()->IsRowSelected(5));

  // A list opening under a resting mouse keeps its focused row.
  Grid->SetFocusedRowIndex(2);
  // The mouse still rests on row 5 from the move above. Its position is remembered, so the next
  // move to the very same point does not count as movement and row 2 keeps the focus. A move to
  // another point, over row 4, does count.
  Grid->RememberCursorPos();
  hb->MouseMove(P5.x, P5.y);
  Pump();
  EXPECT_EQ(Grid->FocusedRowIndex(), 2);
  hb->MouseMove(P4.x, P4.y);
  Pump();
  EXPECT_EQ(Grid->FocusedRowIndex(), 4);

  Grid->Options()->SetFocusRowOnMouseMove(false);
  hb->MouseMove(P5.x, P5.y);
  Pump();
  EXPECT_EQ(Grid->FocusedRowIndex(), 4);
}

TEST_F(LookupGridTest, HeaderClicksSort) {
  ListOf(5);
  Paint();
  TuxLookupGridColumn* Name = Grid->Columns()->Items(0);
  TuxLookupGridColumn* Number = Grid->Columns()->Items(1);
  // The steps build on each other, since sort orders carry over from one click to the next. The
  // last two click the number column while sorting is switched off, first for the whole grid and
  // then for that column, and expect the orders of the step before to stay.
  const struct {
    const char* Name;
    int Column;
    unsigned Modifiers;
    bool ColumnSorting, Sorting;
    TuxDataSortOrder ExpectedName, ExpectedNumber;
  } Steps[] = {
      {"click sorts ascending", 0, 0, true, true, soAscending, soNone},
      {"click again turns it", 0, 0, true, true, soDescending, soNone},
      {"shift keeps the first column", 1, HeadlessBackend::Shift, true, true, soDescending, soAscending},
      {"ctrl removes one column", 0, HeadlessBackend::Ctrl, true, true, soNone, soAscending},
      {"a plain click clears the others", 0, 0, true, true, soAscending, soNone},
      {"no column sorting", 1, 0, false, true, soAscending, soNone},
      {"a column that does not sort", 1, 0, true, false, soAscending, soNone},
  };
  for (const auto& S : Steps) {
    Grid->Options()->SetColumnSorting(S.ColumnSorting);
    Number->SetSorting(S.Sorting);
    const TPoint P = HeaderPoint(S.Column);
    hb->AdvanceClock(2000);
    // Modifiers are pressed and released as real keys around the click, so that the grid sees them
    // held down while it handles the header.
    if (S.Modifiers & HeadlessBackend::Shift) hb->KeyDown(VK_SHIFT);
    if (S.Modifiers & HeadlessBackend::Ctrl) hb->KeyDown(VK_CONTROL);
    hb->Click(P.x, P.y);
    if (S.Modifiers & HeadlessBackend::Shift) hb->KeyUp(VK_SHIFT);
    if (S.Modifiers & HeadlessBackend::Ctrl) hb->KeyUp(VK_CONTROL);
    Pump();
    EXPECT_EQ(Name->SortOrder(), S.ExpectedName) << S.Name;
    EXPECT_EQ(Number->SortOrder(), S.ExpectedNumber) << S.Name;
  }
  // Descending by name: 项目4 first.
  Grid->Options()->SetColumnSorting(true);
  hb->AdvanceClock(2000);
  const TPoint P = HeaderPoint(0);
  // The steps above left the name ascending, so one more click turns it to descending.
  hb->Click(P.x, P.y);
  Pump();
  ASSERT_EQ(Name->SortOrder(), soDescending);
  // Sorting changes the order of the rows, not the records, so row 0 has to be mapped to its
  // record before the text is read. With five records it is the last one filled in.
  const int Record = Grid->DataController()->GetRowInfo(0).RecordIndex;
  EXPECT_EQ(Grid->DataController()->GetDisplayText(Record, 0), LG("项目4"));
}

// ===========================================================================
// layout

TEST_F(LookupGridTest, ColumnWidthsAreDistributedOverTheWidth) {
  // Of 300 pixels, a 50 to 60 share gives 50 * 300 / 110 = 136 for the first column and the
  // remaining 164 for the second. Fixed columns stay at 50 + 60 = 110 and leave 190 pixels empty
  // on the right.
  const struct {
    const char* Name;
    bool Fixed;
    int Width0, Width1;  // distributed widths
    bool EmptyRight;
  } Cases[] = {
      {"shared in proportion", false, 136, 164, false},
      {"fixed columns keep their widths", true, 50, 60, true},
  };
  // The border is added on both sides so that the client area is exactly 300 pixels wide, which
  // the expected widths rely on.
  Grid->SetBounds(0, 0, 300 + 2 * Grid->GetBorderSize(), 200);
  for (const auto& T : Cases) {
    Grid->Columns()->Clear();
    TuxLookupGridColumn* A = AddColumn("甲", 50);
    TuxLookupGridColumn* B = AddColumn("乙", 60);
    A->SetFixed(T.Fixed);
    B->SetFixed(T.Fixed);
    // No records are needed here: the header cells carry the column widths.
    Fill(0);
    Paint();
    const TRect Client = VI()->ClientBounds();
    ASSERT_EQ(Client.right - Client.left, 300) << T.Name;
    ASSERT_EQ(VI()->Columns()->Count(), 2) << T.Name;
    const TRect& C0 = VI()->Columns()->Items(0)->Bounds;
    const TRect& C1 = VI()->Columns()->Items(1)->Bounds;
    EXPECT_EQ(C0.right - C0.left, T.Width0) << T.Name;
    EXPECT_EQ(C1.right - C1.left, T.Width1) << T.Name;
    EXPECT_EQ(C1.left, C0.right) << T.Name;
    EXPECT_EQ(VI()->HeaderRect.right, C1.right) << T.Name;
    EXPECT_EQ(VI()->EmptyRectRight.right > VI()->EmptyRectRight.left, T.EmptyRight) << T.Name;
    if (T.EmptyRight) {
      EXPECT_EQ(VI()->EmptyRectRight.left, C1.right) << T.Name;
      EXPECT_EQ(PixelAt(C1.right + 20, 5), RGBOf(Grid->Color())) << T.Name << ": filled with the grid colour";
    }
  }
}

TEST_F(LookupGridTest, HeaderAndRowHeights) {
  ListOf(3);
  Paint();
  TuxLookupGridViewInfo* V = VI();
  const int Header = V->HeaderRect.bottom - V->HeaderRect.top;
  const int LF = Grid->LookAndFeel()->GetPainter()->CalcHeaderHeight(Grid->Canvas()->FontHeight(Grid->Font()));
  EXPECT_EQ(Header, LF);
  // A row with its line is then at least four pixels high, so the three spare pixels in the height
  // asked for below cannot hold another row.
  EXPECT_GT(V->MinRowHeight, 2);
  const int RowHeight = V->MinRowHeight + 1;  // glBoth: a line under each row
  EXPECT_EQ(RowInfo(0)->Bounds.top, V->HeaderRect.bottom);
  EXPECT_EQ(RowInfo(0)->Bounds.bottom - RowInfo(0)->Bounds.top, RowHeight);
  // Sizing: 3 rows asked for a height of 20 rows answer 3 rows and the header.
  EXPECT_EQ(Grid->CalcHeightForRows(20 * RowHeight + Header), 3 * RowHeight + Header);
  EXPECT_EQ(Grid->CalcHeightForRows(2 * RowHeight + Header + 3), 2 * RowHeight + Header);
  EXPECT_EQ(Grid->CalcHeightForRows(5), RowHeight + Header) << "at least one row";
  // Unlike CalcHeightForRows, this one is not limited by the record count: it answers for 7 rows
  // although there are 3.
  EXPECT_EQ(Grid->GetHeightForRows(7), 7 * RowHeight + Header);

  // With the header hidden its height drops out of every sum, so the expectations below are plain
  // multiples of the row height.
  Grid->Options()->SetShowHeader(false);
  Paint();
  EXPECT_EQ(RowInfo(0)->Bounds.top, V->ClientBounds().top) << "rows start at the client top";
  EXPECT_EQ(Grid->GetHeightForRows(2), 2 * RowHeight);
  EXPECT_EQ(Grid->CalcHeightForRows(20 * RowHeight), 3 * RowHeight);

  // Without grid lines the extra pixel under each row goes too, and the row height equals
  // MinRowHeight.
  Grid->Options()->SetGridLines(glNone);
  Paint();
  EXPECT_EQ(RowInfo(0)->Bounds.bottom - RowInfo(0)->Bounds.top, V->MinRowHeight);
  EXPECT_EQ(RowInfo(0)->Borders, 0u);
  EXPECT_EQ(RowInfo(0)->Items(0)->Borders, 0u);
  EXPECT_EQ(Grid->GetHeightForRows(2), 2 * V->MinRowHeight);
}

TEST_F(LookupGridTest, VerticalLinesCloseTheLastRowOnlyAboveTheBottom) {
  AddColumn("名称", 120);
  AddColumn("编号", 80);
  Grid->Options()->SetGridLines(glVertical);
  Grid->Options()->SetShowHeader(false);
  Fill(3);
  Paint();
  // Vertical lines add nothing to the height of a row, so 3 * H is exactly the room for three
  // rows.
  const int H = VI()->MinRowHeight;
  const int Border = Grid->GetBorderSize();
  // In the first case 3 rows in a client of 10 * H leave 7 * H empty, and a line under the last
  // row ends the columns. In the second the last row touches the bottom of the client and gets no
  // line.
  const struct {
    const char* Name;
    int Rows, ClientHeight;
    bool BottomLine;
  } Cases[] = {
      {"fewer rows than fit", 3, 10 * H, true},
      {"rows fill the client exactly", 3, 3 * H, false},
  };
  for (const auto& T : Cases) {
    Grid->SetBounds(0, 0, 200, T.ClientHeight + 2 * Border);
    Paint();
    TuxLookupGridRowViewInfo* Last = RowInfo(T.Rows - 1);
    ASSERT_NE(Last, nullptr) << T.Name;
    EXPECT_EQ((Last->Borders & uxbBottom) != 0, T.BottomLine) << T.Name;
    EXPECT_EQ(RowInfo(0)->Borders & uxbBottom, 0u) << T.Name << ": no line between rows";
    EXPECT_NE(RowInfo(0)->Items(0)->Borders & uxbRight, 0u) << T.Name << ": lines between columns";
    EXPECT_NE(RowInfo(0)->Borders & uxbRight, 0u) << T.Name << ": and after the last column";
  }
}

TEST_F(LookupGridTest, ScrollingToTheLastRowLeavesNoSpaceBelow) {
  ListOf(20);
  Paint();
  const int Visible = Grid->VisibleRowCount();
  // Row 19 on top would show one row and blank space under it, so the top row is held at the
  // highest value that still fills the grid.
  Grid->SetTopRowIndex(19);
  EXPECT_EQ(Grid->TopRowIndex(), 20 - Visible);
  // One partly visible row may be laid out below the full ones, so the count is either Visible or
  // Visible + 1.
  EXPECT_EQ(VI()->LaidOutRowCount, Visible + (VI()->LaidOutRowCount > Visible ? 1 : 0));
  // A taller grid shows more rows: the top row comes down.
  Grid->SetBounds(0, 0, 300, 330);
  Paint();
  EXPECT_EQ(Grid->TopRowIndex(), 20 - Grid->VisibleRowCount());
  EXPECT_GT(Grid->VisibleRowCount(), Visible);
  // With all rows fitting, the top row is the first one.
  Grid->SetBounds(0, 0, 300, 3000);
  Form->SetBounds(40, 40, 420, 3100);
  Paint();
  EXPECT_EQ(Grid->TopRowIndex(), 0);
  EXPECT_EQ(VI()->FullRowCount, 20);
}

TEST_F(LookupGridTest, NoColumnsLeaveAnEmptyGrid) {
  // With no columns there is no header and no row, and the empty area below the rows takes up the
  // full height of the client.
  Paint();
  EXPECT_EQ(VI()->Columns()->Count(), 0);
  EXPECT_EQ(VI()->LaidOutRowCount, 0);
  const TRect Client = VI()->ClientBounds();
  EXPECT_EQ(VI()->EmptyRectBottom.top, Client.top);
  EXPECT_EQ(VI()->EmptyRectBottom.bottom, Client.bottom);
  Grid->SetFocusedColumnIndex(3);
  EXPECT_EQ(Grid->FocusedColumn(), nullptr);
  EXPECT_EQ(Grid->HitTest(TPoint{20, 20}).Kind, lghtNone);
  Grid->SetFocus();
  // The keys find neither rows nor columns to move to. They must pass without an error and leave
  // the focused row at -1.
  for (unsigned K : {VK_DOWN, VK_END, VK_RIGHT, VK_NEXT}) hb->Key(K);
  Pump();
  EXPECT_EQ(Grid->FocusedRowIndex(), -1);
}

// A text cut by the column's edge ends with "..." after a whole character:
// the cut cell looks exactly like a cell showing a whole-character prefix
// followed by "...".
TEST_F(LookupGridTest, CutTextsEndWithAnEllipsisBetweenCharacters) {
  // The leading single-byte letter shifts the multi-byte characters after it by one, so a cut made
  // at a plain byte count could fall inside a character.
  const char* Long = "a甲乙丙丁戊己庚辛壬癸";
  // The same text split by hand into characters, since the bytes of Long cannot be used for that
  // directly.
  const std::vector<std::string> Chars = {"a", "甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
  Grid->Options()->SetGridLines(glNone);
  TuxLookupGridColumn* C = AddColumn(Long, 60);
  // A column that is not fixed would be stretched over the free width of the grid, and the text
  // might no longer be cut.
  C->SetFixed(true);
  AddColumn("x", 40);
  FillTexts({Long});
  // Without a focused row the cell keeps its normal colours in all the pictures that are compared.
  Grid->SetFocusedRowIndex(-1);
  // Several widths make the cut fall at different places in the text.
  for (int Width : {45, 50, 57, 63, 70}) {
    C->SetWidth(Width);
    // The search below leaves a shortened text in the cell and the caption, so both get the full
    // text back before the next width is tried.
    Grid->DataController()->SetValue(0, 0, LG(Long));
    C->SetCaption(LG(Long));
    Paint();
    const TRect Header = VI()->Columns()->Items(0)->Bounds;
    const TRect Cell = RowInfo(0)->Items(0)->Bounds;
    const TRawImage HeaderShot = Shot(Header), CellShot = Shot(Cell);
    // Makes sure the cell is not one flat colour, because two blank pictures would match and prove
    // nothing.
    ASSERT_NE(std::count(CellShot.Pixels.begin(), CellShot.Pixels.end(), CellShot.Pixels.front()),
              std::ptrdiff_t(CellShot.Pixels.size()))
        << "the cell shows text";
    bool HeaderMatched = false, CellMatched = false;
    std::string Prefix;
    // Only prefixes shorter than the whole text: the text must be cut.
    for (std::size_t K = 1; K + 1 < Chars.size() && !(HeaderMatched && CellMatched); ++K) {
      Prefix += Chars[K - 1];
      const AnsiString Cut = LG((Prefix + "...").c_str());
      Grid->DataController()->SetValue(0, 0, Cut);
      C->SetCaption(Cut);
      Paint();
      // Header and cell may be cut after different characters because their margins can differ, so
      // each flag stays set once its own match is found.
      HeaderMatched = HeaderMatched || Shot(Header).Pixels == HeaderShot.Pixels;
      CellMatched = CellMatched || Shot(Cell).Pixels == CellShot.Pixels;
    }
    EXPECT_TRUE(HeaderMatched) << "header, width " << Width;
    EXPECT_TRUE(CellMatched) << "cell, width " << Width;
  }
}

// ===========================================================================
// pictures

TEST_F(LookupGridTest, PicturesInEachLookAndFeel) {
  Grid->SetBounds(0, 0, 240, 110);
  AddColumn("名称", 120);
  TuxLookupGridColumn* N = AddColumn("编号", 80);
  N->SetHeaderAlignment(taRightJustify);
  Fill(8);
  // Sorting is set before the focus, because the row index given next counts rows in their sorted
  // order.
  N->SetSortOrder(soAscending);
  Grid->SetFocusedRowIndex(2);
  Grid->SetPopupMode(true);
  const struct {
    TuxLookAndFeelKind Kind;
    const char* Name;
  } Kinds[] = {{lfFlat, "flat"}, {lfStandard, "standard"}, {lfUltraFlat, "ultraflat"}, {lfOffice11, "office11"}};
  for (const auto& K : Kinds) {
    Grid->LookAndFeel()->SetKind(K.Kind);
    // Each picture is taken right after its look and feel is set and painted, and is compared with
    // a reference image of its own name, such as lookupgrid_flat.
    Paint();
    const std::string Name = std::string("lookupgrid_") + K.Name;
    EXPECT_TRUE(MatchesReference(Shot(TRect{0, 0, Grid->Width(), Grid->Height()}), "grid/tests/ref", Name)) << Name;
  }
  // Outside a drop-down: the look and feel's border and no grid lines; the
  // focused grid frames its focused row, whose focused cell keeps the normal
  // colours.
  Grid->SetPopupMode(false);
  Grid->LookAndFeel()->SetKind(lfStandard);
  Grid->Options()->SetGridLines(glNone);
  // Row selection must be off before the column is focused, otherwise the index would have no
  // effect.
  Grid->Options()->SetRowSelect(false);
  Grid->SetFocusedColumnIndex(1);
  Grid->SetFocus();
  Paint();
  // The frame around the focused row is part of the picture, so a grid without the keyboard focus
  // should fail here and not as an unexplained difference in the image.
  ASSERT_TRUE(Grid->Focused());
  EXPECT_EQ(Grid->GetBorderSize(), Grid->LookAndFeel()->GetPainter()->GetControlBorderSize());
  EXPECT_TRUE(MatchesReference(Shot(TRect{0, 0, Grid->Width(), Grid->Height()}), "grid/tests/ref",
                               "lookupgrid_standard_bordered"));
}

}  // namespace

// ===========================================================================
// grid mode: only a window of the list dataset is loaded

namespace {

// Adds a data-bound grid below the plain one and connects it to a table of 40 records, of which 10
// are loaded at a time.
class LookupGridModeTest : public LookupGridTest {
 protected:
  // Declared before Src on purpose of order: members are destroyed in reverse, so the data source
  // goes before the directory that holds its file.
  dbtest::TempDir Dir;
  dbtest::TableSource Src;
  TuxCustomLookupDBGrid* DBGrid = nullptr;

  void SetUp() override {
    LookupGridTest::SetUp();
    const std::string Path = Dir.File("list.l");
    std::string Sql = dbtest::NodeTableSql("t");
    // The inserts give no tid, and the test below counts on the records being numbered 1 to 40 in
    // this order.
    for (int I = 1; I <= 40; ++I) Sql += "INSERT INTO t (tparent, tname) VALUES (0, 'n" + std::to_string(I) + "');";
    dbtest::Exec(Path, Sql);
    Src.Open(Path, "t");
    DBGrid = NewObject<TuxCustomLookupDBGrid>(Form);
    DBGrid->SetParent(Form);
    DBGrid->SetBounds(0, 210, 250, 110);
    // Columns, key field, buffer size and grid mode are all set inside one update, and the data
    // source is attached last, so the first load already uses the window of 10 records.
    DBGrid->BeginUpdate();
    DBGrid->Columns()->Add()->SetFieldName("tid");
    DBGrid->Columns()->Add()->SetFieldName("tname");
    DBGrid->SetKeyFieldNames("tid");
    DBGrid->DataController()->DataModeController()->SetGridModeBufferCount(10);
    DBGrid->DataController()->DataModeController()->SetGridMode(true);
    DBGrid->SetDataSource(&Src.Source);
    DBGrid->EndUpdate();
    Pump();
  }
  void TearDown() override {
    delete Form;
    // The base TearDown deletes Form as well, so the pointer is cleared to keep it from being
    // deleted twice.
    Form = nullptr;
    LookupGridTest::TearDown();
  }
  // Reads the key of the focused record from column 0, which is bound to tid. The key identifies
  // the record even when the window moves and the row index stays the same; -1 means no record is
  // focused.
  int FocusedTid() {
    TuxCustomDataController* D = DBGrid->DataController();
    const int R = D->GetFocusedRecordIndex();
    return R < 0 ? -1 : D->GetValue(R, 0).AsInteger();
  }
};

TEST_F(LookupGridModeTest, KeysAndTopRowFetchBeyondTheLoadedWindow) {
  TuxCustomDataController* D = DBGrid->DataController();
  ASSERT_TRUE(DBGrid->IsGridMode());
  // The grid knows 10 of the 40 records. An extra row of 0 at the top and 1 at the bottom says
  // that nothing precedes the window but more follows it.
  ASSERT_EQ(DBGrid->RowCount(), 10);
  EXPECT_EQ(DBGrid->GetTopExtraRow(), 0);
  EXPECT_EQ(DBGrid->GetBottomExtraRow(), 1);
  DBGrid->SetFocus();
  DBGrid->SetFocusedRowIndex(9);
  Pump();
  ASSERT_EQ(FocusedTid(), 10);
  // Down on the last loaded row fetches the next record.
  hb->Key(VK_DOWN);
  Pump();
  EXPECT_EQ(FocusedTid(), 11);
  // The window slides and does not grow: record 11 comes in, the count stays at 10, and the
  // beginning of the data is no longer loaded, hence the extra row at the top.
  EXPECT_EQ(DBGrid->RowCount(), 10);
  EXPECT_FALSE(D->IsBOF());
  EXPECT_EQ(DBGrid->GetTopExtraRow(), 1);
  hb->Key(VK_DOWN);
  Pump();
  EXPECT_EQ(FocusedTid(), 12);
  // Up from the first loaded row fetches the previous one.
  DBGrid->SetFocusedRowIndex(0);
  // Which record now starts the window depends on how far it has moved, so its key is read instead
  // of assumed.
  const int First = FocusedTid();
  hb->Key(VK_UP);
  Pump();
  EXPECT_EQ(FocusedTid(), First - 1);
  // A top row above the window scrolls the data back to its beginning.
  DBGrid->SetTopRowIndex(-5);
  EXPECT_TRUE(D->IsBOF());
  EXPECT_EQ(DBGrid->TopRowIndex(), 0);
  // Ctrl+End reaches the last record of the dataset.
  hb->Key(VK_END, HeadlessBackend::Ctrl);
  Pump();
  EXPECT_EQ(FocusedTid(), 40);
  EXPECT_TRUE(D->IsEOF());
  // With record 40 loaded nothing follows the window, so the extra row at the bottom is gone.
  EXPECT_EQ(DBGrid->GetBottomExtraRow(), 0);
}

}  // namespace
