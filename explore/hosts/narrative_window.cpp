// The narrative-element window (叙述分子), opened from the frame's menu over the
// shipped library, maximised in the frame.
#include "explore/hosts/program.h"

namespace {

class TNarrativeWindowHost : public TExpProgramHost {
 protected:
  void Open(TExpContext& Ctx) override {
    OpenFromFrame("N4");
    FitChild();
  }
};

}  // namespace

std::unique_ptr<TExpHost> MakeNarrativeWindowHost() { return std::make_unique<TNarrativeWindowHost>(); }
