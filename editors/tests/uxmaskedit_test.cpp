// The mask editor on a headless form: keystrokes through the standard and
// the regular-expression modes, what the editor shows focused and unfocused,
// validation, the mask properties' rules, the window description and the
// filter helper.
#include <gtest/gtest.h>

#include <cctype>

#include "editors/tests/uxeditorstest.h"
#include "editors/uxeditrepository.h"
#include "editors/uxfiltervaluehelpers.h"
#include "editors/uxmaskedit.h"
#include "platform/classes/filer.h"
#include "platform/controls/graphics.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

namespace {

// Source literals here are UTF-8 while the editor holds ANSI text, so expected Chinese text is
// converted before comparing. Lengths and caret positions then count bytes, two for a Chinese
// character.
AnsiString MGbk(const char* Utf8) { return Utf8ToAnsi(Utf8); }

// Records what arrives through OnAfterKeyDown, so a test can tell the keys the editor passes on
// from those it uses up: Home leaves the log empty, Left at the first editable position adds one
// entry.
struct TMaskKeyLog : TObject {
  std::vector<Word> Keys;
  void AfterKeyDown(TObject*, Word& Key, TShiftState) { Keys.push_back(Key); }
};

// An editor that refuses some digits as a time editor refuses hours.
class TRefusingMaskEdit : public TuxMaskEdit {
  PV_CLASS(TRefusingMaskEdit, TuxMaskEdit)
 public:
  explicit TRefusingMaskEdit(TComponent* O, bool I = false) : TuxMaskEdit(O, I) {}
  std::vector<int> Asked;
  // Ch comes by reference, so returning true with Ch set to 0 is a second way to refuse. The
  // position is logged before either test, which puts the refused digits into Asked as well.
  bool IsCharAllowedAt(char& Ch, int Position) override {
    Asked.push_back(Position);
    if (Ch == '9') return false;  // dropped silently
    if (Ch == '8') Ch = 0;        // dropped with a beep
    return true;
  }
};

class MaskEditTest : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    // Gives each test the same starting cursor position, wherever an earlier click left it.
    SetCursorPos(0, 0);
  }
  // Editors get the same left edge and a height of 21, so a test that keeps two of them on the
  // form passes another Y, such as 60, to stop them overlapping.
  TuxMaskEdit* NewEdit(const char* Mask = "", TuxEditMaskKind Kind = emkStandard, int Y = 20) {
    auto* E = NewObject<TuxMaskEdit>(Form);
    E->SetBounds(20, Y, 200, 21);
    E->SetParent(Form);
    // The kind has to come before the mask: going from the standard notation to an expression
    // clears the mask, so the reverse order would leave an expression editor with none.
    E->Properties()->SetMaskKind(Kind);
    E->Properties()->SetEditMask(Mask);
    Pump();
    return E;
  }
  void Focus(TuxCustomMaskEdit* E) {
    E->SetFocus();
    Pump();
  }
  // Latin letters, digits and a few signs as key presses.
  void Type(const char* Latin) {
    for (const char* C = Latin; *C; ++C) {
      // Letters and digits have virtual-key codes equal to their upper-case ASCII codes. Any other
      // sign goes out as the minus key, and the string passed along carries the real character.
      // The unsigned char casts keep isalnum and toupper within their defined range.
      unsigned Vk = std::isalnum(static_cast<unsigned char>(*C)) ? unsigned(std::toupper(static_cast<unsigned char>(*C)))
                                                                  : unsigned(VK_OEM_MINUS);
      hb->KeyDown(Vk, false, std::string(1, *C));
      hb->KeyUp(Vk);
      // Pumping after each key lets the editor finish one character, including a literal skipped
      // or completed, before the next arrives.
      Pump();
    }
  }
  // Delivers text without a key press, for characters such as Chinese ones that have no virtual
  // key. Several characters can arrive in one call.
  void Commit(const char* Utf8) {
    hb->CommitText(Utf8);
    Pump();
  }
  void Press(unsigned Vk, unsigned Modifiers = 0) {
    hb->Key(Vk, Modifiers);
    Pump();
  }
  // What the editor shows, which can differ from its value: with "99-99;0;_" the focused text
  // "12-__" stands for the value "12" and two spaces.
  static AnsiString Inner(TuxCustomMaskEdit* E) { return E->InnerTextEdit()->GetText(); }
  // The zero-based start of the selection in bytes. Under a standard mask the overwrite caret is
  // itself a selection, so this is the position the next character goes to.
  static int Caret(TuxCustomMaskEdit* E) { return E->InnerTextEdit()->SelStart(); }
};

}  // namespace

TEST_F(MaskEditTest, StandardMaskFillsDigitPositionsAndPassesOverTheLiteral) {
  TuxMaskEdit* E = NewEdit("000-0000;1;_");
  Focus(E);
  EXPECT_EQ(Inner(E), "___-____");
  EXPECT_EQ(E->SelLength(), 8) << "entering selects the whole text";
  Type("1");
  EXPECT_EQ(Inner(E), "1__-____");
  EXPECT_EQ(Caret(E), 1);
  EXPECT_EQ(E->SelLength(), 1) << "the overwrite caret covers one position";
  // The four digits land on positions 1, 2, 4 and 5. Position 3 holds the minus and is stepped
  // over, so the caret goes from 1 to 6 and not to 5.
  Type("2345");
  EXPECT_EQ(Inner(E), "123-45__");
  EXPECT_EQ(Caret(E), 6);
  // Backspace after the fifth digit blanks it and leaves the caret on it.
  Press(VK_BACK);
  EXPECT_EQ(Inner(E), "123-4___");
  EXPECT_EQ(Caret(E), 5);
  EXPECT_EQ(E->SelLength(), 1);
  // Three positions are open, 5 to 7, and take 5, 6 and 7. The 8 finds the caret at the end of the
  // mask and is dropped, so the text does not grow.
  Type("5678");
  EXPECT_EQ(Inner(E), "123-4567");
  // A letter is refused silently; the text keeps its length.
  Press(VK_HOME);
  Type("x");
  EXPECT_EQ(Inner(E), "123-4567");
  // Delete on the minus changes nothing; on a digit it blanks it.
  E->SetSelection(3, 1);
  Press(VK_DELETE);
  EXPECT_EQ(Inner(E), "123-4567");
  E->SetSelection(4, 1);
  Press(VK_DELETE);
  EXPECT_EQ(Inner(E), "123-_567");
  EXPECT_EQ(Caret(E), 4);
  // Shift+Delete without a selection (at the end) acts as Backspace.
  E->SetSelection(8, 0);
  // The caret stands at 8, behind the last position, so the 7 at position 7 is the one blanked.
  Press(VK_DELETE, HeadlessBackend::Shift);
  EXPECT_EQ(Inner(E), "123-_56_");
  EXPECT_EQ(Caret(E), 7);
  // With a selection it cuts, and the cut positions become blanks.
  E->SetSelection(1, 2);
  Press(VK_DELETE, HeadlessBackend::Shift);
  EXPECT_EQ(Inner(E), "1__-_56_");
  std::string Clip;
  ASSERT_TRUE(PvGetClipboardText(nullptr, Clip));
  EXPECT_EQ(Clip, "23");
}

