/*
 * Keeps the model, layout, painting and mouse handling of a row of navigator buttons. Property
 * setters on a button or on its set report through the owner interface, which is expected to mark
 * the row for a new layout and repaint. The view info then rebuilds one layout record per visible
 * button, asks each button for its enabled state and hint, and paints from those records. A mouse
 * press and release on the same record ends in the button's click, which goes to the button's own
 * handler, then the set's event, then the data source. Layout must be current before hit testing
 * or painting, so those entry points recalculate a dirty row first.
 */
#include "editors_more/uxnavigator.h"

#include <algorithm>

#include "editors/uxcontainer.h"
#include "framework/uxclasses.h"
#include "framework/uxoffice11.h"
#include "framework/uxpainters.h"
#include "platform/controls/forms.h"
#include "platform/win/system.h"
#include "platform/win/winuser.h"

namespace {

// Shared by all button sets. Made on the first request and freed by uxDoneNavigator, so callers
// must not delete it or keep the pointer past that call.
TCustomImageList* DefaultImages = nullptr;

// Indexed by button index, so the order must match TuxNavigatorButtonIndex. These are the
// untranslated texts; GetButtonHint translates them on each request.
const char* const DefaultHints[NavigatorButtonCount] = {
    "First record", "Prior page",  "Prior record", "Next record",   "Next page",
    "Last record",  "Insert record", "Delete record", "Edit record", "Post edit",
    "Cancel edit",  "Refresh data", "Save Bookmark", "Goto Bookmark", "Filter data"};

}  // namespace

// The list is created before the bitmap is looked up, so callers get a list object even when the
// resource can't be loaded; it then has its 12 x 11 size but no glyphs, and layout still works.
TCustomImageList* uxNavigatorDefaultImages() {
  if (!DefaultImages) {
    DefaultImages = new TCustomImageList(12, 11);
    std::unique_ptr<TBitmap> B(uxLoadResourceBitmap("UXNAVIGATORBUTTONS"));
    // Olive pixels of the strip become the transparent ones, which is why PaintButton fills the
    // glyph area with the face colour before drawing.
    if (B) DefaultImages->AddMasked(B.get(), clOlive);
  }
  return DefaultImages;
}

// Used to place the hint just under the pointer's visible shape rather than under its full bitmap,
// which often has empty rows at the bottom.
int uxGetCursorVisibleHeight() {
  std::vector<std::uint32_t> Pixels;
  int W = 0, H = 0;
  POINT Hot{};
  if (PvCursorImage(GetCursor(), Pixels, &W, &H, &Hot) && W > 0 && H > 0) {
    // Scans rows from the bottom up and stops at the first pixel with a non-zero top byte, its
    // alpha. With the lowest such row at 20 and the hot spot at row 4, the result is 20 + 1 - 4 =
    // 17.
    for (int y = H - 1; y >= 0; --y)
      for (int x = 0; x < W; ++x)
        if (Pixels[std::size_t(y) * W + x] >> 24) return y + 1 - Hot.y;
    // A cursor with no visible pixel takes no room, so the hint may start at the hot spot itself.
    return 0;
  }
  // Without readable cursor pixels, the system's nominal cursor height is the fallback.
  return GetSystemMetrics(SM_CYCURSOR);
}

// ---- notifier ----

void TuxNavigatorControlNotifier::RefreshNavigators() {
  for (IuxNavigatorOwner* O : FList) O->RefreshNavigator();
}

// ---- button ----

TuxNavigatorButton::TuxNavigatorButton(TuxCustomNavigatorButtons* AButtons, int AIndex)
    : FIndex(AIndex), FButtons(AButtons) {}

TPersistent* TuxNavigatorButton::GetOwner() const { return FButtons; }

IuxNavigatorOwner* TuxNavigatorButton::NavOwner() const { return FButtons->NavigatorOwner(); }

// Copies through the setters, so the owner is told about each value that differs. The index and
// the owning set are not copied: a button keeps its place in its own row.
void TuxNavigatorButton::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TuxNavigatorButton*>(Source)) {
    SetEnabled(S->FEnabled);
    SetHint(S->FHint);
    SetImageIndex(S->FImageIndex);
    SetVisible(S->FVisible);
    // Must follow SetVisible, which sets the flag to true whatever the value. Copied earlier, a
    // source whose visibility was never assigned would turn into one that is stored.
    FVisibleAssigned = S->FVisibleAssigned;
    SetOnClick(S->FOnClick);
    return;
  }
  TPersistent::Assign(Source);
}

