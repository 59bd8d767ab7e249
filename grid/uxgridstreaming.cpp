// Window descriptions of a grid: the grid control stores its views and its
// top levels as children, each level its child levels; the published
// properties of the grid control, levels, level options and styles, and views.
#include "grid/uxgrid.h"
#include "platform/classes/typinfo.h"
#include "platform/controls/controls.h"

// ---------------------------------------------------------------------------
// children

void TuxGridControl::GetChildren(TGetChildProc Proc, TComponent* Root) {
  TuxControl::GetChildren(Proc, Root);
  // Views first: the levels name them.
  if (Root)
    for (int I = 0; I < Root->ComponentCount(); ++I)
      if (auto* V = dynamic_cast<TuxCustomGridView*>(Root->Components(I)))
        if (V->StorageControl() == this && !V->ComponentState().Contains(csTransient)) Proc(V);
  for (int I = 0; I < FRootLevel->Count(); ++I)
    if (FRootLevel->Items(I)->Owner() == Root) Proc(FRootLevel->Items(I));
}

void TuxGridControl::SetChildOrder(TComponent* Child, int Order) {
  TuxControl::SetChildOrder(Child, Order);
  if (auto* L = dynamic_cast<TuxGridLevel*>(Child))
    if (L->Parent() == FRootLevel) FRootLevel->SetItemIndex(L, Order);
}

void TuxGridControl::Loaded() {
  TuxControl::Loaded();
  LevelsChanged();
  if (!FActiveLevel) SetActiveLevel(nullptr);
  SizeChanged();
}

void TuxGridLevel::GetChildren(TGetChildProc Proc, TComponent* Root) {
  TuxComponent::GetChildren(Proc, Root);
  for (TuxGridLevel* L : FItems)
    if (L->Owner() == Root) Proc(L);
}

void TuxGridLevel::SetChildOrder(TComponent* Child, int Order) {
  TuxComponent::SetChildOrder(Child, Order);
  if (auto* L = dynamic_cast<TuxGridLevel*>(Child))
    if (L->Parent() == this) SetItemIndex(L, Order);
}

TComponent* TuxCustomGridView::GetParentComponent() const { return FStorageControl; }

void TuxCustomGridView::SetParentComponent(TComponent* Value) {
  if (auto* C = dynamic_cast<TuxGridControl*>(Value)) SetControl(C);
}

// ---------------------------------------------------------------------------
// published properties

void uxGridRegisterProperties() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterProps<TuxGridLevelOptions>([](TPropBuilder<TuxGridLevelOptions>& p) {
    p.Prop("DetailFrameColor", &TuxGridLevelOptions::DetailFrameColor, &TuxGridLevelOptions::SetDetailFrameColor)
        .Default(clDefault)
        .Idents(ColorIdentMap());
    p.Prop("DetailFrameWidth", &TuxGridLevelOptions::DetailFrameWidth, &TuxGridLevelOptions::SetDetailFrameWidth)
        .Default(1);
    p.Prop("DetailTabsPosition", &TuxGridLevelOptions::DetailTabsPosition,
           &TuxGridLevelOptions::SetDetailTabsPosition)
        .Default(dtpNone);
  });
  RegisterProps<TuxGridLevelStyles>([](TPropBuilder<TuxGridLevelStyles>& p) {
    p.Prop(
        "Tab", [](TuxGridLevelStyles* S) { return dynamic_cast<TuxStyle*>(S->GetValue(TuxGridLevelStyles::Tab)); },
        [](TuxGridLevelStyles* S, TuxStyle* V) { S->SetValue(TuxGridLevelStyles::Tab, V); });
    p.Prop(
        "TabsBackground",
        [](TuxGridLevelStyles* S) { return dynamic_cast<TuxStyle*>(S->GetValue(TuxGridLevelStyles::TabsBackground)); },
        [](TuxGridLevelStyles* S, TuxStyle* V) { S->SetValue(TuxGridLevelStyles::TabsBackground, V); });
  });
  RegisterProps<TuxGridLevel>([](TPropBuilder<TuxGridLevel>& p) {
    p.Prop("Caption", &TuxGridLevel::Caption, &TuxGridLevel::SetCaption);
    p.Prop("GridView", &TuxGridLevel::GridView, &TuxGridLevel::SetGridView);
    p.Prop("MaxDetailHeight", &TuxGridLevel::MaxDetailHeight, &TuxGridLevel::SetMaxDetailHeight).Default(0);
    p.Prop("Options", [](TuxGridLevel* L) { return L->Options(); });
    p.Prop("Styles", [](TuxGridLevel* L) { return L->Styles(); });
    p.Prop("Visible", &TuxGridLevel::Visible, &TuxGridLevel::SetVisible).Default(true);
    p.Field("StylesEvents", &TuxGridLevel::StylesEvents);
    p.Field("OnGetGridView", &TuxGridLevel::OnGetGridView);
  });
  RegisterProps<TuxCustomGridView>([](TPropBuilder<TuxCustomGridView>& p) {
    p.Prop("Synchronization", &TuxCustomGridView::Synchronization, &TuxCustomGridView::SetSynchronization)
        .Default(true);
  });
  RegisterProps<TuxGridControl>([](TPropBuilder<TuxGridControl>& p) {
    PublishControlProps(p, "Align Anchors Constraints Enabled Font ParentFont TabOrder TabStop Visible",
                        TControlPropDefaults{clWindow, true, true, true});
    p.Prop("DragOpenDelay", &TuxGridControl::DragOpenDelay, &TuxGridControl::SetDragOpenDelay).Default(500);
    p.Prop("RootLevelOptions", [](TuxGridControl* G) { return G->RootLevel()->Options(); });
    p.Prop("RootLevelStyles", [](TuxGridControl* G) { return G->RootLevel()->Styles(); });
  });
}
