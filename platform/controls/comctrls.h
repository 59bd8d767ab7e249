// The class-library wrappers of the common controls: TCustomTreeView and
// TTreeView over the "SysTreeView32" window, with TTreeNodes and TTreeNode.
//
// A node lives as long as its window item: the item's lParam is the node, and
// the item's deletion notice frees the node. Moving a node re-inserts its item
// (and its children's) at the new place, so every move is seen as insert-item
// messages by descendants that watch the window.
#pragma once
#include <memory>
#include <vector>
#include "platform/controls/commctrl.h"
#include "platform/controls/controls.h"
#include "platform/controls/imglist.h"

class TCustomTreeView;
class TTreeNodes;
class TTreeNode;

// Callers of MoveTo choose from these, while InternalMove and AddItem work with TAddMode. The two
// child modes have no counterpart there because those methods receive the parent separately.
enum TNodeAttachMode { naAdd, naAddFirst, naAddChild, naAddChildFirst, naInsert };
// Says only where among its siblings a node goes. The level is set by the parent passed along with
// it, which is why both Add and AddChild can use taAdd.
enum TAddMode { taAddFirst, taAdd, taInsert };
enum TSortType { stNone, stData, stText, stBoth };
// GetHitTestInfoAt returns these as a set, because one point can satisfy several at once, such as
// htBelow together with htToRight.
enum THitTest {
  htAbove, htBelow, htNowhere, htOnItem, htOnButton, htOnIcon, htOnIndent, htOnLabel, htOnRight,
  htOnStateIcon, htToLeft, htToRight
};
using THitTests = TSet<THitTest>;
enum TCustomDrawTarget { dtControl, dtItem, dtSubItem };
enum TCustomDrawStage { cdPrePaint, cdPostPaint, cdPreErase, cdPostErase };
enum TCustomDrawStateItem {
  cdsSelected, cdsGrayed, cdsDisabled, cdsChecked, cdsFocused, cdsDefault, cdsHot, cdsMarked, cdsIndeterminate
};
using TCustomDrawState = TSet<TCustomDrawStateItem>;
// TTreeNode has no field for these states. Its getters ask GetState on each call, so code that
// needs one value throughout should read it once and keep it.
enum TTreeNodeStateItem { nsCut, nsDropHilited, nsFocused, nsSelected, nsExpanded };
using TTreeNodeState = TSet<TTreeNodeStateItem>;
// The names stand in the same order as the enumerators. Adding or reordering an enumerator needs
// the same change in its string.
PV_ENUM_NAMES(TNodeAttachMode, "naAdd naAddFirst naAddChild naAddChildFirst naInsert")
PV_ENUM_NAMES(TSortType, "stNone stData stText stBoth")

using TTVChangingEvent = TEvent<void(TObject* Sender, TTreeNode* Node, bool& AllowChange)>;
using TTVChangedEvent = TEvent<void(TObject* Sender, TTreeNode* Node)>;
using TTVEditingEvent = TEvent<void(TObject* Sender, TTreeNode* Node, bool& AllowEdit)>;
using TTVEditedEvent = TEvent<void(TObject* Sender, TTreeNode* Node, AnsiString& S)>;
using TTVExpandingEvent = TEvent<void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;
using TTVCollapsingEvent = TEvent<void(TObject* Sender, TTreeNode* Node, bool& AllowCollapse)>;
using TTVExpandedEvent = TEvent<void(TObject* Sender, TTreeNode* Node)>;
using TTVCompareEvent = TEvent<void(TObject* Sender, TTreeNode* Node1, TTreeNode* Node2, int Data, int& Compare)>;
using TTVCustomDrawEvent = TEvent<void(TCustomTreeView* Sender, const TRect& ARect, bool& DefaultDraw)>;
using TTVCustomDrawItemEvent =
    TEvent<void(TCustomTreeView* Sender, TTreeNode* Node, TCustomDrawState State, bool& DefaultDraw)>;
using TTVAdvancedCustomDrawEvent =
    TEvent<void(TCustomTreeView* Sender, const TRect& ARect, TCustomDrawStage Stage, bool& DefaultDraw)>;
using TTVAdvancedCustomDrawItemEvent =
    TEvent<void(TCustomTreeView* Sender, TTreeNode* Node, TCustomDrawState State, TCustomDrawStage Stage,
                bool& PaintImages, bool& DefaultDraw)>;
// Compares two nodes' lParams (the nodes) for CustomSort.
using PFNTVCOMPARE_NODES = int (*)(LPARAM Node1, LPARAM Node2, LPARAM Data);

