// Rows of the inspector: the row base and the text row, the row control that
// pairs rows with nodes and hosts one cached editor per editor class, complex
// rows, and the stored row layout ("Data" and the registry layout).
#include <algorithm>
#include <functional>
#include <limits>

#include "inspector/kxinspector.h"
#include "platform/classes/filer.h"
#include "platform/gdi/gdi.h"
#include "platform/rtl/strings.h"
#include "platform/win/winuser.h"

namespace kxinsprows_cpp {
// Names tried by AddRow before it gives up.
constexpr int cMaxRowNameTries = 10000;
// The size of the two integers of a record header.
constexpr Integer cRecordHeaderSize = 8;

// Copies the four bytes as they lie in memory, so the stream carries the byte order of the
// machine; ReadInt is its mirror.
void WriteInt(TStream* S, Integer V) { S->WriteBuffer(&V, 4); }
Integer ReadInt(TStream* S) {
  Integer v = 0;
  S->ReadBuffer(&v, 4);
  return v;
}
// The length goes first and the characters follow without a terminator. An empty name is the
// length 0 alone, four bytes.
void WriteName(TStream* S, const AnsiString& Name) {
  WriteInt(S, Integer(Name.size()));
  if (!Name.empty()) S->WriteBuffer(Name.data(), LongInt(Name.size()));
}

// Stands for damage in the bytes themselves. A well-formed layout that names an unknown row raises
// EFailureLoadOrderRows instead, which ApplyLayoutData catches.
[[noreturn]] void BadLayout(const char* What) {
  throw EReadError(AnsiString("Invalid row layout data: ") + What);
}

// One record of the layout stream: the header (read whole, taking two
// integers from its first eight bytes) and the name.
struct LayoutRecord {
  Integer Second = 0;  // child count, or reserved
  AnsiString Name;
};

// Reads the size field, two integers and the name, and leaves the stream behind the record. A size
// above 8 is accepted and the surplus skipped: with 12, four more bytes are passed over before the
// name starts. The name length is the second integer whatever the size says.
LayoutRecord ReadRecord(TStream* S) {
  LayoutRecord r;
  const Int64 left = S->Size() - S->Position();
  const Integer header = ReadInt(S);
  if (header < cRecordHeaderSize) BadLayout("record header too short");
  // The remaining length was taken before the size field was read, so its four bytes come off
  // here: with 20 bytes left, a header may claim at most 16.
  if (Int64(header) > left - 4) BadLayout("record header beyond the data");
  r.Second = ReadInt(S);
  const Integer nameLength = ReadInt(S);
  if (header > cRecordHeaderSize) S->Seek(header - cRecordHeaderSize, soCurrent);
  // Tested before the resize, because a negative length would turn into a huge size there and a
  // large one would allocate memory for bytes the stream does not have.
  if (nameLength < 0 || Int64(nameLength) > S->Size() - S->Position()) BadLayout("name length beyond the data");
  r.Name.resize(std::size_t(nameLength));
  if (nameLength) S->ReadBuffer(r.Name.data(), nameLength);
  return r;
}

// Walks the node records of one subtree without applying them; raises on a
// malformed record or a count the remaining bytes cannot hold.
void CheckNodeRecords(TStream* S, Integer Count, int Depth) {
  if (Count < 0) BadLayout("negative node count");
  // Twelve bytes make the smallest record: size field, child count and the length of an empty
  // name. A count of 5 therefore needs at least 60 bytes, which bounds the loop before it starts.
  if (Int64(Count) * 12 > S->Size() - S->Position()) BadLayout("node count beyond the data");
  // Bounds the recursion here and also in ApplyChildRecords, which runs on the same bytes after
  // this check. The top level is depth 0, and a leaf uses one level more for its count of 0.
  if (Depth > 1000) BadLayout("nesting too deep");
  for (Integer i = 0; i < Count; ++i) {
    LayoutRecord r = ReadRecord(S);
    CheckNodeRecords(S, r.Second, Depth + 1);
  }
}

// Goes through the layout before ApplyLayoutData moves a node, so damaged bytes raise while the
// tree is still untouched. The expanded part may be missing. The first rewind is needed because
// ReadLayoutData leaves the position behind the copied bytes, the last one prepares the pass that
// applies the records.
void CheckLayoutStream(TStream* S) {
  S->SetPosition(0);
  CheckNodeRecords(S, ReadInt(S), 0);
  if (S->Position() < S->Size()) {
    const Integer e = ReadInt(S);
    if (e < 0 || Int64(e) * 12 > S->Size() - S->Position()) BadLayout("expanded count beyond the data");
    for (Integer i = 0; i < e; ++i) ReadRecord(S);
  }
  S->SetPosition(0);
}
}  // namespace kxinsprows_cpp
using namespace kxinsprows_cpp;

// ---------------------------------------------------------------------------
// TkxInspectorRowNode

TkxInspectorRowNode::~TkxInspectorRowNode() {
  // A node that still has a row takes the row with it. Both links are cut before Free, because the
  // row leaves its inspector on destruction and SetInspector would delete this node a second time
  // if FNode still pointed here. Code that wants to keep the row clears Row before deleting the
  // node.
  if (Row) {
    TkxInspectorRow* r = Row;
    Row = nullptr;
    r->FNode = nullptr;
    r->Free();
  }
}

// ---------------------------------------------------------------------------
// TkxInspectorRow

TkxInspectorRow::TkxInspectorRow(TComponent* AOwner) : TComponent(AOwner) {}

// The view data depends on the edit class of the finished row, so it is made here, after the
// constructors have run, and not in the base constructor.
void TkxInspectorRow::AfterConstruction() {
  TComponent::AfterConstruction();
  FViewData.reset(GetEditClass()->NewViewData());
}

// Leaves the inspector while the row is still a complete object. The call in the destructor then
// finds FInspector already null and returns at once.
void TkxInspectorRow::BeforeDestruction() {
  SetInspector(nullptr);
  TComponent::BeforeDestruction();
}

TkxInspectorRow::~TkxInspectorRow() { SetInspector(nullptr); }

bool TkxInspectorRow::InspectorInitializing() const { return FInspector && FInspector->IsInitEdit(); }

// Common end of the property setters. RowChanged lays the control out again unless it is loading;
// a row without an inspector changes silently.
void TkxInspectorRow::Changed() {
  if (FInspector) FInspector->RowChanged();
}

void TkxInspectorRow::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  Changed();
}

// The flag in FAssigned decides, not the text, so a caption assigned as empty stays empty and does
// not fall back to the default. MaxLength and ReadOnly choose between own and default value in the
// same way.
AnsiString TkxInspectorRow::Caption() {
  if (FAssigned & kxrfCaption) return FCaption;
  AnsiString s;
  GetDefaultCaption(s);
  return s;
}

void TkxInspectorRow::SetCaption(const AnsiString& Value) {
  // The flag belongs to the test: the first assignment must set kxrfCaption even if the text
  // equals what FCaption happens to hold, such as an empty text on a new row.
  if ((FAssigned & kxrfCaption) && Value == FCaption) return;
  FCaption = Value;
  FAssigned |= kxrfCaption;
  Changed();
}

// A caption assigned with exactly the default text is not stored; on loading, the default supplies
// the same text again.
bool TkxInspectorRow::IsCaptionStored() {
  AnsiString d;
  GetDefaultCaption(d);
  return (FAssigned & kxrfCaption) && FCaption != d;
}

void TkxInspectorRow::SetCharCase(TEditCharCase Value) {
  if (Value == FCharCase) return;
  FCharCase = Value;
  Changed();
}

void TkxInspectorRow::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  Changed();
}

void TkxInspectorRow::SetIsCategory(bool Value) {
  if (Value == FIsCategory) return;
  FIsCategory = Value;
  Changed();
}

int TkxInspectorRow::MaxLength() { return (FAssigned & kxrfMaxLength) ? FMaxLength : GetDefaultMaxLength(); }

void TkxInspectorRow::SetMaxLength(int Value) {
  if ((FAssigned & kxrfMaxLength) && Value == FMaxLength) return;
  FMaxLength = Value;
  FAssigned |= kxrfMaxLength;
  Changed();
}

bool TkxInspectorRow::ReadOnly() { return (FAssigned & kxrfReadOnly) ? FReadOnly : GetDefaultReadOnly(); }

void TkxInspectorRow::SetReadOnly(bool Value) {
  if ((FAssigned & kxrfReadOnly) && Value == FReadOnly) return;
  FReadOnly = Value;
  FAssigned |= kxrfReadOnly;
  Changed();
}

bool TkxInspectorRow::IsReadOnlyStored() { return (FAssigned & kxrfReadOnly) && FReadOnly != GetDefaultReadOnly(); }

int TkxInspectorRow::GetDefaultRowHeight() { return FInspector ? FInspector->BaseRowHeight(FNode) : 0; }

// An assigned height counts only while it reaches the default. With 30 assigned, a default that
// grows to 34 yields 34, and once it drops back to 17 the 30 applies again.
int TkxInspectorRow::RowHeight() {
  const int d = GetDefaultRowHeight();
  return (FAssigned & kxrfRowHeight) && FRowHeight >= d ? FRowHeight : d;
}

