#include "grid/uxgridtableview.h"

#include <algorithm>

#include "framework/uxoffice11.h"
#include "framework/uxpainters.h"
#include "framework/uxstorage.h"
#include "grid/uxgridcolumns.h"
#include "grid/uxgridtablecontroller.h"
#include "grid/uxgridtablectl.h"
#include "platform/classes/classes.h"

namespace {

TuxGridTableView* TableViewOf(TuxCustomGridView* View) { return dynamic_cast<TuxGridTableView*>(View); }

}  // namespace

// ===========================================================================
// view options

TuxGridTableOptionsView::TuxGridTableOptionsView(TuxCustomGridView* AGridView)
    : TuxCustomGridTableOptionsView(AGridView) {}

TuxGridTableView* TuxGridTableOptionsView::TableView() const { return TableViewOf(GridView()); }

void TuxGridTableOptionsView::Assign(TPersistent* Source) {
  TuxCustomGridTableOptionsView::Assign(Source);
}

void TuxGridTableOptionsView::SetColumnAutoWidth(bool Value) {}
void TuxGridTableOptionsView::SetDataRowHeight(int Value) {}
void TuxGridTableOptionsView::SetExpandButtonsForEmptyDetails(bool Value) {}
void TuxGridTableOptionsView::SetFooter(bool Value) {}
void TuxGridTableOptionsView::SetFooterAutoHeight(bool Value) {}
void TuxGridTableOptionsView::SetGridLineColor(TColor Value) {}
void TuxGridTableOptionsView::SetGridLines(TuxGridLines Value) {}
void TuxGridTableOptionsView::SetGroupByBox(bool Value) {}
void TuxGridTableOptionsView::SetGroupFooters(TuxGridGroupFootersMode Value) {}
void TuxGridTableOptionsView::SetGroupRowHeight(int Value) {}
void TuxGridTableOptionsView::SetGroupRowStyle(TuxGridGroupRowStyle Value) {}
void TuxGridTableOptionsView::SetHeader(bool Value) {}
void TuxGridTableOptionsView::SetHeaderHeight(int Value) {}
void TuxGridTableOptionsView::SetIndicator(bool Value) {}
void TuxGridTableOptionsView::SetIndicatorWidth(int Value) {}
void TuxGridTableOptionsView::SetNewItemRow(bool Value) {}
void TuxGridTableOptionsView::SetNewItemRowInfoText(const AnsiString& Value) {}
bool TuxGridTableOptionsView::IsNewItemRowInfoTextStored() const { return false; }
void TuxGridTableOptionsView::SetNewItemRowSeparatorColor(TColor Value) {}
void TuxGridTableOptionsView::SetNewItemRowSeparatorWidth(int Value) {}
void TuxGridTableOptionsView::SetRowSeparatorColor(TColor Value) {}
void TuxGridTableOptionsView::SetRowSeparatorWidth(int Value) {}
TColor TuxGridTableOptionsView::GetGridLineColor() const { return FGridLineColor; }
TColor TuxGridTableOptionsView::GetNewItemRowSeparatorColor() const { return FNewItemRowSeparatorColor; }
TColor TuxGridTableOptionsView::GetRowSeparatorColor() const { return FRowSeparatorColor; }

// ===========================================================================
// behavior, customize, selection options

void TuxGridTableOptionsBehavior::Assign(TPersistent* Source) { TuxCustomGridTableOptionsBehavior::Assign(Source); }
void TuxGridTableOptionsBehavior::SetColumnHeaderHints(bool Value) {}
void TuxGridTableOptionsBehavior::SetCopyPreviewToClipboard(bool Value) {}
void TuxGridTableOptionsBehavior::SetExpandMasterRowOnDblClick(bool Value) {}

TuxGridTableView* TuxGridTableOptionsCustomize::TableView() const { return TableViewOf(GridView()); }
void TuxGridTableOptionsCustomize::Assign(TPersistent* Source) { TuxCustomGridTableOptionsCustomize::Assign(Source); }
void TuxGridTableOptionsCustomize::SetColumnHidingOnGrouping(bool Value) {}
void TuxGridTableOptionsCustomize::SetColumnHorzSizing(bool Value) {}
void TuxGridTableOptionsCustomize::SetDataRowSizing(bool Value) {}
void TuxGridTableOptionsCustomize::SetGroupBySorting(bool Value) {}
void TuxGridTableOptionsCustomize::SetGroupRowSizing(bool Value) {}

