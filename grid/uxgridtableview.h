// The row-and-column table view: records as rows and columns as items, with
// a column header, a group-by box, a footer, group rows and group footers, a
// record indicator, a preview line and a new-item row. Here are the view, its
// option objects, styles, background bitmaps and style sheet, its preview
// options and its summary item classes; layout and painting belong to the
// view information and painter classes it names.
#pragma once
#include "framework/uxstyles.h"
#include "grid/uxgridrows.h"
#include "grid/uxgridtable.h"

// The header passes and tests these classes by pointer only, so naming them is enough. An inline
// body that calls into TuxGridColumn, or casts an item pointer down to it, needs the complete
// class and belongs in a source file that includes it.
class TuxGridTableView;
class TuxGridColumn;
class TuxCustomGridRow;
class TuxGridColumnHeaderViewInfo;
class TuxGridTableCellViewInfo;
class TuxCustomGridIndicatorItemViewInfo;

// The first value, gfInvisible, is also the start value of the GroupFooters option.
enum TuxGridGroupFootersMode { gfInvisible, gfVisibleWhenExpanded, gfAlwaysVisible };
// The string repeats the enumerators in the order of the enum, so a new value goes into both at
// the same place. Settings may also hold an older Boolean text for GroupFooters, which is none of
// these names, so a lookup by name alone does not cover every stored value.
PV_ENUM_NAMES(TuxGridGroupFootersMode, "gfInvisible gfVisibleWhenExpanded gfAlwaysVisible")
enum TuxGridGroupRowStyle { grsStandard, grsOffice11 };
PV_ENUM_NAMES(TuxGridGroupRowStyle, "grsStandard grsOffice11")
enum TuxGridPreviewPlace { ppBottom, ppTop };
PV_ENUM_NAMES(TuxGridPreviewPlace, "ppBottom ppTop")

// ---- events ----

using TuxGridColumnEvent = TEvent<void(TuxGridTableView* Sender, TuxGridColumn* AColumn)>;
using TuxGridColumnCustomDrawHeaderEvent = TEvent<void(TuxGridTableView* Sender, TuxCanvas* ACanvas,
                                                       TuxGridColumnHeaderViewInfo* AViewInfo, bool& ADone)>;
using TuxGridTableCellCustomDrawEvent = TEvent<void(TuxCustomGridTableView* Sender, TuxCanvas* ACanvas,
                                                    TuxGridTableCellViewInfo* AViewInfo, bool& ADone)>;
using TuxGridIndicatorCellCustomDrawEvent = TEvent<void(TuxGridTableView* Sender, TuxCanvas* ACanvas,
                                                        TuxCustomGridIndicatorItemViewInfo* AViewInfo, bool& ADone)>;
using TuxGridGetFooterStyleExEvent = TEvent<void(TuxGridTableView* Sender, TuxCustomGridRow* ARow,
                                                 TuxGridColumn* AColumn, int AFooterGroupLevel, TuxStyle*& AStyle)>;
using TuxGridGetGroupStyleEvent =
    TEvent<void(TuxGridTableView* Sender, TuxCustomGridRecord* ARecord, int ALevel, TuxStyle*& AStyle)>;
using TuxGridGetHeaderStyleEvent = TEvent<void(TuxGridTableView* Sender, TuxGridColumn* AColumn, TuxStyle*& AStyle)>;

// ---- options ----

class TuxGridTableOptionsView : public TuxCustomGridTableOptionsView {
  PV_CLASS(TuxGridTableOptionsView, TuxCustomGridTableOptionsView)
 public:
  using OwnerType = TuxCustomGridView;
  explicit TuxGridTableOptionsView(TuxCustomGridView* AGridView);
  // The fields of this class are private, so the inherited Assign cannot copy them. A new option
  // needs its own line in this Assign, or a copied view silently keeps its old value for it.
  // Source is only known to be a TPersistent and has to be recognised as this class before its
  // fields are read.
  void Assign(TPersistent* Source) override;
  TuxGridTableView* TableView() const;

