// The text editor on a headless form: typing Latin and Chinese text (the
// latter through the input method), MaxLength in characters, the caret
// never inside a double-byte character, clipboard, Esc, Enter and Tab, the
// editor's own window messages, painting from the view info alone, and the
// published properties read from a window description, style changes that
// resize the editor and the hot look under the mouse.
#include <gtest/gtest.h>

#include <cctype>

#include "editors/tests/uxeditorstest.h"
#include "editors/uxeditrepository.h"
#include "editors/uxfiltervaluehelpers.h"
#include "editors/uxmaskedit.h"
#include "editors/uxtextedit.h"
#include "platform/classes/filer.h"
#include "platform/controls/graphics.h"
#include "platform/controls/tests/fullrepaint.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

namespace {

AnsiString Gbk(const char* Utf8) { return Utf8ToAnsi(Utf8); }

// A text editor whose editing style the test chooses.
class TStyleProps : public TuxCustomTextEditProperties {
  PV_CLASS(TStyleProps, TuxCustomTextEditProperties)
 public:
  using OwnerType = TPersistent;
  explicit TStyleProps(TPersistent* O) : TuxCustomTextEditProperties(O) {}
  TuxTextEditingStyle Style = tesFixedList;
  TuxTextEditingStyle GetEditingStyle() override { return Style; }
  bool UseLookupData() override { return true; }
};

class TStyleEdit : public TuxCustomTextEdit {
  PV_CLASS(TStyleEdit, TuxCustomTextEdit)
 public:
  explicit TStyleEdit(TComponent* O, bool I = false) : TuxCustomTextEdit(O, I) {}
  TuxCustomEditPropertiesClass GetPropertiesClass() override { return TStyleProps::StaticClass(); }
};

struct TLog : TObject {
  std::vector<AnsiString> Values;
  TuxCustomTextEdit* Edit = nullptr;
  void EditValueChanged(TObject*) { Values.push_back(VarToStr(Edit->EditValue())); }
};

class TextEditControlTest : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    SetCursorPos(0, 0);
  }
  TuxTextEdit* NewEdit(int X = 20, int Y = 20, int W = 160) {
    auto* E = NewObject<TuxTextEdit>(Form);
    E->SetBounds(X, Y, W, 21);
    E->SetParent(Form);
    TFont F;
    F.SetName(Gbk("宋体"));
    F.SetHeight(-12);
    E->GetStyle()->SetFont(&F);
    Pump();
    return E;
  }
  void Focus(TuxCustomTextEdit* E) {
    E->SetFocus();
    Pump();
  }
  // Latin letters and digits as key presses.
  void Type(const char* Latin) {
    for (const char* C = Latin; *C; ++C) {
      unsigned Vk = unsigned(std::toupper(static_cast<unsigned char>(*C)));
      hb->KeyDown(Vk, false, std::string(1, *C));
      hb->KeyUp(Vk);
      Pump();
    }
  }
  void Commit(const char* Utf8) {
    hb->CommitText(Utf8);
    Pump();
  }
  void Press(unsigned Vk, unsigned Modifiers = 0) {
    hb->Key(Vk, Modifiers);
    Pump();
  }
};

}  // namespace

TEST_F(TextEditControlTest, TypingLatinAndChineseKeepsTheCaretBetweenCharacters) {
  TuxTextEdit* E = NewEdit();
  Focus(E);
  Type("ab");
  Commit("小说");
  EXPECT_EQ(E->Text(), "ab" + Gbk("小说"));
  EXPECT_EQ(E->SelStart(), 6);
  EXPECT_TRUE(E->Modified());
  Press(VK_LEFT);
  EXPECT_EQ(E->SelStart(), 4) << "one whole hanzi to the left";
  Press(VK_LEFT, HeadlessBackend::Shift);
  EXPECT_EQ(E->SelStart(), 2);
  EXPECT_EQ(E->SelLength(), 2);
  Press(VK_BACK);
  EXPECT_EQ(E->Text(), "ab" + Gbk("说"));
  Press(VK_END);
  Press(VK_BACK);
  EXPECT_EQ(E->Text(), "ab") << "Backspace removes a whole double-byte character";
  // Setting a selection inside a hanzi never leaves the caret there.
  E->SetText(Gbk("章节"));
  E->SetSelection(1, 0);
  EXPECT_NE(E->SelStart(), 1);
}