void TuxNavigatorButton::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  // A hidden button has no place in the row, so there is nothing to redraw; the owner still hears
  // of the property change below.
  if (FVisible) NavOwner()->RefreshNavigator();
  NavOwner()->NavigatorChanged(nctSize);
}

void TuxNavigatorButton::SetHint(const AnsiString& Value) {
  if (FHint == Value) return;
  FHint = Value;
  NavOwner()->NavigatorChanged(nctProperties);
}

void TuxNavigatorButton::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  if (FVisible) NavOwner()->RefreshNavigator();
  NavOwner()->NavigatorChanged(nctSize);
}

void TuxNavigatorButton::SetVisible(bool Value) {
  // Set before the equality test, so assigning even the present value marks the property as
  // explicitly chosen and IsVisibleStored reports it.
  FVisibleAssigned = true;
  if (FVisible == Value) return;
  FVisible = Value;
  NavOwner()->RefreshNavigator();
  // Showing or hiding a button changes how many share the row, hence a layout change and not just
  // a size change.
  NavOwner()->NavigatorChanged(nctLayout);
}

void TuxNavigatorButton::SetOnClick(const TNotifyEvent& Value) {
  if (FOnClick == Value) return;
  FOnClick = Value;
  NavOwner()->NavigatorChanged(nctProperties);
}

// The button's own OnClick replaces everything else. Without it the set's OnButtonClick runs, and
// the built-in action follows unless that handler sets ADone to true.
void TuxNavigatorButton::Click() {
  if (FOnClick) {
    FOnClick(this);
    return;
  }
  bool Done = false;
  if (FButtons->OnButtonClick()) FButtons->OnButtonClick()(FButtons, FIndex, Done);
  if (!Done) FButtons->DoButtonClick(FIndex);
}

// Both the button's own flag and the set's current state must allow it, so setting Enabled to true
// can't enable Prior at the first record.
bool TuxNavigatorButton::GetInternalEnabled() { return FEnabled && FButtons->IsButtonEnabled(FIndex); }

AnsiString TuxNavigatorButton::GetInternalHint() { return FHint.empty() ? FButtons->GetButtonHint(FIndex) : FHint; }

// The set's list counts only together with an image index of 0 or more; otherwise the shared
// default list is used. GetImageIndex tests the same condition, and the two must stay in step or
// an index would be applied to the wrong list.
TCustomImageList* TuxNavigatorButton::GetImages() {
  return FButtons->Images() && FImageIndex >= 0 ? FButtons->Images() : uxNavigatorDefaultImages();
}

// In the default list the glyph position equals the button index: Next with ImageIndex -1 draws
// image 3.
int TuxNavigatorButton::GetImageIndex() { return FButtons->Images() && FImageIndex >= 0 ? FImageIndex : FIndex; }

TSize TuxNavigatorButton::GetImageSize() {
  TCustomImageList* L = GetImages();
  return TSize{L->Width(), L->Height()};
}

// ---- button set ----

TuxCustomNavigatorButtons::TuxCustomNavigatorButtons(IuxNavigatorOwner* AOwner)
    : FOwner(AOwner), FImageChangeLink(std::make_unique<TChangeLink>()) {
  FImageChangeLink->OnChange = TNotifyEvent(this, &TuxCustomNavigatorButtons::ImageListChange);
  // The set owns its buttons and creates all of them up front, so button pointers stay valid for
  // as long as the set does, hidden or not.
  for (int I = 0; I < NavigatorButtonCount; ++I) FButtons[std::size_t(I)] = std::make_unique<TuxNavigatorButton>(this, I);
}

TuxCustomNavigatorButtons::~TuxCustomNavigatorButtons() {
  // The list would otherwise keep a pointer to a change link that is about to be freed.
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
}

TPersistent* TuxCustomNavigatorButtons::GetOwner() const { return FOwner ? FOwner->GetNavigatorOwner() : nullptr; }

void TuxCustomNavigatorButtons::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TuxCustomNavigatorButtons*>(Source)) {
    // Buttons are copied one by one into the existing objects, so pointers held by the view info
    // remain good.
    for (int I = 0; I < NavigatorButtonCount; ++I) Buttons(I)->Assign(S->Buttons(I));
    SetConfirmDelete(S->FConfirmDelete);
    SetImages(S->FImages);
    SetOnButtonClick(S->FOnButtonClick);
    return;
  }
  TPersistent::Assign(Source);
}

