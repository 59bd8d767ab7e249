/*
 * Lays out, hit-tests and paints the column header strip and the group-by box, two containers that
 * hold one header object for each of their columns. Containers create headers on demand and
 * replace them when the column in a slot changes; each header in turn builds small areas for
 * sizing edge, filter button, sort mark and glyph, which take room from the caption. In the header
 * strip, CalculateColumnWidths has to store the widths before Calculate places the headers, while
 * the group-by box fits each header to its content. Painting then uses headers that already exist
 * and are visible.
 */
#include "grid/uxgridheader.h"

#include <algorithm>
#include <climits>

#include "framework/uxclasses.h"
#include "framework/uxpainters.h"
#include "grid/uxgridcolumns.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxgridtablelayout.h"
#include "grid/uxgridtableview.h"
#include "platform/rtl/strings.h"

namespace {

TuxLookAndFeelPainterClass HeaderPainterOf(TuxCustomGridView* View) { return View->LookAndFeelPainter(); }

// The cast is unchecked, so the view passed in has to be a TuxGridTableView.
TuxGridTableOptionsView* HeaderOptions(TuxCustomGridView* View) {
  return static_cast<TuxGridTableView*>(View)->OptionsView();
}

}  // namespace

// ---- container ----

TuxGridColumnContainerViewInfo::TuxGridColumnContainerViewInfo(TuxCustomGridTableViewInfo* AViewInfo)
    : TuxCustomGridPartViewInfo(AViewInfo) {}

TuxGridColumnContainerViewInfo::~TuxGridColumnContainerViewInfo() { DestroyItems(); }

TuxGridTableViewInfo* TuxGridColumnContainerViewInfo::TableViewInfo() const {
  return static_cast<TuxGridTableViewInfo*>(GridViewInfo());
}

TuxGridTableView* TuxGridColumnContainerViewInfo::TableView() const {
  return static_cast<TuxGridTableView*>(GridView());
}

// Creates the header on first use and returns nullptr for an index outside the container. A later
// call can free the header when its slot has a new column, so do not keep the pointer across
// column changes.
TuxGridColumnHeaderViewInfo* TuxGridColumnContainerViewInfo::Items(int Index) {
  if (Index < 0 || Index >= Count()) return nullptr;
  if (static_cast<int>(FItems.size()) <= Index) FItems.resize(static_cast<std::size_t>(Index) + 1, nullptr);
  TuxGridColumnHeaderViewInfo*& Item = FItems[static_cast<std::size_t>(Index)];
  TuxGridColumn* Column = GetColumn(Index);
  // A slot whose column changed since the last calculation gets a new header.
  if (Item && Item->Column() != Column) FreeAndNil(Item);
  if (!Item) Item = CreateItem(Column);
  return Item;
}

// Looks up without creating, so an empty slot or one past the end gives nullptr. Painting relies
// on this to leave the item list unchanged.
TuxGridColumnHeaderViewInfo* TuxGridColumnContainerViewInfo::CreatedItem(int Index) const {
  return Index >= 0 && Index < static_cast<int>(FItems.size()) ? FItems[static_cast<std::size_t>(Index)] : nullptr;
}

TuxGridColumnHeaderViewInfo* TuxGridColumnContainerViewInfo::CreateItem(TuxGridColumn* Column) {
  return new TuxGridColumnHeaderViewInfo(this, Column);
}

int TuxGridColumnContainerViewInfo::ItemHeight() {
  // -1 marks a height that is not known yet. The value is kept until it is reset, so a change of
  // font or caption needs a reset first.
  if (FItemHeight == -1) FItemHeight = CalculateItemHeight();
  return FItemHeight;
}

// Compares columns before asking for the item, so a search creates no header except the one it
// returns.
TuxGridColumnHeaderViewInfo* TuxGridColumnContainerViewInfo::FindItem(TuxGridColumn* Column) {
  for (int I = 0; I < Count(); ++I)
    if (GetColumn(I) == Column) return Items(I);
  return nullptr;
}

// The tallest header sets the height for all of them; a container without columns gives 0.
int TuxGridColumnContainerViewInfo::CalculateItemHeight() {
  int H = 0;
  for (int I = 0; I < Count(); ++I) H = std::max(H, Items(I)->CalculateHeight());
  return H;
}

// The first column's header also spans the group level indents. With indents of 40 and a column
// width of 100, that header is 140 wide while the other columns add nothing.
int TuxGridColumnContainerViewInfo::GetColumnAdditionalWidth(TuxGridColumn* Column) {
  return Count() > 0 && GetColumn(0) == Column ? TableViewInfo()->LevelIndentsWidth() : 0;
}

int TuxGridColumnContainerViewInfo::GetColumnMinWidth(TuxGridColumn* Column) {
  return GetColumnAdditionalWidth(Column) + Column->MinWidth();
}

int TuxGridColumnContainerViewInfo::GetColumnWidth(TuxGridColumn* Column) {
  return GetColumnAdditionalWidth(Column) + Column->Width();
}

TClass TuxGridColumnContainerViewInfo::GetItemClass() { return TuxGridColumnHeaderViewInfo::StaticClass(); }

void TuxGridColumnContainerViewInfo::GetZonesAreaBounds(TRect& R) {
  R = Bounds;
  TRect C;
  TableViewInfo()->GetClientBounds(C);
  // Extends the area to the right edge of the client area, so a point beyond the last header still
  // falls in a zone.
  R.right = std::max<int>(R.right, C.right);
}

// Returns an insertion position, switching at the middle of each header. With headers at 0 to 100
// and 100 to 200, x = 40 gives 0, x = 60 gives 1 and x = 170 gives 2, which is Count and means
// after the last. -1 means hidden or outside the area.
int TuxGridColumnContainerViewInfo::GetItemZoneIndex(const TPoint& P) {
  if (!IsVisible()) return -1;
  TRect Z;
  GetZonesAreaBounds(Z);
  if (!PtInRect(&Z, P)) return -1;
  for (int I = 0; I < Count(); ++I) {
    TRect B = Items(I)->Bounds;
    if ((B.left + B.right) / 2 > P.x) return I;
  }
  return Count();
}

void TuxGridColumnContainerViewInfo::CheckItems() {
  const std::size_t N = static_cast<std::size_t>(std::max(Count(), 0));
  // Surplus slots go first, so the loop below asks GetColumn just for indices that still exist.
  while (FItems.size() > N) {
    FreeAndNil(FItems.back());
    FItems.pop_back();
  }
  for (int I = 0; I < static_cast<int>(FItems.size()); ++I)
    if (FItems[static_cast<std::size_t>(I)] && FItems[static_cast<std::size_t>(I)]->Column() != GetColumn(I))
      FreeAndNil(FItems[static_cast<std::size_t>(I)]);
}

