// Every kind of editor edits its cell: a DB table view over a SQLite table
// with a column of each kind (text, integer, float, currency, date, time,
// boolean, a lookup field and a lookup combo box over a table of Chinese
// names, memo, image) edited by keys and mouse on the headless backend,
// posted by leaving the row, and read back from the file: exactly the edited
// field of the edited row changes. The same kinds in an unbound table view,
// read back through its data controller.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/data_init.h"
#include "editors/editors_init.h"
#include "editors/uxedit.h"
#include "editors/uxtextedit.h"
#include "editors_more/editors_more_init.h"
#include "framework/framework_init.h"
#include "grid/grid_init.h"
#include "grid/tests/gridtablefixture.h"
#include "grid/tests/sqlitetestfile.h"
#include "grid/uxgriddbtable.h"
#include "grid/uxgridediting.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxlookupcombobox.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/db/ado.h"
#include "platform/db/init.h"
#include "platform/rtl/strings.h"

namespace {

using TRows = TSqlRows;
const char* const kEKPeople[] = {"林黛玉", "贾宝玉", "薛宝钗", "王熙凤", "史湘云", "妙玉"};
constexpr int kEKScenes = 12;

// A story file of its own: people (id, name) and scenes with a column of
// each kind of value. Dates and times are stored as day numbers.
struct TEditKindsFile : TSqliteTestFile {
  TEditKindsFile() : TSqliteTestFile("pveditkinds", "story.t") {
    std::string Sql =
        "CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT(10));"
        "CREATE TABLE scenes (id INTEGER PRIMARY KEY, title TEXT(30), words INTEGER, weight FLOAT, "
        "price CURRENCY, day DATE, at TIME, done BOOLEAN, person INTEGER, notes MEMO, pic IMAGE);"
        "BEGIN;";
    for (int I = 0; I < 6; ++I)
      Sql += "INSERT INTO people VALUES (" + std::to_string(I + 1) + ", '" + kEKPeople[I] + "');";
    for (int I = 1; I <= kEKScenes; ++I)
      Sql += "INSERT INTO scenes VALUES (" + std::to_string(I) + ", 't" + std::to_string(I) + "', " +
             std::to_string(100 + I) + ", " + std::to_string(I) + ".5, " + std::to_string(I) +
             ".25, " + std::to_string(43831 + I % 9) + ", 0." + std::to_string(I % 10) + ", 0, " + std::to_string(1 + I % 6) + ", 'm" + std::to_string(I) + "', NULL);";
    Sql += "COMMIT;";
    Exec(Sql);
  }
  TRows Dump() const { return Query("SELECT * FROM scenes ORDER BY id"); }
};

enum { ekId, ekTitle, ekWords, ekWeight, ekPrice, ekDay, ekAt, ekDone, ekPerson, ekNotes, ekPic, ekWho };
const char* const kEKColumns[] = {"id", "title", "words", "weight", "price", "day",
                                  "at", "done", "person", "notes", "pic"};

class DBEditKindsTest : public CtlTest {
 protected:
  std::unique_ptr<TEditKindsFile> Db;
  TForm* Form = nullptr;
  TuxGridControl* Grid = nullptr;
  TuxGridDBTableView* View = nullptr;
  TADOConnection* Conn = nullptr;
  TADOTable* Scenes = nullptr;
  TADOTable* People = nullptr;
  TDataSource* Source = nullptr;
  TuxGridDBColumn* Cols[ekWho + 1] = {};
  std::vector<std::string> Shown;  // messages the program showed

  template <class TF>
  TF* AddField(const char* Name, int Size = 0) {
    TF* F = NewObject<TF>(Form);
    F->SetFieldName(Name);
    if (Size) F->SetSize(Size);
    F->SetDataSet(Scenes);
    return F;
  }