void TuxCustomNavigatorButtons::SetConfirmDelete(bool Value) {
  if (FConfirmDelete == Value) return;
  FConfirmDelete = Value;
  FOwner->NavigatorChanged(nctProperties);
}

void TuxCustomNavigatorButtons::SetOnButtonClick(const TuxNavigatorButtonClickEvent& Value) {
  if (FOnButtonClick == Value) return;
  FOnButtonClick = Value;
  FOwner->NavigatorChanged(nctProperties);
}

// The set doesn't own the list. It moves its change link from the old list to the new one, so
// edits to the list refresh the row, and null returns the row to the default glyphs.
void TuxCustomNavigatorButtons::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
  FImages = Value;
  if (FImages) {
    FImages->RegisterChanges(FImageChangeLink.get());
    // Asks for the owner component to be told when the list is destroyed. That component has to
    // pass the message on to Notification, or FImages would be left dangling.
    if (TComponent* O = FOwner->GetNavigatorOwner()) FImages->FreeNotification(O);
  }
  FOwner->RefreshNavigator();
  FOwner->NavigatorChanged(nctSize);
}

void TuxCustomNavigatorButtons::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation != opRemove || !AComponent || AComponent != FImages) return;
  // The list is being destroyed and has already let go of the change link.
  FImages = nullptr;
  FOwner->RefreshNavigator();
  FOwner->NavigatorChanged(nctSize);
}

void TuxCustomNavigatorButtons::ImageListChange(TObject*) { FOwner->RefreshNavigator(); }

void TuxCustomNavigatorButtons::DoButtonClick(int) {}

// The base rule for each index alike: the row's control must exist and be enabled. Descendants add
// their own conditions on top.
bool TuxCustomNavigatorButtons::IsButtonEnabled(int) {
  TWinControl* C = FOwner->GetNavigatorControl();
  return C && C->Enabled();
}

// An index outside 0 to 14 gives an empty hint instead of reading past the table.
AnsiString TuxCustomNavigatorButtons::GetButtonHint(int Index) {
  return Index >= 0 && Index < NavigatorButtonCount ? uxTranslateString(DefaultHints[Index]) : AnsiString();
}

// Calculate sizes its record list from this and then fills it by testing the same Visible flag, so
// both must count the same buttons.
int TuxCustomNavigatorButtons::VisibleCount() const {
  int N = 0;
  for (const auto& B : FButtons) N += B->Visible() ? 1 : 0;
  return N;
}

// ---- control buttons ----

IuxNavigatorDataSource* TuxNavigatorControlButtons::GetDataSource() {
  // Stays null when no handler is attached or the handler leaves it alone; callers treat that as
  // having no data. The source is asked for afresh each time and not cached.
  IuxNavigatorDataSource* S = nullptr;
  if (OnGetDataSource) OnGetDataSource(S);
  return S;
}

bool TuxNavigatorControlButtons::IsButtonEnabled(int Index) {
  IuxNavigatorDataSource* S = GetDataSource();
  if (!S || !TuxCustomNavigatorButtons::IsButtonEnabled(Index)) return false;
  // Filter is the one button that stays usable while the source is inactive.
  if (Index != NBDI_FILTER && !S->IsActive()) return false;
  switch (Index) {
    case NBDI_FIRST: case NBDI_PRIORPAGE: case NBDI_PRIOR: return !S->IsBof();
    case NBDI_NEXT: case NBDI_NEXTPAGE: case NBDI_LAST: return !S->IsEof();
    case NBDI_INSERT: return S->CanInsert();
    case NBDI_DELETE: return S->CanDelete();
    case NBDI_EDIT: return S->CanEdit() && !S->IsEditing();
    case NBDI_POST: case NBDI_CANCEL: return S->IsEditing();
    case NBDI_GOTOBOOKMARK: return S->IsBookmarkAvailable();
    // Refresh, Save Bookmark and Filter have no further condition once the checks above have
    // passed.
    default: return true;
  }
}

void TuxNavigatorControlButtons::DoButtonClick(int Index) {
  if (IuxNavigatorDataSource* S = GetDataSource()) S->DoAction(Index);
  // Reported even when there was no source to act on, giving the owner the chance to bring the
  // buttons' enabled states up to date.
  NavigatorOwner()->NavigatorStateChanged();
}

