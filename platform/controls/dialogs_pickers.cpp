// The colour and font dialogs.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include "platform/controls/dialogs.h"
#include "platform/controls/dialogs_internal.h"
#include "platform/rtl/strings.h"

using namespace pvdlg;

namespace {

// Both CreateForm methods call this before they build a form, so a dialog also works in a program
// that has not set up Application yet.
void EnsureApplication() {
  if (!Application) InitForms();
}

// ---------------------------------------------------------------------------
// colours: hue, saturation and luminance on the 0..240 scale of the dialog

struct THLS {
  // The order is H, L, S, while the edits of the colour form run H, S, L; mind this when filling
  // it with braces. H runs from 0 to 239, L and S from 0 to 240.
  int H, L, S;
};

// System colours are resolved to RGB first. Pure red (255, 0, 0) has mx 1 and mn 0, so l is 0.5, s
// is 1 and h is 0, which gives H 0, L 120, S 240. A grey has mx equal to mn and keeps hue and
// saturation 0.
THLS ToHLS(TColor Color) {
  COLORREF c = ColorToRGB(Color);
  double r = GetRValue(c) / 255.0, g = GetGValue(c) / 255.0, b = GetBValue(c) / 255.0;
  double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  double l = (mx + mn) / 2, h = 0, s = 0;
  if (mx > mn) {
    double d = mx - mn;
    // The spread is divided by the largest spread possible at this luminance. Neither divisor can
    // be 0, since mx > mn rules out both black and white.
    s = l <= 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    if (mx == r) h = (g - b) / d;
    else if (mx == g) h = 2 + (b - r) / d;
    else h = 4 + (r - g) / d;
    h /= 6;
    // Reds that lean to blue come out negative. Magenta gives (0 - 1) / 1 / 6 = -1/6, which
    // becomes 5/6, hue 200.
    if (h < 0) h += 1;
  }
  // Hue is a circle: a value just below 1 rounds to 240, and the remainder brings it back to 0.
  return THLS{int(std::lround(h * 240)) % 240, int(std::lround(l * 240)), int(std::lround(s * 240))};
}

// The inverse of ToHLS, up to rounding; input outside the scale is clamped. H 80, L 120, S 240
// gives q = 1 and p = 0, so red and blue come out 0 and green 255.
TColor FromHLS(int H, int L, int S) {
  double h = std::clamp(H, 0, 239) / 240.0, l = std::clamp(L, 0, 240) / 240.0, s = std::clamp(S, 0, 240) / 240.0;
  // One channel at position t of the hue circle: it climbs from p to q in the first sixth, stays
  // at q up to one half, falls back to p by two thirds and rests there. The three channels use the
  // same curve a third of a turn apart.
  auto hue = [](double p, double q, double t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
  };
  double r = l, g = l, b = l;
  // Without saturation the three channels keep the luminance, a grey.
  if (s > 0) {
    double q = l < 0.5 ? l * (1 + s) : l + s - l * s, p = 2 * l - q;
    r = hue(p, q, h + 1.0 / 3);
    g = hue(p, q, h);
    b = hue(p, q, h - 1.0 / 3);
  }
  auto ch = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  return TColor(RGB(ch(r), ch(g), ch(b)));
}

// Six rows of eight, with blue in the high byte and red in the low one, so 0x0000FF is red.
// 0x400040 occurs twice, which matters when a swatch is looked up by its colour.
const TColor kBasicColors[48] = {
    0x8080FF, 0x80FFFF, 0x80FF80, 0x80FF00, 0xFFFF80, 0xFF8000, 0xC080FF, 0xFF80FF, 0x0000FF, 0x00FFFF,
    0x00FF80, 0x40FF00, 0xFFFF00, 0xC08000, 0xC08080, 0xFF00FF, 0x404080, 0x4080FF, 0x00FF00, 0x808000,
    0x804000, 0xFF8080, 0x400080, 0x8000FF, 0x000080, 0x0080FF, 0x008000, 0x408000, 0xFF0000, 0xA00000,
    0x800080, 0xFF0080, 0x000040, 0x004080, 0x004000, 0x404000, 0x800000, 0x400000, 0x400040, 0x800040,
    0x000000, 0x008080, 0x408080, 0x808080, 0x808040, 0xC0C0C0, 0x400040, 0xFFFFFF};

// A grid of colour swatches; one is selected (a frame), the focused one has
// a focus rectangle; arrows move, a click selects.
class TColorGrid : public TCustomControl {
 public:
  TColorGrid(TComponent* AOwner, int Columns, std::vector<TColor> Colors)
      : TCustomControl(AOwner), FColumns(Columns), FColors(std::move(Colors)) {
    SetTabStop(true);
  }
  static constexpr int CellW = 26, CellH = 22;
  int Count() const { return int(FColors.size()); }
  TColor Colors(int I) const { return FColors[std::size_t(I)]; }
  // Replaces the colour only; the selection stays and OnPick is not called.
  void SetColors(int I, TColor C) {
    FColors[std::size_t(I)] = C;
    Invalidate();
  }
  int Selected() const { return FSelected; }
  void SetSelected(int I) {
    FSelected = I;
    Invalidate();
  }
  // Selects the swatch of Color, if any (none: nothing is selected).
  void SelectColor(TColor Color) {
    // With equal colours the first swatch wins.
    auto it = std::find(FColors.begin(), FColors.end(), Color);
    SetSelected(it == FColors.end() ? -1 : int(it - FColors.begin()));
  }
  // Called with the index after a click or a handled key, not after SetSelected or SelectColor.
  std::function<void(int)> OnPick;

