/*
 * Implements a numeric editor whose drop-down is a calculator, together with its properties, its
 * filter-builder support and its registration. The drop-down keeps no number of its own: it reads
 * the editor's text as its display and writes each new display back through the editor, which can
 * refuse the edit. Text becomes a double or Null in TextToEditValue, and PrepareDisplayValue turns
 * a value back into text. The editor owns the calculator, creating it in Initialize and deleting
 * it in BeforeDestruction, so code that can run outside that span tests the pointer first.
 * Property changes reach the calculator through PropertiesChanged.
 */
#include "editors_more/uxcalcedit.h"

#include <cmath>
#include <cstdlib>

#include "editors/uxeditrepository.h"
#include "framework/uxclasses.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/strings.h"
#include "platform/win/winuser.h"

namespace {

// Registered by address in uxInitCalcEdit and unregistered by the same address in uxDoneCalcEdit,
// so it has to be one object that outlives the registration.
const TuxFilterCalcEditHelper CalcEditFilterHelper;

// Drops the separator wherever it stands without checking the grouping: with a comma as separator,
// "1,234.5" gives "1234.5" and "1,2,3" gives "123".
AnsiString CalcEditWithoutSeparators(const AnsiString& Text) {
  const char Sep = FormatSettings().ThousandSeparator;
  AnsiString S;
  for (char C : Text)
    if (C != Sep) S += C;
  return S;
}

}  // namespace

// Succeeds only for 0 or a magnitude from 5e-324 to 1.7e308; on failure Value is set to 0, so
// callers must look at the result, not at Value.
bool StrToCalcValue(const AnsiString& Text, double& Value) {
  const AnsiString S = Trim(CalcEditWithoutSeparators(Text));
  double V = 0;
  if (TryStrToFloat(S, V)) {
    // The range test takes the number in extended precision: a number too
    // small for a double would otherwise pass as 0.
    std::string C(S.c_str());
    // strtold reads a point in the default C locale. Without the swap, "1,5" under a comma locale
    // would be read only up to the comma, as 1, and the range test would judge the wrong number.
    for (char& Ch : C)
      if (Ch == FormatSettings().DecimalSeparator) Ch = '.';
    const long double E = std::strtold(C.c_str(), nullptr);
    const long double A = std::fabs(E);
    if (E == 0 || (A >= 5e-324L && A <= 1.7e308L)) {
      Value = V;
      return true;
    }
  }
  Value = 0;
  return false;
}

// ---- pop-up calculator ----

void TuxPopupCalculator::GetDisplayText(AnsiString& Text) { Text = FEdit ? FEdit->Text() : AnsiString(); }

// The look comes from the editor's pop-up setting; the inherited painter serves only while no
// editor is attached.
TuxLookAndFeelPainterClass TuxPopupCalculator::GetPainter() {
  return FEdit ? uxLookAndFeelPainterOfKind(FEdit->GetPopupLookAndFeelKind()) : TuxCustomCalculator::GetPainter();
}

// The editor must agree to be edited first; if DoEditing refuses, the new display is dropped and
// the old text stays. The modified flags are set by hand because the text changes here without the
// user typing in the editor.
void TuxPopupCalculator::SetDisplayText(const AnsiString& Text) {
  if (!FEdit || !FEdit->DoEditing()) return;
  FEdit->SetInnerEditDisplayValue(Variant(Text));
  FEdit->SetModified(true);
  FEdit->SetModifiedAfterEnter(true);
}

