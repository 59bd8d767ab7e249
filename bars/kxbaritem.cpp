// Items: the commands of the bar library, their shared state, click path and
// action support; and the link of an item to a platform action.
#include <algorithm>

#include "bars/kxbar.h"
#include "bars/kxbarcustomize.h"
#include "bars/kxbarpopup.h"
#include "platform/rtl/strings.h"

// The manager comes from the owner when that is a form, otherwise from kxBarGetManager(0). Both
// lookups can give null, and the item then lives without a manager, which is why the other methods
// test FBarManager before using it.
TkxBarItem::TkxBarItem(TComponent* AOwner) : TComponent(AOwner) {
  TkxBarManager* m = nullptr;
  if (auto* form = dynamic_cast<TCustomForm*>(AOwner)) m = kxBarGetManagerByForm(form);
  if (!m) m = kxBarGetManager(0);
  FBarManager = m;
  if (m) m->AddItem(this);
  FGlyph = std::make_unique<TBitmap>();
  FGlyph->OnChange = TNotifyEvent(this, &TkxBarItem::DoGlyphChanged);
}

// The order matters. OnDestroy runs first, while links, manager and glyph still exist, and its
// exceptions are handled here because one leaving a destructor would end the program. The links go
// before the manager is left, since LinksClear uses FBarManager to lock updates. The object links
// are cleared last; Click holds one of them to learn whether the item survived its handler.
TkxBarItem::~TkxBarItem() {
  try {
    if (OnDestroy) OnDestroy(this);
  } catch (...) {
    if (Application) Application->HandleException(this);
  }
  kxBarRemoveTempItem(this);
  LinksClear();
  if (FBarManager) {
    FBarManager->RemoveItem(this);
    // The customizing window's lists drop the item.
    kxBarCustomizingFormItemDestroyed();
  }
  FBarManager = nullptr;
  if (FActionLink) FActionLink->SetAction(nullptr);
  FActionLink.reset();
  FGlyph.reset();
  uxClearObjectLinks(this);
}

// ---------------------------------------------------------------------------
// settings

void TkxBarItem::SetBarManager(TkxBarManager* Manager) {
  if (Manager == FBarManager) return;
  // The item leaves the old manager before it joins the new one, so it is never registered with
  // both. Null is accepted and leaves the item without a manager.
  if (FBarManager) FBarManager->RemoveItem(this);
  FBarManager = Manager;
  if (FBarManager) FBarManager->AddItem(this);
  BarManagerChanged();
}

bool TkxBarItem::IsCustomizing() const { return FBarManager && FBarManager->IsCustomizingOrDesigning(); }

void TkxBarItem::SetAlign(TkxBarItemAlign Value) {
  if (Value == FAlign) return;
  FAlign = Value;
  AlignChanged();
}

void TkxBarItem::AlignChanged() {
  for (TkxBarItemLink* l : FLinks)
    if (l->Control()) l->Control()->AlignChanged();
}

void TkxBarItem::SetCaption(const AnsiString& Value) {
  if (Value == FCaption) return;
  // Decided before FCaption changes, because HintFollowsCaption compares the hint with the old
  // caption. An empty hint follows too. Items with sub-item links never follow, nor does a caption
  // copied by ActionChange, which sets the hint itself.
  bool follows = !FActionCopying && !SubItemLinks() && (FHint.empty() || HintFollowsCaption());
  FCaption = Value;
  // While loading only the caption is stored: the hint stays as it is and no control is told.
  if (IsLoading()) return;
  if (follows) {
    AnsiString shortHint = GetHintText();
    // Only the short part is replaced. With caption "&Open..." and hint "Open|Opens a file", the
    // new caption "&Close" gives "Close|Opens a file".
    bool hasLong = AnsiPos("|", FHint) != 0;
    FHint = hasLong ? shortHint + "|" + GetLongHint(FHint) : shortHint;
  }
  CaptionChanged();
}

// While loading the value is taken unchecked. Afterwards an index outside the manager's categories
// is silently ignored: with three categories only 0 to 2 are accepted, so a negative category
// can't be set here.
void TkxBarItem::SetCategory(int Value) {
  if (IsLoading()) {
    FCategory = Value;
    return;
  }
  if (!FBarManager || Value < 0 || Value >= FBarManager->Categories()->Count()) return;
  FCategory = Value;
  if (FBarManager) FBarManager->DesignerModified();
  if (!kxBarDesignCommandRunning()) kxBarCustomizingFormSelectItem(this, false);
}

