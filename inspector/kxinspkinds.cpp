// The row kinds and their text forms.
#include "inspector/kxinspkinds.h"

#include <cmath>
#include <memory>

#include "inplace/kxresources.h"
#include "platform/controls/extctrls.h"
#include "platform/rtl/resources.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/sysutils.h"

// Implements inspector rows that edit a value through a particular in-place editor: masks,
// drop-downs, dates, check boxes, numbers, pictures and others. A row holds the settings;
// InitEditProperties hands them to the editor, LoadEditValue fills the editor from the row,
// SaveEditValue writes the result back through SetEditText, and PrepareViewData sets up the
// painting of a cell. InitEditProperties and PrepareViewData run the parent kind's part first,
// then cast to the class they know before setting what is special to it. Editor events go through
// row methods, so that a handler receives the row as Sender. Setters that affect the look call
// Changed, and Assign gathers those calls into one inspector update.
KX_EDIT_CLASS_IMPL(TkxInspectorMaskEdit)
KX_EDIT_CLASS_IMPL(TkxInspectorDropDownEdit)
KX_EDIT_CLASS_IMPL(TkxInspectorDateEdit)
KX_EDIT_CLASS_IMPL(TkxInspectorCheckEdit)
KX_EDIT_CLASS_IMPL(TkxInspectorCalcEdit)
KX_EDIT_CLASS_IMPL(TkxInspectorSpinEdit)
KX_EDIT_CLASS_IMPL(TkxInspectorPickEdit)
KX_EDIT_CLASS_IMPL(TkxInspectorImageEdit)
KX_EDIT_CLASS_IMPL(TkxInspectorPopupEdit)
KX_EDIT_CLASS_IMPL(TkxInspectorMemoEdit)

namespace kxinspkinds_cpp {
// Starting texts for check rows. A row takes its own copies when it is constructed and again in
// RestoreDefaults; StateOfText compares with the copies, not with these.
AnsiString gCheckedText = "True", gUncheckedText = "False";

// Brackets Fn in the row's inspector's BeginUpdate/EndUpdate.
template <class F>
void InUpdate(TkxInspectorRow* Row, F Fn) {
  // The inspector is read once, so EndUpdate goes to the same object as BeginUpdate even if Fn
  // alters the row. A row without an inspector gives null, and Fn then runs without the bracket.
  TCustomkxInspectorControl* i = Row->Inspector();
  if (i) i->BeginUpdate();
  try {
    Fn();
  } catch (...) {
    // Without this call an exception from Fn would leave BeginUpdate unmatched. The exception
    // itself still reaches the caller.
    if (i) i->EndUpdate();
    throw;
  }
  if (i) i->EndUpdate();
}
}  // namespace kxinspkinds_cpp
using namespace kxinspkinds_cpp;

AnsiString kxInspectorCheckedText() { return gCheckedText; }
AnsiString kxInspectorUncheckedText() { return gUncheckedText; }
// Rows that already exist keep their texts. A row constructed while the checked text was "True"
// still holds "True" after this sets "Yes", and changes to "Yes" at its next RestoreDefaults.
void SetInspectorCheckTexts(const AnsiString& Checked, const AnsiString& Unchecked) {
  gCheckedText = Checked;
  gUncheckedText = Unchecked;
}

// ---------------------------------------------------------------------------
// Mask

AnsiString TkxInspectorMaskRow::EditMask() {
  // The flag decides, not the content of the mask. While no mask has been set, GetDefaultEditMask
  // is asked at each call, so a default that changes takes effect without anything being reset
  // here.
  if (FEditMaskAssigned) return FEditMask;
  AnsiString m;
  GetDefaultEditMask(m);
  return m;
}

void TkxInspectorMaskRow::SetEditMask(const AnsiString& Value) {
  if (Value == FEditMask) return;
  FEditMask = Value;
  // From here on EditMask answers FEditMask and no longer asks for the default.
  FEditMaskAssigned = true;
}

bool TkxInspectorMaskRow::IsEditMaskStored() {
  AnsiString d;
  GetDefaultEditMask(d);
  // A mask needs storing when it was set and also differs from the present default. Setting a mask
  // equal to the default therefore stores nothing.
  return FEditMaskAssigned && FEditMask != d;
}

void TkxInspectorMaskRow::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TkxInspectorMaskRow*>(Source);
  // A source that is not a mask row has no mask settings to give, so the parent handles the whole
  // copy. The other kinds in this unit use the same fallback.
  if (!src) {
    TkxInspectorRow::Assign(Source);
    return;
  }
  InUpdate(this, [&] {
    TkxInspectorRow::Assign(Source);
    // A source that still uses its default passes no mask on. Copying its field regardless would
    // raise this row's flag and cut it off from its own GetDefaultEditMask.
    if (src->FEditMaskAssigned) SetEditMask(src->FEditMask);
    IgnoreMaskBlank = src->IgnoreMaskBlank;
  });
}

void TkxInspectorMaskRow::RestoreDefaults() {
  TkxInspectorRow::RestoreDefaults();
  AnsiString d;
  GetDefaultEditMask(d);
  SetEditMask(d);
  IgnoreMaskBlank = false;
  // This must stay after SetEditMask, which raises the flag. With the flag down, EditMask follows
  // the default again instead of the copy just taken.
  FEditMaskAssigned = false;
}

void TkxInspectorMaskRow::InitEditProperties(TkxInplaceEdit* Edit) {
  TkxInspectorRow::InitEditProperties(Edit);
  if (auto* m = dynamic_cast<TkxInplaceMaskEdit*>(Edit)) {
    m->SetEditMask(EditMask());
    m->SetIgnoreBlanks(IgnoreMaskBlank);
  }
}

void TkxInspectorMaskRow::LoadEditValue(TkxInplaceEdit* Edit, Variant& Value) {
  auto* m = dynamic_cast<TkxInplaceMaskEdit*>(Edit);
  if (!m) {
    TkxInspectorRow::LoadEditValue(Edit, Value);
    return;
  }
  // The row's text is put through the editor's mask and Value takes the result, not the raw text,
  // so Value agrees with what the editor holds right after loading.
  m->SetMaskText(EditText());
  Value = Variant(m->GetMaskText());
}

void TkxInspectorMaskRow::SaveEditValue(TkxInplaceEdit* Edit, Variant& Value) {
  auto* m = dynamic_cast<TkxInplaceMaskEdit*>(Edit);
  if (!m) {
    TkxInspectorRow::SaveEditValue(Edit, Value);
    return;
  }
  SetEditText(m->GetMaskText());
  // Value is read back from the row, so it shows what the row holds after SetEditText and not
  // merely what the editor offered.
  Value = Variant(EditText());
}

// ---------------------------------------------------------------------------
// Drop-down base

TkxInspectorDropDownRow::~TkxInspectorDropDownRow() { delete FButtonGlyph; }

// The bitmap is made at the first read and belongs to the row, so callers must not delete it. A
// mere read can leave an empty bitmap behind, which is why the code that uses FButtonGlyph also
// tests Empty.
TBitmap* TkxInspectorDropDownRow::ButtonGlyph() {
  if (!FButtonGlyph) FButtonGlyph = new TBitmap();
  return FButtonGlyph;
}

void TkxInspectorDropDownRow::SetButtonGlyph(TBitmap* Value) {
  // A null or empty bitmap means no glyph: the row's own bitmap is dropped, and if there was none
  // the call ends without Changed. Otherwise the picture is copied, and Value stays the caller's.
  if (!Value || Value->Empty()) {
    if (!FButtonGlyph) return;
    delete FButtonGlyph;
    FButtonGlyph = nullptr;
  } else {
    ButtonGlyph()->Assign(Value);
  }
  Changed();
}

void TkxInspectorDropDownRow::DoEditButtonClick(TObject* Sender) {
  if (OnEditButtonClick) OnEditButtonClick(this);
}

void TkxInspectorDropDownRow::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TkxInspectorDropDownRow*>(Source);
  if (!src) {
    TkxInspectorRow::Assign(Source);
    return;
  }
  InUpdate(this, [&] {
    TkxInspectorRow::Assign(Source);
    // The field is passed and not ButtonGlyph(), so copying does not create a bitmap in the
    // source. A null field clears this row's glyph.
    SetButtonGlyph(src->FButtonGlyph);
    DropDownRows = src->DropDownRows;
    DropDownWidth = src->DropDownWidth;
    ImmediateDropDown = src->ImmediateDropDown;
    ImmediatePopup = src->ImmediatePopup;
    PopupAlignment = src->PopupAlignment;
    PopupBorder = src->PopupBorder;
  });
}

void TkxInspectorDropDownRow::RestoreDefaults() {
  TkxInspectorRow::RestoreDefaults();
  DropDownRows = 7;
  DropDownWidth = 0;
  ImmediateDropDown = false;
  ImmediatePopup = false;
  PopupAlignment = taLeftJustify;
  PopupBorder = pbDefault;
}

void TkxInspectorDropDownRow::InitEditProperties(TkxInplaceEdit* Edit) {
  TkxInspectorRow::InitEditProperties(Edit);
  auto* d = dynamic_cast<TkxInplaceDropDownEdit*>(Edit);
  if (!d) return;
  // An empty bitmap is passed as null, so the editor sees one form of "no glyph" whether the
  // bitmap was never made or was merely read.
  d->SetButtonGlyph(FButtonGlyph && !FButtonGlyph->Empty() ? FButtonGlyph : nullptr);
  d->ImmediateDropDown = ImmediateDropDown;
  d->DropDownRows = DropDownRows;
  d->DropDownWidth = DropDownWidth;
  d->ImmediatePopup = ImmediatePopup;
  d->PopupAlignment = PopupAlignment;
  d->PopupBorder = PopupBorder;
  // The editor's events are bound to this row object, so the row has to stay alive for as long as
  // the editor can fire them. Row kinds with an event of their own for closing override DoCloseUp.
  d->OnHostCloseUp = TkxHostCloseUpEvent(this, &TkxInspectorDropDownRow::DoCloseUp);
  d->OnHostEditButtonClick = TNotifyEvent(this, &TkxInspectorDropDownRow::DoEditButtonClick);
}

void TkxInspectorDropDownRow::PrepareViewData(TkxEditViewData* VD, TkxInspectorCellViewData* Cell) {
  TkxInspectorRow::PrepareViewData(VD, Cell);
  if (auto* d = dynamic_cast<TkxDropDownEditViewData*>(VD)) {
    d->ButtonGlyph = FButtonGlyph && !FButtonGlyph->Empty() ? FButtonGlyph : nullptr;
    // A cell that is painted and not edited shows no drop-down button. The index -1 marks that no
    // button is hot and none is pushed.
    d->ButtonsHidden = true;
    d->HotButton = -1;
    d->PushedButton = -1;
  }
}

// ---------------------------------------------------------------------------
// Date

