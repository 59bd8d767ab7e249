// The tab control's model: tabs, the visible-tab list, the slant settings, the
// current tab and the change protocol, the style and its painter, and the
// published settings. Layout and interaction live in uxpclayout.cpp.
#include "pagecontrol/uxpc.h"

#include <algorithm>

#include "framework/uxclasses.h"
#include "pagecontrol/uxpcpainter.h"
#include "pagecontrol/uxpcutils.h"
#include "platform/classes/filer.h"
#include "platform/rtl/strings.h"

namespace {

// Throws EListError with the operation put into the text: Delete with index 7 gives
// "TuxTabs.Delete: Tab's index (7) out of bounds".
[[noreturn]] void RaiseTabsError(const char* Operation, int Index) {
  throw EListError(AnsiString("TuxTabs.") + Operation + ": " + Format("Tab's index (%d) out of bounds", {Index}));
}

// True for a control that is neither loading nor being destroyed. The tab setters ask this before
// they measure or start a layout. A null control counts as not live.
bool IsLive(const TuxCustomTabControl* C) {
  return C && !C->ComponentState().Contains(csLoading) && !C->ComponentState().Contains(csDestroying);
}

}  // namespace

// ---------------------------------------------------------------------------
// TuxTab

TuxTab::TuxTab(TuxTabs* ATabs, int AIndex) : FImageIndex(AIndex), FIndex(AIndex), FTabs(ATabs) {}

// A tab deleted directly takes itself off the list; RemoveTab gets false because the object is
// already being destroyed. When the list does the deleting it clears FTabs first, so this call is
// skipped.
TuxTab::~TuxTab() {
  if (FTabs && !FRemovingItself) FTabs->RemoveTab(this, false);
}

TuxCustomTabControl* TuxTab::Control() const { return FTabs ? FTabs->Control() : nullptr; }

// Copies through the setters so that each value gets its checks and repaint. Selected goes last
// and may be refused: in a loaded control whose painter lacks multi-selection, SetSelected ignores
// true for a tab that is not the current one.
void TuxTab::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TuxTab*>(Source)) {
    SetCaption(S->FCaption);
    SetEnabled(S->FEnabled);
    SetHighlighted(S->FHighlighted);
    SetImageIndex(S->FImageIndex);
    FObject = S->FObject;
    SetVisible(S->FVisible);
    SetSelected(S->FSelected);
    return;
  }
  TPersistent::Assign(Source);
}

// A hidden tab reports visible index -1, and TabChanged answers -1 with a full layout whatever the
// kind. The setters that want only a repaint therefore test IsVisibleOnScreen first.
void TuxTab::Changed(TabChangeKind Kind) {
  if (TuxCustomTabControl* C = Control()) C->TabChanged(VisibleIndex(), Kind);
}

void TuxTab::SetCaption(const AnsiString& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  TuxCustomTabControl* C = Control();
  // The caption is already stored here. A hidden tab, a control that is loading or one without a
  // painter has nothing to measure against, so the call ends.
  if (!FVisible || !IsLive(C) || !C->Painter()) return;
  const int OldWidth = MeasuredWidth;
  const int NewWidth = C->Painter()->CalculateTabWidth(this);
  bool LayoutNeeded;
  // NormalRect gives each rotated tab the same extent, the row's thickness. A new caption
  // therefore costs a layout only when the recomputed thickness differs from the present one;
  // otherwise a repaint of this tab is enough.
  if (C->Rotate()) {
    const int OldRotated = C->RowThickness();
    MeasuredWidth = NewWidth;
    LayoutNeeded = C->CalculateRotatedTabWidth() != OldRotated;
  } else {
    LayoutNeeded = NewWidth != OldWidth;
  }
  if (LayoutNeeded)
    Changed(tckLayout);
  else if (IsVisibleOnScreen())
    Changed(tckContent);
}

void TuxTab::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  if (IsVisibleOnScreen()) Changed(tckColor);
}

// Visibility is tested on both sides of the change, so a tab that was on screen before or is there
// afterwards gets repainted. SetHighlighted works the same way.
void TuxTab::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  const bool WasShown = IsVisibleOnScreen();
  FEnabled = Value;
  if (WasShown || IsVisibleOnScreen()) Changed(tckEnabled);
}

void TuxTab::SetHighlighted(bool Value) {
  if (FHighlighted == Value) return;
  const bool WasShown = IsVisibleOnScreen();
  FHighlighted = Value;
  if (WasShown || IsVisibleOnScreen()) Changed(tckHighlighted);
}

// Negative values are folded to -1 before the comparison, so setting -5 on a tab that holds -1
// changes nothing. An index past the end of the image list is accepted here; GetImageIndex turns
// it into -1 when it is asked for.
void TuxTab::SetImageIndex(int Value) {
  if (Value < 0) Value = -1;
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  if (IsVisibleOnScreen()) Changed(tckLayout);
}

void TuxTab::SetSelected(bool Value) {
  if (FSelected == Value) return;
  TuxCustomTabControl* C = Control();
  // Without a control, or while the settings are being read, the flag is just stored: neither the
  // current tab nor the other tabs are final yet.
  if (!C || C->ComponentState().Contains(csLoading)) {
    FSelected = Value;
    return;
  }
  if (C->Painter() && C->Painter()->AllowsMultiSelection()) {
    // FMultiSelect comes on when a second tab is selected. With tab 0 selected, selecting tab 2
    // finds tab 0 in this loop and sets it. Deselecting does not clear it here.
    if (Value)
      for (int i = 0; i < FTabs->Count(); ++i)
        if (i != FIndex && FTabs->Tabs(i)->FSelected) {
          C->FMultiSelect = true;
          break;
        }
  } else if (Value && !IsMain()) {
    return;
  }
  FSelected = Value;
  if (IsVisibleOnScreen()) Changed(tckSelected);
}

void TuxTab::SetVisible(bool Value) {
  if (FVisible == Value) return;
  TuxCustomTabControl* C = Control();
  if (!C) {
    FVisible = Value;
    return;
  }
  // The flag must change before Rebuild, which reads it, and Rebuild must run before Changed,
  // which looks up the new visible index in the rebuilt list.
  if (Value) {
    FVisible = true;
    C->VisibleTabs()->Rebuild();
    Changed(tckLayout);
    return;
  }
  FVisible = false;
  MeasuredWidth = 0;
  C->VisibleTabs()->Rebuild();
  if (!IsLive(C)) return;
  // Even a tab out of the row's sight takes a whole new layout: the row may
  // now fit without its scroll buttons or show a tab more, and the tabs after
  // it move down the list (the main and the hot tab with them).
  C->TabChanged(-1, tckLayout);
  // The visible list no longer holds this tab, so UpdateMainTab settles on a neighbour. Hiding
  // current tab 1 of 0, 1, 2 leaves {0, 2}; the insertion place of 1 is position 1, which makes
  // tab 2 current. Hiding current tab 2 instead leaves {0, 1}, and the place is capped to position
  // 1, tab 1. With no visible tab left the index becomes -1.
  if (C->HiddenTabCannotBeCurrent() && C->TabIndex() == FIndex) {
    C->UpdateMainTab();
    const int Main = C->MainTab();
    C->SetTabIndex(Main >= 0 && Main < C->VisibleTabs()->Count() ? C->VisibleTab(Main)->Index() : -1);
  }
}

