// The criteria tree: building, evaluation, texts and the filter stream.
#include "data/uxfilter.h"

#include "data/uxdataconsts.h"
#include "data/uxvariants.h"
#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/rtlconsts.h"
#include "platform/rtl/strings.h"

namespace {

// Being noreturn, it lets functions with a result, such as GetIDByItemLink, consist of this call
// alone without a return statement.
[[noreturn]] void AbstractError() { throw EInvalidOperation(SAbstractError); }

bool IsNotGroup(TuxFilterGroupOperator Op) { return Op == fgoNotAnd || Op == fgoNotOr; }

const char* const kTooDeep = uxSFilterTooDeep;

// Names a condition for an error message. GetFieldCaption throws unless a descendant overrides it,
// so a failure here falls back to the neutral wording instead of hiding the refusal being
// reported.
AnsiString ConditionName(TuxFilterCriteriaItem* Item) {
  AnsiString caption;
  try {
    Item->GetFieldCaption(caption);
  } catch (const Exception&) {
    caption.clear();
  }
  return caption.empty() ? AnsiString("a condition") : "the condition on \"" + caption + "\"";
}

}  // namespace

// Why has to be a verb phrase, because it continues the sentence: "needs two values" gives: The
// filter cannot be used: the condition on "Price" needs two values.
void TuxFilterCriteria::RefuseCondition(TuxFilterCriteriaItem* Item, const AnsiString& Why) {
  throw EuxFilterCriteriaError("The filter cannot be used: " + ConditionName(Item) + " " + Why);
}

// ---------------------------------------------------------------------------
// Nodes

TuxCustomFilterCriteriaItem::~TuxCustomFilterCriteriaItem() {
  // A node takes itself out of its parent, so deleting a child is enough to shrink the list. A
  // list being destroyed clears FParent first, and then this step is skipped.
  if (FParent) FParent->RemoveChild(this);
}

void TuxCustomFilterCriteriaItem::NotifyChanged() {
  // A node whose parent chain ends without a criteria changes silently.
  if (TuxFilterCriteria* criteria = GetCriteria()) criteria->Changed();
}

// Up the parent chain without recursion: a chain of lists made by hand is
// not bounded by the nesting limit.
TuxFilterCriteria* TuxCustomFilterCriteriaItem::GetCriteria() const {
  for (const TuxFilterCriteriaItemList* p = FParent; p; p = p->FParent)
    if (p->FCriteria) return p->FCriteria;
  return nullptr;
}

// This leading byte is what ReadList reads first to tell a list (1) from a condition (0), so an
// override has to call it before writing its own data.
void TuxCustomFilterCriteriaItem::SaveTo(TStream* Stream) { uxWriteByte(Stream, IsItemList() ? 1 : 0); }

TuxFilterCriteriaItemList::TuxFilterCriteriaItemList(TuxFilterCriteriaItemList* AParent,
                                                     TuxFilterGroupOperator ABoolOperatorKind)
    : TuxCustomFilterCriteriaItem(AParent), FBoolOperatorKind(ABoolOperatorKind) {}

TuxFilterCriteriaItemList::~TuxFilterCriteriaItemList() {
  // Each child is unhooked before it is deleted. With FParent still set, its destructor would call
  // RemoveChild on this half-destroyed list and report a change for each node. The list itself
  // still leaves its own parent afterwards, in the base destructor, which reports the removal of
  // the subtree once.
  while (!FItems.empty()) {
    TuxCustomFilterCriteriaItem* child = FItems.back();
    FItems.pop_back();
    child->FParent = nullptr;
    delete child;
  }
}

// The base method starts at the parent, so a root, which has none, has to answer from its own
// FCriteria.
TuxFilterCriteria* TuxFilterCriteriaItemList::GetCriteria() const {
  return FCriteria ? FCriteria : TuxCustomFilterCriteriaItem::GetCriteria();
}

// Writes the node byte, the group operator, the child count and then the children, the order in
// which ReadList takes them back.
void TuxFilterCriteriaItemList::SaveTo(TStream* Stream) {
  TuxCustomFilterCriteriaItem::SaveTo(Stream);
  uxWriteByte(Stream, FBoolOperatorKind);
  uxWriteInt32(Stream, GetCount());
  for (TuxCustomFilterCriteriaItem* child : FItems) child->SaveTo(Stream);
}

// Only unlinks; the child is not freed. The erase has to come before NotifyChanged, because an
// unlocked change walks the tree to prepare operators and must not meet a child that is being
// destroyed.
void TuxFilterCriteriaItemList::RemoveChild(TuxCustomFilterCriteriaItem* Child) {
  auto it = std::find(FItems.begin(), FItems.end(), Child);
  if (it == FItems.end()) return;
  FItems.erase(it);
  Child->FParent = nullptr;
  NotifyChanged();
}

