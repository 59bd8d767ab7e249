// The organisation chart's node model and node operations: insert, delete,
// move, expand, collapse, select, and the property setters of nodes and chart.
#include "treechart/orgchart.h"

#include <algorithm>

#include "platform/rtl/streams.h"
#include "platform/win/messages.h"
#include "platform/win/system.h"

namespace {

// The node's setters report geometry to the parent's caches by axis.
TkxOcAxis OcWidthAxis(bool Rotated) { return Rotated ? ocaDown : ocaAcross; }
// The reverse of the width: in a rotated chart a new height clears FChildrenAcross and leaves
// FChildrenDown, in an upright one it clears FChildrenDown. Passing the wrong axis would leave a
// stale extent in the ancestors.
TkxOcAxis OcHeightAxis(bool Rotated) { return Rotated ? ocaAcross : ocaDown; }

}  // namespace

// ---- TkxOcNode ----

TkxOcNode::TkxOcNode(TkxCustomOrgChart* AOwner) : FOwner(AOwner) {
  // The chart's default is copied here, once. A node keeps its own alignment afterwards, so
  // SetImages changing the default from iaNone does not reach nodes that already exist.
  if (FOwner) FImageAlign = FOwner->DefaultImageAlign();
}

TkxOcNode::~TkxOcNode() = default;

// FDeleting tells a deletion run by the chart, which has already detached the node, from a direct
// Free(). In the second case FFreeing makes ForgetNode skip its own delete, which would otherwise
// free the object twice.
void TkxOcNode::BeforeDestruction() {
  // Free() from outside: the chart unlinks the node and its subtree but leaves
  // the freeing to the caller.
  if (!FDeleting && FOwner && Linked()) {
    FFreeing = true;
    FOwner->DeleteNode(this);
  }
  TObject::BeforeDestruction();
}

// An index out of range gives nil rather than an error. NextSibling and PrevSibling rely on this:
// they ask for FIndex + 1 and FIndex - 1 without checking for the ends.
TkxOcNode* TkxOcNode::Items(int I) const {
  if (I < 0 || I >= Count()) return nullptr;
  return (*FChildren)[std::size_t(I)];
}

// The chart's root is an internal holder of the top-level nodes and is not handed out here: a
// top-level node reports nil. Code that walks or relinks the tree uses FParent instead, where the
// root does appear.
TkxOcNode* TkxOcNode::Parent() const {
  if (!FParent || (FOwner && FParent == FOwner->Root())) return nullptr;
  return FParent;
}

// Only False has an effect, and it deletes the whole subtree. True does nothing, since a node has
// children only by having nodes attached to it.
void TkxOcNode::SetHasChildren(bool Value) {
  if (!Value) DeleteChildren();
}

bool TkxOcNode::IsSelected() const { return FOwner && FOwner->Selected() == this; }

// Clearing the flag on a node that is not selected leaves the selection where it is.
void TkxOcNode::SetIsSelected(bool Value) {
  if (!FOwner) return;
  if (Value) FOwner->SetSelected(this);
  else if (IsSelected()) FOwner->SetSelected(nullptr);
}

// Visible means that no ancestor is collapsed; the node's own state does not count, and neither
// does being scrolled out of the window. The climb has to arrive at the root, so a node that is
// not linked into the tree gives False.
bool TkxOcNode::IsVisible() const {
  if (!FOwner) return false;
  if (this == FOwner->Root()) return true;
  const TkxOcNode* p = FParent;
  while (p && p != FOwner->Root()) {
    if (!p->FExpanded) return false;
    p = p->FParent;
  }
  return p != nullptr;
}

// A nil ancestor counts as an ancestor of every node. A node is not its own descendant, so callers
// that must also rule out the node itself, as MoveTo and MoveNodeTo do, compare it separately.
bool TkxOcNode::IsDescendantOf(const TkxOcNode* Ancestor) const {
  if (!Ancestor) return true;
  for (const TkxOcNode* p = FParent; p; p = p->FParent)
    if (p == Ancestor) return true;
  return false;
}

TkxOcNode* TkxOcNode::NextSibling() const {
  if (!FParent) return nullptr;
  return FParent->Items(FIndex + 1);
}

TkxOcNode* TkxOcNode::PrevSibling() const {
  if (!FParent) return nullptr;
  return FParent->Items(FIndex - 1);
}

// Walks in pre-order through collapsed nodes too. With top-level nodes A (children A1, A2) and B
// the order is A, A1, A2, B, nil: from A2 there is no sibling, so the loop climbs to A and takes
// its sibling B. Reaching the root ends the walk.
TkxOcNode* TkxOcNode::GetNext() const {
  if (TkxOcNode* c = FirstChild()) return c;
  const TkxOcNode* n = this;
  while (n && n != (FOwner ? FOwner->Root() : nullptr)) {
    if (TkxOcNode* s = n->NextSibling()) return s;
    n = n->FParent;
  }
  return nullptr;
}

// The exact reverse of GetNext: from B it goes to the previous sibling A and down its last
// children to A2; from A1, which has no previous sibling, to its parent A. The first top-level
// node gives nil because Parent() hides the root.
TkxOcNode* TkxOcNode::GetPrev() const {
  if (TkxOcNode* p = PrevSibling()) {
    while (p->Count()) p = p->LastChild();
    return p;
  }
  return Parent();
}

