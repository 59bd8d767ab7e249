/*
 * Holds the settings of an editor: its buttons, alignment, read-only state, events and the link to
 * a provider of default values. A change in a button, the alignment or an assigned flag travels up
 * to the owning properties object, whose Changed either marks it as pending or calls
 * OnPropertiesChanged. BeginUpdate and EndUpdate bracket compound changes so that listeners hear
 * of them once. Live properties objects are kept in one shared list, which lets a dying provider
 * find its users. uxInitEditUnit publishes the properties for streaming, and uxDoneEditUnit is its
 * counterpart at shut-down.
 */
#include "editors/uxedit.h"

#include <algorithm>
#include <cmath>

#include "data/uxvariants.h"
#include "editors/uxeditpaintutils.h"
#include "editors/uxeditrepository.h"
#include "platform/classes/typinfo.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"
#include "platform/win/system.h"

namespace {
// Kept behind a pointer and made on first use, so it does not depend on the order in which static
// objects are built and destroyed.
std::vector<TuxCustomEditProperties*>* PropertiesList = nullptr;
std::vector<TuxCustomEditProperties*>& LiveProperties() {
  if (!PropertiesList) PropertiesList = new std::vector<TuxCustomEditProperties*>;
  return *PropertiesList;
}
// Gives false for null and for an owner that is not a component, so such owners never hold back a
// notification.
bool IsComponentDestroying(TPersistent* P) {
  auto* C = dynamic_cast<TComponent*>(P);
  return C && C->ComponentState().Contains(csDestroying);
}
}  // namespace

// This is the shared list itself, not a copy. Constructing or destroying a properties object while
// looping over it invalidates the iterators.
const std::vector<TuxCustomEditProperties*>& uxEditPropertiesList() { return LiveProperties(); }

