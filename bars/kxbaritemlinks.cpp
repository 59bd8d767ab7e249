// Item links: each appearance of an item in a bar or a menu, with its own
// visibility, group mark, user overrides and place in the recent-use order;
// and the link lists with their derived lists and the recent-items rule.
#include <algorithm>

#include "bars/kxbar.h"
#include "bars/kxbaritems.h"
#include "bars/kxbarmdi.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

namespace {
// "不能创建递归的子项目"
const char* const kRecursive = "\xB2\xBB\xC4\xDC\xB4\xB4\xBD\xA8\xB5\xDD\xB9\xE9\xB5\xC4\xD7\xD3\xCF\xEE\xC4\xBF";
}  // namespace

// ===========================================================================
// TkxBarItemLink

TkxBarItemLink::TkxBarItemLink(TCollection* Collection) : TCollectionItem(Collection) {
  // The glyph object exists from the start, so SetUserGlyph and Assign can copy into it without a
  // null test. Only the destructor lets it go.
  FUserGlyph = std::make_unique<TBitmap>();
  TkxBarItemLinks* list = Owner();
  TkxBarManager* m = BarManager();
  // A new link starts with the manager's initial count, or with 0 when its list has no manager.
  FUsageCount = m ? m->InitialUseCount() : 0;
  if (list) list->RecentAdd(this);
  // The handler sees the link before any SetItem call on it. While the owner is loading no event
  // is raised.
  if (m && list && !list->IsOwnerLoading() && m->OnItemLinkAdd) m->OnItemLinkAdd(m, this);
}

// The order matters here. The delete event runs while the link is still whole, then selection and
// control go, then the item and the lists, and the collection comes last because Owner() depends
// on it. Only after that is the window rebuilt, so the new layout no longer holds this link.
TkxBarItemLink::~TkxBarItemLink() {
  // Set first, so that a RefreshLists set off by any later step skips this link.
  FFreeing = true;
  TkxBarItemLinks* list = Owner();
  TkxBarManager* m = BarManager();
  if (m && !m->IsDestroying() && m->OnItemLinkDelete) {
    // An exception that left the destructor would end the program, so a failing handler is
    // reported to the application and destruction goes on.
    try {
      m->OnItemLinkDelete(m, this);
    } catch (...) {
      if (Application) Application->HandleException(nullptr);
    }
  }
  // The link being dragged in customizing hands its group mark on.
  TkxBarItemLink* nextVisible = nullptr;
  // Two cases flip the neighbour's mark. If the dragged link is first and the next one has a mark,
  // the next becomes first and loses it. If the dragged link has a mark and the next has none, the
  // next takes it over: in A | B C, dragging B out leaves A | C.
  bool invertNext = false;
  if (FItem && m && m->DragItemLink() == this && list) {
    int vi = VisibleIndex();
    if (vi >= 0 && vi + 1 < list->VisibleItemCount()) {
      nextVisible = list->VisibleItems(vi + 1);
      invertNext = (vi == 0 && nextVisible->FBeginGroup) || (FBeginGroup && !nextVisible->FBeginGroup);
    }
  }
  // The customizing selection goes before the control: clearing it closes the
  // menus it sits in, and those free the control as they close. Cleared from
  // the control's own destruction, the closing menu would free it a second time.
  if (FControl && m && !m->IsDestroying() && m->SelectedItem() == FControl) m->SetSelectedItem(nullptr);
  // Fetched now, because after SetCollection(nullptr) the link can no longer reach its list or
  // window.
  TCustomkxBarControl* window = list ? list->BarControl() : nullptr;
  if (FControl && window && window->SelectedControl() == FControl) window->ClearSelectedControl();
  DestroyControl();
  if (FItem) FItem->RemoveLink(this);
  FItem = nullptr;
  // Takes the link out of the recent order and out of the three derived lists, so none of them
  // keeps a dangling pointer.
  if (list) list->RecentRemove(this);
  FUserGlyph.reset();
  SetCollection(nullptr);
  // The field is flipped directly, which raises no change event. It waits until the link is out of
  // the collection.
  if (invertNext) nextVisible->FBeginGroup = !nextVisible->FBeginGroup;
  // The steps above can close menus, so the saved window pointer is checked through the live
  // reference before it is used.
  if (list && window && !window->IsDestroying() && kxBarIsBarControlAlive(kxBarRef(window))) {
    window->Rebuild();
    if (list->OnChange) list->OnChange();
  }
}

TkxBarItemLinks* TkxBarItemLink::Owner() const { return static_cast<TkxBarItemLinks*>(Collection()); }

TkxBarManager* TkxBarItemLink::BarManager() const {
  TkxBarItemLinks* list = Owner();
  return list ? list->BarManager() : nullptr;
}

TCustomkxBarControl* TkxBarItemLink::BarControl() const {
  TkxBarItemLinks* list = Owner();
  return list ? list->BarControl() : nullptr;
}

