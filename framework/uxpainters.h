// Look-and-feel painters.
//
// A painter is a stateless object reached through a pointer to its single
// instance (TuxLookAndFeelPainterClass); its operations are virtual so that a
// painter class overrides what its look changes and inherits the rest. A
// look and feel hands out the pointer, never a new object.
#pragma once

#include "framework/uxgraphics.h"
#include "framework/uxlookandfeel.h"
#include "platform/db/dbtypes.h"

#include <functional>
#include <memory>
#include <vector>

// Draws borders, buttons, headers, footers, tabs, scroll bars and other control elements in
// several looks, and answers the sizes and default colours that go with them. A caller gets a
// painter pointer from one of the selection functions, asks it for widths and content rectangles,
// then draws with that same painter, so that the reserved space and the drawn border agree. The
// non-virtual grid calls pass through to the virtual operations, so one override serves both sets
// of callers. The base class supplies neutral answers and empty hooks; the standard, flat and
// ultra-flat looks build on it, Office on ultra-flat, native on standard. Bitmaps and radio glyphs
// are shared, outside the painters.
class TCustomImageList;

// The answer of GetPainterStyle. This is a different type from TuxLookAndFeelKind, so translate
// with uxPainterStyleToLookAndFeelKind instead of casting the number across.
enum TuxPainterStyle { psFlat, psStandard, psUltraFlat, psNative, psOffice11 };
enum TuxArrowDir { adrUp, adrDown, adrLeft, adrRight };
// The order is tied to the order of the indicator images: a kind above ikNone draws the image one
// below its own value, so ikArrow (1) takes image 0 and ikFilter (6) takes image 5. Inserting a
// kind in the middle shifts the picture of each later kind.
enum TuxIndicatorKind { ikNone, ikArrow, ikEdit, ikInsert, ikMultiDot, ikMultiArrow, ikFilter };
// Parts of a scroll bar, as hit-tested by the scroll-bar control.
enum TuxScrollBarHitPart { shpNone, shpLineUp, shpLineDown, shpThumb, shpPageUp, shpPageDown };

// Optional background drawing: returns True when it painted the background.
using TuxDrawBackgroundEvent = std::function<bool(TuxCanvas* Canvas, const TRect& Bounds)>;

// Leads from a painter's own style back to the kind that the selection functions take, for code
// that holds a painter but not the look and feel it came from.
TuxLookAndFeelKind uxPainterStyleToLookAndFeelKind(TuxPainterStyle Style);
// The painter of a look-and-feel kind (the painter class table).
TuxLookAndFeelPainterClass uxLookAndFeelPainterOfKind(TuxLookAndFeelKind Kind);
// The painter of the editors: the native painter when NativeStyle is asked for
// and visual styles are available, else the painter of the kind.
TuxLookAndFeelPainterClass uxGetEditPainterClass(bool NativeStyle, TuxLookAndFeelKind Kind);
// The painter that draws push buttons for a look and feel: its own painter,
// except that the Office 2003 painter (recognised by its painter style) gives
// way to the native painter when the button theme is available, else to the
// standard painter.
TuxLookAndFeelPainterClass uxGetButtonPainterClass(const TuxLookAndFeel* LookAndFeel);

// The three corners of an arrow triangle. The array is wrapped in a struct because a C++ function
// cannot return a bare array by value.
struct TuxArrowPoints {
  TPoint P[3];
};
// R is a copy, so the calculation can adjust it without changing the caller's rectangle. The
// points depend on the arguments alone and need no painter or canvas.
TuxArrowPoints CalculateArrowPoints(TRect R, bool Squared, TuxArrowDir Direction);

// Has no pure virtual operation, so a new look can start by overriding a few of them. Sizes and
// drawing come in pairs: here a border width is 0 and its paint hook is empty. A class that
// overrides one of such a pair has to override the other as well, or it reserves space that
// nothing fills, or draws a border over the content.
class TuxCustomLookAndFeelPainter {
 public:
  // Virtual because painters are handled through base pointers. The painters a look and feel hands
  // out are shared instances, so a caller that receives one does not own it and must not delete
  // it.
  virtual ~TuxCustomLookAndFeelPainter() = default;

  // general
  virtual void PaintDropDownArrow(TuxCanvas* Canvas, const TRect& R, TColor Color) const;
  // OnDrawBackground has no default here, unlike in the header and footer operations, so each
  // direct caller passes a callback or nullptr explicitly. IsFooterPart tells an override that the
  // content belongs to a footer; it is False when left out.
  virtual void PaintContent(TuxCanvas* Canvas, const TRect& Bounds, const TRect& TextAreaBounds,
                            TuxButtonState State, TAlignment AlignHorz, TuxAlignmentVert AlignVert,
                            bool MultiLine, bool ShowEndEllipsis, const AnsiString& Text, TFont* Font,
                            TColor TextColor, TColor BkColor, const TuxDrawBackgroundEvent& OnDrawBackground,
                            bool IsFooterPart = false) const;
  // Measuring counterpart of PaintFooterCell. It takes the outer bounds of one footer cell, so the
  // result belongs to that cell and not to the whole footer.
  virtual TRect GetFooterCellContentBounds(const TRect& Bounds) const;
  // Gives the rectangle for the text, as distinct from the content rectangle above. Code that
  // places or measures footer text must ask the painter it draws with, since border widths differ
  // between looks.
  virtual TRect GetFooterCellTextAreaBounds(const TRect& Bounds) const;
  // The base gives the same answer as the standard painter, so psStandard does not prove that the
  // object is a TuxStandardLookAndFeelPainter.
  virtual TuxPainterStyle GetPainterStyle() const { return psStandard; }
  // Default colours that other controls take for their own elements;
  // DefaultColor(N) for N = 5..55 answers DefaultColorN.
  virtual TColor DefaultColor(int N) const;
  // Takes a finished colour and no button state. Callers that want the arrow to follow a state use
  // PaintStateArrow instead.
  virtual void DrawArrow(TuxCanvas* Canvas, const TRect& R, TuxArrowDir Direction, TColor Color) const;
  // WithButtonFace chooses whether the button's face is painted together with the arrow. Pass
  // False when the caller has already drawn a background that has to stay visible.
  virtual void PaintArrowButton(TuxCanvas* Canvas, const TRect& R, TuxButtonState State, TuxArrowDir Direction,
                                bool WithButtonFace) const;
  // Draws the face only. The border is a separate hook, PaintButtonBorder, so a look can change
  // either one without repeating the other.
  virtual void PaintButtonBackground(TuxCanvas* Canvas, const TRect& R, TuxButtonState State) const;
  virtual void PaintStateArrow(TuxCanvas* Canvas, const TRect& R, TuxButtonState State, TuxArrowDir Direction) const;
  // One number for all four sides. A look answering 2 takes 4 pixels from both the width and the
  // height, so a 100 x 20 control keeps 96 x 16 inside.
  virtual int GetBorderWidth() const { return 0; }
  // Empty to match the width of 0 above. A look that answers a larger GetBorderWidth has to paint
  // that strip here, otherwise whatever was there before stays visible.
  virtual void PaintBorder(TuxCanvas*, const TRect&) const {}
  // By default a container gets the ordinary control border. It is a hook of its own because the
  // Office painter draws the two differently; for the other painters an override of PaintBorder
  // also changes the container frame.
  virtual void PaintContainerBorder(TuxCanvas* Canvas, const TRect& R) const { PaintBorder(Canvas, R); }

  // buttons
  virtual TRect GetGroupButtonBounds(const TRect& Bounds, int, int) const { return Bounds; }
  // Depends on the state: several looks answer a thicker border for uxbsDefault. Use the same
  // state for measuring and for painting, otherwise the caption is laid out for the wrong inner
  // rectangle.
  virtual int GetButtonBorderWidth(TuxButtonState) const { return 0; }
  virtual TColor GetButtonFaceColor(TuxButtonState) const { return clBtnFace; }
  // Returns where the focus mark goes and draws nothing. It is virtual because the looks have
  // different borders and text indents.
  virtual TRect GetButtonFocusRect(TuxCanvas* Canvas, const TRect& R) const;
  // The TRect carries four side widths and not a rectangle: Left is the width of the left border,
  // and so on. It depends on the index because neighbouring buttons in a joined row can share an
  // edge. Do not use the result as coordinates or offset it.
  virtual TRect GetButtonGroupBorderWidths(int ButtonCount, int ButtonIndex) const;
  virtual int GetButtonTextIndent() const { return 0; }
  // Applied both to the right and downwards. A look that shows the pressed state by colour instead
  // answers 0.
  virtual int GetButtonPressedShift() const { return 0; }
  // The parameter DefaultColor hides the member function of the same name inside the body. A call
  // to the function from an override has to be written this->DefaultColor(N).
  virtual TColor GetButtonSymbolColor(TuxButtonState State, TColor DefaultColor = clDefault) const;
  // Lets a look replace the state in which a symbol is drawn. The base passes the button's state
  // through unchanged.
  virtual TuxButtonState GetButtonSymbolState(TuxButtonState State) const { return State; }
  // R is passed by value, so an implementation can shrink it by the border and text indent while
  // the caller's rectangle stays as it was. ButtonColor comes before TextColor; both are TColor,
  // so the compiler does not notice when they are swapped.
  virtual void PaintButton(TuxCanvas* Canvas, TRect R, const AnsiString& Caption, TuxButtonState State,
                           bool WithBorder = true, TColor ButtonColor = clDefault, TColor TextColor = clDefault) const;
  // ButtonCount and ButtonIndex place the button in its row, which is what decides the edges it
  // draws. Pass the same pair that was used for GetGroupButtonBounds and
  // GetButtonGroupBorderWidths, or the parts will not line up.
  virtual void PaintGroupButton(TuxCanvas* Canvas, const TRect& R, TuxButtonState State, int ButtonCount,
                                int ButtonIndex, TColor BorderColor) const;
  // Empty because GetButtonBorderWidth answers 0 here. Overrides receive the state, since both the
  // width and the look of the border can follow it.
  virtual void PaintButtonBorder(TuxCanvas*, const TRect&, TuxButtonState) const {}
  virtual void PaintButtonGroupBorder(TuxCanvas*, const TRect&, bool, bool) const {}
  // False saves repainting on mouse movement. A look that draws a hot state must answer True, or
  // the button keeps its old appearance when the mouse enters or leaves.
  virtual bool HasButtonHotTracking() const { return false; }
  virtual void PaintToolButton(TuxCanvas* Canvas, const TRect& R, TuxButtonState State) const;

