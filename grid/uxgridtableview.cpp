/*
 * Implements the table view with columns, together with its options, preview, styles and summary
 * items, and registers their published properties. Option setters store a value and then call
 * Changed with a kind that says how much must be redone; views reach the shared parts through
 * typed accessors that cast what the base class created. Styles resolve from an event handler
 * through a slot to painter defaults. The preview refers to one column of the view, which must let
 * go of it when that column leaves. Settings stores use a name list, a check and a setter that go
 * together.
 */
#include "grid/uxgridtableview.h"

#include <algorithm>

#include "data/uxdataprops.h"
#include "framework/uxoffice11.h"
#include "framework/uxpainters.h"
#include "framework/uxstorage.h"
#include "grid/uxgridcolumns.h"
#include "grid/uxgridtablecontroller.h"
#include "grid/uxgridheader.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxgridtableinfo.h"
#include "grid/uxgridtablelayout.h"
#include "grid/uxgridfooter.h"
#include "grid/uxgridgrouprows.h"
#include "platform/classes/classes.h"
#include "platform/rtl/strings.h"

namespace {

// Null in gives null out, so option objects without a view can use it directly.
TuxGridTableView* TableViewOf(TuxCustomGridView* View) { return dynamic_cast<TuxGridTableView*>(View); }

}  // namespace

// ===========================================================================
// view options

namespace {
// The text the new-item row shows until another one is set.
AnsiString DefaultNewItemRowInfoText() { return uxTranslateString(Utf8ToAnsi("单击此处添加新行")); }
}  // namespace

TuxGridTableOptionsView::TuxGridTableOptionsView(TuxCustomGridView* AGridView)
    : TuxCustomGridTableOptionsView(AGridView) {}

TuxGridTableView* TuxGridTableOptionsView::TableView() const { return TableViewOf(GridView()); }

void TuxGridTableOptionsView::Assign(TPersistent* Source) {
  // Heights go through this view's own minimums, so a row height copied from a view with smaller
  // rows can come out larger here.
  if (auto* S = dynamic_cast<TuxGridTableOptionsView*>(Source)) {
    SetColumnAutoWidth(S->ColumnAutoWidth());
    SetDataRowHeight(S->DataRowHeight());
    SetExpandButtonsForEmptyDetails(S->ExpandButtonsForEmptyDetails());
    SetFooter(S->Footer());
    SetFooterAutoHeight(S->FooterAutoHeight());
    SetGridLineColor(S->GridLineColor());
    SetGridLines(S->GridLines());
    SetGroupByBox(S->GroupByBox());
    SetGroupFooters(S->GroupFooters());
    SetGroupRowHeight(S->GroupRowHeight());
    SetGroupRowStyle(S->GroupRowStyle());
    SetHeader(S->Header());
    SetHeaderHeight(S->HeaderHeight());
    SetIndicator(S->Indicator());
    SetIndicatorWidth(S->IndicatorWidth());
    SetNewItemRow(S->NewItemRow());
    // The flag is copied before the text. If the source has no text of its own, this object then
    // shows the default too, the setter below finds nothing to change and the flag stays false.
    // Without this line, the setter could mark a plain default as assigned.
    FNewItemRowInfoTextAssigned = S->FNewItemRowInfoTextAssigned;
    SetNewItemRowInfoText(S->NewItemRowInfoText());
    SetNewItemRowSeparatorColor(S->NewItemRowSeparatorColor());
    SetNewItemRowSeparatorWidth(S->NewItemRowSeparatorWidth());
    SetRowSeparatorColor(S->RowSeparatorColor());
    SetRowSeparatorWidth(S->RowSeparatorWidth());
  }
  TuxCustomGridTableOptionsView::Assign(Source);
}

// Stores a value only if it differs and tells whether it did, so each setter can choose the kind
// of change to report. Both arguments must have exactly the same type, as T is deduced from each
// of them.
template <class T>
static bool ChangeOption(T& Field, const T& Value) {
  if (Field == Value) return false;
  Field = Value;
  return true;
}

void TuxGridTableOptionsView::SetColumnAutoWidth(bool Value) {
  if (ChangeOption(FColumnAutoWidth, Value)) Changed(vcSize);
}

void TuxGridTableOptionsView::SetDataRowHeight(int Value) {
  // 0 means no fixed height and is kept; a positive height is raised to the least the rows allow.
  // With a minimum of 17, setting 5 stores 17, setting 0 stores 0 and setting -4 stores 0. As long
  // as the view has no rows layout the minimum is 0, and the value is kept as given.
  if (Value < 0) Value = 0;
  if (Value > 0) Value = std::max(Value, uxGridTableMinDataRowHeight(TableView()));
  if (!ChangeOption(FDataRowHeight, Value)) return;
  Changed(vcSize);
  // The designer is told as well, since a height can be changed by dragging a row. Without a
  // controller there is nobody to tell.
  if (GridView() && GridView()->Controller()) GridView()->Controller()->NotifyDesigner();
}

void TuxGridTableOptionsView::SetExpandButtonsForEmptyDetails(bool Value) {
  // Buttons appear or go inside rows that keep their size, so a layout change is enough.
  if (ChangeOption(FExpandButtonsForEmptyDetails, Value)) Changed(vcLayout);
}
void TuxGridTableOptionsView::SetFooter(bool Value) {
  if (ChangeOption(FFooter, Value)) Changed(vcSize);
}
void TuxGridTableOptionsView::SetFooterAutoHeight(bool Value) {
  if (ChangeOption(FFooterAutoHeight, Value)) Changed(vcSize);
}
void TuxGridTableOptionsView::SetGridLineColor(TColor Value) {
  // A colour doesn't alter any measurement and reports vcLayout, while options that add or remove
  // lines and bars report vcSize.
  if (ChangeOption(FGridLineColor, Value)) Changed(vcLayout);
}
void TuxGridTableOptionsView::SetGridLines(TuxGridLines Value) {
  if (ChangeOption(FGridLines, Value)) Changed(vcSize);
}
void TuxGridTableOptionsView::SetGroupByBox(bool Value) {
  if (ChangeOption(FGroupByBox, Value)) Changed(vcSize);
}
void TuxGridTableOptionsView::SetGroupFooters(TuxGridGroupFootersMode Value) {
  if (ChangeOption(FGroupFooters, Value)) Changed(vcSize);
}

void TuxGridTableOptionsView::SetGroupRowHeight(int Value) {
  if (Value < 0) Value = 0;
  // Same rule as for data rows, but with the minimum of group rows, which is measured separately.
  if (Value > 0) Value = std::max(Value, uxGridTableMinGroupRowHeight(TableView()));
  if (!ChangeOption(FGroupRowHeight, Value)) return;
  Changed(vcSize);
  if (GridView() && GridView()->Controller()) GridView()->Controller()->NotifyDesigner();
}

void TuxGridTableOptionsView::SetGroupRowStyle(TuxGridGroupRowStyle Value) {
  if (ChangeOption(FGroupRowStyle, Value)) Changed(vcSize);
}
void TuxGridTableOptionsView::SetHeader(bool Value) {
  if (ChangeOption(FHeader, Value)) Changed(vcSize);
}
void TuxGridTableOptionsView::SetHeaderHeight(int Value) {
  // Clamped before the comparison: at 0, setting -5 is no change and causes no refresh. 0 is not
  // raised to any minimum here.
  if (ChangeOption(FHeaderHeight, std::max(Value, 0))) Changed(vcSize);
}
void TuxGridTableOptionsView::SetIndicator(bool Value) {
  if (ChangeOption(FIndicator, Value)) Changed(vcSize);
}
void TuxGridTableOptionsView::SetIndicatorWidth(int Value) {
  if (ChangeOption(FIndicatorWidth, std::max(Value, 0))) Changed(vcSize);
}

// Does not call Changed itself. The field is set first; then the view data brings its new-item
// record in line with it, and after that the data controller is told. Without a view only the
// field changes.
void TuxGridTableOptionsView::SetNewItemRow(bool Value) {
  if (!ChangeOption(FNewItemRow, Value)) return;
  TuxCustomGridView* V = GridView();
  if (!V) return;
  if (auto* D = dynamic_cast<TuxCustomGridTableViewData*>(V->ViewData())) D->CheckNewItemRecord();
  if (V->DataController()) V->DataController()->SetNewItemRowEnabled(Value);
}

// The default is looked up and translated on each call and isn't stored, so it follows the
// language in use.
AnsiString TuxGridTableOptionsView::NewItemRowInfoText() const {
  return FNewItemRowInfoTextAssigned ? FNewItemRowInfoText : DefaultNewItemRowInfoText();
}

void TuxGridTableOptionsView::SetNewItemRowInfoText(const AnsiString& Value) {
  // Compared with the text shown, not with the field. Setting the default text on an object that
  // has none of its own therefore leaves it unassigned.
  if (Value == NewItemRowInfoText()) return;
  FNewItemRowInfoText = Value;
  // The flag tells a text set to empty from one that was never set; the string alone couldn't.
  FNewItemRowInfoTextAssigned = true;
  Changed(vcLayout);
}

bool TuxGridTableOptionsView::IsNewItemRowInfoTextStored() const {
  // Even an assigned text isn't saved while it equals the default, so that the default isn't
  // frozen in one language in the saved form.
  return FNewItemRowInfoTextAssigned && FNewItemRowInfoText != DefaultNewItemRowInfoText();
}

void TuxGridTableOptionsView::SetNewItemRowSeparatorColor(TColor Value) {
  if (ChangeOption(FNewItemRowSeparatorColor, Value)) Changed(vcLayout);
}
void TuxGridTableOptionsView::SetNewItemRowSeparatorWidth(int Value) {
  // This separator is at least 2 wide, so 0 and 1 both become 2. The one between ordinary rows may
  // be 0.
  if (ChangeOption(FNewItemRowSeparatorWidth, std::max(Value, 2))) Changed(vcSize);
}
void TuxGridTableOptionsView::SetRowSeparatorColor(TColor Value) {
  if (ChangeOption(FRowSeparatorColor, Value)) Changed(vcLayout);
}
void TuxGridTableOptionsView::SetRowSeparatorWidth(int Value) {
  if (ChangeOption(FRowSeparatorWidth, std::max(Value, 0))) Changed(vcSize);
}