// Translates the position among all tabs into the position among visible ones. With tab 1 of four
// hidden the list is {0, 2, 3}, so tab 3 has visible index 2. Hidden and detached tabs give -1.
int TuxTab::VisibleIndex() const {
  TuxCustomTabControl* C = Control();
  return C && FVisible ? C->VisibleTabs()->IndexOf(FIndex) : -1;
}

// Compares with TabIndex and not with MainTab, because MainTab can point at a neighbour while the
// current tab is hidden.
bool TuxTab::IsMain() const {
  TuxCustomTabControl* C = Control();
  return C && C->TabIndex() == FIndex;
}

// The test against -1 is needed: a hidden tab has visible index -1 and would otherwise match "no
// hot tab". IsPressed and IsTracked guard against the same thing.
bool TuxTab::IsHot() const {
  TuxCustomTabControl* C = Control();
  return C && C->HotTab() != -1 && C->HotTab() == VisibleIndex();
}

bool TuxTab::IsPressed() const {
  TuxCustomTabControl* C = Control();
  return C && C->PressedTab() != -1 && C->PressedTab() == VisibleIndex();
}

bool TuxTab::IsTracked() const {
  TuxCustomTabControl* C = Control();
  return C && C->TrackedTab() != -1 && C->TrackedTab() == VisibleIndex();
}

// Needs both the control and the tab enabled; a tab without a control counts as disabled.
bool TuxTab::IsEnabled() const {
  TuxCustomTabControl* C = Control();
  return C && C->Enabled() && FEnabled;
}

// The extent along the row. A rotated tab stands on end, so it takes up the common tab height
// there instead of its measured width.
int TuxTab::Length() const {
  TuxCustomTabControl* C = Control();
  return C && C->Rotate() ? FTabs->MeasuredTabHeight : MeasuredWidth;
}

// Builds the rectangle from BasePosition, before the painter's corrections. With base (10, 0),
// height 20 and a measured width of 60, an unrotated tab in a horizontal row gives (10, 0, 70,
// 20); in a vertical row the text is vertical and the sides swap to (10, 0, 30, 60).
TRect TuxTab::NormalRect() const {
  TuxCustomTabControl* C = Control();
  if (!C) return TRect{};
  const int H = FTabs->MeasuredTabHeight;
  const int Along = C->Rotate() ? C->RowThickness() : MeasuredWidth;
  if (C->IsVerticalText())
    return pcRect(BasePosition.x, BasePosition.y, BasePosition.x + H, BasePosition.y + Along);
  return pcRect(BasePosition.x, BasePosition.y, BasePosition.x + Along, BasePosition.y + H);
}

// Adds the painter's correction to each edge in the order left, top, right, bottom: (10, 2, 70,
// 22) with {-2, -2, 2, 0} becomes (8, 0, 72, 22). Though const, the method also stores the four
// values in EdgeCorrection. A hidden tab returns the plain rectangle and leaves the stored values
// alone.
TRect TuxTab::FullRect() const {
  TuxCustomTabControl* C = Control();
  TRect R = NormalRect();
  const int V = VisibleIndex();
  if (!C || !C->Painter() || V == -1) return R;
  int D[4] = {0, 0, 0, 0};
  C->Painter()->GetTabRectCorrection(V, D);
  auto* Self = const_cast<TuxTab*>(this);
  for (int i = 0; i < 4; ++i) Self->EdgeCorrection[i] = D[i];
  return pcRect(R.left + D[0], R.top + D[1], R.right + D[2], R.bottom + D[3]);
}

// Empty means not on screen: the tab is hidden, no rows are laid out, or it lies outside the shown
// range. Otherwise the full rectangle is clipped to the area of the side its row is drawn on, so a
// tab scrolled partly out yields only the part that can be seen.
TRect TuxTab::VisibleRect() const {
  TuxCustomTabControl* C = Control();
  if (!C || !FVisible) return TRect{};
  const int V = VisibleIndex();
  if (V == -1) return TRect{};
  if (C->RowCount() == 0) return TRect{};
  int First, Last;
  C->GetShownRange(First, Last);
  if (V < First || V > Last) return TRect{};
  return pcIntersect(FullRect(), DrawnRow < C->NearRowCount() ? C->NearTabArea() : C->FarTabArea());
}

bool TuxTab::IsVisibleOnScreen() const { return !pcIsEmpty(VisibleRect()); }

// Rows below NearRowCount are drawn on the top or left, the rest on the opposite side. With one
// near row in a horizontal layout, DrawnRow 0 is tpTop and DrawnRow 1 is tpBottom.
TuxTabPosition TuxTab::Side() const {
  TuxCustomTabControl* C = Control();
  if (!C) return tpTop;
  const bool Near = DrawnRow < C->NearRowCount();
  if (C->IsHorizontalRow()) return Near ? tpTop : tpBottom;
  return Near ? tpLeft : tpRight;
}

int TuxTab::DrawKind() const {
  TuxCustomTabControl* C = Control();
  // The rows are indexed by the numeric value of TuxTabPosition and the columns by TextDirection
  // (0, 1 or 2), so the order of that enum and this table must change together.
  static const int Kinds[4][3] = {{1, 2, 3}, {10, 11, 12}, {6, 4, 5}, {9, 7, 8}};
  return Kinds[Side()][C ? C->TextDirection() : 0];
}

// ---------------------------------------------------------------------------
// TuxTabs

TuxTabs::TuxTabs(TuxCustomTabControl* AControl) : FControl(AControl) {}

TuxTabs::~TuxTabs() {
  // FTabs is cleared before each delete so that the tab's destructor does not call RemoveTab,
  // which would erase from the vector this loop is walking.
  for (TuxTab* T : FItems) {
    T->FTabs = nullptr;
    delete T;
  }
  FItems.clear();
}

void TuxTabs::CheckIndex(int Index, const char* Operation) const {
  if (Index < 0 || Index >= int(FItems.size())) RaiseTabsError(Operation, Index);
}

TuxTab* TuxTabs::Tabs(int Index) const {
  CheckIndex(Index, "GetTab");
  return FItems[std::size_t(Index)];
}

// Takes a position among the visible tabs, unlike Tabs, which takes one among all tabs. An index
// out of range raises EListError with the visible list's own wording.
TuxTab* TuxTabs::VisibleTabs(int VisibleIndex) const {
  const AnsiString Error = FControl->VisibleTabs()->RangeError(VisibleIndex);
  if (!Error.empty()) throw EListError("TuxTabs.GetVisibleTab: " + Error);
  return FItems[std::size_t(FControl->VisibleTabs()->ListIndex(VisibleIndex))];
}

AnsiString TuxTabs::Get(int Index) const {
  CheckIndex(Index, "Get");
  return FItems[std::size_t(Index)]->Caption();
}

TObject* TuxTabs::GetObject(int Index) const { return Tabs(Index)->Object(); }

void TuxTabs::Put(int Index, const AnsiString& S) { Tabs(Index)->SetCaption(S); }

void TuxTabs::PutObject(int Index, TObject* AObject) { Tabs(Index)->SetObject(AObject); }

// Restores the rule that a tab's FIndex equals its place in FItems. Both ends are clamped, so a
// call with To at -1, after the last tab has gone, does nothing.
void TuxTabs::Renumber(int From, int To) {
  for (int i = std::max(From, 0); i <= To && i < int(FItems.size()); ++i) FItems[std::size_t(i)]->FIndex = i;
}

