// The inspector control: node tree, layout, bands, divider, scrolling and the
// hosting of the live editor with the keyboard.
#include "inspector/kxinspector.h"

#include <algorithm>

#include "platform/controls/forms.h"
#include "platform/gdi/gdi.h"
#include "platform/rtl/registry.h"
#include "platform/win/winuser.h"

namespace kxinspector_cpp {
// Width in pixels of the strip at the right edge of each band; GetColumnWidth takes it off the
// band, so a 150 pixel band leaves a 147 pixel column.
constexpr int cBandSeparatorWidth = 3;
}  // namespace kxinspector_cpp
using namespace kxinspector_cpp;

// ---------------------------------------------------------------------------
// TkxInspectorNode

TkxInspectorNode::~TkxInspectorNode() {
  // The flag makes NodeChanged ignore this node while its children go. Each child detaches itself
  // in its own destructor, so index 0 is the next one until the list is empty.
  FDestroying = true;
  while (Count() > 0) delete (*FChildren)[0];
  // The neighbours and both flags are read while the node is still linked, as Detach takes away
  // the position they are worked out from. The children are gone by now, so GetNext gives the
  // following sibling or that of the nearest ancestor that has one.
  TkxInspectorNode* prev = GetPriorSiblingOrParent();
  TkxInspectorNode* next = GetNext();
  const bool wasLast = IsLast();
  const bool wasVisible = IsVisible();
  Detach();
  FChildren.reset();
  // The owner is told last, when the tree no longer holds the node, and uses the neighbours to
  // replace its own pointers to it.
  if (FOwner) FOwner->NodeDeleted(this, prev, wasVisible, wasLast, next);
}

// The list that holds this node: the parent's children or, for a root, the owner's roots. A linked
// child implies that its parent's list exists, so the pointer is followed unchecked.
std::vector<TkxInspectorNode*>& TkxInspectorNode::OwnerList() const {
  return FParent ? *FParent->FChildren : FOwner->FRoots;
}

// Unlinks the node but leaves FParent as it was; MoveTo resets it itself.
void TkxInspectorNode::Detach() {
  if (FParent) {
    std::vector<TkxInspectorNode*>& list = *FParent->FChildren;
    std::erase(list, this);
    // A parent that loses its last child drops the list and collapses, so FExpanded does not stay
    // set on a node without children. A child added later starts out hidden.
    if (list.empty()) {
      FParent->FChildren.reset();
      FParent->FExpanded = false;
    }
  } else if (FOwner) {
    std::erase(FOwner->FRoots, this);
  }
}

TkxInspectorNode* TkxInspectorNode::Items(int Index) const {
  return Index >= 0 && Index < Count() ? (*FChildren)[std::size_t(Index)] : nullptr;
}

// Position among the siblings, found by a linear search; -1 when the node is not in its list.
int TkxInspectorNode::Index() const {
  const auto& l = OwnerList();
  auto it = std::find(l.begin(), l.end(), this);
  return it == l.end() ? -1 : int(it - l.begin());
}

int TkxInspectorNode::IndexOf(TkxInspectorNode* Child) const {
  if (!FChildren) return -1;
  auto it = std::find(FChildren->begin(), FChildren->end(), Child);
  return it == FChildren->end() ? -1 : int(it - FChildren->begin());
}

int TkxInspectorNode::Level() const {
  int n = 0;
  for (TkxInspectorNode* p = FParent; p; p = p->FParent) ++n;
  return n;
}

bool TkxInspectorNode::IsLast() const { return Index() + 1 == int(OwnerList().size()); }

// Visible here means that no ancestor is collapsed. A row scrolled out of the window still counts,
// and the node's own FExpanded plays no part.
bool TkxInspectorNode::IsVisible() const {
  for (TkxInspectorNode* p = FParent; p; p = p->FParent)
    if (!p->FExpanded) return false;
  return true;
}

bool TkxInspectorNode::HasAsParent(TkxInspectorNode* Node) const {
  for (TkxInspectorNode* p = FParent; p; p = p->FParent)
    if (p == Node) return true;
  return false;
}

int TkxInspectorNode::AbsoluteIndex() const { return FOwner->GetAbsoluteIndex(this); }

bool TkxInspectorNode::Focused() const { return FOwner && FOwner->FocusedNode() == this; }

void TkxInspectorNode::SetFocused(bool Value) {
  if (Value == Focused()) return;
  FOwner->SetFocusedNode(Value ? this : nullptr);
}

// Needs children, so a leaf cannot be marked expanded. The layout is refreshed first; then, if the
// focused node has just been hidden under this one, the focus moves up to this node.
void TkxInspectorNode::SetExpanded(bool Value) {
  if (!HasChildren() || Value == FExpanded) return;
  FExpanded = Value;
  FOwner->NodeChanged(this, true);
  if (!Value && FOwner->FocusedNode() && FOwner->FocusedNode()->HasAsParent(this)) SetFocused(true);
}

void TkxInspectorNode::Expand(bool Recurse) {
  if (!HasChildren()) return;
  // The lock merges the layout work of the whole recursion into the one LayoutChanged that the
  // outermost EndUpdate lets through. The catch block is needed to give the lock back when a step
  // throws.
  FOwner->BeginUpdate();
  try {
    SetExpanded(true);
    if (Recurse)
      for (int i = 0; i < Count(); ++i) Items(i)->Expand(true);
  } catch (...) {
    FOwner->EndUpdate();
    throw;
  }
  FOwner->EndUpdate();
}

void TkxInspectorNode::Collapse(bool Recurse) {
  if (!HasChildren()) return;
  FOwner->BeginUpdate();
  try {
    // This node collapses before its descendants, so a focused descendant hands the focus straight
    // to it; the deeper nodes then find nothing focused below them.
    SetExpanded(false);
    if (Recurse)
      for (int i = 0; i < Count(); ++i) Items(i)->Collapse(true);
  } catch (...) {
    FOwner->EndUpdate();
    throw;
  }
  FOwner->EndUpdate();
}

TkxInspectorNode* TkxInspectorNode::GetNext() const { return FOwner->GetNextVisible(this); }

// The row shown just above: the deepest last row of the previous sibling's open subtree, or the
// parent for a first child. The first root gives null.
TkxInspectorNode* TkxInspectorNode::GetPrev() const {
  const int i = Index();
  if (i < 1) return FParent;
  TkxInspectorNode* n = OwnerList()[std::size_t(i - 1)];
  return n->GetLastVisible();
}

// Unlike GetPrev this does not go down into the previous sibling's subtree.
TkxInspectorNode* TkxInspectorNode::GetPriorSiblingOrParent() const {
  const int i = Index();
  if (i < 1) return FParent;
  return OwnerList()[std::size_t(i - 1)];
}

// Follows the last child through expanded nodes. For a collapsed node or a leaf the result is the
// node itself.
TkxInspectorNode* TkxInspectorNode::GetLastVisible() {
  TkxInspectorNode* n = this;
  while (n->HasChildren() && n->FExpanded) n = n->Items(n->Count() - 1);
  return n;
}

void TkxInspectorNode::MakeVisible() { FOwner->MakeNodeVisible(this); }

void TkxInspectorNode::MoveTo(TkxInspectorNode* Destination, TkxInspectorAttachMode Mode) {
  // Moving a node below one of its own descendants would cut the branch off into a cycle, so that
  // is refused. Moving onto itself is allowed for iamAdd alone, which puts the node at the end of
  // its list.
  if (!Destination || Destination->HasAsParent(this)) return;
  if (Destination == this && Mode != iamAdd) return;
  // The destination's parent is taken before detaching: a node moved onto
  // itself (iamAdd) goes back into the list it came from.
  TkxInspectorNode* const destParent = Destination->FParent;
  FOwner->BeginUpdate();
  try {
    Detach();
    FParent = nullptr;
    if (destParent && Mode != iamAddChild) {
      TkxInspectorNode* p = destParent;
      // Detach may have just dropped this list, when the moved node was the parent's one child and
      // is the destination itself.
      if (!p->FChildren) p->FChildren = std::make_unique<std::vector<TkxInspectorNode*>>();
      if (Mode == iamAdd)
        p->FChildren->push_back(this);
      else
        p->FChildren->insert(p->FChildren->begin() + std::max(0, Destination->Index()), this);
      FParent = p;
    } else if (Mode == iamAddChild) {
      if (!Destination->FChildren) Destination->FChildren = std::make_unique<std::vector<TkxInspectorNode*>>();
      Destination->FChildren->push_back(this);
      FParent = Destination;
    } else if (Mode == iamAdd) {
      FOwner->FRoots.push_back(this);
    } else {
      FOwner->FRoots.insert(FOwner->FRoots.begin() + std::max(0, Destination->Index()), this);
    }
    // The focus is stored directly and not through SetFocusedNode, so this move does not itself
    // hide the editor or raise OnChangeNode.
    FOwner->FFocusedNode = this;
    FOwner->MakeNodeVisible(this);
  } catch (...) {
    FOwner->EndUpdate();
    throw;
  }
  FOwner->EndUpdate();
}

