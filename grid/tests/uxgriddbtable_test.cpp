// The table view over a dataset, on real SQLite tables on the headless
// backend: columns made from the fields, record-number scroll bars in grid
// mode, sorting and filtering checked against ORDER BY and WHERE, a cell
// edited and posted and read back with sqlite3, summaries, editor defaults
// from the field descriptions, stored settings, and closing the dataset or
// the grid while a cell is being edited.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "data/data_init.h"
#include "editors/editors_init.h"
#include "editors/uxtextedit.h"
#include "editors_more/editors_more_init.h"
#include "framework/framework_init.h"
#include "grid/tests/dbgridunits.h"
#include "grid/tests/sqlitetestfile.h"
#include "grid/grid_init.h"
#include "grid/uxgriddbtable.h"
#include "grid/uxlookupcombobox.h"
#include "grid/uxgridcells.h"
#include "grid/uxgridediting.h"
#include "grid/uxgridrecordsinfo.h"
#include "grid/uxgridstore.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxgridtableinfo.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/classes/filer.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/db/ado.h"
#include "platform/db/init.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strings.h"

namespace {

AnsiString DBA(const char* Utf8) { return Utf8ToAnsi(Utf8); }

constexpr int kDBRows = 300;
const char* const kDBPlaces[] = {"大观园", "荣国府", "宁国府", "潇湘馆", "梨香院"};

using TDBRows = TSqlRows;

// A story file of its own: orders (id, name, words, place, price) and a
// table whose field names are not identifiers.
struct TDBTableFile : TSqliteTestFile {
  TDBTableFile() : TSqliteTestFile("pvdbview", "orders.t") {
    std::string Sql =
        "CREATE TABLE orders (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT(20), words INTEGER, "
        "place TEXT(10), price CURRENCY);"
        "CREATE TABLE naming (\"Name\" TEXT(10), \"Order Date\" DATETIME, \"1st\" INTEGER, \"地点\" TEXT(10), "
        "hidden INTEGER);"
        "INSERT INTO naming VALUES ('a', NULL, 1, 'b', 2);"
        "BEGIN;";
    for (int I = 1; I <= kDBRows; ++I)
      Sql += "INSERT INTO orders (name, words, place, price) VALUES ('n" + std::to_string(I) + "', " +
             std::to_string(100 + (I * 7919) % 900) + ", '" + kDBPlaces[(I * 3) % 5] + "', " +
             std::to_string((I % 17) * 3) + ".25);";
    Sql += "COMMIT;";
    Exec(Sql);
  }
};

enum { dbId, dbName, dbWords, dbPlace, dbPrice };

class DBTableViewTest : public CtlTest {
 protected:
  std::unique_ptr<TDBTableFile> Db;
  TForm* Form = nullptr;
  TuxGridControl* Grid = nullptr;
  TuxGridDBTableView* View = nullptr;
  TADOConnection* Conn = nullptr;
  TADOTable* Table = nullptr;
  TDataSource* Source = nullptr;

  void SetUp() override {
    CtlTest::SetUp();
    Db = std::make_unique<TDBTableFile>();
    InitDBGridUnits();
    Form = new TForm(nullptr, 0);
    Form->SetBounds(40, 40, 560, 360);
    Conn = NewObject<TADOConnection>(Form);
    Conn->SetName("Conn");
    Conn->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Db->File);
    Table = NewObject<TADOTable>(Form);
    Table->SetName("Orders");
    Table->SetConnection(Conn);
    Table->SetTableName("orders");
    Source = NewObject<TDataSource>(Form);
    Source->SetName("OrdersSource");
    Source->SetDataSet(Table);
    Grid = NewObject<TuxGridControl>(Form);
    Grid->SetParent(Form);
    Grid->SetAlign(alClient);
    View = NewObject<TuxGridDBTableView>(Form);
    View->SetName("tvOrders");
    View->SetControl(Grid);
    TuxGridLevel* Root = Grid->RootLevel();
    (Root->Count() ? Root->Items(0) : Root->Add())->SetGridView(View);
    Table->Open();
    DC()->SetDataSource(Source);
    DC()->CreateAllItems();
    Form->Show();
    Pump();
  }
  void TearDown() override {
    delete Form;
    FinalizeDBGridUnits();
    Db.reset();
    CtlTest::TearDown();
  }

  TuxGridDBDataController* DC() const { return View->DataController(); }
  TuxGridTableController* C() const { return static_cast<TuxGridTableController*>(View->Controller()); }
  TuxGridDBColumn* Col(int Index) const { return View->Columns(Index); }
  void Layout() {
    Grid->SizeChanged();
    Pump();
    InvalidateRect(View->Site()->Handle(), nullptr, TRUE);
    UpdateWindow(View->Site()->Handle());
    Pump();
  }
  void Press(unsigned Key, unsigned Modifiers = 0) {
    hb->Key(Key, Modifiers);
    Pump();
  }
  // The ids of the rows the view shows, top to bottom.
  std::vector<int> ShownIds() {
    std::vector<int> R;
    for (int Row = 0; Row < DC()->GetRowCount(); ++Row)
      R.push_back(DC()->GetValue(DC()->GetRowInfo(Row).RecordIndex, dbId).AsInteger());
    return R;
  }
  void FocusCell(int Row, TuxGridColumn* Column) {
    Layout();
    View->Site()->SetFocus();
    DC()->ChangeFocusedRowIndex(Row);
    Column->Focus();
    Layout();
  }
  // Types Text into Column of the row whose first column holds Id (F2, the
  // text, Enter) and posts it; false when there is no such row or no editor.
  bool TypeInto(int Id, TuxGridColumn* Column, const char* Text) {
    View->OptionsBehavior()->SetImmediateEditor(false);
    int Row = -1;
    for (int R = 0; R < DC()->GetRowCount(); ++R)
      if (DC()->GetValue(DC()->GetRowInfo(R).RecordIndex, 0).AsInteger() == Id) Row = R;
    if (Row < 0) return false;
    FocusCell(Row, Column);
    Press(VK_F2);
    if (!C()->EditingController()->IsEditing()) return false;
    hb->CommitText(Text);
    Pump();
    Press(VK_RETURN);
    if (DC()->IsEditing()) DC()->Post();
    return true;
  }
};

// ---------------------------------------------------------------------------

TEST_F(DBTableViewTest, ColumnsAreMadeFromTheFields) {
  EXPECT_NE(uxGridRegisteredViews()->FindByClassName("TuxGridDBTableView"), nullptr);
  ASSERT_EQ(View->ColumnCount(), 5);
  const char* Names[] = {"tvOrdersid", "tvOrdersname", "tvOrderswords", "tvOrdersplace", "tvOrdersprice"};
  for (int I = 0; I < 5; ++I) {
    EXPECT_EQ(Col(I)->Name(), Names[I]);
    EXPECT_EQ(Col(I)->DataBinding()->Field(), Table->Fields()->Fields(I));
    EXPECT_EQ(Col(I)->Caption(), Table->Fields()->Fields(I)->DisplayName());
    EXPECT_EQ(Col(I)->Owner(), Form) << "columns belong to the view's owner";
  }
  Table->FieldByName("words")->SetDisplayLabel(DBA("字数"));
  EXPECT_EQ(Col(dbWords)->Caption(), DBA("字数")) << "the caption follows the field's display name";
  EXPECT_EQ(DC()->GetRecordCount(), kDBRows);
  EXPECT_EQ(VarToStr(DC()->GetValue(0, dbPlace)), DBA(kDBPlaces[3]));
  // A name the dataset lacks: the caption is the name, and there is no field.
  Col(dbPrice)->DataBinding()->SetFieldName("nosuch");
  EXPECT_EQ(Col(dbPrice)->DataBinding()->Field(), nullptr);
  EXPECT_EQ(Col(dbPrice)->Caption(), "nosuch");

  // Field names that are not identifiers, a hidden field, and a second call.
  Table->Close();
  Table->SetTableName("naming");
  Table->Open();
  Table->FieldByName("hidden")->SetVisible(false);
  DC()->DeleteAllItems();
  EXPECT_EQ(View->ColumnCount(), 0);
  DC()->CreateAllItems();
  DC()->CreateAllItems();
  std::vector<std::string> Got;
  for (int I = 0; I < View->ColumnCount(); ++I) Got.push_back(Col(I)->Name());
  EXPECT_EQ(Got, (std::vector<std::string>{"tvOrdersName", "tvOrdersOrderDate", "tvOrdersDBColumn1st",
                                           "tvOrdersDBColumn", "tvOrdershidden", "tvOrdersName1",
                                           "tvOrdersOrderDate1", "tvOrdersDBColumn1st1", "tvOrdersDBColumn1",
                                           "tvOrdershidden1"}));
  EXPECT_FALSE(Col(4)->Visible()) << "a hidden field gives a hidden column";
  EXPECT_TRUE(Col(3)->Visible());
  EXPECT_EQ(Col(3)->DataBinding()->FieldName(), DBA("地点"));

  // Without a dataset nothing is made.
  DC()->SetDataSource(nullptr);
  const int Count = View->ColumnCount();
  DC()->CreateAllItems();
  EXPECT_EQ(View->ColumnCount(), Count);
}