namespace {
// The published properties of the edit style, the properties with their
// alignment and buttons, and the editor control.
void RegisterEditProperties() {
  // A second uxInitEditUnit call must not register the same properties again.
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterClasses({TuxCustomEdit::StaticClass(), TuxCustomEditProperties::StaticClass()});
  RegisterProps<TuxCustomEditStyle>([](TPropBuilder<TuxCustomEditStyle>& p) {
    using S = TuxCustomEditStyle;
    // Builds a stored-test for one style value. V is captured by value because the test outlives
    // this registration call.
    auto St = [](TuxContainerStyleValue V) {
      return [V](TObject* O) { return static_cast<S*>(O)->IsValueStored(V); };
    };
    p.Prop("BorderStyle", [](S* s) { return TuxEditBorderStyleName(s->GetBorderStyle()); },
           [](S* s, TuxEditBorderStyleName V) { s->SetBorderStyle(TuxEditBorderStyle(V)); })
        .Stored(St(csvBorderStyle));
    p.Prop("ButtonStyle", &S::GetButtonStyle, &S::SetButtonStyle).Stored(St(svButtonStyle));
    p.Prop("ButtonTransparency", &S::GetButtonTransparency, &S::SetButtonTransparency)
        .Stored(St(svButtonTransparency));
    p.Prop("PopupBorderStyle", &S::GetPopupBorderStyle, &S::SetPopupBorderStyle).Stored(St(svPopupBorderStyle));
    // The controller is written just for the base style, and not when it is the default one, since
    // that link exists without being loaded.
    p.Prop("StyleController", &S::GetStyleController, &S::SetStyleController).Stored([](TObject* O) {
      auto* s = static_cast<S*>(O);
      return s->IsBaseStyle() && s->GetStyleController() != nullptr &&
             s->GetStyleController() != uxDefaultEditStyleController();
    });
  });
  RegisterProps<TuxEditStyleController>([](TPropBuilder<TuxEditStyleController>& p) {
    using C = TuxEditStyleController;
    p.Prop("Style", &C::GetStyle, &C::SetStyle);
    p.Prop("StyleDisabled", &C::GetStyleDisabled, &C::SetStyleDisabled);
    p.Prop("StyleFocused", &C::GetStyleFocused, &C::SetStyleFocused);
    p.Prop("StyleHot", &C::GetStyleHot, &C::SetStyleHot);
    p.Prop("OnStyleChanged", &TuxStyleController::OnStyleChanged, &TuxStyleController::OnStyleChanged);
  });
  RegisterProps<TuxEditAlignment>([](TPropBuilder<TuxEditAlignment>& p) {
    // Horz is stored by its assigned flag, not by its value: an explicit taLeftJustify has to
    // survive loading, or the provider's default would replace it. Vert has no such flag and uses
    // a plain default.
    p.Prop("Horz", &TuxEditAlignment::Horz, &TuxEditAlignment::SetHorz).Stored(&TuxEditAlignment::IsHorzStored);
    p.Prop("Vert", &TuxEditAlignment::Vert, &TuxEditAlignment::SetVert).Default(taTopJustify);
  });
  RegisterProps<TuxEditButton>([](TPropBuilder<TuxEditButton>& p) {
    using B = TuxEditButton;
    p.Prop("Caption", &B::Caption, &B::SetCaption);
    p.Prop("Default", &B::Default, &B::SetDefault).Default(false);
    p.Prop("Enabled", &B::Enabled, &B::SetEnabled).Default(true);
    // The setter copies the picture into the button's own bitmap, so the caller keeps ownership of
    // V.
    p.Prop("Glyph", [](B* b) { return b->Glyph(); }, [](B* b, TBitmap* V) { b->Glyph()->Assign(V); })
        .Stored([](TObject* O) {
          // HasGlyph is asked first because Glyph() creates the bitmap on demand; a bare test for
          // storing would otherwise allocate one for each button.
          auto* b = static_cast<B*>(O);
          return b->HasGlyph() && !b->Glyph()->Empty();
        });
    p.Prop("Kind", &B::Kind, &B::SetKind).Default(bkDown);
    p.Prop("LeftAlignment", &B::LeftAlignment, &B::SetLeftAlignment).Default(false);
    p.Prop("Stretchable", &B::Stretchable, &B::SetStretchable).Default(true);
    p.Prop("Visible", &B::Visible, &B::SetVisible).Default(true);
    p.Prop("Width", &B::Width, &B::SetWidth).Default(0);
  });
  RegisterProps<TuxCustomEditProperties>([](TPropBuilder<TuxCustomEditProperties>& p) {
    using P = TuxCustomEditProperties;
    p.Prop("Alignment", &P::GetAlignment, [](P* o, TuxEditAlignment* V) { o->SetAlignment(V); });
    p.Prop("AutoSelect", &P::AutoSelect, &P::SetAutoSelect).Default(true);
    p.Prop("BeepOnError", &P::BeepOnError, &P::SetBeepOnError).Default(false);
    p.Prop("Buttons", &P::Buttons, &P::SetButtons).Stored([](TObject* O) {
      return static_cast<P*>(O)->Buttons()->Count() > 0;
    });
    p.Prop("ClearKey", &P::ClearKey, &P::SetClearKey).Default(0);
    // The default has to equal the initial value of FClickKey. A value equal to the default is
    // left out when written, so a mismatch would bring back another key on loading.
    p.Prop("ClickKey", &P::ClickKey, &P::SetClickKey).Default(16397);
    p.Prop("ImmediatePost", &P::ImmediatePost, &P::SetImmediatePost).Default(false);
    // Stored when assigned, even if false: an explicit false overrides a provider that says
    // read-only.
    p.Prop("ReadOnly", &P::GetReadOnly, &P::SetReadOnly).Stored(&P::IsReadOnlyStored);
    p.Prop("Transparent", &P::Transparent, &P::SetTransparent).Default(false);
    // The default comes from a virtual method and can differ by editor kind, so it is compared at
    // run time instead of being given as a constant.
    p.Prop("UseLeftAlignmentOnEditing", &P::UseLeftAlignmentOnEditing, &P::SetUseLeftAlignmentOnEditing)
        .Stored([](TObject* O) {
          auto* o = static_cast<P*>(O);
          return o->UseLeftAlignmentOnEditing() != o->DefaultUseLeftAlignmentOnEditing();
        });
    p.Prop("UseMouseWheel", &P::UseMouseWheel, &P::SetUseMouseWheel).Default(true);
    p.Prop("ValidateOnEnter", &P::ValidateOnEnter, &P::SetValidateOnEnter).Default(false);
    p.Field("OnButtonClick", &P::OnButtonClick);
    p.Field("OnChange", &P::OnChange);
    p.Field("OnEditValueChanged", &P::OnEditValueChanged);
    p.Field("OnValidate", &P::OnValidate);
  });
  RegisterProps<TuxCustomEdit>([](TPropBuilder<TuxCustomEdit>& p) {
    using E = TuxCustomEdit;
    // Width and Height are custom entries of the editor (DefineProperties);
    // here they are only read.
    p.Prop("Width", &TControl::Width, &TControl::SetWidth).Stored(false);
    p.Prop("Height", &TControl::Height, &TControl::SetHeight).Stored(false);
    TControlPropDefaults Defaults;
    Defaults.TabStop = true;
    PublishControlProps(p,
                        "Align Anchors Constraints DragCursor DragKind DragMode Enabled ParentShowHint ShowHint "
                        "TabOrder TabStop Visible OnClick OnDblClick OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp "
                        "OnMouseDown OnMouseMove OnMouseUp",
                        Defaults);
    p.Prop("AutoSize", &TControl::AutoSize, &E::SetAutoSize).Default(true);
    // Writing the property copies the settings; the editor keeps its own properties object.
    p.Prop("Properties", &E::Properties, [](E* e, TuxCustomEditProperties* V) { e->Properties()->Assign(V); });
    p.Field("PropertiesEvents", &E::PropertiesEvents);
    p.Prop("RepositoryItem", &E::RepositoryItem, &E::SetRepositoryItem);
    p.Prop("Style", &E::GetStyle, [](E* e, TuxEditStyle* V) { e->SetStyle(V); });
    p.Prop("StyleDisabled", &E::GetStyleDisabled, [](E* e, TuxEditStyle* V) { e->SetStyleDisabled(V); });
    p.Prop("StyleFocused", &E::GetStyleFocused, [](E* e, TuxEditStyle* V) { e->SetStyleFocused(V); });
    p.Prop("StyleHot", &E::GetStyleHot, [](E* e, TuxEditStyle* V) { e->SetStyleHot(V); });
    p.Prop("Transparent", &E::Transparent, &E::SetTransparent).Default(false);
    p.Field("OnEditing", &E::OnEditing);
  });
}
}  // namespace

