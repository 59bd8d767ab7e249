// Footer and group summaries: items, collections, summary groups, the
// calculation over the filtered records and over each group, and the texts.
#include <algorithm>

#include "data/uxcustomdata.h"
#include "data/uxdataconsts.h"
#include "data/uxvariants.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/locale.h"
#include "platform/rtl/strings.h"

// ---------------------------------------------------------------------------
// Summary items

TuxCustomDataController* TuxCustomDataSummaryItem::GetDataController() const {
  // The controller is reached through the owning collection and its summary, so an item outside a
  // TuxDataSummaryItems collection, or in one without a summary, gets null, and the callers here
  // test for it.
  auto* items = dynamic_cast<TuxDataSummaryItems*>(Collection());
  return items && items->Summary() ? items->Summary()->DataController() : nullptr;
}

TObject* TuxCustomDataSummaryItem::GetItemLink() const { return FField ? FField->Item() : nullptr; }

void TuxCustomDataSummaryItem::SetItemLink(TObject* Value) {
  // GetItemLink is null both without a field and for a field that has no item, so clearing the
  // link returns early only when FField is already null; otherwise the stale field would stay.
  if (GetItemLink() == Value && (Value || !FField)) return;
  TuxCustomDataController* c = GetDataController();
  TuxCustomDataField* field = Value && c ? c->Fields()->FieldByItem(Value) : nullptr;
  TCollection* collection = Collection();
  // The bracket joins the deletions ItemLinkChanging may make and the new field into one
  // notification, sent by EndUpdate on the normal path and on the exception path alike.
  if (collection) collection->BeginUpdate();
  try {
    // Runs before the field is stored, so that an override can first remove other links that
    // already hold this field.
    ItemLinkChanging(field);
    FField = field;
  } catch (...) {
    if (collection) collection->EndUpdate();
    throw;
  }
  if (collection) collection->EndUpdate();
}

void TuxCustomDataSummaryItem::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TuxCustomDataSummaryItem*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  TuxCustomDataController* c = GetDataController();
  TObject* link = source->GetItemLink();
  // A link is an object of the source's controller, so it is translated into the matching item of
  // this one. Without a controller or a match the item ends up unlinked.
  SetItemLink(link && c ? c->FindItemByItem(link) : nullptr);
}

TuxDataSummaryItem::~TuxDataSummaryItem() {
  // The controller forgets a summary sort item that points at this item's field
  // only through FieldRemoved; nothing here holds a reference to the item itself.
}

// Asked for every record a summary takes: the class chain is walked instead
// of a dynamic_cast, which compares type names.
TuxDataSummaryItems* TuxDataSummaryItem::SummaryItems() const {
  // The static_cast rests on the InheritsFrom test before it; for a collection of another class,
  // or none, the result is null.
  TCollection* c = Collection();
  return c && c->InheritsFrom(TuxDataSummaryItems::StaticClass()) ? static_cast<TuxDataSummaryItems*>(c) : nullptr;
}

bool TuxDataSummaryItem::IsCurrency(Word VarType) { return uxVarTypeIsCurrency(VarType); }

// The field is the item's own (a summary item of a dataset controller may
// name a field of its own besides the item it is shown under).
bool TuxDataSummaryItem::IsDataItem() { return GetField() != nullptr || (FKind == skCount && Position() == spGroup); }

bool TuxDataSummaryItem::HasStoredPosition() {
  TuxDataSummaryItems* items = SummaryItems();
  return !items || items->IsItemPositionStored(this);
}

TuxSummaryPosition TuxDataSummaryItem::Position() const {
  // The owning collection decides the position, and the base GetItemPosition answers with the
  // stored one. An item without a collection uses its own field.
  TuxDataSummaryItems* items = SummaryItems();
  return items ? items->GetItemPosition(const_cast<TuxDataSummaryItem*>(this)) : FPosition;
}

void TuxDataSummaryItem::SetPosition(TuxSummaryPosition Value) {
  if (FPosition == Value) return;
  FPosition = Value;
  // Changed(false) hands this item to the collection's Update, which turns a single item into a
  // redraw: a new position or format does not by itself ask for a recalculation.
  Changed(false);
}

void TuxDataSummaryItem::SetFormat(const AnsiString& Value) {
  if (FFormat == Value) return;
  FFormat = Value;
  Changed(false);
}

void TuxDataSummaryItem::SetKind(TuxSummaryKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // Changed(true) reports the whole collection, which Update passes on as a full change, because a
  // new kind makes the stored value meaningless.
  Changed(true);
}

void TuxDataSummaryItem::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TuxDataSummaryItem*>(Source);
  if (!source) {
    TuxCustomDataSummaryItem::Assign(Source);
    return;
  }
  TCollection* collection = Collection();
  // The fields below are written directly and send no notice of their own, so the EndUpdate that
  // closes this bracket is what tells the collection about them.
  if (collection) collection->BeginUpdate();
  try {
    TuxCustomDataSummaryItem::Assign(Source);
    FFormat = source->FFormat;
    FKind = source->FKind;
    FPosition = source->FPosition;
    OnGetText = source->OnGetText;
  } catch (...) {
    if (collection) collection->EndUpdate();
    throw;
  }
  if (collection) collection->EndUpdate();
}

