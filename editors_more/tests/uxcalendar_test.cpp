// The month calendar: its dates and grid, layout and size, keys, mouse and
// arrow repeat, the month list, the pop-up variant's closing keys, its
// painting and the clock, on real windows of the headless backend with a
// fixed "today".
#include <gtest/gtest.h>

#include "editors/editors_init.h"
#include "editors/uxdateutils.h"
#include "editors/uxtextedit.h"
#include "editors_more/editors_more_init.h"
#include "editors_more/uxcalendar.h"
#include "framework/framework_init.h"
#include "platform/controls/tests/ctltest.h"
#include "platform/gdi/tests/refimage.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/strings.h"
#include "platform/win/winuser.h"

namespace uxcalendar_test {

TDateTime D(int Y, int M, int Day) { return EncodeDate(Word(Y), Word(M), Word(Day)); }

struct TEventLog {
  int Changes = 0;
  std::vector<int> Reasons;
  std::vector<Word> EditKeys;
  void Changed(TObject*) { ++Changes; }
  void Hide(TObject*, int Reason) { Reasons.push_back(Reason); }
  void EditKey(TObject*, Word& Key, TShiftState) { EditKeys.push_back(Key); }
};

class UxCalendarTest : public CtlTest {
 protected:
  TForm* Form = nullptr;
  TuxPopupCalendar* Cal = nullptr;
  TEventLog Log;
  void SetUp() override {
    CtlTest::SetUp();
    // "today" is Wednesday 17 January 2024, 10:30
    SetClockForTests([] { return EncodeDateTime(2024, 1, 17, 10, 30, 0, 0); });
    InitFramework();
    InitEditors();
    InitEditorsMore();
    Form = new TForm(Application, 0);
    Form->SetBounds(100, 100, 500, 400);
    Cal = NewObject<TuxPopupCalendar>(Form);
    Cal->SetParent(Form);
    Cal->SetLeft(8);
    Cal->SetTop(8);
    Cal->OnDateTimeChanged = TNotifyEvent(&Log, &TEventLog::Changed);
    Cal->OnHidePopup = TuxCalendarHidePopupEvent(&Log, &TEventLog::Hide);
    Form->Show();
    Pump();
  }
  void TearDown() override {
    DoneForms();
    FinalizeEditorsMore();
    FinalizeEditors();
    FinalizeFramework();
    ResetClock();
    CtlTest::TearDown();
  }
  TPoint Screen(const TRect& R) { return Cal->ClientToScreen({(R.left + R.right) / 2, (R.top + R.bottom) / 2}); }
  TPoint CellPoint(TDateTime Date) {
    for (int R = 0; R < 6; ++R)
      for (int C = 0; C < 7; ++C)
        if (Cal->CellDate(R, C) == Date) return Screen(Cal->DayCellRect(R, C));
    ADD_FAILURE() << "date not shown";
    return {};
  }
  // The colour of a client pixel of the calendar as a TColor.
  TColor PixelAt(int X, int Y) {
    const TPoint P = Cal->ClientToScreen({X, Y});
    RECT R{P.x, P.y, P.x + 1, P.y + 1};
    const std::uint32_t V = hb->ComposeScreen(R)[0];
    return TColor(((V >> 16) & 0xFF) | (V & 0xFF00) | ((V & 0xFF) << 16));
  }
  void Advance(std::uint32_t Ms) {
    hb->AdvanceClock(Ms);
    Pump();
  }
};

TEST_F(UxCalendarTest, EncodeDateCheckedAndUsableDates) {
  struct Case {
    int Y, M, Day;
    bool Valid;
  } Cases[] = {{2024, 2, 29, true}, {2023, 2, 29, false}, {100, 1, 1, true},   {99, 12, 31, false},
               {9999, 12, 31, true}, {10000, 1, 1, false}, {2024, 13, 1, false}, {2024, 4, 31, false},
               {2024, 0, 10, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Y << "-" << C.M << "-" << C.Day);
    const TDateTime R = EncodeDateChecked(C.Y, C.M, C.Day);
    if (C.Valid)
      EXPECT_EQ(R, D(C.Y, C.M, C.Day));
    else
      EXPECT_EQ(R, uxInvalidDate);
  }
  EXPECT_TRUE(uxIsUsableDate(uxNullDate));
  EXPECT_FALSE(uxIsUsableDate(uxInvalidDate));
  EXPECT_FALSE(uxIsUsableDate(D(99, 12, 31)));
  EXPECT_TRUE(uxIsUsableDate(D(9999, 12, 31) + 0.5));
}

TEST_F(UxCalendarTest, SettersRefuseUnusableDatesAndKeepTheValue) {
  EXPECT_EQ(Cal->SelectDate(), D(2024, 1, 17));  // today at first
  EXPECT_EQ(Cal->FirstDate(), D(2024, 1, 1));
  Cal->SetSelectDate(D(2025, 3, 9));
  EXPECT_EQ(Cal->SelectDate(), D(2025, 3, 9));
  EXPECT_EQ(Cal->FirstDate(), D(2025, 3, 1));  // the month follows
  for (TDateTime Bad : {uxInvalidDate, D(50, 6, 1), TDateTime(2958466)}) {
    Cal->SetSelectDate(Bad);
    Cal->SetFirstDate(Bad);
    EXPECT_EQ(Cal->SelectDate(), D(2025, 3, 9));
    EXPECT_EQ(Cal->FirstDate(), D(2025, 3, 1));
  }
  Cal->SetSelectDate(uxNullDate);  // no date: the month stays
  EXPECT_EQ(Cal->SelectDate(), uxNullDate);
  EXPECT_EQ(Cal->FirstDate(), D(2025, 3, 1));
  Cal->SetSelectDateEx(false, D(2020, 7, 4));
  EXPECT_EQ(Cal->FirstDate(), D(2025, 3, 1));
}

// The grid starts on Monday; a month that starts on a Monday shows the week
// before it in its first row.
TEST_F(UxCalendarTest, TheGridStartsOnTheFirstDayOfTheWeek) {
  struct Case {
    TDateTime Month, FirstVisible;
  } Cases[] = {
      {D(2024, 1, 1), D(2023, 12, 25)},  // starts on a Monday
      {D(2024, 2, 1), D(2024, 1, 29)},   // a Thursday
      {D(2023, 10, 1), D(2023, 9, 25)},  // a Sunday: six days before
      {D(2024, 4, 1), D(2024, 3, 25)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(DateToStr(C.Month));
    Cal->SetFirstDate(C.Month + 14);
    EXPECT_EQ(Cal->FirstDate(), C.Month);
    EXPECT_EQ(Cal->GetFirstVisibleDate(), C.FirstVisible);
    EXPECT_EQ(Cal->GetLastVisibleDate(), C.FirstVisible + 41);
    EXPECT_EQ(Cal->CellDate(0, 0), C.FirstVisible);
    EXPECT_EQ(Cal->CellDate(5, 6), C.FirstVisible + 41);
    const TRect R = Cal->DayCellRect(2, 3);
    EXPECT_EQ(Cal->GetDateAtPoint({R.left + 1, R.top + 1}), C.FirstVisible + 17);
  }
  EXPECT_EQ(Cal->GetDateAtPoint({1, 1}), uxNullDate);  // the header
}

TEST_F(UxCalendarTest, LayoutFollowsTheFontAndTheButtons) {
  TuxCanvas* C = Cal->GetActiveCanvas();
  C->Font()->Assign(Cal->Font());
  const int Zero = C->TextWidth("0"), ZeroH = C->TextHeight("0");
  EXPECT_EQ(Cal->ColWidth(), 3 * Zero);
  EXPECT_EQ(Cal->SideWidth(), 2 * Zero);
  EXPECT_EQ(Cal->DayRowHeight(), ZeroH + 2);
  EXPECT_EQ(Cal->HeaderHeight(), ZeroH + 5);
  EXPECT_EQ(Cal->DaysOfWeekHeight(), ZeroH + 3);
  const int BaseHeight = Cal->DaysOfWeekHeight() + 6 * Cal->DayRowHeight() + Cal->HeaderHeight() + 1;
  const int BaseWidth = 2 * Cal->SideWidth() + 7 * Cal->ColWidth();
  // date mode: the footer while Today or Clear is shown, plus one
  EXPECT_EQ(Cal->Width(), BaseWidth);
  EXPECT_EQ(Cal->Height(), BaseHeight + Cal->FooterHeight() + 1);
  Cal->SetCalendarButtons(TCalendarButtons{});
  EXPECT_EQ(Cal->Height(), BaseHeight + 1);
  Cal->SetWeekNumbers(true);
  EXPECT_EQ(Cal->Width(), BaseWidth + Cal->WeekNumberWidth() + 5);
  Cal->SetWeekNumbers(false);
  // the size is forced
  Cal->SetBounds(8, 8, 400, 50);
  EXPECT_EQ(Cal->Width(), BaseWidth);
  EXPECT_EQ(Cal->Height(), BaseHeight + 1);

  // the buttons in the footer: one centred, two at a third and two thirds
  const int W = BaseWidth;
  Cal->SetCalendarButtons(TCalendarButtons{btnClear});
  EXPECT_TRUE(Cal->ClearButton()->Visible());
  EXPECT_FALSE(Cal->TodayButton()->Visible());
  EXPECT_EQ(Cal->ClearButton()->Left(), (W - Cal->ButtonWidth()) / 2);
  EXPECT_EQ(Cal->ClearButton()->Width(), Cal->ButtonWidth());
  Cal->SetCalendarButtons(TCalendarButtons{btnClear, btnToday, btnNow});
  EXPECT_FALSE(Cal->NowButton()->Visible());  // only in date-and-time mode
  EXPECT_FALSE(Cal->OKButton()->Visible());
  EXPECT_EQ(Cal->TodayButton()->Left() + Cal->ButtonWidth() / 2, W / 3);
  EXPECT_EQ(Cal->ClearButton()->Left() + Cal->ButtonWidth() / 2, 2 * W / 3);
  EXPECT_GE(Cal->ClearButton()->Top(), Cal->DayCellRect(5, 0).bottom);
  EXPECT_LE(Cal->ClearButton()->Top() + Cal->ClearButton()->Height(), Cal->Height());
  C->Font()->Assign(Cal->Font());
  EXPECT_EQ(Cal->ButtonWidth(),
            std::max(C->TextWidth(Cal->TodayButton()->Caption()), C->TextWidth(Cal->ClearButton()->Caption())) +
                Cal->ColWidth());
  EXPECT_EQ(Cal->TodayButton()->Caption(), "Today");
  EXPECT_EQ(Cal->OKButton()->Caption(), "OK");
  EXPECT_EQ(Cal->TodayButton()->Tag(), 2);
  EXPECT_EQ(Cal->ClearButton()->Tag(), 0);
}

TEST_F(UxCalendarTest, DateAndTimeModeShowsTheClockAndTheButtonsInTheFooter) {
  Cal->SetCalendarButtons(TCalendarButtons{btnClear, btnToday, btnNow});
  Cal->SetKind(ckDateTime);
  EXPECT_TRUE(Cal->Clock()->Visible());
  EXPECT_TRUE(Cal->OKButton()->Visible());
  EXPECT_TRUE(Cal->NowButton()->Visible());
  EXPECT_TRUE(Cal->OKButton()->TabStop());
  const int S = MulDiv(std::abs(Cal->Font()->Size()), 5, 4);
  const int BW = Cal->ButtonWidth() + 1;
  EXPECT_EQ(Cal->OKButton()->Left() + Cal->OKButton()->Width(), Cal->Width() - S - 1);
  EXPECT_EQ(Cal->OKButton()->Width(), BW);
  // more than two: the others from the left, one button and s + 1 apart
  EXPECT_EQ(Cal->TodayButton()->Left(), S);
  EXPECT_EQ(Cal->NowButton()->Left(), S + BW + S + 1);
  EXPECT_EQ(Cal->ClearButton()->Left(), S + 2 * (BW + S + 1));
  // two: the other one ends s + 1 left of OK
  Cal->SetCalendarButtons(TCalendarButtons{btnToday});
  EXPECT_EQ(Cal->TodayButton()->Left() + BW, Cal->OKButton()->Left() - S - 1);
  // the clock sits right of the days
  EXPECT_GE(Cal->Clock()->Left(), Cal->DayCellRect(0, 6).right);
  EXPECT_GT(Cal->Clock()->Width(), 0);
  // the header moves down by the date-time text row
  EXPECT_EQ(Cal->HeaderRect().top, Cal->DateTimeTextRect().bottom);
  Cal->SetKind(ckDate);
  EXPECT_FALSE(Cal->Clock()->Visible());
  EXPECT_FALSE(Cal->OKButton()->Visible());
  EXPECT_FALSE(Cal->TodayButton()->TabStop());
}

TEST_F(UxCalendarTest, KeysMoveTheSelection) {
  Cal->SetFocus();
  Pump();
  ASSERT_TRUE(Cal->Focused());
  struct Case {
    TDateTime From;
    unsigned Key, Mods;
    TDateTime To;
  } Cases[] = {
      {D(2024, 1, 17), VK_LEFT, 0, D(2024, 1, 16)},
      {D(2024, 1, 31), VK_RIGHT, 0, D(2024, 2, 1)},
      {D(2024, 1, 17), VK_UP, 0, D(2024, 1, 10)},
      {D(2024, 1, 17), VK_DOWN, 0, D(2024, 1, 24)},
      {D(2024, 1, 31), VK_NEXT, 0, D(2024, 2, 29)},  // clamped to the month's length
      {D(2023, 1, 31), VK_NEXT, 0, D(2023, 2, 28)},
      {D(2024, 3, 31), VK_PRIOR, 0, D(2024, 2, 29)},
      {D(2024, 1, 17), VK_HOME, 0, D(2024, 1, 15)},  // Monday
      {D(2024, 1, 17), VK_END, 0, D(2024, 1, 21)},   // Sunday
      {D(2024, 1, 17), VK_HOME, HeadlessBackend::Ctrl, D(2024, 1, 1)},
      {D(2024, 2, 17), VK_END, HeadlessBackend::Ctrl, D(2024, 2, 29)},
      {D(9999, 12, 31), VK_RIGHT, 0, D(9999, 12, 31)},  // nothing after the last date
      {D(9999, 12, 20), VK_NEXT, 0, D(9999, 12, 20)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << DateToStr(C.From) << " key " << C.Key);
    Cal->SetSelectDate(C.From);
    hb->Key(C.Key, C.Mods);
    Pump();
    EXPECT_EQ(Cal->SelectDate(), C.To);
    EXPECT_EQ(Cal->FirstDate(), EncodeDate(Word(uxGetDatePart(0, C.To)), Word(uxGetDatePart(1, C.To)), 1));
  }
  // with no date selected, keys start from today
  Cal->SetSelectDate(uxNullDate);
  hb->Key(VK_RIGHT);
  Pump();
  EXPECT_EQ(Cal->SelectDate(), D(2024, 1, 18));
  EXPECT_TRUE(Log.Reasons.empty());
}

TEST_F(UxCalendarTest, PopupKeysCloseWithTheirReasons) {
  Cal->SetFocus();
  Pump();
  struct Case {
    unsigned Key, Mods;
    int Reason;
    int Changes;
  } Cases[] = {{VK_RETURN, 0, uxcrAccept, 1},
               {VK_ESCAPE, 0, uxcrCancel, 0},
               {VK_DOWN, HeadlessBackend::Alt, uxcrClose, 0},
               {VK_UP, HeadlessBackend::Alt, uxcrClose, 0},
               {VK_F4, 0, uxcrClose, 0}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Key);
    Log = TEventLog{};
    Cal->SetSelectDate(D(2024, 1, 17));
    hb->Key(C.Key, C.Mods);
    Pump();
    ASSERT_EQ(Log.Reasons.size(), 1u);
    EXPECT_EQ(Log.Reasons[0], C.Reason);
    EXPECT_EQ(Log.Changes, C.Changes);
    EXPECT_EQ(Cal->SelectDate(), D(2024, 1, 17));  // Alt+Up/Down do not move
  }
}

// In date mode Tab reaches the pop-up calendar, which posts the date first
// when asked and passes the key on to its date editor; in date-and-time mode
// Tab moves between the calendar's own controls.
TEST_F(UxCalendarTest, TabInDateModeGoesToTheEditor) {
  auto* Edit = NewObject<TuxTextEdit>(Form);
  Edit->SetParent(Form);
  Edit->SetBounds(300, 300, 100, 21);
  Edit->OnKeyDown = TKeyEvent(&Log, &TEventLog::EditKey);
  Cal->SetEdit(Edit);
  Cal->SetFocus();
  Pump();
  hb->Key(VK_TAB);
  Pump();
  EXPECT_EQ(Log.Changes, 0);
  ASSERT_EQ(Log.EditKeys.size(), 1u);
  EXPECT_EQ(Log.EditKeys[0], VK_TAB);
  Cal->SetPostPopupValueOnTab(true);
  hb->Key(VK_TAB);
  Pump();
  EXPECT_EQ(Log.Changes, 1);
  EXPECT_EQ(Log.EditKeys.size(), 2u);
  EXPECT_TRUE(Cal->Focused());
  Cal->SetKind(ckDateTime);
  Cal->SetFocus();
  Pump();
  hb->Key(VK_TAB);
  Pump();
  EXPECT_EQ(Log.EditKeys.size(), 2u);
  EXPECT_EQ(Log.Changes, 1);
  EXPECT_FALSE(Cal->Focused());
}

// In date-and-time mode a release does not close: it brings the month of the
// selection into view; a double click selects, closes and reports.
TEST_F(UxCalendarTest, DateTimeModeMouse) {
  Cal->SetKind(ckDateTime);
  Cal->SetSelectDate(D(2024, 1, 17));
  Pump();
  const TPoint Feb = CellPoint(D(2024, 2, 3));
  hb->MouseDown(Feb.x, Feb.y);
  Pump();
  EXPECT_EQ(Cal->SelectDate(), D(2024, 2, 3));
  EXPECT_EQ(Cal->FirstDate(), D(2024, 1, 1));
  hb->MouseUp(Feb.x, Feb.y);
  Pump();
  EXPECT_EQ(Cal->FirstDate(), D(2024, 2, 1));
  EXPECT_TRUE(Log.Reasons.empty());
  EXPECT_EQ(Log.Changes, 0);
  const TPoint Day = CellPoint(D(2024, 2, 14));
  hb->DoubleClick(Day.x, Day.y);
  Pump();
  EXPECT_EQ(Cal->SelectDate(), D(2024, 2, 14));
  ASSERT_FALSE(Log.Reasons.empty());
  EXPECT_EQ(Log.Reasons.back(), uxcrAccept);
  EXPECT_EQ(Log.Changes, 1);
}

TEST_F(UxCalendarTest, ButtonsSetTheDateAndClose) {
  Cal->SetSelectDate(D(2023, 5, 5));
  Cal->ClearButton()->Click();
  EXPECT_EQ(Cal->SelectDate(), uxNullDate);
  EXPECT_EQ(Log.Changes, 1);
  ASSERT_EQ(Log.Reasons.size(), 1u);
  EXPECT_EQ(Log.Reasons[0], uxcrAccept);
  Cal->TodayButton()->Click();
  EXPECT_EQ(Cal->SelectDate(), D(2024, 1, 17));  // the clock holds no time in date mode
  EXPECT_EQ(Cal->FirstDate(), D(2024, 1, 1));
  Cal->SetKind(ckDateTime);
  Cal->SetSelectDate(D(2023, 5, 5));
  Cal->Clock()->SetTime(0.25);
  Cal->OKButton()->Click();
  EXPECT_EQ(Cal->SelectDate(), D(2023, 5, 5) + 0.25);
  Cal->NowButton()->Click();
  EXPECT_EQ(Cal->SelectDate(), EncodeDateTime(2024, 1, 17, 10, 30, 0, 0));
  EXPECT_DOUBLE_EQ(Cal->Clock()->Time(), EncodeTime(10, 30, 0, 0));
  // before 1899 the time counts backwards with the date
  Cal->SetSelectDate(D(1800, 1, 1));
  Cal->Clock()->SetTime(0.5);
  Cal->OKButton()->Click();
  EXPECT_EQ(Cal->SelectDate(), D(1800, 1, 1) - 0.5);
  EXPECT_EQ(Log.Changes, 5);
}

TEST_F(UxCalendarTest, MouseSelectsAndReleaseAccepts) {
  Cal->SetSelectDate(D(2024, 1, 17));
  const TPoint P = CellPoint(D(2024, 1, 9)), Q = CellPoint(D(2024, 1, 25)), Out = CellPoint(D(2024, 2, 2));
  hb->MouseDown(P.x, P.y);
  Pump();
  EXPECT_EQ(Cal->SelectDate(), D(2024, 1, 9));
  hb->MouseMove(Q.x, Q.y);
  Pump();
  EXPECT_EQ(Cal->SelectDate(), D(2024, 1, 25));
  EXPECT_TRUE(Log.Reasons.empty());
  hb->MouseMove(Out.x, Out.y);  // a day of the next month: the month stays
  Pump();
  EXPECT_EQ(Cal->SelectDate(), D(2024, 2, 2));
  EXPECT_EQ(Cal->FirstDate(), D(2024, 1, 1));
  hb->MouseUp(Out.x, Out.y);
  Pump();
  ASSERT_EQ(Log.Reasons.size(), 1u);
  EXPECT_EQ(Log.Reasons[0], uxcrAccept);
  EXPECT_EQ(Log.Changes, 1);
  // a release outside the days and the header texts closes without a change
  const TRect Names = Cal->DayCellRect(0, 3);
  const TPoint E = Cal->ClientToScreen({Names.left + 2, Names.top - 4});
  hb->Click(E.x, E.y);
  Pump();
  EXPECT_EQ(Log.Reasons.size(), 2u);
  EXPECT_EQ(Log.Changes, 1);
}

TEST_F(UxCalendarTest, HoldingAnArrowRepeatsEvery200MsAndStopsAtTheLastYear) {
  const TPoint Next = Screen(Cal->ArrowRect(1));
  hb->MouseDown(Next.x, Next.y);
  Pump();
  EXPECT_EQ(Cal->FirstDate(), D(2024, 2, 1));  // at once
  Advance(199);
  EXPECT_EQ(Cal->FirstDate(), D(2024, 2, 1));
  Advance(1);
  EXPECT_EQ(Cal->FirstDate(), D(2024, 3, 1));
  Advance(200);
  Advance(200);
  EXPECT_EQ(Cal->FirstDate(), D(2024, 5, 1));
  hb->MouseUp(Next.x, Next.y);
  Pump();
  Advance(400);
  EXPECT_EQ(Cal->FirstDate(), D(2024, 5, 1));
  EXPECT_TRUE(Log.Reasons.empty());  // the release only stopped the repeat
  struct Case {
    int Arrow;
    TDateTime From, To;
  } Cases[] = {{0, D(2024, 1, 1), D(2023, 12, 1)}, {2, D(2024, 1, 1), D(2023, 1, 1)},
               {3, D(2024, 1, 1), D(2025, 1, 1)},  {1, D(9999, 12, 1), D(9999, 12, 1)},
               {3, D(9999, 1, 1), D(9999, 1, 1)},  {0, D(100, 1, 1), D(100, 1, 1)}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Arrow);
    Cal->SetFirstDate(C.From);
    Cal->PressArrow(C.Arrow);
    EXPECT_EQ(Cal->FirstDate(), C.To);
  }
}

