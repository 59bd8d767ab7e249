/*
 * Implements the columns of a table view: their options, styles, summaries, header glyph,
 * grouping, widths and the comparison behind cell merging. Setters ignore an unchanged value and
 * otherwise report vcLayout when the arrangement of cells may change, or vcProperty for handlers
 * that affect only drawing, styles or clicks. Much of the state lives elsewhere: summaries in the
 * data controller, the selection in the table controller, default header and footer styles in the
 * view. Best fitting measures the cells, header and footers, caps the result and passes it to
 * ForceWidth. The last function registers the published properties.
 */
#include "grid/uxgridcolumns.h"

#include <algorithm>

#include "framework/uxgraphics.h"
#include "framework/uxtimers.h"
#include "grid/uxgridtablecontroller.h"
#include "grid/uxgridtablectl.h"

namespace {

// A stored integer; False when the value is not one.
bool ColumnStoredInt(const Variant& V, int& Result) {
  // The conversion throws for a value that is not a number. Catching it here lets a bad stored
  // value be skipped while the rest is restored, and Result keeps what it held before.
  try {
    Result = V.AsInteger();
    return true;
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

// ===========================================================================
// column options

void TuxGridColumnOptions::Assign(TPersistent* Source) {
  // A source of another class skips this block but still reaches the inherited Assign, which
  // handles the common options.
  if (auto* S = dynamic_cast<TuxGridColumnOptions*>(Source)) {
    SetCellMerging(S->CellMerging());
    SetHorzSizing(S->HorzSizing());
  }
  TuxCustomGridTableItemOptions::Assign(Source);
}

void TuxGridColumnOptions::SetCellMerging(bool Value) {
  if (Value == FCellMerging) return;
  FCellMerging = Value;
  // Merging changes which cells are laid out, and through CanEdit also whether the column can be
  // edited.
  Changed(vcLayout);
}

void TuxGridColumnOptions::SetHorzSizing(bool Value) {
  if (Value == FHorzSizing) return;
  FHorzSizing = Value;
  Changed(vcLayout);
}

// ===========================================================================
// column styles

TuxGridColumn* TuxGridColumnStyles::Column() const { return static_cast<TuxGridColumn*>(Item()); }

void TuxGridColumnStyles::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TuxGridColumnStyles*>(Source)) {
    SetValue(Footer, S->GetValue(Footer));
    SetValue(Header, S->GetValue(Header));
    SetOnGetFooterStyle(S->OnGetFooterStyle());
    SetOnGetFooterStyleEx(S->OnGetFooterStyleEx());
    SetOnGetHeaderStyle(S->OnGetHeaderStyle());
  }
  TuxCustomGridTableItemStyles::Assign(Source);
}

// Header and footer defaults come from the view's styles; any other index, or a column without a
// view, falls to the inherited defaults. For Footer, Data must be nil or point to a
// TuxGridRowFooterPos, because the cast is unchecked. Nil stands for no particular row and becomes
// row nil with level 0.
void TuxGridColumnStyles::GetDefaultViewParams(int Index, void* Data, TuxPaintParams& Params) {
  TuxGridTableView* V = Column() ? Column()->GridView() : nullptr;
  if (V && Index == Footer) {
    auto* Pos = static_cast<TuxGridRowFooterPos*>(Data);
    V->Styles()->GetFooterParams(Pos ? Pos->Row : nullptr, Column(), Pos ? Pos->Level : 0, Params);
  } else if (V && Index == Header) {
    V->Styles()->GetHeaderParams(Column(), Params);
  } else {
    TuxCustomGridTableItemStyles::GetDefaultViewParams(Index, Data, Params);
  }
}

// Needs a column, since Column() is used without a check. The simple handler runs first and the Ex
// handler second on the same Style, so the Ex handler sees the first choice and can replace it.
void TuxGridColumnStyles::GetFooterParams(TuxCustomGridRow* ARow, int ALevel, TuxPaintParams& AParams) {
  TuxStyle* Style = nullptr;
  TuxGridTableView* V = Column()->GridView();
  if (FOnGetFooterStyle) FOnGetFooterStyle(V, ARow, Column(), Style);
  if (FOnGetFooterStyleEx) FOnGetFooterStyleEx(V, ARow, Column(), ALevel, Style);
  // Packs the row and level into the form GetDefaultViewParams expects as Data. It lives on the
  // stack, so the pointer is valid only during the call below.
  TuxGridRowFooterPos Pos(ARow, ALevel);
  GetViewParams(Footer, &Pos, Style, AParams);
}

void TuxGridColumnStyles::GetHeaderParams(TuxPaintParams& AParams) {
  TuxStyle* Style = nullptr;
  if (FOnGetHeaderStyle) FOnGetHeaderStyle(Column()->GridView(), Column(), Style);
  GetViewParams(Header, nullptr, Style, AParams);
}

template <class E>
void TuxGridColumnStyles::SetStyleEvent(E& Field, const E& Value) {
  // Assigning the same handler again causes no notification. The column may be nil, in which case
  // the handler is stored and nobody is told.
  if (Field == Value) return;
  Field = Value;
  if (Column()) Column()->Changed(vcProperty);
}

void TuxGridColumnStyles::SetOnGetFooterStyle(const TuxGridGetCellStyleEvent& Value) {
  SetStyleEvent(FOnGetFooterStyle, Value);
}
void TuxGridColumnStyles::SetOnGetFooterStyleEx(const TuxGridGetFooterStyleExEvent& Value) {
  SetStyleEvent(FOnGetFooterStyleEx, Value);
}
void TuxGridColumnStyles::SetOnGetHeaderStyle(const TuxGridGetHeaderStyleEvent& Value) {
  SetStyleEvent(FOnGetHeaderStyle, Value);
}

// ===========================================================================
// column summary

namespace {
// Indexed by summary slot. Slots 0 and 1 share the position spFooter but use different
// collections, while slots 1 and 2 share a collection and differ only in position; see
// SummaryItems.
constexpr TuxSummaryPosition kSummaryPositions[3] = {spFooter, spFooter, spGroup};
}

// The summaries are kept by the data controller, not by the column. Without an item, a controller
// or its summary the result is nil, which the getters turn into an empty format or skNone and the
// setters into doing nothing.
TuxDataSummaryItems* TuxGridColumnSummary::SummaryItems(int Index) const {
  TuxCustomDataController* DC = Item() ? Item()->DataController() : nullptr;
  if (!DC || !DC->Summary()) return nullptr;
  // Slot 0 is the footer of the whole view. Slots 1 and 2 both use the default group summary
  // items.
  if (Index == 0) return DC->Summary()->FooterSummaryItems();
  return DC->Summary()->DefaultGroupSummaryItems();
}

AnsiString TuxGridColumnSummary::GetFormat(int Index) const {
  TuxDataSummaryItems* Items = SummaryItems(Index);
  // An index below 0 cannot identify the column's entry in the collection, so it reads as having
  // no format. Item() is not nil here, because SummaryItems would have returned nil.
  return Items && Item()->Index() >= 0 ? Items->GetItemFormat(Item()->Index(), kSummaryPositions[Index])
                                       : AnsiString();
}

void TuxGridColumnSummary::SetFormat(int Index, const AnsiString& Value) {
  if (TuxDataSummaryItems* Items = SummaryItems(Index); Items && Item()->Index() >= 0)
    Items->SetItemFormat(Item()->Index(), kSummaryPositions[Index], Value);
}

TuxSummaryKind TuxGridColumnSummary::GetKind(int Index) const {
  TuxDataSummaryItems* Items = SummaryItems(Index);
  return Items && Item()->Index() >= 0 ? Items->GetItemKind(Item()->Index(), kSummaryPositions[Index]) : skNone;
}

void TuxGridColumnSummary::SetKind(int Index, TuxSummaryKind Value) {
  if (TuxDataSummaryItems* Items = SummaryItems(Index); Items && Item()->Index() >= 0)
    Items->SetItemKind(Item()->Index(), kSummaryPositions[Index], Value);
}

void TuxGridColumnSummary::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TuxGridColumnSummary*>(Source)) {
    // Copies all three slots by value from one data controller to the other. A source without a
    // controller reads as empty formats and skNone, and these overwrite the settings of this
    // column.
    for (int I = 0; I < 3; ++I) {
      SetFormat(I, S->GetFormat(I));
      SetKind(I, S->GetKind(I));
    }
  }
  TuxCustomGridTableItemCustomOptions::Assign(Source);
}