void TkxInspectorDateRow::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TkxInspectorDateRow*>(Source);
  if (!src) {
    TkxInspectorDropDownRow::Assign(Source);
    return;
  }
  // The parent's Assign opens a bracket of its own inside this one, so the inspector's BeginUpdate
  // and EndUpdate calls nest. The outer pair covers the date fields as well.
  InUpdate(this, [&] {
    TkxInspectorDropDownRow::Assign(Source);
    DateButtons = src->DateButtons;
    DateOnError = src->DateOnError;
    DateValidation = src->DateValidation;
    SaveTime = src->SaveTime;
    UseEditMask = src->UseEditMask;
  });
}

void TkxInspectorDateRow::RestoreDefaults() {
  TkxInspectorDropDownRow::RestoreDefaults();
  // The parent's RestoreDefaults has reset the drop-down settings by now; these lines add the date
  // settings and write plain fields.
  DateButtons = TDateButtons{btnToday, btnClear};
  DateOnError = deToday;
  DateValidation = false;
  SaveTime = true;
  UseEditMask = false;
}

void TkxInspectorDateRow::InitEditProperties(TkxInplaceEdit* Edit) {
  TkxInspectorDropDownRow::InitEditProperties(Edit);
  auto* d = dynamic_cast<TkxInplaceDateEdit*>(Edit);
  if (!d) return;
  // The Clear button is removed from a copy, so the row's own setting survives. With DateButtons
  // at btnToday and btnClear and a required value, the editor gets btnToday alone; once the value
  // is no longer required, the next setup offers both again.
  TDateButtons b = DateButtons;
  if (IsValueRequired()) b >> btnClear;
  d->DateButtons = b;
  d->DateOnError = DateOnError;
  d->DateValidation = DateValidation;
  d->SaveTime = SaveTime;
  d->SetUseEditMask(UseEditMask);
  // Any handler left from an earlier setup is dropped first. A row without a handler leaves the
  // editor's event null, instead of bound to a routing method that would do nothing.
  d->OnDateValidateInput = nullptr;
  if (OnDateValidateInput) {
    // The row is the Sender of its own event.
    d->OnDateValidateInput = TkxDateValidateInput(this, &TkxInspectorDateRow::RouteDateValidateInput);
  }
}

void TkxInspectorDateRow::RouteDateValidateInput(TObject* Sender, const AnsiString& AText, TDateTime& ADate,
                                                 AnsiString& AMessage, bool& AError) {
  // Tested again here, because the row's handler can be taken away after the editor was set up.
  if (OnDateValidateInput) OnDateValidateInput(this, AText, ADate, AMessage, AError);
}

// ---------------------------------------------------------------------------
// Check

TkxInspectorCheckRow::TkxInspectorCheckRow(TComponent* AOwner)
    : TkxInspectorRow(AOwner), FValueChecked(gCheckedText), FValueUnchecked(gUncheckedText) {}

TkxInspectorCheckRow::~TkxInspectorCheckRow() { delete FGlyph; }

void TkxInspectorCheckRow::SetBorder3D(bool Value) {
  if (Value == FBorder3D) return;
  FBorder3D = Value;
  Changed();
}

// Made at the first read and owned by the row. Reading it therefore changes FGlyph from null to an
// empty bitmap.
TBitmap* TkxInspectorCheckRow::Glyph() {
  if (!FGlyph) FGlyph = new TBitmap();
  return FGlyph;
}

void TkxInspectorCheckRow::SetGlyph(TBitmap* Value) {
  // The picture is copied into the row's own bitmap, so Value stays the caller's. Assigning an
  // empty picture leaves an empty bitmap and not a null pointer; PrepareViewData treats the two
  // alike.
  Glyph()->Assign(Value);
  Changed();
}

void TkxInspectorCheckRow::SetGlyphCount(int Value) {
  if (Value == FGlyphCount) return;
  FGlyphCount = Value;
  // The count matters together with a bitmap, so without one there is nothing to repaint.
  if (FGlyph) Changed();
}

void TkxInspectorCheckRow::SetShowNullFieldStyle(TkxShowNullFieldStyle Value) {
  if (Value == FShowNullFieldStyle) return;
  FShowNullFieldStyle = Value;
  Changed();
}

void TkxInspectorCheckRow::SetValueChecked(const AnsiString& Value) {
  if (Value == FValueChecked) return;
  FValueChecked = Value;
  Changed();
}

void TkxInspectorCheckRow::SetValueGrayed(const AnsiString& Value) {
  if (Value == FValueGrayed) return;
  FValueGrayed = Value;
  Changed();
}

void TkxInspectorCheckRow::SetValueUnchecked(const AnsiString& Value) {
  if (Value == FValueUnchecked) return;
  FValueUnchecked = Value;
  Changed();
}

// Case is ignored, and the checked text is tried first, so it wins if both texts are the same.
// With "True" and "False", "true" is checked, "FALSE" is unchecked, and any other text, such as
// "maybe", is grayed.
TkxCheckBoxState TkxInspectorCheckRow::StateOfText(const AnsiString& Text) const {
  if (AnsiSameText(Text, FValueChecked)) return cbsChecked;
  if (!AnsiSameText(Text, FValueUnchecked)) return cbsGrayed;
  return cbsUnchecked;
}

// The reverse of StateOfText, used when an editor's state is saved. Case is not kept: a value
// "TRUE" that loads as checked is saved as "True" if that is the row's checked text. A state
// survives the round trip as long as the three texts differ by more than case.
AnsiString TkxInspectorCheckRow::TextOfState(TkxCheckBoxState State) const {
  switch (State) {
    case cbsChecked: return FValueChecked;
    case cbsGrayed: return FValueGrayed;
    default: return FValueUnchecked;
  }
}

void TkxInspectorCheckRow::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TkxInspectorCheckRow*>(Source);
  if (!src) {
    TkxInspectorRow::Assign(Source);
    return;
  }
  InUpdate(this, [&] {
    TkxInspectorRow::Assign(Source);
    AllowGrayed = src->AllowGrayed;
    SetBorder3D(src->FBorder3D);
    if (src->FGlyph) SetGlyph(src->FGlyph);
    SetGlyphCount(src->FGlyphCount);
    SetShowNullFieldStyle(src->FShowNullFieldStyle);
    SetValueChecked(src->FValueChecked);
    SetValueGrayed(src->FValueGrayed);
    SetValueUnchecked(src->FValueUnchecked);
  });
}

void TkxInspectorCheckRow::RestoreDefaults() {
  TkxInspectorRow::RestoreDefaults();
  // No glyph by default: one is made again when it is read or set.
  delete FGlyph;
  // The pointer must be null after the delete, since Glyph(), GetMinRowHeight and the painting
  // code test it before they use it.
  FGlyph = nullptr;
  // The fields are written directly and not through their setters, so these lines do not call
  // Changed one by one.
  AllowGrayed = false;
  FBorder3D = false;
  FGlyphCount = 6;
  FShowNullFieldStyle = nsUnchecked;
  // Taken from the shared texts as they are now, which may differ from those in force when the row
  // was constructed.
  FValueChecked = gCheckedText;
  FValueGrayed.clear();
  FValueUnchecked = gUncheckedText;
}

void TkxInspectorCheckRow::DoChange(TObject* Sender) {
  TkxInspectorRow::DoChange(Sender);
  // The parent is told of the change in either case, but while InspectorInitializing is true the
  // change is not reported as a click.
  if (InspectorInitializing()) return;
  auto* c = dynamic_cast<TkxInplaceCheckEdit*>(Sender);
  if (c && OnToggleClick) OnToggleClick(this, TextOfState(c->State()), c->State());
}

int TkxInspectorCheckRow::GetMinRowHeight(TCanvas* Canvas) {
  int w = 0, h = 0;
  // A glyph whose size can be worked out sets the height by itself. Without a glyph, or when
  // GetGlyphSize fails, the default check height plus 2 is used.
  if (FGlyph && TkxInplaceCheckEdit::GetGlyphSize(FGlyph, FGlyphCount, w, h)) return h;
  return kxDefaultCheckHeight + 2;
}

void TkxInspectorCheckRow::InitEditProperties(TkxInplaceEdit* Edit) {
  TkxInspectorRow::InitEditProperties(Edit);
  auto* c = dynamic_cast<TkxInplaceCheckEdit*>(Edit);
  if (!c) return;
  c->SetAlignment(taCenter);
  c->AllowGrayed = AllowGrayed;
  c->Style()->SetButtonStyle(FBorder3D ? bts3D : btsSimple);
  c->SetGlyph(FGlyph);
  c->SetGlyphCount(FGlyphCount);
  c->SetShowNullFieldStyle(FShowNullFieldStyle);
}

void TkxInspectorCheckRow::LoadEditValue(TkxInplaceEdit* Edit, Variant& Value) {
  auto* c = dynamic_cast<TkxInplaceCheckEdit*>(Edit);
  if (!c) {
    TkxInspectorRow::LoadEditValue(Edit, Value);
    return;
  }
  // Value keeps the text exactly as the row has it, while the editor receives just a state. The
  // text "maybe" shows as a grayed box, yet Value still says "maybe".
  const AnsiString t = EditText();
  Value = Variant(t);
  c->SetState(StateOfText(t));
}

void TkxInspectorCheckRow::SaveEditValue(TkxInplaceEdit* Edit, Variant& Value) {
  auto* c = dynamic_cast<TkxInplaceCheckEdit*>(Edit);
  if (!c) {
    TkxInspectorRow::SaveEditValue(Edit, Value);
    return;
  }
  SetEditText(TextOfState(c->State()));
  Value = Variant(EditText());
}

bool TkxInspectorCheckRow::IsTextClipped(bool IsValue, const TRect& CellRect, AnsiString& Text) {
  // The value is drawn as a box and not as text, so it has nothing to clip. The caption side still
  // gets the parent's answer.
  if (IsValue) return false;
  return TkxInspectorRow::IsTextClipped(IsValue, CellRect, Text);
}

void TkxInspectorCheckRow::PrepareViewData(TkxEditViewData* VD, TkxInspectorCellViewData* Cell) {
  TkxInspectorRow::PrepareViewData(VD, Cell);
  // The painter receives the state as a number in place of the text. It comes from DisplayText,
  // while LoadEditValue uses EditText, so a row whose two texts differ can paint one state and
  // edit another.
  VD->Value = Variant(int(StateOfText(DisplayText())));
  VD->Alignment = taCenter;
  VD->ButtonStyle = FBorder3D ? bts3D : btsSimple;
  if (auto* c = dynamic_cast<TkxCheckEditViewData*>(VD)) {
    c->Glyph = FGlyph && !FGlyph->Empty() ? FGlyph : nullptr;
    c->GlyphCount = FGlyphCount;
    c->NullLook = FShowNullFieldStyle;
  }
}

// ---------------------------------------------------------------------------
// Calculator

