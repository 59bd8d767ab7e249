// TCustomTreeView, TTreeNodes and TTreeNode over the tree view window class.
#include "platform/controls/comctrls.h"
#include "platform/controls/menus.h"
#include <algorithm>
#include "platform/classes/filer.h"
#include "platform/rtl/collation.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strings.h"

namespace {

// An item's lParam holds the pointer to its node, and that is the only link from the window back
// to the objects. The answer is null for a null window or item, for an item the window no longer
// knows, and for an item whose lParam was zeroed, as InternalMove does while it swaps items.
TTreeNode* NodeOfItem(HWND h, HTREEITEM item) {
  if (!h || !item) return nullptr;
  TVITEMA tv;
  tv.mask = TVIF_PARAM;
  tv.hItem = item;
  if (!TreeView_GetItem(h, &tv)) return nullptr;
  return reinterpret_cast<TTreeNode*>(tv.lParam);
}

// The default order: the tree's OnCompare when assigned, else the texts.
int DefaultTreeViewSort(LPARAM a, LPARAM b, LPARAM tree) {
  // The window passes the lParams of two items, which are their nodes, and the sort's own lParam,
  // which SortTreeChildren set to the tree. Two missing nodes, or one, count as equal. A negative
  // result puts the first node before the second.
  auto* n1 = reinterpret_cast<TTreeNode*>(a);
  auto* n2 = reinterpret_cast<TTreeNode*>(b);
  auto* tv = reinterpret_cast<TCustomTreeView*>(tree);
  if (!n1 || !n2) return 0;
  if (tv && tv->OnCompare) {
    int r = 0;
    // The handler answers through r, which starts at 0, so a handler that leaves it alone declares
    // the two nodes equal.
    tv->OnCompare(tv, n1, n2, 0, r);
    return r;
  }
  return AnsiCompareText(n1->Text(), n2->Text());
}

// Sorts the children of Parent (TVI_ROOT for the top level).
bool SortTreeChildren(HWND h, HTREEITEM Parent, TCustomTreeView* Tree, PFNTVCOMPARE_NODES SortProc, LPARAM Data,
                      bool Recurse) {
  // Without a compare of its own the order is the texts': the tree view
  // sorts by the texts its nodes gave it, each decoded once for the sort.
  if (!SortProc && !(Tree && Tree->OnCompare)) return TreeView_SortChildren(h, Parent, Recurse ? TRUE : FALSE) != FALSE;
  TVSORTCB cb;
  cb.hParent = Parent;
  // A caller's SortProc wins over OnCompare. It gets node pointers as its first two arguments,
  // just as DefaultTreeViewSort does, and Data unchanged as its third.
  if (SortProc) {
    cb.lpfnCompare = SortProc;
    cb.lParam = Data;
  } else {
    cb.lpfnCompare = DefaultTreeViewSort;
    cb.lParam = reinterpret_cast<LPARAM>(Tree);
  }
  return TreeView_SortChildrenCB(h, &cb, Recurse ? TRUE : FALSE) != FALSE;
}

}  // namespace

// ---------------------------------------------------------------------------
// TTreeNode

TTreeNode::TTreeNode(TTreeNodes* AOwner) : FOwner(AOwner) {}

// Deleting a node also removes its item, and the window then reports each item that goes, the ones
// below included. CNNotify frees the nodes of those lower items, so deleting one node takes its
// whole subtree with it.
TTreeNode::~TTreeNode() {
  // This must be set before the item is deleted: the window answers with TVN_DELETEITEM for this
  // same node, and the handler there would delete the object a second time if the mark were
  // missing.
  FDeleting = true;
  TCustomTreeView* tv = TreeView();
  if (tv) {
    // The tree remembers nodes by plain pointer for dragging, right clicks and dropping. Each such
    // pointer to this node is dropped here, or Selected, DropTarget and GetDragImages could hand
    // out a freed node.
    if (tv->FDragNode == this) tv->FDragNode = nullptr;
    if (tv->FRClickNode == this) tv->FRClickNode = nullptr;
    if (tv->FLastDropTarget == this) tv->FLastDropTarget = nullptr;
  }
  if (FItemId && tv && tv->HandleAllocated()) {
    // The id is copied because the delete notice sets FItemId to null while the call is still
    // running.
    HTREEITEM id = FItemId;
    TreeView_DeleteItem(tv->Handle(), id);
  }
  FItemId = nullptr;
}

TCustomTreeView* TTreeNode::TreeView() const { return FOwner ? FOwner->Owner() : nullptr; }

// The result is null until the tree has a window. Unlike TTreeNodes::Handle, this checks
// HandleAllocated first, so asking a node for its state never causes a window to be made.
HWND TTreeNode::Handle() const {
  TCustomTreeView* tv = TreeView();
  return tv && tv->HandleAllocated() ? tv->Handle() : nullptr;
}

// Copies the node's own values but not its children or its place in the tree; TTreeNodes::Assign
// copies whole trees. SetHasChildren reaches the window only, so that part is lost if this node
// has no item yet.
void TTreeNode::Assign(TPersistent* Source) {
  auto* n = dynamic_cast<TTreeNode*>(Source);
  if (!n) {
    TPersistent::Assign(Source);
    return;
  }
  SetText(n->Text());
  SetData(n->Data());
  SetImageIndex(n->ImageIndex());
  SetSelectedIndex(n->SelectedIndex());
  SetStateIndex(n->StateIndex());
  SetOverlayIndex(n->OverlayIndex());
  SetHasChildren(n->HasChildren());
}

// Mask picks which of the filled fields the window reads, so one routine serves both text and
// images. The images are set to the callback value: the window stores no index and asks through
// TVN_GETDISPINFO when it paints, where CNNotify answers from the node.
void TTreeNode::UpdateItem(UINT Mask) {
  HWND h = Handle();
  if (!h || !FItemId) return;
  TVITEMA tv;
  tv.mask = Mask;
  tv.hItem = FItemId;
  tv.pszText = FText.data();
  tv.iImage = I_IMAGECALLBACK;
  tv.iSelectedImage = I_IMAGECALLBACK;
  TreeView_SetItem(h, &tv);
}

// The field is set first, as the item and the sort both read it. With a text sort type the new
// text may belong elsewhere, so the node's siblings are sorted again: under the parent, or at the
// top level when there is none.
void TTreeNode::SetText(const AnsiString& Value) {
  FText = Value;
  UpdateItem(TVIF_TEXT);
  TCustomTreeView* tv = TreeView();
  if (tv && (tv->SortType() == stText || tv->SortType() == stBoth) && FItemId) {
    if (TTreeNode* p = Parent())
      p->AlphaSort(false);
    else
      tv->AlphaSort(false);
  }
}

void TTreeNode::SetData(void* Value) {
  FData = Value;
  TCustomTreeView* tv = TreeView();
  // Only OnCompare can look at the data value, since the default order compares texts. Without
  // that handler a new data value cannot change the order, and no sort is run.
  if (tv && (tv->SortType() == stData || tv->SortType() == stBoth) && tv->OnCompare && FItemId) {
    if (TTreeNode* p = Parent())
      p->AlphaSort(false);
    else
      tv->AlphaSort(false);
  }
}

// The new index is not sent to the window. UpdateItem sets the callback value again, which makes
// the item ask for its image afresh.
void TTreeNode::SetImageIndex(int Value) {
  FImageIndex = Value;
  UpdateItem(TVIF_IMAGE | TVIF_SELECTEDIMAGE);
}

void TTreeNode::SetSelectedIndex(int Value) {
  FSelectedIndex = Value;
  UpdateItem(TVIF_IMAGE | TVIF_SELECTEDIMAGE);
}

void TTreeNode::SetOverlayIndex(int Value) {
  FOverlayIndex = Value;
  HWND h = Handle();
  if (!h || !FItemId) return;
  TVITEMA tv;
  tv.mask = TVIF_STATE;
  tv.hItem = FItemId;
  tv.stateMask = TVIS_OVERLAYMASK;
  // The window counts overlay images from 1 and takes 0 as none, while this property counts from 0
  // and takes negatives as none. Value 0 becomes INDEXTOOVERLAYMASK(1), and -1 becomes a state of
  // 0, which clears the overlay.
  tv.state = Value >= 0 ? INDEXTOOVERLAYMASK(UINT(Value + 1)) : 0;
  TreeView_SetItem(h, &tv);
}

void TTreeNode::SetStateIndex(int Value) {
  // Anything below -1 is stored as -1. Both -1 and 0 show no state image, but the field keeps them
  // apart, so reading the property gives back what was set.
  if (Value < -1) Value = -1;
  FStateIndex = Value;
  HWND h = Handle();
  if (!h || !FItemId) return;
  TVITEMA tv;
  tv.mask = TVIF_STATE;
  tv.hItem = FItemId;
  tv.stateMask = TVIS_STATEIMAGEMASK;
  // State images count from 1 in the window, so the value is used as it is, without the shift by
  // one that overlays need. The index sits in bits 12 to 15: a value of 2 gives 0x2000.
  tv.state = Value > 0 ? INDEXTOSTATEIMAGEMASK(UINT(Value)) : 0;
  TreeView_SetItem(h, &tv);
}

// This reads the item's button flag, not the presence of child items. A node can answer true with
// no children, which is how a tree shows a button for children to be added on expansion;
// GetFirstChild tells whether any are there.
bool TTreeNode::HasChildren() const {
  HWND h = Handle();
  if (!h || !FItemId) return false;
  TVITEMA tv;
  tv.mask = TVIF_CHILDREN;
  tv.hItem = FItemId;
  TreeView_GetItem(h, &tv);
  return tv.cChildren > 0;
}

void TTreeNode::SetHasChildren(bool Value) {
  HWND h = Handle();
  if (!h || !FItemId) return;
  TVITEMA tv;
  tv.mask = TVIF_CHILDREN;
  tv.hItem = FItemId;
  tv.cChildren = Value ? 1 : 0;
  TreeView_SetItem(h, &tv);
}

