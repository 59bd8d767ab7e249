/*
 * Keeps shared drawing styles, the indexed sets that refer to them and the style sheets that
 * supply fallbacks, and resolves them into paint parameters. A change travels outwards: a style
 * notifies its listening sets, a set reports the affected indexes through DoChanged, and a set
 * belonging to a sheet passes them on to the sets that use that sheet. Lookup runs the other way,
 * from a set's own slot through its chain of sheets to the defaults. The links are raw pointers
 * kept on both sides, so destructors must detach them before the objects go away.
 */
#include "framework/uxstyles.h"
#include <algorithm>
#include "platform/classes/filer.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strings.h"

namespace {
[[noreturn]] void IndexError(int Index) {
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

// Removes every occurrence and leaves the list alone when the item is absent, so callers can
// detach without checking first.
template <class T>
void RemoveFrom(std::vector<T*>& List, T* Item) {
  List.erase(std::remove(List.begin(), List.end(), Item), List.end());
}
}  // namespace

// ---- registration ----

void uxInitStyles() {
  static bool done = false;
  if (done) return;
  // Set before the registration work, so a nested call returns at once instead of registering
  // everything twice.
  done = true;
  uxInitClasses();
  RegisterClasses({TuxStyleRepository::StaticClass(), TuxStyle::StaticClass()});
  RegisterProps<TuxStyle>([](TPropBuilder<TuxStyle>& p) {
    // AssignedValues has no default, so it is always written, and first: the
    // values read after it only add to it.
    p.Prop("AssignedValues", &TuxStyle::AssignedValues, &TuxStyle::SetAssignedValues);
    p.Prop("Bitmap", &TuxStyle::Bitmap, &TuxStyle::SetBitmap).Stored(&TuxStyle::IsBitmapStored);
    p.Prop("Color", &TuxStyle::Color, &TuxStyle::SetColor)
        .Default(clDefault)
        .Idents(ColorIdentMap())
        .Stored(&TuxStyle::IsColorStored);
    p.Prop("Font", &TuxStyle::Font, &TuxStyle::SetFont).Stored(&TuxStyle::IsFontStored);
    p.Prop("TextColor", &TuxStyle::TextColor, &TuxStyle::SetTextColor)
        .Default(clDefault)
        .Idents(ColorIdentMap())
        .Stored(&TuxStyle::IsTextColorStored);
  });
  RegisterProps<TuxCustomStyleSheet>([](TPropBuilder<TuxCustomStyleSheet>& p) {
    p.Prop("Caption", &TuxCustomStyleSheet::Caption, &TuxCustomStyleSheet::SetCaption)
        .Stored(&TuxCustomStyleSheet::IsCaptionStored);
  });
}

// ---- TuxCustomStyle ----

TuxCustomStyle::~TuxCustomStyle() {
  // For a TuxStyle the list is already empty here, because its own destructor has notified the
  // listeners. This call serves other descendants.
  NotifyListenersOfRemoval();
  SetStyleRepository(nullptr);
}

void TuxCustomStyle::NotifyListenersOfRemoval() {
  // Each listener drops this style from its slots and stops listening. One that
  // fails to do so is dropped here, so that the loop always ends.
  while (!FListeners.empty()) {
    IuxStyleListener* last = FListeners.back();
    size_t before = FListeners.size();
    last->NotifyStyleRemoved(this);
    if (FListeners.size() == before && FListeners.back() == last) FListeners.pop_back();
  }
}

void TuxCustomStyle::Changed() {
  // From the last added to the first; a listener may stop listening meanwhile.
  for (size_t i = FListeners.size(); i-- > 0;) {
    // A listener may remove several entries during its call, so the index can lie beyond the
    // shortened list. With five entries, if the call for index 4 removes three, indexes 3 and 2
    // are skipped and 1 is next.
    if (i >= FListeners.size()) continue;
    FListeners[i]->NotifyStyleChanged(this);
  }
}

void TuxCustomStyle::AddListener(IuxStyleListener* Listener) {
  if (Listener && std::find(FListeners.begin(), FListeners.end(), Listener) == FListeners.end())
    FListeners.push_back(Listener);
}

void TuxCustomStyle::RemoveListener(IuxStyleListener* Listener) { RemoveFrom(FListeners, Listener); }

// A null style, or one that is not a TuxStyle, counts as having nothing assigned. UsesDefaultFont
// relies on this when a slot is empty.
bool TuxCustomStyle::IsValueAssigned(TuxCustomStyle* Style, TuxStyleValue Value) {
  auto* s = dynamic_cast<TuxStyle*>(Style);
  return s && s->AssignedValues().Contains(Value);
}

// Updates the style's pointer and the repository's item list together. Null only detaches, which
// is how a style being destroyed leaves the list; the repository's destructor needs that for its
// loop to end.
void TuxCustomStyle::SetStyleRepository(TuxStyleRepository* Value) {
  if (FStyleRepository == Value) return;
  if (FStyleRepository) RemoveFrom(FStyleRepository->FItems, this);
  FStyleRepository = Value;
  if (Value && std::find(Value->FItems.begin(), Value->FItems.end(), this) == Value->FItems.end())
    Value->FItems.push_back(this);
}

TComponent* TuxCustomStyle::GetParentComponent() const { return FStyleRepository; }

void TuxCustomStyle::ReadState(TReader* Reader) {
  TComponent::ReadState(Reader);
  // SetParentComponent ignores calls during loading, so a style read from a stream joins its
  // repository here, through the reader's current parent.
  if (auto* repository = dynamic_cast<TuxStyleRepository*>(Reader->Parent())) SetStyleRepository(repository);
}

void TuxCustomStyle::SetParentComponent(TComponent* Value) {
  if (ComponentState().Contains(csLoading)) return;
  auto* repository = dynamic_cast<TuxStyleRepository*>(Value);
  if (Value && !repository) throw EComponentError("A style's parent must be a style repository");
  SetStyleRepository(repository);
}

// ---- TuxStyle ----

TuxStyle::TuxStyle(TComponent* AOwner) : TuxCustomStyle(AOwner), FBitmap(new TBitmap), FFont(new TFont) {
  FBitmap->OnChange = TNotifyEvent(this, &TuxStyle::BitmapChanged);
  FFont->OnChange = TNotifyEvent(this, &TuxStyle::FontChanged);
}

TuxStyle::~TuxStyle() {
  // The sets holding this style hear of it while its bitmap and font still exist.
  NotifyListenersOfRemoval();
  // The handlers point at this object, so they are unhooked before the font and bitmap are
  // deleted.
  FBitmap->OnChange = nullptr;
  FFont->OnChange = nullptr;
  delete FFont;
  delete FBitmap;
}

void TuxStyle::BitmapChanged(TObject*) {
  if (FRestoring) return;
  // An empty bitmap counts as unassigned, so clearing the picture lets the slot or default bitmap
  // show again.
  if (FBitmap->Empty())
    FAssignedValues >> svBitmap;
  else
    FAssignedValues << svBitmap;
  Changed();
}

void TuxStyle::FontChanged(TObject*) {
  if (FRestoring) return;
  // A font has no value that means "default", so any change to it marks it as assigned. The mark
  // goes away through SetAssignedValues or RestoreDefaults.
  FAssignedValues << svFont;
  Changed();
}

void TuxStyle::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  // clDefault stands for "no colour of its own": setting it takes the mark away, and any other
  // colour adds it.
  if (Value == clDefault)
    FAssignedValues >> svColor;
  else
    FAssignedValues << svColor;
  Changed();
}