void TkxInspectorCalcRow::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TkxInspectorCalcRow*>(Source);
  if (!src) {
    TkxInspectorDropDownRow::Assign(Source);
    return;
  }
  InUpdate(this, [&] {
    TkxInspectorDropDownRow::Assign(Source);
    // The drop-down part has just been copied by the parent, so what remains is special to the
    // calculator.
    BeepOnError = src->BeepOnError;
    ButtonStyle = src->ButtonStyle;
    Precision = src->Precision;
    QuickClose = src->QuickClose;
    ShowButtonFrame = src->ShowButtonFrame;
  });
}

void TkxInspectorCalcRow::RestoreDefaults() {
  TkxInspectorDropDownRow::RestoreDefaults();
  BeepOnError = true;
  ButtonStyle = bsStandard;
  Precision = 13;
  QuickClose = false;
  ShowButtonFrame = false;
}

void TkxInspectorCalcRow::InitEditProperties(TkxInplaceEdit* Edit) {
  TkxInspectorDropDownRow::InitEditProperties(Edit);
  // With another editor class the drop-down settings made by the parent's call still stand, and
  // the calculator settings are left out.
  auto* c = dynamic_cast<TkxInplaceCalcEdit*>(Edit);
  if (!c) return;
  c->BeepOnError = BeepOnError;
  c->ButtonStyle = ButtonStyle;
  c->Precision = Precision;
  c->QuickClose = QuickClose;
  c->ShowButtonFrame = ShowButtonFrame;
}

// ---------------------------------------------------------------------------
// Spin

double TkxInspectorSpinRow::MinValue() { return FMin.Get(GetDefaultMinValue()); }
// A bound that was not set falls back to the virtual default, asked at each call, so a derived row
// can change its range without storing a number.
double TkxInspectorSpinRow::MaxValue() { return FMax.Get(GetDefaultMaxValue()); }
void TkxInspectorSpinRow::SetMinValue(double Value) { FMin.Set(Value); }
void TkxInspectorSpinRow::SetMaxValue(double Value) { FMax.Set(Value); }
bool TkxInspectorSpinRow::IsMinValueStored() { return FMin.Stored(GetDefaultMinValue()); }
bool TkxInspectorSpinRow::IsMaxValueStored() { return FMax.Stored(GetDefaultMaxValue()); }

void TkxInspectorSpinRow::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TkxInspectorSpinRow*>(Source);
  if (!src) {
    TkxInspectorRow::Assign(Source);
    return;
  }
  InUpdate(this, [&] {
    TkxInspectorRow::Assign(Source);
    EditorEnabled = src->EditorEnabled;
    Increment = src->Increment;
    // The flag is tested so that a source on its default range does not turn those defaults into
    // fixed bounds here. This row then keeps whatever bound it had.
    if (src->FMin.Assigned) SetMinValue(src->FMin.Value);
    if (src->FMax.Assigned) SetMaxValue(src->FMax.Value);
    UseCtrlIncrement = src->UseCtrlIncrement;
  });
}

void TkxInspectorSpinRow::RestoreDefaults() {
  TkxInspectorRow::RestoreDefaults();
  EditorEnabled = true;
  Increment = 1;
  UseCtrlIncrement = true;
  // Clearing drops the assignment itself instead of writing a number, so MinValue and MaxValue
  // answer the defaults again.
  FMin.Clear();
  FMax.Clear();
}

void TkxInspectorSpinRow::InitEditProperties(TkxInplaceEdit* Edit) {
  TkxInspectorRow::InitEditProperties(Edit);
  auto* s = dynamic_cast<TkxInplaceSpinEdit*>(Edit);
  if (!s) return;
  s->EditorEnabled = EditorEnabled;
  s->Increment = Increment;
  // The maximum comes first. Both arguments are doubles, so swapping them would compile without
  // complaint.
  s->SetValueRange(MaxValue(), MinValue());
  s->UseCtrlIncrement = UseCtrlIncrement;
  s->SetValueType(GetValueType());
}

void TkxInspectorSpinRow::LoadEditValue(TkxInplaceEdit* Edit, Variant& Value) {
  // The parent runs first because it supplies the Value that is parsed below.
  TkxInspectorRow::LoadEditValue(Edit, Value);
  auto* s = dynamic_cast<TkxInplaceSpinEdit*>(Edit);
  if (!s) return;
  const AnsiString t = VarToStr(Value);
  double v = 0;
  // Blank text is not parsed and loads as 0. Text that StrToFloat rejects with an exception also
  // loads as 0, so a bad value does not stop the editor from opening.
  if (!t.empty()) {
    try {
      v = StrToFloat(t);
    } catch (const Exception&) {
      v = 0;
    }
  }
  s->SetValue(v);
  // Read back from the editor, so the caller gets the number the editor actually took and not the
  // text it was given.
  Value = Variant(s->GetValue());
}

void TkxInspectorSpinRow::SaveEditValue(TkxInplaceEdit* Edit, Variant& Value) {
  auto* s = dynamic_cast<TkxInplaceSpinEdit*>(Edit);
  if (!s) {
    TkxInspectorRow::SaveEditValue(Edit, Value);
    return;
  }
  // The value type decides the text. A float is written with up to 15 significant digits, so 0.1 +
  // 0.2 is stored as 0.3. Other types are rounded to a whole number, halves away from zero: 2.5
  // becomes 3 and -2.5 becomes -3.
  const double v = s->GetValue();
  if (GetValueType() == vtFloat)
    SetEditText(FloatToStrF(v, ffGeneral, 15, 0));
  else
    SetEditText(IntToStr(Int64(std::llround(v))));
  Value = Variant(EditText());
}

void TkxInspectorSpinRow::PrepareViewData(TkxEditViewData* VD, TkxInspectorCellViewData* Cell) {
  TkxInspectorRow::PrepareViewData(VD, Cell);
  // Spin buttons belong to the open editor; a painted cell shows the number alone.
  if (auto* s = dynamic_cast<TkxSpinEditViewData*>(VD)) s->ShowSpinButtons = false;
}

void TkxInspectorTextSpinRow::Assign(TPersistent* Source) {
  TkxInspectorSpinRow::Assign(Source);
  // A plain spin row is a valid source too: the parent copies what the two kinds share, and
  // ValueType here stays as it was.
  if (auto* src = dynamic_cast<TkxInspectorTextSpinRow*>(Source)) ValueType = src->ValueType;
}

void TkxInspectorTextSpinRow::RestoreDefaults() {
  TkxInspectorSpinRow::RestoreDefaults();
  ValueType = vtInt;
}

// ---------------------------------------------------------------------------
// Pick

TkxInspectorPickRow::TkxInspectorPickRow(TComponent* AOwner) : TkxInspectorDropDownRow(AOwner) {
  // The row owns this list and deletes it in its destructor; SetItems copies into it and does not
  // take over the caller's list.
  FItems = new TStringList();
  ImmediateDropDown = true;
}

TkxInspectorPickRow::~TkxInspectorPickRow() { delete FItems; }

void TkxInspectorPickRow::SetItems(TStrings* Value) {
  FItems->Assign(Value);
  Changed();
}

void TkxInspectorPickRow::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TkxInspectorPickRow*>(Source);
  if (!src) {
    TkxInspectorDropDownRow::Assign(Source);
    return;
  }
  InUpdate(this, [&] {
    // The parent's copy includes ImmediateDropDown, so the value set in the constructor gives way
    // to the source's.
    TkxInspectorDropDownRow::Assign(Source);
    DropDownListStyle = src->DropDownListStyle;
    SetItems(src->FItems);
    CanDeleteText = src->CanDeleteText;
    Revertable = src->Revertable;
    Sorted = src->Sorted;
  });
}

void TkxInspectorPickRow::RestoreDefaults() {
  TkxInspectorDropDownRow::RestoreDefaults();
  // The parent has just set this to false. A pick row drops its list at once by default, so the
  // constructor's value has to be put back after that call.
  ImmediateDropDown = true;
  DropDownListStyle = false;
  CanDeleteText = false;
  Revertable = true;
  Sorted = false;
}

void TkxInspectorPickRow::DoCloseUp(TObject* Sender, AnsiString& Text, bool& Accept) {
  // The event works on a Variant and the editor on text, so the text is converted there and back.
  // A handler that changes v changes the text the editor goes on with, and one that changes Accept
  // answers the editor directly.
  Variant v(Text);
  if (OnCloseUp) OnCloseUp(this, v, Accept);
  Text = VarToStr(v);
}

void TkxInspectorPickRow::InitEditProperties(TkxInplaceEdit* Edit) {
  TkxInspectorDropDownRow::InitEditProperties(Edit);
  auto* p = dynamic_cast<TkxInplacePickEdit*>(Edit);
  if (!p) return;
  p->SetDropDownListStyle(DropDownListStyle);
  p->SetItems(FItems);
  p->CanDeleteText = CanDeleteText;
  p->Revertable = Revertable;
  p->SetSorted(Sorted);
}

// ---------------------------------------------------------------------------
// Image

TkxInspectorImageRow::TkxInspectorImageRow(TComponent* AOwner) : TkxInspectorDropDownRow(AOwner) {
  FDescriptions = new TStringList();
  FImageIndexes = new TStringList();
  FValues = new TStringList();
  FImagesLink = new TChangeLink();
  // A change inside the small image list is reported to ImagesChanged through this link, without
  // SetImages being called again.
  FImagesLink->OnChange = TNotifyEvent(this, &TkxInspectorImageRow::ImagesChanged);
  FLargeImagesLink = new TChangeLink();
}

TkxInspectorImageRow::~TkxInspectorImageRow() {
  // The links must leave the image lists before they are deleted, or the lists would go on holding
  // pointers to freed links. The image lists themselves are not owned here and are not deleted.
  if (FImages) FImages->UnRegisterChanges(FImagesLink);
  if (FLargeImages) FLargeImages->UnRegisterChanges(FLargeImagesLink);
  delete FImagesLink;
  delete FLargeImagesLink;
  delete FDescriptions;
  delete FImageIndexes;
  delete FValues;
}

void TkxInspectorImageRow::SetDefaultImages(bool Value) {
  if (Value == FDefaultImages) return;
  FDefaultImages = Value;
  Changed();
}

void TkxInspectorImageRow::SetDescriptions(TStrings* Value) {
  FDescriptions->Assign(Value);
  Changed();
}

void TkxInspectorImageRow::SetImageIndexes(TStrings* Value) {
  FImageIndexes->Assign(Value);
  Changed();
}

void TkxInspectorImageRow::SetValues(TStrings* Value) {
  FValues->Assign(Value);
  Changed();
}

void TkxInspectorImageRow::SetImages(TCustomImageList* Value) {
  // The same list again must not get past this test, or its link would be taken off and registered
  // for nothing and the inspector repainted.
  if (Value == FImages) return;
  if (FImages) {
    // The old list is released completely before the new one is taken: first the change link, then
    // the notice of its destruction. After that, changes to the old list no longer reach this row.
    FImages->UnRegisterChanges(FImagesLink);
    FImages->RemoveFreeNotification(this);
  }
  FImages = Value;
  if (FImages) {
    FImages->RegisterChanges(FImagesLink);
    // Asks the list to report its own destruction. Notification then sets the pointer to null, so
    // the row is not left with a freed list. Null is a valid value and means no images.
    FImages->FreeNotification(this);
  }
  Changed();
}

