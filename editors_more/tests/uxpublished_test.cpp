// The published names of the list box containers, read and written through
// window descriptions: the control's usual properties and events and the
// list's own, each loading, read back, written when it differs from its
// default and left out when it equals it.
#include <gtest/gtest.h>

#include "editors/tests/publishednames.h"
#include "editors/tests/uxeditorstest.h"
#include "editors_more/editors_more_init.h"
#include "editors_more/uxchecklistbox.h"
#include "editors_more/uxlistbox.h"
#include "editors_more/uxradiobutton.h"
#include "editors_more/uxspinedit.h"

namespace {

// The form class that the descriptions name, so that event lines have something to bind to. What
// matters is the parameter list of each method: it has to match the event type it is assigned to,
// which is why the bodies do nothing and methods are shared where two events have the same
// signature.
class TListsForm : public TForm {
  PV_CLASS(TListsForm, TForm)
 public:
  explicit TListsForm(TComponent* AOwner) : TForm(AOwner, 0) {}
  void Notify(TObject*) {}
  void ControlEvent(TObject*, TControl*) {}
  // Used for OnKeyUp as well as OnKeyDown. The key comes by reference, so a handler could change
  // it.
  void KeyDown(TObject*, Word&, TShiftState) {}
  void KeyPress(TObject*, char&) {}
  // Used for OnMouseUp too, which has the same parameters; OnMouseMove carries no button and needs
  // its own method.
  void MouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
  void MouseMove(TObject*, TShiftState, int, int) {}
  void DragDrop(TObject*, TObject*, int, int) {}
  void DragOver(TObject*, TObject*, int, int, TDragState, bool&) {}
  void StartDrag(TObject*, TDragObject*&) {}
  void EndDrag(TObject*, TObject*, int, int) {}
  void ContextPopup(TObject*, TPoint, bool&) {}
  // The three Data methods answer the plain list's OnData, OnDataFind and OnDataObject. Text and
  // object go back through a reference parameter, while DataFind returns an index.
  void Data(TWinControl*, int, AnsiString&) {}
  int DataFind(TWinControl*, const AnsiString&) { return -1; }
  void DataObject(TWinControl*, int, TObject*&) {}
  // The plain list's drawing event passes the list and its own canvas type; the check list's
  // OnDrawItem passes a TWinControl and no canvas, so it takes DrawItem below instead.
  void ListDrawItem(TuxListBox*, TuxCanvas*, int, TRect, TOwnerDrawState) {}
  // OnMeasureItem stands among the common rows, so this one serves both lists; the result goes
  // back through the last parameter.
  void ListMeasureItem(TuxListBox*, int, int&) {}
  void DrawItem(TWinControl*, int, TRect, TOwnerDrawState) {}
  void ClickCheck(TObject*, int, TuxCheckBoxState, TuxCheckBoxState) {}
  // This and ValueToStates are the two directions of one conversion, so the constant and the
  // writable parameter change places: the result goes out through the last one.
  void StatesToValue(TuxCustomCheckListBox*, const TuxCheckStates&, Variant&) {}
  void ValueToStates(TuxCustomCheckListBox*, const Variant&, TuxCheckStates&) {}
};

// Registers the class and its handler names once for the whole run. SetUp calls this before each
// test and nothing here undoes it, so without the flag the second test would register the same
// names again.
void RegisterListsForm() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterClass(TListsForm::StaticClass());
  // Maps the names used in descriptions to methods. The last column of an event row must be one of
  // these names, so a new signature needs a method above and a line here.
  RegisterHandlers<TListsForm>([](THandlerBuilder<TListsForm>& h) {
    using F = TListsForm;
    h.Handler("Notify", &F::Notify);
    h.Handler("ControlEvent", &F::ControlEvent);
    h.Handler("KeyDown", &F::KeyDown);
    h.Handler("KeyPress", &F::KeyPress);
    h.Handler("MouseDown", &F::MouseDown);
    h.Handler("MouseMove", &F::MouseMove);
    h.Handler("DragDrop", &F::DragDrop);
    h.Handler("DragOver", &F::DragOver);
    h.Handler("StartDrag", &F::StartDrag);
    h.Handler("EndDrag", &F::EndDrag);
    h.Handler("ContextPopup", &F::ContextPopup);
    h.Handler("Data", &F::Data);
    h.Handler("DataFind", &F::DataFind);
    h.Handler("DataObject", &F::DataObject);
    h.Handler("ListDrawItem", &F::ListDrawItem);
    h.Handler("ListMeasureItem", &F::ListMeasureItem);
    h.Handler("DrawItem", &F::DrawItem);
    h.Handler("ClickCheck", &F::ClickCheck);
    h.Handler("StatesToValue", &F::StatesToValue);
    h.Handler("ValueToStates", &F::ValueToStates);
  });
}