  // expand buttons
  virtual void PaintExpandButton(TuxCanvas*, const TRect&, bool, TColor = clDefault) const {}
  // Tells the caller in which order to paint the expand button and its surroundings. The Office
  // and native painters answer False, so code that fixes one order draws wrongly for some looks.
  virtual bool IsExpandButtonPaintedFirst() const { return true; }
  // Has a state parameter, which the plain expand button lacks, so a group's button can react to
  // the mouse or to being pressed.
  virtual void PaintGroupExpandButton(TuxCanvas* Canvas, const TRect& R, bool Expanded, TuxButtonState State) const;
  // BorderColor has no default and must be given, while Color can be left at clDefault.
  virtual void PaintSmallExpandButton(TuxCanvas* Canvas, const TRect& R, bool Expanded, TColor BorderColor,
                                      TColor Color = clDefault) const;
  // 0 means that this look has no expand button, matching the empty PaintExpandButton. A painter
  // that draws one has to answer its width so that room is kept for it.
  virtual int GetExpandButtonWidth() const { return 0; }
  virtual int GetGroupExpandButtonWidth() const { return 15; }
  // Hit test that goes with PaintGroupExpandButton. It is virtual because the active area need not
  // equal R for each look; ask the painter instead of testing R directly.
  virtual bool IsOverGroupExpandButton(const TRect& R, const TPoint& P) const;
  virtual int GetSmallExpandButtonWidth() const { return 9; }

  // check boxes and radio buttons
  virtual int GetCheckBorderWidth() const { return 2; }
  // Only answers the colour; PaintCheckBorder and PaintCheckMark do the drawing. A look that
  // merely tints its boxes therefore needs no more than this override.
  virtual TColor GetCheckBoxFaceColor(TuxButtonState State) const;
  virtual TSize CheckButtonSize() const;
  // Called for unchecked boxes too: Checked decides whether a mark appears, so an implementation
  // has to handle False as well.
  virtual void PaintCheckMark(TuxCanvas* Canvas, const TRect& R, TuxButtonState State, bool Checked, TColor Color) const;
  virtual void PaintCheckBorder(TuxCanvas*, const TRect&, TuxButtonState) const {}
  // R is the method's own copy and can be reduced by GetCheckBorderWidth on the way from the
  // border to the mark. With the base width of 2, a 13 x 13 box leaves 9 x 9 inside.
  virtual void PaintCheckBox(TuxCanvas* Canvas, TRect R, TuxButtonState State, bool Checked) const;
  // Takes a position and no rectangle, because the glyph has the fixed size that RadioButtonSize
  // answers. The caller does any centring with that size.
  virtual void PaintRadioButton(TuxCanvas* Canvas, int X, int Y, TuxButtonState State, bool Checked, bool Focused,
                                TColor BrushColor, bool Highlighted = false) const;
  virtual TSize RadioButtonSize() const;

  // headers
  virtual void PaintHeader(TuxCanvas* Canvas, const TRect& Bounds, const TRect& TextAreaBounds, TuxBorders Neighbors,
                           TuxBorders Borders, TuxButtonState State, TAlignment AlignHorz, TuxAlignmentVert AlignVert,
                           bool MultiLine, bool ShowEndEllipsis, const AnsiString& Text, TFont* Font, TColor TextColor,
                           TColor BkColor, const TuxDrawBackgroundEvent& OnDrawBackground = nullptr,
                           bool IsLast = false) const;
  // Same arguments as PaintHeader except for IsLast. Neighbors and Borders are separate sets of
  // sides: the first says where other headers adjoin, the second which edges this header itself
  // has.
  virtual void PaintHeaderItem(TuxCanvas* Canvas, const TRect& Bounds, const TRect& TextAreaBounds,
                               TuxBorders Neighbors, TuxBorders Borders, TuxButtonState State, TAlignment AlignHorz,
                               TuxAlignmentVert AlignVert, bool MultiLine, bool ShowEndEllipsis,
                               const AnsiString& Text, TFont* Font, TColor TextColor, TColor BkColor,
                               const TuxDrawBackgroundEvent& OnDrawBackground = nullptr) const;
  virtual void PaintHeaderBorder(TuxCanvas*, const TRect&, TuxBorders, TuxBorders) const {}
  // Works on the pixels already present, so it has to run after the header itself was drawn. The
  // native painter overrides it with an empty body, which lets callers invoke it for any painter.
  virtual void PaintHeaderPressed(TuxCanvas* Canvas, const TRect& R) const { Canvas->InvertRect(R); }
  virtual void PaintHeaderSection(TuxCanvas* Canvas, const TRect& Bounds, const TRect& TextAreaBounds,
                                  TuxBorders Neighbors, TuxBorders Borders, TuxButtonState State, TAlignment AlignHorz,
                                  TuxAlignmentVert AlignVert, bool MultiLine, bool ShowEndEllipsis,
                                  const AnsiString& Text, TFont* Font, TColor TextColor, TColor BkColor) const;
  // Empty here although GetHeaderSectionBorderWidth answers 1, so the section's content is still
  // kept clear of the edge in a look that draws no section border.
  virtual void PaintHeaderSectionBorder(TuxCanvas*, const TRect&, TuxBorders, TuxButtonState) const {}
  virtual void PaintHeaderSectionContent(TuxCanvas* Canvas, const TRect& R, const TRect& TextAreaBounds,
                                         TuxButtonState State, TAlignment AlignHorz, TuxAlignmentVert AlignVert,
                                         bool MultiLine, bool ShowEndEllipsis, const AnsiString& Text, TFont* Font,
                                         TColor TextColor, TColor BkColor) const;
  // Draws the text alone and therefore takes no background colour. Text drawn this way needs its
  // background painted beforehand.
  virtual void PaintHeaderSectionText(TuxCanvas* Canvas, const TRect& R, TuxButtonState State, TAlignment AlignHorz,
                                      TuxAlignmentVert AlignVert, bool MultiLine, bool ShowEndEllipsis,
                                      const AnsiString& Text, TFont* Font, TColor TextColor) const;
  // The unnamed bool is the sort direction, True for ascending. The base answers a mark size of 0
  // x 0, so the empty body leaves no gap.
  virtual void PaintSortingMark(TuxCanvas*, const TRect&, bool) const {}
  // Ignores the neighbours and gives each header a full border. A look in which adjoining headers
  // share a line can leave out sides according to the argument.
  virtual TuxBorders GetHeaderBorders(TuxBorders) const { return uxAllBorders; }
  virtual int GetHeaderBorderWidth() const { return 0; }
  virtual TRect GetHeaderBounds(const TRect& Bounds, TuxBorders Neighbors, TuxBorders Borders) const;
  // Takes Borders because sides without a border need no room. Pass the set that the header is
  // painted with, or the text will be placed a pixel or so off.
  virtual TRect GetHeaderContentBounds(const TRect& Bounds, TuxBorders Borders) const;
  // Reaches the grid as HeaderDrawCellsFirst, and that name tells what the answer means.
  virtual bool HeaderOption1() const { return true; }
  // Calls GetHeaderBorderWidth virtually, so a look changes its header height just by changing the
  // border. A font height of 13 gives 13 + 2 * 0 + 4 = 17 here, and 13 + 2 * 1 + 4 = 19 in a look
  // with a border of 1.
  virtual int GetHeaderHeight(int FontHeight) const { return FontHeight + 2 * GetHeaderBorderWidth() + 4; }
  virtual int GetHeaderSectionBorderWidth(TuxButtonState) const { return 1; }
  // Depends on the state because a section's border can be thinner when pressed, which makes the
  // text area larger.
  virtual TRect GetHeaderSectionTextAreaBounds(const TRect& Bounds, TuxButtonState State) const;
  virtual TRect GetHeaderSectionContentBounds(const TRect& Bounds, TuxButtonState State) const;
  // Measures with Canvas and Font, so both must be the ones used for drawing. Borders matters
  // because a missing side adds no border width.
  virtual int GetHeaderWidth(TuxCanvas* Canvas, TuxBorders Borders, const AnsiString& Text, TFont* Font) const;
  // Reaches the grid as IsHeaderHotTrack. The Office and native painters answer True, so their
  // headers have to be repainted as the mouse passes over.
  virtual bool HeaderOption2() const { return false; }
  // The room reserved for the mark, as opposed to the size of the mark itself in
  // GetSortingMarkSize. Layout code uses this one.
  virtual TSize GetSortingMarkAreaSize() const;
  virtual TSize GetSortingMarkSize() const { return TSize{0, 0}; }