// The three index methods give -1 when the link has no list or is not in the derived list they ask
// about. They are only as fresh as the last RefreshLists.
int TkxBarItemLink::AvailableIndex() const { return Owner() ? Owner()->IndexOfAvailable(this) : -1; }
int TkxBarItemLink::VisibleIndex() const { return Owner() ? Owner()->IndexOfVisible(this) : -1; }
int TkxBarItemLink::ShownIndex() const { return Owner() ? Owner()->IndexOfShown(this) : -1; }

bool TkxBarItemLink::CanBeVisible() const { return FItem && FItem->IsAvailable() && FVisible; }

// ---- the item ----

void TkxBarItemLink::SetItem(TkxBarItem* Value) {
  // The old item is released before the new one is examined, so a refused Value leaves the link
  // without an item instead of restoring the old one.
  if (Value == FItem) return;
  if (FItem) FItem->RemoveLink(this);
  FItem = nullptr;
  if (!Value) {
    // the link frees itself: nothing of it may be touched afterwards
    Free();
    return;
  }
  TkxBarItemLinks* list = Owner();
  auto* ownerItem = list ? dynamic_cast<TkxBarItem*>(list->Owner()) : nullptr;
  // A list owned by an item is that item's menu. An item that leads back to the owner would make a
  // menu that contains itself, so it is refused. The lists are refreshed before the throw because
  // the link is now empty and must drop out of them.
  if (ownerItem && Value->RefersTo(ownerItem)) {
    if (list) list->RefreshLists();
    Changed();
    throw EkxBarError(uxTranslateString(kRecursive));
  }
  // FItem has to be set before RefreshLists, which passes over links without an item.
  FItem = Value;
  Value->AddLink(this);
  if (list) {
    list->RefreshLists();
    // Skipped during loading; ApplyLoadedState sets up the usage of all links with an item
    // afterwards.
    if (!list->IsOwnerLoading()) ResetUsage();
  }
  Changed();
}

bool TkxBarItemLink::RefersTo(const TObject* Obj) const { return FItem && FItem->RefersTo(Obj); }

// ---- derived values ----

AnsiString TkxBarItemLink::Caption() const {
  // The flag decides, not the text: with udCaption set and an empty FUserCaption the result is
  // empty and the item's caption is not used.
  if (FUserDefine.Contains(udCaption) || !FItem) return FUserCaption;
  return FItem->Caption();
}

TBitmap* TkxBarItemLink::Glyph() const {
  if (FUserDefine.Contains(udGlyph) || !FItem) return FUserGlyph.get();
  return FItem->Glyph();
}

TkxBarPaintStyle TkxBarItemLink::PaintStyle() const {
  // Without an override the style follows the button, so a change on the item shows in this link
  // too.
  if (FUserDefine.Contains(udPaintStyle)) return FUserPaintStyle;
  if (auto* b = dynamic_cast<TkxBarButton*>(FItem)) return b->PaintStyle();
  if (!FItem) return FUserPaintStyle;
  return TkxBarPaintStyle::psStandard;
}

int TkxBarItemLink::Width() const {
  // Only edit items supply a width of their own; for other items the result is 0 unless the link
  // overrides it.
  if (FUserDefine.Contains(udWidth)) return FUserWidth;
  if (auto* e = dynamic_cast<TkxBarEdit*>(FItem)) return e->Width();
  return 0;
}

// ---- settings ----

bool TkxBarItemLink::BeginGroup() const {
  // A shown link also takes over the marks of hidden links just before it. With available A, B, C,
  // where B is marked but not shown, C has shown index 1 and the loop looks at available index 1,
  // finds B's mark and returns true. The first shown link gets no group line, whatever its own
  // mark says.
  int s = ShownIndex();
  if (s < 0) return FBeginGroup;
  if (FBeginGroup && s != 0) return true;
  if (s > 0) {
    TkxBarItemLinks* list = Owner();
    int from = list->ShownItems(s - 1)->AvailableIndex(), to = AvailableIndex();
    for (int i = from + 1; i < to && i >= 0; ++i)
      if (list->AvailableItems(i)->FBeginGroup) return true;
  }
  return false;
}

void TkxBarItemLink::SetBeginGroup(bool Value) {
  if (Value == FBeginGroup) return;
  FBeginGroup = Value;
  if (FControl) FControl->BeginGroupChanged();
  Changed();
}

void TkxBarItemLink::SetVisible(bool Value) {
  TkxBarItemLinks* list = Owner();
  // While the owner loads or the list is being assigned, the value is only noted.
  // ApplyDeferredVisible carries it out later, when items and usage are in place.
  if (list && (list->IsOwnerLoading() || list->Assigning())) {
    FDeferredVisible = Value;
    return;
  }
  // Kept equal to FVisible, so that a later ApplyDeferredVisible does not bring back an older
  // value.
  FDeferredVisible = Value;
  if (Value == FVisible) return;
  FVisible = Value;
  // In design mode every link with an item stays in the lists, so neither lists nor controls have
  // to change.
  if (list && !list->IsDesignMode()) {
    // MarkUsed looks the link up in the visible list, so the lists must already contain it.
    list->RefreshLists();
    if (Value) {
      MarkUsed(false);
      if (list->BarControl()) {
        CreateControl();
        if (FControl) FControl->VisibleChanged();
      }
    } else {
      MoveToEnd();
      if (FControl) {
        // The control is told while it still exists, and only then destroyed.
        FControl->VisibleChanged();
        DestroyControl();
      }
    }
  }
  Changed();
}