TEST_F(MaskEditTest, TypingTheLiteralMovesPastItAndTriesTheNextPosition) {
  TuxMaskEdit* E = NewEdit("00-00;1;_");
  Focus(E);
  Type("1");
  // Index 2 is the minus in "1_-__". An empty selection put there still widens to one character,
  // because the overwrite caret covers literals too.
  E->SetSelection(2, 0);
  EXPECT_EQ(E->SelLength(), 1);
  Type("-");
  EXPECT_EQ(Inner(E), "1_-__") << "the digit position refuses the minus silently";
  EXPECT_EQ(Caret(E), 3);
  Type("7");
  EXPECT_EQ(Inner(E), "1_-7_");
}

TEST_F(MaskEditTest, CaretKeysSkipLiteralsAndReportTheEdges) {
  // Index 0 is the opening bracket, 1 to 3 and 6 to 8 are digits, 4 and 5 are the closing bracket
  // and the space. The end is therefore 9 and the first editable position 1.
  TuxMaskEdit* E = NewEdit("(000) 000;1;_");
  TMaskKeyLog Log;
  E->OnAfterKeyDown = TKeyEvent(&Log, &TMaskKeyLog::AfterKeyDown);
  Focus(E);
  Press(VK_END);
  EXPECT_EQ(Caret(E), 9);
  Press(VK_HOME);
  EXPECT_EQ(Caret(E), 1) << "Home stops on the first editable position";
  EXPECT_TRUE(E->Mode()->IsCaretAtStart());
  EXPECT_TRUE(Log.Keys.empty());
  Press(VK_LEFT);
  EXPECT_EQ(Caret(E), 1);
  ASSERT_EQ(Log.Keys.size(), 1u) << "Left at the first editable position goes to the container";
  EXPECT_EQ(Log.Keys[0], VK_LEFT);
  // From 1 the three presses give 2, 3 and then 6, since neither 4 nor 5 can be edited.
  Press(VK_RIGHT);
  Press(VK_RIGHT);
  Press(VK_RIGHT);
  EXPECT_EQ(Caret(E), 6) << "the closing bracket and the space are skipped";
  Press(VK_LEFT);
  EXPECT_EQ(Caret(E), 3);
  // Shift+Left grows the selection over the previous position.
  Press(VK_LEFT, HeadlessBackend::Shift);
  // The overwrite caret on 3 already selects one character, so growing to the left by one gives
  // start 2 and length 2, covering positions 2 and 3.
  EXPECT_EQ(Caret(E), 2);
  EXPECT_EQ(E->SelLength(), 2);
  Press(VK_RIGHT);
  EXPECT_EQ(Caret(E), 3) << "Right onto the last position inside the selection";
  Press(VK_RIGHT, HeadlessBackend::Ctrl);
  EXPECT_EQ(Caret(E), 9) << "Ctrl+Right goes to the end, not by words";
  Press(VK_LEFT, HeadlessBackend::Ctrl);
  EXPECT_EQ(Caret(E), 1) << "Ctrl+Left goes to the first editable position";
  Log.Keys.clear();
  Press(VK_UP);
  Press(VK_DOWN);
  // A single-line editor has no use for the vertical keys, so both go on to the container, in the
  // order pressed.
  EXPECT_EQ(Log.Keys, (std::vector<Word>{VK_UP, VK_DOWN}));
}

TEST_F(MaskEditTest, UnfocusedStandardMaskShowsTheValueText) {
  // The 0 in the second field keeps literals out of the value, and the third field names the sign
  // shown for a blank. The digits are optional (9, not 0), so the half-filled text passes when the
  // focus moves on.
  TuxMaskEdit* E = NewEdit("99-99;0;_");
  TuxMaskEdit* Other = NewEdit("", emkStandard, 60);
  Focus(E);
  Type("12");
  EXPECT_EQ(Inner(E), "12-__");
  Focus(Other);
  EXPECT_EQ(VarToStr(E->EditValue()), "12  ") << "literals are not saved; blanks become spaces";
  EXPECT_EQ(Inner(E), "12  ");
  // The new setting must reach the text already on show, without waiting for a change of focus.
  // The value stays as it was.
  E->Properties()->SetAlwaysShowBlanksAndLiterals(true);
  EXPECT_EQ(Inner(E), "12-__");
  Focus(E);
  EXPECT_EQ(Inner(E), "12-__");
}

TEST_F(MaskEditTest, ADoubleByteCharacterFillsOnePosition) {
  TuxMaskEdit* E = NewEdit("CCC;1;_");
  Focus(E);
  // The two characters fill two of the three positions but take four bytes, so the caret moves to
  // 4 and the text is five bytes long with its last blank.
  Commit("小说");
  EXPECT_EQ(Inner(E), MGbk("小说") + "_");
  EXPECT_EQ(Caret(E), 4);
  Press(VK_LEFT);
  EXPECT_EQ(Caret(E), 2);
  EXPECT_EQ(E->SelLength(), 2) << "the overwrite caret covers the whole character";
  // The single byte replaces both bytes of the second character, shortening the text from five
  // bytes to four while it still has three positions.
  Type("a");
  EXPECT_EQ(Inner(E), MGbk("小") + "a_");
  Press(VK_BACK);
  Press(VK_BACK);
  EXPECT_EQ(Inner(E), "___") << "each double-byte character becomes one blank";
}

