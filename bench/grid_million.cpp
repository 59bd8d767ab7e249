// A million rows in the row-and-column table view on the headless backend:
// one SQLite table of 1,000,000 rows (an integer of 10 values, a text of 10
// values, an integer of 100 values, an amount and a name), shown
//
// - unbound: the rows copied into a table view's own records (not timed);
// - bound: a DB table view over the table, the data controller reading it.
//
// BM_GroupByThree_<view>: the three columns dragged to the group-by box one
// after the other (three unbracketed changes), the first page painted. Its
// anchor BM_GroupByThree_SQLite runs GROUP BY of the three columns with their
// counts and the rows in ORDER BY of the same columns. The goal: at most as long as SQLite.
//
// BM_AddSummaries_<how>: a footer sum and a group average of the amount added
// while grouped, one property at a time (Unbracketed) or inside one
// BeginUpdate/EndUpdate (Bracketed), the page painted. The goal: the two
// cost about the same, one pass over the records.
//
// The DB table view's resident growth (bind, group, summaries) is reported
// with the table's data size (data_MiB: the bytes of its values); the goal
// is at most three times the data size.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/grid_bench_units.h"
#include "bench/node_table_fixture.h"
#include "data/data_init.h"
#include "data/uxdata.h"
#include "editors/editors_init.h"
#include "framework/framework_init.h"
#include "grid/grid_init.h"
#include "grid/uxgridcolumns.h"
#include "grid/uxgriddbtable.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxgridtableview.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/backend/headless/headless.h"
#include "platform/classes/init.h"
#include "platform/controls/controls_init.h"
#include "platform/controls/forms.h"
#include "platform/db/ado.h"
#include "platform/db/init.h"
#include "platform/rtl/strings.h"

