// What a DB table view over a small SQLite table repaints when the focus
// moves: columns whose editors come from one shared properties object (the
// default editor of their field kinds) still draw each with its own field's
// defaults, numbers to the right and texts to the left, in every row; and
// the indicator's focus glyph moves with the focused row.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>

#include "data/data_init.h"
#include "editors/editors_init.h"
#include "editors/uxtextedit.h"
#include "editors_more/editors_more_init.h"
#include "framework/framework_init.h"
#include "grid/grid_init.h"
#include "grid/uxgridcells.h"
#include "grid/uxgriddbtable.h"
#include "grid/uxgridrecordsinfo.h"
#include "grid/uxgridtablectl.h"
#include "grid/tests/dbgridunits.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/db/ado.h"
#include "platform/db/init.h"

namespace {

class DBTableRepaintTest : public CtlTest {
 protected:
  std::filesystem::path Dir;
  TADOConnection* Conn = nullptr;
  TADOTable* Table = nullptr;
  TDataSource* Source = nullptr;
  TForm* Form = nullptr;
  TuxGridDBTableView* View = nullptr;

  void SetUp() override {
    CtlTest::SetUp();
    InitDBGridUnits();
    std::string Tmpl = (std::filesystem::temp_directory_path() / "pvdbpropsXXXXXX").string();
    ASSERT_NE(mkdtemp(Tmpl.data()), nullptr);
    Dir = Tmpl;
    const std::string File = (Dir / "story.t").string();
    sqlite3* Db = nullptr;
    ASSERT_EQ(sqlite3_open(File.c_str(), &Db), SQLITE_OK);
    std::string Sql = "CREATE TABLE scenes (words INTEGER, title TEXT(20), chapter INTEGER); BEGIN;";
    for (int I = 1; I <= 40; ++I)
      Sql += "INSERT INTO scenes VALUES (" + std::to_string(I * 10) + ", 't" + std::to_string(I) + "', " +
             std::to_string(I % 7) + ");";
    Sql += "COMMIT;";
    ASSERT_EQ(sqlite3_exec(Db, Sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(Db);

    Conn = new TADOConnection(nullptr);
    Conn->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + File);
    Table = new TADOTable(nullptr);
    Table->SetConnection(Conn);
    Table->SetTableName("scenes");
    Source = new TDataSource(nullptr);
    Source->SetDataSet(Table);
    Form = new TForm(nullptr, 0);
    Form->SetBounds(30, 30, 500, 400);
    auto* Grid = NewObject<TuxGridControl>(Form);
    Grid->SetParent(Form);
    Grid->SetAlign(alClient);
    View = NewObject<TuxGridDBTableView>(Form);
    View->SetControl(Grid);
    Grid->RootLevel()->Add()->SetGridView(View);
    Table->Open();
    View->DataController()->SetDataSource(Source);
    View->DataController()->CreateAllItems();
    Form->Show();
    Pump();
  }
  void TearDown() override {
    delete Form;
    delete Source;
    delete Table;
    delete Conn;
    std::error_code Ec;
    std::filesystem::remove_all(Dir, Ec);
    FinalizeDBGridUnits();
    CtlTest::TearDown();
  }

  void Repaint() {
    InvalidateRect(View->Site()->Handle(), nullptr, TRUE);
    UpdateWindow(View->Site()->Handle());
    Pump();
  }
  // How the text of a row's cell of a column is laid out (its text output flags).
  int TextFlags(int RowIndex, int Col) {
    const TRect R = View->Site()->ClientRect();
    for (int Y = R.top + 1; Y < R.bottom; Y += 3)
      for (int X = R.left + 1; X < R.right; X += 3) {
        auto* H = dynamic_cast<TuxGridRecordCellHitTest*>(View->ViewInfo()->GetHitTest(X, Y));
        if (!H || H->Item != View->Columns(Col) || !H->GridRecord() || H->GridRecord()->Index != RowIndex) continue;
        auto* Cell = dynamic_cast<TuxGridTableDataCellViewInfo*>(uxGridHitCell(H));
        auto* Text = Cell ? dynamic_cast<TuxCustomTextEditViewInfo*>(Cell->EditViewInfo) : nullptr;
        return Text ? Text->TextOutFlags : -1;
      }
    return -1;
  }
};

TEST_F(DBTableRepaintTest, EachColumnKeepsItsFieldsAlignmentInEveryRow) {
  ASSERT_EQ(View->ItemCount(), 3);
  ASSERT_EQ(View->Columns(0)->GetProperties(), View->Columns(1)->GetProperties())
      << "the columns were meant to share their editor's properties";
  auto* C = static_cast<TuxGridTableController*>(View->Controller());
  // The focus moved by keys, so that the rows it leaves and enters are
  // calculated again one by one.
  View->Site()->SetFocus();
  for (int Step = 0; Step < 3; ++Step) {
    hb->Key(VK_DOWN);
    Pump();
  }
  Repaint();
  ASSERT_EQ(View->DataController()->GetFocusedRowIndex(), 3);
  const int Words = TextFlags(0, 0), Title = TextFlags(0, 1), Chapter = TextFlags(0, 2);
  ASSERT_GE(Words, 0);
  ASSERT_GE(Title, 0);
  EXPECT_NE(Words, Title) << "a number and a text are laid out alike";
  EXPECT_EQ(Words, Chapter);
  for (int Row : {1, 2, 3, 4, C->TopRecordIndex() + 8}) {
    EXPECT_EQ(TextFlags(Row, 0), Words) << "row " << Row;
    EXPECT_EQ(TextFlags(Row, 1), Title) << "row " << Row;
    EXPECT_EQ(TextFlags(Row, 2), Chapter) << "row " << Row;
  }
}

// The indicator beside the focused row shows the focus glyph on the screen,
// and the row the focus left shows none, after each key.
TEST_F(DBTableRepaintTest, TheFocusGlyphFollowsTheFocusedRow) {
  View->OptionsView()->SetIndicator(true);
  Repaint();
  // the dark (glyph) pixels of the indicator cell beside a row, as the screen shows them
  auto Glyph = [&](int Row) {
    const TRect R = View->Site()->ClientRect();
    for (int Y = R.top + 1; Y < R.bottom; ++Y) {
      auto* H = dynamic_cast<TuxGridRowIndicatorHitTest*>(View->ViewInfo()->GetHitTest(4, Y));
      if (!H || !H->GridRecord() || H->GridRecord()->Index != Row) continue;
      const TRect B = uxGridHitCell(H)->Bounds;
      int Dark = 0;
      // inside the cell's borders
      for (int YY = B.top + 2; YY < B.bottom - 2; ++YY)
        for (int X = B.left + 2; X < B.right - 2; ++X) {
          const TPoint S = View->Site()->ClientToScreen({X, YY});
          const std::uint32_t P = hb->ScreenPixel(S.x, S.y);
          if ((P & 0xFF) < 0x40 && ((P >> 8) & 0xFF) < 0x40 && ((P >> 16) & 0xFF) < 0x40) ++Dark;
        }
      return Dark;
    }
    return -1;
  };
  View->Site()->SetFocus();
  Pump();
  ASSERT_EQ(View->DataController()->GetFocusedRowIndex(), 0);
  ASSERT_GT(Glyph(0), 0);
  ASSERT_EQ(Glyph(1), 0);
  struct Step {
    Word Key;
    int Focused, Left;
  } Steps[] = {{VK_DOWN, 1, 0}, {VK_DOWN, 2, 1}, {VK_UP, 1, 2}};
  for (const Step& S : Steps) {
    hb->Key(S.Key);
    Pump();
    ASSERT_EQ(View->DataController()->GetFocusedRowIndex(), S.Focused);
    EXPECT_GT(Glyph(S.Focused), 0) << "row " << S.Focused;
    EXPECT_EQ(Glyph(S.Left), 0) << "row " << S.Left;
  }
}

}  // namespace