// State lives in the window and not in the node, so each question goes there. Focused and selected
// are the same thing here, because the window has a single current item.
bool TTreeNode::GetState(TTreeNodeStateItem S) const {
  HWND h = Handle();
  if (!h || !FItemId) return false;
  switch (S) {
    case nsFocused:
    case nsSelected: return TreeView_GetSelection(h) == FItemId;
    case nsDropHilited: return TreeView_GetDropHilight(h) == FItemId;
    case nsExpanded: return (TreeView_GetItemState(h, FItemId, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    case nsCut: return (TreeView_GetItemState(h, FItemId, TVIS_CUT) & TVIS_CUT) != 0;
  }
  return false;
}

// Writes the bit straight into the item without TreeView_Expand, so used with TVIS_EXPANDED it
// raises none of the expand or collapse events. InternalMove, DeleteChildren and RestoreNodes rely
// on that.
void TTreeNode::SetStateBit(UINT Bit, bool Value) {
  HWND h = Handle();
  if (!h || !FItemId) return;
  TVITEMA tv;
  tv.mask = TVIF_STATE;
  tv.hItem = FItemId;
  tv.stateMask = Bit;
  tv.state = Value ? Bit : 0;
  TreeView_SetItem(h, &tv);
}

void TTreeNode::SetExpanded(bool Value) { ExpandItem(Value, false); }

void TTreeNode::SetSelected(bool Value) {
  HWND h = Handle();
  if (!h || !FItemId) return;
  // Clearing applies only when this node is the selected one. Otherwise setting false on some
  // other node would take the selection away from the node that has it.
  if (Value)
    TreeView_SelectItem(h, FItemId);
  else if (Selected())
    TreeView_SelectItem(h, nullptr);
}

void TTreeNode::SetFocused(bool Value) { SetSelected(Value); }

void TTreeNode::SetDropTarget(bool Value) {
  HWND h = Handle();
  if (!h || !FItemId) return;
  if (Value)
    TreeView_SelectDropTarget(h, FItemId);
  else if (DropTarget())
    TreeView_SelectDropTarget(h, nullptr);
}

void TTreeNode::SetCut(bool Value) { SetStateBit(TVIS_CUT, Value); }

// Counts direct children by walking the sibling chain, one window call per step. A loop that calls
// Count or Item for each index costs quadratic time; GetFirstChild with GetNextSibling visits the
// same nodes in one pass.
int TTreeNode::Count() const {
  int n = 0;
  for (TTreeNode* c = GetFirstChild(); c; c = c->GetNextSibling()) ++n;
  return n;
}

TTreeNode* TTreeNode::Item(int Index) const {
  TTreeNode* c = GetFirstChild();
  for (int i = 0; c && i < Index; ++i) c = c->GetNextSibling();
  // A negative index skips the walk and leaves c at the first child, so it needs its own test. An
  // index at or past the end leaves c null.
  if (!c || Index < 0) throw EListError("Tree node index out of bounds (" + std::to_string(Index) + ")");
  return c;
}

TTreeNode* TTreeNode::Parent() const {
  HWND h = Handle();
  return h && FItemId ? NodeOfItem(h, TreeView_GetParent(h, FItemId)) : nullptr;
}

int TTreeNode::Index() const {
  int n = 0;
  for (TTreeNode* p = GetPrevSibling(); p; p = p->GetPrevSibling()) ++n;
  return n;
}

int TTreeNode::Level() const {
  int n = 0;
  for (TTreeNode* p = Parent(); p; p = p->Parent()) ++n;
  return n;
}

// The position in the order GetNext walks, starting at 0. The count begins at -1 because the node
// itself is the first step: for the first child of the first root the loop sees the child, then
// the root, and gives 1. The cost grows with the position.
int TTreeNode::AbsoluteIndex() const {
  int n = -1;
  for (const TTreeNode* p = this; p; p = p->GetPrev()) ++n;
  return n;
}

bool TTreeNode::IsVisible() const {
  HWND h = Handle();
  if (!h || !FItemId) return false;
  RECT r;
  return TreeView_GetItemRect(h, FItemId, &r, TRUE) != FALSE;
}

bool TTreeNode::HasAsParent(const TTreeNode* Value) const {
  if (!Value) return false;
  for (TTreeNode* p = Parent(); p; p = p->Parent())
    if (p == Value) return true;
  return false;
}

int TTreeNode::IndexOf(const TTreeNode* Value) const {
  int i = 0;
  for (TTreeNode* c = GetFirstChild(); c; c = c->GetNextSibling(), ++i)
    if (c == Value) return i;
  return -1;
}

TTreeNode* TTreeNode::GetFirstChild() const {
  HWND h = Handle();
  return h && FItemId ? NodeOfItem(h, TreeView_GetChild(h, FItemId)) : nullptr;
}

TTreeNode* TTreeNode::GetLastChild() const {
  TTreeNode* c = GetFirstChild();
  while (c) {
    TTreeNode* n = c->GetNextSibling();
    if (!n) break;
    c = n;
  }
  return c;
}

TTreeNode* TTreeNode::GetNextSibling() const {
  HWND h = Handle();
  return h && FItemId ? NodeOfItem(h, TreeView_GetNextSibling(h, FItemId)) : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const {
  HWND h = Handle();
  return h && FItemId ? NodeOfItem(h, TreeView_GetPrevSibling(h, FItemId)) : nullptr;
}

TTreeNode* TTreeNode::GetNextVisible() const {
  HWND h = Handle();
  return h && FItemId ? NodeOfItem(h, TreeView_GetNextVisible(h, FItemId)) : nullptr;
}

TTreeNode* TTreeNode::GetPrevVisible() const {
  HWND h = Handle();
  return h && FItemId ? NodeOfItem(h, TreeView_GetPrevVisible(h, FItemId)) : nullptr;
}

// Steps through the tree in pre-order: the first child if there is one, otherwise the next sibling
// of this node or of its nearest ancestor that has one. Collapsed nodes are walked too. After the
// last node the climb runs out of parents and the result is null.
TTreeNode* TTreeNode::GetNext() const {
  if (TTreeNode* c = GetFirstChild()) return c;
  for (const TTreeNode* n = this; n; n = n->Parent())
    if (TTreeNode* s = n->GetNextSibling()) return s;
  return nullptr;
}

// The exact reverse of GetNext. The node before this one is the deepest last descendant of the
// previous sibling, or the parent when this is the first child. The first root gives null.
TTreeNode* TTreeNode::GetPrev() const {
  TTreeNode* p = GetPrevSibling();
  if (!p) return Parent();
  while (TTreeNode* last = p->GetLastChild()) p = last;
  return p;
}

void TTreeNode::InternalMove(TTreeNode* ParentNode, TTreeNode* Node, HTREEITEM HItem, TAddMode AddMode) {
  // The tree view cannot move an item: the node and each node below it get a
  // new item, parents before their children, and the old item goes once its
  // children have theirs. A stack in place of recursion serves subtrees of
  // any depth.
  HWND h = Handle();
  // What must be remembered of a node while it changes items. It is taken from the old item, since
  // the getters ask the window through FItemId, which points to the new item soon after.
  struct Move {
    TTreeNode* Node;
    HTREEITEM OldId;
    bool Children, Selected, Expanded;
    std::vector<TTreeNode*> Kids;
    std::size_t Next;  // kids are re-added last first, each as the first child
  };
  std::vector<Move> stack;
  auto begin = [&](TTreeNode* N, TTreeNode* NewParent, TTreeNode* After, HTREEITEM ParentItem, TAddMode Mode) {
    HTREEITEM target = (Mode == taInsert && After) ? After->FItemId : nullptr;
    Move m{N, N->FItemId, N->HasChildren(), N->Selected(), N->Expanded(), {}, 0};
    TTreeNode* oldParent = N->Parent();
    // A parent that loses its last child would keep an open state and a button with nothing below.
    // Count is 1 while the node still hangs there, and moving within the same parent is left out
    // because that parent keeps its child.
    if (oldParent && oldParent != NewParent && oldParent->Count() == 1) {
      oldParent->SetStateBit(TVIS_EXPANDED, false);
      oldParent->SetHasChildren(false);
    }
    // The children must be listed before AddItem. From then on the node's FItemId names the new
    // item, which has no children yet, and GetFirstChild would find nothing.
    for (TTreeNode* c = N->GetFirstChild(); c; c = c->GetNextSibling()) m.Kids.push_back(c);
    // The old item lets go of the node, so its deletion frees nothing.
    TVITEMA tv;
    tv.mask = TVIF_PARAM;
    tv.hItem = m.OldId;
    tv.lParam = 0;
    TreeView_SetItem(h, &tv);
    HTREEITEM newId = N->FOwner->AddItem(ParentItem, target, N, Mode);
    if (!newId) {
      // On failure the old item gets its node back, so that item and object belong together again
      // before the exception leaves.
      tv.lParam = reinterpret_cast<LPARAM>(N);
      TreeView_SetItem(h, &tv);
      throw EOutOfResources("Failed to insert tree item");
    }
    N->FItemId = newId;
    stack.push_back(std::move(m));
  };
  begin(this, ParentNode, Node, HItem, AddMode);
  while (!stack.empty()) {
    Move& m = stack.back();
    if (m.Next < m.Kids.size()) {
      // With children A, B and C the picks are C, then B, then A. Each goes in as the first child,
      // so the new item ends with A, B, C as before.
      TTreeNode* kid = m.Kids[m.Kids.size() - 1 - m.Next++];
      // Both pointers are copied out of the stack entry before the call. begin pushes onto the
      // same vector, which may move its elements and leave the reference m dangling.
      TTreeNode* parent = m.Node;
      begin(kid, parent, nullptr, parent->FItemId, taAddFirst);
      continue;
    }
    TTreeNode* n = m.Node;
    const HTREEITEM oldId = m.OldId;
    const bool children = m.Children, selected = m.Selected, expanded = m.Expanded;
    stack.pop_back();
    // By now each child has its new item and its old one is gone, so this deletes a single bare
    // item. Its lParam is 0, so the delete notice finds no node to free.
    TreeView_DeleteItem(h, oldId);
    // Restores a button that stood without children. Where children were moved along, the window
    // already knows of them.
    if (children && !n->GetFirstChild()) n->SetHasChildren(true);
    if (expanded) n->SetStateBit(TVIS_EXPANDED, true);
    n->UpdateItem(TVIF_IMAGE | TVIF_SELECTEDIMAGE);
    if (n->FStateIndex > 0) n->SetStateIndex(n->FStateIndex);
    if (n->FOverlayIndex >= 0) n->SetOverlayIndex(n->FOverlayIndex);
    // Deleting the old item took the selection off the node, so the new one is selected again.
    // MoveTo silences the tree's change events around this, and the program sees no selection
    // change.
    if (selected) TreeView_SelectItem(h, n->FItemId);
  }
}

void TTreeNode::MoveTo(TTreeNode* Destination, TNodeAttachMode Mode) {
  TCustomTreeView* tv = TreeView();
  if (!tv || !Handle() || !FItemId) return;
  // A node cannot go below itself: its subtree would hang from one of its own members and drop out
  // of the tree. Such a request is ignored, while a node of another tree raises an exception.
  if (Destination && (Destination == this || Destination->HasAsParent(this))) return;
  if (Destination && Destination->TreeView() != tv) throw EInvalidOperation("Cannot move a node to another tree");
  // The move deletes items and selects new ones, which would raise both events for a selection
  // that in effect stays the same. They are taken off and put back on both the normal and the
  // exception path.
  TTVChangingEvent changing = tv->OnChanging;
  TTVChangedEvent changed = tv->OnChange;
  tv->OnChanging = nullptr;
  tv->OnChange = nullptr;
  try {
    // The add-child modes take Destination as the parent. The others take it as a sibling, so the
    // parent is Destination's own. With no Destination the node goes to the top level.
    TTreeNode* parent = Destination && Mode != naAddChild && Mode != naAddChildFirst ? Destination->Parent()
                                                                                     : Destination;
    TAddMode addMode = taAdd;
    TTreeNode* after = nullptr;
    switch (Mode) {
      case naAdd:
      case naAddChild: addMode = taAdd; break;
      case naAddFirst:
      case naAddChildFirst: addMode = taAddFirst; break;
      case naInsert:
        if (!Destination) {
          addMode = taAdd;
          break;
        }
        // The window can only insert after an item, so inserting before Destination becomes
        // inserting after its previous sibling, or as the first child when it has none.
        after = Destination->GetPrevSibling();
        addMode = after ? taInsert : taAddFirst;
        break;
    }
    // Inserting right after itself leaves the node where it is.
    if (!(addMode == taInsert && after == this))
      InternalMove(parent, after, parent ? parent->FItemId : nullptr, addMode);
    if (parent && (Mode == naAddChild || Mode == naAddChildFirst)) parent->SetHasChildren(true);
  } catch (...) {
    tv->OnChanging = changing;
    tv->OnChange = changed;
    throw;
  }
  tv->OnChanging = changing;
  tv->OnChange = changed;
}

void TTreeNode::Delete() {
  // The mark keeps a handler that runs during the deletion, such as OnDeletion, from deleting the
  // same object again.
  if (!FDeleting) delete this;
}

void TTreeNode::DeleteChildren() {
  while (TTreeNode* c = GetFirstChild()) c->Delete();
  // The open state and the button do not have to follow the children, so both are cleared by hand.
  // A later expansion then starts from a closed node.
  SetStateBit(TVIS_EXPANDED, false);
  SetHasChildren(false);
}

bool TTreeNode::AlphaSort(bool ARecurse) { return CustomSort(nullptr, 0, ARecurse); }

bool TTreeNode::CustomSort(PFNTVCOMPARE_NODES SortProc, LPARAM Data, bool ARecurse) {
  HWND h = Handle();
  if (!h || !FItemId) return false;
  return SortTreeChildren(h, FItemId, TreeView(), SortProc, Data, ARecurse);
}

// Expands or collapses one node or its whole subtree. For a single node it asks the CanExpand or
// CanCollapse event, lets the window act, then reports it, so that code and mouse raise the same
// events.
void TTreeNode::ExpandItem(bool Expand, bool Recurse) {
  TCustomTreeView* tv = TreeView();
  HWND h = Handle();
  if (!tv || !h || !FItemId) return;
  if (Recurse) {
    // This node, then every node below it in pre-order, without recursion.
    // The walk goes by items, each read once for its node and its state: a
    // node is asked to change only when its state differs.
    ExpandItem(Expand, false);
    // Nothing below expanded (a tree just loaded): no node to collapse.
    if (!Expand && !PvTreeViewAnyExpandedBelow(h, FItemId)) return;
    std::vector<HTREEITEM> path;
    HTREEITEM c = TreeView_GetChild(h, FItemId);
    while (c || !path.empty()) {
      // At the end of a sibling chain the walk goes back up one level and on to the next sibling
      // there. It ends when both the current item and the path are used up.
      if (!c) {
        c = TreeView_GetNextSibling(h, path.back());
        path.pop_back();
        continue;
      }
      TVITEMA item{};
      item.mask = TVIF_PARAM | TVIF_STATE;
      item.hItem = c;
      item.stateMask = TVIS_EXPANDED;
      if (TreeView_GetItem(h, &item) && ((item.state & TVIS_EXPANDED) != 0) != Expand)
        if (auto* n = reinterpret_cast<TTreeNode*>(item.lParam)) n->ExpandItem(Expand, false);
      path.push_back(c);
      // The first child is read after the node was expanded. Children that an OnExpanding handler
      // adds at that moment are therefore visited too.
      c = TreeView_GetChild(h, c);
    }
    return;
  }
  // Nothing happens, and no event is raised, when the node is already in the wanted state.
  if (Expand == Expanded()) return;
  // While this is set CNNotify ignores the window's own expand notices, so the events raised here
  // are not raised twice. The old value is kept because a handler may expand another node, and the
  // inner call must not switch the notices back on for the outer one.
  bool saved = tv->FManualNotify;
  tv->FManualNotify = true;
  try {
    if (Expand) {
      if (tv->CanExpand(this) && TreeView_Expand(h, FItemId, TVE_EXPAND)) tv->Expand(this);
    } else {
      if (tv->CanCollapse(this) && TreeView_Expand(h, FItemId, TVE_COLLAPSE)) tv->Collapse(this);
    }
  } catch (...) {
    tv->FManualNotify = saved;
    throw;
  }
  tv->FManualNotify = saved;
}

void TTreeNode::Collapse(bool Recurse) { ExpandItem(false, Recurse); }
void TTreeNode::Expand(bool Recurse) { ExpandItem(true, Recurse); }

void TTreeNode::MakeVisible() {
  if (HWND h = Handle(); h && FItemId) TreeView_EnsureVisible(h, FItemId);
}

// The window asks for permission through TVN_BEGINLABELEDIT first, so CanEdit can refuse; no edit
// control appears then, and the result is false.
bool TTreeNode::EditText() {
  HWND h = Handle();
  return h && FItemId && TreeView_EditLabel(h, FItemId) != nullptr;
}

void TTreeNode::EndEdit(bool Cancel) {
  if (HWND h = Handle()) TreeView_EndEditLabelNow(h, Cancel ? TRUE : FALSE);
}

TRect TTreeNode::DisplayRect(bool TextOnly) const {
  RECT r{};
  HWND h = Handle();
  if (!h || !FItemId || !TreeView_GetItemRect(h, FItemId, &r, TextOnly ? TRUE : FALSE)) return TRect();
  return TRect(r.left, r.top, r.right, r.bottom);
}

// ---------------------------------------------------------------------------
// TTreeNodes

TTreeNodes::~TTreeNodes() {
  if (FOwner && FOwner->HandleAllocated()) Clear();
}

HWND TTreeNodes::Handle() const { return FOwner ? FOwner->Handle() : nullptr; }

// Tells whether the nodes can be read now. It can create the window as a side effect: after
// DestroyWnd the nodes exist only in FSaved, and CreateWnd turns them back into items. A tree that
// never had nodes is left without a window.
bool TTreeNodes::Ready() const {
  if (!FOwner) return false;
  // Nodes kept while the window was re-created come back with the new window.
  if (!FOwner->HandleAllocated() && !FOwner->FSaved.empty()) FOwner->HandleNeeded();
  return FOwner->HandleAllocated();
}

int TTreeNodes::Count() const {
  if (!Ready()) return 0;
  return int(TreeView_GetCount(FOwner->Handle()));
}

// Index counts in pre-order over all levels, as AbsoluteIndex does. The walk starts at the first
// node each time, so loops over many nodes should use GetFirstNode and GetNext.
TTreeNode* TTreeNodes::Item(int Index) const {
  TTreeNode* n = GetFirstNode();
  for (int i = 0; n && i < Index; ++i) n = n->GetNext();
  if (!n || Index < 0) throw EListError("Tree node index out of bounds (" + std::to_string(Index) + ")");
  return n;
}

TTreeNode* TTreeNodes::GetFirstNode() const {
  if (!Ready()) return nullptr;
  HWND h = FOwner->Handle();
  return NodeOfItem(h, TreeView_GetRoot(h));
}

TTreeNode* TTreeNodes::GetNode(HTREEITEM ItemId) const {
  if (!Ready()) return nullptr;
  return NodeOfItem(FOwner->Handle(), ItemId);
}

// Makes the window item for a node and ties the two together through lParam. A null Parent means
// the top level, and taInsert without a Target falls back to the end. InternalMove uses it too, to
// give an existing node a new item, which is why text, state and overlay come from the node's
// fields.
HTREEITEM TTreeNodes::AddItem(HTREEITEM Parent, HTREEITEM Target, TTreeNode* Node, TAddMode AddMode) {
  HWND h = Handle();
  TVINSERTSTRUCTA is;
  is.hParent = Parent ? Parent : TVI_ROOT;
  is.hInsertAfter = AddMode == taAddFirst ? TVI_FIRST : AddMode == taInsert && Target ? Target : TVI_LAST;
  is.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
  is.item.pszText = Node->FText.data();
  is.item.iImage = I_IMAGECALLBACK;
  is.item.iSelectedImage = I_IMAGECALLBACK;
  is.item.lParam = reinterpret_cast<LPARAM>(Node);
  is.item.stateMask = TVIS_STATEIMAGEMASK | TVIS_OVERLAYMASK;
  is.item.state = (Node->FStateIndex > 0 ? INDEXTOSTATEIMAGEMASK(UINT(Node->FStateIndex)) : 0) |
                  (Node->FOverlayIndex >= 0 ? INDEXTOOVERLAYMASK(UINT(Node->FOverlayIndex + 1)) : 0);
  return TreeView_InsertItem(h, &is);
}

TTreeNode* TTreeNodes::InternalAddObject(TTreeNode* Node, AnsiString S, void* Ptr, TAddMode AddMode) {
  // Node: the parent for taAdd/taAddFirst, the sibling to insert after for taInsert.
  if (!FOwner) throw EInvalidOperation("Tree nodes without a tree");
  HWND h = Handle();
  TTreeNode* result = FOwner->CreateNode();
  result->FOwner = this;
  result->FText = std::move(S);
  result->FData = Ptr;
  HTREEITEM parent = nullptr, target = nullptr;
  if (AddMode == taInsert) {
    // For an insertion the parent is found from the sibling's item. A top-level sibling gives null
    // here, which AddItem turns into the root.
    target = Node ? Node->FItemId : nullptr;
    parent = Node ? TreeView_GetParent(h, Node->FItemId) : nullptr;
  } else {
    parent = Node ? Node->FItemId : nullptr;
  }
  HTREEITEM id = AddItem(parent, target, result, AddMode);
  if (!id) {
    // The node has no item yet, so its destructor has nothing to remove from the window and only
    // frees the object.
    delete result;
    throw EOutOfResources("Failed to insert tree item");
  }
  result->FItemId = id;
  TSortType st = FOwner->SortType();
  // Sorting after each insertion is left out during an update, where it would cost a sort per
  // node. EndUpdate does not catch up on it: code that adds nodes between BeginUpdate and
  // EndUpdate and wants them in order calls AlphaSort itself.
  if ((st == stText || st == stBoth) && FUpdateCount == 0) {
    if (TTreeNode* p = result->Parent())
      p->AlphaSort(false);
    else
      FOwner->AlphaSort(false);
  }
  return result;
}

// The node given here is only a guide to the level: the new node goes to the end of that node's
// siblings, not right after it. With no sibling it goes to the end of the top level.
// AddChildObject is the one that takes a parent.
TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const AnsiString& S, void* Ptr) {
  return InternalAddObject(Sibling ? Sibling->Parent() : nullptr, S, Ptr, taAdd);
}
TTreeNode* TTreeNodes::AddObjectFirst(TTreeNode* Sibling, const AnsiString& S, void* Ptr) {
  return InternalAddObject(Sibling ? Sibling->Parent() : nullptr, S, Ptr, taAddFirst);
}
TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const AnsiString& S, void* Ptr) {
  TTreeNode* n = InternalAddObject(Parent, S, Ptr, taAdd);
  return n;
}
TTreeNode* TTreeNodes::AddChildObjectFirst(TTreeNode* Parent, const AnsiString& S, void* Ptr) {
  return InternalAddObject(Parent, S, Ptr, taAddFirst);
}
// Puts the new node before Sibling. As the window inserts only after an item, the previous sibling
// serves as the anchor, and a first child is handled by adding at the front of its parent.
TTreeNode* TTreeNodes::InsertObject(TTreeNode* Sibling, const AnsiString& S, void* Ptr) {
  if (!Sibling) return InternalAddObject(nullptr, S, Ptr, taAdd);
  TTreeNode* prev = Sibling->GetPrevSibling();
  if (prev) return InternalAddObject(prev, S, Ptr, taInsert);
  return InternalAddObject(Sibling->Parent(), S, Ptr, taAddFirst);
}

void TTreeNodes::Delete(TTreeNode* Node) {
  if (Node) Node->Delete();
}

void TTreeNodes::Clear() {
  if (!FOwner || !FOwner->HandleAllocated()) return;
  // A tree whose window has no parent sends its delete notices to no one:
  // its nodes are told of and freed here instead.
  std::vector<TTreeNode*> unheard;
  // The list is made before the items go, since GetNext walks the items. It stays empty for a
  // window with a parent, whose nodes are freed by the delete notices in CNNotify.
  if (!GetParent(FOwner->Handle()))
    for (TTreeNode* n = GetFirstNode(); n; n = n->GetNext()) unheard.push_back(n);
  BeginUpdate();
  TreeView_DeleteAllItems(FOwner->Handle());
  EndUpdate();
  // Going backwards through a pre-order list reaches children before their parents.
  for (auto it = unheard.rbegin(); it != unheard.rend(); ++it) {
    TTreeNode* n = *it;
    if (!FOwner->FSilentDelete) FOwner->Delete(n);
    // Item and mark are settled before the delete, as in the notice handler: the item is already
    // gone, and a null id keeps the destructor from asking the window to remove it.
    n->FItemId = nullptr;
    n->FDeleting = true;
    delete n;
  }
}

// Calls nest: only the first one turns painting off, and only the matching last EndUpdate turns it
// on and repaints. Each call needs its EndUpdate on exception paths as well. The counter also
// holds back the sorting in InternalAddObject.
void TTreeNodes::BeginUpdate() {
  if (FUpdateCount++ == 0 && FOwner && FOwner->HandleAllocated())
    SendMessageA(FOwner->Handle(), WM_SETREDRAW, FALSE, 0);
}

void TTreeNodes::EndUpdate() {
  // An EndUpdate without a BeginUpdate is ignored, so the counter never drops below zero.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0 && FOwner && FOwner->HandleAllocated()) {
    SendMessageA(FOwner->Handle(), WM_SETREDRAW, TRUE, 0);
    FOwner->Invalidate();
  }
}