// A height not above the default clears the assignment instead of storing it. With a default of
// 17, the value 25 is kept as assigned, while 17 or -1 returns the row to the default;
// LoadFromRegIni relies on this for its -1.
void TkxInspectorRow::SetRowHeight(int Value) {
  FRowHeight = Value;
  const int d = GetDefaultRowHeight();
  if (Value > d) {
    FAssigned |= kxrfRowHeight;
  } else {
    FRowHeight = d;
    FAssigned &= Byte(~kxrfRowHeight);
  }
  Changed();
}

void TkxInspectorRow::SetPasswordChar(char Value) {
  if (Value == FPasswordChar) return;
  FPasswordChar = Value;
  Changed();
}

// A shown row owns a node and a hidden one has none once this has run. Showing creates the node,
// hiding deletes it, and the row object itself stays in the inspector's list both times. The flag
// is set first, so the nested calls see the new state.
void TkxInspectorRow::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  if (Value) {
    if (FInspector) {
      // A row with its own node must not be an item of a complex row as well, so it is taken out
      // of any item before it gets the node.
      FInspector->ReleaseRowFromComplexRows(this);
      if (!FInspector->FCreating && !FNode) FInspector->GiveRowNode(this);
    }
  } else if (FInspector && FNode) {
    FInspector->BeginUpdate();
    try {
      // The child rows are hidden first, because a child node deleted along with this one would
      // free its row. The walk runs backwards since hiding a child removes its node from the list
      // being walked.
      for (int i = FNode->Count() - 1; i >= 0; --i) {
        auto* child = static_cast<TkxInspectorRowNode*>(FNode->Items(i));
        if (child->Row) child->Row->SetVisible(false);
      }
      TkxInspectorRowNode* n = FNode;
      // Without clearing the link the node's destructor would free this row in the middle of its
      // own method.
      n->Row = nullptr;
      FNode = nullptr;
      delete n;
    } catch (...) {
      FInspector->EndUpdate();
      throw;
    }
    FInspector->EndUpdate();
  }
  if (FInspector) FInspector->RowListChanged();
}

// Moves the row between inspectors: it leaves the old one completely, with node, list entry and
// places in complex rows, before it joins the new one. Null just takes it out. The same value
// returns at once, which makes repeated calls during destruction harmless.
void TkxInspectorRow::SetInspector(TCustomkxInspectorControl* Value) {
  if (Value == FInspector) return;
  if (TCustomkxInspectorControl* old = FInspector) {
    FInspector = nullptr;
    bool freed = false;
    if (FNode) {
      TkxInspectorRowNode* n = FNode;
      n->Row = nullptr;
      FNode = nullptr;
      // A control in destruction still clears up its own nodes, so here only the links are cut and
      // the node is left to it.
      if (!old->IsInspectorDestroying()) {
        delete n;
        freed = true;
      }
    }
    std::erase(old->FRows, this);
    old->ReleaseRowFromComplexRows(this);
    if (freed && !old->IsInspectorDestroying()) old->RowChanged();
  }
  if (Value) {
    // While FCreating is set, no node is made here: NodeAdded has called AddRow for a node that
    // already exists and links the two itself.
    if (!Value->FCreating && !FNode) Value->GiveRowNode(this);
    Value->FRows.push_back(this);
    FInspector = Value;
    Value->RowChanged();
  }
}

// Clears the row with RestoreDefaults and then copies. Caption, read-only state, maximum length
// and height go over only if the source has them assigned; reading the source through its getters
// would turn its computed defaults into assigned values here. The update bracket joins the layouts
// of the single setters.
void TkxInspectorRow::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TkxInspectorRow*>(Source);
  if (!src) {
    TComponent::Assign(Source);
    return;
  }
  if (FInspector) FInspector->BeginUpdate();
  try {
    RestoreDefaults();
    SetAlignment(src->FAlignment);
    if (src->FAssigned & kxrfCaption) SetCaption(src->FCaption);
    if (src->FAssigned & kxrfReadOnly) SetReadOnly(src->FReadOnly);
    if (src->FAssigned & kxrfMaxLength) SetMaxLength(src->FMaxLength);
    if (src->FAssigned & kxrfRowHeight) SetRowHeight(src->FRowHeight);
    Hint = src->Hint;
    ShowHint = src->ShowHint;
    SetIsCategory(src->FIsCategory);
    SetCharCase(src->FCharCase);
    SetVisible(src->FVisible);
  } catch (...) {
    if (FInspector) FInspector->EndUpdate();
    throw;
  }
  if (FInspector) FInspector->EndUpdate();
}

// Clearing FAssigned is enough to bring back the computed defaults of caption, read-only state and
// maximum length; their old field values may stay, as the getters no longer look at them.
void TkxInspectorRow::RestoreDefaults() {
  FAssigned = 0;
  FAlignment = taLeftJustify;
  ShowHint = false;
  FIsCategory = false;
  FCharCase = TEditCharCase::ecNormal;
  FRowHeight = 0;
  Changed();
}

// Filling the editor also changes its text, so changes during initialization are dropped and do
// not reach the handlers. The control's handler runs before the row's own.
void TkxInspectorRow::DoChange(TObject* Sender) {
  if (!FInspector || FInspector->IsInitEdit()) return;
  FInspector->DoEditChange(this);
  if (OnChange) OnChange(this);
}

// The handler gets the background colour as a variable, and its choice goes into the brush
// afterwards. If it leaves Done false, the default drawing that follows uses that brush and the
// text the handler left. DoDrawValue works alike.
void TkxInspectorRow::DoDrawCaption(TCanvas* Canvas, const TRect& R, AnsiString& Text, bool& Done) {
  if (!OnDrawCaption) return;
  TColor c = Canvas->Brush()->Color();
  OnDrawCaption(this, Canvas, R, Text, Canvas->Font(), c, Done);
  Canvas->Brush()->SetColor(c);
}

void TkxInspectorRow::DoDrawValue(TCanvas* Canvas, const TRect& R, AnsiString& Text, bool& Done) {
  if (!OnDrawValue) return;
  TColor c = Canvas->Brush()->Color();
  OnDrawValue(this, Canvas, R, Text, Canvas->Font(), c, Done);
  Canvas->Brush()->SetColor(c);
}

void TkxInspectorRow::DoEdited() {
  if (FInspector && FInspector->OnEdited) FInspector->OnEdited(FInspector, FNode, this);
}

// The control's handler comes first, and the row's handler is handed what it left in ErrorText and
// Accept.
void TkxInspectorRow::DoValidate(TObject* Sender, AnsiString& ErrorText, bool& Accept) {
  if (!FInspector || FInspector->IsInitEdit()) return;
  FInspector->DoEditValidate(this, ErrorText, Accept);
  if (OnValidate) OnValidate(this, ErrorText, Accept);
}

// Raises instead of returning an empty text, so a row class without its own version shows up on
// first use; the two methods below do the same.
void TkxInspectorRow::GetDisplayText(AnsiString& Text) { throw Exception("Abstract error"); }
void TkxInspectorRow::GetEditText(AnsiString& Text) { throw Exception("Abstract error"); }
void TkxInspectorRow::SetEditText(const AnsiString& Text) { throw Exception("Abstract error"); }

int TkxInspectorRow::GetMinRowHeight(TCanvas* Canvas) { return Canvas->TextHeight("Wg") + 3; }

// Only a text editor writes its text into the row here. Value is then read back from the row, so
// it holds what SetEditText made of the input and not the raw characters.
void TkxInspectorRow::SaveEditValue(TkxInplaceEdit* Edit, Variant& Value) {
  if (dynamic_cast<TkxInplaceTextEdit*>(Edit)) SetEditText(Edit->GetText());
  Value = Variant(EditText());
}

// Editors are cached per class and pass from row to row, so whatever depends on the row must be
// set again here, the two event handlers included. ClearUndo keeps an undo from bringing back text
// typed for the row edited before.
void TkxInspectorRow::InitEditProperties(TkxInplaceEdit* Edit) {
  Edit->SetReadOnly(ReadOnly());
  Edit->OnChange = TNotifyEvent(this, &TkxInspectorRow::DoChange);
  Edit->OnValidate = TkxEditValidateEvent(this, &TkxInspectorRow::DoValidate);
  if (auto* t = dynamic_cast<TkxInplaceTextEdit*>(Edit)) {
    t->SetCharCase(FCharCase);
    t->SetMaxLength(MaxLength());
    t->SetPasswordChar(FPasswordChar);
    t->ClearUndo();
  }
}

// Value is taken back from the editor, so the start value matches what the editor really holds if
// it altered the text on the way in.
void TkxInspectorRow::LoadEditValue(TkxInplaceEdit* Edit, Variant& Value) {
  Edit->SetText(EditText());
  Value = Variant(Edit->GetText());
}

bool TkxInspectorRow::IsEditValueCurrent(const Variant& Value) {
  return FInspector && FInspector->CompareRowValue(Value, this);
}

// Measures on the control's own canvas, which needs a window handle; without one the text counts
// as not clipped. Category captions are measured in bold. Text is filled in even when the result
// is false.
bool TkxInspectorRow::IsTextClipped(bool IsValue, const TRect& CellRect, AnsiString& Text) {
  if (!FInspector || !FInspector->HandleAllocated()) return false;
  Text = IsValue ? EditText() : Caption();
  TCanvas* c = FInspector->Canvas();
  c->Font()->Assign(FInspector->Font());
  if (FIsCategory) c->Font()->SetStyle(c->Font()->Style() << fsBold);
  return c->TextWidth(Text) > CellRect.Width();
}