// ===========================================================================
// the column

// A column freed without BeforeDestruction still leaves the preview and the
// selection. Its own sub-objects go here: the base destructor reaches only the
// base's DestroySubClasses.
TuxGridColumn::~TuxGridColumn() {
  // The column leaves its view while it is still a whole column: moving the
  // focus off it recalculates the layout at once, and that asks every column
  // still listed about itself.
  if (TuxGridTableView* V = GridView()) V->RemoveItem(this);
  // FreeAndNil leaves nil pointers behind, so it does no harm if DestroySubClasses has already
  // freed these objects.
  FreeAndNil(FSummary);
  FreeAndNil(FHeaderGlyph);
}

void TuxGridColumn::BeforeDestruction() {
  // The view lets go of the column first, before the inherited part begins to take the item down.
  LeaveView();
  TuxCustomGridTableItem::BeforeDestruction();
}

void TuxGridColumn::LeaveView() {
  if (TuxGridTableView* V = GridView()) V->ColumnLeaving(this);
}

void TuxGridColumn::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TuxGridColumn*>(Source)) {
    if (S->FFooterAlignmentHorzAssigned) SetFooterAlignmentHorz(S->FFooterAlignmentHorz);
    FFooterAlignmentHorzAssigned = S->FFooterAlignmentHorzAssigned;
    // Copies the picture into this column's own bitmap, so the two columns never share one.
    SetHeaderGlyph(S->HeaderGlyph());
    SetHeaderGlyphAlignmentHorz(S->HeaderGlyphAlignmentHorz());
    SetHeaderGlyphAlignmentVert(S->HeaderGlyphAlignmentVert());
    SetSummary(S->Summary());
    SetOnCompareRowValuesForCellMerging(S->OnCompareRowValuesForCellMerging());
    SetOnCompareValuesForCellMerging(S->OnCompareValuesForCellMerging());
    SetOnCustomDrawFooterCell(S->OnCustomDrawFooterCell());
    SetOnCustomDrawHeader(S->OnCustomDrawHeader());
    SetOnHeaderClick(S->OnHeaderClick());
  }
  TuxCustomGridTableItem::Assign(Source);
}

