// Data fields and relations, the data provider's editing protocol, and the
// keys and save objects that carry record state across a reload.
#include <gtest/gtest.h>

#include "ctltest.h"
#include "data/uxdataconsts.h"

namespace ctltest {
namespace {

// Puts controllers through three layers: the field list with its shared, internal and relation
// fields, the provider's edit cycle, and the saving of record state by key. ProviderTest loads its
// records before it attaches the Recorder, so the log holds only what a test itself causes. The
// keyed classes name their first column as the key. The reload tests then rewrite the records
// between BeginFullUpdate and EndFullUpdate and check that selection and expanded details come
// back on the records with the same keys, wherever those now stand.
TEST(DataFields, SharingFollowsTheChainAndRefusesCycles) {
  auto c = NewController();
  c->AddColumn("A", TuxIntegerValueType::Instance());
  c->AddColumn("B", TuxIntegerValueType::Instance());
  c->AddColumn("C", TuxIntegerValueType::Instance());
  TuxCustomDataField* a = c->GetItemField(0);
  TuxCustomDataField* b = c->GetItemField(1);
  TuxCustomDataField* f = c->GetItemField(2);
  b->SetSharedWith(a);
  EXPECT_EQ(b->ValueDefinition(), a->ValueDefinition());
  a->SetSharedWith(b);  // b already shares a: refused
  EXPECT_EQ(a->SharedWith(), nullptr);
  f->SetSharedWith(b);  // the end of b's chain is a
  EXPECT_EQ(f->SharedWith(), a);

  c->SetRecordCount(1);
  // Written through item 0, whose field is a; the value has to outlive the removal of that column.
  c->SetValue(0, 0, Variant(7));
  // Destroying a field that two others share: the first takes its data over,
  // the second then shares the first.
  c->RemoveItem(c->Columns[0]);
  EXPECT_EQ(b->SharedWith(), nullptr);
  EXPECT_EQ(f->SharedWith(), b);
  EXPECT_EQ(c->GetValue(0, 0).AsInteger(), 7);  // b is item 0 now
}

TEST(DataFields, InternalFieldsStayAfterTheItems) {
  auto c = NewController();
  // Made before the column on purpose: the column's field must still be placed ahead of it, so
  // that item index 0 also finds that field in the field list.
  TuxCustomDataField* internal = c->CreateInternalField();
  c->AddColumn("A", TuxIntegerValueType::Instance());
  EXPECT_EQ(c->GetItemCount(), 1);
  EXPECT_EQ(c->Fields()->Count(), 2);
  EXPECT_EQ(c->Fields()->Items(1), internal);
  EXPECT_EQ(c->GetItemField(0)->Item(), c->Columns[0]);
}

TEST(DataFields, TheFirstRelationMakesTheDetailObjectFieldAndTheLastFreesIt) {
  auto c = NewController();
  c->AddColumn("A", TuxIntegerValueType::Instance());
  TuxCustomDataRelationList* relations = c->GetRelations();
  EXPECT_EQ(relations->DetailObjectField(), nullptr);
  Column level;
  TuxCustomDataRelation* r = relations->Add(&level);
  ASSERT_NE(relations->DetailObjectField(), nullptr);
  EXPECT_TRUE(relations->DetailObjectField()->IsInternal());
  EXPECT_EQ(c->GetItemCount(), 1);
  EXPECT_EQ(relations->RelationByItem(&level), r);
  EXPECT_EQ(r->GetMasterDataController(), c.get());
  // Deleting the relation directly also takes it out of its list. Being the last one, it takes the
  // detail object field along, which leaves only the field of column A.
  delete r;
  EXPECT_EQ(relations->GetCount(), 0);
  EXPECT_EQ(relations->DetailObjectField(), nullptr);
  EXPECT_EQ(c->Fields()->Count(), 1);
}

// ---------------------------------------------------------------------------

class ProviderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    c = NewController();
    text = c->AddColumn("Text", TuxStringValueType::Instance());
    number = c->AddColumn("Number", TuxIntegerValueType::Instance());
    // Record i holds the number i + 1, so grouping by Number gives each record a group of its own.
    c->Load({{Variant("a"), Variant(1)}, {Variant("b"), Variant(2)}, {Variant("c"), Variant(3)}});
    rec = std::make_unique<Recorder>(c.get());
  }
  ControllerPtr c;
  // Declared after c and so destroyed before it, while the controller it was given still exists.
  std::unique_ptr<Recorder> rec;
  int text = 0, number = 0;
};

