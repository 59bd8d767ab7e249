// The lookup combo box on a real SQLite lookup table (a story's characters),
// shown on a headless form: completion of typed Chinese text (also through
// the input method's WM_IME_CHAR) and incremental filtering of the open list;
// the drop-down grid by keys, wheel and mouse, with automatic scrolling while
// the button is held below the list; a key without text that gets its text
// once the row is added; the editor and its form freed while the list is open;
// published properties through window descriptions; lookup fields defining
// the list; and the default repository items by field kind.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/data_init.h"
#include "editors/editors_init.h"
#include "editors/tests/uxeditorstest.h"
#include "editors_more/editors_more_init.h"
#include "framework/framework_init.h"
#include "grid/grid_init.h"
#include "grid/uxdbdefaults.h"
#include "grid/uxlookupcombobox.h"
#include "grid/uxlookupgrid.h"
#include "grid/uxlookupgridinfo.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/classes/filer.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/db/ado.h"
#include "platform/db/init.h"
#include "platform/rtl/strings.h"
#include "platform/win/messages.h"

namespace {

AnsiString LkA(const char* Utf8) { return Utf8ToAnsi(Utf8); }

// The characters of the story: id, name, residence.
const char* const kLookupPeople[][2] = {
    {"林黛玉", "潇湘馆"}, {"贾宝玉", "怡红院"}, {"薛宝钗", "蘅芜苑"}, {"贾母", "荣庆堂"},   {"王熙凤", "荣国府"},
    {"史湘云", "枕霞阁"}, {"妙玉", "栊翠庵"},   {"李纨", "稻香村"},   {"贾探春", "秋爽斋"}, {"晴雯", "怡红院"},
    {"袭人", "怡红院"},   {"香菱", "蘅芜苑"},   {"平儿", "荣国府"},   {"紫鹃", "潇湘馆"},   {"鸳鸯", "荣庆堂"},
    {"麝月", "怡红院"},   {"惜春", "暖香坞"},   {"迎春", "紫菱洲"},   {"尤氏", "宁国府"},   {"秦可卿", "宁国府"},
};
constexpr int kLookupPeopleCount = 20;

// A folder of the test's own with the story file in it.
struct TLookupStory {
  std::string Dir, File;
  TLookupStory() {
    std::string Tmpl = (std::filesystem::temp_directory_path() / "pvlookupXXXXXX").string();
    if (!mkdtemp(Tmpl.data())) std::abort();
    Dir = Tmpl;
    File = Dir + "/story.t";
    Exec("CREATE TABLE people (rid INTEGER PRIMARY KEY, id INTEGER, name TEXT(20), home TEXT(20));"
         "CREATE TABLE scenes (sid INTEGER PRIMARY KEY, title TEXT(40), person INTEGER);"
         "INSERT INTO scenes VALUES (1, 'a', 2);");
    for (int I = 0; I < kLookupPeopleCount; ++I)
      Exec("INSERT INTO people (id, name, home) VALUES (" + std::to_string(I + 1) + ", '" + kLookupPeople[I][0] + "', '" +
           kLookupPeople[I][1] + "')");
  }
  ~TLookupStory() {
    std::error_code Ec;
    std::filesystem::remove_all(Dir, Ec);
  }
  void Exec(const std::string& Sql) const {
    sqlite3* Db = nullptr;
    sqlite3_open(File.c_str(), &Db);
    sqlite3_exec(Db, Sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(Db);
  }
};

class LookupComboTest : public CtlTest {
 protected:
  TLookupStory* Story = nullptr;
  TForm* Form = nullptr;
  TADOConnection* Conn = nullptr;
  TADOTable* People = nullptr;
  TDataSource* Source = nullptr;

  void SetUp() override {
    CtlTest::SetUp();
    SetCursorPos(0, 0);
    InitDataAccess();
    InitFramework();
    InitData();
    InitDataSetAdapters();
    InitPageControl();
    InitEditors();
    InitGrid();
    Story = new TLookupStory;
    Conn = new TADOConnection(nullptr);
    Conn->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Story->File);
    Conn->LoginPrompt = false;
    People = new TADOTable(nullptr);
    People->SetConnection(Conn);
    People->SetTableName("people");
    People->Open();
    Source = new TDataSource(nullptr);
    Source->SetDataSet(People);
    Form = new TForm(nullptr, 0);
    Form->SetBounds(100, 100, 420, 320);
    Form->SetColor(clBtnFace);
    Form->Show();
    Pump();
  }
  void TearDown() override {
    delete Form;
    Form = nullptr;
    delete Source;
    delete People;
    delete Conn;
    delete Story;
    FinalizeGrid();
    FinalizeEditors();
    FinalizePageControl();
    FinalizeData();
    FinalizeFramework();
    CtlTest::TearDown();
  }

