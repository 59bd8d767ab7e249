/*
 * Describes marked stretches of text for a switching highlighter and keeps the links between it
 * and the inner highlighters. A scheme checks its expressions before storing them and reports
 * through Changed, with true for expressions, case sensitivity and inner highlighter, and false
 * for marker style. Inner highlighters are not owned: the switching highlighter registers with
 * them for attribute changes and for news of their removal, and its Notification then drops the
 * reference.
 */
#include "editor/txtscheme.h"

#include "editor/regexpr.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/strings.h"

void CheckRegularExpression(const AnsiString& Expr) {
  TRegExpr re;
  re.SetExpression(Expr);
  try {
    re.CompileExpression();
  } catch (ERegExpr& e) {
    // Errors numbered 1000 and above go on to the caller with their message unchanged.
    if (e.ErrorNumber >= 1000) throw;
    AnsiString text = re.ErrorText(e.ErrorNumber);
    // Cuts the first 15 characters off the text: 40 characters leave 25, while 15 or fewer leave
    // an empty string, as substr would throw on a shorter text.
    text = text.size() > 15 ? text.substr(15) : AnsiString();
    e.Message = "\"" + Expr + "\" is not a valid Regular Expression.\rError (pos " +
                std::to_string(e.ExpressionOffset) + "): " + text;
    // The exception was caught by reference, so the rethrown object carries the new Message.
    throw;
  }
}

TScheme::TScheme(TCollection* Collection) : TCollectionItem(Collection), FMarkerAttri(new TTxtHighlighterAttributes("Marker")) {
  FMarkerAttri->SetBackground(0x00FFFF);
  FMarkerAttri->SetStyle(txtBold);
  FMarkerAttri->RecordDefaults();
  // Connected last, so that setting the initial colour and style above does not call Changed on an
  // item still being built.
  FMarkerAttri->OnStyleChange = TNotifyEvent(this, &TScheme::MarkerChanged);
}

// Dropping the highlighter first takes the owner's hook off it while the owner can still be found
// through the collection. An exception must not leave a destructor, as it would end the program,
// so it is swallowed and the marker style is still deleted.
TScheme::~TScheme() {
  try {
    SetHighlighter(nullptr);
  } catch (...) {
  }
  delete FMarkerAttri;
}

AnsiString TScheme::DisplayName() const {
  return FSchemeName.empty() ? TCollectionItem::DisplayName() : FSchemeName;
}

// Null when the item has no collection or the collection's owner is not a highlighter;
// SetHighlighter then stores the pointer without any hook.
TTxtCustomHighlighter* TScheme::OwnerHighlighter() const {
  if (!Collection()) return nullptr;
  return dynamic_cast<TTxtCustomHighlighter*>(Collection()->GetOwner());
}

void TScheme::SetCaseSensitive(bool Value) {
  if (FCaseSensitive == Value) return;
  FCaseSensitive = Value;
  Changed(true);
}

// An invalid expression throws before Field is touched, so the former one stays; an empty one is
// accepted unchecked. Without case sensitivity, going from "begin" to "BEGIN" stores the new text
// but does not call Changed.
void TScheme::SetExpr(AnsiString& Field, const AnsiString& Value) {
  if (Value == Field) return;
  if (!Value.empty()) CheckRegularExpression(Value);
  AnsiString old = Field;
  Field = Value;
  bool differs = FCaseSensitive ? old != Value : AnsiUpperCase(old) != AnsiUpperCase(Value);
  if (differs) Changed(true);
}

void TScheme::SetStartExpr(const AnsiString& Value) { SetExpr(FStartExpr, Value); }
void TScheme::SetEndExpr(const AnsiString& Value) { SetExpr(FEndExpr, Value); }

void TScheme::SetHighlighter(TTxtCustomHighlighter* Value) {
  if (Value == FHighlighter) return;
  TTxtCustomHighlighter* owner = OwnerHighlighter();
  // a highlighter being freed has already lost its hook list: only forget it
  if (owner && FHighlighter && FHighlighter != owner && !FHighlighter->ComponentState().Contains(csDestroying)) {
    FHighlighter->UnhookAttributeChange(TNotifyEvent(owner, &TTxtCustomHighlighter::NotifyAttributeChange));
    FHighlighter->RemoveFreeNotification(owner);
  }
  FHighlighter = Value;
  // The owner itself may be chosen as highlighter, and is then not hooked to its own changes.
  if (owner && FHighlighter && FHighlighter != owner) {
    FHighlighter->FreeNotification(owner);
    FHighlighter->HookAttributeChange(TNotifyEvent(owner, &TTxtCustomHighlighter::NotifyAttributeChange));
  }
  Changed(true);
}

// ---------------------------------------------------------------- multi-scheme highlighter

TTxtCustomMultiHighlighter::TTxtCustomMultiHighlighter(TComponent* AOwner)
    : TTxtCustomHighlighter(AOwner), FSchemes(std::make_unique<TOwnedCollection>(this, TScheme::StaticClass())) {}

TTxtCustomMultiHighlighter::~TTxtCustomMultiHighlighter() {
  FSchemes.reset();  // the schemes unhook from this highlighter while it is whole
  // A default highlighter that outlives this object would otherwise keep a hook into freed memory.
  SetDefaultHighlighter(nullptr);
}

void TTxtCustomMultiHighlighter::SetDefaultHighlighter(TTxtCustomHighlighter* Value) {
  if (FDefaultHighlighter == Value) return;
  if (FDefaultHighlighter) {
    FDefaultHighlighter->UnhookAttributeChange(TNotifyEvent(this, &TTxtCustomHighlighter::NotifyAttributeChange));
    FDefaultHighlighter->RemoveFreeNotification(this);
  }
  FDefaultHighlighter = Value;
  if (Value) {
    Value->FreeNotification(this);
    Value->HookAttributeChange(TNotifyEvent(this, &TTxtCustomHighlighter::NotifyAttributeChange));
  }
}

void TTxtCustomMultiHighlighter::Notification(TComponent* AComponent, TOperation Operation) {
  TTxtCustomHighlighter::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Cleared directly, because the setter would try to unhook from a component that is being
  // removed.
  if (AComponent == FDefaultHighlighter) FDefaultHighlighter = nullptr;
  // The pointer is already null while the destructor's reset frees the collection, so a
  // notification arriving then skips the schemes.
  if (FSchemes)
    for (int i = 0; i < FSchemes->Count(); ++i)
      if (SchemeAt(i)->Highlighter() == AComponent) SchemeAt(i)->SetHighlighter(nullptr);
}

void RegisterSchemeClasses() {
  RegisterProps<TScheme>([](TPropBuilder<TScheme>& p) {
    // The declared default must match the initial value of FCaseSensitive, since a value equal to
    // its default is left out of a written description.
    p.Prop("CaseSensitive", &TScheme::CaseSensitive, &TScheme::SetCaseSensitive).Default(true);
    p.Prop("StartExpr", &TScheme::StartExpr, &TScheme::SetStartExpr);
    p.Prop("EndExpr", &TScheme::EndExpr, &TScheme::SetEndExpr);
    p.Prop("Highlighter", &TScheme::Highlighter, &TScheme::SetHighlighter);
    p.Prop("MarkerAttri", &TScheme::MarkerAttri, &TScheme::SetMarkerAttri);
    p.Prop("SchemeName", &TScheme::SchemeName, &TScheme::SetSchemeName);
    p.Field("OnCheckStartMarker", &TScheme::OnCheckStartMarker);
    p.Field("OnCheckEndMarker", &TScheme::OnCheckEndMarker);
  });
}
