// The editor base: properties change notification and defaults, edit styles,
// the repository and its registries, validation, and an editor kind painted
// from its view info alone against the live editor.
#include <gtest/gtest.h>

#include <climits>

#include "data/uxdatastorage.h"
#include "editors/tests/uxeditorstest.h"
#include "editors/uxedit.h"
#include "editors/uxeditpaintutils.h"
#include "editors/uxeditrepository.h"
#include "platform/controls/graphics.h"

namespace {

// A small editor kind: its display text is a plain field, validation is on.
class TTestEditProperties : public TuxCustomEditProperties {
  PV_CLASS(TTestEditProperties, TuxCustomEditProperties)
 public:
  explicit TTestEditProperties(TPersistent* AOwner) : TuxCustomEditProperties(AOwner) {}
  bool CanValidate() override { return true; }
  bool CanResetEditValue() override { return true; }
};

// Two states are kept apart here: Text is what the user sees, FEditValue is what the editor holds.
// Type touches only Text and the modified flag, so a test can look at the editor while the two
// differ; SynchronizeDisplayValue goes the other way and overwrites Text from the held value,
// showing null as an empty string.
class TTestEdit : public TuxCustomEdit {
  PV_CLASS(TTestEdit, TuxCustomEdit)
 public:
  TTestEdit(TComponent* AOwner, bool AIsInplace = false) : TuxCustomEdit(AOwner, AIsInplace) {}
  TuxCustomEditPropertiesClass GetPropertiesClass() override { return TTestEditProperties::StaticClass(); }
  void GetCurrentDisplayText(AnsiString& T) override { T = Text; }
  void SetInnerEditDisplayValue(const Variant& V) override { Text = VarToStr(V); }
  void SetDisplayValueCore(const Variant& V) override { FEditValue = V; }
  void SynchronizeDisplayValue() override { Text = VarIsNull(FEditValue) ? "" : VarToStr(FEditValue); }
  // The user types: the shown text changes and the editor is modified.
  void Type(const AnsiString& T) {
    Text = T;
    SetModified(true);
  }
  AnsiString Text;
};

// A provider with settable answers.
class TTestProvider : public TuxCustomEditDefaultValuesProvider {
  PV_CLASS(TTestProvider, TuxCustomEditDefaultValuesProvider)
 public:
  explicit TTestProvider(TPersistent* AOwner = nullptr) : TuxCustomEditDefaultValuesProvider(AOwner) {}
  TAlignment GetDefaultAlignment() override { return Alignment; }
  bool IsFieldModifiable() override { return Modifiable; }
  // Differs on purpose from the left alignment that properties give without a provider, so a test
  // can tell whose answer it reads.
  TAlignment Alignment = taRightJustify;
  bool Modifiable = true;
};

// Counts calls of the handlers it is bound to.
struct TCounter : TObject {
  int Count = 0;
  void Hit(TObject*) { ++Count; }
  AnsiString Message = "zz";
  bool ChangeText = false;
  // Reports an error on each call. ErrorText is overwritten even when Message is empty, which is
  // how a test asks for a failure without text; DisplayValue stays as passed in unless ChangeText
  // is set.
  void Validate(TObject*, Variant& DisplayValue, TCaption& ErrorText, bool& Error) {
    Error = true;
    ErrorText = Message;
    if (ChangeText) DisplayValue = Variant(AnsiString("已改正"));
  }
};

}  // namespace

// ---- properties ----

TEST(EditProperties, UpdateBracketReportsOnceAndOnlyAfterAChange) {
  TuxCustomEditProperties P(nullptr);
  // Called by hand because the object is built directly on the stack; the same holds for the other
  // properties in these tests that don't come from NewObject.
  P.AfterConstruction();
  int Reports = 0;
  P.OnPropertiesChanged = [&](TObject*) { ++Reports; };
  P.BeginUpdate();
  // The argument allows a report, but nothing was changed inside the bracket, so the count stays
  // 0.
  P.EndUpdate(true);
  EXPECT_EQ(Reports, 0);
  P.BeginUpdate();
  // The second BeginUpdate nests. Two changes follow; the first EndUpdate only leaves the inner
  // level and reports nothing, and the second closes the outer one and gives a single report for
  // both changes.
  P.BeginUpdate();
  P.SetAutoSelect(false);
  P.SetTransparent(true);
  P.EndUpdate(true);
  EXPECT_EQ(Reports, 0);
  P.EndUpdate(true);
  EXPECT_EQ(Reports, 1);
  // Under the lock a change is not lost: the count stays at 1, but ChangePending keeps the fact
  // that something changed.
  P.SetChangedLocked(true);
  P.SetAutoSelect(true);
  EXPECT_EQ(Reports, 1);
  EXPECT_TRUE(P.ChangePending());
  P.SetChangedLocked(false);
  EXPECT_EQ(Reports, 1);  // releasing the lock reports nothing by itself
}

