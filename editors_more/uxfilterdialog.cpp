/*
 * Lets the user edit one column's filter as one or two conditions joined by AND or OR.
 * uxShowFilterDialog creates the form, and Initialize fills it from the column's existing
 * criteria. On OK, FormCloseQuery reads and validates the editors into member variables, and
 * ApplyToCriteria then replaces the column's conditions with them. The criteria stay unchanged
 * until that last step, so cancelling needs no undo. uxFilterNeedsFilterBuilder is a separate test
 * for criteria that go beyond this one-or-two-conditions form.
 */
#include "editors_more/uxfilterdialog.h"

#include <algorithm>
#include <memory>

#include "data/uxdataconsts.h"
#include "editors/uxbutton.h"
#include "editors/uxcombobox.h"
#include "editors/uxtextedit.h"
#include "editors_more/uxradiobutton.h"
#include "framework/uxclasses.h"
#include "framework/uxlookandfeel.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/variants.h"

namespace uxfilterdialog_impl {

AnsiString DlgText(const char* Text) { return uxTranslateString(Text); }

// Relies on the order of the criteria kinds: those after fckNotLike count as not simple, so a new
// kind must be placed with that in mind.
bool IsSimpleKind(Byte Kind) { return Kind <= fckNotLike; }

bool IsNotOperator(TuxFilterGroupOperator Op) { return Op == fgoNotAnd || Op == fgoNotOr; }

// The criteria kind of the operators the dialog offers.
const Byte DialogOperatorKinds[] = {fckEqual, fckEqual,   fckNotEqual,       fckLess, fckLessEqual,
                                    fckGreater, fckGreaterEqual, fckLike, fckNotLike};

// The operator number itself is stored in the string list's object slot. The pointer is never
// dereferenced and owns nothing.
TuxFilterBuilderOperator OperatorOf(TObject* O) {
  return static_cast<TuxFilterBuilderOperator>(reinterpret_cast<std::intptr_t>(O));
}

TObject* ObjectOf(TuxFilterBuilderOperator Op) { return reinterpret_cast<TObject*>(static_cast<std::intptr_t>(Op)); }

}  // namespace uxfilterdialog_impl

using namespace uxfilterdialog_impl;

void TuxFilterDialog::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // The window handle is created with this parent, so OwnerWnd must be set before the dialog is
  // first shown. Zero keeps the parent chosen by TForm.
  if (OwnerWnd) Params.WndParent = OwnerWnd;
}

// Gives fboNone both for the empty row and when nothing is selected, so callers need only one test
// for "no condition".
TuxFilterBuilderOperator TuxFilterDialog::SelectedOperator(TuxComboBox* List) {
  const int I = List->ItemIndex();
  TStringList* Items = List->Properties()->Items();
  if (I < 0 || I >= Items->Count()) return fboNone;
  return OperatorOf(Items->Objects(I));
}

// Unsupported operators are skipped, so a row's index does not match its operator number; that is
// why each row carries the operator as its object. If only operators 1 and 3 are supported and
// there is no empty row, operator 3 sits at index 1.
void TuxFilterDialog::FillOperators(TuxComboBox* List, bool WithEmpty) {
  TStringList* Items = List->Properties()->Items();
  Items->BeginUpdate();
  Items->Clear();
  if (WithEmpty) Items->AddObject("", ObjectOf(fboNone));
  for (int Op = 0; Op < uxFilterBuilderOperatorCount; ++Op)
    if (FOperators.test(size_t(Op))) {
      AnsiString Text;
      uxGetFilterControlOperatorText(Op, Text);
      Items->AddObject(Text, ObjectOf(Op));
    }
  Items->EndUpdate();
  List->Properties()->SetDropDownRows(Items->Count());
}

void TuxFilterDialog::SelectOperator(TuxComboBox* List, TuxFilterBuilderOperator Operator) {
  TStringList* Items = List->Properties()->Items();
  // For fboNone only a row without text matches. An operator that is not in the list clears the
  // selection instead of leaving the old one.
  for (int I = 0; I < Items->Count(); ++I)
    if (OperatorOf(Items->Objects(I)) == Operator && !(Operator == fboNone && !Items->Strings(I).empty())) {
      List->SetItemIndex(I);
      return;
    }
  List->SetItemIndex(-1);
}

