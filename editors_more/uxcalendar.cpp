/*
 * Shows a month calendar in which a date, and in date-and-time mode a time too, is picked by
 * mouse, keys or buttons. Two dates carry the state: FFirstDate, the first day of the month on
 * show, and FSelectDate, the chosen date. Their setters ignore dates out of range, so the paging
 * and key code can pass on what it computed. CalculateLayout measures the font and sets the
 * rectangles that painting and hit testing share, so it has to run before either. The clock
 * follows the time editor, and the buttons add its time to a date. The drop-down month list
 * reports back through SetFirstDate, and the pop-up variant adds closing keys and the hide event.
 */
#include "editors_more/uxcalendar.h"

#include <algorithm>
#include <cmath>

#include "editors/uxdateutils.h"
#include "editors/uxformats.h"
#include "framework/uxclasses.h"
#include "platform/classes/typinfo.h"
#include "platform/controls/forms.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/strings.h"
#include "platform/win/winuser.h"

namespace {

constexpr TDateTime kLastAllowedDate = 2958465.0;  // 31 December 9999
constexpr TColor kTodayFrameColor = TColor(0x000080);  // RGB (128, 0, 0)
constexpr TColor kTeal = TColor(0x808000);              // RGB (0, 128, 128)
constexpr TColor kAqua = TColor(0xFFFF00);              // RGB (0, 255, 255)
constexpr TColor kRed = TColor(0x0000FF);

// Cuts towards zero rather than down, because a negative date-time counts its time backwards:
// -1.25 is day -1 at 06:00, and rounding down would give day -2.
TDateTime DatePart(TDateTime D) { return std::trunc(D); }

// Widens the parts to int so that callers can step a year or month past its range and test the
// result afterwards; a Word would wrap instead.
void DecodeYMD(TDateTime D, int& Y, int& M, int& Day) {
  Word WY, WM, WD;
  DecodeDate(D, WY, WM, WD);
  Y = WY;
  M = WM;
  Day = WD;
}

// A time added to a date "in the date's direction": dates before 1899 count
// their time backwards, as the date-time encoding does.
TDateTime AddTime(TDateTime Date, TDateTime Time) {
  // The time already in Date is dropped first, so the new time replaces it: 45000.75 with 0.25
  // gives 45000.25, and -2.75 with 0.25 gives -2.25.
  Date = DatePart(Date);
  return Date >= 0 ? Date + Time : Date - Time;
}

bool IsMultiByteCharset(TFontCharset C) {
  return C == DEFAULT_CHARSET || C == SHIFTJIS_CHARSET || C == HANGEUL_CHARSET || C == GB2312_CHARSET ||
         C == CHINESEBIG5_CHARSET;
}


// The right and bottom edges are outside, so of two rectangles that share an edge just one is hit.
// An empty rectangle contains no point, which is how LayoutHeader switches off the year text and
// the unused arrows.
bool In(const TRect& R, const TPoint& P) { return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom; }

TPoint MouseCursorPos() {
  POINT P{};
  GetCursorPos(&P);
  return TPoint{P.x, P.y};
}

}  // namespace

// Gives uxInvalidDate instead of raising an exception, and SetFirstDate ignores that value, so
// paging beyond year 9999 or below 100 simply does nothing. Year and month are tested before
// DaysInAMonth gets them; 29 February 2023 fails there because that month has 28 days.
TDateTime EncodeDateChecked(int Year, int Month, int Day) {
  if (Year < 100 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 ||
      Day > DaysInAMonth(Word(Year), Word(Month)))
    return uxInvalidDate;
  return EncodeDate(Word(Year), Word(Month), Word(Day));
}

// Takes one whole character, whatever its length in bytes: the first one, or the last one for a
// multi-byte font. For "Mon" that is "M" or "n".
AnsiString uxCalendarDayCaption(const AnsiString& Name, bool MultiByteFont) {
  if (Name.empty()) return Name;
  if (!MultiByteFont) return Name.substr(0, CharNext(Name, 0));
  std::size_t Start = 0;
  // Start trails P by one character, so it ends on the first byte of the last character and never
  // inside it.
  for (std::size_t P = 0; P < Name.size(); P = CharNext(Name, P)) Start = P;
  return Name.substr(Start);
}

// The null date counts as usable because an empty selection is allowed, so callers that need a
// real day must test for it themselves. The upper limit compares the date part alone, which lets a
// time on the last day through.
bool uxIsUsableDate(TDateTime Date) {
  if (Date == uxNullDate) return true;
  return Date >= uxGetFirstAllowedDate() && DatePart(Date) <= kLastAllowedDate;
}

// ---- the clock ----

TuxClock::TuxClock(TComponent* AOwner) : TuxControl(AOwner) {
  SetColor(clWindow);
  SetParentColor(false);
  SetBounds(0, 0, 100, 100);
}

// Keeps the time of day alone, as a fraction from 0 up to 1. Rounding down turns -1.25 into 0.75,
// so a time taken from a negative date must be made positive first, as ButtonClick does.
void TuxClock::SetTime(TDateTime Value) {
  Value = Value - std::floor(Value);
  if (Value == FTime) return;
  FTime = Value;
  Invalidate();
}

void TuxClock::SetMinuteDotColor(TColor Value) {
  if (FMinuteDotColor == Value) return;
  FMinuteDotColor = Value;
  Invalidate();
}

void TuxClock::Paint() {
  TuxCanvas* C = Canvas();
  const TRect R = ClientRect();
  C->FillRect(R, Color());
  const int CX = (R.right - R.left) / 2, CY = (R.bottom - R.top) / 2;
  const int RX = CX - 2, RY = CY - 2;
  // Angle 0 points to three o'clock, and because Y grows downwards a growing angle runs clockwise.
  // K is a share of the radius, with 0 for the centre; the two radii are separate, so a clock that
  // is not square becomes an ellipse.
  auto At = [&](double Angle, double K) {
    return TPoint{int(std::lround(CX + std::cos(Angle) * RX * K)), int(std::lround(CY + std::sin(Angle) * RY * K))};
  };
  // a bevelled dot at every fifth minute position
  for (int I = 0; I < 60; I += 5) {
    const TPoint P = At(I * 2 * M_PI / 60, 1.0);
    // The three fills shrink from 3 by 3 to 2 by 2 to a single pixel, leaving a dark edge at the
    // right and bottom, a light one at the left and top, and the middle colour on P itself.
    C->FillRect(TRect{P.x - 1, P.y - 1, P.x + 2, P.y + 2}, clBtnText);
    C->FillRect(TRect{P.x - 1, P.y - 1, P.x + 1, P.y + 1}, kAqua);
    C->FillRect(TRect{P.x, P.y, P.x + 1, P.y + 1}, kTeal);
  }
  Word H, M, S, MS;
  DecodeTime(FTime, H, M, S, MS);
  // Each hand is a four-cornered shape: a tail behind the centre, one side point, the tip and the
  // other side point. Back and Front scale with the radius, whereas HalfWidth is in pixels, so a
  // larger clock gets longer hands but not thicker ones.
  auto Hand = [&](double Angle, double Back, double Front, double HalfWidth) {
    const double PX = -std::sin(Angle), PY = std::cos(Angle);
    const TPoint Mid = At(Angle, 0);
    std::vector<TPoint> Pts{At(Angle + M_PI, Back),
                            {int(std::lround(Mid.x + PX * HalfWidth)), int(std::lround(Mid.y + PY * HalfWidth))},
                            At(Angle, Front),
                            {int(std::lround(Mid.x - PX * HalfWidth)), int(std::lround(Mid.y - PY * HalfWidth))}};
    C->Pen()->SetColor(kTeal);
    C->Brush()->SetColor(kTeal);
    C->Polygon(Pts);
  };
  // 43200 seconds make one turn, and the 10800 taken off are the three hours between twelve
  // o'clock and angle 0. At 15:00 the sum is 0 and the hand points right; at 06:00 it is 10800, a
  // quarter turn, and the hand points down.
  Hand(((H % 12) * 3600 + M * 60 + S - 10800) * 2 * M_PI / 43200, 0.15, 0.75, 4.5);
  // The same shift for the minute hand is 900 seconds, a quarter of an hour: at half past, 1800 -
  // 900 is a quarter turn of 3600, straight down.
  Hand((M * 60 + S - 900) * 2 * M_PI / 3600, 0.2, 0.85, 3.5);
  const TPoint Tip = At((S - 15) * 2 * M_PI / 60, 0.9);
  C->Pen()->SetColor(kRed);
  C->MoveTo(CX, CY);
  C->LineTo(Tip.x, Tip.y);
}