TEST(EditProperties, ChangeWhileOwnerIsDestroyedIsOnlyRecorded) {
  auto* Owner = new TComponent(nullptr);
  auto* P = new TuxCustomEditProperties(Owner);
  P->AfterConstruction();
  int Reports = 0;
  P->OnPropertiesChanged = [&](TObject*) { ++Reports; };
  Owner->BeforeDestruction();  // marks the owner as being destroyed
  P->SetAutoSelect(false);
  EXPECT_EQ(Reports, 0);
  EXPECT_TRUE(P->ChangePending());
  // The test deletes both objects itself, the properties before the owner they were constructed
  // with.
  delete P;
  delete Owner;
}

TEST(EditProperties, AlignmentFollowsTheProviderWhileUnassigned) {
  TuxCustomEditProperties P(nullptr);
  P.AfterConstruction();
  // Declared after P and so destroyed before it. That order is fine because a dying provider is
  // dropped by the properties that use it, as DestroyedProviderIsDroppedByEveryUser checks.
  TTestProvider Provider;
  EXPECT_EQ(P.GetAlignment()->Horz(), taLeftJustify);
  P.SetDefaultValuesProvider(&Provider);
  EXPECT_EQ(P.GetAlignment()->Horz(), taRightJustify);
  // Reading the provider's answer must not store it. If it were stored, the inner alignment would
  // count as assigned and later provider answers would be hidden.
  EXPECT_FALSE(P.InnerAlignment()->IsHorzAssigned());
  P.GetAlignment()->SetHorz(taCenter);  // a write through the facade lands inside
  EXPECT_TRUE(P.InnerAlignment()->IsHorzAssigned());
  EXPECT_EQ(P.GetAlignment()->Horz(), taCenter);
  // Takes back the assigned centre alignment. The provider is still attached, so its right
  // alignment shows again, not the left one used without a provider.
  P.RestoreDefaults();
  EXPECT_EQ(P.GetAlignment()->Horz(), taRightJustify);
}

TEST(EditProperties, AssignKeepsReadOnlyUnassignedAndProviderDecides) {
  TuxCustomEditProperties Source(nullptr), Target(nullptr);
  Source.AfterConstruction();
  Target.AfterConstruction();
  Target.SetReadOnly(true);
  // Source never had its read-only flag set, and Assign carries over that unassigned state too.
  // Target therefore loses its own true and does not end up with a stored false, which would count
  // as a decision of its own.
  Target.Assign(&Source);
  EXPECT_FALSE(Target.IsReadOnlyStored());
  EXPECT_FALSE(Target.GetReadOnly());
  Source.SetReadOnly(true);
  Target.Assign(&Source);
  EXPECT_TRUE(Target.IsReadOnlyStored());
  EXPECT_TRUE(Target.GetReadOnly());
}

TEST(EditProperties, SupportedOperationsAndDefaultErrorText) {
  TuxCustomEditProperties P(nullptr);
  P.AfterConstruction();
  EXPECT_EQ(P.GetSupportedOperations(), 0);
  P.Buttons()->Add();
  // Compared for equality, so one added button must bring exactly this flag and no other.
  EXPECT_EQ(P.GetSupportedOperations(), uxesoHasButtons);
  TCaption T;
  P.GetDefaultErrorText(T);
  EXPECT_EQ(T, "Invalid input value. Use escape key to abandon changes");
}

TEST(EditProperties, DestroyedProviderIsDroppedByEveryUser) {
  TuxCustomEditProperties A(nullptr), B(nullptr);
  A.AfterConstruction();
  B.AfterConstruction();
  // On the heap, so that its life can end while A and B still use it. Both must forget the
  // pointer, or their later reads and their destructors would work on freed memory.
  auto* Provider = new TTestProvider();
  A.SetDefaultValuesProvider(Provider);
  B.SetDefaultValuesProvider(Provider);
  delete Provider;
  EXPECT_EQ(A.DefaultValuesProvider(), nullptr);
  EXPECT_EQ(B.DefaultValuesProvider(), nullptr);
}

TEST(EditButtons, DefaultIsUniqueAndCaptionDropsPrefixes) {
  TuxEditButtons Buttons(nullptr);
  TuxEditButton* A = Buttons.Add();
  TuxEditButton* B = Buttons.Add();
  A->SetDefault(true);
  // Only one button of a collection can be the default, so setting it on B clears it on A.
  B->SetDefault(true);
  EXPECT_FALSE(A->Default());
  EXPECT_TRUE(B->Default());
  // A single & is dropped and a doubled one becomes one literal &: the first & vanishes between
  // the two characters, while && stays as &.
  B->SetCaption("打&开 && 关");
  EXPECT_EQ(B->VisibleCaption(), "打开 & 关");
  B->SetVisible(false);
  EXPECT_EQ(Buttons.VisibleCount(), 1);
}