// Fills the row's view data from the cell. The object is kept and used again for painting and
// measuring, so the fields are set anew each time, CalcHeight included, which MeasureRowText turns
// on. Callers adjust Bounds and DrawAlignment after this call; done earlier, their values would be
// overwritten.
void TkxInspectorRow::PrepareViewData(TkxEditViewData* VD, TkxInspectorCellViewData* Cell) {
  TCustomkxInspectorControl* insp = FInspector;
  const bool categorized = insp && insp->PaintStyle() == ipsCategorized;
  VD->Enabled = true;
  VD->Focused = false;
  VD->Selected = Cell->Hot;
  VD->BorderColor = clNone;
  VD->BorderStyle = categorized && (Cell->Hot || (FNode && FNode->Focused())) ? xbsFlat : xbsNone;
  VD->ButtonStyle = insp && (categorized || insp->Flat()) ? btsFlat : bts3D;
  VD->ButtonTransparent = false;
  VD->Edges = kxAllEdges;
  VD->Shadow = false;
  VD->Transparent = false;
  VD->TextOffsets = TRect{1, 0, 0, 0};
  VD->Bounds = Cell->Bounds;
  VD->DrawAlignment = kxdaTop;
  VD->Font = Cell->Font;
  VD->Brush = Cell->Brush;
  VD->BkColor = ColorToRGB(Cell->BkColor);
  VD->TextColor = ColorToRGB(Cell->TextColor);
  VD->Alignment = Cell->Alignment;
  VD->Value = Variant(Cell->Text);
  VD->DataLength = Cell->DataLength;
  VD->CalcHeight = false;
  if (auto* t = dynamic_cast<TkxTextEditViewData*>(VD)) {
    t->CharCase = FCharCase;
    t->PasswordChar = FPasswordChar;
    t->EndEllipsis = Cell->EndEllipsis;
  }
}

TComponent* TkxInspectorRow::GetParentComponent() const { return FInspector; }

// During loading the parent is taken from the reader in ReadState, so the call is ignored then.
// Otherwise null removes the row, and a parent of another class raises.
void TkxInspectorRow::SetParentComponent(TComponent* Value) {
  if (ComponentState().Contains(csLoading)) return;
  auto* c = dynamic_cast<TCustomkxInspectorControl*>(Value);
  if (Value && !c) throw EInvalidCast("Invalid class typecast");
  SetInspector(c);
}

void TkxInspectorRow::ReadState(TReader* Reader) {
  TComponent::ReadState(Reader);
  if (auto* c = dynamic_cast<TCustomkxInspectorControl*>(Reader->Parent())) SetInspector(c);
}

// The base call raises on a name it refuses, and then neither the hook nor the list update runs.
// AddRow depends on that exception to try the next number.
void TkxInspectorRow::SetName(const AnsiString& Value) {
  TComponent::SetName(Value);
  if (OnRename) OnRename(this);
  if (FInspector) FInspector->RowListChanged();
}

// ---------------------------------------------------------------------------
// Complex rows

TkxInspectorComplexRowItem::TkxInspectorComplexRowItem(TCollection* Collection) : TCollectionItem(Collection) {}

TkxInspectorComplexRow* TkxInspectorComplexRowItem::ComplexRow() const {
  auto* items = dynamic_cast<TkxInspectorComplexRowItems*>(Collection());
  return items ? items->ComplexRow() : nullptr;
}

void TkxInspectorComplexRowItem::SetFixed(bool Value) {
  if (Value == FFixed) return;
  FFixed = Value;
  Changed(false);
}

// A negative minimum becomes 0. Passing the current width through SetWidth lifts it to the new
// minimum: width 50 with minimum 60 becomes 60, while a lower minimum leaves the width alone.
void TkxInspectorComplexRowItem::SetMinWidth(int Value) {
  FMinWidth = std::max(Value, 0);
  SetWidth(FWidth);
}

void TkxInspectorComplexRowItem::SetWidth(int Value) {
  Value = std::max(Value, FMinWidth);
  if (Value == FWidth) return;
  FWidth = Value;
  Changed(false);
}

// Accepts a row of the same inspector that is not itself a complex row, and ignores other rows
// without an error. Null empties the item, and the row that was in it stays hidden.
void TkxInspectorComplexRowItem::SetRow(TkxInspectorRow* Value) {
  TkxInspectorComplexRow* owner = ComplexRow();
  if (dynamic_cast<TkxInspectorComplexRow*>(Value)) return;
  if (Value == FRow) return;
  TCustomkxInspectorControl* insp = owner ? owner->Inspector() : nullptr;
  if (Value && (!insp || Value->Inspector() != insp)) return;
  Collection()->BeginUpdate();
  try {
    if (Value) {
      // Hiding takes the row's own node away, and the release empties any item that held it.
      // Together they keep a row in one place: its own node or a single item. The release must
      // come before FRow is set, or it would empty this item too.
      Value->SetVisible(false);
      insp->ReleaseRowFromComplexRows(Value);
    }
    FRow = Value;
  } catch (...) {
    Collection()->EndUpdate();
    throw;
  }
  Collection()->EndUpdate();
}

// Starts from the initial sizes and sets the minimum before the width, as SetWidth clamps to it. A
// source of 60 and 90 goes 50, 60 through SetMinWidth, then 90; SetRow applies its own conditions
// to the row.
void TkxInspectorComplexRowItem::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TkxInspectorComplexRowItem*>(Source);
  if (!src) {
    TCollectionItem::Assign(Source);
    return;
  }
  Collection()->BeginUpdate();
  try {
    FMinWidth = 20;
    FWidth = 50;
    SetFixed(src->FFixed);
    SetMinWidth(src->FMinWidth);
    SetRow(src->FRow);
    SetWidth(src->FWidth);
  } catch (...) {
    Collection()->EndUpdate();
    throw;
  }
  Collection()->EndUpdate();
}

AnsiString TkxInspectorComplexRowItem::DisplayName() const {
  if (FRow && !FRow->Name().empty()) return FRow->Name();
  return TCollectionItem::DisplayName();
}

TkxInspectorComplexRowItems::TkxInspectorComplexRowItems(TkxInspectorComplexRow* ARow)
    : TCollection(TkxInspectorComplexRowItem::StaticClass()), FRow(ARow) {}

int TkxInspectorComplexRowItems::IndexOfRow(TkxInspectorRow* Row) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Row() == Row) return i;
  return -1;
}

TPersistent* TkxInspectorComplexRowItems::GetOwner() const { return FRow; }

// Turns a change of the collection into a new layout. Nothing happens while the row is loading or
// being destroyed, nor without a living inspector, since there is no layout to renew then.
void TkxInspectorComplexRowItems::Update(TCollectionItem* Item) {
  if (!FRow) return;
  TCustomkxInspectorControl* insp = FRow->Inspector();
  if (FRow->ComponentState().Contains(csLoading) || FRow->ComponentState().Contains(csDestroying) || !insp ||
      insp->IsInspectorDestroying())
    return;
  insp->LayoutChanged();
}

TkxInspectorComplexRow::TkxInspectorComplexRow(TComponent* AOwner)
    : TkxInspectorTextRow(AOwner), FItems(std::make_unique<TkxInspectorComplexRowItems>(this)) {}

TkxInspectorComplexRow::~TkxInspectorComplexRow() {
  // Leaves the inspector while the items still exist. Other rows walk FRows and ask each complex
  // row for its items, so this row must be off the list before they go.
  SetInspector(nullptr);
  FItems.reset();
}

void TkxInspectorComplexRow::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TkxInspectorComplexRow*>(Source);
  if (!src) {
    TkxInspectorTextRow::Assign(Source);
    return;
  }
  if (FInspector) FInspector->BeginUpdate();
  try {
    TkxInspectorTextRow::Assign(Source);
    FItems->Assign(src->FItems.get());
  } catch (...) {
    if (FInspector) FInspector->EndUpdate();
    throw;
  }
  if (FInspector) FInspector->EndUpdate();
}

// Writes the field directly and starts no layout, because it runs in the middle of SetInspector
// and SetVisible, which report the change themselves.
void TkxInspectorComplexRow::ReleaseRow(TkxInspectorRow* Row) {
  for (int i = 0; i < FItems->Count(); ++i)
    if (FItems->Items(i)->FRow == Row) FItems->Items(i)->FRow = nullptr;
}

