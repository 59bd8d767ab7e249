// Actions, action links, action lists and the standard MDI window actions.
#include "platform/controls/actnlist.h"
#include <algorithm>
#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "platform/controls/forms.h"
#include "platform/controls/imglist.h"
#include "platform/db/hooks.h"

namespace {
// Routes user commands through action objects and mirrors their properties onto the controls that
// show them. A link registers itself in its action's FClients, and the property setters of the
// custom action push each new value through those links before storing it. Running or updating an
// action walks a chain that stops at the first taker: the owning list's handler, the Application,
// the action's own handler, then the focused control. Lists and actions hold plain pointers to
// each other, which the destructors and Notification clear. The MDI window actions put their
// built-in work at the end of that chain, and the last function registers classes and properties
// by name.
std::vector<TCustomActionList*>& ActionListRegistry() {
  static std::vector<TCustomActionList*> v;
  return v;
}
}  // namespace

// Returns a copy, so a caller can loop over it while lists are created or destroyed. The pointers
// stay owned elsewhere.
std::vector<TCustomActionList*> AllActionLists() { return ActionListRegistry(); }

// ---------------------------------------------------------------------------
// TBasicAction

namespace {

// What a data link asks of an action: to act on the link's data source.
bool ActOnDataLinkTarget(TBasicAction* Action, TObject* Target, bool Execute) {
  // A false result means the target was refused and nothing ran. True only says that the action
  // accepted the target, since neither call below reports an outcome.
  if (!Action->HandlesTarget(Target)) return false;
  if (Execute)
    Action->ExecuteTarget(Target);
  else
    Action->UpdateTarget(Target);
  return true;
}

}  // namespace

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {
  // Data links reach actions through this layer.
  DataLinkActionHandler() = &ActOnDataLinkTarget;
}

// The links are not deleted here. Clearing their FAction directly means that a link destroyed
// later skips UnRegisterChanges on an action that no longer exists.
TBasicAction::~TBasicAction() {
  // Clients forget the action before it goes.
  for (TBasicActionLink* l : std::vector<TBasicActionLink*>(FClients)) l->FAction = nullptr;
  FClients.clear();
}

// The result tells whether a handler was assigned, not whether it did anything. TContainedAction
// relies on false here to go on to the focused control.
bool TBasicAction::Execute() {
  if (OnExecute) {
    OnExecute(this);
    return true;
  }
  return false;
}

bool TBasicAction::Update() {
  if (OnUpdate) {
    OnUpdate(this);
    return true;
  }
  return false;
}

// The free notification lets Notification clear the pointer if the component is destroyed while it
// is still recorded, for example inside the handler it triggered.
void TBasicAction::SetActionComponent(TComponent* Value) {
  if (FActionComponent == Value) return;
  if (FActionComponent) FActionComponent->RemoveFreeNotification(this);
  FActionComponent = Value;
  if (Value) Value->FreeNotification(this);
}

// A link already present is not added again, so Change calls it once per change.
void TBasicAction::RegisterChanges(TBasicActionLink* Link) {
  if (std::find(FClients.begin(), FClients.end(), Link) == FClients.end()) FClients.push_back(Link);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* Link) {
  FClients.erase(std::remove(FClients.begin(), FClients.end(), Link), FClients.end());
}

// The action's own OnChange runs before the links. The loop uses a copy because a link's Change
// may register or unregister links and so alter FClients.
void TBasicAction::Change() {
  if (OnChange) OnChange(this);
  for (TBasicActionLink* l : std::vector<TBasicActionLink*>(FClients)) l->Change();
}

void TBasicAction::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FActionComponent) FActionComponent = nullptr;
}

// ---------------------------------------------------------------------------
// links

TBasicActionLink::~TBasicActionLink() {
  // FAction is null here when the action was destroyed first.
  if (FAction) FAction->UnRegisterChanges(this);
}