TEST_F(ProviderTest, AnInsertNobodyChangedIsCancelledByPost) {
  c->ChangeFocusedRowIndex(1);
  c->Insert();
  EXPECT_EQ(c->GetRecordCount(), 4);
  // Masking with both bits shows that the insert bit stands alone: no value has been set yet, and
  // that is what makes Post drop the record.
  EXPECT_EQ(c->GetEditState() & (dceInsert | dceEdit), dceInsert);
  EXPECT_EQ(c->GetFocusedRecordIndex(), 1);  // inserted before the focused record
  rec->Log.clear();
  c->Post();
  EXPECT_EQ(c->GetRecordCount(), 3);
  EXPECT_FALSE(c->IsEditing());
  EXPECT_TRUE(rec->Has("TuxDataChangedInfo(4,-1,-1)")) << rec->Log.front();
}

TEST_F(ProviderTest, CancelRestoresTheValuesFromTheSavedCopy) {
  c->ChangeFocusedRowIndex(1);
  c->Edit();
  ASSERT_TRUE(c->IsEditing());
  // The copy made by Edit lies under a negative index, apart from the ordinary records; 0 means
  // that there is no copy, as the check after Cancel shows.
  const int saved = c->Provider()->SavedRecordIndex();
  EXPECT_LT(saved, 0);
  EXPECT_TRUE(c->SetEditValue(text, Variant("changed"), evsValue));
  // The new value is visible before any Post, so Cancel depends on the copy to bring "b" back.
  EXPECT_EQ(c->GetValue(1, text).AsString(), "changed");
  EXPECT_EQ(c->GetEditState() & dceModified, dceModified);
  c->Cancel();
  EXPECT_EQ(c->GetValue(1, text).AsString(), "b");
  EXPECT_EQ(c->Provider()->SavedRecordIndex(), 0);
  EXPECT_FALSE(c->IsEditing());
}

TEST_F(ProviderTest, AnEmptyEditorTextIsNullButAnEmptyValueIsKept) {
  c->ChangeFocusedRowIndex(0);
  // SetEditValue starts the edit by itself, without a call of Edit. Its last argument decides what
  // "" means: as editor text it becomes NULL, as a value it stays an empty string.
  c->SetEditValue(text, Variant(""), evsText);
  EXPECT_TRUE(c->GetValue(0, text).IsNull());
  c->SetEditValue(text, Variant(""), evsValue);
  EXPECT_FALSE(c->GetValue(0, text).IsNull());
  EXPECT_EQ(c->GetValue(0, text).AsString(), "");
  c->Post();
}

TEST_F(ProviderTest, EditValueWithoutAnEditedRecordRaises) {
  // Starts with a value, so the IsNull check below proves that GetEditValue cleared it before
  // raising.
  Variant v = Variant(5);
  try {
    c->Provider()->GetEditValue(uxNullEditingRecordIndex, c->GetItemField(0), v, evsValue);
    FAIL();
  } catch (const EuxInvalidDataControllerOperation& e) {
    EXPECT_STREQ(e.what(), "RecordIndex out of range");
  }
  EXPECT_TRUE(v.IsNull());
  // As a signed 32-bit number this is -2147483647, one above the lowest int, so neither 0 nor -1
  // can be taken for the null index.
  EXPECT_EQ(uxNullEditingRecordIndex, static_cast<int>(0x80000001u));
}

TEST_F(ProviderTest, ADataChangeWhileFrozenEndsTheEditWithoutReachingTheController) {
  c->ChangeFocusedRowIndex(0);
  c->Edit();
  ASSERT_TRUE(c->IsEditing());
  c->Provider()->Freeze();
  // Cleared after Edit, so that notifications from focusing and editing don't count. What is
  // checked is that neither DataChanged nor the later Unfreeze reports anything.
  rec->Log.clear();
  c->Provider()->DataChanged(dcDataChanged, -1, -1);
  c->Provider()->Unfreeze();
  EXPECT_FALSE(c->IsEditing());
  EXPECT_TRUE(rec->Log.empty());
}