  // A lookup combo box over the people: key "id", columns name and home.
  TuxLookupComboBox* NewLookup(int Y = 20, TComponent* Owner = nullptr, TWinControl* Parent = nullptr) {
    auto* E = NewObject<TuxLookupComboBox>(Owner ? Owner : Form);
    E->SetBounds(20, Y, 180, 21);
    E->SetParent(Parent ? Parent : Form);
    TFont F;
    F.SetName(LkA("宋体"));
    F.SetHeight(-12);
    E->GetStyle()->SetFont(&F);
    TuxLookupComboBoxProperties* P = E->Properties();
    P->SetListSource(Source);
    P->SetKeyFieldNames("id");
    P->SetListFieldNames("name;home");
    Pump();
    return E;
  }
  TuxCustomLookupDBGrid* GridOf(TuxLookupComboBox* E) { return E->GetActiveProperties()->Grid(); }
  void Focus(TWinControl* E) {
    E->SetFocus();
    Pump();
  }
  void Press(unsigned Vk, unsigned Modifiers = 0) {
    hb->Key(Vk, Modifiers);
    Pump();
  }
  void Commit(const char* Utf8) {
    hb->CommitText(Utf8);
    Pump();
  }
  void Open(TuxLookupComboBox* E) {
    Press(VK_F4);
    ASSERT_TRUE(E->DroppedDown());
  }
  // The screen point in the middle of a list row (scanned through the grid's hit test).
  TPoint RowPoint(TuxCustomLookupGrid* G, int Row) {
    for (int Y = 0; Y < G->ClientHeight(); ++Y) {
      TuxLookupGridHitTest H = G->HitTest(TPoint{20, Y});
      if (H.Kind == lghtRows && H.RowIndex == Row) return G->ClientToScreen(TPoint{20, Y + 3});
    }
    ADD_FAILURE() << "row " << Row << " not shown";
    return TPoint{0, 0};
  }
  int FocusedKey(TuxLookupComboBox* E) {
    TuxLookupGridDBDataController* DC = GridOf(E)->DataController();
    Variant K;
    DC->GetRecordKeyValue(DC->GetFocusedRecordIndex(), K);
    return K.AsInteger();
  }
  int EditKey(TuxLookupComboBox* E) {
    Variant V = E->EditValue();
    return VarIsNull(V) ? -1 : V.AsInteger();
  }
  // The value of the text being typed (the edit value itself follows on
  // Enter or when the focus leaves).
  int EditingKey(TuxLookupComboBox* E) {
    Variant V;
    E->GetEditingValue(V);
    return VarIsNull(V) ? -1 : V.AsInteger();
  }
};

TEST_F(LookupComboTest, TypedChineseCompletesFromTheListAndSetsTheKey) {
  TuxLookupComboBox* E = NewLookup();
  Focus(E);
  Commit("贾");
  EXPECT_EQ(E->Text(), LkA("贾宝玉"));
  EXPECT_EQ(E->SelStart(), 2) << "the typed character stays, whole";
  EXPECT_EQ(E->SelLength(), 4) << "the completed part is selected";
  EXPECT_EQ(EditingKey(E), 2);
  EXPECT_EQ(EditKey(E), -1) << "taken on Enter";
  Commit("母");
  EXPECT_EQ(E->Text(), LkA("贾母"));
  EXPECT_EQ(E->SelLength(), 0);
  EXPECT_EQ(EditingKey(E), 4);

  // The input method's characters arrive as WM_IME_CHAR too: lead and trail
  // byte of 林 in one message.
  E->SelectAll();
  const AnsiString Lin = LkA("林");
  const WPARAM Code = (WPARAM(Byte(Lin[0])) << 8) | Byte(Lin[1]);
  SendMessageA(E->InnerTextEdit()->Handle(), WM_IME_CHAR, Code, 1);
  Pump();
  EXPECT_EQ(E->Text(), LkA("林黛玉"));
  EXPECT_EQ(E->SelStart(), 2);
  EXPECT_EQ(EditingKey(E), 1);

  // A character no name starts with after the typed one is dropped (the
  // list style keeps to the list): the completion stays.
  E->SelectAll();
  Commit("贾");
  Commit("林");
  EXPECT_EQ(E->Text(), LkA("贾宝玉"));
  EXPECT_EQ(EditingKey(E), 2);
  Press(VK_RETURN);
  EXPECT_EQ(EditKey(E), 2);
  EXPECT_EQ(E->Text(), LkA("贾宝玉"));
}

TEST_F(LookupComboTest, IncrementalFilteringNarrowsTheOpenListToTheTypedPrefix) {
  struct Case {
    TuxEditDropDownListStyle Style;
    int RowsAfterMismatch;
  } Cases[] = {{lsEditFixedList, 3}, {lsFixedList, 1}, {lsEditList, 0}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(int(C.Style));
    TuxLookupComboBox* E = NewLookup();
    E->Properties()->SetDropDownListStyle(C.Style);
    Focus(E);
    Open(E);
    TuxCustomLookupDBGrid* G = GridOf(E);
    EXPECT_EQ(G->RowCount(), kLookupPeopleCount);
    const int FullHeight = G->ClientHeight();
    EXPECT_EQ(FullHeight, G->GetHeightForRows(8)) << "sized for DropDownRows";
    Commit("贾");
    ASSERT_TRUE(E->DroppedDown());
    EXPECT_EQ(G->RowCount(), 3) << "贾宝玉, 贾母, 贾探春";
    EXPECT_EQ(G->ClientHeight(), G->GetHeightForRows(3)) << "the list shrinks to its rows";
    EXPECT_EQ(FocusedKey(E), 2);
    Commit("母");
    EXPECT_EQ(G->RowCount(), 1);
    EXPECT_EQ(FocusedKey(E), 4);
    // Back to 贾, then a prefix that matches nothing.
    E->SetSelection(0, int(E->Text().size()));
    Commit("贾");
    EXPECT_EQ(G->RowCount(), 3);
    if (C.Style == lsEditList) {
      E->SetSelection(int(E->Text().size()), 0);
      Commit("王");
    } else {
      Commit("王");
    }
    // The edit list keeps its rows; the fixed list starts over from the
    // character (王熙凤); the free list shows that nothing matches.
    EXPECT_EQ(G->RowCount(), C.RowsAfterMismatch);
    Press(VK_ESCAPE);
    EXPECT_FALSE(E->DroppedDown());
    EXPECT_EQ(G->RowCount(), kLookupPeopleCount) << "closing ends the filtering";
    delete E;
  }
}

TEST_F(LookupComboTest, DropDownGridByKeysWheelAndMouse) {
  TuxLookupComboBox* E = NewLookup();
  E->SetEditValue(Variant(3));
  EXPECT_EQ(E->Text(), LkA("薛宝钗"));
  Focus(E);
  Open(E);
  TuxCustomLookupDBGrid* G = GridOf(E);
  EXPECT_EQ(FocusedKey(E), 3) << "the list opens on the current key";
  // Keys move the focused row; the edit value waits for Enter.
  Press(VK_DOWN);
  Press(VK_DOWN);
  EXPECT_EQ(FocusedKey(E), 5);
  EXPECT_EQ(EditKey(E), 3);
  Press(VK_NEXT);
  EXPECT_EQ(G->FocusedRowIndex(), G->TopRowIndex() + G->VisibleRowCount() - 1);
  Press(VK_END, HeadlessBackend::Ctrl);
  EXPECT_EQ(FocusedKey(E), kLookupPeopleCount);
  EXPECT_EQ(G->TopRowIndex(), kLookupPeopleCount - G->VisibleRowCount()) << "the last row is shown";
  Press(VK_HOME, HeadlessBackend::Ctrl);
  EXPECT_EQ(FocusedKey(E), 1);
  EXPECT_EQ(G->TopRowIndex(), 0);
  Press(VK_DOWN);
  Press(VK_RETURN);
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_EQ(EditKey(E), 2);
  EXPECT_EQ(E->Text(), LkA("贾宝玉"));

  // The wheel scrolls the open list.
  Open(E);
  const TPoint Mid = RowPoint(G, 2);
  hb->Wheel(Mid.x, Mid.y, -120);
  Pump();
  EXPECT_GT(G->TopRowIndex(), 0);
  hb->Wheel(Mid.x, Mid.y, 120);
  Pump();
  EXPECT_EQ(G->TopRowIndex(), 0);

  // A click on a row takes it and closes the list.
  hb->AdvanceClock(2000);
  const TPoint Row4 = RowPoint(G, 4);
  hb->MouseMove(Row4.x, Row4.y);
  Pump();
  EXPECT_EQ(FocusedKey(E), 5) << "the row under the mouse is focused";
  hb->Click(Row4.x, Row4.y);
  Pump();
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_EQ(EditKey(E), 5);
  EXPECT_EQ(E->Text(), LkA("王熙凤"));
}

TEST_F(LookupComboTest, HoldingTheButtonBelowTheListScrollsOneRowAtATime) {
  TuxLookupComboBox* E = NewLookup();
  E->SetEditValue(Variant(1));
  Focus(E);
  Open(E);
  TuxCustomLookupDBGrid* G = GridOf(E);
  const int Visible = G->VisibleRowCount();
  ASSERT_GE(Visible, 2);
  hb->AdvanceClock(2000);
  const TPoint First = RowPoint(G, 0);
  hb->MouseMove(First.x, First.y);
  Pump();
  hb->MouseDown(First.x, First.y);
  Pump();
  EXPECT_TRUE(G->Pressed());
  const TPoint Below = G->ClientToScreen(TPoint{20, G->ClientHeight() + 12});
  hb->MouseMove(Below.x, Below.y);
  Pump();
  EXPECT_EQ(G->ScrollState(), uxlgssDown);
  // Each tick focuses the row just below the visible ones: one row a step.
  for (int Step = 1; Step <= 3; ++Step) {
    hb->AdvanceClock(50);
    Pump();
    EXPECT_EQ(G->FocusedRowIndex(), Visible - 1 + Step) << Step;
    EXPECT_EQ(G->TopRowIndex(), Step) << Step;
  }
  // Released outside the rows: closed without taking the row.
  hb->MouseUp(Below.x, Below.y);
  Pump();
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_EQ(EditKey(E), 1);
  EXPECT_EQ(E->Text(), LkA("林黛玉"));

  // Released over a row: accepted.
  Open(E);
  const TPoint Row1 = RowPoint(G, 1);
  hb->AdvanceClock(2000);
  hb->MouseMove(Row1.x, Row1.y);
  Pump();
  hb->MouseDown(Row1.x, Row1.y);
  Pump();
  const TPoint Row3 = RowPoint(G, 3);
  hb->MouseMove(Row3.x, Row3.y);
  Pump();
  hb->MouseUp(Row3.x, Row3.y);
  Pump();
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_EQ(EditKey(E), FocusedKey(E));
  EXPECT_EQ(E->Text(), LkA(kLookupPeople[EditKey(E) - 1][0]));
}

TEST_F(LookupComboTest, KeyWithoutTextGetsItsTextOnceTheRowIsAdded) {
  for (bool GridMode : {false, true}) {
    SCOPED_TRACE(GridMode ? "grid mode" : "all records");
    TuxLookupComboBox* E = NewLookup();
    E->Properties()->SetGridMode(GridMode);
    const int Key = GridMode ? 98 : 99;
    E->SetEditValue(Variant(Key));
    Pump();
    EXPECT_EQ(E->Text(), "") << "no such row yet";
    EXPECT_EQ(EditKey(E), Key) << "the value stays";
    People->Append();
    People->FieldByName("id")->SetAsInteger(Key);
    People->FieldByName("name")->SetAsString(LkA("刘姥姥"));
    People->FieldByName("home")->SetAsString(LkA("乡下"));
    People->Post();
    Pump();
    EXPECT_EQ(E->Text(), LkA("刘姥姥"));
    AnsiString T;
    E->GetActiveProperties()->GetDisplayText(Variant(Key), T);
    EXPECT_EQ(T, LkA("刘姥姥"));
    // A changed name is shown too (a kept text is dropped with the change).
    ASSERT_TRUE(People->Locate("id", Variant(Key), TLocateOptions()));
    People->Edit();
    People->FieldByName("name")->SetAsString(LkA("刘老老"));
    People->Post();
    Pump();
    E->GetActiveProperties()->GetDisplayText(Variant(Key), T);
    EXPECT_EQ(T, LkA("刘老老"));
    delete E;
  }
}

TEST_F(LookupComboTest, GridModeKeepsOnlyFoundTexts) {
  TuxLookupComboBox* E = NewLookup();
  TuxLookupComboBoxProperties* P = E->Properties();
  P->SetGridMode(true);
  ASSERT_TRUE(P->IsGridMode());
  AnsiString T;
  P->GetDisplayText(Variant(7), T);
  EXPECT_EQ(T, LkA("妙玉"));
  EXPECT_EQ(P->LookupList()->Count(), 1);
  // The second request is answered from the kept text.
  P->GetDisplayText(Variant(7), T);
  EXPECT_EQ(T, LkA("妙玉"));
  P->GetDisplayText(Variant(500), T);
  EXPECT_EQ(T, "");
  EXPECT_EQ(P->LookupList()->Count(), 1) << "a key not found is not kept";
  People->Close();
  People->Open();
  EXPECT_EQ(P->LookupList()->Count(), 0) << "reopening drops the kept texts";
  for (int K = 1; K <= kLookupPeopleCount; ++K) P->GetDisplayText(Variant(K), T);
  EXPECT_EQ(P->LookupList()->Count(), kLookupPeopleCount);
  P->SetGridMode(false);
  EXPECT_EQ(P->LookupList(), nullptr);
}

// In grid mode the list's scroll bar stands for the whole dataset: its
// positions are record numbers.
TEST_F(LookupComboTest, GridModeListScrollsByRecordNumbers) {
  TuxLookupComboBox* E = NewLookup();
  E->Properties()->SetGridMode(true);
  GridOf(E)->DataController()->DataModeController()->SetGridModeBufferCount(10);
  E->SetEditValue(Variant(1));
  Focus(E);
  Open(E);
  TuxCustomLookupDBGrid* G = GridOf(E);
  TuxLookupGridDBDataController* DC = G->DataController();
  ASSERT_TRUE(DC->IsGridMode());
  ASSERT_TRUE(DC->IsDataSetSequenced());
  EXPECT_LE(G->RowCount(), 10) << "a window of the list";
  const int Visible = G->VisibleRowCount();
  G->UpdateScrollBars();
  const TuxScrollBarData& Bar = G->VScrollBar()->Data;
  EXPECT_EQ(Bar.Max, kLookupPeopleCount + Visible - 2);
  EXPECT_EQ(Bar.PageSize, Visible);
  EXPECT_EQ(Bar.Position, DC->GetDataSetRecNo() - 1);
  int Pos = 14;
  G->Scroll(sbVertical, scPosition, Pos);
  EXPECT_EQ(DC->GetDataSetRecNo(), 15);
  EXPECT_EQ(Pos, 14);
  Pos = 0;
  G->Scroll(sbVertical, scLineDown, Pos);
  EXPECT_EQ(Pos, DC->GetDataSetRecNo() - 1);
  EXPECT_EQ(FocusedKey(E), DC->GetDataSetRecNo()) << "the line moves the focused row";
  // The text of a key outside the loaded window is found in the dataset.
  AnsiString T;
  E->Properties()->GetDisplayText(Variant(20), T);
  EXPECT_EQ(T, LkA("秦可卿"));
  Press(VK_ESCAPE);
  EXPECT_EQ(EditKey(E), 1);
}

TEST_F(LookupComboTest, FreeingTheEditorOrItsFormWhileTheListIsOpen) {
  // The editor itself.
  TuxLookupComboBox* E = NewLookup();
  Focus(E);
  Open(E);
  delete E;
  Pump();
  // A repository item's list outlives the editor that showed it.
  auto* Item = static_cast<TuxEditRepositoryLookupComboBoxItem*>(
      uxGetDefaultEditRepository()->CreateItem(TuxEditRepositoryLookupComboBoxItem::StaticClass()));
  Item->Properties()->SetListSource(Source);
  Item->Properties()->SetKeyFieldNames("id");
  Item->Properties()->SetListFieldNames("name");
  E = NewLookup();
  E->SetRepositoryItem(Item);
  Focus(E);
  Open(E);
  EXPECT_EQ(E->GetActiveProperties()->Grid(), Item->Properties()->Grid());
  delete E;
  Pump();
  EXPECT_EQ(Item->Properties()->Grid()->Parent(), nullptr);
  EXPECT_FALSE(Item->Properties()->GetListDataController()->IsExternalLocked()) << "the list lock is given back";
  E = NewLookup();
  E->SetRepositoryItem(Item);
  Focus(E);
  Open(E);
  Press(VK_DOWN);
  Press(VK_RETURN);
  EXPECT_FALSE(E->Text().empty());
  // The whole form, with the list open.
  Open(E);
  delete Form;
  Form = nullptr;
  Pump();
  EXPECT_EQ(Item->Properties()->Grid()->Parent(), nullptr);
  delete Item;
}

const char* const kLookupFormText = R"(object LookupForm1: TForm
  Left = 100
  Top = 100
  Width = 360
  Height = 240
  object PeopleSource: TDataSource
  end
  object Lookup1: TuxLookupComboBox
    Left = 8
    Top = 8
    Width = 200
    Height = 21
    Properties.DropDownListStyle = lsFixedList
    Properties.DropDownRows = 5
    Properties.GridMode = True
    Properties.IncrementalFiltering = False
    Properties.KeyFieldNames = 'id'
    Properties.ListColumns = <
      item
        FieldName = 'home'
      end
      item
        FieldName = 'name'
      end>
    Properties.ListFieldIndex = 1
    Properties.ListOptions.GridLines = glNone
    Properties.ListOptions.ShowHeader = False
    Properties.ListSource = PeopleSource
    EditValue = 4
    TabOrder = 0
  end
end
)";

