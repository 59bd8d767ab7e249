/*
 * Lays out and paints the row that heads a group of records. The row view info owns a single cell
 * view info and passes layout, offsets and parameter resets on to it; the cell supplies the text,
 * colours and borders. CalculateHeight takes the cell part from the cell or the options and adds
 * footers, separator and bottom line, and Calculate then places the cell to the right of the level
 * indents. The painters work from those calculated bounds. IsOffice11Style picks between the two
 * looks throughout, so a change to one geometry method usually has to be matched in the others.
 */
#include "grid/uxgridgrouprows.h"

#include <algorithm>

#include "framework/uxoffice11.h"
#include "framework/uxpainters.h"
#include "grid/uxgridcolumns.h"
#include "grid/uxgridfooter.h"
#include "grid/uxgridrows.h"
#include "grid/uxgridtableview.h"

namespace {

bool HasHorzLines(TuxGridLines Lines) { return Lines == glBoth || Lines == glHorizontal; }

// The width of the bottom border of an Office 11 group row.
constexpr int uxGridOffice11GroupLineWidth = 2;

}  // namespace

// ---- TuxGridGroupCellViewInfo ----

TuxGridGroupRowViewInfo* TuxGridGroupCellViewInfo::GroupRowViewInfo() const {
  return static_cast<TuxGridGroupRowViewInfo*>(RecordViewInfo());
}

TuxGridGroupRow* TuxGridGroupCellViewInfo::GridGroupRow() const { return static_cast<TuxGridGroupRow*>(GridRecord()); }

bool TuxGridGroupCellViewInfo::IsOffice11Style() { return GroupRowViewInfo()->IsOffice11Style(); }

TRect TuxGridGroupCellViewInfo::GetExpandButtonColumnBottomBounds() {
  if (IsOffice11Style() || !(Borders & uxbBottom)) return TRect{};
  TuxGridGroupRow* Row = GridGroupRow();
  if (!Row || !Row->Expanded()) return TRect{};
  TRect Line;
  GetBorderBounds(bBottom, Line);
  return TRect{Bounds.left, Line.top, Line.left, Line.bottom};
}

int TuxGridGroupCellViewInfo::CalculateHeight() {
  // The group row height from the cell's own font.
  CheckParams();
  TuxGridGroupRowViewInfo* Row = GroupRowViewInfo();
  TuxGridTableViewInfo* VI = Row->TableViewInfo();
  // Text and expand button share the line, so the taller one counts: a 13-pixel font beside a
  // 9-pixel button gives 13 + 4 = 17.
  int H = std::max(VI->GetFontHeight(Params.Font), VI->ExpandButtonSize()) + 4;
  // Doubled because the text sits at the bottom and the upper half stays empty: 17 becomes 34 plus
  // the separator width. The grid line below is not added in this style.
  if (IsOffice11Style()) return H * 2 + uxGridOffice11GroupRowSeparatorWidth;
  if (HasHorzLines(GridTableView()->OptionsView()->GridLines())) H += uxGridLineWidth;
  return H;
}

TuxAlignmentVert TuxGridGroupCellViewInfo::GetAlignmentVert() { return IsOffice11Style() ? vaBottom : vaCenter; }

TuxBorders TuxGridGroupCellViewInfo::GetBorders() {
  TuxBorders B = GridTableViewInfo()->GetCellBorders(true);
  // The coloured line is painted as the bottom border, so that border has to be present even when
  // the grid-line settings leave it out.
  if (IsOffice11Style()) B |= uxbBottom;
  return B;
}

TColor TuxGridGroupCellViewInfo::GetBorderColor(TuxBorder Side) {
  // The Office 2003 scheme's group row line (the scheme lives with the look and feel).
  if (Side == bBottom && IsOffice11Style()) return Office11GroupRowLineColor;
  return TuxGridCellViewInfo::GetBorderColor(Side);
}

int TuxGridGroupCellViewInfo::GetBorderWidth(TuxBorder Side) {
  if (Side == bBottom && IsOffice11Style()) return uxGridOffice11GroupLineWidth;
  return TuxGridCellViewInfo::GetBorderWidth(Side);
}

// The base class supplies the rectangle and only its left edge is changed here. Office 11 rows and
// collapsed groups keep the line at full width.
void TuxGridGroupCellViewInfo::GetBorderBounds(TuxBorder Side, TRect& R) {
  TuxGridCellViewInfo::GetBorderBounds(Side, R);
  if (Side != bBottom || IsOffice11Style()) return;
  TuxGridGroupRow* Row = GridGroupRow();
  if (!Row || !Row->Expanded()) return;
  // Under an expanded group the line leaves out the expand-button column,
  // which runs on into the level indent of the group's rows.
  int Left = Bounds.left + GridTableViewInfo()->LevelIndent();
  // DrawSeparator sets aside one line width at the right end of its gap under the same condition;
  // keep the two in step.
  if (HasHorzLines(GridTableView()->OptionsView()->GridLines())) Left -= uxGridLineWidth;
  R.left = std::max(R.left, Left);
}

