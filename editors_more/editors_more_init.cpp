#include "editors_more/editors_more_init.h"

#include "editors_more/uxnavigator.h"

namespace {
bool initialised = false;
}

void InitEditorsMore() {
  if (initialised) return;
  initialised = true;
  uxInitNavigator();
}

void FinalizeEditorsMore() {
  if (!initialised) return;
  uxDoneNavigator();
  initialised = false;
}
