// The time editor: the format table and the 12-hour masks rebuilt from the
// locale's PM word, the time part under the caret, display texts focused and
// unfocused, text to edit value with the kept date part, and on a headless
// form spinning each part, the AM/PM toggle, typing into the digit parts and
// the settings in a window description.
#include "editors_more/uxtimeedit.h"

#include <gtest/gtest.h>

#include "editors/tests/uxeditorstest.h"
#include "editors/uxeditrepository.h"
#include "editors/uxformats.h"
#include "editors_more/editors_more_init.h"
#include "platform/classes/filer.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/locale.h"

namespace {

// These words are in the double-byte code page of the locale, two bytes per character, so size()
// is 4 while the mask counts 2 characters. Selection lengths below are compared with size().
const AnsiString AM = "\xC9\xCF\xCE\xE7";  // 上午
const AnsiString PM = "\xCF\xC2\xCE\xE7";  // 下午

// Shared setup for the tests: the base class supplies the form, the simulated input device hb and
// Pump. The helpers pump after each step, so a test can read text and selection straight away.
class TimeEditTest : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    InitEditorsMore();
    SetCursorPos(0, 0);
  }
  // The format settings are put back here as well, so a test that changes the PM word can't leak
  // it into the next one, even if it stops halfway.
  void TearDown() override {
    EditorsTest::TearDown();
    FinalizeEditorsMore();
    ResetFormatSettings();
  }
  // The form owns the editor, so tests don't free it. Each call uses the same bounds, so a test
  // that makes several editors has to delete or hide the previous one.
  TuxTimeEdit* NewTime(bool Use24 = true, TuxTimeEditTimeFormat Format = tfHourMinSec) {
    auto* E = NewObject<TuxTimeEdit>(Form);
    E->SetBounds(20, 20, 160, 21);
    E->SetParent(Form);
    E->Properties()->SetUse24HourFormat(Use24);
    E->Properties()->SetTimeFormat(Format);
    Pump();
    return E;
  }
  void Focus(TuxCustomEdit* E) {
    E->SetFocus();
    Pump();
  }
  // Takes the focus away by giving it to a plain text editor on the same form, which makes the
  // time editor post its text. That second editor is created on the first call and reused
  // afterwards.
  void Unfocus() {
    if (!Other) {
      Other = NewObject<TuxTextEdit>(Form);
      Other->SetBounds(20, 300, 100, 21);
      Other->SetParent(Form);
    }
    Other->SetFocus();
    Pump();
  }
  void Key(unsigned Vk, unsigned Modifiers = 0) {
    hb->Key(Vk, Modifiers);
    Pump();
  }
  // Pos is 0-based, as in SetSelection, while GetTimePartAt counts from 1. Caret 3 of "09:30:15"
  // therefore stands before the first minute digit, which is position 4 there.
  void Caret(TuxCustomTextEdit* E, int Pos) {
    E->SetSelection(Pos, 0);
    Pump();
  }
  // Null until the first Unfocus; owned by the form, so it must not be deleted here.
  TuxTextEdit* Other = nullptr;
};

// Yields a fraction of a day without a date: HMS(18, 0, 0) is 0.75. Adding it to EncodeDate gives
// a full date and time.
TDateTime HMS(int H, int M, int S) { return EncodeTime(H, M, S, 0); }

}  // namespace

// ---- formats and parts ----

