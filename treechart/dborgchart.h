// The organisation chart bound to a dataset: every record is a node, its key
// field names the node and its parent field the parent's key; text, sibling
// order, image and (optionally) size, colour, shape and alignments come from
// further fields. The chart follows the dataset's cursor and moves it when a
// node is selected; adding, moving, deleting, editing and restyling nodes
// writes the records at once.
//
// To move the cursor cheaply the chart remembers for every node the position
// of its record and moves the cursor by the difference, checking the key and
// falling back to a locate when the position is stale.
#pragma once

#include <memory>
#include <vector>

#include "platform/db/db.h"
#include "treechart/orgchart.h"

class TkxDbOrgChart;

using TkxOcNewKeyEvent = TEvent<void(TObject* Sender, const Variant& MaxValue, Variant& KeyValue)>;

class TkxDbOcNode : public TkxOcNode {
  PV_CLASS(TkxDbOcNode, TkxOcNode)
 public:
  explicit TkxDbOcNode(TkxCustomOrgChart* AOwner);
  explicit TkxDbOcNode(TkxDbOrgChart* AOwner);
  // A node of a record: its key, its order and its parent's key.
  TkxDbOcNode(TkxDbOrgChart* AOwner, Integer Key, Integer Order, const Variant& Parent);
  Variant RecordKey = Variant::Null();
  Variant ParentKey = Variant::Null();
  Variant OrderValue;
  int RecordPos = 0;
  bool Visited = false;
  unsigned LoadedBy = 0;  // the number of the chart load that made the node
  void ReadData(TStream* Stream) override;
  void SetText(const AnsiString& Value) override;
  // A node a load has just made takes its record's text as SetText would
  // store it, with nobody told: it is not in the tree yet.
  void LoadText(const AnsiString& Value);

 private:
  // Value, or in Cut its start that the bound text field holds (never cut
  // inside a character) when Value is longer.
  const AnsiString& FittedText(const AnsiString& Value, AnsiString& Cut) const;
  TkxDbOrgChart* FChart;  // the owner when it is a data-aware chart
};

class TkxOcDataLink : public TDataLink {
  PV_CLASS(TkxOcDataLink, TDataLink)
 public:
  explicit TkxOcDataLink(TkxDbOrgChart* AChart) : FChart(AChart) {}
  bool Filtered = false;
  AnsiString Filter;

 protected:
  void ActiveChanged() override;
  void DataSetChanged() override;
  void DataSetScrolled(int Distance) override;
  void RecordChanged(TField* Field) override;

 private:
  TkxDbOrgChart* FChart;
};

class TkxDbOrgChart : public TkxCustomOrgChart {
  PV_CLASS(TkxDbOrgChart, TkxCustomOrgChart)
 public:
  explicit TkxDbOrgChart(TComponent* AOwner);
  ~TkxDbOrgChart() override;

  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  // The field names; each change rebinds and reloads.
  enum TFieldRole { frKey, frParent, frText, frOrder, frImage, frWidth, frHeight, frColor, frShape, frChildAlign,
                    frImageAlign, frCount };
  const AnsiString& FieldName(TFieldRole Role) const { return FFieldNames[Role]; }
  void SetFieldName(TFieldRole Role, const AnsiString& Value);
  AnsiString KeyFieldName() const { return FFieldNames[frKey]; }
  void SetKeyFieldName(const AnsiString& V) { SetFieldName(frKey, V); }
  AnsiString ParentFieldName() const { return FFieldNames[frParent]; }
  void SetParentFieldName(const AnsiString& V) { SetFieldName(frParent, V); }
  AnsiString TextFieldName() const { return FFieldNames[frText]; }
  void SetTextFieldName(const AnsiString& V) { SetFieldName(frText, V); }
  AnsiString OrderFieldName() const { return FFieldNames[frOrder]; }
  void SetOrderFieldName(const AnsiString& V) { SetFieldName(frOrder, V); }
  AnsiString ImageFieldName() const { return FFieldNames[frImage]; }
  void SetImageFieldName(const AnsiString& V) { SetFieldName(frImage, V); }
  AnsiString WidthFieldName() const { return FFieldNames[frWidth]; }
  void SetWidthFieldName(const AnsiString& V) { SetFieldName(frWidth, V); }
  AnsiString HeightFieldName() const { return FFieldNames[frHeight]; }
  void SetHeightFieldName(const AnsiString& V) { SetFieldName(frHeight, V); }
  AnsiString ColorFieldName() const { return FFieldNames[frColor]; }
  void SetColorFieldName(const AnsiString& V) { SetFieldName(frColor, V); }
  AnsiString ShapeFieldName() const { return FFieldNames[frShape]; }
  void SetShapeFieldName(const AnsiString& V) { SetFieldName(frShape, V); }
  AnsiString ChildAlignFieldName() const { return FFieldNames[frChildAlign]; }
  void SetChildAlignFieldName(const AnsiString& V) { SetFieldName(frChildAlign, V); }
  AnsiString ImageAlignFieldName() const { return FFieldNames[frImageAlign]; }
  void SetImageAlignFieldName(const AnsiString& V) { SetFieldName(frImageAlign, V); }
  bool KeyOrder() const { return FKeyOrder; }
  void SetKeyOrder(bool Value) { FKeyOrder = Value; }
  TField* BoundField(TFieldRole Role) const { return FFields[Role]; }
  bool Bound() const;
  // The node of a key (nil when none is loaded).
  TkxDbOcNode* FindNode(const Variant& Key) const;
  const Variant& MaxKey() const { return FMaxKey; }
  int CursorPos() const { return FCursorPos; }

