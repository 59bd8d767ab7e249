// Filter-value helpers: operator codes and kinds, texts, offered operators,
// value checks, the helper controller and filter editors.
#include <gtest/gtest.h>

#include "data/uxdatastorage.h"
#include "editors/uxfiltervaluehelpers.h"

namespace {
// Checks operator mapping, operator texts, offered operators, value validation and helper lookup
// against fixed expectations. A small edit kind is built for this: two published properties
// classes share the parent TKindProperties, whose GetContainerClass leads to TKindEdit, and
// KindHelper leads there through GetEditClass. The operator and validation tests need just
// BaseHelper, while the controller and filter-edit tests use KindHelper. The helper controller is
// reached through a global function, so the test that registers a helper also unregisters it.
class TKindProperties : public TuxCustomEditProperties {
  PV_CLASS(TKindProperties, TuxCustomEditProperties)
 public:
  explicit TKindProperties(TPersistent* AOwner) : TuxCustomEditProperties(AOwner) {}
  TuxCustomEditClass GetContainerClass() override;
};
class TPublishedKindProperties : public TKindProperties {
  PV_CLASS(TPublishedKindProperties, TKindProperties)
 public:
  explicit TPublishedKindProperties(TPersistent* AOwner) : TKindProperties(AOwner) {}
};
class TOtherPublishedKindProperties : public TKindProperties {
  PV_CLASS(TOtherPublishedKindProperties, TKindProperties)
 public:
  explicit TOtherPublishedKindProperties(TPersistent* AOwner) : TKindProperties(AOwner) {}
};
class TKindEdit : public TuxCustomEdit {
  PV_CLASS(TKindEdit, TuxCustomEdit)
 public:
  TKindEdit(TComponent* AOwner, bool AIsInplace = false) : TuxCustomEdit(AOwner, AIsInplace) {}
  TuxCustomEditPropertiesClass GetPropertiesClass() override { return TPublishedKindProperties::StaticClass(); }
};
// Defined out of the class because TKindEdit has to be declared first, and TKindEdit in turn names
// a class derived from TKindProperties.
TuxCustomEditClass TKindProperties::GetContainerClass() { return TKindEdit::StaticClass(); }
struct TKindHelper : TuxCustomFilterEditHelper {
  TClass GetEditClass() const override { return TKindEdit::StaticClass(); }
};
const TKindHelper KindHelper;
// The base helper with nothing overridden, so the tests that pass it see the default rules.
const TuxCustomFilterEditHelper BaseHelper;
}  // namespace

TEST(FilterOperators, CodesMapToKindsAndBack) {
  struct {
    int Op;
    TuxFilterConditionKind Kind;
    // Going back from a kind needs to know whether the value is null, because blanks share a kind
    // with equality: fckEqual gives fboEqual with a value and fboBlanks with null.
    int BackWithValue, BackWithNull;
  } Cases[] = {{fboEqual, fckEqual, fboEqual, fboBlanks},
               {fboNotEqual, fckNotEqual, fboNotEqual, fboNonBlanks},
               {fboLess, fckLess, fboLess, fboLess},
               {fboNotLike, fckNotLike, fboNotLike, fboNotLike},
               {fboBlanks, fckEqual, fboEqual, fboBlanks},
               {fboNonBlanks, fckNotEqual, fboNotEqual, fboNonBlanks},
               {fboBetween, fckBetween, fboBetween, fboBetween},
               {fboNotInList, fckNotInList, fboNotInList, fboNotInList},
               {fboYesterday, fckYesterday, fboYesterday, fboYesterday},
               {fboFuture, fckInFuture, fboFuture, fboFuture},
               {fboNone, fckEqual, fboEqual, fboBlanks}};
  // The round trip is not an identity. fboNone maps to fckEqual and comes back as fboEqual or
  // fboBlanks.
  for (auto& C : Cases) {
    EXPECT_EQ(uxGetFilterOperatorKind(C.Op), C.Kind) << C.Op;
    EXPECT_EQ(uxGetFilterControlOperator(C.Kind, false), C.BackWithValue) << C.Op;
    EXPECT_EQ(uxGetFilterControlOperator(C.Kind, true), C.BackWithNull) << C.Op;
  }
}

TEST(FilterOperators, Texts) {
  struct {
    int Op;
    const char* Text;
  } Cases[] = {{0, ""}, {1, "equals"}, {9, "is blank"}, {14, "not in"}, {15, "is yesterday"},
               {25, "is past"}, {36, "is future"}, {37, ""}, {-1, ""}};
  for (auto& C : Cases) {
    // Starts non-empty, so a code without a text, such as 0, 37 or -1, must clear the string and
    // not just leave it alone.
    AnsiString T = "x";
    uxGetFilterControlOperatorText(C.Op, T);
    EXPECT_EQ(T, C.Text) << C.Op;
  }
}