// With grid mode off the scroll bar is the view's row scroll bar; in grid
// mode on a sequenced dataset it follows the record number both ways.
TEST_F(DBTableViewTest, GridModeScrollBarsFollowTheRecordNumber) {
  Layout();
  IuxGridDataControllerLink* L = uxGridDataControllerLink(DC());
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(L->GetScrollBarPos(), -1);
  EXPECT_EQ(L->GetScrollBarRecordCount(), -1);
  EXPECT_FALSE(L->SetScrollBarPos(10));
  EXPECT_EQ(C()->GetScrollBarRecordCount(), kDBRows);

  DC()->DataModeController()->SetGridMode(true);
  Layout();
  ASSERT_TRUE(DC()->IsGridMode());
  ASSERT_TRUE(DC()->IsSequencedScrolling());
  const int Visible = C()->GetRecordsVisibleCount();
  ASSERT_GT(Visible, 3);
  EXPECT_EQ(L->GetScrollBarRecordCount(), kDBRows + Visible - 1);
  EXPECT_EQ(C()->GetScrollBarPos(), Table->RecNo() - 1);
  // Dragging the bar moves the data set.
  C()->SetScrollBarPos(149);
  Layout();
  EXPECT_EQ(Table->RecNo(), 150);
  EXPECT_EQ(Table->FieldByName("id")->AsInteger(), Db->Ids("SELECT id FROM orders ORDER BY id LIMIT 1 OFFSET 149")[0]);
  EXPECT_EQ(C()->GetScrollBarPos(), 149);
  // Rolling a line and a page moves the focus through the controller.
  C()->ScrollRecords(true, 1);
  Layout();
  EXPECT_EQ(Table->RecNo(), 151);
  C()->ScrollPage(true);
  Layout();
  EXPECT_GT(Table->RecNo(), 151);
  EXPECT_EQ(C()->GetScrollBarPos(), Table->RecNo() - 1);
  C()->SetScrollBarPos(kDBRows - 1);
  Layout();
  EXPECT_EQ(Table->RecNo(), kDBRows);
  // Grid mode answers first and last from the data set's ends.
  C()->ScrollRecords(true, 1);
  EXPECT_TRUE(L->IsFocusedRecordLast());
  EXPECT_EQ(Table->RecNo(), kDBRows);
  // While a record is edited the bar keeps its last position.
  const int Before = C()->GetScrollBarPos();
  DC()->Edit();
  EXPECT_EQ(L->GetScrollBarPos(), Before);
  DC()->Cancel();
}

TEST_F(DBTableViewTest, SortingAndFilteringMatchSql) {
  Layout();
  Col(dbWords)->SetSortOrder(soDescending);
  Col(dbId)->SetSortOrder(soAscending);
  EXPECT_EQ(ShownIds(), Db->Ids("SELECT id FROM orders ORDER BY words DESC, id"));
  DC()->ClearSorting(false);
  Col(dbPlace)->SetSortOrder(soAscending);
  // Places sort as the controller compares CP936 texts (not as SQLite
  // compares UTF-8): each place's rows come together, in id order.
  std::vector<int> ByPlace = ShownIds();
  ASSERT_EQ(ByPlace.size(), std::size_t(kDBRows));
  for (int R = 1; R < kDBRows; ++R) {
    const AnsiString A = VarToStr(DC()->GetValue(DC()->GetRowInfo(R - 1).RecordIndex, dbPlace));
    const AnsiString B = VarToStr(DC()->GetValue(DC()->GetRowInfo(R).RecordIndex, dbPlace));
    ASSERT_LE(A, B) << R;
    if (A == B) {
      ASSERT_LT(ByPlace[R - 1], ByPlace[R]);
    }
  }
  DC()->ClearSorting(false);

  TuxDataFilterCriteria* F = DC()->Filter();
  F->BeginUpdate();
  F->AddItem(nullptr, Col(dbWords), fckGreater, Variant(600), "600");
  F->AddItem(nullptr, Col(dbPlace), fckEqual, Variant(DBA("荣国府")), DBA("荣国府"));
  F->EndUpdate();
  F->SetActive(true);
  EXPECT_EQ(ShownIds(), Db->Ids("SELECT id FROM orders WHERE words > 600 AND place = '荣国府' ORDER BY id"));
  // A column's filter through its binding replaces its condition.
  Col(dbWords)->DataBinding()->AddToFilter(nullptr, fckLess, Variant(150), "", true);
  EXPECT_EQ(ShownIds(), Db->Ids("SELECT id FROM orders WHERE words < 150 AND place = '荣国府' ORDER BY id"));
  EXPECT_EQ(F->FindItemByItemLink(Col(dbWords))->DisplayValue(), "150") << "empty text: the value";
  F->SetActive(false);
  EXPECT_EQ(int(ShownIds().size()), kDBRows);
}

// A cell typed into and posted changes that row in the file, and no other.
TEST_F(DBTableViewTest, EditingACellPostsOnlyThatRow) {
  View->OptionsBehavior()->SetImmediateEditor(false);
  const TDBRows Before = Db->Query("SELECT * FROM orders ORDER BY id");
  FocusCell(41, Col(dbName));
  const int Id = DC()->GetValue(DC()->GetFocusedRecordIndex(), dbId).AsInteger();
  Press(VK_F2);
  ASSERT_TRUE(C()->EditingController()->IsEditing());
  hb->CommitText("贾母");
  Pump();
  Press(VK_RETURN);
  if (DC()->IsEditing()) DC()->Post();
  EXPECT_FALSE(DC()->IsEditing());
  const TDBRows After = Db->Query("SELECT * FROM orders ORDER BY id");
  ASSERT_EQ(After.size(), Before.size());
  for (std::size_t R = 0; R < After.size(); ++R) {
    if (std::stoi(After[R][0]) == Id) {
      EXPECT_EQ(After[R][1], "贾母");
      auto Expected = Before[R];
      Expected[1] = "贾母";
      EXPECT_EQ(After[R], Expected) << "only the edited field of the row";
    } else {
      ASSERT_EQ(After[R], Before[R]) << "row " << R;
    }
  }
  EXPECT_EQ(VarToStr(DC()->GetValue(DC()->GetFocusedRecordIndex(), dbName)), DBA("贾母"));
}

// A text typed into a cell stops at its field's size, counted in characters
// (a double-byte character counts once), and the file gets what the cell shows.
TEST_F(DBTableViewTest, TextTypedPastTheFieldsSizeStopsAtAWholeCharacter) {
  const struct {
    int Id;
    int Column;
    const char* Typed;
    const char* Stored;
  } Cases[] = {
      {5, dbPlace, "abcdefghi林x", "abcdefghi林"},
      {6, dbPlace, "潇湘馆大观园怡红院稻香村", "潇湘馆大观园怡红院稻"},
      {7, dbName, "abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrst"},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Typed);
    ASSERT_TRUE(TypeInto(K.Id, Col(K.Column), K.Typed));
    const char* Field = K.Column == dbPlace ? "place" : "name";
    EXPECT_EQ(Db->Query(std::string("SELECT ") + Field + " FROM orders WHERE id = " + std::to_string(K.Id))[0][0],
              K.Stored);
  }
}

