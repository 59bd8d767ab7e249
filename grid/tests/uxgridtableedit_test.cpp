// The focused data cell of a real table view and the in-place editor over
// it: the focus rectangle, opening the editor by key, mouse and input
// method, posting and cancelling, and the new-item row. Input comes through
// the headless backend as a user's would.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/data_init.h"
#include "editors/editors_init.h"
#include "editors/uxedit.h"
#include "editors/uxtextedit.h"
#include "framework/framework_init.h"
#include "grid/grid_init.h"
#include "grid/tests/gridtablefixture.h"
#include "grid/uxgridcolumns.h"
#include "grid/uxgridediting.h"
#include "grid/uxgridrecordsinfo.h"
#include "grid/uxgridrows.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxgridtableview.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/tests/rtltest.h"
#include "grid/uxgridstore.h"

namespace {

AnsiString TEA(const char* Utf8) { return Utf8ToAnsi(Utf8); }

const char* const kTENames[] = {"林黛玉", "贾宝玉", "薛宝钗", "王熙凤", "史湘云", "妙玉"};
const char* const kTEPlaces[] = {"潇湘馆", "怡红院", "蘅芜苑", "荣国府", "大观园", "栊翠庵"};

class TableEditTest : public CtlTest {
 protected:
  TForm* Form = nullptr;
  TuxGridControl* Grid = nullptr;
  TuxGridTableView* View = nullptr;
  TuxGridColumn* ColName = nullptr;
  TuxGridColumn* ColPlace = nullptr;

