// Data-aware controls on a real SQLite file in a temporary folder, driven by
// synthetic input on the headless backend.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/controls/actnlist.h"
#include "platform/controls/dbctrls.h"
#include "platform/controls/dbgrids.h"
#include "platform/controls/dlgscript.h"
#include "platform/controls/stdctrls.h"
#include "platform/controls/stdwnd.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/db/ado.h"
#include "platform/db/sqlite_wrap.h"
#include "platform/rtl/strings.h"

namespace {

class TempFolder {
 public:
  TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "pvdbctlXXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

AnsiString A(const char* utf8) { return Utf8ToAnsi(utf8); }

// A settings-like table: names, long texts and a type, with Chinese text.
class DbCtl : public CtlTest {
 protected:
  TempFolder dir;
  TADOConnection* conn = nullptr;
  TADOTable* table = nullptr;
  TDataSource* ds = nullptr;
  TForm* form = nullptr;

  void SetUp() override {
    CtlTest::SetUp();
    RegisterStandardWindowClasses();
    {
      auto db = pvsql::Db::Create(dir.File("s.l"));
      db->Exec(
          "CREATE TABLE s (tid INTEGER PRIMARY KEY AUTOINCREMENT, tname TEXT(50), tvalue MEMO, ttype INTEGER);"
          "INSERT INTO s (tname, tvalue, ttype) VALUES ('人物', '张三\r\n李四', 110);"
          "INSERT INTO s (tname, tvalue, ttype) VALUES ('地点', '长安', 120);"
          "INSERT INTO s (tname, tvalue, ttype) VALUES ('物品', '宝剑', 130);");
    }
    form = NewObject<TForm>(Application, 0);
    form->SetBounds(40, 40, 500, 360);
    conn = new TADOConnection(form);
    conn->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dir.File("s.l"));
    table = new TADOTable(form);
    table->SetConnection(conn);
    table->SetTableName("s");
    table->Open();
    ds = new TDataSource(form);
    ds->SetDataSet(table);
  }
  void TearDown() override {
    delete form;
    form = nullptr;
    CtlTest::TearDown();
  }
  template <class T>
  T* Add(int x, int y, int w, int h) {
    T* c = new T(form);
    c->SetParent(form);
    c->SetBounds(x, y, w, h);
    return c;
  }
  // The names in the file, read through a connection of their own.
  std::vector<AnsiString> FileColumn(const char* field) {
    TADOTable other(nullptr);
    other.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dir.File("s.l"));
    other.SetTableName("s");
    other.Open();
    std::vector<AnsiString> v;
    for (; !other.Eof(); other.Next()) v.push_back(other.FieldByName(field)->AsString());
    return v;
  }
  // Types plain characters into the focused control.
  void Type(const std::string& text) {
    for (char ch : text) {
      hb->KeyDown(unsigned(std::toupper(static_cast<unsigned char>(ch))), false, std::string(1, ch));
      hb->KeyUp(unsigned(std::toupper(static_cast<unsigned char>(ch))));
    }
    Pump();
  }
  void Key(unsigned vk, unsigned mods = 0) {
    hb->Key(vk, mods);
    Pump();
  }
};

// ---------------------------------------------------------------------------
// Field-bound controls

TEST_F(DbCtl, ControlsShowTheRecordAndFollowTheDataset) {
  auto* edit = Add<TDBEdit>(8, 8, 200, 21);
  auto* memo = Add<TDBMemo>(8, 40, 200, 80);
  auto* text = Add<TDBText>(8, 130, 200, 17);
  edit->SetDataSource(ds);
  edit->SetDataField("tname");
  memo->SetDataSource(ds);
  memo->SetDataField("tvalue");
  text->SetDataSource(ds);
  text->SetDataField("ttype");
  form->Show();
  Pump();

  EXPECT_EQ(edit->Text(), A("人物"));
  EXPECT_EQ(memo->Text(), A("张三\r\n李四"));
  EXPECT_EQ(text->Caption(), "110");
  EXPECT_EQ(edit->MaxLength(), 50);

  table->Next();
  EXPECT_EQ(edit->Text(), A("地点"));
  EXPECT_EQ(memo->Text(), A("长安"));
  EXPECT_EQ(text->Caption(), "120");
  table->Last();
  EXPECT_EQ(edit->Text(), A("物品"));

  // Closing empties them; reopening shows the first record again.
  table->Close();
  EXPECT_EQ(edit->Text(), "");
  EXPECT_EQ(memo->Text(), "");
  EXPECT_EQ(text->Caption(), "");
  table->Open();
  EXPECT_EQ(edit->Text(), A("人物"));
  EXPECT_EQ(text->Caption(), "110");
}

