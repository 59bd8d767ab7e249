// The image editor: picture values (with and without the field header, and
// bytes that are no picture), the graphic class by name, the picture
// rectangle of each mode and the content size, and on real windows the
// picture painted in each mode, the context menu, the clipboard, the keyboard
// commands, loading and saving through the file dialogs, and the settings in
// a window description.
#include "editors_more/uximage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editors/tests/uxeditorstest.h"
#include "editors/uxeditrepository.h"
#include "editors_more/editors_more_init.h"
#include "platform/classes/filer.h"
#include "platform/classes/resources_init.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/imglist.h"
#include "platform/controls/menus.h"
#include "platform/gdi/tests/refimage.h"
#include "platform/rtl/streams.h"
#include "platform/win/system.h"

namespace {

// A W x H bitmap: the left half red, the right half blue.
std::unique_ptr<TBitmap> TwoColourBitmap(int W, int H) {
  auto B = std::make_unique<TBitmap>();
  B->SetSize(W, H);
  B->Canvas()->Brush()->SetColor(clRed);
  // The left edge is red in each size used here, so the bottom-left pixel is red too. The
  // transparency test depends on that.
  B->Canvas()->FillRect(TRect{0, 0, W / 2, H});
  B->Canvas()->Brush()->SetColor(clBlue);
  B->Canvas()->FillRect(TRect{W / 2, 0, W, H});
  return B;
}

// Gives the bare stored form of a picture, with no field header, which is also what the editor
// returns from EditValue.
AnsiString PictureValue(int W, int H) {
  TPicture P;
  P.SetBitmap(TwoColourBitmap(W, H).get());
  return SavePictureToValue(&P);
}

// Puts eight bytes before the value: four fixed ones, then the length of the picture bytes, lowest
// byte first. A picture of 300 bytes gets 0x2C, 0x01, 0, 0 as its length.
AnsiString WithFieldHeader(const AnsiString& Bytes) {
  const unsigned N = unsigned(Bytes.size());
  const char H[8] = {1, 0, 0, 1, char(N & 0xFF), char((N >> 8) & 0xFF), char((N >> 16) & 0xFF), char(N >> 24)};
  // The count of 8 is needed because the header contains zero bytes; without it the string would
  // end at the first of them.
  return AnsiString(H, 8) + Bytes;
}

// Each file dialog the editor opens asks this hook: it answers with Answer
// and the file name FileName, and remembers the dialog's filter.
struct TDialogScript {
  // What the dialog returns to the editor: 1 confirms, 0 cancels.
  int Answer = 1;
  AnsiString FileName, Filter, DefaultExt;
  bool WasSave = false;
  int Calls = 0;
};
// The hook is a plain function without an object, so this pointer leads it to the script of the
// running test. It is valid only between SetUp and TearDown.
TDialogScript* gScript = nullptr;
int ScriptedDialog(TOpenDialog* D) {
  ++gScript->Calls;
  gScript->Filter = D->Filter();
  gScript->DefaultExt = D->DefaultExt();
  gScript->WasSave = D->IsSaveDialog();
  // The name is set even when the answer is 0, so the editor has to go by the answer and not by
  // whether a name is there.
  D->SetFileName(gScript->FileName);
  return gScript->Answer;
}

// Fixture for the tests on a window. It adds the registrations of this editor group, a directory
// for files and the file dialog hook to the base fixture, and helpers that make an editor or
// capture the screen.
class ImageEditor : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    InitEditorsMore();
    // The process id in the name keeps test programs that run at the same time out of each other's
    // files.
    Dir = std::filesystem::temp_directory_path() / ("pv_image_" + std::to_string(::getpid()));
    std::filesystem::create_directories(Dir);
    gScript = &Script;
    SetFileDialogHook(&ScriptedDialog);
  }
  void TearDown() override {
    // The hook goes first, since it reaches into this fixture's Script.
    SetFileDialogHook(nullptr);
    gScript = nullptr;
    EditorsTest::TearDown();
    FinalizeEditorsMore();
    std::filesystem::remove_all(Dir);
  }
  // The form owns the editor and is its parent, so a test need not free it. At the default 100 x
  // 100 a two-pixel border leaves a client area of 96 x 96, which many expected numbers below
  // build on.
  TuxImage* NewImage(int X, int Y, int W = 100, int H = 100) {
    auto* I = NewObject<TuxImage>(Form);
    I->SetBounds(X, Y, W, H);
    I->SetParent(Form);
    Pump();
    return I;
  }
  // Takes screen coordinates, so callers convert the form's origin with ClientToScreen first.
  TRawImage Shot(const TRect& R) {
    TRawImage S;
    S.Width = R.right - R.left;
    S.Height = R.bottom - R.top;
    S.Pixels = hb->ComposeScreen(R);
    return S;
  }
  // Empties the clipboard.
  void EmptyTheClipboard() {
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
  }
  std::filesystem::path Dir;
  TDialogScript Script;
};

}  // namespace

// ---- values ----

TEST(ImageValue, HeaderIsSkippedOnReadingAndNeverWritten) {
  const AnsiString Bare = PictureValue(20, 10);
  for (const AnsiString& Value : {Bare, WithFieldHeader(Bare)}) {
    // A null class means that the format is found from the bytes, so both ways of reading are
    // tried with and without the header.
    for (TClass C : {TBitmap::StaticClass(), static_cast<TClass>(nullptr)}) {
      TPicture P;
      LoadPictureFromValue(&P, C, Variant(Value));
      ASSERT_FALSE(uxIsPictureEmpty(&P));
      EXPECT_EQ(P.Width(), 20);
      EXPECT_EQ(P.Height(), 10);
      // At x = 15 of 20 the pixel is in the right half and must be blue, which shows that the
      // header bytes did not shift the image data.
      EXPECT_EQ(dynamic_cast<TBitmap*>(P.Graphic())->Canvas()->Pixels(15, 5), clBlue);
      // Saving gives the bare bytes in all four combinations: the header is dropped and does not
      // come back.
      EXPECT_EQ(SavePictureToValue(&P), Bare);
    }
  }
}

