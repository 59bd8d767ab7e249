/*
 * Shows a grid drag by drawing straight onto the screen: a picture of the dragged item under the
 * mouse, and two arrows at the insertion place. Update builds the picture and an equally large
 * backup bitmap, DragAndDrop moves the picture, and EndDragAndDrop or the destructor takes
 * everything away. Whatever is drawn first has the pixels beneath it saved, and hiding copies them
 * back. The arrows go on before the picture and come off after it, since the picture's backup may
 * contain them. Positions are kept in site coordinates and turned into screen coordinates just
 * before drawing.
 */
#include "grid/uxgriddrag.h"

#include <algorithm>
#include <memory>

#include "grid/uxgridcells.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/strings.h"

// ---------------------------------------------------------------------------
// the grid's drag-and-drop object

TuxGridSite* TuxCustomGridDragAndDropObject::Site() const { return static_cast<TuxGridSite*>(Control()); }
// Controller() and ViewInfo() reach through here too, so all three work only while the control is
// a TuxGridSite that has a view.
TuxCustomGridView* TuxCustomGridDragAndDropObject::GridView() const { return Site()->GridView(); }
TuxCustomGridController* TuxCustomGridDragAndDropObject::Controller() const { return GridView()->Controller(); }
TuxCustomGridViewInfo* TuxCustomGridDragAndDropObject::ViewInfo() const { return GridView()->ViewInfo(); }

void TuxCustomGridDragAndDropObject::AfterDragAndDrop(bool Accepted) {
  TuxDragAndDropObject::AfterDragAndDrop(Accepted);
  if (Accepted) Controller()->NotifyDesigner();
}

// ---------------------------------------------------------------------------
// moving objects

namespace {

// The parts of A that B does not cover, as up to four strips (A and B overlap).
int StripsOutside(const TRect& A, const TRect& B, TRect (&Strips)[4]) {
  // The top and bottom strips take A's full width and the side strips only the rows both share, so
  // no pixel is in two strips. With A = {0,0,10,10} and B = {3,2,13,12} the result is {0,0,10,2}
  // and {0,2,3,10}.
  int N = 0;
  if (B.top > A.top) Strips[N++] = TRect{A.left, A.top, A.right, B.top};
  if (B.bottom < A.bottom) Strips[N++] = TRect{A.left, B.bottom, A.right, A.bottom};
  const int T = std::max(A.top, B.top), Bt = std::min(A.bottom, B.bottom);
  if (B.left > A.left) Strips[N++] = TRect{A.left, T, B.left, Bt};
  if (B.right < A.right) Strips[N++] = TRect{B.right, T, A.right, Bt};
  return N;
}

void Blit(HDC To, const TRect& R, HDC From, int FromX, int FromY) {
  BitBlt(To, R.left, R.top, R.right - R.left, R.bottom - R.top, From, FromX, FromY, SRCCOPY);
}

}  // namespace

// The offsets fit the sizes GetArrowBounds makes: 11 x 9 for gakTop and gakBottom, 9 x 11 for the
// other two, which puts the tip (+5) in the middle. The pen also paints the vertices, so the far
// edges use Rt - 1 and B - 1; an arrow reaching past R would leave pixels behind when the backup
// is restored.
void uxGridArrowPoints(const TRect& R, TuxGridArrowKind Kind, TPoint (&P)[7]) {
  const int L = R.left, T = R.top, Rt = R.right, B = R.bottom;
  switch (Kind) {
    case gakLeft:  // pointing right
      P[0] = {L + 3, T}, P[1] = {L + 3, T + 3}, P[2] = {L, T + 3}, P[3] = {L, B - 4};
      P[4] = {L + 3, B - 4}, P[5] = {L + 3, B - 1}, P[6] = {Rt - 1, T + 5};
      break;
    case gakTop:  // pointing down
      P[0] = {L, T + 3}, P[1] = {L + 3, T + 3}, P[2] = {L + 3, T}, P[3] = {Rt - 4, T};
      P[4] = {Rt - 4, T + 3}, P[5] = {Rt - 1, T + 3}, P[6] = {L + 5, B - 1};
      break;
    case gakRight:  // pointing left
      P[0] = {Rt - 4, T}, P[1] = {Rt - 4, T + 3}, P[2] = {Rt - 1, T + 3}, P[3] = {Rt - 1, B - 4};
      P[4] = {Rt - 4, B - 4}, P[5] = {Rt - 4, B - 1}, P[6] = {L, T + 5};
      break;
    case gakBottom:  // pointing up
      P[0] = {L, B - 4}, P[1] = {L + 3, B - 4}, P[2] = {L + 3, B - 1}, P[3] = {Rt - 4, B - 1};
      P[4] = {Rt - 4, B - 4}, P[5] = {Rt - 1, B - 4}, P[6] = {L + 5, T};
      break;
  }
}