  void SetUp() override {
    CtlTest::SetUp();
    InitFramework();
    InitData();
    InitPageControl();
    InitEditors();
    InitGrid();
    Form = new TForm(nullptr, 0);
    Form->SetBounds(40, 40, 480, 300);
    Grid = NewObject<TuxGridControl>(Form);
    Grid->SetParent(Form);
    Grid->SetAlign(alClient);
    View = NewObject<TuxGridTableView>(Form);
    View->SetName("People");
    View->SetControl(Grid);
    TuxGridLevel* Root = Grid->RootLevel();
    (Root->Count() ? Root->Items(0) : Root->Add())->SetGridView(View);
    ColName = AddColumn("colName", "姓名");
    ColPlace = AddColumn("colPlace", "住处");
    TuxCustomDataController* D = DC();
    D->BeginUpdate();
    D->SetRecordCount(6);
    for (int I = 0; I < 6; ++I) {
      D->SetValue(I, 0, Variant(TEA(kTENames[I])));
      D->SetValue(I, 1, Variant(TEA(kTEPlaces[I])));
    }
    D->EndUpdate();
    Form->Show();
    Pump();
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
  TuxGridColumn* AddColumn(const char* Name, const char* Caption) {
    TuxGridColumn* C = View->CreateColumn();
    C->SetName(Name);
    C->SetCaption(TEA(Caption));
    C->SetWidth(140);
    C->SetPropertiesClassName("TuxTextEditProperties");
    return C;
  }

  TuxCustomDataController* DC() const { return View->DataController(); }
  TuxGridTableController* C() const { return static_cast<TuxGridTableController*>(View->Controller()); }
  TuxGridEditingController* Editing() const { return C()->EditingController(); }
  TuxGridSite* Site() const { return View->Site(); }
  void Layout() {
    Grid->SizeChanged();
    Pump();
    InvalidateRect(Site()->Handle(), nullptr, TRUE);
    UpdateWindow(Site()->Handle());
    Pump();
  }
  void Press(unsigned Key, unsigned Modifiers = 0) {
    hb->Key(Key, Modifiers);
    Pump();
  }
  // Focuses the cell of Column in the given row with the site focused.
  void FocusCell(int Row, TuxGridColumn* Column) {
    Layout();
    Site()->SetFocus();
    DC()->ChangeFocusedRowIndex(Row);
    Column->Focus();
    Layout();
  }
  TuxGridTableDataCellViewInfo* FocusedCell(TuxGridColumn* Column) {
    return dynamic_cast<TuxGridTableDataCellViewInfo*>(Column->GetFocusedCellViewInfo());
  }
  // The first point of the site whose hit test passes Test; {-1, -1} when none.
  TPoint FindHit(const std::function<bool(TuxCustomGridHitTest*)>& Test) { return FindViewHit(View, Test, 2); }
  TPoint FindCell(const std::function<bool(TuxCustomGridRecord*)>& Row, TuxGridColumn* Column) {
    return FindHit([&](TuxCustomGridHitTest* H) {
      auto* R = dynamic_cast<TuxGridRecordCellHitTest*>(H);
      return R && R->Item == Column && R->GridRecord() && Row(R->GridRecord());
    });
  }
  void ClickAt(const TPoint& SiteP) {
    hb->AdvanceClock(2000);
    const TPoint S = Site()->ClientToScreen(SiteP);
    hb->Click(S.x, S.y);
    Pump();
  }
  // The screen pixels along the top edge of a site rectangle.
  std::vector<TColor> TopEdge(const TRect& R) {
    std::vector<TColor> Px;
    HDC Dc = GetDC(Site()->Handle());
    for (int X = R.left; X < R.right; ++X) Px.push_back(GetPixel(Dc, X, R.top));
    ReleaseDC(Site()->Handle(), Dc);
    return Px;
  }
  // The editor sits exactly on the cell's edit bounds, inside the cell.
  static void ExpectOver(const TRect& Editor, const TRect& EditBounds, const TRect& Cell) {
    EXPECT_EQ(Editor, EditBounds) << "the editor sits on the cell's edit bounds";
    EXPECT_TRUE(Editor.left >= Cell.left && Editor.top >= Cell.top && Editor.right <= Cell.right &&
                Editor.bottom <= Cell.bottom)
        << "the editor stays on its cell";
  }
  AnsiString Value(int Record, int Col) { return VarToStr(DC()->GetValue(Record, Col)); }
};

// The focused record's view information answers the cell of each column; the
// cell is the focused one and draws the focus rectangle on its content.
TEST_F(TableEditTest, TheFocusedCellIsFoundAndDrawsTheFocusRectangle) {
  View->OptionsBehavior()->SetImmediateEditor(false);
  FocusCell(2, ColPlace);
  TuxGridTableDataCellViewInfo* Cell = FocusedCell(ColPlace);
  ASSERT_NE(Cell, nullptr);
  EXPECT_EQ(Cell->Item(), ColPlace);
  EXPECT_EQ(Cell->GridRecord(), C()->FocusedRecord());
  EXPECT_TRUE(Cell->IsFocusedCell());
  TuxGridTableDataCellViewInfo* Other = FocusedCell(ColName);
  ASSERT_NE(Other, nullptr);
  EXPECT_FALSE(Other->IsFocusedCell()) << "another column of the focused row";

  const TRect Content = Cell->ContentBounds();
  const std::vector<TColor> WithRect = TopEdge(Content);
  View->OptionsView()->SetFocusRect(false);
  Layout();
  EXPECT_NE(TopEdge(FocusedCell(ColPlace)->ContentBounds()), WithRect) << "the focus rectangle is on the cell";

  // A focused record scrolled off the screen has no cell.
  for (int I = 0; I < 40; ++I) DC()->AppendRecord();
  DC()->ChangeFocusedRowIndex(0);
  Layout();
  C()->SetTopRecordIndex(30);
  Layout();
  EXPECT_EQ(ColPlace->GetFocusedCellViewInfo(), nullptr);
}

// F2, Enter and a typed character (also Chinese, through the input method)
// open the editor over the cell; Enter posts the text, Esc throws it away.
TEST_F(TableEditTest, KeysOpenTheEditorOverTheCellAndPostOrCancel) {
  View->OptionsBehavior()->SetImmediateEditor(false);
  struct Case {
    const char* Name;
    std::function<void()> Open;
    const char* Typed;       // typed once the editor is open (none: nothing)
    const char* Expected;    // the value of the cell afterwards
    bool Cancel;
  };
  const Case Cases[] = {
      {"F2 then typing replaces the selected text", [this] { Press(VK_F2); }, "怡红", "怡红", false},
      {"Enter opens the editor", [this] { Press(VK_RETURN); }, "湘", "湘", false},
      {"a typed letter opens it and is its first letter",
       [this] { Press('A'); }, nullptr, "a", false},
      {"the input method's process key opens it for the composed text",
       [this] {
         Press(VK_PROCESSKEY);
         hb->CommitText("稻香村");
         Pump();
       },
       nullptr, "稻香村", false},
      {"committed input-method text opens it and is its text",
       [this] {
         hb->CommitText("秋爽斋");
         Pump();
       },
       nullptr, "秋爽斋", false},
      {"Esc cancels the typing", [this] { Press(VK_F2); }, "错", "蘅芜苑", true},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    DC()->SetValue(2, 1, Variant(TEA("蘅芜苑")));
    FocusCell(2, ColPlace);
    ASSERT_FALSE(Editing()->IsEditing());
    K.Open();
    ASSERT_TRUE(Editing()->IsEditing());
    TuxCustomEdit* E = Editing()->Editor();
    ASSERT_NE(E, nullptr);
    EXPECT_TRUE(E->Visible());
    TuxGridTableDataCellViewInfo* Cell = FocusedCell(ColPlace);
    ASSERT_NE(Cell, nullptr);
    TRect EditBounds;
    Cell->GetEditBounds(EditBounds);
    ExpectOver(E->BoundsRect(), EditBounds, Cell->Bounds);
    if (K.Typed) {
      hb->CommitText(K.Typed);
      Pump();
    }
    Press(K.Cancel ? VK_ESCAPE : VK_RETURN);
    EXPECT_FALSE(Editing()->IsEditing());
    if (DC()->IsEditing()) DC()->Post();
    EXPECT_EQ(AnsiToUtf8(Value(2, 1)), K.Expected);
    EXPECT_EQ(AnsiToUtf8(Value(2, 0)), kTENames[2]) << "the other column is untouched";
  }
}

// A click on a cell focuses it; with the immediate editor the editor opens at once.
TEST_F(TableEditTest, AClickFocusesTheCellAndOpensTheEditor) {
  Layout();
  Site()->SetFocus();
  const TPoint P = FindCell([](TuxCustomGridRecord* R) { return R->Index == 3; }, ColName);
  ASSERT_GE(P.x, 0);
  ClickAt(P);
  EXPECT_EQ(DC()->GetFocusedRowIndex(), 3);
  EXPECT_EQ(C()->FocusedItem(), ColName);
  ASSERT_TRUE(Editing()->IsEditing());
  EXPECT_EQ(Editing()->EditItem(), ColName);
  hb->CommitText("紫鹃");
  Pump();
  Press(VK_RETURN);
  if (DC()->IsEditing()) DC()->Post();
  EXPECT_EQ(AnsiToUtf8(Value(3, 0)), "紫鹃");
}

// Scrolling the rows under an open editor, and freeing the form with the
// editor open, are safe.
TEST_F(TableEditTest, ScrollingAndFreeingWhileEditing) {
  View->OptionsBehavior()->SetImmediateEditor(false);
  for (int I = 0; I < 40; ++I) DC()->AppendRecord();
  FocusCell(1, ColName);
  Press(VK_F2);
  ASSERT_TRUE(Editing()->IsEditing());
  hb->CommitText("怡");
  Pump();
  // The edited cell scrolls away: the editor stays open out of sight and
  // keeps what was typed; scrolling back puts it over the cell again.
  C()->SetTopRecordIndex(30);
  Layout();
  EXPECT_EQ(ColName->GetFocusedCellViewInfo(), nullptr);
  ASSERT_TRUE(Editing()->IsEditing());
  EXPECT_GE(Editing()->Editor()->Left(), 30000);
  C()->SetTopRecordIndex(0);
  Layout();
  EXPECT_EQ(DC()->GetFocusedRowIndex(), 1);
  ASSERT_TRUE(Editing()->IsEditing());
  auto* Ed = dynamic_cast<TuxCustomTextEdit*>(Editing()->Editor());
  ASSERT_NE(Ed, nullptr);
  EXPECT_EQ(AnsiToUtf8(Ed->Text()), "怡");
  TuxGridTableDataCellViewInfo* Cell = FocusedCell(ColName);
  ASSERT_NE(Cell, nullptr);
  TRect EditBounds;
  Cell->GetEditBounds(EditBounds);
  ExpectOver(Editing()->Editor()->BoundsRect(), EditBounds, Cell->Bounds);
  hb->CommitText("半");
  Pump();
  delete Form;
  Form = nullptr;
  Pump();
}

// The new-item row's cells answer the mouse: a click focuses the row and the
// cell, and what is typed there is appended as a record when posted.
TEST_F(TableEditTest, TheNewItemRowTakesClicksAndAppends) {
  View->OptionsView()->SetNewItemRow(true);
  View->OptionsBehavior()->SetImmediateEditor(false);
  Layout();
  Site()->SetFocus();
  const TPoint P = FindCell([](TuxCustomGridRecord* R) { return R->IsNewItemRecord(); }, ColPlace);
  ASSERT_GE(P.x, 0) << "no cell of the new-item row answers a hit test";
  ClickAt(P);
  ASSERT_NE(C()->FocusedRecord(), nullptr);
  EXPECT_TRUE(C()->FocusedRecord()->IsNewItemRecord());
  EXPECT_EQ(C()->FocusedItem(), ColPlace);
  TuxGridTableDataCellViewInfo* Cell = FocusedCell(ColPlace);
  ASSERT_NE(Cell, nullptr);
  EXPECT_TRUE(Cell->GridRecord()->IsNewItemRecord());
  Press(VK_PROCESSKEY);
  hb->CommitText("秋爽斋");
  Pump();
  ASSERT_TRUE(Editing()->IsEditing());
  Press(VK_RETURN);
  if (DC()->IsEditing()) DC()->Post();
  ASSERT_EQ(DC()->GetRecordCount(), 7);
  EXPECT_EQ(AnsiToUtf8(Value(6, 1)), "秋爽斋");
}

// A click on a group row's expand button opens the group without moving the
// focus there; a click elsewhere on the row focuses it.
TEST_F(TableEditTest, TheExpandButtonDoesNotTakeTheFocus) {
  ColPlace->SetGroupIndex(0);
  Layout();
  Site()->SetFocus();
  DC()->ChangeFocusedRowIndex(0);
  Layout();
  const int Collapsed = DC()->GetRowCount();
  ASSERT_EQ(Collapsed, 6) << "one collapsed group row per place";
  const TPoint Expand = FindHit([](TuxCustomGridHitTest* H) {
    auto* R = dynamic_cast<TuxGridRecordHitTest*>(H);
    return H->GetHitTestCode() == 108 && R && R->GridRecord() && R->GridRecord()->Index == 3;
  });
  ASSERT_GE(Expand.x, 0) << "group row 3 shows no expand button";
  ClickAt(Expand);
  EXPECT_EQ(DC()->GetRowCount(), Collapsed + 1) << "the group opened";
  EXPECT_EQ(DC()->GetFocusedRowIndex(), 0) << "the focus stayed";
  Layout();
  const TPoint Row = FindHit([](TuxCustomGridHitTest* H) {
    auto* R = dynamic_cast<TuxGridRecordHitTest*>(H);
    return H->GetHitTestCode() != 108 && R && R->CanClick() && R->GridRecord() && R->GridRecord()->Index == 3;
  });
  ASSERT_GE(Row.x, 0);
  ClickAt(Row);
  EXPECT_EQ(DC()->GetFocusedRowIndex(), 3);
}

// What the program hangs on the edited column and on the view hears the
// editor while it is open: the column's own change handlers still run, the
// view's edit events follow them, and a key-press handler can change the
// key. The column gets its handlers back when the editor goes.
class TEditEventLog : public TObject {
  PV_CLASS(TEditEventLog, TObject)
 public:
  std::vector<std::string> Heard;
  void ColumnChange(TObject*) { Heard.push_back("column change"); }
  void ColumnValueChanged(TObject*) { Heard.push_back("column value changed"); }
  void ViewChanged(TuxCustomGridTableView*, TuxCustomGridTableItem* Item) {
    Heard.push_back("view changed " + AnsiToUtf8(Item->Caption()));
  }
  void ViewValueChanged(TuxCustomGridTableView*, TuxCustomGridTableItem* Item) {
    Heard.push_back("view value changed " + AnsiToUtf8(Item->Caption()));
  }
  void KeyPress(TuxCustomGridTableView*, TuxCustomGridTableItem* Item, TuxCustomEdit* Edit, char& Key) {
    Heard.push_back(std::string("press ") + Key + (Edit ? " in editor" : ""));
    if (Key == 'q') Key = 'w';
  }
  void KeyUp(TuxCustomGridTableView*, TuxCustomGridTableItem*, TuxCustomEdit* Edit, Word& Key, TShiftState) {
    Heard.push_back("up " + std::to_string(Key) + (Edit ? " in editor" : ""));
  }
};

TEST_F(TableEditTest, EditorEventsReachTheViewAfterTheColumnsOwnHandlers) {
  View->OptionsBehavior()->SetImmediateEditor(false);
  TEditEventLog Log;
  const TNotifyEvent OwnChange(&Log, &TEditEventLog::ColumnChange);
  const TNotifyEvent OwnValueChanged(&Log, &TEditEventLog::ColumnValueChanged);
  ColPlace->Properties()->OnChange = OwnChange;
  ColPlace->Properties()->OnEditValueChanged = OwnValueChanged;
  View->OnEditChanged = TuxGridCustomTableItemEvent(&Log, &TEditEventLog::ViewChanged);
  View->OnEditValueChanged = TuxGridCustomTableItemEvent(&Log, &TEditEventLog::ViewValueChanged);
  View->OnEditKeyPress = TuxGridEditKeyPressEvent(&Log, &TEditEventLog::KeyPress);
  View->OnEditKeyUp = TuxGridEditKeyEvent(&Log, &TEditEventLog::KeyUp);
  FocusCell(1, ColPlace);
  Press(VK_F2);
  ASSERT_TRUE(Editing()->IsEditing());
  Log.Heard.clear();
  Press('A');
  const std::vector<std::string> Typed{"press a in editor", "column change", "view changed " + std::string(AnsiToUtf8(ColPlace->Caption())),
                                       "up 65 in editor"};
  EXPECT_EQ(Log.Heard, Typed);
  Press('Q');
  auto* E = dynamic_cast<TuxCustomTextEdit*>(Editing()->Editor());
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(AnsiToUtf8(E->Text()), "aw") << "the view's key-press handler changed the key";
  Log.Heard.clear();
  Press(VK_RETURN);
  EXPECT_FALSE(Editing()->IsEditing());
  EXPECT_EQ(AnsiToUtf8(Value(1, 1)), "aw");
  const std::vector<std::string> Posted{"column value changed",
                                        "view value changed " + std::string(AnsiToUtf8(ColPlace->Caption()))};
  std::vector<std::string> ValueChanges;
  for (const std::string& H : Log.Heard)
    if (H.find("value changed") != std::string::npos) ValueChanges.push_back(H);
  EXPECT_EQ(ValueChanges, Posted);
  EXPECT_TRUE(ColPlace->Properties()->OnChange == OwnChange) << "the column has its own handler back";
  EXPECT_TRUE(ColPlace->Properties()->OnEditValueChanged == OwnValueChanged);

  // Typing in the other column does not reach this column's handlers.
  FocusCell(2, ColName);
  Press(VK_F2);
  Log.Heard.clear();
  Press('B');
  for (const std::string& H : Log.Heard) EXPECT_EQ(H.find("column"), std::string::npos) << H;
  Press(VK_ESCAPE);
}

// A program that asks the grid's data controller to focus the control of a
// column gets the editor of that column open over the focused record's cell,
// with the keyboard in it; a column that may not be edited is refused.
TEST_F(TableEditTest, FocusingAColumnThroughTheDataControllerOpensItsEditor) {
  View->OptionsBehavior()->SetImmediateEditor(false);
  FocusCell(2, ColName);
  ASSERT_FALSE(Editing()->IsEditing());
  bool Done = false;
  DC()->FocusControl(ColPlace->Index(), Done);
  Pump();
  EXPECT_TRUE(Done);
  ASSERT_TRUE(Editing()->IsEditing());
  EXPECT_EQ(Editing()->EditItem(), ColPlace);
  EXPECT_EQ(C()->FocusedItem(), ColPlace);
  ASSERT_NE(Editing()->Editor(), nullptr);
  EXPECT_TRUE(Editing()->Editor()->Focused());
  Press('H');
  Press(VK_RETURN);
  EXPECT_EQ(AnsiToUtf8(Value(2, 1)), "h");
  EXPECT_EQ(AnsiToUtf8(Value(2, 0)), kTENames[2]);

  ColName->Options()->SetEditing(false);
  Done = true;
  DC()->FocusControl(ColName->Index(), Done);
  Pump();
  EXPECT_FALSE(Done);
  EXPECT_FALSE(Editing()->IsEditing());
  EXPECT_EQ(C()->FocusedItem(), ColPlace) << "the refused column does not take the focus";
}

}  // namespace

// The editor takes over the edited cell's look: the content style of its row
// (odd and even rows differ here, so a style left behind by another row would
// show) and the button transparency of the item, before OnInitEdit sees it.
TEST_F(TableEditTest, TheEditorTakesTheStyleOfTheEditedCell) {
  View->OptionsBehavior()->SetImmediateEditor(false);
  TuxStyle Even(nullptr), Odd(nullptr);
  Even.SetColor(clYellow);
  Even.SetTextColor(clRed);
  Odd.SetColor(clAqua);
  Odd.SetTextColor(clNavy);
  View->TableStyles()->SetStyleOf(TuxCustomGridTableViewStyles::ContentEven, &Even);
  View->TableStyles()->SetStyleOf(TuxCustomGridTableViewStyles::ContentOdd, &Odd);
  struct TInitLog {
    TColor Color = clNone;
    TuxCustomGridTableItem* Item = nullptr;
    void InitEdit(TuxCustomGridTableView*, TuxCustomGridTableItem* AItem, TuxCustomEdit* AEdit) {
      Item = AItem;
      Color = AEdit->Style()->GetColor();
    }
  } Log;
  View->OnInitEdit = TuxGridInitEditEvent(&Log, &TInitLog::InitEdit);
  struct Case {
    int Row;
    TuxGridItemShowEditButtons Buttons;
    TColor Color, TextColor;
    TuxEditButtonTransparency Transparency;
  };
  for (const Case& K : {Case{2, isebNever, clYellow, clRed, ebtHideInactive},
                        Case{3, isebNever, clAqua, clNavy, ebtHideInactive},
                        Case{4, isebAlways, clYellow, clRed, ebtNone}}) {
    SCOPED_TRACE(K.Row);
    ColPlace->Options()->SetShowEditButtons(K.Buttons);
    FocusCell(K.Row, ColPlace);
    Log = TInitLog{};
    Press(VK_F2);
    ASSERT_TRUE(Editing()->IsEditing());
    auto* Style = dynamic_cast<TuxEditStyle*>(Editing()->Editor()->Style());
    ASSERT_NE(Style, nullptr);
    EXPECT_EQ(Style->GetColor(), K.Color);
    EXPECT_EQ(Style->GetTextColor(), K.TextColor);
    EXPECT_EQ(Style->GetButtonTransparency(), K.Transparency);
    EXPECT_EQ(Log.Item, ColPlace) << "OnInitEdit ran for the edited item";
    EXPECT_EQ(Log.Color, K.Color) << "after the style was taken over";
    Press(VK_ESCAPE);
    ASSERT_FALSE(Editing()->IsEditing());
  }
  View->TableStyles()->SetStyleOf(TuxCustomGridTableViewStyles::ContentEven, nullptr);
  View->TableStyles()->SetStyleOf(TuxCustomGridTableViewStyles::ContentOdd, nullptr);
}

// A column freed while the user works in it (its cell clicked, its editor
// open or not) leaves the view: the focus leaves it, the view keeps painting
// and taking clicks and typing, and nothing of the freed column is touched
// afterwards.
TEST_F(TableEditTest, FreeingTheColumnHoldingTheFocusLeavesAWorkingView) {
  View->OptionsBehavior()->SetImmediateEditor(false);
  for (bool EditorOpen : {false, true}) {
    SCOPED_TRACE(EditorOpen ? "editor open" : "editor closed");
    TuxGridColumn* Gone = AddColumn(EditorOpen ? "colGoneEditing" : "colGone", "备注");
    Gone->SetIndex(0);  // not the right-most column
    Layout();
    Site()->SetFocus();
    const TPoint P = FindCell([](TuxCustomGridRecord* R) { return R->Index == 2; }, Gone);
    ASSERT_GE(P.x, 0);
    ClickAt(P);
    ASSERT_EQ(C()->FocusedItem(), Gone);
    if (EditorOpen) {
      Press(VK_F2);
      ASSERT_TRUE(Editing()->IsEditing());
      hb->CommitText("丢");
      Pump();
    }
    delete Gone;
    Pump();
    EXPECT_EQ(View->ColumnCount(), 2);
    EXPECT_FALSE(Editing()->IsEditing());
    EXPECT_TRUE(C()->FocusedItem() == nullptr || C()->FocusedItem() == ColName || C()->FocusedItem() == ColPlace)
        << "the focus is on no column or a living one";
    EXPECT_EQ(DC()->GetFocusedRowIndex(), 2);
    // The view goes on working as before: a click on a cell and typing there.
    Layout();
    const TPoint Q = FindCell([](TuxCustomGridRecord* R) { return R->Index == 3; }, ColPlace);
    ASSERT_GE(Q.x, 0);
    ClickAt(Q);
    EXPECT_EQ(C()->FocusedItem(), ColPlace);
    Press(VK_F2);
    ASSERT_TRUE(Editing()->IsEditing());
    hb->CommitText(EditorOpen ? "稻香村" : "秋爽斋");
    Pump();
    Press(VK_RETURN);
    if (DC()->IsEditing()) DC()->Post();
    EXPECT_EQ(AnsiToUtf8(Value(3, 1)), EditorOpen ? "稻香村" : "秋爽斋");
    EXPECT_EQ(AnsiToUtf8(Value(3, 0)), kTENames[3]);
  }
}

// With many rows selected by keys: once the focused row is selected alone it
// is where the next range starts, not a row focused long before.
TEST_F(TableEditTest, KeyRangesStartAtTheRowSelectedAlone) {
  View->OptionsSelection()->SetMultiSelect(true);
  DC()->BeginUpdate();
  while (DC()->GetRecordCount() < 200) DC()->AppendRecord();
  DC()->EndUpdate();
  FocusCell(0, ColName);
  struct Case {
    const char* Name;
    unsigned Key, Modifiers;
  };
  for (const Case& K : {Case{"Shift+Page Down", VK_NEXT, HeadlessBackend::Shift},
                        Case{"Ctrl+Shift+End", VK_END, HeadlessBackend::Shift | HeadlessBackend::Ctrl}}) {
    SCOPED_TRACE(K.Name);
    DC()->ChangeFocusedRowIndex(100);
    C()->SelectOnlyFocused();
    ASSERT_EQ(DC()->GetSelectedCount(), 1);
    Press(K.Key, K.Modifiers);
    const int Focused = DC()->GetFocusedRowIndex();
    ASSERT_GT(Focused, 100);
    EXPECT_EQ(DC()->GetSelectedCount(), Focused - 100 + 1);
    EXPECT_TRUE(DC()->IsRowSelected(100));
    EXPECT_FALSE(DC()->IsRowSelected(99));
    EXPECT_TRUE(DC()->IsRowSelected(Focused));
  }
}

// With the editor always shown, Left and Right move the caret inside the
// text; only at the edge of the text do they move the focus to the
// neighbouring cell, whose editor opens at once.
TEST_F(TableEditTest, ArrowsAtTheEdgeOfTheAlwaysShownEditorMoveToTheNeighbouringCell) {
  View->OptionsBehavior()->SetImmediateEditor(false);
  View->TableOptionsBehavior()->SetAlwaysShowEditor(true);
  FocusCell(2, ColName);
  ASSERT_TRUE(Editing()->IsEditing());
  auto Text = [this] {
    auto* E = dynamic_cast<TuxCustomTextEdit*>(Editing()->Editor());
    return E ? AnsiToUtf8(E->Text()) : std::string("<no editor>");
  };
  EXPECT_EQ(Text(), kTENames[2]);
  Press(VK_HOME);
  Press(VK_RIGHT);
  EXPECT_EQ(C()->FocusedItem(), ColName) << "inside the text Right moves the caret";
  Press(VK_END);
  Press(VK_RIGHT);
  EXPECT_EQ(C()->FocusedItem(), ColPlace) << "at the end of the text Right moves to the next cell";
  ASSERT_TRUE(Editing()->IsEditing());
  EXPECT_EQ(Editing()->EditItem(), ColPlace);
  EXPECT_EQ(Text(), kTEPlaces[2]);
  EXPECT_EQ(DC()->GetFocusedRowIndex(), 2);
  Press(VK_HOME);
  Press(VK_LEFT);
  EXPECT_EQ(C()->FocusedItem(), ColName) << "at the start of the text Left moves to the previous cell";
  EXPECT_EQ(Editing()->EditItem(), ColName);
}

// A view's summaries go into its stored settings with it: footer and default
// group summary items, and summary groups with their items and links, come
// back as they were, both into a view that lost them and into one that still
// has them.
TEST_F(TableEditTest, StoredSettingsKeepSummaryGroupsWithTheirItemsAndLinks) {
  TuxDataSummary* S = DC()->Summary();
  ASSERT_NE(S, nullptr);
  S->FooterSummaryItems()->Add();
  S->DefaultGroupSummaryItems()->Add();
  for (int G = 0; G < 2; ++G) {
    TuxDataSummaryGroup* Group = S->SummaryGroups()->Add();
    for (int I = 0; I <= G; ++I) Group->SummaryItems()->Add();
    Group->Links()->Add();
  }
  TempDir Dir;
  const AnsiString File = Dir.File("people.ini");
  uxStoreToIniFile(View, File);
  auto Shape = [&] {
    std::vector<int> R{S->FooterSummaryItems()->Count(), S->DefaultGroupSummaryItems()->Count(),
                       S->SummaryGroups()->Count()};
    for (int G = 0; G < S->SummaryGroups()->Count(); ++G) {
      R.push_back(S->SummaryGroups()->GetItem(G)->SummaryItems()->Count());
      R.push_back(S->SummaryGroups()->GetItem(G)->Links()->Count());
    }
    return R;
  };
  const std::vector<int> Stored{1, 1, 2, 1, 1, 2, 1};
  ASSERT_EQ(Shape(), Stored);
  uxRestoreFromIniFile(View, File);
  EXPECT_EQ(Shape(), Stored) << "restored onto the same summaries";
  S->FooterSummaryItems()->Clear();
  S->DefaultGroupSummaryItems()->Clear();
  S->SummaryGroups()->Clear();
  uxRestoreFromIniFile(View, File);
  EXPECT_EQ(Shape(), Stored) << "restored into a view without summaries";
  EXPECT_EQ(View->ColumnCount(), 2);
}