  TkxOcNewKeyEvent OnNewKey;
  TkxOcEvent OnLoadNode;

  TkxOcNode* InsertNodeAt(TkxOcNode* Parent, int Data, int Index) override;
  void MoveNodeTo(TkxOcNode* NewParent, TkxOcNode* Node, int Index) override;
  TkxOcNode* NewNode() override;
  TkxOcInplaceEdit* NewEditor() override;
  void NodeAttributesChanged(TkxOcNode* Node) override;
  void SelectionChanged(TkxOcNode* Node) override;
  void SelectionChanging(TkxOcNode* Node, bool& Allow) override;
  void DeleteNode(TkxOcNode* Node) override;
  void BeginEdit() override;

 protected:
  friend class TkxOcDataLink;
  friend class TkxDbOcNode;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void RebindChart();
  void RefreshChart();
  void LoadChart();
  void LoadRecord();
  // The node of Key, trying the last key of the index and the positions of
  // the last node loaded, the last parent found and the key after it before
  // searching: a load meets keys mostly in ascending order, and a parent just
  // before its children, as their siblings' parent or after the parent of
  // the records before.
  TkxDbOcNode* FindLoadNode(const Variant& Key);
  // A load on plain integer keys: the record's key, parent and order read
  // as integers and the nodes found among FLoadKeys. krOther, having changed
  // nothing, when a cell holds something else (the record then loads by
  // LoadRecordByValues); krNoKey for a record without a key.
  struct TOcIntKeys {
    Int64 Key = 0, Parent = 0, Order = 0;  // Order: read only when there is no Node
    bool HasParent = false;                // a parent other than the record itself
    TkxDbOcNode* Node = nullptr;           // the record's node, nil when none is loaded
    TkxDbOcNode* ParentNode = nullptr;
  };
  enum TOcKeyRead { krNoKey, krRead, krOther };
  TOcKeyRead ReadIntKeys(TOcIntKeys& Keys);
  // LoadRecord with the keys and the order read as values.
  void LoadRecordByValues();
  // A node for the record under Parent, not in the tree yet.
  TkxDbOcNode* NewLoadNode(TkxDbOcNode* Parent);
  // The record's values other than its keys into Node, a node loaded before
  // moved under Parent, a fresh one put into the tree there.
  void LoadAttributes(TkxDbOcNode* Node, TkxDbOcNode* Parent, bool Fresh, Variant& ParentKey);
  TkxDbOcNode* FindLoadIntNode(Int64 Key);
  // Ends the integer keys of a load: the largest key read joins FMaxKey.
  void EndIntKeys();
  // Where a loaded node with Order goes among Parent's children: as
  // OrderIndex, but after the last child without a walk when only this load
  // placed the children (so they stand in order) and the last is not above.
  int LoadOrderIndex(TkxOcNode* Parent, const Variant& Order) const;
  // The record's text into Node as an edit would put it; Fresh: the node is
  // not in the tree yet.
  void LoadNodeText(TkxDbOcNode* Node, TField* Field, bool Fresh);
  void PlaceTopLevelNodes();
  void CursorMoved(int Distance);
  void ChartFieldEdited(TField* Field);
  bool CanModifyData() const;
  void BindFields();
  void UnbindFields();
  // Position cache.
  void MoveCursorTo(int Pos);
  bool GoToNodeRecord(TkxDbOcNode* Node);
  void UpdateRecordPos(TkxDbOcNode* Node);
  Variant CreateKeyValue();
  void WriteParentValue(TkxDbOcNode* Node);
  void RenumberSiblings(TkxDbOcNode* Node);
  int OrderIndex(TkxOcNode* Parent, const Variant& Order, const TkxOcNode* Skip) const;
  // Key index.
  int IndexSearch(const Variant& Key, bool& Found) const;
  void IndexAdd(TkxDbOcNode* Node);
  void IndexRemove(TkxDbOcNode* Node);

  std::unique_ptr<TkxOcDataLink> FDataLink;
  AnsiString FFieldNames[frCount];
  TField* FFields[frCount] = {};
  bool FPlainInt[frCount] = {};  // the field is one of the integer field classes
  std::vector<TkxDbOcNode*> FKeyIndex;
  TDataSetReadMark FLoaded;  // what the last LoadChart read
  Variant FMaxKey = Variant::Null();
  int FCursorPos = 0;
  int FLastPos = -1;
  std::size_t FLoadHint[2] = {};  // index positions FindLoadNode tries first
  unsigned FLoadSerial = 0;       // counts the loads, for TkxDbOcNode::LoadedBy
  bool FLoadInOrder = false;      // the running load may append in order (LoadOrderIndex)
  bool FRootInLoadOrder = false;  // the top level was empty when the load began
  // While a load runs on plain integer keys: the keys of FKeyIndex as
  // integers, in its order, and the largest key the load read.
  std::vector<Int64> FLoadKeys;
  const TOcIntKeys* FNewNodeKeys = nullptr;  // the keys NewNode gives the node it makes
  bool FLoadIntKeys = false;
  bool FLoadHasMax = false;
  Int64 FLoadMax = 0;
  bool FWriteThrough = true;
  bool FKeyOrder = false;
};

// Compares keys and order values: Null below every value, a failed variant
// comparison counting as "less". Returns -1, 0 or 1.
int kxOcCompareValues(const Variant& A, const Variant& B);

// Registers the organisation-chart classes and their published properties.
void kxInitOrgChartClasses();
