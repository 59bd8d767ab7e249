// Dock panels on a form with a docking manager, as a program's window holds
// them: a panel docked at the left, two pages of a tab container in the
// middle, a side container of two panels at the right, a panel pinned to the
// bottom edge that hides itself (auto-hide), and a floating panel. Each panel
// holds an edit box. The user drags captions (docking, floating, tabbing)
// and the splitters between panels, clicks the caption buttons; the program
// changes the view style, captions and fonts, and docks panels itself.
#include "docking/kxdockcontrol.h"
#include "docking/kxdockmanager.h"
#include "docking/kxdockpanel.h"
#include "explore/hosts/hosts.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/strings.h"

namespace {

// Builds a form full of dock panels and proposes mouse, property and docking steps against
// whatever layout the panels have at that moment. The panel table drives both the building and the
// later docking steps, and panels are looked up by component name rather than kept in fields.
// Since a step can move, float or hide panels, AddSteps and ZoneAt each scan the docking
// controller afresh for captions, buttons and splitters before they use the zones. AddSteps writes
// the docking steps as words, and RunHostStep turns those words back into calls on the panel.
struct TPanelDef {
  const char* Name;
  const char* Caption;
};
// The names are used again as literals in Build, in the property steps and in RunHostStep, so a
// renamed panel has to be changed there too. Captions are UTF-8 here and converted when they are
// set.
const TPanelDef kPanels[] = {
    {"LeftPanel", "小说"}, {"MainPanel", "文本"},    {"NotesPanel", "设计"}, {"RightPanel", "大纲"},
    {"PeoplePanel", "人物"}, {"BottomPanel", "查找"}, {"FloatPanel", "属性"},
};

class TDockSitesHost : public TExpHost {
 public:
  void Build(TExpContext& Ctx) override {
    FForm = NewObject<TForm>(Application, 0);
    FForm->SetName("DockForm");
    FForm->SetBounds(40, 40, 760, 540);
    auto* M = NewObject<TkxDockingManager>(FForm);
    // No field keeps the manager; the property steps reach it by this name.
    M->SetName("DockingManager1");
    FSite = NewObject<TkxDockSite>(FForm);
    FSite->SetName("Site1");
    FSite->SetParent(FForm);
    // The site fills the form, so panels docked to its left, right and bottom share the whole
    // client area.
    FSite->SetAlign(alClient);
    for (const TPanelDef& D : kPanels) {
      auto* P = NewObject<TkxDockPanel>(FForm);
      P->SetName(D.Name);
      P->SetCaption(Utf8ToAnsi(D.Caption));
      P->SetOriginalWidth(180);
      P->SetOriginalHeight(140);
      P->SetBounds(0, 0, 180, 140);
      auto* E = NewObject<TEdit>(FForm);
      // The form owns the panels and the edits alike, and names must be unique within an owner,
      // hence the suffix: LeftPanel holds LeftPanelEdit.
      E->SetName(AnsiString(D.Name) + "Edit");
      E->SetParent(P);
      E->SetBounds(8, 8, 120, 21);
      E->SetText(Utf8ToAnsi(D.Caption));
    }
    // The form is shown and its messages pumped before any docking, so the panels go into a site
    // that already has its window and size.
    FForm->Show();
    Ctx.Pump();
    // The order matters: MainPanel and RightPanel have to be docked before NotesPanel and
    // PeoplePanel use them as targets, and BottomPanel has its edge before it is set to hide
    // itself.
    Panel("MainPanel")->DockTo(FSite, dtClient, -1);
    Panel("NotesPanel")->DockTo(Panel("MainPanel"), dtClient, -1);
    Panel("LeftPanel")->DockTo(FSite, dtLeft, -1);
    Panel("RightPanel")->DockTo(FSite, dtRight, -1);
    Panel("PeoplePanel")->DockTo(Panel("RightPanel"), dtBottom, -1);
    Panel("BottomPanel")->DockTo(FSite, dtBottom, -1);
    Panel("BottomPanel")->SetAutoHide(true);
    // The form spans 40 to 800 across, so at 820 the floating panel starts 20 pixels to the right
    // of it.
    Panel("FloatPanel")->MakeFloating(820, 120);
    Ctx.Pump();
  }