void TkxOcNode::Expand(bool Recurse) {
  if (!HasChildren()) return;
  if (Recurse) {
    // Every node below first, children before their parent, without
    // recursion (a chain may be of any depth); then this one.
    struct Frame {
      TkxOcNode* Node;
      int Next;
    };
    std::vector<Frame> stack{{this, 0}};
    while (!stack.empty()) {
      Frame& f = stack.back();
      if (f.Next < f.Node->Count()) {
        // Next is advanced before the push, because push_back may move the frames and leave f
        // dangling.
        TkxOcNode* c = f.Node->Items(f.Next++);
        if (c->HasChildren()) stack.push_back({c, 0});
        continue;
      }
      TkxOcNode* done = f.Node;
      stack.pop_back();
      if (done != this) done->Expand(false);
    }
  }
  // An already expanded node raises no events. This is also where ExpandAll ends for the root,
  // which is expanded from its creation on.
  if (FExpanded || !FOwner) return;
  TkxCustomOrgChart* c = FOwner;
  bool allow = true;
  if (c->OnExpansion && !c->FDestroying) c->OnExpansion(c, this, allow);
  if (!allow) return;
  // StartAnimation is called while the node still has its old state, before the flag changes and
  // the cached extents are dropped.
  const bool animated = c->StartAnimation(this);
  FExpanded = true;
  // The node's own child extents are unchanged by opening it; what changes is the room it takes in
  // its parent, so the clearing starts there.
  if (FParent) FParent->SizesChanged(ocaBoth);
  if (animated) c->Repaint();
  if (c->OnExpanded && !c->FDestroying) c->OnExpanded(c, this);
}

void TkxOcNode::Collapse(bool Recurse) {
  if (!HasChildren() || !FOwner) return;
  TkxCustomOrgChart* c = FOwner;
  // The root stays expanded for good, since all top-level nodes hang below it. Collapsing it with
  // Recurse still closes the nodes underneath.
  if (FExpanded && this != c->Root()) {
    bool allow = true;
    if (c->OnCollapsing && !c->FDestroying) c->OnCollapsing(c, this, allow);
    if (allow) {
      const bool animated = c->StartAnimation(this);
      FExpanded = false;
      if (FParent) FParent->SizesChanged(ocaBoth);
      if (animated) c->Repaint();
      if (c->OnCollapsed && !c->FDestroying) c->OnCollapsed(c, this);
    }
  }
  // The recursion runs even if this node was already collapsed or OnCollapsing refused it; each
  // node below is asked on its own.
  if (Recurse) {
    // Every node below, parents before their children, without recursion.
    std::vector<std::pair<TkxOcNode*, int>> stack{{this, 0}};
    while (!stack.empty()) {
      auto& [node, next] = stack.back();
      if (next >= node->Count()) {
        stack.pop_back();
        continue;
      }
      TkxOcNode* c = node->Items(next++);
      if (!c->HasChildren()) continue;
      c->Collapse(false);
      stack.emplace_back(c, 0);
    }
  }
}

void TkxOcNode::SetExpanded(bool Value) {
  if (Value) Expand(false);
  else Collapse(false);
}

// Turns a destination and an attach mode into a parent and an index for MoveNodeTo. Without a
// destination the sibling modes become child modes of the root, while naInsert has no node to go
// before and does nothing. A destination inside the moved subtree is refused, because linking
// there would cut the subtree off in a ring.
void TkxOcNode::MoveTo(TkxOcNode* Destination, TNodeAttachMode Mode) {
  if (!FOwner || !Linked()) return;
  if (!Destination) {
    if (Mode == naAdd) Mode = naAddChild;
    else if (Mode == naAddFirst) Mode = naAddChildFirst;
    else if (Mode == naInsert) return;
  }
  if (Destination == this) return;
  if (Destination && (Destination->FOwner != FOwner || !Destination->Linked() || Destination->IsDescendantOf(this)))
    return;
  TkxOcNode* root = FOwner->Root();
  TkxOcNode* parent = nullptr;
  int index = -1;
  switch (Mode) {
    case naAdd: parent = Destination->FParent; index = -1; break;
    case naAddFirst: parent = Destination->FParent; index = 0; break;
    case naAddChild: parent = Destination ? Destination : root; index = -1; break;
    case naAddChildFirst: parent = Destination ? Destination : root; index = 0; break;
    case naInsert: parent = Destination->FParent; index = Destination->FIndex; break;
  }
  if (!parent) return;
  // MoveNodeTo takes the node out before it applies the index, so positions behind the node shift
  // down by one. With A, B, C, D, moving A before C gives index 2, corrected to 1, and the result
  // B, A, C, D. Moving A before B gives 1, corrected to 0, its present place, so nothing is done;
  // the same holds for appending a node that is already last.
  if (parent == FParent) {
    if (index > FIndex) --index;
    if (index == FIndex) return;
    if (index < 0 && FIndex == FParent->Count() - 1) return;
  }
  // MoveNodeTo takes nil for the top level and puts the root back in itself.
  FOwner->MoveNodeTo(parent == root ? nullptr : parent, this, index);
}

void TkxOcNode::MakeVisible() {
  if (!FOwner || !Linked()) return;
  TkxCustomOrgChart* c = FOwner;
  // The ancestors open without sliding, because the rectangle taken right after the loop must be
  // the node's final place. A handler of OnExpansion may still keep an ancestor closed.
  c->FSuppressAnimation = true;
  try {
    for (TkxOcNode* p = FParent; p && p != c->Root(); p = p->FParent) p->Expand(false);
  } catch (...) {
    c->FSuppressAnimation = false;
    throw;
  }
  c->FSuppressAnimation = false;
  TRect r = DisplayRect();
  const int cw = c->ClientWidth(), ch = c->ClientHeight();
  // If the whole node cannot fit in the window, only its text is brought into view.
  if (r.Width() > cw || r.Height() > ch) r = TextRect();
  // Works out where the rectangle should lie and scrolls by the difference. With a client width of
  // 400 and a node from 350 to 450, left becomes 300 and the chart scrolls 50 further right. The
  // test for a negative left comes last, so the left edge wins when both edges cannot be shown.
  int left = r.left, top = r.top;
  if (r.right > cw) left -= r.right - cw;
  if (left < 0) left = 0;
  if (r.bottom > ch) top -= r.bottom - ch;
  if (top < 0) top = 0;
  if (left == r.left && top == r.top) return;
  c->ScrollTo(c->LeftEdge() + r.left - left, c->TopEdge() + r.top - top);
}

