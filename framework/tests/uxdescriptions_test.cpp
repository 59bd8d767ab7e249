// The framework's published settings in window descriptions: a description
// holding them reads and is written back as the same text, and only the
// settings that differ from their defaults are written.
#include <gtest/gtest.h>

#include "framework/framework_init.h"
#include "framework/uxcontrols.h"
#include "framework/uxlookandfeel.h"
#include "framework/uxscrollbar.h"
#include "framework/uxtimers.h"
#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "platform/controls/menus.h"
#include "platform/controls/tests/ctltest.h"

namespace {

// A framework control as a descendant publishes it: nothing of its own.
class TUxTestBox : public TuxControl {
  PV_CLASS(TUxTestBox, TuxControl)
 public:
  explicit TUxTestBox(TComponent* AOwner) : TuxControl(AOwner) {}
};

// A framework component as a descendant publishes it: nothing of its own.
class TUxTestComponent : public TuxComponent {
  PV_CLASS(TUxTestComponent, TuxComponent)
 public:
  explicit TUxTestComponent(TComponent* AOwner) : TuxComponent(AOwner) {}
};

// A form with a handler of every event kind that the framework publishes.
class TNamesForm : public TForm {
  PV_CLASS(TNamesForm, TForm)
 public:
  // The second argument is fixed here, so the class is constructed from an owner alone, as the two
  // test classes above are.
  explicit TNamesForm(TComponent* AOwner) : TForm(AOwner, 0) {}
  // The handlers stay empty because no test fires an event. Only their parameter lists and
  // registered names matter: an event line has to find a handler that fits and be written back
  // with the same name.
  void Notify(TObject*) {}
  void ContextPopup(TObject*, TPoint, bool&) {}
  void DragDrop(TObject*, TObject*, int, int) {}
  void DragOver(TObject*, TObject*, int, int, TDragState, bool&) {}
  void EndDrag(TObject*, TObject*, int, int) {}
  void StartDrag(TObject*, TDragObject*&) {}
  void Key(TObject*, Word&, TShiftState) {}
  void KeyPress(TObject*, char&) {}
  void Scroll(TObject*, TScrollCode, int&) {}
};

// Descriptions name classes and handlers as plain text, so both are registered before a test reads
// one. TearDown runs in the reverse order of SetUp: the forms go while the framework is still up,
// and the framework goes before the base fixture.
class UxDescriptionTest : public CtlTest {
 protected:
  void SetUp() override {
    CtlTest::SetUp();
    InitFramework();
    RegisterClasses({TUxTestBox::StaticClass(), TUxTestComponent::StaticClass(), TNamesForm::StaticClass()});
    // These names are what the event rows of the last test use as values. One handler can serve
    // several events of the same shape: Key is used for OnKeyDown and OnKeyUp, EndDrag for
    // OnEndDock and OnEndDrag.
    RegisterHandlers<TNamesForm>([](THandlerBuilder<TNamesForm>& h) {
      h.Handler("Notify", &TNamesForm::Notify);
      h.Handler("ContextPopup", &TNamesForm::ContextPopup);
      h.Handler("DragDrop", &TNamesForm::DragDrop);
      h.Handler("DragOver", &TNamesForm::DragOver);
      h.Handler("EndDrag", &TNamesForm::EndDrag);
      h.Handler("StartDrag", &TNamesForm::StartDrag);
      h.Handler("Key", &TNamesForm::Key);
      h.Handler("KeyPress", &TNamesForm::KeyPress);
      h.Handler("Scroll", &TNamesForm::Scroll);
    });
  }
  void TearDown() override {
    DoneForms();
    FinalizeFramework();
    CtlTest::TearDown();
  }
};

// The application's data module: its controller sets the root look and feel.
const char* const kModuleText = R"(object Module1: TDataModule
  OldCreateOrder = False
  Height = 0
  Width = 0
  object LookAndFeelController1: TuxLookAndFeelController
    Kind = lfOffice11
    NativeStyle = True
  end
end
)";

