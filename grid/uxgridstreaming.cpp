// Window descriptions of a grid: the grid control stores its views and its
// top levels as children, each level its child levels; the published
// properties of the grid control, levels, level options and styles, and views.
#include "grid/uxgrid.h"
#include "platform/classes/typinfo.h"
#include "platform/controls/controls.h"
#include "platform/controls/stdctrls.h"

// ---------------------------------------------------------------------------
// children

namespace {
// A level is written with the grid when the root owns it, or when nothing
// does (a level the root level's Add made in code).
bool WrittenLevel(TuxGridLevel* L, TComponent* Root) { return L->Owner() == Root || !L->Owner(); }
}  // namespace

// Hands over the views that Root owns and that are stored in this control, then the top levels.
// Without a Root no views are passed on. Deeper levels are not listed here; each level passes on
// its own through TuxGridLevel::GetChildren.
void TuxGridControl::GetChildren(TGetChildProc Proc, TComponent* Root) {
  TuxControl::GetChildren(Proc, Root);
  // Views first: the levels name them.
  if (Root)
    for (int I = 0; I < Root->ComponentCount(); ++I)
      if (auto* V = dynamic_cast<TuxCustomGridView*>(Root->Components(I)))
        if (V->StorageControl() == this && !V->ComponentState().Contains(csTransient)) Proc(V);
  for (int I = 0; I < FRootLevel->Count(); ++I)
    if (WrittenLevel(FRootLevel->Items(I), Root)) Proc(FRootLevel->Items(I));
}

// Orders only levels directly under the root level. The root level is not a child in the
// description, so the control does for it what TuxGridLevel::SetChildOrder does for the other
// levels.
void TuxGridControl::SetChildOrder(TComponent* Child, int Order) {
  TuxControl::SetChildOrder(Child, Order);
  if (auto* L = dynamic_cast<TuxGridLevel*>(Child))
    if (L->Parent() == FRootLevel) FRootLevel->SetItemIndex(L, Order);
}

// Runs after the description has been read. The level change is reported first, the active level
// is dealt with only if none is set by then, and the size change comes last, when the levels are
// settled.
void TuxGridControl::Loaded() {
  TuxControl::Loaded();
  LevelsChanged();
  if (!FActiveLevel) SetActiveLevel(nullptr);
  SizeChanged();
}

// Child levels go out in the order of FItems, which is the order SetChildOrder restores. Each of
// them is asked for its own children in turn, so the whole tree is covered.
void TuxGridLevel::GetChildren(TGetChildProc Proc, TComponent* Root) {
  TuxComponent::GetChildren(Proc, Root);
  for (TuxGridLevel* L : FItems)
    if (WrittenLevel(L, Root)) Proc(L);
}

void TuxGridLevel::SetChildOrder(TComponent* Child, int Order) {
  TuxComponent::SetChildOrder(Child, Order);
  // The parent test keeps a level that belongs elsewhere from being moved within this level's
  // list.
  if (auto* L = dynamic_cast<TuxGridLevel*>(Child))
    if (L->Parent() == this) SetItemIndex(L, Order);
}

// The storage control comes before the repository when both are set; with neither the result is
// nil and the view has no parent component.
TComponent* TuxCustomGridView::GetParentComponent() const {
  if (FStorageControl) return FStorageControl;
  return FRepository;
}

// The class of the parent decides where the view goes. Nil or a component of another class matches
// neither cast and leaves the view as it is.
void TuxCustomGridView::SetParentComponent(TComponent* Value) {
  if (auto* C = dynamic_cast<TuxGridControl*>(Value))
    SetControl(C);
  else if (auto* R = dynamic_cast<TuxGridViewRepository*>(Value))
    SetRepository(R);
}

// ---------------------------------------------------------------------------
// published properties