TEST_F(LookupComboTest, PublishedPropertiesThroughWindowDescriptions) {
  auto* F = dynamic_cast<TForm*>(ReadComponentFromText(kLookupFormText, nullptr));
  ASSERT_NE(F, nullptr);
  auto* E = dynamic_cast<TuxLookupComboBox*>(F->FindComponent("Lookup1"));
  auto* S = dynamic_cast<TDataSource*>(F->FindComponent("PeopleSource"));
  ASSERT_NE(E, nullptr);
  ASSERT_NE(S, nullptr);
  TuxLookupComboBoxProperties* P = E->Properties();
  EXPECT_EQ(P->DropDownListStyle(), lsFixedList);
  EXPECT_EQ(P->DropDownRows(), 5);
  EXPECT_TRUE(P->GridMode());
  EXPECT_FALSE(P->IncrementalFiltering());
  EXPECT_EQ(P->KeyFieldNames(), "id");
  EXPECT_EQ(P->ListFieldNames(), "home;name");
  EXPECT_EQ(P->ListFieldIndex(), 1);
  EXPECT_EQ(P->ListOptions()->GridLines(), glNone);
  EXPECT_FALSE(P->ListOptions()->ShowHeader());
  EXPECT_EQ(P->ListSource(), S);
  S->SetDataSet(People);
  F->Show();
  Pump();
  EXPECT_EQ(E->Text(), LkA("贾母")) << "the name column shows";
  F->Hide();
  AnsiString Out = WriteComponentToText(F);
  for (const char* Line : {"Properties.KeyFieldNames = 'id'", "Properties.ListFieldIndex = 1",
                           "Properties.ListSource = PeopleSource", "Properties.GridMode = True",
                           "FieldName = 'home'", "Properties.ListOptions.GridLines = glNone"})
    EXPECT_NE(Out.find(Line), AnsiString::npos) << Line << "\n" << Out;
  EXPECT_EQ(Out.find("Properties.DropDownWidth"), AnsiString::npos) << "defaults are not written";
  EXPECT_EQ(Out.find("ListFieldNames"), AnsiString::npos) << "the columns carry the names";
  delete F;
  F = dynamic_cast<TForm*>(ReadComponentFromText(Out, nullptr));
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(WriteComponentToText(F), Out);
  delete F;
}