  // footers
  virtual void PaintFooterCell(TuxCanvas* Canvas, const TRect& Bounds, TAlignment AlignHorz, TuxAlignmentVert AlignVert,
                               bool MultiLine, const AnsiString& Text, TFont* Font, TColor TextColor, TColor BkColor,
                               const TuxDrawBackgroundEvent& OnDrawBackground = nullptr) const;
  // The set of sides on which the footer has a border. Sides left out of it must not be counted
  // when the cells are laid out.
  virtual TuxBorders GetFooterBorders() const { return uxAllBorders; }
  virtual int GetFooterBorderWidth() const { return 0; }
  virtual int GetFooterCellBorderWidth() const { return 0; }
  // The gap around footer cells, counted apart from the border of each cell. A look can have
  // either one without the other.
  virtual int GetFooterCellSpacing() const { return 0; }
  // Reaches the grid as FooterDrawCellsFirst, the footer's counterpart of HeaderOption1.
  virtual bool FooterOption() const { return true; }
  virtual TColor GetFooterSeparatorColor() const { return clBtnShadow; }
  // The separator has a width even in the base, so unlike the footer border it is drawn by
  // default, in GetFooterSeparatorColor.
  virtual int GetFooterSeparatorWidth() const { return 1; }
  virtual void PaintFooterBorder(TuxCanvas*, const TRect&) const {}
  virtual void PaintFooterCellBorder(TuxCanvas*, const TRect&) const {}
  virtual void PaintFooterSeparator(TuxCanvas* Canvas, const TRect& R) const;

  // filter buttons
  virtual void PaintFilterActivateButton(TuxCanvas* Canvas, const TRect& R, TuxButtonState State, bool Checked) const {
    // A filter's activate button is drawn as an ordinary check box, so a look that overrides
    // PaintCheckBox or its steps gets a matching filter button without further work.
    PaintCheckBox(Canvas, R, State, Checked);
  }
  virtual void PaintFilterCloseButton(TuxCanvas* Canvas, const TRect& R, TuxButtonState State) const;
  virtual void PaintFilterDropDownButton(TuxCanvas*, const TRect&, TuxButtonState, bool) const {}
  // The caller must keep this much room free, since PaintFilterActivateButton fills the rectangle
  // it is given. The native painter overrides the size together with its check-box glyph.
  virtual TSize GetFilterActivateButtonSize() const { return TSize{13, 13}; }
  virtual TSize GetFilterCloseButtonSize() const { return TSize{16, 14}; }
  virtual TSize GetFilterDropDownButtonSize() const { return TSize{15, 0}; }
  virtual bool FilterOption() const { return true; }

  // tabs, indicators, scroll bars, calendar, splitters
  virtual void PaintTab(TuxCanvas*, const TRect&, TuxBorders, const AnsiString&, TuxButtonState, bool, TFont*, TColor,
                        TColor, bool) const {}
  // The first set-like argument is a single side and the second a whole set: this draws the edge
  // named by TuxBorder, while TuxBorders says which sides the tab has.
  virtual void PaintTabBorder(TuxCanvas*, const TRect&, TuxBorder, TuxBorders, bool) const {}
  virtual void PaintTabArea(TuxCanvas*, const TRect&, TuxBorders, bool) const {}
  // An int used as a flag: any value other than 0 means that this painter draws tabs itself, as
  // IsDrawTabImplemented reads it. A class that overrides PaintTab has to override this too, or
  // its tabs will not be asked for.
  virtual int TabOption1() const { return 0; }
  // Also a flag kept as an int; read through IsTabHotTrack, where anything but 0 means that tabs
  // react to the mouse.
  virtual int TabOption2() const { return 0; }
  virtual int GetTabBorderWidth(bool) const { return 0; }
  virtual void PaintIndicatorItem(TuxCanvas* Canvas, const TRect& R, TuxIndicatorKind Kind, TColor BkColor,
                                  const TuxDrawBackgroundEvent& OnDrawBackground = nullptr) const;
  // Draws the box behind the glyph. Splitting it from PaintIndicatorItem lets a look replace the
  // box and keep the common glyph.
  virtual void PaintIndicatorItemBox(TuxCanvas* Canvas, const TRect& R, TuxIndicatorKind Kind, TColor BkColor,
                                     const TuxDrawBackgroundEvent& OnDrawBackground = nullptr) const;
  virtual bool IndicatorOption() const { return true; }
  // The bool is True for a horizontal bar. Each part is painted by its own call with its own
  // state, so one arrow can be pressed while the rest of the bar stays normal.
  virtual void PaintScrollBarPart(TuxCanvas*, bool, const TRect&, TuxScrollBarHitPart, TuxButtonState) const {}
  // SideWidth is the width set aside at the ends for the month arrows and Arrows selects which of
  // them to draw, the same pair that DrawMonthArrows takes.
  virtual void PaintCalendarHeader(TuxCanvas* Canvas, const TRect& R, const AnsiString& Text, TuxBorders Neighbors,
                                   const TuxPaintParams& ViewParams, int Arrows, int SideWidth,
                                   const TuxDrawBackgroundEvent& OnDrawBackground = nullptr) const;
  virtual void PaintSplitterBorder(TuxCanvas*, const TRect&, const TuxPaintParams&, bool) const {}
  virtual int SplitterOption() const { return 1; }

  // ---- the grid's operations ----
  // The grid views, their pop-ups and the editors in grid cells call the
  // painters by the names below. Each one forwards to the operation above
  // that the painter kinds override for their look, so both sets draw alike;
  // a background Bitmap, when given, is tiled in place of the background fill.

  // Default colours of the grid's elements; a colour option holding clDefault
  // is resolved through them when it is used.
  TColor DefaultContentColor() const { return DefaultColor(5); }
  // Like its neighbours, not virtual: a look changes the colour by answering another value for
  // this index in DefaultColor(N). Declaring a method of the same name in a derived painter would
  // not affect calls made through the base pointer.
  TColor DefaultContentTextColor() const { return DefaultColor(6); }
  TColor DefaultFilterBoxColor() const { return DefaultColor(7); }
  TColor DefaultFilterBoxTextColor() const { return DefaultColor(8); }
  TColor DefaultDetailFrameColor() const { return DefaultColor(9); }
  TColor DefaultFooterColor() const { return DefaultColor(10); }
  TColor DefaultFooterTextColor() const { return DefaultColor(11); }
  TColor DefaultGridLineColor() const { return DefaultColor(12); }
  TColor DefaultGroupColor() const { return DefaultColor(13); }
  TColor DefaultGroupTextColor() const { return DefaultColor(14); }
  TColor DefaultGroupByBoxColor() const { return DefaultColor(15); }
  TColor DefaultGroupByBoxTextColor() const { return DefaultColor(16); }
  TColor DefaultHeaderColor() const { return DefaultColor(17); }
  TColor DefaultHeaderTextColor() const { return DefaultColor(18); }
  // The numbering jumps from 18 to 22 here; the indexes between are still valid for DefaultColor
  // but have no accessor in this set. Keep the literals as they are, since each painter's
  // DefaultColor answers by the same numbers.
  TColor DefaultInactiveColor() const { return DefaultColor(22); }
  TColor DefaultInactiveTextColor() const { return DefaultColor(23); }
  TColor DefaultPreviewTextColor() const { return DefaultColor(24); }
  // Has an index of its own, so a look can give row separators another colour without touching
  // DefaultGridLineColor, which uses 12.
  TColor DefaultRowSeparatorColor() const { return DefaultColor(25); }  // the grid line colour
  TColor DefaultCalendarHeaderColor() const { return DefaultColor(26); }
  TColor DefaultCalendarSelectionColor() const { return DefaultColor(27); }
  TColor DefaultCalendarSelectionTextColor() const { return DefaultColor(28); }
  // Another jump, from 28 to 35. These two colours belong together: a look that changes the
  // selection background through 35 should check that the text colour of 36 is still readable on
  // it.
  TColor DefaultSelectionColor() const { return DefaultColor(35); }
  TColor DefaultSelectionTextColor() const { return DefaultColor(36); }
  TColor DefaultTabColor() const { return DefaultColor(38); }
  TColor DefaultTabTextColor() const { return DefaultColor(39); }
  TColor DefaultTabsBackgroundColor() const { return DefaultColor(40); }