void uxGridRegisterProperties() {
  // The flag makes repeated calls harmless: the properties are registered on the first call and
  // later calls return at once.
  static bool Done = false;
  if (Done) return;
  Done = true;
  // By the usual streaming convention a value equal to its default is left out of the description.
  // Each Default must therefore match what a newly made object starts with, or an omitted value
  // would come back changed.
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
    // Styles are kept in an indexed list, so getter and setter must use the same index. The cast
    // in the getter gives nil when the entry is unset or is not a TuxStyle.
    p.Prop(
        "Tab", [](TuxGridLevelStyles* S) { return dynamic_cast<TuxStyle*>(S->GetValue(TuxGridLevelStyles::Tab)); },
        [](TuxGridLevelStyles* S, TuxStyle* V) { S->SetValue(TuxGridLevelStyles::Tab, V); });
    p.Prop(
        "TabsBackground",
        [](TuxGridLevelStyles* S) { return dynamic_cast<TuxStyle*>(S->GetValue(TuxGridLevelStyles::TabsBackground)); },
        [](TuxGridLevelStyles* S, TuxStyle* V) { S->SetValue(TuxGridLevelStyles::TabsBackground, V); });
    // Field is given just the member and no setter, so a change that needs a reaction from the
    // object should be published with Prop instead.
    p.Field("OnGetOwnTabStyle", &TuxGridLevelStyles::OnGetOwnTabStyle);
    p.Field("OnGetTabStyle", &TuxGridLevelStyles::OnGetTabStyle);
  });
  RegisterProps<TuxGridLevel>([](TPropBuilder<TuxGridLevel>& p) {
    p.Prop("Caption", &TuxGridLevel::Caption, &TuxGridLevel::SetCaption);
    p.Prop("GridView", &TuxGridLevel::GridView, &TuxGridLevel::SetGridView);
    p.Prop("MaxDetailHeight", &TuxGridLevel::MaxDetailHeight, &TuxGridLevel::SetMaxDetailHeight).Default(0);
    // Only a getter is given: the level keeps its own options object, and the properties
    // registered for that class are reached through it.
    p.Prop("Options", [](TuxGridLevel* L) { return L->Options(); });
    p.Prop("Styles", [](TuxGridLevel* L) { return L->Styles(); });
    p.Prop("Visible", &TuxGridLevel::Visible, &TuxGridLevel::SetVisible).Default(true);
    p.Field("StylesEvents", &TuxGridLevel::StylesEvents);
    p.Field("OnGetGridView", &TuxGridLevel::OnGetGridView);
  });
  RegisterProps<TuxCustomGridBackgroundBitmaps>([](TPropBuilder<TuxCustomGridBackgroundBitmaps>& p) {
    // The bitmap counts as stored only when entry 0 exists and holds an image, so a view without a
    // background writes nothing for it. The static cast relies on the predicate being registered
    // for this class alone.
    p.Prop("Background", &TuxCustomGridBackgroundBitmaps::Background, &TuxCustomGridBackgroundBitmaps::SetBackground)
        .Stored([](TObject* O) {
          TBitmap* B = static_cast<TuxCustomGridBackgroundBitmaps*>(O)->Entry(0);
          return B && !B->Empty();
        });
  });
  RegisterProps<TuxCustomGridOptionsBehavior>([](TPropBuilder<TuxCustomGridOptionsBehavior>& p) {
    p.Prop("PostponedSynchronization", &TuxCustomGridOptionsBehavior::PostponedSynchronization,
           &TuxCustomGridOptionsBehavior::SetPostponedSynchronization)
        .Default(true);
  });
  RegisterProps<TuxCustomGridOptionsView>([](TPropBuilder<TuxCustomGridOptionsView>& p) {
    p.Prop("ScrollBars", &TuxCustomGridOptionsView::ScrollBars, &TuxCustomGridOptionsView::SetScrollBars)
        .Default(ssBoth);
  });
  RegisterProps<TuxCustomGridViewStyles>([](TPropBuilder<TuxCustomGridViewStyles>& p) {
    p.Prop(
        "Background",
        [](TuxCustomGridViewStyles* S) {
          return dynamic_cast<TuxStyle*>(S->GetValue(TuxCustomGridViewStyles::Background));
        },
        [](TuxCustomGridViewStyles* S, TuxStyle* V) { S->SetValue(TuxCustomGridViewStyles::Background, V); });
  });
  RegisterProps<TuxCustomGridView>([](TPropBuilder<TuxCustomGridView>& p) {
    using V = TuxCustomGridView;
    // The option objects, styles and the two events stored here are the ones
    // every view of this system (the table views) publishes.
    p.Prop("BackgroundBitmaps", &V::BackgroundBitmaps);
    p.Prop("DragMode", &V::DragMode, &V::SetDragMode).Default(dmManual);
    p.Prop("OptionsBehavior", &V::OptionsBehavior);
    p.Prop("OptionsData", &V::OptionsData);
    p.Prop("OptionsSelection", &V::OptionsSelection);
    p.Prop("OptionsView", &V::OptionsView);
    p.Prop("PopupMenu", &V::PopupMenu, &V::SetPopupMenu);
    p.Prop("Styles", &V::Styles);
    p.Prop("Synchronization", &V::Synchronization, &V::SetSynchronization).Default(true);
    p.Field("DataControllerEvents", &V::DataControllerEvents);
    p.Field("StylesEvents", &V::StylesEvents);
    // The view's own events.
    auto Own = [&p](const char* Name, auto Member) {
      using E = std::remove_reference_t<decltype(std::declval<V*>()->*Member)>;
      // Reads the member directly but writes through SetEvent, so the view takes part in the
      // assignment. Member is captured by value because the accessors are used long after Own has
      // returned; p is used only during registration.
      p.Prop(
          Name, [Member](V* View) { return View->*Member; },
          [Member](V* View, E Value) { View->SetEvent(View->*Member, Value); });
    };
    Own("OnCustomization", &V::OnCustomization);
    Own("OnGetStoredProperties", &V::OnGetStoredProperties);
    Own("OnGetStoredPropertyValue", &V::OnGetStoredPropertyValue);
    Own("OnInitStoredObject", &V::OnInitStoredObject);
    Own("OnSetStoredPropertyValue", &V::OnSetStoredPropertyValue);
    // The events the site keeps.
    auto OfSite = [&p](const char* Name, auto Member) {
      using E = std::remove_reference_t<decltype(std::declval<TuxGridSite*>()->*Member)>;
      // These events are members of TuxGridSite though they are published on the view. The
      // accessors carry a member pointer, not an address, and SiteEvent and SetSiteEvent apply it
      // for whichever view they are called on.
      auto M = Member;
      p.Prop(
          Name, [M](V* View) { return View->SiteEvent(M); },
          [M](V* View, E Value) { View->SetSiteEvent(M, Value); });
    };
    // The quoted names are the ones a description uses. Renaming one here would leave events in
    // existing descriptions without a matching property.
    OfSite("OnDblClick", &TuxGridSite::OnDblClick);
    OfSite("OnDragDrop", &TuxGridSite::OnDragDrop);
    OfSite("OnDragOver", &TuxGridSite::OnDragOver);
    OfSite("OnEndDrag", &TuxGridSite::OnEndDrag);
    OfSite("OnKeyDown", &TuxGridSite::OnKeyDown);
    OfSite("OnKeyPress", &TuxGridSite::OnKeyPress);
    OfSite("OnKeyUp", &TuxGridSite::OnKeyUp);
    OfSite("OnMouseDown", &TuxGridSite::OnMouseDown);
    OfSite("OnMouseEnter", &TuxGridSite::OnMouseEnter);
    OfSite("OnMouseLeave", &TuxGridSite::OnMouseLeave);
    OfSite("OnMouseMove", &TuxGridSite::OnMouseMove);
    OfSite("OnMouseUp", &TuxGridSite::OnMouseUp);
    OfSite("OnMouseWheel", &TuxGridSite::OnMouseWheel);
    OfSite("OnMouseWheelDown", &TuxGridSite::OnMouseWheelDown);
    OfSite("OnMouseWheelUp", &TuxGridSite::OnMouseWheelUp);
    OfSite("OnStartDrag", &TuxGridSite::OnStartDrag);
  });
  RegisterProps<TuxGridControl>([](TPropBuilder<TuxGridControl>& p) {
    // The text lists the inherited control properties to publish, separated by spaces; the names
    // must be spelled as PublishControlProps knows them.
    PublishControlProps(p, "Align Anchors Constraints Enabled Font ParentFont TabOrder TabStop Visible",
                        TControlPropDefaults{clWindow, true, true, true});
    p.Prop("DragOpenDelay", &TuxGridControl::DragOpenDelay, &TuxGridControl::SetDragOpenDelay).Default(500);
    // GetChildren passes on only the items of the root level, never the root level itself, so its
    // options and styles have to be published through the control.
    p.Prop("RootLevelOptions", [](TuxGridControl* G) { return G->RootLevel()->Options(); });
    p.Prop("RootLevelStyles", [](TuxGridControl* G) { return G->RootLevel()->Styles(); });
  });
}
