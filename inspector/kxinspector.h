// The property inspector: a control that shows the visible nodes of its tree
// as rows of two cells (caption and value) split by a draggable divider, in
// one scrolling column or in side-by-side bands. The focused row is edited by
// one live in-place editor; every other value cell is painted by its editor
// class without a window.
//
//   TCustomkxInspector          the tree, layout, painting, keyboard, mouse
//   TCustomkxInspectorControl   rows (components) paired with nodes, complex
//                               rows, the stored row layout ("Data")
//   TkxDBInspector              (kxdbinsp.h) rows bound to dataset fields
#pragma once

#include <memory>
#include <vector>

#include "inplace/kxcntner.h"
#include "inplace/kxeditor.h"
#include "platform/controls/formclose.h"
#include "platform/controls/imglist.h"
#include "platform/rtl/streams.h"

// Nodes, rows and controls point at one another, so their names have to be known before the first
// class body. TField appears here just as a pointer, which keeps dataset headers out of this one.
class TkxInspectorNode;
class TkxInspectorRowNode;
class TCustomkxInspector;
class TCustomkxInspectorControl;
class TkxInspectorRow;
class TkxInspectorComplexRow;
class TField;
class TCustomIniFile;

enum TkxInspectorPaintStyle { ipsStandard, ipsSimple, ipsExtended, ipsNET, ipsCategorized };
// The names stand in the same order as the enumerators above, so a style added in the middle of
// one list must go to the same place in the other.
PV_ENUM_NAMES(TkxInspectorPaintStyle, "ipsStandard ipsSimple ipsExtended ipsNET ipsCategorized")

enum TkxInspectorOption {
  // These values are set members, not flag bits: options are combined through TkxInspectorOptions
  // and tested with Contains. Insert a new one at the same position here and in the name list
  // below.
  ioAutoBandCount, ioAutoWidth, ioBandSizing, ioColumnSizing, ioDrawEndEllipsis, ioDynamicColumnSizing,
  ioEditing, ioEnterThrough, ioRowAutoHeight, ioRowSizing, ioStoreToRegistry, ioTabThrough, ioTabs
};
PV_ENUM_NAMES(TkxInspectorOption,
              "ioAutoBandCount ioAutoWidth ioBandSizing ioColumnSizing ioDrawEndEllipsis ioDynamicColumnSizing "
              "ioEditing ioEnterThrough ioRowAutoHeight ioRowSizing ioStoreToRegistry ioTabThrough ioTabs")
using TkxInspectorOptions = TSet<TkxInspectorOption>;

// Passed to MoveTo together with the destination node, so the mode says how the moved node is
// attached relative to that node.
enum TkxInspectorAttachMode { iamAdd, iamAddChild, iamInsert };

enum TkxInspectorHitCode {
  // A fresh TkxInspectorHitInfo starts with ihcOutside, not with ihcNowhere, the enumerator whose
  // value is zero. Zero-filling such a record therefore does not give the same state as
  // constructing it.
  ihcNowhere, ihcDivider, ihcIndent, ihcButton, ihcImage, ihcCaption, ihcValue, ihcOutside, ihcBandSeparator,
  ihcItemSeparator, ihcRowBottom
};

// The control holds one of these at a time in FState, so a press, a drag and the three kinds of
// sizing exclude one another. Hot tracking requires isNormal, and dynamic column sizing is
// switched off during isRowSizing.
enum TkxInspectorState { isNormal, isDividerSizing, isPressed, isDragging, isBandSizing, isRowSizing };

using TkxInspectorChangeNodeEvent = TEvent<void(TObject* Sender, TkxInspectorNode* OldNode, TkxInspectorNode* Node)>;
using TkxInspectorRowDrawValue = TEvent<void(TkxInspectorRow* Sender, TCanvas* ACanvas, TRect ARect, AnsiString& AText,
                                             TFont* AFont, TColor& AColor, bool& ADone)>;
using TkxInspectorEditingEvent =
    TEvent<void(TObject* Sender, TkxInspectorNode* Node, TkxInspectorRow* Row, bool& Allow)>;
using TkxInspectorEditedEvent = TEvent<void(TObject* Sender, TkxInspectorNode* Node, TkxInspectorRow* Row)>;
using TkxInspectorGetEditColor = TEvent<void(TkxInspectorRow* Sender, TColor& AColor)>;
using TkxInspectorGetEditFont = TEvent<void(TkxInspectorRow* Sender, TFont*& AFont)>;

PV_DECLARE_EXCEPTION(EFailureLoadOrderRows, Exception)

// ---------------------------------------------------------------------------
// Nodes

class TkxInspectorNode : public TObject {
  PV_CLASS(TkxInspectorNode, TObject)
 public:
  // Stores the owner and nothing else. The node has no parent and sits in no list yet, so linking
  // it into the tree is a separate step.
  explicit TkxInspectorNode(TCustomkxInspector* AOwner) : FOwner(AOwner) {}
  ~TkxInspectorNode() override;

  // The child list may be null, which counts as zero, so callers need no null test of their own.
  // The cast gives a signed result that can be compared with int indexes.
  int Count() const { return FChildren ? int(FChildren->size()) : 0; }
  TkxInspectorNode* Items(int Index) const;
  // Tests the count and not the pointer: a list that exists but has been emptied still means no
  // children.
  bool HasChildren() const { return Count() > 0; }
  TkxInspectorNode* Parent() const { return FParent; }
  TCustomkxInspector* Owner() const { return FOwner; }
  // A new node starts collapsed. The flag is separate from the child list, so a node without
  // children can still be marked as expanded.
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool Value);
  bool Destroying() const { return FDestroying; }
  int Index() const;
  int IndexOf(TkxInspectorNode* Child) const;
  int Level() const;
  bool IsLast() const;
  bool IsVisible() const;
  bool HasAsParent(TkxInspectorNode* Node) const;
  int AbsoluteIndex() const;
  bool Focused() const;
  void SetFocused(bool Value);
  void Expand(bool Recurse);
  void Collapse(bool Recurse);
  TkxInspectorNode* GetNext() const;
  TkxInspectorNode* GetPrev() const;
  TkxInspectorNode* GetPriorSiblingOrParent() const;
  TkxInspectorNode* GetLastVisible();
  void MakeVisible();
  // The mode gives Destination its meaning. Moving changes a node's list and possibly its parent,
  // so indexes and levels read before the call may be out of date after it.
  void MoveTo(TkxInspectorNode* Destination, TkxInspectorAttachMode Mode);
  void DeleteChildren();

 private:
  // Lets the control reach the links and flags directly. Code there that changes a parent or a
  // child list has to keep both directions of the link in agreement.
  friend class TCustomkxInspector;
  // The list the node sits in (its parent's children or the owner's roots).
  std::vector<TkxInspectorNode*>& OwnerList() const;
  void Detach();
  bool FDestroying = false;
  bool FExpanded = false;
  // The smart pointer owns the vector but not the nodes in it, which are raw pointers. Resetting
  // it frees the list and leaves the children allocated, so they must be deleted or moved first.
  std::unique_ptr<std::vector<TkxInspectorNode*>> FChildren;
  TCustomkxInspector* FOwner = nullptr;
  // Null for a root node. A child's FParent and its place in that parent's FChildren describe the
  // same link and must change together.
  TkxInspectorNode* FParent = nullptr;
};

// Adds the row to a tree node. The link runs both ways, Row here and FNode in the row, so breaking
// one side without the other leaves a dangling pointer.
class TkxInspectorRowNode : public TkxInspectorNode {
  PV_CLASS(TkxInspectorRowNode, TkxInspectorNode)
 public:
  explicit TkxInspectorRowNode(TCustomkxInspector* AOwner) : TkxInspectorNode(AOwner) {}
  ~TkxInspectorRowNode() override;
  // A plain pointer, null until a row is paired with the node. Code that walks the tree must allow
  // for that moment.
  TkxInspectorRow* Row = nullptr;
};