// ---- the month list ----

TMonthListBox::TMonthListBox(TuxCustomCalendar* ACalendar) : TuxCustomPopupWindow(ACalendar), FCalendar(ACalendar) {
  SetCaptureFocus(false);
  SetPopupBorderStyle(pwbNone);
  // The timer has no owner, so the destructor has to delete it.
  FTimer = NewObject<TuxTimer>(nullptr);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(200);
  FTimer->SetOnTimer(TNotifyEvent(this, &TMonthListBox::DoTimer));
}

TMonthListBox::~TMonthListBox() { delete FTimer; }

// Picks between the two forms of the list. True gives seven scrolling rows of month and year,
// chosen by releasing the mouse; false gives the twelve months of the shown year, chosen by a
// click. Sizes, texts and mouse handling all branch on this.
bool TMonthListBox::ShowYears() const { return !FCalendar->ArrowsForYear() || FCalendar->YearsInMonthList(); }

// Rows are offsets from the month that was on show when the list opened. With years, row 3 and a
// top offset of -3 give that month itself. Without years the offset leads back to January: for
// May, row 0 gives 0 + 1 - 5 = -4 months.
void TMonthListBox::GetItemDate(int Index, int& Year, int& Month) const {
  Year = FYear;
  Month = FMonth;
  const int Offset = ShowYears() ? FTopOffset + Index : Index + 1 - FMonth;
  uxAddMonths(Year, Month, Offset);
}

AnsiString TMonthListBox::ItemText(int Index) const {
  int Y, M;
  GetItemDate(Index, Y, M);
  // A list opened near the end of the range can have rows beyond it; they stay blank.
  if (Y < 100 || Y > 9999) return "";
  AnsiString S = FormatSettings().LongMonthNames[M - 1];
  if (ShowYears()) S += " " + IntToStr(Y);
  return S;
}

// The extra pixel on each side leaves room for the frame. The mouse handlers undo the same step
// with (Y - 1) / FItemHeight, so both must change together.
TRect TMonthListBox::ItemRect(int Index) const {
  return TRect{1, 1 + Index * FItemHeight, const_cast<TMonthListBox*>(this)->ClientWidth() - 1, 1 + (Index + 1) * FItemHeight};
}

// Takes month, font and colour from the calendar afresh at each opening. The row count and height
// are set before the window shows, because CalculateSize works from them.
void TMonthListBox::OpenList() {
  int D;
  DecodeYMD(FCalendar->FirstDate(), FYear, FMonth, D);
  FCount = ShowYears() ? 7 : 12;
  FTopOffset = -3;
  FHotItem = -1;
  FScrollDirection = 0;
  FClosing = false;
  Font()->Assign(FCalendar->Font());
  SetColor(FCalendar->Color());
  FItemHeight = FCalendar->HeaderHeight() - 2;
  SetOwnerParent(FCalendar);
  ShowPopup(nullptr);
  // In the scrolling form the user keeps the button down from the header click. Capturing the
  // mouse brings the moves outside the window here, which drive the scrolling, and also the
  // release, which makes the choice.
  if (IsVisible() && ShowYears() && HandleAllocated()) SetCapture(Handle());
}

void TMonthListBox::CalculateSize() {
  SetBounds(Left(), Top(), 6 * FCalendar->ColWidth() + 2, FCount * FItemHeight + 2);
}

void TMonthListBox::CalculatePosition(TPoint& P) {
  // centred between arrow 0 and the arrows right of the month text, and on
  // the header's middle
  const TRect A0 = FCalendar->ArrowRect(0), A1 = FCalendar->ArrowRect(1), H = FCalendar->HeaderRect();
  const int X = (A0.left + A1.right) / 2 - Width() / 2;
  // Centring the seven rows on the header puts row 3, the month on show, over the header text.
  const int Y = (H.top + H.bottom) / 2 - Height() / 2;
  P = FCalendar->ClientToScreen({X, Y});
  FOrigin = P;
}

void TMonthListBox::Paint() {
  TuxCanvas* C = UxCanvas();
  const TRect R = ClientRect();
  C->FillRect(R, FCalendar->Color());
  C->FrameRect(R, clWindowText);
  C->Font()->Assign(Font());
  for (int I = 0; I < FCount; ++I) {
    const TRect IR = ItemRect(I);
    const bool Hot = I == FHotItem;
    C->FillRect(IR, Hot ? clWindowText : FCalendar->Color());
    C->Font()->SetColor(Hot ? FCalendar->Color() : FCalendar->Font()->Color());
    C->Brush()->SetStyle(bsClear);
    C->DrawText(ItemText(I), IR, ctfHCenter | ctfVCenter | ctfSingleLine);
    C->Brush()->SetStyle(bsSolid);
  }
}

void TMonthListBox::SetHotItem(int Value) {
  if (FHotItem == Value) return;
  FHotItem = Value;
  Invalidate();
}

void TMonthListBox::StopScrolling() {
  FScrollDirection = 0;
  FTimer->SetEnabled(false);
}

// Looks one month past the row at the leading edge and refuses the step if that leaves years 100
// to 9999. With December 9999 in the last row, scrolling down gives January 10000 and the list
// stays put.
bool TMonthListBox::ScrollOne(int Direction) {
  int Y, M;
  GetItemDate(Direction < 0 ? 0 : FCount - 1, Y, M);
  uxAddMonths(Y, M, Direction);
  if (Y < 100 || Y > 9999) return false;
  FTopOffset += Direction;
  Invalidate();
  return true;
}

// The timer turns itself off once the end of the range is reached.
void TMonthListBox::DoTimer(TObject*) {
  if (FScrollDirection == 0 || !ScrollOne(FScrollDirection)) StopScrolling();
}

void TMonthListBox::MouseMove(TShiftState Shift, int X, int Y) {
  TuxCustomPopupWindow::MouseMove(Shift, X, Y);
  if (Y >= 0 && Y < ClientHeight()) {
    // On the top frame line Y is 0 and -1 divided by the row height rounds to 0, so that line
    // belongs to the first row. The bottom frame line gives FCount, which the range test turns
    // into no row.
    const int I = (Y - 1) / std::max(1, FItemHeight);
    SetHotItem(X >= 0 && X < ClientWidth() && I >= 0 && I < FCount ? I : -1);
    StopScrolling();
    return;
  }
  if (!ShowYears()) {
    SetHotItem(-1);
    return;
  }
  SetHotItem(-1);
  const int Direction = Y < 0 ? -1 : 1;
  const int Beyond = Y < 0 ? -Y : Y - ClientHeight();
  // The further the pointer is outside, the faster the list scrolls. With rows of 16 pixels, 20
  // pixels above the list is one full row away and gives 250 ms a step; 40 pixels gives 100 ms.
  const int Steps = Beyond / std::max(1, FItemHeight);
  const Cardinal Interval = Steps == 0 ? 500 : Steps == 1 ? 250 : Steps == 2 ? 100 : 50;
  // The timer is touched just when direction or speed changes, so that a pointer moving about
  // within one zone does not keep restarting its interval.
  if (FScrollDirection != Direction || FTimer->Interval() != Interval || !FTimer->Enabled()) {
    FScrollDirection = Direction;
    FTimer->SetInterval(Interval);
    FTimer->SetEnabled(true);
  }
}

void TMonthListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TuxCustomPopupWindow::MouseDown(Button, Shift, X, Y);
  // The scrolling form ignores the press, since its choice is made in MouseUp.
  if (ShowYears() || Button != mbLeft) return;
  // twelve-month mode: a click chooses the month of the shown year
  const int I = (Y - 1) / std::max(1, FItemHeight);
  if (X >= 0 && X < ClientWidth() && Y >= 0 && Y < ClientHeight() && I >= 0 && I < FCount) CloseAt(I);
}

void TMonthListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TuxCustomPopupWindow::MouseUp(Button, Shift, X, Y);
  if (ShowYears()) CloseList();
}

void TMonthListBox::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE) {
    // With no hot row, CloseList closes without changing the month.
    FHotItem = -1;
    CloseList();
    Key = 0;
    return;
  }
  TuxCustomPopupWindow::KeyDown(Key, Shift);
}

void TMonthListBox::CloseAt(int Item) {
  FHotItem = Item;
  int Y, M;
  // The date is worked out before the list closes. The hot row is then cleared so that the month
  // is set once, by the call below and not by CloseList.
  GetItemDate(Item, Y, M);
  FHotItem = -1;
  CloseList();
  FCalendar->SetFirstDate(EncodeDateChecked(Y, M, 1));
}

// Stopping the timer here covers closings that do not come through CloseList, so the list cannot
// go on scrolling while hidden.
void TMonthListBox::ClosePopup() {
  StopScrolling();
  TuxCustomPopupWindow::ClosePopup();
}

void TMonthListBox::CloseList() {
  // Releasing the capture and closing the window can lead back into this method; the flag makes
  // such a nested call do nothing.
  if (FClosing) return;
  FClosing = true;
  // The choice below uses this copy, whatever happens to FHotItem while the window closes.
  const int Hot = FHotItem;
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  StopScrolling();
  ClosePopup();
  if (ShowYears() && Hot >= 0 && Hot < FCount) {
    int Y, M;
    GetItemDate(Hot, Y, M);
    FCalendar->SetFirstDate(EncodeDateChecked(Y, M, 1));
  }
  FHotItem = -1;
  FClosing = false;
}

// ---- the calendar ----

TuxCustomCalendar::TuxCustomCalendar(TComponent* AOwner) : TuxControl(AOwner) {
  // Double clicks are needed in date-and-time mode, where DblClick accepts the day.
  FControlStyle << csDoubleClicks;
  FControlStyle >> csParentBackground;
  SetParentColor(false);
  SetColor(clWindow);
  SetTabStop(true);
  FSelectDate = ::Date();
  int Y, M, D;
  DecodeYMD(FSelectDate, Y, M, D);
  FFirstDate = EncodeDate(Word(Y), Word(M), 1);
  // The second argument becomes the button's Tag, and ButtonClick picks the action by it: 0
  // clears, 1 takes the current moment, 2 today, 3 confirms. The numbers must agree in both
  // places.
  FTodayButton = MakeButton("Today", 2);
  FNowButton = MakeButton("Now", 1);
  FClearButton = MakeButton("Clear", 0);
  FOKButton = MakeButton("OK", 3);
  FOKButton->SetDefault(true);
  if (TClass C = GetClass("TuxTimeEdit")) {
    // the time editor is a registered editor kind of its own; without its
    // factory the calendar works with the clock alone
    try {
      FTimeEdit = uxCreateEditEx(C, this, false);
    } catch (const Exception&) {
      FTimeEdit = nullptr;
    }
  }
  if (FTimeEdit) {
    FTimeEdit->SetParent(this);
    FTimeEdit->SetVisible(false);
    if (TuxLookAndFeel* L = FTimeEdit->GetStyle()->GetLookAndFeel()) L->SetMasterLookAndFeel(LookAndFeel());
    TuxCustomEditProperties* P = FTimeEdit->Properties();
    // The editor class is known by name alone, so the property is looked up first and set just
    // when it exists.
    if (GetPropInfo(P, "Circular")) SetOrdProp(P, "Circular", 1);
    P->OnEditValueChanged = TNotifyEvent(this, &TuxCustomCalendar::TimeEditChanged);
    // the clock also follows the time while it is being typed or stepped
    P->OnChange = TNotifyEvent(this, &TuxCustomCalendar::TimeEditChanged);
  }
  FClock = NewObject<TuxClock>(this);
  FClock->SetParent(this);
  FClock->SetVisible(false);
  FClock->SetTabStop(false);
  // Like the list's timer this one has no owner and is deleted in the destructor.
  FArrowTimer = NewObject<TuxTimer>(nullptr);
  FArrowTimer->SetEnabled(false);
  FArrowTimer->SetInterval(200);
  FArrowTimer->SetOnTimer(TNotifyEvent(this, &TuxCustomCalendar::ArrowTimerTimer));
  FMonthListBox = NewObject<TMonthListBox>(this);
  SetBounds(0, 0, 200, 180);
}

TuxCustomCalendar::~TuxCustomCalendar() {
  EndMouseTracking(this);
  delete FArrowTimer;
  FArrowTimer = nullptr;
  if (FMonthListBox) FMonthListBox->Free();
  // HidePopup and IsMonthListShown test this pointer, so clearing it keeps them from using the
  // freed list during the rest of the destruction.
  FMonthListBox = nullptr;
}

// Buttons start hidden and without a position; PlaceChildren shows and places those the settings
// call for. The look follows the calendar's own through the master setting.
TuxButton* TuxCustomCalendar::MakeButton(const char* Caption, int Tag) {
  auto* B = NewObject<TuxButton>(this);
  B->SetUseSystemPaint(false);
  B->SetCaption(uxTranslateString(Caption));
  B->SetTag(Tag);
  B->SetVisible(false);
  B->LookAndFeel()->SetMasterLookAndFeel(LookAndFeel());
  B->OnClick = TNotifyEvent(this, &TuxCustomCalendar::ButtonClick);
  B->SetParent(this);
  return B;
}

// -- settings --

void TuxCustomCalendar::SetArrowsForYear(bool Value) {
  // An unchanged value returns early here and in the setters below, because a layout measures
  // text, resizes the control and repaints it.
  if (FArrowsForYear == Value) return;
  FArrowsForYear = Value;
  CalculateLayout();
}

void TuxCustomCalendar::SetCalendarButtons(TCalendarButtons Value) {
  if (FCalendarButtons == Value) return;
  FCalendarButtons = Value;
  CalculateLayout();
}

void TuxCustomCalendar::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  CalculateLayout();
}

void TuxCustomCalendar::SetKind(TuxCalendarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  CalculateLayout();
}

void TuxCustomCalendar::SetWeekNumbers(bool Value) {
  if (FWeekNumbers == Value) return;
  FWeekNumbers = Value;
  CalculateLayout();
}

bool TuxCustomCalendar::IsMonthListShown() const { return FMonthListBox && FMonthListBox->IsVisible(); }

// The settings alone do not decide: Now also needs date-and-time mode, and OK depends on that mode
// only, whatever FCalendarButtons holds.
bool TuxCustomCalendar::IsButtonShown(TCalendarButton B) const {
  switch (B) {
    case btnToday: return FCalendarButtons.Contains(btnToday);
    case btnNow: return FCalendarButtons.Contains(btnNow) && FKind == ckDateTime;
    case btnClear: return FCalendarButtons.Contains(btnClear);
    case btnOk: return FKind == ckDateTime;
  }
  return false;
}

// A font size can be negative, while the distances derived from it must not be.
int TuxCustomCalendar::FontSize() const { return std::abs(Font()->Size()); }

// Zero in date mode makes the Today button give a plain date without a time.
TDateTime TuxCustomCalendar::ClockTime() const { return FKind == ckDateTime ? FClock->Time() : 0; }

// -- layout --

int TuxCustomCalendar::GetButtonsOffset() { return FontSize() / 2; }