  // Buttons and frames. clDefault colours of a push button mean the painter's
  // own; with DrawBorder the border is drawn and the content shrinks by it.
  void DrawPushButton(TuxCanvas* Canvas, const TRect& R, TColor TextColor, TColor BkColor, bool DrawBorder,
                      TuxButtonState State, const AnsiString& Caption) const {
    // The two colours change places: the grid passes text before background, PaintButton wants the
    // button colour first. Both are TColor, so a mix-up here compiles and shows up only on the
    // screen.
    PaintButton(Canvas, R, Caption, State, DrawBorder, BkColor, TextColor);
  }
  // Pixels by which a pressed caption moves right and down.
  int PressedButtonTextOffset() const { return GetButtonPressedShift(); }
  // Whether buttons are repainted when the mouse enters or leaves them.
  bool TracksHotButtons() const { return HasButtonHotTracking(); }
  // Without an argument the answer is that of a normal button. A default button can be wider, 3
  // instead of 2 in the standard look, so pass the real state when laying out a particular button.
  int GetButtonBorderExtent(TuxButtonState State = uxbsNormal) const { return GetButtonBorderWidth(State); }
  int GetPushButtonTextIndent() const { return GetButtonTextIndent(); }
  // The rectangle button ButtonIndex of a joined row paints over, and the
  // widths of its border on each side (left, top, right, bottom).
  TRect GetGroupButtonDisplayRect(const TRect& R, int ButtonCount, int ButtonIndex) const {
    // Index and count go through unchanged, and the base answers R itself; a look that lets joined
    // buttons overlap returns a different rectangle here.
    return GetGroupButtonBounds(R, ButtonCount, ButtonIndex);
  }
  TRect GetGroupButtonContentOffsets(int ButtonCount, int ButtonIndex) const {
    // The result is four widths and must be subtracted side by side from the display rectangle,
    // not intersected with it.
    return GetButtonGroupBorderWidths(ButtonCount, ButtonIndex);
  }
  // Unlike the forwarding calls around it, this is itself the hook to override, because no
  // operation above corresponds to it.
  virtual void PaintNavigatorBorder(TuxCanvas*, const TRect&, bool /*Selected*/, bool /*Enabled*/) const {}
  // Goes with the Selected argument of PaintNavigatorBorder. A look whose navigator border changes
  // with the selection must answer True here so that callers know to repaint it.
  virtual bool NavigatorBorderFollowsSelection() const { return false; }
  // The border of a control, and the frame of a container control.
  int GetControlBorderSize() const { return GetBorderWidth(); }
  // Uses the control border, while PaintFrame below uses the container border. They differ in the
  // Office look, so the two calls are not interchangeable even though GetControlBorderSize and
  // GetFrameSize answer the same number.
  void DrawControlBorder(TuxCanvas* Canvas, const TRect& R) const { PaintBorder(Canvas, R); }
  int GetFrameSize() const { return GetBorderWidth(); }
  // Goes through PaintContainerBorder and not directly to PaintBorder, which keeps the Office
  // painter's own container frame in effect.
  void PaintFrame(TuxCanvas* Canvas, const TRect& R) const { PaintContainerBorder(Canvas, R); }
  int GetExpandButtonExtent() const { return GetExpandButtonWidth(); }
  // The radio glyph at (X, Y); BackgroundColor clDefault paints no background.
  void DrawRadioButton(TuxCanvas* Canvas, int X, int Y, TuxButtonState State, bool Checked, bool Focused,
                       TColor BackgroundColor, bool IsDesigning) const {
    // The grid's design-time flag arrives as the painter's Highlighted argument. A painter
    // therefore cannot tell a glyph marked at design time from one that is highlighted for another
    // reason.
    PaintRadioButton(Canvas, X, Y, State, Checked, Focused, BackgroundColor, IsDesigning);
  }

  // Column headers.
  void DrawColumnHeader(TuxCanvas* Canvas, const TRect& Bounds, const TRect& TextArea, TuxBorders Neighbors,
                        TuxBorders Borders, TuxButtonState State, TAlignment AlignmentHorz,
                        TuxAlignmentVert AlignmentVert, bool MultiLine, bool ShowEndEllipsis, const AnsiString& Text,
                        TFont* Font, TColor TextColor, TColor BkColor, TBitmap* Bitmap = nullptr) const;
  void DrawColumnHeaderPressed(TuxCanvas* Canvas, const TRect& R) const { PaintHeaderPressed(Canvas, R); }
  void DrawSortMark(TuxCanvas* Canvas, const TRect& R, bool Ascending) const { PaintSortingMark(Canvas, R, Ascending); }
  // Pass the sides where other headers adjoin; the result is the Borders set to hand on to
  // DrawColumnHeader and CalcHeaderWidth. Taking it from here keeps drawing and measuring
  // consistent.
  TuxBorders GetHeaderBorderSet(TuxBorders Neighbors) const { return GetHeaderBorders(Neighbors); }
  int HeaderBorderSize() const { return GetHeaderBorderWidth(); }
  int CalcHeaderHeight(int FontHeight) const { return GetHeaderHeight(FontHeight); }
  int CalcHeaderWidth(TuxCanvas* Canvas, TuxBorders Borders, TFont* Font, const AnsiString& Text) const {
    // Text and Font are passed on in the opposite order to this method's own parameters. Their
    // types differ, so the compiler would reject a mistake.
    return GetHeaderWidth(Canvas, Borders, Text, Font);
  }
  // Whether a header paints its cells before its background.
  bool HeaderDrawCellsFirst() const { return HeaderOption1(); }
  bool IsHeaderHotTrack() const { return HeaderOption2(); }
  TSize GetSortMarkAreaSize() const { return GetSortingMarkAreaSize(); }

  // Footers.
  void DrawFooterCell(TuxCanvas* Canvas, const TRect& Bounds, TBitmap* Bitmap, TColor TextColor, TColor BkColor,
                      TFont* Font, const AnsiString& Text, bool MultiLine, TuxAlignmentVert AlignmentVert,
                      TAlignment AlignmentHorz) const;
  TuxBorders GetFooterBorderSet() const { return GetFooterBorders(); }
  // The footer's border around its cells, and the border of each cell.
  int FooterBorderSize() const { return GetFooterBorderWidth(); }
  // Answers the width of a cell's own border, the distance from the cell's edge to its content.
  // The space between cells is not part of it; that is GetFooterCellSpacing.
  int FooterCellOffset() const { return GetFooterCellBorderWidth(); }
  bool FooterDrawCellsFirst() const { return FooterOption(); }
  int FooterSeparatorSize() const { return GetFooterSeparatorWidth(); }
  void DrawFooterBorder(TuxCanvas* Canvas, const TRect& R) const { PaintFooterBorder(Canvas, R); }
  void DrawFooterSeparator(TuxCanvas* Canvas, const TRect& R) const { PaintFooterSeparator(Canvas, R); }

  // Row indicator: a header box with the glyph of Kind (0 none, 1 focused,
  // 2 editing, 3 inserting, 4 selected, 5 focused and selected).
  void DrawIndicatorItem(TuxCanvas* Canvas, const TRect& R, TBitmap* Bitmap, TColor BkColor,
                         TuxIndicatorKind Kind) const;
  // The base answer is True, so indicator cells come before the background in a look that does not
  // override IndicatorOption, even where its header and footer use the other order.
  bool IndicatorDrawItemsFirst() const { return IndicatorOption(); }

  // Filter buttons; a drop-down size of height 0 means the full height.
  void DrawFilterActivateButton(TuxCanvas* Canvas, const TRect& R, TuxButtonState State, bool Active) const {
    // Active becomes the Checked state of the box, so a checked box means that the filter is
    // applied.
    PaintFilterActivateButton(Canvas, R, State, Active);
  }
  void DrawFilterCloseButton(TuxCanvas* Canvas, const TRect& R, TuxButtonState State) const {
    PaintFilterCloseButton(Canvas, R, State);
  }
  void DrawFilterDropDownButton(TuxCanvas* Canvas, const TRect& R, TuxButtonState State, bool Active) const {
    PaintFilterDropDownButton(Canvas, R, State, Active);
  }
  TSize SizeOfFilterCheck() const { return GetFilterActivateButtonSize(); }
  TSize SizeOfFilterClose() const { return GetFilterCloseButtonSize(); }
  // In the base the answer is 15 x 0. Test the height before using it for layout, since taking 0
  // literally would give an empty button.
  TSize SizeOfFilterDropDown() const { return GetFilterDropDownButtonSize(); }