// ---------------------------------------------------------------------------
// Layout records

struct TkxInspectorRowInfo {
  // Borrowed from the tree. The entry describes a node at the time of the layout and does not keep
  // it alive.
  TkxInspectorNode* Node = nullptr;
  int Height = 0;
};

struct TkxInspectorBandInfo {
  // A band keeps its own rectangles and its own run of rows, with a height for each row, so rows
  // of unequal height can be placed without measuring them again.
  int Index = 0;
  TRect BandRect, RowsRect, SeparatorRect, EmptyRect;
  bool LastRowClipped = false;
  std::vector<TkxInspectorRowInfo> Rows;
};

struct TkxInspectorViewInfo {
  // Filled by CalcViewInfo as a snapshot. It holds node pointers and rectangles, so it should be
  // dropped once the tree, the scroll position or the control's size changes.
  TRect ClientRect;
  std::vector<TkxInspectorBandInfo> Bands;
  TRect EmptyRect;
  // Counts the bands in this snapshot. It is separate from TotalBandCount of the control, which
  // reads a stored field, so the two need not be equal.
  int BandCount() const { return int(Bands.size()); }
};

struct TkxInspectorCellLayout {
  // The pieces of one row, worked out by GetCellLayout from the row's rectangle. Painting receives
  // the same record, which keeps the drawn positions tied to one calculation.
  TRect IndentRect, ButtonRect, ImageRect, CaptionRect, ValueRect;
  int ButtonKind = 0;  // 0 no children, 1 collapsed, 2 expanded
};

// The cell record: one per control, filled for every value cell painted.
class TkxInspectorCellViewData : public TObject {
  PV_CLASS(TkxInspectorCellViewData, TObject)
 public:
  // Raw GDI handles: the record has no destructor that deletes them, so their lifetime is the
  // business of whoever sets them. As the record is reused from cell to cell, a field that is not
  // refilled keeps the value of the previous cell.
  HBRUSH Brush = nullptr;
  HFONT Font = nullptr;
  // System colour constants, not fixed RGB values, so they must be resolved before they go to GDI
  // calls that expect a real colour.
  TColor BkColor = clWindow;
  TColor TextColor = clWindowText;
  TAlignment Alignment = taLeftJustify;
  AnsiString Text;
  int DataLength = 0;
  Byte Reserved = 0;
  bool EndEllipsis = false;
  // Identifies the node whose value is being painted. It is borrowed and stale once that node is
  // deleted.
  TkxInspectorNode* Node = nullptr;
  bool Hot = false;
  TRect Bounds;
};

struct TkxInspectorHitInfo {
  // The defaults describe a point that hit nothing: no node, -1 for the three indexes and
  // ihcOutside. Test Node or the code before using an index, because -1 must not reach a vector
  // lookup.
  TkxInspectorNode* Node = nullptr;
  int AbsoluteIndex = -1;
  TkxInspectorHitCode HitCode = ihcOutside;
  int BandIndex = -1;
  // Filled through GetItemAtPoint for a row that is divided into items, and -1 while no item is
  // known. ItemRect belongs to the same answer.
  int ItemIndex = -1;
  TRect ItemRect;
};

// The style of every editor the inspector hosts.
class TkxInspectorEditStyle : public TkxEditStyle {
  PV_CLASS(TkxInspectorEditStyle, TkxEditStyle)
 public:
  // Leaves FInspector null, unlike the constructor below. A method that reads the inspector has to
  // cope with both kinds of instance.
  TkxInspectorEditStyle() = default;
  TkxInspectorEditStyle(TkxInplaceEdit* Edit, TCustomkxInspector* Inspector)
      : TkxEditStyle(Edit), FInspector(Inspector) {}
  TColor GetDefaultBorderColor() const override { return clWindowFrame; }
  // This default and the button style have no constant here, while the other defaults of the class
  // are fixed values that do not depend on the inspector's state.
  TkxEditBorderStyle GetDefaultBorderStyle() const override;
  TkxEditButtonViewStyle GetDefaultButtonStyle() const override;
  TkxEditButtonTransparence GetDefaultButtonTransparence() const override { return ebtNone; }
  TkxEditEdges GetDefaultEdges() const override { return kxAllEdges; }
  bool GetDefaultHotTrack() const override { return false; }
  bool GetDefaultShadow() const override { return false; }

 private:
  // A borrowed back pointer. The style does not keep the inspector alive and does not free it.
  TCustomkxInspector* FInspector = nullptr;
};

// ---------------------------------------------------------------------------
// The inspector control

class TCustomkxInspector : public TCustomkxContainer {
  PV_CLASS(TCustomkxInspector, TCustomkxContainer)
 public:
  explicit TCustomkxInspector(TComponent* AOwner);
  ~TCustomkxInspector() override;
  // Runs before the destructors do, while the object is still complete. Virtual calls made here
  // reach the derived class, which they no longer would from the base destructor.
  void BeforeDestruction() override;

  // -- tree --
  TkxInspectorNode* Add();
  // Counts root nodes alone. With two roots of three children each the answer is 2, so this is no
  // measure of the rows to paint or scroll through.
  int Count() const { return int(FRoots.size()); }
  TkxInspectorNode* Items(int Index) const;
  // Passes index 0 without looking at the count, so what comes back for an empty tree is decided
  // by Items.
  TkxInspectorNode* FirstNode() const { return Items(0); }
  // A borrowed pointer into the tree. Do not keep it across a deletion or ClearNodes.
  TkxInspectorNode* FocusedNode() const { return FFocusedNode; }
  TkxInspectorNode* TopNode() const { return FTopNode; }
  int FocusedNumber() const;
  int TopIndex() const;
  TkxInspectorNode* LastNode() const;
  int GetAbsoluteCount() const;
  int GetAbsoluteIndex(const TkxInspectorNode* Node) const;
  TkxInspectorNode* GetNodeByAbsoluteIndex(int Index) const;
  TkxInspectorNode* GetNextVisible(const TkxInspectorNode* Node) const;
  bool IsNodeVisible(const TkxInspectorNode* Node) const;
  TkxInspectorNode* GetRootNode(TkxInspectorNode* Node) const;
  void MakeNodeVisible(TkxInspectorNode* Node);
  void FullCollapse();
  // A counter, not a flag, so updates can nest: after two calls UpdateCount is 2. Each call needs
  // its own EndUpdate, also when an exception leaves the block, or the control stays locked.
  void BeginUpdate() { ++FLockUpdate; }
  void EndUpdate();
  int UpdateCount() const { return FLockUpdate; }
  bool IsInspectorDestroying() const { return FDestroying; }
  // Counts loads in progress, so an inner load that finishes does not end the state for an outer
  // one still running.
  bool IsLoadingLayout() const { return FLoadingLayout > 0; }