// The new-item row over the table: a click on its cell, the values typed
// cell by cell with Tab, Enter and leaving the row add exactly one row to the
// file; Escape leaves the file as it was.
TEST_F(DBTableViewTest, NewItemRowAddsARowToTheFile) {
  View->OptionsView()->SetNewItemRow(true);
  View->OptionsBehavior()->SetFocusCellOnTab(true);
  Layout();
  auto NewRowCell = [this](TuxGridColumn* Column) {
    const TRect R = View->Site()->ClientRect();
    for (int Y = R.top + 1; Y < R.bottom; Y += 2)
      for (int X = R.left + 1; X < R.right; X += 4) {
        auto* H = dynamic_cast<TuxGridRecordCellHitTest*>(View->ViewInfo()->GetHitTest(TPoint{X, Y}));
        if (H && H->GridRecord() && H->GridRecord()->IsNewItemRecord() && H->Item == Column)
          return View->Site()->ClientToScreen(TPoint{X + 2, Y + 2});
      }
    ADD_FAILURE() << "no new-item cell";
    return TPoint{0, 0};
  };
  // Escape twice: the editor closes, then the new record goes.
  const TPoint Name = NewRowCell(Col(dbName));
  hb->AdvanceClock(2000);
  hb->Click(Name.x, Name.y);
  Pump();
  hb->CommitText("贾政");
  Pump();
  Press(VK_ESCAPE);
  Press(VK_ESCAPE);
  EXPECT_EQ(Db->Query("SELECT COUNT(*) FROM orders")[0][0], std::to_string(kDBRows));
  EXPECT_FALSE(DC()->IsEditing());

  hb->AdvanceClock(2000);
  hb->Click(Name.x, Name.y);
  Pump();
  hb->CommitText("贾政");
  Pump();
  Press(VK_TAB);
  hb->CommitText("321");
  Pump();
  Press(VK_TAB);
  hb->CommitText("荣禧堂");
  Pump();
  Press(VK_RETURN);
  EXPECT_EQ(Db->Query("SELECT COUNT(*) FROM orders")[0][0], std::to_string(kDBRows)) << "the row is not left yet";
  Press(VK_DOWN);
  EXPECT_FALSE(DC()->IsEditing());
  EXPECT_EQ(Db->Query("SELECT COUNT(*) FROM orders")[0][0], std::to_string(kDBRows + 1));
  EXPECT_EQ(Db->Query("SELECT name, words, place FROM orders WHERE id > " + std::to_string(kDBRows)),
            (TDBRows{{"贾政", "321", "荣禧堂"}}));
}

// Footer texts take their field's alignment on the screen: the sum of an
// integer field sits at the right of its cell, the count of a text field at
// the left, until the column's own footer alignment says otherwise.
TEST_F(DBTableViewTest, FooterTextsTakeTheirFieldsAlignmentOnTheScreen) {
  View->OptionsView()->SetFooter(true);
  Col(dbWords)->SetWidth(120);
  Col(dbName)->SetWidth(120);
  Col(dbWords)->Summary()->SetFooterKind(skSum);
  Col(dbName)->Summary()->SetFooterKind(skCount);
  Layout();
  // The ink of a column's footer cell: its left and right, and the cell's.
  struct TInk {
    int CellLeft, CellRight, Left, Right;
  };
  auto InkOf = [this](TuxGridColumn* Column) {
    TRect Cell{0, 0, 0, 0};
    const TRect R = View->Site()->ClientRect();
    for (int Y = R.top; Y < R.bottom && Cell.right == 0; Y += 3)
      for (int X = R.left; X < R.right && Cell.right == 0; X += 3) {
        auto* H = dynamic_cast<TuxGridFooterCellHitTest*>(View->ViewInfo()->GetHitTest(TPoint{X, Y}));
        auto* V = H ? dynamic_cast<TuxCustomGridViewCellViewInfo*>(H->ViewInfo) : nullptr;
        if (!V || H->Column != Column) continue;
        const TPoint TL = View->Site()->ClientToScreen(TPoint{V->Bounds.left, V->Bounds.top});
        Cell = TRect{TL.x, TL.y, TL.x + V->Bounds.right - V->Bounds.left, TL.y + V->Bounds.bottom - V->Bounds.top};
      }
    TInk Ink{Cell.left, Cell.right, INT32_MAX, INT32_MIN};
    if (Cell.left >= Cell.right) return Ink;
    std::map<std::uint32_t, int> Counts;
    for (int Y = Cell.top + 2; Y < Cell.bottom - 2; ++Y)
      for (int X = Cell.left + 2; X < Cell.right - 2; ++X) ++Counts[hb->ScreenPixel(X, Y)];
    const std::uint32_t Back =
        std::max_element(Counts.begin(), Counts.end(), [](auto& A, auto& B) { return A.second < B.second; })->first;
    for (int Y = Cell.top + 2; Y < Cell.bottom - 2; ++Y)
      for (int X = Cell.left + 2; X < Cell.right - 2; ++X)
        if (hb->ScreenPixel(X, Y) != Back) Ink.Left = std::min(Ink.Left, X), Ink.Right = std::max(Ink.Right, X + 1);
    return Ink;
  };
  const struct {
    int Column;
    bool Right;
  } Cases[] = {{dbWords, true}, {dbName, false}};
  for (const auto& K : Cases) {
    SCOPED_TRACE(Col(K.Column)->Name());
    const TInk I = InkOf(Col(K.Column));
    ASSERT_LT(I.CellLeft, I.CellRight) << "no footer cell";
    ASSERT_LT(I.Left, I.Right) << "no text";
    const int Middle = (I.CellLeft + I.CellRight) / 2;
    if (K.Right) {
      EXPECT_GT(I.Left, Middle);
      EXPECT_GE(I.Right, I.CellRight - 8);
    } else {
      EXPECT_LT(I.Right, Middle);
      EXPECT_LE(I.Left, I.CellLeft + 8);
    }
  }
  // The column's own footer alignment wins, and repaints.
  Col(dbWords)->SetFooterAlignmentHorz(taLeftJustify);
  Pump();
  const TInk I = InkOf(Col(dbWords));
  EXPECT_LT(I.Right, (I.CellLeft + I.CellRight) / 2);
}

TEST_F(DBTableViewTest, SummariesMatchSql) {
  View->OptionsView()->SetFooter(true);
  Col(dbWords)->Summary()->SetFooterKind(skSum);
  Col(dbPrice)->Summary()->SetFooterKind(skMax);
  Layout();
  TuxDataSummary* S = DC()->Summary();
  ASSERT_EQ(S->FooterSummaryItems()->Count(), 2);
  auto* Item = dynamic_cast<TuxGridDBTableSummaryItem*>(S->FooterSummaryItems()->Items(0));
  ASSERT_NE(Item, nullptr) << "the view's summary item class";
  EXPECT_EQ(Item->Column(), Col(dbWords));
  EXPECT_EQ(VarToStr(S->GetFooterSummaryValue(0)), Db->Query("SELECT SUM(words) FROM orders")[0][0]);
  TuxDataFilterCriteria* F = DC()->Filter();
  F->AddItem(nullptr, Col(dbPlace), fckEqual, Variant(DBA("大观园")), DBA("大观园"));
  F->SetActive(true);
  EXPECT_EQ(VarToStr(S->GetFooterSummaryValue(0)),
            Db->Query("SELECT SUM(words) FROM orders WHERE place = '大观园'")[0][0]);
  EXPECT_DOUBLE_EQ(S->GetFooterSummaryValue(1).AsDouble(),
                   std::stod(Db->Query("SELECT MAX(price) FROM orders WHERE place = '大观园'")[0][0]));
}