void TkxBarItemLink::ApplyDeferredVisible() {
  // Called once loading or assigning is over; before that SetVisible would merely defer the value
  // again.
  bool v = FDeferredVisible;
  if (v == FVisible) return;
  SetVisible(v);
}

void TkxBarItemLink::SetMostRecentlyUsed(bool Value) {
  FMostRecentlyUsed = Value;
  // ResetUsage reads the new flag and moves the link to the front or the end of the recent order.
  // The window is rebuilt after that move.
  ResetUsage();
  if (TCustomkxBarControl* w = BarControl()) w->Rebuild();
  Changed();
}

void TkxBarItemLink::SetUserCaption(const AnsiString& Value) {
  FUserCaption = Value;
  // From here on Caption() answers with the link's text, and changes to the item's caption no
  // longer show in this link.
  FUserDefine << udCaption;
  if (FControl) FControl->CaptionChanged();
  Changed();
}

void TkxBarItemLink::SetUserGlyph(TBitmap* Value) {
  // The picture is assigned into the link's own bitmap; the caller keeps ownership of Value.
  FUserGlyph->Assign(Value);
  FUserDefine << udGlyph;
  if (FControl) FControl->GlyphChanged();
  Changed();
}

void TkxBarItemLink::SetUserPaintStyle(TkxBarPaintStyle Value) {
  // Compared with the effective style, so choosing the style the item already gives creates no
  // override and the link goes on following its item.
  if (Value == PaintStyle()) return;
  FUserPaintStyle = Value;
  FUserDefine << udPaintStyle;
  if (auto* b = dynamic_cast<TkxBarButtonControl*>(FControl)) b->PaintStyleChanged();
  Changed();
}

void TkxBarItemLink::SetUserWidth(int Value) {
  kxBarEnsureMinSize20(Value);
  // Same rule as for the paint style: on an edit of width 100 without an override, setting 100
  // returns here, and the link still follows a later change of the edit's width.
  if (Value == Width()) return;
  FUserWidth = Value;
  FUserDefine << udWidth;
  if (auto* e = dynamic_cast<TkxBarEditControl*>(FControl)) e->WidthChanged();
  Changed();
}

void TkxBarItemLink::SetUserDefine(TkxBarUserDefines Value) {
  // A value whose flag is absent goes back to its default. A flag that is present keeps the value
  // stored so far, so callers store values first and flags after.
  FUserDefine = Value;
  if (!Value.Contains(udCaption)) FUserCaption.clear();
  if (!Value.Contains(udGlyph)) {
    // The bitmap is emptied and not released, because the other methods rely on FUserGlyph being
    // there.
    TBitmap empty;
    FUserGlyph->Assign(&empty);
  }
  if (!Value.Contains(udPaintStyle)) FUserPaintStyle = TkxBarPaintStyle::psStandard;
  if (!Value.Contains(udWidth)) FUserWidth = 0;
  if (FControl) {
    FControl->CaptionChanged();
    // Tested a second time in case CaptionChanged has let the control go.
    if (FControl) FControl->GlyphChanged();
  }
  Changed();
}

void TkxBarItemLink::Changed() {
  TkxBarManager* m = BarManager();
  TkxBarItemLinks* list = Owner();
  if (!m || !list) return;
  // Only changes made while customizing mark the design as modified; the change event is raised in
  // any mode except during loading.
  if (list->BarControl() && list->BarControl()->IsCustomizing()) m->DesignerModified();
  if (!list->IsOwnerLoading() && m->OnItemLinkChange) m->OnItemLinkChange(m, this);
}

// ---- the item control ----

void TkxBarItemLink::CreateControl() {
  // Calling this with a control already present does nothing. It can also leave FControl null,
  // when there is no usable window or no registered class, so callers test FControl afterwards.
  if (FControl || !FItem) return;
  TCustomkxBarControl* window = BarControl();
  if (!window || window->Locked() || window->IsDestroying()) return;
  TClass cls = nullptr;
  // On a rotated toolbar an editor item gets a button control, so code working on that control
  // cannot count on an editor window.
  if (dynamic_cast<TkxBarWindowItem*>(FItem) && kxBarIsRotatedToolbar(window)) cls = TkxBarButtonControl::StaticClass();
  else cls = kxBarGetItemControlClass(FItem->ClassType());
  if (!cls) return;
  FControl = static_cast<TkxBarItemControl*>(CreateObject(cls, this));
}

void TkxBarItemLink::DestroyControl() {
  TkxBarItemControl* c = FControl;
  if (!c) return;
  // let go of first: what the control's destruction sets off (a menu that
  // closes frees its links' controls) finds none here to free again
  FControl = nullptr;
  c->Free();
}

// ---- accelerators ----