void TuxGridColumnContainerViewInfo::DestroyItems() {
  for (TuxGridColumnHeaderViewInfo*& Item : FItems) FreeAndNil(Item);
  FItems.clear();
}

// Headers are asked before the container because they lie inside it. Slots without a header are
// passed over and not filled.
TuxCustomGridHitTest* TuxGridColumnContainerViewInfo::GetHitTest(const TPoint& P) {
  if (!IsVisible()) return nullptr;
  for (std::size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I])
      if (TuxCustomGridHitTest* H = FItems[I]->GetHitTest(P)) return H;
  return TuxCustomGridPartViewInfo::GetHitTest(P);
}

TClass TuxGridColumnContainerViewInfo::GetPainterClass() { return TuxGridColumnContainerPainter::StaticClass(); }

void TuxGridColumnContainerViewInfo::Offset(int DX, int DY) {
  TuxCustomGridPartViewInfo::Offset(DX, DY);
  for (TuxGridColumnHeaderViewInfo* Item : FItems)
    if (Item) Item->Offset(DX, DY);
}

// ---- areas ----

TuxGridColumnHeaderAreaViewInfo::TuxGridColumnHeaderAreaViewInfo(TuxGridColumnHeaderViewInfo* AColumnHeaderViewInfo)
    : TuxCustomGridViewCellViewInfo(AColumnHeaderViewInfo->GridViewInfo()),
      FColumnHeaderViewInfo(AColumnHeaderViewInfo) {}

TuxGridColumn* TuxGridColumnHeaderAreaViewInfo::Column() const { return FColumnHeaderViewInfo->Column(); }

TuxCanvas* TuxGridColumnHeaderAreaViewInfo::GetCanvas() { return FColumnHeaderViewInfo->GetCanvas(); }

// Areas that need text room are cut from what is left of TextArea, so each one narrows it for the
// next. With text from 0 to 100, a right-aligned area 16 wide takes 84 to 100, and a second one 10
// wide takes 74 to 84. Other areas are placed in R and leave the text alone. A width or height of
// 0 keeps the full extent of the place.
void TuxGridColumnHeaderAreaViewInfo::CalculateArea(TRect& R, TRect& TextArea) {
  TRect Place = NeedsTextRoom() ? TextArea : R;
  const int W = GetAreaWidth();
  int H = GetAreaHeight();
  if (H < 0) H = 0;
  TRect A = Place;
  if (W > 0) {
    switch (GetAlignmentHorz()) {
      case taLeftJustify:
        A.right = A.left + W;
        if (NeedsTextRoom()) TextArea.left = A.right;
        break;
      case taRightJustify:
        A.left = A.right - W;
        if (NeedsTextRoom()) TextArea.right = A.left;
        break;
      case taCenter: {
        TuxGridColumnHeaderViewInfo* Header = FColumnHeaderViewInfo;
        const int PW = Place.right - Place.left;
        // Area and caption are centred as a pair. In a place 100 wide, an area of 16 with text of
        // 40 needs 16 + 44 = 60, so the area takes 20 to 36 and the text 36 to 80. When the pair
        // does not fit, it starts at the left edge.
        if (NeedsTextRoom() && Header->AlignmentHorz == taCenter) {
          const int T = Header->TextWidth() + 4;
          A.left = W + T < PW ? Place.left + (PW - W - T) / 2 : Place.left;
          A.right = A.left + W;
          TextArea.left = A.right;
          TextArea.right = std::min<int>(TextArea.right, A.right + T);
        } else {
          // Centred without regard to the caption, so TextArea stays as it was and the two may
          // overlap.
          A.left = Place.left + (PW - W) / 2;
          A.right = A.left + W;
        }
        break;
      }
    }
  }
  if (H > 0) {
    const int PH = Place.bottom - Place.top;
    switch (GetAlignmentVert()) {
      case vaTop: A.bottom = A.top + H; break;
      case vaBottom: A.top = A.bottom - H; break;
      default:
        A.top = Place.top + (PH - H) / 2;
        A.bottom = A.top + H;
        break;
    }
  }
  Calculate(A);
}

void TuxGridColumnHeaderAreaViewInfo::InitHitTest(TuxCustomGridHitTest* AHitTest) {
  // The header fills in the column; the hit test then belongs to the area.
  FColumnHeaderViewInfo->InitHitTest(AHitTest);
  TuxCustomGridViewCellViewInfo::InitHitTest(AHitTest);
}

TuxCustomGridHitTest* TuxGridColumnHeaderAreaViewInfo::GetHitTest(const TPoint& P) {
  // An area without a hit test class lets the point through, and the header then answers for it.
  if (!GetHitTestClass()) return nullptr;
  return TuxCustomGridViewCellViewInfo::GetHitTest(P);
}

// Areas share the header's font and colours. CheckParams must run first so that the copied values
// are up to date.
void TuxGridColumnHeaderAreaViewInfo::GetViewParams(TuxPaintParams& Params) {
  FColumnHeaderViewInfo->CheckParams();
  Params = FColumnHeaderViewInfo->Params;
}

void TuxGridColumnHeaderAreaViewInfo::Invalidate() { FColumnHeaderViewInfo->Invalidate(); }

TClass TuxGridColumnHeaderHorzSizingEdgeViewInfo::GetHitTestClass() {
  return TuxGridColumnHeaderHorzSizingEdgeHitTest::StaticClass();
}

bool TuxGridColumnHeaderHorzSizingEdgeViewInfo::MouseDown(TuxCustomGridHitTest* AHitTest, TMouseButton Button,
                                                          TShiftState Shift) {
  bool Result = TuxGridColumnHeaderAreaViewInfo::MouseDown(AHitTest, Button, Shift);
  // A left double-click on the sizing edge fits the column to its content, unless the base class
  // has already handled the click or the column cannot be sized.
  if (!Result && Button == mbLeft && Shift.Contains(ssDouble) && ColumnHeaderViewInfo()->CanHorzSize()) {
    ColumnHeaderViewInfo()->TableView()->ApplyBestFit(Column(), true, true);
    Result = true;
  }
  return Result;
}

int TuxGridColumnHeaderFilterButtonViewInfo::GetAreaWidth() {
  return HeaderPainterOf(ColumnHeaderViewInfo()->GridView())->SizeOfFilterDropDown().cx;
}

int TuxGridColumnHeaderFilterButtonViewInfo::GetAreaHeight() {
  return HeaderPainterOf(ColumnHeaderViewInfo()->GridView())->SizeOfFilterDropDown().cy;
}

bool TuxGridColumnHeaderFilterButtonViewInfo::Active() { return Column()->DataBinding()->Filtered(); }

