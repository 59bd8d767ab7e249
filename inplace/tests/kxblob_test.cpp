// The blob editor and its pop-up: icons by kind and emptiness, kinds without
// a pop-up, the memo pop-up's keys, buttons and saving rules, the picture
// pop-up's size, placement away from the screen's edge, read-only pop-ups,
// and values that are no picture.
#include "inplace/tests/kxtest.h"

#include "inplace/kxblob.h"
#include "inplace/kxresources.h"
#include "platform/controls/dlgscript.h"
#include "platform/gdi/tests/refimage.h"

namespace {

struct BlobHits {
  int N = 0;
  void Hit(TObject*) { ++N; }
};

class KxBlobEditTest : public InplaceTest {
 protected:
  TkxInplaceBlobEdit* E = nullptr;
  void SetUp() override {
    InplaceTest::SetUp();
    E = NewEditor<TkxInplaceBlobEdit>();
  }
  void ShowBlob(const AnsiString& Value) {
    Activate(E, kxRect(20, 30, 180, 50), Variant(Value));
    E->SetFocus();
    Pump();
  }
  bool PopupShown() { return E->Popup() && E->Popup()->HandleAllocated() && IsWindowVisible(E->Popup()->Handle()); }
  void Chars(const char* S) {
    for (const char* p = S; *p; ++p) {
      hb->KeyDown(0, false, std::string(1, *p));
      hb->KeyUp(0);
    }
    Pump();
  }
  // A screen point in the middle of a panel button.
  TPoint ButtonPoint(TkxBlobPopupButton B) {
    TRect r = E->Popup()->ButtonRect(B, true);
    RECT wr;
    GetWindowRect(E->Popup()->Handle(), &wr);
    return kxPoint(wr.left + (r.left + r.right) / 2, wr.top + (r.top + r.bottom) / 2);
  }
};

TEST_F(KxBlobEditTest, IconsByKindAndEmptiness) {
  struct Case {
    TkxBlobEditKind Kind;
    bool Empty;
    int Index;
  } cases[] = {{bekMemo, true, 2}, {bekMemo, false, 3}, {bekPict, true, 4}, {bekPict, false, 5},
               {bekOle, true, 6},  {bekOle, false, 7},  {bekBlob, true, 0}, {bekBlob, false, 1}};
  for (const Case& c : cases) EXPECT_EQ(c.Index, kxBlobIconIndex(c.Kind, c.Empty)) << int(c.Kind);
  ASSERT_NE(nullptr, kxBlobImages);
  EXPECT_EQ(8, kxBlobImages->Count());
  // The cells as the class paints them: empty memo, memo, picture, OLE (ellipsis).
  std::vector<TRawImage> cells;
  for (const Case& c : {cases[0], cases[1], cases[3], cases[5]}) {
    E->SetBlobEditKind(c.Kind);
    Activate(E, kxRect(20, 30, 80, 50), Variant(AnsiString(c.Empty ? "" : "x")));
    Host->SetFocus();
    Pump();
    std::unique_ptr<TkxEditViewData> vd(E->CreateViewData(false));
    auto* b = dynamic_cast<TkxBlobEditViewData*>(vd.get());
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(c.Empty, b->IsEmpty);
    TRawImage cls = ClassShot(E, vd.get());
    EXPECT_EQ(0, PixelDiffs(Shot(E), cls)) << int(c.Kind);
    cells.push_back(cls);
  }
  TRawImage sheet = SideBySide(SideBySide(cells[0], cells[1]), SideBySide(cells[2], cells[3]));
  EXPECT_TRUE(MatchesReference(sheet, "inplace/tests/ref", "blob_cells"));
}

TEST_F(KxBlobEditTest, OleAndRawBlobsHaveNoPopup) {
  BlobHits clicks;
  E->OnEditButtonClick = TNotifyEvent(&clicks, &BlobHits::Hit);
  for (TkxBlobEditKind k : {bekOle, bekBlob}) {
    E->SetBlobEditKind(k);
    ShowBlob("data");
    Press(VK_F4);
    EXPECT_FALSE(PopupShown());
    std::unique_ptr<TkxEditViewData> vd(E->CreateViewData(false));
    auto* d = static_cast<TkxDropDownEditViewData*>(vd.get());
    TkxEditViewRects rects;
    E->EditClass()->CalcViewInfo(vd.get(), false, rects);
    EXPECT_EQ(bkEllipsis, d->ButtonEntries[0].Kind);
  }
  EXPECT_EQ(2, clicks.N);
}

TEST_F(KxBlobEditTest, TheMemoPopupSavesOnOkAndNotOnCancel) {
  ShowBlob("");
  TPoint cell = At(E, 10, 5);
  hb->Click(cell.x, cell.y);  // any click drops the pop-up down
  Pump();
  ASSERT_TRUE(PopupShown());
  TCustomkxBlobPopup* p = E->Popup();
  EXPECT_EQ(p->Handle(), GetFocus());
  EXPECT_FALSE(p->OkEnabled());
  Type("中文");
  Chars("a");
  EXPECT_EQ(Gbk("中文a"), p->MemoText());
  EXPECT_TRUE(p->OkEnabled());
  Press(VK_RETURN);  // a new line
  Chars("b");
  EXPECT_EQ(Gbk("中文a\r\nb"), p->MemoText());
  Press(VK_RETURN, HeadlessBackend::Ctrl);  // accepts
  EXPECT_FALSE(PopupShown());
  EXPECT_EQ(Gbk("中文a\r\nb"), E->BlobText());
  EXPECT_TRUE(E->Modified());
  EXPECT_EQ(E->Handle(), GetFocus());
  EXPECT_EQ(p->Width(), E->PopupWidth);  // the size is kept for next time

  // Escape and Cancel never save.
  Press(VK_F4);
  ASSERT_TRUE(PopupShown());
  EXPECT_EQ(Gbk("中文a\r\nb"), p->MemoText());
  Chars("c");
  Press(VK_ESCAPE);
  EXPECT_EQ(Gbk("中文a\r\nb"), E->BlobText());
  Press(VK_F4);
  Chars("d");
  TPoint cancel = ButtonPoint(bpbCancel);
  hb->Click(cancel.x, cancel.y);
  Pump();
  EXPECT_FALSE(PopupShown());
  EXPECT_EQ(Gbk("中文a\r\nb"), E->BlobText());
  // The OK button by mouse.
  Press(VK_F4);
  Press(VK_END, HeadlessBackend::Ctrl);
  Chars("e");
  TPoint ok = ButtonPoint(bpbOk);
  hb->Click(ok.x, ok.y);
  Pump();
  EXPECT_FALSE(PopupShown());
  EXPECT_EQ(Gbk("中文a\r\nbe"), E->BlobText());
}

TEST_F(KxBlobEditTest, ClickingOutsideSavesOnlyWithAlwaysSave) {
  for (bool always : {false, true}) {
    E->AlwaysSaveText = always;
    ShowBlob("old");
    Press(VK_F4);
    ASSERT_TRUE(PopupShown());
    Press(VK_END, HeadlessBackend::Ctrl);
    Chars("!");
    TPoint away = At(Host, 250, 180);
    hb->Click(away.x, away.y);
    Pump();
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(AnsiString(always ? "old!" : "old"), E->BlobText()) << always;
  }
}

TEST_F(KxBlobEditTest, AReadOnlyPopupOnlyCloses) {
  Host->ModifyOk = false;
  E->SetReadOnly(true);
  ShowBlob("fixed");
  Press(VK_F4);
  ASSERT_TRUE(PopupShown());
  TCustomkxBlobPopup* p = E->Popup();
  EXPECT_TRUE(p->ReadOnly());
  EXPECT_TRUE(IsRectEmpty(&static_cast<const RECT&>(p->ButtonRect(bpbOk, false))));
  EXPECT_FALSE(IsRectEmpty(&static_cast<const RECT&>(p->ButtonRect(bpbClose, false))));
  Chars("x");
  EXPECT_EQ("fixed", p->MemoText());
  Press(VK_RETURN, HeadlessBackend::Ctrl);
  EXPECT_FALSE(PopupShown());
  EXPECT_EQ("fixed", E->BlobText());
}

TEST_F(KxBlobEditTest, PicturePopupSizeAndPlacement) {
  TPicture pic;
  TBitmap* b = pic.Bitmap();
  b->SetSize(2000, 100);
  E->SetBlobEditKind(bekPict);
  const AnsiString bytes = kxPictureToString(&pic);
  ShowBlob(bytes);
  Press(VK_F4);
  ASSERT_TRUE(PopupShown());
  TCustomkxBlobPopup* p = E->Popup();
  TRect work;
  kxGetMonitorWorkArea(kxPoint(0, 0), work);
  EXPECT_LE(p->Width(), work.Width());
  // The picture keeps its aspect ratio in the client area: 20 to 1.
  const int cw = p->ClientWidth(), ch = p->ClientHeight();
  EXPECT_NEAR(cw / 20, ch, 2);
  EXPECT_EQ(3, p->Corner());  // below the editor, left-aligned
  Press(VK_ESCAPE);
  // A value read back is the picture's bytes; a value that is no picture raises.
  Variant v = E->EditValue();
  ASSERT_TRUE(VarIsStr(v));
  EXPECT_EQ(bytes, v.AsString());
  E->SetEditValue(Variant(12345));
  EXPECT_THROW(E->EditValue(), Exception);
  EXPECT_THROW(Press(VK_F4), Exception);
  EXPECT_FALSE(E->Popup()->HasPicture() && !kxIsPictureEmpty(E->Popup()->Picture()));
}

TEST_F(KxBlobEditTest, APopupAtTheFootOfTheScreenOpensAboveWithItsGripAway) {
  TRect work;
  kxGetMonitorWorkArea(kxPoint(0, 0), work);
  Form->SetBounds(100, work.bottom - 100, 400, 90);
  Pump();
  E->PopupHeight = 10;  // below the minimum
  ShowBlob("text");
  Press(VK_F4);
  ASSERT_TRUE(PopupShown());
  TCustomkxBlobPopup* p = E->Popup();
  RECT er;
  GetWindowRect(E->Handle(), &er);
  EXPECT_EQ(er.top, p->Top() + p->Height());
  EXPECT_EQ(1, p->Corner());  // the grip at the top right, away from the editor
  EXPECT_GE(p->Height(), p->MinHeight());
  EXPECT_GE(p->Width(), p->MinWidth());
  // The sizing edge is the top one; the panel answers as border.
  RECT wr;
  GetWindowRect(p->Handle(), &wr);
  EXPECT_EQ(HTTOP, SendMessageA(p->Handle(), WM_NCHITTEST, 0, MAKELPARAM((wr.left + wr.right) / 2, wr.top)));
  EXPECT_EQ(HTTOPRIGHT, SendMessageA(p->Handle(), WM_NCHITTEST, 0, MAKELPARAM(wr.right - 2, wr.top + 2)));
  Press(VK_ESCAPE);
}

}  // namespace