TEST_F(DbCtl, TypingEditsAndScrollingPostsToTheFile) {
  auto* edit = Add<TDBEdit>(8, 8, 200, 21);
  auto* memo = Add<TDBMemo>(8, 40, 200, 80);
  edit->SetDataSource(ds);
  edit->SetDataField("tname");
  memo->SetDataSource(ds);
  memo->SetDataField("tvalue");
  form->Show();
  Pump();
  edit->SetFocus();
  Pump();
  EXPECT_EQ(table->State(), dsBrowse);

  // Entering selects all; typing replaces it and puts the dataset into edit
  // state, input-method text as much as keys.
  hb->CommitText("新");
  Pump();
  EXPECT_EQ(table->State(), dsEdit);
  Type("ab");
  EXPECT_EQ(edit->Text(), A("新") + "ab");

  memo->SetFocus();
  Pump();
  // Leaving the edit wrote its text to the field, not yet to the file.
  EXPECT_EQ(table->FieldByName("tname")->AsString(), A("新") + "ab");
  EXPECT_EQ(FileColumn("tname")[0], A("人物"));
  // Enter in the memo is a line break, not the form's default key.
  memo->SelectAll();
  Type("x");
  Key(VK_RETURN);
  Type("y");
  EXPECT_EQ(memo->Text(), "x\r\ny");

  table->Next();  // posts
  EXPECT_EQ(table->State(), dsBrowse);
  EXPECT_EQ(FileColumn("tname"), (std::vector<AnsiString>{A("新") + "ab", A("地点"), A("物品")}));
  EXPECT_EQ(FileColumn("tvalue")[0], "x\r\ny");
  EXPECT_EQ(edit->Text(), A("地点"));
}

TEST_F(DbCtl, EscapeRestoresTheFieldText) {
  auto* edit = Add<TDBEdit>(8, 8, 200, 21);
  edit->SetDataSource(ds);
  edit->SetDataField("tname");
  form->Show();
  edit->SetFocus();
  Pump();
  Type("zz");
  EXPECT_EQ(edit->Text(), "zz");
  Key(VK_ESCAPE);
  EXPECT_EQ(edit->Text(), A("人物"));
  // Nothing reaches the record: the field keeps its value when posted.
  table->Post();
  EXPECT_EQ(FileColumn("tname")[0], A("人物"));
}

