// The book form a programmer builds in code (the benchmark's form: books with
// a lookup column, a footer, the navigator, the filter bar and the group-by
// box, their chapters as a detail level), with the units in the benchmark's
// order and the resources the program registers, on a desktop with a window
// manager, driven through the X server. After the navigator's Next, a book
// expanded by its button, the look the program sets and a cell clicked into,
// the display shows what it shows once the window manager has minimised and
// restored the form, which lays the whole grid out and paints it anew over
// the grid control's own face: a pixel the normal repaints left to chance
// shows there.
#include "grid/tests/bookformviews.h"
#include "grid/tests/xvfb/tableondisplay.h"
#include "grid/uxgridtableinfo.h"

namespace {

const char* const kTitle = "书目";

class BookFormOnDisplay : public TableUnderWindowManager {
 protected:
  // The units in the order the benchmark's program brings them up (the
  // choice editors and the navigator after the grid), with the program's
  // resources (the navigator's glyphs among them).
  void InitUnits() override {
    InitClasses();
    InitResources();
    InitControls();
    InitDataAccess();
    InitDataSetAdapters();
    InitFramework();
    InitData();
    InitPageControl();
    InitEditors();
    InitGrid();
    InitEditorsMore();
  }

  void OpenBookFormOnDisplay() {
    sqlite3* Db = nullptr;
    ASSERT_EQ(sqlite3_open(File.c_str(), &Db), SQLITE_OK);
    const int Made = sqlite3_exec(Db, kBookFormTestSql, nullptr, nullptr, nullptr);
    sqlite3_close(Db);
    ASSERT_EQ(Made, SQLITE_OK);
    Form = new TForm(nullptr, 0);
    Form->SetCaption(Utf8ToAnsi(kTitle));
    Form->SetBounds(20, 20, 1000, 700);
    const TBookForm F = OpenBookForm(Form, File.string());
    Grid = F.Grid;
    View = F.Books;
    ShowForm();
  }

  // ---- the hand ----

  // The screen point of the middle of navigator button Index (NBDI_*).
  TPoint NavigatorButton(int Index) {
    return Queue.Call([&] {
      TuxNavigatorViewInfo* N = static_cast<TuxCustomGridTableViewInfo*>(View->ViewInfo())->NavigatorViewInfo();
      for (int I = 0; N && I < N->ButtonCount(); ++I)
        if (N->Buttons(I)->Button->Index() == Index) {
          const TRect B = N->Buttons(I)->Bounds;
          return Site()->ClientToScreen(TPoint{(B.left + B.right) / 2, (B.top + B.bottom) / 2});
        }
      return TPoint{-1, -1};
    });
  }
  TPoint ExpandButtonOfRow(int Row) {
    return FindHit([Row](TuxCustomGridHitTest* H) {
      auto* B = dynamic_cast<TuxGridExpandButtonHitTest*>(H);
      return B && B->GridRecord() && B->GridRecord()->Index == Row;
    });
  }
  void SetKind(TuxLookAndFeelKind Kind) {
    Queue.Call([&] {
      Grid->LookAndFeel()->SetKind(Kind);
      return 0;
    });
  }
  // The keyboard is in the grid (its site, or an editor in a cell).
  bool GridHasKeyboard() {
    const HWND F = GetFocus();
    return F && IsChild(Grid->Handle(), F);
  }
  // The pointer off the form, so that nothing under it is hot (not waited
  // for: it may be there already).
  void PointerAway() {
    Xdo({"mousemove", "5", "1000"});
    Settle();
  }
  // The grid's pixels on the display that differ from what it shows after
  // the window manager minimised and restored the form (the form active and
  // its grid focused again).
  int StaleAgainstRestored(const std::string& Name) {
    PointerAway();
    const QImage Shown = Steady(Name);
    const TRect R = Queue.Call([&] { return ScreenRect(Grid); });
    const std::string Search = std::string("^") + kTitle + "$";
    Xdo({"search", "--name", Search, "windowminimize"});
    EXPECT_TRUE(WaitFor([&] { return IsIconic(Form->Handle()) != 0; })) << Name << ": not minimised";
    Xdo({"search", "--name", Search, "windowactivate"});
    EXPECT_TRUE(WaitFor([&] { return !IsIconic(Form->Handle()) && GridHasKeyboard(); }))
        << Name << ": not restored with the grid focused";
    EXPECT_EQ(WaitForDisplayFocus(kTitle, 5000), kTitle) << Name;
    const QImage Restored = Steady(Name + "_restored");
    return Differing(Shown, Restored, R);
  }
};

TEST_F(BookFormOnDisplay, TheDisplayShowsWhatTheRestoredFormShows) {
  OpenBookFormOnDisplay();
  RunHand([&] {
    ASSERT_TRUE(WaitFor([&] { return DC()->GetRowCount() == 600; }));
    Xdo({"search", "--name", std::string("^") + kTitle + "$", "windowactivate"});
    ASSERT_EQ(WaitForDisplayFocus(kTitle, 10000), kTitle);
    ASSERT_TRUE(WaitFor([&] { return GridHasKeyboard(); }));
    EXPECT_EQ(StaleAgainstRestored("shown"), 0) << "the form as first shown (the navigator's background)";

    const TPoint Next = NavigatorButton(NBDI_NEXT);
    ASSERT_TRUE(Found(Next));
    ClickAt(Next);
    ASSERT_TRUE(WaitFor([&] { return DC()->GetFocusedRowIndex() == 1; }));
    EXPECT_EQ(StaleAgainstRestored("next"), 0) << "after the navigator's Next";

    const TPoint Expand = ExpandButtonOfRow(2);
    ASSERT_TRUE(Found(Expand));
    const int Book = Queue.Call([&] { return DC()->GetRowInfo(2).RecordIndex; });
    ClickAt(Expand);
    ASSERT_TRUE(WaitFor([&] { return DC()->GetDetailExpanded(Book); })) << "the chapters did not open";
    EXPECT_EQ(StaleAgainstRestored("expanded"), 0) << "after a book is expanded (the strip beside its row)";

    SetKind(lfStandard);
    EXPECT_EQ(StaleAgainstRestored("standard"), 0) << "after the standard look is set (the header's frames)";
    SetKind(lfUltraFlat);
    EXPECT_EQ(StaleAgainstRestored("ultraflat"), 0) << "after the ultra-flat look is set";

    // a title clicked into: the editor has the keyboard again after the
    // restore, and the row shows it as before
    const TPoint Title = FindCell(0, View->Columns(1));
    ASSERT_TRUE(Found(Title));
    ClickAt(Title);
    ASSERT_TRUE(WaitFor([&] { return C()->EditingController()->IsEditing() && GridHasKeyboard(); }));
    EXPECT_EQ(StaleAgainstRestored("editing"), 0) << "while a title is edited (the row's colours)";
  });
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

}  // namespace
