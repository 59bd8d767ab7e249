/*
 * Lays out, hit-tests and paints the strip beside a table view's header, rows and footer. Items
 * put themselves on the indicator's list when constructed and leave it when destroyed, and that
 * list drives painting, hit tests and offsets. CalculateIndicator has to run before
 * CalculateRowItem, because row items take their left edge from the indicator's bounds. It also
 * rebuilds the header and footer items, while row items stay and keep a two-way link with their
 * row that whichever goes first must break. The item painters read state, such as the row glyph,
 * from their item at paint time.
 */
#include "grid/uxgridindicator.h"

#include <algorithm>

#include "grid/uxgridheader.h"
#include "grid/uxgridpopup.h"
#include "grid/uxgridrows.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxgridtablelayout.h"
#include "grid/uxgridtableview.h"
#include "platform/rtl/strings.h"
#include "grid/uxgridfooter.h"

namespace {

// The cast is unchecked, so View must really be a TuxGridTableView.
TuxGridTableOptionsView* ViewOptions(TuxCustomGridView* View) {
  return static_cast<TuxGridTableView*>(View)->OptionsView();
}

}  // namespace

// ---- indicator ----

TuxGridIndicatorViewInfo::TuxGridIndicatorViewInfo(TuxCustomGridViewInfo* AViewInfo)
    : TuxCustomGridViewCellViewInfo(AViewInfo) {}

TuxGridIndicatorViewInfo::~TuxGridIndicatorViewInfo() {
  // Set before the first item is freed: each item's destructor calls RemoveItem, which must then
  // leave the list alone while this loop empties it.
  FDestroying = true;
  while (!FItems.empty()) {
    TuxCustomGridIndicatorItemViewInfo* Item = FItems.back();
    FItems.pop_back();
    // The row is told while the item still exists, so that it does not go on using a pointer to a
    // freed item.
    if (auto* Row = dynamic_cast<TuxGridIndicatorRowItemViewInfo*>(Item))
      if (Row->RowViewInfo()) Row->RowViewInfo()->IndicatorItemDestroyed();
    Item->Free();
  }
}

TuxGridTableViewInfo* TuxGridIndicatorViewInfo::TableViewInfo() const {
  return static_cast<TuxGridTableViewInfo*>(GridViewInfo());
}

TuxGridTableView* TuxGridIndicatorViewInfo::TableView() const { return static_cast<TuxGridTableView*>(GridView()); }

void TuxGridIndicatorViewInfo::AddItem(TuxCustomGridIndicatorItemViewInfo* Item) { FItems.push_back(Item); }

// Called from the item's destructor, so it only compares pointers and does not touch the item.
// Clearing FHeaderItem and FFooterItem here is what lets CalculateIndicator free the old items
// without resetting the pointers itself; otherwise its next run could free them twice.
void TuxGridIndicatorViewInfo::RemoveItem(TuxCustomGridIndicatorItemViewInfo* Item) {
  if (FDestroying) return;
  auto It = std::find(FItems.begin(), FItems.end(), Item);
  if (It != FItems.end()) FItems.erase(It);
  if (Item == FHeaderItem) FHeaderItem = nullptr;
  if (Item == FFooterItem) FFooterItem = nullptr;
}

// The new item is not the caller's to free: its base constructor has already put it on FItems,
// which owns it.
TuxGridIndicatorRowItemViewInfo* TuxGridIndicatorViewInfo::AddRowItem(TuxCustomGridRowViewInfo* Row) {
  return new TuxGridIndicatorRowItemViewInfo(this, Row);
}

// Left and width come from the indicator, top and height from the row, so both must have been
// placed before this runs. A row at top 40 with height 18 gives an item from 40 to 58.
void TuxGridIndicatorViewInfo::CalculateRowItem(TuxCustomGridRowViewInfo* Row, TuxGridIndicatorRowItemViewInfo* Item) {
  Item->Calculate(Bounds.left, Row->Bounds.top, CalculateWidth(), Row->GetHeight());
}