void TTreeNodes::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  // The nodes are stored as one binary block, offered for writing only when there are any. Count
  // may bring back a window that is being re-created, so nodes waiting in FSaved are counted as
  // well.
  Filer->DefineBinaryProperty(
      "Data", [this](TStream* s) { ReadData(s); }, [this](TStream* s) { WriteData(s); }, Count() > 0);
}

namespace {
// One node as stored: a 32-bit size of what follows, then the image, selected
// image, state and overlay indexes, the data value, the count of children (all
// 32-bit, little-endian) and the text as a length byte and that many bytes.
struct TStoredNode {
  std::int32_t ImageIndex = 0, SelectedIndex = 0, StateIndex = -1, OverlayIndex = -1, Data = 0, Count = 0;
  AnsiString Text;
  int Parent = -1;  // index of the parent in the list read, -1 at the top level
};
// Six 32-bit fields and the length byte make 25, the size of a node with an empty text. The size
// field itself is not part of it.
constexpr std::int32_t kStoredNodeFixed = 6 * 4 + 1;

// The bytes are written one by one, lowest first, so the stored form does not depend on the byte
// order of the machine. GetInt32 is its mirror.
void PutInt32(TStream* Stream, std::int32_t V) {
  unsigned char b[4] = {static_cast<unsigned char>(V), static_cast<unsigned char>(V >> 8),
                        static_cast<unsigned char>(V >> 16), static_cast<unsigned char>(V >> 24)};
  Stream->WriteBuffer(b, 4);
}

std::int32_t GetInt32(TStream* Stream) {
  unsigned char b[4];
  Stream->ReadBuffer(b, 4);
  return std::int32_t(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                      std::uint32_t(b[3]) << 24);
}

[[noreturn]] void BadNodeData(const AnsiString& Why) { throw EStreamError("Tree node data is not valid: " + Why); }
}  // namespace

// Writes the number of top-level nodes, then a record for each node in pre-order. Each record
// carries its own child count, and from these ReadData rebuilds the levels without any end marks.
void TTreeNodes::WriteData(TStream* Stream) {
  std::int32_t top = 0;
  for (TTreeNode* n = GetFirstNode(); n; n = n->GetNextSibling()) ++top;
  PutInt32(Stream, top);
  // depth-first, each node before its children
  for (TTreeNode* n = GetFirstNode(); n; n = n->GetNext()) {
    // the length is one byte: a longer text is cut at 255 bytes, before a
    // double-byte character rather than inside it
    AnsiString text = n->Text();
    if (text.size() > 255) {
      std::size_t cut = 0;
      while (cut < text.size()) {
        std::size_t step = IsDBCSLeadByte(static_cast<unsigned char>(text[cut])) && cut + 1 < text.size() ? 2 : 1;
        // Suppose 254 single-byte characters come before a double-byte one. The step of 2 would
        // reach 256, so the loop stops and the text is cut to 254 bytes, leaving the pair out
        // whole.
        if (cut + step > 255) break;
        cut += step;
      }
      text.resize(cut);
    }
    // A node with the text Root stores 25 + 4 = 29 here and takes 33 bytes in the stream with this
    // field.
    PutInt32(Stream, kStoredNodeFixed + std::int32_t(text.size()));
    PutInt32(Stream, n->ImageIndex());
    PutInt32(Stream, n->SelectedIndex());
    PutInt32(Stream, n->StateIndex());
    PutInt32(Stream, n->OverlayIndex());
    PutInt32(Stream, std::int32_t(reinterpret_cast<std::intptr_t>(n->Data())));
    PutInt32(Stream, n->Count());
    unsigned char len = static_cast<unsigned char>(text.size());
    Stream->WriteBuffer(&len, 1);
    if (len) Stream->WriteBuffer(text.data(), len);
  }
}

