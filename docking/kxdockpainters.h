// Painters of the dock controls: metrics (border, caption, buttons, tabs,
// hide bars) and the drawing of every non-client part, in four view styles.
// TkxDockControlPainter is the standard style; the .NET, Office 2003 and XP
// styles derive from it.
#pragma once

#include "docking/kxdocktypes.h"
#include "platform/controls/graphics.h"
#include "platform/controls/imglist.h"

// Declares the painters that give dock controls their look, one class per view style. A static
// class record creates a painter for a control and sets up a manager's colour and font without an
// instance. The instance then answers with sizes and colours and draws each part onto a canvas it
// is handed. Getters build on one another and on the painted control, so an override low in the
// chain changes everything above it. The base class is complete in itself, and derived styles
// replace only what differs.
class TkxDockControlPainter;

// The class-level side of a painter class: creation and the operations that
// act without an instance.
struct TkxDockControlPainterClassInfo {
  // The field order matters, because the standard class fills this record by position.
  const char* Name;
  // The standard entry returns an object made with new, which the caller then owns.
  TkxDockControlPainter* (*Create)(TkxCustomDockControl* AControl);
  // Sets the manager's starting colour; the standard entry uses the button face colour.
  void (*InitManagerColor)(TkxDockingManager* AManager);
  void (*InitManagerFont)(TkxDockingManager* AManager);
  // The three colour hooks serve styles with colours shared between painters. In the standard
  // record they point to a function that does nothing, rather than being null.
  void (*CreateColors)();
  void (*RefreshColors)();
  void (*ReleaseColors)();
};
using TkxDockControlPainterClass = const TkxDockControlPainterClassInfo*;

// Sides of DrawColorEdge.
constexpr int kxSideLeft = 1, kxSideTop = 2, kxSideRight = 4, kxSideBottom = 8, kxSideLeftTop = 16,
              kxSideRightBottom = 32, kxSideAll = 64;

// The standard style and the base of the others. It keeps no drawing state: colours, font and
// images are read from the control at every call, so a change there shows at the next paint.
class TkxDockControlPainter : public TObject {
  PV_CLASS(TkxDockControlPainter, TObject)
 public:
  // The pointer is stored without a check and used by nearly every getter, so the control must not
  // be null and must outlive the painter.
  explicit TkxDockControlPainter(TkxCustomDockControl* ADockControl) : FPaintedControl(ADockControl) {}
  // Static, so it is chosen by the class named in the code, not by the object; each derived class
  // hides it with its own.
  static TkxDockControlPainterClass Class();
  TkxCustomDockControl* PaintedControl() const { return FPaintedControl; }

  // ---- colours and fonts ----
  virtual TColor DefaultColor();
  // The root of the font getters, and through them of the text and sign colours.
  virtual TFont* DefaultFont();
  virtual TColor BorderColor() { return DefaultColor(); }
  // The standard style ignores IsActive, so active and inactive captions look alike unless an
  // override tells them apart.
  virtual TColor CaptionColor(bool IsActive) { return DefaultColor(); }
  virtual TFont* CaptionFont(bool IsActive) { return DefaultFont(); }
  // Reads the colour from CaptionFont, so overriding the font alone also changes this colour and,
  // through it, the sign colour.
  virtual TColor CaptionFontColor(bool IsActive) { return CaptionFont(IsActive)->Color(); }
  // The colour of the button glyphs. By default it follows the caption text and takes no notice of
  // the pressed or hot state.
  virtual TColor CaptionSignColor(bool IsActive, bool IsDown, bool IsHot) { return CaptionFontColor(IsActive); }
  virtual TColor TabsColor() { return DefaultColor(); }
  // The tab edges are shaded from the active colour even on inactive tabs.
  virtual TColor TabColor(bool IsActive) { return DefaultColor(); }
  virtual TFont* TabFont(bool IsActive) { return DefaultFont(); }
  virtual TColor TabFontColor(bool IsActive) { return TabFont(IsActive)->Color(); }
  virtual TColor TabsScrollButtonsColor() { return DefaultColor(); }
  virtual TColor TabsScrollButtonsSignColor(bool Enabled);
  virtual TColor HideBarColor() { return DefaultColor(); }
  // Also fills the bitmap behind turned captions, so it has to equal the face actually painted for
  // a hide-bar button.
  virtual TColor HideBarButtonColor() { return DefaultColor(); }
  virtual TFont* HideBarButtonFont() { return DefaultFont(); }
  virtual TColor HideBarButtonFontColor() { return HideBarButtonFont()->Color(); }