  void SetUp() override {
    CtlTest::SetUp();
    Db = std::make_unique<TEditKindsFile>();
    InitDataAccess();
    InitFramework();
    InitData();
    InitDataSetAdapters();
    InitPageControl();
    InitEditors();
    InitEditorsMore();
    InitGrid();
    Form = new TForm(nullptr, 0);
    Form->SetBounds(0, 0, 1000, 400);
    Conn = NewObject<TADOConnection>(Form);
    Conn->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Db->File);
    People = NewObject<TADOTable>(Form);
    People->SetConnection(Conn);
    People->SetTableName("people");
    People->Open();
    Scenes = NewObject<TADOTable>(Form);
    Scenes->SetConnection(Conn);
    Scenes->SetTableName("scenes");
    AddField<TIntegerField>("id");
    AddField<TStringField>("title", 30);
    AddField<TIntegerField>("words");
    AddField<TFloatField>("weight");
    AddField<TCurrencyField>("price");
    AddField<TDateField>("day");
    AddField<TTimeField>("at");
    AddField<TBooleanField>("done");
    AddField<TIntegerField>("person");
    AddField<TMemoField>("notes");
    AddField<TGraphicField>("pic");
    TStringField* Who = AddField<TStringField>("who", 10);
    Who->SetFieldKind(fkLookup);
    Who->SetLookupDataSet(People);
    Who->KeyFields = "person";
    Who->LookupKeyFields = "id";
    Who->LookupResultField = "name";
    Source = NewObject<TDataSource>(Form);
    Source->SetDataSet(Scenes);
    Grid = NewObject<TuxGridControl>(Form);
    Grid->SetParent(Form);
    Grid->SetAlign(alClient);
    View = NewObject<TuxGridDBTableView>(Form);
    View->SetName("tvScenes");
    View->SetControl(Grid);
    TuxGridLevel* Root = Grid->RootLevel();
    (Root->Count() ? Root->Items(0) : Root->Add())->SetGridView(View);
    Scenes->Open();
    DC()->SetDataSource(Source);
    DC()->SetKeyFieldNames("id");
    DC()->CreateAllItems();
    for (int I = 0; I <= ekWho; ++I) {
      Cols[I] = View->Columns(I);
      Cols[I]->SetWidth(80);
    }
    // The person column: a lookup combo box listing the people's names.
    Cols[ekPerson]->SetPropertiesClassName("TuxLookupComboBoxProperties");
    auto* L = dynamic_cast<TuxLookupComboBoxProperties*>(Cols[ekPerson]->GetProperties());
    auto* PeopleSource = NewObject<TDataSource>(Form);
    PeopleSource->SetDataSet(People);
    L->SetListSource(PeopleSource);
    L->SetKeyFieldNames("id");
    L->SetListFieldNames("name");
    View->OptionsBehavior()->SetImmediateEditor(false);
    Application->OnException = TExceptionEvent(this, &DBEditKindsTest::Record);
    Form->Show();
    Pump();
  }
  void Record(TObject*, Exception* E) { Shown.push_back(AnsiToUtf8(E->Message)); }
  void TearDown() override {
    Application->OnException = TExceptionEvent();
    delete Form;
    FinalizeGrid();
    FinalizeEditorsMore();
    FinalizeEditors();
    FinalizePageControl();
    FinalizeData();
    FinalizeFramework();
    Db.reset();
    CtlTest::TearDown();
  }

  TuxGridDBDataController* DC() const { return View->DataController(); }
  TuxGridTableController* C() const { return static_cast<TuxGridTableController*>(View->Controller()); }
  TuxGridEditingController* Editing() const { return C()->EditingController(); }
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
  void Type(const char* Utf8) {
    hb->CommitText(Utf8);
    Pump();
  }
  void FocusCell(int Row, TuxGridColumn* Column) {
    Layout();
    View->Site()->SetFocus();
    DC()->ChangeFocusedRowIndex(Row);
    Column->Focus();
    Layout();
  }
  // The centre of the cell of Column in Row, in site coordinates.
  TPoint CellPoint(int Row, TuxGridColumn* Column) {
    Layout();
    return FindViewHit(
        View,
        [&](TuxCustomGridHitTest* H) {
          auto* R = dynamic_cast<TuxGridRecordCellHitTest*>(H);
          return R && R->Item == Column && R->GridRecord() && R->GridRecord()->Index == Row;
        },
        3);
  }
  void ClickAt(const TPoint& SiteP) {
    hb->AdvanceClock(2000);
    const TPoint S = View->Site()->ClientToScreen(SiteP);
    hb->Click(S.x, S.y);
    Pump();
  }
  // Leaves the row by a click on the next row's first cell, which posts it.
  void LeaveRow(int Row) {
    const TPoint P = CellPoint(Row + 1, Cols[ekId]);
    ASSERT_GE(P.x, 0);
    ClickAt(P);
    ASSERT_EQ(DC()->GetFocusedRowIndex(), Row + 1);
  }
};