void TuxGridGroupCellViewInfo::GetText(AnsiString& AText) {
  TuxGridGroupRow* Row = GridGroupRow();
  if (!Row) {
    AText.clear();
    return;
  }
  // The caption goes in first because the grouped column's DoGetDisplayText is handed that text. A
  // row without a grouped column shows the caption as it is.
  AText = Row->DisplayCaption();
  if (TuxGridColumn* Column = Row->GroupedItem()) Column->DoGetDisplayText(Row, AText);
}

void TuxGridGroupCellViewInfo::GetTextAreaBounds(TRect& R) {
  R = ContentBounds();
  // Room for the expand button in the first indent.
  if (GridGroupRow() && GridGroupRow()->GetExpandable()) R.left += GridTableViewInfo()->LevelIndent();
}

void TuxGridGroupCellViewInfo::GetViewParams(TuxPaintParams& AParams) {
  TuxGridTableViewStyles* Styles = GridTableView()->Styles();
  TuxCustomGridRecord* Record = GridRecord();
  // A selected group row takes the selection colours; the record
  // parameters of a group row are its group parameters.
  if (Record && Selected())
    if (auto* TableStyles = dynamic_cast<TuxCustomGridTableViewStyles*>(Styles)) {
      TableStyles->GetDataCellParams(Record, nullptr, AParams, true, this);
      return;
    }
  // A cell without a record is styled as level 0.
  Styles->GetGroupParams(Record, Record ? Record->Level() : 0, AParams);
}

TBitmap* TuxGridGroupCellViewInfo::GetBackgroundBitmap() {
  return GridTableView()->BackgroundBitmaps()->GetBitmap(TuxGridTableBackgroundBitmaps::Group);
}

bool TuxGridGroupCellViewInfo::HasBackgroundBitmap() {
  TBitmap* B = GetBackgroundBitmap();
  return B && !B->Empty();
}

bool TuxGridGroupCellViewInfo::HasCustomDraw() { return GridTableView()->HasCustomDrawGroupCell(); }

bool TuxGridGroupCellViewInfo::DoCustomDraw(TuxCanvas* Canvas) {
  bool Done = TuxGridCellViewInfo::DoCustomDraw(Canvas);
  // The view's handler runs only when the base class has not already finished the drawing.
  if (!Done) GridTableView()->DoCustomDrawGroupCell(Canvas, this, Done);
  return Done;
}

TClass TuxGridGroupCellViewInfo::GetPainterClass() { return TuxGridGroupCellPainter::StaticClass(); }

// ---- TuxGridGroupRowViewInfo ----

TuxGridGroupRowViewInfo::TuxGridGroupRowViewInfo(TuxCustomGridRecordsViewInfo* ARecordsViewInfo,
                                                 TuxCustomGridRecord* ARecord)
    : TuxCustomGridRowViewInfo(ARecordsViewInfo, ARecord) {
  FCellViewInfo = static_cast<TuxGridGroupCellViewInfo*>(GetCellViewInfoClass()->Create(this));
}

TuxGridGroupRowViewInfo::~TuxGridGroupRowViewInfo() { FreeAndNil(FCellViewInfo); }

TuxGridGroupRow* TuxGridGroupRowViewInfo::GridGroupRow() const { return static_cast<TuxGridGroupRow*>(GridRecord()); }

bool TuxGridGroupRowViewInfo::IsOffice11Style() { return TableView()->OptionsView()->GroupRowStyle() == grsOffice11; }

// Clipped to the separator itself when that is narrower than one level indent. A separator from 40
// to 300 with an indent of 20 gives a gap from 40 to 60.
TRect TuxGridGroupRowViewInfo::GetSeparatorIndentBounds() {
  if (!HasSeparator() || !GridRecord() || !GridRecord()->Expanded()) return TRect{};
  TRect R = TuxCustomGridRowViewInfo::GetSeparatorBounds();
  if (IsRectEmpty(&R)) return TRect{};
  R.right = std::min<int>(R.right, R.left + TableViewInfo()->LevelIndent());
  return R;
}

TClass TuxGridGroupRowViewInfo::GetCellViewInfoClass() { return TuxGridGroupCellViewInfo::StaticClass(); }

