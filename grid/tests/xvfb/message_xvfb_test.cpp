// A date the editor refuses when the user clicks another cell, on a desktop
// with a window manager, all through the X server: "Invalid Date." appears
// once, holds the display's keyboard focus, and Return or Esc closes it; the
// editor then has the keys again, and the file keeps its dates.
#include "grid/tests/xvfb/tableondisplay.h"

namespace {

TEST_F(DBTableOnDisplay, ARefusedDateIsToldOnceAndReturnOrEscClosesTheMessage) {
  WindowManager Wm;
  std::string Why;
  if (!Wm.Start(&Why)) GTEST_SKIP() << Why;
  {
    sqlite3* Db = nullptr;
    ASSERT_EQ(sqlite3_open(File.c_str(), &Db), SQLITE_OK);
    sqlite3_exec(Db, "CREATE TABLE days (id INTEGER PRIMARY KEY, title TEXT(30), day DATE);"
                     "INSERT INTO days VALUES (1, 'a', 43832); INSERT INTO days VALUES (2, 'b', 43833);"
                     "INSERT INTO days VALUES (3, 'c', 43834);", nullptr, nullptr, nullptr);
    sqlite3_close(Db);
  }
  Connect();
  OpenTable("days", 600, [&] {
    auto Add = [&](TField* F, const char* Name, int Size = 0) {
      F->SetFieldName(Name);
      if (Size) F->SetSize(Size);
      F->SetDataSet(Table);
    };
    Add(NewObject<TIntegerField>(Form), "id");
    Add(NewObject<TStringField>(Form), "title", 30);
    Add(NewObject<TDateField>(Form), "day");
  });
  ShowForm();
  Application->OnException = TExceptionEvent();  // refusals shown as the program shows them
  const std::string Before = Scalar(File, "SELECT group_concat(day) FROM days");
  auto Messages = [&] {
    return Queue.Call([&] {
      int N = 0;
      for (int I = 0; I < Screen->FormCount(); ++I)
        if (TCustomForm* F = Screen->Forms(I); F->Visible() && F->FormState().Contains(fsModal)) ++N;
      return N;
    });
  };
  // Each step waits for what the user would see before the next (a busy
  // machine may be slow at any of them); the deadlines are generous, only
  // against a hang.
  constexpr int kPatience = 30000;
  RunHand([&] {
    ASSERT_TRUE(WaitFor([&] { return DC()->GetRowCount() == 3; }, kPatience));
    // the form is brought forward and has the display's keyboard before the
    // first click (a new window need not get it from the window manager)
    Xdo({"search", "--name", "^days$", "windowactivate"});
    ASSERT_EQ(WaitForDisplayFocus("days", kPatience), "days");
    const struct {
      const char* Name;
      int Row;            // the row of the cell clicked
      const char* Close;  // the key that closes the message
    } Cases[] = {{"another row, Return", 2, "Return"}, {"another row, Esc", 1, "Escape"}};
    bool First = true;
    for (const auto& K : Cases) {
      SCOPED_TRACE(K.Name);
      if (First) {
        ClickAt(FindCell(0, View->Columns(2)));
        ASSERT_TRUE(WaitFor([&] { return C()->EditingController()->IsEditing(); }, kPatience));
        First = false;
      }
      Key("End");
      Key("shift+Home");
      Xdo({"type", "--delay", "60", "5"});
      ASSERT_TRUE(WaitFor([&] { return EditorText() == "5"; }, kPatience))
          << "the editor shows " << Queue.Call([&] { return EditorText(); });
      ClickAt(FindCell(K.Row, View->Columns(1)));
      ASSERT_TRUE(WaitFor([&] { return Messages() == 1; }, kPatience)) << "no message";
      EXPECT_EQ(WaitForDisplayFocus("Error", kPatience), "Error")
          << "the message does not have the display's keyboard";
      Shot(std::string("message_") + K.Close);
      Key(K.Close);
      ASSERT_TRUE(WaitFor([&] { return Messages() == 0; }, kPatience)) << K.Close << " did not close the message";
      // the form has the keyboard again, and what came with it was handled
      EXPECT_EQ(WaitForDisplayFocus("days", kPatience), "days");
      Settle();
      EXPECT_EQ(Messages(), 0) << "the refusal came again";
      // the editor has the keys, its refused text there to type over
      EXPECT_TRUE(Queue.Call([&] { return C()->EditingController()->IsEditing(); }));
      EXPECT_EQ(Queue.Call([&] { return DC()->GetFocusedRowIndex(); }), 0);
    }
    Key("Escape");  // gives the edit up
    ASSERT_TRUE(WaitFor([&] { return !C()->EditingController()->IsEditing(); }, kPatience));
  });
  Table->Close();
  EXPECT_EQ(Scalar(File, "SELECT group_concat(day) FROM days"), Before);
}

}  // namespace