// CalculateIndicator creates the header and footer items through these class references, so a
// descendant can substitute its own. A substitute must derive from the default class, because the
// result is kept only after a dynamic_cast to it.
TClass TuxGridIndicatorViewInfo::GetHeaderItemClass() { return TuxGridIndicatorHeaderItemViewInfo::StaticClass(); }
TClass TuxGridIndicatorViewInfo::GetRowItemClass() { return TuxGridIndicatorRowItemViewInfo::StaticClass(); }
TClass TuxGridIndicatorViewInfo::GetFooterItemClass() { return TuxGridIndicatorFooterItemViewInfo::StaticClass(); }

void TuxGridIndicatorViewInfo::CalculateIndicator(int ALeft, int ATop) {
  // Freeing comes before the visibility checks below, so when the header or footer is now hidden
  // its pointer simply stays null, cleared by RemoveItem.
  if (FHeaderItem) FHeaderItem->Free();
  if (FFooterItem) FFooterItem->Free();
  const int W = CalculateWidth();
  ResetParams();
  // The indicator's own bounds must be set before the footer item is placed, since that item is
  // measured up from Bounds.bottom.
  Calculate(ALeft, ATop, W, CalculateHeight());
  TuxGridTableViewInfo* VI = TableViewInfo();
  auto* Header = reinterpret_cast<TuxCustomGridPartViewInfo*>(VI->HeaderViewInfo());
  if (Header && Header->IsVisible()) {
    FHeaderItem = dynamic_cast<TuxGridIndicatorHeaderItemViewInfo*>(GetHeaderItemClass()->Create(this));
    if (FHeaderItem) FHeaderItem->Calculate(ALeft, ATop, W, VI->HeaderHeight());
  }
  const int FooterHeight = VI->FooterHeight();
  if (FooterHeight > 0) {
    FFooterItem = dynamic_cast<TuxGridIndicatorFooterItemViewInfo*>(GetFooterItemClass()->Create(this));
    // With the indicator's bottom at 345 and a footer height of 25, the item starts at 320 and
    // ends level with the indicator.
    if (FFooterItem) FFooterItem->Calculate(ALeft, Bounds.bottom - FooterHeight, W, FooterHeight);
  }
}

// Quick customization alone is enough to show the indicator, since its header item is what opens
// the columns pop-up.
bool TuxGridIndicatorViewInfo::IsVisible() {
  return ViewOptions(GridView())->Indicator() || TableView()->OptionsCustomize()->ItemsQuickCustomization();
}

// A hidden indicator has width 0, whatever IndicatorWidth is set to, and so takes no horizontal
// space.
int TuxGridIndicatorViewInfo::CalculateWidth() { return IsVisible() ? ViewOptions(GridView())->IndicatorWidth() : 0; }

// The client bounds are taken without header and footer, so their heights are added back to span
// the whole strip. A client height of 300, a header of 20 and a footer of 25 give 345.
int TuxGridIndicatorViewInfo::CalculateHeight() {
  TuxGridTableViewInfo* VI = TableViewInfo();
  TRect C;
  VI->GetClientBounds(C);
  return C.bottom - C.top + VI->HeaderHeight() + VI->FooterHeight();
}

// Font and text color follow the Indicator style, but the color is replaced by the grid's
// background, so the area not covered by items blends in with the grid. The items keep the style's
// own color.
void TuxGridIndicatorViewInfo::GetViewParams(TuxPaintParams& AParams) {
  TableView()->Styles()->GetViewParams(TuxGridTableViewStyles::Indicator, nullptr, nullptr, AParams);
  AParams.Color = GridViewInfo()->GetBackgroundColor();
}

TClass TuxGridIndicatorViewInfo::GetHitTestClass() { return TuxGridIndicatorHitTest::StaticClass(); }

// Items are asked before the indicator itself, and the first that answers wins. This order matters
// where areas overlap: a row's sizing edge reaches past its bottom into the item below it.
TuxCustomGridHitTest* TuxGridIndicatorViewInfo::GetHitTest(const TPoint& P) {
  if (!IsVisible()) return nullptr;
  for (TuxCustomGridIndicatorItemViewInfo* Item : FItems)
    if (TuxCustomGridHitTest* H = Item->GetHitTest(P)) return H;
  return TuxCustomGridViewCellViewInfo::GetHitTest(P);
}

