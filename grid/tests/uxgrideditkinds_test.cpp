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
#include <set>
#include <string>
#include <vector>

#include "data/data_init.h"
#include "editors/editors_init.h"
#include "editors/uxdropdownedit.h"
#include "editors/uxedit.h"
#include "editors/uxtextedit.h"
#include "editors_more/editors_more_init.h"
#include "framework/framework_init.h"
#include "grid/grid_init.h"
#include "grid/tests/dbgridunits.h"
#include "grid/tests/gridtablefixture.h"
#include "grid/tests/sqlitetestfile.h"
#include "grid/uxgriddbtable.h"
#include "grid/uxgridediting.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxlookupcombobox.h"
#include "grid/uxdblookupedit.h"
#include "grid/uxgridrecordsinfo.h"
#include "grid/uxlookupgrid.h"
#include "editors/uxcombobox.h"
#include "editors_more/uxdateedit.h"
#include "editors_more/uxcalendar.h"
#include "editors_more/uxcheckbox.h"
#include "editors/uximagecombobox.h"
#include "editors/uxmaskedit.h"
#include "editors/uxmruedit.h"
#include "editors_more/uxblobedit.h"
#include "editors_more/uxcalcedit.h"
#include "editors_more/uximage.h"
#include "editors_more/uxradiogroup.h"
#include "editors_more/uxspinedit.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/dlgscript.h"
#include "platform/controls/graphics.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/db/ado.h"
#include "platform/rtl/datetime.h"
#include "platform/db/init.h"
#include "platform/rtl/strings.h"