TColor TuxGridTableOptionsView::GetGridLineColor() const {
  // The property keeps clDefault as set; this getter gives the colour to draw with, taken from the
  // painter of the current look. Without a view there is no painter, and clDefault itself comes
  // back.
  if (FGridLineColor != clDefault || !GridView()) return FGridLineColor;
  return GridView()->LookAndFeelPainter()->DefaultGridLineColor();
}
TColor TuxGridTableOptionsView::GetNewItemRowSeparatorColor() const {
  if (FNewItemRowSeparatorColor != clDefault || !GridView()) return FNewItemRowSeparatorColor;
  // An unset colour here follows the header's, so the line under the new-item row matches the
  // header.
  return GridView()->LookAndFeelPainter()->DefaultHeaderColor();
}
TColor TuxGridTableOptionsView::GetRowSeparatorColor() const {
  // Resolved at the time of the call like the two above, so a change of look takes effect without
  // storing anything.
  if (FRowSeparatorColor != clDefault || !GridView()) return FRowSeparatorColor;
  return GridView()->LookAndFeelPainter()->DefaultRowSeparatorColor();
}

// ===========================================================================
// behavior, customize, selection options

void TuxGridTableOptionsBehavior::Assign(TPersistent* Source) {
  // Only the options added by this class are copied here; the base call copies the rest, and also
  // deals with a source of another type.
  if (auto* S = dynamic_cast<TuxGridTableOptionsBehavior*>(Source)) {
    SetColumnHeaderHints(S->ColumnHeaderHints());
    SetCopyPreviewToClipboard(S->CopyPreviewToClipboard());
    SetExpandMasterRowOnDblClick(S->ExpandMasterRowOnDblClick());
  }
  TuxCustomGridTableOptionsBehavior::Assign(Source);
}
void TuxGridTableOptionsBehavior::SetColumnHeaderHints(bool Value) {
  if (ChangeOption(FColumnHeaderHints, Value)) Changed(vcProperty);
}
void TuxGridTableOptionsBehavior::SetCopyPreviewToClipboard(bool Value) {
  if (ChangeOption(FCopyPreviewToClipboard, Value)) Changed(vcProperty);
}
void TuxGridTableOptionsBehavior::SetExpandMasterRowOnDblClick(bool Value) {
  if (ChangeOption(FExpandMasterRowOnDblClick, Value)) Changed(vcProperty);
}

TuxGridTableView* TuxGridTableOptionsCustomize::TableView() const { return TableViewOf(GridView()); }

void TuxGridTableOptionsCustomize::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TuxGridTableOptionsCustomize*>(Source)) {
    SetColumnHidingOnGrouping(S->ColumnHidingOnGrouping());
    SetColumnHorzSizing(S->ColumnHorzSizing());
    SetDataRowSizing(S->DataRowSizing());
    // If the value differs, this setter also clears the grouping and sorting of the target view,
    // so assigning options can change more than the options.
    SetGroupBySorting(S->GroupBySorting());
    SetGroupRowSizing(S->GroupRowSizing());
  }
  TuxCustomGridTableOptionsCustomize::Assign(Source);
}
void TuxGridTableOptionsCustomize::SetColumnHidingOnGrouping(bool Value) {
  if (ChangeOption(FColumnHidingOnGrouping, Value)) Changed(vcProperty);
}
void TuxGridTableOptionsCustomize::SetColumnHorzSizing(bool Value) {
  // Reports a layout change where its neighbours report just vcProperty.
  if (ChangeOption(FColumnHorzSizing, Value)) Changed(vcLayout);
}
void TuxGridTableOptionsCustomize::SetDataRowSizing(bool Value) {
  if (ChangeOption(FDataRowSizing, Value)) Changed(vcProperty);
}

void TuxGridTableOptionsCustomize::SetGroupBySorting(bool Value) {
  if (Value == FGroupBySorting) return;
  TuxGridTableView* V = TableView();
  // Without a view there is no grouping or sorting to reset, so the value is just stored.
  if (!V) {
    FGroupBySorting = Value;
    return;
  }
  V->BeginUpdate();
  // EndUpdate runs when the method is left, also through an exception, so the view can't stay
  // locked. Everything up to and including Changed falls inside the lock and the view is brought
  // up to date once.
  TuxFinally Done([V] { V->EndUpdate(); });
  // Grouped columns come back and the grouping and sorting start afresh.
  if (auto* C = dynamic_cast<TuxGridTableController*>(V->Controller())) C->ShowAllGroupedColumns();
  // The sorting is cleared while the old value is still in force; the field changes only when
  // nothing is left that was set up under the old rule.
  V->DataController()->ClearSorting(false);
  FGroupBySorting = Value;
  Changed(vcProperty);
}

void TuxGridTableOptionsCustomize::SetGroupRowSizing(bool Value) {
  if (ChangeOption(FGroupRowSizing, Value)) Changed(vcProperty);
}

void TuxGridTableOptionsSelection::Assign(TPersistent* Source) {
  // Must come before the base copy. Switching cell multi-select off sets InvertSelect to true and
  // MultiSelect to false on its own, and the base copy then puts the source's values in their
  // place. In the reverse order those would be lost.
  if (auto* S = dynamic_cast<TuxGridTableOptionsSelection*>(Source)) SetCellMultiSelect(S->CellMultiSelect());
  TuxCustomGridTableOptionsSelection::Assign(Source);
}

// Cell multi-select needs cell selection on, inverted selection off and multi-select on, and holds
// them so through the three setters below. Turning it on sets all three; turning it off sets the
// inverted and multi-select options back and leaves cell selection on.
void TuxGridTableOptionsSelection::SetCellMultiSelect(bool Value) {
  if (Value == FCellMultiSelect) return;
  if (Value) {
    SetCellSelect(true);
    SetInvertSelect(false);
    SetMultiSelect(true);
    FCellMultiSelect = true;
  } else {
    // The flag goes first here: while it is set, the two setters that follow would refuse exactly
    // these values.
    FCellMultiSelect = false;
    SetInvertSelect(true);
    SetMultiSelect(false);
  }
  Changed(vcProperty);
}

void TuxGridTableOptionsSelection::SetCellSelect(bool Value) {
  // Refused without an error, since cell multi-select can't work without cell selection. It has to
  // be switched off first.
  if (FCellMultiSelect && !Value) return;
  TuxCustomGridTableOptionsSelection::SetCellSelect(Value);
}

void TuxGridTableOptionsSelection::SetInvertSelect(bool Value) {
  // Inverted selection marks whole records in place of single cells, so it is refused while cell
  // multi-select is on.
  if (FCellMultiSelect && Value) return;
  TuxCustomGridTableOptionsSelection::SetInvertSelect(Value);
}

void TuxGridTableOptionsSelection::SetMultiSelect(bool Value) {
  // The third condition of cell multi-select: multi-select can't be turned off on its own while
  // cells are selected that way.
  if (FCellMultiSelect && !Value) return;
  TuxCustomGridTableOptionsSelection::SetMultiSelect(Value);
}

// ===========================================================================
// preview

TuxGridTableView* TuxGridPreview::TableView() const { return TableViewOf(GridView()); }

void TuxGridPreview::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxGridPreview*>(Source);
  // A source of another type is left to the base class; none of the preview settings change then.
  if (!S) {
    TuxCustomGridOptions::Assign(Source);
    return;
  }
  SetAutoHeight(S->AutoHeight());
  // The source's column belongs to its own view, so the column with the same ID is looked up in
  // this one. Without a column there, or a view here, the preview column becomes null.
  TuxGridColumn* C = nullptr;
  if (S->Column() && TableView())
    C = dynamic_cast<TuxGridColumn*>(TableView()->FindItemByID(S->Column()->ID()));
  SetColumn(C);
  SetLeftIndent(S->LeftIndent());
  SetMaxLineCount(S->MaxLineCount());
  SetPlace(S->Place());
  SetRightIndent(S->RightIndent());
  SetVisible(S->Visible());
}

// A hidden preview takes no room, so a change to its settings needs no new measuring; a visible
// one alters the height of the rows.
void TuxGridPreview::PropertyChanged() { Changed(FVisible ? vcSize : vcProperty); }

void TuxGridPreview::SetAutoHeight(bool Value) {
  if (ChangeOption(FAutoHeight, Value)) PropertyChanged();
}

// Makes a column the preview, or takes that role away with null. The preview column is shown below
// or above the row's cells and not among the columns, so both the old and the new one must be told
// of their changed visibility.
void TuxGridPreview::SetColumn(TuxGridColumn* Value) {
  // A column of another view is treated as null, as is any column when there is no view. The
  // stored pointer can thus refer only to a column that reports its leaving to this view.
  if (Value && (!TableView() || Value->GridView() != TableView())) Value = nullptr;
  if (Value == FColumn) return;
  TuxGridTableView* V = TableView();
  TuxGridColumn* Prev = FColumn;
  V->BeginUpdate();
  // Both columns change within one lock, so the view isn't laid out in between, with two columns
  // or none in the preview role.
  TuxFinally Done([V] { V->EndUpdate(); });
  // Set before the columns are told, so code that asks for the preview column during those calls
  // gets the new one.
  FColumn = Value;
  if (Prev) {
    // The former preview column returns with its own Visible setting, so one that was hidden by
    // itself stays hidden.
    V->ItemVisibilityChanged(Prev, Prev->Visible());
    Prev->HiddenChanged();
  }
  if (Value) {
    // Reported as not visible whatever its own setting is, since it leaves the ordinary columns;
    // its Visible value isn't changed.
    V->ItemVisibilityChanged(Value, false);
    Value->HiddenChanged();
  }
}