void TkxInspectorNode::DeleteChildren() {
  while (Count() > 0) delete Items(0);
}

// ---------------------------------------------------------------------------
// TkxInspectorEditStyle

TkxEditBorderStyle TkxInspectorEditStyle::GetDefaultBorderStyle() const {
  // The categorized style gets a flat border; other styles, or an editor without an inspector, get
  // none.
  return FInspector && FInspector->PaintStyle() == ipsCategorized ? xbsFlat : xbsNone;
}

TkxEditButtonViewStyle TkxInspectorEditStyle::GetDefaultButtonStyle() const {
  return FInspector && (FInspector->PaintStyle() == ipsCategorized || FInspector->Flat()) ? btsFlat : bts3D;
}

// ---------------------------------------------------------------------------
// TCustomkxInspector: construction

TCustomkxInspector::TCustomkxInspector(TComponent* AOwner) : TCustomkxContainer(AOwner) {
  // csOpaque promises that painting covers the whole client area, which WMEraseBkgnd relies on
  // when it skips the erase.
  FControlStyle << csCaptureMouse << csOpaque << csDoubleClicks << csDisplayDragImage;
  FParentColor = false;
  FColor = clBtnFace;
  FTabStop = true;
  FWidth = 150;
  FHeight = 250;
  FDividerPos = 75;
  // The remembered divider and the remembered column width form the ratio that WMSize scales by,
  // so the two are kept in step.
  FRememberedDivider = 75;
  FOptions = TkxInspectorOptions{ioAutoWidth, ioBandSizing, ioColumnSizing, ioDynamicColumnSizing, ioEditing};
  FImageChangeLink = new TChangeLink();
  FImageChangeLink->OnChange = TNotifyEvent(this, &TCustomkxInspector::ImagesChanged);
  FCell = new TkxInspectorCellViewData();
}

void TCustomkxInspector::BeforeDestruction() {
  // Set before the base class begins to take the component apart, so that changes arriving during
  // destruction are ignored by NodeChanged and NodeDeleted.
  FDestroying = true;
  TCustomkxContainer::BeforeDestruction();
}

TCustomkxInspector::~TCustomkxInspector() {
  FDestroying = true;
  // With FDestroying set, this deletes the nodes without layout or editor work; NodeDeleted then
  // does no more than clear pointers.
  ClearNodes();
  KillHintTimers();
  delete FDragImages;
  FDragImages = nullptr;
  // The image list may outlive this control, so the link is taken off it before the link is
  // deleted.
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink);
  delete FImageChangeLink;
  delete FCell;
}

void TCustomkxInspector::CreateParams(TCreateParams& Params) {
  TCustomkxContainer::CreateParams(Params);
  // WS_CLIPCHILDREN keeps the control's painting out of the live editor, which is a child window.
  Params.Style |= WS_CLIPCHILDREN | WS_TABSTOP;
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  // A flat border adds no style here: WMNCCalcSize reserves its pixel and WMNCPaint draws it. With
  // Ctl3D the sunken client edge replaces the plain border, so the two are not drawn together.
  if (FBorderStyle == bsSingle && !FFlat) {
    if (Ctl3D()) {
      Params.Style &= ~DWORD(WS_BORDER);
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    } else {
      Params.Style |= WS_BORDER;
    }
  }
  Params.Style |= WS_VSCROLL;
}

void TCustomkxInspector::Loaded() {
  TCustomkxContainer::Loaded();
  LayoutChanged();
}

void TCustomkxInspector::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomkxContainer::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) SetImages(nullptr);
  // Editor and edited node are cleared together, since PostValue tests the node alone before it
  // uses the editor.
  if (AComponent == FEditor) {
    FEditor = nullptr;
    FEditedNode = nullptr;
  }
  if (AComponent == FClickEditor) FClickEditor = nullptr;
}

// ---------------------------------------------------------------------------
// Tree operations

TkxInspectorNode* TCustomkxInspector::Add() {
  // The node must be in the list before NodeAdded runs, because that looks up its previous
  // sibling.
  TkxInspectorNode* n = CreateNode();
  FRoots.push_back(n);
  NodeAdded(n);
  return n;
}

TkxInspectorNode* TCustomkxInspector::CreateNode() {
  // The base class has no node type to build, so Add works just for a descendant that overrides
  // this.
  throw Exception("The inspector cannot hold nodes of its own");
}

TkxInspectorNode* TCustomkxInspector::Items(int Index) const {
  return Index >= 0 && Index < Count() ? FRoots[std::size_t(Index)] : nullptr;
}

int TCustomkxInspector::FocusedNumber() const { return FFocusedNode ? GetAbsoluteIndex(FFocusedNode) : -1; }

int TCustomkxInspector::TopIndex() const { return FTopNode ? GetAbsoluteIndex(FTopNode) : -1; }

TkxInspectorNode* TCustomkxInspector::LastNode() const {
  return FRoots.empty() ? nullptr : FRoots.back()->GetLastVisible();
}

// Counts the rows reachable through expanded nodes, walking the whole tree; hidden nodes are left
// out.
int TCustomkxInspector::GetAbsoluteCount() const {
  int n = 0;
  for (const TkxInspectorNode* r = FirstNode(); r; r = GetNextVisible(r)) ++n;
  return n;
}

// Row number among the nodes with no collapsed ancestor, counted from 0 at the first root. Null,
// hidden or unknown nodes give -1, which callers such as UpdateScrollBars turn into 0.
int TCustomkxInspector::GetAbsoluteIndex(const TkxInspectorNode* Node) const {
  if (!Node || FRoots.empty() || !IsNodeVisible(Node)) return -1;
  int i = 0;
  for (const TkxInspectorNode* n = FirstNode(); n; n = GetNextVisible(n), ++i)
    if (n == Node) return i;
  return -1;
}

// The reverse of GetAbsoluteIndex. A negative index or one past the last row gives null.
TkxInspectorNode* TCustomkxInspector::GetNodeByAbsoluteIndex(int Index) const {
  if (Index < 0) return nullptr;
  TkxInspectorNode* n = FirstNode();
  for (; n && Index > 0; --Index) n = GetNextVisible(n);
  return n;
}

TkxInspectorNode* TCustomkxInspector::GetNextVisible(const TkxInspectorNode* Node) const {
  if (!Node) return nullptr;
  // An open node is followed by its first child. Otherwise the loop climbs until a level has a
  // next sibling; running out of levels means that this was the last row.
  if (Node->FExpanded && Node->HasChildren()) return Node->Items(0);
  for (const TkxInspectorNode* n = Node; n; n = n->FParent) {
    const auto& l = n->OwnerList();
    const int i = n->Index();
    if (i >= 0 && i + 1 < int(l.size())) return l[std::size_t(i + 1)];
  }
  return nullptr;
}

bool TCustomkxInspector::IsNodeVisible(const TkxInspectorNode* Node) const { return Node && Node->IsVisible(); }

TkxInspectorNode* TCustomkxInspector::GetRootNode(TkxInspectorNode* Node) const {
  while (Node && Node->FParent) Node = Node->FParent;
  return Node;
}

void TCustomkxInspector::MakeNodeVisible(TkxInspectorNode* Node) {
  if (!Node) return;
  bool expanded = false;
  if (!Node->IsVisible()) {
    // Opening the ancestors happens under the lock, so that the new top row is chosen before the
    // one relayout in the closing EndUpdate.
    BeginUpdate();
    expanded = true;
    try {
      for (TkxInspectorNode* p = Node->FParent; p; p = p->FParent)
        if (!p->FExpanded) p->SetExpanded(true);
    } catch (...) {
      EndUpdate();
      throw;
    }
  }
  // Both indexes are taken after the ancestors were opened, as the rows that appear shift the
  // numbers.
  const int a = TopIndex(), b = GetAbsoluteIndex(Node);
  if (b < a || b > a + FRowsPerPage - 1 || expanded) {
    // With bands the view scrolls by the least number of whole bands. With two full bands shown
    // from band 0, a node in band 4 gives first band 4 - 2 + 1 = 3, so it lands in the last full
    // one.
    if (FOptions.Contains(ioAutoBandCount)) {
      const int c = BandOfNode(Node);
      if (c < FFirstVisibleBand)
        SetFirstBand(c);
      else if (c > FFirstVisibleBand + FFullVisibleBandCount - 1)
        SetFirstBand(c - FFullVisibleBandCount + 1);
    } else if (b < a) {
      SetTopIndex(b);
    } else if (b > a + FRowsPerPage - 1) {
      // Puts the node on the last full row: with 10 rows a page and node 14, the top becomes 14 -
      // 10 + 1 = 5 and rows 5 to 14 are shown.
      SetTopIndex(b - FRowsPerPage + 1);
    }
  }
  if (expanded) EndUpdate();
}

