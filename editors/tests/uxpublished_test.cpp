// The published names of the editors, read and written through window
// descriptions: each name loads, reads back what was written, is written
// back when it differs from its declared default and left out when it equals
// it; events bind to the form's handlers; the fake style controller loads and
// is never written.
#include <gtest/gtest.h>

#include "editors/tests/uxeditorstest.h"
#include "editors/uxbuttonedit.h"
#include "editors/uxcombobox.h"
#include "editors/uxhyperlinkedit.h"
#include "editors/uximagecombobox.h"
#include "editors/uxinnerlistbox.h"
#include "editors/uxmaskedit.h"
#include "editors/uxmemo.h"
#include "editors/uxmruedit.h"
#include "editors/uxpopupedit.h"
#include "editors/uxtextedit.h"
#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"

namespace {

class TPublishedForm : public TForm {
  PV_CLASS(TPublishedForm, TForm)
 public:
  explicit TPublishedForm(TComponent* AOwner) : TForm(AOwner, 0) {}
  void MouseEnter(TObject*, TControl*) {}
  void StartDock(TObject*, TDragObject*&) {}
  void EndDock(TObject*, TObject*, int, int) {}
  void NewLookupText(TObject*, const TCaption&) {}
};

void RegisterPublishedForm() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterClass(TPublishedForm::StaticClass());
  RegisterHandlers<TPublishedForm>([](THandlerBuilder<TPublishedForm>& h) {
    h.Handler("MouseEnter", &TPublishedForm::MouseEnter);
    h.Handler("StartDock", &TPublishedForm::StartDock);
    h.Handler("EndDock", &TPublishedForm::EndDock);
    h.Handler("NewLookupText", &TPublishedForm::NewLookupText);
  });
}

// A form with a style controller and one component of Class, with Line (a
// "Path = Value" entry, or nothing) among its values.
AnsiString Description(const char* Class, const AnsiString& Line) {
  AnsiString D =
      "object PublishedForm1: TPublishedForm\n"
      "  object StyleController1: TuxEditStyleController\n"
      "  end\n"
      "  object C1: ";
  D += Class;
  D += "\n";
  if (!Line.empty()) D += "    " + Line + "\n";
  D += "  end\nend\n";
  return D;
}

enum RowKind {
  kValue,      // Default (nullptr: none declared here) and another value
  kEvent,      // a handler of the form
  kLoadsOnly,  // read and read back; the writer decides on its own
  kNotStored,  // loads, never written
};

struct Row {
  const char* Class;
  const char* Path;
  RowKind Kind;
  const char* Default;
  const char* Other;
};

class PublishedNames : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    RegisterPublishedForm();
  }
};

}  // namespace