TEST(ImageValue, WhatIsNoPictureClearsThePictureWithoutAnError) {
  const AnsiString Good = PictureValue(20, 10);
  // The rows cover values that are not bytes at all, bytes of no known format, good formats cut
  // short, and a sound bitmap read with a class it does not fit.
  const struct {
    const char* Name;
    Variant Value;
    TClass Class;
  } Cases[] = {
      {"Null", Null(), TBitmap::StaticClass()},
      {"a number", Variant(42), TBitmap::StaticClass()},
      {"empty", Variant(AnsiString()), TBitmap::StaticClass()},
      {"damaged bytes", Variant(AnsiString("BM\x01\x02garbage", 11)), TBitmap::StaticClass()},
      {"truncated bitmap", Variant(Good.substr(0, Good.size() / 2)), TBitmap::StaticClass()},
      {"truncated bitmap, no class", Variant(Good.substr(0, 40)), nullptr},
      {"truncated PNG", Variant(AnsiString("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)), nullptr},
      {"unknown format", Variant(AnsiString("not a picture at all")), nullptr},
      {"a bitmap read as an icon", Variant(Good), TIcon::StaticClass()},
      {"header only", Variant(WithFieldHeader("")), TBitmap::StaticClass()},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TPicture P;
    // The picture starts out filled, so finding it empty afterwards proves that it was cleared and
    // not merely left untouched.
    P.SetBitmap(TwoColourBitmap(4, 4).get());
    EXPECT_NO_THROW(LoadPictureFromValue(&P, C.Class, C.Value));
    EXPECT_TRUE(uxIsPictureEmpty(&P));
    EXPECT_EQ(SavePictureToValue(&P), "");
  }
}

TEST(ImageValue, GraphicClassByNameIgnoresCaseAndKeepsTheClassForUnknownNames) {
  TuxImageProperties P(nullptr);
  // Called by hand because the object is a local one and was not made through NewObject.
  P.AfterConstruction();
  EXPECT_EQ(P.GraphicClass(), TBitmap::StaticClass());
  EXPECT_EQ(P.GraphicClassName(), "TBitmap");
  int Changes = 0;
  P.OnPropertiesChanged = [&](TObject*) { ++Changes; };
  P.SetGraphicClassName("ticon");
  EXPECT_EQ(P.GraphicClass(), TIcon::StaticClass());
  EXPECT_EQ(Changes, 1);
  // An unknown name is ignored: the icon class stays and no change is reported, so the count is
  // still 1 below.
  P.SetGraphicClassName("TNoSuchGraphic");
  EXPECT_EQ(P.GraphicClass(), TIcon::StaticClass());
  // The same class in other letters is no change either.
  P.SetGraphicClassName("TICON");
  EXPECT_EQ(Changes, 1);  // no change, no notification
  // The empty name differs from an unknown one: it is accepted and sets the class to null.
  P.SetGraphicClassName("");
  EXPECT_EQ(P.GraphicClass(), nullptr);
  EXPECT_EQ(P.GraphicClassName(), "");
  // With no class the bitmap serves for pasting, nothing otherwise; the event has the last word.
  EXPECT_EQ(P.GetGraphicClass(nullptr, 0, true), TBitmap::StaticClass());
  EXPECT_EQ(P.GetGraphicClass(nullptr, 0, false), nullptr);
  // Answers for record 7 alone and leaves the class as it came for the rest, so both outcomes of
  // the event can be checked.
  struct TAsk : TObject {
    void Ask(TObject*, int Record, bool, TClass& C) { if (Record == 7) C = TIcon::StaticClass(); }
  } Ask;
  P.OnGetGraphicClass = TuxImageGraphicClassEvent(&Ask, &TAsk::Ask);
  // The event supplies a class even where the default result is null.
  EXPECT_EQ(P.GetGraphicClass(nullptr, 7, false), TIcon::StaticClass());
  EXPECT_EQ(P.GetGraphicClass(nullptr, 6, true), TBitmap::StaticClass());
}

TEST(ImageView, PictureRectangleOfEachMode) {
  const TRect C{0, 0, 100, 100};
  // Stretching keeps the proportions: 200 x 100 in 100 x 100 becomes 100 x 50, and centring starts
  // it at (100 - 50) / 2 = 25. The 50 x 200 picture becomes 25 wide and starts at 37, the half
  // pixel being cut off. A large centred picture gets a negative origin, (100 - 300) / 2 = -100,
  // and scroll offsets are subtracted from both edges.
  const struct {
    const char* Name;
    int W, H;
    bool Stretch, Center;
    int OX, OY;
    TRect Want;
  } Cases[] = {
      {"stretched wide picture at the top", 200, 100, true, false, 0, 0, {0, 0, 100, 50}},
      {"stretched and centred", 200, 100, true, true, 0, 0, {0, 25, 100, 75}},
      {"stretched tall picture", 50, 200, true, true, 0, 0, {37, 0, 62, 100}},
      {"small picture centred", 40, 20, false, true, 0, 0, {30, 40, 70, 60}},
      {"large picture centred shows its middle", 300, 200, false, true, 0, 0, {-100, -50, 200, 150}},
      {"natural size at the top-left", 40, 20, false, false, 0, 0, {0, 0, 40, 20}},
      {"scrolled", 300, 200, false, false, 16, 8, {-16, -8, 284, 192}},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    const TRect R = uxImagePictureRect(C, K.W, K.H, K.Stretch, K.Center, K.OX, K.OY);
    EXPECT_EQ(R, K.Want);
  }
  // A rectangle of no width has nothing to scale into and is returned as it is.
  const TRect Empty{5, 5, 5, 40};
  EXPECT_EQ(GetProportionalRect(Empty, 20, 10), Empty);
}

TEST_F(ImageEditor, ContentSizeOfACellFollowsTheRequestedWidthWhenStretched) {
  TuxImage* I = NewImage(10, 10);
  TuxImageProperties& P = *I->Properties();
  P.SetStretch(true);
  // a cell's view data, without an editor control
  std::unique_ptr<TuxCustomEditViewData> D(P.CreateViewData(I->GetActiveEditStyle(), true));
  TBitmap Scratch;
  Scratch.SetSize(4, 4);
  TuxCanvas Canvas(Scratch.Canvas());
  const Variant V(PictureValue(200, 50));
  TuxEditSizeProperties Req;
  Req.Width = 100;
  // The width of 100 halves the 200 x 50 picture, so the height follows as 25.
  EXPECT_EQ(D->InternalGetEditContentSize(&Canvas, V, Req), (TSize{100, 25}));
  // A value of -1 leaves that side open. The height of 30 then decides, and the width is 200 * 30
  // / 50 = 120.
  Req.Width = -1;
  Req.Height = 30;
  EXPECT_EQ(D->InternalGetEditContentSize(&Canvas, V, Req), (TSize{120, 30}));
  P.SetStretch(false);
  // Without stretching the request is ignored and the picture's own size counts.
  EXPECT_EQ(D->InternalGetEditContentSize(&Canvas, V, Req), (TSize{200, 50}));
  // No value and no caption: the default content height.
  EXPECT_EQ(D->InternalGetEditContentSize(&Canvas, Null(), Req), (TSize{0, 15}));
}

// ---- the editor on a window ----

TEST_F(ImageEditor, EditValueRoundTripsAndDamagedValuesShowNothing) {
  TuxImage* I = NewImage(10, 10);
  const AnsiString V = PictureValue(40, 20);
  I->SetEditValue(Variant(WithFieldHeader(V)));
  EXPECT_EQ(I->Picture()->Width(), 40);
  EXPECT_EQ(I->EditValue().AsString(), V);
  // A value set by the program is no user edit; commands from the menu do set Modified, as the
  // menu test shows.
  EXPECT_FALSE(I->Modified());
  // Starts like a JPEG but breaks off. The editor must show nothing and report Null, not hand back
  // the bytes it could not read.
  I->SetEditValue(Variant(AnsiString("\xFF\xD8\xFF truncated jpeg")));
  EXPECT_TRUE(uxIsPictureEmpty(I->Picture()));
  EXPECT_TRUE(VarIsNull(I->EditValue()));
  Form->Repaint();
  Pump();  // painting an empty editor is harmless
}

TEST_F(ImageEditor, EachModePaintsThePictureWhereItBelongs) {
  // Centred, the 40 x 20 picture covers 30 to 70 across and 40 to 60 down, with red up to 50.
  // Stretched, it grows by 96 / 40 = 2.4 to 96 x 48, down to 50 from the top or from 26 to 74 when
  // centred. The points keep clear of these edges.
  const struct {
    const char* Name;
    bool Stretch, Center;
    TPoint Red, Blue, Background;
  } Cases[] = {
      // a 40 x 20 picture in a 100 x 100 editor (client from 2 to 98)
      {"centred", false, true, {35, 50}, {65, 50}, {50, 20}},
      {"top-left", false, false, {5, 5}, {35, 15}, {50, 50}},
      {"stretched", true, false, {20, 10}, {80, 40}, {50, 70}},
      {"stretched and centred", true, true, {20, 50}, {80, 50}, {50, 15}},
  };
  TuxImage* I = NewImage(10, 10);
  // The value is set once. Each row then changes the settings of the same editor, so a switch of
  // mode has to take effect on a picture already loaded.
  I->SetEditValue(Variant(PictureValue(40, 20)));
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    I->Properties()->SetStretch(K.Stretch);
    I->Properties()->SetCenter(K.Center);
    Form->Repaint();
    Pump();
    EXPECT_EQ(PixelAt(I, K.Red.x, K.Red.y), clRed);
    EXPECT_EQ(PixelAt(I, K.Blue.x, K.Blue.y), clBlue);
    EXPECT_EQ(PixelAt(I, K.Background.x, K.Background.y), RGBOf(clWindow));
  }
}

TEST_F(ImageEditor, ReferencePictureOfEachMode) {
  const int W = 90, H = 70, Gap = 6;
  // The fifth mode has no picture and so shows the caption instead.
  const struct {
    bool Stretch, Center;
    bool Picture;
  } Modes[] = {{false, true, true}, {false, false, true}, {true, false, true}, {true, true, true}, {false, true, false}};
  std::vector<TuxImage*> Images;
  int X = Gap;
  for (const auto& M : Modes) {
    TuxImage* I = NewImage(X, Gap, W, H);
    // Keeps the focus, and with it a focus rectangle, out of the reference picture.
    I->SetTabStop(false);
    I->Properties()->SetStretch(M.Stretch);
    I->Properties()->SetCenter(M.Center);
    I->Properties()->SetCaption("(none)");
    if (M.Picture) I->SetEditValue(Variant(PictureValue(60, 24)));
    X += W + Gap;
  }
  // Moves the mouse away from the editors so that none is drawn in its hot state.
  hb->MouseMove(0, 0);
  Form->Repaint();
  Pump();
  const TPoint O = Form->ClientToScreen({0, 0});
  // After five steps of 96 from 6, X is 486 and already includes the right margin; the height
  // counts the gap above and below.
  const TRect Area{O.x, O.y, O.x + X, O.y + H + 2 * Gap};
  EXPECT_TRUE(MatchesReference(Shot(Area), "editors_more/tests/ref", "image_modes", W + Gap, H + 2 * Gap));
}

TEST_F(ImageEditor, ContextMenuEnablesItsItemsByStateAndRunsThem) {
  TuxImage* I = NewImage(10, 10);
  EmptyTheClipboard();
  // The custom item is not in the default set. Adding it gives nine entries: cut, copy, paste,
  // delete, a line, load, save, a line, custom.
  I->Properties()->PopupMenuLayout()->SetMenuItems(uxDefaultPopupMenuItems + TuxPopupMenuItems{pmiCustom});
  I->Properties()->PopupMenuLayout()->SetCustomMenuItemCaption("Mine");
  int Custom = 0;
  struct THit : TObject {
    int* N;
    void Hit(TObject*) { ++*N; }
  } Hit;
  Hit.N = &Custom;
  I->Properties()->OnCustomClick = TNotifyEvent(&Hit, &THit::Hit);
  TPopupMenu* M = I->ImagePopupMenu();
  // Writes the menu as one character for each entry: '-' hidden, '|' separator, 'E' enabled, 'd'
  // disabled. Hidden is asked first, so a separator that is not shown counts as '-'.
  auto Enabled = [&] {
    std::string S;
    for (int K = 0; K < M->Items()->Count(); ++K) {
      TMenuItem* It = M->Items()->Items(K);
      S += !It->Visible() ? '-' : It->IsLine() ? '|' : It->Enabled() ? 'E' : 'd';
    }
    return S;
  };
  // Empty, nothing to paste: only Load and the custom item.
  Script.Answer = 0;
  // The key is queued first because ShowImagePopupMenu does not return until the menu closes.
  // Escape ends it without a choice, and the entries keep the states they were shown with.
  hb->Key(VK_ESCAPE);
  I->ShowImagePopupMenu({5, 5});
  EXPECT_EQ(M->Items()->Items(0)->Caption(), "Cu&t");
  EXPECT_EQ(M->Items()->Items(8)->Caption(), "Mine");
  EXPECT_EQ(Enabled(), "dddd|Ed|E");
  // With a picture: everything but Paste.
  I->SetEditValue(Variant(PictureValue(40, 20)));
  hb->Key(VK_ESCAPE);
  I->ShowImagePopupMenu({5, 5});
  EXPECT_EQ(Enabled(), "EEdE|EE|E");
  // Copy (second item) puts the picture on the clipboard; then Paste is enabled.
  hb->Key(VK_DOWN);
  // The first Down lands on Cut, the second on Copy.
  hb->Key(VK_DOWN);
  hb->Key(VK_RETURN);
  I->ShowImagePopupMenu({5, 5});
  EXPECT_TRUE(ClipboardHasFormat(CF_BITMAP));
  // Opens the menu once more, since the entry states are brought up to date when it is shown.
  hb->Key(VK_ESCAPE);
  I->ShowImagePopupMenu({5, 5});
  EXPECT_EQ(Enabled(), "EEEE|EE|E");
  // Cut empties the editor as a user edit.
  hb->Key(VK_DOWN);
  hb->Key(VK_RETURN);
  I->ShowImagePopupMenu({5, 5});
  EXPECT_TRUE(uxIsPictureEmpty(I->Picture()));
  // Unlike SetEditValue, a command from the menu counts as an edit by the user.
  EXPECT_TRUE(I->Modified());
  // Paste brings it back.
  hb->Key(VK_DOWN);
  // Three steps reach Paste although Cut and Copy are disabled now: the selection stops on
  // disabled entries too.
  hb->Key(VK_DOWN);
  hb->Key(VK_DOWN);
  hb->Key(VK_RETURN);
  I->ShowImagePopupMenu({5, 5});
  EXPECT_EQ(I->Picture()->Width(), 40);
  // The custom item.
  hb->Key(VK_UP);
  hb->Key(VK_RETURN);
  I->ShowImagePopupMenu({5, 5});
  EXPECT_EQ(Custom, 1);
  // Read-only: nothing that modifies.
  I->Properties()->SetReadOnly(true);
  hb->Key(VK_ESCAPE);
  I->ShowImagePopupMenu({5, 5});
  EXPECT_EQ(Enabled(), "dEdd|dE|E");
  // An icon class: no cut, copy or paste.
  I->Properties()->SetReadOnly(false);
  I->Properties()->SetGraphicClass(TIcon::StaticClass());
  // Gives the editor a picture, so that cut and copy are disabled because of the class and not
  // because the editor is empty. Delete and Save stay enabled for the same reason.
  I->Picture()->SetBitmap(TwoColourBitmap(8, 8).get());
  hb->Key(VK_ESCAPE);
  I->ShowImagePopupMenu({5, 5});
  EXPECT_EQ(Enabled(), "dddE|EE|E");
  // Hidden items, and the separators follow them.
  I->Properties()->PopupMenuLayout()->SetMenuItems({pmiCopy});
  hb->Key(VK_ESCAPE);
  I->ShowImagePopupMenu({5, 5});
  // Copy is the only entry left, disabled because the icon class is still set, and both separators
  // have disappeared with their neighbours.
  EXPECT_EQ(Enabled(), "-d-------");
}

TEST_F(ImageEditor, RightClickAndTheMenuKeyOpenTheMenu) {
  TuxImage* I = NewImage(10, 10);
  I->SetEditValue(Variant(PictureValue(40, 20)));
  I->SetFocus();
  Pump();
  // Starts from an empty clipboard, so a bitmap found later can only come from this Copy.
  EmptyTheClipboard();
  // Right click, then Copy from the menu (the menu reads the keys queued after the click).
  const TPoint P = I->ClientToScreen({30, 30});
  hb->MouseMove(P.x, P.y);
  hb->MouseDown(P.x, P.y, HeadlessBackend::Right);
  hb->MouseUp(P.x, P.y, HeadlessBackend::Right);
  hb->Key(VK_DOWN);
  hb->Key(VK_DOWN);
  hb->Key(VK_RETURN);
  Pump();
  EXPECT_TRUE(ClipboardHasFormat(CF_BITMAP));
  // Shift+F10, then Delete.
  for (int K = 0; K < 4; ++K) hb->Key(VK_DOWN);
  // Delete is the fourth entry, reached by the four Downs above. These keys wait in the queue
  // until the menu opens.
  hb->Key(VK_RETURN);
  // Both coordinates are -1 in this message, which is how Windows marks a context menu asked for
  // by the keyboard and not by the mouse.
  I->Perform(WM_CONTEXTMENU, WPARAM(I->Handle()), LPARAM(0xFFFFFFFF));
  Pump();
  EXPECT_TRUE(uxIsPictureEmpty(I->Picture()));
}

TEST_F(ImageEditor, KeyboardCommandsCopyCutAndPaste) {
  TuxImage* I = NewImage(10, 10);
  const AnsiString V = PictureValue(40, 20);
  I->SetEditValue(Variant(V));
  I->SetFocus();
  Pump();
  // The rows build on each other and must stay in this order: the first copy fills the clipboard,
  // each cut empties the editor, and the paste after it needs what the cut left.
  const struct {
    const char* Name;
    std::vector<unsigned> Keys;  // held modifier, then the key
    bool EmptyAfter;
  } Cases[] = {
      {"Ctrl+Insert copies", {VK_CONTROL, VK_INSERT}, false},
      {"Shift+Delete cuts", {VK_SHIFT, VK_DELETE}, true},
      {"Shift+Insert pastes", {VK_SHIFT, VK_INSERT}, false},
      {"Ctrl+X cuts", {VK_CONTROL, 'X'}, true},
      {"Ctrl+V pastes", {VK_CONTROL, 'V'}, false},
  };
  EmptyTheClipboard();
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    // The modifier stays down while the second key is pressed and released, and comes up before
    // the next row.
    hb->KeyDown(K.Keys[0]);
    hb->Key(K.Keys[1]);
    hb->KeyUp(K.Keys[0]);
    Pump();
    EXPECT_TRUE(ClipboardHasFormat(CF_BITMAP));
    EXPECT_EQ(uxIsPictureEmpty(I->Picture()), K.EmptyAfter);
  }
  // After two rounds of cut and paste the value still equals the first one byte for byte.
  EXPECT_EQ(I->EditValue().AsString(), V);
}

TEST_F(ImageEditor, LoadAndSaveGoThroughThePictureDialogs) {
  TuxImage* I = NewImage(10, 10);
  // Count and last reason are kept apart: two results in a row have the same reason, so the reason
  // alone would not show that the event came again.
  int Closes = 0, LastReason = 0;
  struct TClose : TObject {
    int *N, *R;
    void Closed(TObject*, int Reason) { ++*N; *R = Reason; }
  } Close;
  Close.N = &Closes;
  Close.R = &LastReason;
  I->Properties()->OnClosePopup = TuxEditClosePopupEvent(&Close, &TClose::Closed);
  // Save is not offered without a picture.
  I->RunCommand(5);
  EXPECT_EQ(Script.Calls, 0);
  I->SetEditValue(Variant(PictureValue(40, 20)));
  const std::string File = (Dir / "saved.bmp").string();
  Script.FileName = File;
  I->RunCommand(5);
  EXPECT_TRUE(Script.WasSave);
  EXPECT_EQ(Script.DefaultExt, "bmp");
  EXPECT_NE(Script.Filter.find("*.bmp"), AnsiString::npos);
  // The later loads read this file, so the test cannot go on without it.
  ASSERT_TRUE(std::filesystem::exists(File));
  // Cancelled: nothing changes, the close reason is 3.
  I->Clear();
  Script.Answer = 0;
  I->RunCommand(4);
  EXPECT_TRUE(uxIsPictureEmpty(I->Picture()));
  EXPECT_EQ(LastReason, 3);
  // Refused by OnEditing: the picture stays, the reason is 3.
  Script.Answer = 1;
  bool Allow = false;
  // Lets the test refuse or allow the edit through Allow, which the handler reads afresh on each
  // call.
  struct TEditing : TObject {
    bool* A;
    void Editing(TObject*, bool& Can) { Can = *A; }
  } Editing;
  Editing.A = &Allow;
  I->OnEditing = TuxEditEditingEvent(&Editing, &TEditing::Editing);
  I->RunCommand(4);
  EXPECT_TRUE(uxIsPictureEmpty(I->Picture()));
  EXPECT_EQ(LastReason, 3);
  // Confirmed: the file's picture, reason 4, a user edit.
  Allow = true;
  // A filter set on the properties replaces the one derived from the graphic class.
  I->Properties()->SetCustomFilter("Mine|*.bmp");
  I->RunCommand(4);
  EXPECT_FALSE(Script.WasSave);
  EXPECT_EQ(Script.Filter, "Mine|*.bmp");
  EXPECT_EQ(I->Picture()->Width(), 40);
  EXPECT_EQ(LastReason, 4);
  EXPECT_TRUE(I->Modified());
  // The three loads count: cancelled, refused and confirmed. Neither the skipped nor the finished
  // save raised the event.
  EXPECT_EQ(Closes, 3);
  // A damaged file raises a clear error and the picture stays as it was.
  const std::string Broken = (Dir / "broken.bmp").string();
  {
    // The braces close the stream, so the file is completely written before the editor opens it.
    std::ofstream Out(Broken, std::ios::binary);
    Out << "BM this is no bitmap";
  }
  Script.FileName = Broken;
  const Variant Before = I->EditValue();
  EXPECT_ANY_THROW(I->RunCommand(4));
  EXPECT_EQ(I->EditValue().AsString(), Before.AsString());
  // The error passes through RunCommand, and still both state flags have to be reset. Left set,
  // they would make the editor look busy after the failure.
  EXPECT_FALSE(I->DialogShowing());
  EXPECT_FALSE(I->UserAction());
}

TEST_F(ImageEditor, SettingsTravelThroughAWindowDescription) {
  TuxImage* I = NewImage(10, 10);
  I->SetName("Image1");
  // Settings at their default value must not appear in the text at all.
  const AnsiString Defaults = WriteComponentToText(Form);
  for (const char* Name : {"Stretch", "Center", "GraphicClassName", "IsGraphicClassNameEmpty", "ShowFocusRect"})
    EXPECT_EQ(Defaults.find(Name), AnsiString::npos) << Name << "\n" << Defaults;
  I->Properties()->SetStretch(true);
  I->Properties()->SetCenter(false);
  I->Properties()->SetCaption("no picture");
  // A class name missing from the text means the default TBitmap, so "no class" cannot be told by
  // leaving the name out. The extra IsGraphicClassNameEmpty entry carries it.
  I->Properties()->SetGraphicClassName("");
  I->Properties()->SetShowFocusRect(false);
  I->Properties()->SetGraphicTransparency(gtOpaque);
  I->Properties()->PopupMenuLayout()->SetMenuItems({pmiCopy, pmiCustom});
  I->Properties()->PopupMenuLayout()->SetCustomMenuItemCaption("Mine");
  I->Picture()->SetBitmap(TwoColourBitmap(12, 6).get());
  const AnsiString Text = WriteComponentToText(Form);
  EXPECT_NE(Text.find("IsGraphicClassNameEmpty = True"), AnsiString::npos) << Text;
  // The text is read into a new form, so what is found there comes from the text and not from the
  // old editor. Form has to point to the new one, as the fixture goes on using it.
  delete Form;
  Form = NewObject<TForm>(Application, 0);
  ReadComponentFromText(Text, Form);
  auto* Copy = dynamic_cast<TuxImage*>(Form->FindComponent("Image1"));
  ASSERT_NE(Copy, nullptr) << Text;
  TuxImageProperties* P = Copy->Properties();
  EXPECT_TRUE(P->Stretch());
  EXPECT_FALSE(P->Center());
  EXPECT_EQ(P->Caption(), "no picture");
  EXPECT_EQ(P->GraphicClass(), nullptr);
  EXPECT_FALSE(P->ShowFocusRect());
  EXPECT_EQ(P->GraphicTransparency(), gtOpaque);
  EXPECT_EQ(P->PopupMenuLayout()->MenuItems(), (TuxPopupMenuItems{pmiCopy, pmiCustom}));
  EXPECT_EQ(P->PopupMenuLayout()->CustomMenuItemCaption(), "Mine");
  EXPECT_EQ(Copy->Picture()->Width(), 12);
}

TEST_F(ImageEditor, RegisteredUnderItsName) {
  EXPECT_EQ(uxGetEditPropertiesRegistry()->FindByClassName("TuxImageProperties"), TuxImageProperties::StaticClass());
}

TEST_F(ImageEditor, TransparentPictureIsDrawnThroughTheKeptCacheBitmap) {
  TuxImage* I = NewImage(10, 10);
  I->Properties()->SetGraphicTransparency(gtTransparent);
  // The bottom-left pixel (red) is the transparent colour.
  I->SetEditValue(Variant(PictureValue(40, 20)));
  // Must hold first, or the pixel checks below would say nothing about transparency.
  ASSERT_TRUE(I->Picture()->Graphic()->Transparent());
  Form->Repaint();
  Pump();
  // The point is in the red half of the centred picture, which lets the window colour through.
  EXPECT_EQ(PixelAt(I, 35, 50), RGBOf(clWindow));
  EXPECT_EQ(PixelAt(I, 65, 50), clBlue);
  auto* VI = static_cast<TuxImageViewInfo*>(I->GetViewInfo());
  TBitmap* Cache = VI->CacheBitmap();
  ASSERT_NE(Cache, nullptr);
  I->Properties()->SetStretch(true);
  Form->Repaint();
  Pump();
  // The same pointer after the picture has grown to 96 x 48 shows that the bitmap was kept. The
  // view info owns it, so the test does not free it.
  EXPECT_EQ(VI->CacheBitmap(), Cache);  // resized, not made anew
  EXPECT_EQ(PixelAt(I, 80, 30), clBlue);
  EXPECT_EQ(PixelAt(I, 20, 30), RGBOf(clWindow));
}

TEST_F(ImageEditor, CellPaintsThePictureOrTheCaption) {
  TuxImage* Host = NewImage(10, 10);
  TuxImageProperties& P = *Host->Properties();
  P.SetCaption("(none)");
  // Every value that gives no picture must fall back to the caption, whether it is empty, Null or
  // damaged.
  const struct {
    const char* Name;
    Variant Value;
    bool Picture;
  } Cases[] = {
      {"a picture", Variant(PictureValue(40, 20)), true},
      {"an empty string", Variant(AnsiString()), false},
      {"Null", Null(), false},
      {"damaged bytes", Variant(AnsiString("BM\x10\x00garbage", 11)), false},
  };
  TBitmap Cell;
  Cell.SetSize(80, 40);
  TuxCanvas Canvas(Cell.Canvas());
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    // Builds view data and view info by hand, as for a cell painted without an editor window:
    // calculate the layout, turn the value into what is drawn, then paint.
    std::unique_ptr<TuxCustomEditViewData> D(P.CreateViewData(Host->GetActiveEditStyle(), true));
    std::unique_ptr<TuxCustomEditViewInfo> VI(P.GetViewInfoClass()());
    // The mouse position of -1, -1 is outside the cell, so no part of it is hot.
    D->Calculate(&Canvas, TRect{0, 0, 80, 40}, TPoint{-1, -1}, 0, TShiftState(), VI.get(), false);
    D->EditValueToDrawValue(&Canvas, K.Value, VI.get());
    // The two flags must differ: a cell showing the caption asks for a repaint when its state
    // changes, one showing a picture does not.
    EXPECT_TRUE(VI->NeedsRepaintOnStateChange() != K.Picture);
    // Lime counts neither as red nor as dark, so pixels that are not painted over do not disturb
    // the counts.
    Cell.Canvas()->Brush()->SetColor(clLime);
    Cell.Canvas()->FillRect(TRect{0, 0, 80, 40});
    VI->Paint(&Canvas);
    int Red = 0, Dark = 0;
    for (int Y = 0; Y < 40; ++Y)
      for (int X = 0; X < 80; ++X) {
        const TColor C = Cell.Canvas()->Pixels(X, Y);
        Red += C == clRed;
        // Dark means that all three channels are below 0x80. Pure red and pure blue each have one
        // channel at 0xFF, so the picture adds nothing here and text is what gets counted.
        Dark += (C & 0xFF) < 0x80 && ((C >> 8) & 0xFF) < 0x80 && ((C >> 16) & 0xFF) < 0x80;
      }
    EXPECT_EQ(Red > 0, K.Picture);
    EXPECT_EQ(Dark > 0, !K.Picture);  // the caption's text
  }
}

