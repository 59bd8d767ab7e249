// The frame alone, as the program starts with no story: its menus docked at
// the left, the wallpaper, the commands that open every other window (each
// window they open is walked too, and its questions answered).
#include "explore/hosts/program.h"

namespace {

class TFrameHost : public TExpProgramHost {};

}  // namespace

std::unique_ptr<TExpHost> MakeFrameHost() { return std::make_unique<TFrameHost>(); }
