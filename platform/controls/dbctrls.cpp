/*
 * Connects edits, memos, static text and a lookup list to dataset fields through data links. In
 * the edit and memo, a link pushes field values into the control by its data-change handler and
 * pulls edited text back by its update handler; the window is read-only except while the link is
 * editing, so each input path asks for editing first. The lookup list has no such write path: it
 * reads rows by moving the dataset's cursor, with FReading raised to ignore the notifications this
 * causes. Property registration for these classes, and for the grid declared elsewhere, sits
 * between the two halves.
 */
#include "platform/controls/dbctrls.h"

#include "platform/classes/typinfo.h"
#include "platform/controls/dbgrids.h"
#include "platform/db/hooks.h"

namespace {
// Focuses the control that shows a field, for TField::FocusControl.
bool FocusFieldControl(TComponent* Control) {
  // A control without a window, such as TDBText, fails the cast and a null Control does too, so
  // both report false rather than being focused.
  auto* wc = dynamic_cast<TWinControl*>(Control);
  if (!wc || !wc->CanFocus()) return false;
  wc->SetFocus();
  return true;
}

// Control characters number the letters from 1: for 'V' this gives 86 - 65 + 1 = 22, the character
// that Ctrl+V sends.
bool IsCtrlChar(char Key, char Letter) { return Key == char(Letter - 'A' + 1); }
}  // namespace

// Runs from the constructors as well as from the property registration, so the hook is set even
// when a control is created first. Repeating it stores the same pointer again.
void InitDBControls() { FieldControlFocusHook() = &FocusFieldControl; }

// ---------------------------------------------------------------------------
// TDBEdit

TDBEdit::TDBEdit(TComponent* AOwner) : TCustomEdit(AOwner), FDataLink(std::make_unique<TFieldDataLink>()) {
  InitDBControls();
  FControlStyle << csReplicatable;
  // The window stays read-only until the dataset edits.
  TCustomEdit::SetReadOnly(true);
  // The link is given its control and handlers here, before a data source can be assigned, so the
  // first notification already finds them in place.
  FDataLink->SetControl(this);
  FDataLink->OnDataChange = TNotifyEvent(this, &TDBEdit::DataChange);
  FDataLink->OnEditingChange = TNotifyEvent(this, &TDBEdit::EditingChange);
  FDataLink->OnUpdateData = TNotifyEvent(this, &TDBEdit::UpdateData);
}

TDBEdit::~TDBEdit() {
  // The link must not call back into a half-destroyed control.
  FDataLink->OnDataChange = nullptr;
  FDataLink->OnEditingChange = nullptr;
  FDataLink->OnUpdateData = nullptr;
  FDataLink->SetDataSource(nullptr);
}

// The free notification follows the source: it is withdrawn from the old one before the link
// switches and requested from the new one after. Assigning the same source again therefore still
// ends with it registered.
void TDBEdit::SetDataSource(TDataSource* Value) {
  if (TDataSource* old = FDataLink->DataSource()) old->RemoveFreeNotification(this);
  FDataLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
}

void TDBEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomEdit::Notification(AComponent, Operation);
  // The link holds a plain pointer to a source that this control does not own. Dropping it when
  // the source is removed keeps the link from using a freed object.
  if (Operation == opRemove && FDataLink && AComponent == FDataLink->DataSource()) FDataLink->SetDataSource(nullptr);
}

void TDBEdit::Change() {
  // The link is told of the change before the inherited code runs, so it already counts the text
  // as modified when that code executes.
  FDataLink->Modified();
  TCustomEdit::Change();
}

void TDBEdit::KeyDown(Word& Key, TShiftState Shift) {
  TCustomEdit::KeyDown(Key, Shift);
  // Delete and Shift+Insert produce no character, so KeyPress never sees them and editing has to
  // start here. The result of Edit can be ignored, because a window that did not enter editing is
  // still read-only.
  if (Key == VK_DELETE || (Key == VK_INSERT && Shift.Contains(ssShift))) FDataLink->Edit();
}

