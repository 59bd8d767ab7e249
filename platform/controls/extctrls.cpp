// Panels, bevels, shapes, images, the splitter, the radio group, the colour
// box and the scroll box.
#include "platform/controls/extctrls.h"
#include "platform/controls/webview.h"
#include <algorithm>
#include "platform/controls/stdwnd_internal.h"

// ---- Frame3D ----
void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width) {
  Canvas->Pen()->SetWidth(1);
  Canvas->Pen()->SetStyle(psSolid);
  // The loop works with inclusive edges, so right and bottom step in by one here and back out at
  // the end. The caller's Rect is left as the area inside the frame: {0,0,10,10} with Width 1
  // draws at 0 and 9 and comes back as {1,1,9,9}. A Width of 0 draws nothing and returns Rect
  // unchanged.
  --Rect.right;
  --Rect.bottom;
  for (int i = 0; i < Width; ++i) {
    Canvas->Pen()->SetColor(TopColor);
    TPoint tl[3] = {{Rect.left, Rect.bottom}, {Rect.left, Rect.top}, {Rect.right, Rect.top}};
    Canvas->Polyline(tl, 3);
    Canvas->Pen()->SetColor(BottomColor);
    // Polyline leaves out its last point, so the line runs on to left - 1 to cover the bottom-left
    // corner. That corner and the top-right one thus end up in BottomColor.
    TPoint br[3] = {{Rect.right, Rect.top}, {Rect.right, Rect.bottom}, {Rect.left - 1, Rect.bottom}};
    Canvas->Polyline(br, 3);
    ++Rect.left;
    ++Rect.top;
    --Rect.right;
    --Rect.bottom;
  }
  ++Rect.right;
  ++Rect.bottom;
}

// ---- TCustomPanel ----
TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  // The inherited style flags are kept and added to. csOpaque fits Paint, which covers the whole
  // client area with frames and fill.
  TControlStyle cs = ControlStyle();
  cs << csAcceptsControls << csCaptureMouse << csClickEvents << csSetCaption << csOpaque << csDoubleClicks
     << csReplicatable;
  SetControlStyle(cs);
  SetBounds(Left(), Top(), 185, 41);
  SetColor(clBtnFace);
  SetParentColor(false);
}

namespace {
// A bevel that is neither lowered nor raised gets the face colour on both sides: the frame takes
// up its width but cannot be seen.
void BevelColors(TPanelBevel Bevel, TColor Face, TColor& Top, TColor& Bottom) {
  Top = Bevel == bvLowered ? clBtnShadow : Bevel == bvRaised ? clBtnHighlight : Face;
  Bottom = Bevel == bvLowered ? clBtnHighlight : Bevel == bvRaised ? clBtnShadow : Face;
}
}  // namespace

// Each bevel that is present adds one FBevelWidth, so a raised outer and a lowered inner bevel of
// width 2 give 4. Paint uses the same two conditions; the two must agree or aligned children would
// cover the bevels.
int TCustomPanel::FrameWidth() const {
  return (FBevelOuter != bvNone ? FBevelWidth : 0) + (FBevelInner != bvNone ? FBevelWidth : 0);
}

void TCustomPanel::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  int w = FrameWidth();
  Rect.left += w;
  Rect.top += w;
  // The far edges never cross the near ones: a width of 3 with a frame of 2 gives left 2 and right
  // 2, an empty area and not an inverted one.
  Rect.right = std::max(Rect.left, Rect.right - w);
  Rect.bottom = std::max(Rect.top, Rect.bottom - w);
}

// Works from the outside in. Each Frame3D call shrinks r to what is left inside it, so the order
// of outer bevel, border and inner bevel sets their places, and the fill and the caption use only
// the remaining middle.
void TCustomPanel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  TColor top, bottom;
  if (FBevelOuter != bvNone) {
    BevelColors(FBevelOuter, Color(), top, bottom);
    Frame3D(c, r, top, bottom, FBevelWidth);
  }
  // The border is a ring in the panel's own colour; drawing it as a frame also moves r in for the
  // inner bevel.
  if (BorderWidth() > 0) Frame3D(c, r, Color(), Color(), BorderWidth());
  if (FBevelInner != bvNone) {
    BevelColors(FBevelInner, Color(), top, bottom);
    Frame3D(c, r, top, bottom, FBevelWidth);
  }
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  AnsiString text = Caption();
  if (text.empty()) return;
  c->Font()->Assign(Font());
  HDC dc = c->Handle();
  // The caption is drawn straight on the device context, so font, background mode and text colour
  // are set there and not only on the canvas.
  SelectObject(dc, c->Font()->Handle());
  UINT flags = DT_VCENTER | DT_SINGLELINE | DT_EXPANDTABS |
               (FAlignment == taCenter ? DT_CENTER : FAlignment == taRightJustify ? DT_RIGHT : DT_LEFT);
  SetBkMode(dc, TRANSPARENT);
  // A system colour is an index and not an RGB value; it is resolved because SetTextColor needs a
  // real colour.
  SetTextColor(dc, ResolveColor(COLORREF(Font()->Color())));
  pvstd::DrawLabel(dc, text, r, flags, Enabled());
}

// The bevels narrow the area that AdjustClientRect gives to aligned children, so changing one
// needs a new layout as well as a repaint. The same holds for the outer bevel and the bevel width.
void TCustomPanel::SetBevelInner(TPanelBevel Value) {
  FBevelInner = Value;
  Realign();
  Invalidate();
}
void TCustomPanel::SetBevelOuter(TPanelBevel Value) {
  FBevelOuter = Value;
  Realign();
  Invalidate();
}
void TCustomPanel::SetBevelWidth(int Value) {
  // The width is at least 1; a bevel is turned off with bvNone, not with a width of 0.
  FBevelWidth = std::max(1, Value);
  Realign();
  Invalidate();
}
// Values other than these two are refused before the field changes. An equal value returns early,
// since RecreateWnd throws the window away and builds a new one.
void TCustomPanel::SetBorderStyle(TBorderStyle Value) {
  if (Value != bsNone && Value != bsSingle) throw EInvalidOperation("A panel's border is bsNone or bsSingle");
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}
void TCustomPanel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Invalidate();
}
void TCustomPanel::CMTextChanged4(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  // Paint draws the caption itself, so a new text shows only after a repaint.
  Invalidate();
}

// ---- TBevel ----
TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
  TControlStyle cs = ControlStyle();
  cs << csReplicatable;
  SetControlStyle(cs);
  SetBounds(Left(), Top(), 50, 50);
}

void TBevel::SetStyle(TBevelStyle Value) {
  FStyle = Value;
  Invalidate();
}
void TBevel::SetShape(TBevelShape Value) {
  FShape = Value;
  Invalidate();
}

