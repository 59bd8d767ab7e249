// The full-width strips ("parts") of a table view stacked above and below
// its records, and the filter bar, the part that shows the current filter
// as text with its buttons: clear the filter, switch it on and off, open the
// customize dialog and drop down the recent filters.
#pragma once
#include <vector>

#include "grid/uxgridtableinfo.h"

// ---- parts ----

class TuxCustomGridPartViewInfo : public TuxCustomGridViewCellViewInfo {
  // Virtual calls made while a base constructor runs stop at the base class, so whatever depends
  // on the overrides below has to wait for AfterConstruction.
  PV_CLASS(TuxCustomGridPartViewInfo, TuxCustomGridViewCellViewInfo)
 public:
  using OwnerType = TuxCustomGridTableViewInfo;
  // Registers the part with the view information when IsPart says so; the
  // registration is done by AfterConstruction, once the real class is known.
  explicit TuxCustomGridPartViewInfo(TuxCustomGridTableViewInfo* AViewInfo);
  ~TuxCustomGridPartViewInfo() override;
  void AfterConstruction() override;

  TuxCustomGridTableViewInfo* TableViewInfo() const;
  TuxCustomGridTableView* TableView() const;
  // The part's height in the view's layout.
  int Height = 0;
  // Position in the view information's part list; setting it moves the part.
  int Index() const;
  void SetIndex(int Value);
  // CalculatePart when visible, else ClearPart.
  void UpdatePart();

  virtual void GetPartBounds(TRect& R);
  // UpdatePart takes this path for a part that isn't visible, so an override has to undo whatever
  // its CalculatePart set up.
  virtual void ClearPart();
  virtual void CalculatePart();
  // 0: above the records, 1: below.
  virtual int GetPartAlignment() = 0;
  // Pure, like GetPartAlignment and IsScrollable: a concrete part has to answer all three before
  // it can be created.
  virtual bool IsFullWidth() = 0;
  // Asked once the object is complete, so that a descendant's answer counts. Called from the base
  // constructor it would give the true written here, whatever the descendant says.
  virtual bool IsPart() { return true; }
  virtual bool IsScrollable() = 0;

  bool DoCustomDrawBackground(TuxCanvas* Canvas) override;
  bool HasCustomDrawBackground() override;
  void InitHitTest(TuxCustomGridHitTest* AHitTest) override;
  TClass GetPainterClass() override;

 private:
  // Starts out false because the constructor leaves the registration to AfterConstruction.
  bool FRegistered = false;
};

// Adds no drawing of its own; it gives the painters of parts a common base and passes on the
// inherited constructors.
class TuxCustomGridPartPainter : public TuxCustomGridCellPainter {
  PV_CLASS(TuxCustomGridPartPainter, TuxCustomGridCellPainter)
 public:
  using TuxCustomGridCellPainter::TuxCustomGridCellPainter;
};

// ---- the filter bar ----

class TuxGridFilterButtonsViewInfo;
// Declared ahead because TuxGridFilterButtonsViewInfo hands out and stores a pointer to it before
// the class itself is defined.
class TuxGridFilterDropDownButtonViewInfo;

// Alignment values of parts.
constexpr int uxpaTop = 0, uxpaBottom = 1;

// The bar is one cell that carries the filter text, while its buttons are cells of their own, kept
// by a separate object that the bar owns. Text and buttons share the strip, so placing the text
// needs the buttons measured first.
class TuxGridFilterViewInfo : public TuxCustomGridPartViewInfo {
  PV_CLASS(TuxGridFilterViewInfo, TuxCustomGridPartViewInfo)
 public:
  using TuxCustomGridPartViewInfo::TuxCustomGridPartViewInfo;
  ~TuxGridFilterViewInfo() override;
  void AfterConstruction() override;
  // Null until the buttons object has been made: the inherited constructors leave the field at its
  // initial nullptr.
  TuxGridFilterButtonsViewInfo* ButtonsViewInfo() const { return FButtonsViewInfo; }

