// Cell view information: the laid-out pieces of a grid view (headers, records,
// cells, footers, buttons) with their bounds, text, borders and paint
// parameters, their mouse state (normal, hot, pressed) and the short-lived
// cell painter that draws them.
#pragma once
#include "platform/db/dbtypes.h"
#include "framework/uxgraphics.h"
#include "framework/uxlookandfeel.h"
#include "framework/uxtimers.h"
#include "grid/uxgrid.h"

// gcsNone is the resting value: a new cell starts in it, and the default CancelMode and
// PopupClosed both return to it.
enum TuxGridCellState { gcsNone, gcsHot, gcsPressed };

class TuxCustomGridCellPainter;

// Derived classes must supply GetCanvas and GetHitTestClass, the two pure virtuals. The other
// inline defaults describe a plain cell: top-left alignment, no borders, no pop-up, no focus
// rectangle and no custom drawing, so a derived class overrides only what differs.
class TuxCustomGridCellViewInfo : public TObject, public IuxMouseCaptureObject, public IuxMouseTrackingCallerEx {
  PV_CLASS(TuxCustomGridCellViewInfo, TObject)
 public:
  TuxCustomGridCellViewInfo() = default;
  ~TuxCustomGridCellViewInfo() override;
  void BeforeDestruction() override;

  TAlignment AlignmentHorz = taLeftJustify;
  TuxAlignmentVert AlignmentVert = vaTop;
  TuxBorders Borders = 0;
  TRect Bounds{};
  AnsiString Text;
  bool MultiLine = false;
  bool MultiLinePainting = false;
  TuxPaintParams Params;
  bool Visible = true;
  bool Calculated = false;
  bool ParamsCalculated = false;
  bool IsDestroying = false;
  // The hit test that currently refers to this cell; both sides keep the link.
  TuxCustomGridHitTest* HitTest = nullptr;

  TRect ContentBounds();
  TRect TextAreaBounds();
  // Goes through the virtual GetState, so a derived class can report a state other than the one
  // kept in FState.
  TuxGridCellState State() { return GetState(); }
  void SetState(TuxGridCellState Value);
  TuxButtonState ButtonState();
  int GetBorderWidthIfPresent(TuxBorder Side);
  void GetAlignedTextBounds(TRect& R);
  int TextHeight();
  int TextWidth();
  // Adds the same 4 as the default GetTextCellHeight, so a text height of 13 gives 17 from either.
  // It does not call that virtual, so overriding GetTextCellHeight leaves this result unchanged.
  int TextHeightWithOffset() { return TextHeight() + 4; }
  int TextWidthWithOffset() { return TextWidth() + 4; }
  void Recalculate();
  // Makes the parameters current (once until ResetParams).
  void CheckParams();

  // capture and tracking interfaces
  void MouseCaptureLost() override { CancelMode(); }
  bool ContainsPoint(const TPoint& P) override { return PtInCaller(P); }