  // ---- metrics ----
  virtual bool CanVerticalCaption() { return true; }
  // The relief takes the outer pixel, so a width of 2 leaves one flat pixel inside it.
  virtual int BorderWidth() { return 2; }
  // The glyphs use fixed pixel offsets that suit a size of 12; a style with another size should
  // check its glyphs.
  virtual int CaptionButtonSize() { return 12; }
  // Leaves 2 pixels above and below a 12-pixel button.
  virtual int CaptionHeight() { return 16; }
  virtual int CaptionSpacing() { return 2; }
  virtual int ReservedCaptionMetric() { return 2; }
  // Counted twice in TabsHeight, above and below the image.
  virtual int TabVertOffset() { return 2; }
  // Used twice in a tab: before the image and again between image and caption.
  virtual int TabHorizOffset() { return 4; }
  virtual int TabsScrollButtonSize() { return 16; }
  virtual int TabsHeight();
  virtual int HideBarHeight();
  virtual int HideBarWidth();
  virtual int HideBarButtonIndent() { return 2; }
  // Added on both sides of an image to form a cell, so one more pixel here makes each cell two
  // longer.
  virtual int HideBarButtonSpacing() { return 4; }

  // ---- drawing ----
  virtual void DrawBorder(TCanvas* ACanvas, TRect R);
  virtual void DrawCaption(TCanvas* ACanvas, TRect R, bool IsActive);
  virtual void DrawCaptionSeparator(TCanvas* ACanvas, TRect R);
  virtual void DrawCaptionText(TCanvas* ACanvas, TRect R, bool IsActive);
  // Draws the face shared by the close, hide and maximize buttons. In the standard style all three
  // call it first, so one override changes them together.
  virtual void DrawCaptionButton(TCanvas* ACanvas, TRect R, bool IsActive, bool IsDown, bool IsHot);
  // IsSwitched has no effect in the standard drawing.
  virtual void DrawCaptionCloseButton(TCanvas* ACanvas, TRect R, bool IsActive, bool IsDown, bool IsHot,
                                      bool IsSwitched);
  virtual void DrawCaptionHideButton(TCanvas* ACanvas, TRect R, bool IsActive, bool IsDown, bool IsHot,
                                     bool AutoHide);
  virtual void DrawCaptionMaximizeButton(TCanvas* ACanvas, TRect R, bool IsActive, bool IsDown, bool IsHot,
                                         bool Maximized);
  virtual void DrawClient(TCanvas* ACanvas, TRect R);
  // Has to run before the tabs are drawn, because the active tab paints over part of the lines
  // made here.
  virtual void DrawTabs(TCanvas* ACanvas, TRect R, TRect ActiveTabRect, TkxTabContainerTabsPosition Position);
  virtual void DrawTab(TCanvas* ACanvas, TkxCustomDockControl* AControl, TRect R, bool IsActive,
                       TkxTabContainerTabsPosition Position);
  // Separate from DrawTab so that a style can change the tab's shape and keep its image and
  // caption.
  virtual void DrawTabContent(TCanvas* ACanvas, TkxCustomDockControl* AControl, TRect R, bool IsActive,
                              TkxTabContainerTabsPosition Position);
  virtual void DrawTabsNextButton(TCanvas* ACanvas, TRect R, bool IsDown, bool IsHot, bool Enabled,
                                  TkxTabContainerTabsPosition Position);
  virtual void DrawTabsPrevButton(TCanvas* ACanvas, TRect R, bool IsDown, bool IsHot, bool Enabled,
                                  TkxTabContainerTabsPosition Position);
  // The common face of the next and previous buttons, which add their arrows afterwards.
  virtual void DrawTabsScrollButton(TCanvas* ACanvas, TRect R, bool IsDown, bool IsHot, bool Enabled,
                                    TkxTabContainerTabsPosition Position);
  virtual void DrawHideBar(TCanvas* ACanvas, TRect R, TkxAutoHidePosition Position);
  // Draws the edges, then hands over to DrawHideBarButtonContent, which splits the area into cells
  // and calls the image and text methods for them.
  virtual void DrawHideBarButton(TCanvas* ACanvas, TkxCustomDockControl* AControl, TRect R,
                                 TkxAutoHidePosition Position);
  virtual void DrawHideBarButtonContent(TCanvas* ACanvas, TkxCustomDockControl* AControl, TRect R,
                                        TkxAutoHidePosition Position);
  virtual void DrawHideBarButtonImage(TCanvas* ACanvas, TkxCustomDockControl* AControl, TRect R);
  // Top and bottom bars get the caption directly; on left and right bars it goes through a rotated
  // bitmap.
  virtual void DrawHideBarButtonText(TCanvas* ACanvas, TkxCustomDockControl* AControl, TRect R,
                                     TkxAutoHidePosition Position);

