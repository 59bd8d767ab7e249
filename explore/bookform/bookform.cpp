// pv_bookform: the book form as a programmer builds it (grid/tests/bookformviews.h,
// the benchmark's form), with the sections of each chapter as a third level,
// running on the desktop as a program of its own, for the desktop walk
// (pv_explore --desktop --program bookform) to drive.
//
//   pv_bookform FILE.db     the form over FILE; a file that is not there is
//                           made with sample books, chapters and sections
//
// Closing the form ends the program. With PV_PROBE set it answers the walk's
// probe (main/probe.h) and these commands of its own:
//   rows      every level the grid shows: "v TABLE LINK MASTER FILTERED EDITING"
//             (LINK: the field that ties its records to the master record,
//             MASTER: that record's key; both "-" at the top;
//             FILTERED: 1 while a filter hides records; EDITING: the key of
//             the record being edited, "new" while one is inserted, "-"),
//             "c FIELD:KIND ..." its columns (KIND: text, date, currency,
//             check, or lookup/TABLE/KEY/FIELD), then "r KEY TEXT..." for each
//             record that passes the filter, with the texts its cells show
//             (each escaped: %20 for a blank, %25 for %, %09, %0A, %0D; "%"
//             for an empty text)
//   focus     "record TABLE KEY" (KEY "new" while inserting) when the keyboard
//             is in the grid on a record, else "none"
//   zones     "top HWND", the form's window, then "z CLASS X Y" for points of
//             the grid's views by what their hit tests find there (X, Y within
//             the form's window), a few of each
//   clipboard the clipboard's text, escaped as above
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "grid/tests/bookformviews.h"
#include "grid/uxgridtablecontroller.h"
#include "main/probe.h"
#include "main/startup.h"
#include "platform/backend/desktop/desktop.h"
#include "platform/controls/forms.h"
#include "platform/win/system.h"

namespace {

// Sixty books in five categories, one to three chapters each stored out of
// order, two sections in every chapter.
const char* const kSampleSql =
    "CREATE TABLE 分类表 (id INTEGER PRIMARY KEY, 名称 TEXT(20));"
    "INSERT INTO 分类表 (id, 名称) VALUES (1,'小说'),(2,'散文'),(3,'诗歌'),(4,'历史'),(5,'传记');"
    "CREATE TABLE 书 (id INTEGER PRIMARY KEY, 标题 TEXT(60), 作者 TEXT(20), 日期 DATE, 价格 CURRENCY, "
    "库存 INTEGER, 已读 BOOLEAN, 分类 INTEGER REFERENCES 分类表(id));"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 60) "
    "INSERT INTO 书 SELECT i, '春之歌第' || i || '卷', substr('鲁迅老舍巴金冰心', 1 + (i % 4) * 2, 2), "
    "date('2000-01-01', '+' || ((i * 37) % 9000) || ' days'), round(10 + ((i * 7919) % 9000) / 100.0, 2), "
    "(i * 13) % 500, (i % 3 = 0), 1 + (i * 17) % 5 FROM n;"
    "CREATE TABLE 章 (id INTEGER PRIMARY KEY, 书id INTEGER REFERENCES 书(id), 序号 INTEGER, 章名 TEXT(40));"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 60), k(j) AS (VALUES (1),(2),(3)) "
    "INSERT INTO 章 (书id, 序号, 章名) SELECT i, j, '第' || j || '章' FROM n, k WHERE j <= 1 + i % 3 "
    "ORDER BY (i * 7919 + j * 104729) % 1009;"
    "CREATE TABLE 节 (id INTEGER PRIMARY KEY, 章id INTEGER REFERENCES 章(id), 序号 INTEGER, 节名 TEXT(40));"
    "INSERT INTO 节 (章id, 序号, 节名) SELECT 章.id, k.j, '第' || k.j || '节' FROM 章, (SELECT 1 AS j UNION ALL "
    "SELECT 2) AS k ORDER BY (章.id * 131 + k.j * 71) % 997;";

TForm* gForm = nullptr;
TuxGridControl* gGrid = nullptr;
TuxGridDBTableView* gBooks = nullptr;

