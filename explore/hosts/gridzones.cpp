// Zones of a grid view's site by its hit tests.
#include <cstdio>
#include "explore/hosts/gridzones.h"

#include "grid/uxgrid.h"
#include "grid/uxgridcells.h"
#include "grid/uxgridfilterbar.h"
#include "grid/uxgridindicator.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxgridrecordsinfo.h"
#include "grid/uxgriddbtable.h"
#include "platform/rtl/strings.h"

void TExpGridZones::Find(TuxCustomGridView* View) {
  FZones.clear();
  if (!View->Site() || !View->Site()->HandleAllocated()) return;
  const TRect R = View->Site()->ClientRect();
  for (int Y = R.top + 2; Y < R.bottom; Y += FSpacing)
    for (int X = R.left + 2; X < R.right; X += FSpacing)
      if (TuxCustomGridHitTest* H = View->ViewInfo()->GetHitTest(X, Y))
        FZones[AnsiToUtf8(H->ClassName())].push_back(TPoint{X, Y});
  FAge = 8;  // found again after a few steps: the screen changes
}

void TExpGridZones::AddSteps(TuxCustomGridView* View, TExpContext& Ctx, std::vector<std::pair<TExpStep, int>>& Out,
                             int Weight, int Rarity, int DragWeight) {
  if (FAge-- <= 0) Find(View);
  if (FZones.empty()) return;
  auto Pick = [&](std::string& Zone) {
    auto It = FZones.begin();
    std::advance(It, Ctx.Below(int(FZones.size())));
    Zone = It->first;
    return View->Site()->ClientToScreen(It->second[std::size_t(Ctx.Below(int(It->second.size())))]);
  };
  std::string Zone, Other;
  const TPoint S = Pick(Zone);
  TExpStep St;
  St.Kind = Ctx.Below(Rarity) == 0 ? "dclick" : "click";
  St.Args = {std::to_string(S.x), std::to_string(S.y)};
  St.Note = Zone;
  Out.push_back({St, Weight});
  if (DragWeight <= 0) return;
  const TPoint T = Pick(Other);
  TExpStep D;
  D.Kind = "drag";
  D.Args = {std::to_string(S.x), std::to_string(S.y), std::to_string(T.x + Ctx.Below(41) - 20),
            std::to_string(T.y + Ctx.Below(41) - 20)};
  D.Note = Zone + " to " + Other;
  Out.push_back({D, DragWeight});
}

std::string TExpGridZones::ZoneAt(TuxCustomGridView* View, int X, int Y) {
  if (!View->Site() || !View->Site()->HandleAllocated()) return {};
  const TPoint P = View->Site()->ScreenToClient(TPoint(X, Y));
  TuxCustomGridHitTest* H = View->ViewInfo()->GetHitTest(P.x, P.y);
  if (!H) return {};
  std::string Zone = AnsiToUtf8(H->ClassName());
  // A cell's part: its column, and whether the point lies on its editor or
  // on the lines around it (a press there reaches no editor's button). On
  // the editor, the point's place in it: a click on a cell shows its editor
  // and gives it the press, which opens its list only on its button, and a
  // column that moved or was sized under the point puts another part there.
  if (auto* Cell = dynamic_cast<TuxGridTableDataCellViewInfo*>(uxGridHitCell(H))) {
    TRect E;
    Cell->GetEditBounds(E);
    Zone += " item " + std::to_string(Cell->Item() ? Cell->Item()->Index() : -1);
    if (!(P.x >= E.left && P.x < E.right && P.y >= E.top && P.y < E.bottom))
      Zone += " edge";
    else
      Zone += " at " + std::to_string(P.x - E.left) + "," + std::to_string(P.y - E.top) + " of " +
              std::to_string(E.right - E.left) + "x" + std::to_string(E.bottom - E.top);
  }
  // The indicator answers alike over its header, whose press opens the
  // columns' list, and over the strip below the rows, where a press opens
  // nothing: a header that moved up leaves the strip under the point.
  if (dynamic_cast<TuxGridIndicatorHitTest*>(H))
    Zone += dynamic_cast<TuxGridIndicatorHeaderItemViewInfo*>(H->ViewInfo) ? " on its header" : " below its header";
  // The filter bar's text drops the recent filters down only while one is
  // offered; the current filter never is, so a pick of the only other one
  // leaves the text a plain text that opens nothing.
  // Only a press on the text itself drops them: the bar answers beside the
  // text too, and another filter's text ends elsewhere.
  if (auto* Filter = dynamic_cast<TuxGridFilterHitTest*>(H))
    if (auto* Table = dynamic_cast<TuxCustomGridTableView*>(Filter->GridView)) {
      Zone += Table->Filtering()->HasMRUItems() ? " offering recent filters" : " offering none";
      auto* Info = dynamic_cast<TuxCustomGridTableViewInfo*>(View->ViewInfo());
      if (Info && Info->FilterViewInfo())
        Zone += Info->FilterViewInfo()->IsOwnHitTest(H) ? " on its text" : " beside its text";
    }
  return Zone;
}