TEST_F(TextEditControlTest, MaxLengthCountsCharacters) {
  TuxTextEdit* E = NewEdit();
  E->Properties()->SetMaxLength(3);
  Focus(E);
  Type("a");
  Commit("中文");
  EXPECT_EQ(E->Text(), "a" + Gbk("中文"));
  Type("b");
  Commit("字");
  EXPECT_EQ(E->Text(), "a" + Gbk("中文")) << "three characters are the maximum, though five bytes";
  // Paste at the end of a full text is refused.
  ASSERT_TRUE(PvSetClipboardText(nullptr, Gbk("章")));
  Press('V', HeadlessBackend::Ctrl);
  EXPECT_EQ(E->Text(), "a" + Gbk("中文"));
  // A paste with room takes what fits, never half of a hanzi.
  E->Properties()->SetMaxLength(4);
  E->SetText("ab");
  Pump();
  E->SetSelection(2, 0);
  ASSERT_TRUE(PvSetClipboardText(nullptr, Gbk("小说章")));
  Press('V', HeadlessBackend::Ctrl);
  EXPECT_EQ(E->Text(), "ab" + Gbk("小说"));
  EXPECT_EQ(E->SelStart(), 6);
  // Replacing a selection frees its characters.
  E->SetSelection(2, 4);
  Commit("一");
  EXPECT_EQ(E->Text(), "ab" + Gbk("一"));
}

TEST_F(TextEditControlTest, EscCancelsEnterPostsTabMovesOn) {
  TuxTextEdit* E = NewEdit();
  TuxTextEdit* Next = NewEdit(20, 60);
  TLog Log;
  Log.Edit = E;
  E->Properties()->OnEditValueChanged = TNotifyEvent(&Log, &TLog::EditValueChanged);
  E->SetEditValue(Variant(Gbk("原稿")));
  Log.Values.clear();
  EXPECT_EQ(E->Text(), Gbk("原稿"));
  Focus(E);
  Press(VK_END);
  Commit("改");
  EXPECT_EQ(E->Text(), Gbk("原稿改"));
  Press(VK_ESCAPE);
  EXPECT_EQ(E->Text(), Gbk("原稿"));
  EXPECT_FALSE(E->Modified());
  EXPECT_TRUE(Log.Values.empty());
  // Enter with ValidateOnEnter takes the typed text as the value.
  E->Properties()->SetValidateOnEnter(true);
  Press(VK_END);
  Commit("一");
  Press(VK_RETURN);
  EXPECT_EQ(VarToStr(E->EditValue()), Gbk("原稿一"));
  ASSERT_EQ(Log.Values.size(), 1u);
  EXPECT_EQ(Log.Values[0], Gbk("原稿一"));
  // Tab moves the focus on; leaving takes the typed text too.
  Commit("二");
  Press(VK_TAB);
  EXPECT_TRUE(Next->Focused());
  EXPECT_EQ(VarToStr(E->EditValue()), Gbk("原稿一二"));
  EXPECT_EQ(Log.Values.size(), 2u);
}

TEST_F(TextEditControlTest, UndoResetsToTheValueOnEntry) {
  TuxTextEdit* E = NewEdit();
  E->SetEditValue(Variant(AnsiString("abc")));
  Focus(E);
  Press(VK_END);
  Commit("中");
  E->Undo();
  EXPECT_EQ(E->Text(), "abc");
  EXPECT_FALSE(E->Modified());
}

