// The row-and-column table view on the headless backend over 100,000 node
// rows (the node-table shape of node_table_fixture.h, in one SQLite file):
//
// - BM_OpenAndPaintFirstPage_TableView: the table opened as a data set, its
//   rows read into a new table view of six columns, and the first page
//   painted; its anchor BM_Open_Dataset opens the same table as a platform
//   data set and reads the same six fields of every row.
// - BM_PaintPage_TableView and BM_PageDown_TableView: once open, one page
//   painted again, and Page Down with the page that follows painted; their
//   anchor BM_DrawVisibleCellTexts draws the same visible cells' texts (and
//   the grid lines between them) straight through the drawing layer.
//
// The same table in the table view bound to the data set (the DB table view,
// the data controller reading the six fields of every row itself):
//
// - BM_OpenAndPaintFirstPage_DBTableView: the table opened, bound to a new DB
//   table view of the six columns, and the first page painted; its anchor is
//   BM_Open_Dataset.
// - BM_PageDown_DBTableView: once open, Page Down with the next page painted.
// - BM_Sort_DBTableView/<column>: the view sorted by a column (a text and an
//   integer one) and its first page painted; its anchor BM_OrderBy_Sqlite
//   reads the six fields of every row of the same query with ORDER BY.
// - BM_Filter_DBTableView/<condition>: a condition (an integer less than, a
//   text like) made the view's filter and the first page painted; its anchor
//   BM_Where_Sqlite reads the six fields of the rows of the query with the
//   same condition in WHERE.
//
// The goals are a page painted or scrolled in under 16.7 ms once open, and
// sorting and filtering within twice the time SQLite takes.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/grid_bench_units.h"
#include "bench/node_table_fixture.h"
#include "data/data_init.h"
#include "editors/editors_init.h"
#include "framework/framework_init.h"
#include "grid/grid_init.h"
#include "data/uxvariants.h"
#include "grid/uxgridcolumns.h"
#include "grid/uxgriddbtable.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxgridtableview.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/backend/headless/headless.h"
#include "platform/classes/init.h"
#include "platform/controls/controls_init.h"
#include "platform/controls/forms.h"
#include "platform/controls/graphics.h"
#include "platform/db/ado.h"
#include "platform/db/init.h"
#include "platform/rtl/strings.h"