void TkxInspectorImageRow::SetLargeImages(TCustomImageList* Value) {
  if (Value == FLargeImages) return;
  if (FLargeImages) {
    FLargeImages->UnRegisterChanges(FLargeImagesLink);
    FLargeImages->RemoveFreeNotification(this);
  }
  FLargeImages = Value;
  if (FLargeImages) {
    FLargeImages->RegisterChanges(FLargeImagesLink);
    FLargeImages->FreeNotification(this);
  }
  Changed();
}

void TkxInspectorImageRow::SetMultiLineText(bool Value) {
  if (Value == FMultiLineText) return;
  FMultiLineText = Value;
  Changed();
}

void TkxInspectorImageRow::SetShowDescription(bool Value) {
  if (Value == FShowDescription) return;
  FShowDescription = Value;
  Changed();
}

void TkxInspectorImageRow::Notification(TComponent* AComponent, TOperation Operation) {
  TkxInspectorDropDownRow::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Two separate tests, because one image list may serve as both the small and the large one, and
  // then both pointers have to be cleared. Going through the setters also repaints the row.
  if (AComponent == FImages) SetImages(nullptr);
  if (AComponent == FLargeImages) SetLargeImages(nullptr);
}

void TkxInspectorImageRow::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TkxInspectorImageRow*>(Source);
  if (!src) {
    TkxInspectorDropDownRow::Assign(Source);
    return;
  }
  InUpdate(this, [&] {
    TkxInspectorDropDownRow::Assign(Source);
    SetDefaultImages(src->FDefaultImages);
    SetDescriptions(src->FDescriptions);
    SetImageIndexes(src->FImageIndexes);
    SetValues(src->FValues);
    SetImages(src->FImages);
    SetLargeImages(src->FLargeImages);
    SetMultiLineText(src->FMultiLineText);
    SetShowDescription(src->FShowDescription);
  });
}

void TkxInspectorImageRow::RestoreDefaults() {
  TkxInspectorDropDownRow::RestoreDefaults();
  // The descriptions, indexes, values and image lists keep their contents; the three switches and
  // the parent's settings are what is reset.
  FDefaultImages = true;
  FMultiLineText = false;
  FShowDescription = false;
}

void TkxInspectorImageRow::DoCloseUp(TObject* Sender, AnsiString& Text, bool& Accept) {
  if (OnCloseUp) OnCloseUp(this, Text, Accept);
}

int TkxInspectorImageRow::GetMinRowHeight(TCanvas* Canvas) {
  const int h = TkxInspectorDropDownRow::GetMinRowHeight(Canvas);
  // The row must be high enough for the small images: with a text height of 17 and images 32 high
  // the answer is 32. The large images play no part in it.
  return FImages ? std::max(h, FImages->Height()) : h;
}

void TkxInspectorImageRow::InitEditProperties(TkxInplaceEdit* Edit) {
  TkxInspectorDropDownRow::InitEditProperties(Edit);
  auto* e = dynamic_cast<TkxInplaceImageEdit*>(Edit);
  if (!e) return;
  e->SetDefaultImages(FDefaultImages);
  e->SetDescriptions(FDescriptions);
  e->SetImages(FImages);
  e->SetImageIndexes(FImageIndexes);
  e->SetLargeImages(FLargeImages);
  e->SetMultiLineText(FMultiLineText);
  e->SetShowDescription(FShowDescription);
  e->SetValues(FValues);
}

bool TkxInspectorImageRow::IsTextClipped(bool IsValue, const TRect& CellRect, AnsiString& Text) {
  if (!IsValue) return TkxInspectorDropDownRow::IsTextClipped(IsValue, CellRect, Text);
  // Measuring needs the inspector's canvas, and so a window handle. Without one the text counts as
  // not clipped.
  if (!Inspector() || !Inspector()->HandleAllocated()) return false;
  // Both start at -1. A description index still below 0 after the lookup means that the value has
  // no description, and then nothing can be clipped.
  int image = -1, description = -1;
  TkxInplaceImageEdit::LookupValueIndexes(EditText(), FImageIndexes, description, image, FDefaultImages, FValues,
                                          FDescriptions);
  if (description < 0) return false;
  const AnsiString d = FDescriptions->Strings(description);
  if (d.empty()) return false;
  TCanvas* c = Inspector()->Canvas();
  // The canvas may hold a font from earlier drawing, so it gets the inspector's font before the
  // text is measured.
  c->Font()->Assign(Inspector()->Font());
  // The full description is handed out even when the result is false, so callers should go by the
  // result and not by whether Text changed.
  Text = d;
  // The image takes room beside the text. A description 90 wide with images 16 wide needs 106 and
  // is clipped in a cell of 100; a sum exactly equal to the cell width still fits.
  return c->TextWidth(d) + (FImages ? FImages->Width() : 0) > CellRect.Width();
}

void TkxInspectorImageRow::PrepareViewData(TkxEditViewData* VD, TkxInspectorCellViewData* Cell) {
  TkxInspectorDropDownRow::PrepareViewData(VD, Cell);
  // This is a field of the common view data, so it is set before the cast and holds for other view
  // classes too.
  if (FMultiLineText) VD->DrawAlignment = kxdaMultiLine;
  if (auto* i = dynamic_cast<TkxImageEditViewData*>(VD)) {
    i->DefaultImages = FDefaultImages;
    i->Descriptions = FDescriptions;
    i->ImageIndexes = FImageIndexes;
    i->Images = FImages;
    i->ShowDescription = FShowDescription;
    i->Values = FValues;
  }
}

// ---------------------------------------------------------------------------
// Pop-up

void TkxInspectorPopupRow::SetPopupControl(TControl* Value) {
  if (Value == FPopupControl) return;
  // The control belongs to someone else. The row asks just to be told when it is freed, and takes
  // that request back when it changes to another control.
  if (FPopupControl) FPopupControl->RemoveFreeNotification(this);
  FPopupControl = Value;
  if (FPopupControl) FPopupControl->FreeNotification(this);
}

void TkxInspectorPopupRow::Notification(TComponent* AComponent, TOperation Operation) {
  TkxInspectorDropDownRow::Notification(AComponent, Operation);
  // The control is already being destroyed, so the pointer is dropped directly. SetPopupControl
  // would first call a method on the dying control.
  if (Operation == opRemove && AComponent == FPopupControl) FPopupControl = nullptr;
}

void TkxInspectorPopupRow::DoPopupCloseQuery(TObject* Sender, bool& CanClose) {
  if (OnCloseQuery) OnCloseQuery(this, CanClose);
}

void TkxInspectorPopupRow::DoPopupCloseUp(TObject* Sender, AnsiString& Text, bool& Accept) {
  if (OnCloseUp) OnCloseUp(this, Text, Accept);
}

namespace {
// The colour a value text holds; false when the text is no number of 32
// bits. A colour kept in its unsigned spelling (0xFF000018 as 4278190104, as
// a column that holds it whole shows it) is that colour.
bool TextColour(const AnsiString& Text, TColor& Colour) {
  // Parsed as 64 bits so that both the signed and the unsigned spelling of a 32-bit colour fit.
  // Accepted values run from -2147483648 to 4294967295; 4294967296, a blank text or a word returns
  // false and leaves Colour untouched.
  Int64 value = 0;
  if (!TryStrToInt64(Trim(Text), value) || value < INT32_MIN || value > Int64(UINT32_MAX)) return false;
  Colour = StringToColor(Text);
  return true;
}

// The colour held by a row's value text.
bool ValueColour(TkxInspectorRow* Row, TColor& Colour) {
  AnsiString text;
  // The edit text is used and not the display text, so a row that formats its value for show is
  // still read by its plain value.
  Row->GetEditText(text);
  return TextColour(text, Colour);
}
}  // namespace

void TkxInspectorPopupEdit::PaintWindow(HDC DC) {
  // Null when the pop-up control is missing or is not a colour box; the normal painting is then
  // used.
  auto* box = dynamic_cast<TCustomColorBox*>(FPopupControl);
  std::unique_ptr<TkxEditViewData> vd(CreateViewData(false));
  TColor colour;
  // The order of the tests matters: the value is turned into text once it is known not to be null
  // or empty, and colour holds a usable value just when TextColour has returned true.
  if (!box || ClientWidth() <= 0 || vd->Value.IsNull() || vd->Value.IsEmpty() ||
      !TextColour(VarToStr(vd->Value), colour)) {
    TkxInplacePopupEdit::PaintWindow(DC);
    return;
  }
  // Drawn as the row draws its value when it is not edited, in the editor's colours.
  TCanvas canvas;
  // The canvas borrows the caller's device context and does not own it.
  canvas.SetHandle(DC);
  canvas.Font()->Assign(Font());
  canvas.Font()->SetColor(TColor(vd->TextColor));
  canvas.Brush()->SetColor(TColor(vd->BkColor));
  const TRect r = ClientRect();
  // The whole area gets the background first, because the item drawn next is one pixel shorter at
  // the top and at the bottom. In a window 20 high the item is 18 high, and the two remaining
  // lines show the background.
  canvas.FillRect(r);
  TRect item = r;
  InflateRect(&item, 0, -1);
  box->DrawColor(&canvas, item, colour, box->ColorName(colour));
  // Detaches the borrowed context before the canvas goes out of scope, so that it stays with the
  // caller.
  canvas.SetHandle(nullptr);
}

// A colour box opens on the row's colour, so that closing it without a pick
// gives that colour back and not the box's last one.
void TkxInspectorPopupRow::DoInitPopup(TObject* Sender) {
  TColor colour;
  // The selection is made before OnInitPopup, so a handler sees the row's colour in the box and
  // can still replace it. A text that is no colour leaves the box's selection alone.
  if (auto* box = dynamic_cast<TCustomColorBox*>(FPopupControl))
    if (ValueColour(this, colour)) box->SetSelected(colour);
  if (OnInitPopup) OnInitPopup(this);
}

// A row whose pop-up is a colour box shows its value as the box shows a
// colour: a swatch and the colour's name. A value that is no number keeps the
// text.
void TkxInspectorPopupRow::DoDrawValue(TCanvas* Canvas, const TRect& R, AnsiString& Text, bool& Done) {
  // The parent goes first. If it reports the value as drawn, the swatch is left out and does not
  // cover that drawing.
  TkxInspectorDropDownRow::DoDrawValue(Canvas, R, Text, Done);
  auto* box = dynamic_cast<TCustomColorBox*>(FPopupControl);
  TColor colour;
  if (Done || !box || !ValueColour(this, colour)) return;
  Canvas->FillRect(R);
  TRect item = R;
  InflateRect(&item, 0, -1);
  box->DrawColor(Canvas, item, colour, box->ColorName(colour));
  // Tells the caller that the value is on the canvas, so its text is not drawn over the swatch.
  Done = true;
}