// The drop-down button every lookup combo box has is not written to the
// description; a description that names it (or more buttons) still loads.
TEST_F(LookupComboTest, TheDropDownButtonAloneIsNotWritten) {
  TuxLookupComboBox* E = NewLookup();
  E->SetName("Lookup1");
  Source->SetName("PeopleSource");
  auto* Repo = NewObject<TuxEditRepository>(Form);
  Repo->SetName("Repo1");
  TuxEditRepositoryItem* Item = Repo->CreateItemEx(TuxEditRepositoryLookupComboBoxItem::StaticClass(), Form);
  Item->SetName("RepoLookup");
  Form->Hide();
  AnsiString Out = WriteComponentToText(Form);
  EXPECT_EQ(Out.find("Properties.Buttons"), AnsiString::npos) << Out;
  ASSERT_NE(Out.find("object Lookup1: TuxLookupComboBox"), AnsiString::npos) << Out;
  ASSERT_NE(Out.find("object RepoLookup: TuxEditRepositoryLookupComboBoxItem"), AnsiString::npos) << Out;
  // A second button is written, and comes back.
  E->Properties()->Buttons()->Add();
  Out = WriteComponentToText(Form);
  EXPECT_NE(Out.find("Properties.Buttons"), AnsiString::npos) << Out;
  // A description written with the single button loads one button.
  const char* Text = R"(object LookupForm2: TForm
  object Lookup2: TuxLookupComboBox
    Properties.Buttons = <
      item
      end>
  end
end
)";
  auto* F = dynamic_cast<TForm*>(ReadComponentFromText(Text, nullptr));
  ASSERT_NE(F, nullptr);
  auto* L = dynamic_cast<TuxLookupComboBox*>(F->FindComponent("Lookup2"));
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(L->Properties()->Buttons()->Count(), 1);
  EXPECT_EQ(WriteComponentToText(F).find("Properties.Buttons"), AnsiString::npos);
  delete F;
}

