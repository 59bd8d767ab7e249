// The units a grid over a SQLite data set needs, brought up and down in the
// order they depend on each other.
#pragma once
#include "data/data_init.h"
#include "editors/editors_init.h"
#include "editors_more/editors_more_init.h"
#include "framework/framework_init.h"
#include "grid/grid_init.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/db/init.h"

inline void InitDBGridUnits() {
  InitDataAccess();
  InitFramework();
  InitData();
  InitDataSetAdapters();
  InitPageControl();
  InitEditors();
  InitEditorsMore();
  InitGrid();
}

inline void FinalizeDBGridUnits() {
  FinalizeGrid();
  FinalizeEditorsMore();
  FinalizeEditors();
  FinalizePageControl();
  FinalizeData();
  FinalizeFramework();
}