void TkxInspectorPopupRow::DoPopup(TObject* Sender, const AnsiString& EditText) {
  if (OnPopup) OnPopup(this, EditText);
}

void TkxInspectorPopupRow::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TkxInspectorPopupRow*>(Source);
  if (!src) {
    TkxInspectorDropDownRow::Assign(Source);
    return;
  }
  InUpdate(this, [&] {
    TkxInspectorDropDownRow::Assign(Source);
    HideEditCursor = src->HideEditCursor;
    PopupAutoSize = src->PopupAutoSize;
    SetPopupControl(src->FPopupControl);
    PopupFormBorderStyle = src->PopupFormBorderStyle;
    PopupFormCaption = src->PopupFormCaption;
    PopupFormClientEdge = src->PopupFormClientEdge;
    PopupFormFlatBorder = src->PopupFormFlatBorder;
    PopupFormSizeable = src->PopupFormSizeable;
    // The two minimums are already the source's when SetPopupHeight and SetPopupWidth run below.
    FPopupMinHeight = src->FPopupMinHeight;
    FPopupMinWidth = src->FPopupMinWidth;
    SetPopupHeight(src->FPopupHeight);
    SetPopupWidth(src->FPopupWidth);
  });
}

void TkxInspectorPopupRow::RestoreDefaults() {
  TkxInspectorDropDownRow::RestoreDefaults();
  HideEditCursor = false;
  PopupAutoSize = true;
  PopupFormBorderStyle = pbsDialog;
  PopupFormCaption.clear();
  PopupFormClientEdge = false;
  PopupFormFlatBorder = true;
  PopupFormSizeable = true;
  FPopupMinHeight = FPopupMinWidth = 100;
  FPopupHeight = 200;
  FPopupWidth = 250;
}

void TkxInspectorPopupRow::InitEditProperties(TkxInplaceEdit* Edit) {
  TkxInspectorDropDownRow::InitEditProperties(Edit);
  auto* p = dynamic_cast<TkxInplacePopupEdit*>(Edit);
  if (!p) return;
  // A colour box picks the colour: the editor shows it and takes no typed number.
  p->SetHideEditCursor(HideEditCursor || dynamic_cast<TCustomColorBox*>(FPopupControl));
  p->PopupAutoSize = PopupAutoSize;
  // The editor gets the same control that this row watches for destruction. The row does not give
  // up or share ownership by this, since it never owned the control.
  p->SetPopupControl(FPopupControl);
  p->PopupFormBorderStyle = PopupFormBorderStyle;
  p->PopupFormCaption = PopupFormCaption;
  p->PopupFormClientEdge = PopupFormClientEdge;
  p->PopupFormFlatBorder = PopupFormFlatBorder;
  p->SetPopupMinHeight(FPopupMinHeight);
  p->SetPopupMinWidth(FPopupMinWidth);
  p->SetPopupHeight(FPopupHeight);
  p->SetPopupWidth(FPopupWidth);
  p->PopupFormSizeable = PopupFormSizeable;
  p->OnCloseQuery = TkxPopupEditCloseQueryEvent(this, &TkxInspectorPopupRow::DoPopupCloseQuery);
  p->OnCloseUp = TkxPopupEditCloseUpEvent(this, &TkxInspectorPopupRow::DoPopupCloseUp);
  // Bound whether or not the row has a handler, because DoInitPopup has work of its own: it
  // selects the row's colour in a colour box.
  p->OnInitPopup = TNotifyEvent(this, &TkxInspectorPopupRow::DoInitPopup);
  p->OnPopup = TkxPopupEditPopupEvent(this, &TkxInspectorPopupRow::DoPopup);
}

// ---------------------------------------------------------------------------
// Memo

void TkxInspectorMemoRow::SetSelectionBar(bool Value) {
  if (Value == FSelectionBar) return;
  FSelectionBar = Value;
  Changed();
}

void TkxInspectorMemoRow::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TkxInspectorMemoRow*>(Source);
  if (!src) {
    TkxInspectorRow::Assign(Source);
    return;
  }
  InUpdate(this, [&] {
    TkxInspectorRow::Assign(Source);
    HideScrollBars = src->HideScrollBars;
    ScrollBars = src->ScrollBars;
    // This one goes through its setter because the selection bar shows in the painted cell as
    // well; PrepareViewData reads it.
    SetSelectionBar(src->FSelectionBar);
    WantReturns = src->WantReturns;
    WantTabs = src->WantTabs;
    WordWrap = src->WordWrap;
  });
}

void TkxInspectorMemoRow::RestoreDefaults() {
  TkxInspectorRow::RestoreDefaults();
  HideScrollBars = true;
  ScrollBars = ssNone;
  FSelectionBar = false;
  WantReturns = true;
  WantTabs = false;
  WordWrap = true;
}

void TkxInspectorMemoRow::InitEditProperties(TkxInplaceEdit* Edit) {
  TkxInspectorRow::InitEditProperties(Edit);
  auto* m = dynamic_cast<TkxInplaceMemoEdit*>(Edit);
  if (!m) return;
  m->SetHideScrollBars(HideScrollBars);
  m->SetScrollBars(ScrollBars);
  m->SetSelectionBar(FSelectionBar);
  m->WantReturns = WantReturns;
  m->WantTabs = WantTabs;
  m->SetWordWrap(WordWrap);
}

void TkxInspectorMemoRow::PrepareViewData(TkxEditViewData* VD, TkxInspectorCellViewData* Cell) {
  TkxInspectorRow::PrepareViewData(VD, Cell);
  // Set on the common view data, so a memo cell is painted over several lines whichever view class
  // is in use.
  VD->DrawAlignment = kxdaMultiLine;
  AnsiString t;
  // The parent has already put a value in VD. It is replaced here by what GetMemoText returns, so
  // a derived row can supply memo text that differs from its ordinary display text.
  GetMemoText(t);
  VD->Value = Variant(t);
  VD->DataLength = 0;
  if (auto* tv = dynamic_cast<TkxTextEditViewData*>(VD)) tv->SelectionBar = FSelectionBar;
}

KX_EDIT_CLASS_IMPL(TkxInspectorTimeEdit)
KX_EDIT_CLASS_IMPL(TkxInspectorCurrencyEdit)
KX_EDIT_CLASS_IMPL(TkxInspectorHyperLinkEdit)
KX_EDIT_CLASS_IMPL(TkxInspectorMRUEdit)

// ---------------------------------------------------------------------------
// Time

void TkxInspectorTimeRow::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TkxInspectorTimeRow*>(Source);
  if (!src) {
    TkxInspectorRow::Assign(Source);
    return;
  }
  InUpdate(this, [&] {
    TkxInspectorRow::Assign(Source);
    TimeEditFormat = src->TimeEditFormat;
    UseCtrlIncrement = src->UseCtrlIncrement;
  });
}

void TkxInspectorTimeRow::RestoreDefaults() {
  TkxInspectorRow::RestoreDefaults();
  TimeEditFormat = tfHourMinSec;
  UseCtrlIncrement = true;
}

void TkxInspectorTimeRow::InitEditProperties(TkxInplaceEdit* Edit) {
  TkxInspectorRow::InitEditProperties(Edit);
  if (auto* t = dynamic_cast<TkxInplaceTimeEdit*>(Edit)) {
    t->SetTimeEditFormat(TimeEditFormat);
    t->UseCtrlIncrement = UseCtrlIncrement;
  }
}

// Midnight is a time like any other: it is stored as its text, not as empty.
void TkxInspectorTimeRow::SaveEditValue(TkxInplaceEdit* Edit, Variant& Value) {
  auto* t = dynamic_cast<TkxInplaceTimeEdit*>(Edit);
  // With an editor of another class the parent decides how the value is stored.
  if (!t) {
    TkxInspectorRow::SaveEditValue(Edit, Value);
    return;
  }
  SetEditText(t->GetEditText());
  Value = Variant(EditText());
}

// ---------------------------------------------------------------------------
// Currency

TkxInspectorCurrencyRow::TkxInspectorCurrencyRow(TComponent* AOwner) : TkxInspectorRow(AOwner) {
  // Written straight to the field, which leaves FDisplayFormatAssigned down. The row therefore
  // starts with the locale's format and goes on following it in WinIniChanged.
  kxGetCurrencyDisplayFormat(FDisplayFormat);
}

// The format follows the locale unless one was set; the platform always
// updates its format settings, so there is no flag to ask.
void TkxInspectorCurrencyRow::WinIniChanged() {
  if (FDisplayFormatAssigned) return;
  AnsiString f;
  kxGetCurrencyDisplayFormat(f);
  // A settings change that leaves the currency format alone causes no repaint.
  if (f == FDisplayFormat) return;
  FDisplayFormat = f;
  Changed();
}

void TkxInspectorCurrencyRow::SetDisplayFormat(const AnsiString& Value) {
  if (Value == FDisplayFormat) return;
  FDisplayFormat = Value;
  // Ends the following of the locale: WinIniChanged leaves the format alone from now on, until
  // RestoreDefaults lowers the flag.
  FDisplayFormatAssigned = true;
  Changed();
}

double TkxInspectorCurrencyRow::MinValue() { return FMin.Get(GetDefaultMinValue()); }
// Bounds work as in the spin row: one that was not set is answered by the virtual default at each
// call.
double TkxInspectorCurrencyRow::MaxValue() { return FMax.Get(GetDefaultMaxValue()); }
void TkxInspectorCurrencyRow::SetMinValue(double Value) { FMin.Set(Value); }
void TkxInspectorCurrencyRow::SetMaxValue(double Value) { FMax.Set(Value); }
bool TkxInspectorCurrencyRow::IsMinValueStored() { return FMin.Stored(GetDefaultMinValue()); }
bool TkxInspectorCurrencyRow::IsMaxValueStored() { return FMax.Stored(GetDefaultMaxValue()); }

void TkxInspectorCurrencyRow::SetNullable(bool Value) {
  if (Value == FNullable) return;
  FNullable = Value;
  Changed();
}

void TkxInspectorCurrencyRow::SetNullString(const AnsiString& Value) {
  if (Value == FNullString) return;
  FNullString = Value;
  Changed();
}

void TkxInspectorCurrencyRow::GetValue(Variant& Value) {
  // An empty text gives Null, not 0. A text that is no number makes StrToFloat raise, and the
  // exception is passed on, so callers have to be ready for it as PrepareViewData is.
  const AnsiString t = EditText();
  Value = t.empty() ? Variant::Null() : Variant(StrToFloat(t));
}

