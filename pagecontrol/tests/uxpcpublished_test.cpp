// The published names of the page control and its sheets, read and written
// through window descriptions: each loads, reads back, is written when it
// differs from its default and left out when it equals it.
#include "editors/tests/publishednames.h"
#include "pagecontrol/tests/pctest.h"
#include "pagecontrol/uxpagecontrol.h"

namespace {

// Root form of the window descriptions under test. It has one method for each event signature the
// tables need, not one for each event, so events with the same parameters share a method:
// OnChange, OnEnter, OnExit, OnResize, OnShow and OnHide all name Notify, and OnMouseUp names
// MouseDown.
class TPcPublishedForm : public TForm {
  PV_CLASS(TPcPublishedForm, TForm)
 public:
  explicit TPcPublishedForm(TComponent* AOwner) : TForm(AOwner, 0) {}
  // The bodies stay empty because the rows deal with names, not with effects. Arguments taken by
  // reference, such as the bool of CanClose or the index of GetImageIndex, are left as the caller
  // set them. The parameter lists are what counts and must stay in step with the event types.
  void Notify(TObject*) {}
  void MouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
  void MouseMove(TObject*, TShiftState, int, int) {}
  void DragDrop(TObject*, TObject*, int, int) {}
  void DragOver(TObject*, TObject*, int, int, TDragState, bool&) {}
  void StartDrag(TObject*, TDragObject*&) {}
  void EndDrag(TObject*, TObject*, int, int) {}
  void ContextPopup(TObject*, TPoint, bool&) {}
  void CanClose(TObject*, bool&) {}
  void DrawTab(TuxCustomTabControl*, TuxTab*, bool&) {}
  void DrawTabEx(TuxCustomTabControl*, TuxTab*, TFont*) {}
  void GetImageIndex(TObject*, int, int&) {}
  void PageChanging(TObject*, TuxTabSheet*, bool&) {}
};

// Makes the form class and its methods known by name. The fixture calls this before each test, and
// the static flag lets only the first call in the process through, so nothing is registered twice.
// Nothing here takes the registration back, so it lasts until the process ends.
void RegisterPublishedForm() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  // The tests pass the form class as the text "TPcPublishedForm", so it has to be registered under
  // that name before a description is loaded.
  RegisterClass(TPcPublishedForm::StaticClass());
  // Ties the method names used in the tables to the methods. In the row for OnMouseUp the value is
  // the text "MouseDown", which the entry below turns into &F::MouseDown. An event row with a new
  // signature therefore needs three things: a method in the form, an entry here and the same
  // spelling in the row.
  RegisterHandlers<TPcPublishedForm>([](THandlerBuilder<TPcPublishedForm>& h) {
    using F = TPcPublishedForm;
    h.Handler("Notify", &F::Notify);
    h.Handler("MouseDown", &F::MouseDown);
    h.Handler("MouseMove", &F::MouseMove);
    h.Handler("DragDrop", &F::DragDrop);
    h.Handler("DragOver", &F::DragOver);
    h.Handler("StartDrag", &F::StartDrag);
    h.Handler("EndDrag", &F::EndDrag);
    h.Handler("ContextPopup", &F::ContextPopup);
    h.Handler("CanClose", &F::CanClose);
    h.Handler("DrawTab", &F::DrawTab);
    h.Handler("DrawTabEx", &F::DrawTabEx);
    h.Handler("GetImageIndex", &F::GetImageIndex);
    h.Handler("PageChanging", &F::PageChanging);
  });
}

class PcPublishedNames : public PcTest {
 protected:
  void SetUp() override {
    // The override replaces the base setup, so it has to be called explicitly.
    PcTest::SetUp();
    RegisterPublishedForm();
  }
};