// ---- JPEG pictures ----

namespace {
// Makes a value in the compressed form: assigning the bitmap converts it to JPEG, and saving the
// picture gives the JPEG bytes.
AnsiString JpegValue(int W, int H) {
  TJPEGImage J;
  J.Assign(TwoColourBitmap(W, H).get());
  TPicture P;
  P.SetGraphic(&J);
  return SavePictureToValue(&P);
}
}  // namespace

TEST(ImageValue, JpegClassKeepsTheJpegBytesAsTheValue) {
  EXPECT_EQ(FindGraphicClass("tjpegimage"), TJPEGImage::StaticClass());
  const std::vector<TClass> Want{TBitmap::StaticClass(), TIcon::StaticClass(), TJPEGImage::StaticClass()};
  // Checks the order as well as the contents of the list of graphic classes.
  EXPECT_EQ(uxGraphicClassList(), Want);
  TuxImageProperties Props(nullptr);
  Props.AfterConstruction();
  Props.SetGraphicClassName("tjpegimage");
  EXPECT_EQ(Props.GraphicClass(), TJPEGImage::StaticClass());

  const AnsiString Bare = JpegValue(24, 12);
  ASSERT_GT(Bare.size(), 2u);
  // FF D8 is the marker that each JPEG stream starts with.
  EXPECT_EQ(Bare.substr(0, 2), AnsiString("\xFF\xD8"));
  for (const AnsiString& Value : {Bare, WithFieldHeader(Bare)}) {
    TPicture P;
    LoadPictureFromValue(&P, TJPEGImage::StaticClass(), Variant(Value));
    ASSERT_NE(dynamic_cast<TJPEGImage*>(P.Graphic()), nullptr);
    EXPECT_EQ(P.Width(), 24);
    EXPECT_EQ(P.Height(), 12);
    // Identical bytes show that the picture is not compressed again on saving, which would cost
    // quality on each round.
    EXPECT_EQ(SavePictureToValue(&P), Bare);
  }
  // A damaged JPEG value shows nothing; a JPEG value read as a bitmap class too.
  TPicture P;
  P.SetBitmap(TwoColourBitmap(4, 4).get());
  LoadPictureFromValue(&P, TJPEGImage::StaticClass(), Variant(Bare.substr(0, 30)));
  EXPECT_TRUE(uxIsPictureEmpty(&P));
  // Here the bytes are a sound bitmap and the class is JPEG. The class given decides, so the
  // result is empty.
  LoadPictureFromValue(&P, TJPEGImage::StaticClass(), Variant(PictureValue(8, 8)));
  EXPECT_TRUE(uxIsPictureEmpty(&P));
}