void TuxNavigatorControlButtons::ReleaseBookmark() {
  IuxNavigatorDataSource* S = GetDataSource();
  if (S && S->IsBookmarkAvailable()) S->ClearBookmark();
}

// ---- view info ----

TuxNavigatorViewInfo::TuxNavigatorViewInfo(IuxNavigatorOwner* AOwner, bool AIsInplace)
    : FOwner(AOwner), FIsInplace(AIsInplace) {
  // Both timers start disabled. The hint timer waits 500 ms over a button; the press timer gets
  // its interval at each mouse press.
  FHintTimer = std::make_unique<TuxTimer>(nullptr);
  FHintTimer->SetEnabled(false);
  FHintTimer->SetInterval(500);
  FHintTimer->SetOnTimer(TNotifyEvent(this, &TuxNavigatorViewInfo::DoHintTimer));
  FPressTimer = std::make_unique<TuxTimer>(nullptr);
  FPressTimer->SetEnabled(false);
  FPressTimer->SetOnTimer(TNotifyEvent(this, &TuxNavigatorViewInfo::DoPressTimer));
  FCanvas = std::make_unique<TuxCanvas>(nullptr);
}

TuxNavigatorViewInfo::~TuxNavigatorViewInfo() {
  // Timers are released before the records, since their handlers read the hot and pressed pointers
  // into FButtons.
  FCanvas.reset();
  FHintTimer.reset();
  FPressTimer.reset();
  FHintWindow.reset();
  FButtons.clear();
}

TuxNavigatorButtonViewInfo* TuxNavigatorViewInfo::FindButton(TuxNavigatorButton* Button) {
  for (auto& B : FButtons)
    if (B->Button == Button) return B.get();
  return nullptr;
}

// Width and Height come in as the room offered and go out as the size used. It also overwrites the
// button bounds, so a call made only to measure leaves the row dirty, and the next paint or mouse
// event lays it out again for the real bounds.
void TuxNavigatorViewInfo::Calculate(int& Width, int& Height, bool AddImageHeight) {
  FIsDirty = true;
  // Records are reused by position, so after a visibility change a record may stand for another
  // button. Hot and pressed are therefore remembered by button and looked up again below; a button
  // that is now hidden loses both states.
  TuxNavigatorButton* Hot = FHotButton ? FHotButton->Button : nullptr;
  TuxNavigatorButton* Pressed = FPressedButton ? FPressedButton->Button : nullptr;
  FHotButton = FPressedButton = nullptr;
  TuxCustomNavigatorButtons* Set = FOwner->GetNavigatorButtons();
  const std::size_t Count = std::size_t(Set->VisibleCount());
  FButtons.resize(Count);
  std::size_t K = 0;
  for (int I = 0; I < NavigatorButtonCount; ++I) {
    TuxNavigatorButton* B = Set->Buttons(I);
    if (!B->Visible()) continue;
    if (!FButtons[K]) FButtons[K] = std::make_unique<TuxNavigatorButtonViewInfo>();
    FButtons[K]->Button = B;
    if (B == Hot) FHotButton = FButtons[K].get();
    if (B == Pressed) FPressedButton = FButtons[K].get();
    ++K;
  }
  if (Count == 0) return;  // nothing to lay out (and nothing to share extra width among)
  TuxLookAndFeelPainterClass Painter = FOwner->GetNavigatorLookAndFeel()->GetPainter();
  // The offsets of the middle button in a row of three stand for every button here, whereas
  // PaintButton asks with the real count and position.
  const TRect Off = Painter->GetGroupButtonContentOffsets(3, 1);
  std::vector<int> Widths(Count);
  int Sum = 0, MaxHeight = 0;
  for (std::size_t I = 0; I < Count; ++I) {
    const TSize S = FButtons[I]->Button->GetImageSize();
    Widths[I] = S.cx + Off.left + Off.right + 1;
    // Without AddImageHeight only the borders set the minimum, so a row laid out in fixed bounds
    // isn't made taller by its glyphs.
    MaxHeight = std::max(MaxHeight, Off.top + Off.bottom + 1 + (AddImageHeight ? S.cy : 0));
    Sum += Widths[I];
  }
  Height = std::max(Height, MaxHeight);
  int Extra = 0;
  if (Width < Sum) Width = Sum;
  else {
    // Spare width is shared in whole pixels. With 15 buttons summing to 150 and a width of 170,
    // each gets 20 / 15 = 1 more and Width becomes 165, leaving 5 pixels free. A width of 140
    // would be raised to 150 instead.
    Extra = (Width - Sum) / int(Count);
    Width = Sum + Extra * int(Count);
  }
  const TRect NB = FOwner->GetNavigatorBounds();
  int X = NB.left;
  for (std::size_t I = 0; I < Count; ++I) {
    FButtons[I]->Bounds = TRect{X, NB.top, X + Widths[I] + Extra, NB.top + Height};
    X = FButtons[I]->Bounds.right;
  }
}

