// The published names of the trees and charts, read and written through
// window descriptions: each name loads, reads back what was written, is
// written back when it differs from its declared default and left out when it
// equals it; events bind to the form's handlers by name.
#include <gtest/gtest.h>

#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/db/db.h"
#include "platform/db/init.h"
#include "treechart/dborgchart.h"
#include "treechart/flowchart.h"
#include "treechart/kxdbtreeview.h"
#include "treechart/kxlookuptreeview.h"
#include "treechart/tests/kxtreefixture.h"

namespace {

// Drives a single table of published names through the text form of a window. For each row,
// Description composes a form with the component C1 and one property line, the form is read in,
// the property is fetched as text, and the form is written out again to look for the same line; a
// second form without the line then shows the default. TChartsForm supplies a method for the event
// signatures the rows use, and RegisterChartsForm makes the class and those methods known by name,
// which must happen before a description is read. A new published name needs a row, and a handler
// as well if its event has a signature not yet covered.
class TChartsForm : public TForm {
  PV_CLASS(TChartsForm, TForm)
 public:
  explicit TChartsForm(TComponent* AOwner) : TForm(AOwner, 0) {}
  // The handlers have empty bodies because the test only binds them; what counts is the parameter
  // list, which has to match the event type of the rows that name the handler.
  void Notify(TObject*) {}
  void KeyDown(TObject*, Word&, TShiftState) {}
  void MouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
  void DragOver(TObject*, TObject*, int, int, TDragState, bool&) {}
  void DragDrop(TObject*, TObject*, int, int) {}
  void StartDrag(TObject*, TDragObject*&) {}
  void EndDrag(TObject*, TObject*, int, int) {}
  // Serves the tree's OnChange and also the lookup edit's OnGetImageIndex and OnGetSelectedIndex,
  // which share this signature.
  void NodeChanged(TObject*, TTreeNode*) {}
  void NodeExpanding(TObject*, TTreeNode*, bool&) {}
  void NodeEdited(TObject*, TTreeNode*, AnsiString&) {}
  // Has no sender parameter, unlike the handlers above; it is bound to both OnDragDropTreeNode and
  // OnDragDropIsCopy.
  void DropOnNode(TTreeNode*, TTreeNode*, bool&) {}
  void AttachNode(TTreeNode*, TTreeNode*, TNodeAttachMode&) {}
  void DrawNode(TObject*, TTreeNode*, TFont*, TColor&, TColor&) {}
  void AddNewItem(TObject*, TkxDBTreeNode*&) {}
  void NewKeyValue(TObject*, Variant&) {}
  void DisplayText(TObject*, AnsiString&) {}
  void DBAction(TObject*, TTreeNode*, TTreeNode*, TkxDBTreeViewAction, bool&) {}
  void RefreshNode(TObject*, TkxDBTreeNode*) {}
  void CloseUp(TObject*, bool) {}
  // Bound to the chart events that only report a node, such as OnCreateNode, OnCollapsed and
  // OnLoadNode; those that can be refused use OcAllow with its bool reference.
  void OcNode(TObject*, TkxOcNode*) {}
  void OcAllow(TObject*, TkxOcNode*, bool&) {}
  void OcFont(TObject*, TkxOcNode*, TFont*) {}
  void OcDraw(TObject*, TkxOcNode*, TCanvas*, const TRect&) {}
  // The text is passed by reference so that a handler can change it, as OnEdited and OnGetText
  // require. OnSetText passes it as const and therefore needs OcSetText.
  void OcText(TObject*, TkxOcNode*, AnsiString&) {}
  void OcSetText(TObject*, TkxOcNode*, const AnsiString&) {}
  // The first key is read-only and the second is the one a handler may fill in.
  void OcNewKey(TObject*, const Variant&, Variant&) {}
  void FcItem(TObject*, TkxFcItem*) {}
  void FcAllow(TObject*, TkxFcItem*, bool&) {}
  // The rectangle comes by value here, whereas the organisation chart's OcDraw takes a const
  // reference; the two signatures cannot be swapped.
  void FcDraw(TObject*, TkxFcObject*, TRect) {}
  void FcEdit(TObject*, TkxFcObject*, AnsiString&) {}
};

// Called from each SetUp, while the registrations last for the whole process, so a static flag
// lets only the first call do the work.
void RegisterChartsForm() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  // The reader finds the form's class by the name in "object ChartsForm1: TChartsForm", so the
  // class must be registered under it.
  RegisterClass(TChartsForm::StaticClass());
  RegisterHandlers<TChartsForm>([](THandlerBuilder<TChartsForm>& h) {
    using F = TChartsForm;
    // The string is the name a row gives in its Other column: "OnDblClick = Notify" is resolved to
    // this method. Renaming a handler means changing the string here and in the rows together.
    h.Handler("Notify", &F::Notify);
    h.Handler("KeyDown", &F::KeyDown);
    h.Handler("MouseDown", &F::MouseDown);
    h.Handler("DragOver", &F::DragOver);
    h.Handler("DragDrop", &F::DragDrop);
    h.Handler("StartDrag", &F::StartDrag);
    h.Handler("EndDrag", &F::EndDrag);
    h.Handler("NodeChanged", &F::NodeChanged);
    h.Handler("NodeExpanding", &F::NodeExpanding);
    h.Handler("NodeEdited", &F::NodeEdited);
    h.Handler("DropOnNode", &F::DropOnNode);
    h.Handler("AttachNode", &F::AttachNode);
    h.Handler("DrawNode", &F::DrawNode);
    h.Handler("AddNewItem", &F::AddNewItem);
    h.Handler("NewKeyValue", &F::NewKeyValue);
    h.Handler("DisplayText", &F::DisplayText);
    h.Handler("DBAction", &F::DBAction);
    h.Handler("RefreshNode", &F::RefreshNode);
    h.Handler("CloseUp", &F::CloseUp);
    h.Handler("OcNode", &F::OcNode);
    h.Handler("OcAllow", &F::OcAllow);
    h.Handler("OcFont", &F::OcFont);
    h.Handler("OcDraw", &F::OcDraw);
    h.Handler("OcText", &F::OcText);
    h.Handler("OcSetText", &F::OcSetText);
    h.Handler("OcNewKey", &F::OcNewKey);
    h.Handler("FcItem", &F::FcItem);
    h.Handler("FcAllow", &F::FcAllow);
    h.Handler("FcDraw", &F::FcDraw);
    h.Handler("FcEdit", &F::FcEdit);
  });
}