  // Returns one of the two uxpa values above, which match the 0 and 1 of the base declaration.
  int GetPartAlignment() override;
  bool IsFullWidth() override { return true; }
  bool IsScrollable() override { return false; }
  bool IsVisible() override;
  int CalculateHeight() override;
  int CalculateWidth() override;
  TuxAlignmentVert GetAlignmentVert() override { return vaCenter; }
  TBitmap* GetBackgroundBitmap() override;
  void GetViewParams(TuxPaintParams& Params) override;
  void GetText(AnsiString& AText) override;
  void GetTextBounds(TRect& R) override;
  bool IsHotTrackable() override;
  bool HasPopup() override { return true; }
  bool IsOwnHitTest(TuxCustomGridHitTest* AHitTest) override;
  bool InvalidateOnStateChange() override { return false; }
  // A change of state shows in the bar, since its painter underlines the text while the bar is hot
  // or pressed.
  void StateChanged() override;
  TClass GetHitTestClass() override;
  TClass GetPainterClass() override;
  // Overriding this one form would hide the base class's other Calculate overloads from callers of
  // this class; the using declaration after it keeps them reachable.
  void Calculate(int ALeft, int ATop, int AWidth, int AHeight) override;
  using TuxCustomGridPartViewInfo::Calculate;
  // A point can lie on the bar or on one of its buttons, and the buttons object has a GetHitTest
  // of its own for the second case.
  TuxCustomGridHitTest* GetHitTest(const TPoint& P) override;

  virtual void GetButtonsBounds(TRect& R);
  // A descendant can supply other buttons here, but the class has to derive from
  // TuxGridFilterButtonsViewInfo, because the object is kept through a pointer of that type.
  virtual TClass GetButtonsViewInfoClass();

 private:
  TuxGridFilterButtonsViewInfo* FButtonsViewInfo = nullptr;  // owned
};

class TuxGridFilterPainter : public TuxCustomGridPartPainter {
  PV_CLASS(TuxGridFilterPainter, TuxCustomGridPartPainter)
 public:
  using TuxCustomGridPartPainter::TuxCustomGridPartPainter;
  // The cast is unchecked, so this painter may only be given a TuxGridFilterViewInfo; the class
  // that GetPainterClass names and the view information have to be changed together.
  TuxGridFilterViewInfo* FilterViewInfo() const { return static_cast<TuxGridFilterViewInfo*>(ViewInfo); }
  // The text is placed before the canvas takes the bar's font (placing it
  // measures the buttons on the same canvas); while the bar is hot or
  // pressed the text is underlined.
  void DrawText() override;
  // The bar, then its buttons.
  void Paint() override;
};

class TuxCustomGridFilterButtonViewInfo;

// A plain object and not a cell: it holds the buttons, splits them into a left and a right group
// by IsRightAligned, and measures and places them for the bar.
class TuxGridFilterButtonsViewInfo : public TObject {
  PV_CLASS(TuxGridFilterButtonsViewInfo, TObject)
 public:
  using OwnerType = TuxGridFilterViewInfo;
  explicit TuxGridFilterButtonsViewInfo(TuxGridFilterViewInfo* AFilterViewInfo);
  ~TuxGridFilterButtonsViewInfo() override;
  void AfterConstruction() override;
  TuxGridFilterViewInfo* FilterViewInfo() const { return FFilterViewInfo; }
  // Counts hidden buttons too, since visibility is asked of each button and not decided by its
  // place in the list. Loops that measure or place have to test IsVisible.
  int Count() const { return static_cast<int>(FItems.size()); }
  // The index is checked by at(), which throws std::out_of_range. A negative index is caught as
  // well: -1 becomes the largest size_t value, beyond any list size.
  TuxCustomGridFilterButtonViewInfo* Items(int Index) const { return FItems.at(static_cast<std::size_t>(Index)); }
  // Gives the button with its real type, where Items gives only the common base.
  TuxGridFilterDropDownButtonViewInfo* DropDownButtonViewInfo() const { return FDropDownButtonViewInfo; }
  // The largest visible button's height plus 8, or 0 without visible buttons.
  int Height();
  int LeftWidth();
  int RightWidth();

