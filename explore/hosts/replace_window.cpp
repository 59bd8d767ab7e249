// The library-wide replace window (查找), opened from the frame's menu.
#include "explore/hosts/program.h"

namespace {

class TReplaceWindowHost : public TExpProgramHost {
 protected:
  void Open(TExpContext& Ctx) override {
    OpenFromFrame("kxBarButton10");
    FitChild();
  }
};

}  // namespace

std::unique_ptr<TExpHost> MakeReplaceWindowHost() { return std::make_unique<TReplaceWindowHost>(); }
