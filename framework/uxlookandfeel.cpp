/*
 * Keeps a tree of look-and-feel objects in step with one process-wide root and picks the painter
 * for each. A setter or a master's notice ends in Changed, which refreshes the cached FKind and
 * FNativeStyle, then tells the listeners, so a change at the root travels down level by level to
 * the objects that inherit the value. Colour changes take another path: a hidden window or a
 * direct call to uxSystemPaletteChanged runs the registered notifiers, one of which belongs to
 * each look and feel. uxInitLookAndFeel has to run before controllers are created, since they
 * register with the root only in their constructor.
 */
#include "framework/uxlookandfeel.h"

#include "framework/uxcontrols.h"
#include "framework/uxoffice11.h"
#include "framework/uxpainters.h"

#include "platform/controls/controls.h"
#include "platform/controls/forms.h"
#include "platform/rtl/exceptions.h"
#include "platform/win/messages.h"

#include <algorithm>

// ---- system palette ----
//
// One listener per process, alive while any notifier exists: it holds a
// reference on the Office 2003 colours and owns a hidden window that hears
// WM_SYSCOLORCHANGE.

namespace {
// Pointers in registration order, not owned. Both lists being empty is what marks the first
// acquire and the last release of the listener, so there is no separate count.
std::vector<TuxSystemPaletteChangedNotifier*> PrimaryNotifiers, OtherNotifiers;
HWND ListenerWindow = nullptr;

// Calls DoChanged from the last registered to the first; a notifier freed by
// an earlier call is skipped.
void RunNotifiers(std::vector<TuxSystemPaletteChangedNotifier*>& List) {
  // Handlers may create or free notifiers, which would invalidate iterators into List. One
  // registered during the run is not in the copy and waits for the next change.
  const auto Snapshot = List;
  for (auto It = Snapshot.rbegin(); It != Snapshot.rend(); ++It)
    if (std::find(List.begin(), List.end(), *It) != List.end()) (*It)->DoChanged();
}

void ListenerWndProc(TMessage& Message) {
  struct DefaultHandling {  // runs also when a notifier raised
    TMessage& M;
    ~DefaultHandling() { M.Result = DefWindowProcA(ListenerWindow, M.Msg, M.WParam, M.LParam); }
  } Default{Message};
  if (Message.Msg == WM_SYSCOLORCHANGE) uxSystemPaletteChanged();
}

void CreateListenerWindow() {
  try {
    ListenerWindow = AllocateHWnd(ListenerWndProc);
  } catch (const Exception&) {
    ListenerWindow = nullptr;  // no window manager: changes arrive through uxSystemPaletteChanged only
  }
}

// Must run before the new notifier enters its list: empty lists mean that this is the first one,
// which takes the colour reference.
void AcquireListener() {
  if (!PrimaryNotifiers.empty() || !OtherNotifiers.empty()) {
    // the window manager was started afresh under a living listener: a new window
    if (!ListenerWindow || !IsWindow(ListenerWindow)) CreateListenerWindow();
    return;
  }
  AcquireOffice11Colors();
  CreateListenerWindow();
}

// Must run after the notifier has left its list. Only the last one out destroys the window and
// drops the single colour reference taken by AcquireListener.
void ReleaseListener() {
  if (!PrimaryNotifiers.empty() || !OtherNotifiers.empty()) return;
  if (ListenerWindow && IsWindow(ListenerWindow)) DeallocateHWnd(ListenerWindow);
  ListenerWindow = nullptr;
  ReleaseOffice11ColorsRef();
}

TuxLookAndFeel* Root = nullptr;
// Controllers now registered with the root; when RemoveChangeListener brings it to 0, the root
// falls back to its defaults.
int ControllerCount = 0;
}  // namespace

TuxSystemPaletteChangedNotifier::TuxSystemPaletteChangedNotifier(bool IsPrimary) : FIsPrimary(IsPrimary) {
  AcquireListener();
  (IsPrimary ? PrimaryNotifiers : OtherNotifiers).push_back(this);
}