void uxInitEditUnit() {
  LiveProperties();
  uxRegisterEditClass<TuxCustomEdit>();
  uxInitEditStyles();
  RegisterEditProperties();
  // Screen can be null when no screen object exists. If the cursor cannot be loaded, the slot is
  // left as it was.
  if (Screen)
    if (HCURSOR Wheel = LoadCursorA(nullptr, "UXEDIT_MOUSEWHEEL")) Screen->SetCursors(crUxEditMouseWheel, Wheel);
}

void uxDoneEditUnit() {
  uxDoneEditStyles();
  // Properties objects that are still alive remove themselves from this list in their destructor,
  // so it is freed only once it is empty.
  if (PropertiesList && PropertiesList->empty()) {
    delete PropertiesList;
    PropertiesList = nullptr;
  }
}

// ---- default values ----

void TuxCustomEditDefaultValuesProvider::ClearUsages() {
  // Tests the pointer directly, because LiveProperties() would create a new list just to find it
  // empty.
  if (!PropertiesList) return;
  // Loops over a copy: DefaultValuesProviderDestroyed is virtual, and an override that creates a
  // properties object could reallocate the shared list in mid-loop.
  std::vector<TuxCustomEditProperties*> Users = *PropertiesList;
  for (TuxCustomEditProperties* P : Users)
    if (P->DefaultValuesProvider() == static_cast<IuxEditDefaultValuesProvider*>(this))
      P->DefaultValuesProviderDestroyed();
}

// ---- alignment ----

TPersistent* TuxEditAlignment::GetOwner() const { return FOwner; }

// The first assignment counts even when the value stays the same. On a fresh object FHorz is
// already taLeftJustify, yet SetHorz(taLeftJustify) sets the flag and notifies; a second such call
// returns at once.
void TuxEditAlignment::SetHorz(TAlignment Value) {
  if (FIsHorzAssigned && FHorz == Value) return;
  FHorz = Value;
  FIsHorzAssigned = true;
  DoChanged();
}

void TuxEditAlignment::SetVert(TuxEditVertAlignment Value) {
  if (FVert == Value) return;
  FVert = Value;
  DoChanged();
}

// Drops the flag but leaves FHorz as it is. From then on GetAlignment shows the default alignment
// in its place.
void TuxEditAlignment::Reset() {
  FIsHorzAssigned = false;
  DoChanged();
}

