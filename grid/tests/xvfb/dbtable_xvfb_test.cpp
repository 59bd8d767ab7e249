// The table view over a 100,000-row SQLite table on a real X display (a
// virtual one the test starts for itself), driven from outside as a user
// would: every click, drag, wheel turn and key goes through the X server
// (xdotool). The user scrolls by wheel, Page Down and the scroll bar's thumb,
// sorts by a header click, groups by dragging a header to the group-by box,
// filters through the filter builder dialog opened from the filter bar, and
// edits a cell and posts it. Then the file is read back with sqlite3.
//
// The view runs on this program's main thread, as in the program. The user's
// hand is a second thread: it starts xdotool and waits, and asks the main
// thread (through a timer that also fires inside modal loops) where things are
// on the screen and what the view shows.
//
// A picture of the screen is taken after each step into the test's own
// folder; PV_E2E_SCREENSHOTS names a folder to keep them in instead.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "data/data_init.h"
#include "data/uxdbdata.h"
#include "editors/editors_init.h"
#include "editors/uxbutton.h"
#include "editors/uxcombobox.h"
#include "editors/uxtextedit.h"
#include "editors_more/editors_more_init.h"
#include "editors_more/uxfiltercontrol.h"
#include "editors_more/uxfiltercontroldialog.h"
#include "framework/framework_init.h"
#include "framework/uxscrollbar.h"
#include "grid/grid_init.h"
#include "grid/uxgridcells.h"
#include "grid/uxgridcolumns.h"
#include "grid/uxgriddbtable.h"
#include "grid/uxgridediting.h"
#include "grid/uxgridrows.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxgridtableinfo.h"
#include "grid/uxgridtableview.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/backend/desktop/desktop.h"
#include "platform/backend/desktop/tests/testsupport.h"
#include "platform/backend/desktop/tests/windowmanager.h"
#include "platform/classes/init.h"
#include "platform/classes/resources_init.h"
#include "platform/controls/controls_init.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/db/ado.h"
#include "platform/db/init.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