void TuxStyle::SetTextColor(TColor Value) {
  if (FTextColor == Value) return;
  FTextColor = Value;
  if (Value == clDefault)
    FAssignedValues >> svTextColor;
  else
    FAssignedValues << svTextColor;
  Changed();
}

// Replaces the marks without touching the values. Taking svColor out keeps FColor stored, but
// GetViewParams then takes the colour from elsewhere.
void TuxStyle::SetAssignedValues(TuxStyleValues Value) {
  if (FAssignedValues == Value) return;
  FAssignedValues = Value;
  Changed();
}

void TuxStyle::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TuxStyle*>(Source)) {
    SetBitmap(s->Bitmap());
    SetColor(s->Color());
    SetFont(s->Font());
    SetTextColor(s->TextColor());
    // Must come last: the setters above change the marks as a side effect, for instance svFont
    // when the font is copied. This line makes them equal to the source's.
    SetAssignedValues(s->AssignedValues());
  } else {
    TuxCustomStyle::Assign(Source);
  }
}

void TuxStyle::RestoreDefaults() {
  // Resizing the bitmap can fire BitmapChanged. The flag silences it, so listeners hear once, at
  // the end, when all values are reset. It is lowered on an exception too, or later bitmap and
  // font changes would go unnoticed.
  FRestoring = true;
  try {
    FBitmap->SetSize(0, 0);
  } catch (...) {
    FRestoring = false;
    throw;
  }
  FRestoring = false;
  // The font object keeps its settings; without svFont they are no longer used for painting.
  FAssignedValues.Clear();
  FColor = clDefault;
  FTextColor = clDefault;
  Changed();
}

