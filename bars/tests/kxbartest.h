// Shared fixture of the bar library's tests: the class library on the
// headless backend with the framework and the bar library started, and a
// form whose description holds a bar manager with a main menu docked on the
// left (multi-line, whole row) and a toolbar on top with buttons, a check
// group, an edit item and a combo item.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "bars/bars_init.h"
#include "bars/kxbar.h"
#include "bars/kxbarhooks.h"
#include "bars/kxbaritems.h"
#include "bars/kxbarpopup.h"
#include "framework/framework_init.h"
#include "platform/classes/filer.h"
#include "platform/classes/resources_init.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/gdi/pictures.h"
#include "platform/rtl/strings.h"

// The form of the fixture; the description names its items and handlers.
class TBarsTestForm : public TForm {
  PV_CLASS(TBarsTestForm, TForm)
 public:
  explicit TBarsTestForm(TComponent* AOwner) : TForm(AOwner) {}
  // The pointers start null and are filled when the description is read, each through the name
  // that RegisterBarsTestForm ties to it. A component added to the description needs both a field
  // here and a matching Field line there before a test can reach it through the form.
  TkxBarManager* BarManager1 = nullptr;
  TkxBarSubItem* FileMenu = nullptr;
  TkxBarSubItem* ViewMenu = nullptr;
  TkxBarSubItem* ProjectMenu = nullptr;
  TkxBarSubItem* HelpMenu = nullptr;
  TkxBarSubItem* RecentMenu = nullptr;
  TkxBarButton* OpenItem = nullptr;
  TkxBarButton* NewItem = nullptr;
  TkxBarButton* ExitItem = nullptr;
  TkxBarButton* FirstRecent = nullptr;
  TkxBarButton* CutButton = nullptr;
  TkxBarButton* CopyButton = nullptr;
  TkxBarButton* PasteButton = nullptr;
  TkxBarButton* StandardStyle = nullptr;
  TkxBarButton* EnhancedStyle = nullptr;
  TkxBarButton* OfficeStyle = nullptr;
  TkxBarEdit* SearchEdit = nullptr;
  TkxBarCombo* SizeCombo = nullptr;
  TEdit* Edit1 = nullptr;
  // The handlers append one entry for each call, in call order, so a test can compare the whole
  // vector. Running EnhancedStyle once from a drop-down, for instance, must leave exactly {"style
  // EnhancedStyle"}, which also proves that no other handler ran.
  std::vector<std::string> Log;
  void OpenItemClick(TObject*) { Log.push_back("open"); }
  void NewItemClick(TObject*) { Log.push_back("new"); }
  void ExitItemClick(TObject*) { Log.push_back("exit"); }
  void RecentClick(TObject*) { Log.push_back("recent"); }
  void CutClick(TObject*) { Log.push_back("cut"); }
  void CopyClick(TObject*) { Log.push_back("copy"); }
  // The three check buttons share this handler, so the entry carries the sender's name to tell
  // them apart. The cast holds as long as the handler is connected to components only, as the
  // description does.
  void StyleClick(TObject* Sender) { Log.push_back("style " + std::string(static_cast<TComponent*>(Sender)->Name())); }
  // Key comes by reference and is left as it was, so logging does not swallow the key. The entry
  // holds the decimal code: VK_RETURN gives "key 13".
  void SearchKeyDown(TObject*, Word& Key, TShiftState) { Log.push_back("key " + std::to_string(Key)); }
  void SearchChange(TObject*) { Log.push_back("change"); }
};

// CP936 text of UTF-8 source text.
inline AnsiString A(const char* Utf8) { return Utf8ToAnsi(Utf8); }