void TCustomkxInspector::FullCollapse() {
  if (FRoots.empty()) return;
  BeginUpdate();
  try {
    for (std::size_t i = 0; i < FRoots.size(); ++i) FRoots[i]->Collapse(true);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCustomkxInspector::ClearNodes() {
  const bool d = FDestroying;
  if (!d) BeginUpdate();
  while (!FRoots.empty()) delete FRoots[0];
  if (!d) EndUpdate();
}

// Leaves one level of the lock. LayoutChanged returns at once while outer levels remain, so nested
// updates end in a single relayout.
void TCustomkxInspector::EndUpdate() {
  if (FLockUpdate > 0) --FLockUpdate;
  LayoutChanged();
}

void TCustomkxInspector::SetFocusedNode(TkxInspectorNode* Node) {
  // Under the lock the node is merely stored: the editor is left alone, no row is repainted and
  // OnChangeNode is not raised.
  if (FLockUpdate > 0) {
    FFocusedNode = Node;
    return;
  }
  TkxInspectorNode* old = FFocusedNode;
  if (Node) MakeNodeVisible(Node);
  if (Node != FFocusedNode) {
    FFocusedNode = Node;
    InvalidateRow(old, false);
    InvalidateRow(Node, false);
  }
  if (old != FFocusedNode) {
    // The new focus is already stored, while FEditedNode still names the old row, so HideEditor
    // posts the typed value to the row it belongs to. If the editor refuses its text here, the
    // edit ends, since its row is no longer the focused one.
    HideEditor();
    UpdateFocusedItem();
    DoChangeNode(old, FFocusedNode);
  }
}

void TCustomkxInspector::DoChangeNode(TkxInspectorNode* OldNode, TkxInspectorNode* Node) {
  if (OnChangeNode) OnChangeNode(this, OldNode, Node);
}

void TCustomkxInspector::SetFocusedNumber(int Index) {
  if (FRoots.empty()) return;
  if (Index == FocusedNumber()) return;
  // Out-of-range numbers are clamped, which lets the page keys pass 2 - 10 = -8 and reach row 0.
  // Click follows even when the clamped row is the one already focused.
  Index = std::clamp(Index, 0, GetAbsoluteCount() - 1);
  if (Index != FocusedNumber()) SetFocusedNode(GetNodeByAbsoluteIndex(Index));
  Click();
}

void TCustomkxInspector::NodeAdded(TkxInspectorNode* Node) {
  // The pending edit is posted before the rows move under the editor.
  HideEditor();
  if (!FTopNode) FTopNode = Node;
  if (!FFocusedNode) FFocusedNode = FTopNode;
  // Refreshing starts at the previous sibling or the parent, because the new node can change how
  // that row is drawn. If the parent is collapsed, the parent's own row is still refreshed,
  // whereas the hidden new node would be ignored.
  TkxInspectorNode* n = Node->GetPriorSiblingOrParent();
  NodeChanged(n ? n : Node, true);
}

// A node goes from its destructor, where nothing may be thrown: a value the
// hidden editor could not post is said as the message loop says it.
void TCustomkxInspector::HideEditorOfDeletedNode() {
  try {
    // HideEditor may throw from ValidateEdit or PostValue; an exception leaving a destructor would
    // end the program.
    HideEditor();
  } catch (...) {
    if (Application) Application->HandleException(this);
  }
}

// Runs from the node's destructor after it was unlinked. Node is compared with the stored pointers
// but not read, and each pointer to it is replaced or cleared before any other work.
void TCustomkxInspector::NodeDeleted(TkxInspectorNode* Node, TkxInspectorNode* Prev, bool WasVisible, bool WasLast,
                                     TkxInspectorNode* Next) {
  // The last root has gone, so no stored node can still be valid. They are cleared before the
  // editor is hidden, which leaves HideEditor no node to post to.
  if (FRoots.empty()) {
    FTopNode = FFocusedNode = FEditedNode = FSizingNode = FHotNode = nullptr;
    FPressedNode = FDragNode = FClickNode = nullptr;
    ResetHintTarget();
    if (FLockUpdate == 0 && !FDestroying) {
      HideEditorOfDeletedNode();
      UpdateScrollBars();
      Invalidate();
    }
    return;
  }
  // The top row and the focus pass to the previous sibling or parent, or to the next row when
  // there is neither.
  if (FTopNode == Node) FTopNode = Prev ? Prev : Next;
  if (FFocusedNode == Node) FFocusedNode = Prev ? Prev : Next;
  // Clearing the edited node first makes HideEditor below drop the text instead of posting it to
  // the dying node. An edit on another node is still posted.
  if (FEditedNode == Node) FEditedNode = nullptr;
  if (FSizingNode == Node) FSizingNode = nullptr;
  if (FHotNode == Node) FHotNode = nullptr;
  if (FPressedNode == Node) FPressedNode = nullptr;
  if (FDragNode == Node) FDragNode = nullptr;
  if (FClickNode == Node) FClickNode = nullptr;
  if (FHintNode == Node) ResetHintTarget();
  if (FDestroying) return;
  HideEditorOfDeletedNode();
  if (WasVisible) {
    // Starting at the top node makes the repaint cover the whole list.
    TkxInspectorNode* x = FTopNode ? FTopNode : FFocusedNode ? FFocusedNode : Prev ? Prev : Next;
    if (x) NodeChanged(x, true);
  }
}

void TCustomkxInspector::NodeChanged(TkxInspectorNode* Node, bool Full) {
  // Nothing is lost by ignoring a change under the lock, since EndUpdate recomputes the whole
  // layout.
  if (!Node || Node->Destroying() || FLockUpdate > 0 || FDestroying || !Node->IsVisible()) return;
  if (Full) {
    // UpdateScrollBars comes first, as it refreshes FRowsPerPage, from which KeepBottomFilled
    // picks its starting row.
    UpdateScrollBars();
    KeepBottomFilled();
  }
  InvalidateRow(Node, Full);
}

// ---------------------------------------------------------------------------
// Properties

void TCustomkxInspector::SetBandWidth(int Value) {
  Value = std::max(Value, FMinBandWidth);
  if (Value == FBandWidth) return;
  FBandWidth = Value;
  LayoutChanged();
  // In band mode the column width follows the band width, so a size message is sent to make WMSize
  // rescale the divider and place the editor again.
  if (HandleAllocated()) Perform(WM_SIZE, 0, MAKELPARAM(ClientWidth(), ClientHeight()));
}

void TCustomkxInspector::SetBorderStyle(TBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  RecreateWnd();
}

void TCustomkxInspector::SetComplexRowSeparator(const AnsiString& Value) {
  if (Value == FComplexRowSeparator) return;
  FComplexRowSeparator = Value;
  LayoutChanged();
}

int TCustomkxInspector::ClampDivider(int Value, int ColumnWidth) {
  if (ColumnWidth > 0) {
    // The lower limit is applied last and wins when both cannot hold. With a minimum of 20 and a
    // column of 30, a value of 50 becomes 10 and then 20. An unknown width of 0 leaves the value
    // as it is.
    Value = std::min(Value, ColumnWidth - FMinColumnWidth);
    Value = std::max(Value, FMinColumnWidth);
  }
  return Value;
}

void TCustomkxInspector::SetDividerPos(int Value) {
  if (HandleAllocated()) Value = ClampDivider(Value, GetColumnWidth());
  if (Value != FDividerPos) {
    FDividerPos = Value;
    Invalidate();
  }
  // Changes made outside WMSize set a new reference pair for later scaling. Without a window the
  // width is marked as -1, and the first WMSize fills it in.
  if (!FResizing) {
    FRememberedDivider = FDividerPos;
    FRememberedColumnWidth = HandleAllocated() ? GetColumnWidth() : -1;
  }
  UpdateScrollBars();
  KeepBottomFilled();
}

void TCustomkxInspector::SetFlat(bool Value) {
  if (Value == FFlat) return;
  FFlat = Value;
  SetFlatScrollBars(Value ? 1 : 0);
  RecreateWnd();
}

void TCustomkxInspector::SetGridColor(TColor Value) {
  if (Value == FGridColor) return;
  FGridColor = Value;
  LayoutChanged();
}

bool TCustomkxInspector::IsGridColorStored() const {
  return !((FPaintStyle == ipsStandard || FPaintStyle == ipsExtended) && FGridColor == clBtnShadow);
}

void TCustomkxInspector::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  BeginUpdate();
  if (FImages) {
    FImages->UnRegisterChanges(FImageChangeLink);
    // The free notification and the change link are released together for the old list and taken
    // together for the new one; the notification is what lets Notification clear FImages when the
    // list is freed.
    FImages->RemoveFreeNotification(this);
  }
  FImages = Value;
  if (FImages) {
    FImages->RegisterChanges(FImageChangeLink);
    FImages->FreeNotification(this);
  }
  EndUpdate();
}

void TCustomkxInspector::ImagesChanged(TObject* Sender) {
  if (HandleAllocated() && Sender == FImages) LayoutChanged();
}

void TCustomkxInspector::SetMaxRowTextLineCount(int Value) {
  Value = std::max(Value, 0);
  if (Value == FMaxRowTextLineCount) return;
  FMaxRowTextLineCount = Value;
  LayoutChanged();
}

void TCustomkxInspector::SetMinBandWidth(int Value) {
  Value = std::max(Value, 43);
  if (Value == FMinBandWidth) return;
  FMinBandWidth = Value;
  // Passes the current width back through the setter, which raises it if the new minimum is
  // larger.
  SetBandWidth(FBandWidth);
}

void TCustomkxInspector::SetMinColumnWidth(int Value) {
  Value = std::max(Value, 20);
  if (Value == FMinColumnWidth) return;
  FMinColumnWidth = Value;
  SetDividerPos(FDividerPos);
}

void TCustomkxInspector::SetPaintStyle(TkxInspectorPaintStyle Value) {
  if (Value == FPaintStyle) return;
  auto simpleGroup = [](TkxInspectorPaintStyle S) { return S == ipsSimple || S == ipsNET; };
  // Colours change just when the style crosses between the simple group (ipsSimple, ipsNET) and
  // the others, and then just those still at the default of the group being left. A grid colour of
  // clRed therefore survives, while clBtnShadow becomes clBtnFace.
  if (simpleGroup(Value) != simpleGroup(FPaintStyle)) {
    if (simpleGroup(Value)) {
      if (FValueColor == clNavy) FValueColor = Font()->Color();
      if (FGridColor == clBtnShadow) FGridColor = clBtnFace;
      if (Color() == clBtnFace) SetColor(clWindow);
    } else {
      if (FValueColor == Font()->Color()) FValueColor = clNavy;
      if (FGridColor == clBtnFace) FGridColor = clBtnShadow;
      if (Color() == clWindow) SetColor(clBtnFace);
    }
  }
  FPaintStyle = Value;
  LayoutChanged();
}

void TCustomkxInspector::SetRowHeight(int Value) {
  Value = std::max(Value, FMinRowHeight);
  if (Value == FRowHeight) return;
  FRowHeight = Value;
  // Marks the height as chosen, so RecalcMetrics keeps it when the font changes instead of
  // returning to the minimum.
  FRowHeightAssigned = true;
  LayoutChanged();
}

void TCustomkxInspector::SetShowRowHint(bool Value) {
  if (Value == FShowRowHint) return;
  FShowRowHint = Value;
  // Row hints and the control's ordinary hint exclude each other; CMShowHintChanged enforces the
  // other direction.
  if (Value) SetShowHint(false);
}

void TCustomkxInspector::CMShowHintChanged(TMessage& Message) {
  TCustomkxContainer::Dispatch(Message);
  if (ShowHint()) FShowRowHint = false;
}

void TCustomkxInspector::SetInternalOptions(TkxInspectorOptions Value) {
  if (Value == FOptions) return;
  FOptions = Value;
  // The column width depends on ioAutoBandCount, so the divider is clamped again under the new
  // options. UpdateEditor then hides an editor that the options no longer permit.
  SetDividerPos(FDividerPos);
  LayoutChanged();
  UpdateEditor(false, false);
}

// ---------------------------------------------------------------------------
// Metrics and layout

int TCustomkxInspector::GetTextHeight(TCanvas* Canvas) { return Canvas->TextHeight("Wg") + 3; }

int TCustomkxInspector::GetRowsTextHeight(TCanvas* Canvas) { return GetTextHeight(Canvas); }

void TCustomkxInspector::LayoutChanged() {
  if (FLockUpdate > 0) return;
  // Holding the lock stops setters called during the layout, such as SetTopIndex by way of
  // KeepBottomFilled, from starting another layout or repaint. The closing Invalidate covers them.
  ++FLockUpdate;
  try {
    RecalcMetrics();
    if (!ComponentState().Contains(csLoading)) {
      RowsChanged();
      UpdateScrollBars();
      KeepBottomFilled();
      Invalidate();
    }
  } catch (...) {
    --FLockUpdate;
    throw;
  }
  --FLockUpdate;
}

void TCustomkxInspector::RecalcMetrics() {
  if (ComponentState().Contains(csLoading)) return;
  TCanvas* c = Canvas();
  HDC screen = nullptr;
  const bool borrowed = !HandleAllocated();
  // Without a window the text is measured on a borrowed screen DC. It is taken off the canvas and
  // released on both the normal and the throwing path.
  if (borrowed) {
    screen = GetDC(nullptr);
    c->SetHandle(screen);
  }
  try {
    c->Font()->Assign(Font());
    FButtonWidth = 10;
    switch (FPaintStyle) {
      case ipsStandard: FIndentWidth = c->TextWidth("+"); break;
      case ipsSimple:
      case ipsNET: FIndentWidth = 15; break;
      default: FIndentWidth = 14; break;
    }
    FCaptionSeparatorWidth = c->TextWidth(FComplexRowSeparator + "_");
    FValueSeparatorWidth = FPaintStyle == ipsCategorized ? 4 : FCaptionSeparatorWidth;
    FGridLineWidth = FPaintStyle == ipsCategorized ? 0 : 1;
    FRowFrameWidth = FPaintStyle == ipsCategorized ? 2 : 0;
    FTextHeight = GetTextHeight(c);
    // For a text height of 16, grid line and frames make 16 + 1 + 0 = 17 in the standard style and
    // 16 + 0 + 2 * 2 = 20 in the categorized one.
    FMinRowHeight = GetRowsTextHeight(c) + FGridLineWidth + 2 * FRowFrameWidth;
  } catch (...) {
    if (borrowed) {
      c->SetHandle(nullptr);
      ReleaseDC(nullptr, screen);
    }
    throw;
  }
  if (borrowed) {
    c->SetHandle(nullptr);
    ReleaseDC(nullptr, screen);
  }
  // A height that was not chosen follows the minimum. A chosen one that equals or falls to the
  // minimum counts as automatic again and follows later font changes.
  if (!FRowHeightAssigned) FRowHeight = FMinRowHeight;
  if (FRowHeight < FMinRowHeight) FRowHeight = FMinRowHeight;
  if (FRowHeight == FMinRowHeight) FRowHeightAssigned = false;
  FImageWidth = FImages ? FImages->Width() : 0;
  FImageHeight = FImages ? FImages->Height() : 0;
  // The space inside grid line and frames must hold an image. In the categorized style an image 24
  // high raises a row of 20 to 0 + 24 + 4 = 28.
  if (FRowHeight - FGridLineWidth - 2 * FRowFrameWidth < FImageHeight)
    FRowHeight = FGridLineWidth + FImageHeight + 2 * FRowFrameWidth;
}

int TCustomkxInspector::BaseRowHeight(TkxInspectorNode* Node) {
  return FRowHeight - (FPaintStyle == ipsCategorized && IsCategory(Node) ? 2 : 0);
}

int TCustomkxInspector::GetRowHeight(TkxInspectorNode* Node) { return BaseRowHeight(Node); }

int TCustomkxInspector::GetColumnWidth() {
  return FOptions.Contains(ioAutoBandCount) ? FBandWidth - cBandSeparatorWidth : Width();
}

void TCustomkxInspector::CalcBandCounts() {
  if (!FOptions.Contains(ioAutoBandCount)) {
    FBandCount = FVisibleBandCount = FFullVisibleBandCount = 1;
    FFirstVisibleBand = 0;
    return;
  }
  const TRect cr = ClientRect();
  const int cw = cr.Width(), ch = cr.Height();
  // f is the number of bands that fit whole and v adds a partly visible one. A client 400 wide
  // with bands of 150 gives f = 2 and v = 3.
  int f = cw / FBandWidth, v = f;
  // Counts the bands the rows need by the same breaking rule as FillBand, and the two must agree.
  // With a height of 100 and five rows of 40, the third and fifth rows each open a band, so t is
  // 3.
  int t = 1, sum = 0, inBand = 0;
  for (TkxInspectorNode* n = FirstNode(); n; n = GetNextVisible(n)) {
    const int h = GetRowHeight(n);
    sum += h;
    ++inBand;
    if (sum >= ch) {
      ++t;
      // A row that overflows moves to the next band and starts its sum. A row taller than the
      // band, standing alone in it, stays there and closes that band, otherwise it would fit
      // nowhere.
      if (sum > ch && inBand > 1) {
        sum = h;
        inBand = 1;
      } else {
        sum = 0;
        inBand = 0;
      }
    }
  }
  if (sum == 0 && inBand == 0 && t > 1) --t;  // a band that ended exactly holds no rows after it
  // When the first band shown is already the last one, there is no further band to show partly.
  if (cw % FBandWidth != 0 && FFirstVisibleBand != t - 1) v = f + 1;
  v = std::min(v, t);
  t = std::max(t, f);
  FBandCount = std::max(t, 1);
  FVisibleBandCount = std::max(v, 1);
  FFullVisibleBandCount = std::max(f, 1);
}

// Takes rows from Node on and leaves Node at the first row not taken, so that successive calls
// fill successive bands.
void TCustomkxInspector::FillBand(TkxInspectorBandInfo& Band, TkxInspectorNode*& Node, bool BandMode) {
  const int h = Band.RowsRect.Height();
  int sum = 0;
  while (Node) {
    const int rh = GetRowHeight(Node);
    // In band mode a row that does not fit goes to the next band, unless the band is still empty:
    // one row is taken in any case, so the callers' loops advance. Without bands the last row may
    // be cut off.
    if (BandMode && sum + rh > h && !Band.Rows.empty()) break;
    Band.Rows.push_back({Node, rh});
    sum += rh;
    Node = GetNextVisible(Node);
    if (sum >= h) break;
  }
  // With a height of 100 and rows of 40, the single band takes three rows, 120 in sum, and is
  // marked as clipped.
  Band.LastRowClipped = sum > h;
  if (sum < h)
    Band.EmptyRect = TRect{Band.RowsRect.left, Band.RowsRect.top + sum, Band.RowsRect.right, Band.RowsRect.bottom};
}

void TCustomkxInspector::CalcViewInfo(TkxInspectorViewInfo& Info) {
  Info = TkxInspectorViewInfo();
  Info.ClientRect = ClientRect();
  const TRect cr = Info.ClientRect;
  if (!FOptions.Contains(ioAutoBandCount)) {
    TkxInspectorBandInfo b;
    b.BandRect = b.RowsRect = cr;
    TkxInspectorNode* n = FTopNode;
    FillBand(b, n, false);
    Info.Bands.push_back(std::move(b));
    return;
  }
  TkxInspectorNode* n = FirstNode();
  int x = cr.left;
  // What a band holds depends on the ones before it, so filling starts at band 0 even when earlier
  // bands are scrolled away. x moves on for shown bands alone, which places the first shown one at
  // the left edge.
  for (int i = 0; i < FFirstVisibleBand + FVisibleBandCount; ++i) {
    TkxInspectorBandInfo b;
    b.Index = i;
    b.BandRect = TRect{x, cr.top, x + FBandWidth, cr.bottom};
    b.RowsRect = TRect{x, cr.top, x + FBandWidth - cBandSeparatorWidth, cr.bottom};
    b.SeparatorRect = TRect{b.RowsRect.right, cr.top, b.BandRect.right, cr.bottom};
    FillBand(b, n, true);
    if (i >= FFirstVisibleBand) {
      Info.Bands.push_back(std::move(b));
      x += FBandWidth;
    }
  }
  if (Info.BandCount() * FBandWidth < cr.Width())
    Info.EmptyRect = TRect{cr.left + Info.BandCount() * FBandWidth, cr.top, cr.right, cr.bottom};
}

int TCustomkxInspector::BandOfNode(TkxInspectorNode* Node) {
  const TRect cr = ClientRect();
  TkxInspectorNode* n = FirstNode();
  for (int band = 0; n; ++band) {
    TkxInspectorBandInfo b;
    // FillBand breaks rows by height, so a width of 1 will do for this search.
    b.RowsRect = TRect{0, cr.top, 1, cr.bottom};
    FillBand(b, n, true);
    for (const auto& r : b.Rows)
      if (r.Node == Node) return band;
    if (b.Rows.empty()) break;
  }
  return 0;
}

// Fills and discards the bands before the wanted one. The result is null when the rows run out
// first.
TkxInspectorNode* TCustomkxInspector::FirstNodeOfBand(int Band) {
  const TRect cr = ClientRect();
  TkxInspectorNode* n = FirstNode();
  for (int i = 0; i < Band && n; ++i) {
    TkxInspectorBandInfo b;
    b.RowsRect = TRect{0, cr.top, 1, cr.bottom};
    FillBand(b, n, true);
  }
  return n;
}

void TCustomkxInspector::CalcRowsPerPage() {
  TkxInspectorViewInfo vi;
  CalcViewInfo(vi);
  if (!FOptions.Contains(ioAutoBandCount)) {
    const auto& b = vi.Bands[0];
    FRowsShown = int(b.Rows.size());
    // A clipped last row is shown but does not count for a page, so paging brings it up in full.
    FRowsPerPage = FRowsShown - (b.LastRowClipped ? 1 : 0);
  } else {
    FRowsPerPage = FRowsShown = 0;
    for (int i = 0; i < vi.BandCount(); ++i) {
      FRowsShown += int(vi.Bands[std::size_t(i)].Rows.size());
      // The partly visible band counts as shown but not towards the page.
      if (i < FFullVisibleBandCount) FRowsPerPage += int(vi.Bands[std::size_t(i)].Rows.size());
    }
  }
  // At least one row per page keeps the page keys and scroll bar moving when the window is too low
  // for a full row.
  FRowsPerPage = std::max(FRowsPerPage, 1);
  FRowsShown = std::max(FRowsShown, 1);
}

void TCustomkxInspector::UpdateScrollBars() {
  if (!HandleAllocated()) return;
  // Band counts come first, because CalcViewInfo, called by CalcRowsPerPage, uses
  // FVisibleBandCount.
  CalcBandCounts();
  CalcRowsPerPage();
  SCROLLINFO v{}, h{};
  v.cbSize = h.cbSize = sizeof(SCROLLINFO);
  v.fMask = h.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
  if (FOptions.Contains(ioAutoBandCount)) {
    h.nPage = UINT(FFullVisibleBandCount);
    // A range of 0 with a page of at least 1 makes Windows hide the bar. The bar that the current
    // mode does not use stays zeroed and is hidden too.
    h.nMax = FFullVisibleBandCount >= FBandCount ? 0 : FBandCount - 1;
    h.nPos = FFirstVisibleBand;
  } else {
    const int count = GetAbsoluteCount();
    v.nPage = UINT(FRowsPerPage);
    v.nMax = FRowsPerPage >= count ? 0 : count - 1;
    v.nPos = std::max(TopIndex(), 0);
  }
  SetScrollInfo(SB_HORZ, h, true);
  SetScrollInfo(SB_VERT, v, true);
}

void TCustomkxInspector::SetTopIndex(int Index) {
  if (FRoots.empty()) return;
  const int count = GetAbsoluteCount();
  Index = std::clamp(Index, 0, count - 1);
  if (FOptions.Contains(ioAutoBandCount)) {
    const int band = BandOfNode(GetNodeByAbsoluteIndex(Index));
    // With bands the view moves by whole bands, so a row in the band already first changes
    // nothing.
    if (FirstNodeOfBand(FFirstVisibleBand) != FirstNodeOfBand(band)) SetFirstBand(band);
    return;
  }
  if (Index == TopIndex()) return;
  // The last page stays full: of 50 rows with 10 a page, a request for 45 becomes 40.
  if (Index + FRowsPerPage > count) Index = std::max(count - FRowsPerPage, 0);
  if (Index == TopIndex()) return;
  FTopNode = GetNodeByAbsoluteIndex(Index);
  UpdateScrollBars();
  if (FLockUpdate == 0) Invalidate();
}

void TCustomkxInspector::SetFirstBand(int Band) {
  if (FBandCount < 1 || FRoots.empty()) return;
  Band = std::max(Band, 0);
  if (Band + FFullVisibleBandCount > FBandCount) Band = std::min(Band, FBandCount);
  TkxInspectorNode* first = FirstNodeOfBand(Band);
  if (Band == FFirstVisibleBand && FTopNode == first) return;
  FFirstVisibleBand = Band;
  // A band past the end has no first row, so the top falls back to the first root;
  // KeepBottomFilled then returns FFirstVisibleBand to the last full view.
  FTopNode = first ? first : FirstNode();
  UpdateScrollBars();
  KeepBottomFilled();
  Invalidate();
}

// Scrolls back when the rows end above the bottom of the window, for instance after it grew or
// nodes were deleted. UpdateScrollBars must have run before, since its counts are used here.
void TCustomkxInspector::KeepBottomFilled() {
  if (!HandleAllocated() || FRoots.empty()) return;
  if (FOptions.Contains(ioAutoBandCount)) {
    if (FFirstVisibleBand + FFullVisibleBandCount > FBandCount) {
      const int b = std::max(FBandCount - FFullVisibleBandCount, 0);
      if (b != FFirstVisibleBand) SetFirstBand(b);
    }
    return;
  }
  const int count = GetAbsoluteCount(), top = std::max(TopIndex(), 0);
  const int ch = ClientHeight();
  // Counts upwards from the last full row how many rows the window can hold. With 20 rows, the top
  // at 15 and room for 10, 15 + 10 passes 20, so the top becomes 10.
  TkxInspectorNode* n = GetNodeByAbsoluteIndex(std::min(top + FRowsPerPage - 1, count - 1));
  int c = 0, sum = 0;
  for (; n; n = n->GetPrev()) {
    sum += GetRowHeight(n);
    if (sum > ch) break;
    ++c;
  }
  c = std::max(c, 1);
  if (top + c > count) SetTopIndex(std::max(count - c, 0));
}

void TCustomkxInspector::GetRowRect(TkxInspectorNode* Node, TRect& Rect, bool ToBottom) {
  // The rectangle stays empty for a null node or a row outside the view, which InvalidateRow and
  // GetEditorRect test for. With ToBottom it reaches down to the end of the client area.
  Rect = TRect();
  if (!Node) return;
  TkxInspectorViewInfo vi;
  CalcViewInfo(vi);
  for (const auto& b : vi.Bands) {
    int y = b.RowsRect.top;
    for (const auto& r : b.Rows) {
      if (r.Node == Node) {
        Rect = TRect{b.RowsRect.left, y, b.RowsRect.right, ToBottom ? vi.ClientRect.bottom : y + r.Height};
        return;
      }
      y += r.Height;
    }
  }
}

void TCustomkxInspector::InvalidateRow(TkxInspectorNode* Node, bool ToBottom) {
  if (!Node || !HandleAllocated()) return;
  // With bands a change can push rows from one band into the next, so a strip below the row would
  // not be enough.
  if (ToBottom && FOptions.Contains(ioAutoBandCount)) {
    Invalidate();
    return;
  }
  TRect r;
  GetRowRect(Node, r, ToBottom);
  if (IsRectEmpty(&r)) return;
  if (FPaintStyle == ipsStandard || FPaintStyle == ipsExtended) r.top -= 2;
  if (FOptions.Contains(ioAutoBandCount)) InflateRect(&r, 2, 0);
  ::InvalidateRect(Handle(), &r, FALSE);
}

// ---------------------------------------------------------------------------
// Window frame, size and scrolling

void TCustomkxInspector::WMNCCalcSize(TMessage& Message) {
  TCustomkxContainer::Dispatch(Message);
  if (FFlat && FBorderStyle == bsSingle) {
    auto* r = reinterpret_cast<RECT*>(Message.LParam);
    // Takes one pixel off each side of the client area for the flat border that WMNCPaint draws.
    InflateRect(r, -1, -1);
  }
}

void TCustomkxInspector::WMNCPaint(TMessage& Message) {
  TCustomkxContainer::Dispatch(Message);
  if (FFlat && FBorderStyle == bsSingle) {
    HDC dc = GetWindowDC(Handle());
    RECT r;
    GetWindowRect(Handle(), &r);
    // The window DC has its origin at the window's corner, so the screen rectangle is moved to
    // start at 0, 0.
    OffsetRect(&r, -r.left, -r.top);
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    ReleaseDC(Handle(), dc);
  }
}

void TCustomkxInspector::CMCtl3DChanged(TMessage& Message) {
  // The border is part of the window styles set in CreateParams, so a new window is needed to
  // change it.
  if (FBorderStyle == bsSingle && !FFlat) RecreateWnd();
  TCustomkxContainer::Dispatch(Message);
}

// Reports the background as erased, which avoids flicker; the painting has to fill the client area
// itself.
void TCustomkxInspector::WMEraseBkgnd(TMessage& Message) { Message.Result = 1; }

void TCustomkxInspector::WMNCHitTest(TMessage& Message) {
  TCustomkxContainer::Dispatch(Message);
  // Screen coordinates. The macros keep the sign, which matters on a monitor left of or above the
  // primary one.
  FNCHitPoint = TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
}

void TCustomkxInspector::CMColorChanged(TMessage& Message) {
  TCustomkxContainer::Dispatch(Message);
  Invalidate();
}

void TCustomkxInspector::CMFontChanged(TMessage& Message) {
  TCustomkxContainer::Dispatch(Message);
  LayoutChanged();
}

void TCustomkxInspector::WMSize(TWMSize& Message) {
  TCustomkxContainer::Dispatch(Message);
  const bool saved = FResizing;
  // Tells SetDividerPos not to overwrite the remembered pair. Each resize then scales from the
  // same reference, and rounding does not add up while the window is dragged smaller and larger.
  FResizing = true;
  try {
    UpdateScrollBars();
    if (FOptions.Contains(ioAutoWidth) && !ComponentState().Contains(csLoading) && !FInLoaded) {
      const int cw = GetColumnWidth();
      if (FRememberedColumnWidth == -1) FRememberedColumnWidth = cw;
      // A remembered width of 0 cannot be divided by, so it is forgotten and the next sizing takes
      // a new one.
      if (FRememberedColumnWidth == 0) {
        FRememberedColumnWidth = -1;
        SetDividerPos(0);
      } else {
        // Keeps the proportion: a divider of 75 in a column of 150 moves to 300 * 75 / 150 = 150
        // when the column grows to 300.
        SetDividerPos(cw * FRememberedDivider / FRememberedColumnWidth);
      }
    } else {
      SetDividerPos(FDividerPos);
    }
    KeepBottomFilled();
  } catch (...) {
    FResizing = saved;
    throw;
  }
  FResizing = saved;
  UpdateEditor(false, false);
}

void TCustomkxInspector::WMVScroll(TMessage& Message) {
  // Scrolling waits until the control can take the focus, and does nothing if it cannot.
  if (!AcquireFocus()) return;
  const int top = TopIndex();
  int v;
  switch (LOWORD(Message.WParam)) {
    case SB_LINEUP: v = top - 1; break;
    case SB_LINEDOWN: v = top + 1; break;
    case SB_PAGEUP: v = top - FRowsPerPage; break;
    case SB_PAGEDOWN: v = top + FRowsPerPage; break;
    case SB_THUMBTRACK: {
      SCROLLINFO si{};
      si.cbSize = sizeof si;
      si.fMask = SIF_TRACKPOS;
      // The position is asked for because the message itself carries just 16 bits of it.
      GetScrollInfo(SB_VERT, si);
      v = si.nTrackPos < 1 ? 0 : si.nTrackPos;
      if (v >= GetAbsoluteCount()) v = GetAbsoluteCount();
      break;
    }
    default: return;
  }
  // Values outside the list, such as -1 from a line up at the top, are clamped by SetTopIndex.
  SetTopIndex(v);
}

void TCustomkxInspector::WMHScroll(TMessage& Message) {
  if (!AcquireFocus()) return;
  int v;
  switch (LOWORD(Message.WParam)) {
    case SB_LINEUP: v = FFirstVisibleBand - 1; break;
    case SB_LINEDOWN: v = FFirstVisibleBand + 1; break;
    case SB_PAGEUP: v = FFirstVisibleBand - FFullVisibleBandCount; break;
    case SB_PAGEDOWN: v = FFirstVisibleBand + FFullVisibleBandCount; break;
    case SB_THUMBTRACK: {
      SCROLLINFO si{};
      si.cbSize = sizeof si;
      si.fMask = SIF_TRACKPOS;
      GetScrollInfo(SB_HORZ, si);
      // A position past the last full view is pulled back by KeepBottomFilled inside SetFirstBand.
      v = si.nTrackPos < 1 ? 0 : std::min<int>(si.nTrackPos, FBandCount);
      break;
    }
    default: return;
  }
  SetFirstBand(v);
}

void TCustomkxInspector::CustomizeFormHidden() {
  // The rectangle stores width and height in its right and bottom, not coordinates;
  // CustomizeFormShown reads them the same way.
  if (FCustomizeForm)
    FCustomizeBounds = TRect{FCustomizeForm->Left(), FCustomizeForm->Top(), FCustomizeForm->Width(),
                             FCustomizeForm->Height()};
  if (OnHideCustomizeForm) OnHideCustomizeForm(this);
}

void TCustomkxInspector::CustomizeFormShown() {
  // A left of -10000 is taken as having no stored bounds, and the form then keeps its own
  // position.
  if (FCustomizeForm && FCustomizeBounds.left != -10000)
    FCustomizeForm->SetBounds(FCustomizeBounds.left, FCustomizeBounds.top, FCustomizeBounds.right,
                              FCustomizeBounds.bottom);
  if (OnShowCustomizeForm) OnShowCustomizeForm(this);
}

// ---------------------------------------------------------------------------
// Editing

TkxEditStyle* TCustomkxInspector::CreateEditStyle(TkxInplaceEdit* Edit) {
  return new TkxInspectorEditStyle(Edit, this);
}

bool TCustomkxInspector::WantsEditorTabs() {
  // GetAsyncKeyState is negative while the key is down, so Ctrl+Tab is not taken for moving
  // between rows.
  return FOptions.Contains(ioTabs) && GetAsyncKeyState(VK_CONTROL) >= 0;
}

void TCustomkxInspector::EditorFocusChanged() { InvalidateRow(FFocusedNode, false); }

bool TCustomkxInspector::HasFocus() {
  HWND f = GetFocus();
  // A focused child window, such as the editor, counts as focus of the control.
  return HandleAllocated() && f && (f == Handle() || IsChild(Handle(), f));
}

bool TCustomkxInspector::EditorFocused() { return HasFocus() || (FEditor && FEditor->IsFocused()); }

bool TCustomkxInspector::CanShowEditor() {
  return FOptions.Contains(ioEditing) && FFocusedNode && !IsCategory(FFocusedNode) &&
         !ComponentState().Contains(csDesigning) && FLockUpdate == 0 && HandleAllocated() && FState != isDragging &&
         !FCustomizeForm;
}

TkxInplaceEdit* TCustomkxInspector::CreateEditor(TkxInspectorNode* Node) {
  return NewObject<TkxInplaceTextEdit>(this);
}

void TCustomkxInspector::GetEditorRect(TkxInspectorNode* Node, TRect& Rect) {
  TRect row;
  GetRowRect(Node, row);
  TkxInspectorCellLayout l;
  GetCellLayout(Node, row, l);
  Rect = l.ValueRect;
  // Leaves the grid line below the value uncovered by the editor.
  if (!IsRectEmpty(&Rect)) Rect.bottom -= FGridLineWidth;
}

void TCustomkxInspector::InitEditorProperties(TkxInplaceEdit* Editor) {
  Editor->CloseFlag = false;
  HDC dc = GetDC(nullptr);
  // The colour is matched to one the screen can show as a solid colour.
  Editor->SetColor(TColor(GetNearestColor(dc, ColorToRGB(GetEditColor()))));
  ReleaseDC(nullptr, dc);
  Editor->Font()->Assign(GetEditFont());
  Editor->SetTextMargins(kxRect(1, 0, 0, 0));
}

void TCustomkxInspector::GetEditorText(AnsiString& Text) {
  Text.clear();
  if (FOptions.Contains(ioEditing) && FEditor) FEditor->GetDisplayText(Text);
}

void TCustomkxInspector::SetEditorText(const AnsiString& Text) {
  if (FOptions.Contains(ioEditing) && FEditor) FEditor->AssignEditText(Text);
}

void TCustomkxInspector::UpdateEditor(bool Force, bool Reload) {
  if (!CanShowEditor()) {
    // Editing is no longer possible, for example because a category row took the focus, so an
    // editor still on screen is closed by way of HideEditor, which posts its text.
    if (FEditor && FEditor->HandleAllocated() && IsWindowVisible(FEditor->Handle())) HideEditor();
    return;
  }
  const bool editorFocused = FEditor && FEditor->HandleAllocated() && GetFocus() == FEditor->Handle();
  // Unless forced, an editor is not opened while the focus is elsewhere; an existing one is at
  // most reloaded.
  if (!Force && !(HandleAllocated() && GetFocus() == Handle()) && !editorFocused) {
    if (FEditor && Reload) InitEditor();
    return;
  }
  TRect r;
  GetEditorRect(FFocusedNode, r);
  TkxInplaceEdit* e = GetEditor(FFocusedNode);
  // The same editor on the same cell keeps its text and is moved if needed. The window's rectangle
  // is compared 2 pixels in on each side and in client coordinates, and nothing happens when it
  // already matches.
  if (e && e == FEditor && FFocusedNode == FEditedNode && FFocusedItem == FEditItemIndex) {
    RECT wr;
    GetWindowRect(e->Handle(), &wr);
    InflateRect(&wr, -2, -2);
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&wr), 2);
    if (!Force && TRect(wr) == r) return;
    FEditedNode = FFocusedNode;
    e->Hide();
    e->ShowInRect(r);
    e->MoveCaretToEnd();
    return;
  }
  // Clearing the node makes EndEdit skip the post, so typed text is dropped here. A caller that
  // wants to keep it posts first, as KeyDown does through PostEditor.
  FEditedNode = nullptr;
  EndEdit(false);
  if (e) {
    FEditor = e;
  } else {
    FEditor = CreateEditor(FFocusedNode);
    // Makes Notification clear FEditor if the editor is freed elsewhere.
    FEditor->FreeNotification(this);
    FEditor->SetParent(this);
  }
  InitEditor();
  FEditor->ShowInRect(r);
}

