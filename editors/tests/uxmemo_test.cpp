// The memo: Chinese text over several lines in the platform's multi-line
// edit, Enter and Tab as the properties ask (stand-alone and in place),
// MaxLength in characters for pasted text, scroll bars that survive a
// change, the height in visible lines, a cell's first-line display text,
// and the properties read from and written to a window description.
#include <gtest/gtest.h>

#include "editors/tests/uxeditorstest.h"
#include "editors/uxeditrepository.h"
#include "editors/uxfiltervaluehelpers.h"
#include "editors/uxmemo.h"
#include "platform/classes/filer.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

namespace {

AnsiString MemoGbk(const char* Utf8) { return Utf8ToAnsi(Utf8); }

struct TMemoKeyLog : TObject {
  std::vector<Word> Keys;
  void KeyDown(TObject*, Word& Key, TShiftState) { Keys.push_back(Key); }
};

class MemoTest : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    SetCursorPos(0, 0);
  }
  TuxMemo* NewMemo(int X = 20, int Y = 20, int W = 200, int H = 89) {
    auto* M = NewObject<TuxMemo>(Form);
    M->SetBounds(X, Y, W, H);
    M->SetParent(Form);
    TFont F;
    F.SetName(MemoGbk("宋体"));
    F.SetHeight(-12);
    M->GetStyle()->SetFont(&F);
    Pump();
    return M;
  }
  void Focus(TWinControl* C) {
    C->SetFocus();
    Pump();
  }
  void Press(unsigned Vk, unsigned Modifiers = 0) {
    hb->Key(Vk, Modifiers);
    Pump();
  }
  void Commit(const char* Utf8) {
    hb->CommitText(Utf8);
    Pump();
  }
  HWND InnerWnd(TuxMemo* M) { return M->InnerControl()->Handle(); }
};

}  // namespace

TEST_F(MemoTest, CellDisplayTextShowsTheFirstLineOnly) {
  AnsiString Long;
  for (int I = 0; I < 300; ++I) Long += MemoGbk("字");
  struct Case {
    AnsiString Value;
    bool FullText;
    AnsiString Expected;
  } Cases[] = {
      {MemoGbk("第一章\r\n第二章"), false, MemoGbk("第一章")},
      {MemoGbk("开端\n结局"), false, MemoGbk("开端")},
      {"\r\nsecond", false, ""},
      {MemoGbk("第一章\r\n第二章"), true, MemoGbk("第一章\r\n第二章")},
      // 250 characters, not bytes, and never half of a hanzi.
      {Long, false, Long.substr(0, 500)},
      {Long, true, Long},
  };
  TuxMemoProperties P(nullptr);
  P.AfterConstruction();
  for (const Case& C : Cases) {
    AnsiString Text;
    P.GetDisplayText(Variant(C.Value), Text, C.FullText);
    EXPECT_EQ(Text, C.Expected) << C.Value.size() << (C.FullText ? " full" : "");
  }
  // Values that differ only after the first line are still different.
  EXPECT_FALSE(P.CompareDisplayValues(Variant(MemoGbk("第一章\r\n开端")), Variant(MemoGbk("第一章\r\n结局"))));
  EXPECT_TRUE(P.CompareDisplayValues(Variant(MemoGbk("第一章\r\n开端")), Variant(MemoGbk("第一章\r\n开端"))));
  // The limit itself: a break found before it cuts there; no limit means the length.
  AnsiString T = "abc\r\ndef";
  uxLimitToFirstLine(T, 2);
  EXPECT_EQ(T, "ab");
  T = "abc\r\ndef";
  uxLimitToFirstLine(T, 0);
  EXPECT_EQ(T, "abc");
  T = MemoGbk("一二三");
  uxLimitToFirstLine(T, 2);
  EXPECT_EQ(T, MemoGbk("一二"));
}

