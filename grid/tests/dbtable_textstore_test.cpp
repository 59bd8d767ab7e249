// Texts typed into a DB table view over a SQLite file are kept byte for byte
// by the view's record store whatever their length: short and long texts,
// texts that grow past or shrink below what a record holds in place, empty
// texts and NULLs, Chinese texts; records inserted and deleted in the middle
// keep their neighbours' values. Driven by keys and the input method;
// checked in the file, in the data controller and on the screen.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "pagecontrol/pagecontrol_init.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/dlgscript.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/db/ado.h"
#include "platform/db/init.h"
#include "platform/rtl/strings.h"

namespace {

// 11 bytes in code page 936 (five characters and a letter), and 12.
const char* const k11Bytes = "一二三四五a";
const char* const k12Bytes = "一二三四五六";
const char* const kLong = "第一章：山城的夜里，雨一直下到天亮，没有人出门。";

// Notes (id, body) in a folder of the test's own: texts on either side of 11
// bytes, a NULL, Latin texts.
struct TTextFile : TSqliteTestFile {
  TTextFile() : TSqliteTestFile("pvtextstore", "notes.t") {
    Exec(std::string("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT(60));BEGIN;") +
         "INSERT INTO notes VALUES (1, 'ab');" + "INSERT INTO notes VALUES (2, '" + kLong + "');" +
         "INSERT INTO notes VALUES (3, '" + k11Bytes + "');" + "INSERT INTO notes VALUES (4, NULL);" +
         "INSERT INTO notes VALUES (5, 'abc');" + "INSERT INTO notes VALUES (6, '" + k12Bytes + "');COMMIT;");
  }
  TSqlRows Dump() const { return Query("SELECT id, body FROM notes ORDER BY id"); }
};

enum { ntId, ntBody };

class DBTextStoreTest : public TDBTableFormTest<TTextFile> {
 protected:
  TADOTable*& Notes = Table;

  void SetUp() override {
    TDBTableFormTest::SetUp();
    OpenForm("notes", "tvNotes", 640, 320);
    ShowForm();
  }

  // Replaces the text of the focused cell: F2, Ctrl+A, then the text by the
  // input method or, for an empty one, Delete.
  void ReplaceText(const char* Utf8) {
    Press(VK_F2);
    ASSERT_TRUE(C()->EditingController()->IsEditing());
    Press('A', HeadlessBackend::Ctrl);
    if (*Utf8) {
      hb->CommitText(Utf8);
      Pump();
    } else {
      Press(VK_DELETE);
    }
  }
  static std::string Shown(const Variant& V) { return V.IsNull() ? "<null>" : AnsiToUtf8(VarToStr(V)); }
  // Every record of the controller as (id, body), in id order, as the file
  // dump gives them.
  TSqlRows Held() const {
    TSqlRows R;
    for (int I = 0; I < DC()->GetRecordCount(); ++I)
      R.push_back({Shown(DC()->GetValue(I, ntId)), Shown(DC()->GetValue(I, ntBody))});
    std::sort(R.begin(), R.end(), [](const auto& A, const auto& B) { return std::stoi(A[0]) < std::stoi(B[0]); });
    return R;
  }
  // The body texts of the rows as the view shows them, top to bottom.
  std::vector<std::string> ShownBodies() const {
    std::vector<std::string> R;
    for (int I = 0; I < DC()->GetRowCount(); ++I)
      R.push_back(AnsiToUtf8(View->ViewData()->Rows(I)->GetDisplayText(ntBody)));
    return R;
  }
};

// Each text replaced by typing, the row left with Down: the file, the
// controller and the screen hold the new text exactly, whether it grew past
// the 11 bytes a record holds in place, shrank below them, became empty or
// replaced a NULL; no other record changes.
TEST_F(DBTextStoreTest, TextsTypedIntoCellsAreKeptExactly) {
  const struct {
    const char* Name;
    int Row;
    const char* Typed;
  } Cases[] = {
      {"short to long", 0, kLong},
      {"long to short", 1, "短"},
      {"11 bytes to 12", 2, k12Bytes},
      {"12 bytes to 11", 5, k11Bytes},
      {"NULL to Chinese", 3, "夜"},
      {"Latin to empty", 4, ""},
      {"long to another long", 1, "第二章：城外的河水涨了三尺，渡船停了整整一天。"},
  };
  TSqlRows Expected = Db->Dump();
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    FocusCell(K.Row, ntBody);
    ReplaceText(K.Typed);
    Press(K.Row == DC()->GetRowCount() - 1 ? VK_UP : VK_DOWN);
    ASSERT_FALSE(DC()->IsEditing());
    const TSqlRows File = Db->Dump();
    ASSERT_EQ(File.size(), Expected.size());
    // An emptied text is stored as the field stores it: the same in the
    // file and in the controller.
    Expected[static_cast<std::size_t>(K.Row)][ntBody] = *K.Typed ? K.Typed : File[static_cast<std::size_t>(K.Row)][ntBody];
    EXPECT_EQ(File, Expected);
    EXPECT_EQ(Held(), Expected);
    EXPECT_EQ(ShownBodies()[static_cast<std::size_t>(K.Row)], *K.Typed ? K.Typed : "");
  }
  // The texts sort by their bytes, NULL first, wherever each is kept.
  View->Columns(ntBody)->SetSortOrder(soAscending);
  Pump();
  std::vector<std::string> Sorted;
  for (const auto& Row : Expected) Sorted.push_back(Row[ntBody]);
  std::sort(Sorted.begin(), Sorted.end(), [](const std::string& A, const std::string& B) {
    if (A == "<null>" || B == "<null>") return A == "<null>" && B != "<null>";
    return Utf8ToAnsi(A) < Utf8ToAnsi(B);
  });
  for (std::string& S : Sorted)
    if (S == "<null>") S.clear();
  EXPECT_EQ(ShownBodies(), Sorted);
}

// A record inserted in the middle by Insert and typed into, then the record
// after it deleted by Ctrl+Delete: every other record keeps its text, in the
// file and in the controller, and the new one holds what was typed.
TEST_F(DBTextStoreTest, RecordsInsertedAndDeletedInTheMiddleKeepTheirNeighbours) {
  FocusCell(2, ntBody);
  Press(VK_INSERT);
  ASSERT_TRUE(DC()->GetEditState() & dceInsert);
  ReplaceText("插入的一行：比十五个字节长得多的文字");
  Press(VK_UP);
  ASSERT_FALSE(DC()->IsEditing());
  TSqlRows Expected = Db->Dump();
  ASSERT_EQ(Expected.size(), 7u);
  EXPECT_EQ(Expected.back(), (std::vector<std::string>{"7", "插入的一行：比十五个字节长得多的文字"}));
  EXPECT_EQ(Held(), Expected);

  // The record of id 3 (11 bytes in place) goes.
  int Row3 = -1;
  for (int I = 0; I < DC()->GetRowCount(); ++I)
    if (Shown(DC()->GetValue(DC()->GetRowInfo(I).RecordIndex, ntId)) == "3") Row3 = I;
  ASSERT_GE(Row3, 0);
  FocusCell(Row3, ntBody);
  AnswerButton(mrOk);
  Press(VK_DELETE, HeadlessBackend::Ctrl);
  Expected.erase(Expected.begin() + 2);
  EXPECT_EQ(Db->Dump(), Expected);
  EXPECT_EQ(Held(), Expected);
}

}  // namespace
