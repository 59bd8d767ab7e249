// The table view on a real X display (a virtual one each test starts for
// itself), driven from outside as a user would: every click, drag, wheel
// turn and key goes through the X server (xdotool).
//
// The view runs on the program's main thread, as in the program. The user's
// hand is a second thread: it starts xdotool and waits, and asks the main
// thread (through a timer that also fires inside modal loops) where things are
// on the screen and what the view shows.
//
// A picture of the screen is taken after each step into the test's own
// folder; PV_E2E_SCREENSHOTS names a folder to keep them in instead.
//
// The toolkit and its display live once per process: one test per program.
#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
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
#include "grid/uxlookupcombobox.h"
#include "grid/uxlookupgrid.h"
#include "editors_more/uxcalendar.h"
#include "editors_more/uxdateedit.h"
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
inline std::string Scalar(const fs::path& File, const std::string& Sql) {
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


// Pixels that differ between two pictures inside a rectangle.
int Differing(const QImage& A, const QImage& B, const TRect& R) {
  int N = 0;
  for (int Y = R.top; Y < R.bottom; ++Y)
    for (int X = R.left; X < R.right; ++X)
      if (A.pixel(X, Y) != B.pixel(X, Y)) ++N;
  return N;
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
    BeforeToolkit();
    if (IsSkipped() || HasFatalFailure()) return;
    DesktopBackend::Install();
    InitUnits();
    gQueue = &Queue;
  }
  // What the test starts on the display before the toolkit connects to it
  // (a desktop service the toolkit looks for once, at its start).
  virtual void BeforeToolkit() {}
  // The units the test needs, brought up after the backend.
  virtual void InitUnits() {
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

  // The connection to the file, when not made yet.
  void Connect() {
    if (Conn) return;
    Conn = new TADOConnection(nullptr);
    Conn->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + File.string());
  }
  // A form of Width with the grid: a DB table view on TableName keyed by id,
  // with a column for each field. BeforeOpen may give the table its fields.
  void OpenTable(const char* TableName, int Width, const std::function<void()>& BeforeOpen = {}) {
    Connect();
    Table = new TADOTable(nullptr);
    Table->SetConnection(Conn);
    Table->SetTableName(TableName);
    Source = new TDataSource(nullptr);
    Source->SetDataSet(Table);
    Form = new TForm(nullptr, 0);
    Form->SetCaption(TableName);
    Form->SetBounds(20, 20, Width, 560);
    Grid = NewObject<TuxGridControl>(Form);
    Grid->SetParent(Form);
    Grid->SetAlign(alClient);
    View = NewObject<TuxGridDBTableView>(Form);
    View->SetName(AnsiString("tv") + TableName);
    View->SetControl(Grid);
    Grid->RootLevel()->Add()->SetGridView(View);
    if (BeforeOpen) BeforeOpen();
    Table->Open();
    View->DataController()->SetDataSource(Source);
    View->DataController()->SetKeyFieldNames("id");
    View->DataController()->CreateAllItems();
  }
  // The form on the scenes table, group-by box and filter bar shown.
  void OpenView() {
    OpenTable("scenes", 760);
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
    ShowForm();
  }
  // Shows the form; what the program shows as errors is kept in Errors.
  void ShowForm() {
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
  // Types over the editor's whole text, which is selected, or after Before
  // when the caret stands there.
  void TypeIntoEditor(const std::string& Utf8, const std::string& Before = "") {
    std::string Typed = Before;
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
      ASSERT_TRUE(Arrived) << "typing " << Char << " after " << Typed << ", the editor shows " << Queue.Call([&] { return EditorText(); });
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
  // Waits until the window titled Title has the display's keyboard focus, for
  // at most Ms; the title of the window that had it last.
  std::string WaitForDisplayFocus(const std::string& Title, int Ms) {
    auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
    std::string Focus;
    for (;;) {
      RunProcess({"xdotool", "getwindowfocus", "getwindowname"}, &Focus, 2000);
      Focus = pvtest::Trim(Focus);
      if (Focus == Title || std::chrono::steady_clock::now() >= Deadline) return Focus;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // The whole screen as the display shows it, saved as NN_name.png.
  QImage Shot(const std::string& Name) {
    Settle();
    char Prefix[16];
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
  TPoint FindCell(int RowIndex, int Col) { return FindCell(RowIndex, Cols[Col]); }
  TPoint FindCell(int RowIndex, TuxGridColumn* Column) {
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

// The view on a desktop with a window manager (openbox), whose display is
// compared with a full repaint of the same state.
class TableUnderWindowManager : public DBTableOnDisplay {
 protected:
  std::optional<WindowManager> Wm;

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

  // Waits until two pictures of the display taken a moment apart agree. The
  // caret is hidden meanwhile: it blinks, so two pictures compared later
  // would differ by its phase alone.
  QImage Steady(const std::string& Name) {
    const bool Hidden = Queue.Call([] { return HideCaret(nullptr) != FALSE; });
    QImage Last = Shot(Name);
    for (int I = 0; I < 20; ++I) {
      QImage Next = Shot(Name);
      if (Next == Last) break;
      Last = Next;
    }
    if (Hidden) Queue.Call([] { return ShowCaret(nullptr); });
    return Last;
  }
  // The pixels of the grid, and of the shown windows of Also (pop-ups over
  // it), on the display that differ from a full repaint of the same state
  // (the display is let settle before each picture).
  int StalePixels(const std::string& Name, const std::vector<TWinControl*>& Also = {}) {
    const QImage Shown = Steady(Name);
    const TRect R = Queue.Call([&] {
      TRect U = ScreenRect(Grid);
      for (TWinControl* W : Also)
        if (W->HandleAllocated() && IsWindowVisible(W->Handle())) {
          RECT A{};
          GetWindowRect(W->Handle(), &A);
          U = TRect{std::min<int>(U.left, A.left), std::min<int>(U.top, A.top), std::max<int>(U.right, A.right),
                    std::max<int>(U.bottom, A.bottom)};
        }
      return TRect{std::max(0, U.left), std::max(0, U.top), std::min(U.right, int(Shown.width())),
                   std::min(U.bottom, int(Shown.height()))};
    });
    Queue.Call([&] {
      RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      for (TWinControl* W : Also)
        if (W->HandleAllocated() && IsWindowVisible(W->Handle()))
          RedrawWindow(W->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      Application->ProcessMessages();
      return 0;
    });
    const QImage Full = Steady(Name + "_full");
    return Differing(Shown, Full, R);
  }
};


}  // namespace