 protected:
  // The swatch without its 3 pixel margin, which leaves room for the two frames. Cell 9 of 8
  // columns is column 1, row 1: x 26, y 22, so the swatch is (29, 25, 49, 41).
  TRect Cell(int I) const {
    int x = (I % FColumns) * CellW, y = (I / FColumns) * CellH;
    return TRect{x + 3, y + 3, x + CellW - 3, y + CellH - 3};
  }
  void Paint() override {
    TCanvas* c = Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBtnFace);
    // The whole background is cleared first, so frames of a former selection or focus vanish.
    c->FillRect(ClientRect());
    for (int i = 0; i < Count(); ++i) {
      TRect r = Cell(i);
      if (i == FSelected) {
        c->Brush()->SetColor(clBlack);
        c->FrameRect(TRect{r.left - 2, r.top - 2, r.right + 2, r.bottom + 2});
      }
      DrawEdge(c->Handle(), &r, EDGE_SUNKEN, BF_RECT);
      c->Brush()->SetColor(FColors[std::size_t(i)]);
      // DrawEdge leaves r unchanged here, so the fill is inset by the two pixels of the sunken
      // edge to keep that edge visible.
      c->FillRect(TRect{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2});
      if (i == FFocus && Focused()) c->DrawFocusRect(TRect{r.left - 3, r.top - 3, r.right + 3, r.bottom + 3});
    }
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (CanFocus()) SetFocus();
    int col = X / CellW, row = Y / CellH;
    int i = row * FColumns + col;
    // The column test stops a click right of the last column from counting as the next row: with 8
    // columns, X 208 gives col 8, and in row 0 the index would be 8, the first cell of row 1.
    if (col < FColumns && i >= 0 && i < Count()) Pick(i);
  }
  // Left and right run on across row ends (from 8 to 7), while up and down stay put when there is
  // no cell in that direction. Space picks the focused cell again. A handled key ends in Pick,
  // even when the index did not change.
  void KeyDown(Word& Key, TShiftState Shift) override {
    int i = FFocus, n = Count();
    switch (Key) {
      case VK_LEFT: i = std::max(0, i - 1); break;
      case VK_RIGHT: i = std::min(n - 1, i + 1); break;
      case VK_UP: i = i >= FColumns ? i - FColumns : i; break;
      case VK_DOWN: i = i + FColumns < n ? i + FColumns : i; break;
      case VK_SPACE: break;
      // Other keys go to the base class and must return here, or they would be picked and
      // swallowed below.
      default: TCustomControl::KeyDown(Key, Shift); return;
    }
    Pick(i);
    // Zero marks the key as handled.
    Key = 0;
  }
  void WndProc(TMessage& M) override {
    if (M.Msg == WM_GETDLGCODE) {
      // Asks for the arrow keys, which dialog keyboard handling would otherwise use to move the
      // focus between controls.
      M.Result = DLGC_WANTARROWS;
      return;
    }
    TCustomControl::WndProc(M);
    // The focus frame comes and goes with the keyboard focus, which also
    // leaves when another program takes the activation.
    if (M.Msg == WM_SETFOCUS || M.Msg == WM_KILLFOCUS) Invalidate();
  }

 private:
  // Focus and selection are set before OnPick runs, so the handler finds the grid in its new
  // state.
  void Pick(int I) {
    FFocus = I;
    SetSelected(I);
    if (OnPick) OnPick(I);
  }
  int FColumns;
  std::vector<TColor> FColors;
  // FSelected is -1 when no swatch is selected; FFocus is a cell index and starts at the first
  // one.
  int FSelected = -1, FFocus = 0;
};

// The hue (across) and saturation (up) field, with a cross at the colour.
class TColorField : public TCustomControl {
 public:
  explicit TColorField(TComponent* AOwner) : TCustomControl(AOwner) {}
  // Does not call OnPick, so the form can set the cross without starting another round of updates.
  void SetHS(int H, int S) {
    FH = H;
    FS = S;
    Invalidate();
  }
  std::function<void(int H, int S)> OnPick;