TEST_F(TimeEditTest, TwelveHourMasksTakeOneOptionalPositionPerCharacterOfThePMWord) {
  // the Chinese profile: two double-byte characters
  EXPECT_EQ(uxTimeEditFormat(tfHourMinSec, false).EditMask, "00:00:00 cc;1;0");
  EXPECT_EQ(uxTimeEditFormat(tfHourMin, false).EditMask, "00:00 cc;1;0");
  EXPECT_EQ(uxTimeEditFormat(tfHour, false).EditMask, "00 cc;1;0");
  EXPECT_EQ(uxTimeEditFormat(tfHourMinSec, true).EditMask, "00:00:00;1;0");
  EXPECT_EQ(uxTimeEditFormat(tfHour, true).DisplayFormat, "hh");
  // a locale change rebuilds them through the format controller
  const struct {
    // One "c" is expected per character, not per byte: "p.m." gives four, and the last word, six
    // bytes in three double-byte characters, gives three.
    const char* PMWord;
    const char* Mask;
  } Cases[] = {{"p.m.", "00:00:00 cccc;1;0"}, {"PM", "00:00:00 cc;1;0"}, {"\xCF\xC2\xCE\xE7\xB0\xA1", "00:00:00 ccc;1;0"}};
  for (const auto& C : Cases) {
    // Each case starts from the defaults, so the PM word is the only setting that differs.
    TFormatSettings FS = DefaultFormatSettings();
    FS.TimePMString = C.PMWord;
    SetFormatSettings(FS);
    // No Pump follows, so the table has to be rebuilt by the time this call returns.
    SendNotifyMessageA(HWND_BROADCAST, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>("intl"));
    EXPECT_EQ(uxTimeEditFormat(tfHourMinSec, false).EditMask, C.Mask) << C.PMWord;
  }
  // an editor's mask follows
  TuxTimeEdit* E = NewTime(false);
  // The loop leaves its last word in force, hence three optional positions in a newly made editor.
  EXPECT_EQ(E->Properties()->GetEditMask(), "00:00:00 ccc;1;0");
  // The editor made above stays alive across this second change, so the check at the end covers an
  // existing mask being replaced, not just a new one being built.
  ResetFormatSettings();
  SendNotifyMessageA(HWND_BROADCAST, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>("intl"));
  EXPECT_EQ(uxTimeEditFormat(tfHourMinSec, false).EditMask, "00:00:00 cc;1;0");
  EXPECT_EQ(E->Properties()->GetEditMask(), "00:00:00 cc;1;0");
}

TEST_F(TimeEditTest, PartUnderTheCaretAndPartStarts) {
  std::unique_ptr<TuxTimeEditProperties> P(NewObject<TuxTimeEditProperties>(nullptr));
  // 1-based positions of "hh:nn:ss"
  const int Parts24[] = {tpHour, tpHour, tpMin, tpMin, tpMin, tpSec, tpSec, tpSec, tpSec};
  // A separator counts for the part after it: position 3, the first colon, is already minutes.
  // Position 9, behind the last digit, still belongs to the seconds.
  for (int Pos = 1; Pos <= 9; ++Pos) EXPECT_EQ(GetTimePartAt(P.get(), Pos), Parts24[Pos - 1]) << Pos;
  P->SetUse24HourFormat(false);
  EXPECT_EQ(GetTimePartAt(P.get(), 8), tpSec);
  // Position 9 is the blank before the designator and already selects it, though the part itself
  // starts at 10. Without seconds both move three places to the left, to 6 and 7.
  EXPECT_EQ(GetTimePartAt(P.get(), 9), tpAMPM);
  EXPECT_EQ(P->GetTimePartStart(tpAMPM), 10);
  P->SetTimeFormat(tfHourMin);
  EXPECT_EQ(GetTimePartAt(P.get(), 6), tpAMPM);
  EXPECT_EQ(P->GetTimePartStart(tpAMPM), 7);
  EXPECT_EQ(P->GetTimePartStart(tpMin), 4);
  TuxTimeEditTimePartInfo Info;
  // The format is still 12-hour with hours and minutes only; position 4 is the first minute digit.
  P->GetTimePartInfo(4, Info);
  EXPECT_EQ(Info.Part, tpMin);
  EXPECT_EQ(Info.Start, 4);
  EXPECT_EQ(Info.Length, 2);
  EXPECT_EQ(Info.DesignatorKind, uxdkLocale);
  EXPECT_FALSE(Info.Use24HourFormat);
}

