// The hyperlink editor: which texts get the prefix, which links reach the
// desktop (only web and mail addresses), the start key and the click or
// double click that opens, the start-click handler, the link's look, and
// the properties read from and written to a window description.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editors/tests/uxeditorstest.h"
#include "editors/uxeditrepository.h"
#include "editors/uxfiltervaluehelpers.h"
#include "editors/uxhyperlinkedit.h"
#include "framework/uxwinutils.h"
#include "platform/classes/filer.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

namespace {

// Drives hyperlink editors on a form through the headless backend, which records each link handed
// to the desktop in ShellOpened. A start key, a click or DoStartClick takes the editor's text
// through prefix completion and the check for web and mail addresses, unless an OnStartClick
// handler takes over. The tests send simulated input, pump the messages so that its effects have
// arrived, and then compare the record. Others look at cursors, painted pixels, streamed text and
// registration. Literals here are UTF-8 while the editors hold ANSI text, hence the conversion
// below.
AnsiString LinkGbk(const char* Utf8) { return Utf8ToAnsi(Utf8); }

// A fresh folder of the test's own, removed at the end.
struct TLinkTempDir {
  TLinkTempDir() {
    // A writable array, because mkdtemp replaces the X characters in place.
    char Template[] = "/tmp/pv_link_XXXXXX";
    Path = mkdtemp(Template);
  }
  ~TLinkTempDir() { std::filesystem::remove_all(Path); }
  std::string Path;
};

// Handler target that keeps its senders in order, so a test can check both how often it fired and
// for which editor.
struct TStartLog : TObject {
  std::vector<TObject*> Senders;
  void Started(TObject* Sender) { Senders.push_back(Sender); }
};

class HyperLinkEditTest : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    // The cursor position outlives a single test, so each starts from the same corner and not from
    // where the last click left it.
    SetCursorPos(0, 0);
  }
  // The form is passed as owner and frees the editor, so tests need not delete what they get here.
  TuxHyperLinkEdit* NewLink(int X = 20, int Y = 20, int W = 200) {
    auto* E = NewObject<TuxHyperLinkEdit>(Form);
    E->SetBounds(X, Y, W, 21);
    E->SetParent(Form);
    Pump();
    return E;
  }
  void Press(unsigned Vk, unsigned Modifiers = 0) {
    hb->Key(Vk, Modifiers);
    Pump();
  }
  // The middle of the editor in screen coordinates.
  TPoint Middle(TControl* C) { return C->ClientToScreen({C->Width() / 2, C->Height() / 2}); }
};

}  // namespace

TEST_F(HyperLinkEditTest, PrefixIsAddedOnlyToATextWithoutScheme) {
  struct Case {
    // When off, the text comes back untouched, surrounding blanks included.
    bool AutoComplete;
    const char* Prefix;
    const char* Text;
    // Blanks are trimmed only where completion applies. With an empty prefix, or with a text of
    // nothing but blanks, the result equals the input.
    const char* Expected;
  } Cases[] = {
      {true, "http://", "  example.com  ", "http://example.com"},
      {true, "http://", "http://example.com", "http://example.com"},
      // Any scheme of its own, in any case, keeps the text: never "http://HTTP://".
      {true, "http://", "HTTP://Example.com", "HTTP://Example.com"},
      {true, "http://", "https://example.com", "https://example.com"},
      {true, "http://", "mailto:author@example.com", "mailto:author@example.com"},
      {true, "http://", "ftp://example.com", "ftp://example.com"},
      // A host with a port is not a scheme.
      {true, "http://", "localhost:8080/a", "http://localhost:8080/a"},
      {true, "http://", "www.example.com:80", "http://www.example.com:80"},
      {true, "http://", "\xE5\xB0\x8F\xE8\xAF\xB4.cn", "http://\xE5\xB0\x8F\xE8\xAF\xB4.cn"},
      {true, "http://", "   ", "   "},
      {false, "http://", " example.com", " example.com"},
      {true, "", " example.com", " example.com"},
      {true, "www.", "example.com", "www.example.com"},
      {true, "www.", "www.example.com", "www.example.com"},
  };
  TuxHyperLinkEditProperties P(nullptr);
  // Built on the stack, so this second construction step, which the defaults checked next may rely
  // on, is called by hand.
  P.AfterConstruction();
  // Checked before the loop, which overwrites the prefix with each case's own.
  EXPECT_EQ(P.Prefix(), "http://");
  for (const Case& C : Cases) {
    P.SetAutoComplete(C.AutoComplete);
    P.SetPrefix(C.Prefix);
    AnsiString Result;
    P.AddPrefix(LinkGbk(C.Text), Result);
    EXPECT_EQ(Result, LinkGbk(C.Expected)) << C.Text << " with " << C.Prefix;
  }
}