// The columns' editors follow the fields: alignment, formats, maximum
// length, read-only and required state.
TEST_F(DBTableViewTest, EditorDefaultsComeFromTheFields) {
  Layout();
  TField* Name = Table->FieldByName("name");
  TField* Words = Table->FieldByName("words");
  // Columns without properties of their own share the default item's
  // properties, which take the provider of the column that asks.
  auto Props = [](TuxGridDBColumn* Column) {
    return dynamic_cast<TuxCustomTextEditProperties*>(Column->GetProperties());
  };
  // Each column's editor comes from its field's kind.
  const struct {
    int Column;
    const char* PropertiesClass;
  } Kinds[] = {{dbId, "TuxMaskEditProperties"},
               {dbName, "TuxMaskEditProperties"},
               {dbPrice, "TuxCurrencyEditProperties"}};
  for (const auto& K : Kinds)
    EXPECT_EQ(Col(K.Column)->GetProperties()->ClassName(), K.PropertiesClass) << Col(K.Column)->Name();
  ASSERT_NE(Props(Col(dbName)), nullptr);
  EXPECT_EQ(Props(Col(dbName))->MaxLength(), 20);
  EXPECT_EQ(Props(Col(dbPlace))->MaxLength(), 10);
  EXPECT_EQ(Props(Col(dbName))->GetDefaultHorzAlignment(), taLeftJustify);
  EXPECT_EQ(Col(dbWords)->GetProperties()->GetDefaultHorzAlignment(), taRightJustify);
  Name->SetAlignment(taCenter);
  EXPECT_EQ(Props(Col(dbName))->GetDefaultHorzAlignment(), taCenter);
  EXPECT_TRUE(Props(Col(dbName))->CanModify());
  Name->SetRequired(true);
  EXPECT_TRUE(Col(dbName)->DataBinding()->DefaultValuesProvider()->GetDefaultRequired());
  EXPECT_FALSE(Col(dbPlace)->DataBinding()->DefaultValuesProvider()->GetDefaultRequired());
  Words->SetDisplayFormat(DBA("#,##0 字"));
  EXPECT_EQ(Col(dbWords)->DataBinding()->DefaultValuesProvider()->GetDefaultDisplayFormat(), DBA("#,##0 字"));

  // A read-only field: its editor is read-only and typing into the cell
  // changes nothing but says why.
  Name->SetReadOnly(true);
  EXPECT_TRUE(Props(Col(dbName))->GetReadOnly());
  EXPECT_FALSE(Props(Col(dbName))->CanModify());
  View->OptionsBehavior()->SetImmediateEditor(false);
  static std::vector<AnsiString> Messages;
  Messages.clear();
  SetMessageBoxProc([](HWND, const AnsiString& Text, const AnsiString&, UINT) {
    Messages.push_back(Text);
    return IDOK;
  });
  FocusCell(2, Col(dbName));
  hb->CommitText("改");
  Pump();
  Press(VK_RETURN);
  SetMessageBoxProc(nullptr);
  if (DC()->IsEditing()) DC()->Cancel();
  EXPECT_EQ(Db->Query("SELECT name FROM orders WHERE id = 3")[0][0], "n3");
  EXPECT_EQ(Messages, std::vector<AnsiString>{"Field 'name' cannot be modified."});
  Name->SetReadOnly(false);

  // A column bound to no field keeps a modifiable editor and writes its value type.
  TuxGridDBColumn* Free = View->CreateColumn();
  Free->SetName("colFree");
  EXPECT_TRUE(Free->DataBinding()->DefaultValuesProvider()->IsFieldModifiable());
  EXPECT_TRUE(Free->DataBinding()->IsValueTypeStored());
  EXPECT_FALSE(Col(dbName)->DataBinding()->IsValueTypeStored());
  // The default width follows the field's display width.
  const int W20 = Col(dbName)->Width();
  Name->SetDisplayWidth(40);
  EXPECT_GT(Col(dbName)->Width(), W20);
  EXPECT_EQ(Free->Width(), 64);
}

// A window description keeps the field names and the unbound column's value
// type, and reads back into a working view.
TEST_F(DBTableViewTest, WindowDescriptionKeepsTheBindings) {
  TuxGridDBColumn* Free = View->CreateColumn();
  Free->SetName("colFree");
  Free->DataBinding()->SetValueTypeClass(TuxIntegerValueType::Instance());
  Col(dbWords)->DataBinding()->SetValueTypeClass(TuxIntegerValueType::Instance());
  DC()->SetKeyFieldNames("id");
  DC()->DataModeController()->SetGridMode(true);
  const AnsiString Text = WriteComponentToText(Form);
  for (const char* Expected : {"DataBinding.FieldName = 'words'", "DataController.KeyFieldNames = 'id'",
                               "DataController.DataSource = ", "DataController.DataModeController.GridMode = True",
                               "DataBinding.ValueType = "})
    EXPECT_NE(Text.find(Expected), AnsiString::npos) << Expected << "\n" << Text;
  EXPECT_GT(Text.find("DataBinding.ValueType"), Text.find("object colFree"))
      << "only the unbound column writes its value type";

  // Read back, the view finds its data source, binds its columns by name and
  // shows the table's rows.
  delete Form;
  Form = nullptr;
  std::unique_ptr<TComponent> R(ReadComponentFromText(Text, nullptr));
  auto* V = dynamic_cast<TuxGridDBTableView*>(R->FindComponent("tvOrders"));
  ASSERT_NE(V, nullptr);
  ASSERT_EQ(V->ColumnCount(), 6);
  TuxGridDBDataController* D = V->DataController();
  EXPECT_EQ(D->GetDataSource(), R->FindComponent("OrdersSource"));
  EXPECT_EQ(D->KeyFieldNames(), "id");
  EXPECT_TRUE(D->DataModeController()->GridMode());
  auto* T = static_cast<TADOTable*>(R->FindComponent("Orders"));
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(V->GetColumnByFieldName("words"), V->Columns(dbWords));
  EXPECT_EQ(V->Columns(dbWords)->DataBinding()->Field(), T->FieldByName("words"));
  EXPECT_EQ(V->Columns(5)->DataBinding()->FieldName(), "");
  EXPECT_EQ(V->Columns(5)->DataBinding()->ValueTypeClass(), TuxIntegerValueType::Instance());
  EXPECT_EQ(D->GetDataSetRecordCount(), kDBRows);
  // The form read back is not shown: its Visible is the only difference.
  AnsiString Shown = Text;
  Shown.erase(Shown.find("  Visible = True\n"), 17);
  EXPECT_EQ(WriteComponentToText(R.get()), Shown);
}

