/*
 * Fills and paints the list on a table view's customization form, and turns the selected entry
 * into a column hit test for dragging. The form takes its list box class from a virtual method, so
 * a derived form decides what is listed and how it looks. Refreshing the form passes down to the
 * list box, which rebuilds its entries from the view's items. Each entry keeps its item as the
 * attached object, which the drag reads back by index, while painting needs only the caption.
 */
#include "grid/uxgridtablecustom.h"

#include "framework/uxclasses.h"
#include "grid/uxgridcolumns.h"
#include "grid/uxgridheader.h"
#include "grid/uxgridtablectl.h"
#include "grid/uxgridtablelayout.h"
#include "grid/uxgridtableview.h"
#include "platform/rtl/strings.h"

// ---------------------------------------------------------------------------
// item list boxes

TuxCustomGridTableView* TuxCustomGridTableItemsListBox::GridView() const {
  return dynamic_cast<TuxCustomGridTableView*>(TuxCustomGridItemsListBox::GridView());
}

void TuxCustomGridTableItemsListBox::RefreshItems() {
  TuxCustomGridTableView* V = GridView();
  TStrings* L = Items();
  // The update opened here is closed on both the normal and the exception path. Without a view the
  // list simply ends up empty.
  L->BeginUpdate();
  try {
    L->Clear();
    if (V)
      for (int I = 0; I < V->ItemCount(); ++I) {
        TuxCustomGridTableItem* Item = V->Items(I);
        // An item that is not visible but marked Hidden stays out of the list, so the user is not
        // offered it.
        if (Item->CanMove() && !Item->Hidden() && !Item->Visible()) L->AddObject(Item->Caption(), Item);
      }
  } catch (...) {
    L->EndUpdate();
    throw;
  }
  L->EndUpdate();
}

TuxGridTableItemsListBox::TuxGridTableItemsListBox(TComponent* AOwner) : TuxCustomGridTableItemsListBox(AOwner) {}

void TuxGridTableItemsListBox::AfterConstruction() {
  TuxCustomGridTableItemsListBox::AfterConstruction();
  Style()->SetColor(clBtnFace);
}

int TuxGridTableItemsListBox::CalculateItemHeight() {
  TuxLookAndFeelPainterClass P = Style()->GetLookAndFeel()->GetPainter();
  TuxScreenCanvas C;
  C.Font()->Assign(GetInnerListBox()->Font());
  // With a border of 2 and a text height of 13 an entry is 2 * 2 + 13 + 4 = 21 pixels high.
  return 2 * P->HeaderBorderSize() + C.TextHeight("Qq") + 4;
}

void TuxGridTableItemsListBox::PaintItem(TuxCanvas* Canvas, const TRect& R, bool Focused, int Index) {
  TuxLookAndFeelPainterClass P = Style()->GetLookAndFeel()->GetPainter();
  Canvas->Font()->SetColor(clBtnText);
  const int Border = P->HeaderBorderSize();
  TRect TextR = R;
  InflateRect(&TextR, -Border, -Border);
  // Two more pixels go at the left and right only: an entry from 0 to 100 with a border of 2 has
  // its text between 4 and 96.
  InflateRect(&TextR, -2, 0);
  P->PaintHeader(Canvas, R, TextR, TuxBorders(), uxAllBorders, Focused ? uxbsPressed : uxbsNormal, taLeftJustify,
                 vaCenter, false, ShowItemTextEndEllipsis(), Items()->Strings(Index), Canvas->Font(), clBtnText,
                 clBtnFace, [this](TuxCanvas* C, const TRect& B) { return DrawItemBackground(C, B); });
  if (Focused) {
    TRect F = R;
    InflateRect(&F, -Border, -Border);
    Canvas->DrawFocusRect(F);
  }
}

TuxGridTableView* TuxGridTableColumnsListBox::TableView() const { return dynamic_cast<TuxGridTableView*>(GridView()); }

