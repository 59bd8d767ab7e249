// A programmer's data-entry form over a SQLite file of 100,000 books
// (../shared/perf-real/bookdb.sh beside the checkout makes it; $PV_BOOKDB
// names a ready one, else the bench makes its own with the same statements):
// a DB table view of the books with an item for every field, a lookup column
// (the category's name from the category table), a footer (the sum of the
// prices, the count of the books), the navigator, the filter bar and the
// group-by box, and a detail level of the chapters (about 200,000 rows,
// stored in random order, that data set ordered on the book key by its Sort).
//
// The form is built two ways, each benchmark run on both (--build=bench,
// --build=natural or --build=both, the default): "bench_order" makes the
// views and columns first and opens the data sets last, as a loaded form
// does; "natural_order" opens the tables first, lets the views make their
// columns from the open data sets and then sets them one by one, the footer
// last (OpenBookFormNaturally).
//
// Runs on the desktop backend when a display is named (bench/grid_bookform.sh
// starts one, with openbox), else on the headless one ("desktop" counter).
// The user's keys and clicks are real X input (XTest, loaded at run time)
// on the desktop. Every side is the median of its runs, taken alternating
// with its anchor in the same run; "load1" is the machine's one-minute load
// at the end. A table of every figure against its anchor ends the run.
// - FirstPaintedPage: this program started again as the form, from its start
//   to the first page of the grid painted through the message loop; in the
//   same run, alternating with it, the sqlite3 shell reading the same rows
//   (every column of the books in key order and of the chapters in the order
//   of their book key) to /dev/null. Reported: the medians of both and their
//   ratio, and the growth of the form's resident memory from its start to
//   the painted page against the file's size.
// - ExpandDetails: on the open form, the first 1,000 books expanded
//   (ChangeDetailExpanding) and the page painted; alternating with it, the
//   same chapters read (every column, WHERE 书id IN (...) ORDER BY 书id,
//   序号) by the sqlite3 shell (ratio) and by the sqlite3 library in this
//   process (ratio_lib). rest_loaded_ms: the details off the page read
//   afterwards, when first asked for.
// - ScrollDetails: the 1,000 books expanded and painted, then Ctrl+End from
//   the first row to the last painted (ctrl_end_ms), and from the first row
//   PageDown pressed and painted until the focus is past the expanded books
//   (pagedown_ms in all, longest_step_ms the slowest key), every expanded
//   detail then holding its chapters; anchor: the shell reading those
//   chapters, as for ExpandDetails.
// - FilterList/<column>: the column's filter button clicked; list_ms until
//   the drop-down shows every distinct value of the column and is painted,
//   shown_ms until it first shows, stall_ms the longest the program took
//   to come back to its message loop meanwhile; then, opened again, Esc
//   pressed 30 ms after it shows: esc_ms until it is gone (no filter set).
//   Anchor: the sqlite3 shell's SELECT DISTINCT of the column ORDER BY it.
// - Filter/<condition>: on the open form, the condition made the view's
//   filter as the filter bar makes it (one item, activated) and the page
//   painted; alternating with it, every column of the books read with the
//   same condition in WHERE, by the sqlite3 shell (ratio) and by the library
//   in this process (ratio_lib).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench/grid_bench_units.h"
#include "bench/node_table_fixture.h"
#include "data/uxvariants.h"
#include "editors_more/editors_more_init.h"
#include "grid/tests/bookformviews.h"
#include "grid/uxgrid.h"
#include "grid/uxgriddbtable.h"
#include "grid/uxgridfilterpopup.h"
#include "grid/uxgridtablecontroller.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxlookupcombobox.h"
#include "platform/backend/desktop/desktop.h"
#include "platform/controls/forms.h"
#include "platform/db/ado.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point T0) { return std::chrono::duration<double>(Clock::now() - T0).count(); }

constexpr int kBooks = 100000;

// The two ways the form is built.
enum Way { kBenchOrder, kNaturalOrder };
const char* const kWayNames[] = {"bench_order", "natural_order"};

// The statements of bookdb.sh: books, categories, and one to three chapters
// a book inserted in random order.
const char* const kBookDbSql = R"SQL(
CREATE TABLE 分类表 (id INTEGER PRIMARY KEY, 名称 TEXT(20));
INSERT INTO 分类表 (id, 名称) VALUES (1,'小说'),(2,'散文'),(3,'诗歌'),(4,'历史'),(5,'传记'),(6,'科幻'),(7,'武侠'),(8,'言情'),(9,'推理'),(10,'哲学'),
 (11,'经济'),(12,'法律'),(13,'医学'),(14,'艺术'),(15,'音乐'),(16,'教育'),(17,'儿童'),(18,'旅游'),(19,'烹饪'),(20,'计算机');