  // Tabs and pop-ups. A painter that does not draw tabs itself
  // (IsDrawTabImplemented False) leaves them to the tab control.
  void DrawTab(TuxCanvas* Canvas, const TRect& Bounds, bool /*Focused*/, TColor Color, TColor TextColor, TFont* Font,
               bool Vertical, TuxButtonState State, const AnsiString& Text, TuxBorders Borders) const {
    // The focus flag is dropped, so a focused tab has to be marked by other means, and prefix
    // handling is fixed to on. PaintTab takes the text colour before the background, the reverse
    // of this method's order.
    PaintTab(Canvas, Bounds, Borders, Text, State, Vertical, Font, TextColor, Color, true);
  }
  void DrawTabBorder(TuxCanvas* Canvas, const TRect& R, TuxBorder Side, TuxBorders Borders, bool Vertical) const {
    // Side is the single edge to draw in this call, so a complete tab border takes one call for
    // each side.
    PaintTabBorder(Canvas, R, Side, Borders, Vertical);
  }
  void DrawTabsRoot(TuxCanvas* Canvas, const TRect& Bounds, TuxBorders Borders, bool Vertical) const {
    PaintTabArea(Canvas, Bounds, Borders, Vertical);
  }
  // The base answers 0 through TabOption1, and of the painters here the native one alone overrides
  // it. For the others PaintTab is empty, so calling DrawTab without asking this first would leave
  // the tab blank.
  bool IsDrawTabImplemented(bool /*Vertical*/) const { return TabOption1() != 0; }
  bool IsTabHotTrack(bool /*Vertical*/) const { return TabOption2() != 0; }
  int TabBorderSize(bool Vertical) const { return GetTabBorderWidth(Vertical); }
  // The frame style of the grid's pop-up windows.
  virtual bool PopupBorderStyle() const { return true; }
  // ---- end of the grid's operations ----

 protected:
  // shared drawing steps of the painters
  void DrawExpandCross(TuxCanvas* Canvas, const TRect& R, bool Expanded, TColor Color) const;
  // Takes two colours so that the looks can share one shape: with different values the mark gets a
  // light and a dark edge, with equal values it appears flat.
  void DrawSortingMark(TuxCanvas* Canvas, const TRect& R, bool Ascending, TColor Light, TColor Dark) const;
  // R is a copy that can be narrowed to one side at a time. Arrows and SideWidth have the same
  // meaning as in PaintCalendarHeader, which hands them on.
  void DrawMonthArrows(TuxCanvas* Canvas, TRect R, int Arrows, int SideWidth, TColor Color) const;
  // Static because the result depends on the four arguments alone. It folds alignment, line mode
  // and ellipsis into one flag word, so that text in different elements is placed by the same
  // rules.
  static unsigned PlacementFlags(TAlignment AlignHorz, TuxAlignmentVert AlignVert, bool MultiLine, bool ShowEndEllipsis);
};

// The classic look with two-pixel edges. It is also the base class of the native painter, so a
// changed size or drawing step here also changes the native look wherever that class does not
// override it or falls back to it.
class TuxStandardLookAndFeelPainter : public TuxCustomLookAndFeelPainter {
 public:
  // Static functions are hidden and not overridden, so each painter class declares its own.
  // Without this declaration in a new class, its Instance() would quietly name the one of its base
  // class and return the wrong painter.
  static TuxLookAndFeelPainterClass Instance();
  TuxPainterStyle GetPainterStyle() const override { return psStandard; }
  TColor DefaultColor(int N) const override;
  int GetBorderWidth() const override { return 2; }
  // A default button gets one extra pixel on each side. A 75 x 23 button keeps 69 x 17 inside as
  // the default one and 71 x 19 otherwise, so becoming the default changes the layout of the
  // caption.
  int GetButtonBorderWidth(TuxButtonState State) const override { return State == uxbsDefault ? 3 : 2; }
  int GetButtonTextIndent() const override { return 1; }
  // A pressed caption moves one pixel right and one down. The text rectangle needs that spare
  // pixel, which the text indent of 1 allows for.
  int GetButtonPressedShift() const override { return 1; }
  int GetExpandButtonWidth() const override { return 12; }
  int GetHeaderBorderWidth() const override { return 1; }
  // The pressed section has the thinner edge, so its content area grows by one pixel on each side.
  // Text bounds must be asked for again when the state changes.
  int GetHeaderSectionBorderWidth(TuxButtonState State) const override { return State == uxbsPressed ? 1 : 2; }
  // Must fit the drawing in PaintSortingMark: the header reserves space by this size, and a larger
  // mark would run into the text.
  TSize GetSortingMarkSize() const override { return TSize{8, 7}; }
  int GetFooterBorderWidth() const override { return 1; }
  int GetFooterCellBorderWidth() const override { return 1; }
  // Comes on top of the cell border of 1, so a footer cell's content lies 2 pixels from the outer
  // edge of its spacing.
  int GetFooterCellSpacing() const override { return 1; }
  int GetTabBorderWidth(bool) const override { return 1; }

  void PaintBorder(TuxCanvas* Canvas, const TRect& R) const override;
  void PaintButtonBorder(TuxCanvas* Canvas, const TRect& R, TuxButtonState State) const override;
  // The default for Color repeats the base class's value on purpose. C++ takes default arguments
  // from the static type of the pointer, so a different value here would make the same call draw
  // differently depending on how the painter is held.
  void PaintExpandButton(TuxCanvas* Canvas, const TRect& R, bool Expanded, TColor Color = clDefault) const override;
  void PaintGroupExpandButton(TuxCanvas* Canvas, const TRect& R, bool Expanded, TuxButtonState State) const override;
  void PaintCheckBorder(TuxCanvas* Canvas, const TRect& R, TuxButtonState State) const override;
  void PaintHeaderBorder(TuxCanvas* Canvas, const TRect& R, TuxBorders Neighbors, TuxBorders Borders) const override;
  void PaintHeaderSectionBorder(TuxCanvas* Canvas, const TRect& R, TuxBorders Borders, TuxButtonState State) const override;
  void PaintSortingMark(TuxCanvas* Canvas, const TRect& R, bool Ascending) const override;
  void PaintFooterBorder(TuxCanvas* Canvas, const TRect& R) const override;
  void PaintFooterCellBorder(TuxCanvas* Canvas, const TRect& R) const override;
  // IsActive distinguishes a column with an applied filter from one without. It is separate from
  // State, so an active button can also be pressed.
  void PaintFilterDropDownButton(TuxCanvas* Canvas, const TRect& R, TuxButtonState State, bool IsActive) const override;
  void PaintTabBorder(TuxCanvas* Canvas, const TRect& R, TuxBorder Border, TuxBorders Borders, bool Vertical) const override;
  void PaintTabArea(TuxCanvas* Canvas, const TRect& R, TuxBorders Borders, bool Vertical) const override;
  void PaintScrollBarPart(TuxCanvas* Canvas, bool Horizontal, const TRect& R, TuxScrollBarHitPart Part,
                          TuxButtonState State) const override;
  void PaintCalendarHeader(TuxCanvas* Canvas, const TRect& R, const AnsiString& Text, TuxBorders Neighbors,
                           const TuxPaintParams& ViewParams, int Arrows, int SideWidth,
                           const TuxDrawBackgroundEvent& OnDrawBackground = nullptr) const override;
  void PaintSplitterBorder(TuxCanvas* Canvas, const TRect& R, const TuxPaintParams& ViewParams,
                           bool Horizontal) const override;
};

// The one-pixel look. It does not override DefaultColor, the calendar header or the group expand
// button, so those come straight from the base class and follow changes made there, not changes in
// the standard painter.
class TuxFlatLookAndFeelPainter : public TuxCustomLookAndFeelPainter {
 public:
  static TuxLookAndFeelPainterClass Instance();
  TuxPainterStyle GetPainterStyle() const override { return psFlat; }
  int GetBorderWidth() const override { return 1; }
  // One pixel less than in the standard look in either case: a 75 x 23 button keeps 71 x 19 inside
  // as the default one and 73 x 21 otherwise.
  int GetButtonBorderWidth(TuxButtonState State) const override { return State == uxbsDefault ? 2 : 1; }
  int GetButtonTextIndent() const override { return 1; }
  int GetButtonPressedShift() const override { return 1; }
  int GetExpandButtonWidth() const override { return 11; }
  // GetHeaderSectionBorderWidth is not overridden, so sections have the base width of 1 in every
  // state and their text area does not change when they are pressed.
  int GetHeaderBorderWidth() const override { return 1; }
  TSize GetSortingMarkSize() const override { return TSize{8, 7}; }
  int GetFooterBorderWidth() const override { return 1; }
  int GetFooterCellBorderWidth() const override { return 1; }
  int GetFooterCellSpacing() const override { return 1; }
  int GetTabBorderWidth(bool) const override { return 1; }

