// Column containers of the table view: the column header above the rows and
// the group-by box above the header, both rows of column headers with their
// areas (sizing edge, filter button, sorting mark, glyph), laid out and
// painted by the same classes. The footer derives from the header.
#pragma once
#include <vector>

#include "grid/uxgridfilterbar.h"
#include "grid/uxgridpopup.h"

// These forward declarations suffice because the classes are used here through pointers. A source
// file that calls into the table view, its view info or a column needs the header that defines
// that class.
class TuxGridTableView;
class TuxGridTableViewInfo;
class TuxGridColumn;
class TuxGridColumnHeaderViewInfo;

// Container kinds, as hit tests carry them.
constexpr int uxckCustomizationForm = 1, uxckHeader = 2, uxckGroupByBox = 3, uxckFooter = 4;

// A strip of column headers.
class TuxGridColumnContainerViewInfo : public TuxCustomGridPartViewInfo {
  PV_CLASS(TuxGridColumnContainerViewInfo, TuxCustomGridPartViewInfo)
 public:
  using OwnerType = TuxCustomGridTableViewInfo;
  explicit TuxGridColumnContainerViewInfo(TuxCustomGridTableViewInfo* AViewInfo);
  ~TuxGridColumnContainerViewInfo() override;

  // The constructor accepts the more general TuxCustomGridTableViewInfo, while this hands out
  // TuxGridTableViewInfo, so callers in the table view need no cast of their own.
  TuxGridTableViewInfo* TableViewInfo() const;
  TuxGridTableView* TableView() const;
  // Asks the derived container afresh on each call, so the count may differ from FItems.size()
  // after columns were added or removed and before the slots were brought up to date.
  int Count() { return GetCount(); }
  // The header of slot Index, made on first use.
  TuxGridColumnHeaderViewInfo* Items(int Index);
  // Nil when no header was made for the slot yet.
  TuxGridColumnHeaderViewInfo* CreatedItem(int Index) const;
  // The largest item height, cached until the next calculation.
  int ItemHeight();
  // -1 marks the cache as empty, which keeps a measured height of 0 distinct from "not measured".
  // Whatever changes a header's height has to come through here, or ItemHeight() goes on returning
  // the old value.
  void ResetItemHeight() { FItemHeight = -1; }
  TuxGridColumnHeaderViewInfo* FindItem(TuxGridColumn* Column);

  // The header answers uxckHeader (2) and the group-by box uxckGroupByBox (3). A class derived
  // from the header inherits 2 unless it overrides this too.
  virtual int GetKind() = 0;
  virtual int CalculateItemHeight();
  // Pure here, like GetColumn, and the two belong together: a slot index runs from 0 to GetCount()
  // - 1. Neither may be reached from this class's constructor or destructor, because the derived
  // part does not exist at that time and a pure virtual call is undefined.
  virtual int GetCount() = 0;
  virtual TuxGridColumn* GetColumn(int Index) = 0;
  // The level indents in front of the left-most column, else 0.
  virtual int GetColumnAdditionalWidth(TuxGridColumn* Column);
  virtual int GetColumnMinWidth(TuxGridColumn* Column);
  virtual int GetColumnWidth(TuxGridColumn* Column);
  // The group-by box overrides both this and CreateItem. Keep the two in agreement, so that the
  // header made is of the class named here.
  virtual TClass GetItemClass();
  // A header of the item class for Column.
  virtual TuxGridColumnHeaderViewInfo* CreateItem(TuxGridColumn* Column);
  // The rectangle in which a moved column can be dropped.
  virtual void GetZonesAreaBounds(TRect& R);
  // The position a moved column would take for the point: the index of the
  // header before which it goes (the count: after the last); -1 outside.
  virtual int GetItemZoneIndex(const TPoint& P);
  // Drops the headers whose slot now shows another column (or none).
  void CheckItems();
  // Items() makes headers again on demand, so a header pointer obtained before this call must not
  // be used after it.
  virtual void DestroyItems();

  TuxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  TClass GetPainterClass() override;
  // Headers keep their own Bounds, so moving the strip means moving the headers already made as
  // well; slots that are still nil have nothing to move.
  void Offset(int DX, int DY) override;

 protected:
  // Indexed by slot. Loops have to skip nil entries, and since these are raw pointers, clearing or
  // shrinking the vector does not free the headers.
  std::vector<TuxGridColumnHeaderViewInfo*> FItems;  // owned, nil until made
  int FItemHeight = -1;
};