// The cell takes just DataHeight from the top of the row; footers, separator and bottom line lie
// below it and belong to the row.
void TuxGridGroupRowViewInfo::CalculateCellBounds(TRect& R) {
  const int Indents = LevelIndentsWidth();
  R = TRect{Bounds.left + Indents, Bounds.top, Bounds.right, Bounds.top + DataHeight()};
}

bool TuxGridGroupRowViewInfo::CanSize() { return TableView()->OptionsCustomize()->GroupRowSizing(); }

int TuxGridGroupRowViewInfo::GetRowHeight() { return Bounds.bottom - Bounds.top; }

// Value is the height of the whole row, while the option stores the cell part alone. For a
// 30-pixel row with a DataHeight of 20, the other parts take 10, so 45 is stored as 35. A result
// below 1 becomes 1, because a stored 0 means that no height is set.
void TuxGridGroupRowViewInfo::SetRowHeight(int Value) {
  TuxGridTableOptionsView* O = TableView()->OptionsView();
  if (Value == 0) {
    O->SetGroupRowHeight(0);
    return;
  }
  const int NonCell = GetRowHeight() - DataHeight();
  O->SetGroupRowHeight(std::max(1, Value - NonCell));
}

int TuxGridGroupRowViewInfo::CalculateHeight() {
  TuxGridTableView* View = TableView();
  TuxGridTableOptionsView* O = View->OptionsView();
  // A height stored in the options wins over automatic sizing, even with CellAutoHeight on or a
  // cell height handler attached.
  const bool Auto = (O->CellAutoHeight() || static_cast<bool>(View->OnGetCellHeight)) && O->GroupRowHeight() == 0;
  const int H = Auto && FCellViewInfo ? FCellViewInfo->CalculateHeight() : RowsViewInfo()->GroupRowHeight();
  // The group footers are made now when the row has not made them yet.
  if (!FootersViewInfo()) CalculateFooters();
  return H + FootersHeight() + SeparatorWidth() + BottomLineHeight();
}

void TuxGridGroupRowViewInfo::Calculate(int ALeft, int ATop) {
  // The base layout comes first, since CalculateCellBounds reads the row's Bounds.
  TuxCustomGridRowViewInfo::Calculate(ALeft, ATop);
  if (FCellViewInfo) {
    TRect R;
    CalculateCellBounds(R);
    FCellViewInfo->Calculate(R);
  }
}

void TuxGridGroupRowViewInfo::CalculateExpandButtonBounds(TRect& R) {
  TRect Cell;
  CalculateCellBounds(Cell);
  TRect Area{Cell.left, Cell.top, Cell.left + TableViewInfo()->LevelIndent(), Cell.bottom};
  if (IsOffice11Style() && FCellViewInfo) {
    // Centred in the bottom part that holds the text, above the coloured line.
    FCellViewInfo->CheckParams();
    const int TextH = TableViewInfo()->GetFontHeight(FCellViewInfo->Params.Font);
    // For a cell from 0 to 40, text 13 high and a separator width of 2, the button is centred
    // between 21 and 38 rather than in the full height.
    Area.bottom -= uxGridOffice11GroupRowSeparatorWidth;
    Area.top = std::max<int>(Area.top, Area.bottom - (TextH + 4));
  }
  R = CalculateExpandButtonBoundsIn(Area);
}

// Covers the full cell height in both styles, unlike the area in which CalculateExpandButtonBounds
// centres the button.
void TuxGridGroupRowViewInfo::GetExpandButtonAreaBounds(TRect& R) {
  TRect Cell;
  CalculateCellBounds(Cell);
  R = TRect{Cell.left, Cell.top, Cell.left + TableViewInfo()->LevelIndent(), Cell.bottom};
}

// Until the cell has been laid out its bounds mean nothing, so the whole row stands in.
void TuxGridGroupRowViewInfo::GetFocusRectBounds(TRect& R) {
  if (FCellViewInfo && FCellViewInfo->Calculated)
    R = FCellViewInfo->Bounds;
  else
    R = Bounds;
}

// Answering false for Office 11 also makes GetSeparatorIndentBounds empty.
bool TuxGridGroupRowViewInfo::HasSeparator() { return !IsOffice11Style(); }

bool TuxGridGroupRowViewInfo::HasFooter(int G) {
  if (TuxCustomGridRowViewInfo::HasFooter(G)) return true;
  // A collapsed group shows its own footer when footers are always visible.
  return G == 0 && GridRecord() && !GridRecord()->Expanded() &&
         TableView()->OptionsView()->GroupFooters() == gfAlwaysVisible;
}