TEST_F(UxCalendarTest, WheelOverTheHeaderTextsPagesMonthsAndYears) {
  const TPoint M = Screen(Cal->MonthTextRect()), Y = Screen(Cal->YearTextRect());
  hb->Wheel(M.x, M.y, -120);  // towards the user
  Pump();
  EXPECT_EQ(Cal->FirstDate(), D(2024, 2, 1));
  hb->Wheel(M.x, M.y, 120);
  hb->Wheel(M.x, M.y, 120);
  Pump();
  EXPECT_EQ(Cal->FirstDate(), D(2023, 12, 1));
  hb->Wheel(Y.x, Y.y, -120);
  Pump();
  EXPECT_EQ(Cal->FirstDate(), D(2024, 12, 1));
}

// The month and year texts get hot under the mouse; the pop-up variant
// tracks them only while its editor's drop-down is open.
TEST_F(UxCalendarTest, HotPartFollowsTheMouseOverTheHeaderTexts) {
  auto* Plain = NewObject<TuxCalendar>(Form);
  Plain->SetParent(Form);
  Plain->SetBounds(250, 8, 10, 10);
  Pump();
  auto At = [&](TuxCustomCalendar* C, const TRect& R) {
    return C->ClientToScreen({(R.left + R.right) / 2, (R.top + R.bottom) / 2});
  };
  struct Case {
    TRect Where;
    int Hot;
  } Cases[] = {{Plain->MonthTextRect(), 1}, {Plain->YearTextRect(), 2}, {Plain->DayCellRect(2, 2), 0},
               {Plain->YearTextRect(), 2}, {Plain->ArrowRect(0), 0}};
  for (const Case& C : Cases) {
    const TPoint P = At(Plain, C.Where);
    hb->MouseMove(P.x, P.y);
    Pump();
    EXPECT_EQ(Plain->HotPart(), C.Hot);
  }
  const TPoint P = At(Plain, Plain->YearTextRect());
  hb->MouseMove(P.x, P.y);
  Pump();
  hb->MouseMove(2, 2);  // leaving the calendar
  Advance(10);
  EXPECT_EQ(Plain->HotPart(), 0);
  const TPoint Q = At(Cal, Cal->MonthTextRect());
  hb->MouseMove(Q.x, Q.y);
  Pump();
  EXPECT_EQ(Cal->HotPart(), 0);
}