TClass TuxGridColumnHeaderFilterButtonViewInfo::GetHitTestClass() {
  return TuxGridColumnHeaderFilterButtonHitTest::StaticClass();
}

TClass TuxGridColumnHeaderFilterButtonViewInfo::GetPainterClass() {
  return TuxGridColumnHeaderFilterButtonPainter::StaticClass();
}

// Counts as the owner only while this button is pressed and the popup is showing. HasFilterPopup
// is asked first, so FilterPopup is not called when there is none.
bool TuxGridColumnHeaderFilterButtonViewInfo::IsPopupOwner() {
  auto* C = static_cast<TuxGridTableController*>(ColumnHeaderViewInfo()->GridView()->Controller());
  if (!C->HasFilterPopup() || State() != gcsPressed) return false;
  auto* Popup = dynamic_cast<TControl*>(C->FilterPopup());
  return Popup && Popup->Visible();
}

TObject* TuxGridColumnHeaderFilterButtonViewInfo::GetPopup() {
  auto* C = static_cast<TuxGridTableController*>(ColumnHeaderViewInfo()->GridView()->Controller());
  return C->FilterPopup();
}

// Left and right come from the header, top and bottom from the button. A header from 100 to 200
// with a button from 4 to 18 gives 100 to 200 across and 4 to 18 down.
void TuxGridColumnHeaderFilterButtonViewInfo::GetPopupOwnerBounds(TRect& R) {
  R = ColumnHeaderViewInfo()->Bounds;
  R.top = Bounds.top;
  R.bottom = Bounds.bottom;
}

TuxCustomGridTableItem* TuxGridColumnHeaderFilterButtonViewInfo::GetItem() { return Column(); }

int TuxGridColumnHeaderSortingMarkViewInfo::GetAreaWidth() {
  return HeaderPainterOf(ColumnHeaderViewInfo()->GridView())->GetSortMarkAreaSize().cx;
}

// The area is created just for sorted columns, so false means sorted in another way than ascending
// and not unsorted.
bool TuxGridColumnHeaderSortingMarkViewInfo::Ascending() { return Column()->SortOrder() == soAscending; }

TClass TuxGridColumnHeaderSortingMarkViewInfo::GetPainterClass() {
  return TuxGridColumnHeaderSortingMarkPainter::StaticClass();
}

TBitmap* TuxGridColumnHeaderGlyphViewInfo::Glyph() const { return Column()->HeaderGlyph(); }

// Without a glyph the width is 0, which CalculateAreas takes as no room needed beside the caption.
int TuxGridColumnHeaderGlyphViewInfo::GetAreaWidth() { return Glyph() ? Glyph()->Width() : 0; }

int TuxGridColumnHeaderGlyphViewInfo::GetAreaHeight() { return Glyph() ? Glyph()->Height() : 0; }

TAlignment TuxGridColumnHeaderGlyphViewInfo::GetAlignmentHorz() { return Column()->HeaderGlyphAlignmentHorz(); }

TuxAlignmentVert TuxGridColumnHeaderGlyphViewInfo::GetAlignmentVert() {
  return Column()->HeaderGlyphAlignmentVert();
}

TClass TuxGridColumnHeaderGlyphViewInfo::GetPainterClass() { return TuxGridColumnHeaderGlyphPainter::StaticClass(); }

// ---- column header ----

TuxGridColumnHeaderViewInfo::TuxGridColumnHeaderViewInfo(TuxGridColumnContainerViewInfo* AContainer,
                                                         TuxGridColumn* AColumn)
    : TuxCustomGridViewCellViewInfo(AContainer->GridViewInfo()), FContainer(AContainer), FColumn(AColumn) {
  CreateAreas();
}

TuxGridColumnHeaderViewInfo::~TuxGridColumnHeaderViewInfo() { DestroyAreas(); }

TuxGridTableView* TuxGridColumnHeaderViewInfo::TableView() const {
  return static_cast<TuxGridTableView*>(GridView());
}

// Returns the first area of the class or one derived from it, or nullptr when the column has no
// such area; callers have to check.
TuxGridColumnHeaderAreaViewInfo* TuxGridColumnHeaderViewInfo::FindArea(TClass AreaClass) const {
  for (TuxGridColumnHeaderAreaViewInfo* A : FAreas)
    if (A->InheritsFrom(AreaClass)) return A;
  return nullptr;
}

TuxGridColumnHeaderHorzSizingEdgeViewInfo* TuxGridColumnHeaderViewInfo::SizingEdge() const {
  return static_cast<TuxGridColumnHeaderHorzSizingEdgeViewInfo*>(
      FindArea(TuxGridColumnHeaderHorzSizingEdgeViewInfo::StaticClass()));
}

TuxGridColumnHeaderFilterButtonViewInfo* TuxGridColumnHeaderViewInfo::FilterButton() const {
  return static_cast<TuxGridColumnHeaderFilterButtonViewInfo*>(
      FindArea(TuxGridColumnHeaderFilterButtonViewInfo::StaticClass()));
}

TuxGridColumnHeaderSortingMarkViewInfo* TuxGridColumnHeaderViewInfo::SortingMark() const {
  return static_cast<TuxGridColumnHeaderSortingMarkViewInfo*>(
      FindArea(TuxGridColumnHeaderSortingMarkViewInfo::StaticClass()));
}

bool TuxGridColumnHeaderViewInfo::IsPressed() {
  auto* C = static_cast<TuxGridTableController*>(GridView()->Controller());
  return C && C->PressedColumn() == FColumn;
}

// The order counts twice: CalculateAreas gives out room in this order, and GetHitTest asks the
// areas in this order, so the sizing edge is tried before the filter button.
void TuxGridColumnHeaderViewInfo::CreateAreas() {
  if (!FColumn) return;
  if (CanHorzSize()) FAreas.push_back(new TuxGridColumnHeaderHorzSizingEdgeViewInfo(this));
  if (CanFilter()) FAreas.push_back(new TuxGridColumnHeaderFilterButtonViewInfo(this));
  if (FColumn->SortOrder() != soNone) FAreas.push_back(new TuxGridColumnHeaderSortingMarkViewInfo(this));
  TBitmap* Glyph = FColumn->HeaderGlyph();
  if (Glyph && !Glyph->Empty()) FAreas.push_back(new TuxGridColumnHeaderGlyphViewInfo(this));
}

void TuxGridColumnHeaderViewInfo::DestroyAreas() {
  for (TuxGridColumnHeaderAreaViewInfo*& A : FAreas) FreeAndNil(A);
  FAreas.clear();
}