TEST_F(TimeEditTest, SettingsSetTheMaskAndAnnounceOneChange) {
  std::unique_ptr<TuxTimeEditProperties> P(NewObject<TuxTimeEditProperties>(nullptr));
  EXPECT_EQ(P->GetEditMask(), "00:00:00;1;0");
  EXPECT_EQ(P->ValueType(), vtFloat);
  EXPECT_TRUE(P->IsValueTypeStored());
  // The value counts seconds of the day, so the last one is 24 * 3600 - 1.
  EXPECT_DOUBLE_EQ(P->MaxValue(), 86399);
  EXPECT_TRUE(P->IgnoreMaskBlank());
  EXPECT_TRUE(P->AlwaysShowBlanksAndLiterals());
  int Changes = 0;
  P->OnPropertiesChanged = [&](TObject*) { ++Changes; };
  P->SetUse24HourFormat(false);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(P->GetEditMask(), "00:00:00 cc;1;0");
  P->SetTimeFormat(tfHour);
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(P->GetEditMask(), "00 cc;1;0");
  // This setting affects neither mask nor display, and the count stays at 2: it is stored without
  // an announcement.
  P->SetAutoCorrectHours(false);
  EXPECT_EQ(Changes, 2);
  std::unique_ptr<TuxTimeEditProperties> Q(NewObject<TuxTimeEditProperties>(nullptr));
  // Assign has to carry over the settings and also leave the target with the matching mask, which
  // is not among the values set on it directly.
  Q->Assign(P.get());
  EXPECT_FALSE(Q->Use24HourFormat());
  EXPECT_EQ(Q->TimeFormat(), tfHour);
  EXPECT_FALSE(Q->AutoCorrectHours());
  EXPECT_EQ(Q->GetEditMask(), "00 cc;1;0");
}

TEST_F(TimeEditTest, DisplayTextsFocusedAndUnfocused) {
  std::unique_ptr<TuxTimeEditProperties> P(NewObject<TuxTimeEditProperties>(nullptr));
  TDateTime D = EncodeDate(2024, 3, 1) + HMS(14, 5, 9);
  // Runs a value through PrepareDisplayValue and returns the resulting text. It refers to P, so
  // settings changed further down apply to later calls.
  auto Shown = [&](const Variant& V, bool Focused) {
    Variant R;
    P->PrepareDisplayValue(V, R, Focused);
    return VarToStr(R);
  };
  EXPECT_EQ(Shown(VarFromDateTime(D), true), "14:05:09");
  EXPECT_EQ(Shown(VarFromDateTime(D), false), "14:05:09");
  // A focused editor needs digits to edit, so Null becomes midnight there; unfocused it shows as
  // empty.
  EXPECT_EQ(Shown(Null(), true), "00:00:00");
  EXPECT_EQ(Shown(Null(), false), "");
  EXPECT_EQ(Shown(Variant("7:30"), true), "07:30:00");
  // An array can't be turned into a time or a text, so the conversion error must reach the caller.
  EXPECT_THROW(Shown(VarArrayOf({Variant(1), Variant(2)}), true), EConvertError);
  P->SetShowDate(true);
  EXPECT_EQ(Shown(VarFromDateTime(D), false), "2024-3-1 14:05:09");
  // With ShowDate on, a value whose whole part is 0 has no date to show and appears as time only.
  EXPECT_EQ(Shown(VarFromDateTime(HMS(14, 5, 9)), false), "14:05:09");
  P->SetUse24HourFormat(false);
  // The focused text leaves out the date despite ShowDate, since only the time is edited.
  EXPECT_EQ(Shown(VarFromDateTime(D), true), "02:05:09 " + PM);
  P->SetTimeFormat(tfHourMin);
  EXPECT_EQ(Shown(VarFromDateTime(HMS(9, 41, 0)), true), "09:41 " + AM);
  // text that is no time shows the current time
  SetClockForTests([] { return EncodeDate(2026, 1, 2) + HMS(8, 15, 0); });
  // The clock is fixed at 8:15 so that the fallback has a predictable text; the format is still
  // hours and minutes in 12-hour mode.
  EXPECT_EQ(Shown(Variant("later"), true), "08:15 " + AM);
  ResetClock();
}

// ---- the editor ----