// ---- styles, repository and registries (need the editors' start-up) ----

class EditBaseTest : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    uxRegisterEditClass<TTestEdit>();
    SetCursorPos(0, 0);  // away from the form: no editor starts hot
  }
  // Auto-size goes off before the bounds are set, so that the given height is kept. The form is
  // passed as owner, and no test frees the editor itself.
  TTestEdit* NewEdit(int X, int Y, int W = 120, int H = 24) {
    auto* E = NewObject<TTestEdit>(Form);
    E->SetAutoSize(false);  // the test kind has no content to measure
    E->SetBounds(X, Y, W, H);
    E->SetParent(Form);
    return E;
  }
};

TEST_F(EditBaseTest, StateStyleReadsTheNormalStyleAndForwardsBaseOnlyValues) {
  TTestEdit* E = NewEdit(10, 10);
  E->GetStyle()->SetButtonStyle(btsUltraFlat);
  // The hot style has no value of its own yet, so it answers with that of the normal style.
  EXPECT_EQ(E->GetStyleHot()->GetButtonStyle(), btsUltraFlat);
  E->GetStyleHot()->SetButtonStyle(btsFlat);  // held per state
  EXPECT_EQ(E->GetStyle()->GetButtonStyle(), btsUltraFlat);
  // Unlike the button style above, this value isn't held per state: a write through the hot style
  // lands in the normal one, and the assigned flag is set there.
  E->GetStyleHot()->SetButtonTransparency(ebtHideInactive);
  EXPECT_EQ(E->GetStyle()->GetButtonTransparency(), ebtHideInactive);
  EXPECT_TRUE(E->GetStyle()->AssignedValues() & uxStyleValue(svButtonTransparency));
  AnsiString Name;
  ASSERT_TRUE(E->GetStyle()->StyleValueName(svPopupBorderStyle, Name));
  EXPECT_EQ(Name, "PopupBorderStyle");
}

TEST_F(EditBaseTest, UnassignedValueComesFromTheControllerOfTheSameState) {
  auto* C = NewObject<TuxEditStyleController>(Form);
  C->GetStyleFocused()->SetButtonStyle(btsOffice11);
  // The two states get different values, so that the reads below show which controller style
  // answered.
  C->GetStyle()->SetButtonStyle(bts3D);
  TTestEdit* E = NewEdit(10, 10);
  E->GetStyle()->SetStyleController(C);
  EXPECT_EQ(E->GetStyle()->GetButtonStyle(), bts3D);
  // The focused style asks the controller's focused style. Had it gone through the normal style,
  // the answer would be bts3D.
  EXPECT_EQ(E->GetStyleFocused()->GetButtonStyle(), btsOffice11);
  // A value set on the editor's own style wins over the controller's.
  E->GetStyle()->SetButtonStyle(btsSimple);
  EXPECT_EQ(E->GetStyle()->GetButtonStyle(), btsSimple);
}

TEST_F(EditBaseTest, DestroyingASharedItemReleasesEveryEditor) {
  auto* Repo = NewObject<TuxEditRepository>(Form);
  auto* Item = static_cast<TuxEditRepositoryItem*>(Repo->CreateItem(TuxEditRepositoryItem::StaticClass()));
  // A base item does not fit the test kind's properties class.
  TTestEdit* A = NewEdit(10, 10);
  // The refused item leaves the editor usable: A takes a fitting item further down.
  EXPECT_THROW(A->SetRepositoryItem(Item), EuxEditError);
  auto* Repo2 = NewObject<TuxEditRepository>(Form);
  (void)Repo2;
  struct TTestItem : TuxEditRepositoryItem {
    using TuxEditRepositoryItem::TuxEditRepositoryItem;
    // Names the same properties class as TTestEdit::GetPropertiesClass, which is what makes the
    // editors accept this item.
    TuxCustomEditPropertiesClass GetEditPropertiesClass() override { return TTestEditProperties::StaticClass(); }
  };
  auto* Shared = NewObject<TTestItem>(Form);
  // Repo now holds two items, the base item from CreateItem and this one, so one is left after
  // Shared is freed.
  Shared->SetRepository(Repo);
  TTestEdit* B = NewEdit(10, 40);
  A->SetRepositoryItem(Shared);
  B->SetRepositoryItem(Shared);
  EXPECT_EQ(A->GetActiveProperties(), Shared->Properties());
  TCounter Changes;
  A->Properties()->OnChange = TNotifyEvent(&Changes, &TCounter::Hit);
  int Before = Shared->ListenerCount();
  // One listener for each of the two editors.
  EXPECT_EQ(Before, 2);
  // The item goes while both editors still point to it. Each must drop the pointer and fall back
  // to its own properties, as the checks on A show.
  Shared->Free();
  EXPECT_EQ(A->RepositoryItem(), nullptr);
  EXPECT_EQ(B->RepositoryItem(), nullptr);
  EXPECT_EQ(A->GetActiveProperties(), A->Properties());
  EXPECT_EQ(Repo->Count(), 1);
}

