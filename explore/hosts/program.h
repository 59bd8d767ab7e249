// What the hosts of the program's own windows share: an installation laid out
// in the walk's folder (copies of the shipped library and template, a story
// file with a few nodes), the workbench started as the program starts it, and
// the frame's windows walked through the frame.
#pragma once
#include <string>

#include "explore/hosts/hosts.h"
#include "explore/hosts/treerows.h"

class TMainForm;

class TExpProgramHost : public TExpHost {
 public:
  void Build(TExpContext& Ctx) override;
  // The frame and every other shown form of the application.
  std::vector<HWND> Windows() override;
  TComponent* Root() override;
  std::vector<std::string> Files() override { return {FRoot + "data/lib.l", FStory}; }
  std::vector<TExpAllowed> Allowed() override;
  void AddSteps(TExpContext& Ctx, std::vector<std::pair<TExpStep, int>>& Out) override;
  // The program's trees keep their nodes in tables with a parent column: a
  // node's deletion takes its subtree, a move renumbers its siblings and
  // changes its parent.
  void MayWrite(TExpContext& Ctx, const TExpStep& Step, TExpWrites& Out) override;

 protected:
  // Opens the host's own window once the frame is shown.
  virtual void Open(TExpContext& Ctx) {}
  // Whether the workbench starts with the story file opened.
  virtual bool StartWithStory() const { return false; }
  // Opens a window of the frame by its menu item (a component of the frame).
  void OpenFromFrame(const char* Item);
  // Maximises the frame's active child.
  void FitChild();
  std::string FRoot, FStory;

 private:
  TExpTreeRows FTreeRows;
};
