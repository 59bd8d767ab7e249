// A DB table view over a SQLite file that another program writes while the
// grid shows it: what the grid shows after a post is what the file holds, a
// post the file refuses leaves the user a way to write the row again, and
// columns that shared a removed column's data go on reading and writing the
// file. Driven by keys to the focused grid; the other program is a second
// SQLite connection; the file is read back with SQL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/tests/dbgridunits.h"
#include "grid/tests/dbtableform.h"
#include "grid/tests/gridtablefixture.h"
#include "grid/tests/sqlitetestfile.h"
#include "grid/uxgriddbtable.h"
#include "grid/uxgridediting.h"
#include "grid/uxgridtablectl.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/dlgscript.h"
#include "platform/db/ado.h"
#include "platform/db/dbconsts.h"
#include "platform/rtl/strings.h"

namespace {

// Notes (id, title, extra, words) in a folder of the test's own; extra is
// declared as ExtraDecl.
struct TOutsideNotesFile : TSqliteTestFile {
  TOutsideNotesFile() : TSqliteTestFile("pvoutside", "notes.t") {}
  // Wide: five more text columns (nine in all), which the data set reads as
  // they are first shown.
  // AutoIncrement: keys are never given again, as in the program's own files.
  void Make(const std::string& ExtraDecl, bool Wide, bool AutoIncrement = false) const {
    std::string Sql = std::string("CREATE TABLE notes (id INTEGER PRIMARY KEY") + (AutoIncrement ? " AUTOINCREMENT" : "") +
                      ", title TEXT(20), extra " + ExtraDecl + ", words TEXT";
    for (int K = 5; Wide && K <= 9; ++K) Sql += ", x" + std::to_string(K) + " TEXT";
    Sql += ");BEGIN;";
    for (int R = 1; R <= 3; ++R) {
      const std::string N = std::to_string(R);
      Sql += "INSERT INTO notes VALUES (" + N + ", 't" + N + "', 'e" + N + "', 'w" + N + "'";
      for (int K = 5; Wide && K <= 9; ++K) Sql += ", 'x" + N + "'";
      Sql += ");";
    }
    Exec(Sql + "COMMIT;");
  }
  std::string Title(int Id) const {
    const TSqlRows R = Query("SELECT title FROM notes WHERE id = " + std::to_string(Id));
    return R.empty() ? "<none>" : R[0][0];
  }
};

enum { owId, owTitle, owExtra, owWords };

class DBOutsideWriteTest : public TDBTableFormTest<TOutsideNotesFile> {
 protected:
  void Open(const std::string& ExtraDecl = "TEXT", bool Wide = false, bool AutoIncrement = false) {
    Db->Make(ExtraDecl, Wide, AutoIncrement);
    OpenForm("notes", "tvNotes", 600, 300);
    ShowForm();
  }
  TuxGridEditingController* E() const { return C()->EditingController(); }
  void Type(const char* Utf8) {
    hb->CommitText(Utf8);
    Pump();
  }
  // F2 on the cell, its text replaced by Utf8 (not yet posted).
  void TypeIntoCell(int Row, int Column, const char* Utf8) {
    FocusCell(Row, Column);
    Press(VK_F2);
    ASSERT_TRUE(E()->IsEditing());
    Press('A', HeadlessBackend::Ctrl);
    Type(Utf8);
  }
  // The value the grid holds for the cell of Column in Row.
  Variant Shown(int Row, int Column) const {
    return DC()->GetValue(DC()->GetRowInfo(Row).RecordIndex, View->Columns(Column)->Index());
  }
  // The value of Field of row Id as a data set opened now on the file reads it.
  Variant InFile(int Id, const char* Field) const {
    TADOTable Fresh(nullptr);
    Fresh.SetConnection(Conn);
    Fresh.SetTableName("notes");
    Fresh.Open();
    if (!Fresh.Locate("id", Variant(Id), {})) return Variant();
    return Fresh.FieldByName(Field)->Value();
  }
  static std::vector<std::string> ShownMessages() {
    std::vector<std::string> R;
    for (const TDialogRecord& D : DialogLog()) R.push_back(AnsiToUtf8(D.Text));
    return R;
  }
};

// Another program changes the row the user edits: the title itself, or
// another column into a value of another kind (a number into a byte column)
// or a text with a zero byte in it. F2, typing and Enter post the row at
// once: the post is refused with the data set's message and the typing stays;
// cancelling the edit with Esc then shows the row as the file holds it, and
// the next edit is posted. While being typed into, the row shows its other
// values, not empty cells (the rows the data set let go of after the grid
// loaded them are read back for the edit).
TEST_F(DBOutsideWriteTest, AfterARefusedPostEscShowsTheFilesRowAndTheNextEditIsPosted) {
  const struct {
    const char* Name;
    const char* Decl;    // of extra
    const char* Before;  // extra of row 2 when read (SQL)
    const char* Change;  // the other program's change to row 2 (SQL)
  } Cases[] = {
      {"title changed", "TEXT", "'e2'", "title = 'peer'"},
      {"bytes became a number", "BLOB", "x'00FF10'", "extra = 0.1"},
      {"text became a text with a zero byte", "TEXT", "'7'", "extra = 'a' || char(0) || 'b'"},
  };
  for (const bool Wide : {false, true}) {
    for (const auto& K : Cases) {
      SCOPED_TRACE(std::string(K.Name) + (Wide ? ", nine columns" : ", four columns"));
      TearDown();
      SetUp();
      Open(K.Decl, Wide);
      TuxDataControllerOptions O = DC()->GetOptions();
      O << dcoImmediatePost;
      DC()->SetOptions(O);
      Db->Exec(std::string("UPDATE notes SET extra = ") + K.Before + " WHERE id = 2");
      Table->Refresh();
      Pump();
      Db->Exec(std::string("UPDATE notes SET ") + K.Change + " WHERE id = 2");
      const TSqlRows Before = Db->Query("SELECT * FROM notes ORDER BY id");
      AnswerButton(mrOk);
      TypeIntoCell(1, owTitle, "mine");
      // the row being edited shows its other values, never empty cells
      EXPECT_FALSE(VarIsNull(Shown(1, owExtra)));
      EXPECT_FALSE(VarIsNull(Shown(1, owWords)));
      Press(VK_RETURN);
      EXPECT_EQ(ShownMessages(), std::vector<std::string>{std::string(SRowChanged)});
      EXPECT_EQ(Db->Query("SELECT * FROM notes ORDER BY id"), Before);
      EXPECT_TRUE(DC()->IsEditing());
      EXPECT_EQ(VarToStr(Shown(1, owTitle)), "mine") << "the typing was lost";
      // The editor stays open on the text refused: one Esc closes it, the
      // next cancels the row's edit.
      EXPECT_TRUE(E()->IsEditing());
      Press(VK_ESCAPE);
      EXPECT_FALSE(E()->IsEditing());
      Press(VK_ESCAPE);
      EXPECT_FALSE(DC()->IsEditing());
      for (const auto& [Column, Field] : {std::pair{owTitle, "title"}, std::pair{owExtra, "extra"}}) {
        const Variant File = InFile(2, Field);
        EXPECT_EQ(VarToStr(Shown(1, Column)), VarToStr(File)) << Field;
        EXPECT_EQ(VarType(Shown(1, Column)), VarType(File)) << Field;
      }
      // the row as shown now is the one edited and written
      TypeIntoCell(1, owTitle, "again");
      Press(VK_RETURN);
      EXPECT_FALSE(DC()->IsEditing());
      EXPECT_EQ(Db->Title(2), "again");
      EXPECT_EQ(ShownMessages().size(), 1u);
      const Variant File = InFile(2, "extra");
      EXPECT_EQ(VarToStr(Shown(1, owExtra)), VarToStr(File));
      ClearDialogLog();
    }
  }
}

// Another program swaps keys too where the file never gives a key again, so
// there as well its change to a column the user does not edit refuses the
// post: a real stored in a column declared BLOB, a text with a zero byte in
// it, other bytes. The user writes the title of that row by F2, typing and
// Enter (the row posted at once) or Down; the grid reads the table, the table
// in grid mode, or a query. The post is refused with the message; Esc shows
// the row as the file holds it, the other value with its kind, and the title
// typed again is written beside the other program's value.
TEST_F(DBOutsideWriteTest, AfterARefusedPostOfAnotherColumnTheRowShowsWhatTheFileHolds) {
  const struct {
    const char* Name;
    const char* Decl;    // of extra
    const char* Before;  // extra of row 2 when read (SQL)
    const char* Change;  // the other program's value for it (SQL)
  } Cases[] = {
      {"bytes became a real", "BLOB", "x'00FF10'", "0.1"},
      {"text became a text with a zero byte", "TEXT", "'7'", "'a' || char(0) || 'b'"},
      {"text became a longer text ending in a zero byte", "TEXT", "'7'", "'xy' || char(0)"},
      {"bytes became other bytes", "BLOB", "x'00FF10'", "x'00FF11'"},
  };
  enum { Table_, GridMode, Query } const Modes[] = {Table_, GridMode, Query};
  for (const auto Mode : Modes)
    for (const bool Immediate : {true, false})
      for (const auto& K : Cases) {
        SCOPED_TRACE(std::string(K.Name) + (Mode == Table_ ? ", table" : Mode == GridMode ? ", grid mode" : ", query") +
                     (Immediate ? ", posted by Enter" : ", posted by Down"));
        TearDown();
        SetUp();
        Db->Make(K.Decl, false, true);
        OpenForm("notes", "tvNotes", 600, 300);
        if (Mode == GridMode) {
          DC()->DataModeController()->SetGridModeBufferCount(10);
          DC()->DataModeController()->SetGridMode(true);
        } else if (Mode == Query) {
          auto* Q = NewObject<TADOQuery>(Form);
          Q->SetConnection(Conn);
          Q->SQL()->SetText("SELECT * FROM notes");
          Q->Open();
          Source->SetDataSet(Q);
        }
        ShowForm();
        if (Immediate) {
          TuxDataControllerOptions O = DC()->GetOptions();
          O << dcoImmediatePost;
          DC()->SetOptions(O);
        }
        Db->Exec(std::string("UPDATE notes SET extra = ") + K.Before + " WHERE id = 2");
        Source->DataSet()->Refresh();
        Pump();
        Db->Exec(std::string("UPDATE notes SET extra = ") + K.Change + " WHERE id = 2");
        const TSqlRows Changed = Db->Query("SELECT typeof(extra), hex(extra) FROM notes WHERE id = 2");
        const TSqlRows Before = Db->Query("SELECT * FROM notes ORDER BY id");
        AnswerButton(mrOk);
        TypeIntoCell(1, owTitle, "mine");
        Press(Immediate ? VK_RETURN : VK_DOWN);
        EXPECT_EQ(ShownMessages(), std::vector<std::string>{std::string(SRowChanged)});
        EXPECT_EQ(Db->Query("SELECT * FROM notes ORDER BY id"), Before);
        if (E()->IsEditing()) Press(VK_ESCAPE);
        Press(VK_ESCAPE);
        EXPECT_FALSE(DC()->IsEditing());
        {
          const Variant File = InFile(2, "extra");
          EXPECT_EQ(VarToStr(Shown(1, owExtra)), VarToStr(File)) << "the row shown after Esc is not the file's";
          EXPECT_EQ(VarType(Shown(1, owExtra)), VarType(File));
        }
        ClearDialogLog();
        TypeIntoCell(1, owTitle, "mine");
        Press(Immediate ? VK_RETURN : VK_DOWN);
        EXPECT_FALSE(DC()->IsEditing());
        EXPECT_EQ(Db->Title(2), "mine");
        EXPECT_EQ(Db->Query("SELECT typeof(extra), hex(extra) FROM notes WHERE id = 2"), Changed);
        EXPECT_TRUE(ShownMessages().empty()) << ::testing::PrintToString(ShownMessages());
        std::string ShownHex;
        for (const unsigned char Ch : VarToStr(Shown(1, owExtra))) {
          char B[3];
          snprintf(B, sizeof B, "%02X", Ch);
          ShownHex += B;
        }
        const std::string FileHex = Changed[0][1];
        if (Changed[0][0] == "real")
          EXPECT_EQ(VarToStr(Shown(1, owExtra)), "0.1");
        else
          EXPECT_EQ(ShownHex, FileHex);
        const Variant File = InFile(2, "extra");
        EXPECT_EQ(VarToStr(Shown(1, owExtra)), VarToStr(File));
        EXPECT_EQ(VarType(Shown(1, owExtra)), VarType(File));
        EXPECT_EQ(VarToStr(Shown(1, owTitle)), "mine");
        EXPECT_EQ(StaleGridPixels(*hb, Grid), 0);
      }
}

// Columns bound to TITLE and Title share the data of the column bound to
// title. Once that column is deleted, the first of them takes the data over
// with the bound field and the second shares it: both still show the
// titles, and a title typed into either reaches the file.
TEST_F(DBOutsideWriteTest, ColumnsSharingADeletedColumnsFieldGoOnWritingIt) {
  Open();
  auto* Upper = static_cast<TuxGridDBColumn*>(View->CreateColumn());
  Upper->DataBinding()->SetFieldName("TITLE");
  auto* Mixed = static_cast<TuxGridDBColumn*>(View->CreateColumn());
  Mixed->DataBinding()->SetFieldName("Title");
  Pump();
  delete View->Columns(owTitle);
  Pump();
  for (TuxGridDBColumn* Column : {Upper, Mixed}) {
    SCOPED_TRACE(Column == Upper ? "TITLE" : "Title");
    ASSERT_NE(DC()->GetItemField(Column->Index()), nullptr);
    EXPECT_EQ(DC()->GetItemField(Column->Index())->FieldName(), "title");
    EXPECT_EQ(VarToStr(Shown(1, Column->Index())), "t2");
  }
  // typed into each by keys: F2, the text, Enter, Down to leave the row
  FocusCell(1, Upper->Index());
  Press(VK_F2);
  ASSERT_TRUE(E()->IsEditing());
  EXPECT_EQ(VarToStr(E()->Editor()->EditValue()), "t2") << "the editor opened empty";
  Press('A', HeadlessBackend::Ctrl);
  Type("upper");
  Press(VK_RETURN);
  Press(VK_DOWN);
  EXPECT_EQ(Db->Title(2), "upper");
  TypeIntoCell(2, Mixed->Index(), "mixed");
  Press(VK_RETURN);
  Press(VK_UP);
  EXPECT_EQ(Db->Title(3), "mixed");
  EXPECT_EQ(VarToStr(Shown(1, Mixed->Index())), "upper");
  EXPECT_EQ(VarToStr(Shown(2, Upper->Index())), "mixed");
  EXPECT_TRUE(ShownMessages().empty()) << ::testing::PrintToString(ShownMessages());
}

}  // namespace