void TBevel::Paint() {
  TCanvas* c = Canvas();
  // c1 is the upper or left colour and c2 the lower or right one. Swapping shadow and highlight is
  // all that tells lowered from raised.
  TColor c1 = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
  TColor c2 = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
  int w = Width(), h = Height();
  // LineTo stops short of its end point, so callers pass w or h to reach the last pixel, w - 1 or
  // h - 1.
  auto line = [&](TColor col, int x1, int y1, int x2, int y2) {
    c->Pen()->SetColor(col);
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
  };
  c->Pen()->SetWidth(1);
  switch (FShape) {
    case bsBox: {
      TRect r{0, 0, w, h};
      Frame3D(c, r, c1, c2, 1);
      break;
    }
    case bsFrame: {
      // an etched frame: two offset rectangles
      TRect r{1, 1, w, h};
      Frame3D(c, r, c2, c2, 1);
      r = TRect{0, 0, w - 1, h - 1};
      Frame3D(c, r, c1, c1, 1);
      break;
    }
    case bsTopLine:
      line(c1, 0, 0, w, 0);
      line(c2, 0, 1, w, 1);
      break;
    case bsBottomLine:
      line(c1, 0, h - 2, w, h - 2);
      line(c2, 0, h - 1, w, h - 1);
      break;
    case bsLeftLine:
      line(c1, 0, 0, 0, h);
      line(c2, 1, 0, 1, h);
      break;
    case bsRightLine:
      line(c1, w - 2, 0, w - 2, h);
      line(c2, w - 1, 0, w - 1, h);
      break;
    // A spacer only takes up room and draws nothing.
    case bsSpacer: break;
  }
}

// ---- TShape ----
TShape::TShape(TComponent* AOwner)
    : TGraphicControl(AOwner), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()) {
  TControlStyle cs = ControlStyle();
  cs << csReplicatable;
  SetControlStyle(cs);
  SetBounds(Left(), Top(), 65, 65);
  // The pen and brush belong to the shape but can be changed directly through their own
  // properties, so their change events are what brings the repaint.
  FPen->OnChange = TNotifyEvent(this, &TShape::StyleChanged);
  FBrush->OnChange = TNotifyEvent(this, &TShape::StyleChanged);
}

// The handlers are detached first: the pen and brush outlive this body and must not call back into
// a shape that is being destroyed.
TShape::~TShape() {
  FPen->OnChange = nullptr;
  FBrush->OnChange = nullptr;
}

void TShape::StyleChanged(TObject*) { Invalidate(); }

void TShape::SetShape(TShapeType Value) {
  FShape = Value;
  Invalidate();
}

void TShape::Paint() {
  TCanvas* c = Canvas();
  c->SetPen(FPen.get());
  c->SetBrush(FBrush.get());
  int pw = FPen->Width();
  // A pen is centred on its outline, so the figure is inset by half the pen's width to stay within
  // the control. Width 65 with a pen of 3 gives x = 1 and w = 63; the outline runs from 1 to 63
  // and the pen covers 0 to 64.
  int x = pw / 2, y = x;
  int w = Width() - pw + 1, h = Height() - pw + 1;
  // GDI draws a pen of width 0 one pixel wide, so it needs the same size as a pen of 1: 65 - 0 + 1
  // = 66 is brought back to 65.
  if (pw == 0) {
    --w;
    --h;
  }
  // The three equal-sided shapes take the shorter side and are centred along the longer one. With
  // w = 65 and h = 45, x moves by 10 and w becomes 45.
  if (w < h && (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle)) {
    y += (h - w) / 2;
    h = w;
  } else if (h < w && (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle)) {
    x += (w - h) / 2;
    w = h;
  }
  switch (FShape) {
    case stRectangle:
    case stSquare: c->Rectangle(x, y, x + w, y + h); break;
    case stRoundRect:
    // The corner ellipse is a quarter of the shorter side in both directions, so corners stay
    // evenly round on a long rectangle: a side of 65 gives 16.
    case stRoundSquare: c->RoundRect(x, y, x + w, y + h, std::min(w, h) / 4, std::min(w, h) / 4); break;
    case stEllipse:
    case stCircle: c->Ellipse(x, y, x + w, y + h); break;
  }
}

// ---- TImage ----
TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>()) {
  TControlStyle cs = ControlStyle();
  cs << csReplicatable;
  SetControlStyle(cs);
  SetBounds(Left(), Top(), 105, 105);
  FPicture->OnChange = TNotifyEvent(this, &TImage::PictureChanged);
}

// The picture is destroyed after this body, so its event is cut off before it could reach a
// half-destroyed image.
TImage::~TImage() { FPicture->OnChange = nullptr; }

// Works out where the picture goes, in the control's coordinates. Without stretching it keeps its
// own size, unless it is proportional and too big, in which case it shrinks to fit; proportional
// alone never enlarges. Stretch and proportional together fit in both directions, and stretch
// alone fills the control whatever the shape.
TRect TImage::DestRect() {
  int w = FPicture->Width(), h = FPicture->Height();
  int cw = Width(), ch = Height();
  if (FStretch || (FProportional && (w > cw || h > ch))) {
    if (FProportional && w > 0 && h > 0) {
      // the largest size of the picture's shape that fits
      if (double(cw) / w < double(ch) / h) {
        h = int(double(h) * cw / w);
        w = cw;
      } else {
        w = int(double(w) * ch / h);
        h = ch;
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  TRect r{0, 0, w, h};
  if (FCenter) {
    // For a picture larger than the control the offsets are negative and both sides are cut alike:
    // 205 wide in 105 starts at -50. The 105 x 52 result above is placed at {0, 26, 105, 78}.
    int dx = (cw - w) / 2, dy = (ch - h) / 2;
    r = TRect{dx, dy, dx + w, dy + h};
  }
  return r;
}

void TImage::Paint() {
  TGraphic* g = FPicture->Graphic();
  if (!g || g->Empty()) return;
  TCanvas* c = Canvas();
  TRect r = DestRect();
  if (r.Width() <= 0 || r.Height() <= 0) return;
  bool wasTransparent = g->Transparent();
  // Switching the graphic's transparency may make the picture report a change. FDrawing makes
  // PictureChanged ignore it; otherwise painting would ask for another paint and never settle. It
  // stays set until the graphic's own setting has been put back.
  FDrawing = true;
  if (wasTransparent != FTransparent) g->SetTransparent(FTransparent);
  try {
    c->StretchDraw(r, g);
  } catch (...) {
    // A drawing error must also leave the graphic as it was found, and FDrawing cleared, or later
    // picture changes would be ignored.
    if (wasTransparent != FTransparent) g->SetTransparent(wasTransparent);
    FDrawing = false;
    throw;
  }
  if (wasTransparent != FTransparent) g->SetTransparent(wasTransparent);
  FDrawing = false;
}

// Returns false for a picture without a size, so an empty image is not shrunk to nothing.
bool TImage::CanAutoSize(int& NewWidth, int& NewHeight) {
  if (FPicture->Width() <= 0 || FPicture->Height() <= 0) return false;
  NewWidth = FPicture->Width();
  NewHeight = FPicture->Height();
  return true;
}

void TImage::PictureChanged(TObject*) {
  // The change comes from Paint itself, not from a new picture.
  if (FDrawing) return;
  if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0)
    SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
  Invalidate();
}

void TImage::SetStretch(bool Value) {
  FStretch = Value;
  Invalidate();
}
void TImage::SetCenter(bool Value) {
  FCenter = Value;
  Invalidate();
}
void TImage::SetTransparent(bool Value) {
  FTransparent = Value;
  Invalidate();
}
void TImage::SetProportional(bool Value) {
  FProportional = Value;
  Invalidate();
}

// ---- TSplitter ----
TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
  TControlStyle cs = ControlStyle();
  cs << csCaptureMouse;
  SetControlStyle(cs);
  SetAlign(alLeft);
  SetBounds(Left(), Top(), 3, 100);
  SetCursor(crHSplit);
  SetParentColor(true);
}

void TSplitter::SetMinSize(int Value) { FMinSize = std::max(1, Value); }

// The cursor follows the alignment: top and bottom splitters move up and down, others sideways. A
// cursor set by hand is replaced at the next call.
void TSplitter::RequestAlign() {
  TGraphicControl::RequestAlign();
  SetCursor(FAlign == alTop || FAlign == alBottom ? crVSplit : crHSplit);
}

void TSplitter::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  // The handler runs after the fill, so what it draws stays on top.
  if (OnPaint) OnPaint(this);
}