void TuxCustomCalendar::GetClockAreaOffset(int& X, int& Y) {
  X = MulDiv(FontSize(), 3, 4);
  Y = X;
}

// Besides the outer size this sets FClockSize, which PlaceChildren uses, so it has to run first.
// Height is always that of six weeks, so the control does not jump from month to month. With
// digits 8 pixels wide, columns are 24 and sides 16, and the width without week numbers is 2 * 16
// + 7 * 24 = 200.
void TuxCustomCalendar::GetSize(int& AWidth, int& AHeight) {
  int H = FDaysOfWeekHeight + 6 * FRowHeight + FHeaderHeight + 1;
  if (FKind == ckDateTime || IsButtonShown(btnToday) || IsButtonShown(btnClear)) H += FFooterHeight;
  int CX, CY;
  GetClockAreaOffset(CX, CY);
  if (FKind == ckDateTime)
    H += CY + FHeaderHeight + GetButtonsOffset();
  else
    H += 1;
  H += FTopOffset;
  int W = (FWeekNumbers ? FWeekNumberWidth + 5 : 0) + 2 * FSideWidth + 7 * FColWidth;
  if (FKind == ckDateTime) {
    const int M = (FFooterHeight - FButtonsHeight - 1) / 2;
    const int TW = TimeEditWidth(), TH = FTimeEdit ? FTimeEdit->Height() : 0;
    // The clock gets the height left over by header, footer and time editor, less three margins:
    // above the clock, between clock and editor, and below the editor. It cannot fall below zero
    // on a small font.
    FClockSize = std::max(0, H - FHeaderHeight - CY - FFooterHeight - TH - 3 * M);
    W += 2 * CX + FColWidth + 2 * M + std::max(FClockSize, TW);
  }
  AWidth = W;
  AHeight = H;
}

bool TuxCustomCalendar::CanResize(int& NewWidth, int& NewHeight) {
  // The control has no free size: once the columns have been measured, a requested size is
  // replaced by the computed one.
  if (FColWidth > 0) GetSize(NewWidth, NewHeight);
  return TuxControl::CanResize(NewWidth, NewHeight);
}

// The order matters: measure the font, compute the size, apply it, then place the children, which
// read the new width and height. Without a window handle it does nothing, and CreateWnd makes up
// for that. FCalculating stops the resizing from starting another layout inside this one.
void TuxCustomCalendar::CalculateLayout() {
  if (!HandleAllocated() || FCalculating) return;
  FCalculating = true;
  const bool DateTime = FKind == ckDateTime;
  // tab stops: the children only in date-and-time mode
  if (FTimeEdit) {
    FTimeEdit->SetTabOrder(0);
    FTimeEdit->SetTabStop(DateTime);
  }
  FTodayButton->SetTabOrder(1);
  FNowButton->SetTabOrder(2);
  FClearButton->SetTabOrder(3);
  FOKButton->SetTabOrder(4);
  for (TuxButton* B : {FTodayButton, FNowButton, FClearButton, FOKButton}) B->SetTabStop(DateTime);
  // The arrow keys are asked for in date mode alone, where the calendar moves the selection with
  // them and no child is a tab stop.
  TuxWantedKeys Keys = WantedKeys();
  if (DateTime)
    Keys >> wkArrows;
  else
    Keys << wkArrows;
  SetWantedKeys(Keys);

  TuxCanvas* C = GetActiveCanvas();
  C->Font()->Assign(Font());
  // Week numbers are drawn at two thirds of the font size, and PaintDays repeats this reduction.
  // Two digits are enough for a week of the year.
  C->Font()->SetSize(Font()->Size() * 2 / 3);
  FWeekNumberWidth = C->TextWidth("99");
  C->Font()->Assign(Font());
  const int ZeroW = C->TextWidth("0"), ZeroH = C->TextHeight("0"), WgH = C->TextHeight("Wg");
  FColWidth = 3 * ZeroW;
  FSideWidth = 2 * ZeroW;
  FRowHeight = ZeroH + 2;
  const bool Office11 = GetPainter()->GetPainterStyle() == psOffice11;
  FHeaderHeight = ZeroH + 5 - (Office11 && !DateTime ? 1 : 0);
  FDaysOfWeekHeight = FRowHeight + 1;
  FTopOffset = Office11 && !DateTime ? 2 : 0;
  int Widest = 0;
  const std::pair<TuxButton*, TCalendarButton> Buttons[] = {
      {FTodayButton, btnToday}, {FNowButton, btnNow}, {FClearButton, btnClear}, {FOKButton, btnOk}};
  // Buttons share one width, taken from the widest caption among those shown; a hidden one does
  // not widen the rest.
  for (const auto& [B, K] : Buttons)
    if (IsButtonShown(K)) Widest = std::max(Widest, C->TextWidth(B->Caption()));
  FButtonWidth = Widest + FColWidth;
  FButtonsOffset = FontSize() / 2;
  FButtonsHeight = MulDiv(WgH, 20, 13) + 1;
  if (DateTime) {
    const int S = MulDiv(FontSize(), 5, 4);
    // The added 1 for an odd S keeps the space around the buttons even, so it halves without a
    // remainder: S = 11 gives (11 + 1 + 1 - 1) / 2 = 6 pixels of margin, S = 10 gives 5.
    FFooterHeight = S + 1 + (S % 2 ? 1 : 0) + FButtonsHeight;
  } else {
    FFooterHeight = MulDiv(FontSize(), 3, 4) + MulDiv(WgH, 20, 13) + FButtonsOffset;
  }
  int W, H;
  GetSize(W, H);
  // The width of the month part alone. In date-and-time mode the control is wider by the clock
  // column, which the header and its lines must not cover.
  FCalendarWidth = (FWeekNumbers ? FWeekNumberWidth + 5 : 0) + 2 * FSideWidth + 7 * FColWidth;
  SetBounds(Left(), Top(), W, H);
  PlaceChildren();
  // In date-and-time mode the header starts one header height lower, below the line with the
  // chosen date and time.
  LayoutHeader(FTopOffset + (DateTime ? FHeaderHeight : 0));
  FCalculating = false;
  Invalidate();
}