// An Index equal to the count appends. The tabs behind the new one are renumbered before the
// visible list is rebuilt, and the layout comes last because it works from both.
void TuxTabs::Insert(int Index, const AnsiString& S) {
  if (Index < 0 || Index > int(FItems.size())) RaiseTabsError("Insert", Index);
  auto* T = new TuxTab(this, Index);
  T->FCaption = S;
  FItems.insert(FItems.begin() + Index, T);
  Renumber(Index, int(FItems.size()) - 1);
  const bool Loading = FControl->ComponentState().Contains(csLoading);
  // The first tab becomes current by setting the field directly, so no change event fires. While
  // loading this is left out, since Loaded applies the stored index later.
  if (!Loading && FControl->FTabIndex == -1 && FItems.size() == 1) FControl->FTabIndex = 0;
  FControl->VisibleTabs()->Rebuild();
  FControl->LayoutChanged();
}

// Shared by Delete, Clear and the tab's destructor; an unknown tab is ignored. FTabs is cleared
// before the delete so that the destructor does not come back here.
void TuxTabs::RemoveTab(TuxTab* Tab, bool FreeIt) {
  auto It = std::find(FItems.begin(), FItems.end(), Tab);
  if (It == FItems.end()) return;
  const int Index = int(It - FItems.begin());
  FItems.erase(It);
  Renumber(Index, int(FItems.size()) - 1);
  Tab->FTabs = nullptr;
  if (FreeIt) delete Tab;
  FControl->VisibleTabs()->Rebuild();
  // Clear holds back just the layout. The visible list is rebuilt for each removed tab even then,
  // so it does not keep an index past the end of FItems.
  if (!FDeleteGuard) FControl->LayoutChanged();
}

void TuxTabs::Delete(int Index) {
  CheckIndex(Index, "Delete");
  RemoveTab(FItems[std::size_t(Index)], true);
}

void TuxTabs::Clear() {
  if (FItems.empty()) return;
  // Clearing ten tabs this way costs one layout instead of ten. The guard is also dropped when a
  // removal throws; otherwise later deletions would no longer lay out the control.
  FDeleteGuard = true;
  try {
    while (!FItems.empty()) RemoveTab(FItems.back(), true);
  } catch (...) {
    FDeleteGuard = false;
    throw;
  }
  FDeleteGuard = false;
  FControl->LayoutChanged();
}

// NewIndex is the position the tab ends up at. Move(0, 2) on A B C D erases A, leaving B C D, and
// inserts it at 2, giving B C A D; only positions 0 to 2 need new numbers. Equal indexes return
// before any range check.
void TuxTabs::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex, "Move");
  CheckIndex(NewIndex, "Move");
  TuxTab* T = FItems[std::size_t(CurIndex)];
  FItems.erase(FItems.begin() + CurIndex);
  FItems.insert(FItems.begin() + NewIndex, T);
  Renumber(std::min(CurIndex, NewIndex), std::max(CurIndex, NewIndex));
  FControl->VisibleTabs()->Rebuild();
  FControl->LayoutChanged();
}

// ---------------------------------------------------------------------------
// TuxVisibleTabList

AnsiString TuxVisibleTabList::RangeError(int VisibleIndex) const {
  // The empty list has its own message because the general one would name a range from 0 to -1.
  // Index 3 with two visible tabs reads "TabVisibleIndex (3) must be between 0 and 1".
  if (FItems.empty()) return "There are no visible tabs";
  if (VisibleIndex < 0 || VisibleIndex >= Count())
    return Format("TabVisibleIndex (%d) must be between 0 and %d", {VisibleIndex, Count() - 1});
  return "";
}

TuxTab* TuxVisibleTabList::Tabs(int VisibleIndex) const {
  const AnsiString Error = RangeError(VisibleIndex);
  if (!Error.empty()) throw EListError("TuxVisibleTabList.GetTab: " + Error);
  return FTabs->Tabs(FItems[std::size_t(VisibleIndex)]);
}

// Binary search, which relies on the ascending order that Rebuild produces. In {0, 2, 3}, looking
// for 1 tries 2, then 0, and ends with -1.
int TuxVisibleTabList::IndexOf(int ListIndex) const {
  int Lo = 0, Hi = Count() - 1;
  while (Lo <= Hi) {
    const int Mid = (Lo + Hi) / 2;
    const int V = FItems[std::size_t(Mid)];
    if (V == ListIndex) return Mid;
    if (V < ListIndex)
      Lo = Mid + 1;
    else
      Hi = Mid - 1;
  }
  return -1;
}

// The place a hidden tab would take: for tab 2 in {0, 3} it is 1. For a tab behind the last
// visible one it equals Count, which is not a valid index, so the caller must cap it.
int TuxVisibleTabList::InsertionIndex(int ListIndex) const {
  return int(std::lower_bound(FItems.begin(), FItems.end(), ListIndex) - FItems.begin());
}

// Holds the list indexes of the visible tabs in ascending order. It must run after each insertion,
// removal, move or change of visibility, since IndexOf and the translations built on it trust this
// list.
void TuxVisibleTabList::Rebuild() {
  FItems.clear();
  for (int i = 0; i < FTabs->Count(); ++i)
    if (FTabs->Tabs(i)->Visible()) FItems.push_back(i);
}

// ---------------------------------------------------------------------------
// TuxTabSlants

void TuxTabSlants::Assign(TPersistent* Source) {
  // Each setter reports its own change, so copying slants that differ in both kind and positions
  // fires OnChange twice.
  if (auto* S = dynamic_cast<TuxTabSlants*>(Source)) {
    SetKind(S->FKind);
    SetPositions(S->FPositions);
    return;
  }
  TPersistent::Assign(Source);
}

void TuxTabSlants::SetKind(TuxTabSlantKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  Changed();
}

void TuxTabSlants::SetPositions(TuxTabSlantPositions Value) {
  if (FPositions == Value) return;
  FPositions = Value;
  Changed();
}

void TuxTabSlants::Changed() {
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------
// the control: construction and settings

TuxCustomTabControl::TuxCustomTabControl(TComponent* AOwner) : TuxControl(AOwner) {
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks, csParentBackground};
  SetBounds(Left(), Top(), 289, 193);
  FTabStop = true;
  FTabSlants = std::make_unique<TuxTabSlants>(this);
  FTabSlants->OnChange = [this](TObject*) { LayoutChanged(); };
  FImageList = std::make_unique<TuxPCImageList>(this);
  FImageList->OnChange = [this]() { ImageListChanged(); };
  // Puts the tab's background under an image before the image is drawn. The place and the tab come
  // from the painter's current content data, so that data must describe the tab whose image is
  // being drawn.
  FImageList->OnPrepareBitmap = [this](TBitmap* Bitmap) {
    if (!FPainter) return;
    const TuxPCTabContentData& D = FPainter->TabContentData();
    FPainter->PrepareTabBitmapBackground(Bitmap, pcPoint(D.ImageBounds.left, D.ImageBounds.top), D.VisibleIndex);
  };
  // The visible list reads from the tab list and so is made after it. SetStyle comes after both,
  // because it creates the painter and runs a layout. It throws if no styles are registered.
  FTabs = std::make_unique<TuxTabs>(this);
  FVisibleTabs = std::make_unique<TuxVisibleTabList>(FTabs.get());
  SetStyle(0);
  // In the designer no go-to-tab menu exists and FGoDialog stays null.
  if (!IsDesigning()) {
    FGoDialog = new TuxPCGoDialog(this);
    FGoDialog->OnTabClick = [this](int Index) { GoDialogTabClick(Index); };
  }
}