// The visible control of the same alignment whose edge touches the splitter.
TControl* TSplitter::FindControl() {
  TWinControl* p = Parent();
  if (!p) return nullptr;
  // A point just outside the splitter, on the side of the control to be resized. For a left
  // splitter at x = 100 it is x = 99, the last pixel of a neighbour that spans 0 to 100, whose
  // right edge is exclusive. Other alignments have no neighbour to resize.
  TPoint edge;
  switch (FAlign) {
    case alLeft: edge = {Left() - 1, Top()}; break;
    case alRight: edge = {Left() + Width(), Top()}; break;
    case alTop: edge = {Left(), Top() - 1}; break;
    case alBottom: edge = {Left(), Top() + Height()}; break;
    default: return nullptr;
  }
  for (int i = 0; i < p->ControlCount(); ++i) {
    TControl* c = p->Controls(i);
    if (c == this || !c->Visible() || c->Align() != FAlign) continue;
    TRect r = c->BoundsRect();
    // a zero-sized neighbour (snapped shut) still counts
    if (r.Width() == 0) r.right = r.left + 1;
    if (r.Height() == 0) r.bottom = r.top + 1;
    if (edge.x >= r.left && edge.x < r.right && edge.y >= r.top && edge.y < r.bottom) return c;
  }
  return nullptr;
}

// The handler may change NewSize or refuse it. Snapping comes after it: since CalcSplitSize stops
// at FMinSize, a size equal to the minimum means the user reached the stop or went past it. With
// MinSize 30, a drag to 20 arrives here as 30 and becomes 0, which closes the control.
bool TSplitter::DoCanResize(int& NewSize) {
  bool accept = true;
  if (OnCanResize) OnCanResize(this, NewSize, accept);
  if (accept && NewSize <= FMinSize && FAutoSnap) NewSize = 0;
  return accept;
}

// Turns a mouse position into the control's new size and the line's offset from the splitter.
// FControl must be set. A left control of 100 pressed at X = 1 and dragged to X = 41 gives Split
// 40 and size 140; for right and bottom controls the sign turns round, as they grow when the
// splitter moves towards the start.
void TSplitter::CalcSplitSize(int X, int Y, int& NewSize, int& Split) {
  int s = (FAlign == alLeft || FAlign == alRight) ? X - FDownPos.x : Y - FDownPos.y;
  Split = s;
  switch (FAlign) {
    case alLeft: s = FControl->Width() + Split; break;
    case alRight: s = FControl->Width() - Split; break;
    case alTop: s = FControl->Height() + Split; break;
    case alBottom: s = FControl->Height() - Split; break;
    default: break;
  }
  NewSize = s;
  if (s < FMinSize) NewSize = FMinSize;
  else if (s > FMaxSize) NewSize = FMaxSize;
  if (s != NewSize) {
    // keep the line where the size stops
    s = (FAlign == alRight || FAlign == alBottom) ? s - NewSize : NewSize - s;
    Split += s;
  }
}

// Draws by inverting screen pixels, so a second call at the same place erases the first, and
// FLineVisible tells which state the screen is in. A caller must erase the line before it changes
// FSplit or the splitter moves, or the old line stays on the screen.
void TSplitter::DrawLine() {
  TWinControl* p = Parent();
  if (!p) return;
  FLineVisible = !FLineVisible;
  TRect r;
  if (FAlign == alLeft || FAlign == alRight)
    r = TRect{Left() + FSplit, Top(), Left() + FSplit + Width(), Top() + Height()};
  else
    r = TRect{Left(), Top() + FSplit, Left() + Width(), Top() + FSplit + Height()};
  TPoint o = p->ClientToScreen({0, 0});
  // This is a device context for the whole screen, so the line can cross sibling windows; hence
  // the conversion to screen coordinates above.
  HDC dc = GetDCEx(nullptr, nullptr, DCX_CACHE | DCX_LOCKWINDOWUPDATE);
  if (!dc) return;
  HBRUSH brush = FResizeStyle == rsPattern ? CreateHatchBrush(HS_DIAGCROSS, RGB(255, 255, 255))
                                           : CreateSolidBrush(RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(dc, brush);
  PatBlt(dc, o.x + r.left, o.y + r.top, r.Width(), r.Height(), PATINVERT);
  SelectObject(dc, old);
  DeleteObject(brush);
  ReleaseDC(nullptr, dc);
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  FControl = FindControl();
  FDownPos = {X, Y};
  // With no neighbour to resize the drag does not start: FSizing stays false, and MouseMove and
  // MouseUp do nothing more.
  if (!FControl) return;
  TWinControl* p = Parent();
  bool horz = FAlign == alLeft || FAlign == alRight;
  // what the parent has room for once the other side-aligned controls are placed
  FMaxSize = (horz ? p->ClientWidth() : p->ClientHeight()) - FMinSize;
  for (int i = 0; i < p->ControlCount(); ++i) {
    TControl* c = p->Controls(i);
    if (!c->Visible()) continue;
    if (horz && (c->Align() == alLeft || c->Align() == alRight)) FMaxSize -= c->Width();
    if (!horz && (c->Align() == alTop || c->Align() == alBottom)) FMaxSize -= c->Height();
  }
  // FControl is visible and has this alignment, so the loop took its size off; it is given back
  // because this is the part that may grow.
  FMaxSize += horz ? FControl->Width() : FControl->Height();
  FOldSize = horz ? FControl->Width() : FControl->Height();
  FNewSize = FOldSize;
  FSplit = 0;
  FSizing = true;
  // The line shows at once at offset 0, before the mouse moves.
  if (FResizeStyle == rsLine || FResizeStyle == rsPattern) DrawLine();
}

void TSplitter::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FSizing || !FControl || !Shift.Contains(ssLeft)) return;
  int newSize = 0, split = 0;
  CalcSplitSize(X, Y, newSize, split);
  // A refused size changes nothing: the line and FNewSize stay at the last accepted place, which
  // is what MouseUp will apply.
  if (!DoCanResize(newSize)) return;
  // Must come before FSplit changes, as DrawLine finds the old line through it.
  if (FResizeStyle == rsLine || FResizeStyle == rsPattern) DrawLine();  // erase
  FNewSize = newSize;
  FSplit = split;
  if (FResizeStyle == rsUpdate) UpdateControlSize();
  if (FResizeStyle == rsLine || FResizeStyle == rsPattern) DrawLine();
}

