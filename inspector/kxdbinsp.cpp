// The data-aware inspector, its data link, the plain data-aware row and the
// field-type row registry.
#include "inspector/kxdbinsp.h"

#include <algorithm>

#include "platform/controls/forms.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/strings.h"
#include "platform/win/winuser.h"

namespace kxdbinsp_cpp {
// Upper limit of the data link's field list; AddField raises EListError once it is reached.
constexpr std::size_t cMaxFieldListEntries = 0xFFFFFFF;

// Row class and priority for each field type, indexed by the TFieldType ordinal. Lookup fields
// have a single entry of their own below, whatever their data type.
TkxFieldRowClassEntry gFieldRowClasses[kxFieldRowTypeCount];
TkxFieldRowClassEntry gLookupRowClass;

// Published bit -> internal option, -1 for the options the inspector keeps itself.
constexpr int cOptionMap[] = {ioAutoBandCount, ioAutoWidth,     ioBandSizing,     -1,
                              ioColumnSizing,  ioDrawEndEllipsis, ioDynamicColumnSizing, ioEditing,
                              ioEnterThrough,  -1,              ioRowAutoHeight,  ioRowSizing,
                              ioStoreToRegistry, ioTabs,        ioTabThrough};
}  // namespace kxdbinsp_cpp
using namespace kxdbinsp_cpp;

// Translates by ordinal, so cOptionMap must keep the order of the published enumeration up to
// dioTabThrough. Options mapped to -1 are dropped from the result and have to be read from
// FOptions instead, as KeyDown and CMExit do.
TkxInspectorOptions kxDBInspectorInternalOptions(TkxDBInspectorOptions Value) {
  TkxInspectorOptions r;
  for (int i = 0; i <= int(dioTabThrough); ++i)
    if (Value.Contains(TkxDBInspectorOption(i)) && cOptionMap[i] >= 0) r << TkxInspectorOption(cOptionMap[i]);
  return r;
}

// ---------------------------------------------------------------------------
// Field-type row registry

void ResetFieldRowClasses() {
  // Type 0 has no class of its own and relies on the fallback in GetFieldRowClass. The other types
  // start with the plain row at priority 0, so a proposal needs at least 1 to replace it.
  gFieldRowClasses[0] = {nullptr, 0};
  for (int i = 1; i < kxFieldRowTypeCount; ++i) gFieldRowClasses[i] = {TkxInspectorDBRow::StaticClass(), 0};
  gLookupRowClass = {nullptr, 0};
}

// Offers each field type to the proposer, which edits a copy of the current entry. The copy is
// kept only when its priority is strictly higher: after an entry of priority 1, another proposal
// of 1 is ignored and one of 2 wins, so among equals the first registered stays.
void RegisterFieldRowClasses(TkxFieldRowProposer Proposer) {
  for (int i = 0; i < kxFieldRowTypeCount; ++i) {
    TkxFieldRowClassEntry e = gFieldRowClasses[i];
    Proposer(TFieldType(i), fkData, e);
    if (e.Priority > gFieldRowClasses[i].Priority) gFieldRowClasses[i] = e;
  }
  TkxFieldRowClassEntry e = gLookupRowClass;
  Proposer(ftUnknown, fkLookup, e);
  if (e.Priority > gLookupRowClass.Priority) gLookupRowClass = e;
}

// The result is never null: a field that is neither data nor lookup, a type beyond the table and
// an entry without a class all get the plain data-aware row.
TClass GetFieldRowClass(TField* Field) {
  TClass c = nullptr;
  if (Field->FieldKind() == fkData && int(Field->DataType()) < kxFieldRowTypeCount)
    c = gFieldRowClasses[int(Field->DataType())].RowClass;
  else if (Field->FieldKind() == fkLookup)
    c = gLookupRowClass.RowClass;
  return c ? c : TkxInspectorDBRow::StaticClass();
}

// ---------------------------------------------------------------------------
// Field binding

TkxDBInspector* TkxFieldBinding::DBInspector(TkxInspectorRow* Row) {
  // Null when the row has no inspector or sits in one that is not data-aware; callers must test
  // for it.
  return dynamic_cast<TkxDBInspector*>(Row->Inspector());
}