void TTreeNodes::ReadData(TStream* Stream) {
  // Everything is read and checked before the tree changes, so that damaged
  // data leaves the nodes as they were.
  auto need = [Stream](Int64 n, const char* what) {
    if (Stream->Remaining() < n) BadNodeData(what);
  };
  need(4, "no node count");
  std::int32_t top = GetInt32(Stream);
  // every node takes at least its size and fixed part
  const Int64 smallest = 4 + kStoredNodeFixed;
  // The bytes left limit how many nodes there can be. With 100 bytes left and 29 as the smallest
  // record, 100 / 29 gives 3, so a count of 4 is refused before any work is done on it.
  if (top < 0 || top > Stream->Remaining() / smallest) BadNodeData("node count out of range");
  std::vector<TStoredNode> nodes;
  // children still to read at each open level: (parent index, count left)
  std::vector<std::pair<int, std::int32_t>> open;
  if (top > 0) open.emplace_back(-1, top);
  // Take two top nodes, the first with one child. The list starts as (-1, 2); reading the first
  // node makes it (-1, 1) and adds (0, 1); the child uses that up, the level is dropped, and the
  // next record again gets parent -1.
  while (!open.empty()) {
    if (open.back().second == 0) {
      open.pop_back();
      continue;
    }
    // The count goes down before the node is read, because adding the node's own level below may
    // move the elements of this vector.
    --open.back().second;
    need(4, "a node is missing");
    std::int32_t size = GetInt32(Stream);
    // A length byte allows at most 255 bytes of text, so a valid size lies between 25 and 280.
    if (size < kStoredNodeFixed || size > kStoredNodeFixed + 255) BadNodeData("node size out of range");
    need(size, "a node is cut short");
    TStoredNode n;
    n.ImageIndex = GetInt32(Stream);
    n.SelectedIndex = GetInt32(Stream);
    n.StateIndex = GetInt32(Stream);
    n.OverlayIndex = GetInt32(Stream);
    n.Data = GetInt32(Stream);
    n.Count = GetInt32(Stream);
    unsigned char len = 0;
    Stream->ReadBuffer(&len, 1);
    // The text length is stored twice, once by itself and once within the size, and both must
    // agree: a size of 28 demands a length of 3.
    if (kStoredNodeFixed + len != size) BadNodeData("text length does not match the node size");
    n.Text.resize(len);
    if (len) Stream->ReadBuffer(n.Text.data(), len);
    if (n.Count < 0 || n.Count > Stream->Remaining() / smallest) BadNodeData("child count out of range");
    n.Parent = open.back().first;
    nodes.push_back(std::move(n));
    if (nodes.back().Count > 0) open.emplace_back(int(nodes.size()) - 1, nodes.back().Count);
  }
  if (Stream->Remaining() != 0) BadNodeData("data after the last node");

  BeginUpdate();
  try {
    // The old nodes go only now, after the whole block has passed its checks. BeginUpdate also
    // keeps a sort type from reordering nodes while they are added, so they keep the stored order.
    Clear();
    std::vector<TTreeNode*> made;
    made.reserve(nodes.size());
    for (const TStoredNode& n : nodes) {
      // A parent stands before its children in the list, so its new node is already in made when a
      // child needs it. Adding at the end of the parent keeps the siblings in order.
      TTreeNode* c = AddChildObject(n.Parent < 0 ? nullptr : made[std::size_t(n.Parent)], n.Text,
                                    reinterpret_cast<void*>(std::intptr_t(n.Data)));
      c->SetImageIndex(n.ImageIndex);
      c->SetSelectedIndex(n.SelectedIndex);
      c->SetStateIndex(n.StateIndex);
      c->SetOverlayIndex(n.OverlayIndex);
      made.push_back(c);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TTreeNodes::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TTreeNodes*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  // Copying a list to itself must stop here, since the Clear below would destroy the source.
  if (src == this) return;
  BeginUpdate();
  try {
    Clear();
    // Pre-order without recursion: the source node and its copy at each level.
    std::vector<std::pair<TTreeNode*, TTreeNode*>> path;
    TTreeNode* n = src->GetFirstNode();
    while (n || !path.empty()) {
      if (!n) {
        n = path.back().first->GetNextSibling();
        path.pop_back();
        continue;
      }
      // The data value is copied as a plain pointer, so afterwards both trees refer to the same
      // object and neither copy makes one of its own.
      TTreeNode* c = AddChildObject(path.empty() ? nullptr : path.back().second, n->Text(), n->Data());
      c->SetImageIndex(n->ImageIndex());
      c->SetSelectedIndex(n->SelectedIndex());
      c->SetStateIndex(n->StateIndex());
      c->SetOverlayIndex(n->OverlayIndex());
      TTreeNode* k = n->GetFirstChild();
      // A source node may show a button without having children yet; that flag is copied, so the
      // copy can be expanded in the same way.
      if (!k && n->HasChildren()) c->SetHasChildren(true);
      path.emplace_back(n, c);
      n = k;
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ---------------------------------------------------------------------------
// TCustomTreeView

TCustomTreeView::TCustomTreeView(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csDisplayDragImage, csReflector};
  FWidth = 121;
  FHeight = 97;
  FTabStop = true;
  FColor = clWindow;
  FParentColor = false;
  FTreeNodes = std::make_unique<TTreeNodes>(this);
  FCanvas = std::make_unique<TControlCanvas>();
  FCanvas->SetControl(this);
  FImageChangeLink = std::make_unique<TChangeLink>();
  FImageChangeLink->OnChange = TNotifyEvent(this, &TCustomTreeView::ImageListChange);
  FStateChangeLink = std::make_unique<TChangeLink>();
  FStateChangeLink->OnChange = TNotifyEvent(this, &TCustomTreeView::ImageListChange);
}

TCustomTreeView::~TCustomTreeView() {
  // The nodes are cleared while the tree is still whole, because each one reaches back to it
  // through TreeView, and OnDeletion may still be raised.
  if (HandleAllocated()) FTreeNodes->Clear();
  // The change links belong to this object while the image lists live elsewhere. Without this a
  // list would keep calling a link that no longer exists.
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
  if (FStateImages) FStateImages->UnRegisterChanges(FStateChangeLink.get());
  FSaved.clear();
}

// Turns the stored settings into window styles at creation. The setters change the same bits on a
// living window through SetStyleBit, so a new style setting has to be added in both places.
// ReadOnly, HideSelection and ToolTips are the reverse of their window bits.
void TCustomTreeView::CreateParams(TCreateParams& Params) {
  InitCommonControls();
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, WC_TREEVIEWA);
  DWORD s = 0;
  if (FShowButtons) s |= TVS_HASBUTTONS;
  if (FShowLines) s |= TVS_HASLINES;
  if (FShowRoot) s |= TVS_LINESATROOT;
  if (!FReadOnly) s |= TVS_EDITLABELS;
  if (!FHideSelection) s |= TVS_SHOWSELALWAYS;
  if (FRowSelect) s |= TVS_FULLROWSELECT;
  if (FHotTrack) s |= TVS_TRACKSELECT;
  if (!FToolTips) s |= TVS_NOTOOLTIPS;
  Params.Style |= s;
  if (FBorderStyle == bsSingle) {
    if (Ctl3D())
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      Params.Style |= WS_BORDER;
  }
}

// Hands a fresh window what the fields have kept, the indent, colours and image lists, and then
// puts back the nodes that DestroyWnd saved.
void TCustomTreeView::CreateWnd() {
  TWinControl::CreateWnd();
  HWND h = Handle();
  TreeView_SetIndent(h, FIndent);
  UpdateTextColor();
  if (FImages) TreeView_SetImageList(h, FImages->Handle(), TVSIL_NORMAL);
  if (FStateImages) TreeView_SetImageList(h, FStateImages->Handle(), TVSIL_STATE);
  if (!FSaved.empty()) {
    // The saved nodes are moved into a local list first. FSaved is then empty, so Ready does not
    // see nodes still waiting, and nothing done during the restore can change the list that
    // RestoreNodes keeps pointers into.
    std::vector<SavedNode> saved = std::move(FSaved);
    FSaved.clear();
    FRestoring = true;
    try {
      FTreeNodes->BeginUpdate();
      RestoreNodes(nullptr, saved);
      FTreeNodes->EndUpdate();
    } catch (...) {
      FRestoring = false;
      throw;
    }
    FRestoring = false;
  }
}

void TCustomTreeView::UpdateTextColor() {
  if (!HandleAllocated()) return;
  // The window text colour is the window's own default, which follows the system.
  const TColor c = Font()->Color();
  SendMessageA(Handle(), TVM_SETTEXTCOLOR, 0, c == clWindowText ? LPARAM(LONG(CLR_NONE)) : LPARAM(ColorToRGB(c)));
}

void TCustomTreeView::CMFontChangedTree(TMessage& Message) {
  // The qualified call goes straight to the base class's handling and not back through this
  // class's own message map, which would lead here again. The colour is set after it, once the
  // base class has dealt with the font.
  TWinControl::Dispatch(Message);
  UpdateTextColor();
}

// Flattens the nodes into a list in which each entry carries its level, the number of ancestors on
// the path. The states come from the window, so this has to run before the window goes.
void TCustomTreeView::SaveNodes(TTreeNode* First, std::vector<SavedNode>& Out) {
  // Pre-order, one sibling chain after another, without recursion.
  std::vector<TTreeNode*> path;  // the node being saved at each level
  TTreeNode* n = First;
  while (n || !path.empty()) {
    if (!n) {
      n = path.back()->GetNextSibling();
      path.pop_back();
      continue;
    }
    Out.push_back(SavedNode{n->Text(), n->Data(), n->ImageIndex(), n->SelectedIndex(), n->OverlayIndex(),
                            n->StateIndex(), n->HasChildren(), n->Expanded(), int(path.size())});
    path.push_back(n);
    n = n->GetFirstChild();
  }
}

void TCustomTreeView::RestoreNodes(TTreeNode* Parent, const std::vector<SavedNode>& In) {
  // A node is finished (its button and expansion) once its children are back.
  struct Open {
    TTreeNode* Node;
    const SavedNode* Saved;
    bool HasKids;
  };
  std::vector<Open> path;
  // Closes the deepest open node. The button is set by hand only for a node that had one without
  // children, and expansion is set as a plain state bit so that no events are raised.
  auto finish = [&] {
    const Open o = path.back();
    path.pop_back();
    if (o.Saved->HasChildren && !o.HasKids) o.Node->SetHasChildren(true);
    if (o.Saved->Expanded) o.Node->SetStateBit(TVIS_EXPANDED, true);
  };
  // The level tells when nodes are finished. For levels 0, 1, 1, 0 the second 1 first finishes the
  // child before it, and the last 0 finishes both the second child and its parent, leaving an
  // empty path for a new top node.
  for (const SavedNode& s : In) {
    while (int(path.size()) > s.Level) finish();
    TTreeNode* parent = path.empty() ? Parent : path.back().Node;
    if (!path.empty()) path.back().HasKids = true;
    TTreeNode* n = FTreeNodes->AddChildObject(parent, s.Text, s.Data);
    // The image indexes go into the fields directly, since the item was made with callback images
    // and asks for them when it paints. State and overlay are held by the window, so they need
    // their setters.
    n->FImageIndex = s.Image;
    n->FSelectedIndex = s.Selected;
    n->SetOverlayIndex(s.Overlay);
    n->SetStateIndex(s.State);
    path.push_back(Open{n, &s, false});
  }
  while (!path.empty()) finish();
}

// The node objects die with the window's items and CreateWnd makes new ones, so a TTreeNode
// pointer held across a re-creation of the window is no longer valid. Text, data, images, state,
// expansion and level are carried over in FSaved.
void TCustomTreeView::DestroyWnd() {
  if (HandleAllocated()) {
    FSaved.clear();
    SaveNodes(FTreeNodes->GetFirstNode(), FSaved);
    // The nodes are only being put aside, so OnDeletion must not fire: a handler that frees the
    // data of a node would destroy data that the restored node still points to.
    FSilentDelete = true;
    try {
      TreeView_DeleteAllItems(Handle());
    } catch (...) {
      FSilentDelete = false;
      throw;
    }
    FSilentDelete = false;
  }
  TWinControl::DestroyWnd();
}

void TCustomTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  // An image list that is being destroyed is let go here, which works because SetImages and
  // SetStateImages ask each list for a free notification.
  if (Operation == opRemove) {
    if (AComponent == FImages) SetImages(nullptr);
    if (AComponent == FStateImages) SetStateImages(nullptr);
  }
}

// Serves both change links and tells the two lists apart by Sender. The handle is passed to the
// window again because a changed list may have a new one.
void TCustomTreeView::ImageListChange(TObject* Sender) {
  if (!HandleAllocated()) return;
  if (Sender == FImages) TreeView_SetImageList(Handle(), FImages ? FImages->Handle() : nullptr, TVSIL_NORMAL);
  if (Sender == FStateImages)
    TreeView_SetImageList(Handle(), FStateImages ? FStateImages->Handle() : nullptr, TVSIL_STATE);
}

// The link is taken off the old list before it goes onto the new one, so that a list no longer in
// use cannot trigger updates. The window gets the new handle at once, or later in CreateWnd when
// there is no window yet.
void TCustomTreeView::SetImages(TCustomImageList* Value) {
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
  FImages = Value;
  if (FImages) {
    FImages->RegisterChanges(FImageChangeLink.get());
    FImages->FreeNotification(this);
  }
  if (HandleAllocated()) TreeView_SetImageList(Handle(), FImages ? FImages->Handle() : nullptr, TVSIL_NORMAL);
}

void TCustomTreeView::SetStateImages(TCustomImageList* Value) {
  if (FStateImages) FStateImages->UnRegisterChanges(FStateChangeLink.get());
  FStateImages = Value;
  if (FStateImages) {
    FStateImages->RegisterChanges(FStateChangeLink.get());
    FStateImages->FreeNotification(this);
  }
  if (HandleAllocated())
    TreeView_SetImageList(Handle(), FStateImages ? FStateImages->Handle() : nullptr, TVSIL_STATE);
}

int TCustomTreeView::Indent() { return HandleAllocated() ? int(TreeView_GetIndent(Handle())) : FIndent; }

void TCustomTreeView::SetIndent(int Value) {
  FIndent = Value;
  if (HandleAllocated()) TreeView_SetIndent(Handle(), Value);
}

void TCustomTreeView::SetStyleBit(DWORD Bit, bool On) {
  // Without a window there is nothing to change: the setter has already stored its field, and
  // CreateParams reads that when the window is made.
  if (!HandleAllocated()) return;
  HWND h = Handle();
  LONG_PTR s = GetWindowLongPtrA(h, GWL_STYLE);
  s = On ? (s | LONG_PTR(Bit)) : (s & ~LONG_PTR(Bit));
  SetWindowLongPtrA(h, GWL_STYLE, s);
  InvalidateRect(h, nullptr, TRUE);
}

void TCustomTreeView::SetShowButtons(bool Value) {
  FShowButtons = Value;
  SetStyleBit(TVS_HASBUTTONS, Value);
}
void TCustomTreeView::SetShowLines(bool Value) {
  FShowLines = Value;
  SetStyleBit(TVS_HASLINES, Value);
}
void TCustomTreeView::SetShowRoot(bool Value) {
  FShowRoot = Value;
  SetStyleBit(TVS_LINESATROOT, Value);
}
void TCustomTreeView::SetReadOnly(bool Value) {
  FReadOnly = Value;
  SetStyleBit(TVS_EDITLABELS, !Value);
}
void TCustomTreeView::SetHideSelection(bool Value) {
  FHideSelection = Value;
  SetStyleBit(TVS_SHOWSELALWAYS, !Value);
}
void TCustomTreeView::SetRowSelect(bool Value) {
  FRowSelect = Value;
  SetStyleBit(TVS_FULLROWSELECT, Value);
}
void TCustomTreeView::SetHotTrack(bool Value) {
  FHotTrack = Value;
  SetStyleBit(TVS_TRACKSELECT, Value);
}
void TCustomTreeView::SetToolTips(bool Value) {
  FToolTips = Value;
  SetStyleBit(TVS_NOTOOLTIPS, !Value);
}

void TCustomTreeView::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border is fixed when the window is created, so a change makes a new window. The nodes
  // survive through DestroyWnd and CreateWnd, but as new objects.
  if (HandleAllocated()) RecreateWnd();
}

void TCustomTreeView::SetSortType(TSortType Value) {
  if (FSortType == Value) return;
  FSortType = Value;
  // Switching to stNone leaves the present order as it is, because no earlier order is kept to
  // return to.
  if (Value != stNone && HandleAllocated()) AlphaSort(true);
}

// While a right click is being handled with RightClickSelect on, the clicked node is the answer
// even if the window's selection differs. At other times it is the window's current item.
TTreeNode* TCustomTreeView::Selected() {
  if (!HandleAllocated()) return nullptr;
  if (FRightClickSelect && FRClickNode) return FRClickNode;
  return FTreeNodes->GetNode(TreeView_GetSelection(Handle()));
}

void TCustomTreeView::SetSelected(TTreeNode* Value) {
  if (Value)
    Value->SetSelected(true);
  else if (HandleAllocated())
    TreeView_SelectItem(Handle(), nullptr);
}

TTreeNode* TCustomTreeView::TopItem() {
  return HandleAllocated() ? FTreeNodes->GetNode(TreeView_GetFirstVisible(Handle())) : nullptr;
}

void TCustomTreeView::SetTopItem(TTreeNode* Value) {
  if (HandleAllocated() && Value) TreeView_SelectSetFirstVisible(Handle(), Value->ItemId());
}

TTreeNode* TCustomTreeView::DropTarget() {
  if (!HandleAllocated()) return nullptr;
  TTreeNode* n = FTreeNodes->GetNode(TreeView_GetDropHilight(Handle()));
  // The window's highlighted item comes first. The node last given to SetDropTarget stands in when
  // the window shows no highlight.
  return n ? n : FLastDropTarget;
}

void TCustomTreeView::SetDropTarget(TTreeNode* Value) {
  if (!HandleAllocated()) return;
  FLastDropTarget = Value;
  TreeView_SelectDropTarget(Handle(), Value ? Value->ItemId() : nullptr);
}

// Counts as a hit on the icon, state icon or label. A click on the button, and without RowSelect
// also one on the indent or right of the text, gives null even though the window could name an
// item there. RowSelect widens the hit to the indent and the space on the right.
TTreeNode* TCustomTreeView::GetNodeAt(int X, int Y) {
  THitTests ht = GetHitTestInfoAt(X, Y);
  bool on = ht.Contains(htOnItem) || ht.Contains(htOnIcon) || ht.Contains(htOnLabel) || ht.Contains(htOnStateIcon) ||
            (FRowSelect && (ht.Contains(htOnRight) || ht.Contains(htOnIndent)));
  if (!on || !HandleAllocated()) return nullptr;
  TVHITTESTINFO hti;
  hti.pt = {X, Y};
  return FTreeNodes->GetNode(TreeView_HitTest(Handle(), &hti));
}

THitTests TCustomTreeView::GetHitTestInfoAt(int X, int Y) {
  THitTests r;
  if (!HandleAllocated()) return r;
  TVHITTESTINFO hti;
  hti.pt = {X, Y};
  TreeView_HitTest(Handle(), &hti);
  UINT f = hti.flags;
  if (f & TVHT_ABOVE) r << htAbove;
  if (f & TVHT_BELOW) r << htBelow;
  if (f & TVHT_NOWHERE) r << htNowhere;
  if (f & TVHT_ONITEM) r << htOnItem;
  if (f & TVHT_ONITEMBUTTON) r << htOnButton;
  if (f & TVHT_ONITEMICON) r << htOnIcon;
  if (f & TVHT_ONITEMINDENT) r << htOnIndent;
  if (f & TVHT_ONITEMLABEL) r << htOnLabel;
  if (f & TVHT_ONITEMRIGHT) r << htOnRight;
  if (f & TVHT_ONITEMSTATEICON) r << htOnStateIcon;
  if (f & TVHT_TOLEFT) r << htToLeft;
  if (f & TVHT_TORIGHT) r << htToRight;
  return r;
}

bool TCustomTreeView::IsEditing() { return HandleAllocated() && TreeView_GetEditControl(Handle()) != nullptr; }

void TCustomTreeView::FullExpand() {
  for (TTreeNode* n = FTreeNodes->GetFirstNode(); n; n = n->GetNextSibling()) n->Expand(true);
}

void TCustomTreeView::FullCollapse() {
  for (TTreeNode* n = FTreeNodes->GetFirstNode(); n; n = n->GetNextSibling()) n->Collapse(true);
}

bool TCustomTreeView::AlphaSort(bool ARecurse) { return CustomSort(nullptr, 0, ARecurse); }

bool TCustomTreeView::CustomSort(PFNTVCOMPARE_NODES SortProc, LPARAM Data, bool ARecurse) {
  if (!HandleAllocated()) return false;
  return SortTreeChildren(Handle(), TVI_ROOT, this, SortProc, Data, ARecurse);
}

// Needs a node being dragged: FDragNode is set by the drag notice and cleared at the next press.
// The picture is made by the window from the node's item, and the image list object is created
// once and given a new handle each time.
TDragImageList* TCustomTreeView::GetDragImages() {
  if (!FDragNode || !HandleAllocated()) return nullptr;
  HIMAGELIST il = TreeView_CreateDragImage(Handle(), FDragNode->ItemId());
  if (!il) return nullptr;
  if (!FDragImage) FDragImage = std::make_unique<TDragImageList>(nullptr);
  FDragImage->SetHandle(il);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(il, &cx, &cy);
  FDragImage->SetDragImage(0, 2, cy / 2);
  return FDragImage.get();
}

bool TCustomTreeView::CanChange(TTreeNode* Node) {
  bool r = true;
  if (OnChanging) OnChanging(this, Node, r);
  return r;
}
bool TCustomTreeView::CanCollapse(TTreeNode* Node) {
  bool r = true;
  if (OnCollapsing) OnCollapsing(this, Node, r);
  return r;
}
bool TCustomTreeView::CanEdit(TTreeNode* Node) {
  // A read-only tree refuses before the event is raised, so a handler cannot allow an edit there.
  bool r = !FReadOnly;
  if (r && OnEditing) OnEditing(this, Node, r);
  return r;
}
bool TCustomTreeView::CanExpand(TTreeNode* Node) {
  bool r = true;
  if (OnExpanding) OnExpanding(this, Node, r);
  return r;
}
void TCustomTreeView::Change(TTreeNode* Node) {
  if (OnChange) OnChange(this, Node);
}
void TCustomTreeView::Collapse(TTreeNode* Node) {
  if (OnCollapsed) OnCollapsed(this, Node);
}
void TCustomTreeView::Expand(TTreeNode* Node) {
  if (OnExpanded) OnExpanded(this, Node);
}
TTreeNode* TCustomTreeView::CreateNode() { return new TTreeNode(FTreeNodes.get()); }
void TCustomTreeView::Delete(TTreeNode* Node) {
  if (OnDeletion) OnDeletion(this, Node);
}
void TCustomTreeView::GetImageIndex(TTreeNode* Node) {
  if (OnGetImageIndex) OnGetImageIndex(this, Node);
}
void TCustomTreeView::GetSelectedIndex(TTreeNode* Node) {
  if (OnGetSelectedIndex) OnGetSelectedIndex(this, Node);
}

void TCustomTreeView::Edit(const TVITEMA& Item) {
  // The window reports a cancelled edit with a null text, and the node stays as it is.
  if (!Item.pszText) return;
  TTreeNode* node = GetNodeFromItem(Item);
  if (!node) return;
  AnsiString s = Item.pszText;
  // The handler gets the text by reference and may change it before it is stored. CNNotify leaves
  // its result at 0, so the window does not take the typed text itself; SetText writes the final
  // one and may sort the siblings again.
  if (OnEdited) OnEdited(this, node, s);
  node->SetText(s);
}

// A notice that carries lParam gives the node directly. Otherwise the item is looked up in the
// window, which works only while the item exists.
TTreeNode* TCustomTreeView::GetNodeFromItem(const TVITEMA& Item) const {
  if (Item.mask & TVIF_PARAM) return reinterpret_cast<TTreeNode*>(Item.lParam);
  return FTreeNodes->GetNode(Item.hItem);
}

// The plain events serve only the stage before painting, while the advanced ones serve both
// stages. NM_CUSTOMDRAW uses the answer to ask the window for just those later notices that some
// handler wants.
bool TCustomTreeView::IsCustomDrawn(TCustomDrawTarget Target, TCustomDrawStage Stage) {
  if (Target == dtControl)
    return (Stage == cdPrePaint && OnCustomDraw.Assigned()) || OnAdvancedCustomDraw.Assigned();
  return (Stage == cdPrePaint && OnCustomDrawItem.Assigned()) || OnAdvancedCustomDrawItem.Assigned();
}

// A false result means the handler has done the drawing and the window should not. The plain event
// comes first, and once it says false the advanced one is no longer asked.
bool TCustomTreeView::CustomDraw(const TRect& ARect, TCustomDrawStage Stage) {
  bool r = true;
  if (Stage == cdPrePaint && OnCustomDraw) OnCustomDraw(this, ARect, r);
  if (r && OnAdvancedCustomDraw) OnAdvancedCustomDraw(this, ARect, Stage, r);
  return r;
}

bool TCustomTreeView::CustomDrawItem(TTreeNode* Node, TCustomDrawState State, TCustomDrawStage Stage,
                                     bool& PaintImages) {
  bool r = true;
  PaintImages = true;
  if (Stage == cdPrePaint && OnCustomDrawItem) OnCustomDrawItem(this, Node, State, r);
  if (r && OnAdvancedCustomDrawItem) OnAdvancedCustomDrawItem(this, Node, State, Stage, PaintImages, r);
  return r;
}

void TCustomTreeView::WndProc(TMessage& Message) {
  // With automatic dragging a press still goes to the window, which selects
  // and detects the drag itself; the drag starts when it reports one.
  if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && DragMode() == dmAutomatic &&
      DragKind() == dkDrag && !Dragging()) {
    // The press goes directly to Dispatch and not through the base WndProc, as the usual automatic
    // drag would begin there at once. A press meant for a windowless child control is not passed
    // on from here.
    if (!IsControlMouseMsg(static_cast<TWMMouse&>(Message))) {
      FControlState << csLButtonDown;
      Dispatch(Message);
    }
    return;
  }
  TWinControl::WndProc(Message);
  // The node knows its new item as soon as the window made it, so that
  // descendants watching insertions after this see a complete node.
  if (Message.Msg == TVM_INSERTITEMA && Message.Result && Message.LParam) {
    auto* is = reinterpret_cast<const TVINSERTSTRUCTA*>(Message.LParam);
    if (is->item.mask & TVIF_PARAM) {
      if (auto* n = reinterpret_cast<TTreeNode*>(is->item.lParam))
        n->FItemId = reinterpret_cast<HTREEITEM>(Message.Result);
    }
  }
}