TEST_F(PublishedNames, EachNameLoadsAndIsWrittenAgainstItsDefault) {
  const Row Rows[] = {
      // containers and editors: the fake style controller
      {"TuxTextEdit", "FakeStyleController", kNotStored, nullptr, "StyleController1"},
      {"TuxMemo", "FakeStyleController", kNotStored, nullptr, "StyleController1"},
      {"TuxEditStyleController", "FakeStyleController", kNotStored, nullptr, "StyleController1"},
      // the edit style's border style under its own names
      {"TuxTextEdit", "Style.BorderStyle", kValue, nullptr, "ebsThick"},
      {"TuxTextEdit", "StyleFocused.BorderStyle", kValue, nullptr, "ebsOffice11"},
      {"TuxComboBox", "Style.BorderStyle", kValue, nullptr, "ebsSingle"},
      {"TuxEditStyleController", "Style.BorderStyle", kValue, nullptr, "ebs3D"},
      // the inner list box
      {"TuxCustomInnerListBox", "AutoCompleteDelay", kValue, "500", "250"},
      // the mouse entering and leaving every text editor
      {"TuxTextEdit", "OnMouseEnter", kEvent, nullptr, "MouseEnter"},
      {"TuxTextEdit", "OnMouseLeave", kEvent, nullptr, "MouseEnter"},
      {"TuxMaskEdit", "OnMouseEnter", kEvent, nullptr, "MouseEnter"},
      {"TuxMaskEdit", "OnMouseLeave", kEvent, nullptr, "MouseEnter"},
      {"TuxButtonEdit", "OnMouseEnter", kEvent, nullptr, "MouseEnter"},
      {"TuxComboBox", "OnMouseLeave", kEvent, nullptr, "MouseEnter"},
      {"TuxPopupEdit", "OnMouseEnter", kEvent, nullptr, "MouseEnter"},
      {"TuxHyperLinkEdit", "OnMouseLeave", kEvent, nullptr, "MouseEnter"},
      {"TuxMRUEdit", "OnMouseEnter", kEvent, nullptr, "MouseEnter"},
      {"TuxImageComboBox", "OnMouseLeave", kEvent, nullptr, "MouseEnter"},
      {"TuxMemo", "OnMouseEnter", kEvent, nullptr, "MouseEnter"},
      // the memo's docking events
      {"TuxMemo", "OnStartDock", kEvent, nullptr, "StartDock"},
      {"TuxMemo", "OnEndDock", kEvent, nullptr, "EndDock"},
      {"TuxMemo", "Properties.AutoSelect", kValue, "False", "True"},
      // text properties
      {"TuxTextEdit", "Properties.OnNewLookupDisplayText", kEvent, nullptr, "NewLookupText"},
      {"TuxTextEdit", "AutoSize", kValue, "True", "False"},
      {"TuxTextEdit", "BeepOnEnter", kValue, "True", "False"},
      {"TuxTextEdit", "Properties.AutoSelect", kValue, "True", "False"},
      {"TuxTextEdit", "Properties.BeepOnError", kValue, "False", "True"},
      {"TuxTextEdit", "Properties.CharCase", kValue, "ecNormal", "ecUpperCase"},
      {"TuxTextEdit", "Properties.ClearKey", kValue, "0", "16430"},
      {"TuxTextEdit", "Properties.EchoMode", kValue, "eemNormal", "eemPassword"},
      {"TuxTextEdit", "Properties.HideSelection", kValue, "True", "False"},
      {"TuxTextEdit", "Properties.ImeMode", kValue, "imDontCare", "imClose"},
      {"TuxTextEdit", "Properties.IncrementalSearch", kValue, "True", "False"},
      {"TuxTextEdit", "Properties.LookupItemsSorted", kValue, "False", "True"},
      {"TuxTextEdit", "Properties.OEMConvert", kValue, "False", "True"},
      {"TuxTextEdit", "Properties.ValidateOnEnter", kValue, "False", "True"},
      // mask edit
      {"TuxMaskEdit", "Properties.AlwaysShowBlanksAndLiterals", kValue, "False", "True"},
      {"TuxMaskEdit", "Properties.CaseInsensitive", kValue, "True", "False"},
      {"TuxMaskEdit", "Properties.IgnoreMaskBlank", kValue, "False", "True"},
      {"TuxMaskEdit", "Properties.MaskKind", kValue, "emkStandard", "emkRegExpr"},
      {"TuxMaskEdit", "Properties.ValidateOnEnter", kValue, "True", "False"},
      {"TuxMaskEdit", "Properties.OnNewLookupDisplayText", kEvent, nullptr, "NewLookupText"},
      // button edit
      {"TuxButtonEdit", "Properties.ClickKey", kValue, "16397", "16430"},
      {"TuxButtonEdit", "Properties.HideCursor", kValue, "False", "True"},
      {"TuxButtonEdit", "Properties.ViewStyle", kValue, "vsNormal", "vsHideCursor"},
      // combo box
      {"TuxComboBox", "Properties.AssignedValues.MaxLength", kLoadsOnly, "False", "True"},
      {"TuxComboBox", "Properties.DropDownAutoWidth", kValue, "True", "False"},
      {"TuxComboBox", "Properties.DropDownListStyle", kValue, "lsEditList", "lsFixedList"},
      {"TuxComboBox", "Properties.DropDownRows", kValue, "8", "12"},
      {"TuxComboBox", "Properties.DropDownSizeable", kValue, "False", "True"},
      {"TuxComboBox", "Properties.ImmediateDropDown", kValue, "True", "False"},
      {"TuxComboBox", "Properties.ImmediateUpdateText", kValue, "False", "True"},
      {"TuxComboBox", "Properties.ItemHeight", kValue, "0", "20"},
      {"TuxComboBox", "Properties.PopupAlignment", kValue, "taLeftJustify", "taRightJustify"},
      {"TuxComboBox", "Properties.PostPopupValueOnTab", kValue, "False", "True"},
      {"TuxComboBox", "Properties.Revertable", kValue, "False", "True"},
      {"TuxComboBox", "Properties.Sorted", kValue, "False", "True"},
      {"TuxComboBox", "Properties.ValidateOnEnter", kValue, "True", "False"},
      {"TuxComboBox", "Properties.OnNewLookupDisplayText", kEvent, nullptr, "NewLookupText"},
      // pop-up edit
      {"TuxPopupEdit", "Properties.AssignedValues.MaxLength", kLoadsOnly, "False", "True"},
      {"TuxPopupEdit", "Properties.ImmediatePopup", kValue, "True", "False"},
      {"TuxPopupEdit", "Properties.PopupAutoSize", kValue, "True", "False"},
      {"TuxPopupEdit", "Properties.PopupClientEdge", kValue, "False", "True"},
      {"TuxPopupEdit", "Properties.PopupHeight", kValue, "200", "300"},
      {"TuxPopupEdit", "Properties.PopupMinHeight", kValue, "100", "120"},
      {"TuxPopupEdit", "Properties.PopupMinWidth", kValue, "100", "120"},
      {"TuxPopupEdit", "Properties.PopupSizeable", kValue, "True", "False"},
      {"TuxPopupEdit", "Properties.PopupSysPanelStyle", kValue, "False", "True"},
      {"TuxPopupEdit", "Properties.PopupWidth", kValue, "250", "300"},
      {"TuxPopupEdit", "Properties.ValidateOnEnter", kValue, "True", "False"},
      // hyperlink, MRU and image combo
      {"TuxHyperLinkEdit", "Properties.AutoSelect", kValue, "False", "True"},
      {"TuxHyperLinkEdit", "Properties.ValidateOnEnter", kValue, "False", "True"},
      {"TuxMRUEdit", "Properties.ClickKey", kValue, "16397", "16430"},
      {"TuxMRUEdit", "Properties.DropDownRows", kValue, "8", "12"},
      {"TuxImageComboBox", "Properties.DropDownRows", kValue, "8", "12"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(testing::Message() << R.Class << "." << R.Path);
    const AnsiString Line = AnsiString(R.Path) + " = " + R.Other;
    // The name is published on its class, along its path.
    TComponent* F = nullptr;
    try {
      F = ReadComponentFromText(Description(R.Class, Line), nullptr);
    } catch (const Exception& E) {
      ADD_FAILURE() << "does not load: " << E.Message;
      continue;
    }
    ASSERT_NE(F, nullptr);
    TComponent* C = F->FindComponent("C1");
    ASSERT_NE(C, nullptr);
    // (Writing the fake style controller does nothing: it reads the style's own.)
    EXPECT_EQ(GetPropText(C, R.Path), R.Kind == kNotStored ? AnsiString() : AnsiString(R.Other));
    AnsiString Out = WriteComponentToText(F);
    const bool Written = Out.find("    " + Line + "\n") != AnsiString::npos;
    if (R.Kind == kValue || R.Kind == kEvent) {
      EXPECT_TRUE(Written) << Out;
    }
    if (R.Kind == kNotStored) {
      EXPECT_EQ(Out.find(AnsiString(R.Path) + " ="), AnsiString::npos) << Out;
    }
    delete F;
    // A fresh component reads its declared default and does not write it.
    if (!R.Default) continue;
    F = ReadComponentFromText(Description(R.Class, ""), nullptr);
    C = F->FindComponent("C1");
    EXPECT_EQ(GetPropText(C, R.Path), AnsiString(R.Default));
    if (R.Kind == kValue) {
      EXPECT_EQ(WriteComponentToText(F).find(AnsiString(R.Path) + " ="), AnsiString::npos);
    }
    delete F;
  }
}

// A name the edit style does not know is refused with a clear error, and so
// is the container's name for a border style.
TEST_F(PublishedNames, UnknownValuesAreRefused) {
  for (const char* Line : {"Style.BorderStyle = cbsThick", "Style.NoSuchValue = 1", "NoSuchProperty = True"}) {
    SCOPED_TRACE(Line);
    EXPECT_THROW(delete ReadComponentFromText(Description("TuxTextEdit", Line), nullptr), Exception);
  }
}
