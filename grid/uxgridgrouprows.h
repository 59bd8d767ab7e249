// Group rows of a table view: the row that heads one group of records when
// columns are grouped, with one cell holding the group text, in the standard
// style (text centred, grid-line borders, row separator) or the Office 11
// style (text at the bottom of a taller row over a 2-pixel coloured line).
#pragma once
#include "grid/uxgriddatarows.h"

class TuxGridGroupRow;
class TuxGridGroupRowViewInfo;

class TuxGridGroupCellViewInfo : public TuxGridCellViewInfo {
  PV_CLASS(TuxGridGroupCellViewInfo, TuxGridCellViewInfo)
 public:
  using TuxGridCellViewInfo::TuxGridCellViewInfo;
  TuxGridGroupRowViewInfo* GroupRowViewInfo() const;
  TuxGridGroupRow* GridGroupRow() const;
  bool IsOffice11Style();
  // The part of the bottom border strip under the expand-button column that
  // takes the group background (empty when the border spans the cell).
  TRect GetExpandButtonColumnBottomBounds();

  int CalculateHeight() override;
  TAlignment GetAlignmentHorz() override { return taLeftJustify; }
  TuxAlignmentVert GetAlignmentVert() override;
  TuxBorders GetBorders() override;
  TColor GetBorderColor(TuxBorder Side) override;
  int GetBorderWidth(TuxBorder Side) override;
  void GetBorderBounds(TuxBorder Side, TRect& R) override;
  void GetText(AnsiString& AText) override;
  void GetTextAreaBounds(TRect& R) override;
  void GetViewParams(TuxPaintParams& Params) override;
  TBitmap* GetBackgroundBitmap() override;
  bool HasBackgroundBitmap() override;
  bool CanShowSelection() override { return true; }
  bool ShowEndEllipsis() override { return true; }
  bool HasCustomDraw() override;
  bool DoCustomDraw(TuxCanvas* Canvas) override;
  TClass GetPainterClass() override;
};

class TuxGridGroupRowViewInfo : public TuxCustomGridRowViewInfo {
  PV_CLASS(TuxGridGroupRowViewInfo, TuxCustomGridRowViewInfo)
 public:
  TuxGridGroupRowViewInfo(TuxCustomGridRecordsViewInfo* ARecordsViewInfo, TuxCustomGridRecord* ARecord);
  explicit TuxGridGroupRowViewInfo(TuxGridRecordViewInfoCreateArgs* Args)
      : TuxGridGroupRowViewInfo(Args->RecordsViewInfo, Args->Record) {}
  ~TuxGridGroupRowViewInfo() override;

  TuxGridGroupCellViewInfo* CellViewInfo() const { return FCellViewInfo; }
  TuxGridGroupRow* GridGroupRow() const;
  bool IsOffice11Style();
  // The gap left of the separator under the expand-button column of an
  // expanded group (empty otherwise).
  TRect GetSeparatorIndentBounds();

  virtual TClass GetCellViewInfoClass();
  virtual void CalculateCellBounds(TRect& R);
  // Row sizing by the user.
  bool CanSize() override;
  int GetRowHeight() override;
  void SetRowHeight(int Value) override;

  // -- the row's answers --
  int CalculateHeight() override;
  void Calculate(int ALeft, int ATop) override;
  using TuxCustomGridRowViewInfo::Calculate;
  void CalculateExpandButtonBounds(TRect& R) override;
  void GetExpandButtonAreaBounds(TRect& R) override;
  void GetFocusRectBounds(TRect& R) override;
  bool HasSeparator() override;
  bool HasFooter(int G) override;
  int GetCellCount() override { return 1; }
  TuxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  void Offset(int DX, int DY) override;
  void ResetParams() override;
  TClass GetPainterClass() override;

 private:
  TuxGridGroupCellViewInfo* FCellViewInfo = nullptr;  // owned
};

class TuxGridGroupCellPainter : public TuxCustomGridCellPainter {
  PV_CLASS(TuxGridGroupCellPainter, TuxCustomGridCellPainter)
 public:
  using TuxCustomGridCellPainter::TuxCustomGridCellPainter;
  TuxGridGroupCellViewInfo* GroupCellViewInfo() const { return static_cast<TuxGridGroupCellViewInfo*>(ViewInfo); }
  void DrawBorder(TuxBorder Side) override;
  void DrawBorders() override;
};

class TuxGridGroupRowPainter : public TuxCustomGridRowPainter {
  PV_CLASS(TuxGridGroupRowPainter, TuxCustomGridRowPainter)
 public:
  using TuxCustomGridRowPainter::TuxCustomGridRowPainter;
  TuxGridGroupRowViewInfo* GroupRowViewInfo() const { return static_cast<TuxGridGroupRowViewInfo*>(ViewInfo); }
  void DrawSeparator() override;
  void DrawContentBackground() override {}
  void Paint() override;
};
