/*
 * Adds button style, button transparency, pop-up border style and gradient buttons to the
 * container style, and manages the default edit style controller. A getter takes the value from
 * the style that HolderOf finds, from a related style, or from a fixed default. Button style can
 * differ per state style, while the other values are kept on the base style. Setters mark a value
 * as assigned, which is what makes it win over an inherited one.
 */
#include "editors/uxeditstyle.h"

namespace {
TuxEditStyleController* DefaultEditStyleController = nullptr;
// Indexed by the distance from svButtonStyle, so the order must follow the enumeration: distance 2
// gives PopupBorderStyle.
const char* const EditStyleValueNames[] = {"ButtonStyle", "ButtonTransparency", "PopupBorderStyle",
                                           "GradientButtons"};
}  // namespace

// Null before uxInitEditStyles and after uxDoneEditStyles.
TuxEditStyleController* uxDefaultEditStyleController() { return DefaultEditStyleController; }

void uxInitEditStyles() {
  if (DefaultEditStyleController) return;
  RegisterClasses({TuxEditStyle::StaticClass(), TuxEditStyleController::StaticClass()});
  DefaultEditStyleController = NewObject<TuxEditStyleController>(nullptr);
  // Both pointers share one object, which only uxDoneEditStyles frees.
  DefaultContainerStyleController = DefaultEditStyleController;
}

void uxDoneEditStyles() {
  if (!DefaultEditStyleController) return;
  // A controller put in its place since (tests) belongs to whoever put it there.
  if (DefaultContainerStyleController == DefaultEditStyleController) DefaultContainerStyleController = nullptr;
  DefaultEditStyleController->Free();
  DefaultEditStyleController = nullptr;
}

bool TuxCustomEditStyle::StyleValueName(TuxContainerStyleValue Value, AnsiString& Name) {
  if (Value >= svButtonStyle && Value <= svGradientButtons) {
    Name = EditStyleValueNames[Value - svButtonStyle];
    return true;
  }
  return TuxContainerStyle::StyleValueName(Value, Name);
}

// Lists the values whose getters go to the base style whenever there is a parent style. Button
// style is left out because GetButtonStyle looks at the style itself first.
TuxContainerStyleValues TuxCustomEditStyle::GetStateOnlyParentValues() {
  return TuxContainerStyle::GetStateOnlyParentValues() | uxStyleValue(svButtonTransparency) |
         uxStyleValue(svPopupBorderStyle) | uxStyleValue(svGradientButtons);
}

// Direct access and in-place containers get no default controller, so its values do not reach
// them. A style without a container does get it.
TuxStyleController* TuxCustomEditStyle::GetDefaultStyleController() {
  if (DirectAccessMode()) return nullptr;
  TuxContainer* C = BaseStyle()->Container();
  if (C && C->IsInplace()) return nullptr;
  return DefaultEditStyleController;
}

// Returns the style whose field is to be read: this one if the value is assigned here, otherwise
// the one AssignedStyleOf names. Null sends the getter on to its next source.
TuxCustomEditStyle* TuxCustomEditStyle::HolderOf(TuxContainerStyleValue Value) {
  if (AssignedValues() & uxStyleValue(Value)) return this;
  if (DirectAccessMode()) return nullptr;
  return dynamic_cast<TuxCustomEditStyle*>(AssignedStyleOf(Value));
}

TuxEditButtonStyle TuxCustomEditStyle::GetButtonStyle() {
  if (TuxCustomEditStyle* S = HolderOf(svButtonStyle)) return S->FButtonStyle;
  // Asks the parent through its getter, so the parent's own holder and parents are searched too.
  // The cast requires the parent to be an edit style.
  if (ParentStyle()) return static_cast<TuxCustomEditStyle*>(ParentStyle())->GetButtonStyle();
  return btsDefault;
}