void TCustomkxInspector::InitEditor() {
  // Records the cell being edited: PostValue later writes to this node, and UpdateEditor compares
  // both fields to tell whether the editor is still on the same cell.
  FEditItemIndex = FFocusedItem;
  FEditedNode = FFocusedNode;
  BeginInitEdit();
  try {
    InitEditorProperties(FEditor);
    Variant v;
    InitEditorValue(FEditedNode, FEditor, v);
    // Comes after the value is loaded, so that loading does not pass for typing.
    FEditor->SetModified(false);
    FEditor->SetActive(true);
  } catch (...) {
    EndInitEdit();
    throw;
  }
  EndInitEdit();
}

void TCustomkxInspector::PostValue() {
  if (!FEditedNode) return;
  Variant v;
  PostEditorValue(FEditedNode, FEditor, v);
}

// Posts the value and then either leaves the editor shown (KeepEditor) or hides it. The closing
// steps run even if the post throws, and the exception goes on to the caller.
void TCustomkxInspector::EndEdit(bool KeepEditor) {
  if (!FEditor) return;
  FEditor->CloseFlag = true;
  // Read before hiding, since hiding the window would take the focus from it.
  const bool hadFocus = FEditor->HandleAllocated() && GetFocus() == FEditor->Handle();
  auto finish = [&] {
    if (!KeepEditor) {
      FEditedNode = nullptr;
      FEditor->Hide();
    }
    if ((KeepEditor || hadFocus) && HandleAllocated() && IsWindowVisible(Handle()) && GetFocus() != Handle())
      ::SetFocus(Handle());
  };
  try {
    if (!FEditor->ComponentState().Contains(csDestroying)) PostValue();
  } catch (...) {
    if (KeepEditor && FEditedNode) {
      // The value was refused and the editor stays, so its row is scrolled into view and painted
      // before the error is shown.
      MakeNodeVisible(FEditedNode);
      Update();
    }
    StopScrollTimer();
    // An error in the middle of dragging or sizing must not leave the control in that state.
    FState = isNormal;
    finish();
    throw;
  }
  finish();
}