void TCustomTreeView::CNNotify(TWMNotify& Message) {
  NMHDR* hdr = Message.NMHdr();
  Message.Result = 0;
  switch (hdr->code) {
    case TVN_BEGINDRAGA:
    case TVN_BEGINRDRAGA: {
      auto* nm = reinterpret_cast<NMTREEVIEWA*>(hdr);
      // WMLButtonDown clears this at the start of a press and reads it at the end, which tells it
      // whether the window saw a drag or a simple click in between.
      FDragged = true;
      FDragNode = GetNodeFromItem(nm->itemNew);
      // A drag detected during the press starts once the press is handled;
      // one detected later (the mouse moved after the press) starts now.
      if (hdr->code == TVN_BEGINDRAGA && DragMode() == dmAutomatic && FDragNode && !FInPress) {
        FDragNode->SetSelected(true);
        BeginDrag(true);
      }
      break;
    }
    case TVN_DELETEITEMA: {
      auto* nm = reinterpret_cast<NMTREEVIEWA*>(hdr);
      TTreeNode* node = GetNodeFromItem(nm->itemOld);
      if (!node) break;
      // OnDeletion is raised while the node still has its item, so a handler can read its text,
      // parent and data. It is skipped when DestroyWnd only puts the nodes aside.
      if (!FSilentDelete) Delete(node);
      node->FItemId = nullptr;
      // A node that is already marked is being destroyed by its own destructor, which caused this
      // notice, and must not be deleted again. Any other node, such as one below a deleted item,
      // is freed here.
      if (!node->FDeleting) {
        node->FDeleting = true;
        delete node;
      }
      break;
    }
    case TVN_GETDISPINFOA: {
      auto* di = reinterpret_cast<NMTVDISPINFOA*>(hdr);
      TTreeNode* node = GetNodeFromItem(di->item);
      if (!node) break;
      if (di->item.mask & (TVIF_IMAGE | TVIF_SELECTEDIMAGE)) {
        if (di->item.mask & TVIF_IMAGE) {
          // The event comes before the reading, so a handler can set the node's ImageIndex at the
          // last moment and have it painted in the same pass. The selected image below works
          // alike.
          GetImageIndex(node);
          di->item.iImage = node->ImageIndex();
        }
        if (di->item.mask & TVIF_SELECTEDIMAGE) {
          GetSelectedIndex(node);
          di->item.iSelectedImage = node->SelectedIndex();
        }
      }
      break;
    }
    case TVN_ITEMEXPANDINGA: {
      if (FManualNotify) break;
      auto* nm = reinterpret_cast<NMTREEVIEWA*>(hdr);
      TTreeNode* node = GetNodeFromItem(nm->itemNew);
      if (!node) break;
      bool allow = nm->action == TVE_EXPAND ? CanExpand(node) : CanCollapse(node);
      // A result of 1 tells the window to refuse the action. The same holds for the selection and
      // label edit notices below.
      Message.Result = allow ? 0 : 1;
      break;
    }
    case TVN_ITEMEXPANDEDA: {
      if (FManualNotify) break;
      auto* nm = reinterpret_cast<NMTREEVIEWA*>(hdr);
      TTreeNode* node = GetNodeFromItem(nm->itemNew);
      if (!node) break;
      if (nm->action == TVE_EXPAND)
        Expand(node);
      else
        Collapse(node);
      break;
    }
    case TVN_SELCHANGINGA: {
      auto* nm = reinterpret_cast<NMTREEVIEWA*>(hdr);
      Message.Result = CanChange(GetNodeFromItem(nm->itemNew)) ? 0 : 1;
      break;
    }
    case TVN_SELCHANGEDA: {
      auto* nm = reinterpret_cast<NMTREEVIEWA*>(hdr);
      // Cleared before the event, so that an OnChange handler asking Selected gets the new
      // selection and not a node clicked earlier.
      FRClickNode = nullptr;
      Change(GetNodeFromItem(nm->itemNew));
      break;
    }
    case TVN_BEGINLABELEDITA: {
      auto* di = reinterpret_cast<NMTVDISPINFOA*>(hdr);
      TTreeNode* node = GetNodeFromItem(di->item);
      Message.Result = node && CanEdit(node) ? 0 : 1;
      break;
    }
    case TVN_ENDLABELEDITA: {
      auto* di = reinterpret_cast<NMTVDISPINFOA*>(hdr);
      Edit(di->item);
      break;
    }
    case NM_RCLICK: {
      if (!FRightClickSelect) break;
      POINT p;
      GetCursorPos(&p);
      TPoint c = ScreenToClient(TPoint(p.x, p.y));
      // The node under the mouse becomes the selected one, so that the menu's
      // commands act on it. Selected() answers it until the selection moves,
      // even where a change handler refused the selection.
      TTreeNode* node = GetNodeAt(c.x, c.y);
      if (node) node->SetSelected(true);
      // Set only after SetSelected, because a selection change raises TVN_SELCHANGED, and the
      // handler for that clears this field.
      FRClickNode = node;
      // The window keeps the right button's release to itself: report it, so
      // that a mouse-up handler can act on the clicked node before the menu.
      MouseUp(mbRight, GetShiftState(), c.x, c.y);
      // The mouse-up handler above may have destroyed the window, so it is checked again. The menu
      // message takes screen coordinates, which is why p is used here and the client point c
      // above.
      if (HandleAllocated()) Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Handle()), MAKELPARAM(p.x, p.y));
      FRClickNode = nullptr;
      Message.Result = 1;
      break;
    }
    case NM_CUSTOMDRAW: {
      auto* cd = reinterpret_cast<NMTVCUSTOMDRAW*>(hdr);
      bool anyControl = IsCustomDrawn(dtControl, cdPrePaint) || IsCustomDrawn(dtControl, cdPostPaint);
      bool anyItem = IsCustomDrawn(dtItem, cdPrePaint) || IsCustomDrawn(dtItem, cdPostPaint);
      // With no drawing handler assigned the result stays 0, and the window paints by itself with
      // no further notices for each item.
      if (!anyControl && !anyItem) break;
      // The device context belongs to the window and is valid only during this notice. The canvas
      // borrows it and lets go on both ways out.
      FCanvas->SetHandle(cd->nmcd.hdc);
      try {
        TRect rc(cd->nmcd.rc.left, cd->nmcd.rc.top, cd->nmcd.rc.right, cd->nmcd.rc.bottom);
        LRESULT r = CDRF_DODEFAULT;
        switch (cd->nmcd.dwDrawStage) {
          case CDDS_PREPAINT:
            if (IsCustomDrawn(dtControl, cdPrePaint) && !CustomDraw(rc, cdPrePaint)) r = CDRF_SKIPDEFAULT;
            // The window sends item notices only if asked for them at this stage, so without this
            // flag the item cases below would never run. The post-paint flags work in the same
            // way.
            if (anyItem) r |= CDRF_NOTIFYITEMDRAW;
            if (IsCustomDrawn(dtControl, cdPostPaint)) r |= CDRF_NOTIFYPOSTPAINT;
            break;
          case CDDS_ITEMPREPAINT: {
            auto* node = reinterpret_cast<TTreeNode*>(cd->nmcd.lItemlParam);
            if (!node) break;
            TCustomDrawState st;
            UINT s = cd->nmcd.uItemState;
            if (s & CDIS_SELECTED) st << cdsSelected;
            if (s & CDIS_GRAYED) st << cdsGrayed;
            if (s & CDIS_DISABLED) st << cdsDisabled;
            if (s & CDIS_CHECKED) st << cdsChecked;
            if (s & CDIS_FOCUS) st << cdsFocused;
            if (s & CDIS_HOT) st << cdsHot;
            // The canvas starts with the font and colours the window was about to use. A handler
            // changes just what it wants, and the result is copied back into the notice
            // afterwards.
            FCanvas->Font()->Assign(Font());
            FCanvas->Font()->SetColor(TColor(cd->clrText));
            FCanvas->Brush()->SetColor(TColor(cd->clrTextBk));
            bool paintImages = true;
            if (!CustomDrawItem(node, st, cdPrePaint, paintImages)) {
              r = CDRF_SKIPDEFAULT;
            } else {
              cd->clrText = ColorToRGB(FCanvas->Font()->Color());
              cd->clrTextBk = ColorToRGB(FCanvas->Brush()->Color());
              SelectObject(cd->nmcd.hdc, FCanvas->Font()->Handle());
              // Tells the window that the font selected in the context may have changed, so that
              // it measures and draws with that one.
              r = CDRF_NEWFONT;
            }
            if (IsCustomDrawn(dtItem, cdPostPaint)) r |= CDRF_NOTIFYPOSTPAINT;
            break;
          }
          case CDDS_ITEMPOSTPAINT: {
            auto* node = reinterpret_cast<TTreeNode*>(cd->nmcd.lItemlParam);
            bool paintImages = true;
            if (node) CustomDrawItem(node, TCustomDrawState(), cdPostPaint, paintImages);
            break;
          }
          case CDDS_POSTPAINT:
            CustomDraw(rc, cdPostPaint);
            break;
          default:
            break;
        }
        Message.Result = r;
      } catch (...) {
        FCanvas->SetHandle(nullptr);
        throw;
      }
      FCanvas->SetHandle(nullptr);
      break;
    }
    default:
      break;
  }
}