// Starts with the full content area as text area and lets each area narrow it in turn; what
// remains is where the caption is drawn.
void TuxGridColumnHeaderViewInfo::CalculateAreas() {
  TRect R = ContentBounds();
  TRect TextArea = R;
  FHasTextOffsetLeft = FHasTextOffsetRight = false;
  for (TuxGridColumnHeaderAreaViewInfo* A : FAreas) {
    A->CalculateArea(R, TextArea);
    if (!A->NeedsTextRoom() || A->GetAreaWidth() <= 0) continue;
    switch (A->GetAlignmentHorz()) {
      case taLeftJustify: FHasTextOffsetLeft = true; break;
      case taRightJustify: FHasTextOffsetRight = true; break;
      case taCenter:
        // A centred area moves the caption's left edge only when the caption is centred as well,
        // the same condition CalculateArea uses.
        if (AlignmentHorz == taCenter) FHasTextOffsetLeft = true;
        break;
    }
  }
  // Moved once the room has been shared out, so the shift has no effect on the caption. An edge 8
  // wide moves 4 to the right.
  if (TuxGridColumnHeaderHorzSizingEdgeViewInfo* E = SizingEdge()) E->Offset(E->GetAreaWidth() / 2, 0);
  // The 2-pixel gap is taken once for a side, however many areas stand there. GetBestFitWidth adds
  // the same amounts.
  if (FHasTextOffsetLeft) TextArea.left += 2;
  if (FHasTextOffsetRight) TextArea.right -= 2;
  FTextAreaBounds = TextArea;
}

// Neighbours follow the container's column order. Of three columns, the first has one on the
// right, the middle one on both sides and the last on the left. A column that is not in the
// container has none.
TuxBorders TuxGridColumnHeaderViewInfo::CalculateNeighbors() {
  TuxBorders N = 0;
  const int Count = FContainer->Count();
  int Index = -1;
  for (int I = 0; I < Count; ++I)
    if (FContainer->GetColumn(I) == FColumn) {
      Index = I;
      break;
    }
  if (Index > 0) N |= uxbLeft;
  if (Index >= 0 && Index < Count - 1) N |= uxbRight;
  return N;
}

// Adds up the caption, the areas beside it and the gaps. A caption of 60 with right-aligned areas
// of 16 and 10 gives 60 + 26 + 2 = 88; if the header has no left border and borders are 2 wide, 86
// is returned.
int TuxGridColumnHeaderViewInfo::GetBestFitWidth() {
  CheckParams();
  int W = GetTextWidthWithBorders();
  bool Left = false, Right = false;
  for (TuxGridColumnHeaderAreaViewInfo* A : FAreas) {
    if (!A->NeedsTextRoom()) continue;
    W += A->GetAreaWidth();
    if (A->GetAlignmentHorz() == taRightJustify) Right = true;
    else Left = true;
  }
  if (Left) W += 2;
  if (Right) W += 2;
  // The left extension the header gets from its neighbours' borders.
  TuxLookAndFeelPainterClass P = HeaderPainterOf(GridView());
  // Calculate widens a header without a left border by one border width, so that width is taken
  // off here and not counted twice.
  const int Extension = (P->GetHeaderBorderSet(CalculateNeighbors()) & uxbLeft) ? 0 : P->HeaderBorderSize();
  return W - Extension;
}

bool TuxGridColumnHeaderViewInfo::CanPress() { return FContainer->GetKind() != uxckFooter; }

// Sizing is tied to the header container, while CanPress and CanFilter rule out just the footer
// kind.
bool TuxGridColumnHeaderViewInfo::CanHorzSize() {
  return FContainer->GetKind() == uxckHeader && FColumn && FColumn->CanHorzSize();
}

bool TuxGridColumnHeaderViewInfo::CanFilter() {
  return FContainer->GetKind() != uxckFooter && FColumn && FColumn->CanFilter(true);
}

bool TuxGridColumnHeaderViewInfo::CanSort() { return FColumn && FColumn->CanSort(); }

bool TuxGridColumnHeaderViewInfo::IsDesignSelected() {
  TuxGridDesignController* D = GridView()->Controller()->DesignController();
  return D && D->IsObjectSelected(FColumn);
}

// Frees and rebuilds the areas, so pointers to them from before the call are no longer valid. A
// width or height of -1 asks for the default: the stored width if there is one, else
// CalculateWidth, and the container's item height.
void TuxGridColumnHeaderViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  // Sorting, filtering and sizing may have changed since the last calculation.
  DestroyAreas();
  CreateAreas();
  ResetParams();
  CheckParams();
  if (AWidth == -1) AWidth = FWidth != -1 ? FWidth : CalculateWidth();
  if (AHeight == -1) AHeight = FContainer->ItemHeight();
  // Neighbours come before borders, since the look and feel chooses the border set from them.
  // GetBorders reads the same stored value later.
  FNeighbors = CalculateNeighbors();
  TuxLookAndFeelPainterClass P = HeaderPainterOf(GridView());
  Borders = P->GetHeaderBorderSet(FNeighbors);
  const int BW = P->HeaderBorderSize();
  FAdditionalWidthAtLeft = 0;
  // The header reaches over its neighbour's border so that two borders do not stand side by side.
  // At 100 with a width of 80 and borders of 2, it is laid out from 98 with a width of 82; the
  // recorded 2 lets GetWidth return 80 again.
  if (!(Borders & uxbLeft)) {
    ALeft -= BW;
    AWidth += BW;
    FAdditionalWidthAtLeft = BW;
  }
  if (!(Borders & uxbTop)) {
    ATop -= BW;
    AHeight += BW;
  }
  TuxCustomGridViewCellViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
  TRect C;
  static_cast<TuxGridTableViewInfo*>(GridViewInfo())->GetClientBounds(C);
  // Checks the horizontal overlap with the client area alone. Painting skips a header that lies
  // wholly to the left or right.
  Visible = Bounds.right > C.left && Bounds.left < C.right;
  // Comes last because the areas are placed inside the content bounds that the base class has just
  // set.
  CalculateAreas();
}

void TuxGridColumnHeaderViewInfo::CalculateParams() {
  // New parameters never move a header that is laid out already.
  const TRect Saved = Bounds;
  TuxCustomGridViewCellViewInfo::CalculateParams();
  if (Calculated) Bounds = Saved;
}