  // ---- images of the manager's list ----
  int GetImageHeight();
  // Zero without a list, whereas the default variants below answer 16.
  int GetImageWidth();
  int GetDefaultImageHeight();
  int GetDefaultImageWidth();
  // Call this before drawing by index; it covers a missing list as well as an index out of range.
  bool IsValidImageIndex(int Index);
  // The length along a hide bar of the cell that stands for an inactive page of
  // a tab container on its tab: an image cell (the default image's extent and
  // the spacing on each side), with or without an image; a page without one
  // shows its caption in it.
  int HideBarCellLength(bool Vertical);

  // ---- class helpers ----
  static TColor LightColor(TColor C);
  // Keeps 20 percent of the colour and fills up with white, against 60 percent in LightColor.
  static TColor LightLightColor(TColor C);
  static TColor DarkColor(TColor C);
  static TColor DarkDarkColor(TColor C);
  // Sides is a set of the kxSide flags and may combine them; an EdgeKind outside 1 to 5 draws in
  // Color unshaded.
  static void DrawColorEdge(TCanvas* ACanvas, TRect R, TColor Color, int EdgeKind, int Sides);
  // Does nothing when Images is null.
  static void DrawImage(TCanvas* ACanvas, TCustomImageList* Images, TRect R, int Index);
  static bool RectInRect(const TRect& Inner, const TRect& Outer);
  // 1 a quarter turn counter-clockwise, 2 clockwise, 3 a half turn.
  static void RotateBitmap(TBitmap* Bitmap, int Direction);

 protected:
  // Draws the caption text of AControl in R with the single-line, centred,
  // ellipsis flags, in Font and Color on a clear background.
  static void DrawCaptionLine(TCanvas* ACanvas, const AnsiString& Text, TRect R, TFont* Font, TColor Color);
  // The same for the narrow cells of hide-bar tabs: an overlong caption keeps
  // the characters that fit before a compact ellipsis of three one-pixel dots,
  // where the font's own "..." would leave nothing of it.
  static void DrawFittedCaptionLine(TCanvas* ACanvas, const AnsiString& Text, TRect R, TFont* Font, TColor Color);
  // The maximize button's triangle of the standard style.
  void DrawMaximizeTriangle(TCanvas* ACanvas, TRect R, bool IsActive, bool IsDown, bool IsHot, bool Maximized);
  TkxDockControlPainter* Self() { return this; }
  // The control whose colour, font and image list are used. The AControl argument of the tab and
  // hide-bar methods may be another one, and supplies just the caption, the image index and the
  // child pages.
  TkxCustomDockControl* FPaintedControl;
};

// Channel-wise colour mixes of the standard style (rounded, halves to even).
TColor kxDockScaleColor(TColor C, int P);
// P is the share of the colour that is kept: 100 returns it unchanged and 0 gives white.
TColor kxDockFadeColor(TColor C, int P);

