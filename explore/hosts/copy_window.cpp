// The window that copies subtrees between two files (复制), opened from the
// frame's menu.
#include "explore/hosts/program.h"

namespace {

class TCopyWindowHost : public TExpProgramHost {
 protected:
  void Open(TExpContext& Ctx) override {
    OpenFromFrame("kxBarButton12");
    FitChild();
  }
};

}  // namespace

std::unique_ptr<TExpHost> MakeCopyWindowHost() { return std::make_unique<TCopyWindowHost>(); }