TEST_F(ImageEditor, JpegClassPastesCompressedAndLoadsJpegFiles) {
  TuxImage* I = NewImage(10, 10);
  I->Properties()->SetGraphicClass(TJPEGImage::StaticClass());
  EmptyTheClipboard();
  // With nothing on the clipboard pasting is not offered. The later check is then due to the
  // copied picture.
  EXPECT_FALSE(I->CanPasteFromClipboard());
  {
    TPicture Source;
    Source.SetBitmap(TwoColourBitmap(30, 10).get());
    // Source is gone when the block ends, so the paste has to work from the clipboard alone.
    CopyPictureToClipboard(&Source);
  }
  ASSERT_TRUE(I->CanPasteFromClipboard());
  I->PasteFromClipboard();
  // The clipboard holds a bitmap, but the editor's class decides what it becomes, so the pasted
  // picture is a JPEG.
  ASSERT_NE(dynamic_cast<TJPEGImage*>(I->Picture()->Graphic()), nullptr);
  EXPECT_EQ(I->Picture()->Width(), 30);
  const AnsiString Pasted = I->EditValue().AsString();
  EXPECT_EQ(Pasted.substr(0, 2), AnsiString("\xFF\xD8"));
  // The value comes back to the same picture.
  I->SetEditValue(Variant(Pasted));
  EXPECT_EQ(I->EditValue().AsString(), Pasted);

  // Save offers the JPEG filter and extension; the file is the value's bytes.
  const std::string File = (Dir / "saved.jpg").string();
  Script.FileName = File;
  Script.Answer = 1;
  I->RunCommand(5);
  EXPECT_EQ(Script.DefaultExt, "jpeg");
  EXPECT_NE(Script.Filter.find("JPEG Image File"), AnsiString::npos);
  EXPECT_EQ(Script.Filter.find("*.bmp"), AnsiString::npos);
  ASSERT_TRUE(std::filesystem::exists(File));
  // The same size as the value: the file is written without a field header.
  EXPECT_EQ(std::filesystem::file_size(File), Pasted.size());

  // Loading a JPEG file takes its bytes unchanged.
  I->Clear();
  // Loads the file just saved, as the script still has its name and the answer 1.
  I->RunCommand(4);
  EXPECT_EQ(I->EditValue().AsString(), Pasted);

  // A damaged JPEG file raises a clear error and the editor keeps its value.
  const std::string Broken = (Dir / "broken.jpg").string();
  {
    std::ofstream Out(Broken, std::ios::binary);
    // Keeps the first 24 bytes, so the file begins like a JPEG and the failure comes only while it
    // is read.
    Out << Pasted.substr(0, 24);
  }
  Script.FileName = Broken;
  EXPECT_THROW(I->RunCommand(4), Exception);
  EXPECT_EQ(I->EditValue().AsString(), Pasted);
  EXPECT_FALSE(I->DialogShowing());
}