void TkxOcNode::DeleteChildren() {
  if (!FOwner) return;
  TkxCustomOrgChart* c = FOwner;
  // The selection leaves the subtree before anything is freed and lands on this node. The root
  // cannot be selected, so for it the selection is cleared.
  if (c->Selected() && c->Selected()->IsDescendantOf(this)) c->SetSelected(this == c->Root() ? nullptr : this);
  const bool wasDeleting = FDeleting;
  // While FDeleting is set, DeleteNode neither unlinks each child from the list nor recomputes
  // sizes for it; the list is dropped in one go below and the sizes are cleared once. The old
  // value is restored because the node itself may be in the middle of its own deletion.
  FDeleting = true;
  if (FChildren) {
    // Iterates over a copy, so the loop does not depend on the node's own list while deletion
    // handlers run.
    const std::vector<TkxOcNode*> kids = *FChildren;
    for (TkxOcNode* k : kids) c->DeleteNode(k);
  }
  FDeleting = wasDeleting;
  FChildren.reset();
  // If the parent is being deleted too, its extents no longer matter and the climb is saved.
  if (!(FParent && FParent->FDeleting)) SizesChanged(ocaBoth);
  // A node without children is kept collapsed, as DeleteNode and MoveNodeTo also leave it; only
  // the root is exempt.
  if (this != c->Root()) FExpanded = false;
}

void TkxOcNode::SetWidth(Word Value) {
  if (!FOwner) return;
  const TPoint m = FOwner->MinimumNodeSize();
  // 0 is let through as it is; other values are raised to the minimum. Without images the minimum
  // is 16, so 10 is stored as 16. The comparison with the old value comes after this, so setting
  // 10 twice changes the node once.
  if (Value != 0 && Value < m.x) Value = Word(m.x);
  if (Value == FWidth) return;
  FWidth = Value;
  if (Linked()) {
    FParent->SizesChanged(OcWidthAxis(FOwner->Rotated()));
    FOwner->NodeAttributesChanged(this);
  }
}

void TkxOcNode::SetHeight(Word Value) {
  if (!FOwner) return;
  const TPoint m = FOwner->MinimumNodeSize();
  if (Value != 0 && Value < m.y) Value = Word(m.y);
  if (Value == FHeight) return;
  FHeight = Value;
  if (Linked()) {
    FParent->SizesChanged(OcHeightAxis(FOwner->Rotated()));
    FOwner->NodeAttributesChanged(this);
  }
}

void TkxOcNode::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  if (Linked() && FOwner) {
    FOwner->InvalidateNode(this);
    FOwner->NodeAttributesChanged(this);
  }
}

void TkxOcNode::SetShape(TkxOcNodeShape Value) {
  if (Value == FShape) return;
  // Has3DEdge depends on the shape, so the old answer must be taken before FShape changes.
  const bool was3D = FOwner && FOwner->Has3DEdge(this);
  FShape = Value;
  if (!Linked() || !FOwner) return;
  TkxCustomOrgChart* c = FOwner;
  c->EndEdit(true);
  // A rectangle with a 3-D edge is one line wider and deeper than the other
  // shapes, so its row needs a new layout.
  if (was3D != c->Has3DEdge(this)) FParent->SizesChanged(ocaBoth);
  c->InvalidateNode(this);
  if (c->FHitNode == this && (c->FHitZones & hzOnBox)) c->FHitZones = 0;
  c->NodeAttributesChanged(this);
}

void TkxOcNode::SetChildAlign(TkxOcChildAlignment Value) {
  if (Value == FChildAlign) return;
  FChildAlign = Value;
  if (!Linked() || !FOwner) return;
  TkxCustomOrgChart* c = FOwner;
  c->NodeAttributesChanged(this);
  c->InvalidateSlotArea(FParent);
  if (IsVisible()) {
    c->EndEdit(true);
    if (c->FHitNode == this) c->FHitZones = 0;
    if (!(c->FUpdateCount > 0 && c->FInvalidatePending)) c->InvalidateSlotArea(this);
  }
}

void TkxOcNode::SetImageIndex(SmallInt Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  if (Linked() && FOwner) {
    if (FOwner->Images()) FOwner->InvalidateNode(this);
    FOwner->NodeAttributesChanged(this);
  }
}

void TkxOcNode::SetImageAlign(TkxOcImageAlign Value) {
  if (Value == FImageAlign) return;
  FImageAlign = Value;
  if (Linked() && FOwner) {
    if (FOwner->Images()) FOwner->InvalidateNode(this);
    FOwner->NodeAttributesChanged(this);
  }
}

// clNone means that the node takes the colour of the chart, so it follows later changes of that
// colour.
TColor TkxOcNode::EffectiveColor() const {
  if (FColor == clNone && FOwner) return FOwner->Color();
  return FColor;
}

void TkxOcNode::ApplyFont(TFont* Font) {
  if (FOwner && FOwner->OnSetFont && !FOwner->FDestroying) FOwner->OnSetFont(FOwner, this, Font);
}

