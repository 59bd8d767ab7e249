/*
 * Implements an edit box whose text is a web or mail link: it completes a missing prefix, paints
 * the text as a link and opens it on request. The start key, a single click and a double click
 * lead to DoStartClick, which runs the OnStartClick handlers if one is set and otherwise completes
 * the text with AddPrefix and passes it to the shell, provided uxIsOpenableLink accepts it.
 * Validation uses AddPrefix too, so entered and opened links follow one rule. A live editor takes
 * colour and underline from TuxHyperLinkStyle, while a cell without an editor gets them in
 * DrawText from fields that Calculate filled.
 */
#include "editors/uxhyperlinkedit.h"

#include "editors/uxeditrepository.h"
#include "editors/uxfiltervaluehelpers.h"
#include "framework/uxclasses.h"
#include "framework/uxwinutils.h"
#include "platform/classes/filer.h"
#include "platform/controls/forms.h"
#include "platform/controls/graphics.h"
#include "platform/controls/menus.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

namespace {

// Plain range comparisons keep the answer independent of the C locale, and bytes above 127 simply
// count as neither letter nor digit.
bool IsAsciiAlpha(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }
bool IsAsciiDigit(char C) { return C >= '0' && C <= '9'; }

// Whether T begins with a scheme of its own: "name://" or "name:" where the
// name is a plain word (no dots) and what follows is not a port number, so
// that "localhost:8080" and "www.example.com:80" still take the prefix.
bool HasScheme(const AnsiString& T) {
  if (T.empty() || !IsAsciiAlpha(T[0])) return false;
  size_t I = 1;
  bool Dotted = false;
  while (I < T.size() && (IsAsciiAlpha(T[I]) || IsAsciiDigit(T[I]) || T[I] == '+' || T[I] == '-' || T[I] == '.')) {
    if (T[I] == '.') Dotted = true;
    ++I;
  }
  if (I >= T.size() || T[I] != ':') return false;
  // With "://" after it, even a dotted name counts as a scheme; the dot and port tests below
  // concern a lone colon.
  if (T.compare(I, 3, "://") == 0) return true;
  return !Dotted && !(I + 1 < T.size() && IsAsciiDigit(T[I + 1])) && I + 1 < T.size();
}

// Head must be given in lower case, because the characters of T alone are folded. The cast to
// unsigned char is needed since std::tolower is undefined for negative values other than EOF.
bool StartsWithNoCase(const AnsiString& T, const char* Head) {
  size_t N = std::char_traits<char>::length(Head);
  if (T.size() < N) return false;
  for (size_t I = 0; I < N; ++I)
    if (std::tolower(static_cast<unsigned char>(T[I])) != Head[I]) return false;
  return true;
}

}  // namespace

bool uxIsOpenableLink(const AnsiString& Link) {
  // The whole length is checked, so an embedded zero character is refused too; otherwise c_str()
  // would hand the shell a shorter link than the one tested here. The cast lets bytes from 128 up
  // pass instead of turning them into negative numbers below 32.
  for (char C : Link)
    if (static_cast<unsigned char>(C) < 32 || C == 127) return false;
  for (const char* Scheme : {"http://", "https://", "mailto:"}) {
    size_t N = std::char_traits<char>::length(Scheme);
    // A web address names a host: "http:///path" is not one.
    if (StartsWithNoCase(Link, Scheme) && Link.size() > N && Link[N] != '/') return true;
  }
  return false;
}

// ---- properties ----

AnsiString TuxCustomHyperLinkEditProperties::DefaultPrefix() { return uxTranslateString("http://"); }

TuxCustomHyperLinkEditProperties::TuxCustomHyperLinkEditProperties(TPersistent* AOwner)
    : TuxCustomTextEditProperties(AOwner), FPrefix(DefaultPrefix()) {
  // This must agree with the default declared for AutoSelect at registration, because a value
  // equal to its declared default is left out when properties are stored.
  SetAutoSelect(false);
}

