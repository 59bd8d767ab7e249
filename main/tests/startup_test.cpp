// The program's start-up and shut-down lists, run headless as `make run` runs
// them on a display: every library the program uses is ready after start-up,
// the framework among them, the workbench comes up from an installation laid
// out in a temporary folder, and shut-down releases what the framework made.
#include "main/startup.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <memory>
#include <utility>
#include <vector>

#include "framework/framework_init.h"
#include "framework/uxlookandfeel.h"
#include "framework/uxscrollbar.h"
#include "framework/uxthemes.h"
#include "framework/uxwinutils.h"
#include "grid/uxgridcolumns.h"
#include "grid/uxgriddbtable.h"
#include "platform/db/ado.h"
#include "grid/uxgridtable.h"
#include "grid/uxgridtableview.h"
#include "app/libdatamodule.h"
#include "data/data_init.h"
#include "data/uxdatastorage.h"
#include "editors/editors_init.h"
#include "editors/uxbutton.h"
#include "editors/uxcontainer.h"
#include "editors/uxeditrepository.h"
#include "data/uxdbdata.h"
#include "app/mainform.h"
#include "app/program.h"
#include "docking/kxdockmanager.h"
#include "treechart/fceditor.h"
#include "treechart/kxtreeview.h"
#include "editors/uxeditpaintutils.h"
#include "editors/uxformats.h"
#include "pagecontrol/pagecontrol_init.h"
#include "pagecontrol/uxpcpainter.h"
#include "platform/backend/headless/headless.h"
#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