TEST_F(TextEditControlTest, EditorWindowMessagesAnswerTheDisplayText) {
  TuxTextEdit* E = NewEdit();
  E->SetText(Gbk("人物") + "x");
  char Buffer[16] = "zzzzzzzzzzzzzzz";
  struct Case {
    int Max;
    int Copied;
  } Cases[] = {{0, 0}, {1, 0}, {2, 0} /* half a hanzi is not copied */, {4, 2}, {16, 5}};
  for (const Case& C : Cases) {
    LRESULT N = SendMessageA(E->Handle(), WM_GETTEXT, WPARAM(C.Max), reinterpret_cast<LPARAM>(Buffer));
    EXPECT_EQ(N, C.Copied) << C.Max;
    if (C.Max > 0) { EXPECT_EQ(AnsiString(Buffer, size_t(N)), (Gbk("人物") + "x").substr(0, size_t(N))); }
  }
  EXPECT_EQ(SendMessageA(E->Handle(), WM_GETTEXTLENGTH, 0, 0), 5);
  EXPECT_EQ(SendMessageA(E->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("new")), 1);
  EXPECT_EQ(E->Text(), "new");
  EXPECT_EQ(VarToStr(E->EditValue()), "new");
  // A list-style editor refuses a text its list does not hold.
  auto* L = NewObject<TStyleEdit>(Form);
  L->SetParent(Form);
  L->Properties()->LookupItems()->Add(Gbk("北京"));
  static_cast<TStyleProps*>(L->Properties())->Style = tesEditList;
  EXPECT_EQ(SendMessageA(L->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x")), 0);
  EXPECT_EQ(L->Text(), "");
  EXPECT_EQ(SendMessageA(L->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Gbk("北京").c_str())), 1);
  EXPECT_EQ(L->Text(), Gbk("北京"));
}

TEST_F(TextEditControlTest, UnfocusedClipboardOperationsActOnTheSelectionOnly) {
  TuxTextEdit* E = NewEdit();
  NewEdit(20, 60)->SetFocus();
  Pump();
  E->SetText(Gbk("第一章开端"));
  E->SetSelection(4, 4);  // 章开
  SendMessageA(E->InnerControl()->Handle(), WM_CUT, 0, 0);
  EXPECT_EQ(E->Text(), Gbk("第一端"));
  std::string Clip;
  ASSERT_TRUE(PvGetClipboardText(nullptr, Clip));
  EXPECT_EQ(Clip, Gbk("章开"));
  EXPECT_EQ(VarToStr(E->EditValue()), Gbk("第一端"));
  E->SetSelection(4, 0);
  ASSERT_TRUE(PvSetClipboardText(nullptr, Gbk("结局") + "\r\nsecond line"));
  SendMessageA(E->InnerControl()->Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(E->Text(), Gbk("第一结局端"));
  // Read-only: a cut only copies, a paste does nothing.
  E->Properties()->SetReadOnly(true);
  E->SetSelection(0, 4);
  SendMessageA(E->InnerControl()->Handle(), WM_CUT, 0, 0);
  SendMessageA(E->InnerControl()->Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(E->Text(), Gbk("第一结局端"));
  ASSERT_TRUE(PvGetClipboardText(nullptr, Clip));
  EXPECT_EQ(Clip, Gbk("第一"));
}

TEST_F(TextEditControlTest, FixedListStyleKeepsTheCaretAndSelectionHidden) {
  auto* E = NewObject<TStyleEdit>(Form);
  E->SetBounds(20, 20, 160, 21);
  E->SetParent(Form);
  E->Properties()->LookupItems()->Add(Gbk("北京"));
  E->Properties()->LookupItems()->Add(Gbk("上海"));
  E->SetEditValue(Variant(Gbk("北京")));
  Focus(E);
  EXPECT_FALSE(E->UsesInnerEdit()) << "the view info draws a fixed-list text";
  int Before = E->InnerTextEdit()->SelStart();
  for (unsigned K : {VK_LEFT, VK_RIGHT, VK_LEFT}) {
    Press(K);
    EXPECT_EQ(E->InnerTextEdit()->SelStart(), Before);
  }
  EXPECT_EQ(E->SelStart(), 0);
  EXPECT_EQ(E->SelLength(), 0);
  // Pasting replaces the whole text; the list decides whether it is taken.
  ASSERT_TRUE(PvSetClipboardText(nullptr, Gbk("上海")));
  E->PasteFromClipboard();
  EXPECT_EQ(E->Text(), Gbk("上海"));
}

TEST_F(TextEditControlTest, ViewInfoAlonePaintsLikeTheLiveEditor) {
  struct Case {
    TAlignment Alignment;
  } Cases[] = {
      {taRightJustify},  // the view info draws the text
      {taLeftJustify},   // the inner edit shows it, at the same place
  };
  TuxTextEdit* Other = NewEdit(20, 100);
  for (const Case& C : Cases) {
    TuxTextEdit* E = NewEdit(20, 20, 140);
    E->GetStyle()->SetBorderStyle(ebsSingle);
    E->GetStyle()->SetTransparentBorder(false);
    E->Properties()->GetAlignment()->SetHorz(C.Alignment);
    E->Properties()->SetUseLeftAlignmentOnEditing(false);
    E->SetEditValue(Variant(Gbk("第一章") + " Zg"));
    Other->SetFocus();
    Pump();
    E->Invalidate();
    Pump();
    const int H = E->Height();
    TBitmap B;
    B.SetSize(140, H);
    TuxCanvas Cv(B.Canvas());
    std::unique_ptr<TuxCustomEditViewData> D(E->Properties()->CreateViewData(E->GetStyle(), false));
    TuxCustomTextEditViewInfo VI;
    D->Calculate(&Cv, TRect{0, 0, 140, H}, TPoint{-1, -1}, 0, TShiftState(), &VI, false);
    D->EditValueToDrawValue(&Cv, E->EditValue(), &VI);
    VI.Paint(&Cv);
    int Differ = 0, Ink = 0;
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < 140; ++X) {
        TColor Live = RGBOf(PixelAt(E, X, Y));
        if (RGBOf(B.Canvas()->Pixels(X, Y)) != Live) ++Differ;
        if (Live == RGBOf(clWindowText) && X > 2 && Y > 2 && Y < 18) ++Ink;
      }
    EXPECT_EQ(Differ, 0) << C.Alignment;
    EXPECT_GT(Ink, 40) << "the text was drawn";
    E->SetParent(nullptr);
    delete E;
  }
}

const char* const kEditFormText = R"(object TextEditForm1: TForm
  Left = 100
  Top = 100
  Width = 320
  Height = 240
  object Edit1: TuxTextEdit
    Left = 8
    Top = 8
    Width = 150
    Height = 21
    BeepOnEnter = False
    Properties.Alignment.Horz = taRightJustify
    Properties.CharCase = ecUpperCase
    Properties.ImeMode = imClose
    Properties.PasswordChar = '#'
    Properties.EchoMode = eemPassword
    Properties.MaxLength = 6
    Style.Color = clInfoBk
    TabOrder = 0
)" "    Text = '\xD5\xC2\xbd\xda'\n" R"(  end
end
)";

TEST_F(TextEditControlTest, PropertiesComeFromAWindowDescription) {
  auto* F = dynamic_cast<TForm*>(ReadComponentFromText(kEditFormText, nullptr));
  ASSERT_NE(F, nullptr);
  auto* E = dynamic_cast<TuxTextEdit*>(F->FindComponent("Edit1"));
  ASSERT_NE(E, nullptr);
  EXPECT_FALSE(E->BeepOnEnter());
  EXPECT_EQ(E->Properties()->CharCase(), TEditCharCase::ecUpperCase);
  EXPECT_EQ(E->Properties()->EchoMode(), eemPassword);
  EXPECT_EQ(E->Properties()->MaxLength(), 6);
  EXPECT_TRUE(E->Properties()->IsMaxLengthStored());
  EXPECT_EQ(E->GetStyle()->GetColor(), clInfoBk);
  EXPECT_EQ(E->Text(), Gbk("章节"));
  EXPECT_EQ(E->Properties()->GetAlignment()->Horz(), taRightJustify);
  EXPECT_EQ(E->Properties()->ImeMode(), imClose);
  EXPECT_EQ(E->Properties()->PasswordChar(), '#');
  // Written back, the assigned values are there and the defaults are not.
  AnsiString Out = WriteComponentToText(F);
  EXPECT_NE(Out.find("Properties.MaxLength = 6"), AnsiString::npos) << Out;
  EXPECT_NE(Out.find("BeepOnEnter = False"), AnsiString::npos);
  EXPECT_EQ(Out.find("Properties.AutoSelect"), AnsiString::npos);
  delete F;
  // Read back, the written form gives the same editor.
  F = dynamic_cast<TForm*>(ReadComponentFromText(Out, nullptr));
  ASSERT_NE(F, nullptr);
  E = dynamic_cast<TuxTextEdit*>(F->FindComponent("Edit1"));
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->Properties()->MaxLength(), 6);
  EXPECT_EQ(E->Properties()->GetAlignment()->Horz(), taRightJustify);
  EXPECT_EQ(E->Properties()->PasswordChar(), '#');
  EXPECT_EQ(E->Text(), Gbk("章节"));
  EXPECT_EQ(WriteComponentToText(F), Out);
  delete F;
}

