/*
 * Lays out, hit-tests and paints the bar that shows a table view's filter as text with buttons
 * around it, on top of a general base for parts of a table view. A part enters the view info's
 * list after construction and leaves it on destruction; in between, UpdatePart either measures and
 * places it or collapses it to nothing. The bar owns a buttons object, which owns the buttons, and
 * placing the bar places them too, so the bar's bounds must be set first. The text's room depends
 * on the buttons' widths, while the drop-down button's place depends on the text. Clicks act
 * directly on the data controller's filter, and visibility is worked out from that filter and the
 * view's settings whenever it is asked for.
 */
#include "grid/uxgridfilterbar.h"

#include <algorithm>

#include "framework/uxclasses.h"
#include "framework/uxpainters.h"
#include "platform/rtl/strings.h"
#include "grid/uxgridfilterpopup.h"

// Both captions are passed through uxTranslateString wherever they are used. A hex escape takes in
// every hex digit that follows it, so text starting with 0-9 or A-F must not be joined directly to
// the last escape.
const char* const scxGridFilterIsEmpty = "<\xC3\xBB\xD3\xD0\xB9\xFD\xC2\xCB\xCC\xF5\xBC\xFE>";
const char* const scxGridFilterCustomizeButtonCaption = "\xB6\xA8\xD6\xC6...";

namespace {
// Null when the view is null, it has no data controller or that has no filter, so callers test the
// result before using it.
TuxDataFilterCriteria* ViewFilter(TuxCustomGridTableView* V) {
  TuxCustomDataController* DC = V ? V->DataController() : nullptr;
  return DC ? DC->Filter() : nullptr;
}
// A missing filter counts as empty, which hides what depends on a filter instead of failing.
bool FilterEmpty(TuxCustomGridTableView* V) {
  TuxDataFilterCriteria* F = ViewFilter(V);
  return !F || F->IsEmpty();
}
}  // namespace

// ===========================================================================
// parts

TuxCustomGridPartViewInfo::TuxCustomGridPartViewInfo(TuxCustomGridTableViewInfo* AViewInfo)
    : TuxCustomGridViewCellViewInfo(AViewInfo) {}

// Only a part that was added is removed; IsPart() is not asked again here, because overrides in
// derived classes are already out of reach in a base destructor.
TuxCustomGridPartViewInfo::~TuxCustomGridPartViewInfo() {
  if (FRegistered) TableViewInfo()->RemovePart(this);
}

// Registration waits until the object is complete, since a virtual call from the base constructor
// would not reach a derived class's override.
void TuxCustomGridPartViewInfo::AfterConstruction() {
  TuxCustomGridViewCellViewInfo::AfterConstruction();
  if (IsPart()) {
    TableViewInfo()->AddPart(this);
    FRegistered = true;
  }
}

// The unchecked cast holds because the constructor accepts nothing but a
// TuxCustomGridTableViewInfo.
TuxCustomGridTableViewInfo* TuxCustomGridPartViewInfo::TableViewInfo() const {
  return static_cast<TuxCustomGridTableViewInfo*>(GridViewInfo());
}

TuxCustomGridTableView* TuxCustomGridPartViewInfo::TableView() const { return TableViewInfo()->TableView(); }

int TuxCustomGridPartViewInfo::Index() const {
  return TableViewInfo()->IndexOfPart(const_cast<TuxCustomGridPartViewInfo*>(this));
}

// The position is not stored in the part: it is its place in the view info's list, so setting it
// moves the part there.
void TuxCustomGridPartViewInfo::SetIndex(int Value) { TableViewInfo()->MovePart(this, Value); }

void TuxCustomGridPartViewInfo::UpdatePart() {
  if (IsVisible())
    CalculatePart();
  else
    ClearPart();
}

void TuxCustomGridPartViewInfo::GetPartBounds(TRect& R) { TableViewInfo()->GetPartBounds(this, R); }

// A part outlives the calculations of its view: its parameters and text are
// taken anew for every one.
void TuxCustomGridPartViewInfo::ClearPart() {
  ResetParams();
  // Height and bounds both go to zero, so a hidden part keeps no area from an earlier calculation.
  Height = 0;
  Calculate(0, 0, 0, 0);
}

void TuxCustomGridPartViewInfo::CalculatePart() {
  ResetParams();
  // The parameters are reset before measuring, so the height comes from the current style, and
  // Height is stored before the view info is asked for the bounds, so that it finds the new value
  // there.
  Height = CalculateHeight();
  TRect R;
  GetPartBounds(R);
  Calculate(R);
}