 protected:
  void Paint() override {
    TRect r = ClientRect();
    int w = r.Width() - 2, h = r.Height() - 2;
    // The gradient depends on the size alone, as its luminance is fixed at 120, so the bitmap is
    // kept between paints and rebuilt only when the size changes. Moving the cross just draws the
    // bitmap again.
    if (!FField || FField->Width() != w || FField->Height() != h) {
      FField = std::make_unique<TBitmap>();
      FField->SetSize(std::max(w, 1), std::max(h, 1));
      for (int y = 0; y < h; ++y) {
        std::uint32_t* row = FField->ScanLine(y);
        for (int x = 0; x < w; ++x) {
          // At the form's 202 x 152 the inner field is 200 x 150: x 0 to 199 maps to hue 0 to 239,
          // and y 0 to 149 maps to saturation 240 down to 0.
          COLORREF c = ColorToRGB(FromHLS(x * 239 / std::max(w - 1, 1), 120, 240 - y * 240 / std::max(h - 1, 1)));
          // The pixel has red in bits 16 to 23, whereas a COLORREF has it in the low byte, so the
          // channels are reassembled instead of copied.
          row[x] = 0xFF000000u | GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c);
        }
      }
    }
    DrawEdge(Canvas()->Handle(), &r, BDR_SUNKENOUTER, BF_RECT);
    Canvas()->Draw(1, 1, FField.get());
    // The reverse of Track: hue 239 lands on x 200, the last inner column, and saturation 240 on y
    // 1, the top inner row.
    int cx = 1 + FH * (w - 1) / 239, cy = 1 + (240 - FS) * (h - 1) / 240;
    Canvas()->Brush()->SetColor(clBlack);
    // Four short bars around the point, leaving the middle open so the chosen colour stays
    // visible.
    for (TRect seg : {TRect{cx - 9, cy - 1, cx - 3, cy + 2}, TRect{cx + 4, cy - 1, cx + 10, cy + 2},
                      TRect{cx - 1, cy - 9, cx + 2, cy - 3}, TRect{cx - 1, cy + 4, cx + 2, cy + 10}})
      Canvas()->FillRect(seg);
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    FDown = true;
    Track(X, Y);
  }
  void MouseMove(TShiftState Shift, int X, int Y) override {
    TCustomControl::MouseMove(Shift, X, Y);
    // FDown shows that the press began in this control; the test of ssLeft ends the drag when the
    // button is no longer held.
    if (FDown && Shift.Contains(ssLeft)) Track(X, Y);
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    TCustomControl::MouseUp(Button, Shift, X, Y);
    FDown = false;
  }

 private:
  void Track(int X, int Y) {
    // The 3 is one pixel of edge on each side plus one, because the last pixel must give the full
    // value: 202 - 3 = 199 steps. The lower bound of 1 avoids a division by zero.
    int w = std::max(Width() - 3, 1), h = std::max(Height() - 3, 1);
    // Clamping pins a drag that leaves the field to its nearest border.
    FH = std::clamp((X - 1) * 239 / w, 0, 239);
    FS = std::clamp(240 - (Y - 1) * 240 / h, 0, 240);
    Invalidate();
    if (OnPick) OnPick(FH, FS);
  }
  std::unique_ptr<TBitmap> FField;
  int FH = 0, FS = 0;
  bool FDown = false;
};

// The luminance bar of the current hue and saturation, with a pointer beside it.
class TLumBar : public TCustomControl {
 public:
  explicit TLumBar(TComponent* AOwner) : TCustomControl(AOwner) {}
  void SetHLS(int H, int L, int S) {
    FH = H;
    FL = L;
    FS = S;
    Invalidate();
  }
  std::function<void(int L)> OnPick;

 protected:
  static constexpr int BarW = 12;
  void Paint() override {
    TCanvas* c = Canvas();
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(ClientRect());
    // Four pixels stay free above and below the bar, so the pointer has room at both ends.
    int h = Height() - 8;
    for (int y = 0; y < h; ++y) {
      // One row of pixels per step, from luminance 240 at the top to 0 at the bottom, in the
      // current hue and saturation.
      c->Brush()->SetColor(FromHLS(FH, 240 - y * 240 / std::max(h - 1, 1), FS));
      c->FillRect(TRect{0, 4 + y, BarW, 5 + y});
    }
    // With the form's height of 160, h is 152: luminance 240 puts the tip at y 4 and luminance 0
    // at y 155.
    int py = 4 + (240 - FL) * (h - 1) / 240;
    c->Brush()->SetColor(clBlack);
    c->Pen()->SetColor(clBlack);
    TPoint tri[3] = {{BarW + 2, py}, {BarW + 8, py - 5}, {BarW + 8, py + 5}};
    c->Polygon(tri, 3);
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    FDown = true;
    Track(Y);
  }
  void MouseMove(TShiftState Shift, int X, int Y) override {
    TCustomControl::MouseMove(Shift, X, Y);
    if (FDown && Shift.Contains(ssLeft)) Track(Y);
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    TCustomControl::MouseUp(Button, Shift, X, Y);
    FDown = false;
  }

 private:
  void Track(int Y) {
    // Equals h - 1 in Paint, so a click on a row gives the luminance drawn there: 151 steps, from
    // Y 4 (240) to Y 155 (0).
    int h = std::max(Height() - 9, 1);
    FL = std::clamp(240 - (Y - 4) * 240 / h, 0, 240);
    Invalidate();
    if (OnPick) OnPick(FL);
  }
  int FH = 0, FL = 0, FS = 0;
  bool FDown = false;
};