void TDBEdit::KeyPress(char& Key) {
  TCustomEdit::KeyPress(Key);
  // Plain char may be signed: 0xE9 would compare as -23 and be taken for a control character. As
  // unsigned it is 233 and gets checked against the field.
  unsigned char k = static_cast<unsigned char>(Key);
  if (k >= 32 && FDataLink->Field() && !FDataLink->Field()->IsValidChar(Key)) {
    MessageBeep(0);
    Key = 0;
  }
  // Read again because the check above may have cleared Key. A rejected character is now 0,
  // matches neither branch below and so does not start editing.
  k = static_cast<unsigned char>(Key);
  if (k >= 32 || Key == '\b' || IsCtrlChar(Key, 'V') || IsCtrlChar(Key, 'X')) {
    // Typing starts editing; a control that cannot edit swallows the key.
    if (!FDataLink->Edit()) Key = 0;
  } else if (Key == 27) {
    // While this flag is set, ShowFieldText replaces the text in a way the edit can undo, so
    // Escape itself can be taken back. It is cleared on the exception path too, or later record
    // changes would also go onto the undo buffer.
    FReverting = true;
    try {
      FDataLink->Reset();
    } catch (...) {
      FReverting = false;
      throw;
    }
    FReverting = false;
    SelectAll();
    Key = 0;
  }
}

void TDBEdit::DataChange(TObject*) {
  TField* f = FDataLink->Field();
  if (f) {
    // For the string types the field's size becomes the input limit, so a field of size 20 accepts
    // 20 characters. Other types get 0, since their size does not describe a text length.
    if (f->DataType() == ftString || f->DataType() == ftFixedChar || f->DataType() == ftWideString)
      SetMaxLength(f->Size());
    else
      SetMaxLength(0);
    // The editable form of the value appears only while the control has the focus and the field
    // can be modified; in other cases the formatted display text does.
    ShowFieldText(FFocused && FDataLink->CanModify() ? f->Text() : f->DisplayText());
  } else {
    SetMaxLength(0);
    SetText(ComponentState().Contains(csDesigning) ? Name() : AnsiString());
  }
  // Text that came from the field is not a user's change, so the edit's modified flag is taken
  // back after loading it.
  if (HandleAllocated()) SetModified(false);
}

// Replaces the whole text through the selection, because setting a window's text empties the undo
// buffer while EM_REPLACESEL with TRUE records an undo step. Equal text returns early and leaves
// the existing undo step and selection alone. The caller makes sure that the window exists.
void ReplaceEditTextUndoably(TCustomEdit* Edit, const AnsiString& Value) {
  if (Value == Edit->Text()) return;
  Edit->SelectAll();
  SendMessageA(Edit->Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(Value.c_str()));
}

void TDBEdit::ShowFieldText(const AnsiString& Value) {
  if (FReverting && HandleAllocated()) ReplaceEditTextUndoably(this, Value);
  else SetText(Value);
}

// Keeps the window's read-only state the exact opposite of the link's editing state. The qualified
// call sets the edit window's own flag, not the ReadOnly property published for this class.
void TDBEdit::EditingChange(TObject*) { TCustomEdit::SetReadOnly(!FDataLink->Editing()); }

void TDBEdit::UpdateData(TObject*) {
  // Without a field there is nowhere to store the text and nothing happens.
  if (TField* f = FDataLink->Field()) f->SetText(Text());
}

void TDBEdit::SetFocused(bool Value) {
  // An unchanged state must not reach Reset below, which reloads the field's value and would
  // discard text typed but not yet stored.
  if (FFocused == Value) return;
  FFocused = Value;
  // Focused, the edit shows the editable text; otherwise the display text.
  FDataLink->Reset();
}

void TDBEdit::CMEnter(TMessage& Message) {
  SetFocused(true);
  TCustomEdit::Dispatch(Message);
}

void TDBEdit::CMExit(TMessage& Message) {
  try {
    // The record is updated before SetFocused(false), whose Reset would otherwise replace the
    // typed text with the field's old value. If the update throws, FFocused stays true and the
    // inherited exit handling is skipped, so the control still counts as entered.
    FDataLink->UpdateRecord();
  } catch (...) {
    // The bad text stays selected in the focused edit.
    SelectAll();
    SetFocus();
    throw;
  }
  SetFocused(false);
  TCustomEdit::Dispatch(Message);
}

void TDBEdit::CMGetDataLink(TMessage& Message) {
  // The pointer is converted to TDataLink before it becomes an integer, since the receiver can
  // only cast back to the exact type that was stored. Ownership stays with this control.
  Message.Result = reinterpret_cast<LRESULT>(static_cast<TDataLink*>(FDataLink.get()));
}

