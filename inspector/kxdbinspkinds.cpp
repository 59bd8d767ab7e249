// The data-aware row kinds, the registration of every row class for window
// descriptions and the field-type row offers.
#include "inspector/kxdbinspkinds.h"

#include <cmath>

#include "inplace/kxcalendar.h"
#include "platform/rtl/resources.h"
#include "platform/rtl/strings.h"

// Ties the inspector's row kinds to dataset fields and registers every kind, with its published
// properties, for window descriptions. When a row has a bound field and the editor class it
// expects, its load and save overrides work on Binding.Field directly; otherwise they fall back to
// the base row. A save to the field ends by reading the field back into Value, so the caller gets
// what the field made of the edit rather than what was typed. The init functions register classes
// first, then properties, and for data-aware rows finally the offers that match field types to row
// classes; the done functions undo the check texts and the offers.
PV_ENUM_NAMES(TDateButton, "btnToday btnClear")
PV_ENUM_NAMES(TkxEditButtonStyle, "ebsSimple ebsEllipsis ebsDown ebsGlyph")

namespace kxdbinspkinds_cpp {

// Offers one row class for a field type and kind by filling Entry at priority 1. Registered as a
// callback by kxInitDBInspectorKinds, so it keeps no state and may be asked about the same type
// repeatedly. A kind other than fkLookup or fkData gets no offer, and Entry then goes back exactly
// as it came in.
void ProposeRowClasses(TFieldType FieldType, TFieldKind FieldKind, TkxFieldRowClassEntry& Entry) {
  TClass c = nullptr;
  // Tested before the type, because a lookup field needs the lookup row whatever it stores: an
  // ftBoolean lookup field gets TkxInspectorLookupRow, not a check row.
  if (FieldKind == fkLookup) {
    Entry.RowClass = TkxInspectorLookupRow::StaticClass();
    Entry.Priority = 1;
    return;
  }
  if (FieldKind != fkData) return;
  // Types without a case of their own, such as strings and plain integers, end in the mask row.
  // ftMemo has its own text row, while ftFmtMemo goes with the binary types to the blob row, so a
  // new blob-like type has to be listed here or it will be edited as masked text.
  switch (FieldType) {
    case ftBoolean: c = TkxInspectorDBCheckRow::StaticClass(); break;
    case ftDate:
    case ftDateTime: c = TkxInspectorDBDateRow::StaticClass(); break;
    case ftMemo: c = TkxInspectorDBMemoRow::StaticClass(); break;
    case ftCurrency:
    case ftBCD: c = TkxInspectorDBCurrencyRow::StaticClass(); break;
    case ftTime: c = TkxInspectorDBTimeRow::StaticClass(); break;
    case ftGraphic: c = TkxInspectorDBGraphicRow::StaticClass(); break;
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary: c = TkxInspectorBlobRow::StaticClass(); break;
    default: c = TkxInspectorDBMaskRow::StaticClass(); break;
  }
  Entry.RowClass = c;
  Entry.Priority = 1;
}
}  // namespace kxdbinspkinds_cpp
using namespace kxdbinspkinds_cpp;

// ---------------------------------------------------------------------------
// Date

void TkxInspectorDBDateRow::SaveEditValue(TkxInplaceEdit* Edit, Variant& Value) {
  auto* d = dynamic_cast<TkxInplaceDateEdit*>(Edit);
  TField* f = Binding.Field;
  // Without a date editor or a bound field there is nothing to write to directly, so the base row
  // handles the edit and Value stays as the base leaves it.
  if (!d || !f) {
    TkxInspectorDateRow::SaveEditValue(Edit, Value);
    return;
  }
  const TDateTime date = d->GetDate();
  // NullDate is the editor's way of saying that no date is entered. It has to become a null field;
  // storing it as a number would turn an emptied editor into a real date.
  if (date != NullDate)
    f->SetAsFloat(date);
  else
    f->Clear();
  // Read back after the write, so Value carries the field's own variant, including null after
  // Clear.
  Value = f->AsVariant();
}

// Fills the date editor from the field and reports the loaded value in Value. The report is read
// back from the editor, not from the field, so it describes what the editor really holds.
void TkxInspectorDBDateRow::LoadEditValue(TkxInplaceEdit* Edit, Variant& Value) {
  auto* d = dynamic_cast<TkxInplaceDateEdit*>(Edit);
  TField* f = Binding.Field;
  if (!d || !f) {
    TkxInspectorDateRow::LoadEditValue(Edit, Value);
    return;
  }
  d->SetDate(f->IsNull() ? NullDate : f->AsFloat());
  const TDateTime date = d->GetDate();
  // Everything at or below NullDate counts as no date and is reported as a null Variant.
  // IsEditValueCurrent relies on this when it matches a null Value with a null field.
  Value = date <= NullDate ? Variant::Null() : Variant::FromDate(date);
}

// Tells whether a value loaded earlier still matches the field. Both sides may express "empty"
// differently, as null or as a date not above NullDate, and the tests are ordered to treat these
// as equal when the field is null.
bool TkxInspectorDBDateRow::IsEditValueCurrent(const Variant& Value) {
  const Word t = Value.Type();
  // Text and other variant types are never current; only dates, doubles and null can come from a
  // date load.
  if (t != varDate && t != varDouble && !Value.IsNull()) return false;
  TField* f = Binding.Field;
  if (!f) return TkxInspectorDateRow::IsEditValueCurrent(Value);
  if (Value.IsNull()) return f->IsNull();
  const double v = Value.AsDouble();
  if (f->IsNull() && v <= NullDate) return true;
  // The comparison is exact and includes the time of day: a value of 45000.0 is not current for a
  // field holding 45000.5.
  return !f->IsNull() && v == f->AsFloat();
}

// ---------------------------------------------------------------------------
// Time