TClass TuxGridIndicatorViewInfo::GetPainterClass() { return TuxGridIndicatorPainter::StaticClass(); }

// Item bounds are stored in the same coordinates as the indicator's, not relative to it, so they
// have to move by the same amount.
void TuxGridIndicatorViewInfo::Offset(int DX, int DY) {
  TuxCustomGridViewCellViewInfo::Offset(DX, DY);
  for (TuxCustomGridIndicatorItemViewInfo* Item : FItems) Item->Offset(DX, DY);
}

// ---- items ----

TuxCustomGridIndicatorItemViewInfo::TuxCustomGridIndicatorItemViewInfo(TuxGridIndicatorViewInfo* AIndicatorViewInfo)
    : TuxCustomGridViewCellViewInfo(AIndicatorViewInfo->GridViewInfo()), FIndicatorViewInfo(AIndicatorViewInfo) {
  // This runs before the derived part of the item is constructed, so AddItem may store the pointer
  // but must not call the item's virtual methods.
  FIndicatorViewInfo->AddItem(this);
}

TuxCustomGridIndicatorItemViewInfo::~TuxCustomGridIndicatorItemViewInfo() { FIndicatorViewInfo->RemoveItem(this); }

TuxGridTableView* TuxCustomGridIndicatorItemViewInfo::TableView() const {
  return static_cast<TuxGridTableView*>(GridView());
}

void TuxCustomGridIndicatorItemViewInfo::GetViewParams(TuxPaintParams& AParams) {
  TableView()->Styles()->GetViewParams(TuxGridTableViewStyles::Indicator, nullptr, nullptr, AParams);
}

TBitmap* TuxCustomGridIndicatorItemViewInfo::GetBackgroundBitmap() {
  TBitmap* B = TableView()->BackgroundBitmaps()->GetBitmap(TuxGridTableBackgroundBitmaps::Indicator);
  // An empty bitmap counts as none, so that painters fall back to the plain color.
  return B && !B->Empty() ? B : nullptr;
}

bool TuxCustomGridIndicatorItemViewInfo::HasCustomDraw() { return TableView()->HasCustomDrawIndicatorCell(); }

// The inherited custom drawing goes first, and the view's indicator cell handler is called only if
// that has not finished the cell.
bool TuxCustomGridIndicatorItemViewInfo::DoCustomDraw(TuxCanvas* Canvas) {
  bool Done = TuxCustomGridViewCellViewInfo::DoCustomDraw(Canvas);
  if (!Done) TableView()->DoCustomDrawIndicatorCell(Canvas, this, Done);
  return Done;
}

TClass TuxCustomGridIndicatorItemViewInfo::GetHitTestClass() { return TuxGridIndicatorHitTest::StaticClass(); }

// header item

bool TuxGridIndicatorHeaderItemViewInfo::SupportsQuickCustomization() {
  return TableView()->OptionsCustomize()->ItemsQuickCustomization();
}

void TuxGridIndicatorHeaderItemViewInfo::GetViewParams(TuxPaintParams& AParams) {
  TableView()->Styles()->GetHeaderParams(nullptr, AParams);
}

bool TuxGridIndicatorHeaderItemViewInfo::HasHint() { return SupportsQuickCustomization(); }

void TuxGridIndicatorHeaderItemViewInfo::GetHintText(AnsiString& AText) {
  AText = uxTranslateString(Utf8ToAnsi("单击选择可见列"));
}

// Puts the hint 5 pixels below the item, aligned with its left edge, with 4 extra pixels of width
// and 2 of height around the text. For an item with left 0 and bottom 20 and a text of 100 by 13,
// the result is (0, 25, 104, 40).
void TuxGridIndicatorHeaderItemViewInfo::GetHintTextRect(const TPoint&, TRect& R) {
  AnsiString T;
  GetHintText(T);
  TuxCanvas* C = GetCanvas();
  CheckParams();
  // The font must be selected before measuring, or the rectangle would be sized for whichever font
  // the canvas last used.
  if (Params.Font) C->SetFont(Params.Font);
  const int W = C->TextWidth(T), H = C->TextHeight(T);
  R = uxRect(Bounds.left, Bounds.bottom + 5, Bounds.left + W + 4, Bounds.bottom + 5 + H + 2);
}