void TuxGridTableOptionsSelection::Assign(TPersistent* Source) { TuxCustomGridTableOptionsSelection::Assign(Source); }
void TuxGridTableOptionsSelection::SetCellMultiSelect(bool Value) {}

// ===========================================================================
// preview

TuxGridTableView* TuxGridPreview::TableView() const { return TableViewOf(GridView()); }
void TuxGridPreview::Assign(TPersistent* Source) { TuxCustomGridOptions::Assign(Source); }
void TuxGridPreview::PropertyChanged() { Changed(FVisible ? vcSize : vcProperty); }
void TuxGridPreview::SetAutoHeight(bool Value) {}
void TuxGridPreview::SetColumn(TuxGridColumn* Value) {}
void TuxGridPreview::SetLeftIndent(int Value) {}
void TuxGridPreview::SetMaxLineCount(int Value) {}
void TuxGridPreview::SetPlace(TuxGridPreviewPlace Value) {}
void TuxGridPreview::SetRightIndent(int Value) {}
void TuxGridPreview::SetVisible(bool Value) {}

// ===========================================================================
// background bitmaps and styles

void TuxGridTableBackgroundBitmaps::Assign(TPersistent* Source) { TuxCustomGridBackgroundBitmaps::Assign(Source); }
int TuxGridTableBackgroundBitmaps::GetBitmapStyleIndex(int Index) {
  return TuxCustomGridBackgroundBitmaps::GetBitmapStyleIndex(Index);
}

TuxGridTableView* TuxGridTableViewStyles::TableView() const { return TableViewOf(GetGridView()); }
void TuxGridTableViewStyles::Assign(TPersistent* Source) { TuxCustomGridViewStyles::Assign(Source); }
void TuxGridTableViewStyles::GetDefaultViewParams(int Index, void* Data, TuxPaintParams& Params) {
  TuxCustomGridViewStyles::GetDefaultViewParams(Index, Data, Params);
}
void TuxGridTableViewStyles::GetFooterParams(TuxCustomGridRow*, TuxGridColumn*, int, TuxPaintParams&) {}
void TuxGridTableViewStyles::GetGroupParams(TuxCustomGridRecord*, int, TuxPaintParams&) {}
void TuxGridTableViewStyles::GetHeaderParams(TuxGridColumn*, TuxPaintParams&) {}
void TuxGridTableViewStyles::GetPreviewParams(TuxCustomGridRecord*, TuxCustomGridTableItem*, TuxPaintParams&) {}
void TuxGridTableViewStyles::GetContentParams(TuxCustomGridRecord*, TuxCustomGridTableItem*, TuxPaintParams&) {}
void TuxGridTableViewStyles::SetOnGetFooterStyle(const TuxGridGetCellStyleEvent& Value) {}
void TuxGridTableViewStyles::SetOnGetFooterStyleEx(const TuxGridGetFooterStyleExEvent& Value) {}
void TuxGridTableViewStyles::SetOnGetGroupStyle(const TuxGridGetGroupStyleEvent& Value) {}
void TuxGridTableViewStyles::SetOnGetHeaderStyle(const TuxGridGetHeaderStyleEvent& Value) {}
void TuxGridTableViewStyles::SetOnGetPreviewStyle(const TuxGridGetCellStyleEvent& Value) {}

// ===========================================================================
// summaries

TuxGridColumn* TuxGridTableSummaryItem::Column() const { return dynamic_cast<TuxGridColumn*>(GetItemLink()); }
void TuxGridTableSummaryItem::SetColumn(TuxGridColumn* Value) { SetItemLink(Value); }
TuxGridTableView* TuxGridTableSummaryItem::GridView() const { return nullptr; }
bool TuxGridTableSummaryItem::GetStoredProperties(TStrings* AProperties) { return false; }
void TuxGridTableSummaryItem::GetStoredPropertyValue(const AnsiString&, Variant&) {}
void TuxGridTableSummaryItem::SetStoredPropertyValue(const AnsiString&, const Variant&) {}

TuxGridColumn* TuxGridTableSummaryGroupItemLink::Column() const {
  return dynamic_cast<TuxGridColumn*>(GetItemLink());
}
void TuxGridTableSummaryGroupItemLink::SetColumn(TuxGridColumn* Value) { SetItemLink(Value); }
TuxGridTableView* TuxGridTableSummaryGroupItemLink::GridView() const { return nullptr; }
bool TuxGridTableSummaryGroupItemLink::GetStoredProperties(TStrings*) { return false; }
void TuxGridTableSummaryGroupItemLink::GetStoredPropertyValue(const AnsiString&, Variant&) {}
void TuxGridTableSummaryGroupItemLink::SetStoredPropertyValue(const AnsiString&, const Variant&) {}