  // -- properties --
  int BandWidth() const { return FBandWidth; }
  void SetBandWidth(int Value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  AnsiString ComplexRowSeparator() const { return FComplexRowSeparator; }
  void SetComplexRowSeparator(const AnsiString& Value);
  int DividerPos() const { return FDividerPos; }
  void SetDividerPos(int Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  TColor GridColor() const { return FGridColor; }
  void SetGridColor(TColor Value);
  bool IsGridColorStored() const;
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  int MaxRowTextLineCount() const { return FMaxRowTextLineCount; }
  void SetMaxRowTextLineCount(int Value);
  int MinBandWidth() const { return FMinBandWidth; }
  void SetMinBandWidth(int Value);
  int MinColumnWidth() const { return FMinColumnWidth; }
  void SetMinColumnWidth(int Value);
  TkxInspectorPaintStyle PaintStyle() const { return FPaintStyle; }
  void SetPaintStyle(TkxInspectorPaintStyle Value);
  AnsiString RegistryPath() const { return FRegistryPath; }
  // Stores the path and does nothing more. Setting it neither loads nor saves a layout.
  void SetRegistryPath(const AnsiString& Value) { FRegistryPath = Value; }
  int RowHeight() const { return FRowHeight; }
  void SetRowHeight(int Value);
  // Answers from the assigned flag, not from a comparison of heights. A height that was set
  // explicitly therefore counts as stored even when it equals the one the control would use by
  // itself.
  bool IsRowHeightStored() const { return FRowHeightAssigned; }
  bool ShowRowHint() const { return FShowRowHint; }
  void SetShowRowHint(bool Value);
  // Returns a copy of the set. Changing the copy has no effect on the control, so read it, change
  // it and hand it back to SetInternalOptions.
  TkxInspectorOptions InternalOptions() const { return FOptions; }
  void SetInternalOptions(TkxInspectorOptions Value);
  TColor ValueColor() const { return FValueColor; }
  // A repaint is enough, because a text colour alters no measurement and needs no new layout. The
  // value is not compared first, so setting the same colour also repaints.
  void SetValueColor(TColor Value) { FValueColor = Value; Invalidate(); }
  TkxInspectorState State() const { return FState; }
  TkxInspectorChangeNodeEvent OnChangeNode;
  TNotifyEvent OnHideCustomizeForm;
  TNotifyEvent OnShowCustomizeForm;

  // -- bands and metrics --
  int TotalBandCount() const { return FBandCount; }
  int VisibleBandCount() const { return FVisibleBandCount; }
  int FullVisibleBandCount() const { return FFullVisibleBandCount; }
  int FirstVisibleBand() const { return FFirstVisibleBand; }
  int RowsPerPage() const { return FRowsPerPage; }
  int IndentWidth() const { return FIndentWidth; }
  int GridLineWidth() const { return FGridLineWidth; }
  int RowFrameWidth() const { return FRowFrameWidth; }
  int MinRowHeight() const { return FMinRowHeight; }
  int TextHeight() const { return FTextHeight; }
  int CaptionSeparatorWidth() const { return FCaptionSeparatorWidth; }
  int ValueSeparatorWidth() const { return FValueSeparatorWidth; }
  int ImageWidth() const { return FImageWidth; }
  int ImageHeight() const { return FImageHeight; }
  int GetColumnWidth();
  // Fills a record that belongs to the caller instead of returning a cached one, so a caller that
  // needs the layout of this moment has to ask again after a change.
  void CalcViewInfo(TkxInspectorViewInfo& Info);
  void GetRowRect(TkxInspectorNode* Node, TRect& Rect, bool ToBottom = false);
  void GetCellLayout(TkxInspectorNode* Node, TRect R, TkxInspectorCellLayout& Layout);
  // Takes the same ToBottom choice as GetRowRect, but without a default, so the caller must decide
  // it here.
  void InvalidateRow(TkxInspectorNode* Node, bool ToBottom);
  void SetTopIndex(int Index);
  void SetFirstBand(int Band);
  void KeepBottomFilled();
  void CalcBandCounts();
  int BaseRowHeight(TkxInspectorNode* Node);

  // -- editing --
  TkxInplaceEdit* CurrentEditor() const { return FEditor; }
  TkxInspectorNode* EditedNode() const { return FEditedNode; }
  void UpdateEditor(bool Force, bool Reload);
  void HideEditor();
  void PostEditor();
  void ShowEditorIfEditing();
  void EndEdit(bool KeepEditor);
  bool HasFocus();
  bool EditorFocused();
  // Turns the stored -1, no item chosen, into 0 so that callers get a usable index. Stored 2 gives
  // 2 and stored -1 gives 0; use StoredFocusedItem where the two cases must be told apart.
  int FocusedItem() const { return FFocusedItem < 0 ? 0 : FFocusedItem; }
  int StoredFocusedItem() const { return FFocusedItem; }
  void SetFocusedItem(int Index);

  // -- hit testing and mouse --
  void GetHitInfo(TPoint P, TkxInspectorHitInfo& HitInfo);
  TkxInspectorHitCode GetHitTestCode(int X, int Y);
  TkxInspectorNode* GetNodeAt(int X, int Y);
  // Returns the tracked node whatever the mouse state is. IsHotNode adds the test for isNormal and
  // is the one that tells whether a row counts as hot.
  TkxInspectorNode* HotNode() const { return FHotNode; }
  void CancelSizing();
  TkxContainerHintWindow* HintWindow() const { return FHintWindow; }
  // Id 2 reads the first flag and any other value reads the flag of timer 3, so the argument is
  // not checked.
  bool HintTimerRunning(int Id) const { return Id == 2 ? FHintTimer2 : FHintTimer3; }
  bool AutoScrollTimerRunning() const { return FScrollTimer; }

  // -- registry layout --
  void LoadFromRegistry(const AnsiString& Key);
  void SaveToRegistry(const AnsiString& Key);
  // The storage comes in as a plain TObject, while the virtual LoadFromRegIni works on a
  // TkxRegIniWrapper. A derived class adds its own data in the virtual one, as the row control
  // does.
  void LoadFromRegIniFile(TObject* Storage, const AnsiString& Path);
  void SaveToRegIniFile(TObject* Storage, const AnsiString& Path);
  // Static, as it works on the text alone and needs no inspector.
  static AnsiString NormalizeRegPath(const AnsiString& Path);

  // -- virtual operations, in slot order --
  virtual bool AcquireFocus() { return true; }
  virtual void NodeAdded(TkxInspectorNode* Node);
  virtual int GetRowsTextHeight(TCanvas* Canvas);
  virtual int GetTextHeight(TCanvas* Canvas);
  // The index comes by reference so that an override can correct it. The base control knows no
  // items inside a row and leaves it as it is.
  virtual void ValidateFocusedItem(int& Index) {}
  virtual void HotTrack(TkxInspectorNode* Node);
  virtual void UpdateFocusedItem() {}
  // The factory for tree nodes. The row control overrides it, so the tree can hold a node class
  // that the base does not know.
  virtual TkxInspectorNode* CreateNode();
  // The neighbours and the earlier state arrive as arguments because they can no longer be read
  // from a node that has left its list. An override must not look for them through the node's own
  // links.
  virtual void NodeDeleted(TkxInspectorNode* Node, TkxInspectorNode* Prev, bool WasVisible, bool WasLast,
                           TkxInspectorNode* Next);
  virtual void DoChangeNode(TkxInspectorNode* OldNode, TkxInspectorNode* Node);
  virtual void DoDragDropNode(TkxInspectorNode* Node) {}
  virtual void DrawCaptionText(TCanvas* Canvas, TkxInspectorNode* Node, const AnsiString& Caption, TRect R);
  virtual void DrawCaption(TCanvas* Canvas, TkxInspectorNode* Node, const AnsiString& Caption, TRect CaptionRect,
                           int ButtonKind, TRect ImageRect, TRect ButtonRect, const TkxInspectorCellLayout& Layout);
  // Alignment is a reference, so an override can change the caller's value. Code that goes on
  // using it after the call sees the changed one.
  virtual void DrawValue(TCanvas* Canvas, TRect ValueRect, TAlignment& Alignment, const AnsiString& Text,
                         TkxInspectorNode* Node);
  virtual void CustomizeFormHidden();
  virtual void CustomizeFormShown();
  // Empty in the base, which has no value to show. The row control overrides it and paints the
  // cell from the record.
  virtual void DrawValueCell(TCanvas* Canvas, TRect R, TkxInspectorCellViewData* Cell) {}
  virtual void CalcViewBounds(const TRect& R, TRect& Bounds);
  virtual void RowsChanged() {}
  virtual void GetItemAtPoint(TkxInspectorNode* Node, const TRect& CellRect, TRect& ItemRect, int& ItemIndex,
                              TPoint P);
  virtual void GetDragCaption(TkxInspectorNode* Node, AnsiString& Text);
  // -1 stands for no image and is also what a new row starts with in FImageIndex. Index 0 is a
  // real image, so a test for zero would be wrong.
  virtual int GetImageIndex(TkxInspectorNode* Node) { return -1; }
  virtual int GetRowHeight(TkxInspectorNode* Node);
  virtual void GetNodeStrings(TkxInspectorNode* Node, AnsiString& Caption, AnsiString& Text);
  virtual TColor GetValueFontColor();
  // Performs the move, while CanTabInsideRow answers whether one is possible. The base says no to
  // both, so Tab has nothing to step through within a row.
  virtual bool TabInsideRow(bool Forward) { return false; }
  virtual bool IsCategory(TkxInspectorNode* Node) { return false; }
  virtual bool IsComplex(TkxInspectorNode* Node) { return false; }
  virtual bool IsCustomizing() { return false; }
  virtual bool CanTabInsideRow(bool Forward) { return false; }
  // The null test is needed because FHotNode is itself null when nothing is tracked, and comparing
  // null with null would report a missing node as hot. Outside isNormal no row is hot, so
  // highlighting pauses during a press, drag or sizing.
  virtual bool IsHotNode(TkxInspectorNode* Node) { return Node && Node == FHotNode && FState == isNormal; }
  virtual bool HasImage(TkxInspectorNode* Node);
  virtual bool GetHintInfo(TkxInspectorNode* Node, int ItemIndex, bool& Delay, TPoint& P, AnsiString& Text,
                           TRect CellRect, bool IsValue, TRect ItemRect);
  virtual void LayoutChanged();
  virtual void RowListChanged() {}
  virtual void NodeChanged(TkxInspectorNode* Node, bool Full);
  virtual void CalcRowsPerPage();
  virtual void UpdateScrollBars();
  virtual void SetFocusedNode(TkxInspectorNode* Node);
  virtual void SetFocusedNumber(int Index);
  // The base node has no place to keep a height of its own, so this does nothing. The row control
  // overrides it.
  virtual void SetNodeRowHeight(TkxInspectorNode* Node, int Height) {}
  virtual void LoadFromRegIni(TkxRegIniWrapper* Wrapper, const AnsiString& Path);
  virtual void SaveToRegIni(TkxRegIniWrapper* Wrapper, const AnsiString& Path);
  virtual bool CanShowEditor();
  virtual TkxInplaceEdit* CreateEditor(TkxInspectorNode* Node);
  virtual void DoEditChange(TkxInspectorRow* Row) {}
  // Changes neither the text nor Accept, so without an override the verdict is what the caller put
  // into Accept before the call.
  virtual void DoEditValidate(TkxInspectorRow* Row, AnsiString& ErrorText, bool& Accept) {}
  // Ignores the node, as the base works with a single current editor. The row control overrides
  // this to choose one for the node.
  virtual TkxInplaceEdit* GetEditor(TkxInspectorNode* Node) { return FEditor; }
  virtual void GetEditorText(AnsiString& Text);
  virtual void GetEditorRect(TkxInspectorNode* Node, TRect& Rect);
  // False during row sizing even with the option set, so dragging a row's edge does not set off
  // automatic column sizing. Dragging the divider does not switch it off.
  virtual bool IsDynamicSizing() { return FOptions.Contains(ioDynamicColumnSizing) && FState != isRowSizing; }
  virtual void SetEditorText(const AnsiString& Text);
  // Writes an empty string into Value, so the caller does not go on with what the variable held
  // before. The node and the editor are left alone.
  virtual void PostEditorValue(TkxInspectorNode* Node, TkxInplaceEdit* Editor, Variant& Value) {
    Value = Variant(AnsiString());
  }
  virtual void InitEditorProperties(TkxInplaceEdit* Editor);
  // The counterpart for loading: an editor in a control without rows starts with an empty string.
  // The row control replaces both this method and PostEditorValue.
  virtual void InitEditorValue(TkxInspectorNode* Node, TkxInplaceEdit* Editor, Variant& Value) {
    Value = Variant(AnsiString());
  }
  virtual void ClearNodes();
  virtual void CancelEditor();

  // -- container overrides --
  bool CanEditModify() override { return true; }
  bool CanEditAcceptKey(char Key) override { return true; }
  bool GetEditOptionDefault() override { return false; }
  TkxEditStyle* CreateEditStyle(TkxInplaceEdit* Edit) override;
  TColor GetEditColor() override { return clWindow; }
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  bool WantsEditorDblClicks() override { return true; }
  bool WantsEditorTabs() override;
  void EditorFocusChanged() override;

  // Key handling (public so that tests and the editor host protocol reach it).
  void HandleKeyDown(Word& Key, TShiftState Shift) { KeyDown(Key, Shift); }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Loaded() override;
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DoExit() override;
  void WndProc(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DoStartDrag(TDragObject*& DragObject) override;
  void DoEndDrag(TObject* Target, int X, int Y) override;
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  // Hands the drag code the list held by this control, which may be null. The pointer stays with
  // the control and must remain valid for as long as a drag uses it.
  TDragImageList* GetDragImages() override { return FDragImages; }

  void TabToNext(bool Forward);
  void HandleExpandKeys(Word Key, TShiftState Shift);
  void InitEditor();
  void PostValue();
  void DrawIndent(TCanvas* Canvas, const TRect& IndentRect, TkxInspectorNode* Node, int ButtonKind,
                  const TRect& ButtonRect);
  void DrawImage(TCanvas* Canvas, const TRect& R, int Index);
  void DrawCellText(TCanvas* Canvas, const TRect& R, TAlignment Alignment, const AnsiString& Text);
  void DrawItemSeparator(TCanvas* Canvas, const TRect& R, bool IsValue);
  void EndPress(bool SameNode);
  void DrawSizingLine();
  void AutoScrollCheck(TPoint P);
  void ShowRowHintAt(bool Delayed);
  void KillHintTimers();
  void ResetHintTarget();
  void BuildDragImage();
  void StartScrollTimer();
  void StopScrollTimer();
  void SizingDesignerModified() {}
  int SizingMinHeight(TkxInspectorNode* Node);
  bool DraggingAllowed();

  // State that the row control shares.
  std::vector<TkxInspectorNode*> FRoots;
  // These two and FEditedNode are plain pointers into the tree. When a node goes away, whichever
  // of them names it must be moved to another node or cleared before the next paint or key press.
  TkxInspectorNode* FFocusedNode = nullptr;
  TkxInspectorNode* FTopNode = nullptr;
  int FLockUpdate = 0;
  int FLoadingLayout = 0;
  bool FDestroying = false;
  bool FInLoaded = false;
  TkxInplaceEdit* FEditor = nullptr;
  TkxInspectorNode* FEditedNode = nullptr;
  // The item the editor was opened for, kept apart from the focused item below, so a change of
  // focus within one row can be noticed. In both, -1 means none.
  int FEditItemIndex = -1;
  int FFocusedItem = -1;
  TkxInspectorCellViewData* FCell = nullptr;
  TkxInspectorHitInfo FHitInfo;

 private:
  // Node methods work on the control's lists and focus fields, which are not public, so a change
  // to those fields can affect the node class as well.
  friend class TkxInspectorNode;
  void RecalcMetrics();
  void HideEditorOfDeletedNode();
  // Node is a reference to the caller's pointer, so filling one band can move it forward and the
  // next band can go on from there. Passing a temporary copy would make the bands start again at
  // the same row.
  void FillBand(TkxInspectorBandInfo& Band, TkxInspectorNode*& Node, bool BandMode);
  void PaintBand(TCanvas* Canvas, TkxInspectorBandInfo& Band);
  // DividerFlag belongs to the caller, so what one row records in it can be seen by the next in
  // the same pass.
  void PaintRow(TCanvas* Canvas, TkxInspectorNode* Node, TRect R, bool& DividerFlag);
  void PaintRowGridLine(TCanvas* Canvas, TkxInspectorNode* Node, const TRect& R);
  void PaintCategorizedFrame(TCanvas* Canvas, TkxInspectorNode* Node, const TRect& R,
                             const TkxInspectorCellLayout& L);
  void DrawBoxButton(TCanvas* Canvas, const TRect& R, bool Expanded, TkxInspectorNode* Node);
  void DrawEtchedLine(HDC DC, int X, int Top, int Bottom);
  bool IsRootCategory(TkxInspectorNode* Node);
  bool BelongsToCategory(TkxInspectorNode* Node);
  void ImagesChanged(TObject* Sender);
  int BandOfNode(TkxInspectorNode* Node);
  TkxInspectorNode* FirstNodeOfBand(int Band);
  // Takes the column width as an argument, so a divider position can be limited for a width that
  // is not yet the current one.
  int ClampDivider(int Value, int ColumnWidth);

  void WMSize(TWMSize& Message);
  void WMVScroll(TMessage& Message);
  void WMHScroll(TMessage& Message);
  void WMNCCalcSize(TMessage& Message);
  void WMNCPaint(TMessage& Message);
  void WMEraseBkgnd(TMessage& Message);
  void WMNCHitTest(TMessage& Message);
  // The reply to this message decides whether arrow keys and Tab come to KeyDown or are used by
  // the dialog to move between controls.
  void WMGetDlgCode(TMessage& Message);
  void WMSetFocus(TMessage& Message);
  void WMKillFocus(TMessage& Message);
  // One handler serves the hint timers and the scroll timer, so it has to tell them apart by the
  // timer id in the message.
  void WMTimer(TMessage& Message);
  void WMSetCursor(TMessage& Message);
  // Windows can end a mouse operation without sending a button-up. This message and the loss of
  // capture are then the signals for leaving a press or sizing state, which MouseUp would
  // otherwise end.
  void WMCancelMode(TMessage& Message);
  void WMCaptureChanged(TMessage& Message);
  // The window can be destroyed and created again while the control lives on, for example after a
  // style change. Timers tied to the window go with it, so this is not the same event as
  // FDestroying.
  void WMDestroy(TMessage& Message);
  void CMColorChanged(TMessage& Message);
  void CMFontChanged(TMessage& Message);
  void CMCtl3DChanged(TMessage& Message);
  void CMCancelMode(TMessage& Message);
  void CMMouseEnter(TMessage& Message);
  void CMMouseLeave(TMessage& Message);
  void CMShowHintChanged(TMessage& Message);
  void CMFormCloseQuery(TMessage& Message);

  int FBandWidth = 200;
  TBorderStyle FBorderStyle = bsSingle;
  AnsiString FComplexRowSeparator;
  int FDividerPos = 75;
  bool FFlat = false;
  TColor FGridColor = clBtnShadow;
  // Borrowed from the form or another owner. When the list is freed elsewhere, the pointer has to
  // be cleared, which Notification makes possible.
  TCustomImageList* FImages = nullptr;
  int FMaxRowTextLineCount = 3;
  int FMinBandWidth = 43;
  int FMinColumnWidth = 30;
  TkxInspectorPaintStyle FPaintStyle = ipsStandard;
  AnsiString FRegistryPath;
  int FRowHeight = 0;
  // Tells an explicit row height from a calculated one. FRowHeight by itself cannot, since both
  // kinds are plain numbers.
  bool FRowHeightAssigned = false;
  bool FShowRowHint = false;
  TkxInspectorOptions FOptions;
  int FBandCount = 1, FVisibleBandCount = 1, FFullVisibleBandCount = 1, FFirstVisibleBand = 0;
  // A divider position together with the column width it belongs to. No real column is -1 wide, so
  // the first comparison with a measured width finds a difference.
  int FRememberedDivider = 75, FRememberedColumnWidth = -1;
  // Measurements in pixels, several of them 0 until they are calculated. FTextHeight and
  // FMinRowHeight are among these, so do not divide by them before that.
  int FIndentWidth = 0, FButtonWidth = 10, FCaptionSeparatorWidth = 0, FValueSeparatorWidth = 0;
  int FGridLineWidth = 1, FRowFrameWidth = 0, FMinRowHeight = 0, FTextHeight = 0;
  int FImageWidth = 0, FImageHeight = 0;
  // Starts at 1, not 0, so that a page step or a division made before the first calculation still
  // works.
  int FRowsPerPage = 1, FRowsShown = 1;
  bool FResizing = false;
  TkxInspectorState FState = isNormal;
  int FSizingBand = -1, FSizingPos = 0, FSizingSaved = 0;
  bool FSizingLineShown = false;
  TkxInspectorNode* FSizingNode = nullptr;
  TkxInspectorNode* FPressedNode = nullptr;
  TPoint FPressPoint{0, 0};
  TkxInspectorNode* FHotNode = nullptr;
  TkxInspectorNode* FDragNode = nullptr;
  // The node, hit code and item together name the target of a hint. The node alone is not enough:
  // caption and value share a row, and a complex row has several items in one value cell.
  TkxInspectorNode* FHintNode = nullptr;
  TkxInspectorHitCode FHintCode = ihcOutside;
  int FHintItem = -1;
  // Win32 has no call that asks whether a timer is running, so these flags keep that knowledge.
  // They must change together with the start and stop of the timer they stand for.
  bool FHintTimer2 = false, FHintTimer3 = false, FScrollTimer = false;
  TkxContainerHintWindow* FHintWindow = nullptr;
  TDragImageList* FDragImages = nullptr;
  TPoint FNCHitPoint{0, 0};
  int FClickItemIndex = -1;
  TkxInplaceEdit* FClickEditor = nullptr;
  TkxInspectorNode* FClickNode = nullptr;
  TColor FCategoryColor = clBtnFace;
  TColor FTreeLineColor = clBtnShadow;
  TColor FValueColor = clNavy;
  // Connects the control to changes in the image list. It has to leave the old list when another
  // is assigned and before it is freed itself, or the list would notify a dead object.
  TChangeLink* FImageChangeLink = nullptr;
  TWinControl* FCustomizeForm = nullptr;
  TRect FCustomizeBounds{-10000, -10000, -10000, -10000};
  // Brushes of one paint pass.
  HBRUSH FGridBrush = nullptr, FTreeLineBrush = nullptr, FBackBrush = nullptr, FCategoryBrush = nullptr;

  // A handler declared above is reached through its entry here, so a new one needs both. Two font
  // messages share CMFontChanged because either changes the text measurements. The class named at
  // the end receives what this map does not handle.
  BEGIN_MESSAGE_MAP
    PV_MESSAGE_HANDLER(WM_SIZE, TWMSize, WMSize)
    PV_MESSAGE_HANDLER(WM_VSCROLL, TMessage, WMVScroll)
    PV_MESSAGE_HANDLER(WM_HSCROLL, TMessage, WMHScroll)
    PV_MESSAGE_HANDLER(WM_NCCALCSIZE, TMessage, WMNCCalcSize)
    PV_MESSAGE_HANDLER(WM_NCPAINT, TMessage, WMNCPaint)
    PV_MESSAGE_HANDLER(WM_ERASEBKGND, TMessage, WMEraseBkgnd)
    PV_MESSAGE_HANDLER(WM_NCHITTEST, TMessage, WMNCHitTest)
    PV_MESSAGE_HANDLER(WM_GETDLGCODE, TMessage, WMGetDlgCode)
    PV_MESSAGE_HANDLER(WM_SETFOCUS, TMessage, WMSetFocus)
    PV_MESSAGE_HANDLER(WM_KILLFOCUS, TMessage, WMKillFocus)
    PV_MESSAGE_HANDLER(WM_TIMER, TMessage, WMTimer)
    PV_MESSAGE_HANDLER(WM_SETCURSOR, TMessage, WMSetCursor)
    PV_MESSAGE_HANDLER(WM_CANCELMODE, TMessage, WMCancelMode)
    PV_MESSAGE_HANDLER(WM_CAPTURECHANGED, TMessage, WMCaptureChanged)
    PV_MESSAGE_HANDLER(WM_DESTROY, TMessage, WMDestroy)
    PV_MESSAGE_HANDLER(CM_COLORCHANGED, TMessage, CMColorChanged)
    PV_MESSAGE_HANDLER(CM_FONTCHANGED, TMessage, CMFontChanged)
    PV_MESSAGE_HANDLER(CM_PARENTFONTCHANGED, TMessage, CMFontChanged)
    PV_MESSAGE_HANDLER(CM_CTL3DCHANGED, TMessage, CMCtl3DChanged)
    PV_MESSAGE_HANDLER(CM_CANCELMODE, TMessage, CMCancelMode)
    PV_MESSAGE_HANDLER(CM_MOUSEENTER, TMessage, CMMouseEnter)
    PV_MESSAGE_HANDLER(CM_MOUSELEAVE, TMessage, CMMouseLeave)
    PV_MESSAGE_HANDLER(CM_SHOWHINTCHANGED, TMessage, CMShowHintChanged)
    PV_MESSAGE_HANDLER(CM_FORMCLOSEQUERY, TMessage, CMFormCloseQuery)
  END_MESSAGE_MAP(TCustomkxContainer)
};

// ---------------------------------------------------------------------------
// Rows

// Bits of a row's assigned flags.
constexpr Byte kxrfCaption = 1, kxrfReadOnly = 2, kxrfMaxLength = 4, kxrfRowHeight = 8;

// A row holds settings and turns a value into text, while its place in the tree belongs to its
// node. The base class has no value storage; derived rows add it by overriding the text
// operations.
class TkxInspectorRow : public TComponent {
  PV_CLASS(TkxInspectorRow, TComponent)
 public:
  explicit TkxInspectorRow(TComponent* AOwner);
  ~TkxInspectorRow() override;
  // Runs once the whole chain of constructors is done, so virtual calls reach the final row class,
  // which they would not from the constructor of this base.
  void AfterConstruction() override;
  void BeforeDestruction() override;

  TCustomkxInspectorControl* Inspector() const { return FInspector; }
  void SetInspector(TCustomkxInspectorControl* Value);
  TkxInspectorRowNode* Node() const { return FNode; }
  // Lent to the caller: the row owns the object and frees it with itself.
  TkxEditViewData* ViewData() const { return FViewData.get(); }

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  // Not a plain field read. Caption, read-only state, maximum length and row height each have an
  // assigned bit and a virtual default, so a derived row can supply the value until one is set
  // explicitly.
  AnsiString Caption();
  void SetCaption(const AnsiString& Value);
  bool IsCaptionStored();
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase Value);
  AnsiString Hint;
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  bool IsCategory() const { return FIsCategory; }
  void SetIsCategory(bool Value);
  int MaxLength();
  void SetMaxLength(int Value);
  // Asks whether a value was set, not whether it differs from the default. An explicit 0 can
  // therefore be told from a length nobody assigned.
  bool IsMaxLengthStored() const { return FAssigned & kxrfMaxLength; }
  bool ReadOnly();
  void SetReadOnly(bool Value);
  bool IsReadOnlyStored();
  int RowHeight();
  void SetRowHeight(int Value);
  bool IsRowHeightStored() const { return FAssigned & kxrfRowHeight; }
  bool IsRowHeightAssigned() const { return FAssigned & kxrfRowHeight; }
  // A plain field, like Hint: writing it calls no setter, so the inspector is not told of the
  // change.
  bool ShowHint = false;
  char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  Byte AssignedFlags() const { return FAssigned; }
  void Changed();
  void Assign(TPersistent* Source) override;

  TNotifyEvent OnChange;
  TNotifyEvent OnRename;  // rename hook of a customization window (unpublished)
  TkxInspectorRowDrawValue OnDrawCaption;
  TkxInspectorRowDrawValue OnDrawValue;
  TkxEditValidateEvent OnValidate;

  // -- virtual operations, in slot order --
  virtual void DoChange(TObject* Sender);
  // Text and Done are references. A handler can replace the text that is about to be drawn, or set
  // Done to say that it has drawn the cell itself.
  virtual void DoDrawCaption(TCanvas* Canvas, const TRect& R, AnsiString& Text, bool& Done);
  virtual void DoDrawValue(TCanvas* Canvas, const TRect& R, AnsiString& Text, bool& Done);
  virtual void DoEdited();
  virtual void DoValidate(TObject* Sender, AnsiString& ErrorText, bool& Accept);
  // The text shown in a cell, kept apart from GetEditText so that a row can show a formatted value
  // and edit a plain one. The text row returns the same string for both.
  virtual void GetDisplayText(AnsiString& Text);
  virtual int GetDataMaxLength() { return 0; }
  virtual void GetDataEditMask(AnsiString& Mask) { Mask.clear(); }
  virtual void GetEditText(AnsiString& Text);
  virtual int GetMinRowHeight(TCanvas* Canvas);
  virtual void SetEditText(const AnsiString& Text);
  virtual void SaveEditValue(TkxInplaceEdit* Edit, Variant& Value);
  // Returns a class reference, not an editor. The class also paints the cell while no editor is
  // open, so overriding this changes both the look of the value and the way it is edited.
  virtual const TkxInplaceEditClass* GetEditClass() const { return TkxInplaceTextEdit::ClassRef(); }
  virtual void InitEditProperties(TkxInplaceEdit* Edit);
  // Moves the row's value into the editor, as SaveEditValue moves it back. A row that overrides
  // one usually has to override the other, so that the value survives the round trip in the same
  // form.
  virtual void LoadEditValue(TkxInplaceEdit* Edit, Variant& Value);
  virtual bool IsEditValueCurrent(const Variant& Value);
  virtual bool IsTextClipped(bool IsValue, const TRect& CellRect, AnsiString& Text);
  virtual void PrepareViewData(TkxEditViewData* ViewData, TkxInspectorCellViewData* Cell);
  // The field operations do nothing in a row without a dataset, so the control can call them on
  // any row. Bound rows override them.
  virtual TField* GetField() { return nullptr; }
  virtual void SetField(TField* Field) {}
  virtual void GetFieldName(AnsiString& Name) {}
  virtual void SetFieldName(const AnsiString& Name) {}
  // Clears the argument instead of leaving it alone, so text the caller had in the variable is not
  // taken for a caption.
  virtual void GetDefaultCaption(AnsiString& Caption) { Caption.clear(); }
  virtual int GetDefaultMaxLength() { return 0; }
  virtual bool GetDefaultReadOnly() { return false; }
  virtual int GetDefaultRowHeight();
  virtual bool CanModify() { return true; }
  virtual bool IsValidChar(char Key) { return true; }
  virtual void RestoreDefaults();
  // The locale's settings changed (the inspector passes CM_WININICHANGE on).
  virtual void WinIniChanged() {}

  // Convenience readers of the virtual value operations.
  AnsiString DisplayText() {
    // The local string starts empty. If an override leaves the argument untouched, the result is
    // an empty string and not an undefined one.
    AnsiString s;
    GetDisplayText(s);
    return s;
  }
  AnsiString EditText() {
    AnsiString s;
    GetEditText(s);
    return s;
  }
  AnsiString FieldName() {
    AnsiString s;
    GetFieldName(s);
    return s;
  }

  // Tells component streaming that the row is written inside its parent. This works together with
  // GetParentComponent, with GetChildren of the control and, on reading, with SetParentComponent.
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  void ReadState(TReader* Reader) override;
  void SetName(const AnsiString& Value) override;

 protected:
  friend class TCustomkxInspectorControl;
  friend class TkxInspectorRowNode;
  friend class TkxInspectorComplexRowItem;
  // The inspector's editor-init flag is raised (loading a value fires nothing).
  bool InspectorInitializing() const;
  // Borrowed, as is the node below. Either can be null for a row that is not attached, so methods
  // that need them have to test first.
  TCustomkxInspectorControl* FInspector = nullptr;
  TkxInspectorRowNode* FNode = nullptr;
  TAlignment FAlignment = taLeftJustify;
  AnsiString FCaption;
  TEditCharCase FCharCase = TEditCharCase::ecNormal;
  int FImageIndex = -1;
  bool FIsCategory = false;
  int FMaxLength = 0;
  bool FReadOnly = false;
  int FRowHeight = 0;
  // Bits of the kxrf constants. With caption and row height assigned the value is 1 + 8 = 9:
  // testing it with 8 gives 8, so the height is stored, and testing it with 4 gives 0, so the
  // length is not.
  Byte FAssigned = 0;
  char FPasswordChar = 0;
  std::unique_ptr<TkxEditViewData> FViewData;
  bool FVisible = true;
};

class TkxInspectorTextRow : public TkxInspectorRow {
  PV_CLASS(TkxInspectorTextRow, TkxInspectorRow)
 public:
  explicit TkxInspectorTextRow(TComponent* AOwner) : TkxInspectorRow(AOwner) {}
  AnsiString Text() const { return FText; }
  // Calls Changed even for the same text, so assigning a property in code can serve as a refresh.
  void SetText(const AnsiString& Value) {
    FText = Value;
    Changed();
  }
  void GetDisplayText(AnsiString& Text) override { Text = FText; }
  void GetEditText(AnsiString& Text) override { Text = FText; }
  void SetEditText(const AnsiString& Text) override {
    // An editor may hand back text nobody altered, for instance when focus just passes through.
    // Returning here keeps that from being reported as a change.
    if (Text == FText) return;
    FText = Text;
    Changed();
  }

 protected:
  AnsiString FText;
};

// ---------------------------------------------------------------------------
// Complex rows

class TkxInspectorComplexRowItem : public TCollectionItem {
  PV_CLASS(TkxInspectorComplexRowItem, TCollectionItem)
 public:
  explicit TkxInspectorComplexRowItem(TCollection* Collection);
  bool Fixed() const { return FFixed; }
  void SetFixed(bool Value);
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value);
  // A reference to a row that exists independently of this item. It has to be cleared when that
  // row is freed, which is what ReleaseRow on the complex row is for.
  TkxInspectorRow* Row() const { return FRow; }
  void SetRow(TkxInspectorRow* Value);
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  void Assign(TPersistent* Source) override;
  AnsiString DisplayName() const override;
  TkxInspectorComplexRow* ComplexRow() const;

 private:
  friend class TkxInspectorComplexRow;
  bool FFixed = false;
  // The width may be set by the user or by code, so this lower limit is kept as a value of its
  // own. The defaults, 20 and 50, already respect it.
  int FMinWidth = 20;
  TkxInspectorRow* FRow = nullptr;
  int FWidth = 50;
};

class TkxInspectorComplexRowItems : public TCollection {
  PV_CLASS(TkxInspectorComplexRowItems, TCollection)
 public:
  explicit TkxInspectorComplexRowItems(TkxInspectorComplexRow* ARow);
  TkxInspectorComplexRowItem* Items(int Index) const {
    // An unchecked cast. It holds because the collection creates its items from one item class, so
    // that class must remain TkxInspectorComplexRowItem or derive from it.
    return static_cast<TkxInspectorComplexRowItem*>(TCollection::Items(Index));
  }
  TkxInspectorComplexRowItem* Add() { return static_cast<TkxInspectorComplexRowItem*>(TCollection::Add()); }
  int IndexOfRow(TkxInspectorRow* Row) const;
  TPersistent* GetOwner() const override;
  TkxInspectorComplexRow* ComplexRow() const { return FRow; }