bool TkxBarItemLink::IsAccel(Word Key, int Shift) const {
  // Finds the marked character, then compares it with the key on the current keyboard layout. A
  // doubled & is literal text, the last single & wins, and an & at the very end marks nothing: in
  // "A&&B &Cut" the accelerator is C.
  AnsiString caption = Caption();
  int accel = -1;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(caption[i]);
    if (c == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        ++i;
        continue;
      }
      if (i + 1 < caption.size()) accel = int(i + 1);
      continue;
    }
    // Steps over the second byte of a double-byte character, so the pair is read as one character.
    if (IsDBCSLeadByte(c)) ++i;
  }
  if (accel < 0) return false;
  unsigned char ch = static_cast<unsigned char>(caption[std::size_t(accel)]);
  if (IsDBCSLeadByte(ch)) return false;  // a hanzi is not typed as one key
  // A capital is looked up as its small letter and Shift is ignored: for "&File" the F key matches
  // with or without Shift.
  if (ch >= 'A' && ch <= 'Z') {
    ch = static_cast<unsigned char>(ch - 'A' + 'a');
    Shift &= ~1;
  }
  // Digit key codes equal their ASCII values. Comparing directly lets the digit key match on
  // layouts where typing the digit needs Shift.
  if (ch >= '0' && ch <= '9') return Key == ch && Shift == 0;
  SHORT scan = VkKeyScanA(char(ch));
  if (scan == -1) return false;
  int vk = scan & 0xFF, flags = (scan >> 8) & 0xFF;
  // VkKeyScanA reports Shift as 1 and Ctrl as 2, while the Shift parameter uses 1 and 4. On a US
  // layout '+' gives flags 1, so it matches only with Shift held.
  int layoutShift = ((flags & 1) ? 1 : 0) | ((flags & 2) ? 4 : 0);
  return Key == vk && layoutShift == Shift;
}

// ---- recent use ----

int TkxBarItemLink::RecentListIndex() const {
  TkxBarItemLinks* list = Owner();
  if (!list) return -1;
  for (int i = 0; i < list->RecentCount(); ++i)
    if (list->RecentItems(i) == this) return i;
  return -1;
}

void TkxBarItemLink::MoveInRecentList(int Index) {
  if (TkxBarItemLinks* list = Owner()) list->RecentMove(this, Index);
}

void TkxBarItemLink::BringToFront(bool Click) {
  TkxBarItemLinks* list = Owner();
  if (!list || !list->UseRecentItems()) return;
  // The shown list is chosen from the recent order, so the move must come before the refresh.
  list->RecentMove(this, 0);
  list->RefreshLists();
  // Only a real click raises the count; showing or resetting a link just moves it.
  if (Click) ++FUsageCount;
}

void TkxBarItemLink::MarkUsed(bool Click) {
  // Moves the link to the front and then does the same for the link through which its menu was
  // opened, level by level, so the whole path to a used command becomes recent.
  if (!CanBeVisible()) return;
  TkxBarItemLinks* list = Owner();
  // Read before BringToFront, since that call can bring the link into the shown list.
  int shownBefore = ShownIndex();
  BringToFront(Click);
  if (!list || list->IndexOfVisible(this) < 0) return;
  TkxBarManager* m = BarManager();
  auto* toolbar = dynamic_cast<TkxBarControl*>(list->BarControl());
  // A docked toolbar needs a new layout only if the link was not shown before. The message is
  // posted, so the rebuild runs after the current message has been handled.
  if (toolbar && toolbar->DockingStyle() != dsNone && shownBefore < 0 && m && m->Style() != bmsStandard &&
      toolbar->HandleAllocated())
    PostMessageA(toolbar->Handle(), WM_KXBAR_REBUILD, 0, 0);
  TkxBarItemLink* up = nullptr;
  if (auto* sub = dynamic_cast<TkxBarItem*>(list->Owner())) up = sub->CurItemLink();
  // The test against this link stops it from marking itself again without end.
  if (up && up != this) up->SourceLink()->MarkUsed(Click);
}

void TkxBarItemLink::MoveToEnd() {
  TkxBarItemLinks* list = Owner();
  if (!list) return;
  int shownBefore = ShownIndex();
  // The link itself is counted: with 5 links the index is 4, and after RecentMove has erased it 4
  // remain, so index 4 is the end.
  list->RecentMove(this, list->RecentCount() - 1);
  TkxBarManager* m = BarManager();
  auto* toolbar = dynamic_cast<TkxBarControl*>(list->BarControl());
  if (toolbar && shownBefore >= 0 && m && m->Style() != bmsStandard && toolbar->HandleAllocated())
    PostMessageA(toolbar->Handle(), WM_KXBAR_REBUILD, 0, 0);
}

void TkxBarItemLink::ResetUsage() {
  TkxBarManager* m = BarManager();
  // A link flagged as recently used starts at the front with the initial count; the others go to
  // the end with 0.
  if (FMostRecentlyUsed) {
    FUsageCount = m ? m->InitialUseCount() : 0;
    MarkUsed(false);
  } else {
    FUsageCount = 0;
    MoveToEnd();
  }
}