// The data controller's published settings written into a window description
// and read back: each one stored only when it differs from its default, and
// each read back as written.
TEST_F(DBTableViewTest, DataControllerSettingsRoundTripThroughAWindowDescription) {
  using D = TuxGridDBDataController;
  struct Case {
    const char* Line;  // as the description writes it
    void (*Set)(D*);
    bool (*Holds)(D*);
  };
  const Case cases[] = {
      {"DataController.Filter.Active = True", [](D* C) { C->GetFilter()->SetActive(true); },
       [](D* C) { return C->GetFilter()->Active(); }},
      {"DataController.Filter.AutoDataSetFilter = True", [](D* C) { C->GetFilter()->SetAutoDataSetFilter(true); },
       [](D* C) { return C->GetFilter()->AutoDataSetFilter(); }},
      {"DataController.Filter.IgnoreOrigin = False", [](D* C) { C->GetFilter()->SetIgnoreOrigin(false); },
       [](D* C) { return !C->GetFilter()->IgnoreOrigin(); }},
      {"DataController.Filter.SupportedLike = False", [](D* C) { C->GetFilter()->SetSupportedLike(false); },
       [](D* C) { return !C->GetFilter()->SupportedLike(); }},
      {"DataController.Filter.TranslateIn = True", [](D* C) { C->GetFilter()->SetTranslateIn(true); },
       [](D* C) { return C->GetFilter()->TranslateIn(); }},
      {"DataController.Options = [dcoAssignGroupingValues, dcoAssignMasterDetailKeys, dcoSaveExpanding, "
       "dcoImmediatePost]",
       [](D* C) {
         TuxDataControllerOptions O = C->GetOptions();
         O << dcoImmediatePost;
         C->SetOptions(O);
       },
       [](D* C) { return C->GetOptions().Contains(dcoImmediatePost) && C->GetOptions().Contains(dcoSaveExpanding); }},
      {"DataController.DataModeController.SmartRefresh = True",
       [](D* C) { C->DataModeController()->SetSmartRefresh(true); },
       [](D* C) { return C->DataModeController()->SmartRefresh(); }},
      {"DataController.DataModeController.SyncMode = False",
       [](D* C) { C->DataModeController()->SetSyncMode(false); },
       [](D* C) { return !C->DataModeController()->SyncMode(); }},
      {"DataController.Summary.Options = [soNullIgnore]",
       [](D* C) { C->Summary()->SetOptions({soNullIgnore}); },
       [](D* C) { return C->Summary()->Options() == TuxSummaryOptions{soNullIgnore}; }},
  };
  // Nothing of this is written while it holds its default.
  const AnsiString Defaults = WriteComponentToText(Form);
  for (const Case& K : cases) {
    const std::string Name = std::string(K.Line).substr(0, std::string(K.Line).find(" ="));
    EXPECT_EQ(Defaults.find(Name + " ="), AnsiString::npos) << Name;
  }
  DC()->GetFilter()->AddItem(nullptr, Col(dbId), fckEqual, Variant(3), "3");
  for (const Case& K : cases) K.Set(DC());
  EXPECT_EQ(DC()->GetRowCount(), 1);
  const AnsiString Text = WriteComponentToText(Form);
  for (const Case& K : cases) EXPECT_NE(Text.find(K.Line), AnsiString::npos) << K.Line << "\n" << Text;
  delete Form;
  Form = nullptr;
  std::unique_ptr<TComponent> R(ReadComponentFromText(Text, nullptr));
  auto* V = dynamic_cast<TuxGridDBTableView*>(R->FindComponent("tvOrders"));
  ASSERT_NE(V, nullptr);
  for (const Case& K : cases) EXPECT_TRUE(K.Holds(V->DataController())) << K.Line;
  // The active filter read back filters: one row of the table shows.
  ASSERT_EQ(V->DataController()->GetRowCount(), 1);
  EXPECT_EQ(V->DataController()->GetValue(V->DataController()->GetRowInfo(0).RecordIndex, dbId).AsInteger(), 3);
}

// Every event of the data controllers and their parts is a published name,
// so a description that names a handler for it loads.
TEST_F(DBTableViewTest, TheDataControllersEventsArePublished) {
  const std::pair<TClass, std::vector<const char*>> classes[] = {
      {TuxGridDBDataController::StaticClass(),
       {"OnAfterCancel", "OnAfterDelete", "OnAfterInsert", "OnAfterPost", "OnBeforeCancel", "OnBeforeDelete",
        "OnBeforeInsert", "OnBeforePost", "OnFilterRecord", "OnNewRecord", "OnCompare", "OnDataChanged",
        "OnDetailCollapsing", "OnDetailCollapsed", "OnDetailExpanding", "OnDetailExpanded", "OnGroupingChanged",
        "OnRecordChanged", "OnSortingChanged", "OnDetailHasChildren", "Filter", "Options", "Summary"}},
      {TuxGridDataController::StaticClass(),
       {"OnAfterCancel", "OnAfterPost", "OnBeforeDelete", "OnNewRecord", "OnRecordChanged", "Filter", "Options",
        "Summary"}},
      {TuxDBDataFilterCriteria::StaticClass(), {"Active", "OnGetValueList", "OnBeforeChange", "OnChanged"}},
      {TuxDataFilterCriteria::StaticClass(), {"Active", "OnGetValueList"}},
      {TuxDataSummary::StaticClass(), {"OnAfterSummary", "Options"}},
      {TuxDataFooterSummaryItems::StaticClass(), {"OnSummary"}},
      {TuxDBDataSummaryItem::StaticClass(), {"FieldName", "Kind", "Format", "OnGetText"}},
      {TuxDBDataModeController::StaticClass(), {"OnDetailFirst", "OnDetailIsCurrentQuery", "GridModeBufferCount"}},
  };
  for (const auto& [Class, Names] : classes)
    for (const char* Name : Names) EXPECT_TRUE(IsPublishedProp(Class, Name)) << Class->Name << "." << Name;
}

TEST_F(DBTableViewTest, StoredSettingsRoundTrip) {
  View->OptionsView()->SetFooter(true);
  Col(dbWords)->Summary()->SetFooterKind(skSum);
  Col(dbWords)->SetSortOrder(soDescending);
  Col(dbName)->SetWidth(133);
  Col(dbPrice)->SetVisible(false);
  Layout();
  TMemoryStream Stored;
  uxStoreToStream(View, &Stored);
  const AnsiString Text(static_cast<const char*>(Stored.Memory()), std::size_t(Stored.Size()));
  EXPECT_NE(Text.find("Column=tvOrderswords"), AnsiString::npos) << Text;

  // A new view over the same table takes the settings back.
  View->Free();
  View = NewObject<TuxGridDBTableView>(Form);
  View->SetName("tvOrders");
  View->SetControl(Grid);
  Grid->RootLevel()->Items(0)->SetGridView(View);
  DC()->SetDataSource(Source);
  DC()->CreateAllItems();
  Layout();
  Stored.SetPosition(0);
  uxRestoreFromStream(View, &Stored);
  EXPECT_EQ(Col(dbWords)->SortOrder(), soDescending);
  EXPECT_EQ(Col(dbName)->Width(), 133);
  EXPECT_FALSE(Col(dbPrice)->Visible());
  EXPECT_EQ(ShownIds(), Db->Ids("SELECT id FROM orders ORDER BY words DESC, id"));
  TuxDataSummaryItems* Footer = DC()->Summary()->FooterSummaryItems();
  ASSERT_EQ(Footer->Count(), 1);
  auto* Item = dynamic_cast<TuxGridDBTableSummaryItem*>(Footer->Items(0));
  ASSERT_NE(Item, nullptr);
  EXPECT_EQ(Item->Column(), Col(dbWords)) << "re-linked by the stored column name";
  Item->SetStoredPropertyValue("Column", Variant(AnsiString("tvOrdersnosuch")));
  EXPECT_EQ(Item->Column(), nullptr) << "a name that matches no column leaves it unlinked";
}

TEST_F(DBTableViewTest, ChangingTheFieldNameForgetsRecentFilterValues) {
  TuxGridItemDBDataBinding* B = Col(dbPlace)->DataBinding();
  B->FilterValueMRU()->Add(Variant(DBA("大观园")), DBA("大观园"));
  B->SetFieldName("place");
  EXPECT_EQ(B->FilterValueMRU()->Count(), 1) << "the same name changes nothing";
  B->SetFieldName("name");
  EXPECT_EQ(B->FilterValueMRU()->Count(), 0);
  EXPECT_EQ(B->Field(), Table->FieldByName("name"));
  AnsiString FilterName;
  B->GetFilterFieldName(FilterName);
  EXPECT_EQ(FilterName, "name");
}

// The owner side: the form designer is shown the data module that owns a
// data source of another form; the view's own form is not listed.
TEST_F(DBTableViewTest, OwnerSideOfTheController) {
  IuxGridDataControllerOwner* O = uxGridDataControllerOwner(DC());
  ASSERT_NE(O, nullptr);
  EXPECT_EQ(O->GetGridView(), View);
  EXPECT_TRUE(O->SupportsCreateAllItems());
  EXPECT_FALSE(O->SupportsAssignData());
  EXPECT_TRUE(O->IsDataLinked());
  std::vector<TComponent*> Links;
  O->GetFakeComponentLinks(Links);
  EXPECT_TRUE(Links.empty()) << "the data source belongs to the view's own form";
  TComponent Module(nullptr);
  auto* Other = NewObject<TDataSource>(&Module);
  Other->SetDataSet(Table);
  DC()->SetDataSource(Other);
  Links.push_back(&Module);
  O->GetFakeComponentLinks(Links);
  EXPECT_EQ(Links, std::vector<TComponent*>{&Module}) << "listed once";
  Links.clear();
  O->GetFakeComponentLinks(Links);
  EXPECT_EQ(Links, std::vector<TComponent*>{&Module});
  DC()->SetDataSource(nullptr);
  EXPECT_FALSE(O->IsDataLinked());
}

