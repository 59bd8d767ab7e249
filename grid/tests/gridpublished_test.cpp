// The published names of the grid's levels, table views, their columns and
// items and the lookup combo box, read and written through window
// descriptions: each name loads on its class, reads back what was written, is
// written when it differs from its declared default and left out when it
// equals it; events bind to the form's handlers.
#include <gtest/gtest.h>

#include "editors/tests/publishednames.h"
#include "grid/tests/dbgridunits.h"
#include "grid/uxgridcolumns.h"
#include "grid/uxgriddbtable.h"
#include "grid/uxgridtableview.h"
#include "grid/uxlookupcombobox.h"
#include "platform/controls/tests/ctltest.h"

namespace {

// Gives the published-name tests one form whose methods cover the handler signatures their event
// rows need. RegisterGridNamesForm files each method under a text name, the row tables put that
// name in the last field of an event row, and ExpectPublishedRows receives the form's class name
// with the rows and the companion objects. The method bodies are empty because the tests are about
// binding a handler, not about what it does when called.
class TGridNamesForm : public TForm {
  PV_CLASS(TGridNamesForm, TForm)
 public:
  explicit TGridNamesForm(TComponent* AOwner) : TForm(AOwner, 0) {}
  // The plain sender-only signature, and the one most widely shared: a view's OnLeftPosChanged, a
  // column's OnHeaderClick and the lookup combo box's OnClick, OnEnter and Properties.OnChange all
  // bind to it. Changing its parameters would affect rows in several tables at once.
  void Notify(TObject*) {}
  // Serves three view events that report a column: OnColumnHeaderClick, OnColumnPosChanged and
  // OnColumnSizeChanged.
  void ColumnEvent(TuxGridTableView*, TuxGridColumn*) {}
  // Header and footer cells share this signature, so it is bound to OnCustomDrawFooterCell as well
  // as to the header drawing events, both on the view and on the column. The empty body leaves the
  // bool& as the caller set it.
  void DrawHeader(TuxGridTableView*, TuxCanvas*, TuxGridColumnHeaderViewInfo*, bool&) {}
  // Differs from DrawHeader in two parameters: the view is the more general TuxCustomGridTableView
  // and the item is a table cell. The two therefore can't stand in for each other, and
  // OnCustomDrawGroupCell needs this one.
  void DrawGroup(TuxCustomGridTableView*, TuxCanvas*, TuxGridTableCellViewInfo*, bool&) {}
  void DrawIndicator(TuxGridTableView*, TuxCanvas*, TuxCustomGridIndicatorItemViewInfo*, bool&) {}
  // The style handlers answer through a reference to a style pointer. Left untouched, as here, the
  // pointer keeps whatever the caller put in it.
  void HeaderStyle(TuxGridTableView*, TuxGridColumn*, TuxStyle*&) {}
  void GroupStyle(TuxGridTableView*, TuxCustomGridRecord*, int, TuxStyle*&) {}
  // Bound to the footer and preview style events of the view and to the footer style event of the
  // column. The item parameter is a TuxCustomGridTableItem, not a TuxGridColumn, which sets it
  // apart from HeaderStyle.
  void CellStyle(TuxCustomGridTableView*, TuxCustomGridRecord*, TuxCustomGridTableItem*, TuxStyle*&) {}
  // The Ex form of the footer event passes a row, a column and an int where CellStyle passes a
  // record and an item, so OnGetFooterStyle and OnGetFooterStyleEx need separate handlers even
  // though both concern footers.
  void FooterStyleEx(TuxGridTableView*, TuxCustomGridRow*, TuxGridColumn*, int, TuxStyle*&) {}
  // Compares two values, each preceded by the edit properties that go with it. CompareRowValues
  // below adds the data row in front of each such pair, and the two cell-merging events of a
  // column take one signature each.
  void CompareValues(TuxGridColumn*, TuxCustomEditProperties*, const Variant&, TuxCustomEditProperties*,
                     const Variant&, bool&) {}
  void CompareRowValues(TuxGridColumn*, TuxGridDataRow*, TuxCustomEditProperties*, const Variant&, TuxGridDataRow*,
                        TuxCustomEditProperties*, const Variant&, bool&) {}
  // The one handler here that starts with a data controller: it belongs to
  // DataController.OnFilterRecord, which only the dataset-bound view's rows name.
  void FilterRecord(TuxCustomDataController*, int, bool&) {}
  void NewLookupText(TObject*, const TCaption&) {}
  void Editing(TObject*, bool&) {}
  // The value, the text and the flag are all passed by reference, so a handler of this event could
  // replace each of them. The empty body changes none.
  void Validate(TObject*, Variant&, TCaption&, bool&) {}
  // Used for OnKeyUp as well as OnKeyDown, since both pass the key by reference with the shift
  // state. OnKeyPress passes a char& and no shift state, hence the separate KeyPress.
  void KeyDown(TObject*, Word&, TShiftState) {}
  void KeyPress(TObject*, char&) {}
  // Also bound to OnMouseUp, which has the same parameters. OnMouseMove has no button, so it needs
  // MouseMove.
  void MouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
  void MouseMove(TObject*, TShiftState, int, int) {}
  void ContextPopup(TObject*, TPoint, bool&) {}
  // Takes the sender and a control, and is bound to OnMouseLeave too.
  void MouseEnter(TObject*, TControl*) {}
  // Carries an int between the shift state and the point. The separate wheel-up and wheel-down
  // events have no such int and share MouseWheelUpDown.
  void MouseWheel(TObject*, TShiftState, int, TPoint, bool&) {}
  void MouseWheelUpDown(TObject*, TShiftState, TPoint, bool&) {}
  void DragDrop(TObject*, TObject*, int, int) {}
  void DragOver(TObject*, TObject*, int, int, TDragState, bool&) {}
  // The drag object comes as a reference to a pointer, so a handler could supply one. This one
  // leaves the pointer alone.
  void StartDrag(TObject*, TDragObject*&) {}
  void EndDrag(TObject*, TObject*, int, int) {}
  // First of four handlers for storing a view's properties. The Item handlers further down do the
  // same for a column but take a TuxCustomGridTableItem first, so OnGetStoredProperties binds to a
  // different method on a view than on a column.
  void ViewStoredProperties(TuxCustomGridView*, TStrings*) {}
  void ViewGetStoredValue(TuxCustomGridView*, const AnsiString&, Variant&) {}
  void ViewSetStoredValue(TuxCustomGridView*, const AnsiString&, const Variant&) {}
  void ViewInitStoredObject(TuxCustomGridView*, TObject*) {}
  // A level's event that hands back a view for a master record through the last parameter. Leaving
  // it unset keeps the view pointer the caller passed in.
  void LevelGetGridView(TuxGridLevel*, TuxCustomGridRecord*, TuxCustomGridView*&) {}
  void LevelOwnTabStyle(TuxGridLevel*, TuxCustomGridRecord*, TuxStyle*&) {}
  // Takes two levels, where LevelOwnTabStyle takes a level and a record. The rows bind
  // OnGetTabStyle here and OnGetOwnTabStyle to the other.
  void LevelTabStyle(TuxGridLevel*, TuxGridLevel*, TuxStyle*&) {}
  // Has the same parameter list as CellStyle but a name of its own. The content style rows of the
  // second test use this name, while the footer and preview rows of the first test use CellStyle,
  // so both have to stay registered.
  void ContentStyle(TuxCustomGridTableView*, TuxCustomGridRecord*, TuxCustomGridTableItem*, TuxStyle*&) {}
  void DrawCell(TuxCustomGridTableView*, TuxCanvas*, TObject*, bool&) {}
  void DataText(TuxCustomGridTableItem*, int, AnsiString&) {}
  void DisplayText(TuxCustomGridTableItem*, TuxCustomGridRecord*, AnsiString&) {}
  void FilterDisplayText(TuxCustomGridTableItem*, const Variant&, AnsiString&) {}
  void FilterValues(TuxCustomGridTableItem*, TuxDataFilterValueList*) {}
  // Serves OnGetProperties and OnGetPropertiesForEdit, which share a signature.
  void ItemProperties(TuxCustomGridTableItem*, TuxCustomGridRecord*, TuxCustomEditProperties*&) {}
  void ItemStoredProperties(TuxCustomGridTableItem*, TStrings*) {}
  void ItemGetStoredValue(TuxCustomGridTableItem*, const AnsiString&, Variant&) {}
  void ItemSetStoredValue(TuxCustomGridTableItem*, const AnsiString&, const Variant&) {}
  void UserFiltering(TuxCustomGridTableItem*, const Variant&, const AnsiString&) {}
};

// Makes the form known by name, together with its handlers. It is called from every SetUp but does
// its work once per process. An event with a new signature needs three things in step: a method on
// the form, a Handler line here, and the same text in the last field of the row.
void RegisterGridNamesForm() {
  // False only until the first call. A later SetUp in the same process finds it true and leaves at
  // the next line. TearDown doesn't reset it, so the tests rely on the registration lasting from
  // one test to the next.
  static bool Done = false;
  if (Done) return;
  Done = true;
  // Registers the class object itself. The calls to ExpectPublishedRows refer to the same class as
  // the text "TGridNamesForm", so renaming the class means changing that text in each of them as
  // well.
  RegisterClass(TGridNamesForm::StaticClass());
  // The builder is typed on the form, so the compiler checks that each method pointer names a real
  // member. It can't check the texts against the row tables: a misspelt name shows up only when a
  // test runs.
  RegisterHandlers<TGridNamesForm>([](THandlerBuilder<TGridNamesForm>& h) {
    using F = TGridNamesForm;
    // An example of the link: the row for OnLeftPosChanged ends in "Notify", and this line is what
    // connects that text to the method.
    h.Handler("Notify", &F::Notify);
    h.Handler("ColumnEvent", &F::ColumnEvent);
    h.Handler("DrawHeader", &F::DrawHeader);
    h.Handler("DrawGroup", &F::DrawGroup);
    h.Handler("DrawIndicator", &F::DrawIndicator);
    h.Handler("HeaderStyle", &F::HeaderStyle);
    h.Handler("GroupStyle", &F::GroupStyle);
    h.Handler("CellStyle", &F::CellStyle);
    h.Handler("FooterStyleEx", &F::FooterStyleEx);
    h.Handler("CompareValues", &F::CompareValues);
    h.Handler("CompareRowValues", &F::CompareRowValues);
    h.Handler("FilterRecord", &F::FilterRecord);
    h.Handler("NewLookupText", &F::NewLookupText);
    h.Handler("Editing", &F::Editing);
    h.Handler("Validate", &F::Validate);
    // The form's own declaration hides any base class member of the same name, so &F::KeyDown
    // means the empty handler above even if TForm has a KeyDown too. The same holds for the mouse
    // and drag handlers.
    h.Handler("KeyDown", &F::KeyDown);
    h.Handler("KeyPress", &F::KeyPress);
    h.Handler("MouseDown", &F::MouseDown);
    h.Handler("MouseMove", &F::MouseMove);
    h.Handler("ContextPopup", &F::ContextPopup);
    h.Handler("MouseEnter", &F::MouseEnter);
    h.Handler("MouseWheel", &F::MouseWheel);
    h.Handler("MouseWheelUpDown", &F::MouseWheelUpDown);
    h.Handler("DragDrop", &F::DragDrop);
    h.Handler("DragOver", &F::DragOver);
    h.Handler("StartDrag", &F::StartDrag);
    h.Handler("EndDrag", &F::EndDrag);
    h.Handler("ViewStoredProperties", &F::ViewStoredProperties);
    h.Handler("ViewGetStoredValue", &F::ViewGetStoredValue);
    h.Handler("ViewSetStoredValue", &F::ViewSetStoredValue);
    h.Handler("ViewInitStoredObject", &F::ViewInitStoredObject);
    h.Handler("LevelGetGridView", &F::LevelGetGridView);
    h.Handler("LevelOwnTabStyle", &F::LevelOwnTabStyle);
    h.Handler("LevelTabStyle", &F::LevelTabStyle);
    // Registered apart from CellStyle in spite of the equal signature, because the rows look
    // handlers up by name and both names occur in them.
    h.Handler("ContentStyle", &F::ContentStyle);
    h.Handler("DrawCell", &F::DrawCell);
    h.Handler("DataText", &F::DataText);
    h.Handler("DisplayText", &F::DisplayText);
    h.Handler("FilterDisplayText", &F::FilterDisplayText);
    h.Handler("FilterValues", &F::FilterValues);
    h.Handler("ItemProperties", &F::ItemProperties);
    h.Handler("ItemStoredProperties", &F::ItemStoredProperties);
    h.Handler("ItemGetStoredValue", &F::ItemGetStoredValue);
    h.Handler("ItemSetStoredValue", &F::ItemSetStoredValue);
    h.Handler("UserFiltering", &F::UserFiltering);
  });
}

// The companions the rows refer to: a data source, a menu, and a view to
// hold a column under test (C1 takes the place of "@C1" inside it).
const char* const kViewCompanions =
    "  object Source1: TDataSource\n"
    "  end\n"
    "  object Menu1: TPopupMenu\n"
    "  end\n";
// Holds a plain table view for a plain column. The "@C1" line stands between the view's header and
// its end, so the column under test becomes a child of View1 and not of the form.
const char* const kColumnCompanions =
    "  object View1: TuxGridTableView\n"
    "@C1\n"
    "  end\n";
// The same frame as kColumnCompanions with the dataset-bound view class. TuxGridDBColumn is tested
// in a view of its own kind, so the two texts must not be swapped even though they look alike.
const char* const kDBColumnCompanions =
    "  object View1: TuxGridDBTableView\n"
    "@C1\n"
    "  end\n";
// A repository item is tested as a child of a repository, in the same way that a column is tested
// inside a view.
const char* const kRepositoryCompanions =
    "  object Repository1: TuxEditRepository\n"
    "@C1\n"
    "  end\n";

// A style to name in style slots, besides the platform's companions.
const AnsiString kStyles = AnsiString(kPlatformCompanions) +
                           "  object StyleRepository1: TuxStyleRepository\n"
                           "    object Style1: TuxStyle\n"
                           "    end\n"
                           "  end\n";

// Brackets each test with the setup the grid classes need. Google Test builds a new fixture object
// for every test, so SetUp and TearDown run once around each of the two tests below.
class GridPublishedNames : public CtlTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first and torn down last, so the grid units are initialised and
    // finalised while it is in place.
    CtlTest::SetUp();
    // Paired with FinalizeDBGridUnits in TearDown, so the units are initialised afresh for every
    // test. The form's registration on the next line has no such counterpart and is done once.
    InitDBGridUnits();
    RegisterGridNamesForm();
  }
  void TearDown() override {
    // Undoes SetUp in reverse order: the grid units go before the base fixture they were
    // initialised on top of.
    FinalizeDBGridUnits();
    CtlTest::TearDown();
  }
};