// Text, data pointer and image numbers are held in the node's own fields, but its place in the
// tree is not: there is no field for a parent, child or sibling. The structure hangs on FItemId
// and the owning tree, so a node without an item has no position to report.
class TTreeNode : public TPersistent {
  PV_CLASS(TTreeNode, TPersistent)
 public:
  explicit TTreeNode(TTreeNodes* AOwner = nullptr);
  ~TTreeNode() override;
  void Assign(TPersistent* Source) override;

  TTreeNodes* Owner() const { return FOwner; }
  TCustomTreeView* TreeView() const;
  HWND Handle() const;
  // The handle belongs to the current window item. A move re-inserts the item and re-creating the
  // window makes new ones, so keep the node rather than the handle across a move, and neither
  // across a re-creation.
  HTREEITEM ItemId() const { return FItemId; }

  AnsiString Text() const { return FText; }
  void SetText(const AnsiString& Value);
  void* Data() const { return FData; }
  void SetData(void* Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int SelectedIndex() const { return FSelectedIndex; }
  void SetSelectedIndex(int Value);
  int OverlayIndex() const { return FOverlayIndex; }
  void SetOverlayIndex(int Value);
  int StateIndex() const { return FStateIndex; }
  void SetStateIndex(int Value);
  // This is a state of its own and not just a test for child nodes: SavedNode records it beside
  // the depth that already describes the children.
  bool HasChildren() const;
  void SetHasChildren(bool Value);
  // Of the five states in TTreeNodeStateItem, this is the one that SavedNode carries over when the
  // window is re-created.
  bool Expanded() const { return GetState(nsExpanded); }
  void SetExpanded(bool Value);
  bool Selected() const { return GetState(nsSelected); }
  void SetSelected(bool Value);
  bool Focused() const { return GetState(nsFocused); }
  void SetFocused(bool Value);
  bool DropTarget() const { return GetState(nsDropHilited); }
  void SetDropTarget(bool Value);
  bool Cut() const { return GetState(nsCut); }
  void SetCut(bool Value);
  bool Deleting() const { return FDeleting; }

  // No count or index is cached in the node, so Count, Index, Level and AbsoluteIndex are worked
  // out when asked. In a loop over many nodes, stepping with GetNext or GetNextSibling avoids
  // asking again for each one.
  int Count() const;
  TTreeNode* Item(int Index) const;
  TTreeNode* Parent() const;
  int Index() const;
  int Level() const;
  int AbsoluteIndex() const;
  bool IsVisible() const;
  bool HasAsParent(const TTreeNode* Value) const;
  int IndexOf(const TTreeNode* Value) const;

  TTreeNode* GetFirstChild() const;
  // The lower-case spelling forwards to GetFirstChild, so a change made there serves both. The
  // same holds for getNextSibling and getPrevSibling.
  TTreeNode* getFirstChild() const { return GetFirstChild(); }
  TTreeNode* GetLastChild() const;
  TTreeNode* GetNext() const;
  TTreeNode* GetPrev() const;
  TTreeNode* GetNextSibling() const;
  TTreeNode* getNextSibling() const { return GetNextSibling(); }
  TTreeNode* GetPrevSibling() const;
  TTreeNode* getPrevSibling() const { return GetPrevSibling(); }
  TTreeNode* GetNextVisible() const;
  TTreeNode* GetPrevVisible() const;
  // The result depends on Value alone, not on this node: a Value from another branch gives its own
  // next sibling. Null in gives null out, so a loop that starts with GetFirstChild and feeds each
  // result back ends after the last child.
  TTreeNode* GetNextChild(const TTreeNode* Value) const { return Value ? Value->GetNextSibling() : nullptr; }
  // The mirror of GetNextChild, for walking back from GetLastChild. It too returns null for null
  // and does not check that Value is a child of this node.
  TTreeNode* GetPrevChild(const TTreeNode* Value) const { return Value ? Value->GetPrevSibling() : nullptr; }

  // Moves the node with its subtree; a move onto itself or into its own
  // subtree does nothing.
  virtual void MoveTo(TTreeNode* Destination, TNodeAttachMode Mode);
  // The item's deletion notice frees the node, so the pointer used for this call must not be used
  // afterwards. A loop that deletes nodes has to fetch the next one first.
  void Delete();
  void DeleteChildren();
  // Recursion is off by default here but on by default in TCustomTreeView::AlphaSort, and
  // CustomSort differs in the same way. Pass the argument explicitly when moving a call from one
  // class to the other.
  bool AlphaSort(bool ARecurse = false);
  bool CustomSort(PFNTVCOMPARE_NODES SortProc, LPARAM Data, bool ARecurse = false);
  void Collapse(bool Recurse);
  void Expand(bool Recurse);
  void MakeVisible();
  bool EditText();
  void EndEdit(bool Cancel);
  // The item's rectangle (only the label when TextOnly); empty when hidden.
  TRect DisplayRect(bool TextOnly) const;

 protected:
  friend class TTreeNodes;
  friend class TCustomTreeView;
  bool GetState(TTreeNodeStateItem S) const;
  void SetStateBit(UINT Bit, bool Value);
  void ExpandItem(bool Expand, bool Recurse);
  void InternalMove(TTreeNode* ParentNode, TTreeNode* Node, HTREEITEM HItem, TAddMode AddMode);
  void UpdateItem(UINT Mask);

  // A plain back pointer that does not own the collection. It has no default value here, so the
  // constructor has to set it.
  TTreeNodes* FOwner;
  AnsiString FText;
  // An untyped pointer of the program. SavedNode has a place for it, so the same address can be
  // given to the node that replaces this one after the window is re-created.
  void* FData = nullptr;
  HTREEITEM FItemId = nullptr;
  int FImageIndex = 0;
  int FSelectedIndex = 0;
  // Overlay and state start at -1, which is no image number, whereas FImageIndex and
  // FSelectedIndex start at 0, the first image in a list.
  int FOverlayIndex = -1;
  int FStateIndex = -1;
  bool FDeleting = false;
  bool FInTree = true;
};

// The collection holds no list of nodes and no count, only its owner and an update counter. The
// window's items are the real store, so Count and Item have no array to index, and walking with
// GetFirstNode and GetNext is the better way through a large tree.
class TTreeNodes : public TPersistent {
  PV_CLASS(TTreeNodes, TPersistent)
 public:
  explicit TTreeNodes(TCustomTreeView* AOwner = nullptr) : FOwner(AOwner) {}
  ~TTreeNodes() override;
  void Assign(TPersistent* Source) override;

