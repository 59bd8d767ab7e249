// The rows a tree kept in a table (a parent column per node) changes along
// with a node: a deletion takes the node's subtree, a move renumbers its
// siblings and changes its parent.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "explore/explorer.h"

class TExpTreeRows {
 public:
  explicit TExpTreeRows(std::string ParentColumn = "tparent") : FParent(std::move(ParentColumn)) {}
  ~TExpTreeRows();
  // Adds to Out, for each row it allows in a table of Files with the parent
  // column, the row's subtree, its siblings and its parent.
  void Add(const std::vector<std::string>& Files, TExpWrites& Out);

 private:
  std::string FParent;
  std::map<std::string, void*> FReaders;  // a read-only connection of our own on each file
};