void TCustomkxInspector::HideEditor() {
  // The value typed into the shown editor is validated and posted before it
  // hides, so that the focus leaving the control (a click elsewhere, Tab)
  // keeps the edit. The post may relayout the rows and reload the editor;
  // the edit then ends without posting again, whatever editor is current.
  auto end = [this] {
    FEditedNode = nullptr;
    EndEdit(false);
    FEditor = nullptr;
  };
  if (FEditor && FEditedNode && FEditor->IsShown() && !FEditor->ComponentState().Contains(csDestroying)) {
    // Closing: an editor that validates its text drops what it cannot take.
    FEditor->CloseFlag = true;
    try {
      FEditor->ValidateEdit();
    } catch (...) {
      // The editor refused its text and took the focus back to say so. While
      // its row is still the focused one and may be edited, the edit goes on
      // with the typed text (Esc abandons it); only an edit that cannot go
      // on ends here.
      if (FEditedNode == FFocusedNode && CanShowEditor()) {
        FEditor->CloseFlag = false;
        throw;
      }
      end();
      throw;
    }
    try {
      PostValue();
    } catch (...) {
      end();
      throw;
    }
  }
  end();
}

void TCustomkxInspector::PostEditor() {
  if (FEditor && FEditor->IsShown() && FEditedNode) {
    // Validation comes first: if it throws, EndEdit has not run and the editor stays open with its
    // text.
    FEditor->ValidateEdit();
    EndEdit(true);
  }
}