// Copies the fields directly, flag included, so an unassigned source stays unassigned here and the
// listener hears of one change instead of two.
void TuxEditAlignment::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxEditAlignment*>(Source);
  if (!S) return TPersistent::Assign(Source);
  FVert = S->FVert;
  FHorz = S->FHorz;
  FIsHorzAssigned = S->FIsHorzAssigned;
  DoChanged();
}

// ---- assigned values ----

TuxCustomEditPropertiesValues::TuxCustomEditPropertiesValues(TPersistent* AOwner)
    : FProperties(dynamic_cast<TuxCustomEditProperties*>(AOwner)) {}

// Null when the object was made for an owner that is not a properties object; the update and
// change calls below then do nothing.
TPersistent* TuxCustomEditPropertiesValues::GetOwner() const { return FProperties; }

// The flag says that ReadOnly was set explicitly, not that the editor is read-only. The value
// itself is in TuxCustomEditProperties::FReadOnly.
void TuxCustomEditPropertiesValues::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  Changed();
}

void TuxCustomEditPropertiesValues::RestoreDefaults() { SetReadOnly(false); }
void TuxCustomEditPropertiesValues::BeginUpdate() {
  if (FProperties) FProperties->BeginUpdate();
}
void TuxCustomEditPropertiesValues::EndUpdate(bool Invalidate) {
  if (FProperties) FProperties->EndUpdate(Invalidate);
}
void TuxCustomEditPropertiesValues::Changed() {
  if (FProperties) FProperties->Changed();
}

// ---- buttons ----

TuxEditButton::~TuxEditButton() { delete FGlyph; }

// Keeps the raw caption and derives the visible one from it. For example "&Open && Close" becomes
// "Open & Close": the first & is dropped, the pair yields one &. A single & at the end is dropped
// too.
void TuxEditButton::SetCaption(const AnsiString& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  // The visible caption drops the hot-key prefixes ("&&" shows one "&").
  AnsiString V;
  for (size_t I = 0; I < Value.size(); ++I) {
    if (Value[I] == '&') {
      // The extra step skips the second & of the pair, which would otherwise be read as the start
      // of another prefix.
      if (I + 1 < Value.size() && Value[I + 1] == '&') V += '&', ++I;
      continue;
    }
    V += Value[I];
  }
  FVisibleCaption = V;
  Changed(false);
}

// Turning this on turns it off in the other buttons of the collection. Their fields are written
// directly, so one Changed(true) reports the whole switch instead of one call per button.
void TuxEditButton::SetDefault(bool Value) {
  if (FDefault == Value) return;
  FDefault = Value;
  if (Value && Collection()) {
    for (int I = 0; I < Collection()->Count(); ++I) {
      auto* B = static_cast<TuxEditButton*>(Collection()->Items(I));
      if (B != this) B->FDefault = false;
    }
    Changed(true);
  } else {
    Changed(false);
  }
}

// Set returns without notifying when the value is unchanged. Otherwise the change runs through the
// collection's Update and OnChange to ButtonsChanged of the properties.
void TuxEditButton::SetEnabled(bool Value) { Set(FEnabled, Value); }
void TuxEditButton::SetKind(TuxEditButtonKind Value) { Set(FKind, Value); }
void TuxEditButton::SetLeftAlignment(bool Value) { Set(FLeftAlignment, Value); }
void TuxEditButton::SetStretchable(bool Value) { Set(FStretchable, Value); }
void TuxEditButton::SetVisible(bool Value) { Set(FVisible, Value); }
void TuxEditButton::SetWidth(int Value) { Set(FWidth, Value); }
void TuxEditButton::SetTextColor(TColor Value) { Set(FTextColor, Value); }

// Creates the bitmap on first use; the button owns it. OnChange is hooked so that drawing into the
// bitmap also counts as a change of the button. Use HasGlyph to ask without creating one.
TBitmap* TuxEditButton::Glyph() {
  if (!FGlyph) {
    FGlyph = new TBitmap();
    FGlyph->OnChange = TNotifyEvent(this, &TuxEditButton::GlyphChanged);
  }
  return FGlyph;
}

