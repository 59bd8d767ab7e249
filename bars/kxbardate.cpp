// The date navigator: one month as six weeks under a header with the month's
// name and two scroll arrows, the "今天" and "清除" buttons of the drop-down,
// and the month list that opens over the title.
#include "bars/kxbardate.h"

#include <algorithm>
#include <cmath>

#include "framework/uxgraphics.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/strings.h"

using kxbardate::TAMonthListBox;

namespace kxbardate {

// The ids start at 1 because FTimer holds the id of the running timer and uses 0 for none.
constexpr UINT_PTR kPrevTimer = 1, kNextTimer = 2;
// Milliseconds between two month steps while an arrow is held down.
constexpr int kScrollPeriod = 170;
constexpr TColor kTodayFrameColor = TColor(0x000080);
const char* const kToday = "\xBD\xF1\xCC\xEC";  // 今天
const char* const kClear = "\xC7\xE5\xB3\xFD";  // 清除

bool IsNull(TDateTime D) { return D == kxBarNullDate; }

TDateTime FirstOfMonth(Word Year, Word Month) { return EncodeDate(Year, Month, 1); }

void YearMonth(TDateTime D, Word& Year, Word& Month) {
  Word day = 0;
  DecodeDate(D, Year, Month, day);
}

// The right and bottom edges do not belong to the rectangle, so a point on the border between two
// neighbours is inside just one of them.
bool Inside(const TRect& R, int X, int Y) { return X >= R.left && X < R.right && Y >= R.top && Y < R.bottom; }

// Takes a painted rectangle out of the region that Paint fills at the end, so no pixel is painted
// twice and the window does not flicker.
void Subtract(HRGN Region, const TRect& R) {
  HRGN part = CreateRectRgn(R.left, R.top, R.right, R.bottom);
  CombineRgn(Region, Region, part, RGN_DIFF);
  DeleteObject(part);
}

// Text drawn over its whole rectangle in one go (opaque, clipped).
void OpaqueText(HDC DC, const TRect& R, int X, int Y, const AnsiString& Text, TColor Fore, TColor Back) {
  SetTextColor(DC, ColorToRGB(Fore));
  SetBkColor(DC, ColorToRGB(Back));
  RECT r{R.left, R.top, R.right, R.bottom};
  ExtTextOutA(DC, X, Y, ETO_OPAQUE | ETO_CLIPPED, &r, Text.c_str(), UINT(Text.size()), nullptr);
}

void HLine(HDC DC, int X1, int X2, int Y, TColor Color) {
  HBRUSH b = CreateSolidBrush(ColorToRGB(Color));
  RECT r{X1, Y, X2, Y + 1};
  FillRect(DC, &r, b);
  DeleteObject(b);
}

void Fill(HDC DC, const TRect& R, TColor Color) {
  HBRUSH b = CreateSolidBrush(ColorToRGB(Color));
  RECT r{R.left, R.top, R.right, R.bottom};
  FillRect(DC, &r, b);
  DeleteObject(b);
}

// The month's long name, a blank and the year.
AnsiString MonthTitle(Word Year, Word Month) {
  return FormatSettings().LongMonthNames[Month - 1] + " " + IntToStr(Year);
}

// The character of a short day name that tells the days apart: the last of a
// Chinese name ("周一" -> "一"), the first of any other.
AnsiString DayLetter(const AnsiString& Name, bool MultiByte) {
  if (Name.empty()) return Name;
  if (!MultiByte) return Name.substr(0, 1);
  std::size_t i = 0, last = 0;
  while (i < Name.size()) {
    last = i;
    // A byte from 0x81 on starts a two-byte character if another byte follows. A four-byte name of
    // two such characters moves last from 0 to 2, so its final two bytes are returned.
    i += Byte(Name[i]) >= 0x81 && i + 1 < Name.size() ? 2 : 1;
  }
  return Name.substr(last);
}

}  // namespace kxbardate

using namespace kxbardate;

// ===========================================================================
// date arithmetic

void kxBarDecMonth(Word& Year, Word& Month) {
  if (Month == 1) {
    --Year;
    Month = 12;
  } else {
    --Month;
  }
}

void kxBarIncMonth(Word& Year, Word& Month) {
  if (Month == 12) {
    ++Year;
    Month = 1;
  } else {
    ++Month;
  }
}

// Division truncates toward zero, so N % 12 lies between -11 and 11 and a single correction is
// enough. February 2024 with N = -3 gives month -1, which becomes 11 with the year lowered to
// 2023.
int kxBarAddMonths(Word& Year, Word& Month, int N) {
  int y = Year + N / 12, m = Month + N % 12;
  if (m <= 0) {
    m += 12;
    --y;
  } else if (m > 12) {
    m -= 12;
    ++y;
  }
  Year = Word(y);
  Month = Word(m);
  return N / 12;
}

int kxBarGetDatePart(int Part, TDateTime Date) {
  Word y = 0, m = 0, d = 0;
  DecodeDate(Date, y, m, d);
  switch (Part) {
    case 1: return y;
    case 2: return m;
    case 3: return d;
    default: return -1;
  }
}

bool kxBarIsLeapYear(int Year) { return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0; }

// Month must be 1 to 12, as it indexes the table unchecked.
int kxBarDaysPerMonth(int Year, int Month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return days[Month - 1] + (Month == 2 && kxBarIsLeapYear(Year) ? 1 : 0);
}

// Fits a day into a month: day 31 in February 2023 becomes 28, and zero or a negative day becomes
// 1.
int kxBarCheckDay(int Year, int Month, int Day) {
  if (Day <= 0) return 1;
  return std::min(Day, kxBarDaysPerMonth(Year, Month));
}

// Cuts off the time of day. The tiny addition keeps a date that rounding left just below a whole
// number, such as 44999.999999999993, from falling back to the day before.
TDateTime kxBarDateOf(TDateTime Date) { return std::trunc(Date + 0.00000000001); }

// The result counts from 0 for Sunday and indexes ShortDayNames directly: a locale value of 0
// (Monday) gives 1, and 6 (Sunday) gives 0.
int kxBarFirstDayOfWeek() {
  // the locale counts from Monday, the calendar from Sunday
  return (LocaleFormatSettings().FirstDayOfWeek + 1) % 7;
}

// ===========================================================================
// TkxBarCustomCalendar

