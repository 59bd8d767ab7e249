// The docking manager: settings that reach every dock control of the forms it
// serves, the view style that picks the painters, the default properties of
// created sites, and its window description.
#include "docking/tests/docktest.h"
#include "platform/controls/menus.h"

namespace {

// Fixture for the tests that need a manager with default settings. The manager sits in a data
// module, not on a form, so whatever reaches a panel here has crossed from one owner to another.
class ManagerTest : public DockTest {
 protected:
  TDataModule* Module = nullptr;
  // Owned by Module, which frees it in TearDown; a test must not delete it.
  TkxDockingManager* M = nullptr;
  void SetUp() override {
    DockTest::SetUp();
    Module = new TDataModule(nullptr, 0);
    Module->SetName("LibModule");
    M = new TkxDockingManager(Module);
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the module and its manager go before the base fixture cleans up.
    delete Module;
    DockTest::TearDown();
  }
};

// Compared as a whole with what is written back, so the order of properties, the indentation and
// the final line break all count. DefaultLayoutSiteProperties is absent, and writing must not add
// it.
const char* const kModuleText = R"(object LibModule: TDataModule
  OldCreateOrder = False
  Height = 0
  Width = 0
  object DockingManager: TkxDockingManager
    Color = clBtnFace
    DefaultHorizContainerSiteProperties.Dockable = True
    DefaultHorizContainerSiteProperties.ImageIndex = -1
    DefaultVertContainerSiteProperties.Dockable = True
    DefaultVertContainerSiteProperties.ImageIndex = -1
    DefaultTabContainerSiteProperties.Dockable = True
    DefaultTabContainerSiteProperties.ImageIndex = -1
    DefaultTabContainerSiteProperties.TabsPosition = tctpTop
    DockZonesWidth = 24
    Font.Name = 'Tahoma'
    LookAndFeel.Kind = lfOffice11
    LookAndFeel.NativeStyle = False
    Options = [doActivateAfterDocking, doDblClickDocking, doFloatingOnTop, doTabContainerHasCaption, doTabContainerCanAutoHide, doSideContainerCanClose, doSideContainerCanAutoHide, doTabContainerCanInSideContainer]
    ViewStyle = vsOffice11
  end
end
)";

using ManagerDescriptionTest = DockTest;

// Runs on the plain DockTest fixture, so the manager read from the text is not joined by the one
// ManagerTest would create.
TEST_F(ManagerDescriptionTest, ReadsAndWritesBackTheSameTextAndServesEveryForm) {
  auto* Mod = dynamic_cast<TDataModule*>(ReadComponentFromText(kModuleText, nullptr));
  ASSERT_NE(Mod, nullptr);
  auto* Mgr = dynamic_cast<TkxDockingManager*>(Mod->FindComponent("DockingManager"));
  ASSERT_NE(Mgr, nullptr);
  EXPECT_EQ(Mgr->ViewStyle(), vsOffice11);
  EXPECT_EQ(Mgr->DockZonesWidth(), 24);
  EXPECT_EQ(Mgr->Font()->Name(), "Tahoma");
  EXPECT_EQ(Mgr->DefaultTabContainerSiteProperties()->TabsPosition(), tctpTop);
  // One bit for each of the eight options in the text: 2048 + 1024 + 512 + 128 + 32 + 4 + 2 + 1 =
  // 3751.
  EXPECT_EQ(Mgr->Options().Mask(), 3751u);
  // Written before any form or dock control exists, so only the reading itself can have changed
  // the properties.
  EXPECT_EQ(WriteComponentToText(Mod), kModuleText);

  // Every dock control of every form draws in the manager's style.
  auto* F = new TForm(Application, 0);
  F->SetName("Form1");
  // The panel is given only its form, never the manager, so the style, zone width and font checked
  // next must be found without a link set by hand.
  auto* P = NewObject<TkxDockPanel>(F);
  EXPECT_STREQ(P->Painter()->ClassName().c_str(), "TkxDockControlOfficePainter");
  EXPECT_EQ(P->DockZonesWidth(), 24);
  EXPECT_EQ(P->Font()->Name(), "Tahoma");
  // A site created by docking takes the default tab container properties.
  auto* S = NewObject<TkxDockSite>(F);
  S->SetParent(F);
  S->SetAlign(alClient);
  auto* Q = NewObject<TkxDockPanel>(F);
  P->DockTo(S, dtClient, -1);
  // Docking Q onto P with dtClient is what creates the tab container; P alone in the site would
  // not show the defaults being applied.
  Q->DockTo(P, dtClient, -1);
  ASSERT_NE(P->TabContainer(), nullptr);
  EXPECT_EQ(P->TabContainer()->TabsPosition(), tctpTop);
  // Read with a null owner, so the test frees it itself.
  delete Mod;
}