bool TuxGridIndicatorHeaderItemViewInfo::IsHotTrackable() { return SupportsQuickCustomization(); }

bool TuxGridIndicatorHeaderItemViewInfo::HasPopup() { return SupportsQuickCustomization(); }

// Ownership is judged from the controller's pop-up being visible, not from a pointer kept in the
// item. That is why a header item rebuilt while the pop-up is open still answers true.
bool TuxGridIndicatorHeaderItemViewInfo::IsPopupOwner() {
  if (!SupportsQuickCustomization()) return false;
  auto* C = static_cast<TuxCustomGridTableController*>(GridView()->Controller());
  if (!C || !C->HasItemsCustomizationPopup()) return false;
  auto* Popup = dynamic_cast<TControl*>(C->ItemsCustomizationPopup());
  return Popup && Popup->Visible();
}

TObject* TuxGridIndicatorHeaderItemViewInfo::GetPopup() {
  if (!SupportsQuickCustomization()) return nullptr;
  return static_cast<TuxCustomGridTableController*>(GridView()->Controller())->ItemsCustomizationPopup();
}

TuxGridCellState TuxGridIndicatorHeaderItemViewInfo::GetState() {
  // A rebuilt header item takes over from the old one while the pop-up is open.
  if (IsPopupOwner()) {
    auto* P = dynamic_cast<TuxCustomGridPopup*>(GetPopup());
    // An owner already set is left alone. An item under destruction must not register itself, or
    // the pop-up would be left pointing at a freed object.
    if (P && !P->Owner() && !IsDestroying) {
      P->SetOwner(this);
      SetState(gcsPressed);
    }
    // The button looks pressed for as long as the pop-up is visible, whether or not the takeover
    // above was needed.
    return gcsPressed;
  }
  return TuxCustomGridIndicatorItemViewInfo::GetState();
}

TClass TuxGridIndicatorHeaderItemViewInfo::GetPainterClass() {
  return TuxGridIndicatorHeaderItemPainter::StaticClass();
}

// row item

TuxGridIndicatorRowItemViewInfo::TuxGridIndicatorRowItemViewInfo(TuxGridIndicatorViewInfo* AIndicatorViewInfo,
                                                                 TuxCustomGridRowViewInfo* ARow)
    : TuxCustomGridIndicatorItemViewInfo(AIndicatorViewInfo), FRowViewInfo(ARow) {}

// The reverse of RowDestroyed: here the item goes first and tells its row. If the row went first,
// FRowViewInfo is already null and there is nobody to tell.
TuxGridIndicatorRowItemViewInfo::~TuxGridIndicatorRowItemViewInfo() {
  if (FRowViewInfo) FRowViewInfo->IndicatorItemDestroyed();
}

// The cases are tried in order of priority: new item row, record being edited, focus, then
// selection. An edited row therefore shows the edit glyph even when it is also focused and
// selected.
TuxIndicatorKind TuxGridIndicatorRowItemViewInfo::GetIndicatorKind() {
  if (!FRowViewInfo || !FRowViewInfo->GridRecord()) return ikNone;
  TuxCustomGridRecord* R = FRowViewInfo->GridRecord();
  TuxCustomGridTableView* View = R->GridView();
  if (R->IsNewItemRecord()) return ikInsert;
  TuxCustomDataController* DC = R->DataController();
  // Both tests are needed: the record must be the one being edited, and the data controller must
  // actually be in an editing state. The dceInsert bit then separates a record being inserted from
  // an existing one being changed.
  if (View->TableViewData()->EditingRecord == R && DC->IsEditing())
    return (DC->GetEditState() & dceInsert) ? ikInsert : ikEdit;
  const bool Multi = View->TableOptionsSelection()->MultiSelect();
  // Selection counts only under multi-select. With it off, a focused row gives ikArrow and an
  // unfocused one ikNone, even if the record is selected.
  const bool Selected = Multi && R->Selected();
  if (FRowViewInfo->Focused()) return Selected ? ikMultiArrow : ikArrow;
  return Selected ? ikMultiDot : ikNone;
}