// Done stays false unless the view's event sets it, so without a handler's answer the background
// counts as not drawn.
bool TuxCustomGridPartViewInfo::DoCustomDrawBackground(TuxCanvas* Canvas) {
  bool Done = false;
  TableView()->DoCustomDrawPartBackground(Canvas, this, Done);
  return Done;
}

bool TuxCustomGridPartViewInfo::HasCustomDrawBackground() {
  return static_cast<bool>(TableView()->OnCustomDrawPartBackground);
}

void TuxCustomGridPartViewInfo::InitHitTest(TuxCustomGridHitTest* AHitTest) {
  TuxCustomGridViewCellViewInfo::InitHitTest(AHitTest);
  TableViewInfo()->InitHitTest(AHitTest);
}

TClass TuxCustomGridPartViewInfo::GetPainterClass() { return TuxCustomGridPartPainter::StaticClass(); }

// ===========================================================================
// filter bar

TuxGridFilterViewInfo::~TuxGridFilterViewInfo() { FreeAndNil(FButtonsViewInfo); }

// The buttons' constructors reach back through this object for the grid view info, so they are
// created only once the base is complete. A null class gives a bar without buttons, which is why
// the uses of FButtonsViewInfo below test it first.
void TuxGridFilterViewInfo::AfterConstruction() {
  TuxCustomGridPartViewInfo::AfterConstruction();
  TClass C = GetButtonsViewInfoClass();
  FButtonsViewInfo = C ? dynamic_cast<TuxGridFilterButtonsViewInfo*>(C->Create(this)) : nullptr;
}

// Any position other than fpTop puts the bar at the bottom.
int TuxGridFilterViewInfo::GetPartAlignment() {
  return TableView()->FilterBox()->Position() == fpTop ? uxpaTop : uxpaBottom;
}

bool TuxGridFilterViewInfo::IsVisible() {
  switch (TableView()->FilterBox()->Visible()) {
    case fvAlways: return true;
    case fvNonEmpty: return !FilterEmpty(TableView());
    default: return false;
  }
}

int TuxGridFilterViewInfo::CalculateHeight() {
  CheckParams();
  // The taller of text and buttons wins. With text 13 high and the tallest visible button 16, the
  // text needs 13 + 4 + 6 = 23 and the buttons 16 + 8 = 24, so the bar is 24 high.
  return std::max(TextHeight() + 4 + 6, FButtonsViewInfo ? FButtonsViewInfo->Height() : 0);
}

int TuxGridFilterViewInfo::CalculateWidth() {
  const TRect C = GridViewInfo()->ClientBounds();
  return C.right - C.left;
}

TBitmap* TuxGridFilterViewInfo::GetBackgroundBitmap() {
  return TableView()->BackgroundBitmaps()->GetBitmap(TuxCustomGridTableBackgroundBitmaps::FilterBox);
}

void TuxGridFilterViewInfo::GetViewParams(TuxPaintParams& Params) {
  TableView()->Styles()->GetViewParams(TuxCustomGridTableViewStyles::FilterBox, nullptr, nullptr, Params);
}

void TuxGridFilterViewInfo::GetText(AnsiString& AText) {
  TuxDataFilterCriteria* F = ViewFilter(TableView());
  AText = F ? F->FilterText() : AnsiString();
  // An empty filter text is replaced by the placeholder, so a bar that is shown with fvAlways is
  // not blank.
  if (AText.empty()) AText = uxTranslateString(scxGridFilterIsEmpty);
}

// The text gets what the visible buttons leave free on either side, less 3 pixels at each end.
// These widths must agree with the placing done in TuxGridFilterButtonsViewInfo::Calculate, or
// text and buttons would overlap.
void TuxGridFilterViewInfo::GetTextBounds(TRect& R) {
  TuxCustomGridPartViewInfo::GetTextBounds(R);
  if (FButtonsViewInfo) {
    R.left += FButtonsViewInfo->LeftWidth();
    R.right -= FButtonsViewInfo->RightWidth();
  }
  InflateRect(&R, -3, 0);
}

// The same condition shows the drop-down button, so the text reacts to the mouse just when there
// is a list to open.
bool TuxGridFilterViewInfo::IsHotTrackable() { return TableView()->Filtering()->HasMRUItems(); }