  TCustomTreeView* Owner() const { return FOwner; }
  HWND Handle() const;
  int Count() const;
  // The node at an absolute index (depth-first order).
  TTreeNode* Item(int Index) const;
  TTreeNode* operator[](int Index) const { return Item(Index); }
  TTreeNode* GetFirstNode() const;
  TTreeNode* GetNode(HTREEITEM ItemId) const;

  TTreeNode* Add(TTreeNode* Sibling, const AnsiString& S) { return AddObject(Sibling, S, nullptr); }
  // The text handed over, not copied.
  TTreeNode* Add(TTreeNode* Sibling, AnsiString&& S) {
    // Sibling only selects the level: its parent is passed on and Sibling itself is not, so the
    // new node's place does not depend on which sibling was given. A null Sibling gives a null
    // parent, the same call that AddChild makes for a null Parent.
    return InternalAddObject(Sibling ? Sibling->Parent() : nullptr, std::move(S), nullptr, taAdd);
  }
  // Add reaches this with a null Ptr. Use it directly when the node should carry a program pointer
  // from the start instead of getting it later through SetData.
  TTreeNode* AddObject(TTreeNode* Sibling, const AnsiString& S, void* Ptr);
  TTreeNode* AddFirst(TTreeNode* Sibling, const AnsiString& S) { return AddObjectFirst(Sibling, S, nullptr); }
  TTreeNode* AddObjectFirst(TTreeNode* Sibling, const AnsiString& S, void* Ptr);
  TTreeNode* AddChild(TTreeNode* Parent, const AnsiString& S) { return AddChildObject(Parent, S, nullptr); }
  // Temporaries, including strings converted from literals, pick this overload, while a named
  // string picks the copying one. A caller that passes a named string with std::move must not rely
  // on its content afterwards.
  TTreeNode* AddChild(TTreeNode* Parent, AnsiString&& S) {
    return InternalAddObject(Parent, std::move(S), nullptr, taAdd);
  }
  TTreeNode* AddChildObject(TTreeNode* Parent, const AnsiString& S, void* Ptr);
  TTreeNode* AddChildFirst(TTreeNode* Parent, const AnsiString& S) { return AddChildObjectFirst(Parent, S, nullptr); }
  TTreeNode* AddChildObjectFirst(TTreeNode* Parent, const AnsiString& S, void* Ptr);
  // Before Sibling (at the end of the top level when Sibling is nil).
  TTreeNode* Insert(TTreeNode* Sibling, const AnsiString& S) { return InsertObject(Sibling, S, nullptr); }
  TTreeNode* InsertObject(TTreeNode* Sibling, const AnsiString& S, void* Ptr);
  void Delete(TTreeNode* Node);
  void Clear();
  // BeginUpdate and EndUpdate share FUpdateCount, which is a counter and not a flag, so pairs can
  // nest: after two begins and one end an update is still open. Each begin needs its end, also on
  // paths that leave early or throw.
  void BeginUpdate();
  void EndUpdate();

