// Bar painters: everything toolbars, menus, their frames and their item
// controls draw goes through one stateless painter, chosen by the manager's
// effective style. A painter is reached through a pointer to its single
// instance (TkxBarItemControlPainterClass); its operations call each other
// through that instance, so a style that overrides one small operation (a
// brush, a metric) changes every routine that uses it.
//
// The base class gives a default for every operation; the standard painter
// gives the classic raised-and-sunken look with system colours, and the
// enhanced painter changes its grip, mark and a few metrics. The flat, Office
// 2003 and native-theme painters derive from these later.
#pragma once
#include "bars/kxbarconsts.h"
#include "framework/uxoffice11.h"
#include "platform/gdi/gdi.h"

// Supplies the drawing and measuring operations of toolbars and menus as one table of virtual
// functions, with five looks that replace parts of it. The standard, flat and native-theme looks
// each start from the base class, while the enhanced look refines the standard one and the Office
// 2003 look refines the flat one. A caller describes a button in TkxBarButtonPaintState, asks the
// painter for brushes, colours and sizes, and hands these to the draw calls of the same painter.
// The painters hold no data members, so what a call needs comes in through its arguments or from
// system and Office 2003 globals. Results that do not fit a return value come back through
// reference parameters, often the rectangle that was passed in.
class TkxBarItemControlPainter;
using TkxBarItemControlPainterClass = const TkxBarItemControlPainter*;

// The state flags of a button-like element.
struct TkxBarButtonPaintState {
  // Each flag starts out false, so code that fills this state has to set just what applies. There
  // is no flag for a disabled control here; the button operations receive the Control beside this
  // state.
  bool DropDownButton = false;  // the control has a separate drop-down part
  // Wider than DropDownButton: a drop-down button sets both flags, a sub item only this one, as it
  // has no separate drop-down part.
  bool DropDownMenu = false;    // the control opens a menu (a drop-down button or a sub item)
  bool PlainFace = false;       // a static glyph or a gray-scaled large button: no selection look
  bool Grayscale = false;       // the glyph is drawn in gray scale
  // Kept apart from Down because both can be set at once. GetPressedGlyphShift and
  // GetDownGlyphShift answer for the two separately, and the second one is told about Pressed for
  // the case where they meet.
  bool Pressed = false;
  bool Down = false;
  bool Selected = false;
  bool NoGlyph = false;
  // Starts as the toolbar kind, so code that paints a menu has to set it. A state left at its
  // defaults therefore describes a toolbar button with a glyph that is neither pressed, down nor
  // selected.
  int PaintKind = kxPaintKindToolbar;
};

// No operation is pure virtual, so the class can be used as it stands and a style that leaves one
// out gets the default. Many defaults are empty bodies: they draw nothing and leave reference
// parameters as the caller set them, so a forgotten override shows up as a blank area, not as an
// error. If a signature changes here, the override keyword makes the declarations in the derived
// classes that no longer match fail to compile.
class TkxBarItemControlPainter {
 public:
  virtual ~TkxBarItemControlPainter() = default;
  // Static, so the class name written at the call decides which painter comes back, not the object
  // it is called through. Derived classes declare their own and hide this one; a new style without
  // it would silently hand out its parent's painter. The instance is shared, so callers must not
  // delete it.
  static TkxBarItemControlPainterClass Instance();