// The record is little-endian: width at 0, height at 2, colour at 4, child alignment at 8, shape
// at 9, image index at 10, image alignment at 12. Values go through the setters, so a width below
// the current minimum is raised, and a linked node is laid out and repainted. WriteData must keep
// the same offsets.
void TkxOcNode::ReadData(TStream* Stream) {
  Byte b[kxOcNodeRecordSize];
  Stream->ReadBuffer(b, kxOcNodeRecordSize);
  auto w16 = [&](int o) { return Word(b[o] | (b[o + 1] << 8)); };
  const TColor color = TColor(std::uint32_t(b[4]) | (std::uint32_t(b[5]) << 8) | (std::uint32_t(b[6]) << 16) |
                              (std::uint32_t(b[7]) << 24));
  SetWidth(w16(0));
  SetHeight(w16(2));
  SetColor(color);
  // A byte beyond the named value is cut down to it, so a stored 200 becomes oaRight here and
  // nsDiamond for the shape, rather than an enumeration value that does not exist.
  SetChildAlign(TkxOcChildAlignment(std::min<int>(b[8], oaRight)));
  SetShape(TkxOcNodeShape(std::min<int>(b[9], nsDiamond)));
  SetImageIndex(SmallInt(w16(10)));
  SetImageAlign(TkxOcImageAlign(std::min<int>(b[12], iaBR)));
}

void TkxOcNode::WriteData(TStream* Stream) {
  Byte b[kxOcNodeRecordSize];
  // Low byte first: a width of 300 (hex 012C) is written as 2C 01. The image index is written as
  // its unsigned bit pattern, so -1 becomes FF FF and ReadData's cast to SmallInt gives -1 again.
  auto put16 = [&](int o, unsigned v) {
    b[o] = Byte(v);
    b[o + 1] = Byte(v >> 8);
  };
  put16(0, FWidth);
  put16(2, FHeight);
  const std::uint32_t color = std::uint32_t(FColor);
  for (int i = 0; i < 4; ++i) b[4 + i] = Byte(color >> (8 * i));
  b[8] = Byte(FChildAlign);
  b[9] = Byte(FShape);
  put16(10, std::uint16_t(FImageIndex));
  b[12] = Byte(FImageAlign);
  Stream->WriteBuffer(b, kxOcNodeRecordSize);
}

// The handler starts from the stored text and its answer is stored in turn, so FText holds the
// last text given out, and the next call starts from that.
AnsiString TkxOcNode::GetText() {
  if (FOwner && FOwner->OnGetText && !FOwner->FDestroying) {
    AnsiString t = FText;
    FOwner->OnGetText(FOwner, this, t);
    FText = t;
  }
  return FText;
}

void TkxOcNode::SetText(const AnsiString& Value) {
  FText = Value;
  if (FOwner && FOwner->OnSetText && !FOwner->FDestroying) FOwner->OnSetText(FOwner, this, Value);
}

// An extent of 0 stands for "not known, work it out again". The call clears the given axis here
// and in the ancestors; with ocaAcross, FChildrenDown keeps its value. This node is cleared
// without the early stop, which applies only from its parent upwards.
void TkxOcNode::SizesChanged(TkxOcAxis Axis) {
  if (!FOwner) return;
  // An ancestor whose extents are already unknown ends the climb: above an
  // expanded one nothing is known either (its parent's extents were worked
  // out from its own), and a collapsed one's slot does not depend on what is
  // below it.
  auto clear = [Axis](const TkxOcNode* n) {
    return (Axis == ocaDown || n->FChildrenAcross == 0) && (Axis == ocaAcross || n->FChildrenDown == 0);
  };
  for (TkxOcNode* n = this; n; n = n->FParent) {
    if (n != this && clear(n)) break;
    if (Axis != ocaDown) n->FChildrenAcross = 0;
    if (Axis != ocaAcross) n->FChildrenDown = 0;
  }
  if (!IsVisible()) return;
  // The children of a collapsed node take no room, so the layout can stay. Only the first child
  // arriving or the last one leaving can alter its button, hence the count below 2.
  if (FExpanded) FOwner->LayoutChanged();
  // A collapsed node whose button may have appeared or gone: the area the
  // button takes is repainted either way.
  else if (Count() < 2) FOwner->InvalidateNodeArea(this, FOwner->Options().Contains(ocButtons));
}

// ---- TkxCustomOrgChart: creation ----