TuxCustomGridMovingObject::~TuxCustomGridMovingObject() {
  // A drag object freed in the middle of a drag leaves the screen as it found it.
  SetDragImageVisible(false);
  // Only hiding is possible here: CanShowArrows is pure in this class and is asked only when Value
  // is true.
  SetArrowsVisible(false);
  FreeImages();
  delete FArrowsBackup;
}

// Hide the picture before calling this, because FScreenBackup holds the only copy of the pixels
// under it. The canvas goes before the bitmap whose canvas it was built on. FArrowsBackup stays
// for the next showing and is freed by the destructor.
void TuxCustomGridMovingObject::FreeImages() {
  delete FDragImageCanvas;
  FDragImageCanvas = nullptr;
  delete FDragImage;
  FDragImage = nullptr;
  delete FScreenBackup;
  FScreenBackup = nullptr;
}

// Scales the grab point from the source's size to the image's, for an InitDragImage override that
// makes a different size: grabbed 50 pixels into a 200 wide source, a 100 wide image is held at
// 25. An empty source gives 0, as MulDiv would return -1 for a zero divisor.
void TuxCustomGridMovingObject::GetDragImageHotSpot(TPoint& P) {
  TRect S;
  GetSourceBounds(S);
  const int W = S.right - S.left, H = S.bottom - S.top;
  const int IW = FDragImage ? FDragImage->Width() : W, IH = FDragImage ? FDragImage->Height() : H;
  P.x = W ? MulDiv(SourcePoint.x - S.left, IW, W) : 0;
  P.y = H ? MulDiv(SourcePoint.y - S.top, IH, H) : 0;
}

void TuxCustomGridMovingObject::GetArrowsClientRect(TRect& R) { R = ViewInfo()->ClientBounds(); }

// Only the insertion line is kept inside the client area; the arrow itself may stick out. With a
// client width of 300, a line at x = 300 is moved to 299 and a vertical arrow spans 294 to 305,
// its tip at 299. For gakTop a line starting at y = 20 gives rows 11 to 20, so the tip is at 19,
// just above the line.
void TuxCustomGridMovingObject::GetArrowBounds(TuxGridArrowKind Kind, TRect& R) {
  GetArrowAreaBounds(Kind, R);
  TRect C;
  GetArrowsClientRect(C);
  auto Limit = [](int V, int Lo, int Hi) { return std::max(Lo, std::min(V, Hi)); };
  R.left = Limit(R.left, C.left, C.right - 1);
  R.right = Limit(R.right, C.left, C.right - 1);
  R.top = Limit(R.top, C.top, C.bottom - 1);
  R.bottom = Limit(R.bottom, C.top, C.bottom - 1);
  if (Kind == gakTop || Kind == gakBottom) {
    const int X = R.left;
    const int Y = Kind == gakTop ? R.top - 9 : R.bottom;
    R = TRect{X - 5, Y, X + 6, Y + 9};
  } else {
    const int Y = R.top;
    const int X = Kind == gakLeft ? R.left - 9 : R.right;
    R = TRect{X, Y - 5, X + 9, Y + 6};
  }
  const TPoint TL = Site()->ClientToScreen(TPoint{R.left, R.top});
  const TPoint BR = Site()->ClientToScreen(TPoint{R.right, R.bottom});
  R = TRect{TL.x, TL.y, BR.x, BR.y};
}