  bool ColumnAutoWidth() const { return FColumnAutoWidth; }
  void SetColumnAutoWidth(bool Value);
  int DataRowHeight() const { return FDataRowHeight; }
  void SetDataRowHeight(int Value);
  bool ExpandButtonsForEmptyDetails() const { return FExpandButtonsForEmptyDetails; }
  void SetExpandButtonsForEmptyDetails(bool Value);
  bool Footer() const { return FFooter; }
  void SetFooter(bool Value);
  bool FooterAutoHeight() const { return FFooterAutoHeight; }
  void SetFooterAutoHeight(bool Value);
  // Returns the setting as stored, which may be clDefault and is then no colour to paint with.
  // Drawing code takes GetGridLineColor() instead; the same split holds for the two separator
  // colours. In a new view GridLineColor() gives clDefault, while GetGridLineColor() gives the
  // painter's colour.
  TColor GridLineColor() const { return FGridLineColor; }
  void SetGridLineColor(TColor Value);
  TuxGridLines GridLines() const { return FGridLines; }
  void SetGridLines(TuxGridLines Value);
  bool GroupByBox() const { return FGroupByBox; }
  void SetGroupByBox(bool Value);
  TuxGridGroupFootersMode GroupFooters() const { return FGroupFooters; }
  void SetGroupFooters(TuxGridGroupFootersMode Value);
  int GroupRowHeight() const { return FGroupRowHeight; }
  void SetGroupRowHeight(int Value);
  TuxGridGroupRowStyle GroupRowStyle() const { return FGroupRowStyle; }
  void SetGroupRowStyle(TuxGridGroupRowStyle Value);
  bool Header() const { return FHeader; }
  void SetHeader(bool Value);
  int HeaderHeight() const { return FHeaderHeight; }
  void SetHeaderHeight(int Value);
  bool Indicator() const { return FIndicator; }
  void SetIndicator(bool Value);
  int IndicatorWidth() const { return FIndicatorWidth; }
  void SetIndicatorWidth(int Value);
  bool NewItemRow() const { return FNewItemRow; }
  void SetNewItemRow(bool Value);
  // Goes with two fields, the text and the flag that says whether one was assigned, so read the
  // text through this method and not from the field alone.
  AnsiString NewItemRowInfoText() const;
  void SetNewItemRowInfoText(const AnsiString& Value);
  bool IsNewItemRowInfoTextStored() const;
  TColor NewItemRowSeparatorColor() const { return FNewItemRowSeparatorColor; }
  void SetNewItemRowSeparatorColor(TColor Value);
  int NewItemRowSeparatorWidth() const { return FNewItemRowSeparatorWidth; }
  void SetNewItemRowSeparatorWidth(int Value);
  TColor RowSeparatorColor() const { return FRowSeparatorColor; }
  void SetRowSeparatorColor(TColor Value);
  int RowSeparatorWidth() const { return FRowSeparatorWidth; }
  void SetRowSeparatorWidth(int Value);

  // The colours in use: clDefault resolves through the look-and-feel painter.
  TColor GetGridLineColor() const;
  TColor GetNewItemRowSeparatorColor() const;
  TColor GetRowSeparatorColor() const;

 private:
  // The initialisers are the look of a new view: header and group-by box shown, grid lines both
  // ways, and footer, indicator and new-item row off. Sizes are held apart from the switches, so
  // FIndicatorWidth is 12 even while FIndicator is false, and switching a part off and on again
  // need not lose its width.
  bool FColumnAutoWidth = false;
  int FDataRowHeight = 0;
  bool FExpandButtonsForEmptyDetails = true;
  bool FFooter = false;
  bool FFooterAutoHeight = false;
  TColor FGridLineColor = clDefault;
  TuxGridLines FGridLines = glBoth;
  bool FGroupByBox = true;
  TuxGridGroupFootersMode FGroupFooters = gfInvisible;
  int FGroupRowHeight = 0;
  TuxGridGroupRowStyle FGroupRowStyle = grsStandard;
  bool FHeader = true;
  int FHeaderHeight = 0;
  bool FIndicator = false;
  int FIndicatorWidth = 12;
  bool FNewItemRow = false;
  AnsiString FNewItemRowInfoText;
  // An empty text could mean either that none was set or that it was set to nothing. This flag
  // keeps the two apart, so it has to change together with FNewItemRowInfoText, also when options
  // are copied.
  bool FNewItemRowInfoTextAssigned = false;
  TColor FNewItemRowSeparatorColor = clDefault;
  // Unlike the separator between ordinary rows, which starts at width 0, the one at the new-item
  // row has a width from the start. It is kept while FNewItemRow is false.
  int FNewItemRowSeparatorWidth = 6;
  TColor FRowSeparatorColor = clDefault;
  int FRowSeparatorWidth = 0;
};

class TuxGridTableOptionsBehavior : public TuxCustomGridTableOptionsBehavior {
  PV_CLASS(TuxGridTableOptionsBehavior, TuxCustomGridTableOptionsBehavior)
 public:
  using TuxCustomGridTableOptionsBehavior::TuxCustomGridTableOptionsBehavior;
  // Copies have to carry the three switches below as well as the inherited ones; a switch left out
  // keeps the target's own value.
  void Assign(TPersistent* Source) override;
  bool ColumnHeaderHints() const { return FColumnHeaderHints; }
  void SetColumnHeaderHints(bool Value);
  bool CopyPreviewToClipboard() const { return FCopyPreviewToClipboard; }
  void SetCopyPreviewToClipboard(bool Value);
  bool ExpandMasterRowOnDblClick() const { return FExpandMasterRowOnDblClick; }
  void SetExpandMasterRowOnDblClick(bool Value);

