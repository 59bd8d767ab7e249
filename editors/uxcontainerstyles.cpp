// Container styles: value resolution through the style, its controller chain
// and the state-dependent defaults; the style sets and the style controller.
#include <algorithm>

#include "editors/uxcontainer.h"
#include "framework/uxoffice11.h"
#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/strings.h"

// Resolves each visual property of a container in four states: the style's own assigned value
// first, then the same state in the chain of linked controllers, then a default that usually asks
// the normal style. A bit mask records which values are assigned, so a field's content counts only
// when its bit is set. A change in a controller's style goes through StyleChanged and Changed to
// each listening style, which refreshes its font and raises OnChanged; if that style belongs to
// another controller, the notice cascades further. Controllers and listeners hold raw pointers to
// each other, so both destructors must undo the link.
TuxStyleController* DefaultContainerStyleController = nullptr;

namespace {

// Indexed directly by TuxContainerStyleValue in StyleValueName, so the order must follow that enum
// and the count must match the limit of 10 tested there.
const char* const StyleValueNames[] = {"BorderColor", "BorderStyle", "Color",    "Edges",     "Font",
                                       "HotTrack",    "Shadow",      "TextColor", "TextStyle", "TransparentBorder"};

// Focused and hot styles with hot tracking draw a heavier border than the
// normal style; normal and disabled keep the normal style's border.
TuxContainerBorderStyle StateBorderStyle(int Row, TuxContainerBorderStyle Parent) {
  if (Row == cssNormal || Row == cssDisabled) return Parent;
  // Indexed by the normal style's border, so its order is tied to the TuxContainerBorderStyle
  // enum. Parent must be below 7, since there is no range check; a new border style needs an entry
  // here.
  static const TuxContainerBorderStyle Heavier[] = {cbsFlat, cbsThick, cbsThick, cbs3D,
                                                    cbs3D,   cbsUltraFlat, cbsOffice11};
  return Heavier[Parent];
}

}  // namespace

// ---- TuxContainerStyle ----

TuxContainerStyle::TuxContainerStyle(TPersistent* AOwner, int AState, TuxContainerStyle* AParentStyle,
                                     bool ADirectAccessMode)
    : FOwner(AOwner), FState(AState), FParentStyle(AParentStyle), FDirectAccessMode(ADirectAccessMode) {
  FVisibleFont = std::make_unique<TFont>();
  // Only a style without a parent owns a look and feel, and a font unless in direct access mode.
  // The other states reach both through FParentStyle.
  if (!FParentStyle) {
    if (!FDirectAccessMode) {
      FFont = new TFont();
      FFont->OnChange = TNotifyEvent(this, &TuxContainerStyle::FontChanged);
    }
    FLookAndFeel = std::make_unique<TuxLookAndFeel>(this);
    FLookAndFeel->OnChanged = [this](TuxLookAndFeel* S, TuxLookAndFeelValues V) { LookAndFeelChanged(S, V); };
  }
  // Direct access mode marks these four values as assigned from the start, so a lookup stops at
  // this style. Otherwise a base style passes null, which SetStyleController turns into the
  // default controller; the default controller's own style is left out so that it does not listen
  // to itself.
  if (FDirectAccessMode)
    FAssignedValues = uxStyleValue(csvColor) | uxStyleValue(csvFont) | uxStyleValue(csvTextColor) |
                      uxStyleValue(csvTextStyle);
  else if (!FParentStyle && GetDefaultStyleController() && GetDefaultStyleController() != FOwner)
    SetStyleController(nullptr);
}

TuxContainerStyle::~TuxContainerStyle() {
  // Set first, because unlinking below can still lead to Changed, which must not call OnChanged on
  // a style that is half gone.
  FDestroying = true;
  if (!FParentStyle && FStyleController) {
    // A controller under destruction is walking its own copy of the listeners and drops the list
    // itself, so it is not asked to remove anything.
    if (!FStyleController->IsDestroying()) FStyleController->RemoveListener(this);
    FStyleController = nullptr;
  }
  // The look and feel is a member and outlives this body; its handler captures this, so it is cut
  // off before the members go.
  if (FLookAndFeel) FLookAndFeel->OnChanged = nullptr;
  // In direct access mode FFont is a borrowed pointer set by SetFont or Assign, so it must not be
  // deleted here.
  if (!FDirectAccessMode) delete FFont;
}