// Passes the press to the window, which follows the mouse itself and reports a drag while the call
// is still running. FInPress makes CNNotify hold such a drag back, and it starts here once the
// press is over.
void TCustomTreeView::WMLButtonDown(TWMMouse& Message) {
  FDragged = false;
  FDragNode = nullptr;
  FInPress = true;
  try {
    TWinControl::Dispatch(Message);
  } catch (...) {
    FInPress = false;
    throw;
  }
  FInPress = false;
  if (FDragged && FDragNode && DragMode() == dmAutomatic && DragKind() == dkDrag && !Dragging()) {
    FDragNode->SetSelected(true);
    BeginDrag(true);
    return;
  }
  // The window follows the press itself and may have taken the release from
  // the queue: the control still reports the release.
  if (!FDragged && HandleAllocated() && !(GetKeyState(VK_LBUTTON) & 0x8000)) {
    POINT p;
    GetCursorPos(&p);
    ::ScreenToClient(Handle(), &p);
    Perform(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  }
}

void TCustomTreeView::WMContextMenu(TMessage& Message) { TWinControl::Dispatch(Message); }

// ---------------------------------------------------------------------------
// TTabSheet

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls};
  // A page starts hidden, and SetActivePage shows it when its turn comes, so that at most one page
  // of a control is meant to be seen.
  FVisible = false;
  FAlign = alClient;
  FColor = clBtnFace;
  FParentColor = true;
}

TTabSheet::~TTabSheet() {
  // Takes the page off its control's list, which also moves the active page on. When the control
  // died first it has set this pointer to null, and nothing is done.
  if (FPageControl) FPageControl->RemovePage(this);
}

void TTabSheet::SetParent(TWinControl* AParent) {
  TWinControl::SetParent(AParent);
  auto* pc = dynamic_cast<TPageControl*>(AParent);
  if (pc != FPageControl) {
    if (FPageControl) FPageControl->RemovePage(this);
    // The new owner must be stored before InsertPage, which may make this the active page, and
    // SetActivePage ignores a page whose FPageControl is another control. The old control is told
    // first, while the pointer still names it.
    FPageControl = pc;
    if (pc) pc->InsertPage(this);
  }
}

void TTabSheet::SetPageControl(TPageControl* Value) {
  if (Value != FPageControl || Parent() != Value) SetParent(Value);
}

void TTabSheet::SetTabVisible(bool Value) {
  if (FTabVisible == Value) return;
  FTabVisible = Value;
  if (FPageControl) FPageControl->PagesChanged();
}

// The place among all pages, hidden tabs included, while TabIndex counts only the tabs that show.
// With three pages and the middle tab hidden, the third has PageIndex 2 and TabIndex 1.
int TTabSheet::PageIndex() const {
  if (!FPageControl) return -1;
  auto& p = FPageControl->FPages;
  auto it = std::find(p.begin(), p.end(), this);
  return it == p.end() ? -1 : int(it - p.begin());
}

void TTabSheet::SetPageIndex(int Value) {
  if (FPageControl) FPageControl->MovePage(this, Value);
}

int TTabSheet::TabIndex() const {
  if (!FPageControl || !FTabVisible) return -1;
  auto tabs = FPageControl->VisibleTabs();
  auto it = std::find(tabs.begin(), tabs.end(), this);
  return it == tabs.end() ? -1 : int(it - tabs.begin());
}

