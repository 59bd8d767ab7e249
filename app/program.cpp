/*
 * Prepares the application object, lets the optional commands and dialogs register themselves,
 * then creates the long-lived forms. ProvideNovelReplace, for one, fills a story window hook, and
 * it does so before any form exists.
 */
#include "app/program.h"

#include "app/authorswords.h"
#include "app/copyfiles.h"
#include "app/designwindow.h"
#include "app/exportfiles.h"
#include "app/exportset.h"
#include "app/libdatamodule.h"
#include "app/libreplace.h"
#include "app/mainform.h"
#include "app/storydesign.h"
#include "app/narrativewindow.h"
#include "app/novelreplace.h"
#include "app/storyname.h"
#include "app/templatewindow.h"
#include "app/treecopyform.h"
#include "platform/controls/forms.h"

// Penvarro写作 and the maker's address.
const char* const kApplicationTitle = "Penvarro\xD0\xB4\xD7\xF7 - https://www.penvarro.org/";

void CreateWorkbench(int argc, const char* const* argv) {
  // Set before the forms are created, since the frame reads the installation root from these
  // arguments.
  Application->SetArgs(argc, argv);
  Application->Initialize();
  Application->SetTitle(kApplicationTitle);
  SpeakAuthorsWords();
  ProvideSettingsDialog();
  ProvideLibraryReplace();
  ProvideCopyWindow();
  ProvideStoryDesign();
  ProvideNovelReplace();
  ProvideStoryNameDialog();
  ProvideExportToFile();
  ProvideDesignWindow();
  ProvideNarrativeWindow();
  ProvideTemplateWindow();
  Application->CreateForm(LibDataModule);
  Application->CreateForm(MainForm);
  Application->CreateForm(TreeCopyForm);
  // Until this form exists, ReplaceInNovel returns at once.
  Application->CreateForm(ReplaceForm);
}