TkxCustomOrgChart::TkxCustomOrgChart(TComponent* AOwner) : TCustomControl(AOwner) {
  FOptions = {ocSelect, ocFocus, ocButtons, ocDblClick, ocEdit, ocCanDrag, ocShowDrag};
  FControlStyle = {csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  SetBounds(0, 0, 320, 200);
  FParentColor = false;
  FParentFont = false;
  FTabStop = true;
  FColor = clWindow;
  // The root is made for the chart's whole life and is never linked below another node. It is not
  // counted in FCount, cannot be selected, moved or deleted, and stays expanded.
  FRoot = new TkxOcNode(this);
  FRoot->FExpanded = true;
  FRoot->FChildAlign = oaCenter;
  FImageChangeLink = std::make_unique<TChangeLink>();
  FImageChangeLink->OnChange = TNotifyEvent(this, &TkxCustomOrgChart::ImagesChanged);
}

TkxCustomOrgChart::~TkxCustomOrgChart() {
  // Set first: from here on the events are silent and the invalidation routines return at once, so
  // the application is not called with a half-destroyed chart.
  FDestroying = true;
  if (HandleAllocated()) {
    KillTimer(Handle(), 1);
    KillTimer(Handle(), 2);
  }
  FAutoScrollReleased = true;
  if (FEditor) {
    EndEdit(false);
    FEditor = nullptr;  // owned by the chart, freed with its components
  }
  FAnimBitmap.reset();
  FAnimNode = nullptr;
  // Cleared directly rather than through SetSelected, so that deleting the nodes below does not
  // move the selection from one to the next.
  FSelected = nullptr;
  // The image list must drop the link before the link is freed, or its next change would go
  // through a dangling pointer.
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
  FImages = nullptr;
  FImageChangeLink.reset();
  while (FRoot->Count()) TkxCustomOrgChart::DeleteNode(FRoot->FirstChild());
  // With FDeleting set, BeforeDestruction does not turn back to the chart.
  FRoot->FDeleting = true;
  delete FRoot;
  FRoot = nullptr;
}

void TkxCustomOrgChart::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Without these two class styles Windows does not repaint the whole client area each time the
  // window is resized.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
  Params.Style |= WS_HSCROLL | WS_VSCROLL | WS_TABSTOP;
  if (FBorderStyle == bsSingle) {
    if (Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
}

void TkxCustomOrgChart::CreateWnd() {
  TCustomControl::CreateWnd();
  if (FZoom) UpdateScrollBars();
  else {
    FLayoutDirty = true;
    UpdateLayout();
  }
}

void TkxCustomOrgChart::Loaded() {
  TCustomControl::Loaded();
  if (ComponentState().Contains(csDesigning)) ExpandAll();
}

void TkxCustomOrgChart::CMCtl3DChanged2(TMessage& Message) {
  // The border is chosen in CreateParams from Ctl3D, so a change shows only after the window has
  // been created again. Without a border nothing depends on it.
  if (FBorderStyle == bsSingle && HandleAllocated()) RecreateWnd();
  TCustomControl::Dispatch(Message);
}

void TkxCustomOrgChart::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // The image list is being freed by someone else; SetImages asked for this notice through
  // FreeNotification. Without it FImages would be left dangling.
  if (Operation == opRemove && AComponent == FImages) SetImages(nullptr);
}

// ---- nodes ----

TkxOcNode* TkxCustomOrgChart::NewNode() { return new TkxOcNode(this); }

// Only the link and the sibling indices are handled here; FCount, sizes and selection are left to
// the caller, which lets MoveNodeTo relink a node without counting it twice. A negative or too
// large index appends.
void TkxCustomOrgChart::LinkNode(TkxOcNode* Parent, TkxOcNode* Node, int Index) {
  Node->FParent = Parent;
  if (!Parent->FChildren) {
    // room for a few children at once: lists are mostly filled one by one
    Parent->FChildren = std::make_unique<std::vector<TkxOcNode*>>();
    Parent->FChildren->reserve(4);
  }
  auto& list = *Parent->FChildren;
  if (Index < 0 || Index > int(list.size())) Index = int(list.size());
  list.insert(list.begin() + Index, Node);
  for (std::size_t i = std::size_t(Index); i < list.size(); ++i) list[i]->FIndex = int(i);
}

void TkxCustomOrgChart::UnlinkNode(TkxOcNode* Node) {
  TkxOcNode* p = Node->FParent;
  if (!p || !p->FChildren) return;
  auto& list = *p->FChildren;
  const int at = Node->FIndex;
  // FIndex normally gives the place at once; if it does not match the list, the node is searched
  // for instead.
  if (at >= 0 && at < int(list.size()) && list[std::size_t(at)] == Node) list.erase(list.begin() + at);
  else list.erase(std::remove(list.begin(), list.end(), Node), list.end());
  for (std::size_t i = 0; i < list.size(); ++i) list[i]->FIndex = int(i);
  Node->FParent = nullptr;
}

// Insertion is split in two: PrepareNode makes the node and raises OnCreateNode while it is still
// unlinked, so setters called by the handler cause no layout or repaint; AttachNode then links it
// and clears the sizes once. A nil parent means the top level.
TkxOcNode* TkxCustomOrgChart::InsertNodeAt(TkxOcNode* Parent, int Data, int Index) {
  TkxOcNode* n = PrepareNode(Parent, Data);
  if (n) AttachNode(Parent, n, Index);
  return n;
}

TkxOcNode* TkxCustomOrgChart::PrepareNode(TkxOcNode* Parent, int Data) {
  // A linked node is in the tree: nodes leave it only by being unlinked.
  if (Parent && (Parent->FOwner != this || !Parent->Linked())) return nullptr;
  TkxOcNode* n = NewNode();
  if (!n) return nullptr;
  n->SetData(Data);
  if (OnCreateNode && !FDestroying) OnCreateNode(this, n);
  return n;
}

void TkxCustomOrgChart::AttachNode(TkxOcNode* Parent, TkxOcNode* Node, int Index) {
  if (!Parent) Parent = FRoot;
  LinkNode(Parent, Node, Index);
  Parent->SizesChanged(ocaBoth);
  const int before = FCount++;
  // The first node of an empty chart becomes the selection. It has to be linked by then, since
  // SetSelected refuses unlinked nodes.
  if (before == 0) SetSelected(Node);
}

TkxOcNode* TkxCustomOrgChart::Insert(TkxOcNode* Before, int Data) {
  if (!Before || Before->FOwner != this || !Before->Linked()) return nullptr;
  // The new node takes the index of Before, which moves up by one: inserting before the node at 2
  // puts the new one at 2 and Before at 3. For a top-level node Parent() is nil, which AttachNode
  // turns back into the root.
  return InsertNodeAt(Before->Parent(), Data, Before->Index());
}

// Index counts positions after the node has been taken out, so callers moving within one parent
// must correct it first, as MoveTo does. The node keeps its subtree, its selection and its place
// in FCount.
void TkxCustomOrgChart::MoveNodeTo(TkxOcNode* NewParent, TkxOcNode* Node, int Index) {
  if (!Node || Node->FOwner != this || !Node->Linked() || Node == FRoot) return;
  if (!NewParent) NewParent = FRoot;
  if (NewParent->FOwner != this || NewParent == Node || NewParent->IsDescendantOf(Node)) return;
  if (NewParent != FRoot && !NewParent->Linked()) return;
  TkxOcNode* old = Node->FParent;
  UnlinkNode(Node);
  if (NewParent != old) {
    old->SizesChanged(ocaBoth);
    // Done only for a different parent: with the same parent the node comes straight back, and the
    // emptied parent must not be collapsed meanwhile.
    if (old->Count() == 0) {
      old->FChildren.reset();
      if (old != FRoot) old->FExpanded = false;
    }
  }
  LinkNode(NewParent, Node, Index);
  NewParent->SizesChanged(ocaBoth);
  FHitZones = 0;
}

void TkxCustomOrgChart::DeleteNode(TkxOcNode* Node) {
  if (!Node || Node->FOwner != this || Node == FRoot) return;
  // An unlinked node was never counted or shown, so it is simply freed, unless its owner is
  // already freeing it.
  if (!Node->Linked()) {
    if (!Node->FFreeing) {
      Node->FDeleting = true;
      delete Node;
    }
    return;
  }
  // A node of a subtree that a running deletion takes apart (its parent is
  // being deleted): the selection left the subtree when the deletion began.
  const bool inner = FDeleteStack && Node->FParent->FDeleting;
  if (FSelected && (FSelected == Node || (!inner && FSelected->IsDescendantOf(Node)))) {
    // Next sibling, then previous, then parent: deleting B of A, B, C selects C, deleting C
    // selects B, and an only child hands over to its parent. SetSelected with nil clears the
    // selection, so the next line tries further.
    SetSelected(Node->NextSibling());
    if (!FSelected) SetSelected(Node->PrevSibling());
    if (!FSelected) SetSelected(Node->Parent());
  }
  // Raised before anything is taken apart, so the handler still sees the node with its children.
  // For A with child A1 and grandchild A11 the events come as A, A1, A11, while the nodes are
  // freed as A11, A1, A.
  if (OnDeletion && !FDestroying) OnDeletion(this, Node);
  if (inner) {
    // freed by the running deletion once its own children have gone
    Node->FDeleting = true;
    FDeleteStack->push_back({Node, 0});
    return;
  }
  DeleteSubtree(Node);
  // DeleteSubtree has put the flag back; it must be set again so that BeforeDestruction does not
  // start a second deletion of this node.
  Node->FDeleting = true;
  Node->SetData(0);
  TkxOcNode* parent = Node->FParent;
  if (!parent->FDeleting) {
    UnlinkNode(Node);
    parent->SizesChanged(ocaBoth);
    if (parent->Count() == 0) {
      parent->FChildren.reset();
      if (parent != FRoot) parent->FExpanded = false;
    }
  } else {
    // The parent is being emptied and will drop its whole list, so the node is not erased from it.
    // Erasing here would shift the siblings under the loop that is walking them.
    Node->FParent = nullptr;
  }
  ForgetNode(Node);
}

// Deletes every node below Top, each through DeleteNode, children before
// their parent, without recursion: DeleteNode lets a node of the subtree join
// this deletion's stack, and it is freed here when its own children have gone.
// Top ends without children, collapsed, as DeleteChildren leaves it.
void TkxCustomOrgChart::DeleteSubtree(TkxOcNode* Top) {
  std::vector<TOcDeleteFrame> stack{{Top, 0}};
  // A deletion may start while another runs, for example from an OnDeletion handler, so the outer
  // stack is remembered and put back, also after an exception.
  std::vector<TOcDeleteFrame>* outer = FDeleteStack;
  FDeleteStack = &stack;
  const bool wasDeleting = Top->FDeleting;
  Top->FDeleting = true;
  try {
    while (!stack.empty()) {
      TOcDeleteFrame& f = stack.back();
      if (f.Next < f.Node->Count()) {
        // Next is advanced before DeleteNode, which may push onto this same stack and thereby
        // invalidate f.
        TkxOcNode* k = f.Node->Items(f.Next++);
        DeleteNode(k);
        continue;
      }
      TkxOcNode* n = f.Node;
      stack.pop_back();
      // Top coming off the stack means that nothing is left below it. Top itself is unlinked and
      // freed by DeleteNode, which called this.
      if (n == Top) break;
      n->FChildren.reset();
      n->FExpanded = false;
      n->SetData(0);
      n->FParent = nullptr;
      ForgetNode(n);
    }
  } catch (...) {
    FDeleteStack = outer;
    Top->FDeleting = wasDeleting;
    throw;
  }
  FDeleteStack = outer;
  Top->FDeleting = wasDeleting;
  Top->FChildren.reset();
  if (!(Top->FParent && Top->FParent->FDeleting)) Top->SizesChanged(ocaBoth);
  Top->FExpanded = false;
}

// A node out of the tree: nothing refers to it any more and, unless freed
// from outside, it is freed.
void TkxCustomOrgChart::ForgetNode(TkxOcNode* Node) {
  --FCount;
  if (FHitNode == Node) {
    FHitNode = nullptr;
    FHitZones = 0;
  }
  // These references must go before the delete below: the animation, the drop target and the
  // selection would otherwise point to freed memory.
  if (FAnimNode == Node) StopAnimation();
  if (FDropTarget == Node) FDropTarget = nullptr;
  if (FSelected == Node) FSelected = nullptr;
  if (!Node->FFreeing) delete Node;
}

void TkxCustomOrgChart::Clear() {
  // Cleared first, otherwise each deletion would hand the selection to a neighbour and raise
  // OnChange on the way.
  SetSelected(nullptr);
  while (FRoot->Count()) DeleteNode(FRoot->FirstChild());
}

void TkxCustomOrgChart::ExpandAll() { FRoot->Expand(true); }

TkxOcNode* TkxCustomOrgChart::FirstNode() const { return FRoot->FirstChild(); }

void TkxCustomOrgChart::SelectionChanged(TkxOcNode* Node) {
  if (OnChange && !FDestroying) OnChange(this, Node);
}

void TkxCustomOrgChart::SelectionChanging(TkxOcNode* Node, bool& Allow) {
  Allow = true;
  if (OnChanging && !FDestroying) OnChanging(this, Node, Allow);
}

void TkxCustomOrgChart::SetSelected(TkxOcNode* Node) {
  if (Node == FSelected) return;
  // The root, unlinked nodes and nodes of another chart are ignored, and the present selection
  // stays.
  if (Node && (Node->FOwner != this || Node == FRoot || !Node->Linked())) return;
  // Remembered before EndEdit closes the editor: if a label was being edited, editing goes on in
  // the newly selected node.
  const bool wasEditing = IsEditing();
  EndEdit(true);
  // The node left is painted only once the selection has moved: painting
  // what is pending before that would draw it selected again and validate it.
  if (FSelected) InvalidateNode(FSelected);
  FSelected = Node;
  if (Node && Node->IsVisible() && HandleAllocated() && !FDestroying) Update();
  if (Node) InvalidateNode(Node);
  if (wasEditing && Node && !FDestroying) BeginEdit();
  else EndEdit(true);
  SelectionChanged(Node);
}

// ---- updates and invalidation ----

void TkxCustomOrgChart::BeginUpdate() {
  // Calls may be nested; only the outermost pair switches redrawing off and on.
  if (FUpdateCount++ == 0 && HandleAllocated()) SendMessageA(Handle(), WM_SETREDRAW, FALSE, 0);
}

void TkxCustomOrgChart::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) {
    if (HandleAllocated()) SendMessageA(Handle(), WM_SETREDRAW, TRUE, 0);
    FInvalidatePending = false;
    // Switching redraw back on does not paint what changed meanwhile, so the whole chart is
    // invalidated.
    Invalidate();
  }
}