// ===========================================================================
// the view

TuxGridTableBackgroundBitmaps* TuxGridTableView::BackgroundBitmaps() const {
  return static_cast<TuxGridTableBackgroundBitmaps*>(TuxCustomGridView::BackgroundBitmaps());
}
void TuxGridTableView::SetDataController(TuxGridDataController* Value) {
  if (Value) DataController()->Assign(Value);
}
TuxGridTableFiltering* TuxGridTableView::Filtering() const {
  return static_cast<TuxGridTableFiltering*>(TuxCustomGridTableView::Filtering());
}
TuxGridTableOptionsBehavior* TuxGridTableView::OptionsBehavior() const {
  return static_cast<TuxGridTableOptionsBehavior*>(TuxCustomGridView::OptionsBehavior());
}
TuxGridTableOptionsCustomize* TuxGridTableView::OptionsCustomize() const {
  return static_cast<TuxGridTableOptionsCustomize*>(TuxCustomGridTableView::OptionsCustomize());
}
TuxGridTableOptionsData* TuxGridTableView::OptionsData() const {
  return static_cast<TuxGridTableOptionsData*>(TuxCustomGridView::OptionsData());
}
TuxGridTableOptionsSelection* TuxGridTableView::OptionsSelection() const {
  return static_cast<TuxGridTableOptionsSelection*>(TuxCustomGridView::OptionsSelection());
}
TuxGridTableOptionsView* TuxGridTableView::OptionsView() const {
  return static_cast<TuxGridTableOptionsView*>(TuxCustomGridView::OptionsView());
}
TuxGridTableViewStyles* TuxGridTableView::Styles() const {
  return static_cast<TuxGridTableViewStyles*>(TuxCustomGridView::Styles());
}
TuxGridViewData* TuxGridTableView::ViewData() const {
  return static_cast<TuxGridViewData*>(TuxCustomGridView::ViewData());
}
TuxGridColumn* TuxGridTableView::Columns(int Index) const { return static_cast<TuxGridColumn*>(Items(Index)); }
TuxGridColumn* TuxGridTableView::VisibleColumns(int Index) const {
  return static_cast<TuxGridColumn*>(VisibleItems(Index));
}
int TuxGridTableView::GroupedColumnCount() const { return 0; }
TuxGridColumn* TuxGridTableView::GroupedColumns(int) const { return nullptr; }
TuxGridColumn* TuxGridTableView::CreateColumn() { return static_cast<TuxGridColumn*>(CreateItem()); }

void TuxGridTableView::DoColumnHeaderClick(TuxGridColumn* AColumn) {
  if (FOnColumnHeaderClick) FOnColumnHeaderClick(this, AColumn);
}
void TuxGridTableView::DoColumnPosChanged(TuxGridColumn* AColumn) {
  if (FOnColumnPosChanged) FOnColumnPosChanged(this, AColumn);
}
void TuxGridTableView::DoColumnSizeChanged(TuxGridColumn* AColumn) {
  if (FOnColumnSizeChanged) FOnColumnSizeChanged(this, AColumn);
}
void TuxGridTableView::DoCustomDrawColumnHeader(TuxCanvas* ACanvas, TuxGridColumnHeaderViewInfo* AViewInfo,
                                                bool& ADone) {
  if (FOnCustomDrawColumnHeader) FOnCustomDrawColumnHeader(this, ACanvas, AViewInfo, ADone);
}
void TuxGridTableView::DoCustomDrawFooterCell(TuxCanvas* ACanvas, TuxGridColumnHeaderViewInfo* AViewInfo,
                                              bool& ADone) {
  if (FOnCustomDrawFooterCell) FOnCustomDrawFooterCell(this, ACanvas, AViewInfo, ADone);
}
void TuxGridTableView::DoCustomDrawGroupCell(TuxCanvas* ACanvas, TuxGridTableCellViewInfo* AViewInfo, bool& ADone) {
  if (FOnCustomDrawGroupCell) FOnCustomDrawGroupCell(this, ACanvas, AViewInfo, ADone);
}
void TuxGridTableView::DoCustomDrawIndicatorCell(TuxCanvas* ACanvas, TuxCustomGridIndicatorItemViewInfo* AViewInfo,
                                                 bool& ADone) {
  if (FOnCustomDrawIndicatorCell) FOnCustomDrawIndicatorCell(this, ACanvas, AViewInfo, ADone);
}
void TuxGridTableView::DoLeftPosChanged() {
  if (FOnLeftPosChanged) FOnLeftPosChanged(this);
}
bool TuxGridTableView::AllowsCellMerging() { return false; }
bool TuxGridTableView::HasCellMergingColumns() { return false; }
bool TuxGridTableView::CanOffsetHorz() { return true; }
bool TuxGridTableView::NeedsExpandButtonsCheck() { return !OptionsView()->ExpandButtonsForEmptyDetails(); }