// A single-line caption needs the font alone. A multi-line one depends on the header's width, so
// widths have to be stored before heights are asked for.
int TuxGridColumnHeaderViewInfo::CalculateHeight() {
  CheckParams();
  int TextCell;
  if (MultiLine) {
    // The caption laid out in the text width the header will have.
    TuxCanvas* C = GetCanvas();
    // What is left for wrapping: a width of 100 with one 16-pixel area and borders of 2 gives 100
    // - 4 - 18 - 4 = 74.
    int W = (FWidth != -1 ? FWidth : CalculateWidth()) - 4;
    for (TuxGridColumnHeaderAreaViewInfo* A : FAreas)
      if (A->NeedsTextRoom()) W -= A->GetAreaWidth() + 2;
    const int BW = HeaderPainterOf(GridView())->HeaderBorderSize();
    W -= 2 * BW;
    // A header narrower than its areas would give a negative width, so at least 1 pixel is used
    // for wrapping.
    TRect R = uxRect(0, 0, std::max(W, 1), 0);
    // The canvas is used by other drawing too, so its font is put back after measuring.
    TFont* Saved = C->Font();
    if (Params.Font) C->SetFont(Params.Font);
    C->CalcTextRect(Text, R, ctfWordBreak | ctfTop | ctfLeft);
    if (Params.Font && Saved != Params.Font) C->SetFont(Saved);
    // The height of "Qq" is the lower limit, which keeps room for one line when the caption is
    // empty.
    TextCell = GetTextCellHeight(std::max<int>(R.bottom - R.top, C->TextHeight("Qq")));
  } else
    TextCell = GetTextCellHeightFor(GridViewInfo(), Params.Font);
  return TextCell + 2 * HeaderPainterOf(GridView())->HeaderBorderSize();
}

int TuxGridColumnHeaderViewInfo::CalculateWidth() { return FColumn ? FContainer->GetColumnWidth(FColumn) : 0; }

// Leaves out the left extension added in Calculate. The group-by box steps from one header to the
// next with this value.
int TuxGridColumnHeaderViewInfo::GetWidth() { return Bounds.right - Bounds.left - FAdditionalWidthAtLeft; }

int TuxGridColumnHeaderViewInfo::GetHeight() { return Bounds.bottom - Bounds.top; }

TuxBorders TuxGridColumnHeaderViewInfo::GetBorders() { return HeaderPainterOf(GridView())->GetHeaderBorderSet(FNeighbors); }

int TuxGridColumnHeaderViewInfo::GetBorderWidth(TuxBorder) { return HeaderPainterOf(GridView())->HeaderBorderSize(); }

TAlignment TuxGridColumnHeaderViewInfo::GetAlignmentHorz() {
  return FColumn ? FColumn->HeaderAlignmentHorz() : taLeftJustify;
}

TuxAlignmentVert TuxGridColumnHeaderViewInfo::GetAlignmentVert() {
  return FColumn ? FColumn->HeaderAlignmentVert() : vaCenter;
}

void TuxGridColumnHeaderViewInfo::GetText(AnsiString& AText) {
  AText = FColumn ? FColumn->Caption() : AnsiString();
}

bool TuxGridColumnHeaderViewInfo::CalculateMultiLine() {
  return FContainer->GetKind() == uxckHeader && HeaderOptions(GridView())->ItemCaptionAutoHeight();
}

// A height set in the options also allows wrapped drawing, although CalculateMultiLine does not
// measure for it: the caption then wraps within the given height.
bool TuxGridColumnHeaderViewInfo::CalculateMultiLinePainting() {
  if (FContainer->GetKind() != uxckHeader) return false;
  TuxGridTableOptionsView* O = HeaderOptions(GridView());
  return O->ItemCaptionAutoHeight() || O->HeaderHeight() != 0;
}

bool TuxGridColumnHeaderViewInfo::ShowEndEllipsis() { return HeaderOptions(GridView())->ItemCaptionEndEllipsis(); }

// A column's own header style (and its event) comes first; its defaults are
// the view's header parameters for the column.
void TuxGridColumnHeaderViewInfo::GetViewParams(TuxPaintParams& AParams) {
  if (FColumn)
    FColumn->Styles()->GetHeaderParams(AParams);
  else
    TableView()->Styles()->GetHeaderParams(FColumn, AParams);
}

TBitmap* TuxGridColumnHeaderViewInfo::GetBackgroundBitmap() {
  TBitmap* B = TableView()->BackgroundBitmaps()->GetBitmap(TuxGridTableBackgroundBitmaps::Header);
  return B && !B->Empty() ? B : nullptr;
}

TuxGridCellState TuxGridColumnHeaderViewInfo::GetState() {
  if (IsPressed()) return gcsPressed;
  return TuxCustomGridViewCellViewInfo::GetState();
}

bool TuxGridColumnHeaderViewInfo::IsHotTrackable() {
  return CanPress() && HeaderPainterOf(GridView())->IsHeaderHotTrack();
}

bool TuxGridColumnHeaderViewInfo::HasHint() {
  return static_cast<TuxGridTableView*>(GridView())->OptionsBehavior()->ColumnHeaderHints();
}

bool TuxGridColumnHeaderViewInfo::HasCustomDraw() {
  return (FColumn && FColumn->OnCustomDrawHeader()) || TableView()->HasCustomDrawColumnHeader();
}

// The base class comes first, then the column's handler, then the view's; each is asked only while
// the drawing is not done.
bool TuxGridColumnHeaderViewInfo::DoCustomDraw(TuxCanvas* Canvas) {
  bool Done = TuxCustomGridViewCellViewInfo::DoCustomDraw(Canvas);
  if (!Done && FColumn) FColumn->DoCustomDrawHeader(Canvas, this, Done);
  if (!Done) TableView()->DoCustomDrawColumnHeader(Canvas, this, Done);
  return Done;
}

TClass TuxGridColumnHeaderViewInfo::GetHitTestClass() { return TuxGridColumnHeaderHitTest::StaticClass(); }

void TuxGridColumnHeaderViewInfo::InitHitTest(TuxCustomGridHitTest* AHitTest) {
  TuxCustomGridViewCellViewInfo::InitHitTest(AHitTest);
  // Hit tests that are not column hit tests keep just what the base class filled in.
  if (auto* H = dynamic_cast<TuxCustomGridColumnHitTest*>(AHitTest)) {
    H->Column = FColumn;
    H->ColumnContainerKind = static_cast<TuxGridColumnContainerKind>(FContainer->GetKind());
  }
}

// Areas are asked first because they lie inside the header, which would otherwise claim their
// points.
TuxCustomGridHitTest* TuxGridColumnHeaderViewInfo::GetHitTest(const TPoint& P) {
  if (!IsVisibleForHitTest()) return nullptr;
  for (TuxGridColumnHeaderAreaViewInfo* A : FAreas)
    if (TuxCustomGridHitTest* H = A->GetHitTest(P)) return H;
  return TuxCustomGridViewCellViewInfo::GetHitTest(P);
}

TClass TuxGridColumnHeaderViewInfo::GetPainterClass() { return TuxGridColumnHeaderPainter::StaticClass(); }

