// The zones of a grid view's site, found by its own hit tests: points of the
// site by the class of what the view answers there. Grid hosts aim their
// clicks at zones chosen alike, so that small ones (the indicator's header,
// a filter button) are met as often as the cells.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "explore/explorer.h"

class TuxCustomGridView;

class TExpGridZones {
 public:
  explicit TExpGridZones(int Spacing) : FSpacing(Spacing) {}
  // A click (one in Rarity a double click) at a point of a zone, and a drag
  // from there to near a point of another; none while the site is not shown.
  void AddSteps(TuxCustomGridView* View, TExpContext& Ctx, std::vector<std::pair<TExpStep, int>>& Out,
                int Weight, int Rarity, int DragWeight);
  // The class of the view's hit test at a screen point (empty: none).
  static std::string ZoneAt(TuxCustomGridView* View, int X, int Y);
  // A click on a record, or a burst's click, may write it (a check box toggled, a spin button
  // pressed on a row that had not the focus): the row of the table whose key
  // the view's "id" column shows there now. Hosts ask before the step, as the
  // user saw the view (a key queued after the click may scroll it), and after
  // it (a double click's second press meets the view its first scrolled).
  static void RowUnder(TuxCustomGridView* View, const std::string& Table, const TExpStep& Step, TExpWrites& Out);
  // What a deletion may take: the Delete key or the navigator deletes the
  // focused row or the selected rows, and a group row's are all the records
  // of its group. Step is the one just run; the rows its deletion took are
  // the ones the view focused and selected before it, kept from the last call
  // (none kept when View is nil).
  void DeletedRows(TuxCustomGridView* View, const std::string& Table, const TExpStep& Step, TExpWrites& Out);

 private:
  void Find(TuxCustomGridView* View);
  int FSpacing;
  std::map<std::string, std::vector<TPoint>> FZones;
  int FAge = 0;
  std::set<long long> FDeletable;  // the ids a deletion would take now
};