void TuxContainerStyle::LookAndFeelChanged(TuxLookAndFeel*, TuxLookAndFeelValues) { Changed(); }

TuxStyleController* TuxContainerStyle::GetDefaultStyleController() { return DefaultContainerStyleController; }

TuxContainer* TuxContainerStyle::Container() const { return dynamic_cast<TuxContainer*>(FOwner); }

// The link is kept on the normal style alone; focused, hot and disabled styles follow their parent
// to it.
TuxStyleController* TuxContainerStyle::ActiveStyleController() {
  if (FParentStyle) return FParentStyle->ActiveStyleController();
  return FStyleController;
}

// Finds the style that supplies Value and returns it in From, which is left untouched on failure.
// The search stays in the same state: a hot style looks at its controller's hot style, then at
// that controller's controller. So a hot value set in a controller wins over a value set in the
// container's own normal style, which is consulted later, by the Default methods.
bool TuxContainerStyle::TryAssigned(TuxContainerStyleValue Value, TuxContainerStyle*& From) {
  if (FAssignedValues & uxStyleValue(Value)) {
    From = this;
    return true;
  }
  TuxStyleController* C = ActiveStyleController();
  // A controller's own styles have no controller of their own; the chain
  // through each controller's normal style ends at the default controller.
  int Guard = 0;
  // The limit of 64 steps ends the walk even if the controllers form a ring that does not include
  // this style.
  while (C && Guard++ < 64) {
    TuxContainerStyle* S = C->StyleOfState(FState);
    if (S == this) break;
    if (S->FAssignedValues & uxStyleValue(Value)) {
      From = S;
      return true;
    }
    C = S->ActiveStyleController();
  }
  return false;
}

TuxContainerStyle* TuxContainerStyle::AssignedStyleOf(TuxContainerStyleValue Value) {
  TuxContainerStyle* S = nullptr;
  return TryAssigned(Value, S) ? S : nullptr;
}

// True also when a controller in the chain supplies the value, unlike IsValueStored, which looks
// at this style's own bit.
bool TuxContainerStyle::IsValueAssigned(TuxContainerStyleValue Value) {
  if (FDirectAccessMode) return true;
  TuxContainerStyle* S;
  return TryAssigned(Value, S);
}

// While an update is open the change is just remembered in FModified, and the closing EndUpdate
// calls here again. Many setters between BeginUpdate and EndUpdate thus give one OnChanged.
void TuxContainerStyle::Changed() {
  FModified = true;
  if (FUpdateCount != 0) return;
  FModified = false;
  if (!FDestroying && !FDirectAccessMode && OnChanged) OnChanged(this);
}

// The count does not go below zero, so a surplus call is harmless to later updates. Nested updates
// notify when the outermost one closes.
void TuxContainerStyle::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0 && FModified) Changed();
}

// -- defaults --

TColor TuxContainerStyle::DefaultBorderColor() {
  if (FState == cssDisabled) return clBtnShadow;
  if (!FParentStyle) return clWindowFrame;
  return FParentStyle->GetBorderColor();
}

TuxContainerBorderStyle TuxContainerStyle::DefaultBorderStyle() {
  if (!FParentStyle) {
    // Indexed by the look and feel's Kind(), for example 1 gives cbs3D; the order has to follow
    // that enum.
    static const TuxContainerBorderStyle ByKind[] = {cbsFlat, cbs3D, cbsUltraFlat, cbsOffice11};
    return ByKind[GetLookAndFeel()->Kind()];
  }
  // Without hot tracking, focused and hot fall back to the normal row, and StateBorderStyle then
  // returns the parent's border unchanged.
  int Row = (GetHotTrack() || FState == cssDisabled) ? FState : cssNormal;
  return StateBorderStyle(Row, FParentStyle->GetBorderStyle());
}

