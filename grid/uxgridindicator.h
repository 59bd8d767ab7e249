// The indicator: the narrow column at the left of a table view with a header
// item beside the column header (which can open the columns quick
// customization), one item beside each row showing the row's state glyph and
// a row sizing edge, and a footer item beside the footer.
#pragma once
#include <vector>

#include "framework/uxpainters.h"
#include "grid/uxgridcells.h"

class TuxGridTableView;
class TuxGridTableViewInfo;
class TuxCustomGridRowViewInfo;
class TuxCustomGridIndicatorItemViewInfo;
class TuxGridIndicatorHeaderItemViewInfo;
class TuxGridIndicatorFooterItemViewInfo;
class TuxGridIndicatorRowItemViewInfo;

// Within this many pixels of a row's bottom edge the indicator offers row sizing.
constexpr int uxGridRowSizingEdgeSize = 4;

class TuxGridIndicatorViewInfo : public TuxCustomGridViewCellViewInfo {
  PV_CLASS(TuxGridIndicatorViewInfo, TuxCustomGridViewCellViewInfo)
 public:
  using OwnerType = TuxCustomGridViewInfo;
  explicit TuxGridIndicatorViewInfo(TuxCustomGridViewInfo* AViewInfo);
  ~TuxGridIndicatorViewInfo() override;

  TuxGridTableViewInfo* TableViewInfo() const;
  TuxGridTableView* TableView() const;
  int Count() const { return static_cast<int>(FItems.size()); }
  TuxCustomGridIndicatorItemViewInfo* Items(int Index) const { return FItems.at(static_cast<std::size_t>(Index)); }
  TuxGridIndicatorHeaderItemViewInfo* HeaderItem() const { return FHeaderItem; }
  TuxGridIndicatorFooterItemViewInfo* FooterItem() const { return FFooterItem; }
  // The items register and unregister themselves.
  void AddItem(TuxCustomGridIndicatorItemViewInfo* Item);
  void RemoveItem(TuxCustomGridIndicatorItemViewInfo* Item);

  // The item of a row, made when the row view information is made.
  virtual TuxGridIndicatorRowItemViewInfo* AddRowItem(TuxCustomGridRowViewInfo* Row);
  // Places the row's item beside the row.
  virtual void CalculateRowItem(TuxCustomGridRowViewInfo* Row, TuxGridIndicatorRowItemViewInfo* Item);
  virtual TClass GetHeaderItemClass();
  virtual TClass GetRowItemClass();
  virtual TClass GetFooterItemClass();
  // Places the indicator at (Left, Top) and makes and places the header and footer items.
  virtual void CalculateIndicator(int ALeft, int ATop);

  bool IsVisible() override;
  int CalculateWidth() override;
  int CalculateHeight() override;
  void GetViewParams(TuxPaintParams& Params) override;
  TClass GetHitTestClass() override;
  TuxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  TClass GetPainterClass() override;
  void Offset(int DX, int DY) override;

 private:
  std::vector<TuxCustomGridIndicatorItemViewInfo*> FItems;  // owned
  TuxGridIndicatorHeaderItemViewInfo* FHeaderItem = nullptr;
  TuxGridIndicatorFooterItemViewInfo* FFooterItem = nullptr;
  bool FDestroying = false;
};

class TuxCustomGridIndicatorItemViewInfo : public TuxCustomGridViewCellViewInfo {
  PV_CLASS(TuxCustomGridIndicatorItemViewInfo, TuxCustomGridViewCellViewInfo)
 public:
  using OwnerType = TuxGridIndicatorViewInfo;
  explicit TuxCustomGridIndicatorItemViewInfo(TuxGridIndicatorViewInfo* AIndicatorViewInfo);
  ~TuxCustomGridIndicatorItemViewInfo() override;
  TuxGridIndicatorViewInfo* IndicatorViewInfo() const { return FIndicatorViewInfo; }
  TuxGridTableView* TableView() const;

  void GetViewParams(TuxPaintParams& Params) override;
  TBitmap* GetBackgroundBitmap() override;
  bool HasCustomDraw() override;
  bool DoCustomDraw(TuxCanvas* Canvas) override;
  TClass GetHitTestClass() override;

 private:
  TuxGridIndicatorViewInfo* FIndicatorViewInfo;
};

class TuxGridIndicatorHeaderItemViewInfo : public TuxCustomGridIndicatorItemViewInfo {
  PV_CLASS(TuxGridIndicatorHeaderItemViewInfo, TuxCustomGridIndicatorItemViewInfo)
 public:
  using TuxCustomGridIndicatorItemViewInfo::TuxCustomGridIndicatorItemViewInfo;
  // The columns quick customization is on.
  bool SupportsQuickCustomization();
  void GetViewParams(TuxPaintParams& Params) override;
  bool HasHint() override;
  void GetHintText(AnsiString& AText) override;
  void GetHintTextRect(const TPoint& MousePos, TRect& R) override;
  bool HintOnlyWhenClipped() override { return false; }
  bool IsHotTrackable() override;
  bool HasPopup() override;
  bool IsPopupOwner() override;
  TObject* GetPopup() override;
  // The columns pop-up stays open while the view information is rebuilt.
  bool ClosePopupWhenReleased() override { return false; }
  TuxGridCellState GetState() override;
  TClass GetPainterClass() override;
};

