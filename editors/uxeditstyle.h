// The edit style: the container style plus the values only editors have
// (button drawing, button transparency, the pop-up border, gradient
// buttons), and the edit style controller that many editors share.
#pragma once
#include "editors/uxcontainer.h"

using TuxEditBorderStyle = TuxContainerBorderStyle;
// The edit border styles under their own names, for window descriptions.
enum TuxEditBorderStyleName { ebsnNone, ebsnSingle, ebsnThick, ebsnFlat, ebsn3D, ebsnUltraFlat, ebsnOffice11 };
PV_ENUM_NAMES(TuxEditBorderStyleName, "ebsNone ebsSingle ebsThick ebsFlat ebs3D ebsUltraFlat ebsOffice11")
constexpr TuxEditBorderStyle ebsNone = cbsNone, ebsSingle = cbsSingle, ebsThick = cbsThick, ebsFlat = cbsFlat,
                             ebs3D = cbs3D, ebsUltraFlat = cbsUltraFlat, ebsOffice11 = cbsOffice11;

enum TuxEditButtonStyle { btsDefault, bts3D, btsFlat, btsSimple, btsHotFlat, btsUltraFlat, btsOffice11 };
PV_ENUM_NAMES(TuxEditButtonStyle, "btsDefault bts3D btsFlat btsSimple btsHotFlat btsUltraFlat btsOffice11")
enum TuxEditButtonTransparency { ebtNone, ebtInactive, ebtAlways, ebtHideInactive, ebtHideUnselected };
PV_ENUM_NAMES(TuxEditButtonTransparency, "ebtNone ebtInactive ebtAlways ebtHideInactive ebtHideUnselected")
enum TuxEditPopupBorderStyle { epbsDefault, epbsSingle, epbsFrame3D, epbsFlat };
PV_ENUM_NAMES(TuxEditPopupBorderStyle, "epbsDefault epbsSingle epbsFrame3D epbsFlat")

constexpr TuxContainerStyleValue svButtonStyle = 10, svButtonTransparency = 11, svPopupBorderStyle = 12,
                                 svGradientButtons = 13;

class TuxEditStyleController;

class TuxCustomEditStyle : public TuxContainerStyle {
  PV_CLASS(TuxCustomEditStyle, TuxContainerStyle)
 public:
  TuxCustomEditStyle(TPersistent* AOwner, int AState, TuxContainerStyle* AParentStyle, bool ADirectAccessMode)
      : TuxContainerStyle(AOwner, AState, AParentStyle, ADirectAccessMode) {}

  void Assign(TPersistent* Source) override;
  int StyleValueCount() override { return 14; }
  bool StyleValueName(TuxContainerStyleValue Value, AnsiString& Name) override;

  TuxEditButtonStyle GetButtonStyle();
  void SetButtonStyle(TuxEditButtonStyle Value);
  TuxEditButtonTransparency GetButtonTransparency();
  void SetButtonTransparency(TuxEditButtonTransparency Value);
  TuxEditPopupBorderStyle GetPopupBorderStyle();
  void SetPopupBorderStyle(TuxEditPopupBorderStyle Value);
  bool GetGradientButtons();
  // The pop-up close-button option, held by the base style of the set.
  bool GetPopupFlag();
  void SetPopupFlag(bool Value);
  TuxEditStyleController* GetStyleController();
  void SetStyleController(TuxEditStyleController* Value);
  TuxCustomEditStyle* EditBaseStyle() { return static_cast<TuxCustomEditStyle*>(BaseStyle()); }

 protected:
  TuxStyleController* GetDefaultStyleController() override;
  TuxContainerStyleValues GetStateOnlyParentValues() override;

 private:
  // The style that holds Value for this style's reading, or nullptr for the default.
  TuxCustomEditStyle* HolderOf(TuxContainerStyleValue Value);
  void MarkAssigned(TuxContainerStyleValue Value) { FAssignedValues |= uxStyleValue(Value); }
  TuxEditButtonStyle FButtonStyle = btsDefault;
  TuxEditButtonTransparency FButtonTransparency = ebtNone;
  TuxEditPopupBorderStyle FPopupBorderStyle = epbsDefault;
  bool FGradientButtons = false;
  bool FPopupFlag = true;
};

class TuxEditStyle : public TuxCustomEditStyle {
  PV_CLASS(TuxEditStyle, TuxCustomEditStyle)
 public:
  using TuxCustomEditStyle::TuxCustomEditStyle;
};

class TuxEditStyleController : public TuxStyleController {
  PV_CLASS(TuxEditStyleController, TuxStyleController)
 public:
  explicit TuxEditStyleController(TComponent* AOwner) : TuxStyleController(AOwner) {}
  TuxContainerStyleClass GetStyleClass() override { return &uxCreateStyleOf<TuxEditStyle>; }
  TuxEditStyle* GetStyle() const { return static_cast<TuxEditStyle*>(StyleOfState(cssNormal)); }
  TuxEditStyle* GetStyleFocused() const { return static_cast<TuxEditStyle*>(StyleOfState(cssFocused)); }
  TuxEditStyle* GetStyleDisabled() const { return static_cast<TuxEditStyle*>(StyleOfState(cssDisabled)); }
  TuxEditStyle* GetStyleHot() const { return static_cast<TuxEditStyle*>(StyleOfState(cssHot)); }
  void SetStyle(TuxEditStyle* V) { GetStyle()->Assign(V); }
  void SetStyleFocused(TuxEditStyle* V) { GetStyleFocused()->Assign(V); }
  void SetStyleDisabled(TuxEditStyle* V) { GetStyleDisabled()->Assign(V); }
  void SetStyleHot(TuxEditStyle* V) { GetStyleHot()->Assign(V); }
};

// The controller every edit style without its own links to; nullptr outside
// the editors' start-up.
TuxEditStyleController* uxDefaultEditStyleController();
// Start-up and shut-down of the edit style unit (the default controller,
// which is also the containers' default).
void uxInitEditStyles();
void uxDoneEditStyles();