 protected:
  // Called by the collection when its content changes. A null Item stands for a change to the
  // collection as a whole, so test it before reading the item.
  void Update(TCollectionItem* Item) override;

 private:
  // The complex row owns this collection, so the back pointer stays valid for as long as the
  // collection exists.
  TkxInspectorComplexRow* FRow;
};

class TkxInspectorComplexRow : public TkxInspectorTextRow {
  PV_CLASS(TkxInspectorComplexRow, TkxInspectorTextRow)
 public:
  explicit TkxInspectorComplexRow(TComponent* AOwner);
  ~TkxInspectorComplexRow() override;
  TkxInspectorComplexRowItems* Items() const { return FItems.get(); }
  // Copies the items into the existing collection and does not take over the pointer. The caller
  // still owns what it passed, and pointers to this row's collection remain valid.
  void SetItems(TkxInspectorComplexRowItems* Value) { FItems->Assign(Value); }
  void Assign(TPersistent* Source) override;
  void ReleaseRow(TkxInspectorRow* Row);

 private:
  // Owns the items but not the rows they refer to. Destroying a complex row leaves those rows with
  // their own owner.
  std::unique_ptr<TkxInspectorComplexRowItems> FItems;
};

// One slot of the layout of a complex row.
struct TkxInspectorComplexRowViewInfoItem {
  // Describes either an item or the gap between two items; Separator tells which. Row is null by
  // default, so check it before using a slot as an item.
  TRect Rect;
  bool Fixed = false;
  int MinWidth = 0;
  TkxInspectorRow* Row = nullptr;
  bool Separator = false;
  int Width = 0;
};

// The slots of one complex row in one rect: item, separator, item, ...
class TkxInspectorComplexRowViewInfo {
 public:
  // Remembers the row and the separator width without calculating anything. Count is 0 until
  // Calculate has run with a rectangle.
  TkxInspectorComplexRowViewInfo(TkxInspectorComplexRow* Row, int SeparatorWidth)
      : FRow(Row), FSeparatorWidth(SeparatorWidth) {}
  void Calculate(const TRect& R);
  // Counts slots, separators included. Three items with separators between them make five slots,
  // so the third item has slot index 4, not 2.
  int Count() const { return int(FItems.size()); }
  // The reference points into the vector and is no longer valid after another Calculate. The index
  // is not checked.
  const TkxInspectorComplexRowViewInfoItem& Items(int I) const { return FItems[std::size_t(I)]; }