TEST_F(MemoTest, TypingChineseOverSeveralLines) {
  TuxMemo* M = NewMemo();
  EXPECT_TRUE(GetWindowLongA(InnerWnd(M), GWL_STYLE) & ES_MULTILINE);
  Focus(M);
  Commit("第一章");
  Press(VK_RETURN);
  Commit("开端");
  EXPECT_EQ(M->Text(), MemoGbk("第一章\r\n开端"));
  ASSERT_EQ(M->Lines()->Count(), 2);
  EXPECT_EQ(M->Lines()->Get(1), MemoGbk("开端"));
  EXPECT_TRUE(M->Modified());
  EXPECT_EQ(M->InnerMemo()->CaretPos(), (TPoint{4, 1}));
  // The caret steps over whole hanzi and over the line break as one.
  Press(VK_HOME);
  Press(VK_LEFT);
  EXPECT_EQ(M->InnerMemo()->CaretPos(), (TPoint{6, 0}));
  Press(VK_LEFT);
  EXPECT_EQ(M->SelStart(), 4);
  // A caret asked for inside a hanzi never stays there.
  M->InnerMemo()->SetCaretPos(TPoint{1, 1});
  EXPECT_NE(M->InnerMemo()->CaretPos().x, 1);
  // Leaving takes the text as the value, line breaks and all.
  TuxMemo* Other = NewMemo(20, 140);
  Focus(Other);
  EXPECT_EQ(VarToStr(M->EditValue()), MemoGbk("第一章\r\n开端"));
  // Esc takes back what was typed since entering, line breaks too.
  Focus(M);
  Press(VK_END);
  Press(VK_RETURN);
  Commit("结局");
  EXPECT_EQ(M->Lines()->Count(), 3);
  Press(VK_ESCAPE);
  EXPECT_EQ(M->Text(), MemoGbk("第一章\r\n开端"));
  EXPECT_FALSE(M->Modified());
}

TEST_F(MemoTest, EnterAndTabFollowTheProperties) {
  TuxMemo* M = NewMemo();
  TuxMemo* Next = NewMemo(20, 140);
  Focus(M);
  // WantTabs off: Tab moves on, nothing is typed.
  Press(VK_TAB);
  EXPECT_TRUE(Next->Focused());
  EXPECT_EQ(M->Text(), "");
  // WantTabs on, WantReturns off: Tab is typed, Enter is not, Ctrl+Enter
  // still breaks the line.
  M->Properties()->SetWantTabs(true);
  M->Properties()->SetWantReturns(false);
  EXPECT_TRUE(M->Properties()->HandlesTabKey());
  Focus(M);
  Press(VK_TAB);
  EXPECT_TRUE(M->Focused());
  EXPECT_EQ(M->Text(), "\t");
  Press(VK_RETURN);
  EXPECT_EQ(M->Text(), "\t");
  Press(VK_RETURN, HeadlessBackend::Ctrl);
  EXPECT_EQ(M->Text(), "\t\r\n");
  // Ctrl+A selects everything.
  Press('A', HeadlessBackend::Ctrl);
  EXPECT_EQ(M->SelStart(), 0);
  EXPECT_EQ(M->SelLength(), 3);
}

TEST_F(MemoTest, InPlaceEnterBreaksTheLineInsteadOfEndingTheEdit) {
  struct Case {
    bool WantReturns;
    unsigned Modifiers;
    bool LineBreak;
  } Cases[] = {
      {true, 0, true},
      {true, HeadlessBackend::Ctrl, false},
      {false, 0, false},
      {false, HeadlessBackend::Ctrl, true},
  };
  for (const Case& C : Cases) {
    TuxInplaceEditList List;
    TuxMemoProperties Cell(nullptr);
    Cell.AfterConstruction();
    Cell.SetWantReturns(C.WantReturns);
    auto* M = dynamic_cast<TuxMemo*>(List.GetEdit(&Cell));
    ASSERT_NE(M, nullptr);
    ASSERT_TRUE(M->IsInplace());
    M->SetBounds(20, 20, 160, 60);
    M->SetParent(Form);
    // The grid hears the keys through the editor's key-down event.
    TMemoKeyLog Grid;
    M->OnKeyDown = TKeyEvent(&Grid, &TMemoKeyLog::KeyDown);
    M->SetEditValue(Variant(MemoGbk("人物")));
    TuxCustomEditData* Data = nullptr;
    M->Activate(Data);
    Pump();
    ASSERT_TRUE(M->Focused());
    Press(VK_END);
    Press(VK_RETURN, C.Modifiers);
    bool GridSawEnter = std::find(Grid.Keys.begin(), Grid.Keys.end(), Word(VK_RETURN)) != Grid.Keys.end();
    EXPECT_EQ(M->Text(), C.LineBreak ? MemoGbk("人物\r\n") : MemoGbk("人物"))
        << C.WantReturns << " " << C.Modifiers;
    EXPECT_EQ(GridSawEnter, !C.LineBreak) << C.WantReturns << " " << C.Modifiers;
    M->SetParent(nullptr);
    delete Data;
  }
}