TEST_F(TextEditControlTest, RegisteredKindAndFilterHelper) {
  TClass C = uxGetEditPropertiesRegistry()->FindByClassName("TuxTextEditProperties");
  ASSERT_NE(C, nullptr);
  int I = uxGetEditPropertiesRegistry()->ItemsList()->IndexOfClass(C);
  EXPECT_EQ(uxGetEditPropertiesRegistry()->GetDescription(I), "TextEdit");
  TuxFilterEditHelperClass H = uxGetFilterEditsController()->LookupHelper(TuxTextEditProperties::StaticClass());
  ASSERT_NE(H, nullptr);
  EXPECT_EQ(H->GetEditClass(), TuxTextEdit::StaticClass());
  TuxTextEditProperties Source(nullptr);
  Source.AfterConstruction();
  Source.SetAutoSelect(false);
  Source.SetHideSelection(false);
  Source.SetViewStyle(vsButtonsOnly);
  std::unique_ptr<TuxCustomEdit> E(GetFilterEdit(H, &Source));
  auto* P = static_cast<TuxCustomTextEditProperties*>(E->GetActiveProperties());
  EXPECT_TRUE(P->AutoSelect());
  EXPECT_TRUE(P->HideSelection());
  EXPECT_EQ(P->ViewStyle(), vsNormal);
  H->AssignValue(E.get(), &Source, Variant(Gbk("值")));
  EXPECT_EQ(VarToStr(E->EditValue()), Gbk("值"));
}