  std::vector<HWND> Windows() override {
    std::vector<HWND> R{FForm->Handle()};
    TkxDockingController* C = GetDockingController();
    // The controller is not tied to this form, so a floating site that belongs to another form is
    // passed over, while one without a parent form is kept. HandleAllocated is tested before
    // Handle, as asking for the handle could create the window.
    for (int I = 0; I < C->DockControlCount(); ++I)
      if (auto* F = dynamic_cast<TkxFloatDockSite*>(C->DockControls(I)))
        if (F->ParentForm() == FForm || !F->ParentForm())
          if (TkxFloatForm* Ff = F->FloatForm())
            if (Ff->HandleAllocated() && IsWindowVisible(Ff->Handle())) R.push_back(Ff->Handle());
    return R;
  }
  TComponent* Root() override { return FForm; }

  void AddSteps(TExpContext& Ctx, std::vector<std::pair<TExpStep, int>>& Out) override {
    // Refills FZones from the current layout. Z and To below are references into that vector, so
    // it must not be scanned again until the last use of them.
    FindZones();
    if (!FZones.empty()) {
      const TZone& Z = FZones[std::size_t(Ctx.Below(int(FZones.size())))];
      const TPoint P = Z.Where(Ctx);
      TExpStep C;
      // One value in five gives a double click, the others a single one.
      C.Kind = Ctx.Below(5) == 0 ? "dclick" : "click";
      C.Args = {std::to_string(P.x), std::to_string(P.y)};
      C.Note = Z.Name;
      Out.push_back({C, 20});
      // a caption dragged onto another control or away; a splitter dragged
      const TZone& To = FZones[std::size_t(Ctx.Below(int(FZones.size())))];
      TPoint Q = To.Where(Ctx);
      // A splitter moves by -40 to 40 pixels on both axes, since Below(81) gives 0 to 80. For
      // other zones one case in three lets go up to 200 pixels across and 150 down from the start
      // instead of on the second zone.
      if (Z.Kind == TZone::Resize) Q = TPoint(P.x + Ctx.Below(81) - 40, P.y + Ctx.Below(81) - 40);
      else if (Ctx.Below(3) == 0) Q = TPoint(P.x + Ctx.Below(401) - 200, P.y + Ctx.Below(301) - 150);
      TExpStep D;
      D.Kind = "drag";
      D.Args = {std::to_string(P.x), std::to_string(P.y), std::to_string(Q.x), std::to_string(Q.y)};
      D.Note = Z.Name + " to " + To.Name;
      Out.push_back({D, Z.Kind == TZone::Button ? 2 : 14});
    }
    // The values are texts in the form a form file uses, sets in brackets included. The captions
    // stay UTF-8 in the step, unlike in Build, where they are converted before they are set.
    static const char* const kProps[][3] = {
        {"DockingManager1", "ViewStyle", "vsStandard"}, {"DockingManager1", "ViewStyle", "vsNET"},
        {"DockingManager1", "ViewStyle", "vsOffice11"}, {"DockingManager1", "ViewStyle", "vsXP"},
        {"DockingManager1", "Font.Size", "12"},         {"DockingManager1", "Font.Size", "8"},
        {"MainPanel", "Caption", "正文一段很长的标题"},  {"MainPanel", "Caption", "文本"},
        {"LeftPanel", "ShowCaption", "False"},          {"LeftPanel", "ShowCaption", "True"},
        {"RightPanel", "CaptionButtons", "[cbClose]"},  {"RightPanel", "CaptionButtons", "[cbMaximize, cbHide, cbClose]"},
        {"PeoplePanel", "Color", "clInfoBk"},            {"PeoplePanel", "Color", "clBtnFace"},
    };
    const auto& P = kProps[Ctx.Below(int(std::size(kProps)))];
    TExpStep S;
    S.Kind = "prop";
    S.Args = {P[0], P[1], P[2]};
    Out.push_back({S, 4});
    // the program docks a panel itself, floats it, pins it or shows it again
    static const char* const kWhat[] = {"left", "client", "bottom", "right", "float", "autohide", "pin", "show"};
    TExpStep H;
    H.Kind = "host";
    // RunHostStep reads these three arguments by position, and each word of kWhat needs a branch
    // there, or the step returns false.
    H.Args = {"dock", kPanels[Ctx.Below(int(std::size(kPanels)))].Name, kWhat[Ctx.Below(int(std::size(kWhat)))]};
    Out.push_back({H, 3});
  }

