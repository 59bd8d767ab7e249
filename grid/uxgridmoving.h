// Rearranging a table view with the mouse: dragging a column header to
// another place, into the group-by box (grouping by it) or out of it
// (ungrouping), and dragging a header's right edge or a row's bottom edge to
// size the column or the rows. The hit tests start these objects by name.
#pragma once
#include "grid/uxgriddrag.h"
#include "grid/uxgridtablectl.h"

class TuxCustomGridTableController;
class TuxCustomGridTableItem;
class TuxGridTableView;
class TuxGridTableViewInfo;
class TuxGridColumnContainerViewInfo;
class TuxGridColumnHeaderViewInfo;

class TuxCustomGridTableMovingObject : public TuxCustomGridMovingObject {
  PV_CLASS(TuxCustomGridTableMovingObject, TuxCustomGridMovingObject)
 public:
  using TuxCustomGridMovingObject::TuxCustomGridMovingObject;
  TuxCustomGridTableController* TableController() const;
  TuxCustomGridCustomizationForm* CustomizationForm() const;
  void DragAndDrop(const TPoint& P, bool& Accepted) override;
};

// A place between the items of a container: the index of the item before
// which a dragged item would land (the item count: after the last).
class TuxGridItemContainerZone : public TObject {
  PV_CLASS(TuxGridItemContainerZone, TObject)
 public:
  explicit TuxGridItemContainerZone(int AItemIndex) : ItemIndex(AItemIndex) {}
  int ItemIndex;
  static bool Equal(const TuxGridItemContainerZone* A, const TuxGridItemContainerZone* B) {
    return A && B && A->ItemIndex == B->ItemIndex;
  }
};

class TuxCustomGridTableItemMovingObject : public TuxCustomGridTableMovingObject {
  PV_CLASS(TuxCustomGridTableItemMovingObject, TuxCustomGridTableMovingObject)
 public:
  using TuxCustomGridTableMovingObject::TuxCustomGridTableMovingObject;
  ~TuxCustomGridTableItemMovingObject() override;

  int DestItemContainerKind() const { return FDestItemContainerKind; }
  void SetDestItemContainerKind(int Value);
  TuxGridItemContainerZone* DestZone() const { return FDestZone; }
  // Takes ownership of Value; an equal zone keeps the current one.
  void SetDestZone(TuxGridItemContainerZone* Value);
  int LastDestItemContainerKind = uxgccNone;
  int SourceItemContainerKind = uxgccNone;

  void Update() override;
  void DragAndDrop(const TPoint& P, bool& Accepted) override;
  void EndDragAndDrop(bool Accepted) override;
  // The inner list of the form's items list box, when the form is open.
  TCustomListBox* GetCustomizationFormListBox() override;
  void PaintCustomizationFormItem(TuxCanvas* Canvas, const TRect& R, TObject* AItem) override;
  bool IsSourceCustomizationForm() override { return SourceItemContainerKind == uxgccCustomizationForm; }

  virtual void CalculateDestParams(TuxCustomGridHitTest* HitTest, int& Kind, TuxGridItemContainerZone*& Zone);
  virtual void CheckDestItemContainerKind(int& Kind);

  static constexpr int uxgccNone = 0, uxgccCustomizationForm = 1, uxgccHeader = 2, uxgccGroupByBox = 3;

 private:
  int FDestItemContainerKind = uxgccNone;
  TuxGridItemContainerZone* FDestZone = nullptr;  // owned
};

class TuxGridColumnHeaderMovingObject : public TuxCustomGridTableItemMovingObject {
  PV_CLASS(TuxGridColumnHeaderMovingObject, TuxCustomGridTableItemMovingObject)
 public:
  using TuxCustomGridTableItemMovingObject::TuxCustomGridTableItemMovingObject;
  TuxGridColumn* Column() const;
  TuxGridTableView* TableView() const;
  TuxGridTableViewInfo* TableViewInfo() const;