TEST_F(LookupComboTest, RegisteredKindFilterHelperAndRepositoryItem) {
  TClass C = uxGetEditPropertiesRegistry()->FindByClassName("TuxLookupComboBoxProperties");
  ASSERT_EQ(C, TuxLookupComboBoxProperties::StaticClass());
  const int I = uxGetEditPropertiesRegistry()->ItemsList()->IndexOfClass(C);
  EXPECT_EQ(uxGetEditPropertiesRegistry()->GetDescription(I), "LookupComboBox");
  EXPECT_EQ(GetClass("TuxEditRepositoryLookupComboBoxItem"), TuxEditRepositoryLookupComboBoxItem::StaticClass());
  TuxFilterEditHelperClass H = uxGetFilterEditsController()->LookupHelper(TuxLookupComboBoxProperties::StaticClass());
  ASSERT_NE(H, nullptr);
  EXPECT_EQ(H->GetEditClass(), TuxLookupComboBox::StaticClass());
  TuxFilterBuilderOperators Ops;
  std::unique_ptr<TuxLookupComboBoxProperties> PropsObj(NewObject<TuxLookupComboBoxProperties>(nullptr));
  TuxLookupComboBoxProperties& Props = *PropsObj;
  H->SupportedFilterOperators(&Props, nullptr, Ops, true);
  TuxFilterBuilderOperators Expected;
  for (int Op : {fboEqual, fboNotEqual, fboBlanks, fboNonBlanks}) Expected.set(Op);
  EXPECT_EQ(Ops, Expected);
  // The value editor of a filter: a fixed list that sizes itself.
  Props.SetListSource(Source);
  Props.SetKeyFieldNames("id");
  Props.SetListFieldNames("name");
  std::unique_ptr<TuxLookupComboBoxProperties> ValueObj(NewObject<TuxLookupComboBoxProperties>(nullptr));
  TuxLookupComboBoxProperties& Value = *ValueObj;
  H->PrepareProperties(&Value, &Props, false);
  EXPECT_EQ(Value.DropDownListStyle(), lsFixedList);
  EXPECT_TRUE(Value.DropDownAutoSize());
  EXPECT_TRUE(Value.DropDownSizeable());
  EXPECT_EQ(Value.KeyFieldNames(), "id");
  // Its value and text.
  TuxLookupComboBox* E = NewLookup();
  E->SetEditValue(Variant(6));
  AnsiString Text;
  Variant V;
  H->GetFilterValue(E, E->Properties(), Text, V);
  EXPECT_EQ(V.AsInteger(), 6);
  EXPECT_EQ(Text, LkA("史湘云"));
}