TEST_F(HyperLinkEditTest, OnlyWebAndMailAddressesAreOpened) {
  // A real file: the desktop would open it, the link editor must not.
  TLinkTempDir Dir;
  std::filesystem::path File = std::filesystem::path(Dir.Path) / "story.t";
  std::ofstream(File) << "x";
  struct Case {
    // The address check runs after completion, so "example.com" passes as a web address, while a
    // text with its own refused scheme, such as ftp, is neither completed nor opened.
    AnsiString Text;
    const char* Opened;  // nullptr: nothing reaches the desktop
  } Cases[] = {
      {"example.com", "http://example.com"},
      {"  https://example.com/a?b=1  ", "https://example.com/a?b=1"},
      {"MAILTO:author@example.com", "MAILTO:author@example.com"},
      {LinkGbk("小说.cn"), "http://小说.cn"},
      {"javascript:alert(1)", nullptr},
      {"ftp://example.com", nullptr},
      {"file:///etc/passwd", nullptr},
      {AnsiString(File.string()), nullptr},
      {"http://", nullptr},
      {"   ", nullptr},
      {"", nullptr},
  };
  TuxHyperLinkEdit* E = NewLink();
  E->SetFocus();
  Pump();
  for (const Case& C : Cases) {
    // Clears the record, so each case is compared with its own openings alone.
    hb->Reset();
    E->SetText(C.Text);
    // Ctrl+Enter is the default start key.
    Press(VK_RETURN, HeadlessBackend::Ctrl);
    std::vector<std::string> Expected;
    if (C.Opened) Expected.push_back(C.Opened);
    // Comparing whole lists also catches a link that is opened twice; for a refused text both
    // lists are empty.
    EXPECT_EQ(hb->ShellOpened(), Expected) << C.Text;
  }
  // Asked of the check directly, so the result does not depend on what the editor does with a line
  // break.
  EXPECT_FALSE(uxIsOpenableLink("http://a\nb")) << "no control characters reach the desktop";
}

TEST_F(HyperLinkEditTest, StartKeyAndStartClickHandler) {
  TuxHyperLinkEdit* E = NewLink();
  E->SetText("example.com");
  E->SetFocus();
  Pump();
  // Enter alone is not the start key.
  Press(VK_RETURN);
  EXPECT_TRUE(hb->ShellOpened().empty());
  // Another start key.
  E->Properties()->SetStartKey(ShortCut(VK_F5, TShiftState()));
  // The former key must stop working as soon as another one is set.
  Press(VK_RETURN, HeadlessBackend::Ctrl);
  EXPECT_TRUE(hb->ShellOpened().empty());
  Press(VK_F5);
  // The record is not reset in this test, so the count of 1 from this key press stays the expected
  // value down to the end.
  EXPECT_EQ(hb->ShellOpened().size(), 1u);
  // No shortcut: no key opens it.
  E->Properties()->SetStartKey(0);
  Press(VK_F5);
  Press(VK_RETURN, HeadlessBackend::Ctrl);
  EXPECT_EQ(hb->ShellOpened().size(), 1u);
  // An assigned handler opens instead of the desktop.
  E->Properties()->SetStartKey(16397);
  TStartLog Log;
  E->Properties()->OnStartClick = TNotifyEvent(&Log, &TStartLog::Started);
  Press(VK_RETURN, HeadlessBackend::Ctrl);
  ASSERT_EQ(Log.Senders.size(), 1u);
  // The handler gets the editor as sender, not its inner control or its properties.
  EXPECT_EQ(Log.Senders[0], E);
  EXPECT_EQ(hb->ShellOpened().size(), 1u);
  EXPECT_EQ(E->Text(), "example.com") << "the start key types nothing";
}