void TkxInspectorCurrencyRow::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TkxInspectorCurrencyRow*>(Source);
  if (!src) {
    TkxInspectorRow::Assign(Source);
    return;
  }
  InUpdate(this, [&] {
    TkxInspectorRow::Assign(Source);
    DecimalPlaces = src->DecimalPlaces;
    // A source that follows the locale hands over no format, so this row does not become fixed to
    // the format the source happened to have.
    if (src->FDisplayFormatAssigned) SetDisplayFormat(src->FDisplayFormat);
    if (src->FMin.Assigned) SetMinValue(src->FMin.Value);
    if (src->FMax.Assigned) SetMaxValue(src->FMax.Value);
    UseThousandSeparator = src->UseThousandSeparator;
    SetNullable(src->FNullable);
    SetNullString(src->FNullString);
  });
}

void TkxInspectorCurrencyRow::RestoreDefaults() {
  TkxInspectorRow::RestoreDefaults();
  FMin.Clear();
  FMax.Clear();
  DecimalPlaces = 2;
  // The format is fetched into the field and the flag lowered, which puts the row back in the
  // state its constructor left it in.
  kxGetCurrencyDisplayFormat(FDisplayFormat);
  FDisplayFormatAssigned = false;
  FNullable = false;
  FNullString.clear();
  UseThousandSeparator = false;
}

void TkxInspectorCurrencyRow::InitEditProperties(TkxInplaceEdit* Edit) {
  TkxInspectorRow::InitEditProperties(Edit);
  auto* c = dynamic_cast<TkxInplaceCurrencyEdit*>(Edit);
  if (!c) return;
  c->DecimalPlaces = DecimalPlaces;
  // The row's FDisplayFormat is not given to the editor; PrepareViewData applies it when the cell
  // is painted. The editor thus works on the number and not on its decorated form.
  c->SetDisplayFormat("");
  // The maximum comes first here too.
  c->SetValueRange(MaxValue(), MinValue());
  c->SetNullable(FNullable);
  c->SetNullString(FNullString);
  c->UseThousandSeparator = UseThousandSeparator;
}

void TkxInspectorCurrencyRow::LoadEditValue(TkxInplaceEdit* Edit, Variant& Value) {
  TkxInspectorRow::LoadEditValue(Edit, Value);
  auto* c = dynamic_cast<TkxInplaceCurrencyEdit*>(Edit);
  if (!c) return;
  const AnsiString t = VarToStr(Value);
  c->SetText("");
  try {
    if (!t.empty()) {
      c->SetValue(StrToFloat(t));
    } else {
      // The order matters: the number is set first and the text cleared after it for a nullable
      // row. The other way round, SetValue would have the last word and the editor would show a
      // number.
      c->SetValue(0);
      if (FNullable) c->SetText("");
    }
  } catch (const Exception&) {
    // A text that is no number opens the editor at 0 instead of letting the exception stop it.
    c->SetValue(0);
  }
  Value = Variant(c->GetValue());
}

void TkxInspectorCurrencyRow::SaveEditValue(TkxInplaceEdit* Edit, Variant& Value) {
  auto* c = dynamic_cast<TkxInplaceCurrencyEdit*>(Edit);
  if (!c) {
    TkxInspectorRow::SaveEditValue(Edit, Value);
    return;
  }
  Variant v;
  c->GetEditValue(v);
  // Null is told apart from zero through GetEditValue, because GetValue returns a plain number and
  // cannot show the difference. Any zero is stored as "0", however the editor writes it, for
  // instance as 0.00; other numbers are stored with the editor's own text.
  if (v.IsNull())
    SetEditText("");
  else if (c->GetValue() != 0)
    SetEditText(c->GetText());
  else
    SetEditText("0");
  Value = Variant(EditText());
}

void TkxInspectorCurrencyRow::PrepareViewData(TkxEditViewData* VD, TkxInspectorCellViewData* Cell) {
  TkxInspectorRow::PrepareViewData(VD, Cell);
  if (FDisplayFormat.empty()) return;
  // If the text is no number, GetValue raises and the value text set by the parent stays in place,
  // so the cell shows the raw text and painting goes on.
  try {
    Variant v;
    GetValue(v);
    if (v.IsNull() || v.Type() == varString) {
      const AnsiString t = v.IsNull() ? AnsiString() : VarToStr(v);
      // The null string stands in just when the row is nullable and there is no text to show.
      VD->Value = Variant(t.empty() && FNullable ? FNullString : t);
    } else {
      // The display format takes effect here: with the format 0.00 the value 1234.5 is painted
      // with two decimals, while the row's own text remains as it is.
      VD->Value = Variant(FormatFloat(FDisplayFormat, v.AsDouble()));
    }
  } catch (const Exception&) {
  }
}

// ---------------------------------------------------------------------------
// Hyperlink

TkxInspectorHyperLinkRow::TkxInspectorHyperLinkRow(TComponent* AOwner) : TkxInspectorRow(AOwner) {
  FLinkFont = new TFont();
  // Has to follow the creation of the font, which it changes in place. It uses the initial values
  // of FSingleClick and FEditFontColor.
  RebuildLinkFont();
}

TkxInspectorHyperLinkRow::~TkxInspectorHyperLinkRow() { delete FLinkFont; }

// Derives the link font from the settings: underlined in either case, in the link colour with
// single click and in the window text colour without it. It must run after each change to
// FSingleClick or FEditFontColor, as the setters and RestoreDefaults do.
void TkxInspectorHyperLinkRow::RebuildLinkFont() {
  FLinkFont->SetStyle(FLinkFont->Style() << fsUnderline);
  FLinkFont->SetColor(FSingleClick ? FEditFontColor : clWindowText);
}

void TkxInspectorHyperLinkRow::SetEditBackgroundColor(TColor Value) {
  if (Value == FEditBackgroundColor) return;
  FEditBackgroundColor = Value;
  RebuildLinkFont();
  Changed();
}

void TkxInspectorHyperLinkRow::SetEditFontColor(TColor Value) {
  if (Value == FEditFontColor) return;
  FEditFontColor = Value;
  RebuildLinkFont();
  Changed();
}

void TkxInspectorHyperLinkRow::SetSingleClick(bool Value) {
  if (Value == FSingleClick) return;
  FSingleClick = Value;
  RebuildLinkFont();
  Changed();
}

void TkxInspectorHyperLinkRow::DoStartClick(TObject* Sender) {
  if (OnStartClick) OnStartClick(this);
}

void TkxInspectorHyperLinkRow::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TkxInspectorHyperLinkRow*>(Source);
  if (!src) {
    TkxInspectorRow::Assign(Source);
    return;
  }
  InUpdate(this, [&] {
    TkxInspectorRow::Assign(Source);
    SetEditBackgroundColor(src->FEditBackgroundColor);
    SetEditFontColor(src->FEditFontColor);
    SetSingleClick(src->FSingleClick);
    StartKey = src->StartKey;
  });
}

void TkxInspectorHyperLinkRow::RestoreDefaults() {
  TkxInspectorRow::RestoreDefaults();
  FEditBackgroundColor = TColor(16777215);
  FEditFontColor = TColor(16711680);
  FSingleClick = false;
  StartKey = 16397;
  // The fields above were written without their setters, so the font is rebuilt once here, after
  // both the colour and the click mode are in place.
  RebuildLinkFont();
}

void TkxInspectorHyperLinkRow::InitEditProperties(TkxInplaceEdit* Edit) {
  TkxInspectorRow::InitEditProperties(Edit);
  auto* h = dynamic_cast<TkxInplaceHyperLinkEdit*>(Edit);
  if (!h) return;
  h->SetColor(FEditBackgroundColor);
  h->SetLinkFontColor(FEditFontColor);
  h->SingleClick = FSingleClick;
  h->StartKey = StartKey;
  // Without a handler the editor gets an empty event, which also removes a binding from an earlier
  // setup.
  h->OnStartClick = OnStartClick ? TNotifyEvent(this, &TkxInspectorHyperLinkRow::DoStartClick) : TNotifyEvent();
}

void TkxInspectorHyperLinkRow::PrepareViewData(TkxEditViewData* VD, TkxInspectorCellViewData* Cell) {
  TkxInspectorRow::PrepareViewData(VD, Cell);
  if (auto* h = dynamic_cast<TkxHyperLinkEditViewData*>(VD)) {
    // Name and size follow the inspector's font at each paint, while underline and colour remain
    // as RebuildLinkFont left them. The handle is read after these changes, since a changed font
    // gets a new handle.
    if (Inspector()) FLinkFont->SetName(Inspector()->Font()->Name());
    if (Inspector()) FLinkFont->SetSize(Inspector()->Font()->Size());
    h->Font = FLinkFont->Handle();
    // The comparison stands in for a test of the click mode. Without single click the link font
    // has the window text colour, so the text colour already in the view data is kept, unless the
    // link colour is that same colour.
    if (FLinkFont->Color() == FEditFontColor) h->TextColor = ColorToRGB(FEditFontColor);
  }
}

// ---------------------------------------------------------------------------
// Most recently used

void TkxInspectorMRURow::SetShowEllipsis(bool Value) {
  if (Value == FShowEllipsis) return;
  FShowEllipsis = Value;
  Changed();
}

void TkxInspectorMRURow::DoButtonClick(TObject* Sender) {
  if (OnButtonClick) OnButtonClick(this);
}

void TkxInspectorMRURow::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TkxInspectorMRURow*>(Source);
  if (!src) {
    TkxInspectorPickRow::Assign(Source);
    return;
  }
  InUpdate(this, [&] {
    TkxInspectorPickRow::Assign(Source);
    MaxItemCount = src->MaxItemCount;
    SetShowEllipsis(src->FShowEllipsis);
  });
}

void TkxInspectorMRURow::RestoreDefaults() {
  TkxInspectorPickRow::RestoreDefaults();
  MaxItemCount = 7;
  FShowEllipsis = true;
}

void TkxInspectorMRURow::InitEditProperties(TkxInplaceEdit* Edit) {
  TkxInspectorPickRow::InitEditProperties(Edit);
  auto* m = dynamic_cast<TkxInplaceMRUEdit*>(Edit);
  if (!m) return;
  m->SetMaxItemCount(MaxItemCount);
  m->SetShowEllipsis(FShowEllipsis);
  m->OnButtonClick = TNotifyEvent(this, &TkxInspectorMRURow::DoButtonClick);
}

void TkxInspectorMRURow::SaveEditValue(TkxInplaceEdit* Edit, Variant& Value) {
  // The editor's list is copied back before the text is saved, so the row's own list is up to date
  // by the time the parent stores the value and the next editor starts from it.
  if (auto* m = dynamic_cast<TkxInplaceMRUEdit*>(Edit)) Items()->Assign(m->Items());
  TkxInspectorPickRow::SaveEditValue(Edit, Value);
}

void TkxInspectorMRURow::PrepareViewData(TkxEditViewData* VD, TkxInspectorCellViewData* Cell) {
  TkxInspectorPickRow::PrepareViewData(VD, Cell);
  if (auto* m = dynamic_cast<TkxMRUEditViewData*>(VD)) m->ShowEllipsis = FShowEllipsis;
}

