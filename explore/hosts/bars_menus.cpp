// Bars with menus on a form read from its description, as a program's window
// holds them: a bar manager with a main menu whose sub-menus nest, a docked
// toolbar with buttons (a check group among them), an edit and a combo item,
// a sub item whose menu tears off as a toolbar of its own, a floating
// toolbar, and a pop-up menu linked to a panel for the right mouse button.
// The program changes the manager's style, items' captions, shortcuts and
// fonts, and docks or floats the toolbars while the user works.
#include "bars/kxbar.h"
#include "bars/kxbaritems.h"
#include "explore/hosts/hosts.h"
#include "explore/hosts/pictures.h"
#include "platform/backend/headless/headless.h"
#include "platform/classes/filer.h"
#include "platform/rtl/strings.h"

namespace {

// The code below finds things here by name: BarManager1, the bars' Name values (not their
// captions) and the items in the property table, so a renaming must be made in both places. One
// item serves several places: CutButton is linked from the Tools bar, EditMenu and PopupMenu1, so
// a single change to it reaches a toolbar, a menu and a pop-up. FormatMenu's DetachingBar = 2
// counts from zero and means the hidden Format bar, which has the same two links; moving bars in
// the list would change its target.
const char* const kBarsForm = R"(object BarsHost: TForm
  Left = 60
  Top = 40
  Width = 660
  Height = 440
  Caption = '条栏'
  Font.Height = -12
  Font.Name = '宋体'
  object Panel1: TPanel
    Left = 60
    Top = 90
    Width = 300
    Height = 160
    Caption = '右键菜单'
    TabOrder = 0
  end
  object Edit1: TEdit
    Left = 400
    Top = 100
    Width = 160
    Height = 20
    TabOrder = 1
  end
  object BarManager1: TkxBarManager
    Bars = <
      item
        Caption = 'Main Menu'
        DockedDockingStyle = dsTop
        DockedLeft = 0
        DockedTop = 0
        DockingStyle = dsTop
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
            Item = EditMenu
            Visible = True
          end
          item
            Item = FormatMenu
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
        DockedDockingStyle = dsTop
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
            Item = LeftButton
            BeginGroup = True
            Visible = True
          end
          item
            Item = CenterButton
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
        Row = 1
        UseOwnFont = False
        Visible = True
        WholeRow = False
      end
      item
        Caption = '格式'
        DockingStyle = dsNone
        DockedDockingStyle = dsTop
        DockedLeft = 0
        DockedTop = 0
        FloatLeft = 0
        FloatTop = 0
        FloatClientWidth = 0
        FloatClientHeight = 0
        ItemLinks = <
          item
            Item = BoldButton
            Visible = True
          end
          item
            Item = ItalicButton
            Visible = True
          end>
        Name = 'Format'
        OneOnRow = True
        Row = 0
        Visible = False
      end
      item
        Caption = '浮动'
        DockingStyle = dsNone
        DockedDockingStyle = dsTop
        DockedLeft = 0
        DockedTop = 0
        FloatLeft = 420
        FloatTop = 300
        FloatClientWidth = 120
        FloatClientHeight = 24
        ItemLinks = <
          item
            Item = BoldButton
            Visible = True
          end
          item
            Item = CopyButton
            Visible = True
          end
          item
            Item = RecentMenu
            Visible = True
          end>
        Name = 'Floating'
        OneOnRow = False
        Row = 0
        Visible = True
      end>
    Categories.ItemsVisibles = (
      2
      2)
    Categories.Visibles = (
      True
      True)
    Categories.Strings = (
      '文件'
      '格式')
    PopupMenuLinks = <
      item
        Control = Panel1
        PopupMenu = PopupMenu1
      end>
    Style = bmsOffice11
    UseSystemFont = False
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
          Item = RecentMenu
          Visible = True
        end
        item
          Item = ExitItem
          BeginGroup = True
          Visible = True
        end>
    end
    object EditMenu: TkxBarSubItem
      Caption = '编辑(&E)'
      Category = 0
      Visible = ivAlways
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
          Item = LeftButton
          BeginGroup = True
          Visible = True
        end
        item
          Item = CenterButton
          Visible = True
        end>
    end
    object FormatMenu: TkxBarSubItem
      Caption = '格式(&O)'
      Category = 1
      Visible = ivAlways
      Detachable = True
      DetachingBar = 2
      ItemLinks = <
        item
          Item = BoldButton
          Visible = True
        end
        item
          Item = ItalicButton
          Visible = True
        end>
    end
    object HelpMenu: TkxBarSubItem
      Caption = '帮助(&H)'
      Category = 0
      Visible = ivAlways
      ItemLinks = <
        item
          Item = AboutItem
          Visible = True
        end>
    end
    object RecentMenu: TkxBarSubItem
      Caption = '最近(&R)'
      Category = 0
      Visible = ivAlways
      ItemLinks = <
        item
          Item = FirstRecent
          Visible = True
        end
        item
          Item = SecondRecent
          Visible = True
        end>
    end
    object OpenItem: TkxBarButton
      Caption = '打开(&O)'
      Category = 0
      Hint = '打开'
      Visible = ivAlways
      ImageIndex = 0
      ShortCut = 16463
    end
    object ExitItem: TkxBarButton
      Caption = '退出(&X)'
      Category = 0
      Visible = ivAlways
    end
    object FirstRecent: TkxBarButton
      Caption = '第一个'
      Category = 0
      Visible = ivAlways
    end
    object SecondRecent: TkxBarButton
      Caption = '第二个'
      Category = 0
      Visible = ivAlways
    end
    object AboutItem: TkxBarButton
      Caption = '关于'
      Category = 0
      Visible = ivAlways
    end
    object CutButton: TkxBarButton
      Caption = '剪切'
      Category = 0
      Hint = '剪切|把选中的文字移到剪贴板'
      Visible = ivAlways
      ImageIndex = 0
      PaintStyle = psCaptionGlyph
      ShortCut = 16472
    end
    object CopyButton: TkxBarButton
      Caption = '复制'
      Category = 0
      Visible = ivAlways
      ImageIndex = 1
    end
    object PasteButton: TkxBarButton
      Caption = '粘贴'
      Category = 0
      Enabled = False
      Visible = ivAlways
      ImageIndex = 2
    end
    object LeftButton: TkxBarButton
      Caption = '左对齐'
      Category = 1
      Visible = ivAlways
      ButtonStyle = bsChecked
      GroupIndex = 5
      Down = True
    end
    object CenterButton: TkxBarButton
      Caption = '居中'
      Category = 1
      Visible = ivAlways
      ButtonStyle = bsChecked
      GroupIndex = 5
    end
    object BoldButton: TkxBarButton
      Caption = '粗体(&B)'
      Category = 1
      Visible = ivAlways
      ButtonStyle = bsChecked
    end
    object ItalicButton: TkxBarButton
      Caption = '斜体'
      Category = 1
      Visible = ivAlways
    end
    object SearchEdit: TkxBarEdit
      Caption = '查找'
      Category = 0
      Visible = ivAlways
      Width = 80
    end
    object SizeCombo: TkxBarCombo
      Caption = '字号'
      Category = 1
      Visible = ivAlways
      Text = '五号'
      Width = 60
      Items.Strings = (
        '四号'
        '五号'
        '小五'
        '六号')
      ItemIndex = 1
    end
  end
  object PopupMenu1: TkxBarPopupMenu
    BarManager = BarManager1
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
        Item = RecentMenu
        BeginGroup = True
        Visible = True
      end
      item
        Item = FormatMenu
        Visible = True
      end>
    UseOwnFont = False
  end
end
)";