 protected:
  friend class TTreeNode;
  friend class TCustomTreeView;
  bool Ready() const;
  // Node is the parent of the new node, as the inline Add and AddChild show, and null stands for
  // the top level. S is taken by value so that one body serves both kinds of overload: the caller
  // either copies into it or moves into it.
  TTreeNode* InternalAddObject(TTreeNode* Node, AnsiString S, void* Ptr, TAddMode AddMode);
  // Works on window handles where InternalAddObject works on nodes: Parent gives the level and
  // Target the item that the position can refer to.
  HTREEITEM AddItem(HTREEITEM Parent, HTREEITEM Target, TTreeNode* Node, TAddMode AddMode);

  // The nodes in a window description: "Data", the count of top-level nodes,
  // then each node before its children (see WriteData).
  void DefineProperties(TFiler* Filer) override;
  // Has to consume exactly the layout that WriteData produces. A change to one needs the matching
  // change to the other, and descriptions already stored would still have the earlier layout.
  void ReadData(TStream* Stream);
  void WriteData(TStream* Stream);

  TCustomTreeView* FOwner;
  int FUpdateCount = 0;
};

// Wraps the window and owns the TTreeNodes collection, while the nodes themselves live and die
// with the window's items. Notices from the window arrive as CN_NOTIFY in CNNotify, and the
// virtual hooks below let descendants take part. Re-creating the window destroys the items, so the
// tree is copied to FSaved and rebuilt from there.
class TCustomTreeView : public TWinControl {
  PV_CLASS(TCustomTreeView, TWinControl)
 public:
  explicit TCustomTreeView(TComponent* AOwner);
  ~TCustomTreeView() override;