namespace {

using TRows = TSqlRows;
const char* const kEKPeople[] = {"林黛玉", "贾宝玉", "薛宝钗", "王熙凤", "史湘云", "妙玉"};
constexpr int kEKScenes = 18;

// A story file of its own: people (id, name) and scenes with a column of
// each kind of value. Dates and times are stored as day numbers, as older
// files hold them; they are written as ISO texts.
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

// The kinds a column may be set to, each over values of its field.
void AsRadio(TuxGridColumn* C) {
  C->SetPropertiesClassName("TuxRadioGroupProperties");
  auto* P = static_cast<TuxRadioGroupProperties*>(C->GetProperties());
  for (int V : {101, 500, 900}) {
    TuxRadioGroupItem* I = P->GetItems()->Add();
    I->SetCaption(std::to_string(V));
    I->SetValue(V);
  }
  P->SetColumns(3);
}
void AsSpin(TuxGridColumn* C) { C->SetPropertiesClassName("TuxSpinEditProperties"); }
void AsCalc(TuxGridColumn* C) { C->SetPropertiesClassName("TuxCalcEditProperties"); }
void AsMask(TuxGridColumn* C) {
  C->SetPropertiesClassName("TuxMaskEditProperties");
  auto* P = static_cast<TuxMaskEditProperties*>(C->GetProperties());
  P->SetMaskKind(emkRegExpr);
  P->SetEditMask("[a-z]+\\d\\d");
}
void AsCombo(TuxGridColumn* C) {
  C->SetPropertiesClassName("TuxComboBoxProperties");
  auto* P = static_cast<TuxComboBoxProperties*>(C->GetProperties());
  for (const char* T : {"甲", "乙", "丙"}) P->Items()->Add(Utf8ToAnsi(T));
}
// A standard mask that keeps its literal in the value.
void AsStandardMask(TuxGridColumn* C) {
  C->SetPropertiesClassName("TuxMaskEditProperties");
  static_cast<TuxMaskEditProperties*>(C->GetProperties())->SetEditMask("00-00;1;_");
}
void AsMRU(TuxGridColumn* C) {
  C->SetPropertiesClassName("TuxMRUEditProperties");
  auto* P = static_cast<TuxMRUEditProperties*>(C->GetProperties());
  for (const char* T : {"甲", "乙"}) P->LookupItems()->Add(Utf8ToAnsi(T));
}
void AsHyperLink(TuxGridColumn* C) { C->SetPropertiesClassName("TuxHyperLinkEditProperties"); }
void AsButtonEdit(TuxGridColumn* C) { C->SetPropertiesClassName("TuxButtonEditProperties"); }
void AsImageCombo(TuxGridColumn* C) {
  C->SetPropertiesClassName("TuxImageComboBoxProperties");
  auto* P = static_cast<TuxImageComboBoxProperties*>(C->GetProperties());
  for (int I = 0; I < 6; ++I) {
    TuxImageComboBoxItem* It = P->Items()->Add();
    It->SetDescription(Utf8ToAnsi(kEKPeople[I]));
    It->SetValue(I + 1);
  }
}
void AsImage(TuxGridColumn* C) { C->SetPropertiesClassName("TuxImageProperties"); }
void AsBlob(TuxGridColumn* C) {
  C->SetPropertiesClassName("TuxBlobEditProperties");
  static_cast<TuxBlobEditProperties*>(C->GetProperties())->SetBlobEditKind(bekMemo);
}

// The fields that differ between two dumps, as "id.column=value".
std::vector<std::string> Changes(const TRows& Before, const TRows& After) {
  std::vector<std::string> C;
  for (std::size_t R = 0; R < After.size(); ++R)
    for (std::size_t F = 0; F < After[R].size(); ++F)
      if (R >= Before.size() || F >= Before[R].size() || Before[R][F] != After[R][F])
        C.push_back(After[R][0] + "." + kEKColumns[F] + "=" + After[R][F]);
  if (Before.size() != After.size()) C.push_back("rows " + std::to_string(After.size()));
  return C;
}
std::vector<std::string> Change(int Row, int Field, const std::string& Value) {
  return {std::to_string(Row + 1) + "." + kEKColumns[Field] + "=" + Value};
}

class DBEditKindsTest : public CtlTest {
 protected:
  std::unique_ptr<TEditKindsFile> Db;
  TForm* Form = nullptr;
  TuxGridControl* Grid = nullptr;
  TuxGridTableView* View = nullptr;  // the DB table view, or the unbound one
  TADOConnection* Conn = nullptr;
  TADOTable* Scenes = nullptr;
  TADOTable* People = nullptr;
  TDataSource* Source = nullptr;
  TDataSource* PeopleSource = nullptr;
  TuxGridColumn* Cols[ekWho + 1] = {};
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
    InitDBGridUnits();
    Form = new TForm(nullptr, 0);
    Form->SetBounds(0, 0, 1000, 400);
    Conn = NewObject<TADOConnection>(Form);
    Conn->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Db->File);
    People = NewObject<TADOTable>(Form);
    People->SetConnection(Conn);
    People->SetTableName("people");
    People->Open();
    PeopleSource = NewObject<TDataSource>(Form);
    PeopleSource->SetDataSet(People);
    Grid = NewObject<TuxGridControl>(Form);
    Grid->SetParent(Form);
    Grid->SetAlign(alClient);
    MakeView();
    View->OptionsBehavior()->SetImmediateEditor(false);
    Application->OnException = TExceptionEvent(this, &DBEditKindsTest::Record);
    Form->Show();
    Pump();
  }
  // The person column lists the people's names and stores their ids.
  void AsPeopleLookup(TuxGridColumn* C) {
    C->SetPropertiesClassName("TuxLookupComboBoxProperties");
    auto* L = dynamic_cast<TuxLookupComboBoxProperties*>(C->GetProperties());
    L->SetListSource(PeopleSource);
    L->SetKeyFieldNames("id");
    L->SetListFieldNames("name");
  }
  // A DB table view over the scenes, with a column for each field and the
  // lookup field "who" (the person's name).
  virtual void MakeView() {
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
    auto* DBView = NewObject<TuxGridDBTableView>(Form);
    View = DBView;
    View->SetName("tvScenes");
    View->SetControl(Grid);
    TuxGridLevel* Root = Grid->RootLevel();
    (Root->Count() ? Root->Items(0) : Root->Add())->SetGridView(View);
    Scenes->Open();
    DBView->DataController()->SetDataSource(Source);
    DBView->DataController()->SetKeyFieldNames("id");
    DBView->DataController()->CreateAllItems();
    for (int I = 0; I <= ekWho; ++I) {
      Cols[I] = View->Columns(I);
      Cols[I]->SetWidth(80);
    }
    AsPeopleLookup(Cols[ekPerson]);
  }
  void Record(TObject*, Exception* E) { Shown.push_back(AnsiToUtf8(E->Message)); }
  void TearDown() override {
    Application->OnException = TExceptionEvent();
    delete Form;
    FinalizeDBGridUnits();
    Db.reset();
    CtlTest::TearDown();
  }

  TuxCustomDataController* DC() const { return View->DataController(); }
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
  // The cell's view information of Column in Row, as the mouse finds it.
  TuxGridTableDataCellViewInfo* CellInfo(int Row, TuxGridColumn* Column) {
    const TPoint P = CellPoint(Row, Column);
    if (P.x < 0) return nullptr;
    return dynamic_cast<TuxGridTableDataCellViewInfo*>(uxGridHitCell(View->ViewInfo()->GetHitTest(P.x, P.y)));
  }
  static TPoint Mid(const TRect& R) { return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }
  // A click at a point of a control, in its client coordinates.
  void ClickOn(TControl* Control, const TPoint& P) {
    hb->AdvanceClock(2000);
    const TPoint S = Control->ClientToScreen(P);
    hb->MouseMove(S.x, S.y);
    Pump();
    hb->Click(S.x, S.y);
    Pump();
  }
  // The cell's editor and a click on its button Index.
  TuxCustomEdit* Editor() const { return Editing()->Editor(); }
  void ClickEditButton(int Index) {
    ASSERT_TRUE(Editing()->IsEditing());
    const auto& Buttons = Editor()->GetViewInfo()->ButtonsInfo;
    ASSERT_LT(std::size_t(Index), Buttons.size());
    ClickOn(Editor(), Mid(Buttons[std::size_t(Index)]->Bounds));
  }
  // ---- the mouse on a cell and in its editor's drop-downs ----
  void ClickCell(int Row, int Column) { ClickAt(Mid(CellInfo(Row, Cols[Column])->Bounds)); }
  // A click in the cell opens its editor; Home and a typed digit follow.
  void PrependNine(int Row, int Column) {
    ClickCell(Row, Column);
    ASSERT_TRUE(Editing()->IsEditing());
    Press(VK_HOME);
    Type("9");
  }
  // A click on the list row Index of the open lookup's list.
  void PickLookupRow(int Index) {
    auto* E = dynamic_cast<TuxLookupComboBox*>(Editor());
    ASSERT_NE(E, nullptr);
    ASSERT_TRUE(E->DroppedDown());
    TuxCustomLookupGrid* G = E->GetActiveProperties()->Grid();
    for (int Y = 0; Y < G->ClientHeight(); ++Y) {
      const TuxLookupGridHitTest H = G->HitTest(TPoint{20, Y});
      if (H.Kind == lghtRows && H.RowIndex == Index) return ClickOn(G, TPoint{20, Y + 3});
    }
    FAIL() << "no list row " << Index;
  }
  // A click on the item Index of the open combo box's list.
  void PickListItem(int Index) {
    auto* E = dynamic_cast<TuxCustomComboBox*>(Editor());
    ASSERT_NE(E, nullptr);
    ASSERT_TRUE(E->DroppedDown());
    ClickOn(E->ListBox(), Mid(E->ListBox()->ItemRect(Index)));
  }
  // A click on a day of the open calendar.
  void PickDay(TDateTime Day) {
    auto* E = dynamic_cast<TuxCustomDateEdit*>(Editor());
    ASSERT_NE(E, nullptr);
    ASSERT_TRUE(E->DroppedDown());
    TuxPopupCalendar* Cal = E->Calendar();
    for (int R = 0; R < 6; ++R)
      for (int Col = 0; Col < 7; ++Col)
        if (Cal->CellDate(R, Col) == Day) {
          const TPoint P = Cal->ClientToScreen(Mid(Cal->DayCellRect(R, Col)));
          hb->MouseMove(P.x, P.y);
          hb->MouseDown(P.x, P.y);
          Pump();
          hb->MouseUp(P.x, P.y);
          Pump();
          return;
        }
    FAIL() << "the day is not in the calendar";
  }
  // 7 * 3 = on the open calculator's buttons.
  void SevenTimesThree() {
    auto* E = dynamic_cast<TuxCustomCalcEdit*>(Editor());
    ASSERT_TRUE(E && E->DroppedDown());
    for (TuxCalcButtonKind B : {cbNum7, cbMul, cbNum3, cbEqual})
      ClickOn(E->Calculator(), Mid(E->Calculator()->Button(B).BoundsRect));
  }
  // A click on the radio item Index where the cell shows it.
  void ClickRadioItem(int Row, int Column, int Index) {
    TuxGridTableDataCellViewInfo* Cell = CellInfo(Row, Cols[Column]);
    ASSERT_TRUE(Cell && Cell->EditViewInfo);
    ASSERT_LT(std::size_t(Index), Cell->EditViewInfo->ButtonsInfo.size());
    ClickAt(Mid(Cell->EditViewInfo->ButtonsInfo[std::size_t(Index)]->Bounds));
  }

  // Leaves the row by a click on the next row's first cell, which posts it.
  void LeaveRow(int Row) {
    const TPoint P = CellPoint(Row + 1, Cols[ekId]);
    ASSERT_GE(P.x, 0);
    ClickAt(P);
    ASSERT_EQ(DC()->GetFocusedRowIndex(), Row + 1);
  }
  // The date column's typing aid; the default one when not set.
  void DayInputKind(TuxInputKind Kind) {
    Cols[ekDay]->SetPropertiesClassName("TuxDateEditProperties");
    static_cast<TuxDateEditProperties*>(Cols[ekDay]->GetProperties())->SetInputKind(Kind);
  }
  // Types a date that is no date ("2011-13-45") into the date cell of Row,
  // key by key, and presses Enter: the cell shows Shows (what the typing aid
  // took), Enter is refused with the editor's message and the editor stays
  // open with that text. Escape then gives the row up and the row is left.
  void TypeImpossibleDate(int Row, const std::string& Shows) {
    FocusCell(Row, Cols[ekDay]);
    Press(VK_F2);
    ASSERT_TRUE(Editing()->IsEditing());
    auto* E = dynamic_cast<TuxCustomDateEdit*>(Editor());
    ASSERT_NE(E, nullptr);
    for (const char* Ch : {"2", "0", "1", "1", "-", "1", "3", "-", "4", "5"}) Type(Ch);
    EXPECT_EQ(AnsiToUtf8(E->Text()), Shows);
    Press(VK_RETURN);
    EXPECT_EQ(Shown, std::vector<std::string>{"Invalid Date"});
    EXPECT_TRUE(Editing()->IsEditing());
    EXPECT_EQ(Editor(), E);
    EXPECT_EQ(AnsiToUtf8(E->Text()), Shows);
    Shown.clear();
    Press(VK_ESCAPE);
    Press(VK_ESCAPE);
    EXPECT_FALSE(Editing()->IsEditing());
    LeaveRow(Row);
  }
  // With each typing aid: the regular expression (the default) refuses the
  // digits that cannot make a date as they are typed; the fixed-position mask
  // and plain text take them all.
  static constexpr struct {
    const char* Name;
    bool Set;
    TuxInputKind Kind;
    const char* Shows;
  } kImpossibleDates[] = {{"default", false, ikRegExpr, "2011-1"},
                          {"regular expression", true, ikRegExpr, "2011-1"},
                          {"mask", true, ikMask, "2011-13-45"},
                          {"plain text", true, ikStandard, "2011-13-45"}};
};