TEST_F(TimeEditTest, TextToEditValueKeepsTheAssignedDate) {
  TuxTimeEdit* E = NewTime();
  E->SetEditValue(VarFromDateTime(EncodeDate(2024, 3, 1) + HMS(10, 0, 0)));
  // The date is taken from the assigned value and kept beside the text, which has no room for it.
  // The conversions below add it back.
  EXPECT_DOUBLE_EQ(E->DatePart(), EncodeDate(2024, 3, 1));
  Variant V;
  E->TextToEditValue("11:15:00", V, true);
  EXPECT_EQ(VarType(V), varDate);
  EXPECT_DOUBLE_EQ(V.AsDouble(), EncodeDate(2024, 3, 1) + HMS(11, 15, 0));
  // Unreadable text counts as time 0, so the result is midnight of the kept date, not an error or
  // Null.
  E->TextToEditValue("nonsense", V, true);
  EXPECT_DOUBLE_EQ(V.AsDouble(), EncodeDate(2024, 3, 1));
  // the hour alone gets its minutes
  E->Properties()->SetTimeFormat(tfHour);
  E->TextToEditValue("09", V, true);
  EXPECT_DOUBLE_EQ(V.AsDouble(), EncodeDate(2024, 3, 1) + HMS(9, 0, 0));
  // 12-hour texts carry their designator
  E->Properties()->SetTimeFormat(tfHourMinSec);
  E->Properties()->SetUse24HourFormat(false);
  // The designator decides the half of the day: 03:20 with the PM word is 3 + 12 = 15:20, with the
  // AM word it stays 3:20.
  E->TextToEditValue("03:20:00 " + PM, V, true);
  EXPECT_DOUBLE_EQ(V.AsDouble(), EncodeDate(2024, 3, 1) + HMS(15, 20, 0));
  E->TextToEditValue("03:20:00 " + AM, V, true);
  EXPECT_DOUBLE_EQ(V.AsDouble(), EncodeDate(2024, 3, 1) + HMS(3, 20, 0));
  // without a date a midnight value stays a plain number
  E->SetEditValue(Null());
  EXPECT_DOUBLE_EQ(E->DatePart(), 0);
  // Date 0 plus time 0 is 0, which is the one case here that does not come back as varDate.
  E->TextToEditValue("00:00:00", V, true);
  EXPECT_NE(VarType(V), varDate);
  EXPECT_DOUBLE_EQ(V.AsDouble(), 0);
}

TEST_F(TimeEditTest, ShowingTheValueAgainKeepsItsDate) {
  TuxTimeEdit* E = NewTime();
  E->Properties()->SetShowDate(true);
  E->Properties()->SetUseTimeFormatWhenUnfocused(false);
  const TDateTime D = EncodeDate(2024, 3, 1) + HMS(14, 5, 9);
  E->SetEditValue(VarFromDateTime(D));
  EXPECT_EQ(E->Text(), "2024-3-1 14:05:09");
  // Rebuilding the text must not feed it back into the value in a way that drops the date or
  // shifts the time.
  E->RefreshDisplayText();
  EXPECT_NEAR(E->EditValue().AsDouble(), D, 1e-9);
  Focus(E);
  EXPECT_EQ(E->Text(), "14:05:09");
  // On leaving, the text is "14:05:09" and holds no date; the value must still come out with March
  // 1.
  Unfocus();
  EXPECT_NEAR(E->EditValue().AsDouble(), D, 1e-9);
  EXPECT_EQ(E->Text(), "2024-3-1 14:05:09");
}

