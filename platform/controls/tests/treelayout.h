// A tree view's nodes written as "A(A1,A2(A2a)),B": the texts, each node's
// children in brackets. Tests build trees from it and compare trees with it.
#pragma once
#include <string>
#include <vector>

#include "platform/controls/comctrls.h"

// Adds the nodes Text describes to Tree, at the top level.
inline void BuildTreeLayout(TCustomTreeView* Tree, const std::string& Text) {
  std::vector<TTreeNode*> parents{nullptr};
  std::string name;
  TTreeNode* last = nullptr;
  auto flush = [&] {
    if (name.empty()) return;
    last = Tree->Items()->AddChild(parents.back(), name);
    name.clear();
  };
  for (char c : Text) {
    if (c == '(') {
      flush();
      parents.push_back(last);
    } else if (c == ')') {
      flush();
      parents.pop_back();
    } else if (c == ',') {
      flush();
    } else {
      name += c;
    }
  }
  flush();
}

// The level that starts at First, and everything below it, as BuildTreeLayout reads it.
inline std::string TreeLayout(TTreeNode* First) {
  std::string s;
  for (TTreeNode* n = First; n; n = n->GetNextSibling()) {
    if (!s.empty()) s += ",";
    s += n->Text();
    if (TTreeNode* c = n->GetFirstChild()) s += "(" + TreeLayout(c) + ")";
  }
  return s;
}