namespace {

using namespace pvtest;
namespace fs = std::filesystem;

constexpr int kRows = 100000;
const char* const kPlaces[] = {"大观园", "荣国府", "宁国府", "潇湘馆", "梨香院", "栊翠庵", "稻香村"};
const char* const kNames[] = {"林黛玉", "贾宝玉", "薛宝钗", "王熙凤", "史湘云", "妙玉", "李纨", "晴雯"};
enum { colId, colTitle, colChapter, colWords, colPlace, kCols };

// ---------------------------------------------------------------------------
// The file

// Runs one query on the file and gives the first column of each row, as text.
std::vector<std::string> Query(const fs::path& File, const std::string& Sql) {
  std::vector<std::string> Out;
  sqlite3* Db = nullptr;
  if (sqlite3_open_v2(File.c_str(), &Db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(Db);
    return {"cannot open"};
  }
  sqlite3_stmt* St = nullptr;
  if (sqlite3_prepare_v2(Db, Sql.c_str(), -1, &St, nullptr) != SQLITE_OK) {
    Out.push_back(sqlite3_errmsg(Db));
  } else {
    while (sqlite3_step(St) == SQLITE_ROW) {
      const unsigned char* T = sqlite3_column_text(St, 0);
      Out.push_back(T ? reinterpret_cast<const char*>(T) : "");
    }
  }
  sqlite3_finalize(St);
  sqlite3_close(Db);
  return Out;
}
std::string Scalar(const fs::path& File, const std::string& Sql) {
  std::vector<std::string> R = Query(File, Sql);
  return R.empty() ? std::string() : R[0];
}

// The scenes of a story: id, title, chapter, words and place, 100,000 rows.
void MakeStory(const fs::path& File) {
  sqlite3* Db = nullptr;
  ASSERT_EQ(sqlite3_open(File.c_str(), &Db), SQLITE_OK);
  sqlite3_exec(Db,
               "CREATE TABLE scenes (id INTEGER PRIMARY KEY, title TEXT(50), chapter INTEGER, words INTEGER, "
               "place TEXT(20))",
               nullptr, nullptr, nullptr);
  sqlite3_exec(Db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* Ins = nullptr;
  sqlite3_prepare_v2(Db, "INSERT INTO scenes VALUES (?1, ?2, ?3, ?4, ?5)", -1, &Ins, nullptr);
  for (int I = 1; I <= kRows; ++I) {
    const std::string Title = std::string(kNames[(I * 7) % 8]) + "第" + std::to_string(I) + "回";
    sqlite3_bind_int(Ins, 1, I);
    sqlite3_bind_text(Ins, 2, Title.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(Ins, 3, 1 + (I * 13) % 120);
    sqlite3_bind_int(Ins, 4, 100 + (I * 7919) % 9000);
    sqlite3_bind_text(Ins, 5, kPlaces[(I * 3) % 7], -1, SQLITE_STATIC);
    sqlite3_step(Ins);
    sqlite3_reset(Ins);
  }
  sqlite3_finalize(Ins);
  // two notes on each of the first scenes, in the order of their scenes
  sqlite3_exec(Db, "CREATE TABLE notes (id INTEGER PRIMARY KEY, scene_id INTEGER, text TEXT(20))", nullptr, nullptr,
               nullptr);
  sqlite3_exec(Db,
               "INSERT INTO notes (scene_id, text) SELECT id, t FROM scenes, "
               "(SELECT 1 AS n, '伏笔' AS t UNION ALL SELECT 2, '呼应') WHERE id <= 300 ORDER BY id, n",
               nullptr, nullptr, nullptr);
  ASSERT_EQ(sqlite3_exec(Db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(Db);
}

// Every row of the table as a line of text, in id order.
std::vector<std::string> AllRows(const fs::path& File) {
  return Query(File, "SELECT id || '|' || title || '|' || chapter || '|' || words || '|' || place FROM scenes ORDER BY id");
}

// ---------------------------------------------------------------------------
// The main thread serves the hand's questions

class GuiQueue {
 public:
  // Runs F on the main thread at its next timer tick and gives its result
  // (at once when asked on the main thread).
  template <class F>
  auto Call(F&& Fn) -> decltype(Fn()) {
    using R = decltype(Fn());
    if (std::this_thread::get_id() == Main) return Fn();
    std::packaged_task<R()> Task(std::forward<F>(Fn));
    std::future<R> Result = Task.get_future();
    {
      std::lock_guard<std::mutex> L(M);
      Jobs.push_back([&Task] { Task(); });
    }
    if (Result.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      // the main thread is stuck: nothing more can be learnt
      std::fprintf(stderr, "the view's thread did not answer for 30 s\n");
      std::abort();
    }
    return Result.get();
  }
  // On the main thread: runs what was asked (never nested).
  void Serve() {
    if (Serving) return;
    Serving = true;
    std::deque<std::function<void()>> Now;
    {
      std::lock_guard<std::mutex> L(M);
      Now.swap(Jobs);
    }
    for (auto& J : Now) J();
    Serving = false;
  }

 private:
  const std::thread::id Main = std::this_thread::get_id();
  std::mutex M;
  std::deque<std::function<void()>> Jobs;
  bool Serving = false;
};

GuiQueue* gQueue = nullptr;
void ServeTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (gQueue) gQueue->Serve();
}

// ---------------------------------------------------------------------------

class DBTableOnDisplay : public ::testing::Test {
 protected:
  TestDisplay Display;
  fs::path Dir, File, Shots;
  int ShotNumber = 0;
  GuiQueue Queue;
  std::vector<std::string> Errors;  // what the program showed as errors

  TADOConnection* Conn = nullptr;
  TADOTable* Table = nullptr;
  TDataSource* Source = nullptr;
  TForm* Form = nullptr;
  TuxGridControl* Grid = nullptr;
  TuxGridDBTableView* View = nullptr;
  TuxGridDBColumn* Cols[kCols] = {};

  void SetUp() override {
    if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    // The toolkit is made once in a process and goes with the display at
    // the end of the test: each test needs a process of its own, as ctest
    // runs them.
    static bool DisplayUsed = false;
    if (DisplayUsed) GTEST_SKIP() << "one display test per process (run each on its own, as ctest does)";
    DisplayUsed = true;
    std::string Why;
    // a display of our own: its size and the absence of a window manager
    // are what the points below are reckoned with
    if (!Display.Start(&Why, {"-noreset"})) GTEST_SKIP() << Why;
    std::string Tmpl = (fs::temp_directory_path() / "pvdbxvfbXXXXXX").string();
    ASSERT_NE(mkdtemp(Tmpl.data()), nullptr);
    Dir = Tmpl;
    File = Dir / "story.t";
    Shots = Dir;
    if (const char* Keep = std::getenv("PV_E2E_SCREENSHOTS"); Keep && *Keep) {
      Shots = Keep;
      fs::create_directories(Shots);
    }
    MakeStory(File);
    DesktopBackend::Install();
    InitClasses();
    InitResources();
    InitDataAccess();
    InitControls();
    InitFramework();
    InitPageControl();
    InitData();
    InitDataSetAdapters();
    InitEditors();
    InitEditorsMore();
    InitGrid();
    gQueue = &Queue;
  }
  void TearDown() override {
    gQueue = nullptr;
    delete Form;
    Form = nullptr;
    delete Source;
    delete Table;
    delete Conn;
    Source = nullptr;
    Table = nullptr;
    Conn = nullptr;
    if (QCoreApplication::instance()) {
      FinalizeGrid();
      FinalizeEditorsMore();
      FinalizeEditors();
      FinalizePageControl();
      FinalizeData();
      FinalizeFramework();
      FinalizeControls();
      // the toolkit goes before the display it is connected to
      PvResetWindowManager();
      delete QCoreApplication::instance();
    }
    std::error_code Ec;
    if (!Dir.empty()) fs::remove_all(Dir, Ec);
    Display.Close();
  }

  // The form with the grid: a DB table view on the scenes table with a
  // column for each field, group-by box and filter bar shown.
  void OpenView() {
    Conn = new TADOConnection(nullptr);
    Conn->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + File.string());
    Table = new TADOTable(nullptr);
    Table->SetConnection(Conn);
    Table->SetTableName("scenes");
    Source = new TDataSource(nullptr);
    Source->SetDataSet(Table);
    Form = new TForm(nullptr, 0);
    Form->SetCaption("scenes");
    Form->SetBounds(20, 20, 760, 560);
    Grid = NewObject<TuxGridControl>(Form);
    Grid->SetParent(Form);
    Grid->SetAlign(alClient);
    View = NewObject<TuxGridDBTableView>(Form);
    View->SetName("tvScenes");
    View->SetControl(Grid);
    Grid->RootLevel()->Add()->SetGridView(View);
    Table->Open();
    View->DataController()->SetDataSource(Source);
    View->DataController()->SetKeyFieldNames("id");
    View->DataController()->CreateAllItems();
    const char* Fields[] = {"id", "title", "chapter", "words", "place"};
    const char* Captions[] = {"编号", "标题", "章", "字数", "地点"};
    const int Widths[] = {70, 200, 70, 80, 110};
    for (int I = 0; I < kCols; ++I) {
      Cols[I] = View->GetColumnByFieldName(Fields[I]);
      ASSERT_NE(Cols[I], nullptr) << Fields[I];
      ASSERT_EQ(Cols[I]->Index(), I);
      Cols[I]->SetCaption(Utf8ToAnsi(Captions[I]));
      Cols[I]->SetWidth(Widths[I]);
    }
    View->OptionsView()->SetIndicator(true);
    View->OptionsView()->SetGroupByBox(true);
    View->FilterBox()->SetVisible(fvAlways);
    Application->OnException = TExceptionEvent(this, &DBTableOnDisplay::Record);
    Form->Show();
    Application->ProcessMessages();
  }
  void Record(TObject*, Exception* E) { Errors.push_back(AnsiToUtf8(E->Message)); }
  // The filter builder dialog while it is open (main thread).
  static TfmFilterControlDialog* Dialog() {
    for (int I = 0; I < Screen->FormCount(); ++I)
      if (auto* D = dynamic_cast<TfmFilterControlDialog*>(Screen->Forms(I)); D && D->Visible()) return D;
    return nullptr;
  }

  // Runs the view until the hand is done.
  void RunHand(std::function<void()> Hand) {
    std::atomic<bool> Done{false};
    std::thread T([&] {
      Hand();
      // a step that failed may leave a dialog open: it is cancelled
      Queue.Call([] {
        for (int I = 0; I < Screen->FormCount(); ++I)
          if (TCustomForm* F = Screen->Forms(I); F->Visible() && F->FormState().Contains(fsModal)) F->SetModalResult(mrCancel);
        return 0;
      });
      Done = true;
    });
    const UINT_PTR Timer = SetTimer(nullptr, 0, 10, ServeTimer);
    while (!Done) Application->HandleMessage();
    KillTimer(nullptr, Timer);
    T.join();
  }

  // ---- the hand (called on its own thread) ----

  void Xdo(std::vector<std::string> Args) {
    Args.insert(Args.begin(), "xdotool");
    EXPECT_EQ(RunProcess(Args, nullptr, 5000), 0) << Args[1];
  }
  void MoveTo(const TPoint& P) { Xdo({"mousemove", "--sync", std::to_string(P.x), std::to_string(P.y)}); }
  void ClickAt(const TPoint& P, int Button = 1) {
    Xdo({"mousemove", "--sync", std::to_string(P.x), std::to_string(P.y), "click", std::to_string(Button)});
  }
  // Presses at From, moves to To in steps with a pause after each, as a hand
  // moves, and releases there. The view may be inside a loop of its own
  // while the button is down (the scroll bar's thumb), so the hand only waits.
  void Drag(const TPoint& From, const TPoint& To, int Steps = 8) {
    std::vector<std::string> Args = {"mousemove", "--sync", std::to_string(From.x), std::to_string(From.y),
                                     "mousedown", "1", "sleep", "0.06"};
    for (int I = 1; I <= Steps; ++I) {
      Args.insert(Args.end(), {"mousemove", "--sync", std::to_string(From.x + (To.x - From.x) * I / Steps),
                               std::to_string(From.y + (To.y - From.y) * I / Steps), "sleep", "0.04"});
    }
    Args.insert(Args.end(), {"mouseup", "1"});
    Xdo(Args);
    Settle();
  }
  void Key(const std::string& Name) { Xdo({"key", "--delay", "30", Name}); }
  // The text of the cell's editor (main thread), in UTF-8.
  std::string EditorText() {
    auto* E = dynamic_cast<TuxCustomTextEdit*>(C()->EditingController()->Editor());
    return E ? AnsiToUtf8(E->Text()) : std::string();
  }
  static int CodePoints(const std::string& Utf8) {
    int N = 0;
    for (unsigned char C : Utf8) N += (C & 0xC0) != 0x80;
    return N;
  }
  // Types over the editor's whole text, which is selected.
  void TypeIntoEditor(const std::string& Utf8) {
    std::string Typed;
    for (std::size_t I = 0; I < Utf8.size();) {
      std::size_t Len = 1;
      while (I + Len < Utf8.size() && (Utf8[I + Len] & 0xC0) == 0x80) ++Len;
      const std::string Char = Utf8.substr(I, Len);
      bool Arrived = false;
      for (int Try = 0; Try < 6 && !Arrived; ++Try) {
        // The tool maps the character on a spare key for the length of the
        // delay; a busy machine may read the key after the mapping is gone, so
        // a lost or wrong character is rubbed out and typed again.
        Xdo({"type", "--delay", "200", Char});
        Arrived = WaitFor([&] { return EditorText() == Typed + Char; }, 2000);
        for (int Extra = CodePoints(EditorText()) - CodePoints(Typed); !Arrived && Extra > 0; --Extra) Key("BackSpace");
        if (!Arrived) WaitFor([&] { return EditorText() == Typed; }, 2000);
      }
      ASSERT_TRUE(Arrived) << "typing " << Char;
      Typed += Char;
      I += Len;
    }
  }
  // Lets the view handle what arrived, then waits a moment for the display.
  void Settle(int Ms = 60) {
    Queue.Call([] {
      Application->ProcessMessages();
      return 0;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(Ms));
  }
  // Asks the main thread until Pred holds, for at most Ms.
  bool WaitFor(const std::function<bool()>& Pred, int Ms = 5000) {
    auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
    for (;;) {
      if (Queue.Call([&] { return Pred(); })) return true;
      if (std::chrono::steady_clock::now() >= Deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // The whole screen as the display shows it, saved as NN_name.png.
  QImage Shot(const std::string& Name) {
    Settle();
    char Prefix[8];
    std::snprintf(Prefix, sizeof Prefix, "%02d_", ++ShotNumber);
    const std::string Path = (Shots / (Prefix + Name + ".png")).string();
    QImage I = Queue.Call([] {
      return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    });
    // the part of the screen the form and the dialogs over it take
    I.copy(0, 0, 960, 720).save(QString::fromStdString(Path));
    return I;
  }

  // ---- questions for the main thread ----

  TuxCustomDataController* DC() const { return View->DataController(); }
  TuxGridTableController* C() const { return static_cast<TuxGridTableController*>(View->Controller()); }
  TuxGridSite* Site() const { return View->Site(); }
  // The screen point of the first site point (in steps of 3 pixels) whose hit test passes Test; {-1, -1} when none.
  TPoint FindHit(const std::function<bool(TuxCustomGridHitTest*)>& Test) {
    return Queue.Call([&] {
      const TRect R = Site()->ClientRect();
      for (int Y = R.top + 1; Y < R.bottom; Y += 3)
        for (int X = R.left + 1; X < R.right; X += 3) {
          TuxCustomGridHitTest* H = View->ViewInfo()->GetHitTest(X, Y);
          if (!H || !Test(H)) continue;
          // the middle of the cell found, clear of its edges
          if (TuxCustomGridCellViewInfo* Cell = uxGridHitCell(H)) {
            const TRect B = Cell->Bounds;
            const TPoint Mid{(B.left + B.right) / 2, (B.top + B.bottom) / 2};
            TuxCustomGridHitTest* Again = View->ViewInfo()->GetHitTest(Mid.x, Mid.y);
            if (Again && Test(Again)) return Site()->ClientToScreen(Mid);
          }
          return Site()->ClientToScreen(TPoint{X + 1, Y + 1});
        }
      return TPoint{-1, -1};
    });
  }
  TPoint FindCode(int Code) {
    return FindHit([Code](TuxCustomGridHitTest* H) { return H->GetHitTestCode() == Code; });
  }
  TPoint FindHeader(int Col) {
    TuxGridColumn* Column = Cols[Col];
    return FindHit([Column](TuxCustomGridHitTest* H) {
      auto* CH = dynamic_cast<TuxGridColumnHeaderHitTest*>(H);
      return CH && CH->Column == Column;
    });
  }
  TPoint FindCell(int RowIndex, int Col) {
    TuxGridColumn* Column = Cols[Col];
    return FindHit([RowIndex, Column](TuxCustomGridHitTest* H) {
      auto* R = dynamic_cast<TuxGridRecordCellHitTest*>(H);
      return R && R->GridRecord() && R->GridRecord()->Index == RowIndex && !R->GridRecord()->IsNewItemRecord() &&
             R->Item == Column;
    });
  }
  TPoint FindIndicator(int RowIndex) {
    return FindHit([RowIndex](TuxCustomGridHitTest* H) {
      auto* R = dynamic_cast<TuxGridRowIndicatorHitTest*>(H);
      return R && R->GridRecord() && R->GridRecord()->Index == RowIndex;
    });
  }
  static bool Found(const TPoint& P) { return P.x >= 0; }
  // The dark (glyph) pixels of the indicator cell beside a row in a picture
  // of the screen; -1 when the row shows no indicator cell.
  int GlyphPixels(const QImage& Screen, int RowIndex) {
    const TRect B = Queue.Call([&] {
      const TRect R = Site()->ClientRect();
      for (int Y = R.top + 1; Y < R.bottom; ++Y) {
        auto* H = dynamic_cast<TuxGridRowIndicatorHitTest*>(View->ViewInfo()->GetHitTest(4, Y));
        if (!H || !H->GridRecord() || H->GridRecord()->Index != RowIndex) continue;
        const TRect C = uxGridHitCell(H)->Bounds;
        const TPoint TL = Site()->ClientToScreen({C.left, C.top}), BR = Site()->ClientToScreen({C.right, C.bottom});
        return TRect{TL.x, TL.y, BR.x, BR.y};
      }
      return TRect{0, 0, 0, 0};
    });
    if (B.right <= B.left) return -1;
    int Dark = 0;
    for (int Y = B.top + 2; Y < B.bottom - 2; ++Y)
      for (int X = B.left + 2; X < B.right - 2; ++X)
        if (qGray(Screen.pixel(X, Y)) < 0x40) ++Dark;
    return Dark;
  }
  int Top() {
    return Queue.Call([this] { return C()->TopRecordIndex(); });
  }
  int Focused() {
    return Queue.Call([this] { return DC()->GetFocusedRowIndex(); });
  }
  int RowCount() {
    return Queue.Call([this] { return DC()->GetRowCount(); });
  }
  int Visible() {
    return Queue.Call([this] { return C()->GetRecordsVisibleCount(); });
  }
  std::string Sorting() {
    return Queue.Call([this] {
      std::string S;
      for (int I = 0; I < DC()->GetSortingItemCount(); ++I) {
        const int Item = DC()->GetSortingItemIndex(I);
        S += std::to_string(Item) + (DC()->GetItemSortOrder(Item) == soAscending ? "+" : "-");
      }
      return S;
    });
  }
  // The value of a row's cell as the view shows it, in UTF-8.
  std::string Text(int Row, int Col) {
    return Queue.Call([this, Row, Col] {
      const TuxRowInfo Info = DC()->GetRowInfo(Row);
      return AnsiToUtf8(VarToStr(DC()->GetValue(Info.RecordIndex, Col)));
    });
  }
  // The screen rectangle of a control.
  static TRect ScreenRect(TControl* Ctl) {
    const TPoint TL = Ctl->ClientToScreen({0, 0});
    return TRect{TL.x, TL.y, TL.x + Ctl->Width(), TL.y + Ctl->Height()};
  }
};

// Pixels that differ between two pictures inside a rectangle.
int Differing(const QImage& A, const QImage& B, const TRect& R) {
  int N = 0;
  for (int Y = R.top; Y < R.bottom; ++Y)
    for (int X = R.left; X < R.right; ++X)
      if (A.pixel(X, Y) != B.pixel(X, Y)) ++N;
  return N;
}

TEST_F(DBTableOnDisplay, ScrollSortGroupFilterEditAndPost) {
  const std::vector<std::string> Before = AllRows(File);
  ASSERT_EQ(Before.size(), std::size_t(kRows));
  OpenView();
  const std::string NewTitle = "宝玉改名";
  int EditedId = -1;
  RunHand([&] {
    // ---- opened: the first rows of the whole table ----
    ASSERT_TRUE(WaitFor([&] { return DC()->GetRowCount() == kRows; }));
    const TRect Data = Queue.Call([&] { return ScreenRect(Site()); });
    QImage Opened = Shot("opened");
    EXPECT_EQ(Text(0, colTitle), "晴雯第1回");
    {
      // the display shows the grid: header, rows and lines, not one colour
      int Colours = 0;
      QRgb First = Opened.pixel(Data.left + 5, Data.top + 5);
      for (int Y = Data.top; Y < Data.bottom && Colours == 0; Y += 2)
        for (int X = Data.left; X < Data.right; X += 2)
          if (Opened.pixel(X, Y) != First) ++Colours;
      EXPECT_GT(Colours, 0) << "the grid is not on the display";
    }

    // ---- a click on a row's indicator, then the wheel: three notches down ----
    const TPoint Row2 = FindIndicator(2);
    ASSERT_TRUE(Found(Row2));
    ClickAt(Row2);
    ASSERT_TRUE(WaitFor([&] { return DC()->GetFocusedRowIndex() == 2 && Site()->Focused(); }));
    Xdo({"click", "--repeat", "3", "--delay", "30", "5"});
    EXPECT_TRUE(WaitFor([&] { return C()->TopRecordIndex() > 0; })) << "the wheel did not scroll";
    Settle();
    const int AfterWheel = Top();
    const UINT Lines = Queue.Call([] {
      UINT L = 3;
      SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &L, 0);
      return L;
    });
    EXPECT_EQ(AfterWheel, int(3 * Lines)) << "three notches of rows";
    QImage Wheel = Shot("wheel");
    EXPECT_GT(Differing(Opened, Wheel, Data), 0) << "the display did not change";

    // ---- Page Down, twice: to the page's last row, then a page on ----
    const int Page = Visible();
    Key("Next");
    ASSERT_TRUE(WaitFor([&] { return DC()->GetFocusedRowIndex() > 2; }));
    const int FirstPage = Focused();
    Key("Next");
    EXPECT_TRUE(WaitFor([&] { return DC()->GetFocusedRowIndex() > FirstPage; }));
    EXPECT_EQ(Focused() - FirstPage, Page - 1);
    EXPECT_GT(Top(), AfterWheel);
    const QImage Paged = Shot("page_down");
    EXPECT_GT(GlyphPixels(Paged, Focused()), 0) << "no focus glyph beside the focused row";
    EXPECT_EQ(GlyphPixels(Paged, Focused() - 1), 0);

    // ---- the scroll bar: its thumb dragged to the middle of the track ----
    const auto [Thumb, Track] = Queue.Call([&] {
      TuxControlScrollBar* V = Site()->VScrollBar();
      const TRect T = V->ThumbRect();
      const TPoint P = V->ClientToScreen({(T.left + T.right) / 2, (T.top + T.bottom) / 2});
      const TPoint Bottom = V->ClientToScreen({0, V->Height()});
      return std::pair<TPoint, TPoint>(P, Bottom);
    });
    const TPoint MiddleOfTrack{Thumb.x, (Thumb.y + Track.y) / 2};
    Drag(Thumb, MiddleOfTrack, 6);
    EXPECT_TRUE(WaitFor([&] { return C()->TopRecordIndex() > kRows / 4; }));
    const int Dragged = Top();
    EXPECT_GT(Dragged, kRows / 4);
    EXPECT_LT(Dragged, kRows * 3 / 4);
    Shot("thumb_dragged");

    // ---- sorting: a click on the words header ----
    const TPoint Words = FindHeader(colWords);
    ASSERT_TRUE(Found(Words));
    ClickAt(Words);
    ASSERT_TRUE(WaitFor([&] { return Sorting() == std::to_string(colWords) + "+"; })) << Sorting();
    Queue.Call([&] {
      C()->SetTopRecordIndex(0);
      return 0;
    });
    const std::string Least = Scalar(File, "SELECT MIN(words) FROM scenes");
    EXPECT_EQ(Text(0, colWords), Least);
    EXPECT_EQ(Text(kRows - 1, colWords), Scalar(File, "SELECT MAX(words) FROM scenes"));
    Shot("sorted_by_words");

    // ---- grouping: the place header dragged to the group-by box ----
    const TPoint Place = FindHeader(colPlace);
    const TPoint Box = FindCode(201);
    ASSERT_TRUE(Found(Place) && Found(Box));
    Drag(Place, Box, 10);
    EXPECT_TRUE(WaitFor([&] { return Cols[colPlace]->GroupIndex() == 0; })) << "not grouped";
    // one group per place (the focused record's group may stand open)
    EXPECT_EQ(Queue.Call([&] { return DC()->Groups()->GetChildCount(-1); }), 7);
    Shot("grouped_by_place");

    // ---- filtering through the filter builder ----
    const TPoint Customize = FindCode(105);
    ASSERT_TRUE(Found(Customize)) << "no customize button on the filter bar";
    ClickAt(Customize);
    ASSERT_TRUE(WaitFor([&] { return Dialog() != nullptr; })) << "the filter builder did not open";
    Shot("filter_builder");
    auto Builder = [&] { return Dialog()->FilterControl(); };
    // the button that adds a condition
    const TPoint Add = Queue.Call([&] {
      const TRect R = Builder()->ViewInfo()->AddConditionRect;
      return Builder()->ClientToScreen({(R.left + R.right) / 2, (R.top + R.bottom) / 2});
    });
    ClickAt(Add);
    ASSERT_TRUE(WaitFor([&] { return Builder()->RowCount() == 2; })) << "no condition was added";
    // its column: the list of columns, down to 章
    const TPoint Item = Queue.Call([&] {
      const TRect R = static_cast<TuxConditionViewInfo*>(Builder()->Rows(1))->ItemRect;
      return Builder()->ClientToScreen({(R.left + R.right) / 2, (R.top + R.bottom) / 2});
    });
    ClickAt(Item);
    ASSERT_TRUE(WaitFor([&] { return Builder()->ComboBox() && Builder()->ComboBox()->DroppedDown(); }))
        << "the list of columns did not drop down";
    Shot("filter_builder_columns");
    const int Current = Queue.Call([&] { return static_cast<TuxConditionViewInfo*>(Builder()->Rows(1))->ItemIndex(); });
    for (int I = Current; I < colChapter; ++I) Key("Down");
    Key("Return");
    ASSERT_TRUE(WaitFor([&] {
      return static_cast<TuxConditionViewInfo*>(Builder()->Rows(1))->ItemIndex() == colChapter &&
             !Builder()->ComboBox()->DroppedDown();
    })) << "the column was not chosen";
    // its value: typed into the value's editor
    const TPoint Value = Queue.Call([&] {
      const TRect R = static_cast<TuxConditionViewInfo*>(Builder()->Rows(1))->Values()->Values(0).ValueRect;
      return Builder()->ClientToScreen({R.left + 4, (R.top + R.bottom) / 2});
    });
    ClickAt(Value);
    ASSERT_TRUE(WaitFor([&] { return Builder()->ValueEditor() != nullptr; })) << "no value editor";
    Xdo({"type", "--delay", "40", "7"});
    Key("Return");
    Shot("filter_builder_condition");
    const TPoint Ok = Queue.Call([&] {
      TControl* B = Dialog()->btOk;
      return B->ClientToScreen({B->Width() / 2, B->Height() / 2});
    });
    ClickAt(Ok);
    ASSERT_TRUE(WaitFor([&] { return Dialog() == nullptr; })) << "the filter builder did not close";
    EXPECT_TRUE(WaitFor([&] { return DC()->Filter()->Active(); }));
    const int Matching = std::stoi(Scalar(File, "SELECT COUNT(*) FROM scenes WHERE chapter = 7"));
    EXPECT_EQ(Queue.Call([&] { return DC()->GetFilteredRecordCount(); }), Matching);
    Shot("filtered");

    // ---- editing: the title of a row of the open group typed over, then
    // the row left, which posts it ----
    const auto [EditRow, Id] = Queue.Call([&] {
      const int Level = DC()->Groups()->GetGroupedItemCount();
      const int Last = std::min(DC()->GetRowCount(), C()->TopRecordIndex() + C()->GetRecordsVisibleCount()) - 1;
      for (int R = C()->TopRecordIndex(); R < Last; ++R)
        if (DC()->GetRowInfo(R).Level == Level)
          return std::pair<int, int>(R, std::atoi(VarToStr(DC()->GetValue(DC()->GetRowInfo(R).RecordIndex, colId)).c_str()));
      return std::pair<int, int>(-1, -1);
    });
    ASSERT_GE(EditRow, 0) << "no data row on the screen";
    EditedId = Id;
    const TPoint Title = FindCell(EditRow, colTitle);
    ASSERT_TRUE(Found(Title));
    ClickAt(Title);
    ASSERT_TRUE(WaitFor([&] { return DC()->GetFocusedRowIndex() == EditRow && C()->EditingController()->IsEditing(); }))
        << "no editor in the cell";
    Key("End");
    Key("shift+Home");
    // Chinese characters go through a key that xdotool remaps for each one;
    // a key the toolkit reads after the mapping changed again is lost, so
    // each character is typed alone and typed again until it arrives
    TypeIntoEditor(NewTitle);
    Shot("editing");
    Key("Return");
    Key("Down");
    auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Scalar(File, "SELECT title FROM scenes WHERE id = " + std::to_string(Id)) != NewTitle &&
           std::chrono::steady_clock::now() < Deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Scalar(File, "SELECT title FROM scenes WHERE id = " + std::to_string(Id)), NewTitle) << "not posted";
    EXPECT_EQ(Text(EditRow, colTitle), NewTitle);
    const QImage Posted = Shot("posted");
    EXPECT_EQ(Focused(), EditRow + 1);
    EXPECT_GT(GlyphPixels(Posted, EditRow + 1), 0) << "no focus glyph beside the focused row";
    EXPECT_EQ(GlyphPixels(Posted, EditRow), 0) << "the focus glyph stayed beside the edited row";
  });
  // ---- the file read back: the new title, every other row as it was ----
  ASSERT_GT(EditedId, 0);
  Table->Close();
  EXPECT_EQ(Scalar(File, "PRAGMA integrity_check"), "ok");
  const std::vector<std::string> After = AllRows(File);
  ASSERT_EQ(After.size(), Before.size());
  int Changed = 0;
  for (std::size_t I = 0; I < After.size(); ++I)
    if (After[I] != Before[I]) {
      ++Changed;
      EXPECT_EQ(After[I].substr(0, After[I].find('|')), std::to_string(EditedId)) << After[I];
    }
  EXPECT_EQ(Changed, 1);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

}  // namespace

namespace {

// The same view on a desktop with a window manager (openbox), and a text box
// under the grid to take the focus: after each change the user makes by
// mouse, keys or the window manager, the grid on the display shows what a
// full repaint of the same state shows.
class DBTableUnderWindowManager : public DBTableOnDisplay {
 protected:
  std::optional<WindowManager> Wm;
  TEdit* Other = nullptr;

  void SetUp() override {
    DBTableOnDisplay::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!OnPath("openbox")) GTEST_SKIP() << "openbox is not installed";
    Wm.emplace();
    std::string Why;
    if (!Wm->Start(&Why)) GTEST_SKIP() << Why;
  }
  void TearDown() override {
    DBTableOnDisplay::TearDown();
    Wm.reset();
  }

  // ---- the hand ----

  // Waits until two pictures of the display taken a moment apart agree.
  QImage Steady(const std::string& Name) {
    QImage Last = Shot(Name);
    for (int I = 0; I < 20; ++I) {
      QImage Next = Shot(Name);
      if (Next == Last) return Next;
      Last = Next;
    }
    return Last;
  }
  // The grid's pixels on the display that differ from a full repaint of
  // the same state (the display is let settle before each picture).
  int StalePixels(const std::string& Name) {
    const QImage Shown = Steady(Name);
    const TRect R = Queue.Call([&] { return ScreenRect(Grid); });
    Queue.Call([&] {
      RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      Application->ProcessMessages();
      return 0;
    });
    const QImage Full = Steady(Name + "_full");
    return Differing(Shown, Full, R);
  }
  // The screen rectangle of the header cell of a column.
  TRect HeaderRect(int Col) {
    TuxGridColumn* Column = Cols[Col];
    return Queue.Call([&] {
      const TRect R = Site()->ClientRect();
      for (int Y = R.top + 1; Y < R.bottom; Y += 2)
        for (int X = R.left + 1; X < R.right; X += 2) {
          auto* H = dynamic_cast<TuxGridColumnHeaderHitTest*>(View->ViewInfo()->GetHitTest(X, Y));
          if (!H || H->Column != Column) continue;
          const TRect B = uxGridHitCell(H)->Bounds;
          const TPoint TL = Site()->ClientToScreen({B.left, B.top}), BR = Site()->ClientToScreen({B.right, B.bottom});
          return TRect{TL.x, TL.y, BR.x, BR.y};
        }
      return TRect{-1, -1, -1, -1};
    });
  }
};

TEST_F(DBTableUnderWindowManager, TheDisplayFollowsEachChange) {
  OpenView();
  Other = new TEdit(Form);
  Other->SetParent(Form);
  Other->SetAlign(alBottom);
  // the notes of a scene as the scenes' detail
  auto* NotesTable = new TADOTable(Form);
  NotesTable->SetConnection(Conn);
  NotesTable->SetTableName("notes");
  auto* NotesSource = new TDataSource(Form);
  NotesSource->SetDataSet(NotesTable);
  auto* Notes = NewObject<TuxGridDBTableView>(Form);
  Notes->SetName("tvNotes");
  Notes->SetControl(Grid);
  NotesTable->Open();
  Notes->DataController()->SetKeyFieldNames("id");
  Notes->DataController()->SetDataSource(NotesSource);
  Notes->DataController()->CreateAllItems();
  Notes->DataController()->SetDetailKeyFieldNames("scene_id");
  Notes->DataController()->SetMasterKeyFieldNames("id");
  Grid->RootLevel()->Items(0)->Add()->SetGridView(Notes);
  // a click on a cell focuses it without an editor (whose caret blinks)
  View->OptionsBehavior()->SetImmediateEditor(false);
  Application->ProcessMessages();
  RunHand([&] {
    ASSERT_TRUE(WaitFor([&] { return DC()->GetRowCount() == kRows; }));
    const TPoint Cell = FindCell(2, colTitle);
    ASSERT_TRUE(Found(Cell));
    ClickAt(Cell);
    ASSERT_TRUE(WaitFor([&] { return DC()->GetFocusedRowIndex() == 2 && Site()->Focused(); }));
    EXPECT_EQ(StalePixels("opened"), 0);

    // ---- a header dragged to the group-by box ----
    const TPoint Place = FindHeader(colPlace), Box = FindCode(201);
    ASSERT_TRUE(Found(Place) && Found(Box));
    Drag(Place, Box, 10);
    ASSERT_TRUE(WaitFor([&] { return Cols[colPlace]->GroupIndex() == 0; })) << "not grouped";
    EXPECT_EQ(StalePixels("grouped"), 0) << "grouped by a header dragged to the box";

    // ---- a column moved: the chapter's header dropped on the title's left part ----
    const TRect Chapter = HeaderRect(colChapter), Title = HeaderRect(colTitle);
    ASSERT_GE(Chapter.left, 0);
    ASSERT_GE(Title.left, 0);
    Drag(TPoint{(Chapter.left + Chapter.right) / 2, (Chapter.top + Chapter.bottom) / 2},
         TPoint{Title.left + 6, (Title.top + Title.bottom) / 2}, 10);
    ASSERT_TRUE(WaitFor([&] { return Cols[colChapter]->Index() < Cols[colTitle]->Index(); })) << "not moved";
    EXPECT_EQ(StalePixels("moved"), 0) << "a column moved";

    // ---- a column resized by its header's right edge ----
    const int Width = Queue.Call([&] { return Cols[colId]->Width(); });
    const TPoint Edge = FindHit([this](TuxCustomGridHitTest* H) {
      auto* E = dynamic_cast<TuxGridColumnHeaderHorzSizingEdgeHitTest*>(H);
      return E && E->Column == Cols[colId];
    });
    ASSERT_TRUE(Found(Edge));
    Drag(Edge, TPoint{Edge.x + 40, Edge.y}, 8);
    ASSERT_TRUE(WaitFor([&] { return Cols[colId]->Width() > Width + 20; })) << "not resized";
    EXPECT_EQ(StalePixels("resized"), 0) << "a column resized";

    // ---- a group row expanded by Numpad + ----
    const int Group = Queue.Call([&] {
      for (int R = 0; R < DC()->GetRowCount() && R < C()->TopRecordIndex() + C()->GetRecordsVisibleCount(); ++R)
        if (DC()->GetRowInfo(R).Level == 0 && !DC()->GetRowInfo(R).Expanded && R >= C()->TopRecordIndex())
          return R;
      return -1;
    });
    ASSERT_GE(Group, 0) << "no collapsed group on the screen";
    const TPoint GroupRow = FindHit([Group](TuxCustomGridHitTest* H) {
      auto* R = dynamic_cast<TuxGridRecordHitTest*>(H);
      return R && R->GridRecord() && R->GridRecord()->Index == Group;
    });
    ASSERT_TRUE(Found(GroupRow));
    ClickAt(GroupRow);
    ASSERT_TRUE(WaitFor([&] { return DC()->GetFocusedRowIndex() == Group; }));
    Key("KP_Add");
    ASSERT_TRUE(WaitFor([&] { return DC()->GetRowInfo(Group).Expanded; })) << "not expanded";
    EXPECT_EQ(StalePixels("expanded"), 0) << "a row expanded by key";

    // ---- the group's first scene: its notes opened by Numpad + ----
    const TPoint Scene = FindCell(Group + 1, colTitle);
    ASSERT_TRUE(Found(Scene));
    ClickAt(Scene);
    ASSERT_TRUE(WaitFor([&] { return DC()->GetFocusedRowIndex() == Group + 1; }));
    const int SceneRecord = Queue.Call([&] { return DC()->GetRowInfo(Group + 1).RecordIndex; });
    Key("KP_Add");
    ASSERT_TRUE(WaitFor([&] { return DC()->GetDetailExpanded(SceneRecord); })) << "the notes did not open";
    const int SceneId = std::stoi(Text(Group + 1, colId));
    EXPECT_EQ(Queue.Call([&] {
      auto* Detail = dynamic_cast<TuxCustomGridView*>(DC()->GetDetailDataController(SceneRecord, 0));
      return Detail ? Detail->DataController()->GetRowCount() : -1;
    }), std::stoi(Scalar(File, "SELECT COUNT(*) FROM notes WHERE scene_id = " + std::to_string(SceneId))));
    EXPECT_EQ(StalePixels("detail_expanded"), 0) << "a master row expanded by key";

    // ---- the focus moved to the text box ----
    const TRect GridRect = Queue.Call([&] { return ScreenRect(Grid); });
    const QImage Focused = Steady("grid_focused");
    const TPoint Box2 = Queue.Call([&] { return Other->ClientToScreen({Other->Width() / 2, Other->Height() / 2}); });
    ClickAt(Box2);
    ASSERT_TRUE(WaitFor([&] { return Other->Focused(); })) << "the text box has no focus";
    const QImage Unfocused = Steady("grid_unfocused");
    EXPECT_GT(Differing(Focused, Unfocused, GridRect), 0) << "the grid kept its focused look";
    EXPECT_EQ(StalePixels("unfocused"), 0) << "the focus moved to another control";

    // ---- the form resized by the window manager ----
    std::string Id;
    ASSERT_EQ(RunProcess({"xdotool", "search", "--name", "^scenes$"}, &Id, 5000), 0);
    Id = pvtest::Trim(Id.substr(0, Id.find('\n')));
    ASSERT_FALSE(Id.empty());
    const int FormWidth = Queue.Call([&] { return Form->Width(); });
    Xdo({"windowsize", "--sync", Id, "900", "640"});
    ASSERT_TRUE(WaitFor([&] { return Form->Width() != FormWidth; })) << "the form kept its size";
    EXPECT_TRUE(WaitFor([&] { return Grid->Width() == Form->ClientWidth(); })) << "the grid was not laid out again";
    EXPECT_EQ(StalePixels("form_resized"), 0) << "the form resized by the window manager";
  });
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

}  // namespace