 private:
  TkxInspectorComplexRow* FRow;
  int FSeparatorWidth;
  std::vector<TkxInspectorComplexRowViewInfoItem> FItems;
};

// ---------------------------------------------------------------------------
// The row control

class TCustomkxInspectorControl : public TCustomkxInspector {
  PV_CLASS(TCustomkxInspectorControl, TCustomkxInspector)
 public:
  explicit TCustomkxInspectorControl(TComponent* AOwner);
  ~TCustomkxInspectorControl() override;
  void BeforeDestruction() override;

  int RowCount() const { return int(FRows.size()); }
  // The index is not checked, and a negative one turns into a huge unsigned number. Stay within 0
  // to RowCount() - 1.
  TkxInspectorRow* Rows(int Index) const { return FRows[std::size_t(Index)]; }
  // Passes locale changes on to the rows.
  void WndProc(TMessage& Message) override;
  int VisibleRowCount() const;
  TkxInspectorRow* AddRow(TClass RowClass);
  TkxInspectorRow* CreateRow(TClass RowClass);
  TkxInspectorRow* FindRowByName(const AnsiString& Name) const;
  void FreeAllRows();
  bool IsCreating() const { return FCreating; }
  bool IsRowInComplexRow(TkxInspectorRow* Row) const;
  TkxInspectorRow* GetEditedRow(TkxInspectorNode* Node);
  TkxInspectorRow* FocusedRow();
  void HideInvisibleRows();
  TClass NewNodeRowClass = nullptr;  // row class for nodes added with Add (none: GetDefaultRowClass)
  // A reference to the live field, so it shows later changes. Copy the value if it has to be kept.
  const Variant& StartValue() const { return FStartValue; }
  // The editors held for reuse. The one in use is FEditor of the base class, so this number says
  // nothing about whether editing is going on.
  int EditorCacheCount() const { return int(FEditors.size()); }
  TkxInplaceEdit* EditorCache(int I) const { return FEditors[std::size_t(I)]; }
  int CalcAutoRowHeight(TkxInspectorRow* Row);

