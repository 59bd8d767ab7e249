// The published names of the editors, read and written through window
// descriptions: each name loads, reads back what was written, is written
// back when it differs from its declared default and left out when it equals
// it; events bind to the form's handlers; the fake style controller loads and
// is never written.
#include <gtest/gtest.h>

#include "editors/tests/publishednames.h"
#include "editors/tests/uxeditorstest.h"
#include "editors/uxbutton.h"
#include "editors/uxbuttonedit.h"
#include "editors/uxcombobox.h"
#include "editors/uxcontainer.h"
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

// Drives the editors through their text form: a one-component description is built as text, read
// into live objects, and the result is compared with what a table row expects. The form class
// gives event names something to bind to, and its methods are empty because the checks concern the
// binding and not the effect of a call. The registration function makes the local classes and the
// handler names known by text, and the fixture runs it before each test, since a description can
// refer to them only by name. One test walks a table of names with their defaults and values, and
// the other feeds in lines that must fail to load. The handler names therefore appear twice, once
// where they are registered and once in the table, and the two spellings have to agree.
class TPublishedForm : public TForm {
  PV_CLASS(TPublishedForm, TForm)
 public:
  explicit TPublishedForm(TComponent* AOwner) : TForm(AOwner, 0) {}
  // Serves both directions of the mouse: the rows for OnMouseEnter and those for OnMouseLeave all
  // name this one handler, because the two events take the same parameters. No separate leave
  // handler is registered.
  void MouseEnter(TObject*, TControl*) {}
  // The drag object comes as a reference to a pointer, so this event's handler could put another
  // object in its place. Leaving the body empty keeps whatever the caller passed. The OnStartDock
  // row of TuxMemo binds to it.
  void StartDock(TObject*, TDragObject*&) {}
  // Bound by the OnEndDock row of TuxMemo. It differs from StartDock in its parameters, so the two
  // docking events cannot share a handler the way the two mouse events do.
  void EndDock(TObject*, TObject*, int, int) {}
  // Bound by the OnNewLookupDisplayText rows of the text edit, the mask edit and the combo box.
  // The text is a const reference, so a handler can read it but not change it.
  void NewLookupText(TObject*, const TCaption&) {}
  // The handler for events that pass nothing but the sender. That covers OnChange,
  // OnEditValueChanged, OnCloseUp, OnPopup, OnStyleChanged and OnClick among others, and also
  // PropertiesEvents, whose name does not look like an event but whose rows are of the event kind.
  void Notify(TObject*) {}
  // Needed for TuxButtonEdit, whose OnButtonClick passes an int as well as the sender. The event
  // of the same name on TuxMRUEdit passes the sender alone, so its row names Notify instead. Check
  // the class as well as the event name before choosing a handler for a new row.
  void ButtonClick(TObject*, int) {}
  // Shared by two events of the same shape: OnEditing of TuxTextEdit and Properties.OnCloseQuery
  // of TuxPopupEdit. The bool is a reference through which a handler can answer, and the empty
  // body leaves the caller's answer as it was.
  void Editing(TObject*, bool&) {}
  // The value, the text and the flag are all references, so an event of this kind lets its handler
  // change each of them. With an empty body the three stay as the caller set them. The
  // Properties.OnValidate rows bind to it.
  void Validate(TObject*, Variant&, TCaption&, bool&) {}
  // The first parameter is a TuxCustomComboBox and not a plain TObject, which is why the rows for
  // this event are those of TuxComboBox and TuxImageComboBox.
  void DrawItem(TuxCustomComboBox*, TuxCanvas*, int, const TRect&, TOwnerDrawState) {}
  // Goes with DrawItem and is bound for the same two classes. The height is the int reference at
  // the end, whereas in DrawItem the int is passed by value, so the two lists are not
  // interchangeable.
  void MeasureItem(TuxCustomComboBox*, int, TuxCanvas*, int&) {}
  // Bound by the OnDropDownMenuPopup row of TuxButton. Both the menu pointer and the flag are
  // references, so a handler could swap the menu or change the flag; here neither is touched.
  void DropDownMenuPopup(TObject*, TPopupMenu*&, bool&) {}
  // Bound by the OnGetDrawParams row of TuxButton. The colour is changed through a reference,
  // while the font is passed as a pointer and would be changed in place, so the two outputs work
  // differently.
  void GetDrawParams(TuxCustomButton*, TuxButtonState, TColor&, TFont*) {}
};