void TkxCustomOrgChart::Invalidate() {
  if (FUpdateCount > 0 && FInvalidatePending) return;
  FInvalidatePending = true;
  TCustomControl::Invalidate();
}

bool TkxCustomOrgChart::InvalidateNode(TkxOcNode* Node) { return InvalidateNodeArea(Node, Node && ShowsButton(Node)); }

// Returns True when something was invalidated. With an upright chart, line width 1, a button and
// no 3-D edge, a node at (10, 20, 110, 60) gives (9, 13, 111, 67): 6 above, 6 below for the
// button, then 1 on each side. When rotated, the same margins go to the left and right.
bool TkxCustomOrgChart::InvalidateNodeArea(TkxOcNode* Node, bool ButtonArea) {
  if (!Node || !HandleAllocated() || FDestroying) return false;
  // A repaint of the whole chart is already due when the update ends.
  if (FUpdateCount > 0 && FInvalidatePending) return false;
  // While an expansion slides, nodes are drawn between where they started and
  // their laid-out place, outside the rectangle below: the whole chart is
  // painted again, as every frame of the slide paints it anyway.
  if (FAnimNode) {
    Invalidate();
    return true;
  }
  TRect r = Node->DisplayRect();
  if (IsRectEmpty(&r)) return false;
  const int lw = LineWidth();
  int farDown = ButtonArea ? 6 : 0;
  int farAcross = 0;
  if (Has3DEdge(Node)) {
    farDown = std::max(farDown, lw);
    farAcross = lw;
  }
  if (FRotated) {
    r.left -= 6;
    r.right += farDown;
    r.bottom += farAcross;
  } else {
    r.top -= 6;
    r.bottom += farDown;
    r.right += farAcross;
  }
  InflateRect(&r, lw, lw);
  InvalidateRect(Handle(), &r, TRUE);
  return true;
}