void TkxBarItemLink::CopyUsage(TkxBarItemLink* Other) {
  if (!Other) return;
  FUsageCount = Other->FUsageCount;
  int idx = Other->RecentListIndex();
  // A position has meaning only within one list, so between different lists just the count is
  // copied.
  if (idx >= 0 && Owner() == Other->Owner()) MoveInRecentList(idx);
}

// Forms a pair with RestoreRecentIndex, which uses the saved position once and sets it back to -1,
// the mark for nothing saved.
void TkxBarItemLink::SaveRecentIndex() { FSavedRecentIndex = RecentListIndex(); }

void TkxBarItemLink::RestoreRecentIndex() {
  if (FSavedRecentIndex >= 0) MoveInRecentList(FSavedRecentIndex);
  FSavedRecentIndex = -1;
}

void TkxBarItemLink::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TkxBarItemLink*>(Source);
  if (!src) {
    TCollectionItem::Assign(Source);
    return;
  }
  // The values are copied before SetUserDefine, which then clears those without a flag. A source
  // without an item leaves the present item in place, and a recursive item makes SetItem throw
  // before flags, group mark and visibility are copied.
  FUserCaption = src->FUserCaption;
  FUserGlyph->Assign(src->FUserGlyph.get());
  FUserPaintStyle = src->FUserPaintStyle;
  FUserWidth = src->FUserWidth;
  FOriginalLink = src->FOriginalLink;
  TkxBarItem* item = src->FItem;
  TkxBarManager* m = BarManager();
  // While the manager is being updated, an item of the same name in this manager is preferred to
  // the source's item.
  if (item && m && m->ComponentState().Contains(csUpdating))
    if (TkxBarItem* same = m->ItemByName(item->Name())) item = same;
  if (item) SetItem(item);
  SetUserDefine(src->FUserDefine);
  // Copies the effective mark, including one taken over from hidden neighbours, not just the
  // source's own field.
  SetBeginGroup(src->BeginGroup());
  SetVisible(src->FVisible);
}

// ===========================================================================
// TkxBarItemLinks

TkxBarItemLinks::TkxBarItemLinks(TkxBarManager* Manager, TPersistent* Owner)
    : TCollection(TkxBarItemLink::StaticClass()), FBarManager(Manager), FOwner(Owner) {}

TkxBarItemLinks::~TkxBarItemLinks() {
  // The window lets go of the list first, so it does not reach links that are being deleted below.
  if (FBarControl && !FBarControl->IsDestroying()) FBarControl->SetItemLinks(nullptr);
  FAvailable.clear();
  FVisibleItems.clear();
  FShown.clear();
  // the collection frees the links; they find no derived lists to update
  while (Count() > 0) delete Items(Count() - 1);
  FRecent.clear();
}

TPersistent* TkxBarItemLinks::GetOwner() const { return FOwner ? FOwner : static_cast<TPersistent*>(FBarManager); }

bool TkxBarItemLinks::IsDesignMode() const { return FBarManager && FBarManager->IsDesigning(); }

bool TkxBarItemLinks::IsOwnerLoading() const {
  // A component owner answers for itself; the manager is asked only when the owner is not a
  // component.
  if (auto* c = dynamic_cast<TComponent*>(FOwner)) return c->ComponentState().Contains(csLoading);
  return FBarManager && FBarManager->IsLoading();
}

bool TkxBarItemLinks::IsOwnerDestroying() const {
  if (auto* c = dynamic_cast<TComponent*>(FOwner)) return c->ComponentState().Contains(csDestroying);
  return false;
}

int TkxBarItemLinks::IndexOfAvailable(const TkxBarItemLink* Link) const {
  auto it = std::find(FAvailable.begin(), FAvailable.end(), Link);
  return it == FAvailable.end() ? -1 : int(it - FAvailable.begin());
}
int TkxBarItemLinks::IndexOfVisible(const TkxBarItemLink* Link) const {
  auto it = std::find(FVisibleItems.begin(), FVisibleItems.end(), Link);
  return it == FVisibleItems.end() ? -1 : int(it - FVisibleItems.begin());
}
int TkxBarItemLinks::IndexOfShown(const TkxBarItemLink* Link) const {
  auto it = std::find(FShown.begin(), FShown.end(), Link);
  return it == FShown.end() ? -1 : int(it - FShown.begin());
}

void TkxBarItemLinks::RecentRemove(TkxBarItemLink* Link) {
  // Despite its name this clears the derived lists as well; the link's destructor relies on that.
  std::erase(FRecent, Link);
  std::erase(FAvailable, Link);
  std::erase(FVisibleItems, Link);
  std::erase(FShown, Link);
}

void TkxBarItemLinks::RecentMove(TkxBarItemLink* Link, int Index) {
  auto it = std::find(FRecent.begin(), FRecent.end(), Link);
  if (it == FRecent.end()) return;
  // Index is the position after removal: moving D to 1 in A B C D gives A B C, then A D B C.
  // Clamping after the erase allows the new size, which means the end. A link not in the list is
  // ignored.
  FRecent.erase(it);
  Index = std::clamp(Index, 0, int(FRecent.size()));
  FRecent.insert(FRecent.begin() + Index, Link);
}