TuxGridTableView* TuxGridColumn::GridView() const {
  // The cast is unchecked and relies on a column belonging to a table view only. A nil view stays
  // nil, which is why callers test the result.
  return static_cast<TuxGridTableView*>(TuxCustomGridTableItem::GridView());
}
TuxGridColumnOptions* TuxGridColumn::Options() const {
  return static_cast<TuxGridColumnOptions*>(TuxCustomGridTableItem::Options());
}
// Copies the settings and does not take over the object; the caller still owns Value. SetStyles
// works the same way.
void TuxGridColumn::SetOptions(TuxGridColumnOptions* Value) { Options()->Assign(Value); }
TuxGridColumnStyles* TuxGridColumn::Styles() const {
  return static_cast<TuxGridColumnStyles*>(TuxCustomGridTableItem::Styles());
}
void TuxGridColumn::SetStyles(TuxGridColumnStyles* Value) { Styles()->Assign(Value); }

// -- published --

TAlignment TuxGridColumn::FooterAlignmentHorz() {
  // An explicitly assigned alignment wins. Otherwise the values provider decides, and without a
  // provider the footer is left-aligned.
  if (FFooterAlignmentHorzAssigned) return FFooterAlignmentHorz;
  TuxGridItemDataBinding* B = DataBinding();
  return B && B->ValuesProvider() ? B->ValuesProvider()->GetDefaultAlignment() : taLeftJustify;
}

void TuxGridColumn::SetFooterAlignmentHorz(TAlignment Value) {
  // While loading, the provider's default may not be final, so a value read then is recorded even
  // if it equals the alignment in effect at that moment.
  const bool Loading = ComponentState().Contains(csLoading) || ComponentState().Contains(csReading) ||
                       (GridView() && GridView()->ComponentState().Contains(csLoading));
  // Outside loading, setting the value already in effect leaves the column unassigned. If the
  // provider's default is right and right is set, the footer goes on following the provider when
  // its default changes later.
  if (Value == FooterAlignmentHorz() && !Loading) return;
  FFooterAlignmentHorz = Value;
  FFooterAlignmentHorzAssigned = true;
  Changed(vcLayout);
}

// Being assigned is not enough: an assigned right alignment is written only while the default is
// something other than right.
bool TuxGridColumn::IsFooterAlignmentHorzStored() {
  if (!FFooterAlignmentHorzAssigned) return false;
  TuxGridItemDataBinding* B = DataBinding();
  const TAlignment Default = B && B->ValuesProvider() ? B->ValuesProvider()->GetDefaultAlignment() : taLeftJustify;
  return FFooterAlignmentHorz != Default;
}