// The condition for touching field values: the row's inspector has a data link and that link is
// active. A bound Field alone is not enough, since it can stay bound while the table is closed.
bool TkxFieldBinding::Live(TkxInspectorRow* Row) {
  TkxDBInspector* i = DBInspector(Row);
  return i && i->DataLink() && i->DataLink()->Active();
}

void TkxFieldBinding::SetFieldName(TkxInspectorRow* Row, const AnsiString& Value) {
  // The old binding goes first, so a name that cannot be resolved now leaves the row unbound
  // instead of on its former field. The name is stored in any case, and RowsChanged passes it in
  // again to retry the lookup.
  Field = nullptr;
  TkxDBInspector* i = DBInspector(Row);
  if (i && i->DataLink() && i->DataLink()->DataSet() && !i->IsLoading() && !Value.empty())
    Field = i->DataLink()->DataSet()->FindField(Value);
  // A field freed later, with the table open or closed, unbinds the row first.
  if (Field) Field->FreeNotification(i);
  FieldName = Value;
  Row->Changed();
}

AnsiString TkxFieldBinding::DisplayText(TkxInspectorRow* Row) const {
  return Field && Live(Row) ? Field->DisplayText() : AnsiString();
}

AnsiString TkxFieldBinding::EditText(TkxInspectorRow* Row) const {
  if (!Field || !Live(Row)) return AnsiString();
  // Time rows show only the time of day, so a value with a date part and 08:05 gives "08:05:00". A
  // field that cannot be read as a date and time gives empty text instead of an error.
  if (TimeText) {
    try {
      return Field->IsNull() ? AnsiString() : FormatDateTime("hh:nn:ss", Field->AsDateTime());
    } catch (const Exception&) {
      return AnsiString();
    }
  }
  return AsStringText ? Field->AsString() : Field->EditText();
}

void TkxFieldBinding::SetEditText(TkxInspectorRow* Row, const AnsiString& Text) const {
  if (Field && Live(Row)) Field->SetEditText(Text);
}

// Only the two string types limit the typed length by the field's size; 0 is returned for other
// types and for an unbound row.
int TkxFieldBinding::DataMaxLength() const {
  return Field && (Field->DataType() == ftString || Field->DataType() == ftWideString) ? Field->Size() : 0;
}

AnsiString TkxFieldBinding::DataEditMask(TkxInspectorRow* Row) const {
  return Field && Live(Row) ? Field->EditMask() : AnsiString();
}

// An unbound row is still labelled, with the field name it was given.
AnsiString TkxFieldBinding::DefaultCaption() const { return Field ? Field->DisplayName() : FieldName; }

bool TkxFieldBinding::DefaultReadOnly() const { return Field && Field->ReadOnly(); }

// A lookup field is edited through its key fields, so it can be modified only if it has a lookup
// dataset and each named key exists and can itself be modified. Other fields answer for
// themselves.
bool TkxFieldBinding::CanModify(TkxInspectorRow* Row, bool BlobAllowed) const {
  if (!Live(Row) || !Field) return false;
  bool can;
  if (Field->Lookup()) {
    TDataSet* ds = Field->DataSet();
    can = Field->LookupDataSet() != nullptr && ds;
    if (can) {
      AnsiString keys = Field->KeyFields;
      std::size_t pos = 0;
      // Splits the names at semicolons. For "A; B" the first pass takes "A" and moves pos to 2,
      // the second takes " B", trimmed to "B", and moves pos to 5, past the size of 4, which ends
      // the loop. Empty names are skipped, so an empty list refuses nothing.
      while (can && pos <= keys.size()) {
        std::size_t semi = keys.find(';', pos);
        if (semi == AnsiString::npos) semi = keys.size();
        const AnsiString name = Trim(keys.substr(pos, semi - pos));
        if (!name.empty()) {
          TField* k = ds->FindField(name);
          can = k && k->CanModify();
        }
        pos = semi + 1;
      }
    }
  } else {
    can = Field->CanModify();
  }
  if (!can) return false;
  // Unless the caller allows blobs, a blob field accepts text only when it has an OnSetText
  // handler to take it.
  if (!BlobAllowed && dynamic_cast<TBlobField*>(Field) && !Field->OnSetText) return false;
  return true;
}

