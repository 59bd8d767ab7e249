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
#include "editors/uximagecombobox.h"
#include "editors/uxmaskedit.h"
#include "editors_more/uxblobedit.h"
#include "editors_more/uxcalcedit.h"
#include "editors_more/uximage.h"
#include "editors_more/uxradiogroup.h"
#include "editors_more/uxspinedit.h"
#include "platform/controls/graphics.h"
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
  // The picture column as its size and first two bytes, so that rows compare as text.
  TRows Dump() const {
    return Query(
        "SELECT id, title, words, weight, price, day, at, done, person, notes, "
        "CASE WHEN pic IS NULL THEN '<null>' ELSE length(pic) || ':' || hex(substr(pic, 1, 2)) END "
        "FROM scenes ORDER BY id");
  }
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

// The other kinds, each set on a column of a value it takes and edited by
// keys alone: exactly the edited field of the edited row changes.
TEST_F(DBEditKindsTest, OtherKindsEditTheirFieldsByKeys) {
  // A picture on the clipboard, for the image cell to take.
  {
    TPicture Picture;
    Picture.Bitmap()->SetSize(6, 4);
    Picture.Bitmap()->Canvas()->Brush()->SetColor(clRed);
    Picture.Bitmap()->Canvas()->FillRect(TRect{0, 0, 6, 4});
    CopyPictureToClipboard(&Picture);
  }
  auto Radio = [](TuxGridColumn* C) {
    C->SetPropertiesClassName("TuxRadioGroupProperties");
    auto* P = static_cast<TuxRadioGroupProperties*>(C->GetProperties());
    for (int V : {101, 500, 900}) {
      TuxRadioGroupItem* I = P->GetItems()->Add();
      I->SetCaption(std::to_string(V));
      I->SetValue(V);
    }
    P->SetColumns(3);
  };
  auto Spin = [](TuxGridColumn* C) { C->SetPropertiesClassName("TuxSpinEditProperties"); };
  auto Calc = [](TuxGridColumn* C) { C->SetPropertiesClassName("TuxCalcEditProperties"); };
  auto Mask = [](TuxGridColumn* C) {
    C->SetPropertiesClassName("TuxMaskEditProperties");
    auto* P = static_cast<TuxMaskEditProperties*>(C->GetProperties());
    P->SetMaskKind(emkRegExpr);
    P->SetEditMask("[a-z]+\\d\\d");
  };
  auto Combo = [](TuxGridColumn* C) {
    C->SetPropertiesClassName("TuxComboBoxProperties");
    auto* P = static_cast<TuxComboBoxProperties*>(C->GetProperties());
    for (const char* T : {"甲", "乙", "丙"}) P->Items()->Add(Utf8ToAnsi(T));
  };
  auto ImageCombo = [](TuxGridColumn* C) {
    C->SetPropertiesClassName("TuxImageComboBoxProperties");
    auto* P = static_cast<TuxImageComboBoxProperties*>(C->GetProperties());
    for (int I = 0; I < 6; ++I) {
      TuxImageComboBoxItem* It = P->Items()->Add();
      It->SetDescription(Utf8ToAnsi(kEKPeople[I]));
      It->SetValue(I + 1);
    }
  };
  auto Image = [](TuxGridColumn* C) { C->SetPropertiesClassName("TuxImageProperties"); };
  auto Blob = [](TuxGridColumn* C) {
    C->SetPropertiesClassName("TuxBlobEditProperties");
    static_cast<TuxBlobEditProperties*>(C->GetProperties())->SetBlobEditKind(bekMemo);
  };
  struct TKey {
    unsigned Key, Modifiers;
  };
  const struct {
    const char* Name;
    int Column;
    std::function<void(TuxGridColumn*)> Set;
    std::vector<TKey> Keys;  // pressed after the cell took the focus
    const char* Typed;       // then typed
    std::vector<TKey> After;
    const char* Stored;      // the field's text in the file afterwards
    bool Ahead = false;      // typed ahead: the pop-up holds its own message loop until it closes
  } Cases[] = {
      // the editor opens on the row's item (101): Right checks the next one
      {"radio group", ekWords, Radio, {{VK_F2, 0}, {VK_RIGHT, 0}}, "", {}, "500"},
      {"spin by arrows", ekWords, Spin, {{VK_F2, 0}, {VK_UP, 0}, {VK_UP, 0}}, "", {}, "104"},
      {"spin typed", ekWords, Spin, {{VK_F2, 0}}, "77", {}, "77"},
      {"calc typed", ekWeight, Calc, {{VK_F2, 0}}, "6.25", {}, "6.25"},
      // the calculator dropped down, 7 * 3 worked out and taken by Enter
      {"calc pop-up", ekWeight, Calc, {{VK_F2, 0}, {VK_DOWN, HeadlessBackend::Alt}}, "7*3=", {{VK_RETURN, 0}}, "21.0"},
      {"mask", ekTitle, Mask, {{VK_F2, 0}}, "ab12", {}, "ab12"},
      {"combo typed", ekTitle, Combo, {{VK_F2, 0}}, "乙", {}, "乙"},
      {"combo list", ekTitle, Combo, {{VK_F2, 0}, {VK_DOWN, HeadlessBackend::Alt}, {VK_DOWN, 0}, {VK_DOWN, 0}, {VK_RETURN, 0}}, "", {}, "乙"},
      // the row's person is 4 (王熙凤): Down in its list picks the next one
      {"image combo", ekPerson, ImageCombo, {{VK_F2, 0}, {VK_DOWN, HeadlessBackend::Alt}, {VK_DOWN, 0}, {VK_RETURN, 0}}, "", {}, "5"},
      {"image pasted", ekPic, Image, {{VK_F2, 0}, {VK_INSERT, HeadlessBackend::Shift}}, "", {}, "<picture>"},
      {"blob memo", ekNotes, Blob, {{VK_F2, 0}, {VK_END, HeadlessBackend::Ctrl}}, "！", {{VK_RETURN, HeadlessBackend::Ctrl}}, "m11！", true},
  };
  int Row = 0;
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    K.Set(Cols[K.Column]);
    const TRows Before = Db->Dump();
    FocusCell(Row, Cols[K.Column]);
    for (const TKey& Key : K.Keys) K.Ahead ? hb->Key(Key.Key, Key.Modifiers) : Press(Key.Key, Key.Modifiers);
    if (*K.Typed) K.Ahead ? hb->CommitText(K.Typed) : Type(K.Typed);
    for (const TKey& Key : K.After) K.Ahead ? hb->Key(Key.Key, Key.Modifiers) : Press(Key.Key, Key.Modifiers);
    Pump();
    LeaveRow(Row);
    const TRows After = Db->Dump();
    TRows Expected = Before;
    Expected[std::size_t(Row)][std::size_t(K.Column)] = K.Stored;
    if (std::string(K.Stored) == "<picture>") {
      // a bitmap file of the pasted picture
      const std::string& Pic = After[std::size_t(Row)][std::size_t(K.Column)];
      EXPECT_NE(Pic.find(":424D"), std::string::npos) << Pic;
      Expected[std::size_t(Row)][std::size_t(K.Column)] = Pic;
    }
    EXPECT_EQ(After, Expected);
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
