// Pieces the grid tests share: view data with nothing of its own and an
// unbound data controller without items (the tests need records only).
#pragma once
#include "grid/uxgrid.h"

namespace {

class TTestViewData : public TuxCustomGridViewData {
  PV_CLASS(TTestViewData, TuxCustomGridViewData)
 public:
  using TuxCustomGridViewData::TuxCustomGridViewData;
};

class TTestDataController : public TuxDataController {
  PV_CLASS(TTestDataController, TuxDataController)
 public:
  using TuxDataController::TuxDataController;
  TObject* GetItem(int) override { return nullptr; }
  // Counts the actions that reach it; takes them when Accepts is set.
  bool ExecuteAction(TObject*) override {
    ++ActionsAsked;
    return Accepts;
  }
  bool UpdateAction(TObject*) override {
    ++ActionsAsked;
    return Accepts;
  }
  void ViewGotFocus() override { ++FocusesReceived; }
  bool Accepts = false;
  int ActionsAsked = 0, FocusesReceived = 0;
};

}  // namespace