TkxBarCustomCalendar::TkxBarCustomCalendar(TComponent* AOwner) : TCustomControl(AOwner) {
  FFirstDate = FSelStart = FSelFinish = Date();
  SetControlStyle(ControlStyle() << csDoubleClicks);
}

// The style decides window styles and the size of the frame, so an existing window has to be
// created anew to take it on.
void TkxBarCustomCalendar::SetStyle(TkxBarCalendarStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TkxBarCustomCalendar::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN;
  Params.WindowClass.style |= CS_DBLCLKS;
}

void TkxBarCustomCalendar::CreateWnd() {
  TCustomControl::CreateWnd();
  // Measuring the font sets the layout sizes, so a new window tells itself that the font changed.
  // In the navigator this leads through FontChanged to the window's final size.
  SendMessageA(Handle(), CM_FONTCHANGED, 0, 0);
}

// FSelStart is where the selection began and FSelFinish may lie before it, so this returns the
// earlier of the two. A null finish means the selection is being restarted, and FSelStart then
// counts alone.
TDateTime TkxBarCustomCalendar::GetSelStart() const {
  return FSelStart >= FSelFinish && !IsNull(FSelFinish) ? FSelFinish : FSelStart;
}

TDateTime TkxBarCustomCalendar::GetSelFinish() const { return FSelStart >= FSelFinish ? FSelStart : FSelFinish; }

void TkxBarCustomCalendar::SetFirstDate(TDateTime Value) {
  if (Value != FFirstDate) FFirstDate = Value;
}

void TkxBarCustomCalendar::SetSelStart(TDateTime Value) {
  FSelStart = Value;
  // With the finish emptied, SetSelFinish does not take a second choice of the same date for no
  // change, and so still repaints.
  FSelFinish = kxBarNullDate;
  SetSelFinish(Value);
}

// The selection is brought into view before and after the finish is stored, because the new finish
// can change which end GetSelStart reports.
void TkxBarCustomCalendar::SetSelFinish(TDateTime Value) {
  if (Value == FSelFinish) return;
  MakeSelectionVisible();
  FSelFinish = Value;
  MakeSelectionVisible();
  Invalidate();
}

// Goes back to an earlier date, mostly the one held in FDragDate. If SetSelFinish found nothing to
// change it did not repaint, so the repaint is forced here.
void TkxBarCustomCalendar::SelectDateIfValid(TDateTime Date) {
  if (IsNull(Date) || Date == GetSelFinish()) return;
  TDateTime old = FSelFinish;
  SetSelFinish(Date);
  if (FSelFinish == old) Invalidate();
}

// Ends a drag by sending the window a button release at (-1, -1). That point lies outside the
// client area, so MouseUp sees no chosen date and returns to FDragDate.
void TkxBarCustomCalendar::CancelTracking() {
  if (HandleAllocated()) SendMessageA(Handle(), WM_LBUTTONUP, 0, MAKELPARAM(-1, -1));
}

void TkxBarCustomCalendar::DateChosen() {
  if (OnDateChosen) OnDateChosen(this);
}

void TkxBarCustomCalendar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Shift.Contains(ssDouble)) return;
  TCustomControl::MouseDown(Button, Shift, X, Y);
  TDateTime d = GetDateAtPos(TPoint{X, Y});
  if (Button == mbLeft) {
    // Remembers the selection from before the press, which is what a cancelled drag returns to. It
    // has to be read before SetSelStart replaces it.
    FDragDate = GetSelStart();
    if (!IsNull(d)) SetSelStart(d);
  }
}

void TkxBarCustomCalendar::MouseMove(TShiftState Shift, int X, int Y) {
  // The button alone is not enough: the window must hold the capture, so a drag that began in
  // another window does not select dates here.
  bool tracking = Shift.Contains(ssLeft) && HandleAllocated() && GetCapture() == Handle();
  TDateTime d = tracking ? GetDateAtPos(TPoint{X, Y}) : kxBarNullDate;
  TCustomControl::MouseMove(Shift, X, Y);
  if (tracking) {
    // Over a day the selection follows the mouse. Inside the window but off the days, such as over
    // the header, it stays as it is, and outside the window it returns to the date from before the
    // press.
    if (!IsNull(d)) SetSelFinish(d);
    else if (!Inside(ClientRect(), X, Y)) SelectDateIfValid(FDragDate);
  }
  // Paints at once instead of waiting for the queue to empty, so the highlight keeps up with the
  // mouse.
  if (HandleAllocated()) UpdateWindow(Handle());
}

// ===========================================================================
// TkxBarDateNavigator

TkxBarDateNavigator::TkxBarDateNavigator(TComponent* AOwner, TkxBarDateCombo* Combo, bool Popup)
    : TkxBarCustomCalendar(AOwner), FCombo(Combo), FPopup(Popup) {
  SetVisible(false);
  // The base constructor set the first date to today; this moves it to the first day of that
  // month, on which the whole layout relies. The size set next is provisional until FontChanged
  // has measured the font.
  SetFirstDate(FFirstDate);
  SetBounds(Left(), Top(), 20, 20);
}

// The pointer is cleared before the list is freed, so a message that arrives during its
// destruction finds no list to work with.
TkxBarDateNavigator::~TkxBarDateNavigator() {
  StopTimer();
  TAMonthListBox* list = FMonthList;
  FMonthList = nullptr;
  if (list) list->Free();
}

// Null when the navigator has no combo or the combo has no manager, so callers must test the
// result.
TkxBarItemControlPainterClass TkxBarDateNavigator::Painter() const {
  TkxBarManager* m = FCombo ? FCombo->BarManager() : nullptr;
  return m ? m->PainterClass() : nullptr;
}

// Column of a date, 0 to 6, under the locale's first day. DayOfWeek counts Sunday as 1, so with
// Monday first a Monday gives 2 - 1 = 1 and column 0, while a Sunday gives 0 and column 6.
int TkxBarDateNavigator::GetDayColumn(TDateTime Date) const {
  int d = int(DayOfWeek(Date)) - kxBarFirstDayOfWeek();
  return d > 0 ? d - 1 : d + 6;
}

// Turns the flat style into the painted one when the manager's painter draws flat calendars.
// Layout and painting must ask this method and not read the stored style, or sizes and frames
// would disagree.
TkxBarCalendarStyle TkxBarDateNavigator::GetStyle() const {
  TkxBarCalendarStyle s = TkxBarCustomCalendar::GetStyle();
  if (s == bcsFlat)
    if (TkxBarItemControlPainterClass p = Painter())
      if (p->HasFlatCalendar()) s = bcsPainted;
  return s;
}