// Only the text itself counts as a hit on the bar, not the empty space beside it.
bool TuxGridFilterViewInfo::IsOwnHitTest(TuxCustomGridHitTest* AHitTest) {
  if (!TuxCustomGridPartViewInfo::IsOwnHitTest(AHitTest)) return false;
  TRect R;
  GetAlignedTextBounds(R);
  return PtInRect(&R, AHitTest->Pos);
}

void TuxGridFilterViewInfo::StateChanged() {
  // During destruction the text bounds are not worked out and no repaint is asked for.
  if (!IsDestroying) {
    TRect R;
    GetAlignedTextBounds(R);
    GridView()->ViewChanged(R);
  }
  TuxCustomGridPartViewInfo::StateChanged();
  // Pressing the text presses the drop-down button as well. When that button later leaves the
  // pressed state, its BeforeStateChange sets this state back to gcsNone, which is not passed on
  // again, so the two do not call each other endlessly.
  if (State() == gcsPressed && FButtonsViewInfo)
    if (TuxGridFilterDropDownButtonViewInfo* D = FButtonsViewInfo->DropDownButtonViewInfo()) D->SetState(gcsPressed);
}

TClass TuxGridFilterViewInfo::GetHitTestClass() { return TuxGridFilterHitTest::StaticClass(); }

TClass TuxGridFilterViewInfo::GetPainterClass() { return TuxGridFilterPainter::StaticClass(); }

void TuxGridFilterViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  // The base sets Bounds first: the buttons' area is taken from it, and the drop-down button asks
  // for the text bounds while it is being placed.
  TuxCustomGridPartViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
  if (FButtonsViewInfo) {
    TRect R;
    GetButtonsBounds(R);
    FButtonsViewInfo->Calculate(R);
  }
}

TuxCustomGridHitTest* TuxGridFilterViewInfo::GetHitTest(const TPoint& P) {
  // The buttons lie inside the bar's own bounds, so they are asked first.
  if (FButtonsViewInfo)
    if (TuxCustomGridHitTest* H = FButtonsViewInfo->GetHitTest(P)) return H;
  return TuxCustomGridPartViewInfo::GetHitTest(P);
}

void TuxGridFilterViewInfo::GetButtonsBounds(TRect& R) { R = Bounds; }

TClass TuxGridFilterViewInfo::GetButtonsViewInfoClass() { return TuxGridFilterButtonsViewInfo::StaticClass(); }

void TuxGridFilterPainter::DrawText() {
  AnsiString T;
  ViewInfo->GetDisplayText(T);
  if (T.empty()) return;
  TRect R;
  ViewInfo->GetTextBounds(R);
  // The font goes in before the colour and style, because setting it later would replace both.
  if (ViewInfo->Params.Font) Canvas->SetFont(ViewInfo->Params.Font);
  Canvas->Font()->SetColor(ViewInfo->Params.TextColor);
  const TuxGridCellState S = ViewInfo->State();
  const TFontStyles Style = Canvas->Font()->Style();
  // A font that is already underlined is left alone, so the restoring step below never takes away
  // an underline belonging to the style.
  const bool Underline = (S == gcsHot || S == gcsPressed) && !Style.Contains(fsUnderline);
  if (Underline) {
    TFontStyles U = Style;
    Canvas->Font()->SetStyle(U << fsUnderline);
  }
  // A clear brush keeps the text from painting a box over the background; it is set back to solid
  // for whatever is drawn next on this canvas.
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->DrawText(T, R, ViewInfo->GetTextAttributes(true), true);
  Canvas->Brush()->SetStyle(bsSolid);
  if (Underline) Canvas->Font()->SetStyle(Style);
}

// The buttons are painted after the bar so that its background does not cover them. Hidden ones
// are skipped because they may still hold bounds from an earlier layout.
void TuxGridFilterPainter::Paint() {
  TuxCustomGridPartPainter::Paint();
  if (TuxGridFilterButtonsViewInfo* B = FilterViewInfo()->ButtonsViewInfo())
    for (int I = 0; I < B->Count(); ++I)
      if (B->Items(I)->IsVisible()) B->Items(I)->Paint(Canvas);
}

// ===========================================================================
// buttons

TuxGridFilterButtonsViewInfo::TuxGridFilterButtonsViewInfo(TuxGridFilterViewInfo* AFilterViewInfo)
    : FFilterViewInfo(AFilterViewInfo) {}

TuxGridFilterButtonsViewInfo::~TuxGridFilterButtonsViewInfo() { DestroyItems(); }