TEST_F(TimeEditTest, TimePropertyReadsAndWritesTheTimeOfTheDatePart) {
  TuxTimeEdit* E = NewTime();
  E->SetEditValue(VarFromDateTime(EncodeDate(2024, 3, 1) + HMS(10, 0, 0)));
  EXPECT_NEAR(E->Time(), HMS(10, 0, 0), 1e-9);
  E->SetTime(HMS(11, 15, 0));
  EXPECT_NEAR(E->EditValue().AsDouble(), EncodeDate(2024, 3, 1) + HMS(11, 15, 0), 1e-9);
  EXPECT_EQ(E->Text(), "11:15:00");
  // 1.5 is noon of day 1. The whole part is dropped and .5 is added to the date the editor already
  // holds.
  E->SetTime(1.5);  // only the time of day is taken
  EXPECT_NEAR(E->EditValue().AsDouble(), EncodeDate(2024, 3, 1) + 0.5, 1e-9);
  E->Clear();
  // Clearing resets the time only: the edit value becomes midnight of the kept date, and the value
  // in seconds becomes 0.
  EXPECT_NEAR(E->EditValue().AsDouble(), EncodeDate(2024, 3, 1), 1e-9);
  EXPECT_EQ(E->GetValue().AsInt64(), 0);
  // 3723 seconds are 1 * 3600 + 2 * 60 + 3, shown as 01:02:03.
  E->SetValue(Variant(3723));
  EXPECT_EQ(E->Text(), "01:02:03");
  EXPECT_EQ(E->GetValue().AsInt64(), 3723);
}

TEST_F(TimeEditTest, SpinningChangesThePartUnderTheCaret) {
  // The arrows step by 1. The page keys step minutes and seconds by 10 (30 to 40, 15 to 5) but
  // hours by 1 as well. Carets 2 and 5 stand before a colon and act on the part after it.
  const struct {
    int Caret;
    unsigned Vk;
    const char* After;
  } Cases[] = {
      {0, VK_UP, "10:30:15"},    {1, VK_DOWN, "08:30:15"},  {2, VK_UP, "09:31:15"},  {4, VK_PRIOR, "09:40:15"},
      {0, VK_PRIOR, "10:30:15"}, {7, VK_UP, "09:30:16"},    {6, VK_NEXT, "09:30:05"}, {5, VK_DOWN, "09:30:14"},
  };
  TuxTimeEdit* E = NewTime();
  Focus(E);
  for (const auto& C : Cases) {
    // The time is set anew for each case, so the steps don't add up.
    E->SetTime(HMS(9, 30, 15));
    Caret(E, C.Caret);
    Key(C.Vk);
    EXPECT_EQ(E->Text(), C.After) << "caret " << C.Caret << " key " << C.Vk;
  }
  // the selection stays on one digit of the part
  E->SetTime(HMS(9, 30, 15));
  Caret(E, 3);
  Key(VK_UP);
  // The caret stood before the first minute digit; after the step the second one is selected, so
  // repeated keys keep acting on the minutes.
  EXPECT_EQ(E->SelStart(), 4);
  EXPECT_EQ(E->SelLength(), 1);
}

TEST_F(TimeEditTest, StepsPastMidnightAreRefusedUnlessCircular) {
  TuxTimeEdit* E = NewTime();
  Focus(E);
  E->SetTime(HMS(23, 30, 0));
  Caret(E, 0);
  // One hour past 23:30 would leave the day, so DoSpin reports false and the text stays. The page
  // key below would go from 5 seconds to -5 and is refused in the same way.
  EXPECT_FALSE(E->DoSpin(uxsdUp));
  EXPECT_EQ(E->Text(), "23:30:00");
  E->SetTime(HMS(0, 0, 5));
  Caret(E, 6);
  Key(VK_NEXT);
  EXPECT_EQ(E->Text(), "00:00:05");
  E->Properties()->SetCircular(true);
  E->SetTime(HMS(23, 30, 0));
  Caret(E, 0);
  // In circular mode the hour wraps inside the day: 23:30 goes to 00:30, and the down key leads
  // back.
  Key(VK_UP);
  EXPECT_EQ(E->Text(), "00:30:00");
  Key(VK_DOWN);
  EXPECT_EQ(E->Text(), "23:30:00");
}