// Cut, paste, delete and undo change the text as typing does, from the keys
// or from the edit's context menu: the record goes into editing first. An
// undo with nothing to take back and a delete with nothing selected leave
// the record as it is.
void TDBEdit::WMCutPaste(TMessage& Message) {
  // Without a window the undo state cannot be asked for, so an undo is then assumed to change
  // something. Cut and paste take the last branch and count as changes in all cases.
  const bool changes =
      Message.Msg == WM_UNDO || Message.Msg == EM_UNDO ? !HandleAllocated() || SendMessageA(Handle(), EM_CANUNDO, 0, 0)
      : Message.Msg == WM_CLEAR                        ? SelLength() > 0
                                                       : true;
  // Must come before the dispatch: the edit window ignores these messages while it is read-only,
  // and EditingChange lifts that only once editing has begun.
  if (changes) FDataLink->Edit();
  TCustomEdit::Dispatch(Message);
}

// Input-method text arrives as whole characters that the edit window inserts
// itself, not as typed keys: it starts editing the same way, or the read-only
// window would refuse it.
void TDBEdit::WMImeChar(TMessage& Message) {
  // A double-byte character carries its lead byte in the high half: 0x82A0 gives 0x82, and a
  // single-byte 0x41 is used as it is. One byte is enough to run the KeyPress checks; if they
  // clear it, the whole character is dropped, otherwise the unchanged message goes on.
  char k = char(Message.WParam > 0xFF ? (Message.WParam >> 8) & 0xFF : Message.WParam & 0xFF);
  KeyPress(k);
  if (k) TCustomEdit::Dispatch(Message);
}

// ---------------------------------------------------------------------------
// TDBMemo

TDBMemo::TDBMemo(TComponent* AOwner) : TDBEdit(AOwner) {
  SetBounds(Left(), Top(), 185, 89);
  SetAutoSelect(false);
  // These replace the two handlers that the TDBEdit constructor installed. Its editing-change
  // handler stays in use, and its destructor clears the replaced ones as well.
  FDataLink->OnDataChange = TNotifyEvent(this, &TDBMemo::MemoDataChange);
  FDataLink->OnUpdateData = TNotifyEvent(this, &TDBMemo::MemoUpdateData);
}

void TDBMemo::CreateParams(TCreateParams& Params) {
  TDBEdit::CreateParams(Params);
  Params.Style |= ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL;
  // A multiline edit wraps its lines only when it lacks automatic horizontal scrolling, so word
  // wrap means removing this style.
  if (FWordWrap) Params.Style &= ~DWORD(ES_AUTOHSCROLL);
}

void TDBMemo::SetAutoDisplay(bool Value) {
  if (FAutoDisplay == Value) return;
  FAutoDisplay = Value;
  // Switching on loads the current value at once. Switching off leaves the shown text alone until
  // the next data change.
  if (Value) LoadMemo();
}

void TDBMemo::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  // Wrapping depends on a style given at window creation, so an existing window has to be built
  // again. Without one, CreateParams picks up the flag later.
  if (HandleAllocated()) RecreateWnd();
}

// Fetches a blob's text on demand, once per data change. FMemoLoaded is set only after the text
// has been shown, so a read that throws leaves the memo unloaded and MemoUpdateData will not write
// to the field.
void TDBMemo::LoadMemo() {
  TField* f = FDataLink->Field();
  if (FMemoLoaded || !f || !f->IsBlob()) return;
  ShowFieldText(f->AsString());
  FMemoLoaded = true;
  if (HandleAllocated()) SetModified(false);
  EditingChange(this);
}

void TDBMemo::MemoDataChange(TObject*) {
  TField* f = FDataLink->Field();
  if (!f) {
    SetText(ComponentState().Contains(csDesigning) ? Name() : AnsiString());
    FMemoLoaded = false;
  } else if (f->IsBlob()) {
    // A memo that is already loaded and being edited keeps showing its value even with AutoDisplay
    // off; falling back to the label would hide the text being worked on. The flag is cleared
    // first because LoadMemo returns at once when it is set.
    if (FAutoDisplay || (FDataLink->Editing() && FMemoLoaded)) {
      FMemoLoaded = false;
      LoadMemo();
    } else {
      // With AutoDisplay off, a blob field labelled Notes shows as "(Notes)" and its contents are
      // not read. Clearing the flag then protects the field from this placeholder.
      SetText("(" + f->DisplayLabel() + ")");
      FMemoLoaded = false;
    }
  } else {
    ShowFieldText(FFocused && FDataLink->CanModify() ? f->Text() : f->DisplayText());
    FMemoLoaded = true;
  }
  if (HandleAllocated()) SetModified(false);
}

void TDBMemo::MemoUpdateData(TObject*) {
  // A memo that was never loaded holds "(label)", not the value.
  if (TField* f = FDataLink->Field(); f && FMemoLoaded) f->SetAsString(Text());
}

