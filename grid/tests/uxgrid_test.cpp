// The grid core on the headless backend: the change queue, levels, views made
// and freed while changes wait, the view information cache and hit tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/framework_init.h"
#include "framework/tests/uxtestresources.h"
#include "grid/grid_init.h"
#include "grid/tests/gridtestviews.h"
#include "grid/uxgrid.h"
#include "grid/uxgridcells.h"
#include "pagecontrol/pagecontrol_init.h"
#include "platform/controls/tests/ctltest.h"

namespace {

// Shared record of executed changes. Changes handed to the queue are never deleted by the tests,
// so what they did is read from here and not from the objects. SetUp empties it, and a test that
// compares two phases empties it again between them.
std::vector<std::string> gLog;

// A change that records its run and optionally claims to be covered by a kind.
class TLogChange : public TuxCustomGridViewChange {
  PV_CLASS(TLogChange, TuxCustomGridViewChange)
 public:
  // By default a change may wait in the queue and may run while the grid is locked. Passing false
  // for either flag takes it out of the normal batch handling.
  TLogChange(TuxCustomGridView* V, std::string AName, bool APostpone = true, bool ALocked = true)
      : TuxCustomGridViewChange(V), Name(std::move(AName)), Postpone(APostpone), Locked(ALocked) {}
  std::string Name;
  bool Postpone, Locked;
  // The suffix tells whether the grid's lock was held during the run. Control is tested first
  // because a view without a grid has none; its change logs the bare name.
  void Execute() override {
    gLog.push_back(Name + (Control && Control->IsUpdateLocked() ? "+locked" : ""));
  }
  // The cast is reached only when the base comparison has already agreed. The name then separates
  // changes of the same view, so "a" merges with "a" but not with "b".
  bool SameAs(TuxCustomGridChange* O) override {
    return TuxCustomGridViewChange::SameAs(O) && static_cast<TLogChange*>(O)->Name == Name;
  }
  bool CanPostpone() override { return Postpone; }
  bool CanRunLocked() override { return Locked; }
};

class TTestCacheItem : public TuxCustomGridViewInfoCacheItem {
  PV_CLASS(TTestCacheItem, TuxCustomGridViewInfoCacheItem)
 public:
  using TuxCustomGridViewInfoCacheItem::TuxCustomGridViewInfoCacheItem;
  // 17 marks an item whose values were never dropped and -1 one whose values were, so a test can
  // tell the two apart without a real measurement.
  int Height = 17;
  void UnassignValues(bool) override { Height = -1; }
};

class TTestCache : public TuxCustomGridViewInfoCache {
  PV_CLASS(TTestCache, TuxCustomGridViewInfoCache)
 public:
  using TuxCustomGridViewInfoCache::TuxCustomGridViewInfoCache;
  TuxCustomGridViewInfoCacheItem* CreateItem(int Index) override { return new TTestCacheItem(this, Index); }
};

class TTestViewInfo : public TuxCustomGridViewInfo {
  PV_CLASS(TTestViewInfo, TuxCustomGridViewInfo)
 public:
  using TuxCustomGridViewInfo::TuxCustomGridViewInfo;
  int Calculations = 0;
  // Calculating does nothing but count, which lets tests compare the counter before and after an
  // action to see how many layouts it caused.
  void DoCalculate() override { ++Calculations; }
};

class TTestView : public TuxCustomGridView {
  PV_CLASS(TTestView, TuxCustomGridView)
 public:
  using TuxCustomGridView::TuxCustomGridView;
  // The cast holds because GetViewInfoClass names TTestViewInfo or, in TButtonView, a class
  // derived from it. A view overriding that method with an unrelated class would break this
  // accessor.
  TTestViewInfo* TestViewInfo() const { return static_cast<TTestViewInfo*>(ViewInfo()); }
  int RecordCountRuns = 0;
  void ControllerRecordCountChanged() override { ++RecordCountRuns; }
  // The answer is yes for whatever view is passed, so a detail clone counts as visible although no
  // test expands a master row.
  bool IsDetailVisible(TuxCustomGridView*) override { return true; }

