// The blob editor: display texts and icons by kind and paint style, the kind
// settled from the default-values provider, and on real windows the memo and
// picture pop-ups opened by key and button, their OK, Cancel and Esc, a
// read-only editor's single Close button, a damaged picture value, and the
// form freed while the pop-up is open.
#include "editors_more/uxblobedit.h"

#include <gtest/gtest.h>

#include "editors/tests/uxeditorstest.h"
#include "editors/uxeditrepository.h"
#include "editors/uxtextedit.h"
#include "editors_more/editors_more_init.h"
#include "platform/classes/filer.h"
#include "platform/classes/resources_init.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

namespace {

// "第一行" CR LF "第二行" in CP936.
const AnsiString kChineseMemo =
    "\xB5\xDA\xD2\xBB\xD0\xD0\r\n\xB5\xDA\xB6\xFE\xD0\xD0";
// Equals the part of kChineseMemo before its CR LF; a cut one byte off would break the last
// double-byte character.
const AnsiString kChineseFirstLine = "\xB5\xDA\xD2\xBB\xD0\xD0";

// Goes through SavePictureToValue, so the tests feed the editor the stored form of a picture and
// not a bitmap object. The size is chosen by the caller so that it can be recognised again.
AnsiString RedPicture(int W, int H) {
  TBitmap B;
  B.SetSize(W, H);
  B.Canvas()->Brush()->SetColor(clRed);
  B.Canvas()->FillRect(TRect{0, 0, W, H});
  TPicture P;
  P.SetBitmap(&B);
  return SavePictureToValue(&P);
}

// Adds the blob editor's own start-up to the common editor fixture, along with helpers that act
// like a user: they focus, press keys, click and let the messages run.
class BlobEditTest : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    InitResources();  // the blob icons
    InitEditorsMore();
    // A fixed pointer position makes each test start alike, wherever the previous one clicked
    // last.
    SetCursorPos(0, 0);
  }
  void TearDown() override {
    // The base fixture cleans up first, while the editors of this module are still initialised.
    EditorsTest::TearDown();
    FinalizeEditorsMore();
  }
  // Creates an editor on Parent, or on the fixture's form if none is given. The messages are
  // pumped before the pop-up window is touched. Tests that create several editors delete each one
  // themselves, as all of them get the same bounds.
  TuxBlobEdit* NewBlob(TuxBlobEditKind Kind, TWinControl* Parent = nullptr) {
    TWinControl* P = Parent ? Parent : Form;
    auto* E = NewObject<TuxBlobEdit>(P);
    E->Properties()->SetBlobEditKind(Kind);
    E->SetBounds(20, 20, 160, 21);
    E->SetParent(P);
    Pump();
    // The tests drive the pop-up from outside, so it runs no loop of its own.
    E->PopupWindow()->SetModalLoop(false);
    return E;
  }
  void ClickOn(TControl* C) {
    // Click takes screen coordinates, so the middle of the control is converted first.
    TPoint P = C->ClientToScreen({C->Width() / 2, C->Height() / 2});
    hb->Click(P.x, P.y);
    Pump();
  }
  // Null is given a text of its own, so that a value lost to Null cannot pass for an empty string.
  AnsiString ValueOf(TuxCustomEdit* E) {
    Variant V;
    E->GetEditValue(V);
    return VarIsNull(V) ? AnsiString("<null>") : VarToStr(V);
  }
  // Opens the pop-up with F4 from the focused editor.
  void OpenByKey(TuxBlobEdit* E) {
    E->SetFocus();
    Pump();
    hb->Key(VK_F4);
    Pump();
  }
};

}  // namespace

