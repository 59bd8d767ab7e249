// Cells of a DB table view wider than the grid (a long text field) are edited
// like any other: F2, Enter, a typed character or a click opens the editor
// over the part of the cell the records area shows, scrolled into view as far
// as it goes; what is typed reaches the SQLite file, and nothing of the
// editor stays on the screen after it closes.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "grid/tests/dbgridunits.h"
#include "grid/tests/dbtableform.h"
#include "grid/tests/gridtablefixture.h"
#include "grid/tests/sqlitetestfile.h"
#include "grid/uxgriddbtable.h"
#include "grid/uxgridediting.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxgridtablelayout.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/dlgscript.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/db/ado.h"
#include "platform/rtl/strings.h"

namespace {

// Notes with two long text fields (the middle one and the last one) around a
// short one.
struct TWideFile : TSqliteTestFile {
  TWideFile() : TSqliteTestFile("pvwidecell", "notes.t") {
    Exec(
        "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT(200), tag TEXT(10), memo TEXT(200));BEGIN;"
        "INSERT INTO notes VALUES (1, '山城', 'a', '夜雨');"
        "INSERT INTO notes VALUES (2, 'river', 'b', NULL);"
        "INSERT INTO notes VALUES (3, NULL, 'c', 'boat');COMMIT;");
  }
  std::string Value(int Id, const char* Field) const {
    const TSqlRows R = Query(std::string("SELECT ") + Field + " FROM notes WHERE id = " + std::to_string(Id));
    return R.empty() ? "<none>" : R[0][0];
  }
};

enum { wcId, wcBody, wcTag, wcMemo };

class DBWideCellTest : public TDBTableFormTest<TWideFile> {
 protected:
  TADOTable*& Notes = Table;

  void SetUp() override {
    TDBTableFormTest::SetUp();
    OpenForm("notes", "tvNotes", 640, 320);
    View->OptionsView()->SetIndicator(true);
    ShowForm();
  }