TEST_F(MaskEditTest, ValidationRefusesAnIncompleteTextUnlessBlanksAreIgnored) {
  TuxMaskEdit* E = NewEdit("000;1;_");
  Focus(E);
  Type("12");
  TCaption Error;
  // The text under test is "12_" as shown, with the blank sign still in it, so a required digit is
  // missing.
  Variant Value(Inner(E));
  bool Failed = false;
  E->Properties()->ValidateDisplayValue(Value, Error, Failed, E);
  EXPECT_TRUE(Failed);
  EXPECT_EQ(Error, "The edit value is invalid");
  // Besides raising, the refusal selects the whole text, which the selection length of 3 further
  // down confirms.
  EXPECT_THROW(E->ValidateEdit(true), EuxEditValidationError);
  E->Properties()->SetIgnoreMaskBlank(true);
  // Cleared by hand so that the True from the first check cannot decide the second.
  Failed = false;
  Value = Variant(AnsiString("___"));
  E->Properties()->ValidateDisplayValue(Value, Error, Failed, E);
  EXPECT_FALSE(Failed) << "the untouched empty text passes";
  EXPECT_EQ(E->SelLength(), 3) << "the refused text is selected";
  // The refusal left everything selected, so a digit typed now would replace the text. Moving to
  // index 2 sends the 3 to the one open position.
  E->SetSelection(2, 0);
  Type("3");
  EXPECT_EQ(Inner(E), "123");
  Failed = false;
  Value = Variant(Inner(E));
  E->Properties()->ValidateDisplayValue(Value, Error, Failed, E);
  EXPECT_FALSE(Failed);
}

TEST_F(MaskEditTest, EmptyOrBlankMaskBehavesAsTheTextEditor) {
  for (const char* Mask : {"", " \t "}) {
    TuxMaskEdit* E = NewEdit(Mask);
    EXPECT_FALSE(E->Properties()->IsMasked()) << '"' << Mask << '"';
    Focus(E);
    Type("ab");
    Press(VK_LEFT);
    // Without a mask typing inserts: with the caret between a and b, the c pushes the b along. The
    // Delete below then removes that b.
    Type("c");
    EXPECT_EQ(Inner(E), "acb");
    EXPECT_EQ(E->SelLength(), 0);
    Press(VK_DELETE);
    EXPECT_EQ(Inner(E), "ac");
    // The next round builds its editor at the same place on the form, so this one has to go first.
    delete E;
  }
}

TEST_F(MaskEditTest, MaskPropertiesKeepTheirRules) {
  TuxMaskEditProperties P(nullptr);
  // The properties are built on the stack and not through NewObject, so AfterConstruction is
  // called by hand.
  P.AfterConstruction();
  EXPECT_TRUE(P.ValidateOnEnter());
  EXPECT_TRUE(P.CaseInsensitive());
  // A regular expression that does not compile raises and stores nothing.
  P.SetMaskKind(emkRegExpr);
  P.SetEditMask("\\d+");
  try {
    P.SetEditMask("(ab");
    // ADD_FAILURE records the failure and carries on, so the remaining rules are still checked.
    ADD_FAILURE() << "no error";
  } catch (const EuxMaskEditError& Err) {
    AnsiString M = Err.Message;
    // Searching backwards from index 0 can match at the very start and nowhere else. This pins the
    // heading and leaves the wording of the listed errors open.
    EXPECT_EQ(M.rfind("Regular expression errors:\r\n", 0), 0u) << M;
  }
  EXPECT_EQ(P.GetEditMask(), "\\d+");
  // Masked: MaxLength reads 0, lookup items are not used, no display format.
  P.SetMaxLength(5);
  EXPECT_EQ(P.MaxLength(), 0);
  EXPECT_FALSE(P.UseLookupData());
  EXPECT_EQ(P.GetDisplayFormatOptions(), 0);
  P.SetEditMask("");
  // Set again once the mask is gone, so the check does not rest on whether the 5 given while
  // masked was kept.
  P.SetMaxLength(5);
  EXPECT_EQ(P.MaxLength(), 5);
  EXPECT_EQ(P.GetDisplayFormatOptions(), uxdfoSupported);
  // Upper case turns CaseInsensitive on, and it stays on.
  P.SetCaseInsensitive(false);
  EXPECT_FALSE(P.CaseInsensitive());
  P.SetCharCase(TEditCharCase::ecUpperCase);
  EXPECT_TRUE(P.CaseInsensitive());
  P.SetCaseInsensitive(false);
  EXPECT_TRUE(P.CaseInsensitive());
  EXPECT_EQ(P.GetModeClass(emkRegExprEx).Class, TuxMaskEditRegExprExMode::StaticClass());
}

TEST_F(MaskEditTest, ChangingTheNotationClearsTheMaskUnlessSetTogether) {
  TuxMaskEdit* E = NewEdit("000");
  TuxMaskEditProperties* P = E->Properties();
  P->SetMaskKind(emkRegExpr);
  EXPECT_EQ(P->GetEditMask(), "") << "a standard mask means nothing as an expression";
  EXPECT_EQ(E->Mode()->GetModeKind(), emkRegExpr);
  // The pair turns two setters into one change. The clearing that goes with a new notation must
  // not wipe out the mask given together with it when the update ends.
  P->BeginUpdate();
  P->SetMaskKind(emkStandard);
  P->SetEditMask("00:00");
  P->EndUpdate();
  EXPECT_EQ(P->GetEditMask(), "00:00");
  EXPECT_EQ(E->Mode()->GetModeKind(), emkStandard);
  P->SetMaskKind(emkRegExpr);
  P->SetEditMask("[a-z]+");
  P->SetMaskKind(emkRegExprEx);
  EXPECT_EQ(P->GetEditMask(), "[a-z]+") << "both kinds are regular expressions";
  EXPECT_EQ(E->Mode()->GetModeKind(), emkRegExprEx);
}

