// The columns of the row-and-column table view: header glyph and footer
// alignment, cell merging, horizontal sizing, header and footer styles,
// footer and group summaries, column selection, and the column's answers to
// the item's layout questions.
#pragma once
#include "grid/uxgridrows.h"
#include "grid/uxgridtableview.h"

class TuxGridColumn;

using TuxGridColumnCompareRowValuesEvent =
    TEvent<void(TuxGridColumn* Sender, TuxGridDataRow* ARow1, TuxCustomEditProperties* AProperties1,
                const Variant& AValue1, TuxGridDataRow* ARow2, TuxCustomEditProperties* AProperties2,
                const Variant& AValue2, bool& AAreEqual)>;
using TuxGridColumnCompareValuesEvent =
    TEvent<void(TuxGridColumn* Sender, TuxCustomEditProperties* AProperties1, const Variant& AValue1,
                TuxCustomEditProperties* AProperties2, const Variant& AValue2, bool& AAreEqual)>;

class TuxGridColumnOptions : public TuxCustomGridTableItemOptions {
  PV_CLASS(TuxGridColumnOptions, TuxCustomGridTableItemOptions)
 public:
  using TuxCustomGridTableItemOptions::TuxCustomGridTableItemOptions;
  void Assign(TPersistent* Source) override;
  bool CellMerging() const { return FCellMerging; }
  void SetCellMerging(bool Value);
  bool HorzSizing() const { return FHorzSizing; }
  void SetHorzSizing(bool Value);

 private:
  bool FCellMerging = false;
  bool FHorzSizing = true;
};

// The row (nil for the view's footer) and group footer level of one footer
// style request.
class TuxGridRowFooterPos : public TObject {
  PV_CLASS(TuxGridRowFooterPos, TObject)
 public:
  TuxGridRowFooterPos(TuxCustomGridRow* ARow, int ALevel) : Row(ARow), Level(ALevel) {}
  TuxCustomGridRow* Row;
  int Level;
};

class TuxGridColumnStyles : public TuxCustomGridTableItemStyles {
  PV_CLASS(TuxGridColumnStyles, TuxCustomGridTableItemStyles)
 public:
  enum { Footer = 1, Header = 2 };
  using TuxCustomGridTableItemStyles::TuxCustomGridTableItemStyles;
  void Assign(TPersistent* Source) override;
  void GetDefaultViewParams(int Index, void* Data, TuxPaintParams& Params) override;
  TuxGridColumn* Column() const;
  // The footer of ARow (nil: the view's footer) at group footer level ALevel.
  void GetFooterParams(TuxCustomGridRow* ARow, int ALevel, TuxPaintParams& AParams);
  void GetHeaderParams(TuxPaintParams& AParams);

  const TuxGridGetCellStyleEvent& OnGetFooterStyle() const { return FOnGetFooterStyle; }
  void SetOnGetFooterStyle(const TuxGridGetCellStyleEvent& Value);
  const TuxGridGetFooterStyleExEvent& OnGetFooterStyleEx() const { return FOnGetFooterStyleEx; }
  void SetOnGetFooterStyleEx(const TuxGridGetFooterStyleExEvent& Value);
  const TuxGridGetHeaderStyleEvent& OnGetHeaderStyle() const { return FOnGetHeaderStyle; }
  void SetOnGetHeaderStyle(const TuxGridGetHeaderStyleEvent& Value);

 private:
  template <class E>
  void SetStyleEvent(E& Field, const E& Value);
  TuxGridGetCellStyleEvent FOnGetFooterStyle;
  TuxGridGetFooterStyleExEvent FOnGetFooterStyleEx;
  TuxGridGetHeaderStyleEvent FOnGetHeaderStyle;
};