TuxEditButtonTransparency TuxCustomEditStyle::GetButtonTransparency() {
  // Unlike button style, the parent test comes first, so a value assigned on a state style is not
  // consulted.
  if (ParentStyle()) return EditBaseStyle()->GetButtonTransparency();
  if (TuxCustomEditStyle* S = HolderOf(svButtonTransparency)) return S->FButtonTransparency;
  return ebtNone;
}

TuxEditPopupBorderStyle TuxCustomEditStyle::GetPopupBorderStyle() {
  if (ParentStyle()) return EditBaseStyle()->GetPopupBorderStyle();
  if (TuxCustomEditStyle* S = HolderOf(svPopupBorderStyle)) return S->FPopupBorderStyle;
  return epbsDefault;
}

bool TuxCustomEditStyle::GetGradientButtons() {
  if (ParentStyle()) return EditBaseStyle()->GetGradientButtons();
  if (TuxCustomEditStyle* S = HolderOf(svGradientButtons)) return S->FGradientButtons;
  return false;
}

// The flag has no assigned mark and no controller lookup; the base style's field is the answer.
bool TuxCustomEditStyle::GetPopupFlag() { return EditBaseStyle()->FPopupFlag; }

void TuxCustomEditStyle::SetButtonStyle(TuxEditButtonStyle Value) {
  // Equality alone is not enough to return: a field may already hold Value without being assigned,
  // and it must still be marked to override an inherited value.
  if ((AssignedValues() & uxStyleValue(svButtonStyle)) && FButtonStyle == Value) return;
  FButtonStyle = Value;
  MarkAssigned(svButtonStyle);
  Changed();
}

void TuxCustomEditStyle::SetButtonTransparency(TuxEditButtonTransparency Value) {
  // Writes to the base style, where the getter reads, so setting it on a state style changes it
  // for the whole group.
  TuxCustomEditStyle* B = EditBaseStyle();
  if ((B->AssignedValues() & uxStyleValue(svButtonTransparency)) && B->FButtonTransparency == Value) return;
  B->FButtonTransparency = Value;
  B->MarkAssigned(svButtonTransparency);
  B->Changed();
}

void TuxCustomEditStyle::SetPopupBorderStyle(TuxEditPopupBorderStyle Value) {
  TuxCustomEditStyle* B = EditBaseStyle();
  if ((B->AssignedValues() & uxStyleValue(svPopupBorderStyle)) && B->FPopupBorderStyle == Value) return;
  B->FPopupBorderStyle = Value;
  B->MarkAssigned(svPopupBorderStyle);
  B->Changed();
}

void TuxCustomEditStyle::SetPopupFlag(bool Value) {
  TuxCustomEditStyle* B = EditBaseStyle();
  if (B->FPopupFlag == Value) return;
  B->FPopupFlag = Value;
  B->Changed();
}

TuxEditStyleController* TuxCustomEditStyle::GetStyleController() {
  // Null when the controller is not an edit style controller.
  return dynamic_cast<TuxEditStyleController*>(TuxContainerStyle::GetStyleController());
}

void TuxCustomEditStyle::SetStyleController(TuxEditStyleController* Value) {
  TuxContainerStyle::SetStyleController(Value);
}

void TuxCustomEditStyle::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxCustomEditStyle*>(Source);
  if (!S) return TuxContainerStyle::Assign(Source);
  BeginUpdate();
  try {
    // Copies the fields directly, because the setters would mark each value as assigned and write
    // some of them to the base style.
    FButtonStyle = S->FButtonStyle;
    FButtonTransparency = S->FButtonTransparency;
    FGradientButtons = S->FGradientButtons;
    FPopupBorderStyle = S->FPopupBorderStyle;
    FPopupFlag = S->FPopupFlag;
    TuxContainerStyle::Assign(Source);
    Changed();
  } catch (...) {
    // Ends the update on failure too, or the style would stay locked in it.
    EndUpdate();
    throw;
  }
  EndUpdate();
}