TEST_F(MaskEditTest, RegularExpressionRefusesCharactersAndDropsAnUnmatchableRest) {
  TuxMaskEdit* E = NewEdit("[a-z]+\\d\\d", emkRegExpr);
  Focus(E);
  Type("ab1x2");
  EXPECT_EQ(Inner(E), "ab12") << "the letter after a digit is refused";
  // Acceptance needs a complete match, two digits at the end, which is why "ab1" fails although
  // typing may pass through it.
  EXPECT_TRUE(E->Mode()->IsTextAccepted("ab12"));
  EXPECT_FALSE(E->Mode()->IsTextAccepted("ab1"));
  EXPECT_TRUE(E->Mode()->IsTextAccepted("")) << "an empty text is accepted";
  // A digit typed between the letters leaves "a1" + "b12", which cannot match:
  // the rest is removed.
  E->SetSelection(1, 0);
  Type("9");
  EXPECT_EQ(Inner(E), "a9");
  EXPECT_EQ(Caret(E), 2);
  // Typing in the middle where the rest still fits inserts.
  E->SetSelection(1, 0);
  // After the c the rest is "9", which can still follow a letter, so it is kept. In the step
  // before, "b12" could not follow a digit.
  Type("c");
  EXPECT_EQ(Inner(E), "ac9");
  Press(VK_BACK);
  EXPECT_EQ(Inner(E), "a9");
  Press(VK_HOME);
  // Backspace above took the c and left "a9", still a possible beginning. Here the a goes and "9"
  // alone remains, which cannot start an expression that begins with a letter.
  Press(VK_DELETE);
  EXPECT_EQ(Inner(E), "") << "the rest no longer fits after deleting the letter";
}

TEST_F(MaskEditTest, PasteGoesThroughTheMask) {
  TuxMaskEdit* E = NewEdit("999-999;1;_");
  Focus(E);
  Type("1");
  // Pasting starts at 1: 2 and 3 take positions 1 and 2, 4 and 5 take 4 and 5. The caret moves by
  // the four characters pasted, 1 + 4 = 5, and does not count the minus stepped over.
  E->SetEditingTextWithLookup("2345");
  EXPECT_EQ(Inner(E), "123-45_");
  EXPECT_EQ(Caret(E), 5) << "the caret goes as far as the pasted text is long";
  // From the clipboard by Ctrl+V and Shift+Insert: the pasted text
  // overwrites as many positions as it is long, a letter no position takes
  // is dropped, and the text keeps its length.
  ASSERT_TRUE(PvSetClipboardText(nullptr, "9a"));
  E->SetSelection(0, 0);
  // Two characters are pasted, so the 1 and the 2 give way. Of the pasted text the 9 goes in, the
  // 3 closes up behind it, and the first group ends in a blank; the second group stays as it was.
  Press('V', HeadlessBackend::Ctrl);
  EXPECT_EQ(Inner(E), "93_-45_");
  EXPECT_EQ(Caret(E), 2);
  E->SetSelection(6, 0);
  // One position is left at index 6. It takes the 9, and the text still ends at seven characters.
  Press(VK_INSERT, HeadlessBackend::Shift);
  EXPECT_EQ(Inner(E), "93_-459");
  // A regular expression takes what it accepts of the pasted text.
  TuxMaskEdit* R = NewEdit("\\d+", emkRegExpr, 60);
  Focus(R);
  Type("12");
  ASSERT_TRUE(PvSetClipboardText(nullptr, "3x4"));
  Press(VK_INSERT, HeadlessBackend::Shift);
  EXPECT_EQ(Inner(R), "1234");
}

namespace {

// Edit1's mask settings differ from the defaults, so a setting that was not read would show.
// MaskKind stands before EditMask because a change of notation clears a mask already set. The raw
// string lets the expression keep its single backslashes.
const char* const kMaskFormText = R"(object MaskEditForm1: TForm
  Left = 100
  Top = 100
  Width = 320
  Height = 240
  object Edit1: TuxMaskEdit
    Left = 8
    Top = 8
    Width = 150
    Height = 21
    Properties.AlwaysShowBlanksAndLiterals = True
    Properties.CaseInsensitive = False
    Properties.IgnoreMaskBlank = True
    Properties.MaskKind = emkRegExprEx
    Properties.EditMask = '\d\d-\d\d'
    TabOrder = 0
  end
  object Edit2: TuxMaskEdit
    Left = 8
    Top = 40
    Width = 150
    Height = 21
    Properties.EditMask = '00-00;0;_'
    TabOrder = 1
    Text = '1234'
  end
end
)";

}  // namespace

TEST_F(MaskEditTest, PropertiesComeFromAWindowDescription) {
  auto* F = dynamic_cast<TForm*>(ReadComponentFromText(kMaskFormText, nullptr));
  ASSERT_NE(F, nullptr);
  auto* E = dynamic_cast<TuxMaskEdit*>(F->FindComponent("Edit1"));
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->Properties()->MaskKind(), emkRegExprEx);
  EXPECT_EQ(E->Properties()->GetEditMask(), "\\d\\d-\\d\\d");
  EXPECT_EQ(E->Mode()->GetModeKind(), emkRegExprEx);
  EXPECT_TRUE(E->Properties()->AlwaysShowBlanksAndLiterals());
  EXPECT_FALSE(E->Properties()->CaseInsensitive());
  EXPECT_TRUE(E->Properties()->IgnoreMaskBlank());
  AnsiString Out = WriteComponentToText(F);
  EXPECT_NE(Out.find("Properties.EditMask = '\\d\\d-\\d\\d'"), AnsiString::npos) << Out;
  EXPECT_EQ(Out.find("Properties.ValidateOnEnter"), AnsiString::npos) << "True is the default";
  // The written text must be readable in turn, with the kind ahead of the mask. A missing MaskKind
  // fails here too, since find then gives npos, the largest value.
  EXPECT_LT(Out.find("Properties.MaskKind"), Out.find("Properties.EditMask"));
  auto* E2 = dynamic_cast<TuxMaskEdit*>(F->FindComponent("Edit2"));
  ASSERT_NE(E2, nullptr);
  EXPECT_EQ(VarToStr(E2->EditValue()), "1234");
  EXPECT_EQ(Inner(E2), "1234") << "unfocused, the value text without the literal";
  // Four digit positions give four spaces. The minus is left out because the mask does not save
  // literals.
  EXPECT_EQ(E2->Properties()->GetEmptyString(), "    ");
  delete F;
}