TEST_F(ManagerTest, ViewStyleChangeDropsPaintersResetsColourAndFontAndTellsOnce) {
  TForm* F = NewForm();
  TkxDockPanel* P = NewPanel(F, "P");
  struct Counter : TObject {
    int N = 0;
    void Changed(TObject*) { ++N; }
  } Cnt;
  M->OnViewChanged = TNotifyEvent(&Cnt, &Counter::Changed);
  M->SetColor(clRed);
  EXPECT_EQ(P->Color(), clRed);  // ManagerColor
  // Used only before the style changes. A change drops the painter, so later checks ask the panel
  // for it again instead of keeping this pointer.
  TkxDockControlPainter* Old = P->Painter();
  EXPECT_STREQ(Old->ClassName().c_str(), "TkxDockControlPainter");
  // The style is already vsStandard, so setting it again must not fire the event.
  M->SetViewStyle(vsStandard);
  EXPECT_EQ(Cnt.N, 0);
  M->SetViewStyle(vsNET);
  EXPECT_EQ(Cnt.N, 1);
  EXPECT_STREQ(P->Painter()->ClassName().c_str(), "TkxDockControlNETPainter");
  // The red set earlier is lost with the change of style, and the panel follows because it still
  // takes the manager's colour.
  EXPECT_EQ(M->Color(), clBtnFace);
  EXPECT_EQ(P->Color(), clBtnFace);
  EXPECT_EQ(M->Font()->Name(), "Tahoma");
  EXPECT_EQ(P->Font()->Name(), "Tahoma");
  M->SetViewStyle(vsStandard);
  EXPECT_EQ(M->Font()->Name(), "MS Sans Serif");
  // Eight points at 96 dots per inch: 8 x 96 / 72 = 10.67, rounded to 11. The minus sign means
  // character height, not cell height.
  EXPECT_EQ(M->Font()->Height(), -11);
  M->SetViewStyle(vsXP);
  EXPECT_STREQ(P->Painter()->ClassName().c_str(), "TkxDockControlXPPainter");
  M->SetViewStyle(vsOffice11);
  EXPECT_STREQ(P->Painter()->ClassName().c_str(), "TkxDockControlOfficePainter");
  // One call for each real change: vsNET, vsStandard, vsXP, vsOffice11.
  EXPECT_EQ(Cnt.N, 4);
}

TEST_F(ManagerTest, LookAndFeelStyleFollowsTheKind) {
  TForm* F = NewForm();
  TkxDockPanel* P = NewPanel(F, "P");
  M->LookAndFeel()->SetKind(lfStandard);
  M->LookAndFeel()->SetNativeStyle(false);
  M->SetViewStyle(vsUseLookAndFeel);
  const struct {
    TuxLookAndFeelKind Kind;
    const char* Painter;
  } Cases[] = {{lfStandard, "TkxDockControlPainter"},
               {lfFlat, "TkxDockControlNETPainter"},
               {lfUltraFlat, "TkxDockControlNETPainter"},
               {lfOffice11, "TkxDockControlOfficePainter"}};
  // The view style stays vsUseLookAndFeel throughout, so a change of Kind alone has to replace the
  // painter.
  for (const auto& C : Cases) {
    M->LookAndFeel()->SetKind(C.Kind);
    EXPECT_STREQ(P->Painter()->ClassName().c_str(), C.Painter) << C.Kind;
  }
  // Without visual styles a native look and feel still uses its kind.
  M->LookAndFeel()->SetNativeStyle(true);
  // Relies on the table ending with lfOffice11, the kind still set here.
  EXPECT_STREQ(P->Painter()->ClassName().c_str(), "TkxDockControlOfficePainter");
}

