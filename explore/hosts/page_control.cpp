// A page control on a form, as the story design window holds one: nine pages
// with captions of every length (accelerators among them), pictures on some
// tabs, one page disabled and one whose tab is hidden, the go-to-page button
// and the close button; each page holds an edit box. The user clicks tabs and
// the navigator's buttons and opens the go-to-page menu; the program changes
// the painter style, the tab position, rotation, rows and fonts.
#include "explore/hosts/hosts.h"
#include "explore/hosts/pictures.h"
#include "pagecontrol/uxpagecontrol.h"
#include "pagecontrol/uxpcpainter.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/strings.h"

#include <map>

namespace {

// The number of captions sets the number of pages. The texts are UTF-8 and go through Utf8ToAnsi
// before a control gets them; "&" marks the accelerator, here on the first and the fourth.
const char* const kCaptions[] = {"第一章(&1)", "清晨", "一个很长很长的章节标题", "&Notes", "人物",
                                 "地点", "时间线", "冲突", "尾声"};

// Clicks are aimed by sampling the control: FindZones asks ZoneOf about a lattice of points and
// files them by zone name, and AddSteps draws from that map. ZoneAt answers through the same
// ZoneOf, so a step's note and a later query use the same names. Build must run first, since the
// other methods use FForm or FPc unchecked.
class TPageControlHost : public TExpHost {
 public:
  void Build(TExpContext& Ctx) override {
    FForm = NewObject<TForm>(Application, 0);
    FForm->SetName("PageForm");
    FForm->SetBounds(60, 60, 560, 360);
    FImages = ExpSquareImagesOf(FForm, "Images");
    auto* Other = NewObject<TEdit>(FForm);
    Other->SetName("Other");
    Other->SetParent(FForm);
    Other->SetBounds(8, 8, 140, 21);
    FPc = NewObject<TuxPageControl>(FForm);
    FPc->SetName("Pages");
    FPc->SetParent(FForm);
    FPc->SetBounds(8, 40, 520, 270);
    FPc->SetImages(FImages);
    FPc->SetOptions(FPc->Options() + TuxPCOptions{pcoGoDialog, pcoCloseButton});
    for (int I = 0; I < int(std::size(kCaptions)); ++I) {
      auto* S = NewObject<TuxTabSheet>(FForm);
      // Names count from 1 while pages count from 0, so Pages(5) is Sheet6. The property table in
      // AddSteps finds the sheets by these names.
      S->SetName(AnsiString("Sheet") + std::to_string(I + 1).c_str());
      S->SetPageControl(FPc);
      S->SetCaption(Utf8ToAnsi(kCaptions[I]));
      // Sheets 1, 4 and 7 get pictures 0, 1 and 2 (for I = 6, 6 / 3 % 3 = 2); the others keep the
      // index they were made with.
      if (I % 3 == 0) S->SetImageIndex(I % 3 == 0 ? (I / 3) % 3 : -1);
      auto* E = NewObject<TEdit>(FForm);
      E->SetName(AnsiString("Edit") + std::to_string(I + 1).c_str());
      E->SetParent(S);
      E->SetBounds(12, 12, 160, 21);
      E->SetText(Utf8ToAnsi(kCaptions[I]));
    }
    // These are Sheet6 and Sheet8, whose Enabled and TabVisible the property steps later turn on
    // and off.
    FPc->Pages(5)->SetEnabled(false);
    FPc->Pages(7)->SetTabVisible(false);
    FForm->Show();
  }
  std::vector<HWND> Windows() override { return {FForm->Handle()}; }
  TComponent* Root() override { return FForm; }