  // -- layout stream --
  void WriteLayoutData(TStream* Stream);
  void ReadLayoutData(TStream* Stream);
  // Separate from reading, because streaming delivers the control's own properties before its
  // child rows. The data can wait in FLayoutStream until the rows it refers to exist.
  void ApplyLayoutData();
  void LoadLayoutFromStream(TStream* Stream);
  // Writes exactly what WriteLayoutData writes, so a change to that format also affects layouts
  // saved through this call.
  void SaveLayoutToStream(TStream* Stream) { WriteLayoutData(Stream); }

  TkxInspectorRowDrawValue OnDrawCaption;
  TkxInspectorRowDrawValue OnDrawValue;
  TNotifyEvent OnEditChange;
  TkxInspectorEditingEvent OnEditing;
  TkxInspectorEditedEvent OnEdited;
  TkxEditValidateEvent OnEditValidate;
  TkxInspectorGetEditColor OnGetEditColor;
  // The handler gets the font pointer by reference and may put another font in its place. The font
  // it supplies must live for as long as the editor uses it.
  TkxInspectorGetEditFont OnGetEditFont;

  // -- virtual operations added, in slot order --
  virtual void RestoreFromRegistry();
  virtual void StoreToRegistry();
  virtual TClass GetDefaultRowClass() { return TkxInspectorRow::StaticClass(); }
  virtual bool HasLayoutData() { return true; }
  virtual void RowChanged();
  // The base cannot compare and answers false, so a value counts as different unless a derived
  // class can show that it is equal.
  virtual bool CompareRowValue(const Variant& Value, TkxInspectorRow* Row) { return false; }
  virtual void AssignRows(TCustomkxInspectorControl* Source);
  virtual void ClearRows();