// A date that is no date typed into a date cell ("2011-13-45", Enter) never
// becomes another date: the file keeps the row's date, whatever the typing aid.
TEST_F(DBEditKindsTest, AnImpossibleDateTypedIsRefusedAndTheFieldKeepsItsDate) {
  int Row = 0;
  for (const auto& K : kImpossibleDates) {
    SCOPED_TRACE(K.Name);
    if (K.Set) DayInputKind(K.Kind);
    const TRows Before = Db->Dump();
    TypeImpossibleDate(Row++, K.Shows);
    EXPECT_EQ(Db->Dump(), Before);
  }
  EXPECT_EQ(Shown, std::vector<std::string>{});
}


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
      {ekDay, VK_F2, "2024-3-5", "2024-03-05"},
      {ekAt, VK_F2, "10:30:15", "10:30:15"},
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
      {"radio group", ekWords, AsRadio, {{VK_F2, 0}, {VK_RIGHT, 0}}, "", {}, "500"},
      {"spin by arrows", ekWords, AsSpin, {{VK_F2, 0}, {VK_UP, 0}, {VK_UP, 0}}, "", {}, "104"},
      {"spin typed", ekWords, AsSpin, {{VK_F2, 0}}, "77", {}, "77"},
      {"calc typed", ekWeight, AsCalc, {{VK_F2, 0}}, "6.25", {}, "6.25"},
      // the calculator dropped down, 7 * 3 worked out and taken by Enter
      {"calc pop-up", ekWeight, AsCalc, {{VK_F2, 0}, {VK_DOWN, HeadlessBackend::Alt}}, "7*3=", {{VK_RETURN, 0}}, "21.0"},
      {"mask", ekTitle, AsMask, {{VK_F2, 0}}, "ab12", {}, "ab12"},
      {"combo typed", ekTitle, AsCombo, {{VK_F2, 0}}, "乙", {}, "乙"},
      {"combo list", ekTitle, AsCombo, {{VK_F2, 0}, {VK_DOWN, HeadlessBackend::Alt}, {VK_DOWN, 0}, {VK_DOWN, 0}, {VK_RETURN, 0}}, "", {}, "乙"},
      // the row's person is 4 (王熙凤): Down in its list picks the next one
      {"image combo", ekPerson, AsImageCombo, {{VK_F2, 0}, {VK_DOWN, HeadlessBackend::Alt}, {VK_DOWN, 0}, {VK_RETURN, 0}}, "", {}, "5"},
      {"image pasted", ekPic, AsImage, {{VK_F2, 0}, {VK_INSERT, HeadlessBackend::Shift}}, "", {}, "<picture>"},
      {"blob memo", ekNotes, AsBlob, {{VK_F2, 0}, {VK_END, HeadlessBackend::Ctrl}}, "！", {{VK_RETURN, HeadlessBackend::Ctrl}}, "m11！", true},
      {"standard mask", ekTitle, AsStandardMask, {{VK_F2, 0}}, "1234", {}, "12-34"},
      {"standard mask by keys", ekTitle, AsStandardMask, {{VK_F2, 0}, {'1', 0}, {'2', 0}, {'3', 0}, {'4', 0}}, "", {}, "12-34"},
      {"MRU typed", ekTitle, AsMRU, {{VK_F2, 0}}, "丙", {}, "丙"},
      // the caret starts at the beginning (no select-all): the prefix goes
      // in front of the site name typed before the old text
      {"hyperlink typed", ekTitle, AsHyperLink, {{VK_F2, 0}}, "example.com", {}, "http://example.comt15"},
      {"button edit typed", ekTitle, AsButtonEdit, {{VK_F2, 0}}, "乙", {}, "乙"},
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

// Each kind edited with the mouse, as a user clicks in a view whose cells
// open their editors at a click: the cell, its check box, the drop-down
// button and the list row or calendar day, the spin buttons, the radio item.
// The row is posted by a click on the next row; the file differs from before
// in exactly the edited field, and a lookup stores the key of the row picked.
// The window manager narrows the form while a cell's drop-down editor is
// open at the right edge: the editor goes out of sight with its cell. The
// drop-down key, or a character the input method commits (which drops the
// list down as typing does), then brings the cell back into sight and opens
// the list below it, not at the screen's edge beside nothing.
TEST_F(DBEditKindsTest, ADropDownEditorTheWindowManagerHidOpensItsListAtItsCellBroughtBack) {
  const struct {
    const char* Name;
    std::function<void()> Act;
  } Cases[] = {
      {"drop-down key", [&] { Press(VK_F4); }},
      {"input method", [&] { Type("乙"); }},
  };
  Cols[ekTitle]->SetIndex(ekWho);
  AsCombo(Cols[ekTitle]);
  const int Wide = Form->Width();
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    const BackendWindowId Id = reinterpret_cast<BackendWindowId>(Form->Handle());
    hb->PlaceFromDesktop(Id, RECT{Form->Left(), Form->Top(), Form->Left() + Wide, Form->Top() + Form->Height()});
    FocusCell(2, Cols[ekTitle]);
    Press(VK_F2);
    auto* E = dynamic_cast<TuxCustomDropDownEdit*>(Editing()->Editor());
    ASSERT_NE(E, nullptr);
    ASSERT_TRUE(E->Focused());
    hb->PlaceFromDesktop(Id, RECT{Form->Left(), Form->Top(), Form->Left() + 700, Form->Top() + Form->Height()});
    Pump();
    ASSERT_EQ(Form->Width(), 700);
    ASSERT_TRUE(E->Focused());
    K.Act();
    ASSERT_TRUE(E->DroppedDown());
    RECT Site, Edit, List, Both;
    GetWindowRect(View->Site()->Handle(), &Site);
    GetWindowRect(E->Handle(), &Edit);
    GetWindowRect(E->PopupWindow()->Handle(), &List);
    EXPECT_TRUE(IntersectRect(&Both, &Edit, &Site) && EqualRect(&Both, &Edit))
        << "the editor at " << Edit.left << "," << Edit.top << " is not wholly inside the grid";
    RECT Near = Edit;
    InflateRect(&Near, 2, 2);
    EXPECT_TRUE(IntersectRect(&Both, &List, &Near))
        << "the list at " << List.left << "," << List.top << " is away from its editor at " << Edit.left << "," << Edit.top;
    Press(VK_ESCAPE);
    EXPECT_FALSE(E->DroppedDown());
    Press(VK_ESCAPE);
  }
  EXPECT_EQ(Shown, std::vector<std::string>{});
}