// The order in this text is part of the fixture's contract. Bar 0 is the main menu and bar 1 the
// toolbar, and tests reach toolbar links by index, such as 2 for PasteButton and 7 for SizeCombo.
// The states count too: PasteButton is disabled and OfficeStyle is down from the start. The bars
// name items that are declared further below, so those references can only be resolved once the
// items have been read.
inline const char* const kBarsFormText = R"(object BarsTestForm: TBarsTestForm
  Left = 40
  Top = 30
  Width = 520
  Height = 300
  Caption = '条栏测试'
  Font.Height = -12
  Font.Name = '宋体'
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 12
  object BarManager1: TkxBarManager
    Bars = <
      item
        Caption = 'Main Menu'
        DockedDockingStyle = dsLeft
        DockedLeft = 0
        DockedTop = 0
        DockingStyle = dsLeft
        FloatLeft = 0
        FloatTop = 0
        FloatClientWidth = 0
        FloatClientHeight = 0
        IsMainMenu = True
        ItemLinks = <
          item
            Item = FileMenu
            Visible = True
          end
          item
            Item = ViewMenu
            Visible = True
          end
          item
            Item = ProjectMenu
            Visible = True
          end
          item
            Item = HelpMenu
            Visible = True
          end>
        MultiLine = True
        Name = 'Main Menu'
        OneOnRow = True
        Row = 0
        UseOwnFont = False
        Visible = True
        WholeRow = True
      end
      item
        Caption = '工具'
        DockedLeft = 0
        DockedTop = 0
        DockingStyle = dsTop
        FloatLeft = 0
        FloatTop = 0
        FloatClientWidth = 0
        FloatClientHeight = 0
        ItemLinks = <
          item
            Item = CutButton
            Visible = True
          end
          item
            Item = CopyButton
            Visible = True
          end
          item
            Item = PasteButton
            Visible = True
          end
          item
            Item = StandardStyle
            BeginGroup = True
            Visible = True
          end
          item
            Item = EnhancedStyle
            Visible = True
          end
          item
            Item = OfficeStyle
            Visible = True
          end
          item
            Item = SearchEdit
            BeginGroup = True
            Visible = True
          end
          item
            Item = SizeCombo
            Visible = True
          end>
        Name = 'Tools'
        OneOnRow = True
        Row = 0
        UseOwnFont = False
        Visible = True
        WholeRow = False
      end>
    Categories.ItemsVisibles = (
      2
      2)
    Categories.Visibles = (
      True
      True)
    Categories.Strings = (
      'File'
      'Style')
    Style = bmsStandard
    UseSystemFont = False
    DockControlHeights = (
      22
      0
      26
      0)
    object FileMenu: TkxBarSubItem
      Caption = '文件(&F)'
      Category = 0
      Visible = ivAlways
      ItemLinks = <
        item
          Item = OpenItem
          Visible = True
        end
        item
          Item = NewItem
          Visible = True
        end
        item
          Item = RecentMenu
          Visible = True
        end
        item
          Item = ExitItem
          BeginGroup = True
          Visible = True
        end>
    end
    object ViewMenu: TkxBarSubItem
      Caption = '视图'
      Category = 0
      Visible = ivAlways
    end
    object ProjectMenu: TkxBarSubItem
      Caption = '工程'
      Category = 0
      Visible = ivAlways
    end
    object HelpMenu: TkxBarSubItem
      Caption = '帮助'
      Category = 0
      Visible = ivAlways
      ItemLinks = <
        item
          Item = StandardStyle
          Visible = True
        end
        item
          Item = EnhancedStyle
          Visible = True
        end
        item
          Item = OfficeStyle
          Visible = True
        end>
    end
    object OpenItem: TkxBarButton
      Caption = '打开(&O)'
      Category = 0
      Hint = '打开'
      Visible = ivAlways
      ShortCut = 16463
      OnClick = OpenItemClick
    end
    object NewItem: TkxBarButton
      Caption = '新建(&N)'
      Category = 0
      Visible = ivAlways
      OnClick = NewItemClick
    end
    object RecentMenu: TkxBarSubItem
      Caption = '最近(&R)'
      Category = 0
      Visible = ivAlways
      ItemLinks = <
        item
          Item = FirstRecent
          Visible = True
        end>
    end
    object FirstRecent: TkxBarButton
      Caption = '第一个'
      Category = 0
      Visible = ivAlways
      OnClick = RecentClick
    end
    object ExitItem: TkxBarButton
      Caption = '退出(&X)'
      Category = 0
      Visible = ivAlways
      OnClick = ExitItemClick
    end
    object CutButton: TkxBarButton
      Caption = '剪切'
      Category = 0
      Hint = '剪切|把选中的文字移到剪贴板'
      Visible = ivAlways
      ShortCut = 16472
      OnClick = CutClick
    end
    object CopyButton: TkxBarButton
      Caption = '复制'
      Category = 0
      Visible = ivAlways
      OnClick = CopyClick
    end
    object PasteButton: TkxBarButton
      Caption = '粘贴'
      Category = 0
      Enabled = False
      Visible = ivAlways
    end
    object StandardStyle: TkxBarButton
      Caption = '标准样式'
      Category = 1
      Visible = ivAlways
      ButtonStyle = bsChecked
      GroupIndex = 5
      OnClick = StyleClick
    end
    object EnhancedStyle: TkxBarButton
      Caption = '增强样式'
      Category = 1
      Visible = ivAlways
      ButtonStyle = bsChecked
      GroupIndex = 5
      OnClick = StyleClick
    end
    object OfficeStyle: TkxBarButton
      Caption = 'Office样式'
      Category = 1
      Visible = ivAlways
      ButtonStyle = bsChecked
      GroupIndex = 5
      Down = True
      OnClick = StyleClick
    end
    object SearchEdit: TkxBarEdit
      Caption = '查找'
      Category = 0
      Visible = ivAlways
      OnChange = SearchChange
      OnKeyDown = SearchKeyDown
      Width = 80
    end
    object SizeCombo: TkxBarCombo
      Caption = '字号'
      Category = 0
      Visible = ivAlways
      Text = '五号'
      Width = 60
      Items.Strings = (
        '四号'
        '五号'
        '小五')
      ItemIndex = 1
    end
  end
  object Edit1: TEdit
    Left = 200
    Top = 150
    Width = 120
    Height = 20
    TabOrder = 0
  end