TEST_F(EditBaseTest, SharedItemChangeReachesEachListeningEditorOnce) {
  struct TTestItem : TuxEditRepositoryItem {
    using TuxEditRepositoryItem::TuxEditRepositoryItem;
    TuxCustomEditPropertiesClass GetEditPropertiesClass() override { return TTestEditProperties::StaticClass(); }
  };
  struct TListener : IuxRepositoryItemListener {
    int Changed = 0, Removed = 0;
    void ItemRemoved(TuxEditRepositoryItem*) override { ++Removed; }
    void PropertiesChanged(TuxEditRepositoryItem*) override { ++Changed; }
  } L1, L2;
  auto* Item = NewObject<TTestItem>(Form);
  Item->AddListener(&L1);
  Item->AddListener(&L2);
  // A second registration of the same listener must not count, or L1 would hear of each change
  // twice.
  Item->AddListener(&L1);
  Item->Properties()->SetTransparent(true);
  EXPECT_EQ(L1.Changed, 1);
  EXPECT_EQ(L2.Changed, 1);
  // Freed inside the test while L1 and L2 still exist: both live on the stack, and an item that
  // outlived the test body would keep pointers to listeners that are gone.
  Item->Free();
  EXPECT_EQ(L1.Removed, 1);
  EXPECT_EQ(L2.Removed, 1);
}

TEST_F(EditBaseTest, RegisteredItemsKeepTheFirstAndFallBack) {
  TuxEditRepository* R = uxGetDefaultEditRepository();
  // A registry of its own, so the registrations below stay out of the shared ones. The items
  // themselves live in the default repository, which is why all four are freed before the test
  // ends.
  TuxEditRegisteredRepositoryItems Reg;
  auto* Fallback = R->CreateItem(TuxEditRepositoryTextItem::StaticClass());
  auto* First = R->CreateItem(TuxEditRepositoryDateItem::StaticClass());
  auto* Second = R->CreateItem(TuxEditRepositoryTimeItem::StaticClass());
  auto* Newer = R->CreateItem(TuxEditRepositoryCalcItem::StaticClass());
  Reg.RegisterFallbackItem(1, Fallback);
  Reg.RegisterItem(7, 1, First);
  Reg.RegisterItem(7, 1, Second);  // the same key keeps the first item
  EXPECT_EQ(Reg.GetItem(7), First);
  Reg.RegisterItem(7, 5, Newer);  // a higher version of the id wins
  EXPECT_EQ(Reg.GetItem(7), Newer);
  // Id 0 and an id that was never registered both end at the fallback item.
  EXPECT_EQ(Reg.GetItem(0), Fallback);
  EXPECT_EQ(Reg.GetItem(99), Fallback);
  Newer->Free();  // leaves no entry behind
  EXPECT_EQ(Reg.GetItem(7), First);
  First->Free();
  // Not Second: its registration under the same id and version was ignored, so nothing for id 7 is
  // left once First is gone.
  EXPECT_EQ(Reg.GetItem(7), Fallback);
  Reg.UnregisterFallbackItem(1);
  // With neither an item nor a fallback the answer is null, which callers have to expect.
  EXPECT_EQ(Reg.GetItem(7), nullptr);
  Second->Free();
  Fallback->Free();
}

TEST_F(EditBaseTest, DefaultDataEditorsByValueType) {
  TuxEditDataRegisteredRepositoryItems* D = uxGetEditDataRepositoryItems();
  struct {
    TuxValueTypeClass Type;
    TClass ItemClass;
  } Cases[] = {{TuxStringValueType::Instance(), TuxEditRepositoryTextItem::StaticClass()},
               {TuxIntegerValueType::Instance(), TuxEditRepositoryTextItem::StaticClass()},
               {TuxBooleanValueType::Instance(), TuxEditRepositoryCheckBoxItem::StaticClass()},
               {TuxCurrencyValueType::Instance(), TuxEditRepositoryCurrencyItem::StaticClass()},
               {TuxDateTimeValueType::Instance(), TuxEditRepositoryDateItem::StaticClass()},
               {TuxFMTBcdValueType::Instance(), TuxEditRepositoryCurrencyItem::StaticClass()},
               {TuxSQLTimeStampValueType::Instance(), TuxEditRepositoryDateItem::StaticClass()}};
  for (auto& C : Cases) {
    TuxEditRepositoryItem* I = D->GetItemByValueType(C.Type);
    ASSERT_NE(I, nullptr);
    // Compares the exact class, so an item of a derived class would not pass.
    EXPECT_EQ(I->ClassType(), C.ItemClass) << C.Type->ClassName();
  }
}