// ---- TuxStyleRepository ----

TuxStyleRepository::~TuxStyleRepository() {
  while (!FItems.empty()) delete FItems.back();
  while (!FStyleSheets.empty()) delete FStyleSheets.back();
}

// StyleClass must be a registered descendant of TuxCustomStyle, or EComponentError is raised. The
// new style joins this repository, whose destructor deletes it if it is still listed, whatever
// AOwner is.
TuxCustomStyle* TuxStyleRepository::CreateItemEx(TClass StyleClass, TComponent* AOwner) {
  if (!StyleClass || !StyleClass->InheritsFrom(TuxCustomStyle::StaticClass()))
    throw EComponentError("Not a style class");
  auto* style = dynamic_cast<TuxCustomStyle*>(CreateObject(StyleClass, AOwner));
  if (!style) throw EComponentError("Cannot create a style of class " + AnsiString(StyleClass->Name));
  style->SetStyleRepository(this);
  return style;
}

TuxCustomStyleSheet* TuxStyleRepository::CreateStyleSheetEx(TClass SheetClass, TComponent* AOwner) {
  if (!SheetClass || !SheetClass->InheritsFrom(TuxCustomStyleSheet::StaticClass()))
    throw EComponentError("Not a style sheet class");
  auto* sheet = dynamic_cast<TuxCustomStyleSheet*>(CreateObject(SheetClass, AOwner));
  if (!sheet) throw EComponentError("Cannot create a style sheet of class " + AnsiString(SheetClass->Name));
  sheet->SetStyleRepository(this);
  return sheet;
}

// Styles and sheets made by CreateItem and CreateStyleSheet are owned by the
// repository itself; they are written with it too (and read back owned by
// the root).
void TuxStyleRepository::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (auto* s : FItems)
    if (s->Owner() == Root || s->Owner() == this) Proc(s);
  for (auto* s : FStyleSheets)
    if (s->Owner() == Root || s->Owner() == this) Proc(s);
}

TuxCustomStyle* TuxStyleRepository::Items(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return FItems[Index];
}

TuxCustomStyleSheet* TuxStyleRepository::StyleSheets(int Index) const {
  if (Index < 0 || Index >= StyleSheetCount()) IndexError(Index);
  return FStyleSheets[Index];
}

// ---- TuxCustomStyles ----

TuxCustomStyles::~TuxCustomStyles() {
  // Raised first, so that emptying the slots and leaving the sheet report no changes from a
  // half-destroyed set.
  FDestroying = true;
  Clear();
  SetStyleSheet(nullptr);
}

void TuxCustomStyles::Assign(TPersistent* Source) {
  // Copies the reference to the sheet only; the slots of both sets stay as they are.
  if (auto* s = dynamic_cast<TuxCustomStyles*>(Source))
    SetStyleSheet(s->StyleSheet());
  else
    TuxInterfacedPersistent::Assign(Source);
}