void TDBMemo::KeyPress(char& Key) {
  // Until the value is loaded, every key is swallowed so that nothing is typed into the
  // placeholder. Enter loads the value and is swallowed too, so it adds no line break.
  if (!FMemoLoaded) {
    if (Key == '\r') LoadMemo();
    Key = 0;
    return;
  }
  // Line breaks are handled here because they lie below 32 and TDBEdit::KeyPress would let them
  // pass without starting to edit.
  if (Key == '\r' || Key == '\n') {
    if (!FDataLink->Edit()) Key = 0;
    return;
  }
  TDBEdit::KeyPress(Key);
}

void TDBMemo::DblClick() {
  if (!FMemoLoaded) LoadMemo();
  TDBEdit::DblClick();
}

void TDBMemo::WMGetDlgCode(TMessage& Message) {
  TDBEdit::Dispatch(Message);
  // The flags are added after the inherited answer, which would otherwise overwrite them. They
  // keep a dialog from taking Enter and the arrow keys for its own navigation.
  Message.Result |= DLGC_WANTALLKEYS | DLGC_WANTARROWS;
}

// ---------------------------------------------------------------------------
// TDBText

TDBText::TDBText(TComponent* AOwner) : TGraphicControl(AOwner), FDataLink(std::make_unique<TFieldDataLink>()) {
  InitDBControls();
  FControlStyle << csReplicatable;
  SetBounds(Left(), Top(), 65, 17);
  FDataLink->SetControl(this);
  FDataLink->OnDataChange = TNotifyEvent(this, &TDBText::DataChange);
}

TDBText::~TDBText() {
  // Handler first, source second: detaching the source may notify, and by then the link has
  // nothing left to call in this control.
  FDataLink->OnDataChange = nullptr;
  FDataLink->SetDataSource(nullptr);
}

void TDBText::SetDataSource(TDataSource* Value) {
  if (TDataSource* old = FDataLink->DataSource()) old->RemoveFreeNotification(this);
  FDataLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
}

void TDBText::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataLink && AComponent == FDataLink->DataSource()) FDataLink->SetDataSource(nullptr);
}

void TDBText::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TDBText::SetTransparent(bool Value) {
  // csOpaque is the reverse of this property because Paint fills the background only when the text
  // is not transparent.
  if (FTransparent == Value) return;
  FTransparent = Value;
  if (Value)
    FControlStyle >> csOpaque;
  else
    FControlStyle << csOpaque;
  Invalidate();
}

void TDBText::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  // Wrapping changes the measured height, so the bounds are recalculated before the repaint is
  // requested.
  AdjustBounds();
  Invalidate();
}

void TDBText::SetAutoSize(bool Value) {
  TGraphicControl::SetAutoSize(Value);
  AdjustBounds();
}

void TDBText::DataChange(TObject*) {
  TField* f = FDataLink->Field();
  AnsiString text = f ? f->DisplayText() : (ComponentState().Contains(csDesigning) ? Name() : AnsiString());
  // The shown text is cached in FText, so a move to a record with the same text causes neither a
  // resize nor a repaint, and Paint does not need the field.
  if (text == FText) return;
  FText = text;
  AdjustBounds();
  Invalidate();
}

// Measures FText with the control's font and resizes to fit. It does nothing while the component
// is loading or before the parent has a window. With word wrap the width is fixed and only the
// height follows the text; without it both do.
void TDBText::AdjustBounds() {
  if (!AutoSize() || ComponentState().Contains(csLoading) || !Parent() || !Parent()->HandleAllocated()) return;
  TCanvas* c = Canvas();
  c->SetFont(Font());
  // Without wrapping the text is measured in a width of 0x4000, that is 16384 pixels, so the
  // control's present width does not restrict it. DT_CALCRECT draws nothing and writes the size
  // back into r.
  TRect r{0, 0, FWordWrap ? Width() : 0x4000, 0};
  // An empty text would measure as zero height and collapse the control; a single space keeps it
  // one line high.
  AnsiString t = FText.empty() ? AnsiString(" ") : FText;
  c->TextRect(r, t, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | (FWordWrap ? DT_WORDBREAK : 0));
  SetBounds(Left(), Top(), FWordWrap ? Width() : r.right, r.bottom);
}

void TDBText::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  if (!FTransparent) {
    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(r);
  }
  // The brush is cleared after the fill so that the text is drawn without a background box of its
  // own.
  c->Brush()->SetStyle(bsClear);
  c->SetFont(Font());
  // Indexed by the numeric value of FAlignment, so the entries must stay in the order of
  // TAlignment.
  static const UINT align[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  c->TextRect(r, FText, align[FAlignment] | DT_NOPREFIX | DT_EXPANDTABS | (FWordWrap ? DT_WORDBREAK : 0));
}