  // Also reached from MouseCaptureLost, so a press that loses the capture does not leave the cell
  // in its pressed state.
  virtual void CancelMode() { SetState(gcsNone); }
  void MouseLeave() override;
  // Mouse tracking asks ContainsPoint, which comes here and then goes to HasPoint. Hit testing
  // goes from HasHitTestPoint straight to HasPoint, so overriding this method changes the tracked
  // area without changing where the cell can be hit.
  virtual bool PtInCaller(const TPoint& P) { return HasPoint(P); }
  virtual void BoundsCalculated(const TRect&);
  virtual void SaveParams(TuxCanvas* Canvas);
  virtual void ApplyParams(TuxCanvas* Canvas);
  virtual void BeforeStateChange() {}
  virtual void GetContentBounds(TRect& R);
  virtual void GetTextAreaBounds(TRect& R) { R = ContentBounds(); }
  // By default the wanted size is the size the bounds already have. A cell that sizes itself to
  // its content has to override this and CalculateWidth.
  virtual int CalculateHeight() { return GetHeight(); }
  virtual int CalculateWidth() { return GetWidth(); }
  virtual bool CaptureMouseOnPress() { return false; }
  virtual void Click() {}
  virtual bool DoCustomDraw(TuxCanvas*) { return false; }
  virtual bool DoCustomDrawBackground(TuxCanvas*) { return false; }
  virtual void CalculateParams();
  virtual void Invalidate();
  virtual bool CustomDraw(TuxCanvas* Canvas);
  virtual bool CustomDrawBackground(TuxCanvas* Canvas);
  virtual TuxGridCellState GetState() { return FState; }
  virtual TAlignment GetAlignmentHorz() { return taLeftJustify; }
  virtual TuxAlignmentVert GetAlignmentVert() { return vaTop; }
  // Empty: no limit; otherwise hit testing and hints stay inside Bounds and R.
  virtual void GetVisibleArea(TRect& R) { R = TRect{}; }
  // Reads the bitmap from Params, so the answer, and that of HasBackgroundBitmap, is only as
  // current as the parameters are.
  virtual TBitmap* GetBackgroundBitmap() { return Params.Bitmap; }
  virtual void GetBorderBounds(TuxBorder Side, TRect& R);
  virtual TColor GetBorderColor(TuxBorder) { return clDefault; }
  virtual TuxBorders GetBorders() { return 0; }
  virtual int GetBorderWidth(TuxBorder) { return 0; }
  virtual TuxCanvas* GetCanvas() = 0;
  virtual int GetTextCellHeight(int TextHeight) { return TextHeight + 4; }
  virtual int GetTextAreaHeight();
  virtual int GetTextAreaWidth();
  virtual TuxControl* GetControl() { return nullptr; }
  virtual void GetFocusRect(TRect& R);
  virtual int GetFocusRectWidth() { return 2; }
  virtual int GetHeight() { return Bounds.bottom - Bounds.top; }
  virtual TClass GetHitTestClass() = 0;
  virtual bool IsHotTrackable() { return HasPopup(); }
  // Overriding GetPopup alone is enough to make this True and, through it, the default
  // IsHotTrackable as well.
  virtual bool HasPopup() { return GetPopup() != nullptr; }
  virtual bool HasFocusRect() { return false; }
  virtual bool IsVisibleForPainting() { return IsVisible(); }
  virtual bool HasMouseCapture();
  virtual bool CalculateMultiLine() { return false; }
  // Looks at the MultiLine field and not at CalculateMultiLine(), so the field has to be settled
  // before this is asked.
  virtual bool CalculateMultiLinePainting() { return MultiLine; }
  virtual TClass GetPainterClass();
  virtual bool ShowEndEllipsis() { return false; }
  virtual void GetText(AnsiString& AText) { AText = AnsiString(); }
  virtual void GetTextBounds(TRect& R);
  virtual unsigned GetTextAttributes(bool ForPainting);
  virtual int GetTextCellHeightFor(TuxCustomGridViewInfo* ViewInfo, TFont* Font);
  virtual void GetDisplayText(AnsiString& AText) { AText = Text; }
  virtual bool HasBackgroundBitmap() { return GetBackgroundBitmap() != nullptr; }
  virtual void GetViewParams(TuxPaintParams&) {}
  // The defaults for painting and for hit testing both end here. Overriding only
  // IsVisibleForPainting or only IsVisibleForHitTest lets a cell be drawn without being hit, or
  // the reverse.
  virtual bool IsVisible() { return Visible; }
  virtual bool IsVisibleForHitTest() { return IsVisible(); }
  virtual int GetWidth() { return Bounds.right - Bounds.left; }
  virtual bool HasBackground() { return true; }
  virtual bool HasCustomDraw() { return false; }
  virtual bool HasCustomDrawBackground() { return false; }
  virtual bool HasHitTestPoint(const TPoint& P) { return HasPoint(P); }
  virtual bool IsOwnHitTest(TuxCustomGridHitTest* AHitTest);
  virtual void InitHitTest(TuxCustomGridHitTest* AHitTest);
  virtual bool InvalidateOnStateChange() { return true; }
  virtual void Offset(int DX, int DY);
  // Replaces the parameters as a whole but leaves ParamsCalculated alone. While that flag is down,
  // the next CheckParams may still work them out anew.
  virtual void SetParams(const TuxPaintParams& Saved) { Params = Saved; }
  virtual void GetParams(TuxPaintParams& Saved) { Saved = Params; }
  // Keeps the top edge and moves the bottom one: top 20 with height 17 gives bottom 37, and
  // GetHeight then returns 17 again. SetWidth does the same with left and right.
  virtual void SetHeight(int Value) { Bounds.bottom = Bounds.top + Value; }
  virtual void SetMouseCapture(bool Value);
  virtual void SetWidth(int Value) { Bounds.right = Bounds.left + Value; }
  virtual void StateChanged();
  // The drop-down pop-up of the cell; none in the base.
  // Opens the pop-up with this cell as its owner unless it is shown already.
  virtual TObject* ShowPopup();
  virtual void PopupClosed() { SetState(gcsNone); }
  virtual bool ClosePopupWhenReleased() { return true; }
  virtual bool IsPopupOwner() { return false; }
  virtual TObject* GetPopup() { return nullptr; }
  virtual void GetPopupOwnerBounds(TRect& R) { R = Bounds; }
  // Only drops the flag. Params keeps its old values until CheckParams is called again.
  virtual void ResetParams() { ParamsCalculated = false; }
  // The two Calculate overloads share a name, so a derived class that overrides just one hides the
  // other from callers using the derived type, unless it adds a using declaration.
  virtual void Calculate(int ALeft, int ATop, int AWidth, int AHeight);
  virtual void Calculate(const TRect& R);
  virtual void GetPaintBounds(TRect& R) { R = Bounds; }
  virtual int GetTextWidthWithBorders();
  virtual TuxCustomGridHitTest* GetHitTest(const TPoint& P);
  virtual bool HasPoint(const TPoint& P);
  virtual void DoInvalidate() { Invalidate(); }
  virtual bool MouseDown(TuxCustomGridHitTest* AHitTest, TMouseButton Button, TShiftState Shift);
  virtual bool MouseMove(TuxCustomGridHitTest* AHitTest, TShiftState Shift);
  virtual bool MouseUp(TuxCustomGridHitTest* AHitTest, TMouseButton Button, TShiftState Shift);
  // Canvas nil: the cell's own canvas.
  virtual void Paint(TuxCanvas* Canvas = nullptr);

