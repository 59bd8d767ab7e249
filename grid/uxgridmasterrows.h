// Master rows of a table view whose level has visible detail levels: one
// extra level indent in front of the cells holds the expand button, and an
// expanded row shows its detail views below its cells inside a details site
// (tabs and the active detail view). The expand button cell runs down the
// indent beside the cells and the details; the details area lies below the
// cells and holds the site.
#pragma once
#include "grid/uxgriddatarows.h"
#include "grid/uxgriddetails.h"

class TuxGridMasterDataRow;
class TuxGridMasterDataRowViewInfo;

// The indent column of a master row, beside its cells and its details.
class TuxGridExpandButtonCellViewInfo : public TuxGridCellViewInfo {
  PV_CLASS(TuxGridExpandButtonCellViewInfo, TuxGridCellViewInfo)
 public:
  using TuxGridCellViewInfo::TuxGridCellViewInfo;
  TuxGridMasterDataRowViewInfo* MasterRowViewInfo() const;
  // The part of the right border strip beside the data part, where no
  // border is drawn.
  TRect GetRightBorderRestBounds();

  TuxBorders GetBorders() override;
  void GetBorderBounds(TuxBorder Side, TRect& R) override;
  TBitmap* GetBackgroundBitmap() override;
  bool HasBackgroundBitmap() override;
  TClass GetPainterClass() override;
  void GetViewParams(TuxPaintParams& Params) override;
};

// The area below a master row's cells that holds its details site.
class TuxGridDetailsAreaViewInfo : public TuxGridCellViewInfo {
  PV_CLASS(TuxGridDetailsAreaViewInfo, TuxGridCellViewInfo)
 public:
  using TuxGridCellViewInfo::TuxGridCellViewInfo;
  TuxGridMasterDataRowViewInfo* MasterRowViewInfo() const;

  int CalculateHeight() override;
  int CalculateWidth() override;
  TuxBorders GetBorders() override;
  TuxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  bool IsVisible() override;
  void GetViewParams(TuxPaintParams& Params) override;
};

// The details site of a master row: tabs and the active detail view of the
// row's record.
class TuxGridDetailsSiteViewInfo : public TuxCustomGridDetailsSiteViewInfo {
  PV_CLASS(TuxGridDetailsSiteViewInfo, TuxCustomGridDetailsSiteViewInfo)
 public:
  explicit TuxGridDetailsSiteViewInfo(TuxGridMasterDataRowViewInfo* AMasterDataRowViewInfo);
  TuxGridMasterDataRowViewInfo* MasterDataRowViewInfo() const { return FMasterDataRowViewInfo; }
  TuxGridMasterTableViewInfoCacheItem* CacheItem();
  // The site must be calculated again: the base says so, or the row is
  // expanded and its detail view is not yet shown.
  bool NeedsRecalculation();

  int CalculateHeight() override;
  int CalculateWidth() override;
  bool IsMeasuringLayout() override;
  bool GetFullyVisible() override;
  int GetHeight() override;
  int GetNormalHeight() override;
  int GetWidth() override;
  TuxCanvas* GetCanvas() override;
  TuxLookAndFeelPainterClass GetLookAndFeelPainter() override;
  TuxCustomGridRecord* GetMasterRecord() override;
  int GetMaxHeight() override;
  int GetMaxWidth() override;
  TuxCustomGridView* GetDetailView() override;
  TuxCustomGridView* GetActiveGridView() override;
  TuxGridLevel* GetActiveLevel() override;
  bool IsVisible() override;
  void InitTabHitTest(TuxGridDetailsSiteTabHitTest* HitTest) override;
  void ActiveLevelChanged(TuxGridLevel* ALevel, bool FocusView) override;
  bool ShowsAccelerators() override;
  TuxControl* GetControl() override;
  TuxLookAndFeel* GetLookAndFeel() override;

 private:
  TuxGridMasterDataRowViewInfo* FMasterDataRowViewInfo;
  bool FMeasuring = false;  // made by a temporary layout that only measures
};