TuxSystemPaletteChangedNotifier::~TuxSystemPaletteChangedNotifier() {
  auto& L = FIsPrimary ? PrimaryNotifiers : OtherNotifiers;
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
  ReleaseListener();
}

void TuxSystemPaletteChangedNotifier::DoChanged() {
  if (OnPaletteChanged) OnPaletteChanged();
}

void uxSystemPaletteChanged() {
  // The colours are rebuilt first so that handlers reading them see the new ones.
  RebuildOffice11Colors();
  RunNotifiers(PrimaryNotifiers);
  RunNotifiers(OtherNotifiers);
}

int uxButtonStateToThemeState(TuxButtonState State) {
  // Indexed by TuxButtonState, so the order must follow the enum: uxbsDefault (0) gives 5, while
  // uxbsNormal (1) to uxbsDisabled (4) give 1 to 4.
  static const int Table[] = {5, 1, 2, 3, 4};
  return Table[State];
}

// ---- TuxLookAndFeel ----

TuxLookAndFeel::TuxLookAndFeel(TPersistent* AOwner) : FOwner(AOwner) {
  FPaletteNotifier = new TuxSystemPaletteChangedNotifier(false);
  FPaletteNotifier->OnPaletteChanged = [this] { SystemPaletteChanged(); };
  // FMasterLookAndFeel stays null, which means "follow the root". The cached values are copied
  // directly because nothing can be listening yet.
  if (Root) {
    Root->AddChangeListener(this);
    FKind = Root->Kind();
    FNativeStyle = Root->NativeStyle();
  }
}

TuxLookAndFeel* TuxLookAndFeel::CreateRoot() {
  // The root must not attach to an existing root.
  TuxLookAndFeel* Saved = Root;
  // With Root null the constructor skips attaching. The new object is only returned here; the
  // caller stores it in Root.
  Root = nullptr;
  TuxLookAndFeel* R = new TuxLookAndFeel(nullptr);
  R->FIsRoot = true;
  Root = Saved;
  return R;
}

TuxLookAndFeel::~TuxLookAndFeel() {
  // From here Changed does nothing and RemoveChangeListener leaves the list alone, so listeners
  // may call back while they detach.
  FDestroying = true;
  // Tell every inheritor; each re-attaches itself to the root (or its next
  // master), so walk a copy.
  const auto Listeners = FListeners;
  for (IuxMasterLookAndFeelListener* L : Listeners) L->MasterDestroying(this);
  FListeners.clear();
  if (TuxLookAndFeel* M = GetEffectiveMaster()) M->RemoveChangeListener(this);
  delete FPaletteNotifier;
}

void TuxLookAndFeel::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TuxLookAndFeel*>(Source)) {
    BeginChange();
    FOwnKind = S->FOwnKind;
    FOwnNativeStyle = S->FOwnNativeStyle;
    FAssignedValues = S->FAssignedValues;
    // FKind and FNativeStyle still hold the old values here, because only Changed refreshes them.
    // The BeginChange inside this call therefore saves the same values as the one above.
    SetMasterLookAndFeel(S->GetEffectiveMaster());
    EndChange();
  } else {
    TPersistent::Assign(Source);
  }
}

// Clearing a bit keeps the own value stored but unused. With lfFlat assigned under an lfOffice11
// master, clearing lfvsKind gives lfOffice11, and setting it again brings lfFlat back.
void TuxLookAndFeel::SetAssignedValues(TuxLookAndFeelValues Value) {
  Value &= lfvsAll;
  if (Value == FAssignedValues) return;
  BeginChange();
  FAssignedValues = Value;
  EndChange();
}