void TuxNavigatorViewInfo::Recalculate() {
  // An owner on its way out has no look and feel left to lay the buttons out
  // with: the layout stays as it is, and dirty.
  if (!FOwner->GetNavigatorLookAndFeel()) return;
  const TRect NB = FOwner->GetNavigatorBounds();
  // Local copies: Calculate may change them, but the owner's bounds stay as they are, so a row
  // that needs more room simply runs past them.
  int W = NB.right - NB.left, H = NB.bottom - NB.top;
  Calculate(W, H, false);
  for (auto& B : FButtons) {
    B->Enabled = B->Button->GetInternalEnabled();
    B->Hint = B->Button->GetInternalHint();
  }
  FIsDirty = false;
}

// A light update for changes of data state: it keeps the layout and repaints only buttons whose
// state differs from the stored one.
void TuxNavigatorViewInfo::UpdateButtonsEnabled() {
  for (auto& B : FButtons) {
    const bool E = B->Button->GetInternalEnabled();
    if (E == B->Enabled) continue;
    B->Enabled = E;
    InvalidateButton(B.get());
  }
}

// Accepts null, so callers can pass a hot, pressed or focused record without testing it.
void TuxNavigatorViewInfo::InvalidateButton(TuxNavigatorButtonViewInfo* Button) {
  if (!Button) return;
  TWinControl* C = FOwner->GetNavigatorControl();
  if (C && C->HandleAllocated()) InvalidateRect(C->Handle(), &Button->Bounds, FALSE);
}

TuxNavigatorButtonViewInfo* TuxNavigatorViewInfo::GetButtonAt(int X, int Y) {
  for (auto& B : FButtons)
    if (X >= B->Bounds.left && X < B->Bounds.right && Y >= B->Bounds.top && Y < B->Bounds.bottom) return B.get();
  return nullptr;
}

// Falls back to the first visible button when none was pressed yet or the chosen one is hidden.
// Null means an empty row.
TuxNavigatorButtonViewInfo* TuxNavigatorViewInfo::FocusedButton() {
  if (FFocusedButton && FFocusedButton->Visible())
    if (TuxNavigatorButtonViewInfo* B = FindButton(FFocusedButton)) return B;
  return FButtons.empty() ? nullptr : FButtons.front().get();
}

// Pressed needs the pointer to be over the button too. Dragging off a held button shows it as
// normal, and dragging back shows it as pressed again.
TuxButtonState TuxNavigatorViewInfo::GetButtonState(TuxNavigatorButtonViewInfo* Button) {
  if (!Button->Enabled) return uxbsDisabled;
  if (Button == FPressedButton && Button == FHotButton) return uxbsPressed;
  if (Button == FHotButton) return uxbsHot;
  return uxbsNormal;
}