// Grid1 and Bar1 set everything they publish; Plain1 one value, Plain2 and
// Bar2 nothing (Plain2 inherits the controller's kind, which is not written).
const char* const kFormText = R"(object Form1: TForm
  Left = 100
  Top = 100
  Width = 320
  Height = 240
  AutoScroll = False
  ParentFont = False
  ClientHeight = 213
  ClientWidth = 312
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object Menu1: TPopupMenu
  end
  object Grid1: TUxTestBox
    Left = 8
    Top = 8
    Width = 150
    Height = 100
    BorderStyle = uxcbsDefault
    LookAndFeel.Kind = lfUltraFlat
    LookAndFeel.NativeStyle = False
    PopupMenu = Menu1
  end
  object Plain1: TUxTestBox
    Left = 8
    Top = 112
    Width = 70
    Height = 40
    LookAndFeel.Kind = lfStandard
  end
  object Plain2: TUxTestBox
    Left = 88
    Top = 112
    Width = 70
    Height = 40
  end
  object Bar1: TuxScrollBar
    Left = 170
    Top = 8
    Width = 17
    Height = 150
    Kind = sbVertical
    Max = 300
    Min = 200
    PageSize = 20
    Position = 250
    SmallChange = 5
    LargeChange = 40
    UnlimitedTracking = True
    LookAndFeel.NativeStyle = True
    Enabled = False
  end
  object Bar2: TuxScrollBar
    Left = 190
    Top = 8
    Width = 121
    Height = 16
  end
end
)";

template <class T>
T* Named(TComponent* Root, const char* Name) {
  // The cast gives null both for a missing name and for a component of another class. The failure
  // recorded below doesn't stop the test, so callers still have to check the pointer before using
  // it.
  auto* c = dynamic_cast<T*>(Root->FindComponent(Name));
  EXPECT_NE(c, nullptr) << Name;
  return c;
}