void TuxGridFilterButtonsViewInfo::AfterConstruction() {
  TObject::AfterConstruction();
  CreateItems();
}

int TuxGridFilterButtonsViewInfo::Height() {
  int H = 0;
  bool Any = false;
  for (auto* B : FItems)
    if (B->IsVisible()) {
      Any = true;
      H = std::max(H, B->CalculateHeight());
    }
  // The 8 pixels are spare room around the tallest button; with no visible button the result is 0
  // and the text alone sets the bar's height.
  return Any ? H + 8 : 0;
}

int TuxGridFilterButtonsViewInfo::LeftWidth() { return SideWidth(false); }

int TuxGridFilterButtonsViewInfo::RightWidth() { return SideWidth(true); }

// Two visible buttons of 16 on one side give 20 + 20 + 4 = 44. Calculate places them at 4 to 20
// and 24 to 40 from the edge and leaves its next free position at 44, the same figure.
int TuxGridFilterButtonsViewInfo::SideWidth(bool Right) {
  int W = 0;
  for (auto* B : FItems)
    if (B->IsVisible() && B->IsRightAligned() == Right) W += B->CalculateWidth() + 4;
  return W == 0 ? 0 : W + 4;
}

// The order here is the order of layout from each edge inwards, and also of hit testing and
// painting. FDropDownButtonViewInfo is a second pointer to an entry of FItems, which owns it.
void TuxGridFilterButtonsViewInfo::CreateItems() {
  FItems.push_back(new TuxGridFilterCloseButtonViewInfo(this));
  FItems.push_back(new TuxGridFilterActivateButtonViewInfo(this));
  FItems.push_back(new TuxGridFilterCustomizeButtonViewInfo(this));
  FDropDownButtonViewInfo = new TuxGridFilterDropDownButtonViewInfo(this);
  FItems.push_back(FDropDownButtonViewInfo);
}

void TuxGridFilterButtonsViewInfo::DestroyItems() {
  std::vector<TuxCustomGridFilterButtonViewInfo*> Old;
  // The list is emptied and the extra pointer cleared before anything is freed, so code that runs
  // while a button is destroyed finds no half-deleted items.
  Old.swap(FItems);
  FDropDownButtonViewInfo = nullptr;
  for (auto* B : Old) B->Free();
}

void TuxGridFilterButtonsViewInfo::Calculate(const TRect& R) {
  int Left = R.left + 4, Right = R.right - 4;
  for (auto* B : FItems) {
    // Hidden buttons are reset too, so they start with fresh parameters once they appear.
    B->ResetParams();
    if (!B->IsVisible()) continue;
    const int W = B->CalculateWidth(), H = B->CalculateHeight();
    const int X = B->IsRightAligned() ? Right - W : Left;
    // Centres the button vertically: in a bar from 100 to 124, a button 16 high gets (100 + 124 -
    // 16) / 2 = 104. MulDiv rounds a half up, so a bar ending at 125 gives 105.
    const int Y = MulDiv(R.top + R.bottom - H, 1, 2);
    B->Calculate(X, Y, W, H);
    // The next position comes from the button's final bounds, not from X, because the drop-down
    // button replaces the X it is given.
    if (B->IsRightAligned())
      Right = B->Bounds.left - 4;
    else
      Left = B->Bounds.right + 4;
  }
}

TuxCustomGridHitTest* TuxGridFilterButtonsViewInfo::GetHitTest(const TPoint& P) {
  for (auto* B : FItems)
    if (B->IsVisible())
      if (TuxCustomGridHitTest* H = B->GetHitTest(P)) return H;
  return nullptr;
}

TuxCustomGridFilterButtonViewInfo::TuxCustomGridFilterButtonViewInfo(TuxGridFilterButtonsViewInfo* AButtonsViewInfo)
    : TuxCustomGridViewCellViewInfo(AButtonsViewInfo->FilterViewInfo()->GridViewInfo()),
      FButtonsViewInfo(AButtonsViewInfo) {}

TuxCustomGridTableView* TuxCustomGridFilterButtonViewInfo::TableView() const { return FilterViewInfo()->TableView(); }

TuxCanvas* TuxCustomGridFilterButtonViewInfo::GetCanvas() { return FilterViewInfo()->GetCanvas(); }

// By default a button needs a filter with conditions to act on; the customize and drop-down
// buttons apply conditions of their own.
bool TuxCustomGridFilterButtonViewInfo::IsVisible() { return !FilterEmpty(TableView()); }