// A month that starts in column 0 is shown with a full week of the previous month above it, so at
// least one earlier day is visible. DrawMonth and GetDateAtPos follow the same rule.
TDateTime TkxBarDateNavigator::GetFirstVisibleDate() const {
  int c = GetDayColumn(FFirstDate);
  return c > 0 ? FFirstDate - c : FFirstDate - 7;
}

TDateTime TkxBarDateNavigator::GetLastDate() const {
  Word y = 0, m = 0;
  YearMonth(FFirstDate, y, m);
  return FirstOfMonth(y, m) + kxBarDaysPerMonth(y, m) - 1;
}

// The grid has 42 cells. A month of 30 days starting in column 2 leaves 42 - 30 - 2 = 10 days of
// the next month; starting in column 0 it also has a leading week, which leaves 12 - 7 = 5.
TDateTime TkxBarDateNavigator::GetLastVisibleDate() const {
  TDateTime last = GetLastDate();
  Word y = 0, m = 0;
  YearMonth(last, y, m);
  int c = GetDayColumn(FirstOfMonth(y, m));
  TDateTime r = last + 42 - kxBarDaysPerMonth(y, m) - c;
  return c == 0 ? r - 7 : r;
}

// Whatever date comes in, the first day of its month is stored: the 17th becomes d - 17 + 1.
// GetFirstVisibleDate and the painting depend on this.
void TkxBarDateNavigator::SetFirstDate(TDateTime Value) {
  TDateTime d = kxBarDateOf(Value);
  TkxBarCustomCalendar::SetFirstDate(d - kxBarGetDatePart(3, d) + 1);
}

void TkxBarDateNavigator::SetSelFinish(TDateTime Value) {
  // Start and finish move together, so the navigator selects a single day and dragging moves that
  // day instead of stretching a range.
  if (Value != FSelFinish) FSelStart = Value;
  TkxBarCustomCalendar::SetSelFinish(Value);
}

// A date before the grid first brings up the month before its own. If it is not among the trailing
// days there, the second test moves on to its own month: for 15 March the February grid ends by
// the 13th at the latest, so March is shown.
void TkxBarDateNavigator::MakeSelectionVisible() {
  TDateTime sel = GetSelStart();
  if (IsNull(sel)) return;
  Word y = 0, m = 0;
  if (GetFirstVisibleDate() > sel) {
    YearMonth(sel, y, m);
    kxBarDecMonth(y, m);
    SetFirstDate(FirstOfMonth(y, m));
  }
  if (GetLastVisibleDate() < sel) {
    YearMonth(sel, y, m);
    SetFirstDate(FirstOfMonth(y, m));
  }
}

// ---- layout ----

TRect TkxBarDateNavigator::GetHeaderRect() { return TRect{0, 0, ClientWidth(), FHeaderHeight}; }

TRect TkxBarDateNavigator::GetGridRect() {
  int e3 = GetStyle() == bcs3D ? 1 : 0;
  int top = FHeaderHeight + e3;
  // Always six weeks high, so the window keeps its size from month to month.
  return TRect{0, top, ClientWidth(), top + FDaysOfWeekHeight + 6 * FRowHeight + 1};
}

// Leaves one column at each side for the arrows. The height is two pixels less than the header's,
// which is also the row height of the month list, so the list's middle row fits over the title.
TRect TkxBarDateNavigator::GetTitleRect() {
  int e3 = GetStyle() == bcs3D ? 1 : 0;
  TRect g = GetGridRect();
  int bottom = g.top - e3 - 1;
  return TRect{g.left + FColWidth, bottom - FHeaderHeight + 2, g.right - FColWidth - e3, bottom};
}

TRect TkxBarDateNavigator::GetPrevArrowRect() { return TRect{1, 1, FColWidth - 1, FHeaderHeight - 1}; }

TRect TkxBarDateNavigator::GetNextArrowRect() {
  int e3 = GetStyle() == bcs3D ? 1 : 0, w = ClientWidth();
  return TRect{w - FColWidth, 1, w - e3 - 1, FHeaderHeight - 1};
}

// The width left over is shared equally among the gaps, three with both buttons and two with one.
// In a client width of 200 with buttons of 50 and 60 each gap is 30, so this one starts at 30 and
// the other at 110.
TRect TkxBarDateNavigator::GetTodayButtonRect() {
  int w = ClientWidth(), h = ClientHeight();
  int c = FShowClear ? FClearButtonWidth : 0, k = FShowClear ? 3 : 2;
  int left = (w - FTodayButtonWidth - c) / k, top = h + FButtonsOffset - FButtonsRegionHeight;
  return TRect{left, top, left + FTodayButtonWidth, top + FButtonsHeight};
}

TRect TkxBarDateNavigator::GetClearButtonRect() {
  int w = ClientWidth(), h = ClientHeight();
  int t = FShowToday ? FTodayButtonWidth : 0, k = FShowToday ? 3 : 2;
  int g = (w - t - FClearButtonWidth) / k;
  int left = w - FClearButtonWidth - g, top = h + FButtonsOffset - FButtonsRegionHeight;
  return TRect{left, top, left + FClearButtonWidth, top + FButtonsHeight};
}

// The difference between Width and ClientWidth is the frame, which depends on the style; adding it
// makes the client area come out at exactly seven columns and two side margins.
int TkxBarDateNavigator::CalcWidth() { return (Width() - ClientWidth()) + 2 * FSideWidth + 7 * FColWidth; }

int TkxBarDateNavigator::CalcHeight() {
  int e3 = GetStyle() == bcs3D ? 1 : 0;
  return (Height() - ClientHeight()) + FHeaderHeight + FDaysOfWeekHeight + 6 * FRowHeight + 1 + e3 +
         (HasButtons() ? FButtonsRegionHeight : 0);
}

void TkxBarDateNavigator::UpdateSize() {
  // SetBounds sends WM_SIZE, whose handler calls this method again. The flag stops that recursion
  // and is reset even when SetBounds throws.
  if (FSizing) return;
  FSizing = true;
  try {
    SetBounds(Left(), Top(), CalcWidth(), CalcHeight());
  } catch (...) {
    FSizing = false;
    throw;
  }
  FSizing = false;
}

