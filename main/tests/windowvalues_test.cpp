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
      // Faults the check finds, not mended yet.
      {"TkxDockingManager", "*", "fault: a fresh manager writes its defaults (Color, Options, ViewStyle, the default "
                                 "site properties), and Font values described or written are lost"},
      {"TkxDockSite", "Color", "fault: a described colour is not written"},
      {"TkxDockSite", "Font.*", "fault: a described font is not written"},
      {"TkxBarDockControl", "*", "fault: a fresh one writes Align; a described Color and ParentColor are lost"},
      {"TkxBarManager", "UseSystemFont", "fault: a fresh manager writes UseSystemFont = True"},
      {"TkxDBInspector", "DividerPos", "fault: a fresh inspector writes DividerPos"},
      {"TkxDBInspector", "RowHeight", "fault: a row height set or described is not written"},
      {"TkxFlowChart", "Options", "fault: a fresh chart writes its Options"},
      {"TkxDbOrgChart", "Options", "fault: a fresh chart writes its Options"},
      {"TuxGridTableView", "OptionsSelection.HideFocusRectOnExit", "fault: the value set or described is not written"},
      {"TuxRadioButton", "TabStop", "fault: a tab stop set or described is lost once the window is made"},
      {"TuxCheckBox", "Style.Color", "fault: a described style colour is lost"},
      {"TuxRadioGroup", "Style.Color", "fault: a described style colour is lost"},
      {"TDBTxtEdit", "Font.Height", "fault: a described font height is not written"},
      {"TTxtExporterRTF", "Color", "fault: a fresh exporter writes Color"},
      {"TTxtExporterRTF", "DefaultFilter", "fault: a fresh exporter writes DefaultFilter"},
      {"TTxtExporterRTF", "Title", "fault: a fresh exporter writes Title"},
      {"TTxtExporterHTML", "Color", "fault: a fresh exporter writes Color"},
      {"TTxtExporterHTML", "DefaultFilter", "fault: a fresh exporter writes DefaultFilter"},
      {"TTxtExporterHTML", "Title", "fault: a fresh exporter writes Title"},
      {"TTxtBaseCompletionProposal", "EndOfTokenChr", "fault: a fresh one writes EndOfTokenChr"},
      {"TTxtCompletionProposal", "TriggerChars", "fault: a fresh one writes TriggerChars"},
      {"TTxtAutoComplete", "EndOfTokenChr", "fault: a fresh one writes EndOfTokenChr"},
      {"TTxtAutoComplete", "Options", "fault: a fresh one writes Options = []"},
      {"TuxEditRepositoryImageItem", "Properties.GraphicClassName", "names a registered picture class"},
      {"TuxEditRepositoryBlobItem", "Properties.PictureGraphicClassName", "names a registered picture class"},
      {"TuxEditRepositoryLookupComboBoxItem", "Properties.ListFieldIndex", "an index into the list fields"},
  };
  Exemptions.insert(Exemptions.end(), Libraries.begin(), Libraries.end());
  ExpectValuesOutliveTheWindow(ComponentLibraryClasses(), Exemptions, [](TForm* F) {
    F->Show();
    Application->ProcessMessages();
  });
  FinalizeProgram();
}

}  // namespace