 protected:
  // Unlinks the hit test, releases the capture and ends the mouse tracking.
  void ReleaseForDestruction();

 private:
  // Private, so derived classes change it through SetState and read it through State or GetState.
  TuxGridCellState FState = gcsNone;
  TRect FContentBounds{}, FTextAreaBounds{};
  bool FCalculatingParams = false;
};

// A cell that belongs to a view, reached through the view's view information.
class TuxCustomGridViewCellViewInfo : public TuxCustomGridCellViewInfo {
  PV_CLASS(TuxCustomGridViewCellViewInfo, TuxCustomGridCellViewInfo)
 public:
  explicit TuxCustomGridViewCellViewInfo(TuxCustomGridViewInfo* AViewInfo);
  ~TuxCustomGridViewCellViewInfo() override;
  TuxCustomGridViewInfo* GridViewInfo() const { return FGridViewInfo; }
  // Neither this nor GetCanvas and GetControl checks the pointer, so the view information has to
  // stay alive for as long as the cell is used.
  TuxCustomGridView* GridView() const { return FGridViewInfo->GridView(); }

  TuxCanvas* GetCanvas() override { return FGridViewInfo->Canvas(); }
  TuxControl* GetControl() override { return FGridViewInfo->Site(); }
  // Reports only the rectangle the cell has now. The area it covered before a move or a resize is
  // not included.
  void Invalidate() override { GridView()->ViewChanged(Bounds); }
  bool IsOwnHitTest(TuxCustomGridHitTest* AHitTest) override;
  void InitHitTest(TuxCustomGridHitTest* AHitTest) override;
  void BoundsCalculated(const TRect& R) override;
  void DoInvalidate() override;
  bool MouseMove(TuxCustomGridHitTest* AHitTest, TShiftState Shift) override;