TEST_F(HyperLinkEditTest, RepositoryHandlerFiresAfterTheOwnOne) {
  auto* Repo = NewObject<TuxEditRepository>(Form);
  auto* Item = Repo->CreateItem(TuxEditRepositoryHyperLinkItem::StaticClass());
  ASSERT_TRUE(dynamic_cast<TuxHyperLinkEditProperties*>(Item->Properties()));
  TStartLog Own, Shared;
  // Set on the item's properties, which are shared by the editors attached to that item.
  static_cast<TuxHyperLinkEditProperties*>(Item->Properties())->OnStartClick =
      TNotifyEvent(&Shared, &TStartLog::Started);
  TuxHyperLinkEdit* E = NewLink();
  E->SetRepositoryItem(Item);
  E->SetText("example.com");
  E->DoStartClick();
  // The editor has no handler of its own yet, but the shared one is enough to keep the link from
  // the desktop.
  EXPECT_EQ(Shared.Senders.size(), 1u);
  EXPECT_TRUE(hb->ShellOpened().empty());
  // Properties() still gives the editor's own set while a repository item is attached, so this
  // leaves the shared handler in place.
  E->Properties()->OnStartClick = TNotifyEvent(&Own, &TStartLog::Started);
  E->DoStartClick();
  EXPECT_EQ(Own.Senders.size(), 1u);
  // The second start fired both handlers: the shared one went from 1 to 2 and its own one to 1.
  EXPECT_EQ(Shared.Senders.size(), 2u);
  // Detached before the form frees both, so neither is destroyed while still tied to the other.
  E->SetRepositoryItem(nullptr);
}

TEST_F(HyperLinkEditTest, OpensOnlyOnTheConfiguredGesture) {
  TuxHyperLinkEdit* E = NewLink();
  NewLink(20, 60);
  E->SetText("example.com");
  TPoint P = Middle(E);
  // Double-click mode: a click places the caret, a double click opens.
  hb->Click(P.x, P.y);
  Pump();
  EXPECT_TRUE(E->Focused());
  EXPECT_TRUE(hb->ShellOpened().empty());
  // Moves past the double-click time, so the earlier click and the next press are not taken as one
  // gesture.
  hb->AdvanceClock(1000);
  hb->DoubleClick(P.x, P.y);
  Pump();
  EXPECT_EQ(hb->ShellOpened(), (std::vector<std::string>{"http://example.com"}));
  // Single-click mode: a click opens, a drag that selects text does not.
  hb->Reset();
  E->Properties()->SetSingleClick(true);
  EXPECT_TRUE(E->Properties()->GetSupportedOperations() & 1);
  hb->AdvanceClock(1000);
  hb->Click(P.x, P.y);
  Pump();
  EXPECT_EQ(hb->ShellOpened().size(), 1u);
  hb->AdvanceClock(1000);
  // Starts near the left edge and ends in the middle, so the drag runs across the text and selects
  // part of it.
  TPoint Start = E->ClientToScreen({4, E->Height() / 2});
  hb->Drag(Start.x, Start.y, P.x, P.y);
  Pump();
  EXPECT_GT(E->SelLength(), 0);
  // Still 1 from the click before: releasing the button after a selecting drag must not count as a
  // click.
  EXPECT_EQ(hb->ShellOpened().size(), 1u);
}

