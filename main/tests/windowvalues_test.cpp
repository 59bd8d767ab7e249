// Each published value of every class the component libraries register, set
// in code before the window exists or read from a window description,
// outlives the making of the window and is written back; a fresh component
// writes none of them.
#include <gtest/gtest.h>

#include <algorithm>

#include "editors/tests/publishedwindow.h"
#include "main/startup.h"
#include "main/tests/windowvalueshosts.h"
#include "platform/backend/headless/headless.h"

namespace {

// Classes that are never written as objects of their own (with the classes
// that inherit from them when WithHeirs), with the reason.
const struct {
  const char* Class;
  bool WithHeirs;
  const char* Reason;
} kNeverWritten[] = {
    {"TuxInnerListBox", true, "the inner list of a list editor: made by its editor, which writes its values as its own"},
    {"TkxPopupPickListBox", true, "the list of a pick editor's pop-up: made when it drops down, never written"},
    {"TkxContainerDockSite", false, "the common base of the containers: docking makes only their horizontal, "
                                    "vertical and tab kinds"},
    {"TkxSideContainerDockSite", false, "the common base of the side containers: docking makes only the horizontal "
                                        "and vertical ones"},
};

bool NeverWritten(TClass C) {
  for (const auto& N : kNeverWritten)
    for (TClass A = C; A; A = N.WithHeirs ? A->Parent : nullptr)
      if (A->Name == AnsiString(N.Class)) return true;
  return false;
}

// The classes of the component libraries (not the platform's, not the
// program's own windows), less the unpublished bases named "...Custom...".
std::vector<TClass> ComponentLibraryClasses() {
  std::vector<TClass> Out;
  for (TClass C : GetRegisteredClasses()) {
    if (NeverWritten(C)) continue;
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

// The program, started once for the tests of this process.
class ProgramEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    HeadlessBackend::Install();
    InitProgram();
    RegisterWindowValuesForm();
  }
  void TearDown() override { FinalizeProgram(); }
};
const auto* const kProgram = ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

TEST(WindowValues, EveryLibraryClassKeepsItsPublishedValues) {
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
      {"TkxCustomDockControl", "Color", "follows the docking manager's colour while ManagerColor is set"},
      {"TkxCustomDockControl", "Font.*", "follows the docking manager's font while ManagerFont is set"},
      {"TkxContainerDockSite", "Visible", "a container is shown exactly while it has a valid child"},
      {"TkxFloatDockSite", "Visible", "a floating site is shown exactly while its child is"},
      {"TkxSideContainerDockSite", "ActiveChildIndex", "a side container has no active child: its index reads -1"},
      {"TkxBarButton", "Down", "only a button of ButtonStyle bsChecked is down"},
      {"TkxBarButton", "GroupIndex", "only a button of ButtonStyle bsChecked is in a group"},
      {"TkxBarLargeButton", "ImageIndex", "while SyncImageIndex is set it is LargeImageIndex, written under that name"},
      {"TkxBarCustomCombo", "ItemIndex", "an index into the items: a fresh combo has none"},
      {"TkxBarDateCombo", "Text", "the date's text, stored only with DateOnStart bdsCustom: else the start date decides it"},
      {"TuxCustomGridTableItem", "DataBinding.ValueType", "names a registered value type"},
      {"TuxCustomGridTableItem", "PropertiesClassName", "names a registered editor kind"},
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
      {"TkxDockingManager", "Color", "declared without a default", true},
      {"TkxDockingManager", "Options", "declared without a default", true},
      {"TkxDockingManager", "ViewStyle", "declared without a default", true},
      {"TkxBarManager", "UseSystemFont", "declared without a default", true},
      {"TkxBarDockControl", "Align", "declared without a default", true},
      {"TkxDBInspector", "DividerPos", "declared without a default", true},
      {"TkxFlowChart", "Options", "declared without a default", true},
      {"TkxDbOrgChart", "Options", "declared without a default", true},
      {"TTxtCustomExporter", "Color", "declared without a default", true},
      {"TTxtCustomExporter", "DefaultFilter", "a text without a default: written", true},
      {"TTxtCustomExporter", "Title", "a text without a default: written", true},
      {"TTxtBaseCompletionProposal", "EndOfTokenChr", "a text without a default: written", true},
      {"TTxtCompletionProposal", "TriggerChars", "a text without a default: written", true},
      {"TTxtAutoComplete", "EndOfTokenChr", "a text without a default: written", true},
      {"TkxBarItem", "Category", "declared without a default", true},
      {"TkxBarItem", "Visible", "declared without a default", true},
      {"TkxBarPopupMenu", "UseOwnFont", "declared without a default", true},
      {"TkxBarColorCombo", "Color", "declared without a default", true},
      {"TkxBarWindowItem", "Text", "a text without a default: written", true},
      {"TkxBarTreeViewCombo", "Indent", "declared without a default", true},
      {"TkxCustomDockControl", "AllowFloating", "declared without a default", true},
      {"TkxCustomDockControl", "AutoHide", "declared without a default", true},
      {"TkxContainerDockSite", "ActiveChildIndex", "declared without a default", true},
      {"TuxGridColumn", "Visible", "declared without a default: always written, but for the preview column", true},
      {"TkxFloatDockSite", "FloatLeft", "declared without a default", true},
      {"TkxFloatDockSite", "FloatTop", "declared without a default", true},
      {"TkxFloatDockSite", "FloatWidth", "declared without a default", true},
      {"TkxFloatDockSite", "FloatHeight", "declared without a default", true},
      // Derived: a layout site shows while what it holds shows.
      {"TkxLayoutDockSite", "Visible", "derived from the controls it holds"},
  };
  Exemptions.insert(Exemptions.end(), Libraries.begin(), Libraries.end());
  // Every host builds classes of the check.
  const std::vector<TClass> Classes = ComponentLibraryClasses();
  for (const TWindowValueHost& H : WindowValueHosts())
    EXPECT_TRUE(std::any_of(Classes.begin(), Classes.end(),
                            [&](TClass C) {
                              for (TClass A = C; A; A = A->Parent)
                                if (A->Name == AnsiString(H.Base)) return true;
                              return false;
                            }))
        << H.Base;
  ExpectValuesOutliveTheWindow(Classes, Exemptions, [](TForm* F) {
    F->Show();
    Application->ProcessMessages();
  }, WindowValueHosts());
}

}  // namespace