// The field keeps its own day; only the time of day comes from the editor.
void TkxInspectorDBTimeRow::SaveEditValue(TkxInplaceEdit* Edit, Variant& Value) {
  auto* t = dynamic_cast<TkxInplaceTimeEdit*>(Edit);
  TField* f = Binding.Field;
  // If only the editor is of another class, the base row saves first and Value is then refreshed
  // from the field. Without a field Value stays as the base row left it.
  if (!t || !f) {
    TkxInspectorTimeRow::SaveEditValue(Edit, Value);
    if (f) Value = f->AsVariant();
    return;
  }
  // Combines the field's day with the editor's time. A field at 45000.25 (06:00) and an editor at
  // 0.5 (noon) give 45000.5, noon on the same day. A null field has no day to keep, so day 0 is
  // used and the result is just 0.5.
  const TDateTime day = f->IsNull() ? 0 : kxTruncDateTime(f->AsDateTime());
  f->SetAsDateTime(day + t->GetTime());
  Value = f->AsVariant();
}

// Shows only the time part of the field; the day is left out here and put back from the field by
// SaveEditValue. A null field is shown as time 0, midnight.
void TkxInspectorDBTimeRow::LoadEditValue(TkxInplaceEdit* Edit, Variant& Value) {
  auto* t = dynamic_cast<TkxInplaceTimeEdit*>(Edit);
  TField* f = Binding.Field;
  if (!t || !f) {
    TkxInspectorTimeRow::LoadEditValue(Edit, Value);
    return;
  }
  const TDateTime time = f->IsNull() ? 0 : kxTimeOfDateTime(f->AsDateTime());
  t->SetTime(time);
  // Passed on as a plain double, the form that IsEditValueCurrent accepts and compares.
  Value = Variant(double(time));
}

// Compares the loaded time with the field's present time of day. A change of the day alone leaves
// the value current, since the editor does not show the day.
bool TkxInspectorDBTimeRow::IsEditValueCurrent(const Variant& Value) {
  TField* f = Binding.Field;
  if (!f) return TkxInspectorTimeRow::IsEditValueCurrent(Value);
  // The editor's value is loaded as a number: compared as a date Variant it
  // would never be current, and every change of the record would reload the
  // editor under the user's typing.
  const Word t = Value.Type();
  // A null Variant is turned away here too: LoadEditValue reports a null field as the number 0,
  // not as null.
  if (t != varDate && t != varDouble) return false;
  // A null field counts as 0, just as it was loaded. For a field at 45000.25 the value 0.25 is
  // current; for a null field, 0 is.
  return Value.AsDouble() == (f->IsNull() ? 0 : double(kxTimeOfDateTime(f->AsDateTime())));
}

// ---------------------------------------------------------------------------
// Spin

double kxFieldRangeValue(TField* Field, bool Max) {
  // Gives the lower or upper limit set on a numeric field as a double. The field class decides:
  // integer limits are returned as they are, float limits are rounded to the field's precision,
  // and other classes give 0. A null Field fails both casts and so gives 0 as well, which lets the
  // rows call this while unbound.
  if (auto* i = dynamic_cast<TIntegerField*>(Field)) return Max ? i->MaxValue() : i->MinValue();
  if (auto* fl = dynamic_cast<TFloatField*>(Field)) {
    const double v = Max ? fl->MaxValue() : fl->MinValue();
    // A precision of zero or less gives no digit count to round to, so the limit is used
    // unrounded.
    if (fl->Precision() <= 0) return v;
    try {
      // Rounds to significant digits by way of text: with Precision 4 a limit of 12.3456 becomes
      // "12.35" and then 12.35. The text is made and parsed by matching library calls, so both use
      // the same decimal separator.
      return StrToFloat(FloatToStrF(v, ffGeneral, fl->Precision(), 0));
    } catch (const Exception&) {
      // If the text cannot be turned back into a number, the unrounded limit is still usable, and
      // asking for a limit does not fail.
      return v;
    }
  }
  return 0;
}

// The currency and spin rows take their default limits from the bound field through the same
// helper, so a change there affects both kinds. Unbound, minimum and maximum are both 0.
double TkxInspectorDBCurrencyRow::GetDefaultMinValue() { return kxFieldRangeValue(Binding.Field, false); }
double TkxInspectorDBCurrencyRow::GetDefaultMaxValue() { return kxFieldRangeValue(Binding.Field, true); }

double TkxInspectorDBSpinRow::GetDefaultMinValue() { return kxFieldRangeValue(Binding.Field, false); }
double TkxInspectorDBSpinRow::GetDefaultMaxValue() { return kxFieldRangeValue(Binding.Field, true); }

// Float and BCD fields need fractions and give vtFloat. Everything else gives vtInt, including a
// row without a field, because both casts fail on a null pointer.
TkxValueType TkxInspectorDBSpinRow::GetValueType() {
  return dynamic_cast<TFloatField*>(Binding.Field) || dynamic_cast<TBCDField*>(Binding.Field) ? vtFloat : vtInt;
}

// ---------------------------------------------------------------------------
// Memo

void TkxInspectorDBMemoRow::GetMemoText(AnsiString& Text) {
  // Takes the text from the field itself, so it is the full memo content; an unbound row gives an
  // empty text.
  Text = Binding.Field ? Binding.Field->AsString() : AnsiString();
}

// Writes the whole editor text into the field as a string. Value is then taken from the field, so
// it has the field's variant type rather than the editor's.
void TkxInspectorDBMemoRow::SaveEditValue(TkxInplaceEdit* Edit, Variant& Value) {
  auto* m = dynamic_cast<TkxInplaceMemoEdit*>(Edit);
  if (!m || !Binding.Field) {
    TkxInspectorMemoRow::SaveEditValue(Edit, Value);
    return;
  }
  Binding.Field->SetAsString(m->GetText());
  Value = Binding.Field->AsVariant();
}