class TuxGridIndicatorRowItemViewInfo : public TuxCustomGridIndicatorItemViewInfo {
  PV_CLASS(TuxGridIndicatorRowItemViewInfo, TuxCustomGridIndicatorItemViewInfo)
 public:
  TuxGridIndicatorRowItemViewInfo(TuxGridIndicatorViewInfo* AIndicatorViewInfo, TuxCustomGridRowViewInfo* ARow);
  ~TuxGridIndicatorRowItemViewInfo() override;
  TuxCustomGridRowViewInfo* RowViewInfo() const { return FRowViewInfo; }
  // The row goes first and clears the link.
  void RowDestroyed() { FRowViewInfo = nullptr; }
  // The glyph for the row's state.
  virtual TuxIndicatorKind GetIndicatorKind();
  // The user may size the row (data rows: DataRowSizing; group rows: GroupRowSizing).
  virtual bool CanRowSizing();
  TRect GetRowSizingEdgeBounds();

  bool IsVisible() override;
  TClass GetHitTestClass() override;
  void InitHitTest(TuxCustomGridHitTest* AHitTest) override;
  TuxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  bool MouseDown(TuxCustomGridHitTest* AHitTest, TMouseButton Button, TShiftState Shift) override;
  TClass GetPainterClass() override;

 private:
  TuxCustomGridRowViewInfo* FRowViewInfo;
};

class TuxGridIndicatorFooterItemViewInfo : public TuxCustomGridIndicatorItemViewInfo {
  PV_CLASS(TuxGridIndicatorFooterItemViewInfo, TuxCustomGridIndicatorItemViewInfo)
 public:
  using TuxCustomGridIndicatorItemViewInfo::TuxCustomGridIndicatorItemViewInfo;
  bool HasSeparator();
  int SeparatorWidth();
  TRect GetSeparatorBounds();
  // The body below the separator.
  void GetContentBounds(TRect& R) override;
  TuxBorders GetBorders() override;
  int GetBorderWidth(TuxBorder Side) override;
  TClass GetPainterClass() override;
};

// ---- painters ----

class TuxGridIndicatorPainter : public TuxCustomGridCellPainter {
  PV_CLASS(TuxGridIndicatorPainter, TuxCustomGridCellPainter)
 public:
  using TuxCustomGridCellPainter::TuxCustomGridCellPainter;
  TuxGridIndicatorViewInfo* IndicatorViewInfo() const { return static_cast<TuxGridIndicatorViewInfo*>(ViewInfo); }
  virtual void DrawItems();
  bool DrawItemsFirst();
  void DrawContent() override;
  void DrawBorders() override {}
  void DrawText() override {}
  void Draw() override;
};

class TuxCustomGridIndicatorItemPainter : public TuxCustomGridCellPainter {
  PV_CLASS(TuxCustomGridIndicatorItemPainter, TuxCustomGridCellPainter)
 public:
  using TuxCustomGridCellPainter::TuxCustomGridCellPainter;
  TuxLookAndFeelPainterClass LookAndFeelPainter() const;
  void DrawBorders() override {}
  void DrawText() override {}
};

class TuxGridIndicatorHeaderItemPainter : public TuxCustomGridIndicatorItemPainter {
  PV_CLASS(TuxGridIndicatorHeaderItemPainter, TuxCustomGridIndicatorItemPainter)
 public:
  using TuxCustomGridIndicatorItemPainter::TuxCustomGridIndicatorItemPainter;
  // The five short lines of the quick customization glyph.
  virtual void DrawQuickCustomizationMark();
  void DrawContent() override;
};

class TuxGridIndicatorRowItemPainter : public TuxCustomGridIndicatorItemPainter {
  PV_CLASS(TuxGridIndicatorRowItemPainter, TuxCustomGridIndicatorItemPainter)
 public:
  using TuxCustomGridIndicatorItemPainter::TuxCustomGridIndicatorItemPainter;
  void DrawContent() override;
};

class TuxGridIndicatorFooterItemPainter : public TuxCustomGridIndicatorItemPainter {
  PV_CLASS(TuxGridIndicatorFooterItemPainter, TuxCustomGridIndicatorItemPainter)
 public:
  using TuxCustomGridIndicatorItemPainter::TuxCustomGridIndicatorItemPainter;
  void DrawContent() override;
};