end
)";

// Each test's SetUp calls this, but the registrations are made once per process; the flag turns
// later calls into no-ops. All three parts have to be in place before MakeForm: the class, its
// table of fields and handlers, and the description.
inline void RegisterBarsTestForm() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses({TBarsTestForm::StaticClass()});
  RegisterHandlers<TBarsTestForm>([](THandlerBuilder<TBarsTestForm>& h) {
    using F = TBarsTestForm;
    // The strings have to match the object names in the description letter for letter. The
    // compiler checks the member pointers but not these names.
    h.Field("BarManager1", &F::BarManager1);
    h.Field("FileMenu", &F::FileMenu);
    h.Field("ViewMenu", &F::ViewMenu);
    h.Field("ProjectMenu", &F::ProjectMenu);
    h.Field("HelpMenu", &F::HelpMenu);
    h.Field("RecentMenu", &F::RecentMenu);
    h.Field("OpenItem", &F::OpenItem);
    h.Field("NewItem", &F::NewItem);
    h.Field("ExitItem", &F::ExitItem);
    h.Field("FirstRecent", &F::FirstRecent);
    h.Field("CutButton", &F::CutButton);
    h.Field("CopyButton", &F::CopyButton);
    h.Field("PasteButton", &F::PasteButton);
    h.Field("StandardStyle", &F::StandardStyle);
    h.Field("EnhancedStyle", &F::EnhancedStyle);
    h.Field("OfficeStyle", &F::OfficeStyle);
    h.Field("SearchEdit", &F::SearchEdit);
    h.Field("SizeCombo", &F::SizeCombo);
    h.Field("Edit1", &F::Edit1);
    // These names are the ones the description gives after OnClick, OnChange and OnKeyDown. A
    // handler shared by several items, like StyleClick, is listed once.
    h.Handler("OpenItemClick", &F::OpenItemClick);
    h.Handler("NewItemClick", &F::NewItemClick);
    h.Handler("ExitItemClick", &F::ExitItemClick);
    h.Handler("RecentClick", &F::RecentClick);
    h.Handler("CutClick", &F::CutClick);
    h.Handler("CopyClick", &F::CopyClick);
    h.Handler("StyleClick", &F::StyleClick);
    h.Handler("SearchKeyDown", &F::SearchKeyDown);
    h.Handler("SearchChange", &F::SearchChange);
  });
  // Static, so that the pointer handed to RegisterResource stays valid until the program ends,
  // whether or not the bytes are copied there. The text is converted first because the description
  // is read as ANSI text, just as ReadBackPlain converts its own text before reading it.
  static const AnsiString desc = Utf8ToAnsi(kBarsFormText);
  RegisterResource(RT_RCDATA, "TBarsTestForm", desc.data(), desc.size());
}

