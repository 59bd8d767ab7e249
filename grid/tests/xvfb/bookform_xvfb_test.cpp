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
#include "platform/backend/desktop/tests/pinyin.h"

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

// The book form typed into through the desktop's input method (fcitx5 with
// pinyin), with the input method started before the toolkit looks for it.
class BookFormWithPinyin : public BookFormOnDisplay {
 protected:
  std::optional<PinyinInputMethod> Im;
  void BeforeToolkit() override {
    if (!OnPath("fcitx5")) GTEST_SKIP() << "fcitx5 is not installed";
    Im.emplace();
    std::string Why;
    if (!Im->Start(Dir / "im-home", &Why)) GTEST_SKIP() << Why;
    for (const std::string& E : Im->Env()) {
      const std::size_t Eq = E.find('=');
      setenv(E.substr(0, Eq).c_str(), E.substr(Eq + 1).c_str(), 1);
    }
  }
  void TearDown() override {
    BookFormOnDisplay::TearDown();
    Im.reset();
    unsetenv("QT_IM_MODULE");
  }
  // Both tables as the file holds them, row by row ("id|...").
  std::vector<std::string> Dump() {
    std::vector<std::string> Rows;
    for (const char* Sql : {"SELECT '书 ' || id, 标题, 作者, 日期, 价格, 库存, 已读, 分类 FROM 书 ORDER BY id",
                            "SELECT '章 ' || id, 书id, 序号, 章名 FROM 章 ORDER BY id"}) {
      sqlite3* Db = nullptr;
      sqlite3_open_v2(File.c_str(), &Db, SQLITE_OPEN_READONLY, nullptr);
      sqlite3_stmt* St = nullptr;
      sqlite3_prepare_v2(Db, Sql, -1, &St, nullptr);
      while (St && sqlite3_step(St) == SQLITE_ROW) {
        std::string Row;
        for (int C = 0; C < sqlite3_column_count(St); ++C) {
          const unsigned char* T = sqlite3_column_text(St, C);
          Row += (C ? "|" : "") + std::string(T ? reinterpret_cast<const char*>(T) : "<null>");
        }
        Rows.push_back(Row);
      }
      sqlite3_finalize(St);
      sqlite3_close(Db);
    }
    return Rows;
  }
  // The rows that differ between two dumps, as "before => after".
  static std::vector<std::string> Changed(const std::vector<std::string>& Before, const std::vector<std::string>& After) {
    std::vector<std::string> R;
    for (std::size_t I = 0; I < std::max(Before.size(), After.size()); ++I) {
      const std::string B = I < Before.size() ? Before[I] : "<none>", A = I < After.size() ? After[I] : "<none>";
      if (A != B) R.push_back(B + " => " + A);
    }
    return R;
  }
  // What the input method composes where the keyboard is (code page 936).
  std::string Composing() {
    return Queue.Call([] {
      const HWND F = GetFocus();
      HIMC C = F ? ImmGetContext(F) : nullptr;
      char Buf[64] = {};
      if (C) ImmGetCompositionStringA(C, GCS_COMPSTR, Buf, sizeof Buf - 1);
      return std::string(Buf);
    });
  }
  bool CompositionShown() {
    return Queue.Call([] {
      const HWND W = FindWindowA("PvImeComposition", nullptr);
      return W && IsWindowVisible(W);
    });
  }
  std::string Title(int Book) {
    return Scalar(File, "SELECT 标题 FROM 书 WHERE id = " + std::to_string(Book));
  }
};