void TuxCustomCalendar::PlaceChildren() {
  const bool DateTime = FKind == ckDateTime;
  const int W = Width(), H = Height();
  std::vector<TuxButton*> Shown;
  const std::pair<TuxButton*, TCalendarButton> Buttons[] = {
      {FTodayButton, btnToday}, {FNowButton, btnNow}, {FClearButton, btnClear}, {FOKButton, btnOk}};
  for (const auto& [B, K] : Buttons) {
    B->SetVisible(IsButtonShown(K));
    if (IsButtonShown(K)) Shown.push_back(B);
  }
  FClock->SetVisible(DateTime);
  if (FTimeEdit) FTimeEdit->SetVisible(DateTime);
  if (DateTime) {
    const int S = MulDiv(FontSize(), 5, 4);
    const int BW = FButtonWidth + 1;
    const int Top = H - FFooterHeight + 1 + (FFooterHeight - FButtonsHeight - 1) / 2;
    const int OkLeft = W - S - 1 - BW;
    FOKButton->SetBounds(OkLeft, Top, BW, FButtonsHeight);
    // Relies on the OK button being last in the table above and always shown in this mode, so that
    // the entries before it are the others.
    const int Others = int(Shown.size()) - 1;
    if (Others == 1) {
      Shown[0]->SetBounds(OkLeft - S - 1 - BW, Top, BW, FButtonsHeight);
    } else {
      // Several buttons line up from the left edge, while a single one stands next to OK. With S =
      // 10 and BW = 60 the second starts at 10 + 71 = 81.
      for (int I = 0; I < Others; ++I) Shown[std::size_t(I)]->SetBounds(S + I * (BW + S + 1), Top, BW, FButtonsHeight);
    }
    int CX, CY;
    GetClockAreaOffset(CX, CY);
    const int M = (FFooterHeight - FButtonsHeight - 1) / 2;
    // The clock column is built from the right and bottom edges, with the margins that GetSize
    // reserved, so the two calculations must stay in step.
    const int ColRight = W - CX, ColTop = FTopOffset + FHeaderHeight + CY;
    const int ColBottom = H - FFooterHeight;
    int TW = 0, TH = 0;
    if (FTimeEdit) {
      TuxCanvas* C = GetActiveCanvas();
      C->Font()->Assign(Font());
      TW = TimeEditWidth() + C->TextWidth("0");
      TH = FTimeEdit->Height();
      FTimeEdit->SetBounds(ColRight - M - TW, ColBottom - M - TH, TW, TH);
    }
    // The editor was widened by one digit above; taking the digit off again gives the column width
    // that GetSize counted.
    const int ColWidth = 2 * M + std::max(FClockSize, TW - (FTimeEdit ? GetActiveCanvas()->TextWidth("0") : 0));
    const int ColLeft = ColRight - ColWidth;
    FClock->SetBounds(ColLeft + (ColWidth - FClockSize) / 2, ColTop + M, FClockSize, FClockSize);
    FDateTimeTextRect = TRect{0, FTopOffset, W, FTopOffset + FHeaderHeight};
  } else {
    FDateTimeTextRect = TRect{};
    const int FooterTop = H - FFooterHeight;
    const int Top = FooterTop + (FFooterHeight - FButtonsHeight) / 2;
    // In date mode Today and Clear are the two possible buttons. One is centred; two are centred
    // on the thirds of the width: with W = 200 and buttons of 60 they start at 66 - 30 = 36 and
    // 133 - 30 = 103.
    if (Shown.size() == 1) {
      Shown[0]->SetBounds((W - FButtonWidth) / 2, Top, FButtonWidth, FButtonsHeight);
    } else if (Shown.size() == 2) {
      Shown[0]->SetBounds(W / 3 - FButtonWidth / 2, Top, FButtonWidth, FButtonsHeight);
      Shown[1]->SetBounds(2 * W / 3 - FButtonWidth / 2, Top, FButtonWidth, FButtonsHeight);
    }
  }
}

// Arrows 0 and 1 page the month, 2 and 3 the year. Without year arrows the second pair and the
// year text become empty rectangles, and the single text shows both month and year.
void TuxCustomCalendar::LayoutHeader(int Top) {
  const int W = FCalendarWidth;
  const int Inset = FKind == ckDateTime || !FFlat ? 1 : 0;
  FHeaderRect = TRect{0, Top, W, Top + FHeaderHeight};
  const int AW = FColWidth - 2, ATop = Top + Inset, ABottom = Top + FHeaderHeight - 1;
  FArrowRects[0] = TRect{Inset, ATop, Inset + AW, ABottom};
  const TRect Last{W - Inset - AW, ATop, W - Inset, ABottom};
  if (!FArrowsForYear) {
    FLastArrowIndex = 1;
    FArrowRects[1] = Last;
    FArrowRects[2] = FArrowRects[3] = TRect{};
    FMonthTextRect = TRect{FArrowRects[0].right, Top, FArrowRects[1].left, Top + FHeaderHeight};
    FYearTextRect = TRect{};
    return;
  }
  FLastArrowIndex = 3;
  TuxCanvas* C = GetActiveCanvas();
  C->Font()->Assign(Font());
  int B = 0;
  // Measuring the widest month name keeps the arrows in place when the month changes, so repeated
  // clicks hit the same arrow.
  for (const AnsiString& N : FormatSettings().LongMonthNames) B = std::max(B, C->TextWidth(N));
  const int Cw = C->TextWidth("9999");
  // What is left after both texts and the four arrows, each FColWidth - 2 wide, is shared in
  // proportion to the texts. With W = 200, B = 60, Cw = 32, columns of 24 and an inset of 1, Free
  // is 18, the month gets 60 * 18 / 92 = 11, and arrow 1 starts at 23 + 60 + 11 = 94.
  const int Free = W - 2 * Inset - B - Cw - 4 * FColWidth + 8;
  const int Left1 = FArrowRects[0].right + B + (B + Cw > 0 ? B * Free / (B + Cw) : 0);
  FArrowRects[1] = TRect{Left1, ATop, Left1 + AW, ABottom};
  FArrowRects[2] = TRect{FArrowRects[1].right, ATop, FArrowRects[1].right + AW, ABottom};
  FArrowRects[3] = Last;
  FMonthTextRect = TRect{FArrowRects[0].right, Top, FArrowRects[1].left, Top + FHeaderHeight};
  FYearTextRect = TRect{FArrowRects[2].right, Top, FArrowRects[3].left, Top + FHeaderHeight};
}

// The one source for the day grid, used for painting, hit testing and repainting alike. It hangs
// from FHeaderRect, so it is valid after LayoutHeader. With sides of 16 and columns of 24, column
// 2 runs from 64 to 88.
TRect TuxCustomCalendar::DayCellRect(int Row, int Col) const {
  const int X0 = (FWeekNumbers ? FWeekNumberWidth + 5 : 0) + FSideWidth;
  const int Y0 = FHeaderRect.bottom + 1 + FDaysOfWeekHeight;
  return TRect{X0 + Col * FColWidth, Y0 + Row * FRowHeight, X0 + (Col + 1) * FColWidth, Y0 + (Row + 1) * FRowHeight};
}

void TuxCustomCalendar::CreateWnd() {
  TuxControl::CreateWnd();
  // The first layout that takes effect, since settings made before the window existed changed just
  // their fields.
  CalculateLayout();
}

void TuxCustomCalendar::FontChanged() {
  TuxControl::FontChanged();
  CalculateLayout();
}

void TuxCustomCalendar::LookAndFeelChanged(TuxLookAndFeel* Sender, TuxLookAndFeelValues Changed) {
  TuxControl::LookAndFeelChanged(Sender, Changed);
  CalculateLayout();
}

// -- dates --

TDateTime TuxCustomCalendar::GetLastDate() {
  int Y, M, D;
  DecodeYMD(FFirstDate, Y, M, D);
  return EncodeDate(Word(Y), Word(M), DaysInAMonth(Word(Y), Word(M)));
}

TDateTime TuxCustomCalendar::GetFirstVisibleDate() {
  // The index is the place of the first of the month in its week, so going back that many days
  // reaches the start of the week. The 42 cells suffice in each case: at most 7 leading days and
  // 31 of the month.
  const int Index = uxGetDayOfWeekIndex(FFirstDate);
  TDateTime D = FFirstDate - Index;
  // a month that starts on the first day of the week shows the week before
  if (Index == 0 && D - 7 >= uxGetFirstAllowedDate()) D -= 7;
  return D;
}

TDateTime TuxCustomCalendar::GetLastVisibleDate() { return GetFirstVisibleDate() + 41; }

TDateTime TuxCustomCalendar::CellDate(int Row, int Col) const {
  return const_cast<TuxCustomCalendar*>(this)->GetFirstVisibleDate() + 7 * Row + Col;
}

TDateTime TuxCustomCalendar::GetDateAtPoint(const TPoint& P) {
  const TRect First = DayCellRect(0, 0), Last = DayCellRect(5, 6);
  // The bounds are tested before dividing, because a point just left of the grid would otherwise
  // round to column 0. The null date tells the callers that no day is there.
  if (P.x < First.left || P.x >= Last.right || P.y < First.top || P.y >= Last.bottom) return uxNullDate;
  const TDateTime D = CellDate((P.y - First.top) / FRowHeight, (P.x - First.left) / FColWidth);
  return uxIsUsableDate(D) ? D : uxNullDate;
}

int TuxCustomCalendar::GetArrowAtPoint(const TPoint& P) const {
  for (int I = 0; I <= FLastArrowIndex; ++I)
    if (In(FArrowRects[std::size_t(I)], P)) return I;
  return -1;
}