#include "bars/tests/steps.h"

// Starts the libraries before each test and takes them down after it, so no form or bar window is
// carried from one test to the next. The helpers drive the headless backend through hb and pump
// messages after each input, so that a test can check the result in its next line.
class BarsTest : public CtlTest {
 protected:
  void SetUp() override {
    CtlTest::SetUp();
    // The resources are set up once per process, while the framework and the bar library are
    // started and finalized around every test. The flag is therefore never reset in TearDown.
    static bool resources = false;
    if (!resources) {
      resources = true;
      InitResources();  // the window descriptions of the bar library's own windows
    }
    // The framework starts before the bar library and is finalized after it. The form's class is
    // registered last, when the libraries it is built on are running.
    InitFramework();
    InitBars();
    RegisterBarsTestForm();
  }
  void TearDown() override {
    // Steps are stopped first so that none can run against a form that is going away. The forms go
    // next, while the bar library that their bar managers need is still up; then the libraries end
    // in the reverse order of SetUp.
    kxbartest::StopSteps();
    DoneForms();
    FinalizeBars();
    FinalizeFramework();
    CtlTest::TearDown();
  }
  // The fixture's form, shown and laid out.
  TBarsTestForm* MakeForm() {
    // The pointer is null and is the only argument, so its type is what tells CreateForm which
    // class to make.
    TBarsTestForm* f = nullptr;
    Application->CreateForm(f);
    f->Show();
    // Without this the messages that showing the form has posted would still be waiting, and
    // rectangles or pixels read by the caller could predate the layout.
    Pump();
    return f;
  }
  // Runs the steps one a tick until all ran and the loops they started ended.
  void RunSteps(std::vector<std::function<void()>> Steps) { kxbartest::RunSteps(*hb, std::move(Steps)); }
  // Lets timers due within Ms fire.
  void Wait(int Ms) {
    // This moves the backend's clock forward instead of sleeping; the pump that follows lets the
    // timers now due be handled. A test can so pass a hint delay with Wait(1100).
    hb->AdvanceClock(std::uint32_t(Ms));
    Pump();
  }
  // The screen as the user sees it (menus included) over a rectangle.
  TRawImage Screen(const TRect& R) {
    TRawImage img;
    // The right and bottom edges are exclusive: a rectangle from p.x to p.x + 470 gives a picture
    // 470 pixels wide. Picture coordinates count from the rectangle's corner, so At(1, 1) is the
    // screen pixel at left + 1, top + 1.
    img.Width = R.right - R.left;
    img.Height = R.bottom - R.top;
    img.Pixels = hb->ComposeScreen(RECT{R.left, R.top, R.right, R.bottom});
    return img;
  }
  // The screen rectangle of a link's control.
  TRect LinkScreenRect(TkxBarItemLink* Link) {
    // The rectangle stays all zero when the link is null or has no control, so a caller that needs
    // a real position has to make sure of the control first.
    TRect r{};
    if (Link && Link->Control()) Link->Control()->Parent()->GetItemScreenRect(Link->Control(), r);
    return r;
  }
  // Presses and releases at the centre of the link's control. The link must have a control: an
  // empty rectangle would put the click at the screen's origin instead of on an item.
  void ClickLink(TkxBarItemLink* Link) {
    TRect r = LinkScreenRect(Link);
    hb->Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Pump();
  }
  // Bar is the position in the description's Bars list, 0 for the main menu and 1 for the toolbar,
  // unless a test has changed the list.
  TkxBarControl* ControlOf(TBarsTestForm* F, int Bar) { return F->BarManager1->Bars()->Items(Bar)->Control(); }
  // A plain form read from a description of the fixture's form (the
  // fixture's class reads its own description first), without the handlers
  // that only the fixture's class has, and shown.
  TForm* ReadBackPlain(const AnsiString& Written) {
    // The text is copied line by line. While Plain is still empty the first line kept is replaced
    // by a header naming TForm, so reading it back does not involve the fixture's class.
    std::string Plain;
    const std::string Text = AnsiToUtf8(Written);
    for (std::size_t P = 0; P < Text.size();) {
      // A last line without a line break makes find return npos, which min cuts down to the text's
      // length. For "a\nb" the ends are 1 and 3; P then becomes 4, past the size of 3, and the
      // loop stops.
      const std::size_t E = std::min(Text.find('\n', P), Text.size());
      const std::string Line = Text.substr(P, E - P);
      // A blank line gives npos. The condition below tests for that first, because compare throws
      // when its position lies past the end, and the line is kept.
      const std::size_t Ind = Line.find_first_not_of(' ');
      if (Ind == std::string::npos || Line.compare(Ind, 2, "On") != 0 || Line.find(" = ") == std::string::npos)
        Plain += (Plain.empty() ? std::string("object BarsTestForm: TForm") : Line) + "\n";
      P = E + 1;
    }
    TForm* Fresh = new TForm(Application, 0);
    ReadComponentFromText(Utf8ToAnsi(Plain), Fresh);
    Fresh->Show();
    Pump();
    return Fresh;
  }
  // The open menu of a bar window, nil when none.
  TkxBarSubMenuControl* OpenMenu(TCustomkxBarControl* Bar) { return Bar ? Bar->ChildMenu() : nullptr; }
};