void TDBText::CMGetDataLink(TMessage& Message) {
  Message.Result = reinterpret_cast<LRESULT>(static_cast<TDataLink*>(FDataLink.get()));
}

// ---------------------------------------------------------------------------
// Published properties

void InitDBCtrlsProps() {
  // Guards against registering the classes and properties twice.
  static bool done = false;
  if (done) return;
  done = true;
  InitDBControls();
  RegisterClasses({TDBEdit::StaticClass(), TDBMemo::StaticClass(), TDBText::StaticClass(),
                   TCustomDBGrid::StaticClass(), TDBGrid::StaticClass(), TColumn::StaticClass(), TDBLookupListBox::StaticClass()});
  RegisterProps<TDBEdit>([](TPropBuilder<TDBEdit>& p) {
    PublishControlProps(p, "Align Anchors AutoSize Color Constraints Enabled Font ImeMode ImeName ParentColor "
                           "ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible OnClick "
                           "OnDblClick OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove "
                           "OnMouseUp",
                        {.ParentColor = false, .TabStop = true});
    p.Prop("OnChange", &TDBEdit::OnChange, &TDBEdit::OnChange);
    p.Prop("DataSource", &TDBEdit::DataSource, &TDBEdit::SetDataSource);
    p.Prop("DataField", &TDBEdit::DataField, &TDBEdit::SetDataField).Default(AnsiString());
    p.Prop("ReadOnly", &TDBEdit::ReadOnly, &TDBEdit::SetReadOnly).Default(false);
    p.Prop("MaxLength", &TDBEdit::MaxLength, &TDBEdit::SetMaxLength).Default(0);
    p.Prop("PasswordChar", &TDBEdit::PasswordChar, &TDBEdit::SetPasswordChar).Default(char(0));
    p.Prop("AutoSelect", &TDBEdit::AutoSelect, &TDBEdit::SetAutoSelect).Default(true);
  });
  RegisterProps<TDBMemo>([](TPropBuilder<TDBMemo>& p) {
    p.Prop("AutoDisplay", &TDBMemo::AutoDisplay, &TDBMemo::SetAutoDisplay).Default(true);
    p.Prop("WordWrap", &TDBMemo::WordWrap, &TDBMemo::SetWordWrap).Default(true);
  });
  RegisterProps<TDBText>([](TPropBuilder<TDBText>& p) {
    PublishControlProps(p, "Align Anchors Color Constraints Enabled Font ParentColor ParentFont ParentShowHint "
                           "PopupMenu ShowHint Visible OnClick OnDblClick OnMouseDown OnMouseMove OnMouseUp");
    p.Prop("DataSource", &TDBText::DataSource, &TDBText::SetDataSource);
    p.Prop("DataField", &TDBText::DataField, &TDBText::SetDataField).Default(AnsiString());
    p.Prop("AutoSize", &TDBText::AutoSize, &TDBText::SetAutoSize).Default(false);
    p.Prop("Transparent", &TDBText::Transparent, &TDBText::SetTransparent).Default(false);
    p.Prop("WordWrap", &TDBText::WordWrap, &TDBText::SetWordWrap).Default(false);
  });
  RegisterProps<TColumnTitle>([](TPropBuilder<TColumnTitle>& p) {
    p.Prop("Caption", &TColumnTitle::Caption, &TColumnTitle::SetCaption);
  });
  RegisterProps<TColumn>([](TPropBuilder<TColumn>& p) {
    p.Prop("FieldName", &TColumn::FieldName, &TColumn::SetFieldName).Default(AnsiString());
    p.Prop("ReadOnly", &TColumn::ReadOnly, &TColumn::SetReadOnly).Default(false);
    p.Prop("Title", &TColumn::Title, &TColumn::SetTitle);
    p.Prop("Visible", &TColumn::Visible, &TColumn::SetVisible).Default(true);
    p.Prop("Width", &TColumn::Width, &TColumn::SetWidth);
  });
  RegisterProps<TCustomDBGrid>([](TPropBuilder<TCustomDBGrid>& p) {
    PublishControlProps(p, "Align Anchors Color Constraints Enabled Font ImeMode ImeName ParentColor ParentFont "
                           "ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible OnClick OnDblClick OnEnter "
                           "OnExit OnKeyDown OnKeyPress OnKeyUp",
                        {.ParentColor = false, .TabStop = true});
    p.Prop("Columns", &TCustomDBGrid::Columns, &TCustomDBGrid::SetColumns);
    p.Prop("DataSource", &TCustomDBGrid::DataSource, &TCustomDBGrid::SetDataSource);
    p.Prop("DefaultRowHeight", &TCustomDBGrid::DefaultRowHeight, &TCustomDBGrid::SetDefaultRowHeight).Default(18);
    p.Prop("Options", &TCustomDBGrid::Options, &TCustomDBGrid::SetOptions)
        .Default(TDBGridOptions{dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs,
                                dgConfirmDelete, dgCancelOnExit});
    p.Prop("ReadOnly", &TCustomDBGrid::ReadOnly, &TCustomDBGrid::SetReadOnly).Default(false);
    // The grid's events are data members, so they are published as fields rather than through a
    // getter and setter pair.
    p.Field("OnColEnter", &TCustomDBGrid::OnColEnter);
    p.Field("OnColExit", &TCustomDBGrid::OnColExit);
    p.Field("OnColumnResized", &TCustomDBGrid::OnColumnResized);
  });
}