// Everything works on the one form that Build makes, so Build must run before the other methods
// that reach it. AddSteps only proposes steps as text; "host" steps come back through RunHostStep,
// while "prop" steps find their component from Root. The hooks for files, zones and tearing down
// keep their defaults: the host has no SQLite file, and a pop-up's opening click is judged by its
// window alone.
class TBarsMenusHost : public TExpHost {
 public:
  void Build(TExpContext& Ctx) override {
    // Made with Application as its argument and not deleted by this class, which keeps only a
    // plain pointer.
    FForm = NewObject<TForm>(Application, 0);
    // The literal is UTF-8 and is converted before it is read. Reading creates the bar manager, so
    // Manager() finds nothing before this line.
    ReadComponentFromText(Utf8ToAnsi(kBarsForm), FForm);
    // the pictures belong to the form, as a program's form holds them in its
    // description: a form read back from what this one writes has them too
    auto* Images = new TImageList(FForm);
    // Components refer to each other by name in a written description, so the list needs a name
    // for the manager's link to it to survive a round trip.
    Images->SetName("Images1");
    // The buttons in the description use ImageIndex 0, 1 and 2, so the list is filled before the
    // manager gets it.
    ExpAddSquareImages(Images);
    Manager()->SetImages(Images);
    // Shown last, when the bars and their pictures are in place, so that the first painting
    // already has them.
    FForm->Show();
  }
  // Worked out afresh at each call, because steps dock, float, show and hide bars between calls:
  // once Floating is docked at the top, its window is no longer listed.
  std::vector<HWND> Windows() override {
    // the form and the floating toolbars of its manager
    std::vector<HWND> R{FForm->Handle()};
    TkxBarManager* M = Manager();
    for (int I = 0; I < M->Bars()->Count(); ++I) {
      TkxBar* B = M->Bars()->Items(I);
      // The order of the tests matters: Control() may be null, and HandleAllocated() is asked
      // before Handle(), so that merely listing the windows doesn't create one.
      if (B->DockingStyle() == dsNone && B->Visible() && B->Control() && B->Control()->HandleAllocated()) {
        // The bar's control may sit inside a floating frame; the walk needs the top-level window,
        // so the parents are climbed to the last one.
        HWND H = B->Control()->Handle();
        while (HWND P = GetParent(H)) H = P;
        // The form is already first in the list, so a climb that ends there must not add it a
        // second time.
        if (H != FForm->Handle()) R.push_back(H);
      }
    }
    return R;
  }
  // The names in the property steps, such as "CutButton", are looked up from the form, which holds
  // the manager and its items as named components.
  TComponent* Root() override { return FForm; }