void TuxGridPreview::SetLeftIndent(int Value) {
  // Indents and the line count can't be negative; the size is recomputed only while the preview is
  // shown.
  if (ChangeOption(FLeftIndent, std::max(Value, 0))) PropertyChanged();
}
void TuxGridPreview::SetMaxLineCount(int Value) {
  if (ChangeOption(FMaxLineCount, std::max(Value, 0))) PropertyChanged();
}
void TuxGridPreview::SetPlace(TuxGridPreviewPlace Value) {
  if (ChangeOption(FPlace, Value)) PropertyChanged();
}
void TuxGridPreview::SetRightIndent(int Value) {
  if (ChangeOption(FRightIndent, std::max(Value, 0))) PropertyChanged();
}
void TuxGridPreview::SetVisible(bool Value) {
  // Does not use PropertyChanged: when the preview is being hidden, FVisible is already false
  // there and would give just vcProperty, while the rows have to shrink.
  if (ChangeOption(FVisible, Value)) Changed(vcSize);
}

// Only drops the pointer. The column is on its way out, so unlike in SetColumn it isn't told
// anything and its visibility isn't touched.
void TuxGridPreview::ColumnRemoved(TuxGridColumn* Column) {
  if (Column == FColumn) FColumn = nullptr;
}

// ===========================================================================
// background bitmaps and styles

void TuxGridTableBackgroundBitmaps::Assign(TPersistent* Source) {
  // Relies on the slots from Footer to Preview being numbered without gaps; a bitmap slot outside
  // that range would have to be copied separately.
  if (auto* S = dynamic_cast<TuxGridTableBackgroundBitmaps*>(Source))
    for (int I = Footer; I <= Preview; ++I) SetValue(I, S->GetValue(I));
  TuxCustomGridTableBackgroundBitmaps::Assign(Source);
}

// Translates this class's bitmap slots into style slots, which have numbers of their own. Slots
// not listed go to the base class, which knows its own two.
int TuxGridTableBackgroundBitmaps::GetBitmapStyleIndex(int Index) {
  switch (Index) {
    case Footer:
      return TuxGridTableViewStyles::Footer;
    case Header:
      return TuxGridTableViewStyles::Header;
    case Group:
      return TuxGridTableViewStyles::Group;
    case GroupByBox:
      return TuxGridTableViewStyles::GroupByBox;
    case Indicator:
      return TuxGridTableViewStyles::Indicator;
    case Preview:
      return TuxGridTableViewStyles::Preview;
    default:
      return TuxCustomGridTableBackgroundBitmaps::GetBitmapStyleIndex(Index);
  }
}

TuxGridTableView* TuxGridTableViewStyles::TableView() const { return TableViewOf(GetGridView()); }

void TuxGridTableViewStyles::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TuxGridTableViewStyles*>(Source)) {
    // The slots are named one by one, so the copy doesn't depend on their numbering, but a new
    // style slot has to be added to this list.
    for (int I : {Footer, Group, GroupByBox, Header, Indicator, NewItemRowInfoText, Preview})
      SetValue(I, S->GetValue(I));
    SetOnGetFooterStyle(S->OnGetFooterStyle());
    SetOnGetFooterStyleEx(S->OnGetFooterStyleEx());
    SetOnGetGroupStyle(S->OnGetGroupStyle());
    SetOnGetHeaderStyle(S->OnGetHeaderStyle());
    SetOnGetPreviewStyle(S->OnGetPreviewStyle());
  }
  TuxCustomGridTableViewStyles::Assign(Source);
}

// Data is untyped here too. The methods below pass a row for Footer, a record for Group and
// Preview and a column for Header; the casts in this switch rely on that. The base runs first, and
// each case then replaces what differs.
void TuxGridTableViewStyles::GetDefaultViewParams(int Index, void* Data, TuxPaintParams& Params) {
  TuxCustomGridTableViewStyles::GetDefaultViewParams(Index, Data, Params);
  const TuxLookAndFeelPainterClass P = LookAndFeelPainter();
  switch (Index) {
    case Footer:
      Params.Color = P->DefaultFooterColor();
      Params.TextColor = P->DefaultFooterTextColor();
      break;
    case Group: {
      auto* Record = static_cast<TuxCustomGridRecord*>(Data);
      // The base version is named on purpose. This class's GetContentParams sends a group record
      // to GetGroupParams, which asks for the Group slot and would end up here again without end.
      TuxCustomGridTableViewStyles::GetContentParams(Record, nullptr, Params);
      TuxGridTableView* V = TableView();
      // In the Office 11 style a group row with a record uses the window colour and a special text
      // colour. Without a record only the background is set, and the text colour remains that of
      // the content.
      if (V && V->OptionsView()->GroupRowStyle() == grsOffice11) {
        if (Record) {
          Params.Color = clWindow;
          Params.TextColor = Office11GroupRowTextColor;
        } else {
          Params.Color = Office11GroupRowColor;
        }
      } else {
        Params.Color = P->DefaultGroupColor();
        Params.TextColor = P->DefaultGroupTextColor();
      }
      break;
    }
    case GroupByBox:
      Params.Color = P->DefaultGroupByBoxColor();
      Params.TextColor = P->DefaultGroupByBoxTextColor();
      break;
    // The indicator has its own slot, but starts with the same colours as the header.
    case Header:
    case Indicator:
      Params.Color = P->DefaultHeaderColor();
      Params.TextColor = P->DefaultHeaderTextColor();
      break;
    case NewItemRowInfoText:
      // The row's content gives the background, and just the text turns grey. The qualified call
      // again avoids the group branch of this class's own GetContentParams.
      TuxCustomGridTableViewStyles::GetContentParams(static_cast<TuxCustomGridRecord*>(Data), nullptr, Params);
      Params.TextColor = clGrayText;
      break;
    case Preview: {
      TuxGridTableView* V = TableView();
      // Here the qualified call matters because the item is the preview column: this class's
      // GetContentParams would send it to GetPreviewParams and back into this case.
      TuxCustomGridTableViewStyles::GetContentParams(static_cast<TuxCustomGridRecord*>(Data),
                                                     V ? V->Preview()->Column() : nullptr, Params);
      // Set after the content was fetched; before it, the content's text colour would win.
      Params.TextColor = P->DefaultPreviewTextColor();
      break;
    }
    default:
      break;
  }
}

void TuxGridTableViewStyles::GetFooterParams(TuxCustomGridRow* ARow, TuxGridColumn* AColumn, int ALevel,
                                             TuxPaintParams& AParams) {
  TuxStyle* Style = nullptr;
  TuxGridTableView* V = TableView();
  // Both handlers work on the same Style variable, one after the other. The second also gets the
  // level, sees what the first chose and has the last word.
  if (FOnGetFooterStyle) FOnGetFooterStyle(V, ARow, AColumn, Style);
  if (FOnGetFooterStyleEx) FOnGetFooterStyleEx(V, ARow, AColumn, ALevel, Style);
  GetViewParams(Footer, ARow, Style, AParams);
}

void TuxGridTableViewStyles::GetGroupParams(TuxCustomGridRecord* ARecord, int ALevel, TuxPaintParams& AParams) {
  TuxStyle* Style = nullptr;
  // A record knows its own level, and ALevel counts only when there is none. For a record on level
  // 1, a call with ALevel 0 still reports 1 to the handler.
  if (FOnGetGroupStyle) FOnGetGroupStyle(TableView(), ARecord, ARecord ? ARecord->Level() : ALevel, Style);
  GetViewParams(Group, ARecord, Style, AParams);
}

void TuxGridTableViewStyles::GetHeaderParams(TuxGridColumn* AColumn, TuxPaintParams& AParams) {
  TuxStyle* Style = nullptr;
  if (FOnGetHeaderStyle) FOnGetHeaderStyle(TableView(), AColumn, Style);
  // The column goes along as data, though the defaults for the header don't read it.
  GetViewParams(Header, AColumn, Style, AParams);
}

void TuxGridTableViewStyles::GetPreviewParams(TuxCustomGridRecord* ARecord, TuxCustomGridTableItem* AItem,
                                              TuxPaintParams& AParams) {
  // Style may stay null, either without a handler or when the handler leaves it so; the Preview
  // slot and its defaults then decide alone.
  TuxStyle* Style = nullptr;
  if (FOnGetPreviewStyle) FOnGetPreviewStyle(TableView(), ARecord, AItem, Style);
  GetViewParams(Preview, ARecord, Style, AParams);
}

// Sorts out what kind of cell is asked for. The preview column gets the preview look, a call
// without an item on a record that holds no data gets the group look, and the rest goes to the
// base class with its content, even and odd slots.
void TuxGridTableViewStyles::GetContentParams(TuxCustomGridRecord* ARecord, TuxCustomGridTableItem* AItem,
                                              TuxPaintParams& AParams) {
  TuxGridTableView* V = TableView();
  if (AItem && V && AItem == V->Preview()->Column())
    GetPreviewParams(ARecord, AItem, AParams);
  else if (!AItem && ARecord && !ARecord->GetIsData())
    GetGroupParams(ARecord, ARecord->Level(), AParams);
  else
    TuxCustomGridTableViewStyles::GetContentParams(ARecord, AItem, AParams);
}

// Shared by the event setters below. It compares, stores and notifies in one step, and works
// without a view, as the styles object may have none.
template <class E>
void TuxGridTableViewStyles::SetStyleEvent(E& Field, const E& Value) {
  if (Field == Value) return;
  Field = Value;
  if (TuxCustomGridView* V = GetGridView()) V->Changed(vcProperty);
}

void TuxGridTableViewStyles::SetOnGetFooterStyle(const TuxGridGetCellStyleEvent& Value) {
  SetStyleEvent(FOnGetFooterStyle, Value);
}
void TuxGridTableViewStyles::SetOnGetFooterStyleEx(const TuxGridGetFooterStyleExEvent& Value) {
  SetStyleEvent(FOnGetFooterStyleEx, Value);
}
void TuxGridTableViewStyles::SetOnGetGroupStyle(const TuxGridGetGroupStyleEvent& Value) {
  SetStyleEvent(FOnGetGroupStyle, Value);
}
void TuxGridTableViewStyles::SetOnGetHeaderStyle(const TuxGridGetHeaderStyleEvent& Value) {
  SetStyleEvent(FOnGetHeaderStyle, Value);
}
void TuxGridTableViewStyles::SetOnGetPreviewStyle(const TuxGridGetCellStyleEvent& Value) {
  SetStyleEvent(FOnGetPreviewStyle, Value);
}