// The reporter's steps with the real input method: in book 12's title
// "nihao" is typed through pinyin and left uncommitted, then a cell of
// another row is clicked (book 13's author; a chapter of book 11), and
// Ctrl+Space, which commits what the input method still composes, is
// pressed; then the row is left. The composition went into book 12's title
// as it was shown, and nowhere else: both tables read back unchanged but for
// that title after each step, and nothing of the pinyin stays on the screen.
TEST_F(BookFormWithPinyin, PinyinLeftComposingWhenAnotherRowIsClickedGoesIntoTheCellItWasTypedIn) {
  OpenBookFormOnDisplay();
  RunHand([&] {
    ASSERT_TRUE(WaitFor([&] { return DC()->GetRowCount() == 600; }));
    Xdo({"search", "--name", std::string("^") + kTitle + "$", "windowactivate"});
    ASSERT_EQ(WaitForDisplayFocus(kTitle, 10000), kTitle);
    const int Book = 12;
    // the pinyin on, its dictionary loaded, in a cell out of the way
    ClickAt(FindCell(20, View->Columns(5)));
    Key("ctrl+space");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    Key("Escape");
    Settle(200);
    struct TStep {
      const char* Name;
      std::function<void()> Prepare;   // before the title is clicked into
      std::function<TPoint()> Target;  // where the click goes
    };
    const TStep Steps[] = {
        {"a click on book 13's author", [] {}, [&] { return FindCell(12, View->Columns(2)); }},
        {"a click on a chapter of book 11",
         [&] {
           const TPoint Expand = ExpandButtonOfRow(10);
           ASSERT_TRUE(Found(Expand));
           const int Record = Queue.Call([&] { return DC()->GetRowInfo(10).RecordIndex; });
           ClickAt(Expand);
           ASSERT_TRUE(WaitFor([&] { return DC()->GetDetailExpanded(Record); })) << "book 11 did not open";
         },
         [&] {
           return Queue.Call([&] {
             auto* D = dynamic_cast<TuxGridDBTableView*>(DC()->GetDetailDataController(DC()->GetRowInfo(10).RecordIndex, 0));
             if (!D) return TPoint{-1, -1};
             TuxGridColumn* Name = D->GetColumnByFieldName(Utf8ToAnsi("章名"));
             const TRect R = D->Site()->ClientRect();
             for (int Y = R.top + 1; Y < R.bottom; Y += 2)
               for (int X = R.left + 1; X < R.right; X += 2)
                 if (auto* H = dynamic_cast<TuxGridRecordCellHitTest*>(D->ViewInfo()->GetHitTest(X, Y));
                     H && H->Item == Name && H->GridRecord() && H->GridRecord()->Index == 0)
                   return D->Site()->ClientToScreen(TPoint{X + 4, Y + 4});
             return TPoint{-1, -1};
           });
         }},
    };
    for (const TStep& Step : Steps) {
      SCOPED_TRACE(Step.Name);
      ASSERT_NO_FATAL_FAILURE(Step.Prepare());
      const std::vector<std::string> Before = Dump();
      const std::string Was = Title(Book);
      // book 12's title clicked into, the caret at its end, "nihao" composed
      const TPoint Cell = FindCell(Book - 1, View->Columns(1));
      ASSERT_TRUE(Found(Cell));
      ClickAt(Cell);
      ASSERT_TRUE(WaitFor([&] { return C()->EditingController()->IsEditing() && GridHasKeyboard(); }));
      Key("End");
      Xdo({"type", "--delay", "80", "nihao"});
      ASSERT_TRUE(WaitFor([&] { return CompositionShown() && !Composing().empty(); }))
          << "the pinyin is not being composed";
      const std::string Composed = AnsiToUtf8(Composing());
      std::printf("[ step     ] %s: composing \"%s\" in book %d's title\n", Step.Name, Composed.c_str(), Book);
      Shot("composing");
      const TPoint Target = Step.Target();
      ASSERT_TRUE(Found(Target));
      ClickAt(Target);
      Settle(300);
      EXPECT_TRUE(WaitFor([&] { return !CompositionShown(); })) << "the pinyin stays on the screen";
      Shot("clicked");
      // what would commit a composition still open goes nowhere
      Key("ctrl+space");
      Settle(300);
      Key("ctrl+space");  // the pinyin on again for the next step
      Settle(300);
      // the row left: a cell of a book far from these
      ClickAt(FindCell(25, View->Columns(5)));
      Settle(300);
      const std::vector<std::string> After = Dump();
      const std::vector<std::string> Diff = Changed(Before, After);
      for (const std::string& D : Diff) std::printf("[ changed  ] %s\n", D.c_str());
      ASSERT_EQ(Diff.size(), 1u) << "only book 12's title changed";
      EXPECT_EQ(Title(Book), Was + Composed) << "the composition went into the title it was typed in";
    }
  });
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

}  // namespace