// Binary search over the slots, which are sorted by Index without duplicates. On failure Position
// is where the index has to be inserted to keep that order: with indexes 2, 5 and 9, searching for
// 6 gives position 2.
bool TuxCustomStyles::Find(int Index, int& Position) const {
  int lo = 0, hi = Count() - 1;
  while (lo <= hi) {
    int mid = uxRangeMiddle(lo, hi);
    int v = FItems[mid]->Index;
    if (v == Index) {
      Position = mid;
      return true;
    }
    if (v < Index)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  Position = lo;
  return false;
}

TuxCustomStyle* TuxCustomStyles::GetValue(int Index) const {
  int pos;
  if (Find(Index, pos)) return FItems[pos]->Item;
  if (!FStyleSheet) return nullptr;
  auto* owner = dynamic_cast<TComponent*>(GetOwner());
  // While the owner is being written, a style that comes from the sheet is reported as null, so it
  // is not taken for a value of this set.
  if (owner && owner->ComponentState().Contains(csWriting)) return nullptr;
  // Calls GetValue on the sheet's set, which in turn falls back to its own sheet, so the whole
  // chain is searched and the nearest sheet wins.
  return FStyleSheet->Styles()->GetValue(Index);
}

void TuxCustomStyles::SetValue(int Index, TuxCustomStyle* Style) {
  if (Style && !Style->Name().empty() && Style->Owner()) {
    // A style of a form used from a form inherited from it: take the inheriting
    // form's copy of that style.
    TPersistent* root = this;
    while (TPersistent* o = root->GetOwner()) root = o;
    auto* rootComponent = dynamic_cast<TComponent*>(root);
    if (rootComponent && rootComponent != Style->Owner() &&
        rootComponent->ClassType()->InheritsFrom(Style->Owner()->ClassType()))
      if (auto* copy = dynamic_cast<TuxCustomStyle*>(rootComponent->FindComponent(Style->Name())))
        Style = copy;
  }
  // Compares with the effective style, so assigning the style that the sheet already supplies
  // creates no slot.
  if (Style == GetValue(Index)) return;
  int pos;
  if (Find(Index, pos)) {
    TuxCustomStylesItem* item = FItems[pos];
    TuxCustomStyle* old = item->Item;
    if (Style) {
      item->Item = Style;
      Style->AddListener(this);
    } else {
      FItems.erase(FItems.begin() + pos);
      delete item;
    }
    // Runs after the slot has been changed, because it scans the slots to see whether the old
    // style is still in use.
    StopListeningUnlessHeld(old);
  } else {
    if (!Style) return;  // nothing own to clear; the sheet's style stays effective
    FItems.insert(FItems.begin() + pos, new TuxCustomStylesItem{Index, Style});
    Style->AddListener(this);
  }
  DoChanged(Index);
}

void TuxCustomStyles::Delete(int Position) {
  if (Position < 0 || Position >= Count()) IndexError(Position);
  TuxCustomStylesItem* item = FItems[Position];
  // The index and style are saved first, since both are needed after the item is deleted.
  int index = item->Index;
  TuxCustomStyle* style = item->Item;
  FItems.erase(FItems.begin() + Position);
  delete item;
  StopListeningUnlessHeld(style);
  DoChanged(index);
}

void TuxCustomStyles::StopListeningUnlessHeld(TuxCustomStyle* Style) {
  // A style may fill several slots; the set listens while any of them holds it.
  if (!Style) return;
  // If one style fills slots 1 and 4, emptying slot 1 must not end the listening, or changes would
  // no longer reach slot 4.
  for (auto* item : FItems)
    if (item->Item == Style) return;
  Style->RemoveListener(this);
}

void TuxCustomStyles::Clear() {
  while (!FItems.empty()) Delete(Count() - 1);
}

const TuxCustomStylesItem& TuxCustomStyles::Items(int Position) const {
  if (Position < 0 || Position >= Count()) IndexError(Position);
  return *FItems[Position];
}

void TuxCustomStyles::DoChanged(int Index) {
  if (FDestroying) return;
  Changed(Index);
  // A set that belongs to a sheet also informs the sets using that sheet. Those call DoChanged in
  // turn, so the change climbs through sheets built on other sheets.
  if (FOwnerStyleSheet) FOwnerStyleSheet->DoStyleChanged(Index);
}

void TuxCustomStyles::NotifyStyleChanged(TuxCustomStyle* Sender) {
  // The indexes are collected before anything is reported, because a reaction to DoChanged may add
  // or delete slots.
  std::vector<int> indexes;
  for (auto* item : FItems)
    if (item->Item == Sender) indexes.push_back(item->Index);
  for (int index : indexes) DoChanged(index);
}

void TuxCustomStyles::NotifyStyleRemoved(TuxCustomStyle* Sender) {
  // Runs backwards because Delete shortens the list, and rechecks the bound because Delete also
  // reports a change, whose handlers may remove more slots.
  for (int i = Count() - 1; i >= 0; --i)
    if (i < Count() && FItems[i]->Item == Sender) Delete(i);
  // Holding it in no slot any more, stop listening in any case.
  if (Sender) Sender->RemoveListener(this);
}

// The sheet's set class must be exactly the class of this set, as the same indexes are used in
// both. Null is valid and means no sheet. The list of visited sheets ends the walk if the chain
// already contains a loop.
bool TuxCustomStyles::IsValidStyleSheet(TuxCustomStyleSheet* Sheet) const {
  if (!Sheet) return true;
  if (Sheet == FOwnerStyleSheet) return false;
  if (Sheet->GetStylesClass() != ClassType()) return false;
  if (FOwnerStyleSheet) {
    // The chain from Sheet must never come back to this set's own sheet.
    std::vector<TuxCustomStyleSheet*> seen;
    for (TuxCustomStyleSheet* s = Sheet; s; s = s->Styles()->StyleSheet()) {
      if (s == FOwnerStyleSheet) return false;
      if (std::find(seen.begin(), seen.end(), s) != seen.end()) return false;
      seen.push_back(s);
    }
  }
  return true;
}

// Adds the indexes filled anywhere along the sheet's chain, each once. Entries already in Indexes
// are kept, so SetStyleSheet can merge the old and the new chain.
void TuxCustomStyles::CollectSheetIndexes(TuxCustomStyleSheet* Sheet, std::vector<int>& Indexes) const {
  std::vector<TuxCustomStyleSheet*> seen;
  for (TuxCustomStyleSheet* s = Sheet; s; s = s->Styles()->StyleSheet()) {
    if (std::find(seen.begin(), seen.end(), s) != seen.end()) break;
    seen.push_back(s);
    for (auto* item : s->Styles()->FItems)
      if (std::find(Indexes.begin(), Indexes.end(), item->Index) == Indexes.end())
        Indexes.push_back(item->Index);
  }
}

void TuxCustomStyles::SetStyleSheet(TuxCustomStyleSheet* Value) {
  // An unsuitable sheet is ignored without an error, and the present one stays.
  if (Value == FStyleSheet || !IsValidStyleSheet(Value)) return;
  std::vector<int> indexes;
  if (FStyleSheet) {
    FStyleSheet->RemoveStyles(this);
    if (!FDestroying) CollectSheetIndexes(FStyleSheet, indexes);
  }
  FStyleSheet = Value;
  if (Value) {
    Value->AddStyles(this);
    CollectSheetIndexes(Value, indexes);
  }
  // Reported after the switch, so that handlers read the new styles. If the old chain fills 1 and
  // 3 and the new one 3 and 5, then 1, 3 and 5 are reported, 3 only once.
  for (int index : indexes) DoChanged(index);
}

// ---- TuxStyles ----

void TuxStyles::GetDefaultViewParams(int Index, void*, TuxPaintParams& Params) {
  Params.Bitmap = nullptr;
  // Remembers the highest index whose defaults were requested through this method. FontChanged
  // scans from 0 up to it, so an override has to call this version to have its indexes covered.
  FMaxDefaultIndex = std::max(FMaxDefaultIndex, Index);
}

bool TuxStyles::UsesDefaultFont(int Index) {
  return !TuxCustomStyle::IsValueAssigned(GetValue(Index), svFont);
}

void TuxStyles::FontChanged(TObject*, TFont* Font) {
  for (int i = 0; i <= FMaxDefaultIndex; ++i) {
    if (!UsesDefaultFont(i)) continue;
    TuxPaintParams defaults{nullptr, clDefault, nullptr, clDefault};
    // The defaults are requested with null Data here, so overrides must accept that. Only slots
    // whose default font is the changed object are reported.
    GetDefaultViewParams(i, nullptr, defaults);
    if (defaults.Font == Font) DoChanged(i);
  }
}

TBitmap* TuxStyles::GetBitmap(int Index) const {
  auto* style = dynamic_cast<TuxStyle*>(GetValue(Index));
  if (style && style->AssignedValues().Contains(svBitmap) && !style->Bitmap()->Empty())
    return style->Bitmap();
  return nullptr;
}

// Each value is resolved separately: first from the given style, then from the slot or its sheets,
// then from the defaults. If Style assigns only a colour and the slot only a font, the text colour
// comes from the defaults.
void TuxStyles::GetViewParams(int Index, void* Data, TuxCustomStyle* Style, TuxPaintParams& Params) {
  auto* given = dynamic_cast<TuxStyle*>(Style);
  auto* slot = dynamic_cast<TuxStyle*>(GetValue(Index));
  auto pick = [&](TuxStyleValue v) -> TuxStyle* {
    if (given && given->AssignedValues().Contains(v)) return given;
    if (slot && slot->AssignedValues().Contains(v)) return slot;
    return nullptr;
  };
  TuxStyle* bitmapFrom = FBitmapInViewParams ? pick(svBitmap) : nullptr;
  TuxStyle* colorFrom = pick(svColor);
  TuxStyle* fontFrom = pick(svFont);
  TuxStyle* textFrom = pick(svTextColor);
  Params.Bitmap = bitmapFrom ? bitmapFrom->Bitmap() : nullptr;
  Params.Color = colorFrom ? colorFrom->Color() : clDefault;
  Params.Font = fontFrom ? fontFrom->Font() : nullptr;
  Params.TextColor = textFrom ? textFrom->TextColor() : clDefault;
  // When everything is assigned, the defaults are not computed at all. The bitmap counts only if
  // this set delivers bitmaps.
  bool complete = colorFrom && fontFrom && textFrom && (!FBitmapInViewParams || bitmapFrom);
  if (complete) return;
  TuxPaintParams defaults{nullptr, clDefault, nullptr, clDefault};
  GetDefaultViewParams(Index, Data, defaults);
  if (!bitmapFrom) Params.Bitmap = FBitmapInViewParams ? defaults.Bitmap : nullptr;
  if (!colorFrom) Params.Color = defaults.Color;
  if (!fontFrom) Params.Font = defaults.Font;
  if (!textFrom) Params.TextColor = defaults.TextColor;
}

// ---- TuxCustomStyleSheet ----

TuxCustomStyleSheet::TuxCustomStyleSheet(TComponent* AOwner) : TuxComponent(AOwner) {
  FBuiltIn = GetIsDesigning();
}

TuxCustomStyleSheet::~TuxCustomStyleSheet() {
  FSheetDestroying = true;
  // Marked as being destroyed, so that detaching the users refreshes no fake links.
  if (!IsDestroying()) Destroying();
  while (!FUsers.empty()) {
    TuxCustomStyles* user = FUsers.back();
    // Normally this calls RemoveStyles and shortens the list. The check below drops a user that is
    // still last, so the loop ends.
    user->SetStyleSheet(nullptr);
    if (!FUsers.empty() && FUsers.back() == user) FUsers.pop_back();
  }
  SetStyleRepository(nullptr);
  // The set goes after its users have been detached, because detaching them still reads it to
  // collect the affected indexes.
  delete FStyles;
  FStyles = nullptr;
}

TuxCustomStyles* TuxCustomStyleSheet::Styles() {
  // The set is created on first use, with the class the sheet names, and owned by the sheet.
  // FOwnerStyleSheet is what makes its changes reach the sheet's users.
  if (!FStyles) {
    TClass cls = GetStylesClass();
    auto* styles = dynamic_cast<TuxCustomStyles*>(CreateObject(cls, this));
    if (!styles) throw EComponentError("Cannot create the style set of a style sheet");
    styles->FOwnerStyleSheet = this;
    FStyles = styles;
  }
  return FStyles;
}

void TuxCustomStyleSheet::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TuxCustomStyleSheet*>(Source)) {
    SetCaption(s->Caption());
    Styles()->Assign(s->Styles());
  } else {
    TuxComponent::Assign(Source);
  }
}

