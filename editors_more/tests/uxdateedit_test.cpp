// The date editor: defaults by kind, text and value conversion, validation
// with each reaction to a text that is no date, the kept time of day, the
// bounds, the drop-down calendar (keys, picking, the form closing while it
// is open) and a window description.
#include "editors_more/uxdateedit.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <memory>

#include "editors/tests/uxeditorstest.h"
#include "editors/uxdateutils.h"
#include "editors/uxeditrepository.h"
#include "editors_more/editors_more_init.h"
#include "platform/classes/filer.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

namespace uxdateedit_test {

// A TDateTime holds whole days in its integral part and the time of day in its fraction, so a
// moment is built by adding the two helpers: D(2024, 3, 1) + T(12, 0) is noon, the day number plus
// 0.5.
TDateTime D(int Y, int M, int Dd) { return EncodeDate(Word(Y), Word(M), Word(Dd)); }
TDateTime T(int H, int M) { return EncodeTime(Word(H), Word(M), 0, 0); }

// The editors_more module is set up after the base fixture and torn down before it, because its
// editors live on the form and backend the base provides.
class DateEditTest : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    InitEditorsMore();
    // The tests that click move the mouse, so the cursor is put back to one fixed point before a
    // test begins.
    SetCursorPos(0, 0);
  }
  void TearDown() override {
    FinalizeEditorsMore();
    EditorsTest::TearDown();
  }
  // Form is the owner, so a test may leave the editor to it or delete it earlier. The editor is 21
  // high: one at the default 20 ends at 41, and a second one at 60 does not overlap it.
  TuxDateEdit* NewEdit(int Y = 20) {
    auto* E = NewObject<TuxDateEdit>(Form);
    E->SetBounds(20, Y, 160, 21);
    E->SetParent(Form);
    Pump();
    return E;
  }
  void Focus(TuxCustomEdit* E) {
    E->SetFocus();
    Pump();
  }
  // A focused date-and-time editor holding 2024-3-1 9:15.
  TuxDateEdit* NewFocusedDateTimeEdit() {
    TuxDateEdit* E = NewEdit();
    E->Properties()->SetKind(ckDateTime);
    E->SetDate(D(2024, 3, 1) + T(9, 15));
    Focus(E);
    return E;
  }
  void Open(TuxDateEdit* E) {
    E->DropDown();
    Pump();
  }
  // Reads the edit value itself rather than Date(), so a value that is a time alone shows up as
  // its bare fraction, about 0.604 for 14:30.
  double ValueOf(TuxDateEdit* E) { return E->EditValue().AsDouble(); }
  // Replaces the whole text by typing: letters and digits with their own
  // keys, the rest as typed characters.
  void Retype(TuxDateEdit* E, const char* Text) {
    // The old text goes before the first key is sent, so an empty Text leaves the editor empty.
    // That is how the tests clear it.
    E->SelectAll();
    hb->Key(VK_DELETE);
    Pump();
    for (const char* C = Text; *C; ++C) {
      const bool Own = std::isalnum(static_cast<unsigned char>(*C));
      // The virtual key code of a letter or digit is its upper-case ASCII code, so 'a' and 'A'
      // both use 0x41 and the case travels in the character string. Characters such as '-' and '+'
      // share one code and are told apart by that string alone.
      const unsigned Vk = Own ? unsigned(std::toupper(static_cast<unsigned char>(*C))) : 0xE7;
      hb->KeyDown(Vk, false, std::string(1, *C));
      hb->KeyUp(Vk);
      // Messages are handled after each character, so whatever the editor completes or rejects has
      // taken effect before the next one arrives.
      Pump();
    }
  }
};