KX_EDIT_CLASS_IMPL(TkxInspectorButtonEdit)
KX_EDIT_CLASS_IMPL(TkxInspectorBlobEdit)

// ---------------------------------------------------------------------------
// Button

void TkxRowEditButtons::Update(TCollectionItem* Item) {
  TkxEditButtons::Update(Item);
  // A change to a button repaints the row. The cast gives null for an owner of another class, and
  // the change then stays within the collection.
  if (auto* r = dynamic_cast<TkxInspectorButtonRow*>(FOwner)) r->Changed();
}

TkxInspectorButtonRow::TkxInspectorButtonRow(TComponent* AOwner) : TkxInspectorDropDownRow(AOwner) {
  // The collection is given the row as owner so that its Update can find it. The row starts with
  // one button, the same state that RestoreDefaults rebuilds.
  FButtons = new TkxRowEditButtons(this);
  FButtons->Add();
  FGlyph = new TBitmap();
}

TkxInspectorButtonRow::~TkxInspectorButtonRow() {
  delete FButtons;
  delete FGlyph;
}

void TkxInspectorButtonRow::SetButtonOnly(bool Value) {
  if (Value == FButtonOnly) return;
  FButtonOnly = Value;
  Changed();
}

void TkxInspectorButtonRow::SetHideEditCursor(bool Value) {
  if (Value == FHideEditCursor) return;
  FHideEditCursor = Value;
  Changed();
}

void TkxInspectorButtonRow::SetEditButtonStyle(TkxEditButtonStyle Value) {
  if (Value == FEditButtonStyle) return;
  FEditButtonStyle = Value;
  // The simple style has no buttons. Other styles need at least one and set the kind of the first,
  // leaving further buttons as they are. Going from ebsSimple to ebsDown, the count is 0, so one
  // button is added and gets bkDown.
  if (Value == ebsSimple) {
    FButtons->Clear();
  } else {
    if (FButtons->Count() == 0) FButtons->Add();
    FButtons->GetItem(0)->SetKind(Value == ebsEllipsis ? bkEllipsis : Value == ebsDown ? bkDown : bkGlyph);
  }
  Changed();
}

void TkxInspectorButtonRow::SetGlyph(TBitmap* Value) {
  FGlyph->Assign(Value);
  // The first button shows the glyph, and the row keeps its own copy as well. With no buttons, as
  // in the simple style, the picture is kept in FGlyph alone.
  if (FButtons->Count() > 0) FButtons->GetItem(0)->SetGlyph(Value);
}

void TkxInspectorButtonRow::DoButtonClick(TObject* Sender, int AbsoluteIndex) {
  if (OnButtonClick) OnButtonClick(this, AbsoluteIndex);
}

void TkxInspectorButtonRow::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TkxInspectorButtonRow*>(Source);
  if (!src) {
    TkxInspectorDropDownRow::Assign(Source);
    return;
  }
  InUpdate(this, [&] {
    TkxInspectorDropDownRow::Assign(Source);
    SetButtonOnly(src->FButtonOnly);
    SetButtons(src->FButtons);
    // The field is written directly, because SetEditButtonStyle would clear the buttons just
    // copied or change the kind of the first one.
    FEditButtonStyle = src->FEditButtonStyle;
    ClickKey = src->ClickKey;
    FGlyph->Assign(src->FGlyph);
    SetHideEditCursor(src->FHideEditCursor);
  });
}

void TkxInspectorButtonRow::RestoreDefaults() {
  TkxInspectorDropDownRow::RestoreDefaults();
  FButtonOnly = false;
  FButtons->RestoreDefaults();
  // Whatever buttons were there, exactly one new one is left, as after construction.
  FButtons->Clear();
  FButtons->Add();
  FEditButtonStyle = ebsEllipsis;
  ClickKey = 16397;
  FGlyph->Assign(nullptr);
  FHideEditCursor = false;
}

void TkxInspectorButtonRow::InitEditProperties(TkxInplaceEdit* Edit) {
  TkxInspectorDropDownRow::InitEditProperties(Edit);
  auto* b = dynamic_cast<TkxInplaceButtonEdit*>(Edit);
  if (!b) return;
  b->SetButtons(FButtons);
  b->ClickKey = ClickKey;
  // Button-only takes precedence: with both switches on the mode is 2, with just the hidden cursor
  // it is 1, and with neither it is 0.
  b->SetButtonEditMode(FButtonOnly ? 2 : FHideEditCursor ? 1 : 0);
  b->OnButtonClick = TkxEditButtonClickEvent(this, &TkxInspectorButtonRow::DoButtonClick);
}

void TkxInspectorButtonRow::PrepareViewData(TkxEditViewData* VD, TkxInspectorCellViewData* Cell) {
  TkxInspectorDropDownRow::PrepareViewData(VD, Cell);
  if (auto* b = dynamic_cast<TkxButtonEditViewData*>(VD)) {
    b->ButtonOnly = false;
    // The cell is painted from the same collection that the editor is set up with, so both show
    // the same buttons.
    b->ButtonCollection = FButtons;
    b->HideEditCursor = FHideEditCursor;
  }
}

// ---------------------------------------------------------------------------
// Blob

void TkxInspectorCustomBlobRow::SetBlobPaintStyle(TkxBlobPaintStyle Value) {
  if (Value == FBlobPaintStyle) return;
  FBlobPaintStyle = Value;
  Changed();
}

void TkxInspectorCustomBlobRow::SetBlobEditKind(TkxBlobEditKind Value) {
  if (Value == FBlobEditKind) return;
  FBlobEditKind = Value;
  Changed();
}

void TkxInspectorCustomBlobRow::DoAssignPicture(TObject* Sender, TPicture*& Picture) {
  if (OnAssignPicture) OnAssignPicture(this, Picture);
}

void TkxInspectorCustomBlobRow::DoGetGraphicClass(TObject* Sender, TClass& GraphicClass) {
  GraphicClass = GetGraphicClass();
}

TClass TkxInspectorCustomBlobRow::GetGraphicClass() {
  // The property is the starting point and the event may replace it. A handler that leaves c alone
  // keeps the property's class.
  TClass c = PictureGraphicClass;
  if (OnGetGraphicClass) OnGetGraphicClass(this, c);
  return c;
}

// A pop-up resized by the user opens at that size next time.
void TkxInspectorCustomBlobRow::SavePopupSize(TObject* Edit) {
  // The size goes into the row's fields, and InitEditProperties hands it to the next editor. This
  // overwrites the size that was set on the row before.
  if (auto* b = dynamic_cast<TkxInspectorBlobEdit*>(Edit)) {
    PopupWidth = b->PopupWidth;
    PopupHeight = b->PopupHeight;
  }
}

void TkxInspectorCustomBlobRow::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TkxInspectorCustomBlobRow*>(Source);
  if (!src) {
    TkxInspectorDropDownRow::Assign(Source);
    return;
  }
  InUpdate(this, [&] {
    // Nested brackets again: the parent's own update ends inside this one, before the blob fields
    // are copied.
    TkxInspectorDropDownRow::Assign(Source);
    AlwaysSaveText = src->AlwaysSaveText;
    SetBlobPaintStyle(src->FBlobPaintStyle);
    SetBlobEditKind(src->FBlobEditKind);
    MaxDisplayLength = src->MaxDisplayLength;
    MemoCharCase = src->MemoCharCase;
    MemoHideScrollBars = src->MemoHideScrollBars;
    MemoMaxLength = src->MemoMaxLength;
    MemoOEMConvert = src->MemoOEMConvert;
    MemoScrollBars = src->MemoScrollBars;
    MemoSelectionBar = src->MemoSelectionBar;
    MemoWantReturns = src->MemoWantReturns;
    MemoWantTabs = src->MemoWantTabs;
    MemoWordWrap = src->MemoWordWrap;
    PictureAutoSize = src->PictureAutoSize;
    PictureFilter = src->PictureFilter;
    PictureTransparency = src->PictureTransparency;
    PopupHeight = src->PopupHeight;
    PopupWidth = src->PopupWidth;
    ShowExPopupItems = src->ShowExPopupItems;
    ShowPicturePopup = src->ShowPicturePopup;
    SizeablePopup = src->SizeablePopup;
  });
}

void TkxInspectorCustomBlobRow::RestoreDefaults() {
  TkxInspectorDropDownRow::RestoreDefaults();
  AlwaysSaveText = false;
  FBlobPaintStyle = bpsIcon;
  MaxDisplayLength = 255;
  MemoCharCase = TEditCharCase::ecNormal;
  MemoHideScrollBars = true;
  MemoMaxLength = 0;
  MemoOEMConvert = false;
  MemoScrollBars = ssBoth;
  MemoSelectionBar = false;
  MemoWantReturns = MemoWantTabs = MemoWordWrap = true;
  PictureAutoSize = true;
  PictureFilter.clear();
  PictureTransparency = gtDefault;
  PopupHeight = 140;
  PopupWidth = 200;
  ShowExPopupItems = ShowPicturePopup = false;
  SizeablePopup = true;
}

void TkxInspectorCustomBlobRow::InitEditProperties(TkxInplaceEdit* Edit) {
  TkxInspectorDropDownRow::InitEditProperties(Edit);
  auto* b = dynamic_cast<TkxInplaceBlobEdit*>(Edit);
  if (!b) return;
  b->AlwaysSaveText = AlwaysSaveText;
  // Asked through GetBlobEditKind and not read from the field, as in PrepareViewData, so the
  // editor and the painted cell agree on the kind.
  b->SetBlobEditKind(GetBlobEditKind());
  b->SetBlobPaintStyle(FBlobPaintStyle);
  AnsiString display;
  // In the text style the blob's own content is shown, and a null or unassigned value becomes an
  // empty text. In the other styles GetBlobDisplayText supplies what is shown. PrepareViewData
  // makes the same choice for the painted cell.
  if (FBlobPaintStyle == bpsText) {
    Variant v;
    GetBlobValue(v);
    display = v.IsNull() || v.IsEmpty() ? AnsiString() : VarToStr(v);
  } else {
    GetBlobDisplayText(display);
  }
  b->SetDisplayText(display);
  b->MemoCharCase = MemoCharCase;
  b->MemoHideScrollBars = MemoHideScrollBars;
  b->MemoMaxLength = MemoMaxLength;
  b->MemoOEMConvert = MemoOEMConvert;
  b->MemoScrollBars = MemoScrollBars;
  b->MemoSelectionBar = MemoSelectionBar;
  b->MemoWantReturns = MemoWantReturns;
  b->MemoWantTabs = MemoWantTabs;
  b->MemoWordWrap = MemoWordWrap;
  b->PictureAutoSize = PictureAutoSize;
  // Zero means that the row has no format of its own, so the one already in the editor stays.
  if (PictureClipFormat) b->PictureClipFormat = PictureClipFormat;
  b->PictureFilter = PictureFilter;
  b->PictureClass = GetGraphicClass();
  b->PictureTransparency = PictureTransparency;
  b->PopupHeight = PopupHeight;
  b->PopupWidth = PopupWidth;
  b->ShowExPopupItems = ShowExPopupItems;
  b->ShowPicturePopup = ShowPicturePopup;
  b->SizeablePopup = SizeablePopup;
  b->OnAssignPicture = TkxBlobAssignPictureEvent(this, &TkxInspectorCustomBlobRow::DoAssignPicture);
  b->OnGetGraphicClass = TkxBlobGetGraphicClassEvent(this, &TkxInspectorCustomBlobRow::DoGetGraphicClass);
  b->OnPopupSizeChanged = TNotifyEvent(this, &TkxInspectorCustomBlobRow::SavePopupSize);
}

