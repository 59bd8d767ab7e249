/*
 * Implements grid cells and the painter that draws them. A cell first works out its parameters on
 * demand (text, font, borders, alignment), then Calculate gives it a rectangle, from which the
 * content and text areas are derived when asked for. Hit tests and cells point at each other, and
 * the mouse handlers use them to move a cell between normal, hot and pressed; SetState passes each
 * such change on to repainting, mouse tracking, capture and the pop-up. Paint creates a painter
 * for one run, which lets custom drawing go first and fills in whatever it declines. The view cell
 * adds registration with its view info, hints, and a hot check right after layout.
 */
#include "grid/uxgridcells.h"

#include <algorithm>

#include "grid/uxgridpopup.h"

// ---- TuxCustomGridCellViewInfo ----

// Runs while the overrides still answer (the control comes from them).
void TuxCustomGridCellViewInfo::ReleaseForDestruction() {
  // This can run several times for one cell, from BeforeDestruction and again from the
  // destructors. A repeated run finds no hit test and a normal state, so it neither unlinks nor
  // repaints a second time.
  IsDestroying = true;
  // A pop-up this cell owns forgets it (and closes when the cell asks for that).
  uxGridPopupsReleaseOwner(this);
  if (HitTest && HitTest->ViewInfo == this) HitTest->ViewInfo = nullptr;
  HitTest = nullptr;
  if (TGridHitTests* Shared = GridHitTests()) Shared->ForgetViewInfo(this);
  SetMouseCapture(false);
  // A cell that goes away hot or pressed leaves that look on the screen,
  // and the cell laid out in its place is normal: its place is painted
  // again, straight on the control (a view being calculated, which frees
  // the cells it makes anew, takes no view change).
  if (FState != gcsNone && InvalidateOnStateChange()) TuxCustomGridCellViewInfo::Invalidate();
  // Normal state stops the mouse tracking; nothing else of a state change
  // runs while going away.
  FState = gcsNone;
  EndMouseTracking(this);
}

void TuxCustomGridCellViewInfo::BeforeDestruction() {
  ReleaseForDestruction();
  TObject::BeforeDestruction();
}

// Covers a cell deleted without BeforeDestruction. Virtual calls made from here no longer reach
// the overrides of derived classes.
TuxCustomGridCellViewInfo::~TuxCustomGridCellViewInfo() { ReleaseForDestruction(); }

// An empty rectangle means "not worked out yet". BoundsCalculated empties the cache, and the next
// call fills it from the new Bounds; content that really is empty is simply worked out again on
// each call.
TRect TuxCustomGridCellViewInfo::ContentBounds() {
  if (IsRectEmpty(&FContentBounds)) GetContentBounds(FContentBounds);
  return FContentBounds;
}

TRect TuxCustomGridCellViewInfo::TextAreaBounds() {
  if (IsRectEmpty(&FTextAreaBounds)) GetTextAreaBounds(FTextAreaBounds);
  return FTextAreaBounds;
}

// BeforeStateChange still sees the old state and StateChanged sees the new one. Setting the same
// state again does nothing, so repeated mouse moves over a hot cell cause no repaint.
void TuxCustomGridCellViewInfo::SetState(TuxGridCellState Value) {
  if (FState == Value) return;
  BeforeStateChange();
  FState = Value;
  StateChanged();
}

TuxButtonState TuxCustomGridCellViewInfo::ButtonState() {
  switch (State()) {
    case gcsHot: return uxbsHot;
    case gcsPressed: return uxbsPressed;
    default: return uxbsNormal;
  }
}

int TuxCustomGridCellViewInfo::GetBorderWidthIfPresent(TuxBorder Side) {
  return (Borders & uxBorder(Side)) ? GetBorderWidth(Side) : 0;
}