void TCustomkxInspector::ShowEditorIfEditing() {
  if (FOptions.Contains(ioEditing) && FFocusedNode) UpdateEditor(true, false);
}

void TCustomkxInspector::CancelEditor() {
  // Without an edited node UpdateEditor cannot take the path for the same cell, so the editor is
  // loaded afresh from the row and the typed text is lost.
  FEditedNode = nullptr;
  UpdateEditor(false, true);
}

void TCustomkxInspector::SetFocusedItem(int Index) {
  ValidateFocusedItem(Index);
  if (Index == FFocusedItem) return;
  const int old = FocusedItem();
  FFocusedItem = Index;
  // The row is repainted if the item reported by FocusedItem changes, not merely the stored
  // number.
  if (FocusedItem() != old) InvalidateRow(FFocusedNode, false);
}

// ---------------------------------------------------------------------------
// Focus and keyboard

void TCustomkxInspector::WMGetDlgCode(TMessage& Message) {
  // Asks a dialog to leave the arrow keys to this control, and Tab and characters as the options
  // require.
  Message.Result = DLGC_WANTARROWS;
  if (FOptions.Contains(ioTabs) && GetAsyncKeyState(VK_CONTROL) >= 0) Message.Result |= DLGC_WANTTAB;
  if (FOptions.Contains(ioEditing)) Message.Result |= DLGC_WANTCHARS;
}