// Leaves the old action before joining the new one, so a link is registered with at most one
// action. No property values are copied here; ActionChanged does that.
void TBasicActionLink::SetAction(TBasicAction* Value) {
  if (Value == FAction) return;
  if (FAction) FAction->UnRegisterChanges(this);
  FAction = Value;
  if (Value) Value->RegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent* AComponent) {
  if (!FAction) return false;
  FAction->SetActionComponent(AComponent);
  // The component is recorded only for the duration of the call. Doing the reset in a destructor
  // clears it on a normal return and also when a handler throws. The struct keeps its own pointer,
  // so the same action is reset even if the handler attaches the link to another one.
  struct Reset {
    TBasicAction* a;
    ~Reset() {
      if (a) a->SetActionComponent(nullptr);
    }
  } reset{FAction};
  return FAction->Execute();
}

bool TBasicActionLink::Update() { return FAction && FAction->Update(); }

void TActionLink::SetAction(TBasicAction* Value) { TBasicActionLink::SetAction(Value); }

namespace {
// The properties asked about below exist from TCustomAction on, so the class alone decides. Values
// are not compared, and a null action gives false.
bool IsCustom(TBasicAction* a) { return dynamic_cast<TCustomAction*>(a) != nullptr; }
}  // namespace

bool TActionLink::IsCaptionLinked() { return IsCustom(FAction); }
bool TActionLink::IsCheckedLinked() { return IsCustom(FAction); }
bool TActionLink::IsEnabledLinked() { return IsCustom(FAction); }
bool TActionLink::IsHintLinked() { return IsCustom(FAction); }
bool TActionLink::IsImageIndexLinked() { return IsCustom(FAction); }
bool TActionLink::IsShortCutLinked() { return IsCustom(FAction); }
bool TActionLink::IsVisibleLinked() { return IsCustom(FAction); }
bool TActionLink::IsHelpContextLinked() { return IsCustom(FAction); }
bool TActionLink::IsGroupIndexLinked() { return IsCustom(FAction); }

// Brings a client up to date in one pass, where the setters of TCustomAction push one value at a
// time. With no action, or one below TCustomAction, the client keeps what it has.
void TActionLink::ActionChanged() {
  auto* a = dynamic_cast<TCustomAction*>(FAction);
  if (!a) return;
  SetCaption(a->Caption());
  SetChecked(a->Checked());
  SetEnabled(a->Enabled());
  SetHint(a->Hint());
  SetImageIndex(a->ImageIndex());
  SetShortCut(a->ShortCut());
  SetVisible(a->Visible());
  SetHelpContext(a->HelpContext());
}

// ---------------------------------------------------------------------------
// TContainedAction

TContainedAction::~TContainedAction() {
  // The list's destructor nulls FActionList, so an action that outlives its list skips this call.
  if (FActionList) FActionList->RemoveAction(this);
}

// FActionList is not assigned here: RemoveAction clears it and AddAction sets it. Moving from one
// list to another therefore fires OnChange on both, and passing null just detaches.
void TContainedAction::SetActionList(TCustomActionList* Value) {
  if (Value == FActionList) return;
  if (FActionList) FActionList->RemoveAction(this);
  if (Value) Value->AddAction(this);
}

void TContainedAction::SetCategory(const AnsiString& Value) {
  if (Value == FCategory) return;
  FCategory = Value;
  // Only the list is told. Change is not called, so links hear nothing of a new category.
  if (FActionList && FActionList->OnChange) FActionList->OnChange(FActionList);
}

int TContainedAction::Index() const {
  if (!FActionList) return -1;
  auto& v = FActionList->FActions;
  auto it = std::find(v.begin(), v.end(), this);
  return it == v.end() ? -1 : int(it - v.begin());
}

// Moves the action so that it ends up exactly at Value. With A B C D, moving A to 2 first gives B
// C D and then B C A D. The list's OnChange is not fired.
void TContainedAction::SetIndex(int Value) {
  if (!FActionList) return;
  auto& v = FActionList->FActions;
  int cur = Index();
  if (cur < 0) return;
  // Clamped against the size before the erase. With four actions a Value of 9 becomes 3, which
  // after the erase is the end position and still valid for insert.
  Value = std::clamp(Value, 0, int(v.size()) - 1);
  v.erase(v.begin() + cur);
  v.insert(v.begin() + Value, this);
}