void TSplitter::UpdateControlSize() {
  // With rsUpdate the size has already been applied during the move, so the call from MouseUp
  // returns here and OnMoved does not fire a second time.
  if (!FControl || FNewSize == FOldSize) return;
  TWinControl* p = Parent();
  // Holds the parent's layout back, so it runs once when EnableAlign is called and not with a
  // half-changed control. The two calls must stay paired.
  if (p) p->DisableAlign();
  switch (FAlign) {
    case alLeft: FControl->SetWidth(FNewSize); break;
    case alRight:
      // A right-hand control keeps its right edge: at left 300 and width 100, a new width of 140
      // moves left to 260. The bottom case does the same with top and height.
      FControl->SetBounds(FControl->Left() + FControl->Width() - FNewSize, FControl->Top(), FNewSize,
                          FControl->Height());
      break;
    case alTop: FControl->SetHeight(FNewSize); break;
    case alBottom:
      FControl->SetBounds(FControl->Left(), FControl->Top() + FControl->Height() - FNewSize, FControl->Width(),
                          FNewSize);
      break;
    default: break;
  }
  if (p) p->EnableAlign();
  // the line now starts again from the splitter's new place
  FDownPos.x += (FAlign == alLeft ? FNewSize - FOldSize : FAlign == alRight ? FOldSize - FNewSize : 0);
  FDownPos.y += (FAlign == alTop ? FNewSize - FOldSize : FAlign == alBottom ? FOldSize - FNewSize : 0);
  FOldSize = FNewSize;
  FSplit = 0;
  if (OnMoved) OnMoved(this);
}

// Ends a drag however it came to an end: a line still on the screen is erased, and the control is
// forgotten so that no pointer to it outlives the drag.
void TSplitter::StopSizing() {
  if (FLineVisible) DrawLine();
  FSizing = false;
  FControl = nullptr;
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!FSizing) return;
  // The line is erased before the resize, because its place is worked out from the splitter's
  // position, which the new layout changes.
  if (FLineVisible) DrawLine();
  UpdateControlSize();
  StopSizing();
}

void TSplitter::WMCancelMode2(TMessage& Message) {
  // a lost capture ends the drag without resizing
  StopSizing();
  TGraphicControl::Dispatch(Message);
}

// ---- TCustomRadioGroup ----
TCustomRadioGroup::TCustomRadioGroup(TComponent* AOwner)
    : TCustomGroupBox(AOwner), FItems(std::make_unique<TStringList>()) {
  SetBounds(Left(), Top(), 185, 105);
  FItems->OnChange = [this](TObject* s) { ItemsChanged(s); };
}

TCustomRadioGroup::~TCustomRadioGroup() {
  // The list is destroyed after this body, and its change event must not reach the group by then.
  FItems->OnChange = nullptr;
  // the buttons are owned components and go with the group
  for (TRadioButton* b : FButtons) b->OnClick = nullptr;
}

// While loading, items may arrive one by one and the index may come before or after them, so the
// buttons wait for Loaded. Later, an index past the end moves to the last item: of three items
// with index 2, removing one gives 1, and an empty list gives -1.
void TCustomRadioGroup::ItemsChanged(TObject*) {
  if (ComponentState().Contains(csLoading)) return;
  if (FItemIndex >= FItems->GetCount()) FItemIndex = FItems->GetCount() - 1;
  UpdateButtons();
}

void TCustomRadioGroup::Loaded() {
  TCustomGroupBox::Loaded();
  // Here an index past the end means no choice at all, unlike in ItemsChanged, which moves it to
  // the last item.
  if (FItemIndex >= FItems->GetCount()) FItemIndex = -1;
  UpdateButtons();
}

// Makes the buttons match the list. Existing buttons are reused and get new captions; only the
// surplus or missing ones at the end are deleted or created. FUpdating keeps ButtonClick quiet, as
// setting Checked may raise the buttons' OnClick.
void TCustomRadioGroup::UpdateButtons() {
  FUpdating = true;
  int n = FItems->GetCount();
  while (int(FButtons.size()) > n) {
    TRadioButton* b = FButtons.back();
    // Taken out of the list before it is detached and deleted, so FButtons never holds a pointer
    // to a button that is going away.
    FButtons.pop_back();
    b->SetParent(nullptr);
    delete b;
  }
  while (int(FButtons.size()) < n) {
    auto* b = new TRadioButton(this);
    b->OnClick = TNotifyEvent(this, &TCustomRadioGroup::ButtonClick);
    b->SetParent(this);
    FButtons.push_back(b);
  }
  for (int i = 0; i < n; ++i) {
    FButtons[i]->SetCaption(FItems->Get(i));
    FButtons[i]->SetEnabled(Enabled());
    FButtons[i]->SetChecked(i == FItemIndex);
  }
  FUpdating = false;
  ArrangeButtons();
}

// Lays the buttons out column by column, from top to bottom. A group of 185 x 105 with a font
// height of 13, five items and two columns has 3 rows, columns of 87 and rows of (105 - 13 - 5) /
// 3 = 29. Item 4 lands in column 1, row 1, at x = 95 and y = 13 + 29 + 8 = 50.
void TCustomRadioGroup::ArrangeButtons() {
  if (FButtons.empty()) return;
  int fh = pvstd::MeasureFont(Font()->Handle()).height;
  int cols = std::max(1, FColumns);
  // Rounded up, so a remainder gets a row of its own. Since FButtons is not empty, rows is at
  // least 1 and can be divided by below.
  int rows = (int(FButtons.size()) + cols - 1) / cols;
  int colWidth = (Width() - 10) / cols;
  int space = std::max(0, Height() - fh - 5);
  int rowHeight = space / std::max(1, rows);
  // Starts below the caption line and shares out the pixels that the row division left over.
  int top = fh + std::max(0, (space - rowHeight * rows) / 2);
  for (std::size_t i = 0; i < FButtons.size(); ++i) {
    int col = int(i) / rows, row = int(i) % rows;
    FButtons[i]->SetBounds(col * colWidth + 8, top + row * rowHeight + (rowHeight - fh) / 2, colWidth,
                           std::max(fh, 16));
  }
}

// Follows the user's choice. The button must be checked, so the one that loses its mark does not
// count, and Click runs only once FItemIndex holds the new value, so a handler reads the right
// index.
void TCustomRadioGroup::ButtonClick(TObject* Sender) {
  if (FUpdating) return;
  for (std::size_t i = 0; i < FButtons.size(); ++i)
    if (FButtons[i] == Sender && FButtons[i]->Checked()) {
      FItemIndex = int(i);
      Click();
      return;
    }
}

void TCustomRadioGroup::SetItemIndex(int Value) {
  // Kept unchecked while loading, because the items may not be there yet; Loaded checks it against
  // the full list.
  if (ComponentState().Contains(csLoading)) {
    FItemIndex = Value;
    return;
  }
  // An index outside the list is ignored without an error; -1 is allowed and clears the choice.
  if (Value < -1 || Value >= FItems->GetCount()) return;
  if (Value == FItemIndex) return;
  // Both buttons change under FUpdating, so setting the index from code does not go through
  // ButtonClick and Click is not called.
  FUpdating = true;
  if (FItemIndex >= 0 && FItemIndex < int(FButtons.size())) FButtons[FItemIndex]->SetChecked(false);
  FItemIndex = Value;
  if (Value >= 0 && Value < int(FButtons.size())) FButtons[Value]->SetChecked(true);
  FUpdating = false;
}

