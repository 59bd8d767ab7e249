// The table view's customization form: one page listing the columns the user
// hid, drawn like column headers, from which a column is dragged back into
// the header (or into the group-by box).
#pragma once
#include "grid/uxgridcustomization.h"

class TuxCustomGridTableView;
class TuxGridTableView;
class TuxGridColumn;

class TuxCustomGridTableItemsListBox : public TuxCustomGridItemsListBox {
  PV_CLASS(TuxCustomGridTableItemsListBox, TuxCustomGridItemsListBox)
 public:
  using TuxCustomGridItemsListBox::TuxCustomGridItemsListBox;
  TuxCustomGridTableView* GridView() const;
  // Lists, in item order, every movable item that is neither hidden nor
  // visible, its caption as text and the item as object.
  virtual void RefreshItems();
};

class TuxGridTableItemsListBox : public TuxCustomGridTableItemsListBox {
  PV_CLASS(TuxGridTableItemsListBox, TuxCustomGridTableItemsListBox)
 public:
  explicit TuxGridTableItemsListBox(TComponent* AOwner);
  // Entries lie on the button face.
  void AfterConstruction() override;
  int CalculateItemHeight() override;
  // Each entry is a column header with all four borders.
  void PaintItem(TuxCanvas* Canvas, const TRect& R, bool Focused, int Index) override;
  // Paints the entry's background into R itself (True), or leaves it to the painter.
  virtual bool DrawItemBackground(TuxCanvas* Canvas, const TRect& R) = 0;
  // Whether a caption too long for its entry ends with an ellipsis.
  virtual bool ShowItemTextEndEllipsis() = 0;
};

class TuxGridTableColumnsListBox : public TuxGridTableItemsListBox {
  PV_CLASS(TuxGridTableColumnsListBox, TuxGridTableItemsListBox)
 public:
  using TuxGridTableItemsListBox::TuxGridTableItemsListBox;
  TuxGridTableView* TableView() const;
  void RefreshData() override;
  // A column header hit test of the view for the dragged column, from the form.
  TuxCustomGridHitTest* GetDragAndDropHitTest() override;
  bool DrawItemBackground(TuxCanvas* Canvas, const TRect& R) override;
  bool ShowItemTextEndEllipsis() override;
};

class TuxCustomGridTableCustomizationForm : public TuxCustomGridCustomizationForm {
  PV_CLASS(TuxCustomGridTableCustomizationForm, TuxCustomGridCustomizationForm)
 public:
  using TuxCustomGridCustomizationForm::TuxCustomGridCustomizationForm;
  TuxCustomGridTableItemsListBox* ItemsListBox() const { return FItemsListBox; }
  TuxTabSheet* ItemsPage() const { return FItemsPage; }
  TuxCustomGridTableView* TableView() const;

  void CreateControls() override;
  void InitPageControl() override;
  void RefreshData() override;
  virtual TClass GetItemsListBoxClass();
  virtual AnsiString GetItemsPageCaption() { return AnsiString(); }
  virtual bool ItemsPageVisible();

 private:
  TuxCustomGridTableItemsListBox* FItemsListBox = nullptr;  // owned by the form
  TuxTabSheet* FItemsPage = nullptr;
};

class TuxGridTableCustomizationForm : public TuxCustomGridTableCustomizationForm {
  PV_CLASS(TuxGridTableCustomizationForm, TuxCustomGridTableCustomizationForm)
 public:
  using TuxCustomGridTableCustomizationForm::TuxCustomGridTableCustomizationForm;
  TClass GetItemsListBoxClass() override;
  AnsiString GetItemsPageCaption() override;
};

// Makes the table view's customization form known by name to its controller.
void uxGridRegisterTableCustomizationClasses();
