// The grid's own drag-and-drop objects: the base tied to a view's site,
// controller and view information, and the base of every drag that moves an
// item, with its image that follows the mouse and the two arrows pointing at
// the insertion place, both drawn on the screen and taken away without a trace.
#pragma once
#include "framework/uxdragdrop.h"
#include "grid/uxgrid.h"

class TuxCustomGridCellViewInfo;
class TCustomListBox;

class TuxCustomGridDragAndDropObject : public TuxDragAndDropObject {
  PV_CLASS(TuxCustomGridDragAndDropObject, TuxDragAndDropObject)
 public:
  using TuxDragAndDropObject::TuxDragAndDropObject;
  // Where the drag started, site coordinates.
  TPoint SourcePoint{};
  TuxGridSite* Site() const;
  TuxCustomGridView* GridView() const;
  TuxCustomGridController* Controller() const;
  TuxCustomGridViewInfo* ViewInfo() const;
  // After an accepted drop the form designer hears of the change.
  void AfterDragAndDrop(bool Accepted) override;

  // Called after and before the site paints (the controller's AfterPaint and BeforePaint).
  virtual void ShowDragImage() { SetDirty(false); }
  virtual void HideDragImage() { SetDirty(true); }
  virtual void ShowDragFeedback() {}
  virtual void HideDragFeedback() {}
  virtual void Init(const TPoint& P, TuxCustomGridHitTest*) { SourcePoint = P; }
};

// Arrow kinds: left of the insertion point (pointing right), above (pointing
// down), right (pointing left), below (pointing up).
enum TuxGridArrowKind { gakLeft = 0, gakTop = 1, gakRight = 2, gakBottom = 3 };

class TuxCustomGridMovingObject : public TuxCustomGridDragAndDropObject {
  PV_CLASS(TuxCustomGridMovingObject, TuxCustomGridDragAndDropObject)
 public:
  using TuxCustomGridDragAndDropObject::TuxCustomGridDragAndDropObject;
  ~TuxCustomGridMovingObject() override;

  bool ArrowsVisible() const { return FArrowsVisible; }
  void SetArrowsVisible(bool Value);
  bool DragImageVisible() const { return FDragImageVisible; }
  void SetDragImageVisible(bool Value);
  TBitmap* DragImage() const { return FDragImage; }
  TBitmap* ScreenBackup() const { return FScreenBackup; }
  TBitmap* ArrowsBackup() const { return FArrowsBackup; }
  TPoint HotSpot{};
  TPoint ImagePos{-1, -1};  // the mouse position (site) of the last drawing
  TPoint BackupPos{-1, -1};
  TObject* Item = nullptr;  // the item being moved

  virtual bool AreArrowsVertical() { return true; }
  virtual void GetDragImageHotSpot(TPoint& P);
  // True when a drop outside any valid place removes (hides) the item.
  virtual bool CanRemove() = 0;
  // The insertion line the arrow of Kind points at (site coordinates).
  virtual void GetArrowAreaBounds(TuxGridArrowKind Kind, TRect& R) = 0;
  // The arrow's rectangle in screen coordinates.
  virtual void GetArrowBounds(TuxGridArrowKind Kind, TRect& R);
  virtual void GetArrowsClientRect(TRect& R);
  virtual TCustomListBox* GetCustomizationFormListBox() = 0;
  // The image's rectangle (screen) for the mouse at P (site).
  virtual void GetDragImageBounds(const TPoint& P, TRect& R);
  virtual void GetSourceBounds(TRect& R);
  virtual TuxCustomGridCellViewInfo* GetSourceCell() { return nullptr; }
  virtual void InitDragImage();
  virtual void PaintCustomizationFormItem(TuxCanvas* Canvas, const TRect& R, TObject* AItem);
  virtual bool IsSourceCustomizationForm() = 0;
  virtual bool CanShowArrows() = 0;

  void DirtyChanged() override;
  TCursor GetDragAndDropCursor(bool Accepted) override;
  // The start step: builds the image and redraws the grid before anything is saved.
  void Update() override;
  void DragAndDrop(const TPoint& P, bool& Accepted) override;
  void EndDragAndDrop(bool Accepted) override;
  void ShowDragFeedback() override;
  void HideDragFeedback() override;

 private:
  void DrawArrow(TuxCanvas* Canvas, const TRect& R, TuxGridArrowKind Kind);
  void DrawImageAt(HDC Screen, const TRect& R);
  void FreeImages();
  bool FArrowsVisible = false;
  bool FDragImageVisible = false;
  TBitmap* FArrowsBackup = nullptr;  // 22 x 11: both arrows' screen, side by side
  TBitmap* FDragImage = nullptr;
  TuxCanvas* FDragImageCanvas = nullptr;
  TBitmap* FScreenBackup = nullptr;
  TRect FArrowRects[2]{};  // where the saved arrows are (screen)
};

// The seven points of an arrow of Kind filling R.
void uxGridArrowPoints(const TRect& R, TuxGridArrowKind Kind, TPoint (&Points)[7]);