// ---- header areas ----

class TuxGridColumnHeaderAreaViewInfo : public TuxCustomGridViewCellViewInfo {
  PV_CLASS(TuxGridColumnHeaderAreaViewInfo, TuxCustomGridViewCellViewInfo)
 public:
  using OwnerType = TuxGridColumnHeaderViewInfo;
  explicit TuxGridColumnHeaderAreaViewInfo(TuxGridColumnHeaderViewInfo* AColumnHeaderViewInfo);
  TuxGridColumnHeaderViewInfo* ColumnHeaderViewInfo() const { return FColumnHeaderViewInfo; }
  TuxGridColumn* Column() const;

  virtual int GetAreaWidth() = 0;
  // -1: the header's full content height.
  virtual int GetAreaHeight() { return -1; }
  // Tells whether the area's width comes out of the text room. With 100 pixels of text room, a 16
  // pixel area that answers true leaves 84 for the text; the sizing edge answers false, so its 8
  // pixels overlap the text and the room stays 84.
  virtual bool NeedsTextRoom() { return true; }
  // Places the area in R (the header's content); text areas take their room
  // from TextArea.
  virtual void CalculateArea(TRect& R, TRect& TextArea);

  TuxCanvas* GetCanvas() override;
  // Areas sit at the right end of the header unless they say otherwise; of the areas declared
  // here, the glyph is the one that overrides the alignments.
  TAlignment GetAlignmentHorz() override { return taRightJustify; }
  TuxAlignmentVert GetAlignmentVert() override { return vaCenter; }
  // nullptr means the area has no hit test kind of its own. The sizing edge and the filter button
  // override this; the sorting mark and the glyph keep nullptr.
  TClass GetHitTestClass() override { return nullptr; }
  void InitHitTest(TuxCustomGridHitTest* AHitTest) override;
  TuxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  void GetViewParams(TuxPaintParams& Params) override;
  void Invalidate() override;

 private:
  // Back pointer to the header that owns this area through FAreas. It is not freed here and is
  // valid as long as that header lives.
  TuxGridColumnHeaderViewInfo* FColumnHeaderViewInfo;
};

class TuxGridColumnHeaderHorzSizingEdgeViewInfo : public TuxGridColumnHeaderAreaViewInfo {
  PV_CLASS(TuxGridColumnHeaderHorzSizingEdgeViewInfo, TuxGridColumnHeaderAreaViewInfo)
 public:
  using TuxGridColumnHeaderAreaViewInfo::TuxGridColumnHeaderAreaViewInfo;
  int GetAreaWidth() override { return 8; }
  bool NeedsTextRoom() override { return false; }
  TClass GetHitTestClass() override;
  // The edge has nothing to draw and exists for the mouse alone, so code that paints the areas
  // must allow for a missing painter class.
  TClass GetPainterClass() override { return nullptr; }
  // A double click applies the column's best fit.
  bool MouseDown(TuxCustomGridHitTest* AHitTest, TMouseButton Button, TShiftState Shift) override;
};

// The first base gives layout, painting and hit testing; the second lets the filter pop-up ask for
// its column through GetItem(). The two base parts usually lie at different addresses, so convert
// between them with typed casts and not through void*.
class TuxGridColumnHeaderFilterButtonViewInfo : public TuxGridColumnHeaderAreaViewInfo,
                                                public IuxGridFilterPopupSource {
  PV_CLASS(TuxGridColumnHeaderFilterButtonViewInfo, TuxGridColumnHeaderAreaViewInfo)
 public:
  using TuxGridColumnHeaderAreaViewInfo::TuxGridColumnHeaderAreaViewInfo;
  int GetAreaWidth() override;
  // Gives a height of its own in place of the inherited -1, so the button need not fill the
  // header's content height as the sorting mark does.
  int GetAreaHeight() override;
  bool Active();
  TClass GetHitTestClass() override;
  TClass GetPainterClass() override;
  // The drop-down owner of the column's filter pop-up.
  bool IsHotTrackable() override { return true; }
  bool IsPopupOwner() override;
  // The result is typed as a plain TObject, so a caller that needs the pop-up's own members has to
  // cast it.
  TObject* GetPopup() override;
  void GetPopupOwnerBounds(TRect& R) override;
  // The column whose values the filter pop-up lists.
  TuxCustomGridTableItem* GetItem() override;
};