// The chosen colour is held twice, as FColor and as FHLS. Input from the grids goes through
// SetColor, from the field and the bar through SetHLS, and from the edits through EditChanged;
// each updates both values and then calls Refresh, which brings the controls into line. FHLS is
// kept because an RGB colour cannot carry the hue of a grey or of black.
class TColorForm : public TDialogForm {
 public:
  // Custom is borrowed: the form reads it here and writes it in StoreCustomColors, so it must
  // outlive the form. Color is resolved to plain RGB so that it can match a swatch.
  TColorForm(TColor Color, TStrings* Custom, bool FullOpen, bool PreventFullOpen)
      : TDialogForm(T("颜色")), FColor(TColor(ColorToRGB(Color))), FCustomList(Custom) {
    std::vector<TColor> custom(16, clWhite);
    for (int i = 0; i < 16; ++i) {
      // The entries are named ColorA to ColorP. A missing or malformed one leaves its swatch
      // white.
      AnsiString v = Custom->Values(AnsiString("Color") + char('A' + i));
      // At most six hexadecimal digits pass, so stoul below can neither throw nor overflow.
      if (v.empty() || v.size() > 6 || v.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) continue;
      custom[std::size_t(i)] = TColor(std::stoul(v, nullptr, 16));
    }
    const int gridW = 8 * TColorGrid::CellW, left = 8;
    FBasic = new TColorGrid(this, 8, std::vector<TColor>(std::begin(kBasicColors), std::end(kBasicColors)));
    FBasic->SetParent(this);
    FBasic->SetBounds(left, 24, gridW, 6 * TColorGrid::CellH);
    FBasic->SetTabOrder(0);
    // The grid names itself as the source, so Refresh leaves its selection alone.
    FBasic->OnPick = [this](int i) { SetColor(FBasic->Colors(i), FBasic); };
    AddLabel(nullptr, T("基本颜色(&B):"), left, 7, FBasic);
    FCustom = new TColorGrid(this, 8, custom);
    FCustom->SetParent(this);
    FCustom->SetBounds(left, 176, gridW, 2 * TColorGrid::CellH);
    FCustom->SetTabOrder(1);
    FCustom->OnPick = [this](int i) { SetColor(FCustom->Colors(i), FCustom); };
    AddLabel(nullptr, T("自定义颜色(&C):"), left, 159, FCustom);
    FDefine = AddButton(nullptr, T("规定自定义颜色(&D) >>"), mrNone, left, 228, gridW, 23);
    FDefine->OnClick = TNotifyEvent(this, &TColorForm::DefineClicked);
    FDefine->SetTabOrder(2);
    FDefine->SetEnabled(!PreventFullOpen);
    TButton* ok = AddButton(nullptr, T("确定"), mrOk, left, 262, 75);
    TButton* cancel = AddButton(nullptr, T("取消"), mrCancel, left + 83, 262, 75);
    ok->SetTabOrder(3);
    cancel->SetTabOrder(4);
    cancel->SetCancel(true);
    SetDefaultButton(ok);

    // The part that defines colours.
    const int rx = left + gridW + 12;
    FFullWidth = rx + 272;
    FField = new TColorField(this);
    FField->SetParent(this);
    FField->SetBounds(rx, 8, 202, 152);
    // The field supplies hue and saturation; the luminance is taken over from FHLS. The bar below
    // does the reverse.
    FField->OnPick = [this](int H, int S) { SetHLS(H, FHLS.L, S); };
    FLum = new TLumBar(this);
    FLum->SetParent(this);
    FLum->SetBounds(rx + 210, 4, 24, 160);
    FLum->OnPick = [this](int L) { SetHLS(FHLS.H, L, FHLS.S); };
    FSample = Add<TPanel>(nullptr, rx, 170, 62, 44);
    FSample->SetBevelOuter(bvLowered);
    FSample->SetCaption("");
    FSample->SetParentColor(false);
    AddLabel(nullptr, T("颜色|纯色(&O)"), rx, 220);
    // This order, H, S, L, R, G, B, is also that of values in Refresh and of the indexes in
    // EditChanged; change all three together.
    const char* names[6] = {"色调(&E):", "饱和度(&S):", "亮度(&L):", "红(&R):", "绿(&G):", "蓝(&U):"};
    for (int i = 0; i < 6; ++i) {
      // Three rows in two columns: i 4, green, is column 1, row 1, so its edit sits at rx + 228, y
      // 192.
      int col = i / 3, row = i % 3;
      int lx = col == 0 ? rx + 86 : rx + 190, ex = col == 0 ? rx + 148 : rx + 228;
      FEdits[i] = Add<TEdit>(nullptr, ex, 167 + row * 25, 36, 21);
      FEdits[i]->SetMaxLength(3);
      FEdits[i]->SetTabOrder(5 + i);
      FEdits[i]->OnChange = TNotifyEvent(this, &TColorForm::EditChanged);
      AddLabel(nullptr, T(names[i]), lx, 170 + row * 25, FEdits[i]);
    }
    FAdd = AddButton(nullptr, T("添加到自定义颜色(&A)"), mrNone, rx, 262, 262, 23);
    FAdd->SetTabOrder(11);
    FAdd->OnClick = TNotifyEvent(this, &TColorForm::AddClicked);
    // Must be set before SetFull, which uses it to tell the labels of the right part from those of
    // the left.
    FCompactWidth = left + gridW + 8;
    // PreventFullOpen wins when both are asked for.
    SetFull(FullOpen && !PreventFullOpen);
    SetClientSize(FFull ? FFullWidth : FCompactWidth, 294);
    // With no source named, both grids, the field, the bar, the sample and the six edits take the
    // initial colour.
    SetColor(FColor, nullptr);
    SetActiveControl(FBasic);
  }