TEST_F(TimeEditTest, DesignatorTogglesAndEndsUpSelected) {
  TuxTimeEdit* E = NewTime(false);
  Focus(E);
  E->SetTime(HMS(9, 0, 0));
  EXPECT_EQ(E->Text(), "09:00:00 " + AM);
  // With two states the direction doesn't matter, so both keys toggle. Each pass ends on the AM
  // word, which gives the second key the same starting point.
  for (unsigned Vk : {VK_UP, VK_DOWN}) {
    Caret(E, 10);
    Key(Vk);
    EXPECT_EQ(E->Text(), "09:00:00 " + PM) << Vk;
    EXPECT_EQ(E->GetValue().AsInt64(), 21 * 3600);
    // "09:00:00 " has nine characters, so the designator starts at 9. It is selected whole, which
    // lets the next key toggle again without placing the caret.
    EXPECT_EQ(E->SelStart(), 9);
    EXPECT_EQ(E->SelLength(), int(PM.size()));
    Key(Vk);
    EXPECT_EQ(E->Text(), "09:00:00 " + AM) << Vk;
    EXPECT_EQ(E->SelLength(), int(AM.size()));
  }
  // the hour of a 12-hour text counts modulo 12
  E->SetTime(HMS(12, 10, 0));
  // Noon is hour 12 with the PM word, not hour 0; as a value it is 12 * 3600 + 600 seconds.
  EXPECT_EQ(E->Text(), "12:10:00 " + PM);
  EXPECT_EQ(E->GetValue().AsInt64(), 12 * 3600 + 600);
}

TEST_F(TimeEditTest, EditedTimeKeepsTheDateOfTheValue) {
  TuxTimeEdit* E = NewTime();
  E->SetEditValue(VarFromDateTime(EncodeDate(2024, 3, 1) + HMS(10, 0, 0)));
  Focus(E);
  Caret(E, 0);
  Key(VK_UP);
  Caret(E, 3);
  // The caret is placed once before the loop: after each step the selection stays in the minutes,
  // so fifteen keys lead from 11:00 to 11:15.
  for (int I = 0; I < 15; ++I) Key(VK_UP);
  EXPECT_EQ(E->Text(), "11:15:00");
  Unfocus();
  EXPECT_NEAR(E->EditValue().AsDouble(), EncodeDate(2024, 3, 1) + HMS(11, 15, 0), 1e-9);
}

TEST_F(TimeEditTest, WindowDescriptionRoundTrip) {
  const AnsiString Text =
      "object TimeForm1: TForm\n"
      "  Left = 0\n"
      "  Top = 0\n"
      "  Width = 200\n"
      "  Height = 120\n"
      "  object Time1: TuxTimeEdit\n"
      "    Left = 8\n"
      "    Top = 8\n"
      "    Width = 120\n"
      "    Height = 21\n"
      "    Properties.Circular = True\n"
      "    Properties.TimeFormat = tfHourMin\n"
      "    Properties.Use24HourFormat = False\n"
      "    Time = 0.75\n"
      "  end\n"
      "  object Time2: TuxTimeEdit\n"
      "    Left = 8\n"
      "    Top = 40\n"
      "    Width = 120\n"
      "    Height = 21\n"
      "  end\n"
      "end\n";
  std::unique_ptr<TComponent> F(ReadComponentFromText(Text, nullptr));
  ASSERT_TRUE(F);
  auto* T1 = dynamic_cast<TuxTimeEdit*>(F->FindComponent("Time1"));
  auto* T2 = dynamic_cast<TuxTimeEdit*>(F->FindComponent("Time2"));
  ASSERT_TRUE(T1 && T2);
  EXPECT_TRUE(T1->Properties()->Circular());
  EXPECT_EQ(T1->Properties()->TimeFormat(), tfHourMin);
  // 0.75 is 18:00. It has to survive being read together with a 12-hour format that shows no
  // seconds.
  EXPECT_NEAR(T1->Time(), 0.75, 1e-9) << T1->Text() << " / " << VarToStr(T1->EditValue());
  EXPECT_EQ(T1->Properties()->GetEditMask(), "00:00 cc;1;0");
  EXPECT_TRUE(T2->Properties()->Use24HourFormat());
  const AnsiString Written = WriteComponentToText(F.get());
  F.reset();
  std::unique_ptr<TComponent> Again(ReadComponentFromText(Written, nullptr));
  // The second writing is compared with the first, not with Text, because writing may leave out or
  // add properties. What matters is that another round changes nothing.
  EXPECT_EQ(WriteComponentToText(Again.get()), Written);
  EXPECT_NE(Written.find("Properties.Use24HourFormat = False"), AnsiString::npos) << Written;
  EXPECT_EQ(Written.find("Properties.MaxValue"), AnsiString::npos) << Written;
  EXPECT_EQ(Written.find("Properties.Buttons"), AnsiString::npos) << Written;
  EXPECT_EQ(Written.find("Properties.AssignedValues"), AnsiString::npos) << Written;
  // The search starts at Time2 so that the line of Time1 doesn't match; an editor that was given
  // no time must not write one.
  EXPECT_EQ(Written.find("Time = ", Written.find("object Time2")), AnsiString::npos) << Written;
}