// During customizing, an item with a category of 0 or more reports true whatever FEnabled holds.
// Code that needs the real setting must read FEnabled, as AssignTo does.
bool TkxBarItem::Enabled() const {
  if (FBarManager && FBarManager->IsCustomizing() && FCategory >= 0) return true;
  return FEnabled;
}

void TkxBarItem::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  if (!IsLoading()) EnabledChanged();
}

void TkxBarItem::SetVisible(TkxBarItemVisible Value) {
  // A value set while loading is only parked in FDeferredVisible; FVisible and the controls stay
  // unchanged until ApplyLoadedVisible takes it over.
  if (IsLoading()) {
    FDeferredVisible = Value;
    return;
  }
  if (Value == FVisible) return;
  FVisible = Value;
  // Kept equal to FVisible, so that a later ApplyLoadedVisible finds no difference and can't bring
  // back an older value.
  FDeferredVisible = Value;
  VisibleChanged();
}

void TkxBarItem::ApplyLoadedVisible() {
  TkxBarItemVisible v = FDeferredVisible;
  if (v == FVisible) return;
  FVisible = v;
  VisibleChanged();
}

void TkxBarItem::SetShortCut(TShortCut Value) {
  if (Value == FShortCut) return;
  FShortCut = Value;
  if (!IsLoading()) ShortCutChanged();
}

void TkxBarItem::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  GlyphChanged();
}

TCustomImageList* TkxBarItem::GetImages() const { return FBarManager ? FBarManager->Images() : nullptr; }

// ---------------------------------------------------------------------------
// state

TkxBarItemLink* TkxBarItem::CurItemLink() const {
  // An item can have several links; the current one is the first whose control is the selected
  // control of its parent. Null when none is selected.
  for (TkxBarItemLink* l : FLinks) {
    TkxBarItemControl* c = l->Control();
    if (c && c->Parent() && c->Parent()->SelectedControl() == c) return l;
  }
  return nullptr;
}

void TkxBarItem::AddLink(TkxBarItemLink* Link) {
  // A link is entered once, so adding it again does nothing and each notification loop reaches it
  // a single time.
  if (std::find(FLinks.begin(), FLinks.end(), Link) == FLinks.end()) FLinks.push_back(Link);
}

void TkxBarItem::RemoveLink(TkxBarItemLink* Link) { std::erase(FLinks, Link); }

void TkxBarItem::LinksClear() {
  if (FLinks.empty()) return;
  // Updates are locked only if at least one link sits on a toolbar whose bar isn't locked already.
  bool lock = false;
  for (TkxBarItemLink* l : FLinks) {
    auto* t = dynamic_cast<TkxBarControl*>(l->BarControl());
    if (t && t->Bar() && !t->Bar()->LockUpdate()) lock = true;
  }
  // The manager's earlier lock state is put back afterwards, not simply switched off, so a lock
  // held by a caller survives this method.
  bool saved = FBarManager ? FBarManager->LockedUpdate() : false;
  if (lock && FBarManager && !FBarManager->IsDestroying()) FBarManager->LockUpdate(true);
  try {
    while (!FLinks.empty()) {
      // The link is taken off the list before it is freed. The loop therefore ends whether or not
      // freeing calls RemoveLink, which does nothing for an absent link, and no iterator is held
      // that a shrinking list could invalidate.
      TkxBarItemLink* l = FLinks.back();
      FLinks.pop_back();
      l->Free();
    }
  } catch (...) {
    if (lock && FBarManager && !FBarManager->IsDestroying()) FBarManager->LockUpdate(saved);
    throw;
  }
  if (lock && FBarManager && !FBarManager->IsDestroying()) FBarManager->LockUpdate(saved);
}

// ivAlways needs CanBeVisible unless customizing is on, ivInCustomizing holds only during
// customizing, and any other value makes the item unavailable.
bool TkxBarItem::IsAvailable() const {
  bool customizing = IsCustomizing();
  if (FVisible == ivAlways) return CanBeVisible() || customizing;
  return FVisible == ivInCustomizing && customizing;
}

// Only the first ampersand and the first three dots are removed: "Save &As..." becomes "Save As",
// and "A && B" becomes "A & B".
AnsiString TkxBarItem::GetHintText() const {
  AnsiString s = FCaption;
  std::size_t amp = s.find('&');
  if (amp != AnsiString::npos) s.erase(amp, 1);
  std::size_t dots = s.find("...");
  if (dots != AnsiString::npos) s.erase(dots, 3);
  return s;
}