// A form with a data source, an image list and a menu to refer to, and one
// component of Class with Line (a "Name = Value" entry, or nothing).
AnsiString Description(const char* Class, const AnsiString& Line) {
  // DS1, Images1 and Menu1 are siblings of C1, so a row such as "Images = Images1" can be resolved
  // within the same form.
  AnsiString D =
      "object ChartsForm1: TChartsForm\n"
      "  object DS1: TDataSource\n"
      "  end\n"
      "  object Images1: TImageList\n"
      "  end\n"
      "  object Menu1: TPopupMenu\n"
      "  end\n"
      "  object C1: ";
  D += Class;
  D += "\n";
  // Four spaces place the property one level inside C1. The test searches the written text with
  // the same indentation, so the two have to stay in step.
  if (!Line.empty()) D += "    " + Line + "\n";
  // The first "end" closes C1 and the second the form.
  D += "  end\nend\n";
  return D;
}

// The kind matters only in the last check of the loop, where kAlways expects the name to be
// written even at its default. kValue and kEvent take the same path; event rows drop out earlier
// because their Default is null.
enum RowKind {
  kValue,   // Default (nullptr: not compared) and another value
  kEvent,   // a handler of the form
  kAlways,  // stored whatever its value
};

// One published name with the values to try. Class and Name also label the failures, and the pair
// Name and Other becomes the line that is loaded.
struct Row {
  const char* Class;
  const char* Name;
  RowKind Kind;
  // Compared with GetPropText, so it is spelled as that function returns it: strings without
  // quotes and sets without spaces, as in "[emWrap]" or " - ". Null ends the row after the first
  // half, which applies to the events and to the two RootValue rows.
  const char* Default;
  // Spelled as in a description, with strings in quotes and a space after each comma in a set. It
  // must differ from the declared default, because a value equal to the default is left out on
  // writing and the search for the line would fail.
  const char* Other;
};