TEST_F(MaskEditTest, RegisteredKindAndFilterHelper) {
  TClass C = uxGetEditPropertiesRegistry()->FindByClassName("TuxMaskEditProperties");
  ASSERT_NE(C, nullptr);
  int I = uxGetEditPropertiesRegistry()->ItemsList()->IndexOfClass(C);
  EXPECT_EQ(uxGetEditPropertiesRegistry()->GetDescription(I), "MaskEdit");
  TuxFilterEditHelperClass H = uxGetFilterEditsController()->LookupHelper(TuxMaskEditProperties::StaticClass());
  ASSERT_NE(H, nullptr);
  EXPECT_EQ(H->GetEditClass(), TuxMaskEdit::StaticClass());
  TuxMaskEditProperties Source(nullptr);
  Source.AfterConstruction();
  TuxFilterBuilderOperators Ops;
  H->SupportedFilterOperators(&Source, TuxStringValueType::Instance(), Ops, false);
  EXPECT_TRUE(Ops.test(fboLike) && Ops.test(fboNotLike)) << "no mask: like is offered for text";
  EXPECT_FALSE(Ops.test(fboBetween));
  // Ops still holds the result of the call before. Like has to be gone from it now, so a call must
  // replace the set and not add to it.
  H->SupportedFilterOperators(&Source, nullptr, Ops, true);
  EXPECT_FALSE(Ops.test(fboLike));
  EXPECT_TRUE(Ops.test(fboBetween) && Ops.test(fboNotInList) && Ops.test(fboBlanks));
  Source.SetMaskKind(emkRegExpr);
  Source.SetEditMask("\\d+");
  H->SupportedFilterOperators(&Source, TuxStringValueType::Instance(), Ops, false);
  EXPECT_FALSE(Ops.test(fboLike)) << "a masked column offers no like";
  EXPECT_TRUE(Ops.test(fboEqual) && Ops.test(fboGreaterEqual) && Ops.test(fboNonBlanks));
  // A regular-expression column gets an auto-completing filter editor.
  std::unique_ptr<TuxCustomEdit> E(GetFilterEdit(H, &Source));
  // The cast relies on the helper making a TuxMaskEdit, which the check of GetEditClass above has
  // established.
  auto* P = static_cast<TuxCustomMaskEditProperties*>(E->GetActiveProperties());
  EXPECT_EQ(P->MaskKind(), emkRegExprEx);
  EXPECT_EQ(P->GetEditMask(), "\\d+");
  EXPECT_FALSE(P->AutoSelect());
}

TEST_F(MaskEditTest, AutoCompletionTypesTheSeparatorAndRemovesItWithItsDigit) {
  // The slash in the expression stands for the date separator of the format settings, not for
  // itself, so the expected texts are built from the same setting.
  const AnsiString Sep(1, FormatSettings().DateSeparator);
  TuxMaskEdit* E = NewEdit("\\d\\d/\\d\\d", emkRegExprEx);
  Focus(E);
  Type("12");
  EXPECT_EQ(Inner(E), "12" + Sep) << "the separator is typed by itself";
  EXPECT_EQ(Caret(E), 3);
  Press(VK_BACK);
  EXPECT_EQ(Inner(E), "1") << "Backspace removes the separator and the digit before it";
  // The 2 completes the first pair and brings the separator back, the x is refused, and 3 and 4 go
  // behind the separator.
  Type("2x34");
  EXPECT_EQ(Inner(E), "12" + Sep + "34");
  EXPECT_TRUE(E->Mode()->IsTextAccepted(Inner(E)));
  E->SetSelection(3, 0);
  // The separator is at index 2 and the digit it came with at index 1. Left treats the two as one
  // step, as Backspace does, and goes from 3 to 1.
  Press(VK_LEFT);
  EXPECT_EQ(Caret(E), 1) << "Left from behind the separator jumps before the digit";
  // Typing over a digit keeps the separator and the rest.
  Press(VK_RIGHT, HeadlessBackend::Shift);
  // The 5 replaces the 2 at index 1, the separator follows it and "34" still fits behind, so the
  // caret ends past the separator at 3.
  Type("5");
  EXPECT_EQ(Inner(E), "15" + Sep + "34");
  EXPECT_EQ(Caret(E), 3);
  // Deleting the first digit leaves a rest that no longer fits: it goes.
  Press(VK_HOME);
  // Behind the deleted 1 stands a 5 with the separator and "34". A separator cannot follow a
  // single digit, and the whole rest goes, the 5 included.
  Press(VK_DELETE);
  EXPECT_EQ(Inner(E), "");
}

TEST_F(MaskEditTest, AutoCompletionKeepsTheStartingCharacters) {
  // Quotes mark text to be matched literally. Any match has to begin with it, so it can be
  // supplied before a digit is typed.
  TuxMaskEdit* E = NewEdit("'ID-'\\d+", emkRegExprEx);
  EXPECT_EQ(E->Properties()->GetEmptyString(), "ID-");
  Focus(E);
  EXPECT_EQ(Inner(E), "ID-") << "the empty value is the fixed text";
  Type("7");
  EXPECT_EQ(Inner(E), "ID-7");
  E->SelectAll();
  Type("42");
  EXPECT_EQ(Inner(E), "ID-42") << "selecting all and typing replaces what follows the fixed text";
  Press(VK_BACK);
  Press(VK_BACK);
  EXPECT_EQ(Inner(E), "ID-");
  Press(VK_BACK);
  EXPECT_EQ(Inner(E), "ID-") << "Backspace inside the fixed text is refused";
  Press(VK_HOME);
  Press(VK_DELETE);
  EXPECT_EQ(Inner(E), "ID-");
  EXPECT_TRUE(E->Mode()->IsTextAccepted("ID-")) << "the fixed text alone counts as empty";
}