// Two texts are compared for each case: the plain display text and the blob display text. They
// differ on purpose, for instance for an empty memo in the default style, where the first is empty
// and the second is "(memo)". The lower-case form stands for no value, the upper-case one for a
// value. FullText gives the entire memo even in icon style.
TEST_F(BlobEditTest, DisplayTextsFollowKindAndPaintStyle) {
  struct Case {
    TuxBlobEditKind Kind;
    TuxBlobPaintStyle Style;
    Variant Value;
    bool FullText;
    const char* Display;  // GetDisplayText
    const char* Blob;     // GetBlobDisplayText
  };
  const Variant Null = Variant::Null();
  const Case Cases[] = {
      {bekMemo, bpsDefault, Null, false, "", "(memo)"},
      {bekMemo, bpsDefault, Variant("x"), false, "(MEMO)", "(MEMO)"},
      {bekPict, bpsDefault, Null, false, "", "(picture)"},
      {bekPict, bpsIcon, Variant("bytes"), false, "(PICTURE)", ""},
      {bekPict, bpsText, Variant("bytes"), false, "(PICTURE)", ""},
      {bekOle, bpsDefault, Variant("x"), false, "OLE", ""},
      {bekBlob, bpsText, Variant("x"), false, "BLOB", ""},
      {bekMemo, bpsText, Variant("a\r\nb"), false, "a", "a"},
      {bekMemo, bpsIcon, Variant("a\r\nb"), false, "", ""},
      {bekMemo, bpsIcon, Variant("a\r\nb"), true, "a\r\nb", "a\r\nb"},
      {bekMemo, bpsText, Variant(kChineseMemo), false, kChineseFirstLine.c_str(), kChineseFirstLine.c_str()},
  };
  TuxBlobEditProperties P(nullptr);
  // The object is built directly on the stack, so the test makes this call itself.
  P.AfterConstruction();
  for (const Case& C : Cases) {
    P.SetBlobEditKind(C.Kind);
    P.SetBlobPaintStyle(C.Style);
    // A value that no case expects, so a call that leaves Text untouched fails even where the
    // expected text is empty.
    AnsiString Text = "stale";
    P.GetDisplayText(C.Value, Text, C.FullText);
    // Kind, style and FullText are printed because the cases share one loop and a failure would
    // not show its row otherwise.
    EXPECT_EQ(Text, C.Display) << int(C.Kind) << "/" << int(C.Style) << "/" << C.FullText;
    EXPECT_EQ(P.GetBlobDisplayText(C.Value, C.FullText), C.Blob) << int(C.Kind) << "/" << int(C.Style);
  }
}

// Follows the automatic kind to its settled value and on to what depends on it: the button, the
// icon index, and the text or icon in the view.
TEST_F(BlobEditTest, KindSettlesFromTheProviderAndPicksTheIcon) {
  // Without a provider the kind is a plain blob.
  TuxBlobEditProperties Loose(nullptr);
  Loose.AfterConstruction();
  // Asked before the kind is settled: the properties must report buttons already at this point.
  EXPECT_TRUE(Loose.GetSupportedOperations() & uxesoHasButtons);
  Loose.ResolveBlobEditKind();
  EXPECT_EQ(Loose.BlobEditKind(), bekBlob);
  EXPECT_EQ(Loose.Buttons()->GetItem(0)->Kind(), bkEllipsis);
  // A stand-alone editor's provider is bound to no field: a memo.
  auto* E = NewBlob(bekAuto);
  E->GetActiveProperties()->ResolveBlobEditKind();
  EXPECT_EQ(E->GetActiveProperties()->BlobEditKind(), bekMemo);
  // The button changes along with the kind: a memo has a drop-down arrow, a plain blob the
  // ellipsis.
  EXPECT_EQ(E->GetActiveProperties()->Buttons()->GetItem(0)->Kind(), bkDown);
  EXPECT_TRUE(E->GetActiveProperties()->HasTextualValue(false));

  struct Case {
    TuxBlobEditKind Kind;
    Variant Value;
    int Icon;
  };
  // In these rows an even index is the icon of an empty value and the odd one after it that of a
  // filled value, such as 2 and 3 for a memo. An empty string counts as no memo.
  const Case Cases[] = {{bekMemo, Variant::Null(), 2}, {bekMemo, Variant(""), 2}, {bekMemo, Variant("t"), 3},
                        {bekBlob, Variant::Null(), 0}, {bekBlob, Variant("t"), 1}, {bekPict, Variant("p"), 5},
                        {bekOle, Variant::Null(), 6},  {bekOle, Variant("o"), 7}};
  for (const Case& C : Cases) EXPECT_EQ(uxBlobIconIndex(C.Kind, C.Value), C.Icon) << int(C.Kind);

  // The editor's own view: icon mode has no text, text mode no icon.
  E->SetEditValue(Variant("a\r\nb"));
  // The view info is read only after the messages have run, so that it reflects the new value.
  Pump();
  auto* VI = static_cast<TuxBlobEditViewInfo*>(E->GetViewInfo());
  EXPECT_EQ(VI->IconIndex, 3);
  EXPECT_EQ(VI->Text, "");
  // Eight images cover the indexes 0 to 7 used above; with fewer, the pixel check below would have
  // no meaning.
  ASSERT_EQ(uxBlobEditImages()->Count(), 8);
  {
    // The icon is drawn in the middle of the box: not only background there.
    const TRect R = VI->IconRect;
    // Both loops also test the flag, so the search ends at the first pixel that is not background.
    bool SomeIconPixel = false;
    for (int Y = R.top; Y < R.bottom && !SomeIconPixel; ++Y)
      for (int X = R.left; X < R.right && !SomeIconPixel; ++X)
        SomeIconPixel = RGBOf(PixelAt(E, X, Y)) != RGBOf(clWindow);
    EXPECT_TRUE(SomeIconPixel);
  }
  E->Properties()->SetBlobPaintStyle(bpsText);
  Pump();
  // Asked for again after the change of style instead of relying on the earlier pointer.
  VI = static_cast<TuxBlobEditViewInfo*>(E->GetViewInfo());
  EXPECT_EQ(VI->IconIndex, -1);
  EXPECT_EQ(VI->Text, "a");
}