namespace {
// The menu images are made at start-up from the program's bitmaps.
class ImageEditorMenuImages : public ImageEditor {
 protected:
  void SetUp() override {
    // Has to come before the base SetUp, which calls InitEditorsMore: the bitmaps must be there
    // when the menu images are made from them.
    InitResources();
    ImageEditor::SetUp();
  }
};
}  // namespace

TEST_F(ImageEditorMenuImages, ContextMenuShowsTheSharedMenuImages) {
  TCustomImageList* L = uxImageMenuImages();
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(L->Count(), 6);
  EXPECT_EQ(L->Width(), 16);
  EXPECT_EQ(L->Height(), 16);
  // The list's first image is the cut glyph from the resources: every pixel
  // but those of the mask colour (the bottom-left one) is kept.
  TBitmap Cut, First;
  Cut.LoadFromResourceName("UXMENUIMAGE_CUT");
  L->GetBitmap(0, &First);
  ASSERT_EQ(First.Width(), 16);
  // The list holds 16 x 16 images, so row 15 is the bottom one. Pixels in this colour are
  // transparent and are left out of the comparison.
  const TColor Mask = Cut.Canvas()->Pixels(0, 15);
  int Drawn = 0, Same = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (Cut.Canvas()->Pixels(x, y) != Mask) {
        ++Drawn;
        Same += Cut.Canvas()->Pixels(x, y) == First.Canvas()->Pixels(x, y);
      }
  // Without a lower bound a glyph made of nothing but the mask colour would pass the next check
  // with 0 equal to 0.
  EXPECT_GT(Drawn, 10);
  EXPECT_EQ(Same, Drawn);

  TuxImage* I = NewImage(10, 10);
  TPopupMenu* M = I->ImagePopupMenu();
  EXPECT_EQ(M->Images(), L);
  // The image index of each menu entry. The two -1 are the separators and are skipped; the custom
  // entry has 6, one past the six shared images 0 to 5.
  const int Want[] = {0, 1, 2, 3, -1, 4, 5, -1, 6};
  ASSERT_EQ(M->Items()->Count(), 9);
  for (int K = 0; K < 9; ++K)
    if (Want[K] >= 0) { EXPECT_EQ(M->Items()->Items(K)->ImageIndex(), Want[K]) << K; }
}

TEST_F(ImageEditor, JpegPictureTravelsThroughAWindowDescription) {
  TuxImage* I = NewImage(10, 10);
  I->SetName("Image1");
  I->Properties()->SetGraphicClassName("TJPEGImage");
  const AnsiString Value = JpegValue(20, 10);
  I->SetEditValue(Variant(Value));
  ASSERT_NE(dynamic_cast<TJPEGImage*>(I->Picture()->Graphic()), nullptr);
  const AnsiString Text = WriteComponentToText(Form);
  EXPECT_NE(Text.find("GraphicClassName = 'TJPEGImage'"), AnsiString::npos) << Text;
  delete Form;
  Form = NewObject<TForm>(Application, 0);
  ReadComponentFromText(Text, Form);
  auto* Copy = dynamic_cast<TuxImage*>(Form->FindComponent("Image1"));
  ASSERT_NE(Copy, nullptr) << Text;
  EXPECT_EQ(Copy->Properties()->GraphicClass(), TJPEGImage::StaticClass());
  ASSERT_NE(dynamic_cast<TJPEGImage*>(Copy->Picture()->Graphic()), nullptr);
  // The bytes are the same after the trip through the text, so the JPEG is stored as it is and not
  // converted.
  EXPECT_EQ(Copy->EditValue().AsString(), Value);
}