  // -- overrides --
  TkxInspectorNode* CreateNode() override;
  void NodeAdded(TkxInspectorNode* Node) override;
  void GetNodeStrings(TkxInspectorNode* Node, AnsiString& Caption, AnsiString& Text) override;
  int GetImageIndex(TkxInspectorNode* Node) override;
  bool IsCategory(TkxInspectorNode* Node) override;
  bool IsComplex(TkxInspectorNode* Node) override;
  int GetRowsTextHeight(TCanvas* Canvas) override;
  int GetRowHeight(TkxInspectorNode* Node) override;
  void SetNodeRowHeight(TkxInspectorNode* Node, int Height) override;
  void RowsChanged() override;
  TkxInplaceEdit* CreateEditor(TkxInspectorNode* Node) override;
  TkxInplaceEdit* GetEditor(TkxInspectorNode* Node) override;
  bool CanShowEditor() override;
  void InitEditorProperties(TkxInplaceEdit* Editor) override;
  void InitEditorValue(TkxInspectorNode* Node, TkxInplaceEdit* Editor, Variant& Value) override;
  void PostEditorValue(TkxInspectorNode* Node, TkxInplaceEdit* Editor, Variant& Value) override;
  void DoEditChange(TkxInspectorRow* Row) override;
  void DoEditValidate(TkxInspectorRow* Row, AnsiString& ErrorText, bool& Accept) override;
  TColor GetEditColor() override;
  TFont* GetEditFont() override;
  void DrawCaption(TCanvas* Canvas, TkxInspectorNode* Node, const AnsiString& Caption, TRect CaptionRect,
                   int ButtonKind, TRect ImageRect, TRect ButtonRect, const TkxInspectorCellLayout& Layout) override;
  void DrawCaptionText(TCanvas* Canvas, TkxInspectorNode* Node, const AnsiString& Caption, TRect R) override;
  void DrawValue(TCanvas* Canvas, TRect ValueRect, TAlignment& Alignment, const AnsiString& Text,
                 TkxInspectorNode* Node) override;
  void DrawValueCell(TCanvas* Canvas, TRect R, TkxInspectorCellViewData* Cell) override;
  void ValidateFocusedItem(int& Index) override;
  void UpdateFocusedItem() override;
  bool TabInsideRow(bool Forward) override;
  bool CanTabInsideRow(bool Forward) override;
  void GetItemAtPoint(TkxInspectorNode* Node, const TRect& CellRect, TRect& ItemRect, int& ItemIndex,
                      TPoint P) override;
  void GetEditorRect(TkxInspectorNode* Node, TRect& Rect) override;
  void GetDragCaption(TkxInspectorNode* Node, AnsiString& Text) override;
  bool GetHintInfo(TkxInspectorNode* Node, int ItemIndex, bool& Delay, TPoint& P, AnsiString& Text,
                   TRect CellRect, bool IsValue, TRect ItemRect) override;
  void LoadFromRegIni(TkxRegIniWrapper* Wrapper, const AnsiString& Path) override;
  void SaveToRegIni(TkxRegIniWrapper* Wrapper, const AnsiString& Path) override;