void TkxInspectorCustomBlobRow::LoadEditValue(TkxInplaceEdit* Edit, Variant& Value) {
  TkxInspectorDropDownRow::LoadEditValue(Edit, Value);
  // Replaces whatever the parent put in Value: the blob editor is filled with the row's edit text,
  // and the caller must see that same text.
  Value = Variant(EditText());
  if (auto* b = dynamic_cast<TkxInplaceBlobEdit*>(Edit)) b->SetBlobText(VarToStr(Value));
}

void TkxInspectorCustomBlobRow::SaveEditValue(TkxInplaceEdit* Edit, Variant& Value) {
  auto* b = dynamic_cast<TkxInplaceBlobEdit*>(Edit);
  if (!b) {
    TkxInspectorDropDownRow::SaveEditValue(Edit, Value);
    return;
  }
  SetEditText(b->BlobText());
  Value = Variant(EditText());
}

void TkxInspectorCustomBlobRow::PrepareViewData(TkxEditViewData* VD, TkxInspectorCellViewData* Cell) {
  TkxInspectorDropDownRow::PrepareViewData(VD, Cell);
  auto* b = dynamic_cast<TkxBlobEditViewData*>(VD);
  if (!b) return;
  b->EditKind = GetBlobEditKind();
  b->PaintStyle = FBlobPaintStyle;
  b->IconList = kxBlobImages;
  Variant v;
  GetBlobValue(v);
  // Null, unassigned and a string of length zero all count as empty; a string holding a single
  // space does not. The test looks at the blob value itself and not at the display text, so a
  // filled blob with nothing to display still counts as filled.
  b->IsEmpty = v.IsNull() || v.IsEmpty() || (v.Type() == varString && VarToStr(v).empty());
  AnsiString text;
  if (FBlobPaintStyle == bpsText)
    text = v.IsNull() || v.IsEmpty() ? AnsiString() : VarToStr(v);
  else
    GetBlobDisplayText(text);
  b->Value = Variant(text);
}

KX_EDIT_CLASS_IMPL(TkxInspectorGraphicEdit)

// ---------------------------------------------------------------------------
// Graphic

TkxInspectorGraphicRow::TkxInspectorGraphicRow(TComponent* AOwner) : TkxInspectorRow(AOwner) {
  // Created without an owner, so no other component frees it; the row's destructor has to.
  FPopupToolBar = new TkxPopupToolBarWindow(nullptr);
  FPicture = new TPicture();
}

TkxInspectorGraphicRow::~TkxInspectorGraphicRow() {
  delete FPopupToolBar;
  delete FPicture;
}

void TkxInspectorGraphicRow::SetCenter(bool Value) {
  if (Value == FCenter) return;
  FCenter = Value;
  Changed();
}

void TkxInspectorGraphicRow::SetCustomGraphic(bool Value) {
  if (Value == FCustomGraphic) return;
  FCustomGraphic = Value;
  Changed();
}

void TkxInspectorGraphicRow::SetGraphicTransparency(TkxGraphicEditTransparency Value) {
  if (Value == FGraphicTransparency) return;
  FGraphicTransparency = Value;
  Changed();
}

void TkxInspectorGraphicRow::SetPopupToolbarPosStored(bool Value) {
  // There is no early return for an equal value: passing false puts ToolbarPos back to (-10000,
  // -10000) each time, even if the flag was already down.
  FPopupToolbarPosStored = Value;
  if (!Value) ToolbarPos = kxPoint(-10000, -10000);
}

void TkxInspectorGraphicRow::SetQuickDraw(bool Value) {
  if (Value == FQuickDraw) return;
  FQuickDraw = Value;
  Changed();
}

void TkxInspectorGraphicRow::SetStretch(bool Value) {
  if (Value == FStretch) return;
  FStretch = Value;
  Changed();
}

void TkxInspectorGraphicRow::DoAssignPicture(TObject* Sender, TPicture*& Picture) {
  if (OnAssignPicture) OnAssignPicture(this, Picture);
}

void TkxInspectorGraphicRow::DoCustomClick(TObject* Sender) {
  if (OnCustomClick) OnCustomClick(this);
}

void TkxInspectorGraphicRow::DoGetGraphicClass(TObject* Sender, TClass& GraphicClass) {
  GraphicClass = GetGraphicClass();
}

TClass TkxInspectorGraphicRow::GetGraphicClass() {
  // There is no class property to start from as in the blob row: without a handler the class is
  // null, and the loading code receives that null.
  TClass c = nullptr;
  if (OnGetGraphicClass) OnGetGraphicClass(this, c);
  return c;
}

void TkxInspectorGraphicRow::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TkxInspectorGraphicRow*>(Source);
  if (!src) {
    TkxInspectorRow::Assign(Source);
    return;
  }
  InUpdate(this, [&] {
    TkxInspectorRow::Assign(Source);
    SetCenter(src->FCenter);
    CustomFilter = src->CustomFilter;
    SetCustomGraphic(src->FCustomGraphic);
    DblClickActivate = src->DblClickActivate;
    SetGraphicTransparency(src->FGraphicTransparency);
    // The settings are copied from one tool bar to the other; each row keeps its own window, since
    // each deletes its own.
    FPopupToolBar->Assign(src->FPopupToolBar);
    SetPopupToolbarPosStored(src->FPopupToolbarPosStored);
    SetQuickDraw(src->FQuickDraw);
    SetStretch(src->FStretch);
  });
}

void TkxInspectorGraphicRow::RestoreDefaults() {
  TkxInspectorRow::RestoreDefaults();
  FCenter = true;
  FCustomGraphic = false;
  DblClickActivate = true;
  FGraphicTransparency = gtDefault;
  FPopupToolbarPosStored = true;
  FQuickDraw = false;
  FStretch = true;
}

void TkxInspectorGraphicRow::InitEditProperties(TkxInplaceEdit* Edit) {
  TkxInspectorRow::InitEditProperties(Edit);
  auto* g = dynamic_cast<TkxInplaceGraphicEdit*>(Edit);
  if (!g) return;
  g->SetCenter(FCenter);
  if (PictureClipFormat) g->PictureClipFormat = PictureClipFormat;
  g->CustomFilter = CustomFilter;
  g->DblClickActivate = DblClickActivate;
  g->SetGraphicTransparency(FGraphicTransparency);
  // The editor works with the row's tool bar, which the row still owns and deletes, so the editor
  // must not use it after the row is gone.
  g->SetPopupToolBar(FPopupToolBar);
  g->ToolbarPos = ToolbarPos;
  g->SetPopupToolbarPosStored(FPopupToolbarPosStored);
  g->QuickDraw = FQuickDraw;
  g->SetStretch(FStretch);
  g->OnAssignPicture = TkxGraphicEditAssignPictureEvent(this, &TkxInspectorGraphicRow::DoAssignPicture);
  g->OnCustomClick = TNotifyEvent(this, &TkxInspectorGraphicRow::DoCustomClick);
  g->OnGetGraphicClass = TkxGraphicEditGetGraphicClassEvent(this, &TkxInspectorGraphicRow::DoGetGraphicClass);
}

void TkxInspectorGraphicRow::LoadEditValue(TkxInplaceEdit* Edit, Variant& Value) {
  TkxInspectorRow::LoadEditValue(Edit, Value);
  // Runs before the cast, so Value holds the graphic value even when the editor is of another
  // class. The parent's result is replaced by it.
  GetGraphicValue(Value);
  auto* g = dynamic_cast<TkxInplaceGraphicEdit*>(Edit);
  if (!g) return;
  // The editor shows a picture and no text, so the margins are set to zero and the text is cleared
  // before the picture is loaded.
  g->SetTextMargins(kxRect(0, 0, 0, 0));
  g->SetText("");
  kxLoadPictureFromValue(g->Picture(), GetGraphicClass(), Value);
}

void TkxInspectorGraphicRow::SaveEditValue(TkxInplaceEdit* Edit, Variant& Value) {
  auto* g = dynamic_cast<TkxInplaceGraphicEdit*>(Edit);
  if (!g) {
    TkxInspectorRow::SaveEditValue(Edit, Value);
    return;
  }
  TPicture* p = g->Picture();
  if (OnAssignPicture) OnAssignPicture(this, p);
  AnsiString bytes;
  kxSavePictureToString(g->Picture(), bytes);
  SetEditText(bytes);
  Value = Variant(EditText());
}

// The picture is decoded from the value for every paint of the cell.
void TkxInspectorGraphicRow::PrepareViewData(TkxEditViewData* VD, TkxInspectorCellViewData* Cell) {
  TkxInspectorRow::PrepareViewData(VD, Cell);
  // At design time a custom graphic is painted blank, and neither the value nor OnGetGraphicClass
  // is consulted.
  if (FCustomGraphic && ComponentState().Contains(csDesigning)) {
    FPicture->Assign(nullptr);
  } else {
    Variant v;
    GetGraphicValue(v);
    try {
      // A value that cannot be decoded gives a blank cell: the exception is caught and the picture
      // cleared, so the picture of the last paint does not show again.
      kxLoadPictureFromValue(FPicture, GetGraphicClass(), v);
    } catch (const Exception&) {
      FPicture->Assign(nullptr);
    }
  }
  // gtDefault leaves the transparency the graphic brought with it. The test for an empty picture
  // has to come before Graphic() is used.
  if (FGraphicTransparency != gtDefault && !kxIsPictureEmpty(FPicture))
    FPicture->Graphic()->SetTransparent(FGraphicTransparency == gtTransparent);
  // The value holds picture data, so the text is blanked to keep those bytes from being drawn as
  // characters.
  VD->Value = Variant(AnsiString());
  VD->TextOffsets = TRect{0, 0, 0, 0};
  if (auto* g = dynamic_cast<TkxGraphicEditViewData*>(VD)) {
    // The view data refers to the row's single picture object, which the next call overwrites, so
    // it has to be drawn before this row is prepared again.
    g->Picture = FPicture;
    g->Center = FCenter;
    g->QuickDraw = FQuickDraw;
    g->Stretch = FStretch;
  }
}