TuxCustomTabControl::~TuxCustomTabControl() {
  // Marks the control as being destroyed first, so that TabChanged and Paint do nothing during the
  // teardown. The visible list goes after the tab list it refers to, and the painter is released
  // between them.
  Destroying();
  FTabSlants.reset();
  delete FArrowTimer;
  FArrowTimer = nullptr;
  delete FGoDialog;
  FGoDialog = nullptr;
  FImageList.reset();
  FTabs.reset();
  ReleasePainter();
  FVisibleTabs.reset();
}

// FPainter is cleared before the release, so anything called back meanwhile finds no painter. The
// painter returns to the factory that issued it; if the factory no longer exists, it is deleted
// here.
void TuxCustomTabControl::ReleasePainter() {
  TuxPCCustomPainter* P = FPainter;
  FPainter = nullptr;
  if (!P) return;
  if (PaintersFactory())
    PaintersFactory()->ReleasePainter(P);
  else
    delete P;
}

void TuxCustomTabControl::Notification(TComponent* AComponent, TOperation Operation) {
  TuxControl::Notification(AComponent, Operation);
  // The menu and the timer can be freed by someone else. Dropping the pointers here keeps the
  // destructor from deleting them a second time.
  if (Operation == opRemove) {
    if (AComponent == FGoDialog) FGoDialog = nullptr;
    if (AComponent == FArrowTimer) FArrowTimer = nullptr;
  }
}

void TuxCustomTabControl::SetFocusable(bool Value) {
  if (FFocusable == Value) return;
  FFocusable = Value;
  SetTabStop(Value);
}

bool TuxCustomTabControl::CanFocus() { return TuxControl::CanFocus() && FFocusable; }

void TuxCustomTabControl::SetHideTabs(bool Value) {
  if (FHideTabs == Value) return;
  FHideTabs = Value;
  Invalidate();
  Realign();
}

void TuxCustomTabControl::SetHotTrack(bool Value) {
  if (FHotTrack == Value) return;
  FHotTrack = Value;
  UpdateHotTrack(GetShiftState());
}

void TuxCustomTabControl::SetImageBorder(int Value) {
  // A negative border is ignored, not clamped to 0, so the old value stays.
  if (Value < 0 || Value == FImageBorder) return;
  FImageBorder = Value;
  if (FVisibleTabs->Count() > 0) LayoutChanged();
}

TCustomImageList* TuxCustomTabControl::Images() const { return FImageList ? FImageList->BaseImages() : nullptr; }

void TuxCustomTabControl::SetImages(TCustomImageList* Value) { FImageList->SetBaseImages(Value); }

// Reading can change the stored value: a positive limit below the painter's minimum is raised for
// good. With 10 stored and a minimum of 24 it becomes 24, and a later style with a smaller minimum
// does not bring 10 back. Zero is left as it is.
int TuxCustomTabControl::MaxRotatedTabWidth() {
  if (FMaxRotatedTabWidth > 0 && FPainter) {
    const int Min = FPainter->GetMinTabWidth(-1);
    if (FMaxRotatedTabWidth < Min) FMaxRotatedTabWidth = Min;
  }
  return FMaxRotatedTabWidth;
}

void TuxCustomTabControl::SetMaxRotatedTabWidth(int Value) {
  if (Value < 0) Value = 0;
  // While loading, the painter's minimum is not applied, so the value is kept as read;
  // MaxRotatedTabWidth raises it on a later read if needed.
  if (Value > 0 && FPainter && !IsLoading()) Value = std::max(Value, FPainter->GetMinTabWidth(-1));
  if (Value == FMaxRotatedTabWidth) return;
  FMaxRotatedTabWidth = Value;
  if (FRotate && FVisibleTabs->Count() > 0) LayoutChanged();
}

void TuxCustomTabControl::SetMultiLine(bool Value) {
  if (FMultiLine == Value) return;
  FMultiLine = Value;
  LayoutChanged();
}

void TuxCustomTabControl::SetNavigatorPosition(TuxPCNavigatorPosition Value) {
  if (FNavigatorPosition == Value) return;
  FNavigatorPosition = Value;
  LayoutChanged();
}

void TuxCustomTabControl::SetOptions(TuxPCOptions Value) {
  if (FOptions == Value) return;
  // The options that differ between the old and the new set. Going from {pcoGradient, pcoNoArrows}
  // to {pcoGradient, pcoGoDialog} leaves pcoNoArrows and pcoGoDialog, which calls for a layout.
  const TuxPCOptions Changed = FOptions - Value + (Value - FOptions);
  FOptions = Value;
  const TuxPCOptions LayoutOptions = {pcoCloseButton, pcoFixedTabWidthWhenRotated, pcoGoDialog, pcoGradient,
                                      pcoGradientClientArea, pcoNoArrows, pcoTopToBottomText};
  const TuxPCOptions PaintOptions = {pcoGradient, pcoGradientClientArea, pcoUsePageColorForTab};
  // Layout is tested first, so an option in both sets gets a layout and not a mere repaint. An
  // option in neither set, such as pcoRedrawOnResize, takes effect the next time it is read.
  if (!(Changed * LayoutOptions).Empty())
    LayoutChanged();
  else if (!(Changed * PaintOptions).Empty())
    Invalidate();
}

void TuxCustomTabControl::SetOwnerDraw(bool Value) {
  if (FOwnerDraw == Value) return;
  FOwnerDraw = Value;
  Invalidate();
}

void TuxCustomTabControl::SetRaggedRight(bool Value) {
  if (FRaggedRight == Value) return;
  FRaggedRight = Value;
  if (FMultiLine) LayoutChanged();
}

void TuxCustomTabControl::SetRotate(bool Value) {
  if (FRotate == Value) return;
  // The check precedes the assignment, so the control keeps its old setting when this throws.
  // SetStyle handles the reverse case differently: it switches rotation off without an error.
  if (Value && FPainter && !FPainter->SupportsRotation())
    throw EuxPCError("TuxCustomTabControl.SetRotate: " +
                     Format("%s style does not support rotation of tabs", {FPainter->GetStyleName()}));
  FRotate = Value;
  LayoutChanged();
}

void TuxCustomTabControl::SetScrollOpposite(bool Value) {
  if (FScrollOpposite == Value) return;
  FScrollOpposite = Value;
  // The setting matters only with several rows. Without a main tab there is no row to bring
  // forward, so realigning the children is enough.
  if (!FMultiLine) return;
  if (FMainTab == -1) {
    Realign();
    return;
  }
  ArrangeRows();
  Realign();
  Invalidate();
}

void TuxCustomTabControl::SetShowFrame(bool Value) {
  if (FShowFrame == Value) return;
  FShowFrame = Value;
  LayoutChanged();
}

void TuxCustomTabControl::SetTabHeight(SmallInt Value) {
  if (FTabHeight == Value) return;
  FTabHeight = Value;
  LayoutChanged();
}

void TuxCustomTabControl::SetTabWidth(SmallInt Value) {
  if (FTabWidth == Value) return;
  FTabWidth = Value;
  LayoutChanged();
}

void TuxCustomTabControl::SetTabPosition(TuxTabPosition Value) {
  if (FTabPosition == Value) return;
  FTabPosition = Value;
  LayoutChanged();
}

// ---------------------------------------------------------------------------
// style and painter