// Derives every layout size from the width and height of a digit. For a digit of 7 by 16 pixels
// the columns are 21 wide, the sides 14, the rows 18 high and the header 20, or 21 outside the 3D
// style.
void TkxBarDateNavigator::FontChanged() {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  int w = c->TextWidth("0"), h = c->TextHeight("0");
  FColWidth = 3 * w;
  FSideWidth = 2 * w;
  FRowHeight = h + 2;
  FHeaderHeight = h + 4 + (GetStyle() != bcs3D ? 1 : 0);
  FDaysOfWeekHeight = FRowHeight + 1;
  FTodayButtonWidth = c->TextWidth(kToday) + FColWidth;
  FClearButtonWidth = c->TextWidth(kClear) + FColWidth;
  int s = Font()->Size();
  FButtonsOffset = s / 2;
  FButtonsHeight = MulDiv(s, 5, 2);
  // Offset, button and the space below it make up the region. Font size 9 gives an offset of 4, a
  // height of 23 (22.5 rounded) and a region of 33, which leaves 6 pixels under the button.
  FButtonsRegionHeight = s * 3 / 4 + FButtonsHeight + FButtonsOffset;
  if (HandleAllocated()) SendMessageA(Handle(), WM_SIZE, 0, 0);
  else UpdateSize();
}

// ---- window ----

void TkxBarDateNavigator::CreateParams(TCreateParams& Params) {
  TkxBarCustomCalendar::CreateParams(Params);
  if (FPopup) {
    // A pop-up of its own that never takes the activation from the form.
    Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP;
    // The painted style gets no dialog frame because PaintNonClient draws its single-pixel border
    // itself.
    if (GetStyle() != bcsPainted) Params.Style |= WS_DLGFRAME;
    Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    Params.WindowClass.style |= CS_SAVEBITS;
    Params.WndParent = ParentWindow();
  }
  if (GetStyle() == bcs3D) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TkxBarDateNavigator::PaintNonClient() {
  TkxBarCalendarStyle s = GetStyle();
  if (s == bcs3D || !HandleAllocated()) return;
  HDC dc = GetWindowDC(Handle());
  RECT r;
  GetWindowRect(Handle(), &r);
  // The window DC has its origin at the window's top left corner, so the screen rectangle is moved
  // there before it is used for drawing.
  OffsetRect(&r, -r.left, -r.top);
  if (s == bcsFlat) {
    // the edge rings the client area, inside any frame the window has
    POINT origin{0, 0};
    ::ClientToScreen(Handle(), &origin);
    RECT w;
    GetWindowRect(Handle(), &w);
    RECT e{origin.x - w.left - 1, origin.y - w.top - 1, 0, 0};
    e.right = e.left + ClientWidth() + 2;
    e.bottom = e.top + ClientHeight() + 2;
    DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT);
  } else {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
  }
  ReleaseDC(Handle(), dc);
}

void TkxBarDateNavigator::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      // Reports the background as erased. Paint covers the client area itself, and erasing it
      // first would make it flicker.
      Message.Result = 1;
      return;
    case WM_MOUSEACTIVATE:
      if (FPopup) {
        // A click must not activate the drop-down, or the form it belongs to would lose the
        // activation.
        Message.Result = MA_NOACTIVATE;
        return;
      }
      break;
    case WM_NCCALCSIZE:
      if (GetStyle() != bcs3D) {
        TkxBarCustomCalendar::WndProc(Message);
        // The rectangle comes first in the structure, so the cast also holds when Windows passes a
        // plain RECT. Taking one pixel off each side makes the room in which PaintNonClient draws
        // the edge.
        RECT& r = reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0];
        InflateRect(&r, -1, -1);
        return;
      }
      break;
    case WM_NCPAINT:
      TkxBarCustomCalendar::WndProc(Message);
      PaintNonClient();
      return;
    case CM_FONTCHANGED:
      TkxBarCustomCalendar::WndProc(Message);
      FontChanged();
      return;
    case WM_SIZE:
      TkxBarCustomCalendar::WndProc(Message);
      UpdateSize();
      return;
    case WM_CANCELMODE:
      TkxBarCustomCalendar::WndProc(Message);
      CancelTracking();
      return;
    case WM_CAPTURECHANGED:
      TkxBarCustomCalendar::WndProc(Message);
      // the release itself gives the capture up before it is handled
      if (!FReleasing && reinterpret_cast<HWND>(Message.LParam) != Handle()) CancelTracking();
      return;
    case WM_LBUTTONUP: {
      // A release handled while another is in progress, as CancelTracking can cause, must not
      // clear the outer one's mark. The old value is therefore saved and restored, on an exception
      // too.
      bool old = FReleasing;
      FReleasing = true;
      try {
        TkxBarCustomCalendar::WndProc(Message);
      } catch (...) {
        FReleasing = old;
        throw;
      }
      FReleasing = old;
      return;
    }
    case WM_DESTROY:
      // The timer is stopped while the handle still exists, as StopTimer needs it to kill the
      // timer.
      StopTimer();
      break;
    case WM_TIMER:
      if (Message.WParam == kPrevTimer || Message.WParam == kNextTimer) {
        POINT p;
        GetCursorPos(&p);
        ::ScreenToClient(Handle(), &p);
        TRect r = Message.WParam == kPrevTimer ? GetPrevArrowRect() : GetNextArrowRect();
        // While the pointer is off the arrow the timer keeps running without stepping, so moving
        // back onto the arrow resumes the scrolling.
        if (Inside(r, p.x, p.y)) StepMonth(Message.WParam == kPrevTimer ? -1 : 1);
        return;
      }
      break;
    default:
      break;
  }
  TkxBarCustomCalendar::WndProc(Message);
}

void TkxBarDateNavigator::StopTimer() {
  if (FTimer && HandleAllocated()) KillTimer(Handle(), UINT_PTR(FTimer));
  FTimer = 0;
}

// Ends every kind of mouse tracking: arrow timer, month list and button press. It runs before a
// new month list opens and after a cancelled drag.
void TkxBarDateNavigator::ResetTracking() {
  StopTimer();
  TAMonthListBox* list = FMonthList;
  FMonthList = nullptr;
  if (list) list->Free();
  FTodayActive = FClearActive = false;
}

void TkxBarDateNavigator::CancelTracking() {
  // The inherited call comes first because its simulated release lets MouseUp finish the current
  // tracking; ResetTracking then clears what is left.
  TkxBarCustomCalendar::CancelTracking();
  ResetTracking();
}