void TCustomRadioGroup::SetColumns(int Value) {
  Value = std::clamp(Value, 1, 16);
  if (FColumns == Value) return;
  FColumns = Value;
  ArrangeButtons();
  Invalidate();
}

void TCustomRadioGroup::WMSize2(TWMSize& Message) {
  TCustomGroupBox::Dispatch(Message);
  ArrangeButtons();
}

void TCustomRadioGroup::CMEnabledChanged3(TMessage& Message) {
  TCustomGroupBox::Dispatch(Message);
  // The buttons are controls of their own and do not look disabled just because the group is.
  for (TRadioButton* b : FButtons) b->SetEnabled(Enabled());
}

void TCustomRadioGroup::CMFontChanged5(TMessage& Message) {
  TCustomGroupBox::Dispatch(Message);
  // Row height and the room for the caption come from the font's height.
  ArrangeButtons();
}

// ---- TCustomColorBox ----
namespace {
// Name is the identifier shown by default, and Pretty the readable text shown when cbPrettyNames
// is set.
struct NamedColor {
  TColor Color;
  const char* Name;
  const char* Pretty;
};
// The sixteen standard colours, then the four extended ones.
const NamedColor kStandardColors[] = {
    {clBlack, "clBlack", "Black"},     {clMaroon, "clMaroon", "Maroon"}, {clGreen, "clGreen", "Green"},
    {clOlive, "clOlive", "Olive"},     {clNavy, "clNavy", "Navy"},       {clPurple, "clPurple", "Purple"},
    {clTeal, "clTeal", "Teal"},        {clGray, "clGray", "Gray"},       {clSilver, "clSilver", "Silver"},
    {clRed, "clRed", "Red"},           {clLime, "clLime", "Lime"},       {clYellow, "clYellow", "Yellow"},
    {clBlue, "clBlue", "Blue"},        {clFuchsia, "clFuchsia", "Fuchsia"}, {clAqua, "clAqua", "Aqua"},
    {clWhite, "clWhite", "White"}};
const NamedColor kExtendedColors[] = {{clMoneyGreen, "clMoneyGreen", "Money Green"},
                                      {clSkyBlue, "clSkyBlue", "Sky Blue"},
                                      {clCream, "clCream", "Cream"},
                                      {clMedGray, "clMedGray", "Medium Gray"}};
const NamedColor kSystemColors[] = {
    {clScrollBar, "clScrollBar", "Scroll Bar"}, {clBackground, "clBackground", "Background"},
    {clActiveCaption, "clActiveCaption", "Active Caption"}, {clInactiveCaption, "clInactiveCaption", "Inactive Caption"},
    {clMenu, "clMenu", "Menu"}, {clWindow, "clWindow", "Window"}, {clWindowFrame, "clWindowFrame", "Window Frame"},
    {clMenuText, "clMenuText", "Menu Text"}, {clWindowText, "clWindowText", "Window Text"},
    {clCaptionText, "clCaptionText", "Caption Text"}, {clActiveBorder, "clActiveBorder", "Active Border"},
    {clInactiveBorder, "clInactiveBorder", "Inactive Border"}, {clAppWorkSpace, "clAppWorkSpace", "Application Workspace"},
    {clHighlight, "clHighlight", "Highlight"}, {clHighlightText, "clHighlightText", "Highlight Text"},
    {clBtnFace, "clBtnFace", "Button Face"}, {clBtnShadow, "clBtnShadow", "Button Shadow"},
    {clGrayText, "clGrayText", "Gray Text"}, {clBtnText, "clBtnText", "Button Text"},
    {clInactiveCaptionText, "clInactiveCaptionText", "Inactive Caption Text"},
    {clBtnHighlight, "clBtnHighlight", "Button Highlight"}, {cl3DDkShadow, "cl3DDkShadow", "3D Dark Shadow"},
    {cl3DLight, "cl3DLight", "3D Light"}, {clInfoText, "clInfoText", "Info Text"},
    {clInfoBk, "clInfoBk", "Info Background"}, {clHotLight, "clHotLight", "Hot Light"},
    {clGradientActiveCaption, "clGradientActiveCaption", "Gradient Active Caption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption", "Gradient Inactive Caption"},
    {clMenuHighlight, "clMenuHighlight", "Menu Highlight"}, {clMenuBar, "clMenuBar", "Menu Bar"}};
const char* const kCustomName = "Custom...";
TPickColorProc gPickColor = nullptr;

// The colour itself is stored in the item's object pointer, so that pointer must never be used as
// an object. Going through 32 unsigned bits keeps a colour with its top bit set from being
// sign-extended in a 64-bit pointer, and DataColor gets the same value back.
TObject* ColorData(TColor c) { return reinterpret_cast<TObject*>(static_cast<std::uintptr_t>(std::uint32_t(c))); }
TColor DataColor(TObject* o) { return TColor(std::uint32_t(reinterpret_cast<std::uintptr_t>(o))); }
}  // namespace

// One procedure serves all colour boxes; a box with its own OnGetCustomColor does not use it.
void SetColorBoxPickProc(TPickColorProc Proc) { gPickColor = Proc; }

TCustomColorBox::TCustomColorBox(TComponent* AOwner) : TCustomComboBox(AOwner) {
  FStyle << cbStandardColors << cbExtendedColors << cbSystemColors;
  // Called by its full name because this class has a SetStyle of its own, which takes the set of
  // colour groups and hides the combo box's one.
  TCustomComboBox::SetStyle(csOwnerDrawFixed);
}

void TCustomColorBox::CreateWndDone() {
  TCustomComboBox::CreateWndDone();
  // A colour chosen while the box had no window wins over the item the list
  // kept from its last window.
  if (FItems->GetCount() == 0) PopulateList();
  else if (FSelectPending) SetSelected(FSelectedColor);
  FSelectPending = false;
}

// Fills the list from the groups in FStyle. The custom entry must come first, since SetSelected,
// PickCustomColor and CNCommand2 take index 0 for it whenever cbCustomColor is set. Without a
// window nothing happens; CreateWndDone calls this for an empty list.
void TCustomColorBox::PopulateList() {
  if (!HandleAllocated()) return;
  TColor keep = FSelectedColor;
  {
    // The list is filled with its redraw off: it repaints once, when filled.
    TStringsUpdateScope scope(FItems.get());
    FItems->Clear();
    bool pretty = FStyle.Contains(cbPrettyNames);
    auto add = [&](const AnsiString& name, TColor c) { FItems->AddObject(name, ColorData(c)); };
    if (FStyle.Contains(cbCustomColor)) add(kCustomName, FCustomColor);
    if (FStyle.Contains(cbIncludeNone)) add(pretty ? "None" : "clNone", clNone);
    if (FStyle.Contains(cbIncludeDefault)) add(pretty ? "Default" : "clDefault", clDefault);
    if (FStyle.Contains(cbStandardColors))
      for (const NamedColor& n : kStandardColors) add(pretty ? n.Pretty : n.Name, n.Color);
    if (FStyle.Contains(cbExtendedColors))
      for (const NamedColor& n : kExtendedColors) add(pretty ? n.Pretty : n.Name, n.Color);
    if (FStyle.Contains(cbSystemColors))
      for (const NamedColor& n : kSystemColors) add(pretty ? n.Pretty : n.Name, n.Color);
  }
  // Clearing the list lost the selected item, so the colour is looked up again; its index may
  // differ under the new style.
  SetSelected(keep);
}