void TuxCustomGridMovingObject::GetDragImageBounds(const TPoint& P, TRect& R) {
  const TPoint S = Site()->ClientToScreen(P);
  const int W = FDragImage ? FDragImage->Width() : 0, H = FDragImage ? FDragImage->Height() : 0;
  R = TRect{S.x - HotSpot.x, S.y - HotSpot.y, S.x - HotSpot.x + W, S.y - HotSpot.y + H};
}

// The source cell comes first, then the item's row in the customization form's list box, mapped to
// site coordinates so that SourcePoint can be measured against it. If neither is found R stays
// empty, and the drag then runs without a picture.
void TuxCustomGridMovingObject::GetSourceBounds(TRect& R) {
  R = TRect{};
  if (TuxCustomGridCellViewInfo* Cell = GetSourceCell()) {
    R = Cell->Bounds;
    return;
  }
  if (!IsSourceCustomizationForm()) return;
  TCustomListBox* L = GetCustomizationFormListBox();
  if (!L || !L->HandleAllocated()) return;
  const int I = L->Items()->IndexOfObject(Item);
  if (I < 0) return;
  R = L->ItemRect(I);
  MapWindowRect(L->Handle(), Site()->Handle(), R);
}

void TuxCustomGridMovingObject::PaintCustomizationFormItem(TuxCanvas* Canvas, const TRect& R, TObject* AItem) {
  TCustomListBox* L = GetCustomizationFormListBox();
  if (!L) return;
  const int I = L->Items()->IndexOfObject(AItem);
  if (I < 0) return;
  Canvas->FillRect(R, L->Color());
  Canvas->Font()->Assign(L->Font());
  Canvas->DrawText(L->Items()->Strings(I), R, ctfVCenter | ctfSingleLine);
}

void TuxCustomGridMovingObject::InitDragImage() {
  TRect S;
  GetSourceBounds(S);
  FDragImage->SetWidth(std::max(0L, long(S.right - S.left)));
  FDragImage->SetHeight(std::max(0L, long(S.bottom - S.top)));
  if (FDragImage->Width() == 0 || FDragImage->Height() == 0) return;
  const TRect ImageRect{0, 0, FDragImage->Width(), FDragImage->Height()};
  if (TuxCustomGridCellViewInfo* Cell = GetSourceCell()) {
    POINT Old;
    // The cell paints at its site coordinates; shifting the origin brings its top left corner to
    // 0,0 of the bitmap. A cell at 120,40 needs an origin of -120,-40.
    SetViewportOrgEx(FDragImageCanvas->Handle(), -S.left, -S.top, &Old);
    Cell->Paint(FDragImageCanvas);
    SetViewportOrgEx(FDragImageCanvas->Handle(), Old.x, Old.y, nullptr);
  } else if (IsSourceCustomizationForm()) {
    PaintCustomizationFormItem(FDragImageCanvas, ImageRect, Item);
  }
}

// The order counts: the backup copies the image's size, and the hot spot is scaled to it, so both
// follow InitDragImage.
void TuxCustomGridMovingObject::Update() {
  FreeImages();
  FDragImage = new TBitmap();
  FDragImageCanvas = new TuxCanvas(FDragImage->Canvas());
  InitDragImage();
  FScreenBackup = new TBitmap();
  FScreenBackup->SetWidth(FDragImage->Width());
  FScreenBackup->SetHeight(FDragImage->Height());
  GetDragImageHotSpot(HotSpot);
  // Nothing pending may paint over the screen once it is saved.
  if (TuxGridControl* C = GridView()->GridControl())
    if (C->HandleAllocated()) uxRedrawWindowNow(C->Handle());
  TuxCustomGridDragAndDropObject::Update();
}