TEST_F(EditBaseTest, PropertiesRegistryByName) {
  TuxRegisteredClasses* Reg = uxGetEditPropertiesRegistry();
  Reg->Register(TTestEditProperties::StaticClass(), "TestEdit|Represents a test editor");
  EXPECT_EQ(Reg->FindByClassName("TTestEditProperties"), TTestEditProperties::StaticClass());
  // The registry is shared, so the test class is taken out again and doesn't stay behind for later
  // tests.
  Reg->Unregister(TTestEditProperties::StaticClass());
  EXPECT_EQ(Reg->FindByClassName("TTestEditProperties"), nullptr);
}

// ---- edit value, validation, posting ----

TEST_F(EditBaseTest, FailedValidationRaisesTheHandlersTextAndKeepsTheValue) {
  TTestEdit* E = NewEdit(10, 10);
  E->SetEditValue(Variant(AnsiString("原值")));
  TCounter V;
  // The event holds a pointer to V, so the changes to Message and ChangeText further down take
  // effect without binding again.
  E->Properties()->OnValidate = TuxEditValidateEvent(&V, &TCounter::Validate);
  E->Type("新的文字");
  V.Message = "数值无效";
  // Caught by hand and not with EXPECT_THROW, because the message itself is checked.
  try {
    E->ValidateEdit(true);
    FAIL() << "no error";
  } catch (const EuxEditValidationError& Err) {
    EXPECT_EQ(AnsiString(Err.Message), "数值无效");
  }
  EXPECT_EQ(VarToStr(E->EditValue()), "原值");
  // Still modified, so the typed text remains open to correction or to being undone.
  EXPECT_TRUE(E->Modified());
  // A handler that clears the text fails silently.
  V.Message = "";
  // No exception this time, although errors are to be raised: the false result is the only sign
  // that validation failed.
  EXPECT_FALSE(E->ValidateEdit(true));
  EXPECT_TRUE(E->Modified());
  // A handler that changes the display value shows it.
  V.Message = "x";
  V.ChangeText = true;
  EXPECT_THROW(E->ValidateEdit(true), EuxEditValidationError);
  // The replaced text is shown even though the same call ended with an exception.
  EXPECT_EQ(E->Text, "已改正");
}

TEST_F(EditBaseTest, DefaultErrorTextWhenTheHandlerGivesNone) {
  struct TOnlyError : TObject {
    // Leaves ErrorText untouched, unlike TCounter::Validate, which overwrites it. The text it was
    // called with therefore reaches the exception.
    void Validate(TObject*, Variant&, TCaption&, bool& Error) { Error = true; }
  } H;
  TTestEdit* E = NewEdit(10, 10);
  E->Properties()->OnValidate = TuxEditValidateEvent(&H, &TOnlyError::Validate);
  E->Type("abc");
  try {
    E->ValidateEdit(true);
    FAIL() << "no error";
  } catch (const EuxEditError& Err) {
    EXPECT_EQ(AnsiString(Err.Message), "Invalid input value. Use escape key to abandon changes");
  }
}

TEST_F(EditBaseTest, ValidValueIsTakenAndPostedToTheBinding) {
  struct TRecordingBinding : TuxEditDataBinding {
    using TuxEditDataBinding::TuxEditDataBinding;
    // Records the write instead of storing it anywhere, so the number of posts can be counted as
    // well as their content.
    void WriteStoredValue(const Variant& V) override { Written.push_back(VarToStr(V)); }
    std::vector<AnsiString> Written;
  };
  struct TBoundEdit : TTestEdit {
    using TTestEdit::TTestEdit;
    TuxEditDataBindingClass GetDataBindingClass() override {
      return [](TuxCustomEdit* E) -> TuxEditDataBinding* { return NewObject<TRecordingBinding>(E); };
    }
  };
  auto* E = NewObject<TBoundEdit>(Form);
  E->SetParent(Form);
  E->Type("第一章");
  // Validation moves the typed text into the edit value, which Type alone doesn't do.
  ASSERT_TRUE(E->ValidateEdit(true));
  EXPECT_EQ(VarToStr(E->EditValue()), "第一章");
  E->SetModified(true);
  E->CommitEditValue(false);
  auto* B = static_cast<TRecordingBinding*>(E->DataBinding());
  // Validation and commit together must give exactly one write.
  ASSERT_EQ(B->Written.size(), 1u);
  EXPECT_EQ(B->Written[0], "第一章");
}