  TTreeNodes* Items() const { return FTreeNodes.get(); }
  // Copies the content through Assign and does not keep Value, so the caller still owns the object
  // it passed and a pointer from Items() stays the same.
  void SetItems(TTreeNodes* Value) { FTreeNodes->Assign(Value); }
  TTreeNode* Selected();
  void SetSelected(TTreeNode* Value);
  TTreeNode* TopItem();
  void SetTopItem(TTreeNode* Value);
  TTreeNode* DropTarget();
  void SetDropTarget(TTreeNode* Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TCustomImageList* StateImages() const { return FStateImages; }
  void SetStateImages(TCustomImageList* Value);
  int Indent();
  void SetIndent(int Value);
  bool ShowButtons() const { return FShowButtons; }
  void SetShowButtons(bool Value);
  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool Value);
  bool ShowRoot() const { return FShowRoot; }
  void SetShowRoot(bool Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value);
  bool ToolTips() const { return FToolTips; }
  void SetToolTips(bool Value);
  bool AutoExpand() const { return FAutoExpand; }
  // Only stores the flag, unlike SetShowButtons and its neighbours, which are not plain stores.
  // The new value counts from the next time the field is read; SetRightClickSelect and
  // SetChangeDelay work the same way.
  void SetAutoExpand(bool Value) { FAutoExpand = Value; }
  bool RightClickSelect() const { return FRightClickSelect; }
  void SetRightClickSelect(bool Value) { FRightClickSelect = Value; }
  TSortType SortType() const { return FSortType; }
  void SetSortType(TSortType Value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  int ChangeDelay() const { return FChangeDelay; }
  void SetChangeDelay(int Value) { FChangeDelay = Value; }

  TTreeNode* GetNodeAt(int X, int Y);
  THitTests GetHitTestInfoAt(int X, int Y);
  bool IsEditing();
  void FullExpand();
  void FullCollapse();
  bool AlphaSort(bool ARecurse = true);
  bool CustomSort(PFNTVCOMPARE_NODES SortProc, LPARAM Data, bool ARecurse = true);
  // The image list of the node being dragged (made when a drag starts).
  TDragImageList* GetDragImages() override;

  TTVChangedEvent OnChange;
  TTVChangingEvent OnChanging;
  TTVExpandingEvent OnExpanding;
  TTVExpandedEvent OnExpanded;
  TTVCollapsingEvent OnCollapsing;
  // Shares its type with OnExpanded because both handlers take just the sender and the node.
  // OnDeletion and the two image events do so too.
  TTVExpandedEvent OnCollapsed;
  TTVEditingEvent OnEditing;
  TTVEditedEvent OnEdited;
  TTVExpandedEvent OnDeletion;
  TTVExpandedEvent OnGetImageIndex;
  TTVExpandedEvent OnGetSelectedIndex;
  TTVCompareEvent OnCompare;
  TTVCustomDrawEvent OnCustomDraw;
  TTVCustomDrawItemEvent OnCustomDrawItem;
  TTVAdvancedCustomDrawEvent OnAdvancedCustomDraw;
  TTVAdvancedCustomDrawItemEvent OnAdvancedCustomDrawItem;

  // The canvas custom-draw handlers paint on (valid during the events).
  TCanvas* Canvas() const { return FCanvas.get(); }

 protected:
  friend class TTreeNode;
  friend class TTreeNodes;
  // The hooks that return bool are questions put before something happens, and false refuses it.
  // They pair with the events that have an Allow parameter, while Change, Collapse and Expand
  // report what has been done.
  virtual bool CanChange(TTreeNode* Node);
  virtual bool CanCollapse(TTreeNode* Node);
  virtual bool CanEdit(TTreeNode* Node);
  virtual bool CanExpand(TTreeNode* Node);
  virtual void Change(TTreeNode* Node);
  virtual void Collapse(TTreeNode* Node);
  // Virtual so that a descendant can supply its own node class. The result has to be a TTreeNode,
  // since the item's lParam is used as one.
  virtual TTreeNode* CreateNode();
  // Tells the view that Node is going and is not the way to remove one; for that use
  // TTreeNodes::Delete or the node's own Delete.
  virtual void Delete(TTreeNode* Node);
  virtual void Edit(const TVITEMA& Item);
  virtual void Expand(TTreeNode* Node);
  virtual void GetImageIndex(TTreeNode* Node);
  virtual void GetSelectedIndex(TTreeNode* Node);
  virtual bool IsCustomDrawn(TCustomDrawTarget Target, TCustomDrawStage Stage);
  // Takes a stage, which the OnAdvanced events pass to their handlers and the plain OnCustomDraw
  // and OnCustomDrawItem cannot. In CustomDrawItem, PaintImages is a reference so that a handler's
  // choice gets back to the caller.
  virtual bool CustomDraw(const TRect& ARect, TCustomDrawStage Stage);
  virtual bool CustomDrawItem(TTreeNode* Node, TCustomDrawState State, TCustomDrawStage Stage, bool& PaintImages);
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  TTreeNode* GetNodeFromItem(const TVITEMA& Item) const;
  void SetStyleBit(DWORD Bit, bool On);
  void ImageListChange(TObject* Sender);

  void WndProc(TMessage& Message) override;
  void CNNotify(TWMNotify& Message);
  void WMLButtonDown(TWMMouse& Message);
  void WMContextMenu(TMessage& Message);

  // Members are destroyed in reverse order, so the collection outlives the canvas, the change
  // links and the drag image. It is still gone before the TWinControl destructor runs, so nothing
  // called from there may use it.
  std::unique_ptr<TTreeNodes> FTreeNodes;
  std::unique_ptr<TControlCanvas> FCanvas;
  std::unique_ptr<TChangeLink> FImageChangeLink, FStateChangeLink;
  std::unique_ptr<TDragImageList> FDragImage;
  // Borrowed, as is FStateImages. Either list can be freed before the tree, and Notification is
  // where the view hears of it and has to drop the pointer.
  TCustomImageList* FImages = nullptr;
  TCustomImageList* FStateImages = nullptr;
  // FDragNode, FRClickNode and FLastDropTarget point to nodes without keeping them alive. A node
  // is freed along with its item, so each pointer has to be cleared before its node goes.
  TTreeNode* FDragNode = nullptr;
  TTreeNode* FRClickNode = nullptr;
  bool FDragged = false;
  bool FInPress = false;  // the window is handling a left press
  bool FManualNotify = false;
  // The getters answer from these fields and not from the window, so they give a result before the
  // window exists and while it is being re-created.
  bool FShowButtons = true, FShowLines = true, FShowRoot = true, FReadOnly = false, FHideSelection = true;
  bool FRowSelect = false, FHotTrack = false, FToolTips = true, FAutoExpand = false, FRightClickSelect = false;
  int FIndent = 19;
  TSortType FSortType = stNone;
  TBorderStyle FBorderStyle = bsSingle;
  int FChangeDelay = 0;
  TTreeNode* FLastDropTarget = nullptr;
  // nodes kept while the window is re-created
  // A node kept while the window is re-created; the nodes are kept in one
  // list in pre-order, each with its depth, so that no depth of tree needs
  // recursion to save, restore or free them.
  struct SavedNode {
    AnsiString Text;
    void* Data;
    // These are the node's four image numbers. Selected is the image for the selected state, not
    // whether the node was selected, which this record does not keep.
    int Image, Selected, Overlay, State;
    bool HasChildren, Expanded;
    // The depth is enough to find the parent: it is the nearest earlier entry one level up. If A
    // has children B and D, and B has child C, the order is A, B, C, D with depths n, n+1, n+2,
    // n+1, so D belongs to A and not to C.
    int Level;
  };
  // Bridges the time between the old window and the new one. The old nodes are freed with their
  // items, so the restored ones are new objects and node pointers taken earlier no longer hold.
  std::vector<SavedNode> FSaved;
  bool FRestoring = false;
  bool FSilentDelete = false;  // nodes go without deletion events (window re-created)
  void SaveNodes(TTreeNode* First, std::vector<SavedNode>& Out);
  void RestoreNodes(TTreeNode* Parent, const std::vector<SavedNode>& In);

  // The items are drawn in the font's colour.
  void CMFontChangedTree(TMessage& Message);
  void UpdateTextColor();

  BEGIN_MESSAGE_MAP
    PV_MESSAGE_HANDLER(CM_FONTCHANGED, TMessage, CMFontChangedTree)
    PV_MESSAGE_HANDLER(CN_NOTIFY, TWMNotify, CNNotify)
    PV_MESSAGE_HANDLER(WM_LBUTTONDOWN, TWMMouse, WMLButtonDown)
    PV_MESSAGE_HANDLER(WM_CONTEXTMENU, TMessage, WMContextMenu)
  END_MESSAGE_MAP(TWinControl)
};

// Adds no behaviour of its own to TCustomTreeView; changes to how the tree works belong in the
// base class.
class TTreeView : public TCustomTreeView {
  PV_CLASS(TTreeView, TCustomTreeView)
 public:
  using OwnerType = TComponent;
  explicit TTreeView(TComponent* AOwner) : TCustomTreeView(AOwner) {}
};

// ---- page control ----
class TPageControl;
using TTabChangingEvent = TEvent<void(TObject* Sender, bool& AllowChange)>;

// One page of a TPageControl; only the active page is shown.
class TTabSheet : public TWinControl {
  PV_CLASS(TTabSheet, TWinControl)
 public:
  using OwnerType = TComponent;
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;
  TPageControl* PageControl() const { return FPageControl; }
  void SetPageControl(TPageControl* Value);
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool Value);
  // Counts all pages, hidden tabs included, whereas TabIndex counts visible ones. With three pages
  // and the second hidden, the third has PageIndex 2 and TabIndex 1, and the second has PageIndex
  // 1 and TabIndex -1.
  int PageIndex() const;
  void SetPageIndex(int Value);
  // The position among the visible tabs (-1 when the tab is hidden).
  int TabIndex() const;
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  // The page control is remembered in FPageControl apart from the ordinary parent. The override is
  // the place to keep the two in agreement when the parent changes.
  void SetParent(TWinControl* AParent) override;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;