// Divides R among the items from left to right. The list holds item, separator, item and so on, so
// items stand at even and separators at odd indexes; GetItemAtPoint counts on that. Captions,
// values, hit tests and the editor all use this division, and differ only in rectangle and
// separator width. An empty rectangle gives an empty list.
void TkxInspectorComplexRowViewInfo::Calculate(const TRect& R) {
  FItems.clear();
  int a = R.Width();
  if (!FRow || a <= 0) return;
  TkxInspectorComplexRowItems* items = FRow->Items();
  for (int i = 0; i < items->Count(); ++i) {
    if (i > 0) {
      TkxInspectorComplexRowViewInfoItem s;
      s.Fixed = true;
      s.Separator = true;
      s.Width = FSeparatorWidth;
      FItems.push_back(s);
      a -= s.Width;
    }
    TkxInspectorComplexRowViewInfoItem e;
    e.Row = items->Items(i)->Row();
    e.Fixed = items->Items(i)->Fixed();
    e.MinWidth = items->Items(i)->MinWidth();
    e.Width = items->Items(i)->Width();
    if (e.Fixed) a -= e.Width;
    FItems.push_back(e);
  }
  // Separators and fixed items may need more than there is; the rest then shares 0 and falls back
  // to its minimum widths, which can reach past the right edge.
  a = std::max(a, 0);
  // Shares the remaining width in proportion to Width. An item whose share falls below its minimum
  // is pinned to it and the sharing starts again, so each pass pins one item and the loop ends.
  // With R 62 wide, a separator of 2, and widths 100 and 10 with minimum 20, 60 is left: the
  // second share is 10*60/110 = 5, so it gets 20, and the next pass gives the first 100*40/100 =
  // 40.
  for (;;) {
    int w = 0;
    for (const auto& e : FItems)
      if (!e.Fixed) w += e.Width;
    bool again = false;
    for (auto& e : FItems) {
      if (e.Fixed) continue;
      const int share = w < 1 ? 0 : e.Width * a / w;
      if (share < e.MinWidth) {
        e.Width = e.MinWidth;
        e.Fixed = true;
        a -= e.MinWidth;
        again = true;
        break;
      }
    }
    if (!again) {
      for (auto& e : FItems)
        if (!e.Fixed) e.Width = w < 1 ? 0 : e.Width * a / w;
      break;
    }
  }
  int x = R.left;
  for (auto& e : FItems) {
    e.Rect = TRect{x, R.top, x + e.Width, R.bottom};
    x += e.Width;
  }
  // Integer division can leave a few pixels over, and fixed items may not fill R; the last entry
  // takes the rest up to the right edge.
  if (!FItems.empty() && FItems.back().Rect.right < R.right) FItems.back().Rect.right = R.right;
}

// ---------------------------------------------------------------------------
// TCustomkxInspectorControl

TCustomkxInspectorControl::TCustomkxInspectorControl(TComponent* AOwner) : TCustomkxInspector(AOwner) {}

// The registry layout is written while rows and nodes still exist. If that raises, the same
// clean-up runs before the exception goes on. FDestroying is set before the rows are freed, so
// that SetInspector neither deletes nodes nor asks for a layout.
void TCustomkxInspectorControl::BeforeDestruction() {
  try {
    StoreToRegistry();
  } catch (...) {
    FDestroying = true;
    FLayoutStream.reset();
    FreeAllRows();
    TCustomkxInspector::BeforeDestruction();
    throw;
  }
  FDestroying = true;
  FLayoutStream.reset();
  FreeAllRows();
  TCustomkxInspector::BeforeDestruction();
}

TCustomkxInspectorControl::~TCustomkxInspectorControl() {
  FDestroying = true;
  FreeAllRows();
  FEditFont.reset();
}

int TCustomkxInspectorControl::VisibleRowCount() const {
  return int(std::count_if(FRows.begin(), FRows.end(), [](TkxInspectorRow* r) { return r->Visible(); }));
}

// Makes a root node for a row that has none. FCreating tells NodeAdded that the row exists
// already; otherwise it would add a second row for the new node. The former value is put back, as
// the call may be nested.
void TCustomkxInspectorControl::GiveRowNode(TkxInspectorRow* Row) {
  const bool saved = FCreating;
  FCreating = true;
  try {
    auto* n = static_cast<TkxInspectorRowNode*>(CreateNode());
    n->Row = Row;
    Row->FNode = n;
    FRoots.push_back(n);
    NodeAdded(n);
  } catch (...) {
    FCreating = saved;
    throw;
  }
  FCreating = saved;
}

// Creates a row with the control's owner as its owner, names it and puts it into the control. An
// object of another class is deleted before the exception is raised.
TkxInspectorRow* TCustomkxInspectorControl::AddRow(TClass RowClass) {
  TObject* o = RowClass->Create(Owner());
  auto* row = dynamic_cast<TkxInspectorRow*>(o);
  if (!row) {
    delete o;
    throw EInvalidCast("Invalid class typecast");
  }
  const int start = RowCount() + 1;
  // Counting starts behind the present number of rows: a control named Insp1 with three rows tries
  // Insp1Row4, then Insp1Row5 if that name is refused. After 10000 refusals the row is freed and
  // the last exception goes on.
  for (int n = start;; ++n) {
    try {
      row->SetName(Name() + "Row" + IntToStr(n));
      break;
    } catch (const Exception&) {
      if (n - start + 1 >= cMaxRowNameTries) {
        row->Free();
        throw;
      }
    }
  }
  row->SetInspector(this);
  return row;
}

// Unlike AddRow, the row belongs to the control itself and gets no name, so GetChildren does not
// report it when the root is the control's owner.
TkxInspectorRow* TCustomkxInspectorControl::CreateRow(TClass RowClass) {
  TObject* o = RowClass->Create(this);
  auto* row = dynamic_cast<TkxInspectorRow*>(o);
  if (!row) {
    delete o;
    throw EInvalidCast("Invalid class typecast");
  }
  row->SetInspector(this);
  return row;
}

// Ignores case, like component names, and returns the first match. The stored layouts identify
// rows by these names, so a renamed row is no longer found by an older layout.
TkxInspectorRow* TCustomkxInspectorControl::FindRowByName(const AnsiString& Name) const {
  for (TkxInspectorRow* r : FRows)
    if (AnsiSameText(r->Name(), Name)) return r;
  return nullptr;
}

// SetInspector takes the row off FRows, which is what ends this loop; by the time of Free the row
// has no inspector and no node.
void TCustomkxInspectorControl::FreeAllRows() {
  while (!FRows.empty()) {
    TkxInspectorRow* r = FRows.back();
    r->SetInspector(nullptr);
    r->Free();
  }
}

