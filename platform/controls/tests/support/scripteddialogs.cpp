// Linked into the test programs that run on the headless backend: their
// dialogs are answered by the answers a test queues, and a dialog that finds
// none raises instead of waiting for a user who is not there. The program
// itself keeps real dialogs.
#include <gtest/gtest.h>

#include "platform/controls/dlgscript.h"

namespace {

class ScriptedDialogs : public ::testing::Environment {
 public:
  void SetUp() override { SetDialogAnswersRequired(true); }
};

::testing::Environment* const kScriptedDialogs = ::testing::AddGlobalTestEnvironment(new ScriptedDialogs);

}  // namespace