// Text area and areas hold absolute positions and must move along. Visible is worked out again
// because sideways scrolling can bring a header into the client area or out of it.
void TuxGridColumnHeaderViewInfo::Offset(int DX, int DY) {
  TuxCustomGridViewCellViewInfo::Offset(DX, DY);
  FTextAreaBounds.left += DX;
  FTextAreaBounds.right += DX;
  FTextAreaBounds.top += DY;
  FTextAreaBounds.bottom += DY;
  for (TuxGridColumnHeaderAreaViewInfo* A : FAreas) A->Offset(DX, DY);
  TRect C;
  static_cast<TuxGridTableViewInfo*>(GridViewInfo())->GetClientBounds(C);
  Visible = Bounds.right > C.left && Bounds.left < C.right;
}

// A double-click, another button or a footer header returns the base class's answer and presses
// nothing.
bool TuxGridColumnHeaderViewInfo::MouseDown(TuxCustomGridHitTest* AHitTest, TMouseButton Button, TShiftState Shift) {
  bool Result = TuxCustomGridViewCellViewInfo::MouseDown(AHitTest, Button, Shift);
  if (Button != mbLeft || Shift.Contains(ssDouble) || !CanPress()) return Result;
  // In the designer a click selects the column and is used up, so there is no press and no header
  // click. Without Shift the second argument is true.
  if (GridView()->ComponentState().Contains(csDesigning)) {
    if (TuxGridDesignController* D = GridView()->Controller()->DesignController())
      D->SelectObject(FColumn, !Shift.Contains(ssShift));
    return true;
  }
  auto* C = static_cast<TuxGridTableController*>(GridView()->Controller());
  // The press is recorded before the click is reported, so code run by DoHeaderClick already finds
  // the column pressed.
  C->SetPressedColumn(FColumn);
  FColumn->DoHeaderClick();
  return true;
}

void TuxGridColumnHeaderViewInfo::Invalidate() {
  if (TuxControl* C = GetControl()) {
    TRect R = Bounds;
    C->InvalidateRect(R, false);
  }
}

// ---- header ----

int TuxGridHeaderViewInfoSpecific::CalculateHeight() {
  TuxGridHeaderViewInfo* H = HeaderViewInfo;
  TuxGridTableOptionsView* O = HeaderOptions(H->GridView());
  if (O->HeaderHeight() != 0) return O->HeaderHeight();
  if (H->Count() > 0) return H->ItemHeight();
  TuxPaintParams Params;
  H->TableView()->Styles()->GetHeaderParams(nullptr, Params);
  return H->TableViewInfo()->TextHeightOf(Params.Font) + 4 + 2 * HeaderPainterOf(H->GridView())->HeaderBorderSize();
}

int TuxGridHeaderViewInfoSpecific::Height() { return CalculateHeight(); }

TuxGridHeaderViewInfo::TuxGridHeaderViewInfo(TuxCustomGridTableViewInfo* AViewInfo)
    : TuxGridColumnContainerViewInfo(AViewInfo) {
  TClass C = GetSpecificClass();
  FSpecific = C == TuxGridHeaderViewInfoSpecific::StaticClass() || !C
                  ? new TuxGridHeaderViewInfoSpecific(this)
                  : dynamic_cast<TuxGridHeaderViewInfoSpecific*>(C->Create(reinterpret_cast<TObject*>(this)));
}

TuxGridHeaderViewInfo::~TuxGridHeaderViewInfo() { delete FSpecific; }

int TuxGridHeaderViewInfo::HeadersWidth() {
  int W = 0;
  // A negative stored width means none has been set, and the column's own width is used.
  for (int I = 0; I < Count(); ++I) W += Items(I)->WidthValue() < 0 ? Items(I)->CalculateWidth() : Items(I)->WidthValue();
  return W;
}

// Without automatic widths there is no limit. With them, columns to the left keep their current
// width and those to the right may shrink to their minimum. In a client area of 500 with three
// columns of 150 and minimums of 20, the middle one may grow to 500 - 150 - 20 = 330. For the last
// column all the others may shrink, giving 460. The result is never below the column's own
// minimum.
int TuxGridHeaderViewInfo::GetColumnMaxWidth(TuxGridColumn* Column) {
  const int Min = GetColumnMinWidth(Column);
  if (!HeaderOptions(GridView())->ColumnAutoWidth()) return INT_MAX;
  TRect C;
  TableViewInfo()->GetClientBounds(C);
  int Max = C.right - C.left;
  bool After = false;
  const bool Last = Count() > 0 && GetColumn(Count() - 1) == Column;
  for (int I = 0; I < Count(); ++I) {
    TuxGridColumn* Other = GetColumn(I);
    if (Other == Column) {
      After = true;
      continue;
    }
    if (Last || After)
      Max -= GetColumnMinWidth(Other);
    else
      Max -= Items(I)->WidthValue();
  }
  return std::max(Max, Min);
}

// Stale headers, the cached height and old parameters are cleared before widths are stored. The
// columns' own widths, with the level indents on the first, are also the starting values for the
// automatic distribution, so that step comes last.
void TuxGridHeaderViewInfo::CalculateColumnWidths() {
  CheckItems();
  // Captions, fonts and options may have changed since the last calculation.
  ResetItemHeight();
  for (int I = 0; I < Count(); ++I) Items(I)->ResetParams();
  for (int I = 0; I < Count(); ++I) Items(I)->SetWidthValue(GetColumnWidth(GetColumn(I)));
  if (HeaderOptions(GridView())->ColumnAutoWidth()) CalculateColumnAutoWidths();
}

void TuxGridHeaderViewInfo::CalculateColumnAutoWidths() {
  TuxAutoWidthObject A(Count());
  for (int I = 0; I < Count(); ++I) {
    TuxGridColumn* Column = GetColumn(I);
    TuxAutoWidthItem* Item = A.AddItem();
    Item->Fixed = Column->IsWidthLocked();
    Item->Width = Items(I)->WidthValue();
    // A locked column gets its current width as its minimum as well, so it has no room to shrink.
    Item->MinWidth = Item->Fixed ? Item->Width : GetColumnMinWidth(Column);
  }
  TRect C;
  TableViewInfo()->GetClientBounds(C);
  A.AvailableWidth = C.right - C.left;
  A.Calculate();
  for (int I = 0; I < Count(); ++I) Items(I)->SetWidthValue(A.Items(I)->AutoWidth);
}