void TuxLookAndFeel::SetKind(TuxLookAndFeelKind Value) {
  const TuxLookAndFeelKind Old = FKind;
  // Assigning counts even when the value equals the inherited one: listeners hear nothing, but
  // later changes of the master's kind no longer reach this object.
  FAssignedValues |= lfvsKind;
  FOwnKind = Value;
  if (InternalGetKind() != Old) Changed(lfvsKind);
}

void TuxLookAndFeel::SetNativeStyle(bool Value) {
  const bool Old = FNativeStyle;
  FAssignedValues |= lfvsNativeStyle;
  FOwnNativeStyle = Value;
  if (InternalGetNativeStyle() != Old) Changed(lfvsNativeStyle);
}

void TuxLookAndFeel::Reset() { SetAssignedValues(0); }

// Computes the value afresh, whereas Kind() returns the cache. Comparing the two is how the
// setters and EndChange detect a change.
TuxLookAndFeelKind TuxLookAndFeel::InternalGetKind() const {
  return (FAssignedValues & lfvsKind) ? FOwnKind : GetInheritedKind();
}
bool TuxLookAndFeel::InternalGetNativeStyle() const {
  return (FAssignedValues & lfvsNativeStyle) ? FOwnNativeStyle : GetInheritedNativeStyle();
}

TuxLookAndFeelKind TuxLookAndFeel::GetInheritedKind() const {
  if (FIsRoot) return lfUltraFlat;
  TuxLookAndFeel* M = GetEffectiveMaster();
  // Reads the master's cache, which is why Changed must refresh FKind before it calls the
  // listeners.
  return M ? M->Kind() : lfUltraFlat;
}
bool TuxLookAndFeel::GetInheritedNativeStyle() const {
  if (FIsRoot) return false;
  TuxLookAndFeel* M = GetEffectiveMaster();
  return M ? M->NativeStyle() : false;
}

TuxLookAndFeel* TuxLookAndFeel::GetEffectiveMaster() const {
  if (FIsRoot) return nullptr;
  return FMasterLookAndFeel ? FMasterLookAndFeel : Root;
}

void TuxLookAndFeel::SetMasterLookAndFeel(TuxLookAndFeel* Value) {
  if (FIsRoot || Value == this || Value == GetEffectiveMaster()) return;
  // A master chain that leads back to this object would never settle.
  for (TuxLookAndFeel* M = Value; M; M = M->FMasterLookAndFeel)
    if (M == this) return;
  BeginChange();
  // Unregister before FMasterLookAndFeel changes, since GetEffectiveMaster derives the old master
  // from that field. It may be the root even when the field is null.
  if (TuxLookAndFeel* Old = GetEffectiveMaster()) Old->RemoveChangeListener(this);
  FMasterLookAndFeel = Value;
  if (TuxLookAndFeel* New = GetEffectiveMaster()) New->AddChangeListener(this);
  EndChange();
}

TuxLookAndFeelPainterClass TuxLookAndFeel::GetPainter() const { return GetAvailablePainter(0); }

TuxLookAndFeelPainterClass TuxLookAndFeel::GetAvailablePainter(TkxThemeClassKinds Kinds) const {
  // The native painter needs both the setting and an available visual style; otherwise Kind
  // decides, so a control still gets a painter where styles are missing.
  if (NativeStyle() && AreVisualStylesAvailable(Kinds)) return TuxWinXPLookAndFeelPainter::Instance();
  return uxLookAndFeelPainterOfKind(Kind());
}

TuxLookAndFeelPainterClass TuxLookAndFeel::GetAvailablePainterForTheme(TkxThemeClassKind K) const {
  if (NativeStyle() && IsVisualStyleAvailable(K)) return TuxWinXPLookAndFeelPainter::Instance();
  return uxLookAndFeelPainterOfKind(Kind());
}