// Buttons and kind of input are derived from Kind as long as nobody assigns them. The test
// switches the kind before and after an assignment to show where the derived value stops applying.
TEST_F(DateEditTest, DefaultsFollowTheKindUntilAssigned) {
  TuxDateEdit* E = NewEdit();
  TuxDateEditProperties* P = E->Properties();
  EXPECT_EQ(P->Kind(), ckDate);
  EXPECT_EQ(P->DateButtons(), (TDateButtons{btnClear, btnToday}));
  EXPECT_EQ(P->InputKind(), ikRegExpr);
  EXPECT_FALSE(P->ImmediateDropDown());
  EXPECT_FALSE(P->PopupSizeable());
  EXPECT_TRUE(P->CaseInsensitive());
  EXPECT_EQ(P->MaskKind(), emkRegExprEx);
  P->SetKind(ckDateTime);
  EXPECT_EQ(P->DateButtons(), (TDateButtons{btnClear, btnNow}));
  EXPECT_EQ(P->InputKind(), ikMask);
  EXPECT_EQ(P->MaskKind(), emkStandard);
  EXPECT_EQ(P->StoredEditMask(), uxGetFormatController()->StandardDateTimeEditMask);
  // From here on the kind of input counts as assigned. Without this call the switch back to ckDate
  // below would return it to ikRegExpr.
  P->SetInputKind(ikStandard);
  EXPECT_TRUE(P->IsInputKindStored());
  EXPECT_FALSE(P->IsMasked());
  P->SetKind(ckDate);
  EXPECT_EQ(P->InputKind(), ikStandard) << "an assigned kind of input stays";
  // Assign copies the assigned values only.
  std::unique_ptr<TuxDateEditProperties> Copy(NewObject<TuxDateEditProperties>(nullptr));
  // P's buttons were never assigned, so the copy must go on deriving its own. Copying their
  // current value as if it were assigned would freeze them.
  Copy->Assign(P);
  EXPECT_TRUE(Copy->IsInputKindStored());
  EXPECT_FALSE(Copy->IsDateButtonsStored());
  EXPECT_EQ(Copy->InputKind(), ikStandard);
  // registration
  EXPECT_NE(uxGetEditPropertiesRegistry()->FindByClassName("TuxDateEditProperties"), nullptr);
  TuxFilterBuilderOperators Ops;
  // The last argument adds the operators relative to the current day: fboToday is absent with
  // false and present with true. fboLike is offered in neither case.
  uxFilterDateEditHelper()->SupportedFilterOperators(P, nullptr, Ops, false);
  EXPECT_TRUE(Ops.test(fboEqual) && Ops.test(fboBlanks) && !Ops.test(fboLike) && !Ops.test(fboToday));
  uxFilterDateEditHelper()->SupportedFilterOperators(P, nullptr, Ops, true);
  EXPECT_TRUE(Ops.test(fboToday) && Ops.test(fboFuture) && !Ops.test(fboLike));
}

// Locale formats that no mask can express (an era, no date format at all, a
// lone lead byte) give the masks of the standard format: setting the
// editor's properties never fails, and a date typed in is read.
TEST_F(DateEditTest, LocaleFormatsNoMaskCanExpressFallBackToTheStandardFormat) {
  TuxFormatController* FC = uxGetFormatController();
  // The masks are noted before any format changes; they are what the controller must fall back to
  // in the cases below.
  const AnsiString Date = FC->RegExprDateEditMask, DateTime = FC->RegExprDateTimeEditMask;
  const AnsiString StdDate = FC->StandardDateEditMask, StdDateTime = FC->StandardDateTimeEditMask;
  const struct {
    const char* Name;
    const char* ShortDate;
    char TimeSeparator;
    const char* LongTime;
    bool Reads;  // the locale's own conversion reads "2024-3-5"
  } Cases[] = {
      {"an era", "gg yyyy-M-d", ':', "H:mm:ss", true},
      {"no date format", "", '/', "H:mm:ss", false},
      {"a lone lead byte", "yyyy-M-d\xB0", ':', "H:mm:ss", true},
      {"a lone lead byte in the time", "yyyy-M-d", ':', "H:mm:ss\xD0", true},
  };
  for (const auto& C : Cases) {
    // Each case starts from the default settings, so a format from one case cannot leak into the
    // next.
    TFormatSettings FS = DefaultFormatSettings();
    FS.ShortDateFormat = C.ShortDate;
    FS.TimeSeparator = C.TimeSeparator;
    FS.LongTimeFormat = C.LongTime;
    SetFormatSettings(FS);
    // Windows announces changed regional settings with this message and the text "intl". The masks
    // are compared after it has been pumped, not straight after SetFormatSettings.
    SendNotifyMessageA(HWND_BROADCAST, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>("intl"));
    Pump();
    EXPECT_EQ(FC->RegExprDateEditMask, Date) << C.Name;
    EXPECT_EQ(FC->StandardDateEditMask, StdDate) << C.Name;
    if (C.TimeSeparator == ':') {  // else the time's separator is the locale's
      EXPECT_EQ(FC->RegExprDateTimeEditMask, DateTime) << C.Name;
      EXPECT_EQ(FC->StandardDateTimeEditMask, StdDateTime) << C.Name;
    }
    TuxDateEdit* E = nullptr;
    // The sequence passes through the mask and the regular expression, the latter for both kinds,
    // so a mask that cannot be built would throw here. It ends with ckDate and ikRegExpr, which is
    // the state the typing below needs.
    ASSERT_NO_THROW({
      E = NewEdit();
      E->Properties()->SetKind(ckDateTime);
      E->Properties()->SetInputKind(ikRegExpr);
      E->Properties()->SetKind(ckDate);
      E->Properties()->SetInputKind(ikMask);
      E->Properties()->SetInputKind(ikRegExpr);
    }) << C.Name;
    // With an empty date format the locale's conversion cannot read the typed date, so that case
    // checks the masks and setters and skips the typing.
    if (C.Reads) {
      Focus(E);
      Retype(E, "2024-3-5");
      hb->Key(VK_RETURN);
      Pump();
      EXPECT_DOUBLE_EQ(ValueOf(E), D(2024, 3, 5)) << C.Name;
    }
    // The next case needs an editor created under its own formats, at the same place on the form.
    delete E;
  }
  // The settings are global to the process, so they are restored and announced again; otherwise
  // later tests would run with the last case's formats.
  ResetFormatSettings();
  SendNotifyMessageA(HWND_BROADCAST, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>("intl"));
  Pump();
}