// Copies between hyperlink properties under one update bracket, which the catch block closes as
// well, so an exception from a setter cannot leave the update count raised. A source of another
// class is left to the inherited Assign.
void TuxCustomHyperLinkEditProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TuxCustomHyperLinkEditProperties*>(Source);
  if (!S) return TuxCustomTextEditProperties::Assign(Source);
  BeginUpdate();
  try {
    TuxCustomTextEditProperties::Assign(Source);
    SetAutoComplete(S->FAutoComplete);
    SetLinkColor(S->FLinkColor);
    SetPrefix(S->FPrefix);
    SetSingleClick(S->FSingleClick);
    SetStartKey(S->FStartKey);
    OnStartClick = S->OnStartClick;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Prefix is not among the properties published at registration, so this is the place where it gets
// stored and read back. The comparison calls DefaultPrefix again instead of using a literal, as
// the default passes through uxTranslateString.
void TuxCustomHyperLinkEditProperties::DefineProperties(TFiler* Filer) {
  TuxCustomTextEditProperties::DefineProperties(Filer);
  // Written whenever it differs from the default, so that an empty prefix
  // survives storing.
  Filer->DefineProperty(
      "Prefix", [this](TReader* R) { SetPrefix(R->ReadString()); },
      [this](TWriter* W) { W->WriteString(FPrefix); }, FPrefix != DefaultPrefix());
}

void TuxCustomHyperLinkEditProperties::AddPrefix(const AnsiString& Text, AnsiString& Result) {
  // Result is set first, so that each early return below hands back the text exactly as given,
  // blanks included.
  Result = Text;
  if (!FAutoComplete || FPrefix.empty()) return;
  AnsiString T = Trim(Text);
  if (T.empty() || T.compare(0, FPrefix.size(), FPrefix) == 0 || HasScheme(T)) return;
  Result = FPrefix + T;
}

// The prefix is added before the inherited validation, which therefore judges the completed link.
// A null value is treated as empty text and leaves here as an empty string, not as null.
void TuxCustomHyperLinkEditProperties::ValidateDisplayValue(Variant& DisplayValue, TCaption& ErrorText, bool& Error,
                                                            TuxCustomEdit* Edit) {
  AnsiString Linked;
  AddPrefix(VarIsNull(DisplayValue) ? AnsiString() : VarToStr(DisplayValue), Linked);
  DisplayValue = Variant(Linked);
  TuxCustomTextEditProperties::ValidateDisplayValue(DisplayValue, ErrorText, Error, Edit);
}

TuxCustomEditClass TuxCustomHyperLinkEditProperties::GetContainerClass() { return TuxHyperLinkEdit::StaticClass(); }

TuxContainerStyleClass TuxCustomHyperLinkEditProperties::GetStyleClass() {
  return &uxCreateStyleOf<TuxHyperLinkStyle>;
}

TuxViewInfoFactory TuxCustomHyperLinkEditProperties::GetViewInfoClass() {
  return []() -> TuxCustomEditViewInfo* { return new TuxHyperLinkEditViewInfo(); };
}

TuxViewDataFactory TuxCustomHyperLinkEditProperties::GetViewDataClass() {
  return [](TuxCustomEditProperties* P, TuxCustomEditStyle* S, bool I) -> TuxCustomEditViewData* {
    return new TuxHyperLinkEditViewData(P, S, I);
  };
}

// ---- style ----

namespace {
// Gives null when the container is no editor or when its active properties are of another kind, so
// callers must test the result.
TuxCustomHyperLinkEditProperties* LinkPropertiesOf(TuxContainer* C) {
  auto* E = dynamic_cast<TuxCustomEdit*>(C);
  return E ? dynamic_cast<TuxCustomHyperLinkEditProperties*>(E->GetActiveProperties()) : nullptr;
}
}  // namespace

// The colour comes from the active properties, so a repository item's link colour applies when one
// is in use. Without hyperlink properties the fallback is the same number that FLinkColor starts
// with.
TColor TuxHyperLinkStyle::GetTextColor() {
  if (DirectAccessMode()) return TuxEditStyle::GetTextColor();
  TuxCustomHyperLinkEditProperties* P = LinkPropertiesOf(Container());
  return P ? P->LinkColor() : TColor(16711680);
}

TFontStyles TuxHyperLinkStyle::GetTextStyle() { return TuxEditStyle::GetTextStyle() << fsUnderline; }

// ---- view ----

void TuxHyperLinkEditViewInfo::Assign(TObject* Source) {
  TuxCustomTextEditViewInfo::Assign(Source);
  // A source of a more general view info class is accepted; the three link fields then keep their
  // present values.
  if (auto* S = dynamic_cast<TuxHyperLinkEditViewInfo*>(Source)) {
    LiveEditor = S->LiveEditor;
    Highlighted = S->Highlighted;
    LinkColor = S->LinkColor;
  }
}

void TuxHyperLinkEditViewInfo::DrawText(TuxCanvas* Canvas) {
  if (LiveEditor || Text.empty() || !Font) return TuxCustomTextEditViewInfo::DrawText(Canvas);
  // A cell without a live editor: its font has neither underline nor link
  // colour yet. A highlighted cell keeps the highlighted text colour it was
  // given, so that the link stays readable on the highlight.
  TFont Saved;
  // The font object is altered in place, so a copy of its state is needed to put it back on both
  // the normal and the exception path. Otherwise the underline would stay on for whatever is drawn
  // next with the same font.
  Saved.Assign(Font);
  Font->SetStyle(Font->Style() << fsUnderline);
  TColor SavedText = TextColor;
  if (!Highlighted) TextColor = LinkColor;
  try {
    TuxCustomTextEditViewInfo::DrawText(Canvas);
  } catch (...) {
    Font->Assign(&Saved);
    TextColor = SavedText;
    throw;
  }
  Font->Assign(&Saved);
  TextColor = SavedText;
}

void TuxHyperLinkEditViewData::Calculate(TuxCanvas* Canvas, const TRect& Bounds, const TPoint& P, int Button,
                                         TShiftState Shift, TuxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) {
  // The inherited calculation runs first, because the colour for a highlighted cell set below has
  // to replace the one it leaves in the view info.
  TuxCustomTextEditViewData::Calculate(Canvas, Bounds, P, Button, Shift, ViewInfo, IsMouseEvent);
  if (auto* VI = dynamic_cast<TuxHyperLinkEditViewInfo*>(ViewInfo)) {
    VI->LiveEditor = Edit != nullptr;
    // The fallback below names TuxContainerStyle explicitly to bypass virtual dispatch: a plain
    // call would reach TuxHyperLinkStyle::GetTextColor and bring the link colour back onto the
    // highlight.
    VI->Highlighted = Selected;
    // The style answers the link colour for its text; a highlighted cell's
    // text takes the colour the style was given for it instead.
    if (Selected && !Edit) VI->TextColor = TextColor != clDefault ? TextColor : Style->TuxContainerStyle::GetTextColor();
    if (auto* LP = dynamic_cast<TuxCustomHyperLinkEditProperties*>(Properties)) VI->LinkColor = LP->LinkColor();
  }
}

// ---- editor ----

void TuxCustomHyperLinkEdit::DoStartClick() {
  // Own and active properties differ when a repository item supplies the active ones. Handlers may
  // be set on both.
  TuxCustomHyperLinkEditProperties* Own = Properties();
  TuxCustomHyperLinkEditProperties* Active = GetActiveProperties();
  // Without the test for different objects, a handler would run twice whenever the active
  // properties are the editor's own.
  bool Repository = RepositoryItem() && Active != Own;
  // A handler on either side replaces the opening of the link. The editor's own handler runs
  // before the one of the repository item.
  if (Own->OnStartClick || (Repository && Active->OnStartClick)) {
    if (Own->OnStartClick) Own->OnStartClick(this);
    if (Repository && Active->OnStartClick) Active->OnStartClick(this);
    return;
  }
  AnsiString T = Text();
  if (Trim(T).empty()) return;
  AnsiString Link;
  // The completed link goes into a local string, so opening it does not alter the text in the
  // editor.
  Active->AddPrefix(T, Link);
  Link = Trim(Link);
  // Only web and mail addresses are opened; any other text stays text.
  if (!uxIsOpenableLink(Link)) return;
  // HandleAllocated is asked first because Handle() would create a window just to name a parent
  // for the shell.
  ShellExecuteA(HandleAllocated() ? Handle() : nullptr, "OPEN", Link.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
}

void TuxCustomHyperLinkEdit::KeyDown(Word& Key, TShiftState Shift) {
  TShortCut Start = GetActiveProperties()->StartKey();
  // A start key of 0 means that no key is assigned. Setting Key to 0 marks the press as handled,
  // and the inherited KeyDown is skipped for it.
  if (Start != 0 && ShortCut(Key, Shift) == Start) {
    Key = 0;
    DoStartClick();
    return;
  }
  TuxCustomTextEdit::KeyDown(Key, Shift);
}

void TuxCustomHyperLinkEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TuxCustomTextEdit::MouseDown(Button, Shift, X, Y);
  // The second press of a double click carries ssDouble. This path is closed while SingleClick is
  // on, since MouseUp opens the link then and one double click would otherwise start it from both
  // places.
  if (Button == mbLeft && Shift.Contains(ssDouble) && !GetActiveProperties()->SingleClick() &&
      PtInRect(&GetViewInfo()->ClientRect, TPoint{X, Y}))
    DoStartClick();
}

void TuxCustomHyperLinkEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TuxCustomTextEdit::MouseUp(Button, Shift, X, Y);
  // Opening waits for the release because the selection is settled by then: a drag that marked
  // some text leaves SelLength above 0 and does not start the link. A release outside the client
  // rectangle, such as on the frame, is ignored as well.
  if (Button == mbLeft && GetActiveProperties()->SingleClick() && SelLength() == 0 &&
      PtInRect(&GetViewInfo()->ClientRect, TPoint{X, Y}))
    DoStartClick();
}