void TuxCustomStyleSheet::SetCaption(const AnsiString& Value) {
  if (Value == FCaption) return;
  // A caption equal to the component name, ignoring case, is kept as empty text rather than as a
  // second copy of the name.
  if (AnsiSameText(Value, Name()))
    FCaption.clear();
  else
    FCaption = Value;
}

void TuxCustomStyleSheet::AddStyles(TuxCustomStyles* AStyles) {
  if (AStyles && std::find(FUsers.begin(), FUsers.end(), AStyles) == FUsers.end())
    FUsers.push_back(AStyles);
}

void TuxCustomStyleSheet::RemoveStyles(TuxCustomStyles* AStyles) { RemoveFrom(FUsers, AStyles); }

void TuxCustomStyleSheet::DoStyleChanged(int Index) {
  // Works on a copy, since a handler may attach or detach sets. The check against FUsers skips
  // those that left meanwhile and may no longer exist.
  std::vector<TuxCustomStyles*> users = FUsers;
  for (auto* user : users)
    if (std::find(FUsers.begin(), FUsers.end(), user) != FUsers.end()) user->DoChanged(Index);
  UpdateFakeLinks();
}

// Lists the foreign owners of the styles in use, each once, leaving out the sheet's own owner. A
// set that was never created is not created for this.
void TuxCustomStyleSheet::GetFakeComponentLinks(std::vector<TComponent*>& List) {
  if (!FStyles) return;
  for (auto* item : FStyles->FItems) {
    TComponent* owner = item->Item ? item->Item->Owner() : nullptr;
    if (owner && owner != Owner() && std::find(List.begin(), List.end(), owner) == List.end())
      List.push_back(owner);
  }
}