// Needs no Changed call: assigning to the bitmap fires its OnChange, which leads to
// HeaderGlyphChanged.
void TuxGridColumn::SetHeaderGlyph(TBitmap* Value) { FHeaderGlyph->Assign(Value); }

void TuxGridColumn::SetHeaderGlyphAlignmentHorz(TAlignment Value) {
  if (Value == FHeaderGlyphAlignmentHorz) return;
  FHeaderGlyphAlignmentHorz = Value;
  Changed(vcLayout);
}

void TuxGridColumn::SetHeaderGlyphAlignmentVert(TuxAlignmentVert Value) {
  if (Value == FHeaderGlyphAlignmentVert) return;
  FHeaderGlyphAlignmentVert = Value;
  Changed(vcLayout);
}

// The preview column reports itself hidden and not visible whatever its own settings are, so
// writing those values would record its role and not the user's choice.
bool TuxGridColumn::IsVisibilityStored() { return !IsPreview(); }

void TuxGridColumn::SetOnCompareRowValuesForCellMerging(const TuxGridColumnCompareRowValuesEvent& Value) {
  if (Value == FOnCompareRowValuesForCellMerging) return;
  FOnCompareRowValuesForCellMerging = Value;
  // The handler decides which neighbouring cells join, so the layout has to be made again. The
  // custom draw handlers below report only vcProperty.
  Changed(vcLayout);
}
void TuxGridColumn::SetOnCompareValuesForCellMerging(const TuxGridColumnCompareValuesEvent& Value) {
  if (Value == FOnCompareValuesForCellMerging) return;
  FOnCompareValuesForCellMerging = Value;
  Changed(vcLayout);
}
void TuxGridColumn::SetOnCustomDrawFooterCell(const TuxGridColumnCustomDrawHeaderEvent& Value) {
  if (Value == FOnCustomDrawFooterCell) return;
  FOnCustomDrawFooterCell = Value;
  Changed(vcProperty);
}
void TuxGridColumn::SetOnCustomDrawHeader(const TuxGridColumnCustomDrawHeaderEvent& Value) {
  if (Value == FOnCustomDrawHeader) return;
  FOnCustomDrawHeader = Value;
  Changed(vcProperty);
}
void TuxGridColumn::SetOnHeaderClick(const TNotifyEvent& Value) {
  if (Value == FOnHeaderClick) return;
  FOnHeaderClick = Value;
  Changed(vcProperty);
}

void TuxGridColumn::SetSelected(bool Value) {
  if (Value == FSelected) return;
  auto* C = dynamic_cast<TuxGridTableController*>(Controller());
  if (!C) {
    // Without a table controller there is no list of selected columns to keep in step, so the flag
    // is set directly.
    FSelected = Value;
    return;
  }
  // The controller's list of selected columns keeps the flag.
  if (Value)
    C->AddSelectedColumn(this);
  else
    C->RemoveSelectedColumn(this);
}

// -- operations --

bool TuxGridColumn::CanCellMerging() { return Options()->CellMerging() && GridView() && GridView()->AllowsCellMerging(); }

bool TuxGridColumn::IsMostLeft() { return VisibleIndex() == 0; }

bool TuxGridColumn::IsMostRight() {
  // The test for 0 or more matters when no column is visible: the count minus 1 is then -1, which
  // would match a column whose visible index is -1.
  return GridView() && VisibleIndex() >= 0 && VisibleIndex() == GridView()->VisibleColumnCount() - 1;
}

bool TuxGridColumn::CanHideOnGrouping() { return GridView() && GridView()->OptionsCustomize()->ColumnHidingOnGrouping(); }

void TuxGridColumn::DoCustomDrawFooterCell(TuxCanvas* ACanvas, TuxGridColumnHeaderViewInfo* AViewInfo, bool& ADone) {
  if (FOnCustomDrawFooterCell) FOnCustomDrawFooterCell(GridView(), ACanvas, AViewInfo, ADone);
}

void TuxGridColumn::DoCustomDrawHeader(TuxCanvas* ACanvas, TuxGridColumnHeaderViewInfo* AViewInfo, bool& ADone) {
  if (FOnCustomDrawHeader) FOnCustomDrawHeader(GridView(), ACanvas, AViewInfo, ADone);
}

