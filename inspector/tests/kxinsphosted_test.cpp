// Every editor kind in its real host: a data-aware inspector over a table in
// a database file, one designed row per kind. Each row is reached by a click
// on its value, edited with keys (or the mouse where the kind is a button),
// confirmed as a user confirms it, and the value is read back from the file
// through a connection of its own.
#include "inspector/tests/insptest.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>

#include "inplace/kxlookup.h"
#include "inspector/kxdbinspkinds.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/dlgscript.h"
#include "platform/controls/stdctrls.h"
#include "platform/controls/tests/fullrepaint.h"
#include "platform/db/ado.h"
#include "platform/db/sqlite_wrap.h"
#include "platform/db/tests/dbtest.h"

namespace kxinsphosted_test {

// Posts the record after each edited row, as the story window does.
class TPoster : public TObject {
 public:
  TDataSource* DS = nullptr;
  int Edited = 0;
  void OnEdited(TObject*, TkxInspectorNode*, TkxInspectorRow*) {
    ++Edited;
    TDataSet* ds = DS->DataSet();
    if (ds->State() == dsEdit || ds->State() == dsInsert) ds->Post();
  }
};

class KxHostedKindsTest : public InspectorTest {
 protected:
  TempDir Dir;
  TADOConnection* Conn = nullptr;
  TADOTable* Table = nullptr;
  TDataSource* DS = nullptr;
  TkxDBInspector* DB = nullptr;
  TPoster Poster;
  void SetUp() override {
    InspectorTest::SetUp();
    MakeDatabase(Dir.File("k.t"),
                 "CREATE TABLE t (tid INTEGER PRIMARY KEY AUTOINCREMENT, tname TEXT(40), tcode INTEGER, "
                 "tflag YESNO, tdate DATETIME, ttime DATETIME, tprice CURRENCY, tcount INTEGER, tratio DOUBLE, "
                 "tpick TEXT(20), tmemo MEMO, tlink TEXT(80), tmru TEXT(20), tbtn TEXT(20), tnote MEMO);"
                 "INSERT INTO t (tname, tcode, tflag, tdate, ttime, tprice, tcount, tratio, tpick, tmemo, tlink, "
                 "tmru, tbtn, tnote) VALUES ('甲', 5, 1, '2024-03-05 00:00:00', '2024-03-05 08:00:00', 12.5, 3, 0.25, "
                 "'one', 'memo', 'http://a.cn', 'old', 'btn', 'note');");
    Conn = NewObject<TADOConnection>(nullptr);
    Conn->SetConnectionString(JetConnection(Dir.File("k.t")));
    Table = NewObject<TADOTable>(Form);
    Table->SetConnection(Conn);
    Table->SetTableName("t");
    DS = NewObject<TDataSource>(Form);
    DS->SetDataSet(Table);
    Form->SetBounds(100, 100, 420, 460);
    DB = NewInspector<TkxDBInspector>(300, 420);
    DB->SetDataSource(DS);
    DB->SetDefaultFields(false);
    Poster.DS = DS;
    DB->OnEdited = TkxInspectorEditedEvent(&Poster, &TPoster::OnEdited);
  }
  void TearDown() override {
    DoneForms();
    Conn->Free();
    InspectorTest::TearDown();
  }
  template <class R>
  R* Add(const char* Field) {
    auto* r = static_cast<R*>(DB->AddRow(R::StaticClass()));
    r->SetFieldName(Field);
    return r;
  }
  void ClickValue(TkxInspectorRow* R, int Dx = 20) {
    TRect r = RowRect(R->Node());
    ClickAt(DB->DividerPos() + Dx, (r.top + r.bottom) / 2);
  }
  // The stored value of a column of the first record, read from the file by
  // a connection of its own: integers and texts as they are, reals with %g.
  std::string FileValue(const char* Column) {
    pvsql::Db db(Dir.File("k.t"));
    pvsql::Stmt st(db, std::string("SELECT ") + Column + " FROM t WHERE tid = 1");
    if (!st.Step()) return "<no row>";
    switch (st.Type(0)) {
      case pvsql::ColType::Null: return "NULL";
      case pvsql::ColType::Integer: return std::to_string(st.Int(0));
      case pvsql::ColType::Float: {
        char b[64];
        std::snprintf(b, sizeof b, "%g", st.Double(0));
        return b;
      }
      default: return std::string(st.Text(0));
    }
  }
};

// One row per kind; each case edits its row the way a user does and looks at
// the file afterwards. Enter confirms the row (the inspector then moves on);
// the record is posted by the form's OnEdited handler.
TEST_F(KxHostedKindsTest, EachKindEditsItsFieldAndTheFileHoldsTheValue) {
  auto* text = Add<TkxInspectorDBRow>("tname");
  auto* mask = Add<TkxInspectorDBMaskRow>("tcode");
  mask->SetEditMask("999;0;_");
  auto* check = Add<TkxInspectorDBCheckRow>("tflag");
  auto* date = Add<TkxInspectorDBDateRow>("tdate");
  auto* time = Add<TkxInspectorDBTimeRow>("ttime");
  auto* price = Add<TkxInspectorDBCurrencyRow>("tprice");
  auto* spin = Add<TkxInspectorDBSpinRow>("tcount");
  auto* calc = Add<TkxInspectorDBCalcRow>("tratio");
  auto* pick = Add<TkxInspectorDBPickRow>("tpick");
  pick->Items()->SetText("one\r\ntwo\r\nthree");
  auto* memo = Add<TkxInspectorDBMemoRow>("tmemo");
  auto* link = Add<TkxInspectorDBHyperLinkRow>("tlink");
  auto* mru = Add<TkxInspectorDBMRURow>("tmru");
  auto* btn = Add<TkxInspectorDBButtonRow>("tbtn");
  auto* blob = Add<TkxInspectorBlobRow>("tnote");
  Table->Open();
  Show();

  struct Case {
    const char* Name;
    TkxInspectorRow* Row;
    std::function<void()> Edit;  // after the click on the value
    const char* Column;
    const char* Want;  // UTF-8 as stored
  } cases[] = {
      {"text", text, [&] { Press('A', HeadlessBackend::Ctrl); Type("新名字"); Press(VK_RETURN); }, "tname",
       "新名字"},
      {"mask", mask, [&] { Press('A', HeadlessBackend::Ctrl); Type("42"); Press(VK_RETURN); }, "tcode", "42"},
      // The click that opens a check row toggles it; Space toggles it again.
      {"check by the click", check, [&] { Press(VK_RETURN); }, "tflag", "0"},
      {"check by click and space", check, [&] { Press(VK_SPACE); Press(VK_RETURN); }, "tflag", "0"},
      {"date typed", date, [&] { Press('A', HeadlessBackend::Ctrl); Type("2025-1-2"); Press(VK_RETURN); },
       "substr(tdate, 1, 10)", "2025-01-02"},
      {"date from the calendar", date,
       [&] { Press(VK_DOWN, HeadlessBackend::Alt); Press(VK_RIGHT); Press(VK_RETURN); Press(VK_RETURN); },
       "substr(tdate, 1, 10)", "2025-01-03"},
      {"time", time, [&] { Press(VK_HOME); Type("09"); Press(VK_RETURN); }, "substr(ttime, 12, 5)", "09:00"},
      {"currency", price, [&] { Press('A', HeadlessBackend::Ctrl); Type("1234.5"); Press(VK_RETURN); }, "tprice",
       "1234.5"},
      {"spin typed", spin, [&] { Press('A', HeadlessBackend::Ctrl); Type("17"); Press(VK_RETURN); }, "tcount", "17"},
      {"spin by Ctrl+Up", spin, [&] { Press(VK_UP, HeadlessBackend::Ctrl); Press(VK_RETURN); }, "tcount", "18"},
      {"calc", calc, [&] { Press('A', HeadlessBackend::Ctrl); Type("2.75"); Press(VK_RETURN); }, "tratio", "2.75"},
      // Typing drops the list down: the first Enter takes its item, the
      // second confirms the row.
      {"pick completes", pick,
       [&] {
         Press('A', HeadlessBackend::Ctrl);
         Type("tw");
         EXPECT_TRUE(static_cast<TkxInplaceDropDownEdit*>(DB->CurrentEditor())->PopupShown());
         Press(VK_RETURN);
         EXPECT_FALSE(static_cast<TkxInplaceDropDownEdit*>(DB->CurrentEditor())->PopupShown());
         Press(VK_RETURN);
       },
       "tpick", "two"},
      // Enter types a line break in a memo: a click on another row leaves it.
      {"memo", memo, [&] { Press(VK_END); Type("中"); ClickValue(text); }, "tmemo", "memo中"},
      {"hyperlink", link, [&] { Press('A', HeadlessBackend::Ctrl); Type("http://b.cn"); Press(VK_RETURN); }, "tlink",
       "http://b.cn"},
      {"mru", mru, [&] { Press('A', HeadlessBackend::Ctrl); Type("新"); Press(VK_RETURN); }, "tmru", "新"},
      {"button", btn, [&] { Press(VK_END); Type("2"); Press(VK_RETURN); }, "tbtn", "btn2"},
      // The click drops the memo pop-up down; Ctrl+Enter takes its text.
      {"blob memo pop-up", blob,
       [&] {
         Press(VK_END, HeadlessBackend::Ctrl);
         Type("乙");
         Press(VK_RETURN, HeadlessBackend::Ctrl);
         Press(VK_RETURN);
       },
       "tnote", "note乙"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ClickValue(c.Row);
    ASSERT_EQ(c.Row->Node(), DB->FocusedNode());
    ASSERT_TRUE(DB->CurrentEditor());
    const int edited = Poster.Edited;
    c.Edit();
    EXPECT_EQ(edited + 1, Poster.Edited);
    EXPECT_EQ(dsBrowse, Table->State());
    EXPECT_EQ(c.Want, FileValue(c.Column));
  }
}

// Digits typed into the minutes of a data-aware time row, the first key
// being the one that puts the record into edit state: the editor is not
// reloaded under the typing (its value is loaded as a number, which a
// comparison as a date never found current), so both digits land and the
// file holds the time with the field's own day.
TEST_F(KxHostedKindsTest, DigitsTypedIntoATimeRowAllLand) {
  auto* time = Add<TkxInspectorDBTimeRow>("ttime");
  Table->Open();
  Show();
  ClickValue(time);  // the caret lands before the minutes
  auto* edit = static_cast<TkxInplaceMaskEdit*>(DB->CurrentEditor());
  ASSERT_TRUE(edit);
  ASSERT_EQ(3, edit->SelStart());
  ASSERT_EQ(dsBrowse, Table->State());
  Type("3");
  Type("0");
  EXPECT_EQ("08:30:00", edit->Text());
  Press(VK_RETURN);
  EXPECT_EQ(dsBrowse, Table->State());
  EXPECT_EQ("2024-03-05 08:30", FileValue("substr(ttime, 1, 16)"));
}

// The program changes another field of the record while the user types into
// a row (a handler of another control, a timer): the typing stays in the
// editor and Enter stores it beside the program's value.
TEST_F(KxHostedKindsTest, TypingSurvivesTheProgramChangingAnotherField) {
  auto* time = Add<TkxInspectorDBTimeRow>("ttime");
  auto* name = Add<TkxInspectorDBRow>("tname");
  Table->Open();
  Show();
  struct Case {
    const char* Name;
    TkxInspectorRow* Row;
    const char* Typed;
    const char* Column;
    const char* Want;
    int Count;
  } cases[] = {
      {"time", time, "30", "substr(ttime, 12, 5)", "08:30", 11},  // the caret lands before the minutes
      {"text", name, "乙丙", "tname", "乙丙", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ClickValue(c.Row);
    ASSERT_EQ(c.Row->Node(), DB->FocusedNode());
    if (c.Row == name) Press('A', HeadlessBackend::Ctrl);
    Type(c.Typed);
    ASSERT_EQ(dsEdit, Table->State());
    Table->FieldByName("tcount")->SetAsInteger(c.Count);
    Pump();
    Press(VK_RETURN);
    EXPECT_EQ(dsBrowse, Table->State());
    EXPECT_EQ(c.Want, FileValue(c.Column));
    EXPECT_EQ(std::to_string(c.Count), FileValue("tcount"));
  }
}

// A value its editor refuses, met as the user meets it: a masked row left
// incomplete and a date row holding no date. The key that would leave the row
// shows the refusal as a message, the row keeps its editor and its text, the
// file keeps the old value (Tab, which would leave the inspector for the
// next control, is refused the same way); Escape gives the old value back and
// the row can then be left.
TEST_F(KxHostedKindsTest, ARefusedValueStaysInItsRowAndNeverReachesTheFile) {
  auto* mask = Add<TkxInspectorDBMaskRow>("tcode");
  mask->SetEditMask("000;0;_");
  auto* date = Add<TkxInspectorDBDateRow>("tdate");
  date->DateValidation = true;  // without it a text that is no date stands for today
  Add<TkxInspectorDBRow>("tname");
  // Another control on the form, so that Tab leaves the inspector.
  auto* next = NewObject<TEdit>(Form);
  next->SetParent(Form);
  next->SetBounds(320, 10, 80, 21);
  Table->Open();
  Show();
  InitDialogs();  // messages are the program's own dialogs, which the log records
  SetDialogAnswersRequired(true);
  struct Case {
    const char* Name;
    TkxInspectorRow* Row;
    const char* Typed;
    const char* Column;
    const char* Old;
  } cases[] = {
      {"incomplete mask", mask, "7", "tcode", "5"},
      {"no date", date, "hello", "substr(tdate, 1, 10)", "2024-03-05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ClickValue(c.Row);
    ASSERT_EQ(c.Row->Node(), DB->FocusedNode());
    const AnsiString before = DB->CurrentEditor()->GetText();
    Press('A', HeadlessBackend::Ctrl);
    Type(c.Typed);
    const AnsiString typed = DB->CurrentEditor()->GetText();
    for (unsigned key : {unsigned(VK_DOWN), unsigned(VK_RETURN), unsigned(VK_TAB)}) {
      SCOPED_TRACE(key);
      ClearDialogLog();
      AnswerButton(mrOk);
      Press(key);
      EXPECT_EQ(0, PendingDialogAnswers());
      ASSERT_EQ(1u, DialogLog().size());
      EXPECT_EQ("Message", DialogLog()[0].Kind);
      EXPECT_EQ(c.Row->Node(), DB->FocusedNode());
      ASSERT_TRUE(DB->CurrentEditor());
      EXPECT_EQ(typed, DB->CurrentEditor()->GetText());
      EXPECT_EQ(DB->CurrentEditor()->Handle(), GetFocus());
      EXPECT_EQ(0, Poster.Edited);
      EXPECT_EQ(c.Old, FileValue(c.Column));
    }
    ClearDialogAnswers();
    ClearDialogLog();
    Press(VK_ESCAPE);
    EXPECT_EQ(before, DB->CurrentEditor()->GetText());
    Press(VK_ESCAPE);
    EXPECT_EQ(dsBrowse, Table->State());
    Press(VK_DOWN);
    EXPECT_NE(c.Row->Node(), DB->FocusedNode());
    EXPECT_TRUE(DialogLog().empty());
    EXPECT_EQ(c.Old, FileValue(c.Column));
  }
  SetDialogAnswersRequired(false);
}

// The program disables (or hides) the inspector while a masked row holds a
// text its mask refuses, and the user clicks another edit: the mask's refusal
// is what the user reads. The inspector cannot take the focus back to show it,
// and asking for it must not put the platform's focus error in its place.
TEST_F(KxHostedKindsTest, ARefusedValueLeftWhenTheProgramDisablesTheInspectorSaysWhy) {
  auto* mask = Add<TkxInspectorDBMaskRow>("tcode");
  mask->SetEditMask("000;0;_");
  auto* next = NewObject<TEdit>(Form);
  next->SetParent(Form);
  next->SetBounds(320, 10, 80, 21);
  Table->Open();
  Show();
  InitDialogs();
  SetDialogAnswersRequired(true);
  for (const char* how : {"disabled", "hidden"}) {
    SCOPED_TRACE(how);
    DB->SetEnabled(true);
    DB->SetVisible(true);
    Pump();
    ClickValue(mask);
    ASSERT_EQ(mask->Node(), DB->FocusedNode());
    Press('A', HeadlessBackend::Ctrl);
    Type("7");
    ClearDialogLog();
    AnswerButton(mrOk);
    if (std::strcmp(how, "disabled") == 0)
      DB->SetEnabled(false);
    else
      DB->SetVisible(false);
    Pump();
    TPoint p{5, 5};
    ::ClientToScreen(next->Handle(), &p);
    hb->Click(p.x, p.y);
    Pump();
    EXPECT_EQ(0, PendingDialogAnswers());
    ASSERT_EQ(1u, DialogLog().size());
    EXPECT_EQ("Message", DialogLog()[0].Kind);
    EXPECT_EQ(std::string::npos, std::string(DialogLog()[0].Text.c_str()).find("Cannot focus"))
        << DialogLog()[0].Text.c_str();
    EXPECT_EQ("5", FileValue("tcode"));
    ClearDialogAnswers();
    if (Table->State() != dsBrowse) Table->Cancel();
  }
  SetDialogAnswersRequired(false);
}

// The program hides a row while another row's editor holds a text its field
// refuses: the editor closes, and the refusal is said as any refused value is,
// instead of escaping from the row's node as it goes.
TEST_F(KxHostedKindsTest, ARowHiddenByTheProgramWhileAnotherHoldsARefusedTextSaysWhy) {
  auto* ratio = Add<TkxInspectorDBRow>("tratio");
  auto* name = Add<TkxInspectorDBRow>("tname");
  Add<TkxInspectorDBRow>("tcode");
  Table->Open();
  Show();
  InitDialogs();
  SetDialogAnswersRequired(true);
  for (TkxInspectorRow* hidden : {name, ratio}) {
    SCOPED_TRACE(hidden == name ? "another row" : "the edited row");
    name->SetVisible(true);
    ratio->SetVisible(true);
    Pump();
    ClearDialogLog();
    ClickValue(ratio);
    ASSERT_EQ(ratio->Node(), DB->FocusedNode());
    Press('A', HeadlessBackend::Ctrl);
    Type("e.");
    if (hidden == name) AnswerButton(mrOk);  // the edited row's own text goes with it
    hidden->SetVisible(false);
    Pump();
    EXPECT_EQ(0, PendingDialogAnswers());
    EXPECT_EQ(hidden == name ? 1u : 0u, DialogLog().size());
    EXPECT_EQ("0.25", FileValue("tratio"));
    ClearDialogAnswers();
    if (Table->State() != dsBrowse) Table->Cancel();
  }
  // the inspector goes on: the rows left edit and store
  ratio->SetVisible(true);
  Pump();
  ClickValue(ratio);
  Press('A', HeadlessBackend::Ctrl);
  Type("0.5");
  Press(VK_RETURN);
  EXPECT_EQ("0.5", FileValue("tratio"));
  SetDialogAnswersRequired(false);
}

// The paths that step or pick rather than type: the wheel over a spin row and
// over a pick row, Ctrl+Up in a time row (the time editor steps the part under
// the caret; Up alone leaves the row), the bounds of a spin row, the calculator
// dropped down by Alt+Down and closed by "=", a second click on the live check
// box and a day clicked in the calendar.
// Typing on from row to row: each Enter stores the row and the next row's
// editor takes the keys that follow, with or without going through.
TEST_F(KxHostedKindsTest, EnterStoresTheRowAndTheKeysThatFollowGoOnEditing) {
  auto* name = Add<TkxInspectorDBRow>("tname");
  Add<TkxInspectorDBRow>("tpick");
  Table->Open();
  Show();
  ClickValue(name);
  ASSERT_EQ(name->Node(), DB->FocusedNode());
  // Enter stays on the row: the next keys edit it again.
  Press('A', HeadlessBackend::Ctrl);
  Type("甲乙");
  Press(VK_RETURN);
  EXPECT_EQ("甲乙", FileValue("tname"));
  Press(VK_END);
  Type("丙");
  Press(VK_RETURN);
  EXPECT_EQ("甲乙丙", FileValue("tname"));
  // Going through, Enter moves on and the next row takes the keys.
  DB->SetOptions(DB->Options() + TkxDBInspectorOptions{dioEnterThrough});
  Press('A', HeadlessBackend::Ctrl);
  Type("丁");
  Press(VK_RETURN);
  EXPECT_EQ("丁", FileValue("tname"));
  Press('A', HeadlessBackend::Ctrl);
  Type("two");
  Press(VK_RETURN);
  EXPECT_EQ("two", FileValue("tpick"));
}

// A new record left untouched is dropped when the focus leaves the
// inspector; a new record with a typed value reaches the file.
TEST_F(KxHostedKindsTest, LeavingANewRecordDropsItUntouchedAndKeepsItTyped) {
  auto* name = Add<TkxInspectorDBRow>("tname");
  auto* other = NewObject<TEdit>(Form);
  other->SetParent(Form);
  other->SetBounds(320, 10, 80, 21);
  Table->Open();
  Show();
  auto Count = [&] {
    pvsql::Db db(Dir.File("k.t"));
    pvsql::Stmt st(db, "SELECT count(*) FROM t");
    return st.Step() ? st.Int(0) : -1;
  };
  auto Leave = [&] {
    TPoint p{10, 10};
    ::ClientToScreen(other->Handle(), &p);
    hb->Click(p.x, p.y);
    Pump();
  };
  ASSERT_TRUE(DB->Options().Contains(dioCancelOnExit));
  Table->Insert();
  ClickValue(name);
  ASSERT_TRUE(DB->EditorFocused());
  Leave();
  EXPECT_TRUE(other->Focused());
  EXPECT_EQ(dsBrowse, Table->State());
  EXPECT_EQ(1, Count());
  Table->Insert();
  ClickValue(name);
  ASSERT_TRUE(DB->EditorFocused());
  Type("新的");
  Leave();
  EXPECT_TRUE(other->Focused());
  EXPECT_EQ(2, Count());
  pvsql::Db db(Dir.File("k.t"));
  pvsql::Stmt st(db, "SELECT tname FROM t WHERE tid <> 1");
  ASSERT_TRUE(st.Step());
  EXPECT_EQ("新的", std::string(st.Text(0)));
}

// A lookup row over the record's key: the letters typed search the lookup
// table on, each one narrowing the match, as the same editor does in a plain
// cell; writing the key of each match does not end the search. The key of
// the last match is what the file holds once the row is confirmed.
TEST_F(KxHostedKindsTest, TypingInALookupRowSearchesOnAndStoresTheKeyOfTheMatch) {
  pvsql::Db(Dir.File("k.t"))
      .Exec("CREATE TABLE k (kid INTEGER PRIMARY KEY, kname TEXT(50));"
            "INSERT INTO k VALUES (1, 'Apple'); INSERT INTO k VALUES (2, 'apricot');"
            "INSERT INTO k VALUES (3, 'Banana'); INSERT INTO k VALUES (5, 'Cherry');");
  auto* kinds = NewObject<TADOTable>(Form);
  kinds->SetConnection(Conn);
  kinds->SetTableName("k");
  kinds->Open();
  auto* tid = NewObject<TIntegerField>(Form);
  tid->SetFieldName("tid");
  auto* tname = NewObject<TStringField>(Form);
  tname->SetFieldName("tname");
  tname->SetSize(40);
  auto* tcode = NewObject<TIntegerField>(Form);
  tcode->SetFieldName("tcode");
  auto* kindName = NewObject<TStringField>(Form);
  kindName->SetFieldName("kindName");
  kindName->SetFieldKind(fkLookup);
  kindName->SetLookupDataSet(kinds);
  kindName->KeyFields = "tcode";
  kindName->LookupKeyFields = "kid";
  kindName->LookupResultField = "kname";
  kindName->SetSize(50);
  for (TField* f : std::initializer_list<TField*>{tid, tname, tcode, kindName}) f->SetDataSet(Table);
  Add<TkxInspectorDBRow>("tname");
  auto* kind = Add<TkxInspectorLookupRow>("kindName");
  kind->ListFieldName = "kname";
  Table->Open();
  Show();
  ClickValue(kind);
  ASSERT_EQ(kind->Node(), DB->FocusedNode());
  auto* e = dynamic_cast<TkxInplaceLookupEdit*>(DB->CurrentEditor());
  ASSERT_TRUE(e);
  ASSERT_EQ("Cherry", e->GetText());
  struct Step {
    char Typed;
    const char* Text;  // shown, the typed prefix before the selected rest
    int Prefix;
    int Key;  // the key written
  } steps[] = {{'a', "Apple", 1, 1}, {'p', "Apple", 2, 1}, {'r', "apricot", 3, 2}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Typed);
    hb->KeyDown(unsigned(std::toupper(s.Typed)), false, std::string(1, s.Typed));
    hb->KeyUp(unsigned(std::toupper(s.Typed)));
    Pump();
    ASSERT_EQ(e, DB->CurrentEditor());
    EXPECT_EQ(s.Text, e->GetText());
    EXPECT_EQ(s.Prefix, e->SelStart());
    EXPECT_EQ(int(std::strlen(s.Text)) - s.Prefix, e->SelLength());
    EXPECT_TRUE(e->Searching());
    EXPECT_EQ(s.Key, tcode->AsInteger());
  }
  ASSERT_FALSE(e->PopupShown());
  Press(VK_RETURN);
  EXPECT_EQ(dsBrowse, Table->State());
  EXPECT_EQ("2", FileValue("tcode"));
}

TEST_F(KxHostedKindsTest, SteppingAndPickingPathsReachTheFile) {
  auto* spin = Add<TkxInspectorDBSpinRow>("tcount");
  spin->SetMinValue(0);
  spin->SetMaxValue(10);
  auto* pick = Add<TkxInspectorDBPickRow>("tpick");
  pick->Items()->SetText("one\r\ntwo\r\nthree");
  auto* time = Add<TkxInspectorDBTimeRow>("ttime");
  auto* calc = Add<TkxInspectorDBCalcRow>("tratio");
  calc->QuickClose = true;
  auto* check = Add<TkxInspectorDBCheckRow>("tflag");
  auto* date = Add<TkxInspectorDBDateRow>("tdate");
  Table->Open();
  Show();
  auto wheel = [&](TkxInspectorRow* R, int Delta) {
    TRect r = RowRect(R->Node());
    TPoint p = Screen(DB->DividerPos() + 20, (r.top + r.bottom) / 2);
    hb->Wheel(p.x, p.y, Delta);
    Pump();
  };
  auto editorScreenRect = [&] {
    RECT wr;
    GetWindowRect(DB->CurrentEditor()->Handle(), &wr);
    return wr;
  };
  struct Case {
    const char* Name;
    TkxInspectorRow* Row;
    std::function<void()> Edit;  // after the click on the value
    const char* Column;
    const char* Want;
  } cases[] = {
      {"spin by the wheel", spin, [&] { wheel(spin, 120); wheel(spin, 120); Press(VK_RETURN); }, "tcount", "5"},
      {"spin typed above its bound", spin, [&] { Press('A', HeadlessBackend::Ctrl); Type("15"); Press(VK_RETURN); },
       "tcount", "10"},
      {"pick by the wheel", pick, [&] { wheel(pick, -120); Press(VK_RETURN); }, "tpick", "two"},
      {"time by Ctrl+Up on the hours", time,
       [&] {
         Press(VK_HOME);
         Press(VK_UP, HeadlessBackend::Ctrl);
         Press(VK_RETURN);
       },
       "substr(ttime, 12, 5)", "09:00"},
      {"calculator", calc,
       [&] {
         Press(VK_DOWN, HeadlessBackend::Alt);
         Press(VK_ESCAPE);  // the calculator starts from the cell: C first
         Press(VK_DOWN, HeadlessBackend::Alt);
         Type("2+3=");
         Press(VK_RETURN);
       },
       "tratio", "5"},
      {"check by a second click", check,
       [&] {
         RECT wr = editorScreenRect();
         hb->Click((wr.left + wr.right) / 2, (wr.top + wr.bottom) / 2);
         Pump();
         Press(VK_RETURN);
       },
       "tflag", "1"},
      {"date by a day of the calendar", date,
       [&] {
         RECT wr = editorScreenRect();
         hb->Click(wr.right - 6, (wr.top + wr.bottom) / 2);  // the drop-down button
         Pump();
         Press(VK_RIGHT);
         Press(VK_RETURN);
         Press(VK_RETURN);
       },
       "substr(tdate, 1, 10)", "2024-03-06"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ClickValue(c.Row);
    ASSERT_EQ(c.Row->Node(), DB->FocusedNode());
    ASSERT_TRUE(DB->CurrentEditor());
    const int edited = Poster.Edited;
    c.Edit();
    EXPECT_EQ(edited + 1, Poster.Edited);
    EXPECT_EQ(dsBrowse, Table->State());
    EXPECT_EQ(c.Want, FileValue(c.Column));
  }
}

// A press that focuses no row while a row's editor is open (a right click
// into the editor, its context menu then left by Esc, or on another row; a
// left press on the divider) leaves the screen as a full repaint draws the
// form: the editor shows its text and selection as they are, and a repaint
// does not take the editor up again.
TEST_F(KxHostedKindsTest, APressThatFocusesNoRowLeavesTheEditorAsARepaintShowsIt) {
  auto* date = Add<TkxInspectorDBDateRow>("tdate");
  auto* calc = Add<TkxInspectorDBCalcRow>("tratio");
  auto* pick = Add<TkxInspectorDBPickRow>("tpick");
  pick->Items()->SetText("one\r\ntwo\r\nthree");
  auto* mru = Add<TkxInspectorDBMRURow>("tmru");
  auto* text = Add<TkxInspectorDBRow>("tname");
  Table->Open();
  Show();
  auto other = [&](TkxInspectorRow* r) -> TkxInspectorRow* {
    if (r == text) return date;
    return text;
  };
  struct Case {
    const char* Name;
    TkxInspectorRow* Row;
    const char* Typed;  // typed after the click on the value, before the press
  } cases[] = {
      {"date", date, nullptr},
      {"date holding a text it refuses", date, "清晨的雾"},
      {"calculator", calc, nullptr},
      {"pick list", pick, nullptr},
      {"recent items", mru, nullptr},
      {"text", text, nullptr},
  };
  // Where the press lands, in client points of the inspector.
  struct Target {
    const char* Name;
    HeadlessBackend::Button Button;
    std::function<TPoint(TkxInspectorRow*)> Point;
  } targets[] = {
      {"a right click into its editor", HeadlessBackend::Right,
       [&](TkxInspectorRow* r) {
         const TRect rr = RowRect(r->Node());
         return TPoint{DB->DividerPos() + 30, (rr.top + rr.bottom) / 2};
       }},
      {"a right click on another row's value", HeadlessBackend::Right,
       [&](TkxInspectorRow* r) {
         const TRect rr = RowRect(other(r)->Node());
         return TPoint{DB->DividerPos() + 30, (rr.top + rr.bottom) / 2};
       }},
      {"a right click on another row's caption", HeadlessBackend::Right,
       [&](TkxInspectorRow* r) {
         const TRect rr = RowRect(other(r)->Node());
         return TPoint{DB->DividerPos() / 2, (rr.top + rr.bottom) / 2};
       }},
      {"a left press on the divider beside another row", HeadlessBackend::Left,
       [&](TkxInspectorRow* r) {
         const TRect rr = RowRect(other(r)->Node());
         return TPoint{DB->DividerPos(), (rr.top + rr.bottom) / 2};
       }},
  };
  // The screen against a full repaint of the form, both taken with the
  // caret hidden (it blinks).
  auto stalePixels = [this] {
    const bool hidden = HideCaret(nullptr);
    const int n = PixelsUnlikeAFullRepaint(Form->Handle());
    if (hidden) ShowCaret(nullptr);
    return n;
  };
  // A context menu's loop waiting for the user gets Esc.
  hb->SetIdleInput([this] {
    hb->Key(VK_ESCAPE);
    return true;
  });
  for (const Target& t : targets)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + ", " + t.Name);
      ClickValue(c.Row);
      ASSERT_EQ(c.Row->Node(), DB->FocusedNode());
      ASSERT_TRUE(DB->CurrentEditor());
      if (c.Typed) Type(c.Typed);
      ASSERT_EQ(stalePixels(), 0) << "before the press";
      const TPoint p = Screen(t.Point(c.Row).x, t.Point(c.Row).y);
      hb->AdvanceClock(2000);
      hb->MouseMove(p.x, p.y);
      Pump();
      hb->Click(p.x, p.y, t.Button);
      Pump();
      EXPECT_EQ(c.Row->Node(), DB->FocusedNode());
      EXPECT_EQ(stalePixels(), 0);
      Press(VK_ESCAPE);  // the row gives up what was typed
    }
  hb->SetIdleInput(nullptr);
}

}  // namespace kxinsphosted_test