TEST_F(DateEditTest, ValuesToDisplayText) {
  TuxDateEdit* E = NewEdit();
  TuxDateEditProperties* P = E->Properties();
  // Null and uxNullDate both give an empty text. A time of day is shown although the kind is
  // ckDate, unless the editor is focused: 2024-3-5 14:30 reads "2024-3-5 14:30:00" unfocused and
  // "2024-3-5" focused.
  struct Case {
    Variant Value;
    bool Focused;
    const char* Text;
  } Cases[] = {
      {Variant::Null(), false, ""},
      {Variant(uxNullDate), false, ""},
      {VarFromDateTime(D(2024, 3, 5)), false, "2024-3-5"},
      {VarFromDateTime(D(2024, 3, 5) + T(14, 30)), false, "2024-3-5 14:30:00"},
      {Variant(D(2024, 3, 5) + T(14, 30)), true, "2024-3-5"},  // focused date mode cuts the time
      {Variant(AnsiString("2024-3-5")), false, "2024-3-5"},
  };
  for (const Case& C : Cases) {
    Variant V;
    P->PrepareDisplayValue(C.Value, V, C.Focused);
    EXPECT_EQ(VarToStr(V), C.Text) << C.Text;
  }
  // With ShowTime off the time is cut from the unfocused text as well.
  P->SetShowTime(false);
  Variant V;
  P->PrepareDisplayValue(VarFromDateTime(D(2024, 3, 5) + T(14, 30)), V, false);
  EXPECT_EQ(VarToStr(V), "2024-3-5");
  // One text is no date at all; the other two are well formed but lie outside the years 100 to
  // 9999. All three must throw rather than give some display text.
  for (const char* Bad : {"abc", "10000-1-1", "0050-1-1"}) {
    Variant Out;
    EXPECT_THROW(P->PrepareDisplayValue(Variant(AnsiString(Bad)), Out, false), EConvertError) << Bad;
  }
  // The same bad text that throws in PrepareDisplayValue is answered with false here, so callers
  // can test a value without catching an exception.
  Variant Str(AnsiString("abc"));
  EXPECT_FALSE(P->IsEditValueValid(Str, false));
  Variant Good(AnsiString("2024-3-5"));
  EXPECT_TRUE(P->IsEditValueValid(Good, false));
}

TEST_F(DateEditTest, TextThatIsNoDateFollowsDateOnError) {
  TuxDateEdit* E = NewEdit();
  TuxDateEditProperties* P = E->Properties();
  // Without a mask, texts such as "abc" get as far as the validation.
  P->SetInputKind(ikStandard);
  // This date supplies the current text that the deNoChange cases fall back to.
  E->SetDate(D(2024, 3, 5));
  // With deNoChange a bad text is an error; deNull and deToday replace it with a value and report
  // none. A text that can be read, "today" included, never reaches the reaction, so it gives its
  // date even under deNoChange.
  struct Case {
    TDateOnError OnError;
    const char* Text;
    bool Error;
    double Expected;  // -1: Null, -2: the current text stays
  } Cases[] = {
      {deNoChange, "abc", true, -2},
      {deNoChange, "10000-1-1", true, -2},  // years beyond 9999
      {deNoChange, "99-13-40", true, -2},
      {deNull, "abc", false, -1},
      {deToday, "abc", false, std::trunc(::Date())},
      {deNoChange, "2024-3-9", false, D(2024, 3, 9)},
      {deNoChange, "today", false, std::trunc(::Date())},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    P->SetDateOnError(C.OnError);
    // V goes in as the typed text and comes out as the result: Null, a date, or the text the
    // editor currently shows.
    Variant V(AnsiString(C.Text));
    TCaption Err;
    bool Error = false;
    P->ValidateDisplayValue(V, Err, Error, E);
    EXPECT_EQ(Error, C.Error);
    if (C.Error) { EXPECT_EQ(Err, "Invalid Date"); }
    if (C.Expected == -1)
      EXPECT_TRUE(VarIsNull(V));
    else if (C.Expected == -2) {
      AnsiString Cur;
      E->GetCurrentDisplayText(Cur);
      EXPECT_EQ(VarToStr(V), Cur);
    } else {
      EXPECT_EQ(V.AsDouble(), C.Expected);
    }
  }
}

