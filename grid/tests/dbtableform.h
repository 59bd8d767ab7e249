// A form with a grid whose DB table view shows every field of one table of a
// SQLite file, keyed by "id": the connection, the table (open), the data
// source, the grid filling the form and the view, no group-by box and no
// immediate editor. The form is shown; it owns everything.
#pragma once
#include <memory>
#include <string>

#include "grid/tests/dbgridunits.h"
#include "grid/uxgriddbtable.h"
#include "grid/uxgridtablectl.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/dlgscript.h"
#include "platform/controls/forms.h"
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

// A test over such a form on a file of type TFile (made fresh for each test,
// with its path in File): the grid units and dialogs set up, the form shown by
// OpenForm and freed with the file after the test.
template <class TFile>
class TDBTableFormTest : public CtlTest, protected TDBTableForm {
 protected:
  std::unique_ptr<TFile> Db;

  void SetUp() override {
    CtlTest::SetUp();
    Db = std::make_unique<TFile>();
    InitDialogs();
    InitDBGridUnits();
    ClearDialogLog();
  }
  // Builds the form; it is shown by ShowForm.
  void OpenForm(const char* TableName, const char* ViewName, int Width, int Height) {
    static_cast<TDBTableForm&>(*this) = OpenDBTableForm(Db->File, TableName, ViewName, Width, Height);
  }
  void ShowForm() {
    Form->Show();
    Pump();
  }
  void TearDown() override {
    delete Form;
    ClearDialogAnswers();
    ClearDialogLog();
    SetMessageBoxProc(nullptr);
    FinalizeDBGridUnits();
    Db.reset();
    CtlTest::TearDown();
  }

  TuxGridDBDataController* DC() const { return View->DataController(); }
  TuxGridTableController* C() const { return static_cast<TuxGridTableController*>(View->Controller()); }
  void Press(unsigned Key, unsigned Modifiers = 0) {
    hb->Key(Key, Modifiers);
    Pump();
  }
  // The focus on the cell of Column in Row, the site focused, no editor yet.
  void FocusCell(int Row, int Column) {
    Grid->SizeChanged();
    Pump();
    View->Site()->SetFocus();
    DC()->ChangeFocusedRowIndex(Row);
    View->Columns(Column)->Focus();
    Pump();
  }
};