// Puts the field's string into the editor. A null field has no branch of its own here; the editor
// gets whatever AsString gives for it.
void TkxInspectorDBMemoRow::LoadEditValue(TkxInplaceEdit* Edit, Variant& Value) {
  auto* m = dynamic_cast<TkxInplaceMemoEdit*>(Edit);
  if (!m || !Binding.Field) {
    TkxInspectorMemoRow::LoadEditValue(Edit, Value);
    return;
  }
  m->SetText(Binding.Field->AsString());
  // Read from the editor after SetText, so if the editor adjusts the text it is given, Value
  // already matches the adjusted form.
  Value = Variant(m->GetText());
}

// ---------------------------------------------------------------------------
// Registration

namespace kxdbinspkinds_cpp {
// Publishes the field name of a data-aware row. R has to carry the KX_DB_ROW_BINDING members; the
// setter passes through the row's SetFieldName into its Binding, so a name read from a description
// is handled like one set in code.
template <class R>
void RegisterFieldName() {
  RegisterProps<R>([](TPropBuilder<R>& p) {
    p.Prop("FieldName", &R::GetFieldNameProp, &R::SetFieldNameProp);
  });
}

// Publishes the stored text of a row that holds its own value. It is applied to the text forms
// only, since the data-aware forms take their text from the field.
template <class R>
void RegisterTextProp() {
  RegisterProps<R>([](TPropBuilder<R>& p) { p.Prop("Text", &R::Text, &R::SetText); });
}

// Adds the properties shared by rows with a drop-down button. Unlike the two helpers above it does
// not open a registration of its own: it must be called inside a RegisterProps callback, with that
// callback's builder.
template <class R>
void RegisterDropDownProps(TPropBuilder<R>& p) {
  p.Prop("ButtonGlyph", &R::ButtonGlyph, &R::SetButtonGlyph).Stored(&R::IsButtonGlyphStored);
  p.Prop("PopupAlignment", &R::PopupAlignment, &R::PopupAlignment).Default(taLeftJustify);
  p.Prop("PopupBorder", &R::PopupBorder, &R::PopupBorder).Default(pbDefault);
  p.Prop("OnEditButtonClick", &R::OnEditButtonClick, &R::OnEditButtonClick);
}

// Registers the properties of the kind rows once, on the common ancestors, so the text and
// data-aware forms share them. Each Default has to agree with the value a new row starts with: it
// marks the value that need not be written, so a mismatch would change rows silently when a
// description is loaded.
void RegisterKindProps() {
  RegisterProps<TkxInspectorMaskRow>([](TPropBuilder<TkxInspectorMaskRow>& p) {
    p.Prop("EditMask", &TkxInspectorMaskRow::EditMask, &TkxInspectorMaskRow::SetEditMask)
        .Stored(&TkxInspectorMaskRow::IsEditMaskStored);
    p.Field("IgnoreMaskBlank", &TkxInspectorMaskRow::IgnoreMaskBlank).Default(false);
  });
  RegisterProps<TkxInspectorDateRow>([](TPropBuilder<TkxInspectorDateRow>& p) {
    RegisterDropDownProps(p);
    p.Field("DateButtons", &TkxInspectorDateRow::DateButtons).Default(TDateButtons{btnToday, btnClear});
    p.Field("DateOnError", &TkxInspectorDateRow::DateOnError).Default(deToday);
    p.Field("DateValidation", &TkxInspectorDateRow::DateValidation).Default(false);
    p.Field("SaveTime", &TkxInspectorDateRow::SaveTime).Default(true);
    p.Field("UseEditMask", &TkxInspectorDateRow::UseEditMask).Default(false);
    p.Field("OnDateValidateInput", &TkxInspectorDateRow::OnDateValidateInput);
  });
  RegisterProps<TkxInspectorCheckRow>([](TPropBuilder<TkxInspectorCheckRow>& p) {
    using R = TkxInspectorCheckRow;
    p.Field("AllowGrayed", &R::AllowGrayed).Default(false);
    p.Prop("Border3D", &R::Border3D, &R::SetBorder3D).Default(false);
    p.Prop("Glyph", &R::Glyph, &R::SetGlyph).Stored(&R::IsGlyphStored);
    p.Prop("GlyphCount", &R::GlyphCount, &R::SetGlyphCount).Default(6);
    p.Prop("ShowNullFieldStyle", &R::ShowNullFieldStyle, &R::SetShowNullFieldStyle).Default(nsUnchecked);
    // Compared with the checked text in force at the time of the call, not with a fixed "True",
    // because kxInitInspectorKinds may replace the texts from resources. A row that merely follows
    // the standard text is not stored with it.
    p.Prop("ValueChecked", &R::ValueChecked, &R::SetValueChecked).Stored([](TObject* o) {
      return static_cast<R*>(o)->ValueChecked() != kxInspectorCheckedText();
    });
    p.Prop("ValueGrayed", &R::ValueGrayed, &R::SetValueGrayed);
    p.Prop("ValueUnchecked", &R::ValueUnchecked, &R::SetValueUnchecked).Stored([](TObject* o) {
      return static_cast<R*>(o)->ValueUnchecked() != kxInspectorUncheckedText();
    });
    p.Field("OnToggleClick", &R::OnToggleClick);
  });
  RegisterProps<TkxInspectorCalcRow>([](TPropBuilder<TkxInspectorCalcRow>& p) {
    using R = TkxInspectorCalcRow;
    RegisterDropDownProps(p);
    p.Field("BeepOnError", &R::BeepOnError).Default(true);
    p.Field("ButtonStyle", &R::ButtonStyle).Default(bsStandard);
    p.Field("Precision", &R::Precision).Default(13);
    p.Field("QuickClose", &R::QuickClose).Default(false);
    p.Field("ShowButtonFrame", &R::ShowButtonFrame).Default(false);
  });
  RegisterProps<TkxInspectorSpinRow>([](TPropBuilder<TkxInspectorSpinRow>& p) {
    using R = TkxInspectorSpinRow;
    p.Field("EditorEnabled", &R::EditorEnabled).Default(true);
    p.Field("Increment", &R::Increment).Default(1.0);
    p.Prop("MaxValue", &R::MaxValue, &R::SetMaxValue).Stored(&R::IsMaxValueStored);
    p.Prop("MinValue", &R::MinValue, &R::SetMinValue).Stored(&R::IsMinValueStored);
    p.Field("UseCtrlIncrement", &R::UseCtrlIncrement).Default(true);
  });
  // This text form gets its Text property here, together with ValueType, and therefore has no
  // RegisterTextProp call in kxInitInspectorKinds. ValueType is published for the text form only;
  // the data-aware spin row derives it from the class of its field.
  RegisterProps<TkxInspectorTextSpinRow>([](TPropBuilder<TkxInspectorTextSpinRow>& p) {
    p.Prop("Text", &TkxInspectorTextSpinRow::Text, &TkxInspectorTextSpinRow::SetText);
    p.Field("ValueType", &TkxInspectorTextSpinRow::ValueType).Default(vtInt);
  });
  RegisterProps<TkxInspectorPickRow>([](TPropBuilder<TkxInspectorPickRow>& p) {
    using R = TkxInspectorPickRow;
    RegisterDropDownProps(p);
    p.Prop("DropDownRows", &R::DropDownRows, &R::DropDownRows).Default(7);
    p.Prop("DropDownWidth", &R::DropDownWidth, &R::DropDownWidth).Default(0);
    // The pick row defaults to true here, while the MRU and lookup rows default to false.
    p.Prop("ImmediateDropDown", &R::ImmediateDropDown, &R::ImmediateDropDown).Default(true);
    p.Field("DropDownListStyle", &R::DropDownListStyle).Default(false);
    p.Prop("Items", &R::Items, &R::SetItems);
    p.Field("CanDeleteText", &R::CanDeleteText).Default(false);
    p.Field("Revertable", &R::Revertable).Default(true);
    p.Field("Sorted", &R::Sorted).Default(false);
    p.Field("OnCloseUp", &R::OnCloseUp);
  });
  RegisterProps<TkxInspectorImageRow>([](TPropBuilder<TkxInspectorImageRow>& p) {
    using R = TkxInspectorImageRow;
    RegisterDropDownProps(p);
    p.Prop("DefaultImages", &R::DefaultImages, &R::SetDefaultImages).Default(true);
    p.Prop("Descriptions", &R::Descriptions, &R::SetDescriptions);
    p.Prop("DropDownRows", &R::DropDownRows, &R::DropDownRows).Default(7);
    p.Prop("DropDownWidth", &R::DropDownWidth, &R::DropDownWidth).Default(0);
    p.Prop("Images", &R::Images, &R::SetImages);
    p.Prop("ImageIndexes", &R::ImageIndexes, &R::SetImageIndexes);
    p.Prop("LargeImages", &R::LargeImages, &R::SetLargeImages);
    // Stored(false) keeps ListWidth out of written descriptions, while a description that contains
    // it can still set it.
    p.Prop("ListWidth", &R::ListWidth, &R::SetListWidth).Stored(false);
    p.Prop("MultiLineText", &R::MultiLineText, &R::SetMultiLineText).Default(false);
    p.Prop("ShowDescription", &R::ShowDescription, &R::SetShowDescription).Default(false);
    p.Prop("Values", &R::Values, &R::SetValues);
    p.Field("OnCloseUp", &R::OnCloseUp);
  });
  RegisterProps<TkxInspectorPopupRow>([](TPropBuilder<TkxInspectorPopupRow>& p) {
    using R = TkxInspectorPopupRow;
    RegisterDropDownProps(p);
    p.Field("HideEditCursor", &R::HideEditCursor).Default(false);
    p.Field("PopupAutoSize", &R::PopupAutoSize).Default(true);
    p.Prop("PopupControl", &R::PopupControl, &R::SetPopupControl);
    p.Field("PopupFormBorderStyle", &R::PopupFormBorderStyle).Default(pbsDialog);
    p.Field("PopupFormCaption", &R::PopupFormCaption);
    p.Field("PopupFormClientEdge", &R::PopupFormClientEdge).Default(false);
    p.Field("PopupFormFlatBorder", &R::PopupFormFlatBorder).Default(true);
    p.Field("PopupFormSizeable", &R::PopupFormSizeable).Default(true);
    p.Prop("PopupHeight", &R::PopupHeight, &R::SetPopupHeight).Default(200);
    p.Prop("PopupMinHeight", &R::PopupMinHeight, &R::SetPopupMinHeight).Default(100);
    p.Prop("PopupMinWidth", &R::PopupMinWidth, &R::SetPopupMinWidth).Default(100);
    p.Prop("PopupWidth", &R::PopupWidth, &R::SetPopupWidth).Default(250);
    p.Field("OnCloseQuery", &R::OnCloseQuery);
    p.Field("OnCloseUp", &R::OnCloseUp);
    p.Field("OnInitPopup", &R::OnInitPopup);
    p.Field("OnPopup", &R::OnPopup);
  });
  RegisterProps<TkxInspectorButtonRow>([](TPropBuilder<TkxInspectorButtonRow>& p) {
    using R = TkxInspectorButtonRow;
    RegisterDropDownProps(p);
    p.Prop("ButtonOnly", &R::ButtonOnly, &R::SetButtonOnly).Default(false);
    p.Prop("Buttons", &R::Buttons, &R::SetButtons);
    p.Prop("EditButtonStyle", &R::EditButtonStyle, &R::SetEditButtonStyle).Default(ebsEllipsis);
    p.Field("ClickKey", &R::ClickKey).Default(16397);
    // An empty glyph is not stored; only a picture that was really assigned is.
    p.Prop("Glyph", &R::Glyph, &R::SetGlyph).Stored([](TObject* o) { return !static_cast<R*>(o)->Glyph()->Empty(); });
    p.Prop("HideEditCursor", &R::HideEditCursor, &R::SetHideEditCursor).Default(false);
    p.Field("OnButtonClick", &R::OnButtonClick);
  });
  // Blob rows register popup alignment, border and the button event one by one instead of calling
  // RegisterDropDownProps, which leaves out ButtonGlyph. A property added to that helper does not
  // reach this registration by itself.
  RegisterProps<TkxInspectorCustomBlobRow>([](TPropBuilder<TkxInspectorCustomBlobRow>& p) {
    using R = TkxInspectorCustomBlobRow;
    p.Prop("PopupAlignment", &R::PopupAlignment, &R::PopupAlignment).Default(taLeftJustify);
    p.Prop("PopupBorder", &R::PopupBorder, &R::PopupBorder).Default(pbDefault);
    p.Prop("OnEditButtonClick", &R::OnEditButtonClick, &R::OnEditButtonClick);
    p.Field("AlwaysSaveText", &R::AlwaysSaveText).Default(false);
    p.Prop("BlobPaintStyle", &R::BlobPaintStyle, &R::SetBlobPaintStyle).Default(bpsIcon);
    p.Prop("ImmediatePopup", &R::ImmediatePopup, &R::ImmediatePopup).Default(false);
    p.Field("MaxDisplayLength", &R::MaxDisplayLength).Default(255);
    p.Field("MemoCharCase", &R::MemoCharCase).Default(TEditCharCase::ecNormal);
    p.Field("MemoHideScrollBars", &R::MemoHideScrollBars).Default(true);
    p.Field("MemoMaxLength", &R::MemoMaxLength).Default(0);
    p.Field("MemoOEMConvert", &R::MemoOEMConvert).Default(false);
    p.Field("MemoScrollBars", &R::MemoScrollBars).Default(ssBoth);
    p.Field("MemoSelectionBar", &R::MemoSelectionBar).Default(false);
    p.Field("MemoWantReturns", &R::MemoWantReturns).Default(true);
    p.Field("MemoWantTabs", &R::MemoWantTabs).Default(true);
    p.Field("MemoWordWrap", &R::MemoWordWrap).Default(true);
    p.Field("PictureAutoSize", &R::PictureAutoSize).Default(true);
    p.Field("PictureFilter", &R::PictureFilter);
    p.Field("PictureTransparency", &R::PictureTransparency).Default(gtDefault);
    p.Field("PopupHeight", &R::PopupHeight).Default(140);
    p.Field("PopupWidth", &R::PopupWidth).Default(200);
    p.Field("ShowExPopupItems", &R::ShowExPopupItems).Default(false);
    p.Field("ShowPicturePopup", &R::ShowPicturePopup).Default(false);
    p.Field("SizeablePopup", &R::SizeablePopup).Default(true);
    p.Field("OnAssignPicture", &R::OnAssignPicture);
    p.Field("OnGetGraphicClass", &R::OnGetGraphicClass);
  });
  RegisterProps<TkxInspectorTimeRow>([](TPropBuilder<TkxInspectorTimeRow>& p) {
    p.Field("TimeEditFormat", &TkxInspectorTimeRow::TimeEditFormat).Default(tfHourMinSec);
    p.Field("UseCtrlIncrement", &TkxInspectorTimeRow::UseCtrlIncrement).Default(true);
  });
  RegisterProps<TkxInspectorCurrencyRow>([](TPropBuilder<TkxInspectorCurrencyRow>& p) {
    using R = TkxInspectorCurrencyRow;
    // The member is unsigned but the property is a signed int, so both accessors convert. Negative
    // input is held at 0 first; converted directly, -1 would become a huge number of places.
    p.Prop("DecimalPlaces", [](R* r) { return int(r->DecimalPlaces); },
           [](R* r, int v) { r->DecimalPlaces = unsigned(std::max(v, 0)); })
        .Default(2);
    p.Prop("DisplayFormat", &R::DisplayFormat, &R::SetDisplayFormat).Stored(&R::IsDisplayFormatStored);
    p.Prop("MaxValue", &R::MaxValue, &R::SetMaxValue).Stored(&R::IsMaxValueStored);
    p.Prop("MinValue", &R::MinValue, &R::SetMinValue).Stored(&R::IsMinValueStored);
    p.Field("UseThousandSeparator", &R::UseThousandSeparator).Default(false);
  });
  RegisterProps<TkxInspectorHyperLinkRow>([](TPropBuilder<TkxInspectorHyperLinkRow>& p) {
    using R = TkxInspectorHyperLinkRow;
    // The identifier map lets the colours be given by name, such as clWhite, as well as by number.
    p.Prop("EditBackgroundColor", &R::EditBackgroundColor, &R::SetEditBackgroundColor)
        .Default(clWhite)
        .Idents(ColorIdentMap());
    p.Prop("EditFontColor", &R::EditFontColor, &R::SetEditFontColor).Default(clBlue).Idents(ColorIdentMap());
    p.Prop("SingleClick", &R::SingleClick, &R::SetSingleClick).Default(false);
    p.Field("StartKey", &R::StartKey).Default(16397);
    p.Field("OnStartClick", &R::OnStartClick);
  });
  RegisterProps<TkxInspectorMRURow>([](TPropBuilder<TkxInspectorMRURow>& p) {
    using R = TkxInspectorMRURow;
    p.Prop("ImmediateDropDown", &R::ImmediateDropDown, &R::ImmediateDropDown).Default(false);
    p.Field("MaxItemCount", &R::MaxItemCount).Default(7);
    p.Prop("ShowEllipsis", &R::ShowEllipsis, &R::SetShowEllipsis).Default(true);
    p.Field("OnButtonClick", &R::OnButtonClick);
  });
  // These defaults differ from those of the similar Memo properties on the blob row: there are no
  // scroll bars, and WantTabs is off, while the blob row starts with both bars and tabs on.
  RegisterProps<TkxInspectorMemoRow>([](TPropBuilder<TkxInspectorMemoRow>& p) {
    using R = TkxInspectorMemoRow;
    p.Field("HideScrollBars", &R::HideScrollBars).Default(true);
    p.Field("ScrollBars", &R::ScrollBars).Default(ssNone);
    p.Prop("SelectionBar", &R::SelectionBar, &R::SetSelectionBar).Default(false);
    p.Field("WantReturns", &R::WantReturns).Default(true);
    p.Field("WantTabs", &R::WantTabs).Default(false);
    p.Field("WordWrap", &R::WordWrap).Default(true);
  });
}
}  // namespace kxdbinspkinds_cpp