// When the picture is already shown, this call moves it to the current mouse position.
void TuxCustomGridMovingObject::DragAndDrop(const TPoint& P, bool& Accepted) {
  TuxCustomGridDragAndDropObject::DragAndDrop(P, Accepted);
  SetDragImageVisible(true);
}

void TuxCustomGridMovingObject::EndDragAndDrop(bool Accepted) {
  TuxCustomGridDragAndDropObject::EndDragAndDrop(Accepted);
  // The image is gone from the screen already: Dirty took it away.
  SetDragImageVisible(false);
  SetArrowsVisible(false);
  FreeImages();
}

// Arrows change only while the picture is off. Toggled under a visible picture, they would save or
// overwrite parts of it, and the picture's backup would bring back outdated pixels.
void TuxCustomGridMovingObject::DirtyChanged() {
  if (Dirty()) SetDragImageVisible(false);
  SetArrowsVisible(!Dirty());
  if (!Dirty()) SetDragImageVisible(true);
}

TCursor TuxCustomGridMovingObject::GetDragAndDropCursor(bool Accepted) {
  if (Accepted) return crArrow;
  return CanRemove() ? crGridRemove : crGridNoDrop;
}

void TuxCustomGridMovingObject::ShowDragFeedback() {
  SetArrowsVisible(true);
  SetDragImageVisible(true);
}

void TuxCustomGridMovingObject::HideDragFeedback() {
  SetDragImageVisible(false);
  SetArrowsVisible(false);
}

void TuxCustomGridMovingObject::DrawArrow(TuxCanvas* Canvas, const TRect& R, TuxGridArrowKind Kind) {
  TPoint P[7];
  uxGridArrowPoints(R, Kind, P);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(clLime);
  Canvas->Pen()->SetStyle(psSolid);
  Canvas->Pen()->SetWidth(1);
  Canvas->Pen()->SetColor(clBlack);
  Canvas->Polygon(std::vector<TPoint>(std::begin(P), std::end(P)));
}

// Nothing happens when the state stays the same, so arrows must be hidden and shown again to reach
// a new insertion place. Hiding uses the stored FArrowRects, which stay right even if that place
// has changed meanwhile.
void TuxCustomGridMovingObject::SetArrowsVisible(bool Value) {
  if (Value && !CanShowArrows()) Value = false;
  if (Value == FArrowsVisible) return;
  FArrowsVisible = Value;
  TuxScreenCanvas Screen;
  const HDC SDC = Screen.Handle();
  const TuxGridArrowKind First = AreArrowsVertical() ? gakTop : gakLeft;
  // Adding 2 gives the opposite kind: gakTop (1) pairs with gakBottom (3), gakLeft (0) with
  // gakRight (2).
  const TuxGridArrowKind Kinds[2] = {First, TuxGridArrowKind(First + 2)};
  if (Value) {
    if (!FArrowsBackup) {
      FArrowsBackup = new TBitmap();
      FArrowsBackup->SetWidth(22);
      FArrowsBackup->SetHeight(11);
    }
    // Both places are saved before either arrow is drawn; otherwise, where the two overlap, the
    // second save would contain the first arrow. Each has an 11 x 11 slot in the backup, so an
    // override of GetArrowBounds must not return anything larger.
    for (int I = 0; I < 2; ++I) {
      GetArrowBounds(Kinds[I], FArrowRects[I]);
      const TRect& R = FArrowRects[I];
      Blit(FArrowsBackup->Canvas()->Handle(), TRect{I * 11, 0, I * 11 + R.right - R.left, R.bottom - R.top}, SDC,
           R.left, R.top);
    }
    for (int I = 0; I < 2; ++I) DrawArrow(&Screen, FArrowRects[I], Kinds[I]);
  } else {
    for (int I = 0; I < 2; ++I) Blit(SDC, FArrowRects[I], FArrowsBackup->Canvas()->Handle(), I * 11, 0);
  }
}