bool TkxBarItem::HintFollowsCaption() const {
  return GetShortHint(FHint) == GetHintText();
}

bool TkxBarItem::IsImageAssigned() const {
  TCustomImageList* images = GetImages();
  return images && FImageIndex >= 0 && FImageIndex < images->Count();
}

// ---------------------------------------------------------------------------
// notifications to the controls of the links

namespace {

// A link whose control shows an item, with the link whose settings it shows.
struct TShowingLink {
  // The control of Link gets the notification, while the UserDefine set of Shown decides whether
  // it is needed. For the item's own links both are the same.
  TkxBarItemLink* Link;
  TkxBarItemLink* Shown;
};

// The item's own links, and the rows of the open quick-customizing menu that
// stand for one of them: those are links of another item, and show the
// caption, glyph and shortcut of the link they stand for.
std::vector<TShowingLink> ShowingLinks(const TkxBarItem* Item) {
  // The result is a separate list, so callers can notify controls even if that changes FLinks.
  // When the item is itself the quick-customizing item its rows are already in as own links, so
  // the second loop is skipped.
  std::vector<TShowingLink> r;
  for (int i = 0; i < Item->LinkCount(); ++i) r.push_back({Item->Links(i), Item->Links(i)});
  TkxBarQuickControl* q = kxBarGetQuickControl();
  TkxBarItem* rows = q ? q->QuickCustItem() : nullptr;
  if (rows && rows != Item)
    for (int i = 0; i < rows->LinkCount(); ++i)
      if (TkxBarItemLink* shown = rows->Links(i)->OriginalLink(); shown && shown->Item() == Item)
        r.push_back({rows->Links(i), shown});
  return r;
}

}  // namespace

void TkxBarItem::CaptionChanged() {
  // A link with its own caption keeps showing that one, so its control isn't told.
  for (const TShowingLink& l : ShowingLinks(this))
    if (l.Link->Control() && !l.Shown->UserDefine().Contains(udCaption)) l.Link->Control()->CaptionChanged();
}

void TkxBarItem::EnabledChanged() {
  // Runs over a copy, because a control's reaction may add or remove links and so invalidate
  // iterators into FLinks.
  for (TkxBarItemLink* l : std::vector<TkxBarItemLink*>(FLinks))
    if (l->Control()) l->Control()->EnabledChanged();
}

void TkxBarItem::GlyphChanged() {
  for (const TShowingLink& l : ShowingLinks(this))
    if (l.Link->Control() && !l.Shown->UserDefine().Contains(udGlyph)) l.Link->Control()->GlyphChanged();
}

void TkxBarItem::ShortCutChanged() {
  for (const TShowingLink& l : ShowingLinks(this))
    if (l.Link->Control()) l.Link->Control()->ShortCutChanged();
}

void TkxBarItem::RepaintControls() {
  for (TkxBarItemLink* l : std::vector<TkxBarItemLink*>(FLinks)) {
    TkxBarItemControl* c = l->Control();
    if (!c) continue;
    TCustomkxBarControl* p = c->Parent();
    // While a bar is in menu mode, the selected control of an active toolbar is left out of the
    // repaint. IsMenuWindow must be tested before the cast, which is valid only for a window that
    // is a TkxBarControl.
    if (p && p->Active() && !p->IsMenuWindow() && p->SelectedControl() == c &&
        static_cast<TkxBarControl*>(p)->BarManager()->HasBarInMenuMode())
      continue;
    c->Repaint();
  }
}

void TkxBarItem::RebuildWindows() {
  // A rebuild may close other windows (a toolbar's rebuild closes its open
  // menus), so the next window is looked up again among the links each time.
  std::vector<TCustomkxBarControl*> done;
  // Each window is rebuilt at most once, however many links it holds: three links on two windows
  // give two rebuilds. The loop ends when every window is done or skipped.
  for (;;) {
    TCustomkxBarControl* next = nullptr;
    for (TkxBarItemLink* l : FLinks) {
      TCustomkxBarControl* w = l->BarControl();
      if (!w || std::find(done.begin(), done.end(), w) != done.end()) continue;
      // The active window in which this item is selected isn't rebuilt.
      if (w->Active() && l->Control() && w->SelectedControl() == l->Control()) continue;
      next = w;
      break;
    }
    if (!next) break;
    // Entered before the rebuild, so the window isn't picked again. The list is only compared by
    // address, so it may hold windows that have since closed.
    done.push_back(next);
    next->Rebuild();
  }
}