 protected:
  TClass GetDataControllerClass() override { return TTestDataController::StaticClass(); }
  TClass GetViewDataClass() override { return TTestViewData::StaticClass(); }
  TClass GetViewInfoClass() override { return TTestViewInfo::StaticClass(); }
  TClass GetViewInfoCacheClass() override { return TTestCache::StaticClass(); }
};

class TButtonHitTest : public TuxCustomGridViewHitTest {
  PV_CLASS(TButtonHitTest, TuxCustomGridViewHitTest)
 public:
  // Differs from the 0 that the plain view hit test reports, so a hit on the cell cannot be
  // mistaken for a hit on the empty view.
  int GetHitTestCode() override { return 100; }
};

// One pressable cell at (10, 10)-(60, 30) of the site.
class TButtonCell : public TuxCustomGridViewCellViewInfo {
  PV_CLASS(TButtonCell, TuxCustomGridViewCellViewInfo)
 public:
  using TuxCustomGridViewCellViewInfo::TuxCustomGridViewCellViewInfo;
  int Clicks = 0;
  TClass GetHitTestClass() override { return TButtonHitTest::StaticClass(); }
  bool IsHotTrackable() override { return true; }
  bool CaptureMouseOnPress() override { return true; }
  void Click() override { ++Clicks; }
};

class TButtonViewInfo : public TTestViewInfo {
  PV_CLASS(TButtonViewInfo, TTestViewInfo)
 public:
  using TTestViewInfo::TTestViewInfo;
  // The view info owns the cell. When no calculation ever ran, Cell is still null and the delete
  // does nothing.
  ~TButtonViewInfo() override { delete Cell; }
  TButtonCell* Cell = nullptr;
  // The cell is made by the first calculation and reused by later ones, so its click count and
  // state survive a new layout and a pointer taken by a test stays valid. Left 10 plus width 50
  // gives the right edge 60; top 10 plus height 20 gives the bottom edge 30. Calculations is not
  // raised here.
  void DoCalculate() override {
    if (!Cell) Cell = new TButtonCell(this);
    Cell->Calculate(10, 10, 50, 20);
  }
  // The cell is asked first and the view answers for the rest: (20, 15) lies in the cell, while
  // (120, 80) falls through to the inherited test. Before the first calculation there is no cell
  // to ask.
  TuxCustomGridHitTest* GetHitTest(const TPoint& P) override {
    if (Cell)
      if (TuxCustomGridHitTest* H = Cell->GetHitTest(P)) return H;
    return TTestViewInfo::GetHitTest(P);
  }
};

class TButtonView : public TTestView {
  PV_CLASS(TButtonView, TTestView)
 public:
  using TTestView::TTestView;
  // Null until the view has been calculated once, so callers need a layout, such as from
  // Grid->SizeChanged(), before using it.
  TButtonCell* Cell() const { return static_cast<TButtonViewInfo*>(ViewInfo())->Cell; }

