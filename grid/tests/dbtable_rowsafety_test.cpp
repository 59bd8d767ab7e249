// What a data-entry user types into a DB table view over a SQLite file is
// never dropped or changed behind their back: closing the form, the end of
// the desktop session, or freeing the grid or the view, with a row in edit
// posts the row as leaving it would
// (or shows why it cannot and keeps the form open); deleting a row asks
// first; an edit the data refuses says why. Driven by keys and the form's
// close message; checked in the file.
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/data_init.h"
#include "editors/editors_init.h"
#include "editors_more/editors_more_init.h"
#include "framework/framework_init.h"
#include "grid/grid_init.h"
#include "grid/tests/dbgridunits.h"
#include "grid/tests/dbtableform.h"
#include "grid/tests/gridtablefixture.h"
#include "grid/tests/sqlitetestfile.h"
#include "grid/uxgriddbtable.h"
#include "grid/uxgridediting.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxgridtableinfo.h"
#include "editors_more/uxnavigator.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/dlgscript.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/db/ado.h"
#include "platform/db/init.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

namespace {

constexpr int kRSRows = 5;

// Scenes (id, title, words) in a folder of the test's own.
struct TRowSafetyFile : TSqliteTestFile {
  TRowSafetyFile() : TSqliteTestFile("pvrowsafety", "story.t") {
    std::string Sql = "CREATE TABLE scenes (id INTEGER PRIMARY KEY, title TEXT(20), words INTEGER);BEGIN;";
    for (int I = 1; I <= kRSRows; ++I)
      Sql += "INSERT INTO scenes VALUES (" + std::to_string(I) + ", 't" + std::to_string(I) + "', " +
             std::to_string(I * 10) + ");";
    Exec(Sql + "COMMIT;");
  }
  TSqlRows Dump() const { return Query("SELECT * FROM scenes ORDER BY id"); }
  std::string Title(int Id) const {
    const TSqlRows R = Query("SELECT title FROM scenes WHERE id = " + std::to_string(Id));
    return R.empty() ? "<none>" : R[0][0];
  }
  int Count() const { return std::stoi(Query("SELECT COUNT(*) FROM scenes")[0][0]); }
};

enum { rsId, rsTitle, rsWords };

class DBRowSafetyTest : public TDBTableFormTest<TRowSafetyFile> {
 public:
  void FreeOnClose(TObject*, TCloseAction& Action) { Action = caFree; }
  void KeepScenes(TDataSet*) { throw Exception(Utf8ToAnsi("场景不能删除")); }
  void NeedTitle(TDataSet* DataSet) {
    if (DataSet->FieldByName("title")->AsString().empty()) throw Exception(Utf8ToAnsi("场景需要标题"));
  }

 protected:
  TADOTable*& Scenes = Table;

  void SetUp() override {
    TDBTableFormTest::SetUp();
    OpenForm("scenes", "tvScenes", 520, 300);
    ShowForm();
  }