TEST_F(DBEditKindsTest, EveryKindEditsItsFieldByMouse) {
  View->OptionsBehavior()->SetImmediateEditor(true);
  const struct {
    const char* Name;
    int Column;
    std::function<void(TuxGridColumn*)> Set;  // the column's kind, when not the field's own
    std::function<void(int Row)> Edit;
    int Field;
    const char* Stored;
  } Cases[] = {
      {"text", ekTitle, {}, [&](int R) { PrependNine(R, ekTitle); }, ekTitle, "9t1"},
      {"integer", ekWords, {}, [&](int R) { PrependNine(R, ekWords); }, ekWords, "9102"},
      {"float", ekWeight, {}, [&](int R) { PrependNine(R, ekWeight); }, ekWeight, "93.5"},
      {"currency", ekPrice, {}, [&](int R) { PrependNine(R, ekPrice); }, ekPrice, "94.25"},
      {"check box", ekDone, {}, [&](int R) { ClickCell(R, ekDone); }, ekDone, "1"},
      {"date", ekDay,
       {},
       [&](int R) {
         ClickCell(R, ekDay);
         ClickEditButton(0);
         PickDay(43831 + 6 + 3);  // three days after the row's date (2020-01-07)
       },
       ekDay, "2020-01-10"},
      // the lookup combo box and the lookup field store the key of the row picked
      {"lookup combo", ekPerson,
       {},
       [&](int R) {
         ClickCell(R, ekPerson);
         ClickEditButton(0);
         PickLookupRow(2);
       },
       ekPerson, "3"},
      {"lookup field", ekWho,
       {},
       [&](int R) {
         ClickCell(R, ekWho);
         ClickEditButton(0);
         PickLookupRow(5);
       },
       ekPerson, "6"},
      // the radio item clicked where the cell shows it
      {"radio group", ekWords, AsRadio,
       [&](int R) { ClickRadioItem(R, ekWords, 2); },
       ekWords, "900"},
      {"spin", ekWords, AsSpin,
       [&](int R) {
         ClickCell(R, ekWords);
         ClickEditButton(1);  // the up button
         ClickEditButton(1);
       },
       ekWords, "112"},
      {"combo", ekTitle, AsCombo,
       [&](int R) {
         ClickCell(R, ekTitle);
         ClickEditButton(0);
         PickListItem(2);
       },
       ekTitle, "丙"},
      {"image combo", ekPerson, AsImageCombo,
       [&](int R) {
         ClickCell(R, ekPerson);
         ClickEditButton(0);
         PickListItem(3);
       },
       ekPerson, "4"},
      // 7 * 3 = on the calculator's buttons
      {"calc", ekWeight, AsCalc,
       [&](int R) {
         ClickCell(R, ekWeight);
         ClickEditButton(0);
         SevenTimesThree();
       },
       ekWeight, "21.0"},
      // the caret on the hours, the up button: 9:36 becomes 10:36
      {"time", ekAt, {},
       [&](int R) {
         ClickCell(R, ekAt);
         Press(VK_HOME);
         ClickEditButton(1);
       },
       ekAt, "10:36:00"},
      {"memo", ekNotes, {},
       [&](int R) {
         ClickCell(R, ekNotes);
         Press(VK_END, HeadlessBackend::Ctrl);
         Type("！");
       },
       ekNotes, "m15！"},
      // the pop-up memo opens at the click and holds its own message loop:
      // what is typed into it is typed ahead, and Ctrl+Enter takes it
      {"blob memo", ekNotes, AsBlob,
       [&](int R) {
         const TPoint P = View->Site()->ClientToScreen(Mid(CellInfo(R, Cols[ekNotes])->Bounds));
         hb->AdvanceClock(2000);
         hb->Click(P.x, P.y);
         hb->Key(VK_END, HeadlessBackend::Ctrl);
         hb->CommitText("！");
         hb->Key(VK_RETURN, HeadlessBackend::Ctrl);
         Pump();
       },
       ekNotes, "m16！"},
  };
  int Row = 0;
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    if (K.Set) K.Set(Cols[K.Column]);
    const TRows Before = Db->Dump();
    K.Edit(Row);
    LeaveRow(Row);
    EXPECT_EQ(Changes(Before, Db->Dump()), Change(Row, K.Field, K.Stored));
    ++Row;
  }
  EXPECT_EQ(Shown, std::vector<std::string>{});
}

// A check box column that posts its value at each click, in a view whose data
// controller posts every stored value at once: each click on the box of
// another row writes that row's field to the file at once, without leaving
// the row, and a second click on the same box writes it back.
TEST_F(DBEditKindsTest, ACheckBoxThatPostsAtOnceWritesEachClickToTheFile) {
  View->OptionsBehavior()->SetImmediateEditor(true);
  TuxDataControllerOptions O = DC()->GetOptions();
  O << dcoImmediatePost;
  DC()->SetOptions(O);
  Cols[ekDone]->SetPropertiesClassName("TuxCheckBoxProperties");
  static_cast<TuxCheckBoxProperties*>(Cols[ekDone]->GetProperties())->SetImmediatePost(true);
  const TRows Before = Db->Dump();
  ClickCell(2, ekDone);
  EXPECT_EQ(Changes(Before, Db->Dump()), Change(2, ekDone, "1"));
  ClickCell(5, ekDone);
  EXPECT_EQ(Changes(Before, Db->Dump()), (std::vector<std::string>{"3.done=1", "6.done=1"}));
  ClickCell(5, ekDone);
  EXPECT_EQ(Changes(Before, Db->Dump()), Change(2, ekDone, "1"));
  EXPECT_EQ(Shown, std::vector<std::string>{});
}

