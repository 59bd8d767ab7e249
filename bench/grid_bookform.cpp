// A programmer's data-entry form over a SQLite file of 100,000 books
// (/work/shared/perf-real/bookdb.sh makes it; $PV_BOOKDB names a ready one,
// else the bench makes its own with the same statements): a DB table view of
// the books with an item for every field (as the view makes them), a lookup
// column (the category's name from the category table), a footer (the sum of
// the prices, the count of the books), the navigator, the filter bar and the
// group-by box, and a detail level of the chapters (about 200,000 rows,
// stored in random order, that data set ordered on the book key by its Sort).
//
// Runs on the desktop backend when a display is named (bench/grid_bookform.sh
// starts one), else on the headless one ("desktop" counter). Every side is
// the median of its runs, taken alternating with its anchors in the same run;
// "load1" is the machine's one-minute load at the end.
// - BM_BookFormStartsToItsFirstPaintedPage: this program started again as
//   the form, from its start to the first page of the grid painted through
//   the message loop; in the same run, alternating with it, the sqlite3 shell
//   reading the same rows (every column of the books in key order and of the
//   chapters in the order of their book key) to /dev/null. Reported: the
//   medians of both and their ratio, and the growth of the form's resident
//   memory from its start to the painted page against the file's size.
// - BM_ExpandMasters_BookForm: on the open form, the first 1,000 books
//   expanded (ChangeDetailExpanding) and the page painted; alternating with
//   it, the same chapters read (every column, WHERE 书id IN (...) ORDER BY
//   书id, 序号) by the sqlite3 shell (ratio) and by the sqlite3 library in
//   this process (ratio_lib). rest_loaded_ms: the details off the page read
//   afterwards, when first asked for.
// - BM_Filter_BookForm/<condition>: on the open form, the condition made the
//   view's filter as the filter bar makes it (one item, activated) and the
//   page painted; alternating with it, every column of the books read with
//   the same condition in WHERE, by the sqlite3 shell (ratio) and by the
//   library in this process (ratio_lib).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/grid_bench_units.h"
#include "bench/node_table_fixture.h"
#include "data/uxvariants.h"
#include "grid/tests/bookformviews.h"
#include "editors_more/editors_more_init.h"
#include "grid/uxgriddbtable.h"
#include "grid/uxgrid.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxlookupcombobox.h"
#include "platform/backend/desktop/desktop.h"
#include "platform/controls/forms.h"
#include "platform/db/ado.h"
#include "platform/rtl/strings.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kBooks = 100000;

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
void InitBackendAndUnits() {
  static bool done = false;
  if (!done) {
    done = true;
    gDesktop = DesktopBackend::DisplayAvailable();
    if (gDesktop)
      DesktopBackend::Install();
    else
      HeadlessBackend::Install();
  }
  InitUnitsOnce();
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

// The form: the books with their category looked up, a footer, the
// navigator, the filter bar and the group-by box, and their chapters as the
// detail level, as a programmer puts it together; the data sets are opened
// last, as a loaded form opens them.
struct BookForm {
  TForm* Form = nullptr;
  TuxGridControl* Grid = nullptr;
  TuxGridDBTableView* Books = nullptr;
  TuxGridDBTableView* Chapters = nullptr;
  TADOTable* BookTable = nullptr;

  explicit BookForm(const std::string& File) {
    Form = new TForm(nullptr, 0);
    Form->SetBounds(0, 0, 1000, 700);
    const TBookForm V = OpenBookForm(Form, File);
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

// The form as a program: builds it over File, shows it, and once its first
// page is painted writes the records it holds and the first row's category
// to standard output.
// Resident memory in kB, from /proc/self/statm.
long ResidentKiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int RunForm(const char* File) {
  const long StartKiB = ResidentKiB();
  InitBackendAndUnits();
  InitEditorsMore();
  BookForm F(File);
  F.Form->Show();
  F.Painted();
  TuxCustomDataController* DC = F.Books->DataController();
  const AnsiString Kind = DC->GetRowCount() > 0 ? DC->GetDisplayText(DC->GetRowInfo(0).RecordIndex, 7) : "";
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
  const double S = std::chrono::duration<double>(Clock::now() - t0).count();
  return Q > 0 && WIFEXITED(Status) && WEXITSTATUS(Status) == 0 ? S : -1;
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

void BM_BookFormStartsToItsFirstPaintedPage(benchmark::State& state) {
  const std::string& File = BookFile();
  const std::string Sql = "SELECT * FROM 书 ORDER BY id; SELECT * FROM 章 ORDER BY 书id, 序号;";
  std::vector<double> Form, Shell;
  std::string Seen;
  for (auto _ : state) {
    auto t0 = Clock::now();
    int Out = -1;
    const pid_t P = Start({gSelf, "--form", File}, &Out);
    if (P <= 0) {
      state.SkipWithError("cannot start the form");
      return;
    }
    char Buf[256];
    const ssize_t N = read(Out, Buf, sizeof Buf - 1);
    const double FormS = std::chrono::duration<double>(Clock::now() - t0).count();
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
  state.counters["rss_growth_MiB"] = GrowthKiB / 1024;
  state.counters["rss_growth_per_file"] = GrowthKiB * 1024 / double(fs::file_size(File));
  state.SetLabel(Seen.substr(0, Space));
}
BENCHMARK(BM_BookFormStartsToItsFirstPaintedPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

BookForm& OpenForm() {
  static BookForm* F = [] {
    InitBackendAndUnits();
    InitEditorsMore();
    auto* f = new BookForm(BookFile());
    f->Form->Show();
    f->Painted();
    return f;
  }();
  return *F;
}

// The first 1,000 books expanded, each showing its chapters, and the page
// painted; the anchor reads the same chapters in one statement.
void BM_ExpandMasters_BookForm(benchmark::State& state) {
  constexpr int kMasters = 1000;
  BookForm& F = OpenForm();
  TuxCustomDataController* DC = F.Books->DataController();
  std::vector<int> Records;
  std::string Ids;
  for (int Row = 0; Row < kMasters && Row < DC->GetRowCount(); ++Row) {
    const int Record = DC->GetRowInfo(Row).RecordIndex;
    Records.push_back(Record);
    Ids += (Row ? "," : "") + std::string(VarToStr(DC->GetValue(Record, 0)));
  }
  const std::string Sql = "SELECT * FROM 章 WHERE 书id IN (" + Ids + ") ORDER BY 书id, 序号";
  std::vector<double> Grid, Loaded, Sqlite, Shell;
  int Shown = 0, Selected = 0;
  long long Sum = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int Record : Records) DC->ChangeDetailExpanding(Record, true);
    F.Painted();
    const double GridS = std::chrono::duration<double>(Clock::now() - t0).count();
    // The details not on the page are read when first asked for.
    t0 = Clock::now();
    Shown = 0;
    for (int Record : Records)
      if (TuxCustomDataController* Detail = DC->GetDetailController(Record, 0)) Shown += Detail->GetRecordCount();
    Loaded.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    DC->CollapseDetails();
    F.Painted();
    t0 = Clock::now();
    Selected = ReadEveryColumn(BookFile(), Sql, Sum);
    const double SqliteS = std::chrono::duration<double>(Clock::now() - t0).count();
    Shell.push_back(Shell3(BookFile(), Sql));
    Grid.push_back(GridS);
    Sqlite.push_back(SqliteS);
    state.SetIterationTime(GridS);
  }
  benchmark::DoNotOptimize(Sum);
  if (Shown != Selected) state.SkipWithError("the details hold other rows than SQLite reads");
  state.counters["rows"] = Shown;
  state.counters["rest_loaded_ms"] = Median(Loaded) * 1000;
  Counters(state, "grid_ms", Grid, Sqlite, Shell);
}
BENCHMARK(BM_ExpandMasters_BookForm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

struct FilterCase {
  int Column;
  Byte Kind;
  const char* Value;
  const char* Where;
};
const FilterCase kFilters[] = {{5, fckLess, "50", "库存 < 50"}, {1, fckLike, "%春%", "标题 LIKE '%春%'"}};

void BM_Filter_BookForm(benchmark::State& state) {
  BookForm& F = OpenForm();
  const FilterCase& Case = kFilters[state.range(0)];
  TuxGridDBColumn* Column = F.Books->Columns(Case.Column);
  const Variant Value = Case.Column == 5 ? Variant(std::atoi(Case.Value)) : Variant(Utf8ToAnsi(Case.Value));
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
    const double GridS = std::chrono::duration<double>(Clock::now() - t0).count();
    Shown = F.Books->DataController()->GetRowCount();
    Filter->BeginUpdate();
    Filter->Clear();
    Filter->SetActive(false);
    Filter->EndUpdate();
    F.Painted();
    t0 = Clock::now();
    Selected = ReadEveryColumn(BookFile(), Sql, Sum);
    const double SqliteS = std::chrono::duration<double>(Clock::now() - t0).count();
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
}
BENCHMARK(BM_Filter_BookForm)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--form") == 0) return RunForm(argv[2]);
  gSelf = fs::read_symlink("/proc/self/exe").string();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