void TkxCustomOrgChart::InvalidateSlotArea(TkxOcNode* N) {
  if (!N || !HandleAllocated() || FDestroying) return;
  int x = 0, y = 0;
  if (!NodeSlot(N, x, y)) return;
  TRect r{x, y, x + SlotWidth(N), y + SubtreeDepth(N) + GapDown()};
  r = LogicalToClient(r);
  InvalidateRect(Handle(), &r, TRUE);
}

// ---- property setters ----

TPoint TkxCustomOrgChart::MinimumNodeSize() const {
  // Twice the image size, but not less than 16: 24 by 24 images need 48 by 48, 6 by 6 images still
  // give 16 by 16.
  if (FImages) return {std::max(16, 2 * FImages->Width()), std::max(16, 2 * FImages->Height())};
  return {16, 16};
}

// SizesChanged climbs from one node, but a chart-wide measure enters the extents of all nodes, so
// the whole subtree is cleared, collapsed parts included. The explicit stack keeps deep chains
// from exhausting the call stack.
void TkxCustomOrgChart::ClearCaches(TkxOcNode* N, TkxOcAxis Axis) {
  std::vector<TkxOcNode*> pending{N};
  while (!pending.empty()) {
    TkxOcNode* n = pending.back();
    pending.pop_back();
    if (Axis != ocaDown) n->FChildrenAcross = 0;
    if (Axis != ocaAcross) n->FChildrenDown = 0;
    for (int i = 0; i < n->Count(); ++i) pending.push_back(n->Items(i));
  }
}