 protected:
  friend class TPageControl;
  // The caption appears on the tab, which the page control draws and not the sheet, so a new text
  // concerns the control's tab row as well.
  void SetTextValue(const AnsiString& Value) override;
  TPageControl* FPageControl = nullptr;
  bool FTabVisible = true;
  int FImageIndex = 0;
};

// Pages with a row of tabs on top, drawn in the classic look.
class TPageControl : public TCustomControl {
  PV_CLASS(TPageControl, TCustomControl)
 public:
  using OwnerType = TComponent;
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;
  int PageCount() const { return static_cast<int>(FPages.size()); }
  TTabSheet* Pages(int Index) const;
  TTabSheet* ActivePage() const { return FActivePage; }
  // For changes made by the program. A change by the user goes through ChangeActivePage, which
  // puts OnChanging and OnChange around it.
  void SetActivePage(TTabSheet* Value);
  // An index over all pages, so it is not interchangeable with the visible-tab index that
  // IndexOfTabAt returns and TabRect takes.
  int ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }
  void SetActivePageIndex(int Value);
  TTabSheet* FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible);
  void SelectNextPage(bool GoForward);
  // The visible tab under a client point (-1: none) and a tab's rectangle.
  int IndexOfTabAt(int X, int Y);
  TRect TabRect(int TabIndex);
  int TabHeight();
  void SetTabHeight(int Value);
  // Takes the tab row out of the area offered to child controls, so that an aligned page lies
  // below the tabs and does not cover them.
  void AdjustClientRect(TRect& Rect) override;
  // Called before the user changes the page; AllowChange false keeps it.
  TTabChangingEvent OnChanging;
  // Called after the user changed the page.
  TNotifyEvent OnChange;

 protected:
  friend class TTabSheet;
  // FPages and the sheet's FPageControl describe the same link from both ends, so inserting and
  // removing have to change them together.
  void InsertPage(TTabSheet* Page);
  void RemovePage(TTabSheet* Page);
  void MovePage(TTabSheet* Page, int NewIndex);
  void PagesChanged();
  // A page change asked for by the user: OnChanging, the change, OnChange.
  void ChangeActivePage(TTabSheet* Page);
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void WndProc(TMessage& Message) override;
  void CMDialogKey(TMessage& Message);
  // Builds a new vector on each call, in page order. A position in it is a tab index, and the
  // result is out of date once a page is added, moved, hidden or shown.
  std::vector<TTabSheet*> VisibleTabs() const;
  // The order here is the page order. The pointers do not own the sheets, so a sheet that is
  // destroyed has to leave the list first.
  std::vector<TTabSheet*> FPages;
  TTabSheet* FActivePage = nullptr;
  int FTabHeight = 0;

  BEGIN_MESSAGE_MAP
    PV_MESSAGE_HANDLER(CM_DIALOGKEY, TMessage, CMDialogKey)
  END_MESSAGE_MAP(TCustomControl)
};

