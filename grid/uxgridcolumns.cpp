#include "grid/uxgridcolumns.h"

#include "grid/uxgridtablecontroller.h"

// ===========================================================================
// column options, styles and summary

void TuxGridColumnOptions::Assign(TPersistent* Source) { TuxCustomGridTableItemOptions::Assign(Source); }
void TuxGridColumnOptions::SetCellMerging(bool Value) {}
void TuxGridColumnOptions::SetHorzSizing(bool Value) {}

TuxGridColumn* TuxGridColumnStyles::Column() const { return static_cast<TuxGridColumn*>(Item()); }
void TuxGridColumnStyles::Assign(TPersistent* Source) { TuxCustomGridTableItemStyles::Assign(Source); }
void TuxGridColumnStyles::GetDefaultViewParams(int Index, void* Data, TuxPaintParams& Params) {
  TuxCustomGridTableItemStyles::GetDefaultViewParams(Index, Data, Params);
}
void TuxGridColumnStyles::GetFooterParams(TuxCustomGridRow*, int, TuxPaintParams&) {}
void TuxGridColumnStyles::GetHeaderParams(TuxPaintParams&) {}
void TuxGridColumnStyles::SetOnGetFooterStyle(const TuxGridGetCellStyleEvent&) {}
void TuxGridColumnStyles::SetOnGetFooterStyleEx(const TuxGridGetFooterStyleExEvent&) {}
void TuxGridColumnStyles::SetOnGetHeaderStyle(const TuxGridGetHeaderStyleEvent&) {}

void TuxGridColumnSummary::Assign(TPersistent* Source) { TuxCustomGridTableItemCustomOptions::Assign(Source); }
TuxDataSummaryItems* TuxGridColumnSummary::SummaryItems(int) const { return nullptr; }
AnsiString TuxGridColumnSummary::GetFormat(int) const { return AnsiString(); }
void TuxGridColumnSummary::SetFormat(int, const AnsiString&) {}
TuxSummaryKind TuxGridColumnSummary::GetKind(int) const { return skNone; }
void TuxGridColumnSummary::SetKind(int, TuxSummaryKind) {}

// ===========================================================================
// the column

TuxGridColumn::~TuxGridColumn() = default;
void TuxGridColumn::BeforeDestruction() { TuxCustomGridTableItem::BeforeDestruction(); }
void TuxGridColumn::Assign(TPersistent* Source) { TuxCustomGridTableItem::Assign(Source); }
TuxGridTableView* TuxGridColumn::GridView() const {
  return static_cast<TuxGridTableView*>(TuxCustomGridTableItem::GridView());
}
TuxGridColumnOptions* TuxGridColumn::Options() const {
  return static_cast<TuxGridColumnOptions*>(TuxCustomGridTableItem::Options());
}
void TuxGridColumn::SetOptions(TuxGridColumnOptions* Value) { Options()->Assign(Value); }
TuxGridColumnStyles* TuxGridColumn::Styles() const {
  return static_cast<TuxGridColumnStyles*>(TuxCustomGridTableItem::Styles());
}
void TuxGridColumn::SetStyles(TuxGridColumnStyles* Value) { Styles()->Assign(Value); }
TAlignment TuxGridColumn::FooterAlignmentHorz() { return FFooterAlignmentHorz; }
void TuxGridColumn::SetFooterAlignmentHorz(TAlignment Value) {}
bool TuxGridColumn::IsFooterAlignmentHorzStored() { return false; }
void TuxGridColumn::SetHeaderGlyph(TBitmap* Value) {}
void TuxGridColumn::SetHeaderGlyphAlignmentHorz(TAlignment Value) {}
void TuxGridColumn::SetHeaderGlyphAlignmentVert(TuxAlignmentVert Value) {}
bool TuxGridColumn::IsVisibilityStored() { return true; }
void TuxGridColumn::SetOnCompareRowValuesForCellMerging(const TuxGridColumnCompareRowValuesEvent&) {}
void TuxGridColumn::SetOnCompareValuesForCellMerging(const TuxGridColumnCompareValuesEvent&) {}
void TuxGridColumn::SetOnCustomDrawFooterCell(const TuxGridColumnCustomDrawHeaderEvent&) {}
void TuxGridColumn::SetOnCustomDrawHeader(const TuxGridColumnCustomDrawHeaderEvent&) {}
void TuxGridColumn::SetOnHeaderClick(const TNotifyEvent&) {}
void TuxGridColumn::SetSelected(bool Value) { FSelected = Value; }
bool TuxGridColumn::CanCellMerging() { return false; }
bool TuxGridColumn::IsMostLeft() { return VisibleIndex() == 0; }
bool TuxGridColumn::IsMostRight() { return false; }
bool TuxGridColumn::CanHideOnGrouping() { return false; }
void TuxGridColumn::DoCustomDrawFooterCell(TuxCanvas*, TuxGridColumnHeaderViewInfo*, bool&) {}
void TuxGridColumn::DoCustomDrawHeader(TuxCanvas*, TuxGridColumnHeaderViewInfo*, bool&) {}
void TuxGridColumn::DoHeaderClick() {}
void TuxGridColumn::AssignColumnWidthsOnAutoWidth() {}
void TuxGridColumn::ChangeGroupIndex(int, bool) {}
bool TuxGridColumn::CompareValuesForCellMerging(TuxGridDataRow*, TuxCustomEditProperties*, const Variant&,
                                                TuxGridDataRow*, TuxCustomEditProperties*, const Variant&) {
  return false;
}
bool TuxGridColumn::IsPreview() { return false; }
bool TuxGridColumn::GetStoredProperties(TStrings* Names) { return TuxCustomGridTableItem::GetStoredProperties(Names); }
void TuxGridColumn::GetStoredPropertyValue(const AnsiString& Name, Variant& Value) {
  TuxCustomGridTableItem::GetStoredPropertyValue(Name, Value);
}
void TuxGridColumn::SetStoredPropertyValue(const AnsiString& Name, const Variant& Value) {
  TuxCustomGridTableItem::SetStoredPropertyValue(Name, Value);
}
void TuxGridColumn::CreateSubClasses() { TuxCustomGridTableItem::CreateSubClasses(); }
void TuxGridColumn::DestroySubClasses() { TuxCustomGridTableItem::DestroySubClasses(); }
void TuxGridColumn::BestFitApplied(bool) {}
int TuxGridColumn::CalculateBestFitWidth() { return 0; }
bool TuxGridColumn::CanEdit() { return TuxCustomGridTableItem::CanEdit(); }
bool TuxGridColumn::CanHorzSize() { return TuxCustomGridTableItem::CanHorzSize(); }
void TuxGridColumn::ForceWidth(int Value) { TuxCustomGridTableItem::ForceWidth(Value); }
bool TuxGridColumn::IsWidthLocked() { return TuxCustomGridTableItem::IsWidthLocked(); }
bool TuxGridColumn::GetHidden() { return TuxCustomGridTableItem::GetHidden(); }
bool TuxGridColumn::GetVisible() { return TuxCustomGridTableItem::GetVisible(); }
bool TuxGridColumn::GetCellMultiLine() { return false; }
bool TuxGridColumn::HasFixedWidth() { return false; }
void TuxGridColumn::Focus() { TuxCustomGridTableItem::Focus(); }
void TuxGridColumn::HeaderGlyphChanged(TObject*) { Changed(vcLayout); }