class TuxGridColumnHeaderSortingMarkViewInfo : public TuxGridColumnHeaderAreaViewInfo {
  PV_CLASS(TuxGridColumnHeaderSortingMarkViewInfo, TuxGridColumnHeaderAreaViewInfo)
 public:
  using TuxGridColumnHeaderAreaViewInfo::TuxGridColumnHeaderAreaViewInfo;
  int GetAreaWidth() override;
  // Has two answers and none for "not sorted", so the result means something just for a column
  // that is sorted.
  bool Ascending();
  TClass GetPainterClass() override;
};

class TuxGridColumnHeaderGlyphViewInfo : public TuxGridColumnHeaderAreaViewInfo {
  PV_CLASS(TuxGridColumnHeaderGlyphViewInfo, TuxGridColumnHeaderAreaViewInfo)
 public:
  using TuxGridColumnHeaderAreaViewInfo::TuxGridColumnHeaderAreaViewInfo;
  TBitmap* Glyph() const;
  int GetAreaWidth() override;
  int GetAreaHeight() override;
  // The glyph replaces both default alignments, so it can stand elsewhere than right-justified and
  // vertically centred.
  TAlignment GetAlignmentHorz() override;
  TuxAlignmentVert GetAlignmentVert() override;
  TClass GetPainterClass() override;
};

// ---- column header ----

class TuxGridColumnHeaderViewInfo : public TuxCustomGridViewCellViewInfo {
  PV_CLASS(TuxGridColumnHeaderViewInfo, TuxCustomGridViewCellViewInfo)
 public:
  using OwnerType = TuxGridColumnContainerViewInfo;
  TuxGridColumnHeaderViewInfo(TuxGridColumnContainerViewInfo* AContainer, TuxGridColumn* AColumn);
  ~TuxGridColumnHeaderViewInfo() override;

  TuxGridColumnContainerViewInfo* Container() const { return FContainer; }
  TuxGridColumn* Column() const { return FColumn; }
  TuxGridTableView* TableView() const;
  int AreaCount() const { return static_cast<int>(FAreas.size()); }
  // at() checks the range and throws std::out_of_range. A negative index is caught as well: -1
  // becomes the largest std::size_t value, which is beyond the size of the vector.
  TuxGridColumnHeaderAreaViewInfo* Areas(int Index) const { return FAreas.at(static_cast<std::size_t>(Index)); }
  TuxGridColumnHeaderAreaViewInfo* FindArea(TClass AreaClass) const;
  // This and the next two getters hand out areas that still belong to FAreas. Callers must not
  // delete them or keep them past DestroyAreas().
  TuxGridColumnHeaderHorzSizingEdgeViewInfo* SizingEdge() const;
  TuxGridColumnHeaderFilterButtonViewInfo* FilterButton() const;
  TuxGridColumnHeaderSortingMarkViewInfo* SortingMark() const;
  // Returns a copy of the rectangle left by the last calculation; before the first one it is
  // empty.
  TRect HeaderTextAreaBounds() const { return FTextAreaBounds; }
  bool HasTextOffsetLeft() const { return FHasTextOffsetLeft; }
  bool HasTextOffsetRight() const { return FHasTextOffsetRight; }
  TuxBorders Neighbors() const { return FNeighbors; }
  // Pixels by which the header was widened to the left at its last calculation.
  int AdditionalWidthAtLeft() const { return FAdditionalWidthAtLeft; }
  bool IsPressed();
  // Stores the number and lays nothing out. With Bounds from 100 to 180, SetWidthValue(120) makes
  // WidthValue() return 120 while RealWidth() stays 80 until the header is calculated again.
  void SetWidthValue(int Value) { FWidth = Value; }
  int WidthValue() const { return FWidth; }
  // The right edge is exclusive, so the plain difference is the width.
  int RealWidth() { return Bounds.right - Bounds.left; }

  // Virtual so that derived headers can have other areas. Called from this class's constructor, it
  // would run this version and not an override, because the derived part is not built yet; the
  // same holds for DestroyAreas() in the destructor.
  virtual void CreateAreas();
  virtual void DestroyAreas();
  // CalculateArea takes the text rectangle by reference, so room taken by one area is gone for the
  // areas after it. The order in FAreas therefore affects where areas on the same side end up.
  virtual void CalculateAreas();
  virtual TuxBorders CalculateNeighbors();
  virtual int GetBestFitWidth();
  virtual bool CanPress();
  virtual bool CanHorzSize();
  virtual bool CanFilter();
  virtual bool CanSort();
  virtual bool IsDesignSelected();
  // Left, Top; Width and Height -1 take the header's own.
  virtual void Calculate(int ALeft, int ATop, int AWidth = -1, int AHeight = -1) override;
  using TuxCustomGridViewCellViewInfo::Calculate;