// What a failed date encoding gives (-699999), and dates outside the years
// 100 to 9999, are refused by the setter: the editor keeps its date.
TEST_F(DateEditTest, SetDateRefusesDatesThatAreNoUsableDate) {
  TuxDateEdit* E = NewEdit();
  E->SetDate(D(2024, 3, 5));
  // Two of these values sit right beside the null date, -699999 above it and -700001 below it, so
  // only exactly -700000 may clear the editor. The other two miss the allowed range by one day at
  // either end.
  for (TDateTime Bad : {-699999.0, D(100, 1, 1) - 1, D(9999, 12, 31) + 1, -700001.0}) {
    SCOPED_TRACE(Bad);
    E->SetDate(Bad);
    EXPECT_EQ(E->Date(), D(2024, 3, 5));
    EXPECT_EQ(E->Text(), "2024-3-5");
  }
  // Both ends of the range belong to it.
  for (TDateTime Good : {D(100, 1, 1), D(9999, 12, 31), D(567, 8, 9)}) {
    E->SetDate(Good);
    EXPECT_EQ(E->Date(), Good);
  }
  E->SetDate(-700000.0);  // the null date clears
  EXPECT_TRUE(VarIsNull(E->EditValue()));
}

// Years 100 to 999: typed without a leading zero where no mask asks for
// four digits, with one where the mask does.
TEST_F(DateEditTest, YearsBelowOneThousandAreTyped) {
  for (TuxInputKind Kind : {ikStandard, ikRegExpr, ikMask}) {
    SCOPED_TRACE(int(Kind));
    TuxDateEdit* E = NewEdit();
    E->Properties()->SetInputKind(Kind);
    Focus(E);
    // The mask supplies the separators itself, so only its digits are typed: 0567, 08 and 09 make
    // 567-8-9.
    const char* Typed = Kind == ikMask ? "05670809" : Kind == ikRegExpr ? "0567-8-9" : "567-8-9";
    Retype(E, Typed);
    ASSERT_TRUE(E->ValidateEdit(false)) << E->Text();
    EXPECT_EQ(E->Date(), D(567, 8, 9)) << E->Text();
    delete E;
    Pump();
  }
}

// The date expression ignores case and completes a keyword by itself: the
// rest of a keyword typed in capitals is taken as typed again, and a day
// offset typed behind it still counts.
TEST_F(DateEditTest, AKeywordTypedInCapitalsKeepsTheDayOffsetBehindIt) {
  TuxDateEdit* E = NewEdit();
  // The completion of keywords belongs to the regular expression input, so the test is meaningless
  // with any other default.
  ASSERT_EQ(E->Properties()->InputKind(), ikRegExpr);
  Focus(E);
  // The keywords stand for whole days, so the time of day is cut from the expected value.
  const double Today = std::trunc(::Date());
  // The completed keyword appears in lower case whatever was typed. In the second case tomorrow is
  // today plus 1, and minus 10 gives today minus 9.
  const struct {
    const char* Typed;
    const char* Shown;
    double Date;
  } Cases[] = {
      {"TODAY+3", "today+3", Today + 3},
      {"ToMoRrOw-10", "tomorrow-10", Today - 9},
      {"today+3", "today+3", Today + 3},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Typed);
    Retype(E, C.Typed);
    EXPECT_EQ(E->Text(), C.Shown);
    hb->Key(VK_RETURN);
    Pump();
    EXPECT_EQ(E->Date(), C.Date);
  }
}

TEST_F(DateEditTest, TypingADateAndTheTimeOfDayKeptInDateMode) {
  TuxDateEdit* E = NewEdit();
  TuxDateEditProperties* P = E->Properties();
  P->SetInputKind(ikStandard);
  // The kind is ckDate, so the 14:30 cannot be edited. The editor keeps it in SavedTime to put it
  // back when a new date is accepted.
  E->SetEditValue(VarFromDateTime(D(2024, 3, 1) + T(14, 30)));
  EXPECT_NEAR(E->SavedTime(), T(14, 30), 1e-6);
  Focus(E);
  Retype(E, "2024-3-7");
  EXPECT_EQ(E->Text(), "2024-3-7");
  ASSERT_TRUE(E->ValidateEdit(false));
  // The text held just the date; the saved 14:30 is added to it. The tolerance of 1e-6 days is
  // about 0.09 seconds.
  EXPECT_NEAR(E->Date(), D(2024, 3, 7) + T(14, 30), 1e-6);
  // clearing the text keeps the time alone
  Retype(E, "");
  EXPECT_EQ(E->Text(), "");
  ASSERT_TRUE(E->ValidateEdit(false));
  // With a saved time an emptied editor does not become Null: its value is the fraction for 14:30
  // with no day.
  ASSERT_FALSE(VarIsNull(E->EditValue()));
  EXPECT_NEAR(ValueOf(E), T(14, 30), 1e-6);
  // without SaveTime the date stands alone and clearing gives Null
  P->SetSaveTime(false);
  // The value again carries a time, so the comparison with plain 2024-3-8 below proves that it was
  // dropped.
  E->SetDate(D(2024, 3, 1) + T(14, 30));
  Retype(E, "2024-3-8");
  ASSERT_TRUE(E->ValidateEdit(false));
  EXPECT_DOUBLE_EQ(E->Date(), D(2024, 3, 8));
  Retype(E, "");
  ASSERT_TRUE(E->ValidateEdit(false));
  EXPECT_TRUE(VarIsNull(E->EditValue()));
  // Date() cannot express Null and reports it as uxNullDate.
  EXPECT_EQ(E->Date(), uxNullDate);
}