void TuxCustomGridCellViewInfo::CheckParams() {
  // The second flag stops recursion: CalculateParams asks for the width, and measuring text calls
  // CheckParams again. That inner call returns at once and works with the parameters filled so
  // far.
  if (ParamsCalculated || FCalculatingParams) return;
  FCalculatingParams = true;
  try {
    CalculateParams();
  } catch (...) {
    // Without this reset a failed calculation would make each later call return early, leaving the
    // parameters half filled. Cleared, the next call tries again.
    FCalculatingParams = false;
    throw;
  }
  FCalculatingParams = false;
  ParamsCalculated = true;
}

// The order matters: the width comes last because measuring reads Params.Font, Text and Borders,
// which must already hold their new values.
void TuxCustomGridCellViewInfo::CalculateParams() {
  AlignmentHorz = GetAlignmentHorz();
  AlignmentVert = GetAlignmentVert();
  GetViewParams(Params);
  Borders = GetBorders();
  GetText(Text);
  MultiLine = CalculateMultiLine();
  MultiLinePainting = CalculateMultiLinePainting();
  SetWidth(CalculateWidth());
}

void TuxCustomGridCellViewInfo::MouseLeave() {
  // A hot cell that holds the capture stays hot, since the button is still down on it. A pressed
  // cell with a pop-up stays pressed too, because the pop-up belongs to that state.
  if ((!HasMouseCapture() && State() == gcsHot) || (State() == gcsPressed && !HasPopup())) SetState(gcsNone);
}

void TuxCustomGridCellViewInfo::BoundsCalculated(const TRect&) {
  FContentBounds = TRect{};
  FTextAreaBounds = TRect{};
}

// Takes over the colours and font a custom draw handler left on the canvas, so that the default
// drawing after it uses them. The painter's Draw puts the old parameters back afterwards.
void TuxCustomGridCellViewInfo::SaveParams(TuxCanvas* Canvas) {
  Params.Color = Canvas->Brush()->Color();
  Params.Font = Canvas->Font();
  Params.TextColor = Canvas->Font()->Color();
}

void TuxCustomGridCellViewInfo::ApplyParams(TuxCanvas* Canvas) { Canvas->SetParams(Params); }

// Takes off just the sides set in Borders: bounds of 0,0,100,20 with one-pixel right and bottom
// borders give 0,0,99,19.
void TuxCustomGridCellViewInfo::GetContentBounds(TRect& R) {
  R = Bounds;
  R.left += GetBorderWidthIfPresent(bLeft);
  R.top += GetBorderWidthIfPresent(bTop);
  R.right -= GetBorderWidthIfPresent(bRight);
  R.bottom -= GetBorderWidthIfPresent(bBottom);
}

void TuxCustomGridCellViewInfo::Invalidate() {
  if (TuxControl* C = GetControl()) {
    TRect R = Bounds;
    C->InvalidateRect(R, false);
  }
}

// True means the handler drew everything and the default drawing is skipped. False keeps the
// handler's canvas changes in Params for the default drawing.
bool TuxCustomGridCellViewInfo::CustomDraw(TuxCanvas* Canvas) {
  if (!HasCustomDraw()) return false;
  ApplyParams(Canvas);
  bool Handled = DoCustomDraw(Canvas);
  if (!Handled) SaveParams(Canvas);
  return Handled;
}

bool TuxCustomGridCellViewInfo::CustomDrawBackground(TuxCanvas* Canvas) {
  if (!HasCustomDrawBackground()) return false;
  ApplyParams(Canvas);
  bool Handled = DoCustomDrawBackground(Canvas);
  if (!Handled) SaveParams(Canvas);
  return Handled;
}

void TuxCustomGridCellViewInfo::GetBorderBounds(TuxBorder Side, TRect& R) {
  TRect C = ContentBounds();
  R = C;
  switch (Side) {
    case bLeft:
      R.right = C.left;
      R.left = C.left - GetBorderWidth(bLeft);
      break;
    case bRight:
      R.left = C.right;
      R.right = C.right + GetBorderWidth(bRight);
      break;
    case bTop:
      R.bottom = C.top;
      R.top = C.top - GetBorderWidth(bTop);
      break;
    case bBottom:
      R.top = C.bottom;
      R.bottom = C.bottom + GetBorderWidth(bBottom);
      break;
  }
  // The side borders also take the corners, so the top and bottom ones span the content width
  // only. With content 1,1,99,19 and one-pixel borders all round, the left border is 0,0,1,20 and
  // the top one 1,0,99,1.
  if (Side == bLeft || Side == bRight) {
    if (Borders & uxbTop) R.top -= GetBorderWidth(bTop);
    if (Borders & uxbBottom) R.bottom += GetBorderWidth(bBottom);
  }
}