void TCustomkxInspectorControl::AssignRows(TCustomkxInspectorControl* Source) {
  if (!Source) return;
  BeginUpdate();
  try {
    FreeAllRows();
    // All rows are created before the tree is rebuilt, because the parent of a row can stand
    // behind it in FRows and must be found by name later.
    for (TkxInspectorRow* s : Source->FRows) {
      TkxInspectorRow* r = AddRow(s->ClassType());
      r->SetName(s->Name());
      r->Assign(s);
    }
    // Repeats the source tree by row names. A source node without a row, or whose row has no
    // counterpart with a node, is skipped together with its subtree, and those rows stay where
    // they were created.
    std::function<void(TkxInspectorNode*, TkxInspectorNode*)> copyChildren = [&](TkxInspectorNode* SrcParent,
                                                                                 TkxInspectorNode* DstParent) {
      for (int i = 0; i < SrcParent->Count(); ++i) {
        auto* sn = static_cast<TkxInspectorRowNode*>(SrcParent->Items(i));
        if (!sn->Row) continue;
        TkxInspectorRow* r = FindRowByName(sn->Row->Name());
        if (!r || !r->Node()) continue;
        r->Node()->MoveTo(DstParent, iamAddChild);
        copyChildren(sn, r->Node());
      }
    };
    for (int i = 0; i < Source->Count(); ++i) {
      auto* sn = static_cast<TkxInspectorRowNode*>(Source->Items(i));
      if (!sn->Row) continue;
      TkxInspectorRow* r = FindRowByName(sn->Row->Name());
      if (!r || !r->Node()) continue;
      r->Node()->MoveTo(FirstNode(), iamAdd);
      copyChildren(sn, r->Node());
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCustomkxInspectorControl::ClearRows() {
  BeginUpdate();
  try {
    FreeAllRows();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Only rows owned by Root are reported, so rows made at run time with the control as owner do not
// get into the control's description under its form.
void TCustomkxInspectorControl::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TkxInspectorRow* r : FRows)
    if (r->Owner() == Root) Proc(r);
}

// At design time, rows named after the control follow its new name: when Insp1 becomes Grid,
// Insp1Row4 becomes GridRow4. Rows of another owner, or whose name does not go on beyond the old
// prefix, are left alone.
void TCustomkxInspectorControl::SetName(const AnsiString& Value) {
  const AnsiString old = Name();
  TCustomkxInspector::SetName(Value);
  if (ComponentState().Contains(csDesigning) && old != Name()) {
    for (TkxInspectorRow* r : FRows) {
      const AnsiString n = r->Name();
      if (r->Owner() != Owner() || n.size() <= old.size() || !AnsiSameText(n.substr(0, old.size()), old)) continue;
      // The rename hook is taken off so this automatic rename is not reported through it, and it
      // is put back on each way out. A refused name raises EComponentError, the row keeps its old
      // name and the loop goes on.
      TNotifyEvent hook = r->OnRename;
      r->OnRename = nullptr;
      try {
        r->SetName(Name() + n.substr(old.size()));
      } catch (const EComponentError&) {
      } catch (...) {
        r->OnRename = hook;
        throw;
      }
      r->OnRename = hook;
    }
  }
  RowListChanged();
}

TkxInspectorNode* TCustomkxInspectorControl::CreateNode() { return new TkxInspectorRowNode(this); }

// Counterpart of GiveRowNode: a node that appears without a row gets a new one, of NewNodeRowClass
// if set. FCreating keeps SetInspector, called through AddRow, from creating another node for that
// row. The base call comes last and finds node and row linked.
void TCustomkxInspectorControl::NodeAdded(TkxInspectorNode* Node) {
  if (!FCreating) {
    FCreating = true;
    try {
      TkxInspectorRow* r = AddRow(NewNodeRowClass ? NewNodeRowClass : GetDefaultRowClass());
      r->FNode = static_cast<TkxInspectorRowNode*>(Node);
      static_cast<TkxInspectorRowNode*>(Node)->Row = r;
    } catch (...) {
      FCreating = false;
      throw;
    }
    FCreating = false;
  }
  TCustomkxInspector::NodeAdded(Node);
}

void TCustomkxInspectorControl::GetNodeStrings(TkxInspectorNode* Node, AnsiString& Caption, AnsiString& Text) {
  auto* n = dynamic_cast<TkxInspectorRowNode*>(Node);
  if (!n || !n->Row) {
    TCustomkxInspector::GetNodeStrings(Node, Caption, Text);
    return;
  }
  Caption = n->Row->Caption();
  Text = n->Row->DisplayText();
}

int TCustomkxInspectorControl::GetImageIndex(TkxInspectorNode* Node) {
  auto* n = dynamic_cast<TkxInspectorRowNode*>(Node);
  return n && n->Row ? n->Row->ImageIndex() : -1;
}

bool TCustomkxInspectorControl::IsCategory(TkxInspectorNode* Node) {
  auto* n = dynamic_cast<TkxInspectorRowNode*>(Node);
  return n && n->Row && n->Row->IsCategory();
}

bool TCustomkxInspectorControl::IsComplex(TkxInspectorNode* Node) {
  auto* n = dynamic_cast<TkxInspectorRowNode*>(Node);
  return n && dynamic_cast<TkxInspectorComplexRow*>(n->Row) && !n->Row->IsCategory();
}

int TCustomkxInspectorControl::GetRowsTextHeight(TCanvas* Canvas) {
  int h = TCustomkxInspector::GetRowsTextHeight(Canvas);
  const int n = std::min(VisibleRowCount(), RowCount());
  for (int i = 0; i < n; ++i) h = std::max(h, FRows[std::size_t(i)]->GetMinRowHeight(Canvas));
  return h;
}

// An assigned height overrides automatic sizing, and without ioRowAutoHeight the row's own height
// applies. Only the remaining case measures the text.
int TCustomkxInspectorControl::GetRowHeight(TkxInspectorNode* Node) {
  auto* n = dynamic_cast<TkxInspectorRowNode*>(Node);
  if (!n || !n->Row) return TCustomkxInspector::GetRowHeight(Node);
  if (!InternalOptions().Contains(ioRowAutoHeight) || n->Row->IsRowHeightAssigned()) return n->Row->RowHeight();
  return CalcAutoRowHeight(n->Row);
}

void TCustomkxInspectorControl::SetNodeRowHeight(TkxInspectorNode* Node, int Height) {
  auto* n = dynamic_cast<TkxInspectorRowNode*>(Node);
  if (n && n->Row) n->Row->SetRowHeight(Height);
}

void TCustomkxInspectorControl::RowChanged() {
  if (!ComponentState().Contains(csLoading)) LayoutChanged();
}

void TCustomkxInspectorControl::RowsChanged() {
  TCustomkxInspector::RowsChanged();
  CancelEditor();
}

// Finds the row whose value is edited at a node: the focused item's row for a complex row, the
// node's own row otherwise. Null is a normal answer, for an item without a row or an index out of
// range, and callers must test for it. The choice of editor, its set-up and posting all go through
// here.
TkxInspectorRow* TCustomkxInspectorControl::GetEditedRow(TkxInspectorNode* Node) {
  auto* n = dynamic_cast<TkxInspectorRowNode*>(Node);
  if (!n) return nullptr;
  if (IsComplex(Node)) {
    auto* c = static_cast<TkxInspectorComplexRow*>(n->Row);
    const int i = FocusedItem();
    return i >= 0 && i < c->Items()->Count() ? c->Items()->Items(i)->Row() : nullptr;
  }
  return n->Row;
}

TkxInspectorRow* TCustomkxInspectorControl::FocusedRow() {
  auto* n = dynamic_cast<TkxInspectorRowNode*>(FFocusedNode);
  return n ? n->Row : nullptr;
}

TkxInplaceEdit* TCustomkxInspectorControl::CreateEditor(TkxInspectorNode* Node) {
  TkxInspectorRow* row = GetEditedRow(Node);
  TClass cls = row ? row->GetEditClass()->EditClass() : TkxInplaceTextEdit::StaticClass();
  TObject* o = cls->Create(this);
  auto* e = dynamic_cast<TkxInplaceEdit*>(o);
  if (!e) {
    delete o;
    throw EInvalidCast("Invalid class typecast");
  }
  // Remembered only after the class check, so FEditors holds nothing but real editors. GetEditor
  // searches this list before a new one is needed.
  FEditors.push_back(e);
  return e;
}

// Compares the exact class, not descent, so an editor of a derived class is not handed to a row
// that asks for its base. Null means none of that class exists yet.
TkxInplaceEdit* TCustomkxInspectorControl::GetEditor(TkxInspectorNode* Node) {
  TkxInspectorRow* row = GetEditedRow(Node);
  if (!row) return nullptr;
  TClass cls = row->GetEditClass()->EditClass();
  for (TkxInplaceEdit* e : FEditors)
    if (e->ClassType() == cls) return e;
  return nullptr;
}

bool TCustomkxInspectorControl::CanShowEditor() {
  bool allow = TCustomkxInspector::CanShowEditor();
  // An empty item of a complex row has nothing to edit, and OnEditing is not asked about it. In
  // the other cases the handler gets the base's answer and its own word is returned.
  if (allow && IsComplex(FFocusedNode) && !GetEditedRow(FFocusedNode)) return false;
  if (OnEditing) OnEditing(this, FFocusedNode, GetEditedRow(FFocusedNode), allow);
  return allow;
}

void TCustomkxInspectorControl::InitEditorProperties(TkxInplaceEdit* Editor) {
  TCustomkxInspector::InitEditorProperties(Editor);
  if (TkxInspectorRow* r = GetEditedRow(FFocusedNode)) r->InitEditProperties(Editor);
}

void TCustomkxInspectorControl::InitEditorValue(TkxInspectorNode* Node, TkxInplaceEdit* Editor, Variant& Value) {
  TkxInspectorRow* r = FFocusedNode ? GetEditedRow(FFocusedNode) : nullptr;
  if (r)
    r->LoadEditValue(Editor, Value);
  else
    TCustomkxInspector::InitEditorValue(Node, Editor, Value);
  // Keeps the value the edit began with; PostEditorValue moves it on after each post.
  FStartValue = Value;
}

// Stores the edited text in the row if the editor was modified. If SaveEditValue raises, the
// modified flag stays set and the input still counts as not posted. OnEdited is called last, when
// row, flag and start value agree.
void TCustomkxInspectorControl::PostEditorValue(TkxInspectorNode* Node, TkxInplaceEdit* Editor, Variant& Value) {
  if (!Editor->GetModified()) return;
  TkxInspectorRow* r = GetEditedRow(Node);
  if (!r) return;
  r->SaveEditValue(Editor, Value);
  // What the editor holds is the row's value now: hiding the editor after a
  // post does not post it again.
  Editor->SetModified(false);
  FStartValue = Value;
  if (OnEdited) OnEdited(this, Node, r);
}

void TCustomkxInspectorControl::DoEditChange(TkxInspectorRow* Row) {
  if (OnEditChange) OnEditChange(Row);
}

void TCustomkxInspectorControl::DoEditValidate(TkxInspectorRow* Row, AnsiString& ErrorText, bool& Accept) {
  if (OnEditValidate) OnEditValidate(Row, ErrorText, Accept);
}

TColor TCustomkxInspectorControl::GetEditColor() {
  TColor c = clWindow;
  if (FFocusedNode && OnGetEditColor) OnGetEditColor(FocusedRow(), c);
  return c;
}

TFont* TCustomkxInspectorControl::GetEditFont() {
  TFont* f = TCustomkxInspector::GetEditFont();
  if (FFocusedNode && OnGetEditFont) {
    // The handler works on a private copy, so its changes do not reach the font the base returned.
    // The copy is refreshed on each call and lives as long as the control.
    if (!FEditFont) FEditFont = std::make_unique<TFont>();
    FEditFont->Assign(f);
    TFont* p = FEditFont.get();
    OnGetEditFont(FocusedRow(), p);
    return p;
  }
  return f;
}

// Offers the caption to the control's handler, then to the row's, and draws it itself only if
// neither reports it done. Each stage gets the text the one before left, so a handler can change
// the wording and leave the painting to the base.
void TCustomkxInspectorControl::DrawCaption(TCanvas* Canvas, TkxInspectorNode* Node, const AnsiString& Caption,
                                            TRect CaptionRect, int ButtonKind, TRect ImageRect, TRect ButtonRect,
                                            const TkxInspectorCellLayout& Layout) {
  auto* n = dynamic_cast<TkxInspectorRowNode*>(Node);
  AnsiString text = Caption;
  bool done = false;
  if (n && n->Row) {
    if (OnDrawCaption) {
      TColor c = Canvas->Brush()->Color();
      OnDrawCaption(n->Row, Canvas, CaptionRect, text, Canvas->Font(), c, done);
      Canvas->Brush()->SetColor(c);
    }
    if (!done) n->Row->DoDrawCaption(Canvas, CaptionRect, text, done);
  }
  if (!done)
    TCustomkxInspector::DrawCaption(Canvas, Node, text, CaptionRect, ButtonKind, ImageRect, ButtonRect, Layout);
}

// A complex row shows its items' captions side by side, divided by the same rule as the values but
// with the caption separator's width. Without items it is drawn like a plain row, and an item
// without a row gets an empty text.
void TCustomkxInspectorControl::DrawCaptionText(TCanvas* Canvas, TkxInspectorNode* Node, const AnsiString& Caption,
                                                TRect R) {
  if (!IsComplex(Node)) {
    TCustomkxInspector::DrawCaptionText(Canvas, Node, Caption, R);
    return;
  }
  auto* row = static_cast<TkxInspectorComplexRow*>(static_cast<TkxInspectorRowNode*>(Node)->Row);
  if (row->Items()->Count() == 0) {
    TCustomkxInspector::DrawCaptionText(Canvas, Node, Caption, R);
    return;
  }
  TkxInspectorComplexRowViewInfo vi(row, CaptionSeparatorWidth());
  vi.Calculate(R);
  for (int i = 0; i < vi.Count(); ++i) {
    const auto& e = vi.Items(i);
    if (e.Separator)
      DrawItemSeparator(Canvas, e.Rect, false);
    else
      DrawCellText(Canvas, e.Rect, taLeftJustify, e.Row ? e.Row->Caption() : AnsiString());
  }
}

void TCustomkxInspectorControl::DrawValue(TCanvas* Canvas, TRect ValueRect, TAlignment& Alignment,
                                          const AnsiString& Text, TkxInspectorNode* Node) {
  auto* n = dynamic_cast<TkxInspectorRowNode*>(Node);
  AnsiString text = Text;
  bool done = false;
  if (n && n->Row) {
    // Set before the handlers run, so the caller gets the row's alignment back even when a handler
    // does the drawing.
    Alignment = n->Row->Alignment();
    if (OnDrawValue) {
      TColor c = Canvas->Brush()->Color();
      OnDrawValue(n->Row, Canvas, ValueRect, text, Canvas->Font(), c, done);
      Canvas->Brush()->SetColor(c);
    }
    if (!done) n->Row->DoDrawValue(Canvas, ValueRect, text, done);
  }
  if (!done) TCustomkxInspector::DrawValue(Canvas, ValueRect, Alignment, text, Node);
}

void TCustomkxInspectorControl::PaintRowValue(TCanvas* Canvas, TkxInspectorRow* Row, const TRect& R,
                                              TkxInspectorCellViewData* Cell) {
  TkxEditViewData* vd = Row->ViewData();
  Row->PrepareViewData(vd, Cell);
  // Must follow PrepareViewData, which puts the cell's bounds into the view data; here they are
  // worked out for the rectangle really painted, which for a complex row is a single item.
  CalcViewBounds(R, vd->Bounds);
  Row->GetEditClass()->Draw(Canvas->Handle(), nullptr, vd);
}

void TCustomkxInspectorControl::DrawValueCell(TCanvas* Canvas, TRect R, TkxInspectorCellViewData* Cell) {
  auto* n = dynamic_cast<TkxInspectorRowNode*>(Cell->Node);
  if (!n || !n->Row) return;
  if (!IsComplex(n)) {
    PaintRowValue(Canvas, n->Row, R, Cell);
    return;
  }
  auto* row = static_cast<TkxInspectorComplexRow*>(n->Row);
  if (row->Items()->Count() == 0) {
    DrawCellText(Canvas, R, taLeftJustify, AnsiString());
    return;
  }
  TkxInspectorComplexRowViewInfo vi(row, ValueSeparatorWidth());
  vi.Calculate(R);
  for (int i = 0; i < vi.Count(); ++i) {
    const auto& e = vi.Items(i);
    if (e.Separator) {
      DrawItemSeparator(Canvas, e.Rect, true);
    } else if (e.Row) {
      // The items share one cell, so only the text is exchanged; colours, font and alignment stay
      // those of the whole row.
      Cell->Text = e.Row->DisplayText();
      PaintRowValue(Canvas, e.Row, e.Rect, Cell);
    } else {
      DrawCellText(Canvas, e.Rect, taLeftJustify, AnsiString());
    }
  }
}

// Runs the edit class's drawing code with CalcHeight set and takes the text height from the view
// data. It fills the shared cell as for painting, but always with multi-line alignment, so the
// text wraps at the width of ValueRect. Returns -1 if DrawClient reports failure, which callers
// must tell apart from a height.
int TCustomkxInspectorControl::MeasureRowText(TkxInspectorRow* Row, const TRect& ValueRect, const AnsiString& Text) {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  c->Brush()->SetColor(Color());
  TkxInspectorCellViewData* cell = FCell;
  cell->Brush = c->Brush()->Handle();
  cell->Font = c->Font()->Handle();
  cell->BkColor = c->Brush()->Color();
  cell->TextColor = c->Font()->Color();
  cell->Alignment = taLeftJustify;
  cell->Text = Text;
  cell->EndEllipsis = InternalOptions().Contains(ioDrawEndEllipsis);
  cell->Node = Row->Node();
  cell->Hot = IsHotNode(Row->Node());
  cell->Bounds = TRect{0, 0, ValueRect.Width(), ValueRect.Height()};
  InflateRect(&cell->Bounds, 2, 2);
  TkxEditViewData* vd = Row->ViewData();
  Row->PrepareViewData(vd, cell);
  CalcViewBounds(ValueRect, vd->Bounds);
  if (vd->DrawAlignment != kxdaMultiLine) vd->DrawAlignment = kxdaMultiLine;
  TkxEditViewRects rects;
  const TkxInplaceEditClass* cls = Row->GetEditClass();
  cls->CalcViewInfo(vd, false, rects);
  vd->CalcHeight = true;
  vd->LineCount = 0;
  int h = -1;
  HDC dc = GetDC(nullptr);
  try {
    if (cls->DrawClient(dc, rects.ClientRect, false, vd)) {
      h = vd->TextHeight;
      // With a limit of 3 lines, a text of 5 lines at 13 pixels counts as 39 instead of 65. A
      // limit of 0 means none.
      if (MaxRowTextLineCount() > 0 && MaxRowTextLineCount() < vd->LineCount)
        h = MaxRowTextLineCount() * vd->LineHeight;
    }
  } catch (...) {
    // The view data outlives this call and the screen DC belongs to the system, so flag and DC are
    // given back before the exception goes on, just as after success.
    vd->CalcHeight = false;
    ReleaseDC(nullptr, dc);
    throw;
  }
  vd->CalcHeight = false;
  ReleaseDC(nullptr, dc);
  return h;
}

// Lays the cell out for the width of a band or of the client area and measures the value in it. A
// complex row takes the tallest of its items. For a plain row a failed measurement or an exception
// falls back to the control's row height.
int TCustomkxInspectorControl::CalcAutoRowHeight(TkxInspectorRow* Row) {
  const int width = InternalOptions().Contains(ioAutoBandCount) ? BandWidth() - 3 : ClientWidth();
  TkxInspectorCellLayout l;
  GetCellLayout(Row->Node(), TRect{0, 0, width, TextHeight()}, l);
  int result = RowHeight();
  // Adds what surrounds the text: with a text of 26, a grid line of 1 and a frame of 2, the row
  // gets 26 + 1 + 3 + 4 = 34. Categories have no frame. The row's own height is the lower limit.
  auto finish = [&](int h) {
    h += GridLineWidth() + 3;
    if (!IsCategory(Row->Node())) h += 2 * RowFrameWidth();
    return std::max(h, Row->RowHeight());
  };
  if (IsComplex(Row->Node())) {
    TkxInspectorComplexRowViewInfo vi(static_cast<TkxInspectorComplexRow*>(Row), ValueSeparatorWidth());
    vi.Calculate(l.ValueRect);
    for (int i = 0; i < vi.Count(); ++i) {
      const auto& e = vi.Items(i);
      if (e.Separator || !e.Row) continue;
      const int h = MeasureRowText(e.Row, e.Rect, e.Row->DisplayText());
      if (h >= 0) result = std::max(result, finish(h));
    }
    return result;
  }
  try {
    const int h = MeasureRowText(Row, l.ValueRect, Row->DisplayText());
    if (h < 0) return RowHeight();
    return finish(h);
  } catch (const Exception&) {
    return RowHeight();
  }
}

// ---------------------------------------------------------------------------
// Complex rows in the row control

bool TCustomkxInspectorControl::IsRowInComplexRow(TkxInspectorRow* Row) const {
  for (TkxInspectorRow* r : FRows)
    if (auto* c = dynamic_cast<TkxInspectorComplexRow*>(r))
      if (c->Items()->IndexOfRow(Row) >= 0) return true;
  return false;
}

void TCustomkxInspectorControl::ReleaseRowFromComplexRows(TkxInspectorRow* Row) {
  for (TkxInspectorRow* r : FRows)
    if (auto* c = dynamic_cast<TkxInspectorComplexRow*>(r)) c->ReleaseRow(Row);
}

// Clamps to the existing items: with two items, -1 becomes 0 and 7 becomes 1; without items the
// index is 0. For a plain row it is left as it is.
void TCustomkxInspectorControl::ValidateFocusedItem(int& Index) {
  if (!IsComplex(FFocusedNode)) return;
  auto* c = static_cast<TkxInspectorComplexRow*>(static_cast<TkxInspectorRowNode*>(FFocusedNode)->Row);
  Index = std::clamp(Index, 0, std::max(c->Items()->Count() - 1, 0));
}

void TCustomkxInspectorControl::UpdateFocusedItem() { SetFocusedItem(FocusedItem()); }

// Tries the step without taking it: the neighbouring index is clamped, and if it comes back
// unchanged the focus is already at that end.
bool TCustomkxInspectorControl::CanTabInsideRow(bool Forward) {
  if (!IsComplex(FFocusedNode)) return false;
  auto* c = static_cast<TkxInspectorComplexRow*>(static_cast<TkxInspectorRowNode*>(FFocusedNode)->Row);
  if (c->Items()->Count() < 2) return false;
  int v = FocusedItem() + (Forward ? 1 : -1);
  ValidateFocusedItem(v);
  return v != FocusedItem();
}

// Moves the focus one item on within a complex row and returns true if it moved. False tells the
// caller that the focus has to leave the row.
bool TCustomkxInspectorControl::TabInsideRow(bool Forward) {
  if (!IsComplex(FFocusedNode)) {
    // Sets the item for the row entered next: its first when going forward, its last when going
    // back. The largest integer stands for the last item, and ValidateFocusedItem cuts it down to
    // the real count.
    FFocusedItem = Forward ? 0 : std::numeric_limits<int>::max();
    return false;
  }
  auto* c = static_cast<TkxInspectorComplexRow*>(static_cast<TkxInspectorRowNode*>(FFocusedNode)->Row);
  const int n = c->Items()->Count();
  if (n < 2) return false;
  const int old = FocusedItem();
  SetFocusedItem(old + (Forward ? 1 : -1));
  // SetFocusedItem keeps the index within the items, so an unchanged index means the end of the
  // row was reached.
  if (FocusedItem() != old) return true;
  if (Forward) {
    if (FFocusedNode != LastNode()) FFocusedItem = 0;
  } else if (FFocusedNode != FirstNode()) {
    FFocusedItem = n - 1;
  }
  return false;
}

// Three outcomes: over an item, its index and rectangle; over a separator, index -1 with the
// rectangle of the item to its left, the one a drag would size; elsewhere, -1 and an empty
// rectangle.
void TCustomkxInspectorControl::GetItemAtPoint(TkxInspectorNode* Node, const TRect& CellRect, TRect& ItemRect,
                                               int& ItemIndex, TPoint P) {
  ItemIndex = -1;
  ItemRect = TRect();
  if (!IsComplex(Node) || !PtInRect(&CellRect, P)) return;
  TkxInspectorComplexRowViewInfo vi(
      static_cast<TkxInspectorComplexRow*>(static_cast<TkxInspectorRowNode*>(Node)->Row), ValueSeparatorWidth());
  vi.Calculate(CellRect);
  for (int i = 0; i < vi.Count(); ++i) {
    const auto& e = vi.Items(i);
    if (!PtInRect(&e.Rect, P)) continue;
    if (e.Separator) {
      ItemRect = vi.Items(i - 1).Rect;
    } else {
      // The separators in between take every second place, so entries 0, 2 and 4 are items 0, 1
      // and 2.
      ItemIndex = i / 2;
      ItemRect = e.Rect;
    }
    return;
  }
}

// Narrows the base's rectangle to the focused item of a complex row. The item is found by its row,
// which is unambiguous because a row sits in one item at a time; if the item has no row, the whole
// cell remains.
void TCustomkxInspectorControl::GetEditorRect(TkxInspectorNode* Node, TRect& Rect) {
  TCustomkxInspector::GetEditorRect(Node, Rect);
  if (!IsComplex(Node)) return;
  TkxInspectorRow* edited = GetEditedRow(Node);
  TkxInspectorComplexRowViewInfo vi(
      static_cast<TkxInspectorComplexRow*>(static_cast<TkxInspectorRowNode*>(Node)->Row), ValueSeparatorWidth());
  vi.Calculate(Rect);
  for (int i = 0; i < vi.Count(); ++i)
    if (!vi.Items(i).Separator && vi.Items(i).Row && vi.Items(i).Row == edited) {
      Rect = vi.Items(i).Rect;
      return;
    }
}

// A complex row without a caption of its own is named by its items: Width and Height give
// "Width-Height" when no separator text is set. Items without a row add neither text nor
// separator.
void TCustomkxInspectorControl::GetDragCaption(TkxInspectorNode* Node, AnsiString& Text) {
  auto* n = dynamic_cast<TkxInspectorRowNode*>(Node);
  if (!n || !n->Row) {
    TCustomkxInspector::GetDragCaption(Node, Text);
    return;
  }
  Text = n->Row->Caption();
  if (!Text.empty() || !dynamic_cast<TkxInspectorComplexRow*>(n->Row)) return;
  auto* c = static_cast<TkxInspectorComplexRow*>(n->Row);
  const AnsiString sep = ComplexRowSeparator().empty() ? AnsiString("-") : ComplexRowSeparator();
  bool first = true;
  for (int i = 0; i < c->Items()->Count(); ++i) {
    TkxInspectorRow* r = c->Items()->Items(i)->Row();
    if (!r) continue;
    if (!first) Text += sep;
    Text += r->Caption();
    first = false;
  }
}

// Decides whether a cell shows a hint. A caption with its own hint text shows that after a delay;
// otherwise the cell's text appears at once if it does not fit. For a complex row the item under
// the pointer counts, so an index of -1 gives no hint.
bool TCustomkxInspectorControl::GetHintInfo(TkxInspectorNode* Node, int ItemIndex, bool& Delay, TPoint& P,
                                            AnsiString& Text, TRect CellRect, bool IsValue, TRect ItemRect) {
  Delay = false;
  auto* n = dynamic_cast<TkxInspectorRowNode*>(Node);
  if (!n) return false;
  TkxInspectorRow* row = n->Row;
  TRect r = CellRect;
  if (IsComplex(Node)) {
    auto* c = static_cast<TkxInspectorComplexRow*>(n->Row);
    row = ItemIndex >= 0 && ItemIndex < c->Items()->Count() ? c->Items()->Items(ItemIndex)->Row() : nullptr;
    r = ItemRect;
  }
  if (!row || IsRectEmpty(&r)) return false;
  P.x = r.left - (IsValue ? 1 : 2);
  r.left += 2;
  if (IsValue) r.right -= 1;
  if (!IsValue && row->ShowHint && !row->Hint.empty()) {
    Text = row->Hint;
    Delay = true;
    return true;
  }
  return row->IsTextClipped(IsValue, r, Text);
}

// ---------------------------------------------------------------------------
// Stored row layout

void TCustomkxInspectorControl::DefineProperties(TFiler* Filer) {
  TCustomkxInspector::DefineProperties(Filer);
  // Reading only stores the bytes, because the rows named in them may not exist yet; Loaded
  // applies them. An empty tree writes nothing.
  Filer->DefineBinaryProperty(
      "Data", [this](TStream* S) { ReadLayoutData(S); }, [this](TStream* S) { WriteLayoutData(S); },
      Count() > 0 && HasLayoutData());
}

// Writes the node and then its subtree, so the child count in the record is all a reader needs to
// rebuild the nesting. A node without a row gets an empty name.
void TCustomkxInspectorControl::WriteNodeRecord(TStream* Stream, TkxInspectorNode* Node) {
  auto* n = static_cast<TkxInspectorRowNode*>(Node);
  WriteInt(Stream, cRecordHeaderSize);
  WriteInt(Stream, Node->Count());
  WriteName(Stream, n->Row ? n->Row->Name() : AnsiString());
  for (int i = 0; i < Node->Count(); ++i) WriteNodeRecord(Stream, Node->Items(i));
}

// Writes the length, the nodes as nested records and then the expanded nodes as a flat list.
// Length and expanded count are not known at first, so zeros hold their places and are
// overwritten. One collapsed node named A takes 4 bytes of count, 13 of record and 4 of expanded
// count, so the length field says 21 and 25 bytes are written.
void TCustomkxInspectorControl::WriteLayoutData(TStream* Stream) {
  const Int64 p0 = Stream->Position();
  WriteInt(Stream, 0);
  WriteInt(Stream, Count());
  for (int i = 0; i < Count(); ++i) WriteNodeRecord(Stream, Items(i));
  const Int64 p1 = Stream->Position();
  WriteInt(Stream, 0);
  Integer e = 0;
  std::function<void(TkxInspectorNode*)> walk = [&](TkxInspectorNode* N) {
    if (N->Expanded()) {
      auto* rn = static_cast<TkxInspectorRowNode*>(N);
      WriteInt(Stream, cRecordHeaderSize);
      WriteInt(Stream, 0);
      WriteName(Stream, rn->Row ? rn->Row->Name() : AnsiString());
      ++e;
    }
    for (int i = 0; i < N->Count(); ++i) walk(N->Items(i));
  };
  for (int i = 0; i < Count(); ++i) walk(Items(i));
  const Int64 end = Stream->Position();
  if (e > 0) {
    Stream->SetPosition(p1);
    WriteInt(Stream, e);
  }
  Stream->SetPosition(p0);
  WriteInt(Stream, Integer(end - p0 - 4));
  // The stream must stand behind the layout again, or what the caller writes next would land on
  // top of it.
  Stream->SetPosition(end);
}

// Takes exactly the stated number of bytes into FLayoutStream, so the source stands behind the
// layout whatever the content is. The previous copy is replaced only once the new one is complete.
void TCustomkxInspectorControl::ReadLayoutData(TStream* Stream) {
  const Integer l = ReadInt(Stream);
  if (l < 0 || Int64(l) > Stream->Size() - Stream->Position()) BadLayout("length beyond the data");
  std::unique_ptr<TMemoryStream> m(new TMemoryStream());
  if (l > 0) m->CopyFrom(Stream, l);
  FLayoutStream = std::move(m);
}

// Hangs each named row under Parent, in stored order, and goes on with its own children. A row
// without a node cannot be moved; its null node is then passed down, so its direct children keep
// their places while their records are still read.
void TCustomkxInspectorControl::ApplyChildRecords(TStream* S, TkxInspectorNode* Parent, int Count) {
  for (int i = 0; i < Count; ++i) {
    LayoutRecord r = ReadRecord(S);
    TkxInspectorRow* row = FindRowByName(r.Name);
    if (!row) throw EFailureLoadOrderRows("Row \"" + r.Name + "\" not found");
    if (row->Node() && Parent) row->Node()->MoveTo(Parent, iamAddChild);
    ApplyChildRecords(S, row->Node(), r.Second);
  }
}

void TCustomkxInspectorControl::ApplyLayoutData() {
  if (!FLayoutStream || FLayoutStream->Size() == 0) return;
  TStream* s = FLayoutStream.get();
  // Stands outside the try block, so malformed data raises to the caller before anything is moved.
  CheckLayoutStream(s);
  try {
    const Integer n = ReadInt(s);
    for (Integer i = 0; i < n; ++i) {
      LayoutRecord r = ReadRecord(s);
      TkxInspectorRow* row = FindRowByName(r.Name);
      if (!row) throw EFailureLoadOrderRows("Row \"" + r.Name + "\" not found");
      // Each root goes to the end of the top level in turn, which leaves the roots in stored
      // order, with roots the layout does not name in front of them.
      if (row->Node()) row->Node()->MoveTo(FirstNode(), iamAdd);
      ApplyChildRecords(s, row->Node(), r.Second);
    }
    if (s->Position() < s->Size()) {
      // The list names expanded nodes only, so the others must be closed first. It is read after
      // the moves, when the nodes have their children.
      FullCollapse();
      const Integer e = ReadInt(s);
      for (Integer i = 0; i < e; ++i) {
        LayoutRecord r = ReadRecord(s);
        TkxInspectorRow* row = FindRowByName(r.Name);
        if (!row) throw EFailureLoadOrderRows("Row \"" + r.Name + "\" not found");
        if (row->Node()) row->Node()->SetExpanded(true);
      }
    }
  } catch (const EFailureLoadOrderRows&) {
  }
}

// Applies a layout at run time. First the rows outside complex rows are shown and given nodes,
// because a row without a node cannot be placed. Visibility is therefore lost here, and
// LoadFromRegIni sets it again afterwards. The bytes are dropped on both ways out.
void TCustomkxInspectorControl::LoadLayoutFromStream(TStream* Stream) {
  for (TkxInspectorRow* r : std::vector<TkxInspectorRow*>(FRows))
    if (!IsRowInComplexRow(r)) {
      if (!r->Visible())
        r->SetVisible(true);
      else if (!r->Node())
        GiveRowNode(r);
    }
  ReadLayoutData(Stream);
  ++FLoadingLayout;
  try {
    ApplyLayoutData();
  } catch (...) {
    --FLoadingLayout;
    FLayoutStream.reset();
    throw;
  }
  --FLoadingLayout;
  FLayoutStream.reset();
}

// Takes the nodes from hidden rows, which get one on joining the inspector since SetInspector does
// not look at Visible. The link is cut first, so the row survives its node.
void TCustomkxInspectorControl::HideInvisibleRows() {
  for (TkxInspectorRow* r : std::vector<TkxInspectorRow*>(FRows))
    if (!r->Visible() && r->Node()) {
      TkxInspectorRowNode* n = r->FNode;
      n->Row = nullptr;
      r->FNode = nullptr;
      delete n;
    }
}

// Finishes loading in a fixed order: base, hidden rows, the layout from the description, the one
// from the registry, then focus on the first node. The update bracket hides the steps between, and
// done closes it on success and on an exception alike.
void TCustomkxInspectorControl::Loaded() {
  BeginUpdate();
  FInLoaded = true;
  auto done = [&] {
    FLayoutStream.reset();
    FInLoaded = false;
    EndUpdate();
  };
  try {
    TCustomkxInspector::Loaded();
    // Rows the description hides lose their nodes first: a stored layout
    // that names a shown row as a hidden row's child leaves it where it is
    // instead of freeing it with the hidden row's node.
    HideInvisibleRows();
    ++FLoadingLayout;
    try {
      ApplyLayoutData();
    } catch (...) {
      --FLoadingLayout;
      throw;
    }
    --FLoadingLayout;
    // Comes after the description's layout, so what was saved at run time wins over it.
    RestoreFromRegistry();
    FLayoutStream.reset();
    HideInvisibleRows();
    if (FirstNode()) {
      FFocusedNode = FirstNode();
      MakeNodeVisible(FFocusedNode);
    }
  } catch (...) {
    done();
    throw;
  }
  done();
}

void TCustomkxInspectorControl::RestoreFromRegistry() {
  if (InternalOptions().Contains(ioStoreToRegistry) && !ComponentState().Contains(csDesigning) &&
      !RegistryPath().empty())
    LoadFromRegistry(RegistryPath());
}

void TCustomkxInspectorControl::StoreToRegistry() {
  if (InternalOptions().Contains(ioStoreToRegistry) && !ComponentState().Contains(csDesigning) &&
      !RegistryPath().empty())
    SaveToRegistry(RegistryPath());
}

// Restores a saved state in steps that build on each other: categories first, because the node
// layout names them; then the nodes; then height and visibility of the rows, as applying the
// layout shows rows; the base's own values last.
void TCustomkxInspectorControl::LoadFromRegIni(TkxRegIniWrapper* W, const AnsiString& P) {
  std::unique_ptr<TStringList> names(new TStringList());
  W->ReadSection(P + "\\Categories", names.get());
  for (int i = RowCount() - 1; i >= 0; --i) {
    if (i >= RowCount()) continue;
    TkxInspectorRow* r = FRows[std::size_t(i)];
    if (r->IsCategory() && names->IndexOf(r->Name()) < 0) {
      // Hiding detaches the child rows from the category's node, so they stay in the control when
      // the category is freed. The loop runs backwards because Free takes the row off FRows.
      r->SetVisible(false);
      r->Free();
    }
  }
  for (int i = 0; i < names->Count(); ++i) {
    const AnsiString name = names->Strings(i);
    if (FindRowByName(name)) continue;
    TkxInspectorRow* r = AddRow(GetDefaultRowClass());
    try {
      r->SetIsCategory(true);
      // The new category gives its node up again; LoadLayoutFromStream shows it and makes a node
      // when the layout is applied.
      r->SetVisible(false);
      r->SetName(name);
    } catch (...) {
      // A name that cannot be a component name: the new row goes again.
      r->Free();
      throw;
    }
    r->SetCaption(W->ReadString(P + "\\Categories", name, name));
  }
  // The first call, without a buffer, asks for the size and the second fetches the bytes. If
  // nothing is stored, the tree stays as it is.
  const int size = W->ReadBinaryData(P, "Nodes", nullptr, 0);
  if (size > 0) {
    std::vector<char> buf(static_cast<std::size_t>(size));
    W->ReadBinaryData(P, "Nodes", buf.data(), size);
    TMemoryStream m;
    m.WriteBuffer(buf.data(), size);
    m.SetPosition(0);
    LoadLayoutFromStream(&m);
  }
  for (TkxInspectorRow* r : std::vector<TkxInspectorRow*>(FRows)) {
    const AnsiString k = P + "\\Rows\\" + r->Name();
    // A missing entry reads as -1, the value SaveToRegIni writes for a height not assigned, and
    // SetRowHeight then returns to the default. A missing Visible entry keeps the present state.
    r->SetRowHeight(W->ReadInteger(k, "RowHeight", -1));
    r->SetVisible(W->ReadBool(k, "Visible", r->Visible()));
  }
  TCustomkxInspector::LoadFromRegIni(W, P);
}

void TCustomkxInspectorControl::SaveToRegIni(TkxRegIniWrapper* W, const AnsiString& P) {
  TCustomkxInspector::SaveToRegIni(W, P);
  // Cleared before writing, or categories deleted since the last save would be created again by
  // the next load.
  W->EraseSection(P + "\\Categories");
  for (TkxInspectorRow* r : FRows)
    if (r->IsCategory()) W->WriteString(P + "\\Categories", r->Name(), r->Caption());
  TMemoryStream m;
  SaveLayoutToStream(&m);
  W->WriteBinaryData(P, "Nodes", m.Memory(), LongInt(m.Size()));
  for (TkxInspectorRow* r : FRows) {
    const AnsiString k = P + "\\Rows\\" + r->Name();
    W->WriteInteger(k, "RowHeight", r->IsRowHeightAssigned() ? r->RowHeight() : -1);
    W->WriteBool(k, "Visible", r->Visible());
  }
}