TEST_F(UxCalendarTest, MonthListInYearsModeScrollsByDistanceAndMovesTheCalendar) {
  Cal->SetFirstDate(D(2024, 5, 1));
  const TPoint M = Screen(Cal->MonthTextRect());
  hb->MouseDown(M.x, M.y);
  Pump();
  TMonthListBox* L = Cal->MonthListBox();
  ASSERT_TRUE(Cal->IsMonthListShown());
  EXPECT_TRUE(L->ShowYears());
  EXPECT_EQ(L->ItemCount(), 7);
  EXPECT_EQ(L->ItemHeight(), Cal->HeaderHeight() - 2);
  EXPECT_EQ(L->Width(), 6 * Cal->ColWidth() + 2);
  EXPECT_EQ(L->Height(), 7 * L->ItemHeight() + 2);
  EXPECT_EQ(L->HotItem(), 3);  // the row that opened under the still mouse: the shown month
  int Y, Mo;
  L->GetItemDate(0, Y, Mo);
  EXPECT_EQ(Y * 100 + Mo, 202402);  // three months before the shown one
  L->GetItemDate(3, Y, Mo);
  EXPECT_EQ(Y * 100 + Mo, 202405);
  EXPECT_EQ(L->ItemText(3), FormatSettings().LongMonthNames[4] + " 2024");
  // vertically centred on the header
  const TRect H = Cal->HeaderRect();
  EXPECT_EQ(L->Top() + L->Height() / 2, Cal->ClientToScreen({0, (H.top + H.bottom) / 2}).y);

  const TPoint Origin = L->ClientToScreen({0, 0});
  const int X = Origin.x + L->Width() / 2, Bottom = Origin.y + L->ClientHeight();
  struct Case {
    int Y;
    Cardinal Interval;
  } Cases[] = {{Bottom + 2, 500}, {Bottom + L->ItemHeight() + 1, 250}, {Bottom + 2 * L->ItemHeight() + 1, 100},
               {Bottom + 10 * L->ItemHeight(), 50}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Interval);
    hb->MouseMove(X, C.Y);
    Pump();
    EXPECT_TRUE(L->Timer()->Enabled());
    EXPECT_EQ(L->Timer()->Interval(), C.Interval);
    EXPECT_EQ(L->HotItem(), -1);
  }
  const int Before = L->TopOffset();
  for (int I = 0; I < 3; ++I) Advance(50);
  EXPECT_EQ(L->TopOffset(), Before + 3);  // one month every 50 ms
  // back inside: the item under the cursor gets hot and scrolling stops
  hb->MouseMove(X, Origin.y + 1 + L->ItemHeight() + L->ItemHeight() / 2);
  Pump();
  EXPECT_EQ(L->HotItem(), 1);
  EXPECT_FALSE(L->Timer()->Enabled());
  L->GetItemDate(1, Y, Mo);
  hb->MouseUp(X, Origin.y + 1 + L->ItemHeight() + L->ItemHeight() / 2);
  Pump();
  EXPECT_FALSE(Cal->IsMonthListShown());
  EXPECT_EQ(Cal->FirstDate(), D(Y, Mo, 1));
  EXPECT_EQ(Cal->FirstDate(), D(2024, 6, 1));
  EXPECT_TRUE(Log.Reasons.empty());
}