  // ---- buttons and glyph cells ----
  virtual void DrawButtonFrame(TkxBarItemControl* Control, HDC DC, const TkxBarButtonPaintState& S, const TRect& R,
                               bool FrameFits, HBRUSH Brush) const {}
  // Top comes before Left, the reverse of the usual x, y order, and DrawDownTriangle does the
  // same. All three numbers are int, so the compiler cannot catch a swap.
  virtual void DrawCheckMark(TkxBarItemControl* Control, HDC DC, int Scale, int Top, int Left) const {}
  // R is a copy here, so an implementation may shrink it step by step without disturbing the
  // caller's rectangle. An override must also take it by value, or it no longer matches.
  virtual void DrawGlyphCellCheck(TkxBarItemControl* Control, HDC DC, const TkxBarButtonPaintState& S,
                                  bool FrameFits, HBRUSH Brush, TRect R) const;
  // The two rectangles are passed differently: GlyphR is fixed for the whole call, while CellR is
  // a private copy that the body may narrow as it draws.
  virtual void DrawGlyphCellImage(TkxBarItemControl* Control, HDC DC, const TkxBarButtonPaintState& S,
                                  int ImageIndex, TCustomImageList* Images, TBitmap* Bitmap, const TRect& GlyphR,
                                  TRect CellR, bool FrameFits, HBRUSH Brush) const;
  // ---- arrows ----
  virtual void DrawDropDownArrow(HDC DC, const TRect& R, bool Large, bool Enabled, bool Selected, int ColorIndex) const;
  // Direction: true points down, false points right.
  virtual void DrawStateArrow(HDC DC, const TRect& R, bool Down, bool Enabled, bool Selected, bool Flat, int Size,
                              int ColorIndex) const;
  // ---- edit colours, glyph fading, caption colours ----
  virtual void GetEditColors(TkxBarItemControl* Control, TColor& TextColor, TColor& BkColor) const;
  // The bar is passed in so that a style can answer differently for each bar. The Office 2003
  // override ignores it and reads its colour table.
  virtual TColor GetFadedGlyphColor(TCustomkxBarControl* Bar) const;
  // Both colours are results of the one call, so an override has to set ShadowColor and TextColor
  // on every path; a caller cannot tell that one was left unset.
  virtual void GetCaptionColors(TkxBarItemControl* Control, bool Enabled, TColor& ShadowColor, TColor& TextColor,
                                bool Flat, bool Selected) const;
  // This and the next two are switches that tell other code how the style behaves; they draw
  // nothing. This one is true for the standard painter and, by inheritance, the enhanced one.
  virtual bool KeepsGlyphCellFace() const { return false; }
  // Only the Office 2003 painter answers true.
  virtual bool PaintsOwnMenuSelection() const { return false; }
  // Asked for a single control, not for the whole style, since the native-theme painter is the one
  // that overrides it and its answer may depend on the control.
  virtual bool SuppressesPressedOffset(TkxBarItemControl* Control) const { return false; }
  // ---- bar frames and the mark ----
  virtual bool IsLowBar(TCustomkxBarControl* Bar, const TRect& R) const { return R.bottom - R.top < 17; }
  virtual TColor GetFloatingCaptionColor(TCustomkxBarControl* Bar, bool FormActive) const;
  virtual TColor GetBarCaptionTextColor(TCustomkxBarControl* Bar) const { return clCaptionText; }
  // The default ignores MarkState, so the mark keeps the caption text colour in every state. The
  // flat and Office 2003 painters replace it.
  virtual TColor GetCaptionMarkColor(TCustomkxBarControl* Bar, int MarkState) const { return clCaptionText; }
  virtual void DrawSizeGrip(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const;
  virtual void DrawCaptionMarkArrow(TCustomkxBarControl* Bar, HDC DC, const TRect& R) const;
  virtual void DrawMarkChevron(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, int X, const TRect& R) const {}
  virtual void DrawMarkFrame(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const {}
  // A style can change the mark as a whole or in its parts. The standard painter supplies
  // DrawMarkFrame and DrawMarkChevron and keeps this routine; the flat, Office 2003 and
  // native-theme painters override this routine and the frame but leave DrawMarkChevron empty.
  // Check which of the three a style replaces before changing one of them.
  virtual void DrawMark(TCustomkxBarControl* Bar, HDC DC, const TRect& R) const;
  // R: the caption band (its right edge may move); X: where the text starts.
  virtual void GetCaptionTextLeft(TCustomkxBarControl* Bar, TRect& R, int& X) const;
  // The answer is a system colour index, the kind GetSysColor and GetSysColorBrush take, not a
  // TColor such as the caption colour getters above return. Mixing the two compiles, because both
  // are plain numbers.
  virtual int GetMarkArrowColorIndex(TCustomkxBarControl* Bar) const { return COLOR_BTNTEXT; }
  // Four int arguments stand in a row: colour index, size, top, left. Keep that order in overrides
  // and calls, since a mix-up changes the picture without any warning.
  virtual void DrawDownTriangle(TkxBarItemControl* Control, HDC DC, int ColorIndex, int Size, int Top,
                                int Left) const;
  virtual void DrawMenuScrollArrow(TkxBarSubMenuControl* Menu, HDC DC, bool Up, const TRect& R) const;
  virtual void DrawMenuExpandChevron(TkxBarSubMenuControl* Menu, HDC DC, bool Selected, const TRect& R) const;
  // R is changed in place. The default leaves it alone; the flat and native-theme painters move
  // its top edge down.
  virtual void AdjustWindowItemRect(TRect& R) const {}
  virtual void DrawCenteredText(HDC DC, const TRect& R, bool Opaque, const AnsiString& Text, int Offset) const;
  virtual void FillItemBackground(TkxBarItemControl* Control, HDC DC, bool UseBrush, HBRUSH Brush,
                                  const TRect& R) const;
  virtual void FrameItemBackground(TkxBarItemControl* Control, HDC DC, bool UseBrush, HBRUSH Brush,
                                   const TRect& R) const;
  virtual void DrawDot(TkxBarItemControl* Control, HDC DC, const TRect& R) const;
  // DropDownR is a pointer where the other rectangles are references, so it can be null, and an
  // override has to test it before reading it.
  virtual void DrawGlyphButton(TkxBarItemControl* Control, HDC DC, const TRect& R, const TkxBarButtonPaintState& S,
                               bool CaptionOnly, const TRect* DropDownR) const;
  virtual void DrawGlyphCell(TkxBarItemControl* Control, HDC DC, const TRect& R, const TkxBarButtonPaintState& S,
                             int ImageIndex, TCustomImageList* Images, TBitmap* Bitmap, const TRect& GlyphR) const;
  virtual void DrawMenuButton(TkxBarItemControl* Control, HDC DC, bool Down, bool HasCaption, bool Selected,
                              const TRect& R) const {}
  // Alignment: 0 left, 1 centre, 2 right.
  virtual void DrawItemCaption(TkxBarItemControl* Control, HDC DC, bool Highlight, bool Clip, bool Rotated,
                               bool Selected, bool Enabled, int Alignment, const TRect& R,
                               const AnsiString& Text) const;
  // R goes in as the outer rectangle and by reference, so a style can hand back a smaller one for
  // what is drawn next. The empty default adds no border and gives the whole area back.
  virtual void DrawLoweredBorder(TkxBarItemControl* Control, HDC DC, TRect& R) const {}
  virtual void DrawStaticBorder(TkxBarItemControl* Control, HDC DC, TkxBarStaticBorderStyle Style, int Inset,
                                TRect& R) const;
  virtual void DrawSpinButtonFrame(TkxBarItemControl* Control, HDC DC, bool Pressed, bool Selected, bool Enabled,
                                   TRect& R) const {}
  // Answers two things at once, the arrow's colour index and the brush behind it.
  // DrawDropDownButtonArrow takes the same pair, so ask and draw with one and the same painter.
  virtual void GetArrowColors(TkxBarItemControl* Control, int PaintKind, int& ColorIndex, HBRUSH& Brush,
                              bool PressedOrDroppedDown, bool Selected, bool Enabled) const;
  // Takes the whole button state instead of single flags, so that a style can rank the flags
  // itself when several are set, for instance Down together with Selected.
  virtual HBRUSH GetButtonBrush(TkxBarItemControl* Control, const TkxBarButtonPaintState& S) const;
  virtual int GetPressedGlyphShift(TkxBarItemControl* Control) const { return 0; }
  // Pressed is passed along so that a style can avoid moving the glyph twice when a button is both
  // down and pressed. The standard painter ignores it; the native-theme painter makes use of it.
  virtual int GetDownGlyphShift(TkxBarItemControl* Control, bool Pressed) const { return 0; }
  // True for the flat painter and, by inheritance, for the Office 2003 one. The native-theme
  // painter keeps this false even though it answers true to HasFlatCalendar.
  virtual bool HasFlatButtons() const { return false; }
  virtual bool HighlightsPressedText() const { return true; }
  // Zero here and in the native-theme painter. The standard and flat painters answer 1, and the
  // enhanced and Office 2003 painters inherit that.
  virtual int GetButtonBorderWidth(TkxBarItemControl* Control) const { return 0; }
  virtual int GetItemTextIndent(TkxBarItemControl* Control) const;
  // ---- metrics the manager caches ----
  virtual int GetGripOffset() const { return 0; }
  virtual int GetFloatingBorderWidth() const;
  virtual int GetFloatingBorderHeight() const;
  // Overridden by the Office 2003 painter alone, which answers 2.
  virtual int GetDockedBorderIndent() const { return 0; }
  // No room for a grip by default, although GetGripWidth below already answers 3. The styles that
  // have a grip compute this from GetGripOffset and GetGripWidth, so overriding one of those two
  // moves the area with it.
  virtual int GetGripAreaSize() const { return 0; }
  virtual int GetGripWidth() const { return 3; }
  // Receives the manager because there is no control or bar at hand when metrics are gathered. As
  // the result is cached, an override that depends on a font or theme takes effect only when the
  // manager asks again.
  virtual int CalcDropDownArrowWidth(TkxBarManager* Manager) const;
  virtual int GetLargeDropDownArrowWidth(TkxBarManager* Manager) const;
  virtual int GetMenuSeparatorIndent() const { return 0; }
  // ---- backgrounds ----
  virtual void FillDockBackground(TkxDockControl* DockControl, HDC DC, TColor Color, HBRUSH Brush, const TRect& R,
                                  const TRect& SourceR) const;
  // True for the Office 2003 and native-theme painters, the two that also override
  // FillDockBackground.
  virtual bool IsLayeredStyle() const { return false; }
  virtual int GetBarItemIndent(TCustomkxBarControl* Bar) const { return 0; }
  virtual HBRUSH GetBarBrush(TkxBarManager* Manager) const;
  virtual void FillDockedBarBackground(TCustomkxBarControl* Bar, HDC DC, TColor Color, HBRUSH Brush, const TRect& R,
                                       const TRect& SourceR) const;
  virtual void FillBarBackground(TCustomkxBarControl* Bar, HDC DC, TColor Color, HBRUSH Brush, const TRect& R,
                                 const TRect& SourceR) const;
  virtual void FillPopupNonClient(TCustomkxBarControl* Bar, HDC DC) const;
  virtual bool BarHasShadow(TCustomkxBarControl* Bar) const { return false; }
  // Brushes from these getters are lent, not given. Here it is a system colour brush, and the
  // Office 2003 painter returns brushes held in globals, so a caller must not delete what it gets
  // and an override must not create a new brush for each call.
  virtual HBRUSH GetBkBrush(TCustomkxBarControl* Bar) const { return GetSysColorBrush(COLOR_BTNFACE); }
  // Second link of a chain: GetQuickControlBkBrush asks this one, and this one asks GetBkBrush. A
  // style that overrides only GetBkBrush, as the native-theme painter does, changes all three
  // backgrounds at once.
  virtual HBRUSH GetToolbarBkBrush(TCustomkxBarControl* Bar) const { return GetBkBrush(Bar); }
  virtual HBRUSH GetHotBrush(TCustomkxBarControl* Bar) const;
  // Separate from GetHotBrush and GetDownBrush because an element that is both hot and down needs
  // a look of its own; here it falls back to the button face, not to the highlight colour used for
  // down.
  virtual HBRUSH GetHotDownBrush(TCustomkxBarControl* Bar) const { return GetSysColorBrush(COLOR_BTNFACE); }
  virtual HBRUSH GetDownBrush(TCustomkxBarControl* Bar) const { return GetSysColorBrush(COLOR_HIGHLIGHT); }
  // The width grows with Unit and comes out odd for every whole Unit: 7 gives 13, 8 gives 15. The
  // Office 2003 painter answers a fixed 13 instead.
  virtual int CalcComboButtonWidth(TCustomkxBarControl* Bar, HDC DC, int Unit) const { return 2 * Unit - 1; }
  // Extra height added to the font height by CalcTextRowHeight. A font 13 pixels high gives a row
  // of 19 here and of 20 in the flat painter, whose margin is 7.
  virtual int GetTextRowMargin(HDC DC) const { return 6; }
  // Calls the margin through the painter, so a style normally overrides GetTextRowMargin and
  // leaves this alone.
  virtual int CalcTextRowHeight(TCustomkxBarControl* Bar, HDC DC, int FontHeight) const {
    return FontHeight + GetTextRowMargin(DC);
  }
  // Among the styles here the flat, Office 2003 and native-theme painters answer true; the
  // standard and enhanced ones keep false.
  virtual bool TracksMarkHot() const { return false; }
  virtual bool SupportsQuickCustomizing() const { return false; }
  // Centres a line two pixels thick in the separator's space. With the default size of 6 the
  // offset is (6 - 2) / 2 = 2, which leaves 2 pixels before the line and 2 after it. A style with
  // a one-pixel line has to override this, not just the size.
  virtual int GetBarSeparatorLineOffset(TCustomkxBarControl* Bar, HDC DC) const {
    return (GetBarSeparatorSize(Bar, DC) - 2) / 2;
  }
  // The whole space a separator takes along the bar, with the line and the gaps on both sides.
  // GetBarSeparatorLineOffset is worked out from it, so the two stay in step when only the size
  // changes.
  virtual int GetBarSeparatorSize(TCustomkxBarControl* Bar, HDC DC) const { return 6; }
  virtual void GetDockedBarBorders(TCustomkxBarControl* Bar, TRect& Widths) const;
  // One pixel, except in the native-theme painter, which answers 0.
  virtual int GetDockedBarBorderWidth() const { return 1; }
  virtual void GetSingleBorderMargins(TkxBar* Bar, TkxBarDockingStyle Style, TRect& Margins) const;
  // One pixel more than the small caption height: a small caption of 15 gives 16.
  // GetSmallCaptionHeight is virtual, so overriding it changes this result too.
  virtual int GetFloatingCaptionHeight(TCustomkxBarControl* Bar, HDC DC) const { return GetSmallCaptionHeight() + 1; }
  virtual void FillFloatingCaption(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const;
  virtual int GetSmallCaptionHeight() const;
  // Belongs with FillFloatingCaption: the native-theme painter, the only one to answer true, also
  // overrides that routine.
  virtual bool FillsFloatingCaption() const { return false; }
  virtual void GetCaptionButtonSize(TSize& Size) const;
  // Horizontal: a horizontal line (on vertical bars).
  virtual void DrawBarSeparator(TCustomkxBarControl* Bar, HDC DC, bool Horizontal, HBRUSH Brush, TRect R) const;
  virtual void DrawCaptionButtonFace(TCustomkxBarControl* Bar, HDC DC, int State, const TRect& R) const;
  virtual void DrawCloseButton(TCustomkxBarControl* Bar, HDC DC, const TRect& R) const {}
  virtual void DrawDockedBorder(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, TRect R) const {}
  virtual void DrawFloatingBorder(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& ClientR,
                                  TRect R) const {}
  virtual void DrawFloatingCaption(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, int CloseButtonState,
                                   TRect R) const;
  // Forwards to the plain arrow. A style can therefore restyle the arrow through
  // DrawCaptionMarkArrow, or replace the mark altogether here, as the flat painter does.
  virtual void DrawCaptionMark(TCustomkxBarControl* Bar, HDC DC, const TRect& R) const { DrawCaptionMarkArrow(Bar, DC, R); }
  virtual void DrawMarkButton(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const;
  // Kind 0 minimize, 1 restore, 2 close.
  virtual void DrawMDIButton(TCustomkxBarControl* Bar, int Kind, const TRect& R, HDC DC, bool Pressed,
                             bool Hot) const {}
  virtual void DrawSizeGripArea(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const;
  virtual void FillBottomBarBorder(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const;
  // The three padding values, side, top and bottom, are zero unless a style sets them. Only the
  // standard painter does, and the enhanced one inherits its values.
  virtual int GetFloatingPaddingSide() const { return 0; }
  // By default the area that reacts to the mouse is exactly the mark itself. A style that wants a
  // larger or shifted target overrides this and leaves GetMarkRect to describe the picture.
  virtual void GetMarkHitRect(TCustomkxBarControl* Bar, TRect& R) const { GetMarkRect(Bar, R); }
  // The default is a rectangle of zeros, which means no mark. GetMarkHitRect passes it on, and an
  // empty rectangle contains no point, so a style without a mark has no hit area either.
  virtual void GetMarkRect(TCustomkxBarControl* Bar, TRect& R) const { R = TRect{}; }
  virtual void RedrawMark(TCustomkxBarControl* Bar) const;
  virtual int GetFloatingPaddingTop() const { return 0; }
  virtual int GetFloatingPaddingBottom() const { return 0; }
  // True for the standard painter and the enhanced one that inherits it, as is UsesSystemFrame
  // below. The other styles keep both false and draw their own frame and close button.
  virtual bool UsesSystemCloseButton() const { return false; }
  virtual bool UsesSystemFrame() const { return false; }
  virtual void FillDropDownBackground(TCustomkxBarControl* Bar, HDC DC, TColor Color, HBRUSH Brush, const TRect& R,
                                      const TRect& SourceR) const;
  virtual void GetSizeGripSize(TkxBarManager* Manager, TSize& Size) const;
  // The height of the strip that FillBottomBarBorder paints. No style here overrides it, though
  // the Office 2003 painter replaces the painting.
  virtual int GetBottomBarBorderHeight(TkxBarManager* Manager) const { return 2; }
  // Last link of the background chain: without an override a quick customizing control sits on the
  // toolbar's own background.
  virtual HBRUSH GetQuickControlBkBrush(TCustomkxBarControl* Bar) const { return GetToolbarBkBrush(Bar); }
  // RowR is both input and result, CheckR is a result. DrawQuickCustCheck then takes the two in
  // the opposite order, CheckR first, and as both are rectangles a swap would compile.
  virtual void CalcQuickCustCheckRect(TkxBarItemControl* Control, HDC DC, bool Selected, TRect& RowR,
                                      TRect& CheckR) const;
  virtual void DrawQuickCustCheck(TkxBarItemControl* Control, HDC DC, bool Selected, const TRect& CheckR,
                                  const TRect& RowR) const {}
  virtual bool AlignsQuickControlLeft() const { return false; }
  // One less than the width margin by default. The native-theme painter derives both from the same
  // number, so there the two are equal.
  virtual int GetButtonHeightMargin() const { return 6; }
  virtual int GetButtonWidthMargin() const { return 7; }
  // Works on the height already measured, so an override has to add to it and not assign a fixed
  // value; otherwise the font's height is lost.
  virtual void AdjustMenuItemHeight(int& Height) const {}
  // Same rule as for the height: the measured width comes in and is enlarged in place. Only the
  // flat painter adds to it, and the Office 2003 painter inherits that.
  virtual void AdjustMenuItemWidth(TkxBarItemControl* Control, int& Width) const {}
  virtual void DrawDropDownButtonArrow(TkxBarItemControl* Control, HDC DC, int PaintKind, bool HasDropDownItems,
                                       bool DropDownEnabled, bool DroppedDown, bool Pressed, bool Selected,
                                       int ColorIndex, HBRUSH Brush, const TRect& R) const {}
  // True for the flat painter and the Office 2003 painter derived from it. These are also the
  // styles that join an open pop-up to its owner with FrameOpenOwner.
  virtual bool RedrawsAfterDropDown() const { return false; }
  // Empty here, so captions stay put when a button is pressed. The standard and native-theme
  // painters override this and OffsetContainerContent together, so that captions and contained
  // controls are treated alike.
  virtual void OffsetButtonCaption(TkxBarItemControl* Control, bool Pressed, TRect& R) const {}
  virtual void OffsetContainerContent(TkxBarItemControl* Control, bool Pressed, TRect& R) const {}
  // ---- combos ----
  virtual int GetComboButtonGap() const { return 1; }
  virtual void DrawComboButton(TkxBarItemControl* Control, HDC DC, int PaintKind, bool Selected, const TRect& R) const {}
  // The combo counterpart of GetArrowColors. It takes the combo's State and splits dropped down
  // from selected, so a change to one set of colours does not reach the other.
  virtual void GetComboArrowColors(TkxBarItemControl* Control, int State, int& ColorIndex, HBRUSH& Brush,
                                   bool DroppedDown, bool Selected, bool Enabled) const;
  // Has to agree with DrawDropDownListBorder, which is empty here to match a width of 0. The
  // styles that answer 2 also override the drawing.
  virtual int GetDropDownListBorderWidth(TkxBarManager* Manager) const { return 0; }
  virtual void DrawDropDownListBorder(TkxBarManager* Manager, HDC DC, const TRect& R) const {}
  // ---- sub items ----
  virtual int GetSubItemArrowSize(TkxBarItemControl* Control) const;
  virtual int GetSubItemArrowWidth(TkxBarItemControl* Control) const;
  virtual int CalcSubItemWidth(TkxBarItemControl* Control) const;
  virtual void DrawSubItem(TkxBarItemControl* Control, HDC DC, int PaintKind, bool Open, bool Selected,
                           const TRect& R) const;
  // ---- menus ----
  virtual int GetMenuBottomMargin() const { return 2; }
  // Twice the size the flat painter uses. A menu's height depends on it, so measuring and drawing
  // have to ask the same painter.
  virtual int GetMenuSeparatorSize() const { return 10; }
  virtual int GetMenuTopMargin() const { return 3; }
  // RowUnit comes in as the text height of "0" + 6 and may grow.
  virtual void CalcMenuMetrics(TkxBarSubMenuControl* Menu, int& RowUnit, int& ArrowPartWidth, int& ExpandRowHeight,
                               int& CheckWidth) const;
  // R: the line where items start; with WantFirstIndex, FirstIndex is 0 and
  // the available height unlimited.
  virtual void GetMenuClientRect(TkxBarSubMenuControl* Menu, bool WantFirstIndex, int& FirstIndex,
                                 int& AvailableHeight, TRect& R) const;
  // Size is the result, and R goes in unchanged. Keep an override in step with GetMenuClientRect:
  // a frame or margin counted in one and not in the other would clip the last item or leave a gap.
  // The flat and native-theme painters override both.
  virtual void CalcMenuSize(TkxBarSubMenuControl* Menu, TSize& Size, const TRect& R) const;
  virtual int GetDetachStripHeight(TkxBarSubMenuControl* Menu) const;
  virtual void DrawMenu(TkxBarSubMenuControl* Menu, HDC DC, int ShownCount, HBRUSH Brush) const;
  virtual void FillMenuBackground(TkxBarSubMenuControl* Menu, HDC DC, TColor Color, HBRUSH Brush,
                                  const TRect& R) const;
  // R is a copy, so the frame can be drawn line by line inwards while shrinking it, and the
  // caller's rectangle stays whole.
  virtual void DrawMenuFrame(TkxBarSubMenuControl* Menu, HDC DC, TRect R) const;
  virtual void DrawDropDownFrame(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, TRect R) const;
  virtual void FillDetachBar(TkxBarSubMenuControl* Menu, HDC DC, const TRect& R) const;
  virtual void DrawMenuSeparator(TkxBarSubMenuControl* Menu, TkxBarItemControl* Control, int GapWidth,
                                 const TRect& R, HDC DC) const;
  virtual void DrawMenuItemEdges(TkxBarSubMenuControl* Menu, TkxBarItemControl* Control, int GapWidth, int Index,
                                 const TRect& R, HDC DC) const {}
  // True for the standard painter and, by inheritance, the enhanced one.
  virtual bool HasBandLine() const { return false; }
  // RowUnit holds the text height plus 6, so taking 6 off and halving gives half the text height.
  // A text 13 high has RowUnit 19, and the arrow becomes 13 / 2 = 6, rounded down. The 6 is
  // written out here and is not tied to GetTextRowMargin, so a style that builds RowUnit another
  // way needs its own version.
  virtual int CalcMenuArrowSize(TkxBarSubMenuControl* Menu, int RowUnit) const { return (RowUnit - 6) / 2; }
  virtual int GetExpandButtonInset(TkxBarSubMenuControl* Menu) const { return 1; }
  virtual void InsetDetachBar(TkxBarSubMenuControl* Menu, TRect& R) const;
  // Brush is both input and result. The default keeps the caller's brush; the flat and
  // native-theme painters replace it with the menu background.
  virtual void SelectMenuBrush(TkxBarSubMenuControl* Menu, TkxBarItemControl* Control, HBRUSH& Brush) const {}
  virtual HBRUSH GetMenuBkBrush(TkxBarSubMenuControl* Menu) const { return GetSysColorBrush(COLOR_BTNFACE); }
  // ---- window lists and combo lists ----
  virtual void DrawWindowItem(TkxBarItem* Item, TkxBarItemLink* Link, const TRect& R, TCanvas* Canvas) const;
  virtual void DrawComboListItem(TkxBarItem* Combo, TCanvas* Canvas, int Index, unsigned State, TRect R) const;
  // ---- edits ----
  virtual int CalcEditWidth(TkxBarItemControl* Control, int CaptionWidth) const { return CaptionWidth + 6; }
  virtual void DrawEditFrame(TkxBarItemControl* Control, HDC DC, bool Selected, TRect& R) const;
  virtual void DrawEditCaption(TkxBarItemControl* Control, HDC DC, bool Selected, int PaintKind, TRect& R) const;
  virtual void DrawEditValue(TkxBarItemControl* Control, HDC DC, const TRect& R) const;
  // A set of window style bits, so an override that wants more must combine them with | and keep
  // these, as the flat painter does.
  virtual DWORD GetEditStyle() const { return 128; }
  // Nothing to prepare by default. The standard, flat and native-theme painters override it, and
  // the enhanced and Office 2003 ones inherit that.
  virtual void PrepareEditWindow(TkxBarItemControl* Control, HWND Wnd) const {}
  virtual void SelectEditText(TkxBarItemControl* Control, HWND Wnd, bool TextChanged) const;
  virtual void DrawEllipsisButton(TkxBarItemControl* Control, HDC DC, bool Selected, bool Pressed, TRect& InnerR,
                                  TRect R) const;
  // ---- drop-down windows ----
  // Returns the item's current link (or nil); Corner receives the grip corner.
  virtual TkxBarItemLink* CalcDropDownNonClient(HWND Window, TRect& R, bool Sizable, TkxBarItem* Item,
                                                Byte& Corner) const;
  // HotOrPressed: 0 normal, 1 hot, 2 pressed (and hot).
  virtual void DrawDropDownNonClient(HDC DC, HWND Window, bool Sizable, TRect& GripR, TRect& CloseR, Byte Corner,
                                     bool Hot, bool Pressed) const;
  // Corner is passed in because the grip corner can influence the bar's height. Its value comes
  // from CalcDropDownNonClient, so that call has to come first.
  virtual int GetDropDownBarHeight(Byte Corner) const;
  // ---- calendars, spins, progress, containers, in-place sub items ----
  virtual bool HasFlatCalendar() const { return false; }
  virtual void DrawCalendarButton(HDC DC, bool Pressed, const AnsiString& Text, TRect R) const;
  virtual TColor GetCalendarHeaderColor() const { return clBtnFace; }
  // Which and PressedButton: 1 up, 2 down (0 none).
  virtual void DrawSpinButton(TkxBarItemControl* Control, HDC DC, bool Pressed, int PressedButton, int Which,
                              bool Selected, int ButtonHeight, int ArrowSize, int ArrowWidth, const TRect& R) const;
  virtual void DrawSpinEditBorder(TkxBarItemControl* Control, HDC DC, TRect& R) const;
  // A TColor rather than a brush, because DrawProgressBar takes its colour as an argument; the
  // caller may pass this one or a colour of its own.
  virtual TColor GetProgressBarColor() const { return clHighlight; }
  // In pixels. The native-theme painter asks per control instead of using the fixed 12.
  virtual int GetProgressBarBlockSize(TkxBarItemControl* Control) const { return 12; }
  // Orientation 2: vertical.
  virtual void DrawProgressBar(TkxBarItemControl* Control, HDC DC, int Max, int Min, int Position, bool Solid,
                               int Orientation, TColor Color, const TRect& R) const;
  virtual int GetContainerIndent(TkxBarItemControl* Control) const { return 0; }
  virtual int GetContainerHeightMargin(TkxBarItemControl* Control) const { return 0; }
  // A system brush, lent like the others. Only the Office 2003 painter replaces it.
  virtual HBRUSH GetInPlaceSubItemBrush() const { return GetSysColorBrush(COLOR_BTNSHADOW); }
  virtual void DrawInPlaceSubItem(TkxBarItemControl* Control, HDC DC, const TRect& R, bool Expanded,
                                  bool Selected) const;

 protected:
  // The scroll arrows of a scrolled menu; answers the last visible item's rectangle.
  TRect DrawMenuScrollParts(TkxBarSubMenuControl* Menu, HDC DC) const;
  // The frame of a drop-down window; Flat chooses the flat look, Themed the
  // theme's size box and close button.
  void PaintDropDownFrame(HWND Window, bool Sizable, bool Flat, Byte Corner, TRect& GripR, TRect& CloseR, bool Hot,
                          bool Pressed, bool Themed = false) const;
  // The classic close button at the end of the bar B of a drop-down frame; B becomes the button.
  void PaintDropDownCloseButton(HDC DC, TRect& B, bool Flat, Byte Corner, bool Hot, bool Pressed) const;
  // The edit value on the given colours.
  void DrawEditValueIn(TkxBarItemControl* Control, HDC DC, const TRect& R, TColor TextColor, TColor BkColor) const;
  // The glyph of a glyph cell with the effects of the flat, Office 2003 and native-theme styles.
  void DrawCellGlyph(TkxBarItemControl* Control, HDC DC, const TkxBarButtonPaintState& S, int ImageIndex,
                     TCustomImageList* Images, TBitmap* Bitmap, const TRect& GlyphR, const TRect& CellR, HBRUSH Brush,
                     bool UseExistingBackground, bool ShadowAllowed, bool FlatLook) const;
};

// The classic raised-and-sunken look with system colours.
class TkxBarItemControlStandardPainter : public TkxBarItemControlPainter {
 public:
  // Hides the base class's function of the same name, so StandardPainter::Instance() and the
  // base's Instance() are different functions with different painters.
  static TkxBarItemControlPainterClass Instance();
  void DrawButtonFrame(TkxBarItemControl* Control, HDC DC, const TkxBarButtonPaintState& S, const TRect& R,
                       bool FrameFits, HBRUSH Brush) const override;
  void DrawCheckMark(TkxBarItemControl* Control, HDC DC, int Scale, int Top, int Left) const override;
  bool KeepsGlyphCellFace() const override { return true; }
  // The base calls a bar low when it is less than 17 pixels high, so 16 is low and 17 is not. Here
  // the height makes no difference, and code that simplifies low bars never does so for this look.
  bool IsLowBar(TCustomkxBarControl* Bar, const TRect& R) const override { return false; }
  void DrawMarkChevron(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, int X, const TRect& R) const override;
  void DrawMarkFrame(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const override;
  void DrawDot(TkxBarItemControl* Control, HDC DC, const TRect& R) const override;
  void DrawMenuButton(TkxBarItemControl* Control, HDC DC, bool Down, bool HasCaption, bool Selected,
                      const TRect& R) const override;
  void DrawLoweredBorder(TkxBarItemControl* Control, HDC DC, TRect& R) const override;
  void DrawSpinButtonFrame(TkxBarItemControl* Control, HDC DC, bool Pressed, bool Selected, bool Enabled,
                           TRect& R) const override;
  HBRUSH GetButtonBrush(TkxBarItemControl* Control, const TkxBarButtonPaintState& S) const override;
  // A pressed glyph and a down glyph each move by one pixel, which gives the sunken impression.
  // GetDownGlyphShift answers 1 whatever Pressed is, so both functions give 1 for a button that is
  // down and pressed.
  int GetPressedGlyphShift(TkxBarItemControl* Control) const override { return 1; }
  int GetDownGlyphShift(TkxBarItemControl* Control, bool Pressed) const override { return 1; }
  int GetButtonBorderWidth(TkxBarItemControl* Control) const override { return 1; }
  int GetGripOffset() const override { return 2; }
  // Room for two grip bars: offset 2, two widths of 3 and 1 more make 9. Both metrics are asked
  // through the painter, so a derived style that changes them gets a new sum, but one with a
  // single bar has to override the formula too.
  int GetGripAreaSize() const override { return GetGripOffset() + 2 * GetGripWidth() + 1; }
  int GetMenuSeparatorIndent() const override { return 2; }
  void DrawCloseButton(TCustomkxBarControl* Bar, HDC DC, const TRect& R) const override;
  void DrawDockedBorder(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, TRect R) const override;
  void DrawFloatingBorder(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& ClientR,
                          TRect R) const override;
  void DrawMDIButton(TCustomkxBarControl* Bar, int Kind, const TRect& R, HDC DC, bool Pressed,
                     bool Hot) const override;
  // Side 4, top 2 and bottom 1 belong together and go with this style's use of the system frame.
  // The styles that draw their own frame leave all three at zero.
  int GetFloatingPaddingSide() const override { return 4; }
  void GetMarkRect(TCustomkxBarControl* Bar, TRect& R) const override;
  int GetFloatingPaddingTop() const override { return 2; }
  int GetFloatingPaddingBottom() const override { return 1; }
  bool UsesSystemCloseButton() const override { return true; }
  bool UsesSystemFrame() const override { return true; }
  void DrawDropDownButtonArrow(TkxBarItemControl* Control, HDC DC, int PaintKind, bool HasDropDownItems,
                               bool DropDownEnabled, bool DroppedDown, bool Pressed, bool Selected, int ColorIndex,
                               HBRUSH Brush, const TRect& R) const override;
  void OffsetButtonCaption(TkxBarItemControl* Control, bool Pressed, TRect& R) const override;
  void OffsetContainerContent(TkxBarItemControl* Control, bool Pressed, TRect& R) const override;
  void DrawComboButton(TkxBarItemControl* Control, HDC DC, int PaintKind, bool Selected, const TRect& R) const override;
  // Two pixels on each side, to be covered by DrawDropDownListBorder below; change the width and
  // the drawing together.
  int GetDropDownListBorderWidth(TkxBarManager* Manager) const override { return 2; }
  void DrawDropDownListBorder(TkxBarManager* Manager, HDC DC, const TRect& R) const override;
  void DrawMenuItemEdges(TkxBarSubMenuControl* Menu, TkxBarItemControl* Control, int GapWidth, int Index,
                         const TRect& R, HDC DC) const override;
  bool HasBandLine() const override { return true; }
  // One pixel more than the base class.
  int GetExpandButtonInset(TkxBarSubMenuControl* Menu) const override { return 2; }
  void PrepareEditWindow(TkxBarItemControl* Control, HWND Wnd) const override;
};

// The standard look with a single grip bar, a triangle on the mark and
// quick customizing.
class TkxBarItemControlEnhancedPainter : public TkxBarItemControlStandardPainter {
 public:
  // Needed although the class changes little else: without it the name would resolve to the
  // standard painter's function and the enhanced overrides would never be used.
  static TkxBarItemControlPainterClass Instance();
  void DrawMarkChevron(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, int X, const TRect& R) const override;
  void DrawMarkFrame(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const override;
  // Overrides the whole mark as well as its frame and chevron, so the inherited DrawMark does not
  // run for this style.
  void DrawMark(TCustomkxBarControl* Bar, HDC DC, const TRect& R) const override;
  int GetGripOffset() const override { return 1; }
  // Replaces the standard formula because there is one grip bar instead of two: 1 + 3 + 2 = 6,
  // where the standard look needs 9.
  int GetGripAreaSize() const override { return GetGripOffset() + GetGripWidth() + 2; }
  // The menu separator starts 12 pixels in, compared with 2 in the standard look.
  int GetMenuSeparatorIndent() const override { return 12; }
  // The only customizing switch this class changes; TracksMarkHot stays false, so the mark has no
  // hot state here, unlike in the other styles with quick customizing.
  bool SupportsQuickCustomizing() const override { return true; }
  void DrawDockedBorder(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, TRect R) const override;
  void GetMarkRect(TCustomkxBarControl* Bar, TRect& R) const override;
};

// The flat look: one-pixel frames in the highlight colour over tinted fills,
// menus with a light glyph column on a window-coloured text area, docked
// toolbars with a striped grip. Its added operations (after the base's) are
// the ones the Office 2003 painter overrides.
class TkxBarItemControlFlatPainter : public TkxBarItemControlPainter {
 public:
  static TkxBarItemControlPainterClass Instance();
  // ---- added operations ----
  // The frame of a hot or pressed element.
  virtual void DrawSelectionFrame(HDC DC, const TRect& R) const;
  // Virtual so that the Office 2003 painter can replace the brush and keep the flat
  // DrawStaticBorder. The brush is lent, as with the other getters.
  virtual HBRUSH GetStaticBorderBrush(TkxBarItemControl* Control, TkxBarStaticBorderStyle Style) const;
  // Takes both the owner's bar and Child, the pop-up that is open, because the frame depends on
  // how the two lie to each other.
  virtual void DrawOpenOwnerButton(TCustomkxBarControl* Bar, HDC DC, TCustomkxBarControl* Child, const TRect& R) const;
  // The frame of an item whose pop-up is open, left open where the pop-up touches it.
  virtual void FrameOpenOwner(TCustomkxBarControl* Bar, HDC DC, TCustomkxBarControl* Child,
                              TkxBarItemControl* Control, const TRect& R) const;
  // Split off from FrameOpenOwner so that a derived style can change the frame without repeating
  // the work of finding the side where the pop-up touches. FillOwnerEdge below is separate for the
  // same reason, and the Office 2003 painter overrides just these two.
  virtual void FrameOwnerItem(TCustomkxBarControl* Bar, HDC DC, const TRect& R) const;
  virtual void FillOwnerEdge(TCustomkxBarControl* Bar, HDC DC, TkxBarItemControl* Control, const TRect& Band,
                             const TRect& R) const;
  // Virtual so that a derived style can recolour the line without overriding DrawMenuSeparator;
  // the Office 2003 painter does exactly that.
  virtual HBRUSH GetMenuSeparatorBrush(TkxBarSubMenuControl* Menu) const;

  // ---- overrides ----
  void DrawButtonFrame(TkxBarItemControl* Control, HDC DC, const TkxBarButtonPaintState& S, const TRect& R,
                       bool FrameFits, HBRUSH Brush) const override;
  void DrawCheckMark(TkxBarItemControl* Control, HDC DC, int Scale, int Top, int Left) const override;
  void DrawGlyphCellImage(TkxBarItemControl* Control, HDC DC, const TkxBarButtonPaintState& S, int ImageIndex,
                          TCustomImageList* Images, TBitmap* Bitmap, const TRect& GlyphR, TRect CellR, bool FrameFits,
                          HBRUSH Brush) const override;
  // Ignores FormActive, so a floating bar's caption keeps the inactive caption colour even while
  // its form is active.
  TColor GetFloatingCaptionColor(TCustomkxBarControl* Bar, bool FormActive) const override { return clInactiveCaption; }
  TColor GetCaptionMarkColor(TCustomkxBarControl* Bar, int MarkState) const override;
  void DrawMarkFrame(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const override;
  void DrawMark(TCustomkxBarControl* Bar, HDC DC, const TRect& R) const override;
  void GetCaptionTextLeft(TCustomkxBarControl* Bar, TRect& R, int& X) const override;
  int GetMarkArrowColorIndex(TCustomkxBarControl* Bar) const override;
  // Only the top moves, so the rectangle becomes 2 pixels shorter: 0 to 20 turns into 2 to 20.
  // Calling this twice on one rectangle would shift it twice.
  void AdjustWindowItemRect(TRect& R) const override { R.top += 2; }
  void DrawMenuButton(TkxBarItemControl* Control, HDC DC, bool Down, bool HasCaption, bool Selected,
                      const TRect& R) const override;
  void DrawLoweredBorder(TkxBarItemControl* Control, HDC DC, TRect& R) const override;
  void DrawStaticBorder(TkxBarItemControl* Control, HDC DC, TkxBarStaticBorderStyle Style, int Inset,
                        TRect& R) const override;
  void DrawSpinButtonFrame(TkxBarItemControl* Control, HDC DC, bool Pressed, bool Selected, bool Enabled,
                           TRect& R) const override;
  void GetArrowColors(TkxBarItemControl* Control, int PaintKind, int& ColorIndex, HBRUSH& Brush,
                      bool PressedOrDroppedDown, bool Selected, bool Enabled) const override;
  HBRUSH GetButtonBrush(TkxBarItemControl* Control, const TkxBarButtonPaintState& S) const override;
  // Set here because this class derives directly from the base painter and gets nothing from the
  // standard one. Glyph shifts, floating padding, the system frame and the band line therefore
  // stay at their base values of zero or false.
  bool HasFlatButtons() const override { return true; }
  int GetButtonBorderWidth(TkxBarItemControl* Control) const override { return 1; }
  int GetItemTextIndent(TkxBarItemControl* Control) const override;
  int GetGripOffset() const override { return 1; }
  // For this style 1 + 3 + 2 = 6. The offset is asked through the painter, so the Office 2003
  // painter, whose offset is 3, gets 3 + 3 + 2 = 8 from the same code without an override.
  int GetGripAreaSize() const override { return GetGripOffset() + GetGripWidth() + 2; }
  int CalcDropDownArrowWidth(TkxBarManager* Manager) const override;
  int GetLargeDropDownArrowWidth(TkxBarManager* Manager) const override;
  int GetMenuSeparatorIndent() const override { return 8; }
  // The base answers 0; the Office 2003 painter inherits this one pixel.
  int GetBarItemIndent(TCustomkxBarControl* Bar) const override { return 1; }
  bool BarHasShadow(TCustomkxBarControl* Bar) const override;
  HBRUSH GetBkBrush(TCustomkxBarControl* Bar) const override;
  // Overridden apart from GetBkBrush, so a toolbar's background no longer follows from it. The
  // Office 2003 painter replaces only GetBkBrush and keeps this version.
  HBRUSH GetToolbarBkBrush(TCustomkxBarControl* Bar) const override;
  HBRUSH GetHotBrush(TCustomkxBarControl* Bar) const override;
  HBRUSH GetHotDownBrush(TCustomkxBarControl* Bar) const override;
  HBRUSH GetDownBrush(TCustomkxBarControl* Bar) const override;
  int GetTextRowMargin(HDC DC) const override { return 7; }
  bool TracksMarkHot() const override { return true; }
  bool SupportsQuickCustomizing() const override { return true; }
  // Centres a line one pixel thick, hence the 1 where the base has 2. The size of 5 gives (5 - 1)
  // / 2 = 2, with 2 pixels free on each side. Keep the size odd, or the line sits off centre.
  int GetBarSeparatorLineOffset(TCustomkxBarControl* Bar, HDC DC) const override {
    return (GetBarSeparatorSize(Bar, DC) - 1) / 2;
  }
  int GetBarSeparatorSize(TCustomkxBarControl* Bar, HDC DC) const override { return 5; }
  void DrawBarSeparator(TCustomkxBarControl* Bar, HDC DC, bool Horizontal, HBRUSH Brush, TRect R) const override;
  void DrawCloseButton(TCustomkxBarControl* Bar, HDC DC, const TRect& R) const override;
  void DrawDockedBorder(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, TRect R) const override;
  void DrawFloatingBorder(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& ClientR,
                          TRect R) const override;
  // Replaces the forwarding default, so DrawCaptionMarkArrow is no longer reached from here by
  // itself.
  void DrawCaptionMark(TCustomkxBarControl* Bar, HDC DC, const TRect& R) const override;
  void DrawMDIButton(TCustomkxBarControl* Bar, int Kind, const TRect& R, HDC DC, bool Pressed,
                     bool Hot) const override;
  void GetMarkRect(TCustomkxBarControl* Bar, TRect& R) const override;
  // Breaks the background chain on purpose: these controls sit on the window colour, the same one
  // GetMenuBkBrush uses, and not on the toolbar's background.
  HBRUSH GetQuickControlBkBrush(TCustomkxBarControl* Bar) const override { return GetSysColorBrush(COLOR_WINDOW); }
  void CalcQuickCustCheckRect(TkxBarItemControl* Control, HDC DC, bool Selected, TRect& RowR,
                              TRect& CheckR) const override;
  void DrawQuickCustCheck(TkxBarItemControl* Control, HDC DC, bool Selected, const TRect& CheckR,
                          const TRect& RowR) const override;
  bool AlignsQuickControlLeft() const override { return true; }
  // Adds 2 to the measured height, so a row of 20 becomes 22. The Office 2003 painter inherits
  // this and the 9 extra pixels of width below.
  void AdjustMenuItemHeight(int& Height) const override { Height += 2; }
  void AdjustMenuItemWidth(TkxBarItemControl* Control, int& Width) const override { Width += 9; }
  void DrawDropDownButtonArrow(TkxBarItemControl* Control, HDC DC, int PaintKind, bool HasDropDownItems,
                               bool DropDownEnabled, bool DroppedDown, bool Pressed, bool Selected, int ColorIndex,
                               HBRUSH Brush, const TRect& R) const override;
  bool RedrawsAfterDropDown() const override { return true; }
  void DrawComboButton(TkxBarItemControl* Control, HDC DC, int PaintKind, bool Selected, const TRect& R) const override;
  void GetComboArrowColors(TkxBarItemControl* Control, int State, int& ColorIndex, HBRUSH& Brush, bool DroppedDown,
                           bool Selected, bool Enabled) const override;
  int GetDropDownListBorderWidth(TkxBarManager* Manager) const override { return 2; }
  void DrawDropDownListBorder(TkxBarManager* Manager, HDC DC, const TRect& R) const override;
  // The three sub item measures are overridden together. The arrow's size, the width of its part
  // and the item's full width depend on each other, so check the other two when changing one.
  int GetSubItemArrowSize(TkxBarItemControl* Control) const override;
  int GetSubItemArrowWidth(TkxBarItemControl* Control) const override;
  int CalcSubItemWidth(TkxBarItemControl* Control) const override;
  void DrawSubItem(TkxBarItemControl* Control, HDC DC, int PaintKind, bool Open, bool Selected,
                   const TRect& R) const override;
  // Half the base size, and the same 5 as the toolbar separators of this style.
  int GetMenuSeparatorSize() const override { return 5; }
  int GetMenuTopMargin() const override { return 2; }
  void CalcMenuMetrics(TkxBarSubMenuControl* Menu, int& RowUnit, int& ArrowPartWidth, int& ExpandRowHeight,
                       int& CheckWidth) const override;
  void GetMenuClientRect(TkxBarSubMenuControl* Menu, bool WantFirstIndex, int& FirstIndex, int& AvailableHeight,
                         TRect& R) const override;
  void CalcMenuSize(TkxBarSubMenuControl* Menu, TSize& Size, const TRect& R) const override;
  int GetDetachStripHeight(TkxBarSubMenuControl* Menu) const override;
  void DrawMenu(TkxBarSubMenuControl* Menu, HDC DC, int ShownCount, HBRUSH Brush) const override;
  void DrawMenuFrame(TkxBarSubMenuControl* Menu, HDC DC, TRect R) const override;
  // R is a copy and may be narrowed while the frame is drawn; the caller's rectangle is not
  // touched.
  void DrawDropDownFrame(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, TRect R) const override;
  void FillDetachBar(TkxBarSubMenuControl* Menu, HDC DC, const TRect& R) const override;
  void DrawMenuSeparator(TkxBarSubMenuControl* Menu, TkxBarItemControl* Control, int GapWidth, const TRect& R,
                         HDC DC) const override;
  int CalcMenuArrowSize(TkxBarSubMenuControl* Menu, int RowUnit) const override;
  // A negative amount makes InflateRect shrink the rectangle on all four sides: 0, 0, 100, 10
  // becomes 2, 2, 98, 8. The strip's height from GetDetachStripHeight has to leave room for the 4
  // rows lost.
  void InsetDetachBar(TkxBarSubMenuControl* Menu, TRect& R) const override { InflateRect(&R, -2, -2); }
  // Drops the brush the caller passed in and asks GetMenuBkBrush through the painter. That is why
  // the Office 2003 painter gets its own menu brush here without overriding this function.
  void SelectMenuBrush(TkxBarSubMenuControl* Menu, TkxBarItemControl* Control, HBRUSH& Brush) const override {
    Brush = GetMenuBkBrush(Menu);
  }
  HBRUSH GetMenuBkBrush(TkxBarSubMenuControl* Menu) const override { return GetSysColorBrush(COLOR_WINDOW); }
  void DrawComboListItem(TkxBarItem* Combo, TCanvas* Canvas, int Index, unsigned State, TRect R) const override;
  // Five pixels more than the base. The Office 2003 painter does not inherit the number but has
  // its own calculation.
  int CalcEditWidth(TkxBarItemControl* Control, int CaptionWidth) const override { return CaptionWidth + 11; }
  void DrawEditFrame(TkxBarItemControl* Control, HDC DC, bool Selected, TRect& R) const override;
  void DrawEditCaption(TkxBarItemControl* Control, HDC DC, bool Selected, int PaintKind, TRect& R) const override;
  // Names the base class in the call, so it runs that version and does not call itself. Combining
  // 128 with 4 by | gives 132 and keeps the inherited bit.
  DWORD GetEditStyle() const override { return TkxBarItemControlPainter::GetEditStyle() | 4; }
  void PrepareEditWindow(TkxBarItemControl* Control, HWND Wnd) const override;
  void SelectEditText(TkxBarItemControl* Control, HWND Wnd, bool TextChanged) const override;
  // GripR and CloseR are results as well as the drawing: they tell the caller where the grip and
  // the close button ended up, so an override has to set them too.
  void DrawDropDownNonClient(HDC DC, HWND Window, bool Sizable, TRect& GripR, TRect& CloseR, Byte Corner, bool Hot,
                             bool Pressed) const override;
  bool HasFlatCalendar() const override { return true; }
  void DrawCalendarButton(HDC DC, bool Pressed, const AnsiString& Text, TRect R) const override;
  void DrawSpinButton(TkxBarItemControl* Control, HDC DC, bool Pressed, int PressedButton, int Which, bool Selected,
                      int ButtonHeight, int ArrowSize, int ArrowWidth, const TRect& R) const override;
  // Nine pixels added to the height of a contained control; the base and native-theme painters add
  // none.
  int GetContainerHeightMargin(TkxBarItemControl* Control) const override { return 9; }
  void DrawInPlaceSubItem(TkxBarItemControl* Control, HDC DC, const TRect& R, bool Expanded,
                          bool Selected) const override;

 protected:
  // The frame round a drop-down arrow part that is not dropped down (selected: the selection frame).
  virtual void FrameArrowPart(TkxBarItemControl* Control, HDC DC, bool Menu, bool Selected, const TRect& R) const;
  // Whether an edit caption's area is filled with its brush rather than the bar's background.
  virtual bool FillsEditCaption(bool Menu, bool Selected, bool NonRecent) const { return Menu && (Selected || NonRecent); }
};

// The Office 2003 look on the colour table of the framework: toolbars shaded
// with a tube gradient and rounded corners, grips of dots, hot and pressed
// buttons in gradients with a dark border, menus with a shaded glyph column
// and the customize mark.
class TkxBarItemControlOffice11Painter : public TkxBarItemControlFlatPainter {
 public:
  // Declared again so that the Office 2003 painter is returned; the inherited function would give
  // the flat one.
  static TkxBarItemControlPainterClass Instance();
  // ---- added operations ----
  virtual void DrawGripDots(TCustomkxBarControl* Bar, HDC DC, bool Vertical, const TRect& R) const;
  // The additional space before the dotted grip, kept as a function of its own so that a derived
  // style can change it without restating the sum in GetGripOffset.
  virtual int GetGripExtraOffset() const { return 2; }

  // ---- overrides ----
  void DrawButtonFrame(TkxBarItemControl* Control, HDC DC, const TkxBarButtonPaintState& S, const TRect& R,
                       bool FrameFits, HBRUSH Brush) const override;
  void DrawGlyphCellImage(TkxBarItemControl* Control, HDC DC, const TkxBarButtonPaintState& S, int ImageIndex,
                          TCustomImageList* Images, TBitmap* Bitmap, const TRect& GlyphR, TRect CellR, bool FrameFits,
                          HBRUSH Brush) const override;
  void DrawDropDownArrow(HDC DC, const TRect& R, bool Large, bool Enabled, bool Selected, int Color) const override;
  void DrawStateArrow(HDC DC, const TRect& R, bool Down, bool Enabled, bool Selected, bool Flat, int Size,
                      int Color) const override;
  void GetEditColors(TkxBarItemControl* Control, TColor& TextColor, TColor& BkColor) const override;
  // Reads the first entry of the colour table at the time of the call and keeps no copy, so a
  // table filled in again later is picked up. The table must be filled before anything is painted.
  TColor GetFadedGlyphColor(TCustomkxBarControl* Bar) const override { return Office11MarkLightColors[0]; }
  void GetCaptionColors(TkxBarItemControl* Control, bool Enabled, TColor& ShadowColor, TColor& TextColor, bool Flat,
                        bool Selected) const override;
  bool PaintsOwnMenuSelection() const override { return true; }
  // Ignores both the bar and FormActive, so the caption looks the same whether the form is active
  // or not.
  TColor GetFloatingCaptionColor(TCustomkxBarControl* Bar, bool FormActive) const override {
    return Office11FloatingCaptionColor;
  }
  TColor GetBarCaptionTextColor(TCustomkxBarControl* Bar) const override { return Office11CaptionTextColor; }
  TColor GetCaptionMarkColor(TCustomkxBarControl* Bar, int MarkState) const override;
  void DrawMarkFrame(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const override;
  void DrawMark(TCustomkxBarControl* Bar, HDC DC, const TRect& R) const override;
  // Color is a colour value in this style, not a system colour index.
  void DrawDownTriangle(TkxBarItemControl* Control, HDC DC, int Color, int Size, int Top, int Left) const override;
  void DrawMenuExpandChevron(TkxBarSubMenuControl* Menu, HDC DC, bool Selected, const TRect& R) const override;
  void DrawMenuButton(TkxBarItemControl* Control, HDC DC, bool Down, bool HasCaption, bool Selected,
                      const TRect& R) const override;
  void DrawSpinButtonFrame(TkxBarItemControl* Control, HDC DC, bool Pressed, bool Selected, bool Enabled,
                           TRect& R) const override;
  // What comes back in Color has the meaning it has for DrawDownTriangle in this style. Pass it
  // only to this painter's arrow routines; an operation that expects a system colour index would
  // look up a wrong or missing entry.
  void GetArrowColors(TkxBarItemControl* Control, int PaintKind, int& Color, HBRUSH& Brush, bool PressedOrDroppedDown,
                      bool Selected, bool Enabled) const override;
  HBRUSH GetButtonBrush(TkxBarItemControl* Control, const TkxBarButtonPaintState& S) const override;
  // Depends on the colour scheme, not on the style: with the scheme active the answer is false,
  // without it true, the same as the base. It is asked anew each time, so a result should not be
  // kept across a scheme change.
  bool HighlightsPressedText() const override { return !IsOffice11SchemeActive(); }
  // Builds on the flat offset: 1 + 2 = 3. Naming the parent class is needed, as a plain call would
  // end in endless recursion. The inherited GetGripAreaSize then comes to 8.
  int GetGripOffset() const override { return TkxBarItemControlFlatPainter::GetGripOffset() + GetGripExtraOffset(); }
  // Width and height of the floating border are both a fixed 3, where the base class works them
  // out in separate functions.
  int GetFloatingBorderWidth() const override { return 3; }
  int GetFloatingBorderHeight() const override { return 3; }
  // Two pixels where the other styles have none. GetDockedBarBorders and GetSingleBorderMargins
  // are overridden in this class as well; look at all three when changing how a docked bar is
  // inset.
  int GetDockedBorderIndent() const override { return 2; }
  void FillDockBackground(TkxDockControl* DockControl, HDC DC, TColor Color, HBRUSH Brush, const TRect& R,
                          const TRect& SourceR) const override;
  bool IsLayeredStyle() const override { return true; }
  // A brush kept in a global and shared by everything drawn in this style. It has to exist before
  // the first paint, and callers must not delete it.
  HBRUSH GetBarBrush(TkxBarManager* Manager) const override { return Office11BarFaceBrush; }
  void FillDockedBarBackground(TCustomkxBarControl* Bar, HDC DC, TColor Color, HBRUSH Brush, const TRect& R,
                               const TRect& SourceR) const override;
  void FillBarBackground(TCustomkxBarControl* Bar, HDC DC, TColor Color, HBRUSH Brush, const TRect& R,
                         const TRect& SourceR) const override;
  void FillPopupNonClient(TCustomkxBarControl* Bar, HDC DC) const override;
  bool BarHasShadow(TCustomkxBarControl* Bar) const override;
  // Used by menus too, since GetMenuBkBrush returns the same global brush. The toolbar brush stays
  // the flat one, because GetToolbarBkBrush is not overridden here.
  HBRUSH GetBkBrush(TCustomkxBarControl* Bar) const override { return Office11MenuBrush; }
  HBRUSH GetHotBrush(TCustomkxBarControl* Bar) const override { return Office11HotBrush; }
  HBRUSH GetHotDownBrush(TCustomkxBarControl* Bar) const override { return Office11HotDownBrush; }
  HBRUSH GetDownBrush(TCustomkxBarControl* Bar) const override { return Office11DownBrush; }
  // Ignores Unit and the device context, so the button does not grow with the font. It equals the
  // base result for a Unit of 7.
  int CalcComboButtonWidth(TCustomkxBarControl* Bar, HDC DC, int Unit) const override { return 13; }
  void GetDockedBarBorders(TCustomkxBarControl* Bar, TRect& Widths) const override;
  void GetSingleBorderMargins(TkxBar* Bar, TkxBarDockingStyle Style, TRect& Margins) const override;
  void DrawBarSeparator(TCustomkxBarControl* Bar, HDC DC, bool Horizontal, HBRUSH Brush, TRect R) const override;
  void DrawCaptionButtonFace(TCustomkxBarControl* Bar, HDC DC, int State, const TRect& R) const override;
  void DrawDockedBorder(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, TRect R) const override;
  void DrawFloatingBorder(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& ClientR,
                          TRect R) const override;
  void DrawFloatingCaption(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, int CloseButtonState,
                           TRect R) const override;
  void DrawSizeGripArea(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const override;
  void FillBottomBarBorder(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const override;
  // Separates the area that reacts from the area that is drawn: the mark's own rectangle still
  // comes from the flat painter's GetMarkRect. RedrawMark is overridden along with it.
  void GetMarkHitRect(TCustomkxBarControl* Bar, TRect& R) const override;
  void RedrawMark(TCustomkxBarControl* Bar) const override;
  void FillDropDownBackground(TCustomkxBarControl* Bar, HDC DC, TColor Color, HBRUSH Brush, const TRect& R,
                              const TRect& SourceR) const override;
  void GetSizeGripSize(TkxBarManager* Manager, TSize& Size) const override;
  // Has to be repeated here, since the flat painter's version would give the window colour.
  HBRUSH GetQuickControlBkBrush(TCustomkxBarControl* Bar) const override { return Office11MenuBrush; }
  void DrawComboButton(TkxBarItemControl* Control, HDC DC, int PaintKind, bool Selected, const TRect& R) const override;
  void GetComboArrowColors(TkxBarItemControl* Control, int State, int& Color, HBRUSH& Brush, bool DroppedDown,
                           bool Selected, bool Enabled) const override;
  void DrawDropDownListBorder(TkxBarManager* Manager, HDC DC, const TRect& R) const override;
  void CalcMenuMetrics(TkxBarSubMenuControl* Menu, int& RowUnit, int& ArrowPartWidth, int& ExpandRowHeight,
                       int& CheckWidth) const override;
  int GetDetachStripHeight(TkxBarSubMenuControl* Menu) const override;
  void FillMenuBackground(TkxBarSubMenuControl* Menu, HDC DC, TColor Color, HBRUSH Brush,
                          const TRect& R) const override;
  void DrawMenuFrame(TkxBarSubMenuControl* Menu, HDC DC, TRect R) const override;
  void DrawDropDownFrame(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, TRect R) const override;
  void FillDetachBar(TkxBarSubMenuControl* Menu, HDC DC, const TRect& R) const override;
  // Takes 2 pixels off the left and right and 4 off the top and bottom, so the strip loses 8 rows
  // in all: one 12 high leaves a bar of 4. GetDetachStripHeight has to answer more than 8, or the
  // rectangle turns inside out.
  void InsetDetachBar(TkxBarSubMenuControl* Menu, TRect& R) const override { InflateRect(&R, -2, -4); }
  HBRUSH GetMenuBkBrush(TkxBarSubMenuControl* Menu) const override { return Office11MenuBrush; }
  int CalcEditWidth(TkxBarItemControl* Control, int CaptionWidth) const override;
  void DrawEditFrame(TkxBarItemControl* Control, HDC DC, bool Selected, TRect& R) const override;
  int GetContainerIndent(TkxBarItemControl* Control) const override;
  void DrawCalendarButton(HDC DC, bool Pressed, const AnsiString& Text, TRect R) const override;
  TColor GetCalendarHeaderColor() const override { return Office11CalendarHeaderColor; }
  HBRUSH GetInPlaceSubItemBrush() const override { return Office11SubItemBrush; }
  // One override that restyles the hot and pressed frame wherever the inherited flat code draws it
  // through this function.
  void DrawSelectionFrame(HDC DC, const TRect& R) const override { FrameRectByOffice11Border(DC, R); }
  // Ignores Style, so every kind of static border gets the same brush; the flat painter is given
  // the choice per style.
  HBRUSH GetStaticBorderBrush(TkxBarItemControl* Control, TkxBarStaticBorderStyle Style) const override {
    return Office11StaticBorderBrush;
  }
  void FrameOwnerItem(TCustomkxBarControl* Bar, HDC DC, const TRect& R) const override;
  void FillOwnerEdge(TCustomkxBarControl* Bar, HDC DC, TkxBarItemControl* Control, const TRect& Band,
                     const TRect& R) const override;
  HBRUSH GetMenuSeparatorBrush(TkxBarSubMenuControl* Menu) const override { return Office11SeparatorDarkBrush; }
  void DrawDropDownButtonArrow(TkxBarItemControl* Control, HDC DC, int PaintKind, bool HasDropDownItems,
                               bool DropDownEnabled, bool DroppedDown, bool Pressed, bool Selected, int ColorIndex,
                               HBRUSH Brush, const TRect& R) const override;

 protected:
  // The inherited rule calls for this frame when the drop-down part is not dropped down; Menu
  // tells the menu case from the toolbar case.
  void FrameArrowPart(TkxBarItemControl* Control, HDC DC, bool Menu, bool Selected, const TRect& R) const override;
  // Narrower than the flat rule, which also fills for items not recently used. For an unselected,
  // non-recent edit in a menu the flat painter answers true and this one false, so its caption
  // lies on the bar's background. Outside menus both answer false.
  bool FillsEditCaption(bool Menu, bool Selected, bool NonRecent) const override { return Menu && Selected; }
};

// The look of the platform's visual styles: toolbars, menus and item parts
// drawn with the theme's parts (toolbar buttons and separators, rebar grips
// and background, caption buttons, combo, edit, spin and progress parts and
// the status bar's size grip). Where a theme class is not there the part
// falls back to the classic drawing; the manager chooses this painter only
// while visual styles are available.
class TkxBarItemControlXPPainter : public TkxBarItemControlPainter {
 public:
  // This class derives directly from the base painter, so whatever it does not override is the
  // base default and not the standard or flat look: a button border width of 0, no floating
  // padding and no system frame, for example.
  static TkxBarItemControlPainterClass Instance();

  void DrawButtonFrame(TkxBarItemControl* Control, HDC DC, const TkxBarButtonPaintState& S, const TRect& R,
                       bool FrameFits, HBRUSH Brush) const override;
  void DrawCheckMark(TkxBarItemControl* Control, HDC DC, int Scale, int Top, int Left) const override;
  void DrawGlyphCellImage(TkxBarItemControl* Control, HDC DC, const TkxBarButtonPaintState& S, int ImageIndex,
                          TCustomImageList* Images, TBitmap* Bitmap, const TRect& GlyphR, TRect CellR, bool FrameFits,
                          HBRUSH Brush) const override;
  TColor GetFadedGlyphColor(TCustomkxBarControl* Bar) const override;
  // Decides per control; the shifts of 1 below would otherwise apply to every pressed element.
  bool SuppressesPressedOffset(TkxBarItemControl* Control) const override;
  void DrawSizeGrip(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const override;
  void DrawMarkFrame(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const override;
  void DrawMark(TCustomkxBarControl* Bar, HDC DC, const TRect& R) const override;
  void GetCaptionTextLeft(TCustomkxBarControl* Bar, TRect& R, int& X) const override;
  void AdjustWindowItemRect(TRect& R) const override { R.top += 2; }
  void DrawMenuButton(TkxBarItemControl* Control, HDC DC, bool Down, bool HasCaption, bool Selected,
                      const TRect& R) const override;
  void DrawLoweredBorder(TkxBarItemControl* Control, HDC DC, TRect& R) const override;
  HBRUSH GetButtonBrush(TkxBarItemControl* Control, const TkxBarButtonPaintState& S) const override;
  int GetPressedGlyphShift(TkxBarItemControl* Control) const override { return 1; }
  // Complements GetPressedGlyphShift. A button that is only down gets 1 from here, one that is
  // down and pressed gets 0 here and 1 from the pressed shift, so adding both never moves the
  // glyph more than one pixel.
  int GetDownGlyphShift(TkxBarItemControl* Control, bool Pressed) const override { return Pressed ? 0 : 1; }
  int GetGripOffset() const override { return 0; }
  // With an offset of 0 this is the grip width plus 2, for example 7 for a grip 5 wide. The width
  // is a function in this style, so the area has to be asked for again when the width changes.
  int GetGripAreaSize() const override { return GetGripOffset() + GetGripWidth() + 2; }
  int GetGripWidth() const override;
  int CalcDropDownArrowWidth(TkxBarManager* Manager) const override;
  int GetLargeDropDownArrowWidth(TkxBarManager* Manager) const override;
  void FillDockBackground(TkxDockControl* DockControl, HDC DC, TColor Color, HBRUSH Brush, const TRect& R,
                          const TRect& SourceR) const override;
  bool IsLayeredStyle() const override { return true; }
  bool BarHasShadow(TCustomkxBarControl* Bar) const override;
  HBRUSH GetBkBrush(TCustomkxBarControl* Bar) const override;
  int CalcComboButtonWidth(TCustomkxBarControl* Bar, HDC DC, int Unit) const override;
  // Also decides the height of text rows, because the inherited CalcTextRowHeight adds this margin
  // to the font height.
  int GetTextRowMargin(HDC DC) const override;
  bool TracksMarkHot() const override { return true; }
  bool SupportsQuickCustomizing() const override { return true; }
  // The same one-pixel centring as in the flat painter, but on a size that is not fixed. An even
  // size rounds down: 8 gives (8 - 1) / 2 = 3, with 3 pixels before the line and 4 after it.
  int GetBarSeparatorLineOffset(TCustomkxBarControl* Bar, HDC DC) const override {
    return (GetBarSeparatorSize(Bar, DC) - 1) / 2;
  }
  int GetBarSeparatorSize(TCustomkxBarControl* Bar, HDC DC) const override;
  // No border width for docked bars, where the other styles count one pixel. Layout code that adds
  // this value on both sides gets nothing to add.
  int GetDockedBarBorderWidth() const override { return 0; }
  void FillFloatingCaption(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const override;
  // Has to stay true as long as FillFloatingCaption above is overridden, since it announces that
  // the style fills the caption itself.
  bool FillsFloatingCaption() const override { return true; }
  void GetCaptionButtonSize(TSize& Size) const override;
  void DrawBarSeparator(TCustomkxBarControl* Bar, HDC DC, bool Horizontal, HBRUSH Brush, TRect R) const override;
  void DrawCloseButton(TCustomkxBarControl* Bar, HDC DC, const TRect& R) const override;
  void DrawDockedBorder(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, TRect R) const override;
  void DrawFloatingBorder(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& ClientR,
                          TRect R) const override;
  void DrawMDIButton(TCustomkxBarControl* Bar, int Kind, const TRect& R, HDC DC, bool Pressed,
                     bool Hot) const override;
  void GetMarkRect(TCustomkxBarControl* Bar, TRect& R) const override;
  void FillDropDownBackground(TCustomkxBarControl* Bar, HDC DC, TColor Color, HBRUSH Brush, const TRect& R,
                              const TRect& SourceR) const override;
  void GetSizeGripSize(TkxBarManager* Manager, TSize& Size) const override;
  bool AlignsQuickControlLeft() const override { return true; }
  int GetButtonHeightMargin() const override;
  // Asks for the height margin through the painter, so the two margins are always equal and only
  // the height version needs changing.
  int GetButtonWidthMargin() const override { return GetButtonHeightMargin(); }
  // One pixel more, compared with two in the flat painter; the item's width is left as measured.
  void AdjustMenuItemHeight(int& Height) const override { Height += 1; }
  void DrawDropDownButtonArrow(TkxBarItemControl* Control, HDC DC, int PaintKind, bool HasDropDownItems,
                               bool DropDownEnabled, bool DroppedDown, bool Pressed, bool Selected, int ColorIndex,
                               HBRUSH Brush, const TRect& R) const override;
  void OffsetButtonCaption(TkxBarItemControl* Control, bool Pressed, TRect& R) const override;
  void OffsetContainerContent(TkxBarItemControl* Control, bool Pressed, TRect& R) const override;
  // The combo button joins the edit part without the one-pixel gap of the other styles.
  int GetComboButtonGap() const override { return 0; }
  void DrawComboButton(TkxBarItemControl* Control, HDC DC, int PaintKind, bool Selected, const TRect& R) const override;
  int GetDropDownListBorderWidth(TkxBarManager* Manager) const override { return 2; }
  void DrawDropDownListBorder(TkxBarManager* Manager, HDC DC, const TRect& R) const override;
  // Top and bottom margins are both 1 here. GetMenuClientRect and CalcMenuSize are overridden as
  // well, so check them when changing either margin.
  int GetMenuBottomMargin() const override { return 1; }
  int GetMenuSeparatorSize() const override;
  int GetMenuTopMargin() const override { return 1; }
  void GetMenuClientRect(TkxBarSubMenuControl* Menu, bool WantFirstIndex, int& FirstIndex, int& AvailableHeight,
                         TRect& R) const override;
  void CalcMenuSize(TkxBarSubMenuControl* Menu, TSize& Size, const TRect& R) const override;
  int GetDetachStripHeight(TkxBarSubMenuControl* Menu) const override;
  void DrawMenuFrame(TkxBarSubMenuControl* Menu, HDC DC, TRect R) const override;
  void DrawDropDownFrame(TCustomkxBarControl* Bar, HDC DC, HBRUSH Brush, TRect R) const override;
  void DrawMenuSeparator(TkxBarSubMenuControl* Menu, TkxBarItemControl* Control, int GapWidth, const TRect& R,
                         HDC DC) const override;
  void InsetDetachBar(TkxBarSubMenuControl* Menu, TRect& R) const override { InflateRect(&R, -2, -2); }
  // Same method as in the flat painter: the caller's brush is replaced by GetMenuBkBrush, here the
  // system menu colour instead of the window colour.
  void SelectMenuBrush(TkxBarSubMenuControl* Menu, TkxBarItemControl* Control, HBRUSH& Brush) const override {
    Brush = GetMenuBkBrush(Menu);
  }
  HBRUSH GetMenuBkBrush(TkxBarSubMenuControl* Menu) const override { return GetSysColorBrush(COLOR_MENU); }
  void DrawComboListItem(TkxBarItem* Combo, TCanvas* Canvas, int Index, unsigned State, TRect R) const override;
  int CalcEditWidth(TkxBarItemControl* Control, int CaptionWidth) const override { return CaptionWidth + 11; }
  void DrawEditFrame(TkxBarItemControl* Control, HDC DC, bool Selected, TRect& R) const override;
  void DrawEditCaption(TkxBarItemControl* Control, HDC DC, bool Selected, int PaintKind, TRect& R) const override;
  void DrawEditValue(TkxBarItemControl* Control, HDC DC, const TRect& R) const override;
  // Answered by a function instead of a constant. It replaces the base bits completely unless its
  // body asks the base class for them.
  DWORD GetEditStyle() const override;
  void PrepareEditWindow(TkxBarItemControl* Control, HWND Wnd) const override;
  void SelectEditText(TkxBarItemControl* Control, HWND Wnd, bool TextChanged) const override;
  void DrawEllipsisButton(TkxBarItemControl* Control, HDC DC, bool Selected, bool Pressed, TRect& InnerR,
                          TRect R) const override;
  void DrawDropDownNonClient(HDC DC, HWND Window, bool Sizable, TRect& GripR, TRect& CloseR, Byte Corner, bool Hot,
                             bool Pressed) const override;
  // Overridden together with DrawDropDownNonClient; the bar that is drawn must have the height
  // reported here, or the window's content and its frame overlap.
  int GetDropDownBarHeight(Byte Corner) const override;
  bool HasFlatCalendar() const override { return true; }
  void DrawCalendarButton(HDC DC, bool Pressed, const AnsiString& Text, TRect R) const override;
  void DrawSpinButton(TkxBarItemControl* Control, HDC DC, bool Pressed, int PressedButton, int Which, bool Selected,
                      int ButtonHeight, int ArrowSize, int ArrowWidth, const TRect& R) const override;
  // Empty on purpose, since the base class has a body that would otherwise run. Nothing is drawn
  // and R comes back unchanged, so the spin's edit keeps the full rectangle.
  void DrawSpinEditBorder(TkxBarItemControl* Control, HDC DC, TRect& R) const override {}
  TColor GetProgressBarColor() const override;
  // Replaces the fixed 12 of the base. DrawProgressBar is overridden too, so the block size and
  // the drawing have to be changed as a pair.
  int GetProgressBarBlockSize(TkxBarItemControl* Control) const override;
  void DrawProgressBar(TkxBarItemControl* Control, HDC DC, int Max, int Min, int Position, bool Solid,
                       int Orientation, TColor Color, const TRect& R) const override;
};

// Whether the theme classes the native-theme painter draws with are all
// there (the manager's visual-styles flag is this answer when it was taken).
bool kxBarVisualStylesAvailable();

// The painter classes the later styles supply; until their parts are
// loaded the manager falls back to the enhanced painter for them.
extern TkxBarItemControlPainterClass kxBarFlatPainterClass;
// The alias makes the painter const, not this pointer, so the variable can be assigned at run
// time. Read it when it is needed: a copy taken before the assignment would keep the earlier
// value.
extern TkxBarItemControlPainterClass kxBarOffice11PainterClass;