// Rebuilds the three lists from the collection. Each is a subset of the one before and keeps
// collection order: available links have a usable item, visible ones are also switched on, and
// shown ones also pass the recent-items limit. A limit of -1 shows all visible links, 0 shows
// none, and design mode ignores availability, visibility and limit.
void TkxBarItemLinks::RefreshLists() {
  FAvailable.clear();
  FVisibleItems.clear();
  FShown.clear();
  bool design = IsDesignMode();
  for (int i = 0; i < Count(); ++i) {
    TkxBarItemLink* l = Items(i);
    if (l->FFreeing || !l->FItem) continue;
    if (!design && !l->FItem->IsAvailable()) continue;
    FAvailable.push_back(l);
    if (!design && !l->FVisible) continue;
    FVisibleItems.push_back(l);
    if (design || FRecentItemCount == -1) FShown.push_back(l);
  }
  if (design || FRecentItemCount < 1) return;
  // Takes the most recent visible links up to the limit. With visible A B C D, recent order D B A
  // C and a limit of 2, D and B are taken, and the sort below puts them back as B D.
  for (TkxBarItemLink* l : FRecent) {
    if (int(FShown.size()) >= FRecentItemCount) break;
    if (IndexOfVisible(l) >= 0) FShown.push_back(l);
  }
  std::sort(FShown.begin(), FShown.end(),
            [this](TkxBarItemLink* a, TkxBarItemLink* b) { return IndexOfVisible(a) < IndexOfVisible(b); });
}

bool TkxBarItemLinks::UseRecentItems() const {
  // A menu under another bar follows that bar's setting, so a chain of open menus behaves alike.
  // The test against this list prevents endless recursion.
  if (!FBarManager || FBarManager->GetEffectiveStyle() == bmsStandard) return false;
  if (dynamic_cast<TkxBarItem*>(FOwner)) {
    TCustomkxBarControl* w = FBarControl;
    TCustomkxBarControl* parent = w ? w->ParentBar() : nullptr;
    if (parent && parent->ItemLinks() && parent->ItemLinks() != this) return parent->ItemLinks()->UseRecentItems();
  }
  return FUseRecentItems;
}

void TkxBarItemLinks::SetRecentItemCount(int Count) {
  // Only one earlier value is kept, so a second call before RestoreRecentItemCount replaces it.
  FPrevRecentItemCount = FRecentItemCount;
  FRecentItemCount = UseRecentItems() ? Count : -1;
  RefreshLists();
}

void TkxBarItemLinks::RestoreRecentItemCount() {
  FRecentItemCount = FPrevRecentItemCount;
  RefreshLists();
}

int TkxBarItemLinks::GetRecentItemCount() const {
  // The result is a limit for SetRecentItemCount, and -1 means show everything.
  if (!UseRecentItems() || FVisibleItems.empty()) return -1;
  int mn = FVisibleItems.front()->UsageCount(), mx = mn;
  for (TkxBarItemLink* l : FVisibleItems) {
    mn = std::min(mn, l->UsageCount());
    mx = std::max(mx, l->UsageCount());
  }
  int p = FBarManager->MostRecentItemsPercents();
  // With counts 10, 5, 2, 0 in recent order and 80 percent, the threshold is 0 + 10 * 20 / 100 =
  // 2. The last link reaching it is at index 2, so the result is 3. At 100 percent the threshold
  // is the minimum and the result becomes -1.
  int threshold = mn + MulDiv(mx - mn, 100 - p, 100);
  // the recent list holds every link; the walk counts positions among the visible ones
  std::vector<TkxBarItemLink*> visibleRecent;
  for (TkxBarItemLink* l : FRecent)
    if (IndexOfVisible(l) >= 0) visibleRecent.push_back(l);
  int result = 0;
  // Searching from the end keeps less used links that stand before the last one over the
  // threshold.
  for (int i = int(visibleRecent.size()) - 1; i >= 0; --i)
    if (visibleRecent[std::size_t(i)]->UsageCount() >= threshold) {
      result = i + 1;
      break;
    }
  return result == int(FVisibleItems.size()) ? -1 : result;
}

int TkxBarItemLinks::CountFittingItems() const {
  // Only a toolbar owned by a bar can cut links off; elsewhere all shown links count.
  auto* toolbar = dynamic_cast<TkxBarControl*>(FBarControl);
  if (!toolbar || !dynamic_cast<TkxBar*>(FOwner)) return ShownItemCount();
  TRect client = toolbar->ClientRect();
  int n = 0;
  for (TkxBarItemLink* l : FShown) {
    TRect r = l->ItemRect();
    // Counting stops at the first link that is not laid out or not wholly inside the window, so
    // the result is the length of a usable front part of FShown.
    if (r.right <= r.left || r.bottom <= r.top) break;
    if (r.left < client.left || r.top < client.top || r.right > client.right || r.bottom > client.bottom) break;
    ++n;
  }
  return n;
}