TEST_F(TextEditControlTest, TypedTextIsCompletedFromTheLookupItems) {
  TuxTextEdit* E = NewEdit();
  for (const char* I : {"Beijing", "Berlin", "北京", "北海道"}) E->Properties()->LookupItems()->Add(Gbk(I));
  Focus(E);
  struct Step {
    const char* Latin;  // typed keys, or
    const char* Ime;    // text committed by the input method, or
    unsigned Vk;        // a key
    const char* Text;
    int SelStart, SelLength;
  } Steps[] = {
      {"b", nullptr, 0, "Beijing", 1, 6},
      {"e", nullptr, 0, "Beijing", 2, 5},
      {"r", nullptr, 0, "Berlin", 3, 3},
      {nullptr, nullptr, VK_BACK, "Beijing", 2, 5},  // the completion goes, "Be" is looked up again
      {"x", nullptr, 0, "Bex", 3, 0},                // free text: what finds nothing is typed
  };
  for (const Step& S : Steps) {
    if (S.Latin) Type(S.Latin);
    if (S.Vk) Press(S.Vk);
    EXPECT_EQ(E->Text(), Gbk(S.Text)) << S.Text;
    EXPECT_EQ(E->SelStart(), S.SelStart) << S.Text;
    EXPECT_EQ(E->SelLength(), S.SelLength) << S.Text;
  }
  // Chinese through the input method: the completion keeps its selection.
  E->SetText("");
  Commit("北");
  EXPECT_EQ(E->Text(), Gbk("北京"));
  EXPECT_EQ(E->SelStart(), 2);
  EXPECT_EQ(E->SelLength(), 2);
  Commit("海");
  EXPECT_EQ(E->Text(), Gbk("北海道"));
  EXPECT_EQ(E->SelStart(), 4);
  EXPECT_EQ(E->SelLength(), 2);
  Press(VK_BACK);
  EXPECT_EQ(E->Text(), Gbk("北京")) << "Backspace drops a whole hanzi and looks up again";
  EXPECT_EQ(E->SelStart(), 2);
  // Without incremental search nothing is completed.
  E->Properties()->SetIncrementalSearch(false);
  E->SetText("");
  Type("b");
  EXPECT_EQ(E->Text(), "b");
}