  // Each call offers one property change, one bar command and one key, drawn from the walk's
  // seeded source in a fixed order. Adding a draw, moving one or changing a table's length alters
  // the walk that a given seed produces, though recorded steps still replay, as they carry their
  // arguments.
  void AddSteps(TExpContext& Ctx, std::vector<std::pair<TExpStep, int>>& Out) override {
    // Each row is a component, a property and the value as text. Most changes have a row that
    // takes them back, such as the long caption of CutButton and its short one, so a walk can go
    // both ways. PasteButton's Enabled, RecentMenu's caption and CenterButton's Down have only one
    // row and stay changed until the form is built again.
    static const char* const kProps[][3] = {
        {"BarManager1", "Style", "bmsStandard"},  {"BarManager1", "Style", "bmsEnhanced"},
        {"BarManager1", "Style", "bmsFlat"},      {"BarManager1", "Style", "bmsXP"},
        {"BarManager1", "Style", "bmsOffice11"},  {"BarManager1", "Font.Size", "12"},
        {"BarManager1", "Font.Size", "9"},        {"BarManager1", "Font.Style", "[fsBold]"},
        {"BarManager1", "Font.Style", "[]"},      {"CutButton", "Caption", "剪切一段较长的文字"},
        {"CutButton", "Caption", "剪切"},         {"CutButton", "ShortCut", "0"},
        {"CutButton", "ShortCut", "16472"},       {"FileMenu", "Caption", "F"},
        {"FileMenu", "Caption", "文件(&F)"},      {"CopyButton", "Enabled", "False"},
        {"CopyButton", "Enabled", "True"},        {"PasteButton", "Enabled", "True"},
        {"SearchEdit", "Width", "140"},           {"SearchEdit", "Width", "80"},
        {"RecentMenu", "Caption", "最近打开的文件(&R)"}, {"ItalicButton", "Visible", "ivNever"},
        {"ItalicButton", "Visible", "ivAlways"},  {"CenterButton", "Down", "True"},
        {"BoldButton", "PaintStyle", "psCaptionGlyph"}, {"BoldButton", "PaintStyle", "psStandard"},
    };
    // Every row is equally likely, so a property with more rows is changed more often: Style has
    // five of them, SearchEdit's width two.
    const auto& P = kProps[Ctx.Below(int(std::size(kProps)))];
    TExpStep S;
    S.Kind = "prop";
    S.Args = {P[0], P[1], P[2]};
    // The weight is relative to the other candidates: 8 here against 3 for the bar command and 4
    // for the key.
    Out.push_back({S, 8});
    // the program docks a toolbar elsewhere, floats it or shows it again
    static const char* const kBars[] = {"Tools", "Floating", "Format"};
    // The first five are docking styles and the last two set visibility. Each word needs its
    // branch in RunHostStep, which otherwise answers that it doesn't know the command.
    static const char* const kPlaces[] = {"dsTop", "dsLeft", "dsBottom", "dsRight", "dsNone", "show", "hide"};
    TExpStep B;
    B.Kind = "host";
    // A full step reads "host bar Floating dsLeft". The draws in a braced list run from left to
    // right, so the bar is always drawn before its place and a seed gives the same step under any
    // compiler. The 3 is the length of kBars and must follow it. The main menu's bar is not among
    // them, so these steps never hide or move it.
    B.Args = {"bar", kBars[Ctx.Below(3)], kPlaces[Ctx.Below(int(std::size(kPlaces)))]};
    Out.push_back({B, 3});
    // the menus' keys: Alt with an accelerator, a shortcut, the menu key
    static const unsigned kMenuKeys[][2] = {
        {'F', HeadlessBackend::Alt}, {'E', HeadlessBackend::Alt}, {'O', HeadlessBackend::Alt},
        {'O', HeadlessBackend::Ctrl}, {'X', HeadlessBackend::Ctrl}, {VK_MENU, 0}, {VK_APPS, 0},
    };
    // Alt with F, E or O matches the accelerators in the captions of the file, edit and format
    // menus. A property step may have taken one away (FileMenu's caption "F" has no accelerator),
    // so the same key can meet a form that no longer answers to it.
    const auto& K = kMenuKeys[Ctx.Below(int(std::size(kMenuKeys)))];
    TExpStep Key;
    Key.Kind = "key";
    // Both numbers are written in decimal, as a "key" step's arguments are: 'F' becomes "70",
    // followed by the modifiers' value.
    Key.Args = {std::to_string(K[0]), std::to_string(K[1])};
    Out.push_back({Key, 4});
  }