std::string Escaped(const std::string& S) {
  std::string R;
  for (char C : S) {
    if (C == '%') R += "%25";
    else if (C == '\t') R += "%09";
    else if (C == '\n') R += "%0A";
    else if (C == '\r') R += "%0D";
    else if (C == ' ') R += "%20";
    else R += C;
  }
  return R.empty() ? "%" : R;
}

std::string TableOf(TuxCustomDataController* DC) {
  auto* D = dynamic_cast<TuxDBDataController*>(DC);
  auto* T = D ? dynamic_cast<TADOTable*>(D->GetDataSet()) : nullptr;
  return T ? AnsiToUtf8(T->TableName()) : std::string("?");
}

std::string KeyOf(TuxCustomDataController* DC, int Record) {
  if (Record < 0 || Record >= DC->GetRecordCount()) return "-";
  const Variant V = DC->GetRecordKey(Record);
  return VarIsNull(V) ? "new" : AnsiToUtf8(VarToStr(V));
}

// How a column shows its value, for the walk to read the file's value alike.
std::string KindOf(TuxGridColumn* C) {
  TuxCustomEditProperties* P = C->GetProperties();
  const std::string Class = P ? AnsiToUtf8(P->ClassName()) : "";
  if (auto* L = dynamic_cast<TuxLookupComboBoxProperties*>(P)) {
    auto* T = L->ListSource() ? dynamic_cast<TADOTable*>(L->ListSource()->DataSet()) : nullptr;
    return "lookup/" + (T ? AnsiToUtf8(T->TableName()) : std::string("?")) + "/" + AnsiToUtf8(L->KeyFieldNames()) +
           "/" + AnsiToUtf8(L->ListFieldNames());
  }
  if (Class.find("Date") != std::string::npos) return "date";
  if (Class.find("Currency") != std::string::npos) return "currency";
  if (Class.find("CheckBox") != std::string::npos) return "check";
  return "text";
}

// One level shown: its records that pass the filter with their cells' texts,
// then the levels shown below its expanded records.
void Level(TuxCustomGridView* View, const std::string& Master, std::string& Out) {
  auto* Table = dynamic_cast<TuxGridDBTableView*>(View);
  if (!Table) return;
  TuxCustomDataController* DC = View->DataController();
  const bool Filtered = DC->Filter()->IsFiltering() || DC->IsFilterByText();
  std::string Editing = "-";
  if (DC->IsEditing()) Editing = (DC->GetEditState() & dceInsert) ? "new" : KeyOf(DC, DC->GetEditingRecordIndex());
  auto* DB = dynamic_cast<TuxDBDataController*>(DC);
  const std::string Link = Master == "-" || !DB ? "-" : Escaped(AnsiToUtf8(DB->DetailKeyFieldNames()));
  Out += "v " + Escaped(TableOf(DC)) + " " + Link + " " + Master + " " + (Filtered ? "1" : "0") + " " + Editing + "\n";
  Out += "c";
  for (int I = 0; I < Table->ColumnCount(); ++I) {
    TuxGridDBColumn* C = Table->Columns(I);
    Out += " " + Escaped(AnsiToUtf8(C->DataBinding()->FieldName()) + ":" + KindOf(C));
  }
  Out += "\n";
  std::vector<int> Expanded;
  for (int I = 0; I < DC->GetFilteredRecordCount(); ++I) {
    const int R = DC->GetFilteredRecordIndex(I);
    Out += "r " + Escaped(KeyOf(DC, R));
    for (int K = 0; K < Table->ColumnCount(); ++K)
      Out += " " + Escaped(AnsiToUtf8(DC->GetDisplayText(R, Table->Columns(K)->Index())));
    Out += "\n";
    if (DC->GetDetailExpanded(R)) Expanded.push_back(R);
  }
  for (int R : Expanded) {
    TuxCustomDataController* Detail = DC->GetDetailController(R, DC->GetDetailActiveRelationIndex(R));
    auto* GridDetail = dynamic_cast<TuxGridDBDataController*>(Detail);
    if (GridDetail && GridDetail->GridView()) Level(GridDetail->GridView(), Escaped(KeyOf(DC, R)), Out);
  }
}

