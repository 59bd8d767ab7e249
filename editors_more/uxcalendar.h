// The owner-drawn month calendar: a header with the month and year between
// navigation arrows, a row of day names, six weeks of days with optional week
// numbers, and push buttons (Today, Now, Clear, OK). In date-and-time mode it
// also shows an analog clock and a time editor. A pop-up list of months opens
// from the header. The pop-up variant sits in the date editor's drop-down and
// adds the keys that close it.
#pragma once

#include <array>

#include "editors/uxbutton.h"
#include "editors/uxedit.h"
#include "editors/uxpopupwindow.h"
#include "framework/uxcontrols.h"
#include "framework/uxtimers.h"

// What a failed date encoding gives; every date setter refuses it.
constexpr TDateTime uxInvalidDate = -699999.0;

// The date for a year within 100..9999, a month within 1..12 and a day within
// the month's length, else uxInvalidDate.
TDateTime EncodeDateChecked(int Year, int Month, int Day);
// The null date, or a date from 1 January of the first allowed year to 31
// December 9999.
bool uxIsUsableDate(TDateTime Date);
// The one character of a short day name that the day-names row shows: the
// last with a multi-byte font (a Chinese name ends in its numeral), else the first.
AnsiString uxCalendarDayCaption(const AnsiString& Name, bool MultiByteFont);

enum TCalendarButton { btnClear, btnNow, btnToday, btnOk };
PV_ENUM_NAMES(TCalendarButton, "btnClear btnNow btnToday btnOk")
using TCalendarButtons = TSet<TCalendarButton>;

enum TuxCalendarKind { ckDate, ckDateTime };
PV_ENUM_NAMES(TuxCalendarKind, "ckDate ckDateTime")

// Close reasons that the calendar passes to HidePopup.
constexpr int uxcrClose = 2, uxcrCancel = 3, uxcrAccept = 4;

using TuxCalendarHidePopupEvent = TEvent<void(TObject* Sender, int Reason)>;

// ---- the analog clock ----

class TuxClock : public TuxControl {
  PV_CLASS(TuxClock, TuxControl)
 public:
  explicit TuxClock(TComponent* AOwner);
  // The fraction of a day; only the fractional part is kept.
  TDateTime Time() const { return FTime; }
  void SetTime(TDateTime Value);
  TColor MinuteDotColor() const { return FMinuteDotColor; }
  void SetMinuteDotColor(TColor Value);
  bool HasScrollBars() override { return false; }
  bool MayFocus() override { return false; }

 protected:
  void Paint() override;

 private:
  TDateTime FTime = 0;
  TColor FMinuteDotColor = clWindow;
};

class TuxCustomCalendar;

// ---- the pop-up list of months ----

class TMonthListBox : public TuxCustomPopupWindow {
  PV_CLASS(TMonthListBox, TuxCustomPopupWindow)
 public:
  explicit TMonthListBox(TuxCustomCalendar* ACalendar);
  ~TMonthListBox() override;

  TuxCustomCalendar* Calendar() const { return FCalendar; }
  bool ShowYears() const;
  int ItemCount() const { return FCount; }
  int ItemHeight() const { return FItemHeight; }
  // The offset in months of the top item from the shown month.
  int TopOffset() const { return FTopOffset; }
  int HotItem() const { return FHotItem; }
  int ScrollDirection() const { return FScrollDirection; }
  TuxTimer* Timer() const { return FTimer; }
  // The year and month of item Index.
  void GetItemDate(int Index, int& Year, int& Month) const;
  AnsiString ItemText(int Index) const;
  TRect ItemRect(int Index) const;
  // Opens the list for the calendar's shown month.
  void OpenList();
  // Closes the list; in years mode the calendar moves to the hot item's month.
  void CloseList();

  void CalculateSize() override;
  void CalculatePosition(TPoint& P) override;
  // However the list closes (also by a click elsewhere), scrolling stops.
  void ClosePopup() override;

 protected:
  void Paint() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;

 private:
  void SetHotItem(int Value);
  void DoTimer(TObject*);
  // Scrolls one month; False when that would leave the usable years.
  bool ScrollOne(int Direction);
  void StopScrolling();
  void CloseAt(int Item);

  TuxCustomCalendar* FCalendar;
  int FCount = 7;
  int FItemHeight = 16;
  int FTopOffset = -3;
  int FHotItem = -1;
  int FScrollDirection = 0;
  int FYear = 2000, FMonth = 1;
  TPoint FOrigin{};
  TuxTimer* FTimer = nullptr;
  bool FClosing = false;
};

