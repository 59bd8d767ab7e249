#include "editors_more/editors_more_init.h"

namespace {
bool initialised = false;
}

void InitEditorsMore() {
  if (initialised) return;
  initialised = true;
}

void FinalizeEditorsMore() {
  if (!initialised) return;
  initialised = false;
}