void TkxBarItem::VisibleChanged() {
  if (IsDesigning() || !FBarManager) return;
  // All links change under one lock, and the earlier state returns on both the normal and the
  // exception path, so a caller's lock is kept.
  bool saved = FBarManager->LockedUpdate();
  FBarManager->LockUpdate(true);
  try {
    for (TkxBarItemLink* l : std::vector<TkxBarItemLink*>(FLinks)) {
      if (TkxBarItemLinks* list = l->Owner()) list->RefreshLists();
      if (IsAvailable()) {
        l->MarkUsed(false);
        l->CreateControl();
        if (l->Control()) l->Control()->VisibleChanged();
      } else {
        // An unavailable item's link moves to the end of its list, and its control hears of the
        // change before it is destroyed. The link itself stays, so CreateControl can bring the
        // control back later.
        l->MoveToEnd();
        if (TkxBarItemControl* c = l->Control()) {
          c->VisibleChanged();
          l->DestroyControl();
        }
      }
    }
  } catch (...) {
    FBarManager->LockUpdate(saved);
    throw;
  }
  FBarManager->LockUpdate(saved);
  FBarManager->ItemChangedInCustomizing(this);
}

// ---------------------------------------------------------------------------
// clicks

void TkxBarItem::DirectClick() {
  // Click tests only Enabled; this entry asks CanClicked first.
  if (CanClicked()) Click();
}

void TkxBarItem::Click() {
  if (!Enabled()) return;
  // A handler run by DoClickItem may destroy the item. The object link outlives it, and its Ref
  // tells whether DoClick may still touch the members. The link is removed after the catch, so
  // both paths release it.
  TuxObjectLink* self = uxAddObjectLink(this);
  try {
    if (FBarManager) FBarManager->DoClickItem(this);
    if (self->Ref) DoClick();
  } catch (...) {
    if (Application) Application->HandleException(this);
  }
  uxRemoveObjectLink(self);
}

void TkxBarItem::DoClick() {
  TBasicAction* action = Action();
  // ActionChange copies the action's OnExecute into OnClick. When the two are equal the click goes
  // through the action link, so the action itself executes; a different OnClick takes its place.
  // At design time the action isn't executed.
  if (OnClick && (!action || !(OnClick == action->OnExecute))) {
    OnClick(this);
  } else if (!IsDesigning() && FActionLink && action) {
    FActionLink->Execute(this);
  }
}

// ---------------------------------------------------------------------------
// actions

TBasicAction* TkxBarItem::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

void TkxBarItem::SetAction(TBasicAction* Value) {
  if (Value == Action()) return;
  // Removing the action drops only the link; values copied from it earlier stay in the item.
  if (!Value) {
    if (FActionLink) FActionLink->SetAction(nullptr);
    FActionLink.reset();
    return;
  }
  // An action still loading is copied with CheckDefaults on, so values the item already has win
  // over the action's. Designer notification is off meanwhile and then returns to its earlier
  // state.
  bool loading = Value->ComponentState().Contains(csLoading);
  bool savedNotice = FBarManager ? FBarManager->DesignerNotificationEnabled() : true;
  if (loading && FBarManager) FBarManager->SetDesignerNotificationEnabled(false);
  if (!FActionLink) FActionLink = std::make_unique<TkxBarItemActionLink>(this);
  FActionLink->SetAction(Value);
  FActionLink->OnChange = TNotifyEvent(this, &TkxBarItem::ActionLinkChanged);
  ActionChange(Value, loading);
  // Asks for the opRemove notice on which Notification clears the action, so the link doesn't keep
  // a pointer to a destroyed one.
  Value->FreeNotification(this);
  if (loading && FBarManager) FBarManager->SetDesignerNotificationEnabled(savedNotice);
}

void TkxBarItem::ActionLinkChanged(TObject* Sender) {
  if (FActionLink && Sender == FActionLink.get()) ActionChange(FActionLink->Action(), false);
}