void TuxFilterDialog::ReadCondition(TuxFilterCriteriaItem* Item, TuxComboBox* List, TuxCustomEdit* Edit) {
  // The null test is passed along with the kind because AddCondition stores the blanks operators
  // as equal or not equal to null; the kind alone could not tell them apart from an ordinary
  // comparison.
  SelectOperator(List, uxGetFilterControlOperator(Item->OperatorKind(), Item->IsNullValue(Item->Value())));
  FHelper->AssignValue(Edit, FProperties, Item->Value());
}

void TuxFilterDialog::Initialize(TuxFilterCriteria* ACriteria, TObject* AItemLink, TuxFilterEditHelperClass AHelper,
                                 TuxCustomEditProperties* AProperties, const AnsiString& ItemCaption,
                                 TuxValueTypeClass AValueType) {
  FCriteria = ACriteria;
  FItemLink = AItemLink;
  FHelper = AHelper;
  FProperties = AProperties;
  FValueType = AValueType;

  FHelper->SupportedFilterOperators(FProperties, FValueType, FOperators, false);
  // Must happen before the lists are filled, since FillOperators offers whatever is left in this
  // set.
  if (!FCriteria->SupportedLike()) {
    FOperators.reset(fboLike);
    FOperators.reset(fboNotLike);
  }

  SetCaption(DlgText("Custom Filter"));
  lblTitle->SetCaption(DlgText("Show rows where:"));
  btnOK->SetCaption(DlgText("OK"));
  btnCancel->SetCaption(DlgText("Cancel"));
  lblSingle->SetCaption(DlgText("Use") + " " + AnsiString(1, FCriteria->UnderscoreWildcard()) + " " +
                        DlgText("to represent any single character"));
  lblSeries->SetCaption(DlgText("Use") + " " + AnsiString(1, FCriteria->PercentWildcard()) + " " +
                        DlgText("to represent any series of characters"));
  rbAnd->SetCaption(DlgText("AND"));
  rbOr->SetCaption(DlgText("OR"));

  FillOperators(cbOperator1, false);
  // Default for a column without a condition: Like for text, otherwise Equal, otherwise the first
  // row if there is one. An existing condition overrides it further down.
  if (FOperators.test(fboLike) && FValueType && FValueType->IsTextType())
    SelectOperator(cbOperator1, fboLike);
  else if (FOperators.test(fboEqual))
    SelectOperator(cbOperator1, fboEqual);
  else
    cbOperator1->SetItemIndex(cbOperator1->Properties()->Items()->Count() > 0 ? 0 : -1);
  FillOperators(cbOperator2, true);
  cbOperator2->SetItemIndex(0);

  // The editor type depends on the column's properties, so both editors are made at run time and
  // take the bounds of placeholder labels. The tab orders are then set so that focus goes from
  // operator to editor, and from the first editor to the AND button.
  FEdit1 = GetFilterEdit(FHelper, FProperties);
  FEdit1->SetBoundsRect(lblEdit1PlaceHolder->BoundsRect());
  FEdit1->SetParent(this);
  FEdit1->SetTabOrder(cbOperator1->TabOrder() + 1);
  rbAnd->SetTabOrder(FEdit1->TabOrder() + 1);
  FEdit2 = GetFilterEdit(FHelper, FProperties);
  FEdit2->SetBoundsRect(lblEdit2PlaceHolder->BoundsRect());
  FEdit2->SetParent(this);
  FEdit2->SetTabOrder(cbOperator2->TabOrder() + 1);

  lblColumnCaption->SetCaption(ItemCaption + " ");
  lblColumnCaption->SetTransparent(false);

  // Without an existing condition the defaults above stand. A condition directly under the root
  // fills only the first row; one inside a nested list also sets AND or OR and may fill the
  // second.
  if (TuxFilterCriteriaItem* First = FCriteria->FindItemByItemLink(FItemLink)) {
    ReadCondition(First, cbOperator1, FEdit1);
    TuxFilterCriteriaItemList* List = First->Parent();
    if (List && List != FCriteria->Root()) {
      // A NOT list shows its AND or OR and keeps the negation on OK.
      FNegated = IsNotOperator(List->BoolOperatorKind());
      const bool IsAnd = List->BoolOperatorKind() == fgoAnd || List->BoolOperatorKind() == fgoNotAnd;
      rbAnd->SetChecked(IsAnd);
      rbOr->SetChecked(!IsAnd);
      if (List->GetCount() > 1) {
        // Picks the other one of the first two entries: if First is entry 0 this is entry 1,
        // otherwise entry 0. If that entry is itself a list, the cast gives null and the second
        // row stays empty.
        TuxCustomFilterCriteriaItem* Second = List->GetItem(List->GetItem(0) == First ? 1 : 0);
        if (auto* Item = dynamic_cast<TuxFilterCriteriaItem*>(Second)) ReadCondition(Item, cbOperator2, FEdit2);
      }
    }
  }
  // Needed after the selections above, because the permitted characters and the hints depend on
  // the final operators.
  AdjustWildcards(FEdit1, cbOperator1);
  AdjustWildcards(FEdit2, cbOperator2);
  AdjustHints();
}

