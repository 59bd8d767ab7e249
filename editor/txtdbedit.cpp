#include "editor/txtdbedit.h"

#include "editor/txteditprops.h"
#include "platform/classes/typinfo.h"
#include "platform/controls/dbctrls.h"
#include "platform/rtl/strings.h"

TCustomDBTxtEdit::TCustomDBTxtEdit(TComponent* AOwner)
    : TCustomTxtEdit(AOwner), FDataLink(std::make_unique<TFieldDataLink>()) {
  InitDBControls();
  FDataLink->SetControl(this);
  FDataLink->OnDataChange = TNotifyEvent(this, &TCustomDBTxtEdit::DataChange);
  FDataLink->OnEditingChange = TNotifyEvent(this, &TCustomDBTxtEdit::EditingChange);
  FDataLink->OnUpdateData = TNotifyEvent(this, &TCustomDBTxtEdit::UpdateData);
}

TCustomDBTxtEdit::~TCustomDBTxtEdit() {
  // the link goes before the editor part: no call comes back into it
  FDataLink->OnDataChange = nullptr;
  FDataLink->OnEditingChange = nullptr;
  FDataLink->OnUpdateData = nullptr;
  FDataLink->SetDataSource(nullptr);
  FDataLink.reset();
}

void TCustomDBTxtEdit::SetDataSource(TDataSource* Value) {
  FDataLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
}

void TCustomDBTxtEdit::Loaded() {
  TCustomTxtEdit::Loaded();
  if (ComponentState().Contains(csDesigning)) DataChange(this);
}

void TCustomDBTxtEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomTxtEdit::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataLink && AComponent == FDataLink->DataSource()) SetDataSource(nullptr);
}

bool TCustomDBTxtEdit::HoldsRecordText(TField* Field) const {
  // Another record, or another field, starts a history of its own even when
  // its text is the same.
  if (Field != FLoadedField || Field->DataSet()->Bookmark() != FLoadedRecord || FLoadedRecord.empty()) return false;
  if (!Field->IsBlob()) return Lines()->GetText() == Field->Text();
  const pvdb::Cell* c = Field->DataSet()->PeekFieldCell(Field);
  if (!c) return Lines()->HoldsStreamText({});
  if (c->kind == pvdb::Cell::Text || c->kind == pvdb::Cell::Blob) return Lines()->HoldsStreamText(c->s);
  return false;
}

void TCustomDBTxtEdit::DataChange(TObject*) {
  TField* f = FDataLink->Field();
  if (!f) {
    FLoadedField = nullptr;
    FLoadedRecord.clear();
    FLoadedInsert = false;
    Lines()->SetText(ComponentState().Contains(csDesigning) ? Name() : AnsiString());
    return;
  }
  if (FEditJustBegun) {
    FEditJustBegun = false;  // the editor already shows the text being edited
    return;
  }
  // The text of the record shown, brought back (after a post or a save that
  // re-reads the records): the editor keeps its text, caret, scroll
  // position, undo history and highlighting.
  const bool same = HoldsRecordText(f);
  // Escape in the text of the record loaded last, a stored one or the one
  // being added: what it replaces stays one Ctrl+Z away.
  const bool adding = f->DataSet()->State() == dsInsert;
  const bool loadedRecord = FLoadedInsert ? adding : !FLoadedRecord.empty() && f->DataSet()->Bookmark() == FLoadedRecord;
  const bool revert = FReverting && !same && f == FLoadedField && loadedRecord;
  FLoadedField = f;
  FLoadedRecord = f->DataSet()->Bookmark();
  FLoadedInsert = adding;
  if (f->IsBlob()) {
    if (same) {
      SetModified(false);
    } else {
      try {
        std::unique_ptr<TStream> stream(f->DataSet()->CreateBlobStream(f, bmRead));
        if (revert) {
          AnsiString data(std::size_t(stream->Size()), '\0');
          stream->SetPosition(0);
          if (!data.empty()) stream->ReadBuffer(data.data(), LongInt(data.size()));
          ReplaceAllText(data);
          Lines()->LineBreakStyle = TTxtEditStringList::LineBreakStyleOf(data);
        } else {
          Lines()->BeginUpdate();
          try {
            Lines()->LoadFromStream(stream.get());
          } catch (...) {
            Lines()->EndUpdate();
            throw;
          }
          Lines()->EndUpdate();
          SetModified(false);
          ClearUndoHistory();
        }
      } catch (const EInvalidOperation& e) {
        FLoadedRecord.clear();
        FLoadedInsert = false;
        Lines()->SetText("(" + e.Message + ")");
      }
    }
    // No skip of the next data change is armed here: a text loaded while the
    // record is being edited (another editor of the field wrote it) must
    // still follow the next change, a cancel above all.
  } else if (revert) {
    ReplaceAllText(f->Text());
  } else if (!same) {
    Lines()->SetText(f->Text());
  }
  if (OnLoadData) OnLoadData(this);
}

void TCustomDBTxtEdit::EditingChange(TObject*) {
  TDataSet* ds = FDataLink->DataSet();
  if (FDataLink->Editing() && ds && ds->State() != dsInsert) FEditJustBegun = true;
}

void TCustomDBTxtEdit::UpdateData(TObject*) {
  TField* f = FDataLink->Field();
  if (!f) return;
  if (auto* blob = dynamic_cast<TBlobField*>(f)) {
    // the text is built once and handed over, not copied through a stream
    blob->SetBlobValue(Lines()->StreamText());
  } else {
    f->SetAsString(Lines()->GetText());
  }
}