void TuxEditButton::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxEditButton*>(Source);
  if (!S) return TCollectionItem::Assign(Source);
  // The collection is locked because the caption, the glyph and the final Changed each notify; the
  // owner then gets one update.
  if (Collection()) Collection()->BeginUpdate();
  // Goes through the setter so that the visible caption is worked out again.
  SetCaption(S->FCaption);
  FDefault = S->FDefault;
  FEnabled = S->FEnabled;
  if (S->FGlyph) Glyph()->Assign(S->FGlyph);
  FKind = S->FKind;
  FLeftAlignment = S->FLeftAlignment;
  FStretchable = S->FStretchable;
  FVisible = S->FVisible;
  FWidth = S->FWidth;
  FTextColor = S->FTextColor;
  Changed(false);
  if (Collection()) Collection()->EndUpdate();
}

int TuxEditButtons::VisibleCount() const {
  int N = 0;
  for (int I = 0; I < Count(); ++I)
    if (GetItem(I)->Visible()) ++N;
  return N;
}

// ---- the properties ----

TuxCustomEditProperties::TuxCustomEditProperties(TPersistent* AOwner) : TuxInterfacedPersistent(AOwner) {
  // The notificator forwards to the virtual FreeNotification, so a derived class learns of freed
  // components by overriding that method.
  FFreeNotificator = std::make_unique<TuxFreeNotificator>(nullptr);
  FFreeNotificator->OnFreeNotification = [this](TComponent* C) { FreeNotification(C); };
  FButtons = std::make_unique<TuxEditButtons>(this);
  FButtons->OnChange = TNotifyEvent(this, &TuxCustomEditProperties::ButtonsChanged);
  // FAlignment holds the real values and has no change handler. FAlignmentFacade is the object
  // handed to callers; its handler copies edits back into FAlignment.
  FAlignment = std::make_unique<TuxEditAlignment>(this);
  FAlignmentFacade = std::make_unique<TuxEditAlignment>(this);
  FAlignmentFacade->OnChanged = TNotifyEvent(this, &TuxCustomEditProperties::AlignmentChanged);
  LiveProperties().push_back(this);
}

// The virtual calls here have to wait until the derived class is constructed; from the base
// constructor the base versions would run. FAssignedValues is null until then, so a derived
// constructor must not use GetReadOnly, SetReadOnly, CanModify or Assign.
void TuxCustomEditProperties::AfterConstruction() {
  TuxInterfacedPersistent::AfterConstruction();
  FAssignedValues.reset(dynamic_cast<TuxCustomEditPropertiesValues*>(GetAssignedValuesClass()->Create(static_cast<TObject*>(this))));
  FUseLeftAlignmentOnEditing = DefaultUseLeftAlignmentOnEditing();
}

TuxCustomEditProperties::~TuxCustomEditProperties() {
  // The provider and the handler are cleared first: freeing the buttons can still run
  // ButtonsChanged and Changed, and nobody should be called from a half-destroyed object.
  FDefaultValuesProvider = nullptr;
  OnPropertiesChanged = nullptr;
  FButtons.reset();
  auto& L = LiveProperties();
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
}

// The outermost call forgets an earlier pending change, so EndUpdate reports just what happened
// inside the bracket.
void TuxCustomEditProperties::BeginUpdate() {
  if (FUpdateCount == 0) FChangePending = false;
  ++FUpdateCount;
}

// After two BeginUpdate calls and one change, the first EndUpdate lowers the count to 1 and stays
// silent; the second reaches 0 and notifies. A surplus call is ignored. Passing false on the last
// call suppresses the notification.
void TuxCustomEditProperties::EndUpdate(bool Invalidate) {
  if (FUpdateCount < 1) return;
  if (--FUpdateCount == 0 && Invalidate && FChangePending) Changed();
}

// While locked, or while the owning component is being destroyed, the change is just remembered.
// Without the second test a handler could run against an editor that is partly gone.
void TuxCustomEditProperties::Changed() {
  if (IsChangeLocked() || IsComponentDestroying(GetOwner())) {
    FChangePending = true;
    return;
  }
  FChangePending = false;
  if (OnPropertiesChanged) OnPropertiesChanged(this);
}

// The copied FHorz may be the default that GetAlignment filled in. The flag is copied with it and
// stays false in that case, so the value still does not count as assigned.
void TuxCustomEditProperties::AlignmentChanged(TObject*) {
  FAlignment->FHorz = FAlignmentFacade->FHorz;
  FAlignment->FIsHorzAssigned = FAlignmentFacade->FIsHorzAssigned;
  FAlignment->FVert = FAlignmentFacade->FVert;
  Changed();
}

