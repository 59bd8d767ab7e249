/*
 * Keeps a combo box's list in most-recent-first order. Texts enter it through AddItem, which is
 * reached when Enter is pressed, when the lookup changes during editing, and just before a new
 * display value replaces the old text. AddItem works on the active properties' list, and its
 * FAdding flag stops the lookup notifications it sends from adding again. The properties hold the
 * length limit and keep two buttons whose kind and visibility follow the ellipsis and glyph
 * settings. A counted pair of start-up and shutdown functions registers the editor.
 */
#include "editors/uxmruedit.h"

#include "editors/uxeditrepository.h"
#include "editors/uxfiltervaluehelpers.h"
#include "framework/uxclasses.h"
#include "platform/classes/typinfo.h"
#include "platform/win/winuser.h"

// ---- properties ----

TuxCustomMRUEditProperties::TuxCustomMRUEditProperties(TPersistent* AOwner) : TuxCustomComboBoxProperties(AOwner) {
  // Button 0 is the drop-down button; button 1 the ellipsis, which carries
  // ButtonGlyph.
  TuxEditButton* B = Buttons()->Add();
  B->SetKind(bkEllipsis);
  B->SetDefault(true);
  // Agrees with FShowEllipsis, which starts as true; SetShowEllipsis moves this index to 0 when
  // the ellipsis is hidden.
  SetGlyphButtonIndex(1);
  SetDropDownListStyle(lsEditList);
  SetWholeItemSync(true);
}