TEST_F(HyperLinkEditTest, HandCursorWhileOverASingleClickLink) {
  TuxHyperLinkEdit* E = NewLink();
  E->Properties()->SetSingleClick(true);
  // What the application's idle pass sends as the mouse enters and leaves.
  E->InnerControl()->Perform(CM_MOUSEENTER, 0, 0);
  // The hand has to reach three places: the editor, the inner control that lies under the mouse,
  // and the screen cursor.
  EXPECT_EQ(E->Cursor(), crUxHandPoint);
  EXPECT_EQ(E->InnerControl()->Cursor(), crUxHandPoint);
  EXPECT_EQ(Screen->Cursor(), crUxHandPoint);
  E->InnerControl()->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(E->Cursor(), crDefault);
  EXPECT_EQ(E->InnerControl()->Cursor(), crDefault);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  // Double-click mode keeps the usual cursor.
  E->Properties()->SetSingleClick(false);
  E->InnerControl()->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_EQ(E->Cursor(), crDefault);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  E->InnerControl()->Perform(CM_MOUSELEAVE, 0, 0);
  // An editor freed while the hand shows gives the screen its cursor back.
  E->Properties()->SetSingleClick(true);
  E->InnerControl()->Perform(CM_MOUSEENTER, 0, 0);
  ASSERT_EQ(Screen->Cursor(), crUxHandPoint);
  delete E;
  // The screen cursor is global, so without this cleanup the hand would stay after its editor is
  // gone.
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(HyperLinkEditTest, ValidatedValueTakesThePrefix) {
  TuxHyperLinkEdit* E = NewLink();
  NewLink(20, 60);
  E->Properties()->SetValidateOnEnter(true);
  E->SetFocus();
  Pump();
  E->SetText("example.com ");
  // Text set by code is not typing, so the modified mark is set by hand to have Enter validate the
  // value.
  E->SetModified(true);
  Press(VK_RETURN);
  // Validation stores the completed link: the trailing blank is trimmed and the prefix added.
  EXPECT_EQ(VarToStr(E->EditValue()), "http://example.com");
  EXPECT_TRUE(hb->ShellOpened().empty()) << "validating opens nothing";
}

TEST_F(HyperLinkEditTest, LinkIsDrawnUnderlinedInTheLinkColour) {
  TuxHyperLinkEdit* E = NewLink();
  auto* S = E->Style();
  // 16711680 is 0xFF0000, and TColor keeps blue in the high byte, so the default link colour is
  // blue.
  EXPECT_EQ(S->GetTextColor(), TColor(16711680));
  EXPECT_TRUE(S->GetTextStyle().Contains(fsUnderline));
  E->Properties()->SetLinkColor(clRed);
  // S was fetched before the colour changed, so the style must follow the properties and not keep
  // a copy from earlier.
  EXPECT_EQ(S->GetTextColor(), clRed);
  EXPECT_TRUE(S->GetVisibleFont()->Style().Contains(fsUnderline));
  // A grid cell without a live editor: drawn from the view info alone.
  TuxHyperLinkEditProperties P(nullptr);
  P.AfterConstruction();
  P.SetLinkColor(clGreen);
  std::unique_ptr<TuxContainerStyle> Style(uxCreateStyleOf<TuxEditStyle>(nullptr, 0, nullptr, true));
  TFont F;
  F.SetName(LinkGbk("宋体"));
  F.SetHeight(-12);
  Style->SetFont(&F);
  Style->SetColor(clWhite);
  std::unique_ptr<TuxCustomEditViewData> D(
      P.CreateViewData(static_cast<TuxCustomEditStyle*>(Style.get()), true));
  std::unique_ptr<TuxCustomEditViewInfo> VI(P.GetViewInfoClass()());
  // The mouse point (-1, -1) lies outside the cell, so it is calculated without a hover state.
  D->Calculate(nullptr, TRect{0, 0, 80, 18}, TPoint{-1, -1}, 0, TShiftState(), VI.get(), false);
  D->EditValueToDrawValue(nullptr, Variant(AnsiString("WWWW")), VI.get());
  TBitmap B;
  B.SetSize(80, 18);
  // Painted white first, so a green pixel found later can come only from the view info.
  B.Canvas()->Brush()->SetColor(clWhite);
  B.Canvas()->FillRect(TRect{0, 0, 80, 18});
  TuxCanvas C(B.Canvas());
  VI->Paint(&C);
  // The underline is an unbroken row of link-coloured pixels under the text.
  int LongestRun = 0;
  for (int Y = 0; Y < 18; ++Y) {
    int Run = 0;
    for (int X = 0; X < 80; ++X) {
      // Any other colour resets the run. Letter strokes have the link colour too but are broken up
      // along a row, so a long run points to the underline.
      Run = ColorToRGB(B.Canvas()->Pixels(X, Y)) == ColorToRGB(clGreen) ? Run + 1 : 0;
      LongestRun = std::max(LongestRun, Run);
    }
  }
  EXPECT_GE(LongestRun, 20);
}

// A live editor on its form, painted through the normal path: its text is
// underlined in the link colour too.
TEST_F(HyperLinkEditTest, ALiveEditorDrawsItsTextUnderlinedInTheLinkColour) {
  TuxHyperLinkEdit* E = NewLink();
  TFont F;
  F.SetName(LinkGbk("宋体"));
  F.SetHeight(-12);
  E->Style()->SetFont(&F);
  E->Properties()->SetLinkColor(clRed);
  // Eight letters, twice as many as in the cell test, which allows the higher limit of 30 pixels
  // below.
  E->SetEditValue(Variant(AnsiString("WWWWWWWW")));
  Pump();
  int LongestRun = 0;
  for (int Y = 0; Y < E->Height(); ++Y) {
    int Run = 0;
    for (int X = 0; X < E->Width(); ++X) {
      // Reads the pixels of the editor as shown on the form, so this also covers the inner control
      // and not just the view info.
      Run = PixelAt(E, X, Y) == RGBOf(clRed) ? Run + 1 : 0;
      LongestRun = std::max(LongestRun, Run);
    }
  }
  EXPECT_GE(LongestRun, 30) << "an unbroken row under the text";
}

namespace {
// The link properties given here differ from their defaults, so reading them back proves that they
// were taken from the text. StartKey 116 is F5 without modifiers.
const char* const kLinkFormText = R"(object LinkForm1: TForm
  Left = 100
  Top = 100
  Width = 320
  Height = 240
  object Link1: TuxHyperLinkEdit
    Left = 8
    Top = 8
    Width = 150
    Height = 21
    Properties.LinkColor = clRed
    Properties.Prefix = ''
    Properties.SingleClick = True
    Properties.StartKey = 116
    TabOrder = 0
    Text = 'example.com'
  end
end
)";
}  // namespace