// A date column whose rows hold ISO texts, as other programs write dates: a
// date typed by keys and one picked from the calendar are written as ISO
// texts too, so that SQL reads every row of the column as a date.
TEST_F(DBEditKindsTest, DatesTypedAndPickedAreWrittenAsIsoTexts) {
  Db->Exec("UPDATE scenes SET day = date(day + 2415018.5);");
  Scenes->Close();
  Scenes->Open();
  ASSERT_EQ(Db->Query("SELECT day FROM scenes WHERE id = 2"), (TRows{{"2020-01-03"}}));
  // typed
  FocusCell(0, Cols[ekDay]);
  Press(VK_F2);
  Type("2011-11-11");
  LeaveRow(0);
  // picked: three days after the row's date
  View->OptionsBehavior()->SetImmediateEditor(true);
  ClickCell(1, ekDay);
  ClickEditButton(0);
  PickDay(EncodeDate(2020, 1, 6));
  LeaveRow(1);
  EXPECT_EQ(Db->Query("SELECT id, typeof(day), day FROM scenes WHERE id IN (1, 2) ORDER BY id"),
            (TRows{{"1", "text", "2011-11-11"}, {"2", "text", "2020-01-06"}}));
  EXPECT_EQ(Db->Query("SELECT count(*) FROM scenes WHERE typeof(day) <> 'text' OR date(day) IS NOT day"),
            (TRows{{"0"}}));
  EXPECT_EQ(Db->Query("SELECT id FROM scenes ORDER BY day LIMIT 1"), (TRows{{"1"}})) << "SQL orders them as dates";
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


// The same view with the program's messages answered and logged.
// A memo shown as its first line or as its kind text in a blob cell stands
// in the middle of a tall row, like the blob's icon, not at the row's top.
TEST_F(DBEditKindsTest, BlobCellTextStandsInTheMiddleOfATallRow) {
  for (TuxBlobPaintStyle Style : {bpsText, bpsDefault}) {
    SCOPED_TRACE(int(Style));
    AsBlob(Cols[ekNotes]);
    static_cast<TuxBlobEditProperties*>(Cols[ekNotes]->GetProperties())->SetBlobPaintStyle(Style);
    View->OptionsView()->SetDataRowHeight(48);
    Pump();
    TuxGridTableDataCellViewInfo* Cell = CellInfo(1, Cols[ekNotes]);  // not the focused row
    ASSERT_NE(Cell, nullptr);
    const TRect B = Cell->Bounds;
    ASSERT_GE(B.bottom - B.top, 40);
    // The rows of the cell where the text has dark pixels.
    int Top = -1, Bottom = -1;
    for (int Y = B.top + 1; Y < B.bottom - 1; ++Y)
      for (int X = B.left + 2; X < B.right - 2; ++X) {
        const TPoint S = View->Site()->ClientToScreen(TPoint{X, Y});
        const std::uint32_t P = hb->ScreenPixel(S.x, S.y);
        if ((P & 0xFF) < 0x60 && ((P >> 8) & 0xFF) < 0x60 && ((P >> 16) & 0xFF) < 0x60) {
          if (Top < 0) Top = Y;
          Bottom = Y;
          break;
        }
      }
    ASSERT_GE(Top, 0) << "the text is drawn";
    // Centred (the font's descent leaves a little more room below).
    const int Above = Top - B.top, Below = B.bottom - 1 - Bottom, Quarter = (B.bottom - B.top) / 4;
    EXPECT_GT(Above, Quarter) << Above << " above the text, " << Below << " below";
    EXPECT_GT(Below, Quarter) << Above << " above the text, " << Below << " below";
  }
}

// A click into a cell opens its editor at once, then the window manager
// gives the activation to another program: the focused row loses its focus
// frame on the screen as a full repaint draws it, whatever the cell's kind.
TEST_F(DBEditKindsTest, TheFocusFrameGoesWhenAnotherProgramTakesTheActivationFromACellsEditor) {
  View->OptionsBehavior()->SetImmediateEditor(true);
  const struct {
    const char* Name;
    int Column;
    std::function<void(TuxGridColumn*)> Set;
  } Cases[] = {
      {"text", ekTitle, {}},
      {"hyperlink", ekTitle, AsHyperLink},
      {"check box", ekDone, {}},
      {"combo", ekTitle, AsCombo},
      {"spin", ekWords, AsSpin},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    TearDown();
    SetUp();
    View->OptionsBehavior()->SetImmediateEditor(true);
    if (K.Set) K.Set(Cols[K.Column]);
    Pump();
    const TPoint P = CellPoint(3, Cols[K.Column]);
    ASSERT_GE(P.x, 0);
    ClickAt(P);
    ASSERT_EQ(DC()->GetFocusedRowIndex(), 3);
    EXPECT_EQ(StaleGridPixels(*hb, Grid, Db->Dir + "/clicked.png"), 0);
    hb->ActivateFromDesktop(0);
    Pump();
    EXPECT_NE(GetActiveWindow(), Form->Handle());
    EXPECT_EQ(StaleGridPixels(*hb, Grid, Db->Dir + "/away.png"), 0) << "the activation given to another program";
  }
}

// A date that is no date left in its cell's editor, then a click on the
// grid's scroll bar: the editor refuses to be left ("Invalid Date") and
// takes the keyboard back. When another program then takes the activation,
// the focused row loses its focus frame on the screen as a full repaint
// draws it: the editor's return was heard, so its leaving is too.
TEST_F(DBEditKindsTest, TheFocusFrameGoesWhenAnotherProgramTakesTheActivationFromAnEditorThatRefusedToBeLeft) {
  Form->SetBounds(0, 0, 1000, 240);
  DayInputKind(ikStandard);
  Pump();
  FocusCell(2, Cols[ekDay]);
  Press(VK_F2);
  ASSERT_TRUE(Editing()->IsEditing());
  TuxCustomEdit* E = Editor();
  for (const char* Ch : {"4", "2"}) Type(Ch);
  auto* Bar = View->Site()->VScrollBar();
  ASSERT_TRUE(View->Site()->IsVScrollBarVisible());
  const TRect Down = Bar->LineDownRect();
  const TPoint P = Bar->ClientToScreen(TPoint{(Down.left + Down.right) / 2, (Down.top + Down.bottom) / 2});
  hb->AdvanceClock(2000);
  hb->MouseMove(P.x, P.y);
  hb->Click(P.x, P.y);
  Pump();
  EXPECT_EQ(Shown, std::vector<std::string>{"Invalid Date"});
  ASSERT_TRUE(Editing()->IsEditing());
  ASSERT_EQ(Editor(), E);
  ASSERT_TRUE(E->Focused());
  EXPECT_EQ(StaleGridPixels(*hb, Grid, Db->Dir + "/refused.png"), 0);
  hb->ActivateFromDesktop(0);
  Pump();
  EXPECT_NE(GetActiveWindow(), Form->Handle());
  EXPECT_EQ(StaleGridPixels(*hb, Grid, Db->Dir + "/away.png"), 0) << "the activation given to another program";
}

class DBRefusedEditTest : public DBEditKindsTest {
 protected:
  void SetUp() override {
    DBEditKindsTest::SetUp();
    InitDialogs();
    ClearDialogLog();
    Shown.clear();
  }
  void TearDown() override {
    DBEditKindsTest::TearDown();
    ClearDialogAnswers();
    ClearDialogLog();
    SetMessageBoxProc(nullptr);
  }
  static std::vector<std::string> Messages() {
    std::vector<std::string> R;
    for (const TDialogRecord& D : DialogLog()) R.push_back(AnsiToUtf8(D.Text));
    return R;
  }
};

// Each kind of editor in the cell of a field that cannot change, edited by
// keys or by mouse: the user is told why once for the edit, and the file
// keeps its values. A column or a view whose editing the program switched
// off stays silent.
TEST_F(DBRefusedEditTest, AnEditTheFieldRefusesSaysWhy) {
  const std::string ReadOnlyTitle = "Field 'title' cannot be modified.";
  const struct {
    const char* Name;
    const char* ReadOnlyField;  // nullptr: the fields stay writable
    std::function<void()> Set;  // the view's or the column's options, the column's kind
    bool Mouse;                 // the view opens its editors at a click
    std::function<void(int Row)> Edit;
    std::string Message;  // empty: nothing is shown
  } Cases[] = {
      {"text by F2, typed", "title", {}, false,
       [&](int R) {
         FocusCell(R, Cols[ekTitle]);
         Press(VK_F2);
         ASSERT_TRUE(Editing()->IsEditing());
         Type("晴雯");
       },
       ReadOnlyTitle},
      {"text by F2, keys", "title", {}, false,
       [&](int R) {
         FocusCell(R, Cols[ekTitle]);
         Press(VK_F2);
         Press('A');
         Press(VK_BACK);
         Press(VK_DELETE);
       },
       ReadOnlyTitle},
      {"text by click, typed", "title", {}, true,
       [&](int R) {
         ClickCell(R, ekTitle);
         ASSERT_TRUE(Editing()->IsEditing());
         Type("晴雯");
       },
       ReadOnlyTitle},
      {"integer by F2, typed", "words", {}, false,
       [&](int R) {
         FocusCell(R, Cols[ekWords]);
         Press(VK_F2);
         Type("77");
       },
       "Field 'words' cannot be modified."},
      {"check box by Space", "done", {}, false,
       [&](int R) {
         FocusCell(R, Cols[ekDone]);
         Press(VK_SPACE);
       },
       "Field 'done' cannot be modified."},
      {"check box by click", "done", {}, true, [&](int R) { ClickCell(R, ekDone); },
       "Field 'done' cannot be modified."},
      {"date typed", "day", {}, false,
       [&](int R) {
         FocusCell(R, Cols[ekDay]);
         Press(VK_F2);
         Type("2024-3-5");
       },
       "Field 'day' cannot be modified."},
      {"date by calendar", "day", {}, true,
       [&](int R) {
         ClickCell(R, ekDay);
         ClickEditButton(0);
         PickDay(43831 + 3);
       },
       "Field 'day' cannot be modified."},
      {"lookup combo by list", "person", {}, true,
       [&](int R) {
         ClickCell(R, ekPerson);
         ClickEditButton(0);
         PickLookupRow(4);  // another person than the row's
       },
       "Field 'person' cannot be modified."},
      {"lookup combo by keys", "person", {}, false,
       [&](int R) {
         FocusCell(R, Cols[ekPerson]);
         Press(VK_F2);
         Press(VK_DOWN, HeadlessBackend::Alt);
         Press(VK_DOWN);
         Press(VK_RETURN);
       },
       "Field 'person' cannot be modified."},
      {"spin by its button", "words", [&] { AsSpin(Cols[ekWords]); }, true,
       [&](int R) {
         ClickCell(R, ekWords);
         ClickEditButton(1);
       },
       "Field 'words' cannot be modified."},
      {"radio group by click", "words", [&] { AsRadio(Cols[ekWords]); }, true,
       [&](int R) { ClickRadioItem(R, ekWords, 2); },
       "Field 'words' cannot be modified."},
      {"column not editable", nullptr, [&] { Cols[ekTitle]->Options()->SetEditing(false); }, false,
       [&](int R) {
         FocusCell(R, Cols[ekTitle]);
         Press(VK_F2);
         Type("晴雯");
       },
       ""},
      {"column read-only by its properties", nullptr, [&] { Cols[ekTitle]->GetProperties()->SetReadOnly(true); },
       false,
       [&](int R) {
         FocusCell(R, Cols[ekTitle]);
         Press(VK_F2);
         Type("晴雯");
         Press('A');
       },
       ""},
      {"view not editable", nullptr, [&] { View->OptionsData()->SetEditing(false); }, true,
       [&](int R) {
         ClickCell(R, ekDone);
         FocusCell(R, Cols[ekTitle]);
         Press(VK_F2);
         Type("晴雯");
       },
       ""},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    TearDown();
    SetUp();
    if (K.ReadOnlyField) Scenes->FieldByName(K.ReadOnlyField)->SetReadOnly(true);
    if (K.Set) K.Set();
    View->OptionsBehavior()->SetImmediateEditor(K.Mouse);
    const TRows Before = Db->Dump();
    if (!K.Message.empty()) AnswerButton(mrOk);
    K.Edit(1);
    LeaveRow(1);
    EXPECT_EQ(Messages(), K.Message.empty() ? std::vector<std::string>{} : std::vector<std::string>{K.Message});
    EXPECT_EQ(PendingDialogAnswers(), 0);
    EXPECT_EQ(Shown, std::vector<std::string>{});
    EXPECT_EQ(Changes(Before, Db->Dump()), std::vector<std::string>{});
  }
}


// The same kinds in an unbound table view that holds the scenes itself: its
// values read back through its data controller.
class UnboundEditKindsTest : public DBEditKindsTest {
 protected:
  void MakeView() override {
    View = NewObject<TuxGridTableView>(Form);
    View->SetName("tvUnbound");
    View->SetControl(Grid);
    TuxGridLevel* Root = Grid->RootLevel();
    (Root->Count() ? Root->Items(0) : Root->Add())->SetGridView(View);
    const struct {
      const char* ValueType;
      const char* Properties;
    } Kinds[] = {{"Integer", "TuxTextEditProperties"},     {"String", "TuxTextEditProperties"},
                 {"Integer", "TuxTextEditProperties"},     {"Float", "TuxTextEditProperties"},
                 {"Currency", "TuxCurrencyEditProperties"}, {"DateTime", "TuxDateEditProperties"},
                 {"DateTime", "TuxTimeEditProperties"},     {"Boolean", "TuxCheckBoxProperties"},
                 {"Integer", ""},                           {"String", "TuxMemoProperties"},
                 {"String", "TuxImageProperties"}};
    for (int I = 0; I < ekWho; ++I) {
      TuxGridColumn* Col = static_cast<TuxGridTableView*>(View)->CreateColumn();
      Col->SetCaption(kEKColumns[I]);
      Col->SetWidth(80);
      Col->DataBinding()->SetValueType(std::string("Tux") + Kinds[I].ValueType + "ValueType");
      if (*Kinds[I].Properties) Col->SetPropertiesClassName(Kinds[I].Properties);
      Cols[I] = Col;
    }
    AsPeopleLookup(Cols[ekPerson]);
    // the rows of the file, as values of their kinds
    const TRows Rows = Db->Dump();
    DC()->SetRecordCount(int(Rows.size()));
    for (int R = 0; R < int(Rows.size()); ++R)
      for (int I = 0; I < ekPic; ++I) {
        const std::string& T = Rows[std::size_t(R)][std::size_t(I)];
        Variant V = I == ekDay || I == ekAt ? VarFromDateTime(std::stod(T))
                    : I == ekDone          ? Variant(T == "1")
                                           : Variant(AnsiString(T));
        DC()->SetValue(R, I, V);
      }
  }
  // Every value as text, the picture as its size and first two bytes.
  TRows Values() {
    TRows Rows;
    for (int R = 0; R < DC()->GetRecordCount(); ++R) {
      std::vector<std::string> Row;
      for (int I = 0; I < ekWho; ++I) {
        const Variant V = DC()->GetValue(R, I);
        if (VarIsNull(V) || VarIsEmpty(V)) {
          Row.push_back("<null>");
        } else if (I == ekPic) {
          const AnsiString B = VarToStr(V);
          char Head[8];
          std::snprintf(Head, sizeof Head, "%02X%02X", B.size() > 0 ? (unsigned char)B[0] : 0,
                        B.size() > 1 ? (unsigned char)B[1] : 0);
          Row.push_back(std::to_string(B.size()) + ":" + Head);
        } else if (I == ekDay || I == ekAt) {
          char T[32];
          std::snprintf(T, sizeof T, "%.6f", double(VarToDateTime(V)));
          Row.push_back(T);
        } else {
          Row.push_back(AnsiToUtf8(VarToStr(V)));
        }
      }
      Rows.push_back(Row);
    }
    return Rows;
  }
};

// Each kind edited by keys or by mouse in its unbound cell, the row left:
// exactly the edited value of that record changes, to a value of its kind.
TEST_F(UnboundEditKindsTest, EveryKindEditsItsValueByKeysAndMouse) {
  {
    TPicture Picture;
    Picture.Bitmap()->SetSize(6, 4);
    CopyPictureToClipboard(&Picture);
  }
  const struct {
    const char* Name;
    int Column;
    std::function<void(int Row)> Edit;
    const char* Value;
  } Cases[] = {
      {"text by keys", ekTitle, [&](int) { Press(VK_F2), Type("晴雯"); }, "晴雯"},
      {"integer by keys", ekWords, [&](int) { Press(VK_F2), Type("4321"); }, "4321"},
      {"float by keys", ekWeight, [&](int) { Press(VK_F2), Type("2.75"); }, "2.75"},
      {"currency by keys", ekPrice, [&](int) { Press(VK_F2), Type("12.5"); }, "12.5"},
      {"currency by mouse", ekPrice, [&](int R) { PrependNine(R, ekPrice); }, "95.25"},
      {"date by keys", ekDay, [&](int) { Press(VK_F2), Type("2024-3-5"); }, "45356.000000"},
      // three days after the row's date
      {"date by mouse", ekDay,
       [&](int R) {
         ClickCell(R, ekDay);
         ClickEditButton(0);
         PickDay(43831 + 7 + 3);
       },
       "43841.000000"},
      {"time by keys", ekAt, [&](int) { Press(VK_F2), Type("10:30:00"); }, "0.437500"},
      {"check box by keys", ekDone, [&](int) { Press(VK_SPACE); }, "True"},
      {"check box by mouse", ekDone, [&](int R) { ClickCell(R, ekDone); }, "True"},
      // the lookup stores the id of the name typed or of the row picked
      {"lookup by keys", ekPerson, [&](int) { Press(VK_F2), Type("王熙凤"); }, "4"},
      {"lookup by mouse", ekPerson,
       [&](int R) {
         ClickCell(R, ekPerson);
         ClickEditButton(0);
         PickLookupRow(5);
       },
       "6"},
      {"memo by keys", ekNotes, [&](int) { Press(VK_F2), Type("夜读"); }, "夜读m13"},
      {"picture pasted", ekPic, [&](int) { Press(VK_F2), Press(VK_INSERT, HeadlessBackend::Shift); }, "<picture>"},
      {"spin by mouse", ekWords,
       [&](int R) {
         AsSpin(Cols[ekWords]);
         ClickCell(R, ekWords);
         ClickEditButton(1);
       },
       "116"},
      {"calc by mouse", ekWeight,
       [&](int R) {
         AsCalc(Cols[ekWeight]);
         ClickCell(R, ekWeight);
         ClickEditButton(0);
         SevenTimesThree();
       },
       "21"},
  };
  int Row = 0;
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    const bool Mouse = std::string(K.Name).find("mouse") != std::string::npos;
    View->OptionsBehavior()->SetImmediateEditor(Mouse);
    const TRows Before = Values();
    if (!Mouse) FocusCell(Row, Cols[K.Column]);
    K.Edit(Row);
    LeaveRow(Row);
    const TRows After = Values();
    std::vector<std::string> Expected = Change(Row, K.Column, K.Value);
    if (std::string(K.Value) == "<picture>") {
      // a bitmap file of the pasted picture
      const std::string& Pic = After[std::size_t(Row)][std::size_t(ekPic)];
      EXPECT_NE(Pic.find(":424D"), std::string::npos) << Pic;
      Expected = Change(Row, ekPic, Pic);
    }
    EXPECT_EQ(Changes(Before, After), Expected);
    ++Row;
  }
  EXPECT_EQ(Shown, std::vector<std::string>{});
}