namespace {
// An integer too large for a double to hold every digit of, written with a
// number format: the section for its sign, its digits in place of the
// format's digit placeholders (with thousands separators when the format
// has them, and zeros for the decimal places), the literal text around.
AnsiString FormatLargeInteger(const AnsiString& Format, Int64 V) {
  std::vector<AnsiString> sections(1);
  // Splits at each semicolon: "0.00;-0.00" gives the sections "0.00" and "-0.00". There is at
  // least one section, even for an empty format.
  for (char ch : Format) {
    if (ch == ';') sections.emplace_back();
    else sections.back() += ch;
  }
  const bool negative = V < 0;
  // A negative number takes the second section if that has text, otherwise the first. The zero
  // section needs no case, as the caller sends only values beyond 2^53 in either direction.
  const AnsiString& section = negative && sections.size() > 1 && !sections[1].empty() ? sections[1] : sections[0];
  std::string digits;
  // The sign is removed in unsigned arithmetic, since negating the lowest Int64 as a signed number
  // would overflow; here it gives 2^63.
  for (unsigned long long u = negative ? 0ULL - static_cast<unsigned long long>(V) : static_cast<unsigned long long>(V);
       u || digits.empty(); u /= 10)
    digits.insert(digits.begin(), static_cast<char>('0' + u % 10));
  const size_t first = section.find_first_of("0#");
  // A section without a digit placeholder is pure literal text and is returned as it stands,
  // without the number.
  if (first == AnsiString::npos) return section;
  // The picture runs from the first placeholder to the last placeholder, point or comma. In
  // "SUM=-0.00" it starts at offset 5 and is "0.00", so -9007199254740993 becomes
  // "SUM=-9007199254740993.00" when the decimal separator is a point.
  size_t last = section.find_last_of("0#.,");
  const AnsiString picture = section.substr(first, last - first + 1);
  AnsiString number;
  if (picture.find(',') != AnsiString::npos) {
    for (size_t k = 0; k < digits.size(); ++k) {
      // A separator goes in front of a digit when the number of digits still to come, this one
      // included, is a multiple of three: 12345678 has eight digits, so k = 2 and k = 5 qualify,
      // giving 12, 345 and 678.
      if (k && (digits.size() - k) % 3 == 0) number += FormatSettings().ThousandSeparator;
      number += digits[k];
    }
  } else {
    number = digits;
  }
  const size_t point = picture.find('.');
  if (point != AnsiString::npos) {
    size_t places = 0;
    // Only '0' places are written out. A '#' place shows nothing, because an integer has no
    // fraction to put there, and with no '0' place the decimal separator is left out too.
    for (size_t k = point + 1; k < picture.size(); ++k) places += picture[k] == '0';
    if (places) number += FormatSettings().DecimalSeparator + AnsiString(places, '0');
  }
  // The minus is added only when the first section had to serve for a negative number; a section
  // of its own for negatives brings its own sign as literal text.
  if (negative && !(sections.size() > 1 && !sections[1].empty())) number = "-" + number;
  return section.substr(0, first) + number + section.substr(last + 1);
}
}  // namespace

void TuxDataSummaryItem::GetValueDisplayText(const Variant& Value, bool IsFooter, AnsiString& Text) {
  // Null and empty values give an empty text, but control still reaches OnGetText at the end, so a
  // handler can supply a text for them.
  if (Value.IsNull() || Value.IsEmpty()) {
    Text.clear();
  } else if (FKind == skNone) {
    Text = VarToStrDef(Value, "");
  } else {
    const bool isDate = uxVarIsDateTime(Value);
    AnsiString format = FFormat;
    if (format.empty()) {
      // Currency is tested before date, and what is neither falls into the common class. The class
      // only matters when the item has no format of its own.
      const int valueClass = IsCurrency(Value.Type()) ? uxsvcCurrency : (isDate ? uxsvcDate : uxsvcOther);
      // An item without a collection has nobody to ask, and its format stays empty.
      if (TuxDataSummaryItems* items = SummaryItems()) items->GetDefaultFormat(valueClass, FKind, IsFooter, format);
    }
    // For dates the format is a plain prefix, not a number picture: the default "MIN=" is put in
    // front of the date text. A count is a number whatever its field holds, so it is left to the
    // numeric branches.
    if (isDate && FKind != skCount) {
      const TDateTime d = Value.AsDateTime();
      const double whole = uxIntPart(d), fraction = uxFracPart(d);
      // A zero fraction prints the date alone and a zero whole part the time alone. When both are
      // zero the first test wins and the date is printed.
      if (fraction == 0)
        Text = format + DateToStr(d);
      else if (whole == 0)
        Text = format + TimeToStr(d);
      else
        Text = format + DateTimeToStr(d);
    } else if (VarType(Value) == varInt64 && (Value.AsInt64() > (Int64(1) << 53) || Value.AsInt64() < -(Int64(1) << 53))) {
      // Beyond 2^53 a double cannot tell neighbouring integers apart: 9007199254740993 would be
      // shown as 9007199254740992, so the digits are taken from the integer itself.
      Text = FormatLargeInteger(format, Value.AsInt64());
    } else {
      try {
        Text = FormatFloat(format, Value.AsDouble());
      } catch (const EVariantError&) {
        // A value that cannot be turned into a number, such as the minimum of a text field, is
        // shown as its plain text and the format is dropped.
        Text = VarToStrDef(Value, "");
      }
    }
  }
  // The handler comes last and receives the finished text by reference, so it can change or
  // replace it in every case above.
  if (OnGetText) OnGetText(this, Value, IsFooter, Text);
}

// ---------------------------------------------------------------------------
// TuxDataSummaryItems

TuxDataSummaryItems::TuxDataSummaryItems(TuxDataSummary* ASummary, TuxDataSummaryItemClass AItemClass)
    : TuxCollection(AItemClass), FSummary(ASummary) {}

TPersistent* TuxDataSummaryItems::GetOwner() const { return FSummary; }

void TuxDataSummaryItems::Update(TCollectionItem* Item) {
  // A single changed item means only its appearance changed, so a redraw is enough; null stands
  // for the whole collection and asks for a full change.
  if (FSummary) FSummary->Changed(Item != nullptr);
}

TuxSummaryPosition TuxDataSummaryItems::GetItemPosition(TuxDataSummaryItem* Item) {
  return Item->StoredPosition();
}

TuxDataSummaryItem* TuxDataSummaryItems::GetItemByItemIndex(int ItemIndex, TuxSummaryPosition Position) {
  TuxCustomDataController* c = FSummary->DataController();
  c->CheckItemRange(ItemIndex);
  TuxCustomDataField* field = c->GetItemField(ItemIndex);
  for (int i = 0; i < Count(); ++i) {
    TuxDataSummaryItem* item = GetItem(i);
    // The position is part of the match, because one field may have both a group item and a footer
    // item. Of several equal ones the first wins.
    if (item->Field() == field && item->Position() == Position) return item;
  }
  return nullptr;
}

// SetItemFormat passes CheckFormat as true, so an item with a kind survives losing its format.
// SetItemKind passes false, so setting the kind to none removes the item even if it has a format.
bool TuxDataSummaryItems::IsItemEmpty(bool CheckFormat, const AnsiString& Format, TuxSummaryKind Kind) {
  return Kind == skNone && (!CheckFormat || Format.empty());
}

void TuxDataSummaryItems::AssignEvents(TuxDataSummaryItems* Source) { OnSummary = Source->OnSummary; }