TEST_F(ProviderTest, InsertTakesTheGroupingValuesOfItsNeighbour) {
  c->Groups()->ChangeGroupIndex(number, 0);
  c->Groups()->FullExpand();
  struct NewRecord : TObject {
    // A value that the inserted record does not have, so an event that never fires shows up as a
    // mismatch.
    int record = -2;
    void Handle(TuxCustomDataController*, int R) { record = R; }
  } handler;
  c->OnNewRecord = TuxDataDetailExpandedEvent(&handler, &NewRecord::Handle);
  c->ChangeFocusedRecordIndex(2);  // the group of 3
  c->Insert();
  const int inserted = c->GetEditingRecordIndex();
  EXPECT_EQ(handler.record, inserted);
  // Record 2, focused at the time of the insert, holds 3. The test never sets this value itself.
  EXPECT_EQ(c->GetValue(inserted, number).AsInteger(), 3);
  // Post cancels an insert that nobody changed, so a value is set to make the count reach 4.
  c->SetEditValue(text, Variant("new"), evsValue);
  c->Post();
  EXPECT_EQ(c->GetRecordCount(), 4);
}

// ---------------------------------------------------------------------------
// Keys

// A controller whose records are identified by the value of its first column.
class KeyedController : public TestController {
  PV_CLASS(KeyedController, TestController)
 public:
  using TestController::TestController;
  void GetKeyFields(std::vector<TuxCustomDataField*>& List) override { List.push_back(GetItemField(0)); }
  bool IsProviderDataSource() override { return true; }
};

TEST(DataKeys, TheBaseControllerSavesNothingByKey) {
  auto c = NewController();
  c->AddColumn("K", TuxIntegerValueType::Instance());
  c->Load({{Variant(1)}, {Variant(2)}});
  c->SetMultiSelect(true);
  c->ChangeRowSelection(1, true);
  TuxSaveObject save;
  // Row 1 is selected here, so the empty key lists come from the base controller and not from an
  // empty selection.
  save.SaveState(c.get());
  EXPECT_EQ(save.SelectedKeys()->Count(), 0);
  EXPECT_EQ(save.DetailKeys()->Count(), 0);
}

TEST(DataKeys, TheSelectionFollowsItsRecordsByKeyAcrossAReload) {
  std::unique_ptr<KeyedController, ControllerDeleter> c(NewObject<KeyedController>(nullptr));
  c->AddColumn("K", TuxIntegerValueType::Instance());
  // Key 20 stands in records 1 and 3, to show how duplicate keys are matched.
  c->Load({{Variant(10)}, {Variant(20)}, {Variant(30)}, {Variant(20)}});
  c->SetMultiSelect(true);
  c->ChangeFocusedRowIndex(0);
  c->ClearSelection();
  c->ChangeRowSelection(1, true);  // key 20
  c->ChangeRowSelection(2, true);  // key 30
  c->ChangeRowSelection(3, true);  // key 20 again
  // Must come before the records are rewritten, because the loop below overwrites the keys the
  // selection is to be found by.
  c->BeginFullUpdate();
  // The reload: 30 disappears, the others move.
  c->SetRecordCount(3);
  // The selected keys were 20, 30 and 20. Among the new keys the two 20s take records 0 and 2, and
  // 30 finds nothing. Record 1 now holds 10 and stays unselected, although row 1 was selected
  // before.
  const int keys[] = {20, 10, 20};
  for (int i = 0; i < 3; ++i) c->SetValue(i, 0, Variant(keys[i]));
  c->EndFullUpdate();
  // 30 is gone; each saved 20 matched at most one record, the first one found.
  std::vector<int> records;
  for (int i = 0; i < c->GetSelectedCount(); ++i) records.push_back(c->GetRowInfo(c->GetSelectedRowIndex(i)).RecordIndex);
  EXPECT_EQ(records, (std::vector<int>{0, 2}));
}