TEST_F(DateEditTest, BoundsOfZeroMeanNoBound) {
  TuxDateEdit* E = NewEdit();
  TuxDateEditProperties* P = E->Properties();
  // Zero switches off one side and leaves the other in force. If the lower bound lies above the
  // upper one, as in the last case, neither counts.
  struct Case {
    double Min, Max;
    bool Lower, Upper;
  } Cases[] = {
      {0, 0, false, false},
      {0, D(2030, 12, 31), false, true},
      {D(2000, 1, 1), 0, true, false},
      {D(2000, 1, 1), D(2030, 12, 31), true, true},
      {D(2030, 12, 31), D(2000, 1, 1), false, false},
  };
  for (const Case& C : Cases) {
    P->SetMinDate(C.Min);
    P->SetMaxDate(C.Max);
    // Index 0 asks for the lower bound and index 1 for the upper one.
    EXPECT_EQ(P->IsValueBoundDefined(0), C.Lower) << C.Min << " " << C.Max;
    EXPECT_EQ(P->IsValueBoundDefined(1), C.Upper) << C.Min << " " << C.Max;
  }
  P->SetMinDate(0);
  P->SetMaxDate(D(2030, 12, 31));
  P->SetInputKind(ikStandard);
  E->SetDate(D(2035, 1, 1));
  // A value beyond the bound is moved to it: 2035-1-1 becomes 2030-12-31.
  E->CheckEditValueBounds();
  EXPECT_DOUBLE_EQ(E->Date(), D(2030, 12, 31));
  // Typed text is treated differently from a value: 2031-1-1 is not moved to the bound but refused
  // with an error, and V receives the text the editor shows.
  Variant V(AnsiString("2031-1-1"));
  TCaption Err;
  bool Error = false;
  P->ValidateDisplayValue(V, Err, Error, E);
  EXPECT_TRUE(Error);
  EXPECT_EQ(Err, "Value out of bounds");
  AnsiString Shown;
  E->GetCurrentDisplayText(Shown);
  EXPECT_EQ(VarToStr(V), Shown) << "the current text stays";
  V = Variant(AnsiString("1900-1-1"));
  // Error still holds true from the refused text and has to be cleared before the next call.
  Error = false;
  P->ValidateDisplayValue(V, Err, Error, E);
  EXPECT_FALSE(Error) << "no lower bound";
}

TEST_F(DateEditTest, PickingADateKeepsTheTimeWithSaveTime) {
  for (bool Save : {true, false}) {
    SCOPED_TRACE(Save);
    // The first editor stays on the form, so the second one is placed below it.
    TuxDateEdit* E = NewEdit(Save ? 20 : 60);
    E->Properties()->SetSaveTime(Save);
    E->SetEditValue(VarFromDateTime(D(2024, 3, 1) + T(14, 30)));
    Focus(E);
    Open(E);
    ASSERT_TRUE(E->DroppedDown());
    TuxPopupCalendar* C = E->Calendar();
    ASSERT_NE(C, nullptr);
    // The calendar is given the day without its 14:30.
    EXPECT_EQ(C->SelectDate(), D(2024, 3, 1));
    EXPECT_EQ(C->CalendarButtons(), (TCalendarButtons{btnClear, btnToday}));
    // This moves the selection while the drop-down stays open; Return then accepts it. The result
    // is 5 March at 14:30 with SaveTime and at midnight without.
    C->SetSelectDate(D(2024, 3, 5));
    hb->Key(VK_RETURN);
    Pump();
    EXPECT_FALSE(E->DroppedDown());
    EXPECT_DOUBLE_EQ(E->Date(), D(2024, 3, 5) + (Save ? T(14, 30) : 0));
  }
}