TColor TuxContainerStyle::DefaultColor() {
  TuxContainer* C = BaseStyle()->Container();
  // The container is taken from the base style. Styles that belong to a controller have none and
  // count as following the parent's colour, so their normal default is clBtnFace rather than
  // clWindow.
  bool P = !C || C->DefaultParentColor();
  if (!FParentStyle) return P ? clBtnFace : clWindow;
  if (FState == cssDisabled && !P) return clBtnFace;
  return FParentStyle->GetColor();
}

TColor TuxContainerStyle::DefaultTextColor() {
  if (FState == cssDisabled) return clBtnShadow;
  if (!FParentStyle) return GetFont()->Color();
  return FParentStyle->GetTextColor();
}

TFontStyles TuxContainerStyle::DefaultTextStyle() {
  if (!FParentStyle) return GetFont()->Style();
  return FParentStyle->GetTextStyle();
}

// Values that exist once per style set: their getters and setters forward to the normal style, and
// IsValueStored uses this mask to keep a container's other states from storing them again.
TuxContainerStyleValues TuxContainerStyle::GetStateOnlyParentValues() {
  return uxStyleValue(csvEdges) | uxStyleValue(csvFont) | uxStyleValue(csvHotTrack) | uxStyleValue(csvShadow) |
         uxStyleValue(csvTransparentBorder);
}

// -- getters --

TColor TuxContainerStyle::GetBorderColor() {
  if (FDirectAccessMode) return clDefault;
  TuxContainerStyle* S;
  return TryAssigned(csvBorderColor, S) ? S->FBorderColor : DefaultBorderColor();
}

TuxContainerBorderStyle TuxContainerStyle::GetBorderStyle() {
  // Direct access mode skips the controller chain here: either the own field or the default is
  // used.
  if (FDirectAccessMode) return (FAssignedValues & uxStyleValue(csvBorderStyle)) ? FBorderStyle : DefaultBorderStyle();
  TuxContainerStyle* S;
  return TryAssigned(csvBorderStyle, S) ? S->FBorderStyle : DefaultBorderStyle();
}

TColor TuxContainerStyle::GetColor() {
  if (FDirectAccessMode) return FColor;
  TuxContainer* C = Container();
  // For the normal style, a container that follows its parent's colour takes it before any
  // assigned colour is considered. GetControlColor uses the opposite order.
  if (!FParentStyle && C && C->ParentColor() && C->Parent()) return C->Parent()->Color();
  TuxContainerStyle* S;
  return TryAssigned(csvColor, S) ? S->FColor : DefaultColor();
}

TColor TuxContainerStyle::GetControlColor() {
  TuxContainerStyle* S;
  // An assigned colour wins here over the parent's colour, and an in-place container does not take
  // the parent's colour at all.
  if (TryAssigned(csvColor, S)) return S->FColor;
  TuxContainer* C = Container();
  if (!FParentStyle && C && !C->IsInplace() && C->ParentColor() && C->Parent()) return C->Parent()->Color();
  return DefaultColor();
}

TuxBorders TuxContainerStyle::GetEdges() {
  if (FDirectAccessMode) return 0;
  if (FParentStyle) return FParentStyle->GetEdges();
  TuxContainerStyle* S;
  return TryAssigned(csvEdges, S) ? S->FEdges : DefaultEdges();
}

TFont* TuxContainerStyle::GetFont() {
  if (FParentStyle) return FParentStyle->GetFont();
  return FFont;
}

bool TuxContainerStyle::GetHotTrack() {
  if (FParentStyle) return FParentStyle->GetHotTrack();
  if (FDirectAccessMode) return (FAssignedValues & uxStyleValue(csvHotTrack)) ? FHotTrack : DefaultHotTrack();
  TuxContainerStyle* S;
  return TryAssigned(csvHotTrack, S) ? S->FHotTrack : DefaultHotTrack();
}

// Can be called on any state; the result belongs to the base style.
TuxLookAndFeel* TuxContainerStyle::GetLookAndFeel() {
  if (FParentStyle) return FParentStyle->GetLookAndFeel();
  return FLookAndFeel.get();
}