void TuxGridHeaderViewInfo::CalculateItems() {
  TRect R = Bounds;
  // A hidden header still places its columns, using the part's bounds in place of its own.
  if (!IsVisible()) GetPartBounds(R);
  int X = R.left;
  // A header height set in the options is the height of every header cell.
  const int H = IsHeightAssigned() ? CalculateHeight() : ItemHeight();
  for (int I = 0; I < Count(); ++I) {
    TuxGridColumnHeaderViewInfo* Item = Items(I);
    Item->Calculate(X, R.top, Item->WidthValue(), H);
    // Steps by the stored width and not by Bounds, which may include the overlap to the left.
    // Widths of 100 and 80 from 0 start at 0 and 100, in line with the columns.
    X += Item->WidthValue();
  }
}

TClass TuxGridHeaderViewInfo::GetSpecificClass() { return TuxGridHeaderViewInfoSpecific::StaticClass(); }

bool TuxGridHeaderViewInfo::IsHeightAssigned() { return HeaderOptions(GridView())->HeaderHeight() != 0; }

int TuxGridHeaderViewInfo::GetCount() { return TableView()->VisibleColumnCount(); }

TuxGridColumn* TuxGridHeaderViewInfo::GetColumn(int Index) { return TableView()->VisibleColumns(Index); }

int TuxGridHeaderViewInfo::CalculateHeight() { return FSpecific->Height(); }

int TuxGridHeaderViewInfo::CalculateWidth() { return HeadersWidth(); }

bool TuxGridHeaderViewInfo::IsVisible() { return HeaderOptions(GridView())->Header(); }

void TuxGridHeaderViewInfo::GetViewParams(TuxPaintParams& AParams) {
  TableView()->Styles()->GetHeaderParams(nullptr, AParams);
}

TBitmap* TuxGridHeaderViewInfo::GetBackgroundBitmap() {
  TBitmap* B = TableView()->BackgroundBitmaps()->GetBitmap(TuxGridTableBackgroundBitmaps::Header);
  return B && !B->Empty() ? B : nullptr;
}

TClass TuxGridHeaderViewInfo::GetHitTestClass() { return TuxGridHeaderHitTest::StaticClass(); }

TClass TuxGridHeaderViewInfo::GetPainterClass() { return TuxGridHeaderPainter::StaticClass(); }

// Adds 15 pixels above and below, so a header dragged slightly off the strip still finds a zone:
// 20 to 40 becomes 5 to 55.
void TuxGridHeaderViewInfo::GetZonesAreaBounds(TRect& R) {
  TuxGridColumnContainerViewInfo::GetZonesAreaBounds(R);
  R.top -= 15;
  R.bottom += 15;
}

void TuxGridHeaderViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  ResetItemHeight();
  ResetParams();
  TuxGridColumnContainerViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
  // Needs the strip's Bounds from the base class and the widths from CalculateColumnWidths. With
  // unset widths of -1 each following header would start one pixel to the left of the one before.
  CalculateItems();
}

void TuxGridHeaderViewInfo::Offset(int DX, int DY) { TuxGridColumnContainerViewInfo::Offset(DX, DY); }

// ---- group-by box ----

int TuxGridGroupByBoxColumnHeaderViewInfo::CalculateHeight() { return Container()->ItemHeight(); }

// The column's width in the grid plays no part; the header is as wide as its caption and areas
// need.
int TuxGridGroupByBoxColumnHeaderViewInfo::CalculateWidth() { return GetBestFitWidth(); }

// The connector to the next header is an elbow of two 1-pixel lines. For a header ending at right
// 100 and bottom 30, the vertical one covers x 92 to 93 and y 30 to 34, the horizontal one x 92 to
// 104 and y 33 to 34. It ends at 104 because Calculate leaves 4 pixels between headers.
TRect TuxGridGroupByBoxViewInfo::GetLinkLineBounds(int Index, bool Vertical) {
  TuxGridColumnHeaderViewInfo* Item = Items(Index);
  const int R = Item->Bounds.right, B = Item->Bounds.bottom;
  return Vertical ? uxRect(R - 8, B, R - 7, B + 4) : uxRect(R - 8, B + 3, R + 4, B + 4);
}

int TuxGridGroupByBoxViewInfo::GetCount() { return TableView()->GroupedItemCount(); }

TuxGridColumn* TuxGridGroupByBoxViewInfo::GetColumn(int Index) {
  return static_cast<TuxGridColumn*>(TableView()->GroupedItems(Index));
}

TClass TuxGridGroupByBoxViewInfo::GetItemClass() { return TuxGridGroupByBoxColumnHeaderViewInfo::StaticClass(); }

TuxGridColumnHeaderViewInfo* TuxGridGroupByBoxViewInfo::CreateItem(TuxGridColumn* Column) {
  return new TuxGridGroupByBoxColumnHeaderViewInfo(this, Column);
}

int TuxGridGroupByBoxViewInfo::CalculateItemHeight() {
  int H = 0;
  // The qualified call measures the caption and skips the override in the box's header class. A
  // plain call would ask ItemHeight while that is still being calculated and never end.
  for (int I = 0; I < Count(); ++I)
    H = std::max(H, Items(I)->TuxGridColumnHeaderViewInfo::CalculateHeight());
  // Reached when nothing is grouped; the height then comes from the header style, so the caller
  // does not get 0.
  if (H == 0) {
    TuxPaintParams Params;
    TableView()->Styles()->GetHeaderParams(nullptr, Params);
    H = TableViewInfo()->TextHeightOf(Params.Font) + 4 + 2 * HeaderPainterOf(GridView())->HeaderBorderSize();
  }
  return H;
}

int TuxGridGroupByBoxViewInfo::CalculateHeight() {
  if (Count() == 0) {
    CheckParams();
    return TableViewInfo()->TextHeightOf(Params.Font) + 4 + 2 + 16;
  }
  const int IH = ItemHeight();
  // Each header stands half a height lower than the one before, with 8 pixels above the first and
  // below the last. For three headers of height 21 this is 10 * 4 + 1 + 16 = 57: they start at 8,
  // 18 and 28, and the last ends at 49.
  return (IH / 2) * (Count() + 1) + IH % 2 + 16;
}

int TuxGridGroupByBoxViewInfo::CalculateWidth() {
  const TRect C = TableViewInfo()->SiteClientBounds();
  return C.right - C.left;
}

bool TuxGridGroupByBoxViewInfo::IsVisible() { return HeaderOptions(GridView())->GroupByBox(); }

void TuxGridGroupByBoxViewInfo::GetText(AnsiString& AText) {
  // The hint is shown only while nothing is grouped; with headers in the box the text is empty.
  AText = Count() == 0 ? uxTranslateString(Utf8ToAnsi("拖动列标题到此处进行分组")) : AnsiString();
}

void TuxGridGroupByBoxViewInfo::GetTextBounds(TRect& R) {
  R = Bounds;
  R.left += 6;
}