class PublishedNames : public EditorsTest {
 protected:
  // The base class is set up first, then the editors of this folder on top of it; the form class
  // is registered last, before any description names it.
  void SetUp() override {
    EditorsTest::SetUp();
    InitEditorsMore();
    RegisterListsForm();
  }
  void TearDown() override {
    EditorsTest::TearDown();
    FinalizeEditorsMore();
  }
};

// The container's usual names and the list's settings, the same on both lists.
const char* const kLists[] = {"TuxListBox", "TuxCheckListBox"};
// Each row gives a class, a path, the kind of check, the text of the default and a text that
// differs from it. The class is null here and filled in per list. A null default means the row
// states none, as with events. Texts are in the description's own syntax: strings quoted, sets in
// brackets, a dotted path for a nested object. The last text must be spelt the way the writer
// spells it, down to the space in [akRight, akBottom], because a test below searches the output
// for that exact line.
const PublishedRow kCommon[] = {
    {nullptr, "Align", kValue, "alNone", "alTop"},
    {nullptr, "Anchors", kValue, "[akLeft,akTop]", "[akRight, akBottom]"},
    {nullptr, "Constraints.MinHeight", kValue, "0", "40"},
    {nullptr, "DragCursor", kValue, "crDrag", "crHandPoint"},
    {nullptr, "DragKind", kValue, "dkDrag", "dkDock"},
    {nullptr, "DragMode", kValue, "dmManual", "dmAutomatic"},
    {nullptr, "Enabled", kValue, "True", "False"},
    {nullptr, "ImeMode", kValue, "imDontCare", "imClose"},
    {nullptr, "ImeName", kValue, "", "'Pinyin'"},
    {nullptr, "ParentColor", kValue, "False", "True"},
    {nullptr, "ParentFont", kValue, "True", "False"},
    {nullptr, "ParentShowHint", kValue, "True", "False"},
    {nullptr, "PopupMenu", kValue, "", "Menu1"},
    {nullptr, "ShowHint", kValue, nullptr, "True"},
    {nullptr, "TabOrder", kValue, nullptr, "0"},
    {nullptr, "TabStop", kValue, "True", "False"},
    {nullptr, "Visible", kValue, "True", "False"},
    {nullptr, "Style.Color", kValue, nullptr, "clYellow"},
    {nullptr, "Style.BorderStyle", kValue, nullptr, "cbsSingle"},
    {nullptr, "Style.Font.Height", kValue, nullptr, "-16"},
    {nullptr, "StyleDisabled.Color", kValue, nullptr, "clGray"},
    {nullptr, "StyleFocused.Color", kValue, nullptr, "clAqua"},
    {nullptr, "StyleHot.Color", kValue, nullptr, "clLime"},
    {nullptr, "OnClick", kEvent, nullptr, "Notify"},
    {nullptr, "OnContextPopup", kEvent, nullptr, "ContextPopup"},
    {nullptr, "OnDblClick", kEvent, nullptr, "Notify"},
    {nullptr, "OnDragDrop", kEvent, nullptr, "DragDrop"},
    {nullptr, "OnDragOver", kEvent, nullptr, "DragOver"},
    {nullptr, "OnEndDrag", kEvent, nullptr, "EndDrag"},
    {nullptr, "OnEnter", kEvent, nullptr, "Notify"},
    {nullptr, "OnExit", kEvent, nullptr, "Notify"},
    {nullptr, "OnKeyDown", kEvent, nullptr, "KeyDown"},
    {nullptr, "OnKeyPress", kEvent, nullptr, "KeyPress"},
    {nullptr, "OnKeyUp", kEvent, nullptr, "KeyDown"},
    {nullptr, "OnMouseDown", kEvent, nullptr, "MouseDown"},
    {nullptr, "OnMouseMove", kEvent, nullptr, "MouseMove"},
    {nullptr, "OnMouseUp", kEvent, nullptr, "MouseDown"},
    {nullptr, "OnStartDrag", kEvent, nullptr, "StartDrag"},
    {nullptr, "OnMeasureItem", kEvent, nullptr, "ListMeasureItem"},
    {nullptr, "AutoComplete", kValue, "True", "False"},
    {nullptr, "AutoCompleteDelay", kValue, "500", "250"},
    {nullptr, "Columns", kValue, "0", "2"},
    {nullptr, "IntegralHeight", kValue, "False", "True"},
    {nullptr, "ReadOnly", kValue, "False", "True"},
    {nullptr, "ScrollWidth", kValue, "0", "300"},
    {nullptr, "Sorted", kValue, "False", "True"},
    {nullptr, "TabWidth", kValue, "0", "8"},
};

}  // namespace