// Escape brings the field's value back as a step that Ctrl+Z takes back: the
// typed text returns exactly and a post stores it. The record stays in edit
// state throughout. Escape with nothing typed changes nothing.
TEST_F(DbCtl, CtrlZTakesEscapeBack) {
  const struct {
    bool memo;
    bool autoDisplay;
    const char* field;
    const char* stored;  // the field's value in the first record
  } cases[] = {
      {false, true, "tname", "人物"},
      {true, true, "tvalue", "张三\r\n李四"},
      {true, false, "tvalue", "张三\r\n李四"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.memo ? "memo " : "edit ") + (c.autoDisplay ? "" : "loaded on Enter"));
    TDBEdit* edit = c.memo ? Add<TDBMemo>(8, 8, 200, 80) : Add<TDBEdit>(8, 8, 200, 21);
    if (!c.autoDisplay) static_cast<TDBMemo*>(edit)->SetAutoDisplay(false);
    edit->SetDataSource(ds);
    edit->SetDataField(c.field);
    form->Show();
    edit->SetFocus();
    Pump();
    if (!c.autoDisplay) Key(VK_RETURN);
    ASSERT_EQ(edit->Text(), A(c.stored));
    if (c.autoDisplay) {
      Key(VK_ESCAPE);  // nothing typed yet
      EXPECT_EQ(edit->Text(), A(c.stored));
      Key('Z', HeadlessBackend::Ctrl);
      EXPECT_EQ(edit->Text(), A(c.stored)) << "Escape with nothing typed leaves nothing to take back";
    }

    Key(VK_END, HeadlessBackend::Ctrl);
    Type("zz");
    hb->CommitText("新");
    Pump();
    const AnsiString typed = A(c.stored) + "zz" + A("新");
    ASSERT_EQ(edit->Text(), typed);
    Key(VK_ESCAPE);
    EXPECT_EQ(edit->Text(), A(c.stored));
    EXPECT_EQ(table->State(), dsEdit);
    Key('Z', HeadlessBackend::Ctrl);
    EXPECT_EQ(edit->Text(), typed) << "Ctrl+Z takes Escape back";
    table->Post();
    EXPECT_EQ(FileColumn(c.field)[0], typed);

    // restore the record for the next case
    table->Edit();
    table->FieldByName(c.field)->SetAsString(A(c.stored));
    table->Post();
    delete edit;
    Pump();
  }
}

