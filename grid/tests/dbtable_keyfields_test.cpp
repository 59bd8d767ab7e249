// The key fields of a DB table view changed while it is shown: the columns
// keep showing and editing their own fields, whichever field named the key
// before. Driven by keys on the headless backend; the screen is compared
// with itself before the change; the file is read back with SQL.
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
#include "platform/controls/tests/ctltest.h"
#include "platform/db/ado.h"
#include "platform/rtl/strings.h"

namespace {

// Chapters numbered by id and grouped by grp; both columns hold numbers, so
// that one shown in place of the other reads as a plain wrong value.
struct TKeyChaptersFile : TSqliteTestFile {
  TKeyChaptersFile() : TSqliteTestFile("pvkeys", "chapters.t") {
    Exec(
        "CREATE TABLE chapter (id INTEGER, grp INTEGER, title TEXT(20));"
        "INSERT INTO chapter VALUES (1, 71, '序'), (2, 72, '起'), (3, 73, '承'), (4, 74, '转');");
  }
  TSqlRows Dump() const { return Query("SELECT id, grp, title FROM chapter ORDER BY rowid"); }
};

enum { kcId, kcGrp, kcTitle };

class DBKeyFieldsTest : public TDBTableFormTest<TKeyChaptersFile> {
 protected:
  void Open() {
    OpenForm("chapter", "tvChapters", 480, 260);
    ShowForm();
    Grid->SizeChanged();
    Pump();
  }
  std::string CellText(int Row, int Column) const {
    return AnsiToUtf8(View->ViewData()->Rows(Row)->GetDisplayText(Column));
  }
  // Types Utf8 over the cell's text (F2, all selected), then Enter and Down
  // post the row.
  void TypeOver(int Row, int Column, const char* Utf8) {
    FocusCell(Row, Column);
    Press(VK_F2);
    ASSERT_TRUE(C()->EditingController()->IsEditing());
    Press('A', HeadlessBackend::Ctrl);
    hb->CommitText(Utf8);
    Pump();
    Press(VK_RETURN);
    Press(VK_DOWN);
    ASSERT_FALSE(DC()->IsEditing());
  }
};

// The view made with the key "id" is given another key while shown. The id
// column goes on showing the ids under its own caption: the screen is as
// before, also after a full repaint. A number typed into it reaches the id
// of that row in the file and nothing else.
TEST_F(DBKeyFieldsTest, AColumnNamedByTheOldKeyKeepsItsField) {
  Open();
  const std::vector<std::uint32_t> Before = GridScreenPixels(*hb, Grid);
  for (const char* Keys : {"grp", "title;grp", "grp"}) {
    SCOPED_TRACE(Keys);
    DC()->SetKeyFieldNames(Keys);
    Pump();
    EXPECT_EQ(DC()->GetItemFieldName(kcId), "id");
    EXPECT_EQ(CellText(1, kcId), "2");
    EXPECT_EQ(CellText(1, kcGrp), "72");
    EXPECT_TRUE(GridScreenPixels(*hb, Grid) == Before) << "the key shows nowhere";
    EXPECT_EQ(StaleGridPixels(*hb, Grid, Db->Dir + "/keys_full.png"), 0);
  }

  const TSqlRows Old = Db->Dump();
  TypeOver(1, kcId, "20");
  TSqlRows Expected = Old;
  Expected[1][0] = "20";
  EXPECT_EQ(Db->Dump(), Expected) << "the id typed, in the id of that row only";
  EXPECT_EQ(CellText(1, kcId), "20");
}

// Two columns bound to the title; the first is bound to grp afterwards. The
// second keeps showing the titles, and the title typed into it reaches the
// title in the file.
TEST_F(DBKeyFieldsTest, AColumnSharingAFieldKeepsItWhenTheOtherIsRebound) {
  OpenForm("chapter", "tvChapters", 480, 260);
  auto* Second = static_cast<TuxGridDBColumn*>(View->CreateColumn());
  Second->DataBinding()->SetFieldName("title");
  ShowForm();
  Grid->SizeChanged();
  Pump();
  const int SecondIndex = Second->Index();
  ASSERT_EQ(CellText(2, SecondIndex), "承");
  static_cast<TuxGridDBColumn*>(View->Columns(kcTitle))->DataBinding()->SetFieldName("grp");
  Pump();
  EXPECT_EQ(CellText(2, kcTitle), "73");
  EXPECT_EQ(CellText(2, SecondIndex), "承") << "the second column still shows the title";

  const TSqlRows Old = Db->Dump();
  TypeOver(2, SecondIndex, "合");
  TSqlRows Expected = Old;
  Expected[2][2] = "合";
  EXPECT_EQ(Db->Dump(), Expected);
}

}  // namespace