bool TkxFieldBinding::IsValidChar(TkxInspectorRow* Row, char Key) const {
  // Accepted before the field is consulted, and so even without a live field.
  if (ThousandSeparatorValid && Key == FormatSettings().ThousandSeparator) return true;
  return Live(Row) && Field && Field->IsValidChar(Key);
}

// Copies the field name, not the field pointer, so the row binds to the dataset of its own
// inspector. The update bracket is closed on the error path too; otherwise the inspector would
// stay locked in an update.
void TkxInspectorDBRow::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TkxInspectorDBRow*>(Source);
  if (!src) {
    TkxInspectorRow::Assign(Source);
    return;
  }
  if (Inspector()) Inspector()->BeginUpdate();
  try {
    TkxInspectorRow::Assign(Source);
    SetFieldName(src->Binding.FieldName);
  } catch (...) {
    if (Inspector()) Inspector()->EndUpdate();
    throw;
  }
  if (Inspector()) Inspector()->EndUpdate();
}

// ---------------------------------------------------------------------------
// TkxInspectorDataLink

TkxInspectorDataLink::TkxInspectorDataLink(TkxDBInspector* AInspector) : FInspector(AInspector) {
  SetVisualControl(true);
}

void TkxInspectorDataLink::AddField(const AnsiString& FieldName) {
  if (FFields.size() >= cMaxFieldListEntries) throw EListError("Field list is full");
  TField* f = DataSet() ? DataSet()->FindField(FieldName) : nullptr;
  // The field's position is stored instead of a pointer, and -1 holds the place of a name that was
  // not found. Entry i therefore still belongs to row i when the list is built from the rows.
  FFields.push_back(f ? Integer(f->Index()) : -1);
  if (f) f->FreeNotification(FInspector);
}

TField* TkxInspectorDataLink::Fields(int Index) const {
  // Gives null for an index out of range, a -1 placeholder or a missing dataset. The stored
  // position is checked against the dataset again below, because the dataset may have fewer fields
  // than when the entry was added.
  if (Index < 0 || Index >= FieldCount() || FFields[std::size_t(Index)] < 0 || !DataSet()) return nullptr;
  const Integer i = FFields[std::size_t(Index)];
  return i < DataSet()->FieldCount() ? DataSet()->Fields()->Fields(i) : nullptr;
}

void TkxInspectorDataLink::ActiveChanged() { FInspector->DataActiveChanged(Active()); }

void TkxInspectorDataLink::DataSetChanged() {
  // Tells RecordChanged that the whole dataset changed. It is cleared on the error path as well,
  // or later changes of single fields would be taken for dataset-wide ones.
  FDataSetChanged = true;
  try {
    RecordChanged(nullptr);
  } catch (...) {
    FDataSetChanged = false;
    throw;
  }
  FDataSetChanged = false;
}

// Which field changed is not looked at; the inspector decides from the focused row and its start
// value.
void TkxInspectorDataLink::RecordChanged(TField* Field) {
  // The live editor's change stays pending, to be posted when the edit ends,
  // unless the record change reloaded the editor: a value it writes itself,
  // or another field of the record changed by the program while the user
  // types, leaves the typing in place.
  if (!FInspector->DataRecordChanged(FDataSetChanged)) Modified = false;
}

void TkxInspectorDataLink::LayoutChanged() {
  FInspector->LayoutChanged();
  TDataLink::LayoutChanged();
}

void TkxInspectorDataLink::UpdateData() {
  // If posting raises, the next line is not reached and Modified stays set, so the edit is still
  // pending.
  if (Modified) PostEditedValue();
  Modified = false;
}

void TkxInspectorDataLink::PostEditedValue() {
  TkxInplaceEdit* e = FInspector->CurrentEditor();
  if (e && e->IsShown() && FInspector->EditedNode()) {
    // Validation comes before the end of the edit, so that a correction made by the editor is part
    // of the value that is posted.
    e->ValidateEdit();
    FInspector->EndEdit(false);
  }
}