namespace {

constexpr int kRows = 1000000;
const char* const kFields[] = {"a", "b", "c", "amount", "name"};
constexpr int kFieldCount = 5;
constexpr int kGroupFields[] = {0, 1, 2};
constexpr int kAmount = 3;

RemoveBenchFileAtExit gBenchFileCleanup;
double gDataMiB = 0;

const std::string& BenchFile() {
  static std::string path = [] {
    const char* dir = std::getenv("PV_BENCH_DIR");
    std::string p = (dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path()) /
                    ("pv_grid_million_" + std::to_string(getpid()) + ".l");
    std::filesystem::remove(p);
    gBenchFileCleanup.path = p;
    sqlite3* db = nullptr;
    CheckSqlite(sqlite3_open(p.c_str(), &db), db);
    CheckSqlite(sqlite3_exec(db,
                             "CREATE TABLE rows (id INTEGER PRIMARY KEY AUTOINCREMENT, a INTEGER, b TEXT(10), "
                             "c INTEGER, amount INTEGER, name TEXT(50))",
                             nullptr, nullptr, nullptr),
                db);
    CheckSqlite(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* ins = nullptr;
    CheckSqlite(sqlite3_prepare_v2(db, "INSERT INTO rows (id, a, b, c, amount, name) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                                   -1, &ins, nullptr),
                db);
    static const char* const kWords[] = {"春", "夏", "秋", "冬", "山", "水", "风", "雨", "城", "夜"};
    double bytes = 0;
    for (int i = 1; i <= kRows; ++i) {
      const unsigned h = static_cast<unsigned>(i) * 2654435761u;
      const std::string b = std::string(kWords[h % 7 % 10]) + kWords[(h >> 8) % 10];
      const std::string name = std::string("第") + std::to_string(i) + "行";
      sqlite3_bind_int(ins, 1, i);
      sqlite3_bind_int(ins, 2, static_cast<int>((h >> 4) % 10));
      sqlite3_bind_text(ins, 3, b.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(ins, 4, static_cast<int>((h >> 12) % 100));
      sqlite3_bind_int(ins, 5, static_cast<int>(h % 10000));
      sqlite3_bind_text(ins, 6, name.c_str(), -1, SQLITE_TRANSIENT);
      CheckSqlite(sqlite3_step(ins), db);
      sqlite3_reset(ins);
      // the values as the program holds them: four 4-byte integers and two
      // texts in code page 936 (two bytes a character)
      bytes += 4 * 4 + 4 + (name.size() - 6 + 4);
    }
    sqlite3_finalize(ins);
    CheckSqlite(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
    gDataMiB = bytes / (1024.0 * 1024.0);
    return p;
  }();
  return path;
}

double ResidentMiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Table {
  TADOConnection Conn{nullptr};
  TADOTable Data{nullptr};
  TDataSource Source{nullptr};
  Table() {
    InitOnce();
    Conn.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + BenchFile());
    Data.SetConnection(&Conn);
    Data.SetTableName("rows");
    Source.SetDataSet(&Data);
    Data.Open();
  }
};

// A form of 800 x 600 with a grid control showing one view of the five
// columns, a footer and group footers.
struct Window {
  TForm* Form;
  TuxGridControl* Grid;
  TuxGridTableView* View;
  template <class ViewClass>
  void Make() {
    Form = new TForm(nullptr, 0);
    Form->SetBounds(0, 0, 800, 600);
    Grid = NewObject<TuxGridControl>(Form);
    Grid->SetParent(Form);
    Grid->SetAlign(alClient);
    View = NewObject<ViewClass>(Form);
    View->SetControl(Grid);
    Grid->RootLevel()->Add()->SetGridView(View);
    View->OptionsView()->SetFooter(true);
    View->OptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
  }
  ~Window() { delete Form; }
  TuxCustomDataController* DC() const { return View->DataController(); }
  void Paint() { UpdateWindow(View->Site()->Handle()); }
  void GroupByThree() {
    int index = 0;
    for (int f : kGroupFields) View->Columns(f)->SetGroupIndex(index++);
  }
  void Ungroup() {
    DC()->BeginUpdate();
    for (int f : kGroupFields) View->Columns(f)->SetGroupIndex(-1);
    DC()->EndUpdate();
  }
  void AddSummaries() {
    TuxDataSummary* s = DC()->Summary();
    auto* sum = static_cast<TuxDataSummaryItem*>(s->FooterSummaryItems()->Add());
    sum->SetItemLink(View->Columns(kAmount));
    sum->SetKind(skSum);
    auto* average = static_cast<TuxDataSummaryItem*>(s->DefaultGroupSummaryItems()->Add());
    average->SetItemLink(View->Columns(kAmount));
    average->SetPosition(spFooter);
    average->SetKind(skAverage);
  }
  void RemoveSummaries() {
    TuxDataSummary* s = DC()->Summary();
    s->BeginUpdate();
    s->FooterSummaryItems()->Clear();
    s->DefaultGroupSummaryItems()->Clear();
    s->EndUpdate();
  }
};

// The unbound view, its records copied from the table once.
Window& Unbound() {
  static Window* w = [] {
    Table t;
    auto* u = new Window;
    u->Make<TuxGridTableView>();
    for (const char* name : kFields) {
      TuxGridColumn* c = u->View->CreateColumn();
      c->SetCaption(name);
      const bool text = name[0] == 'b' || name[0] == 'n';
      c->DataBinding()->SetValueTypeClass(text ? TuxValueTypeClass(TuxStringValueType::Instance())
                                               : TuxValueTypeClass(TuxIntegerValueType::Instance()));
    }
    TField* fields[kFieldCount];
    for (int i = 0; i < kFieldCount; ++i) fields[i] = t.Data.FieldByName(kFields[i]);
    TuxCustomDataController* dc = u->DC();
    dc->BeginUpdate();
    dc->SetRecordCount(t.Data.RecordCount());
    int row = 0;
    for (t.Data.First(); !t.Data.Eof(); t.Data.Next(), ++row)
      for (int i = 0; i < kFieldCount; ++i) dc->SetValue(row, i, fields[i]->AsVariant());
    dc->EndUpdate();
    u->Form->Show();
    u->Paint();
    return u;
  }();
  return *w;
}

// The DB table view over the open table; the resident growth of binding it.
Table* gBoundTable = nullptr;
double gBoundBaseMiB = 0;
double gDataSetMiB = 0;  // the open data set's share of the growth
double gBindMiB = 0;     // the growth once the view is bound and painted
Window& Bound() {
  static Window* w = [] {
    BenchFile();
    gBoundBaseMiB = ResidentMiB();
    gBoundTable = new Table;
    gDataSetMiB = ResidentMiB() - gBoundBaseMiB;
    auto* b = new Window;
    b->Make<TuxGridDBTableView>();
    auto* view = static_cast<TuxGridDBTableView*>(b->View);
    for (const char* name : kFields) {
      TuxGridDBColumn* c = view->CreateColumn();
      c->SetCaption(name);
      c->DataBinding()->SetFieldName(name);
    }
    view->DataController()->SetKeyFieldNames("id");
    view->DataController()->SetDataSource(&gBoundTable->Source);
    b->Form->Show();
    b->Paint();
    gBindMiB = ResidentMiB() - gBoundBaseMiB;
    return b;
  }();
  return *w;
}

void GroupBench(benchmark::State& state, Window& w) {
  bool grouped = true;
  for (auto _ : state) {
    w.GroupByThree();
    w.Paint();
    state.PauseTiming();
    // ten groups at the top, the focused record's groups open (the bound view)
    grouped = grouped && w.View->GroupedColumnCount() == 3 && w.DC()->GetRowCount() >= 10 &&
              w.DC()->GetRowCount() < 1000;
    w.Ungroup();
    w.Paint();
    state.ResumeTiming();
  }
  if (!grouped) state.SkipWithError("not grouped");
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_GroupByThree_TableView(benchmark::State& state) { GroupBench(state, Unbound()); }
void BM_GroupByThree_DBTableView(benchmark::State& state) {
  GroupBench(state, Bound());
  state.counters["rss_growth_MiB"] = ResidentMiB() - gBoundBaseMiB;
  state.counters["dataset_MiB"] = gDataSetMiB;
  state.counters["bind_MiB"] = gBindMiB;
  state.counters["data_MiB"] = gDataMiB;
}

void BM_GroupByThree_SQLite(benchmark::State& state) {
  long long sum = 0;
  const std::string& file = BenchFile();  // made before the timing starts
  for (auto _ : state) {
    ReadEveryColumn(file, "SELECT a, b, c, COUNT(*) FROM rows GROUP BY a, b, c ORDER BY a, b, c", sum);
    ReadEveryColumn(file, "SELECT id FROM rows ORDER BY a, b, c, id", sum);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kRows);
}

void SummaryBench(benchmark::State& state, Window& w, bool Bracketed) {
  w.GroupByThree();
  w.Paint();
  bool summed = true;
  for (auto _ : state) {
    if (Bracketed) w.DC()->BeginUpdate();
    w.AddSummaries();
    if (Bracketed) w.DC()->EndUpdate();
    w.Paint();
    state.PauseTiming();
    summed = summed && !w.DC()->Summary()->GetFooterSummaryValue(0).IsNull();
    w.RemoveSummaries();
    w.Paint();
    state.ResumeTiming();
  }
  w.Ungroup();
  w.Paint();
  if (!summed) state.SkipWithError("no footer sum");
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_AddSummaries_Unbracketed_TableView(benchmark::State& state) { SummaryBench(state, Unbound(), false); }
void BM_AddSummaries_Bracketed_TableView(benchmark::State& state) { SummaryBench(state, Unbound(), true); }
void BM_AddSummaries_Unbracketed_DBTableView(benchmark::State& state) { SummaryBench(state, Bound(), false); }
void BM_AddSummaries_Bracketed_DBTableView(benchmark::State& state) {
  SummaryBench(state, Bound(), true);
  state.counters["rss_growth_MiB"] = ResidentMiB() - gBoundBaseMiB;
  state.counters["data_MiB"] = gDataMiB;
}

BENCHMARK(BM_GroupByThree_SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupByThree_TableView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddSummaries_Unbracketed_TableView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddSummaries_Bracketed_TableView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupByThree_DBTableView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddSummaries_Unbracketed_DBTableView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddSummaries_Bracketed_DBTableView)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