void TCustomColorBox::SetStyle(TColorBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  PopulateList();
}

TColor TCustomColorBox::Colors(int Index) {
  if (Index < 0 || Index >= FItems->GetCount()) throw EListError("Colour index out of range");
  return DataColor(FItems->GetObject(Index));
}

AnsiString TCustomColorBox::ColorNames(int Index) {
  if (Index < 0 || Index >= FItems->GetCount()) throw EListError("Colour index out of range");
  return FItems->Get(Index);
}

TColor TCustomColorBox::Selected() {
  if (!HandleAllocated()) return FSelectedColor;
  int i = ItemIndex();
  // With no item selected the answer is the last colour set, which need not be in the list.
  return i >= 0 ? DataColor(FItems->GetObject(i)) : FSelectedColor;
}

void TCustomColorBox::SetSelected(TColor Value) {
  FSelectedColor = Value;
  // Without a window there is no item to select, so the colour only waits in FSelectedColor until
  // CreateWndDone.
  FSelectPending = !HandleAllocated();
  if (FSelectPending) return;
  bool custom = FStyle.Contains(cbCustomColor);
  // The custom entry is skipped: a colour that also has a named entry is shown by its name. If a
  // colour occurs twice, the first entry wins.
  for (int i = custom ? 1 : 0; i < FItems->GetCount(); ++i)
    if (DataColor(FItems->GetObject(i)) == Value) {
      SetItemIndex(i);
      // Remembered so that CNCommand2 can return here when the user cancels the custom colour.
      FLastIndex = i;
      return;
    }
  if (custom) {
    // a colour not in the list becomes the custom entry
    FCustomColor = Value;
    FItems->PutObject(0, ColorData(Value));
    SetItemIndex(0);
    FLastIndex = 0;
    Invalidate();
  } else {
    // Without a custom entry an unknown colour leaves nothing selected, yet Selected still returns
    // it from FSelectedColor.
    SetItemIndex(-1);
    FLastIndex = -1;
  }
}

// Asks for a colour, starting from the current custom one. The box's own event goes before the
// common procedure, and with neither of them the answer is no. Nothing changes unless the colour
// is accepted. The list must have its custom entry at index 0, which CNCommand2 checks before
// calling.
bool TCustomColorBox::PickCustomColor() {
  TColor c = FCustomColor;
  bool accept = false;
  if (OnGetCustomColor) OnGetCustomColor(this, c, accept);
  else if (gPickColor) accept = gPickColor(c);
  if (!accept) return false;
  FCustomColor = c;
  FItems->PutObject(0, ColorData(c));
  FSelectedColor = c;
  Invalidate();
  return true;
}

void TCustomColorBox::CNCommand2(TWMCommand& Message) {
  if (SHORT(Message.NotifyCode()) == CBN_SELCHANGE && FStyle.Contains(cbCustomColor) && ItemIndex() == 0) {
    // "Custom..." asks for a colour; cancelling goes back to the previous choice
    if (!PickCustomColor()) {
      SetItemIndex(FLastIndex);
      // Returns before the inherited handler, so a cancelled choice is not passed on as a change.
      return;
    }
  }
  if (SHORT(Message.NotifyCode()) == CBN_SELCHANGE) {
    FLastIndex = ItemIndex();
    // Also right after a custom pick, since PickCustomColor has stored the new colour in item 0 by
    // now.
    if (FLastIndex >= 0) FSelectedColor = DataColor(FItems->GetObject(FLastIndex));
  }
  TCustomComboBox::CNCommand(Message);
}

void TCustomColorBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  // A handler takes over the whole item, background included.
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  TCanvas* c = Canvas();
  if (State.Contains(odSelected)) {
    c->Brush()->SetColor(clHighlight);
    c->Font()->SetColor(clHighlightText);
  }
  c->FillRect(Rect);
  // The background is painted even when there is no item to show, as with index -1.
  if (Index < 0 || Index >= FItems->GetCount()) return;
  DrawColor(c, Rect, DataColor(FItems->GetObject(Index)), FItems->Get(Index));
}

void TCustomColorBox::DrawColor(TCanvas* Canvas, const TRect& Rect, TColor Value, const AnsiString& Name) const {
  TCanvas* c = Canvas;
  TColor col = Value;
  // These two values are not colours that can be painted, so the swatch uses a chosen one; the
  // name beside it is unchanged.
  if (col == clNone) col = FNoneColorColor;
  else if (col == clDefault) col = FDefaultColorColor;
  int h = Rect.Height();
  // The swatch is half as wide again as it is high. For an item 16 high it is 14 high and 14 + 7 =
  // 21 wide, one pixel in from the edges, and the text starts 4 pixels after it.
  TRect sw{Rect.left + 1, Rect.top + 1, Rect.left + 1 + h - 2 + (h - 2) / 2, Rect.bottom - 1};
  TColor textColor = c->Font()->Color();
  TColor back = c->Brush()->Color();
  TBrushStyle style = c->Brush()->Style();
  c->Brush()->SetColor(col);
  c->Pen()->SetColor(clBlack);
  c->Rectangle(sw);
  c->Brush()->SetColor(back);
  // The text is drawn without a background, so it does not cover the item's fill or highlight.
  c->Brush()->SetStyle(bsClear);
  c->Font()->SetColor(textColor);
  TRect tr{sw.right + 4, Rect.top, Rect.right, Rect.bottom};
  c->TextRect(tr, Name, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  c->Brush()->SetStyle(style);
}

// Finds the name from the tables alone, so it works without a window or a filled list. Groups not
// in FStyle are skipped. A colour that matches nothing is called "Custom..." if the box has that
// entry, and otherwise gives an empty string.
AnsiString TCustomColorBox::ColorName(TColor Value) const {
  // The list's order, as PopulateList builds it: the first match wins.
  const bool pretty = FStyle.Contains(cbPrettyNames);
  if (FStyle.Contains(cbIncludeNone) && Value == clNone) return pretty ? "None" : "clNone";
  if (FStyle.Contains(cbIncludeDefault) && Value == clDefault) return pretty ? "Default" : "clDefault";
  auto find = [&](const auto& Table, TColorBoxStyleItem Item) -> const NamedColor* {
    if (!FStyle.Contains(Item)) return nullptr;
    for (const NamedColor& n : Table)
      if (n.Color == Value) return &n;
    return nullptr;
  };
  for (const NamedColor* n : {find(kStandardColors, cbStandardColors), find(kExtendedColors, cbExtendedColors),
                              find(kSystemColors, cbSystemColors)})
    if (n) return pretty ? n->Pretty : n->Name;
  return FStyle.Contains(cbCustomColor) ? AnsiString(kCustomName) : AnsiString();
}

// ---- TScrollBox ----
TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  TControlStyle cs = ControlStyle();
  cs << csAcceptsControls << csCaptureMouse << csClickEvents << csSetCaption << csDoubleClicks;
  SetControlStyle(cs);
  SetBounds(Left(), Top(), 185, 41);
  SetAutoScroll(true);
}