TEST_F(TextEditControlTest, ReferencePictureOfEachLookAndStyle) {
  // Rows: the look-and-feel kinds. Columns: left-aligned text (the inner
  // edit shows it), right-aligned text (the view info draws it), the no-edit
  // style, a disabled editor.
  std::vector<std::vector<TuxTextEdit*>> Grid;
  for (int K = lfFlat; K <= lfOffice11; ++K) {
    std::vector<TuxTextEdit*> Row;
    for (int C = 0; C < 4; ++C) {
      TuxTextEdit* E = NewEdit(8 + C * 130, 8 + K * 30, 120);
      E->GetStyle()->GetLookAndFeel()->SetKind(TuxLookAndFeelKind(K));
      E->Properties()->SetUseLeftAlignmentOnEditing(false);
      if (C == 1) E->Properties()->GetAlignment()->SetHorz(taRightJustify);
      if (C == 2) E->Properties()->SetHideCursor(true);
      if (C == 3) E->SetEnabled(false);
      E->SetEditValue(Variant(Gbk("第一章 开端")));
      Row.push_back(E);
    }
    Grid.push_back(Row);
  }
  // A focused editor with the second word selected.
  TuxTextEdit* Focused = NewEdit(8, 8 + 4 * 30, 120);
  Focus(Focused);
  Focused->SetText(Gbk("第一章 开端"));
  Focused->SetSelection(7, 4);
  Pump();
  Form->Invalidate();
  Pump();
  MaybeWriteReference(hb, Form, "textedit_looks.png");
  for (auto& Row : Grid)
    for (size_t C = 0; C < Row.size(); ++C) {
      TuxTextEdit* E = Row[C];
      const TRect& Cl = E->GetViewInfo()->ClientRect;
      // Text pixels: anything but the background inside the one-pixel frame.
      TColor Back = RGBOf(E->GetViewInfo()->FillColor);
      int Left = 999, Right = -1;
      for (int Y = Cl.top + 1; Y < Cl.bottom - 1; ++Y)
        for (int X = Cl.left + 1; X < Cl.right - 1; ++X)
          if (RGBOf(PixelAt(E, X, Y)) != Back) Left = std::min(Left, X), Right = std::max(Right, X);
      ASSERT_GE(Right, 0) << "column " << C;
      // The text is about 70 pixels wide.
      if (C == 1) {
        EXPECT_GE(Right, Cl.right - 6) << "right-aligned text ends at the right";
        EXPECT_GE(Left, Cl.right - 80);
      } else {
        EXPECT_LE(Left, Cl.left + 8) << "column " << C;
        EXPECT_LE(Right, Cl.left + 80) << "column " << C;
      }
    }
  // The selection shows in the highlight colour over whole characters.
  // (Inside the client area: the focused ultra-flat frame is drawn in the
  // highlight colour too.)
  int Selected = 0, SelLeft = 999;
  const TRect& FC = Focused->GetViewInfo()->ClientRect;
  for (int Y = FC.top; Y < FC.bottom; ++Y)
    for (int X = FC.left; X < FC.right; ++X)
      if (RGBOf(PixelAt(Focused, X, Y)) == RGBOf(clHighlight)) ++Selected, SelLeft = std::min(SelLeft, X);
  // Two hanzi of 12 x 12: the background around their strokes.
  EXPECT_GE(Selected, 24 * 12 / 3);
  EXPECT_LE(Selected, 24 * 12);
  EXPECT_EQ(SelLeft, Focused->InnerControl()->Left() + 6 * 7) << "after six bytes of 6 pixels and one blank";
}

