#include "editors_more/editors_more_init.h"

#include "editors_more/uxlistbox.h"

namespace {
bool initialised = false;
}

void InitEditorsMore() {
  if (initialised) return;
  initialised = true;
  uxInitListBox();
}

void FinalizeEditorsMore() {
  if (!initialised) return;
  initialised = false;
}