TEST(FilterOperators, OfferedOperatorsByValueType) {
  TuxFilterBuilderOperators Ops;
  BaseHelper.SupportedFilterOperators(nullptr, nullptr, Ops, true);
  EXPECT_FALSE(Ops[fboLike]);
  EXPECT_FALSE(Ops[fboNotLike]);
  EXPECT_TRUE(Ops[fboNotInList]);
  EXPECT_FALSE(Ops[fboNone]);
  BaseHelper.SupportedFilterOperators(nullptr, TuxStringValueType::Instance(), Ops, false);
  EXPECT_TRUE(Ops[fboLike]);
  EXPECT_TRUE(Ops[fboNonBlanks]);
  EXPECT_FALSE(Ops[fboBetween]);
  // Ops still held the first call's result when it was passed in again, so the exact count also
  // fails if leftovers add to the string set.
  EXPECT_EQ(Ops.count(), 10u);
}

TEST(FilterOperators, ValueCheck) {
  TuxValueTypeClass Int = TuxIntegerValueType::Instance();
  Variant V = Variant(AnsiString(""));
  // V is passed by reference and may be replaced: here the empty string turns into null without an
  // error.
  uxFilterControlValidateValue(nullptr, V, fboEqual, &BaseHelper, Int);
  EXPECT_TRUE(VarIsNull(V));  // an empty text for a number is no value
  V = Variant(AnsiString("十二"));
  // Caught by hand so that the message can be compared as well as the exception type.
  try {
    uxFilterControlValidateValue(nullptr, V, fboEqual, &BaseHelper, Int);
    FAIL() << "no error";
  } catch (const EuxFilterControlError& E) {
    EXPECT_EQ(AnsiString(E.Message), "Invalid value");
  }
  V = Variant(AnsiString("十二%"));
  // With a like operator the text is a pattern, so it need not convert to the column's integer
  // type.
  EXPECT_NO_THROW(uxFilterControlValidateValue(nullptr, V, fboLike, &BaseHelper, Int));
  V = Variant(AnsiString("12"));
  EXPECT_NO_THROW(uxFilterControlValidateValue(nullptr, V, fboGreater, &BaseHelper, Int));
  V = Variant(AnsiString(""));
  uxFilterControlValidateValue(nullptr, V, fboEqual, &BaseHelper, TuxStringValueType::Instance());
  EXPECT_FALSE(VarIsNull(V));  // a string column keeps its empty text
}

TEST(FilterEditsController, KeyedByTheParentClass) {
  TuxFilterEditsController* C = uxGetFilterEditsController();
  C->Register(TPublishedKindProperties::StaticClass(), &KindHelper);
  EXPECT_EQ(C->LookupHelper(TPublishedKindProperties::StaticClass()), &KindHelper);
  // Never registered itself, but found because it shares the direct parent TKindProperties with
  // the registered class. The lookup does not extend up to TuxCustomEditProperties, which gives
  // null.
  EXPECT_EQ(C->LookupHelper(TOtherPublishedKindProperties::StaticClass()), &KindHelper);
  EXPECT_EQ(C->LookupHelper(TuxCustomEditProperties::StaticClass()), nullptr);
  C->Unregister(TPublishedKindProperties::StaticClass(), &KindHelper);
  // The controller goes away with its last registration, so C must not be used from here on.
  EXPECT_FALSE(uxFilterEditsControllerExists());
}

TEST(FilterEditsController, FilterEditGetsPreparedProperties) {
  uxRegisterEditClass<TKindEdit>();
  TPublishedKindProperties Column(nullptr);
  Column.AfterConstruction();
  // This and the settings that follow give the column a state that a filter editor must not take
  // over; each is checked on the created editor below.
  Column.Buttons()->Add();
  Column.SetReadOnly(true);
  Column.SetBeepOnError(true);
  Column.GetAlignment()->SetHorz(taRightJustify);
  struct TH : TObject {
    void Hit(TObject*) {}
  } H;
  Column.OnChange = TNotifyEvent(&H, &TH::Hit);
  // Without a list the caller owns the new editor, hence the unique_ptr.
  std::unique_ptr<TuxCustomEdit> E(GetFilterEdit(&KindHelper, &Column));
  TuxCustomEditProperties* P = E->GetActiveProperties();
  EXPECT_EQ(P->Buttons()->Count(), 0);
  EXPECT_FALSE(P->GetReadOnly());
  // Read-only is off but still counts as stored, so false here is an assigned value.
  EXPECT_TRUE(P->IsReadOnlyStored());
  EXPECT_FALSE(P->BeepOnError());
  EXPECT_TRUE(P->ValidateOnEnter());
  EXPECT_EQ(P->GetAlignment()->Horz(), taLeftJustify);
  EXPECT_FALSE(P->OnChange.Assigned());
  // With an in-place list the editor is cached per properties class.
  TuxInplaceEditList List;
  // The editor belongs to the list in this form of the call, so A and B stay raw pointers and are
  // not deleted here.
  TuxCustomEdit* A = GetFilterEdit(&KindHelper, &Column, &List);
  TuxCustomEdit* B = GetFilterEdit(&KindHelper, &Column, &List);
  EXPECT_EQ(A, B);
  EXPECT_EQ(List.Count(), 1);
}