TEST_F(DbCtl, TypingIsRefusedWhereTheDataCannotChange) {
  struct Case {
    const char* name;
    bool controlReadOnly;
    bool autoEdit;
    const char* field;
    const char* typed;
  } cases[] = {
      {"read-only control", true, true, "tname", "q"},
      {"source without AutoEdit", false, false, "tname", "q"},
      {"letter in an integer field", false, true, "ttype", "q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* edit = Add<TDBEdit>(8, 8, 200, 21);
    ds->SetAutoEdit(c.autoEdit);
    edit->SetDataSource(ds);
    edit->SetDataField(c.field);
    edit->SetReadOnly(c.controlReadOnly);
    form->Show();
    edit->SetFocus();
    Pump();
    AnsiString before = edit->Text();
    edit->SetSelStart(0);
    Type(c.typed);
    EXPECT_EQ(edit->Text(), before);
    EXPECT_EQ(table->State(), dsBrowse);
    edit->SetParent(nullptr);
    delete edit;
    ds->SetAutoEdit(true);
  }
}

TEST_F(DbCtl, FieldFocusControlAndDataLinkQuery) {
  auto* other = Add<TEdit>(8, 8, 100, 21);
  auto* edit = Add<TDBEdit>(8, 40, 200, 21);
  edit->SetDataSource(ds);
  edit->SetDataField("tname");
  form->Show();
  other->SetFocus();
  Pump();
  table->FieldByName("tname")->FocusControl();
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(reinterpret_cast<TDataLink*>(edit->Perform(CM_GETDATALINK, 0, 0)), edit->DataLink());
}

// An action that moves the dataset of a data source it is aimed at.
class NextRecordAction : public TBasicAction {
 public:
  using TBasicAction::TBasicAction;
  bool HandlesTarget(TObject* Target) override {
    auto* source = dynamic_cast<TDataSource*>(Target);
    return Handles && source && source->DataSet();
  }
  void ExecuteTarget(TObject* Target) override { static_cast<TDataSource*>(Target)->DataSet()->Next(); }
  void UpdateTarget(TObject* Target) override { AtEnd = static_cast<TDataSource*>(Target)->DataSet()->Eof(); }
  bool Handles = true;
  bool AtEnd = false;
};

TEST_F(DbCtl, DataLinkHandsActionsToItsDataSource) {
  NextRecordAction action(form);
  TDataLink link;
  // Without a data source there is nothing to act on.
  EXPECT_FALSE(link.ExecuteAction(&action));
  EXPECT_FALSE(link.UpdateAction(&action));
  EXPECT_FALSE(link.ExecuteAction(nullptr));
  link.SetDataSource(ds);
  ASSERT_TRUE(link.ExecuteAction(&action));
  EXPECT_EQ(table->FieldByName("tname")->AsString(), A("地点"));
  table->Last();
  ASSERT_TRUE(link.UpdateAction(&action));
  EXPECT_TRUE(action.AtEnd);
  // An action that does not handle the data source is declined and does nothing.
  table->First();
  action.Handles = false;
  EXPECT_FALSE(link.ExecuteAction(&action));
  EXPECT_FALSE(link.UpdateAction(&action));
  EXPECT_EQ(table->FieldByName("tname")->AsString(), A("人物"));
}

TEST_F(DbCtl, FreedDataSourceUnbindsTheControls) {
  auto* edit = Add<TDBEdit>(8, 8, 200, 21);
  auto* text = Add<TDBText>(8, 40, 200, 17);
  auto* grid = Add<TDBGrid>(8, 70, 300, 120);
  edit->SetDataSource(ds);
  edit->SetDataField("tname");
  text->SetDataSource(ds);
  text->SetDataField("tname");
  grid->SetDataSource(ds);
  form->Show();
  Pump();
  delete ds;
  ds = nullptr;
  EXPECT_EQ(edit->DataSource(), nullptr);
  EXPECT_EQ(text->DataSource(), nullptr);
  EXPECT_EQ(grid->DataSource(), nullptr);
  EXPECT_EQ(edit->Text(), "");
  table->Next();  // no control is told any more
  Pump();
}

TEST_F(DbCtl, MemoWithoutAutoDisplayLoadsOnEnter) {
  auto* memo = Add<TDBMemo>(8, 8, 200, 80);
  memo->SetAutoDisplay(false);
  memo->SetDataSource(ds);
  memo->SetDataField("tvalue");
  form->Show();
  memo->SetFocus();
  Pump();
  EXPECT_EQ(memo->Text(), "(tvalue)");
  Type("k");  // ignored until loaded
  EXPECT_EQ(table->State(), dsBrowse);
  Key(VK_RETURN);
  EXPECT_EQ(memo->Text(), A("张三\r\n李四"));
  // The placeholder never reaches the field.
  table->Edit();
  table->Post();
  EXPECT_EQ(FileColumn("tvalue")[0], A("张三\r\n李四"));
}

// ---------------------------------------------------------------------------
// The grid as the settings dialog uses it

class DbGrid : public DbCtl {
 protected:
  TDBGrid* grid = nullptr;
  TEdit* other = nullptr;
  void SetUp() override {
    DbCtl::SetUp();
    other = Add<TEdit>(330, 8, 100, 21);
    grid = Add<TDBGrid>(8, 8, 300, 150);
    grid->SetOptions({dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines,
                      dgTabs, dgConfirmDelete, dgCancelOnExit});
    TColumn* c = grid->Columns()->Add();
    c->SetFieldName("tname");
    c->Title()->SetCaption(A("名称"));
    c->SetWidth(82);
    grid->Columns()->Add()->SetFieldName("ttype");
    grid->SetDataSource(ds);
    form->Show();
    grid->SetFocus();
    Pump();
  }
  TCustomEdit* Editor() { return grid->InplaceEditor(); }
};

TEST_F(DbGrid, EditorShownAtOnceAndTabMovesAndPosts) {
  ASSERT_NE(Editor(), nullptr);
  EXPECT_TRUE(Editor()->Visible());
  EXPECT_TRUE(Editor()->Focused());
  EXPECT_EQ(Editor()->Text(), A("人物"));
  EXPECT_EQ(Editor()->BoundsRect(), grid->CellRect(0, 0));

  Type("hero");
  EXPECT_EQ(table->State(), dsEdit);
  Key(VK_TAB);
  EXPECT_EQ(grid->SelectedIndex(), 1);
  EXPECT_EQ(grid->SelectedField()->FieldName(), "ttype");
  EXPECT_EQ(table->FieldByName("tname")->AsString(), "hero");
  EXPECT_EQ(Editor()->Text(), "110");
  EXPECT_EQ(table->State(), dsEdit);
  EXPECT_EQ(Editor()->BoundsRect(), grid->CellRect(0, 1));

  // Tab at the last column goes on to the next record: the row is posted.
  Key(VK_TAB);
  EXPECT_EQ(table->State(), dsBrowse);
  EXPECT_EQ(table->RecNo(), 2);
  EXPECT_EQ(grid->SelectedIndex(), 0);
  EXPECT_EQ(Editor()->Text(), A("地点"));
  EXPECT_EQ(FileColumn("tname")[0], "hero");

  // Shift+Tab goes back to the previous record's last column.
  Key(VK_TAB, HeadlessBackend::Shift);
  EXPECT_EQ(table->RecNo(), 1);
  EXPECT_EQ(grid->SelectedIndex(), 1);

  // Tab on the very last cell stays there.
  table->Last();
  Pump();
  grid->SetSelectedIndex(1);
  Key(VK_TAB);
  EXPECT_EQ(table->RecNo(), 3);
  EXPECT_EQ(grid->SelectedIndex(), 1);
}

TEST_F(DbGrid, ChineseTypedIntoACellReachesTheFile) {
  hb->CommitText("英雄");
  Pump();
  EXPECT_EQ(Editor()->Text(), A("英雄"));
  EXPECT_EQ(table->State(), dsEdit);
  Key(VK_DOWN);
  EXPECT_EQ(table->RecNo(), 2);
  EXPECT_EQ(FileColumn("tname")[0], A("英雄"));
}

TEST_F(DbGrid, EscapeRestoresTheCellThenCancelsTheRecord) {
  Type("abc");
  Key(VK_TAB);  // tname is now "abc" in the record
  Type("7");
  EXPECT_EQ(Editor()->Text(), "7");
  Key(VK_ESCAPE);
  EXPECT_EQ(Editor()->Text(), "110");
  EXPECT_EQ(table->State(), dsEdit);
  EXPECT_EQ(table->FieldByName("tname")->AsString(), "abc");
  Key(VK_ESCAPE);
  EXPECT_EQ(table->State(), dsBrowse);
  EXPECT_EQ(table->FieldByName("tname")->AsString(), A("人物"));
  EXPECT_TRUE(Editor()->Visible());  // the editor stays shown
  table->Next();
  EXPECT_EQ(FileColumn("tname")[0], A("人物"));
  EXPECT_EQ(FileColumn("ttype")[0], "110");
}

// The Escape that brings the cell's value back leaves the typing one Ctrl+Z
// away; what Ctrl+Z gives back is the cell's new value, posted to the file.
TEST_F(DbGrid, CtrlZTakesBackTheEscapeThatRestoredTheCell) {
  Type("abc");
  hb->CommitText("新");
  Pump();
  const AnsiString typed = "abc" + A("新");
  ASSERT_EQ(Editor()->Text(), typed);
  Key(VK_ESCAPE);
  EXPECT_EQ(Editor()->Text(), A("人物"));
  EXPECT_EQ(table->State(), dsEdit);
  Key('Z', HeadlessBackend::Ctrl);
  EXPECT_EQ(Editor()->Text(), typed) << "Ctrl+Z takes Escape back";
  Key(VK_TAB);
  EXPECT_EQ(table->FieldByName("tname")->AsString(), typed);
  table->Next();
  EXPECT_EQ(FileColumn("tname")[0], typed);
}

// Ctrl+Z changes the cell's text as typing does: once the typing was posted
// (Down on the last record), it takes the typing back by editing the record
// again, and Enter stores the text it gave back.
TEST_F(DbGrid, CtrlZAfterThePostEditsTheRecordAgain) {
  table->Last();
  Pump();
  ASSERT_EQ(Editor()->Text(), A("物品"));
  Type("abc");
  const AnsiString typed = Editor()->Text();
  Key(VK_DOWN);
  ASSERT_EQ(table->State(), dsBrowse);
  ASSERT_EQ(FileColumn("tname")[2], typed);
  Key('Z', HeadlessBackend::Ctrl);
  EXPECT_EQ(Editor()->Text(), A("物品"));
  EXPECT_EQ(table->State(), dsEdit);
  EXPECT_NO_THROW(Key(VK_RETURN));
  table->Post();
  EXPECT_EQ(FileColumn("tname")[2], A("物品"));
}

TEST_F(DbGrid, CtrlDeleteAsksFirst) {
  table->Next();
  Pump();
  struct Case {
    int answer;
    std::vector<const char*> left;
  } cases[] = {
      {IDCANCEL, {"人物", "地点", "物品"}},
      {IDOK, {"人物", "物品"}},
  };
  for (const Case& c : cases) {
    AnsiString asked;
    PushModalScript([&](TCustomForm* f) {
      asked = PvMessageBoxText(f);
      f->SetModalResult(c.answer);
    });
    Key(VK_DELETE, HeadlessBackend::Ctrl);
    EXPECT_EQ(PendingModalScriptSteps(), 0);
    EXPECT_EQ(asked, SDeleteRecordQuestion);
    std::vector<AnsiString> want;
    for (const char* s : c.left) want.push_back(A(s));
    EXPECT_EQ(FileColumn("tname"), want);
  }
  EXPECT_EQ(table->RecordCount(), 2);
  EXPECT_EQ(Editor()->Text(), A("物品"));
}

TEST_F(DbGrid, LeavingCancelsAnUntouchedInsertButKeepsATypedOne) {
  table->Insert();
  Pump();
  EXPECT_EQ(table->State(), dsInsert);
  other->SetFocus();
  Pump();
  EXPECT_EQ(table->State(), dsBrowse);
  EXPECT_EQ(table->RecordCount(), 3);

  grid->SetFocus();
  Pump();
  table->Insert();
  Pump();
  ASSERT_TRUE(Editor()->Focused());
  Type("new");
  other->SetFocus();
  Pump();
  EXPECT_EQ(table->State(), dsInsert);
  EXPECT_EQ(table->FieldByName("tname")->AsString(), "new");
  table->Post();
  EXPECT_EQ(FileColumn("tname").size(), 4u);
}

TEST_F(DbGrid, TitleBorderDragResizesTheColumn) {
  TRect first = grid->CellRect(0, 0);
  ASSERT_EQ(first.Width(), 82);
  int titleY = 5;
  TPoint from = At(grid, first.right, titleY);
  hb->Drag(from.x, from.y, from.x + 30, from.y);
  Pump();
  EXPECT_EQ(grid->Columns()->Items(0)->Width(), 112);
  EXPECT_EQ(grid->CellRect(0, 1).left, grid->CellRect(0, 0).right + 1);
  // Never narrower than a few pixels.
  from = At(grid, grid->CellRect(0, 0).right, titleY);
  hb->Drag(from.x, from.y, from.x - 300, from.y);
  Pump();
  EXPECT_EQ(grid->Columns()->Items(0)->Width(), 8);
  // A drag in the data rows resizes nothing.
  TRect cell = grid->CellRect(1, 0);
  from = At(grid, cell.right, cell.top + 3);
  hb->Drag(from.x, from.y, from.x + 40, from.y);
  Pump();
  EXPECT_EQ(grid->Columns()->Items(0)->Width(), 8);
}

TEST_F(DbGrid, ClickingACellMovesToItsRecord) {
  TRect cell = grid->CellRect(2, 1);
  TPoint p = At(grid, cell.left + 5, cell.top + 5);
  hb->Click(p.x, p.y);
  Pump();
  EXPECT_EQ(table->RecNo(), 3);
  EXPECT_EQ(grid->SelectedIndex(), 1);
  EXPECT_EQ(Editor()->Text(), "130");
  EXPECT_EQ(Editor()->BoundsRect(), cell);
}

TEST_F(DbGrid, RowAndColumnLinesFollowTheOptions) {
  other->SetFocus();  // no selection colour in the cells looked at
  Pump();
  TRect cell = grid->CellRect(1, 0);
  auto pixel = [&](int x, int y) {
    Pump();
    TPoint p = At(grid, x, y);
    return hb->ScreenPixel(p.x, p.y) & 0xFFFFFF;
  };
  const std::uint32_t line = 0xC0C0C0;
  EXPECT_EQ(pixel(cell.left + 60, cell.bottom), line);  // below the row, in an empty stretch of text
  EXPECT_EQ(pixel(cell.right, cell.top + 1), line);
  grid->SetOptions(grid->Options() >> dgRowLines >> dgColLines);
  cell = grid->CellRect(1, 0);
  EXPECT_NE(pixel(cell.left + 60, cell.bottom), line);
  EXPECT_NE(pixel(cell.right, cell.top + 1), line);
  EXPECT_EQ(grid->CellRect(2, 0).top, cell.bottom);
}

TEST_F(DbGrid, WithoutColumnsEveryFieldGetsOne) {
  auto* plain = Add<TDBGrid>(8, 170, 300, 100);
  plain->SetDataSource(ds);
  ASSERT_EQ(plain->Columns()->Count(), 4);
  EXPECT_EQ(plain->Columns()->Items(1)->FieldName(), "tname");
  EXPECT_EQ(plain->Columns()->Items(1)->Title()->Caption(), "tname");
  // A width given to such a column survives later layout changes.
  plain->Columns()->Items(1)->SetWidth(50);
  plain->SetDefaultRowHeight(20);
  ASSERT_EQ(plain->Columns()->Count(), 4);
  EXPECT_EQ(plain->Columns()->Items(1)->Width(), 50);
}

}  // namespace