TEST_F(UxDescriptionTest, ControllerControlsAndScrollBarsReadAndWriteBackTheSameText) {
  // The module is read before the form and kept until the end, because Plain1, Plain2 and Bar1
  // take their unassigned look and feel values from its controller.
  TComponent* module = ReadComponentFromText(kModuleText, nullptr);
  ASSERT_NE(module, nullptr);
  auto* controller = Named<TuxLookAndFeelController>(module, "LookAndFeelController1");
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->Kind(), lfOffice11);
  EXPECT_TRUE(controller->NativeStyle());
  // Reading the controller has to reach the shared root as well as the controller's own fields,
  // since the controls read below inherit from that root.
  EXPECT_EQ(uxGetRootLookAndFeel()->Kind(), lfOffice11);
  EXPECT_EQ(WriteComponentToText(module), kModuleText);

  auto* form = dynamic_cast<TForm*>(ReadComponentFromText(kFormText, nullptr));
  ASSERT_NE(form, nullptr);
  auto* grid = Named<TUxTestBox>(form, "Grid1");
  auto* plain1 = Named<TUxTestBox>(form, "Plain1");
  auto* plain2 = Named<TUxTestBox>(form, "Plain2");
  auto* bar1 = Named<TuxScrollBar>(form, "Bar1");
  auto* bar2 = Named<TuxScrollBar>(form, "Bar2");
  auto* menu = Named<TPopupMenu>(form, "Menu1");
  ASSERT_TRUE(grid && plain1 && plain2 && bar1 && bar2 && menu);

  // assigned values hold against the controller; unassigned ones follow it
  EXPECT_EQ(grid->BorderStyle(), uxcbsDefault);
  // Grid1 gives both values, and NativeStyle = False counts as assigned although False is also the
  // controller's default. That is why the True of the module does not show through two lines
  // below.
  EXPECT_EQ(grid->LookAndFeel()->AssignedValues(), lfvsAll);
  EXPECT_EQ(grid->LookAndFeel()->Kind(), lfUltraFlat);
  EXPECT_FALSE(grid->LookAndFeel()->NativeStyle());
  EXPECT_EQ(grid->PopupMenu(), menu);
  // Plain1 gives only Kind, so its own lfStandard stands while NativeStyle comes out True from the
  // controller.
  EXPECT_EQ(plain1->LookAndFeel()->AssignedValues(), lfvsKind);
  EXPECT_EQ(plain1->LookAndFeel()->Kind(), lfStandard);
  EXPECT_TRUE(plain1->LookAndFeel()->NativeStyle());
  EXPECT_EQ(plain2->BorderStyle(), uxcbsNone);
  EXPECT_EQ(plain2->LookAndFeel()->AssignedValues(), 0u);
  EXPECT_EQ(plain2->LookAndFeel()->Kind(), lfOffice11);
  EXPECT_EQ(plain2->PopupMenu(), nullptr);

  // a range above the default Max reads back whole, and a disabled bar stays so
  EXPECT_EQ(bar1->Kind(), sbVertical);
  // Width and Height come before Kind in the text. If turning the bar vertical swapped its sides,
  // 17 by 150 would read back as 150 by 17.
  EXPECT_EQ(bar1->Width(), 17);
  EXPECT_EQ(bar1->Height(), 150);
  // The order of the lines in the text matters here. Max = 300 is read first, so Min = 200 never
  // meets the default Max of 100, and Position = 250 comes last, when the range 200 to 300 is
  // already in place.
  EXPECT_EQ(bar1->Min(), 200);
  EXPECT_EQ(bar1->Max(), 300);
  EXPECT_EQ(bar1->PageSize(), 20);
  EXPECT_EQ(bar1->Position(), 250);
  EXPECT_EQ(bar1->SmallChange(), 5);
  EXPECT_EQ(bar1->LargeChange(), 40);
  EXPECT_TRUE(bar1->UnlimitedTracking());
  EXPECT_FALSE(bar1->Enabled());
  // NativeStyle = True equals the inherited value but is still marked as assigned, and so its line
  // survives the write below. Kind is unmarked and follows the controller.
  EXPECT_EQ(bar1->LookAndFeel()->AssignedValues(), lfvsNativeStyle);
  EXPECT_EQ(bar1->LookAndFeel()->Kind(), lfOffice11);
  EXPECT_EQ(bar2->Kind(), sbHorizontal);
  EXPECT_EQ(bar2->Max(), 100);

  // the internal scroll bars of the controls are not part of the description
  EXPECT_EQ(WriteComponentToText(form), kFormText);

  // the reference goes with the menu
  delete menu;
  // The deletion comes after the text comparison, which needs both Menu1 and the grid's PopupMenu
  // line. The grid outlives the menu here, so it must drop its pointer rather than keep one to a
  // freed object.
  EXPECT_EQ(grid->PopupMenu(), nullptr);
  module->Free();
}

// Made in code, the framework's objects write none of their published
// settings until one of them changes.
TEST_F(UxDescriptionTest, OnlySettingsThatDifferFromTheirDefaultsAreWritten) {
  auto* module = new TDataModule(nullptr, 0);
  module->SetName("Module1");
  // The module owns the controller, which is why the controller appears in the module's text and
  // needs no delete of its own.
  auto* controller = new TuxLookAndFeelController(module);
  controller->SetName("Controller1");
  auto* form = new TForm(nullptr, 0);
  form->SetName("Form1");
  auto* box = NewObject<TUxTestBox>(form);
  box->SetName("Box1");
  box->SetParent(form);
  auto* bar = NewObject<TuxScrollBar>(form);
  bar->SetName("Bar1");
  bar->SetParent(form);
  // The search is for a bare word anywhere in the text, not for a property of one object.
  // Component and class names used here must therefore not contain any of the listed words.
  for (const char* absent : {"Kind", "NativeStyle"})
    EXPECT_EQ(WriteComponentToText(module).find(absent), AnsiString::npos) << absent;
  for (const char* absent : {"BorderStyle", "LookAndFeel", "PopupMenu", "Kind", "Max", "Min", "PageSize",
                             "Position", "SmallChange", "LargeChange", "UnlimitedTracking", "Enabled"})
    EXPECT_EQ(WriteComponentToText(form).find(absent), AnsiString::npos) << absent;

  // setting a value to what it inherits still assigns it, so it is written
  controller->SetKind(lfOffice11);
  EXPECT_NE(WriteComponentToText(module).find("Kind = lfOffice11"), AnsiString::npos);
  EXPECT_EQ(WriteComponentToText(form).find("LookAndFeel"), AnsiString::npos);  // inherited
  box->LookAndFeel()->SetKind(lfOffice11);
  // False is already the inherited value, so only the act of assigning can bring this line into
  // the text.
  bar->LookAndFeel()->SetNativeStyle(false);
  const AnsiString text = WriteComponentToText(form);
  EXPECT_NE(text.find("LookAndFeel.Kind = lfOffice11"), AnsiString::npos) << text;
  EXPECT_NE(text.find("LookAndFeel.NativeStyle = False"), AnsiString::npos) << text;
  // Which values are assigned shows only through the lines that are present; the set itself is not
  // written.
  EXPECT_EQ(text.find("AssignedValues"), AnsiString::npos) << text;
  // The form goes first, while the controller that its controls inherit from still exists.
  delete form;
  delete module;
}