// Runs two tables, because a page control stands directly on the form while a sheet needs a page
// control around it. For TabHeight, with default "0" and other value "24", 24 has to load, read
// back and be written, while 0 has to be left out.
TEST_F(PcPublishedNames, EachNameLoadsAndIsWrittenAgainstItsDefault) {
  // Columns: class, property, kind, default and a value to load. The last must differ from the
  // default, or the row could not tell a written property from an omitted one. A null default
  // means that the table states none, as in each event row and in values such as Color or
  // ShowHint. Dotted names reach into a sub-object, as TabSlants.Kind does. Sets are spelled
  // without a space after the comma in the default column and with one in the last; keep to that
  // in new rows.
  const PublishedRow Rows[] = {
      // the tab control's own settings
      {"TuxPageControl", "Focusable", kValue, "True", "False"},
      {"TuxPageControl", "HideTabs", kValue, "False", "True"},
      {"TuxPageControl", "HotTrack", kValue, "False", "True"},
      {"TuxPageControl", "ImageBorder", kValue, "0", "3"},
      {"TuxPageControl", "Images", kValue, "", "Images1"},
      {"TuxPageControl", "MaxRotatedTabWidth", kValue, "0", "80"},
      {"TuxPageControl", "MultiLine", kValue, "False", "True"},
      {"TuxPageControl", "NavigatorPosition", kValue, "npRightTop", "npLeftBottom"},
      {"TuxPageControl", "Options", kValue, "[pcoGradient,pcoGradientClientArea,pcoRedrawOnResize]",
       "[pcoCloseButton, pcoGoDialog]"},
      {"TuxPageControl", "OwnerDraw", kValue, "False", "True"},
      {"TuxPageControl", "RaggedRight", kValue, "False", "True"},
      {"TuxPageControl", "Rotate", kValue, "False", "True"},
      {"TuxPageControl", "ScrollOpposite", kValue, "False", "True"},
      {"TuxPageControl", "ShowFrame", kValue, "False", "True"},
      {"TuxPageControl", "Style", kValue, "0", "2"},
      {"TuxPageControl", "TabHeight", kValue, "0", "24"},
      {"TuxPageControl", "TabPosition", kValue, "tpTop", "tpLeft"},
      {"TuxPageControl", "TabSlants.Kind", kValue, "skSlant", "skCutCorner"},
      {"TuxPageControl", "TabSlants.Positions", kValue, "[spLeft]", "[spLeft, spRight]"},
      {"TuxPageControl", "TabWidth", kValue, "0", "60"},
      {"TuxPageControl", "LookAndFeel.Kind", kValue, nullptr, "lfFlat"},
      {"TuxPageControl", "OnCanClose", kEvent, nullptr, "CanClose"},
      {"TuxPageControl", "OnChange", kEvent, nullptr, "Notify"},
      {"TuxPageControl", "OnDrawTab", kEvent, nullptr, "DrawTab"},
      {"TuxPageControl", "OnDrawTabEx", kEvent, nullptr, "DrawTabEx"},
      {"TuxPageControl", "OnGetImageIndex", kEvent, nullptr, "GetImageIndex"},
      {"TuxPageControl", "OnPageChanging", kEvent, nullptr, "PageChanging"},
      // the platform's usual names the page control publishes
      {"TuxPageControl", "Align", kValue, "alNone", "alTop"},
      {"TuxPageControl", "Anchors", kValue, "[akLeft,akTop]", "[akRight, akBottom]"},
      {"TuxPageControl", "BiDiMode", kValue, "bdLeftToRight", "bdRightToLeft"},
      {"TuxPageControl", "Color", kValue, nullptr, "clYellow"},
      {"TuxPageControl", "Constraints.MinWidth", kValue, "0", "40"},
      {"TuxPageControl", "DragCursor", kValue, "crDrag", "crHandPoint"},
      {"TuxPageControl", "DragKind", kValue, "dkDrag", "dkDock"},
      {"TuxPageControl", "DragMode", kValue, "dmManual", "dmAutomatic"},
      {"TuxPageControl", "Enabled", kValue, "True", "False"},
      {"TuxPageControl", "Font.Height", kValue, nullptr, "-16"},
      {"TuxPageControl", "ParentBackground", kValue, "True", "False"},
      {"TuxPageControl", "ParentBiDiMode", kValue, "True", "False"},
      {"TuxPageControl", "ParentColor", kValue, "True", "False"},
      {"TuxPageControl", "ParentFont", kValue, "True", "False"},
      {"TuxPageControl", "ParentShowHint", kValue, "True", "False"},
      {"TuxPageControl", "PopupMenu", kValue, "", "Menu1"},
      {"TuxPageControl", "ShowHint", kValue, nullptr, "True"},
      {"TuxPageControl", "TabOrder", kValue, nullptr, "0"},
      {"TuxPageControl", "Visible", kValue, "True", "False"},
      {"TuxPageControl", "OnContextPopup", kEvent, nullptr, "ContextPopup"},
      {"TuxPageControl", "OnDragDrop", kEvent, nullptr, "DragDrop"},
      {"TuxPageControl", "OnDragOver", kEvent, nullptr, "DragOver"},
      {"TuxPageControl", "OnEndDrag", kEvent, nullptr, "EndDrag"},
      {"TuxPageControl", "OnEnter", kEvent, nullptr, "Notify"},
      {"TuxPageControl", "OnExit", kEvent, nullptr, "Notify"},
      {"TuxPageControl", "OnMouseDown", kEvent, nullptr, "MouseDown"},
      {"TuxPageControl", "OnMouseMove", kEvent, nullptr, "MouseMove"},
      {"TuxPageControl", "OnMouseUp", kEvent, nullptr, "MouseDown"},
      {"TuxPageControl", "OnResize", kEvent, nullptr, "Notify"},
      {"TuxPageControl", "OnStartDrag", kEvent, nullptr, "StartDrag"},
  };
  // Same columns as above. Text values carry their own quotes inside the C++ string, as 'Go' does,
  // because a description writes strings quoted and numbers and enumeration names bare. TabVisible
  // is checked against a default, whereas the sheet's Visible is only loaded, so the two must not
  // be given the same kind.
  const PublishedRow SheetRows[] = {
      // a sheet's own and usual names
      {"TuxTabSheet", "Highlighted", kValue, "False", "True"},
      {"TuxTabSheet", "ImageIndex", kValue, "-1", "2"},
      {"TuxTabSheet", "TabVisible", kValue, "True", "False"},
      {"TuxTabSheet", "BorderWidth", kValue, "0", "4"},
      {"TuxTabSheet", "Caption", kValue, nullptr, "'Go'"},
      {"TuxTabSheet", "Color", kValue, nullptr, "clYellow"},
      {"TuxTabSheet", "Constraints.MinHeight", kValue, "0", "40"},
      {"TuxTabSheet", "DragMode", kValue, "dmManual", "dmAutomatic"},
      {"TuxTabSheet", "Enabled", kValue, "True", "False"},
      {"TuxTabSheet", "Font.Height", kValue, nullptr, "-16"},
      {"TuxTabSheet", "ParentColor", kValue, "True", "False"},
      {"TuxTabSheet", "ParentFont", kValue, "True", "False"},
      {"TuxTabSheet", "ParentShowHint", kValue, "True", "False"},
      {"TuxTabSheet", "PopupMenu", kValue, "", "Menu1"},
      {"TuxTabSheet", "ShowHint", kValue, nullptr, "True"},
      {"TuxTabSheet", "OnContextPopup", kEvent, nullptr, "ContextPopup"},
      {"TuxTabSheet", "OnDragDrop", kEvent, nullptr, "DragDrop"},
      {"TuxTabSheet", "OnDragOver", kEvent, nullptr, "DragOver"},
      {"TuxTabSheet", "OnEndDrag", kEvent, nullptr, "EndDrag"},
      {"TuxTabSheet", "OnEnter", kEvent, nullptr, "Notify"},
      {"TuxTabSheet", "OnExit", kEvent, nullptr, "Notify"},
      {"TuxTabSheet", "OnHide", kEvent, nullptr, "Notify"},
      {"TuxTabSheet", "OnMouseDown", kEvent, nullptr, "MouseDown"},
      {"TuxTabSheet", "OnMouseMove", kEvent, nullptr, "MouseMove"},
      {"TuxTabSheet", "OnMouseUp", kEvent, nullptr, "MouseDown"},
      {"TuxTabSheet", "OnResize", kEvent, nullptr, "Notify"},
      {"TuxTabSheet", "OnShow", kEvent, nullptr, "Notify"},
      {"TuxTabSheet", "OnStartDrag", kEvent, nullptr, "StartDrag"},
      // placed, sized and shown by the page control: they load (the written
      // description leaving them out is shown by the design window test)
      {"TuxTabSheet", "Left", kLoadsOnly, nullptr, "5"},
      {"TuxTabSheet", "Top", kLoadsOnly, nullptr, "5"},
      {"TuxTabSheet", "Width", kLoadsOnly, nullptr, "50"},
      {"TuxTabSheet", "Height", kLoadsOnly, nullptr, "50"},
      {"TuxTabSheet", "Visible", kLoadsOnly, nullptr, "False"},
      {"TuxTabSheet", "PageIndex", kLoadsOnly, nullptr, "0"},
  };
  // The companion text goes in unchanged here. Images1 and Menu1 in the rows are component names,
  // so they have to be found in the same form.
  ExpectPublishedRows("TPcPublishedForm", Rows, kPlatformCompanions);
  // A sheet lives in its page control.
  static const AnsiString InAPageControl = AnsiString(kPlatformCompanions) +
                                           "  object PageControl1: TuxPageControl\n"
                                           "@C1\n"
                                           "  end\n";
  // The sheet rows use the companions followed by a page control whose body is the @C1 line, so
  // that whatever takes the place of that line is nested in PageControl1. The first operand is
  // wrapped in AnsiString so that + joins strings; the quoted pieces after it are merged by the
  // compiler. The string is static, so the pointer from c_str() stays valid throughout the call.
  ExpectPublishedRows("TPcPublishedForm", SheetRows, InAPageControl.c_str());
}

}  // namespace