TEST_F(HyperLinkEditTest, PropertiesComeFromAWindowDescription) {
  // The returned form belongs to the caller and is deleted below together with the link on it.
  auto* F = dynamic_cast<TForm*>(ReadComponentFromText(kLinkFormText, nullptr));
  ASSERT_NE(F, nullptr);
  auto* E = dynamic_cast<TuxHyperLinkEdit*>(F->FindComponent("Link1"));
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->Properties()->LinkColor(), clRed);
  EXPECT_EQ(E->Properties()->Prefix(), "") << "a stored empty prefix is not the default";
  EXPECT_TRUE(E->Properties()->SingleClick());
  EXPECT_EQ(E->Properties()->StartKey(), 116);
  // Not in the text above, so this is the hyperlink editor's default. The written text leaves it
  // out for the same reason.
  EXPECT_FALSE(E->Properties()->AutoSelect());
  EXPECT_EQ(E->Text(), "example.com");
  AnsiString Out = WriteComponentToText(F);
  EXPECT_NE(Out.find("Properties.Prefix = ''"), AnsiString::npos) << Out;
  EXPECT_EQ(Out.find("Properties.AutoComplete"), AnsiString::npos);
  EXPECT_EQ(Out.find("Properties.AutoSelect"), AnsiString::npos);
  // Frees the link as well, so E is looked up again on the second form before it is used.
  delete F;
  F = dynamic_cast<TForm*>(ReadComponentFromText(Out, nullptr));
  ASSERT_NE(F, nullptr);
  E = dynamic_cast<TuxHyperLinkEdit*>(F->FindComponent("Link1"));
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->Properties()->Prefix(), "");
  // Writing the reread form gives the same text, so nothing is lost or added on the way round.
  EXPECT_EQ(WriteComponentToText(F), Out);
  // The default prefix is not written.
  E->Properties()->SetPrefix("http://");
  EXPECT_EQ(WriteComponentToText(F).find("Prefix"), AnsiString::npos);
  delete F;
}