// The same in an unbound view: the record keeps its date.
TEST_F(UnboundEditKindsTest, AnImpossibleDateTypedIsRefusedAndTheValueKeepsItsDate) {
  int Row = 0;
  for (const auto& K : kImpossibleDates) {
    SCOPED_TRACE(K.Name);
    if (K.Set) DayInputKind(K.Kind);
    const TRows Before = Values();
    TypeImpossibleDate(Row++, K.Shows);
    EXPECT_EQ(Changes(Before, Values()), std::vector<std::string>{});
  }
  EXPECT_EQ(Shown, std::vector<std::string>{});
}

}  // namespace

// A picture cell asks its graphic class for its own column and record: an
// application can read some records' pictures in another format than the
// others'. Here record 2's bytes are read as an icon, which they are not, so
// that cell shows no picture while record 1 shows its own.
TEST_F(UnboundEditKindsTest, PictureCellsAskTheGraphicClassForTheirColumnAndRecord) {
  TBitmap B;
  B.SetSize(30, 12);
  B.Canvas()->Brush()->SetColor(clRed);
  B.Canvas()->FillRect(TRect{0, 0, 30, 12});
  TPicture P;
  P.SetBitmap(&B);
  const AnsiString Red = SavePictureToValue(&P);
  struct TAsked : TObject {
    TObject* Column = nullptr;
    std::set<int> Records;
    bool OtherItem = false;
    void Ask(TObject* Item, int Record, bool, TClass& Class) {
      if (Item != Column) OtherItem = true;
      Records.insert(Record);
      if (Record == 2) Class = TIcon::StaticClass();
    }
  } Asked;
  Asked.Column = Cols[ekPic];
  static_cast<TuxImageProperties*>(Cols[ekPic]->GetProperties())->OnGetGraphicClass =
      TuxImageGraphicClassEvent(&Asked, &TAsked::Ask);
  DC()->SetValue(1, ekPic, Variant(Red));
  DC()->SetValue(2, ekPic, Variant(Red));
  Pump();
  EXPECT_FALSE(Asked.OtherItem);
  EXPECT_EQ(Asked.Records, (std::set<int>{1, 2}));
  auto RedPixels = [&](int Row) {
    TuxGridTableDataCellViewInfo* Cell = CellInfo(Row, Cols[ekPic]);
    if (!Cell) return -1;
    int N = 0;
    for (int Y = Cell->Bounds.top; Y < Cell->Bounds.bottom; ++Y)
      for (int X = Cell->Bounds.left; X < Cell->Bounds.right; ++X) {
        const TPoint S = View->Site()->ClientToScreen(TPoint{X, Y});
        N += (hb->ScreenPixel(S.x, S.y) & 0xFFFFFFu) == 0xFF0000u;  // red, as BGRA
      }
    return N;
  };
  EXPECT_GT(RedPixels(1), 0);
  EXPECT_EQ(RedPixels(2), 0);
}