void TuxDataSummaryItems::GetDefaultFormat(int ValueClass, TuxSummaryKind Kind, bool IsFooter, AnsiString& Format) {
  // The row is the numeric value of the kind and each value class has two neighbouring columns,
  // group text first and footer text second. Reordering TuxSummaryKind or the class constants
  // therefore requires the same change here.
  static const char* const kTable[6][6] = {
      {"", "", "", "", "", ""},
      {"SUM=%s;SUM=-%s", "%s;-%s", "SUM=", "", "SUM=0.00;SUM=-0.00", "0.00;-0.00"},
      {"MIN=%s;MIN=-%s", "MIN=%s;MIN=-%s", "MIN=", "MIN=", "MIN=0.00;MIN=-0.00", "MIN=0.00;MIN=-0.00"},
      {"MAX=%s;MAX=-%s", "MAX=%s;MAX=-%s", "MAX=", "MAX=", "MAX=0.00;MAX=-0.00", "MAX=0.00;MAX=-0.00"},
      {"COUNT=0", "0", "COUNT=0", "0", "COUNT=0", "0"},
      {"AVG=%s;AVG=-%s", "AVG=%s;AVG=-%s", "AVG=", "AVG=", "AVG=0.00;AVG=-0.00", "AVG=0.00;AVG=-0.00"},
  };
  Format = kTable[Kind][ValueClass * 2 + (IsFooter ? 1 : 0)];
  // Count rows hold a complete picture even for currency fields, since a count is not an amount,
  // so they skip the substitution.
  if (ValueClass == uxsvcCurrency && Kind != skCount && Kind != skNone) {
    AnsiString currency;
    uxGetCurrencyFormat(currency);
    AnsiString result;
    for (std::size_t i = 0; i < Format.size(); ++i) {
      // Both sections are filled in: with a currency format of "0.00", "SUM=%s;SUM=-%s" becomes
      // "SUM=0.00;SUM=-0.00". The result is built apart from Format, so inserted text is not
      // searched again.
      if (Format[i] == '%' && i + 1 < Format.size() && Format[i + 1] == 's') {
        result += currency;
        ++i;
      } else {
        result += Format[i];
      }
    }
    Format = result;
  }
}

// The first match wins and -1 means none. A null link finds the first item that is not linked to
// anything.
int TuxDataSummaryItems::IndexOfItemLink(TObject* ItemLink) const {
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->GetItemLink() == ItemLink) return i;
  return -1;
}

TuxDataSummaryItem* TuxDataSummaryItems::ItemOfItemLink(TObject* ItemLink) const {
  const int i = IndexOfItemLink(ItemLink);
  return i == -1 ? nullptr : GetItem(i);
}

int TuxDataSummaryItems::IndexOfField(TuxCustomDataField* Field) const {
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->Field() == Field) return i;
  return -1;
}

TuxDataSummaryItem* TuxDataSummaryItems::ItemOfField(TuxCustomDataField* Field) const {
  const int i = IndexOfField(Field);
  return i == -1 ? nullptr : GetItem(i);
}

AnsiString TuxDataSummaryItems::GetItemFormat(int ItemIndex, TuxSummaryPosition Position) {
  TuxDataSummaryItem* item = GetItemByItemIndex(ItemIndex, Position);
  return item ? item->Format() : AnsiString();
}

TuxSummaryKind TuxDataSummaryItems::GetItemKind(int ItemIndex, TuxSummaryPosition Position) {
  TuxDataSummaryItem* item = GetItemByItemIndex(ItemIndex, Position);
  // A missing item reads as kind none, which matches SetItemKind deleting an item whose kind
  // becomes none.
  return item ? item->Kind() : skNone;
}

void TuxDataSummaryItems::SetItemFormat(int ItemIndex, TuxSummaryPosition Position, const AnsiString& Format) {
  TuxDataSummaryItem* item = GetItemByItemIndex(ItemIndex, Position);
  if (item) {
    item->SetFormat(Format);
    // Deleting the item also takes it out of the collection, so the pointer must not be used past
    // this line.
    if (IsItemEmpty(true, item->Format(), item->Kind())) delete item;
  } else if (!Format.empty()) {
    // An item is created only for a format with text; an empty format for a missing item is
    // already the state asked for.
    item = Add();
    item->SetPosition(Position);
    item->SetItemLink(FSummary->DataController()->GetItem(ItemIndex));
    item->SetFormat(Format);
  }
}

void TuxDataSummaryItems::SetItemKind(int ItemIndex, TuxSummaryPosition Position, TuxSummaryKind Kind) {
  TuxDataSummaryItem* item = GetItemByItemIndex(ItemIndex, Position);
  if (item) {
    item->SetKind(Kind);
    if (IsItemEmpty(false, item->Format(), item->Kind())) delete item;
  } else if (Kind != skNone) {
    // Adding the item and setting its position, link and kind would each send a notice; the
    // bracket makes them one, sent when the item is complete.
    BeginUpdate();
    try {
      item = Add();
      item->SetPosition(Position);
      item->SetItemLink(FSummary->DataController()->GetItem(ItemIndex));
      item->SetKind(Kind);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
  }
}

void TuxDataSummaryItems::RepaintChanged() {
  // The texts around and between the items do not enter the values, so a redraw is enough, and
  // without items there is nothing to draw.
  if (Count() > 0 && FSummary) FSummary->Changed(true);
}

bool TuxDataSummaryItems::UnbindField(TuxCustomDataField* Field) {
  bool any = false;
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->Field() == Field) {
      // The item stays in the collection and only loses its field, so item indexes do not shift
      // and the loop can run forwards.
      GetItem(i)->SetField(nullptr);
      any = true;
    }
  return any;
}

// ---------------------------------------------------------------------------
// Group items

TuxDataGroupSummaryItems::TuxDataGroupSummaryItems(TuxDataSummary* ASummary, TuxDataSummaryItemClass AItemClass,
                                                   TPersistent* AOwner)
    : TuxDataSummaryItems(ASummary, AItemClass), FOwner(AOwner) {}

void TuxDataGroupSummaryItems::Assign(TPersistent* Source) {
  // The base copies the items. The three texts follow only when the source is a group collection
  // too, and are written directly, without a repaint notice.
  TuxDataSummaryItems::Assign(Source);
  if (auto* source = dynamic_cast<TuxDataGroupSummaryItems*>(Source)) {
    FBeginText = source->FBeginText;
    FEndText = source->FEndText;
    FSeparator = source->FSeparator;
  }
}

void TuxDataGroupSummaryItems::SetBeginText(const AnsiString& Value) {
  if (FBeginText == Value) return;
  FBeginText = Value;
  RepaintChanged();
}

void TuxDataGroupSummaryItems::SetEndText(const AnsiString& Value) {
  if (FEndText == Value) return;
  FEndText = Value;
  RepaintChanged();
}

void TuxDataGroupSummaryItems::SetSeparator(const AnsiString& Value) {
  if (FSeparator == Value) return;
  FSeparator = Value;
  RepaintChanged();
}

