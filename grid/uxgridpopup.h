// Grid pop-ups: small drop-down windows owned by a cell of a view (a column
// header's filter button, the filter bar's drop-down button, the indicator's
// header), and the owner-drawn list box they show. The windows are frameless
// to the window manager, never take the activation and stay on the work
// area; while one is shown, the keys typed in the view go to its list.
#pragma once

#include "editors/uxpopupwindow.h"
#include "editors_more/uxlistbox.h"
#include "platform/rtl/stringlist.h"

class TuxCustomGridView;
class TuxCustomGridCellViewInfo;
class TuxCustomGridTableItem;
class TuxGridPopupListBox;

// A cell that opens a column's filter pop-up names the column.
class IuxGridFilterPopupSource {
 public:
  virtual ~IuxGridFilterPopupSource() = default;
  virtual TuxCustomGridTableItem* GetItem() = 0;
};

class TuxCustomGridPopup : public TuxCustomPopupWindow {
  PV_CLASS(TuxCustomGridPopup, TuxCustomPopupWindow)
 public:
  using OwnerType = TuxCustomGridView;
  explicit TuxCustomGridPopup(TuxCustomGridView* AGridView);
  ~TuxCustomGridPopup() override;

  TuxCustomGridView* GridView() const { return FGridView; }
  // The cell that opened the pop-up (nil when none).
  TuxCustomGridCellViewInfo* Owner() const { return FOwner; }
  void SetOwner(TuxCustomGridCellViewInfo* Value);

  // -- virtual operations --
  virtual void GetOwnerBounds(TRect& R);
  virtual int GetOwnerWidth();
  void Popup() override;

  void InitPopup() override;
  void ClosePopup() override;
  void VisibilityChanged() override;

  // The window the keys of the view go to while the pop-up is shown.
  virtual TWinControl* GetKeyTarget();

  // A choice made in the pop-up is being carried out. What it does may free
  // the view, and the view's controller the pop-up with it, while the message
  // that made the choice is still on its way through the pop-up's list: the
  // pop-up then goes only once that message is done.
  void BeginChoice() { ++FChoosing; }
  void EndChoice();
  // Frees Popup, or, while a choice in it is being carried out, lets it go
  // once the choice is done; either way the pop-up forgets its view at once.
  friend void uxFreeGridPopup(TComponent*& Popup);

 protected:
  void Paint() override;

 private:
  // The view hears a mouse move where the pointer rests over its site.
  void PointerRests();

  TuxCustomGridView* FGridView;
  TuxCustomGridCellViewInfo* FOwner = nullptr;
  int FChoosing = 0;
  bool FGoAfterChoice = false;
};

void uxFreeGridPopup(TComponent*& Popup);

// Every grid pop-up whose owner is Cell forgets it (the cell goes away); a
// shown one closes when the cell asks for that.
void uxGridPopupsReleaseOwner(TuxCustomGridCellViewInfo* Cell);

// A grid pop-up is shown and its list takes the keys typed in the view.
bool uxGridPopupTakesKeys();
// A grid pop-up is shown.
bool uxGridPopupShown();
// A view's site begins to handle a press; whether that press closed a grid
// pop-up (outside it) is then known to uxGridPressClosedPopup.
void uxGridPressBegins();
bool uxGridPressClosedPopup();

using TuxGridPopupListBoxItemEvent = TEvent<void(TObject* Sender, int AIndex)>;

class TuxGridPopupListBox : public TuxListBox {
  PV_CLASS(TuxGridPopupListBox, TuxListBox)
 public:
  using OwnerType = TuxCustomGridPopup;
  explicit TuxGridPopupListBox(TuxCustomGridPopup* APopup);
  void AfterConstruction() override;

  TuxCustomGridPopup* Popup() const { return FPopup; }
  int TextOffset() const { return FTextOffset; }
  void SetTextOffset(int Value) { FTextOffset = Value; }
  int TextRightOffset() const { return FTextRightOffset; }
  void SetTextRightOffset(int Value) { FTextRightOffset = Value; }
  int VertTextOffset() const { return FVertTextOffset; }
  void SetVertTextOffset(int Value) { FVertTextOffset = Value; }
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value) { FMinWidth = Value; }
  // 0: every item.
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int Value) { FDropDownCount = Value; }
  // 0: no limit.
  int MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int Value) { FMaxWidth = Value; }
  // Fires with the index of the item the user chose.
  TuxGridPopupListBoxItemEvent OnItemChosen;

  // -- virtual operations --
  virtual int CalculateItemHeight();
  virtual void ItemClicked(int Index);
  virtual void PaintItem(TuxCanvas* ACanvas, int Index, TOwnerDrawState State, TRect R);
  virtual int GetVisibleItemCount(TStrings* AItems);
  virtual void Init();
  // AItems nil: the list's own items.
  virtual void AdjustSize(TStrings* AItems = nullptr);

  bool DoDrawItem(TuxCanvas* ACanvas, int Index, TOwnerDrawState State, TRect Rect) override;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  TuxCustomGridPopup* FPopup;
  int FTextOffset = 2;
  int FTextRightOffset = 2;
  int FVertTextOffset = 0;
  int FMinWidth = 0;
  int FDropDownCount = 0;
  int FMaxWidth = 0;
};
