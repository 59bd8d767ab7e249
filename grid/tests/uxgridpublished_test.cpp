// The published names of the grid's levels, table views and their items,
// read and written through window descriptions: each name loads, reads back
// what was written, is written back when it differs from its declared
// default and left out when it equals it; events bind to the form's handlers.
#include <gtest/gtest.h>

#include "data/data_init.h"
#include "editors/editors_init.h"
#include "editors/tests/publishednames.h"
#include "framework/framework_init.h"
#include "grid/grid_init.h"
#include "grid/uxgridcolumns.h"
#include "grid/uxgridtableview.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/controls/tests/ctltest.h"

namespace {

// Checks the grid's published names by passing tables of rows to ExpectPublishedRows, with this
// form class named in each call. The form supplies empty methods with the signatures of the
// events, and RegisterPublishedForm enters them under the names that the event rows use. The
// fixture starts the libraries in a fixed order and registers the form last, before the test body
// runs. The test then pairs three tables, for levels, views and columns, with three description
// templates, each of which surrounds the tested object with the things its values refer to.
class TGridPublishedForm : public TForm {
  PV_CLASS(TGridPublishedForm, TForm)
 public:
  explicit TGridPublishedForm(TComponent* AOwner) : TForm(AOwner, 0) {}
  // The bodies of the handlers stay empty because the rows are about binding. What counts is the
  // parameter list, which the member pointer carries into Handler at registration. Notify serves
  // both OnCustomization and OnDblClick.
  void Notify(TObject*) {}
  // Shared by OnMouseEnter and OnMouseLeave, so a change to its parameters touches two rows.
  void MouseEnter(TObject*, TControl*) {}
  // Shared by OnKeyDown and OnKeyUp. The key comes by reference, so a handler with this signature
  // can change it.
  void KeyDown(TObject*, Word&, TShiftState) {}
  void KeyPress(TObject*, char&) {}
  // Shared by OnMouseDown and OnMouseUp.
  void MouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
  void MouseMove(TObject*, TShiftState, int, int) {}
  void MouseWheel(TObject*, TShiftState, int, TPoint, bool&) {}
  // Shared by OnMouseWheelUp and OnMouseWheelDown. It lacks the int that MouseWheel takes between
  // shift state and point, so the three wheel events cannot share one method.
  void MouseWheelUpDown(TObject*, TShiftState, TPoint, bool&) {}
  void DragDrop(TObject*, TObject*, int, int) {}
  void DragOver(TObject*, TObject*, int, int, TDragState, bool&) {}
  // The drag object is a pointer passed by reference: a handler answers by setting it, not through
  // a return value.
  void StartDrag(TObject*, TDragObject*&) {}
  void EndDrag(TObject*, TObject*, int, int) {}
  // The stored-property handlers of the view take the view as sender. Columns have events of the
  // same names but pass the item, hence the separate Item methods further down.
  void ViewStoredProperties(TuxCustomGridView*, TStrings*) {}
  void ViewGetStoredValue(TuxCustomGridView*, const AnsiString&, Variant&) {}
  void ViewSetStoredValue(TuxCustomGridView*, const AnsiString&, const Variant&) {}
  void ViewInitStoredObject(TuxCustomGridView*, TObject*) {}
  // The last parameter of the three level handlers is the answer, a pointer by reference.
  // LevelOwnTabStyle gets a level with a record, LevelTabStyle gets two levels, so the two style
  // events need their own methods.
  void LevelGetGridView(TuxGridLevel*, TuxCustomGridRecord*, TuxCustomGridView*&) {}
  void LevelOwnTabStyle(TuxGridLevel*, TuxCustomGridRecord*, TuxStyle*&) {}
  void LevelTabStyle(TuxGridLevel*, TuxGridLevel*, TuxStyle*&) {}
  // Used by both the view's and the column's Styles.OnGetContentStyle. Its parameters carry view,
  // record and item, so one signature fits both senders.
  void ContentStyle(TuxCustomGridTableView*, TuxCustomGridRecord*, TuxCustomGridTableItem*, TuxStyle*&) {}
  void DrawCell(TuxCustomGridTableView*, TuxCanvas*, TObject*, bool&) {}
  // Here the record comes as an int, while DisplayText gets a record object. The two text events
  // are therefore not interchangeable.
  void DataText(TuxCustomGridTableItem*, int, AnsiString&) {}
  void DisplayText(TuxCustomGridTableItem*, TuxCustomGridRecord*, AnsiString&) {}
  void FilterDisplayText(TuxCustomGridTableItem*, const Variant&, AnsiString&) {}
  void FilterValues(TuxCustomGridTableItem*, TuxDataFilterValueList*) {}
  // Shared by OnGetProperties and OnGetPropertiesForEdit.
  void ItemProperties(TuxCustomGridTableItem*, TuxCustomGridRecord*, TuxCustomEditProperties*&) {}
  void ItemStoredProperties(TuxCustomGridTableItem*, TStrings*) {}
  void ItemGetStoredValue(TuxCustomGridTableItem*, const AnsiString&, Variant&) {}
  void ItemSetStoredValue(TuxCustomGridTableItem*, const AnsiString&, const Variant&) {}
  void UserFiltering(TuxCustomGridTableItem*, const Variant&, const AnsiString&) {}
};

// Runs from each SetUp, but the static flag lets the registration happen once per process.
// TearDown does not reset the flag, so a repeated run in the same process, as with --gtest_repeat,
// goes on with the first registration.
void RegisterPublishedForm() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  // The class is registered next to its handlers because the test refers to it by text: the string
  // "TGridPublishedForm" in the ExpectPublishedRows calls has to match this class name.
  RegisterClass(TGridPublishedForm::StaticClass());
  RegisterHandlers<TGridPublishedForm>([](THandlerBuilder<TGridPublishedForm>& h) {
    using F = TGridPublishedForm;
    // The strings are the handler names found in the last column of the kEvent rows. A new event
    // row needs its method registered here under exactly the same spelling; reusing a method that
    // is already listed needs no new line.
    h.Handler("Notify", &F::Notify);
    h.Handler("MouseEnter", &F::MouseEnter);
    h.Handler("KeyDown", &F::KeyDown);
    h.Handler("KeyPress", &F::KeyPress);
    h.Handler("MouseDown", &F::MouseDown);
    h.Handler("MouseMove", &F::MouseMove);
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

// A style to name in style slots, besides the platform's companions.
const AnsiString kStyles = AnsiString(kPlatformCompanions) +
                           "  object StyleRepository1: TuxStyleRepository\n"
                           "    object Style1: TuxStyle\n"
                           "    end\n"
                           "  end\n";

class GridPublishedNames : public CtlTest {
 protected:
  // The base fixture comes up first, then the framework, then the libraries, with the grid last
  // among them. The form is registered after all of these. TearDown mirrors this order, so a
  // library added here needs its finalizer at the mirrored place there.
  void SetUp() override {
    CtlTest::SetUp();
    InitFramework();
    InitData();
    InitPageControl();
    InitEditors();
    InitGrid();
    RegisterPublishedForm();
  }
  // Finalizes in the reverse order of SetUp, grid first and framework last, so that what started
  // later is gone before what it was started on. The base TearDown comes last for the same reason.
  void TearDown() override {
    FinalizeGrid();
    FinalizeEditors();
    FinalizePageControl();
    FinalizeData();
    FinalizeFramework();
    CtlTest::TearDown();
  }
};

// Levels, views and columns are tested in separate calls because each needs other surroundings. A
// new published name needs only a row in the right table, plus an object in the matching template
// if its value names one that is not there yet.
TEST_F(GridPublishedNames, EachNameLoadsAndIsWrittenAgainstItsDefault) {
  // A row holds the class, the published name, its kind, the text of the declared default and
  // another value to write. A dot leads into a sub-object, as in Options.DetailFrameWidth. Strings
  // keep their quotes, as in 'Chapters', while View1 and Style1 are bare because they name objects
  // of the template. Event rows have nullptr as default and a handler name as value.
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
  // Where a default is given, the second value must differ from it, or the row could not tell a
  // written name from an omitted one. Booleans are therefore flipped, and numbers move away from
  // the default: NavigatorOffset has 50 and is tried with 20, MRUItemsListCount has 10 and is
  // tried with 3. If a default changes in the grid, its row has to follow.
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
  // Visible and Width carry nullptr although they are values: the row states no default text for
  // them. GroupIndex and SortIndex default to -1, so 0, the first position, already counts as a
  // different value. Item1 and Style1 are names that the template for columns must declare.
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
  // The @C1 line marks the place of the tested object. Here it sits inside Grid1 after View1, so
  // the view that the GridView row names stands in the same grid. Style1 comes from kStyles at the
  // front.
  ExpectPublishedRows("TGridPublishedForm", LevelRows, InAGrid.c_str());
  static const AnsiString ViewInAGrid = kStyles +
                                        "  object Grid1: TuxGridControl\n"
                                        "@C1\n"
                                        "  end\n";
  // This template has no View1 of its own, because the tested object is itself the view and takes
  // the place directly inside the grid.
  ExpectPublishedRows("TGridPublishedForm", ViewRows, ViewInAGrid.c_str());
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
  // The place is one step deeper here, inside View1, since a column belongs to a view. Repository1
  // stands beside the grid and holds Item1 for the RepositoryItem row. The templates are static,
  // so the pointers from c_str() stay valid during and after the calls.
  ExpectPublishedRows("TGridPublishedForm", ItemRows, InAView.c_str());
}

}  // namespace