void TuxDataGroupSummaryItems::GetGroupSummaryText(const Variant& Values, AnsiString& Text) {
  Text.clear();
  for (int i = 0; i < Count(); ++i) {
    TuxDataSummaryItem* item = GetItem(i);
    // Footer items are skipped, yet i still counts them, because the values array has one slot for
    // each item of the collection whatever its position.
    if (item->Position() != spGroup) continue;
    Variant v;
    // The array may not start at zero, so the item index is added to its lower bound. A slot
    // missing from the array is treated as Null and gives an empty text unless a handler fills it.
    if (FSummary->IsValidIndex(Values, i)) v = Values[Values.LowBound() + i];
    else v = Null();
    AnsiString s;
    item->GetValueDisplayText(v, false, s);
    if (Text.empty())
      Text = s;
    else
      Text += FSeparator + " " + s;
  }
  // The begin and end texts frame only a non-empty result. With "(", ")" and the separator ",",
  // the parts "SUM=5" and "COUNT=2" give "(SUM=5, COUNT=2)".
  if (!Text.empty()) Text = FBeginText + Text + FEndText;
}

int TuxDataGroupSummaryItems::GetSortingItemIndex() {
  // The sort is stored as a field, not as an item, so the index is looked up on each call and is
  // that of the first item using the field; -1 means the sort does not apply to this collection.
  TuxCustomDataField* field = FSummary ? FSummary->DataController()->SummarySortField() : nullptr;
  if (!field) return -1;
  return IndexOfField(field);
}

TuxDataSummaryItem* TuxDataGroupSummaryItems::GetSortingItem() {
  const int i = GetSortingItemIndex();
  return i == -1 ? nullptr : GetItem(i);
}

// ---------------------------------------------------------------------------
// Summary groups

TuxDataSummaryGroup* TuxDataSummaryGroupItemLink::SummaryGroup() const {
  auto* links = dynamic_cast<TuxDataSummaryGroupItemLinks*>(Collection());
  return links ? links->SummaryGroup() : nullptr;
}

TuxCustomDataController* TuxDataSummaryGroupItemLink::GetDataController() const {
  // A link lives in a collection of links, not of summary items, so the base class's way to the
  // controller would give null; this one goes through the summary group.
  TuxDataSummaryGroup* group = SummaryGroup();
  return group && group->Summary() ? group->Summary()->DataController() : nullptr;
}

void TuxDataSummaryGroupItemLink::ItemLinkChanging(TuxCustomDataField* Field) {
  // Clearing a link takes nothing from other groups. Without this return, the comparison below
  // would match and delete every other unlinked link.
  if (!Field) return;
  TuxDataSummaryGroup* own = SummaryGroup();
  if (!own || !own->Summary()) return;
  // Keeps a field linked at most once across all groups, so that FindGroupOfItemLink has a single
  // answer for a grouping level. The link being changed is spared.
  TuxDataSummaryGroups* groups = own->Summary()->SummaryGroups();
  for (int g = 0; g < groups->Count(); ++g) {
    TuxDataSummaryGroup* group = groups->GetItem(g);
    // HasLinks is asked first because GetLinks would create an empty collection for a group that
    // has none.
    if (!group->HasLinks()) continue;
    TuxDataSummaryGroupItemLinks* links = group->GetLinks();
    // Runs backwards because a deletion moves the later links down: deleting index 2 in a forward
    // loop would skip the link that was at 3.
    for (int i = links->Count() - 1; i >= 0; --i)
      if (links->GetItem(i) != this && links->GetItem(i)->Field() == Field) delete links->GetItem(i);
  }
}

TPersistent* TuxDataSummaryGroupItemLinks::GetOwner() const { return FSummaryGroup; }

void TuxDataSummaryGroupItemLinks::Update(TCollectionItem* Item) {
  // Links decide which summary items a grouping level uses, so any change here is reported as a
  // full change and never as a mere redraw.
  if (FSummaryGroup && FSummaryGroup->Summary()) FSummaryGroup->Summary()->Changed(false);
}

TuxDataSummaryGroupItemLink* TuxDataSummaryGroupItemLinks::ItemOfItemLink(TObject* ItemLink) const {
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->GetItemLink() == ItemLink) return GetItem(i);
  return nullptr;
}

bool TuxDataSummaryGroupItemLinks::UnbindField(TuxCustomDataField* Field) {
  bool any = false;
  for (int i = Count() - 1; i >= 0; --i)
    if (GetItem(i)->Field() == Field) {
      GetItem(i)->SetField(nullptr);
      any = true;
    }
  return any;
}

TuxDataSummaryGroup::TuxDataSummaryGroup(TCollection* ACollection) : TCollectionItem(ACollection) {
  // The summary is found through the collection the base constructor has just set. A group created
  // without one falls back to the basic item class and items without a summary.
  TuxDataSummary* summary = Summary();
  FSummaryItems = new TuxDataGroupSummaryItems(
      summary, summary ? summary->GetSummaryItemClass() : TuxDataSummaryItem::StaticClass(), this);
}

TuxDataSummaryGroup::~TuxDataSummaryGroup() {
  delete FLinks;
  FLinks = nullptr;
  delete FSummaryItems;
  FSummaryItems = nullptr;
}

TuxDataSummaryGroups* TuxDataSummaryGroup::SummaryGroups() const {
  return dynamic_cast<TuxDataSummaryGroups*>(Collection());
}

TuxDataSummary* TuxDataSummaryGroup::Summary() const {
  TuxDataSummaryGroups* groups = SummaryGroups();
  return groups ? groups->Summary() : nullptr;
}

TuxDataSummaryGroupItemLinks* TuxDataSummaryGroup::GetLinks() {
  // The collection of links is made on first use. Code that only reads asks HasLinks beforehand,
  // so looking at a group does not create it.
  if (!FLinks) {
    TuxDataSummary* summary = Summary();
    FLinks = new TuxDataSummaryGroupItemLinks(
        this, summary ? summary->GetSummaryGroupItemLinkClass() : TuxDataSummaryGroupItemLink::StaticClass());
  }
  return FLinks;
}

void TuxDataSummaryGroup::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TuxDataSummaryGroup*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  // The source's pointer is read directly so that copying does not create links in the source. If
  // it has none, existing links here are cleared, not kept.
  if (source->FLinks)
    GetLinks()->Assign(source->FLinks);
  else if (FLinks)
    FLinks->Clear();
  FSummaryItems->Assign(source->FSummaryItems);
}

TuxDataSummaryGroups::TuxDataSummaryGroups(TuxDataSummary* ASummary)
    : TuxCollection(TuxDataSummaryGroup::StaticClass()), FSummary(ASummary) {}

TPersistent* TuxDataSummaryGroups::GetOwner() const { return FSummary; }

void TuxDataSummaryGroups::Update(TCollectionItem* Item) {
  if (FSummary) FSummary->Changed(false);
}