bool TuxGridIndicatorRowItemViewInfo::CanRowSizing() { return FRowViewInfo && FRowViewInfo->CanSize(); }

// The edge straddles the row's bottom line. With the bottom at 120 it runs from 116 up to but not
// including 124, so its lower half lies over whatever comes below the row.
TRect TuxGridIndicatorRowItemViewInfo::GetRowSizingEdgeBounds() {
  return uxRect(Bounds.left, Bounds.bottom - uxGridRowSizingEdgeSize, Bounds.right,
                Bounds.bottom + uxGridRowSizingEdgeSize);
}

// An item whose row is gone reports itself hidden, so DrawItems skips it.
bool TuxGridIndicatorRowItemViewInfo::IsVisible() { return IndicatorViewInfo()->IsVisible() && FRowViewInfo; }

TClass TuxGridIndicatorRowItemViewInfo::GetHitTestClass() { return TuxGridRowIndicatorHitTest::StaticClass(); }

// The record is set for record hit tests in general, the multi-select flag only for the row
// indicator kind.
void TuxGridIndicatorRowItemViewInfo::InitHitTest(TuxCustomGridHitTest* AHitTest) {
  TuxCustomGridIndicatorItemViewInfo::InitHitTest(AHitTest);
  if (auto* H = dynamic_cast<TuxGridRecordHitTest*>(AHitTest)) {
    if (FRowViewInfo) H->SetGridRecord(FRowViewInfo->GridRecord());
    if (auto* I = dynamic_cast<TuxGridRowIndicatorHitTest*>(AHitTest))
      I->MultiSelect = TableView()->TableOptionsSelection()->MultiSelect();
  }
}

TuxCustomGridHitTest* TuxGridIndicatorRowItemViewInfo::GetHitTest(const TPoint& P) {
  if (!IsVisibleForHitTest()) return nullptr;
  // The sizing edge is tested before the item's own bounds; otherwise its upper half, which lies
  // inside them, would never be hit.
  if (CanRowSizing()) {
    const TRect E = GetRowSizingEdgeBounds();
    if (PtInRect(&E, P) && P.x >= Bounds.left && P.x < Bounds.right) {
      TuxCustomGridHitTest* H = GridHitTests()->Instance(TuxGridRowSizingEdgeHitTest::StaticClass(), P);
      // Calls the base InitHitTest because this hit test is not of the class GetHitTestClass
      // names; the record is then filled in by hand below.
      TuxCustomGridIndicatorItemViewInfo::InitHitTest(H);
      if (auto* R = dynamic_cast<TuxGridRecordHitTest*>(H))
        if (FRowViewInfo) R->SetGridRecord(FRowViewInfo->GridRecord());
      return H;
    }
  }
  return TuxCustomGridIndicatorItemViewInfo::GetHitTest(P);
}

bool TuxGridIndicatorRowItemViewInfo::MouseDown(TuxCustomGridHitTest* AHitTest, TMouseButton Button,
                                                TShiftState Shift) {
  bool Result = TuxCustomGridIndicatorItemViewInfo::MouseDown(AHitTest, Button, Shift);
  // Only a double click that the inherited handler left unused, and that landed on a hit test with
  // this code, gets here. It is then reported as handled.
  if (!Result && Shift.Contains(ssDouble) && AHitTest && AHitTest->GetHitTestCode() == 214 && FRowViewInfo) {
    FRowViewInfo->SetRowHeight(0);
    Result = true;
  }
  return Result;
}

TClass TuxGridIndicatorRowItemViewInfo::GetPainterClass() { return TuxGridIndicatorRowItemPainter::StaticClass(); }

// footer item

bool TuxGridIndicatorFooterItemViewInfo::HasSeparator() { return SeparatorWidth() > 0; }