 protected:
  TClass GetViewInfoClass() override { return TButtonViewInfo::StaticClass(); }
};

class GridTest : public CtlTest {
 protected:
  TForm* Form = nullptr;
  TuxGridControl* Grid = nullptr;
  // The three units are initialised before any grid object exists, each after the one it builds
  // on. The form owns the grid and is shown last, with the grid already placed on it.
  void SetUp() override {
    CtlTest::SetUp();
    InitFramework();
    InitPageControl();
    InitGrid();
    gLog.clear();
    Form = new TForm(nullptr, 0);
    Form->SetBounds(100, 100, 400, 300);
    Grid = NewObject<TuxGridControl>(Form);
    Grid->SetBounds(0, 0, 300, 200);
    Grid->SetParent(Form);
    Form->Show();
  }
  // The form goes first, taking grid and views with it while their units are still alive; the
  // units then close in reverse order. A test that deletes the form itself must set Form to null,
  // which makes this delete harmless.
  void TearDown() override {
    delete Form;
    FinalizeGrid();
    FinalizePageControl();
    FinalizeFramework();
    CtlTest::TearDown();
  }
  // The form owns the view, so tests need not free it. The view gets its control before it is
  // linked to the level.
  TTestView* NewView(TuxGridLevel* Level) {
    auto* V = NewObject<TTestView>(Form);
    V->SetControl(Grid);
    Level->SetGridView(V);
    return V;
  }
  TuxGridLevel* NewTopLevel() { return Grid->RootLevel()->Add(); }
};

// Start-up installs the select-row cursor under its number: a black arrow
// pointing right, its hot spot on the tip.
class GridCursorTest : public CtlTest {};

TEST_F(GridCursorTest, SelectRowCursorIsInstalledWithItsHotSpotOnTheTip) {
  // The source cursors must be registered before InitGrid, which picks up the select-row cursor
  // while it installs its own. This fixture does no grid set-up, so the test controls that order
  // itself.
  RegisterSourceCursors();
  InitGrid();
  HCURSOR H = LoadCursorA(nullptr, "UX_GRIDSELECTROWCURSOR");
  ASSERT_NE(H, nullptr);
  EXPECT_EQ(Screen->Cursors(crUxGridSelectRow), H);
  EXPECT_EQ(crGridSelectRow, crUxGridSelectRow);
  std::vector<std::uint32_t> Px;
  int W = 0, Ht = 0;
  POINT Hot{-1, -1};
  ASSERT_TRUE(PvCursorImage(H, Px, &W, &Ht, &Hot));
  ASSERT_EQ(W, 32);
  ASSERT_EQ(Ht, 32);
  // Pixels are stored row by row, 32 to a row, so (X, Y) is found at Y * 32 + X. The size checks
  // above make this index valid.
  auto At = [&](int X, int Y) { return Px[std::size_t(Y) * 32 + X]; };
  EXPECT_EQ(At(Hot.x, Hot.y), 0xFF000000u) << "hot spot on the black tip";
  EXPECT_NE(At(Hot.x + 1, Hot.y), 0xFF000000u) << "nothing black beyond the tip";
  EXPECT_EQ(At(Hot.x - 6, Hot.y), 0xFF000000u) << "the shaft runs left of the tip";
  FinalizeGrid();
}

TEST_F(GridTest, QueueMergesDropsAndPostpones) {
  TTestView* V = NewView(NewTopLevel());
  TTestView* W = NewView(NewTopLevel());
  // Post runs between BeginUpdate and EndUpdate. WhileLocked is what must have run by then,
  // AfterUnlock what the closing EndUpdate must add.
  struct Case {
    const char* Name;
    std::function<void()> Post;
    std::vector<std::string> WhileLocked, AfterUnlock;
  };
  // A single waiting change runs after the lock is gone and logs plain "a". Two or more run as a
  // batch under a lock of their own, hence "a+locked" twice in the second case.
  std::vector<Case> Cases = {
      {"identical changes run once",
       [&] {
         Grid->AddChange(new TLogChange(V, "a"));
         Grid->AddChange(new TLogChange(V, "a"));
       },
       {},
       {"a"}},
      {"same change of two views runs twice",
       [&] {
         Grid->AddChange(new TLogChange(V, "a"));
         Grid->AddChange(new TLogChange(W, "a"));
       },
       {},
       {"a+locked", "a+locked"}},
      {"a change that cannot wait runs at once",
       [&] {
         // The change refuses to wait, so it runs inside AddChange with the caller's lock still
         // held and logs "now+locked". Only "later" is left for the unlock, and being alone it
         // runs unlocked.
         Grid->AddChange(new TLogChange(V, "now", false));
         Grid->AddChange(new TLogChange(V, "later"));
       },
       {"now+locked"},
       {"later"}},
      {"a change that must run unlocked sees no lock inside a batch",
       [&] {
         Grid->AddChange(new TLogChange(V, "first"));
         // The batch lock is lifted for this one change and taken again for the next, and the
         // posting order is kept.
         Grid->AddChange(new TLogChange(V, "free", true, false));
         Grid->AddChange(new TLogChange(V, "last"));
       },
       {},
       {"first+locked", "free", "last+locked"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    gLog.clear();
    Grid->BeginUpdate();
    C.Post();
    EXPECT_EQ(gLog, C.WhileLocked);
    // Emptied a second time so that the entries checked after EndUpdate cannot include those of
    // the locked phase.
    gLog.clear();
    Grid->EndUpdate();
    EXPECT_EQ(gLog, C.AfterUnlock);
    EXPECT_FALSE(Grid->IsUpdateLocked());
    EXPECT_EQ(Grid->ChangeCount(), 0);
  }
}

TEST_F(GridTest, CoveredChangesAreDroppedWhateverTheirOrder) {
  TTestView* V = NewView(NewTopLevel());
  // The last argument limits the size change to its own view; the partner in the first case passes
  // false there and so reaches further.
  auto Own = [&]() -> TuxCustomGridChange* { return new TuxGridSizeChange(V, true, true); };
  // (first, second, expected surviving class names)
  struct Case {
    const char* Name;
    TuxCustomGridChange *A, *B;
    TClass Survivor;
  };
  // The changes are built anew for each order, because every case deletes its pair when done. The
  // second pass swaps them to show that position in the queue does not decide the survivor.
  for (int Order = 0; Order < 2; ++Order) {
    std::vector<Case> Cases = {
        {"own-view size change under a full one", Own(), new TuxGridSizeChange(V, true, false),
         TuxGridSizeChange::StaticClass()},
        {"view repaint under the view's layout", new TuxGridViewChange(V), new TuxGridLayoutChange(V),
         TuxGridLayoutChange::StaticClass()},
        {"view layout under the whole grid's layout", new TuxGridLayoutChange(V), new TuxGridLayoutChange(nullptr),
         TuxGridLayoutChange::StaticClass()},
    };
    for (Case& C : Cases) {
      SCOPED_TRACE(std::string(C.Name) + (Order ? " (reversed)" : ""));
      if (Order) std::swap(C.A, C.B);
      std::vector<TuxCustomGridChange*> List = {C.A, C.B};
      int Covered = 0;
      // With i = 0 the first change is asked about the second, with i = 1 the other way round.
      // Exactly one may say yes: if both did, each would be dropped in favour of the other and the
      // work would be lost.
      for (int i = 0; i < 2; ++i)
        if (List[i]->IsCoveredBy(List[1 - i])) ++Covered;
      EXPECT_EQ(Covered, 1);
      TuxCustomGridChange* Kept = List[0]->IsCoveredBy(List[1]) ? List[1] : List[0];
      EXPECT_EQ(Kept->ClassType(), C.Survivor);
      // Both size changes have the same class, so the class alone cannot show which one survived.
      // The wider one is recognised by OwnViewOnly being false.
      if (C.Survivor == TuxGridSizeChange::StaticClass()) {
        EXPECT_FALSE(static_cast<TuxGridSizeChange*>(Kept)->OwnViewOnly);
      }
      delete C.A;
      delete C.B;
    }
  }
}

TEST_F(GridTest, SizeChangesUnderOneLockRecalculateOnce) {
  TTestView* V = NewView(NewTopLevel());
  // Brings the layout up to date first, so the count taken next does not include work left over
  // from creating the view.
  Grid->SizeChanged();
  const int Before = V->TestViewInfo()->Calculations;
  Grid->BeginUpdate();
  V->SizeChanged();
  V->SizeChanged();
  V->LayoutChanged();
  V->ViewChanged();
  EXPECT_EQ(V->TestViewInfo()->Calculations, Before);
  Grid->EndUpdate();
  // Two size changes, a layout change and a repaint end in one calculation: the duplicate merges
  // and the weaker changes are covered by the size change.
  EXPECT_EQ(V->TestViewInfo()->Calculations, Before + 1);
}

TEST_F(GridTest, DataChangeRunsAtOnceAndCancelledQueueRunsNothing) {
  TTestView* V = NewView(NewTopLevel());
  Grid->BeginUpdate();
  V->PostChange(new TuxGridDataChange(V));
  // The data change has run although the lock is still held; waiting would leave the view with an
  // outdated record count until the unlock.
  EXPECT_EQ(V->RecordCountRuns, 1);
  Grid->AddChange(new TLogChange(V, "dropped"));
  // Ends the lock like EndUpdate but throws the waiting changes away, so "dropped" never reaches
  // the log.
  Grid->CancelUpdate();
  EXPECT_TRUE(gLog.empty());
  EXPECT_EQ(Grid->ChangeCount(), 0);
}

TEST_F(GridTest, ViewFreedWhileItsChangesWaitLeavesNothingBehind) {
  TuxGridLevel* L = NewTopLevel();
  TTestView* V = NewView(L);
  TTestView* W = NewView(NewTopLevel());
  Grid->BeginUpdate();
  V->SizeChanged();
  V->LayoutChanged();
  Grid->AddChange(new TLogChange(W, "other"));
  Grid->AddChange(new TLogChange(V, "gone"));
  // Freeing the view under the lock must take its three waiting changes out of the queue, or
  // EndUpdate would run them on a dead view. Only the change of W remains, which is why the count
  // is 1.
  V->Free();
  EXPECT_EQ(L->GridView(), nullptr);
  EXPECT_EQ(Grid->ChangeCount(), 1);
  Grid->EndUpdate();
  // No "+locked" here, since the one remaining change is not run as a batch.
  EXPECT_EQ(gLog, std::vector<std::string>{"other"});
}

// However a view goes (Free, or a plain delete after a freed predecessor on
// the same level), the control keeps no pointer to it: it no longer shows it,
// focuses it or runs its changes, and tearing the grid down afterwards is safe.
TEST_F(GridTest, DestroyedViewsAreForgottenByTheControl) {
  TuxGridLevel* L = NewTopLevel();
  for (bool Deleted : {false, true}) {
    SCOPED_TRACE(Deleted ? "delete" : "Free");
    TTestView* V = NewView(L);
    Grid->SetFocusedView(V);
    ASSERT_EQ(Grid->FocusedView(), V);
    ASSERT_EQ(Grid->ActiveView(), V);
    // The lock keeps the layout change waiting while the view goes, so the zero count below proves
    // it was removed and not simply run earlier.
    Grid->BeginUpdate();
    V->LayoutChanged();
    if (Deleted)
      delete V;
    else
      V->Free();
    EXPECT_EQ(L->GridView(), nullptr);
    EXPECT_EQ(Grid->FocusedView(), nullptr);
    EXPECT_EQ(Grid->ActiveView(), nullptr);
    EXPECT_EQ(Grid->ChangeCount(), 0);
    Grid->EndUpdate();
    // Painting after the view has gone would touch any pointer the control had kept to it.
    Grid->Invalidate();
    Pump();
  }
  // The level takes a new view after both.
  TTestView* W = NewView(L);
  EXPECT_EQ(Grid->ActiveView(), W);
  // W is still linked and active here, so this covers tearing down a grid that has a live view.
  // Clearing Form keeps TearDown from deleting it twice.
  delete Form;
  Form = nullptr;
}

// A change that frees another view while its batch runs.
class TFreeViewChange : public TuxCustomGridViewChange {
  PV_CLASS(TFreeViewChange, TuxCustomGridViewChange)
 public:
  TFreeViewChange(TuxCustomGridView* V, TuxCustomGridView* AVictim) : TuxCustomGridViewChange(V), Victim(AVictim) {}
  TuxCustomGridView* Victim;
  // Logs before freeing, and without the lock suffix, so the entry is "free" even inside a locked
  // batch.
  void Execute() override {
    gLog.push_back("free");
    Victim->Free();
  }
};

TEST_F(GridTest, ViewFreedByAnEarlierChangeOfTheSameBatchIsSkipped) {
  TTestView* V = NewView(NewTopLevel());
  TTestView* W = NewView(NewTopLevel());
  Grid->BeginUpdate();
  Grid->AddChange(new TFreeViewChange(V, W));
  // This change is already part of the running batch when its view is freed, so it has to be
  // skipped there and not just removed from a waiting queue. The change after it must still run.
  Grid->AddChange(new TLogChange(W, "victim"));
  Grid->AddChange(new TLogChange(V, "after"));
  Grid->EndUpdate();
  EXPECT_EQ(gLog, (std::vector<std::string>{"free", "after+locked"}));
}

TEST_F(GridTest, ViewWithoutControlRunsChangesAtOnce) {
  auto* V = NewObject<TTestView>(Form);
  V->ViewInfo()->Site()->SetBounds(0, 0, 50, 50);
  int Before = V->TestViewInfo()->Calculations;
  EXPECT_TRUE(V->PostChange(new TuxGridLayoutChange(V)));
  // A view without a grid is never shown, so its layout is not calculated.
  EXPECT_EQ(V->TestViewInfo()->Calculations, Before);
  gLog.clear();
  EXPECT_TRUE(V->PostChange(new TLogChange(V, "direct")));
  // With no control there is no queue and no lock: PostChange runs the change before it returns.
  EXPECT_EQ(gLog, std::vector<std::string>{"direct"});
  V->Free();
}

TEST_F(GridTest, LevelsKeepTheActiveLevelAndDetailLimits) {
  TuxGridLevel* A = NewTopLevel();
  TuxGridLevel* B = NewTopLevel();
  EXPECT_EQ(Grid->ActiveLevel(), A);
  // Hiding the active level passes the role to the next visible one, and with none left the active
  // level is null. Showing a level again makes it active.
  A->SetVisible(false);
  EXPECT_EQ(Grid->ActiveLevel(), B);
  B->SetVisible(false);
  EXPECT_EQ(Grid->ActiveLevel(), nullptr);
  A->SetVisible(true);
  EXPECT_EQ(Grid->ActiveLevel(), A);

  A->SetMaxDetailHeight(-5);
  EXPECT_EQ(A->MaxDetailHeight(), 0);
  A->SetMaxDetailHeight(100);
  // CheckHeight corrects its argument in place: 250 is cut to the limit of 100, 80 passes
  // unchanged, and -3 is raised to 0.
  for (auto [In, Out] : std::vector<std::pair<int, int>>{{250, 100}, {80, 80}, {-3, 0}}) {
    int H = In;
    A->CheckHeight(H);
    EXPECT_EQ(H, Out) << In;
  }
  A->Options()->SetDetailFrameWidth(-1);
  EXPECT_EQ(A->Options()->DetailFrameWidth(), 0);
  A->SetCaption("&Go");
  EXPECT_EQ(A->GetDisplayCaption(), "Go");
}

TEST_F(GridTest, LinkingAViewOfAnotherLevelMovesIt) {
  TuxGridLevel* A = NewTopLevel();
  TuxGridLevel* B = NewTopLevel();
  TTestView* V = NewView(A);
  // A view belongs to one level at a time, so linking it to B must also clear A's link and update
  // the view's own level.
  B->SetGridView(V);
  EXPECT_EQ(A->GridView(), nullptr);
  EXPECT_EQ(B->GridView(), V);
  EXPECT_EQ(V->Level(), B);
}

TEST_F(GridTest, DetailLevelClonesItsViewPerMasterRecord) {
  TuxGridLevel* Top = NewTopLevel();
  TTestView* Master = NewView(Top);
  TuxCustomDataController* DC = Master->DataController();
  DC->SetRecordCount(3);
  TuxGridLevel* Detail = Top->Add();
  // A view on a level below another becomes a pattern: it serves as the model for clones, one for
  // each master record opened.
  TTestView* Pattern = NewView(Detail);
  ASSERT_NE(Detail->DataRelation(), nullptr);
  EXPECT_TRUE(Pattern->IsPattern());
  EXPECT_EQ(Pattern->MasterGridView(), Master);

  TuxCustomGridView* C1 = Detail->CreateDetailView(Detail->DataRelation(), 0);
  TuxCustomGridView* C2 = Detail->CreateDetailView(Detail->DataRelation(), 2);
  ASSERT_NE(C1, nullptr);
  ASSERT_NE(C2, nullptr);
  EXPECT_EQ(Pattern->CloneCount(), 2);
  EXPECT_EQ(C1->PatternGridView(), Pattern);
  EXPECT_EQ(C2->MasterRecordIndex(), 2);
  EXPECT_EQ(C1->MasterGridView(), Master);
  EXPECT_TRUE(C1->IsDetailOf(Master));
  EXPECT_FALSE(C1->IsPattern());

  // Changes of a clone wait in the queue while the clone is freed.
  Grid->BeginUpdate();
  C1->LayoutChanged();
  C1->ViewChanged();
  // Freeing the clone must remove its waiting changes and take it off the pattern's clone list, so
  // EndUpdate has nothing stale to run.
  C1->Free();
  EXPECT_EQ(Pattern->CloneCount(), 1);
  Grid->EndUpdate();

  Detail->SetVisible(false);
  // A hidden detail level makes no clones, so callers must be ready for null.
  EXPECT_EQ(Detail->CreateDetailView(Detail->DataRelation(), 1), nullptr);
  C2->Free();
}

TEST_F(GridTest, SizeChangeOfADetailDropsTheMasterRowCache) {
  TuxGridLevel* Top = NewTopLevel();
  TTestView* Master = NewView(Top);
  Master->DataController()->SetRecordCount(3);
  TuxGridLevel* Detail = Top->Add();
  NewView(Detail);
  TuxCustomGridView* Clone = Detail->CreateDetailView(Detail->DataRelation(), 1);
  auto* Cache = Master->ViewInfoCache();
  // Setting the count makes slots without items; an item is made when it is first needed, so slot
  // 1 is still null below.
  Cache->SetCount(3);
  EXPECT_EQ(Cache->Items(1), nullptr);
  // Dropping the clone's values passes up to the master record it belongs to, index 1. That
  // creates the missing item and drops its values, so its height is -1 and not the initial 17. Row
  // 0 stays untouched.
  Clone->ViewInfoCache()->UnassignValues(false);
  ASSERT_NE(Cache->Items(1), nullptr);
  EXPECT_EQ(static_cast<TTestCacheItem*>(Cache->Items(1))->Height, -1);
  EXPECT_EQ(Cache->Items(0), nullptr);
  Clone->Free();
}

TEST_F(GridTest, FocusFallsBackToTheFirstTopLevelView) {
  TTestView* V = NewView(NewTopLevel());
  TTestView* W = NewView(NewTopLevel());
  EXPECT_EQ(Grid->FocusedView(), V);
  Grid->SetFocusedView(W);
  EXPECT_EQ(Grid->FocusedView(), W);
  EXPECT_EQ(Grid->ActiveLevel(), W->Level());
  // Null does not leave the grid without focus: the first top-level view takes over, and W is told
  // that it lost it.
  Grid->SetFocusedView(nullptr);
  EXPECT_EQ(Grid->FocusedView(), V);
  EXPECT_GE(W->Controller()->FocusLostCount, 1);
}

class TTabNotification : public TuxCustomGridNotification {
 public:
  // A bit set: a listener receives kind n only when bit n is on.
  Byte Kinds = 1 << gnkContextMenu;
  bool Handle = false;
  std::vector<int> Seen;
  Byte NotificationKinds() override { return Kinds; }
  // Records the kind, then 100 for a context menu from the keyboard or 101 for one from elsewhere.
  // Setting Handled stops the passing on.
  void Notify(Byte Kind, TObject* Data, bool& Handled) override {
    Seen.push_back(Kind);
    if (auto* D = dynamic_cast<TuxGridContextMenuNotificationData*>(Data)) Seen.push_back(D->FromKeyboard ? 100 : 101);
    Handled = Handle;
  }
};

TEST_F(GridTest, NotificationsReachListenersInOrderUntilHandled) {
  TTabNotification First, Second;
  First.Handle = true;
  Grid->RegisterNotification(&First);
  Grid->RegisterNotification(&Second);
  TuxGridContextMenuNotificationData D(true);
  // First claims the notification, so Second is never asked. A kind nobody listens for returns
  // false, and so does 9, which lies beyond the eight bits of the mask.
  EXPECT_TRUE(Grid->SendNotification(gnkContextMenu, &D));
  EXPECT_EQ(First.Seen, (std::vector<int>{3, 100}));
  EXPECT_TRUE(Second.Seen.empty());
  EXPECT_FALSE(Grid->SendNotification(gnkKeyDown, nullptr));
  EXPECT_FALSE(Grid->SendNotification(9, nullptr));
  // The listeners live on the stack and go before the grid does, so the grid must forget them
  // here.
  Grid->UnregisterNotification(&First);
  Grid->UnregisterNotification(&Second);
}

TEST_F(GridTest, DragOpenKeepsOneTimerForTheSameTab) {
  TuxGridLevel* A = NewTopLevel();
  TuxGridLevel* B = NewTopLevel();
  Grid->StartDragOpen(new TuxGridDragOpenInfoTab(B));
  TuxTimer* T = Grid->DragOpenTimer();
  ASSERT_NE(T, nullptr);
  TuxCustomGridDragOpenInfo* Info = Grid->DragOpenInfo();
  // Asking again for the tab already pending keeps the first request and its running timer, so
  // dragging over one tab does not restart the wait. Another tab replaces the request.
  Grid->StartDragOpen(new TuxGridDragOpenInfoTab(B));
  EXPECT_EQ(Grid->DragOpenInfo(), Info);
  EXPECT_EQ(Grid->DragOpenTimer(), T);
  Grid->StartDragOpen(new TuxGridDragOpenInfoTab(A));
  EXPECT_NE(Grid->DragOpenInfo(), Info);
  Grid->StopDragOpen();
  EXPECT_EQ(Grid->DragOpenTimer(), nullptr);
  Grid->StartDragOpen(new TuxGridDragOpenInfoTab(B));
  // The timer's tick opens the tab and frees the pending state.
  SendMessage(uxTimerWindow()->Handle(), WM_TIMER, Grid->DragOpenTimer()->TimerID(), 0);
  EXPECT_EQ(Grid->ActiveLevel(), B);
  EXPECT_EQ(Grid->DragOpenInfo(), nullptr);
  EXPECT_EQ(Grid->DragOpenTimer(), nullptr);
}

TEST_F(GridTest, HitTestsAreSharedPerClass) {
  TTestView* V = NewView(NewTopLevel());
  TuxCustomGridHitTest* H1 = V->ViewInfo()->GetHitTest(5, 6);
  TuxCustomGridHitTest* H2 = V->ViewInfo()->GetHitTest(7, 8);
  // One hit test object serves the whole class and the second call overwrites the position of the
  // first. Callers must read a result before asking again.
  EXPECT_EQ(H1, H2);
  EXPECT_EQ(H2->Pos.x, 7);
  EXPECT_EQ(H2->GetHitTestCode(), 0);
  EXPECT_EQ(static_cast<TuxCustomGridViewHitTest*>(H2)->GridView, V);
}

TEST_F(GridTest, RegistryPutsDBViewsLast) {
  TuxGridRegisteredViews* R = uxGridRegisteredViews();
  ASSERT_NE(R, nullptr);
  // The table views are registered as "Table" and "DB Table" at start-up.
  R->Register(TTestViewInfo::StaticClass(), "DB Table");
  R->Register(TTestView::StaticClass(), "Table");
  // Two views from start-up plus the two added here. "DB Table" was registered before the second
  // "Table" but still ends up behind it.
  ASSERT_EQ(R->Count(), 4);
  EXPECT_EQ(R->GetDescription(0), "Table");
  EXPECT_EQ(R->GetDescription(1), "Table");
  EXPECT_EQ(R->GetDescription(2), "DB Table");
  EXPECT_EQ(R->GetDescription(3), "DB Table");
}

TEST_F(GridTest, StoredSettingsCarryTheVersion) {
  TTestView* V = NewView(NewTopLevel());
  TStringList Props;
  V->GetStoredProperties(&Props);
  EXPECT_EQ(Props.IndexOf("Version"), 0);
  Variant Value;
  V->GetStoredPropertyValue("Version", Value);
  EXPECT_EQ(Value.AsInteger(), 1);
  V->SetStoredPropertyValue("Version", Variant(1));
  EXPECT_EQ(V->StoredVersion, 1);
}

TEST_F(GridTest, BackgroundBitmapsGrowOnReadAndPostLayout) {
  TTestView* V = NewView(NewTopLevel());
  auto* B = V->BackgroundBitmaps();
  // Reading index 5 grows the list to 6 entries, 0 to 5; the ones never set stay null.
  B->GetValue(5);
  EXPECT_EQ(B->Count(), 6);
  EXPECT_EQ(B->Entry(2), nullptr);
  Grid->SizeChanged();
  const int Before = V->TestViewInfo()->Calculations;
  TBitmap Pic;
  Pic.SetSize(4, 4);
  B->SetBackground(&Pic);
  // No lock is held, so the layout change posted by the new picture is carried out at once.
  EXPECT_GT(V->TestViewInfo()->Calculations, Before);
}

}  // namespace

namespace {

TEST_F(GridTest, SiteFollowsTheGridAndReportsItsFocusRules) {
  TTestView* V = NewView(NewTopLevel());
  Grid->SizeChanged();
  TuxGridSite* S = V->Site();
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(S->Parent(), Grid);
  EXPECT_EQ(S->Width(), Grid->ClientWidth());
  EXPECT_FALSE(S->AllowAutoDragAndDropAtPoint(1, 1, TShiftState{}));
  // The site reports focus on the grid's word alone, without holding the real input focus.
  Grid->SetTreatAsFocused(true);
  EXPECT_TRUE(S->IsFocused());
  // A resize of a placed site recalculates the view.
  const int Before = V->TestViewInfo()->Calculations;
  Grid->SetBounds(0, 0, 260, 180);
  EXPECT_GT(V->TestViewInfo()->Calculations, Before);
  EXPECT_EQ(S->Width(), Grid->ClientWidth());
}

TEST_F(GridTest, HiddenFocusedSiteIsParkedNotRemoved) {
  TTestView* V = NewView(NewTopLevel());
  Grid->SizeChanged();
  TuxGridSite* S = V->Site();
  S->SetFocus();
  ASSERT_TRUE(S->Focused());
  V->ViewInfo()->UpdateSiteVisibility(false);
  EXPECT_EQ(S->Parent(), Grid);
  // Hiding a site that has the focus moves it far outside the grid and leaves it a child, so its
  // parent is unchanged.
  EXPECT_EQ(S->Left(), 30000);
}

}  // namespace

namespace {

// The site's mouse reaches the cell under it through the controller; the cell
// holds the mouse while pressed, so a release outside it is no click.
TEST_F(GridTest, SiteMouseDrivesTheCellUnderIt) {
  auto* V = NewObject<TButtonView>(Form);
  V->SetControl(Grid);
  NewTopLevel()->SetGridView(V);
  // This layout creates the cell, which the checks below depend on.
  Grid->SizeChanged();
  TuxGridSite* S = V->Site();
  ASSERT_NE(S, nullptr);
  ASSERT_NE(V->Cell(), nullptr);
  TButtonCell* Cell = V->Cell();
  // The cell's place is given in site coordinates while the simulated mouse works in screen
  // coordinates. Each input is followed by message processing, as the cell reacts only then.
  auto At = [&](int X, int Y) { return S->ClientToScreen(TPoint{X, Y}); };
  TPoint P = At(20, 15);
  hb->MouseMove(P.x, P.y);
  PvProcessMessages();
  EXPECT_EQ(Cell->State(), gcsHot);
  hb->MouseDown(P.x, P.y);
  PvProcessMessages();
  EXPECT_EQ(Cell->State(), gcsPressed);
  EXPECT_EQ(V->Controller()->MouseCaptureCell(), Cell);
  TPoint Out = At(120, 80);
  hb->MouseMove(Out.x, Out.y);
  PvProcessMessages();
  // Outside its bounds the held cell drops from pressed to hot but keeps the mouse, so moving back
  // presses it again without a new button press.
  EXPECT_EQ(Cell->State(), gcsHot);
  hb->MouseMove(P.x, P.y);
  PvProcessMessages();
  EXPECT_EQ(Cell->State(), gcsPressed);
  hb->MouseUp(P.x, P.y);
  PvProcessMessages();
  EXPECT_EQ(Cell->Clicks, 1);
  EXPECT_EQ(Cell->State(), gcsNone);
  hb->MouseDown(P.x, P.y);
  PvProcessMessages();
  hb->MouseMove(Out.x, Out.y);
  PvProcessMessages();
  hb->MouseUp(Out.x, Out.y);
  PvProcessMessages();
  // The second press ends at (120, 80), outside the cell, so the count stays at the 1 from the
  // first release inside.
  EXPECT_EQ(Cell->Clicks, 1);
  EXPECT_EQ(Cell->State(), gcsNone);
}

}  // namespace