TuxDataSummaryGroup* TuxDataSummaryGroups::FindGroupOfItemLink(TObject* ItemLink) const {
  for (int i = 0; i < Count(); ++i) {
    TuxDataSummaryGroup* group = GetItem(i);
    // Null tells GetGroupSummaryItems that no group claims the field and the default items apply.
    if (group->HasLinks() && group->GetLinks()->ItemOfItemLink(ItemLink)) return group;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// TuxDataSummary

TuxDataSummary::TuxDataSummary(TuxCustomDataController* ADataController) : FDataController(ADataController) {
  const TClass itemClass = FDataController->GetSummaryItemClass();
  FDefaultGroupSummaryItems = new TuxDataGroupSummaryItems(this, itemClass, this);
  FFooterSummaryItems = new TuxDataFooterSummaryItems(this, itemClass);
  FSummaryGroups = new TuxDataSummaryGroups(this);
}

TuxDataSummary::~TuxDataSummary() {
  // Set before the collections go, because their destruction can call back into Changed; Update
  // sees the flag and does not bother the controller.
  FDestroying = true;
  delete FSummaryGroups;
  delete FFooterSummaryItems;
  delete FDefaultGroupSummaryItems;
}

TPersistent* TuxDataSummary::GetOwner() const { return FDataController; }

TClass TuxDataSummary::GetSummaryItemClass() { return FDataController->GetSummaryItemClass(); }

TClass TuxDataSummary::GetSummaryGroupItemLinkClass() { return FDataController->GetSummaryGroupItemLinkClass(); }

void TuxDataSummary::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TuxDataSummary*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // Everything copied below raises changes that the lock holds back, and the closing EndUpdate
  // reports them as one. On an exception CancelUpdate releases the lock without a report.
  BeginUpdate();
  try {
    FDefaultGroupSummaryItems->Assign(source->FDefaultGroupSummaryItems);
    FFooterSummaryItems->Assign(source->FFooterSummaryItems);
    FSummaryGroups->Assign(source->FSummaryGroups);
    // Goes through the setter, so the rule that the two selection options exclude each other holds
    // here too.
    SetOptions(source->FOptions);
    AssignEvents(source);
  } catch (...) {
    CancelUpdate();
    throw;
  }
  EndUpdate();
}

void TuxDataSummary::AssignEvents(TuxDataSummary* Source) {
  OnAfterSummary = Source->OnAfterSummary;
  FDefaultGroupSummaryItems->AssignEvents(Source->FDefaultGroupSummaryItems);
  FFooterSummaryItems->AssignEvents(Source->FFooterSummaryItems);
}

void TuxDataSummary::BeginUpdate() {
  // The lock silences this summary, while the controller's own update count is raised with it.
  // Each call must be matched by exactly one EndUpdate or CancelUpdate, or both counts stay
  // raised.
  ++FLockCount;
  FDataController->BeginInfoUpdate();
}

void TuxDataSummary::EndUpdate() {
  // The count drops first, otherwise Changed would still see the lock and return. The controller
  // is released when the scope ends, after the change was reported and also if reporting throws.
  --FLockCount;
  TuxFinally release([this] { FDataController->EndInfoUpdate(); });
  Changed(false);
}

void TuxDataSummary::CancelUpdate() {
  --FLockCount;
  FDataController->EndInfoUpdate();
}

void TuxDataSummary::Changed(bool RedrawOnly) {
  // Changes made by the OnAfterSummary handler are ignored, since reacting to them could start the
  // calculation that called it again. Changes under a lock are not recorded; the outermost
  // EndUpdate reports a full change regardless.
  if (FInAfterSummary || FLockCount > 0) return;
  Update(RedrawOnly);
}

void TuxDataSummary::Update(bool RedrawOnly) {
  if (FDestroying || FDataController->IsDestroying()) return;
  FDataController->SummaryChanged(RedrawOnly);
}

void TuxDataSummary::SetOptions(TuxSummaryOptions Value) {
  // The two options exclude each other and the newcomer wins: if soMultipleSelectedRecords was
  // already set it gives way to soSelectedRecords. If it was not, soSelectedRecords is dropped,
  // also when both arrive at once.
  if (Value.Contains(soSelectedRecords) && Value.Contains(soMultipleSelectedRecords)) {
    if (FOptions.Contains(soMultipleSelectedRecords))
      Value >> soMultipleSelectedRecords;
    else
      Value >> soSelectedRecords;
  }
  // Compared only after the conflict is resolved, so a request that comes down to the present
  // options causes no recalculation.
  if (FOptions == Value) return;
  FOptions = Value;
  Changed(false);
}

bool TuxDataSummary::IsSelectionDependent() {
  if (FOptions.Contains(soSelectedRecords)) return true;
  // With one record selected or none, this option has no effect and all filtered records are
  // summed.
  return FOptions.Contains(soMultipleSelectedRecords) && FDataController->GetSelectedCount() > 1;
}

bool TuxDataSummary::IsValidIndex(const Variant& Values, int Index) {
  return Values.IsArray() && Index >= 0 && Index < Values.ElementCount();
}

void TuxDataSummary::PrepareValues(TuxDataSummaryItems* Items, TuxDataSummaryCountValues& Counts,
                                   TuxDataSummaryValues& Values) {
  const std::size_t n = static_cast<std::size_t>(Items->Count());
  Counts.assign(n, 0);
  // An empty Variant, as opposed to Null, marks an item that has not taken a value yet;
  // AddRecordValue tests for it. The vector must not be resized before FinishValue, because
  // FWideSums uses the addresses of these elements as keys.
  Values.assign(n, Variant());
}

int TuxDataSummary::GetSummaryRecordIndex(int ListIndex) {
  TuxCustomDataControllerInfo* info = FDataController->DataControllerInfo();
  const int record = info->GetRecordListItem(ListIndex);
  if (!IsSelectionDependent()) return record;
  // The result -1 leaves the record out. In single selection only the focused record counts;
  // otherwise the controller info's selection decides.
  if (FDataController->IsSingleSelection()) return record == FDataController->GetFocusedRecordIndex() ? record : -1;
  return info->Selection()->IsRecordSelected(record) ? record : -1;
}

void TuxDataSummary::CalculateRange(TuxDataSummaryItems* Items, int BeginIndex, int EndIndex,
                                    TuxDataSummaryCountValues& Counts, TuxDataSummaryValues& Values,
                                    Variant& SummaryValues) {
  const int n = Items->Count();
  // Items whose values are kept from the last calculation are not summed again.
  std::vector<TuxDataSummaryItem*> summed;
  // Remembers the original index of each item still to be summed. With three items of which the
  // middle one is kept, the slots are 0 and 2, and the sums land in the right places.
  std::vector<std::size_t> slots;
  for (int i = 0; i < n; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    // An empty FKeptFrom means nothing is kept, so every item is summed; an entry of zero or more
    // marks a value that is already final.
    if (k < FKeptFrom.size() && FKeptFrom[k] >= 0) continue;
    summed.push_back(Items->GetItem(i));
    slots.push_back(k);
  }
  // With no item left, the pass over the records is spared altogether.
  if (summed.empty()) return;
  // Both ends are included, so an empty record list, passed as 0 to -1, runs no step.
  for (int p = BeginIndex; p <= EndIndex; ++p) {
    const int record = GetSummaryRecordIndex(p);
    if (record == -1) continue;
    for (std::size_t i = 0; i < summed.size(); ++i)
      AddRecordValue(summed[i], record, Values[slots[i]], Counts[slots[i]]);
  }
}

void TuxDataSummary::AddRecordValue(TuxDataSummaryItem* Item, int RecordIndex, Variant& Value, int& Count) {
  if (!Item->IsDataItem()) return;
  auto* items = Item->SummaryItems();
  const bool hook = items && items->OnSummary;
  // An item of no kind takes nothing from the record unless a handler does.
  if (!hook && Item->Kind() == skNone) return;
  TuxCustomDataField* field = Item->GetField();
  // A count item may have no field; it carries Null through the steps below.
  Variant v = field ? FDataController->GetInternalValue(RecordIndex, field) : Null();
  bool done = false;
  if (hook) {
    TuxSummaryEventArguments args;
    args.RecordIndex = RecordIndex;
    args.SummaryItem = Item;
    TuxSummaryEventOutArguments out;
    // The handler sees the record's value and the running value and count, and all three are taken
    // back afterwards. Setting Done makes its results final for this record and skips the built-in
    // step.
    out.Value = v;
    out.SummaryValue = Value;
    out.CountValue = Count;
    items->OnSummary(items, args, out);
    Value = out.SummaryValue;
    Count = out.CountValue;
    v = out.Value;
    done = out.Done;
  }
  const TuxSummaryKind kind = Item->Kind();
  // With soNullIgnore a null neither changes the value nor raises the count. Averaging null, 5 and
  // 7 thus gives 12 / 2 = 6, and without the option 12 / 3 = 4.
  if (done || kind == skNone || (FOptions.Contains(soNullIgnore) && v.IsNull())) return;
  if (Value.IsEmpty()) {
    // The carry is keyed by address, and an earlier value may have lived at this one. An empty
    // value starts afresh, so an old carry must not be added to it.
    FWideSums.erase(&Value);
    if (kind != skCount) {
      // A leading null leaves a minimum or maximum empty, so the next record is still treated as
      // the first. For a sum or average it becomes 0, because a Null running value would block all
      // later additions.
      if (!(v.IsNull() && (kind == skMin || kind == skMax))) {
        Value = v;
        if (Value.IsNull() && (kind == skSum || kind == skAverage)) Value = Variant(0);
      }
    }
  } else if (!Value.IsNull() && !v.IsNull()) {
    switch (kind) {
      case skSum:
      case skAverage: AddToSum(Value, v); break;
      case skMin:
        if (uxCompareVariants(v, Value) < 0) Value = v;
        break;
      case skMax:
        if (uxCompareVariants(v, Value) > 0) Value = v;
        break;
      default: break;
    }
  } else if (Value.IsNull() && !v.IsNull() && (kind == skMin || kind == skMax)) {
    // A running Null, such as a handler may have set, gives way to the first real value in a
    // minimum or maximum; a sum or average stays Null.
    Value = v;
  }
  // Reached for nulls as well when soNullIgnore is off, so they count for both the count and the
  // divisor of an average.
  ++Count;
}

namespace {
// Only these types are added through AsInt64 with overflow detection. Everything else, floats
// included, uses the addition of Variant itself.
bool IsIntegerVariant(const Variant& V) {
  switch (VarType(V)) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord:
    case varInt64: return true;
    default: return false;
  }
}
}  // namespace