// With CheckDefaults, only properties still at their default are taken over: an item with caption
// "Print" and image index -1, given an action with "Output" and 5, keeps "Print" and takes 5.
// Without it everything is overwritten. Anything but a TCustomAction is ignored.
void TkxBarItem::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* a = dynamic_cast<TCustomAction*>(Sender);
  if (!a) return;
  // Keeps SetCaption from deriving a hint of its own. It must be reset on an exception too, or
  // hints would stop following captions for good.
  FActionCopying = true;
  try {
    if (!CheckDefaults || FCaption.empty()) SetCaption(a->Caption());
    if (!CheckDefaults || !GetDown()) SetDown(a->Checked());
    if (!CheckDefaults || FEnabled) SetEnabled(a->Enabled());
    if (!CheckDefaults || FHelpContext == 0) SetHelpContext(a->HelpContext());
    if (!CheckDefaults || FHint.empty()) SetHint(a->Hint());
    if (!CheckDefaults || FImageIndex == -1) SetActionImageIndex(a->ImageIndex());
    if (!CheckDefaults || FShortCut == 0) SetShortCut(a->ShortCut());
    // An action's visibility has two states, so this yields ivAlways or ivNever, never
    // ivInCustomizing.
    if (!CheckDefaults || FVisible == ivAlways) SetVisible(a->Visible() ? ivAlways : ivNever);
    if (!CheckDefaults || !OnClick) OnClick = a->OnExecute;
  } catch (...) {
    FActionCopying = false;
    throw;
  }
  FActionCopying = false;
}

void TkxBarItem::AssignTo(TPersistent* Dest) {
  auto* a = dynamic_cast<TCustomAction*>(Dest);
  if (!a) {
    TComponent::AssignTo(Dest);
    return;
  }
  a->SetCaption(FCaption);
  a->SetChecked(GetDown());
  a->SetEnabled(FEnabled);
  a->SetHelpContext(FHelpContext);
  a->SetHint(FHint);
  a->SetImageIndex(FImageIndex);
  a->SetShortCut(FShortCut);
  // ivInCustomizing has no counterpart in an action, so the action's Visible is then left
  // unchanged.
  if (FVisible == ivNever) a->SetVisible(false);
  else if (FVisible == ivAlways) a->SetVisible(true);
  a->OnExecute = OnClick;
}

// A property that still matches the action needn't be stored with the item, because Loaded fills
// defaults from the action again. Without an action link the value is always stored.
bool TkxBarItem::IsCaptionStored() const { return !FActionLink || !FActionLink->IsCaptionLinked(); }
bool TkxBarItem::IsEnabledStored() const { return !FActionLink || !FActionLink->IsEnabledLinked(); }
bool TkxBarItem::IsHelpContextStored() const { return !FActionLink || !FActionLink->IsHelpContextLinked(); }
bool TkxBarItem::IsHintStored() const { return !FActionLink || !FActionLink->IsHintLinked(); }
bool TkxBarItem::IsImageIndexStored() const { return !FActionLink || !FActionLink->IsImageIndexLinked(); }
bool TkxBarItem::IsShortCutStored() const { return !FActionLink || !FActionLink->IsShortCutLinked(); }
bool TkxBarItem::IsVisibleStored() const { return !FActionLink || !FActionLink->IsVisibleLinked(); }
bool TkxBarItem::IsOnClickStored() const { return !FActionLink || !FActionLink->IsOnExecuteLinked(); }

// ---------------------------------------------------------------------------
// component

void TkxBarItem::Loaded() {
  TComponent::Loaded();
  // Runs after the item's own properties are read, with CheckDefaults on, so the action fills in
  // only what was left at its default.
  if (TBasicAction* a = Action()) ActionChange(a, true);
}

void TkxBarItem::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == Action()) SetAction(nullptr);
}

void TkxBarItem::ReadState(TReader* Reader) { TComponent::ReadState(Reader); }

void TkxBarItem::SetDescription(const AnsiString& Value) {
  FDescription = Value;
  kxBarCustomizingFormDescriptionChanged(this);
}

void TkxBarItem::SetName(const AnsiString& NewName) {
  TComponent::SetName(NewName);
  if (FBarManager) FBarManager->ItemChangedInCustomizing(this);
  kxBarCustomizingFormItemNameChanged();
}

TComponent* TkxBarItem::GetParentComponent() const { return FBarManager; }

void TkxBarItem::SetParentComponent(TComponent* Value) {
  if (auto* m = dynamic_cast<TkxBarManager*>(Value)) SetBarManager(m);
}

// ---------------------------------------------------------------------------
// the action link

TkxBarItemActionLink::TkxBarItemActionLink(TObject* AClient)
    : TActionLink(AClient), FClient(dynamic_cast<TkxBarItem*>(AClient)) {}