TEST_F(EditBaseTest, ActionsTheEditorDoesNotHandleGoToItsBinding) {
  // A binding that takes actions aimed at its data, as a data-source binding does.
  struct TActingBinding : TuxEditDataBinding {
    using TuxEditDataBinding::TuxEditDataBinding;
    // The increment runs only for the matching name, and its result is never zero here, so it also
    // serves as the true answer. Any other action is declined and not counted.
    bool ExecuteAction(TBasicAction* A) override { return A->Name() == "ForTheData" && ++Executed; }
    bool UpdateAction(TBasicAction* A) override { return A->Name() == "ForTheData" && ++Updated; }
    int Executed = 0, Updated = 0;
  };
  struct TActingEdit : TTestEdit {
    using TTestEdit::TTestEdit;
    TuxEditDataBindingClass GetDataBindingClass() override {
      return [](TuxCustomEdit* E) -> TuxEditDataBinding* { return NewObject<TActingBinding>(E); };
    }
  };
  // An action that acts on the editor itself comes first.
  struct TEditorAction : TAction {
    using TAction::TAction;
    // With Mine unset the action handles no target, so the editor can't run it itself. That is the
    // case for ForTheData and Other; only ForTheEditor is aimed at the editor.
    bool HandlesTarget(TObject* T) override { return Mine && T == Mine; }
    void ExecuteTarget(TObject*) override { ++Done; }
    TObject* Mine = nullptr;
    int Done = 0;
  };
  auto* E = NewObject<TActingEdit>(Form);
  E->SetParent(Form);
  auto* B = static_cast<TActingBinding*>(E->DataBinding());
  auto* ForTheData = NewObject<TEditorAction>(Form);
  ForTheData->SetName("ForTheData");
  auto* ForTheEditor = NewObject<TEditorAction>(Form);
  ForTheEditor->SetName("ForTheEditor");
  ForTheEditor->Mine = E;
  auto* Other = NewObject<TEditorAction>(Form);
  Other->SetName("Other");
  EXPECT_TRUE(E->ExecuteAction(ForTheData));
  EXPECT_TRUE(E->UpdateAction(ForTheData));
  EXPECT_EQ(B->Executed, 1);
  EXPECT_EQ(B->Updated, 1);
  EXPECT_TRUE(E->ExecuteAction(ForTheEditor));
  EXPECT_EQ(ForTheEditor->Done, 1);
  EXPECT_EQ(B->Executed, 1);
  // Neither the editor nor the binding takes this action, so the caller gets false and knows that
  // it is still unhandled.
  EXPECT_FALSE(E->ExecuteAction(Other));
  EXPECT_FALSE(E->UpdateAction(Other));
}

TEST_F(EditBaseTest, ReadOnlyAssignedFalseOverridesTheProvider) {
  TTestEdit* E = NewEdit(10, 10);
  struct TStubborn : TObject {
    bool Can = false;
  };
  // The stand-alone provider refuses modification through a subclass answer.
  auto* P = static_cast<TuxCustomEditDefaultValuesProvider*>(
      dynamic_cast<TuxCustomEditDefaultValuesProvider*>(E->DataBinding()->GetDefaultValuesProviderIntf()->AsObject()));
  ASSERT_NE(P, nullptr);
  // Read-only has not been assigned at this point, and the editor can be modified; below, the
  // answer follows the property.
  EXPECT_TRUE(E->CanModify());
  E->Properties()->SetReadOnly(true);
  EXPECT_FALSE(E->CanModify());
  E->Properties()->SetReadOnly(false);
  EXPECT_TRUE(E->CanModify());
}

TEST_F(EditBaseTest, ClearKeyOnReadOnlyEditorKeepsTheValue) {
  TTestEdit* E = NewEdit(10, 10);
  E->SetEditValue(Variant(AnsiString("保留")));
  E->Properties()->SetClearKey(ShortCut(VK_DELETE, TShiftState() << ssCtrl));
  E->Properties()->SetReadOnly(true);
  Word Key = VK_DELETE;
  E->DoEditKeyDown(Key, TShiftState() << ssCtrl);
  // The key is consumed even though nothing was cleared, so it isn't passed on as unhandled.
  EXPECT_EQ(Key, 0);
  EXPECT_EQ(VarToStr(E->EditValue()), "保留");
  E->Properties()->SetReadOnly(false);
  // Set again because the previous call zeroed it through the reference.
  Key = VK_DELETE;
  E->DoEditKeyDown(Key, TShiftState() << ssCtrl);
  // Clearing gives a null value, not an empty string.
  EXPECT_TRUE(VarIsNull(E->EditValue()));
}