namespace {

namespace fs = std::filesystem;

// An installation in a temporary folder: bin/ and the shipped data files.
struct Installation {
  std::string root;
  Installation() {
    std::string tmpl = (fs::temp_directory_path() / "pvmainXXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    root = tmpl + "/";
    const fs::path shipped = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "penvarro" / "data";
    fs::create_directories(root + "bin");
    fs::create_directories(root + "data");
    fs::copy_file(shipped / "lib.l", root + "data/lib.l");
    fs::copy_file(shipped / "template.te", root + "data/template.te");
  }
  ~Installation() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

// The editor kinds a column's properties are picked from keep their order by
// caption, sorted when the list is first read after start-up. (Called with the
// workbench up; the published names of every class are the census's,
// publishednames_test.cpp.)
void ExpectEditorKindsSortedByCaption() {
  TuxRegisteredClasses* kinds = uxGetEditPropertiesRegistry();
  ASSERT_GE(kinds->Count(), 4);
  for (int i = 1; i < kinds->Count(); ++i)
    EXPECT_LE(AnsiCompareText(kinds->GetDescription(i - 1), kinds->GetDescription(i)), 0)
        << kinds->GetDescription(i - 1) << " / " << kinds->GetDescription(i);
}

// The ink of a screen rectangle (pixels that differ from its commonest
// colour), cropped to the ink's own bounds: one string a row, '#' for ink.
std::vector<std::string> InkOf(HeadlessBackend& hb, const TRect& r) {
  std::map<std::uint32_t, int> counts;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) ++counts[hb.ScreenPixel(x, y)];
  std::uint32_t back = 0;
  int most = -1;
  for (const auto& [colour, n] : counts)
    if (n > most) back = colour, most = n;
  int left = r.right, right = r.left - 1, top = r.bottom, bottom = r.top - 1;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (hb.ScreenPixel(x, y) != back)
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  std::vector<std::string> ink;
  for (int y = top; y <= bottom; ++y) {
    std::string row;
    for (int x = left; x <= right; ++x) row += hb.ScreenPixel(x, y) != back ? '#' : '.';
    ink.push_back(row);
  }
  return ink;
}

// Unbound grid columns of the value types that have a default editor draw
// their values through that editor in the program's own start-up order: the
// check box's square, marked for True; the locale's date for a date and an
// SQL time stamp, and the currency text for an amount, each as a text column
// draws the same text. (Called with the workbench up.)
void ExpectUnboundColumnsDrawTheirValues(HeadlessBackend& hb) {
  auto* form = new TForm(Application, 0);
  form->SetBounds(200, 150, 760, 200);
  auto* grid = NewObject<TuxGridControl>(form);
  grid->SetParent(form);
  grid->SetAlign(alClient);
  auto* view = NewObject<TuxGridTableView>(form);
  view->SetControl(grid);
  grid->RootLevel()->Add()->SetGridView(view);
  view->OptionsView()->SetGridLines(glNone);
  const TDateTime day = EncodeDate(2024, 3, 5);
  const AnsiString date = "2024-3-5", amount = Utf8ToAnsi("￥1,234.50");
  enum { boolean, dateTime, currency, timeStamp, dateText, amountText };
  const struct {
    const char* type;
    Variant first, second;
  } kinds[] = {
      {"TuxBooleanValueType", Variant(true), Variant(false)},
      {"TuxDateTimeValueType", VarFromDateTime(day), VarFromDateTime(day + 1)},
      {"TuxCurrencyValueType", Variant(Currency::FromDouble(1234.5)), Variant(Currency::FromDouble(8))},
      {"TuxSQLTimeStampValueType", VarFromDateTime(day), VarFromDateTime(day + 1)},
      {"TuxStringValueType", Variant(date), Variant(date)},
      {"TuxStringValueType", Variant(amount), Variant(amount)},
  };
  for (const auto& k : kinds) {
    TuxGridColumn* c = view->CreateColumn();
    c->SetWidth(120);
    c->DataBinding()->SetValueType(k.type);
    if (AnsiString(k.type) == "TuxStringValueType") c->SetPropertiesClassName("TuxTextEditProperties");
  }
  TuxCustomDataController* dc = view->DataController();
  dc->SetRecordCount(2);
  for (int i = 0; i < int(std::size(kinds)); ++i) {
    dc->SetValue(0, i, kinds[i].first);
    dc->SetValue(1, i, kinds[i].second);
  }
  form->Show();
  Application->ProcessMessages();

  // Each cell's rectangle on the screen, as the view's hit tests find it.
  std::map<std::pair<int, int>, TRect> cells;
  TuxGridSite* site = view->Site();
  const TRect client = site->ClientRect();
  for (int y = client.top; y < client.bottom; ++y)
    for (int x = client.left; x < client.right; ++x) {
      auto* h = dynamic_cast<TuxGridRecordCellHitTest*>(view->ViewInfo()->GetHitTest(TPoint(x, y)));
      if (!h || !h->GridRecord() || !h->Item) continue;
      const TPoint p = site->ClientToScreen(TPoint(x, y));
      auto [it, fresh] = cells.try_emplace({h->GridRecord()->Index, h->Item->Index()}, TRect{p.x, p.y, p.x + 1, p.y + 1});
      TRect& r = it->second;
      r.left = std::min(r.left, p.x), r.top = std::min(r.top, p.y);
      r.right = std::max(r.right, p.x + 1), r.bottom = std::max(r.bottom, p.y + 1);
    }
  ASSERT_EQ(cells.size(), 2 * std::size(kinds));
  auto ink = [&](int row, int col) { return InkOf(hb, cells[{row, col}]); };
  const std::vector<std::string> marked = ink(0, boolean), empty = ink(1, boolean);
  ASSERT_FALSE(empty.empty()) << "the False cell shows its square";
  EXPECT_GE(empty.size(), 11u);
  EXPECT_EQ(empty.size(), empty[0].size()) << "a square";
  EXPECT_EQ(marked.size(), empty.size());
  EXPECT_NE(marked, empty) << "True is marked";
  EXPECT_FALSE(ink(0, dateText).empty());
  EXPECT_EQ(ink(0, dateTime), ink(0, dateText));
  EXPECT_EQ(ink(0, timeStamp), ink(0, dateText));
  EXPECT_FALSE(ink(0, amountText).empty());
  EXPECT_EQ(ink(0, currency), ink(0, amountText));
  delete form;
  Application->ProcessMessages();
}

// A grid bound to a table of a story file shows each field through the
// editor of its kind in the program's own start-up order: the check box for a
// Boolean, the date editor for a date and a time stamp, the time editor, the
// memo, the currency editor, the mask editor for text and numbers; every
// cell of the row draws its value. (Called with the workbench up.)
void ExpectDBColumnsTakeTheirFieldsEditors(HeadlessBackend& hb, const std::string& dir) {
  auto* form = new TForm(Application, 0);
  form->SetBounds(100, 120, 900, 200);
  sqlite3* db = nullptr;
  sqlite3_open((dir + "kinds.t").c_str(), &db);
  sqlite3_exec(db,
               "CREATE TABLE kinds (id INTEGER PRIMARY KEY, flag BOOLEAN, day DATE, stamp DATETIME, clock TIME, "
               "note MEMO, price CURRENCY, name TEXT(10), n INTEGER);"
               "INSERT INTO kinds VALUES (1, 1, '2024-03-05', '2024-03-05 10:20:00', '10:20:00', '笔记', 12.5, "
               "'黛玉', 7);",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
  auto* conn = NewObject<TADOConnection>(form);
  conn->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dir + "kinds.t");
  conn->LoginPrompt = false;
  auto* table = NewObject<TADOTable>(form);
  table->SetConnection(conn);
  table->SetTableName("kinds");
  auto* source = NewObject<TDataSource>(form);
  source->SetDataSet(table);
  auto* grid = NewObject<TuxGridControl>(form);
  grid->SetParent(form);
  grid->SetAlign(alClient);
  auto* view = NewObject<TuxGridDBTableView>(form);
  view->SetName("tvKinds");
  view->SetControl(grid);
  grid->RootLevel()->Add()->SetGridView(view);
  view->OptionsView()->SetGroupByBox(false);
  view->OptionsView()->SetGridLines(glNone);
  table->Open();
  view->DataController()->SetKeyFieldNames("id");
  view->DataController()->SetDataSource(source);
  view->DataController()->CreateAllItems();
  const std::map<std::string, const char*> kinds = {
      {"id", "TuxMaskEditProperties"},      {"flag", "TuxCheckBoxProperties"},  {"day", "TuxDateEditProperties"},
      {"stamp", "TuxDateEditProperties"},   {"clock", "TuxTimeEditProperties"}, {"note", "TuxMemoProperties"},
      {"price", "TuxCurrencyEditProperties"}, {"name", "TuxMaskEditProperties"}, {"n", "TuxMaskEditProperties"}};
  ASSERT_EQ(view->ColumnCount(), int(kinds.size()));
  for (int i = 0; i < view->ColumnCount(); ++i) {
    TuxGridDBColumn* c = view->Columns(i);
    c->SetWidth(90);
    const std::string field = c->DataBinding()->FieldName();
    ASSERT_TRUE(c->GetProperties()) << field;
    EXPECT_EQ(c->GetProperties()->ClassName(), kinds.at(field)) << field;
  }
  form->Show();
  Application->ProcessMessages();
  // Each cell's rectangle on the screen, as the view's hit tests find it.
  std::map<int, TRect> cells;
  TuxGridSite* site = view->Site();
  const TRect client = site->ClientRect();
  for (int y = client.top; y < client.bottom; y += 2)
    for (int x = client.left; x < client.right; x += 2) {
      auto* h = dynamic_cast<TuxGridRecordCellHitTest*>(view->ViewInfo()->GetHitTest(TPoint(x, y)));
      if (!h || !h->GridRecord() || !h->Item) continue;
      const TPoint p = site->ClientToScreen(TPoint(x, y));
      auto [it, fresh] = cells.try_emplace(h->Item->Index(), TRect{p.x, p.y, p.x + 1, p.y + 1});
      TRect& r = it->second;
      r.left = std::min(r.left, p.x), r.top = std::min(r.top, p.y);
      r.right = std::max(r.right, p.x + 2), r.bottom = std::max(r.bottom, p.y + 2);
    }
  ASSERT_EQ(cells.size(), kinds.size());
  for (const auto& [index, r] : cells)
    EXPECT_FALSE(InkOf(hb, TRect{r.left + 1, r.top + 1, r.right - 2, r.bottom - 2}).empty())
        << view->Columns(index)->DataBinding()->FieldName() << " draws nothing";
  delete form;
  Application->ProcessMessages();
}

TEST(ProgramStartUp, InitialisesTheFrameworkAndShutDownReleasesIt) {
  HeadlessBackend::Install();
  ASSERT_FALSE(FrameworkInitialised());
  InitProgram();

  // the framework's start-up ran: root look and feel, theme receiver, cursors,
  // and the classes and settings that descriptions name
  ASSERT_TRUE(FrameworkInitialised());
  ASSERT_NE(uxGetRootLookAndFeel(), nullptr);
  EXPECT_TRUE(IsWindow(kxThemeChangedReceiverWindow()));
  ASSERT_NE(Screen, nullptr);
  EXPECT_NE(Screen->Cursors(crUxDragCopy), Screen->Cursors(crDefault));
  EXPECT_NE(GetClass("TuxScrollBar"), nullptr);
  EXPECT_NE(GetPropInfo(TuxLookAndFeel::StaticClass(), "NativeStyle"), nullptr);
  // and the docking library's classes, for the windows' dock sites and panels
  EXPECT_NE(GetClass("TkxDockPanel"), nullptr);
  EXPECT_NE(GetClass("TkxDockingManager"), nullptr);
  // the page control and its painter styles
  EXPECT_TRUE(PageControlInitialised());
  EXPECT_NE(GetClass("TuxPageControl"), nullptr);
  ASSERT_NE(PaintersFactory(), nullptr);
  EXPECT_EQ(PaintersFactory()->Count(), 9);
  EXPECT_NE(GetClass("TkxFlowChart"), nullptr);
  EXPECT_NE(GetClass("TkxDbOrgChart"), nullptr);
  // the trees' drag-copy cursor and the flow-chart editor's zoom cursors
  EXPECT_NE(Screen->Cursors(crkxTreeDragCopy), Screen->Cursors(crDefault));
  EXPECT_NE(Screen->Cursors(crkxTreeDragCopy), Screen->Cursors(crDrag));
  EXPECT_NE(Screen->Cursors(crFcZoomIn), Screen->Cursors(crDefault));
  EXPECT_NE(Screen->Cursors(crFcZoomOut), Screen->Cursors(crFcZoomIn));
  // the data layer's value types, by caption
  EXPECT_TRUE(DataInitialised());
  EXPECT_EQ(uxGetValueTypeClassList()->ItemByCaption("Integer"), TuxIntegerValueType::Instance());
  // the dataset adapters, each list serving every data set
  ASSERT_NE(uxFilterOperatorAdapters(), nullptr);
  ASSERT_NE(uxDetailFilterAdapters(), nullptr);
  EXPECT_EQ(uxFilterOperatorAdapters()->Items(0)->DataSetClass(), TDataSet::StaticClass());
  // the editors' shared brush cache and format controller
  EXPECT_TRUE(uxSolidBrushCacheExists());
  ASSERT_TRUE(uxFormatControllerExists());
  EXPECT_EQ(uxGetFormatController()->StartOfWeek, 1);
  // the editor framework: the pop-up closing hooks and the window mapping
  EXPECT_TRUE(EditorsInitialised());
  EXPECT_EQ(PvHookCount(WH_CALLWNDPROC), 1);
  EXPECT_EQ(PvHookCount(WH_GETMESSAGE), 1);
  EXPECT_EQ(PvHookCount(WH_MOUSE), 1);
  EXPECT_EQ(DockingOwnerWindowHook, &uxGetPopupOwnerWindow);
  // the editors' classes, which the filter dialogs' descriptions name
  EXPECT_NE(GetClass("TuxButton"), nullptr);
  EXPECT_NE(GetPropInfo(TuxButton::StaticClass(), "DropDownMenu"), nullptr);

  // the workbench: the library module's controller sets the look of the
  // framework's controls, the frame comes up with the library open
  Installation inst;
  const std::string exe = inst.root + "bin/penvro";
  const char* argv[] = {exe.c_str()};
  CreateWorkbench(1, argv);
  ASSERT_NE(MainForm, nullptr);
  EXPECT_EQ(Application->MainForm(), MainForm);
  EXPECT_EQ(uxGetRootLookAndFeel()->Kind(), lfOffice11);
  EXPECT_NE(GetClass("TkxDockingManager"), nullptr);
  EXPECT_EQ(LibDataModule->DockingManager->ViewStyle(), vsOffice11);
  auto* bar = NewObject<TuxScrollBar>(MainForm);
  bar->SetParent(MainForm);
  EXPECT_EQ(bar->LookAndFeel()->Kind(), lfOffice11);
  MainForm->Show();
  Application->ProcessMessages();
  EXPECT_TRUE(IsWindowVisible(MainForm->Handle()));
  EXPECT_TRUE(LibDataModule->libTable->Active());
  ExpectEditorKindsSortedByCaption();
  ExpectUnboundColumnsDrawTheirValues(HeadlessBackend::Install());
  ExpectDBColumnsTakeTheirFieldsEditors(HeadlessBackend::Install(), inst.root);

  FinalizeProgram();
  EXPECT_FALSE(FrameworkInitialised());
  EXPECT_FALSE(DataInitialised());
  EXPECT_EQ(uxFilterOperatorAdapters(), nullptr);
  EXPECT_EQ(uxDetailFilterAdapters(), nullptr);
  EXPECT_FALSE(uxSolidBrushCacheExists());
  EXPECT_FALSE(uxFormatControllerExists());
  EXPECT_FALSE(EditorsInitialised());
  for (int type : {WH_CALLWNDPROC, WH_GETMESSAGE, WH_MOUSE}) EXPECT_EQ(PvHookCount(type), 0) << type;
  EXPECT_EQ(DockingOwnerWindowHook, nullptr);
  EXPECT_FALSE(PageControlInitialised());
  EXPECT_EQ(PaintersFactory(), nullptr);
  EXPECT_EQ(uxGetRootLookAndFeel(), nullptr);
  EXPECT_EQ(kxThemeChangedReceiverWindow(), nullptr);
  EXPECT_EQ(Application, nullptr);
}

}  // namespace
