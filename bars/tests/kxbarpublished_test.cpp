// The published names of the bar library, read and written through window
// descriptions: the manager's settings and events, a dock site's, and each
// item kind's; each name loads, reads back what was written, is written back
// when it differs from its declared default and left out when it equals it.
#include "bars/kxbaritemsext.h"
#include "bars/tests/kxbartest.h"
#include "editors/tests/publishednames.h"

namespace {

// Checks a component library's published properties and events by loading small text descriptions
// of a form and comparing what the loaded component holds with expected text. The empty form class
// stands in as the root object, and its methods exist only to be named as event handlers. The
// fixture registers class and handlers before a test body runs, after which one function turns a
// class name and a single property line into a whole description. One test hands a table of rows
// and that function to a shared checker; the other loads four unusual settings itself. Both rely
// on the component under test being called C1.
class TBarsPublishedForm : public TForm {
  PV_CLASS(TBarsPublishedForm, TForm)
 public:
  explicit TBarsPublishedForm(TComponent* AOwner) : TForm(AOwner, 0) {}
  // The handler bodies are empty because no event is fired here; what counts is each parameter
  // list. There is one method for each distinct signature the table needs, so Notify serves the
  // plain TObject* events, such as OnClick and OnChange, while an event with other parameters
  // needs a method of its own.
  void Notify(TObject*) {}
  void BarEvent(TkxBarManager*, TkxBar*) {}
  void LinkEvent(TkxBarManager*, TkxBarItemLink*) {}
  void ClickItem(TkxBarManager*, TkxBarItem*) {}
  void SpinButton(TObject*, TkxBarSpinEditButton) {}
  void InPlace(TkxBarItem*, TkxBarItemLink*) {}
  void TreeChange(TObject*, TTreeNode*) {}
};

// Makes the form class and its handlers known by name, which a textual description needs since it
// holds only names. An event row added with a new handler name needs both a method on the form and
// an entry here.
void RegisterPublishedForm() {
  // SetUp runs before each test, so this is reached several times in one process; the static flag
  // lets the first call register and turns later ones into a plain return.
  static bool Done = false;
  if (Done) return;
  Done = true;
  // The description's first line names the class as text, so the reader can create the form only
  // once this class is registered under that name.
  RegisterClass(TBarsPublishedForm::StaticClass());
  RegisterHandlers<TBarsPublishedForm>([](THandlerBuilder<TBarsPublishedForm>& h) {
    using F = TBarsPublishedForm;
    // The string must match the last column of the event rows letter for letter. For example, the
    // OnClick row of TkxBarButton holds "Notify", which leads to this entry and so to F::Notify.
    h.Handler("Notify", &F::Notify);
    h.Handler("BarEvent", &F::BarEvent);
    h.Handler("LinkEvent", &F::LinkEvent);
    h.Handler("ClickItem", &F::ClickItem);
    h.Handler("SpinButton", &F::SpinButton);
    h.Handler("InPlace", &F::InPlace);
    h.Handler("TreeChange", &F::TreeChange);
  });
}

// The manager is C1 itself; a dock site sits beside a manager; an item is
// one of a manager's items, as the designer writes them.
AnsiString Describe(const char* FormClass, const char* Class, const AnsiString& Line) {
  // An empty Line yields no entry at all rather than a blank property line, so the same function
  // can describe an object with nothing set. Otherwise "ReadOnly = True" becomes one indented line
  // with its own line end, which the pieces below count on.
  const AnsiString Entry = Line.empty() ? AnsiString() : "      " + Line + "\n";
  // Images1 is put in each description, whatever the class, so that rows setting an image list to
  // Images1 have a component of that name to refer to. The form's object stays open here; each
  // return below supplies its closing "end".
  AnsiString D = AnsiString("object PublishedForm1: ") + FormClass + "\n  object Images1: TImageList\n  end\n";
  // Wrapping Class in AnsiString compares the text; two const char* would be compared by address.
  // With the line "ButtonArrowWidth = 1" the result is the form holding Images1 and then C1, a
  // TkxBarManager with that one property, with no BarManager1 beside it.
  if (AnsiString(Class) == "TkxBarManager") return D + "  object C1: TkxBarManager\n  " + Entry + "  end\nend\n";
  // This opens the manager without closing it, so both returns below must do so at the right
  // place: the dock site's before C1 begins, making the two siblings, and the item's after C1 has
  // ended, making C1 nested in the manager. The name BarManager1 is also the value that the dock
  // site's BarManager row refers to.
  D += "  object BarManager1: TkxBarManager\n";
  // The leading "end" closes BarManager1, the next closes C1 and the last the form. A class that
  // is neither this one nor the manager falls through to the item layout, so a new kind of
  // component that is not an item needs a branch of its own.
  if (AnsiString(Class) == "TkxBarDockControl") return D + "  end\n  object C1: TkxBarDockControl\n  " + Entry + "  end\nend\n";
  // (an item without a category is one of the library's own and never stored)
  return D + "    object C1: " + Class + "\n      Category = 0\n" + Entry + "    end\n  end\nend\n";
}

// Adds the registration to the common bar fixture, so tests written on it can load
// TBarsPublishedForm by name straight away.
class BarsPublishedNames : public BarsTest {
 protected:
  void SetUp() override {
    BarsTest::SetUp();
    // This has to come before any description is read, and SetUp is the one place that both tests
    // pass through.
    RegisterPublishedForm();
  }
};

}  // namespace