  // Offers up to three steps: a click of weight 25, a property change of weight 8 and a
  // page-turning key of weight 3. The click is left out when no zone was found, the property
  // change when its component is gone.
  void AddSteps(TExpContext& Ctx, std::vector<std::pair<TExpStep, int>>& Out) override {
    // The age starts at 0, so the first call scans. FindZones sets it to 6, the next six calls
    // reuse the map and the seventh scans again; in between, a point may lie on something other
    // than its note says.
    if (FAge-- <= 0) FindZones();
    if (!FZones.empty()) {
      // The zone is drawn first and a point in it second, so a small button is as likely as a wide
      // tab: among 10 zones each has 1 chance in 10, however many points it holds.
      auto It = FZones.begin();
      std::advance(It, Ctx.Below(int(FZones.size())));
      const TPoint P = FPc->ClientToScreen(It->second[std::size_t(Ctx.Below(int(It->second.size())))]);
      TExpStep C;
      C.Kind = Ctx.Below(6) == 0 ? "dclick" : "click";
      C.Args = {std::to_string(P.x), std::to_string(P.y)};
      C.Note = It->first;
      Out.push_back({C, 25});
    }
    static const char* const kProps[][3] = {
        {"Pages", "Style", "0"},          {"Pages", "Style", "1"},           {"Pages", "Style", "2"},
        {"Pages", "Style", "3"},          {"Pages", "Style", "5"},           {"Pages", "Style", "6"},
        {"Pages", "Style", "7"},          {"Pages", "Style", "8"},           {"Pages", "Style", "9"},
        {"Pages", "Style", "10"},         {"Pages", "TabPosition", "tpTop"}, {"Pages", "TabPosition", "tpBottom"},
        {"Pages", "TabPosition", "tpLeft"}, {"Pages", "TabPosition", "tpRight"}, {"Pages", "MultiLine", "True"},
        {"Pages", "MultiLine", "False"},  {"Pages", "Rotate", "True"},      {"Pages", "Rotate", "False"},
        {"Pages", "HotTrack", "True"},    {"Pages", "NavigatorPosition", "npLeftTop"},
        {"Pages", "NavigatorPosition", "npRightTop"}, {"Pages", "Font.Size", "12"}, {"Pages", "Font.Size", "9"},
        {"Pages", "Font.Style", "[fsBold]"}, {"Pages", "Font.Style", "[]"}, {"Pages", "TabWidth", "60"},
        {"Pages", "TabWidth", "0"},       {"Pages", "RaggedRight", "True"}, {"Pages", "ShowFrame", "True"},
        {"Pages", "Options", "[pcoCloseButton,pcoGoDialog,pcoGradient,pcoNoArrows]"},
        {"Pages", "Options", "[pcoGoDialog,pcoGradient,pcoGradientClientArea,pcoRedrawOnResize,pcoSort]"},
        {"Sheet2", "Caption", "清晨的雾还没有散"}, {"Sheet2", "Caption", "清晨"}, {"Sheet3", "Highlighted", "True"},
        {"Sheet6", "Enabled", "True"},    {"Sheet6", "Enabled", "False"},   {"Sheet8", "TabVisible", "True"},
        {"Sheet8", "TabVisible", "False"}, {"Sheet4", "ImageIndex", "2"},   {"Sheet4", "ImageIndex", "-1"},
        {"Pages", "HideTabs", "True"},    {"Pages", "HideTabs", "False"},
    };
    // Drawn once and not again: when the draw names a sheet that was closed, this call offers no
    // property step.
    const auto& P = kProps[Ctx.Below(int(std::size(kProps)))];
    // The close button frees pages: only those still there are named.
    if (FForm->FindComponent(P[0])) {
      TExpStep S;
      S.Kind = "prop";
      S.Args = {P[0], P[1], P[2]};
      Out.push_back({S, 8});
    }
    TExpStep K;  // Ctrl+Tab and Ctrl+Shift+Tab turn the pages
    K.Kind = "key";
    K.Args = {std::to_string(VK_TAB), std::to_string(Ctx.Below(2) ? 2 : 3)};
    Out.push_back({K, 3});
  }

  // Takes screen coordinates, as the click steps carry them, and turns them into the client ones
  // ZoneOf expects.
  std::string ZoneAt(int X, int Y) override {
    if (!FPc->HandleAllocated()) return {};
    const TPoint P = FPc->ScreenToClient(TPoint(X, Y));
    return ZoneOf(P.x, P.y);
  }

  // Judged at the moment of the call: the difference is excused only while the active page is
  // disabled, which the Sheet6 "Enabled" step can bring about.
  std::vector<TExpAllowed> DroppedOnReading() override {
    if (FPc->ActivePage() && !FPc->ActivePage()->Enabled())
      return {{"Pages.ActivePage", "a disabled active page stored in a window description is not active after loading"}};
    return {};
  }
  std::vector<TExpAllowed> Allowed() override {
    return {{"%s style does not support rotation of tabs", "the program turns Rotate on under a style without it"}};
  }

 private:
  // "tab N" or the navigator button at a client point.
  std::string ZoneOf(int X, int Y) {
    // B is read only after the painter has reported a hit. Buttons are asked before tabs, so a
    // point that both cover counts as the button.
    TuxPCNavigatorButton B;
    if (FPc->Painter() && FPc->Painter()->GetNavigatorButtonAt(X, Y, B))
      return "button " + std::to_string(int(B));
    // The number is a place among the visible tabs, not a page index, so hiding or closing a page
    // can give the tabs after it other numbers.
    for (int I = 0; I < FPc->VisibleTabs()->Count(); ++I) {
      const TRect R = FPc->VisibleTab(I)->VisibleRect();
      if (X >= R.left && X < R.right && Y >= R.top && Y < R.bottom) return "tab " + std::to_string(I);
    }
    return {};
  }
  void FindZones() {
    // The map is emptied and the age set before the handle is checked, so a control without a
    // window offers no clicks, and no new scan is tried until the age runs out.
    FZones.clear();
    FAge = 6;
    if (!FPc->HandleAllocated()) return;
    const TRect R = FPc->ClientRect();
    // Samples every 4 pixels from 1 pixel inside the edge: a client area of 520x270 means 130 x 68
    // = 8840 queries, which is why the result is kept for several steps. A zone narrower than 4
    // pixels can fall between the samples.
    for (int Y = R.top + 1; Y < R.bottom; Y += 4)
      for (int X = R.left + 1; X < R.right; X += 4) {
        const std::string Z = ZoneOf(X, Y);
        if (!Z.empty()) FZones[Z].push_back(TPoint(X, Y));
      }
  }

  TForm* FForm = nullptr;
  TuxPageControl* FPc = nullptr;
  TImageList* FImages = nullptr;  // the form's
  // Points are in FPc's client coordinates. A name enters the map only together with a point, so
  // no list is empty when AddSteps draws from one.
  std::map<std::string, std::vector<TPoint>> FZones;
  int FAge = 0;
};

}  // namespace

std::unique_ptr<TExpHost> MakePageControlHost() { return std::make_unique<TPageControlHost>(); }
