#include "grid/grid_init.h"

namespace {
bool initialised = false;
}

void InitGrid() {
  if (initialised) return;
  initialised = true;
}

void FinalizeGrid() {
  if (!initialised) return;
  initialised = false;
}