  TColor Color() const { return FColor; }
  bool FullOpen() const { return FFull; }
  // Writes the custom colours back to the dialog's list.
  void StoreCustomColors() {
    // Writes all sixteen, the white ones included, as BBGGRR digits: red becomes 0000FF, the form
    // the constructor reads. TColorDialog::Execute calls this only after OK, so cancelling leaves
    // the list as it was.
    for (int i = 0; i < 16; ++i) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "%06X", unsigned(FCustom->Colors(i)) & 0xFFFFFFu);
      FCustomList->SetValue(AnsiString("Color") + char('A' + i), buf);
    }
  }

  AnsiString DialogKind() const override { return "Color"; }
  AnsiString DialogText() const override { return ""; }
  // A colour as a number ("$00BBGGRR" or decimal).
  void ScriptType(const AnsiString& Text) override {
    try {
      std::size_t used = 0;
      bool hex = Text.size() > 1 && Text[0] == '$';
      long v = std::stol(hex ? Text.substr(1) : Text, &used, hex ? 16 : 10);
      // used counts the digits after the "$", so one is added before comparing with the whole
      // length: "$0000FF" gives 6 + 1 = 7. Text left over after the number is thus rejected.
      if (hex) ++used;
      // Thrown to the handler just below, so a value out of range gives the same script error as
      // text that stol refuses.
      if (used != Text.size() || v < 0 || v > 0xFFFFFF) throw std::invalid_argument("range");
      SetColor(TColor(v), nullptr);
    } catch (const std::exception&) {
      throw EDialogScriptError("\"" + Text + "\" is not a colour");
    }
  }
  void ScriptSelect(const AnsiString& Name) override { ScriptType(Name); }

 private:
  void SetFull(bool Value) {
    FFull = Value;
    for (TControl* c : std::initializer_list<TControl*>{FField, FLum, FSample, FAdd}) c->SetVisible(Value);
    for (TEdit* e : FEdits) e->SetVisible(Value);
    // The labels are not kept in fields, so they are found by position: those of the right part
    // start at x 228 or beyond, past the compact width of 224, and those of the left part at 8.
    for (int i = 0; i < ControlCount(); ++i)
      if (auto* l = dynamic_cast<TLabel*>(Controls(i)); l && l->Left() >= FCompactWidth) l->SetVisible(Value);
    // Opening is one way: once the right part shows, the button has nothing left to do.
    if (Value) FDefine->SetEnabled(false);
  }
  void DefineClicked(TObject*) {
    if (FFull) return;
    SetFull(true);
    SetClientSize(FFullWidth, ClientHeight());
    FEdits[0]->SetFocus();
  }
  void AddClicked(TObject*) {
    // The selected custom swatch is overwritten; without one, the next in turn is used, wrapping
    // from 15 to 0. After adding to swatch 0, choosing a colour not in the grid clears the
    // selection, so the next one goes to swatch 1.
    int i = FCustom->Selected() >= 0 ? FCustom->Selected() : FNextCustom;
    FCustom->SetColors(i, FColor);
    FCustom->SetSelected(i);
    FNextCustom = (i + 1) % 16;
  }
  // Shows Color everywhere but in From (the control it came from).
  void SetColor(TColor Color, TControl* From) {
    FColor = Color;
    // The grids, the script and the constructor give only an RGB colour, so FHLS is derived here,
    // before Refresh reads it.
    if (From != FField && From != FLum && From != FEdits[0]) FHLS = ToHLS(Color);
    Refresh(From);
  }
  // H, L and S are stored as given, not derived back from FColor. At L 0 each hue gives black, and
  // ToHLS would return hue and saturation 0, so the cross would jump while the bar is dragged.
  void SetHLS(int H, int L, int S) {
    FHLS = THLS{H, L, S};
    FColor = FromHLS(H, L, S);
    // Refresh compares its argument with the grids and the edits only, so passing FField for the
    // bar too still updates the field, the bar and all six edits.
    Refresh(FField);
  }
  void Refresh(TControl* From) {
    // A grid that was just clicked keeps its own selection. Looking the colour up would move the
    // frame to the first equal swatch, for instance from one white custom cell to another.
    if (From != FBasic) FBasic->SelectColor(FColor);
    if (From != FCustom) FCustom->SelectColor(FColor);
    FField->SetHS(FHLS.H, FHLS.S);
    FLum->SetHLS(FHLS.H, FHLS.L, FHLS.S);
    FSample->SetColor(FColor);
    // SetText can raise OnChange. Without this flag EditChanged would read edits that are only
    // partly filled in and overwrite the colour being shown.
    FUpdating = true;
    COLORREF c = ColorToRGB(FColor);
    int values[6] = {FHLS.H, FHLS.S, FHLS.L, GetRValue(c), GetGValue(c), GetBValue(c)};
    // The edit being typed in is skipped, so its text is not rewritten under the user; edits that
    // already show the value are left alone too.
    for (int i = 0; i < 6; ++i)
      if (FEdits[i] != From && FEdits[i]->Text() != std::to_string(values[i])) FEdits[i]->SetText(std::to_string(values[i]));
    FUpdating = false;
  }
  // Empty or non-numeric text counts as 0 and larger numbers are cut to Max: 999 in the red edit
  // gives 255, though the edit goes on showing 999. The edits' limit of three characters keeps
  // stoi in range.
  int EditValue(int I, int Max) {
    AnsiString t = FEdits[I]->Text();
    if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::min(std::stoi(t), Max);
  }
  void EditChanged(TObject* Sender) {
    if (FUpdating) return;
    auto* e = static_cast<TEdit*>(Sender);
    int i = int(std::find(std::begin(FEdits), std::end(FEdits), e) - std::begin(FEdits));
    if (i < 3) {
      // Edit 1 is saturation and edit 2 luminance, hence the swapped indexes: edits showing 80,
      // 240, 120 give H 80, L 120, S 240, which is pure green.
      FHLS = THLS{std::min(EditValue(0, 239), 239), EditValue(2, 240), EditValue(1, 240)};
      FColor = FromHLS(FHLS.H, FHLS.L, FHLS.S);
      Refresh(FEdits[0] == e ? FEdits[0] : e);
    } else {
      // A change in one of the three reads all of them, since the colour is built anew from its
      // channels.
      FColor = TColor(RGB(EditValue(3, 255), EditValue(4, 255), EditValue(5, 255)));
      FHLS = ToHLS(FColor);
      Refresh(e);
    }
  }

  TColor FColor;
  THLS FHLS{};
  // Not owned; it belongs to the TColorDialog.
  TStrings* FCustomList;
  TColorGrid* FBasic = nullptr;
  TColorGrid* FCustom = nullptr;
  TButton* FDefine = nullptr;
  TButton* FAdd = nullptr;
  TColorField* FField = nullptr;
  TLumBar* FLum = nullptr;
  TPanel* FSample = nullptr;
  TEdit* FEdits[6] = {};
  // FNextCustom is the custom swatch that AddClicked fills when none is selected.
  int FCompactWidth = 0, FFullWidth = 0, FNextCustom = 0;
  bool FFull = false, FUpdating = false;
};