// Draws the glyph first, cuts its area out of the clip region, and lets the painter draw frame and
// face around it. The caller must save and restore the clip, because the exclusion is still in
// force on return.
void TuxNavigatorViewInfo::PaintButton(TuxNavigatorButtonViewInfo* Button, int Position) {
  TuxLookAndFeelPainterClass Painter = FOwner->GetNavigatorLookAndFeel()->GetPainter();
  const int Count = ButtonCount();
  const TuxButtonState State = GetButtonState(Button);
  const TRect R = Painter->GetGroupButtonDisplayRect(Button->Bounds, Count, Position);
  const TRect Off = Painter->GetGroupButtonContentOffsets(Count, Position);
  const TRect Content{R.left + Off.left, R.top + Off.top, R.right - Off.right, R.bottom - Off.bottom};
  TCustomImageList* Images = Button->Button->GetImages();
  const TSize S = Button->Button->GetImageSize();
  // Centres the glyph: in a content area from 0 to 20 a glyph 12 wide starts at 4, or at 5 when
  // pressed, as the pressed state shifts it by one pixel both ways.
  int X = (Content.left + Content.right - S.cx) / 2, Y = (Content.top + Content.bottom - S.cy) / 2;
  if (State == uxbsPressed) {
    ++X;
    ++Y;
  }
  const TRect Glyph{X, Y, X + S.cx, Y + S.cy};
  TRect GlyphClip{std::max(Glyph.left, Content.left), std::max(Glyph.top, Content.top),
                  std::min(Glyph.right, Content.right), std::min(Glyph.bottom, Content.bottom)};
  std::unique_ptr<TuxRegion> Saved(FCanvas->GetClipRegion());
  FCanvas->IntersectClipRect(Content);
  // The glyph's transparent pixels show the face of the button's state, which
  // the painter no longer reaches once the glyph area is excluded.
  FCanvas->FillRect(Glyph, Painter->GetButtonFaceColor(State));
  Images->Draw(FCanvas->Canvas(), X, Y, Button->Button->GetImageIndex(), State != uxbsDisabled);
  // Lifts the content clip again so that the focus frame and the painter can reach the button's
  // border.
  FCanvas->SetClipRegion(Saved.release(), rcoCopy);
  if (FOwner->GetNavigatorTabStop() && FOwner->GetNavigatorFocused() && Button == FocusedButton()) {
    FCanvas->Brush()->SetColor(clWindow);
    FCanvas->Font()->SetColor(clBtnText);
    FCanvas->DrawFocusRect(TRect{Glyph.left - 1, Glyph.top - 1, Glyph.right + 1, Glyph.bottom + 1});
    // The focus frame lies one pixel outside the glyph, so the excluded area grows with it;
    // otherwise the painter would draw over the frame.
    GlyphClip = TRect{Glyph.left - 1, Glyph.top - 1, Glyph.right + 1, Glyph.bottom + 1};
  }
  // A glyph entirely outside the content area gives an empty or inverted rectangle, which is not
  // excluded.
  if (GlyphClip.right > GlyphClip.left && GlyphClip.bottom > GlyphClip.top) FCanvas->ExcludeClipRect(GlyphClip);
  Painter->PaintGroupButton(FCanvas.get(), R, State, Count, Position, clWindow);
}

void TuxNavigatorViewInfo::Paint() {
  // The canvas is wrapped anew for each paint, as the owner supplies the one to draw on.
  FCanvas = std::make_unique<TuxCanvas>(FOwner->GetNavigatorCanvas());
  if (FIsDirty) Recalculate();
  // An in-place navigator stands on its owner's canvas, and its bounds are
  // taken out of the owner's painting afterwards: what the buttons leave of
  // them (the ring a joined row keeps for its frame, the rest beside the
  // last button) shows the window colour behind the buttons, not whatever
  // lay there before.
  if (FIsInplace) FCanvas->FillRect(FOwner->GetNavigatorBounds(), clWindow);
  for (int I = 0; I < ButtonCount(); ++I) {
    TuxNavigatorButtonViewInfo* B = Buttons(I);
    if (!FCanvas->RectVisible(B->Bounds)) continue;
    // Each button gets its own clip, restored afterwards, so the glyph area excluded for one
    // doesn't carry over to the rest of the painting.
    std::unique_ptr<TuxRegion> Saved(FCanvas->GetClipRegion());
    FCanvas->IntersectClipRect(B->Bounds);
    PaintButton(B, I);
    FCanvas->SetClipRegion(Saved.release(), rcoCopy);
  }
  TWinControl* C = FOwner->GetNavigatorControl();
  const bool ControlEnabled = C && C->Enabled();
  const bool Designing = C && C->ComponentState().Contains(csDesigning);
  const TRect NB = FOwner->GetNavigatorBounds();
  FOwner->GetNavigatorLookAndFeel()->GetPainter()->PaintNavigatorBorder(
      FCanvas.get(), NB, FSelected || (!FIsInplace && Designing && ControlEnabled), FIsInplace && ControlEnabled);
  if (FIsInplace) FCanvas->ExcludeClipRect(NB);
}