// Adds the two wildcard characters to the editor's valid characters while a Like operator is
// selected, and takes them out otherwise. Editors that are not text edits are left alone.
void TuxFilterDialog::AdjustWildcards(TuxCustomEdit* Edit, TuxComboBox* List) {
  if (!Edit || !FCriteria || !dynamic_cast<TuxCustomTextEdit*>(Edit)) return;
  auto* P = dynamic_cast<TuxCustomTextEditProperties*>(Edit->GetActiveProperties());
  if (!P) return;
  const TuxFilterBuilderOperator Op = SelectedOperator(List);
  const bool Like = Op == fboLike || Op == fboNotLike;
  // The cast keeps a character above 127 from becoming a negative, and so a huge, index where char
  // is signed.
  for (char C : {FCriteria->UnderscoreWildcard(), FCriteria->PercentWildcard()})
    P->ValidChars().set(static_cast<unsigned char>(C), Like);
}

void TuxFilterDialog::AdjustHints() {
  auto IsLike = [](TuxComboBox* List) {
    const TuxFilterBuilderOperator Op = SelectedOperator(List);
    return Op == fboLike || Op == fboNotLike;
  };
  // The hints are shared by both rows, so one Like operator in either row is enough to show them.
  lblSingle->SetVisible(IsLike(cbOperator1) || IsLike(cbOperator2));
  lblSeries->SetVisible(lblSingle->Visible());
}

void TuxFilterDialog::cbOperator1Click(TObject*) {
  AdjustWildcards(FEdit1, cbOperator1);
  AdjustHints();
}

void TuxFilterDialog::cbOperator2PropertiesChange(TObject*) {
  AdjustWildcards(FEdit2, cbOperator2);
  AdjustHints();
}

// Fetches text and value together, then validates the value against the chosen operator. A failure
// surfaces as an exception, which FormCloseQuery turns into a dialog that stays open.
void TuxFilterDialog::ReadValue(TuxCustomEdit* Edit, TuxComboBox* List, Variant& Value, AnsiString& Text) {
  FHelper->GetFilterValue(Edit, FProperties, Text, Value);
  uxFilterControlValidateValue(Edit, Value, SelectedOperator(List), FHelper, FValueType);
}

// Only OK is checked; any other result closes without reading the editors. CanClose starts as
// false and turns true on the last line, so an error on the way keeps the dialog open.
void TuxFilterDialog::FormCloseQuery(TObject*, bool& CanClose) {
  if (ModalResult() != mrOk) return;
  CanClose = false;
  try {
    FEdit1->ValidateEdit(true);
    FEdit2->ValidateEdit(true);
    if (btnOK->CanFocus()) btnOK->SetFocus();
    // Cleared first so that nothing from an earlier, rejected OK survives. The second pair stays
    // null and empty when there is no second condition.
    FValue1 = Null();
    FText1.clear();
    ReadValue(FEdit1, cbOperator1, FValue1, FText1);
    FValue2 = Null();
    FText2.clear();
    // The empty second operator leaves whatever editor 2 holds unread.
    if (SelectedOperator(cbOperator2) != fboNone) ReadValue(FEdit2, cbOperator2, FValue2, FText2);
  } catch (const Exception&) {
    // The message is shown; the dialog stays open.
    Application->HandleException(this);
    return;
  }
  CanClose = true;
}