// A container of a kind that publishes nothing of its own: what it has comes
// from the container.
class TBareContainer : public TuxContainer {
  // The TabStop row for this class sits beside the one for TuxTextEdit with the same default of
  // True. Since this class adds nothing, its row shows that the default holds at the container
  // level and does not depend on a text editor declaring it again.
  PV_CLASS(TBareContainer, TuxContainer)
 public:
  explicit TBareContainer(TComponent* AOwner) : TuxContainer(AOwner) {}
};

// Runs its body once per process however many tests call it. The registrations are process-wide
// and outlive a single test, so repeating them for each test would register the same classes and
// names again.
void RegisterPublishedForm() {
  // Being static, the flag keeps its value between calls. The first test's SetUp finds false and
  // registers; the second test's SetUp finds true and returns at the next line. It is a plain
  // bool, which is enough because SetUp runs on the one thread that runs the tests.
  static bool Done = false;
  if (Done) return;
  // Set ahead of the registrations, so the work is attempted a single time: if one of the calls
  // below threw, a later SetUp would not start over and register the earlier ones twice.
  Done = true;
  // A description gives its classes as text, so the reader needs a way from the name to the class.
  // Both classes registered here are local to this test, which is why their registration belongs
  // here and not with the editors. Another test-only class used in a row needs its own call.
  RegisterClass(TPublishedForm::StaticClass());
  RegisterClass(TBareContainer::StaticClass());
  // Ties each handler name to a method of the form. The lambda captures nothing and receives a
  // builder typed to TPublishedForm, so only that form's methods are offered. A row such as
  // OnEditing with the value Editing depends on the string given here, not on the name of the C++
  // method.
  RegisterHandlers<TPublishedForm>([](THandlerBuilder<TPublishedForm>& h) {
    // The string is what a description writes after the equals sign, and the compiler does not
    // compare it with the method name beside it. Renaming a method leaves the string unchanged;
    // changing the string means changing the rows that use it too.
    h.Handler("MouseEnter", &TPublishedForm::MouseEnter);
    h.Handler("StartDock", &TPublishedForm::StartDock);
    h.Handler("EndDock", &TPublishedForm::EndDock);
    h.Handler("NewLookupText", &TPublishedForm::NewLookupText);
    // Dropping this entry would affect the largest group of event rows, since they cover each
    // editor kind, the style controller, the repository item and the push button.
    h.Handler("Notify", &TPublishedForm::Notify);
    h.Handler("ButtonClick", &TPublishedForm::ButtonClick);
    h.Handler("Editing", &TPublishedForm::Editing);
    h.Handler("Validate", &TPublishedForm::Validate);
    h.Handler("DrawItem", &TPublishedForm::DrawItem);
    h.Handler("MeasureItem", &TPublishedForm::MeasureItem);
    h.Handler("DropDownMenuPopup", &TPublishedForm::DropDownMenuPopup);
    h.Handler("GetDrawParams", &TPublishedForm::GetDrawParams);
  });
}

using Row = PublishedRow;

// Fixes the form class so that a test supplies just the component class and one property line. For
// example, TuxTextEdit with the line Style.NoSuchValue = 1 gives a description of a TPublishedForm
// with a text edit that carries that line.
AnsiString Description(const char* Class, const AnsiString& Line) {
  // The form's name is passed as text, so the compiler will not follow a rename of the class. The
  // same text is given to ExpectPublishedRows in the table test, and both have to name the class
  // registered above.
  return PublishedDescription("TPublishedForm", Class, Line);
}

// Groups the tests that need both the editors' common setup and the registered form. A test added
// with plain TEST would skip this step and could run without the registrations, depending on which
// tests ran before it.
class PublishedNames : public EditorsTest {
 protected:
  // Called by the framework before each test on a new fixture object, so either test also works
  // when it is run alone through a filter.
  void SetUp() override {
    // An override replaces the base version, so the editors' own preparation happens only because
    // of this explicit call. It comes first so that the base setup is complete before anything is
    // added to it.
    EditorsTest::SetUp();
    // Has to come before a test body reads a description. Calling it here each time costs little,
    // because after the first call it returns at its guard.
    RegisterPublishedForm();
  }
};

}  // namespace