// The graphic-class questions a picture column's handler gets, as "column 1
// load", "other -1 paste", ...; a paste into record 2 is answered with the
// JPEG class.
struct TGraphicClassAsks : TObject {
  TObject* Column = nullptr;
  std::vector<std::string> Asks;
  void Ask(TObject* Item, int Record, bool Pasting, TClass& Class) {
    Asks.push_back(std::string(Item == Column ? "column " : "other ") + std::to_string(Record) +
                   (Pasting ? " paste" : " load"));
    if (Pasting && Record == 2) Class = TJPEGImage::StaticClass();
  }
  // The asks so far as a set, the loads or the pastes; forgets them.
  std::set<std::string> Take(const char* Kind) {
    std::set<std::string> S;
    for (const std::string& A : Asks)
      if (A.ends_with(Kind)) S.insert(A);
    Asks.clear();
    return S;
  }
};

// The picture cell's in-place editor asks the graphic class for the cell it
// edits: loading the cell's value and pasting both name the column and the
// record, and after the editor has moved to another record, that record.
// Record 2 answers a JPEG class for a paste, so its pasted picture is stored
// compressed while record 1's stays a bitmap.
TEST_F(UnboundEditKindsTest, InPlacePictureEditorAsksTheGraphicClassForItsColumnAndRecord) {
  TPicture Small;
  Small.Bitmap()->SetSize(8, 6);
  const AnsiString Stored = SavePictureToValue(&Small);
  DC()->SetValue(1, ekPic, Variant(Stored));
  DC()->SetValue(2, ekPic, Variant(Stored));
  {
    TPicture Copied;
    Copied.Bitmap()->SetSize(6, 4);
    CopyPictureToClipboard(&Copied);
  }
  TGraphicClassAsks Asked;
  Asked.Column = Cols[ekPic];
  static_cast<TuxImageProperties*>(Cols[ekPic]->GetProperties())->OnGetGraphicClass =
      TuxImageGraphicClassEvent(&Asked, &TGraphicClassAsks::Ask);

  FocusCell(1, Cols[ekPic]);
  for (int Row : {1, 2}) {
    SCOPED_TRACE("record " + std::to_string(Row));
    const std::string Cell = "column " + std::to_string(Row);
    Asked.Asks.clear();
    Press(Row == 1 ? VK_F2 : VK_RETURN);
    ASSERT_TRUE(Editing()->IsEditing());
    // The editor loading the value, and the repainted cell under it, ask
    // for that cell.
    EXPECT_EQ(Asked.Take("load"), std::set<std::string>{Cell + " load"});
    Press('V', HeadlessBackend::Ctrl);
    EXPECT_EQ(Asked.Take("paste"), std::set<std::string>{Cell + " paste"});
    EXPECT_TRUE(Editor()->ModifiedAfterEnter());
    if (Row == 1) {
      Press(VK_DOWN);
      ASSERT_EQ(DC()->GetFocusedRowIndex(), 2);
    }
  }
  LeaveRow(2);
  const TRows After = Values();
  EXPECT_NE(After[1][ekPic].find(":424D"), std::string::npos) << After[1][ekPic];  // a bitmap file
  EXPECT_NE(After[2][ekPic].find(":FFD8"), std::string::npos) << After[2][ekPic];  // a JPEG file
  EXPECT_EQ(Shown, std::vector<std::string>{});
}