namespace {

// A data-aware text editor (which follows its parent's font) whose only own
// value is its font height, on forms whose font is not the editor's: the
// height is read, kept once shown, written back (unless it is the editor's
// own 10-point height, which is not stored) and read again, even when it is
// the height the form's font has.
TEST(WindowValues, DataAwareTextEditorKeepsAFontHeightGivenAlone) {
  for (const char* Height : {"-11", "-12", "-13", "-14", "-20", "13"}) {
    SCOPED_TRACE(Height);
    for (const char* FormFont : {"", "  Font.Height = -11\n  Font.Name = 'Tahoma'\n", "  Font.Height = -13\n"}) {
      SCOPED_TRACE(FormFont);
      const AnsiString Text = AnsiString("object Form1: TWindowValuesForm\n  Left = 50\n  Top = 50\n  Width = 400\n"
                                         "  Height = 300\n") + FormFont +
                              "  object C1: TDBTxtEdit\n    Font.Height = " + Height + "\n  end\nend\n";
      std::unique_ptr<TComponent> F(ReadComponentFromText(Text, nullptr));
      static_cast<TForm*>(F.get())->Show();
      Application->ProcessMessages();
      EXPECT_EQ(GetPropText(F->FindComponent("C1"), "Font.Height"), AnsiString(Height));
      const AnsiString Written = WriteComponentToText(F.get());
      EXPECT_EQ(window_values::WritesPath(Written, "Font.Height"), AnsiString(Height) != "-13") << Written;
      EXPECT_TRUE(window_values::WritesPath(Written, "ParentFont")) << Written;
      std::unique_ptr<TComponent> Again(ReadComponentFromText(Written, nullptr));
      static_cast<TForm*>(Again.get())->Show();
      Application->ProcessMessages();
      EXPECT_EQ(GetPropText(Again->FindComponent("C1"), "Font.Height"), AnsiString(Height));
    }
  }
}

}  // namespace