namespace {

// The focused control of the active form, which actions without handlers reach.
TControl* ActionTargetControl() {
  // Screen may be null, and a form or control already being destroyed is passed over so that no
  // action is sent to it.
  TCustomForm* f = Screen ? Screen->ActiveForm() : nullptr;
  if (!f || f->ComponentState().Contains(csDestroying)) return nullptr;
  TWinControl* c = f->ActiveControl();
  return c && !c->ComponentState().Contains(csDestroying) ? c : nullptr;
}

}  // namespace

// The order sets the priority. A list handler that reports handled keeps the action's own
// OnExecute from running, and an assigned OnExecute keeps the focused control from being asked.
bool TContainedAction::Execute() {
  if (FActionList && FActionList->ExecuteAction(this)) return true;
  if (Application && Application->ExecuteAction(this)) return true;
  if (TBasicAction::Execute()) return true;
  TControl* c = ActionTargetControl();
  return c && c->ExecuteAction(this);
}

// Follows the same order as Execute. True means that someone took charge of the action's state,
// which TCustomAction::Update uses to decide about disabling.
bool TContainedAction::Update() {
  if (FActionList && FActionList->UpdateAction(this)) return true;
  if (Application && Application->UpdateAction(this)) return true;
  if (TBasicAction::Update()) return true;
  TControl* c = ActionTargetControl();
  return c && c->UpdateAction(this);
}

TComponent* TContainedAction::GetParentComponent() const { return FActionList; }

// A parent that is not an action list, null included, is ignored and leaves the current list in
// place.
void TContainedAction::SetParentComponent(TComponent* Value) {
  if (auto* l = dynamic_cast<TCustomActionList*>(Value)) SetActionList(l);
}

// The action's own state is read before it joins the list. If it is already in that list,
// SetActionList returns at once.
void TContainedAction::ReadState(TReader* Reader) {
  TBasicAction::ReadState(Reader);
  if (auto* l = dynamic_cast<TCustomActionList*>(Reader->Parent())) SetActionList(l);
}

// ---------------------------------------------------------------------------
// TCustomAction

TCustomAction::TCustomAction(TComponent* AOwner) : TContainedAction(AOwner) {}

// The setters of this class share one pattern: an equal value returns early, links receive the new
// value while the getter still returns the old one, then the field is stored and Change is called.
// The client list is copied because a link's reaction may alter it.
void TCustomAction::SetCaption(const AnsiString& Value) {
  if (Value == FCaption) return;
  for (auto* l : std::vector<TBasicActionLink*>(FClients))
    if (auto* al = dynamic_cast<TActionLink*>(l)) al->SetCaption(Value);
  FCaption = Value;
  Change();
}

void TCustomAction::SetChecked(bool Value) {
  // FChecking stops a client that reacts to the new state from calling back in. It stays set until
  // the function returns, so a SetChecked on this same action from an OnChange handler is ignored
  // too.
  if (FChecking || Value == FChecked) return;
  FChecking = true;
  struct Done {
    bool& f;
    ~Done() { f = false; }
  } done{FChecking};
  for (auto* l : std::vector<TBasicActionLink*>(FClients))
    if (auto* al = dynamic_cast<TActionLink*>(l)) al->SetChecked(Value);
  FChecked = Value;
  // Group 0 means no exclusivity, and an action without a list has no siblings to clear.
  // Unchecking skips this block, so a group may end up with nothing checked.
  if (Value && FGroupIndex > 0 && ActionList()) {
    for (int i = 0; i < ActionList()->ActionCount(); ++i) {
      auto* a = dynamic_cast<TCustomAction*>(ActionList()->Actions(i));
      // Passing false cannot start another round, since the group block needs true. With A checked
      // in group 1, checking B in group 1 calls A's SetChecked(false) and stops there.
      if (a && a != this && a->FGroupIndex == FGroupIndex) a->SetChecked(false);
    }
  }
  Change();
}