int TuxCustomGridCellViewInfo::GetTextAreaHeight() {
  TRect R = TextAreaBounds();
  return R.bottom - R.top;
}

int TuxCustomGridCellViewInfo::GetTextAreaWidth() {
  TRect R = TextAreaBounds();
  return R.right - R.left;
}

void TuxCustomGridCellViewInfo::GetFocusRect(TRect& R) {
  R = Bounds;
  InflateRect(&R, -1, -1);
}

bool TuxCustomGridCellViewInfo::HasMouseCapture() {
  TuxControl* C = GetControl();
  return C && C->MouseCaptureObject() == this;
}

TClass TuxCustomGridCellViewInfo::GetPainterClass() { return TuxCustomGridCellPainter::StaticClass(); }

void TuxCustomGridCellViewInfo::GetTextBounds(TRect& R) {
  R = TextAreaBounds();
  InflateRect(&R, -2, -2);
}

unsigned TuxCustomGridCellViewInfo::GetTextAttributes(bool ForPainting) {
  // Both tables are indexed by the alignment value itself, so their order has to follow the order
  // of the enumerators.
  static const unsigned Horz[] = {ctfLeft, ctfRight, ctfHCenter};
  static const unsigned Vert[] = {ctfTop, ctfBottom, ctfVCenter};
  unsigned F = Horz[AlignmentHorz] | Vert[AlignmentVert];
  // Measuring and painting can differ: MultiLine decides whether text wraps when its height is
  // measured, MultiLinePainting whether it wraps when drawn.
  F |= ((ForPainting && MultiLinePainting) || (!ForPainting && MultiLine)) ? ctfWordBreak : ctfSingleLine;
  if (ShowEndEllipsis()) F |= ctfEndEllipsis;
  return F;
}

int TuxCustomGridCellViewInfo::GetTextCellHeightFor(TuxCustomGridViewInfo* ViewInfo, TFont* Font) {
  CheckParams();
  int H;
  if (MultiLine) {
    H = TextHeight();
  } else {
    TuxCanvas* C = ViewInfo ? ViewInfo->Canvas() : GetCanvas();
    if (!C) return GetTextCellHeight(0);
    TFont* Saved = C->Font();
    TFont* Use = Font ? Font : Params.Font;
    if (Use) C->SetFont(Use);
    // A fixed sample with a capital and a descender gives the full line height, whatever the
    // cell's text is, so empty cells get the same height as filled ones.
    H = C->TextHeight("Qq");
    if (Use && Saved != Use) C->SetFont(Saved);
  }
  return GetTextCellHeight(H);
}

// The class has to match exactly; a hit test of a derived class is not this cell's own.
bool TuxCustomGridCellViewInfo::IsOwnHitTest(TuxCustomGridHitTest* AHitTest) {
  TClass C = GetHitTestClass();
  return AHitTest && C && AHitTest->ClassType() == C;
}

void TuxCustomGridCellViewInfo::InitHitTest(TuxCustomGridHitTest* AHitTest) {
  // The links must move as a pair: the cell this hit test pointed to before drops its link, or two
  // cells would refer to the same hit test.
  if (auto* Old = uxGridHitCell(AHitTest); Old && Old != this && Old->HitTest == AHitTest) Old->HitTest = nullptr;
  // A cell keeps one link: the hit test it referred to before forgets it.
  if (HitTest && HitTest != AHitTest && HitTest->ViewInfo == this) HitTest->ViewInfo = nullptr;
  AHitTest->ViewInfo = this;
  HitTest = AHitTest;
}