// Integers add exactly: a running sum that would leave 64 bits keeps the
// excess apart, so that a total that fits is exact whatever the order of
// the values, and one that does not fit is never wrapped.
void TuxDataSummary::AddToSum(Variant& Value, const Variant& V) {
  auto wide = FWideSums.find(&Value);
  if (IsIntegerVariant(Value) && IsIntegerVariant(V)) {
    const Int64 x = Value.AsInt64(), y = V.AsInt64();
    Int64 r;
    if (!__builtin_add_overflow(x, y, &r)) {
      // Once an operand is 64 bits wide or a carry exists, the result stays an Int64; sums of
      // smaller integers leave the result type to Variant's addition.
      if (VarType(Value) == varInt64 || VarType(V) == varInt64 || wide != FWideSums.end())
        Value = Variant(static_cast<long long>(r));
      else
        Value += V;
      return;
    }
    // The whole sum moves into the 128-bit carry and Value restarts at 0. For 9223372036854775807
    // + 1 the carry is 9223372036854775808; adding -1 makes Value -1, and FinishValue joins them
    // to 9223372036854775807, which fits again.
    FWideSums[&Value] += static_cast<__int128>(x) + y;
    Value = Variant(0LL);
    return;
  }
  if (wide != FWideSums.end()) {
    // A float joins an overflowed integer sum: the sum goes on as a float.
    Value = Variant(static_cast<double>(wide->second + Value.AsInt64()));
    FWideSums.erase(wide);
  }
  Value += V;
}

void TuxDataSummary::FinishValue(TuxDataSummaryItem* Item, Variant& Value, int Count) {
  if (!Item->IsDataItem()) return;
  auto wide = FWideSums.find(&Value);
  if (wide != FWideSums.end()) {
    // The carry is joined before anything else, since an average below must divide the full total.
    // The entry is erased so that it cannot leak into a later value at the same address.
    const __int128 total = wide->second + Value.AsInt64();
    FWideSums.erase(wide);
    // Beyond 64 bits the total is a float: shown as the number it nearly
    // is, never as a wrapped integer.
    if (total >= INT64_MIN && total <= INT64_MAX)
      Value = Variant(static_cast<long long>(total));
    else
      Value = Variant(static_cast<double>(total));
  }
  // An item that took no value reads as Null to the outside; a count replaces that below, so no
  // records give 0.
  if (Value.IsEmpty()) Value = Null();
  if (Item->Kind() == skCount) {
    Value = Variant(Count);
  } else if (Item->Kind() == skAverage && Count > 0 && !Value.IsNull()) {
    TuxCustomDataField* field = Item->GetField();
    // Whether this is a date is settled before the division, because the quotient may come out as
    // a plain number. The field's type is asked too, in case summing has already lost the date
    // type.
    const bool isDate = uxVarIsDateTime(Value) ||
                        (field && field->ValueType() && uxVarTypeIsDateTime(field->ValueType()->VarTypeCode()));
    Value /= Variant(Count);
    if (isDate) Value = VarFromDateTime(Value.AsDouble());
  }
}