// Selected means hot, pressed or focused, and is tracked only for painters whose border depends on
// it. A change invalidates just the one-pixel frame of the row, not the buttons.
void TuxNavigatorViewInfo::UpdateSelected() {
  // An owner on its way out has no look and feel left to ask.
  TuxLookAndFeel* LookAndFeel = FOwner->GetNavigatorLookAndFeel();
  if (!LookAndFeel) return;
  TuxLookAndFeelPainterClass Painter = LookAndFeel->GetPainter();
  if (!Painter->NavigatorBorderFollowsSelection()) return;
  const bool Value = FHotButton || FPressedButton || FOwner->GetNavigatorFocused();
  if (Value == FSelected) return;
  FSelected = Value;
  TWinControl* C = FOwner->GetNavigatorControl();
  if (C && C->HandleAllocated()) {
    const TRect NB = FOwner->GetNavigatorBounds();
    uxInvalidateRectFrame(C->Handle(), NB, TRect{NB.left + 1, NB.top + 1, NB.right - 1, NB.bottom - 1}, false);
  }
}

void TuxNavigatorViewInfo::MouseDown(int X, int Y) {
  FHintTimer->SetEnabled(false);
  HideHint();
  if (FIsDirty) Recalculate();
  TuxNavigatorButtonViewInfo* B = GetButtonAt(X, Y);
  if (B && B->Enabled) {
    FPressTimer->SetInterval(400);
    FPressTimer->SetEnabled(true);
    // Only an enabled button can become pressed. The pressed look also needs the button to be hot,
    // which MouseMove sets.
    FPressedButton = B;
    // Read before the focus moves, since afterwards FocusedButton would return the new button and
    // the old focus frame would stay on screen.
    TuxNavigatorButtonViewInfo* OldFocused = FocusedButton();
    FFocusedButton = B->Button;
    if (OldFocused != B) InvalidateButton(OldFocused);
    InvalidateButton(B);
  }
  UpdateSelected();
}

void TuxNavigatorViewInfo::MouseMove(int X, int Y) {
  if (FIsDirty) Recalculate();
  TuxNavigatorButtonViewInfo* B = GetButtonAt(X, Y);
  if (B != FHotButton) {
    // A disabled button can be hot, and so show its hint, but it looks the same either way and
    // needs no repaint.
    if (FHotButton && FHotButton->Enabled) InvalidateButton(FHotButton);
    FHotButton = B;
    if (B && B->Enabled) InvalidateButton(B);
    // Once a hint is up, moving to another button replaces it at once; the delay applies only to
    // the first.
    if (FHintShowing) ShowHint(true);
    else FHintTimer->SetEnabled(true);
  }
  if (!FHotButton) HideHint();
  UpdateSelected();
}

// Clicks only if the release falls on the record that was pressed. Click comes last, after the
// pressed state is cleared, so handlers run with the button already released.
void TuxNavigatorViewInfo::MouseUp(int X, int Y) {
  FPressTimer->SetEnabled(false);
  TuxNavigatorButtonViewInfo* Pressed = FPressedButton;
  FPressedButton = nullptr;
  InvalidateButton(Pressed);
  FHintTimer->SetEnabled(true);
  UpdateSelected();
  if (Pressed && Pressed == GetButtonAt(X, Y)) Pressed->Button->Click();
}

void TuxNavigatorViewInfo::DoPressTimer(TObject*) {
  // A negative result means the button is held down. If it is up, the release never reached the
  // row, and MouseUp at (-1, -1) ends the press at a point meant to lie off the buttons.
  if (GetAsyncKeyState(VK_LBUTTON) >= 0) {
    FPressTimer->SetEnabled(false);
    MouseUp(-1, -1);
    return;
  }
  // The first tick comes 400 ms after the press, later ones every 100 ms. Only Prior and Next
  // repeat, and only while the pointer is over them: held for 650 ms, Next clicks at about 400,
  // 500 and 600 ms.
  FPressTimer->SetInterval(100);
  TuxNavigatorButtonViewInfo* B = FPressedButton;
  if (B && B == FHotButton && B->Enabled && (B->Button->Index() == NBDI_PRIOR || B->Button->Index() == NBDI_NEXT)) {
    try {
      B->Button->Click();
    } catch (...) {
      // Stops the repeat when a click fails; otherwise the next tick would run the same action and
      // raise the error again.
      FPressTimer->SetEnabled(false);
      throw;
    }
  }
}

// ShowHint begins by stopping the timer, so each start gives a single tick.
void TuxNavigatorViewInfo::DoHintTimer(TObject*) { ShowHint(true); }

AnsiString TuxNavigatorViewInfo::HintText() {
  if (!FHotButton) return AnsiString();
  const AnsiString H = FHotButton->Button->GetInternalHint();
  const std::size_t Bar = H.find('|');
  // A hint of "Next|Go to the next record" yields "Next"; without a bar the whole text is used.
  return Bar == AnsiString::npos ? H : H.substr(0, Bar);
}