void TkxBarDateNavigator::StepMonth(int Delta) {
  Word y = 0, m = 0;
  YearMonth(FFirstDate, y, m);
  if (Delta < 0) kxBarDecMonth(y, m);
  else kxBarIncMonth(y, m);
  SetFirstDate(FirstOfMonth(y, m));
  Invalidate();
}

// ---- painting ----

void TkxBarDateNavigator::Paint() {
  HDC dc = Canvas()->Handle();
  TRect client = ClientRect();
  // Holds the part of the client area not painted yet. The drawing code subtracts what it covers,
  // and what remains is filled with the window colour at the end.
  HRGN region = CreateRectRgn(client.left, client.top, client.right, client.bottom);
  SelectObject(dc, Font()->Handle());
  for (int row = 0; row < FRowCount; ++row)
    for (int col = 0; col < FColCount; ++col) DrawMonth(region, col, row);
  if (HasButtons()) {
    int y = client.bottom - FButtonsRegionHeight - 1;
    HLine(dc, FSideWidth, client.right - FSideWidth, y, clBtnShadow);
    Subtract(region, TRect{FSideWidth, y, client.right - FSideWidth, y + 1});
    TkxBarItemControlPainterClass p = Painter();
    auto button = [&](bool Shown, const TRect& R, const char* Caption, bool Pressed) {
      if (!Shown) return;
      Subtract(region, R);
      if (p) p->DrawCalendarButton(dc, Pressed, Caption, R);
    };
    // A button looks pressed only while it is being tracked and the pointer is over it, so
    // dragging off it raises it again.
    button(FShowToday, GetTodayButtonRect(), kToday, FTodayActive && FTodayPressed);
    button(FShowClear, GetClearButtonRect(), kClear, FClearActive && FClearPressed);
  }
  HBRUSH window = CreateSolidBrush(ColorToRGB(clWindow));
  FillRgn(dc, region, window);
  DeleteObject(window);
  DeleteObject(region);
}

// Draws one month block: header, day names and six weeks. The first block also shows the end of
// the previous month and the last block the start of the next; blocks in between leave those cells
// blank.
void TkxBarDateNavigator::DrawMonth(HRGN Region, int Col, int Row) {
  HDC dc = Canvas()->Handle();
  TkxBarCalendarStyle style = GetStyle();
  bool lastCol = Col == FColCount - 1, block0 = Col == 0 && Row == 0;
  bool lastBlock = lastCol && Row == FRowCount - 1;
  Word year = 0, month = 0;
  YearMonth(FFirstDate, year, month);
  kxBarAddMonths(year, month, Row * FColCount + Col);
  TRect grid = GetGridRect();
  Subtract(Region, TRect{grid.left + FSideWidth, grid.top, grid.right - FSideWidth, grid.bottom - 1});
  int s = FHeaderHeight / 2;
  // An odd height gives the arrow a middle row for its tip: a header of 21 gives 10, raised to 11,
  // with five rows above the tip and five below.
  if (s % 2 == 0) ++s;
  TRect header = GetHeaderRect();
  Subtract(Region, style == bcs3D ? TRect{header.left, header.top, header.right, header.bottom + 1} : header);

  // header frame
  if (style == bcs3D) {
    HLine(dc, header.left, header.right, header.bottom, clBtnText);
    if (lastCol) {
      Fill(dc, TRect{header.right - 1, header.top, header.right, header.bottom}, clBtnText);
      --header.right;
    }
  }
  if (style == bcsPainted) {
    HLine(dc, header.left, header.right, header.bottom - 1, clBtnShadow);
    --header.bottom;
  } else {
    RECT r{header.left, header.top, header.right, header.bottom};
    DrawEdge(dc, &r, BDR_RAISEDINNER, BF_TOP | BF_BOTTOM | (Col == 0 ? BF_LEFT : 0) | (lastCol ? BF_RIGHT : 0));
    header = TRect{header.left + 1, header.top + 1, header.right - 1, header.bottom - 1};
  }

  // scroll arrows, kept out of the title's fill (their cells take its colour first)
  TColor headerColor = clBtnFace;
  if (TkxBarItemControlPainterClass p = Painter()) headerColor = p->GetCalendarHeaderColor();
  auto arrow = [&](int X0, int Sigma) {
    // Sigma is 1 for the left arrow and -1 for the right one. The flat side lies FSideWidth - 1
    // pixels in from X0 and the tip points back toward the edge, so one formula serves both.
    TPoint p1{X0 + (FSideWidth - 1) * Sigma, (header.top + header.bottom - s) / 2};
    TPoint p2{p1.x, p1.y + s - 1};
    TPoint p3{p1.x - (s * Sigma) / 2, p1.y + s / 2};
    TPoint pts[3] = {p1, p2, p3};
    int l = std::min(p1.x, p3.x), r = std::max(p1.x, p3.x) + 1;
    if (Sigma > 0) ++r;  // the flat side of the previous arrow is its right side
    else --l;
    Fill(dc, TRect{l, p1.y - 1, r, p2.y + 2}, headerColor);
    TCanvas* c = Canvas();
    c->Pen()->SetColor(clBtnText);
    c->Brush()->SetColor(clBtnText);
    c->Polygon(pts, 3);
    ExcludeClipRect(dc, l, p1.y - 1, r, p2.y + 2);
  };
  if (Row == 0) {
    if (Col == 0) arrow(header.left - 1, 1);
    if (lastCol) arrow(header.right, -1);
  }
  AnsiString title = MonthTitle(year, month);
  TSize ts = uxTextSize(dc, title);
  OpaqueText(dc, header, (header.left + header.right - ts.cx) / 2, (header.top + header.bottom - ts.cy) / 2, title,
             clBtnText, headerColor);
  // Lifts the exclusion of the arrows, which was needed for the title alone, so it does not carry
  // over to later drawing.
  SelectClipRgn(dc, nullptr);

  // day names
  int L = grid.left + FSideWidth, R = grid.right - FSideWidth, T = grid.top, B = T + FDaysOfWeekHeight - 2;
  Fill(dc, TRect{L - 8, T, L, B + 2}, clWindow);
  Fill(dc, TRect{R, T, R + 8, B + 2}, clWindow);
  // The line lies at B and a blank row at B + 1, so the weeks start right below, at T +
  // FDaysOfWeekHeight.
  HLine(dc, L, R, B, clBtnShadow);
  HLine(dc, L, R, B + 1, clWindow);
  const TFormatSettings& fs = FormatSettings();
  bool multiByte = uxIsMultiByteTextStart(Font()->Charset(), fs.ShortDayNames[0]);
  int first = kxBarFirstDayOfWeek();
  for (int i = 0; i < 7; ++i) {
    TRect cell{L + i * FColWidth, T, L + (i + 1) * FColWidth, B};
    // ShortDayNames starts with Sunday. With Monday first, column 0 reads name 1 and column 6
    // wraps around to name 0.
    AnsiString letter = DayLetter(fs.ShortDayNames[(first + i) % 7], multiByte);
    TSize sz = uxTextSize(dc, letter);
    OpaqueText(dc, cell, cell.right - sz.cx - 3, (cell.top + cell.bottom - sz.cy) / 2, letter, clWindowText, clWindow);
  }

  // days
  TDateTime firstDay = FirstOfMonth(year, month);
  int firstCol = GetDayColumn(firstDay);
  // Offset that turns a cell into a day number k. With the 1st in column 2 it is -1, so cell 2
  // gives k = 1. With the 1st in column 0 of the first block it is -6, which fills the first row
  // with -6 to 0.
  int off = firstCol == 0 && block0 ? -6 : 1 - firstCol;
  int days = kxBarDaysPerMonth(year, month);
  TDateTime today = kxBarDateOf(Date()), lastDate = GetLastDate();
  TDateTime selStart = GetSelStart(), selFinish = GetSelFinish();
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 7; ++c) {
      int k = 7 * r + off + c;
      TRect cell{L + c * FColWidth, T + FDaysOfWeekHeight + r * FRowHeight, 0, 0};
      cell.right = cell.left + FColWidth;
      cell.bottom = cell.top + FRowHeight;
      if ((k <= 0 && !block0) || (k > days && !lastBlock)) {
        Fill(dc, cell, clWindow);
        continue;
      }
      // Values of k outside the month run into its neighbours: k = 0 is the last day of the
      // previous month.
      TDateTime date = firstDay - 1 + k;
      bool selected = !IsNull(selStart) && selStart <= date && date <= selFinish;
      TRect inner = cell;
      if (date == today) {
        HBRUSH b = CreateSolidBrush(ColorToRGB(kTodayFrameColor));
        RECT fr{cell.left, cell.top, cell.right, cell.bottom};
        FrameRect(dc, &fr, b);
        DeleteObject(b);
        // The day's opaque text fill is kept one pixel inside, or it would wipe out the frame
        // around today.
        inner = TRect{cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1};
      }
      TColor back = clWindow, fore = clWindowText;
      if (selected) {
        if (style == bcsPainted) back = FCombo && FCombo->BarManager() ? FCombo->BarManager()->XPSelectedColor() : clBtnFace;
        else back = style == bcs3D ? clHighlight : clBtnFace;
        fore = style == bcsPainted ? clWindowText : clHighlightText;
      } else if (!((date >= FFirstDate || !block0) && (date <= lastDate || !lastBlock))) {
        fore = clGrayText;
      }
      AnsiString text = IntToStr(kxBarGetDatePart(3, date));
      TSize sz = uxTextSize(dc, text);
      OpaqueText(dc, inner, cell.right - sz.cx - 3, (cell.top + cell.bottom - sz.cy) / 2, text, fore, back);
    }
}