// Moves the cell without a new layout. Cached areas move along; an empty one is left alone and
// later derived from the moved Bounds.
void TuxCustomGridCellViewInfo::Offset(int DX, int DY) {
  OffsetRect(&Bounds, DX, DY);
  if (!IsRectEmpty(&FContentBounds)) OffsetRect(&FContentBounds, DX, DY);
  if (!IsRectEmpty(&FTextAreaBounds)) OffsetRect(&FTextAreaBounds, DX, DY);
}

void TuxCustomGridCellViewInfo::SetMouseCapture(bool Value) {
  TuxControl* C = GetControl();
  // Releasing does nothing when another object holds the capture, so a cell cannot take it away
  // from its present holder.
  if (!C || Value == HasMouseCapture()) return;
  C->SetMouseCaptureObject(Value ? this : nullptr);
}

void TuxCustomGridCellViewInfo::StateChanged() {
  if (InvalidateOnStateChange()) DoInvalidate();
  switch (State()) {
    case gcsNone:
      EndMouseTracking(this);
      break;
    case gcsHot:
      if (TuxControl* C = GetControl()) BeginMouseTracking(C, Bounds, this);
      break;
    case gcsPressed:
      if (CaptureMouseOnPress()) SetMouseCapture(true);
      if (HasPopup()) ShowPopup();
      break;
  }
}

TObject* TuxCustomGridCellViewInfo::ShowPopup() {
  TObject* P = GetPopup();
  // A pop-up already on the screen keeps its owner and is not opened twice. The owner is set
  // before Popup, so the pop-up knows its cell while it opens.
  if (auto* G = dynamic_cast<TuxCustomGridPopup*>(P); G && !G->IsVisible()) {
    G->SetOwner(this);
    G->Popup();
  }
  return P;
}

// A width or height of -1 asks for the cell's own size: left 10, top 5, width -1 and height 20
// give 10,5,70,25 when CalculateWidth returns 60. Bounds must be set before BoundsCalculated,
// which drops the areas derived from the old ones.
void TuxCustomGridCellViewInfo::Calculate(int ALeft, int ATop, int AWidth, int AHeight) {
  CheckParams();
  if (AWidth == -1) AWidth = CalculateWidth();
  if (AHeight == -1) AHeight = CalculateHeight();
  Bounds = TRect{ALeft, ATop, ALeft + AWidth, ATop + AHeight};
  BoundsCalculated(Bounds);
  Calculated = true;
}

void TuxCustomGridCellViewInfo::Calculate(const TRect& R) {
  // Clamping also keeps an inverted rectangle from being read as a request for the cell's own
  // size: left 10 and right 9 would otherwise pass a width of -1.
  Calculate(R.left, R.top, std::max(0, int(R.right - R.left)), std::max(0, int(R.bottom - R.top)));
}

int TuxCustomGridCellViewInfo::GetTextWidthWithBorders() {
  // The 4 is the two-pixel margin that GetTextBounds takes off on either side. Text 50 wide with
  // only a one-pixel right border gives 0 + 50 + 4 + 1 = 55.
  return GetBorderWidthIfPresent(bLeft) + TextWidth() + 4 + GetBorderWidthIfPresent(bRight);
}

TuxCustomGridHitTest* TuxCustomGridCellViewInfo::GetHitTest(const TPoint& P) {
  TClass C = GetHitTestClass();
  if (!IsVisibleForHitTest() || !HasHitTestPoint(P) || !C || !GridHitTests()) return nullptr;
  TuxCustomGridHitTest* H = GridHitTests()->Instance(C, P);
  InitHitTest(H);
  return H;
}

bool TuxCustomGridCellViewInfo::HasPoint(const TPoint& P) {
  TRect R = Bounds, V;
  GetVisibleArea(V);
  // An empty visible area means no clipping here, not a hidden cell.
  if (!IsRectEmpty(&V)) IntersectRect(&R, &R, &V);
  return PtInRect(&R, P);
}