// The summaries of one column, read from and written to the data
// controller's summary items bound to it.
class TuxGridColumnSummary : public TuxCustomGridTableItemCustomOptions {
  PV_CLASS(TuxGridColumnSummary, TuxCustomGridTableItemCustomOptions)
 public:
  using TuxCustomGridTableItemCustomOptions::TuxCustomGridTableItemCustomOptions;
  void Assign(TPersistent* Source) override;
  AnsiString FooterFormat() const { return GetFormat(0); }
  void SetFooterFormat(const AnsiString& Value) { SetFormat(0, Value); }
  TuxSummaryKind FooterKind() const { return GetKind(0); }
  void SetFooterKind(TuxSummaryKind Value) { SetKind(0, Value); }
  AnsiString GroupFooterFormat() const { return GetFormat(1); }
  void SetGroupFooterFormat(const AnsiString& Value) { SetFormat(1, Value); }
  TuxSummaryKind GroupFooterKind() const { return GetKind(1); }
  void SetGroupFooterKind(TuxSummaryKind Value) { SetKind(1, Value); }
  AnsiString GroupFormat() const { return GetFormat(2); }
  void SetGroupFormat(const AnsiString& Value) { SetFormat(2, Value); }
  TuxSummaryKind GroupKind() const { return GetKind(2); }
  void SetGroupKind(TuxSummaryKind Value) { SetKind(2, Value); }

 private:
  // 0 footer, 1 group footer, 2 group row.
  TuxDataSummaryItems* SummaryItems(int Index) const;
  AnsiString GetFormat(int Index) const;
  void SetFormat(int Index, const AnsiString& Value);
  TuxSummaryKind GetKind(int Index) const;
  void SetKind(int Index, TuxSummaryKind Value);
};

class TuxGridColumn : public TuxCustomGridTableItem {
  PV_CLASS(TuxGridColumn, TuxCustomGridTableItem)
 public:
  explicit TuxGridColumn(TComponent* AOwner) : TuxCustomGridTableItem(AOwner) {}
  ~TuxGridColumn() override;
  void BeforeDestruction() override;
  void Assign(TPersistent* Source) override;

  TuxGridTableView* GridView() const;
  TuxGridColumnOptions* Options() const;
  void SetOptions(TuxGridColumnOptions* Value);
  TuxGridColumnStyles* Styles() const;
  void SetStyles(TuxGridColumnStyles* Value);

  // -- published --
  TAlignment FooterAlignmentHorz();
  void SetFooterAlignmentHorz(TAlignment Value);
  bool IsFooterAlignmentHorzStored();
  TBitmap* HeaderGlyph() const { return FHeaderGlyph; }
  void SetHeaderGlyph(TBitmap* Value);
  TAlignment HeaderGlyphAlignmentHorz() const { return FHeaderGlyphAlignmentHorz; }
  void SetHeaderGlyphAlignmentHorz(TAlignment Value);
  TuxAlignmentVert HeaderGlyphAlignmentVert() const { return FHeaderGlyphAlignmentVert; }
  void SetHeaderGlyphAlignmentVert(TuxAlignmentVert Value);
  TuxGridColumnSummary* Summary() const { return FSummary; }
  void SetSummary(TuxGridColumnSummary* Value) { FSummary->Assign(Value); }
  // Visible and Hidden are stored only while the column is not the preview column.
  bool IsVisibilityStored();

  const TuxGridColumnCompareRowValuesEvent& OnCompareRowValuesForCellMerging() const {
    return FOnCompareRowValuesForCellMerging;
  }
  void SetOnCompareRowValuesForCellMerging(const TuxGridColumnCompareRowValuesEvent& Value);
  const TuxGridColumnCompareValuesEvent& OnCompareValuesForCellMerging() const { return FOnCompareValuesForCellMerging; }
  void SetOnCompareValuesForCellMerging(const TuxGridColumnCompareValuesEvent& Value);
  const TuxGridColumnCustomDrawHeaderEvent& OnCustomDrawFooterCell() const { return FOnCustomDrawFooterCell; }
  void SetOnCustomDrawFooterCell(const TuxGridColumnCustomDrawHeaderEvent& Value);
  const TuxGridColumnCustomDrawHeaderEvent& OnCustomDrawHeader() const { return FOnCustomDrawHeader; }
  void SetOnCustomDrawHeader(const TuxGridColumnCustomDrawHeaderEvent& Value);
  const TNotifyEvent& OnHeaderClick() const { return FOnHeaderClick; }
  void SetOnHeaderClick(const TNotifyEvent& Value);