std::string Focus() {
  const HWND F = GetFocus();
  if (!F || !gGrid->HandleAllocated() || (F != gGrid->Handle() && !IsChild(gGrid->Handle(), F))) return "none\n";
  TuxCustomGridView* View = gGrid->FocusedView();
  if (!View) return "none\n";
  TuxCustomDataController* DC = View->DataController();
  if (DC->IsEditing() && (DC->GetEditState() & dceInsert)) return "record " + Escaped(TableOf(DC)) + " new\n";
  const int R = DC->GetFocusedDataRecordIndex();
  if (R < 0 || R >= DC->GetRecordCount()) return "none\n";
  return "record " + Escaped(TableOf(DC)) + " " + Escaped(KeyOf(DC, R)) + "\n";
}

// Points of every shown view's site by the class of the hit test there, at
// most eight of each class a view, spread over where they are.
void Zones(TuxCustomGridView* View, std::string& Out) {
  TuxGridSite* Site = View->Site();
  if (Site && Site->HandleAllocated() && IsWindowVisible(Site->Handle())) {
    std::map<std::string, std::vector<TPoint>> Found;
    const TRect R = Site->ClientRect();
    for (int Y = R.top + 2; Y < R.bottom; Y += 5)
      for (int X = R.left + 2; X < R.right; X += 5)
        if (TuxCustomGridHitTest* H = View->ViewInfo()->GetHitTest(X, Y))
          Found[AnsiToUtf8(H->ClassName())].push_back(TPoint{X, Y});
    RECT Top;
    GetWindowRect(gForm->Handle(), &Top);
    for (const auto& [Class, Points] : Found) {
      const std::size_t Step = std::max<std::size_t>(1, Points.size() / 8);
      for (std::size_t I = Step / 2; I < Points.size(); I += Step) {
        const TPoint P = Site->ClientToScreen(Points[I]);
        Out += "z " + Class + " " + std::to_string(P.x - Top.left) + " " + std::to_string(P.y - Top.top) + "\n";
      }
    }
  }
  TuxCustomDataController* DC = View->DataController();
  for (int I = 0; I < DC->GetFilteredRecordCount(); ++I) {
    const int R = DC->GetFilteredRecordIndex(I);
    if (!DC->GetDetailExpanded(R)) continue;
    auto* Detail = dynamic_cast<TuxGridDBDataController*>(DC->GetDetailController(R, DC->GetDetailActiveRelationIndex(R)));
    if (Detail && Detail->GridView()) Zones(Detail->GridView(), Out);
  }
}

bool Answer(const std::string& Line, std::string& Out) {
  if (!gForm || !gGrid) return false;
  if (Line == "rows") {
    Level(gBooks, "-", Out);
  } else if (Line == "focus") {
    Out = Focus();
  } else if (Line == "zones") {
    Out = "top " + std::to_string(reinterpret_cast<std::uintptr_t>(gForm->Handle())) + "\n";
    Zones(gBooks, Out);
  } else if (Line == "clipboard") {
    std::string Text;
    Out = (PvGetClipboardText(nullptr, Text) ? Escaped(AnsiToUtf8(Text)) : std::string("%")) + "\n";
  } else {
    return false;
  }
  return true;
}

bool MakeSample(const std::string& File) {
  sqlite3* Db = nullptr;
  bool Ok = sqlite3_open(File.c_str(), &Db) == SQLITE_OK &&
            sqlite3_exec(Db, kSampleSql, nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!Ok) std::fprintf(stderr, "pv_bookform: cannot make %s: %s\n", File.c_str(), sqlite3_errmsg(Db));
  sqlite3_close(Db);
  return Ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::strncmp(argv[1], "--", 2) == 0) {
    std::fprintf(stderr, "usage: %s FILE.db\n", argv[0]);
    return 2;
  }
  const std::string File = argv[1];
  if (!std::filesystem::exists(File) && !MakeSample(File)) return 1;
  try {
    DesktopBackend& Backend = DesktopBackend::Install();
    InitProgram();
    gForm = new TForm(Application, 0);
    Application->SetMainForm(gForm);
    gForm->SetCaption(Utf8ToAnsi("书目"));
    gForm->SetBounds(20, 20, 1000, 700);
    const TBookForm F = OpenBookForm(gForm, File, true);
    gGrid = F.Grid;
    gBooks = F.Books;
    gForm->Show();
    StartProbe(Backend, &Answer);
    Application->Run();
    FinalizeProgram();
  } catch (const std::exception& E) {
    std::fprintf(stderr, "pv_bookform: %s\n", E.what());
    return 1;
  }
  return 0;
}