CREATE TABLE 书 (id INTEGER PRIMARY KEY, 标题 TEXT(60), 作者 TEXT(20), 日期 DATE, 价格 CURRENCY, 库存 INTEGER, 已读 BOOLEAN, 分类 INTEGER REFERENCES 分类表(id));
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 100000)
INSERT INTO 书 SELECT i,
  substr('春夏秋冬风花雪月山水云天江河湖海', 1 + (i*7) % 16, 1) || substr('之歌记传录志梦影', 1 + (i*3) % 8, 1) || '第' || i || '卷',
  CASE (i*11) % 10 WHEN 0 THEN '曹雪芹' WHEN 1 THEN '罗贯中' WHEN 2 THEN '施耐庵' WHEN 3 THEN '吴承恩' WHEN 4 THEN '鲁迅' WHEN 5 THEN '老舍' WHEN 6 THEN '巴金' WHEN 7 THEN '茅盾' WHEN 8 THEN '冰心' WHEN 9 THEN '沈从文' END,
  date('2000-01-01', '+' || ((i * 37) % 9000) || ' days'),
  round(10 + ((i * 7919) % 9000) / 100.0, 2),
  (i * 13) % 500,
  (i % 3 = 0),
  1 + (i * 17) % 20
FROM n;
CREATE TABLE 章 (id INTEGER PRIMARY KEY, 书id INTEGER REFERENCES 书(id), 序号 INTEGER, 章名 TEXT(40));
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 100000),
 k(j) AS (VALUES (1),(2),(3))
INSERT INTO 章 (书id, 序号, 章名) SELECT i, j, '第' || j || '章 ' || substr('起承转合', j, 1) FROM n, k WHERE j <= 1 + i % 3 ORDER BY random();
)SQL";

RemoveBenchFileAtExit gBenchFileCleanup;

// The desktop backend when a display is named (as users run the program),
// else the headless one; then the units.
bool gDesktop = false;
HeadlessBackend* gHeadless = nullptr;
void InitBackendAndUnits() {
  static bool done = false;
  if (!done) {
    done = true;
    gDesktop = DesktopBackend::DisplayAvailable();
    if (gDesktop)
      DesktopBackend::Install();
    else
      gHeadless = &HeadlessBackend::Install();
  }
  InitUnitsOnce();
  InitEditorsMore();
}

// The machine's load over the last minute, printed beside each result: the
// two sides of a ratio are only comparable within one run.
double Load1() {
  double L = 0;
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &L) != 1) L = 0;
    std::fclose(f);
  }
  return L;
}