// ===========================================================================
// summaries

namespace {
TuxGridTableView* ViewOfSummaryController(TuxCustomDataController* DC) {
  // Goes from the data controller to the object that owns it and from there to the view. The
  // result is null if the controller belongs to something that isn't a grid, or to a view of
  // another kind.
  IuxGridDataControllerOwner* O = uxGridDataControllerOwner(DC);
  return O ? dynamic_cast<TuxGridTableView*>(O->GetGridView()) : nullptr;
}

// The column a stored "Column" names: its ID while the view stores by ID, else its name.
TuxGridColumn* ColumnByStoredName(TuxGridTableView* View, const AnsiString& Name) {
  return View ? dynamic_cast<TuxGridColumn*>(View->GetItemByObjectName(Name)) : nullptr;
}

// A missing column is stored as an empty name.
Variant StoredColumnName(TuxGridColumn* Column) { return Variant(Column ? Column->GetObjectName() : AnsiString()); }
}  // namespace

// The link is a general object; the cast gives null for no link and for an item that isn't a
// column of this kind.
TuxGridColumn* TuxGridTableSummaryItem::Column() const { return dynamic_cast<TuxGridColumn*>(GetItemLink()); }
void TuxGridTableSummaryItem::SetColumn(TuxGridColumn* Value) { SetItemLink(Value); }
TuxGridTableView* TuxGridTableSummaryItem::GridView() const { return ViewOfSummaryController(GetDataController()); }

namespace {
// Converts a stored value into an ordinal from 0 to Max. A value that can't be converted raises an
// exception inside and gives false. Result may be written even when the range test fails, so it
// counts only after true.
bool StoredOrdinal(const Variant& V, int Max, int& Result) {
  try {
    Result = V.AsInteger();
    return Result >= 0 && Result <= Max;
  } catch (const Exception&) {
    return false;
  }
}
}  // namespace

// These names are what the settings store keeps, and the get, check and set functions below
// compare against the same spelling, so a name must be changed in all of them together.
bool uxGridGetSummaryStoredProperties(TStrings* AProperties) {
  for (const char* N : {"Column", "Kind", "Format", "Position"}) AProperties->Add(N);
  return true;
}

// Leaves AValue untouched for a name it doesn't know. Kind and Position are saved as numbers, so
// changing the order of those enumerations would change what existing settings mean.
void uxGridGetSummaryStoredValue(TuxDataSummaryItem* Item, const AnsiString& AName, Variant& AValue) {
  if (AName == "Column") {
    auto* Column = dynamic_cast<TuxCustomGridTableItem*>(Item->GetItemLink());
    AValue = Variant(Column ? Column->GetObjectName() : AnsiString());
  } else if (AName == "Kind") {
    AValue = static_cast<int>(Item->Kind());
  } else if (AName == "Format") {
    AValue = Item->Format();
  } else if (AName == "Position") {
    AValue = static_cast<int>(Item->StoredPosition());
  }
}

// Looks at a value without applying it and raises an error for a bad Kind or Position. Column and
// Format pass unchecked: an unknown column is dealt with when the value is set, and a format is
// just text.
void uxGridCheckSummaryStoredValue(const AnsiString& AName, const Variant& AValue) {
  int N = 0;
  if (AName == "Kind" && !StoredOrdinal(AValue, skAverage, N))
    throw EuxStoreError("Invalid summary kind in the settings store: " + VarToStr(AValue));
  if (AName == "Position" && !StoredOrdinal(AValue, spFooter, N))
    throw EuxStoreError("Invalid summary position in the settings store: " + VarToStr(AValue));
}

// Applies one stored value. Unlike the check above it doesn't raise an error for a bad Kind or
// Position: the condition fails, no branch runs and the item keeps its present value.
void uxGridSetSummaryStoredValue(TuxDataSummaryItem* Item, TuxCustomGridTableView* View, TClass ColumnClass,
                                 const AnsiString& AName, const Variant& AValue) {
  int N = 0;
  if (AName == "Column") {
    TuxCustomGridTableItem* Column = View ? View->GetItemByObjectName(VarToStr(AValue)) : nullptr;
    // A name that isn't found, or that belongs to an item of another class than ColumnClass,
    // clears the link and doesn't leave the earlier column in place.
    Item->SetItemLink(Column && Column->InheritsFrom(ColumnClass) ? Column : nullptr);
  } else if (AName == "Kind" && StoredOrdinal(AValue, skAverage, N)) {
    Item->SetKind(static_cast<TuxSummaryKind>(N));
  } else if (AName == "Format") {
    Item->SetFormat(VarToStr(AValue));
  } else if (AName == "Position" && StoredOrdinal(AValue, spFooter, N)) {
    Item->SetPosition(static_cast<TuxSummaryPosition>(N));
  }
}

bool TuxGridTableSummaryItem::GetStoredProperties(TStrings* AProperties) {
  return uxGridGetSummaryStoredProperties(AProperties);
}

void TuxGridTableSummaryItem::GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) {
  uxGridGetSummaryStoredValue(this, AName, AValue);
}

void TuxGridTableSummaryItem::CheckStoredPropertyValue(const AnsiString& AName, const Variant& AValue) {
  uxGridCheckSummaryStoredValue(AName, AValue);
}

void TuxGridTableSummaryItem::SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) {
  // Passing TuxGridColumn keeps items of other kinds from being linked to this summary.
  uxGridSetSummaryStoredValue(this, GridView(), TuxGridColumn::StaticClass(), AName, AValue);
}

TuxGridColumn* TuxGridTableSummaryGroupItemLink::Column() const {
  return dynamic_cast<TuxGridColumn*>(GetItemLink());
}
void TuxGridTableSummaryGroupItemLink::SetColumn(TuxGridColumn* Value) { SetItemLink(Value); }
TuxGridTableView* TuxGridTableSummaryGroupItemLink::GridView() const {
  return ViewOfSummaryController(GetDataController());
}

bool TuxGridTableSummaryGroupItemLink::GetStoredProperties(TStrings* AProperties) {
  // A group link has nothing to keep apart from the column it refers to.
  AProperties->Add("Column");
  return true;
}

void TuxGridTableSummaryGroupItemLink::GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) {
  if (AName == "Column") AValue = StoredColumnName(Column());
}

void TuxGridTableSummaryGroupItemLink::SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) {
  // Without a view, or with a name that no column has, the link is set to null.
  if (AName == "Column") SetColumn(ColumnByStoredName(GridView(), VarToStr(AValue)));
}

// ===========================================================================
// the view