void TuxCustomHyperLinkEdit::SetCursors(TCursor Value) {
  // The inner control has a cursor of its own and lies over the editor's text. The screen cursor
  // overrides the cursors of all controls, so a value set here has to be taken back when the mouse
  // leaves.
  if (InnerControl()) InnerControl()->SetCursor(Value);
  SetCursor(Value);
  Screen->SetCursor(Value);
}

void TuxCustomHyperLinkEdit::SetHandCursor() {
  // A cursor chosen by the program is respected. The test also makes a second call harmless: the
  // cursor is the hand by then, so FSavedCursor is not overwritten with the hand itself.
  if (!GetActiveProperties()->SingleClick() || Cursor() != crDefault) return;
  FSavedCursor = Screen->Cursor();
  SetCursors(crUxHandPoint);
  FHandCursor = true;
}

TuxCustomHyperLinkEdit::~TuxCustomHyperLinkEdit() {
  // An editor freed under the mouse leaves the screen's cursor as it found it.
  if (FHandCursor && Screen && Screen->Cursor() == crUxHandPoint) Screen->SetCursor(FSavedCursor);
}

void TuxCustomHyperLinkEdit::MouseEnter(TControl* Control) {
  TuxCustomTextEdit::MouseEnter(Control);
  SetHandCursor();
}