TEST_F(DBTableViewTest, KeyFieldNamesTheDatasetLacks) {
  DC()->SetKeyFieldNames("nosuch");
  Variant Key;
  try {
    DC()->GetDataSetKeyValue(Key);
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message, "Key Field not found");
  }
}

// A wide table (its columns read as the grid first needs them) whose integer
// column holds values beyond 32 bits in its last rows only: the grid shows
// every value whole, sums it whole, and a cell of another column typed into
// leaves the wide values in the file as they were.
TEST_F(DBTableViewTest, AWideIntegerInTheLastRowsOfAWideTableIsShownAndKeptWhole) {
  std::string Sql = "CREATE TABLE widerows (id INTEGER PRIMARY KEY, name TEXT(10), words INTEGER";
  for (int I = 1; I <= 8; ++I) Sql += ", c" + std::to_string(I) + " INTEGER";
  Sql += ");";
  for (int I = 1; I <= 6; ++I)
    Sql += "INSERT INTO widerows (id, name, words, c8) VALUES (" + std::to_string(I) + ", 'n" + std::to_string(I) +
           "', " + (I == 5 ? "-2147483649" : I == 6 ? "1099511627776" : std::to_string(I * 10)) + ", " +
           (I == 6 ? "4294967295" : "1") + ");";
  Db->Exec(Sql);
  const TDBRows Rows = Db->Query("SELECT * FROM widerows ORDER BY id");
  Table->Close();
  View->DataController()->DeleteAllItems();
  Table->SetTableName("widerows");
  Table->Open();
  DC()->CreateAllItems();
  Layout();
  Pump();
  enum { wId, wName, wWords };
  ASSERT_EQ(View->ColumnCount(), 11);
  ASSERT_EQ(DC()->GetRecordCount(), 6);
  for (int R = 0; R < 6; ++R) {
    const int Rec = DC()->GetRowInfo(R).RecordIndex;
    const int Id = DC()->GetValue(Rec, wId).AsInteger();
    EXPECT_EQ(DC()->GetDisplayText(Rec, wWords), Rows[std::size_t(Id - 1)][2]) << "row " << Id;
  }
  View->OptionsView()->SetFooter(true);
  Col(wWords)->Summary()->SetFooterKind(skSum);
  Layout();
  EXPECT_EQ(VarToStr(DC()->Summary()->GetFooterSummaryValue(0)), Db->Query("SELECT SUM(words) FROM widerows")[0][0]);

  ASSERT_TRUE(TypeInto(6, Col(wName), "X"));
  TDBRows Expected = Rows;
  Expected[5][1] = "X";
  EXPECT_EQ(Db->Query("SELECT * FROM widerows ORDER BY id"), Expected);

  // A column shown 32-bit that another program gives a wider value: a
  // refresh shows it whole.
  Db->Exec("UPDATE widerows SET c8 = 8589934592 WHERE id = 2;");
  Table->Refresh();
  Pump();
  for (int R = 0; R < 6; ++R) {
    const int Rec = DC()->GetRowInfo(R).RecordIndex;
    const int Id = DC()->GetValue(Rec, wId).AsInteger();
    EXPECT_EQ(DC()->GetDisplayText(Rec, 10), Db->Query("SELECT c8 FROM widerows WHERE id = " + std::to_string(Id))[0][0])
        << "row " << Id;
  }
}

// Closing the dataset, then the whole form, while a cell is being edited.
// A table holding values at the edges: dates that cannot be read between
// good ones and integers beyond 32 bits. Every row is shown with its value,
// filters and sums answer from the whole values, one message names the
// record that could not be read, and neither opening the table nor editing
// another field of a row changes anything else in the file.
TEST_F(DBTableViewTest, ValuesAtTheEdgesAreAllShownAndKept) {
  Db->Exec(
      "CREATE TABLE edges (id INTEGER PRIMARY KEY, name TEXT(10), born DATETIME, words INTEGER);"
      "INSERT INTO edges VALUES (1, 'a', 45000.5, -9223372036854775808);"
      "INSERT INTO edges VALUES (2, 'b', 45100, 9223372036854775807);"
      "INSERT INTO edges VALUES (3, 'c', 'garbage', 2147483648);"
      "INSERT INTO edges VALUES (4, 'd', '2024-02-30', -2147483649);"
      "INSERT INTO edges VALUES (5, 'e', '10000-01-01', 900);"
      "INSERT INTO edges VALUES (6, 'f', NULL, 901);");
  auto FileBytes = [&] {
    std::ifstream In(Db->File, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), {});
  };
  const std::string Before = FileBytes();
  const TDBRows Rows = Db->Query("SELECT * FROM edges ORDER BY id");

  static std::vector<AnsiString> Messages;
  Messages.clear();
  SetMessageBoxProc([](HWND, const AnsiString& Text, const AnsiString&, UINT) {
    Messages.push_back(Text);
    return IDOK;
  });
  Table->Close();
  View->DataController()->DeleteAllItems();
  Table->SetTableName("edges");
  Table->Open();
  DC()->CreateAllItems();
  Layout();
  Pump();
  enum { eId, eName, eBorn, eWords };
  ASSERT_EQ(View->ColumnCount(), 4);
  ASSERT_EQ(DC()->GetRecordCount(), 6) << "no row hidden by a date that cannot be read";
  ASSERT_EQ(DC()->GetRowCount(), 6);
  EXPECT_EQ(FileBytes(), Before) << "opening changes nothing in the file";

  // The integers whole, as the file holds them.
  for (int R = 0; R < 6; ++R) {
    const int Rec = DC()->GetRowInfo(R).RecordIndex;
    const int Id = DC()->GetValue(Rec, eId).AsInteger();
    EXPECT_EQ(DC()->GetDisplayText(Rec, eWords), Rows[std::size_t(Id - 1)][3]) << "row " << Id;
  }
  // One message, in Chinese, naming the first record whose date cannot be
  // read, the field and the text.
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], DBA("第 3 条记录的“born”字段中的“garbage”不是该字段类型的值，按原文显示。"));
  SetMessageBoxProc(nullptr);

  // Filters and sums over the whole values.
  View->OptionsView()->SetFooter(true);
  Col(eWords)->Summary()->SetFooterKind(skSum);
  Layout();
  EXPECT_EQ(VarToStr(DC()->Summary()->GetFooterSummaryValue(0)), Db->Query("SELECT SUM(words) FROM edges")[0][0]);
  TuxDataFilterCriteria* F = DC()->Filter();
  F->AddItem(nullptr, Col(eWords), fckGreater, Variant(900), "900");
  F->SetActive(true);
  EXPECT_EQ(ShownIds(), Db->Ids("SELECT id FROM edges WHERE words > 900 ORDER BY id"));
  F->Clear();
  F->AddItem(nullptr, Col(eWords), fckLess, Variant(0), "0");
  F->SetActive(true);
  EXPECT_EQ(ShownIds(), Db->Ids("SELECT id FROM edges WHERE words < 0 ORDER BY id"));
  F->SetActive(false);

  // Editing the name of a row whose own date cannot be read changes only the
  // name in the file.
  ASSERT_TRUE(TypeInto(4, Col(eName), "X"));
  TDBRows Expected = Rows;
  Expected[3][1] = "X";
  EXPECT_EQ(Db->Query("SELECT * FROM edges ORDER BY id"), Expected);
  EXPECT_EQ(Db->Query("SELECT typeof(born) FROM edges WHERE id IN (3, 4, 5) ORDER BY id"),
            (TDBRows{{"text"}, {"text"}, {"text"}}));
}