  // Virtual, so that a descendant can make another set of buttons. Called from this class's
  // constructor it would run this version even for a descendant.
  virtual void CreateItems();
  // The buttons in FItems are owned, so they end here. From this class's destructor the call
  // reaches this version only, because the descendant's part is already gone by then.
  virtual void DestroyItems();
  virtual void Calculate(const TRect& R);
  virtual TuxCustomGridHitTest* GetHitTest(const TPoint& P);

 private:
  // Serves both LeftWidth and RightWidth, with Right telling the two groups apart.
  int SideWidth(bool Right);
  // A plain pointer back to the bar. The bar owns this object, so nothing is freed through it, and
  // it must not be used once the bar is gone.
  TuxGridFilterViewInfo* FFilterViewInfo;
  std::vector<TuxCustomGridFilterButtonViewInfo*> FItems;  // owned
  TuxGridFilterDropDownButtonViewInfo* FDropDownButtonViewInfo = nullptr;
};

// Base of the four buttons below. A button knows only the object that holds it and reaches the
// bar, and from there the table view, through that object.
class TuxCustomGridFilterButtonViewInfo : public TuxCustomGridViewCellViewInfo {
  PV_CLASS(TuxCustomGridFilterButtonViewInfo, TuxCustomGridViewCellViewInfo)
 public:
  using OwnerType = TuxGridFilterButtonsViewInfo;
  explicit TuxCustomGridFilterButtonViewInfo(TuxGridFilterButtonsViewInfo* AButtonsViewInfo);
  TuxGridFilterButtonsViewInfo* ButtonsViewInfo() const { return FButtonsViewInfo; }
  // Goes from the button to its holder and on to the bar without a null check, so a button needs a
  // holder for as long as it lives.
  TuxGridFilterViewInfo* FilterViewInfo() const { return FButtonsViewInfo->FilterViewInfo(); }
  TuxCustomGridTableView* TableView() const;

  bool CaptureMouseOnPress() override { return true; }
  TuxCanvas* GetCanvas() override;
  bool IsHotTrackable() override { return true; }
  bool IsVisible() override;
  // The close and activate buttons keep this answer and stand on the left; the customize and
  // drop-down buttons return true and stand on the right.
  virtual bool IsRightAligned() { return false; }

 private:
  TuxGridFilterButtonsViewInfo* FButtonsViewInfo;
};

class TuxGridFilterCloseButtonViewInfo : public TuxCustomGridFilterButtonViewInfo {
  PV_CLASS(TuxGridFilterCloseButtonViewInfo, TuxCustomGridFilterButtonViewInfo)
 public:
  using TuxCustomGridFilterButtonViewInfo::TuxCustomGridFilterButtonViewInfo;
  int CalculateHeight() override;
  int CalculateWidth() override;
  void Click() override;
  TClass GetHitTestClass() override;
  TClass GetPainterClass() override;
};

class TuxGridFilterActivateButtonViewInfo : public TuxCustomGridFilterButtonViewInfo {
  PV_CLASS(TuxGridFilterActivateButtonViewInfo, TuxCustomGridFilterButtonViewInfo)
 public:
  using TuxCustomGridFilterButtonViewInfo::TuxCustomGridFilterButtonViewInfo;
  int CalculateHeight() override;
  int CalculateWidth() override;
  void Click() override;
  TClass GetHitTestClass() override;
  TClass GetPainterClass() override;
};

// The one button here with a caption: it alone overrides the text, the borders and the view
// parameters, and centres its text both ways.
class TuxGridFilterCustomizeButtonViewInfo : public TuxCustomGridFilterButtonViewInfo {
  PV_CLASS(TuxGridFilterCustomizeButtonViewInfo, TuxCustomGridFilterButtonViewInfo)
 public:
  using TuxCustomGridFilterButtonViewInfo::TuxCustomGridFilterButtonViewInfo;
  bool IsRightAligned() override { return true; }
  bool IsVisible() override;
  int CalculateHeight() override;
  int CalculateWidth() override;
  void Click() override;
  TAlignment GetAlignmentHorz() override { return taCenter; }
  TuxAlignmentVert GetAlignmentVert() override { return vaCenter; }
  TuxBorders GetBorders() override;
  int GetBorderWidth(TuxBorder Side) override;
  void GetText(AnsiString& AText) override;
  void GetViewParams(TuxPaintParams& Params) override;
  TClass GetHitTestClass() override;
  TClass GetPainterClass() override;
};