// Turns one row into a criteria item under List; an empty operator adds nothing.
void TuxFilterDialog::AddCondition(TuxFilterCriteriaItemList* List, TuxComboBox* Operators, const Variant& AValue,
                                   AnsiString Text) {
  TuxFilterBuilderOperator Op = SelectedOperator(Operators);
  if (Op == fboNone) return;
  Variant Value = AValue;
  if (Op == fboBlanks || Op == fboNonBlanks) {
    // Blanks has no criteria kind of its own: "blanks" is stored as equal to null and "non-blanks"
    // as not equal to null, whatever the editor holds. ReadCondition reverses this when the dialog
    // is opened again.
    Value = Null();
    Op = Op == fboBlanks ? fboEqual : fboNotEqual;
  }
  // Affects only the display text: an empty string keeps its value but is shown with the same
  // caption as null.
  if (VarIsNull(Value) || (VarIsStr(Value) && VarToStr(Value).empty())) Text = DlgText(uxSFilterBlankCaption);
  if (Op < 0 || Op > fboNotLike) return;  // no criteria kind for it
  // The operator indexes the table directly, so the range check above must stay in step with the
  // table's length.
  FCriteria->AddItem(List, FItemLink, DialogOperatorKinds[Op], Value, Text);
}

// Uses the values saved by FormCloseQuery but reads the operators and the AND/OR choice from the
// controls, so it must run after an accepted OK and while the dialog still exists.
void TuxFilterDialog::ApplyToCriteria() {
  FCriteria->BeginUpdate();
  try {
    TuxFilterCriteriaItemList* Root = FCriteria->Root();
    Root->SetBoolOperatorKind(fgoAnd);
    // The column's old conditions go first, so the new ones replace them instead of being added to
    // them.
    FCriteria->RemoveItemByItemLink(FItemLink);
    const bool Two = SelectedOperator(cbOperator2) != fboNone;
    // A single plain condition goes straight under the root. A negated one needs a list of its own
    // even when it is alone, because the negation is part of the list's operator. Two conditions
    // with OR and a negation become one fgoNotOr list.
    if (Two || FNegated) {
      TuxFilterGroupOperator Op = rbOr->Checked() ? fgoOr : fgoAnd;
      if (FNegated) Op = Op == fgoOr ? fgoNotOr : fgoNotAnd;
      TuxFilterCriteriaItemList* List = Root->AddItemList(Op);
      AddCondition(List, cbOperator1, FValue1, FText1);
      if (Two) AddCondition(List, cbOperator2, FValue2, FText2);
    } else {
      AddCondition(Root, cbOperator1, FValue1, FText1);
    }
  } catch (...) {
    // Every BeginUpdate needs its EndUpdate, also when adding a condition throws.
    FCriteria->EndUpdate();
    throw;
  }
  FCriteria->EndUpdate();
}

// True when the criteria do not fit the pattern of an AND root with one entry per column, each a
// simple condition or an AND/OR pair on that column. "A > 1 AND (B = 2 OR B = 3)" gives false; a
// further entry for A gives true. Null criteria, or an empty AND root, give false.
bool uxFilterNeedsFilterBuilder(TuxFilterCriteria* Criteria) {
  if (!Criteria) return false;
  TuxFilterCriteriaItemList* Root = Criteria->Root();
  if (Root->BoolOperatorKind() != fgoAnd) return true;
  std::vector<TObject*> Seen;
  auto Unseen = [&](TObject* Link) { return std::find(Seen.begin(), Seen.end(), Link) == Seen.end(); };
  for (int I = 0; I < Root->GetCount(); ++I) {
    TuxCustomFilterCriteriaItem* Child = Root->GetItem(I);
    if (!Child->IsItemList()) {
      auto* Item = static_cast<TuxFilterCriteriaItem*>(Child);
      if (!IsSimpleKind(Item->OperatorKind()) || !Unseen(Item->ItemLink())) return true;
      Seen.push_back(Item->ItemLink());
      continue;
    }
    auto* List = static_cast<TuxFilterCriteriaItemList*>(Child);
    if (List->GetCount() != 2) return true;
    // A negated list counts as too complex here, although Initialize can read one and keep its
    // negation.
    if (List->BoolOperatorKind() != fgoAnd && List->BoolOperatorKind() != fgoOr) return true;
    // Must come before the casts below, which are only valid for entries that are conditions and
    // not lists.
    if (List->GetItem(0)->IsItemList() || List->GetItem(1)->IsItemList()) return true;
    auto* A = static_cast<TuxFilterCriteriaItem*>(List->GetItem(0));
    auto* B = static_cast<TuxFilterCriteriaItem*>(List->GetItem(1));
    if (!IsSimpleKind(A->OperatorKind()) || !IsSimpleKind(B->OperatorKind())) return true;
    // Both halves of the pair must belong to the same column, and that column must not have
    // appeared before.
    if (A->ItemLink() != B->ItemLink() || !Unseen(A->ItemLink())) return true;
    Seen.push_back(A->ItemLink());
  }
  return false;
}