// A name may appear under several classes because its default differs between them: DropDownCount
// is 8 for TkxBarCombo, 16 for TkxBarColorCombo and 12 for TkxBarFontNameCombo. The settings
// common to the items are listed once, under TkxBarButton.
TEST_F(BarsPublishedNames, EachNameLoadsAndIsWrittenAgainstItsDefault) {
  // The library's own texts are in the program's code page.
  const AnsiString Auto = A("(自动)"), Custom = A("(自定义)");
  // Columns are class, property path, kind of check, default and a differing value. The default is
  // bare text, while the last column uses description syntax, so strings there carry their quotes:
  // "(自动)" against 'Auto'. A nullptr default means none is stated, as in the event and string list
  // rows and a few others such as DockColor. String lists include their line breaks and
  // indentation, deeper for TkxBarCombo, whose C1 is nested one level further than a manager. The
  // c_str() pointers need Auto and Custom alive and unchanged while the rows are used.
  const PublishedRow Rows[] = {
      // the manager
      {"TkxBarManager", "AllowCallFromAnotherForm", kValue, "False", "True"},
      {"TkxBarManager", "AllowReset", kValue, "True", "False"},
      {"TkxBarManager", "AlwaysMerge", kValue, "False", "True"},
      {"TkxBarManager", "AlwaysSaveText", kValue, "False", "True"},
      {"TkxBarManager", "AutoHideEmptyBars", kValue, "False", "True"},
      {"TkxBarManager", "ButtonArrowWidth", kValue, "11", "15"},
      {"TkxBarManager", "CanCustomize", kValue, "True", "False"},
      {"TkxBarManager", "Categories.Strings", kObject, nullptr, "(\n      'A'\n      'B')"},
      {"TkxBarManager", "DockColor", kValue, nullptr, "clRed"},
      {"TkxBarManager", "FlatCloseButton", kValue, "False", "True"},
      {"TkxBarManager", "HelpContext", kValue, "0", "7"},
      {"TkxBarManager", "HideFloatingBarsWhenInactive", kValue, "True", "False"},
      {"TkxBarManager", "Images", kValue, "", "Images1"},
      {"TkxBarManager", "HotImages", kValue, "", "Images1"},
      {"TkxBarManager", "LargeImages", kValue, "", "Images1"},
      {"TkxBarManager", "DisabledImages", kValue, "", "Images1"},
      {"TkxBarManager", "DisabledLargeImages", kValue, "", "Images1"},
      {"TkxBarManager", "ImageListBkColor", kValue, "clFuchsia", "clLime"},
      {"TkxBarManager", "IniFileName", kValue, "", "'layout.ini'"},
      {"TkxBarManager", "LargeButtonArrowWidth", kValue, "13", "17"},
      {"TkxBarManager", "LargeIcons", kValue, "False", "True"},
      {"TkxBarManager", "LookAndFeel.Kind", kValue, nullptr, "lfUltraFlat"},
      {"TkxBarManager", "MakeDisabledImagesFaded", kValue, "False", "True"},
      {"TkxBarManager", "MenuAnimations", kValue, "maNone", "maFade"},
      {"TkxBarManager", "MenusShowRecentItemsFirst", kValue, "True", "False"},
      {"TkxBarManager", "MostRecentItemsPercents", kValue, "95", "60"},
      {"TkxBarManager", "NotDocking", kValue, "[]", "[dsLeft, dsRight]"},
      {"TkxBarManager", "RegistryPath", kValue, "", "'Software\\Penvarro'"},
      {"TkxBarManager", "Scaled", kValue, "True", "False"},
      {"TkxBarManager", "ShowCloseButton", kValue, "False", "True"},
      {"TkxBarManager", "ShowFullMenusAfterDelay", kValue, "True", "False"},
      {"TkxBarManager", "ShowHelpButton", kValue, "False", "True"},
      {"TkxBarManager", "ShowHint", kValue, "True", "False"},
      {"TkxBarManager", "ShowHintForDisabledItems", kValue, "True", "False"},
      {"TkxBarManager", "ShowShortCutInHint", kValue, "False", "True"},
      {"TkxBarManager", "StoreInIniFile", kValue, "False", "True"},
      {"TkxBarManager", "StoreInRegistry", kValue, "False", "True"},
      {"TkxBarManager", "StretchGlyphs", kValue, "True", "False"},
      {"TkxBarManager", "Style", kValue, "bmsEnhanced", "bmsOffice11"},
      {"TkxBarManager", "SunkenBorder", kValue, "False", "True"},
      {"TkxBarManager", "UseF10ForMenu", kValue, "True", "False"},
      {"TkxBarManager", "UseFullReset", kValue, "False", "True"},
      {"TkxBarManager", "UseLargeImagesForLargeIcons", kValue, "False", "True"},
      {"TkxBarManager", "UseSystemFont", kLoadsOnly, "True", "False"},
      {"TkxBarManager", "WaitForDockingTime", kValue, "21", "50"},
      {"TkxBarManager", "OnBarAdd", kEvent, nullptr, "BarEvent"},
      {"TkxBarManager", "OnBarAfterReset", kEvent, nullptr, "BarEvent"},
      {"TkxBarManager", "OnBarBeforeReset", kEvent, nullptr, "BarEvent"},
      {"TkxBarManager", "OnBarClose", kEvent, nullptr, "BarEvent"},
      {"TkxBarManager", "OnBarDelete", kEvent, nullptr, "BarEvent"},
      {"TkxBarManager", "OnBarDockingStyleChange", kEvent, nullptr, "BarEvent"},
      {"TkxBarManager", "OnClickItem", kEvent, nullptr, "ClickItem"},
      {"TkxBarManager", "OnCloseButtonClick", kEvent, nullptr, "Notify"},
      {"TkxBarManager", "OnHelpButtonClick", kEvent, nullptr, "Notify"},
      {"TkxBarManager", "OnShowCustomizingForm", kEvent, nullptr, "Notify"},
      {"TkxBarManager", "OnHideCustomizingForm", kEvent, nullptr, "Notify"},
      {"TkxBarManager", "OnItemLinkAdd", kEvent, nullptr, "LinkEvent"},
      {"TkxBarManager", "OnItemLinkChange", kEvent, nullptr, "LinkEvent"},
      {"TkxBarManager", "OnItemLinkDelete", kEvent, nullptr, "LinkEvent"},
      // a dock site
      {"TkxBarDockControl", "AllowDocking", kValue, "True", "False"},
      {"TkxBarDockControl", "BarManager", kValue, nullptr, "BarManager1"},
      {"TkxBarDockControl", "UseOwnColor", kValue, "False", "True"},
      {"TkxBarDockControl", "UseOwnSunkenBorder", kValue, "False", "True"},
      // the items' common settings
      {"TkxBarButton", "Align", kValue, "iaLeft", "iaRight"},
      {"TkxBarButton", "Caption", kValue, "", "'Open(&O)'"},
      {"TkxBarButton", "Description", kValue, "", "'Opens a story'"},
      {"TkxBarButton", "Enabled", kValue, "True", "False"},
      {"TkxBarButton", "HelpContext", kValue, "0", "12"},
      {"TkxBarButton", "Hint", kValue, "", "'Open|Opens a story'"},
      {"TkxBarButton", "Visible", kValue, nullptr, "ivInCustomizing"},
      {"TkxBarButton", "OnDestroy", kEvent, nullptr, "Notify"},
      // buttons
      {"TkxBarButton", "AllowAllUp", kValue, "False", "True"},
      {"TkxBarButton", "ButtonStyle", kValue, "bsDefault", "bsChecked"},
      {"TkxBarButton", "CloseSubMenuOnClick", kValue, "True", "False"},
      {"TkxBarButton", "DropDownEnabled", kValue, "True", "False"},
      {"TkxBarButton", "Lowered", kValue, "False", "True"},
      {"TkxBarButton", "PaintStyle", kValue, "psStandard", "psCaptionGlyph"},
      {"TkxBarButton", "UnclickAfterDoing", kValue, "True", "False"},
      {"TkxBarButton", "ImageIndex", kValue, "-1", "2"},
      {"TkxBarButton", "ShortCut", kValue, "0", "16463"},
      {"TkxBarButton", "OnClick", kEvent, nullptr, "Notify"},
      // edits and combos
      {"TkxBarEdit", "MaxLength", kValue, "0", "8"},
      {"TkxBarEdit", "ReadOnly", kValue, "False", "True"},
      {"TkxBarEdit", "ShowCaption", kValue, "False", "True"},
      {"TkxBarEdit", "Width", kValue, "100", "60"},
      {"TkxBarEdit", "Text", kValue, "", "'find'"},
      {"TkxBarEdit", "OnChange", kEvent, nullptr, "Notify"},
      {"TkxBarEdit", "OnEnter", kEvent, nullptr, "Notify"},
      {"TkxBarEdit", "OnExit", kEvent, nullptr, "Notify"},
      {"TkxBarCombo", "DropDownCount", kValue, "8", "12"},
      {"TkxBarCombo", "DropDownWidth", kValue, "0", "90"},
      {"TkxBarCombo", "ShowEditor", kValue, "True", "False"},
      {"TkxBarCombo", "Items.Strings", kObject, nullptr, "(\n        'a'\n        'b')"},
      {"TkxBarCombo", "OnDropDown", kEvent, nullptr, "Notify"},
      {"TkxBarCombo", "OnCloseUp", kEvent, nullptr, "Notify"},
      // sub items and lists
      {"TkxBarSubItem", "BarSize", kValue, "0", "20"},
      {"TkxBarSubItem", "Detachable", kValue, "False", "True"},
      {"TkxBarSubItem", "ShowCaption", kValue, "True", "False"},
      {"TkxBarSubItem", "AllowCustomizing", kValue, "True", "False"},
      {"TkxBarSubItem", "OnPopup", kEvent, nullptr, "Notify"},
      {"TkxBarSubItem", "OnCloseUp", kEvent, nullptr, "Notify"},
      {"TkxBarListItem", "ShowCheck", kValue, "False", "True"},
      {"TkxBarListItem", "ShowNumbers", kValue, "True", "False"},
      {"TkxBarMRUListItem", "MaxItemCount", kValue, "5", "9"},
      {"TkxBarMRUListItem", "RemoveItemOnClick", kValue, "False", "True"},
      {"TkxBarInPlaceSubItem", "Expanded", kValue, "False", "True"},
      {"TkxBarInPlaceSubItem", "KeepBeginGroupWhileExpanded", kValue, "False", "True"},
      {"TkxBarInPlaceSubItem", "OnAfterExpand", kEvent, nullptr, "InPlace"},
      {"TkxBarInPlaceSubItem", "OnBeforeCollapse", kEvent, nullptr, "InPlace"},
      // static, progress, large button
      {"TkxBarStatic", "Alignment", kValue, "taCenter", "taLeftJustify"},
      {"TkxBarStatic", "AllowClick", kValue, "False", "True"},
      {"TkxBarStatic", "BorderStyle", kValue, "sbsNone", "sbsEtched"},
      {"TkxBarStatic", "Height", kValue, "0", "30"},
      {"TkxBarStatic", "LeftIndent", kValue, "0", "4"},
      {"TkxBarStatic", "RightIndent", kValue, "0", "6"},
      {"TkxBarStatic", "ShowCaption", kValue, "True", "False"},
      {"TkxBarStatic", "Width", kValue, "0", "80"},
      {"TkxBarProgressItem", "BorderStyle", kValue, "sbsLowered", "sbsNone"},
      {"TkxBarProgressItem", "Color", kValue, "clDefault", "clBlue"},
      {"TkxBarProgressItem", "Max", kValue, "100", "250"},
      {"TkxBarProgressItem", "Min", kValue, "0", "-5"},
      {"TkxBarProgressItem", "Position", kValue, "0", "40"},
      {"TkxBarProgressItem", "Smooth", kValue, "False", "True"},
      {"TkxBarProgressItem", "Step", kValue, "10", "3"},
      {"TkxBarLargeButton", "AutoGrayScale", kValue, "True", "False"},
      {"TkxBarLargeButton", "GlyphLayout", kValue, "glTop", "glLeft"},
      {"TkxBarLargeButton", "Height", kValue, "0", "40"},
      {"TkxBarLargeButton", "HotImageIndex", kValue, "-1", "1"},
      {"TkxBarLargeButton", "LargeImageIndex", kValue, "-1", "4"},
      {"TkxBarLargeButton", "ShowCaption", kValue, "True", "False"},
      {"TkxBarLargeButton", "SyncImageIndex", kValue, "True", "False"},
      {"TkxBarLargeButton", "Width", kValue, "0", "50"},
      // colour, font, date, image, tree and spin items
      {"TkxBarColorCombo", "AutoColor", kValue, "clWindowText", "clRed"},
      {"TkxBarColorCombo", "Color", kValue, nullptr, "clRed"},
      {"TkxBarColorCombo", "AutoColorText", kValue, Auto.c_str(), "'Auto'"},
      {"TkxBarColorCombo", "CustomColorText", kValue, Custom.c_str(), "'Other'"},
      {"TkxBarColorCombo", "ShowAutoColor", kValue, "False", "True"},
      {"TkxBarColorCombo", "ShowCustomColorButton", kValue, "False", "True"},
      {"TkxBarColorCombo", "ShowEditor", kValue, "False", "True"},
      {"TkxBarColorCombo", "DropDownCount", kValue, "16", "10"},
      {"TkxBarFontNameCombo", "DropDownCount", kValue, "12", "20"},
      {"TkxBarFontNameCombo", "ShowEditor", kValue, "False", "True"},
      {"TkxBarFontNameCombo", "Width", kValue, "160", "120"},
      {"TkxBarDateCombo", "DateOnStart", kValue, "bdsToday", "bdsNullDate"},
      {"TkxBarDateCombo", "ShowClearButton", kValue, "True", "False"},
      {"TkxBarDateCombo", "ShowDayText", kValue, "True", "False"},
      {"TkxBarDateCombo", "ShowTodayButton", kValue, "True", "False"},
      {"TkxBarImageCombo", "Images", kValue, "", "Images1"},
      {"TkxBarImageCombo", "ShowText", kValue, "True", "False"},
      {"TkxBarImageCombo", "ShowEditor", kValue, "False", "True"},
      {"TkxBarTreeViewCombo", "AllowResizing", kValue, "True", "False"},
      {"TkxBarTreeViewCombo", "ChooseByDblClick", kValue, "True", "False"},
      {"TkxBarTreeViewCombo", "DropDownHeight", kValue, "200", "300"},
      {"TkxBarTreeViewCombo", "DropDownWidth", kValue, "150", "250"},
      {"TkxBarTreeViewCombo", "FullExpand", kValue, "False", "True"},
      {"TkxBarTreeViewCombo", "ShowEditor", kValue, "False", "True"},
      {"TkxBarTreeViewCombo", "ShowImageInEdit", kValue, "True", "False"},
      {"TkxBarTreeViewCombo", "OnTreeViewChange", kEvent, nullptr, "TreeChange"},
      {"TkxBarSpinEdit", "ValueType", kValue, "svtInteger", "svtFloat"},
      {"TkxBarSpinEdit", "Prefix", kValue, "", "'p.'"},
      {"TkxBarSpinEdit", "PrefixPlace", kValue, "ppEnd", "ppStart"},
      {"TkxBarSpinEdit", "OnButtonClick", kEvent, nullptr, "SpinButton"},
  };
  // Describe goes along as a callback, so the shared checker needs no knowledge of where a bar
  // component sits in a form. The class name given here must be the one registered in
  // RegisterPublishedForm.
  ExpectPublishedRows("TBarsPublishedForm", Rows, &Describe);
}