// ---- up-down ----
enum TUDOrientation { udHorizontal, udVertical };
enum TUDAlignButton { udLeft, udRight };
enum TUDBtnType { btNext, btPrev };
PV_ENUM_NAMES(TUDOrientation, "udHorizontal udVertical")
PV_ENUM_NAMES(TUDAlignButton, "udLeft udRight")
using TUDClickEvent = TEvent<void(TObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = TEvent<void(TObject* Sender, bool& AllowChange)>;

// Two arrow buttons that step Position between Min and Max and show it in
// the associated control.
class TUpDown : public TCustomControl {
  PV_CLASS(TUpDown, TCustomControl)
 public:
  using OwnerType = TComponent;
  explicit TUpDown(TComponent* AOwner);
  ~TUpDown() override;
  int Min() const { return FMin; }
  void SetMin(int Value);
  int Max() const { return FMax; }
  void SetMax(int Value);
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  int Increment() const { return FIncrement; }
  // Stores the value without a range check or a redraw; it matters from the next step on.
  void SetIncrement(int Value) { FIncrement = Value; }
  bool Wrap() const { return FWrap; }
  void SetWrap(bool Value) { FWrap = Value; }
  bool Thousands() const { return FThousands; }
  void SetThousands(bool Value);
  bool ArrowKeys() const { return FArrowKeys; }
  void SetArrowKeys(bool Value) { FArrowKeys = Value; }
  TUDOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TUDOrientation Value);
  TUDAlignButton AlignButton() const { return FAlignButton; }
  void SetAlignButton(TUDAlignButton Value);
  TWinControl* Associate() const { return FAssociate; }
  // The associated control is borrowed and may be freed first, in which case Notification has to
  // clear FAssociate before the next position is shown.
  void SetAssociate(TWinControl* Value);
  // One step as a button press does (OnChanging, the step, OnClick).
  void Step(TUDBtnType Button);
  TUDClickEvent OnClick;
  TUDChangingEvent OnChanging;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Position and the text in the associated control are separate copies, so a change of the
  // position or of its format has to be followed by this.
  void UpdateAssociate();
  void PlaceNextToAssociate();
  int FMin = 0, FMax = 100, FPosition = 0, FIncrement = 1;
  bool FWrap = false, FThousands = true, FArrowKeys = true;
  TUDOrientation FOrientation = udVertical;
  TUDAlignButton FAlignButton = udRight;
  TWinControl* FAssociate = nullptr;
  int FPressed = -1;  // -1 none, 0 the up/right button, 1 the down/left button
};

// ---- list view ----
enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
PV_ENUM_NAMES(TViewStyle, "vsIcon vsSmallIcon vsList vsReport")

class TListItems;
class TCustomListView;

// One entry of a list view: a caption, an image and a pointer of the program.
class TListItem : public TPersistent {
  PV_CLASS(TListItem, TPersistent)
 public:
  explicit TListItem(TListItems* AOwner = nullptr) : FOwner(AOwner) {}
  const AnsiString& Caption() const { return FCaption; }
  void SetCaption(const AnsiString& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  void* Data() const { return FData; }
  // A plain store, since the pointer is not part of what the list view draws.
  void SetData(void* Value) { FData = Value; }
  // The item has no selected or focused flag. The list view's FSelected and FFocused decide, so
  // selecting one item deselects another without touching it.
  bool Selected() const;
  void SetSelected(bool Value);
  bool Focused() const;
  void SetFocused(bool Value);
  // The item does not store its position, so inserting or deleting others needs no renumbering,
  // but an index kept by a caller can go stale.
  int Index() const;
  TListItems* Owner() const { return FOwner; }
  TCustomListView* ListView() const;
  // The item's cell in the client area of its list view.
  TRect DisplayRect() const;
  void MakeVisible();
  // TListItems owns the item, so this destroys the object it is called on. Nothing may use the
  // item after the call returns.
  void Delete();

 private:
  TListItems* FOwner;
  AnsiString FCaption;
  int FImageIndex = -1;
  void* FData = nullptr;
};

// Owns the items through unique_ptr, so the address of an item stays the same while the vector
// grows or shifts; only its index changes.
class TListItems : public TPersistent {
  PV_CLASS(TListItems, TPersistent)
 public:
  explicit TListItems(TCustomListView* AOwner = nullptr) : FOwner(AOwner) {}
  ~TListItems() override;
  TListItem* Add();
  TListItem* Insert(int Index);
  // The view has to learn of the deletion through ItemDeleting while the item still exists,
  // because FSelected or FFocused may point to it.
  void Delete(int Index);
  void Clear();
  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EListError for an index out of range.
  TListItem* Item(int Index) const;
  TListItem* operator[](int Index) const { return Item(Index); }
  int IndexOf(const TListItem* Value) const;
  void BeginUpdate();
  void EndUpdate();
  TCustomListView* Owner() const { return FOwner; }

