// A grid over a SQLite file as a data-entry form shows it: books with their
// chapters as a detail level, the indicator with the columns pop-up, the
// group-by box, the filter bar, a footer with a sum and the navigator. Its
// steps aim at the zones the view's hit tests find on screen; another program
// adds and changes rows in the file.
#include <sqlite3.h>

#include "explore/hosts/gridzones.h"
#include "explore/hosts/hosts.h"
#include "grid/uxgridcolumns.h"
#include "grid/uxgriddbtable.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxgridtableview.h"
#include "platform/db/ado.h"
#include "platform/db/sqlite_wrap.h"
#include "platform/rtl/strings.h"

namespace {

// Shows books and their chapters from a generated SQLite file as a master and a detail view in one
// grid, and proposes steps on it. Build fills the file, opens both tables over one connection and
// links the chapters to the books by key. AddSteps takes its mouse and key steps from the zones
// helper and adds SQL and property steps of its own. The MayWrite methods name the rows or whole
// tables that a step may change, looking at the view under the step and at the focused one.
class TGridBooksHost : public TExpHost {
 public:
  void Build(TExpContext& Ctx) override {
    FFile = Ctx.Dir() + "/books.db";
    {
      // The inner block destroys this connection before the grid's own one opens the file.
      std::unique_ptr<pvsql::Db> Db = pvsql::Db::Create(FFile);
      // The data is computed from the row number, so it is the same on each run. Book 1 gets the
      // price 10 + 7919 / 100 = 89.19, the stock 13 and the date 37 days after the first of
      // January 2000. Chapters number 1 + i % 3, so books 1, 2 and 3 have two, three and one.
      Db->Exec(
          "CREATE TABLE 书 (id INTEGER PRIMARY KEY, 标题 TEXT(60), 作者 TEXT(20), 日期 DATE, 价格 CURRENCY, "
          "库存 INTEGER, 已读 BOOLEAN);"
          "CREATE TABLE 章 (id INTEGER PRIMARY KEY, 书id INTEGER, 序号 INTEGER, 章名 TEXT(40));"
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
          "INSERT INTO 书 SELECT i, '书' || i, substr('鲁迅老舍巴金冰心', 1 + (i % 4) * 2, 2), "
          "date('2000-01-01', '+' || ((i * 37) % 9000) || ' days'), round(10 + ((i * 7919) % 9000) / 100.0, 2), "
          "(i * 13) % 500, i % 3 = 0 FROM n;"
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40), k(j) AS (VALUES (1), (2), "
          "(3)) INSERT INTO 章 (书id, 序号, 章名) SELECT i, j, '第' || j || '章' FROM n, k WHERE j <= 1 + i % 3;");
    }
    FForm = NewObject<TForm>(Application, 0);
    FForm->SetName("BookForm");
    FForm->SetBounds(40, 40, 900, 520);
    auto* Conn = NewObject<TADOConnection>(FForm);
    Conn->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + FFile);
    FGrid = NewObject<TuxGridControl>(FForm);
    FGrid->SetName("Grid");
    FGrid->SetParent(FForm);
    FGrid->SetAlign(alClient);
    // View attaches to FGrid and both helpers create their objects under FForm, so grid and form
    // have to exist by now.
    FBooks = View("tvBooks", Table(Conn, "书", ""));
    FGrid->RootLevel()->Add()->SetGridView(FBooks);
    // The index starts with the key of the book, so one book's chapters lie together, and orders
    // them by number within it.
    FChapters = View("tvChapters", Table(Conn, "章", "书id;序号"));
    // The detail key is matched with the master's id: the row of book 2 opens the chapters whose
    // 书id is 2.
    FChapters->DataController()->SetDetailKeyFieldNames(Utf8ToAnsi("书id"));
    FChapters->DataController()->SetMasterKeyFieldNames("id");
    // Items(0) is the level added for the books above; adding the chapters under it, not under the
    // root, makes them its detail.
    FGrid->RootLevel()->Items(0)->Add()->SetGridView(FChapters);
    FBooks->OptionsView()->SetIndicator(true);
    FBooks->OptionsView()->SetGroupByBox(true);
    FBooks->OptionsView()->SetFooter(true);
    FBooks->TableOptionsView()->SetNavigator(true);
    FBooks->FilterBox()->SetVisible(fvAlways);
    FBooks->OptionsCustomize()->SetItemsQuickCustomization(true);
    // The columns exist because View has created them from the table's fields; the test covers a
    // field that is not found.
    if (TuxGridColumn* Price = FBooks->GetColumnByFieldName(Utf8ToAnsi("价格")))
      Price->Summary()->SetFooterKind(skSum);
    FForm->Show();
  }
  std::vector<HWND> Windows() override { return {FForm->Handle()}; }
  TComponent* Root() override { return FForm; }
  std::vector<std::string> Files() override { return {FFile}; }
  // Hit tests ask the book view alone, so this is no way to name a zone of a chapter view.
  std::string ZoneAt(int X, int Y) override { return TExpGridZones::ZoneAt(FBooks, X, Y); }
  void MayWriteBefore(TExpContext& Ctx, const TExpStep& Step, TExpWrites& Out) override {
    // MayWrite asks the same again; the two answers can differ if the grid has scrolled or changed
    // in between.
    TExpGridZones::RowUnder(FBooks, "书", Step, Out);
  }
  // A double click on the navigator's delete button deletes two records, the
  // second one current only between the clicks.
  void MayWrite(TExpContext& Ctx, const TExpStep& Step, TExpWrites& Out) override {
    // The step's first two arguments are the screen point that ZoneAt expects. Whole tables are
    // entered here, not single rows, and the chapters go in along with the books.
    if (Step.Kind == "dclick" && ZoneAt(Step.Int(0), Step.Int(1)) == "TuxGridNavigatorHitTest")
      Out.Tables.insert({"书", "章"});
    TExpGridZones::RowUnder(FBooks, "书", Step, Out);
    FZones.DeletedRows(FBooks, "书", Step, Out);
    // the Delete key in a book's chapters deletes theirs
    TuxCustomGridView* Focused = FGrid->FocusedView();
    // The grid has two levels, so a focused view other than the book view is taken as one of
    // chapters. With the books focused null is passed, and the call is still made.
    FChapterRows.DeletedRows(Focused != FBooks ? Focused : nullptr, "章", Step, Out);
  }
  std::vector<TExpAllowed> Allowed() override {
    std::vector<TExpAllowed> A = ExpGridRecordMessages("a number, currency or date cell", "a title, author or chapter cell");
    for (const TExpAllowed& R :
         ExpRowChangedElsewhere("a row posted whose typed column the second connection changed since it was read"))
      A.push_back(R);
    return A;
  }

