#include "editors_more/editors_more_init.h"

#include "editors_more/uxfiltercontrol.h"

namespace {
bool initialised = false;
}

void InitEditorsMore() {
  if (initialised) return;
  initialised = true;
  uxFilterControlInit();
}

void FinalizeEditorsMore() {
  if (!initialised) return;
  uxFilterControlDone();
  initialised = false;
}