namespace {
bool Selectable(TkxBarItemLink* L) { return L->Control() && L->Control()->IsSelectable(); }
}  // namespace

TkxBarItemLink* TkxBarItemLinks::First() const {
  int n = CountFittingItems();
  for (int i = 0; i < n; ++i)
    if (Selectable(FShown[std::size_t(i)])) return FShown[std::size_t(i)];
  return nullptr;
}

TkxBarItemLink* TkxBarItemLinks::Last() const {
  int n = CountFittingItems();
  for (int i = n - 1; i >= 0; --i)
    if (Selectable(FShown[std::size_t(i)])) return FShown[std::size_t(i)];
  return nullptr;
}

TkxBarItemLink* TkxBarItemLinks::Next(TkxBarItemLink* Current) const {
  // Goes round from the last fitting link to the first: with n = 4 and start = 3, k = 1 gives
  // index 0. It returns null when no other link can be selected, and starts over at First when
  // Current is not among the fitting links.
  if (!Current) return First();
  int n = CountFittingItems();
  int start = IndexOfShown(Current);
  if (start < 0 || start >= n) return First();
  for (int k = 1; k <= n; ++k) {
    TkxBarItemLink* l = FShown[std::size_t((start + k) % n)];
    if (l == Current) return nullptr;
    if (Selectable(l)) return l;
  }
  return nullptr;
}

TkxBarItemLink* TkxBarItemLinks::Prev(TkxBarItemLink* Current) const {
  if (!Current) return Last();
  int n = CountFittingItems();
  int start = IndexOfShown(Current);
  if (start < 0 || start >= n) return Last();
  for (int k = 1; k <= n; ++k) {
    // Adding n keeps the index from going negative: with start 0, k 1 and n 4 it is 3.
    TkxBarItemLink* l = FShown[std::size_t((start - k + n) % n)];
    if (l == Current) return nullptr;
    if (Selectable(l)) return l;
  }
  return nullptr;
}

TkxBarItemLink* TkxBarItemLinks::FindAccelLink(Word Key, int Shift, TkxBarItemLink* Start) const {
  // IsAccel compares only bits 1 and 4, so bit 2 is removed before the comparison.
  Shift &= ~2;
  auto matches = [&](TkxBarItemLink* l) { return l->Item() && l->Item()->CanUseAccel(l) && l->IsAccel(Key, Shift); };
  if (dynamic_cast<TkxBarControl*>(FBarControl)) {
    if (!FBarControl->HandleAllocated() || !IsWindowVisible(FBarControl->Handle())) return nullptr;
    // The start link is tried last, so that a key shared with it finds the others first.
    TkxBarItemLink* l = Start ? Next(Start) : First();
    // The walk is circular, so it ends on coming back to its first link or when Next finds no
    // other.
    TkxBarItemLink* first = l;
    while (l) {
      if (matches(l)) return l;
      l = Next(l);
      if (l == first) break;
    }
    if (Start && matches(Start)) return Start;
    return nullptr;
  }
  // Menus are searched through the visible list, so links held back by the recent-items limit are
  // found too. With n = 3 and start 1 the order is 2, 0, 1, which tries the start link last.
  int n = VisibleItemCount();
  if (n == 0) return nullptr;
  int start = Start ? IndexOfVisible(Start) : -1;
  for (int k = 1; k <= n; ++k) {
    int i = start < 0 ? k - 1 : (start + k) % n;
    if (matches(FVisibleItems[std::size_t(i)])) return FVisibleItems[std::size_t(i)];
  }
  return nullptr;
}

void TkxBarItemLinks::UpdateActions() {
  for (int i = 0; i < Count(); ++i) {
    TkxBarItem* item = Items(i)->Item();
    if (item && item->ActionLink()) item->ActionLink()->Update();
  }
}

bool TkxBarItemLinks::ProcessShortCut(TShortCut ShortCut) {
  // Zero means no shortcut; without this test it would match items that have none.
  if (ShortCut == 0) return false;
  // Actions are updated first, so that the Enabled test below sees their current state.
  UpdateActions();
  // Works on a copy, because a click can change FAvailable during the loop. Available links count
  // even when switched off, so hiding a link does not disable its shortcut.
  for (TkxBarItemLink* l : std::vector<TkxBarItemLink*>(FAvailable)) {
    TkxBarItem* item = l->Item();
    // A disabled item is skipped with everything below it, since its sub menu is reached only from
    // here.
    if (!item || !item->Enabled()) continue;
    if (TkxBarItemLinks* sub = item->SubItemLinks()) {
      if (sub->ProcessShortCut(ShortCut)) return true;
    } else if (item->CanClicked() && item->ShortCut() == ShortCut) {
      item->DirectClick();
      return true;
    } else if (item->ProcessDropDownShortCut(ShortCut)) {
      return true;
    }
  }
  return false;
}