// False covers both a cancelled dialog and one that could not be shown because the criteria, the
// properties, the controller or a matching helper is absent.
bool uxShowFilterDialog(TuxFilterCriteria* Criteria, TObject* ItemLink, TuxCustomEditProperties* Properties,
                        const AnsiString& ItemCaption, TuxValueTypeClass ValueType, TuxLookAndFeel* LookAndFeel,
                        TFont* Font) {
  if (!Criteria || !Properties || !uxFilterEditsControllerExists()) return false;
  TuxFilterEditHelperClass Helper = uxGetFilterEditsController()->LookupHelper(Properties->ClassType());
  if (!Helper) return false;

  std::unique_ptr<TuxFilterDialog> Dialog(NewObject<TuxFilterDialog>(Application));
  bool StayOnTop = false;
  if (Screen)
    for (int I = 0; I < Screen->FormCount(); ++I)
      if (Screen->Forms(I) != Dialog.get() && Screen->Forms(I)->FormStyle() == fsStayOnTop) StayOnTop = true;
  // The active form becomes the dialog's parent window, unless some other form is stay-on-top;
  // then the default parent is kept.
  if (!StayOnTop && Screen && Screen->ActiveForm()) Dialog->OwnerWnd = Screen->ActiveForm()->Handle();
  Dialog->SetBorderStyle(bsDialog);
  Dialog->Initialize(Criteria, ItemLink, Helper, Properties, ItemCaption, ValueType);
  // Comes after Initialize because the two value editors do not exist before it.
  if (LookAndFeel) {
    for (TuxCustomEdit* E : {static_cast<TuxCustomEdit*>(Dialog->cbOperator1), Dialog->Edit1(),
                             static_cast<TuxCustomEdit*>(Dialog->cbOperator2), Dialog->Edit2()})
      E->GetLookAndFeel()->SetMasterLookAndFeel(LookAndFeel);
    for (TuxRadioButton* R : {Dialog->rbAnd, Dialog->rbOr}) R->LookAndFeel()->SetMasterLookAndFeel(LookAndFeel);
    for (TuxButton* B : {Dialog->btnOK, Dialog->btnCancel}) B->LookAndFeel()->SetMasterLookAndFeel(LookAndFeel);
  }
  if (Font) Dialog->Font()->Assign(Font);
  if (Dialog->ShowModal() != mrOk) return false;
  Dialog->ApplyToCriteria();
  return true;
}

void uxFilterDialogInit() {
  static bool Registered = false;
  // Repeated calls are harmless: the class and its names are registered once per process.
  if (Registered) return;
  Registered = true;
  RegisterClasses({TuxFilterDialog::StaticClass()});
  RegisterHandlers<TuxFilterDialog>([](THandlerBuilder<TuxFilterDialog>& h) {
    using D = TuxFilterDialog;
    h.Field("lblTitle", &D::lblTitle);
    h.Field("bvlLine", &D::bvlLine);
    h.Field("lblColumnCaption", &D::lblColumnCaption);
    h.Field("cbOperator1", &D::cbOperator1);
    h.Field("rbAnd", &D::rbAnd);
    h.Field("rbOr", &D::rbOr);
    h.Field("cbOperator2", &D::cbOperator2);
    h.Field("lblEdit1PlaceHolder", &D::lblEdit1PlaceHolder);
    h.Field("lblEdit2PlaceHolder", &D::lblEdit2PlaceHolder);
    h.Field("lblSingle", &D::lblSingle);
    h.Field("lblSeries", &D::lblSeries);
    h.Field("btnOK", &D::btnOK);
    h.Field("btnCancel", &D::btnCancel);
    h.Handler("cbOperator1Click", &D::cbOperator1Click);
    h.Handler("cbOperator2PropertiesChange", &D::cbOperator2PropertiesChange);
    h.Handler("FormCloseQuery", &D::FormCloseQuery);
  });
}