// Without a footer the width is 0, which makes HasSeparator false and the separator bounds empty.
int TuxGridIndicatorFooterItemViewInfo::SeparatorWidth() {
  TuxGridFooterViewInfo* F = static_cast<TuxGridTableViewInfo*>(GridViewInfo())->FooterViewInfo();
  return F ? F->GetSeparatorWidth() : 0;
}

TRect TuxGridIndicatorFooterItemViewInfo::GetSeparatorBounds() {
  return uxRect(Bounds.left, Bounds.top, Bounds.right, Bounds.top + SeparatorWidth());
}

// Takes off the separator first, then the border on the sides the look and feel draws. For a top
// of 100, a bottom of 125, a separator of 2 and a 1-pixel border on all sides, the content runs
// from 103 to 124.
void TuxGridIndicatorFooterItemViewInfo::GetContentBounds(TRect& R) {
  R = Bounds;
  R.top += SeparatorWidth();
  const int W = GridView()->LookAndFeelPainter()->FooterBorderSize();
  const TuxBorders B = GetBorders();
  if (B & uxbLeft) R.left += W;
  if (B & uxbTop) R.top += W;
  if (B & uxbRight) R.right -= W;
  if (B & uxbBottom) R.bottom -= W;
}

TuxBorders TuxGridIndicatorFooterItemViewInfo::GetBorders() {
  return GridView()->LookAndFeelPainter()->GetFooterBorderSet();
}

int TuxGridIndicatorFooterItemViewInfo::GetBorderWidth(TuxBorder) {
  return GridView()->LookAndFeelPainter()->FooterBorderSize();
}

TClass TuxGridIndicatorFooterItemViewInfo::GetPainterClass() {
  return TuxGridIndicatorFooterItemPainter::StaticClass();
}

// ---- painters ----

bool TuxGridIndicatorPainter::DrawItemsFirst() {
  return ViewInfo->GetControl() ? IndicatorViewInfo()->GridView()->LookAndFeelPainter()->IndicatorDrawItemsFirst()
                                : true;
}

// Items that have not been placed yet, or are hidden, are skipped. The clip region is changed here
// and not put back when items go first; Draw restores it.
void TuxGridIndicatorPainter::DrawItems() {
  TuxGridIndicatorViewInfo* VI = IndicatorViewInfo();
  // A row's item ends where the rows do, as the row itself: the item of a
  // row shown in part is cut there, off whatever lies below the rows.
  TuxGridRowsViewInfo* Rows = VI->TableViewInfo() ? VI->TableViewInfo()->RowsViewInfo() : nullptr;
  for (int I = 0; I < VI->Count(); ++I) {
    TuxCustomGridIndicatorItemViewInfo* Item = VI->Items(I);
    if (!Item->Calculated || !Item->IsVisible()) continue;
    TRect Shown = Item->Bounds;
    if (Rows && dynamic_cast<TuxGridIndicatorRowItemViewInfo*>(Item) && Shown.bottom > Rows->Bounds.bottom) {
      // An item from 180 to 205 over rows ending at 200 is cut to 180 to 200. One that starts
      // below the rows, say at 210, gets an empty rectangle, because the maximum keeps the bottom
      // from rising above the top.
      Shown.bottom = std::max<int>(Shown.top, Rows->Bounds.bottom);
      TuxRegion* Saved = Canvas->GetClipRegion();
      Canvas->IntersectClipRect(Shown);
      try {
        Item->Paint(Canvas);
      } catch (...) {
        Canvas->SetClipRegion(Saved, rcoCopy);
        throw;
      }
      // The clip must be restored before the exclusion below, since copying the saved region back
      // afterwards would undo it.
      Canvas->SetClipRegion(Saved, rcoCopy);
    } else {
      Item->Paint(Canvas);
    }
    // Keeps the background, painted later, off this item. Excluding the cut rectangle and not the
    // full bounds leaves the part below the rows for the background to fill.
    if (DrawItemsFirst()) Canvas->ExcludeClipRect(Shown);
  }
}

void TuxGridIndicatorPainter::DrawContent() { DrawBackground(ViewInfo->Bounds); }