 private:
  TCustomListView* FOwner;
  std::vector<std::unique_ptr<TListItem>> FItems;
  int FUpdateCount = 0;
};

using TLVSelectItemEvent = TEvent<void(TObject* Sender, TListItem* Item, bool Selected)>;
using TLVDeletedEvent = TEvent<void(TObject* Sender, TListItem* Item)>;

// Items laid out left to right in rows: large icons with their captions below
// (vsIcon), or small icons with their captions beside (vsSmallIcon; the list
// and report styles are laid out the same way). One item is selected at most.
class TCustomListView : public TCustomControl {
  PV_CLASS(TCustomListView, TCustomControl)
 public:
  explicit TCustomListView(TComponent* AOwner);
  ~TCustomListView() override;
  TListItems* Items() const { return FItems.get(); }
  TViewStyle ViewStyle() const { return FViewStyle; }
  void SetViewStyle(TViewStyle Value);
  TCustomImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* Value);
  TCustomImageList* SmallImages() const { return FSmallImages; }
  void SetSmallImages(TCustomImageList* Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  TListItem* Selected() const { return FSelected; }
  void SetSelected(TListItem* Value);
  TListItem* ItemFocused() const { return FFocused; }
  void SetItemFocused(TListItem* Value);
  int ItemIndex() const { return FSelected ? FSelected->Index() : -1; }
  void SetItemIndex(int Value);
  // The item whose cell holds the client point, or nullptr.
  TListItem* GetItemAt(int X, int Y);
  // Size of one item's cell in the current style.
  TSize CellSize();
  int ItemsPerRow();
  // Index runs along the rows: with 4 items per row, index 6 is the third cell of the second row.
  // The result is in client coordinates, so it moves with FTopOffset and should not be kept across
  // a scroll.
  TRect ItemRect(int Index);
  int TopOffset() const { return FTopOffset; }
  void Scroll(int DY);

  TLVSelectItemEvent OnSelectItem;
  TLVDeletedEvent OnDeletion;

  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  friend class TListItems;
  friend class TListItem;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Resize() override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void ItemsChanged();
  void ItemDeleting(TListItem* Item);
  void MakeItemVisible(TListItem* Item);
  int ContentHeight();
  TSize MeasureCell(TCanvas* Canvas);
  // A valid offset can become too large without any scrolling: deleting items, or widening the
  // control so that more fit in a row, shortens the content.
  void ClampOffset();
  void ImagesChange(TObject* Sender);
  // In a dialog the arrow keys normally move the focus between controls. The control has to ask
  // for them here, or KeyDown would not see them.
  void WMGetDlgCode(TMessage& Message);
  // With HideSelection the look of the selected item depends on the focus, so gaining or losing it
  // can change what is drawn.
  void DoEnter() override;
  void DoExit() override;

  std::unique_ptr<TListItems> FItems;
  TViewStyle FViewStyle = vsIcon;
  TCustomImageList* FLargeImages = nullptr;
  TCustomImageList* FSmallImages = nullptr;
  std::unique_ptr<TChangeLink> FLargeLink, FSmallLink;
  bool FHideSelection = true;
  // FSelected and FFocused refer to items owned by FItems and are null when there is none. The two
  // are separate, so one can be set without the other.
  TListItem* FSelected = nullptr;
  TListItem* FFocused = nullptr;
  int FTopOffset = 0;

  BEGIN_MESSAGE_MAP
    PV_MESSAGE_HANDLER(WM_GETDLGCODE, TMessage, WMGetDlgCode)
  END_MESSAGE_MAP(TCustomControl)
};

// Adds only a constructor to TCustomListView, so the list's behaviour is to be found and changed
// there.
class TListView : public TCustomListView {
  PV_CLASS(TListView, TCustomListView)
 public:
  explicit TListView(TComponent* AOwner) : TCustomListView(AOwner) {}
};

// Registers the classes above with their published properties.
void InitComCtrlsProps();