// Runs the table shared by both lists once per class, then a second table whose rows belong to
// single classes. The comparing is left to ExpectPublishedRows, which gets the name of the form
// class the handlers live in.
TEST_F(PublishedNames, EachNameLoadsAndIsWrittenAgainstItsDefault) {
  for (const char* List : kLists) {
    // kCommon is constant, so a copy is made and its Class set for the list at hand. The copy
    // takes its size from the table, so a row added above needs no change here.
    PublishedRow Rows[std::size(kCommon)];
    for (std::size_t I = 0; I < std::size(kCommon); ++I) {
      Rows[I] = kCommon[I];
      Rows[I].Class = List;
    }
    ExpectPublishedRows("TListsForm", Rows);
  }
  // Object values span several lines and include the writer's indentation: a property of the
  // control stands four spaces in, so the entries of a string list or collection stand at six and
  // an item's own properties at eight. A new row has to keep these spaces, as they are part of the
  // text.
  const PublishedRow Own[] = {
      // the plain list's own
      {"TuxListBox", "ExtendedSelect", kValue, "True", "False"},
      // written for an owner-drawn list only: a standard one takes it from its font
      {"TuxListBox", "ItemHeight", kLoadsOnly, "16", "20"},
      {"TuxListBox", "Items.Strings", kObject, nullptr, "(\n      'a'\n      'b')"},
      {"TuxListBox", "ListStyle", kValue, "lbStandard", "lbOwnerDrawFixed"},
      {"TuxListBox", "MultiSelect", kValue, "False", "True"},
      {"TuxListBox", "OnData", kEvent, nullptr, "Data"},
      {"TuxListBox", "OnDataFind", kEvent, nullptr, "DataFind"},
      {"TuxListBox", "OnDataObject", kEvent, nullptr, "DataObject"},
      {"TuxListBox", "OnDrawItem", kEvent, nullptr, "ListDrawItem"},
      // the check list's own
      {"TuxCheckListBox", "AllowDblClickToggle", kValue, "True", "False"},
      {"TuxCheckListBox", "AllowGrayed", kValue, "False", "True"},
      {"TuxCheckListBox", "GlyphCount", kValue, "6", "3"},
      {"TuxCheckListBox", "Items", kObject, nullptr, "<\n      item\n        Text = 'a'\n      end>"},
      {"TuxCheckListBox", "EditValueFormat", kValue, "cvfInteger", "cvfCaptions"},
      {"TuxCheckListBox", "Images", kValue, "", "Images1"},
      {"TuxCheckListBox", "ImageLayout", kValue, "ilBeforeChecks", "ilAfterChecks"},
      {"TuxCheckListBox", "ShowChecks", kValue, "True", "False"},
      {"TuxCheckListBox", "OnClickCheck", kEvent, nullptr, "ClickCheck"},
      {"TuxCheckListBox", "OnCheckStatesToEditValue", kEvent, nullptr, "StatesToValue"},
      {"TuxCheckListBox", "OnDrawItem", kEvent, nullptr, "DrawItem"},
      {"TuxCheckListBox", "OnEditValueChanged", kEvent, nullptr, "Notify"},
      {"TuxCheckListBox", "OnEditValueToCheckStates", kEvent, nullptr, "ValueToStates"},
      // the other controls of these editors that publish on top of a base's
      // usual names: the radio button on the platform's, the spin editor on
      // the editors'
      {"TuxRadioButton", "Caption", kValue, nullptr, "'Go'"},
      {"TuxRadioButton", "Enabled", kValue, "True", "False"},
      {"TuxRadioButton", "ParentBackground", kValue, "True", "False"},
      {"TuxRadioButton", "PopupMenu", kValue, "", "Menu1"},
      {"TuxRadioButton", "Transparent", kValue, "False", "True"},
      {"TuxRadioButton", "OnClick", kEvent, nullptr, "Notify"},
      {"TuxSpinEdit", "Align", kValue, "alNone", "alTop"},
      {"TuxSpinEdit", "Enabled", kValue, "True", "False"},
      {"TuxSpinEdit", "Style.Color", kValue, nullptr, "clYellow"},
      {"TuxSpinEdit", "OnKeyDown", kEvent, nullptr, "KeyDown"},
  };
  // The rows here carry their own class names, so one call covers all four controls.
  ExpectPublishedRows("TListsForm", Own);
}