void TTabSheet::SetImageIndex(int Value) {
  FImageIndex = Value;
  if (FPageControl) FPageControl->Invalidate();
}

void TTabSheet::SetTextValue(const AnsiString& Value) {
  TWinControl::SetTextValue(Value);
  if (FPageControl) FPageControl->Invalidate();
}

// ---------------------------------------------------------------------------
// TPageControl

TPageControl::TPageControl(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csDoubleClicks, csOpaque};
  FWidth = 289;
  FHeight = 193;
  FTabStop = true;
  FColor = clBtnFace;
}

TPageControl::~TPageControl() {
  // The pages may outlive this control. With the pointer cleared, a page destroyed later does not
  // call RemovePage on a control that is gone.
  for (TTabSheet* p : FPages) p->FPageControl = nullptr;
  FPages.clear();
  FActivePage = nullptr;
}

TTabSheet* TPageControl::Pages(int Index) const {
  if (Index < 0 || Index >= PageCount()) throw EListError("Page index out of bounds (" + IntToStr(Index) + ")");
  return FPages[std::size_t(Index)];
}

std::vector<TTabSheet*> TPageControl::VisibleTabs() const {
  std::vector<TTabSheet*> r;
  for (TTabSheet* p : FPages)
    if (p->FTabVisible) r.push_back(p);
  return r;
}

void TPageControl::InsertPage(TTabSheet* Page) {
  if (std::find(FPages.begin(), FPages.end(), Page) != FPages.end()) return;
  FPages.push_back(Page);
  Page->SetVisible(false);
  // The first page with a visible tab becomes active by itself. Later ones stay hidden until they
  // are chosen.
  if (!FActivePage && Page->FTabVisible)
    SetActivePage(Page);
  else
    PagesChanged();
}

void TPageControl::RemovePage(TTabSheet* Page) {
  auto it = std::find(FPages.begin(), FPages.end(), Page);
  if (it == FPages.end()) return;
  // The successor is looked up before the page leaves the list, as the search starts from its
  // position. The search wraps around and gives the page itself when no other tab is visible; that
  // counts as none.
  TTabSheet* next = FActivePage == Page ? FindNextPage(Page, true, true) : FActivePage;
  if (next == Page) next = nullptr;
  FPages.erase(it);
  if (FActivePage == Page) {
    // Set to null first, so that SetActivePage does not treat the removed page as the old one: it
    // may be in the middle of its destructor and should get no OnHide.
    FActivePage = nullptr;
    SetActivePage(next);
  }
  PagesChanged();
}

void TPageControl::MovePage(TTabSheet* Page, int NewIndex) {
  auto it = std::find(FPages.begin(), FPages.end(), Page);
  if (it == FPages.end()) return;
  FPages.erase(it);
  // The index refers to the list without the page. Moving A to 2 in A B C D leaves B C D, then
  // gives B C A D, with A at index 2 as asked. Values too low or too high go to the nearest end.
  NewIndex = std::clamp(NewIndex, 0, int(FPages.size()));
  FPages.insert(FPages.begin() + NewIndex, Page);
  PagesChanged();
}

// To be called after a change to the pages or to the visibility of a tab. An active page whose tab
// was hidden gives way to the next visible one, or to none.
void TPageControl::PagesChanged() {
  if (FActivePage && !FActivePage->FTabVisible) {
    FActivePage->SetVisible(false);
    TTabSheet* next = FindNextPage(FActivePage, true, true);
    FActivePage = nullptr;
    if (next && next->FTabVisible) SetActivePage(next);
  }
  Realign();
  Invalidate();
}

// Switches pages without asking: OnChanging and OnChange belong to ChangeActivePage, which serves
// mouse and keyboard. The new page is shown before the old one is hidden, so OnShow comes before
// OnHide, and ActivePage already names the new page in both.
void TPageControl::SetActivePage(TTabSheet* Value) {
  if (Value && Value->FPageControl != this) return;
  if (Value == FActivePage) return;
  TTabSheet* old = FActivePage;
  FActivePage = Value;
  if (Value) {
    Value->SetVisible(true);
    Value->BringToFront();
    if (Value->OnShow) Value->OnShow(Value);
  }
  if (old) {
    old->SetVisible(false);
    if (old->OnHide) old->OnHide(old);
  }
  Realign();
  Invalidate();
}

void TPageControl::SetActivePageIndex(int Value) {
  if (Value < 0 || Value >= PageCount())
    SetActivePage(nullptr);
  else
    SetActivePage(FPages[std::size_t(Value)]);
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) {
  int n = PageCount();
  if (n == 0) return nullptr;
  auto it = std::find(FPages.begin(), FPages.end(), CurPage);
  // An unknown or null page starts the search so that the first step lands on an end of the list:
  // going forward from n - 1 wraps to 0, going back from 0 wraps to n - 1.
  int start = it == FPages.end() ? (GoForward ? n - 1 : 0) : int(it - FPages.begin());
  int i = start;
  // n steps go once round the list and end at the starting page itself, so a lone page is its own
  // successor. Null comes back only if no page qualifies.
  for (int k = 0; k < n; ++k) {
    i = GoForward ? (i + 1) % n : (i + n - 1) % n;
    TTabSheet* p = FPages[std::size_t(i)];
    if (!CheckTabVisible || p->FTabVisible) return p;
  }
  return nullptr;
}

void TPageControl::ChangeActivePage(TTabSheet* Page) {
  if (!Page || Page == FActivePage) return;
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return;
  SetActivePage(Page);
  if (OnChange) OnChange(this);
}

void TPageControl::SelectNextPage(bool GoForward) {
  ChangeActivePage(FindNextPage(FActivePage, GoForward, true));
}

int TPageControl::TabHeight() {
  if (FTabHeight > 0) return FTabHeight;
  // The screen's context is enough to measure the font, so the height is known even before the
  // control has a window.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return tm.tmHeight + 6;
}

void TPageControl::SetTabHeight(int Value) {
  FTabHeight = std::max(0, Value);
  Realign();
  Invalidate();
}

// The tabs have no stored positions: each is as wide as its caption plus 12, starting at x = 2.
// With captions 30 and 40 wide, tab 0 spans 2 to 44 and tab 1 spans 44 to 96. TabIndex counts
// visible tabs only, and one out of range gives an empty rectangle.
TRect TPageControl::TabRect(int TabIndex) {
  auto tabs = VisibleTabs();
  if (TabIndex < 0 || TabIndex >= int(tabs.size())) return TRect();
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  int x = 2;
  TRect r;
  for (int i = 0; i <= TabIndex; ++i) {
    AnsiString s = tabs[std::size_t(i)]->Caption();
    SIZE sz{};
    GetTextExtentPoint32A(dc, s.c_str(), int(s.size()), &sz);
    int w = int(sz.cx) + 12;
    r = TRect(x, 2, x + w, TabHeight());
    x += w;
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return r;
}

int TPageControl::IndexOfTabAt(int X, int Y) {
  int n = int(VisibleTabs().size());
  for (int i = 0; i < n; ++i) {
    TRect r = TabRect(i);
    // The right edge belongs to the next tab, so touching tabs never both match. The test starts
    // at Y 0 and not at the tab's top of 2, so the strip above a tab works as well.
    if (X >= r.left && X < r.right && Y >= 0 && Y < r.bottom) return i;
  }
  return -1;
}

void TPageControl::AdjustClientRect(TRect& Rect) {
  // with every tab hidden there is no row of tabs: the pages fill the frame
  Rect.top += VisibleTabs().empty() ? 4 : TabHeight() + 2;
  Rect.left += 4;
  Rect.right -= 4;
  Rect.bottom -= 4;
  // In a control smaller than its frame the margins would cross. The rectangle then shrinks to
  // nothing and does not turn inside out.
  if (Rect.right < Rect.left) Rect.right = Rect.left;
  if (Rect.bottom < Rect.top) Rect.bottom = Rect.top;
}

void TPageControl::Paint() {
  HDC dc = Canvas()->Handle();
  TRect c = ClientRect();
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  RECT all{c.left, c.top, c.right, c.bottom};
  FillRect(dc, &all, face);
  auto tabs = VisibleTabs();
  const int th = tabs.empty() ? 0 : TabHeight();
  // The page frame begins right below the row of tabs. It is drawn first, so that the active tab
  // can cover part of it.
  RECT body{0, th, c.right, c.bottom};
  DrawEdge(dc, &body, EDGE_RAISED, BF_RECT);
  HGDIOBJ oldFont = SelectObject(dc, Font()->Handle());
  SetBkMode(dc, TRANSPARENT);
  HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
  for (int i = 0; i < int(tabs.size()); ++i) {
    TRect r = TabRect(i);
    bool active = tabs[std::size_t(i)] == FActivePage;
    RECT t{r.left, r.top, r.right, r.bottom + 1};
    if (active) {
      t.left -= 2;
      t.right += 2;
      t.top -= 2;
      // The active tab is drawn larger and reaches two rows into the frame. Its fill wipes out the
      // raised edge there, so tab and page look like one surface.
      t.bottom += 1;
    }
    FillRect(dc, &t, face);
    HGDIOBJ op = SelectObject(dc, light);
    MoveToEx(dc, t.left, t.bottom - 1, nullptr);
    LineTo(dc, t.left, t.top + 2);
    LineTo(dc, t.left + 2, t.top);
    LineTo(dc, t.right - 2, t.top);
    SelectObject(dc, shadow);
    MoveToEx(dc, t.right - 2, t.top + 1, nullptr);
    LineTo(dc, t.right - 2, t.bottom - (active ? 0 : 1));
    SelectObject(dc, dark);
    MoveToEx(dc, t.right - 1, t.top + 2, nullptr);
    LineTo(dc, t.right - 1, t.bottom - (active ? 0 : 1));
    SelectObject(dc, op);
    AnsiString s = tabs[std::size_t(i)]->Caption();
    SetTextColor(dc, GetSysColor(Enabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    RECT tr{t.left, t.top, t.right, t.bottom - (active ? 1 : 0)};
    DrawTextA(dc, s.c_str(), int(s.size()), &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (active && Focused()) {
      RECT fr{tr.left + 3, tr.top + 3, tr.right - 3, tr.bottom - 2};
      DrawFocusRect(dc, &fr);
    }
  }
  SelectObject(dc, oldFont);
  // Pens may be deleted only when no context holds them. The loop puts the old pen back after each
  // tab, so they are free by now.
  DeleteObject(light);
  DeleteObject(shadow);
  DeleteObject(dark);
}

void TPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  int i = IndexOfTabAt(X, Y);
  if (i < 0) return;
  if (CanFocus()) SetFocus();
  // Goes through ChangeActivePage, so the user's click can be refused by OnChanging. The number
  // counts visible tabs, hence the lookup in VisibleTabs and not in FPages.
  ChangeActivePage(VisibleTabs()[std::size_t(i)]);
}

void TPageControl::WndProc(TMessage& Message) {
  TCustomControl::WndProc(Message);
  // The active tab carries the focus mark only while the control has the
  // focus: the row of tabs is drawn again when the focus comes or goes.
  if ((Message.Msg == WM_SETFOCUS || Message.Msg == WM_KILLFOCUS) && HandleAllocated()) {
    const int th = VisibleTabs().empty() ? 0 : TabHeight();
    if (th) {
      RECT row{0, 0, ClientWidth(), th};
      InvalidateRect(Handle(), &row, FALSE);
    }
  }
}

void TPageControl::CMDialogKey(TMessage& Message) {
  // Ctrl+Tab and Ctrl+Shift+Tab turn the pages of the control holding the focus.
  if (Message.WParam == VK_TAB && (GetKeyState(VK_CONTROL) & 0x8000)) {
    HWND f = GetFocus();
    // The keys count only when the focus is on this control or somewhere inside it; otherwise the
    // message takes its normal way through the base class.
    if (HandleAllocated() && (f == Handle() || IsChild(Handle(), f))) {
      SelectNextPage(!(GetKeyState(VK_SHIFT) & 0x8000));
      Message.Result = 1;
      return;
    }
  }
  TCustomControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------
// TUpDown

TUpDown::TUpDown(TComponent* AOwner) : TCustomControl(AOwner) {
  FWidth = 17;
  FHeight = 25;
  FColor = clBtnFace;
  FControlStyle << csCaptureMouse;
}

TUpDown::~TUpDown() { FAssociate = nullptr; }

void TUpDown::SetMin(int Value) {
  FMin = Value;
  // Setting the position again pulls it into the new range and rewrites the associate's text.
  // Position 50 becomes 20 when Max drops to 20 and Min is 0.
  SetPosition(FPosition);
}

void TUpDown::SetMax(int Value) {
  FMax = Value;
  SetPosition(FPosition);
}

void TUpDown::SetPosition(int Value) {
  // Min may lie above Max, which reverses the buttons, so the limits are put in order before
  // clamping.
  int lo = std::min(FMin, FMax), hi = std::max(FMin, FMax);
  Value = std::clamp(Value, lo, hi);
  FPosition = Value;
  UpdateAssociate();
}

void TUpDown::SetThousands(bool Value) {
  FThousands = Value;
  UpdateAssociate();
}

void TUpDown::SetOrientation(TUDOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  int w = FWidth;
  // Width and height change places, so a 17 by 25 control becomes 25 by 17 at the same corner.
  SetBounds(FLeft, FTop, FHeight, w);
  Invalidate();
}

void TUpDown::SetAlignButton(TUDAlignButton Value) {
  FAlignButton = Value;
  PlaceNextToAssociate();
}

void TUpDown::SetAssociate(TWinControl* Value) {
  if (Value == this) return;
  if (FAssociate) FAssociate->RemoveFreeNotification(this);
  FAssociate = Value;
  if (FAssociate) {
    // The associate may be destroyed first. This asks to be told, and Notification then clears the
    // pointer.
    FAssociate->FreeNotification(this);
    PlaceNextToAssociate();
    UpdateAssociate();
  }
}

void TUpDown::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FAssociate) FAssociate = nullptr;
}

void TUpDown::PlaceNextToAssociate() {
  // Left and Top count from the parent's corner, so the two positions can be compared only under
  // the same parent.
  if (!FAssociate || FAssociate->Parent() != Parent()) return;
  int x = FAlignButton == udRight ? FAssociate->Left() + FAssociate->Width() : FAssociate->Left() - FWidth;
  SetBounds(x, FAssociate->Top(), FWidth, FAssociate->Height());
}

void TUpDown::UpdateAssociate() {
  if (!FAssociate) return;
  // The digits are grouped without the sign, which goes on last. For 1234567 commas go in at 4 and
  // then at 1, giving 1,234,567. For 123456 the next place would be 0, where the loop stops, so no
  // comma stands in front.
  AnsiString s = IntToStr(std::abs(FPosition));
  if (FThousands)
    for (int i = int(s.size()) - 3; i > 0; i -= 3) s.insert(std::size_t(i), ",");
  if (FPosition < 0) s = "-" + s;
  FAssociate->SetText(s);
}

// One press of a button. OnChanging can refuse it, and OnClick comes last, when the position and
// the associate's text are already new. SetPosition raises neither event.
void TUpDown::Step(TUDBtnType Button) {
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return;
  int lo = std::min(FMin, FMax), hi = std::max(FMin, FMax);
  // With Min above Max the buttons run the other way.
  int dir = (Button == btNext ? 1 : -1) * (FMin <= FMax ? 1 : -1);
  // Added up in 64 bits, so a position near the end of the int range cannot overflow before it is
  // limited.
  long long v = (long long)FPosition + (long long)dir * FIncrement;
  // Wrapping goes to the far end itself and drops the remainder: in 0 to 100 with Increment 5, a
  // step up from 98 gives 103 and then 0, not 2.
  if (v > hi) v = FWrap ? lo : hi;
  if (v < lo) v = FWrap ? hi : lo;
  FPosition = int(v);
  UpdateAssociate();
  if (OnClick) OnClick(this, Button);
}

void TUpDown::Paint() {
  HDC dc = Canvas()->Handle();
  TRect c = ClientRect();
  // FPressed is 0 for a and 1 for b, and -1 when neither is held. MouseDown splits the area at the
  // same middle, so the two must change together.
  RECT a, b;  // a: up (or right), b: down (or left)
  if (FOrientation == udVertical) {
    int mid = c.bottom / 2;
    a = {0, 0, c.right, mid};
    b = {0, mid, c.right, c.bottom};
    DrawFrameControl(dc, &a, DFC_SCROLL, DFCS_SCROLLUP | (FPressed == 0 ? DFCS_PUSHED : 0) |
                                              (Enabled() ? 0 : DFCS_INACTIVE));
    DrawFrameControl(dc, &b, DFC_SCROLL, DFCS_SCROLLDOWN | (FPressed == 1 ? DFCS_PUSHED : 0) |
                                              (Enabled() ? 0 : DFCS_INACTIVE));
  } else {
    int mid = c.right / 2;
    b = {0, 0, mid, c.bottom};
    a = {mid, 0, c.right, c.bottom};
    DrawFrameControl(dc, &b, DFC_SCROLL, DFCS_SCROLLLEFT | (FPressed == 1 ? DFCS_PUSHED : 0) |
                                              (Enabled() ? 0 : DFCS_INACTIVE));
    DrawFrameControl(dc, &a, DFC_SCROLL, DFCS_SCROLLRIGHT | (FPressed == 0 ? DFCS_PUSHED : 0) |
                                              (Enabled() ? 0 : DFCS_INACTIVE));
  }
}

void TUpDown::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  TRect c = ClientRect();
  bool first = FOrientation == udVertical ? Y < c.bottom / 2 : X >= c.right / 2;
  FPressed = first ? 0 : 1;
  Invalidate();
  // The button is marked as pressed before the step, so a handler that runs during the step finds
  // the pressed state already set. It stays until MouseUp; holding the button makes no further
  // steps here.
  Step(first ? btNext : btPrev);
}

void TUpDown::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (FPressed != -1) {
    FPressed = -1;
    Invalidate();
  }
}