// Has no Click of its own, unlike the other three buttons: it acts by owning a popup, which
// GetPopup supplies.
class TuxGridFilterDropDownButtonViewInfo : public TuxCustomGridFilterButtonViewInfo {
  PV_CLASS(TuxGridFilterDropDownButtonViewInfo, TuxCustomGridFilterButtonViewInfo)
 public:
  using TuxCustomGridFilterButtonViewInfo::TuxCustomGridFilterButtonViewInfo;
  bool IsRightAligned() override { return true; }
  bool IsVisible() override;
  // Captured mouse input goes to the capturing window, which would keep it from the list that this
  // button drops down.
  bool CaptureMouseOnPress() override { return false; }
  int CalculateHeight() override;
  int CalculateWidth() override;
  bool IsPopupOwner() override;
  TObject* GetPopup() override;
  void GetPopupOwnerBounds(TRect& R) override;
  void BeforeStateChange() override;
  void Calculate(int ALeft, int ATop, int AWidth, int AHeight) override;
  using TuxCustomGridFilterButtonViewInfo::Calculate;
  TClass GetHitTestClass() override;
  TClass GetPainterClass() override;
};

// ---- button painters (drawn without a separate background) ----

class TuxCustomGridFilterButtonPainter : public TuxCustomGridCellPainter {
  PV_CLASS(TuxCustomGridFilterButtonPainter, TuxCustomGridCellPainter)
 public:
  using TuxCustomGridCellPainter::TuxCustomGridCellPainter;
  TuxCustomGridFilterButtonViewInfo* ButtonViewInfo() const {
    // Unchecked, as in the bar's painter: the view information has to be a filter button.
    return static_cast<TuxCustomGridFilterButtonViewInfo*>(ViewInfo);
  }
  // Common step for the button painters; what differs from button to button belongs in DrawButton,
  // whose version here draws nothing.
  void DrawContent() override;
  // The look-and-feel drawing of the button.
  virtual void DrawButton() {}
};

class TuxGridFilterCloseButtonPainter : public TuxCustomGridFilterButtonPainter {
  PV_CLASS(TuxGridFilterCloseButtonPainter, TuxCustomGridFilterButtonPainter)
 public:
  using TuxCustomGridFilterButtonPainter::TuxCustomGridFilterButtonPainter;
  void DrawButton() override;
};

class TuxGridFilterActivateButtonPainter : public TuxCustomGridFilterButtonPainter {
  PV_CLASS(TuxGridFilterActivateButtonPainter, TuxCustomGridFilterButtonPainter)
 public:
  using TuxCustomGridFilterButtonPainter::TuxCustomGridFilterButtonPainter;
  void DrawButton() override;
};

class TuxGridFilterCustomizeButtonPainter : public TuxCustomGridFilterButtonPainter {
  PV_CLASS(TuxGridFilterCustomizeButtonPainter, TuxCustomGridFilterButtonPainter)
 public:
  using TuxCustomGridFilterButtonPainter::TuxCustomGridFilterButtonPainter;
  void DrawButton() override;
};

class TuxGridFilterDropDownButtonPainter : public TuxCustomGridFilterButtonPainter {
  PV_CLASS(TuxGridFilterDropDownButtonPainter, TuxCustomGridFilterButtonPainter)
 public:
  using TuxCustomGridFilterButtonPainter::TuxCustomGridFilterButtonPainter;
  void DrawButton() override;
};

// Resource texts of the filter bar.
extern const char* const scxGridFilterIsEmpty;
// A const pointer at namespace scope is private to its source file unless declared extern, so the
// file that defines these texts has to see these declarations.
extern const char* const scxGridFilterCustomizeButtonCaption;