// ---- the calendar ----

class TuxCustomCalendar : public TuxControl, public IuxMouseTrackingCaller {
  PV_CLASS(TuxCustomCalendar, TuxControl)
 public:
  explicit TuxCustomCalendar(TComponent* AOwner);
  ~TuxCustomCalendar() override;

  // -- settings --
  bool ArrowsForYear() const { return FArrowsForYear; }
  void SetArrowsForYear(bool Value);
  TCalendarButtons CalendarButtons() const { return FCalendarButtons; }
  void SetCalendarButtons(TCalendarButtons Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  TuxCalendarKind Kind() const { return FKind; }
  void SetKind(TuxCalendarKind Value);
  bool WeekNumbers() const { return FWeekNumbers; }
  void SetWeekNumbers(bool Value);
  bool YearsInMonthList() const { return FYearsInMonthList; }
  void SetYearsInMonthList(bool Value) { FYearsInMonthList = Value; }

  TDateTime FirstDate() const { return FFirstDate; }
  TDateTime SelectDate() const { return FSelectDate; }
  int HotPart() const { return FHotPart; }

  TNotifyEvent OnDateTimeChanged;

  // -- children and layout (read by the date editor and tests) --
  TuxButton* TodayButton() const { return FTodayButton; }
  TuxButton* NowButton() const { return FNowButton; }
  TuxButton* ClearButton() const { return FClearButton; }
  TuxButton* OKButton() const { return FOKButton; }
  TuxClock* Clock() const { return FClock; }
  // The time editor (made by class name when one is registered), else nil.
  TuxCustomEdit* TimeEdit() const { return FTimeEdit; }
  TuxTimer* ArrowTimer() const { return FArrowTimer; }
  TMonthListBox* MonthListBox() const { return FMonthListBox; }
  bool IsMonthListShown() const;
  int ColWidth() const { return FColWidth; }
  int SideWidth() const { return FSideWidth; }
  int DayRowHeight() const { return FRowHeight; }
  int HeaderHeight() const { return FHeaderHeight; }
  int DaysOfWeekHeight() const { return FDaysOfWeekHeight; }
  int FooterHeight() const { return FFooterHeight; }
  int ButtonWidth() const { return FButtonWidth; }
  int ButtonsHeight() const { return FButtonsHeight; }
  int WeekNumberWidth() const { return FWeekNumberWidth; }
  TRect ArrowRect(int Index) const { return FArrowRects[std::size_t(Index)]; }
  int LastArrowIndex() const { return FLastArrowIndex; }
  TRect HeaderRect() const { return FHeaderRect; }
  TRect MonthTextRect() const { return FMonthTextRect; }
  TRect YearTextRect() const { return FYearTextRect; }
  TRect DaysRect() const { return FDaysRect; }
  TRect DateTimeTextRect() const { return FDateTimeTextRect; }
  // The cell of row 0..5 and column 0..6 (client coordinates).
  TRect DayCellRect(int Row, int Col) const;
  // The date shown in a cell (possibly unusable).
  TDateTime CellDate(int Row, int Col) const;
  // The time of the clock, or 0 without date-and-time mode.
  TDateTime ClockTime() const;

  // -- operations --
  virtual void CalculateLayout();
  virtual void UpdateHotPart();
  virtual int GetButtonsOffset();
  virtual TDateTime GetLastDate();
  virtual void GetClockAreaOffset(int& X, int& Y);
  virtual TDateTime GetFirstVisibleDate();
  virtual TDateTime GetLastVisibleDate();
  virtual void GetSize(int& AWidth, int& AHeight);
  virtual void HidePopup(TObject* Sender, int Reason);
  virtual TDateTime GetDateAtPoint(const TPoint& P);
  virtual void SetFirstDate(TDateTime Value);
  virtual void SetSelectDate(TDateTime Value);
  void SetSelectDateEx(bool MoveMonth, TDateTime Value);
  virtual void PressArrow(int Index);
  // The buttons' click: Clear, Now, Today or OK by the sender's tag.
  void ButtonClick(TObject* Sender);
  // The arrow under a client point, or -1.
  int GetArrowAtPoint(const TPoint& P) const;

  bool HasScrollBars() override { return false; }
  void FontChanged() override;
  void LookAndFeelChanged(TuxLookAndFeel* Sender, TuxLookAndFeelValues Changed) override;

 protected:
  void CreateWnd() override;
  bool CanResize(int& NewWidth, int& NewHeight) override;
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void MouseEnter(TControl* Control) override;
  void MouseLeave(TControl* Control) override;
  // The mouse tracking's report that the pointer left the calendar.
  void MouseLeave() override;

  // The key handling of the calendar itself (the pop-up variant adds keys).
  virtual void ProcessKeyDown(Word& Key, TShiftState Shift);
  void SetHotPart(int Value);
  bool IsButtonShown(TCalendarButton B) const;
  int FontSize() const;

 private:
  void ArrowTimerTimer(TObject*);
  void TimeEditChanged(TObject*);
  void PlaceChildren();
  void LayoutHeader(int Top);
  void InvalidateDays();
  void PaintHeader(TuxCanvas* C);
  void PaintDays(TuxCanvas* C);
  void SetTimeEditTime(TDateTime T);
  TDateTime TimeEditTime();
  int TimeEditWidth();
  TuxButton* MakeButton(const char* Caption, int Tag);

  bool FArrowsForYear = true;
  int FButtonsHeight = 0, FButtonsOffset = 0, FFooterHeight = 0, FButtonWidth = 0;
  TCalendarButtons FCalendarButtons = TCalendarButtons{btnClear, btnToday};
  TuxButton* FClearButton = nullptr;
  TuxClock* FClock = nullptr;
  int FClockSize = 0, FColWidth = 0, FCalendarWidth = 0, FDaysOfWeekHeight = 0;
  TDateTime FFirstDate = 0;
  bool FFlat = true;
  int FHeaderHeight = 0;
  int FHotPart = 0;
  TuxCalendarKind FKind = ckDate;
  TMonthListBox* FMonthListBox = nullptr;
  TuxButton* FNowButton = nullptr;
  TuxButton* FOKButton = nullptr;
  TCursor FPrevCursor = crDefault;
  int FRowHeight = 0;
  TDateTime FSelectDate = 0;
  int FSideWidth = 0;
  TuxCustomEdit* FTimeEdit = nullptr;
  TuxTimer* FArrowTimer = nullptr;
  TuxButton* FTodayButton = nullptr;
  std::array<TRect, 4> FArrowRects{};
  TRect FDaysRect{}, FDateTimeTextRect{}, FHeaderRect{}, FMonthTextRect{}, FYearTextRect{};
  int FLastArrowIndex = 3;
  bool FWeekNumbers = false;
  int FWeekNumberWidth = 0;
  bool FYearsInMonthList = true;
  int FTopOffset = 0;  // the top border offset
  int FPressedArrow = -1;
  int FTimeEditWidth = -1;  // the time editor's width before the layout placed it
  bool FCalculating = false;
};

class TuxCalendar : public TuxCustomCalendar {
  PV_CLASS(TuxCalendar, TuxCustomCalendar)
 public:
  explicit TuxCalendar(TComponent* AOwner) : TuxCustomCalendar(AOwner) {}
};

// The calendar in the date editor's drop-down.
class TuxPopupCalendar : public TuxCustomCalendar {
  PV_CLASS(TuxPopupCalendar, TuxCustomCalendar)
 public:
  explicit TuxPopupCalendar(TComponent* AOwner) : TuxCustomCalendar(AOwner) {}
  // The owning date editor; the hot part follows the mouse only while its
  // drop-down is open.
  TuxCustomEdit* Edit() const { return FEdit; }
  void SetEdit(TuxCustomEdit* Value) { FEdit = Value; }
  // Whether Tab in date mode posts the date first (the date editor's setting).
  bool PostPopupValueOnTab() const { return FPostPopupValueOnTab; }
  void SetPostPopupValueOnTab(bool Value) { FPostPopupValueOnTab = Value; }
  TuxCalendarHidePopupEvent OnHidePopup;

  void CalculateLayout() override;
  void HidePopup(TObject* Sender, int Reason) override;
  void UpdateHotPart() override;

 protected:
  void ProcessKeyDown(Word& Key, TShiftState Shift) override;

 private:
  TuxCustomEdit* FEdit = nullptr;
  bool FPostPopupValueOnTab = false;
};

// Registers the calendar classes and their published properties (once).
void uxInitCalendar();