namespace {

TEST_F(DbCtl, LookupListShowsRowsAndSelectsByKey) {
  auto* list = Add<TDBLookupListBox>(8, 8, 160, 60);
  list->SetKeyField("tid");
  list->SetListField("tname");
  list->SetListSource(ds);
  list->SetRowCount(2);
  form->Show();
  Pump();
  EXPECT_EQ(2 * list->ItemHeight(), list->ClientHeight());
  EXPECT_EQ(3, list->RecordCount());
  EXPECT_EQ(A("地点"), list->RowText(1));
  EXPECT_EQ(-1, list->SelectedIndex());
  list->SetKeyValue(Variant(3));
  EXPECT_EQ(2, list->SelectedIndex());
  EXPECT_EQ(1, list->TopIndex());  // scrolled into view
  list->SetKeyValue(Variant(99));
  EXPECT_EQ(-1, list->SelectedIndex());
  // A click selects a row and takes its key; keys move the selection.
  list->SetFocus();
  list->SetKeyValue(Variant(1));
  TPoint p = At(list, 10, list->ItemHeight() + 2);
  hb->Click(p.x, p.y);
  Pump();
  EXPECT_EQ(2, list->KeyValue().AsInteger());
  Key(VK_DOWN);
  EXPECT_EQ(3, list->KeyValue().AsInteger());
  Key(VK_HOME);
  EXPECT_EQ(1, list->KeyValue().AsInteger());
  EXPECT_EQ(0, list->TopIndex());
  // A field the dataset does not have: an error, and the list keeps no source.
  list->SetListSource(nullptr);
  list->SetListField("nosuch");
  EXPECT_THROW(list->SetListSource(ds), EDatabaseError);
  EXPECT_EQ(nullptr, list->ListSource());
  EXPECT_EQ(0, list->RecordCount());
}

TEST_F(DbCtl, PopupDataListIsAToolWindowThatIsNeverActivated) {
  auto* list = new TPopupDataList(form);
  list->SetKeyField("tid");
  list->SetListField("tname");
  list->SetListSource(ds);
  list->HandleNeeded();
  const LONG style = GetWindowLongA(list->Handle(), GWL_STYLE), ex = GetWindowLongA(list->Handle(), GWL_EXSTYLE);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & WS_CHILD);
  EXPECT_TRUE(ex & WS_EX_TOPMOST);
  EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
  EXPECT_EQ(MA_NOACTIVATE, SendMessageA(list->Handle(), WM_MOUSEACTIVATE, 0, 0));
}

}  // namespace