void TuxDataSummary::StoreValues(TuxDataSummaryItems* Items, TuxDataSummaryCountValues& Counts,
                                 TuxDataSummaryValues& Values, Variant& Result) {
  const int n = Items->Count();
  if (n == 0) {
    // Without items the result is Null and not an empty array, so readers that test IsArray treat
    // it as having no values.
    Result = Null();
    return;
  }
  for (int i = 0; i < n; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    // Kept slots still have a count of 0 here, so finishing a kept count again would overwrite it
    // with 0.
    if (k < FKeptFrom.size() && FKeptFrom[k] >= 0) continue;  // finished already
    FinishValue(Items->GetItem(i), Values[k], Counts[k]);
  }
  Result = VarArrayOf(Values);
}

TuxDataSummary::ItemInputs TuxDataSummary::InputsOf(TuxDataSummaryItem* Item) {
  TuxCustomDataField* field = Item->GetField();
  // A value can be reused only if all of these agree: the item itself, its field, the field's
  // value type, the kind and whether it takes data at all. Format and position texts are left out
  // as they do not alter the value.
  return {Item, field, field ? static_cast<const void*>(field->ValueType()) : nullptr, Item->Kind(), Item->IsDataItem()};
}

bool TuxDataSummary::KeepUnchangedValues(TuxDataSummaryItems* Items, bool SameItems, const Variant& Previous,
                                         TuxDataSummaryValues& Values) {
  const int n = Items->Count();
  FKeptFrom.clear();
  // Nothing is kept when a handler takes part, as its results may depend on anything, or when
  // options, collection or the records behind the values may differ. The return value tells
  // whether any item still has to be calculated.
  if (!FValuesReusable || !SameItems || Items->OnSummary || FOptions != FLastOptions || !Previous.IsArray())
    return n > 0;
  auto last = FLastInputs.find(Items);
  if (last == FLastInputs.end()) return n > 0;
  const std::vector<ItemInputs>& before = last->second;
  FKeptFrom.assign(static_cast<std::size_t>(n), -1);
  bool left = false;
  for (int i = 0; i < n; ++i) {
    const ItemInputs now = InputsOf(Items->GetItem(i));
    // All earlier slots are searched, because items may have moved: after the first of two items
    // is deleted, the second is now at 0 and takes its value from the old slot 1.
    for (std::size_t j = 0; j < before.size(); ++j)
      if (before[j] == now && IsValidIndex(Previous, static_cast<int>(j))) {
        FKeptFrom[static_cast<std::size_t>(i)] = static_cast<int>(j);
        Values[static_cast<std::size_t>(i)] = Previous[Previous.LowBound() + static_cast<int>(j)];
        break;
      }
    left = left || FKeptFrom[static_cast<std::size_t>(i)] < 0;
  }
  return left;
}

void TuxDataSummary::RememberInputs(TuxDataSummaryItems* Items) {
  // Records which item each slot of the stored array belongs to. It must run after the values are
  // stored, or the next comparison would pair old values with new items.
  std::vector<ItemInputs>& inputs = FLastInputs[Items];
  inputs.clear();
  for (int i = 0; i < Items->Count(); ++i) inputs.push_back(InputsOf(Items->GetItem(i)));
}

void TuxDataSummary::BeginSummaryCalculation() {
  // With FCustomSummary set both halves return at once, leaving the stored values untouched and
  // raising no OnAfterSummary.
  if (FCustomSummary) return;
  CalculateFooterSummary();
}

void TuxDataSummary::EndSummaryCalculation() {
  if (FCustomSummary) return;
  CalculateGroupSummary();
  DoAfterSummary();
}

void TuxDataSummary::Calculate() {
  BeginSummaryCalculation();
  EndSummaryCalculation();
}

void TuxDataSummary::CalculateFooterSummary() {
  TuxDataSummaryCountValues counts;
  TuxDataSummaryValues values;
  PrepareValues(FFooterSummaryItems, counts, values);
  Variant unused;
  const bool left = KeepUnchangedValues(FFooterSummaryItems, true, FFooterSummaryValues, values);
  // In grid mode the records are not walked: the slots not kept stay empty, and StoreValues turns
  // them into Null, or 0 for a count.
  if (left && !FDataController->IsGridMode())
    CalculateRange(FFooterSummaryItems, 0, FDataController->GetFilteredRecordCount() - 1, counts, values, unused);
  StoreValues(FFooterSummaryItems, counts, values, FFooterSummaryValues);
  // FKeptFrom is shared with the group calculation and describes only the collection just handled,
  // so it is cleared before anyone else reads it.
  FKeptFrom.clear();
  RememberInputs(FFooterSummaryItems);
}

void TuxDataSummary::CalculateGroupSummary() {
  TuxDataGroups* groups = FDataController->DataControllerInfo()->DataGroups();
  const int levels = groups->GetFieldCount();
  std::vector<const TuxDataSummaryItems*> levelItems;
  for (int level = 0; level < levels; ++level) {
    TuxDataGroupSummaryItems* items = GetGroupSummaryItems(level);
    levelItems.push_back(items);
    // A group's old array is laid out after the collection its level used last time. If another
    // collection serves the level now, the slots mean something else and nothing may be kept.
    const bool sameItems = static_cast<std::size_t>(level) < FLastLevelItems.size() &&
                           FLastLevelItems[static_cast<std::size_t>(level)] == items;
    for (int g = 0; g < groups->GetGroupCount(); ++g) {
      TuxDataGroupInfo* group = groups->GetGroup(g);
      if (group->Level != level) continue;
      if (!items) {
        // Clears values left from an earlier grouping, so no stale array is read for this level.
        group->SummaryValues = Null();
        continue;
      }
      TuxDataSummaryCountValues counts;
      TuxDataSummaryValues values;
      PrepareValues(items, counts, values);
      if (KeepUnchangedValues(items, sameItems, group->SummaryValues, values)) {
        // Only the deepest groups of the subtree supply record ranges, and each outer group sums
        // those records anew instead of combining subgroup results. Subgroups with 2, 4 and with 9
        // average to 15 / 3 = 5, not to (3 + 9) / 2 = 6.
        const int end = groups->GetSubtreeEnd(g);
        for (int d = g; d <= end; ++d) {
          if (!groups->IsDeepest(d)) continue;
          const TuxDataGroupInfo* deepest = groups->GetGroup(d);
          CalculateRange(items, deepest->Begin, deepest->End, counts, values, group->SummaryValues);
        }
      }
      StoreValues(items, counts, values, group->SummaryValues);
      FKeptFrom.clear();
    }
  }
  // Done only after all levels, because several levels can share the default collection.
  // Remembering it after the first would make the next level compare its old arrays with the new
  // items.
  for (const TuxDataSummaryItems* items : levelItems)
    if (items) RememberInputs(const_cast<TuxDataSummaryItems*>(items));
  FLastLevelItems = std::move(levelItems);
  // Set last, so the footer and all groups of a pass compare with the options of the pass before.
  FLastOptions = FOptions;
}