 private:
  // The class inherits its constructors and has no body of its own to set these, so the start
  // values live here. All three switches begin as true.
  bool FColumnHeaderHints = true;
  bool FCopyPreviewToClipboard = true;
  bool FExpandMasterRowOnDblClick = true;
};

class TuxGridTableOptionsCustomize : public TuxCustomGridTableOptionsCustomize {
  PV_CLASS(TuxGridTableOptionsCustomize, TuxCustomGridTableOptionsCustomize)
 public:
  using TuxCustomGridTableOptionsCustomize::TuxCustomGridTableOptionsCustomize;
  void Assign(TPersistent* Source) override;
  TuxGridTableView* TableView() const;
  bool ColumnHidingOnGrouping() const { return FColumnHidingOnGrouping; }
  void SetColumnHidingOnGrouping(bool Value);
  bool ColumnHorzSizing() const { return FColumnHorzSizing; }
  void SetColumnHorzSizing(bool Value);
  bool DataRowSizing() const { return FDataRowSizing; }
  void SetDataRowSizing(bool Value);
  bool GroupBySorting() const { return FGroupBySorting; }
  void SetGroupBySorting(bool Value);
  bool GroupRowSizing() const { return FGroupRowSizing; }
  void SetGroupRowSizing(bool Value);

 private:
  // The start values let the user change column widths but not the heights of data rows or group
  // rows, and grouping by a column hides it without being tied to sorting.
  bool FColumnHidingOnGrouping = true;
  bool FColumnHorzSizing = true;
  bool FDataRowSizing = false;
  bool FGroupBySorting = false;
  bool FGroupRowSizing = false;
};

// Adds no option to its base. It exists as a class of its own so that GetOptionsDataClass can name
// it and OptionsData() can return this type; options meant for this view alone have a place here.
class TuxGridTableOptionsData : public TuxCustomGridTableOptionsData {
  PV_CLASS(TuxGridTableOptionsData, TuxCustomGridTableOptionsData)
 public:
  using TuxCustomGridTableOptionsData::TuxCustomGridTableOptionsData;
};

// While CellMultiSelect is on, cells select by columns: CellSelect stays
// True, InvertSelect False and MultiSelect True.
class TuxGridTableOptionsSelection : public TuxCustomGridTableOptionsSelection {
  PV_CLASS(TuxGridTableOptionsSelection, TuxCustomGridTableOptionsSelection)
 public:
  using TuxCustomGridTableOptionsSelection::TuxCustomGridTableOptionsSelection;
  // Where the copy goes through the setters, its order matters. If the target still has
  // CellMultiSelect on and the source has it off with CellSelect False, a CellSelect copied first
  // is refused and stays True; with CellMultiSelect copied first it is taken.
  void Assign(TPersistent* Source) override;
  bool CellMultiSelect() const { return FCellMultiSelect; }
  // The three tied settings may hold other values at the moment this turns on, for instance
  // CellSelect False, so the rule of the class depends on bringing them along here. The values
  // needed, True, False and True, are ones the setters below accept in either state, so they can
  // be set before or after the flag.
  void SetCellMultiSelect(bool Value);
  // While CellMultiSelect is on, CellSelect False, InvertSelect True and
  // MultiSelect False are refused.
  void SetCellSelect(bool Value) override;
  // The refusal sits in overrides of virtual setters, so it also meets callers that hold only a
  // pointer to the base options class.
  void SetInvertSelect(bool Value) override;
  void SetMultiSelect(bool Value) override;

 private:
  bool FCellMultiSelect = false;
};

// Like the data options, a class without additions of its own, named by GetFilteringClass so that
// Filtering() can return this type.
class TuxGridTableFiltering : public TuxCustomGridTableFiltering {
  PV_CLASS(TuxGridTableFiltering, TuxCustomGridTableFiltering)
 public:
  using TuxCustomGridTableFiltering::TuxCustomGridTableFiltering;
};

// The preview line under (or above) each data row, showing one column's text.
class TuxGridPreview : public TuxCustomGridOptions {
  PV_CLASS(TuxGridPreview, TuxCustomGridOptions)
 public:
  using TuxCustomGridOptions::TuxCustomGridOptions;
  // The column cannot simply be copied as a pointer when Source belongs to another view: SetColumn
  // clears the column for one that is not of its own view. A copy between views has to find the
  // matching column in the target first.
  void Assign(TPersistent* Source) override;
  TuxGridTableView* TableView() const;
  // Visible with a column.
  bool Active() const { return FVisible && FColumn; }