// Sets up the kinds that work without a dataset: the check texts, the classes a description may
// name, and the properties. The properties registered on the kind rows also serve the data-aware
// forms, so those depend on this function as well as on kxInitDBInspectorKinds.
void kxInitInspectorKinds() {
  const AnsiString t = LoadStr(38901), f = LoadStr(38902);
  // The checked text decides: if it is missing, both texts stay as they are, even if the other one
  // was found. If only the unchecked text is missing, "False" stands in for it, so "Ja" with
  // nothing beside it gives the pair "Ja" and "False".
  if (!t.empty()) SetInspectorCheckTexts(t, f.empty() ? AnsiString("False") : f);
  RegisterClasses({TkxInspectorTextMaskRow::StaticClass(), TkxInspectorTextDateRow::StaticClass(),
                   TkxInspectorTextCheckRow::StaticClass(), TkxInspectorTextCalcRow::StaticClass(),
                   TkxInspectorTextSpinRow::StaticClass(), TkxInspectorTextPickRow::StaticClass(),
                   TkxInspectorTextImageRow::StaticClass(), TkxInspectorTextPopupRow::StaticClass(),
                   TkxInspectorTextMemoRow::StaticClass(), TkxInspectorTextTimeRow::StaticClass(),
                   TkxInspectorTextCurrencyRow::StaticClass(), TkxInspectorTextHyperLinkRow::StaticClass(),
                   TkxInspectorTextMRURow::StaticClass(), TkxInspectorTextButtonRow::StaticClass(),
                   TkxInspectorTextBlobRow::StaticClass(), TkxInspectorTextGraphicRow::StaticClass()});
  // The kind rows leave the value to their text and data-aware forms: no
  // description may name them, though registering a form adds its ancestors.
  ExcludeClasses({TkxInspectorMaskRow::StaticClass(), TkxInspectorDropDownRow::StaticClass(),
                  TkxInspectorDateRow::StaticClass(), TkxInspectorCheckRow::StaticClass(),
                  TkxInspectorCalcRow::StaticClass(), TkxInspectorButtonRow::StaticClass(),
                  TkxInspectorSpinRow::StaticClass(), TkxInspectorPickRow::StaticClass(),
                  TkxInspectorImageRow::StaticClass(), TkxInspectorTimeRow::StaticClass(),
                  TkxInspectorCurrencyRow::StaticClass(), TkxInspectorHyperLinkRow::StaticClass(),
                  TkxInspectorCustomBlobRow::StaticClass(), TkxInspectorMRURow::StaticClass(),
                  TkxInspectorPopupRow::StaticClass(), TkxInspectorMemoRow::StaticClass(),
                  TkxInspectorGraphicRow::StaticClass()});
  // The kind rows were excluded just above only as names in a description. Their properties are
  // still needed, because the forms derived from them are what descriptions contain.
  RegisterKindProps();
  RegisterTextProp<TkxInspectorTextGraphicRow>();
  // The graphic row is a kind row too, but its properties are registered here and not in
  // RegisterKindProps.
  RegisterProps<TkxInspectorGraphicRow>([](TPropBuilder<TkxInspectorGraphicRow>& p) {
    using R = TkxInspectorGraphicRow;
    p.Prop("Center", &R::Center, &R::SetCenter).Default(true);
    p.Field("CustomFilter", &R::CustomFilter);
    p.Prop("CustomGraphic", &R::CustomGraphic, &R::SetCustomGraphic).Default(false);
    p.Field("DblClickActivate", &R::DblClickActivate).Default(true);
    p.Prop("GraphicTransparency", &R::GraphicTransparency, &R::SetGraphicTransparency).Default(gtDefault);
    p.Prop("PopupToolBar", &R::PopupToolBar, &R::SetPopupToolBar);
    p.Prop("PopupToolbarPosStored", &R::PopupToolbarPosStored, &R::SetPopupToolbarPosStored).Default(true);
    p.Prop("QuickDraw", &R::QuickDraw, &R::SetQuickDraw).Default(false);
    p.Prop("Stretch", &R::Stretch, &R::SetStretch).Default(true);
    p.Field("OnAssignPicture", &R::OnAssignPicture);
    p.Field("OnCustomClick", &R::OnCustomClick);
    p.Field("OnGetGraphicClass", &R::OnGetGraphicClass);
  });
  RegisterTextProp<TkxInspectorTextTimeRow>();
  RegisterTextProp<TkxInspectorTextButtonRow>();
  RegisterTextProp<TkxInspectorTextBlobRow>();
  // A second registration for the same class, next to its Text. A text blob row has no field to
  // judge by, so the description names the edit kind; the data-aware blob row works it out from
  // BlobKind and the field.
  RegisterProps<TkxInspectorTextBlobRow>([](TPropBuilder<TkxInspectorTextBlobRow>& p) {
    p.Prop("BlobEditKind", &TkxInspectorTextBlobRow::BlobEditKind, &TkxInspectorTextBlobRow::SetBlobEditKind)
        .Default(bekMemo);
  });
  RegisterTextProp<TkxInspectorTextCurrencyRow>();
  RegisterTextProp<TkxInspectorTextHyperLinkRow>();
  RegisterTextProp<TkxInspectorTextMRURow>();
  RegisterTextProp<TkxInspectorTextMaskRow>();
  RegisterTextProp<TkxInspectorTextDateRow>();
  RegisterTextProp<TkxInspectorTextCheckRow>();
  RegisterTextProp<TkxInspectorTextCalcRow>();
  RegisterTextProp<TkxInspectorTextPickRow>();
  RegisterTextProp<TkxInspectorTextImageRow>();
  RegisterTextProp<TkxInspectorTextPopupRow>();
  RegisterTextProp<TkxInspectorTextMemoRow>();
}