// Null for an action that isn't a TCustomAction; every property except OnExecute then counts as
// not linked.
TCustomAction* TkxBarItemActionLink::CustomAction() const { return dynamic_cast<TCustomAction*>(FAction); }

// Linked means equal by value: once the item's caption differs from the action's, it no longer
// follows the action. The other tests work the same way, with exceptions for hint and visibility.
bool TkxBarItemActionLink::IsCaptionLinked() {
  TCustomAction* a = CustomAction();
  return TActionLink::IsCaptionLinked() && a && FClient->Caption() == a->Caption();
}

bool TkxBarItemActionLink::IsCheckedLinked() {
  TCustomAction* a = CustomAction();
  return TActionLink::IsCheckedLinked() && a && FClient->GetDown() == a->Checked();
}

bool TkxBarItemActionLink::IsEnabledLinked() {
  TCustomAction* a = CustomAction();
  // Compares the stored setting, since Enabled() can report true during customizing for a disabled
  // item.
  return TActionLink::IsEnabledLinked() && a && FClient->StoredEnabled() == a->Enabled();
}

bool TkxBarItemActionLink::IsHelpContextLinked() {
  TCustomAction* a = CustomAction();
  return TActionLink::IsHelpContextLinked() && a && FClient->HelpContext() == a->HelpContext();
}

bool TkxBarItemActionLink::IsHintLinked() {
  TCustomAction* a = CustomAction();
  // A hint derived from the caption counts as linked even if it differs from the action's, so
  // SetHint may replace it.
  return TActionLink::IsHintLinked() && a && (FClient->Hint() == a->Hint() || FClient->HintFollowsCaption());
}

bool TkxBarItemActionLink::IsImageIndexLinked() {
  TCustomAction* a = CustomAction();
  return TActionLink::IsImageIndexLinked() && a && FClient->ImageIndex() == a->ImageIndex();
}

bool TkxBarItemActionLink::IsShortCutLinked() {
  TCustomAction* a = CustomAction();
  return TActionLink::IsShortCutLinked() && a && FClient->ShortCut() == a->ShortCut();
}

bool TkxBarItemActionLink::IsVisibleLinked() {
  TCustomAction* a = CustomAction();
  if (!TActionLink::IsVisibleLinked() || !a) return false;
  // While loading, the value read so far is in the deferred field and Visible isn't up to date.
  TkxBarItemVisible v = FClient->IsLoading() ? FClient->DeferredVisible() : FClient->Visible();
  return kxBarVisibleToItemVisible(a->Visible()) == v;
}

bool TkxBarItemActionLink::IsOnExecuteLinked() {
  // Needs only OnExecute, so it tests FAction directly and works for actions that aren't a
  // TCustomAction.
  return TActionLink::IsOnExecuteLinked() && FAction && FClient->OnClick == FAction->OnExecute;
}

// The link test compares with the action's present value, so this has to run before the action
// stores the new one. If both say "Save" and the action changes to "Store", the item follows; an
// item saying "Save As" keeps its caption. The setters below rely on the same order.
void TkxBarItemActionLink::SetCaption(const AnsiString& Value) {
  if (IsCaptionLinked()) FClient->SetCaption(Value);
}
void TkxBarItemActionLink::SetChecked(bool Value) {
  if (IsCheckedLinked()) FClient->SetDown(Value);
}
void TkxBarItemActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}
void TkxBarItemActionLink::SetHelpContext(int Value) {
  if (IsHelpContextLinked()) FClient->SetHelpContext(Value);
}
void TkxBarItemActionLink::SetHint(const AnsiString& Value) {
  if (IsHintLinked()) FClient->SetHint(Value);
}
void TkxBarItemActionLink::SetImageIndex(int Value) {
  if (IsImageIndexLinked()) FClient->SetActionImageIndex(Value);
}
void TkxBarItemActionLink::SetShortCut(TShortCut Value) {
  if (IsShortCutLinked()) FClient->SetShortCut(Value);
}
void TkxBarItemActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) FClient->SetVisible(kxBarVisibleToItemVisible(Value));
}
void TkxBarItemActionLink::SetOnExecute(const TNotifyEvent& Value) {
  // Moves OnClick along with OnExecute, so the two stay equal and DoClick keeps running the action
  // through its link.
  if (IsOnExecuteLinked()) FClient->OnClick = Value;
}