// A flatter family with a second, lighter base colour. Whatever it does not override, such as
// DrawTabContent and the hide-bar captions, still runs the standard code with this class's
// getters.
class TkxDockControlNETPainter : public TkxDockControlPainter {
  PV_CLASS(TkxDockControlNETPainter, TkxDockControlPainter)
 public:
  using TkxDockControlPainter::TkxDockControlPainter;
  static TkxDockControlPainterClass Class();
  // The tab bar, the inactive tabs and the hide bar all take this colour, so one override shifts
  // the three together. Hide-bar buttons keep HideBarButtonColor, which stays at the default.
  virtual TColor LightDefaultColor();
  TColor CaptionColor(bool IsActive) override;
  TColor CaptionFontColor(bool IsActive) override;
  TColor TabsColor() override { return LightDefaultColor(); }
  // Inactive tabs match the bar behind them, so only the active tab stands out by its colour.
  TColor TabColor(bool IsActive) override { return IsActive ? DefaultColor() : LightDefaultColor(); }
  TColor TabFontColor(bool IsActive) override;
  // Gives the same shade whether enabled or not.
  TColor TabsScrollButtonsSignColor(bool Enabled) override { return DarkColor(DefaultColor()); }
  TColor HideBarColor() override { return LightDefaultColor(); }
  // With vertical captions ruled out, the control's caption is expected along the top in this
  // style and in those derived from it.
  bool CanVerticalCaption() override { return false; }
  int CaptionHeight() override;
  int ReservedCaptionMetric() override { return 4; }
  int TabVertOffset() override { return 1; }
  int TabsHeight() override;
  int HideBarHeight() override;
  int HideBarWidth() override;
  void DrawBorder(TCanvas* ACanvas, TRect R) override;
  void DrawCaption(TCanvas* ACanvas, TRect R, bool IsActive) override;
  void DrawCaptionText(TCanvas* ACanvas, TRect R, bool IsActive) override;
  // Inherited code reaches this through the virtual call, so the signature must stay in step with
  // the base.
  void DrawCaptionButton(TCanvas* ACanvas, TRect R, bool IsActive, bool IsDown, bool IsHot) override;
  void DrawCaptionCloseButton(TCanvas* ACanvas, TRect R, bool IsActive, bool IsDown, bool IsHot,
                              bool IsSwitched) override;
  void DrawCaptionHideButton(TCanvas* ACanvas, TRect R, bool IsActive, bool IsDown, bool IsHot,
                             bool AutoHide) override;
  void DrawCaptionMaximizeButton(TCanvas* ACanvas, TRect R, bool IsActive, bool IsDown, bool IsHot,
                                 bool Maximized) override;
  void DrawTabs(TCanvas* ACanvas, TRect R, TRect ActiveTabRect, TkxTabContainerTabsPosition Position) override;
  void DrawTab(TCanvas* ACanvas, TkxCustomDockControl* AControl, TRect R, bool IsActive,
               TkxTabContainerTabsPosition Position) override;
  void DrawTabsScrollButton(TCanvas* ACanvas, TRect R, bool IsDown, bool IsHot, bool Enabled,
                            TkxTabContainerTabsPosition Position) override;
  void DrawTabsNextButton(TCanvas* ACanvas, TRect R, bool IsDown, bool IsHot, bool Enabled,
                          TkxTabContainerTabsPosition Position) override;
  void DrawTabsPrevButton(TCanvas* ACanvas, TRect R, bool IsDown, bool IsHot, bool Enabled,
                          TkxTabContainerTabsPosition Position) override;
  void DrawHideBar(TCanvas* ACanvas, TRect R, TkxAutoHidePosition Position) override;
  // Turned captions still come from the standard class and bring a background of
  // HideBarButtonColor, so the face drawn here should be that colour behind them.
  void DrawHideBarButton(TCanvas* ACanvas, TkxCustomDockControl* AControl, TRect R,
                         TkxAutoHidePosition Position) override;
};