// Accepts any day and keeps the first of its month. Null, invalid and out-of-range dates leave the
// view as it is, and the arrows, the keys and the month list count on that.
void TuxCustomCalendar::SetFirstDate(TDateTime Value) {
  if (Value == uxNullDate || Value == uxInvalidDate || !uxIsUsableDate(Value)) return;
  int Y, M, D;
  DecodeYMD(Value, Y, M, D);
  Value = EncodeDate(Word(Y), Word(M), 1);
  if (Value == FFirstDate) return;
  FFirstDate = Value;
  Invalidate();
}

void TuxCustomCalendar::SetSelectDate(TDateTime Value) { SetSelectDateEx(true, Value); }

// With MoveMonth false the view stays even if the day belongs to a neighbouring month, so the
// cells do not shift under a pressed mouse button.
void TuxCustomCalendar::SetSelectDateEx(bool MoveMonth, TDateTime Value) {
  if (Value == FSelectDate || Value == uxInvalidDate || !uxIsUsableDate(Value)) return;
  FSelectDate = Value;
  if (MoveMonth && Value != uxNullDate) SetFirstDate(DatePart(Value));
  // In date-and-time mode the chosen date also appears in the text above the header, so repainting
  // the day rows is not enough.
  if (MoveMonth || FKind == ckDateTime)
    Invalidate();
  else
    InvalidateDays();
}

void TuxCustomCalendar::InvalidateDays() {
  if (!HandleAllocated()) return;
  TRect R = DayCellRect(0, 0);
  // Starts at the left edge so that the week numbers are repainted along with the days.
  R.left = 0;
  R.right = Width();
  R.bottom = DayCellRect(5, 0).bottom;
  InvalidateRect(R, false);
}

void TuxCustomCalendar::PressArrow(int Index) {
  int Y, M, D;
  DecodeYMD(FFirstDate, Y, M, D);
  switch (Index) {
    case 0: uxDecMonth(Y, M); break;
    case 1: uxIncMonth(Y, M); break;
    // The year may step out of range here; EncodeDateChecked then gives the invalid date and the
    // view does not move.
    case 2: --Y; break;
    case 3: ++Y; break;
    default: return;
  }
  SetFirstDate(EncodeDateChecked(Y, M, 1));
}

// Ends whatever is still in progress, arrow repeat and month list included. It does not close a
// window itself; TuxPopupCalendar passes the reason on for that.
void TuxCustomCalendar::HidePopup(TObject*, int) {
  FArrowTimer->SetEnabled(false);
  FPressedArrow = -1;
  if (FMonthListBox) {
    FMonthListBox->Timer()->SetEnabled(false);
    if (IsMonthListShown()) FMonthListBox->CloseList();
  }
}

void TuxCustomCalendar::ButtonClick(TObject* Sender) {
  auto* B = dynamic_cast<TComponent*>(Sender);
  if (!B) return;
  TDateTime D;
  switch (B->Tag()) {
    case 0: D = uxNullDate; break;
    case 1: D = ::Now(); break;
    case 2: D = AddTime(::Date(), ClockTime()); break;
    // An empty selection stays empty when confirmed, because a time without a date has nothing to
    // be added to.
    case 3: D = FSelectDate == uxNullDate ? uxNullDate : AddTime(FSelectDate, ClockTime()); break;
    default: return;
  }
  if (D != uxNullDate) {
    // The absolute value serves dates before the epoch: -2.25 has the remainder -0.25, which
    // stands for 06:00, or 0.25.
    const TDateTime T = std::fabs(D - DatePart(D));
    FClock->SetTime(T);
    SetTimeEditTime(T);
  }
  // The selection is set before the event so that a handler reads the new date. The event comes
  // before HidePopup here, the reverse of the order in MouseUp and DblClick.
  SetSelectDate(D);
  if (OnDateTimeChanged) OnDateTimeChanged(this);
  HidePopup(this, uxcrAccept);
}

void TuxCustomCalendar::SetTimeEditTime(TDateTime T) {
  if (FTimeEdit) FTimeEdit->SetEditValue(Variant(T));
}

// Reads the text as typed, so the clock can follow each keystroke. An empty or unreadable time
// counts as midnight, and without an editor the clock's own time is used.
TDateTime TuxCustomCalendar::TimeEditTime() {
  if (!FTimeEdit) return FClock->Time();
  try {
    Variant V;
    FTimeEdit->GetEditingValue(V);  // the typed time, not yet validated
    if (VarIsNull(V) || VarIsEmpty(V)) return 0;
    const double D = V.AsDouble();
    return D - std::floor(D);
  } catch (const Exception&) {
    return 0;
  }
}

int TuxCustomCalendar::TimeEditWidth() {
  if (!FTimeEdit) return 0;
  // the editor's own width, before the layout widens it by a digit; taking
  // the widened width again would grow the calendar at every layout
  if (FTimeEditWidth < 0) FTimeEditWidth = FTimeEdit->Width();
  return FTimeEditWidth;
}

// Passes the typed time to the clock, from which the OK button later takes it, and repaints just
// the text line that shows it.
void TuxCustomCalendar::TimeEditChanged(TObject*) {
  FClock->SetTime(TimeEditTime());
  if (HandleAllocated()) InvalidateRect(FDateTimeTextRect, false);
}

// -- hot part --

void TuxCustomCalendar::SetHotPart(int Value) {
  if (FHotPart == Value) return;
  const int Old = FHotPart;
  FHotPart = Value;
  if (HandleAllocated()) {
    for (int P : {Old, Value}) {
      if (P == 1) InvalidateRect(FMonthTextRect, false);
      if (P == 2) InvalidateRect(FYearTextRect, false);
    }
  }
  // The cursor is remembered on leaving state 0 and put back on returning to it. Going straight
  // from month to year keeps the remembered one.
  if (Old == 0 && Value != 0) {
    FPrevCursor = Screen->Cursor();
  } else if (Value == 0) {
    Screen->SetCursor(FPrevCursor);
  }
}

void TuxCustomCalendar::UpdateHotPart() {
  // While the list is open or a mouse button holds the capture, the highlight stays as it is.
  if (IsMonthListShown() || GetCapture() != nullptr) return;
  const TPoint P = ScreenToClient(MouseCursorPos());
  if (In(FMonthTextRect, P))
    SetHotPart(1);
  else if (In(FYearTextRect, P))
    SetHotPart(2);
  else
    SetHotPart(0);
}

void TuxCustomCalendar::MouseEnter(TControl* Control) {
  TuxControl::MouseEnter(Control);
  UpdateHotPart();
  // Tracking is what notices the pointer leaving; it ends in MouseLeave, which clears the
  // highlight.
  BeginMouseTracking(this, ClientRect(), this);
}

void TuxCustomCalendar::MouseLeave(TControl* Control) {
  TuxControl::MouseLeave(Control);
  MouseLeave();
}

void TuxCustomCalendar::MouseLeave() {
  EndMouseTracking(this);
  SetHotPart(0);
}

// -- mouse --

void TuxCustomCalendar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TuxControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const TPoint P{X, Y};
  const TDateTime D = GetDateAtPoint(P);
  if (D != uxNullDate) {
    // The month on show stays until the button is released, so the user can drag over the days.
    SetSelectDateEx(false, D);
    return;
  }
  const int A = GetArrowAtPoint(P);
  if (A >= 0) {
    FPressedArrow = A;
    PressArrow(A);
    // The first step happens at once and the timer adds the repeats. A running timer also tells
    // MouseMove and MouseUp that this press began on an arrow.
    FArrowTimer->SetEnabled(true);
    return;
  }
  if (In(FMonthTextRect, P)) {
    // The highlight is cleared first because UpdateHotPart does nothing while the list is open.
    SetHotPart(0);
    FMonthListBox->OpenList();
  }
}

void TuxCustomCalendar::ArrowTimerTimer(TObject*) {
  // Repeats the arrow that is under the pointer now, which need not be the one pressed. Off the
  // arrows the paging pauses, and it resumes when the pointer comes back.
  const int A = GetArrowAtPoint(ScreenToClient(MouseCursorPos()));
  if (A >= 0) PressArrow(A);
}