// ---- hit testing and input ----

TDateTime TkxBarDateNavigator::GetDateAtPos(const TPoint& P) {
  // The reverse of DrawMonth: it finds the block, then the cell, then the date. It gives the null
  // date outside the days and on cells left blank, and its rules must change together with those
  // in DrawMonth.
  TRect client = ClientRect();
  if (!Inside(client, P.x, P.y)) return kxBarNullDate;
  // The divisors are held at 1 or more, so a window too small for its blocks does not cause a
  // division by zero.
  int col = P.x / std::max(client.right / FColCount, 1), row = P.y / std::max(client.bottom / FRowCount, 1);
  TRect grid = GetGridRect();
  TRect area{grid.left + FSideWidth, grid.top + FDaysOfWeekHeight, grid.right - FSideWidth, 0};
  area.bottom = area.top + 6 * FRowHeight;
  if (!Inside(area, P.x, P.y) || FColWidth <= 0 || FRowHeight <= 0) return kxBarNullDate;
  int c = (P.x - area.left) / FColWidth, r = (P.y - area.top) / FRowHeight;
  Word y = 0, m = 0;
  YearMonth(FFirstDate, y, m);
  kxBarAddMonths(y, m, col + row * FColCount);
  TDateTime first = FirstOfMonth(y, m);
  bool block0 = col == 0 && row == 0, lastBlock = col == FColCount - 1 && row == FRowCount - 1;
  TDateTime date = first - GetDayColumn(first) + 7 * r + c;
  // Accounts for the leading week of a month that starts in column 0: without it row 1, column 0
  // would give the 8th instead of the 1st.
  if (block0 && GetDayColumn(FFirstDate) == 0) date -= 7;
  if ((date >= first || block0) && (date < first + kxBarDaysPerMonth(y, m) || lastBlock)) return date;
  return kxBarNullDate;
}