// ---------------------------------------------------------------------------
// the font dialog

const char* const kStyleNames[4] = {"常规", "倾斜", "粗体", "粗偏斜"};
// Only what the list offers; other whole sizes can be typed and are checked by OkClicked.
const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// The face and size edits hold the choice, and their lists follow them or fill them in. For the
// style the list decides and its edit merely shows the name. Changes end in Changed, which updates
// the sample; OkClicked checks the values before the dialog may close.
class TFontForm : public TDialogForm {
 public:
  // MinSize and MaxSize of 0 mean no limit. Font is read here and not kept, so the form never
  // alters it; TFontDialog::Execute copies the result back.
  TFontForm(TFont* Font, TFontDialogOptions Options, int MinSize, int MaxSize)
      : TDialogForm(T("字体")), FOptions(Options), FMinSize(MinSize), FMaxSize(MaxSize), FFontName(Font->Name()) {
    const int top = 24, listTop = 46, listH = 112;
    FFaceEdit = Add<TEdit>(nullptr, 8, top, 160, 21);
    FFaceList = Add<TListBox>(nullptr, 8, listTop, 160, listH);
    AddLabel(nullptr, T("字体(&F):"), 8, 8, FFaceEdit);
    FStyleEdit = Add<TEdit>(nullptr, 176, top, 110, 21);
    FStyleEdit->SetReadOnly(true);
    FStyleList = Add<TListBox>(nullptr, 176, listTop, 110, listH);
    AddLabel(nullptr, T("字形(&Y):"), 176, 8, FStyleEdit);
    FSizeEdit = Add<TEdit>(nullptr, 294, top, 56, 21);
    FSizeList = Add<TListBox>(nullptr, 294, listTop, 56, listH);
    AddLabel(nullptr, T("大小(&S):"), 294, 8, FSizeEdit);
    int tab = 0;
    for (TWinControl* c : std::initializer_list<TWinControl*>{FFaceEdit, FFaceList, FStyleEdit, FStyleList, FSizeEdit, FSizeList})
      c->SetTabOrder(tab++);
    // The button itself gives mrNone, so a click only runs OkClicked, and a wrong entry can keep
    // the dialog open. The last argument lets a script still find it as the OK button.
    TButton* ok = AddButton(nullptr, T("确定"), mrNone, 360, top, 75, 23, mrOk);
    ok->OnClick = TNotifyEvent(this, &TFontForm::OkClicked);
    TButton* cancel = AddButton(nullptr, T("取消"), mrCancel, 360, top + 30, 75, 23);
    cancel->SetCancel(true);
    ok->SetTabOrder(tab++);
    cancel->SetTabOrder(tab++);
    SetDefaultButton(ok);

    if (Screen) FFaceList->Items()->Assign(Screen->Fonts());
    for (const char* s : kStyleNames) FStyleList->Items()->Add(T(s));
    for (int s : kSizes) FSizeList->Items()->Add(std::to_string(s));

    int y = listTop + listH + 8;
    // Without fdEffects the check boxes and the colour box stay nullptr, which Style, ColorChanged
    // and Changed test for.
    if (Options.Contains(fdEffects)) {
      auto* effects = Add<TGroupBox>(nullptr, 8, y, 160, 112);
      effects->SetCaption(T("效果"));
      effects->SetTabOrder(tab++);
      FStrike = Add<TCheckBox>(effects, 10, 20, 120, 17);
      FStrike->SetCaption(T("删除线(&K)"));
      FUnderline = Add<TCheckBox>(effects, 10, 42, 120, 17);
      FUnderline->SetCaption(T("下划线(&U)"));
      FColorBox = Add<TColorBox>(effects, 10, 82, 140, 22);
      FColorBox->SetStyle(TColorBoxStyle{cbStandardColors, cbCustomColor, cbPrettyNames});
      AddLabel(effects, T("颜色(&C):"), 10, 66, FColorBox);
      FStrike->SetChecked(Font->Style().Contains(fsStrikeOut));
      FUnderline->SetChecked(Font->Style().Contains(fsUnderline));
      FStrike->OnClick = FUnderline->OnClick = TNotifyEvent(this, &TFontForm::Changed);
      FColorBox->OnChange = TNotifyEvent(this, &TFontForm::Changed);
    }
    auto* sampleBox = Add<TGroupBox>(nullptr, 176, y, 174, 76);
    sampleBox->SetCaption(T("示例"));
    auto* panel = Add<TPanel>(sampleBox, 10, 20, 154, 46);
    panel->SetBevelOuter(bvLowered);
    panel->SetCaption("");
    FSample = Add<TLabel>(panel, 0, 0, 10, 10);
    FSample->SetAutoSize(false);
    FSample->SetAlign(alClient);
    FSample->SetAlignment(taCenter);
    FSample->SetLayout(tlCenter);
    FSample->SetShowAccelChar(false);
    FSample->SetCaption(T("AaBbYyZz 汉字"));
    SetClientSize(443, y + (Options.Contains(fdEffects) ? 112 : 76) + 10);

    FFaceEdit->SetText(Font->Name());
    SelectIn(FFaceList, Font->Name());
    // The index follows kStyleNames, with bold worth 2 and italic 1: bold italic is 3, the last
    // entry. Style takes it apart again by the same bits.
    int style = (Font->Style().Contains(fsBold) ? 2 : 0) + (Font->Style().Contains(fsItalic) ? 1 : 0);
    FStyleList->SetItemIndex(style);
    FStyleEdit->SetText(T(kStyleNames[style]));
    FSizeEdit->SetText(std::to_string(Font->Size()));
    SelectIn(FSizeList, std::to_string(Font->Size()));
    if (FColorBox) {
      FColorBox->SetSelected(TColor(ColorToRGB(Font->Color())));
      // Read back from the box, so that ColorChanged compares like with like and notices only a
      // choice made by the user.
      FShownColor = FColorBox->Selected();
    }
    // The list and edit handlers are attached after the initial values are in place, so filling
    // the controls does not run them; one call of Changed then sets up the sample.
    FFaceList->OnClick = TNotifyEvent(this, &TFontForm::FaceClicked);
    FStyleList->OnClick = TNotifyEvent(this, &TFontForm::StyleClicked);
    FSizeList->OnClick = TNotifyEvent(this, &TFontForm::SizeClicked);
    FFaceEdit->OnChange = FSizeEdit->OnChange = TNotifyEvent(this, &TFontForm::EditChanged);
    Changed(nullptr);
    SetActiveControl(FFaceEdit);
  }