void TuxCustomStyleSheet::SetStyleRepository(TuxStyleRepository* Value) {
  if (FStyleRepository == Value) return;
  if (FStyleRepository) RemoveFrom(FStyleRepository->FStyleSheets, this);
  FStyleRepository = Value;
  if (Value &&
      std::find(Value->FStyleSheets.begin(), Value->FStyleSheets.end(), this) == Value->FStyleSheets.end())
    Value->FStyleSheets.push_back(this);
}

TComponent* TuxCustomStyleSheet::GetParentComponent() const { return FStyleRepository; }

void TuxCustomStyleSheet::ReadState(TReader* Reader) {
  TuxComponent::ReadState(Reader);
  if (auto* repository = dynamic_cast<TuxStyleRepository*>(Reader->Parent())) SetStyleRepository(repository);
}

void TuxCustomStyleSheet::SetParentComponent(TComponent* Value) {
  // During loading the repository is set by ReadState instead. Afterwards null detaches the sheet,
  // and a parent of another kind raises EComponentError.
  if (ComponentState().Contains(csLoading)) return;
  auto* repository = dynamic_cast<TuxStyleRepository*>(Value);
  if (Value && !repository) throw EComponentError("A style sheet's parent must be a style repository");
  SetStyleRepository(repository);
}

void TuxCustomStyleSheet::DefineProperties(TFiler* Filer) {
  TuxComponent::DefineProperties(Filer);
  // The final true means there is always data, so the flag is written even when false. Reading it
  // replaces the value the constructor took from the design state.
  Filer->DefineProperty(
      "BuiltIn", [this](TReader* Reader) { FBuiltIn = Reader->ReadBoolean(); },
      [this](TWriter* Writer) { Writer->WriteBoolean(FBuiltIn); }, true);
}