  // Returns false for a step of another kind, a panel that is not found or an unknown word. True
  // says that the word was known and its call made, not where the panel ended up.
  bool RunHostStep(TExpContext& Ctx, const TExpStep& S) override {
    if (S.Args.size() < 3 || S.Args[0] != "dock") return false;
    TkxDockPanel* P = Panel(S.Args[1].c_str());
    if (!P) return false;
    const std::string& W = S.Args[2];
    // For "client" the target is MainPanel, but MainPanel itself goes to NotesPanel, as it cannot
    // be docked into itself. "float" puts the panel at 700, 200, which lies over the form at its
    // first position.
    if (W == "left") P->DockTo(FSite, dtLeft, -1);
    else if (W == "client") P->DockTo(Panel("MainPanel") == P ? Panel("NotesPanel") : Panel("MainPanel"), dtClient, -1);
    else if (W == "bottom") P->DockTo(FSite, dtBottom, -1);
    else if (W == "right") P->DockTo(FSite, dtRight, -1);
    else if (W == "float") P->MakeFloating(700, 200);
    else if (W == "autohide") P->SetAutoHide(true);
    else if (W == "pin") P->SetAutoHide(false);
    else if (W == "show") P->SetVisible(true);
    else return false;
    return true;
  }

  // The first zone that holds the point wins, so where zones overlap the order in which FindZones
  // adds them decides. Right and bottom edges are outside, which keeps touching zones apart.
  std::string ZoneAt(int X, int Y) override {
    FindZones();
    for (const TZone& Z : FZones)
      if (X >= Z.R.left && X < Z.R.right && Y >= Z.R.top && Y < Z.R.bottom) return Z.Name;
    return {};
  }

 private:
  struct TZone {
    enum TKind { Caption, Button, Resize } Kind;
    std::string Name;
    TRect R;  // on the screen
    // Draws a point inside the rectangle: one from 100 to 110 gives 100 to 109. The max keeps the
    // range valid for an empty side.
    TPoint Where(TExpContext& Ctx) const {
      return TPoint(R.left + Ctx.Below(std::max(1, int(R.right - R.left))),
                    R.top + Ctx.Below(std::max(1, int(R.bottom - R.top))));
    }
  };

  // Null when no component has the name or when it is not a dock panel.
  TkxDockPanel* Panel(const char* Name) { return dynamic_cast<TkxDockPanel*>(FForm->FindComponent(Name)); }

  // Captions, caption buttons and splitters of every dock control shown.
  void FindZones() {
    FZones.clear();
    TkxDockingController* C = GetDockingController();
    for (int I = 0; I < C->DockControlCount(); ++I) {
      TkxCustomDockControl* D = C->DockControls(I);
      // Controls without a window or not shown are left out, so a step never aims at a page hidden
      // behind another one's window.
      if (!D->HandleAllocated() || !IsWindowVisible(D->Handle())) continue;
      const TRect W = D->ScreenWindowRect();
      const std::string Name = std::string(D->ClassName().c_str()) + " " + AnsiToUtf8(D->Name());
      auto Add = [&](TZone::TKind K, const char* What, const TRect& R) {
        // Drops empty and one-pixel rectangles, which leave no room to aim. The others are
        // relative to the window's corner: with the window at 100, a caption from 4 to 80 becomes
        // 104 to 180 on the screen.
        if (R.right - R.left < 2 || R.bottom - R.top < 2) return;
        FZones.push_back({K, Name + " " + What, TRect(W.left + R.left, W.top + R.top, W.left + R.right, W.top + R.bottom)});
      };
      Add(TZone::Caption, "caption", D->CaptionTextRect());
      Add(TZone::Button, "close", D->CloseButtonRect());
      Add(TZone::Button, "hide", D->HideButtonRect());
      Add(TZone::Button, "maximize", D->MaximizeButtonRect());
      for (TkxZone* Z : D->ResizeZones()) Add(TZone::Resize, "splitter", Z->GetRectangle());
    }
  }

  TForm* FForm = nullptr;
  TkxDockSite* FSite = nullptr;
  // Holds good only until the layout changes; filled by FindZones.
  std::vector<TZone> FZones;
};

}  // namespace

std::unique_ptr<TExpHost> MakeDockSitesHost() { return std::make_unique<TDockSitesHost>(); }