// Closing the drop-down while the list scrolls closes the list and stops its
// timer; Esc in years mode closes the drop-down itself.
TEST_F(UxCalendarTest, HidePopupClosesAScrollingMonthList) {
  Cal->SetFocus();
  Pump();
  const TPoint M = Screen(Cal->MonthTextRect());
  hb->MouseDown(M.x, M.y);
  Pump();
  TMonthListBox* L = Cal->MonthListBox();
  ASSERT_TRUE(Cal->IsMonthListShown());
  const TPoint Origin = L->ClientToScreen({0, 0});
  hb->MouseMove(Origin.x + 5, Origin.y + L->Height() + 40);
  Pump();
  ASSERT_TRUE(L->Timer()->Enabled());
  hb->Key(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(Cal->IsMonthListShown());
  EXPECT_FALSE(L->Timer()->Enabled());
  ASSERT_EQ(Log.Reasons.size(), 1u);
  EXPECT_EQ(Log.Reasons[0], uxcrCancel);
  EXPECT_EQ(Cal->FirstDate(), D(2024, 1, 1));
  EXPECT_NE(GetCapture(), L->Handle());
}

TEST_F(UxCalendarTest, MonthListStopsScrollingAtTheFirstYear) {
  Cal->SetFirstDate(D(100, 3, 1));
  const TPoint M = Screen(Cal->MonthTextRect());
  hb->MouseDown(M.x, M.y);
  Pump();
  TMonthListBox* L = Cal->MonthListBox();
  ASSERT_TRUE(Cal->IsMonthListShown());
  EXPECT_EQ(L->ItemText(0), "");  // December 99
  const TPoint Origin = L->ClientToScreen({0, 0});
  hb->MouseMove(Origin.x + 5, Origin.y - 10 * L->ItemHeight());
  Pump();
  const int Before = L->TopOffset();
  Advance(50);
  EXPECT_EQ(L->TopOffset(), Before);
  EXPECT_FALSE(L->Timer()->Enabled());
  // released outside with no hot item: the month stays
  hb->MouseUp(Origin.x + 5, Origin.y - 10 * L->ItemHeight());
  Pump();
  EXPECT_FALSE(Cal->IsMonthListShown());
  EXPECT_EQ(Cal->FirstDate(), D(100, 3, 1));
}

TEST_F(UxCalendarTest, TwelveMonthListChoosesAMonthOfTheShownYearAndEscClosesIt) {
  Cal->SetYearsInMonthList(false);
  Cal->SetFirstDate(D(2024, 5, 1));
  Cal->SetFocus();
  const TPoint M = Screen(Cal->MonthTextRect());
  hb->Click(M.x, M.y);
  Pump();
  TMonthListBox* L = Cal->MonthListBox();
  ASSERT_TRUE(Cal->IsMonthListShown());
  EXPECT_FALSE(L->ShowYears());
  EXPECT_EQ(L->ItemCount(), 12);
  EXPECT_EQ(L->ItemText(0), FormatSettings().LongMonthNames[0]);
  hb->Key(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(Cal->IsMonthListShown());
  EXPECT_TRUE(Log.Reasons.empty());  // Esc closed the list, not the drop-down
  EXPECT_EQ(Cal->FirstDate(), D(2024, 5, 1));
  hb->Click(M.x, M.y);
  Pump();
  ASSERT_TRUE(Cal->IsMonthListShown());
  const TPoint Item = L->ClientToScreen({L->Width() / 2, 1 + 8 * L->ItemHeight() + 2});
  hb->Click(Item.x, Item.y);
  Pump();
  EXPECT_FALSE(Cal->IsMonthListShown());
  EXPECT_EQ(Cal->FirstDate(), D(2024, 9, 1));
}

TEST_F(UxCalendarTest, PaintingMarksTheSelectionTodayAndOtherMonths) {
  Cal->SetSelectDate(D(2024, 1, 10));
  Pump();
  TuxLookAndFeelPainterClass Painter = Cal->GetPainter();
  auto CellOf = [&](TDateTime Date) {
    for (int R = 0; R < 6; ++R)
      for (int C = 0; C < 7; ++C)
        if (Cal->CellDate(R, C) == Date) return Cal->DayCellRect(R, C);
    return TRect{};
  };
  const TRect Sel = CellOf(D(2024, 1, 10)), Today = CellOf(D(2024, 1, 17));
  EXPECT_EQ(ColorToRGB(PixelAt(Sel.left + 1, Sel.top + 1)), ColorToRGB(Painter->DefaultCalendarSelectionColor()));
  EXPECT_EQ(ColorToRGB(PixelAt(Today.left, Today.top)), TColor(0x000080));  // the frame
  EXPECT_EQ(ColorToRGB(PixelAt(Today.left + 1, Today.top + 1)), ColorToRGB(clWindow));
  // no date selected: today's cell in the selection colours
  Cal->SetSelectDate(uxNullDate);
  Pump();
  EXPECT_EQ(ColorToRGB(PixelAt(Today.left + 1, Today.top + 1)), ColorToRGB(Painter->DefaultCalendarSelectionColor()));
  EXPECT_EQ(ColorToRGB(PixelAt(Sel.left + 1, Sel.top + 1)), ColorToRGB(clWindow));
  // the header in the button face
  EXPECT_EQ(ColorToRGB(PixelAt(Cal->MonthTextRect().left + 1, Cal->HeaderRect().top + 1)), ColorToRGB(clBtnFace));
  // days of another month in grey: the same glyph "1" is lighter in the
  // cell of 1 February than in the cell of 1 January
  auto Darkest = [&](const TRect& R) {
    int Min = 255;
    for (int X = R.left; X < R.right; ++X)
      for (int Y = R.top; Y < R.bottom; ++Y) Min = std::min(Min, int(PixelAt(X, Y) & 0xFF));
    return Min;
  };
  const int Feb = Darkest(CellOf(D(2024, 2, 1))), Jan = Darkest(CellOf(D(2024, 1, 1)));
  EXPECT_LT(Jan, 0x60);
  EXPECT_GT(Feb, Jan + 0x30);
  EXPECT_LT(Feb, 0xFF);
}

// The Chinese profile's short day names are one hanzi each ("一" for
// Monday); a multi-byte font shows the last character of each name, any
// other font the first.
TEST_F(UxCalendarTest, DayNamesFollowTheFontCharacterSet) {
  struct Case {
    const char* Name;
    bool MultiByte;
    const char* Shown;
  } Cases[] = {{"\xD6\xDC\xD2\xBB", true, "\xD2\xBB"},  // 周一 -> 一
               {"\xD2\xBB", true, "\xD2\xBB"},
               {"Mon", false, "M"},
               {"Mon", true, "n"},
               {"", true, ""}};
  for (const Case& C : Cases) EXPECT_EQ(uxCalendarDayCaption(C.Name, C.MultiByte), C.Shown) << C.Name;
  EXPECT_EQ(uxCalendarDayCaption(FormatSettings().ShortDayNames[1], true), "\xD2\xBB");
}

TEST_F(UxCalendarTest, ClockKeepsTheFractionAndDrawsItsHands) {
  TuxClock* Clock = NewObject<TuxClock>(Form);
  Clock->SetParent(Form);
  Clock->SetBounds(300, 8, 101, 101);
  Clock->SetTime(12345.25);
  EXPECT_DOUBLE_EQ(Clock->Time(), 0.25);
  Clock->SetTime(EncodeTime(3, 0, 0, 0));
  Pump();
  auto Pixel = [&](int X, int Y) {
    const TPoint P = Clock->ClientToScreen({X, Y});
    RECT R{P.x, P.y, P.x + 1, P.y + 1};
    const std::uint32_t V = hb->ComposeScreen(R)[0];
    return TColor(((V >> 16) & 0xFF) | (V & 0xFF00) | ((V & 0xFF) << 16));
  };
  // 3 o'clock: the hour hand points right, the minute and second hands up
  EXPECT_EQ(Pixel(50 + 25, 50), TColor(0x808000));
  EXPECT_EQ(Pixel(50, 50 - 40), TColor(0x0000FF));
  EXPECT_EQ(Pixel(50 - 25, 50), ColorToRGB(clWindow));
  EXPECT_EQ(Pixel(50, 50 + 25), ColorToRGB(clWindow));
}

// One picture per look and feel: a flat date calendar with week numbers and
// the pointer over the month text, a non-flat one with two arrows and only
// the Clear button, and a date-and-time calendar with its clock.
TEST_F(UxCalendarTest, ReferenceImagesOfEveryLook) {
  struct Look {
    TuxLookAndFeelKind Kind;
    const char* Name;
  } Looks[] = {{lfStandard, "standard"}, {lfOffice11, "office2003"}};
  delete Cal;
  Cal = nullptr;
  Form->SetBounds(0, 0, 760, 260);
  auto Make = [&](int X) {
    auto* C = NewObject<TuxCalendar>(Form);
    C->SetParent(Form);
    C->SetBounds(X, 6, 10, 10);
    return C;
  };
  TuxCalendar* A = Make(6);
  A->SetWeekNumbers(true);
  A->SetSelectDate(D(2024, 1, 9));
  TuxCalendar* B = Make(190);
  B->SetFlat(false);
  B->SetArrowsForYear(false);
  B->SetCalendarButtons(TCalendarButtons{btnClear});
  B->SetSelectDate(uxNullDate);
  TuxCalendar* C = Make(360);
  C->SetKind(ckDateTime);
  C->SetCalendarButtons(TCalendarButtons{btnToday, btnNow});
  C->SetSelectDate(D(2024, 2, 29));
  // The time editor drives the clock; without one the clock is set alone.
  if (C->TimeEdit())
    C->TimeEdit()->SetEditValue(Variant(EncodeTime(10, 8, 40, 0)));
  else
    C->Clock()->SetTime(EncodeTime(10, 8, 40, 0));
  for (const Look& L : Looks) {
    SCOPED_TRACE(L.Name);
    for (TuxCalendar* X : {A, B, C}) X->LookAndFeel()->SetKind(L.Kind);
    Pump();
    const TRect M = A->MonthTextRect();
    const TPoint P = A->ClientToScreen({(M.left + M.right) / 2, (M.top + M.bottom) / 2});
    hb->MouseMove(P.x, P.y);
    Pump();
    ASSERT_EQ(A->HotPart(), 1);
    const TPoint O = Form->ClientToScreen({0, 0});
    RECT R{O.x, O.y, O.x + C->Left() + C->Width() + 6, O.y + C->Height() + 12};
    TRawImage Shot;
    Shot.Width = R.right - R.left;
    Shot.Height = R.bottom - R.top;
    Shot.Pixels = hb->ComposeScreen(R);
    EXPECT_TRUE(MatchesReference(Shot, "editors_more/tests/ref", std::string("calendar_") + L.Name));
    hb->MouseMove(2, 2);
    Advance(10);
  }
}

}  // namespace uxcalendar_test