void TuxCustomGridMovingObject::DrawImageAt(HDC Screen, const TRect& R) {
  Blit(Screen, R, FDragImage->Canvas()->Handle(), 0, 0);
}

// Without an image of some size there is nothing to draw, and the flag falls back to false.
// Otherwise a repeated true moves the picture if the mouse has moved, and a repeated false does
// nothing.
void TuxCustomGridMovingObject::SetDragImageVisible(bool Value) {
  if (!FDragImage || !FScreenBackup || FDragImage->Width() == 0 || FDragImage->Height() == 0) {
    FDragImageVisible = false;
    return;
  }
  const TPoint Mouse = CurMousePos();
  if (Value == FDragImageVisible) {
    if (!Value || (Mouse.x == ImagePos.x && Mouse.y == ImagePos.y)) return;
    // Moved: restore what the new place leaves uncovered, keep what both share,
    // save what the new place covers anew, then draw.
    TuxScreenCanvas Screen;
    const HDC SDC = Screen.Handle();
    const HDC BDC = FScreenBackup->Canvas()->Handle();
    TRect Old, New, Both;
    GetDragImageBounds(BackupPos, Old);
    GetDragImageBounds(Mouse, New);
    // Example: Old {0,0,10,10} and New {3,2,13,12} share {3,2,10,10}. That 7 x 8 piece moves
    // within the backup from 3,2 to 0,0, since on the screen it is covered by the picture. The old
    // strips must be restored before this move overwrites them in the backup, and the new strips
    // {3,10,13,12} and {10,2,13,10} are saved after it, at {0,8,10,10} and {7,0,10,8}.
    if (IntersectRect(&Both, &Old, &New)) {
      TRect Strips[4];
      int N = StripsOutside(Old, New, Strips);
      for (int I = 0; I < N; ++I) Blit(SDC, Strips[I], BDC, Strips[I].left - Old.left, Strips[I].top - Old.top);
      // The shared part moves inside the backup to its place relative to New.
      TBitmap Keep;
      Keep.SetWidth(Both.right - Both.left);
      Keep.SetHeight(Both.bottom - Both.top);
      Blit(Keep.Canvas()->Handle(), TRect{0, 0, Keep.Width(), Keep.Height()}, BDC, Both.left - Old.left,
           Both.top - Old.top);
      TRect Dest = Both;
      OffsetRect(&Dest, -New.left, -New.top);
      Blit(BDC, Dest, Keep.Canvas()->Handle(), 0, 0);
      N = StripsOutside(New, Old, Strips);
      for (int I = 0; I < N; ++I) {
        TRect D = Strips[I];
        OffsetRect(&D, -New.left, -New.top);
        Blit(BDC, D, SDC, Strips[I].left, Strips[I].top);
      }
    } else {
      // Restoring comes first, because the next line overwrites the backup.
      Blit(SDC, Old, BDC, 0, 0);
      Blit(BDC, TRect{0, 0, New.right - New.left, New.bottom - New.top}, SDC, New.left, New.top);
    }
    BackupPos = Mouse;
    ImagePos = Mouse;
    DrawImageAt(SDC, New);
    return;
  }
  FDragImageVisible = Value;
  TuxScreenCanvas Screen;
  const HDC SDC = Screen.Handle();
  const HDC BDC = FScreenBackup->Canvas()->Handle();
  TRect R;
  if (Value) {
    ImagePos = BackupPos = Mouse;
    GetDragImageBounds(BackupPos, R);
    Blit(BDC, TRect{0, 0, R.right - R.left, R.bottom - R.top}, SDC, R.left, R.top);
    DrawImageAt(SDC, R);
  } else {
    // BackupPos, not the current mouse position, tells where the saved pixels belong; the mouse
    // may have moved since the last drawing.
    GetDragImageBounds(BackupPos, R);
    Blit(SDC, R, BDC, 0, 0);
  }
}
