#include "editors_more/editors_more_init.h"

#include "editors_more/uxfiltercontrol.h"
#include "editors_more/uxlistbox.h"

namespace {
bool initialised = false;
}

void InitEditorsMore() {
  if (initialised) return;
  initialised = true;
  uxFilterControlInit();
  uxInitListBox();
}

void FinalizeEditorsMore() {
  if (!initialised) return;
  uxFilterControlDone();
  initialised = false;
}