class ChartsPublishedNames : public KxTreeFixture {
 protected:
  // The base fixture is set up first, then the data access and chart classes and the form. All of
  // it precedes the test body, since descriptions refer to classes by name.
  void SetUp() override {
    KxTreeFixture::SetUp();
    InitDataAccess();
    kxInitOrgChartClasses();
    kxInitFlowChartClasses();
    RegisterChartsForm();
  }
};

}  // namespace

// The whole table runs in one test, so each row builds and deletes its own forms and leaves
// nothing behind for the next.
TEST_F(ChartsPublishedNames, EachNameLoadsAndIsWrittenAgainstItsDefault) {
  // Rows are grouped by component class, and names inherited from a base control are listed as
  // well, because each class publishes its own selection. The order of the rows has no effect on
  // the result.
  const Row Rows[] = {
      // the data-aware tree: the platform tree's names
      {"TkxDBTreeView", "ShowButtons", kValue, "True", "False"},
      {"TkxDBTreeView", "ShowLines", kValue, "True", "False"},
      {"TkxDBTreeView", "ShowRoot", kValue, "True", "False"},
      {"TkxDBTreeView", "ReadOnly", kValue, "False", "True"},
      {"TkxDBTreeView", "HideSelection", kValue, "True", "False"},
      {"TkxDBTreeView", "SortType", kValue, "stNone", "stText"},
      {"TkxDBTreeView", "Images", kValue, "", "Images1"},
      {"TkxDBTreeView", "StateImages", kValue, "", "Images1"},
      {"TkxDBTreeView", "DragMode", kValue, "dmManual", "dmAutomatic"},
      {"TkxDBTreeView", "Color", kValue, "clWindow", "clYellow"},
      {"TkxDBTreeView", "PopupMenu", kValue, "", "Menu1"},
      {"TkxDBTreeView", "OnChange", kEvent, nullptr, "NodeChanged"},
      {"TkxDBTreeView", "OnExpanding", kEvent, nullptr, "NodeExpanding"},
      {"TkxDBTreeView", "OnEdited", kEvent, nullptr, "NodeEdited"},
      {"TkxDBTreeView", "OnDragDrop", kEvent, nullptr, "DragDrop"},
      {"TkxDBTreeView", "OnDragOver", kEvent, nullptr, "DragOver"},
      {"TkxDBTreeView", "OnStartDrag", kEvent, nullptr, "StartDrag"},
      {"TkxDBTreeView", "OnEndDrag", kEvent, nullptr, "EndDrag"},
      {"TkxDBTreeView", "OnKeyDown", kEvent, nullptr, "KeyDown"},
      {"TkxDBTreeView", "OnDblClick", kEvent, nullptr, "Notify"},
      // the drag-and-drop tree's names
      {"TkxDBTreeView", "ImeMode", kValue, "imDontCare", "imClose"},
      {"TkxDBTreeView", "ImeName", kValue, "", "'Pinyin'"},
      {"TkxDBTreeView", "RightClickSelect", kValue, "False", "True"},
      {"TkxDBTreeView", "ShowNodeHint", kValue, "True", "False"},
      {"TkxDBTreeView", "OnDragDropTreeNode", kEvent, nullptr, "DropOnNode"},
      {"TkxDBTreeView", "OnEndDragTreeNode", kEvent, nullptr, "AttachNode"},
      {"TkxDBTreeView", "OnDragDropIsCopy", kEvent, nullptr, "DropOnNode"},
      {"TkxDBTreeView", "OnCustomDraw", kEvent, nullptr, "DrawNode"},
      // the data-aware tree's own
      {"TkxDBTreeView", "DataSource", kValue, "", "DS1"},
      {"TkxDBTreeView", "KeyField", kValue, "", "'tid'"},
      {"TkxDBTreeView", "ParentField", kValue, "", "'tparent'"},
      {"TkxDBTreeView", "ListField", kValue, "", "'tname'"},
      {"TkxDBTreeView", "DisplayField", kValue, "", "'tsortid;tname'"},
      {"TkxDBTreeView", "ImageIndexField", kValue, "", "'timage'"},
      {"TkxDBTreeView", "StateIndexField", kValue, "", "'tstate'"},
      {"TkxDBTreeView", "RootValue", kValue, nullptr, "1"},
      {"TkxDBTreeView", "SeparatedSt", kValue, " - ", "'.'"},
      {"TkxDBTreeView", "Options", kValue,
       "[trDBCanDelete,trDBConfirmDelete,trCanDBNavigate,trSmartRecordCopy,trCheckHasChildren]",
       "[trSmartRecordLoad]"},
      {"TkxDBTreeView", "RaiseOnError", kValue, "True", "False"},
      {"TkxDBTreeView", "SelectedIndex", kValue, "-1", "2"},
      {"TkxDBTreeView", "OnAddNewItem", kEvent, nullptr, "AddNewItem"},
      {"TkxDBTreeView", "OnCreateNewKeyValue", kEvent, nullptr, "NewKeyValue"},
      {"TkxDBTreeView", "OnSetDisplayItemText", kEvent, nullptr, "DisplayText"},
      {"TkxDBTreeView", "OnInsertNodeError", kEvent, nullptr, "Notify"},
      {"TkxDBTreeView", "OnDBAction", kEvent, nullptr, "DBAction"},
      {"TkxDBTreeView", "OnRefreshNode", kEvent, nullptr, "RefreshNode"},
      // the lookup edits
      {"TkxLookupTreeView", "Alignment", kValue, "taLeftJustify", "taCenter"},
      {"TkxLookupTreeView", "CanSelectParents", kValue, "True", "False"},
      {"TkxLookupTreeView", "DropDownRows", kValue, "7", "9"},
      {"TkxLookupTreeView", "DropDownWidth", kValue, "0", "240"},
      {"TkxLookupTreeView", "Text", kValue, "", "'abc'"},
      {"TkxLookupTreeView", "Color", kValue, "clWindow", "clYellow"},
      {"TkxLookupTreeView", "Enabled", kValue, "True", "False"},
      {"TkxLookupTreeView", "TabStop", kValue, "True", "False"},
      {"TkxLookupTreeView", "PopupMenu", kValue, "", "Menu1"},
      {"TkxLookupTreeView", "TreeViewColor", kValue, "clWindow", "clYellow"},
      {"TkxLookupTreeView", "TreeViewCursor", kValue, "crDefault", "crHandPoint"},
      {"TkxLookupTreeView", "TreeViewHint", kValue, "", "'a hint'"},
      {"TkxLookupTreeView", "TreeViewImages", kValue, "", "Images1"},
      {"TkxLookupTreeView", "TreeViewIndent", kValue, "19", "25"},
      {"TkxLookupTreeView", "TreeViewPopupMenu", kValue, "", "Menu1"},
      {"TkxLookupTreeView", "TreeViewReadOnly", kValue, "False", "True"},
      {"TkxLookupTreeView", "TreeViewShowButtons", kValue, "True", "False"},
      {"TkxLookupTreeView", "TreeViewShowHint", kValue, "False", "True"},
      {"TkxLookupTreeView", "TreeViewShowLines", kValue, "True", "False"},
      {"TkxLookupTreeView", "TreeViewShowRoot", kValue, "True", "False"},
      {"TkxLookupTreeView", "TreeViewSortType", kValue, "stNone", "stText"},
      {"TkxLookupTreeView", "TreeViewStateImages", kValue, "", "Images1"},
      {"TkxLookupTreeView", "DisplayField", kValue, "", "'tsortid;tname'"},
      {"TkxLookupTreeView", "DividedChar", kValue, ".", "'/'"},
      {"TkxLookupTreeView", "ImageIndexField", kValue, "", "'timage'"},
      {"TkxLookupTreeView", "ListSource", kValue, "", "DS1"},
      {"TkxLookupTreeView", "KeyField", kValue, "", "'tid'"},
      {"TkxLookupTreeView", "ListField", kValue, "", "'tname'"},
      {"TkxLookupTreeView", "ParentField", kValue, "", "'tparent'"},
      {"TkxLookupTreeView", "StateIndexField", kValue, "", "'tstate'"},
      {"TkxLookupTreeView", "TextStyle", kValue, "tvtsShort", "tvtsFull"},
      {"TkxLookupTreeView", "Options", kValue,
       "[trDBCanDelete,trDBConfirmDelete,trCanDBNavigate,trSmartRecordCopy,trCheckHasChildren]",
       "[trCanDBNavigate]"},
      {"TkxLookupTreeView", "RootValue", kValue, nullptr, "1"},
      {"TkxLookupTreeView", "OnCloseUp", kEvent, nullptr, "CloseUp"},
      {"TkxLookupTreeView", "OnDropDown", kEvent, nullptr, "Notify"},
      {"TkxLookupTreeView", "OnGetImageIndex", kEvent, nullptr, "NodeChanged"},
      {"TkxLookupTreeView", "OnGetSelectedIndex", kEvent, nullptr, "NodeChanged"},
      {"TkxLookupTreeView", "OnSetDisplayItemText", kEvent, nullptr, "DisplayText"},
      {"TkxLookupTreeView", "OnAddNewItem", kEvent, nullptr, "AddNewItem"},
      {"TkxLookupTreeView", "OnCustomDraw", kEvent, nullptr, "DrawNode"},
      {"TkxLookupTreeView", "OnClick", kEvent, nullptr, "Notify"},
      {"TkxLookupTreeView", "OnKeyDown", kEvent, nullptr, "KeyDown"},
      {"TkxDBLookupTreeView", "AssignField", kValue, "", "'tid'"},
      {"TkxDBLookupTreeView", "DataField", kValue, "", "'ttype'"},
      {"TkxDBLookupTreeView", "DataSource", kValue, "", "DS1"},
      {"TkxDBLookupTreeView", "ReadOnly", kValue, "False", "True"},
      {"TkxDBLookupTreeView", "ListSource", kValue, "", "DS1"},
      {"TkxDBLookupTreeView", "TextStyle", kValue, "tvtsShort", "tvtsFull"},
      // the data-aware organisation chart
      {"TkxDbOrgChart", "LineColor", kValue, "clBlack", "clRed"},
      {"TkxDbOrgChart", "LineWidth", kValue, "1", "3"},
      {"TkxDbOrgChart", "SelectedNodeColor", kValue, "clHighlight", "clRed"},
      {"TkxDbOrgChart", "SelectedNodeTextColor", kValue, "clHighlightText", "clYellow"},
      {"TkxDbOrgChart", "DefaultNodeWidth", kValue, "64", "80"},
      {"TkxDbOrgChart", "DefaultNodeHeight", kValue, "40", "50"},
      {"TkxDbOrgChart", "IndentX", kValue, "16", "20"},
      {"TkxDbOrgChart", "IndentY", kValue, "16", "24"},
      {"TkxDbOrgChart", "Options", kAlways, "[ocSelect,ocFocus,ocButtons,ocDblClick,ocEdit,ocCanDrag,ocShowDrag]",
       "[ocSelect, ocInsDel]"},
      {"TkxDbOrgChart", "EditMode", kValue, "[emWrap]", "[emCenter, emGrow]"},
      {"TkxDbOrgChart", "Images", kValue, "", "Images1"},
      {"TkxDbOrgChart", "DefaultImageAlign", kValue, "iaNone", "iaRB"},
      {"TkxDbOrgChart", "BorderStyle", kValue, "bsSingle", "bsNone"},
      {"TkxDbOrgChart", "Rotated", kValue, "False", "True"},
      {"TkxDbOrgChart", "Zoom", kValue, "False", "True"},
      {"TkxDbOrgChart", "Color", kValue, "clWindow", "clYellow"},
      {"TkxDbOrgChart", "ParentFont", kValue, "False", "True"},
      {"TkxDbOrgChart", "TabStop", kValue, "True", "False"},
      {"TkxDbOrgChart", "PopupMenu", kValue, "", "Menu1"},
      {"TkxDbOrgChart", "DataSource", kValue, "", "DS1"},
      {"TkxDbOrgChart", "KeyFieldName", kValue, "", "'tid'"},
      {"TkxDbOrgChart", "ParentFieldName", kValue, "", "'tparent'"},
      {"TkxDbOrgChart", "TextFieldName", kValue, "", "'tname'"},
      {"TkxDbOrgChart", "OrderFieldName", kValue, "", "'tsortid'"},
      {"TkxDbOrgChart", "ImageFieldName", kValue, "", "'timage'"},
      {"TkxDbOrgChart", "KeyOrder", kValue, "False", "True"},
      {"TkxDbOrgChart", "OnCreateNode", kEvent, nullptr, "OcNode"},
      {"TkxDbOrgChart", "OnChange", kEvent, nullptr, "OcNode"},
      {"TkxDbOrgChart", "OnChanging", kEvent, nullptr, "OcAllow"},
      {"TkxDbOrgChart", "OnCollapsed", kEvent, nullptr, "OcNode"},
      {"TkxDbOrgChart", "OnCollapsing", kEvent, nullptr, "OcAllow"},
      {"TkxDbOrgChart", "OnDeletion", kEvent, nullptr, "OcNode"},
      {"TkxDbOrgChart", "OnExpanded", kEvent, nullptr, "OcNode"},
      {"TkxDbOrgChart", "OnExpansion", kEvent, nullptr, "OcAllow"},
      {"TkxDbOrgChart", "OnEditing", kEvent, nullptr, "OcAllow"},
      {"TkxDbOrgChart", "OnEdited", kEvent, nullptr, "OcText"},
      {"TkxDbOrgChart", "OnSetFont", kEvent, nullptr, "OcFont"},
      {"TkxDbOrgChart", "OnDrawNode", kEvent, nullptr, "OcDraw"},
      {"TkxDbOrgChart", "OnGetText", kEvent, nullptr, "OcText"},
      {"TkxDbOrgChart", "OnSetText", kEvent, nullptr, "OcSetText"},
      {"TkxDbOrgChart", "OnNewKey", kEvent, nullptr, "OcNewKey"},
      {"TkxDbOrgChart", "OnLoadNode", kEvent, nullptr, "OcNode"},
      {"TkxDbOrgChart", "OnClick", kEvent, nullptr, "Notify"},
      {"TkxDbOrgChart", "OnDblClick", kEvent, nullptr, "Notify"},
      {"TkxDbOrgChart", "OnKeyDown", kEvent, nullptr, "KeyDown"},
      {"TkxDbOrgChart", "OnMouseDown", kEvent, nullptr, "MouseDown"},
      {"TkxDbOrgChart", "OnDragDrop", kEvent, nullptr, "DragDrop"},
      {"TkxDbOrgChart", "OnDragOver", kEvent, nullptr, "DragOver"},
      // the flow chart
      {"TkxFlowChart", "BorderStyle", kValue, "bsSingle", "bsNone"},
      {"TkxFlowChart", "Images", kValue, "", "Images1"},
      {"TkxFlowChart", "Options", kAlways,
       "[fcoCanDelete,fcoCanDrag,fcoCanSelect,fcoMultiSelect,fcoHideSelection,fcoDelOnClick]", "[fcoCanSelect]"},
      {"TkxFlowChart", "Zoom", kValue, "100", "50"},
      {"TkxFlowChart", "Color", kValue, "clWindow", "clYellow"},
      {"TkxFlowChart", "ParentColor", kValue, "False", "True"},
      {"TkxFlowChart", "TabStop", kValue, "True", "False"},
      {"TkxFlowChart", "Align", kValue, "alNone", "alClient"},
      {"TkxFlowChart", "Ctl3D", kValue, "True", "False"},
      {"TkxFlowChart", "Enabled", kValue, "True", "False"},
      {"TkxFlowChart", "Visible", kValue, "True", "False"},
      {"TkxFlowChart", "PopupMenu", kValue, "", "Menu1"},
      {"TkxFlowChart", "OnChange", kEvent, nullptr, "FcItem"},
      {"TkxFlowChart", "OnCreateItem", kEvent, nullptr, "FcItem"},
      {"TkxFlowChart", "OnDeletion", kEvent, nullptr, "FcItem"},
      {"TkxFlowChart", "OnSelected", kEvent, nullptr, "FcItem"},
      {"TkxFlowChart", "OnSelection", kEvent, nullptr, "FcAllow"},
      {"TkxFlowChart", "OnDrawObject", kEvent, nullptr, "FcDraw"},
      {"TkxFlowChart", "OnEditing", kEvent, nullptr, "FcAllow"},
      {"TkxFlowChart", "OnEdited", kEvent, nullptr, "FcEdit"},
      {"TkxFlowChart", "OnClick", kEvent, nullptr, "Notify"},
      {"TkxFlowChart", "OnDblClick", kEvent, nullptr, "Notify"},
      {"TkxFlowChart", "OnEnter", kEvent, nullptr, "Notify"},
      {"TkxFlowChart", "OnKeyDown", kEvent, nullptr, "KeyDown"},
      {"TkxFlowChart", "OnMouseDown", kEvent, nullptr, "MouseDown"},
      {"TkxFlowChart", "OnDragOver", kEvent, nullptr, "DragOver"},
      {"TkxFlowChart", "OnStartDrag", kEvent, nullptr, "StartDrag"},
  };
  for (const Row& R : Rows) {
    // All rows share the same assertions, so this adds for example "TkxDbOrgChart.LineWidth" to a
    // failure message to tell which row it came from.
    SCOPED_TRACE(testing::Message() << R.Class << "." << R.Name);
    // Used twice: as the input of the first form and as the text expected back from the writer,
    // for example "LineWidth = 3".
    const AnsiString Line = AnsiString(R.Name) + " = " + R.Other;
    // Declared outside the try block because the rest of the row works with the form after
    // loading.
    TComponent* F = nullptr;
    try {
      F = ReadComponentFromText(Description(R.Class, Line), nullptr);
    } catch (const Exception& E) {
      // A row that does not load is recorded as a failure and the loop goes on, so one wrong name
      // does not hide the results of the others.
      ADD_FAILURE() << "does not load: " << E.Message;
      continue;
    }
    // C1 belongs to the form, so this pointer is valid only until the form is deleted and is
    // fetched anew from the second one.
    TComponent* C = F->FindComponent("C1");
    // Unlike a load failure, a missing C1 ends the whole test, because the lines below would use
    // the null pointer.
    ASSERT_NE(C, nullptr);
    // Starts from the spelling used in the description; the next two steps turn it into the
    // spelling GetPropText returns.
    AnsiString Read = R.Other;
    // Strips the quotes of a string value: 'tid' has five characters, and substr(1, 3) leaves tid.
    // The size test keeps a lone quote from being taken for both ends. No row has a quote inside
    // its string, so doubled quotes need no handling.
    if (Read.size() >= 2 && Read.front() == '\'' && Read.back() == '\'') Read = Read.substr(1, Read.size() - 2);
    // Removes the space after each comma in a set. In "[ocSelect, ocInsDel]" the comma is at 9, so
    // the character at 10 goes and the result is "[ocSelect,ocInsDel]". The loop ends when no ", "
    // is left, and values that do not start with a bracket are not touched.
    for (std::size_t At; Read.front() == '[' && (At = Read.find(", ")) != AnsiString::npos;) Read.erase(At + 1, 1);
    EXPECT_EQ(GetPropText(C, R.Name), Read);
    // Writes the complete form with all its components, so the property has to be searched for
    // within a longer text.
    const AnsiString Out = WriteComponentToText(F);
    // The leading spaces keep "Color = clRed" from matching the end of "LineColor = clRed", and
    // the newline keeps "LineWidth = 3" from matching "LineWidth = 30". The search uses Line and
    // not Read, since the writer puts the quotes and the spaces in sets back.
    EXPECT_NE(Out.find("    " + Line + "\n"), AnsiString::npos) << Out;
    delete F;
    // A fresh component reads its declared default and writes it only when
    // the name is always stored.
    if (!R.Default) continue;
    // With no property line C1 keeps the value its constructor gave it, which is the one to
    // compare with the declared default.
    F = ReadComponentFromText(Description(R.Class, ""), nullptr);
    C = F->FindComponent("C1");
    EXPECT_EQ(GetPropText(C, R.Name), AnsiString(R.Default));
    // Looks for the name with any value. The " =" after it keeps "Text" from being found in
    // "TextStyle = ...", and the indentation keeps it from matching the end of a longer name.
    const bool Written = WriteComponentToText(F).find("    " + AnsiString(R.Name) + " =") != AnsiString::npos;
    // True is expected only for the Options of the organisation chart and of the flow chart. For
    // other rows that get this far, a written line means that the constructor's value and the
    // declared default disagree.
    EXPECT_EQ(Written, R.Kind == kAlways);
    // Ends the second form of the row; the first was deleted before F was reused.
    delete F;
  }
}
