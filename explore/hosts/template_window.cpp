// The template window (设计模板), opened from the frame's menu over the shipped
// library and template, maximised in the frame.
#include "explore/hosts/program.h"

namespace {

class TTemplateWindowHost : public TExpProgramHost {
 protected:
  void Open(TExpContext& Ctx) override {
    OpenFromFrame("StoryDesignMenu");
    FitChild();
  }
};

}  // namespace

std::unique_ptr<TExpHost> MakeTemplateWindowHost() { return std::make_unique<TTemplateWindowHost>(); }