// ---- lookup lists ----

void TLookupListDataLink::ActiveChanged() { FList->ListDataChanged(); }
// Every kind of notice leads to the same refresh, because the list caches no row text and reads it
// again when painting.
void TLookupListDataLink::DataSetChanged() { FList->ListDataChanged(); }
void TLookupListDataLink::RecordChanged(TField*) { FList->ListDataChanged(); }

TDBLookupListBox::TDBLookupListBox(TComponent* AOwner)
    : TCustomControl(AOwner), FListLink(std::make_unique<TLookupListDataLink>(this)) {
  FControlStyle << csCaptureMouse << csClickEvents;
  FTabStop = true;
  FColor = clWindow;
  FParentColor = false;
  SetBounds(Left(), Top(), 121, 97);
}

// Detaches while the list is still whole, since the link calls back through its plain FList
// pointer.
TDBLookupListBox::~TDBLookupListBox() { FListLink->SetDataSource(nullptr); }

void TDBLookupListBox::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == ListSource()) FListLink->SetDataSource(nullptr);
}

// Gives null for a closed dataset, an empty name or an unknown field, so callers need only one
// test.
TField* TDBLookupListBox::Field(const AnsiString& Name) const {
  TDataSet* d = FListLink->DataSet();
  return d && d->Active() && !Name.empty() ? d->FindField(Name) : nullptr;
}

void TDBLookupListBox::SetListSource(TDataSource* Value) {
  if (Value == ListSource()) return;
  if (ListSource()) ListSource()->RemoveFreeNotification(this);
  FListLink->SetDataSource(Value);
  if (!Value) {
    ListDataChanged();
    return;
  }
  Value->FreeNotification(this);
  TDataSet* d = Value->DataSet();
  if (d && d->Active()) {
    // Field names can be checked only against an open dataset. If one is missing, the link and the
    // free notification are undone before the error is raised, so the list is not left attached to
    // a source it cannot use.
    for (const AnsiString* name : {&FKeyField, &FListField})
      if (!name->empty() && !d->FindField(*name)) {
        FListLink->SetDataSource(nullptr);
        Value->RemoveFreeNotification(this);
        DatabaseErrorFmt("Field '%s' not found", {*name}, d);
      }
  }
  // The remembered key is looked up again in the new source, so key and source may be set in
  // either order.
  SetKeyValue(FKeyValue);
}

void TDBLookupListBox::SetKeyField(const AnsiString& Value) {
  FKeyField = Value;
  SetKeyValue(FKeyValue);
}

void TDBLookupListBox::SetListField(const AnsiString& Value) {
  FListField = Value;
  // The selection depends on the key field alone, so a new list field needs only a repaint.
  Invalidate();
}

int TDBLookupListBox::RecordCount() const {
  TDataSet* d = FListLink->DataSet();
  return d && d->Active() ? d->RecordCount() : 0;
}

int TDBLookupListBox::ItemHeight() const {
  // The screen's device context is used so that the height is known before the control has a
  // window. The old font goes back before the release. The two extra pixels match the one-pixel
  // offset above the text in Paint: a 16-pixel font gives rows of 18.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, const_cast<TDBLookupListBox*>(this)->Font()->Handle());
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return tm.tmHeight + 2;
}

int TDBLookupListBox::GetBorderSize() const { return (FCtl3D ? 2 : 1); }

void TDBLookupListBox::SetRowCount(int Value) {
  // At least one row is kept, because scrolling, paging and the scroll bar all calculate with this
  // count. Seven rows of 18 pixels give a client height of 126.
  FRowCount = std::max(1, Value);
  SetClientHeight(FRowCount * ItemHeight());
  UpdateScrollBar();
}