namespace {

// A data field with an edit mask of its own.
class TMaskFieldProvider : public TuxCustomEditDefaultValuesProvider {
  PV_CLASS(TMaskFieldProvider, TuxCustomEditDefaultValuesProvider)
 public:
  TMaskFieldProvider() : TuxCustomEditDefaultValuesProvider(nullptr) {}
  AnsiString GetDefaultEditMask() override { return "00-00;1;_"; }
};

}  // namespace

TEST_F(MaskEditTest, AFieldsEditMaskStandsInForAnEmptyStandardMask) {
  TMaskFieldProvider Field;
  TuxMaskEdit* E = NewEdit();
  E->Properties()->SetDefaultValuesProvider(&Field);
  // GetEditMask answers with the mask in force and StoredEditMask with the one set on the
  // properties, so the field's mask never becomes part of the editor's own settings.
  EXPECT_EQ(E->Properties()->GetEditMask(), "00-00;1;_");
  EXPECT_EQ(E->Properties()->StoredEditMask(), "");
  Focus(E);
  EXPECT_EQ(Inner(E), "__-__");
  E->Properties()->SetMaskKind(emkRegExpr);
  EXPECT_EQ(E->Properties()->GetEditMask(), "") << "an expression never takes the field's mask";
  EXPECT_FALSE(E->Properties()->IsMasked());
  // Field is a local object and ends with this test body, while the editor lives on with the form,
  // so the editor has to let go of it here.
  E->Properties()->SetDefaultValuesProvider(nullptr);
}

TEST_F(MaskEditTest, TextAndEditValueAreTheValueText) {
  TuxMaskEdit* E = NewEdit("000-000;0;_");
  E->SetText("123456");
  EXPECT_EQ(VarToStr(E->EditValue()), "123456");
  EXPECT_EQ(E->Text(), "123456") << "literals are not part of the value";
  Focus(E);
  EXPECT_EQ(Inner(E), "123-456");
  // Upper case converts the letters a standard mask position takes.
  E->Properties()->SetEditMask(">LLL;0;_");
  E->SelectAll();
  Type("abc");
  EXPECT_EQ(Inner(E), "ABC");
  // Lookup items are not used while masked.
  E->Properties()->LookupItems()->Add("ABX");
  E->SelectAll();
  Type("ab");
  EXPECT_EQ(Inner(E), "AB_");
}

TEST_F(MaskEditTest, MaskedEditorsTakeDoubleByteCharactersWhole) {
  // A regular expression over Chinese text and digits.
  TuxMaskEdit* R = NewEdit("", emkRegExpr);
  // NewEdit hands its mask on unconverted, so a mask with Chinese text is set afterwards in ANSI
  // form.
  R->Properties()->SetEditMask(MGbk("第\\d+章"));
  Focus(R);
  Commit("第");
  Type("12");
  Commit("节");
  EXPECT_EQ(Inner(R), MGbk("第12")) << "a refused double-byte character is dropped whole";
  Commit("章");
  EXPECT_EQ(Inner(R), MGbk("第12章"));
  EXPECT_TRUE(R->Mode()->IsTextAccepted(Inner(R)));
  // Completion adds double-byte fixed characters too, and Backspace takes
  // them away with the digit before them.
  TuxMaskEdit* X = NewEdit("", emkRegExprEx, 60);
  X->Properties()->SetEditMask(MGbk("\\d{4}年\\d\\d月"));
  Focus(X);
  Type("2024");
  EXPECT_EQ(Inner(X), MGbk("2024年"));
  Type("05");
  EXPECT_EQ(Inner(X), MGbk("2024年05月"));
  Press(VK_BACK);
  EXPECT_EQ(Inner(X), MGbk("2024年0"));
  // The first Backspace takes the 0 and leaves the text ending in 年. The second takes 年 together
  // with the 4 before it, which leaves three digits and the caret at 3.
  Press(VK_BACK);
  Press(VK_BACK);
  EXPECT_EQ(Inner(X), "202");
  EXPECT_EQ(Caret(X), 3);
}

TEST_F(MaskEditTest, AClickMovesTheCaretTheModesFollow) {
  auto ClickAt = [&](TuxMaskEdit* E, int Index, int Dx) {
    TuxCustomInnerTextEdit* I = E->InnerTextEdit();
    // The edit control packs the character's client coordinates into one result, a signed 16-bit
    // value in each half. The SHORT casts keep a negative position, as in scrolled text, negative.
    LRESULT P = SendMessage(I->Handle(), EM_POSFROMCHAR, WPARAM(Index), 0);
    // The click needs screen coordinates. Dx moves it into the character from its left edge, and
    // the 4 moves it down from the top of the line.
    TPoint S = I->ClientToScreen({SHORT(LOWORD(P)) + Dx, SHORT(HIWORD(P)) + 4});
    hb->Click(S.x, S.y);
    Pump();
  };
  TuxMaskEdit* E = NewEdit("999-9999;1;_");  // optional digits: leaving it half filled is valid
  Focus(E);
  ClickAt(E, 5, 1);
  EXPECT_EQ(Caret(E), 5);
  EXPECT_EQ(E->SelLength(), 1) << "the overwrite caret is back after the click";
  Type("9");
  EXPECT_EQ(Inner(E), "___-_9__");
  // The regular-expression mode rebuilds its model from the new caret.
  TuxMaskEdit* R = NewEdit("\\d+", emkRegExpr, 60);
  Focus(R);
  Type("1234");
  ClickAt(R, 2, 0);
  EXPECT_EQ(Caret(R), 2);
  Type("5");
  // The click put the caret between 2 and 3. The 5 is inserted there and "34" is kept, since any
  // run of digits matches; the x that follows fits nowhere.
  EXPECT_EQ(Inner(R), "12534");
  Type("x");
  EXPECT_EQ(Inner(R), "12534");
}