  void CalculateParams() override;
  int CalculateHeight() override;
  int CalculateWidth() override;
  int GetWidth() override;
  int GetHeight() override;
  TuxBorders GetBorders() override;
  int GetBorderWidth(TuxBorder Side) override;
  TAlignment GetAlignmentHorz() override;
  TuxAlignmentVert GetAlignmentVert() override;
  void GetText(AnsiString& AText) override;
  // Gives the room left over by the areas and not the whole cell, which keeps the caption clear of
  // the filter button and sorting mark. It is as current as the last area calculation.
  void GetTextAreaBounds(TRect& R) override { R = FTextAreaBounds; }
  bool CalculateMultiLine() override;
  bool CalculateMultiLinePainting() override;
  bool ShowEndEllipsis() override;
  void GetViewParams(TuxPaintParams& Params) override;
  TBitmap* GetBackgroundBitmap() override;
  TuxGridCellState GetState() override;
  bool IsHotTrackable() override;
  bool HasHint() override;
  bool HasCustomDraw() override;
  bool DoCustomDraw(TuxCanvas* Canvas) override;
  TClass GetHitTestClass() override;
  void InitHitTest(TuxCustomGridHitTest* AHitTest) override;
  TuxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  TClass GetPainterClass() override;
  // FTextAreaBounds and the areas' bounds are stored apart from Bounds. A move that changed Bounds
  // alone would leave the caption and the areas at the old place.
  void Offset(int DX, int DY) override;
  bool MouseDown(TuxCustomGridHitTest* AHitTest, TMouseButton Button, TShiftState Shift) override;
  void Invalidate() override;

 protected:
  TuxGridColumnContainerViewInfo* FContainer;
  TuxGridColumn* FColumn;
  // The position in this vector is the index that Areas() takes. The pointers are raw, so the
  // areas must be deleted before the vector is cleared.
  std::vector<TuxGridColumnHeaderAreaViewInfo*> FAreas;  // owned
  // -1 until SetWidthValue() is called, so test for it before using the value as a width.
  int FWidth = -1;
  TRect FTextAreaBounds{};
  bool FHasTextOffsetLeft = false, FHasTextOffsetRight = false;
  // A set of sides; 0 means no neighbour on either side.
  TuxBorders FNeighbors = 0;
  int FAdditionalWidthAtLeft = 0;
};

// ---- header ----

class TuxGridHeaderViewInfo;

// Computes the header's height.
class TuxGridHeaderViewInfoSpecific : public TObject {
  PV_CLASS(TuxGridHeaderViewInfoSpecific, TObject)
 public:
  using OwnerType = TuxGridHeaderViewInfo;
  // Keeps a plain pointer back to the header, which owns this object, so neither constructor nor
  // field takes ownership.
  explicit TuxGridHeaderViewInfoSpecific(TuxGridHeaderViewInfo* AHeaderViewInfo) : HeaderViewInfo(AHeaderViewInfo) {}
  TuxGridHeaderViewInfo* HeaderViewInfo;
  // HeaderHeight, else the largest header height, else one from the font.
  virtual int CalculateHeight();
  int Height();
};

class TuxGridHeaderViewInfo : public TuxGridColumnContainerViewInfo {
  PV_CLASS(TuxGridHeaderViewInfo, TuxGridColumnContainerViewInfo)
 public:
  using OwnerType = TuxCustomGridTableViewInfo;
  explicit TuxGridHeaderViewInfo(TuxCustomGridTableViewInfo* AViewInfo);
  ~TuxGridHeaderViewInfo() override;
  TuxGridHeaderViewInfoSpecific* Specific() const { return FSpecific; }
  // The sum of the headers' widths.
  int HeadersWidth();
  // The bounds a header being sized by the user is kept in.
  virtual int GetColumnMaxWidth(TuxGridColumn* Column);
  // Has to come before CalculateItems(), since a header's left edge depends on the widths before
  // it. With widths 50, 80 and 30, a strip starting at 0 and no extra indents, the headers begin
  // at 0, 50 and 130 and HeadersWidth() is 160.
  virtual void CalculateColumnWidths();
  virtual void CalculateColumnAutoWidths();
  virtual void CalculateItems();
  // Lets a class derived from the header put in another height calculation by naming its own
  // helper class.
  virtual TClass GetSpecificClass();
  // Header heights measure text on several lines.
  virtual bool IsHeightAssigned();