  TuxGridColumn* Col(int I) const { return View->Columns(I); }
  void Type(const char* Utf8) {
    hb->CommitText(Utf8);
    Pump();
  }
  // Types Text into the cell by F2 and the input method, leaving the row in edit.
  void TypeIntoCell(int Row, int Column, const char* Text) {
    FocusCell(Row, Column);
    Press(VK_F2);
    ASSERT_TRUE(C()->EditingController()->IsEditing());
    Press('A', HeadlessBackend::Ctrl);
    Type(Text);
  }
  // The texts of the messages shown since the start, as UTF-8.
  static std::vector<std::string> Shown() {
    std::vector<std::string> R;
    for (const TDialogRecord& D : DialogLog()) R.push_back(AnsiToUtf8(D.Text));
    return R;
  }
  static bool ShownContains(const char* Utf8) {
    for (const std::string& S : Shown())
      if (S.find(Utf8) != std::string::npos) return true;
    return false;
  }
  // The desktop's close box of the form.
  void CloseByCloseBox() {
    hb->RequestClose(reinterpret_cast<BackendWindowId>(Form->Handle()));
    Pump();
  }
};

// ---------------------------------------------------------------------------
// nothing typed is dropped

// The form closed (by its close box, by Alt+F4, by the program, freed on
// close, by the end of the desktop session), the grid freed or the view
// freed, with "CLOSED" typed into a cell and the row not yet left: the row is
// in the file as leaving it would have put it there, and nothing else changed.
TEST_F(DBRowSafetyTest, ClosingOrFreeingWithARowInEditPostsIt) {
  const struct {
    const char* Name;
    std::function<void()> Close;
  } Cases[] = {
      {"the session's end (SIGTERM)", [this] {
         PvEndSessionOnSignals();
         raise(SIGTERM);
         Pump();
         signal(SIGTERM, SIG_DFL);
       }},
      {"close box", [this] { CloseByCloseBox(); }},
      {"Alt+F4", [this] { Press(VK_F4, HeadlessBackend::Alt); }},
      {"Close()", [this] { Form->Close(); Pump(); }},
      {"grid freed", [this] { Grid->Free(); Grid = nullptr; Pump(); }},
      {"view freed", [this] { View->Free(); View = nullptr; Pump(); }},
      {"close box, the form freed on close", [this] {
         Form->OnClose = TCloseEvent(this, &DBRowSafetyTest::FreeOnClose);
         CloseByCloseBox();
         Form = nullptr;
       }},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    TearDown();
    SetUp();
    TSqlRows Expected = Db->Dump();
    Expected[2][rsTitle] = "CLOSED";
    TypeIntoCell(2, rsTitle, "CLOSED");
    ASSERT_EQ(Db->Title(3), "t3") << "nothing is written before the row is left";
    K.Close();
    EXPECT_EQ(Db->Dump(), Expected);
    EXPECT_TRUE(Shown().empty()) << "nothing is asked";
    // (the session's end closes nothing: the program ends after it)
    if (Form && Grid && View && !PvSessionEnding()) { EXPECT_FALSE(Form->Visible()); }
  }
}

// A row the data refuses (the program's rule: a scene needs a title):
// closing shows why and the form stays open with the row still in edit;
// once a title is typed the form closes and the row is posted.
TEST_F(DBRowSafetyTest, ARowThatCannotBePostedKeepsTheFormOpen) {
  Scenes->BeforePost = TDataSetNotifyEvent(this, &DBRowSafetyTest::NeedTitle);
  const TSqlRows Before = Db->Dump();
  FocusCell(1, rsTitle);
  Press(VK_F2);
  Press('A', HeadlessBackend::Ctrl);
  Press(VK_DELETE);
  AnswerButton(mrOk);
  CloseByCloseBox();
  EXPECT_TRUE(ShownContains("场景需要标题")) << ::testing::PrintToString(Shown());
  EXPECT_TRUE(Form->Visible());
  EXPECT_EQ(Db->Dump(), Before);
  EXPECT_TRUE(DC()->IsEditing());
  // The user fixes the title and closes again.
  Type("NEW");
  CloseByCloseBox();
  EXPECT_FALSE(Form->Visible());
  EXPECT_EQ(Db->Title(2), "NEW");
}

}  // namespace

// ---------------------------------------------------------------------------
// deleting asks first

// Ctrl+Delete on a row, from the cell or from its open editor, with the
// navigator shown or a filter that moved the row under the focus, asks
// "删除当前记录吗?"; OK deletes the focused row from the file, Cancel nothing.
TEST_F(DBRowSafetyTest, CtrlDeleteAsksBeforeDeletingTheRow) {
  enum TWhere { dOnCell, dInEditor, dWithNavigator, dAfterFilter };
  const struct {
    const char* Name;
    TWhere Where;
    TModalResult Answer;
    std::vector<int> IdsAfter;
  } Cases[] = {
      {"on the cell, OK", dOnCell, mrOk, {1, 2, 4, 5}},
      {"on the cell, Cancel", dOnCell, mrCancel, {1, 2, 3, 4, 5}},
      {"in the editor, OK", dInEditor, mrOk, {1, 2, 4, 5}},
      {"in the editor, Cancel", dInEditor, mrCancel, {1, 2, 3, 4, 5}},
      {"with the navigator, OK", dWithNavigator, mrOk, {1, 2, 4, 5}},
      // words > 20 hides ids 1 and 2: the focused first row is id 3.
      {"after a filter, OK", dAfterFilter, mrOk, {1, 2, 4, 5}},
      {"after a filter, Cancel", dAfterFilter, mrCancel, {1, 2, 3, 4, 5}},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    TearDown();
    SetUp();
    if (K.Where == dWithNavigator) View->OptionsView()->SetNavigator(true);
    if (K.Where == dAfterFilter) {
      FocusCell(0, rsTitle);
      DC()->Filter()->Root()->AddItem(Col(rsWords), fckGreater, Variant(20), "20");
      DC()->Filter()->SetActive(true);
      Pump();
      ASSERT_EQ(DC()->GetFocusedRowIndex(), 0);
    } else {
      FocusCell(2, rsTitle);
    }
    if (K.Where == dInEditor) {
      Press(VK_F2);
      ASSERT_TRUE(C()->EditingController()->IsEditing());
    }
    AnswerButton(K.Answer);
    Press(VK_DELETE, HeadlessBackend::Ctrl);
    EXPECT_EQ(Shown(), std::vector<std::string>{"删除当前记录吗?"});
    EXPECT_EQ(PendingDialogAnswers(), 0);
    EXPECT_EQ(Db->Ids("SELECT id FROM scenes ORDER BY id"), K.IdsAfter);
  }
}