// The criteria decides which class the new item has, so a list that belongs to no criteria cannot
// create one and throws.
TuxFilterCriteriaItem* TuxFilterCriteriaItemList::AddItem(TObject* AItemLink, Byte AOperatorKind,
                                                          const Variant& AValue, const AnsiString& ADisplayValue) {
  TuxFilterCriteria* criteria = GetCriteria();
  if (!criteria) throw EInvalidOperation(SInvalidArgument);
  return criteria->AddItemTo(this, AItemLink, AOperatorKind, AValue, ADisplayValue);
}

TuxFilterCriteriaItemList* TuxFilterCriteriaItemList::AddItemList(TuxFilterGroupOperator ABoolOperatorKind) {
  // Depth the new list will have: 1 directly under the root, 2 one level further down. ReadList
  // and CheckItems count the same way, with the root at 0, so the three limits agree.
  int depth = 1;
  for (const TuxFilterCriteriaItemList* p = FParent; p; p = p->FParent) ++depth;
  if (depth > uxMaxFilterNesting) throw EuxFilterCriteriaError(kTooDeep);
  auto* list = new TuxFilterCriteriaItemList(this, ABoolOperatorKind);
  FItems.push_back(list);
  NotifyChanged();
  return list;
}

void TuxFilterCriteriaItemList::Clear() {
  TuxFilterCriteria* criteria = GetCriteria();
  // The lock gathers the notifications of the deleted children into one. The loop ends because
  // each deleted child removes itself from FItems through RemoveChild.
  if (criteria) criteria->BeginUpdate();
  try {
    while (!FItems.empty()) delete FItems.back();
  } catch (...) {
    if (criteria) criteria->EndUpdate();
    throw;
  }
  if (criteria) criteria->EndUpdate();
}

TuxCustomFilterCriteriaItem* TuxFilterCriteriaItemList::GetItem(int Index) const {
  return Index >= 0 && Index < GetCount() ? FItems[static_cast<std::size_t>(Index)] : nullptr;
}

void TuxFilterCriteriaItemList::SetBoolOperatorKind(TuxFilterGroupOperator Value) {
  if (FBoolOperatorKind == Value) return;
  FBoolOperatorKind = Value;
  NotifyChanged();
}

// ---- conditions ----

TuxFilterCriteriaItem::~TuxFilterCriteriaItem() { delete FOperator; }

// Kind and value have to be stored before RecreateOperator, which picks the operator class from
// them. A blank test that comes without a display text gets the blank caption, so that it has
// something to show.
void TuxFilterCriteriaItem::Initialize(TObject* AItemLink, Byte AOperatorKind, const Variant& AValue,
                                       const AnsiString& ADisplayValue) {
  FItemLink = AItemLink;
  FOperatorKind = AOperatorKind;
  FValue = AValue;
  FDisplayValue = ADisplayValue;
  RecreateOperator();
  if (FOperator->IsNullOperator() && FDisplayValue.empty()) uxFilterDisplayText(uxSFilterBlankCaption, FDisplayValue);
}

// ReadList reads these fields in the same order. The link is a pointer and means nothing in a
// stream, so its ID is written and GetItemLinkByID turns it back on loading. The item has to
// belong to a criteria, since that is what supplies the ID.
void TuxFilterCriteriaItem::SaveTo(TStream* Stream) {
  TuxCustomFilterCriteriaItem::SaveTo(Stream);
  uxWriteByte(Stream, FOperatorKind);
  uxWriteAnsiString(Stream, FDisplayValue);
  uxWriteInt32(Stream, GetCriteria()->GetIDByItemLink(FItemLink));
  uxWriteVariant(Stream, FValue);
}

void TuxFilterCriteriaItem::GetDataValue(int RecordIndex, Variant& V) { AbstractError(); }

// The stored text is copied first because the operator reshapes the copy; FDisplayValue itself
// keeps the plain text that SaveTo writes.
void TuxFilterCriteriaItem::GetDisplayValue(AnsiString& S) {
  S = FDisplayValue;
  FOperator->FormatDisplayValue(S);
}

void TuxFilterCriteriaItem::GetValueText(bool ForDisplay, AnsiString& S) {
  if (ForDisplay)
    GetDisplayValue(S);
  else
    FOperator->GetValueText(FValue, S);
}

void TuxFilterCriteriaItem::GetFieldCaption(AnsiString& S) { AbstractError(); }
void TuxFilterCriteriaItem::GetFieldName(AnsiString& S) { AbstractError(); }

// Comparing with Null becomes a blank test: fckEqual with Null gives the null operator, fckNotLike
// with Null the not-null operator. FOperatorKind keeps the original kind, so a saved condition
// yields the same operator again when loaded under the same options. With fcoSoftNull an empty
// value counts as Null here too.
TuxFilterOperatorClass TuxFilterCriteriaItem::GetOperatorClass() {
  const bool nullable = FOperatorKind == fckEqual || FOperatorKind == fckNotEqual || FOperatorKind == fckLike ||
                        FOperatorKind == fckNotLike;
  if (nullable && IsNullValue(FValue)) {
    const bool negated = FOperatorKind == fckNotEqual || FOperatorKind == fckNotLike;
    return negated ? TuxFilterNotNullOperator::StaticClass() : TuxFilterNullOperator::StaticClass();
  }
  return uxFilterOperatorClassOfKind(FOperatorKind);
}