void TExpGridZones::RowUnder(TuxCustomGridView* View, const std::string& Table, const TExpStep& Step,
                             TExpWrites& Out) {
  // the points clicked: the step's own, or each "c:X:Y" of a burst
  std::vector<TPoint> Points;
  if (Step.Kind == "click" || Step.Kind == "dclick" || Step.Kind == "rclick") {
    Points.push_back(TPoint(Step.Int(0), Step.Int(1)));
  } else if (Step.Kind == "burst") {
    for (const std::string& In : Step.Args) {
      int X = 0, Y = 0;
      if (std::sscanf(In.c_str(), "c:%d:%d", &X, &Y) == 2) Points.push_back(TPoint(X, Y));
    }
  }
  auto* Table_ = dynamic_cast<TuxGridDBTableView*>(View);
  if (Points.empty() || !Table_ || !View->Site() || !View->Site()->HandleAllocated()) return;
  TuxGridColumn* Id = Table_->GetColumnByFieldName("id");
  if (!Id) return;
  for (const TPoint& At : Points) {
    const TPoint P = View->Site()->ScreenToClient(At);
    auto* H = dynamic_cast<TuxGridRecordHitTest*>(View->ViewInfo()->GetHitTest(P.x, P.y));
    if (!H || !H->GridRecord()) continue;
    const Variant V = View->DataController()->GetValue(H->GridRecord()->RecordIndex(), Id->Index());
    if (!VarIsNull(V)) Out.Rows.insert({Table, static_cast<long long>(V.AsInteger())});
  }
}

void TExpGridZones::DeletedRows(TuxCustomGridView* View, const std::string& Table, const TExpStep& Step,
                                TExpWrites& Out) {
  const bool Deleting = (Step.Kind == "key" && Step.Int(0) == VK_DELETE) ||
                        (View && (Step.Kind == "click" || Step.Kind == "dclick") &&
                         ZoneAt(View, Step.Int(0), Step.Int(1)) == "TuxGridNavigatorHitTest");
  if (Deleting)
    for (long long Id : FDeletable) Out.Rows.insert({Table, Id});
  FDeletable.clear();
  auto* Table_ = dynamic_cast<TuxGridDBTableView*>(View);
  TuxGridColumn* Id = Table_ ? Table_->GetColumnByFieldName("id") : nullptr;
  if (!Id) return;
  TuxCustomDataController* DC = View->DataController();
  std::vector<int> Rows;
  if (DC->GetFocusedRowIndex() >= 0) Rows.push_back(DC->GetFocusedRowIndex());
  for (int I = 0; I < DC->GetSelectedCount(); ++I) Rows.push_back(DC->GetSelectedRowIndex(I));
  std::vector<int> Records;
  for (int Row : Rows)
    if (Row >= 0 && Row < DC->GetRowCount()) DC->Groups()->CollectRowRecords(Records, Row);
  for (int R : Records) {
    const Variant V = DC->GetValue(R, Id->Index());
    if (!VarIsNull(V)) FDeletable.insert(static_cast<long long>(V.AsInteger()));
  }
}