void TuxGridTableColumnsListBox::RefreshData() {
  TuxGridTableItemsListBox::RefreshData();
  RefreshItems();
}

TuxCustomGridHitTest* TuxGridTableColumnsListBox::GetDragAndDropHitTest() {
  const int I = ItemIndex();
  TuxGridTableView* V = TableView();
  // No selection gives index -1, and the null result means there is nothing to drag.
  if (!V || I < 0) return nullptr;
  auto* H = static_cast<TuxGridColumnHeaderHitTest*>(
      GridHitTests()->Instance(TuxGridColumnHeaderHitTest::StaticClass(), TPoint{-1, -1}));
  // There is no header cell behind a listed column, so ViewInfo is cleared and the column is named
  // directly.
  H->ViewInfo = nullptr;
  H->GridView = V;
  H->Column = static_cast<TuxGridColumn*>(Items()->Objects(I));
  H->ColumnContainerKind = ccCustomizationForm;
  return H;
}

bool TuxGridTableColumnsListBox::DrawItemBackground(TuxCanvas* Canvas, const TRect& R) {
  TuxGridTableView* V = TableView();
  auto* Info = V ? dynamic_cast<TuxGridTableViewInfo*>(V->ViewInfo()) : nullptr;
  TBitmap* B = Info && Info->HeaderViewInfo() ? Info->HeaderViewInfo()->GetBackgroundBitmap() : nullptr;
  // False hands the background back to PaintHeader, which called this through the lambda in
  // PaintItem.
  if (!B) return false;
  Canvas->FillRect(R, B);
  return true;
}

bool TuxGridTableColumnsListBox::ShowItemTextEndEllipsis() {
  TuxGridTableView* V = TableView();
  return V && V->OptionsView()->ItemCaptionEndEllipsis();
}

// ---------------------------------------------------------------------------
// forms

TuxCustomGridTableView* TuxCustomGridTableCustomizationForm::TableView() const {
  return dynamic_cast<TuxCustomGridTableView*>(GridView());
}

void TuxCustomGridTableCustomizationForm::CreateControls() {
  TuxCustomGridCustomizationForm::CreateControls();
  TClass Cls = GetItemsListBoxClass();
  // An unsuitable class leaves FItemsListBox null, which RefreshData checks for.
  if (!Cls || !Cls->Create || !Cls->InheritsFrom(TuxCustomGridTableItemsListBox::StaticClass())) return;
  FItemsListBox = static_cast<TuxCustomGridTableItemsListBox*>(Cls->Create(this));
  FItemsListBox->SetAlign(alClient);
  FItemsListBox->SetParent(FItemsPage);
  // Fills the list once at creation, since a form refresh that ran earlier found no list box to
  // pass on to.
  FItemsListBox->RefreshData();
}

void TuxCustomGridTableCustomizationForm::InitPageControl() {
  TuxCustomGridCustomizationForm::InitPageControl();
  FItemsPage = CreatePage(GetItemsPageCaption(), ItemsPageVisible());
}

void TuxCustomGridTableCustomizationForm::RefreshData() {
  TuxCustomGridCustomizationForm::RefreshData();
  if (FItemsListBox) FItemsListBox->RefreshData();
}

TClass TuxCustomGridTableCustomizationForm::GetItemsListBoxClass() {
  return TuxCustomGridTableItemsListBox::StaticClass();
}

// The page is created in either case; this only decides whether it is shown.
bool TuxCustomGridTableCustomizationForm::ItemsPageVisible() {
  TuxCustomGridTableView* V = TableView();
  return V && V->OptionsCustomize()->ItemMoving();
}

TClass TuxGridTableCustomizationForm::GetItemsListBoxClass() { return TuxGridTableColumnsListBox::StaticClass(); }

AnsiString TuxGridTableCustomizationForm::GetItemsPageCaption() { return uxTranslateString(Utf8ToAnsi("列")); }

void uxGridRegisterTableCustomizationClasses() {
  RegisterClasses({TuxGridTableCustomizationForm::StaticClass()});
}