// A source of another class is left wholly to the inherited Assign. Otherwise the inherited part
// is copied first, so a changed limit trims the list as it stands after that copy.
void TuxCustomMRUEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxCustomMRUEditProperties*>(Source);
  if (!S) return TuxCustomComboBoxProperties::Assign(Source);
  BeginUpdate();
  try {
    TuxCustomComboBoxProperties::Assign(Source);
    SetMaxItemCount(S->FMaxItemCount);
    SetShowEllipsis(S->FShowEllipsis);
    OnButtonClick = S->OnButtonClick;
  } catch (...) {
    // Every BeginUpdate needs its EndUpdate, also when a setter throws; otherwise this object
    // would stay locked for updates.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TuxCustomEditClass TuxCustomMRUEditProperties::GetContainerClass() { return TuxMRUEdit::StaticClass(); }

// Replaces the target's whole list with this one. A target of another class, or this object
// itself, is left alone.
void TuxCustomMRUEditProperties::SyncListItemsTo(TuxCustomEditProperties* Properties) {
  if (auto* P = dynamic_cast<TuxCustomMRUEditProperties*>(Properties))
    if (P != this) P->LookupItems()->Assign(LookupItems());
}

void TuxCustomMRUEditProperties::DeleteExtraItems() {
  if (FMaxItemCount <= 0) return;
  TStringList* L = LookupItems();
  if (L->Count() <= FMaxItemCount) return;
  // The newest text is at index 0, so cutting from the end drops the oldest. With a limit of 3 and
  // 5 items, index 4 goes first, then index 3.
  L->BeginUpdate();
  try {
    while (L->Count() > FMaxItemCount) L->Delete(L->Count() - 1);
  } catch (...) {
    L->EndUpdate();
    throw;
  }
  L->EndUpdate();
}

void TuxCustomMRUEditProperties::SetMaxItemCount(int Value) {
  // Clamping comes before the comparison, so setting -5 when the limit is already 0 changes
  // nothing and notifies nobody.
  if (Value < 0) Value = 0;
  if (Value == FMaxItemCount) return;
  FMaxItemCount = Value;
  // Trimmed before Changed, so whoever is notified finds a list that already fits the new limit.
  DeleteExtraItems();
  Changed();
}

void TuxCustomMRUEditProperties::SetShowEllipsis(bool Value) {
  if (Value == FShowEllipsis) return;
  BeginUpdate();
  try {
    FShowEllipsis = Value;
    // The button is hidden, not deleted, so the ellipsis keeps index 1, which DoButtonClick relies
    // on. The count is tested because the collection may hold fewer buttons.
    if (Buttons()->Count() > 1) Buttons()->GetItem(1)->SetVisible(Value);
    SetGlyphButtonIndex(Value ? 1 : 0);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ---- the editor ----

void TuxCustomMRUEdit::AddItem(const AnsiString& Text) {
  if (Text.empty()) return;
  TuxCustomMRUEditProperties* P = GetActiveProperties();
  TStringList* L = P->LookupItems();
  // Gives three cases: 0 is already on top and needs no work, a positive index is moved, and -1
  // means the text is new.
  const int I = L->IndexOf(Text);
  if (I == 0) return;
  // The old value is restored at the end instead of false, so a nested call, for example from an
  // event handler, doesn't clear the flag for the outer one.
  const bool WasAdding = FAdding;
  FAdding = true;
  // The list changes without a full properties change: that would show the
  // edit value again and lose a text still being committed.
  P->BeginUpdate();
  try {
    if (I > 0) {
      L->Move(I, 0);
    } else {
      // Announced before the insertion, so a handler still sees the list without the new text.
      // With a limit of 3, adding D to A, B, C gives D, A, B, C and then D, A, B; adding B next
      // only moves it, giving B, D, A.
      DoOnNewLookupDisplayText(Text);
      L->Insert(0, Text);
      P->DeleteExtraItems();
    }
    // A shared repository list stays in step with the editor's own.
    if (P != Properties()) P->SyncListItemsTo(Properties());
    // The lookup is told directly, because the update is ended without the usual change
    // notification. This must happen while FAdding is still set, or LookupDataChanged would take
    // it for a new choice.
    if (IuxTextEditLookupData* LD = GetLookupDataInterface()) {
      LD->ListChanged();
      LD->TextChanged();
    }
  } catch (...) {
    P->EndUpdate(false);
    FAdding = WasAdding;
    throw;
  }
  P->EndUpdate(false);
  FAdding = WasAdding;
}

void TuxCustomMRUEdit::DoButtonClick(int Index) {
  TuxCustomEditViewInfo* VI = GetViewInfo();
  if (Index < 0 || Index >= int(VI->ButtonsInfo.size())) return;
  // Index counts the view's buttons, while ButtonIndex is compared with the ellipsis's place in
  // the properties' collection.
  if (VI->ButtonsInfo[Index]->ButtonIndex != 1) return;
  // The editor's own handler runs first, then the repository item's. Both can fire for one click,
  // but the same properties object is never called twice.
  if (Properties()->OnButtonClick) Properties()->OnButtonClick(this);
  if (RepositoryItem())
    if (auto* P = dynamic_cast<TuxCustomMRUEditProperties*>(RepositoryItem()->Properties()))
      if (P != Properties() && P->OnButtonClick) P->OnButtonClick(this);
}

void TuxCustomMRUEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_RETURN && !Shift.Contains(ssAlt)) {
    TuxComboBoxListBox* LB = ListBox();
    // With an item highlighted in the open list, the typed text is not what Enter picks, so it
    // isn't recorded here; the inherited handling below deals with the key.
    const bool ItemHighlighted = HasPopupWindow() && LB && LB->ItemIndex() != -1;
    if (!ItemHighlighted) AddItem(Text());
  }
  TuxCustomComboBox::DoEditKeyDown(Key, Shift);
}

void TuxCustomMRUEdit::LookupDataChanged(TObject* Sender) {
  TuxCustomComboBox::LookupDataChanged(Sender);
  // The list moving an item to the top re-synchronises the lookup; that is
  // no new choice.
  if (FAdding || !DoEditing()) return;
  AddItem(Text());
}

void TuxCustomMRUEdit::SetDisplayValue(const Variant& Value) {
  // Saves the outgoing text before the new value overwrites it; AddItem ignores it when empty.
  AddItem(Text());
  TuxCustomComboBox::SetDisplayValue(Value);
}

// Sets the kind of the button that carries the glyph: the ellipsis when shown, else the drop-down
// button. A glyph wins; once it is cleared, the normal kind returns. This is done before the
// inherited part, which then works with the updated button.
void TuxCustomMRUEdit::PropertiesChanged(TObject* Sender) {
  TuxCustomMRUEditProperties* P = GetActiveProperties();
  const int Index = P->ShowEllipsis() ? 1 : 0;
  if (Index < P->Buttons()->Count()) {
    TuxEditButtonKind K;
    if (!P->ButtonGlyph()->Empty())
      K = bkGlyph;
    else
      K = P->ShowEllipsis() ? bkEllipsis : bkDown;
    P->Buttons()->GetItem(Index)->SetKind(K);
  }
  TuxCustomComboBox::PropertiesChanged(Sender);
}

// ---- registration ----

namespace {

int MRUEditInitCount = 0;
// Registered by address, so it must outlive the registration, and shutdown must pass the same
// object.
const TuxFilterTextEditHelper FilterMRUEditHelper;

void PublishMRUEdit() {
  // Separate from the init count: shutdown doesn't undo publishing, so a later start-up must not
  // repeat it.
  static bool Published = false;
  if (Published) return;
  Published = true;
  RegisterClasses({TuxCustomMRUEdit::StaticClass(), TuxMRUEdit::StaticClass(), TuxMRUEditProperties::StaticClass()});
  using P = TuxMRUEditProperties;
  // The defaults for DropDownListStyle, MaxItemCount and ShowEllipsis repeat what the constructor
  // and the field initializers set; change both places together.
  RegisterProps<P>([](TPropBuilder<P>& p) {
    p.Prop("AssignedValues", &P::AssignedValues);
    p.Prop("AutoSelect", &P::AutoSelect, &P::SetAutoSelect).Default(true);
    p.Prop("ButtonGlyph", &P::ButtonGlyph, &P::SetButtonGlyph).Stored([](TObject* O) {
      return !static_cast<P*>(O)->ButtonGlyph()->Empty();
    });
    p.Prop("CaseInsensitive", &P::CaseInsensitive, &P::SetCaseInsensitive).Default(true);
    p.Prop("CharCase", &P::CharCase, &P::SetCharCase).Default(TEditCharCase::ecNormal);
    p.Prop("ClickKey", &P::ClickKey, &P::SetClickKey).Default(TShortCut(16397));
    p.Prop("DropDownAutoWidth", &P::DropDownAutoWidth, &P::SetDropDownAutoWidth).Default(true);
    p.Prop("DropDownListStyle", &P::DropDownListStyle, &P::SetDropDownListStyle).Default(lsEditList);
    p.Prop("DropDownRows", &P::DropDownRows, &P::SetDropDownRows).Default(8);
    p.Prop("DropDownSizeable", &P::DropDownSizeable, &P::SetDropDownSizeable).Default(false);
    p.Prop("DropDownWidth", &P::DropDownWidth, &P::SetDropDownWidth).Default(0);
    p.Prop("HideSelection", &P::HideSelection, &P::SetHideSelection).Default(true);
    p.Prop("IgnoreMaskBlank", &P::IgnoreMaskBlank, &P::SetIgnoreMaskBlank).Default(false);
    p.Prop("ImeMode", &P::ImeMode, &P::SetImeMode).Default(imDontCare);
    p.Prop("ImeName", &P::ImeName, &P::SetImeName);
    p.Prop("ImmediateDropDown", &P::ImmediateDropDown, &P::SetImmediateDropDown).Default(true);
    p.Prop("ImmediateUpdateText", &P::ImmediateUpdateText, &P::SetImmediateUpdateText).Default(false);
    p.Prop("IncrementalSearch", &P::IncrementalSearch, &P::SetIncrementalSearch).Default(true);
    p.Prop("ItemHeight", &P::ItemHeight, &P::SetItemHeight).Default(0);
    p.Prop("LookupItems", &P::LookupItems, &P::SetLookupItems);
    p.Prop("MaskKind", &P::MaskKind, &P::SetMaskKind).Default(emkStandard);
    p.Prop("EditMask", &P::StoredEditMask, &P::SetEditMask).Stored([](TObject*) { return true; });
    p.Prop("MaxItemCount", &P::MaxItemCount, &P::SetMaxItemCount).Default(0);
    p.Prop("MaxLength", &P::MaxLength, &P::SetMaxLength).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsMaxLengthStored();
    });
    p.Prop("OEMConvert", &P::OEMConvert, &P::SetOEMConvert).Default(false);
    p.Prop("PopupAlignment", &P::PopupAlignment, &P::SetPopupAlignment).Default(taLeftJustify);
    p.Prop("PostPopupValueOnTab", &P::PostPopupValueOnTab, &P::SetPostPopupValueOnTab).Default(false);
    p.Prop("Revertable", &P::Revertable, &P::SetRevertable).Default(false);
    p.Prop("ShowEllipsis", &P::ShowEllipsis, &P::SetShowEllipsis).Default(true);
    p.Prop("ValidateOnEnter", &P::ValidateOnEnter, &P::SetValidateOnEnter).Default(true);
    p.Prop("OnButtonClick", &P::OnButtonClick, &P::OnButtonClick);
    p.Prop("OnCloseUp", &P::OnCloseUp, &P::OnCloseUp);
    p.Prop("OnInitPopup", &P::OnInitPopup, &P::OnInitPopup);
    p.Prop("OnNewLookupDisplayText", &P::OnNewLookupDisplayText, &P::OnNewLookupDisplayText);
    p.Prop("OnPopup", &P::OnPopup, &P::OnPopup);
  });
  RegisterProps<TuxMRUEdit>([](TPropBuilder<TuxMRUEdit>& p) {
    p.Prop("Properties", &TuxMRUEdit::Properties, &TuxMRUEdit::SetProperties);
    uxPublishEditStyles(p);
    p.Prop("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(true);
    p.Prop("Text", &TuxCustomTextEdit::Text, &TuxCustomTextEdit::SetText);
    p.Prop("BeepOnEnter", &TuxCustomTextEdit::BeepOnEnter, &TuxCustomTextEdit::SetBeepOnEnter).Default(true);
    PublishControlProps(p,
                        "Align Anchors Constraints DragCursor DragKind DragMode Enabled ImeMode ImeName "
                        "ParentColor ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible "
                        "OnClick OnContextPopup OnDblClick OnDragDrop OnDragOver OnEndDrag OnEnter OnExit OnKeyDown "
                        "OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnStartDrag",
                        TControlPropDefaults{clWindow, false, true, true});
  });
}

}  // namespace

void uxInitMRUEditUnit() {
  // Only the first call registers; later ones just raise the count.
  if (MRUEditInitCount++ > 0) return;
  uxRegisterEditClass<TuxMRUEdit>();
  uxGetEditPropertiesRegistry()->Register(
      TuxMRUEditProperties::StaticClass(),
      uxTranslateString("MRUEdit|Represents a text editor displaying the list of most recently used items (MRU) "
                        "within a dropdown window"));
  uxGetFilterEditsController()->Register(TuxMRUEditProperties::StaticClass(), &FilterMRUEditHelper);
  PublishMRUEdit();
}

void uxDoneMRUEditUnit() {
  // An unmatched call at zero is ignored, and only the call that brings the count to zero
  // unregisters. After two inits, the first call leaves 1 and returns.
  if (MRUEditInitCount == 0 || --MRUEditInitCount > 0) return;
  // Tested first, since the controller may no longer exist at shutdown.
  if (uxFilterEditsControllerExists())
    uxGetFilterEditsController()->Unregister(TuxMRUEditProperties::StaticClass(), &FilterMRUEditHelper);
  uxGetEditPropertiesRegistry()->Unregister(TuxMRUEditProperties::StaticClass());
}