// Values the manager does not take as they are: the arrow widths keep their
// value below 2, a negative waiting time is ignored and percentages above a
// hundred become a hundred; what is written back is what the manager holds.
TEST_F(BarsPublishedNames, OutOfRangeSettingsAreReadAsTheManagerKeepsThem) {
  // Each case pairs one property line with the text expected on reading that property back, which
  // differs from the number in the line.
  struct Case {
    const char* Line;
    const char* Path;
    // The first three equal the defaults in the table above (11, 13 and 21), showing that the
    // loaded number was dropped. The last is 100, neither the default 95 nor the 150 that was
    // loaded, which shows limiting instead.
    const char* Read;
  } Cases[] = {
      {"ButtonArrowWidth = 1", "ButtonArrowWidth", "11"},
      {"LargeButtonArrowWidth = 0", "LargeButtonArrowWidth", "13"},
      {"WaitForDockingTime = -4", "WaitForDockingTime", "21"},
      {"MostRecentItemsPercents = 150", "MostRecentItemsPercents", "100"},
  };
  // Every case loads a form of its own, so a setting from one case cannot reach the next and a
  // refused value leaves the default to be seen.
  for (const Case& C : Cases) {
    // The four cases share one expectation, so the trace adds the property line to a failure
    // message to tell which of them failed.
    SCOPED_TRACE(C.Line);
    // The unique_ptr owns the loaded form and frees it at the end of each pass, along with the
    // components the form owns.
    std::unique_ptr<TComponent> F(
        ReadComponentFromText(Describe("TBarsPublishedForm", "TkxBarManager", C.Line), nullptr));
    // The manager is looked up by the name Describe gave it. Its value is read as text, so numbers
    // are compared in the form "11", and EXPECT rather than ASSERT lets the remaining cases run
    // after a mismatch.
    EXPECT_EQ(GetPropText(F->FindComponent("C1"), C.Path), AnsiString(C.Read));
  }
}