  AnsiString FaceName() const { return FFaceEdit->Text(); }
  int Size() const { return ParseSize(); }
  TFontStyles Style() const {
    TFontStyles s;
    // With nothing selected the index is -1, which would have both bits set; 0 makes it regular.
    int i = std::max(FStyleList->ItemIndex(), 0);
    if (i & 2) s << fsBold;
    if (i & 1) s << fsItalic;
    if (FUnderline && FUnderline->Checked()) s << fsUnderline;
    if (FStrike && FStrike->Checked()) s << fsStrikeOut;
    return s;
  }
  // Whether another colour was chosen (the font keeps a system colour otherwise).
  bool ColorChanged() const { return FColorBox && FColorBox->Selected() != FShownColor; }
  // Needs the colour box, so call it only after ColorChanged has returned true.
  TColor Color() const { return FColorBox->Selected(); }

  AnsiString DialogKind() const override { return "Font"; }
  // The face the dialog was opened with, not the one now in the edit.
  AnsiString DialogText() const override { return FFontName; }
  void ScriptType(const AnsiString& Text) override { FSizeEdit->SetText(Text); }
  // A face of the list, else a style name.
  void ScriptSelect(const AnsiString& Name) override {
    // The face list is searched first, so a face with the same name as a style wins.
    int i = FFaceList->Items()->IndexOf(Name);
    TListBox* list = FFaceList;
    if (i < 0) {
      i = FStyleList->Items()->IndexOf(Name);
      list = FStyleList;
    }
    if (i < 0) throw EDialogScriptError("The font \"" + Name + "\" is not listed");
    list->SetItemIndex(i);
    // Setting the index in code sends no notification, so the form is sent the one a user's click
    // would cause; that runs the list's OnClick, which updates the edit and the sample.
    SendMessageA(Handle(), WM_COMMAND, MAKEWPARAM(0, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list->Handle()));
  }