// Puts the built-in texts back in place of any loaded from resources. It does so even if the init
// function found none.
void kxDoneInspectorKinds() { SetInspectorCheckTexts("True", "False"); }

// Registers the data-aware forms, their field names and the few properties that only they have. A
// new data-aware row class needs an entry in one of the class lists and its own RegisterFieldName
// call; without the latter, a description could create the row but not bind it.
void kxInitDBInspectorKinds() {
  RegisterClasses({TkxInspectorDBMaskRow::StaticClass(), TkxInspectorDBDateRow::StaticClass(),
                   TkxInspectorDBCheckRow::StaticClass(), TkxInspectorDBCalcRow::StaticClass(),
                   TkxInspectorDBSpinRow::StaticClass(), TkxInspectorDBPickRow::StaticClass(),
                   TkxInspectorDBImageRow::StaticClass(), TkxInspectorDBPopupRow::StaticClass(),
                   TkxInspectorDBMemoRow::StaticClass(), TkxInspectorDBTimeRow::StaticClass(),
                   TkxInspectorDBCurrencyRow::StaticClass(), TkxInspectorDBHyperLinkRow::StaticClass(),
                   TkxInspectorDBMRURow::StaticClass()});
  RegisterClasses({TkxInspectorDBButtonRow::StaticClass(), TkxInspectorBlobRow::StaticClass(),
                   TkxInspectorLookupRow::StaticClass(), TkxInspectorDBGraphicRow::StaticClass()});
  RegisterFieldName<TkxInspectorDBGraphicRow>();
  RegisterFieldName<TkxInspectorDBButtonRow>();
  RegisterFieldName<TkxInspectorBlobRow>();
  RegisterFieldName<TkxInspectorLookupRow>();
  RegisterProps<TkxInspectorBlobRow>([](TPropBuilder<TkxInspectorBlobRow>& p) {
    p.Prop("BlobKind", &TkxInspectorBlobRow::BlobKind, &TkxInspectorBlobRow::SetBlobKind).Default(bkAuto);
  });
  // The lookup row builds directly on the drop-down row and has no text counterpart, so its whole
  // property set, including the drop-down part, is registered here.
  RegisterProps<TkxInspectorLookupRow>([](TPropBuilder<TkxInspectorLookupRow>& p) {
    using R = TkxInspectorLookupRow;
    RegisterDropDownProps(p);
    p.Field("ClearKey", &R::ClearKey).Default(0);
    p.Prop("DropDownRows", &R::DropDownRows, &R::DropDownRows).Default(7);
    p.Prop("DropDownWidth", &R::DropDownWidth, &R::DropDownWidth).Default(0);
    p.Prop("ImmediateDropDown", &R::ImmediateDropDown, &R::ImmediateDropDown).Default(false);
    p.Field("ListFieldName", &R::ListFieldName);
    p.Field("ListFieldIndex", &R::ListFieldIndex).Default(0);
    p.Prop("ListWidth", &R::ListWidth, &R::SetListWidth).Stored(false);
    p.Field("CanDeleteText", &R::CanDeleteText).Default(false);
    p.Field("OnCloseUp", &R::OnCloseUp);
  });
  RegisterFieldName<TkxInspectorDBTimeRow>();
  RegisterFieldName<TkxInspectorDBCurrencyRow>();
  RegisterFieldName<TkxInspectorDBHyperLinkRow>();
  RegisterFieldName<TkxInspectorDBMRURow>();
  // Adds to what the currency kind row already publishes. The text form of the currency row does
  // not get the two null properties.
  RegisterProps<TkxInspectorDBCurrencyRow>([](TPropBuilder<TkxInspectorDBCurrencyRow>& p) {
    using R = TkxInspectorDBCurrencyRow;
    p.Prop("Nullable", &R::Nullable, &R::SetNullable).Default(false);
    p.Prop("NullString", &R::NullString, &R::SetNullString);
  });
  RegisterFieldName<TkxInspectorDBMaskRow>();
  RegisterFieldName<TkxInspectorDBDateRow>();
  RegisterFieldName<TkxInspectorDBCheckRow>();
  RegisterFieldName<TkxInspectorDBCalcRow>();
  RegisterFieldName<TkxInspectorDBSpinRow>();
  RegisterFieldName<TkxInspectorDBPickRow>();
  RegisterFieldName<TkxInspectorDBImageRow>();
  RegisterFieldName<TkxInspectorDBPopupRow>();
  RegisterFieldName<TkxInspectorDBMemoRow>();
  // Comes last, after the row classes it can offer have been registered. From here on, rows made
  // for fields by default can use these classes.
  RegisterFieldRowClasses(&ProposeRowClasses);
}