TEST_F(TimeEditTest, RegisteredKindAndFilterHelper) {
  EXPECT_EQ(uxGetEditPropertiesRegistry()->FindByClassName("TuxTimeEditProperties"),
            TuxTimeEditProperties::StaticClass());
  TuxFilterEditHelperClass H = uxGetFilterEditsController()->LookupHelper(TuxTimeEditProperties::StaticClass());
  ASSERT_EQ(H, uxFilterTimeEditHelper());
  std::unique_ptr<TuxEditRepositoryTimeItem> Item(NewObject<TuxEditRepositoryTimeItem>(nullptr));
  EXPECT_TRUE(dynamic_cast<TuxTimeEditProperties*>(Item->Properties()));
  EXPECT_EQ(H->GetEditClass(), TuxTimeEdit::StaticClass());
  TuxFilterBuilderOperators Ops;
  H->SupportedFilterOperators(nullptr, nullptr, Ops, false);
  EXPECT_EQ(Ops.count(), 8u);
  std::unique_ptr<TuxCustomEdit> E(uxCreateEditEx(H->GetEditClass(), nullptr, true));
  auto* T = dynamic_cast<TuxTimeEdit*>(E.get());
  ASSERT_TRUE(T);
  // A time other than 0 is set first, so the check below proves that the helper resets it.
  T->SetEditValue(VarFromDateTime(HMS(5, 0, 0)));
  H->InitializeFilterEdit(T, T->Properties());
  EXPECT_DOUBLE_EQ(T->Time(), 0);
}

// Typed digits keep each part a valid number: a first digit too large for the
// part becomes its second digit, a "0" shifts the digit along.
TEST_F(TimeEditTest, TypedDigitsKeepThePartsValid) {
  // Examples: typing 5 behind the 2 of 20 would make 25, so the hour becomes 05, while 3 gives a
  // valid 23. Typing 2 before the 4 of 04 would make 24, so it becomes 20. In 12-hour mode 00 is
  // no hour either, so 0 typed over 10 gives 01.
  const struct {
    bool Use24;
    TDateTime Time;
    int Caret;
    char Key;
    const char* Text;  // the digits and separators after the key
  } Cases[] = {
      {true, HMS(0, 0, 0), 0, '7', "07:00:00"},
      {true, HMS(20, 0, 0), 1, '5', "05:00:00"},
      {true, HMS(20, 0, 0), 1, '3', "23:00:00"},
      {true, HMS(12, 0, 0), 0, '1', "12:00:00"},
      {true, HMS(14, 0, 0), 0, '0', "04:00:00"},
      {true, HMS(4, 0, 0), 0, '2', "20:00:00"},
      {true, HMS(9, 0, 0), 3, '7', "09:07:00"},
      {true, HMS(9, 50, 0), 4, '9', "09:59:00"},
      {true, HMS(9, 50, 0), 6, '8', "09:50:08"},
      {false, HMS(10, 0, 0), 0, '0', "01:00:00"},
      {false, HMS(9, 0, 0), 0, '1', "10:00:00"},
      {false, HMS(9, 0, 0), 0, '4', "04:00:00"},
  };
  for (const auto& C : Cases) {
    TuxTimeEdit* E = NewTime(C.Use24);
    E->SetTime(C.Time);
    Focus(E);
    Caret(E, C.Caret);
    // For digits the key code equals the character code, so one field serves as both the key and
    // the typed text.
    hb->KeyDown(unsigned(C.Key), false, std::string(1, C.Key));
    hb->KeyUp(unsigned(C.Key));
    Pump();
    // Eight characters cover "hh:nn:ss" and cut off the designator of the 12-hour cases.
    EXPECT_EQ(E->Text().substr(0, 8), C.Text) << "typing " << C.Key << " at " << C.Caret << " of "
                                               << FormatDateTime("hh:nn:ss", C.Time);
    // Removes the focused editor before the next case puts another one at the same place.
    delete E;
  }
}