// A lookup field of the scenes defines the list: its dataset, key and result.
TEST_F(LookupComboTest, LookupFieldDefinesTheList) {
  TADOTable Scenes(nullptr);
  Scenes.SetConnection(Conn);
  Scenes.SetTableName("scenes");
  TIntegerField Sid(nullptr), Person(nullptr);
  Sid.SetFieldName("sid");
  Person.SetFieldName("person");
  TStringField Who(nullptr);
  Who.SetFieldName("who");
  Who.SetSize(20);
  Who.SetFieldKind(fkLookup);
  Who.SetLookupDataSet(People);
  Who.KeyFields = "person";
  Who.LookupKeyFields = "id";
  Who.LookupResultField = "name";
  for (TField* Fl : {static_cast<TField*>(&Sid), static_cast<TField*>(&Person), static_cast<TField*>(&Who)})
    Fl->SetDataSet(&Scenes);
  Scenes.Open();
  TDataSource ScenesSource(nullptr);
  ScenesSource.SetDataSet(&Scenes);
  {
    std::unique_ptr<TuxLookupComboBoxProperties> PObj(NewObject<TuxLookupComboBoxProperties>(nullptr));
    TuxLookupComboBoxProperties& P = *PObj;
    P.SetListFieldNames("home");
    std::unique_ptr<TuxCustomDBEditDefaultValuesProvider> ProviderObj(
        NewObject<TuxCustomDBEditDefaultValuesProvider>(nullptr));
    TuxCustomDBEditDefaultValuesProvider& Provider = *ProviderObj;
    Provider.SetDataSource(&ScenesSource);
    Provider.SetField(&Who);
    P.SetDefaultValuesProvider(&Provider);
    P.Changed();
    EXPECT_TRUE(P.IsDefinedByLookupField());
    EXPECT_EQ(P.ListFieldNames(), "name;home") << "the result field's column comes first";
    EXPECT_EQ(P.KeyFieldNames(), "id");
    EXPECT_EQ(P.ListFieldIndex(), 0);
    EXPECT_EQ(P.ListSource(), nullptr) << "the lookup field's own source stays hidden";
    EXPECT_EQ(P.Grid()->DataSource(), P.LookupSource());
    EXPECT_EQ(P.LookupSource()->DataSet(), People);
    EXPECT_THROW(P.SetKeyFieldNames("name"), EDatabaseError);
    EXPECT_THROW(P.SetListFieldIndex(1), EDatabaseError);
    EXPECT_THROW(P.SetListSource(Source), EDatabaseError);
    AnsiString T;
    P.GetDisplayText(Variant(2), T);
    EXPECT_EQ(T, LkA("贾宝玉"));
    P.SetDefaultValuesProvider(nullptr);
  }
  {
    // A list fed from the edited field's own dataset is refused.
    std::unique_ptr<TuxLookupComboBoxProperties> PObj(NewObject<TuxLookupComboBoxProperties>(nullptr));
    TuxLookupComboBoxProperties& P = *PObj;
    std::unique_ptr<TuxCustomDBEditDefaultValuesProvider> ProviderObj(
        NewObject<TuxCustomDBEditDefaultValuesProvider>(nullptr));
    TuxCustomDBEditDefaultValuesProvider& Provider = *ProviderObj;
    Provider.SetField(&Person);
    P.SetDefaultValuesProvider(&Provider);
    EXPECT_THROW(P.SetListSource(&ScenesSource), EDatabaseError);
    EXPECT_NO_THROW(P.SetListSource(Source));
    P.SetDefaultValuesProvider(nullptr);
  }
  Scenes.Close();
  for (TField* Fl : {static_cast<TField*>(&Sid), static_cast<TField*>(&Person), static_cast<TField*>(&Who)})
    Fl->SetDataSet(nullptr);
}

TEST_F(LookupComboTest, ListSearchesAndSizesByRows) {
  TuxLookupComboBox* E = NewLookup();
  TuxLookupComboBoxProperties* P = E->Properties();
  // Column index beyond the columns: the last column; negative: the first.
  P->SetListFieldIndex(7);
  EXPECT_EQ(P->ListFieldIndex(), 1);
  P->SetListFieldIndex(-3);
  EXPECT_EQ(P->ListFieldIndex(), 0);
  // Searches ignore case and compare whole texts or their beginnings.
  EXPECT_EQ(P->FindByText(1, LkA("荣国府"), false), 4);
  EXPECT_EQ(P->FindByText(0, LkA("贾"), true), 1);
  EXPECT_EQ(P->FindByText(0, LkA("贾"), false), -1);
  // Rows of the drop-down: DropDownRows, fewer records, at least one.
  TuxCustomLookupEditLookupData* L = E->LookupData();
  TSize S;
  L->GetListPreferredSize(0, 0, S);
  EXPECT_EQ(S.cy, P->GetHeightForRows(8));
  EXPECT_EQ(S.cx, P->GetListWidth());
  P->SetDropDownRows(30);
  L->GetListPreferredSize(0, 0, S);
  EXPECT_EQ(S.cy, P->GetHeightForRows(kLookupPeopleCount));
  People->Close();
  L->GetListPreferredSize(0, 0, S);
  EXPECT_EQ(S.cy, P->GetHeightForRows(1));
  EXPECT_TRUE(L->IsEmpty());
  People->Open();
  // A column bound to no field: no caption, the default width.
  TuxLookupDBGridColumn* Loose = P->ListColumns()->Add();
  EXPECT_EQ(Loose->Caption(), "");
  EXPECT_EQ(Loose->Width(), 64);
  EXPECT_EQ(P->ListColumns()->Items(0)->Caption(), "name") << "a bound column shows its field's name";
  EXPECT_GT(P->ListColumns()->Items(0)->Width(), 20);
  // Without columns nothing is found.
  P->SetListFieldNames("");
  EXPECT_EQ(P->GetDisplayColumnIndex(), -1);
  AnsiString Text = LkA("贾"), Tail;
  EXPECT_FALSE(L->Locate(Text, Tail, false));
  EXPECT_TRUE(L->IsEmpty());
}