namespace {

TEST_F(KxBlobEditTest, TheMemoPopupLooksLikeAMemoWithItsButtonPanel) {
  E->PopupWidth = 220;
  E->PopupHeight = 120;
  ShowBlob(Gbk("第一行\r\nsecond line"));
  Press(VK_F4);
  ASSERT_TRUE(PopupShown());
  Press(VK_END, HeadlessBackend::Ctrl);
  Chars("!");
  Pump();
  EXPECT_TRUE(MatchesReference(Shot(E->Popup()), "inplace/tests/ref", "blob_memo_popup"));
}

// The file commands of the picture pop-up's menu: the file dialog takes the
// focus from the pop-up, which comes back when the dialog is done.
TEST_F(KxBlobEditTest, ThePicturePopupComesBackAfterItsFileDialogs) {
  TKxTempDir dir;
  TPicture pic;
  pic.Bitmap()->SetSize(30, 20);
  E->SetBlobEditKind(bekPict);
  ShowBlob(kxPictureToString(&pic));
  Press(VK_F4);
  ASSERT_TRUE(PopupShown());
  auto menuCommand = [&](char Key) {
    hb->Key(VK_F10, HeadlessBackend::Shift);
    hb->Key(Key);
    Pump();
  };
  AnswerText(AnsiString(dir.Path) + "/pic");
  menuCommand('S');
  EXPECT_TRUE(std::filesystem::exists(dir.Path + "/pic.bmp"));
  EXPECT_TRUE(PopupShown());
  // The saved file loads back into the shown pop-up.
  menuCommand('D');
  EXPECT_TRUE(kxIsPictureEmpty(E->Popup()->Picture()));
  AnswerText(AnsiString(dir.Path) + "/pic.bmp");
  menuCommand('L');
  EXPECT_TRUE(PopupShown());
  EXPECT_EQ(30, E->Popup()->Picture()->Width());
  EXPECT_EQ(0, PendingDialogAnswers());
  Press(VK_ESCAPE);
}

}  // namespace

