// A click on a row of the book grid sorted by title while another book's
// title is being typed: the press writes the title, the sort takes that book
// out of sight and the rows below it move up one. The click belongs to the
// book that was under the pointer when it came: that book takes the focus
// and, with the immediate editor, its box is the one toggled. Driven by the
// mouse on the headless backend; the file read back with SQL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/tests/dbbookform.h"

namespace {

TEST_F(DBBookFormTest, AClickOnARowTheWriteOfAnotherMovesFocusesTheBookClicked) {
  const struct {
    const char* Name;
    int Column;
    bool Toggles;  // the book clicked has its box toggled
  } Cases[] = {
      {"a box", bfRead, true},
      {"an author", bfAuthor, false},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    TearDown();
    SetUp();
    Books->OptionsBehavior()->SetImmediateEditor(true);
    Show();
    Books->Columns(bfTitle)->SetSortOrder(soAscending);
    Pump();
    auto IdAt = [this](int Row) { return DC()->GetValue(DC()->GetRowInfo(Row).RecordIndex, bfId).AsInteger(); };
    const int Typed = IdAt(0);
    // "书1~" sorts after "书199": the rows below move up one once it is written
    ASSERT_NO_FATAL_FAILURE(TypeIntoTitle(Typed, "~"));
    const int Clicked = IdAt(5);
    const auto Before = Db->Query("SELECT id, 已读 FROM 书 ORDER BY id");
    ClickOn(Books, Middle(CellBounds(Books, Books->Columns(K.Column), 5)));
    EXPECT_EQ(FocusedRow(), "书 " + std::to_string(Clicked));
    // a click on the first title writes what the click changed
    ClickOn(Books, Middle(CellBounds(Books, Books->Columns(bfTitle), 0)));
    EXPECT_EQ(Db->Query("SELECT 标题 FROM 书 WHERE id = " + std::to_string(Typed))[0][0],
              "书" + std::to_string(Typed) + "~");
    const auto After = Db->Query("SELECT id, 已读 FROM 书 ORDER BY id");
    std::vector<std::string> Toggled;
    for (std::size_t I = 0; I < After.size(); ++I)
      if (After[I][1] != Before[I][1]) Toggled.push_back(After[I][0]);
    EXPECT_EQ(Toggled, K.Toggles ? std::vector<std::string>{std::to_string(Clicked)} : std::vector<std::string>{});
  }
}

}  // namespace