namespace {

constexpr int kRows = 100000;
const char* const kFields[] = {"tid", "tparent", "tname", "tsortid", "tchartorder", "ttype"};
constexpr int kFieldCount = 6;

RemoveBenchFileAtExit gBenchFileCleanup;

// The benchmark file: a novel of kRows nodes in a node table, made once per
// run in the temporary folder (or $PV_BENCH_DIR).
const std::string& BenchFile() {
  static std::string path = [] {
    const char* dir = std::getenv("PV_BENCH_DIR");
    std::string p = (dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path()) /
                    ("pv_grid_bench_" + std::to_string(getpid()) + ".l");
    std::filesystem::remove(p);
    sqlite3* db = nullptr;
    CheckSqlite(sqlite3_open(p.c_str(), &db), db);
    CheckSqlite(sqlite3_exec(db, ("CREATE TABLE nodes (" + NodeTableColumns() + ")").c_str(), nullptr, nullptr, nullptr),
                db);
    CheckSqlite(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    InsertNovelNodes(db, "nodes", kRows, "");
    CheckSqlite(sqlite3_exec(db, "UPDATE nodes SET tchartorder = (tid * 37) % 100", nullptr, nullptr, nullptr), db);
    CheckSqlite(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
    gBenchFileCleanup.path = p;
    return p;
  }();
  return path;
}

// The node table on the benchmark file, opened on request.
struct NodeTable {
  TADOConnection Conn{nullptr};
  TADOTable Table{nullptr};
  NodeTable() {
    InitOnce();
    Conn.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + BenchFile());
    Table.SetConnection(&Conn);
    Table.SetTableName("nodes");
  }
};

// A form of 800 x 600 with a grid control showing one table view of the six
// columns, filled from an open node table.
struct TableWindow {
  TForm* Form;
  TuxGridControl* Grid;
  TuxGridTableView* View;
  explicit TableWindow(TDataSet* Data) {
    InitOnce();
    Form = new TForm(nullptr, 0);
    Form->SetBounds(0, 0, 800, 600);
    Grid = NewObject<TuxGridControl>(Form);
    Grid->SetParent(Form);
    Grid->SetAlign(alClient);
    View = NewObject<TuxGridTableView>(Form);
    View->SetControl(Grid);
    Grid->RootLevel()->Add()->SetGridView(View);
    View->OptionsView()->SetIndicator(true);
    for (const char* Name : kFields) {
      TuxGridColumn* C = View->CreateColumn();
      C->SetCaption(Name);
      C->SetPropertiesClassName("TuxTextEditProperties");
    }
    Load(Data);
    Form->Show();
    Paint();
  }
  ~TableWindow() { delete Form; }
  void Load(TDataSet* Data) {
    TuxCustomDataController* DC = View->DataController();
    TField* Fields[kFieldCount];
    for (int I = 0; I < kFieldCount; ++I) Fields[I] = Data->FieldByName(kFields[I]);
    DC->BeginUpdate();
    DC->SetRecordCount(Data->RecordCount());
    int Row = 0;
    for (Data->First(); !Data->Eof(); Data->Next(), ++Row)
      for (int I = 0; I < kFieldCount; ++I) DC->SetValue(Row, I, Fields[I]->AsVariant());
    DC->EndUpdate();
  }
  void Paint() { UpdateWindow(View->Site()->Handle()); }
  void Repaint() {
    InvalidateRect(View->Site()->Handle(), nullptr, FALSE);
    Paint();
  }
  TuxGridTableController* Controller() const { return static_cast<TuxGridTableController*>(View->Controller()); }
};

// One window over the whole table, shared by the benchmarks that do not open.
TableWindow& OpenWindow() {
  static TableWindow* w = [] {
    auto* t = new NodeTable;
    t->Table.Open();
    return new TableWindow(&t->Table);
  }();
  return *w;
}

void BM_Open_Dataset(benchmark::State& state) {
  NodeTable t;
  long long Sum = 0;
  for (auto _ : state) {
    t.Table.Open();
    TField* Fields[kFieldCount];
    for (int I = 0; I < kFieldCount; ++I) Fields[I] = t.Table.FieldByName(kFields[I]);
    for (t.Table.First(); !t.Table.Eof(); t.Table.Next())
      for (TField* F : Fields) Sum += static_cast<long long>(F->AsString().size());
    state.PauseTiming();
    t.Table.Close();
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(Sum);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Open_Dataset)->Unit(benchmark::kMillisecond);

void BM_OpenAndPaintFirstPage_TableView(benchmark::State& state) {
  NodeTable t;
  for (auto _ : state) {
    t.Table.Open();
    auto w = std::make_unique<TableWindow>(&t.Table);
    state.PauseTiming();
    w.reset();  // closing the window and the table is not part of opening
    t.Table.Close();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_OpenAndPaintFirstPage_TableView)->Unit(benchmark::kMillisecond);

void BM_PaintPage_TableView(benchmark::State& state) {
  TableWindow& w = OpenWindow();
  w.Controller()->SetTopRecordIndex(kRows / 2);
  w.Paint();
  for (auto _ : state) w.Repaint();
  state.counters["rows"] = double(w.Controller()->GetRecordsVisibleCount());
}
BENCHMARK(BM_PaintPage_TableView)->Unit(benchmark::kMicrosecond);

void BM_PageDown_TableView(benchmark::State& state) {
  TableWindow& w = OpenWindow();
  HWND Site = w.View->Site()->Handle();
  w.View->Site()->SetFocus();
  w.View->DataController()->ChangeFocusedRowIndex(0);
  w.Paint();
  for (auto _ : state) {
    if (w.View->DataController()->GetFocusedRowIndex() >= kRows - 100) {
      state.PauseTiming();
      w.View->DataController()->ChangeFocusedRowIndex(0);
      w.Paint();
      state.ResumeTiming();
    }
    SendMessageA(Site, WM_KEYDOWN, VK_NEXT, 0);
    w.Paint();
  }
  state.counters["rows"] = double(w.Controller()->GetRecordsVisibleCount());
}
BENCHMARK(BM_PageDown_TableView)->Unit(benchmark::kMicrosecond);

// The anchor of painting: the texts of the cells a page shows, with the
// lines between the cells, drawn on a bitmap of the site's size.
void BM_DrawVisibleCellTexts(benchmark::State& state) {
  TableWindow& w = OpenWindow();
  const TRect Client = w.View->Site()->ClientRect();
  auto Bitmap = std::make_unique<TBitmap>();
  Bitmap->SetSize(Client.right - Client.left, Client.bottom - Client.top);
  TCanvas* C = Bitmap->Canvas();
  C->Font()->SetName("宋体");
  C->Font()->SetHeight(-12);
  const int RowHeight = 18, ColWidth = 64;
  const int Rows = (Client.bottom - Client.top) / RowHeight;
  TuxCustomDataController* DC = w.View->DataController();
  const int Top = kRows / 2;
  for (auto _ : state) {
    C->Brush()->SetColor(clWindow);
    C->FillRect(Client);
    for (int R = 0; R < Rows; ++R) {
      const int Y = R * RowHeight;
      for (int I = 0; I < kFieldCount; ++I) {
        const TRect Cell{I * ColWidth, Y, (I + 1) * ColWidth - 1, Y + RowHeight - 1};
        C->TextRect(Cell, Cell.left + 2, Cell.top + 2, DC->GetDisplayText(Top + R, I));
      }
      C->MoveTo(0, Y + RowHeight - 1);
      C->LineTo(kFieldCount * ColWidth, Y + RowHeight - 1);
    }
    for (int I = 1; I <= kFieldCount; ++I) {
      C->MoveTo(I * ColWidth - 1, 0);
      C->LineTo(I * ColWidth - 1, Rows * RowHeight);
    }
  }
  state.counters["rows"] = double(Rows);
}
BENCHMARK(BM_DrawVisibleCellTexts)->Unit(benchmark::kMicrosecond);

// A form of 800 x 600 with a grid control showing one DB table view of the
// six columns bound to a data set.
struct DBTableWindow {
  TForm* Form;
  TuxGridControl* Grid;
  TuxGridDBTableView* View;
  TDataSource Source{nullptr};
  explicit DBTableWindow(TDataSet* Data) {
    InitOnce();
    Form = new TForm(nullptr, 0);
    Form->SetBounds(0, 0, 800, 600);
    Grid = NewObject<TuxGridControl>(Form);
    Grid->SetParent(Form);
    Grid->SetAlign(alClient);
    View = NewObject<TuxGridDBTableView>(Form);
    View->SetControl(Grid);
    Grid->RootLevel()->Add()->SetGridView(View);
    View->OptionsView()->SetIndicator(true);
    for (const char* Name : kFields) {
      TuxGridDBColumn* C = View->CreateColumn();
      C->SetCaption(Name);
      C->DataBinding()->SetFieldName(Name);
    }
    View->DataController()->SetKeyFieldNames("tid");
    Source.SetDataSet(Data);
    View->DataController()->SetDataSource(&Source);
    Form->Show();
    Paint();
  }
  ~DBTableWindow() {
    View->DataController()->SetDataSource(nullptr);
    delete Form;
  }
  void Paint() { UpdateWindow(View->Site()->Handle()); }
};

// One DB table view over the whole table, shared by the benchmarks that do not open.
DBTableWindow& OpenDBWindow() {
  static DBTableWindow* w = [] {
    auto* t = new NodeTable;
    t->Table.Open();
    return new DBTableWindow(&t->Table);
  }();
  return *w;
}

void BM_OpenAndPaintFirstPage_DBTableView(benchmark::State& state) {
  NodeTable t;
  for (auto _ : state) {
    t.Table.Open();
    auto w = std::make_unique<DBTableWindow>(&t.Table);
    state.PauseTiming();
    state.counters["records"] = w->View->DataController()->GetRecordCount();
    w.reset();  // closing the window and the table is not part of opening
    t.Table.Close();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_OpenAndPaintFirstPage_DBTableView)->Unit(benchmark::kMillisecond);

// Once open, Page Down with the page that follows painted (the goal: under
// 16.7 ms, as for the table view; BM_DrawVisibleCellTexts is its anchor too).
void BM_PageDown_DBTableView(benchmark::State& state) {
  DBTableWindow& w = OpenDBWindow();
  HWND Site = w.View->Site()->Handle();
  TuxCustomDataController* DC = w.View->DataController();
  w.View->Site()->SetFocus();
  DC->ChangeFocusedRowIndex(0);
  w.Paint();
  for (auto _ : state) {
    if (DC->GetFocusedRowIndex() >= kRows - 100) {
      state.PauseTiming();
      DC->ChangeFocusedRowIndex(0);
      w.Paint();
      state.ResumeTiming();
    }
    SendMessageA(Site, WM_KEYDOWN, VK_NEXT, 0);
    w.Paint();
  }
}
BENCHMARK(BM_PageDown_DBTableView)->Unit(benchmark::kMicrosecond);

// The columns sorted by: tname (text) and tchartorder (integer).
constexpr int kSortColumns[] = {2, 4};

void BM_Sort_DBTableView(benchmark::State& state) {
  DBTableWindow& w = OpenDBWindow();
  TuxGridDBColumn* Column = w.View->Columns(int(state.range(0)));
  TuxCustomDataController* DC = w.View->DataController();
  const int Item = int(state.range(0));
  int Unordered = 0;
  for (auto _ : state) {
    Column->SetSortOrder(soAscending);
    w.Paint();
    state.PauseTiming();
    // the rows really are in order (the data controller's comparison)
    for (int R = 1; R < kRows; R += 97)
      if (uxCompareVariants(DC->GetValue(DC->GetRowInfo(R - 1).RecordIndex, Item),
                       DC->GetValue(DC->GetRowInfo(R).RecordIndex, Item)) > 0)
        ++Unordered;
    Column->SetSortOrder(soNone);
    w.Paint();
    state.ResumeTiming();
  }
  state.counters["unordered"] = Unordered;
  state.SetLabel(kFields[state.range(0)]);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Sort_DBTableView)->Arg(kSortColumns[0])->Arg(kSortColumns[1])->Unit(benchmark::kMillisecond);

const std::string kSelectFields = "SELECT tid, tparent, tname, tsortid, tchartorder, ttype FROM nodes";

void BM_OrderBy_Sqlite(benchmark::State& state) {
  const std::string Sql = kSelectFields + " ORDER BY " + kFields[state.range(0)];
  long long Sum = 0;
  for (auto _ : state) ReadEveryColumn(BenchFile(), Sql, Sum);
  benchmark::DoNotOptimize(Sum);
  state.SetLabel(kFields[state.range(0)]);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_OrderBy_Sqlite)->Arg(kSortColumns[0])->Arg(kSortColumns[1])->Unit(benchmark::kMillisecond);

// The filter conditions: tchartorder < 10 (a tenth of the rows) and tname
// like "%春夏%" (a hundredth).
struct FilterCase {
  int Field;
  Byte Kind;
  const char* Value;
  const char* Where;
};
const FilterCase kFilters[] = {{4, fckLess, "10", "tchartorder < 10"}, {2, fckLike, "%春夏%", "tname LIKE '%春夏%'"}};

void BM_Filter_DBTableView(benchmark::State& state) {
  DBTableWindow& w = OpenDBWindow();
  const FilterCase& Case = kFilters[state.range(0)];
  TuxGridDBColumn* Column = w.View->Columns(Case.Field);
  const Variant Value = Case.Field == 4 ? Variant(std::atoi(Case.Value)) : Variant(Utf8ToAnsi(Case.Value));
  TuxDataFilterCriteria* F = w.View->DataController()->Filter();
  int Shown = 0;
  for (auto _ : state) {
    F->BeginUpdate();
    F->AddItem(nullptr, Column, Case.Kind, Value, VarToStr(Value));
    F->SetActive(true);
    F->EndUpdate();
    w.Paint();
    state.PauseTiming();
    Shown = w.View->DataController()->GetRowCount();
    F->BeginUpdate();
    F->Clear();
    F->SetActive(false);
    F->EndUpdate();
    w.Paint();
    state.ResumeTiming();
  }
  state.counters["rows"] = Shown;
  state.SetLabel(Case.Where);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Filter_DBTableView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Where_Sqlite(benchmark::State& state) {
  const FilterCase& Case = kFilters[state.range(0)];
  const std::string Sql = kSelectFields + " WHERE " + Case.Where;
  long long Sum = 0;
  int Shown = 0;
  for (auto _ : state) Shown = ReadEveryColumn(BenchFile(), Sql, Sum);
  benchmark::DoNotOptimize(Sum);
  state.counters["rows"] = Shown;
  state.SetLabel(Case.Where);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Where_Sqlite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