void TuxGridColumn::DoHeaderClick() {
  // The column's own handler runs before the view's. The view is looked up again afterwards, so a
  // handler that takes the column out of its view is tolerated.
  if (FOnHeaderClick) FOnHeaderClick(this);
  if (GridView()) GridView()->DoColumnHeaderClick(this);
}

// Turns the widths the headers have on screen into the columns' own widths. It does nothing unless
// the view uses automatic widths.
void TuxGridColumn::AssignColumnWidthsOnAutoWidth() {
  TuxGridTableView* V = GridView();
  if (!V || !V->OptionsView()->ColumnAutoWidth()) return;
  // The update lock holds back the effect of the single width changes until all columns are done.
  // TuxFinally releases it on leaving the method, also after an exception.
  V->BeginUpdate();
  TuxFinally Done([V] { V->EndUpdate(); });
  for (int I = 0; I < V->VisibleColumnCount(); ++I) {
    TuxGridColumn* C = V->VisibleColumns(I);
    const int W = uxGridTableColumnHeaderWidth(V, C);
    // A result of 0 or less is no usable width, so such a column keeps the width it has.
    if (W > 0) C->SetWidth(W);
  }
}

// A Value of -1 ungroups the column. It is shown again only if the caller asks for it,
// ShowOnUngrouping allows it, it was visible before grouping and it is not visible now. Any other
// value groups it and hides it when both the view and the column permit that.
void TuxGridColumn::ChangeGroupIndex(int Value, bool ShowWhenUngrouped) {
  if (!CanGroup()) return;
  SetGroupIndex(Value);
  if (Value == -1) {
    if (ShowWhenUngrouped && ShowOnUngrouping() && WasVisibleBeforeGrouping() && !Visible()) SetVisible(true);
  } else if (CanHideOnGrouping() && CanHide()) {
    SetVisible(false);
  }
}

bool TuxGridColumn::CompareValuesForCellMerging(TuxGridDataRow* ARow1, TuxCustomEditProperties* AProperties1,
                                                const Variant& AValue1, TuxGridDataRow* ARow2,
                                                TuxCustomEditProperties* AProperties2, const Variant& AValue2) {
  // Values can be equal by default only if both cells use the very same properties object, which
  // then compares them as displayed. Missing or different properties count as unequal.
  bool Equal = AProperties1 && AProperties1 == AProperties2 && AProperties1->CompareDisplayValues(AValue1, AValue2);
  // Both handlers receive the result so far and may change it. The row handler runs last, so it
  // has the final word.
  if (FOnCompareValuesForCellMerging)
    FOnCompareValuesForCellMerging(this, AProperties1, AValue1, AProperties2, AValue2, Equal);
  if (FOnCompareRowValuesForCellMerging)
    FOnCompareRowValuesForCellMerging(this, ARow1, AProperties1, AValue1, ARow2, AProperties2, AValue2, Equal);
  return Equal;
}

bool TuxGridColumn::IsPreview() { return GridView() && GridView()->Preview() && GridView()->Preview()->Column() == this; }

// -- overrides of the item --

bool TuxGridColumn::GetStoredProperties(TStrings* Names) {
  // Names added here must also be handled by GetStoredPropertyValue and SetStoredPropertyValue
  // below, or they would fall through to the inherited versions.
  Names->Add("GroupIndex");
  Names->Add("Width");
  return TuxCustomGridTableItem::GetStoredProperties(Names);
}

void TuxGridColumn::GetStoredPropertyValue(const AnsiString& Name, Variant& Value) {
  if (Name == "GroupIndex")
    Value = GroupIndex();
  else if (Name == "Width")
    Value = Width();
  else if (Name == "Visible")
    Value = TuxCustomGridTableItem::GetVisible();  // the own value, also of the preview column
  else
    TuxCustomGridTableItem::GetStoredPropertyValue(Name, Value);
}

void TuxGridColumn::SetStoredPropertyValue(const AnsiString& Name, const Variant& Value) {
  int N = 0;
  if (Name == "GroupIndex") {
    // Accepts -1 up to the column count minus 1: with 5 columns, -1 to 4. Without a view the count
    // is taken as 0 and only -1 passes. Anything else is ignored and the current grouping stays.
    if (ColumnStoredInt(Value, N) && N >= -1 && N < (GridView() ? GridView()->ColumnCount() : 0)) SetGroupIndex(N);
  } else if (Name == "Width") {
    if (ColumnStoredInt(Value, N)) SetWidth(N);
  } else {
    TuxCustomGridTableItem::SetStoredPropertyValue(Name, Value);
  }
}