void TCustomAction::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  for (auto* l : std::vector<TBasicActionLink*>(FClients))
    if (auto* al = dynamic_cast<TActionLink*>(l)) al->SetEnabled(Value);
  FEnabled = Value;
  Change();
}

void TCustomAction::SetVisible(bool Value) {
  if (Value == FVisible) return;
  for (auto* l : std::vector<TBasicActionLink*>(FClients))
    if (auto* al = dynamic_cast<TActionLink*>(l)) al->SetVisible(Value);
  FVisible = Value;
  Change();
}

void TCustomAction::SetHint(const AnsiString& Value) {
  if (Value == FHint) return;
  for (auto* l : std::vector<TBasicActionLink*>(FClients))
    if (auto* al = dynamic_cast<TActionLink*>(l)) al->SetHint(Value);
  FHint = Value;
  Change();
}

void TCustomAction::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  for (auto* l : std::vector<TBasicActionLink*>(FClients))
    if (auto* al = dynamic_cast<TActionLink*>(l)) al->SetImageIndex(Value);
  FImageIndex = Value;
  Change();
}

void TCustomAction::SetShortCut(TShortCut Value) {
  if (Value == FShortCut) return;
  for (auto* l : std::vector<TBasicActionLink*>(FClients))
    if (auto* al = dynamic_cast<TActionLink*>(l)) al->SetShortCut(Value);
  FShortCut = Value;
  Change();
}

void TCustomAction::SetHelpContext(int Value) {
  if (Value == FHelpContext) return;
  for (auto* l : std::vector<TBasicActionLink*>(FClients))
    if (auto* al = dynamic_cast<TActionLink*>(l)) al->SetHelpContext(Value);
  FHelpContext = Value;
  Change();
}

void TCustomAction::SetGroupIndex(int Value) {
  if (Value == FGroupIndex) return;
  for (auto* l : std::vector<TBasicActionLink*>(FClients))
    if (auto* al = dynamic_cast<TActionLink*>(l)) al->SetGroupIndex(Value);
  FGroupIndex = Value;
  // The checked state must be applied again so that siblings in the new group are unchecked.
  // FChecked is cleared first because SetChecked(true) would otherwise see an equal value and
  // return.
  if (FChecked && Value > 0) {
    FChecked = false;
    SetChecked(true);
  }
  Change();
}

bool TCustomAction::Execute() {
  // Refreshes the state first, so the Enabled test below does not use a stale value.
  Update();
  if (!FEnabled) return false;
  // The toggle comes before the handlers, which therefore see the new state. A checked action in a
  // group stays checked: executing it again in group 1 changes nothing, while in group 0 it would
  // be unchecked.
  if (FAutoCheck && !(FChecked && FGroupIndex > 0)) SetChecked(!FChecked);
  return TContainedAction::Execute();
}

// An assigned OnUpdate counts as handled even if it leaves Enabled alone, so the automatic
// disabling applies only when the whole chain declined.
bool TCustomAction::Update() {
  bool handled = TContainedAction::Update();
  if (!handled && FDisableIfNoHandler && !OnExecute) {
    // Nobody updates it and nothing would run: show it disabled.
    SetEnabled(false);
  }
  return handled;
}

// The hint a client is about to show (already cut to its short part) is
// kept: the action's own Hint reached the client through its link.
bool TCustomAction::DoHint(AnsiString& HintStr) {
  bool canShow = true;
  // The handler may rewrite HintStr in place or veto the hint through canShow. Without a handler
  // the hint is shown as it came.
  if (OnHint) OnHint(HintStr, canShow);
  return canShow;
}

// ---------------------------------------------------------------------------
// TCustomActionList

TCustomActionList::TCustomActionList(TComponent* AOwner) : TComponent(AOwner) {
  ActionListRegistry().push_back(this);
}