// Dates the file holds as texts that are no dates, between good ones: in
// both data modes every row is shown, each such cell shows the text the file
// holds, nothing raises, and the file stays as it was after opening and
// after a name of a row with such a date is edited and posted.
TEST_F(DBTableViewTest, UnreadableDatesShowTheirTextInBothDataModes) {
  Db->Exec(
      "CREATE TABLE born (id INTEGER PRIMARY KEY, name TEXT(10), born DATETIME);"
      "INSERT INTO born VALUES (1, 'a', 45000.5);"
      "INSERT INTO born VALUES (2, 'b', 'garbage');"
      "INSERT INTO born VALUES (3, 'c', '2024-02-30');"
      "INSERT INTO born VALUES (4, 'd', '10000-01-01');"
      "INSERT INTO born VALUES (5, 'e', 45100);");
  auto FileBytes = [&] {
    std::ifstream In(Db->File, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), {});
  };
  static std::vector<AnsiString> Messages;
  SetMessageBoxProc([](HWND, const AnsiString& Text, const AnsiString&, UINT) {
    Messages.push_back(Text);
    return IDOK;
  });
  struct Case {
    const char* Name;
    bool GridMode;
  } Cases[] = {{"loaded", false}, {"grid mode", true}};
  const std::vector<AnsiString> Bad = {"", "garbage", "2024-02-30", "10000-01-01", ""};
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    Messages.clear();
    const std::string Before = FileBytes();
    Table->Close();
    View->DataController()->DeleteAllItems();
    DC()->DataModeController()->SetGridMode(K.GridMode);
    Table->SetTableName("born");
    Table->Open();
    DC()->CreateAllItems();
    Layout();
    ASSERT_EQ(View->ColumnCount(), 3);
    ASSERT_EQ(DC()->GetRowCount(), 5) << "no row hidden by a date that cannot be read";
    EXPECT_EQ(FileBytes(), Before) << "opening changes nothing in the file";
    for (const AnsiString& M : Messages) EXPECT_NE(M.find(DBA("第 2 条记录")), AnsiString::npos) << M;

    // What each row's date cell shows, as the view laid it out.
    TuxCustomGridRecordsViewInfo* Rows = static_cast<TuxCustomGridTableViewInfo*>(View->ViewInfo())->RecordsViewInfo();
    ASSERT_EQ(Rows->Count(), 5);
    for (int R = 0; R < 5; ++R) {
      auto* Row = Rows->ItemAt(R);
      ASSERT_NE(Row, nullptr);
      const int Id = DC()->GetValue(Row->GridRecord()->RecordIndex(), 0).AsInteger();
      auto* Cell = static_cast<TuxGridTableDataCellViewInfo*>(Row->GetCellViewInfoByItem(Col(2)));
      ASSERT_NE(Cell, nullptr);
      const AnsiString Want = Bad[std::size_t(Id - 1)];
      if (Want.empty())
        EXPECT_EQ(Cell->Text, DC()->GetDisplayText(Row->GridRecord()->RecordIndex(), 2)) << "id " << Id;
      else
        EXPECT_EQ(Cell->Text, Want) << "id " << Id;
      EXPECT_EQ(DC()->GetDisplayText(Row->GridRecord()->RecordIndex(), 2).empty(), false) << "id " << Id;
    }

    // The name of the row with "garbage" edited and posted: only the name changes.
    const TDBRows Rows0 = Db->Query("SELECT * FROM born ORDER BY id");
    ASSERT_TRUE(TypeInto(2, Col(1), "Y"));
    TDBRows Expected = Rows0;
    Expected[1][1] = "Y";
    EXPECT_EQ(Db->Query("SELECT * FROM born ORDER BY id"), Expected);
    EXPECT_EQ(Db->Query("SELECT typeof(born) FROM born ORDER BY id"),
              (TDBRows{{"real"}, {"text"}, {"text"}, {"text"}, {"integer"}}));
    Db->Exec("UPDATE born SET name = 'b' WHERE id = 2");
  }
  SetMessageBoxProc(nullptr);
}

// A table other programs wrote: integers past 32 bits in INTEGER and
// SMALLINT columns, and texts in INTEGER, SMALLINT, REAL, BOOLEAN and DATE
// columns. In both data modes every row is shown, each number cell shows
// the number the file holds whole and each text cell its text, at most one
// message (in Chinese) names the first record that could not be read as its
// field's type, and the file stays as it was.
TEST_F(DBTableViewTest, ValuesOtherProgramsWroteAreShownInBothDataModes) {
  Db->Exec(
      "CREATE TABLE other (id INTEGER PRIMARY KEY, i INTEGER, s SMALLINT, r REAL, b BOOLEAN, d DATE);"
      "INSERT INTO other VALUES (1, 1, 2, 1.5, 1, '2001-01-05');"
      "INSERT INTO other VALUES (2, 2147483648, 2147483648, 2.5, 0, '2001-01-06');"
      "INSERT INTO other VALUES (3, 4294967295, 40000, 'abc', 'maybe', 'soon');"
      "INSERT INTO other VALUES (4, 'true', -32769, 3.5, 1, 36896);"
      "INSERT INTO other VALUES (5, -2147483649, 'x', NULL, NULL, NULL);");
  auto FileBytes = [&] {
    std::ifstream In(Db->File, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), {});
  };
  static std::vector<AnsiString> Messages;
  SetMessageBoxProc([](HWND, const AnsiString& Text, const AnsiString&, UINT) {
    Messages.push_back(Text);
    return IDOK;
  });
  enum { oId, oI, oS, oR, oB, oD };
  // What each cell shows by id; null: what the view's own formatting of the
  // value shows (a real, a date).
  const char* const Want[5][6] = {
      {"1", "1", "2", nullptr, nullptr, nullptr},
      {"2", "2147483648", "2147483648", nullptr, nullptr, nullptr},
      {"3", "4294967295", "40000", "abc", "maybe", "soon"},
      {"4", "true", "-32769", nullptr, nullptr, nullptr},
      {"5", "-2147483649", "x", nullptr, nullptr, nullptr},
  };
  struct Case {
    const char* Name;
    bool GridMode;
  } Cases[] = {{"loaded", false}, {"grid mode", true}};
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    Messages.clear();
    const std::string Before = FileBytes();
    Table->Close();
    View->DataController()->DeleteAllItems();
    DC()->DataModeController()->SetGridMode(K.GridMode);
    Table->SetTableName("other");
    Table->Open();
    DC()->CreateAllItems();
    Layout();
    ASSERT_EQ(View->ColumnCount(), 6);
    ASSERT_EQ(DC()->GetRowCount(), 5) << "every row shown";
    TuxCustomGridRecordsViewInfo* Rows = static_cast<TuxCustomGridTableViewInfo*>(View->ViewInfo())->RecordsViewInfo();
    ASSERT_EQ(Rows->Count(), 5);
    for (int R = 0; R < 5; ++R) {
      auto* Row = Rows->ItemAt(R);
      ASSERT_NE(Row, nullptr);
      const int Record = Row->GridRecord()->RecordIndex();
      const int Id = DC()->GetValue(Record, oId).AsInteger();
      ASSERT_TRUE(Id >= 1 && Id <= 5);
      for (int C : {oI, oS, oR, oD}) {
        auto* Cell = static_cast<TuxGridTableDataCellViewInfo*>(Row->GetCellViewInfoByItem(Col(C)));
        ASSERT_NE(Cell, nullptr);
        const char* W = Want[Id - 1][C];
        if (W)
          EXPECT_EQ(Cell->Text, W) << "id " << Id << " column " << C;
        else
          EXPECT_EQ(Cell->Text, DC()->GetDisplayText(Record, C)) << "id " << Id << " column " << C;
      }
      if (Id == 3) {
        EXPECT_EQ(DC()->GetDisplayText(Record, oB), "maybe");
      }
    }
    if (!K.GridMode) {
      // The whole integers, as the footer finds their largest.
      View->OptionsView()->SetFooter(true);
      Col(oS)->Summary()->SetFooterKind(skMax);
      Layout();
      EXPECT_EQ(VarToStr(DC()->Summary()->GetFooterSummaryValue(0)), "2147483648");
      View->OptionsView()->SetFooter(false);
      Col(oS)->Summary()->SetFooterKind(skNone);
    }
    ASSERT_LE(Messages.size(), 1u);
    if (!K.GridMode) {
      ASSERT_EQ(Messages.size(), 1u) << "loading says once which record";
    }
    for (const AnsiString& M : Messages)
      EXPECT_EQ(M, DBA("第 3 条记录的“r”字段中的“abc”不是该字段类型的值，按原文显示。"));
    EXPECT_EQ(FileBytes(), Before) << "reading changes nothing in the file";
  }
  SetMessageBoxProc(nullptr);
}