TuxGridTableBackgroundBitmaps* TuxGridTableView::BackgroundBitmaps() const {
  // This and the accessors below cast without a check. They hold only because the view creates its
  // parts in the derived classes; a descendant that creates another class must derive it from the
  // one named here.
  return static_cast<TuxGridTableBackgroundBitmaps*>(TuxCustomGridView::BackgroundBitmaps());
}
void TuxGridTableView::SetDataController(TuxGridDataController* Value) {
  // The given controller's settings are copied into the view's own controller; the pointer isn't
  // kept, and null is ignored.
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
// The unchecked cast depends on GetItemClass naming TuxGridColumn or a class derived from it.
TuxGridColumn* TuxGridTableView::Columns(int Index) const { return static_cast<TuxGridColumn*>(Items(Index)); }
TuxGridColumn* TuxGridTableView::VisibleColumns(int Index) const {
  return static_cast<TuxGridColumn*>(VisibleItems(Index));
}
int TuxGridTableView::GroupedColumnCount() const { return GroupedItemCount(); }

TuxGridColumn* TuxGridTableView::GroupedColumns(int Index) const {
  return static_cast<TuxGridColumn*>(GroupedItems(Index));
}

TuxGridColumn* TuxGridTableView::CreateColumn() { return static_cast<TuxGridColumn*>(CreateItem()); }

void TuxGridTableView::DoColumnHeaderClick(TuxGridColumn* AColumn) {
  // This and the other Do methods below do nothing when no handler is set.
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
  // ADone is passed by reference, so the handler can say that it has drawn the header; without a
  // handler it keeps the caller's value.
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

// A merged cell runs across several rows, so nothing may lie between them: neither a preview nor a
// separator.
bool TuxGridTableView::AllowsCellMerging() { return !FPreview->Active() && OptionsView()->RowSeparatorWidth() == 0; }

// Stops at the first column that can merge, and looks at hidden columns too.
bool TuxGridTableView::HasCellMergingColumns() {
  for (int I = 0; I < ColumnCount(); ++I)
    if (Columns(I)->CanCellMerging()) return true;
  return false;
}

// Says whether the view may be moved sideways without a new layout. That is ruled out while the
// grid is locked for updates, and for a master view with grouped columns.
bool TuxGridTableView::CanOffsetHorz() {
  if (GridControl() && GridControl()->IsUpdateLocked()) return false;
  return !(IsMaster() && GroupedColumnCount() > 0);
}

// Only when buttons are hidden for empty details does the view have to know whether a detail has
// data.
bool TuxGridTableView::NeedsExpandButtonsCheck() { return !OptionsView()->ExpandButtonsForEmptyDetails(); }

bool TuxGridTableView::IsCellMultiSelect() {
  // The controller decides, not the option alone; without a controller of this kind the answer is
  // false.
  auto* C = dynamic_cast<TuxGridTableController*>(Controller());
  return C && C->IsCellMultiSelect();
}

// -- stored settings --

bool TuxGridTableView::GetStoredProperties(TStrings* AProperties) {
  // The view's own names come first, then the base class adds its own. Each name added here needs
  // a branch in the get, check and set methods as well.
  for (const char* N : {"Footer", "GroupByBox", "GroupFooters", "NewItemRow"}) AProperties->Add(N);
  return TuxCustomGridTableView::GetStoredProperties(AProperties);
}

void TuxGridTableView::GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) {
  // Names not handled here go to the base class. GroupFooters is kept as a number, the other three
  // as Booleans.
  if (AName == "Footer")
    AValue = OptionsView()->Footer();
  else if (AName == "GroupByBox")
    AValue = OptionsView()->GroupByBox();
  else if (AName == "GroupFooters")
    AValue = static_cast<int>(OptionsView()->GroupFooters());
  else if (AName == "NewItemRow")
    AValue = OptionsView()->NewItemRow();
  else
    TuxCustomGridTableView::GetStoredPropertyValue(AName, AValue);
}

namespace {
// A stored "GroupFooters": an ordinal, or an older Boolean text (True: visible when expanded).
bool StoredGroupFooters(const Variant& V, TuxGridGroupFootersMode& Mode) {
  // Text is tested first, since asking it for an integer would fail or misread the older form.
  // Numbers must lie from gfInvisible to gfAlwaysVisible; a 3 gives false and leaves Mode as it
  // was, and so does a conversion error.
  try {
    if (V.Type() == varString || V.Type() == varOleStr) {
      Mode = uxStrToBoolean(V.AsString()) ? gfVisibleWhenExpanded : gfInvisible;
      return true;
    }
    const int N = V.AsInteger();
    if (N < gfInvisible || N > gfAlwaysVisible) return false;
    Mode = static_cast<TuxGridGroupFootersMode>(N);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

bool StoredBoolean(const Variant& V, bool& Value) {
  // Stores differ in how they return a Boolean: some give text, which is parsed, others a value
  // that converts directly. A failed conversion gives false and doesn't reach the caller as an
  // exception.
  try {
    Value = V.Type() == varString || V.Type() == varOleStr ? uxStrToBoolean(V.AsString()) : V.AsBoolean();
    return true;
  } catch (const Exception&) {
    return false;
  }
}
}  // namespace

// Uses the same conversions as SetStoredPropertyValue, so a value that passes here can also be
// set. B and M only receive the result; nothing in the view changes.
void TuxGridTableView::CheckStoredPropertyValue(const AnsiString& AName, const Variant& AValue) {
  bool B = false;
  TuxGridGroupFootersMode M = gfInvisible;
  if ((AName == "Footer" || AName == "GroupByBox" || AName == "NewItemRow") && !StoredBoolean(AValue, B))
    throw EuxStoreError("Invalid value of \"" + AName + "\" in the settings store: a Boolean expected");
  if (AName == "GroupFooters" && !StoredGroupFooters(AValue, M))
    throw EuxStoreError("Invalid value of \"GroupFooters\" in the settings store: 0, 1 or 2 expected");
  TuxCustomGridTableView::CheckStoredPropertyValue(AName, AValue);
}

bool TuxGridTableView::TakesStoredText(const AnsiString& AName) {
  // GroupFooters has to be allowed as text because of its older Boolean form.
  return AName == "GroupFooters" || TuxCustomGridTableView::TakesStoredText(AName);
}

void TuxGridTableView::SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) {
  // A value that can't be converted is skipped, and the option stays as it is; reporting the error
  // is the job of CheckStoredPropertyValue.
  bool B = false;
  TuxGridGroupFootersMode M = gfInvisible;
  if (AName == "Footer") {
    if (StoredBoolean(AValue, B)) OptionsView()->SetFooter(B);
  } else if (AName == "GroupByBox") {
    if (StoredBoolean(AValue, B)) OptionsView()->SetGroupByBox(B);
  } else if (AName == "GroupFooters") {
    if (StoredGroupFooters(AValue, M)) OptionsView()->SetGroupFooters(M);
  } else if (AName == "NewItemRow") {
    if (StoredBoolean(AValue, B)) OptionsView()->SetNewItemRow(B);
  } else {
    TuxCustomGridTableView::SetStoredPropertyValue(AName, AValue);
  }
}

// -- assignment --

void TuxGridTableView::AssignLayout(TuxCustomGridView* Source) {
  TuxCustomGridTableView::AssignLayout(Source);
  auto* S = dynamic_cast<TuxGridTableView*>(Source);
  // For a view of another kind only what the base class knows is taken over.
  if (!S) return;
  // The setters are used, so heights are checked against this view's minimums and unchanged values
  // cause no refresh.
  OptionsView()->SetDataRowHeight(S->OptionsView()->DataRowHeight());
  OptionsView()->SetFooter(S->OptionsView()->Footer());
  OptionsView()->SetGroupByBox(S->OptionsView()->GroupByBox());
  OptionsView()->SetGroupFooters(S->OptionsView()->GroupFooters());
  OptionsView()->SetGroupRowHeight(S->OptionsView()->GroupRowHeight());
}

AnsiString TuxGridTableView::GetLayoutCustomizationCaption() { return "Columns customization"; }

void TuxGridTableView::AssignViewProperties(TuxCustomGridView* Source) {
  auto* S = dynamic_cast<TuxGridTableView*>(Source);
  // The cast result is needed twice, before and after the base call, so it is kept in S.
  if (S) {
    SetOnColumnHeaderClick(S->OnColumnHeaderClick());
    SetOnColumnPosChanged(S->OnColumnPosChanged());
    SetOnColumnSizeChanged(S->OnColumnSizeChanged());
    SetOnCustomDrawColumnHeader(S->OnCustomDrawColumnHeader());
    SetOnCustomDrawFooterCell(S->OnCustomDrawFooterCell());
    SetOnCustomDrawGroupCell(S->OnCustomDrawGroupCell());
    SetOnCustomDrawIndicatorCell(S->OnCustomDrawIndicatorCell());
    SetOnLeftPosChanged(S->OnLeftPosChanged());
  }
  TuxCustomGridTableView::AssignViewProperties(Source);
  // Comes last because the preview's Assign looks up its column by ID among the columns of this
  // view; those must be in place by then.
  if (S) FPreview->Assign(S->Preview());
}

// -- layout questions --

void TuxGridTableView::DetailDataChanged(TuxCustomGridView* Detail) {
  TuxCustomGridTableView::DetailDataChanged(Detail);
  // New data in a detail can make its row's expand button appear or go. If the buttons are shown
  // for empty details too, nothing changes and the layout is spared.
  if (NeedsExpandButtonsCheck()) LayoutChanged(true);
}

// Tells whether a mere layout change can alter sizes as well. Automatic column widths, an active
// preview and details inside the rows all make heights or widths depend on the layout.
bool TuxGridTableView::LayoutAffectsSize() {
  return TuxCustomGridTableView::LayoutAffectsSize() || OptionsView()->ColumnAutoWidth() || FPreview->Active() ||
         IsMaster();
}

// Moving the rows keeps as many rows as scrolled out; that fills the area
// only when every row has one height, so rows of several heights (or a last
// row with a line of its own) are laid out again.
bool TuxGridTableView::CanOffset(int ARecordCountDelta) {
  return !IsMaster() && IsEqualHeightRecords() && TuxCustomGridTableView::CanOffset(ARecordCountDelta);
}

void TuxGridTableView::GetItemsForClipboard(std::vector<TuxCustomGridTableItem*>& List, bool CopyAll) {
  // Outside cell multi-select whole records are copied, so the visible columns go in, in the order
  // they are shown. Otherwise the base class's list is cut down to the selected columns; items
  // that aren't columns stay in it.
  if (CopyAll || !IsCellMultiSelect()) {
    List.clear();
    for (int I = 0; I < VisibleItemCount(); ++I) List.push_back(VisibleItems(I));
  } else {
    TuxCustomGridTableView::GetItemsForClipboard(List, CopyAll);
    List.erase(std::remove_if(List.begin(), List.end(),
                              [](TuxCustomGridTableItem* I) {
                                auto* C = dynamic_cast<TuxGridColumn*>(I);
                                return C && !C->Selected();
                              }),
               List.end());
  }
  // The preview column is hidden as an ordinary column, so it has to be added separately. It comes
  // last and doesn't depend on being selected.
  if (OptionsBehavior()->CopyPreviewToClipboard() && FPreview->Active()) List.push_back(FPreview->Column());
}

bool TuxGridTableView::IsEqualHeightRecords() {
  // With vertical lines only and no separators, the last row is closed by a line that the others
  // lack, which makes it higher.
  const bool LastRowLine = OptionsView()->GridLines() == glVertical && OptionsView()->RowSeparatorWidth() == 0;
  // Grouped columns bring group rows, and previews and details add heights of their own; any of
  // these rules out equal rows.
  return TuxCustomGridTableView::IsEqualHeightRecords() && !LastRowLine && !FPreview->Active() &&
         GroupedColumnCount() == 0 && !IsMaster();
}

bool TuxGridTableView::IsRecordHeightDependsOnData() {
  // A merging cell reaches as far down as the equal values below it.
  return TuxCustomGridTableView::IsRecordHeightDependsOnData() || (FPreview->Active() && FPreview->AutoHeight()) ||
         HasCellMergingColumns();
}

// Finds out how much must be redone when a record is expanded or collapsed: everything, just the
// rows on the page, or nothing. Each doubt is settled in favour of ecLayout, which costs time but
// can't leave an outdated picture.
TuxCustomGridTableView::TExpandingChange TuxGridTableView::ExpandingChange(int RecordIndex) {
  // A view inside a master's row changes that row's height; merged cells
  // and a grid mode's buffer follow their neighbours.
  if (IsLoading() || IsDestroying() || IsPattern() || MasterGridView() || !GridControl() || !IsShowable())
    return ecLayout;
  // In grid mode only part of the records is loaded, so row positions can't be relied on for the
  // short way.
  if (HasCellMergingColumns() || DataController()->IsGridMode()) return ecLayout;
  TuxCustomGridTableViewInfo* VI = dynamic_cast<TuxCustomGridTableViewInfo*>(ViewInfo());
  TuxCustomGridTableController* C = TableController();
  // The short way compares with the page as it was last laid out, so a finished layout has to be
  // there.
  if (!VI || !C || !VI->IsCalculated() || VI->IsCalculating() || !VI->RecordsViewInfo()) return ecLayout;
  const int Row = DataController()->GetRowIndexByRecordIndex(RecordIndex, false);
  // A negative index means that the record has no row at present.
  if (Row < 0) return ecLayout;
  // The last page, which the scroll bar's range is measured on (and the
  // last row's details, which may add a step), holds at most a row per
  // pixel of the view's height.
  const TRect B = VI->ClientBounds();
  // With 1000 rows and a view 300 high the limit is 1000 - 300 - 2 = 698: from row 698 on a full
  // layout is done. When there are fewer rows than that, the limit is negative and each change
  // gives a full layout.
  if (Row >= TableViewData()->RecordCount() - (B.bottom - B.top) - 2) return ecLayout;
  // Rows above the top one keep the page as it is (the top is a row); a row
  // on the page or just below it changes the page.
  const int Top = C->TopRecordIndex();
  // With the top row at 40 and 10 rows on the page, rows 39 to 50 give ecPage, while 38 or 51 give
  // ecNothing. The one row of margin at both ends covers neighbours that touch the page.
  return Row >= Top - 1 && Row <= Top + VI->RecordsViewInfo()->Count() ? ecPage : ecNothing;
}

// An item fits that one column; null fits all visible columns under one lock, so the view is laid
// out once. An item that isn't a column is ignored.
void TuxGridTableView::ApplyBestFit(TuxCustomGridTableItem* AItem, bool ACheckSizingAbility, bool AFireEvents) {
  if (auto* C = dynamic_cast<TuxGridColumn*>(AItem)) {
    C->ApplyBestFit(ACheckSizingAbility, AFireEvents);
    return;
  }
  if (AItem) return;
  BeginUpdate();
  TuxFinally Done([this] { EndUpdate(); });
  for (int I = 0; I < VisibleColumnCount(); ++I) VisibleColumns(I)->ApplyBestFit(ACheckSizingAbility, AFireEvents);
}

void TuxGridTableView::ItemVisibilityChanged(TuxCustomGridTableItem* Item, bool Value) {
  // A hidden anchor column passes the anchor on to the focused column.
  if (auto* C = dynamic_cast<TuxGridTableController*>(Controller()); C && !Value && C->AnchorColumn() == Item)
    C->SetAnchorColumn(dynamic_cast<TuxGridColumn*>(C->FocusedItem()));
  // The base is called after the anchor was moved, so the selection no longer refers to a column
  // that is out of sight. If the focused item isn't a column, the anchor becomes null.
  TuxCustomGridTableView::ItemVisibilityChanged(Item, Value);
}

// Drops the references the view and its controller hold to a column: the preview, the selection
// and the anchor. The controller is told last, when neither of its other pointers leads to the
// column any more.
void TuxGridTableView::ColumnLeaving(TuxGridColumn* Column) {
  // FPreview is null once the options are destroyed, and columns can leave after that.
  if (FPreview) FPreview->ColumnRemoved(Column);
  if (auto* Ctl = dynamic_cast<TuxGridTableController*>(Controller())) {
    if (Column->Selected()) Ctl->RemoveSelectedColumn(Column);
    if (Ctl->AnchorColumn() == Column) Ctl->SetAnchorColumn(nullptr);
    Ctl->ColumnRemoved(Column);
  }
}

void TuxGridTableView::RemoveItem(TuxCustomGridTableItem* AItem) {
  // Only a whole column is cast; one being destroyed has left already.
  if (auto* C = dynamic_cast<TuxGridColumn*>(AItem)) ColumnLeaving(C);
  // The base removes the item only after its references are gone.
  TuxCustomGridTableView::RemoveItem(AItem);
}

// With cell multi-select a cell is drawn selected if its column is; the record isn't tested here.
// The cell being edited is left out, so the editor doesn't appear inside selection colours.
bool TuxGridTableView::DrawCellSelected(TuxCustomGridRecord* ARecord, TuxCustomGridTableItem* AItem,
                                        TuxCustomGridCellViewInfo* ACellViewInfo, bool AUseViewInfo) {
  if (!IsCellMultiSelect())
    return TuxCustomGridTableView::DrawCellSelected(ARecord, AItem, ACellViewInfo, AUseViewInfo);
  auto* C = dynamic_cast<TuxGridColumn*>(AItem);
  if (!C || !C->Selected()) return false;
  TuxCustomGridTableController* Ctl = TableController();
  // Two ways to recognise the edited cell: by the laid-out cell when one is given, or else by
  // record and item both having the focus while the item is in editing.
  const bool EditedCell = (ACellViewInfo && CellShowsEditor(ACellViewInfo)) ||
                          (Ctl && ARecord && Ctl->FocusedRecord() == ARecord && Ctl->FocusedItem() == AItem &&
                           AItem->Editing());
  return !EditedCell;
}

// The view creates its columns and summary items from these classes, and the unchecked casts in
// Columns and CreateColumn rely on the first of them.
TClass TuxGridTableView::GetItemClass() { return TuxGridColumn::StaticClass(); }
TClass TuxGridTableView::GetSummaryItemClass() { return TuxGridTableSummaryItem::StaticClass(); }
TClass TuxGridTableView::GetSummaryGroupItemLinkClass() { return TuxGridTableSummaryGroupItemLink::StaticClass(); }
TClass TuxGridTableView::GetPreviewClass() { return TuxGridPreview::StaticClass(); }

void TuxGridTableView::CreateOptions() {
  TuxCustomGridTableView::CreateOptions();
  // The cast is unchecked, so an override of GetPreviewClass has to name a class derived from
  // TuxGridPreview.
  FPreview = static_cast<TuxGridPreview*>(GetPreviewClass()->Create(this));
}

// The base destructor reaches only the base's DestroyOptions; columns leaving
// the view afterwards find no preview.
TuxGridTableView::~TuxGridTableView() {
  // A view deleted without Free() leaves the grid the same way, before any
  // part of it goes: a queued change must not run on a half-destroyed view.
  if (!ComponentState().Contains(csDestroying)) BeforeDestruction();
  // The pointer is set to null as well, which is what the test in ColumnLeaving relies on.
  FreeAndNil(FPreview);
}

void TuxGridTableView::DestroyOptions() {
  // Freed before the base's options. If the preview has gone already, the pointer is null and this
  // does nothing, so both ways of destroying the view can run.
  FreeAndNil(FPreview);
  TuxCustomGridTableView::DestroyOptions();
}

// These classes must suit the dynamic casts in this unit: with a controller of another kind, the
// anchor and cell multi-select code is simply skipped.
TClass TuxGridTableView::GetControllerClass() { return TuxGridTableController::StaticClass(); }
TClass TuxGridTableView::GetPainterClass() { return TuxGridTablePainter::StaticClass(); }
TClass TuxGridTableView::GetViewInfoClass() { return TuxGridTableViewInfo::StaticClass(); }
TClass TuxGridTableView::GetViewInfoCacheClass() { return TuxCustomGridTableViewInfoCache::StaticClass(); }

namespace {
// Null as long as the view, its layout or the rows part of it is absent. The measuring functions
// below turn that into 0.
TuxGridRowsViewInfo* RowsOf(TuxGridTableView* View) {
  auto* VI = View ? dynamic_cast<TuxGridTableViewInfo*>(View->ViewInfo()) : nullptr;
  return VI ? VI->RowsViewInfo() : nullptr;
}
TuxGridColumnHeaderViewInfo* HeaderOf(TuxGridTableView* View, TuxGridColumn* Column) {
  auto* VI = View ? dynamic_cast<TuxGridTableViewInfo*>(View->ViewInfo()) : nullptr;
  return VI && VI->HeaderViewInfo() ? VI->HeaderViewInfo()->FindItem(Column) : nullptr;
}
}  // namespace

int uxGridTableMinDataRowHeight(TuxGridTableView* View) {
  TuxGridRowsViewInfo* R = RowsOf(View);
  // 0 without a rows layout, so the max in SetDataRowHeight then leaves the given height
  // unchanged.
  return R ? R->GetMinDataRowHeight() : 0;
}

int uxGridTableMinGroupRowHeight(TuxGridTableView* View) {
  TuxGridRowsViewInfo* R = RowsOf(View);
  return R ? R->GetMinGroupRowHeight() : 0;
}

int uxGridTableColumnHeaderWidth(TuxGridTableView* View, TuxGridColumn* Column) {
  // A column without a header on screen, such as a hidden one, has no view info and counts as 0
  // wide.
  TuxGridColumnHeaderViewInfo* H = HeaderOf(View, Column);
  return H ? H->GetWidth() : 0;
}

int uxGridTableColumnHeaderBestFitWidth(TuxGridTableView* View, TuxGridColumn* Column) {
  TuxGridColumnHeaderViewInfo* H = HeaderOf(View, Column);
  return H ? H->GetBestFitWidth() : 0;
}

// The widest group footer cell of the column among the rows that are laid out at the moment; rows
// without footers are passed over. Without rows the result is 0, which doesn't widen a column.
int uxGridTableColumnGroupFootersBestFitWidth(TuxGridTableView* View, TuxGridColumn* Column) {
  TuxGridRowsViewInfo* Rows = RowsOf(View);
  int W = 0;
  for (int I = 0; Rows && I < Rows->Count(); ++I)
    if (auto* Row = dynamic_cast<TuxCustomGridRowViewInfo*>(Rows->Items(I)); Row && Row->FootersViewInfo())
      W = std::max(W, Row->FootersViewInfo()->GetCellBestFitWidth(Column));
  return W;
}

int uxGridTableColumnFooterBestFitWidth(TuxGridTableView* View, TuxGridColumn* Column) {
  auto* VI = View ? dynamic_cast<TuxGridTableViewInfo*>(View->ViewInfo()) : nullptr;
  // Footer cells share the type of header cells, so the same measuring call serves both.
  TuxGridColumnHeaderViewInfo* F = VI && VI->FooterViewInfo() ? VI->FooterViewInfo()->FindItem(Column) : nullptr;
  return F ? F->GetBestFitWidth() : 0;
}

// ===========================================================================
// registration

void uxGridRegisterTableViewClasses() {
  // Guards the property lists only. The classes and the view's entry above the test are registered
  // on each call, which lets the view come back after it was unregistered.
  static bool Done = false;
  RegisterClasses({TuxGridTableView::StaticClass(), TuxGridColumn::StaticClass(),
                   TuxGridTableViewStyleSheet::StaticClass()});
  if (TuxGridRegisteredViews* R = uxGridRegisteredViews()) R->Register(TuxGridTableView::StaticClass(), "Table");
  if (Done) return;
  Done = true;

  // As usual in component streaming, a value equal to its Default isn't written. Each Default must
  // therefore match what the field starts with; otherwise a saved value would come back as
  // something else.
  RegisterProps<TuxGridTableOptionsView>([](TPropBuilder<TuxGridTableOptionsView>& p) {
    using O = TuxGridTableOptionsView;
    p.Prop("CellAutoHeight", &O::CellAutoHeight, &O::SetCellAutoHeight).Default(false);
    p.Prop("CellTextMaxLineCount", &O::CellTextMaxLineCount, &O::SetCellTextMaxLineCount).Default(0);
    p.Prop("ColumnAutoWidth", &O::ColumnAutoWidth, &O::SetColumnAutoWidth).Default(false);
    p.Prop("DataRowHeight", &O::DataRowHeight, &O::SetDataRowHeight).Default(0);
    p.Prop("ExpandButtonsForEmptyDetails", &O::ExpandButtonsForEmptyDetails, &O::SetExpandButtonsForEmptyDetails)
        .Default(true);
    p.Prop("Footer", &O::Footer, &O::SetFooter).Default(false);
    p.Prop("FooterAutoHeight", &O::FooterAutoHeight, &O::SetFooterAutoHeight).Default(false);
    p.Prop("GridLineColor", &O::GridLineColor, &O::SetGridLineColor).Default(clDefault).Idents(ColorIdentMap());
    p.Prop("GridLines", &O::GridLines, &O::SetGridLines).Default(glBoth);
    p.Prop("GroupByBox", &O::GroupByBox, &O::SetGroupByBox).Default(true);
    p.Prop("GroupFooters", &O::GroupFooters, &O::SetGroupFooters).Default(gfInvisible);
    p.Prop("GroupRowHeight", &O::GroupRowHeight, &O::SetGroupRowHeight).Default(0);
    p.Prop("GroupRowStyle", &O::GroupRowStyle, &O::SetGroupRowStyle).Default(grsStandard);
    p.Prop("Header", &O::Header, &O::SetHeader).Default(true);
    // The published name differs from the accessor's: items are called columns here, and their
    // captions headers. The published names stand in saved descriptions, so renaming one would
    // make those unreadable.
    p.Prop("HeaderAutoHeight", &O::ItemCaptionAutoHeight, &O::SetItemCaptionAutoHeight).Default(false);
    p.Prop("HeaderEndEllipsis", &O::ItemCaptionEndEllipsis, &O::SetItemCaptionEndEllipsis).Default(false);
    p.Prop("HeaderHeight", &O::HeaderHeight, &O::SetHeaderHeight).Default(0);
    p.Prop("Indicator", &O::Indicator, &O::SetIndicator).Default(false);
    p.Prop("IndicatorWidth", &O::IndicatorWidth, &O::SetIndicatorWidth).Default(12);
    p.Prop("NewItemRow", &O::NewItemRow, &O::SetNewItemRow).Default(false);
    // The default is a translated text and can't be given as a constant, so a function decides
    // whether to store it.
    p.Prop("NewItemRowInfoText", &O::NewItemRowInfoText, &O::SetNewItemRowInfoText)
        .Stored(&O::IsNewItemRowInfoTextStored);
    p.Prop("NewItemRowSeparatorColor", &O::NewItemRowSeparatorColor, &O::SetNewItemRowSeparatorColor)
        .Default(clDefault)
        .Idents(ColorIdentMap());
    p.Prop("NewItemRowSeparatorWidth", &O::NewItemRowSeparatorWidth, &O::SetNewItemRowSeparatorWidth).Default(6);
    p.Prop("RowSeparatorColor", &O::RowSeparatorColor, &O::SetRowSeparatorColor)
        .Default(clDefault)
        .Idents(ColorIdentMap());
    p.Prop("RowSeparatorWidth", &O::RowSeparatorWidth, &O::SetRowSeparatorWidth).Default(0);
  });
  // Only part of the options is listed here. FocusCellOnCycle, PullFocusing and
  // BestFitMaxRecordCount come from the base class, but are published at this level.
  RegisterProps<TuxGridTableOptionsBehavior>([](TPropBuilder<TuxGridTableOptionsBehavior>& p) {
    using O = TuxGridTableOptionsBehavior;
    p.Prop("BestFitMaxRecordCount", &O::BestFitMaxRecordCount, &O::SetBestFitMaxRecordCount).Default(0);
    p.Prop("ColumnHeaderHints", &O::ColumnHeaderHints, &O::SetColumnHeaderHints).Default(true);
    p.Prop("CopyPreviewToClipboard", &O::CopyPreviewToClipboard, &O::SetCopyPreviewToClipboard).Default(true);
    p.Prop("ExpandMasterRowOnDblClick", &O::ExpandMasterRowOnDblClick, &O::SetExpandMasterRowOnDblClick)
        .Default(true);
    p.Prop("FocusCellOnCycle", &O::FocusCellOnCycle, &O::SetFocusCellOnCycle).Default(false);
    p.Prop("PullFocusing", &O::PullFocusing, &O::SetPullFocusing).Default(false);
  });
  RegisterProps<TuxGridTableOptionsCustomize>([](TPropBuilder<TuxGridTableOptionsCustomize>& p) {
    using O = TuxGridTableOptionsCustomize;
    // As with the header options, the base class speaks of items and the published names of
    // columns.
    p.Prop("ColumnFiltering", &O::ItemFiltering, &O::SetItemFiltering).Default(true);
    p.Prop("ColumnGrouping", &O::ItemGrouping, &O::SetItemGrouping).Default(true);
    p.Prop("ColumnHiding", &O::ItemHiding, &O::SetItemHiding).Default(false);
    p.Prop("ColumnHidingOnGrouping", &O::ColumnHidingOnGrouping, &O::SetColumnHidingOnGrouping).Default(true);
    p.Prop("ColumnHorzSizing", &O::ColumnHorzSizing, &O::SetColumnHorzSizing).Default(true);
    p.Prop("ColumnMoving", &O::ItemMoving, &O::SetItemMoving).Default(true);
    p.Prop("ColumnSorting", &O::ItemSorting, &O::SetItemSorting).Default(true);
    p.Prop("ColumnsQuickCustomization", &O::ItemsQuickCustomization, &O::SetItemsQuickCustomization).Default(false);
    p.Prop("ColumnsQuickCustomizationMaxDropDownCount", &O::ItemsQuickCustomizationMaxDropDownCount,
           &O::SetItemsQuickCustomizationMaxDropDownCount)
        .Default(0);
    p.Prop("DataRowSizing", &O::DataRowSizing, &O::SetDataRowSizing).Default(false);
    p.Prop("GroupBySorting", &O::GroupBySorting, &O::SetGroupBySorting).Default(false);
    p.Prop("GroupRowSizing", &O::GroupRowSizing, &O::SetGroupRowSizing).Default(false);
  });
  RegisterProps<TuxGridTableOptionsSelection>([](TPropBuilder<TuxGridTableOptionsSelection>& p) {
    using O = TuxGridTableOptionsSelection;
    // While this is on, the three properties after it are fixed by it and aren't stored. Writing
    // them would be redundant, and reading them back could meet the setters that refuse other
    // values.
    p.Prop("CellMultiSelect", &O::CellMultiSelect, &O::SetCellMultiSelect).Default(false);
    p.Prop("CellSelect", &O::CellSelect, &O::SetCellSelect)
        .Default(true)
        .Stored([](TObject* Obj) { return !static_cast<TuxGridTableOptionsSelection*>(Obj)->CellMultiSelect(); });
    p.Prop("InvertSelect", &O::InvertSelect, &O::SetInvertSelect).Stored([](TObject* Obj) {
      auto* S = static_cast<TuxGridTableOptionsSelection*>(Obj);
      // Apart from cell multi-select, the options object itself decides whether the value is worth
      // storing, so no fixed Default is given.
      return !S->CellMultiSelect() && S->IsInvertSelectStored();
    });
    p.Prop("MultiSelect", &O::MultiSelect, &O::SetMultiSelect).Stored([](TObject* Obj) {
      auto* S = static_cast<TuxGridTableOptionsSelection*>(Obj);
      return !S->CellMultiSelect() && S->IsMultiSelectStored();
    });
  });
  RegisterProps<TuxGridTableFiltering>([](TPropBuilder<TuxGridTableFiltering>& p) {
    using O = TuxGridTableFiltering;
    // The published count of 5 goes through the setter that also passes the limit to each column's
    // list of recent values.
    p.Prop("ColumnMRUItemsList", &O::ItemMRUItemsList, &O::SetItemMRUItemsList).Default(true);
    p.Prop("ColumnMRUItemsListCount", &O::ItemMRUItemsListCount, &O::SetItemMRUItemsListCount).Default(5);
    p.Prop("ColumnPopupDropDownWidth", &O::ItemPopupDropDownWidth, &O::SetItemPopupDropDownWidth).Default(0);
    p.Prop("ColumnPopupMaxDropDownItemCount", &O::ItemPopupMaxDropDownItemCount, &O::SetItemPopupMaxDropDownItemCount)
        .Default(15);
  });
  RegisterProps<TuxGridPreview>([](TPropBuilder<TuxGridPreview>& p) {
    using O = TuxGridPreview;
    p.Prop("AutoHeight", &O::AutoHeight, &O::SetAutoHeight).Default(true);
    // Has no Default; the setter turns a column of another view into null.
    p.Prop("Column", &O::Column, &O::SetColumn);
    p.Prop("LeftIndent", &O::LeftIndent, &O::SetLeftIndent).Default(20);
    p.Prop("MaxLineCount", &O::MaxLineCount, &O::SetMaxLineCount).Default(3);
    p.Prop("Place", &O::Place, &O::SetPlace).Default(ppBottom);
    p.Prop("RightIndent", &O::RightIndent, &O::SetRightIndent).Default(5);
    p.Prop("Visible", &O::Visible, &O::SetVisible).Default(false);
  });
  RegisterProps<TuxGridTableBackgroundBitmaps>([](TPropBuilder<TuxGridTableBackgroundBitmaps>& p) {
    using B = TuxGridTableBackgroundBitmaps;
    // Index is captured by value because the accessors are kept and called long after this
    // function has returned; p is used only during the call, so a reference will do.
    auto Bitmap = [&p](const char* Name, int Index) {
      p.Prop(
           Name, [Index](B* O) { return O->GetValue(Index); }, [Index](B* O, TBitmap* V) { O->SetValue(Index, V); })
          .Stored([Index](TObject* O) {
            // An empty bitmap is treated like none and isn't written.
            TBitmap* E = static_cast<B*>(O)->Entry(Index);
            return E && !E->Empty();
          });
    };
    Bitmap("Footer", B::Footer);
    Bitmap("Header", B::Header);
    Bitmap("Group", B::Group);
    Bitmap("GroupByBox", B::GroupByBox);
    Bitmap("Indicator", B::Indicator);
    Bitmap("Preview", B::Preview);
  });
  RegisterProps<TuxGridTableViewStyles>([](TPropBuilder<TuxGridTableViewStyles>& p) {
    using S = TuxGridTableViewStyles;
    // Makes one published property per style slot. The index is copied into both accessors, as
    // they outlive this registration.
    auto Slot = [&p](const char* Name, int Index) {
      p.Prop(
          Name, [Index](S* O) { return dynamic_cast<TuxStyle*>(O->GetValue(Index)); },
          [Index](S* O, TuxStyle* V) { O->SetValue(Index, V); });
    };
    // The sheet isn't stored when it comes from the owner, since it would then be saved a second
    // time as the view's own. A sheet of another class reads as null.
    p.Prop(
         "StyleSheet", [](S* O) { return dynamic_cast<TuxGridTableViewStyleSheet*>(O->StyleSheet()); },
         [](S* O, TuxGridTableViewStyleSheet* V) { O->SetStyleSheet(V); })
        .Stored([](TObject* O) { return !static_cast<S*>(O)->OwnerStyleSheet(); });
    Slot("Footer", S::Footer);
    Slot("Group", S::Group);
    Slot("GroupByBox", S::GroupByBox);
    Slot("Header", S::Header);
    Slot("Indicator", S::Indicator);
    Slot("NewItemRowInfoText", S::NewItemRowInfoText);
    Slot("Preview", S::Preview);
    p.Prop("OnGetFooterStyle", &S::OnGetFooterStyle, &S::SetOnGetFooterStyle);
    p.Prop("OnGetFooterStyleEx", &S::OnGetFooterStyleEx, &S::SetOnGetFooterStyleEx);
    p.Prop("OnGetGroupStyle", &S::OnGetGroupStyle, &S::SetOnGetGroupStyle);
    p.Prop("OnGetHeaderStyle", &S::OnGetHeaderStyle, &S::SetOnGetHeaderStyle);
    p.Prop("OnGetPreviewStyle", &S::OnGetPreviewStyle, &S::SetOnGetPreviewStyle);
  });
  RegisterProps<TuxGridTableViewStyleSheet>([](TPropBuilder<TuxGridTableViewStyleSheet>& p) {
    p.Prop("Styles", &TuxGridTableViewStyleSheet::GetStyles, &TuxGridTableViewStyleSheet::SetStyles);
  });
  // The summaries of the grid's data controller, so that a view's footer,
  // group and group footer summaries are kept in its window description.
  RegisterProps<TuxDataSummaryItem>([](TPropBuilder<TuxDataSummaryItem>& p) {
    using I = TuxDataSummaryItem;
    p.Prop("Format", &I::Format, &I::SetFormat);
    p.Prop("Kind", &I::Kind, &I::SetKind).Default(skNone);
    // Whether a position is stored depends on the list the item is in, so that list is asked. An
    // item without a list isn't given a stored position.
    p.Prop("Position", &I::StoredPosition, &I::SetPosition).Default(spGroup).Stored([](TObject* O) {
      auto* Item = static_cast<I*>(O);
      return Item->SummaryItems() && Item->SummaryItems()->IsItemPositionStored(Item);
    });
    p.Field("OnGetText", &I::OnGetText);
  });
  RegisterProps<TuxDataGroupSummaryItems>([](TPropBuilder<TuxDataGroupSummaryItems>& p) {
    using G = TuxDataGroupSummaryItems;
    // The texts are written only when they differ from "(", ")" and ",", so the usual form, a
    // bracketed list with commas, takes no room in the description. The conditions repeat those
    // starting values and must change with them.
    p.Prop("BeginText", &G::BeginText, &G::SetBeginText).Stored([](TObject* O) {
      return static_cast<G*>(O)->BeginText() != "(";
    });
    p.Prop("EndText", &G::EndText, &G::SetEndText).Stored([](TObject* O) {
      return static_cast<G*>(O)->EndText() != ")";
    });
    p.Prop("Separator", &G::Separator, &G::SetSeparator).Stored([](TObject* O) {
      return static_cast<G*>(O)->Separator() != ",";
    });
  });
  RegisterProps<TuxDataSummaryGroup>([](TPropBuilder<TuxDataSummaryGroup>& p) {
    // No setter: these lists belong to their owner, and reading fills the existing ones.
    p.Prop("Links", [](TuxDataSummaryGroup* G) { return G->Links(); });
    p.Prop("SummaryItems", &TuxDataSummaryGroup::SummaryItems);
  });
  RegisterProps<TuxDataSummary>([](TPropBuilder<TuxDataSummary>& p) {
    p.Prop("DefaultGroupSummaryItems", &TuxDataSummary::DefaultGroupSummaryItems);
    p.Prop("FooterSummaryItems", &TuxDataSummary::FooterSummaryItems);
    p.Prop("SummaryGroups", &TuxDataSummary::SummaryGroups);
    // A default-constructed set serves as Default, so options are written only when some are
    // chosen.
    p.Prop("Options", &TuxDataSummary::Options, &TuxDataSummary::SetOptions).Default(TuxSummaryOptions{});
  });
  RegisterProps<TuxGridDataController>(
      [](TPropBuilder<TuxGridDataController>& p) {
        p.Prop("Filter", &TuxGridDataController::Filter, &TuxGridDataController::SetFilter);
        // The properties common to data controllers are added by a shared function; only the
        // filter is special to the grid's.
        uxRegisterDataControllerProps(p);
      });
  RegisterProps<TuxGridTableSummaryItem>([](TPropBuilder<TuxGridTableSummaryItem>& p) {
    // Only the column is added here; format, kind and position are listed with the base summary
    // item above.
    p.Prop("Column", &TuxGridTableSummaryItem::Column, &TuxGridTableSummaryItem::SetColumn);
  });
  RegisterProps<TuxGridTableSummaryGroupItemLink>([](TPropBuilder<TuxGridTableSummaryGroupItemLink>& p) {
    p.Prop("Column", &TuxGridTableSummaryGroupItemLink::Column, &TuxGridTableSummaryGroupItemLink::SetColumn);
  });
  RegisterProps<TuxGridTableView>([](TPropBuilder<TuxGridTableView>& p) {
    using V = TuxGridTableView;
    // Setting this copies into the view's own controller and doesn't replace it; see
    // SetDataController.
    p.Prop("DataController", &V::GridDataController, &V::SetDataController);
    p.Prop("Filtering", &V::Filtering);
    p.Prop("OptionsCustomize", &V::OptionsCustomize);
    // The preview refers to a column, which is resolved against this view when it is set.
    p.Prop("Preview", &V::Preview, &V::SetPreview);
    p.Prop("OnColumnHeaderClick", &V::OnColumnHeaderClick, &V::SetOnColumnHeaderClick);
    p.Prop("OnColumnPosChanged", &V::OnColumnPosChanged, &V::SetOnColumnPosChanged);
    p.Prop("OnColumnSizeChanged", &V::OnColumnSizeChanged, &V::SetOnColumnSizeChanged);
    p.Prop("OnCustomDrawColumnHeader", &V::OnCustomDrawColumnHeader, &V::SetOnCustomDrawColumnHeader);
    p.Prop("OnCustomDrawFooterCell", &V::OnCustomDrawFooterCell, &V::SetOnCustomDrawFooterCell);
    p.Prop("OnCustomDrawGroupCell", &V::OnCustomDrawGroupCell, &V::SetOnCustomDrawGroupCell);
    p.Prop("OnCustomDrawIndicatorCell", &V::OnCustomDrawIndicatorCell, &V::SetOnCustomDrawIndicatorCell);
    p.Prop("OnLeftPosChanged", &V::OnLeftPosChanged, &V::SetOnLeftPosChanged);
    // This event and the two after it are plain members of the base class, so the same member
    // pointer serves for reading and writing.
    p.Prop("OnFilterControlDialogShow", &TuxCustomGridTableView::OnFilterControlDialogShow,
           &TuxCustomGridTableView::OnFilterControlDialogShow);
    p.Prop("OnFilterCustomization", &TuxCustomGridTableView::OnFilterCustomization,
           &TuxCustomGridTableView::OnFilterCustomization);
    p.Prop("OnFilterDialogShow", &TuxCustomGridTableView::OnFilterDialogShow,
           &TuxCustomGridTableView::OnFilterDialogShow);
  });
  // The columns have a registration of their own, which runs once together with this one, as it
  // stands behind the Done test.
  uxGridRegisterColumnProperties();
}

void uxGridUnregisterTableViewClasses() {
  // Takes back just the entry in the list of views. The property lists stay registered, which fits
  // the Done flag: a later registration only has to add the entry again. The list itself may be
  // gone by now, hence the test.
  if (TuxGridRegisteredViews* R = uxGridRegisteredViews()) R->Unregister(TuxGridTableView::StaticClass());
}
