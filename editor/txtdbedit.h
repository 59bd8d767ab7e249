// The data-aware editor: shows one field of the current record of a dataset,
// puts the dataset into edit mode when the text starts to change, marks the
// record modified on every change and writes the text back when the record's
// data are needed. Memo and other blob fields travel as a stream through the
// line store, which keeps their line-break style.
#pragma once
#include <memory>

#include "editor/txtedit.h"
#include "platform/db/db.h"

// Why what is typed into a data-aware editor could reach no record; the
// handler may put the host's own words for it into Reason.
using TNoRecordEvent = TEvent<void(TObject* Sender, AnsiString& Reason)>;

class TCustomDBTxtEdit : public TCustomTxtEdit {
  PV_CLASS(TCustomDBTxtEdit, TCustomTxtEdit)
 public:
  explicit TCustomDBTxtEdit(TComponent* AOwner);
  ~TCustomDBTxtEdit() override;

  const AnsiString& DataField() const { return FDataLink->FieldName(); }
  void SetDataField(const AnsiString& Value) { FDataLink->SetFieldName(Value); }
  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  TField* Field() const { return FDataLink->Field(); }
  TFieldDataLink* DataLink() const { return FDataLink.get(); }
  bool EditJustBegun() const { return FEditJustBegun; }

  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DragDrop(TObject* Source, int X, int Y) override;
  void PerformCommand(TTxtEditorCommand Command, char AChar, void* Data) override;

  TNotifyEvent OnLoadData;
  // Asked when text is typed, pasted or dropped into an editor bound to a
  // data source where there is no record to hold it (no open table or no
  // such field, or a table without records):
  // the editor takes none of it and raises the reason as an error, which the
  // message loop shows.
  TNoRecordEvent OnNoRecord;
  // Asked the same way when the record cannot change (its file is read
  // only): the editor takes none of it and raises the reason. An editor made
  // read-only itself refuses edits silently.
  TNoRecordEvent OnReadOnly;
  // Whether there is a record for the text: the field exists on an open
  // dataset that holds a record or is inserting one.
  bool HasRecord() const;

 protected:
  // Refuses an edit when there is no record: nothing changes, and the reason
  // is raised (Tell) or the edit is only left undone (a deletion or an undo
  // in an editor that holds no text of a record).
  bool RefusedForNoRecord(bool Tell);
  // Refuses an edit of a field whose record cannot change: nothing changes,
  // and the reason is raised when Tell.
  bool RefusedForReadOnly(bool Tell);
  void FireChange() override;
  bool GetReadOnly() override { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool Value) override { FDataLink->SetReadOnly(Value); }
  void DataChange(TObject* Sender);
  // The editor holds the text Field has in the record it was loaded from.
  bool HoldsRecordText(TField* Field) const;
  void EditingChange(TObject* Sender);
  void UpdateData(TObject* Sender);
  void SetFocused(bool Value);
  void CMEnter(TMessage& Message);
  void CMExit(TMessage& Message);
  void CMGetDataLink(TMessage& Message);

  std::unique_ptr<TFieldDataLink> FDataLink;
  bool FFocused = false;
  bool FEditJustBegun = false;
  // Escape is bringing the stored value back.
  bool FReverting = false;
  // The field and record whose text the editor last loaded.
  TField* FLoadedField = nullptr;
  TBookmarkStr FLoadedRecord;
  // That record was being added: it has no bookmark yet.
  bool FLoadedInsert = false;

  BEGIN_MESSAGE_MAP
    PV_MESSAGE_HANDLER(CM_ENTER, TMessage, CMEnter)
    PV_MESSAGE_HANDLER(CM_EXIT, TMessage, CMExit)
    PV_MESSAGE_HANDLER(CM_GETDATALINK, TMessage, CMGetDataLink)
  END_MESSAGE_MAP(TCustomTxtEdit)
};

class TDBTxtEdit : public TCustomDBTxtEdit {
  PV_CLASS(TDBTxtEdit, TCustomDBTxtEdit)
 public:
  explicit TDBTxtEdit(TComponent* AOwner);
};

// Registers TDBTxtEdit with its published properties; part of the editor's start-up.
void RegisterDBTxtEditClasses();