void TuxCustomCalendar::MouseMove(TShiftState Shift, int X, int Y) {
  TuxControl::MouseMove(Shift, X, Y);
  UpdateHotPart();
  if (FHotPart != 0) BeginMouseTracking(this, ClientRect(), this);
  // Dragging with the left button selects the day under the pointer, unless the press began on an
  // arrow.
  if (Shift.Contains(ssLeft) && !FArrowTimer->Enabled()) {
    const TDateTime D = GetDateAtPoint({X, Y});
    if (D != uxNullDate) SetSelectDateEx(false, D);
  }
}

void TuxCustomCalendar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TuxControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // Releasing an arrow ends the repeat and must return here, or date mode would take the release
  // as an accepted choice.
  if (FArrowTimer->Enabled()) {
    FArrowTimer->SetEnabled(false);
    FPressedArrow = -1;
    return;
  }
  const TPoint P{X, Y};
  if (FKind == ckDate) {
    // In date mode a release inside the calendar accepts and closes, except on the header texts,
    // which serve the month list and the highlight. The event follows only when the pointer is
    // over a day.
    if (In(ClientRect(), P) && !In(FMonthTextRect, P) && !In(FYearTextRect, P)) {
      const bool OverDay = GetDateAtPoint(P) != uxNullDate;
      HidePopup(this, uxcrAccept);
      if (OverDay && OnDateTimeChanged) OnDateTimeChanged(this);
    }
  } else if (FSelectDate != uxNullDate) {
    // Now that the button is up, the view can move to the month of the chosen day, the step that
    // MouseDown put off.
    SetFirstDate(DatePart(FSelectDate));
  }
}

void TuxCustomCalendar::DblClick() {
  TuxControl::DblClick();
  // In date mode the first click has accepted the day already, so a double click has a meaning
  // just in the other mode.
  if (FKind != ckDateTime) return;
  const TDateTime D = GetDateAtPoint(ScreenToClient(MouseCursorPos()));
  if (D == uxNullDate) return;
  SetSelectDateEx(true, D);
  HidePopup(this, uxcrAccept);
  if (OnDateTimeChanged) OnDateTimeChanged(this);
}

bool TuxCustomCalendar::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TuxControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (IsMonthListShown()) return false;
  const TPoint P = ScreenToClient(MousePos);
  // towards the user (a negative delta) pages forwards
  if (In(FMonthTextRect, P)) {
    PressArrow(WheelDelta < 0 ? 1 : 0);
    return true;
  }
  if (In(FYearTextRect, P)) {
    PressArrow(WheelDelta < 0 ? 3 : 2);
    return true;
  }
  return false;
}

// -- keys --

void TuxCustomCalendar::KeyDown(Word& Key, TShiftState Shift) {
  TuxControl::KeyDown(Key, Shift);
  // A key set to zero was used up by the inherited handler.
  if (Key != 0) ProcessKeyDown(Key, Shift);
}

void TuxCustomCalendar::ProcessKeyDown(Word& Key, TShiftState Shift) {
  // Moves start from today when nothing is selected. The time is dropped; in date-and-time mode it
  // is kept by the clock and added again by the OK button.
  const TDateTime Base = DatePart(FSelectDate == uxNullDate ? ::Date() : FSelectDate);
  const bool AltOnly = Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl) && !Shift.Contains(ssShift);
  const bool Ctrl = Shift.Contains(ssCtrl);
  int Y, M, D;
  DecodeYMD(Base, Y, M, D);
  TDateTime New = uxInvalidDate;
  switch (Key) {
    case VK_LEFT: New = Base - 1; break;
    case VK_RIGHT: New = Base + 1; break;
    case VK_UP:
      // Alt with Up or Down does not move the selection, since the pop-up variant closes on it.
      if (!AltOnly) New = Base - 7;
      break;
    case VK_DOWN:
      if (!AltOnly) New = Base + 7;
      break;
    case VK_PRIOR:
    case VK_NEXT:
      uxAddMonths(Y, M, Key == VK_PRIOR ? -1 : 1);
      // The day is limited to the length of the new month: Page Up on 31 March 2023 gives 28
      // February.
      if (Y >= 100 && Y <= 9999) New = EncodeDateChecked(Y, M, std::min(D, int(DaysInAMonth(Word(Y), Word(M)))));
      break;
    case VK_HOME:
      // Ctrl widens the key from the week to the month. Without it the index in the week is the
      // distance to its first day: at index 3, Home goes back 3 days and End goes forward 6 - 3 =
      // 3.
      New = Ctrl ? EncodeDateChecked(Y, M, 1) : Base - uxGetDayOfWeekIndex(Base);
      break;
    case VK_END:
      New = Ctrl ? EncodeDateChecked(Y, M, DaysInAMonth(Word(Y), Word(M))) : Base + 6 - uxGetDayOfWeekIndex(Base);
      break;
    default: return;
  }
  // Moves past the allowed range are dropped by the setter, so the day steps above need no test of
  // their own.
  if (New != uxInvalidDate) SetSelectDate(New);
}

// -- painting --

void TuxCustomCalendar::Paint() {
  TuxCanvas* C = Canvas();
  C->FillRect(ClientRect(), Color());
  C->Font()->Assign(Font());
  if (FKind == ckDateTime && FSelectDate != uxNullDate) {
    // Uses the typed time rather than the one stored in the selection, so the text follows the
    // time editor before anything is confirmed.
    const AnsiString S = DateTimeToStr(AddTime(FSelectDate, TimeEditTime()));
    C->Brush()->SetStyle(bsClear);
    C->DrawText(S, FDateTimeTextRect, ctfHCenter | ctfVCenter | ctfSingleLine);
    C->Brush()->SetStyle(bsSolid);
  }
  PaintHeader(C);
  PaintDays(C);
  if (FKind == ckDate && (IsButtonShown(btnToday) || IsButtonShown(btnClear))) {
    // the line above the footer
    const int LineY = DayCellRect(5, 0).bottom;
    if (FFlat) {
      C->FillRect(TRect{0, LineY, FCalendarWidth, LineY + 1}, clBtnShadow);
    } else {
      C->DrawEdge(TRect{0, LineY, FCalendarWidth, LineY + 2}, true, true, uxBorder(bBottom));
    }
  }
}

void TuxCustomCalendar::PaintHeader(TuxCanvas* C) {
  TuxLookAndFeelPainterClass Painter = GetPainter();
  const TColor Face = Painter->GetPainterStyle() == psOffice11 ? Painter->DefaultCalendarHeaderColor() : clBtnFace;
  TRect H = FHeaderRect;
  C->FillRect(H, Face);
  if (!FFlat || FKind == ckDateTime) C->DrawEdge(H, false, true);
  // the arrows as filled triangles
  C->Pen()->SetColor(clBtnText);
  C->Brush()->SetColor(clBtnText);
  for (int I = 0; I <= FLastArrowIndex; ++I) {
    const TRect& A = FArrowRects[std::size_t(I)];
    const int CX = (A.left + A.right) / 2, CY = (A.top + A.bottom) / 2;
    // A quarter of the smaller side, but at least 2 so the arrow stays visible. For an arrow 22 by
    // 16 that is 4: the left tip lies 3 pixels left of the centre and the base spans 4 above to 4
    // below.
    const int S = std::max(2, std::min(A.right - A.left, A.bottom - A.top) / 4);
    const bool Left = I == 0 || I == 2;
    if (Left)
      C->Polygon({{CX - S / 2 - 1, CY}, {CX + S / 2, CY - S}, {CX + S / 2, CY + S}});
    else
      C->Polygon({{CX + S / 2 + 1, CY}, {CX - S / 2, CY - S}, {CX - S / 2, CY + S}});
  }
  int Y, M, D;
  DecodeYMD(FFirstDate, Y, M, D);
  AnsiString MonthText = FormatSettings().LongMonthNames[M - 1];
  // With year arrows the year has a text of its own between them, so it is left out here.
  if (!FArrowsForYear) MonthText += " " + IntToStr(Y);
  C->Brush()->SetStyle(bsClear);
  C->Font()->SetColor(FHotPart == 1 ? clHotLight : clBtnText);
  C->DrawText(MonthText, FMonthTextRect, ctfHCenter | ctfVCenter | ctfSingleLine);
  if (FArrowsForYear) {
    C->Font()->SetColor(FHotPart == 2 ? clHotLight : clBtnText);
    C->DrawText(IntToStr(Y), FYearTextRect, ctfHCenter | ctfVCenter | ctfSingleLine);
  }
  C->Brush()->SetStyle(bsSolid);
  C->Font()->SetColor(Font()->Color());
  // the line under the header
  C->FillRect(TRect{0, H.bottom, FCalendarWidth, H.bottom + 1}, clBtnShadow);
}