// The names every table view publishes, on the plain and the dataset-bound view.
const PublishedRow kViewRows[] = {
    {nullptr, "OptionsView.CellAutoHeight", kValue, "False", "True"},
    {nullptr, "OptionsView.CellTextMaxLineCount", kValue, "0", "3"},
    {nullptr, "OptionsView.ColumnAutoWidth", kValue, "False", "True"},
    {nullptr, "OptionsView.ExpandButtonsForEmptyDetails", kValue, "True", "False"},
    {nullptr, "OptionsView.Footer", kValue, "False", "True"},
    {nullptr, "OptionsView.FooterAutoHeight", kValue, "False", "True"},
    {nullptr, "OptionsView.GridLineColor", kValue, "clDefault", "clRed"},
    {nullptr, "OptionsView.GridLines", kValue, "glBoth", "glVertical"},
    {nullptr, "OptionsView.GroupByBox", kValue, "True", "False"},
    {nullptr, "OptionsView.GroupFooters", kValue, "gfInvisible", "gfAlwaysVisible"},
    {nullptr, "OptionsView.GroupRowStyle", kValue, "grsStandard", "grsOffice11"},
    {nullptr, "OptionsView.Header", kValue, "True", "False"},
    {nullptr, "OptionsView.HeaderAutoHeight", kValue, "False", "True"},
    {nullptr, "OptionsView.HeaderEndEllipsis", kValue, "False", "True"},
    {nullptr, "OptionsView.HeaderHeight", kValue, "0", "30"},
    {nullptr, "OptionsView.Indicator", kValue, "False", "True"},
    {nullptr, "OptionsView.IndicatorWidth", kValue, "12", "20"},
    {nullptr, "OptionsView.NewItemRow", kValue, "False", "True"},
    {nullptr, "OptionsView.NewItemRowInfoText", kValue, nullptr, "'Add'"},
    {nullptr, "OptionsView.NewItemRowSeparatorColor", kValue, "clDefault", "clRed"},
    {nullptr, "OptionsView.NewItemRowSeparatorWidth", kValue, "6", "4"},
    {nullptr, "OptionsView.RowSeparatorColor", kValue, "clDefault", "clRed"},
    {nullptr, "OptionsView.RowSeparatorWidth", kValue, "0", "3"},
    {nullptr, "OptionsBehavior.ColumnHeaderHints", kValue, "True", "False"},
    {nullptr, "OptionsBehavior.CopyPreviewToClipboard", kValue, "True", "False"},
    {nullptr, "OptionsBehavior.ExpandMasterRowOnDblClick", kValue, "True", "False"},
    {nullptr, "OptionsBehavior.BestFitMaxRecordCount", kValue, "0", "10"},
    {nullptr, "OptionsBehavior.FocusCellOnCycle", kValue, "False", "True"},
    {nullptr, "OptionsBehavior.PullFocusing", kValue, "False", "True"},
    {nullptr, "OptionsCustomize.ColumnFiltering", kValue, "True", "False"},
    {nullptr, "OptionsCustomize.ColumnGrouping", kValue, "True", "False"},
    {nullptr, "OptionsCustomize.ColumnHiding", kValue, "False", "True"},
    {nullptr, "OptionsCustomize.ColumnMoving", kValue, "True", "False"},
    {nullptr, "OptionsCustomize.ColumnSorting", kValue, "True", "False"},
    {nullptr, "OptionsCustomize.ColumnsQuickCustomization", kValue, "False", "True"},
    {nullptr, "OptionsCustomize.ColumnsQuickCustomizationMaxDropDownCount", kValue, "0", "5"},
    {nullptr, "OptionsCustomize.ColumnHidingOnGrouping", kValue, "True", "False"},
    {nullptr, "OptionsCustomize.ColumnHorzSizing", kValue, "True", "False"},
    {nullptr, "OptionsCustomize.DataRowSizing", kValue, "False", "True"},
    {nullptr, "OptionsCustomize.GroupBySorting", kValue, "False", "True"},
    {nullptr, "OptionsCustomize.GroupRowSizing", kValue, "False", "True"},
    {nullptr, "OptionsSelection.CellMultiSelect", kValue, "False", "True"},
    {nullptr, "OptionsSelection.CellSelect", kValue, "True", "False"},
    {nullptr, "Filtering.ColumnMRUItemsList", kValue, "True", "False"},
    {nullptr, "Filtering.ColumnMRUItemsListCount", kValue, "5", "8"},
    {nullptr, "Filtering.ColumnPopupDropDownWidth", kValue, "0", "100"},
    {nullptr, "Filtering.ColumnPopupMaxDropDownItemCount", kValue, "15", "10"},
    {nullptr, "Preview.AutoHeight", kValue, "True", "False"},
    {nullptr, "Preview.LeftIndent", kValue, "20", "10"},
    {nullptr, "Preview.MaxLineCount", kValue, "3", "5"},
    {nullptr, "Preview.Place", kValue, "ppBottom", "ppTop"},
    {nullptr, "Preview.RightIndent", kValue, "5", "8"},
    {nullptr, "Preview.Visible", kValue, "False", "True"},
    {nullptr, "OnColumnHeaderClick", kEvent, nullptr, "ColumnEvent"},
    {nullptr, "OnColumnPosChanged", kEvent, nullptr, "ColumnEvent"},
    {nullptr, "OnColumnSizeChanged", kEvent, nullptr, "ColumnEvent"},
    {nullptr, "OnCustomDrawColumnHeader", kEvent, nullptr, "DrawHeader"},
    {nullptr, "OnCustomDrawFooterCell", kEvent, nullptr, "DrawHeader"},
    {nullptr, "OnCustomDrawGroupCell", kEvent, nullptr, "DrawGroup"},
    {nullptr, "OnCustomDrawIndicatorCell", kEvent, nullptr, "DrawIndicator"},
    {nullptr, "OnLeftPosChanged", kEvent, nullptr, "Notify"},
    {nullptr, "Styles.OnGetFooterStyle", kEvent, nullptr, "CellStyle"},
    {nullptr, "Styles.OnGetFooterStyleEx", kEvent, nullptr, "FooterStyleEx"},
    {nullptr, "Styles.OnGetGroupStyle", kEvent, nullptr, "GroupStyle"},
    {nullptr, "Styles.OnGetHeaderStyle", kEvent, nullptr, "HeaderStyle"},
    {nullptr, "Styles.OnGetPreviewStyle", kEvent, nullptr, "CellStyle"},
};