void TuxGridGroupByBoxViewInfo::GetViewParams(TuxPaintParams& AParams) {
  TableView()->Styles()->GetViewParams(TuxGridTableViewStyles::GroupByBox, nullptr, nullptr, AParams);
}

TBitmap* TuxGridGroupByBoxViewInfo::GetBackgroundBitmap() {
  TBitmap* B = TableView()->BackgroundBitmaps()->GetBitmap(TuxGridTableBackgroundBitmaps::GroupByBox);
  return B && !B->Empty() ? B : nullptr;
}

TClass TuxGridGroupByBoxViewInfo::GetHitTestClass() { return TuxGridGroupByBoxHitTest::StaticClass(); }

TClass TuxGridGroupByBoxViewInfo::GetPainterClass() { return TuxGridGroupByBoxPainter::StaticClass(); }

void TuxGridGroupByBoxViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  CheckItems();
  ResetItemHeight();
  ResetParams();
  TuxGridColumnContainerViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
  int X = Bounds.left + 6, Y = Bounds.top + 8;
  const int IH = ItemHeight();
  for (int I = 0; I < Count(); ++I) {
    TuxGridColumnHeaderViewInfo* Item = Items(I);
    // Clearing the stored width makes Calculate fall back to CalculateWidth, so the best fit is
    // measured afresh on each layout.
    Item->SetWidthValue(-1);
    Item->Calculate(X, Y, -1, IH);
    // The 4-pixel gap and the half-height step have to agree with GetLinkLineBounds and
    // CalculateHeight.
    X += Item->GetWidth() + 4;
    Y += IH / 2;
  }
}

// ---- painters ----

void TuxGridColumnContainerPainter::DrawItems() {
  TuxGridColumnContainerViewInfo* VI = ContainerViewInfo();
  for (int I = 0; I < VI->Count(); ++I) {
    // Takes existing headers only, so painting does not create objects that have never been laid
    // out.
    TuxGridColumnHeaderViewInfo* Item = VI->CreatedItem(I);
    if (Item && Item->Visible) Item->Paint(Canvas);
  }
}

// Drawing is limited to the container's bounds. The old clip region is put back on both the normal
// and the exception path, or later painting would stay clipped.
void TuxGridColumnContainerPainter::Paint() {
  TuxRegion* Saved = Canvas->GetClipRegion();
  try {
    Canvas->IntersectClipRect(ViewInfo->Bounds);
    // Whichever is drawn second lies on top, and the derived painter decides the order.
    if (DrawItemsFirst()) {
      DrawItems();
      TuxCustomGridPartPainter::Paint();
    } else {
      TuxCustomGridPartPainter::Paint();
      DrawItems();
    }
  } catch (...) {
    Canvas->SetClipRegion(Saved, rcoCopy);
    throw;
  }
  Canvas->SetClipRegion(Saved, rcoCopy);
}

TuxLookAndFeelPainterClass TuxGridColumnHeaderAreaPainter::LookAndFeelPainter() const {
  return AreaViewInfo()->ColumnHeaderViewInfo()->GridView()->LookAndFeelPainter();
}

void TuxGridColumnHeaderSortingMarkPainter::DrawContent() {
  auto* A = static_cast<TuxGridColumnHeaderSortingMarkViewInfo*>(ViewInfo);
  LookAndFeelPainter()->DrawSortMark(Canvas, A->Bounds, A->Ascending());
}

void TuxGridColumnHeaderFilterButtonPainter::DrawContent() {
  auto* A = static_cast<TuxGridColumnHeaderFilterButtonViewInfo*>(ViewInfo);
  LookAndFeelPainter()->DrawFilterDropDownButton(Canvas, A->Bounds, A->ButtonState(), A->Active());
}

void TuxGridColumnHeaderGlyphPainter::DrawContent() {
  auto* A = static_cast<TuxGridColumnHeaderGlyphViewInfo*>(ViewInfo);
  // Drawn transparently without touching the column's bitmap: a change of it
  // lays the header out again, which frees this area while it paints.
  if (TBitmap* G = A->Glyph()) Canvas->DrawGlyph(A->Bounds.left, A->Bounds.top, G);
}

void TuxGridColumnHeaderPainter::DrawAreas() {
  TuxGridColumnHeaderViewInfo* H = HeaderViewInfo();
  for (int I = 0; I < H->AreaCount(); ++I) H->Areas(I)->Paint(Canvas);
}

void TuxGridColumnHeaderPainter::DrawPressed() {
  HeaderViewInfo()->GridView()->LookAndFeelPainter()->DrawColumnHeaderPressed(Canvas, ViewInfo->Bounds);
}

void TuxGridColumnHeaderPainter::DrawContent() {
  TuxGridColumnHeaderViewInfo* H = HeaderViewInfo();
  TuxLookAndFeelPainterClass P = H->GridView()->LookAndFeelPainter();
  TuxButtonState State = H->ButtonState();
  // A column selected in the designer is drawn as pressed, whatever its real state.
  if (H->IsDesignSelected()) State = uxbsPressed;
  AnsiString T;
  H->GetDisplayText(T);
  P->DrawColumnHeader(Canvas, H->Bounds, H->HeaderTextAreaBounds(), H->Neighbors(), P->GetHeaderBorderSet(H->Neighbors()),
                      State, H->AlignmentHorz, H->AlignmentVert, H->MultiLinePainting, H->ShowEndEllipsis(), T,
                      H->Params.Font, H->Params.TextColor, H->Params.Color, H->GetBackgroundBitmap());
  // Areas follow the header because its background would otherwise cover them.
  DrawAreas();
}

// The pressed look is drawn before the normal painting. CanPress keeps it away from footer headers
// of the same column.
void TuxGridColumnHeaderPainter::Paint() {
  if (HeaderViewInfo()->IsPressed() && HeaderViewInfo()->CanPress()) DrawPressed();
  TuxCustomGridCellPainter::Paint();
}

bool TuxGridHeaderPainter::DrawItemsFirst() {
  return ContainerViewInfo()->GridView()->LookAndFeelPainter()->HeaderDrawCellsFirst();
}

void TuxGridGroupByBoxPainter::Paint() {
  TuxGridColumnContainerPainter::Paint();
  // Connectors are drawn after the box and its headers, so the background cannot paint over them.
  DrawConnectors();
}

void TuxGridGroupByBoxPainter::DrawConnectors() {
  auto* G = static_cast<TuxGridGroupByBoxViewInfo*>(ViewInfo);
  // Each header but the last is linked to the next, so an empty box or a single header gets no
  // lines.
  for (int I = 0; I + 1 < G->Count(); ++I) {
    Canvas->FillRect(G->GetLinkLineBounds(I, true), clBtnText);
    Canvas->FillRect(G->GetLinkLineBounds(I, false), clBtnText);
  }
}