// Each published name of the framework's components, on a form as the
// designer writes it: it loads, reads back the value it was given, is written
// when that differs from its declared default, and a fresh component reads
// the default and leaves it out.
TEST_F(UxDescriptionTest, EachPublishedNameLoadsAndIsWrittenAgainstItsDefault) {
  // Path is the name as the description writes it, with a dot for a nested setting. Other is a
  // value unlike the default, a handler name for an event, or Menu1 for a component reference.
  struct Row {
    const char* Class;
    const char* Path;
    const char* Default;  // nullptr: an event, or no default declared
    const char* Other;
  };
  // Sets are spelled in two ways: Default is compared with GetPropText, which puts no space after
  // a comma, while Other goes into a description, which does. Inherited look and feel values have
  // no fixed default, so their rows hold nullptr.
  const Row Rows[] = {
      {"TuxScrollBar", "Kind", "sbHorizontal", "sbVertical"},
      {"TuxScrollBar", "Max", "100", "300"},
      {"TuxScrollBar", "Min", "0", "-20"},
      {"TuxScrollBar", "PageSize", "0", "10"},
      {"TuxScrollBar", "Position", "0", "30"},
      {"TuxScrollBar", "SmallChange", "1", "5"},
      {"TuxScrollBar", "LargeChange", "1", "40"},
      {"TuxScrollBar", "UnlimitedTracking", "False", "True"},
      {"TuxScrollBar", "LookAndFeel.Kind", nullptr, "lfFlat"},
      {"TuxScrollBar", "LookAndFeel.NativeStyle", nullptr, "True"},
      {"TuxScrollBar", "Align", "alNone", "alBottom"},
      {"TuxScrollBar", "Anchors", "[akLeft,akTop]", "[akLeft, akBottom]"},
      {"TuxScrollBar", "Constraints.MaxHeight", "0", "40"},
      {"TuxScrollBar", "Ctl3D", "True", "False"},
      {"TuxScrollBar", "ParentCtl3D", "True", "False"},
      {"TuxScrollBar", "DragCursor", "crDrag", "crHandPoint"},
      {"TuxScrollBar", "DragKind", "dkDrag", "dkDock"},
      {"TuxScrollBar", "DragMode", "dmManual", "dmAutomatic"},
      {"TuxScrollBar", "Enabled", "True", "False"},
      {"TuxScrollBar", "ParentShowHint", "True", "False"},
      {"TuxScrollBar", "PopupMenu", nullptr, "Menu1"},
      {"TuxScrollBar", "Visible", "True", "False"},
      {"TuxScrollBar", "OnChange", nullptr, "Notify"},
      {"TuxScrollBar", "OnScroll", nullptr, "Scroll"},
      {"TuxScrollBar", "OnContextPopup", nullptr, "ContextPopup"},
      {"TuxScrollBar", "OnDragDrop", nullptr, "DragDrop"},
      {"TuxScrollBar", "OnDragOver", nullptr, "DragOver"},
      {"TuxScrollBar", "OnEndDock", nullptr, "EndDrag"},
      {"TuxScrollBar", "OnEndDrag", nullptr, "EndDrag"},
      {"TuxScrollBar", "OnEnter", nullptr, "Notify"},
      {"TuxScrollBar", "OnExit", nullptr, "Notify"},
      {"TuxScrollBar", "OnKeyDown", nullptr, "Key"},
      {"TuxScrollBar", "OnKeyPress", nullptr, "KeyPress"},
      {"TuxScrollBar", "OnKeyUp", nullptr, "Key"},
      {"TuxScrollBar", "OnStartDock", nullptr, "StartDrag"},
      {"TuxScrollBar", "OnStartDrag", nullptr, "StartDrag"},
      {"TuxTimer", "Enabled", "True", "False"},
      {"TuxTimer", "Interval", "1000", "250"},
      {"TuxTimer", "OnTimer", nullptr, "Notify"},
      {"TuxLookAndFeelController", "Kind", "lfUltraFlat", "lfStandard"},
      {"TuxLookAndFeelController", "NativeStyle", "False", "True"},
      {"TUxTestBox", "BorderStyle", "uxcbsNone", "uxcbsDefault"},
      {"TUxTestBox", "LookAndFeel.Kind", nullptr, "lfOffice11"},
      {"TUxTestBox", "LookAndFeel.NativeStyle", nullptr, "True"},
      {"TUxTestBox", "PopupMenu", nullptr, "Menu1"},
      {"TUxTestComponent", "FakeComponentLink1", nullptr, "Menu1"},
      {"TUxTestComponent", "FakeComponentLink2", nullptr, "Menu1"},
      {"TUxTestComponent", "FakeComponentLink3", nullptr, "Menu1"},
  };
  // Builds a form holding Menu1 and one component C1 of the given class. Line becomes C1's only
  // property; an empty Line leaves C1 as its constructor made it.
  auto Description = [](const char* Class, const AnsiString& Line) {
    AnsiString D = "object NamesForm1: TNamesForm\n  object Menu1: TPopupMenu\n  end\n  object C1: ";
    D += Class;
    D += "\n";
    if (!Line.empty()) D += "    " + Line + "\n";
    return D + "  end\nend\n";
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(testing::Message() << R.Class << "." << R.Path);
    const AnsiString Line = AnsiString(R.Path) + " = " + R.Other;
    TComponent* F = nullptr;
    // A name that can't be read fails its own row and the loop goes on, so one run reports every
    // such row.
    try {
      F = ReadComponentFromText(Description(R.Class, Line), nullptr);
    } catch (const Exception& E) {
      ADD_FAILURE() << "does not load: " << E.Message;
      continue;
    }
    ASSERT_NE(F, nullptr);
    TComponent* C = F->FindComponent("C1");
    ASSERT_NE(C, nullptr);
    AnsiString Read = R.Other;
    // Turns the description's spelling of a set into that of GetPropText by erasing the space
    // after each comma: in "[akLeft, akBottom]" the comma is at 7 and the character at 8 goes.
    // Values not starting with a bracket are left alone. Other must not be empty, as front() needs
    // a character.
    for (size_t At; Read.front() == '[' && (At = Read.find(", ")) != AnsiString::npos;) Read.erase(At + 1, 1);
    EXPECT_EQ(GetPropText(C, R.Path), Read);
    const AnsiString Out = WriteComponentToText(F);
    // The four spaces and the line break pin the match to a whole line at C1's depth. Without them
    // "Ctl3D = False" would also be found inside "ParentCtl3D = False", and "OnKeyDown = Key"
    // inside a longer handler name.
    EXPECT_NE(Out.find("    " + Line + "\n"), AnsiString::npos) << Out;
    delete F;
    // Events, references and inherited values have no default to compare, so their rows end here,
    // after the form is freed.
    if (!R.Default) continue;
    F = ReadComponentFromText(Description(R.Class, ""), nullptr);
    C = F->FindComponent("C1");
    EXPECT_EQ(GetPropText(C, R.Path), AnsiString(R.Default));
    // With no leading spaces this search is wider than the one above: "Kind =" would also match
    // "DragKind =" or a line of the form itself, so none of these may be written either.
    EXPECT_EQ(WriteComponentToText(F).find(AnsiString(R.Path) + " ="), AnsiString::npos);
    delete F;
  }
}

}  // namespace