bool TuxContainerStyle::GetShadow() {
  if (FDirectAccessMode) return false;
  if (FParentStyle) return FParentStyle->GetShadow();
  TuxContainerStyle* S;
  return TryAssigned(csvShadow, S) ? S->FShadow : DefaultShadow();
}

// Hides the default controller: a link to it reads as null. Passing that null back to
// SetStyleController restores the same default link, and the property is then not stored.
TuxStyleController* TuxContainerStyle::GetStyleController() {
  if (FParentStyle) return FParentStyle->GetStyleController();
  return FStyleController == DefaultContainerStyleController ? nullptr : FStyleController;
}

TColor TuxContainerStyle::GetTextColor() {
  if (FDirectAccessMode) return FTextColor;
  TuxContainerStyle* S;
  return TryAssigned(csvTextColor, S) ? S->FTextColor : DefaultTextColor();
}

TFontStyles TuxContainerStyle::GetTextStyle() {
  if (FDirectAccessMode) return FTextStyle;
  TuxContainerStyle* S;
  return TryAssigned(csvTextStyle, S) ? S->FTextStyle : DefaultTextStyle();
}

bool TuxContainerStyle::GetTransparentBorder() {
  if (FDirectAccessMode) return true;
  if (FParentStyle) return FParentStyle->GetTransparentBorder();
  TuxContainerStyle* S;
  return TryAssigned(csvTransparentBorder, S) ? S->FTransparentBorder : DefaultTransparentBorder();
}

// Builds the font to draw with in one buffer per style: the base font, overlaid with this state's
// text colour and style. The result stays owned by the style and is overwritten by the next call,
// so callers that need to keep it must copy it.
TFont* TuxContainerStyle::GetVisibleFont() {
  if (TFont* F = GetFont()) FVisibleFont->Assign(F);
  FVisibleFont->SetColor(GetTextColor());
  FVisibleFont->SetStyle(GetTextStyle());
  return FVisibleFont.get();
}

bool TuxContainerStyle::HasBorder() { return GetBorderStyle() != cbsNone; }

// Returns false and an empty Name for values outside 0 to 9.
bool TuxContainerStyle::StyleValueName(TuxContainerStyleValue Value, AnsiString& Name) {
  if (Value < 0 || Value >= 10) {
    Name.clear();
    return false;
  }
  Name = StyleValueNames[Value];
  return true;
}

// -- setters --

#define UX_SET_OWN(Field, Value, Id)                                        \
  if ((FAssignedValues & uxStyleValue(Id)) && Field == Value) return;     \
  Field = Value;                                                          \
  SetValueAssigned(Id);                                                   \
  Changed();

// The setters built on UX_SET_OWN return early only if the value is both assigned and equal.
// Setting a value that happens to match an unassigned field still marks it assigned and notifies,
// so it stops following the controller or the default.
void TuxContainerStyle::SetBorderColor(TColor Value) { UX_SET_OWN(FBorderColor, Value, csvBorderColor) }
void TuxContainerStyle::SetBorderStyle(TuxContainerBorderStyle Value) { UX_SET_OWN(FBorderStyle, Value, csvBorderStyle) }
void TuxContainerStyle::SetColor(TColor Value) { UX_SET_OWN(FColor, Value, csvColor) }

// Edges, hot track, shadow and transparent border are set on the normal style whichever state is
// addressed, matching their getters.
void TuxContainerStyle::SetEdges(TuxBorders Value) {
  if (FParentStyle) return FParentStyle->SetEdges(Value);
  UX_SET_OWN(FEdges, Value, csvEdges)
}
void TuxContainerStyle::SetHotTrack(bool Value) {
  if (FParentStyle) return FParentStyle->SetHotTrack(Value);
  UX_SET_OWN(FHotTrack, Value, csvHotTrack)
}
void TuxContainerStyle::SetShadow(bool Value) {
  if (FParentStyle) return FParentStyle->SetShadow(Value);
  UX_SET_OWN(FShadow, Value, csvShadow)
}
void TuxContainerStyle::SetTransparentBorder(bool Value) {
  if (FParentStyle) return FParentStyle->SetTransparentBorder(Value);
  UX_SET_OWN(FTransparentBorder, Value, csvTransparentBorder)
}
#undef UX_SET_OWN

