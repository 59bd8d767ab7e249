// Colours, drawing objects and canvases, control messages, painting, drag and
// drop, hints and the image list's stored form.
#include "platform/controls/tests/ctltest.h"
#include "platform/classes/filer.h"
#include "platform/controls/imglist.h"
#include "platform/controls/timers.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strings.h"

namespace {

TEST(Colors, NamesAndValues) {
  struct Case {
    const char* text;
    TColor color;
  };
  const Case cases[] = {{"clRed", clRed}, {"clBtnFace", clBtnFace}, {"clNone", clNone}, {"$00123456", 0x123456}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StringToColor(c.text), c.color);
    EXPECT_EQ(ColorToString(c.color), c.text);
  }
  EXPECT_EQ(StringToColor("255"), clRed);
  EXPECT_THROW(StringToColor("reddish"), EConvertError);
  EXPECT_EQ(ColorToRGB(clRed), RGB(255, 0, 0));
  EXPECT_EQ(ColorToRGB(clBtnFace), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(ColorToRGB(clWindowText), GetSysColor(COLOR_WINDOWTEXT));
  // "no colour" stays itself, so that it is never taken for black
  EXPECT_EQ(ColorToRGB(clNone), COLORREF(clNone));
  EXPECT_NE(ColorToRGB(clNone), ColorToRGB(clBlack));
}

TEST(Hints, SplitOnlyAtABarThatBeginsACharacter) {
  struct Case {
    const char* Hint;
    const char* Short;
    const char* Long;
  };
  const Case cases[] = {
      {"打开|打开一个故事", "打开", "打开一个故事"},
      {"東京", "東京", "東京"},              // 0x96 0x7C: no split inside the character
      {"東|東方", "東", "東方"},
      {"|只有长提示", "", "只有长提示"},
      {"短|", "短", ""},
      {"a|b|c", "a", "b|c"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Hint);
    EXPECT_EQ(GetShortHint(Utf8ToAnsi(c.Hint)), Utf8ToAnsi(c.Short));
    EXPECT_EQ(GetLongHint(Utf8ToAnsi(c.Hint)), Utf8ToAnsi(c.Long));
  }
}

// Counts the change notifications of a font.
struct ChangeCounter {
  int n = 0;
  void On(TObject*) { ++n; }
};

TEST(Fonts, SizeAndHeight) {
  TFont f;
  EXPECT_EQ(f.Name(), Utf8ToAnsi("宋体"));
  EXPECT_EQ(f.Size(), 9);
  EXPECT_EQ(f.Height(), -12);
  ChangeCounter changes;
  f.OnChange = TNotifyEvent(&changes, &ChangeCounter::On);
  f.SetSize(12);
  EXPECT_EQ(f.Height(), -16);
  f.SetStyle({fsBold});
  EXPECT_EQ(f.LogFont().lfWeight, FW_BOLD);
  EXPECT_EQ(changes.n, 2);
  f.SetSize(12);  // no change, no event
  EXPECT_EQ(changes.n, 2);
  // A long double-byte face name is never cut inside a character.
  f.SetName(AnsiString(31, 'a') + Utf8ToAnsi("字"));
  LOGFONTA lf = f.LogFont();
  EXPECT_EQ(std::strlen(lf.lfFaceName), 31u);
}

// Assigning a font tells of a change only when some value differs; the
// values arrive either way.
TEST(Fonts, AssignTellsOnlyOfAChange) {
  struct Case {
    const char* name;
    std::function<void(TFont&)> alter;  // applied to the source
    int changes;
  };
  const Case cases[] = {
      {"the same font", [](TFont&) {}, 0},
      {"another size", [](TFont& f) { f.SetSize(14); }, 1},
      {"another colour", [](TFont& f) { f.SetColor(clRed); }, 1},
      {"another style", [](TFont& f) { f.SetStyle({fsItalic}); }, 1},
      {"another face", [](TFont& f) { f.SetName("Arial"); }, 1},
      {"another pitch", [](TFont& f) { f.SetPitch(fpFixed); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFont source, target;
    c.alter(source);
    ChangeCounter changes;
    target.OnChange = TNotifyEvent(&changes, &ChangeCounter::On);
    target.Assign(&source);
    EXPECT_EQ(changes.n, c.changes);
    EXPECT_TRUE(target.Equals(&source));
    EXPECT_EQ(target.Size(), source.Size());
  }
}

// A control that makes its font other than the platform's, as an editor
// makes 10-point "Courier New".
class TOwnFontBox : public TCustomControl {
  PV_CLASS(TOwnFontBox, TCustomControl)
 public:
  explicit TOwnFontBox(TComponent* AOwner) : TCustomControl(AOwner) {
    Font()->SetName("Courier New");
    Font()->SetSize(10);
    Font()->SetStyle({fsBold});
    SetParentFont(false);
    Font()->RecordDefaults();
  }
};

// The same control following its parent's font, as a data-aware editor does.
class TFollowingFontBox : public TOwnFontBox {
  PV_CLASS(TFollowingFontBox, TOwnFontBox)
 public:
  explicit TFollowingFontBox(TComponent* AOwner) : TOwnFontBox(AOwner) { SetParentFont(true); }
};

void RegisterOwnFontBox() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses({TOwnFontBox::StaticClass(), TFollowingFontBox::StaticClass()});
  RegisterProps<TOwnFontBox>([](TPropBuilder<TOwnFontBox>& p) { PublishControlProps(p, "Font ParentFont"); });
  RegisterProps<TFollowingFontBox>([](TPropBuilder<TFollowingFontBox>& p) {
    p.Prop("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true);
  });
}

// A description stores the values of a font that differ from what its control
// makes by itself, the platform's own values included, and reads them back.
TEST(Fonts, ADescriptionKeepsWhatDiffersFromTheFontItsControlMakes) {
  InitGraphicsProps();
  InitControlsProps();
  RegisterOwnFontBox();
  const AnsiString songti = Utf8ToAnsi("宋体");
  struct Case {
    const char* name;
    std::function<void(TFont*)> set;
    const char* written;  // the entry the description holds; nullptr: none
  } cases[] = {
      {"as made", [](TFont*) {}, nullptr},
      {"the platform's 9 points", [](TFont* f) { f->SetSize(9); }, "Font.Height = -12"},
      {"12 points", [](TFont* f) { f->SetSize(12); }, "Font.Height = -16"},
      {"the platform's face", [songti](TFont* f) { f->SetName(songti); }, "Font.Name = "},
      {"no style", [](TFont* f) { f->SetStyle({}); }, "Font.Style = []"},
      {"the platform's colour", [](TFont* f) { f->SetColor(clWindowText); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TOwnFontBox> box(new TOwnFontBox(nullptr));
    box->SetName("Box1");
    c.set(box->Font());
    const AnsiString text = WriteComponentToText(box.get());
    if (c.written) {
      EXPECT_NE(text.find(c.written), AnsiString::npos) << text;
    } else {
      EXPECT_EQ(text.find("Font."), AnsiString::npos) << text;
    }
    std::unique_ptr<TOwnFontBox> back(new TOwnFontBox(nullptr));
    ReadComponentFromText(text, back.get());
    EXPECT_TRUE(back->Font()->Equals(box->Font())) << text;
  }
  // A font of the platform's making stores nothing at the platform's values.
  TFont plain;
  for (const TPropInfo* p : GetPropList(TFont::StaticClass()))
    EXPECT_FALSE(IsStoredProp(&plain, p)) << p->Name;
}

// A font adopted from a turned handle stays turned when another font (a
// canvas's) takes its values; changing a property makes an upright font.
TEST(Fonts, TurnedHandleSurvivesAssign) {
  LOGFONTA lf = TFont().LogFont();
  lf.lfEscapement = lf.lfOrientation = 2700;
  TFont turned;
  turned.SetHandle(CreateFontIndirectA(&lf));
  TFont copy;
  copy.Assign(&turned);
  EXPECT_EQ(copy.Escapement(), 2700);
  LOGFONTA got{};
  ASSERT_TRUE(GetObjectA(copy.Handle(), sizeof got, &got));
  EXPECT_EQ(got.lfEscapement, 2700);
  TFont upright;
  EXPECT_FALSE(copy.Equals(&upright));
  copy.SetHeight(-16);
  EXPECT_EQ(copy.Escapement(), 0);
  EXPECT_EQ(copy.LogFont().lfEscapement, 0);
}

TEST(Canvas, DrawsOnBitmap) {
  TBitmap b;
  b.SetSize(20, 10);
  TCanvas* c = b.Canvas();
  c->Brush()->SetColor(clRed);
  c->FillRect({0, 0, 10, 10});
  c->Pen()->SetColor(clBlue);
  c->MoveTo(10, 5);
  c->LineTo(20, 5);
  EXPECT_EQ(COLORREF(c->Pixels(5, 5)), RGB(255, 0, 0));
  EXPECT_EQ(COLORREF(c->Pixels(15, 5)), RGB(0, 0, 255));
  EXPECT_EQ(COLORREF(c->Pixels(15, 2)), RGB(255, 255, 255));
  // Changing the brush between calls takes effect at once.
  c->Brush()->SetColor(clLime);
  c->FillRect({0, 0, 2, 2});
  EXPECT_EQ(COLORREF(c->Pixels(1, 1)), RGB(0, 255, 0));
  c->Font()->SetName(PV_FIXED_FONT_NAME);
  EXPECT_EQ(c->TextWidth("ab"), 14);
  EXPECT_EQ(c->TextWidth(Utf8ToAnsi("字")), 14);
  // Flood fill stops at the border colour.
  TBitmap f;
  f.SetSize(10, 10);
  f.Canvas()->Pen()->SetColor(clBlack);
  f.Canvas()->Brush()->SetStyle(bsClear);
  f.Canvas()->Rectangle(2, 2, 8, 8);
  f.Canvas()->Brush()->SetColor(clYellow);
  f.Canvas()->FloodFill(4, 4, clBlack, fsBorder);
  EXPECT_EQ(COLORREF(f.Canvas()->Pixels(4, 4)), RGB(255, 255, 0));
  EXPECT_EQ(COLORREF(f.Canvas()->Pixels(0, 0)), RGB(255, 255, 255));
}

TEST(Bitmaps, StreamRoundTripAndBadData) {
  TBitmap b;
  b.SetSize(3, 2);
  b.Canvas()->SetPixel(1, 1, clRed);
  TMemoryStream m;
  b.SaveToStream(&m);
  m.SetPosition(0);
  TBitmap c;
  c.LoadFromStream(&m);
  EXPECT_EQ(c.Width(), 3);
  EXPECT_EQ(c.Height(), 2);
  EXPECT_EQ(COLORREF(c.Canvas()->Pixels(1, 1)), RGB(255, 0, 0));
  TStringStream junk("not a picture");
  EXPECT_THROW(c.LoadFromStream(&junk), EInvalidGraphic);
  EXPECT_EQ(c.Width(), 3);  // the old image survives
  EXPECT_THROW(c.SetSize(-1, 5), EInvalidGraphic);
  EXPECT_THROW(c.SetSize(100000, 100000), EInvalidGraphic);
}

class ControlsTest : public CtlTest {};

// A control that follows its parent's font and is described with a font
// value of its own keeps that value, and its own font for the values it was
// not given, even when the given value is the one its parent's font has;
// the values it was given are written back and read again alike.
TEST_F(ControlsTest, ADescribedFontValueIsTheControlsOwnEvenWhenItIsTheParents) {
  RegisterOwnFontBox();
  if (!GetClass("TForm")) RegisterClass(TForm::StaticClass());
  const struct {
    const char* Line;
    const char* Path;
    const char* Value;
  } Cases[] = {
      {"Font.Height = -11", "Font.Height", "-11"},            // the form's height
      {"Font.Name = 'Tahoma'", "Font.Name", "Tahoma"},        // the form's name
      {"Font.Color = clRed", "Font.Color", "clRed"},          // the form's colour
      {"Font.Style = []", "Font.Style", "[]"},                // the form's (no) style
      {"Font.Height = -20", "Font.Height", "-20"},            // neither's
      {"ParentFont = False", "Font.Name", "Courier New"},     // nothing given: its own font
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Line);
    const AnsiString Text = AnsiString(
                                "object Form1: TForm\n  Font.Height = -11\n  Font.Name = 'Tahoma'\n"
                                "  Font.Color = clRed\n  object Box1: TFollowingFontBox\n    ") +
                            C.Line + "\n  end\nend\n";
    std::unique_ptr<TComponent> F(ReadComponentFromText(Text, nullptr));
    auto* Box = static_cast<TFollowingFontBox*>(F->FindComponent("Box1"));
    EXPECT_FALSE(Box->ParentFont());
    EXPECT_EQ(GetPropText(Box, C.Path), AnsiString(C.Value));
    // the values not given are the box's own (10-point bold Courier New)
    if (AnsiString(C.Path) != "Font.Height") { EXPECT_EQ(Box->Font()->Size(), 10); }
    if (AnsiString(C.Path) != "Font.Name") { EXPECT_EQ(Box->Font()->Name(), AnsiString("Courier New")); }
    if (AnsiString(C.Path) != "Font.Style") { EXPECT_TRUE(Box->Font()->Style().Contains(fsBold)); }
    const AnsiString Written = WriteComponentToText(F.get());
    std::unique_ptr<TComponent> Again(ReadComponentFromText(Written, nullptr));
    auto* Back = static_cast<TFollowingFontBox*>(Again->FindComponent("Box1"));
    EXPECT_FALSE(Back->ParentFont()) << Written;
    EXPECT_TRUE(Back->Font()->Equals(Box->Font())) << Written;
  }
}

// What a control draws on its canvas outside painting (here from a click)
// reaches the screen once the message is handled.
TEST_F(ControlsTest, CanvasDrawingOutsidePaintReachesTheScreen) {
  auto* f = new TForm(Application, 0);
  f->SetBounds(10, 10, 200, 150);
  auto* box = new TBox(f);
  box->SetParent(f);
  box->SetBounds(10, 10, 60, 40);
  f->Show();
  Pump();
  struct Draw {
    TBox* Box;
    void OnClick(TObject*) {
      Box->Canvas()->Brush()->SetColor(clRed);
      Box->Canvas()->FillRect(TRect{0, 0, 20, 20});
    }
  } draw{box};
  box->OnClick = TNotifyEvent(&draw, &Draw::OnClick);
  TPoint p = At(box, 5, 5);
  EXPECT_NE(hb->ScreenPixel(p.x, p.y) & 0xFFFFFF, 0xFF0000u);
  hb->Click(p.x, p.y);
  Pump();
  EXPECT_EQ(hb->ScreenPixel(p.x, p.y) & 0xFFFFFF, 0xFF0000u);
  box->OnClick = TNotifyEvent();
  f->Free();
}

// A control that changes its size again while it handles a size change keeps
// the size it chose; the outer change does not write its own numbers back.
TEST_F(ControlsTest, SizeChangedAgainWhileResizingHolds) {
  auto* f = new TForm(Application, 0);
  auto* box = new TBox(f);
  box->SetParent(f);
  f->Show();
  struct Grow {
    TBox* Box;
    void OnResize(TObject*) {
      if (Box->Height() < 40) Box->SetBounds(Box->Left(), Box->Top(), Box->Width(), 40);
    }
  } grow{box};
  box->OnResize = TNotifyEvent(&grow, &Grow::OnResize);
  box->SetBounds(0, 0, 60, 20);
  EXPECT_EQ(box->Height(), 40);
  RECT r;
  GetWindowRect(box->Handle(), &r);
  EXPECT_EQ(r.bottom - r.top, 40);
  box->OnResize = TNotifyEvent();
  f->Free();
}

// A window that names its parent's window among its creation parameters, as a
// toolbar names its dock.
class TParentNamingBox : public TBox {
  PV_CLASS(TParentNamingBox, TBox)
 public:
  using TBox::TBox;

 protected:
  void CreateParams(TCreateParams& Params) override {
    TBox::CreateParams(Params);
    if (Parent()) Params.WndParent = Parent()->Handle();
  }
};

// A child window taken out of its parent has no window; resizing it leaves
// its children as they are (their measuring would ask for a window that cannot
// be made) until it has a parent again, when they are aligned at once.
TEST_F(ControlsTest, AChildWindowOutOfItsParentAlignsItsChildrenWhenItHasOneAgain) {
  auto* f = new TForm(Application, 0);
  f->SetBounds(0, 0, 400, 300);
  auto* outer = new TBox(f);
  outer->SetParent(f);
  outer->SetBounds(0, 0, 200, 100);
  auto* inner = new TBox(f);
  inner->SetParent(outer);
  inner->SetAlign(alClient);
  auto* bar = new TParentNamingBox(f);
  bar->SetParent(inner);
  bar->SetAlign(alTop);
  f->Show();
  Pump();
  ASSERT_EQ(bar->Width(), 200);
  outer->SetParent(nullptr);
  EXPECT_FALSE(outer->HandleAllocated());
  EXPECT_NO_THROW(outer->SetBounds(0, 0, 260, 120));
  EXPECT_EQ(inner->Width(), 200);
  outer->SetParent(f);
  EXPECT_EQ(inner->Width(), 260);
  EXPECT_EQ(inner->Height(), 120);
  EXPECT_EQ(bar->Width(), 260);
  f->Free();
}

TEST_F(ControlsTest, ParentFontAndColorFlowDown) {
  auto* f = new TForm(Application, 0);
  auto* outer = new TBox(f);
  outer->SetParent(f);
  auto* inner = new TBox(f);
  inner->SetParent(outer);
  outer->Font()->SetSize(14);
  EXPECT_FALSE(outer->ParentFont());
  EXPECT_EQ(inner->Font()->Size(), 14);
  EXPECT_TRUE(inner->ParentFont());
  inner->SetColor(clRed);
  outer->SetColor(clBlue);
  EXPECT_EQ(inner->Color(), clRed);
  inner->SetParentColor(true);
  EXPECT_EQ(inner->Color(), clBlue);
  // A control cannot become its own ancestor.
  EXPECT_THROW(outer->SetParent(inner), EInvalidOperation);
  EXPECT_THROW(outer->SetParent(outer), EInvalidOperation);
}

TEST_F(ControlsTest, MessageMapsAndWindowProcSubclassing) {
  auto* f = new TForm(Application, 0);
  auto* b = new TTestButton(f);
  b->SetParent(f);
  b->Default = true;
  f->Show();
  EXPECT_EQ(b->Perform(WM_GETDLGCODE, 0, 0), LRESULT(DLGC_BUTTON));
  EXPECT_EQ(b->Perform(CM_DIALOGKEY, VK_RETURN, 0), 1);
  EXPECT_EQ(b->Perform(CM_DIALOGKEY, VK_ESCAPE, 0), 0);
  // Replacing WindowProc sees every message first.
  struct Spy {
    TControl* c;
    TWndMethod old;
    std::vector<UINT> seen;
    void Proc(TMessage& M) {
      seen.push_back(M.Msg);
      old(M);
    }
  } spy{b, b->WindowProc, {}};
  b->WindowProc = TWndMethod(&spy, &Spy::Proc);
  b->Perform(CM_DIALOGKEY, VK_RETURN, 0);
  EXPECT_EQ(spy.seen, std::vector<UINT>{CM_DIALOGKEY});
  b->WindowProc = spy.old;
}

// A control that keeps its text itself, in upper case, through its own text
// messages: what is set before its window exists reaches it as well.
class TOwnTextBox : public TBox {
  PV_CLASS(TOwnTextBox, TBox)
 public:
  using TBox::TBox;
  AnsiString Kept;
  int Sets = 0;
  void WMSetText(TMessage& M) {
    ++Sets;
    Kept = UpperCase(M.LParam ? reinterpret_cast<const char*>(M.LParam) : "");
    M.Result = 1;
  }
  void WMGetText(TMessage& M) {
    const std::size_t N = M.WParam ? std::min<std::size_t>(Kept.size(), M.WParam - 1) : 0;
    if (M.WParam && M.LParam) {
      std::memcpy(reinterpret_cast<char*>(M.LParam), Kept.data(), N);
      reinterpret_cast<char*>(M.LParam)[N] = 0;
    }
    M.Result = LRESULT(N);
  }
  void WMGetTextLength(TMessage& M) { M.Result = LRESULT(Kept.size()); }
  BEGIN_MESSAGE_MAP
    PV_MESSAGE_HANDLER(WM_SETTEXT, TMessage, WMSetText)
    PV_MESSAGE_HANDLER(WM_GETTEXT, TMessage, WMGetText)
    PV_MESSAGE_HANDLER(WM_GETTEXTLENGTH, TMessage, WMGetTextLength)
  END_MESSAGE_MAP(TBox)
};

TEST_F(ControlsTest, TextSetBeforeTheWindowGoesThroughTheControlsTextMessages) {
  auto* f = new TForm(Application, 0);
  auto* own = new TOwnTextBox(f);
  auto* plain = new TBox(f);
  own->SetText("early");
  plain->SetText("early");
  EXPECT_EQ(own->Sets, 1);
  EXPECT_EQ(own->Text(), "EARLY");
  EXPECT_EQ(plain->Text(), "early");
  own->SetParent(f);
  plain->SetParent(f);
  f->Show();
  Pump();
  EXPECT_TRUE(own->HandleAllocated());
  EXPECT_EQ(own->Text(), "EARLY");
  EXPECT_EQ(plain->Text(), "early");
  own->SetText("late");
  EXPECT_EQ(own->Text(), "LATE");
  EXPECT_EQ(own->Sets, 2);
  delete f;
}

TEST_F(ControlsTest, ReflectsCommandsToTheChild) {
  auto* f = new TForm(Application, 0);
  struct TReflector : public TCustomControl {
    explicit TReflector(TComponent* O) : TCustomControl(O) {}
    std::vector<UINT> got;
    void WndProc(TMessage& M) override {
      if (M.Msg >= CN_BASE && M.Msg < CN_BASE + 0x400) {
        got.push_back(M.Msg);
        M.Result = 42;
        return;
      }
      TCustomControl::WndProc(M);
    }
  };
  auto* r = new TReflector(f);
  r->SetParent(f);
  f->Show();
  Pump();
  HWND child = r->Handle();
  EXPECT_EQ(SendMessageA(f->Handle(), WM_COMMAND, MAKEWPARAM(5, 1), reinterpret_cast<LPARAM>(child)), 42);
  NMHDR hdr;
  hdr.hwndFrom = child;
  hdr.code = 7;
  EXPECT_EQ(SendMessageA(f->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&hdr)), 42);
  EXPECT_EQ(SendMessageA(f->Handle(), WM_CTLCOLOREDIT, 0, reinterpret_cast<LPARAM>(child)), 42);
  EXPECT_EQ(r->got, (std::vector<UINT>{CN_COMMAND, CN_NOTIFY, CN_CTLCOLOREDIT}));
}

TEST_F(ControlsTest, GraphicChildrenGetPaintAndMouse) {
  struct TSpot : public TGraphicControl {
    explicit TSpot(TComponent* O) : TGraphicControl(O) { SetBounds(10, 10, 20, 20); }
    int clicks = 0;
    void Click() override { ++clicks; }
    void Paint() override {
      Canvas()->Brush()->SetColor(clRed);
      Canvas()->FillRect(ClientRect());
    }
  };
  auto* f = new TForm(Application, 0);
  f->SetBounds(100, 100, 200, 150);
  auto* s = new TSpot(f);
  s->SetParent(f);
  f->Show();
  Pump();
  TPoint p = At(s, 5, 5);
  hb->Click(p.x, p.y);
  Pump();
  EXPECT_EQ(s->clicks, 1);
  TPoint outside = At(s, 25, 25);
  hb->Click(outside.x, outside.y);
  Pump();
  EXPECT_EQ(s->clicks, 1);
  // The parent paints its graphic children; PaintTo draws the same into any DC.
  PvWindowImage img = PvCaptureWindow(f->Handle());
  RECT wr;
  GetWindowRect(f->Handle(), &wr);
  std::uint32_t px = img.pixels[std::size_t(p.y - wr.top) * img.width + (p.x - wr.left)];
  EXPECT_EQ(px & 0xFFFFFF, 0xFF0000u);
  TBitmap bmp;
  bmp.SetSize(f->ClientWidth(), f->ClientHeight());
  f->PaintTo(bmp.Canvas()->Handle(), 0, 0);
  EXPECT_EQ(COLORREF(bmp.Canvas()->Pixels(15, 15)), RGB(255, 0, 0));
  EXPECT_EQ(COLORREF(bmp.Canvas()->Pixels(5, 5)), GetSysColor(COLOR_BTNFACE));
}

TEST_F(ControlsTest, DoubleBufferedPaintsTheSame) {
  auto* f = new TForm(Application, 0);
  f->SetBounds(50, 50, 120, 100);
  auto* b = new TBox(f);
  b->SetParent(f);
  b->SetBounds(5, 5, 40, 30);
  b->SetColor(clBlue);
  b->SetDoubleBuffered(true);
  f->Show();
  Pump();
  PvWindowImage img = PvCaptureWindow(b->Handle());
  ASSERT_GT(img.width, 10);
  EXPECT_EQ(img.pixels[std::size_t(10) * img.width + 10] & 0xFFFFFF, 0x0000FFu);
  EXPECT_GT(b->Paints, 0);
}

// Records whether each paint was a copy for PaintTo.
class TCopyBox : public TBox {
  PV_CLASS(TCopyBox, TBox)
 public:
  explicit TCopyBox(TComponent* AOwner) : TBox(AOwner) {}
  std::vector<bool> Copies;

 protected:
  void Paint() override {
    Copies.push_back(ControlState().Contains(csPaintCopy));
    TBox::Paint();
  }
};

TEST_F(ControlsTest, PaintToMarksItsPaintsAsCopies) {
  auto* f = new TForm(Application, 0);
  f->SetBounds(50, 50, 120, 100);
  auto* outer = new TCopyBox(f);
  outer->SetParent(f);
  outer->SetBounds(5, 5, 80, 60);
  auto* inner = new TCopyBox(f);
  inner->SetParent(outer);
  inner->SetBounds(10, 10, 30, 20);
  inner->SetColor(clRed);
  f->Show();
  Pump();
  UpdateWindow(f->Handle());
  ASSERT_FALSE(outer->Copies.empty());
  EXPECT_FALSE(outer->Copies.back());
  outer->Copies.clear();
  inner->Copies.clear();
  TBitmap bmp;
  bmp.SetSize(80, 60);
  outer->PaintTo(bmp.Canvas()->Handle(), 0, 0);
  EXPECT_EQ(outer->Copies, std::vector<bool>{true});
  EXPECT_EQ(inner->Copies, std::vector<bool>{true});
  EXPECT_FALSE(outer->ControlState().Contains(csPaintCopy));
  EXPECT_FALSE(inner->ControlState().Contains(csPaintCopy));
  EXPECT_EQ(COLORREF(bmp.Canvas()->Pixels(15, 15)), RGB(255, 0, 0));
}

TEST_F(ControlsTest, DragAndDropWithThreshold) {
  auto* f = new TForm(Application, 0);
  f->SetBounds(0, 0, 300, 200);
  auto* src = new TBox(f);
  src->SetParent(f);
  src->SetBounds(10, 10, 50, 50);
  src->SetDragMode(dmAutomatic);
  auto* dst = new TBox(f);
  dst->SetParent(f);
  dst->SetBounds(150, 10, 50, 50);
  struct Rec {
    int overs = 0;
    TObject* dropSource = nullptr;
    TPoint dropAt{};
    TObject* endTarget = reinterpret_cast<TObject*>(1);
    TShiftState shift;
    void Over(TObject*, TObject*, int, int, TDragState, bool& accept) {
      ++overs;
      accept = true;
    }
    void Drop(TObject*, TObject* s, int x, int y) {
      dropSource = s;
      dropAt = {x, y};
      shift = DragObject() ? DragObject()->ShiftState() : TShiftState{};
    }
    void End(TObject*, TObject* t, int, int) { endTarget = t; }
  } rec;
  dst->OnDragOver = TDragOverEvent(&rec, &Rec::Over);
  dst->OnDragDrop = TDragDropEvent(&rec, &Rec::Drop);
  src->OnEndDrag = TEndDragEvent(&rec, &Rec::End);
  f->Show();
  Pump();
  TPoint a = At(src, 20, 20), b = At(dst, 20, 20);
  hb->MouseDown(a.x, a.y);
  Pump();
  EXPECT_EQ(DragControl(), src);  // pending until the mouse moves far enough
  hb->MouseMove(a.x + 10, a.y);
  Pump();
  EXPECT_NE(GetCapture(), nullptr);
  hb->MouseMove(b.x, b.y);
  Pump();
  EXPECT_GT(rec.overs, 0);
  hb->MouseUp(b.x, b.y);
  Pump();
  EXPECT_GT(rec.overs, 0);
  EXPECT_EQ(rec.dropSource, src);
  EXPECT_EQ(rec.dropAt, (TPoint{20, 20}));
  EXPECT_EQ(rec.endTarget, dst);
  EXPECT_EQ(DragControl(), nullptr);

  // A move below the threshold is a click, not a drag.
  rec = Rec{};
  hb->Drag(a.x, a.y, a.x + 2, a.y, 2);
  Pump();
  EXPECT_EQ(rec.dropSource, nullptr);
  EXPECT_EQ(rec.endTarget, nullptr);  // ended without a target
  // Escape cancels a drag in progress.
  rec = Rec{};
  hb->MouseDown(a.x, a.y);
  hb->MouseMove(a.x + 30, a.y);
  hb->MouseMove(b.x, b.y);
  Pump();
  EXPECT_EQ(DragControl(), src);
  hb->Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(DragControl(), nullptr);
  hb->MouseUp(b.x, b.y);
  Pump();
  EXPECT_EQ(rec.dropSource, nullptr);
}

// The drag messages a target hears: an enter is followed by a move (whose
// answer decides acceptance), and a drag that ends without an accepted drop
// (Escape, or a release where the target refuses) is cancelled over it.
class TDragLogBox : public TBox {
  PV_CLASS(TDragLogBox, TBox)
 public:
  explicit TDragLogBox(TComponent* AOwner) : TBox(AOwner) {}
  std::string Log;
  bool AcceptMoves = true;
  void Dispatch(TMessage& M) override {
    if (M.Msg == CM_DRAG && M.WParam != dmFindTarget) {
      static const char* const kNames[] = {"enter", "leave", "move", "drop", "cancel"};
      Log += std::string(Log.empty() ? "" : " ") + kNames[M.WParam];
      if (M.WParam == dmDragMove) {
        M.Result = AcceptMoves ? 1 : 0;
        return;
      }
    }
    TBox::Dispatch(M);
  }
};

TEST_F(ControlsTest, DragTargetHearsEnterMoveAndCancel) {
  auto* f = new TForm(Application, 0);
  f->SetBounds(0, 0, 300, 200);
  auto* src = new TBox(f);
  src->SetParent(f);
  src->SetBounds(10, 10, 50, 50);
  src->SetDragMode(dmAutomatic);
  auto* dst = new TDragLogBox(f);
  dst->SetParent(f);
  dst->SetBounds(150, 10, 50, 50);
  f->Show();
  Pump();
  TPoint a = At(src, 20, 20), b = At(dst, 20, 20);
  struct Case {
    bool accept;
    bool escape;
    const char* log;
  } cases[] = {
      {true, false, "enter move move drop"},
      {true, true, "enter move move cancel"},
      {false, false, "enter move move cancel"},
  };
  for (const Case& c : cases) {
    dst->Log.clear();
    dst->AcceptMoves = c.accept;
    for (TPoint p : {a, TPoint(a.x + 30, a.y), b, TPoint(b.x + 1, b.y)}) {
      if (p == a) hb->MouseDown(p.x, p.y);
      else hb->MouseMove(p.x, p.y);
      Pump();
    }
    if (c.escape) {
      hb->Key(VK_ESCAPE);
      Pump();
    }
    hb->MouseUp(b.x + 1, b.y);
    Pump();
    EXPECT_EQ(dst->Log, c.log) << c.accept << c.escape;
    EXPECT_EQ(DragControl(), nullptr);
  }
}

TEST_F(ControlsTest, HintShowsAfterPause) {
  auto* f = new TForm(Application, 0);
  f->SetBounds(0, 0, 300, 200);
  auto* b = new TBox(f);
  b->SetParent(f);
  b->SetBounds(10, 10, 80, 40);
  // 東 ends in the byte of "|" (0x96 0x7C)
  b->SetHint(Utf8ToAnsi("東提示|状态栏文字東"));
  b->SetShowHint(true);
  f->Show();
  Pump();
  TPoint p = At(b, 10, 10);
  hb->MouseMove(p.x, p.y);
  Pump();
  EXPECT_EQ(Application->Hint(), Utf8ToAnsi("状态栏文字東"));
  EXPECT_TRUE(Application->HintWindow() == nullptr || !Application->HintWindow()->Showing());
  hb->AdvanceClock(Application->HintPause() + 10);
  Pump();
  ASSERT_NE(Application->HintWindow(), nullptr);
  EXPECT_TRUE(Application->HintWindow()->Showing());
  EXPECT_EQ(Application->HintWindow()->Caption(), Utf8ToAnsi("東提示"));
  hb->Key('A');
  Pump();
  EXPECT_FALSE(Application->HintWindow()->Showing());
}

// A part of a composite control that shows no hints of its own (ParentShowHint
// and ShowHint off) shows the hint of the nearest control around it that does;
// a part with hints of its own shows its own, and a part of a control without
// hints shows none. The hint control is asked by CM_HINTSHOW and may refuse.
class THintRefusingBox : public TBox {
  PV_CLASS(THintRefusingBox, TBox)
 public:
  using TBox::TBox;
  bool Refuse = false;
  int Asked = 0;
  void WndProc(TMessage& M) override {
    if (M.Msg == CM_HINTSHOW) {
      ++Asked;
      if (Refuse) {
        M.Result = 1;
        return;
      }
    }
    TBox::WndProc(M);
  }
};

TEST_F(ControlsTest, APartWithoutHintsShowsTheHintOfTheControlAroundIt) {
  struct Case {
    const char* Name;
    bool OuterShowHint, PartShowHint, Refuse;
    const char* PartHint;
    const char* Expected;  // nullptr: no hint window shows
  } Cases[] = {
      {"part without hints", true, false, false, "", "外框"},
      {"part with its own hint", true, true, false, "内件", "内件"},
      {"outer control shows no hints", false, false, false, "", nullptr},
      {"outer control refuses", true, false, true, "", nullptr},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto* f = new TForm(Application, 0);
    f->SetBounds(0, 0, 300, 200);
    auto* outer = new THintRefusingBox(f);
    outer->SetParent(f);
    outer->SetBounds(10, 10, 200, 100);
    outer->SetHint(Utf8ToAnsi("外框"));
    outer->SetShowHint(C.OuterShowHint);
    outer->Refuse = C.Refuse;
    auto* part = new TBox(outer);
    part->SetParent(outer);
    part->SetBounds(10, 10, 80, 40);
    part->SetParentShowHint(false);
    part->SetShowHint(C.PartShowHint);
    part->SetHint(Utf8ToAnsi(C.PartHint));
    f->Show();
    Pump();
    TPoint p = At(part, 10, 10);
    hb->MouseMove(p.x, p.y);
    Pump();
    hb->AdvanceClock(Application->HintPause() + 10);
    Pump();
    const bool Showing = Application->HintWindow() && Application->HintWindow()->Showing();
    if (C.Expected) {
      ASSERT_TRUE(Showing);
      EXPECT_EQ(Application->HintWindow()->Caption(), Utf8ToAnsi(C.Expected));
    } else {
      EXPECT_FALSE(Showing);
    }
    if (C.Refuse) { EXPECT_GT(outer->Asked, 0) << "the control around the part is asked"; }
    hb->MouseMove(0, 0);
    Pump();
    Application->CancelHint();
    delete f;
    Pump();
  }
}

// The application names shortcuts in hints until the program says otherwise.
TEST_F(ControlsTest, TheApplicationNamesShortCutsInHintsUntilToldNot) {
  EXPECT_TRUE(Application->HintShortCuts());
  Application->SetHintShortCuts(false);
  EXPECT_FALSE(Application->HintShortCuts());
  Application->SetHintShortCuts(true);
  EXPECT_TRUE(Application->HintShortCuts());
}

TEST_F(ControlsTest, TimerFiresOnInterval) {
  auto* t = new TTimer(Application);
  int n = 0;
  struct R {
    int* n;
    void On(TObject*) { ++*n; }
  } r{&n};
  t->SetInterval(100);
  t->SetOnTimer(TNotifyEvent(&r, &R::On));
  hb->AdvanceClock(250);
  Pump();
  EXPECT_GE(n, 1);
  t->SetEnabled(false);
  int before = n;
  hb->AdvanceClock(500);
  Pump();
  EXPECT_EQ(n, before);
}

// A window that publishes the dock-site setting and events, on a form with
// handlers for them.
class TDockSiteBox : public TCustomControl {
  PV_CLASS(TDockSiteBox, TCustomControl)
 public:
  explicit TDockSiteBox(TComponent* AOwner) : TCustomControl(AOwner) {}
};

class TDockSiteForm : public TForm {
  PV_CLASS(TDockSiteForm, TForm)
 public:
  explicit TDockSiteForm(TComponent* AOwner) : TForm(AOwner, 0) {}
  void Drop(TObject*, TObject*, int, int) {}
  void Over(TObject*, TObject*, int, int, TDragState, bool&) {}
  void SiteInfo(TObject*, TControl*, TRect&, TPoint, bool&) {}
  void UnDock(TObject*, TControl*, TWinControl*, bool&) {}
  void Dock(TObject*, TDragObject*&) {}
  void Docked(TObject*, TObject*, int, int) {}
};

TEST_F(ControlsTest, DockSiteSettingAndEventsAreReadAndWritten) {
  static bool registered = false;
  if (!registered) {
    registered = true;
    RegisterClasses({TDockSiteBox::StaticClass(), TDockSiteForm::StaticClass()});
    RegisterProps<TDockSiteBox>([](TPropBuilder<TDockSiteBox>& p) {
      PublishControlProps(p, "DockSite OnDockDrop OnDockOver OnGetSiteInfo OnUnDock OnStartDock OnEndDock");
    });
    RegisterHandlers<TDockSiteForm>([](THandlerBuilder<TDockSiteForm>& h) {
      h.Handler("Drop", &TDockSiteForm::Drop);
      h.Handler("Over", &TDockSiteForm::Over);
      h.Handler("SiteInfo", &TDockSiteForm::SiteInfo);
      h.Handler("UnDock", &TDockSiteForm::UnDock);
      h.Handler("Dock", &TDockSiteForm::Dock);
      h.Handler("Docked", &TDockSiteForm::Docked);
    });
  }
  const char* const entries[] = {"DockSite = True",        "OnDockDrop = Drop",  "OnDockOver = Over",
                                 "OnGetSiteInfo = SiteInfo", "OnUnDock = UnDock", "OnStartDock = Dock",
                                 "OnEndDock = Docked"};
  AnsiString text = "object DockForm1: TDockSiteForm\n  object Box1: TDockSiteBox\n";
  for (const char* e : entries) text += AnsiString("    ") + e + "\n";
  text += "  end\nend\n";
  std::unique_ptr<TComponent> form(ReadComponentFromText(text, nullptr));
  auto* box = static_cast<TDockSiteBox*>(form->FindComponent("Box1"));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->DockSite());
  EXPECT_TRUE(box->OnGetSiteInfo.Assigned());
  const AnsiString written = WriteComponentToText(form.get());
  for (const char* e : entries) EXPECT_NE(written.find(e), AnsiString::npos) << e << "\n" << written;
  // a fresh window is no dock site and says nothing of it
  std::unique_ptr<TDockSiteBox> fresh(new TDockSiteBox(nullptr));
  fresh->SetName("Box2");
  EXPECT_FALSE(fresh->DockSite());
  EXPECT_EQ(WriteComponentToText(fresh.get()).find("DockSite ="), AnsiString::npos);
}

TEST_F(ControlsTest, ImageListStoredInDescription) {
  auto* il = new TImageList(Application);
  il->SetName("Images1");
  il->SetSize(4, 4);
  TBitmap b;
  b.SetSize(8, 4);  // two images
  b.Canvas()->Brush()->SetColor(clRed);
  b.Canvas()->FillRect({0, 0, 4, 4});
  b.Canvas()->Brush()->SetColor(clBlue);
  b.Canvas()->FillRect({4, 0, 8, 4});
  EXPECT_EQ(il->Add(&b, nullptr), 0);
  EXPECT_EQ(il->Count(), 2);
  AnsiString text = WriteComponentToText(il);
  EXPECT_NE(text.find("Bitmap = {"), AnsiString::npos);
  std::unique_ptr<TImageList> holder(new TImageList(nullptr));
  TImageList* copy = holder.get();
  ReadComponentFromText(text, copy);
  EXPECT_EQ(copy->Width(), 4);
  ASSERT_EQ(copy->Count(), 2);
  TBitmap out;
  copy->GetBitmap(1, &out);
  EXPECT_EQ(COLORREF(out.Canvas()->Pixels(1, 1)), RGB(0, 0, 255));
  // Damaged data leaves the list as it was.
  AnsiString bad = text;
  auto pos = bad.find("Bitmap = {");
  bad.replace(pos + 10, 8, "FFFFFFFF");
  EXPECT_THROW(ReadComponentFromText(bad, copy), Exception);
  EXPECT_EQ(copy->Count(), 2);
}

}  // namespace

// A control hears of its action's later changes, not only of the first one.
namespace {
class TActionWatcher : public TGraphicControl {
  PV_CLASS(TActionWatcher, TGraphicControl)
 public:
  using TGraphicControl::TGraphicControl;
  void ActionChange(TObject* Sender, bool CheckDefaults) override {
    TGraphicControl::ActionChange(Sender, CheckDefaults);
    Seen.push_back({Sender, CheckDefaults});
  }
  std::vector<std::pair<TObject*, bool>> Seen;
};
}  // namespace

TEST(Actions, ControlHearsOfItsActionsChanges) {
  auto* Act = new TAction(nullptr);
  auto* C = new TActionWatcher(nullptr);
  C->SetAction(Act);
  ASSERT_EQ(C->Seen.size(), 1u);
  Act->SetChecked(true);
  ASSERT_EQ(C->Seen.size(), 2u);
  EXPECT_EQ(C->Seen[1].first, Act);
  EXPECT_FALSE(C->Seen[1].second);
  delete C;
  delete Act;
}

namespace {

// A control whose cursor is changed while the mouse rests on it shows the new
// shape at once, as it does while the mouse moves; under a held capture, or
// with the mouse elsewhere, the shown cursor is left alone.
TEST_F(ControlsTest, CursorChangedUnderTheMouseShowsAtOnce) {
  TForm form(nullptr, 0);
  form.SetBounds(100, 100, 300, 200);
  auto* box = new TBox(&form);
  box->SetBounds(10, 10, 100, 80);
  box->SetParent(&form);
  auto* other = new TBox(&form);
  other->SetBounds(150, 10, 100, 80);
  other->SetParent(&form);
  form.Show();
  Pump();
  const TPoint on = At(box, 20, 20);
  hb->MouseMove(on.x, on.y);
  Pump();
  const HCURSOR arrow = ::GetCursor();
  box->SetCursor(crHandPoint);
  EXPECT_EQ(::GetCursor(), Screen->Cursors(crHandPoint));
  box->SetCursor(crDefault);
  EXPECT_EQ(::GetCursor(), arrow);
  other->SetCursor(crCross);  // the mouse is not on it
  EXPECT_EQ(::GetCursor(), arrow);
  SetCapture(other->Handle());
  box->SetCursor(crHandPoint);
  EXPECT_EQ(::GetCursor(), arrow);
  ReleaseCapture();
  Pump();
}

}  // namespace

namespace {

// A container that takes only boxes as children.
class TBoxesOnly : public TCustomControl {
  PV_CLASS(TBoxesOnly, TCustomControl)
 public:
  explicit TBoxesOnly(TComponent* AOwner) : TCustomControl(AOwner) {}
  int ListChanges = 0;