bool TuxCustomGridCellViewInfo::MouseDown(TuxCustomGridHitTest* AHitTest, TMouseButton Button, TShiftState) {
  if (Button != mbLeft || !IsHotTrackable() || !IsOwnHitTest(AHitTest)) return false;
  if (HasPopup()) {
    // A cell that is not hot (made anew while the press moved the focus to
    // its view) opens its pop-up too, unless this press closed a pop-up.
    if (State() == gcsHot || (State() == gcsNone && !uxGridPressClosedPopup()))
      SetState(gcsPressed);
    else if (State() == gcsPressed)
      SetState(gcsHot);
  } else {
    SetState(gcsPressed);
  }
  return true;
}

// While the button is held on a cell with the capture, moving off turns it from pressed to hot and
// moving back presses it again, so a release outside does not click. A cell pressed with its
// pop-up open ignores the move. A null hit test counts as not over the cell.
bool TuxCustomGridCellViewInfo::MouseMove(TuxCustomGridHitTest* AHitTest, TShiftState) {
  if (!IsHotTrackable()) return false;
  bool Over = AHitTest && HasPoint(AHitTest->Pos);
  if (HasPopup()) {
    if (State() != gcsPressed) SetState(Over ? gcsHot : gcsNone);
  } else if (Over) {
    SetState(HasMouseCapture() ? gcsPressed : gcsHot);
  } else {
    SetState(HasMouseCapture() ? gcsHot : gcsNone);
  }
  return true;
}

bool TuxCustomGridCellViewInfo::MouseUp(TuxCustomGridHitTest* AHitTest, TMouseButton Button, TShiftState) {
  if (Button != mbLeft) return false;
  if (HasPopup()) {
    // A press that closed this cell's pop-up left the cell normal and did
    // nothing more; released over the cell, it is hot again, so that the
    // next press there opens the pop-up again.
    if (State() == gcsNone && IsHotTrackable() && AHitTest && IsOwnHitTest(AHitTest) && HasPoint(AHitTest->Pos))
      SetState(gcsHot);
    return false;
  }
  // The state is read before it is reset. Click runs last and no member is read after it, which
  // matters when a click rebuilds the view and frees this cell.
  bool WasPressed = State() == gcsPressed;
  SetState(gcsNone);
  if (WasPressed) Click();
  return WasPressed;
}

// A null canvas stands for the cell's own one. The painter lives for this call only and is deleted
// on the exception path as well.
void TuxCustomGridCellViewInfo::Paint(TuxCanvas* Canvas) {
  if (!IsVisibleForPainting()) return;
  TClass C = GetPainterClass();
  if (!C) return;
  auto* P = dynamic_cast<TuxCustomGridCellPainter*>(C->Create(this));
  if (!P) return;
  P->Canvas = Canvas ? Canvas : GetCanvas();
  try {
    if (P->Canvas) P->MainPaint();
  } catch (...) {
    delete P;
    throw;
  }
  delete P;
}

// Shrinks the text bounds to the place the text really takes, cut to the space there is. Text 30
// wide centred in 0 to 100 leaves 70 over and ends up at 35 to 65. Wrapped text wider than the
// area keeps the whole area.
void TuxCustomGridCellViewInfo::GetAlignedTextBounds(TRect& R) {
  GetTextBounds(R);
  int W = TextWidth();
  if (MultiLinePainting && W > R.right - R.left) return;
  W = std::min<int>(W, R.right - R.left);
  switch (AlignmentHorz) {
    case taLeftJustify: R.right = R.left + W; break;
    case taRightJustify: R.left = R.right - W; break;
    case taCenter: {
      int D = R.right - R.left - W;
      R.left += D >= 0 ? D / 2 : (D - 1) / 2;
      R.right = R.left + W;
      break;
    }
  }
  int H = std::min<int>(TextHeight(), R.bottom - R.top);
  switch (AlignmentVert) {
    case vaTop: R.bottom = R.top + H; break;
    case vaBottom: R.top = R.bottom - H; break;
    case vaCenter: {
      int D = R.bottom - R.top - H;
      R.top += D >= 0 ? D / 2 : (D - 1) / 2;
      R.bottom = R.top + H;
      break;
    }
  }
}