// Does not compare with the old values, so it reports a change each time. Value must not be null.
void TuxCustomEditProperties::SetAlignment(TuxEditAlignment* Value) {
  FAlignment->FHorz = Value->FHorz;
  FAlignment->FIsHorzAssigned = Value->FIsHorzAssigned;
  FAlignment->FVert = Value->FVert;
  Changed();
}

// Returns the same facade object on each call and refills it, so do not keep the pointer as a
// snapshot. Edits made through it take effect through AlignmentChanged.
TuxEditAlignment* TuxCustomEditProperties::GetAlignment() {
  TuxEditAlignment* F = FAlignmentFacade.get();
  // The handler is detached during the refill so that a half-filled facade cannot be copied back.
  F->OnChanged = nullptr;
  F->FHorz = FAlignment->FHorz;
  F->FIsHorzAssigned = FAlignment->FIsHorzAssigned;
  F->FVert = FAlignment->FVert;
  TComponent* C = uxOwningComponentOf(this);
  bool Writing = C && C->ComponentState().Contains(csWriting);
  bool Stored = FAlignment->IsHorzStored() || FAlignment->IsVertStored();
  // An unassigned Horz shows the default. If the provider answers taRightJustify, the caller reads
  // that while IsHorzAssigned stays false. When the owner is being written and part of the
  // alignment is stored, the raw value is kept instead.
  if (!(Stored && Writing) && !F->FIsHorzAssigned) F->FHorz = GetDefaultHorzAlignment();
  F->OnChanged = TNotifyEvent(this, &TuxCustomEditProperties::AlignmentChanged);
  return F;
}

TAlignment TuxCustomEditProperties::GetDefaultHorzAlignment() {
  if (FDefaultValuesProvider) return FDefaultValuesProvider->GetDefaultAlignment();
  return FAlignment->Horz();
}

void TuxCustomEditProperties::GetDefaultErrorText(TCaption& Text) {
  Text = uxTranslateString("Invalid input value. Use escape key to abandon changes");
}

// The provider is asked whether currency counts as a format: options 1 pass true, options 3 pass
// false. Without the supported bit, as in the base class, the answer is false.
bool TuxCustomEditProperties::IsValueFormattedByProvider(bool IsInplace) {
  int O = GetDisplayFormatOptions();
  if (IsInplace || !(O & uxdfoSupported) || !FDefaultValuesProvider) return false;
  return FDefaultValuesProvider->HasDisplayFormat(!(O & uxdfoNoCurrencyValue));
}

// Applies to kinds that edit the plain value while focused (source 0) but show text or a lookup
// key when not focused (source 1 or 2).
bool TuxCustomEditProperties::UsesProviderDisplayFormat() {
  int O = GetDisplayFormatOptions();
  return (O & uxdfoSupported) && !HasTextualValue(true) && HasTextualValue(false) && FDefaultValuesProvider &&
         FDefaultValuesProvider->HasDisplayFormat(!(O & uxdfoNoCurrencyValue));
}

TuxViewDataFactory TuxCustomEditProperties::GetViewDataClass() {
  return [](TuxCustomEditProperties* P, TuxCustomEditStyle* S, bool I) { return new TuxCustomEditViewData(P, S, I); };
}

TuxViewInfoFactory TuxCustomEditProperties::GetViewInfoClass() {
  return []() { return new TuxCustomEditViewInfo(); };
}

TuxCustomEditClass TuxCustomEditProperties::GetContainerClass() { return TuxCustomEdit::StaticClass(); }

// Compares what would be shown without focus, so two different edit values with the same display
// value are equal here.
bool TuxCustomEditProperties::CompareDisplayValues(const Variant& V1, const Variant& V2) {
  Variant D1, D2;
  PrepareDisplayValue(V1, D1, false);
  PrepareDisplayValue(V2, D2, false);
  return uxVarEqualsLoose(D1, D2);
}

// The new object has the run-time class of this one, no owner and none of its settings; the caller
// owns it.
TuxCustomEditProperties* TuxCustomEditProperties::CreateSameClass() {
  return dynamic_cast<TuxCustomEditProperties*>(ClassType()->Create(nullptr));
}

// An editor kind changes the result by overriding GetViewDataClass. The caller owns the returned
// object.
TuxCustomEditViewData* TuxCustomEditProperties::CreateViewData(TuxCustomEditStyle* Style, bool IsInplace,
                                                               bool WithoutValue) {
  TuxCustomEditViewData* D = GetViewDataClass()(this, Style, IsInplace);
  D->WithoutValue = WithoutValue;
  return D;
}