// Equal values still compare as different when the display is an icon or a picture, because such a
// display says nothing about the value. Only a memo shown as text is compared, and upper and lower
// case count as different.
TEST_F(BlobEditTest, DisplayValuesCompareOnlyAsMemoTexts) {
  TuxBlobEditProperties P(nullptr);
  P.AfterConstruction();
  P.SetBlobEditKind(bekMemo);
  P.SetBlobPaintStyle(bpsIcon);
  EXPECT_FALSE(P.CompareDisplayValues(Variant("a"), Variant("a")));
  P.SetBlobPaintStyle(bpsText);
  EXPECT_TRUE(P.CompareDisplayValues(Variant("a"), Variant("a")));
  EXPECT_FALSE(P.CompareDisplayValues(Variant("a"), Variant("A")));
  P.SetBlobEditKind(bekPict);
  EXPECT_FALSE(P.CompareDisplayValues(Variant("a"), Variant("a")));
}

// Takes a two-line Chinese memo through the whole round: open, check the buttons and their places,
// type, press OK and read the value back.
TEST_F(BlobEditTest, MemoPopupSavesOnOKOnly) {
  auto* E = NewBlob(bekMemo);
  E->SetEditValue(Variant(kChineseMemo));
  OpenByKey(E);
  ASSERT_TRUE(E->DroppedDown());
  auto* Memo = dynamic_cast<TuxPopupMemo*>(E->PopupEditor());
  ASSERT_NE(Memo, nullptr);
  EXPECT_EQ(Memo->Lines()->Count(), 2);
  // The second line alone, without CR or LF, shows that the line break was taken as a separator.
  EXPECT_EQ(Memo->Lines()->Strings(1), "\xB5\xDA\xB6\xFE\xD0\xD0");
  ASSERT_NE(E->OKButton(), nullptr);
  EXPECT_EQ(E->OKButton()->Caption(), "&OK");
  EXPECT_EQ(E->CancelButton()->Caption(), "&Cancel");
  EXPECT_FALSE(E->OKButton()->Enabled()) << "nothing changed yet";
  EXPECT_EQ(E->OKButton()->Parent(), E->PopupWindow());
  {
    // Both buttons sit in the system panel below the memo, Cancel on the
    // right and OK a third of a button height to its left.
    TuxCustomEditPopupWindowViewInfo* VI = E->PopupWindow()->GetViewInfo();
    EXPECT_TRUE(VI->SysPanelStyle);
    const TRect Ok = E->OKButton()->BoundsRect(), Cancel = E->CancelButton()->BoundsRect();
    // All distances are derived from the height of the button, so the checks hold for any font.
    // With a height of 24 the gap between the buttons is 8 and the panel must be at least 32 high.
    const int H = Cancel.bottom - Cancel.top;
    EXPECT_EQ(Ok.top, Cancel.top);
    EXPECT_EQ(Ok.right + H / 3, Cancel.left);
    EXPECT_EQ(Ok.right - Ok.left, Cancel.right - Cancel.left);
    EXPECT_GE(Cancel.top, VI->ClientRect.bottom);
    EXPECT_LE(Cancel.bottom, E->PopupWindow()->Height());
    EXPECT_LE(Cancel.right, E->PopupWindow()->Width());
    EXPECT_GE(VI->SysPanelHeight, H + H / 3);
    EXPECT_EQ(Memo->BoundsRect(), VI->ClientRect) << "the memo fills the client area";
  }

  // Typed text enables OK; OK keeps the text with its line breaks.
  hb->Key(VK_END, HeadlessBackend::Ctrl);
  // Enter without Ctrl is text for the memo and starts a third line; with Ctrl it would close the
  // pop-up.
  hb->Key(VK_RETURN);
  // The input arrives as UTF-8, three bytes here, and the value is expected in code page 936 as
  // the two bytes C8 FD.
  hb->CommitText("\xE4\xB8\x89");  // 三
  Pump();
  EXPECT_TRUE(E->OKButton()->Enabled());
  // Only writes a picture of the pop-up when the environment variable names a directory; nothing
  // is compared with it here.
  if (const char* Dir = std::getenv("PV_WRITE_REFERENCE_IMAGES")) {
    TuxCustomEditPopupWindow* W = E->PopupWindow();
    TPoint TL = W->ClientToScreen({0, 0});
    RECT R{TL.x, TL.y, TL.x + W->Width(), TL.y + W->Height()};
    hb->SaveScreenshot((std::filesystem::path(Dir) / "blobedit_memo_popup.png").string(), &R);
  }
  ClickOn(E->OKButton());
  EXPECT_FALSE(E->DroppedDown());
  // The old text, one CR LF and the new character: neither the existing line break nor the typed
  // one may be changed or doubled.
  EXPECT_EQ(ValueOf(E), kChineseMemo + "\r\n\xC8\xFD");
  EXPECT_TRUE(E->ModifiedAfterEnter());
}