// Resets the field-type registry as a whole: the call names no proposer, so it is not limited to
// the offer made by this unit.
void kxDoneDBInspectorKinds() { ResetFieldRowClasses(); }

KX_EDIT_CLASS_IMPL(TkxInspectorLookupEdit)

// ---------------------------------------------------------------------------
// Blob

void TkxInspectorBlobRow::SetBlobKind(TkxBlobKind Value) {
  // An unchanged value returns early, so setting the same kind again does not trigger Changed.
  if (Value == FBlobKind) return;
  FBlobKind = Value;
  Changed();
}

TkxBlobEditKind TkxInspectorBlobRow::GetBlobEditKind() {
  // With a field, the published BlobKind and the field together determine the editor kind. Without
  // one there is nothing to inspect, and the base row's answer is used.
  return Binding.Field ? kxGetBlobEditKind(FBlobKind, Binding.Field) : TkxInspectorCustomBlobRow::GetBlobEditKind();
}

void TkxInspectorBlobRow::SaveEditValue(TkxInplaceEdit* Edit, Variant& Value) {
  auto* b = dynamic_cast<TkxInplaceBlobEdit*>(Edit);
  if (b && Binding.Field) {
    // The editor's content goes through a local variant, so Value is not touched until the field
    // has taken the edit.
    Variant v;
    b->GetEditValue(v);
    kxAssignBlobFieldValue(v, Binding.Field);
  } else {
    TkxInspectorCustomBlobRow::SaveEditValue(Edit, Value);
  }
  // Runs after both branches: even when the base row did the saving, a bound field has the last
  // word on Value. For an unbound row Value stays as the base row set it.
  if (Binding.Field) Value = Binding.Field->AsVariant();
}