  bool AutoHeight() const { return FAutoHeight; }
  void SetAutoHeight(bool Value);
  // May be null, also while Visible() is true. Ask Active() before using the column for layout or
  // painting.
  TuxGridColumn* Column() const { return FColumn; }
  // Only a column of the same view is taken; any other clears the column.
  void SetColumn(TuxGridColumn* Value);
  int LeftIndent() const { return FLeftIndent; }
  void SetLeftIndent(int Value);
  int MaxLineCount() const { return FMaxLineCount; }
  void SetMaxLineCount(int Value);
  TuxGridPreviewPlace Place() const { return FPlace; }
  void SetPlace(TuxGridPreviewPlace Value);
  int RightIndent() const { return FRightIndent; }
  void SetRightIndent(int Value);
  bool Visible() const { return FVisible; }
  // Turning this off with a column set changes the row layout just as turning it on does, yet
  // Active() is already false once the new value is in the field.
  void SetVisible(bool Value);
  // The column leaves its view: the preview shows no column any more.
  void ColumnRemoved(TuxGridColumn* Column);

 private:
  // vcSize while the preview shows, else vcProperty.
  void PropertyChanged();
  bool FAutoHeight = true;
  // Borrowed, not owned. ColumnRemoved has to clear it before the column is destroyed; otherwise
  // Active() would still see a non-null pointer and layout would go on to use a dead column.
  TuxGridColumn* FColumn = nullptr;
  int FLeftIndent = 20;
  int FMaxLineCount = 3;
  TuxGridPreviewPlace FPlace = ppBottom;
  int FRightIndent = 5;
  // Independent of FColumn: choosing a column while this is false leaves Active() false, and so
  // does setting this without a column. The preview shows only when both are there, in whichever
  // order they were set.
  bool FVisible = false;
};

// ---- background bitmaps and styles ----

class TuxGridTableBackgroundBitmaps : public TuxCustomGridTableBackgroundBitmaps {
  PV_CLASS(TuxGridTableBackgroundBitmaps, TuxCustomGridTableBackgroundBitmaps)
 public:
  // These numbers do not run parallel to those of TuxGridTableViewStyles: Footer is 3 here and 8
  // there, Header 4 and 11, Group 5 and 9. Value 8 even means Preview here and Footer there, so an
  // index of one set must not be passed where the other is expected.
  enum { Footer = 3, Header = 4, Group = 5, GroupByBox = 6, Indicator = 7, Preview = 8 };
  using TuxCustomGridTableBackgroundBitmaps::TuxCustomGridTableBackgroundBitmaps;
  void Assign(TPersistent* Source) override;
  // Turns a bitmap index into the index of the style for the same part. The distance varies, 5 for
  // Footer, 7 for Header and 4 for Group, so adding a fixed offset cannot work and a new bitmap
  // needs its own case.
  int GetBitmapStyleIndex(int Index) override;
};

class TuxGridTableViewStyles : public TuxCustomGridTableViewStyles {
  PV_CLASS(TuxGridTableViewStyles, TuxCustomGridTableViewStyles)
 public:
  // The values start at 8 and so leave 0 to 7 to the inherited class; a style added there must not
  // run into this range. NewItemRowInfoText has no counterpart among the background bitmaps.
  enum { Footer = 8, Group = 9, GroupByBox = 10, Header = 11, NewItemRowInfoText = 12, Indicator = 13, Preview = 14 };
  using TuxCustomGridTableViewStyles::TuxCustomGridTableViewStyles;
  void Assign(TPersistent* Source) override;
  // Data arrives as an untyped pointer that the compiler cannot check. The code that passes it for
  // a given Index and the code that reads it here have to agree on the type and change together.
  void GetDefaultViewParams(int Index, void* Data, TuxPaintParams& Params) override;
  TuxGridTableView* TableView() const;

  // ARow and ALevel say which footer is meant, as the row and footer group level do in
  // OnGetFooterStyleEx. AColumn picks the cell within that footer.
  void GetFooterParams(TuxCustomGridRow* ARow, TuxGridColumn* AColumn, int ALevel, TuxPaintParams& AParams);
  void GetGroupParams(TuxCustomGridRecord* ARecord, int ALevel, TuxPaintParams& AParams);
  void GetHeaderParams(TuxGridColumn* AColumn, TuxPaintParams& AParams);
  // GetContentParams sends the preview column's cells here and group rows to GetGroupParams.
  // Neither may call the virtual GetContentParams again with the same arguments, as that would
  // lead straight back and never end.
  void GetPreviewParams(TuxCustomGridRecord* ARecord, TuxCustomGridTableItem* AItem, TuxPaintParams& AParams);
  // The preview column's cells take the preview parameters; a group row's
  // record parameters are its group parameters.
  void GetContentParams(TuxCustomGridRecord* ARecord, TuxCustomGridTableItem* AItem, TuxPaintParams& AParams) override;