TEST_F(MemoTest, PasteTakesOnlyWhatMaxLengthLeaves) {
  TuxMemo* M = NewMemo();
  M->Properties()->SetMaxLength(10);
  M->SetText(MemoGbk("一二三四五六七八"));
  Focus(M);
  Press(VK_END);
  ASSERT_TRUE(PvSetClipboardText(nullptr, MemoGbk("甲乙丙丁")));
  Press('V', HeadlessBackend::Ctrl);
  EXPECT_EQ(M->Text(), MemoGbk("一二三四五六七八甲乙"));
  EXPECT_TRUE(M->Modified());
  // The text after the selection counts too: nothing fits in a full memo.
  M->SetSelection(4, 0);
  Press('V', HeadlessBackend::Ctrl);
  EXPECT_EQ(M->Text(), MemoGbk("一二三四五六七八甲乙"));
  // Replacing a selection frees its characters; a line break counts two
  // and is never cut in half.
  M->SetSelection(0, 4);
  ASSERT_TRUE(PvSetClipboardText(nullptr, "a\nb"));
  Press('V', HeadlessBackend::Ctrl);
  EXPECT_EQ(M->Text(), "a" + MemoGbk("三四五六七八甲乙"));
  Press(VK_RETURN);
  EXPECT_EQ(M->Text(), "a" + MemoGbk("三四五六七八甲乙")) << "Enter has no room either";
  // Pasted lines stay lines, each break as CR LF.
  TuxMemo* N = NewMemo(20, 140);
  N->SetText("xy");
  Focus(N);
  N->SetSelection(1, 0);
  ASSERT_TRUE(PvSetClipboardText(nullptr, "a\nb\r\nc\n\rd"));
  Press('V', HeadlessBackend::Ctrl);
  EXPECT_EQ(N->Text(), "xa\r\nb\r\nc\r\n\r\ndy");
  EXPECT_EQ(N->Lines()->Count(), 5);
  EXPECT_EQ(N->SelStart(), 13);
}

TEST_F(MemoTest, UnfocusedClipboardOperationsActOnTheSelection) {
  TuxMemo* M = NewMemo();
  Focus(NewMemo(20, 140));
  M->SetText(MemoGbk("第一章\r\n开端"));
  M->SetSelection(0, 8);  // 第一章 and the line break
  SendMessageA(InnerWnd(M), WM_CUT, 0, 0);
  EXPECT_EQ(M->Text(), MemoGbk("开端"));
  EXPECT_EQ(VarToStr(M->EditValue()), MemoGbk("开端"));
  std::string Clip;
  ASSERT_TRUE(PvGetClipboardText(nullptr, Clip));
  EXPECT_EQ(Clip, MemoGbk("第一章\r\n"));
  M->SetSelection(4, 0);
  SendMessageA(InnerWnd(M), WM_PASTE, 0, 0);
  EXPECT_EQ(M->Text(), MemoGbk("开端第一章\r\n"));
  EXPECT_EQ(VarToStr(M->EditValue()), MemoGbk("开端第一章\r\n"));
  M->SetSelection(0, 4);
  SendMessageA(InnerWnd(M), WM_CLEAR, 0, 0);
  EXPECT_EQ(VarToStr(M->EditValue()), MemoGbk("第一章\r\n"));
  // Read-only: nothing changes.
  M->Properties()->SetReadOnly(true);
  M->SetSelection(0, 2);
  SendMessageA(InnerWnd(M), WM_CLEAR, 0, 0);
  SendMessageA(InnerWnd(M), WM_PASTE, 0, 0);
  EXPECT_EQ(M->Text(), MemoGbk("第一章\r\n"));
}