TEST_F(HyperLinkEditTest, RegisteredKindAndFilterHelper) {
  // Looked up by name, and the class found is then used to get the index and the description.
  TClass C = uxGetEditPropertiesRegistry()->FindByClassName("TuxHyperLinkEditProperties");
  ASSERT_NE(C, nullptr);
  int I = uxGetEditPropertiesRegistry()->ItemsList()->IndexOfClass(C);
  EXPECT_EQ(uxGetEditPropertiesRegistry()->GetDescription(I), "HyperLink");
  TuxFilterEditHelperClass H = uxGetFilterEditsController()->LookupHelper(TuxHyperLinkEditProperties::StaticClass());
  ASSERT_NE(H, nullptr);
  EXPECT_EQ(H->GetEditClass(), TuxHyperLinkEdit::StaticClass());
  // Properties assigned as a whole keep every link setting.
  TuxHyperLinkEditProperties A(nullptr), B(nullptr);
  A.AfterConstruction();
  B.AfterConstruction();
  TStartLog Log;
  A.SetAutoComplete(false);
  A.SetLinkColor(clRed);
  A.SetPrefix("");
  A.SetSingleClick(true);
  A.SetStartKey(116);
  A.OnStartClick = TNotifyEvent(&Log, &TStartLog::Started);
  B.Assign(&A);
  EXPECT_FALSE(B.AutoComplete());
  EXPECT_EQ(B.LinkColor(), clRed);
  EXPECT_EQ(B.Prefix(), "");
  EXPECT_TRUE(B.SingleClick());
  EXPECT_EQ(B.StartKey(), 116);
  // Compares the method pointers, so B must hold the same target object and the same method.
  EXPECT_TRUE(B.OnStartClick == A.OnStartClick);
}

TEST_F(HyperLinkEditTest, InPlaceSingleClickLinkSelectsNothing) {
  struct Case {
    bool SingleClick;
    // 11 is the full length of "example.com"; 0 means that the select-all request was dropped.
    int SelLength;
  } Cases[] = {{true, 0}, {false, 11}};
  for (const Case& C : Cases) {
    // A new list for each case, so the second one cannot get an editor cached for the first.
    TuxInplaceEditList List;
    TuxHyperLinkEditProperties Cell(nullptr);
    Cell.AfterConstruction();
    Cell.SetSingleClick(C.SingleClick);
    // The list creates and keeps the editor, so it is not deleted here.
    auto* E = dynamic_cast<TuxHyperLinkEdit*>(List.GetEdit(&Cell));
    ASSERT_NE(E, nullptr);
    E->SetBounds(20, 20, 160, 18);
    E->SetParent(Form);
    E->SetEditValue(Variant(AnsiString("example.com")));
    // Goes in as null and is passed to Activate, which may fill it; the caller deletes it at the
    // end.
    TuxCustomEditData* Data = nullptr;
    E->Activate(Data);
    Pump();
    E->SelectAll();
    // A click on a single-click link opens it: it must not select the text first.
    EXPECT_EQ(E->SelLength(), C.SelLength) << C.SingleClick;
    // Taken off the form before the list goes out of scope, so the form does not keep a child that
    // is no longer there.
    E->SetParent(nullptr);
    delete Data;
  }
}