void TuxCustomHyperLinkEdit::MouseLeave(TControl* Control) {
  TuxCustomTextEdit::MouseLeave(Control);
  // Acts while the editor's cursor is still the hand; a cursor that was changed in the meantime is
  // kept.
  if (GetActiveProperties()->SingleClick() && Cursor() == crUxHandPoint) {
    SetCursors(FSavedCursor);
    FHandCursor = false;
  }
}

void TuxCustomHyperLinkEdit::ActivateByMouse(TShiftState Shift, int X, int Y, TuxCustomEditData*& EditData) {
  // An in-place editor can appear under a mouse that is already there, so the hand is set here
  // without waiting for MouseEnter. A MouseEnter that follows finds the cursor changed and does
  // nothing more.
  if (IsInplace()) SetHandCursor();
  TuxCustomTextEdit::ActivateByMouse(Shift, X, Y, EditData);
}

void TuxCustomHyperLinkEdit::SelectAll() {
  // A full selection would make SelLength nonzero, and MouseUp would then refuse to open the link
  // on the click that activated the cell.
  if (IsInplace() && GetActiveProperties()->SingleClick()) return;
  TuxCustomTextEdit::SelectAll();
}

void TuxCustomHyperLinkEdit::PropertiesChanged(TObject* Sender) {
  TuxCustomTextEdit::PropertiesChanged(Sender);
  // The link colour and underline follow the properties.
  if (!IsDestroying()) ContainerStyleChanged(GetStyle());
}