void TuxLookAndFeel::AddChangeListener(IuxMasterLookAndFeelListener* Listener) {
  if (!Listener) return;
  const bool IsController = dynamic_cast<TuxLookAndFeelController*>(Listener->GetListenerObject()) != nullptr;
  // Controllers are accepted by the root alone, and a listener is entered once, so one removal
  // balances ControllerCount.
  if (IsController && !FIsRoot) return;
  if (std::find(FListeners.begin(), FListeners.end(), Listener) != FListeners.end()) return;
  FListeners.push_back(Listener);
  if (IsController) ++ControllerCount;
}

void TuxLookAndFeel::RemoveChangeListener(IuxMasterLookAndFeelListener* Listener) {
  if (FDestroying) return;
  auto It = std::find(FListeners.begin(), FListeners.end(), Listener);
  if (It == FListeners.end()) return;
  FListeners.erase(It);
  if (FIsRoot && dynamic_cast<TuxLookAndFeelController*>(Listener->GetListenerObject())) {
    // With the last controller gone, the root returns to lfUltraFlat and non-native, and objects
    // inheriting those values follow.
    if (--ControllerCount == 0) Reset();
  }
}

void TuxLookAndFeel::MasterChanged(TuxLookAndFeel* Sender, TuxLookAndFeelValues ChangedValues) {
  SetAssignedValuesFromMaster(Sender, ChangedValues);
}

void TuxLookAndFeel::SetAssignedValuesFromMaster(TuxLookAndFeel*, TuxLookAndFeelValues ChangedValues) {
  // Locally assigned values are masked out. If the master reports 3 (both) and only Kind (1) is
  // assigned here, 2 is passed on; a result of 0 stops the notice at this object.
  Changed(ChangedValues & lfvsAll & ~FAssignedValues);
}

void TuxLookAndFeel::MasterDestroying(TuxLookAndFeel* Sender) {
  if (Sender == FMasterLookAndFeel) {
    // The master's listener list is being torn down: detach without touching it.
    BeginChange();
    FMasterLookAndFeel = nullptr;
    if (TuxLookAndFeel* New = GetEffectiveMaster()) New->AddChangeListener(this);
    EndChange();
  } else {
    // The sender is the root, followed without being set as master. uxDoneLookAndFeel has already
    // cleared Root, so the effective master is null and this call returns at once.
    SetMasterLookAndFeel(nullptr);
  }
}

// Reported as a NativeStyle change although the value may be the same, so that Changed does not
// stop at 0 and OnChanged handlers run.
void TuxLookAndFeel::SystemPaletteChanged() { Changed(lfvsNativeStyle); }

void TuxLookAndFeel::Changed(TuxLookAndFeelValues ChangedValues) {
  if (ChangedValues == 0 || FDestroying) return;
  FKind = InternalGetKind();
  FNativeStyle = InternalGetNativeStyle();
  for (std::size_t I = 0; I < FListeners.size();) {
    const std::size_t Count = FListeners.size();
    FListeners[I]->MasterChanged(this, ChangedValues);
    // A listener that removes itself during the call shifts the next one into slot I, so the index
    // advances only when the count is unchanged.
    if (FListeners.size() == Count) ++I;
  }
  if (OnChanged) OnChanged(this, ChangedValues);
}

// There is one saved set, not a stack: a nested BeginChange overwrites it. Changed must not run
// between the outer and the inner call, or the old values are lost.
void TuxLookAndFeel::BeginChange() {
  FSavedKind = FKind;
  FSavedNativeStyle = FNativeStyle;
}

void TuxLookAndFeel::EndChange() {
  TuxLookAndFeelValues V = 0;
  if (InternalGetKind() != FSavedKind) V |= lfvsKind;
  if (InternalGetNativeStyle() != FSavedNativeStyle) V |= lfvsNativeStyle;
  Changed(V);
}

// ---- controller ----

TuxLookAndFeelController::TuxLookAndFeelController(TComponent* AOwner) : TComponent(AOwner) {
  if (Root) Root->AddChangeListener(this);
}

TuxLookAndFeelController::~TuxLookAndFeelController() {
  // Must stay in this destructor: RemoveChangeListener identifies a controller through
  // GetListenerObject and dynamic_cast, which stop working once the controller part is destroyed.
  if (Root) Root->RemoveChangeListener(this);
}