void TCustomkxInspector::WMSetFocus(TMessage& Message) {
  TCustomkxContainer::Dispatch(Message);
  const HWND from = reinterpret_cast<HWND>(Message.WParam);
  // Focus coming back from the control's own editor, as when EndEdit returns it, must not open the
  // editor again.
  if (FEditor && FEditor->HandleAllocated() && from == FEditor->Handle()) return;
  InvalidateRow(FFocusedNode, false);
  UpdateEditor(true, false);
}

void TCustomkxInspector::WMKillFocus(TMessage& Message) {
  TCustomkxContainer::Dispatch(Message);
  const HWND to = reinterpret_cast<HWND>(Message.WParam);
  // Focus going to the control's own editor does not count as leaving.
  if (FEditor && FEditor->HandleAllocated() && to == FEditor->Handle()) return;
  InvalidateRow(FFocusedNode, false);
  if (FState == isPressed) FState = isNormal;
}

void TCustomkxInspector::DoExit() {
  // Focus is leaving the control together with its editor, so HideEditor posts what was typed.
  TCustomkxContainer::DoExit();
  HideEditor();
}

// The form is about to close: the text typed into the shown editor is stored
// now. A text the editor refuses (or the row cannot take) is said, and the
// form stays open with the text still typed, as when the focus would leave.
void TCustomkxInspector::CMFormCloseQuery(TMessage& Message) {
  if (!FEditor || !FEditedNode || !FEditor->IsShown()) return;
  try {
    PostEditor();
  } catch (...) {
    if (Application) Application->HandleException(this);
    Message.Result = 1;
  }
}