void TuxGridColumn::CreateSubClasses() {
  TuxCustomGridTableItem::CreateSubClasses();
  FHeaderGlyph = new TBitmap;
  // Connects the glyph to the layout: any later change to the bitmap, also one made directly on
  // it, reports vcLayout.
  FHeaderGlyph->OnChange = TNotifyEvent(this, &TuxGridColumn::HeaderGlyphChanged);
  // The class comes from GetSummaryClass, so a derived column can supply its own summary type.
  FSummary = static_cast<TuxGridColumnSummary*>(GetSummaryClass()->Create(this));
}

// Takes the objects down in the reverse order of CreateSubClasses, with the inherited ones last.
void TuxGridColumn::DestroySubClasses() {
  FreeAndNil(FSummary);
  FreeAndNil(FHeaderGlyph);
  TuxCustomGridTableItem::DestroySubClasses();
}

void TuxGridColumn::HeaderGlyphChanged(TObject*) { Changed(vcLayout); }

void TuxGridColumn::BestFitApplied(bool FireEvents) {
  if (FireEvents && GridView()) GridView()->DoColumnSizeChanged(this);
}

// The qualified call bypasses the override below. An ordinary virtual call would come back to
// CalculateBestFitWidth, which calls this method, and never end.
int TuxGridColumn::CalculateCellsBestFitWidth() { return TuxCustomGridTableItem::CalculateBestFitWidth(); }

// The result is the widest of the visible parts. With cells of 80, both kinds of grid lines, a
// header needing 95 and a footer needing 60, the cells make 81 and the result is 95.
int TuxGridColumn::CalculateBestFitWidth() {
  TuxGridTableView* V = GridView();
  if (!V) return Width();
  int W = CalculateCellsBestFitWidth();
  // One grid line for each vertical border of the column's cells.
  const TuxGridLines Lines = V->OptionsView()->GridLines();
  // With horizontal lines only, just the rightmost column gets the extra unit; with vertical lines
  // every column does.
  if (Lines == glBoth || Lines == glVertical || (Lines == glHorizontal && IsMostRight())) W += 1;
  // Header and footers count only for a visible column in a visible view; otherwise the cells
  // alone decide.
  if (Visible() && V->IsVisible()) {
    if (V->OptionsView()->Header()) W = std::max(W, uxGridTableColumnHeaderBestFitWidth(V, this));
    if (V->OptionsView()->Footer()) W = std::max(W, uxGridTableColumnFooterBestFitWidth(V, this));
    W = std::max(W, uxGridTableColumnGroupFootersBestFitWidth(V, this));
  }
  return W;
}

int TuxGridColumn::GetBestFitWidth() {
  const int W = CalculateBestFitWidth();
  // A maximum of 0 means no limit: a fit of 95 stays 95, while a maximum of 60 cuts it to 60.
  return BestFitMaxWidth() > 0 ? std::min(W, BestFitMaxWidth()) : W;
}

void TuxGridColumn::ApplyBestFit(bool CheckSizingAbility, bool FireEvents) {
  TuxGridTableView* V = GridView();
  if (!V || V->IsPattern() || (CheckSizingAbility && !CanHorzSize())) return;
  // Measuring every cell may take a while.
  ShowHourglassCursor();
  TuxFinally Hide([] { HideHourglassCursor(); });
  // Declared after Hide, so it runs first on the way out: the size event fires after the new width
  // is set and while the hourglass cursor is still shown. Both also run when an exception leaves
  // the method.
  TuxFinally Applied([this, FireEvents] { BestFitApplied(FireEvents); });
  ForceWidth(GetBestFitWidth());
  Changed(vcSize);
}

// A merged cell stands for several rows at once, so a column that merges cells cannot be edited.
bool TuxGridColumn::CanEdit() { return TuxCustomGridTableItem::CanEdit() && !CanCellMerging(); }

bool TuxGridColumn::CanHorzSize() {
  return TuxCustomGridTableItem::CanHorzSize() && GridView() && GridView()->OptionsCustomize()->ColumnHorzSizing();
}

void TuxGridColumn::ForceWidth(int Value) {
  // With automatic widths, this first makes the widths on screen the starting point for the
  // change. The second call below then records how the view has distributed the space afterwards.
  AssignColumnWidthsOnAutoWidth();
  TuxCustomGridTableItem::ForceWidth(Value);
  AssignColumnWidthsOnAutoWidth();
  Changed(vcSize);
}

