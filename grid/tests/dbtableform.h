// A form with a grid whose DB table view shows every field of one table of a
// SQLite file, keyed by "id": the connection, the table (open), the data
// source, the grid filling the form and the view, no group-by box and no
// immediate editor. The form is shown; it owns everything.
#pragma once
#include <string>

#include "grid/uxgriddbtable.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/db/ado.h"

struct TDBTableForm {
  TForm* Form = nullptr;
  TADOConnection* Conn = nullptr;
  TADOTable* Table = nullptr;
  TDataSource* Source = nullptr;
  TuxGridControl* Grid = nullptr;
  TuxGridDBTableView* View = nullptr;
};

inline TDBTableForm OpenDBTableForm(const std::string& File, const char* TableName, const char* ViewName, int Width,
                                    int Height) {
  TDBTableForm F;
  F.Form = new TForm(nullptr, 0);
  F.Form->SetBounds(40, 40, Width, Height);
  F.Conn = NewObject<TADOConnection>(F.Form);
  F.Conn->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + File);
  F.Table = NewObject<TADOTable>(F.Form);
  F.Table->SetConnection(F.Conn);
  F.Table->SetTableName(TableName);
  F.Source = NewObject<TDataSource>(F.Form);
  F.Source->SetDataSet(F.Table);
  F.Grid = NewObject<TuxGridControl>(F.Form);
  F.Grid->SetParent(F.Form);
  F.Grid->SetAlign(alClient);
  F.View = NewObject<TuxGridDBTableView>(F.Form);
  F.View->SetName(ViewName);
  F.View->SetControl(F.Grid);
  F.View->OptionsView()->SetGroupByBox(false);
  F.Grid->RootLevel()->Add()->SetGridView(F.View);
  F.Table->Open();
  TuxGridDBDataController* DC = F.View->DataController();
  DC->SetKeyFieldNames("id");
  DC->SetDataSource(F.Source);
  DC->CreateAllItems();
  F.View->OptionsBehavior()->SetImmediateEditor(false);
  return F;
}