void TScrollBox::SetBorderStyle(TBorderStyle Value) {
  if (Value != bsNone && Value != bsSingle) throw EInvalidOperation("A scroll box's border is bsNone or bsSingle");
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TScrollBox::CreateParams(TCreateParams& Params) {
  TScrollingWinControl::CreateParams(Params);
  // The border is part of the window's creation style, which is why SetBorderStyle has to recreate
  // the window.
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

// ---- TScrollBar ----
TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(Left(), Top(), 121, GetSystemMetrics(SM_CYHSCROLL));
  SetTabStop(true);
}

void TScrollBar::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, "SCROLLBAR");
  // The orientation is fixed when the window is created, so SetKind recreates it.
  Params.Style |= FKind == sbVertical ? SBS_VERT : SBS_HORZ;
}

void TScrollBar::CreateWndDone() { UpdateWindow(); }

void TScrollBar::UpdateWindow() {
  if (!HandleAllocated()) return;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = FMin;
  si.nMax = FMax;
  si.nPage = UINT(FPageSize);
  si.nPos = FPosition;
  SetScrollInfo(Handle(), SB_CTL, &si, TRUE);
}

void TScrollBar::SetKind(TScrollBarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // a new orientation swaps width and height (a description gives the final size)
  if (!ComponentState().Contains(csLoading)) SetBounds(Left(), Top(), Height(), Width());
  if (HandleAllocated()) RecreateWnd();
}

void TScrollBar::SetPageSize(int Value) {
  // The range counts both ends, so 0 to 100 allows a page of up to 101. A page of 0 means that the
  // bar has none.
  if (Value < 0 || Value > FMax - FMin + 1) throw EInvalidOperation("Scroll bar page size out of range");
  FPageSize = Value;
  UpdateWindow();
}

// Sets position and range together, so the fields never disagree. The position is moved into the
// range without an error: with position 80 and page 50, a new range of 0 to 10 gives position 10
// and page 11.
void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
  if (AMin > AMax) throw EInvalidOperation("Scroll bar property out of range");
  APosition = std::clamp(APosition, AMin, AMax);
  bool changed = APosition != FPosition;
  FMin = AMin;
  FMax = AMax;
  FPosition = APosition;
  if (FPageSize > FMax - FMin + 1) FPageSize = FMax - FMin + 1;
  UpdateWindow();
  // Change comes last, when range, page and position fit together, and only if the position moved;
  // a new range alone does not raise OnChange.
  if (changed) Change();
}

void TScrollBar::Change() {
  if (OnChange) OnChange(this);
}

// ScrollPos goes by reference, so a handler can replace the position before DoScroll stores it.
void TScrollBar::Scroll(TScrollCode ScrollCode, int& ScrollPos) {
  if (OnScroll) OnScroll(this, ScrollCode, ScrollPos);
}

void TScrollBar::DoScroll(TMessage& Message) {
  unsigned code = LOWORD(Message.WParam);
  int pos = FPosition;
  TScrollCode sc = scEndScroll;
  // the largest position a full page allows
  int top = FPageSize > 0 ? FMax - FPageSize + 1 : FMax;
  switch (code) {
    case SB_LINEUP: sc = scLineUp; pos -= FSmallChange; break;
    case SB_LINEDOWN: sc = scLineDown; pos += FSmallChange; break;
    case SB_PAGEUP: sc = scPageUp; pos -= FLargeChange; break;
    case SB_PAGEDOWN: sc = scPageDown; pos += FLargeChange; break;
    case SB_THUMBPOSITION: sc = scPosition; pos = short(HIWORD(Message.WParam)); break;
    case SB_THUMBTRACK: sc = scTrack; pos = short(HIWORD(Message.WParam)); break;
    case SB_TOP: sc = scTop; pos = FMin; break;
    case SB_BOTTOM: sc = scBottom; pos = top; break;
    // Other codes, such as the end of a scroll, start from the current position and still reach
    // OnScroll.
    default: sc = scEndScroll; break;
  }
  if (sc == scPosition || sc == scTrack) {
    // the 16-bit position of the message loses large ranges; ask the window
    SCROLLINFO si;
    si.fMask = SIF_TRACKPOS;
    if (GetScrollInfo(Handle(), SB_CTL, &si)) pos = si.nTrackPos;
  }
  // A step may pass either end. The inner max keeps the upper bound from falling below FMin, as
  // clamp needs its bounds in order.
  pos = std::clamp(pos, FMin, std::max(FMin, top));
  Scroll(sc, pos);
  SetPosition(pos);
  Message.Result = 0;
}

// ---- registration ----

namespace {
constexpr const char* kGraphicCommon =
    "Align Anchors Constraints Cursor DragCursor DragKind DragMode Enabled ParentShowHint PopupMenu ShowHint "
    "Visible OnClick OnContextPopup OnDblClick OnDragDrop OnDragOver OnEndDrag OnMouseDown OnMouseMove "
    "OnMouseUp OnStartDrag";
constexpr const char* kContainerCommon =
    "Align Anchors BiDiMode Color Constraints Ctl3D Cursor DockSite DragCursor DragKind DragMode Enabled Font "
    "ParentBiDiMode ParentColor ParentCtl3D ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop "
    "Visible BorderWidth OnClick OnContextPopup OnDblClick OnDragDrop OnDragOver OnEndDrag OnEnter OnExit "
    "OnMouseDown OnMouseMove OnMouseUp OnResize OnStartDrag";
constexpr const char* kWinCommon2 =
    "Align Anchors Color Constraints Ctl3D Cursor DragCursor DragKind DragMode Enabled Font ImeMode ImeName "
    "ParentColor ParentCtl3D ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible "
    "OnClick OnContextPopup OnDblClick OnDragDrop OnDragOver OnEndDrag OnEnter OnExit OnKeyDown OnKeyPress "
    "OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnStartDrag";
// PublishControlProps knows no DockSite; drop it.
AnsiString Without(const char* names, const char* drop) {
  AnsiString s = names;
  AnsiString d = drop;
  std::size_t at = s.find(d);
  if (at != AnsiString::npos) s.erase(at, d.size());
  return s;
}
}  // namespace