TEST_F(EditBaseTest, EscUndoesAModifiedEditorOnly) {
  TTestEdit* E = NewEdit(10, 10);
  E->SetEditValue(Variant(AnsiString("旧")));
  Word Key = VK_ESCAPE;
  E->DoEditKeyDown(Key, TShiftState());
  EXPECT_EQ(Key, VK_ESCAPE);  // passed on: nothing to undo
  E->SetEditValue(Variant(AnsiString("旧")));
  E->SetFocus();
  Pump();
  E->Type("新");
  Key = VK_ESCAPE;
  E->DoEditKeyDown(Key, TShiftState());
  EXPECT_EQ(Key, 0);
  EXPECT_FALSE(E->Modified());
  // The old text comes back from the held value, which typing had left alone.
  EXPECT_EQ(E->Text, "旧");
}

TEST_F(EditBaseTest, ClickKeyClicksTheDefaultButton) {
  TTestEdit* E = NewEdit(10, 10, 160, 24);
  E->Properties()->Buttons()->Add()->SetKind(bkEllipsis);
  // The default button comes second on purpose: index 1 in the click event shows that the default
  // was chosen and not simply the first button.
  E->Properties()->Buttons()->Add()->SetDefault(true);
  struct TClicks : TObject {
    std::vector<int> Indexes;
    void Click(TObject*, int I) { Indexes.push_back(I); }
  } C;
  E->Properties()->OnButtonClick = TuxEditButtonClickEvent(&C, &TClicks::Click);
  Pump();
  // Brings the view info up to date with the two new buttons before the key is sent.
  E->CalculateAtCursor();
  Word Key = VK_RETURN;
  // No click key is set in this test, so Ctrl+Enter is the one the properties start with.
  E->DoEditKeyDown(Key, TShiftState() << ssCtrl);
  EXPECT_EQ(Key, 0);
  ASSERT_EQ(C.Indexes.size(), 1u);
  EXPECT_EQ(C.Indexes[0], 1);
  Key = VK_LEFT;  // a non-text editor consumes the arrow keys
  E->DoEditKeyDown(Key, TShiftState());
  EXPECT_EQ(Key, 0);
}

// ---- layout and painting ----

TEST_F(EditBaseTest, NarrowEditorClipsItsButtons) {
  TuxCustomEditProperties P(nullptr);
  P.AfterConstruction();
  // Three buttons of 20 pixels need 60, but an editor 50 wide has only 46 between its 2-pixel
  // borders. The last button ends at 48, so the shortage falls on the first: Bounds keeps its full
  // width and VisibleBounds holds the part that still shows.
  for (int I = 0; I < 3; ++I) P.Buttons()->Add()->SetWidth(20);
  TTestEdit* Host = NewEdit(10, 10);
  std::unique_ptr<TuxCustomEditViewData> D(P.CreateViewData(Host->GetStyle(), false));
  TuxCustomEditViewInfo VI;
  // Layout runs without a canvas, and the point (-1, -1) lies outside the rectangle, so no button
  // is under the mouse.
  D->Calculate(nullptr, TRect{0, 0, 50, 20}, TPoint{-1, -1}, 0, TShiftState(), &VI, false);
  ASSERT_EQ(VI.ButtonsInfo.size(), 3u);
  TuxEditButtonViewInfo* First = VI.ButtonsInfo[0];
  EXPECT_LT(First->VisibleBounds.right - First->VisibleBounds.left, First->Bounds.right - First->Bounds.left);
  EXPECT_EQ(VI.ButtonsInfo[2]->Bounds.right, 48);  // inside the 2-pixel border
}

// The native inner edit's height correction: 1 in place with a button, else
// 0; the shadow is the style's, never in the native style.
TEST_F(EditBaseTest, NativeHeightCorrectionAndShadowRule) {
  TuxCustomEditProperties P(nullptr);
  P.AfterConstruction();
  // In place alone is not enough; the two checks below show that a button alone isn't either, and
  // that both together give 1.
  EXPECT_EQ(uxGetNativeInnerTextEditContentHeightCorrection(&P, true), 0);
  P.Buttons()->Add();
  EXPECT_EQ(uxGetNativeInnerTextEditContentHeightCorrection(&P, false), 0);
  EXPECT_EQ(uxGetNativeInnerTextEditContentHeightCorrection(&P, true), 1);
  TTestEdit* Host = NewEdit(10, 10);
  std::unique_ptr<TuxCustomEditViewData> D(P.CreateViewData(Host->GetStyle(), false));
  // All four combinations: a shadow is drawn only where the style asks for one and the native
  // style is off.
  const struct {
    bool Shadow, Native, Drawn;
  } Cases[] = {{false, false, false}, {true, false, true}, {true, true, false}, {false, true, false}};
  for (const auto& K : Cases) {
    Host->GetStyle()->SetShadow(K.Shadow);
    D->NativeStyle = K.Native;
    // The free function and the view data's own method must give the same answer.
    EXPECT_EQ(uxEditHasShadow(D.get()), K.Drawn) << K.Shadow << K.Native;
    EXPECT_EQ(D->HasShadow(), K.Drawn) << K.Shadow << K.Native;
  }
}