void TkxBarDateNavigator::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && FPopup) {
    if (FShowToday && Inside(GetTodayButtonRect(), X, Y)) {
      FTodayActive = FTodayPressed = true;
      TRect r = GetTodayButtonRect();
      InvalidateRect(Handle(), reinterpret_cast<RECT*>(&r), FALSE);
      return;
    }
    if (FShowClear && Inside(GetClearButtonRect(), X, Y)) {
      FClearActive = FClearPressed = true;
      TRect r = GetClearButtonRect();
      InvalidateRect(Handle(), reinterpret_cast<RECT*>(&r), FALSE);
      return;
    }
    // A press in the button strip but beside the buttons is swallowed, so it starts no selection.
    if (HasButtons() && Y >= ClientHeight() - FButtonsRegionHeight) return;
  }
  TkxBarCustomCalendar::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || Shift.Contains(ssDouble)) return;
  TRect client = ClientRect();
  int col = X / std::max(client.right / FColCount, 1), row = Y / std::max(client.bottom / FRowCount, 1);
  if (Inside(GetTitleRect(), X, Y)) {
    FMonthListBlock = row * FColCount + col;
    // Clears leftovers of earlier tracking, including a list still open, before the pointer is
    // overwritten with a new one.
    ResetTracking();
    FMonthList = new TAMonthListBox(this, this);
    FMonthList->SetParentWindow(Handle());
    FMonthList->Font()->Assign(Font());
    FMonthList->HandleNeeded();
    // The list must have its size before it is positioned, since the centring below uses its width
    // and height.
    FMonthList->FontChanged();
    Word y = 0, m = 0;
    YearMonth(FFirstDate, y, m);
    // The list shows seven months and starts three before the clicked one: for July it runs from
    // April to October, with July in the middle row over the title.
    kxBarAddMonths(y, m, FMonthListBlock - 3);
    FMonthList->SetTopDate(FirstOfMonth(y, m));
    TRect t = GetTitleRect();
    TPoint tl = ClientToScreen(TPoint{t.left, t.top}), br = ClientToScreen(TPoint{t.right, t.bottom});
    int left = (tl.x + br.x - FMonthList->Width()) / 2, top = (tl.y + br.y) / 2 - FMonthList->Height() / 2;
    SetWindowPos(FMonthList->Handle(), HWND_TOPMOST, left, top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    FMonthList->SetVisible(true);
    return;
  }
  int id = 0;
  if (Inside(GetPrevArrowRect(), X, Y)) id = int(kPrevTimer);
  else if (Inside(GetNextArrowRect(), X, Y)) id = int(kNextTimer);
  if (!id) return;
  // The first step comes with the press itself; the timer adds further ones while the button stays
  // down.
  StepMonth(id == int(kPrevTimer) ? -1 : 1);
  if (!FTimer) {
    FTimer = id;
    SetTimer(Handle(), UINT_PTR(id), kScrollPeriod, nullptr);
  }
}

void TkxBarDateNavigator::MouseMove(TShiftState Shift, int X, int Y) {
  // The order of the tests decides who gets the mouse: a held arrow, then the month list, then a
  // pressed button and last the selection of days.
  if (FTimer) return;
  if (FMonthList) {
    // The navigator receives the mouse moves of the drag, so the position is converted through the
    // screen into the list's coordinates and passed on.
    TPoint p = FMonthList->ScreenToClient(ClientToScreen(TPoint{X, Y}));
    FMonthList->TrackMouse(p.x, p.y);
    return;
  }
  if (FTodayActive || FClearActive) {
    bool today = FTodayActive;
    TRect r = today ? GetTodayButtonRect() : GetClearButtonRect();
    bool& pressed = today ? FTodayPressed : FClearPressed;
    if (pressed != Inside(r, X, Y)) {
      // The button follows the pointer in and out of its rectangle, and repaints only when that
      // changes.
      pressed = !pressed;
      InvalidateRect(Handle(), reinterpret_cast<RECT*>(&r), FALSE);
    }
    return;
  }
  TkxBarCustomCalendar::MouseMove(Shift, X, Y);
}

void TkxBarDateNavigator::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FTimer) {
    StopTimer();
    return;
  }
  if (FMonthList) {
    // The choice is read before the list is freed. The null date means the release was outside the
    // list, and the month shown then stays.
    TDateTime month = FMonthList->GetChosenMonth();
    TAMonthListBox* list = FMonthList;
    FMonthList = nullptr;
    list->Free();
    if (!IsNull(month)) {
      Word y = 0, m = 0;
      YearMonth(month, y, m);
      // The list offered months for the clicked block, so that block's offset is subtracted to get
      // the month of the first block.
      kxBarAddMonths(y, m, -FMonthListBlock);
      SetFirstDate(FirstOfMonth(y, m));
      Invalidate();
    }
    return;
  }
  // Finishes a button press. A release off the button returns false and changes nothing; otherwise
  // the button's date is selected, which for the clear button is the null date.
  auto button = [&](bool& Active, bool& Pressed, const TRect& R, TDateTime Date) {
    Active = false;
    InvalidateRect(Handle(), reinterpret_cast<const RECT*>(&R), FALSE);
    if (!Pressed) return false;
    Pressed = false;
    SetSelStart(Date);
    return true;
  };
  if (FTodayActive) {
    if (!button(FTodayActive, FTodayPressed, GetTodayButtonRect(), kxBarDateOf(Date()))) return;
  } else if (FClearActive) {
    if (!button(FClearActive, FClearPressed, GetClearButtonRect(), kxBarNullDate)) return;
  }
  TkxBarCustomCalendar::MouseUp(Button, Shift, X, Y);
  if (Shift.Contains(ssDouble)) return;
  // A release counts as a choice on a day or on a visible button. The buttons are tested
  // separately because GetDateAtPos gives the null date over them.
  bool chosen = Inside(ClientRect(), X, Y) &&
                (!IsNull(GetDateAtPos(TPoint{X, Y})) || (HasButtons() && FShowToday && Inside(GetTodayButtonRect(), X, Y)) ||
                 (HasButtons() && FShowClear && Inside(GetClearButtonRect(), X, Y)));
  if (chosen) DateChosen();
  else SelectDateIfValid(FDragDate);
}

void TkxBarDateNavigator::DblClick() {
  TkxBarCustomCalendar::DblClick();
  // Outside the drop-down, a double click on a day closes the form around the navigator with OK.
  if (FPopup) return;
  POINT p;
  // The event carries no position, so the cursor is asked for it.
  GetCursorPos(&p);
  ::ScreenToClient(Handle(), &p);
  if (IsNull(GetDateAtPos(TPoint{p.x, p.y}))) return;
  if (auto* form = dynamic_cast<TCustomForm*>(GetParentForm(this))) form->SetModalResult(mrOk);
}