int TuxCustomGridCellViewInfo::TextWidth() {
  CheckParams();
  TuxCanvas* C = GetCanvas();
  if (!C || Text.empty()) return 0;
  TFont* Saved = C->Font();
  if (Params.Font) C->SetFont(Params.Font);
  int W = C->TextWidth(Text);
  if (Params.Font && Saved != Params.Font) C->SetFont(Saved);
  return W;
}

int TuxCustomGridCellViewInfo::TextHeight() {
  CheckParams();
  TuxCanvas* C = GetCanvas();
  if (!C) return 0;
  TRect R;
  GetTextBounds(R);
  // Only the width of the text area matters here: wrapped text breaks at it, and the height is
  // measured downwards from R.top. That is why the bottom and centre flags are replaced by top
  // below.
  R.bottom = R.top;
  unsigned F = (GetTextAttributes(false) & ~(ctfBottom | ctfVCenter)) | ctfTop;
  TFont* Saved = C->Font();
  if (Params.Font) C->SetFont(Params.Font);
  C->CalcTextRect(Text, R, F);
  if (Params.Font && Saved != Params.Font) C->SetFont(Saved);
  return R.bottom - R.top;
}

void TuxCustomGridCellViewInfo::Recalculate() {
  ResetParams();
  // The cell keeps its present rectangle, even if its newly calculated width differs.
  Calculate(Bounds);
}

// ---- TuxCustomGridViewCellViewInfo ----

TuxCustomGridViewCellViewInfo::TuxCustomGridViewCellViewInfo(TuxCustomGridViewInfo* AViewInfo)
    : FGridViewInfo(AViewInfo) {
  // The view info must not be null and has to outlive the cell, since the destructor unregisters
  // from it.
  FGridViewInfo->RegisterCell(this);
}

TuxCustomGridViewCellViewInfo::~TuxCustomGridViewCellViewInfo() {
  // Runs here as well because the overrides of this class still answer now; by the time the base
  // destructor runs they no longer do.
  ReleaseForDestruction();
  // The hint of a freed cell goes with it.
  if (TuxCustomGridController* C = GridView()->Controller())
    if (C->HintCellViewInfo() == this) C->HideHint();
  FGridViewInfo->UnregisterCell(this);
}

bool TuxCustomGridViewCellViewInfo::IsOwnHitTest(TuxCustomGridHitTest* AHitTest) {
  if (!TuxCustomGridCellViewInfo::IsOwnHitTest(AHitTest)) return false;
  auto* V = dynamic_cast<TuxCustomGridViewHitTest*>(AHitTest);
  // Views can share a hit test class, so a hit test of the same class that belongs to another view
  // is turned down.
  return !V || V->GridView == GridView();
}

void TuxCustomGridViewCellViewInfo::InitHitTest(TuxCustomGridHitTest* AHitTest) {
  TuxCustomGridCellViewInfo::InitHitTest(AHitTest);
  FGridViewInfo->InitHitTest(AHitTest);
}

void TuxCustomGridViewCellViewInfo::BoundsCalculated(const TRect& R) {
  TuxCustomGridCellViewInfo::BoundsCalculated(R);
  if (!CheckHotTrackAfterCalculate() || !IsHotTrackable()) return;
  TuxGridSite* S = FGridViewInfo->Site();
  // Without a window there is no resting mouse to look at.
  if (!S || !S->HandleAllocated() || FGridViewInfo->IsUpdatingSiteVisibility()) return;
  TPoint P = FGridViewInfo->MousePos;
  if (!PtInRect(&Bounds, P)) return;
  // A cell laid out under a resting mouse becomes hot at once instead of waiting for the next
  // move. This goes through the view cell's own MouseMove, so its hint can appear too.
  if (TuxCustomGridHitTest* H = GetHitTest(P)) MouseMove(H, TShiftState());
}