// The names every column publishes, on the plain and the dataset-bound column.
const PublishedRow kColumnRows[] = {
    {nullptr, "BestFitMaxWidth", kValue, "0", "100"},
    {nullptr, "Caption", kValue, nullptr, "'Name'"},
    {nullptr, "FooterAlignmentHorz", kValue, "taLeftJustify", "taRightJustify"},
    {nullptr, "HeaderAlignmentHorz", kValue, "taLeftJustify", "taCenter"},
    {nullptr, "HeaderAlignmentVert", kValue, "vaTop", "vaCenter"},
    {nullptr, "HeaderGlyphAlignmentHorz", kValue, "taLeftJustify", "taCenter"},
    {nullptr, "HeaderGlyphAlignmentVert", kValue, "vaCenter", "vaBottom"},
    {nullptr, "MinWidth", kValue, "20", "30"},
    {nullptr, "Visible", kValue, nullptr, "False"},  // always written
    {nullptr, "Width", kValue, nullptr, "77"},
    {nullptr, "Options.CellMerging", kValue, "False", "True"},
    {nullptr, "Options.HorzSizing", kValue, "True", "False"},
    {nullptr, "Options.Grouping", kValue, "True", "False"},
    {nullptr, "Options.Moving", kValue, "True", "False"},
    {nullptr, "Options.SortByDisplayText", kValue, "isbtDefault", "isbtOn"},
    {nullptr, "Options.Sorting", kValue, "True", "False"},
    {nullptr, "OnCompareRowValuesForCellMerging", kEvent, nullptr, "CompareRowValues"},
    {nullptr, "OnCompareValuesForCellMerging", kEvent, nullptr, "CompareValues"},
    {nullptr, "OnCustomDrawFooterCell", kEvent, nullptr, "DrawHeader"},
    {nullptr, "OnCustomDrawHeader", kEvent, nullptr, "DrawHeader"},
    {nullptr, "OnHeaderClick", kEvent, nullptr, "Notify"},
    {nullptr, "Styles.OnGetFooterStyle", kEvent, nullptr, "CellStyle"},
    {nullptr, "Styles.OnGetFooterStyleEx", kEvent, nullptr, "FooterStyleEx"},
    {nullptr, "Styles.OnGetHeaderStyle", kEvent, nullptr, "HeaderStyle"},
};