// Keyboard use of the drop-down. Enter reports the selected date, unless the month list is open;
// the other keys move an existing selection.
void TkxBarDateNavigator::KeyDown(Word& Key, TShiftState Shift) {
  TkxBarCustomCalendar::KeyDown(Key, Shift);
  if (!FPopup) return;
  TDateTime s = GetSelStart();
  if (Key == VK_RETURN) {
    if (!FMonthList) DateChosen();
    return;
  }
  if (IsNull(s)) return;
  Word y = 0, m = 0, d = 0;
  DecodeDate(s, y, m, d);
  bool ctrlOnly = Shift == TShiftState{ssCtrl};
  TDateTime next = s;
  switch (Key) {
    case VK_PRIOR:
    case VK_NEXT:
      if (Key == VK_PRIOR) kxBarDecMonth(y, m);
      else kxBarIncMonth(y, m);
      // The day is fitted to the new month: Page Up from 31 March 2024 gives 29 February.
      next = EncodeDate(y, m, Word(kxBarCheckDay(y, m, d)));
      break;
    // Home goes to the first column of the week, or with Ctrl alone to the 1st, so the 17th goes
    // back 16 days. End mirrors this toward the end.
    case VK_HOME: next = ctrlOnly ? s - (d - 1) : s - GetDayColumn(s); break;
    case VK_END: next = ctrlOnly ? s + (kxBarDaysPerMonth(y, m) - d) : s + 6 - GetDayColumn(s); break;
    case VK_LEFT: next = s - 1; break;
    case VK_RIGHT: next = s + 1; break;
    case VK_UP: next = s - 7; break;
    case VK_DOWN: next = s + 7; break;
    default: return;
  }
  SetSelStart(next);
}

// ===========================================================================
// TAMonthListBox

TAMonthListBox::TAMonthListBox(TComponent* AOwner, TkxBarDateNavigator* Navigator)
    : TCustomControl(AOwner), FNavigator(Navigator) {
  SetVisible(false);
}

TAMonthListBox::~TAMonthListBox() { StopTimer(); }

void TAMonthListBox::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP | WS_BORDER;
  Params.ExStyle |= WS_EX_TOPMOST;
  Params.WindowClass.style |= CS_SAVEBITS;
  Params.WndParent = ParentWindow();
}

// Takes its sizes from the navigator, so the navigator's FontChanged must have run before. It
// makes room for exactly seven rows, the number Paint draws.
void TAMonthListBox::FontChanged() {
  Canvas()->Font()->Assign(Font());
  FItemHeight = FNavigator->HeaderHeight() - 2;
  SetBounds(Left(), Top(), 2 * GetSystemMetrics(SM_CXBORDER) + 6 * FNavigator->ColWidth(),
            2 * GetSystemMetrics(SM_CYBORDER) + 7 * FItemHeight);
}

void TAMonthListBox::SetTopDate(TDateTime Value) {
  if (Value == FTopDate) return;
  FTopDate = Value;
  Invalidate();
}

// Repaints just the row that loses the highlight and the row that gains it. An index of -1 means
// no row, and there is nothing to repaint for it.
void TAMonthListBox::SetItemIndex(int Value) {
  if (Value == FItemIndex) return;
  if (HandleAllocated()) {
    for (int i : {FItemIndex, Value}) {
      if (i < 0) continue;
      RECT r{0, i * FItemHeight, ClientWidth(), (i + 1) * FItemHeight};
      InvalidateRect(Handle(), &r, FALSE);
    }
  }
  FItemIndex = Value;
}

// The month of the highlighted row, counted from the top date, or the null date when no row is
// highlighted.
TDateTime TAMonthListBox::GetChosenMonth() const {
  if (FItemIndex < 0 || FTopDate == kxBarNullDate) return kxBarNullDate;
  Word y = 0, m = 0;
  YearMonth(FTopDate, y, m);
  kxBarAddMonths(y, m, FItemIndex);
  return FirstOfMonth(y, m);
}

void TAMonthListBox::Paint() {
  if (FTopDate == kxBarNullDate) return;
  HDC dc = Canvas()->Handle();
  SelectObject(dc, Font()->Handle());
  Word y = 0, m = 0;
  YearMonth(FTopDate, y, m);
  int w = ClientWidth();
  for (int i = 0; i < 7; ++i) {
    TRect r{0, i * FItemHeight, w, (i + 1) * FItemHeight};
    AnsiString text = MonthTitle(y, m);
    TSize sz = uxTextSize(dc, text);
    bool current = i == FItemIndex;
    OpaqueText(dc, r, (w - sz.cx) / 2, r.top + (FItemHeight - sz.cy) / 2, text, current ? clWindow : clWindowText,
               current ? clWindowText : clWindow);
    kxBarIncMonth(y, m);
  }
}

void TAMonthListBox::StopTimer() {
  if (FTimerId && HandleAllocated()) KillTimer(Handle(), UINT_PTR(FTimerId));
  FTimerId = 0;
}

// Inside the list the row under the pointer is highlighted and scrolling stops. Above or below it
// the highlight goes and a timer scrolls, the faster the farther away the pointer is.
void TAMonthListBox::TrackMouse(int X, int Y) {
  int h = ClientHeight();
  if (Inside(ClientRect(), X, Y)) {
    StopTimer();
    SetItemIndex(FItemHeight > 0 ? Y / FItemHeight : -1);
    return;
  }
  SetItemIndex(-1);
  // Beside the list, at the height of its rows, no row is highlighted and no timer is started.
  if (Y >= 0 && Y < h) return;
  int yy = Y < 0 ? Y : Y - h + 1;
  int sigma = yy < 0 ? -1 : 1;
  // Each 12 pixels of distance add one step of speed, up to 4. At Y = -30 the speed is -1 - 2 =
  // -3, which gives timer id 2 and a period of 100 ms.
  int speed = std::clamp(sigma + yy / 12, -4, 4);
  int id = speed + 5;
  // An unchanged speed leaves the timer alone; restarting it at each mouse move would keep putting
  // off the next step.
  if (id == FTimerId) return;
  StopTimer();
  static const int periods[4] = {500, 250, 100, 50};
  FTimerId = id;
  if (HandleAllocated()) SetTimer(Handle(), UINT_PTR(id), UINT(periods[std::abs(speed) - 1]), nullptr);
}

void TAMonthListBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      Message.Result = 1;
      return;
    case WM_MOUSEACTIVATE:
      Message.Result = MA_NOACTIVATE;
      return;
    case WM_DESTROY:
      StopTimer();
      break;
    case WM_TIMER: {
      Word y = 0, m = 0;
      YearMonth(FTopDate, y, m);
      // The id carries the direction: 1 to 4 come from negative speeds and go back a month, 6 to 9
      // from positive ones and go forward.
      if (int(Message.WParam) < 6) kxBarDecMonth(y, m);
      else kxBarIncMonth(y, m);
      SetTopDate(FirstOfMonth(y, m));
      return;
    }
    default:
      break;
  }
  TCustomControl::WndProc(Message);
}