// A column of integer keys shown through a lookup combo box as the names of
// a second table: sorted by its display text it follows the names, not the
// keys as texts ("1" < "10" < "2"); without it, the keys.
TEST_F(DBTableViewTest, ALookupColumnSortedByDisplayTextFollowsTheNames) {
  const char* const Names[] = {"林黛玉", "贾宝玉", "薛宝钗", "贾母", "王熙凤", "史湘云",
                               "妙玉",   "李纨",   "贾探春", "晴雯", "袭人",   "香菱"};
  std::string Sql = "CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT(20));"
                    "CREATE TABLE scenes (sid INTEGER PRIMARY KEY, person INTEGER);BEGIN;";
  for (int I = 0; I < 12; ++I) {
    Sql += "INSERT INTO people VALUES (" + std::to_string(I + 1) + ", '" + Names[I] + "');";
    Sql += "INSERT INTO scenes VALUES (" + std::to_string(I + 1) + ", " + std::to_string((I * 5) % 12 + 1) + ");";
  }
  Db->Exec(Sql + "COMMIT;");
  TADOTable* People = NewObject<TADOTable>(Form);
  People->SetConnection(Conn);
  People->SetTableName("people");
  People->Open();
  TDataSource* PeopleSource = NewObject<TDataSource>(Form);
  PeopleSource->SetDataSet(People);
  Table->Close();
  DC()->DeleteAllItems();
  Table->SetTableName("scenes");
  Table->Open();
  DC()->CreateAllItems();
  ASSERT_EQ(View->ColumnCount(), 2);
  TuxGridDBColumn* Person = Col(1);
  Person->SetPropertiesClassName("TuxLookupComboBoxProperties");
  auto* P = dynamic_cast<TuxLookupComboBoxProperties*>(Person->GetProperties());
  ASSERT_NE(P, nullptr);
  P->SetListSource(PeopleSource);
  P->SetKeyFieldNames("id");
  P->SetListFieldNames("name");
  Layout();

  // The names each row's cell shows, top to bottom.
  auto Shown = [&] {
    Layout();
    std::vector<AnsiString> R;
    TuxCustomGridRecordsViewInfo* Rows = static_cast<TuxCustomGridTableViewInfo*>(View->ViewInfo())->RecordsViewInfo();
    for (int I = 0; I < Rows->Count(); ++I)
      if (auto* Cell = static_cast<TuxGridTableDataCellViewInfo*>(Rows->ItemAt(I)->GetCellViewInfoByItem(Person)))
        R.push_back(Cell->Text);
    return R;
  };
  auto NamesBy = [&](const char* Order) {
    std::vector<AnsiString> R;
    std::string Sql = "SELECT p.id, p.name FROM scenes s JOIN people p ON p.id = s.person ORDER BY ";
    Sql += Order;
    for (const auto& Row : Db->Query(Sql))
      R.push_back(DBA(Row[1].c_str()));
    return R;
  };
  std::vector<AnsiString> ByName = NamesBy("p.id");
  std::stable_sort(ByName.begin(), ByName.end(), [](const AnsiString& A, const AnsiString& B) { return A < B; });
  std::vector<AnsiString> ByKey = NamesBy("p.id");
  ASSERT_EQ(Shown().size(), 12u);

  Person->Options()->SetSortByDisplayText(isbtOff);
  Person->SetSortOrder(soAscending);
  EXPECT_EQ(Shown(), ByKey) << "by key";
  Person->Options()->SetSortByDisplayText(isbtOn);
  EXPECT_EQ(Shown(), ByName) << "by the names shown";
  Person->SetSortOrder(soDescending);
  EXPECT_EQ(Shown(), std::vector<AnsiString>(ByName.rbegin(), ByName.rend()));
  // The same through the controller's option, the item left to its default.
  Person->Options()->SetSortByDisplayText(isbtDefault);
  DC()->SetOptions(DC()->GetOptions() + TuxDataControllerOptions{dcoSortByDisplayText});
  Person->SetSortOrder(soAscending);
  EXPECT_EQ(Shown(), ByName) << "by the controller's option";
}

TEST_F(DBTableViewTest, ClosingTheDatasetAndTheGridWhileEditing) {
  View->OptionsBehavior()->SetImmediateEditor(false);
  FocusCell(3, Col(dbName));
  Press(VK_F2);
  ASSERT_TRUE(C()->EditingController()->IsEditing());
  hb->CommitText("半");
  Pump();
  Table->Close();
  Layout();
  EXPECT_FALSE(C()->EditingController()->IsEditing());
  EXPECT_EQ(DC()->GetRecordCount(), 0);
  Table->Open();
  Layout();
  EXPECT_EQ(DC()->GetRecordCount(), kDBRows);
  EXPECT_EQ(Db->Query("SELECT COUNT(*) FROM orders WHERE name = '半'")[0][0], "0");
  FocusCell(5, Col(dbName));
  Press(VK_F2);
  ASSERT_TRUE(C()->EditingController()->IsEditing());
  hb->CommitText("怡");
  Pump();
  delete Form;
  Form = nullptr;
  Pump();
}

}  // namespace

// A form built in code, with a style its repository made and the view on the
// level the grid's root made: written, read into a fresh form and shown, its
// grid shows the view in that style, and writing it again gives the same text.
TEST_F(DBTableViewTest, AFormBuiltInCodeReadsBackWhole) {
  auto* Rep = NewObject<TuxStyleRepository>(Form);
  Rep->SetName("Rep");
  auto* RepStyle = static_cast<TuxStyle*>(Rep->CreateItem(TuxStyle::StaticClass()));
  RepStyle->SetName("RepStyle");
  RepStyle->SetColor(RGB(0x21, 0x9C, 0x57));
  View->Styles()->SetValue(TuxCustomGridTableViewStyles::Content, RepStyle);
  Grid->SetName("Grid");
  const AnsiString Text = WriteComponentToText(Form);

  delete Form;
  Form = nullptr;
  std::unique_ptr<TComponent> R;
  ASSERT_NO_THROW(R.reset(ReadComponentFromText(Text, nullptr))) << Text;
  auto* F = dynamic_cast<TForm*>(R.get());
  ASSERT_NE(F, nullptr);
  auto* V = dynamic_cast<TuxGridDBTableView*>(F->FindComponent("tvOrders"));
  auto* G = dynamic_cast<TuxGridControl*>(F->FindComponent("Grid"));
  ASSERT_TRUE(V && G);
  EXPECT_EQ(V->Styles()->GetValue(TuxCustomGridTableViewStyles::Content)->Name(), "RepStyle");
  F->Show();
  Pump();
  ASSERT_TRUE(G->ActiveLevel()) << Text;
  EXPECT_EQ(G->ActiveLevel()->GridView(), V);
  ASSERT_TRUE(V->Site()->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(V->Site()->Handle())) << "the grid shows the view";
  // the rows are painted in the style's colour
  const TRect Client = V->Site()->ClientRect();
  int Shaded = 0;
  for (int Y = Client.top; Y < Client.bottom; Y += 2)
    for (int X = Client.left; X < Client.right; X += 2) {
      const TPoint S = V->Site()->ClientToScreen(TPoint{X, Y});
      const std::uint32_t P = hb->ScreenPixel(S.x, S.y) & 0xFFFFFF;
      if (P == ((0x21u << 16) | (0x9Cu << 8) | 0x57u)) ++Shaded;
    }
  EXPECT_GT(Shaded, 100) << "the rows drawn in the style read back";
  AnsiString Shown = WriteComponentToText(F);
  EXPECT_EQ(Shown, Text);
}