 private:
  // Text that is not in the list clears the selection. Otherwise the list is scrolled to show up
  // to two entries above it: index 10 puts 8 at the top, index 1 puts 0.
  static void SelectIn(TListBox* List, const AnsiString& Text) {
    int i = List->Items()->IndexOf(Text);
    List->SetItemIndex(i);
    if (i >= 0) List->SetTopIndex(std::max(0, i - 2));
  }
  // The typed size; 0 when it is no whole number of points.
  int ParseSize() const {
    AnsiString t = FSizeEdit->Text();
    while (!t.empty() && t.back() == ' ') t.pop_back();
    while (!t.empty() && t.front() == ' ') t.erase(0, 1);
    // Four digits at most keep stoi from overflowing. " 12 " gives 12, while "10.5" and an empty
    // edit give 0.
    if (t.empty() || t.size() > 4 || t.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::stoi(t);
  }
  void FaceClicked(TObject*) {
    int i = FFaceList->ItemIndex();
    if (i >= 0) FFaceEdit->SetText(FFaceList->Items()->Strings(i));
    Changed(nullptr);
  }
  void StyleClicked(TObject*) {
    int i = FStyleList->ItemIndex();
    // This edit has no OnChange handler, so the sample is updated by the call below alone.
    if (i >= 0) FStyleEdit->SetText(FStyleList->Items()->Strings(i));
    Changed(nullptr);
  }
  void SizeClicked(TObject*) {
    int i = FSizeList->ItemIndex();
    if (i >= 0) FSizeEdit->SetText(FSizeList->Items()->Strings(i));
    Changed(nullptr);
  }
  void EditChanged(TObject* Sender) {
    if (Sender == FFaceEdit) {
      int i = FFaceList->Items()->IndexOf(FFaceEdit->Text());
      // A face name that is not in the list, such as one half typed, leaves the list's selection
      // where it is.
      if (i >= 0 && FFaceList->ItemIndex() != i) FFaceList->SetItemIndex(i);
    } else {
      int i = FSizeList->Items()->IndexOf(FSizeEdit->Text());
      // Here no match gives -1 and clears the selection, so a typed 13 leaves no size selected.
      // Comparing first avoids selecting the same entry again.
      if (FSizeList->ItemIndex() != i) FSizeList->SetItemIndex(i);
    }
    Changed(nullptr);
  }
  // The sample shows the chosen font.
  void Changed(TObject*) {
    // The effects handlers are attached in the constructor before the sample exists, so a call may
    // come too early.
    if (!FSample) return;
    TFont* f = FSample->Font();
    if (!FaceName().empty()) f->SetName(FaceName());
    int size = ParseSize();
    // Other sizes leave the sample at its last size. They can still be accepted: 100 passes
    // OkClicked when no limit is set, though the sample does not show it.
    if (size > 0 && size <= 72) f->SetSize(size);
    f->SetStyle(Style());
    if (FColorBox) f->SetColor(FColorBox->Selected());
  }
  void OkClicked(TObject*) {
    // An empty name or one of spaces only is refused in any case; a name not in the list only with
    // fdForceFontExist. Returning without a modal result keeps the dialog open, with the focus on
    // the edit to correct.
    if (FaceName().find_first_not_of(' ') == std::string::npos ||
        (FOptions.Contains(fdForceFontExist) && FFaceList->Items()->IndexOf(FaceName()) < 0)) {
      PvMessageBox(Handle(), T("没有该名称的字体。\r\n请从字体列表中选择字体。"), Caption(), MB_OK | MB_ICONEXCLAMATION);
      FFaceEdit->SetFocus();
      return;
    }
    int size = ParseSize();
    // A missing limit falls back to 1 or 1638: a minimum of 8 and no maximum allow 8 to 1638. As
    // lo is at least 1, the 0 that ParseSize gives for unreadable text fails the test below as
    // well.
    int lo = FMinSize > 0 ? FMinSize : 1, hi = FMaxSize > 0 ? FMaxSize : 1638;
    if (size < lo || size > hi) {
      PvMessageBox(Handle(),
                   T("字号必须是介于 ") + std::to_string(lo) + T(" 和 ") + std::to_string(hi) + T(" 之间的数字。"),
                   Caption(), MB_OK | MB_ICONEXCLAMATION);
      FSizeEdit->SetFocus();
      return;
    }
    SetModalResult(mrOk);
  }

  TFontDialogOptions FOptions;
  int FMinSize, FMaxSize;
  AnsiString FFontName;
  TEdit *FFaceEdit = nullptr, *FStyleEdit = nullptr, *FSizeEdit = nullptr;
  TListBox *FFaceList = nullptr, *FStyleList = nullptr, *FSizeList = nullptr;
  TCheckBox *FStrike = nullptr, *FUnderline = nullptr;
  TColorBox* FColorBox = nullptr;
  // The colour the box showed at the start; meaningful only when FColorBox exists.
  TColor FShownColor = clBlack;
  TLabel* FSample = nullptr;
};

}  // namespace

// ---------------------------------------------------------------------------
// TColorDialog

TColorDialog::TColorDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), FCustomColors(std::make_unique<TStringList>()) {}
TColorDialog::~TColorDialog() = default;

// The caller owns the form. It holds a bare pointer to FCustomColors, so it must be destroyed
// before this dialog is.
TForm* TColorDialog::CreateForm() {
  EnsureApplication();
  return new TColorForm(FColor, FCustomColors.get(), FOptions.Contains(cdFullOpen),
                        FOptions.Contains(cdPreventFullOpen));
}

bool TColorDialog::Execute() {
  // Held until the end of the method, because the colour and the custom list are read from the
  // form after it has closed.
  std::unique_ptr<TForm> f(CreateForm());
  if (OnShow) OnShow(this);
  int r = ExecuteDialogForm(f.get());
  // Runs after cancelling too, and before the new colour is stored, so a handler still sees the
  // old FColor.
  if (OnClose) OnClose(this);
  if (r != mrOk) return false;
  auto* cf = static_cast<TColorForm*>(f.get());
  FColor = cf->Color();
  cf->StoreCustomColors();
  return true;
}

// ---------------------------------------------------------------------------
// TFontDialog

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFont(std::make_unique<TFont>()) {}
TFontDialog::~TFontDialog() = default;

TForm* TFontDialog::CreateForm() {
  EnsureApplication();
  // 0 tells the form there is no limit. A bound above 0 applies with or without fdLimitSize, and
  // with the option set a bound of 0 still means none.
  int lo = FOptions.Contains(fdLimitSize) || MinFontSize > 0 ? MinFontSize : 0;
  int hi = FOptions.Contains(fdLimitSize) || MaxFontSize > 0 ? MaxFontSize : 0;
  return new TFontForm(FFont.get(), FOptions, lo, hi);
}

// Cancelling leaves FFont untouched. After OK the size has passed the form's range check, so it is
// not the 0 of unreadable text.
bool TFontDialog::Execute() {
  std::unique_ptr<TForm> f(CreateForm());
  if (OnShow) OnShow(this);
  int r = ExecuteDialogForm(f.get());
  if (OnClose) OnClose(this);
  if (r != mrOk) return false;
  auto* ff = static_cast<TFontForm*>(f.get());
  FFont->SetName(ff->FaceName());
  FFont->SetSize(ff->Size());
  FFont->SetStyle(ff->Style());
  // The box works with resolved RGB values; writing one back unasked would turn a system colour of
  // the font into a fixed one.
  if (ff->ColorChanged()) FFont->SetColor(ff->Color());
  return true;
}