// ---- pictures larger than the editor ----

namespace {

// A W x H picture in four quadrants (red, blue / lime, yellow) with a black
// grid every 20 pixels and a white disc in the middle, so that any scrolled
// part of it can be told apart.
AnsiString QuadrantPictureValue(int W, int H) {
  // Paints the quarters first, then the grid, then the disc, so the disc hides the grid lines in
  // the middle. On a picture less than 60 pixels wide or high the edges cut the disc off.
  TBitmap B;
  B.SetSize(W, H);
  TCanvas* C = B.Canvas();
  const struct {
    TRect R;
    TColor Colour;
  } Quarters[] = {{{0, 0, W / 2, H / 2}, clRed},
                  {{W / 2, 0, W, H / 2}, clBlue},
                  {{0, H / 2, W / 2, H}, clLime},
                  {{W / 2, H / 2, W, H}, clYellow}};
  for (const auto& Q : Quarters) {
    C->Brush()->SetColor(Q.Colour);
    C->FillRect(Q.R);
  }
  C->Pen()->SetColor(clBlack);
  for (int X = 20; X < W; X += 20) {
    C->MoveTo(X, 0);
    C->LineTo(X, H);
  }
  for (int Y = 20; Y < H; Y += 20) {
    C->MoveTo(0, Y);
    C->LineTo(W, Y);
  }
  C->Brush()->SetColor(clWhite);
  C->Ellipse(W / 2 - 30, H / 2 - 30, W / 2 + 30, H / 2 + 30);
  TPicture P;
  P.SetBitmap(&B);
  return SavePictureToValue(&P);
}

// What a test expects of one scroll bar. Maximum and page count only while the bar is visible, so
// a hidden one equals any other hidden one.
struct TBarState {
  bool Visible;
  int Max, Page;
  bool operator==(const TBarState& O) const {
    return Visible == O.Visible && (!Visible || (Max == O.Max && Page == O.Page));
  }
};
// Lets a failed comparison print readable states in place of raw bytes.
std::ostream& operator<<(std::ostream& Out, const TBarState& B) {
  if (!B.Visible) return Out << "hidden";
  return Out << "0.." << B.Max << " page " << B.Page;
}

TBarState BarState(TuxCustomImage* I, TScrollBarKind Kind) {
  TuxControlScrollBar* Bar = Kind == sbHorizontal ? I->HScrollBar() : I->VScrollBar();
  const bool Visible = Kind == sbHorizontal ? I->IsHScrollBarVisible() : I->IsVScrollBarVisible();
  // A scroll bar that does not exist yet counts as hidden.
  if (!Bar) return TBarState{false, 0, 0};
  return TBarState{Visible, Bar->Max(), Bar->PageSize()};
}

}  // namespace

TEST_F(ImageEditor, ScrollBarsCoverWhatTheClientAreaCannotShow) {
  // A 100 x 100 editor has a 96 x 96 client area inside its border; a
  // scroll bar takes S of it.
  const int S = GetSystemMetrics(SM_CXVSCROLL);
  // The table uses one S for both bars, so their thickness has to be the same.
  ASSERT_EQ(GetSystemMetrics(SM_CYHSCROLL), S);
  const TBarState No{false, 0, 0};
  // The maximum is the picture's size less one, 299 for 300, and the page is the client size left
  // over. One bar can bring on the other: 97 x 96 is a pixel too wide, the horizontal bar leaves
  // 96 - S in height, and then the vertical bar is needed as well.
  const struct {
    const char* Name;
    int W, H;  // 0 x 0: no picture
    bool Center, Stretch, AutoSize;
    TBarState Horz, Vert;
  } Cases[] = {
      {"larger both ways", 300, 200, false, false, false, {true, 299, 96 - S}, {true, 199, 96 - S}},
      {"wider only, still fits in height under the bar", 300, 50, false, false, false, {true, 299, 96}, No},
      {"taller only", 50, 300, false, false, false, No, {true, 299, 96}},
      {"taller, and the bar leaves too little width", 90, 300, false, false, false,
       {true, 89, 96 - S}, {true, 299, 96 - S}},
      {"exactly the client area", 96, 96, false, false, false, No, No},
      {"one pixel wider", 97, 96, false, false, false, {true, 96, 96 - S}, {true, 95, 96 - S}},
      {"smaller", 40, 20, false, false, false, No, No},
      {"centred shows the middle, no bars", 300, 200, true, false, false, No, No},
      {"stretched", 300, 200, false, true, false, No, No},
      {"stretched and centred", 300, 200, true, true, false, No, No},
      {"sized to the picture (its height)", 300, 200, false, false, true, No, No},
      {"no picture", 0, 0, false, false, false, No, No},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    // A new editor for each row, deleted at the end of it, so no offset or size from the row
    // before has an effect.
    TuxImage* I = NewImage(10, 10);
    I->Properties()->SetCenter(K.Center);
    I->Properties()->SetStretch(K.Stretch);
    if (K.AutoSize) I->SetAutoSize(true);
    I->SetEditValue(K.W ? Variant(QuadrantPictureValue(K.W, K.H)) : Null());
    Pump();
    // The picture's height and two pixels of border at the top and bottom.
    if (K.AutoSize) { EXPECT_EQ(I->Height(), K.H + 4); }
    EXPECT_EQ(BarState(I, sbHorizontal), K.Horz);
    EXPECT_EQ(BarState(I, sbVertical), K.Vert);
    // The client area leaves room for the visible bars, which lie inside the border.
    const TRect C = I->GetViewInfo()->ClientRect;
    EXPECT_EQ(C, (TRect{2, 2, I->Width() - 2 - (K.Vert.Visible ? S : 0), I->Height() - 2 - (K.Horz.Visible ? S : 0)}));
    // The horizontal bar ends where the client area ends, so the corner below the vertical bar
    // belongs to neither.
    if (K.Horz.Visible) { EXPECT_EQ(I->HScrollBar()->BoundsRect(), (TRect{2, C.bottom, C.right, C.bottom + S})); }
    if (K.Vert.Visible) { EXPECT_EQ(I->VScrollBar()->BoundsRect(), (TRect{C.right, 2, C.right + S, C.bottom})); }
    delete I;
  }
}

TEST_F(ImageEditor, ScrollRequestsMoveTheDrawnPicture) {
  const int S = GetSystemMetrics(SM_CXVSCROLL);
  const int Page = 96 - S;  // both bars show
  TuxImage* I = NewImage(10, 10);
  I->Properties()->SetCenter(false);
  I->SetEditValue(Variant(QuadrantPictureValue(300, 200)));
  Pump();
  ASSERT_TRUE(I->IsHScrollBarVisible());
  ASSERT_TRUE(I->IsVScrollBarVisible());
  auto* VI = static_cast<TuxImageViewInfo*>(I->GetViewInfo());
  // The steps share one editor and start from the position the step before left. The line steps
  // ignore Requested and move by 8. The highest position is the picture's size less the page: with
  // S at 17 the page is 79, so a track to 290 stops at 221.
  const struct {
    const char* Name;
    TScrollBarKind Kind;
    TScrollCode Code;
    int Requested;  // the position the bar asks for (track, page, ends)
    int Want;
  } Steps[] = {
      {"line down moves 8", sbHorizontal, scLineDown, 0, 8},
      {"line down again", sbHorizontal, scLineDown, 0, 16},
      {"line up", sbHorizontal, scLineUp, 0, 8},
      {"line up stops at 0", sbHorizontal, scLineUp, 0, 0},
      {"line up at 0 stays", sbHorizontal, scLineUp, 0, 0},
      {"track", sbHorizontal, scTrack, 137, 137},
      {"track past the end keeps the page in the picture", sbHorizontal, scTrack, 290, 300 - Page},
      {"line down at the end stays", sbHorizontal, scLineDown, 0, 300 - Page},
      {"page up", sbHorizontal, scPageUp, 300 - 2 * Page, 300 - 2 * Page},
      {"to the top", sbHorizontal, scTop, 0, 0},
      {"vertical line down", sbVertical, scLineDown, 0, 8},
      {"vertical to the bottom", sbVertical, scBottom, 199, 200 - Page},
      {"vertical track below 0", sbVertical, scTrack, -5, 0},
      {"vertical page down", sbVertical, scPageDown, Page, Page},
  };
  for (const auto& K : Steps) {
    SCOPED_TRACE(K.Name);
    int Pos = K.Requested;
    I->Scroll(K.Kind, K.Code, Pos);
    // Scroll takes the position by reference and writes the one it settled on back into it, so the
    // caller's bar follows the limit.
    EXPECT_EQ(Pos, K.Want);
    TuxControlScrollBar* Bar = K.Kind == sbHorizontal ? I->HScrollBar() : I->VScrollBar();
    EXPECT_EQ(Bar->Position(), K.Want);
    EXPECT_EQ(K.Kind == sbHorizontal ? VI->TopLeftX : VI->TopLeftY, K.Want);
  }

  // Drawn: the picture's point (X, Y) shows at client point (2 + X - 100, 2 + Y - 60).
  int X = 100, Y = 60;
  I->Scroll(sbHorizontal, scTrack, X);
  I->Scroll(sbVertical, scTrack, Y);
  Form->Repaint();
  Pump();
  // The points keep off the grid, which runs at multiples of 20, apart from x = 120, which has to
  // be black. The white one is the centre of the disc at 150, 100, and the blue and yellow ones
  // are more than 30 pixels from it.
  const struct {
    int PX, PY;
    TColor Want;
  } Points[] = {{105, 65, clRed},      {175, 65, clBlue},  {105, 125, clLime},
                {175, 125, clYellow}, {150, 100, clWhite}, {120, 65, clBlack}};
  for (const auto& P : Points) EXPECT_EQ(PixelAt(I, 2 + P.PX - 100, 2 + P.PY - 60), P.Want) << P.PX << "," << P.PY;

  // A new picture starts at the top-left again.
  I->SetEditValue(Variant(QuadrantPictureValue(300, 200)));
  Pump();
  // The offsets belong to the picture: a new value sets them back to 0, even at the same size.
  EXPECT_EQ(I->HScrollBar()->Position(), 0);
  EXPECT_EQ(I->VScrollBar()->Position(), 0);
  EXPECT_EQ(VI->TopLeftX, 0);
  EXPECT_EQ(VI->TopLeftY, 0);
}