bool TuxGridColumn::IsWidthLocked() {
  if (TuxCustomGridTableItem::IsWidthLocked()) return true;
  auto* C = dynamic_cast<TuxGridTableController*>(Controller());
  // While a width is forced, the columns left of it keep theirs (unless it is the last).
  return C && C->ForcingWidthItem && C->IsItemBeforeReference(this);
}

// The preview role only overlays the column's own setting, which stays untouched and applies again
// once the column is no longer the preview.
bool TuxGridColumn::GetHidden() { return TuxCustomGridTableItem::GetHidden() || IsPreview(); }

bool TuxGridColumn::GetVisible() { return TuxCustomGridTableItem::GetVisible() && !IsPreview(); }

bool TuxGridColumn::GetCellMultiLine() { return GridView() && GridView()->OptionsView()->DataRowHeight() != 0; }

// Switching HorzSizing off is what fixes the width. Without options the column counts as not
// fixed.
bool TuxGridColumn::HasFixedWidth() { return Options() && !Options()->HorzSizing(); }

void TuxGridColumn::Focus() {
  auto* C = dynamic_cast<TuxGridTableController*>(Controller());
  // Compared before the inherited Focus moves the focus. A column that already has it keeps the
  // present selection and anchor.
  if (C && C->FocusedItem() != this) {
    TuxGridTableView* V = GridView();
    V->BeginUpdate();
    TuxFinally Done([V] { V->EndUpdate(); });
    // Clearing has to come first, or it would remove the column that is selected next. The update
    // lock ends with this block, before the inherited Focus runs.
    C->ClearSelectedColumns();
    SetSelected(true);
    C->SetAnchorColumn(this);
  }
  TuxCustomGridTableItem::Focus();
}

// ===========================================================================
// registration

