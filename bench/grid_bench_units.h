// Brings up, once per process, the units a grid benchmark needs with the
// resources the program registers (the navigator's glyphs among them), on the
// headless backend (InitOnce) or on a backend the benchmark installed first
// (InitUnitsOnce).
#pragma once
#include "data/data_init.h"
#include "editors/editors_init.h"
#include "framework/framework_init.h"
#include "grid/grid_init.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/backend/headless/headless.h"
#include "platform/classes/init.h"
#include "platform/classes/resources_init.h"
#include "platform/controls/controls_init.h"
#include "platform/db/init.h"

inline void InitUnitsOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  InitClasses();
  InitResources();
  InitControls();
  InitDataAccess();
  InitDataSetAdapters();
  InitFramework();
  InitData();
  InitPageControl();
  InitEditors();
  InitGrid();
}

inline void InitOnce() {
  static bool done = false;
  if (!done) HeadlessBackend::Install();
  done = true;
  InitUnitsOnce();
}