void TuxFilterCriteriaItem::RecreateOperator() {
  delete FOperator;
  // Cleared at once, because the creation below can throw and the destructor would otherwise
  // delete the old operator a second time.
  FOperator = nullptr;
  const TuxFilterOperatorClass cls = GetOperatorClass();
  TObject* obj = cls && cls->Create ? cls->Create(this) : nullptr;
  FOperator = dynamic_cast<TuxFilterOperator*>(obj);
  // Reached for a kind without an operator class and also when the class creates some other
  // object, which is freed before the throw.
  if (!FOperator) {
    delete obj;
    throw EInvalidOperation(Format("Invalid filter condition kind %d", {static_cast<int>(FOperatorKind)}));
  }
  NotifyChanged();
}

// Outside a criteria there are no options to consult, so just a real Null counts.
bool TuxFilterCriteriaItem::IsNullValue(const Variant& V) {
  TuxFilterCriteria* criteria = GetCriteria();
  return criteria ? criteria->IsNullValue(V) : V.IsNull();
}

// ---------------------------------------------------------------------------
// TuxFilterCriteria

TuxFilterCriteria::TuxFilterCriteria() {
  // The root has no parent and carries the pointer to the criteria; every other node finds the
  // criteria by climbing to it.
  FRoot = new TuxFilterCriteriaItemList(nullptr, fgoAnd);
  FRoot->FCriteria = this;
}

TuxFilterCriteria::~TuxFilterCriteria() { delete FRoot; }