class TuxGridMasterDataRowViewInfo : public TuxGridDataRowViewInfo {
  PV_CLASS(TuxGridMasterDataRowViewInfo, TuxGridDataRowViewInfo)
 public:
  TuxGridMasterDataRowViewInfo(TuxCustomGridRecordsViewInfo* ARecordsViewInfo, TuxCustomGridRecord* ARecord);
  explicit TuxGridMasterDataRowViewInfo(TuxGridRecordViewInfoCreateArgs* Args)
      : TuxGridMasterDataRowViewInfo(Args->RecordsViewInfo, Args->Record) {}
  ~TuxGridMasterDataRowViewInfo() override;

  TuxGridMasterDataRow* GridMasterRow() const;
  TuxGridMasterTableViewInfoCacheItem* MasterCacheItem();
  TuxGridDetailsAreaViewInfo* DetailsAreaViewInfo() const { return FDetailsAreaViewInfo; }
  TuxGridDetailsSiteViewInfo* DetailsSiteViewInfo() const { return FDetailsSiteViewInfo; }
  TuxGridExpandButtonCellViewInfo* ExpandButtonCellViewInfo() const { return FExpandButtonCellViewInfo; }
  // The rows' free height at the row's top less the data part, at the last
  // calculation.
  int DetailsAvailableHeight() const { return FDetailsAvailableHeight; }
  // The row is expanded and its site has something to show.
  bool DetailsSiteVisible();
  // The site's height, and the details area's (the site and its bottom grid line).
  int DetailsSiteHeight();
  int DetailsAreaHeight();
  int ExtraIndentWidth();
  // The data part: the row less footers, separator, bottom line and details.
  int DataPartHeight();
  TRect ExpandButtonAreaBounds();

  // -- virtual operations --
  virtual TClass GetDetailsAreaViewInfoClass();
  virtual TClass GetDetailsSiteViewInfoClass();
  virtual TClass GetExpandButtonCellViewInfoClass();
  // The height the visible-rows count sees (paging of rows with details).
  int GetVisibleRowHeight() override;

  // -- the data row's answers: cells and preview right of the extra indent --
  int CalculateDataPartHeight() override;
  void CalculateCellsAreaBounds(TRect& R) override;
  void CalculatePreviewBounds(TRect& R) override;

  // -- the row's answers --
  int CalculateHeight() override;
  void Calculate(int ALeft, int ATop) override;
  using TuxGridDataRowViewInfo::Calculate;
  void CalculateExpandButtonBounds(TRect& R) override;
  void GetExpandButtonAreaBounds(TRect& R) override;
  bool HasExpandButton() override;
  TuxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  void GetPaintBounds(TRect& R) override;
  bool IsVisibleForPainting() override;
  void Offset(int DX, int DY) override;
  void ResetParams() override;
  void VisibilityChanged(bool Visible) override;
  bool ProcessDialogChar(Word Key) override;
  TClass GetPainterClass() override;

 private:
  TuxGridDetailsAreaViewInfo* FDetailsAreaViewInfo = nullptr;            // owned
  TuxGridDetailsSiteViewInfo* FDetailsSiteViewInfo = nullptr;            // owned
  TuxGridExpandButtonCellViewInfo* FExpandButtonCellViewInfo = nullptr;  // owned
  int FDetailsAvailableHeight = 0;
};

// ---- painters ----

class TuxGridExpandButtonCellPainter : public TuxCustomGridCellPainter {
  PV_CLASS(TuxGridExpandButtonCellPainter, TuxCustomGridCellPainter)
 public:
  using TuxCustomGridCellPainter::TuxCustomGridCellPainter;
  TuxGridExpandButtonCellViewInfo* ExpandButtonCellViewInfo() const {
    return static_cast<TuxGridExpandButtonCellViewInfo*>(ViewInfo);
  }
  void DrawBorder(TuxBorder Side) override;
};

class TuxGridMasterDataRowPainter : public TuxGridDataRowPainter {
  PV_CLASS(TuxGridMasterDataRowPainter, TuxGridDataRowPainter)
 public:
  using TuxGridDataRowPainter::TuxGridDataRowPainter;
  TuxGridMasterDataRowViewInfo* MasterRowViewInfo() const {
    return static_cast<TuxGridMasterDataRowViewInfo*>(ViewInfo);
  }
  virtual void DrawDetails();
  // The part of the row right of its details area.
  virtual void DrawBesideDetails();
  virtual void DrawExpandButtonCell();
  void DrawCells() override;
  void Paint() override;
};