// The lookup combo box: the editors' usual control names and its properties.
const PublishedRow kLookupRows[] = {
    {"TuxLookupComboBox", "Anchors", kValue, "[akLeft,akTop]", "[akRight, akBottom]"},
    {"TuxLookupComboBox", "AutoSize", kValue, "True", "False"},
    {"TuxLookupComboBox", "BeepOnEnter", kValue, "True", "False"},
    {"TuxLookupComboBox", "DragMode", kValue, "dmManual", "dmAutomatic"},
    {"TuxLookupComboBox", "Enabled", kValue, "True", "False"},
    // (the control's ImeMode follows Properties.ImeMode, below)
    {"TuxLookupComboBox", "ParentColor", kValue, "False", "True"},
    {"TuxLookupComboBox", "ParentFont", kValue, "True", "False"},
    {"TuxLookupComboBox", "ParentShowHint", kValue, "True", "False"},
    {"TuxLookupComboBox", "PopupMenu", kValue, "", "Menu1"},
    {"TuxLookupComboBox", "TabStop", kValue, "True", "False"},
    {"TuxLookupComboBox", "Visible", kValue, "True", "False"},
    {"TuxLookupComboBox", "Style.Color", kValue, nullptr, "clYellow"},
    {"TuxLookupComboBox", "StyleFocused.Color", kValue, nullptr, "clAqua"},
    {"TuxLookupComboBox", "OnClick", kEvent, nullptr, "Notify"},
    {"TuxLookupComboBox", "OnContextPopup", kEvent, nullptr, "ContextPopup"},
    {"TuxLookupComboBox", "OnDblClick", kEvent, nullptr, "Notify"},
    {"TuxLookupComboBox", "OnEditing", kEvent, nullptr, "Editing"},
    {"TuxLookupComboBox", "OnEnter", kEvent, nullptr, "Notify"},
    {"TuxLookupComboBox", "OnExit", kEvent, nullptr, "Notify"},
    {"TuxLookupComboBox", "OnKeyDown", kEvent, nullptr, "KeyDown"},
    {"TuxLookupComboBox", "OnKeyPress", kEvent, nullptr, "KeyPress"},
    {"TuxLookupComboBox", "OnKeyUp", kEvent, nullptr, "KeyDown"},
    {"TuxLookupComboBox", "OnMouseDown", kEvent, nullptr, "MouseDown"},
    {"TuxLookupComboBox", "OnMouseMove", kEvent, nullptr, "MouseMove"},
    {"TuxLookupComboBox", "OnMouseUp", kEvent, nullptr, "MouseDown"},
    {"TuxLookupComboBox", "Properties.AutoSelect", kValue, "True", "False"},
    {"TuxLookupComboBox", "Properties.CharCase", kValue, "ecNormal", "ecUpperCase"},
    {"TuxLookupComboBox", "Properties.DropDownAutoSize", kValue, "False", "True"},
    {"TuxLookupComboBox", "Properties.DropDownHeight", kValue, "0", "200"},
    {"TuxLookupComboBox", "Properties.DropDownListStyle", kValue, "lsEditFixedList", "lsFixedList"},
    {"TuxLookupComboBox", "Properties.DropDownRows", kValue, "8", "5"},
    {"TuxLookupComboBox", "Properties.DropDownSizeable", kValue, "False", "True"},
    {"TuxLookupComboBox", "Properties.DropDownWidth", kValue, "0", "300"},
    {"TuxLookupComboBox", "Properties.GridMode", kValue, "False", "True"},
    {"TuxLookupComboBox", "Properties.HideSelection", kValue, "True", "False"},
    {"TuxLookupComboBox", "Properties.ImeMode", kValue, "imDontCare", "imClose"},
    {"TuxLookupComboBox", "Properties.ImmediateDropDown", kValue, "True", "False"},
    {"TuxLookupComboBox", "Properties.ImmediatePost", kValue, "False", "True"},
    {"TuxLookupComboBox", "Properties.IncrementalFiltering", kValue, "True", "False"},
    {"TuxLookupComboBox", "Properties.KeyFieldNames", kValue, "", "'id'"},
    {"TuxLookupComboBox", "Properties.ListOptions.AnsiSort", kValue, "False", "True"},
    {"TuxLookupComboBox", "Properties.ListOptions.CaseInsensitive", kValue, "False", "True"},
    {"TuxLookupComboBox", "Properties.ListOptions.ColumnSorting", kValue, "True", "False"},
    {"TuxLookupComboBox", "Properties.ListOptions.FocusRowOnMouseMove", kValue, "True", "False"},
    {"TuxLookupComboBox", "Properties.ListOptions.GridLines", kValue, "glBoth", "glHorizontal"},
    {"TuxLookupComboBox", "Properties.ListOptions.RowSelect", kValue, "True", "False"},
    {"TuxLookupComboBox", "Properties.ListOptions.ShowHeader", kValue, "True", "False"},
    {"TuxLookupComboBox", "Properties.ListSource", kValue, "", "Source1"},
    {"TuxLookupComboBox", "Properties.OEMConvert", kValue, "False", "True"},
    {"TuxLookupComboBox", "Properties.PopupAlignment", kValue, "taLeftJustify", "taRightJustify"},
    {"TuxLookupComboBox", "Properties.PostPopupValueOnTab", kValue, "False", "True"},
    {"TuxLookupComboBox", "Properties.Revertable", kValue, "False", "True"},
    {"TuxLookupComboBox", "Properties.ValidateOnEnter", kValue, "True", "False"},
    {"TuxLookupComboBox", "Properties.OnChange", kEvent, nullptr, "Notify"},
    {"TuxLookupComboBox", "Properties.OnCloseUp", kEvent, nullptr, "Notify"},
    {"TuxLookupComboBox", "Properties.OnEditValueChanged", kEvent, nullptr, "Notify"},
    {"TuxLookupComboBox", "Properties.OnInitPopup", kEvent, nullptr, "Notify"},
    {"TuxLookupComboBox", "Properties.OnNewLookupDisplayText", kEvent, nullptr, "NewLookupText"},
    {"TuxLookupComboBox", "Properties.OnPopup", kEvent, nullptr, "Notify"},
    {"TuxLookupComboBox", "Properties.OnSortingChanged", kEvent, nullptr, "Notify"},
    {"TuxLookupComboBox", "Properties.OnValidate", kEvent, nullptr, "Validate"},
};

