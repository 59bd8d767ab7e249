// The story window on a story with a few nodes, opened from the command line
// as the program opens it, maximised in the frame: its nine views, trees,
// charts, inspector, panes and bars. Besides what is on screen, the walk
// clicks into the body text and onto the tree's nodes more often, where the
// author spends the day.
#include "app/mainform.h"
#include "app/storywrite.h"
#include "explore/hosts/program.h"
#include "treechart/kxdbtreeview.h"

namespace {

class TStoryWindowHost : public TExpProgramHost {
 protected:
  bool StartWithStory() const override { return true; }
  void Open(TExpContext& Ctx) override { FitChild(); }

 public:
  void AddSteps(TExpContext& Ctx, std::vector<std::pair<TExpStep, int>>& Out) override {
    TExpProgramHost::AddSteps(Ctx, Out);
    TStoryWrite* W = nullptr;
    for (int I = 0; I < MainForm->ComponentCount(); ++I)
      if (auto* S = dynamic_cast<TStoryWrite*>(MainForm->Components(I))) W = S;
    if (!W) return;
    auto Click = [&](TControl* C, int X, int Y, const char* Note, int Weight) {
      if (!C || !C->Visible() || !IsWindowVisible(static_cast<TWinControl*>(C)->Handle())) return;
      const TPoint P = C->ClientToScreen(TPoint(X, Y));
      TExpStep S;
      S.Kind = "click";
      S.Args = {std::to_string(P.x), std::to_string(P.y)};
      S.Note = Note;
      Out.push_back({S, Weight});
    };
    if (W->Text1TxtEdit && W->Text1TxtEdit->HandleAllocated())
      Click(W->Text1TxtEdit, 10 + Ctx.Below(std::max(1, W->Text1TxtEdit->Width() - 20)),
            10 + Ctx.Below(std::max(1, W->Text1TxtEdit->Height() - 20)), "body text", 8);
    if (W->FolderTree && W->FolderTree->HandleAllocated() && W->FolderTree->Items()->Count() > 0) {
      TTreeNode* N = W->FolderTree->Items()->Item(Ctx.Below(W->FolderTree->Items()->Count()));
      if (N->IsVisible()) {
        const TRect R = N->DisplayRect(true);
        Click(W->FolderTree, (R.left + R.right) / 2, (R.top + R.bottom) / 2, "a node of the story tree", 6);
      }
    }
  }
};

}  // namespace

std::unique_ptr<TExpHost> MakeStoryWindowHost() { return std::make_unique<TStoryWindowHost>(); }
