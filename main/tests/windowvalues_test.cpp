// Each published value of every class the component libraries register, set
// in code before the window exists or read from a window description,
// outlives the making of the window and is written back; a fresh component
// writes none of them.
#include <gtest/gtest.h>

#include "editors/tests/publishedwindow.h"
#include "main/startup.h"
#include "platform/backend/headless/headless.h"

namespace {

// Classes a description makes only inside their host, not alone on a form
// (there they are not read, or refuse the form as their parent), with the
// class (or base) and the reason.
const struct {
  const char* Base;
  const char* Reason;
} kInsideTheirHost[] = {
    {"TkxBarItem", "a bar item is read only into a form with a bar manager"},
    {"TkxBarGroup", "a bar group is read only into a form with a bar manager"},
    {"TkxBarPopupMenu", "a bar pop-up menu needs the form's bar manager"},
    {"TkxInspectorRow", "an inspector row is read only into an inspector"},
    {"TuxTabSheet", "a page is read only into a page control"},
    {"TuxGridLevel", "a grid level is read only into a grid"},
    {"TuxCustomGridTableItem", "a grid column is read only into a grid view"},
    {"TkxCustomDockSite", "a container, layout or floating site is made by docking, inside a dock site"},
    {"TkxDockPanel", "a dock panel's place is made by docking; alone it is not parented to a form"},
    {"TuxInnerListBox", "the inner list of a list editor: made and set by its editor"},
    {"TkxPopupPickListBox", "the list of a pick editor's pop-up: made and set by its editor"},
};

bool InsideTheirHost(TClass C) {
  for (TClass A = C; A; A = A->Parent)
    for (const auto& H : kInsideTheirHost)
      if (AnsiString(A->Name) == H.Base && !(AnsiString(H.Base) == "TkxCustomDockSite" && C->Name == AnsiString("TkxDockSite")))
        return true;
  return false;
}

// The classes of the component libraries (not the platform's, not the
// program's own windows) that a window description can make alone on a
// form, less the unpublished bases named "...Custom...".
std::vector<TClass> ComponentLibraryClasses() {
  std::vector<TClass> Out;
  for (TClass C : GetRegisteredClasses()) {
    if (InsideTheirHost(C)) continue;
    const AnsiString Name = C->Name;
    const bool Library = Name.rfind("Tux", 0) == 0 || Name.rfind("Tkx", 0) == 0 || Name.rfind("TTxt", 0) == 0 ||
                         Name.rfind("TDBTxt", 0) == 0;
    if (!Library || !C->Create || !C->InheritsFrom(TComponent::StaticClass()) ||
        C->InheritsFrom(TCustomForm::StaticClass()) || Name.find("Custom") != AnsiString::npos)
      continue;
    Out.push_back(C);
  }
  return Out;
}

TEST(WindowValues, EveryLibraryClassKeepsItsPublishedValues) {
  HeadlessBackend::Install();
  InitProgram();
  std::vector<TWindowValueExemption> Exemptions = EditorsMoreWindowValueExemptions();
  const std::vector<TWindowValueExemption> Libraries = {
      // Values another value decides.
      {"TuxStyle", "AssignedValues", "which values are assigned: it follows those values"},
      {"TTxtEdit", "Font.Pitch", "the text editor takes fixed-pitch fonts only"},
      {"TDBTxtEdit", "Font.Pitch", "the text editor takes fixed-pitch fonts only"},
      {"TkxBarManager", "Font.Height", "the bar manager's font is the system font while UseSystemFont is set"},
      {"TuxLookupComboBox", "Properties.ListFieldIndex", "an index into the list fields: a fresh editor has one"},
      {"TuxRadioButton", "TabStop", "a radio button's tab stop follows Checked: only the checked one is a tab stop"},
      {"TuxGridTableView", "OptionsSelection.HideFocusRectOnExit", "the other name of HideFocusRect, written under that one"},
      {"TkxDBInspector", "RowHeight", "a row height at the rows' text height is the automatic one, not stored"},
      {"TkxDockSite", "Color", "follows the docking manager's colour while ManagerColor is set"},
      {"TkxDockSite", "Font.*", "follows the docking manager's font while ManagerFont is set"},
      {"TkxDockingManager", "Default*",
       "the default site properties: their colour and font follow the manager's, their Dockable and ImageIndex "
       "are declared without a default"},
      {"TkxBarDockControl", "Color", "follows the bar manager's colour unless UseOwnColor is set"},
      {"TkxBarDockControl", "ParentColor", "follows the bar manager's colour unless UseOwnColor is set"},
      {"TuxEditRepositoryImageItem", "Properties.GraphicClassName", "names a registered picture class"},
      {"TuxEditRepositoryBlobItem", "Properties.PictureGraphicClassName", "names a registered picture class"},
      {"TuxEditRepositoryLookupComboBoxItem", "Properties.ListFieldIndex", "an index into the list fields"},
      // Values the library declares without a default: always written, as
      // its own descriptions hold them.
      {"TkxDockingManager", "Color", "declared without a default"},
      {"TkxDockingManager", "Options", "declared without a default"},
      {"TkxDockingManager", "ViewStyle", "declared without a default"},
      {"TkxBarManager", "UseSystemFont", "declared without a default"},
      {"TkxBarDockControl", "Align", "declared without a default"},
      {"TkxDBInspector", "DividerPos", "declared without a default"},
      {"TkxFlowChart", "Options", "declared without a default"},
      {"TkxDbOrgChart", "Options", "declared without a default"},
      {"TTxtCustomExporter", "Color", "declared without a default"},
      {"TTxtCustomExporter", "DefaultFilter", "a text without a default: written"},
      {"TTxtCustomExporter", "Title", "a text without a default: written"},
      {"TTxtBaseCompletionProposal", "EndOfTokenChr", "a text without a default: written"},
      {"TTxtCompletionProposal", "TriggerChars", "a text without a default: written"},
      {"TTxtAutoComplete", "EndOfTokenChr", "a text without a default: written"},
      // Faults the check finds, not mended yet.
      {"TDBTxtEdit", "Font.Height", "fault: a font height described alone reads, but is not written back"},
  };
  Exemptions.insert(Exemptions.end(), Libraries.begin(), Libraries.end());
  ExpectValuesOutliveTheWindow(ComponentLibraryClasses(), Exemptions, [](TForm* F) {
    F->Show();
    Application->ProcessMessages();
  });
  FinalizeProgram();
}

}  // namespace