// Builds on the NET painter, not on the standard one, so what is not listed here, such as the
// caption metrics and the ban on vertical captions, is taken from there.
class TkxDockControlOfficePainter : public TkxDockControlNETPainter {
  PV_CLASS(TkxDockControlOfficePainter, TkxDockControlNETPainter)
 public:
  using TkxDockControlNETPainter::TkxDockControlNETPainter;
  static TkxDockControlPainterClass Class();
  // The inherited DrawCaptionSeparator fills with this colour too, so it affects more than the
  // border.
  TColor BorderColor() override;
  TColor CaptionColor(bool IsActive) override;
  TColor CaptionFontColor(bool IsActive) override;
  // Receives the button state, which the inherited version ignores, so glyphs can differ between
  // normal, hot and pressed buttons.
  TColor CaptionSignColor(bool IsActive, bool IsDown, bool IsHot) override;
  TColor TabFontColor(bool IsActive) override;
  TColor TabsScrollButtonsColor() override;
  // Replaces the NET version, which pays no heed to Enabled.
  TColor TabsScrollButtonsSignColor(bool Enabled) override;
  void DrawBorder(TCanvas* ACanvas, TRect R) override;
  // The close and hide buttons are not overridden here and stay with the NET class.
  void DrawCaptionButton(TCanvas* ACanvas, TRect R, bool IsActive, bool IsDown, bool IsHot) override;
  void DrawCaptionMaximizeButton(TCanvas* ACanvas, TRect R, bool IsActive, bool IsDown, bool IsHot,
                                 bool Maximized) override;
  // Replaces the flat fill that the standard and NET styles share.
  void DrawClient(TCanvas* ACanvas, TRect R) override;
  void DrawTabs(TCanvas* ACanvas, TRect R, TRect ActiveTabRect, TkxTabContainerTabsPosition Position) override;
  void DrawTab(TCanvas* ACanvas, TkxCustomDockControl* AControl, TRect R, bool IsActive,
               TkxTabContainerTabsPosition Position) override;
  void DrawHideBar(TCanvas* ACanvas, TRect R, TkxAutoHidePosition Position) override;
  void DrawHideBarButton(TCanvas* ACanvas, TkxCustomDockControl* AControl, TRect R,
                         TkxAutoHidePosition Position) override;
};

// Draws through the visual styles; each operation falls back to the standard
// drawing when its visual-style class is not available (always here).
class TkxDockControlXPPainter : public TkxDockControlPainter {
  PV_CLASS(TkxDockControlXPPainter, TkxDockControlPainter)
 public:
  using TkxDockControlPainter::TkxDockControlPainter;
  // Colour and font getters are not overridden in this class, so fallback drawing has the same
  // colours as the standard style.
  static TkxDockControlPainterClass Class();
  bool CanVerticalCaption() override;
  // Size and caption height are calls here, not constants, so layout code must ask the painter and
  // not assume 12 and 16.
  int CaptionButtonSize() override;
  int CaptionHeight() override;
  void DrawBorder(TCanvas* ACanvas, TRect R) override;
  void DrawCaption(TCanvas* ACanvas, TRect R, bool IsActive) override;
  void DrawCaptionSeparator(TCanvas* ACanvas, TRect R) override;
  void DrawCaptionText(TCanvas* ACanvas, TRect R, bool IsActive) override;
  void DrawCaptionCloseButton(TCanvas* ACanvas, TRect R, bool IsActive, bool IsDown, bool IsHot,
                              bool IsSwitched) override;
  void DrawCaptionHideButton(TCanvas* ACanvas, TRect R, bool IsActive, bool IsDown, bool IsHot,
                             bool AutoHide) override;
  void DrawCaptionMaximizeButton(TCanvas* ACanvas, TRect R, bool IsActive, bool IsDown, bool IsHot,
                                 bool Maximized) override;
  void DrawClient(TCanvas* ACanvas, TRect R) override;
  void DrawTabs(TCanvas* ACanvas, TRect R, TRect ActiveTabRect, TkxTabContainerTabsPosition Position) override;
  void DrawTab(TCanvas* ACanvas, TkxCustomDockControl* AControl, TRect R, bool IsActive,
               TkxTabContainerTabsPosition Position) override;
  // The common scroll button face is not overridden; only the two complete buttons are.
  void DrawTabsNextButton(TCanvas* ACanvas, TRect R, bool IsDown, bool IsHot, bool Enabled,
                          TkxTabContainerTabsPosition Position) override;
  void DrawTabsPrevButton(TCanvas* ACanvas, TRect R, bool IsDown, bool IsHot, bool Enabled,
                          TkxTabContainerTabsPosition Position) override;
  void DrawHideBar(TCanvas* ACanvas, TRect R, TkxAutoHidePosition Position) override;
  // The content methods for images and captions are inherited, so they lay out cells just as the
  // standard style does.
  void DrawHideBarButton(TCanvas* ACanvas, TkxCustomDockControl* AControl, TRect R,
                         TkxAutoHidePosition Position) override;

 private:
  // The visual-style handle of a class kind (the framework's TkxThemeClassKind),
  // 0 when it is not available.
  static std::uintptr_t Theme(int Kind);
  bool TabAvailable();
};