// Returning True consumes the key, while a break hands it to the inherited calculator keys. So
// plain Up and Down, and F4 with Alt, are not treated as closing keys here.
bool TuxPopupCalculator::ProcessKeyDown(Word Key, TShiftState Shift) {
  const bool Alt = Shift.Contains(ssAlt);
  switch (Key) {
    case VK_TAB:
      if (FEdit) uxSendKeyDown(FEdit, VK_TAB);
      return true;
    case VK_RETURN:
      // The number is cast straight to TuxPopupCloseReason in CalculatorHidePopup, so the literals
      // passed to HidePopup must stay in step with that enumeration.
      HidePopup(this, 4);
      return true;
    case VK_ESCAPE:
      // In the drop-down Esc leaves without changing anything.
      HidePopup(this, 3);
      return true;
    case VK_UP:
    case VK_DOWN:
      if (!Alt) break;
      HidePopup(this, 2);
      return true;
    case VK_F4:
      if (Alt) break;
      HidePopup(this, 2);
      return true;
    case VK_INSERT:
      // Shift is tested before Ctrl, so Insert with both held pastes.
      if (Shift.Contains(ssShift)) {
        PasteDisplayFromClipboard();
        return true;
      }
      if (Shift.Contains(ssCtrl)) {
        CopyDisplayToClipboard();
        return true;
      }
      break;
    default:
      break;
  }
  return TuxCustomCalculator::ProcessKeyDown(Key, Shift);
}

TuxPopupCalculator::TuxPopupCalculator(TComponent* AOwner) : TuxCustomCalculator(AOwner) {
  // Tab reaches the drop-down calculator, which passes it on to the editor.
  SetWantedKeys(WantedKeys() << wkTab);
  // The drop-down uses these two events itself. Assigning another handler to either one would
  // disable QuickClose.
  OnButtonClick = TuxCalcButtonClickEvent(this, &TuxPopupCalculator::RememberButton);
  OnResult = TNotifyEvent(this, &TuxPopupCalculator::ResultShown);
}

// OnResult does not say which button led to it, so the kind is kept here for ResultShown. This
// relies on the click event coming before the result event of the same press.
void TuxPopupCalculator::RememberButton(TObject*, TuxCalcButtonKind& Button) { FLastButton = Button; }

// With QuickClose, "=" closes the drop-down once its result is shown.
void TuxPopupCalculator::ResultShown(TObject*) {
  // A result that appears while the last button was, say, cbAdd leaves the drop-down open.
  if (FLastButton == cbEqual && FEdit && FEdit->GetActiveProperties()->QuickClose()) HidePopup(this, 4);
}

// ---- assigned values ----

void TuxCalcEditPropertiesValues::SetPrecision(bool Value) {
  // This flag only records whether a precision was set explicitly; the number of digits lives in
  // the properties' FPrecision.
  if (FPrecision == Value) return;
  FPrecision = Value;
  Changed();
}

