/*
 * Renames novel tables through the story window's own alias data source, so an edit here lands in
 * the dataset that window reads. Each showing binds the controls before the modal loop, then
 * stores a pending name and updates the picker. Registration and the hook must run beforehand for
 * the window's command to reach it.
 */
#include "app/storyname.h"

#include <memory>

#include "app/storywrite.h"
#include "platform/classes/typinfo.h"

void TStoryNameForm::Bind(TDataSource* AliasSource) {
  FolderTree->SetDataSource(AliasSource);
  DBText1->SetDataSource(AliasSource);
  DBEdit2->SetDataSource(AliasSource);
}

void TStoryNameForm::FormShow(TObject*) { FolderTree->FullExpand(); }

void TStoryNameForm::DBEdit2Exit(TObject*) {
  TDataSource* source = DBEdit2->DataSource();
  TDataSet* alias = source ? source->DataSet() : nullptr;
  if (!alias || !alias->Active()) return;
  // Post needs a row in edit or insert state; an untouched box skips it and still refreshes.
  if (alias->State() == dsEdit || alias->State() == dsInsert) alias->Post();
  FolderTree->Repaint();
  alias->Refresh();
}

void TStoryNameForm::SpeedButton1Click(TObject*) { Close(); }

void ShowStoryNameDialog(TStoryWrite* Window) {
  std::unique_ptr<TStoryNameForm> dialog(NewObject<TStoryNameForm>(Application));
  dialog->Bind(Window->ClientUserAliseDS);
  dialog->ShowModal();
  // A name typed and not left yet is stored as leaving the edit would.
  if (dialog->DBEdit2->DataLink()->IsModified()) {
    // Moves the typed text into the field, since the exit handler posts only what the dataset
    // holds.
    dialog->DBEdit2->DataLink()->UpdateRecord();
    dialog->DBEdit2Exit(dialog->DBEdit2);
  }
  // Looks the name up by the open novel's table name, not by the row selected in the dialog.
  Window->ShowNovelNameInPicker();
}

void RegisterStoryNameForm() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses({TStoryNameForm::StaticClass()});
  RegisterHandlers<TStoryNameForm>([](THandlerBuilder<TStoryNameForm>& h) {
    using F = TStoryNameForm;
    h.Field("FolderTree", &F::FolderTree);
    h.Field("DBText1", &F::DBText1);
    h.Field("DBEdit2", &F::DBEdit2);
    h.Field("SpeedButton1", &F::SpeedButton1);
    h.Handler("FormShow", &F::FormShow);
    h.Handler("DBEdit2Exit", &F::DBEdit2Exit);
    h.Handler("SpeedButton1Click", &F::SpeedButton1Click);
  });
}

void ProvideStoryNameDialog() { StoryWindowHooks().StoryName = ShowStoryNameDialog; }