void TDBLookupListBox::CMFontChanged(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  SetClientHeight(FRowCount * ItemHeight());
}

void TDBLookupListBox::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_VSCROLL | WS_BORDER;
}

// Reads one field of a row by moving the dataset there and back. Index counts from 0 and RecNo
// from 1, so row 4 is record 5. A bad index, a missing field or a closed dataset gives Null.
Variant TDBLookupListBox::ValueAt(int Index, const AnsiString& FieldName, bool Display) {
  TDataSet* d = FListLink->DataSet();
  TField* f = Field(FieldName);
  if (!d || !f || Index < 0 || Index >= d->RecordCount()) return Variant::Null();
  const bool old = FReading;
  FReading = true;
  const int saved = d->RecNo();
  d->DisableControls();
  Variant v;
  try {
    d->SetRecNo(Index + 1);
    v = Display ? Variant(f->DisplayText()) : f->AsVariant();
    // A saved position of 0 or less names no record to return to, so the cursor is then left where
    // it is.
    if (saved > 0) d->SetRecNo(saved);
  } catch (...) {
    d->EnableControls();
    FReading = old;
    throw;
  }
  // Controls are enabled while FReading is still set, so a notification sent at that moment is
  // ignored by this list. Nested calls work because the old flag value is restored, not simply
  // false.
  d->EnableControls();
  FReading = old;
  return v;
}

AnsiString TDBLookupListBox::RowText(int Index) {
  Variant v = ValueAt(Index, FListField, true);
  return v.IsNull() ? AnsiString() : v.AsString();
}

// Stores the key even when no row matches, so a later change of source or key field can find it. A
// successful Locate leaves the dataset on the matching record.
void TDBLookupListBox::SetKeyValue(const Variant& Value) {
  FKeyValue = Value;
  TDataSet* d = FListLink->DataSet();
  int selected = -1;
  if (d && d->Active() && Field(FKeyField) && !Value.IsNull() && !Value.IsEmpty()) {
    const bool old = FReading;
    FReading = true;
    try {
      if (d->Locate(FKeyField, Value, TLocateOptions{})) selected = d->RecNo() - 1;
    } catch (...) {
      FReading = old;
      throw;
    }
    FReading = old;
  }
  FSelected = selected;
  // A selection outside the view is brought to its middle: with 7 visible rows, row 20 puts row 17
  // at the top if enough rows follow.
  if (FSelected >= 0 && (FSelected < FTop || FSelected >= FTop + FRowCount)) ScrollTo(FSelected - FRowCount / 2);
  UpdateScrollBar();
  Invalidate();
}

void TDBLookupListBox::SelectIndex(int Index) {
  const int n = RecordCount();
  if (n == 0) return;
  // Callers may pass positions beyond either end, as the keys and dragging do; they settle on the
  // first or last row.
  Index = std::clamp(Index, 0, n - 1);
  TDataSet* d = FListLink->DataSet();
  const bool old = FReading;
  FReading = true;
  try {
    d->SetRecNo(Index + 1);
    TField* k = Field(FKeyField);
    FKeyValue = k ? k->AsVariant() : Variant::Null();
  } catch (...) {
    FReading = old;
    throw;
  }
  FReading = old;
  FSelected = Index;
  // Scrolls only as far as needed, unlike SetKeyValue: with 7 visible rows, moving down to row 20
  // makes row 14 the top one.
  if (FSelected < FTop) ScrollTo(FSelected);
  else if (FSelected >= FTop + FRowCount) ScrollTo(FSelected - FRowCount + 1);
  Invalidate();
}

void TDBLookupListBox::ScrollTo(int Top) {
  // The last page stays full: 10 records in 7 rows allow a top row of at most 3, and a list
  // shorter than the view stays at 0.
  FTop = std::clamp(Top, 0, std::max(0, RecordCount() - FRowCount));
  UpdateScrollBar();
  Invalidate();
}

void TDBLookupListBox::UpdateScrollBar() {
  if (!HandleAllocated()) return;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  // The range end is inclusive, and the bar stops one page short of it: for 10 records and 7 rows,
  // 9 - 7 + 1 = 3, the same limit that ScrollTo applies.
  si.nMax = std::max(0, RecordCount() - 1);
  si.nPage = UINT(FRowCount);
  si.nPos = FTop;
  SetScrollInfo(Handle(), SB_VERT, &si, TRUE);
}