// The navigator's delete button clicked with the mouse asks first; whatever
// its action ends in (a deletion, a cancelled question, the table refusing
// the deletion with an error) the button is drawn as before the click, never
// left pressed.
TEST_F(DBRowSafetyTest, TheNavigatorsDeleteButtonAsksAndIsNeverLeftPressed) {
  const struct {
    const char* Name;
    TModalResult Answer;
    bool Refused;  // the table refuses deletions with an error
    std::vector<int> IdsAfter;
    std::vector<std::string> Errors;
  } Cases[] = {
      {"OK", mrOk, false, {1, 2, 4, 5}, {}},
      {"Cancel", mrCancel, false, {1, 2, 3, 4, 5}, {}},
      {"OK, the table refuses", mrOk, true, {1, 2, 3, 4, 5}, {"场景不能删除"}},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    TearDown();
    SetUp();
    std::vector<std::string> Errors;
    struct TRecorder : TObject {
      std::vector<std::string>* To;
      void Record(TObject*, Exception* E) { To->push_back(AnsiToUtf8(E->Message)); }
    } Recorder;
    Recorder.To = &Errors;
    Application->OnException = TExceptionEvent(&Recorder, &TRecorder::Record);
    if (K.Refused) Scenes->BeforeDelete = TDataSetNotifyEvent(this, &DBRowSafetyTest::KeepScenes);
    View->OptionsView()->SetNavigator(true);
    FocusCell(2, rsTitle);
    TuxNavigatorViewInfo* N = static_cast<TuxCustomGridTableViewInfo*>(View->ViewInfo())->NavigatorViewInfo();
    ASSERT_NE(N, nullptr);
    TuxNavigatorButtonViewInfo* Delete = nullptr;
    for (int I = 0; I < N->ButtonCount(); ++I)
      if (N->Buttons(I)->Button->Index() == NBDI_DELETE) Delete = N->Buttons(I);
    ASSERT_NE(Delete, nullptr);
    const TPoint TL = View->Site()->ClientToScreen({Delete->Bounds.left, Delete->Bounds.top});
    const RECT Area{TL.x, TL.y, TL.x + Delete->Bounds.Width(), TL.y + Delete->Bounds.Height()};
    const TPoint Mid{(Area.left + Area.right) / 2, (Area.top + Area.bottom) / 2};
    // the button as the screen shows it with the mouse moved away over the
    // rows
    const TPoint Away = View->Site()->ClientToScreen({View->Site()->ClientWidth() / 2, 30});
    auto Look = [&] {
      hb->MouseMove(Away.x, Away.y);
      Pump();
      hb->AdvanceClock(500);  // the hot button's tracking sees the mouse gone
      Pump();
      return hb->ComposeScreen(Area);
    };
    const std::vector<std::uint32_t> Before = Look();
    AnswerButton(K.Answer);
    hb->MouseMove(Mid.x, Mid.y);
    Pump();
    hb->Click(Mid.x, Mid.y);
    Pump();
    EXPECT_EQ(Shown(), std::vector<std::string>{"删除当前记录吗?"});
    EXPECT_EQ(PendingDialogAnswers(), 0);
    EXPECT_EQ(Db->Ids("SELECT id FROM scenes ORDER BY id"), K.IdsAfter);
    EXPECT_EQ(Errors, K.Errors);
    EXPECT_EQ(N->PressedButton(), nullptr);
    EXPECT_TRUE(Look() == Before) << "the delete button is drawn otherwise than before the click";
    // the mouse moved over the rows with its button up drags nothing along
    EXPECT_EQ(DC()->GetFocusedRowIndex(), 2);
    Application->OnException = TExceptionEvent();
    Scenes->BeforeDelete = TDataSetNotifyEvent();
  }
}

// ---------------------------------------------------------------------------
// a refused edit says why

// Typing into a cell whose value cannot change (a read-only field, a
// read-only table) shows why, once for the edit, and changes nothing in the
// file; an editable cell asks nothing.
TEST_F(DBRowSafetyTest, TypingIntoACellThatCannotChangeSaysWhy) {
  const struct {
    const char* Name;
    std::function<void()> Prepare;
    const char* Message;  // nullptr: the typing is stored
  } Cases[] = {
      {"read-only field", [this] { Scenes->FieldByName("title")->SetReadOnly(true); },
       "Field 'title' cannot be modified"},
      {"read-only table", [this] {
         Scenes->Close();
         Scenes->SetReadOnly(true);
         Scenes->Open();
       }, "Cannot modify a read-only dataset"},
      {"editable", [] {}, nullptr},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    TearDown();
    SetUp();
    K.Prepare();
    const TSqlRows Before = Db->Dump();
    // Typed over the focused cell, as a data-entry user does.
    FocusCell(1, rsTitle);
    if (K.Message) AnswerButton(mrOk);
    Type("新名");  // two double-byte characters: one message
    Press(VK_DOWN);
    EXPECT_EQ(PendingDialogAnswers(), 0);
    if (K.Message) {
      EXPECT_EQ(Shown(), std::vector<std::string>{std::string(K.Message) + "."});
      EXPECT_EQ(Db->Dump(), Before);
    } else {
      EXPECT_TRUE(Shown().empty());
      EXPECT_EQ(Db->Title(2), "新名");
    }
  }
}