  virtual bool CheckHotTrackAfterCalculate() { return false; }
  virtual bool HasHint() { return false; }
  // Inherits the meaning of GetVisibleArea: an empty rectangle sets no limit on the hint.
  virtual void GetHintArea(TRect& R) { GetVisibleArea(R); }
  virtual void GetHintTextBounds(TRect& R) { GetTextBounds(R); }
  // Takes Text directly and not GetDisplayText, so a cell that displays something other than Text
  // must override this too if the hint is to match.
  virtual void GetHintText(AnsiString& AText) { AText = Text; }
  virtual void GetHintTextRect(const TPoint&, TRect& R) { GetTextBounds(R); }
  virtual bool IsHintPoint(const TPoint& P);
  virtual void GetHintInfo(const TPoint& MousePos, AnsiString& AText, TRect& TextRect, bool& IsMultiLine);
  virtual bool HintOnlyWhenClipped() { return true; }
  // Follows the way the text is painted, not the MultiLine field, which can differ once
  // CalculateMultiLinePainting is overridden.
  virtual bool IsHintMultiLine() { return MultiLinePainting; }
  virtual bool NeedShowHint(const TPoint& MousePos, AnsiString& AText, TRect& TextRect, bool& IsMultiLine);
  // What the last mouse move decided about the hint of this cell.
  bool HintWanted = false;

 private:
  TuxCustomGridViewInfo* FGridViewInfo;
};

// Draws one cell for one paint call.
class TuxCustomGridCellPainter : public TObject {
  PV_CLASS(TuxCustomGridCellPainter, TObject)
 public:
  using OwnerType = TuxCustomGridCellViewInfo;
  TuxCustomGridCellPainter(TuxCanvas* ACanvas, TuxCustomGridCellViewInfo* AViewInfo)
      : Canvas(ACanvas), ViewInfo(AViewInfo) {}
  // The class factory's form: the canvas is set before painting.
  explicit TuxCustomGridCellPainter(TuxCustomGridCellViewInfo* AViewInfo) : Canvas(nullptr), ViewInfo(AViewInfo) {}
  // The painter declares no destructor of its own and holds plain pointers, so neither the canvas
  // nor the cell is freed with it. After the one-argument constructor Canvas is nil and must be
  // set before any drawing method runs.
  TuxCanvas* Canvas;
  TuxCustomGridCellViewInfo* ViewInfo;

  virtual void Paint();
  virtual void BeforePaint() {}
  virtual bool CanDrawFocusRect() { return true; }
  virtual void ExcludeFromClipRect();
  // Goes through the virtual DrawBackground, so an override of that method also changes how the
  // content area is filled.
  virtual void DrawContentBackground() { DrawBackground(ViewInfo->ContentBounds()); }
  virtual void DrawBackground(const TRect& R);
  virtual bool DrawBackgroundBitmap(TuxCanvas* ACanvas, const TRect& R);
  virtual void DrawBorder(TuxBorder Side);
  virtual void DrawBorders();
  virtual void DrawContent();
  // Static, with the canvas and the cell passed in, so a focus rectangle can be drawn without
  // creating a painter.
  static void DrawFocusRect(TuxCanvas* ACanvas, TuxCustomGridCellViewInfo* AViewInfo);
  virtual void DrawText();
  virtual bool NeedsExcludeFromClipRect() { return false; }
  virtual bool IsVisible();
  virtual void Draw();
  virtual void PrepareDrawText() {}
  virtual void AfterDrawText() {}
  static void DrawFocusRectIfNeeded(TuxCanvas* ACanvas, TuxCustomGridCellViewInfo* AViewInfo);
  void MainPaint();
};

// The cell a hit test refers to, or nil.
inline TuxCustomGridCellViewInfo* uxGridHitCell(TuxCustomGridHitTest* HitTest) {
  // The cast also yields nil when the hit test has no view information or refers to an object that
  // is not a cell, so callers need only one nil check.
  return HitTest ? dynamic_cast<TuxCustomGridCellViewInfo*>(HitTest->ViewInfo) : nullptr;
}