void TuxContainerStyle::SetTextColor(TColor Value) {
  // With the bit set the getter resolves to this style's own field, so the comparison is not
  // against an inherited colour.
  if ((FAssignedValues & uxStyleValue(csvTextColor)) && GetTextColor() == Value) return;
  FTextColor = Value;
  SetValueAssigned(csvTextColor);
  Changed();
}

void TuxContainerStyle::SetTextStyle(TFontStyles Value) {
  if ((FAssignedValues & uxStyleValue(csvTextStyle)) && GetTextStyle() == Value) return;
  FTextStyle = Value;
  SetValueAssigned(csvTextStyle);
  Changed();
}

void TuxContainerStyle::SetFont(TFont* Value) {
  if (FParentStyle) return FParentStyle->SetFont(Value);
  if (FDirectAccessMode) {
    // Direct access mode keeps the caller's pointer without a copy or a notification, so that font
    // must outlive its use here.
    FFont = Value;
    return;
  }
  FFont->Assign(Value);  // FontChanged marks it assigned
  // Marks the font as assigned without relying on Assign to raise a change event.
  SetValueAssigned(csvFont);
}

void TuxContainerStyle::SetLookAndFeel(TuxLookAndFeel* Value) {
  if (TuxLookAndFeel* L = GetLookAndFeel()) L->Assign(Value);
}

void TuxContainerStyle::SetAssignedValues(TuxContainerStyleValues Value) {
  if (FAssignedValues == Value) return;
  FAssignedValues = Value;
  // Clearing the font bit leaves the old font in FFont, so it is reloaded from the controller or
  // the default before listeners are told.
  if (!FParentStyle) UpdateFont();
  Changed();
}

void TuxContainerStyle::FontChanged(TObject*) {
  // The lock is held while the code itself copies an inherited font; without it such a copy would
  // count as assigned and stop following the controller.
  if (FFontAssignedLock == 0) SetValueAssigned(csvFont);
  Changed();
}

// Refills the font of a base style that has none assigned: from the nearest controller that has
// one, otherwise with a fresh default font. If the container follows its parent's font, FFont is
// left as it is.
void TuxContainerStyle::UpdateFont() {
  if (FDirectAccessMode || FParentStyle || (FAssignedValues & uxStyleValue(csvFont))) return;
  ++FFontAssignedLock;
  try {
    TuxContainerStyle* From = nullptr;
    if (TryAssigned(csvFont, From) && From != this) {
      FFont->Assign(From->GetFont());
    } else {
      TuxContainer* C = Container();
      if (!(C && C->FollowsParentFont())) {
        TFont Fresh;
        FFont->Assign(&Fresh);
      }
    }
  } catch (...) {
    // The lock must be released on failure too, or later font edits would no longer be marked as
    // assigned.
    --FFontAssignedLock;
    throw;
  }
  --FFontAssignedLock;
}

// -- controller link --

void TuxContainerStyle::SetStyleController(TuxStyleController* Value) {
  if (FParentStyle) return FParentStyle->SetStyleController(Value);
  // The default controller ends each chain, so its own style cannot be given a controller.
  if (DefaultContainerStyleController && FOwner == DefaultContainerStyleController) return;
  if (!Value) Value = DefaultContainerStyleController;
  // Refuse a link whose chain comes back to this very style.
  for (TuxStyleController* C = Value; C; C = C->Style()->FStyleController) {
    if (C->Style() == this) return;
    if (C == DefaultContainerStyleController) break;
  }
  if (Value == FStyleController) return;
  // Leaves the old controller before joining the new one, because RemoveListener clears the master
  // look and feel that AddListener then sets.
  if (FStyleController) FStyleController->RemoveListener(this);
  FStyleController = Value;
  if (FStyleController) FStyleController->AddListener(this);
  ControllerChanged();
}

void TuxContainerStyle::ControllerChanged() {
  UpdateFont();
  Changed();
}