// With items first, DrawContent fills only what the items left in the clip region; otherwise the
// background goes down first and the items over it. Either way the caller's clip region is put
// back, also when drawing throws.
void TuxGridIndicatorPainter::Draw() {
  TuxRegion* Saved = Canvas->GetClipRegion();
  try {
    if (DrawItemsFirst()) {
      DrawItems();
      DrawContent();
    } else {
      DrawContent();
      DrawItems();
    }
  } catch (...) {
    Canvas->SetClipRegion(Saved, rcoCopy);
    throw;
  }
  Canvas->SetClipRegion(Saved, rcoCopy);
}

TuxLookAndFeelPainterClass TuxCustomGridIndicatorItemPainter::LookAndFeelPainter() const {
  return static_cast<TuxCustomGridViewCellViewInfo*>(ViewInfo)->GridView()->LookAndFeelPainter();
}

void TuxGridIndicatorHeaderItemPainter::DrawQuickCustomizationMark() {
  const TRect& B = ViewInfo->Bounds;
  const int W = B.right - B.left;
  // Five 1-pixel lines, 2 pixels apart, take 9 pixels, which are centered vertically. For bounds
  // from 0 to 20, Y0 is 5 and the lines fall at 5, 7, 9, 11 and 13.
  const int Y0 = (B.top + B.bottom - 9) / 2;
  const TColor C = ViewInfo->Params.TextColor;
  for (int I = 0; I < 5; ++I) {
    const int Y = Y0 + 2 * I;
    // The line runs from 5 pixels inside the left edge to 3 inside the right, so an item 8 pixels
    // wide or less has no room for it. At a width of 12 it covers offsets 5 to 8.
    Canvas->FillRect(uxRect(B.left + 5, Y, B.left + 3 + (W - 6), Y + 1), C);
    // Every other line, the first, third and fifth, also gets a single dot to its left.
    if (I % 2 == 0) Canvas->FillRect(uxRect(B.left + 3, Y, B.left + 4, Y + 1), C);
  }
}

void TuxGridIndicatorHeaderItemPainter::DrawContent() {
  auto* Item = static_cast<TuxGridIndicatorHeaderItemViewInfo*>(ViewInfo);
  TuxLookAndFeelPainterClass P = LookAndFeelPainter();
  // Drawn as a column header with an empty caption, so that it matches the real headers next to
  // it.
  P->DrawColumnHeader(Canvas, Item->Bounds, Item->Bounds, 0, uxAllBorders, Item->ButtonState(), taLeftJustify,
                      vaTop, false, false, AnsiString(), Item->Params.Font, Item->Params.TextColor, Item->Params.Color,
                      Item->GetBackgroundBitmap());
  if (Item->SupportsQuickCustomization()) DrawQuickCustomizationMark();
  // The pressed effect comes last so that it also covers the customization mark.
  if (Item->ButtonState() == uxbsPressed) P->DrawColumnHeaderPressed(Canvas, Item->Bounds);
}

void TuxGridIndicatorRowItemPainter::DrawContent() {
  auto* Item = static_cast<TuxGridIndicatorRowItemViewInfo*>(ViewInfo);
  // The glyph is worked out anew at each paint, so a change of focus, selection or editing needs a
  // repaint but no new layout.
  LookAndFeelPainter()->DrawIndicatorItem(Canvas, Item->Bounds, Item->GetBackgroundBitmap(), Item->Params.Color,
                                          Item->GetIndicatorKind());
}

void TuxGridIndicatorFooterItemPainter::DrawContent() {
  auto* Item = static_cast<TuxGridIndicatorFooterItemViewInfo*>(ViewInfo);
  TuxLookAndFeelPainterClass P = LookAndFeelPainter();
  if (Item->HasSeparator()) P->DrawFooterSeparator(Canvas, Item->GetSeparatorBounds());
  // The border goes around the body below the separator, while the fill covers only the content
  // inside that border.
  TRect Body = Item->Bounds;
  Body.top += Item->SeparatorWidth();
  if (Item->HasBackgroundBitmap())
    Canvas->FillRect(Item->ContentBounds(), Item->GetBackgroundBitmap());
  else
    Canvas->FillRect(Item->ContentBounds(), Item->Params.Color);
  P->DrawFooterBorder(Canvas, Body);
}