// Keyed controllers on three levels: each detail is a keyed controller whose
// records are its master's key times ten plus 1, 2 and 3, and a detail of a
// detail finds its pattern through its own pattern's relation.
class KeyedMasterController : public KeyedController {
  PV_CLASS(KeyedMasterController, KeyedController)
 public:
  using KeyedController::KeyedController;
  TObject* CreateDetailDataController(TuxCustomDataRelation* Relation, int RecordIndex) override {
    auto* pattern = static_cast<KeyedMasterController*>(Relation->DetailDataController());
    // A detail's own relation carries no pattern. The way leads through the master relation to the
    // pattern of this controller, and there to the relation with the same index: a detail of
    // master reaches scenes through chapters. Both relation lists must therefore keep the same
    // order.
    if (!pattern && GetMasterRelation())
      pattern = static_cast<KeyedMasterController*>(GetMasterRelation()
                                                        ->DetailDataController()
                                                        ->GetRelations()
                                                        ->RelationItems(Relation->GetIndex())
                                                        ->DetailDataController());
    if (!pattern) return nullptr;
    auto* detail = NewObject<KeyedMasterController>(nullptr);
    detail->AddColumn("K", TuxIntegerValueType::Instance());
    // Copies only the first relation, which is enough while a pattern has at most one. The copy
    // gets the item but no detail controller, hence the detour above.
    if (pattern->GetRelations()->GetCount() > 0) detail->GetRelations()->Add(pattern->GetRelations()->RelationItems(0)->Item());
    detail->SetMasterRelation(Relation, RecordIndex);
    // Key 2 gives 21, 22 and 23, and key 23 gives 231, 232 and 233.
    const int key = GetValue(RecordIndex, 0).AsInteger();
    detail->Load({{Variant(key * 10 + 1)}, {Variant(key * 10 + 2)}, {Variant(key * 10 + 3)}});
    return detail;
  }
};

TEST(DataKeys, DetailsExpandedTwoLevelsDeepAreExpandedAgainAfterAReload) {
  using Ptr = std::unique_ptr<KeyedMasterController, ControllerDeleter>;
  auto make = [] {
    Ptr c(NewObject<KeyedMasterController>(nullptr));
    c->AddColumn("K", TuxIntegerValueType::Instance());
    return c;
  };
  Ptr master = make(), chapters = make(), scenes = make();
  Column chapterLevel, sceneLevel;
  chapters->SetPatternMasterRelation(master->GetRelations()->Add(&chapterLevel), true);
  scenes->SetPatternMasterRelation(chapters->GetRelations()->Add(&sceneLevel), true);
  master->Load({{Variant(1)}, {Variant(2)}, {Variant(3)}});
  ASSERT_TRUE(master->ChangeDetailExpanding(1, true));  // key 2
  TuxCustomDataController* detail = master->GetDetailController(1, 0);
  ASSERT_NE(detail, nullptr);
  ASSERT_TRUE(detail->ChangeDetailExpanding(2, true));  // key 23
  // The reload: key 1 goes, key 2 moves to the first record, key 5 comes.
  master->BeginFullUpdate();
  // Going through zero drops the old records instead of reusing them, so an expanded state can
  // return only by key, not by position.
  master->SetRecordCount(0);
  master->SetRecordCount(3);
  const int keys[] = {2, 5, 3};
  for (int i = 0; i < 3; ++i) master->SetValue(i, 0, Variant(keys[i]));
  master->EndFullUpdate();
  EXPECT_TRUE(master->GetDetailExpanded(0));
  EXPECT_FALSE(master->GetDetailExpanded(1));
  EXPECT_FALSE(master->GetDetailExpanded(2));
  // Fetched again, because the earlier pointer belonged to a record that the reload removed.
  detail = master->GetDetailController(0, 0);
  ASSERT_NE(detail, nullptr);
  ASSERT_EQ(detail->GetRecordCount(), 3);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(detail->GetDetailExpanded(r), detail->GetValue(r, 0).AsInteger() == 23) << r;
  // Locals are destroyed in reverse order, so the two level columns would go before the
  // controllers; the master's relations are removed while everything they refer to still exists.
  master->GetRelations()->RemoveAllRelations();
}

}  // namespace
}  // namespace ctltest