  const TuxGridGetCellStyleEvent& OnGetFooterStyle() const { return FOnGetFooterStyle; }
  void SetOnGetFooterStyle(const TuxGridGetCellStyleEvent& Value);
  // The handler receives AStyle as a reference to the pointer, so it chooses a style by assigning
  // it. It is also told the row and the footer's group level.
  const TuxGridGetFooterStyleExEvent& OnGetFooterStyleEx() const { return FOnGetFooterStyleEx; }
  void SetOnGetFooterStyleEx(const TuxGridGetFooterStyleExEvent& Value);
  const TuxGridGetGroupStyleEvent& OnGetGroupStyle() const { return FOnGetGroupStyle; }
  void SetOnGetGroupStyle(const TuxGridGetGroupStyleEvent& Value);
  const TuxGridGetHeaderStyleEvent& OnGetHeaderStyle() const { return FOnGetHeaderStyle; }
  void SetOnGetHeaderStyle(const TuxGridGetHeaderStyleEvent& Value);
  const TuxGridGetCellStyleEvent& OnGetPreviewStyle() const { return FOnGetPreviewStyle; }
  void SetOnGetPreviewStyle(const TuxGridGetCellStyleEvent& Value);

 private:
  // A template because the style events have different types. It takes the field by reference, so
  // one body can compare, store and announce for whichever event it is given.
  template <class E>
  void SetStyleEvent(E& Field, const E& Value);
  TuxGridGetCellStyleEvent FOnGetFooterStyle;
  TuxGridGetFooterStyleExEvent FOnGetFooterStyleEx;
  TuxGridGetGroupStyleEvent FOnGetGroupStyle;
  TuxGridGetHeaderStyleEvent FOnGetHeaderStyle;
  TuxGridGetCellStyleEvent FOnGetPreviewStyle;
};

// A reusable style set for table views, named by their styles' StyleSheet.
class TuxGridTableViewStyleSheet : public TuxCustomStyleSheet {
  PV_CLASS(TuxGridTableViewStyleSheet, TuxCustomStyleSheet)
 public:
  using TuxCustomStyleSheet::TuxCustomStyleSheet;
  // Decides which class the sheet's styles have. The unchecked cast in GetStyles relies on it: a
  // descendant that names another class here must derive that class from TuxGridTableViewStyles.
  TClass GetStylesClass() const override { return TuxGridTableViewStyles::StaticClass(); }
  TuxGridTableViewStyles* GetStyles() { return static_cast<TuxGridTableViewStyles*>(Styles()); }
  // Copies the values into the sheet's own styles object. Value stays with the caller, and
  // pointers to the sheet's styles remain valid.
  void SetStyles(TuxGridTableViewStyles* Value) { Styles()->Assign(Value); }
};

// ---- summaries ----

// The summary item of a table view's data controller: Column is its item
// link. In the settings it keeps "Column" (the column's stored name) and,
// so that a restored item summarises as the stored one did, its published
// "Kind", "Format" and "Position".
// The stored properties of a table view's summary item ("Column", "Kind",
// "Format", "Position"), shared by the views over either data controller.
// "Column" links the view's item of that stored object name when it is of
// ColumnClass; "Kind" and "Position" must name one of their values.
bool uxGridGetSummaryStoredProperties(TStrings* AProperties);
// Works on the common base TuxDataSummaryItem, so a view whose summary items are of another class
// can use it as well. The column goes out by name because a pointer would mean nothing when the
// settings are read again.
void uxGridGetSummaryStoredValue(TuxDataSummaryItem* Item, const AnsiString& AName, Variant& AValue);
// Has neither the item nor the view at hand, so it can judge only the name and the value in
// themselves. Whether a "Column" text names an existing item shows only in
// uxGridSetSummaryStoredValue, which is given the view.
void uxGridCheckSummaryStoredValue(const AnsiString& AName, const Variant& AValue);
// ColumnClass guards the link: an item may carry the stored name and yet be of another class, and
// linking it would make a typed Column() return something that is no such column.
void uxGridSetSummaryStoredValue(TuxDataSummaryItem* Item, TuxCustomGridTableView* View, TClass ColumnClass,
                                 const AnsiString& AName, const Variant& AValue);

// Joins the data controller's item with the interface the settings code works through. With two
// base classes, a pointer to one need not equal a pointer to the other, so convert between them
// with a C++ cast that knows this class, not by way of void*.
class TuxGridTableSummaryItem : public TuxDataSummaryItem, public IuxStoredObject {
  PV_CLASS(TuxGridTableSummaryItem, TuxDataSummaryItem)
 public:
  using TuxDataSummaryItem::TuxDataSummaryItem;
  TuxGridColumn* Column() const;
  void SetColumn(TuxGridColumn* Value);
  TuxGridTableView* GridView() const;
  AnsiString GetObjectName() override { return AnsiString(); }
  bool GetStoredProperties(TStrings* AProperties) override;
  void GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) override;
  void SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) override;
  // "Kind" and "Position" must name one of their values.
  void CheckStoredPropertyValue(const AnsiString& AName, const Variant& AValue) override;
};