void TuxCustomTabControl::SetStyle(TuxPCStyleID Value) {
  // Style 0 means "follow the look and feel". UpdateDefaultStyle calls back in here with a
  // concrete ID to get the painter and then puts FStyle back to 0.
  if (Value == 0) {
    FStyle = 0;
    UpdateDefaultStyle();
    return;
  }
  if (Value == FStyle) return;
  TuxPCPainterClass Class = PaintersFactory() ? PaintersFactory()->GetPainterClass(Value) : nullptr;
  // An ID that is not registered is ignored, and the present style and painter stay.
  if (!Class) return;
  FStyle = Value;
  // Two style IDs may resolve to the same painter class; the painter is then kept and no layout
  // follows. LookAndFeelChanged therefore asks for its own layout.
  if (FPainter && FPainter->PainterClass() == Class) return;
  ReleasePainter();
  FPainter = PaintersFactory()->GetPainterInstance(Class, this);
  // The new painter may not be able to rotate, in which case the setting is dropped. Rotated
  // captions drawn under the old painter are discarded before the layout, so they are not shown in
  // the new style.
  if (FRotate && !Class->SupportsRotation()) FRotate = false;
  DropRotatedCaptions();
  LayoutChanged();
  if (HandleAllocated() && !IsLoading()) RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void TuxCustomTabControl::UpdateDefaultStyle() {
  if (FStyle != 0) return;
  TuxPCPaintersFactory* F = PaintersFactory();
  if (!F) throw EuxPCError("TuxPCPaintersFactory.GetDefaultStyleID: There are no styles registered");
  TuxPCStyleID ID = F->GetDefaultStyleIDByLookAndFeel(LookAndFeel());
  // A result of -1 means the look and feel names no style of its own, so the general default is
  // used.
  if (ID == -1) ID = F->GetDefaultStyleID(LookAndFeel());
  SetStyle(ID);
  FStyle = 0;
}

void TuxCustomTabControl::LookAndFeelChanged(TuxLookAndFeel* Sender, TuxLookAndFeelValues Changed) {
  TuxControl::LookAndFeelChanged(Sender, Changed);
  UpdateDefaultStyle();
  LayoutChanged();
  if ((Changed & lfvsNativeStyle) && HandleAllocated())
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void TuxCustomTabControl::DropRotatedCaptions() {
  if (!FTabs) return;
  for (int i = 0; i < FTabs->Count(); ++i) FTabs->Tabs(i)->RotatedCaptionBitmap.reset();
}

// ---------------------------------------------------------------------------
// text direction

bool TuxCustomTabControl::IsVerticalText() const {
  // In a row at the top or bottom, rotation turns the text upright. At the left or right the
  // unrotated text already runs vertically, and rotation makes it horizontal.
  return IsHorizontalRow() ? FRotate : !FRotate;
}

bool TuxCustomTabControl::IsTopToBottomText() const {
  return IsVerticalText() && FOptions.Contains(pcoTopToBottomText);
}

// 0 is horizontal text, 1 vertical text read from bottom to top, 2 from top to bottom. DrawKind
// uses the result as a table column.
int TuxCustomTabControl::TextDirection() const {
  if (!IsVerticalText()) return 0;
  return IsTopToBottomText() ? 2 : 1;
}

// True in two cases: a horizontal row with rotated top-to-bottom text, and a vertical row with
// unrotated bottom-to-top text. Tabs at the left with neither Rotate nor pcoTopToBottomText are
// thus reversed.
bool TuxCustomTabControl::IsReversedOrder() const {
  const bool TopToBottom = FOptions.Contains(pcoTopToBottomText);
  if (IsHorizontalRow()) return FRotate && TopToBottom;
  return !FRotate && !TopToBottom;
}

// ---------------------------------------------------------------------------
// the current tab

void TuxCustomTabControl::SetTabIndex(int Value) {
  // The tabs may not have been read yet, so the value is kept unchecked and Loaded applies it.
  if (IsLoading()) {
    FLoadedTabIndex = Value;
    return;
  }
  if (Value < -1 || Value >= FTabs->Count()) return;
  // Where a hidden tab cannot be current, as in the page control, asking for one clears the
  // current tab instead.
  if (Value != -1 && HiddenTabCannotBeCurrent() && !FTabs->Tabs(Value)->Visible()) Value = -1;
  if (Value == FTabIndex) return;
  // A change handler may destroy the control. The token outlives it and tells whether the members
  // may still be touched.
  std::shared_ptr<bool> Alive = AliveToken();
  if (!CanChange(Value) || !*Alive) return;
  // The handlers may have removed tabs: the value must still name one.
  if (Value >= FTabs->Count() || Value == FTabIndex) return;
  FTabIndex = -1;
  UpdateMainTab();
  for (int i = 0; i < FTabs->Count(); ++i) FTabs->Tabs(i)->FSelected = false;
  SetTrackedTab(-1);
  FTabIndex = Value;
  UpdateMainTab();
  // A single row is scrolled until the main tab shows and then laid out again; with several rows
  // the rows are rearranged and the children realigned.
  if (!FMultiLine) {
    if (FMainTab != -1) MakeTabVisible(FMainTab);
    LayoutChanged();
  } else {
    ArrangeRows();
    Realign();
    Invalidate();
  }
  UpdateNavigatorButtons();
  UpdateHotTrack(GetShiftState());
  // Comes last, so the handler finds the new tab fully in place. It may also destroy the control,
  // so nothing may use the members after it.
  Change();
}

void TuxCustomTabControl::UpdateMainTab() {
  int V = -1;
  const int Count = FVisibleTabs->Count();
  if (FTabIndex >= 0 && FTabIndex < FTabs->Count() && Count > 0) {
    TuxTab* T = FTabs->Tabs(FTabIndex);
    V = T->VisibleIndex();
    // The current tab is hidden, so a visible neighbour stands in: the next visible tab, or the
    // last one if none follows. For tab 2 with {0, 1} visible, the insertion place 2 is capped to
    // 1.
    if (V == -1) V = std::min(FVisibleTabs->InsertionIndex(FTabIndex), Count - 1);
  }
  if (V == FMainTab) return;
  const int Old = FMainTab;
  // Stored before the repaints, so the old tab is no longer the main one when it is redrawn. Old
  // is checked against the count because the list may have shrunk, and -1 is kept out because
  // TabChanged would answer it with a full layout.
  FMainTab = V;
  if (Old >= 0 && Old < Count) TabChanged(Old, tckMain);
  if (V != -1) TabChanged(V, tckMain);
  UpdateNavigatorButtons();
}

bool TuxCustomTabControl::CanChange(int NewTabIndex) {
  bool Allow = true;
  // With changes locked, while loading or in the designer the change is allowed without asking.
  // Change stays silent under the same conditions, so OnChanging and OnChange are muted together.
  if (FChangeLockCount > 0 || IsLoading() || IsDesigning()) return true;
  if (OnChanging) OnChanging(this, Allow);
  return Allow;
}

void TuxCustomTabControl::Change() {
  if (FChangeLockCount > 0 || IsLoading() || IsDesigning()) return;
  if (OnChange) OnChange(this);
}

void TuxCustomTabControl::SelectTab(int VisibleIndex, bool Ctrl) {
  if (VisibleIndex < 0 || VisibleIndex >= FVisibleTabs->Count()) return;
  TuxTab* T = VisibleTab(VisibleIndex);
  // Ctrl toggles one tab of a multiple selection and leaves the current tab alone. On the current
  // tab itself it sets the index to -1, which also clears the other selections.
  if (FMultiSelect && FPainter->AllowsMultiSelection() && Ctrl) {
    if (T->IsMain())
      SetTabIndex(-1);
    else
      T->SetSelected(!T->Selected());
    return;
  }
  std::shared_ptr<bool> Alive = AliveToken();
  SetTabIndex(T->Index());
  // The token is read first, since the change may have destroyed the control. The designer is told
  // because the user has just altered a design-time setting.
  if (*Alive && IsDesigning() && !IsLoading()) NotifyDesignerModified();
}

// Changes to single tabs meet here: a layout change or an unknown tab relays everything, other
// kinds repaint one tab. An index past the end is ignored.
void TuxCustomTabControl::TabChanged(int VisibleIndex, TabChangeKind Kind) {
  if (IsLoading() || IsDestroying() || !FPainter) return;
  if (Kind == tckLayout || VisibleIndex == -1)
    LayoutChanged();
  else if (VisibleIndex < FVisibleTabs->Count())
    FPainter->RepaintTab(VisibleIndex, Kind);
}

// ---------------------------------------------------------------------------
// virtual operations

bool TuxCustomTabControl::CanCloseTab() {
  bool CanClose = true;
  if (OnCanClose) OnCanClose(this, CanClose);
  return CanClose;
}

void TuxCustomTabControl::CloseTab() {
  if (FTabIndex >= 0 && FTabIndex < FTabs->Count()) FTabs->Delete(FTabIndex);
}

// Tabs that are hidden or disabled are passed over, so a later tab with the same accelerator
// letter can answer. The key counts as handled once a tab matches, even if OnChanging refuses the
// change.
bool TuxCustomTabControl::DialogChar(Word CharCode) {
  if (!CanFocus()) return false;
  for (int i = 0; i < FTabs->Count(); ++i)
    if (IsAccel(CharCode, FTabs->Tabs(i)->Caption()) && CanSelectTab(i)) {
      SetTabIndex(i);
      return true;
    }
  return false;
}

bool TuxCustomTabControl::CanSelectTab(int TabIndex) {
  if (TabIndex < 0 || TabIndex >= FTabs->Count()) return false;
  TuxTab* T = FTabs->Tabs(TabIndex);
  return T->Visible() && T->IsEnabled();
}

int TuxCustomTabControl::GetImageIndex(int TabIndex) {
  if (TabIndex < 0 || TabIndex >= FTabs->Count()) return -1;
  int Result = FTabs->Tabs(TabIndex)->ImageIndex();
  // The handler may replace the tab's own index, so the range check comes afterwards. With four
  // images, an index of 5 becomes -1, and without a usable image list the answer is -1 in any
  // case.
  if (OnGetImageIndex) OnGetImageIndex(this, TabIndex, Result);
  if (Result < 0) Result = -1;
  TCustomImageList* L = Images();
  if (!L || L->Width() <= 0 || L->Height() <= 0 || Result >= L->Count()) return -1;
  return Result;
}

void TuxCustomTabControl::GoDialogTabClick(int TabIndex) {
  // The button is released before the tab changes, so change handlers already find the menu
  // closed. An index of -1 changes no tab.
  FGoDialogShowing = false;
  const Byte Old = FNavigatorButtonStates[nbGoDialog];
  FNavigatorButtonStates[nbGoDialog] = nbsNormal;
  FPressedNavigatorButtons.Clear();
  if (FPainter) FPainter->RepaintNavigatorButton(nbGoDialog, Old == nbsNormal ? nbsPressed : Old);
  std::shared_ptr<bool> Alive = AliveToken();
  if (TabIndex != -1) SetTabIndex(TabIndex);
  if (*Alive) UpdateHotTrack(GetShiftState());
}

void TuxCustomTabControl::ImageListChanged() { LayoutChanged(); }

// Starts from the control's font, then sets the painter's text colour, and lets the handler have
// the last word. MeasureCaption uses the same steps, so a handler that makes the font bold also
// widens the measured caption.
void TuxCustomTabControl::PrepareTabFont(TuxTab* Tab, TuxCanvas* ACanvas) {
  ACanvas->SetFont(Font());
  const int V = Tab->VisibleIndex();
  ACanvas->Font()->SetColor(V != -1 && FPainter ? FPainter->GetTabTextColor(V) : Font()->Color());
  if (OnDrawTabEx) OnDrawTabEx(this, Tab, ACanvas->Font());
}

int TuxCustomTabControl::MeasureCaption(TuxTab* Tab) {
  if (Tab->Caption().empty()) return 0;
  TuxCanvas* C = uxScreenCanvas();
  PrepareTabFont(Tab, C);
  // DT_CALCRECT measures without drawing. The single "&" of an accelerator takes no width, so
  // "&File" measures the same as "File".
  RECT R{0, 0, 0, 0};
  ::DrawTextA(C->Handle(), Tab->Caption().c_str(), int(Tab->Caption().size()), &R, DT_CALCRECT | DT_SINGLELINE);
  return R.right - R.left;
}

// ---------------------------------------------------------------------------
// window, painting and messages

void TuxCustomTabControl::Loaded() {
  TuxControl::Loaded();
  LayoutChanged();
  // -2 means no index was read; -1 cannot serve for that, as it is a valid value meaning no
  // current tab. The changes are locked so that restoring the saved tab fires no events, and the
  // lock is undone on an exception too.
  if (FLoadedTabIndex != -2) {
    const int Value = FLoadedTabIndex;
    FLoadedTabIndex = -2;
    LockChanges();
    try {
      SetTabIndex(Value);
    } catch (...) {
      UnlockChanges();
      throw;
    }
    UnlockChanges();
  }
}

TRect TuxCustomTabControl::DisplayRect() {
  // While loading, the saved rectangle stands in for the painter's, so the children are placed
  // against the client area they were saved with.
  if (IsLoading()) return FStoredClientRectLoaded ? FStoredClientRect : pcRect(0, 0, Width(), Height());
  if (!FPainter) return pcRect(0, 0, Width(), Height());
  return FPainter->GetDisplayRect();
}

void TuxCustomTabControl::AdjustClientRect(TRect& Rect) { Rect = DisplayRect(); }

void TuxCustomTabControl::DefineProperties(TFiler* Filer) {
  TuxControl::DefineProperties(Filer);
  struct TSide {
    const char* Name;
    LONG TRect::*Field;
    bool Always;
  };
  // Right and top are written even when zero, left and bottom only when not. Top comes last and
  // marks the stored rectangle as loaded, so it must stay last: the other sides have been read by
  // then.
  static const TSide Sides[] = {{"ClientRectBottom", &TRect::bottom, false},
                                {"ClientRectLeft", &TRect::left, false},
                                {"ClientRectRight", &TRect::right, true},
                                {"ClientRectTop", &TRect::top, true}};
  for (const TSide& S : Sides) {
    const TRect R = DisplayRect();
    const int Value = R.*S.Field;
    Filer->DefineProperty(
        S.Name,
        [this, S](TReader* Reader) {
          FStoredClientRect.*S.Field = Reader->ReadInteger();
          if (S.Field == &TRect::top) FStoredClientRectLoaded = true;
        },
        [this, S](TWriter* Writer) { Writer->WriteInteger(DisplayRect().*S.Field); }, S.Always || Value != 0);
  }
}

void TuxCustomTabControl::CreateHandle() {
  TuxControl::CreateHandle();
  LayoutChanged();
  Realign();
}

void TuxCustomTabControl::CreateParams(TCreateParams& Params) {
  TuxControl::CreateParams(Params);
  // Without these class styles Windows does not repaint the whole window on each change of size.
  // Resize does the layout and, if the option asks for it, the redraw.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TuxCustomTabControl::Paint() {
  if (IsDestroying() || !FPainter) return;
  // The clip region is put back even when painting throws, so that a failed paint does not leave
  // the canvas clipped.
  FPainter->SaveClipRegion();
  try {
    FPainter->Paint();
  } catch (...) {
    FPainter->RestoreClipRegion();
    throw;
  }
  FPainter->RestoreClipRegion();
}

void TuxCustomTabControl::Resize() {
  TuxControl::Resize();
  LayoutChanged();
  Realign();
  if (FOptions.Contains(pcoRedrawOnResize) && FPainter && FPainter->NeedsRedrawOnResize() && HandleAllocated())
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_NOERASE);
}

void TuxCustomTabControl::FocusChanged() {
  TuxControl::FocusChanged();
  // The main tab's index may be older than the visible list, so it is checked before VisibleTab,
  // which would otherwise throw.
  if (IsDestroying() || FMainTab == -1 || FMainTab >= FVisibleTabs->Count()) return;
  if (VisibleTab(FMainTab)->IsVisibleOnScreen()) TabChanged(FMainTab, tckControlFocus);
}

void TuxCustomTabControl::FontChanged() {
  TuxControl::FontChanged();
  LayoutChanged();
}

void TuxCustomTabControl::MouseLeave(TControl* Control) {
  TuxControl::MouseLeave(Control);
  // While the go-to-tab menu is open the mouse leaves the control as a matter of course, so the
  // hot state is left until GoDialogTabClick refreshes it.
  if (!FGoDialogShowing) UpdateHotTrack(TShiftState());
}

void TuxCustomTabControl::WMGetDlgCode(TMessage& M) {
  TuxControl::Dispatch(M);
  // Added to the base answer, not put in its place. Without this flag a dialog would use the arrow
  // keys to move between controls.
  M.Result |= DLGC_WANTARROWS;
}

void TuxCustomTabControl::CMDialogChar(TMessage& M) {
  if (DialogChar(Word(M.WParam))) {
    M.Result = 1;
    return;
  }
  TuxControl::Dispatch(M);
}

// True when the control or one of its children has the focus. FindControl gives null for a window
// that belongs to no control here, and that counts as outside.
bool TuxCustomTabControl::FocusIsInside() {
  if (!HandleAllocated()) return false;
  HWND Focus = GetFocus();
  if (!Focus) return false;
  if (Focus == Handle()) return true;
  TWinControl* C = FindControl(Focus);
  return C && ContainsControl(C);
}

void TuxCustomTabControl::CMDialogKey(TMessage& M) {
  if (FocusIsInside()) {
    Word Key = Word(M.WParam);
    if (ProcessKey(Key, KeyDataToShiftState(M.LParam))) {
      M.Result = 1;
      return;
    }
  }
  TuxControl::Dispatch(M);
}

void TuxCustomTabControl::CMDesignHitTest(TMessage& M) {
  const int X = GET_X_LPARAM(M.LParam), Y = GET_Y_LPARAM(M.LParam);
  TuxPCNavigatorButton B;
  if (FPainter && !FHideTabs) {
    // In the designer a result of 1 passes the mouse to the control, so the scroll buttons and the
    // other tabs work there. A click on the main tab is left to the designer.
    if (FPainter->GetNavigatorButtonAt(X, Y, B) && (B == nbTopLeft || B == nbBottomRight)) {
      M.Result = 1;
      return;
    }
    const int T = TabAt(X, Y);
    if (T != -1 && T != FMainTab) {
      M.Result = 1;
      return;
    }
  }
  TuxControl::Dispatch(M);
}

void TuxCustomTabControl::CMEnabledChanged(TMessage& M) {
  TuxControl::Dispatch(M);
  Invalidate();
}

void TuxCustomTabControl::CMParentColorChanged(TMessage& M) {
  TuxControl::Dispatch(M);
  Invalidate();
}

// The base handling can run user code that destroys the control, so the token is taken beforehand.
void TuxCustomTabControl::CMMouseLeave(TMessage& M) {
  std::shared_ptr<bool> Alive = AliveToken();
  TuxControl::Dispatch(M);
  if (*Alive && !FGoDialogShowing) UpdateHotTrack(GetShiftState());
}

void TuxCustomTabControl::WMPrintClient(TMessage& M) {
  // A control that does not print its client area, such as the page control, reports the message
  // as handled without drawing.
  if (PrintsClient())
    TuxControl::Dispatch(M);
  else
    M.Result = 1;
}

// ---------------------------------------------------------------------------
// the go-to-tab menu

AnsiString uxPCRemoveAccelerators(const AnsiString& Caption) {
  AnsiString R;
  for (std::size_t i = 0; i < Caption.size(); ++i) {
    // Drops a single "&" and keeps the character after it: "&File" gives "File", "A && B" gives "A
    // & B", and a lone "&" at the end disappears.
    if (Caption[i] == '&') {
      if (i + 1 < Caption.size()) R += Caption[++i];
      continue;
    }
    R += Caption[i];
  }
  return R;
}

TuxPCGoDialog::TuxPCGoDialog(TuxCustomTabControl* AControl) : TPopupMenu(AControl), FControl(AControl) {}

void TuxPCGoDialog::PopupSorted(bool Sorted) {
  TStringList Entries;
  TuxVisibleTabList* V = FControl->VisibleTabs();
  for (int i = 0; i < V->Count(); ++i) {
    TuxTab* T = V->Tabs(i);
    // The stripped caption is used for sorting; the menu item gets the original caption and so
    // keeps its accelerator. The tab's index travels in the item's tag, because after sorting the
    // item's position no longer tells which tab it is.
    if (T->IsEnabled()) Entries.AddObject(uxPCRemoveAccelerators(T->Caption()), T);
  }
  if (Sorted) Entries.Sort();
  Items()->Clear();
  for (int i = 0; i < Entries.Count(); ++i) {
    auto* T = static_cast<TuxTab*>(Entries.Objects(i));
    auto* Item = new TMenuItem(this);
    Item->SetCaption(T->Caption());
    Item->SetTag(T->Index());
    Item->OnClick = TNotifyEvent(this, &TuxPCGoDialog::ItemClick);
    Items()->Add(Item);
  }
  // Without a painter the rectangle stays zero and the menu opens at the control's top left
  // corner.
  TRect B{};
  if (FControl->Painter()) FControl->Painter()->GetGoDialogButtonBounds(B);
  const TPoint P = FControl->ClientToScreen(pcPoint(B.left, B.bottom));
  Popup(P.x, P.y);
}

void TuxPCGoDialog::ItemClick(TObject* Sender) {
  auto* Item = dynamic_cast<TMenuItem*>(Sender);
  if (Item && OnTabClick) OnTabClick(int(Item->Tag()));
}

// ---------------------------------------------------------------------------
// the image list wrapper

TuxPCImageList::TuxPCImageList(TuxCustomTabControl* AOwner) : FOwnerControl(AOwner) {
  FImagesChangeLink = std::make_unique<TChangeLink>();
  FImagesChangeLink->OnChange = TNotifyEvent(this, &TuxPCImageList::BaseImagesChanged);
  FImagesFreeWatcher = std::make_unique<TuxFreeNotificator>(nullptr);
  FImagesFreeWatcher->OnFreeNotification = [this](TComponent* Sender) { BaseImagesFreed(Sender); };
}

TuxPCImageList::~TuxPCImageList() {
  // The image list belongs to someone else and may live on, so both links to it must be undone
  // before this object goes.
  if (FBaseImages) {
    FBaseImages->UnRegisterChanges(FImagesChangeLink.get());
    FImagesFreeWatcher->RemoveSender(FBaseImages);
  }
}

void TuxPCImageList::SetBaseImages(TCustomImageList* Value) {
  if (Value == FBaseImages) return;
  if (FBaseImages) {
    FBaseImages->UnRegisterChanges(FImagesChangeLink.get());
    FImagesFreeWatcher->RemoveSender(FBaseImages);
  }
  FBaseImages = Value;
  if (FBaseImages) {
    FBaseImages->RegisterChanges(FImagesChangeLink.get());
    FImagesFreeWatcher->AddSender(FBaseImages);
  }
  BaseImagesChanged();
}

void TuxPCImageList::BaseImagesFreed(TComponent* Sender) {
  // The list is already being destroyed, so the pointer is dropped without unregistering from it.
  if (Sender != FBaseImages) return;
  FBaseImages = nullptr;
  BaseImagesChanged();
}

void TuxPCImageList::SetRotationKind(Byte Value) {
  FRotationKind = Value;
  BaseImagesChanged();
}

void TuxPCImageList::BaseImagesChanged(TObject*) {
  // Rebuilds one cache entry per image, which discards the rotated copies of the old images.
  // Unrotated images are not cached, so kind 0 skips this.
  if (FRotationKind != 0 && FBaseImages && FBaseImages->Count() > 0) {
    FRotatedImageCache.clear();
    FRotatedImageCache.resize(std::size_t(FBaseImages->Count()));
    for (TRotatedImage& E : FRotatedImageCache) {
      E.Bitmap = std::make_unique<TBitmap>();
      E.Bitmap->SetPixelFormat(pf32bit);
    }
  }
  if (OnChange) OnChange();
}

TSize TuxPCImageList::GetImageSize() const {
  TSize S{0, 0};
  if (FBaseImages && FBaseImages->Width() > 0 && FBaseImages->Height() > 0) {
    S.cx = FBaseImages->Width();
    S.cy = FBaseImages->Height();
  }
  return S;
}

// The size on screen: a quarter turn makes a 16 by 24 image 24 by 16.
TSize TuxPCImageList::GetRotatedImageSize() const {
  TSize S = GetImageSize();
  if (FRotationKind != 0) std::swap(S.cx, S.cy);
  return S;
}

void TuxPCImageList::UpdateRotatedImage(int Index, TColor BackgroundColor, bool Enabled) {
  if (std::size_t(Index) >= FRotatedImageCache.size()) {
    FRotatedImageCache.resize(std::size_t(Index) + 1);
  }
  TRotatedImage& E = FRotatedImageCache[std::size_t(Index)];
  // Each image has one cached copy, valid for one background colour and one enabled state. Two
  // tabs that share an image but differ in colour redraw it in turn.
  if (E.Valid && E.Color == BackgroundColor && E.Enabled == Enabled) return;
  if (!E.Bitmap) E.Bitmap = std::make_unique<TBitmap>();
  ++FCacheRedraws;
  E.Color = BackgroundColor;
  E.Enabled = Enabled;
  E.Valid = true;
  TBitmap* B = E.Bitmap.get();
  B->SetPixelFormat(pf32bit);
  // Set again on each redraw, because the rotation at the end works on the same bitmap and may
  // have swapped its sides. The image must be drawn before it is rotated.
  B->SetSize(FBaseImages->Width(), FBaseImages->Height());
  B->Canvas()->Brush()->SetColor(BackgroundColor);
  B->Canvas()->FillRect(pcRect(0, 0, B->Width(), B->Height()));
  if (FOwnerControl->Painter() && FOwnerControl->Painter()->IsNativePainting()) B->SetTransparent(true);
  if (OnPrepareBitmap) OnPrepareBitmap(B);
  FBaseImages->Draw(B->Canvas(), 0, 0, Index, Enabled);
  uxRotateBitmap(B, TuxTextRotation(FRotationKind));
}

void TuxPCImageList::Draw(TCanvas* ACanvas, int X, int Y, int Index, TColor BackgroundColor, bool Enabled) {
  if (!FBaseImages || FBaseImages->Count() == 0)
    throw EuxPCError("TuxPCImageList.Draw: BaseImages is not assigned");
  if (Index < 0 || Index >= FBaseImages->Count())
    throw EuxPCError("TuxPCImageList.Draw: " +
                     Format("Index (%d) must be between 0 and %d", {Index, FBaseImages->Count() - 1}));
  // There are three ways to draw: a rotated image comes from the cache, native painting draws
  // straight onto the canvas, and otherwise background and image are put together in a bitmap and
  // copied in one step.
  if (FRotationKind != 0) {
    UpdateRotatedImage(Index, BackgroundColor, Enabled);
    ACanvas->Draw(X, Y, FRotatedImageCache[std::size_t(Index)].Bitmap.get());
    return;
  }
  if (FOwnerControl->Painter() && FOwnerControl->Painter()->IsNativePainting()) {
    FBaseImages->Draw(ACanvas, X, Y, Index, Enabled);
    return;
  }
  TBitmap B;
  B.SetPixelFormat(pf32bit);
  B.SetSize(FBaseImages->Width(), FBaseImages->Height());
  TCanvas* BC = B.Canvas();
  BC->SetFont(FOwnerControl->Canvas()->Font());
  BC->SetPen(FOwnerControl->Canvas()->Pen());
  BC->SetBrush(FOwnerControl->Canvas()->Brush());
  BC->Brush()->SetStyle(bsSolid);
  BC->Brush()->SetColor(BackgroundColor);
  BC->FillRect(pcRect(0, 0, B.Width(), B.Height()));
  if (OnPrepareBitmap) OnPrepareBitmap(&B);
  FBaseImages->Draw(BC, 0, 0, Index, Enabled);
  ACanvas->Draw(X, Y, &B);
}

// ---------------------------------------------------------------------------
// published settings

void uxInitTabControl() {
  // Later calls return at once, so the classes and settings are registered a single time.
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterClasses({TuxTabSlants::StaticClass(), TuxTab::StaticClass()});
  RegisterProps<TuxTabSlants>([](TPropBuilder<TuxTabSlants>& p) {
    p.Prop("Kind", &TuxTabSlants::Kind, &TuxTabSlants::SetKind).Default(skSlant);
    p.Prop("Positions", &TuxTabSlants::Positions, &TuxTabSlants::SetPositions).Default(TuxTabSlantPositions{spLeft});
  });
  RegisterProps<TuxTab>([](TPropBuilder<TuxTab>& p) {
    p.Prop("Caption", &TuxTab::Caption, &TuxTab::SetCaption);
    p.Prop("Color", &TuxTab::Color, &TuxTab::SetColor).Default(clDefault).Idents(ColorIdentMap());
    p.Prop("Enabled", &TuxTab::Enabled, &TuxTab::SetEnabled).Default(true);
    p.Prop("Highlighted", &TuxTab::Highlighted, &TuxTab::SetHighlighted).Default(false);
    // A new tab starts with an image index equal to its own index, so the value is saved just when
    // the two differ: tab 2 with image 2 writes nothing, tab 2 with image 0 writes 0.
    p.Prop("ImageIndex", &TuxTab::ImageIndex, &TuxTab::SetImageIndex).NoDefault().Stored([](TObject* O) {
      auto* T = static_cast<TuxTab*>(O);
      return T->ImageIndex() != T->Index();
    });
    p.Prop("Selected", &TuxTab::Selected, &TuxTab::SetSelected).Default(false);
    p.Prop("Visible", &TuxTab::Visible, &TuxTab::SetVisible).Default(true);
  });
}