TuxCustomGridHitTest* TuxGridGroupRowViewInfo::GetHitTest(const TPoint& P) {
  return TuxCustomGridRowViewInfo::GetHitTest(P);
}

void TuxGridGroupRowViewInfo::Offset(int DX, int DY) {
  TuxCustomGridRowViewInfo::Offset(DX, DY);
  // The cell keeps its own absolute bounds, so it has to move by the same distance as the row or
  // it would be painted at the old place.
  if (FCellViewInfo) FCellViewInfo->Offset(DX, DY);
}

void TuxGridGroupRowViewInfo::ResetParams() {
  TuxCustomGridRowViewInfo::ResetParams();
  if (FCellViewInfo) FCellViewInfo->ResetParams();
}

TClass TuxGridGroupRowViewInfo::GetPainterClass() { return TuxGridGroupRowPainter::StaticClass(); }

// ---- painters ----

namespace {

// The group background of a level: the group bitmap when set, else the
// colour of the group style at that level.
void FillGroupBackground(TuxCanvas* Canvas, TuxGridGroupRowViewInfo* Row, const TRect& R, int Level) {
  if (IsRectEmpty(&R)) return;
  TBitmap* B = Row->TableView()->BackgroundBitmaps()->GetBitmap(TuxGridTableBackgroundBitmaps::Group);
  if (B && !B->Empty()) {
    Canvas->FillRect(R, B);
    return;
  }
  TuxPaintParams P;
  // No record is passed, so the level alone selects the colour.
  Row->TableView()->Styles()->GetGroupParams(nullptr, Level, P);
  Canvas->FillRect(R, P.Color);
}

}  // namespace

// The Office 11 line is a solid fill of its border rectangle in its own colour; the other borders
// go through the common cell border drawing.
void TuxGridGroupCellPainter::DrawBorder(TuxBorder Side) {
  TuxGridGroupCellViewInfo* Cell = GroupCellViewInfo();
  if (Side == bBottom && Cell->IsOffice11Style()) {
    TRect R;
    Cell->GetBorderBounds(bBottom, R);
    Canvas->FillRect(R, Cell->GetBorderColor(bBottom));
    return;
  }
  uxGridDrawCellBorder(Canvas, Cell, Side);
}

void TuxGridGroupCellPainter::DrawBorders() {
  TuxGridGroupCellViewInfo* Cell = GroupCellViewInfo();
  const TRect Gap = Cell->GetExpandButtonColumnBottomBounds();
  if (!IsRectEmpty(&Gap)) {
    TuxGridGroupRowViewInfo* Row = Cell->GroupRowViewInfo();
    // The bottom line leaves this strip out, so it must be filled here or it would keep whatever
    // was on the canvas before.
    FillGroupBackground(Canvas, Row, Gap, Row->Level());
  }
  TuxCustomGridCellPainter::DrawBorders();
}

// Painted in up to three pieces. With a separator from 0 to 300, an indent of 20 and 1-pixel
// horizontal lines, 0 to 19 takes the group background, 19 to 20 the grid line colour and 20 to
// 300 the separator colour. A collapsed group has no gap and gets the separator colour across.
void TuxGridGroupRowPainter::DrawSeparator() {
  TuxGridGroupRowViewInfo* Row = GroupRowViewInfo();
  TRect R = Row->GetSeparatorBounds();
  if (IsRectEmpty(&R)) return;
  const TRect Gap = Row->GetSeparatorIndentBounds();
  if (!IsRectEmpty(&Gap)) {
    // The gap under the expand-button column looks like a level indent of the group's level.
    TRect Back = Gap;
    const bool Strip = HasHorzLines(Row->TableView()->OptionsView()->GridLines());
    if (Strip) Back.right -= uxGridLineWidth;
    FillGroupBackground(Canvas, Row, Back, Row->Level());
    if (Strip) Canvas->FillRect(TRect{Back.right, Gap.top, Gap.right, Gap.bottom}, Row->TableViewInfo()->GridLineColor());
    R.left = Gap.right;
  }
  Canvas->FillRect(R, Row->TableView()->OptionsView()->GetRowSeparatorColor());
}

// The cell is painted before the base class does its part, which is why the class leaves
// DrawContentBackground empty. A cell that was never calculated is skipped.
void TuxGridGroupRowPainter::Paint() {
  if (TuxGridGroupCellViewInfo* Cell = GroupRowViewInfo()->CellViewInfo())
    if (Cell->Calculated) Cell->Paint(Canvas);
  TuxCustomGridRowPainter::Paint();
}