TEST_F(ManagerTest, DefaultPropertiesFollowTheManagerUntilSetAndAreStoredOnlyWhenUsed) {
  TkxLayoutDockSiteProperties* L = M->DefaultLayoutSiteProperties();
  M->SetColor(clYellow);
  EXPECT_TRUE(L->ManagerColor());
  EXPECT_EQ(L->Color(), clYellow);
  L->SetColor(clLime);
  EXPECT_FALSE(L->ManagerColor());
  M->SetColor(clAqua);
  EXPECT_EQ(L->Color(), clLime);
  // Gives up the lime and takes the manager's present aqua, not the yellow it followed before.
  L->SetManagerColor(true);
  EXPECT_EQ(L->Color(), clAqua);

  TkxTabContainerDockSiteProperties Other(M);
  // Both values differ from what a container has on its own, tctpBottom and scrolling on, so the
  // checks at the end can tell the two sources apart.
  Other.SetTabsPosition(tctpTop);
  Other.SetTabsScroll(false);
  M->SetDefaultTabContainerSiteProperties(&Other);
  EXPECT_EQ(M->DefaultTabContainerSiteProperties()->TabsPosition(), tctpTop);
  EXPECT_FALSE(M->DefaultTabContainerSiteProperties()->TabsScroll());

  M->SetName("Mgr");
  // Shows that the name is written while the defaults are in use; otherwise its absence below
  // would prove nothing.
  EXPECT_NE(WriteComponentToText(Module).find("DefaultTabContainerSiteProperties"), AnsiString::npos);
  M->SetUseDefaultSitesProperties(false);
  const AnsiString Text = WriteComponentToText(Module);
  EXPECT_EQ(Text.find("DefaultTabContainerSiteProperties"), AnsiString::npos) << Text;
  EXPECT_EQ(Text.find("DefaultLayoutSiteProperties"), AnsiString::npos) << Text;
  // Sites made now keep their own defaults.
  TForm* F = NewForm();
  TkxDockSite* S = NewSite(F);
  TkxDockPanel* A = NewPanel(F, "A");
  TkxDockPanel* B = NewPanel(F, "B");
  A->DockTo(S, dtClient, -1);
  B->DockTo(A, dtClient, -1);
  // The manager's properties were set to tctpTop and no scrolling, yet the new container must
  // ignore them once the switch is off.
  EXPECT_EQ(A->TabContainer()->TabsPosition(), tctpBottom);
  EXPECT_TRUE(A->TabContainer()->TabsScroll());
}

TEST_F(ManagerTest, AssigningPropertiesToSomethingElseIsAnError) {
  TStringList Foreign;
  // A string list cannot take these properties and they cannot convert themselves to one, so
  // Assign ends in the library's conversion error.
  EXPECT_THROW(Foreign.Assign(M->DefaultLayoutSiteProperties()), EConvertError);
}

TEST_F(ManagerTest, AFreedImageListIsForgotten) {
  auto* Images = new TCustomImageList(Module);
  M->SetImages(Images);
  EXPECT_EQ(M->Images(), Images);
  // Deleted while the manager lives on, so the manager must clear its pointer; the module no
  // longer owns the list and will not free it twice.
  delete Images;
  EXPECT_EQ(M->Images(), nullptr);
}

TEST_F(ManagerTest, APopUpMenuOfAnotherFormIsForgottenWhenThatFormGoes) {
  TForm* Menus = NewForm("Menus");
  auto* Menu = new TPopupMenu(Menus);
  M->DefaultTabContainerSiteProperties()->SetPopupMenu(Menu);
  // Frees the menu along with its owner. The manager belongs to another module, so it has to learn
  // of this across owners.
  delete Menus;
  EXPECT_EQ(M->DefaultTabContainerSiteProperties()->PopupMenu(), nullptr);
  // A tab container made by docking afterwards has no menu.
  TForm* F = NewForm();
  TkxDockSite* S = NewSite(F);
  TkxDockPanel* A = NewPanel(F, "A");
  TkxDockPanel* B = NewPanel(F, "B");
  A->DockTo(S, dtClient, -1);
  B->DockTo(A, dtClient, -1);
  ASSERT_NE(A->TabContainer(), nullptr);
  // The container is filled from the same default properties, so a stale menu pointer there would
  // be passed on to it.
  EXPECT_EQ(A->TabContainer()->PopupMenu(), nullptr);
}

}  // namespace