// Lets one table of rows serve several classes. The shared tables leave the class null, and this
// fills it in before the check: with Class "TuxGridDBTableView", the row {nullptr,
// "OptionsView.Footer", kValue, "False", "True"} is checked as {"TuxGridDBTableView",
// "OptionsView.Footer", kValue, "False", "True"}. N is deduced from the array, so a row added to a
// table is picked up without changing a count.
template <std::size_t N>
void ExpectRowsOn(const char* Class, const PublishedRow (&Rows)[N], const char* Companions) {
  // A local copy is needed because the shared tables are const and are used again for the next
  // class. It keeps the array type, so the number of rows goes along to ExpectPublishedRows
  // without a separate argument.
  PublishedRow On[N];
  for (std::size_t I = 0; I < N; ++I) {
    // The whole row is copied before the class is set. The other way round, the copy would put the
    // table's null class back.
    On[I] = Rows[I];
    // Stores the pointer, not the characters, so Class has to stay valid until the check below
    // returns. The callers pass string literals, which do.
    On[I].Class = Class;
  }
  // The first argument is the form class that has the handlers, not the class under test. That one
  // travels in each row.
  ExpectPublishedRows("TGridNamesForm", On, Companions);
}

}  // namespace

// Runs the shared tables over the plain and the dataset-bound classes, then the tables whose rows
// name their class themselves. The companion text changes with the class, since a view can stand
// beside the companions, while a column or a repository item needs a parent to hold it.
TEST_F(GridPublishedNames, EachNameOfTheTableViewsColumnsAndLookupLoadsAndIsWrittenAgainstItsDefault) {
  // Both view classes go through the same rows, so a name or default that differs between them has
  // to be moved out of kViewRows into a table of its own, as DBRows does for the data controller.
  for (const char* View : {"TuxGridTableView", "TuxGridDBTableView"}) {
    // The rows are identical in both passes, so the trace adds the class name to a failure message
    // and shows which pass it came from.
    SCOPED_TRACE(View);
    // kViewCompanions has no "@C1" line, so these views are not placed inside a grid. The second
    // test checks the plain view again within one.
    ExpectRowsOn(View, kViewRows, kViewCompanions);
  }
  {
    // The braces end this trace with the block. Without them it would still be attached to
    // failures of the DB column and of everything after it.
    SCOPED_TRACE("TuxGridColumn");
    // In these rows a text value such as 'Name' carries quotes of its own inside the C++ string,
    // because it is written into the description as a string literal. Numbers, booleans and
    // enumeration names such as taCenter go in bare.
    ExpectRowsOn("TuxGridColumn", kColumnRows, kColumnCompanions);
  }
  {
    SCOPED_TRACE("TuxGridDBColumn");
    // Repeats the column rows with only the class and the holding view changed. What is special to
    // the DB column, its field name, is checked separately below.
    ExpectRowsOn("TuxGridDBColumn", kColumnRows, kDBColumnCompanions);
  }
  // These rows carry their class already, so they go in directly without ExpectRowsOn. The
  // companions matter here: Properties.ListSource names Source1 and PopupMenu names Menu1, and
  // both objects come from this text.
  ExpectPublishedRows("TGridNamesForm", kLookupRows, kViewCompanions);
  // The dataset-bound view's own data controller.
  const PublishedRow DBRows[] = {
      {"TuxGridDBTableView", "DataController.DataSource", kValue, "", "Source1"},
      {"TuxGridDBTableView", "DataController.KeyFieldNames", kValue, "", "'id'"},
      {"TuxGridDBTableView", "DataController.DetailKeyFieldNames", kValue, "", "'book'"},
      {"TuxGridDBTableView", "DataController.MasterKeyFieldNames", kValue, "", "'id'"},
      {"TuxGridDBTableView", "DataController.Options", kValue,
       "[dcoAssignGroupingValues,dcoAssignMasterDetailKeys,dcoSaveExpanding]", "[dcoCaseInsensitive]"},
      {"TuxGridDBTableView", "DataController.DataModeController.GridMode", kValue, "False", "True"},
      {"TuxGridDBTableView", "DataController.OnFilterRecord", kEvent, nullptr, "FilterRecord"},
  };
  // The Options row starts from a default set of three members and writes [dcoCaseInsensitive],
  // which drops all three and adds another, so it covers removing members as well as adding one.
  // Source1 is described without a dataset, so the key field rows deal with the names as plain
  // text.
  ExpectPublishedRows("TGridNamesForm", DBRows, kViewCompanions);
  // A DB column lives in its view.
  const PublishedRow DBColumnRows[] = {
      {"TuxGridDBColumn", "DataBinding.FieldName", kValue, "", "'name'"},
  };
  // View1 is given no data source here, so 'name' is loaded and written without a field behind it.
  ExpectPublishedRows("TGridNamesForm", DBColumnRows, kDBColumnCompanions);
  // The repository item of the lookup combo box keeps the same properties.
  const PublishedRow ItemRows[] = {
      {"TuxEditRepositoryLookupComboBoxItem", "Properties.DropDownRows", kValue, "8", "5"},
      {"TuxEditRepositoryLookupComboBoxItem", "Properties.DropDownListStyle", kValue, "lsEditFixedList", "lsEditList"},
      {"TuxEditRepositoryLookupComboBoxItem", "Properties.ListOptions.ShowHeader", kValue, "True", "False"},
      {"TuxEditRepositoryLookupComboBoxItem", "Properties.KeyFieldNames", kValue, "", "'id'"},
  };
  // A sample of the lookup properties, with the same defaults as in kLookupRows: 8 drop-down rows,
  // lsEditFixedList, a visible header and no key fields. If a default changes in one table it has
  // to be changed in the other. The list style is set to lsEditList here, where the combo box rows
  // use lsFixedList.
  ExpectPublishedRows("TGridNamesForm", ItemRows, kRepositoryCompanions);
}