// Works in two stages. With a pending change only that change is given up and the dataset stays in
// its state; a further call, with Modified now false, cancels the dataset's record.
void TkxInspectorDataLink::Reset() {
  if (Modified) {
    RecordChanged(nullptr);
    Modified = false;
  } else if (DataSet())
    DataSet()->Cancel();
}

// Clears the caller's pointer only when the row of that field is focused and the inspector could
// take the focus, which marks the request as handled. Otherwise the pointer is left as it was.
void TkxInspectorDataLink::FocusControl(TField** Field) {
  if (!Field || !*Field) return;
  FInspector->FocusRowOfField(*Field);
  if (FInspector->FocusedField() == *Field && FInspector->AcquireFocus()) {
    *Field = nullptr;
    FInspector->ShowEditorIfEditing();
    if (FInspector->EditedNode()) {
      FInspector->MakeNodeVisible(FInspector->EditedNode());
      FInspector->Update();
    }
  }
}

// ---------------------------------------------------------------------------
// TkxDBInspector

TkxDBInspector::TkxDBInspector(TComponent* AOwner) : TCustomkxInspectorControl(AOwner) {
  FDataLink = std::make_unique<TkxInspectorDataLink>(this);
  // These options must equal the default published for Options in kxInitDBInspector, since a value
  // equal to the default is not written to a description. FOptions is set directly, so the
  // internal set is derived on the next line.
  FOptions = TkxDBInspectorOptions{dioAutoWidth,           dioBandSizing, dioCancelOnExit, dioColumnSizing,
                                   dioDynamicColumnSizing, dioEditing};
  SetInternalOptions(kxDBInspectorInternalOptions(FOptions));
}

TkxDBInspector::~TkxDBInspector() {
  if (FDataLink) FDataLink->SetDataSource(nullptr);
  FDataLink.reset();
}