// Delete and Shift+Delete change the cell's text as typing does: the record
// goes into editing first, so leaving the cell for another control writes the
// new text instead of failing on a record that is not being edited.
TEST_F(DbGrid, DeleteInACellEditsTheRecordAsTypingDoes) {
  struct Case {
    const char* what;
    bool selectAll;
    unsigned mods;
    const char* left;  // the cell's text after the key
  } cases[] = {
      {"Delete over the selected text", true, 0, ""},
      {"Delete before the text", false, 0, "品"},
      {"Shift+Delete cuts the selected text", true, HeadlessBackend::Shift, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    table->Last();
    Pump();
    // a click on the cell, as the author comes back to it
    const TRect cell = Editor()->BoundsRect();
    const TPoint at = grid->ClientToScreen(TPoint{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    hb->AdvanceClock(2000);
    hb->Click(at.x, at.y);
    Pump();
    ASSERT_EQ(GetFocus(), Editor()->Handle());
    const AnsiString before = Editor()->Text();
    ASSERT_EQ(before, A("物品"));
    ASSERT_EQ(table->State(), dsBrowse);
    if (c.selectAll) Editor()->SelectAll();
    else Key(VK_HOME);
    ClearDialogLog();
    Key(VK_DELETE, c.mods);
    EXPECT_EQ(table->State(), dsEdit);
    const AnsiString shown = Editor()->Text();
    EXPECT_EQ(shown, A(c.left));
    // the focus goes to another control, as a click on it takes it
    hb->AdvanceClock(2000);
    hb->Click(other->ClientToScreen({5, 5}).x, other->ClientToScreen({5, 5}).y);
    Pump();
    EXPECT_TRUE(DialogLog().empty()) << (DialogLog().empty() ? "" : DialogLog()[0].Text);
    EXPECT_EQ(table->FieldByName("tname")->AsString(), shown);
    table->Post();
    EXPECT_EQ(FileColumn("tname")[2], shown);
    table->Edit();
    table->FieldByName("tname")->SetAsString(before);
    table->Post();
  }
}

// Undo and Delete picked in the edit's context menu change the text as typing
// does: the record goes into editing, and what the edit then shows is what a
// post writes. The program may post the record while the menu is open (its
// timers run there): the undo then edits the record again instead of changing
// a text the record never hears of.
TEST_F(DbCtl, TheContextMenusUndoAndDeleteEditTheRecordAsTypingDoes) {
  const struct {
    const char* what;
    char pick;              // the menu item's accelerator
    bool postWhileOpen;     // the program posts the record while the menu is open
    bool selectAll;
  } cases[] = {
      {"撤消 after a post while the menu is open", 'U', true, false},
      {"撤消", 'U', false, false},
      {"删除 after a post while the menu is open", 'D', true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* edit = Add<TDBEdit>(8, 8, 200, 21);
    auto* other = Add<TEdit>(8, 40, 200, 21);
    edit->SetDataSource(ds);
    edit->SetDataField("tname");
    form->Show();
    edit->SetFocus();
    Pump();
    Key(VK_END);
    Type("zz");
    if (c.selectAll) edit->SelectAll();
    const AnsiString before = edit->Text();
    int asked = 0;
    hb->SetIdleInput([&] {
      if (asked++) return false;
      if (c.postWhileOpen) table->Post();
      hb->KeyDown(unsigned(c.pick), false, std::string(1, char(std::tolower(c.pick))));
      hb->KeyUp(unsigned(c.pick));
      return true;
    });
    const TPoint at = edit->ClientToScreen(TPoint(20, 10));
    hb->AdvanceClock(2000);
    hb->Click(at.x, at.y, HeadlessBackend::Right);
    Pump();
    hb->SetIdleInput(nullptr);
    const AnsiString shown = edit->Text();
    EXPECT_NE(shown, before) << "the menu item changed nothing";
    EXPECT_EQ(table->State(), dsEdit);
    // the focus leaves the edit, and the record is posted
    hb->AdvanceClock(2000);
    hb->Click(other->ClientToScreen(TPoint(5, 5)).x, other->ClientToScreen(TPoint(5, 5)).y);
    Pump();
    if (table->State() == dsEdit) table->Post();
    EXPECT_EQ(FileColumn("tname")[0], shown);

    table->Edit();
    table->FieldByName("tname")->SetAsString(A("人物"));
    table->Post();
    delete edit;
    delete other;
    Pump();
  }
}