  void PaintBorder(TuxCanvas* Canvas, const TRect& R) const override;
  void PaintButtonBorder(TuxCanvas* Canvas, const TRect& R, TuxButtonState State) const override;
  void PaintExpandButton(TuxCanvas* Canvas, const TRect& R, bool Expanded, TColor Color = clDefault) const override;
  void PaintCheckBorder(TuxCanvas* Canvas, const TRect& R, TuxButtonState State) const override;
  void PaintHeaderBorder(TuxCanvas* Canvas, const TRect& R, TuxBorders Neighbors, TuxBorders Borders) const override;
  void PaintHeaderSectionBorder(TuxCanvas* Canvas, const TRect& R, TuxBorders Borders, TuxButtonState State) const override;
  void PaintSortingMark(TuxCanvas* Canvas, const TRect& R, bool Ascending) const override;
  void PaintFooterBorder(TuxCanvas* Canvas, const TRect& R) const override;
  void PaintFooterCellBorder(TuxCanvas* Canvas, const TRect& R) const override;
  void PaintFilterDropDownButton(TuxCanvas* Canvas, const TRect& R, TuxButtonState State, bool IsActive) const override;
  void PaintTabBorder(TuxCanvas* Canvas, const TRect& R, TuxBorder Border, TuxBorders Borders, bool Vertical) const override;
  void PaintTabArea(TuxCanvas* Canvas, const TRect& R, TuxBorders Borders, bool Vertical) const override;
  void PaintScrollBarPart(TuxCanvas* Canvas, bool Horizontal, const TRect& R, TuxScrollBarHitPart Part,
                          TuxButtonState State) const override;
  void PaintSplitterBorder(TuxCanvas* Canvas, const TRect& R, const TuxPaintParams& ViewParams,
                           bool Horizontal) const override;
};

// Shows button states by colour and frame and not by raised edges, hence the pressed shift of 0
// and hot tracking. Its frame colours come from the virtual getters at the end of the class, and
// the Office painter derives from this class and replaces several of them.
class TuxUltraFlatLookAndFeelPainter : public TuxCustomLookAndFeelPainter {
 public:
  static TuxLookAndFeelPainterClass Instance();
  TuxPainterStyle GetPainterStyle() const override { return psUltraFlat; }
  TColor DefaultColor(int N) const override;
  int GetBorderWidth() const override { return 1; }
  int GetButtonBorderWidth(TuxButtonState State) const override { return State == uxbsDefault ? 2 : 1; }
  TColor GetButtonFaceColor(TuxButtonState State) const override;
  TRect GetButtonFocusRect(TuxCanvas* Canvas, const TRect& R) const override;
  // Adjoining buttons have flat one-pixel edges, so the widths follow the position in the row and
  // not only the state.
  TRect GetButtonGroupBorderWidths(int ButtonCount, int ButtonIndex) const override;
  int GetButtonTextIndent() const override { return 2; }
  int GetButtonPressedShift() const override { return 0; }
  TColor GetButtonSymbolColor(TuxButtonState State, TColor DefaultColor = clDefault) const override;
  // The symbol's drawing state is normal whatever the button's state is. Differences between
  // states have to come from GetButtonSymbolColor, which still receives the real one.
  TuxButtonState GetButtonSymbolState(TuxButtonState) const override { return uxbsNormal; }
  int GetExpandButtonWidth() const override { return 11; }
  // Must stay True while GetButtonFrameColor treats states other than normal differently,
  // otherwise the frame would not be refreshed when the mouse enters or leaves.
  bool HasButtonHotTracking() const override { return true; }
  // Depends on Neighbors, so the border set has to be worked out anew when a header is moved,
  // hidden or becomes the last one.
  TuxBorders GetHeaderBorders(TuxBorders Neighbors) const override;
  int GetHeaderBorderWidth() const override { return 1; }
  // Taller than wide, the reverse of the 8 x 7 in the standard and flat looks, so the size cannot
  // be shared with them.
  TSize GetSortingMarkSize() const override { return TSize{7, 8}; }
  // Two sides joined into one set. The left and top sides have no footer border in this look, and
  // layout code must not subtract a width for them.
  TuxBorders GetFooterBorders() const override { return uxbRight | uxbBottom; }
  int GetFooterBorderWidth() const override { return 1; }
  int GetFooterCellBorderWidth() const override { return 1; }
  int GetFooterCellSpacing() const override { return 2; }
  // One pixel taller than the base size of 16 x 14, so a filter bar sized for the flat look can be
  // a pixel short here.
  TSize GetFilterCloseButtonSize() const override { return TSize{16, 15}; }
  int GetTabBorderWidth(bool) const override { return 1; }

  void PaintBorder(TuxCanvas* Canvas, const TRect& R) const override;
  void PaintButtonBorder(TuxCanvas* Canvas, const TRect& R, TuxButtonState State) const override;
  void PaintGroupButton(TuxCanvas* Canvas, const TRect& R, TuxButtonState State, int ButtonCount, int ButtonIndex,
                        TColor BorderColor) const override;
  // Gives names to the two flags that the base leaves unnamed: Emphasized comes first, Highlighted
  // second. Both are bool, so swapping them goes unnoticed by the compiler.
  void PaintButtonGroupBorder(TuxCanvas* Canvas, const TRect& R, bool Emphasized, bool Highlighted) const override;
  void PaintExpandButton(TuxCanvas* Canvas, const TRect& R, bool Expanded, TColor Color = clDefault) const override;
  void PaintCheckBorder(TuxCanvas* Canvas, const TRect& R, TuxButtonState State) const override;
  void PaintHeaderItem(TuxCanvas* Canvas, const TRect& Bounds, const TRect& TextAreaBounds, TuxBorders Neighbors,
                       TuxBorders Borders, TuxButtonState State, TAlignment AlignHorz, TuxAlignmentVert AlignVert,
                       bool MultiLine, bool ShowEndEllipsis, const AnsiString& Text, TFont* Font, TColor TextColor,
                       TColor BkColor, const TuxDrawBackgroundEvent& OnDrawBackground = nullptr) const override;
  void PaintHeaderBorder(TuxCanvas* Canvas, const TRect& R, TuxBorders Neighbors, TuxBorders Borders) const override;
  void PaintHeaderSectionBorder(TuxCanvas* Canvas, const TRect& R, TuxBorders Borders, TuxButtonState State) const override;
  void PaintHeaderSectionContent(TuxCanvas* Canvas, const TRect& R, const TRect& TextAreaBounds, TuxButtonState State,
                                 TAlignment AlignHorz, TuxAlignmentVert AlignVert, bool MultiLine, bool ShowEndEllipsis,
                                 const AnsiString& Text, TFont* Font, TColor TextColor, TColor BkColor) const override;
  void PaintSortingMark(TuxCanvas* Canvas, const TRect& R, bool Ascending) const override;
  void PaintFooterBorder(TuxCanvas* Canvas, const TRect& R) const override;
  void PaintFooterCellBorder(TuxCanvas* Canvas, const TRect& R) const override;
  void PaintFilterDropDownButton(TuxCanvas* Canvas, const TRect& R, TuxButtonState State, bool IsActive) const override;
  void PaintTabBorder(TuxCanvas* Canvas, const TRect& R, TuxBorder Border, TuxBorders Borders, bool Vertical) const override;
  void PaintTabArea(TuxCanvas* Canvas, const TRect& R, TuxBorders Borders, bool Vertical) const override;
  void PaintScrollBarPart(TuxCanvas* Canvas, bool Horizontal, const TRect& R, TuxScrollBarHitPart Part,
                          TuxButtonState State) const override;
  void PaintToolButton(TuxCanvas* Canvas, const TRect& R, TuxButtonState State) const override;
  void PaintSplitterBorder(TuxCanvas* Canvas, const TRect& R, const TuxPaintParams& ViewParams,
                           bool Horizontal) const override;

  // Only uxbsNormal gets the shadow colour; default and pressed buttons share clHighlight. A newly
  // added state would also fall into the highlighted group without any change here.
  virtual TColor GetButtonFrameColor(TuxButtonState State) const { return State == uxbsNormal ? clBtnShadow : clHighlight; }
  virtual TColor GetTabBorderColor() const { return clBtnShadow; }
  // The Office painter replaces the other three colours of this group but not this one, so a
  // change here also reaches the Office look.
  virtual TColor GetTabDarkBorderColor() const { return clBtnText; }
  virtual TColor GetHighlightBorderColor() const { return clHighlight; }
};

// Inherits the ultra-flat sizes and drawing and puts its own colours over them. The header colours
// come from the four virtual getters at the end, and other elements borrow from them, so a derived
// scheme can start by overriding those.
class TuxOffice11LookAndFeelPainter : public TuxUltraFlatLookAndFeelPainter {
 public:
  static TuxLookAndFeelPainterClass Instance();
  // uxGetButtonPainterClass recognises this painter by its style. A derived class that keeps this
  // answer is likewise replaced by another painter for push buttons.
  TuxPainterStyle GetPainterStyle() const override { return psOffice11; }
  TColor DefaultColor(int N) const override;
  // Borrowed from the header through a virtual call, as is the tab border below. Overriding
  // GetHeaderDarkEdgeColor therefore changes the header edge, the footer separator and the tab
  // border together.
  TColor GetFooterSeparatorColor() const override { return GetHeaderDarkEdgeColor(); }
  TColor GetButtonFrameColor(TuxButtonState State) const override;
  TColor GetTabBorderColor() const override { return GetHeaderDarkEdgeColor(); }
  TColor GetHighlightBorderColor() const override;
  TColor GetButtonFaceColor(TuxButtonState State) const override;
  TColor GetButtonSymbolColor(TuxButtonState State, TColor DefaultColor = clDefault) const override;
  TColor GetCheckBoxFaceColor(TuxButtonState State) const override;
  int GetExpandButtonWidth() const override { return 11; }
  // Both expand buttons have the same size in this look, 11 instead of the base's 9 for the small
  // one. The call is virtual, so a derived class that changes the large button changes the small
  // one too.
  int GetSmallExpandButtonWidth() const override { return GetExpandButtonWidth(); }
  bool IsExpandButtonPaintedFirst() const override { return false; }
  // Returns to full borders and so cancels the neighbour-dependent set inherited from the
  // ultra-flat painter.
  TuxBorders GetHeaderBorders(TuxBorders) const override { return uxAllBorders; }
  int GetHeaderBorderWidth() const override { return 1; }
  // Headers react to the mouse here, unlike in the ultra-flat look this class derives from.
  bool HeaderOption2() const override { return true; }