// The actions are not deleted, only detached. Their FActionList is nulled directly, without
// RemoveAction, so OnChange does not fire from a list that is going away.
TCustomActionList::~TCustomActionList() {
  auto& r = ActionListRegistry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
  for (TContainedAction* a : std::vector<TContainedAction*>(FActions)) a->FActionList = nullptr;
  FActions.clear();
}

TContainedAction* TCustomActionList::Actions(int Index) const {
  // The range check comes before the cast to an unsigned index. A negative index or one equal to
  // the count throws EListError.
  if (Index < 0 || Index >= ActionCount()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FActions[std::size_t(Index)];
}

void TCustomActionList::SetImages(TCustomImageList* Value) {
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (Value) Value->FreeNotification(this);
}

// Entering asSuspendedEnabled forces each custom action on. The earlier Enabled values are not
// saved, so leaving the state does not bring them back.
void TCustomActionList::SetState(TActionListState Value) {
  if (Value == FState) return;
  FState = Value;
  if (Value == asSuspendedEnabled)
    for (TContainedAction* a : FActions)
      if (auto* ca = dynamic_cast<TCustomAction*>(a)) ca->SetEnabled(true);
}

// Does not check for duplicates or for an earlier list. SetActionList does both, so actions should
// join through it.
void TCustomActionList::AddAction(TContainedAction* Action) {
  FActions.push_back(Action);
  Action->FActionList = this;
  Action->FreeNotification(this);
  if (OnChange) OnChange(this);
}

// An action that is not in the list is ignored without firing OnChange, so a repeated removal does
// no harm.
void TCustomActionList::RemoveAction(TContainedAction* Action) {
  auto it = std::find(FActions.begin(), FActions.end(), Action);
  if (it == FActions.end()) return;
  FActions.erase(it);
  Action->FActionList = nullptr;
  if (OnChange) OnChange(this);
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) FImages = nullptr;
  if (auto* a = dynamic_cast<TContainedAction*>(AComponent)) RemoveAction(a);
}

bool TCustomActionList::ExecuteAction(TBasicAction* Action) {
  // Returning true swallows the command, which is how asSuspended keeps actions from running. In
  // asSuspendedEnabled the result is false: the list's own handler is skipped, but the action goes
  // on to the Application and its own OnExecute.
  if (FState != asNormal) return FState == asSuspended;
  bool handled = false;
  if (OnExecute) OnExecute(Action, handled);
  return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* Action) {
  // Both suspended states claim the update, which ends the chain before any handler runs. That
  // also keeps the Enabled values forced by asSuspendedEnabled from being changed by update
  // handlers.
  if (FState != asNormal) return true;
  bool handled = false;
  if (OnUpdate) OnUpdate(Action, handled);
  return handled;
}

bool TCustomActionList::IsShortCut(TShortCut ShortCut) {
  // Zero stands for no shortcut. Without this test it would match the actions that have none.
  if (ShortCut == 0 || FState != asNormal) return false;
  for (TContainedAction* a : std::vector<TContainedAction*>(FActions)) {
    auto* ca = dynamic_cast<TCustomAction*>(a);
    if (!ca || ca->ShortCut() != ShortCut) continue;
    // Handlers get the chance to refresh Enabled and Visible before they are tested.
    ca->Update();
    // The first action with this shortcut decides. If it is disabled or hidden the search ends,
    // and a later action with the same shortcut is not tried.
    if (!ca->Enabled() || !ca->Visible()) return false;
    ca->Execute();
    // The key counts as used whatever Execute returned.
    return true;
  }
  return false;
}

void TCustomActionList::UpdateActions() {
  if (FState != asNormal) return;
  // Works on a copy because an update handler may add or remove actions, which would invalidate
  // iteration over FActions.
  for (TContainedAction* a : std::vector<TContainedAction*>(FActions)) a->Update();
}

void TCustomActionList::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // Reports just the actions owned by Root, in list order. An action in this list with another
  // owner is skipped.
  for (TContainedAction* a : FActions)
    if (a->Owner() == Root) Proc(a);
}

void TCustomActionList::SetChildOrder(TComponent* Child, int Order) {
  if (auto* a = dynamic_cast<TContainedAction*>(Child)) a->SetIndex(Order);
}

