// The design-element window (设计分子), opened from the frame's menu over the shipped
// library, maximised in the frame.
#include "explore/hosts/program.h"

namespace {

class TDesignWindowHost : public TExpProgramHost {
 protected:
  void Open(TExpContext& Ctx) override {
    OpenFromFrame("SystemModule");
    FitChild();
  }
};

}  // namespace

std::unique_ptr<TExpHost> MakeDesignWindowHost() { return std::make_unique<TDesignWindowHost>(); }