// A controller stores nothing itself, so several controllers read and write the same root. Without
// a root, reads give the defaults and writes are dropped.
TuxLookAndFeelKind TuxLookAndFeelController::Kind() const { return Root ? Root->Kind() : lfUltraFlat; }
void TuxLookAndFeelController::SetKind(TuxLookAndFeelKind Value) {
  if (Root) Root->SetKind(Value);
}
bool TuxLookAndFeelController::NativeStyle() const { return Root ? Root->NativeStyle() : false; }
void TuxLookAndFeelController::SetNativeStyle(bool Value) {
  if (Root) Root->SetNativeStyle(Value);
}
// The root goes away under a controller on a designed form (or on a data
// module that such a form holds): the form's description changes with it.
void TuxLookAndFeelController::MasterDestroying(TuxLookAndFeel*) {
  TComponent* O = Owner();
  auto* F = dynamic_cast<TCustomForm*>(O);
  // Looks one level further up, for an owner that is itself held by a form.
  if (!F && O) F = dynamic_cast<TCustomForm*>(O->Owner());
  if (F && F->ComponentState().Contains(csDesigning)) uxNotifyFormDesignerModified(F);
}

TuxLookAndFeel* uxGetRootLookAndFeel() { return Root; }

namespace {
void RegisterLookAndFeelProps() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  using TValues = TSet<TuxLookAndFeelValue>;
  RegisterClasses({TuxLookAndFeelController::StaticClass()});
  RegisterProps<TuxLookAndFeel>([](TPropBuilder<TuxLookAndFeel>& p) {
    // Not written: Kind and NativeStyle are written exactly when they are
    // assigned, and reading them assigns them again.
    p.Prop(
         "AssignedValues", [](TuxLookAndFeel* L) { return TValues::FromMask(L->AssignedValues()); },
         [](TuxLookAndFeel* L, TValues V) { L->SetAssignedValues(TuxLookAndFeelValues(V.Mask())); })
        .Default(TValues{})
        .Stored(false);
    // An inherited value is never written, whatever it is; an assigned one always.
    p.Prop("Kind", &TuxLookAndFeel::Kind, &TuxLookAndFeel::SetKind).Stored([](TObject* O) {
      return (dynamic_cast<TuxLookAndFeel*>(O)->AssignedValues() & lfvsKind) != 0;
    });
    p.Prop("NativeStyle", &TuxLookAndFeel::NativeStyle, &TuxLookAndFeel::SetNativeStyle).Stored([](TObject* O) {
      return (dynamic_cast<TuxLookAndFeel*>(O)->AssignedValues() & lfvsNativeStyle) != 0;
    });
  });
  RegisterProps<TuxLookAndFeelController>([](TPropBuilder<TuxLookAndFeelController>& p) {
    p.Prop("Kind", &TuxLookAndFeelController::Kind, &TuxLookAndFeelController::SetKind).Default(lfUltraFlat);
    p.Prop("NativeStyle", &TuxLookAndFeelController::NativeStyle, &TuxLookAndFeelController::SetNativeStyle)
        .Default(false);
  });
}
}  // namespace

void uxInitLookAndFeel() {
  RegisterLookAndFeelProps();
  // Repeated calls keep the existing root. After uxDoneLookAndFeel a new root is made, but the
  // properties are not registered twice.
  if (!Root) Root = TuxLookAndFeel::CreateRoot();
}

void uxDoneLookAndFeel() {
  TuxLookAndFeel* R = Root;
  // Cleared before the delete so that listeners told of the destruction do not attach to the dying
  // root again, and controllers freed later skip it.
  Root = nullptr;
  delete R;
  // Controllers still registered at this point never pass through RemoveChangeListener, so their
  // count is dropped here for the next root.
  ControllerCount = 0;
}