TEST_F(MemoTest, ScrollBarsChangeRecreatesTheWindowsAndKeepsTheText) {
  TuxMemo* M = NewMemo(20, 20, 200, 60);
  AnsiString Text;
  for (int I = 1; I <= 12; ++I) Text += MemoGbk("第") + AnsiString(std::to_string(I)) + MemoGbk("行") + "\r\n";
  M->SetText(Text);
  HWND Before = InnerWnd(M);
  EXPECT_FALSE(GetWindowLongA(Before, GWL_STYLE) & WS_VSCROLL);
  M->Properties()->SetScrollBars(ssVertical);
  Pump();
  HWND After = InnerWnd(M);
  EXPECT_TRUE(GetWindowLongA(After, GWL_STYLE) & WS_VSCROLL);
  EXPECT_FALSE(GetWindowLongA(After, GWL_STYLE) & WS_HSCROLL);
  EXPECT_EQ(M->Text(), Text);
  EXPECT_EQ(VarToStr(M->EditValue()), Text);
  // The container's own scroll bar scrolls the inner memo.
  int Pos = 0;
  M->Scroll(sbVertical, scLineDown, Pos);
  EXPECT_EQ(SendMessageA(After, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
  EXPECT_EQ(Pos, 1);
  M->Scroll(sbVertical, scLineUp, Pos);
  EXPECT_EQ(SendMessageA(After, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  M->Scroll(sbVertical, scBottom, Pos);
  EXPECT_GT(SendMessageA(After, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // Without word wrap a long line scrolls sideways.
  Text += AnsiString(80, 'w');
  M->SetText(Text);
  M->Properties()->SetScrollBars(ssBoth);
  M->Properties()->SetWordWrap(false);
  Pump();
  LONG Style = GetWindowLongA(InnerWnd(M), GWL_STYLE);
  EXPECT_TRUE(Style & WS_HSCROLL);
  EXPECT_TRUE(Style & WS_VSCROLL);
  EXPECT_TRUE(Style & ES_AUTOHSCROLL);
  EXPECT_EQ(M->Text(), Text);
}

TEST_F(MemoTest, VisibleLineCountSetsTheAutomaticHeight) {
  TuxMemo* M = NewMemo();
  int H0 = M->Height();
  EXPECT_EQ(H0, 89) << "no automatic height without a line count";
  TuxMemo* One = NewMemo(240, 20);
  One->Properties()->SetVisibleLineCount(1);
  M->Properties()->SetVisibleLineCount(3);
  Pump();
  // Each line is 12 pixels in 宋体 at -12: two more lines are 24 pixels more.
  EXPECT_EQ(M->Height() - One->Height(), 24);
  EXPECT_GE(One->Height(), 12);
  EXPECT_LT(One->Height(), 12 + 12);
  M->Properties()->SetVisibleLineCount(-4);
  EXPECT_EQ(M->Properties()->VisibleLineCount(), 0);
}

namespace {
const char* const kMemoFormText = R"(object MemoForm1: TForm
  Left = 100
  Top = 100
  Width = 320
  Height = 240
  object Memo1: TuxMemo
    Left = 8
    Top = 8
    Width = 200
    Height = 89
)" "    Lines.Strings = (\n      '\xB5\xDA\xD2\xBB\xD5\xC2'\n      'second')\n" R"(    Properties.Alignment = taRightJustify
    Properties.MaxLength = 40
    Properties.ScrollBars = ssVertical
    Properties.WantReturns = False
    Properties.WantTabs = True
    Properties.WordWrap = False
    TabOrder = 0
  end
end
)";
}  // namespace

TEST_F(MemoTest, PropertiesComeFromAWindowDescription) {
  auto* F = dynamic_cast<TForm*>(ReadComponentFromText(kMemoFormText, nullptr));
  ASSERT_NE(F, nullptr);
  auto* M = dynamic_cast<TuxMemo*>(F->FindComponent("Memo1"));
  ASSERT_NE(M, nullptr);
  EXPECT_EQ(M->Properties()->ScrollBars(), ssVertical);
  EXPECT_FALSE(M->Properties()->WantReturns());
  EXPECT_TRUE(M->Properties()->WantTabs());
  EXPECT_FALSE(M->Properties()->WordWrap());
  EXPECT_EQ(M->Properties()->MaxLength(), 40);
  EXPECT_EQ(M->Properties()->GetAlignment()->Horz(), taRightJustify);
  EXPECT_FALSE(M->Properties()->AutoSelect());
  EXPECT_EQ(M->Lines()->Count(), 2);
  EXPECT_EQ(M->Lines()->Get(0), MemoGbk("第一章"));
  // The lines read make the edit value.
  EXPECT_EQ(VarToStr(M->EditValue()), MemoGbk("第一章") + "\r\nsecond\r\n");
  AnsiString Out = WriteComponentToText(F);
  EXPECT_NE(Out.find("Properties.ScrollBars = ssVertical"), AnsiString::npos) << Out;
  EXPECT_NE(Out.find("Properties.Alignment = taRightJustify"), AnsiString::npos);
  EXPECT_EQ(Out.find("AutoSelect"), AnsiString::npos);
  EXPECT_EQ(Out.find("VisibleLineCount"), AnsiString::npos);
  delete F;
  F = dynamic_cast<TForm*>(ReadComponentFromText(Out, nullptr));
  ASSERT_NE(F, nullptr);
  M = dynamic_cast<TuxMemo*>(F->FindComponent("Memo1"));
  ASSERT_NE(M, nullptr);
  EXPECT_EQ(M->Lines()->Get(1), "second");
  EXPECT_EQ(WriteComponentToText(F), Out);
  delete F;
}

TEST_F(MemoTest, RegisteredKindAndFilterHelper) {
  TClass C = uxGetEditPropertiesRegistry()->FindByClassName("TuxMemoProperties");
  ASSERT_NE(C, nullptr);
  int I = uxGetEditPropertiesRegistry()->ItemsList()->IndexOfClass(C);
  EXPECT_EQ(uxGetEditPropertiesRegistry()->GetDescription(I), "Memo");
  TuxFilterEditHelperClass H = uxGetFilterEditsController()->LookupHelper(TuxMemoProperties::StaticClass());
  ASSERT_NE(H, nullptr);
  EXPECT_EQ(H->GetEditClass(), TuxTextEdit::StaticClass());
  TuxMemoProperties P(nullptr);
  P.AfterConstruction();
  TuxFilterBuilderOperators Ops;
  H->SupportedFilterOperators(&P, nullptr, Ops, true);
  TuxFilterBuilderOperators Expected;
  for (TuxFilterBuilderOperator O : {fboLike, fboNotLike, fboBlanks, fboNonBlanks}) Expected.set(size_t(O));
  EXPECT_EQ(Ops, Expected);
  // Assigned as a whole, the memo's own values come along.
  TuxMemoProperties Q(nullptr);
  Q.AfterConstruction();
  P.SetScrollBars(ssBoth);
  P.SetVisibleLineCount(5);
  P.SetWantReturns(false);
  P.SetWantTabs(true);
  P.SetWordWrap(false);
  P.SetMaxLength(7);
  Q.Assign(&P);
  EXPECT_EQ(Q.ScrollBars(), ssBoth);
  EXPECT_EQ(Q.VisibleLineCount(), 5);
  EXPECT_FALSE(Q.WantReturns());
  EXPECT_TRUE(Q.WantTabs());
  EXPECT_FALSE(Q.WordWrap());
  EXPECT_EQ(Q.MaxLength(), 7);
}

TEST_F(MemoTest, ContainerDrawsTheScrollBarsOverTheInnerMemo) {
  TuxMemo* M = NewMemo(20, 20, 160, 80);
  M->Properties()->SetScrollBars(ssVertical);
  AnsiString Text;
  for (int I = 0; I < 20; ++I) Text += MemoGbk("小说的第") + AnsiString(std::to_string(I)) + MemoGbk("行") + "\r\n";
  M->SetText(Text);
  Pump();
  // The bar stands at the right of the client area; the text column left of it.
  int BarWidth = GetSystemMetrics(SM_CXVSCROLL);
  const TRect& C = M->GetViewInfo()->ClientRect;
  TColor Bar = PixelAt(M, C.right - BarWidth / 2 - 1, C.top + 2);
  EXPECT_NE(Bar, RGBOf(clWindow)) << "a scroll bar button, not the text background";
  EXPECT_EQ(PixelAt(M, C.right - BarWidth - 3, C.bottom - 2), RGBOf(clWindow));
  // Both bars: the corner between them is not the text background either.
  TuxMemo* Both = NewMemo(240, 20, 160, 80);
  Both->Properties()->SetScrollBars(ssBoth);
  Both->Properties()->SetWordWrap(false);
  Both->SetText(Text + AnsiString(60, 'w'));
  Pump();
  MaybeWriteReference(hb, Form, "memo_scrollbars.png");
  const TRect& BC = Both->GetViewInfo()->ClientRect;
  int BarHeight = GetSystemMetrics(SM_CYHSCROLL);
  for (TPoint P : {TPoint{BC.right - BarWidth / 2, BC.bottom - BarHeight / 2}, TPoint{BC.right - 3, BC.bottom - 3}})
    EXPECT_EQ(PixelAt(Both, P.x, P.y), RGBOf(clBtnFace)) << "the corner is plain: " << P.x << "," << P.y;
  // Without scroll bars the same place shows the memo's background.
  M->Properties()->SetScrollBars(ssNone);
  Pump();
  EXPECT_EQ(PixelAt(M, C.right - BarWidth / 2 - 1, C.bottom - 2), RGBOf(clWindow));
}

TEST_F(MemoTest, TextOutFlagsFollowWrapScrollBarsAndAlignment) {
  struct Case {
    bool WordWrap;
    TScrollStyle ScrollBars;
    TAlignment Horz;
    int Flags;
  } Cases[] = {
      {true, ssNone, taLeftJustify, 0x440 | 0x24100},
      {true, ssVertical, taRightJustify, 2 | 0x440 | 0x24100},
      {true, ssHorizontal, taLeftJustify, 0x440 | 0x4000},
      {true, ssBoth, taCenter, 1 | 0x440 | 0x4000},
      {false, ssNone, taLeftJustify, 0x440 | 0x4000},
  };
  TuxMemo* M = NewMemo();
  for (const Case& C : Cases) {
    M->Properties()->SetWordWrap(C.WordWrap);
    M->Properties()->SetScrollBars(C.ScrollBars);
    M->Properties()->GetAlignment()->SetHorz(C.Horz);
    std::unique_ptr<TuxCustomEditViewData> D(M->Properties()->CreateViewData(M->GetStyle(), false));
    auto* MD = dynamic_cast<TuxCustomMemoViewData*>(D.get());
    ASSERT_NE(MD, nullptr);
    EXPECT_EQ(MD->GetTextOutFlags(), C.Flags) << C.WordWrap << " " << C.ScrollBars << " " << C.Horz;
  }
  // The row limit is the visible line count when there is one.
  M->Properties()->SetVisibleLineCount(4);
  std::unique_ptr<TuxCustomEditViewData> D(M->Properties()->CreateViewData(M->GetStyle(), false));
  EXPECT_EQ(static_cast<TuxCustomMemoViewData*>(D.get())->GetRowLimit(), 4);
}

TEST_F(MemoTest, LinesWrittenByTheProgramBecomeTheEditValue) {
  // The program fills the memo through its lines, as a window's code does;
  // the memo's value follows, and a later change of the scroll bars (which
  // re-creates the windows) shows the same text.
  TuxMemo* M = NewMemo();
  struct TChanges : TObject {
    int N = 0;
    void Changed(TObject*) { ++N; }
  } Changes;
  M->Properties()->OnEditValueChanged = TNotifyEvent(&Changes, &TChanges::Changed);
  const AnsiString Two = MemoGbk("第一章") + "\r\n" + MemoGbk("第二章") + "\r\n";
  M->Lines()->SetText(Two);
  EXPECT_EQ(VarToStr(M->EditValue()), Two);
  EXPECT_EQ(Changes.N, 1);
  M->Lines()->Add(MemoGbk("尾声"));
  EXPECT_EQ(VarToStr(M->EditValue()), Two + MemoGbk("尾声") + "\r\n");
  M->Lines()->Delete(0);
  EXPECT_EQ(VarToStr(M->EditValue()), MemoGbk("第二章") + "\r\n" + MemoGbk("尾声") + "\r\n");
  EXPECT_FALSE(M->Modified()) << "the program's text is no change of the user's";
  M->Properties()->SetScrollBars(ssBoth);
  Pump();
  ASSERT_EQ(M->Lines()->Count(), 2);
  EXPECT_EQ(M->Lines()->Get(0), MemoGbk("第二章"));
  EXPECT_EQ(M->Lines()->Get(1), MemoGbk("尾声"));
  M->Lines()->Clear();
  EXPECT_EQ(VarToStr(M->EditValue()), "");
}