// Also cancels a hint that is still waiting for its delay.
void TuxNavigatorViewInfo::HideHint() {
  FHintWindow.reset();
  FHintTimer->SetEnabled(false);
  FHintShowing = false;
}

// Any old hint goes first, so false for CheckShowing only hides. A new one needs an owner that
// shows hints, a text, and the pointer still over the control.
void TuxNavigatorViewInfo::ShowHint(bool CheckShowing) {
  HideHint();
  const AnsiString Text = HintText();
  TWinControl* C = FOwner->GetNavigatorControl();
  if (!CheckShowing || !FOwner->GetNavigatorShowHint() || Text.empty() || !C || !uxIsControlHot(C)) return;
  FHintWindow = std::make_unique<THintWindow>(nullptr);
  if (Application) FHintWindow->SetColor(Application->HintColor());
  TPoint P;
  uxGetCursorPos(P);
  P.y += uxGetCursorVisibleHeight();
  TRect R = FHintWindow->CalcHintRect(Screen ? Screen->Width() : 1024, Text, nullptr);
  // CalcHintRect supplies only the size; the position is the cursor point lowered by its visible
  // height, so at y = 300 with 17 visible rows the hint starts at 317.
  R = TRect{P.x, P.y, P.x + (R.right - R.left), P.y + (R.bottom - R.top)};
  FHintWindow->ActivateHint(R, Text);
  FHintShowing = true;
}

// ---- start-up ----

void uxInitNavigator() {
  // Registration happens once per process; repeated calls return at once.
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterClasses({TuxNavigatorButton::StaticClass(), TuxCustomNavigatorButtons::StaticClass(),
                   TuxNavigatorControlButtons::StaticClass()});
  RegisterProps<TuxNavigatorButton>([](TPropBuilder<TuxNavigatorButton>& p) {
    p.Prop("Enabled", &TuxNavigatorButton::Enabled, &TuxNavigatorButton::SetEnabled).Default(true);
    p.Prop("Hint", &TuxNavigatorButton::Hint, &TuxNavigatorButton::SetHint);
    p.Prop("ImageIndex", &TuxNavigatorButton::ImageIndex, &TuxNavigatorButton::SetImageIndex).Default(-1);
    p.Prop("Visible", &TuxNavigatorButton::Visible, &TuxNavigatorButton::SetVisible)
        .Stored([](TObject* O) { return static_cast<TuxNavigatorButton*>(O)->IsVisibleStored(); });
  });
  RegisterProps<TuxNavigatorControlButtons>([](TPropBuilder<TuxNavigatorControlButtons>& p) {
    using B = TuxNavigatorControlButtons;
    // Written only when it differs from the default recorded for the set, which need not be true.
    p.Prop("ConfirmDelete", &B::ConfirmDelete, &B::SetConfirmDelete).Stored(&B::IsConfirmDeleteStored);
    p.Prop("Images", &B::Images, &B::SetImages);
    p.Prop("First", &B::First, &B::SetFirst);
    p.Prop("PriorPage", &B::PriorPage, &B::SetPriorPage);
    p.Prop("Prior", &B::Prior, &B::SetPrior);
    p.Prop("Next", &B::Next, &B::SetNext);
    p.Prop("NextPage", &B::NextPage, &B::SetNextPage);
    p.Prop("Last", &B::Last, &B::SetLast);
    p.Prop("Insert", &B::Insert, &B::SetInsert);
    p.Prop("Delete", &B::Delete, &B::SetDelete);
    p.Prop("Edit", &B::Edit, &B::SetEdit);
    p.Prop("Post", &B::Post, &B::SetPost);
    p.Prop("Cancel", &B::Cancel, &B::SetCancel);
    p.Prop("Refresh", &B::Refresh, &B::SetRefresh);
    p.Prop("SaveBookmark", &B::SaveBookmark, &B::SetSaveBookmark);
    p.Prop("GotoBookmark", &B::GotoBookmark, &B::SetGotoBookmark);
    p.Prop("Filter", &B::Filter, &B::SetFilter);
    p.Prop("OnButtonClick", &B::OnButtonClick, &B::SetOnButtonClick);
  });
}

void uxDoneNavigator() {
  delete DefaultImages;
  // Cleared so that a later request builds a new list instead of returning the freed one.
  DefaultImages = nullptr;
}