// Called by a controller from its destructor. The pointer is cleared first so that
// SetStyleController does not call back into the dying controller; the style then falls back to
// the default controller if that is alive, or just refreshes without one.
void TuxContainerStyle::ControllerFreeNotification(TuxStyleController* Controller) {
  if (Controller != FStyleController) return;
  FStyleController = nullptr;
  if (Controller != DefaultContainerStyleController && DefaultContainerStyleController &&
      !DefaultContainerStyleController->IsDestroying())
    SetStyleController(nullptr);
  else
    ControllerChanged();
}

// -- copying, defaults, storing --

void TuxContainerStyle::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxContainerStyle*>(Source);
  if (!S) return TPersistent::Assign(Source);
  BeginUpdate();
  try {
    if (!FParentStyle) {
      // Done before the font is copied, since linking runs UpdateFont, which could overwrite a
      // font that is not marked as assigned.
      SetStyleController(S->GetStyleController());
      SetLookAndFeel(S->GetLookAndFeel());
    }
    FBorderColor = S->FBorderColor;
    FBorderStyle = S->FBorderStyle;
    if (!FParentStyle) {
      FEdges = S->FEdges;
      FHotTrack = S->FHotTrack;
      FShadow = S->FShadow;
      FTransparentBorder = S->FTransparentBorder;
    }
    FColor = S->FColor;
    if (FDirectAccessMode) {
      // A direct access target shares the source's font pointer; the other branch copies the
      // contents.
      FFont = S->GetFont();
      FTextColor = S->GetTextColor();
    } else {
      if (!FParentStyle && S->GetFont()) {
        // Keeps the copy from marking the font as assigned; whether it is gets decided by the
        // source's mask below.
        ++FFontAssignedLock;
        FFont->Assign(S->GetFont());
        if (S->FDirectAccessMode) FFont->SetColor(S->GetTextColor());
        --FFontAssignedLock;
      }
      // Text colour and style are taken as resolved values, while the border and background fields
      // are copied raw and count only if their bits are set.
      FTextColor = S->GetTextColor();
      FTextStyle = S->GetTextStyle();
    }
    // Copied after the fields and links, so the mask ends up equal to the source's whatever the
    // steps above marked.
    FAssignedValues = S->FAssignedValues;
    Changed();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TuxContainerStyle::RestoreDefaults() {
  BeginUpdate();
  FAssignedValues = 0;
  if (!FParentStyle) {
    FLookAndFeel->Reset();
    if (TuxContainer* C = Container()) {
      // Following the parent's colour is switched off first and turned on again below only if it
      // is the container's default and no colour is assigned.
      C->SetParentColor(false);
      C->SetParentFont(true);
    } else if (!FDirectAccessMode) {
      UpdateFont();
    }
    TuxContainer* C = Container();
    // The own bits were cleared above, so outside direct access mode this asks mainly whether a
    // controller supplies a colour, which then takes precedence over the parent's.
    if (C && C->DefaultParentColor() && !IsValueAssigned(csvColor)) C->SetParentColor(true);
  }
  Changed();
  EndUpdate();
}

// Tests this style's own bit, so values inherited from a controller are not written out. The two
// further exclusions apply to containers; a controller's styles store whatever is assigned.
bool TuxContainerStyle::IsValueStored(TuxContainerStyleValue Value) {
  if (!(FAssignedValues & uxStyleValue(Value))) return false;
  if (TuxContainer* C = BaseStyle()->Container()) {
    if (FParentStyle && (GetStateOnlyParentValues() & uxStyleValue(Value))) return false;
    if (C->GetUnusedStyleValues() & uxStyleValue(Value)) return false;
  }
  return true;
}

void TuxContainerStyle::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  Filer->DefineProperty(
      "IsFontAssigned", [this](TReader* R) {
        // The value is read to move the stream past it and then ignored: the presence of the entry
        // is what marks the font as assigned.
        R->ReadBoolean();
        FAssignedValues |= uxStyleValue(csvFont);
      },
      [](TWriter* W) { W->WriteBoolean(true); }, IsValueStored(csvFont));
}

// ---- TuxContainerStyles ----

