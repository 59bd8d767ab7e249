// The program registers its resources (bitmaps, window descriptions, strings)
// once at start-up, before any view is made. The grid tests do the same once
// for the whole binary, so that glyphs and Office 2003 pictures never depend
// on which test happened to run first.
#include <gtest/gtest.h>

#include "platform/classes/resources_init.h"

namespace {

class GridTestResources : public ::testing::Environment {
 public:
  void SetUp() override { InitResources(); }
};

::testing::Environment* const kGridTestResources = ::testing::AddGlobalTestEnvironment(new GridTestResources);

}  // namespace