// -- close --

int TuxGridFilterCloseButtonViewInfo::CalculateHeight() { return GridView()->LookAndFeelPainter()->SizeOfFilterClose().cy; }
int TuxGridFilterCloseButtonViewInfo::CalculateWidth() { return GridView()->LookAndFeelPainter()->SizeOfFilterClose().cx; }

// Clearing leaves the filter empty, so this button no longer counts as visible, and with
// fvNonEmpty neither does the bar.
void TuxGridFilterCloseButtonViewInfo::Click() {
  if (TuxDataFilterCriteria* F = ViewFilter(TableView())) F->Clear();
}

TClass TuxGridFilterCloseButtonViewInfo::GetHitTestClass() { return TuxGridFilterCloseButtonHitTest::StaticClass(); }
TClass TuxGridFilterCloseButtonViewInfo::GetPainterClass() { return TuxGridFilterCloseButtonPainter::StaticClass(); }

// -- activate --

int TuxGridFilterActivateButtonViewInfo::CalculateHeight() {
  return GridView()->LookAndFeelPainter()->SizeOfFilterCheck().cy;
}
int TuxGridFilterActivateButtonViewInfo::CalculateWidth() {
  return GridView()->LookAndFeelPainter()->SizeOfFilterCheck().cx;
}

// Only switches the filter on or off. The conditions stay, so the bar and its text remain and the
// filter can be switched on again.
void TuxGridFilterActivateButtonViewInfo::Click() {
  if (TuxDataFilterCriteria* F = ViewFilter(TableView())) F->SetActive(!F->Active());
}

TClass TuxGridFilterActivateButtonViewInfo::GetHitTestClass() {
  return TuxGridFilterActivateButtonHitTest::StaticClass();
}
TClass TuxGridFilterActivateButtonViewInfo::GetPainterClass() {
  return TuxGridFilterActivateButtonPainter::StaticClass();
}

// -- customize --

bool TuxGridFilterCustomizeButtonViewInfo::IsVisible() { return TableView()->FilterBox()->CustomizeDialog(); }

int TuxGridFilterCustomizeButtonViewInfo::CalculateHeight() {
  CheckParams();
  const int Offset = GridView()->LookAndFeelPainter()->GetPushButtonTextIndent();
  // With borders of 2, text 13 high and an indent of 1, the height is 2 + 2 + 13 + 4 + 2 = 23. The
  // width is built up the same way from the text width.
  return GetBorderWidth(bTop) + GetBorderWidth(bBottom) + TextHeight() + 4 + 2 * Offset;
}

int TuxGridFilterCustomizeButtonViewInfo::CalculateWidth() {
  CheckParams();
  const int Offset = GridView()->LookAndFeelPainter()->GetPushButtonTextIndent();
  return GetBorderWidth(bLeft) + GetBorderWidth(bRight) + TextWidth() + 4 + 2 * Offset;
}

void TuxGridFilterCustomizeButtonViewInfo::Click() { TableView()->Filtering()->RunCustomizeDialog(nullptr); }

TuxBorders TuxGridFilterCustomizeButtonViewInfo::GetBorders() { return uxAllBorders; }

int TuxGridFilterCustomizeButtonViewInfo::GetBorderWidth(TuxBorder) {
  return GridView()->LookAndFeelPainter()->GetButtonBorderExtent();
}

void TuxGridFilterCustomizeButtonViewInfo::GetText(AnsiString& AText) {
  AText = uxTranslateString(scxGridFilterCustomizeButtonCaption);
}

void TuxGridFilterCustomizeButtonViewInfo::GetViewParams(TuxPaintParams& Params) {
  // The bar's parameters are brought up to date before they are copied, otherwise the button could
  // be measured and drawn with an old font.
  FilterViewInfo()->CheckParams();
  Params = FilterViewInfo()->Params;
}

TClass TuxGridFilterCustomizeButtonViewInfo::GetHitTestClass() {
  return TuxGridFilterCustomizeButtonHitTest::StaticClass();
}
TClass TuxGridFilterCustomizeButtonViewInfo::GetPainterClass() {
  return TuxGridFilterCustomizeButtonPainter::StaticClass();
}

// -- drop-down --

bool TuxGridFilterDropDownButtonViewInfo::IsVisible() { return TableView()->Filtering()->HasMRUItems(); }