void TkxInspectorBlobRow::LoadEditValue(TkxInplaceEdit* Edit, Variant& Value) {
  auto* b = dynamic_cast<TkxInplaceBlobEdit*>(Edit);
  if (!b || !Binding.Field) {
    TkxInspectorCustomBlobRow::LoadEditValue(Edit, Value);
    return;
  }
  // The field's content is handed over as a string, which can hold binary data as well as text.
  // Value is then asked back from the editor, so it is in the form the editor itself reports.
  b->SetBlobText(Binding.Field->AsString());
  b->GetEditValue(Value);
}

// ---------------------------------------------------------------------------
// Graphic

void TkxInspectorDBGraphicRow::SaveEditValue(TkxInplaceEdit* Edit, Variant& Value) {
  auto* g = dynamic_cast<TkxInplaceGraphicEdit*>(Edit);
  // Saves in the same way as the blob row: the picture data travels in a local variant to
  // kxAssignBlobFieldValue, which the two rows share, and Value is refreshed from the field
  // afterwards.
  if (g && Binding.Field) {
    Variant v;
    g->GetEditValue(v);
    kxAssignBlobFieldValue(v, Binding.Field);
  } else {
    TkxInspectorGraphicRow::SaveEditValue(Edit, Value);
  }
  if (Binding.Field) Value = Binding.Field->AsVariant();
}