// The counterpart of the summary item for the columns a summary group is linked to. It takes part
// in the settings in the same way but adds no value check of its own.
class TuxGridTableSummaryGroupItemLink : public TuxDataSummaryGroupItemLink, public IuxStoredObject {
  PV_CLASS(TuxGridTableSummaryGroupItemLink, TuxDataSummaryGroupItemLink)
 public:
  using TuxDataSummaryGroupItemLink::TuxDataSummaryGroupItemLink;
  TuxGridColumn* Column() const;
  void SetColumn(TuxGridColumn* Value);
  TuxGridTableView* GridView() const;
  AnsiString GetObjectName() override { return AnsiString(); }
  bool GetStoredProperties(TStrings* AProperties) override;
  void GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) override;
  void SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) override;
};

// ---- the view ----

class TuxGridTableView : public TuxCustomGridTableView {
  PV_CLASS(TuxGridTableView, TuxCustomGridTableView)
 public:
  // FPreview is still null when either constructor ends. A virtual call made from the base
  // constructor would not reach this class's CreateOptions, and the null initialiser runs after
  // that constructor anyway, so the options have to be created once construction is complete.
  explicit TuxGridTableView(TComponent* AOwner) : TuxCustomGridTableView(AOwner) {}
  // Once this destructor has finished, virtual calls from the base destructor reach only base
  // versions. Whatever this class's DestroyOptions has to release must be released before then.
  ~TuxGridTableView() override;
  TuxGridTableView(TuxGridControl* AControl, bool AssignOwner) : TuxCustomGridTableView(AControl, AssignOwner) {}

  // -- typed parts --
  TuxGridTableBackgroundBitmaps* BackgroundBitmaps() const;
  // Setting assigns the given controller's settings to the view's own.
  void SetDataController(TuxGridDataController* Value);
  // The typed results here and below match the Get...Class overrides at the end of the class. For
  // example, OptionsView() can return TuxGridTableOptionsView because GetOptionsViewClass names
  // it; a descendant that names another class must derive it from the one returned here.
  TuxGridTableFiltering* Filtering() const;
  TuxGridTableOptionsBehavior* OptionsBehavior() const;
  TuxGridTableOptionsCustomize* OptionsCustomize() const;
  TuxGridTableOptionsData* OptionsData() const;
  TuxGridTableOptionsSelection* OptionsSelection() const;
  TuxGridTableOptionsView* OptionsView() const;
  TuxGridPreview* Preview() const { return FPreview; }
  // Copies into the view's own preview and does not take over Value. FPreview must already have
  // been created, as it is used without a test for null.
  void SetPreview(TuxGridPreview* Value) { FPreview->Assign(Value); }
  TuxGridTableViewStyles* Styles() const;
  TuxGridViewData* ViewData() const;
  // Columns are the view's items under another name, hidden ones included. Indexes of the three
  // lists are not interchangeable: with the first of three columns hidden, ColumnCount() is 3 and
  // VisibleColumnCount() 2, and VisibleColumns(0) is not Columns(0).
  int ColumnCount() const { return ItemCount(); }
  TuxGridColumn* Columns(int Index) const;
  int VisibleColumnCount() const { return VisibleItemCount(); }
  TuxGridColumn* VisibleColumns(int Index) const;
  int GroupedColumnCount() const;
  TuxGridColumn* GroupedColumns(int Index) const;
  TuxGridColumn* CreateColumn();