TEST_F(LookupComboTest, CompletionTakesTheRecordsLetterCase) {
  Story->Exec("DELETE FROM people; INSERT INTO people (id, name) VALUES (1, 'Abc'); INSERT INTO people (id, name) VALUES (2, 'abd');");
  People->Close();
  People->Open();
  TuxLookupComboBox* E = NewLookup();
  Focus(E);
  Press('A');  // the letter a
  EXPECT_EQ(E->Text(), "Abc");
  Press('B');
  EXPECT_EQ(E->Text(), "Abc");
  EXPECT_EQ(E->SelStart(), 2);
  EXPECT_EQ(E->SelLength(), 1);
  EXPECT_EQ(EditingKey(E), 1);
  // Down on the last record with the list closed goes round only when asked.
  E->SetEditValue(Variant(2));
  E->LookupData()->Go(ldNext, true);
  EXPECT_EQ(E->LookupData()->GetCurrentKey().AsInteger(), 1);
  E->LookupData()->SetCurrentKey(Variant(2));
  E->LookupData()->Go(ldNext, false);
  EXPECT_EQ(E->LookupData()->GetCurrentKey().AsInteger(), 2);
}

// With the list closed the keys move through the list's records (Home and
// End only in the fixed-list style, elsewhere they move the caret), and a
// double click on a box that may revert steps to the next record, from the
// last one round to the first.
TEST_F(LookupComboTest, ClosedListKeysAndDoubleClickStepThroughTheRecords) {
  TuxLookupComboBox* E = NewLookup();
  const struct {
    TuxEditDropDownListStyle Style;
    int From;
    unsigned Key, Modifiers;
    int To;
  } Cases[] = {
      {lsEditFixedList, 5, VK_DOWN, 0, 6},
      {lsEditFixedList, 5, VK_UP, 0, 4},
      {lsEditFixedList, 5, VK_NEXT, 0, 13},
      {lsEditFixedList, 13, VK_PRIOR, 0, 5},
      {lsEditFixedList, 5, VK_NEXT, HeadlessBackend::Ctrl, 20},
      {lsEditFixedList, 13, VK_PRIOR, HeadlessBackend::Ctrl, 1},
      {lsEditFixedList, 20, VK_DOWN, 0, 20},
      {lsEditFixedList, 1, VK_UP, 0, 1},
      {lsEditFixedList, 5, VK_HOME, HeadlessBackend::Ctrl, 5},
      {lsEditFixedList, 5, VK_END, 0, 5},
      {lsFixedList, 5, VK_HOME, 0, 1},
      {lsFixedList, 5, VK_END, 0, 20},
      {lsFixedList, 20, VK_DOWN, 0, 20},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(testing::Message() << K.Style << ": " << K.From << " key " << K.Key << " mod " << K.Modifiers);
    E->Properties()->SetDropDownListStyle(K.Style);
    E->SetEditValue(Variant(K.From));
    Focus(E);
    Press(K.Key, K.Modifiers);
    EXPECT_FALSE(E->DroppedDown());
    EXPECT_EQ(EditingKey(E), K.To);
    EXPECT_EQ(E->Text(), LkA(kLookupPeople[K.To - 1][0]));
    Press(VK_ESCAPE);
  }
  E->Properties()->SetDropDownListStyle(lsEditFixedList);
  E->Properties()->SetRevertable(true);
  for (const int From : {5, 20}) {
    SCOPED_TRACE(From);
    E->SetEditValue(Variant(From));
    Focus(E);
    const TPoint P = E->ClientToScreen(TPoint{30, 10});
    hb->AdvanceClock(2000);
    hb->DoubleClick(P.x, P.y);
    Pump();
    const int To = From == 20 ? 1 : From + 1;
    EXPECT_EQ(EditingKey(E), To);
    EXPECT_EQ(E->Text(), LkA(kLookupPeople[To - 1][0]));
  }
}

TEST_F(LookupComboTest, TwoKeyFieldsGiveArraysOfNulls) {
  TuxLookupComboBox* E = NewLookup();
  TuxLookupComboBoxProperties* P = E->Properties();
  P->SetKeyFieldNames("id;home");
  Variant K;
  P->GetNullKey(K);
  ASSERT_TRUE(VarIsArray(K));
  EXPECT_EQ(VarArrayHighBound(K, 1) - VarArrayLowBound(K, 1) + 1, 2);
  EXPECT_TRUE(VarIsNull(K.GetElement(0)));
  EXPECT_TRUE(VarIsNull(K.GetElement(1)));
  P->SetKeyFieldNames("id");
  P->GetNullKey(K);
  EXPECT_TRUE(VarIsNull(K));
}

// The key is the text: a typed name is the value in a free list.
TEST_F(LookupComboTest, KeyFieldThatIsTheListFieldMakesTheTextTheValue) {
  TuxLookupComboBox* E = NewLookup();
  TuxLookupComboBoxProperties* P = E->Properties();
  P->SetKeyFieldNames("name");
  EXPECT_FALSE(P->IsKeyTheListField()) << "only in a free list";
  P->SetDropDownListStyle(lsEditList);
  EXPECT_TRUE(P->IsKeyTheListField());
  Focus(E);
  Commit("刘姥姥");
  Variant V;
  E->GetEditingValue(V);
  EXPECT_EQ(VarToStr(V), LkA("刘姥姥"));
  // A name of the list is its own key too.
  E->SelectAll();
  Commit("妙玉");
  E->GetEditingValue(V);
  EXPECT_EQ(VarToStr(V), LkA("妙玉"));
}

class LookupDefaultItemsTest : public LookupComboTest {};