// ---------------------------------------------------------------------------
// Lookup

void TkxInspectorLookupRow::LookupCloseUp(TObject* Sender, Variant& Value, bool& Accept) {
  // Passes the editor's close-up on to the row's own event, with the row as sender instead of the
  // editor. Value and Accept are references, so a handler can replace the chosen value or refuse
  // it; without a handler both stay as the editor set them.
  if (OnCloseUp) OnCloseUp(this, Value, Accept);
}

// Prepares an editor for this row. The base call comes first, so the general drop-down settings
// are in place before the lookup settings are added.
void TkxInspectorLookupRow::InitEditProperties(TkxInplaceEdit* Edit) {
  TkxInspectorDropDownRow::InitEditProperties(Edit);
  auto* l = dynamic_cast<TkxInplaceLookupEdit*>(Edit);
  // An editor of another class keeps just the drop-down settings; the rest exist only on the
  // lookup editor.
  if (!l) return;
  l->ClearKey = ClearKey;
  // Passed on as it is, so an unbound row hands over a null field.
  l->SetLookupField(Binding.Field);
  l->SetListFieldName(ListFieldName);
  l->CanDeleteText = CanDeleteText;
  // Connected whether or not the row has a handler, since LookupCloseUp checks that when it is
  // called. The event keeps a pointer to this row, so the row has to outlive the editor's use of
  // it.
  l->OnCloseUp = TkxLookupCloseUpEvent(this, &TkxInspectorLookupRow::LookupCloseUp);
}

// Copies the shared settings from any source the base row accepts, and the lookup settings only
// from another lookup row.
void TkxInspectorLookupRow::Assign(TPersistent* Source) {
  TkxInspectorDropDownRow::Assign(Source);
  auto* src = dynamic_cast<TkxInspectorLookupRow*>(Source);
  if (!src) return;
  // Copies the name through the setter and not the Field pointer: the source row may belong to
  // another inspector, whose field would be the wrong one here.
  SetFieldName(src->Binding.FieldName);
  ClearKey = src->ClearKey;
  ListFieldName = src->ListFieldName;
  ListFieldIndex = src->ListFieldIndex;
  CanDeleteText = src->CanDeleteText;
}

// Beyond the base row's defaults, this resets only the choice of list column: the name becomes
// empty and the index 0, matching the registered default. ClearKey and CanDeleteText are not reset
// here.
void TkxInspectorLookupRow::RestoreDefaults() {
  TkxInspectorDropDownRow::RestoreDefaults();
  ListFieldName.clear();
  ListFieldIndex = 0;
}