TEST_F(DateEditTest, KeysCloseTheDropDown) {
  TuxDateEdit* E = NewFocusedDateTimeEdit();
  // F4 and Alt with an arrow toggle the drop-down, so the keys that open it must also close it
  // without taking over a value.
  struct Case {
    Word Key;
    unsigned Mods;
  } Cases[] = {{VK_F4, 0}, {VK_DOWN, HeadlessBackend::Alt}, {VK_UP, HeadlessBackend::Alt}, {VK_ESCAPE, 0}};
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Key);
    Open(E);
    ASSERT_TRUE(E->DroppedDown());
    EXPECT_EQ(E->Calendar()->CalendarButtons(), (TCalendarButtons{btnClear, btnNow}));
    // For Esc the focus is moved onto a button inside the calendar first, to show that the key
    // closes the drop-down from a child control too.
    if (K.Key == VK_ESCAPE) {
      ASSERT_NE(E->Calendar()->OKButton(), nullptr);
      E->Calendar()->OKButton()->SetFocus();
      Pump();
    }
    hb->Key(K.Key, K.Mods);
    Pump();
    EXPECT_FALSE(E->DroppedDown());
    EXPECT_DOUBLE_EQ(E->Date(), D(2024, 3, 1) + T(9, 15)) << "closing without accepting changes nothing";
  }
}