int TuxGridFilterDropDownButtonViewInfo::CalculateHeight() {
  return GridView()->LookAndFeelPainter()->SizeOfFilterClose().cy;
}
int TuxGridFilterDropDownButtonViewInfo::CalculateWidth() {
  return GridView()->LookAndFeelPainter()->SizeOfFilterClose().cx;
}

bool TuxGridFilterDropDownButtonViewInfo::IsPopupOwner() {
  TuxCustomGridTableController* C = TableView()->TableController();
  return C && C->HasFilterMRUItemsPopup();
}

TObject* TuxGridFilterDropDownButtonViewInfo::GetPopup() {
  TuxCustomGridTableController* C = TableView()->TableController();
  return C ? C->FilterMRUItemsPopup() : nullptr;
}

// The popup is aligned to the filter text on the left, while the other three edges stay those of
// the button.
void TuxGridFilterDropDownButtonViewInfo::GetPopupOwnerBounds(TRect& R) {
  R = Bounds;
  TRect T;
  FilterViewInfo()->GetAlignedTextBounds(T);
  R.left = T.left;
  // The list's text lines up with the filter text.
  TuxCustomGridTableController* C = TableView()->TableController();
  // With the text at 60, a popup border of 1 and a list text offset of 3, the left edge becomes
  // 56, and 56 + 1 + 3 is 60 again. The popup is fetched only after HasFilterMRUItemsPopup()
  // confirms it.
  if (auto* P = C && C->HasFilterMRUItemsPopup() ? dynamic_cast<TuxGridFilterMRUItemsPopup*>(C->FilterMRUItemsPopup()) : nullptr)
    R.left -= P->GetBorderWidth(0) + P->ListBox()->TextOffset();
}

void TuxGridFilterDropDownButtonViewInfo::BeforeStateChange() {
  TuxCustomGridFilterButtonViewInfo::BeforeStateChange();
  // State() is still the state being left here, so this runs when the button is released from
  // gcsPressed and takes the pressed look off the filter text with it.
  if (State() == gcsPressed) FilterViewInfo()->SetState(gcsNone);
}

void TuxGridFilterDropDownButtonViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  // The button follows the filter text, 9 pixels after it.
  TRect T;
  FilterViewInfo()->GetAlignedTextBounds(T);
  // The left position handed in by the buttons' layout is dropped; top, width and height are kept.
  ALeft = T.right + 9;
  TuxCustomGridFilterButtonViewInfo::Calculate(ALeft, ATop, AWidth, AHeight);
}

TClass TuxGridFilterDropDownButtonViewInfo::GetHitTestClass() {
  return TuxGridFilterDropDownButtonHitTest::StaticClass();
}
TClass TuxGridFilterDropDownButtonViewInfo::GetPainterClass() {
  return TuxGridFilterDropDownButtonPainter::StaticClass();
}

// ===========================================================================
// button painters

void TuxCustomGridFilterButtonPainter::DrawContent() { DrawButton(); }

void TuxGridFilterCloseButtonPainter::DrawButton() {
  ButtonViewInfo()->GridView()->LookAndFeelPainter()->DrawFilterCloseButton(Canvas, ViewInfo->Bounds,
                                                                            ViewInfo->ButtonState());
}

// Without a filter the box is drawn as inactive.
void TuxGridFilterActivateButtonPainter::DrawButton() {
  TuxDataFilterCriteria* F = ViewFilter(ButtonViewInfo()->TableView());
  ButtonViewInfo()->GridView()->LookAndFeelPainter()->DrawFilterActivateButton(
      Canvas, ViewInfo->Bounds, ViewInfo->ButtonState(), F && F->Active());
}

void TuxGridFilterCustomizeButtonPainter::DrawButton() {
  // The font is put on the canvas first because the DrawPushButton call passes none, and the
  // button was measured with the one from Params.
  if (ViewInfo->Params.Font) Canvas->SetFont(ViewInfo->Params.Font);
  ButtonViewInfo()->GridView()->LookAndFeelPainter()->DrawPushButton(
      Canvas, ViewInfo->Bounds, clDefault, clDefault, true, ViewInfo->ButtonState(),
      uxTranslateString(scxGridFilterCustomizeButtonCaption));
}

void TuxGridFilterDropDownButtonPainter::DrawButton() {
  TuxDataFilterCriteria* F = ViewFilter(ButtonViewInfo()->TableView());
  ButtonViewInfo()->GridView()->LookAndFeelPainter()->DrawFilterDropDownButton(
      Canvas, ViewInfo->Bounds, ViewInfo->ButtonState(), F && F->Active());
}