TuxContainerStyles::TuxContainerStyles(TPersistent* AOwner, TuxContainerStyleClass StyleClass) {
  // The index is the state. Style 0, the normal one, must be created first because it is handed to
  // the other three as their parent.
  for (int I = 0; I < 4; ++I) FStyles[I] = StyleClass(AOwner, I, I == 0 ? nullptr : FStyles[0], false);
}

TuxContainerStyles::~TuxContainerStyles() {
  // Goes backwards so that the normal style, to which the others hold a raw pointer, is deleted
  // last.
  for (int I = 3; I >= 0; --I) {
    delete FStyles[I];
    FStyles[I] = nullptr;
  }
}

void TuxContainerStyles::SetOnChanged(const TNotifyEvent& Event) {
  for (TuxContainerStyle* S : FStyles) S->OnChanged = Event;
}

// ---- TuxStyleController ----

TuxStyleController::TuxStyleController(TComponent* AOwner) : TComponent(AOwner) {}

void TuxStyleController::AfterConstruction() {
  TComponent::AfterConstruction();
  // Until this has run FStyles is null, which AddListener allows for. A repeated call keeps the
  // existing styles.
  if (!FStyles) {
    FStyles.reset(GetStylesClass()(this, GetStyleClass()));
    FStyles->SetOnChanged(TNotifyEvent(this, &TuxStyleController::StyleChanged));
  }
}

TuxStyleController::~TuxStyleController() {
  // Set before the listeners are told, so that RemoveListener and the broadcast in Changed do
  // nothing from here on.
  FDestroying = true;
  std::vector<TuxContainerStyle*> L = FListeners;
  for (TuxContainerStyle* S : L) S->ControllerFreeNotification(this);
  FListeners.clear();
  // The own styles go last, after the listeners have let go of this controller and can no longer
  // look values up in them.
  FStyles.reset();
}

TuxContainerStyleClass TuxStyleController::GetStyleClass() { return &uxCreateStyleOf<TuxContainerStyle>; }

TuxContainerStylesClass TuxStyleController::GetStylesClass() {
  return [](TPersistent* O, TuxContainerStyleClass C) { return new TuxContainerStyles(O, C); };
}

// Adding a style twice has no effect. The listener's look and feel also gets this controller's as
// its master, so it follows that as well.
void TuxStyleController::AddListener(TuxContainerStyle* Style) {
  if (std::find(FListeners.begin(), FListeners.end(), Style) != FListeners.end()) return;
  FListeners.push_back(Style);
  if (Style->GetLookAndFeel() && FStyles) Style->GetLookAndFeel()->SetMasterLookAndFeel(this->Style()->GetLookAndFeel());
}

void TuxStyleController::RemoveListener(TuxContainerStyle* Style) {
  if (FDestroying) return;
  auto It = std::find(FListeners.begin(), FListeners.end(), Style);
  if (It == FListeners.end()) return;
  FListeners.erase(It);
  if (Style->GetLookAndFeel()) Style->GetLookAndFeel()->SetMasterLookAndFeel(nullptr);
}

void TuxStyleController::StyleChanged(TObject*) { Changed(); }

void TuxStyleController::Loaded() {
  TComponent::Loaded();
  Changed();
}

// Walks a copy and checks each entry against the live list, because a callback may unlink or
// destroy other listeners. Those added during the walk are not notified in this round.
void TuxStyleController::Changed() {
  if (OnStyleChanged) OnStyleChanged(this);
  if (FDestroying) return;
  std::vector<TuxContainerStyle*> L = FListeners;
  for (TuxContainerStyle* S : L)
    if (std::find(FListeners.begin(), FListeners.end(), S) != FListeners.end()) S->ControllerChanged();
}

// Scales the font of the controller that actually assigns it, passing the call along the chain
// until one is found. Size 8 with M 120 and D 96 becomes 10. The default controller is not reached
// through the chain, as GetStyleController reports it as null.
void TuxStyleController::ChangeFontScale(int M, int D) {
  TuxContainerStyle* S = Style();
  if (S->AssignedValues() & uxStyleValue(csvFont)) {
    // Several users may share one controller; the flag keeps a second call from scaling the font
    // again.
    if (!FFontScaled) {
      FFontScaled = true;
      S->GetFont()->SetSize(MulDiv(S->GetFont()->Size(), M, D));
    }
  } else if (TuxStyleController* C = S->GetStyleController()) {
    C->ChangeFontScale(M, D);
  }
}