  // The other painters use the base version of this step. Drawing that goes through PaintContent
  // therefore changes for this look alone, and IsFooterPart lets it treat footer cells apart from
  // headers.
  void PaintContent(TuxCanvas* Canvas, const TRect& Bounds, const TRect& TextAreaBounds, TuxButtonState State,
                    TAlignment AlignHorz, TuxAlignmentVert AlignVert, bool MultiLine, bool ShowEndEllipsis,
                    const AnsiString& Text, TFont* Font, TColor TextColor, TColor BkColor,
                    const TuxDrawBackgroundEvent& OnDrawBackground, bool IsFooterPart = false) const override;
  void PaintBorder(TuxCanvas* Canvas, const TRect& R) const override;
  // Gives containers a frame other than PaintBorder's. Code that draws a container through
  // PaintBorder would miss it.
  void PaintContainerBorder(TuxCanvas* Canvas, const TRect& R) const override;
  void PaintButtonBorder(TuxCanvas* Canvas, const TRect& R, TuxButtonState State) const override;
  void PaintExpandButton(TuxCanvas* Canvas, const TRect& R, bool Expanded, TColor Color = clDefault) const override;
  void PaintSmallExpandButton(TuxCanvas* Canvas, const TRect& R, bool Expanded, TColor BorderColor,
                              TColor Color = clDefault) const override;
  void PaintFilterDropDownButton(TuxCanvas* Canvas, const TRect& R, TuxButtonState State, bool IsActive) const override;
  // IsLast marks the final header of a row, which can need a different trailing edge. It is False
  // by default, so a caller has to pass it explicitly for that header.
  void PaintHeader(TuxCanvas* Canvas, const TRect& Bounds, const TRect& TextAreaBounds, TuxBorders Neighbors,
                   TuxBorders Borders, TuxButtonState State, TAlignment AlignHorz, TuxAlignmentVert AlignVert,
                   bool MultiLine, bool ShowEndEllipsis, const AnsiString& Text, TFont* Font, TColor TextColor,
                   TColor BkColor, const TuxDrawBackgroundEvent& OnDrawBackground = nullptr,
                   bool IsLast = false) const override;
  void PaintHeaderBorder(TuxCanvas* Canvas, const TRect& R, TuxBorders Neighbors, TuxBorders Borders) const override;
  void PaintHeaderSection(TuxCanvas* Canvas, const TRect& Bounds, const TRect& TextAreaBounds, TuxBorders Neighbors,
                          TuxBorders Borders, TuxButtonState State, TAlignment AlignHorz, TuxAlignmentVert AlignVert,
                          bool MultiLine, bool ShowEndEllipsis, const AnsiString& Text, TFont* Font, TColor TextColor,
                          TColor BkColor) const override;
  void PaintSortingMark(TuxCanvas* Canvas, const TRect& R, bool Ascending) const override;
  void PaintScrollBarPart(TuxCanvas* Canvas, bool Horizontal, const TRect& R, TuxScrollBarHitPart Part,
                          TuxButtonState State) const override;
  void PaintToolButton(TuxCanvas* Canvas, const TRect& R, TuxButtonState State) const override;
  void PaintCalendarHeader(TuxCanvas* Canvas, const TRect& R, const AnsiString& Text, TuxBorders Neighbors,
                           const TuxPaintParams& ViewParams, int Arrows, int SideWidth,
                           const TuxDrawBackgroundEvent& OnDrawBackground = nullptr) const override;

  virtual TColor GetHeaderBottomColor() const;
  virtual TColor GetHeaderDarkEdgeColor() const;
  virtual TColor GetHeaderLightEdgeColor() const;
  virtual TColor GetHeaderBackgroundColor() const;
};

// The native-theme painter: draws each element with the platform's visual
// styles. Every operation first asks the theme manager for its theme class;
// without it that element alone takes its classic fallback (mostly the
// standard painter), while the answers that do not depend on a theme keep
// this painter's values.
class TuxWinXPLookAndFeelPainter : public TuxStandardLookAndFeelPainter {
 public:
  static TuxLookAndFeelPainterClass Instance();
  TuxPainterStyle GetPainterStyle() const override { return psNative; }
  TColor DefaultColor(int N) const override;
  // Not a constant as in the other looks, because the answer depends on the theme. Do not keep the
  // value: it can change while the program runs, when visual styles are switched on or off.
  int GetBorderWidth() const override;
  // The other painters answer Bounds unchanged. Here the rectangle can differ from the button's
  // own bounds, so painting must use this result and not the caller's rectangle.
  TRect GetGroupButtonBounds(const TRect& Bounds, int ButtonCount, int ButtonIndex) const override;
  int GetButtonBorderWidth(TuxButtonState State) const override;
  TColor GetButtonFaceColor(TuxButtonState State) const override;
  TRect GetButtonFocusRect(TuxCanvas* Canvas, const TRect& R) const override;
  TRect GetButtonGroupBorderWidths(int ButtonCount, int ButtonIndex) const override;
  int GetButtonTextIndent() const override { return 2; }
  // Needed because the standard base class answers 1; without it captions would move on a press
  // although the theme already shows that state.
  int GetButtonPressedShift() const override { return 0; }
  TColor GetButtonSymbolColor(TuxButtonState State, TColor DefaultColor = clDefault) const override;
  bool HasButtonHotTracking() const override { return true; }
  bool IsExpandButtonPaintedFirst() const override { return false; }
  int GetExpandButtonWidth() const override;
  int GetSmallExpandButtonWidth() const override;
  int GetGroupExpandButtonWidth() const override;
  // Overridden together with the button's drawing and width, so that the clickable area matches
  // the themed shape.
  bool IsOverGroupExpandButton(const TRect& R, const TPoint& P) const override;
  int GetCheckBorderWidth() const override;
  TSize CheckButtonSize() const override;
  TSize RadioButtonSize() const override;
  int GetHeaderBorderWidth() const override;
  // Turns HeaderDrawCellsFirst off: the background comes first and the cells go over it. In the
  // opposite order the background would cover the themed cells.
  bool HeaderOption1() const override { return false; }
  bool HeaderOption2() const override { return true; }
  // Header sections have the header's border in every state.
  int GetHeaderSectionBorderWidth(TuxButtonState) const override { return GetHeaderBorderWidth(); }
  TRect GetHeaderSectionContentBounds(const TRect& Bounds, TuxButtonState State) const override;
  // Replaces the inherited 8 x 7 of the standard painter with the ultra-flat size.
  TSize GetSortingMarkSize() const override { return TSize{7, 8}; }
  int GetFooterCellBorderWidth() const override;
  // Same order as for the header: the footer's background is painted before its cells.
  bool FooterOption() const override { return false; }
  TSize GetFilterActivateButtonSize() const override;
  TSize GetFilterCloseButtonSize() const override;
  // Not a constant here, unlike the base's 0. Ask it each time before drawing, because without a
  // usable theme the tabs may have to be left to the tab control.
  int TabOption1() const override;
  int TabOption2() const override;