// Text is typed before each way out, so an unchanged value proves that it was discarded and not
// merely that nothing had happened.
TEST_F(BlobEditTest, CancelAndEscChangeNothing) {
  for (int Way : {0, 1, 2}) {  // Cancel button, Esc, Esc without AlwaysSaveData
    SCOPED_TRACE(Way);
    auto* E = NewBlob(bekMemo);
    // The first two passes keep AlwaysSaveData on: Cancel and Esc must discard the text even when
    // other ways of closing save it.
    E->Properties()->SetAlwaysSaveData(Way != 2);
    E->SetEditValue(Variant("old"));
    OpenByKey(E);
    ASSERT_TRUE(E->DroppedDown());
    hb->CommitText("new");
    Pump();
    if (Way == 0)
      ClickOn(E->CancelButton());
    else
      hb->Key(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(E->DroppedDown());
    EXPECT_EQ(ValueOf(E), "old");
    // Removes the editor so that the next pass does not put a second one on the same spot.
    delete E;
    Pump();
  }
}

// Sets out which ways of closing depend on AlwaysSaveData. F4 and a click outside save only with
// it, while Ctrl+Enter is an explicit confirmation and saves without it.
TEST_F(BlobEditTest, ClosingKeysAndClickingOutsideSaveWithAlwaysSaveData) {
  struct Case {
    // Key 0 stands for no key at all and selects the mouse click further down.
    unsigned Key, Mods;
    bool AlwaysSave;
    bool Saved;
  };
  const Case Cases[] = {
      {VK_F4, 0, true, true},
      {VK_F4, 0, false, false},
      {VK_UP, HeadlessBackend::Alt, true, true},
      {VK_RETURN, HeadlessBackend::Ctrl, false, true},
      {0, 0, true, true},   // a click outside
      {0, 0, false, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Key << "/" << C.Mods << "/" << C.AlwaysSave);
    auto* E = NewBlob(bekMemo);
    E->Properties()->SetAlwaysSaveData(C.AlwaysSave);
    E->SetEditValue(Variant("old"));
    OpenByKey(E);
    ASSERT_TRUE(E->DroppedDown());
    hb->CommitText("x");
    Pump();
    if (C.Key)
      hb->Key(C.Key, C.Mods);
    else {
      // Well away from the editor, which covers only 20 to 180 across and 20 to 41 down in the
      // form.
      TPoint P = Form->ClientToScreen({500, 350});
      hb->Click(P.x, P.y);
    }
    Pump();
    EXPECT_FALSE(E->DroppedDown());
    // The caret stands at the start of the memo after opening, so the typed "x" comes before the
    // old text.
    EXPECT_EQ(ValueOf(E), C.Saved ? "xold" : "old");
    delete E;
    Pump();
  }
}

// Without anything to confirm there is no OK button, and the remaining button, still reached
// through CancelButton, is captioned Close.
TEST_F(BlobEditTest, ReadOnlyEditorShowsOnlyCloseAndNeverSaves) {
  auto* E = NewBlob(bekMemo);
  E->Properties()->SetReadOnly(true);
  E->SetEditValue(Variant("keep"));
  OpenByKey(E);
  ASSERT_TRUE(E->DroppedDown());
  EXPECT_EQ(E->OKButton(), nullptr);
  ASSERT_NE(E->CancelButton(), nullptr);
  EXPECT_EQ(E->CancelButton()->Caption(), "&Close");
  // The read-only setting has to reach the inner editor as well, or typing would change the text
  // shown there.
  EXPECT_TRUE(E->PopupEditor()->Properties()->GetReadOnly());
  hb->CommitText("x");
  hb->Key(VK_F4);
  Pump();
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_EQ(ValueOf(E), "keep");
}

// Opens a readable picture by mouse and then a damaged one by key, within the same editor, so the
// second part also shows that the first picture is gone from the pop-up.
TEST_F(BlobEditTest, ButtonOpensThePicturePopupAndDamagedValuesAreKept) {
  auto* E = NewBlob(bekPict);
  // The sides differ, so swapped width and height would be noticed.
  E->SetEditValue(Variant(RedPicture(30, 20)));
  // The drop-down button on the right.
  TPoint P = E->ClientToScreen({E->Width() - 6, E->Height() / 2});
  // Six pixels in from the right edge lies on the button and not in the display area.
  hb->Click(P.x, P.y);
  Pump();
  ASSERT_TRUE(E->DroppedDown());
  auto* I = dynamic_cast<TuxPopupImage*>(E->PopupEditor());
  ASSERT_NE(I, nullptr);
  EXPECT_EQ(I->Picture()->Width(), 30);
  EXPECT_TRUE(I->Properties()->Stretch());
  TSize S;
  E->GetPopupClientSize(S);
  // The client size is the picture plus 4 pixels each way: 30 by 20 gives 34 by 24.
  EXPECT_EQ(S.cx, 34);
  EXPECT_EQ(S.cy, 24);
  EXPECT_EQ(I->Properties()->Caption(), "");
  hb->Key(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(E->DroppedDown());

  // Bytes that are no picture: the pop-up shows nothing, and closing it
  // (even with AlwaysSaveData) leaves the stored bytes alone.
  const AnsiString Damaged = "\x89PNG broken";
  E->SetEditValue(Variant(Damaged));
  OpenByKey(E);
  ASSERT_TRUE(E->DroppedDown());
  EXPECT_TRUE(uxIsPictureEmpty(I->Picture()));
  EXPECT_EQ(I->Properties()->Caption(), "The stored picture cannot be read");
  hb->Key(VK_F4);
  Pump();
  EXPECT_FALSE(E->DroppedDown());
  // An empty picture written back here would have destroyed the stored bytes.
  EXPECT_EQ(ValueOf(E), Damaged);
}

// The two settings work in steps: without the extra items the four clipboard and delete commands
// remain, and without the picture menu the set is empty.
TEST_F(BlobEditTest, PictureMenuItemsFollowTheSettings) {
  auto* E = NewBlob(bekPict);
  E->Properties()->SetShowExPopupItems(false);
  OpenByKey(E);
  ASSERT_TRUE(E->DroppedDown());
  auto* I = static_cast<TuxPopupImage*>(E->PopupEditor());
  EXPECT_EQ(I->Properties()->PopupMenuLayout()->MenuItems(), (TuxPopupMenuItems{pmiCut, pmiCopy, pmiPaste, pmiDelete}));
  hb->Key(VK_ESCAPE);
  Pump();
  E->Properties()->SetShowPicturePopup(false);
  // The menu settings are taken over on opening, so the pop-up is closed, the setting changed and
  // the pop-up opened again before the next check.
  OpenByKey(E);
  EXPECT_EQ(I->Properties()->PopupMenuLayout()->MenuItems(), TuxPopupMenuItems{});
  hb->Key(VK_ESCAPE);
  Pump();
}

// The form is the test's own, leaving the fixture's form alone. There is no value to compare: the
// test passes if nothing touches the freed editor or its pop-up.
TEST_F(BlobEditTest, FreeingTheFormWhileThePopupIsOpen) {
  for (TuxBlobEditKind Kind : {bekMemo, bekPict}) {
    auto* F = new TForm(nullptr, 0);
    F->SetBounds(50, 50, 400, 300);
    F->Show();
    Pump();
    TuxBlobEdit* E = NewBlob(Kind, F);
    OpenByKey(E);
    ASSERT_TRUE(E->DroppedDown());
    delete F;
    // Messages that were still waiting at the moment of the deletion are delivered now, when the
    // objects are gone.
    Pump();
    SUCCEED();
  }
}

// Writes the form as text, reads it into a new form and compares the settings there, so each of
// them has to be both stored and read.
TEST_F(BlobEditTest, SettingsTravelThroughAWindowDescription) {
  auto* E = NewBlob(bekMemo);
  E->SetName("Blob1");
  TuxBlobEditProperties* P = E->Properties();
  P->SetBlobPaintStyle(bpsText);
  P->SetAlwaysSaveData(false);
  P->SetMemoScrollBars(ssVertical);
  // An empty class name is a setting of its own. It is written as a separate flag, checked in the
  // text below, and must come back as a null class.
  P->SetPictureGraphicClassName("");
  P->SetShowExPopupItems(false);
  const AnsiString Text = WriteComponentToText(Form);
  EXPECT_NE(Text.find("IsPictureGraphicClassNameEmpty = True"), AnsiString::npos) << Text;
  // The old form takes the editor with it, so E and P must not be used from here on; all later
  // checks go through Copy.
  delete Form;
  Form = NewObject<TForm>(Application, 0);
  ReadComponentFromText(Text, Form);
  auto* Copy = dynamic_cast<TuxBlobEdit*>(Form->FindComponent("Blob1"));
  ASSERT_NE(Copy, nullptr) << Text;
  TuxBlobEditProperties* C = Copy->Properties();
  EXPECT_EQ(C->BlobEditKind(), bekMemo);
  EXPECT_EQ(C->BlobPaintStyle(), bpsText);
  EXPECT_FALSE(C->AlwaysSaveData());
  EXPECT_EQ(C->MemoScrollBars(), ssVertical);
  EXPECT_EQ(C->PictureGraphicClass(), nullptr);
  EXPECT_FALSE(C->ShowExPopupItems());
  // The class must also be found by its name in the registry of edit properties.
  EXPECT_EQ(uxGetEditPropertiesRegistry()->FindByClassName("TuxBlobEditProperties"),
            TuxBlobEditProperties::StaticClass());
}

// The same key press opens the pop-up and supplies its first character. Exactly "z" is expected:
// the old text is replaced, and the letter arrives neither twice nor not at all.
TEST_F(BlobEditTest, TypingALetterWithAutoReplaceOpensWithThatLetterOnly) {
  auto* E = NewBlob(bekMemo);
  E->Properties()->SetMemoAutoReplace(true);
  E->SetEditValue(Variant("old text"));
  E->SetFocus();
  Pump();
  hb->KeyDown('Z', false, "z");
  hb->KeyUp('Z');
  Pump();
  ASSERT_TRUE(E->DroppedDown());
  auto* Memo = static_cast<TuxPopupMemo*>(E->PopupEditor());
  EXPECT_EQ(Memo->Lines()->Text(), "z");
  // The replaced text already counts as a change, unlike a pop-up that has just been opened by F4.
  EXPECT_TRUE(E->OKButton()->Enabled());
  hb->Key(VK_RETURN, HeadlessBackend::Ctrl);
  Pump();
  EXPECT_FALSE(E->DroppedDown());
  EXPECT_EQ(ValueOf(E), "z");
}

// A Chinese character typed through the input method into the closed memo
// editor with auto-replace becomes the memo's whole text, and Ctrl+Enter
// stores exactly that character.
TEST_F(BlobEditTest, AChineseCharacterTypedWithAutoReplaceIsStoredWhole) {
  for (const char* Utf8 : {"九", "乤", "裡"}) {
    SCOPED_TRACE(Utf8);
    auto* E = NewBlob(bekMemo);
    E->Properties()->SetMemoAutoReplace(true);
    E->SetEditValue(Variant("old text"));
    E->SetFocus();
    Pump();
    hb->CommitText(Utf8);
    Pump();
    ASSERT_TRUE(E->DroppedDown());
    auto* Memo = static_cast<TuxPopupMemo*>(E->PopupEditor());
    // Compared as a converted string, so a character of which only one byte arrived would be
    // noticed.
    EXPECT_EQ(Memo->Lines()->Text(), Utf8ToAnsi(Utf8));
    hb->Key(VK_RETURN, HeadlessBackend::Ctrl);
    Pump();
    EXPECT_FALSE(E->DroppedDown());
    EXPECT_EQ(ValueOf(E), Utf8ToAnsi(Utf8));
    delete E;
  }
}

// Measures the fixed part of the editor in both styles and takes the difference, so that
// everything the styles have in common cancels out and only the icon's width is left.
TEST_F(BlobEditTest, IconModeReservesTheIconWidthWhenSizing) {
  TuxBlobEditProperties P(nullptr);
  P.AfterConstruction();
  P.SetBlobEditKind(bekMemo);
  auto* E = NewBlob(bekMemo);
  TuxEditSizeProperties SP{};
  TSize Icon{0, 0}, Text{0, 0};
  std::unique_ptr<TuxCustomEditViewData> D(P.CreateViewData(E->GetActiveEditStyle(), true));
  // The first measurement uses the paint style that the properties start with, which the test
  // takes to be the icon style.
  D->CalculateEditConstantPartSize(E->Canvas(), SP, Icon);
  P.SetBlobPaintStyle(bpsText);
  // The view data was created before the change of style, so it has to read the style at the time
  // of measuring.
  D->CalculateEditConstantPartSize(E->Canvas(), SP, Text);
  EXPECT_EQ(Icon.cx - Text.cx, uxBlobIconWidth);
}

// Checks two moments: the colour set before opening is taken over by the memo, and later changes
// of colour and font are passed on while the pop-up stays open, the font also to both buttons.
TEST_F(BlobEditTest, ColourAndFontChangesReachTheOpenPopup) {
  auto* E = NewBlob(bekMemo);
  E->GetStyle()->SetColor(clYellow);
  OpenByKey(E);
  ASSERT_TRUE(E->DroppedDown());
  auto* Memo = static_cast<TuxPopupMemo*>(E->PopupEditor());
  EXPECT_EQ(Memo->GetStyle()->GetColor(), clYellow) << "taken on opening";
  E->GetStyle()->SetColor(clAqua);
  {
    TFont F;
    F.Assign(E->GetStyle()->GetVisibleFont());
    F.SetSize(14);
    E->GetStyle()->SetFont(&F);
  };
  Pump();
  EXPECT_EQ(Memo->GetStyle()->GetColor(), clAqua);
  EXPECT_EQ(Memo->GetStyle()->GetVisibleFont()->Size(), 14);
  EXPECT_EQ(E->CancelButton()->Font()->Size(), 14);
  EXPECT_EQ(E->OKButton()->Font()->Size(), 14);
  hb->Key(VK_ESCAPE);
  Pump();
}

// For these kinds F4 does nothing. The value has no text in the editor but must remain as it was.
TEST_F(BlobEditTest, OleAndRawBlobsHaveNoPopup) {
  for (TuxBlobEditKind Kind : {bekOle, bekBlob}) {
    SCOPED_TRACE(int(Kind));
    auto* E = NewBlob(Kind);
    EXPECT_EQ(E->Properties()->Buttons()->GetItem(0)->Kind(), bkEllipsis);
    E->SetEditValue(Variant("raw"));
    OpenByKey(E);
    EXPECT_FALSE(E->DroppedDown());
    EXPECT_EQ(E->PopupEditor(), nullptr);
    EXPECT_EQ(E->Text(), "") << "only memo text is text";
    EXPECT_EQ(ValueOf(E), "raw");
    delete E;
    Pump();
  }
}

// Each setting is changed on A through its setter and read from B, so a setting that Assign
// forgets shows up unless it equals the default. A new setting needs a line in both halves.
TEST_F(BlobEditTest, AssignCopiesEverySetting) {
  TuxBlobEditProperties A(nullptr), B(nullptr);
  A.AfterConstruction();
  B.AfterConstruction();
  A.SetAlwaysSaveData(false);
  A.SetBlobEditKind(bekPict);
  A.SetBlobPaintStyle(bpsDefault);
  A.SetMemoAutoReplace(true);
  A.SetMemoWantReturns(false);
  A.SetMemoWantTabs(false);
  A.SetMemoOEMConvert(true);
  A.SetMemoWordWrap(false);
  A.SetMemoMaxLength(12);
  A.SetMemoCharCase(TEditCharCase::ecUpperCase);
  A.SetMemoScrollBars(ssBoth);
  A.SetPictureAutoSize(false);
  A.SetPictureFilter("Pictures|*.bmp");
  A.SetPictureGraphicClass(nullptr);
  A.SetPictureTransparency(gtOpaque);
  A.SetShowExPopupItems(false);
  A.SetShowPicturePopup(false);
  B.Assign(&A);
  EXPECT_FALSE(B.AlwaysSaveData());
  EXPECT_EQ(B.BlobEditKind(), bekPict);
  // The button is not set anywhere above; it has to follow from the copied kind.
  EXPECT_EQ(B.Buttons()->GetItem(0)->Kind(), bkDown);
  EXPECT_EQ(B.BlobPaintStyle(), bpsDefault);
  EXPECT_TRUE(B.MemoAutoReplace());
  EXPECT_FALSE(B.MemoWantReturns());
  EXPECT_FALSE(B.MemoWantTabs());
  EXPECT_TRUE(B.MemoOEMConvert());
  EXPECT_FALSE(B.MemoWordWrap());
  EXPECT_EQ(B.MemoMaxLength(), 12);
  EXPECT_EQ(B.MemoCharCase(), TEditCharCase::ecUpperCase);
  EXPECT_EQ(B.MemoScrollBars(), ssBoth);
  EXPECT_FALSE(B.PictureAutoSize());
  EXPECT_EQ(B.PictureFilter(), "Pictures|*.bmp");
  EXPECT_EQ(B.PictureGraphicClass(), nullptr);
  EXPECT_EQ(B.PictureTransparency(), gtOpaque);
  EXPECT_FALSE(B.ShowExPopupItems());
  EXPECT_FALSE(B.ShowPicturePopup());
  // The constructor's pop-up sizes.
  EXPECT_EQ(B.PopupMinWidth(), 160);
  // These sizes were set on neither object, so assigning must leave them at their starting values.
  EXPECT_EQ(B.PopupMinHeight(), 140);
  EXPECT_TRUE(B.ImmediatePopup());
}

// A focused stand-alone editor shows one dotted focus rectangle just inside
// its client area, whatever it paints there; none once the focus has gone
// or while its pop-up is open.
TEST_F(BlobEditTest, FocusedEditorShowsItsFocusRectangleOnce) {
  const struct {
    const char* Name;
    TuxBlobPaintStyle Style;
    Variant Value;
  } Cases[] = {
      {"icon of a memo", bpsIcon, Variant("memo")},
      {"icon of no memo", bpsIcon, Variant::Null()},
      {"first line", bpsText, Variant("a")},
      {"kind text", bpsDefault, Variant("memo")},
  };
  // Holds the focus while the plain picture is taken, and is the place from which Tab moves on to
  // the blob editor.
  auto* Before = NewObject<TuxTextEdit>(Form);
  Before->SetBounds(20, 60, 100, 21);
  Before->SetParent(Form);
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    auto* E = NewBlob(bekMemo);
    E->Properties()->SetBlobPaintStyle(K.Style);
    E->SetEditValue(K.Value);
    Before->SetFocus();
    Pump();
    const TRect C = E->GetViewInfo()->ClientRect;
    // The pixels of the rectangle's top line (left of the icon) and left
    // line that differ from the unfocused picture.
    auto Line = [&](bool Top) {
      std::vector<TColor> L;
      // Forty pixels on the line just inside the client area.
      if (Top)
        for (int X = C.left + 20; X < C.left + 60; ++X) L.push_back(PixelAt(E, X, C.top + 1));
      else
        for (int Y = C.top + 1; Y < C.bottom - 1; ++Y) L.push_back(PixelAt(E, C.left + 1, Y));
      return L;
    };
    // Taken before the focus arrives; all later counts are differences from these pixels, so the
    // colours of the text, icon and background do not matter.
    const std::vector<TColor> Plain = Line(true), PlainLeft = Line(false);
    auto Changed = [&](const std::vector<TColor>& Was, bool Top) {
      const std::vector<TColor> Now = Line(Top);
      int N = 0;
      // The comparison adds 1 for each pixel that differs.
      for (std::size_t I = 0; I < Now.size(); ++I) N += Now[I] != Was[I];
      return N;
    };
    auto TopDots = [&] { return Changed(Plain, true); };
    auto LeftDots = [&] { return Changed(PlainLeft, false); };
    Press(VK_TAB);
    ASSERT_TRUE(E->Focused());
    // Every other one of the 40 sampled pixels makes 20.
    EXPECT_EQ(TopDots(), 20) << "every other pixel of the top line";
    // Only a lower bound, because the length of this line depends on the height of the client
    // area.
    EXPECT_GT(LeftDots(), 4);
    Press(VK_F4);
    ASSERT_TRUE(E->DroppedDown());
    EXPECT_EQ(TopDots(), 0) << "the pop-up is open";
    Press(VK_ESCAPE);
    ASSERT_FALSE(E->DroppedDown());
    // The rectangle has to come back after the pop-up closes, as the editor has the focus again.
    EXPECT_EQ(TopDots(), 20);
    Before->SetFocus();
    Pump();
    EXPECT_EQ(TopDots(), 0);
    EXPECT_EQ(LeftDots(), 0);
    // The next pass creates its own editor, and Tab must reach that one and not this.
    delete E;
    Pump();
  }
}