  // Passes the rows to the streaming system as children of this control, the other half of
  // HasParent in the row.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  // Ignores the requested order on purpose of the interface: the position of a row is held by its
  // node, so a child index has nothing to act on here.
  void SetChildOrder(TComponent* Child, int Order) override {}
  void SetName(const AnsiString& Value) override;

 protected:
  friend class TkxInspectorRow;
  friend class TkxInspectorComplexRowItem;
  void Loaded() override;
  // Adds stream data that is not an ordinary property. The reader and the writer registered here
  // must agree on the format.
  void DefineProperties(TFiler* Filer) override;
  void PaintRowValue(TCanvas* Canvas, TkxInspectorRow* Row, const TRect& R, TkxInspectorCellViewData* Cell);
  int MeasureRowText(TkxInspectorRow* Row, const TRect& ValueRect, const AnsiString& Text);
  // Items of complex rows hold plain row pointers, so this has to happen before a row is freed, or
  // a later paint would follow a dead one.
  void ReleaseRowFromComplexRows(TkxInspectorRow* Row);
  // Pairs a row with a fresh root node.
  void GiveRowNode(TkxInspectorRow* Row);
  // The writing side of ApplyChildRecords. A stream has just a position, so both must handle the
  // same parts in the same order; a part skipped on one side shifts everything that follows.
  void WriteNodeRecord(TStream* Stream, TkxInspectorNode* Node);
  void ApplyChildRecords(TStream* Stream, TkxInspectorNode* Parent, int Count);
  bool FCreating = false;
  // A flat list beside the tree: the index of a row here says nothing about where its node stands
  // or at which level.
  std::vector<TkxInspectorRow*> FRows;
  std::vector<TkxInplaceEdit*> FEditors;
  Variant FStartValue;
  // Owned here, and null when no layout data is waiting.
  std::unique_ptr<TMemoryStream> FLayoutStream;
  std::unique_ptr<TFont> FEditFont;
};

// Cursor numbers of the inspector's cursors in the screen's cursor table.
constexpr TCursor crKxInspInsert = -1128, crKxInspAddChild = -1129, crKxInspAdd = -1130, crKxInspHide = -1141,
                  crKxInspNoDrag = -1142;

// Explicit functions and not static objects, so the caller chooses the moment of start-up and
// shut-down and has to call them as a pair.
void kxInitInspectorControl();
void kxDoneInspectorControl();