  void PaintArrowButton(TuxCanvas* Canvas, const TRect& R, TuxButtonState State, TuxArrowDir Direction,
                        bool WithButtonFace) const override;
  void PaintButtonBackground(TuxCanvas* Canvas, const TRect& R, TuxButtonState State) const override;
  void PaintButton(TuxCanvas* Canvas, TRect R, const AnsiString& Caption, TuxButtonState State,
                   bool WithBorder = true, TColor ButtonColor = clDefault, TColor TextColor = clDefault) const override;
  void PaintBorder(TuxCanvas* Canvas, const TRect& R) const override;
  void PaintExpandButton(TuxCanvas* Canvas, const TRect& R, bool Expanded, TColor Color = clDefault) const override;
  void PaintSmallExpandButton(TuxCanvas* Canvas, const TRect& R, bool Expanded, TColor BorderColor,
                              TColor Color = clDefault) const override;
  void PaintGroupExpandButton(TuxCanvas* Canvas, const TRect& R, bool Expanded, TuxButtonState State) const override;
  void PaintCheckMark(TuxCanvas* Canvas, const TRect& R, TuxButtonState State, bool Checked,
                      TColor Color) const override;
  void PaintCheckBorder(TuxCanvas* Canvas, const TRect& R, TuxButtonState State) const override;
  void PaintRadioButton(TuxCanvas* Canvas, int X, int Y, TuxButtonState State, bool Checked, bool Focused,
                        TColor BrushColor, bool Highlighted = false) const override;
  void PaintHeader(TuxCanvas* Canvas, const TRect& Bounds, const TRect& TextAreaBounds, TuxBorders Neighbors,
                   TuxBorders Borders, TuxButtonState State, TAlignment AlignHorz, TuxAlignmentVert AlignVert,
                   bool MultiLine, bool ShowEndEllipsis, const AnsiString& Text, TFont* Font, TColor TextColor,
                   TColor BkColor, const TuxDrawBackgroundEvent& OnDrawBackground = nullptr,
                   bool IsLast = false) const override;
  // The base would invert the header's pixels. PaintHeader already receives the state and can draw
  // the pressed look itself, so inverting on top would spoil the result.
  void PaintHeaderPressed(TuxCanvas*, const TRect&) const override {}
  void PaintHeaderSection(TuxCanvas* Canvas, const TRect& Bounds, const TRect& TextAreaBounds, TuxBorders Neighbors,
                          TuxBorders Borders, TuxButtonState State, TAlignment AlignHorz, TuxAlignmentVert AlignVert,
                          bool MultiLine, bool ShowEndEllipsis, const AnsiString& Text, TFont* Font, TColor TextColor,
                          TColor BkColor) const override;
  void PaintSortingMark(TuxCanvas* Canvas, const TRect& R, bool Ascending) const override;
  void PaintFooterBorder(TuxCanvas* Canvas, const TRect& R) const override;
  void PaintFooterCell(TuxCanvas* Canvas, const TRect& Bounds, TAlignment AlignHorz, TuxAlignmentVert AlignVert,
                       bool MultiLine, const AnsiString& Text, TFont* Font, TColor TextColor, TColor BkColor,
                       const TuxDrawBackgroundEvent& OnDrawBackground = nullptr) const override;
  void PaintFilterCloseButton(TuxCanvas* Canvas, const TRect& R, TuxButtonState State) const override;
  void PaintFilterDropDownButton(TuxCanvas* Canvas, const TRect& R, TuxButtonState State, bool IsActive) const override;
  void PaintTab(TuxCanvas* Canvas, const TRect& R, TuxBorders Borders, const AnsiString& Text, TuxButtonState State,
                bool Vertical, TFont* Font, TColor TextColor, TColor BkColor, bool ShowPrefix) const override;
  void PaintTabBorder(TuxCanvas* Canvas, const TRect& R, TuxBorder Border, TuxBorders Borders,
                      bool Vertical) const override;
  void PaintTabArea(TuxCanvas* Canvas, const TRect& R, TuxBorders Borders, bool Vertical) const override;
  // Has no default for OnDrawBackground, unlike the base declaration. A call through a base
  // pointer can leave it out and gets nullptr, while a call through this type has to pass it.
  void PaintIndicatorItem(TuxCanvas* Canvas, const TRect& R, TuxIndicatorKind Kind, TColor BkColor,
                          const TuxDrawBackgroundEvent& OnDrawBackground) const override;
  void PaintScrollBarPart(TuxCanvas* Canvas, bool Horizontal, const TRect& R, TuxScrollBarHitPart Part,
                          TuxButtonState State) const override;
  void PaintCalendarHeader(TuxCanvas* Canvas, const TRect& R, const AnsiString& Text, TuxBorders Neighbors,
                           const TuxPaintParams& ViewParams, int Arrows, int SideWidth,
                           const TuxDrawBackgroundEvent& OnDrawBackground = nullptr) const override;
  void PaintToolButton(TuxCanvas* Canvas, const TRect& R, TuxButtonState State) const override;
  void PaintSplitterBorder(TuxCanvas* Canvas, const TRect& R, const TuxPaintParams& ViewParams,
                           bool Horizontal) const override;
  // Text drawn by the visual-style library in the look of a part and state.
  virtual void PaintThemedText(TuxCanvas* Canvas, HTHEME Theme, int Part, int State, const TRect& R,
                               TAlignment AlignHorz, TuxAlignmentVert AlignVert, bool MultiLine, bool ShowEndEllipsis,
                               bool ShowPrefix, const AnsiString& Text, TFont* Font, TColor TextColor) const;
};

// Shared painter resources (created on first use; uxDonePainterResources
// frees them at shutdown).
TBitmap* uxScrollBarLightPattern();
// As with the light pattern, the returned pointer stays the property of the shared resources.
// Callers do not delete it and must not use it after uxDonePainterResources.
TBitmap* uxScrollBarDarkPattern();
// Works on both patterns at once. They are shared by all scroll bars, so the effect is not limited
// to one control.
void RebuildScrollBarPatterns();
TSize uxCheckBoxGlyphSize();
// The row-indicator images (kind K > 0 draws image K - 1); none when the
// program's resources lack them.
TCustomImageList* uxIndicatorImages();
// Draws the indicator image of Kind centred in R (nothing for ikNone).
void uxDrawIndicatorImage(TuxCanvas* Canvas, const TRect& R, TuxIndicatorKind Kind);
TBitmap* uxAutoHideOnBitmap();
TBitmap* uxAutoHideOffBitmap();
// Call it after the last painting. A bitmap pointer obtained earlier from the functions above is
// no longer usable afterwards.
void uxDonePainterResources();

// The radio-button glyphs of every look, state and mark, built from the
// platform's radio metrics and rebuilt after a system colour change.
class TuxRadioButtonImageList {
 public:
  static TuxRadioButtonImageList* Instance();
  ~TuxRadioButtonImageList();
  // Draws the glyph at (X, Y): through the mask with BrushColor clDefault,
  // else on a square filled with BrushColor.
  void Draw(TuxCanvas* Canvas, int X, int Y, TColor BrushColor, TuxLookAndFeelKind Kind, TuxButtonState State,
            bool Checked, bool Focused, bool Highlighted);
  void Reset();
  TSize GlyphSize() const { return TSize{FWidth, FHeight}; }
  // Counts the entries by glyph key, so it is the upper limit for a valid GlyphKey result: with a
  // count of N the usable keys run from 0 to N - 1.
  int GlyphCount() const { return int(FGlyphs.size()); }
  // The circle inside the platform's glyph and the dot, relative to the circle.
  TPoint CircleOrigin() const { return TPoint{FLeft, FTop}; }
  // Lies relative to the circle, so add CircleOrigin to get coordinates in the glyph. With the
  // circle at (1, 1), a dot starting at 4 begins at 5.
  TRect DotRect() const { return FDot; }
  // Pattern cell (0 outside, 1/2 outer ring, 3/4 inner ring, 5 body, 6 dot).
  int PatternCell(int X, int Y) const { return FCells[std::size_t(Y) * FWidth + X]; }
  // Folds the five properties into one index into FGlyphs. Building and drawing must use the same
  // formula, and two combinations that look different must not share a key, or one would show the
  // other's glyph.
  static int GlyphKey(TuxLookAndFeelKind Kind, TuxButtonState State, bool Checked, bool Focused, bool Highlighted);
  // Turns a pattern cell into a colour for one combination. The shape is thus stored once in
  // FCells and only the colours vary between glyphs.
  static TColor CellColor(int Cell, TuxLookAndFeelKind Kind, TuxButtonState State, bool Checked, bool Focused,
                          bool Highlighted);

 private:
  // Private, so objects come from Instance and the glyphs are not built a second time for another
  // list.
  TuxRadioButtonImageList();
  // Has to come before BuildPattern, because the cells are laid out in rows of FWidth. BuildGlyphs
  // comes last, since its colours are chosen from the finished cells.
  void MeasureMetrics();
  void BuildPattern();
  void BuildGlyphs();
  // Depends on look and state only, so the body has the same colour whether or not the button is
  // checked or focused.
  static TColor BodyColor(TuxLookAndFeelKind Kind, TuxButtonState State);

  // FWidth is also the row length of FCells. Changing it without rebuilding the pattern makes
  // PatternCell read the wrong cells.
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TRect FDot{};
  // Stored row by row: with a width of 13, cell (4, 2) is at 2 * 13 + 4 = 30. X must be below
  // FWidth and Y below FHeight; X = 13 in row 2 would give 39, which is already the first cell of
  // row 3.
  std::vector<int> FCells;
  // std::vector<bool> packs its elements into bits, so there is no bool array to point at. Copy
  // the values out one by one when a bitmap needs them.
  std::vector<bool> FMask;
  // Holds plain RGB values, not symbolic system colours. They do not follow a change of the system
  // colours by themselves, so the glyphs have to be rebuilt.
  std::vector<std::vector<COLORREF>> FGlyphs;  // by glyph key
  // Keep it as the last member: members are destroyed in reverse order, so the notifier goes
  // before the vectors that a notification would lead to rebuilding.
  std::unique_ptr<TuxSystemPaletteChangedNotifier> FNotifier;
};