void TkxCustomOrgChart::GlobalSizesChanged(TkxOcAxis Axis) {
  ClearCaches(FRoot, Axis);
  LayoutChanged();
}

void TkxCustomOrgChart::SetLineColor(TColor Value) {
  if (Value == clNone || Value == clDefault) Value = clBlack;
  if (Value == FLineColor) return;
  FLineColor = Value;
  Invalidate();
}

void TkxCustomOrgChart::SetLineWidth(Word Value) {
  if (Value == 0) Value = 1;
  if (Value == FLineWidth) return;
  FLineWidth = Value;
  GlobalSizesChanged(ocaBoth);
}

void TkxCustomOrgChart::SetSelectedNodeColor(TColor Value) {
  if (Value == clNone || Value == clDefault) Value = clHighlight;
  if (Value == FSelectedNodeColor) return;
  FSelectedNodeColor = Value;
  Invalidate();
}

void TkxCustomOrgChart::SetSelectedNodeTextColor(TColor Value) {
  if (Value == clNone || Value == clDefault) Value = clHighlightText;
  if (Value == FSelectedNodeTextColor) return;
  FSelectedNodeTextColor = Value;
  Invalidate();
}

void TkxCustomOrgChart::SetDefaultNodeWidth(Word Value) {
  // Unlike SetWidth of a node, 0 has no special meaning here and is raised to the minimum.
  Value = Word(std::max<int>(Value, MinimumNodeSize().x));
  if (Value == FDefaultNodeWidth) return;
  FDefaultNodeWidth = Value;
  GlobalSizesChanged(OcWidthAxis(FRotated));
}

void TkxCustomOrgChart::SetDefaultNodeHeight(Word Value) {
  Value = Word(std::max<int>(Value, MinimumNodeSize().y));
  if (Value == FDefaultNodeHeight) return;
  FDefaultNodeHeight = Value;
  GlobalSizesChanged(OcHeightAxis(FRotated));
}

void TkxCustomOrgChart::SetIndentX(Word Value) {
  if (Value == FIndentX) return;
  FIndentX = Value;
  GlobalSizesChanged(OcWidthAxis(FRotated));
}

void TkxCustomOrgChart::SetIndentY(Word Value) {
  if (Value == FIndentY) return;
  FIndentY = Value;
  GlobalSizesChanged(OcHeightAxis(FRotated));
}

void TkxCustomOrgChart::SetOptions(TkxOcOptions Value) {
  if (Value == FOptions) return;
  const TkxOcOptions old = FOptions;
  FOptions = Value;
  auto toggled = [&](TkxOcOption o) { return old.Contains(o) != Value.Contains(o); };
  // Of the options handled here, only the 3-D edge changes the size of nodes and needs a new
  // layout; the others just repaint.
  if (toggled(ocRect3D)) GlobalSizesChanged(ocaBoth);
  if (toggled(ocButtons)) Invalidate();
  if (toggled(ocSelect) && FSelected) InvalidateNode(FSelected);
  if (toggled(ocFocus) && FSelected && HandleAllocated() && Focused()) InvalidateNode(FSelected);
}

void TkxCustomOrgChart::SetEditMode(TkxOcEditMode Value) {
  if (Value == FEditMode) return;
  FEditMode = Value;
  if (FEditor && FEditor->HandleAllocated()) FEditor->RecreateWnd();
  if (FCount > 0) Invalidate();
}

void TkxCustomOrgChart::SetBorderStyle(TBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TkxCustomOrgChart::SetRotated(bool Value) {
  if (Value == FRotated) return;
  FRotated = Value;
  GlobalSizesChanged(ocaBoth);
  // The old scroll offsets belong to the other orientation.
  ScrollTo(0, 0);
}

void TkxCustomOrgChart::SetZoom(bool Value) {
  if (Value == FZoom) return;
  FZoom = Value;
  FScaleSuspend = Value ? 0 : 1;
  LayoutChanged();
  if (Value) UpdateScrollBars();
}

void TkxCustomOrgChart::SetImages(TCustomImageList* Value) {
  // During destruction the destructor detaches the image list itself.
  if (Value == FImages || FDestroying) return;
  BeginUpdate();
  try {
    if (FImages) {
      FImages->UnRegisterChanges(FImageChangeLink.get());
      FImages->RemoveFreeNotification(this);
    }
    FImages = Value;
    if (FImages) {
      FImages->RegisterChanges(FImageChangeLink.get());
      FImages->FreeNotification(this);
      // Images have just become available, so the default may no longer be "no image"; any other
      // default is kept.
      if (FDefaultImageAlign == iaNone) FDefaultImageAlign = iaLT;
      // The setters check the minimum only when a value is assigned, so existing sizes are raised
      // here. With 24 by 24 images a default width of 40 becomes 48 and a node set to 30 becomes
      // 48, while 0 stays 0. Taking the images away does not shrink them again.
      const TPoint m = MinimumNodeSize();
      if (FDefaultNodeWidth < m.x) SetDefaultNodeWidth(Word(m.x));
      if (FDefaultNodeHeight < m.y) SetDefaultNodeHeight(Word(m.y));
      for (TkxOcNode* n = FirstNode(); n; n = n->GetNext()) {
        if (n->Width() != 0 && n->Width() < m.x) n->SetWidth(Word(m.x));
        if (n->Height() != 0 && n->Height() < m.y) n->SetHeight(Word(m.y));
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TkxCustomOrgChart::ImagesChanged(TObject*) {
  // An empty update pair repaints the chart through EndUpdate; inside an outer update it does
  // nothing, and the outer EndUpdate repaints.
  BeginUpdate();
  EndUpdate();
}