void TuxCustomCalendar::PaintDays(TuxCanvas* C) {
  TuxLookAndFeelPainterClass Painter = GetPainter();
  const bool Last = IsMultiByteCharset(Font()->Charset());
  const int Start = uxGetFormatController()->StartOfWeek;
  const TRect First = DayCellRect(0, 0);
  const int NamesTop = First.top - FDaysOfWeekHeight;
  C->Brush()->SetStyle(bsClear);
  C->Font()->SetColor(Font()->Color());
  for (int Col = 0; Col < 7; ++Col) {
    const TRect Cell = DayCellRect(0, Col);
    TRect R{Cell.left, NamesTop, Cell.right - 3, NamesTop + FRowHeight};
    // The names start with Sunday at index 0, and the remainder wraps them round: with Start = 1
    // the first column takes index 1 and the last takes 7 % 7 = 0.
    C->DrawText(uxCalendarDayCaption(FormatSettings().ShortDayNames[(Start + Col) % 7], Last), R,
                ctfRight | ctfVCenter | ctfSingleLine);
  }
  C->Brush()->SetStyle(bsSolid);
  // the line under the day names
  const int LineY = First.top - 1;
  if (FFlat) {
    C->FillRect(TRect{First.left, LineY, DayCellRect(0, 6).right, LineY + 1}, clBtnShadow);
  } else {
    C->DrawEdge(TRect{First.left, LineY - 1, DayCellRect(0, 6).right, LineY + 1}, true, true, uxBorder(bBottom));
  }
  const TDateTime Today = ::Date();
  // With an empty selection today is marked instead, the same day from which the keys would start.
  const TDateTime Selected = FSelectDate == uxNullDate ? Today : DatePart(FSelectDate);
  int ShownY, ShownM, D0;
  DecodeYMD(FFirstDate, ShownY, ShownM, D0);
  for (int Row = 0; Row < 6; ++Row)
    for (int Col = 0; Col < 7; ++Col) {
      const TDateTime D = CellDate(Row, Col);
      if (!uxIsUsableDate(D)) continue;
      const TRect Cell = DayCellRect(Row, Col);
      int Y, M, Day;
      DecodeYMD(D, Y, M, Day);
      // The year is compared too, though the neighbouring months would differ by month number
      // alone; days outside the shown month are grey.
      TColor TextColor = M == ShownM && Y == ShownY ? Font()->Color() : clGrayText;
      if (D == Selected) {
        C->FillRect(Cell, Painter->DefaultCalendarSelectionColor());
        TextColor = Painter->DefaultCalendarSelectionTextColor();
      }
      // Drawn after the selection fill so that today's frame stays visible when today is selected.
      if (D == Today) C->FrameRect(Cell, kTodayFrameColor);
      C->Brush()->SetStyle(bsClear);
      C->Font()->SetColor(TextColor);
      TRect R = Cell;
      // The same gap of 3 pixels as for the day names, so that numbers and names line up at the
      // right.
      R.right -= 3;
      C->DrawText(IntToStr(Day), R, ctfRight | ctfVCenter | ctfSingleLine);
      C->Brush()->SetStyle(bsSolid);
    }
  if (FWeekNumbers) {
    C->Font()->Assign(Font());
    C->Font()->SetSize(Font()->Size() * 2 / 3);
    C->Font()->SetColor(Font()->Color());
    C->Brush()->SetStyle(bsClear);
    for (int Row = 0; Row < 6; ++Row) {
      // The first day of each row decides its week number.
      const TDateTime D = CellDate(Row, 0);
      if (!uxIsUsableDate(D)) continue;
      const TRect Cell = DayCellRect(Row, 0);
      const int Week = uxWeekOfYear(Start, uxGetFormatController()->FirstWeekOfYear, D);
      C->DrawText(IntToStr(Week), TRect{0, Cell.top, FWeekNumberWidth + 2, Cell.bottom},
                  ctfRight | ctfVCenter | ctfSingleLine);
    }
    C->Brush()->SetStyle(bsSolid);
    C->Font()->Assign(Font());
    const int X = FWeekNumberWidth + 4;
    C->FillRect(TRect{X, First.top, X + 1, DayCellRect(5, 0).bottom}, clBtnShadow);
  }
}

// ---- the pop-up variant ----

void TuxPopupCalendar::CalculateLayout() {
  TuxCustomCalendar::CalculateLayout();
  // in date mode Tab reaches the calendar, which passes it on to the editor
  TuxWantedKeys Keys = WantedKeys();
  if (Kind() == ckDate)
    Keys << wkTab;
  else
    Keys >> wkTab;
  SetWantedKeys(Keys);
}

void TuxPopupCalendar::HidePopup(TObject* Sender, int Reason) {
  // Timers and month list are stopped before the event, whose handler may close the window around
  // them.
  TuxCustomCalendar::HidePopup(Sender, Reason);
  if (OnHidePopup) OnHidePopup(this, Reason);
}

void TuxPopupCalendar::UpdateHotPart() {
  // Nothing is highlighted while the editor has no drop-down open.
  if (!FEdit || !FEdit->HasPopupWindow()) {
    SetHotPart(0);
    return;
  }
  TuxCustomCalendar::UpdateHotPart();
}

void TuxPopupCalendar::ProcessKeyDown(Word& Key, TShiftState Shift) {
  // The inherited method moves the selection first, then the keys that post or close are handled.
  // Return and Escape pass through it without effect.
  TuxCustomCalendar::ProcessKeyDown(Key, Shift);
  const bool Alt = Shift.Contains(ssAlt);
  switch (Key) {
    case VK_TAB:
      if (Kind() == ckDate) {
        // The value is posted before Tab is sent on, because the editor may lose the focus over
        // that key.
        if (FPostPopupValueOnTab && OnDateTimeChanged) OnDateTimeChanged(this);
        if (FEdit) uxSendKeyDown(FEdit, VK_TAB);
      }
      break;
    case VK_RETURN:
      if (IsMonthListShown()) break;
      HidePopup(this, uxcrAccept);
      if (OnDateTimeChanged) OnDateTimeChanged(this);
      break;
    case VK_ESCAPE:
      // When the twelve-month list is open, Escape closes that list alone and the calendar stays;
      // otherwise it cancels the whole drop-down.
      if (IsMonthListShown() && !MonthListBox()->ShowYears())
        MonthListBox()->CloseList();
      else
        HidePopup(this, uxcrCancel);
      break;
    case VK_UP:
    case VK_DOWN:
      // Up and Down without Alt have already moved the selection above and must not close.
      if (Alt) HidePopup(this, uxcrClose);
      break;
    case VK_F4:
      // Alt+F4 is left alone, since Windows uses it to close the window.
      if (!Alt) HidePopup(this, uxcrClose);
      break;
  }
}

// ---- registration ----

void uxInitCalendar() {
  // The flag lets this be called more than once while the classes are registered a single time.
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterClasses({TuxClock::StaticClass(), TuxCustomCalendar::StaticClass(), TuxCalendar::StaticClass(),
                   TuxPopupCalendar::StaticClass()});
}