 protected:
  void ValidateInsert(TComponent* AComponent) override {
    if (!dynamic_cast<TBox*>(AComponent)) throw EInvalidOperation("only boxes");
  }
  void CMControlListChange(TMessage&) { ++ListChanges; }
  BEGIN_MESSAGE_MAP
    PV_MESSAGE_HANDLER(CM_CONTROLLISTCHANGE, TMessage, CMControlListChange)
  END_MESSAGE_MAP(TCustomControl)
};

TEST_F(ControlsTest, AParentRefusingAControlLeavesItOutOfItsLists) {
  auto* F = new TForm(Application, 0);
  auto* Host = new TBoxesOnly(F);
  Host->SetParent(F);
  auto* Box = new TBox(F);
  Box->SetParent(Host);
  EXPECT_EQ(Box->Parent(), Host);
  auto* Button = new TTestButton(F);
  Button->SetParent(F);
  try {
    Button->SetParent(Host);
    ADD_FAILURE() << "a refused control was inserted";
  } catch (const EInvalidOperation& E) {
    EXPECT_EQ(E.Message, "only boxes");
  }
  EXPECT_EQ(Button->Parent(), nullptr);
  EXPECT_EQ(Host->ControlCount(), 1);
  EXPECT_EQ(Host->Controls(0), Box);
  EXPECT_EQ(Host->ListChanges, 1);  // only the box was announced
  delete F;
}

}  // namespace