void TuxCustomGridViewCellViewInfo::DoInvalidate() {
  // A cell going away must not work out its parameters again just to be repainted.
  if (IsDestroying) return;
  CheckParams();
  Invalidate();
}

bool TuxCustomGridViewCellViewInfo::MouseMove(TuxCustomGridHitTest* AHitTest, TShiftState Shift) {
  bool Result = TuxCustomGridCellViewInfo::MouseMove(AHitTest, Shift);
  if (IsVisible() && HasHint() && AHitTest) {
    AnsiString T;
    TRect TR;
    bool ML;
    // NeedShowHint fills the text, rectangle and multi-line flag before it decides, so they are
    // set even when it returns false.
    HintWanted = NeedShowHint(AHitTest->Pos, T, TR, ML);
    TuxCustomGridController* C = GridView()->Controller();
    if (HintWanted) {
      TRect Area;
      GetHintArea(Area);
      C->ShowHint(Area, TR, this, Params.Font, ML, T);
    } else {
      C->HideHint();
    }
  }
  return Result;
}

bool TuxCustomGridViewCellViewInfo::IsHintPoint(const TPoint& P) {
  TRect R, A;
  GetHintTextBounds(R);
  GetHintArea(A);
  if (!IsRectEmpty(&A)) IntersectRect(&R, &R, &A);
  return PtInRect(&R, P);
}

void TuxCustomGridViewCellViewInfo::GetHintInfo(const TPoint& MousePos, AnsiString& AText, TRect& TextRect,
                                                bool& IsMultiLine) {
  GetHintText(AText);
  GetHintTextRect(MousePos, TextRect);
  IsMultiLine = IsHintMultiLine();
}

// Without HintOnlyWhenClipped, any text under the mouse is enough. Otherwise the text has to be
// cut off: too high, too wide on a single line (120 in a space of 100), or partly outside the hint
// area.
bool TuxCustomGridViewCellViewInfo::NeedShowHint(const TPoint& MousePos, AnsiString& AText, TRect& TextRect,
                                                 bool& IsMultiLine) {
  GetHintInfo(MousePos, AText, TextRect, IsMultiLine);
  if (AText.empty() || !IsHintPoint(MousePos)) return false;
  if (!HintOnlyWhenClipped()) return true;
  TRect TB;
  GetHintTextBounds(TB);
  if (TextHeight() > TB.bottom - TB.top) return true;
  if (!MultiLinePainting && TextWidth() > TB.right - TB.left) return true;
  TRect Area, Aligned, Cut;
  GetHintArea(Area);
  // Unlike in IsHintPoint, an empty area does not mean "no limit" here: there is nothing to
  // compare the text with.
  if (IsRectEmpty(&Area)) return false;
  GetAlignedTextBounds(Aligned);
  IntersectRect(&Cut, &Aligned, &Area);
  // Text that fits its bounds can still be cut by the area: text from 10 to 60 with the area
  // ending at 40 leaves 10 to 40, which differs, so the hint is wanted.
  return !EqualRect(&Cut, &Aligned);
}

// ---- TuxCustomGridCellPainter ----

void TuxCustomGridCellPainter::Paint() {
  if (CanDrawFocusRect()) DrawFocusRectIfNeeded(Canvas, ViewInfo);
}

void TuxCustomGridCellPainter::ExcludeFromClipRect() { Canvas->ExcludeClipRect(ViewInfo->Bounds); }

void TuxCustomGridCellPainter::DrawBackground(const TRect& R) {
  if (ViewInfo->HasBackgroundBitmap())
    DrawBackgroundBitmap(Canvas, R);
  else
    Canvas->FillRect(R, ViewInfo->Params.Color);
}

bool TuxCustomGridCellPainter::DrawBackgroundBitmap(TuxCanvas* ACanvas, const TRect& R) {
  TBitmap* B = ViewInfo->GetBackgroundBitmap();
  if (!B || B->Empty()) return false;
  ACanvas->FillRect(R, B);
  return true;
}