// A blob cell of pictures asks the graphic class for the cell it edits: its
// pop-up, dropped as the editor opens, by Alt+Down in the open editor or by a
// click on the editor's button, loads the cell's value and takes a paste
// asking for the column and that record. Record 2 answers a JPEG class for a
// paste, so its pasted picture is stored compressed while the others' stay
// bitmaps.
TEST_F(UnboundEditKindsTest, BlobPicturePopupAsksTheGraphicClassForItsColumnAndRecord) {
  Cols[ekPic]->SetPropertiesClassName("TuxBlobEditProperties");
  auto* Blob = static_cast<TuxBlobEditProperties*>(Cols[ekPic]->GetProperties());
  Blob->SetBlobEditKind(bekPict);
  TPicture Small;
  Small.Bitmap()->SetSize(8, 6);
  const AnsiString Stored = SavePictureToValue(&Small);
  for (int Row : {1, 2, 3}) DC()->SetValue(Row, ekPic, Variant(Stored));
  {
    TPicture Copied;
    Copied.Bitmap()->SetSize(6, 4);
    CopyPictureToClipboard(&Copied);
  }
  TGraphicClassAsks Asked;
  Asked.Column = Cols[ekPic];
  Blob->OnGetGraphicClass = TuxImageGraphicClassEvent(&Asked, &TGraphicClassAsks::Ask);

  // F2 opens the editor, which drops its pop-up at once; the pop-up holds its
  // own message loop until it closes, so what follows is typed ahead. Escape
  // closes the pop-up and leaves the editor open for the other ways.
  auto OpenEditor = [&] {
    hb->Key(VK_F2);
    hb->Key(VK_ESCAPE);
    Pump();
    ASSERT_TRUE(Editing()->IsEditing());
    Asked.Asks.clear();
  };
  const struct {
    const char* Name;
    int Record;
    std::function<void()> Drop;
  } Cases[] = {
      {"as the editor opens", 1, [&] { hb->Key(VK_F2); }},
      {"by Alt+Down", 2,
       [&] {
         OpenEditor();
         hb->Key(VK_DOWN, HeadlessBackend::Alt);
       }},
      {"by a click on the button", 3,
       [&] {
         OpenEditor();
         const auto& Buttons = Editor()->GetViewInfo()->ButtonsInfo;
         ASSERT_FALSE(Buttons.empty());
         const TPoint P = Editor()->ClientToScreen(Mid(Buttons[0]->Bounds));
         hb->AdvanceClock(2000);
         hb->MouseMove(P.x, P.y);
         hb->Click(P.x, P.y);
       }},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    FocusCell(K.Record, Cols[ekPic]);
    Asked.Asks.clear();
    K.Drop();
    hb->Key('V', HeadlessBackend::Ctrl);
    hb->Key(VK_RETURN);
    Pump();
    const std::string Cell = "column " + std::to_string(K.Record);
    EXPECT_EQ(Asked.Asks, (std::vector<std::string>{Cell + " load", Cell + " paste"}));
    ASSERT_TRUE(Editing()->IsEditing());
    auto* E = dynamic_cast<TuxCustomBlobEdit*>(Editor());
    ASSERT_NE(E, nullptr);
    EXPECT_FALSE(E->DroppedDown());
    EXPECT_TRUE(E->ModifiedAfterEnter());
    LeaveRow(K.Record);
  }
  const TRows After = Values();
  for (int Row : {1, 3})
    EXPECT_NE(After[Row][ekPic].find(":424D"), std::string::npos) << After[Row][ekPic];  // a bitmap file
  EXPECT_NE(After[2][ekPic].find(":FFD8"), std::string::npos) << After[2][ekPic];  // a JPEG file
  EXPECT_EQ(Shown, std::vector<std::string>{});
}

// The window manager makes the form too short for the edited row: the cell
// cannot come back whole. A character the input method commits is refused
// aloud, both its bytes: no list opens off the grid and nothing is typed
// into the editor out of sight.
TEST_F(DBRefusedEditTest, ACharacterForAnEditorWhoseCellCannotComeBackIsRefused) {
  Cols[ekTitle]->SetIndex(ekWho);
  AsCombo(Cols[ekTitle]);
  FocusCell(2, Cols[ekTitle]);
  Press(VK_F2);
  auto* E = dynamic_cast<TuxCustomDropDownEdit*>(Editing()->Editor());
  ASSERT_NE(E, nullptr);
  const AnsiString Before = E->Text();
  const BackendWindowId Id = reinterpret_cast<BackendWindowId>(Form->Handle());
  hb->PlaceFromDesktop(Id, RECT{Form->Left(), Form->Top(), Form->Left() + Form->Width(), Form->Top() + 60});
  Pump();
  ASSERT_TRUE(E->Focused());
  AnswerButton(mrOk);
  Type("乙");
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_EQ(E->Text(), Before);
  EXPECT_EQ(Messages(), std::vector<std::string>{"当前单元格无法完整显示，不能编辑：输入的文字没有写入。"});
  EXPECT_EQ(PendingDialogAnswers(), 0);
}