TEST_F(ImageEditor, ScrolledViewFollowsTheEditorsSizeAndSettings) {
  const int S = GetSystemMetrics(SM_CXVSCROLL);
  hb->MouseMove(0, 0);  // away from the editor: its normal style applies
  TuxImage* I = NewImage(10, 10);
  I->Properties()->SetCenter(false);
  I->SetEditValue(Variant(QuadrantPictureValue(300, 200)));
  Pump();
  auto* VI = static_cast<TuxImageViewInfo*>(I->GetViewInfo());
  // Both requests are past the end, so the view stops at the last full page.
  int X = 300, Y = 200;
  I->Scroll(sbHorizontal, scTrack, X);
  I->Scroll(sbVertical, scTrack, Y);
  ASSERT_EQ(VI->TopLeftX, 300 - (96 - S));

  // Wider: the last page of the picture stays filled.
  I->SetWidth(250);
  Pump();
  // The editor's width of 250 leaves 246 - S, so the highest offset falls to 54 + S. Keeping the
  // old one would show an empty strip to the right of the picture.
  EXPECT_EQ(I->HScrollBar()->Position(), 300 - (246 - S));
  EXPECT_EQ(VI->TopLeftX, 300 - (246 - S));
  EXPECT_EQ(BarState(I, sbHorizontal), (TBarState{true, 299, 246 - S}));

  // Tall enough for the whole height: the vertical bar goes, its offset with it.
  I->SetHeight(230);
  Pump();
  // The height of 230 leaves 226 less the horizontal bar, enough for the 200 rows. With the
  // vertical bar gone the page is the full 246.
  EXPECT_FALSE(I->IsVScrollBarVisible());
  EXPECT_EQ(VI->TopLeftY, 0);
  EXPECT_EQ(BarState(I, sbHorizontal), (TBarState{true, 299, 246}));

  // Centring the picture drops both bars and offsets.
  I->Properties()->SetCenter(true);
  Pump();
  EXPECT_FALSE(I->IsHScrollBarVisible());
  EXPECT_EQ(VI->TopLeftX, 0);
  EXPECT_EQ(I->GetViewInfo()->ClientRect, (TRect{2, 2, 248, 228}));
  I->Properties()->SetCenter(false);
  Pump();
  EXPECT_TRUE(I->IsHScrollBarVisible());
  // The bar comes back, but the earlier offset does not.
  EXPECT_EQ(I->HScrollBar()->Position(), 0);

  // Sized to the picture: no bars; back to a fixed size (the picture's
  // height, too narrow): the horizontal bar, and under it the vertical one.
  I->SetAutoSize(true);
  Pump();
  EXPECT_FALSE(I->IsHScrollBarVisible());
  EXPECT_EQ(I->Height(), 204);
  I->SetAutoSize(false);
  Pump();
  // At 204 high the inside is exactly the picture's 200 rows, but the horizontal bar takes S of
  // them, and that brings on the vertical bar.
  EXPECT_EQ(BarState(I, sbHorizontal), (TBarState{true, 299, 246 - S}));
  EXPECT_EQ(BarState(I, sbVertical), (TBarState{true, 199, 200 - S}));

  // A border-less style gives the client area its border's width.
  I->GetStyle()->SetBorderStyle(ebsNone);
  I->GetStyle()->SetTransparentBorder(false);
  Pump();
  EXPECT_EQ(I->GetViewInfo()->ClientRect, (TRect{0, 0, 250 - S, 204 - S}));
  EXPECT_EQ(BarState(I, sbHorizontal), (TBarState{true, 299, 250 - S}));
  EXPECT_EQ(BarState(I, sbVertical), (TBarState{true, 199, 204 - S}));

  // Clearing the picture hides the bars.
  I->SetEditValue(Null());
  Pump();
  EXPECT_FALSE(I->IsHScrollBarVisible());
  EXPECT_FALSE(I->IsVScrollBarVisible());
}

TEST_F(ImageEditor, MouseScrollsTheBarsAndTheWheelScrollsDown) {
  TuxImage* I = NewImage(10, 10);
  I->Properties()->SetCenter(false);
  I->SetEditValue(Variant(QuadrantPictureValue(300, 200)));
  I->SetFocus();
  Pump();
  auto* VI = static_cast<TuxImageViewInfo*>(I->GetViewInfo());
  // A click on the vertical bar's lower arrow scrolls one line.
  TuxControlScrollBar* V = I->VScrollBar();
  // Three pixels above the lower end is inside the arrow button.
  const TPoint Arrow = V->ClientToScreen({V->Width() / 2, V->Height() - 3});
  hb->Click(Arrow.x, Arrow.y);
  Pump();
  EXPECT_EQ(V->Position(), 8);
  EXPECT_EQ(VI->TopLeftY, 8);
  // A wheel notch towards the user scrolls down by the wheel's line count.
  UINT Lines = 3;
  SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &Lines, 0);
  const TPoint Middle = I->ClientToScreen({40, 40});
  // One notch is 120, and a negative value means towards the user.
  hb->Wheel(Middle.x, Middle.y, -120);
  Pump();
  // The click's 8 pixels and 8 for each line: with three lines this makes 32.
  EXPECT_EQ(V->Position(), 8 + 8 * int(Lines));
  EXPECT_EQ(VI->TopLeftY, 8 + 8 * int(Lines));
  EXPECT_EQ(I->HScrollBar()->Position(), 0);
}

TEST_F(ImageEditor, ReferencePictureOfAScrolledLargePicture) {
  const int Gap = 6;
  const AnsiString Large = QuadrantPictureValue(400, 300);
  // No editor comes up under the mouse (and hot, with the highlight frame).
  hb->MouseMove(0, 0);
  Pump();
  // both bars, scrolled towards the disc in the middle; only the horizontal
  // bar, scrolled to the right end; and the same picture centred for comparison
  TuxImage* Both = NewImage(Gap, Gap, 160, 120);
  // At 90 rows the picture fits into the 116 of the client area even under the horizontal bar, so
  // no vertical bar shows up.
  TuxImage* Strip = NewImage(160 + 2 * Gap, Gap, 160, 120);
  TuxImage* Centred = NewImage(320 + 3 * Gap, Gap, 160, 120);
  for (TuxImage* I : {Both, Strip, Centred}) {
    I->SetTabStop(false);
    I->Properties()->SetCenter(I == Centred);
  }
  Both->SetEditValue(Variant(Large));
  Strip->SetEditValue(Variant(QuadrantPictureValue(400, 90)));
  Centred->SetEditValue(Variant(Large));
  Pump();
  int X = 150, Y = 110;
  Both->Scroll(sbHorizontal, scTrack, X);
  Both->Scroll(sbVertical, scTrack, Y);
  // Past the end on purpose; Scroll cuts it to the last page, which is the right end of the
  // picture.
  X = 400;
  Strip->Scroll(sbHorizontal, scTrack, X);
  Form->Repaint();
  Pump();
  const TPoint O = Form->ClientToScreen({0, 0});
  const TRect Area{O.x, O.y, O.x + 480 + 4 * Gap, O.y + 120 + 2 * Gap};
  EXPECT_TRUE(MatchesReference(Shot(Area), "editors_more/tests/ref", "image_scrolled", 160 + Gap, 120 + 2 * Gap));
}