TEST_F(DateEditTest, EscInTheCalendarsTimeEditorClosesUntilTheTimeIsEdited) {
  TuxDateEdit* E = NewFocusedDateTimeEdit();
  hb->Key(VK_F4);
  Pump();
  ASSERT_TRUE(E->DroppedDown());
  // This pointer is used again after the second opening, so the calendar has to keep the same time
  // editor while it is closed.
  TuxCustomEdit* TimeEdit = E->Calendar()->TimeEdit();
  ASSERT_NE(TimeEdit, nullptr);
  hb->Key(VK_TAB);  // the time editor comes first in the tab order
  Pump();
  ASSERT_TRUE(TimeEdit->Focused());
  hb->Key(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(E->DroppedDown()) << "an untouched time editor lets Esc close the drop-down";
  EXPECT_EQ(E->CloseReason(), pcrCancel);
  EXPECT_DOUBLE_EQ(E->Date(), D(2024, 3, 1) + T(9, 15));
  // Once the time was typed into, Esc belongs to the time editor.
  hb->Key(VK_F4);
  Pump();
  ASSERT_TRUE(E->DroppedDown());
  hb->Key(VK_TAB);
  Pump();
  ASSERT_TRUE(TimeEdit->Focused());
  // One typed digit is enough to mark the time editor as modified, which decides who gets the next
  // Esc.
  hb->KeyDown('1', false, "1");
  hb->KeyUp('1');
  Pump();
  ASSERT_TRUE(TimeEdit->ModifiedAfterEnter());
  hb->Key(VK_ESCAPE);
  Pump();
  EXPECT_TRUE(E->DroppedDown());
  // Esc no longer closes the drop-down at this point, so it is closed directly.
  E->CloseUp(pcrCancel);
  Pump();
}

TEST_F(DateEditTest, TabInTheCalendarLeavesTheEditorAndPostsOnlyWhenAsked) {
  for (bool Post : {true, false}) {
    SCOPED_TRACE(Post);
    TuxDateEdit* E = NewEdit();
    // Created second, this editor follows the first in the tab order and is where Tab should lead.
    // The kind is ckDate, so unlike in the date-and-time calendar Tab has no time editor to stop
    // at.
    TuxDateEdit* Next = NewEdit(60);
    E->Properties()->SetPostPopupValueOnTab(Post);
    E->SetDate(D(2024, 3, 1));
    Focus(E);
    hb->Key(VK_F4);
    Pump();
    ASSERT_TRUE(E->DroppedDown());
    // The arrow moves the calendar's selection from 1 to 2 March. Tab closes the drop-down either
    // way, and the setting decides whether the 2nd is taken over or the 1st stays.
    hb->Key(VK_RIGHT);
    Pump();
    hb->Key(VK_TAB);
    Pump();
    EXPECT_FALSE(E->DroppedDown());
    EXPECT_TRUE(Next->Focused()) << "Tab moves on to the next control";
    EXPECT_DOUBLE_EQ(E->Date(), Post ? D(2024, 3, 2) : D(2024, 3, 1));
    // Both editors go, so that the next pass starts with a tab order of just its own two.
    delete E;
    delete Next;
    Pump();
  }
}

TEST_F(DateEditTest, KeysOpenTheCalendarAndAClickOnADayPicksIt) {
  TuxDateEdit* E = NewEdit();
  E->SetDate(D(2024, 3, 1));
  Focus(E);
  // Either key opens the calendar, and F4 closes it again so that the next pass starts from a
  // closed one.
  for (Word Key : {Word(VK_F4), Word(VK_DOWN)}) {
    SCOPED_TRACE(Key);
    hb->Key(Key, Key == VK_DOWN ? HeadlessBackend::Alt : 0);
    Pump();
    ASSERT_TRUE(E->DroppedDown());
    hb->Key(VK_F4);
    Pump();
    EXPECT_FALSE(E->DroppedDown());
  }
  hb->Key(VK_F4);
  Pump();
  ASSERT_TRUE(E->DroppedDown());
  TuxPopupCalendar* C = E->Calendar();
  // the cell of 2024-03-13
  TRect Cell{};
  // The calendar shows six weeks of seven days. If no cell holds the date, Cell keeps its zero
  // rectangle and the check for an empty one below stops the test.
  for (int Row = 0; Row < 6; ++Row)
    for (int Col = 0; Col < 7; ++Col)
      if (C->CellDate(Row, Col) == D(2024, 3, 13)) Cell = C->DayCellRect(Row, Col);
  ASSERT_FALSE(IsRectEmpty(&Cell));
  // The mouse is driven in screen coordinates, while the cell's rectangle is relative to the
  // calendar.
  const TPoint P = C->ClientToScreen({(Cell.left + Cell.right) / 2, (Cell.top + Cell.bottom) / 2});
  hb->MouseMove(P.x, P.y);
  hb->MouseDown(P.x, P.y);
  Pump();
  hb->MouseUp(P.x, P.y);
  Pump();
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_DOUBLE_EQ(E->Date(), D(2024, 3, 13));
  // A day picked by mouse counts as a change made by the user, just as typing does.
  EXPECT_TRUE(E->ModifiedAfterEnter());
}

TEST_F(DateEditTest, ClosingTheFormWhileTheCalendarIsOpen) {
  // The test destroys its form, so it uses one of its own and leaves the fixture's alone.
  auto* F = new TForm(nullptr, 0);
  F->SetBounds(50, 50, 400, 300);
  F->Show();
  Pump();
  auto* E = NewObject<TuxDateEdit>(F);
  E->SetBounds(10, 10, 150, 21);
  E->SetParent(F);
  Pump();
  E->SetDate(D(2024, 3, 1));
  E->SetFocus();
  Pump();
  Open(E);
  ASSERT_TRUE(E->DroppedDown());
  // The editor is owned by the form and goes with it; E must not be used after this line. The open
  // calendar has to close on the way, and the list of shown popups must end up empty.
  delete F;
  Pump();
  EXPECT_TRUE(uxShownPopupWindows().empty());
}

TEST_F(DateEditTest, DateTimeMaskTypingInTheHourFollowsTheTimeRules) {
  TuxDateEdit* E = NewEdit();
  TuxDateEditProperties* P = E->Properties();
  P->SetKind(ckDateTime);
  TuxFormatController* FC = uxGetFormatController();
  // The hour starts after the date and a blank.
  TuxTimeEditTimePartInfo Info;
  // Positions in the mask count from 1, so 0 can mean that no hour was found.
  int HourPos = 0;
  for (int I = 1; I <= 40 && !HourPos; ++I)
    if (P->GetDateTimePartInfo(I, Info) && Info.Part == tpHour) HourPos = I;
  ASSERT_GT(HourPos, 0) << FC->StandardDateTimeEditMask;
  // An unfilled place reads '0' in the time part and as a blank in the date part.
  EXPECT_EQ(P->GetMaskBlankChar(HourPos), '0');
  EXPECT_EQ(P->GetMaskBlankChar(1), ' ');
  // The first digit of the hour can be 2 but not 3, since hours end at 23.
  struct Case {
    char Ch;
    int Offset;
    bool Accepted;
  } Cases[] = {{'2', 0, true}, {'3', 0, false}, {'x', 0, false}};
  for (const Case& C : Cases) {
    char Ch = C.Ch;
    // The call may change the character it is given, so it works on a copy, and a character set to
    // zero counts as a refusal just like a false result.
    const bool R = E->IsCharAllowedAt(Ch, HourPos + C.Offset);
    EXPECT_EQ(R && Ch != 0, C.Accepted) << C.Ch;
  }
  char Ch = '9';
  EXPECT_TRUE(E->IsCharAllowedAt(Ch, 1) && Ch == '9') << "the date part takes any digit";
}

TEST_F(DateEditTest, WindowDescriptionRoundTrip) {
  const AnsiString Text =
      "object DateForm1: TForm\n"
      "  Left = 0\n"
      "  Top = 0\n"
      "  Width = 200\n"
      "  Height = 120\n"
      "  object Date1: TuxDateEdit\n"
      "    Left = 8\n"
      "    Top = 8\n"
      "    Width = 120\n"
      "    Height = 21\n"
      "    Properties.DateButtons = [btnToday]\n"
      "    Properties.DateOnError = deNull\n"
      "    Properties.Kind = ckDateTime\n"
      "    Properties.SaveTime = False\n"
      "  end\n"
      "end\n";
  // The reader returns the form, and the unique_ptr owns it together with the editor inside.
  std::unique_ptr<TComponent> F(ReadComponentFromText(Text, nullptr));
  ASSERT_NE(F, nullptr);
  auto* E = dynamic_cast<TuxDateEdit*>(F->FindComponent("Date1"));
  ASSERT_NE(E, nullptr);
  // The buttons stand before the kind in the text. Setting ckDateTime afterwards must not replace
  // them with that kind's own default, which has btnNow.
  EXPECT_EQ(E->Properties()->DateButtons(), TDateButtons{btnToday});
  EXPECT_EQ(E->Properties()->DateOnError(), deNull);
  EXPECT_EQ(E->Properties()->Kind(), ckDateTime);
  EXPECT_FALSE(E->Properties()->SaveTime());
  // Writing the form back shows which properties count as assigned: the buttons return, while the
  // derived kind of input and the untouched bound stay out.
  const AnsiString Written = WriteComponentToText(F.get());
  EXPECT_NE(Written.find("Properties.DateButtons = [btnToday]"), AnsiString::npos) << Written;
  EXPECT_EQ(Written.find("Properties.InputKind"), AnsiString::npos) << "not assigned, not written";
  EXPECT_EQ(Written.find("Properties.MaxDate"), AnsiString::npos);
}

// Each drop-down lays the calendar out again; its time editor and so the
// whole calendar keep their size however often it opens.
TEST_F(DateEditTest, ReopeningTheDateAndTimeCalendarKeepsItsSize) {
  TuxDateEdit* E = NewFocusedDateTimeEdit();
  int Width = 0, EditorWidth = 0;
  for (int I = 0; I < 3; ++I) {
    SCOPED_TRACE(I);
    hb->Key(VK_F4);
    Pump();
    ASSERT_TRUE(E->DroppedDown());
    TuxPopupCalendar* C = E->Calendar();
    ASSERT_NE(C->TimeEdit(), nullptr);
    // The first opening supplies the sizes that the later two are compared with.
    if (I == 0) {
      Width = C->Width();
      EditorWidth = C->TimeEdit()->Width();
    }
    EXPECT_EQ(C->Width(), Width);
    EXPECT_EQ(C->TimeEdit()->Width(), EditorWidth);
    hb->Key(VK_ESCAPE);
    Pump();
  }
}

// The clock shows the time as it is typed or stepped in the calendar's time
// editor, before that editor is left.
TEST_F(DateEditTest, TheClockFollowsTheTimeTypedIntoTheCalendar) {
  TuxDateEdit* E = NewFocusedDateTimeEdit();
  hb->Key(VK_F4);
  Pump();
  ASSERT_TRUE(E->DroppedDown());
  TuxPopupCalendar* C = E->Calendar();
  ASSERT_NE(C->TimeEdit(), nullptr);
  EXPECT_NEAR(C->Clock()->Time(), T(9, 15), 1e-9);
  C->TimeEdit()->SetFocus();
  Pump();
  // Home puts the caret before the first digit of the hour, where the typed 1 overwrites the 0:
  // 09:15:00 becomes 19:15:00.
  hb->Key(VK_HOME);
  Pump();
  hb->KeyDown('1', false, "1");
  hb->KeyUp('1');
  Pump();
  ASSERT_EQ(C->TimeEdit()->Text(), "19:15:00");
  EXPECT_NEAR(C->Clock()->Time(), T(19, 15), 1e-9);
  // The caret is still in the hour, so Up steps that part, from 19:15 to 20:15.
  hb->Key(VK_UP);
  Pump();
  EXPECT_NEAR(C->Clock()->Time(), T(20, 15), 1e-9);
  hb->Key(VK_ESCAPE);
  Pump();
}

// Bounds given to an editor that already holds a date outside them bring the
// date within them; a bound of 0 is no bound.
TEST_F(DateEditTest, BoundsSetAfterTheDateClampIt) {
  TuxDateEdit* E = NewEdit();
  TuxDateEdit* Other = NewEdit(60);
  // The focus is on the other editor, so the bounds reach E while nobody is typing in it.
  Focus(Other);
  E->SetDate(D(2031, 5, 5));
  E->Properties()->SetMaxDate(D(2030, 12, 31));
  EXPECT_DOUBLE_EQ(E->Date(), D(2030, 12, 31));
  EXPECT_EQ(E->Text(), "2030-12-31");
  // 2010 lies under the upper bound that is still set; the lower bound of 2020 then raises it to
  // 2020-1-1.
  E->SetDate(D(2010, 1, 1));
  E->Properties()->SetMinDate(D(2020, 1, 1));
  EXPECT_DOUBLE_EQ(E->Date(), D(2020, 1, 1));
  E->Properties()->SetMinDate(0);
  E->Properties()->SetMaxDate(0);
  E->SetDate(D(1950, 1, 1));
  // Changing the kind makes the editor apply its properties again. With both bounds back at 0 this
  // must leave 1950 alone.
  E->Properties()->SetKind(ckDateTime);
  EXPECT_DOUBLE_EQ(E->Date(), D(1950, 1, 1)) << "no bound";
  // Dates set or moved by code do not count as changes made by the user.
  EXPECT_FALSE(E->ModifiedAfterEnter());
}

}  // namespace uxdateedit_test