void TCustomkxInspector::CMCancelMode(TMessage& Message) {
  CancelSizing();
  // The editor gets the message as well, so that it can end a mode of its own.
  if (FEditor && FEditor->HandleAllocated()) FEditor->Perform(Message.Msg, Message.WParam, Message.LParam);
  TCustomkxContainer::Dispatch(Message);
}

void TCustomkxInspector::DoEditKeyDown(Word& Key, TShiftState Shift) {
  TCustomkxContainer::DoEditKeyDown(Key, Shift);
  HandleExpandKeys(Key, Shift);
}

void TCustomkxInspector::KeyDown(Word& Key, TShiftState Shift) {
  TCustomkxContainer::KeyDown(Key, Shift);
  // While a divider, band or row is being sized, Esc cancels and other keys are swallowed, so the
  // rows cannot move under the mouse.
  if (FState == isDividerSizing || FState == isBandSizing || FState == isRowSizing) {
    if (Key == VK_ESCAPE) CancelSizing();
    return;
  }
  if (FState == isDragging && DraggingAllowed() && Key == VK_ESCAPE) {
    EndDrag(false);
    return;
  }
  if (FRoots.empty()) return;
  const bool editing = FOptions.Contains(ioEditing);
  const bool moveKey = Key == VK_TAB || Key == VK_RETURN || Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP ||
                       Key == VK_DOWN;
  if (moveKey && editing) {
    const bool back = Key == VK_PRIOR || Key == VK_UP || (Key == VK_TAB && Shift.Contains(ssShift));
    const bool fwd = Key == VK_NEXT || Key == VK_DOWN || (Key == VK_TAB && !Shift.Contains(ssShift));
    // At the first or last row without ioTabThrough there is nowhere to go, except for Tab when it
    // can still move inside the row. A changed text is then posted and reloaded in place.
    bool blocked = false;
    if (back && FFocusedNode == FirstNode() && !FOptions.Contains(ioTabThrough) &&
        (Key != VK_TAB || !CanTabInsideRow(false)))
      blocked = true;
    if (fwd && FFocusedNode == LastNode() && !FOptions.Contains(ioTabThrough) &&
        (Key != VK_TAB || !CanTabInsideRow(true)))
      blocked = true;
    if (blocked) {
      if (FEditor && FEditor->GetModified()) {
        PostEditor();
        CancelEditor();
      }
      return;
    }
    // Posted before the focus moves: if the value is refused, the exception leaves this method
    // with the old row still focused.
    PostEditor();
  }
  switch (Key) {
    case VK_TAB:
      if (!Shift.Contains(ssAlt)) TabToNext(!Shift.Contains(ssShift));
      break;
    case VK_RETURN:
      if (FOptions.Contains(ioEnterThrough)) TabToNext(true);
      break;
    case VK_ESCAPE:
      CancelEditor();
      if (FEditor) FEditor->MoveCaretToEnd();
      break;
    case VK_PRIOR:
      SetFocusedNumber(Shift.Contains(ssCtrl) ? 0 : FocusedNumber() - FRowsPerPage);
      break;
    case VK_NEXT:
      SetFocusedNumber(Shift.Contains(ssCtrl) ? GetAbsoluteCount() - 1 : FocusedNumber() + FRowsPerPage);
      break;
    case VK_UP: SetFocusedNumber(FocusedNumber() - 1); break;
    case VK_DOWN: SetFocusedNumber(FocusedNumber() + 1); break;
    default: break;
  }
  HandleExpandKeys(Key, Shift);
  // Loads the editor for the row reached; the old text was already posted above.
  if (moveKey && editing) CancelEditor();
}

void TCustomkxInspector::TabToNext(bool Forward) {
  // Parts of one row are visited first, and the row changes when there is no further part in that
  // direction.
  if (TabInsideRow(Forward)) return;
  TCustomForm* form = GetParentForm(this);
  if (Forward) {
    // With ioTabThrough, Tab on the last row leaves for the form's next control; otherwise
    // SetFocusedNumber clamps at the end.
    if (FOptions.Contains(ioTabThrough) && FFocusedNode == LastNode()) {
      if (form) form->SelectNext(this, true, true);
    } else {
      SetFocusedNumber(FocusedNumber() + 1);
    }
  } else {
    if (FOptions.Contains(ioTabThrough) && FFocusedNode == FirstNode()) {
      if (form) form->SelectNext(this, false, true);
    } else {
      SetFocusedNumber(FocusedNumber() - 1);
    }
  }
}

void TCustomkxInspector::HandleExpandKeys(Word Key, TShiftState Shift) {
  if (Key == 0 || !FFocusedNode) return;
  // The key acts on the focused row, so the row is brought into view before it opens or closes.
  FFocusedNode->MakeVisible();
  const bool category = IsCategory(FFocusedNode);
  if (category) {
    if (Key == VK_LEFT) FFocusedNode->Collapse(false);
    if (Key == VK_RIGHT) FFocusedNode->Expand(false);
  }
  // Left and Right work on categories. The numeric pad's *, + and - also work on other rows, but
  // there they need Ctrl, as they may be typed into a value.
  if (!Shift.Contains(ssCtrl) && !category) return;
  switch (Key) {
    case VK_MULTIPLY:
      if (FFocusedNode->HasChildren()) FFocusedNode->Expand(true);
      break;
    case VK_ADD: FFocusedNode->Expand(false); break;
    case VK_SUBTRACT: FFocusedNode->Collapse(false); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Registry layout

AnsiString TCustomkxInspector::NormalizeRegPath(const AnsiString& Path) {
  AnsiString p = Path;
  if (!p.empty() && p[0] != '\\') p.insert(p.begin(), '\\');
  while (!p.empty() && p.back() == '\\') p.pop_back();
  return p;
}

void TCustomkxInspector::LoadFromRegistry(const AnsiString& Key) {
  std::unique_ptr<TRegIniFile> reg(new TRegIniFile(""));
  const AnsiString k = NormalizeRegPath(Key);
  // Opened without creating, just to learn whether the key exists; if not, the current layout
  // stays. It is closed again so that the path below is read from the root.
  if (!reg->OpenKey(k, false)) return;
  reg->CloseKey();
  LoadFromRegIniFile(reg.get(), Key);
}

void TCustomkxInspector::SaveToRegistry(const AnsiString& Key) {
  std::unique_ptr<TRegIniFile> reg(new TRegIniFile(""));
  SaveToRegIniFile(reg.get(), Key);
}

void TCustomkxInspector::LoadFromRegIniFile(TObject* Storage, const AnsiString& Path) {
  const AnsiString p = NormalizeRegPath(Path);
  TkxRegIniWrapper w(Storage);
  BeginUpdate();
  try {
    LoadFromRegIni(&w, p);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCustomkxInspector::SaveToRegIniFile(TObject* Storage, const AnsiString& Path) {
  const AnsiString p = NormalizeRegPath(Path);
  TkxRegIniWrapper w(Storage);
  // Old sections are erased first, so entries that are no longer written do not linger.
  w.EraseSectionsWithPrefix(p);
  SaveToRegIni(&w, p);
}

void TCustomkxInspector::LoadFromRegIni(TkxRegIniWrapper* Wrapper, const AnsiString& Path) {
  // The band width goes first: it sets the column width the divider is clamped to, and its size
  // message would rescale a divider loaded earlier. Missing values fall back to the current ones.
  SetBandWidth(Wrapper->ReadInteger(Path, "BandWidth", FBandWidth));
  SetDividerPos(Wrapper->ReadInteger(Path, "DividerPos", FDividerPos));
}

void TCustomkxInspector::SaveToRegIni(TkxRegIniWrapper* Wrapper, const AnsiString& Path) {
  Wrapper->WriteInteger(Path, "BandWidth", FBandWidth);
  Wrapper->WriteInteger(Path, "DividerPos", FDividerPos);
}

void TCustomkxInspectorControl::WndProc(TMessage& Message) {
  if (Message.Msg == CM_WININICHANGE)
    for (int i = 0; i < RowCount(); ++i) Rows(i)->WinIniChanged();
  TCustomkxInspector::WndProc(Message);
}