void TDBLookupListBox::ListDataChanged() {
  // Painting a row moves the dataset, which may notify this list. Without this test each paint
  // could ask for another one.
  if (FReading) return;
  FTop = std::clamp(FTop, 0, std::max(0, RecordCount() - FRowCount));
  UpdateScrollBar();
  Invalidate();
}

void TDBLookupListBox::Paint() {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  const int h = ItemHeight();
  const TRect cr = ClientRect();
  const int n = RecordCount();
  // Runs until the client area is covered, including a partly visible last row. Rows past the last
  // record are still filled, which erases what stood there before.
  for (int row = 0; row * h < cr.bottom; ++row) {
    const int i = FTop + row;
    const TRect r = TRect{0, row * h, cr.right, (row + 1) * h};
    const bool selected = i == FSelected && i < n;
    c->Brush()->SetColor(selected ? clHighlight : Color());
    c->FillRect(r);
    if (i >= n) continue;
    c->Font()->SetColor(selected ? clHighlightText : Font()->Color());
    c->TextRect(r, r.left + 2, r.top + 1, RowText(i));
    if (selected && Focused()) c->DrawFocusRect(r);
  }
}

void TDBLookupListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && Y >= 0) {
    // With row 5 on top and rows of 18 pixels, a click at Y = 40 hits row 5 + 2 = 7. A click below
    // the last record selects nothing.
    const int i = FTop + Y / std::max(1, ItemHeight());
    if (i < RecordCount()) SelectIndex(i);
  }
}

void TDBLookupListBox::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (!Shift.Contains(ssLeft)) return;
  const int h = std::max(1, ItemHeight());
  // Dragging above or below the window selects the row just outside the view, which scrolls the
  // list by one row per mouse message. The captured mouse keeps these messages coming.
  if (Y < 0) SelectIndex(FTop - 1);
  else if (Y >= ClientHeight()) SelectIndex(FTop + FRowCount);
  else if (FTop + Y / h < RecordCount()) SelectIndex(FTop + Y / h);
}

void TDBLookupListBox::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  const int s = FSelected < 0 ? -1 : FSelected;
  switch (Key) {
    case VK_UP: SelectIndex(s < 0 ? 0 : s - 1); break;
    case VK_DOWN: SelectIndex(s + 1); break;
    // Paging keeps one row in common: with 7 visible rows, Page Up from row 10 goes to 4 and Page
    // Down to 16. With no selection, Page Down goes to row 6, the last of the first page.
    case VK_PRIOR: SelectIndex(s - FRowCount + 1); break;
    case VK_NEXT: SelectIndex(std::max(0, s) + FRowCount - 1); break;
    case VK_HOME: SelectIndex(0); break;
    case VK_END: SelectIndex(RecordCount() - 1); break;
    default: return;
  }
  // Handled keys are cleared; others left the method in the default case with Key untouched.
  Key = 0;
}

void TDBLookupListBox::WMVScroll(TMessage& Message) {
  switch (LOWORD(Message.WParam)) {
    case SB_LINEUP: ScrollTo(FTop - 1); break;
    case SB_LINEDOWN: ScrollTo(FTop + 1); break;
    case SB_PAGEUP: ScrollTo(FTop - FRowCount); break;
    case SB_PAGEDOWN: ScrollTo(FTop + FRowCount); break;
    case SB_TOP: ScrollTo(0); break;
    // One past the largest index is enough here, as ScrollTo limits it to the last full page.
    // Scrolling leaves the selection unchanged.
    case SB_BOTTOM: ScrollTo(RecordCount()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollTo(int(HIWORD(Message.WParam))); break;
    default: break;
  }
}

void TDBLookupListBox::WMMouseWheel(TMessage& Message) {
  // Only the sign of the wheel movement counts, so each message scrolls by one row whatever its
  // size.
  ScrollTo(FTop + (GET_WHEEL_DELTA_WPARAM(Message.WParam) > 0 ? -1 : 1));
  Message.Result = 1;
}

TPopupDataList::TPopupDataList(TComponent* AOwner) : TDBLookupListBox(AOwner) {
  FVisible = false;
  FTabStop = false;
  FCtl3D = false;
}

void TPopupDataList::CreateParams(TCreateParams& Params) {
  TDBLookupListBox::CreateParams(Params);
  // As a popup without a parent window, the list is not clipped to the form it belongs to. The
  // no-activate style keeps a click on it from activating it and taking activation from the window
  // in use. ExStyle is assigned, so inherited extended styles are dropped.
  Params.Style = (Params.Style & ~DWORD(WS_CHILD | WS_TABSTOP)) | WS_POPUP | WS_BORDER;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  Params.WndParent = nullptr;
}