// One class is not enough to cover a name, because defaults differ between classes.
// Properties.AutoSelect defaults to True for TuxTextEdit but to False for TuxMemo and
// TuxHyperLinkEdit, and Properties.ValidateOnEnter defaults to False for TuxTextEdit but to True
// for TuxMaskEdit. Rows that look repeated therefore check different declarations and should not
// be merged. A name may also occur twice for one class in order to try two values, as
// Properties.Prefix does for TuxHyperLinkEdit.
TEST_F(PublishedNames, EachNameLoadsAndIsWrittenAgainstItsDefault) {
  // The columns are the class, the dotted path of the name, the kind of check, the declared
  // default as text, and the value to load. Event and object rows give nullptr for the default. In
  // a row that has a default, the value must differ from it, or nothing would be written to
  // compare: DropDownRows has 8 and loads 12. Values use description syntax, so strings carry
  // their own quotes, and lists and collections carry their line breaks and indentation. Values
  // such as StyleController1, Panel1 or Menu1 refer to other components by name and rely on the
  // description containing them.
  const Row Rows[] = {
      // containers and editors: the fake style controller
      {"TuxTextEdit", "FakeStyleController", kNotStored, nullptr, "StyleController1"},
      {"TuxMemo", "FakeStyleController", kNotStored, nullptr, "StyleController1"},
      {"TuxEditStyleController", "FakeStyleController", kNotStored, nullptr, "StyleController1"},
      {"TuxTextEdit", "TabStop", kValue, "True", "False"},
      {"TBareContainer", "TabStop", kValue, "True", "False"},
      // the edit style: each value is written once assigned
      {"TuxTextEdit", "Style.AssignedValues", kLoadsOnly, "0", "1"},
      {"TuxTextEdit", "Style.BorderColor", kValue, nullptr, "clRed"},
      {"TuxButtonEdit", "Style.ButtonStyle", kValue, nullptr, "btsFlat"},
      {"TuxButtonEdit", "Style.ButtonTransparency", kValue, nullptr, "ebtHideInactive"},
      {"TuxTextEdit", "Style.Color", kValue, nullptr, "clYellow"},
      {"TuxTextEdit", "Style.Edges", kValue, "[bLeft,bTop,bRight,bBottom]", "[bLeft, bBottom]"},
      {"TuxTextEdit", "Style.Font.Height", kValue, nullptr, "-16"},
      {"TuxTextEdit", "Style.IsFontAssigned", kObject, nullptr, "True"},
      {"TuxTextEdit", "Style.HotTrack", kValue, "True", "False"},
      {"TuxTextEdit", "Style.LookAndFeel.Kind", kValue, nullptr, "lfFlat"},
      {"TuxComboBox", "Style.PopupBorderStyle", kValue, nullptr, "epbsSingle"},
      {"TuxTextEdit", "Style.Shadow", kValue, "False", "True"},
      {"TuxTextEdit", "Style.StyleController", kValue, nullptr, "StyleController1"},
      {"TuxTextEdit", "Style.TextColor", kValue, nullptr, "clRed"},
      {"TuxTextEdit", "Style.TextStyle", kValue, nullptr, "[fsBold]"},
      {"TuxTextEdit", "Style.TransparentBorder", kValue, "True", "False"},
      {"TuxTextEdit", "StyleDisabled.Color", kValue, nullptr, "clGray"},
      {"TuxTextEdit", "StyleHot.TextColor", kValue, nullptr, "clBlue"},
      {"TuxHyperLinkEdit", "Style.Color", kValue, nullptr, "clYellow"},
      {"TuxEditStyleController", "Style.Color", kValue, nullptr, "clYellow"},
      {"TuxEditStyleController", "StyleDisabled.Color", kValue, nullptr, "clGray"},
      {"TuxEditStyleController", "StyleFocused.Color", kValue, nullptr, "clAqua"},
      {"TuxEditStyleController", "StyleHot.Color", kValue, nullptr, "clLime"},
      {"TuxEditStyleController", "OnStyleChanged", kEvent, nullptr, "Notify"},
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
      {"TuxMemo", "Lines.Strings", kObject, nullptr, "(\n      'a'\n      'b')"},
      {"TuxMemo", "Properties.Alignment", kValue, "taLeftJustify", "taCenter"},
      {"TuxMemo", "Properties.AssignedValues.MaxLength", kLoadsOnly, "False", "True"},
      {"TuxMemo", "Properties.CharCase", kValue, "ecNormal", "ecLowerCase"},
      {"TuxMemo", "Properties.HideSelection", kValue, "True", "False"},
      {"TuxMemo", "Properties.MaxLength", kValue, "0", "100"},
      {"TuxMemo", "Properties.ReadOnly", kValue, "False", "True"},
      {"TuxMemo", "Properties.ScrollBars", kValue, "ssNone", "ssBoth"},
      {"TuxMemo", "Properties.VisibleLineCount", kValue, "0", "3"},
      {"TuxMemo", "Properties.WantReturns", kValue, "True", "False"},
      {"TuxMemo", "Properties.WantTabs", kValue, "False", "True"},
      {"TuxMemo", "Properties.WordWrap", kValue, "True", "False"},
      {"TuxMemo", "Properties.OnChange", kEvent, nullptr, "Notify"},
      {"TuxMemo", "Properties.OnValidate", kEvent, nullptr, "Validate"},
      {"TuxMemo", "Properties.ClearKey", kValue, "0", "16430"},
      {"TuxMemo", "Properties.ImeMode", kValue, "imDontCare", "imClose"},
      {"TuxMemo", "Properties.ImeName", kValue, "", "'Pinyin'"},
      {"TuxMemo", "Properties.OEMConvert", kValue, "False", "True"},
      {"TuxMemo", "Properties.OnEditValueChanged", kEvent, nullptr, "Notify"},
      // text properties
      {"TuxTextEdit", "Properties.OnNewLookupDisplayText", kEvent, nullptr, "NewLookupText"},
      {"TuxTextEdit", "Text", kValue, "", "'abc'"},
      {"TuxTextEdit", "OnEditing", kEvent, nullptr, "Editing"},
      {"TuxTextEdit", "PropertiesEvents", kEvent, nullptr, "Notify"},
      {"TuxTextEdit", "RepositoryItem", kValue, "", "RepositoryText1"},
      {"TuxEditRepositoryTextItem", "Properties.MaxLength", kValue, "0", "10"},
      {"TuxEditRepositoryTextItem", "PropertiesEvents", kEvent, nullptr, "Notify"},
      {"TuxTextEdit", "Properties.Alignment.Horz", kValue, "taLeftJustify", "taRightJustify"},
      {"TuxTextEdit", "Properties.Alignment.Vert", kValue, "taTopJustify", "taVCenter"},
      {"TuxTextEdit", "Properties.AssignedValues.DisplayFormat", kLoadsOnly, "False", "True"},
      {"TuxTextEdit", "Properties.AssignedValues.EditFormat", kLoadsOnly, "False", "True"},
      {"TuxTextEdit", "Properties.AssignedValues.MaxValue", kLoadsOnly, "False", "True"},
      {"TuxTextEdit", "Properties.AssignedValues.MinValue", kLoadsOnly, "False", "True"},
      {"TuxTextEdit", "Properties.ImeName", kValue, "", "'Pinyin'"},
      {"TuxTextEdit", "Properties.LookupItems.Strings", kObject, nullptr, "(\n      'a'\n      'b')"},
      {"TuxTextEdit", "Properties.MaxLength", kValue, "0", "10"},
      {"TuxTextEdit", "Properties.PasswordChar", kValue, nullptr, "'*'"},
      {"TuxTextEdit", "Properties.ReadOnly", kValue, "False", "True"},
      {"TuxTextEdit", "Properties.UseLeftAlignmentOnEditing", kValue, "True", "False"},
      {"TuxTextEdit", "Properties.OnChange", kEvent, nullptr, "Notify"},
      {"TuxTextEdit", "Properties.OnEditValueChanged", kEvent, nullptr, "Notify"},
      {"TuxTextEdit", "Properties.OnValidate", kEvent, nullptr, "Validate"},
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
      {"TuxMaskEdit", "Properties.EditMask", kLoadsOnly, "", "'999'"},
      {"TuxMaskEdit", "Properties.AssignedValues.MaxLength", kLoadsOnly, "False", "True"},
      {"TuxMaskEdit", "Properties.AutoSelect", kValue, "True", "False"},
      {"TuxMaskEdit", "Properties.IncrementalSearch", kValue, "True", "False"},
      {"TuxMaskEdit", "Properties.LookupItemsSorted", kValue, "False", "True"},
      {"TuxMaskEdit", "Properties.PasswordChar", kValue, nullptr, "'*'"},
      {"TuxMaskEdit", "Properties.OnValidate", kEvent, nullptr, "Validate"},
      {"TuxMaskEdit", "Text", kValue, "", "'abc'"},
      {"TuxMaskEdit", "BeepOnEnter", kValue, "True", "False"},
      {"TuxMaskEdit", "AutoSize", kValue, "True", "False"},
      {"TuxMaskEdit", "Properties.BeepOnError", kValue, "False", "True"},
      {"TuxMaskEdit", "Properties.CharCase", kValue, "ecNormal", "ecUpperCase"},
      {"TuxMaskEdit", "Properties.EchoMode", kValue, "eemNormal", "eemPassword"},
      {"TuxMaskEdit", "Properties.HideSelection", kValue, "True", "False"},
      {"TuxMaskEdit", "Properties.MaxLength", kValue, "0", "10"},
      {"TuxMaskEdit", "Properties.ReadOnly", kValue, "False", "True"},
      {"TuxMaskEdit", "Properties.OnChange", kEvent, nullptr, "Notify"},
      // button edit
      {"TuxButtonEdit", "Properties.ClickKey", kValue, "16397", "16430"},
      {"TuxButtonEdit", "Properties.HideCursor", kValue, "False", "True"},
      {"TuxButtonEdit", "Properties.ViewStyle", kValue, "vsNormal", "vsHideCursor"},
      {"TuxButtonEdit", "Properties.Buttons", kObject, nullptr,
       "<\n      item\n        Caption = 'Go'\n        Default = True\n        Enabled = False\n"
       "        Kind = bkText\n        LeftAlignment = True\n        Stretchable = False\n"
       "        Visible = False\n        Width = 30\n      end>"},
      {"TuxButtonEdit", "Properties.CaseInsensitive", kValue, "True", "False"},
      {"TuxButtonEdit", "Properties.MaskKind", kValue, "emkStandard", "emkRegExprEx"},
      {"TuxButtonEdit", "Properties.ValidateOnEnter", kValue, "True", "False"},
      {"TuxButtonEdit", "Properties.OnButtonClick", kEvent, nullptr, "ButtonClick"},
      {"TuxButtonEdit", "AutoSize", kValue, "True", "False"},
      {"TuxButtonEdit", "BeepOnEnter", kValue, "True", "False"},
      {"TuxButtonEdit", "Properties.AutoSelect", kValue, "True", "False"},
      {"TuxButtonEdit", "Properties.EditMask", kLoadsOnly, "", "'999'"},
      {"TuxButtonEdit", "Properties.IgnoreMaskBlank", kValue, "False", "True"},
      {"TuxButtonEdit", "Properties.ReadOnly", kValue, "False", "True"},
      {"TuxButtonEdit", "Properties.OnValidate", kEvent, nullptr, "Validate"},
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
      {"TuxComboBox", "Properties.Items.Strings", kObject, nullptr, "(\n      'a'\n      'b')"},
      {"TuxComboBox", "Properties.AutoSelect", kValue, "True", "False"},
      {"TuxComboBox", "Properties.CaseInsensitive", kValue, "True", "False"},
      {"TuxComboBox", "Properties.DropDownWidth", kValue, "0", "120"},
      {"TuxComboBox", "Properties.IgnoreMaskBlank", kValue, "False", "True"},
      {"TuxComboBox", "Properties.ImmediatePost", kValue, "False", "True"},
      {"TuxComboBox", "Properties.IncrementalSearch", kValue, "True", "False"},
      {"TuxComboBox", "Properties.OnCloseUp", kEvent, nullptr, "Notify"},
      {"TuxComboBox", "Properties.OnDrawItem", kEvent, nullptr, "DrawItem"},
      {"TuxComboBox", "Properties.OnInitPopup", kEvent, nullptr, "Notify"},
      {"TuxComboBox", "Properties.OnMeasureItem", kEvent, nullptr, "MeasureItem"},
      {"TuxComboBox", "Properties.OnPopup", kEvent, nullptr, "Notify"},
      {"TuxComboBox", "Properties.OnValidate", kEvent, nullptr, "Validate"},
      {"TuxComboBox", "Text", kValue, "", "'abc'"},
      {"TuxComboBox", "Properties.BeepOnError", kValue, "False", "True"},
      {"TuxComboBox", "Properties.CharCase", kValue, "ecNormal", "ecUpperCase"},
      {"TuxComboBox", "Properties.ClearKey", kValue, "0", "16430"},
      {"TuxComboBox", "Properties.EditMask", kLoadsOnly, "", "'999'"},
      {"TuxComboBox", "Properties.HideSelection", kValue, "True", "False"},
      {"TuxComboBox", "Properties.ImeMode", kValue, "imDontCare", "imClose"},
      {"TuxComboBox", "Properties.MaskKind", kValue, "emkStandard", "emkRegExpr"},
      {"TuxComboBox", "Properties.MaxLength", kValue, "0", "10"},
      {"TuxComboBox", "Properties.OEMConvert", kValue, "False", "True"},
      {"TuxComboBox", "Properties.ReadOnly", kValue, "False", "True"},
      {"TuxComboBox", "Properties.OnChange", kEvent, nullptr, "Notify"},
      {"TuxComboBox", "Properties.OnEditValueChanged", kEvent, nullptr, "Notify"},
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
      {"TuxPopupEdit", "Properties.PopupControl", kValue, "", "Panel1"},
      {"TuxPopupEdit", "Properties.CaseInsensitive", kValue, "True", "False"},
      {"TuxPopupEdit", "Properties.IgnoreMaskBlank", kValue, "False", "True"},
      {"TuxPopupEdit", "Properties.ImmediateDropDown", kValue, "True", "False"},
      {"TuxPopupEdit", "Properties.LookupItemsSorted", kValue, "False", "True"},
      {"TuxPopupEdit", "Properties.PopupAlignment", kValue, "taLeftJustify", "taCenter"},
      {"TuxPopupEdit", "Properties.OnCloseQuery", kEvent, nullptr, "Editing"},
      {"TuxPopupEdit", "Properties.OnCloseUp", kEvent, nullptr, "Notify"},
      {"TuxPopupEdit", "Properties.OnInitPopup", kEvent, nullptr, "Notify"},
      {"TuxPopupEdit", "Properties.OnPopup", kEvent, nullptr, "Notify"},
      {"TuxPopupEdit", "Properties.AutoSelect", kValue, "True", "False"},
      {"TuxPopupEdit", "Properties.BeepOnError", kValue, "False", "True"},
      {"TuxPopupEdit", "Properties.CharCase", kValue, "ecNormal", "ecUpperCase"},
      {"TuxPopupEdit", "Properties.EchoMode", kValue, "eemNormal", "eemPassword"},
      {"TuxPopupEdit", "Properties.EditMask", kLoadsOnly, "", "'999'"},
      {"TuxPopupEdit", "Properties.HideSelection", kValue, "True", "False"},
      {"TuxPopupEdit", "Properties.IncrementalSearch", kValue, "True", "False"},
      {"TuxPopupEdit", "Properties.LookupItems.Strings", kObject, nullptr, "(\n      'a'\n      'b')"},
      {"TuxPopupEdit", "Properties.MaskKind", kValue, "emkStandard", "emkRegExpr"},
      {"TuxPopupEdit", "Properties.PasswordChar", kValue, nullptr, "'*'"},
      {"TuxPopupEdit", "Properties.ReadOnly", kValue, "False", "True"},
      {"TuxPopupEdit", "Properties.OnChange", kEvent, nullptr, "Notify"},
      {"TuxPopupEdit", "Properties.OnEditValueChanged", kEvent, nullptr, "Notify"},
      {"TuxPopupEdit", "Properties.OnValidate", kEvent, nullptr, "Validate"},
      // hyperlink, MRU and image combo
      {"TuxHyperLinkEdit", "Properties.AutoSelect", kValue, "False", "True"},
      {"TuxHyperLinkEdit", "Properties.ValidateOnEnter", kValue, "False", "True"},
      {"TuxHyperLinkEdit", "Properties.AutoComplete", kValue, "True", "False"},
      {"TuxHyperLinkEdit", "Properties.LinkColor", kValue, "clBlue", "clRed"},
      {"TuxHyperLinkEdit", "Properties.Prefix", kObject, nullptr, "'ftp://'"},
      {"TuxHyperLinkEdit", "Properties.Prefix", kObject, nullptr, "''"},
      {"TuxHyperLinkEdit", "Properties.Alignment.Horz", kValue, "taLeftJustify", "taCenter"},
      {"TuxHyperLinkEdit", "Properties.ClearKey", kValue, "0", "16430"},
      {"TuxHyperLinkEdit", "Properties.LookupItemsSorted", kValue, "False", "True"},
      {"TuxHyperLinkEdit", "Properties.ReadOnly", kValue, "False", "True"},
      {"TuxHyperLinkEdit", "Properties.UseLeftAlignmentOnEditing", kValue, "True", "False"},
      {"TuxHyperLinkEdit", "Properties.OnChange", kEvent, nullptr, "Notify"},
      {"TuxHyperLinkEdit", "Properties.OnValidate", kEvent, nullptr, "Validate"},
      {"TuxHyperLinkEdit", "Properties.SingleClick", kValue, "False", "True"},
      {"TuxHyperLinkEdit", "Properties.StartKey", kValue, "16397", "16430"},
      {"TuxHyperLinkEdit", "Properties.IncrementalSearch", kValue, "True", "False"},
      {"TuxHyperLinkEdit", "Properties.OnStartClick", kEvent, nullptr, "Notify"},
      {"TuxHyperLinkEdit", "Text", kValue, "", "'abc'"},
      {"TuxHyperLinkEdit", "AutoSize", kValue, "True", "False"},
      {"TuxHyperLinkEdit", "BeepOnEnter", kValue, "True", "False"},
      {"TuxMRUEdit", "Properties.ClickKey", kValue, "16397", "16430"},
      {"TuxMRUEdit", "Properties.DropDownRows", kValue, "8", "12"},
      {"TuxMRUEdit", "Properties.AssignedValues.MaxLength", kLoadsOnly, "False", "True"},
      {"TuxMRUEdit", "Properties.DropDownAutoWidth", kValue, "True", "False"},
      {"TuxMRUEdit", "Properties.DropDownListStyle", kValue, "lsEditList", "lsFixedList"},
      {"TuxMRUEdit", "Properties.ImmediateDropDown", kValue, "True", "False"},
      {"TuxMRUEdit", "Properties.ItemHeight", kValue, "0", "20"},
      {"TuxMRUEdit", "Properties.LookupItems.Strings", kObject, nullptr, "(\n      'a'\n      'b')"},
      {"TuxMRUEdit", "Properties.MaxItemCount", kValue, "0", "5"},
      {"TuxMRUEdit", "Properties.Revertable", kValue, "False", "True"},
      {"TuxMRUEdit", "Properties.ShowEllipsis", kValue, "True", "False"},
      {"TuxMRUEdit", "Properties.OnButtonClick", kEvent, nullptr, "Notify"},
      {"TuxMRUEdit", "AutoSize", kValue, "True", "False"},
      {"TuxMRUEdit", "BeepOnEnter", kValue, "True", "False"},
      {"TuxMRUEdit", "Properties.CaseInsensitive", kValue, "True", "False"},
      {"TuxMRUEdit", "Properties.EditMask", kLoadsOnly, "", "'999'"},
      {"TuxMRUEdit", "Properties.ImmediateUpdateText", kValue, "False", "True"},
      {"TuxMRUEdit", "Properties.PostPopupValueOnTab", kValue, "False", "True"},
      {"TuxMRUEdit", "Properties.ValidateOnEnter", kValue, "True", "False"},
      {"TuxMRUEdit", "Properties.OnChange", kEvent, nullptr, "Notify"},
      {"TuxMRUEdit", "Properties.OnCloseUp", kEvent, nullptr, "Notify"},
      {"TuxMRUEdit", "Text", kValue, "", "'abc'"},
      {"TuxImageComboBox", "Properties.DropDownRows", kValue, "8", "12"},
      {"TuxImageComboBox", "Properties.Items", kObject, nullptr,
       "<\n      item\n        Description = 'One'\n        ImageIndex = 0\n        Tag = 7\n"
       "        Value = 1\n      end>"},
      {"TuxImageComboBox", "Properties.DefaultDescription", kValue, "", "'None'"},
      {"TuxImageComboBox", "Properties.DefaultImageIndex", kValue, "-1", "2"},
      {"TuxImageComboBox", "Properties.ImageAlign", kValue, "iaLeft", "iaRight"},
      {"TuxImageComboBox", "Properties.Images", kValue, "", "Images1"},
      {"TuxImageComboBox", "Properties.LargeImages", kValue, "", "Images1"},
      {"TuxImageComboBox", "Properties.MultiLineText", kValue, "False", "True"},
      {"TuxImageComboBox", "Properties.ShowDescriptions", kValue, "True", "False"},
      {"TuxImageComboBox", "Properties.ImmediateDropDown", kValue, "True", "False"},
      {"TuxImageComboBox", "Properties.Revertable", kValue, "False", "True"},
      {"TuxImageComboBox", "Properties.ValidateOnEnter", kValue, "True", "False"},
      {"TuxImageComboBox", "Properties.OnDrawItem", kEvent, nullptr, "DrawItem"},
      {"TuxImageComboBox", "EditValue", kLoadsOnly, "", "3"},
      {"TuxImageComboBox", "AutoSize", kValue, "True", "False"},
      {"TuxImageComboBox", "BeepOnEnter", kValue, "True", "False"},
      {"TuxImageComboBox", "Properties.ClearKey", kValue, "0", "16430"},
      {"TuxImageComboBox", "Properties.ImmediatePost", kValue, "False", "True"},
      {"TuxImageComboBox", "Properties.ImmediateUpdateText", kValue, "False", "True"},
      {"TuxImageComboBox", "Properties.PopupAlignment", kValue, "taLeftJustify", "taRightJustify"},
      {"TuxImageComboBox", "Properties.PostPopupValueOnTab", kValue, "False", "True"},
      {"TuxImageComboBox", "Properties.OnChange", kEvent, nullptr, "Notify"},
      {"TuxImageComboBox", "Properties.OnCloseUp", kEvent, nullptr, "Notify"},
      {"TuxImageComboBox", "Properties.OnMeasureItem", kEvent, nullptr, "MeasureItem"},
      {"TuxImageComboBox", "Properties.OnPopup", kEvent, nullptr, "Notify"},
      {"TuxImageComboBox", "Properties.OnValidate", kEvent, nullptr, "Validate"},
      // the push button
      {"TuxButton", "Kind", kValue, "uxbkStandard", "uxbkDropDown"},
      {"TuxButton", "Layout", kValue, "blGlyphLeft", "blGlyphTop"},
      {"TuxButton", "LookAndFeel.Kind", kValue, nullptr, "lfOffice11"},
      {"TuxButton", "Margin", kValue, "-1", "3"},
      {"TuxButton", "NumGlyphs", kValue, "1", "2"},
      {"TuxButton", "PopupAlignment", kValue, "paLeft", "paCenter"},
      {"TuxButton", "Spacing", kValue, "4", "6"},
      {"TuxButton", "UseSystemPaint", kValue, "False", "True"},
      {"TuxButton", "DropDownMenu", kValue, "", "Menu1"},
      {"TuxButton", "PopupMenu", kValue, "", "Menu1"},
      {"TuxButton", "Colors.Hot", kValue, nullptr, "clLime"},
      {"TuxButton", "Colors.Default", kValue, nullptr, "clRed"},
      {"TuxButton", "Colors.Normal", kValue, nullptr, "clYellow"},
      {"TuxButton", "Colors.Pressed", kValue, nullptr, "clGray"},
      {"TuxButton", "Colors.Disabled", kValue, nullptr, "clSilver"},
      {"TuxButton", "OnDropDownMenuPopup", kEvent, nullptr, "DropDownMenuPopup"},
      {"TuxButton", "OnGetDrawParams", kEvent, nullptr, "GetDrawParams"},
      // and the platform button's usual names under them
      {"TuxButton", "Caption", kValue, nullptr, "'Go'"},
      {"TuxButton", "Cancel", kValue, "False", "True"},
      {"TuxButton", "Default", kValue, "False", "True"},
      {"TuxButton", "Enabled", kValue, "True", "False"},
      {"TuxButton", "ModalResult", kValue, "0", "1"},
      {"TuxButton", "TabStop", kValue, "True", "False"},
      {"TuxButton", "OnClick", kEvent, nullptr, "Notify"},
  };
  // The loading, comparing and writing for the table happen in this one call. No row count is
  // passed, so a row can be added or removed without adjusting a number. The form name must be the
  // registered one, because the event rows look for their handlers on that form.
  ExpectPublishedRows("TPublishedForm", Rows);
}

// A name the edit style does not know is refused with a clear error, and so
// is the container's name for a border style.
TEST_F(PublishedNames, UnknownValuesAreRefused) {
  // The three lines fail at different depths: a known name with a value from the wrong set, an
  // unknown name inside the known Style object, and an unknown name on the component itself. The
  // first has a counterpart in the table, where Style.BorderStyle on the same class accepts
  // ebsThick, so what is refused is the value and not the property.
  for (const char* Line : {"Style.BorderStyle = cbsThick", "Style.NoSuchValue = 1", "NoSuchProperty = True"}) {
    // The assertion below has the same source text on each pass, so without this trace a failure
    // would not tell which of the three lines was accepted.
    SCOPED_TRACE(Line);
    // The caller owns the component that the read returns. If a line were accepted by mistake, the
    // delete frees that component and the assertion then reports that nothing was thrown; when the
    // read throws, as expected, the delete is not reached. EXPECT_THROW also takes types derived
    // from Exception, and it does not end the test, so the remaining lines are still tried after a
    // failure.
    EXPECT_THROW(delete ReadComponentFromText(Description("TuxTextEdit", Line), nullptr), Exception);
  }
}