// One description naming all the usual names at once loads, and is written
// back as it was read; a style set in code is written as well.
TEST_F(PublishedNames, ADescriptionNamingEveryUsualNameIsReadAndWrittenBack) {
  // Here the names meet in one description, so a property that overwrites another while loading
  // shows up as a missing line.
  for (const char* Class : kLists) {
    SCOPED_TRACE(Class);
    AnsiString Lines;
    // (ParentColor is left out: the style's colour makes the list's own.)
    for (const PublishedRow& R : kCommon)
      if (AnsiString(R.Path) != "ParentColor") Lines += AnsiString("    ") + R.Path + " = " + R.Other + "\n";
    // The joined lines start with an indent and end with a newline, and both go: the text becomes
    // "Align = alTop", a newline, four spaces, "Anchors = ..." and so on. The last test gives
    // PublishedDescription the same shape, with the first line unindented and no newline at the
    // end.
    Lines.erase(0, 4);
    Lines.pop_back();
    std::unique_ptr<TComponent> F;
    try {
      F.reset(ReadComponentFromText(PublishedDescription("TListsForm", Class, Lines), nullptr));
    } catch (const Exception& E) {
      // A load error is turned into a failure with the reader's message. FAIL also leaves the
      // test, so the second list is not tried after the first one does not load.
      FAIL() << "does not load: " << E.Message;
    }
    // PublishedDescription names the control C1. The cast is to TuxListBox for both classes, so it
    // relies on the check list being derived from the plain one.
    auto* L = dynamic_cast<TuxListBox*>(F->FindComponent("C1"));
    ASSERT_NE(L, nullptr);
    // The table sets StyleHot.Color but not its text colour, so the TextColor line looked for
    // below can come only from this call.
    L->StyleHot()->SetTextColor(clRed);
    const AnsiString Text = WriteComponentToText(F.get());
    for (const PublishedRow& R : kCommon) {
      // Skips the row that was left out of the description above; both loops have to agree on it.
      if (AnsiString(R.Path) == "ParentColor") continue;
      // The indent in front and the newline behind tie the search to a whole line: Columns = 2
      // would otherwise be found in Columns = 20 as well. The order of the lines is not checked
      // here.
      EXPECT_NE(Text.find(AnsiString("    ") + R.Path + " = " + R.Other + "\n"), AnsiString::npos) << R.Path;
    }
    EXPECT_NE(Text.find("    StyleHot.TextColor = clRed\n"), AnsiString::npos) << Text;
    // Frees the first form before the second is read. Reset with a new value evaluates its
    // argument first, so without this line two forms with the same names would exist at once
    // during the reading.
    F.reset();
    F.reset(ReadComponentFromText(Text, nullptr));
    // Text from the loaded copy must equal the text it was loaded from, which also catches a
    // changed order of lines and lines that come and go on a second pass.
    EXPECT_EQ(WriteComponentToText(F.get()), Text);
  }
}