// ---------------------------------------------------------------------------

void InitComCtrlsProps() {
  // The flag is set before the work starts, so later calls return at once and nothing is
  // registered twice.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses({TCustomTreeView::StaticClass(), TTreeView::StaticClass(), TPageControl::StaticClass(),
                   TTabSheet::StaticClass(), TUpDown::StaticClass(), TCustomListView::StaticClass(),
                   TListView::StaticClass()});
  // What every common control shows in a description: place, look, focus and
  // the mouse, key and drag events.
  static const char* const kCommon =
      "Align Anchors Color Constraints Cursor DragCursor DragKind DragMode Enabled Font ParentColor ParentFont "
      "ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible OnClick OnContextPopup OnDblClick OnDragDrop "
      "OnDragOver OnEndDrag OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp "
      "OnStartDrag";
  // The properties sit on the custom base classes, so that classes derived from them can share
  // them. Setters are used rather than fields wherever a change has to reach the window.
  RegisterProps<TCustomListView>([](TPropBuilder<TCustomListView>& p) {
    PublishControlProps(p, kCommon, {.ParentColor = false, .TabStop = true});
    p.Prop("ViewStyle", &TCustomListView::ViewStyle, &TCustomListView::SetViewStyle).Default(vsIcon);
    p.Prop("LargeImages", &TCustomListView::LargeImages, &TCustomListView::SetLargeImages);
    p.Prop("SmallImages", &TCustomListView::SmallImages, &TCustomListView::SetSmallImages);
    p.Prop("HideSelection", &TCustomListView::HideSelection, &TCustomListView::SetHideSelection).Default(true);
    p.Field("OnSelectItem", &TCustomListView::OnSelectItem);
    p.Field("OnDeletion", &TCustomListView::OnDeletion);
  });
  RegisterProps<TCustomTreeView>([](TPropBuilder<TCustomTreeView>& p) {
    PublishControlProps(p, kCommon, {.ParentColor = false, .TabStop = true});
    p.Prop("ShowButtons", &TCustomTreeView::ShowButtons, &TCustomTreeView::SetShowButtons).Default(true);
    p.Prop("ShowLines", &TCustomTreeView::ShowLines, &TCustomTreeView::SetShowLines).Default(true);
    p.Prop("ShowRoot", &TCustomTreeView::ShowRoot, &TCustomTreeView::SetShowRoot).Default(true);
    p.Prop("ReadOnly", &TCustomTreeView::ReadOnly, &TCustomTreeView::SetReadOnly).Default(false);
    p.Prop("HideSelection", &TCustomTreeView::HideSelection, &TCustomTreeView::SetHideSelection).Default(true);
    p.Prop("RowSelect", &TCustomTreeView::RowSelect, &TCustomTreeView::SetRowSelect).Default(false);
    p.Prop("HotTrack", &TCustomTreeView::HotTrack, &TCustomTreeView::SetHotTrack).Default(false);
    p.Prop("ToolTips", &TCustomTreeView::ToolTips, &TCustomTreeView::SetToolTips).Default(true);
    p.Prop("AutoExpand", &TCustomTreeView::AutoExpand, &TCustomTreeView::SetAutoExpand).Default(false);
    p.Prop("RightClickSelect", &TCustomTreeView::RightClickSelect, &TCustomTreeView::SetRightClickSelect)
        .Default(false);
    p.Prop("SortType", &TCustomTreeView::SortType, &TCustomTreeView::SetSortType).Default(stNone);
    p.Prop("ChangeDelay", &TCustomTreeView::ChangeDelay, &TCustomTreeView::SetChangeDelay).Default(0);
    p.Prop("Images", &TCustomTreeView::Images, &TCustomTreeView::SetImages);
    p.Prop("StateImages", &TCustomTreeView::StateImages, &TCustomTreeView::SetStateImages);
    p.Field("OnChange", &TCustomTreeView::OnChange);
    p.Field("OnChanging", &TCustomTreeView::OnChanging);
    p.Field("OnExpanding", &TCustomTreeView::OnExpanding);
    p.Field("OnExpanded", &TCustomTreeView::OnExpanded);
    p.Field("OnCollapsing", &TCustomTreeView::OnCollapsing);
    p.Field("OnCollapsed", &TCustomTreeView::OnCollapsed);
    p.Field("OnEditing", &TCustomTreeView::OnEditing);
    p.Field("OnEdited", &TCustomTreeView::OnEdited);
    p.Field("OnDeletion", &TCustomTreeView::OnDeletion);
    p.Field("OnGetImageIndex", &TCustomTreeView::OnGetImageIndex);
    p.Field("OnGetSelectedIndex", &TCustomTreeView::OnGetSelectedIndex);
    p.Field("OnCompare", &TCustomTreeView::OnCompare);
    p.Field("OnCustomDraw", &TCustomTreeView::OnCustomDraw);
    p.Field("OnCustomDrawItem", &TCustomTreeView::OnCustomDrawItem);
  });
  // only the plain tree view stores its nodes: a tree filled from elsewhere
  // (a data-aware one) does not
  RegisterProps<TTreeView>([](TPropBuilder<TTreeView>& p) {
    p.Prop("Items", &TCustomTreeView::Items, &TCustomTreeView::SetItems);
  });
  RegisterProps<TTabSheet>([](TPropBuilder<TTabSheet>& p) {
    PublishControlProps(p, "BorderWidth Caption Font ParentFont ParentShowHint PopupMenu ShowHint "
                           "OnContextPopup OnDragDrop OnDragOver OnEndDrag OnEnter OnExit OnResize OnStartDrag");
    // Setting this goes through SetParent, which also puts the page on the control's list.
    p.Prop("PageControl", &TTabSheet::PageControl, &TTabSheet::SetPageControl);
    p.Prop("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible).Default(true);
    p.Prop("ImageIndex", &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex).Default(0);
    p.Field("OnShow", &TTabSheet::OnShow);
    p.Field("OnHide", &TTabSheet::OnHide);
  });
  RegisterProps<TPageControl>([](TPropBuilder<TPageControl>& p) {
    PublishControlProps(p, "Align Anchors Constraints DragCursor DragKind DragMode Enabled Font ParentFont "
                           "ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible OnContextPopup OnDragDrop "
                           "OnDragOver OnEndDrag OnEnter OnExit OnMouseDown OnMouseMove OnMouseUp OnStartDrag",
                        {.TabStop = true});
    // Assigning this property switches the page directly and raises neither OnChanging nor
    // OnChange. A page of another control is ignored.
    p.Prop("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage);
    // With no height set the getter returns one worked out from the font, so there is no single
    // number to name as the default.
    p.Prop("TabHeight", &TPageControl::TabHeight, &TPageControl::SetTabHeight).NoDefault();
    p.Field("OnChange", &TPageControl::OnChange);
    p.Field("OnChanging", &TPageControl::OnChanging);
  });
  RegisterProps<TUpDown>([](TPropBuilder<TUpDown>& p) {
    PublishControlProps(p, "Anchors Constraints Enabled ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible "
                           "OnContextPopup OnEnter OnExit OnMouseDown OnMouseMove OnMouseUp");
    p.Prop("Associate", &TUpDown::Associate, &TUpDown::SetAssociate);
    p.Prop("Min", &TUpDown::Min, &TUpDown::SetMin).Default(0);
    p.Prop("Max", &TUpDown::Max, &TUpDown::SetMax).Default(100);
    // The setter limits the value to the Min and Max in force at that moment and writes it into
    // the associate.
    p.Prop("Position", &TUpDown::Position, &TUpDown::SetPosition).Default(0);
    p.Prop("Increment", &TUpDown::Increment, &TUpDown::SetIncrement).Default(1);
    p.Prop("Wrap", &TUpDown::Wrap, &TUpDown::SetWrap).Default(false);
    p.Prop("Thousands", &TUpDown::Thousands, &TUpDown::SetThousands).Default(true);
    p.Prop("ArrowKeys", &TUpDown::ArrowKeys, &TUpDown::SetArrowKeys).Default(true);
    p.Prop("Orientation", &TUpDown::Orientation, &TUpDown::SetOrientation).Default(udVertical);
    p.Prop("AlignButton", &TUpDown::AlignButton, &TUpDown::SetAlignButton).Default(udRight);
    p.Field("OnClick", &TUpDown::OnClick);
    p.Field("OnChanging", &TUpDown::OnChanging);
  });
}