// A source of another class passes only through the inherited Assign and leaves the precision flag
// to it. EndUpdate runs on both ways out, so an exception cannot leave the update count raised.
void TuxCalcEditPropertiesValues::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxCalcEditPropertiesValues*>(Source);
  BeginUpdate();
  try {
    TuxTextEditPropertiesValues::Assign(Source);
    if (S) SetPrecision(S->FPrecision);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TuxCalcEditPropertiesValues::RestoreDefaults() {
  BeginUpdate();
  TuxTextEditPropertiesValues::RestoreDefaults();
  SetPrecision(false);
  EndUpdate();
}

// ---- properties ----

TuxCustomCalcEditProperties::TuxCustomCalcEditProperties(TPersistent* AOwner)
    : TuxCustomPopupEditProperties(AOwner) {
  // Must agree with the default published for BeepOnError in uxInitCalcEdit, because a value equal
  // to the published default is not written out when streaming.
  SetBeepOnError(true);
  SetPopupSizeable(false);
  SetImmediateDropDown(false);
}

TuxCustomEditClass TuxCustomCalcEditProperties::GetContainerClass() { return TuxCalcEdit::StaticClass(); }

// An explicitly assigned precision wins, then the default values provider, then 15. Anything from
// 16 up becomes 15, so 20 yields 15 while 10 stays 10.
int TuxCustomCalcEditProperties::Precision() {
  int P = 15;
  if (AssignedValues() && AssignedValues()->Precision())
    P = FPrecision;
  else if (IuxEditDefaultValuesProvider* D = DefaultValuesProvider())
    P = D->GetDefaultPrecision();
  return P >= 16 ? 15 : P;
}

void TuxCustomCalcEditProperties::SetPrecision(int Value) {
  // An equal number alone is no reason to leave: if the flag is still off, the call must go on to
  // mark the precision as assigned, or the provider's default would keep winning.
  if (AssignedValues()->Precision() && FPrecision == Value) return;
  BeginUpdate();
  AssignedValues()->SetPrecision(true);
  FPrecision = Value;
  Changed();
  EndUpdate();
}

void TuxCustomCalcEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxCustomCalcEditProperties*>(Source);
  if (!S) return TuxCustomPopupEditProperties::Assign(Source);
  BeginUpdate();
  try {
    TuxCustomPopupEditProperties::Assign(Source);
    SetBeepOnError(S->BeepOnError());
    // The flag is cleared first, so a source without an explicit precision leaves this object
    // without one too. The old FPrecision may remain, but Precision ignores it while the flag is
    // off.
    AssignedValues()->SetPrecision(false);
    if (S->AssignedValues()->Precision()) SetPrecision(S->FPrecision);
    SetQuickClose(S->FQuickClose);
    SetScientificFormat(S->FScientificFormat);
    SetUseThousandSeparator(S->FUseThousandSeparator);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Accepts Null, numbers, empty strings and strings that parse as a number; a variant of another
// kind is refused.
bool TuxCustomCalcEditProperties::IsEditValueValid(Variant& Value, bool) {
  if (VarIsNull(Value) || VarIsNumeric(Value)) return true;
  if (!VarIsStr(Value)) return false;
  const AnsiString S = VarToStr(Value);
  double D;
  return S.empty() || TryStrToFloat(S, D);
}

void TuxCustomCalcEditProperties::PrepareDisplayValue(const Variant& EditValue, Variant& DisplayValue,
                                                      bool EditFocused) {
  if (VarIsNull(EditValue) || VarIsEmpty(EditValue) || (VarIsStr(EditValue) && VarToStr(EditValue).empty())) {
    DisplayValue = Variant(AnsiString());
    return;
  }
  double V = 0;
  if (VarIsStr(EditValue)) {
    // A string that is no number is shown as empty text instead of raising an error.
    if (!TryStrToFloat(VarToStr(EditValue), V)) {
      DisplayValue = Variant(AnsiString());
      return;
    }
  } else {
    V = EditValue.AsDouble();
  }
  // DisplayFormat applies only without focus; a focused editor shows the plain number, which can
  // be parsed again after editing.
  if (!EditFocused && !DisplayFormat().empty()) {
    DisplayValue = Variant(FormatFloat(DisplayFormat(), V));
    return;
  }
  // A precision of 0 means the full 15 digits here.
  const int P = Precision() == 0 ? 15 : Precision();
  AnsiString T = FloatToStrF(V, FScientificFormat ? ffExponent : ffGeneral, P, 0);
  if (FUseThousandSeparator && !FScientificFormat) uxInsertThousandSeparators(T);
  if (FScientificFormat) {
    AnsiString Exponent;
    uxSplitExponent(T, Exponent);
    const char Dec = FormatSettings().DecimalSeparator;
    // Zeros are trimmed only after a decimal separator: a mantissa of "1.500" becomes "1.5" and
    // "2.000" becomes "2", but a mantissa without a separator keeps its zeros, which are part of
    // its value. The exponent is split off first so that its own zeros survive.
    if (T.find(Dec) != AnsiString::npos) {
      while (!T.empty() && T.back() == '0') T.pop_back();
      if (!T.empty() && T.back() == Dec) T.pop_back();
    }
    T += Exponent;
  }
  DisplayValue = Variant(T);
}

void TuxCustomCalcEditProperties::ValidateDisplayValue(Variant& DisplayValue, TCaption& ErrorText, bool& Error,
                                                       TuxCustomEdit* Edit) {
  // An error state passed in by the caller is dropped; the outcome rests on the inherited
  // validation alone.
  Error = false;
  TuxCustomPopupEditProperties::ValidateDisplayValue(DisplayValue, ErrorText, Error, Edit);
}

// ---- editor ----

void TuxCustomCalcEdit::Initialize() {
  TuxCustomPopupEdit::Initialize();
  // A new editor starts at the number 0, not Null; ShouldStoreEditValue treats 0 as the default
  // for this reason.
  SetEditValue(Variant(0.0));
  FCalculator = NewObject<TuxPopupCalculator>(this);
  FCalculator->SetVisible(false);
  FCalculator->SetEdit(this);
  // The font is taken from the edit style in SetupPopupWindow, so the calculator must not choose a
  // size itself.
  FCalculator->SetAutoFontSize(false);
  FCalculator->OnHidePopup = TuxCalcHidePopupEvent(this, &TuxCustomCalcEdit::CalculatorHidePopup);
  GetActiveProperties()->SetPopupControl(FCalculator);
}

void TuxCustomCalcEdit::BeforeDestruction() {
  if (FCalculator) {
    // The properties must let go of the calculator before it is deleted, or they would keep a
    // dangling pointer. A pop-up control other than this calculator is left alone. FCalculator is
    // cleared before the delete, so code reached during destruction sees null.
    if (Properties() && Properties()->PopupControl() == FCalculator) Properties()->SetPopupControl(nullptr);
    TuxPopupCalculator* C = FCalculator;
    FCalculator = nullptr;
    delete C;
  }
  TuxCustomPopupEdit::BeforeDestruction();
}

void TuxCustomCalcEdit::CalculatorHidePopup(TObject*, int Reason) {
  ClosePopupWithReason(TuxPopupCloseReason(Reason));
}

// Null has to be stored, since a loaded editor would otherwise show the initial 0; a numeric 0 and
// an unassigned value are skipped.
bool TuxCustomCalcEdit::ShouldStoreEditValue() {
  const Variant V = EditValue();
  if (V.IsEmpty()) return false;
  return V.IsNull() || !VarIsNumeric(V) || V.AsDouble() != 0;
}

// Null, empty and unparsable values all read as 0, so a caller that must tell them from a real 0
// has to look at EditValue.
double TuxCustomCalcEdit::Value() {
  const Variant V = EditValue();
  if (VarIsNull(V) || VarIsEmpty(V) || (VarIsStr(V) && VarToStr(V).empty())) return 0;
  if (VarIsStr(V)) {
    double D = 0;
    return TryStrToFloat(VarToStr(V), D) ? D : 0;
  }
  return V.AsDouble();
}

void TuxCustomCalcEdit::SetValue(double X) { SetEditValueDirect(Variant(X)); }

void TuxCustomCalcEdit::CreatePopupWindow() {
  TuxCustomPopupEdit::CreatePopupWindow();
  if (PopupWindow()) PopupWindow()->SetModalLoop(false);
}

void TuxCustomCalcEdit::DoInitPopup() {
  TuxCustomPopupEdit::DoInitPopup();
  // Set after the inherited step, so whatever pop-up control that step leaves in the properties is
  // replaced by the calculator.
  GetActiveProperties()->SetPopupControl(FCalculator);
}

void TuxCustomCalcEdit::SetupPopupWindow() {
  TuxCustomPopupEdit::SetupPopupWindow();
  // The order matters: the window handle comes first because the client size is read from it, then
  // the font, then the fitting of the buttons. ResetState comes last, so the first digit typed
  // starts a new number, and the calculator's memory does not carry over.
  FCalculator->HandleNeeded();
  FCalculator->Font()->Assign(GetActiveEditStyle()->GetVisibleFont());
  FCalculator->CalculateSize(FCalculator->ClientWidth(), FCalculator->ClientHeight());
  FCalculator->ResetState();
}

void TuxCustomCalcEdit::GetEditingValueFromText(Variant& Value) {
  TextToEditValue(Text(), Value, true);
}

// Tries the key on a copy of the text: the selection is removed, the character inserted and the
// result parsed. In "12.5" a second point typed at position 2 gives "12..5" and is refused, but
// with the existing point selected it gives "12.5" and passes.
bool TuxCustomCalcEdit::IsValidChar(char Key) {
  const char Dec = FormatSettings().DecimalSeparator;
  if (!((Key >= '0' && Key <= '9') || Key == '+' || Key == '-' || Key == Dec || Key == 'e' || Key == 'E'))
    return false;
  AnsiString T = Text();
  // Start and length are clamped to the text so that the erase and insert below stay inside it.
  const int Start = std::min<int>(SelStart(), int(T.size()));
  const int Len = std::min<int>(SelLength(), int(T.size()) - Start);
  T.erase(std::size_t(Start), std::size_t(Len));
  // A lone minus is not yet a number and would fail the parse, so it is let through to make typing
  // a negative number possible.
  if (Key == '-' && T.empty()) return true;
  T.insert(std::size_t(Start), 1, Key);
  double V;
  return StrToCalcValue(T, V);
}

void TuxCustomCalcEdit::KeyPress(char& Key) {
  // Point and comma both act as the decimal separator, and the swap must come before the validity
  // check, which knows only the locale's own character.
  if (Key == '.' || Key == ',') Key = FormatSettings().DecimalSeparator;
  // Control characters such as Backspace skip the check. The unsigned cast matters where char is
  // signed: bytes from 128 up would be negative and pass as control characters.
  if (static_cast<unsigned char>(Key) >= 32 && !IsInputMethodTrailByte() && !IsValidChar(Key)) {
    if (GetActiveProperties()->BeepOnError()) MessageBeep(0);
    Key = 0;
    return;
  }
  TuxCustomPopupEdit::KeyPress(Key);
}

void TuxCustomCalcEdit::PropertiesChanged(TObject* Sender) {
  TuxCustomPopupEdit::PropertiesChanged(Sender);
  // Notifications can arrive before Initialize has created the calculator or after
  // BeforeDestruction has cleared it.
  if (!FCalculator) return;
  FCalculator->SetBeepOnError(GetActiveProperties()->BeepOnError());
  FCalculator->SetPrecision(GetActiveProperties()->Precision());
  TuxCustomCalcEditProperties* P = GetActiveProperties();
  if (P->PopupControl() != FCalculator) {
    // The pop-up control is assigned from inside a change notification, so changes are locked
    // meanwhile. The former lock state is put back, not simply false, so that an outer lock
    // survives.
    const bool Locked = P->IsChangeLocked();
    P->SetChangedLocked(true);
    P->SetPopupControl(FCalculator);
    P->SetChangedLocked(Locked);
  }
}

void TuxCustomCalcEdit::PasteFromClipboard() {
  // Pasting goes through the calculator, so the clipboard text does not enter the editor directly.
  if (DoEditing() && FCalculator) FCalculator->PasteDisplayFromClipboard();
}

void TuxCustomCalcEdit::TextToEditValue(const AnsiString& Text, Variant& EditValue, bool) {
  TuxCustomCalcEditProperties* P = GetActiveProperties();
  AnsiString T = Text;
  // Separators are removed under the same condition under which PrepareDisplayValue inserts them,
  // so "1,234.5" reads back as 1234.5.
  if (P->UseThousandSeparator() && !P->ScientificFormat()) T = CalcEditWithoutSeparators(T);
  double D;
  // Blank and unparsable text both become Null; no error is raised here.
  if (Trim(T).empty() || !TryStrToFloat(Trim(T), D))
    EditValue = Null();
  else
    EditValue = Variant(D);
}

// The edit value is the number the text stands for, never the text.
void TuxCustomCalcEdit::SynchronizeEditValue() {
  const Variant Old = FEditValue;
  Variant V;
  TextToEditValue(Text(), V, Focused());
  FEditValue = V;
  if (FUserAction)
    SetModified(true);
  else
    SetModifiedAfterEnter(false);
  // A change of type, such as Null to 0, counts by itself. The numbers are compared only when the
  // types match and the old value is neither Null nor unassigned, which keeps AsDouble away from
  // Null.
  bool Changed = VarType(Old) != VarType(FEditValue);
  if (!Changed && !VarIsNull(Old) && !VarIsEmpty(Old)) Changed = Old.AsDouble() != FEditValue.AsDouble();
  if (Changed) {
    DoEditValueChanged();
    if (!GetActiveProperties()->HasOwnChangeNotification()) DoChange();
  }
}

void TuxCustomCalcEdit::PopupWindowShowed(TObject* Sender) {
  // The token is copied before the inherited call because no member may be touched afterwards if
  // the editor was freed; the shared copy stays readable.
  std::shared_ptr<bool> Alive = AliveToken();
  TuxCustomPopupEdit::PopupWindowShowed(Sender);
  if (!*Alive) return;  // freed by OnPopup
  if (FCalculator) FCalculator->ResetKeyButton();
}

void TuxCustomCalcEdit::PopupWindowClosed(TObject* Sender) {
  // The calculator writes its display into the editor's text, so an error message could be left
  // there on closing. It is replaced by 0 before the selection is set, so the caret or selection
  // fits the final text.
  if (Text() == uxTranslateString("Error")) SetEditValueDirect(Variant(0));
  if (GetActiveProperties()->AutoSelect())
    SelectAll();
  else
    SetSelStart(int(Text().size()));
  TuxCustomPopupEdit::PopupWindowClosed(Sender);
}

// ---- filter helper ----

void TuxFilterCalcEditHelper::SupportedFilterOperators(TuxCustomEditProperties*, TuxValueTypeClass,
                                                       TuxFilterBuilderOperators& Operators,
                                                       bool ExtendedSet) const {
  Operators.reset();
  // Both loops rely on the order of the operator enumeration: an enumerator inserted within either
  // range would become supported without any change here.
  for (int I = fboEqual; I <= fboGreaterEqual; ++I) Operators.set(std::size_t(I));
  Operators.set(fboBlanks);
  Operators.set(fboNonBlanks);
  if (ExtendedSet)
    for (int I = fboBetween; I <= fboNotInList; ++I) Operators.set(std::size_t(I));
}

void TuxFilterCalcEditHelper::PrepareProperties(TuxCustomEditProperties* Properties,
                                                TuxCustomEditProperties* EditProperties, bool KeepButtons) const {
  TuxFilterMaskEditHelper::PrepareProperties(Properties, EditProperties, KeepButtons);
  // In the filter builder, "=" shows the result and closes the drop-down at once.
  if (auto* P = dynamic_cast<TuxCustomCalcEditProperties*>(Properties)) P->SetQuickClose(true);
}

// ---- start-up ----

void uxInitCalcEdit() {
  uxRegisterEditClass<TuxCalcEdit>();
  uxGetEditPropertiesRegistry()->Register(
      TuxCalcEditProperties::StaticClass(),
      uxTranslateString("CalcEdit|Represents an edit control with a dropdown calculator window"));
  uxGetFilterEditsController()->Register(TuxCalcEditProperties::StaticClass(), &CalcEditFilterHelper);
  // The registrations above run on every call, as the filter helper is removed again by
  // uxDoneCalcEdit; the class and property publishing below runs once per process.
  static bool Published = false;
  if (Published) return;
  Published = true;
  RegisterClasses({TuxCustomCalcEdit::StaticClass(), TuxCalcEdit::StaticClass(),
                   TuxCalcEditProperties::StaticClass(), TuxPopupCalculator::StaticClass()});
  using V = TuxCalcEditPropertiesValues;
  RegisterProps<V>([](TPropBuilder<V>& p) {
    p.Prop("Precision", &V::Precision, &V::SetPrecision).Default(false);
  });
  using P = TuxCalcEditProperties;
  RegisterProps<P>([](TPropBuilder<P>& p) {
    p.Prop("Alignment", &P::GetAlignment, &P::SetAlignment);
    p.Prop("AssignedValues", &P::AssignedValues);
    p.Prop("AutoSelect", &P::AutoSelect, &P::SetAutoSelect).Default(true);
    p.Prop("BeepOnError", &P::BeepOnError, &P::SetBeepOnError).Default(true);
    p.Prop("ButtonGlyph", &P::ButtonGlyph, &P::SetButtonGlyph);
    p.Prop("ClearKey", &P::ClearKey, &P::SetClearKey).Default(TShortCut(0));
    p.Prop("DisplayFormat", &P::DisplayFormat, &P::SetDisplayFormat).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsDisplayFormatStored();
    });
    p.Prop("ImeMode", &P::ImeMode, &P::SetImeMode).Default(imDontCare);
    p.Prop("ImeName", &P::ImeName, &P::SetImeName);
    p.Prop("ImmediatePost", &P::ImmediatePost, &P::SetImmediatePost).Default(false);
    // Precision returns a fallback when none is assigned, so a fixed default could not tell
    // whether it needs storing; a predicate decides instead.
    p.Prop("Precision", &P::Precision, &P::SetPrecision).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsPrecisionStored();
    });
    p.Prop("QuickClose", &P::QuickClose, &P::SetQuickClose).Default(false);
    p.Prop("ReadOnly", &P::GetReadOnly, &P::SetReadOnly).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsReadOnlyStored();
    });
    p.Prop("ScientificFormat", &P::ScientificFormat, &P::SetScientificFormat).Default(false);
    p.Prop("UseLeftAlignmentOnEditing", &P::UseLeftAlignmentOnEditing, &P::SetUseLeftAlignmentOnEditing)
        .Default(true);
    p.Prop("UseThousandSeparator", &P::UseThousandSeparator, &P::SetUseThousandSeparator).Default(false);
    p.Prop("ValidateOnEnter", &P::ValidateOnEnter, &P::SetValidateOnEnter).Default(true);
    p.Prop("OnChange", &P::OnChange, &P::OnChange);
    p.Prop("OnCloseUp", &P::OnCloseUp, &P::OnCloseUp);
    p.Prop("OnEditValueChanged", &P::OnEditValueChanged, &P::OnEditValueChanged);
    p.Prop("OnInitPopup", &P::OnInitPopup, &P::OnInitPopup);
    p.Prop("OnPopup", &P::OnPopup, &P::OnPopup);
    p.Prop("OnValidate", &P::OnValidate, &P::OnValidate);
  });
  using C = TuxCalcEdit;
  RegisterProps<C>([](TPropBuilder<C>& p) {
    p.Prop("Properties", &C::Properties, &C::SetProperties);
    p.Prop("EditValue", [](C* O) { return O->EditValue(); }, [](C* O, Variant V) { O->SetEditValue(V); })
        .Stored([](TObject* O) { return static_cast<C*>(O)->ShouldStoreEditValue(); });
    // Value is another view of EditValue, which is stored already, so it is not written a second
    // time.
    p.Prop("Value", [](C* O) { return O->Value(); }, [](C* O, double V) { O->SetValue(V); }).Stored(false);
    uxPublishEditStyles(p);
    p.Prop("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(true);
    PublishControlProps(p,
                        "Align Anchors Constraints DragCursor DragKind DragMode Enabled ImeMode ImeName "
                        "ParentColor ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible "
                        "OnClick OnDblClick OnDragDrop OnDragOver OnEndDrag OnEnter OnExit OnKeyDown "
                        "OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnStartDrag",
                        TControlPropDefaults{clWindow, false, true, true});
  });
}

void uxDoneCalcEdit() {
  // The controller may already be gone at shut-down, so its existence is checked before it is
  // asked for.
  if (uxFilterEditsControllerExists())
    uxGetFilterEditsController()->Unregister(TuxCalcEditProperties::StaticClass(), &CalcEditFilterHelper);
}