// ---------------------------------------------------------------------------
// standard MDI window actions

TWindowAction::TWindowAction(TComponent* AOwner) : TAction(AOwner) { SetDisableIfNoHandler(false); }

void TWindowAction::SetForm(TCustomForm* Value) {
  if (Value == FForm) return;
  if (FForm) FForm->RemoveFreeNotification(this);
  FForm = Value;
  if (Value) Value->FreeNotification(this);
}

void TWindowAction::Notification(TComponent* AComponent, TOperation Operation) {
  TAction::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FForm) FForm = nullptr;
}

// A form set explicitly takes precedence. If it is not an MDI form the result is null, with no
// second try on the main form.
TCustomForm* TWindowAction::TargetForm() const {
  TCustomForm* f = FForm;
  if (!f && Application) f = Application->MainForm();
  if (f && f->FormStyle() == fsMDIForm) return f;
  return nullptr;
}

bool TWindowAction::HandlesTarget(TObject* Target) {
  auto* f = dynamic_cast<TCustomForm*>(Target);
  return f && f->FormStyle() == fsMDIForm;
}

// Enabled follows the target's MDI child count, so the window commands go grey when no child is
// open.
void TWindowAction::UpdateTarget(TObject* Target) {
  auto* f = dynamic_cast<TCustomForm*>(Target);
  SetEnabled(f && f->MDIChildCount() > 0);
}

bool TWindowAction::Update() {
  if (TContainedAction::Update()) return true;
  TCustomForm* f = TargetForm();
  SetEnabled(f && f->MDIChildCount() > 0);
  // Returns true even when no target was found, because the Enabled state has been settled here
  // either way.
  return true;
}

bool TWindowAction::Execute() {
  // The usual chain goes first, so an assigned OnExecute or a list handler that reports handled
  // replaces the built-in Act.
  if (TContainedAction::Execute()) return true;
  TCustomForm* f = TargetForm();
  // The count is read again at this point, so Act gets an MDI form with at least one child.
  if (!f || f->MDIChildCount() == 0) return false;
  Act(f);
  return true;
}

TWindowClose::TWindowClose(TComponent* AOwner) : TWindowAction(AOwner) { SetCaption("C&lose"); }
void TWindowClose::Act(TCustomForm* Form) {
  // With no active child nothing is closed, though Execute still reports true.
  if (TCustomForm* c = Form->ActiveMDIChild()) c->Close();
}
TWindowCascade::TWindowCascade(TComponent* AOwner) : TWindowAction(AOwner) { SetCaption("&Cascade"); }
void TWindowCascade::Act(TCustomForm* Form) { Form->Cascade(); }
TWindowTileHorizontal::TWindowTileHorizontal(TComponent* AOwner) : TWindowAction(AOwner) { SetCaption("Tile &Horizontally"); }
void TWindowTileHorizontal::Act(TCustomForm* Form) {
  // The mode is set before tiling and stays on the form afterwards.
  Form->SetTileMode(tbHorizontal);
  Form->Tile();
}
TWindowTileVertical::TWindowTileVertical(TComponent* AOwner) : TWindowAction(AOwner) { SetCaption("&Tile Vertically"); }
void TWindowTileVertical::Act(TCustomForm* Form) {
  Form->SetTileMode(tbVertical);
  Form->Tile();
}
TWindowMinimizeAll::TWindowMinimizeAll(TComponent* AOwner) : TWindowAction(AOwner) { SetCaption("&Minimize All"); }
void TWindowMinimizeAll::Act(TCustomForm* Form) {
  // The children are listed in z-order, which each minimising changes (the
  // next child comes to the top): take the list once, before the first.
  std::vector<TCustomForm*> children;
  // Collected from the highest index down: three children are minimised in the order 2, 1, 0.
  for (int i = Form->MDIChildCount() - 1; i >= 0; --i) children.push_back(Form->MDIChildren(i));
  for (TCustomForm* c : children) c->SetWindowState(wsMinimized);
}
TWindowArrange::TWindowArrange(TComponent* AOwner) : TWindowAction(AOwner) { SetCaption("&Arrange"); }
void TWindowArrange::Act(TCustomForm* Form) { Form->ArrangeIcons(); }