// The fixture's form shown, with its main menu window and toolbar links at hand.
class BarsFormTest : public BarsTest {
 protected:
  // These are set anew in SetUp and are valid for one test only. They need no reset, as GoogleTest
  // makes a new fixture object for each test.
  TBarsTestForm* F = nullptr;
  TkxBarControl* MainMenu = nullptr;
  TkxBar* ToolsBar = nullptr;
  TkxBarItemLinks* Tools = nullptr;
  void SetUp() override {
    BarsTest::SetUp();
    F = MakeForm();
    // The windows are asked for only after MakeForm has shown the form and pumped its messages.
    MainMenu = ControlOf(F, 0);
    ToolsBar = F->BarManager1->Bars()->Items(1);
    Tools = ToolsBar->ItemLinks();
  }
  // The first link of an item in a list, nil when none.
  static TkxBarItemLink* LinkOf(TkxBarItemLinks* Links, TkxBarItem* Item) {
    // The null check sits in the loop condition, so a missing list falls through to the nil
    // result. An item can have links in several lists, as StandardStyle has on the toolbar and in
    // the Help menu, which is why the list has to be given along with the item.
    for (int i = 0; Links && i < Links->Count(); ++i)
      if (Links->Items(i)->Item() == Item) return Links->Items(i);
    return nullptr;
  }
  TkxBarItemLink* ToolLink(TkxBarItem* Item) { return LinkOf(Tools, Item); }
  // The link of an item in an open menu.
  static TkxBarItemLink* LinkIn(TkxBarSubMenuControl* Menu, TkxBarItem* Item) {
    // A null menu is accepted, so the result of OpenMenu can be passed straight in.
    return Menu ? LinkOf(Menu->ItemLinks(), Item) : nullptr;
  }
  // Gives nil both for a missing bar and for a bar with nothing selected; a test that must tell
  // the two apart has to check the bar itself.
  static TkxBarItem* SelectedItemOf(TCustomkxBarControl* Bar) {
    return Bar && Bar->SelectedControl() ? Bar->SelectedControl()->Item() : nullptr;
  }
};