// ---- registration ----

void uxInitContainerStyles() {
  static bool Done = false;
  // A repeated call returns here, so the classes and properties are registered once.
  if (Done) return;
  Done = true;
  RegisterClasses({TuxContainerStyle::StaticClass(), TuxStyleController::StaticClass()});
  RegisterProps<TuxContainerStyle>([](TPropBuilder<TuxContainerStyle>& p) {
    using S = TuxContainerStyle;
    // Builds the stored test for one value. The getters return resolved values, so without it
    // inherited colours and fonts would be written out as if they were set here.
    auto St = [](TuxContainerStyleValue V) {
      return [V](TObject* O) { return static_cast<S*>(O)->IsValueStored(V); };
    };
    p.Prop("AssignedValues", &S::AssignedValues, &S::SetAssignedValues).Stored([](TObject* O) {
      return static_cast<S*>(O)->AssignedValues() != 0;
    });
    p.Prop("BorderColor", &S::GetBorderColor, &S::SetBorderColor).Idents(ColorIdentMap()).Stored(St(csvBorderColor));
    p.Prop("BorderStyle", &S::GetBorderStyle, &S::SetBorderStyle).Stored(St(csvBorderStyle));
    p.Prop("Color", &S::GetColor, &S::SetColor).Idents(ColorIdentMap()).Stored(St(csvColor));
    // A set of sides in descriptions ("[bLeft,bTop]"), the bit mask inside.
    p.Prop("Edges", [](S* s) { return TSet<TuxBorder>::FromMask(s->GetEdges()); },
           [](S* s, TSet<TuxBorder> V) { s->SetEdges(static_cast<TuxBorders>(V.Mask())); })
        .Stored(St(csvEdges));
    p.Prop("Font", &S::GetFont, &S::SetFont).Stored(St(csvFont));
    p.Prop("HotTrack", &S::GetHotTrack, &S::SetHotTrack).Stored(St(csvHotTrack));
    p.Prop("LookAndFeel", &S::GetLookAndFeel, &S::SetLookAndFeel).Stored([](TObject* O) {
      auto* s = static_cast<S*>(O);
      // In the other states the getter returns the normal style's object, which would otherwise be
      // stored once per state.
      return s->IsBaseStyle() && s->GetLookAndFeel()->AssignedValues() != 0;
    });
    p.Prop("Shadow", &S::GetShadow, &S::SetShadow).Stored(St(csvShadow));
    p.Prop("StyleController", &S::GetStyleController, &S::SetStyleController).Stored([](TObject* O) {
      auto* s = static_cast<S*>(O);
      return s->IsBaseStyle() && s->GetStyleController() != nullptr;
    });
    p.Prop("TextColor", &S::GetTextColor, &S::SetTextColor).Idents(ColorIdentMap()).Stored(St(csvTextColor));
    p.Prop("TextStyle", &S::GetTextStyle, &S::SetTextStyle).Stored(St(csvTextStyle));
    p.Prop("TransparentBorder", &S::GetTransparentBorder, &S::SetTransparentBorder).Stored(St(csvTransparentBorder));
  });
  // Containers are tab stops unless told otherwise. The fake style controller
  // of containers and editors is read from the normal style, never written, so
  // that descriptions that name it still load.
  RegisterProps<TuxContainer>([](TPropBuilder<TuxContainer>& p) {
    p.Prop("TabStop", &TuxContainer::TabStop, &TuxContainer::SetTabStop).Default(true);
    p.Prop("FakeStyleController", &TuxContainer::FakeStyleController, &TuxContainer::SetFakeStyleController)
        .Stored([](TObject*) { return false; });
  });
  RegisterProps<TuxStyleController>([](TPropBuilder<TuxStyleController>& p) {
    p.Prop("FakeStyleController", &TuxStyleController::FakeStyleController,
           &TuxStyleController::SetFakeStyleController)
        .Stored([](TObject*) { return false; });
  });
}