// ---------------------------------------------------------------------------
// registration

void InitActnListProps() {
  static bool done = false;
  if (done) return;
  // Set before the registration work, so a repeated or nested call returns at once and nothing is
  // registered twice.
  done = true;
  RegisterClasses({TBasicAction::StaticClass(), TContainedAction::StaticClass(), TCustomAction::StaticClass(),
                   TAction::StaticClass(), TCustomActionList::StaticClass(), TActionList::StaticClass(),
                   TWindowAction::StaticClass(), TWindowClose::StaticClass(), TWindowCascade::StaticClass(),
                   TWindowTileHorizontal::StaticClass(), TWindowTileVertical::StaticClass(),
                   TWindowMinimizeAll::StaticClass(), TWindowArrange::StaticClass()});
  RegisterProps<TBasicAction>([](TPropBuilder<TBasicAction>& p) {
    // The event is read and written straight through the member pointer, whereas properties with a
    // setter go through it so that links and lists are told.
    p.Prop("OnExecute", &TBasicAction::OnExecute, &TBasicAction::OnExecute);
    p.Prop("OnUpdate", &TBasicAction::OnUpdate, &TBasicAction::OnUpdate);
  });
  RegisterProps<TContainedAction>([](TPropBuilder<TContainedAction>& p) {
    p.Prop("Category", &TContainedAction::Category, &TContainedAction::SetCategory);
  });
  RegisterProps<TCustomAction>([](TPropBuilder<TCustomAction>& p) {
    p.Prop("AutoCheck", &TCustomAction::AutoCheck, &TCustomAction::SetAutoCheck).Default(false);
    p.Prop("OnHint", &TCustomAction::OnHint, &TCustomAction::OnHint);
    p.Prop("Caption", &TCustomAction::Caption, &TCustomAction::SetCaption);
    p.Prop("Checked", &TCustomAction::Checked, &TCustomAction::SetChecked).Default(false);
    p.Prop("Enabled", &TCustomAction::Enabled, &TCustomAction::SetEnabled).Default(true);
    p.Prop("GroupIndex", &TCustomAction::GroupIndex, &TCustomAction::SetGroupIndex).Default(0);
    p.Prop("HelpContext", &TCustomAction::HelpContext, &TCustomAction::SetHelpContext).Default(0);
    p.Prop("Hint", &TCustomAction::Hint, &TCustomAction::SetHint);
    p.Prop("ImageIndex", &TCustomAction::ImageIndex, &TCustomAction::SetImageIndex).Default(-1);
    // The shortcut is exposed as an int, so the two lambdas convert between it and TShortCut.
    // Writing still passes through SetShortCut and reaches the links.
    p.Prop("ShortCut", [](TCustomAction* a) { return int(a->ShortCut()); },
           [](TCustomAction* a, int v) { a->SetShortCut(TShortCut(v)); })
        .Default(0);
    p.Prop("Visible", &TCustomAction::Visible, &TCustomAction::SetVisible).Default(true);
  });
  RegisterProps<TWindowAction>([](TPropBuilder<TWindowAction>& p) {
    p.Prop("Form", &TWindowAction::Form, &TWindowAction::SetForm);
  });
  RegisterProps<TCustomActionList>([](TPropBuilder<TCustomActionList>& p) {
    p.Prop("Images", &TCustomActionList::Images, &TCustomActionList::SetImages);
    p.Prop("State", &TCustomActionList::State, &TCustomActionList::SetState).Default(asNormal);
    p.Prop("OnChange", &TCustomActionList::OnChange, &TCustomActionList::OnChange);
    p.Prop("OnExecute", &TCustomActionList::OnExecute, &TCustomActionList::OnExecute);
    p.Prop("OnUpdate", &TCustomActionList::OnUpdate, &TCustomActionList::OnUpdate);
  });
}