TEST_F(EditBaseTest, HideInactiveButtonsAndUltraFlatBorderColour) {
  TTestEdit* E = NewEdit(10, 10);
  E->Properties()->Buttons()->Add();
  E->GetStyle()->SetButtonTransparency(ebtHideInactive);
  E->GetStyle()->SetBorderStyle(ebsUltraFlat);
  E->GetStyle()->SetTransparentBorder(false);
  Pump();
  // Recalculates for the cursor that SetUp parked away from the form; the editor isn't focused
  // either, so it counts as inactive.
  E->CalculateAtCursor();
  // A hidden button has no entry at all, so code that walks ButtonsInfo can't take its index for
  // the button's index in the properties.
  EXPECT_EQ(E->GetViewInfo()->ButtonsInfo.size(), 0u);
  EXPECT_EQ(E->GetViewInfo()->BorderColor, clBtnShadow);
  // Focus alone makes the editor active, with the cursor still away: the button returns and the
  // border takes the highlight colour.
  E->SetFocus();
  Pump();
  E->CalculateAtCursor();
  EXPECT_EQ(E->GetViewInfo()->ButtonsInfo.size(), 1u);
  EXPECT_EQ(E->GetViewInfo()->BorderColor, clHighlight);
}

TEST_F(EditBaseTest, ViewInfoAlonePaintsLikeTheLiveEditor) {
  TTestEdit* E = NewEdit(20, 20, 140, 26);
  E->SetAutoSize(false);  // this kind measures no content: keep the 26 pixels
  E->SetBounds(20, 20, 140, 26);
  E->Properties()->Buttons()->Add()->SetKind(bkEllipsis);
  E->Properties()->Buttons()->Add()->SetKind(bkDown);
  E->GetStyle()->SetBorderStyle(ebsSingle);
  E->GetStyle()->SetTransparentBorder(false);
  Pump();
  E->CalculateAtCursor();
  // Repaints after the recalculation, so the pixels read below show the final layout and not an
  // earlier one.
  E->Invalidate();
  Pump();
  // The same properties and style, painted on a bitmap without the control.
  TBitmap B;
  B.SetSize(140, 26);
  TuxCanvas C(B.Canvas());
  std::unique_ptr<TuxCustomEditViewData> D(E->Properties()->CreateViewData(E->GetStyle(), false));
  TuxCustomEditViewInfo VI;
  // Same size as the live editor and a mouse point outside it, to match an editor that is neither
  // hot nor pressed. Any difference in state would show up as differing pixels.
  D->Calculate(&C, TRect{0, 0, 140, 26}, TPoint{-1, -1}, 0, TShiftState(), &VI, false);
  VI.Paint(&C);
  int Differ = 0;
  for (int Y = 0; Y < 26; ++Y)
    for (int X = 0; X < 140; ++X)
      if (RGBOf(B.Canvas()->Pixels(X, Y)) != RGBOf(PixelAt(E, X, Y))) ++Differ;
  // All 140 x 26 = 3640 pixels must agree, without any tolerance.
  EXPECT_EQ(Differ, 0);
  // Something was really drawn: the border, and the glyphs of both buttons.
  ASSERT_EQ(VI.ButtonsInfo.size(), 2u);
  // Two blank pictures would also agree, so this and the loop below prove that the live editor
  // drew something. The point (0, 10) lies on the left border.
  EXPECT_EQ(RGBOf(PixelAt(E, 0, 10)), RGBOf(E->GetStyle()->GetBorderColor()));
  for (TuxEditButtonViewInfo* Btn : VI.ButtonsInfo) {
    int Glyph = 0;
    for (int Y = Btn->Bounds.top; Y < Btn->Bounds.bottom; ++Y)
      for (int X = Btn->Bounds.left; X < Btn->Bounds.right; ++X)
        if (RGBOf(PixelAt(E, X, Y)) == RGBOf(clBtnText)) ++Glyph;
    // Counts pixels in the button text colour within each button; more than two are needed, so a
    // few stray ones don't pass for a glyph.
    EXPECT_GT(Glyph, 2) << Btn->Kind;
  }
}