  int GetKind() override { return uxckHeader; }
  int GetCount() override;
  TuxGridColumn* GetColumn(int Index) override;
  int CalculateHeight() override;
  int CalculateWidth() override;
  int GetPartAlignment() override { return 0; }
  // This and IsScrollable() are the reverse of the group-by box: the header's width follows its
  // columns and it scrolls with them, while the box spans the view and stays in place.
  bool IsFullWidth() override { return false; }
  bool IsScrollable() override { return true; }
  bool IsVisible() override;
  void GetViewParams(TuxPaintParams& Params) override;
  TBitmap* GetBackgroundBitmap() override;
  TClass GetHitTestClass() override;
  TClass GetPainterClass() override;
  void GetZonesAreaBounds(TRect& R) override;
  // Declaring this overload hides the base class's other Calculate overloads, which is why a
  // using-declaration brings them back.
  void Calculate(int ALeft, int ATop, int AWidth, int AHeight) override;
  using TuxGridColumnContainerViewInfo::Calculate;
  void Offset(int DX, int DY) override;

 private:
  // Specific() returns nullptr until the helper has been made, so code that runs early in
  // construction must not rely on it.
  TuxGridHeaderViewInfoSpecific* FSpecific = nullptr;  // owned
};

// ---- group-by box ----

class TuxGridGroupByBoxColumnHeaderViewInfo : public TuxGridColumnHeaderViewInfo {
  PV_CLASS(TuxGridGroupByBoxColumnHeaderViewInfo, TuxGridColumnHeaderViewInfo)
 public:
  using TuxGridColumnHeaderViewInfo::TuxGridColumnHeaderViewInfo;
  // Height and width are overridden together, so a column's header in the box is measured apart
  // from the same column's header in the strip.
  int CalculateHeight() override;
  int CalculateWidth() override;
  // Kept equal to CalculateMultiLinePainting(). If the painting alone wrapped, the caption would
  // take more lines than the height was measured for.
  bool CalculateMultiLine() override { return false; }
  bool CalculateMultiLinePainting() override { return false; }
};

class TuxGridGroupByBoxViewInfo : public TuxGridColumnContainerViewInfo {
  PV_CLASS(TuxGridGroupByBoxViewInfo, TuxGridColumnContainerViewInfo)
 public:
  using TuxGridColumnContainerViewInfo::TuxGridColumnContainerViewInfo;
  // (The grouped columns' connector bars follow the staircase.)
  TRect GetLinkLineBounds(int Index, bool Vertical);

  int GetKind() override { return uxckGroupByBox; }
  int GetCount() override;
  // Slots here count grouped columns, so the same index generally stands for another column than
  // it does in the header.
  TuxGridColumn* GetColumn(int Index) override;
  // Level indents widen the left-most column of the header; headers in the box have no such indent
  // in front of them.
  int GetColumnAdditionalWidth(TuxGridColumn*) override { return 0; }
  TClass GetItemClass() override;
  TuxGridColumnHeaderViewInfo* CreateItem(TuxGridColumn* Column) override;
  int CalculateItemHeight() override;
  int CalculateHeight() override;
  int CalculateWidth() override;
  int GetPartAlignment() override { return 0; }
  bool IsFullWidth() override { return true; }
  bool IsScrollable() override { return false; }
  bool IsVisible() override;
  void GetText(AnsiString& AText) override;
  void GetTextBounds(TRect& R) override;
  TAlignment GetAlignmentHorz() override { return taLeftJustify; }
  TuxAlignmentVert GetAlignmentVert() override { return vaCenter; }
  void GetViewParams(TuxPaintParams& Params) override;
  TBitmap* GetBackgroundBitmap() override;
  TClass GetHitTestClass() override;
  TClass GetPainterClass() override;
  void Calculate(int ALeft, int ATop, int AWidth, int AHeight) override;
  using TuxGridColumnContainerViewInfo::Calculate;
};

// ---- painters ----