void TuxFilterCriteria::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TuxFilterCriteria*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // One lock around the whole copy, so listeners see a single change with settings and conditions
  // already in place.
  BeginUpdate();
  try {
    SetDateTimeFormat(source->FDateTimeFormat);
    FMaxValueListCount = source->FMaxValueListCount;
    // The options have to be set before AssignCriteria: rebuilding the conditions asks
    // IsNullValue, which depends on fcoSoftNull, to choose their operators.
    SetOptions(source->FOptions);
    SetPercentWildcard(source->FPercentWildcard);
    FSupportedLike = source->FSupportedLike;
    FTranslateBetween = source->FTranslateBetween;
    FTranslateIn = source->FTranslateIn;
    FTranslateLike = source->FTranslateLike;
    SetUnderscoreWildcard(source->FUnderscoreWildcard);
    AssignCriteria(source);
    // Copied before the final EndUpdate, so the pending change goes to the handler taken from the
    // source.
    AssignEvents(source);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Delivers a pending change once no update is open. The flag is cleared before the handler runs,
// so that a change made inside OnChanged counts as a new one. Operators are prepared first, which
// lets the handler evaluate the filter right away.
void TuxFilterCriteria::CheckChanged() {
  if (!FChangePending || FLockCount != 0) return;
  FChangePending = false;
  PrepareOperators();
  DoChanged();
}

void TuxFilterCriteria::GetBooleanText(const Variant& V, AnsiString& S) { S = VarToStr(V); }

void TuxFilterCriteria::GetDateText(const Variant& V, AnsiString& S) {
  const TDateTime d = V.AsDateTime();
  S = FDateTimeFormat.empty() ? DateTimeToStr(d, DefaultFormatSettings())
                              : FormatDateTime(FDateTimeFormat, d, DefaultFormatSettings());
}

void TuxFilterCriteria::BuildText(bool ForDisplay, AnsiString& S) { BuildListText(FRoot, ForDisplay, S); }

// Each child stands in parentheses, so nested groups need no precedence rules. Children with the
// texts A and B give (A) OR (B) under fgoOr and NOT ((A) OR (B)) under fgoNotOr. An empty AND or
// OR root gives an empty text, which means no filter.
void TuxFilterCriteria::BuildListText(TuxFilterCriteriaItemList* List, bool ForDisplay, AnsiString& S) {
  const TuxFilterGroupOperator op = List->BoolOperatorKind();
  const bool orGroup = op == fgoOr || op == fgoNotOr;
  // The words for display come from the caption resources, while the filter text keeps fixed
  // keywords, since a data set has to parse it.
  AnsiString word = ForDisplay ? uxFilterDisplayText(orGroup ? uxSFilterOrCaption : uxSFilterAndCaption)
                               : AnsiString(orGroup ? "OR" : "AND");
  S.clear();
  for (int i = 0; i < List->GetCount(); ++i) {
    TuxCustomFilterCriteriaItem* child = List->GetItem(i);
    if (i > 0) S += " " + word + " ";
    AnsiString text;
    if (child->IsItemList())
      BuildListText(static_cast<TuxFilterCriteriaItemList*>(child), ForDisplay, text);
    else
      BuildItemText(static_cast<TuxFilterCriteriaItem*>(child), ForDisplay, text);
    S += "(" + text + ")";
  }
  if (IsNotGroup(op))
    S = (ForDisplay ? uxFilterDisplayText(uxSFilterNotCaption) : AnsiString("NOT")) + " (" + S + ")";
}

int TuxFilterCriteria::GetIDByItemLink(TObject* ItemLink) { AbstractError(); }

void TuxFilterCriteria::BuildItemText(TuxFilterCriteriaItem* Item, bool ForDisplay, AnsiString& S) {
  // Some operators cannot be written as field, operator and value; they supply the whole filter
  // expression themselves. The display text keeps the three-part form for them as well.
  if (!ForDisplay && Item->Operator()->UsesExpression()) {
    Item->Operator()->GetExpressionText(Item->Value(), S);
    return;
  }
  AnsiString field, op, value;
  GetItemFieldText(Item, ForDisplay, field);
  GetItemOperatorText(Item, ForDisplay, op);
  GetItemValueText(Item, ForDisplay, value);
  S = field + " " + op;
  // An operator without a value text ends at its keyword, with no trailing space.
  if (!value.empty()) S += " " + value;
}

void TuxFilterCriteria::GetItemFieldText(TuxFilterCriteriaItem* Item, bool ForDisplay, AnsiString& S) {
  if (ForDisplay)
    Item->GetFieldCaption(S);
  else
    Item->GetFieldName(S);
}

void TuxFilterCriteria::GetItemOperatorText(TuxFilterCriteriaItem* Item, bool ForDisplay, AnsiString& S) {
  TuxFilterOperator* op = Item->Operator();
  // The description is for display alone. The filter text takes the keyword whatever the options
  // say.
  if (ForDisplay && (op->PrefersDisplayName() || FOptions.Contains(fcoShowOperatorDescription)))
    op->GetDisplayName(S);
  else
    op->GetKeyword(S);
}

void TuxFilterCriteria::GetItemValueText(TuxFilterCriteriaItem* Item, bool ForDisplay, AnsiString& S) {
  Item->GetValueText(ForDisplay, S);
}

TObject* TuxFilterCriteria::GetItemLinkByID(int ID) { AbstractError(); }

TClass TuxFilterCriteria::GetValueListClass() { return TuxFilterValueList::StaticClass(); }

// The class comes from a virtual-style lookup through GetValueListClass; an object of an
// unsuitable type is freed before the throw, so nothing leaks.
TuxFilterValueList* TuxFilterCriteria::CreateValueList() {
  const TClass cls = GetValueListClass();
  TObject* obj = cls && cls->Create ? cls->Create(this) : nullptr;
  auto* list = dynamic_cast<TuxFilterValueList*>(obj);
  if (!list) {
    delete obj;
    throw EInvalidOperation(SAbstractError);
  }
  return list;
}

void TuxFilterCriteria::PrepareOperators() { PrepareList(FRoot); }

void TuxFilterCriteria::PrepareList(TuxFilterCriteriaItemList* List) {
  for (int i = 0; i < List->GetCount(); ++i) {
    TuxCustomFilterCriteriaItem* child = List->GetItem(i);
    if (child->IsItemList())
      PrepareList(static_cast<TuxFilterCriteriaItemList*>(child));
    else if (TuxFilterOperator* op = static_cast<TuxFilterCriteriaItem*>(child)->Operator())
      op->Prepare();
  }
}

// Brings a value into the form used for comparing: currency becomes a double, and text is
// upper-cased under fcoCaseInsensitive, so "abc" and "ABC" both become "ABC". V and Result may be
// the same object, as in MatchesItem, which is why plain copies are skipped in that case.
void TuxFilterCriteria::PrepareValue(const Variant& V, Variant& Result) {
  const Word vt = V.Type();
  if (vt == varCurrency) {
    Result = Variant(V.AsDouble());
  } else if (vt == varString || vt == varOleStr) {
    if (FOptions.Contains(fcoCaseInsensitive))
      Result = Variant(AnsiUpperCase(VarToStr(V)));
    else if (&Result != &V)
      Result = V;
  } else if (V.IsArray()) {
    // The elements go into a separate vector, because Result may be the very array being read.
    // Indexes are shifted by the low bound: an array running from 1 to 2 fills items[0] and
    // items[1].
    std::vector<Variant> items(static_cast<std::size_t>(V.ElementCount()));
    for (int i = 0; i < V.ElementCount(); ++i) PrepareValue(V[V.LowBound() + i], items[static_cast<std::size_t>(i)]);
    Result = VarArrayOf(items);
  } else if (&Result != &V) {
    Result = V;
  }
}

void TuxFilterCriteria::DoChanged() {
  if (OnChanged) OnChanged(this);
}

void TuxFilterCriteria::AssignEvents(TPersistent* Source) {
  if (auto* source = dynamic_cast<TuxFilterCriteria*>(Source)) OnChanged = source->OnChanged;
}

// Copies the conditions by saving and reloading them. Links therefore travel as IDs and are
// resolved by this criteria, not shared as pointers. Equal conditions return early, which keeps
// the existing item objects and raises no change; this also covers assigning a criteria to itself.
void TuxFilterCriteria::AssignCriteria(TuxFilterCriteria* Source) {
  if (!Source || EqualsCriteria(Source)) return;
  TMemoryStream stream;
  Source->SaveToStream(&stream);
  // Saving left the position at the end; reading has to start at the beginning.
  stream.SetPosition(0);
  BeginUpdate();
  try {
    LoadFromStream(&stream);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TuxFilterCriteriaItem* TuxFilterCriteria::AddItemTo(TuxFilterCriteriaItemList* List, TObject* AItemLink,
                                                    Byte AOperatorKind, const Variant& AValue,
                                                    const AnsiString& ADisplayValue) {
  // A null list stands for the root.
  if (!List) List = FRoot;
  const TClass cls = GetItemClass();
  TObject* obj = cls && cls->Create ? cls->Create(List) : nullptr;
  auto* item = dynamic_cast<TuxFilterCriteriaItem*>(obj);
  if (!item) {
    delete obj;
    throw EInvalidOperation(SAbstractError);
  }
  // Initialize notifies while the item is still incomplete, before a blank caption is filled in.
  // The lock holds that notification back until EndUpdate.
  BeginUpdate();
  try {
    List->FItems.push_back(item);
    item->Initialize(AItemLink, AOperatorKind, AValue, ADisplayValue);
  } catch (...) {
    // The item is already in the list at this point; its destructor removes it from there, so the
    // list keeps no dangling pointer.
    delete item;
    EndUpdate();
    throw;
  }
  EndUpdate();
  return item;
}

// Inside an update this only marks the change; the matching outermost EndUpdate delivers it.
void TuxFilterCriteria::Changed() {
  FChangePending = true;
  CheckChanged();
}

TuxFilterCriteriaItem* TuxFilterCriteria::FindItemByItemLink(TObject* ItemLink) {
  return FindInList(FRoot, ItemLink);
}

// Searches depth first in list order and returns the first hit. Several conditions can share a
// link, so callers that need them all have to search repeatedly, as RemoveItemByItemLink does.
TuxFilterCriteriaItem* TuxFilterCriteria::FindInList(TuxFilterCriteriaItemList* List, TObject* ItemLink) {
  for (int i = 0; i < List->GetCount(); ++i) {
    TuxCustomFilterCriteriaItem* child = List->GetItem(i);
    if (child->IsItemList()) {
      if (auto* found = FindInList(static_cast<TuxFilterCriteriaItemList*>(child), ItemLink)) return found;
    } else if (static_cast<TuxFilterCriteriaItem*>(child)->GetItemLink() == ItemLink) {
      return static_cast<TuxFilterCriteriaItem*>(child);
    }
  }
  return nullptr;
}

// Resets settings only; the conditions and the date format stay as they are.
void TuxFilterCriteria::RestoreDefaults() {
  BeginUpdate();
  SetOptions(TuxFilterCriteriaOptions());
  SetPercentWildcard('%');
  FSupportedLike = true;
  FTranslateBetween = false;
  FTranslateIn = false;
  FTranslateLike = false;
  SetUnderscoreWildcard('_');
  EndUpdate();
}

bool TuxFilterCriteria::IsNullValue(const Variant& V) {
  return FOptions.Contains(fcoSoftNull) ? uxVarIsNullOrEmpty(V) : V.IsNull();
}

// Updates nest: with a count of 2 the first call leaves the change pending, and the second,
// reaching 0, delivers it.
void TuxFilterCriteria::EndUpdate() {
  --FLockCount;
  CheckChanged();
}

void TuxFilterCriteria::Clear() {
  BeginUpdate();
  try {
    // The root object survives and is merely emptied, so a pointer to it stays valid, unlike after
    // LoadFromStream, which replaces it.
    FRoot->Clear();
    FRoot->SetBoolOperatorKind(fgoAnd);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Removing the last condition of a list removes the list (and each ancestor
// left empty, the root excepted); a list left with one condition under AND or
// OR gives it to its parent. NOT AND and NOT OR lists keep their negation.
void TuxFilterCriteria::TidyList(TuxFilterCriteriaItemList* List) {
  if (!List || List == FRoot) return;
  if (List->GetCount() == 0) {
    // The parent and, in the loop, the next ancestor have to be read before the delete that makes
    // them unreachable.
    TuxFilterCriteriaItemList* parent = List->Parent();
    delete List;
    while (parent && parent != FRoot && parent->GetCount() == 0) {
      TuxFilterCriteriaItemList* next = parent->Parent();
      delete parent;
      parent = next;
    }
    return;
  }
  if (List->GetCount() == 1 && !IsNotGroup(List->BoolOperatorKind())) {
    TuxFilterCriteriaItemList* parent = List->Parent();
    TuxCustomFilterCriteriaItem* child = List->FItems.front();
    // Emptying the list first keeps its destructor from deleting the child that is about to move
    // up.
    List->FItems.clear();
    delete List;  // leaves its parent
    child->FParent = parent;
    // The surviving child goes to the end of the parent, not to the place of its old list. With
    // the children A, (B, C), D, removing B leaves A, D, C.
    parent->FItems.push_back(child);
    parent->NotifyChanged();
  }
}

void TuxFilterCriteria::RemoveItemByItemLink(TObject* ItemLink) {
  BeginUpdate();
  bool removed = false;
  try {
    // The search starts again from the root after each removal, because TidyList may have deleted
    // lists or moved conditions.
    while (TuxFilterCriteriaItem* item = FindItemByItemLink(ItemLink)) {
      // Has to be read before the item is deleted; TidyList needs it afterwards.
      TuxFilterCriteriaItemList* parent = item->Parent();
      delete item;
      removed = true;
      TidyList(parent);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  if (removed)
    EndUpdate();
  else
    CancelUpdate();
}

bool TuxFilterCriteria::MatchesRecord(int RecordIndex) { return MatchesList(FRoot, RecordIndex); }

// Folds the children into one result. The negated groups use De Morgan's rule: for fgoNotAnd with
// a true and b false, the start value is !a = false, then false || !b = true, which equals NOT (a
// AND b). An empty list matches each record, whatever its operator. Children are evaluated even
// when the result is already settled, so a comparison error in a later child still surfaces.
bool TuxFilterCriteria::MatchesList(TuxFilterCriteriaItemList* List, int RecordIndex) {
  const TuxFilterGroupOperator op = List->BoolOperatorKind();
  bool result = true;
  for (int i = 0; i < List->GetCount(); ++i) {
    TuxCustomFilterCriteriaItem* child = List->GetItem(i);
    const bool a = child->IsItemList() ? MatchesList(static_cast<TuxFilterCriteriaItemList*>(child), RecordIndex)
                                       : MatchesItem(static_cast<TuxFilterCriteriaItem*>(child), RecordIndex);
    // The first child replaces the initial true; combined with it instead, an OR group would match
    // every record.
    if (i == 0) {
      result = IsNotGroup(op) ? !a : a;
      continue;
    }
    switch (op) {
      case fgoAnd: result = result && a; break;
      case fgoOr: result = result || a; break;
      case fgoNotAnd: result = result || !a; break;
      case fgoNotOr: result = result && !a; break;
    }
  }
  return result;
}

// Between BeginMatching and EndMatching the prepared condition values are kept per item, so a run
// over many records prepares each once. The entries are keyed by item pointer and Changed does not
// drop them, so conditions and options must stay unchanged during the run.
void TuxFilterCriteria::BeginMatching() {
  FPreparedValues.clear();
  FMatching = true;
}

void TuxFilterCriteria::EndMatching() {
  FMatching = false;
  FPreparedValues.clear();
}

bool TuxFilterCriteria::MatchesItem(TuxFilterCriteriaItem* Item, int RecordIndex) {
  Variant r, c;
  // Read outside the try block, so an error in fetching the record's value is passed on even under
  // fcoSoftCompare.
  Item->GetDataValue(RecordIndex, r);
  try {
    PrepareValue(r, r);
    const Variant* condition = nullptr;
    if (FMatching) {
      for (const auto& p : FPreparedValues)
        if (p.first == Item) condition = &p.second;
      if (!condition) {
        PrepareConditionValue(Item, Item->Value(), c);
        FPreparedValues.emplace_back(Item, c);
        // Taken after the insertion, since growing the vector moves its elements. The pointer is
        // used only within this call; the next call looks the entry up again.
        condition = &FPreparedValues.back().second;
      }
    } else {
      PrepareConditionValue(Item, Item->Value(), c);
      condition = &c;
    }
    // Under fcoIgnoreNull a null record value fails every condition except the blank tests, "not
    // equal" included. MatchesList still negates this false in a NOT group, where it then counts
    // as met.
    if (FOptions.Contains(fcoIgnoreNull) && !Item->Operator()->IsNullOperator() && IsNullValue(r)) return false;
    return Item->Operator()->IsMatch(r, *condition);
  } catch (const EVariantTypeCastError&) {
    // Values that cannot be converted for comparison count as no match instead of stopping the
    // whole run.
    if (FOptions.Contains(fcoSoftCompare)) return false;
    throw;
  } catch (const EVariantOverflowError&) {
    if (FOptions.Contains(fcoSoftCompare)) return false;
    throw;
  }
}

// Compares the saved bytes, so the order of conditions, their display texts and their link IDs
// matter, while options, wildcards and other settings do not.
bool TuxFilterCriteria::EqualsCriteria(TuxFilterCriteria* Other) {
  if (!Other) return false;
  TStringStream a, b;
  SaveToStream(&a);
  Other->SaveToStream(&b);
  return a.DataString() == b.DataString();
}

void TuxFilterCriteria::SetDateTimeFormat(const AnsiString& Value) {
  if (FDateTimeFormat == Value) return;
  FDateTimeFormat = Value;
  Changed();
}

void TuxFilterCriteria::SetOptions(TuxFilterCriteriaOptions Value) {
  if (FOptions == Value) return;
  FOptions = Value;
  Changed();
}

void TuxFilterCriteria::SetPercentWildcard(char Value) {
  if (FPercentWildcard == Value) return;
  FPercentWildcard = Value;
  Changed();
}

void TuxFilterCriteria::SetUnderscoreWildcard(char Value) {
  if (FUnderscoreWildcard == Value) return;
  FUnderscoreWildcard = Value;
  Changed();
}

// ---- the component stream ----

PV_ENUM_NAMES(TuxFilterCriteriaOption,
              "fcoCaseInsensitive fcoShowOperatorDescription fcoSoftNull fcoSoftCompare fcoIgnoreNull")

void uxRegisterFilterCriteriaProps() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterProps<TuxFilterCriteria>([](TPropBuilder<TuxFilterCriteria>& p) {
    p.Prop("MaxValueListCount", &TuxFilterCriteria::MaxValueListCount, &TuxFilterCriteria::SetMaxValueListCount)
        .Default(0);
    p.Prop("Options", &TuxFilterCriteria::Options, &TuxFilterCriteria::SetOptions)
        .Default(TuxFilterCriteriaOptions());
    p.Prop("PercentWildcard", &TuxFilterCriteria::PercentWildcard, &TuxFilterCriteria::SetPercentWildcard)
        .Default('%');
    p.Prop("UnderscoreWildcard", &TuxFilterCriteria::UnderscoreWildcard, &TuxFilterCriteria::SetUnderscoreWildcard)
        .Default('_');
    p.Field("OnChanged", &TuxFilterCriteria::OnChanged);
  });
  // The wrapper publishes the criteria as its Filter property, which is how ReadComponentData and
  // WriteComponentData pass it through the component stream.
  RegisterProps<TFilterWrapper>([](TPropBuilder<TFilterWrapper>& p) { p.Prop("Filter", &TFilterWrapper::Filter); });
}

void TuxFilterCriteria::ReadComponentData(TStream* Stream) {
  TFilterWrapper wrapper;
  wrapper.SetFilter(this);
  // The settings read before a damaged part are put back: a description
  // that fails changes nothing (the tree itself is replaced only whole).
  const AnsiString dateTimeFormat = FDateTimeFormat;
  const int maxValueListCount = FMaxValueListCount;
  const TuxFilterCriteriaOptions options = FOptions;
  const char percent = FPercentWildcard, underscore = FUnderscoreWildcard;
  const bool supportedLike = FSupportedLike, translateBetween = FTranslateBetween, translateLike = FTranslateLike,
             translateIn = FTranslateIn;
  // The setters called during reading mark a change. Putting this flag back after a failure drops
  // those marks but keeps a change that was already waiting before.
  const bool wasPending = FChangePending;
  BeginUpdate();
  try {
    ReadComponentFromStream(Stream, &wrapper);
  } catch (...) {
    // Written to the fields directly, because the setters would mark a change again.
    FDateTimeFormat = dateTimeFormat;
    FMaxValueListCount = maxValueListCount;
    FOptions = options;
    FPercentWildcard = percent;
    FUnderscoreWildcard = underscore;
    FSupportedLike = supportedLike;
    FTranslateBetween = translateBetween;
    FTranslateLike = translateLike;
    FTranslateIn = translateIn;
    FChangePending = wasPending;
    CancelUpdate();
    throw;
  }
  EndUpdate();
}

void TuxFilterCriteria::WriteComponentData(TStream* Stream) {
  TFilterWrapper wrapper;
  wrapper.SetFilter(this);
  WriteComponentToStream(Stream, &wrapper);
}

// ---- the filter stream ----

void TuxFilterCriteria::SaveToStream(TStream* Stream) {
  // The -1 cannot be a child count, so LoadFromStream can tell this layout, with a root operator,
  // from one that starts with the count itself.
  uxWriteInt32(Stream, -1);
  uxWriteByte(Stream, FRoot->BoolOperatorKind());
  uxWriteInt32(Stream, FRoot->GetCount());
  for (int i = 0; i < FRoot->GetCount(); ++i) FRoot->GetItem(i)->SaveTo(Stream);
}

void TuxFilterCriteria::LoadFromStream(TStream* Stream) {
  const bool wasPending = FChangePending;
  BeginUpdate();
  // The new tree is built beside the old one, which stays in use until reading and checking have
  // both succeeded. It needs FCriteria from the start, because AddItemList and the new conditions
  // look the criteria up through it.
  auto* root = new TuxFilterCriteriaItemList(nullptr, fgoAnd);
  root->FCriteria = this;
  try {
    Int64 count = uxReadInt32(Stream);
    // Without the marker the number just read is already the count, and the root stays an AND
    // group.
    if (count == -1) {
      const Byte op = uxReadByte(Stream);
      // Checked before the cast, so that no value outside the enumeration reaches the switch in
      // MatchesList.
      if (op > fgoNotOr) uxStreamReadError();
      root->FBoolOperatorKind = static_cast<TuxFilterGroupOperator>(op);
      count = uxReadInt32(Stream);
    }
    ReadList(Stream, root, count, 0);
    CheckItems(root);
  } catch (...) {
    delete root;
    FChangePending = wasPending;
    CancelUpdate();
    throw;
  }
  // Pointers to lists and conditions of the old tree become invalid here. The root has no parent,
  // so its deletion raises no notification; Changed reports the exchange, and EndUpdate prepares
  // the operators of the new tree.
  delete FRoot;
  FRoot = root;
  Changed();
  EndUpdate();
}

// Checks that the value of each condition has the shape its kind needs and a type its column
// takes, and throws at the first that does not. It runs before the new tree is installed, so a
// refusal leaves the current filter in place.
void TuxFilterCriteria::CheckItems(TuxFilterCriteriaItemList* List) {
  // Depth first with a stack of its own: the depth of a tree read from a
  // file is not ours to trust.
  std::vector<std::pair<TuxFilterCriteriaItemList*, int>> pending{{List, 0}};
  while (!pending.empty()) {
    auto [list, depth] = pending.back();
    pending.pop_back();
    if (depth > uxMaxFilterNesting) throw EuxFilterCriteriaError(kTooDeep);
    for (int i = 0; i < list->GetCount(); ++i) {
      TuxCustomFilterCriteriaItem* child = list->GetItem(i);
      if (child->IsItemList()) {
        pending.emplace_back(static_cast<TuxFilterCriteriaItemList*>(child), depth + 1);
        continue;
      }
      auto* item = static_cast<TuxFilterCriteriaItem*>(child);
      const Byte kind = item->OperatorKind();
      const Variant& value = item->Value();
      // Blank tests and relative dates take no value; a relative date
      // compares the item's values as dates.
      const bool blank = kind == uxFilterNullOperatorKind || kind == uxFilterNotNullOperatorKind;
      // Relies on the relative date kinds standing together in the enumeration, from fckYesterday
      // to fckInFuture; a new one has to be placed between them.
      const bool relativeDate = kind >= fckYesterday && kind <= fckInFuture;
      if (blank && value.IsArray()) RefuseCondition(item, "has a list where no value belongs");
      if (relativeDate && IsItemTextValued(item))
        RefuseCondition(item, "holds texts, which a relative date cannot be compared with");
      if (blank || relativeDate) continue;
      const bool range = kind == fckBetween || kind == fckNotBetween;
      const bool inList = kind == fckInList || kind == fckNotInList;
      const bool like = kind == fckLike || kind == fckNotLike;
      const bool equal = kind == fckEqual || kind == fckNotEqual;
      std::vector<Variant> values;
      if (value.IsArray()) {
        // Equal and not equal take an array for a condition over several
        // fields, where the item stands for several.
        if (!range && !inList && (!equal || !IsItemValueListAllowed(item)))
          RefuseCondition(item, "has a list where one value belongs");
        // Copied to a zero-based vector, so the checks below need not care about the low bound of
        // the array.
        for (int k = 0; k < value.ElementCount(); ++k) values.push_back(value[value.LowBound() + k]);
        for (const Variant& v : values)
          if (v.IsArray()) RefuseCondition(item, "has a list inside its list of values");
        if (equal) continue;  // one value per field
      } else {
        // A single value is treated as a list of one, which lets the type check below serve both
        // cases.
        values.push_back(value);
      }
      // Between accepts an array such as (1, 5) but refuses (1), (1, 5, 9) and the plain value 1.
      // An in-list accepts (7) and refuses an empty array.
      if (range && (!value.IsArray() || values.size() != 2)) RefuseCondition(item, "needs two values");
      if (inList && (!value.IsArray() || values.empty())) RefuseCondition(item, "needs a list of values");
      if (like) continue;  // patterns are texts whatever the item's type
      for (const Variant& v : values)
        if (!IsItemValueValid(item, v))
          RefuseCondition(item, "has the value \"" + VarToStrDef(v, "") + "\", which its column does not take");
    }
  }
}

void TuxFilterCriteria::ReadList(TStream* Stream, TuxFilterCriteriaItemList* List, Int64 Count, int Depth) {
  // Every node takes at least one byte.
  if (Count < 0 || Count > Stream->Remaining() || Depth > uxMaxFilterNesting) uxStreamReadError();
  for (Int64 i = 0; i < Count; ++i) {
    if (uxReadByte(Stream) != 0) {
      const Byte op = uxReadByte(Stream);
      if (op > fgoNotOr) uxStreamReadError();
      TuxFilterCriteriaItemList* list = List->AddItemList(static_cast<TuxFilterGroupOperator>(op));
      ReadList(Stream, list, uxReadInt32(Stream), Depth + 1);
      // Runs after the children have been read, so data that a descendant adds has to follow them
      // in the stream.
      list->LoadExtra(Stream);
    } else {
      const Byte kind = uxReadByte(Stream);
      // An unknown kind is refused here, before an item is created for it.
      if (kind > uxFilterLastConditionKind) uxStreamReadError();
      AnsiString displayValue;
      uxReadAnsiString(Stream, displayValue);
      TObject* link = GetItemLinkByID(uxReadInt32(Stream));
      Variant value;
      uxReadVariant(Stream, value);
      // Adding to the passed list matters: a null list would mean FRoot, which is still the old
      // tree while loading.
      AddItemTo(List, link, kind, value, displayValue)->LoadExtra(Stream);
    }
  }
}