  // Carries out the commands that AddSteps writes, and the same lines when they are read from a
  // reproduction. False means that the command, the bar or the place is unknown, and nothing has
  // been changed then.
  bool RunHostStep(TExpContext& Ctx, const TExpStep& S) override {
    // The count is checked first, as the arguments up to S.Args[2] are read without a further
    // test.
    if (S.Args.size() < 3 || S.Args[0] != "bar") return false;
    TkxBar* B = Manager()->BarByName(AnsiString(S.Args[1]));
    if (!B) return false;
    const std::string& W = S.Args[2];
    // Visibility and docking are set separately: "show" leaves the docking style alone, and a
    // docking word makes no call to SetVisible. Format starts hidden, so docking it and showing it
    // are two different steps.
    if (W == "show") B->SetVisible(true);
    else if (W == "hide") B->SetVisible(false);
    else if (W == "dsTop") B->SetDockingStyle(dsTop);
    else if (W == "dsLeft") B->SetDockingStyle(dsLeft);
    else if (W == "dsBottom") B->SetDockingStyle(dsBottom);
    else if (W == "dsRight") B->SetDockingStyle(dsRight);
    else if (W == "dsNone") B->SetDockingStyle(dsNone);
    else return false;
    // Says that the command was known, not that something changed: docking a bar where it already
    // is also gives true.
    return true;
  }

  // Messages that match none of these patterns count as errors of the walk, so the list should
  // stay as narrow as what the bars really ask.
  std::vector<TExpAllowed> Allowed() override { return ExpBarCustomizingQuestions(); }

 private:
  // Looked up by name at each use instead of being kept. The cast is unchecked and relies on the
  // description giving BarManager1 the class TkxBarManager; callers use the result without a null
  // test, so the form must have been read.
  TkxBarManager* Manager() { return static_cast<TkxBarManager*>(FForm->FindComponent("BarManager1")); }
  // Null until Build has run; Windows and Manager use it without a test.
  TForm* FForm = nullptr;
};

}  // namespace

// The class itself is local to this file, so this function is the way to it for the table of
// hosts. Its signature is the one that TExpHostEntry::Make expects, and each call gives a new host
// without a form.
std::unique_ptr<TExpHost> MakeBarsMenusHost() { return std::make_unique<TBarsMenusHost>(); }