// Checks the plain classes where they normally live: a level and a view inside a grid, a column
// inside a view inside a grid. Each table has its own description text with "@C1" at a different
// depth, so a table and its text belong together.
TEST_F(GridPublishedNames, EachNameOfTheLevelsViewsAndItemsLoadsAndIsWrittenAgainstItsDefault) {
  // An empty default marks a reference or text that starts out unset, as with GridView or Caption.
  // The event rows have a null default instead, since they name a handler and have no default
  // value to compare with.
  const PublishedRow LevelRows[] = {
      {"TuxGridLevel", "Caption", kValue, "", "'Chapters'"},
      {"TuxGridLevel", "GridView", kValue, "", "View1"},
      {"TuxGridLevel", "MaxDetailHeight", kValue, "0", "100"},
      {"TuxGridLevel", "Options.DetailFrameColor", kValue, "clDefault", "clRed"},
      {"TuxGridLevel", "Options.DetailFrameWidth", kValue, "1", "3"},
      {"TuxGridLevel", "Options.DetailTabsPosition", kValue, "dtpNone", "dtpTop"},
      {"TuxGridLevel", "Styles.Tab", kValue, "", "Style1"},
      {"TuxGridLevel", "Styles.TabsBackground", kValue, "", "Style1"},
      {"TuxGridLevel", "Visible", kValue, "True", "False"},
      {"TuxGridLevel", "OnGetGridView", kEvent, nullptr, "LevelGetGridView"},
      {"TuxGridLevel", "Styles.OnGetOwnTabStyle", kEvent, nullptr, "LevelOwnTabStyle"},
      {"TuxGridLevel", "Styles.OnGetTabStyle", kEvent, nullptr, "LevelTabStyle"},
  };
  // These names are checked on the plain view only. The names special to a table view with columns
  // are in kViewRows and run on both view classes in the first test.
  const PublishedRow ViewRows[] = {
      // the view's own names, kept in its site where the site has them
      {"TuxGridTableView", "DragMode", kValue, "dmManual", "dmAutomatic"},
      {"TuxGridTableView", "PopupMenu", kValue, "", "Menu1"},
      {"TuxGridTableView", "Synchronization", kValue, "True", "False"},
      {"TuxGridTableView", "OnCustomization", kEvent, nullptr, "Notify"},
      {"TuxGridTableView", "OnDblClick", kEvent, nullptr, "Notify"},
      {"TuxGridTableView", "OnDragDrop", kEvent, nullptr, "DragDrop"},
      {"TuxGridTableView", "OnDragOver", kEvent, nullptr, "DragOver"},
      {"TuxGridTableView", "OnEndDrag", kEvent, nullptr, "EndDrag"},
      {"TuxGridTableView", "OnKeyDown", kEvent, nullptr, "KeyDown"},
      {"TuxGridTableView", "OnKeyPress", kEvent, nullptr, "KeyPress"},
      {"TuxGridTableView", "OnKeyUp", kEvent, nullptr, "KeyDown"},
      {"TuxGridTableView", "OnMouseDown", kEvent, nullptr, "MouseDown"},
      {"TuxGridTableView", "OnMouseEnter", kEvent, nullptr, "MouseEnter"},
      {"TuxGridTableView", "OnMouseLeave", kEvent, nullptr, "MouseEnter"},
      {"TuxGridTableView", "OnMouseMove", kEvent, nullptr, "MouseMove"},
      {"TuxGridTableView", "OnMouseUp", kEvent, nullptr, "MouseDown"},
      {"TuxGridTableView", "OnMouseWheel", kEvent, nullptr, "MouseWheel"},
      {"TuxGridTableView", "OnMouseWheelDown", kEvent, nullptr, "MouseWheelUpDown"},
      {"TuxGridTableView", "OnMouseWheelUp", kEvent, nullptr, "MouseWheelUpDown"},
      {"TuxGridTableView", "OnStartDrag", kEvent, nullptr, "StartDrag"},
      {"TuxGridTableView", "OnGetStoredProperties", kEvent, nullptr, "ViewStoredProperties"},
      {"TuxGridTableView", "OnGetStoredPropertyValue", kEvent, nullptr, "ViewGetStoredValue"},
      {"TuxGridTableView", "OnSetStoredPropertyValue", kEvent, nullptr, "ViewSetStoredValue"},
      {"TuxGridTableView", "OnInitStoredObject", kEvent, nullptr, "ViewInitStoredObject"},
      // behaviour
      {"TuxGridTableView", "OptionsBehavior.PostponedSynchronization", kValue, "True", "False"},
      {"TuxGridTableView", "OptionsBehavior.AlwaysShowEditor", kValue, "False", "True"},
      {"TuxGridTableView", "OptionsBehavior.CellHints", kValue, "False", "True"},
      {"TuxGridTableView", "OptionsBehavior.CopyCaptionsToClipboard", kValue, "True", "False"},
      {"TuxGridTableView", "OptionsBehavior.DragDropText", kValue, "False", "True"},
      {"TuxGridTableView", "OptionsBehavior.DragFocusing", kValue, "dfNone", "dfDragDrop"},
      {"TuxGridTableView", "OptionsBehavior.DragHighlighting", kValue, "True", "False"},
      {"TuxGridTableView", "OptionsBehavior.DragOpening", kValue, "True", "False"},
      {"TuxGridTableView", "OptionsBehavior.DragScrolling", kValue, "True", "False"},
      {"TuxGridTableView", "OptionsBehavior.FocusCellOnTab", kValue, "False", "True"},
      {"TuxGridTableView", "OptionsBehavior.FocusFirstCellOnNewRecord", kValue, "False", "True"},
      {"TuxGridTableView", "OptionsBehavior.GoToNextCellOnEnter", kValue, "False", "True"},
      {"TuxGridTableView", "OptionsBehavior.ImmediateEditor", kValue, "True", "False"},
      {"TuxGridTableView", "OptionsBehavior.IncSearch", kValue, "False", "True"},
      {"TuxGridTableView", "OptionsBehavior.NavigatorHints", kValue, "False", "True"},
      // data
      {"TuxGridTableView", "OptionsData.Appending", kValue, "False", "True"},
      {"TuxGridTableView", "OptionsData.CancelOnExit", kValue, "True", "False"},
      {"TuxGridTableView", "OptionsData.Deleting", kValue, "True", "False"},
      {"TuxGridTableView", "OptionsData.DeletingConfirmation", kValue, "True", "False"},
      {"TuxGridTableView", "OptionsData.Editing", kValue, "True", "False"},
      {"TuxGridTableView", "OptionsData.Inserting", kValue, "True", "False"},
      // selection
      {"TuxGridTableView", "OptionsSelection.CellSelect", kValue, "True", "False"},
      {"TuxGridTableView", "OptionsSelection.HideFocusRect", kValue, "True", "False"},
      {"TuxGridTableView", "OptionsSelection.HideSelection", kValue, "False", "True"},
      {"TuxGridTableView", "OptionsSelection.InvertSelect", kValue, "True", "False"},
      {"TuxGridTableView", "OptionsSelection.MultiSelect", kValue, "False", "True"},
      {"TuxGridTableView", "OptionsSelection.UnselectFocusedRecordOnExit", kValue, "True", "False"},
      // view
      {"TuxGridTableView", "OptionsView.CellEndEllipsis", kValue, "False", "True"},
      {"TuxGridTableView", "OptionsView.FocusRect", kValue, "True", "False"},
      {"TuxGridTableView", "OptionsView.Navigator", kValue, "False", "True"},
      {"TuxGridTableView", "OptionsView.NavigatorOffset", kValue, "50", "20"},
      {"TuxGridTableView", "OptionsView.ScrollBars", kValue, "ssBoth", "ssVertical"},
      {"TuxGridTableView", "OptionsView.ShowEditButtons", kValue, "gsebNever", "gsebAlways"},
      // the filter box and the recent filters
      {"TuxGridTableView", "FilterBox.CustomizeDialog", kValue, "True", "False"},
      {"TuxGridTableView", "FilterBox.MRUItemsListDropDownCount", kValue, "0", "4"},
      {"TuxGridTableView", "FilterBox.Position", kValue, "fpBottom", "fpTop"},
      {"TuxGridTableView", "FilterBox.Visible", kValue, "fvNonEmpty", "fvAlways"},
      {"TuxGridTableView", "Filtering.MRUItemsList", kValue, "True", "False"},
      {"TuxGridTableView", "Filtering.MRUItemsListCount", kValue, "10", "3"},
      // styles
      {"TuxGridTableView", "Styles.Background", kValue, "", "Style1"},
      {"TuxGridTableView", "Styles.Content", kValue, "", "Style1"},
      {"TuxGridTableView", "Styles.ContentEven", kValue, "", "Style1"},
      {"TuxGridTableView", "Styles.ContentOdd", kValue, "", "Style1"},
      {"TuxGridTableView", "Styles.FilterBox", kValue, "", "Style1"},
      {"TuxGridTableView", "Styles.Inactive", kValue, "", "Style1"},
      {"TuxGridTableView", "Styles.IncSearch", kValue, "", "Style1"},
      {"TuxGridTableView", "Styles.Selection", kValue, "", "Style1"},
      {"TuxGridTableView", "Styles.OnGetContentStyle", kEvent, nullptr, "ContentStyle"},
  };
  // Some numbers here don't have zero as their default: GroupIndex and SortIndex start at -1, so
  // the 0 written for them is a real change that must appear in the output. For Tag, 0 is the
  // default and 7 is the change.
  const PublishedRow ItemRows[] = {
      {"TuxGridColumn", "Caption", kValue, "", "'Scene'"},
      {"TuxGridColumn", "Tag", kValue, "0", "7"},
      {"TuxGridColumn", "Visible", kValue, nullptr, "False"},
      {"TuxGridColumn", "BestFitMaxWidth", kValue, "0", "120"},
      {"TuxGridColumn", "GroupIndex", kValue, "-1", "0"},
      {"TuxGridColumn", "Hidden", kValue, "False", "True"},
      {"TuxGridColumn", "MinWidth", kValue, "20", "30"},
      {"TuxGridColumn", "SortIndex", kValue, "-1", "0"},
      {"TuxGridColumn", "SortOrder", kValue, "soNone", "soDescending"},
      {"TuxGridColumn", "HeaderAlignmentHorz", kValue, "taLeftJustify", "taCenter"},
      {"TuxGridColumn", "HeaderAlignmentVert", kValue, "vaTop", "vaCenter"},
      {"TuxGridColumn", "Width", kValue, nullptr, "80"},
      {"TuxGridColumn", "RepositoryItem", kValue, "", "Item1"},
      {"TuxGridColumn", "Options.Editing", kValue, "True", "False"},
      {"TuxGridColumn", "Options.Filtering", kValue, "True", "False"},
      {"TuxGridColumn", "Options.FilteringMRUItemsList", kValue, "True", "False"},
      {"TuxGridColumn", "Options.Focusing", kValue, "True", "False"},
      {"TuxGridColumn", "Options.Grouping", kValue, "True", "False"},
      {"TuxGridColumn", "Options.IncSearch", kValue, "True", "False"},
      {"TuxGridColumn", "Options.Moving", kValue, "True", "False"},
      {"TuxGridColumn", "Options.ShowEditButtons", kValue, "isebDefault", "isebAlways"},
      {"TuxGridColumn", "Options.SortByDisplayText", kValue, "isbtDefault", "isbtOn"},
      {"TuxGridColumn", "Options.Sorting", kValue, "True", "False"},
      {"TuxGridColumn", "Styles.Content", kValue, "", "Style1"},
      {"TuxGridColumn", "Styles.OnGetContentStyle", kEvent, nullptr, "ContentStyle"},
      {"TuxGridColumn", "OnCustomDrawCell", kEvent, nullptr, "DrawCell"},
      {"TuxGridColumn", "OnGetDataText", kEvent, nullptr, "DataText"},
      {"TuxGridColumn", "OnGetDisplayText", kEvent, nullptr, "DisplayText"},
      {"TuxGridColumn", "OnGetFilterDisplayText", kEvent, nullptr, "FilterDisplayText"},
      {"TuxGridColumn", "OnGetFilterValues", kEvent, nullptr, "FilterValues"},
      {"TuxGridColumn", "OnGetProperties", kEvent, nullptr, "ItemProperties"},
      {"TuxGridColumn", "OnGetPropertiesForEdit", kEvent, nullptr, "ItemProperties"},
      {"TuxGridColumn", "OnGetStoredProperties", kEvent, nullptr, "ItemStoredProperties"},
      {"TuxGridColumn", "OnGetStoredPropertyValue", kEvent, nullptr, "ItemGetStoredValue"},
      {"TuxGridColumn", "OnSetStoredPropertyValue", kEvent, nullptr, "ItemSetStoredValue"},
      {"TuxGridColumn", "OnUserFiltering", kEvent, nullptr, "UserFiltering"},
  };
  // A level lives in a grid beside the view it may link.
  static const AnsiString InAGrid = kStyles +
                                    "  object Grid1: TuxGridControl\n"
                                    "    object View1: TuxGridTableView\n"
                                    "    end\n"
                                    "@C1\n"
                                    "  end\n";
  // The GridView row needs View1, which this text declares in the same grid just before the
  // level's place, and the two style rows need Style1 from kStyles. The text is a static local, so
  // it is built on the first run and the pointer from c_str() stays valid through the call.
  ExpectPublishedRows("TGridNamesForm", LevelRows, InAGrid.c_str());
  static const AnsiString ViewInAGrid = kStyles +
                                        "  object Grid1: TuxGridControl\n"
                                        "@C1\n"
                                        "  end\n";
  // The grid is empty but for the view under test. The style rows name Style1 from kStyles. The
  // PopupMenu row names Menu1, which is not among the objects spelled out in kStyles or here, so
  // it has to come from kPlatformCompanions.
  ExpectPublishedRows("TGridNamesForm", ViewRows, ViewInAGrid.c_str());
  // An item lives in its view; a repository item to name.
  static const AnsiString InAView = kStyles +
                                    "  object Repository1: TuxEditRepository\n"
                                    "    object Item1: TuxEditRepositoryTextItem\n"
                                    "    end\n"
                                    "  end\n"
                                    "  object Grid1: TuxGridControl\n"
                                    "    object View1: TuxGridTableView\n"
                                    "@C1\n"
                                    "    end\n"
                                    "  end\n";
  // The column sits two levels down, in View1 within Grid1, while the first test puts it in a view
  // without a grid. Repository1 is declared ahead of the grid and gives the RepositoryItem row its
  // Item1; renaming that item means changing the row as well.
  ExpectPublishedRows("TGridNamesForm", ItemRows, InAView.c_str());
}