  void Init(const TPoint& P, TuxCustomGridHitTest* HitTest) override;
  bool CanRemove() override;
  void CalculateDestParams(TuxCustomGridHitTest* HitTest, int& Kind, TuxGridItemContainerZone*& Zone) override;
  void CheckDestItemContainerKind(int& Kind) override;
  bool AreArrowsVertical() override { return true; }
  void GetArrowAreaBounds(TuxGridArrowKind Kind, TRect& R) override;
  void GetArrowsClientRect(TRect& R) override;
  TuxCustomGridCellViewInfo* GetSourceCell() override;
  bool CanShowArrows() override;
  void EndDragAndDrop(bool Accepted) override;

  virtual bool IsValidDestination();
  virtual void ChangeColumnPosition();
};

class TuxCustomGridSizingObject : public TuxCustomGridDragAndDropObject {
  PV_CLASS(TuxCustomGridSizingObject, TuxCustomGridDragAndDropObject)
 public:
  using TuxCustomGridDragAndDropObject::TuxCustomGridDragAndDropObject;
  ~TuxCustomGridSizingObject() override;
  int DestPointX() const { return FDestPointX; }
  void SetDestPointX(int Value);
  int DestPointY() const { return FDestPointY; }
  void SetDestPointY(int Value);
  int OriginalSize = 0;

  void Init(const TPoint& P, TuxCustomGridHitTest* HitTest) override;
  void DragAndDrop(const TPoint& P, bool& Accepted) override;
  void DirtyChanged() override;
  TCursor GetDragAndDropCursor(bool Accepted) override;
  void EndDragAndDrop(bool Accepted) override;

  virtual int GetCurrentSize() { return OriginalSize + GetDeltaSize(); }
  virtual int GetDeltaSize();
  virtual void GetHorzSizingMarkBounds(TRect& R);
  virtual bool IsHorizontalSizing() { return true; }
  virtual void GetSizingItemBounds(TRect& R) = 0;
  virtual void GetSizingMarkBounds(TRect& R);
  virtual int GetSizingMarkWidth() = 0;
  virtual void GetVertSizingMarkBounds(TRect& R);
  // True while the sizing mark is drawn on the control.
  bool MarkVisible() const { return FMarkVisible; }

 private:
  void InvertMark();
  int FDestPointX = 0, FDestPointY = 0;
  bool FMarkVisible = false;
  TRect FMarkRect{};
};

class TuxCustomGridColumnSizingObject : public TuxCustomGridSizingObject {
  PV_CLASS(TuxCustomGridColumnSizingObject, TuxCustomGridSizingObject)
 public:
  using TuxCustomGridSizingObject::TuxCustomGridSizingObject;
  TuxGridColumn* Column = nullptr;
  TuxGridColumnHeaderViewInfo* HeaderCell() const;
  void Init(const TPoint& P, TuxCustomGridHitTest* HitTest) override;
  void GetSizingItemBounds(TRect& R) override;
  int GetSizingMarkWidth() override { return 1; }
};

class TuxGridColumnHorzSizingObject : public TuxCustomGridColumnSizingObject {
  PV_CLASS(TuxGridColumnHorzSizingObject, TuxCustomGridColumnSizingObject)
 public:
  using TuxCustomGridColumnSizingObject::TuxCustomGridColumnSizingObject;
  void Update() override;
  int GetCurrentSize() override;
  void EndDragAndDrop(bool Accepted) override;
};

class TuxCustomGridRecord;
class TuxCustomGridRowViewInfo;

// Sizes the rows by a row's bottom edge: data rows change the view's data row
// height, group rows its group row height.
class TuxGridRowSizingObject : public TuxCustomGridSizingObject {
  PV_CLASS(TuxGridRowSizingObject, TuxCustomGridSizingObject)
 public:
  using TuxCustomGridSizingObject::TuxCustomGridSizingObject;
  TuxCustomGridRecord* Row = nullptr;
  TuxCustomGridRowViewInfo* RowViewInfo() const;
  void Init(const TPoint& P, TuxCustomGridHitTest* HitTest) override;
  void Update() override;
  int GetCurrentSize() override;
  bool IsHorizontalSizing() override { return false; }
  void GetSizingItemBounds(TRect& R) override;
  int GetSizingMarkWidth() override { return 1; }
  void EndDragAndDrop(bool Accepted) override;

 private:
  TRect FRowBounds{};
};

// Makes the moving and sizing objects known by name to the hit tests.
void uxGridRegisterMovingClasses();
