// The editor kinds inside grid cells: a DB table view over a SQLite table
// whose columns each take another editor (text, hyperlink, check box, image
// combo with pictures, combo, spin, date, time, currency, calculator, memo,
// MRU), rows highlighted and focused cell by cell as the user clicks, tabs
// and types through them.
#include "editors/uxcombobox.h"
#include "editors/uximagecombobox.h"
#include "explore/hosts/gridzones.h"
#include "explore/hosts/hosts.h"
#include "explore/hosts/pictures.h"
#include "grid/uxgridcolumns.h"
#include "grid/uxgriddbtable.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxgridtableview.h"
#include "platform/controls/imglist.h"
#include "platform/db/ado.h"
#include "platform/db/sqlite_wrap.h"
#include "platform/rtl/strings.h"

namespace {

// Fills a SQLite table with thirty computed rows and shows it in a grid where most columns get an
// editor class chosen by name. Build goes from file to table to view, lets the view create its
// columns, and only then replaces their editors and fills the drop-down lists. The steps and the
// rows they may change both come from the zones helper, asked with the same view, so no other
// method needs to know the columns. The converter here turns the UTF-8 literals into the ANSI
// strings the controls take.
AnsiString A(const char* Utf8) { return Utf8ToAnsi(Utf8); }

class TGridCellsHost : public TExpHost {
 public:
  void Build(TExpContext& Ctx) override {
    FFile = Ctx.Dir() + "/cells.db";
    {
      // Destroyed at the end of the block, before the grid's connection opens the same file.
      std::unique_ptr<pvsql::Db> Db = pvsql::Db::Create(FFile);
      // Each value follows from the row number: row 1 gets chapter 2, the city 上海, the time
      // 12:31:00 and the price 1.25. Dividing by 4.0 rather than 4 keeps the fraction, 0.25 for
      // row 1 where whole numbers would give 0. The memo holds a carriage return and line feed, so
      // its cells have two lines.
      Db->Exec(
          "CREATE TABLE cells (id INTEGER PRIMARY KEY, 名称 TEXT(40), 链接 TEXT(80), 完成 BOOLEAN, 章节 INTEGER, "
          "城市 TEXT(20), 数量 INTEGER, 日期 DATE, 时间 TIME, 价格 CURRENCY, 计算 FLOAT, 备注 MEMO, 最近 TEXT(20));"
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30) "
          "INSERT INTO cells SELECT i, '名称' || i, 'http://127.0.0.1/' || i, i % 2, 1 + i % 3, "
          "substr('北京上海广州', 1 + (i % 3) * 2, 2), i * 3, date('2001-01-01', '+' || i || ' days'), "
          "'12:3' || (i % 10) || ':00', i * 1.25, i / 4.0, '第一行' || char(13, 10) || '第二行', '北京' FROM n;");
    }
    // Owned by the host; the image combo column is handed a plain pointer to it further down.
    FImages = ExpSquareImages();
    FForm = NewObject<TForm>(Application, 0);
    FForm->SetName("CellForm");
    FForm->SetBounds(30, 30, 1100, 480);
    auto* Conn = NewObject<TADOConnection>(FForm);
    Conn->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + FFile);
    auto* Table = NewObject<TADOTable>(FForm);
    Table->SetConnection(Conn);
    Table->SetTableName("cells");
    auto* Source = NewObject<TDataSource>(FForm);
    Source->SetDataSet(Table);
    FGrid = NewObject<TuxGridControl>(FForm);
    FGrid->SetName("Grid");
    FGrid->SetParent(FForm);
    FGrid->SetAlign(alClient);
    FView = NewObject<TuxGridDBTableView>(FForm);
    FView->SetName("tvCells");
    FView->SetControl(FGrid);
    FGrid->RootLevel()->Add()->SetGridView(FView);
    // The table has to be open before CreateAllItems, which takes the columns from its fields; the
    // loop below in turn looks those columns up.
    Table->Open();
    FView->DataController()->SetKeyFieldNames("id");
    FView->DataController()->SetDataSource(Source);
    FView->DataController()->CreateAllItems();
    FView->OptionsView()->SetIndicator(true);
    // The columns id and 名称 are not listed and keep the editor they were created with.
    const struct {
      const char* Field;
      const char* Properties;
    } Kinds[] = {
        {"链接", "TuxHyperLinkEditProperties"}, {"完成", "TuxCheckBoxProperties"},
        {"章节", "TuxImageComboBoxProperties"}, {"城市", "TuxComboBoxProperties"},
        {"数量", "TuxSpinEditProperties"},      {"日期", "TuxDateEditProperties"},
        {"时间", "TuxTimeEditProperties"},      {"价格", "TuxCurrencyEditProperties"},
        {"计算", "TuxCalcEditProperties"},      {"备注", "TuxMemoProperties"},
        {"最近", "TuxMRUEditProperties"},
    };
    for (const auto& K : Kinds) {
      TuxGridColumn* C = FView->GetColumnByFieldName(A(K.Field));
      // GetClass gives null for a class name that is not registered. Such a column, or one that is
      // not found, keeps its editor and the loop goes on with the next.
      if (!C || !GetClass(K.Properties)) continue;
      C->SetPropertiesClassName(K.Properties);
      // Properties is read after the class name is set, so it returns the object of the new class,
      // and the cast tells which kind it is.
      if (auto* P = dynamic_cast<TuxImageComboBoxProperties*>(C->Properties())) {
        P->SetImages(FImages.get());
        const char* Names[] = {"第一章", "第二章", "第三章"};
        for (int I = 0; I < 3; ++I) {
          TuxImageComboBoxItem* Item = P->Items()->Add();
          // The chapter column holds 1 + i % 3, that is 1 to 3, so each generated row finds an
          // item; the picture index runs from 0 to 2.
          Item->SetValue(Variant(I + 1));
          Item->SetDescription(A(Names[I]));
          Item->SetImageIndex(I);
        }
      } else if (auto* P = dynamic_cast<TuxComboBoxProperties*>(C->Properties())) {
        // The same three cities that the generated rows use, so their values are found in the
        // list.
        for (const char* S : {"北京", "上海", "广州"}) P->Items()->Add(A(S));
      }
    }
    FForm->Show();
  }
  std::vector<HWND> Windows() override { return {FForm->Handle()}; }
  TComponent* Root() override { return FForm; }
  std::vector<std::string> Files() override { return {FFile}; }
  std::string ZoneAt(int X, int Y) override { return TExpGridZones::ZoneAt(FView, X, Y); }
  void MayWriteBefore(TExpContext&, const TExpStep& Step, TExpWrites& Out) override {
    // Asked here and again in MayWrite; if the grid has moved in between, the two calls can find
    // different rows.
    TExpGridZones::RowUnder(FView, "cells", Step, Out);
  }
  void MayWrite(TExpContext&, const TExpStep& Step, TExpWrites& Out) override {
    TExpGridZones::RowUnder(FView, "cells", Step, Out);
    // Covers rows that go by deletion, which need not be the row under the step's point.
    FZones.DeletedRows(FView, "cells", Step, Out);
  }
  std::vector<TExpAllowed> Allowed() override {
    // No entry for rows changed by a second connection, as AddSteps here offers no SQL step.
    return ExpGridRecordMessages("a cell of a number, currency, date or time column", "a text or link cell");
  }
  void AddSteps(TExpContext& Ctx, std::vector<std::pair<TExpStep, int>>& Out) override {
    // Takes its steps from the zones helper alone; unlike the book grid it adds no property steps,
    // so the view's options stay as Build set them unless the user's steps change them.
    FZones.AddSteps(FView, Ctx, Out, 30, 5, 0);
  }

 private:
  std::string FFile;
  std::unique_ptr<TCustomImageList> FImages;
  TForm* FForm = nullptr;
  TuxGridControl* FGrid = nullptr;
  TuxGridDBTableView* FView = nullptr;
  TExpGridZones FZones{9};
};

}  // namespace

// The class is local to this source, so this is how other code gets the host. It comes back
// unbuilt, with its form, grid and view pointers null until Build runs.
std::unique_ptr<TExpHost> MakeGridCellsHost() { return std::make_unique<TGridCellsHost>(); }