TEST_F(TimeEditTest, TypingTheFirstCharacterOfADesignatorPutsItWhole) {
  TuxTimeEdit* E = NewTime(false);
  E->SetTime(HMS(9, 0, 0));
  Focus(E);
  Caret(E, 9);
  // Committed text arrives as UTF-8, while the editor's text uses the code page, so the character
  // must be converted before it is compared with the AM and PM words.
  hb->CommitText("\xE4\xB8\x8B");  // 下
  Pump();
  EXPECT_EQ(E->Text(), "09:00:00 " + PM);
  EXPECT_EQ(E->GetValue().AsInt64(), 21 * 3600);
  Caret(E, 9);
  hb->CommitText("\xE4\xB8\x8A");  // 上
  Pump();
  EXPECT_EQ(E->Text(), "09:00:00 " + AM);
  // a character that starts neither word changes nothing
  Caret(E, 9);
  hb->CommitText("\xE4\xB8\xAD");  // 中
  Pump();
  EXPECT_EQ(E->Text(), "09:00:00 " + AM);
}

// An empty display text stays empty in 12-hour mode instead of showing the
// mask's digits in the designator; the 24-hour mask shows midnight.
TEST_F(TimeEditTest, EmptyDisplayTextStaysEmptyInTwelveHourMode) {
  const struct {
    bool Use24, Focused;
    const char* Shown;
  } Cases[] = {
      {false, false, ""}, {false, true, ""}, {true, false, "00:00:00"}, {true, true, "00:00:00"}};
  for (const auto& C : Cases) {
    TuxTimeEdit* E = NewTime(C.Use24);
    // Starting from a real time makes sure that the empty text replaces something.
    E->SetTime(HMS(9, 30, 0));
    if (C.Focused) Focus(E);
    E->SetDisplayValue(Variant(""));
    Pump();
    EXPECT_EQ(E->Text(), C.Shown) << "24-hour " << C.Use24 << " focused " << C.Focused;
    if (C.Focused) Unfocus();
    // Hidden, not deleted, because the form still owns it; the next editor takes the same bounds.
    E->SetVisible(false);
  }
}

// A focused editor whose edit value is no time shows midnight in its own
// format and steps from there.
TEST_F(TimeEditTest, UnreadableEditValueShowsMidnightWhileFocused) {
  const struct {
    bool Use24;
    TuxTimeEditTimeFormat Format;
    AnsiString Shown, AfterUp;
  } Cases[] = {
      {true, tfHourMinSec, "00:00:00", "01:00:00"},
      {true, tfHour, "00", "01"},
      {false, tfHourMin, "12:00 " + AM, "01:00 " + AM},
  };
  for (const auto& C : Cases) {
    TuxTimeEdit* E = NewTime(C.Use24, C.Format);
    // Unlike PrepareDisplayValue, which shows the current time for such a text, the focused editor
    // has to show midnight. In 12-hour mode that reads 12:00 with the AM word, and one step up
    // gives 01:00, still AM.
    E->SetEditValue(Variant("later"));
    Focus(E);
    EXPECT_EQ(E->Text(), C.Shown);
    Caret(E, 0);
    Key(VK_UP);
    EXPECT_EQ(E->Text(), C.AfterUp);
    Unfocus();
    E->SetVisible(false);
  }
}
