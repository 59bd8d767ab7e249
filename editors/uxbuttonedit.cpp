/*
 * Sets up a mask editor that is born with one button, and makes it known to the edit registry, the
 * class streamer and the property publisher. The properties constructor adds the button, and the
 * first ReadState takes it away again before stored buttons arrive. Start-up and shutdown calls
 * are counted in pairs: the first start-up registers, the last shutdown removes the registry
 * entry. The published property list is built once per process and outlives that count.
 */
#include "editors/uxbuttonedit.h"

#include "editors/uxeditrepository.h"
#include "framework/uxclasses.h"
#include "platform/classes/typinfo.h"

TuxCustomButtonEditProperties::TuxCustomButtonEditProperties(TPersistent* AOwner)
    : TuxCustomMaskEditProperties(AOwner) {
  // Runs for each new properties object, including one about to be loaded from a stream, which is
  // why ReadState has to clear the collection first.
  TuxEditButton* B = Buttons()->Add();
  B->SetKind(bkEllipsis);
  B->SetDefault(true);
}

// Applies to TuxButtonEditProperties as well, which doesn't override it.
TuxCustomEditClass TuxCustomButtonEditProperties::GetContainerClass() { return TuxButtonEdit::StaticClass(); }

void TuxButtonEdit::ReadState(TReader* Reader) {
  // ReadState can run several times for one editor, as when an inherited form is read after its
  // ancestor. The flag limits the clearing to the first run, so buttons from an earlier
  // description survive the later ones.
  if (!FButtonsCleared) {
    FButtonsCleared = true;
    Properties()->Buttons()->Clear();
    if (TuxCustomEdit::GetActiveProperties() != Properties()) TuxCustomEdit::GetActiveProperties()->Buttons()->Clear();
  }
  // Must follow the clearing, because the stored buttons are read in this call.
  TuxCustomButtonEdit::ReadState(Reader);
}