  TuxGridEditingController* E() const { return C()->EditingController(); }
  TuxGridTableViewInfo* VI() const { return static_cast<TuxGridTableViewInfo*>(View->ViewInfo()); }
  void TypeChar(char Ch) {
    hb->KeyDown(static_cast<unsigned>(Ch >= 'a' && Ch <= 'z' ? Ch - 32 : Ch), false, std::string(1, Ch));
    hb->KeyUp(static_cast<unsigned>(Ch >= 'a' && Ch <= 'z' ? Ch - 32 : Ch));
    Pump();
  }
  // The records area of the view in the site's coordinates.
  TRect RecordsArea() const {
    TRect R;
    VI()->GetDataAreaBounds(R, false);
    return R;
  }
  // The bounds of a column's cell in the focused row, in the site's coordinates.
  TRect FocusedCell(int Column) const {
    TuxCustomGridCellViewInfo* Cell = View->Columns(Column)->GetFocusedCellViewInfo();
    return Cell ? Cell->Bounds : TRect{};
  }
  std::vector<std::uint32_t> GridPixels() { return GridScreenPixels(*hb, Grid); }
  // The pixels of the grid the last steps' own repaints left unlike a full
  // repaint of the same state.
  int StalePixels() { return StaleGridPixels(*hb, Grid); }
};

enum class TOpen { F2, Enter, TypedChar, Click };
enum class TScroll { None, CellStartsLeftOfArea, CellStartsMidArea, CellStartsNearRightEdge };

// Each way of opening the editor on each kind of wide cell: the editor opens
// within the records area, what is typed reaches the file when the row is
// left, and the screen holds nothing of the editor afterwards.
TEST_F(DBWideCellTest, WideCellsOpenTheirEditorAndPostTheText) {
  const struct {
    const char* Name;
    int Column;
    int GridWidth;  // 0: the whole form
    TScroll Scroll;
    TOpen Open;
    const char* Typed;  // after the opening key; replaces the text
  } Cases[] = {
      {"F2 on a wide middle column", wcBody, 0, TScroll::None, TOpen::F2, "第一章：山城的夜里"},
      {"Enter on a wide middle column", wcBody, 0, TScroll::None, TOpen::Enter, "rain all night"},
      {"a typed character", wcBody, 0, TScroll::None, TOpen::TypedChar, "雨"},
      {"a click into the cell", wcBody, 0, TScroll::None, TOpen::Click, "渡船"},
      {"scrolled partly out to the left", wcBody, 0, TScroll::CellStartsLeftOfArea, TOpen::F2, "河水"},
      {"scrolled partly out to the right", wcBody, 0, TScroll::CellStartsMidArea, TOpen::F2, "west gate"},
      {"the last column", wcMemo, 0, TScroll::None, TOpen::F2, "城外"},
      {"the last column scrolled to its end", wcMemo, 0, TScroll::CellStartsLeftOfArea, TOpen::Enter, "夜航"},
      {"a wide column starting near the right edge", wcBody, 0, TScroll::CellStartsNearRightEdge, TOpen::F2, "北门"},
      {"a short column half out to the right", wcTag, 0, TScroll::CellStartsNearRightEdge, TOpen::F2, "tag"},
      {"a grid narrower than a short column", wcTag, 50, TScroll::None, TOpen::F2, "标签"},
      {"a grid narrower than a short column, typed", wcTag, 50, TScroll::None, TOpen::TypedChar, "k"},
  };
  static const char* const Fields[] = {"id", "body", "tag", "memo"};
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    if (K.GridWidth) {
      Grid->SetAlign(alLeft);
      Grid->SetWidth(K.GridWidth);
    } else {
      Grid->SetAlign(alClient);
    }
    Pump();
    C()->SetLeftPos(0);
    View->OptionsBehavior()->SetImmediateEditor(K.Open == TOpen::Click);
    const int Row = 1;
    FocusCell(Row, K.Column);
    ASSERT_EQ(C()->FocusedItem(), View->Columns(K.Column));
    // The cell is moved partly out of the records area by the scroll bar's
    // position, as a user scrolling sideways leaves it.
    const TRect A = RecordsArea();
    if (K.Scroll != TScroll::None) {
      const int Left = FocusedCell(K.Column).left;
      const int Want = K.Scroll == TScroll::CellStartsLeftOfArea ? A.left - 150
                       : K.Scroll == TScroll::CellStartsMidArea  ? (A.left + A.right) / 2
                                                                 : A.right - 30;
      C()->SetLeftPos(C()->LeftPos() + Left - Want);
      Pump();
      const TRect Moved = FocusedCell(K.Column);
      ASSERT_TRUE(Moved.left < A.left || Moved.right > A.right) << "the cell is partly out of the area";
    }
    const TRect Cell = FocusedCell(K.Column);
    const bool Wide = K.Column != wcTag || K.GridWidth;
    ASSERT_EQ(Cell.right - Cell.left > A.right - A.left, Wide) << "the cell is wider than the records area";
    ASSERT_FALSE(E()->IsEditing());
    const std::vector<std::uint32_t> Before = GridPixels();

    std::string Expected;
    switch (K.Open) {
      case TOpen::F2:
      case TOpen::Enter:
        Press(K.Open == TOpen::F2 ? VK_F2 : VK_RETURN);
        ASSERT_TRUE(E()->IsEditing());
        Press('A', HeadlessBackend::Ctrl);
        break;
      case TOpen::TypedChar:
        TypeChar('q');
        Expected = "q";
        break;
      case TOpen::Click: {
        const TRect Vis{std::max(Cell.left, A.left), Cell.top, std::min(Cell.right, A.right), Cell.bottom};
        const TPoint S = View->Site()->ClientToScreen(TPoint{(Vis.left + Vis.right) / 2, (Vis.top + Vis.bottom) / 2});
        hb->AdvanceClock(2000);
        hb->MouseMove(S.x, S.y);
        Pump();
        hb->Click(S.x, S.y);
        Pump();
        ASSERT_TRUE(E()->IsEditing());
        Press('A', HeadlessBackend::Ctrl);
        break;
      }
    }
    ASSERT_TRUE(E()->IsEditing()) << "the editor opened";
    ASSERT_NE(E()->Editor(), nullptr);
    TuxCustomEdit* Ed = E()->Editor();
    EXPECT_TRUE(Ed->Visible());
    EXPECT_TRUE(Ed->Focused());
    // The editor lies over the cell, within the records area, and is not
    // empty.
    const TRect A2 = RecordsArea();
    const TRect EB{Ed->Left(), Ed->Top(), Ed->Left() + Ed->Width(), Ed->Top() + Ed->Height()};
    const TRect Cell2 = FocusedCell(K.Column);
    // The cell was brought into view: whole when it fits, else from its
    // left edge.
    if (Wide) {
      EXPECT_EQ(Cell2.left, A2.left) << "shown from its left edge";
    } else {
      EXPECT_GE(Cell2.left, A2.left);
      EXPECT_LE(Cell2.right, A2.right) << "shown whole";
    }
    EXPECT_GT(EB.right - EB.left, 0);
    EXPECT_GT(EB.bottom - EB.top, 0);
    EXPECT_GE(EB.left, A2.left);
    EXPECT_LE(EB.right, A2.right);
    EXPECT_GE(EB.left, Cell2.left);
    EXPECT_LE(EB.right, Cell2.right);
    EXPECT_GE(EB.top, Cell2.top);
    EXPECT_LE(EB.bottom, Cell2.bottom);
    // Nothing left of the records area (the indicator) changed on the screen.
    {
      Pump();
      const std::vector<std::uint32_t> Now = GridPixels();
      const TPoint Off = View->Site()->ClientToScreen({0, 0});
      const TPoint GridTL = Grid->ClientToScreen({0, 0});
      const int W = Grid->Width();
      int Changed = 0;
      for (int Y = A2.top; Y < A2.bottom; ++Y)
        for (int X = 0; X < A2.left; ++X) {
          const int GX = X + Off.x - GridTL.x, GY = Y + Off.y - GridTL.y;
          if (GX < 0 || GY < 0 || GX >= W || GY >= Grid->Height()) continue;
          const std::size_t I = static_cast<std::size_t>(GY * W + GX);
          Changed += Now[I] != Before[I];
        }
      // The focused row's indicator may change its glyph when the row goes
      // into editing; a rectangle of the editor over it would be far larger.
      EXPECT_LT(Changed, 80) << "the editor was drawn left of the records area";
    }

    // Scrolled sideways while editing, the editor stays over what the area
    // shows of a wide cell and never reaches the indicator.
    if (Wide && !K.GridWidth) {
      C()->SetLeftPos(C()->LeftPos() + 200);
      Pump();
      ASSERT_TRUE(E()->IsEditing());
      const TRect A3 = RecordsArea();
      const TRect C3 = FocusedCell(K.Column);
      ASSERT_LT(C3.left, A3.left) << "the cell now starts left of the area";
      EXPECT_EQ(Ed->Left(), A3.left);
      EXPECT_LE(Ed->Left() + Ed->Width(), A3.right);
    }
    hb->CommitText(K.Typed);
    Pump();
    Expected += K.Typed;
    Press(VK_DOWN);
    ASSERT_FALSE(E()->IsEditing());
    ASSERT_FALSE(DC()->IsEditing());
    EXPECT_EQ(Db->Value(Row + 1, Fields[K.Column]), Expected);
    EXPECT_EQ(StalePixels(), 0) << "the editor's picture stayed on the screen";
  }
  // The other records and fields kept their values.
  EXPECT_EQ(Db->Value(1, "body"), "山城");
  EXPECT_EQ(Db->Value(3, "memo"), "boat");
}

}  // namespace