const std::string& BookFile() {
  static std::string path = [] {
    if (const char* ready = std::getenv("PV_BOOKDB")) return std::string(ready);
    const char* dir = std::getenv("PV_BENCH_DIR");
    std::string p = (dir ? fs::path(dir) : fs::temp_directory_path()) /
                    ("pv_bookform_" + std::to_string(getpid()) + ".db");
    fs::remove(p);
    gBenchFileCleanup.path = p;
    sqlite3* db = nullptr;
    CheckSqlite(sqlite3_open(p.c_str(), &db), db);
    CheckSqlite(sqlite3_exec(db, kBookDbSql, nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
    return p;
  }();
  return path;
}

// One number SQLite gives for Sql on File.
long long SqliteNumber(const std::string& File, const std::string& Sql) {
  sqlite3* db = nullptr;
  CheckSqlite(sqlite3_open(File.c_str(), &db), db);
  sqlite3_stmt* st = nullptr;
  CheckSqlite(sqlite3_prepare_v2(db, Sql.c_str(), -1, &st, nullptr), db);
  const long long n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
  sqlite3_finalize(st);
  sqlite3_close(db);
  return n;
}

// Steps of the natural build, written to standard error with their time when
// PV_FORM_PHASES is set (where the time between the tables and the shown
// form goes).
Clock::time_point gFormStart;
void FormPhase(const char* What) {
  if (std::getenv("PV_FORM_PHASES"))
    std::fprintf(stderr, "%8.1f ms  %s\n", Since(gFormStart) * 1000, What);
}

// The form: the books with their category looked up, a footer, the
// navigator, the filter bar and the group-by box, and their chapters as the
// detail level, built one of the two ways.
struct BookForm {
  TForm* Form = nullptr;
  TuxGridControl* Grid = nullptr;
  TuxGridDBTableView* Books = nullptr;
  TuxGridDBTableView* Chapters = nullptr;
  TADOTable* BookTable = nullptr;

  BookForm(const std::string& File, Way W) {
    Form = new TForm(nullptr, 0);
    Form->SetBounds(0, 0, 1000, 700);
    const TBookForm V = W == kNaturalOrder ? OpenBookFormNaturally(Form, File, FormPhase) : OpenBookForm(Form, File);
    Grid = V.Grid;
    Books = V.Books;
    Chapters = V.Chapters;
    BookTable = V.BookTable;
  }
  ~BookForm() { delete Form; }
  HWND Site() const { return Books->Site()->Handle(); }
  // Runs the message loop until nothing waits to be painted.
  void Painted() {
    Application->ProcessMessages();
    RECT R;
    while (GetUpdateRect(Site(), &R, FALSE)) Application->ProcessMessages();
  }
};

// Resident memory in kB, from /proc/self/statm.
long ResidentKiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The form as a program: builds it over File, shows it, and once its first
// page is painted writes the records it holds, the first row's category and
// its resident growth to standard output.
int RunForm(const char* File, Way W) {
  gFormStart = Clock::now();
  const long StartKiB = ResidentKiB();
  InitBackendAndUnits();
  FormPhase("units up");
  BookForm F(File, W);
  FormPhase("form built");
  F.Form->Show();
  F.Painted();
  FormPhase("first page painted");
  TuxCustomDataController* DC = F.Books->DataController();
  const int KindColumn = F.Books->GetColumnByFieldName(Utf8ToAnsi("分类"))->Index();
  const AnsiString Kind = DC->GetRowCount() > 0 ? DC->GetDisplayText(DC->GetRowInfo(0).RecordIndex, KindColumn) : "";
  std::printf("%d %s %ld\n", DC->GetRecordCount(), AnsiToUtf8(Kind).c_str(), ResidentKiB() - StartKiB);
  std::fflush(stdout);
  std::_Exit(0);  // the first page is what was timed; no clean-up
}

// Starts Args with standard output on a pipe (Out) or /dev/null.
pid_t Start(const std::vector<std::string>& Args, int* Out) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  int fds[2] = {-1, -1};
  if (Out) {
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addclose(&fa, fds[1]);
  } else {
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  }
  std::vector<char*> argv;
  for (const std::string& A : Args) argv.push_back(const_cast<char*>(A.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  if (Out) {
    close(fds[1]);
    *Out = fds[0];
  }
  return pid;
}

double Median(std::vector<double> V) {
  if (V.empty()) return 0;
  std::sort(V.begin(), V.end());
  const std::size_t n = V.size();
  return n % 2 ? V[n / 2] : (V[n / 2 - 1] + V[n / 2]) / 2;
}

std::string gSelf;

// The seconds the sqlite3 shell takes over Sql on File, its output to
// /dev/null; negative when it fails.
double Shell3(const std::string& File, const std::string& Sql) {
  const auto t0 = Clock::now();
  const pid_t Q = Start({"sqlite3", File, Sql}, nullptr);
  int Status = 0;
  if (Q > 0) waitpid(Q, &Status, 0);
  const double S = Since(t0);
  return Q > 0 && WIFEXITED(Status) && WEXITSTATUS(Status) == 0 ? S : -1;
}

// Every figure of the run, printed as one table at its end.
struct Figure {
  std::string Name;
  double Ms, AnchorMs, Goal;
  std::string Anchor;
  double Load;
};
std::vector<Figure> gFigures;
void AddFigure(const std::string& Name, double Ms, double AnchorMs, const std::string& Anchor, double Goal) {
  gFigures.push_back({Name, Ms, AnchorMs, Goal, Anchor, Load1()});
}
void PrintFigures() {
  if (gFigures.empty()) return;
  std::printf("\n%-44s %10s %10s %7s %6s  %-5s %s\n", "figure", "ms", "anchor_ms", "ratio", "goal", "load1", "anchor");
  for (const Figure& F : gFigures)
    std::printf("%-44s %10.1f %10.1f %7.2f %6s  %5.1f %s\n", F.Name.c_str(), F.Ms, F.AnchorMs,
                F.AnchorMs > 0 ? F.Ms / F.AnchorMs : 0.0,
                F.Goal > 0 ? ("<=" + std::to_string(F.Goal).substr(0, 3)).c_str() : "", F.Load, F.Anchor.c_str());
  std::fflush(stdout);
}

void Counters(benchmark::State& state, const char* Side, const std::vector<double>& Ours,
              const std::vector<double>& Lib, const std::vector<double>& Shell) {
  state.counters[Side] = Median(Ours) * 1000;
  state.counters["sqlite_lib_ms"] = Median(Lib) * 1000;
  state.counters["sqlite3_ms"] = Median(Shell) * 1000;
  state.counters["ratio"] = Median(Ours) / Median(Shell);
  state.counters["ratio_lib"] = Median(Ours) / Median(Lib);
  state.counters["load1"] = Load1();
  state.counters["desktop"] = gDesktop;
}

// ---- the user's keys and clicks ----

// Real X input through the XTest extension on the desktop, loaded at run
// time (libX11, libXtst); the headless backend's own input without a display.
class UserInput {
 public:
  static UserInput& Get() {
    static UserInput I;
    return I;
  }
  bool Ready() const { return !gDesktop || Dpy; }
  void Key(unsigned Vk, bool Ctrl = false) {
    if (!gDesktop) {
      HeadlessKey(Vk, Ctrl);
      return;
    }
    const unsigned long Sym = KeySymOf(Vk);
    const unsigned char Control = KeysymToKeycode(Dpy, 0xffe3);
    const unsigned char Code = KeysymToKeycode(Dpy, Sym);
    if (Ctrl) FakeKey(Dpy, Control, 1, 0);
    FakeKey(Dpy, Code, 1, 0);
    FakeKey(Dpy, Code, 0, 0);
    if (Ctrl) FakeKey(Dpy, Control, 0, 0);
    Flush(Dpy);
  }
  // Vk pressed Delay seconds from now, from another thread on a connection of
  // its own, whatever the program is doing meanwhile; Sent takes the time it
  // went. Without a display: at once, on this thread.
  std::thread KeyLater(unsigned Vk, double Delay, std::atomic<Clock::rep>* Sent) {
    if (!gDesktop) {
      *Sent = Clock::now().time_since_epoch().count();
      HeadlessKey(Vk, false);
      return {};
    }
    return std::thread([this, Vk, Delay, Sent] {
      std::this_thread::sleep_for(std::chrono::duration<double>(Delay));
      void* D = Open(nullptr);
      if (!D) return;
      const unsigned char Code = KeysymToKeycode(D, KeySymOf(Vk));
      *Sent = Clock::now().time_since_epoch().count();
      FakeKey(D, Code, 1, 0);
      FakeKey(D, Code, 0, 0);
      Flush(D);
      Close(D);
    });
  }
  // A click of the left button at a point of the screen, the pointer moved
  // there first.
  void Click(TPoint P) {
    if (!gDesktop) {
      HeadlessClick(P);
      return;
    }
    FakeMotion(Dpy, -1, P.x, P.y, 0);
    Flush(Dpy);
    const auto t0 = Clock::now();
    while (Since(t0) < 0.05) Application->ProcessMessages();
    FakeButton(Dpy, 1, 1, 0);
    FakeButton(Dpy, 1, 0, 0);
    Flush(Dpy);
  }

 private:
  UserInput() {
    if (!gDesktop) return;
    void* X11 = dlopen("libX11.so.6", RTLD_NOW);
    void* Xtst = dlopen("libXtst.so.6", RTLD_NOW);
    if (!X11 || !Xtst) return;
    Open = reinterpret_cast<void* (*)(const char*)>(dlsym(X11, "XOpenDisplay"));
    Close = reinterpret_cast<int (*)(void*)>(dlsym(X11, "XCloseDisplay"));
    KeysymToKeycode = reinterpret_cast<unsigned char (*)(void*, unsigned long)>(dlsym(X11, "XKeysymToKeycode"));
    Flush = reinterpret_cast<int (*)(void*)>(dlsym(X11, "XFlush"));
    FakeKey = reinterpret_cast<int (*)(void*, unsigned, int, unsigned long)>(dlsym(Xtst, "XTestFakeKeyEvent"));
    FakeButton = reinterpret_cast<int (*)(void*, unsigned, int, unsigned long)>(dlsym(Xtst, "XTestFakeButtonEvent"));
    FakeMotion = reinterpret_cast<int (*)(void*, int, int, int, unsigned long)>(dlsym(Xtst, "XTestFakeMotionEvent"));
    if (Open && Close && KeysymToKeycode && Flush && FakeKey && FakeButton && FakeMotion) Dpy = Open(nullptr);
  }
  static unsigned long KeySymOf(unsigned Vk) {
    switch (Vk) {
      case VK_NEXT: return 0xff56;
      case VK_PRIOR: return 0xff55;
      case VK_END: return 0xff57;
      case VK_HOME: return 0xff50;
      case VK_ESCAPE: return 0xff1b;
      case VK_DOWN: return 0xff54;
      default: return Vk;
    }
  }
  static void HeadlessKey(unsigned Vk, bool Ctrl);
  static void HeadlessClick(TPoint P);

  void* Dpy = nullptr;
  void* (*Open)(const char*) = nullptr;
  int (*Close)(void*) = nullptr;
  unsigned char (*KeysymToKeycode)(void*, unsigned long) = nullptr;
  int (*Flush)(void*) = nullptr;
  int (*FakeKey)(void*, unsigned, int, unsigned long) = nullptr;
  int (*FakeButton)(void*, unsigned, int, unsigned long) = nullptr;
  int (*FakeMotion)(void*, int, int, int, unsigned long) = nullptr;
};

void UserInput::HeadlessKey(unsigned Vk, bool Ctrl) {
  if (gHeadless) gHeadless->Key(Vk, Ctrl ? HeadlessBackend::Ctrl : 0);
}
void UserInput::HeadlessClick(TPoint P) {
  if (!gHeadless) return;
  gHeadless->MouseMove(P.x, P.y);
  Application->ProcessMessages();
  gHeadless->Click(P.x, P.y, HeadlessBackend::Left);
}

// Runs the message loop until Done holds or Seconds pass; Stall takes the
// longest single turn of the loop (the longest the program answered
// nothing). False on the time running out.
bool RunUntil(const std::function<bool()>& Done, double Seconds, double* Stall = nullptr) {
  const auto t0 = Clock::now();
  while (!Done()) {
    if (Since(t0) > Seconds) return false;
    const auto t1 = Clock::now();
    Application->ProcessMessages();
    const double Turn = Since(t1);
    if (Stall) *Stall = std::max(*Stall, Turn);
    if (!Done()) std::this_thread::sleep_for(std::chrono::microseconds(100));
    // The headless backend's clock moves only when told: as the real one did,
    // so that timers (a list read a part at a time) come as on a desktop.
    if (gHeadless) gHeadless->AdvanceClock(std::max<std::uint32_t>(1, static_cast<std::uint32_t>(Since(t1) * 1000)));
  }
  return true;
}

// ---- the benchmarks ----

BookForm* gForm = nullptr;
Way gFormWay = kBenchOrder;
// The form built the given way, open and painted; the other way's form is
// closed first, so that one form at a time holds the file's rows.
BookForm& OpenForm(Way W) {
  if (gForm && gFormWay != W) {
    delete gForm;
    gForm = nullptr;
  }
  if (!gForm) {
    InitBackendAndUnits();
    gForm = new BookForm(BookFile(), W);
    gFormWay = W;
    gForm->Form->Show();
    gForm->Painted();
    // the keyboard goes to the books as it does after a click on them
    gForm->Books->Site()->SetFocus();
    RunUntil([] { return false; }, 0.3);
    gForm->Painted();
  }
  return *gForm;
}

void FirstPaintedPage(benchmark::State& state, Way W) {
  const std::string& File = BookFile();
  const std::string Sql = "SELECT * FROM 书 ORDER BY id; SELECT * FROM 章 ORDER BY 书id, 序号;";
  std::vector<double> Form, Shell;
  std::string Seen;
  for (auto _ : state) {
    auto t0 = Clock::now();
    int Out = -1;
    const pid_t P = Start({gSelf, "--form", File, kWayNames[W]}, &Out);
    if (P <= 0) {
      state.SkipWithError("cannot start the form");
      return;
    }
    char Buf[256];
    const ssize_t N = read(Out, Buf, sizeof Buf - 1);
    const double FormS = Since(t0);
    close(Out);
    waitpid(P, nullptr, 0);
    Seen.assign(Buf, N > 0 ? std::size_t(N) : 0);
    if (Seen.rfind(std::to_string(kBooks) + " ", 0) != 0) {
      state.SkipWithError(("the form did not show the books: " + Seen).c_str());
      return;
    }
    const double ShellS = Shell3(File, Sql);
    if (ShellS < 0) {
      state.SkipWithError("sqlite3 failed (apt-get install sqlite3)");
      return;
    }
    Form.push_back(FormS);
    Shell.push_back(ShellS);
    state.SetIterationTime(FormS);
  }
  state.counters["form_ms"] = Median(Form) * 1000;
  state.counters["sqlite3_ms"] = Median(Shell) * 1000;
  state.counters["ratio"] = Median(Form) / Median(Shell);
  state.counters["load1"] = Load1();
  state.counters["desktop"] = DesktopBackend::DisplayAvailable();  // as the form chose
  // The last run's growth of resident memory from its start to the page.
  while (!Seen.empty() && Seen.back() == '\n') Seen.pop_back();
  const std::size_t Space = Seen.rfind(' ');
  const double GrowthKiB = Space == std::string::npos ? 0 : std::atof(Seen.c_str() + Space + 1);
  const double FileBytes = double(fs::file_size(File));
  state.counters["rss_growth_MiB"] = GrowthKiB / 1024;
  state.counters["rss_growth_per_file"] = GrowthKiB * 1024 / FileBytes;
  state.SetLabel(Seen.substr(0, Space));
  const std::string Name = std::string(kWayNames[W]) + " first page";
  AddFigure(Name, Median(Form) * 1000, Median(Shell) * 1000, "sqlite3 both tables", 1.5);
  AddFigure(std::string(kWayNames[W]) + " resident growth (MB)", GrowthKiB * 1024 / 1e6, FileBytes / 1e6,
            "file size (MB)", 2.5);
}

// The first 1,000 books, their ids, and the statement that reads their
// chapters.
constexpr int kMasters = 1000;
struct Masters {
  std::vector<int> Records;
  std::string Sql;
};
Masters FirstMasters(BookForm& F) {
  TuxCustomDataController* DC = F.Books->DataController();
  Masters M;
  std::string Ids;
  for (int Row = 0; Row < kMasters && Row < DC->GetRowCount(); ++Row) {
    const int Record = DC->GetRowInfo(Row).RecordIndex;
    M.Records.push_back(Record);
    Ids += (Row ? "," : "") + std::string(VarToStr(DC->GetValue(Record, 0)));
  }
  M.Sql = "SELECT * FROM 章 WHERE 书id IN (" + Ids + ") ORDER BY 书id, 序号";
  return M;
}

// The first 1,000 books expanded, each showing its chapters, and the page
// painted; the anchor reads the same chapters in one statement.
void ExpandDetails(benchmark::State& state, Way W) {
  BookForm& F = OpenForm(W);
  TuxCustomDataController* DC = F.Books->DataController();
  const Masters M = FirstMasters(F);
  std::vector<double> Grid, Loaded, Sqlite, Shell;
  int Shown = 0, Selected = 0;
  long long Sum = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int Record : M.Records) DC->ChangeDetailExpanding(Record, true);
    F.Painted();
    const double GridS = Since(t0);
    // The details not on the page are read when first asked for.
    t0 = Clock::now();
    Shown = 0;
    for (int Record : M.Records)
      if (TuxCustomDataController* Detail = DC->GetDetailController(Record, 0)) Shown += Detail->GetRecordCount();
    Loaded.push_back(Since(t0));
    DC->CollapseDetails();
    F.Painted();
    t0 = Clock::now();
    Selected = ReadEveryColumn(BookFile(), M.Sql, Sum);
    const double SqliteS = Since(t0);
    Shell.push_back(Shell3(BookFile(), M.Sql));
    Grid.push_back(GridS);
    Sqlite.push_back(SqliteS);
    state.SetIterationTime(GridS);
  }
  benchmark::DoNotOptimize(Sum);
  if (Shown != Selected) state.SkipWithError("the details hold other rows than SQLite reads");
  state.counters["rows"] = Shown;
  state.counters["rest_loaded_ms"] = Median(Loaded) * 1000;
  Counters(state, "grid_ms", Grid, Sqlite, Shell);
  const std::string Way = kWayNames[W];
  AddFigure(Way + " 1,000 details expanded", Median(Grid) * 1000, Median(Shell) * 1000, "sqlite3 their chapters", 1.0);
  AddFigure(Way + " the rest of them read", Median(Loaded) * 1000, Median(Shell) * 1000, "sqlite3 their chapters", 0);
}

// The 1,000 books expanded, then scrolled through by the user's keys.
void ScrollDetails(benchmark::State& state, Way W) {
  BookForm& F = OpenForm(W);
  UserInput& In = UserInput::Get();
  if (!In.Ready()) {
    state.SkipWithError("no XTest (apt-get install libxtst6)");
    return;
  }
  TuxGridDBDataController* DC = F.Books->DataController();
  const Masters M = FirstMasters(F);
  const int LastMasterRow = int(M.Records.size()) - 1;
  std::vector<double> CtrlEnd, Walk, Longest, Shell;
  int Steps = 0, Shown = 0, Selected = 0;
  long long Sum = 0;
  auto Expanded = [&] {
    DC->CollapseDetails();
    DC->ChangeFocusedRowIndex(0);
    for (int Record : M.Records) DC->ChangeDetailExpanding(Record, true);
    F.Painted();
  };
  for (auto _ : state) {
    Expanded();
    // Ctrl+End: the last book focused and its page painted.
    auto t0 = Clock::now();
    In.Key(VK_END, true);
    if (!RunUntil([&] { return DC->GetFocusedRowIndex() == DC->GetRowCount() - 1; }, 30)) {
      state.SkipWithError("Ctrl+End did not reach the last book");
      return;
    }
    F.Painted();
    CtrlEnd.push_back(Since(t0));
    // PageDown from the first book until the focus is past the expanded ones.
    Expanded();
    double WalkS = 0, LongestS = 0;
    Steps = 0;
    while (DC->GetFocusedRowIndex() <= LastMasterRow) {
      const int Was = DC->GetFocusedRowIndex();
      t0 = Clock::now();
      In.Key(VK_NEXT);
      if (!RunUntil([&] { return DC->GetFocusedRowIndex() != Was; }, 30)) {
        state.SkipWithError("PageDown did not move the focus");
        return;
      }
      F.Painted();
      const double Step = Since(t0);
      WalkS += Step;
      LongestS = std::max(LongestS, Step);
      ++Steps;
    }
    // Every expanded book now shows its chapters.
    Shown = 0;
    for (int Record : M.Records)
      if (DC->IsDetailDataControllerExist(Record, 0)) Shown += DC->GetDetailController(Record, 0)->GetRecordCount();
    Selected = ReadEveryColumn(BookFile(), M.Sql, Sum);
    Shell.push_back(Shell3(BookFile(), M.Sql));
    Walk.push_back(WalkS);
    Longest.push_back(LongestS);
    state.SetIterationTime(WalkS);
  }
  DC->CollapseDetails();
  DC->ChangeFocusedRowIndex(0);
  F.Painted();
  benchmark::DoNotOptimize(Sum);
  if (Shown != Selected) state.SkipWithError("the expanded books did not all show their chapters");
  state.counters["rows"] = Shown;
  state.counters["steps"] = Steps;
  state.counters["ctrl_end_ms"] = Median(CtrlEnd) * 1000;
  state.counters["pagedown_ms"] = Median(Walk) * 1000;
  state.counters["longest_step_ms"] = Median(Longest) * 1000;
  state.counters["sqlite3_ms"] = Median(Shell) * 1000;
  state.counters["load1"] = Load1();
  state.counters["desktop"] = gDesktop;
  const std::string Way = kWayNames[W];
  AddFigure(Way + " Ctrl+End over 1,000 details", Median(CtrlEnd) * 1000, Median(Shell) * 1000,
            "sqlite3 their chapters", 2.0);
  AddFigure(Way + " PageDown through them (" + std::to_string(Steps) + " keys)", Median(Walk) * 1000,
            Median(Shell) * 1000, "sqlite3 their chapters", 2.0);
  AddFigure(Way + " longest single key", Median(Longest) * 1000, 100, "100 ms", 1.0);
}

// A point inside the filter button of the books' column Field, on the screen.
TPoint FilterButton(BookForm& F, const char* Utf8Field) {
  TuxGridColumn* Column = F.Books->GetColumnByFieldName(Utf8ToAnsi(Utf8Field));
  const TRect R = F.Books->Site()->ClientRect();
  for (int Y = R.top + 1; Y < R.bottom; ++Y)
    for (int X = R.left + 1; X < R.right; ++X) {
      auto* H = dynamic_cast<TuxGridColumnHeaderFilterButtonHitTest*>(F.Books->ViewInfo()->GetHitTest(X, Y));
      if (H && H->Column == Column) return F.Books->Site()->ClientToScreen(TPoint{X + 4, Y + 4});
    }
  return TPoint{-1, -1};
}

// The books' filter drop-down when it is shown, else nil.
TuxGridFilterPopup* ShownFilterList(BookForm& F) {
  auto* C = static_cast<TuxGridTableController*>(F.Books->Controller());
  auto* P = C->HasFilterPopup() ? static_cast<TuxGridFilterPopup*>(static_cast<TObject*>(C->FilterPopup())) : nullptr;
  return P && P->HandleAllocated() && IsWindowVisible(P->Handle()) ? P : nullptr;
}

struct ListCase {
  const char* Field;
  double Goal;
};
const ListCase kLists[] = {{"标题", 3.0}, {"作者", 1.0}};

// A column's filter drop-down opened by its button until it lists every
// distinct value of the column; then opened again and closed by Esc while
// it is being built.
void FilterList(benchmark::State& state, Way W, int Case) {
  BookForm& F = OpenForm(W);
  UserInput& In = UserInput::Get();
  if (!In.Ready()) {
    state.SkipWithError("no XTest (apt-get install libxtst6)");
    return;
  }
  const ListCase& L = kLists[Case];
  const std::string Field = L.Field;
  const std::string Sql = "SELECT DISTINCT " + Field + " FROM 书 ORDER BY " + Field;
  // Every distinct value and the entries (All) and (Custom...).
  const int Lines = int(SqliteNumber(BookFile(), "SELECT COUNT(DISTINCT " + Field + ") FROM 书")) + 2;
  TuxDataFilterCriteria* Filter = F.Books->DataController()->Filter();
  std::vector<double> List, Shown, Stall, Esc, Shell;
  for (auto _ : state) {
    const TPoint Button = FilterButton(F, L.Field);
    if (Button.x < 0) {
      state.SkipWithError("no filter button on the column");
      return;
    }
    double StallS = 0, ShownS = -1;
    auto t0 = Clock::now();
    In.Click(Button);
    const bool Complete = RunUntil(
        [&] {
          TuxGridFilterPopup* P = ShownFilterList(F);
          if (P && ShownS < 0) ShownS = Since(t0);
          RECT R;
          return P && P->ListBox()->Count() >= Lines && !GetUpdateRect(P->ListBox()->GetInnerListBox()->Handle(), &R, FALSE);
        },
        120, &StallS);
    const double ListS = Since(t0);
    if (!Complete) {
      state.SkipWithError("the filter list did not come");
      return;
    }
    // Closed by Esc, then opened again and closed by Esc 30 ms after it
    // shows, the key sent then whatever the program is doing.
    In.Key(VK_ESCAPE);
    RunUntil([&] { return !ShownFilterList(F); }, 30);
    F.Painted();
    In.Click(Button);
    RunUntil([&] { return ShownFilterList(F) != nullptr; }, 120);
    std::atomic<Clock::rep> Sent{0};
    std::thread Esc30 = In.KeyLater(VK_ESCAPE, 0.03, &Sent);
    RunUntil([&] { return Sent != 0 && !ShownFilterList(F); }, 120);
    const double EscS = Since(Clock::time_point(Clock::duration(Sent.load())));
    if (Esc30.joinable()) Esc30.join();
    // nothing comes later, and nothing was applied
    RunUntil([] { return false; }, 0.2);
    if (ShownFilterList(F) || !Filter->IsEmpty()) {
      state.SkipWithError("Esc left the list shown or a filter set");
      return;
    }
    F.Painted();
    Shell.push_back(Shell3(BookFile(), Sql));
    List.push_back(ListS);
    Shown.push_back(ShownS);
    Stall.push_back(StallS);
    Esc.push_back(EscS);
    state.SetIterationTime(ListS);
  }
  state.counters["lines"] = Lines;
  state.counters["list_ms"] = Median(List) * 1000;
  state.counters["shown_ms"] = Median(Shown) * 1000;
  state.counters["stall_ms"] = Median(Stall) * 1000;
  state.counters["esc_ms"] = Median(Esc) * 1000;
  state.counters["sqlite3_ms"] = Median(Shell) * 1000;
  state.counters["ratio"] = Median(List) / Median(Shell);
  state.counters["load1"] = Load1();
  state.counters["desktop"] = gDesktop;
  state.SetLabel(Field + " " + std::to_string(Lines - 2) + " values");
  const std::string Name = std::string(kWayNames[W]) + " filter list " + Field;
  AddFigure(Name + " complete", Median(List) * 1000, Median(Shell) * 1000, "sqlite3 SELECT DISTINCT", L.Goal);
  AddFigure(Name + " shown", Median(Shown) * 1000, Median(Shell) * 1000, "sqlite3 SELECT DISTINCT", 0);
  AddFigure(Name + " longest stall", Median(Stall) * 1000, 100, "100 ms", 1.0);
  AddFigure(Name + " Esc while building", Median(Esc) * 1000, 100, "100 ms", 1.0);
}

struct FilterCase {
  const char* Field;
  Byte Kind;
  const char* Value;
  const char* Where;
};
const FilterCase kFilters[] = {{"库存", fckLess, "50", "库存 < 50"}, {"标题", fckLike, "%春%", "标题 LIKE '%春%'"}};

void FilterRows(benchmark::State& state, Way W, int Which) {
  BookForm& F = OpenForm(W);
  const FilterCase& Case = kFilters[Which];
  TuxGridColumn* Column = F.Books->GetColumnByFieldName(Utf8ToAnsi(Case.Field));
  const bool Number = std::strcmp(Case.Field, "库存") == 0;
  const Variant Value = Number ? Variant(std::atoi(Case.Value)) : Variant(Utf8ToAnsi(Case.Value));
  TuxDataFilterCriteria* Filter = F.Books->DataController()->Filter();
  const std::string Sql = std::string("SELECT * FROM 书 WHERE ") + Case.Where;
  std::vector<double> Grid, Sqlite, Shell;
  int Shown = 0, Selected = 0;
  long long Sum = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    Filter->BeginUpdate();
    Filter->AddItem(nullptr, Column, Case.Kind, Value, VarToStr(Value));
    Filter->SetActive(true);
    Filter->EndUpdate();
    F.Painted();
    const double GridS = Since(t0);
    Shown = F.Books->DataController()->GetRowCount();
    Filter->BeginUpdate();
    Filter->Clear();
    Filter->SetActive(false);
    Filter->EndUpdate();
    F.Painted();
    t0 = Clock::now();
    Selected = ReadEveryColumn(BookFile(), Sql, Sum);
    const double SqliteS = Since(t0);
    Shell.push_back(Shell3(BookFile(), Sql));
    Grid.push_back(GridS);
    Sqlite.push_back(SqliteS);
    state.SetIterationTime(GridS);
  }
  benchmark::DoNotOptimize(Sum);
  if (Shown != Selected) state.SkipWithError("the filter shows other rows than WHERE selects");
  state.counters["rows"] = Shown;
  Counters(state, "grid_ms", Grid, Sqlite, Shell);
  state.SetLabel(Case.Where);
  AddFigure(std::string(kWayNames[W]) + " filter " + Case.Where, Median(Grid) * 1000, Median(Shell) * 1000,
            "sqlite3 WHERE", 0.8);
}

