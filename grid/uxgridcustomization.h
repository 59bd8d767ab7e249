// The customization form of a view: a floating tool window with a page
// control, opened and closed through the controller's Customization switch,
// that follows the visibility of its view. Its pages hold item list boxes:
// owner-drawn, sorted lists whose entries are dragged back into the view
// with the grid's own drag-and-drop.
#pragma once
#include "editors_more/uxlistbox.h"
#include "grid/uxgrid.h"
#include "pagecontrol/uxpagecontrol.h"
#include "platform/controls/forms.h"

class TuxCustomGridCustomizationForm : public TForm {
  PV_CLASS(TuxCustomGridCustomizationForm, TForm)
 public:
  using OwnerType = TuxCustomGridController;
  explicit TuxCustomGridCustomizationForm(TuxCustomGridController* AController);
  ~TuxCustomGridCustomizationForm() override;
  // The constants and controls are made here, once the form has its real class.
  void AfterConstruction() override;

  TuxCustomGridController* Controller() const { return FController; }
  TuxCustomGridView* GridView() const;
  TuxPageControl* PageControl() const { return FPageControl; }
  TuxTimer* VisibilityTimer() const { return FVisibilityTimer; }
  int ContentOffset = 0;

  virtual void CalculateConsts();
  virtual void CreateControls();
  virtual void GridViewChanged() {}
  virtual void GetContentBounds(TRect& R);
  virtual void GetPageControlBounds(TRect& R) { GetContentBounds(R); }
  virtual void InitPageControl() {}
  virtual void RefreshData() {}
  TuxTabSheet* CreatePage(const AnsiString& Caption, bool Visible);
  void ActivatePage(TuxTabSheet* Sheet);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void DoShow() override;
  void DoClose(TCloseAction& Action) override;

 private:
  void VisibilityTimerHandler(TObject* Sender);
  TuxCustomGridController* FController;
  TuxPageControl* FPageControl = nullptr;
  TuxTimer* FVisibilityTimer = nullptr;  // owned
  bool FHiddenWhileMinimized = false;
};

class TuxCustomGridItemsListBox;

// The list inside an item list box: sorted fixed-height owner-drawn entries,
// a one-pixel sunken frame of its own unless the look and feel's header
// borders are thick, and the start of dragging an entry into the view.
class TuxCustomGridItemsInnerListBox : public TuxInnerListBox {
  PV_CLASS(TuxCustomGridItemsInnerListBox, TuxInnerListBox)
 public:
  explicit TuxCustomGridItemsInnerListBox(TComponent* AOwner);
  // The entry pressed with the left button (-1: none) and where (client).
  int DragItemIndex = -1;
  TPoint DragStartPos{};
  TuxCustomGridItemsListBox* ItemsListBox() const;
  // True while the own sunken frame is drawn in the non-client area.
  bool HasOwnFrame() const { return FHasOwnFrame; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void LookAndFeelChanged(TObject* Sender) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void WndProc(TMessage& Message) override;

 private:
  // Chooses the border for the current look and feel.
  void UpdateBorder();
  void PaintOwnFrame();
  bool FHasOwnFrame = true;
};

// An item list box on a page of the customization form; its strings carry
// the grid items as their objects.
class TuxCustomGridItemsListBox : public TuxListBox {
  PV_CLASS(TuxCustomGridItemsListBox, TuxListBox)
 public:
  // AOwner is the customization form.
  explicit TuxCustomGridItemsListBox(TComponent* AOwner);
  void AfterConstruction() override;

  TuxCustomGridCustomizationForm* Form() const;
  TuxCustomGridView* GridView() const;
  TuxCustomGridItemsInnerListBox* InnerListBox() const {
    return static_cast<TuxCustomGridItemsInnerListBox*>(GetInnerListBox());
  }

  virtual int CalculateItemHeight() = 0;
  // The hit test that describes dragging the selected entry.
  virtual TuxCustomGridHitTest* GetDragAndDropHitTest() = 0;
  virtual void PaintItem(TuxCanvas* Canvas, const TRect& R, bool Focused, int Index) = 0;
  virtual void UpdateItemHeight();
  // Brings the entries up to date with the view (the base repaints).
  virtual void RefreshData();
  TuxInnerListBoxClass GetInnerListBoxClass() override;
  // The list takes the font of the page it is placed on.
  void SetParent(TWinControl* AParent) override;

  // The entry of Item drawn as not focused into R (the drag image).
  void PaintDragItem(TuxCanvas* Canvas, const TRect& R, TObject* Item);
  // Starts dragging the entry at Index into the view, from Pos (inner list's
  // client coordinates). False when the view does not take it.
  bool StartItemDragAndDrop(int Index, const TPoint& Pos);
};