namespace {

// Records, for each step of a thumb drag, the track position the pop-up is
// told and the position it scrolls the picture to.
class TThumbSpy : public TObject {
 public:
  TWndMethod Old;
  HWND Wnd = nullptr;
  std::vector<std::pair<int, int>> Steps;
  void Proc(TMessage& M) {
    const bool track = M.Msg == WM_HSCROLL && LOWORD(M.WParam) == SB_THUMBTRACK;
    SCROLLINFO si;
    si.fMask = SIF_TRACKPOS;
    if (track) GetScrollInfo(Wnd, SB_HORZ, &si);
    Old(M);
    if (track) Steps.push_back({si.nTrackPos, GetScrollPos(Wnd, SB_HORZ)});
  }
};

// Dragging the thumb of a picture wider than the pop-up: the picture follows
// the thumb in steps of 4 pixels (the track position + 1 rounded down), and
// exactly near its end, so that its last column can be reached.
TEST_F(KxBlobEditTest, DraggingThePictureThumbMovesInStepsOfFourAndExactlyAtTheEnd) {
  auto column = [](int X) { return std::uint32_t(RGB(X & 0xFF, (X >> 8) * 40 + 10, 200)); };
  auto show = [&](int Width) {
    TPicture pic;
    TBitmap* b = pic.Bitmap();
    b->SetSize(Width, 60);
    for (int x = 0; x < Width; ++x) {
      b->Canvas()->Brush()->SetColor(TColor(column(x)));
      b->Canvas()->FillRect(kxRect(x, 0, x + 1, 60));
    }
    ShowBlob(kxPictureToString(&pic));
    Press(VK_F4);
  };
  E->SetBlobEditKind(bekPict);
  E->PictureAutoSize = false;
  E->PopupWidth = 300;
  E->PopupHeight = 160;
  // A picture whose last offset is no multiple of 4, so that the end shows
  // whether the position is exact there.
  show(1200);
  ASSERT_TRUE(PopupShown());
  const int client = E->Popup()->ClientWidth();
  Press(VK_ESCAPE);
  const int width = 1200 + (2 - (1200 - client) % 4 + 4) % 4;
  show(width);
  ASSERT_TRUE(PopupShown());
  ASSERT_EQ(client, E->Popup()->ClientWidth());
  ASSERT_EQ(2, (width - client) % 4);
  TCustomkxBlobPopup* p = E->Popup();
  HWND h = p->Handle();
  TThumbSpy spy;
  spy.Wnd = h;
  spy.Old = p->WindowProc;
  p->WindowProc = TWndMethod(&spy, &TThumbSpy::Proc);
  // The colour of the picture's column at the pop-up's left client edge.
  auto leftColumn = [&] {
    TPoint pt{0, 5};
    ::ClientToScreen(h, &pt);
    const std::uint32_t c = hb->ScreenPixel(pt.x, pt.y) & 0xFFFFFF;
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);  // as RGB() packs it
  };
  SCROLLBARINFO sb;
  ASSERT_TRUE(GetScrollBarInfo(h, OBJID_HSCROLL, &sb));
  const int y = (sb.rcScrollBar.top + sb.rcScrollBar.bottom) / 2;
  // Drags of a few pixels each: every step scrolls to the rounded track position.
  bool rounded = false;
  for (int d : {5, 13, 7, 22, 9}) {
    SCOPED_TRACE(d);
    ASSERT_TRUE(GetScrollBarInfo(h, OBJID_HSCROLL, &sb));
    const int x = sb.rcScrollBar.left + (sb.xyThumbTop + sb.xyThumbBottom) / 2;
    spy.Steps.clear();
    hb->AdvanceClock(1000);
    hb->Drag(x, y, x + d, y, 2);
    Pump();
    ASSERT_FALSE(spy.Steps.empty());
    for (const auto& [track, pos] : spy.Steps) {
      EXPECT_EQ((track + 1) / 4 * 4, pos) << track;
      rounded = rounded || pos != track + 1;
    }
  }
  EXPECT_TRUE(rounded);
  const int last = spy.Steps.back().second;
  EXPECT_EQ(last, GetScrollPos(h, SB_HORZ));
  EXPECT_EQ(column(last), leftColumn());
  // Dragged to the end: the picture's last column at the right edge.
  spy.Steps.clear();
  ASSERT_TRUE(GetScrollBarInfo(h, OBJID_HSCROLL, &sb));
  const int x2 = sb.rcScrollBar.left + (sb.xyThumbTop + sb.xyThumbBottom) / 2;
  hb->AdvanceClock(1000);
  hb->Drag(x2, y, sb.rcScrollBar.right + 5, y, 4);
  Pump();
  ASSERT_FALSE(spy.Steps.empty());
  EXPECT_EQ(width - client, spy.Steps.back().second);
  EXPECT_EQ(width - client, GetScrollPos(h, SB_HORZ));
  EXPECT_EQ(column(width - client), leftColumn());
  p->WindowProc = spy.Old;
  Press(VK_ESCAPE);
}

}  // namespace