// Hidden buttons count as well, since this asks for Count and not VisibleCount.
int TuxCustomEditProperties::GetSupportedOperations() { return FButtons->Count() > 0 ? uxesoHasButtons : 0; }

void TuxCustomEditProperties::RestoreDefaults() {
  BeginUpdate();
  // Written directly because FAlignment has no handler; the Changed call below records the change,
  // and EndUpdate reports it together with the others.
  FAlignment->FIsHorzAssigned = false;
  Changed();
  FAssignedValues->RestoreDefaults();
  EndUpdate();
}

// An explicitly set value wins, then the provider's default, then false.
bool TuxCustomEditProperties::GetReadOnly() {
  if (FAssignedValues->ReadOnly()) return FReadOnly;
  if (FDefaultValuesProvider) return FDefaultValuesProvider->GetDefaultReadOnly();
  return false;
}

void TuxCustomEditProperties::SetReadOnly(bool Value) {
  // Setting false on an unassigned property is a real change, because it stops the provider's
  // default from applying. The early return therefore needs the flag as well as the value.
  if (FAssignedValues->ReadOnly() && FReadOnly == Value) return;
  // Setting the flag can notify through FAssignedValues as well, so both changes are merged.
  BeginUpdate();
  FReadOnly = Value;
  FAssignedValues->SetReadOnly(true);
  Changed();
  EndUpdate();
}

// The provider is not owned; it withdraws itself through ClearUsages. Only properties that belong
// directly to an editor report the change.
void TuxCustomEditProperties::SetDefaultValuesProvider(IuxEditDefaultValuesProvider* Value) {
  FDefaultValuesProvider = Value;
  if (dynamic_cast<TuxCustomEdit*>(GetOwner())) Changed();
}

bool TuxCustomEditProperties::CanModify() {
  // An explicit ReadOnly of false settles the matter before the provider is asked, so it permits
  // changes even when the provider would refuse them.
  if (FAssignedValues->ReadOnly() && !FReadOnly) return true;
  if (GetReadOnly()) return false;
  if (FDefaultValuesProvider)
    return FDefaultValuesProvider->IsFieldModifiable() && FDefaultValuesProvider->CanStartEditing();
  return true;
}

void TuxCustomEditProperties::GetEditSize(TuxCanvas* Canvas, TuxCustomEditStyle* Style, bool IsInplace,
                                          const Variant& EditValue, TuxEditSizeProperties& EditSizeProperties,
                                          TSize& Size) {
  std::unique_ptr<TuxCustomEditViewData> D(CreateViewData(Style, IsInplace, false));
  Size = D->CalcEditSize(Canvas, EditValue, EditSizeProperties);
}

void TuxCustomEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxCustomEditProperties*>(Source);
  if (!S) return TuxInterfacedPersistent::Assign(Source);
  BeginUpdate();
  // The bracket must be closed on an exception too, or the object would stay locked and never
  // notify again.
  try {
    SetAutoSelect(S->FAutoSelect);
    FButtons->Assign(S->FButtons.get());
    SetButtonsViewStyle(S->FButtonsViewStyle);
    FBeepOnError = S->FBeepOnError;
    FClearKey = S->FClearKey;
    FClickKey = S->FClickKey;
    SetUseLeftAlignmentOnEditing(S->FUseLeftAlignmentOnEditing);
    // Both objects now share the provider. Each is in the live list, so ClearUsages reaches both
    // when the provider goes away.
    FDefaultValuesProvider = S->FDefaultValuesProvider;
    SetAlignment(S->GetAlignment());
    // The flag is cleared first and set again only if the source had it, so a target of an
    // unassigned source goes back to following the provider.
    FAssignedValues->SetReadOnly(false);
    if (S->FAssignedValues->ReadOnly()) SetReadOnly(S->GetReadOnly());
    FImmediatePost = S->FImmediatePost;
    SetTransparent(S->FTransparent);
    FUseMouseWheel = S->FUseMouseWheel;
    FValidateOnEnter = S->FValidateOnEnter;
    OnButtonClick = S->OnButtonClick;
    OnChange = S->OnChange;
    OnEditValueChanged = S->OnEditValueChanged;
    OnValidate = S->OnValidate;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TuxCustomEditProperties::ValidateDisplayValue(Variant& DisplayValue, TCaption& ErrorText, bool& Error,
                                                   TuxCustomEdit* Edit) {
  // A message the caller has already supplied is kept.
  if (ErrorText.empty()) GetDefaultErrorText(ErrorText);
  DoValidate(DisplayValue, ErrorText, Error, Edit);
}

void TuxCustomEditProperties::DoValidate(Variant& DisplayValue, TCaption& ErrorText, bool& Error,
                                         TuxCustomEdit* Edit) {
  // The handlers come from Edit and its repository item, not from this object, so nothing happens
  // without an editor.
  if (!Edit || !Edit->HasValidateHandler()) return;
  Variant Before = DisplayValue;
  TuxCustomEditProperties* Own = Edit->Properties();
  // The editor's own handler runs first. The repository item's handler then sees its results and
  // may change the value, the message or the error flag again.
  if (Own->OnValidate) Own->OnValidate(Edit, DisplayValue, ErrorText, Error);
  if (Edit->RepositoryItem()) {
    TuxCustomEditProperties* P = Edit->RepositoryItem()->Properties();
    if (P->OnValidate) P->OnValidate(Edit, DisplayValue, ErrorText, Error);
  }
  // On an error the handlers may supply a replacement value, which is kept. If they left it alone,
  // the editor's current text is used. Comparing as text makes the number 5 and the string "5"
  // count as unchanged.
  if (Error && VarToStr(DisplayValue) == VarToStr(Before)) {
    AnsiString T;
    Edit->GetCurrentDisplayText(T);
    DisplayValue = Variant(T);
  }
}

// ---- shared helpers ----

bool uxIsRegionEmpty(TuxRegion* Region) { return !Region || Region->IsEmpty(); }

void uxSendKeyDown(TuxCustomEdit* Edit, Word Key) {
  // Without the HandleAllocated test, asking for Handle would create the window just to send a
  // key. SendMessage returns after the key has been handled.
  if (Edit && Edit->HandleAllocated()) SendMessage(Edit->Handle(), WM_KEYDOWN, WPARAM(Key), 0);
}

void uxSendChar(TuxCustomEdit* Edit, char Char) {
  // The cast avoids sign extension: where char is signed, 0xE9 is -23 and would arrive as a huge
  // WPARAM instead of 233.
  if (Edit && Edit->HandleAllocated()) SendMessage(Edit->Handle(), WM_CHAR, WPARAM(static_cast<unsigned char>(Char)), 0);
}

TShiftState uxMouseButtonToShift(TMouseButton Button) {
  switch (Button) {
    case mbLeft:
      return TShiftState() << ssLeft;
    case mbRight:
      return TShiftState() << ssRight;
    default:
      return TShiftState() << ssMiddle;
  }
}

// Unlike uxMouseButtonToShift, which maps other buttons to ssMiddle, an unknown code such as 0
// gives an empty state.
TShiftState uxButtonCodeToShift(int Code) {
  switch (Code) {
    case 1:
      return TShiftState() << ssLeft;
    case 2:
      return TShiftState() << ssRight;
    case 3:
      return TShiftState() << ssMiddle;
    default:
      return TShiftState();
  }
}

// Works per direction: 10 by 40 and 30 by 20 give 30 by 40, a size that neither had.
void uxMaxSize(TSize& A, const TSize& B) {
  A.cx = std::max(A.cx, B.cx);
  A.cy = std::max(A.cy, B.cy);
}

// The object itself counts if it is a component; otherwise the owners are followed upwards. The
// limit of 256 steps ends the walk if owners form a ring, and the result is then null.
TComponent* uxOwningComponentOf(TPersistent* Persistent) {
  int Guard = 0;
  while (Persistent && Guard++ < 256) {
    if (auto* C = dynamic_cast<TComponent*>(Persistent)) return C;
    Persistent = Persistent->GetOwner();
  }
  return nullptr;
}

// The type test comes on top of the loose comparison, so an integer 1 and a string "1" are
// different here.
bool uxVarEqualsSameType(const Variant& V1, const Variant& V2) {
  return VarType(V1) == VarType(V2) && uxVarEqualsLoose(V1, V2);
}

// Blank are NUL, tab, line feed, form feed, carriage return and space; vertical tab (11) is not in
// the set.
bool uxIsBlankChar(char C) { return C == 0 || C == 9 || C == 10 || C == 12 || C == 13 || C == 32; }