void InitExtCtrlsProps() {
  static bool done = false;
  // Later calls return at once, so the classes and properties are registered a single time.
  if (done) return;
  done = true;
  RegisterClasses({TCustomPanel::StaticClass(), TPanel::StaticClass(), TBevel::StaticClass(), TShape::StaticClass(),
                   TImage::StaticClass(), TSplitter::StaticClass(), TCustomRadioGroup::StaticClass(),
                   TRadioGroup::StaticClass(), TCustomColorBox::StaticClass(), TColorBox::StaticClass(),
                   TScrollBox::StaticClass(), TScrollBar::StaticClass(), TWebView::StaticClass()});
  // Lambdas without captures: their tables are built when first read.
  RegisterProps<TWebView>([](TPropBuilder<TWebView>& p) {
    PublishControlProps(p, "Align Anchors Constraints Cursor Enabled Font ParentFont PopupMenu TabOrder TabStop Visible");
    p.Field("OnDocumentComplete", &TWebView::OnDocumentComplete);
  });
  RegisterProps<TCustomPanel>([](TPropBuilder<TCustomPanel>& p) {
    const AnsiString container = Without(kContainerCommon, "DockSite ");
    // These two values repeat what the constructor sets; changing one place needs a change in the
    // other.
    PublishControlProps(p, container.c_str(), {.Color = clBtnFace, .ParentColor = false});
    PublishControlProps(p, "Caption AutoSize DoubleBuffered");
    p.Prop("Alignment", &TCustomPanel::Alignment, &TCustomPanel::SetAlignment).Default(taCenter);
    p.Prop("BevelInner", &TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner).Default(bvNone);
    p.Prop("BevelOuter", &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter).Default(bvRaised);
    p.Prop("BevelWidth", &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth).Default(1);
    p.Prop("BorderStyle", &TCustomPanel::BorderStyle, &TCustomPanel::SetBorderStyle).Default(bsNone);
    p.Prop("FullRepaint", &TCustomPanel::FullRepaint, &TCustomPanel::SetFullRepaint).Default(true);
  });
  RegisterProps<TBevel>([](TPropBuilder<TBevel>& p) {
    PublishControlProps(p, "Align Anchors Constraints ParentShowHint ShowHint Visible");
    p.Prop("Shape", &TBevel::Shape, &TBevel::SetShape).Default(bsBox);
    p.Prop("Style", &TBevel::Style, &TBevel::SetStyle).Default(bsLowered);
  });
  RegisterProps<TShape>([](TPropBuilder<TShape>& p) {
    PublishControlProps(p, kGraphicCommon);
    p.Prop("Brush", &TShape::Brush, &TShape::SetBrush);
    p.Prop("Pen", &TShape::Pen, &TShape::SetPen);
    p.Prop("Shape", &TShape::Shape, &TShape::SetShape).Default(stRectangle);
  });
  RegisterProps<TImage>([](TPropBuilder<TImage>& p) {
    PublishControlProps(p, kGraphicCommon);
    PublishControlProps(p, "AutoSize");
    p.Prop("Center", &TImage::Center, &TImage::SetCenter).Default(false);
    p.Prop("Picture", &TImage::Picture, &TImage::SetPicture);
    p.Prop("Proportional", &TImage::Proportional, &TImage::SetProportional).Default(false);
    p.Prop("Stretch", &TImage::Stretch, &TImage::SetStretch).Default(false);
    p.Prop("Transparent", &TImage::Transparent, &TImage::SetTransparent).Default(false);
  });
  RegisterProps<TSplitter>([](TPropBuilder<TSplitter>& p) {
    PublishControlProps(p, "Align Color Constraints ParentColor ParentShowHint ShowHint Visible");
    // Align and Cursor are given here with the splitter's own defaults, the same values as its
    // constructor sets.
    p.Prop("Align", &TControl::Align, &TControl::SetAlign).Default(alLeft);
    p.Prop("Cursor", &TControl::Cursor, &TControl::SetCursor).Default(crHSplit).Idents(CursorIdentMap());
    p.Prop("AutoSnap", &TSplitter::AutoSnap, &TSplitter::SetAutoSnap).Default(true);
    p.Prop("MinSize", &TSplitter::MinSize, &TSplitter::SetMinSize).Default(30);
    p.Prop("ResizeStyle", &TSplitter::ResizeStyle, &TSplitter::SetResizeStyle).Default(rsPattern);
    p.Field("OnCanResize", &TSplitter::OnCanResize);
    p.Field("OnMoved", &TSplitter::OnMoved);
    p.Field("OnPaint", &TSplitter::OnPaint);
  });
  RegisterProps<TCustomRadioGroup>([](TPropBuilder<TCustomRadioGroup>& p) {
    p.Prop("Columns", &TCustomRadioGroup::Columns, &TCustomRadioGroup::SetColumns).Default(1);
    // Items come before ItemIndex so the index is checked against them
    p.Prop("Items", &TCustomRadioGroup::Items, &TCustomRadioGroup::SetItems);
    p.Prop("ItemIndex", &TCustomRadioGroup::ItemIndex, &TCustomRadioGroup::SetItemIndex).Default(-1);
  });
  RegisterProps<TCustomColorBox>([](TPropBuilder<TCustomColorBox>& p) {
    // the colour box owns its list and its drawing style
    p.Prop("Items", &TCustomComboBox::Items, &TCustomComboBox::SetItems).Stored(false);
    p.Prop("ItemIndex", &TCustomComboBox::ItemIndex, &TCustomComboBox::SetItemIndex).Stored(false);
    // The default is the same three groups that the constructor puts into FStyle.
    p.Prop("Style", &TCustomColorBox::Style, &TCustomColorBox::SetStyle)
        .Default(TColorBoxStyle{cbStandardColors, cbExtendedColors, cbSystemColors});
    p.Prop("Selected", &TCustomColorBox::Selected, &TCustomColorBox::SetSelected)
        .Default(clBlack)
        .Idents(ColorIdentMap());
    p.Prop("DefaultColorColor", &TCustomColorBox::DefaultColorColor, &TCustomColorBox::SetDefaultColorColor)
        .Default(clBlack)
        .Idents(ColorIdentMap());
    p.Prop("NoneColorColor", &TCustomColorBox::NoneColorColor, &TCustomColorBox::SetNoneColorColor)
        .Default(clBlack)
        .Idents(ColorIdentMap());
    p.Field("OnGetCustomColor", &TCustomColorBox::OnGetCustomColor);
  });
  RegisterProps<TScrollBox>([](TPropBuilder<TScrollBox>& p) {
    const AnsiString container = Without(kContainerCommon, "DockSite ");
    PublishControlProps(p, container.c_str());
    p.Prop("AutoScroll", &TScrollingWinControl::AutoScroll, &TScrollingWinControl::SetAutoScroll).Default(true);
    p.Prop("BorderStyle", &TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle).Default(bsSingle);
  });
  RegisterProps<TScrollBar>([](TPropBuilder<TScrollBar>& p) {
    // TabStop differs from the common default because the constructor turns it on.
    PublishControlProps(p, kWinCommon2, {.TabStop = true});
    PublishControlProps(p, "BiDiMode ParentBiDiMode");
    p.Prop("Kind", &TScrollBar::Kind, &TScrollBar::SetKind).Default(sbHorizontal);
    // Min and Max stand before PageSize, whose setter throws for a page larger than the range:
    // with Min 0, a page of 150 needs a Max of at least 149.
    p.Prop("Min", &TScrollBar::Min, &TScrollBar::SetMin).Default(0);
    p.Prop("Max", &TScrollBar::Max, &TScrollBar::SetMax).Default(100);
    p.Prop("PageSize", &TScrollBar::PageSize, &TScrollBar::SetPageSize).Default(0);
    p.Prop("Position", &TScrollBar::Position, &TScrollBar::SetPosition).Default(0);
    p.Prop("SmallChange", &TScrollBar::SmallChange, &TScrollBar::SetSmallChange).Default(1);
    p.Prop("LargeChange", &TScrollBar::LargeChange, &TScrollBar::SetLargeChange).Default(1);
    p.Field("OnChange", &TScrollBar::OnChange);
    p.Field("OnScroll", &TScrollBar::OnScroll);
  });
}