  // -- events; setting another handler announces vcProperty --
  const TuxGridColumnEvent& OnColumnHeaderClick() const { return FOnColumnHeaderClick; }
  void SetOnColumnHeaderClick(const TuxGridColumnEvent& Value) { SetEvent(FOnColumnHeaderClick, Value); }
  const TuxGridColumnEvent& OnColumnPosChanged() const { return FOnColumnPosChanged; }
  void SetOnColumnPosChanged(const TuxGridColumnEvent& Value) { SetEvent(FOnColumnPosChanged, Value); }
  const TuxGridColumnEvent& OnColumnSizeChanged() const { return FOnColumnSizeChanged; }
  void SetOnColumnSizeChanged(const TuxGridColumnEvent& Value) { SetEvent(FOnColumnSizeChanged, Value); }
  const TuxGridColumnCustomDrawHeaderEvent& OnCustomDrawColumnHeader() const { return FOnCustomDrawColumnHeader; }
  void SetOnCustomDrawColumnHeader(const TuxGridColumnCustomDrawHeaderEvent& Value) {
    SetEvent(FOnCustomDrawColumnHeader, Value);
  }
  // Shares its type with the header event, so a footer cell also reaches the handler as a
  // TuxGridColumnHeaderViewInfo.
  const TuxGridColumnCustomDrawHeaderEvent& OnCustomDrawFooterCell() const { return FOnCustomDrawFooterCell; }
  void SetOnCustomDrawFooterCell(const TuxGridColumnCustomDrawHeaderEvent& Value) {
    SetEvent(FOnCustomDrawFooterCell, Value);
  }
  // Sender has the base type TuxCustomGridTableView here, unlike in the other draw events of this
  // class. A handler needs a cast to reach members of TuxGridTableView.
  const TuxGridTableCellCustomDrawEvent& OnCustomDrawGroupCell() const { return FOnCustomDrawGroupCell; }
  void SetOnCustomDrawGroupCell(const TuxGridTableCellCustomDrawEvent& Value) { SetEvent(FOnCustomDrawGroupCell, Value); }
  const TuxGridIndicatorCellCustomDrawEvent& OnCustomDrawIndicatorCell() const { return FOnCustomDrawIndicatorCell; }
  void SetOnCustomDrawIndicatorCell(const TuxGridIndicatorCellCustomDrawEvent& Value) {
    SetEvent(FOnCustomDrawIndicatorCell, Value);
  }
  const TNotifyEvent& OnLeftPosChanged() const { return FOnLeftPosChanged; }
  void SetOnLeftPosChanged(const TNotifyEvent& Value) { SetEvent(FOnLeftPosChanged, Value); }

  // -- operations the columns, controller, view information and painters call --
  virtual void DoColumnHeaderClick(TuxGridColumn* AColumn);
  virtual void DoColumnPosChanged(TuxGridColumn* AColumn);
  virtual void DoColumnSizeChanged(TuxGridColumn* AColumn);
  // ADone goes in and out. A handler that does not touch it leaves it as it was, so the caller has
  // to set it to false beforehand and read it afterwards to learn whether the part still needs its
  // normal drawing.
  virtual void DoCustomDrawColumnHeader(TuxCanvas* ACanvas, TuxGridColumnHeaderViewInfo* AViewInfo, bool& ADone);
  virtual void DoCustomDrawFooterCell(TuxCanvas* ACanvas, TuxGridColumnHeaderViewInfo* AViewInfo, bool& ADone);
  virtual void DoCustomDrawGroupCell(TuxCanvas* ACanvas, TuxGridTableCellViewInfo* AViewInfo, bool& ADone);
  virtual void DoCustomDrawIndicatorCell(TuxCanvas* ACanvas, TuxCustomGridIndicatorItemViewInfo* AViewInfo,
                                         bool& ADone);
  // Looks only at whether a handler is assigned. A descendant that draws in its
  // DoCustomDrawColumnHeader override without a handler must override this too, or callers that
  // ask first will pass it by. The same holds for the three tests below.
  virtual bool HasCustomDrawColumnHeader() { return FOnCustomDrawColumnHeader.Assigned(); }
  virtual bool HasCustomDrawFooterCell() { return FOnCustomDrawFooterCell.Assigned(); }
  virtual bool HasCustomDrawGroupCell() { return FOnCustomDrawGroupCell.Assigned(); }
  virtual bool HasCustomDrawIndicatorCell() { return FOnCustomDrawIndicatorCell.Assigned(); }
  virtual void DoLeftPosChanged();
  virtual bool AllowsCellMerging();
  virtual bool HasCellMergingColumns();
  virtual bool CanOffsetHorz();
  virtual bool NeedsExpandButtonsCheck();
  // Cells are selected by columns (CellMultiSelect).
  bool IsCellMultiSelect();

  // -- overrides of the view bases --
  bool GetStoredProperties(TStrings* AProperties) override;
  // Listing, reading, checking and writing a stored property are separate methods tied together
  // only by the name text. A property added to one has to be added to the others, spelled the
  // same.
  void GetStoredPropertyValue(const AnsiString& AName, Variant& AValue) override;
  void SetStoredPropertyValue(const AnsiString& AName, const Variant& AValue) override;
  void CheckStoredPropertyValue(const AnsiString& AName, const Variant& AValue) override;
  // "GroupFooters" may come as an older Boolean text.
  bool TakesStoredText(const AnsiString& AName) override;
  void AssignLayout(TuxCustomGridView* Source) override;
  AnsiString GetLayoutCustomizationCaption() override;
  void DetailDataChanged(TuxCustomGridView* Detail) override;
  bool LayoutAffectsSize() override;
  bool CanOffset(int ARecordCountDelta) override;
  void GetItemsForClipboard(std::vector<TuxCustomGridTableItem*>& List, bool CopyAll) override;
  bool IsEqualHeightRecords() override;
  bool IsRecordHeightDependsOnData() override;
  TExpandingChange ExpandingChange(int RecordIndex) override;
  // Default arguments of a virtual method are taken from the type the call is written against, not
  // from the object. Keep these equal to the base declaration, or the same call would behave
  // differently through a base pointer.
  void ApplyBestFit(TuxCustomGridTableItem* AItem = nullptr, bool ACheckSizingAbility = false,
                    bool AFireEvents = false) override;
  void ItemVisibilityChanged(TuxCustomGridTableItem* Item, bool Value) override;
  // A column leaving the view leaves the preview and the column selection first.
  void RemoveItem(TuxCustomGridTableItem* AItem) override;
  // Has to run while the column still belongs to the view, since the preview and the column
  // selection hold on to it until they are told.
  void ColumnLeaving(TuxGridColumn* Column);
  bool DrawCellSelected(TuxCustomGridRecord* ARecord, TuxCustomGridTableItem* AItem,
                        TuxCustomGridCellViewInfo* ACellViewInfo, bool AUseViewInfo) override;
  // Names the class of the view's items, on which the typed Columns(), VisibleColumns() and
  // GroupedColumns() rest.
  TClass GetItemClass() override;
  TClass GetSummaryItemClass() override;
  TClass GetSummaryGroupItemLinkClass() override;
  // The preview class (GetPreviewClass).
  virtual TClass GetPreviewClass();