void TkxDBInspector::SetOptions(TkxDBInspectorOptions Value) {
  if (Value == FOptions) return;
  BeginUpdate();
  try {
    SetInternalOptions(kxDBInspectorInternalOptions(Value));
    FOptions = Value;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TkxDBInspector::SetDataSource(TDataSource* Value) {
  if (Value == DataSource()) return;
  // The notification is moved from the old source to the new one, so that Notification can detach
  // a source that is freed first.
  if (DataSource()) DataSource()->RemoveFreeNotification(this);
  FDataLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
  // Called whatever the link reported, so the layout is also refreshed when one active source
  // replaces another.
  DataActiveChanged(FDataLink->Active());
}

void TkxDBInspector::SetDefaultFields(bool Value) {
  if (Value == FDefaultFields) return;
  FDefaultFields = Value;
  BeginUpdate();
  try {
    // The rows are dropped in both directions: rows made from the fields do not become the
    // program's own, nor the reverse.
    FreeAllRows();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TkxDBInspector::ClearRows() {
  BeginUpdate();
  try {
    // Must be off before the rows go; otherwise RowsChanged would create a row for each visible
    // field again.
    FDefaultFields = false;
    FreeAllRows();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TkxDBInspector::DataActiveChanged(bool Active) {
  // The editor is hidden before the layout, since without an active link there is no value for it
  // to edit.
  if (!Active) HideEditor();
  LayoutChanged();
}

// With default fields the list names the dataset's visible fields and the rows follow it;
// otherwise the rows lead, with one entry each in row order.
void TkxDBInspector::BuildFieldList() {
  TDataSet* ds = FDataLink->DataSet();
  if (!ds) return;
  if (FDefaultFields) {
    for (int i = 0; i < ds->FieldCount(); ++i)
      if (ds->Fields()->Fields(i)->Visible()) FDataLink->AddField(ds->Fields()->Fields(i)->FieldName());
  } else {
    for (int i = 0; i < RowCount(); ++i) FDataLink->AddField(Rows(i)->FieldName());
  }
}

// Rebuilds the field list, then matches the rows to it. With default fields, rows whose field is
// no longer listed are freed and missing ones are created and put in order, while a row that still
// fits is kept with its settings. Without them, the rows stay and are only bound anew.
void TkxDBInspector::RowsChanged() {
  FDataLink->ClearFields();
  if (FDataLink->Active()) BuildFieldList();
  if (FDefaultFields) {
    if (FDataLink->Active()) {
      // Runs backwards because freeing a row shortens the list; the check below covers the case
      // where more than one row went at once.
      for (int i = RowCount() - 1; i >= 0; --i) {
        if (i >= RowCount()) continue;
        TkxInspectorRow* r = Rows(i);
        TField* f = r->GetField();
        bool keep = false;
        for (int k = 0; f && k < FDataLink->FieldCount(); ++k)
          if (FDataLink->Fields(k) == f) keep = true;
        if (!keep) {
          r->SetInspector(nullptr);
          r->Free();
        }
      }
    } else {
      FreeAllRows();
    }
    for (int i = 0; i < FDataLink->FieldCount(); ++i) {
      TField* f = FDataLink->Fields(i);
      TkxInspectorRow* row = nullptr;
      if (f) {
        // Positions before i are already settled, so the search starts at i. With fields A, B, C
        // and rows C, A: A is found at 1 and inserted before C, B gets a new row that is put at 1,
        // and C is then found at 2.
        for (int k = i; k < Count() && !row; ++k) {
          auto* n = static_cast<TkxInspectorRowNode*>(Items(k));
          if (n->Row && n->Row->GetField() == f) row = n->Row;
        }
        if (!row) {
          row = CreateRow(GetFieldRowClass(f));
          row->SetField(f);
        }
      } else {
        row = CreateRow(GetDefaultRowClass());
      }
      if (i < Count() && row->Node() && Items(i) != row->Node()) row->Node()->MoveTo(Items(i), iamInsert);
    }
  } else {
    // Setting the unchanged name looks the field up again, in the dataset the link has now.
    for (int i = 0; i < RowCount(); ++i) Rows(i)->SetFieldName(Rows(i)->FieldName());
  }
  // The inspector shows one record at a time, so a single record buffer is enough.
  if (FDataLink->Active()) FDataLink->SetBufferCount(1);
  TCustomkxInspectorControl::RowsChanged();
}

TkxInspectorNode* TkxDBInspector::CreateNode() {
  // With default fields the rows mirror the dataset, so nodes can be made only while FCreating is
  // set.
  if (FDefaultFields && !FCreating) throw Exception("DefaultFields property should be set to False");
  return TCustomkxInspectorControl::CreateNode();
}

TClass TkxDBInspector::GetDefaultRowClass() { return TkxInspectorDBRow::StaticClass(); }

// Asked before the editor changes its text. It puts the dataset into edit state if the row allows
// it, and marks the link modified only once that has succeeded, so a refused edit leaves nothing
// to post.
bool TkxDBInspector::CanEditModify() {
  if (!FDataLink->Active() || FDataLink->ReadOnly() || !FFocusedNode) return false;
  TkxInspectorRow* row = GetEditedRow(FFocusedNode);
  if (!row || row->ReadOnly() || !row->CanModify()) return false;
  // Edit can send record notices before it returns; the flag lets DataRecordChanged keep the live
  // editor if the row's value has not moved.
  FInEdit = true;
  try {
    FDataLink->Edit();
  } catch (...) {
    FInEdit = false;
    throw;
  }
  FInEdit = false;
  if (FDataLink->Editing()) FDataLink->Modified = true;
  return FDataLink->Editing();
}

bool TkxDBInspector::CanEditAcceptKey(char Key) {
  TkxInspectorRow* row = GetEditedRow(FFocusedNode);
  return row && row->IsValidChar(Key);
}

bool TkxDBInspector::AcquireFocus() {
  // An inspector that cannot take the focus, or is being designed, counts as success, so only a
  // refused attempt gives false. Focus held by the live editor counts as the inspector's own.
  if (!CanFocus() || ComponentState().Contains(csDesigning)) return true;
  SetFocus();
  return HasFocus() || (CurrentEditor() && CurrentEditor()->IsFocused());
}

bool TkxDBInspector::CanShowEditor() {
  return TCustomkxInspectorControl::CanShowEditor() && FFocusedNode && FDataLink->Active();
}

void TkxDBInspector::PostEditorValue(TkxInspectorNode* Node, TkxInplaceEdit* Editor, Variant& Value) {
  TkxInspectorRow* row = GetEditedRow(FFocusedNode);
  TDataSet* ds = FDataLink->DataSet();
  // A value is dropped without an error unless the user changed something, the row has a field and
  // the dataset is in one of the three editing states tested below.
  if (!FDataLink->Modified || !row || !row->GetField() || !ds) return;
  const TDataSetState st = ds->State();
  if (st != dsEdit && st != dsInsert && st != dsSetKey) return;
  TCustomkxInspectorControl::PostEditorValue(Node, Editor, Value);
}

bool TkxDBInspector::CompareRowValue(const Variant& Value, TkxInspectorRow* Row) {
  TField* f = Row->GetField();
  if (!f) return TCustomkxInspectorControl::CompareRowValue(Value, Row);
  if (Value.IsEmpty()) return false;
  // Text is compared with the field's edit text. Other values must match in type as well as
  // content, so a Double 2 and a Currency 2 count as different, and an empty variant equals
  // nothing.
  if (Value.Type() == varString) return Variant(f->EditText()) == Value;
  Variant v = f->AsVariant();
  if (v.Type() != Value.Type()) return false;
  return v == Value;
}

bool TkxDBInspector::EditorChangingItsValue() const {
  const TkxInplaceEdit* e = CurrentEditor();
  return e && (e->InternalChanging || e->DisableRefresh);
}

// Returns true when the live editor was kept, which leaves the link's Modified flag as it is;
// false lets RecordChanged clear it. Without a handle, a focused node or a row there is no editing
// to protect, so the answer is false.
bool TkxDBInspector::DataRecordChanged(bool DataSetWide) {
  if (!HandleAllocated()) return false;
  Invalidate();
  if (!FFocusedNode) return false;
  TkxInspectorRow* row = GetEditedRow(FFocusedNode);
  if (!row) return false;
  if (!DataSetWide) {
    // Not reloaded by a change it makes itself: the reload would end what
    // the editor is doing.
    if (!CurrentEditor()) return false;
    if (EditorChangingItsValue() || row->IsEditValueCurrent(StartValue())) return true;
  }
  // A dataset-wide notice caused by our own Edit call does not end the edit as long as the field
  // still holds the value the editor started from.
  if (FInEdit && row->IsEditValueCurrent(StartValue())) return CurrentEditor() != nullptr;
  CancelEditor();
  if (CurrentEditor()) CurrentEditor()->MoveCaretToEnd();
  return false;
}

void TkxDBInspector::FocusRowOfField(TField* Field) {
  TkxInspectorRow* edited = GetEditedRow(FFocusedNode);
  // Already on this field, so a focused item inside a complex row is not moved.
  if (edited && edited->GetField() == Field) return;
  // Every match is focused in turn: the last one in row-list order stays.
  for (int i = 0; i < RowCount(); ++i) {
    TkxInspectorRow* r = Rows(i);
    if (!r->Visible()) continue;
    if (auto* c = dynamic_cast<TkxInspectorComplexRow*>(r)) {
      for (int k = 0; k < c->Items()->Count(); ++k) {
        TkxInspectorRow* ir = c->Items()->Items(k)->Row();
        if (ir && ir->GetField() == Field && c->Node()) {
          // The node is focused before the item, because k counts within the complex row that has
          // to be the focused one.
          SetFocusedNode(c->Node());
          SetFocusedItem(k);
        }
      }
    } else if (r->GetField() == Field && r->Node()) {
      SetFocusedNode(r->Node());
    }
  }
}

TField* TkxDBInspector::FocusedField() {
  if (!FFocusedNode) return nullptr;
  TkxInspectorRow* r = GetEditedRow(FFocusedNode);
  return r ? r->GetField() : nullptr;
}

void TkxDBInspector::KeyDown(Word& Key, TShiftState Shift) {
  TKeyEvent handler = OnKeyDown;
  if (handler) handler(this, Key, Shift);
  // The handler has already run, so it is taken off while the base class handles the key, which
  // would otherwise call it a second time. It is put back on both the normal and the error path.
  OnKeyDown = nullptr;
  try {
    // Key is passed by reference, so a handler that sets it to 0 suppresses this. With
    // dioNoCancel, Escape still gives up a pending change but does not cancel the record.
    if (FDataLink->Active() && Key == VK_ESCAPE && (!FOptions.Contains(dioNoCancel) || FDataLink->Modified))
      FDataLink->Reset();
    TCustomkxInspectorControl::KeyDown(Key, Shift);
  } catch (...) {
    OnKeyDown = handler;
    throw;
  }
  OnKeyDown = handler;
}

void TkxDBInspector::CMExit(TMessage& Message) {
  if (FDataLink->Active()) {
    try {
      TDataSet* ds = FDataLink->DataSet();
      // A new record that nobody touched is thrown away on leaving; in other cases a pending edit
      // is posted.
      if (FOptions.Contains(dioCancelOnExit) && ds && ds->State() == dsInsert && !ds->Modified() &&
          !FDataLink->Modified)
        ds->Cancel();
      else
        FDataLink->CallUpdateData();
    } catch (...) {
      // Back to the inspector with the error; a disabled or hidden one
      // cannot take the focus, and the error is shown as it is.
      if (CanFocus()) SetFocus();
      throw;
    }
  }
  TCustomkxInspectorControl::Dispatch(Message);
}

void TkxDBInspector::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomkxInspectorControl::Notification(AComponent, Operation);
  // The link is already gone when a notice arrives late in destruction, so it is tested before
  // use.
  if (Operation != opRemove || !FDataLink) return;
  if (AComponent == DataSource()) {
    SetDataSource(nullptr);
    return;
  }
  // The notice comes while the field is being destroyed, when it can no
  // longer be told apart as a field: rows compare their field with it.
  {
    bool any = false;
    for (int i = 0; i < RowCount(); ++i)
      if (Rows(i)->GetField() && static_cast<TComponent*>(Rows(i)->GetField()) == AComponent) {
        Rows(i)->SetField(nullptr);
        any = true;
      }
    // One update round follows after all matching rows are unbound, not one per row, and it is
    // left out while the dataset has its controls disabled.
    if (any && !(FDataLink->DataSet() && FDataLink->DataSet()->ControlsDisabled())) {
      BeginUpdate();
      EndUpdate();
    }
  }
}

// ---------------------------------------------------------------------------
// Registration

void kxInitDBInspector() {
  // Clears the registry to its defaults, so proposals must be registered after this call; earlier
  // ones would be lost.
  ResetFieldRowClasses();
  RegisterClasses({TkxDBInspector::StaticClass(), TkxInspectorDBRow::StaticClass()});
  RegisterProps<TkxDBInspector>([](TPropBuilder<TkxDBInspector>& p) {
    TControlPropDefaults d;
    d.Color = clBtnFace;
    d.ParentColor = false;
    d.TabStop = true;
    PublishControlProps(p,
                        "Align Anchors Color Constraints Ctl3D DragCursor DragMode Enabled Font ParentColor "
                        "ParentCtl3D ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible "
                        "OnClick OnDblClick OnDragDrop OnDragOver OnEndDrag OnEnter OnExit OnKeyDown OnKeyPress "
                        "OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnStartDrag",
                        d);
    p.Prop("BandWidth", &TkxDBInspector::BandWidth, &TkxDBInspector::SetBandWidth).Default(200);
    p.Prop("BorderStyle", &TkxDBInspector::BorderStyle, &TkxDBInspector::SetBorderStyle).Default(bsSingle);
    p.Prop("ComplexRowSeparator", &TkxDBInspector::ComplexRowSeparator, &TkxDBInspector::SetComplexRowSeparator);
    p.Prop("DataSource", &TkxDBInspector::DataSource, &TkxDBInspector::SetDataSource);
    p.Prop("DefaultFields", &TkxDBInspector::DefaultFields, &TkxDBInspector::SetDefaultFields).Default(true);
    p.Prop("DividerPos", &TkxDBInspector::DividerPos, &TkxDBInspector::SetDividerPos).NoDefault();
    p.Prop("Flat", &TkxDBInspector::Flat, &TkxDBInspector::SetFlat).Default(false);
    p.Prop("GridColor", &TkxDBInspector::GridColor, &TkxDBInspector::SetGridColor)
        .Idents(ColorIdentMap())
        .Stored(&TkxDBInspector::IsGridColorStored);
    p.Prop("Images", &TkxDBInspector::Images, &TkxDBInspector::SetImages);
    p.Prop("MaxRowTextLineCount", &TkxDBInspector::MaxRowTextLineCount, &TkxDBInspector::SetMaxRowTextLineCount)
        .Default(3);
    p.Prop("MinBandWidth", &TkxDBInspector::MinBandWidth, &TkxDBInspector::SetMinBandWidth).Default(43);
    p.Prop("MinColumnWidth", &TkxDBInspector::MinColumnWidth, &TkxDBInspector::SetMinColumnWidth).Default(30);
    p.Prop("Options", &TkxDBInspector::Options, &TkxDBInspector::SetOptions)
        .Default(TkxDBInspectorOptions{dioAutoWidth, dioBandSizing, dioCancelOnExit, dioColumnSizing,
                                       dioDynamicColumnSizing, dioEditing});
    p.Prop("PaintStyle", &TkxDBInspector::PaintStyle, &TkxDBInspector::SetPaintStyle).Default(ipsStandard);
    p.Prop("RegistryPath", &TkxDBInspector::RegistryPath, &TkxDBInspector::SetRegistryPath);
    p.Prop("RowHeight", &TkxDBInspector::RowHeight, &TkxDBInspector::SetRowHeight)
        .Stored(&TkxDBInspector::IsRowHeightStored);
    p.Prop("ShowRowHint", &TkxDBInspector::ShowRowHint, &TkxDBInspector::SetShowRowHint).Default(false);
    p.Prop("OnChangeNode", &TkxDBInspector::OnChangeNode, &TkxDBInspector::OnChangeNode);
    p.Prop("OnDrawCaption", &TkxDBInspector::OnDrawCaption, &TkxDBInspector::OnDrawCaption);
    p.Prop("OnDrawValue", &TkxDBInspector::OnDrawValue, &TkxDBInspector::OnDrawValue);
    p.Prop("OnEditChange", &TkxDBInspector::OnEditChange, &TkxDBInspector::OnEditChange);
    p.Prop("OnEdited", &TkxDBInspector::OnEdited, &TkxDBInspector::OnEdited);
    p.Prop("OnEditing", &TkxDBInspector::OnEditing, &TkxDBInspector::OnEditing);
    p.Prop("OnEditValidate", &TkxDBInspector::OnEditValidate, &TkxDBInspector::OnEditValidate);
    p.Prop("OnGetEditColor", &TkxDBInspector::OnGetEditColor, &TkxDBInspector::OnGetEditColor);
    p.Prop("OnGetEditFont", &TkxDBInspector::OnGetEditFont, &TkxDBInspector::OnGetEditFont);
    p.Prop("OnHideCustomizeForm", &TkxDBInspector::OnHideCustomizeForm, &TkxDBInspector::OnHideCustomizeForm);
    p.Prop("OnShowCustomizeForm", &TkxDBInspector::OnShowCustomizeForm, &TkxDBInspector::OnShowCustomizeForm);
  });
  RegisterProps<TkxInspectorDBRow>([](TPropBuilder<TkxInspectorDBRow>& p) {
    p.Prop("FieldName", &TkxInspectorDBRow::GetFieldNameProp, &TkxInspectorDBRow::SetFieldNameProp);
  });
}

// Returns the table to the plain row, so that no proposed class stays registered after shut-down.
void kxDoneDBInspector() { ResetFieldRowClasses(); }