void TuxDataSummary::DoAfterSummary() {
  if (!OnAfterSummary) return;
  if (FDataController->IsLoading()) {
    // During loading the event is not raised but noted on the controller; a later call outside
    // loading clears the note.
    FDataController->FAfterSummaryPending = true;
    return;
  }
  FDataController->FAfterSummaryPending = false;
  if (FDataController->IsPattern() || FDataController->IsSummaryDeferred()) return;
  FInAfterSummary = true;
  // The flag is cleared even if the handler throws; left set, it would make Changed ignore every
  // later change.
  TuxFinally clear([this] { FInAfterSummary = false; });
  OnAfterSummary(this);
}

TuxDataGroupSummaryItems* TuxDataSummary::GetGroupSummaryItems(int Level) {
  TuxCustomDataControllerInfo* info = FDataController->DataControllerInfo();
  // A level outside the present grouping has no items; callers test for null.
  if (Level < 0 || Level >= info->GroupingFieldCount()) return nullptr;
  TuxCustomDataField* field = info->GroupingFieldList()->Entries(Level).Field;
  // A summary group linked to the grouping field's item takes precedence over the default items.
  if (field && field->Item())
    if (TuxDataSummaryGroup* group = FSummaryGroups->FindGroupOfItemLink(field->Item())) return group->SummaryItems();
  return FDefaultGroupSummaryItems;
}

Variant TuxDataSummary::GetFooterSummaryValue(int Index) const {
  // Values exist only after a calculation and may be fewer than the items by now, so the array
  // itself is the bound; outside it the value is Null.
  if (!FFooterSummaryValues.IsArray() || Index < 0 || Index >= FFooterSummaryValues.ElementCount()) return Null();
  return FFooterSummaryValues[FFooterSummaryValues.LowBound() + Index];
}

AnsiString TuxDataSummary::GetFooterSummaryText(int Index) {
  if (Index < 0 || Index >= FFooterSummaryItems->Count()) return AnsiString();
  AnsiString text;
  // Passing true selects the footer column of the default formats.
  FFooterSummaryItems->GetItem(Index)->GetValueDisplayText(GetFooterSummaryValue(Index), true, text);
  return text;
}

Variant TuxDataSummary::GetGroupSummaryValues(int GroupIndex) const {
  TuxDataGroups* groups = FDataController->DataControllerInfo()->DataGroups();
  if (GroupIndex < 0 || GroupIndex >= groups->GetGroupCount()) return Null();
  return groups->GetGroup(GroupIndex)->SummaryValues;
}

AnsiString TuxDataSummary::GetGroupSummaryText(int RowIndex) {
  TuxCustomDataControllerInfo* info = FDataController->DataControllerInfo();
  if (!info->IsGrouped() || RowIndex < 0 || RowIndex >= info->GetRowCount()) return AnsiString();
  int g = -1;
  // A row that belongs to no group has no group text.
  if (!info->DataGroups()->FindByRowIndex(RowIndex, g)) return AnsiString();
  TuxDataGroupInfo* group = info->DataGroups()->GetGroup(g);
  TuxDataGroupSummaryItems* items = GetGroupSummaryItems(group->Level);
  // Null values, as before the first calculation, give an empty text instead of one built from
  // missing slots.
  if (!items || items->Count() == 0 || !group->SummaryValues.IsArray()) return AnsiString();
  AnsiString text;
  items->GetGroupSummaryText(group->SummaryValues, text);
  return text;
}

int TuxDataSummary::GetGroupFooterSummaryItemIndex(int Level, TObject* ItemLink) {
  TuxDataGroupSummaryItems* items = GetGroupSummaryItems(Level);
  if (!items) return -1;
  for (int i = 0; i < items->Count(); ++i) {
    TuxDataSummaryItem* item = items->GetItem(i);
    // The index returned counts all items of the level, group ones included, so it fits the values
    // array and can be passed to GetGroupFooterSummaryText.
    if (item->Position() == spFooter && item->GetItemLink() == ItemLink) return i;
  }
  return -1;
}

AnsiString TuxDataSummary::GetGroupFooterSummaryText(int RowIndex, int Level, int Index) {
  TuxCustomDataControllerInfo* info = FDataController->DataControllerInfo();
  if (!info->IsGrouped() || RowIndex < 0 || RowIndex >= info->GetRowCount()) return AnsiString();
  const int g = info->DataGroups()->GetGroupIndexByRowIndex(RowIndex, Level);
  if (g == -1) return AnsiString();
  TuxDataGroupInfo* group = info->DataGroups()->GetGroup(g);
  TuxDataGroupSummaryItems* items = GetGroupSummaryItems(group->Level);
  // The index is checked against both the values and the items, because the array reflects the
  // items at the last calculation and the two may differ in length.
  if (!items || !IsValidIndex(group->SummaryValues, Index) || Index >= items->Count()) return AnsiString();
  AnsiString text;
  items->GetItem(Index)->GetValueDisplayText(group->SummaryValues[group->SummaryValues.LowBound() + Index], true, text);
  return text;
}

void TuxDataSummary::RemoveItemsOfField(TuxCustomDataField* Field) {
  BeginUpdate();
  bool changed = false;
  try {
    // The compound assignment does not short-circuit, so every collection is visited even after
    // one has reported a change.
    changed |= FFooterSummaryItems->UnbindField(Field);
    changed |= FDefaultGroupSummaryItems->UnbindField(Field);
    for (int i = 0; i < FSummaryGroups->Count(); ++i) {
      TuxDataSummaryGroup* group = FSummaryGroups->GetItem(i);
      changed |= group->SummaryItems()->UnbindField(Field);
      if (group->HasLinks()) changed |= group->GetLinks()->UnbindField(Field);
    }
  } catch (...) {
    CancelUpdate();
    throw;
  }
  // If no item or link used the field, the lock is released without a report and no recalculation
  // is asked for.
  if (changed)
    EndUpdate();
  else
    CancelUpdate();
}
