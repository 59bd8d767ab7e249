// The hosts of the bar, page control, grid and docking classes.
#include "main/tests/windowvalueshosts.h"

#include "bars/kxbar.h"
#include "bars/kxbarpopup.h"
#include "docking/kxdockcontrol.h"
#include "docking/kxdockpanel.h"
#include "grid/uxgrid.h"
#include "grid/uxgriddbtable.h"
#include "grid/uxgridtableview.h"
#include "pagecontrol/uxpagecontrol.h"

namespace {

// The component of exactly class C that docking made on F, named C1 and
// given Set.
TComponent* MadeByDocking(TForm* F, TClass C, const TWindowValueSet& Set) {
  for (int I = 0; I < F->ComponentCount(); ++I)
    if (F->Components(I)->ClassType() == C && F->Components(I)->Name().empty()) {
      TComponent* S = F->Components(I);
      S->SetName("C1");
      if (Set) Set(S);
      return S;
    }
  throw Exception("docking made no " + AnsiString(C->Name));
}

// A view of class C of the grid G, as a description makes it.
TComponent* ViewOf(TForm* F, TuxGridControl* G, TClass C) {
  auto* V = static_cast<TComponent*>(CreateObject(C, F));
  V->SetName("View1");
  V->SetParentComponent(G);
  return V;
}

}  // namespace

// Each class in its host, made as a program makes it.
const std::vector<TWindowValueHost>& WindowValueHosts() {
  static const std::vector<TWindowValueHost> List = {
      InspectorRowHost(),
      // A bar item of a form's bar manager, in the first category, on a
      // toolbar docked at the top of the form.
      {"TkxBarItem",
       [](TForm* F, TClass C, const TWindowValueSet& Set) {
         auto* M = Named<TkxBarManager>(F, "BarManager1");
         M->Categories()->Add("A");
         M->Categories()->Add("B");
         TkxBar* Bar = M->Bars()->Add();
         Bar->SetDockingStyle(dsTop);
         Bar->SetVisible(true);
         auto* Item = static_cast<TkxBarItem*>(CreateObject(C, F));
         Item->SetName("C1");
         Item->SetCategory(0);
         if (Set) Set(Item);
         Bar->ItemLinks()->Add()->SetItem(Item);
         return Item;
       }},
      {"TkxBarGroup",
       [](TForm* F, TClass C, const TWindowValueSet& Set) {
         auto* M = Named<TkxBarManager>(F, "BarManager1");
         TComponent* G = MadeAs(F, C, Set);
         G->SetParentComponent(M);
         return G;
       }},
      {"TkxBarPopupMenu",
       [](TForm* F, TClass C, const TWindowValueSet& Set) {
         auto* M = Named<TkxBarManager>(F, "BarManager1");
         auto* P = static_cast<TkxBarPopupMenu*>(MadeAs(F, C, Set));
         P->SetBarManager(M);
         return P;
       }},
      {"TuxTabSheet",
       [](TForm* F, TClass C, const TWindowValueSet& Set) {
         auto* P = Named<TuxPageControl>(F, "PageControl1");
         P->SetAlign(alClient);
         auto* Sheet = static_cast<TuxTabSheet*>(MadeAs(F, C, Set));
         Sheet->SetPageControl(P);
         return Sheet;
       }},
      // A level of a grid showing a table view.
      {"TuxGridLevel",
       [](TForm* F, TClass C, const TWindowValueSet& Set) {
         auto* G = Named<TuxGridControl>(F, "Grid1");
         TComponent* V = ViewOf(F, G, TuxGridTableView::StaticClass());
         auto* L = static_cast<TuxGridLevel*>(MadeAs(F, C, Set));
         L->SetParentComponent(G);
         L->SetGridView(static_cast<TuxCustomGridView*>(V));
         return L;
       }},
      // A column of a table view (a data-aware one for a data-aware column)
      // that a grid's level shows, made by the view and then given its value
      // (its grouping and sorting are the view's).
      {"TuxCustomGridTableItem",
       [](TForm* F, TClass C, const TWindowValueSet& Set) {
         auto* G = Named<TuxGridControl>(F, "Grid1");
         const bool DB = C->InheritsFrom(TuxGridDBColumn::StaticClass());
         TComponent* V = ViewOf(F, G, DB ? TuxGridDBTableView::StaticClass() : TuxGridTableView::StaticClass());
         G->Levels()->Add()->SetGridView(static_cast<TuxCustomGridView*>(V));
         TComponent* Column = MadeAs(F, C, nullptr);
         Column->SetParentComponent(V);
         if (Set) Set(Column);
         return Column;
       }},
      // A panel docked at the left edge of a dock site filling the form, given
      // its values once docked (auto-hide belongs to a docked panel).
      {"TkxDockPanel",
       [](TForm* F, TClass C, const TWindowValueSet& Set) {
         auto* Site = Named<TkxDockSite>(F, "Site1");
         Site->SetAlign(alClient);
         auto* P = static_cast<TkxDockPanel*>(MadeAs(F, C, nullptr));
         P->DockTo(Site, dtLeft, -1);
         if (Set) Set(P);
         return P;
       }},
      // The sites docking makes: two panels docked into one (tabs), beside
      // one (a side container), beside the whole site (a layout site), or a
      // panel made floating.
      {"TkxCustomDockSite",
       [](TForm* F, TClass C, const TWindowValueSet& Set) -> TComponent* {
         if (C == TkxDockSite::StaticClass()) {  // the form-edge site, alone on the form
           auto* S = static_cast<TControl*>(MadeAs(F, C, Set));
           S->SetParent(F);
           return S;
         }
         auto* Site = Named<TkxDockSite>(F, "Site1");
         Site->SetAlign(alClient);
         auto* P1 = Named<TkxDockPanel>(F, "Panel1", false);
         auto* P2 = Named<TkxDockPanel>(F, "Panel2", false);
         if (C == TkxFloatDockSite::StaticClass()) {
           P1->DockTo(Site, dtClient, -1);
           P2->DockTo(Site, dtLeft, -1);
           P2->MakeFloating(120, 80);
         } else {
           P1->DockTo(Site, dtClient, -1);
           const TkxDockingType Type = C == TkxTabContainerDockSite::StaticClass()   ? dtClient
                                       : C == TkxHorizContainerDockSite::StaticClass() ? dtLeft
                                       : C == TkxVertContainerDockSite::StaticClass()  ? dtTop
                                                                                       : dtLeft;
           P2->DockTo(C == TkxLayoutDockSite::StaticClass() ? static_cast<TkxCustomDockControl*>(Site) : P1, Type,
                      -1);
         }
         return MadeByDocking(F, C, Set);
       }},
  };
  return List;
}

