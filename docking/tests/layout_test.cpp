// The layout text: saving and loading give back the same arrangement, and a
// damaged or foreign text is refused whole with a clear error while the
// current arrangement stays as it is.
#include <algorithm>
#include <functional>
#include <map>

#include <utility>

#include "docking/tests/storywindow.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/streams.h"

namespace {

// Runs the given function from its OnCreate handler, so whatever that function raises is raised
// while the form is being created. The constructor stores the function before it hooks the
// handler, so FLoad is set by the time the event fires.
class TLayoutLoadingForm : public TForm {
  PV_CLASS(TLayoutLoadingForm, TForm)
 public:
  TLayoutLoadingForm(TComponent* AOwner, std::function<void()> ALoad) : TForm(AOwner, 0), FLoad(std::move(ALoad)) {
    OnCreate = TNotifyEvent(this, &TLayoutLoadingForm::FormCreate);
  }
  void FormCreate(TObject*) { FLoad(); }

 private:
  std::function<void()> FLoad;
};

// The text with its sections numbered in tree order from the roots: loading
// registers rebuilt containers anew, so only the numbers may differ between
// two texts of one arrangement.
std::string CanonicalLayout(const std::string& Text) {
  TStringList Lines;
  Lines.SetText(AnsiString(Text.c_str(), Text.size()));
  TMemIniFile Ini("");
  Ini.SetStrings(&Lines);
  TStringList Sections;
  Ini.ReadSections(&Sections);
  // The number goes first in the pair so that the sort is by value: section 9 comes before section
  // 10, which a sort by text would turn round.
  std::vector<std::pair<int, std::string>> Roots;
  for (int i = 0; i < Sections.Count(); ++i) {
    const AnsiString C = Ini.ReadString(Sections[i], "ClassName", "");
    // Trees start at these two site classes. A section with no ClassName, such as [Root], never
    // reaches StrToInt, and a control that no site holds gets no section in the result.
    if (C == "TkxDockSite" || C == "TkxFloatDockSite") Roots.push_back({StrToInt(Sections[i]), Sections[i].c_str()});
  }
  std::sort(Roots.begin(), Roots.end());
  std::map<std::string, int> Number;
  std::vector<std::string> Order;
  // Numbers a section before going down to its children, so a parent comes before its subtree. A
  // root 4 with children 9 and 2 becomes 0, 1 and 2. The walk follows the child keys as they
  // stand, so the text must be a proper tree: a cycle would not end. The std::function is what
  // lets the lambda call itself.
  std::function<void(const std::string&)> Walk = [&](const std::string& S) {
    Number[S] = int(Order.size());
    Order.push_back(S);
    const int N = Ini.ReadInteger(S.c_str(), "ChildCount", 0);
    for (int i = 0; i < N; ++i) Walk(Ini.ReadString(S.c_str(), ("Children" + std::to_string(i)).c_str(), "").c_str());
  };
  for (const auto& R : Roots) Walk(R.second);
  std::string Out = "[Root]\nDockControlCount=" + std::string(Ini.ReadString("Root", "DockControlCount", "").c_str()) + "\n";
  for (const std::string& S : Order) {
    Out += "[" + std::to_string(Number[S]) + "]\n";
    TStringList Keys;
    Ini.ReadSection(S.c_str(), &Keys);
    for (int k = 0; k < Keys.Count(); ++k) {
      std::string V = Ini.ReadString(S.c_str(), Keys[k], "").c_str();
      // Child references are turned into the new numbers; other values are copied. ChildCount does
      // not begin with "Children", so it stays the count it was.
      if (Keys[k].rfind("Children", 0) == 0) V = std::to_string(Number[V]);
      Out += std::string(Keys[k].c_str()) + "=" + V + "\n";
    }
  }
  return Out;
}
class LayoutTest : public StoryWindowTest {
 protected:
  std::string Save() {
    TStringStream S;
    M->SaveLayoutToStream(&S);
    return std::string(S.DataString().c_str(), S.DataString().size());
  }
  void Load(const std::string& Text) {
    // The size is passed along so that a zero byte inside the text does not cut it short; one of
    // the refused texts holds such a byte.
    TStringStream S(AnsiString(Text.c_str(), Text.size()));
    // A refused text leaves here by exception, before Pump, so the checks that follow a refusal
    // see the state just as the loader left it.
    M->LoadLayoutFromStream(&S);
    Pump();
  }
  // The text with the changes Edit makes to it as an ini file.
  static std::string Edited(const std::string& Text, const std::function<void(TMemIniFile&)>& Edit) {
    // The text is parsed, changed and written out again as a new string. Edit may also read from
    // the ini file, which is how the cases find a control's section number before they write to
    // it.
    TStringList Lines;
    Lines.SetText(AnsiString(Text.c_str(), Text.size()));
    TMemIniFile Ini("");
    Ini.SetStrings(&Lines);
    Edit(Ini);
    TStringList Out;
    Ini.GetStrings(&Out);
    const AnsiString R = Out.Text();
    return std::string(R.c_str(), R.size());
  }
  static std::string Canonical(const std::string& Text) { return CanonicalLayout(Text); }
  // The numbered section of the control with that name.
  static AnsiString SectionOf(TMemIniFile& Ini, const char* Name) {
    TStringList Sections;
    Ini.ReadSections(&Sections);
    for (int i = 0; i < Sections.Count(); ++i)
      if (Ini.ReadString(Sections[i], "Name", "") == Name) return Sections[i];
    // ADD_FAILURE marks the test failed but lets it run on. The ASSERT macros return without a
    // value, so they cannot be used in a function that returns a string.
    ADD_FAILURE() << "no section for " << Name;
    return AnsiString();
  }
  // Another arrangement: a page floats, another docks at the site's left, the
  // bottom container is pinned.
  void Rearrange() {
    Named<TkxDockPanel>("ChartPanel")->MakeFloating(300, 300);
    Named<TkxDockPanel>("ModelPanel")->DockTo(Named<TkxDockSite>("RightHost"), dtLeft, -1);
    Named<TkxTabContainerDockSite>("bottomTabContainerDockSite")->SetAutoHide(false);
    Pump();
  }
};

TEST_F(LayoutTest, SavingThenLoadingGivesBackTheSameArrangement) {
  const std::string Before = Save();
  ASSERT_NE(Before.find("[Root]"), std::string::npos);
  ASSERT_NE(Before.find("DockControlCount="), std::string::npos);
  Rearrange();
  const std::string Changed = Save();
  // Without a real difference here, loading Before could do nothing at all and the comparisons
  // below would still pass.
  ASSERT_NE(Changed, Before);
  Load(Before);
  EXPECT_EQ(Canonical(Save()), Canonical(Before));
  EXPECT_EQ(Named<TkxDockPanel>("ChartPanel")->GetDockingState(), dcsDocked);
  // Both controls are looked up again by name after the load, because loading may have replaced a
  // container with a new object.
  EXPECT_EQ(Named<TkxDockPanel>("ChartPanel")->TabContainer(), Named<TkxTabContainerDockSite>("mainTabContainerDockSite"));
  EXPECT_TRUE(Named<TkxTabContainerDockSite>("bottomTabContainerDockSite")->AutoHide());
  // And the other way: the changed arrangement comes back, the float window included.
  Load(Changed);
  EXPECT_EQ(Canonical(Save()), Canonical(Changed));
  ASSERT_EQ(Named<TkxDockPanel>("ChartPanel")->GetDockingState(), dcsFloating);
  EXPECT_TRUE(Named<TkxDockPanel>("ChartPanel")->FloatForm()->Visible());
}

TEST_F(LayoutTest, AMissingTabsPositionReadsAsTabsOnTop) {
  const std::string Text = Edited(Save(), [](TMemIniFile& Ini) {
    Ini.DeleteKey(SectionOf(Ini, "mainTabContainerDockSite"), "TabsPosition");
  });
  // A text without the key loads with the tabs on top, whatever they were.
  ASSERT_EQ(Named<TkxTabContainerDockSite>("mainTabContainerDockSite")->TabsPosition(), tctpBottom);
  Load(Text);
  EXPECT_EQ(Named<TkxTabContainerDockSite>("mainTabContainerDockSite")->TabsPosition(), tctpTop);
}

TEST_F(LayoutTest, ADamagedOrForeignTextIsRefusedAndTheArrangementStays) {
  // Start from an arrangement with a floating page and an unpinned group undone, so that the
  // refusals are tried against a float site as well as docked ones.
  Rearrange();
  const std::string Good = Save();
  // The count of registered dock controls is compared after each refusal, to catch a control that
  // was created for the refused text and left behind.
  const int Count = GetDockingController()->DockControlCount();
  // Builds an edit that sets one key in the section of a named control. The returned lambda
  // captures by value, since it runs after the parameters of Set are gone.
  auto Set = [](const char* Name, const char* Key, const char* Value) {
    return [=](TMemIniFile& Ini) { Ini.WriteString(SectionOf(Ini, Name), Key, Value); };
  };
  struct TCase {
    const char* Name;
    std::string Text;
    const char* Says;
  };
  // Where the cut falls depends on the saved text, so this case expects just the common start of
  // the message and no particular reason.
  const std::string Half = Good.substr(0, Good.size() / 2);
  const TCase Cases[] = {
      {"a cycle", Edited(Good, [](TMemIniFile& Ini) {
         // The first child reference is pointed at a section that is already part of the tree, so
         // following the children comes to the same section a second time.
         Ini.WriteString(SectionOf(Ini, "mainTabContainerDockSite"), "Children0", SectionOf(Ini, "rightLayoutDockSite"));
       }), "reached twice"},
      {"a shared child", Edited(Good, [](TMemIniFile& Ini) {
         Ini.WriteString(SectionOf(Ini, "mainTabContainerDockSite"), "Children0", SectionOf(Ini, "NovelPanel"));
       }), "reached twice"},
      {"a class that is no dock control", Edited(Good, Set("TextPanel", "ClassName", "TForm")), "not a dock control"},
      {"a new control of a foreign class", Edited(Good, [](TMemIniFile& Ini) {
         // The section is found before Name is overwritten; after that, a search for TextPanel
         // would no longer find it. With the new name the text asks for a control that the form
         // does not have, unlike the case above, where the named panel exists.
         const AnsiString S = SectionOf(Ini, "TextPanel");
         Ini.WriteString(S, "Name", "Intruder");
         Ini.WriteString(S, "ClassName", "TForm");
       }), "not a dock control"},
      {"an unknown class", Edited(Good, Set("TextPanel", "ClassName", "TNoSuchThing")), "unknown class"},
      {"a control of another class", Edited(Good, Set("TextPanel", "ClassName", "TkxLayoutDockSite")), "but it is a"},
      {"a site inside a tree", Edited(Good, Set("TextPanel", "ClassName", "TkxDockSite")), "TextPanel"},
      {"a DockType out of range", Edited(Good, Set("DesignPanel", "DockType", "9")), "DockType=9"},
      {"a negative DockType", Edited(Good, Set("DesignPanel", "DockType", "-1")), "DockType=-1"},
      {"an AutoHidePosition out of range", Edited(Good, Set("leftTabContainerDockSite", "AutoHidePosition", "17")),
       "AutoHidePosition=17"},
      {"a TabsPosition out of range", Edited(Good, Set("mainTabContainerDockSite", "TabsPosition", "5")),
       "TabsPosition=5"},
      {"a huge child count", Edited(Good, Set("mainTabContainerDockSite", "ChildCount", "2147483647")),
       "more children than the text holds"},
      {"a negative child count", Edited(Good, Set("mainTabContainerDockSite", "ChildCount", "-4")), "negative"},
      {"a child count the keys do not hold", Edited(Good, Set("mainTabContainerDockSite", "ChildCount", "7")),
       "(the text is cut short)"},
      {"a panel with children", Edited(Good, Set("TextPanel", "ChildCount", "1")), "children"},
      {"a missing child section", Edited(Good, Set("mainTabContainerDockSite", "Children1", "99999")), "[99999]"},
      {"a huge width", Edited(Good, Set("TextPanel", "Width", "99999999")), "Width=99999999"},
      {"a negative DockControlCount", Edited(Good, [](TMemIniFile& Ini) {
         Ini.WriteString("Root", "DockControlCount", "-1");
       }), "negative"},
      {"a truncated text", Half, "Docking layout cannot be loaded"},
      {"a foreign ini text", "[Window]\nLeft=10\nTop=20\n", "no section [Root]"},
      {"bytes that are no text", std::string("\x01\x02[\xff\xfe\x00\x7f]\n=\x80\x81", 13), "no section [Root]"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Guards the table itself: an edit that wrote the value already there would give a good text,
    // and its load would rightly succeed.
    ASSERT_NE(C.Text, Good);
    // Stays empty if nothing is thrown, and then the check of the message's start fails, so a text
    // that is wrongly accepted is caught without a check of its own. An exception of another type
    // is not caught here and fails the test.
    std::string Message;
    try {
      Load(C.Text);
    } catch (const EkxDockingLayoutError& E) {
      Message = std::string(E.Message.c_str(), E.Message.size());
    }
    EXPECT_EQ(Message.rfind("Docking layout cannot be loaded: ", 0), 0u) << Message;
    EXPECT_NE(Message.find(C.Says), std::string::npos) << Message;
    // Compared as plain text, not in canonical form: a refused text must not cause any rebuilding,
    // so even the section numbers have to be unchanged.
    EXPECT_EQ(Save(), Good);
    EXPECT_EQ(FormTreeFaults(Story), "");
    EXPECT_EQ(GetDockingController()->DockControlCount(), Count);
    EXPECT_EQ(Story->FindComponent("Intruder"), nullptr);
  }
  // The arrangement still works: the good text loads.
  Load(Good);
  // This load succeeds and may renumber the sections, so here the canonical forms are compared.
  EXPECT_EQ(Canonical(Save()), Canonical(Good));
}

TEST_F(LayoutTest, ADamagedTextLoadedAtStartUpLeavesTheFormStandingAndReportsTheError) {
  const std::string Good = Save();
  const std::string Bad = Edited(Good, [](TMemIniFile& Ini) {
    Ini.WriteString(SectionOf(Ini, "mainTabContainerDockSite"), "Children0", SectionOf(Ini, "RightHost"));
  });
  // Derives from TObject so that its method can serve as an event handler. It copies the message
  // text, because the exception object need not outlive the handler.
  struct Reporter : TObject {
    std::vector<std::string> Errors;
    void Report(TObject*, Exception* E) { Errors.emplace_back(E->Message.c_str(), E->Message.size()); }
  } R;
  Application->OnException = TExceptionEvent(&R, &Reporter::Report);
  // A window that loads the text in its OnCreate, as the main window does at start-up.
  auto* W = NewObject<TLayoutLoadingForm>(Application, [&] { Load(Bad); });
  // Getting this far already shows that the error raised in OnCreate did not escape from the
  // creation of the form.
  W->Show();
  Pump();
  // The handler points to the local R, so it is taken off before R goes out of scope.
  Application->OnException = nullptr;
  EXPECT_TRUE(W->Visible());
  // Exactly one report is expected, and the check is an ASSERT because the next line reads the
  // first element.
  ASSERT_EQ(R.Errors.size(), 1u);
  EXPECT_NE(R.Errors[0].find("reached twice"), std::string::npos);
  EXPECT_EQ(Save(), Good);
}

}  // namespace

namespace {

// ---- layouts written by hand: odd ones that load into a sound tree, and
// malformed ones that are refused ----

// One section of a hand-written layout and its subtree.
struct TNode {
  std::string Class, Name;
  int DockType = 1;
  // Extra lines for the section, written after DockType, Width and Height in the order they were
  // added.
  std::vector<std::pair<std::string, std::string>> Keys;
  std::vector<TNode> Kids;
  // Returns a changed copy and leaves the node as it was, so calls can be chained, as Float does
  // for its two coordinates.
  TNode With(const std::string& Key, const std::string& Value) const {
    TNode N = *this;
    N.Keys.emplace_back(Key, Value);
    return N;
  }
};

TNode Node(const char* Class, const char* Name, int DockType, std::vector<TNode> Kids = {}) {
  // The values are matched to the fields by position: Class, Name, DockType, Keys, Kids. A field
  // added or moved in TNode has to be followed here.
  return TNode{Class, Name, DockType, {}, std::move(Kids)};
}
// The name is that of the fixture's own site, so these layouts load into the standing Site and the
// checks can compare parents with it.
TNode EdgeSite(std::vector<TNode> Kids) { return Node("TkxDockSite", "Site1", 0, std::move(Kids)); }
// Layout sites and containers are written without a name, so the checks reach them through a
// panel, for example by Panel("A")->TabContainer(). By default the node is an empty layout site
// that fills the client area.
TNode Layout(std::vector<TNode> Kids = {}, int DockType = dtClient) {
  return Node("TkxLayoutDockSite", "", DockType, std::move(Kids));
}
TNode P(const char* Name, int DockType = dtClient) { return Node("TkxDockPanel", Name, DockType); }
TNode Tab(int DockType, std::vector<TNode> Kids) { return Node("TkxTabContainerDockSite", "", DockType, std::move(Kids)); }
TNode Horiz(int DockType, std::vector<TNode> Kids) {
  return Node("TkxHorizContainerDockSite", "", DockType, std::move(Kids));
}
TNode Vert(int DockType, std::vector<TNode> Kids) {
  return Node("TkxVertContainerDockSite", "", DockType, std::move(Kids));
}
TNode Float(std::vector<TNode> Kids) {
  return Node("TkxFloatDockSite", "", dtNone, std::move(Kids)).With("FloatLeft", "900").With("FloatTop", "500");
}

// The layout text of the trees, sections numbered depth first from 0.
std::string LayoutText(const std::vector<TNode>& Roots) {
  std::string Body;
  int Next = 0;
  std::function<int(const TNode&)> Write = [&](const TNode& N) {
    // The number is taken before the children are written, so a parent's number is lower than
    // those in its subtree.
    const int Me = Next++;
    std::string S = "[" + std::to_string(Me) + "]\nClassName=" + N.Class + "\nName=" + N.Name +
                    "\nParentForm=Form1\nChildCount=" + std::to_string(N.Kids.size()) + "\n";
    std::string Later;
    std::vector<int> Numbers;
    // Children are numbered after their parent, so write the parent first.
    const std::size_t At = Body.size();
    Body += S;
    std::string Keys = "DockType=" + std::to_string(N.DockType) + "\nWidth=200\nHeight=150\n";
    for (const auto& [K, V] : N.Keys) Keys += K + "=" + V + "\n";
    std::string Kids;
    for (std::size_t i = 0; i < N.Kids.size(); ++i) {
      const int C = Write(N.Kids[i]);
      Kids += "Children" + std::to_string(i) + "=" + std::to_string(C) + "\n";
    }
    // By now the children's sections stand behind this one's header, so the remaining keys are
    // inserted right after the header; appended, they would fall into the last child's section.
    // For a site with an empty layout site and panel A, the sections are 0, 1 and 2, and [0] gets
    // Children0=1 and Children1=2.
    Body.insert(At + S.size(), Kids + Keys + "\n");
    return Me;
  };
  for (const TNode& R : Roots) Write(R);
  return "[Root]\nDockControlCount=" + std::to_string(Next) + "\n\n" + Body;
}

class LayoutShapeTest : public DockFormTest {
 protected:
  void SetUp() override {
    DockFormTest::SetUp();
    // The hand-written layouts refer to these panels by name, so they are made before any text is
    // loaded.
    for (const char* Name : {"A", "B", "C", "D"}) NewPanel(F, Name);
  }
  std::string Save() {
    TStringStream S;
    M->SaveLayoutToStream(&S);
    return std::string(S.DataString().c_str(), S.DataString().size());
  }
  void Load(const std::string& Text) {
    TStringStream S(AnsiString(Text.c_str(), Text.size()));
    M->LoadLayoutFromStream(&S);
    Pump();
  }
  std::string Faults() { return FormTreeFaults(F); }
  static const std::string& Good() {
    // The common starting arrangement: A beside an empty layout site, and B at the left of them
    // both. It is built once, on the first call.
    static const std::string Text = LayoutText({EdgeSite({Layout({Layout(), P("A")}), P("B", dtLeft)})});
    return Text;
  }
};

TEST_F(LayoutShapeTest, OddButSoundLayoutsLoadIntoTreesThatKeepTheRules) {
  struct TCase {
    const char* Name;
    std::string Text;
    std::function<void()> Check;
  };
  // The checks capture by reference and look panels up when they run, after the load. In the case
  // with a stray section, the site, layout site, A and C take numbers 0 to 3, so DockControlCount
  // is 4 and the added [99] lies past it.
  const TCase Cases[] = {
      {"a tab container of one page: the page takes its place",
       LayoutText({EdgeSite({Layout(), Tab(dtLeft, {P("A")})})}),
       [&] {
         EXPECT_EQ(Panel("A")->ParentDockControl(), Site);
         // The page was written as a client control; it takes over the side of the container it
         // replaces.
         EXPECT_EQ(Panel("A")->DockType(), dtLeft);
       }},
      {"a side container of one item",
       LayoutText({EdgeSite({Layout(), Horiz(dtBottom, {P("A", dtLeft)})})}),
       [&] {
         EXPECT_EQ(Panel("A")->ParentDockControl(), Site);
         // The text has A at the left inside its container. With the container gone, that side
         // means nothing, and the container's dtBottom is used.
         EXPECT_EQ(Panel("A")->DockType(), dtBottom);
       }},
      {"a float site without a child", LayoutText({EdgeSite({Layout(), P("A", dtLeft)}), Float({})}),
       [&] { EXPECT_EQ(Panel("A")->ParentDockControl(), Site); }},
      {"a client control over a layout site that holds more",
       LayoutText({EdgeSite({Layout({Layout(), P("B", dtTop)}), P("A", dtClient)})}),
       [&] { EXPECT_EQ(Panel("A")->DockType(), dtClient); }},
      {"pages all hidden",
       LayoutText({EdgeSite({Layout(), Tab(dtLeft, {P("A").With("Visible", "0"), P("B").With("Visible", "0")})})}),
       [&] {
         // Two pages are enough to keep the container even though both are hidden; it is merely
         // hidden along with them.
         ASSERT_NE(Panel("A")->TabContainer(), nullptr);
         EXPECT_FALSE(Panel("A")->TabContainer()->Visible());
       }},
      {"an active page out of range",
       LayoutText({EdgeSite({Layout(), Tab(dtLeft, {P("A"), P("B")}).With("ActiveChildIndex", "7")})}),
       [&] { ASSERT_NE(Panel("A")->TabContainer(), nullptr); }},
      {"a side container as a page",
       LayoutText({EdgeSite({Layout(), Tab(dtLeft, {P("A"), Vert(dtClient, {P("B", dtTop), P("C", dtBottom)})})})}),
       [&] { EXPECT_NE(Panel("B")->SideContainer(), nullptr); }},
      {"side containers nested",
       LayoutText({EdgeSite({Layout(), Horiz(dtLeft, {P("A", dtLeft), Vert(dtLeft, {P("B", dtTop), P("C", dtBottom)})})})}),
       [&] { EXPECT_NE(dynamic_cast<TkxVertContainerDockSite*>(Panel("B")->Container()), nullptr); }},
      {"an auto-hidden panel without a side",
       LayoutText({EdgeSite({Layout(), P("A", dtLeft).With("AutoHide", "1")})}),
       [&] {
         EXPECT_TRUE(Panel("A")->AutoHide());
         // The text gives no AutoHidePosition, yet the panel must end up on one of the site's hide
         // bars, or it could not be reached.
         EXPECT_NE(Site->GetHideBarByControl(Panel("A")), nullptr);
       }},
      {"a section no parent names, and one past the count",
       LayoutText({EdgeSite({Layout(), P("A", dtLeft)}), P("C", dtLeft)}) +
           "[99]\nClassName=TkxDockPanel\nName=D\nParentForm=Form1\n",
       [&] { EXPECT_EQ(Panel("C")->ParentDockControl(), nullptr); }},
      {"an empty site", LayoutText({EdgeSite({})}), [&] { EXPECT_EQ(Site->ChildCount(), 0); }},
      // Saved from windows whose descriptions held such nodes: an empty layout
      // site goes before the single control, so that the node can be taken
      // apart when the control beside it leaves, or take another at a side.
      {"a layout site holding a single group beside a side control",
       LayoutText({EdgeSite({Layout({Tab(dtClient, {P("A"), P("B")})}), P("C", dtLeft)})}),
       [&] {
         TkxCustomDockControl* Node = Panel("A")->TabContainer()->ParentDockControl();
         // The text gives this node one child; the second is the empty layout site put in front,
         // which the next line checks.
         ASSERT_EQ(Node->ChildCount(), 2);
         EXPECT_EQ(Node->Children(0)->ChildCount(), 0);
         Panel("C")->MakeFloating(700, 400);
         Pump();
         EXPECT_EQ(Panel("C")->GetDockingState(), dcsFloating);
         // With C gone the node has nothing left to divide, so it is dissolved and the tab
         // container moves up to the site.
         EXPECT_EQ(Panel("A")->TabContainer()->ParentDockControl(), Site);
         EXPECT_EQ(Faults(), "");
       }},
      {"a form-edge site holding a single group",
       LayoutText({EdgeSite({Horiz(dtClient, {P("A", dtLeft), P("B", dtLeft)})})}),
       [&] {
         ASSERT_EQ(Site->ChildCount(), 2);
         Panel("C")->DockTo(Site, dtLeft, -1);
         Pump();
         EXPECT_EQ(Panel("C")->ParentDockControl(), Site);
         EXPECT_EQ(Faults(), "");
       }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Each case starts from the same arrangement, whatever the one before it left, including
    // panels its check moved.
    Load(Good());
    ASSERT_NO_THROW(Load(C.Text));
    // The rules are checked before C.Check, since some checks go on to dock or float panels. The
    // saving below comes after it, so the arrangement those moves produce is tried as well.
    EXPECT_EQ(Faults(), "");
    C.Check();
    // Saved, loaded again and saved again: the same text, the rules still kept.
    const std::string Once = Save();
    ASSERT_NO_THROW(Load(Once));
    EXPECT_EQ(Faults(), "");
    EXPECT_EQ(CanonicalLayout(Save()), CanonicalLayout(Once));
  }
}

TEST_F(LayoutShapeTest, MalformedTreesAreRefusedAndTheArrangementStays) {
  struct TCase {
    const char* Name;
    std::string Text;
    const char* Says;
  };
  // These trees differ from the odd ones above in what can be mended. A site whose single child is
  // a group gets an empty layout site added, but a site whose single child is an empty layout site
  // is refused.
  const TCase Cases[] = {
      {"a tab container inside a tab container",
       LayoutText({EdgeSite({Layout(), Tab(dtLeft, {P("A"), Tab(dtClient, {P("B"), P("C")})})})}),
       "tab container"},
      {"a layout site as a page", LayoutText({EdgeSite({Layout(), Tab(dtLeft, {P("A"), Layout()})})}), "layout site"},
      {"a layout site as a float site's only child", LayoutText({EdgeSite({}), Float({Layout()})}), "layout site"},
      {"child 0 not a layout site", LayoutText({EdgeSite({P("A"), Layout()})}), "child 0"},
      {"child 0 a layout site docked at a side", LayoutText({EdgeSite({Layout({}, dtLeft), P("A", dtLeft)})}), "child 0"},
      {"a layout site as child 1", LayoutText({EdgeSite({Layout(), Layout({}, dtLeft)})}), "layout site"},
      {"a layout site in a side container", LayoutText({EdgeSite({Layout(), Horiz(dtLeft, {P("A", dtLeft), Layout()})})}),
       "layout site"},
      {"a page docked at a side", LayoutText({EdgeSite({Layout(), Tab(dtLeft, {P("A", dtLeft), P("B")})})}), "page"},
      {"an auto-hidden layout site", LayoutText({EdgeSite({Layout().With("AutoHide", "1"), P("A", dtLeft)})}),
       "auto-hide"},
      {"an auto-hidden page of an auto-hidden container",
       LayoutText({EdgeSite({Layout(), Tab(dtLeft, {P("A").With("AutoHide", "1"), P("B")}).With("AutoHide", "1")})}),
       "auto-hide"},
      {"an auto-hidden control floating", LayoutText({EdgeSite({}), Float({P("A").With("AutoHide", "1")})}), "auto-hide"},
      {"a float site of two", LayoutText({EdgeSite({}), Float({P("A"), P("B")})}), "children"},
      {"a layout node of one", LayoutText({EdgeSite({Layout()})}), "children"},
  };
  Load(Good());
  // Saved again rather than taken from Good(), because the checks compare plain text and a saved
  // text need not match the hand-written one letter for letter.
  const std::string Before = Save();
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::string Message;
    try {
      Load(C.Text);
    } catch (const EkxDockingLayoutError& E) {
      Message = std::string(E.Message.c_str(), E.Message.size());
    }
    EXPECT_EQ(Message.rfind("Docking layout cannot be loaded: ", 0), 0u) << Message;
    EXPECT_NE(Message.find(C.Says), std::string::npos) << Message;
    EXPECT_EQ(Save(), Before);
    EXPECT_EQ(Faults(), "");
    // A good layout still loads.
    const std::string Other = LayoutText({EdgeSite({Layout({Layout(), P("B")}), P("A", dtTop)})});
    // This arrangement puts A at the top, which Before does not, so the check after it shows that
    // the text was really applied and that a refusal leaves the loader usable.
    ASSERT_NO_THROW(Load(Other));
    EXPECT_EQ(Panel("A")->DockType(), dtTop);
    Load(Before);
    EXPECT_EQ(Save(), Before);
  }
}

// A handler of a panel that raises when the panel gets a parent, while armed.
struct TRaisingParent : TObject {
  int Left = 0;  // raises this many more times
  void ParentChanged(TkxCustomDockControl* Sender) {
    // A change that leaves the panel without a parent passes, so taking an arrangement down is not
    // disturbed; only putting the panel in place raises. Left is lowered before the throw, so each
    // raise counts.
    if (Left > 0 && Sender->Parent()) {
      --Left;
      throw Exception("the panel refuses its place");
    }
  }
};

TEST_F(LayoutShapeTest, ABuildingThatFailsHalfwayPutsBackWhatStood) {
  TRaisingParent Raise;
  Panel("C")->OnParentChanged = TkxDockControlNotifyEvent(&Raise, &TRaisingParent::ParentChanged);
  Load(LayoutText({EdgeSite({Layout({Layout(), P("A")}), P("C", dtLeft)})}));
  const std::string Before = Save();
  // C stands both in this text and in the arrangement it replaces. That lets one handler upset the
  // building of the new tree and the rebuilding of the old one.
  const std::string WithC = LayoutText({EdgeSite({Layout({Layout(), P("A")}), Tab(dtLeft, {P("B"), P("C")})})});
  struct TCase {
    const char* Name;
    int Raises;
    bool Restored;
  };
  // Once: the arrangement that stood is built again. Always: even that
  // fails, and the panels are left undocked with no stray site about.
  for (const TCase& C : {TCase{"once", 1, true}, TCase{"always", 1000, false}}) {
    SCOPED_TRACE(C.Name);
    Raise.Left = C.Raises;
    std::string Message;
    try {
      Load(WithC);
    } catch (const EkxDockingLayoutError& E) {
      Message = E.Message.c_str();
    }
    // The layout error must carry the text of the exception that stopped the building, so that the
    // cause is not lost.
    EXPECT_NE(Message.find("the panel refuses its place"), std::string::npos) << Message;
    EXPECT_EQ(Faults(), "");
    if (C.Restored) {
      EXPECT_EQ(CanonicalLayout(Save()), CanonicalLayout(Before));
    } else {
      for (const char* Name : {"A", "B", "C"}) EXPECT_EQ(Panel(Name)->ParentDockControl(), nullptr) << Name;
      EXPECT_EQ(Site->ChildCount(), 0);
    }
    // Then the text loads as soon as nothing stands in its way.
    Raise.Left = 0;
    ASSERT_NO_THROW(Load(WithC));
    EXPECT_EQ(Faults(), "");
    ASSERT_NE(Panel("C")->TabContainer(), nullptr);
    Load(Before);
  }
  // Raise is a local, while the panel lives on until the fixture is torn down, so the handler is
  // removed before Raise goes.
  Panel("C")->OnParentChanged = nullptr;
}

}  // namespace