// ---- events and control settings in a window description ----

namespace {

// A form whose handlers write their names to Log, so a test can see which events were connected
// again after reading and in what order they ran.
class TImageForm : public TForm {
  PV_CLASS(TImageForm, TForm)
 public:
  explicit TImageForm(TComponent* AOwner) : TForm(AOwner, 0) {}
  std::vector<std::string> Log;
  void Image1PropertiesAssignPicture(TObject*, TPicture*) { Log.push_back("assign"); }
  void Image1PropertiesCustomClick(TObject*) { Log.push_back("custom"); }
  // Changes the class as well, so the test can tell that the event's answer is used and not just
  // that it was called.
  void Image1PropertiesGetGraphicClass(TObject*, int, bool, TClass& C) {
    Log.push_back("properties class");
    C = TJPEGImage::StaticClass();
  }
  void Image1GetGraphicClass(TObject*, bool, TClass&) { Log.push_back("editor class"); }
  void Image1MouseEnter(TObject*, TControl*) { Log.push_back("enter"); }
};

void RegisterImageForm() {
  // The registration holds for the whole process, so a second call must not repeat it.
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterClass(TImageForm::StaticClass());
  // The window description stores an event as its handler's name. These strings are what the
  // reader looks up, so they must match the names in the text exactly.
  RegisterHandlers<TImageForm>([](THandlerBuilder<TImageForm>& h) {
    h.Handler("Image1PropertiesAssignPicture", &TImageForm::Image1PropertiesAssignPicture);
    h.Handler("Image1PropertiesCustomClick", &TImageForm::Image1PropertiesCustomClick);
    h.Handler("Image1PropertiesGetGraphicClass", &TImageForm::Image1PropertiesGetGraphicClass);
    h.Handler("Image1GetGraphicClass", &TImageForm::Image1GetGraphicClass);
    h.Handler("Image1MouseEnter", &TImageForm::Image1MouseEnter);
  });
}

}  // namespace

TEST_F(ImageEditor, EventsGlyphAndControlSettingsTravelThroughAWindowDescription) {
  RegisterImageForm();
  auto* F = NewObject<TImageForm>(Application);
  F->SetName("ImageForm1");
  auto* I = NewObject<TuxImage>(F);
  I->SetName("Image1");
  I->SetParent(F);
  // The image's own defaults are not written.
  const AnsiString Defaults = WriteComponentToText(F);
  for (const char* Name : {"AutoSize", "ParentColor", "CustomMenuItemGlyph", "OnCustomClick"})
    EXPECT_EQ(Defaults.find(Name), AnsiString::npos) << Name << "\n" << Defaults;
  EXPECT_FALSE(I->AutoSize());
  EXPECT_FALSE(I->ParentColor());

  TuxImageProperties* P = I->Properties();
  P->OnAssignPicture = TuxImageAssignPictureEvent(F, &TImageForm::Image1PropertiesAssignPicture);
  P->OnCustomClick = TNotifyEvent(F, &TImageForm::Image1PropertiesCustomClick);
  P->OnGetGraphicClass = TuxImageGraphicClassEvent(F, &TImageForm::Image1PropertiesGetGraphicClass);
  I->OnGetGraphicClass = TuxImageEditGraphicClassEvent(F, &TImageForm::Image1GetGraphicClass);
  I->OnMouseEnter = TuxControlEvent(F, &TImageForm::Image1MouseEnter);
  P->PopupMenuLayout()->CustomMenuItemGlyph()->Assign(TwoColourBitmap(16, 16).get());
  I->SetAutoSize(true);
  I->SetParentColor(true);
  const AnsiString Text = WriteComponentToText(F);
  for (const char* Line :
       {"Properties.OnAssignPicture = Image1PropertiesAssignPicture", "Properties.OnCustomClick = Image1PropertiesCustomClick",
        "Properties.OnGetGraphicClass = Image1PropertiesGetGraphicClass", "OnGetGraphicClass = Image1GetGraphicClass",
        "OnMouseEnter = Image1MouseEnter", "AutoSize = True", "ParentColor = True",
        "Properties.PopupMenuLayout.CustomMenuItemGlyph.Data"})
    EXPECT_NE(Text.find(Line), AnsiString::npos) << Line << "\n" << Text;
  // The original goes first, so the events below can only reach the form that was read back.
  delete F;

  // With no form passed in, the reader makes one itself from the class name in the text, which is
  // why the form class has to be registered.
  auto* Copy = dynamic_cast<TImageForm*>(ReadComponentFromText(Text, nullptr));
  ASSERT_NE(Copy, nullptr) << Text;
  // Frees the form at the end of the test, also when an assertion leaves early.
  std::unique_ptr<TImageForm> Owner(Copy);
  auto* C = dynamic_cast<TuxImage*>(Copy->FindComponent("Image1"));
  ASSERT_NE(C, nullptr);
  EXPECT_TRUE(C->AutoSize());
  EXPECT_TRUE(C->ParentColor());
  TBitmap* Glyph = C->Properties()->PopupMenuLayout()->CustomMenuItemGlyphOrNull();
  ASSERT_NE(Glyph, nullptr);
  EXPECT_EQ(Glyph->Width(), 16);
  // Command 6 is the custom menu entry and raises OnCustomClick.
  C->RunCommand(6);
  C->Properties()->OnAssignPicture(C, C->Picture());
  EXPECT_EQ(C->Properties()->GetGraphicClass(nullptr, 0, false), TJPEGImage::StaticClass());
  C->GetGraphicClass(false);
  // Exactly four entries in this order: asking the editor for its class raises the editor's own
  // event and not the one of the properties.
  EXPECT_EQ(Copy->Log, (std::vector<std::string>{"custom", "assign", "properties class", "editor class"}));
  ASSERT_TRUE(bool(C->OnMouseEnter));
}

TEST_F(ImageEditor, FileOfAnotherKindKeepsItsOwnGraphicAndScrollsWhenLarge) {
  TuxImage* I = NewImage(10, 10);
  I->Properties()->SetCenter(false);
  ASSERT_EQ(I->Properties()->GraphicClass(), TBitmap::StaticClass());
  // A JPEG file typed past the bitmap filter: the picture is the JPEG as it is.
  const AnsiString Jpeg = JpegValue(300, 200);
  const std::string File = (Dir / "photo.jpg").string();
  {
    std::ofstream Out(File, std::ios::binary);
    Out.write(Jpeg.data(), std::streamsize(Jpeg.size()));
  }
  Script.FileName = File;
  I->RunCommand(4);
  // The file's contents decide the graphic when loading, not the class of the properties, which is
  // still TBitmap.
  ASSERT_NE(dynamic_cast<TJPEGImage*>(I->Picture()->Graphic()), nullptr);
  const AnsiString Value = I->EditValue().AsString();
  EXPECT_EQ(Value, Jpeg);
  // Larger than the editor: the loaded picture scrolls from its top-left.
  Pump();
  EXPECT_TRUE(I->IsHScrollBarVisible());
  EXPECT_TRUE(I->IsVScrollBarVisible());
  EXPECT_EQ(I->HScrollBar()->Position(), 0);
  // Read back as a bitmap (the class, or no class at all) it is no picture.
  for (const char* Name : {"TBitmap", ""}) {
    SCOPED_TRACE(Name);
    I->Properties()->SetGraphicClassName(Name);
    // Empties the editor first, so that setting the JPEG value again is a real change in both
    // rounds.
    I->SetEditValue(Null());
    I->SetEditValue(Variant(Value));
    EXPECT_TRUE(uxIsPictureEmpty(I->Picture()));
    EXPECT_FALSE(I->IsHScrollBarVisible());
  }
}

TEST_F(ImageEditor, LargePictureReadFromAWindowDescriptionScrolls) {
  const int S = GetSystemMetrics(SM_CXVSCROLL);
  TuxImage* I = NewImage(10, 10);
  I->SetName("Image1");
  I->Properties()->SetCenter(false);
  I->SetEditValue(Variant(QuadrantPictureValue(300, 200)));
  const AnsiString Text = WriteComponentToText(Form);
  delete Form;
  Form = NewObject<TForm>(Application, 0);
  ReadComponentFromText(Text, Form);
  // The form made here is not visible yet; the scroll bars and the client area are checked on a
  // window that is shown.
  Form->Show();
  Pump();
  auto* Copy = dynamic_cast<TuxImage*>(Form->FindComponent("Image1"));
  ASSERT_NE(Copy, nullptr) << Text;
  // The same numbers as for an editor filled by code, so reading the picture from the text has to
  // lead to the same layout of the bars.
  EXPECT_EQ(BarState(Copy, sbHorizontal), (TBarState{true, 299, 96 - S}));
  EXPECT_EQ(BarState(Copy, sbVertical), (TBarState{true, 199, 96 - S}));
  EXPECT_EQ(Copy->GetViewInfo()->ClientRect, (TRect{2, 2, 98 - S, 98 - S}));
}