// Clips to the container and paints the items and its own background.
class TuxGridColumnContainerPainter : public TuxCustomGridPartPainter {
  PV_CLASS(TuxGridColumnContainerPainter, TuxCustomGridPartPainter)
 public:
  using TuxCustomGridPartPainter::TuxCustomGridPartPainter;
  // The cast is unchecked, so this painter may be created just for view infos derived from
  // TuxGridColumnContainerViewInfo; with another one the result is undefined.
  TuxGridColumnContainerViewInfo* ContainerViewInfo() const {
    return static_cast<TuxGridColumnContainerViewInfo*>(ViewInfo);
  }
  // With true, the headers are painted before the container's background, so the background step
  // must leave their rectangles out or it would cover them.
  virtual bool DrawItemsFirst() { return true; }
  virtual void DrawItems();
  void Paint() override;
};

class TuxGridColumnHeaderPainter : public TuxCustomGridCellPainter {
  PV_CLASS(TuxGridColumnHeaderPainter, TuxCustomGridCellPainter)
 public:
  using TuxCustomGridCellPainter::TuxCustomGridCellPainter;
  TuxGridColumnHeaderViewInfo* HeaderViewInfo() const { return static_cast<TuxGridColumnHeaderViewInfo*>(ViewInfo); }
  virtual void DrawAreas();
  virtual void DrawPressed();
  void DrawContent() override;
  // The inherited border step is switched off, so a header's frame has to come from another step,
  // such as DrawContent() or Paint().
  void DrawBorders() override {}
  void Paint() override;
};

class TuxGridColumnHeaderAreaPainter : public TuxCustomGridCellPainter {
  PV_CLASS(TuxGridColumnHeaderAreaPainter, TuxCustomGridCellPainter)
 public:
  using TuxCustomGridCellPainter::TuxCustomGridCellPainter;
  // Narrows to the common area class and no further; a derived painter that needs, say,
  // Ascending() or Active() has to cast again to its own area type.
  TuxGridColumnHeaderAreaViewInfo* AreaViewInfo() const {
    return static_cast<TuxGridColumnHeaderAreaViewInfo*>(ViewInfo);
  }
  TuxLookAndFeelPainterClass LookAndFeelPainter() const;
  // All four steps are empty because an area lies on a header that is already painted: a
  // background or border drawn here would cover part of it. The three painters derived below
  // override DrawContent() and thus add just their mark, button or glyph.
  void DrawContent() override {}
  void DrawBorders() override {}
  void DrawText() override {}
  void DrawBackground(const TRect&) override {}
};

class TuxGridColumnHeaderSortingMarkPainter : public TuxGridColumnHeaderAreaPainter {
  PV_CLASS(TuxGridColumnHeaderSortingMarkPainter, TuxGridColumnHeaderAreaPainter)
 public:
  using TuxGridColumnHeaderAreaPainter::TuxGridColumnHeaderAreaPainter;
  void DrawContent() override;
};

class TuxGridColumnHeaderFilterButtonPainter : public TuxGridColumnHeaderAreaPainter {
  PV_CLASS(TuxGridColumnHeaderFilterButtonPainter, TuxGridColumnHeaderAreaPainter)
 public:
  using TuxGridColumnHeaderAreaPainter::TuxGridColumnHeaderAreaPainter;
  void DrawContent() override;
};

class TuxGridColumnHeaderGlyphPainter : public TuxGridColumnHeaderAreaPainter {
  PV_CLASS(TuxGridColumnHeaderGlyphPainter, TuxGridColumnHeaderAreaPainter)
 public:
  using TuxGridColumnHeaderAreaPainter::TuxGridColumnHeaderAreaPainter;
  void DrawContent() override;
};

class TuxGridHeaderPainter : public TuxGridColumnContainerPainter {
  PV_CLASS(TuxGridHeaderPainter, TuxGridColumnContainerPainter)
 public:
  using TuxGridColumnContainerPainter::TuxGridColumnContainerPainter;
  // The header decides the paint order for itself, while the group-by box painter keeps the
  // inherited true.
  bool DrawItemsFirst() override;
};

class TuxGridGroupByBoxPainter : public TuxGridColumnContainerPainter {
  PV_CLASS(TuxGridGroupByBoxPainter, TuxGridColumnContainerPainter)
 public:
  using TuxGridColumnContainerPainter::TuxGridColumnContainerPainter;
  // Overridden because DrawConnectors() is first declared in this class, so the inherited Paint()
  // has no step that could call it.
  void Paint() override;
  // GetLinkLineBounds() gives one bar at a time, and its Vertical argument picks the upright or
  // the level one, so a connector with both parts takes two calls for the same index.
  virtual void DrawConnectors();
};