 protected:
  void CreateOptions() override;
  void DestroyOptions() override;
  void AssignViewProperties(TuxCustomGridView* Source) override;
  // StaticClass() can be called only on a complete class. The overrides without a body name
  // classes this header does not define, while those with one name classes defined here or in the
  // included headers.
  TClass GetControllerClass() override;
  TClass GetDataControllerClass() override { return TuxGridDataController::StaticClass(); }
  TClass GetPainterClass() override;
  TClass GetViewDataClass() override { return TuxGridViewData::StaticClass(); }
  TClass GetViewInfoClass() override;
  TClass GetViewInfoCacheClass() override;
  TClass GetBackgroundBitmapsClass() override { return TuxGridTableBackgroundBitmaps::StaticClass(); }
  TClass GetFilteringClass() override { return TuxGridTableFiltering::StaticClass(); }
  TClass GetOptionsBehaviorClass() override { return TuxGridTableOptionsBehavior::StaticClass(); }
  TClass GetOptionsCustomizeClass() override { return TuxGridTableOptionsCustomize::StaticClass(); }
  TClass GetOptionsDataClass() override { return TuxGridTableOptionsData::StaticClass(); }
  TClass GetOptionsSelectionClass() override { return TuxGridTableOptionsSelection::StaticClass(); }
  TClass GetOptionsViewClass() override { return TuxGridTableOptionsView::StaticClass(); }
  TClass GetStylesClass() override { return TuxGridTableViewStyles::StaticClass(); }

 private:
  TuxGridPreview* FPreview = nullptr;  // owned
  TuxGridColumnEvent FOnColumnHeaderClick;
  TuxGridColumnEvent FOnColumnPosChanged;
  TuxGridColumnEvent FOnColumnSizeChanged;
  TuxGridColumnCustomDrawHeaderEvent FOnCustomDrawColumnHeader;
  TuxGridColumnCustomDrawHeaderEvent FOnCustomDrawFooterCell;
  TuxGridTableCellCustomDrawEvent FOnCustomDrawGroupCell;
  TuxGridIndicatorCellCustomDrawEvent FOnCustomDrawIndicatorCell;
  TNotifyEvent FOnLeftPosChanged;
};

// The smallest fixed data row and group row heights the rows of View accept
// (0: none known yet).
int uxGridTableMinDataRowHeight(TuxGridTableView* View);
// A result of 0 means no limit is known, not a height of 0. A caller taking the larger of the
// wanted height and this one gets that right by itself: 12 against 0 stays 12, and 12 against 17
// becomes 17.
int uxGridTableMinGroupRowHeight(TuxGridTableView* View);
// Widths the view's layout gives a column: its header now, and the best-fit
// widths of its header, footer cell and widest group footer cell.
int uxGridTableColumnHeaderWidth(TuxGridTableView* View, TuxGridColumn* Column);
// Covers the header alone. A column that is to fit several parts needs the largest of their
// widths: with 60 for the header, 85 for the footer cell and 70 for the group footers, it takes
// 85.
int uxGridTableColumnHeaderBestFitWidth(TuxGridTableView* View, TuxGridColumn* Column);
int uxGridTableColumnFooterBestFitWidth(TuxGridTableView* View, TuxGridColumn* Column);
int uxGridTableColumnGroupFootersBestFitWidth(TuxGridTableView* View, TuxGridColumn* Column);

// Registers the table view as "Table", the column and style sheet classes
// for window descriptions, and the published properties of the table view,
// its options, styles and columns.
void uxGridRegisterTableViewClasses();
// Takes the table view out of the view registry.
void uxGridUnregisterTableViewClasses();