namespace {

int ButtonEditInitCount = 0;

void PublishButtonEdit() {
  // Separate from the start-up count: after a full shutdown the count is 0 again and a new
  // start-up gets here a second time, but the properties must not be published twice.
  static bool Published = false;
  if (Published) return;
  Published = true;
  RegisterClasses({TuxCustomButtonEdit::StaticClass(), TuxButtonEdit::StaticClass(),
                   TuxButtonEditProperties::StaticClass()});
  using P = TuxButtonEditProperties;
  RegisterProps<P>([](TPropBuilder<P>& p) {
    p.Prop("Alignment", &P::GetAlignment, &P::SetAlignment);
    p.Prop("AssignedValues", &P::AssignedValues);
    p.Prop("AutoSelect", &P::AutoSelect, &P::SetAutoSelect).Default(true);
    p.Prop("BeepOnError", &P::BeepOnError, &P::SetBeepOnError).Default(false);
    // An empty collection is not written. On loading, ReadState has already dropped the
    // constructor's button, so an editor saved without buttons comes back without them.
    p.Prop("Buttons", &P::Buttons, &P::SetButtons).Stored([](TObject* O) {
      return static_cast<P*>(O)->Buttons()->Count() > 0;
    });
    p.Prop("CaseInsensitive", &P::CaseInsensitive, &P::SetCaseInsensitive).Default(true);
    p.Prop("CharCase", &P::CharCase, &P::SetCharCase).Default(TEditCharCase::ecNormal);
    p.Prop("ClearKey", &P::ClearKey, &P::SetClearKey).Default(TShortCut(0));
    // 16397 is 16384 (the Ctrl flag of a shortcut) plus 13 (Enter).
    p.Prop("ClickKey", &P::ClickKey, &P::SetClickKey).Default(TShortCut(16397));
    p.Prop("EchoMode", &P::EchoMode, &P::SetEchoMode).Default(eemNormal);
    p.Prop("HideCursor", &P::HideCursor, &P::SetHideCursor).Default(false);
    p.Prop("HideSelection", &P::HideSelection, &P::SetHideSelection).Default(true);
    p.Prop("IgnoreMaskBlank", &P::IgnoreMaskBlank, &P::SetIgnoreMaskBlank).Default(false);
    p.Prop("ImeMode", &P::ImeMode, &P::SetImeMode).Default(imDontCare);
    p.Prop("ImeName", &P::ImeName, &P::SetImeName);
    p.Prop("IncrementalSearch", &P::IncrementalSearch, &P::SetIncrementalSearch).Default(true);
    p.Prop("LookupItems", &P::LookupItems, &P::SetLookupItems);
    p.Prop("LookupItemsSorted", &P::LookupItemsSorted, &P::SetLookupItemsSorted).Default(false);
    p.Prop("MaskKind", &P::MaskKind, &P::SetMaskKind).Default(emkStandard);
    // Always written, so a stored empty mask overrides a data field's.
    p.Prop("EditMask", &P::StoredEditMask, &P::SetEditMask).Stored([](TObject*) { return true; });
    // Whether a length is written is decided by the properties object itself, not by comparison
    // with a fixed default; ReadOnly works the same way.
    p.Prop("MaxLength", &P::MaxLength, &P::SetMaxLength).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsMaxLengthStored();
    });
    p.Prop("OEMConvert", &P::OEMConvert, &P::SetOEMConvert).Default(false);
    p.Prop("PasswordChar", &P::PasswordChar, &P::SetPasswordChar).Default(char(0));
    p.Prop("ReadOnly", &P::GetReadOnly, &P::SetReadOnly).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsReadOnlyStored();
    });
    p.Prop("UseLeftAlignmentOnEditing", &P::UseLeftAlignmentOnEditing, &P::SetUseLeftAlignmentOnEditing)
        .Default(true);
    p.Prop("ValidateOnEnter", &P::ValidateOnEnter, &P::SetValidateOnEnter).Default(true);
    p.Prop("ViewStyle", &P::ViewStyle, &P::SetViewStyle).Default(vsNormal);
    p.Prop("OnButtonClick", &P::OnButtonClick, &P::OnButtonClick);
    p.Prop("OnChange", &P::OnChange, &P::OnChange);
    p.Prop("OnEditValueChanged", &P::OnEditValueChanged, &P::OnEditValueChanged);
    p.Prop("OnNewLookupDisplayText", &P::OnNewLookupDisplayText, &P::OnNewLookupDisplayText);
    p.Prop("OnValidate", &P::OnValidate, &P::OnValidate);
  });
  RegisterProps<TuxButtonEdit>([](TPropBuilder<TuxButtonEdit>& p) {
    p.Prop("Properties", &TuxButtonEdit::Properties, &TuxButtonEdit::SetProperties);
    uxPublishEditStyles(p);
    p.Prop("Text", &TuxCustomTextEdit::Text, &TuxCustomTextEdit::SetText);
    p.Prop("BeepOnEnter", &TuxCustomTextEdit::BeepOnEnter, &TuxCustomTextEdit::SetBeepOnEnter).Default(true);
    p.Prop("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(true);
    PublishControlProps(p,
                        "Align Anchors Constraints DragCursor DragKind DragMode Enabled ImeMode ImeName "
                        "ParentColor ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible "
                        "OnClick OnContextPopup OnDblClick OnDragDrop OnDragOver OnEndDrag OnEnter OnExit OnKeyDown "
                        "OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnStartDrag",
                        TControlPropDefaults{clWindow, false, true, true});
  });
}

}  // namespace

void uxInitButtonEditUnit() {
  // The old count is tested, so only the call that finds 0 registers; later calls just raise the
  // count.
  if (ButtonEditInitCount++ > 0) return;
  uxRegisterEditClass<TuxButtonEdit>();
  uxGetEditPropertiesRegistry()->Register(
      TuxButtonEditProperties::StaticClass(),
      uxTranslateString("ButtonEdit|Represents an edit control with embedded buttons"));
  PublishButtonEdit();
}

void uxDoneButtonEditUnit() {
  // The test for 0 comes first so that an unmatched call can't take the count below zero. After
  // two start-ups, the first shutdown goes from 2 to 1 and returns, the second reaches 0 and
  // unregisters.
  if (ButtonEditInitCount == 0 || --ButtonEditInitCount > 0) return;
  uxGetEditPropertiesRegistry()->Unregister(TuxButtonEditProperties::StaticClass());
}