// ---- registration ----

namespace {

// Adapts the editor for entering filter values. PrepareProperties lets the inherited code copy the
// settings first and then overrides three of them; AutoSelect is switched on although hyperlink
// properties start with it off.
class TuxFilterHyperLinkEditHelper : public TuxCustomFilterEditHelper {
 public:
  TClass GetEditClass() const override { return TuxHyperLinkEdit::StaticClass(); }
  void PrepareProperties(TuxCustomEditProperties* Properties, TuxCustomEditProperties* EditProperties,
                         bool KeepButtons) const override {
    TuxCustomFilterEditHelper::PrepareProperties(Properties, EditProperties, KeepButtons);
    auto* P = static_cast<TuxCustomTextEditProperties*>(Properties);
    P->SetAutoSelect(true);
    P->SetHideSelection(true);
    P->SetViewStyle(vsNormal);
  }
  void AssignValue(TuxCustomEdit* Edit, TuxCustomEditProperties*, const Variant& Value) const override {
    Edit->SetEditValue(Value);
  }
};

// The address of this object serves as its identity in the filter controller, so registering and
// unregistering must pass the same one.
const TuxFilterHyperLinkEditHelper FilterHyperLinkEditHelper;
int UnitCount = 0;

}  // namespace

void uxInitHyperLinkEditUnit() {
  // Calls are counted, and just the first one registers; each call needs a matching
  // uxDoneHyperLinkEditUnit.
  if (UnitCount++ > 0) return;
  uxRegisterEditClass<TuxHyperLinkEdit>();
  uxGetEditPropertiesRegistry()->Register(
      TuxHyperLinkEditProperties::StaticClass(),
      uxTranslateString("HyperLink|Represents a text editor with hyperlink functionality"));
  uxGetFilterEditsController()->Register(TuxHyperLinkEditProperties::StaticClass(), &FilterHyperLinkEditHelper);
  // The class and property descriptions have no counterpart in uxDoneHyperLinkEditUnit. The flag
  // keeps them from being registered again when the unit is initialised after having been shut
  // down.
  static bool Published = false;
  if (Published) return;
  Published = true;
  RegisterClasses({TuxCustomHyperLinkEdit::StaticClass(), TuxHyperLinkEdit::StaticClass(),
                   TuxHyperLinkEditProperties::StaticClass(), TuxHyperLinkStyle::StaticClass()});
  using P = TuxCustomHyperLinkEditProperties;
  RegisterProps<TuxHyperLinkEditProperties>([](TPropBuilder<TuxHyperLinkEditProperties>& p) {
    p.Prop("Alignment", &P::GetAlignment, &P::SetAlignment);
    p.Prop("AssignedValues", &P::AssignedValues);
    // The defaults declared here have to match the initial values of the fields, for example
    // FAutoComplete = true and FStartKey = 16397. If they drift apart, a value that was not stored
    // comes back as something else.
    p.Prop("AutoComplete", &P::AutoComplete, &P::SetAutoComplete).Default(true);
    p.Prop("AutoSelect", &P::AutoSelect, &P::SetAutoSelect).Default(false);
    p.Prop("LinkColor", &P::LinkColor, &P::SetLinkColor).Default(TColor(16711680)).Idents(ColorIdentMap());
    p.Prop("SingleClick", &P::SingleClick, &P::SetSingleClick).Default(false);
    p.Prop("StartKey", &P::StartKey, &P::SetStartKey).Default(TShortCut(16397));
    p.Prop("ClearKey", &P::ClearKey, &P::SetClearKey).Default(TShortCut(0));
    p.Prop("IncrementalSearch", &P::IncrementalSearch, &P::SetIncrementalSearch).Default(true);
    p.Prop("LookupItems", &P::LookupItems, &P::SetLookupItems);
    p.Prop("LookupItemsSorted", &P::LookupItemsSorted, &P::SetLookupItemsSorted).Default(false);
    p.Prop("ReadOnly", &P::GetReadOnly, &P::SetReadOnly).Stored([](TObject* O) {
      return static_cast<P*>(O)->IsReadOnlyStored();
    });
    p.Prop("UseLeftAlignmentOnEditing", &P::UseLeftAlignmentOnEditing, &P::SetUseLeftAlignmentOnEditing)
        .Default(true);
    p.Prop("ValidateOnEnter", &P::ValidateOnEnter, &P::SetValidateOnEnter).Default(false);
    p.Prop("OnChange", &P::OnChange, &P::OnChange);
    p.Prop("OnEditValueChanged", &P::OnEditValueChanged, &P::OnEditValueChanged);
    p.Prop("OnStartClick", &P::OnStartClick, &P::OnStartClick);
  });
  RegisterProps<TuxHyperLinkEdit>([](TPropBuilder<TuxHyperLinkEdit>& p) {
    p.Prop("BeepOnEnter", &TuxCustomTextEdit::BeepOnEnter, &TuxCustomTextEdit::SetBeepOnEnter).Default(true);
    p.Prop("Properties", &TuxHyperLinkEdit::Properties, &TuxHyperLinkEdit::SetProperties);
    p.Prop("Style", &TuxHyperLinkEdit::Style, &TuxHyperLinkEdit::SetStyle);
    p.Prop("StyleDisabled", &TuxCustomEdit::GetStyleDisabled, &TuxContainer::SetStyleDisabled);
    p.Prop("StyleFocused", &TuxCustomEdit::GetStyleFocused, &TuxContainer::SetStyleFocused);
    p.Prop("StyleHot", &TuxCustomEdit::GetStyleHot, &TuxContainer::SetStyleHot);
    p.Prop("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(true);
    p.Prop("Text", &TuxCustomTextEdit::Text, &TuxCustomTextEdit::SetText);
    PublishControlProps(p,
                        "Align Anchors Constraints DragCursor DragKind DragMode Enabled ImeMode ImeName "
                        "ParentColor ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible "
                        "OnClick OnContextPopup OnDblClick OnDragDrop OnDragOver OnEndDrag OnEnter OnExit OnKeyDown "
                        "OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnStartDrag",
                        TControlPropDefaults{clWindow, false, true, true});
  });
}

void uxDoneHyperLinkEditUnit() {
  // A surplus call finds the count at 0 and returns before decrementing it, so the count cannot
  // become negative.
  if (UnitCount == 0 || --UnitCount > 0) return;
  // The existence of the controller is tested first, so that shutting down does not ask for it
  // after it has gone.
  if (uxFilterEditsControllerExists())
    uxGetFilterEditsController()->Unregister(TuxHyperLinkEditProperties::StaticClass(), &FilterHyperLinkEditHelper);
  uxGetEditPropertiesRegistry()->Unregister(TuxHyperLinkEditProperties::StaticClass());
}