bool TuxGridTableView::GetStoredProperties(TStrings* AProperties) {
  return TuxCustomGridTableView::GetStoredProperties(AProperties);
}
void TuxGridTableView::GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) {
  TuxCustomGridTableView::GetStoredPropertyValue(AName, AValue);
}
void TuxGridTableView::SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) {
  TuxCustomGridTableView::SetStoredPropertyValue(AName, AValue);
}
void TuxGridTableView::AssignLayout(TuxCustomGridView* Source) { TuxCustomGridTableView::AssignLayout(Source); }
AnsiString TuxGridTableView::GetLayoutCustomizationCaption() { return "Columns customization"; }
void TuxGridTableView::DetailDataChanged(TuxCustomGridView* Detail) {
  TuxCustomGridTableView::DetailDataChanged(Detail);
}
bool TuxGridTableView::LayoutAffectsSize() { return TuxCustomGridTableView::LayoutAffectsSize(); }
bool TuxGridTableView::CanOffset(int) { return true; }
void TuxGridTableView::GetItemsForClipboard(std::vector<TuxCustomGridTableItem*>& List, bool CopyAll) {
  TuxCustomGridTableView::GetItemsForClipboard(List, CopyAll);
}
bool TuxGridTableView::IsEqualHeightRecords() { return true; }
bool TuxGridTableView::IsRecordHeightDependsOnData() { return false; }
void TuxGridTableView::ItemVisibilityChanged(TuxCustomGridTableItem* Item, bool Value) {
  TuxCustomGridTableView::ItemVisibilityChanged(Item, Value);
}
bool TuxGridTableView::DrawCellSelected(TuxCustomGridRecord*, TuxCustomGridTableItem*, TuxCustomGridCellViewInfo*,
                                        bool) {
  return false;
}
TClass TuxGridTableView::GetItemClass() { return TuxGridColumn::StaticClass(); }
TClass TuxGridTableView::GetSummaryItemClass() { return TuxGridTableSummaryItem::StaticClass(); }
TClass TuxGridTableView::GetSummaryGroupItemLinkClass() { return TuxGridTableSummaryGroupItemLink::StaticClass(); }
TClass TuxGridTableView::GetPreviewClass() { return TuxGridPreview::StaticClass(); }

void TuxGridTableView::CreateOptions() {
  TuxCustomGridTableView::CreateOptions();
  FPreview = static_cast<TuxGridPreview*>(GetPreviewClass()->Create(this));
}
void TuxGridTableView::DestroyOptions() {
  FreeAndNil(FPreview);
  TuxCustomGridTableView::DestroyOptions();
}
void TuxGridTableView::AssignViewProperties(TuxCustomGridView* Source) {
  TuxCustomGridTableView::AssignViewProperties(Source);
}
TClass TuxGridTableView::GetControllerClass() { return TuxGridTableController::StaticClass(); }
TClass TuxGridTableView::GetPainterClass() { return TuxCustomGridTableView::GetPainterClass(); }
TClass TuxGridTableView::GetViewInfoClass() { return TuxCustomGridViewInfo::StaticClass(); }

// ===========================================================================
// registration

void uxGridRegisterTableViewClasses() {
  RegisterClasses({TuxGridTableView::StaticClass(), TuxGridColumn::StaticClass(),
                   TuxGridTableViewStyleSheet::StaticClass()});
  if (TuxGridRegisteredViews* R = uxGridRegisteredViews()) R->Register(TuxGridTableView::StaticClass(), "Table");
}

void uxGridUnregisterTableViewClasses() {
  if (TuxGridRegisteredViews* R = uxGridRegisteredViews()) R->Unregister(TuxGridTableView::StaticClass());
}