TEST_F(TextEditControlTest, InPlaceEditorTypesPostsAndCancels) {
  // A grid's in-place editor: made from the properties class, activated on
  // a cell, posting through its post event.
  TuxInplaceEditList List;
  TuxTextEditProperties Cell(nullptr);
  Cell.AfterConstruction();
  Cell.SetMaxLength(4);
  TuxCustomEdit* Base = List.GetEdit(&Cell);
  auto* E = dynamic_cast<TuxTextEdit*>(Base);
  ASSERT_NE(E, nullptr);
  EXPECT_TRUE(E->IsInplace());
  EXPECT_EQ(E->Properties()->MaxLength(), 4);
  E->SetBounds(20, 20, 100, 18);
  E->SetParent(Form);
  int Posted = 0;
  struct TPost : TObject {
    int* Count;
    void Post(TObject*) { ++*Count; }
  } Post;
  Post.Count = &Posted;
  E->OnPostEditValue = TNotifyEvent(&Post, &TPost::Post);
  E->SetEditValue(Variant(Gbk("人物")));
  TuxCustomEditData* Data = nullptr;
  E->Activate(Data);
  Pump();
  ASSERT_TRUE(E->Focused());
  EXPECT_EQ(E->SelLength(), 4) << "AutoSelect selects the cell's text";
  // In place the inner edit wants every key, so Enter and Esc reach the editor.
  EXPECT_TRUE(SendMessageA(E->InnerControl()->Handle(), WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS);
  Press(VK_END);
  Commit("名字很长");
  EXPECT_EQ(E->Text(), Gbk("人物名字")) << "MaxLength 4 characters";
  Press(VK_ESCAPE);
  EXPECT_EQ(E->Text(), Gbk("人物"));
  Press(VK_END);
  Type("ab");
  E->Properties()->SetValidateOnEnter(true);
  Press(VK_RETURN);
  EXPECT_EQ(Posted, 1);
  EXPECT_EQ(VarToStr(E->EditValue()), Gbk("人物") + "ab");
  E->SetParent(nullptr);
  delete Data;
}

TEST_F(TextEditControlTest, ADoubleClickOnTheTextReachesTheEditorOnce) {
  struct TClicks : TObject {
    int N = 0;
    void DblClick(TObject*) { ++N; }
  } Clicks;
  TuxTextEdit* E = NewEdit();
  E->OnDblClick = TNotifyEvent(&Clicks, &TClicks::DblClick);
  E->SetEditValue(Variant(Gbk("人物")));
  Focus(E);
  const TPoint P = E->ClientToScreen({20, 10});
  hb->DoubleClick(P.x, P.y);
  Pump();
  EXPECT_EQ(Clicks.N, 1);
}

namespace {

// A provider that takes only ASCII letters and digits (as a numeric field
// takes digits and an exponent letter).
class TAsciiOnlyProvider : public TuxCustomEditDefaultValuesProvider {
  PV_CLASS(TAsciiOnlyProvider, TuxCustomEditDefaultValuesProvider)
 public:
  TAsciiOnlyProvider() : TuxCustomEditDefaultValuesProvider(nullptr) {}
  bool IsValidChar(char Key) override { return std::isalnum(static_cast<unsigned char>(Key)) != 0; }
};

}  // namespace

// A double-byte character typed through the input method is judged whole:
// refused, nothing of it is inserted and it beeps once; a refused lead byte
// never lets its trail byte in as a letter of its own.
TEST_F(TextEditControlTest, InputMethodCharacterIsValidatedWhole) {
  TAsciiOnlyProvider Provider;
  const char* Refused[] = {"乤", "裡", "乪", "丒", "亃", "黙", "齴"};  // trail bytes a, e, e, E, z, a, z
  for (bool Mask : {false, true}) {
    TuxCustomTextEdit* E = Mask ? static_cast<TuxCustomTextEdit*>(NewObject<TuxMaskEdit>(Form)) : NewEdit();
    if (Mask) {
      E->SetBounds(20, 60, 160, 21);
      E->SetParent(Form);
    }
    E->GetActiveProperties()->SetDefaultValuesProvider(&Provider);
    Focus(E);
    for (const char* Ch : Refused) {
      SCOPED_TRACE(std::string(Ch) + (Mask ? " mask" : " text"));
      const int Beeps = PvBeepCount();
      Commit(Ch);
      EXPECT_EQ(E->Text(), "");
      EXPECT_EQ(PvBeepCount() - Beeps, 1);
    }
    // What the provider takes still goes in, around a refused character.
    Type("x1");
    Commit("裡");
    Type("y");
    EXPECT_EQ(E->Text(), "x1y");
    E->GetActiveProperties()->SetDefaultValuesProvider(nullptr);
    Press(VK_END);
    Commit("裡");
    EXPECT_EQ(E->Text().substr(E->Text().size() - 2), Gbk("裡")) << "with nothing to refuse it, it goes in whole";
    delete E;
  }
}

namespace {

// The picture the screen shows of a control's window rectangle.
std::vector<std::uint32_t> ScreenPicture(HeadlessBackend* hb, TControl* C) {
  const TPoint O = C->ClientToScreen({0, 0});
  return hb->ComposeScreen(RECT{O.x, O.y, O.x + C->Width(), O.y + C->Height()});
}

using TStyleStep = void (*)(TuxEditStyle*);

}  // namespace

// Style changes that change the editor's height: after each the editor shows
// what an editor made with the same style shows, its window region included,
// and nothing stale is left around it.
TEST_F(TextEditControlTest, AStyleChangeThatResizesTheEditorLooksAsIfMadeSo) {
  const struct {
    const char* What;
    TStyleStep Apply;
  } Steps[] = {
      {"transparent border off", [](TuxEditStyle* S) { S->SetTransparentBorder(false); }},
      {"shadow on", [](TuxEditStyle* S) { S->SetShadow(true); }},
      {"shadow off", [](TuxEditStyle* S) { S->SetShadow(false); }},
      {"flat border", [](TuxEditStyle* S) { S->SetBorderStyle(ebsFlat); }},
  };
  TuxTextEdit* E = NewEdit(20, 20, 160);
  E->SetEditValue(Variant("abc"));
  Pump();
  for (std::size_t I = 0; I < std::size(Steps); ++I) {
    SCOPED_TRACE(Steps[I].What);
    const int Before = E->Height();
    Steps[I].Apply(E->GetStyle());
    EXPECT_EQ(PixelsUnlikeAFullRepaint(Form->Handle()), 0);
    // The same editor made with the style it now has.
    auto* R = NewObject<TuxTextEdit>(Form);
    R->SetBounds(20, 120, 160, 21);
    R->GetStyle()->SetFont(E->GetStyle()->GetFont());
    for (std::size_t J = 0; J <= I; ++J) Steps[J].Apply(R->GetStyle());
    R->SetEditValue(Variant("abc"));
    R->SetParent(Form);
    Pump();
    if (I < 3) { EXPECT_NE(E->Height(), Before) << "the step changes the height"; }
    ASSERT_EQ(E->Height(), R->Height());
    ASSERT_EQ(E->Width(), R->Width());
    EXPECT_TRUE(ScreenPicture(hb, E) == ScreenPicture(hb, R));
    delete R;
    Pump();
  }
}

// The hot look (here the ultra-flat border in the highlight colour) follows
// the mouse, but never while Shift is held.
TEST_F(TextEditControlTest, TheHotLookNeverShowsWhileShiftIsHeld) {
  TuxTextEdit* E = NewEdit(20, 20, 160);
  E->GetStyle()->SetTransparentBorder(false);
  E->GetStyle()->SetBorderStyle(ebsUltraFlat);
  Focus(NewEdit(20, 60, 160));  // the focused look is the hot one
  const TPoint Over = E->ClientToScreen({80, E->Height() / 2});
  const TPoint Away = Form->ClientToScreen({300, 200});
  auto Border = [&] { return RGBOf(PixelAt(E, 0, E->Height() / 2)); };
  // Each move ends with the application's idle pass, where the mouse
  // entering and leaving a control is noticed, and the painting it asks for.
  auto MoveTo = [&](TPoint P) {
    hb->MouseMove(P.x, P.y);
    PumpIdle();
    Pump();
  };
  ASSERT_EQ(Border(), RGBOf(clBtnShadow));
  MoveTo(Over);
  EXPECT_EQ(Border(), RGBOf(clHighlight)) << "hot under the mouse";
  MoveTo(Away);
  EXPECT_EQ(Border(), RGBOf(clBtnShadow));
  hb->KeyDown(VK_SHIFT);
  Pump();
  MoveTo(Over);
  EXPECT_EQ(Border(), RGBOf(clBtnShadow)) << "Shift held";
  MoveTo({Over.x + 10, Over.y});
  EXPECT_EQ(Border(), RGBOf(clBtnShadow)) << "Shift held, moving on";
  EXPECT_EQ(PixelsUnlikeAFullRepaint(Form->Handle()), 0);
  hb->KeyUp(VK_SHIFT);
  MoveTo({Over.x + 20, Over.y});
  EXPECT_EQ(Border(), RGBOf(clHighlight)) << "Shift released";
  MoveTo(Away);
}