bool TCustomDBTxtEdit::HasRecord() const {
  TField* f = FDataLink->Field();
  TDataSet* ds = f ? f->DataSet() : nullptr;
  return ds && ds->Active() && (!ds->IsEmpty() || ds->State() == dsInsert);
}

bool TCustomDBTxtEdit::RefusedForNoRecord(bool Tell) {
  // an editor bound to no data source at all is a plain editor
  if (!FDataLink->DataSource() || HasRecord() || ComponentState().Contains(csDesigning)) return false;
  if (!Tell) return true;
  TDataSet* ds = FDataLink->DataSet();
  AnsiString reason = Utf8ToAnsi(ds && ds->Active() ? "表里还没有记录，输入的文字无处保存。"
                                                    : "这里没有打开的表，输入的文字无处保存。");
  if (OnNoRecord) OnNoRecord(this, reason);
  throw EDatabaseError(reason);
}

bool TCustomDBTxtEdit::RefusedForReadOnly(bool Tell) {
  if (!FDataLink->Field() || FDataLink->CanModify()) return false;
  // the editor's own read-only state is no refusal to explain
  if (!Tell || FDataLink->ReadOnly()) return true;
  AnsiString reason = Utf8ToAnsi("这里的内容只能阅读，不能修改，输入的文字无处保存。");
  if (OnReadOnly) OnReadOnly(this, reason);
  throw EDatabaseError(reason);
}

void TCustomDBTxtEdit::PerformCommand(TTxtEditorCommand Command, char AChar, void* Data) {
  if (Command == ecChar && AChar == 27) {
    // the stored value comes back; the edit is abandoned
    FReverting = true;
    try {
      FDataLink->Reset();
    } catch (...) {
      FReverting = false;
      throw;
    }
    FReverting = false;
    return;
  }
  if (Command > 500 && Command <= 1000) {
    // Text with no record to hold it would be lost at the next save: it is
    // not taken, and the author is told why.
    const bool adds = Command == ecChar || Command == ecImeStr || Command == ecString || Command == ecPaste ||
                      Command == ecLineBreak || Command == ecInsertLine || Command == ecTab;
    if (RefusedForNoRecord(adds)) return;
    // a field that cannot change (a read-only file) takes no edit to lose later
    if (RefusedForReadOnly(adds)) return;
    FDataLink->Edit();
  }
  TCustomTxtEdit::PerformCommand(Command, AChar, Data);
}

void TCustomDBTxtEdit::DragDrop(TObject* Source, int X, int Y) {
  if (RefusedForNoRecord(true)) return;
  if (RefusedForReadOnly(true)) return;
  FDataLink->Edit();
  TCustomTxtEdit::DragDrop(Source, X, Y);
}

void TCustomDBTxtEdit::FireChange() {
  // every change of the text, whatever made it (replacing, auto-correct,
  // undo), puts the record in edit as typing does, so that it reaches the field
  if (!FDataLink->Editing()) FDataLink->Edit();
  FDataLink->Modified();
  TCustomTxtEdit::FireChange();
}

void TCustomDBTxtEdit::SetFocused(bool Value) {
  if (FFocused == Value) return;
  FFocused = Value;
  if (!(FDataLink->Field() && FDataLink->Field()->IsBlob())) FDataLink->Reset();
}

void TCustomDBTxtEdit::CMEnter(TMessage& Message) {
  SetFocused(true);
  TCustomTxtEdit::Dispatch(Message);
}

void TCustomDBTxtEdit::CMExit(TMessage& Message) {
  try {
    FDataLink->UpdateRecord();
  } catch (...) {
    if (CanFocus()) SetFocus();
    throw;
  }
  SetFocused(false);
  TCustomTxtEdit::Dispatch(Message);
}

void TCustomDBTxtEdit::CMGetDataLink(TMessage& Message) {
  Message.Result = reinterpret_cast<LRESULT>(static_cast<TDataLink*>(FDataLink.get()));
}

TDBTxtEdit::TDBTxtEdit(TComponent* AOwner) : TCustomDBTxtEdit(AOwner) {
  SetParentColor(true);
  SetParentFont(true);
}

void RegisterDBTxtEditClasses() {
  RegisterClasses({TDBTxtEdit::StaticClass()});
  RegisterProps<TDBTxtEdit>([](TPropBuilder<TDBTxtEdit>& p) {
    PublishTxtEditProps(p, true);
    p.Prop("DataField", &TCustomDBTxtEdit::DataField, &TCustomDBTxtEdit::SetDataField).Default(AnsiString());
    p.Prop("DataSource", &TCustomDBTxtEdit::DataSource, &TCustomDBTxtEdit::SetDataSource);
    p.Prop("Field", &TCustomDBTxtEdit::Field);
    p.Prop("OnLoadData", &TCustomDBTxtEdit::OnLoadData, &TCustomDBTxtEdit::OnLoadData);
    p.Prop("OnNoRecord", &TCustomDBTxtEdit::OnNoRecord, &TCustomDBTxtEdit::OnNoRecord);
    p.Prop("OnReadOnly", &TCustomDBTxtEdit::OnReadOnly, &TCustomDBTxtEdit::OnReadOnly);
  });
}