// The editors of this folder as a form designer writes them: each name of the
// control and of its Properties loads, reads back, is written when it differs
// from its declared default and left out when it equals it.
TEST_F(PublishedNames, EditorNamesLoadAndAreWrittenAgainstTheirDefaults) {
  // Paths starting with "Properties." reach the editor's settings object; the others belong to the
  // control itself. The column rules are those of kCommon, with the class given in each row.
  // Fractional samples such as 2.5, -5.5 and 100.5 are sums of powers of two, so a binary
  // floating-point value holds them exactly and reading back does not depend on rounding, as it
  // would with 0.1. Some values may be of more than one type: ValueChecked goes from True to the
  // string 'Y'. Rows are grouped by control, and one for a new property belongs in its group.
  const PublishedRow Rows[] = {
      // check box
      {"TuxCheckBox", "State", kValue, "cbsUnchecked", "cbsChecked"},
      {"TuxCheckBox", "AutoSize", kValue, "True", "False"},
      {"TuxCheckBox", "Caption", kValue, nullptr, "'Go'"},
      {"TuxCheckBox", "Transparent", kValue, "False", "True"},
      {"TuxCheckBox", "ParentBackground", kValue, "True", "False"},
      {"TuxCheckBox", "PopupMenu", kValue, "", "Menu1"},
      {"TuxCheckBox", "TabStop", kValue, "True", "False"},
      {"TuxCheckBox", "Style.Color", kValue, nullptr, "clYellow"},
      {"TuxCheckBox", "OnClick", kEvent, nullptr, "Notify"},
      {"TuxCheckBox", "OnEnter", kEvent, nullptr, "Notify"},
      {"TuxCheckBox", "OnKeyDown", kEvent, nullptr, "KeyDown"},
      {"TuxCheckBox", "OnContextPopup", kEvent, nullptr, "ContextPopup"},
      {"TuxCheckBox", "OnDragDrop", kEvent, nullptr, "DragDrop"},
      {"TuxCheckBox", "OnDragOver", kEvent, nullptr, "DragOver"},
      {"TuxCheckBox", "OnEndDrag", kEvent, nullptr, "EndDrag"},
      {"TuxCheckBox", "OnStartDrag", kEvent, nullptr, "StartDrag"},
      {"TuxCheckBox", "OnMouseEnter", kEvent, nullptr, "ControlEvent"},
      {"TuxCheckBox", "Properties.Alignment", kValue, "taLeftJustify", "taCenter"},
      {"TuxCheckBox", "Properties.AllowGrayed", kValue, "False", "True"},
      {"TuxCheckBox", "Properties.DisplayChecked", kValue, "True", "'Yes'"},
      {"TuxCheckBox", "Properties.DisplayUnchecked", kValue, "False", "'No'"},
      {"TuxCheckBox", "Properties.DisplayGrayed", kValue, "", "'Maybe'"},
      {"TuxCheckBox", "Properties.FullFocusRect", kValue, "False", "True"},
      {"TuxCheckBox", "Properties.GlyphCount", kValue, "6", "3"},
      {"TuxCheckBox", "Properties.ImmediatePost", kValue, "False", "True"},
      {"TuxCheckBox", "Properties.MultiLine", kValue, "False", "True"},
      {"TuxCheckBox", "Properties.NullStyle", kValue, "nssGrayedChecked", "nssInactive"},
      {"TuxCheckBox", "Properties.ReadOnly", kValue, "False", "True"},
      {"TuxCheckBox", "Properties.UseAlignmentWhenInplace", kValue, "False", "True"},
      {"TuxCheckBox", "Properties.ValueChecked", kValue, "True", "'Y'"},
      {"TuxCheckBox", "Properties.ValueUnchecked", kValue, "False", "'N'"},
      {"TuxCheckBox", "Properties.OnChange", kEvent, nullptr, "Notify"},
      {"TuxCheckBox", "Properties.OnEditValueChanged", kEvent, nullptr, "Notify"},
      // radio group
      {"TuxRadioGroup", "Alignment", kValue, "alTopLeft", "alCenterCenter"},
      {"TuxRadioGroup", "Caption", kValue, nullptr, "'Go'"},
      {"TuxRadioGroup", "ParentBackground", kValue, "True", "False"},
      {"TuxRadioGroup", "Transparent", kValue, "False", "True"},
      {"TuxRadioGroup", "TabStop", kValue, "True", "False"},
      {"TuxRadioGroup", "OnClick", kEvent, nullptr, "Notify"},
      {"TuxRadioGroup", "OnEnter", kEvent, nullptr, "Notify"},
      {"TuxRadioGroup", "Properties.Columns", kValue, "1", "3"},
      {"TuxRadioGroup", "Properties.DefaultCaption", kValue, "", "'None'"},
      {"TuxRadioGroup", "Properties.ImmediatePost", kValue, "False", "True"},
      {"TuxRadioGroup", "Properties.ReadOnly", kValue, "False", "True"},
      {"TuxRadioGroup", "Properties.WordWrap", kValue, "False", "True"},
      {"TuxRadioGroup", "Properties.Items", kObject, nullptr,
       "<\n      item\n        Caption = 'a'\n        Value = 1\n      end>"},
      {"TuxRadioGroup", "Properties.OnChange", kEvent, nullptr, "Notify"},
      // spin editor
      {"TuxSpinEdit", "Value", kValue, "0", "7"},
      {"TuxSpinEdit", "Properties.CanEdit", kValue, "True", "False"},
      {"TuxSpinEdit", "Properties.ExceptionOnInvalidInput", kValue, "False", "True"},
      {"TuxSpinEdit", "Properties.Increment", kValue, "1", "2.5"},
      {"TuxSpinEdit", "Properties.LargeIncrement", kValue, "10", "12.5"},
      {"TuxSpinEdit", "Properties.MaxValue", kValue, "0", "100.5"},
      {"TuxSpinEdit", "Properties.MinValue", kValue, "0", "-5.5"},
      {"TuxSpinEdit", "Properties.UseCtrlIncrement", kValue, "False", "True"},
      {"TuxSpinEdit", "Properties.SpinButtons.Position", kValue, "sbpVert", "sbpHorzLeftRight"},
      {"TuxSpinEdit", "Properties.SpinButtons.ShowFastButtons", kValue, "False", "True"},
      {"TuxSpinEdit", "Properties.ValueType", kValue, nullptr, "vtFloat"},
      // time editor
      {"TuxTimeEdit", "Properties.AutoCorrectHours", kValue, "True", "False"},
      {"TuxTimeEdit", "Properties.Circular", kValue, "False", "True"},
      {"TuxTimeEdit", "Properties.ShowDate", kValue, "False", "True"},
      {"TuxTimeEdit", "Properties.TimeFormat", kValue, "tfHourMinSec", "tfHourMin"},
      {"TuxTimeEdit", "Properties.Use24HourFormat", kValue, "True", "False"},
      {"TuxTimeEdit", "Properties.UseCtrlIncrement", kValue, "False", "True"},
      {"TuxTimeEdit", "Properties.UseTimeFormatWhenUnfocused", kValue, "True", "False"},
      {"TuxTimeEdit", "Properties.ReadOnly", kValue, "False", "True"},
      {"TuxTimeEdit", "Properties.OnChange", kEvent, nullptr, "Notify"},
      {"TuxTimeEdit", "Time", kValue, "0", "0.5"},
      {"TuxTimeEdit", "TabStop", kValue, "True", "False"},
      // date editor
      {"TuxDateEdit", "Properties.ArrowsForYear", kValue, "True", "False"},
      {"TuxDateEdit", "Properties.DateButtons", kValue, "[btnClear,btnToday]", "[btnToday]"},
      {"TuxDateEdit", "Properties.DateOnError", kValue, "deNoChange", "deToday"},
      {"TuxDateEdit", "Properties.InputKind", kValue, "ikRegExpr", "ikMask"},
      {"TuxDateEdit", "Properties.Kind", kValue, "ckDate", "ckDateTime"},
      {"TuxDateEdit", "Properties.PostPopupValueOnTab", kValue, "False", "True"},
      {"TuxDateEdit", "Properties.SaveTime", kValue, "True", "False"},
      {"TuxDateEdit", "Properties.ShowTime", kValue, "True", "False"},
      {"TuxDateEdit", "Properties.WeekNumbers", kValue, "False", "True"},
      {"TuxDateEdit", "Properties.YearsInMonthList", kValue, "True", "False"},
      {"TuxDateEdit", "Properties.ImmediatePost", kValue, "False", "True"},
      {"TuxDateEdit", "Properties.OnCloseUp", kEvent, nullptr, "Notify"},
      {"TuxDateEdit", "TabStop", kValue, "True", "False"},
      // currency editor
      {"TuxCurrencyEdit", "Properties.Nullable", kValue, "True", "False"},
      {"TuxCurrencyEdit", "Properties.NullString", kValue, "", "'-'"},
      {"TuxCurrencyEdit", "Properties.UseThousandSeparator", kValue, "False", "True"},
      {"TuxCurrencyEdit", "Properties.ValidateOnEnter", kValue, "True", "False"},
      {"TuxCurrencyEdit", "Properties.DecimalPlaces", kValue, nullptr, "4"},
      {"TuxCurrencyEdit", "Properties.MaxValue", kValue, "0", "100.5"},
      {"TuxCurrencyEdit", "Properties.OnChange", kEvent, nullptr, "Notify"},
      {"TuxCurrencyEdit", "TabStop", kValue, "True", "False"},
      // calc editor
      {"TuxCalcEdit", "Properties.AutoSelect", kValue, "True", "False"},
      {"TuxCalcEdit", "Properties.BeepOnError", kValue, "True", "False"},
      {"TuxCalcEdit", "Properties.Precision", kValue, "15", "8"},
      {"TuxCalcEdit", "Properties.QuickClose", kValue, "False", "True"},
      {"TuxCalcEdit", "Properties.ScientificFormat", kValue, "False", "True"},
      {"TuxCalcEdit", "Properties.UseThousandSeparator", kValue, "False", "True"},
      {"TuxCalcEdit", "Properties.ValidateOnEnter", kValue, "True", "False"},
      {"TuxCalcEdit", "Properties.ImmediatePost", kValue, "False", "True"},
      {"TuxCalcEdit", "Properties.OnPopup", kEvent, nullptr, "Notify"},
      {"TuxCalcEdit", "TabStop", kValue, "True", "False"},
      // image
      {"TuxImage", "AutoSize", kValue, "False", "True"},
      {"TuxImage", "ParentColor", kValue, "False", "True"},
      {"TuxImage", "TabStop", kValue, "True", "False"},
      {"TuxImage", "PopupMenu", kValue, "", "Menu1"},
      {"TuxImage", "OnDblClick", kEvent, nullptr, "Notify"},
      {"TuxImage", "Properties.Caption", kValue, "", "'none'"},
      {"TuxImage", "Properties.Center", kValue, "True", "False"},
      {"TuxImage", "Properties.CustomFilter", kValue, "", "'*.bmp'"},
      {"TuxImage", "Properties.GraphicTransparency", kValue, "gtDefault", "gtOpaque"},
      {"TuxImage", "Properties.ShowFocusRect", kValue, "True", "False"},
      {"TuxImage", "Properties.Stretch", kValue, "False", "True"},
      {"TuxImage", "Properties.ReadOnly", kValue, "False", "True"},
      {"TuxImage", "Properties.OnCustomClick", kEvent, nullptr, "Notify"},
      // blob editor
      {"TuxBlobEdit", "AutoSize", kValue, "True", "False"},
      {"TuxBlobEdit", "BeepOnEnter", kValue, "True", "False"},
      {"TuxBlobEdit", "ParentColor", kValue, "False", "True"},
      {"TuxBlobEdit", "TabStop", kValue, "True", "False"},
      {"TuxBlobEdit", "Properties.AlwaysSaveData", kValue, "True", "False"},
      {"TuxBlobEdit", "Properties.BlobEditKind", kValue, "bekAuto", "bekMemo"},
      {"TuxBlobEdit", "Properties.BlobPaintStyle", kValue, "bpsIcon", "bpsText"},
      {"TuxBlobEdit", "Properties.MemoAutoReplace", kValue, "False", "True"},
      {"TuxBlobEdit", "Properties.MemoMaxLength", kValue, "0", "20"},
      {"TuxBlobEdit", "Properties.MemoScrollBars", kValue, "ssNone", "ssBoth"},
      {"TuxBlobEdit", "Properties.MemoWantReturns", kValue, "True", "False"},
      {"TuxBlobEdit", "Properties.MemoWantTabs", kValue, "True", "False"},
      {"TuxBlobEdit", "Properties.MemoWordWrap", kValue, "True", "False"},
      {"TuxBlobEdit", "Properties.PictureAutoSize", kValue, "True", "False"},
      {"TuxBlobEdit", "Properties.PopupHeight", kValue, "200", "300"},
      {"TuxBlobEdit", "Properties.PopupWidth", kValue, "250", "400"},
      {"TuxBlobEdit", "Properties.ShowExPopupItems", kValue, "True", "False"},
      {"TuxBlobEdit", "Properties.ShowPicturePopup", kValue, "True", "False"},
      {"TuxBlobEdit", "Properties.OnPopup", kEvent, nullptr, "Notify"},
      // filter builder
      {"TuxFilterControl", "Color", kValue, "clBtnFace", "clWindow"},
      {"TuxFilterControl", "ParentColor", kValue, "False", "True"},
      {"TuxFilterControl", "ParentFont", kValue, "True", "False"},
      {"TuxFilterControl", "HotTrackOnUnfocused", kValue, "True", "False"},
      {"TuxFilterControl", "NullString", kValue, nullptr, "'(none)'"},
      {"TuxFilterControl", "ShowLevelLines", kValue, "True", "False"},
      {"TuxFilterControl", "SortItems", kValue, "False", "True"},
      {"TuxFilterControl", "WantTabs", kValue, "False", "True"},
      {"TuxFilterControl", "FontValue.Color", kValue, "clBlue", "clMaroon"},
      {"TuxFilterControl", "FontItem.Color", kValue, "clGreen", "clMaroon"},
      {"TuxFilterControl", "LookAndFeel.Kind", kValue, nullptr, "lfFlat"},
      {"TuxFilterControl", "PopupMenu", kValue, "", "Menu1"},
      {"TuxFilterControl", "OnApplyFilter", kEvent, nullptr, "Notify"},
      {"TuxFilterControl", "OnEnter", kEvent, nullptr, "Notify"},
  };
  // None of these rows needs a special description; ItemIndex is kept out of the table because a
  // group without items has nothing for index 1 to choose.
  ExpectPublishedRows("TListsForm", Rows);
  // the chosen item of a group that has items
  const PublishedRow Chosen[] = {{"TuxRadioGroup", "ItemIndex", kValue, "-1", "1"}};
  // The third argument builds the description for a row in place of the usual one, adding two
  // items to the text. Index 1 is the second of them, 'b', the highest that a group of two allows,
  // and -1 stands for none chosen.
  ExpectPublishedRows("TListsForm", Chosen, [](const char* Form, const char* Class, const AnsiString& Line) {
    // The items stand ahead of the row's own line, so that the group has them by the time
    // ItemIndex is read.
    const AnsiString Items =
        "Properties.Items = <\n      item\n        Caption = 'a'\n      end\n      item\n"
        "        Caption = 'b'\n      end>";
    // Line may be empty, and then the items stand alone. Otherwise it follows on a new line with
    // four spaces, since only the first line of the text goes in without an indent.
    return PublishedDescription(Form, Class, Line.empty() ? Items : Items + "\n    " + Line);
  });
}