TEST_F(LookupDefaultItemsTest, DefaultItemsByFieldKind) {
  TuxEditDBRegisteredRepositoryItems* R = GetEditDBRegisteredRepositoryItems();
  TStringField Str(nullptr);
  TMemoField Memo(nullptr);
  TDateTimeField Stamp(nullptr);
  TDateField Day(nullptr);
  TTimeField Clock(nullptr);
  TGraphicField Picture(nullptr);
  TBlobField Blob(nullptr);
  TBooleanField Flag(nullptr);
  TFloatField Ratio(nullptr), Money(nullptr);
  TCurrencyField Price(nullptr);
  TIntegerField Count(nullptr);
  Money.SetCurrency(true);
  auto PropsOf = [&](TField* F) -> AnsiString {
    TuxEditRepositoryItem* I = R->GetItemByField(F);
    return I && I->Properties() ? I->Properties()->ClassName() : AnsiString("none");
  };
  // Without the choice editors registered, their kinds fall back to the
  // default (mask) item.
  struct Case {
    TField* Field;
    const char* Before;
    const char* After;
  } Cases[] = {
      {&Str, "TuxMaskEditProperties", "TuxMaskEditProperties"},
      {&Memo, "TuxMemoProperties", "TuxMemoProperties"},
      {&Stamp, "TuxMaskEditProperties", "TuxDateEditProperties"},
      {&Day, "TuxMaskEditProperties", "TuxDateEditProperties"},
      {&Clock, "TuxMaskEditProperties", "TuxTimeEditProperties"},
      {&Picture, "TuxMaskEditProperties", "TuxImageProperties"},
      {&Blob, "TuxMaskEditProperties", "TuxBlobEditProperties"},
      {&Flag, "TuxMaskEditProperties", "TuxCheckBoxProperties"},
      {&Ratio, "TuxMaskEditProperties", "TuxMaskEditProperties"},
      {&Money, "TuxMaskEditProperties", "TuxCurrencyEditProperties"},
      {&Price, "TuxMaskEditProperties", "TuxCurrencyEditProperties"},
      {&Count, "TuxMaskEditProperties", "TuxMaskEditProperties"},
      {nullptr, "TuxMaskEditProperties", "TuxMaskEditProperties"},
  };
  for (const Case& C : Cases) EXPECT_EQ(PropsOf(C.Field), C.Before) << (C.Field ? C.Field->ClassName() : "nil");
  // With them registered (a new start of the grid unit makes new items).
  FinalizeGrid();
  InitEditorsMore();
  InitGrid();
  R = GetEditDBRegisteredRepositoryItems();
  for (const Case& C : Cases) EXPECT_EQ(PropsOf(C.Field), C.After) << (C.Field ? C.Field->ClassName() : "nil");
  // A lookup field: a lookup combo box without header or grid lines.
  TStringField Who(nullptr);
  Who.SetFieldKind(fkLookup);
  auto* L = dynamic_cast<TuxLookupComboBoxProperties*>(R->GetItemByField(&Who)->Properties());
  ASSERT_NE(L, nullptr);
  EXPECT_FALSE(L->ListOptions()->ShowHeader());
  EXPECT_EQ(L->ListOptions()->GridLines(), glNone);
  EXPECT_EQ(L->DropDownListStyle(), lsEditFixedList);
  // A freed item leaves the registry.
  delete R->GetLookupItem();
  EXPECT_EQ(R->LookupItemCount(), 0);
  EXPECT_EQ(R->GetItemByField(&Who), R->GetFallbackItem());
  FinalizeGrid();
  FinalizeEditorsMore();
  InitGrid();
}

// The picture of the open list, written for looking at.
TEST_F(LookupComboTest, ReferenceImageOfTheOpenList) {
  TuxLookupComboBox* E = NewLookup(20);
  E->SetEditValue(Variant(2));
  Focus(E);
  Open(E);
  Press(VK_DOWN);
  TuxCustomLookupDBGrid* G = GridOf(E);
  EXPECT_TRUE(G->Options()->ShowHeader());
  EXPECT_GT(G->ClientHeight(), G->GetHeightForRows(1));
  if (const char* Dir = std::getenv("PV_WRITE_REFERENCE_IMAGES")) {
    TPoint TL = Form->ClientToScreen({0, 0});
    RECT R{TL.x, TL.y, TL.x + 320, TL.y + 240};
    hb->SaveScreenshot((std::filesystem::path(Dir) / "lookupcombobox_open.png").string(), &R);
  }
}

}  // namespace

namespace {
class LookupFreeTextTest : public LookupComboTest {};
}  // namespace

// In a free list, a text that names no record keeps the key while it is typed
// and takes the null key when the value is taken (Enter once the list is
// closed, or the focus leaving): the value never keeps the key of the text
// that was replaced. Typing opened the list (it filters as the text grows);
// the first Enter closes it.
TEST_F(LookupFreeTextTest, TextThatNamesNoRecordTakesTheNullKey) {
  auto* Next = new TEdit(Form);
  Next->SetParent(Form);
  Next->SetBounds(20, 200, 100, 21);
  for (bool ByEnter : {true, false}) {
    SCOPED_TRACE(ByEnter ? "Enter" : "Tab");
    TuxLookupComboBox* E = NewLookup();
    E->Properties()->SetDropDownListStyle(lsEditList);
    E->SetEditValue(Variant(1));
    Pump();
    ASSERT_EQ(E->Text(), LkA("林黛玉"));
    Focus(E);
    E->SelectAll();
    Press('Z');
    Press('Z');
    EXPECT_EQ(E->Text(), "zz");
    EXPECT_EQ(EditKey(E), 1) << "unchanged while typing";
    if (ByEnter) {
      ASSERT_TRUE(E->DroppedDown());
      Press(VK_RETURN);
      EXPECT_FALSE(E->DroppedDown());
      EXPECT_EQ(E->Text(), "zz");
      Press(VK_RETURN);
      EXPECT_TRUE(E->Focused());
    } else {
      Press(VK_TAB);
      EXPECT_TRUE(Next->Focused());
    }
    EXPECT_TRUE(VarIsNull(E->EditValue())) << VarToStr(E->EditValue());
    // A name of the list gives its key again.
    Focus(E);
    E->SelectAll();
    Commit("妙玉");
    Press(ByEnter ? VK_RETURN : VK_TAB);
    if (ByEnter && E->DroppedDown()) Press(VK_RETURN);
    EXPECT_EQ(EditKey(E), 7);
    delete E;
  }
}