TEST_F(MaskEditTest, TheEditorMayRefuseACharacterAPositionTakes) {
  auto* E = NewObject<TRefusingMaskEdit>(Form);
  E->SetBounds(20, 20, 200, 21);
  E->SetParent(Form);
  E->Properties()->SetEditMask("999;1;_");
  Focus(E);
  Press(VK_HOME);
  Type("1x982");
  EXPECT_EQ(Inner(E), "12_");
  EXPECT_EQ(Caret(E), 2);
  // The 1 is asked for at position 1. The x fails the mask first and is not asked about. 9, 8 and
  // 2 are then all asked for at position 2, because the two refusals leave the caret in place.
  EXPECT_EQ(E->Asked, (std::vector<int>{1, 2, 2, 2})) << "asked with 1-based positions, not for refused letters";
}

namespace {

// A data field whose own display format shows values when not editing.
class TFormattedFieldProvider : public TuxCustomEditDefaultValuesProvider {
  PV_CLASS(TFormattedFieldProvider, TuxCustomEditDefaultValuesProvider)
 public:
  TFormattedFieldProvider() : TuxCustomEditDefaultValuesProvider(nullptr) {}
  // Claims a format for either argument but supplies no formatting of its own, so the value is
  // expected to appear unchanged where the field's format wins.
  bool HasDisplayFormat(bool) override { return true; }
};

}  // namespace

TEST_F(MaskEditTest, PropertiesFormatValuesOutsideAnEditor) {
  TuxMaskEditProperties P(nullptr);
  P.AfterConstruction();
  P.SetEditMask("000-000;0;_");
  struct Case {
    bool Focused, AlwaysShow;
    const char* Value;
    const char* Display;
  };
  // Focus or the always-show setting brings in the literal and the blank signs. Without either the
  // value is padded to its six positions: "12" becomes "12" and four spaces.
  const Case Cases[] = {
      {false, false, "123456", "123456"},
      {true, false, "123456", "123-456"},
      {false, true, "123456", "123-456"},
      {true, false, "12", "12_-___"},
      {false, false, "12", "12    "},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Value) + (C.Focused ? " focused" : "") + (C.AlwaysShow ? " always" : ""));
    P.SetAlwaysShowBlanksAndLiterals(C.AlwaysShow);
    Variant D;
    P.PrepareDisplayValue(Variant(AnsiString(C.Value)), D, C.Focused);
    EXPECT_EQ(VarToStr(D), C.Display);
  }
  // The properties' mode follows a new mask and a new notation.
  P.SetEditMask("00;1;_");
  Variant D;
  P.PrepareDisplayValue(Variant(AnsiString("7")), D, true);
  EXPECT_EQ(VarToStr(D), "7_");
  P.SetMaskKind(emkRegExprEx);
  P.SetEditMask("\\d\\d'h'");
  // The h is completed although the display is unfocused and blanks are not forced on, unlike the
  // literals of the standard mask above.
  P.PrepareDisplayValue(Variant(AnsiString("12")), D, false);
  EXPECT_EQ(VarToStr(D), "12h");
  // Validation without an editor uses the same mode.
  TCaption Error;
  bool Failed = false;
  D = Variant(AnsiString("1"));
  P.ValidateDisplayValue(D, Error, Failed, nullptr);
  EXPECT_TRUE(Failed);
  // A field's own display format wins when not editing.
  TFormattedFieldProvider Field;
  P.SetDefaultValuesProvider(&Field);
  // The field's format sets the mask aside, so the h is not added. The next call, for editing,
  // uses the mask again and gives "12h".
  P.PrepareDisplayValue(Variant(AnsiString("12")), D, false);
  EXPECT_EQ(VarToStr(D), "12");
  P.PrepareDisplayValue(Variant(AnsiString("12")), D, true);
  EXPECT_EQ(VarToStr(D), "12h");
  // Field is declared after P and so is destroyed before it; the properties must not keep pointing
  // at it.
  P.SetDefaultValuesProvider(nullptr);
}

TEST_F(MaskEditTest, SwitchingToPasswordEchoKeepsTheCaret) {
  TuxMaskEdit* E = NewEdit("999-999;1;_");
  Focus(E);
  E->SetSelection(5, 0);
  ASSERT_EQ(Caret(E), 5);
  E->Properties()->SetEchoMode(eemPassword);
  Pump();
  EXPECT_EQ(Caret(E), 5);
  EXPECT_EQ(E->SelLength(), 1);
  Type("7");
  // Index 5 is the middle of the second group, so the digit landing there shows that the mask
  // still works from the kept caret.
  EXPECT_EQ(Inner(E), "___-_7_");
}

TEST_F(MaskEditTest, AReadOnlyMaskedEditorKeepsItsText) {
  for (TuxEditMaskKind Kind : {emkStandard, emkRegExpr, emkRegExprEx}) {
    SCOPED_TRACE(int(Kind));
    TuxMaskEdit* E = NewEdit(Kind == emkStandard ? "999;1;_" : "\\d+", Kind);
    E->SetEditValue(Variant(AnsiString("12")));
    E->Properties()->SetReadOnly(true);
    Focus(E);
    // Read after focusing, because entering the editor can change what is shown: the standard mask
    // turns the padding of "12" into a blank sign.
    AnsiString Before = Inner(E);
    // Between the two digits, Backspace, Delete and typing would all have something to change if
    // the editor were not read-only.
    E->SetSelection(1, 0);
    Type("5");
    Press(VK_BACK);
    Press(VK_DELETE);
    Press(VK_DELETE, HeadlessBackend::Shift);
    // Filled after Shift+Delete, so that a cut cannot disturb it, and with a digit these masks
    // would take.
    ASSERT_TRUE(PvSetClipboardText(nullptr, "7"));
    Press(VK_INSERT, HeadlessBackend::Shift);
    EXPECT_EQ(Inner(E), Before);
    EXPECT_FALSE(E->Modified());
    delete E;
  }
}