  void AddSteps(TExpContext& Ctx, std::vector<std::pair<TExpStep, int>>& Out) override {
    // a point of a zone the view's hit tests find, zones chosen alike
    FZones.AddSteps(FBooks, Ctx, Out, 30, 6, 6);
    // The inserts give no id, so they can run again and add another row each time. The update
    // turns the title of book 3 into 改名3. On an empty chapter table max(id) is null, which equals
    // nothing, so the delete then removes no row.
    static const char* const kSql[] = {
        "INSERT INTO 章 (书id, 序号, 章名) VALUES (2, 9, '外来')",
        "UPDATE 书 SET 标题 = '改名' || id WHERE id = 3",
        "INSERT INTO 书 (标题, 作者, 价格) VALUES ('外来书', '鲁迅', 9.5)",
        "DELETE FROM 章 WHERE id = (SELECT max(id) FROM 章)",
    };
    TExpStep Q;
    Q.Kind = "sql";
    Q.Args = {"0", kSql[Ctx.Below(int(std::size(kSql)))]};
    Out.push_back({Q, 2});
    // The indicator has no False entry, so its True only repeats what Build has set.
    static const char* const kProps[][3] = {
        {"tvBooks", "OptionsView.GroupByBox", "False"}, {"tvBooks", "OptionsView.GroupByBox", "True"},
        {"tvBooks", "OptionsView.Footer", "False"},     {"tvBooks", "OptionsView.Footer", "True"},
        {"tvBooks", "OptionsView.Indicator", "True"},   {"tvBooks", "OptionsView.GridLines", "glNone"},
        {"tvBooks", "OptionsView.GridLines", "glBoth"},
    };
    const auto& P = kProps[Ctx.Below(int(std::size(kProps)))];
    TExpStep Pr;
    Pr.Kind = "prop";
    Pr.Args = {P[0], P[1], P[2]};
    Out.push_back({Pr, 2});
  }

 private:
  TADOTable* Table(TADOConnection* Conn, const char* Name, const char* Index) {
    auto* T = NewObject<TADOTable>(FForm);
    T->SetConnection(Conn);
    T->SetTableName(Utf8ToAnsi(Name));
    // An empty string means no index, but the pointer itself must not be null. The table is
    // returned closed; View opens it.
    if (*Index) T->SetIndexFieldNames(Utf8ToAnsi(Index));
    return T;
  }
  TuxGridDBTableView* View(const char* Name, TADOTable* T) {
    auto* Source = NewObject<TDataSource>(FForm);
    Source->SetDataSet(T);
    auto* V = NewObject<TuxGridDBTableView>(FForm);
    V->SetName(Name);
    V->SetControl(FGrid);
    // Opened before CreateAllItems below, which makes its columns from the fields of the open
    // table. The key name is fixed, so a table passed in needs an id column.
    T->Open();
    V->DataController()->SetKeyFieldNames("id");
    V->DataController()->SetDataSource(Source);
    V->DataController()->CreateAllItems();
    return V;
  }

  std::string FFile;
  TForm* FForm = nullptr;
  TuxGridControl* FGrid = nullptr;
  TuxGridDBTableView* FBooks = nullptr;
  TuxGridDBTableView* FChapters = nullptr;
  // Two objects of the same make, so that deletions in the books and in the chapters are followed
  // apart.
  TExpGridZones FZones{7};
  TExpGridZones FChapterRows{7};  // what a deletion in the focused chapters' view takes
};

}  // namespace

std::unique_ptr<TExpHost> MakeGridBooksHost() { return std::make_unique<TGridBooksHost>(); }
