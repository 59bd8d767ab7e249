// The data-aware editor on a real SQLite file in a temporary folder: loading
// the current record's memo, writing it back, following the cursor, keeping
// typed text when the record moves, Escape, leaving the editor.
#include "editor/txtdbedit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "editor/tests/edfixture.h"
#include "editor/txteditsearch.h"
#include "platform/classes/filer.h"
#include "platform/db/ado.h"
#include "platform/db/sqlite_wrap.h"

namespace {

class DbEditTest : public EditorTest {
 protected:
  std::string Dir;
  TADOConnection* Conn = nullptr;
  TADOTable* Table = nullptr;
  TDataSource* Source = nullptr;
  TDBTxtEdit* Db = nullptr;

  void SetUp() override {
    EditorTest::SetUp();
    std::string tmpl = (std::filesystem::temp_directory_path() / "pvdbtxtXXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    Dir = tmpl;
    {
      auto db = pvsql::Db::Create(Dir + "/n.t");
      db->Exec(
          "CREATE TABLE n (tid INTEGER PRIMARY KEY AUTOINCREMENT, tname TEXT(20), ttext2 MEMO);"
          "INSERT INTO n (tname, ttext2) VALUES ('一', '第一段\r\n');"
          "INSERT INTO n (tname, ttext2) VALUES ('二', 'line one\nline two');"
          "INSERT INTO n (tname, ttext2) VALUES ('三', NULL);");
    }
    Conn = new TADOConnection(Form);
    Conn->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Dir + "/n.t");
    Table = new TADOTable(Form);
    Table->SetConnection(Conn);
    Table->SetTableName("n");
    Table->Open();
    Source = new TDataSource(Form);
    Source->SetDataSet(Table);
    Db = NewObject<TDBTxtEdit>(Form);
    Db->SetParent(Form);
    Db->SetBounds(0, 0, 300, 200);
    Db->SetDataSource(Source);
    Db->SetDataField("ttext2");
    Db->SetFocus();
    Pump();
  }
  void TearDown() override {
    delete Form;
    Form = nullptr;
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
    CtlTest::TearDown();
  }
  void TypeInto(const char* Utf8) {
    for (unsigned char c : Utf8ToAnsi(Utf8)) SendMessageA(Db->Handle(), WM_CHAR, c, 0);
    Pump();
  }
  std::string Stored() { return U(Table->FieldByName("ttext2")->AsString()); }
};

TEST_F(DbEditTest, ShowsTheCurrentMemoAndWritesItBackUnchanged) {
  EXPECT_EQ(Joined(Db), "第一段|");
  EXPECT_FALSE(Db->Modified());
  Table->Edit();
  Table->Post();
  EXPECT_EQ(Stored(), "第一段\r\n");
  Table->Next();
  EXPECT_EQ(Joined(Db), "line one|line two");
  Table->Edit();
  Table->Post();
  EXPECT_EQ(Stored(), "line one\nline two");  // its own line breaks
  Table->Next();
  EXPECT_EQ(Joined(Db), "");
}

TEST_F(DbEditTest, TypingStartsEditingWithoutReloading) {
  Db->SetCaretXY(BC(7, 1));
  TypeInto("，");
  EXPECT_EQ(Table->State(), dsEdit);
  EXPECT_EQ(Joined(Db), "第一段，|");
  TypeInto("好");
  EXPECT_EQ(Joined(Db), "第一段，好|");
  Table->Post();
  EXPECT_EQ(Stored(), "第一段，好\r\n");
}

// Each way a writer changes the body through the keyboard (keys, the input
// method, the clipboard) starts editing the unchanged record, and the change
// reaches the database file when the record is posted.
TEST_F(DbEditTest, EveryKeyboardEditStartsEditingAndIsSaved) {
  struct Case {
    const char* Name;
    TBufferCoord Caret;
    std::function<void()> Keys;
    const char* Stored;
  };
  auto key = [&](unsigned Vk, unsigned Mods = 0) { Key(Vk, Mods); };
  const Case cases[] = {
      {"input method", {7, 1}, [&] { hb->CommitText("，好"); Pump(); }, "第一段，好\r\n"},
      {"a typed key", {1, 1}, [&] { hb->KeyDown(0xE7, false, "序"); hb->KeyUp(0xE7); Pump(); }, "序第一段\r\n"},
      {"backspace", {7, 1}, [&] { key(VK_BACK); }, "第一\r\n"},
      {"delete", {1, 1}, [&] { key(VK_DELETE); }, "一段\r\n"},
      {"enter", {3, 1}, [&] { key(VK_RETURN); }, "第\r\n一段\r\n"},
      {"cut", {1, 1}, [&] { key(VK_RIGHT, HeadlessBackend::Shift); key('X', HeadlessBackend::Ctrl); }, "一段\r\n"},
      {"paste", {1, 2}, [&] { hb->SetDesktopClipboardText("尾声"); Pump(); key('V', HeadlessBackend::Ctrl); },
       "第一段\r\n尾声"},
      {"typing then undo", {1, 1}, [&] { hb->CommitText("甲"); Pump(); key(VK_RETURN); key('Z', HeadlessBackend::Ctrl); },
       "甲第一段\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    {
      pvsql::Db db(Dir + "/n.t");
      db.Exec("UPDATE n SET ttext2 = '第一段\r\n' WHERE tid = 1");
    }
    Table->Close();
    Table->Open();
    ASSERT_EQ(Joined(Db), "第一段|");
    Db->SetFocus();
    Db->SetCaretXY(c.Caret);
    c.Keys();
    EXPECT_EQ(Table->State(), dsEdit);
    Table->Post();
    pvsql::Db db(Dir + "/n.t");
    pvsql::Stmt st(db, "SELECT ttext2 FROM n WHERE tid = 1");
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(std::string(st.Text(0)), c.Stored);
  }
}

TEST_F(DbEditTest, MovingTheRecordKeepsTypedText) {
  Db->SetCaretXY(BC(1, 1));
  TypeInto("序：");
  Table->Next();  // leaves the record: the text is written and posted
  EXPECT_EQ(Table->State(), dsBrowse);
  EXPECT_EQ(Joined(Db), "line one|line two");
  EXPECT_FALSE(Db->Modified());
  EXPECT_FALSE(Db->UndoList()->HasItems());
  Table->Prior();
  EXPECT_EQ(Stored(), "序：第一段\r\n");
  EXPECT_EQ(Joined(Db), "序：第一段|");
}

TEST_F(DbEditTest, EscapeBringsTheStoredTextBack) {
  Db->SetCaretXY(BC(1, 1));
  TypeInto("xyz");
  SendMessageA(Db->Handle(), WM_CHAR, 27, 0);
  Pump();
  EXPECT_EQ(Joined(Db), "第一段|");
  EXPECT_EQ(Table->State(), dsEdit);
}

// Escape brings back the stored text exactly (its line-break style too) as a
// step of its own: the caret stays inside that text, typing after it is a
// step apart, and Ctrl+Z takes the Escape back to the very text typed, also
// after a post in between, and a post then stores it. Stored texts ending in a break, with LF breaks, with
// none at all, and with blanks and a tab at the ends of lines that the
// editor's trimming would take from typed text; a typed text longer or
// shorter than the stored one.
TEST_F(DbEditTest, EscapeIsAStepThatCtrlZTakesBackExactly) {
  Db->SetOptions(Db->Options() + TTxtEditorOptions{eoTrimTrailingSpaces, eoGroupUndo, eoScrollPastEol});
  {
    pvsql::Db db(Dir + "/n.t");
    db.Exec("INSERT INTO n (tname, ttext2) VALUES ('四', '甲  ' || char(13, 10) || char(9) || '乙 ')");
  }
  Table->Refresh();
  const struct {
    int key;
    const char* stored;  // as the file holds it; "-" for NULL
    int lines;           // Enter presses typed at the text's end
    bool clear;          // the typing replaces the whole text
    const char* typed;   // the text the editor then holds, its lines joined by CR LF
    const char* posted;  // as the record then stores it, in its line-break style
  } cases[] = {
      {1, "第一段\r\n", 1, false, "第一段\r\n\r\n新行", "第一段\r\n\r\n新行"},
      {2, "line one\nline two", 2, false, "line one\r\nline two\r\n\r\n新行", "line one\nline two\n\n新行"},
      {3, "-", 0, false, "新行", "新行"},
      {4, "甲  \r\n\t乙 ", 0, true, "新行", "新行"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    ASSERT_TRUE(Table->Locate("tid", Variant(c.key), {}));
    const std::string stored = std::string(c.stored) == "-" ? "" : c.stored;
    ASSERT_EQ(U(Db->Lines()->StreamText()), stored);
    if (c.clear) Key('A', HeadlessBackend::Ctrl);
    else Key(VK_END, HeadlessBackend::Ctrl);
    for (int i = 0; i < c.lines; ++i) Key(VK_RETURN);
    hb->CommitText("新行");  // through the input method
    Pump();
    ASSERT_EQ(U(Db->Lines()->GetText()), c.typed);
    const TBufferCoord typedCaret = Db->GetCaretPos();

    Key(VK_ESCAPE);
    EXPECT_EQ(U(Db->Lines()->StreamText()), stored) << "Escape brings back the stored text";
    const TBufferCoord caret = Db->GetCaretPos();
    EXPECT_EQ(caret.Line, std::min(typedCaret.Line, std::max(1, Db->Lines()->Count())));
    EXPECT_LE(caret.Char, int(Db->Lines()->Get(caret.Line - 1).size()) + 1);
    EXPECT_FALSE(Db->HasSelection());
    EXPECT_EQ(Table->State(), dsEdit);
    Table->Post();
    EXPECT_EQ(Stored(), stored);
    // typing after Escape is a step apart
    Key('X');
    Key('Z', HeadlessBackend::Ctrl);
    EXPECT_EQ(U(Db->Lines()->StreamText()), stored);
    Key('Z', HeadlessBackend::Ctrl);
    EXPECT_EQ(U(Db->Lines()->GetText()), c.typed) << "Ctrl+Z takes Escape back";
    Table->Post();
    EXPECT_EQ(Stored(), c.posted) << "what Ctrl+Z gave back is posted";
    EXPECT_EQ(U(Db->Lines()->GetText()), c.typed);
    // Escape after the post: nothing to bring back
    Key(VK_ESCAPE);
    EXPECT_EQ(U(Db->Lines()->GetText()), c.typed);
  }
}

TEST_F(DbEditTest, LeavingTheEditorWritesTheField) {
  Db->SetCaretXY(BC(1, 2));
  TypeInto("新");
  Ed->SetFocus();  // the plain editor of the fixture takes the focus
  Pump();
  EXPECT_EQ(Stored(), "第一段\r\n新");
  EXPECT_EQ(Table->State(), dsEdit);
}

// What brings back the very text the editor holds (a post, the batch commit
// of a save, a refresh that reads the record again) changes nothing in the
// editor: its text, caret, scroll position and undo history stay, so Ctrl+Z
// still undoes what was typed before.
TEST_F(DbEditTest, TheTextBroughtBackLeavesTheEditorAsItWas) {
  std::string text;
  for (int i = 1; i <= 80; ++i) text += "第" + std::to_string(i) + "行\r\n";
  const struct {
    const char* name;
    void (*bringBack)(TADOTable* Table);
  } cases[] = {
      {"post", [](TADOTable* T) { T->Post(); }},
      {"batch commit", [](TADOTable* T) { T->UpdateBatch(arAll); }},
      {"refresh", [](TADOTable* T) { T->Refresh(); }},
      {"escape", [](TADOTable*) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Table->First();
    Table->Edit();
    Table->FieldByName("ttext2")->SetAsString(Utf8ToAnsi(text));
    Table->Post();  // a text of its own: loaded afresh
    ASSERT_FALSE(Db->UndoList()->HasItems());
    Db->SetCaretXY(BC(1, 50));
    Db->SetTopLine(45);
    TypeInto("x");
    const std::string typed = Joined(Db);
    if (std::string(c.name) == "escape") {
      Table->Post();
      SendMessageA(Db->Handle(), WM_CHAR, 27, 0);
      Pump();
    } else {
      c.bringBack(Table);
    }
    EXPECT_EQ(Joined(Db), typed);
    EXPECT_EQ(Db->GetCaretPos(), BC(2, 50));
    EXPECT_EQ(Db->TopLine(), 45);
    EXPECT_FALSE(Db->Modified());
    ASSERT_TRUE(Db->UndoList()->HasItems());
    Key('Z', HeadlessBackend::Ctrl);
    EXPECT_EQ(U(Db->Lines()->GetText()), text);
    EXPECT_TRUE(Db->Modified()) << "undone past the save, the text differs from the stored one";
    Table->Post();
    EXPECT_EQ(Stored(), text);
  }
}

// Another record whose text is the same is still another text: its history
// starts empty, and so does that of a text read again after the record moved.
TEST_F(DbEditTest, AnotherRecordWithTheSameTextStartsAHistoryOfItsOwn) {
  {
    pvsql::Db db(Dir + "/n.t");
    db.Exec("INSERT INTO n (tname, ttext2) VALUES ('四', '第一段\r\n')");
  }
  Table->Refresh();
  Table->First();
  Db->SetCaretXY(BC(7, 1));
  TypeInto("x");
  Key(VK_BACK);
  ASSERT_EQ(Joined(Db), "第一段|");
  ASSERT_TRUE(Db->UndoList()->HasItems());
  Table->Last();
  EXPECT_EQ(Joined(Db), "第一段|");
  EXPECT_FALSE(Db->UndoList()->HasItems());
  Db->SetCaretXY(BC(7, 1));
  TypeInto("y");
  Table->First();
  EXPECT_FALSE(Db->UndoList()->HasItems());
  Table->Last();
  EXPECT_EQ(Joined(Db), "第一段y|");
  EXPECT_FALSE(Db->UndoList()->HasItems());
}

struct Refuser {
  void Validate(TField*) { throw EDatabaseError("refused"); }
  std::vector<std::string> Errors;
  void Caught(TObject*, Exception* E) { Errors.push_back(E->Message); }
};

TEST_F(DbEditTest, ARefusedWriteKeepsTheFocus) {
  Db->SetCaretXY(BC(1, 1));
  TypeInto("x");
  Refuser r;
  Table->FieldByName("ttext2")->OnValidate = TFieldNotifyEvent(&r, &Refuser::Validate);
  Application->OnException = TExceptionEvent(&r, &Refuser::Caught);
  Ed->SetFocus();
  Pump();
  Application->OnException = nullptr;
  EXPECT_FALSE(r.Errors.empty());
  EXPECT_TRUE(Db->Focused());
}

// Changes made by the editor's own operations, not by a typed command (the
// pop-up menu's replace, paste and cut): each puts the record in
// edit and reaches the field, as typing does.
struct MethodCase {
  const char* Name;
  void (*Change)(TDBTxtEdit* Db);
  const char* After;
};

void PrintTo(const MethodCase& C, std::ostream* Os) { *Os << C.Name; }

class DbEditMethodTest : public DbEditTest, public ::testing::WithParamInterface<MethodCase> {};

const MethodCase kMethodCases[] = {
    {"replace one match",
     [](TDBTxtEdit* Db) {
       Db->SetSearchEngine(NewObject<TTxtEditSearch>(Db));
       Db->FindReplace(Utf8ToAnsi("一"), Utf8ToAnsi("二"), {sfReplace, sfEntireScope});
     },
     "第二段\r\n"},
    {"replace all",
     [](TDBTxtEdit* Db) {
       Db->SetSearchEngine(NewObject<TTxtEditSearch>(Db));
       Db->FindReplace(Utf8ToAnsi("段"), Utf8ToAnsi("章"), {sfReplaceAll, sfEntireScope});
     },
     "第一章\r\n"},
    {"paste",
     [](TDBTxtEdit* Db) {
       Db->SetCaretXY(TBufferCoord{3, 1});
       Db->SetSelectionEnd(TBufferCoord{5, 1});
       Db->CopyToClipboard();
       Db->SetCaretXY(TBufferCoord{1, 2});
       Db->PasteFromClipboard();
     },
     "第一段\r\n一"},
    {"cut",
     [](TDBTxtEdit* Db) {
       Db->SetCaretXY(TBufferCoord{1, 1});
       Db->SetSelectionEnd(TBufferCoord{3, 1});
       Db->CutToClipboard();
     },
     "一段\r\n"},
};

TEST_P(DbEditMethodTest, ChangesReachTheField) {
  const MethodCase& c = GetParam();
  ASSERT_EQ(Table->State(), dsBrowse);
  c.Change(Db);
  Pump();
  EXPECT_EQ(Table->State(), dsEdit);
  // undone and redone, the text the field gets is still the changed one
  Db->Undo();
  EXPECT_EQ(Joined(Db), "第一段|");
  Db->Redo();
  Table->Post();
  EXPECT_EQ(Stored(), c.After);
}

INSTANTIATE_TEST_SUITE_P(Methods, DbEditMethodTest, ::testing::ValuesIn(kMethodCases),
                         [](const ::testing::TestParamInfo<MethodCase>& I) {
                           std::string n;
                           for (const char* p = I.param.Name; *p; ++p) n += std::isalnum(Byte(*p)) ? *p : '_';
                           return n;
                         });

TEST_F(DbEditTest, WithoutAFieldTheTextIsEmpty) {
  Db->SetDataField("");
  EXPECT_EQ(Joined(Db), "");
  Db->SetDataField("tname");  // a plain field: its text
  EXPECT_EQ(Joined(Db), "一");
}

// Where there is no record to hold the text (the table closed, a table
// without records) typing takes nothing, starts no new
// record and raises the reason to the message loop, in the host's words when
// it gives them; an editor bound to no data source is a plain editor.
TEST_F(DbEditTest, TypingWithNoRecordTakesNothingAndSaysWhy) {
  struct Said : TObject {
    std::vector<std::string> texts;
    void Shown(TObject*, Exception* E) { texts.push_back(U(E->Message)); }
    void Host(TObject*, AnsiString& Reason) { Reason = Utf8ToAnsi("还没有节点"); }
  } said;
  Application->OnException = TExceptionEvent(&said, &Said::Shown);
  const struct {
    const char* name;
    std::function<void()> make;
    const char* says;
  } cases[] = {
      {"the table closed", [&] { Table->Close(); }, "这里没有打开的表，输入的文字无处保存。"},
      {"a table without records", [&] {
         Table->Close();
         pvsql::Db(Dir + "/n.t").Exec("DELETE FROM n");
         Table->Open();
       }, "表里还没有记录，输入的文字无处保存。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Application->OnException = TExceptionEvent(&said, &Said::Shown);
    c.make();
    Pump();
    said.texts.clear();
    TypeInto("x");
    EXPECT_EQ(said.texts, std::vector<std::string>{c.says});
    EXPECT_EQ(Joined(Db), "");
    EXPECT_NE(Table->State(), dsInsert) << "typing started a record";
    EXPECT_THROW(Db->RunCommand(ecPaste, 0, nullptr), EDatabaseError) << "a paste is refused too";
    EXPECT_EQ(Joined(Db), "");
  }
  // the host's own words
  Db->OnNoRecord = TNoRecordEvent(&said, &Said::Host);
  said.texts.clear();
  TypeInto("x");
  EXPECT_EQ(said.texts, std::vector<std::string>{"还没有节点"});
  // bound to nothing: a plain editor
  Db->SetDataSource(nullptr);
  said.texts.clear();
  TypeInto("ok");
  EXPECT_EQ(Joined(Db), "ok");
  EXPECT_TRUE(said.texts.empty());
  Application->OnException = TExceptionEvent();
}

// A record that cannot change (its table read only, as a read-only file
// opens) takes no typing either: a key or a paste raises the reason, in the
// host's words when it gives them, and the text and the record stay as they
// were. An editor made read-only itself refuses silently (below).
TEST_F(DbEditTest, TypingIntoARecordThatCannotChangeTakesNothingAndSaysWhy) {
  struct Said : TObject {
    std::vector<std::string> texts;
    void Shown(TObject*, Exception* E) { texts.push_back(U(E->Message)); }
    void Host(TObject*, AnsiString& Reason) { Reason = Utf8ToAnsi("故事是只读的"); }
  } said;
  Application->OnException = TExceptionEvent(&said, &Said::Shown);
  Table->SetReadOnly(true);
  Pump();
  const std::string before = Joined(Db);
  TypeInto("x");
  EXPECT_EQ(said.texts, std::vector<std::string>{"这里的内容只能阅读，不能修改，输入的文字无处保存。"});
  EXPECT_THROW(Db->RunCommand(ecPaste, 0, nullptr), EDatabaseError) << "a paste is refused too";
  EXPECT_EQ(Joined(Db), before);
  EXPECT_EQ(Table->State(), dsBrowse);
  Db->OnReadOnly = TNoRecordEvent(&said, &Said::Host);
  said.texts.clear();
  TypeInto("x");
  EXPECT_EQ(said.texts, std::vector<std::string>{"故事是只读的"});
  EXPECT_EQ(Joined(Db), before);
  Application->OnException = TExceptionEvent();
}

TEST_F(DbEditTest, ReadOnlyFollowsTheLink) {
  Db->SetReadOnlyProp(true);
  EXPECT_TRUE(Db->DataLink()->ReadOnly());
  Db->SetCaretXY(BC(1, 1));
  TypeInto("x");
  Db->RunCommand(ecDeleteLine, 0, nullptr);
  EXPECT_EQ(Joined(Db), "第一段|");
  EXPECT_EQ(Table->State(), dsBrowse);
}

TEST_F(DbEditTest, PublishedPropertiesTravelInDescriptions) {
  Db->SetName("Body");
  Source->SetName("Src");
  const AnsiString text = WriteComponentToText(Db);
  EXPECT_NE(text.find("DataField = 'ttext2'"), AnsiString::npos) << text;
  EXPECT_NE(text.find("DataSource = Src"), AnsiString::npos) << text;
  EXPECT_EQ(text.find("WordWrap"), AnsiString::npos) << text;
  EXPECT_EQ(text.find("ParentFont"), AnsiString::npos) << text;
  EXPECT_EQ(GetPropInfo(Db, "ActiveLineColor"), nullptr);
  EXPECT_NE(GetPropInfo(Db, "OnLoadData"), nullptr);
}

}  // namespace