TEST_F(MaskEditTest, ShiftDeleteWithoutSelectionActsAsBackspaceInTheRegularExpressionModes) {
  for (TuxEditMaskKind Kind : {emkRegExpr, emkRegExprEx}) {
    TuxMaskEdit* E = NewEdit("\\d\\d\\d", Kind);
    Focus(E);
    Type("123");
    // The expression modes use a plain insertion caret, not the one-character selection of the
    // standard mode. With a selection Shift+Delete would cut instead.
    ASSERT_EQ(E->SelLength(), 0);
    Press(VK_DELETE, HeadlessBackend::Shift);
    EXPECT_EQ(Inner(E), "12") << Kind;
    EXPECT_EQ(Caret(E), 2) << Kind;
    // The mask still holds: one more digit completes it, a second is refused.
    Type("45");
    EXPECT_EQ(Inner(E), "124") << Kind;
    EXPECT_TRUE(E->Mode()->IsTextAccepted(Inner(E))) << Kind;
    delete E;
    Pump();
  }
}

TEST_F(MaskEditTest, TypingIntoAnUntouchedMaskThatStartsWithALiteral) {
  // Entering selects the whole empty text; the first key lands on the first
  // editable position instead of being lost at the end.
  TuxMaskEdit* E = NewEdit("(000) 000;1;_");
  Focus(E);
  ASSERT_EQ(E->SelLength(), 9);
  Type("12");
  EXPECT_EQ(Inner(E), "(12_) ___");
  EXPECT_EQ(Caret(E), 3);
  EXPECT_EQ(E->SelLength(), 1);
  // Delete over literals and blanks only keeps the one-character caret.
  E->SetSelection(3, 3);
  // Positions 3 to 5 hold a blank, the closing bracket and the space, so there is nothing to
  // clear; the selection still has to shrink from three characters to one.
  Press(VK_DELETE);
  EXPECT_EQ(Inner(E), "(12_) ___");
  EXPECT_EQ(Caret(E), 3);
  EXPECT_EQ(E->SelLength(), 1);
  // Backspace on the first editable position blanks it and stays there.
  Press(VK_HOME);
  Press(VK_BACK);
  EXPECT_EQ(Inner(E), "(_2_) ___");
  EXPECT_EQ(Caret(E), 1);
}

TEST_F(MaskEditTest, RefusedKeysBeepOnlyWithBeepOnError) {
  const struct {
    const char* Mask;
    TuxEditMaskKind Kind;
    const char* Typed;   // typed first
    unsigned RefusedVk;  // then this key, which the mask refuses
    const char* RefusedText;
    const char* Shown;
  } Cases[] = {
      {"[a-z]+\\d\\d", emkRegExpr, "ab12", 'X', "x", "ab12"},
      {"'ID-'\\d+", emkRegExprEx, "", VK_BACK, "", "ID-"},
      {"'ID-'\\d+", emkRegExprEx, "", 'X', "x", "ID-"},
  };
  int Y = 20;
  for (const auto& C : Cases) {
    for (bool BeepOnError : {false, true}) {
      SCOPED_TRACE(std::string(C.Mask) + (BeepOnError ? " beeping" : " silent"));
      TuxMaskEdit* E = NewEdit(C.Mask, C.Kind, Y);
      // These editors are not deleted between rounds, so each goes 30 lower than the last. After
      // six of them the standard one below is placed at 200.
      Y += 30;
      E->Properties()->SetBeepOnError(BeepOnError);
      Focus(E);
      Type(C.Typed);
      // The counter keeps running across rounds, so beeps are measured as a difference. It is read
      // after the accepted typing, which leaves just the refused key to be counted.
      const int Beeps = PvBeepCount();
      hb->KeyDown(C.RefusedVk, false, C.RefusedText);
      hb->KeyUp(C.RefusedVk);
      Pump();
      EXPECT_EQ(Inner(E), C.Shown);
      EXPECT_EQ(PvBeepCount() - Beeps, BeepOnError ? 1 : 0);
    }
  }
  // The standard mask drops a character its position refuses without a sound.
  TuxMaskEdit* E = NewEdit("000;1;_", emkStandard, Y);
  E->Properties()->SetBeepOnError(true);
  Focus(E);
  const int Beeps = PvBeepCount();
  Type("x");
  EXPECT_EQ(Inner(E), "___");
  EXPECT_EQ(PvBeepCount(), Beeps);
}

TEST_F(MaskEditTest, TypingFollowsTheRulesOfTheRepositoryItemInForce) {
  // The editor's own properties fold no case and stay silent; the item's
  // fold case and beep. The mode stays the same across the switch.
  TuxMaskEdit* E = NewEdit("(a|b|c)+", emkRegExpr);
  E->Properties()->SetCaseInsensitive(false);
  auto* Item = static_cast<TuxEditRepositoryMaskItem*>(
      uxGetDefaultEditRepository()->CreateItem(TuxEditRepositoryMaskItem::StaticClass()));
  auto* IP = static_cast<TuxMaskEditProperties*>(Item->Properties());
  IP->SetMaskKind(emkRegExpr);
  IP->SetEditMask("(a|b|c)+");
  IP->SetCaseInsensitive(true);
  IP->SetBeepOnError(true);
  Focus(E);
  struct {
    bool WithItem;
    const char* Typed;
    const char* Shown;
    int Beeps;
  } const Cases[] = {
      {false, "aBx", "a", 0},
      {true, "aBx", "ab", 1},
      {false, "aBx", "a", 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.WithItem ? "the item's properties" : "the own properties");
    E->SetRepositoryItem(C.WithItem ? Item : nullptr);
    Pump();
    E->SetSelection(0, int(Inner(E).size()));
    Press(VK_DELETE);
    // Read after the old text has been cleared, so a sound from the clearing would not be counted.
    const int Beeps = PvBeepCount();
    Type(C.Typed);
    EXPECT_EQ(Inner(E), C.Shown);
    EXPECT_EQ(PvBeepCount() - Beeps, C.Beeps);
  }
  // The editor must drop the item before it is deleted. The item itself goes because the default
  // repository outlasts this test.
  E->SetRepositoryItem(nullptr);
  delete Item;
}