void uxGridRegisterColumnProperties() {
  RegisterProps<TuxGridColumnOptions>([](TPropBuilder<TuxGridColumnOptions>& p) {
    using O = TuxGridColumnOptions;
    // The value given to Default has to match the property's initial value: streaming of this kind
    // leaves out a value equal to its default, so a mismatch would lose a setting on reload.
    p.Prop("CellMerging", &O::CellMerging, &O::SetCellMerging).Default(false);
    p.Prop("Grouping", &O::Grouping, &O::SetGrouping).Default(true);
    p.Prop("HorzSizing", &O::HorzSizing, &O::SetHorzSizing).Default(true);
    p.Prop("Moving", &O::Moving, &O::SetMoving).Default(true);
    p.Prop("SortByDisplayText", &O::SortByDisplayText, &O::SetSortByDisplayText).Default(isbtDefault);
    p.Prop("Sorting", &O::Sorting, &O::SetSorting).Default(true);
  });
  RegisterProps<TuxGridColumnStyles>([](TPropBuilder<TuxGridColumnStyles>& p) {
    using S = TuxGridColumnStyles;
    // Builds one style property per slot. Index is captured by value because the accessors are
    // used long after this helper has returned.
    auto Slot = [&p](const char* Name, int Index) {
      p.Prop(
          Name, [Index](S* O) { return dynamic_cast<TuxStyle*>(O->GetValue(Index)); },
          [Index](S* O, TuxStyle* V) { O->SetValue(Index, V); });
    };
    Slot("Content", S::Content);
    Slot("Footer", S::Footer);
    Slot("Header", S::Header);
    p.Prop("OnGetContentStyle", &S::OnGetContentStyle, &S::SetOnGetContentStyle);
    p.Prop("OnGetFooterStyle", &S::OnGetFooterStyle, &S::SetOnGetFooterStyle);
    p.Prop("OnGetFooterStyleEx", &S::OnGetFooterStyleEx, &S::SetOnGetFooterStyleEx);
    p.Prop("OnGetHeaderStyle", &S::OnGetHeaderStyle, &S::SetOnGetHeaderStyle);
  });
  RegisterProps<TuxGridColumnSummary>([](TPropBuilder<TuxGridColumnSummary>& p) {
    using S = TuxGridColumnSummary;
    // The six summary properties only give access to the data controller's summary items, so the
    // column does not write them itself.
    p.Prop("FooterKind", &S::FooterKind, &S::SetFooterKind).Stored(false);
    p.Prop("FooterFormat", &S::FooterFormat, &S::SetFooterFormat).Stored(false);
    p.Prop("GroupFooterKind", &S::GroupFooterKind, &S::SetGroupFooterKind).Stored(false);
    p.Prop("GroupFooterFormat", &S::GroupFooterFormat, &S::SetGroupFooterFormat).Stored(false);
    p.Prop("GroupKind", &S::GroupKind, &S::SetGroupKind).Stored(false);
    p.Prop("GroupFormat", &S::GroupFormat, &S::SetGroupFormat).Stored(false);
  });
  RegisterProps<TuxGridColumn>([](TPropBuilder<TuxGridColumn>& p) {
    using C = TuxGridColumn;
    // Shared by Hidden and Visible, so that both are left out for the preview column.
    auto VisibilityStored = [](TObject* O) { return static_cast<C*>(O)->IsVisibilityStored(); };
    p.Prop("BestFitMaxWidth", &C::BestFitMaxWidth, &C::SetBestFitMaxWidth).Default(0);
    // Has no fixed default because the default depends on the data binding; the Stored function
    // compares with it at the time of writing.
    p.Prop("FooterAlignmentHorz", &C::FooterAlignmentHorz, &C::SetFooterAlignmentHorz)
        .Stored(&C::IsFooterAlignmentHorzStored);
    p.Prop("GroupIndex", &C::GroupIndex, &C::SetGroupIndex).Default(-1);
    p.Prop("HeaderAlignmentHorz", &C::HeaderAlignmentHorz, &C::SetHeaderAlignmentHorz)
        .Stored(&C::IsHeaderAlignmentHorzStored);
    p.Prop("HeaderAlignmentVert", &C::HeaderAlignmentVert, &C::SetHeaderAlignmentVert)
        .Stored(&C::IsHeaderAlignmentVertStored);
    // An empty bitmap carries no information, so it is not written.
    p.Prop("HeaderGlyph", &C::HeaderGlyph, &C::SetHeaderGlyph).Stored([](TObject* O) {
      return !static_cast<C*>(O)->HeaderGlyph()->Empty();
    });
    p.Prop("HeaderGlyphAlignmentHorz", &C::HeaderGlyphAlignmentHorz, &C::SetHeaderGlyphAlignmentHorz)
        .Default(taLeftJustify);
    p.Prop("HeaderGlyphAlignmentVert", &C::HeaderGlyphAlignmentVert, &C::SetHeaderGlyphAlignmentVert)
        .Default(vaCenter);
    p.Prop("Hidden", &C::Hidden, &C::SetHidden).Default(false).Stored(VisibilityStored);
    p.Prop("MinWidth", &C::MinWidth, &C::SetMinWidth).Default(20);
    p.Prop("Options", &C::Options, &C::SetOptions);
    p.Prop("SortIndex", &C::SortIndex, &C::SetSortIndex).Default(-1);
    p.Prop("SortOrder", &C::SortOrder, &C::SetSortOrder).Stored(&C::IsSortOrderStored);
    p.Prop("Styles", &C::Styles, &C::SetStyles);
    p.Prop("Summary", &C::Summary, &C::SetSummary);
    // Always written (also when True), except for the preview column.
    p.Prop("Visible", &C::Visible, &C::SetVisible).Stored(VisibilityStored);
    p.Prop("Width", &C::Width, &C::SetWidth).Stored(&C::IsWidthStored);
    p.Prop("OnCompareRowValuesForCellMerging", &C::OnCompareRowValuesForCellMerging,
           &C::SetOnCompareRowValuesForCellMerging);
    p.Prop("OnCompareValuesForCellMerging", &C::OnCompareValuesForCellMerging, &C::SetOnCompareValuesForCellMerging);
    p.Prop("OnCustomDrawFooterCell", &C::OnCustomDrawFooterCell, &C::SetOnCustomDrawFooterCell);
    p.Prop("OnCustomDrawHeader", &C::OnCustomDrawHeader, &C::SetOnCustomDrawHeader);
    p.Prop("OnGetFilterDisplayText", &C::OnGetFilterDisplayText, &C::SetOnGetFilterDisplayText);
    p.Prop("OnGetFilterValues", &C::OnGetFilterValues, &C::SetOnGetFilterValues);
    p.Prop("OnHeaderClick", &C::OnHeaderClick, &C::SetOnHeaderClick);
  });
}