void Register(Way W) {
  const std::string Way = std::string("/") + kWayNames[W];
  auto Ms = [](benchmark::internal::Benchmark* B, int Iterations) {
    B->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Iterations);
  };
  Ms(benchmark::RegisterBenchmark(("FirstPaintedPage" + Way).c_str(), FirstPaintedPage, W), 7);
  Ms(benchmark::RegisterBenchmark(("ExpandDetails" + Way).c_str(), ExpandDetails, W), 5);
  Ms(benchmark::RegisterBenchmark(("ScrollDetails" + Way).c_str(), ScrollDetails, W), 5);
  for (int C = 0; C < int(std::size(kLists)); ++C)
    Ms(benchmark::RegisterBenchmark(("FilterList" + Way + "/" + kLists[C].Field).c_str(), FilterList, W, C), 5);
  for (int C = 0; C < int(std::size(kFilters)); ++C)
    Ms(benchmark::RegisterBenchmark(("Filter" + Way + "/" + kFilters[C].Where).c_str(), FilterRows, W, C), 9);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--form") == 0)
    return RunForm(argv[2], std::strcmp(argv[3], kWayNames[kNaturalOrder]) == 0 ? kNaturalOrder : kBenchOrder);
  gSelf = fs::read_symlink("/proc/self/exe").string();
  // --build=bench|natural|both: the ways the form is built (both by default).
  bool Ways[2] = {true, true};
  int Kept = 1;
  for (int I = 1; I < argc; ++I) {
    const std::string A = argv[I];
    if (A.rfind("--build=", 0) != 0) {
      argv[Kept++] = argv[I];
      continue;
    }
    const std::string V = A.substr(8);
    if (V != "bench" && V != "natural" && V != "both") {
      std::fprintf(stderr, "--build= takes bench, natural or both\n");
      return 1;
    }
    Ways[kBenchOrder] = V != "natural";
    Ways[kNaturalOrder] = V != "bench";
  }
  argc = Kept;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  for (Way W : {kBenchOrder, kNaturalOrder})
    if (Ways[W]) Register(W);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintFigures();
  return 0;
}