TCustomkxBarControl* TkxBarItemLinks::CreateBarControl() {
  if (FBarControl) return FBarControl;
  TCustomkxBarControl* c = nullptr;
  if (auto* bar = dynamic_cast<TkxBar*>(FOwner)) {
    c = new TkxBarControl(FBarManager, bar);
  } else {
    // A menu is created for the manager of the link that opened it, if there is one, and otherwise
    // for the list's own manager.
    TkxBarManager* m = FBarManager;
    if (auto* item = dynamic_cast<TkxBarItem*>(FOwner))
      if (TkxBarItemLink* cur = item->CurItemLink())
        if (cur->BarManager()) m = cur->BarManager();
    c = new TkxBarSubMenuControl(m);
  }
  c->SetItemLinks(this);
  return c;
}

void TkxBarItemLinks::ApplyLoadedState(bool AfterLoading) {
  // Goes backwards because each reset of a recently used link moves it to the front: C, then B,
  // then A leaves A B C.
  for (int i = Count() - 1; i >= 0; --i)
    if (Items(i)->Item()) Items(i)->ResetUsage();
  if (AfterLoading)
    for (int i = Count() - 1; i >= 0; --i) Items(i)->ApplyDeferredVisible();
  // Loaded positions are applied in rising order, so a later insertion does not shift those
  // already placed. This follows ResetUsage, which would overwrite the loaded counts, and the -1
  // marks a position as consumed.
  for (int i = 0; i < Count(); ++i)
    for (int j = 0; j < Count(); ++j) {
      TkxBarItemLink* l = Items(j);
      if (l->LoadedRecentIndex() != i) continue;
      l->SetUsageCount(l->LoadedUseCount());
      l->MoveInRecentList(i);
      l->SetLoadedRecentIndex(-1);
    }
  RefreshLists();
  if (FBarControl && FBarControl->HandleAllocated()) FBarControl->CreateItemControls();
}

void TkxBarItemLinks::AssignRecentState(TkxBarItemLinks* Source) {
  if (!Source) return;
  // Links are paired by index up to the shorter list. The flags are all set first, and
  // ApplyLoadedState then acts on them in one pass.
  for (int i = 0; i < std::min(Count(), Source->Count()); ++i)
    Items(i)->SetMostRecentlyUsedRaw(Source->Items(i)->MostRecentlyUsed());
  ApplyLoadedState(false);
  PackRecentList();
}

void TkxBarItemLinks::PackRecentList() {
  // Visible links move to the front, and both groups keep their inner order.
  std::stable_partition(FRecent.begin(), FRecent.end(),
                        [this](TkxBarItemLink* l) { return IndexOfVisible(l) >= 0; });
}

void TkxBarItemLinks::EmptyItemRects() {
  for (int i = 0; i < Count(); ++i) Items(i)->SetItemRect(TRect{});
}

bool TkxBarItemLinks::RefersTo(const TObject* Obj) const {
  // Together with the items' own RefersTo this searches nested menus, which is how SetItem detects
  // recursion.
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->RefersTo(Obj)) return true;
  return false;
}

void TkxBarItemLinks::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TkxBarItemLinks*>(Source);
  if (!src) {
    TCollection::Assign(Source);
    return;
  }
  // The system-menu entry of a maximized MDI child is not part of any other
  // list: it is kept in front of the assigned links.
  TkxBarItem* system = nullptr;
  // The item is remembered and not its link, because assigning a collection replaces the links.
  if (Count() > 0 && dynamic_cast<TSystemMenuSubItem*>(Items(0)->Item())) system = Items(0)->Item();
  // Makes SetVisible defer. The flag is cleared on failure too, or later visibility changes would
  // never take effect.
  FAssigning = true;
  try {
    TCollection::Assign(Source);
  } catch (...) {
    FAssigning = false;
    throw;
  }
  FAssigning = false;
  for (int i = 0; i < Count(); ++i) Items(i)->ApplyDeferredVisible();
  // Put back only if the assigned links do not already begin with the same item, which avoids a
  // duplicate.
  if (system && !(Count() > 0 && Items(0)->Item() == system)) {
    TkxBarItemLink* link = Add();
    link->SetItem(system);
    link->SetIndex(0);
  }
}

void TkxBarItemLinks::Update(TCollectionItem* Item) {
  // The Item argument plays no part; any change rebuilds all derived lists. Nothing is done once
  // the owner is being destroyed.
  if (IsOwnerDestroying()) return;
  if (FBarManager && !dynamic_cast<TkxBarItem*>(FOwner)) FBarManager->DesignerModified();
  RefreshLists();
  if (auto* container = dynamic_cast<TCustomkxBarContainerItem*>(FOwner)) container->ItemsChanged();
  if (OnChange) OnChange();
}

void TkxBarItemLinks::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  if (Action == cnExtracting) {
    // the half-dead link leaves the derived lists at once
    auto* l = static_cast<TkxBarItemLink*>(Item);
    // The recent order is not touched here; RecentRemove in the link's destructor takes care of
    // it.
    std::erase(FAvailable, l);
    std::erase(FVisibleItems, l);
    std::erase(FShown, l);
  }
}