void TuxCustomGridCellPainter::DrawBorder(TuxBorder Side) {
  TRect R;
  ViewInfo->GetBorderBounds(Side, R);
  Canvas->FillRect(R, ViewInfo->GetBorderColor(Side));
}

void TuxCustomGridCellPainter::DrawBorders() {
  for (TuxBorder Side : {bLeft, bTop, bRight, bBottom})
    if (ViewInfo->Borders & uxBorder(Side)) DrawBorder(Side);
}

void TuxCustomGridCellPainter::DrawContent() {
  if (!ViewInfo->HasBackground()) return;
  // A handler that declines may still have changed Params, and both the default background and the
  // text below then use its colours and font.
  if (!ViewInfo->CustomDrawBackground(Canvas)) DrawContentBackground();
  DrawText();
}

void TuxCustomGridCellPainter::DrawFocusRect(TuxCanvas* ACanvas, TuxCustomGridCellViewInfo* AViewInfo) {
  TRect R;
  AViewInfo->GetFocusRect(R);
  // Each ring lies one pixel inside the last: for bounds 0,0,100,20 and a width of 2 they are
  // 1,1,99,19 and 2,2,98,18.
  for (int I = AViewInfo->GetFocusRectWidth(); I > 0; --I) {
    ACanvas->DrawFocusRect(R);
    InflateRect(&R, -1, -1);
  }
}

void TuxCustomGridCellPainter::DrawFocusRectIfNeeded(TuxCanvas* ACanvas, TuxCustomGridCellViewInfo* AViewInfo) {
  // The focus belongs to the cell's own canvas; a cell painted onto another canvas shows no focus
  // rectangle.
  if (AViewInfo->HasFocusRect() && ACanvas == AViewInfo->GetCanvas()) DrawFocusRect(ACanvas, AViewInfo);
}

void TuxCustomGridCellPainter::DrawText() {
  AnsiString T;
  ViewInfo->GetDisplayText(T);
  if (T.empty()) return;
  if (ViewInfo->Params.Font) Canvas->SetFont(ViewInfo->Params.Font);
  // The colour is set after the font, because it goes to the font now on the canvas.
  Canvas->Font()->SetColor(ViewInfo->Params.TextColor);
  // A clear brush lets the background already painted show behind the letters; it is made solid
  // again for the drawing that follows.
  Canvas->Brush()->SetStyle(bsClear);
  PrepareDrawText();
  TRect R;
  ViewInfo->GetTextBounds(R);
  Canvas->DrawText(T, R, ViewInfo->GetTextAttributes(true), true);
  AfterDrawText();
  Canvas->Brush()->SetStyle(bsSolid);
}

bool TuxCustomGridCellPainter::IsVisible() {
  TRect R;
  ViewInfo->GetPaintBounds(R);
  return Canvas->RectVisible(R);
}

void TuxCustomGridCellPainter::Draw() {
  TuxPaintParams Saved;
  // Custom draw handlers write into the cell's Params through SaveParams. Restoring them, also
  // after an exception, keeps one paint's colours from carrying over into the next.
  ViewInfo->GetParams(Saved);
  try {
    if (!ViewInfo->CustomDraw(Canvas)) DrawContent();
  } catch (...) {
    ViewInfo->SetParams(Saved);
    throw;
  }
  ViewInfo->SetParams(Saved);
  // Borders are drawn even when a handler drew the whole cell, and with the parameters already
  // restored.
  DrawBorders();
}

void TuxCustomGridCellPainter::MainPaint() {
  if (!IsVisible()) return;
  BeforePaint();
  Draw();
  Paint();
  // Has to be the last step: once the bounds are cut out of the clip region, later drawing leaves
  // the cell's pixels alone, and the cell's own drawing would be lost as well.
  if (NeedsExcludeFromClipRect()) ExcludeFromClipRect();
}