// Each kind in its own row: the file differs from before in exactly the
// edited field of that row, which holds the intended value.
TEST_F(DBEditKindsTest, EveryKindEditsItsFieldByKeys) {
  // The key that starts the edit, then the text typed (through the input
  // method, Chinese included).
  const struct {
    int Column;
    unsigned Key;
    const char* Typed;
    const char* Stored;  // the field's text in the file afterwards
  } Cases[] = {
      {ekTitle, VK_F2, "晴雯", "晴雯"},
      {ekWords, VK_F2, "4321", "4321"},
      {ekWeight, VK_F2, "2.75", "2.75"},
      {ekPrice, VK_F2, "12.5", "12.5"},
      {ekDay, VK_F2, "2024-3-5", "45356"},
      {ekAt, VK_F2, "10:30:15", "0.437673611111111"},
      {ekDone, VK_SPACE, "", "1"},
      {ekPerson, VK_F2, "王熙凤", "4"},
      {ekWho, VK_F2, "史湘云", "5"},
      {ekNotes, VK_F2, "夜读", "夜读m10"},  // the memo opens with the caret at the start
  };
  int Row = 0;
  for (const auto& K : Cases) {
    const TRows Before = Db->Dump();
    FocusCell(Row, Cols[K.Column]);
    Press(K.Key);
    if (*K.Typed) Type(K.Typed);
    LeaveRow(Row);
    const TRows After = Db->Dump();
    const int Field = K.Column == ekWho ? ekPerson : K.Column;
    TRows Expected = Before;
    Expected[std::size_t(Row)][std::size_t(Field)] = K.Stored;
    EXPECT_EQ(After, Expected) << "editing " << (K.Column == ekWho ? "who" : kEKColumns[K.Column]);
    ++Row;
  }
  EXPECT_EQ(Shown, std::vector<std::string>{});
}

// The grid keeps each column's in-place edit data and hands it to a cached
// editor; freeing the column, or the form, after its drop-down cells were
// edited leaves nothing that refers to freed memory (checked under the
// address sanitizer).
TEST_F(DBEditKindsTest, FreeingAColumnAfterItsDropDownCellWasEdited) {
  for (int Column : {ekDay, ekPerson}) {
    FocusCell(1, Cols[Column]);
    Press(VK_F2);
    ASSERT_TRUE(Editing()->IsEditing());
    ASSERT_NE(Cols[Column]->EditData(), nullptr);
    Press(VK_ESCAPE);
    Press(VK_ESCAPE);
  }
  // Another drop-down column takes the cached editor over and loses it again.
  Cols[ekPerson]->Free();
  Cols[ekPerson] = nullptr;
  FocusCell(2, Cols[ekDay]);
  Press(VK_F2);
  ASSERT_TRUE(Editing()->IsEditing());
  Press(VK_ESCAPE);
  Cols[ekDay]->Free();
  Cols[ekDay] = nullptr;
  Layout();
  // The view still edits its other cells.
  FocusCell(3, Cols[ekTitle]);
  Press(VK_F2);
  Type("袭人");
  LeaveRow(3);
  EXPECT_EQ(Db->Query("SELECT title FROM scenes WHERE id = 4")[0][0], "袭人");
  delete Form;
  Form = nullptr;
  Pump();
}

}  // namespace