  // -- column selection (cell multi-selection) --
  bool Selected() const { return FSelected; }
  void SetSelected(bool Value);
  // Internal: the controller's list of selected columns keeps the flag.
  void SetSelectedInternal(bool Value) { FSelected = Value; }

  // -- operations the column adds --
  virtual bool CanCellMerging();
  virtual bool IsLeft() { return true; }
  virtual bool IsMostLeft();
  virtual bool IsMostRight();
  virtual bool IsTop() { return true; }
  virtual bool IsBottom() { return true; }
  virtual bool CanHideOnGrouping();
  virtual TClass GetSummaryClass() { return TuxGridColumnSummary::StaticClass(); }
  virtual void DoCustomDrawFooterCell(TuxCanvas* ACanvas, TuxGridColumnHeaderViewInfo* AViewInfo, bool& ADone);
  virtual void DoCustomDrawHeader(TuxCanvas* ACanvas, TuxGridColumnHeaderViewInfo* AViewInfo, bool& ADone);
  virtual void DoHeaderClick();
  virtual void AssignColumnWidthsOnAutoWidth();
  virtual void ChangeGroupIndex(int Value, bool ShowWhenUngrouped);
  // Whether two cells of this merging column show equal values.
  virtual bool CompareValuesForCellMerging(TuxGridDataRow* ARow1, TuxCustomEditProperties* AProperties1,
                                           const Variant& AValue1, TuxGridDataRow* ARow2,
                                           TuxCustomEditProperties* AProperties2, const Variant& AValue2);
  bool IsPreview();

  // -- overrides of the item --
  bool GetStoredProperties(TStrings* Names) override;
  void GetStoredPropertyValue(const AnsiString& Name, Variant& Value) override;
  void SetStoredPropertyValue(const AnsiString& Name, const Variant& Value) override;
  void CreateSubClasses() override;
  void DestroySubClasses() override;
  virtual void BestFitApplied(bool FireEvents);
  virtual int CalculateBestFitWidth();
  // The widest display text of the measured records' cells, plus 2 (0 without records).
  virtual int CalculateCellsBestFitWidth();
  // CalculateBestFitWidth limited to BestFitMaxWidth when that is not 0.
  int GetBestFitWidth();
  // The column takes its best-fit width (as the user's sizing would set it).
  void ApplyBestFit(bool CheckSizingAbility = false, bool FireEvents = false);
  bool CanEdit() override;
  bool CanHorzSize() override;
  // The width the user set by sizing.
  void ForceWidth(int Value) override;
  bool IsWidthLocked() override;
  bool GetHidden() override;
  bool GetVisible() override;
  bool GetCellMultiLine() override;
  bool HasFixedWidth() override;
  TClass GetOptionsClass() override { return TuxGridColumnOptions::StaticClass(); }
  TClass GetStylesClass() override { return TuxGridColumnStyles::StaticClass(); }
  void Focus() override;

 private:
  void HeaderGlyphChanged(TObject* Sender);
  void LeaveView();
  TAlignment FFooterAlignmentHorz = taLeftJustify;
  bool FFooterAlignmentHorzAssigned = false;
  TBitmap* FHeaderGlyph = nullptr;  // owned
  TAlignment FHeaderGlyphAlignmentHorz = taLeftJustify;
  TuxAlignmentVert FHeaderGlyphAlignmentVert = vaCenter;
  TuxGridColumnSummary* FSummary = nullptr;  // owned
  bool FSelected = false;
  TuxGridColumnCompareRowValuesEvent FOnCompareRowValuesForCellMerging;
  TuxGridColumnCompareValuesEvent FOnCompareValuesForCellMerging;
  TuxGridColumnCustomDrawHeaderEvent FOnCustomDrawFooterCell;
  TuxGridColumnCustomDrawHeaderEvent FOnCustomDrawHeader;
  TNotifyEvent FOnHeaderClick;
};

// The published properties of the columns, their options, styles and summaries.
void uxGridRegisterColumnProperties();
