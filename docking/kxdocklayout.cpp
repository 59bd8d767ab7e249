// The docking layout as ini text: one section per dock control, saved from
// the roots of the dock trees down and loaded by rebuilding every tree. A text
// is checked whole before anything changes, so a damaged or foreign layout
// leaves the current arrangement as it is.
#include <algorithm>
#include <set>

#include "docking/kxdockcontrol.h"
#include "docking/kxdockinternal.h"
#include "docking/kxdockmanager.h"
#include "docking/kxdockpanel.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strings.h"

namespace {

// The [Root] section stands for no control. Its count is the upper bound of the section numbers
// that loading looks at for roots, not the number of sections present.
const char* const kRoot = "Root";
const char* const kCount = "DockControlCount";
// Deeper trees are refused: no window builds one, and loading walks it recursively.
constexpr int kMaxDepth = 100;
// Sizes and positions beyond this are not a window's.
constexpr int kMaxExtent = 32767;

AnsiString Str(int V) { return IntToStr(V); }

// The registry index a section name stands for; -1 when it is not a plain
// decimal number.
int SectionIndex(const AnsiString& S) {
  // Nine digits at most keep V within 999999999, so the sum cannot overflow an int. "12" goes
  // through 1 to 12, while "Root", "-1" and an empty name give -1.
  if (S.empty() || S.size() > 9) return -1;
  int V = 0;
  for (char C : S) {
    if (C < '0' || C > '9') return -1;
    V = V * 10 + (C - '0');
  }
  return V;
}

TCustomForm* FindFormNamed(const AnsiString& Name) {
  return dynamic_cast<TCustomForm*>(FindGlobalComponent(Name));
}

// Compares for the exact class, so a descendant of either site class is not taken for a root of a
// tree.
bool IsRootClass(TClass C) { return C == TkxDockSite::StaticClass() || C == TkxFloatDockSite::StaticClass(); }

[[noreturn]] void LayoutError(const AnsiString& Message) {
  throw EkxDockingLayoutError("Docking layout cannot be loaded: " + Message);
}

// Each suffix is joined to a key prefix: "AllowDock" gives AllowDockLeft, "AllowDockClients" gives
// AllowDockClientsLeft. ReadTypes and WriteTypes share this table, so changing a suffix changes
// the format of stored layouts.
const struct {
  const char* Suffix;
  TkxDockingType Type;
} kSides[] = {{"Left", dtLeft}, {"Top", dtTop}, {"Right", dtRight}, {"Bottom", dtBottom}, {"Client", dtClient}};

// Builds the set afresh from five boolean keys. A missing key keeps the answer that Now gives for
// its side, so a partial text alters just the sides it mentions.
TkxDockingTypes ReadTypes(TCustomIniFile* Ini, const AnsiString& Section, const char* Prefix, TkxDockingTypes Now) {
  TkxDockingTypes R;
  for (const auto& S : kSides)
    if (Ini->ReadBool(Section, AnsiString(Prefix) + S.Suffix, Now.Contains(S.Type))) R << S.Type;
  return R;
}

void WriteTypes(TCustomIniFile* Ini, const AnsiString& Section, const char* Prefix, TkxDockingTypes V) {
  for (const auto& S : kSides) Ini->WriteBool(Section, AnsiString(Prefix) + S.Suffix, V.Contains(S.Type));
}

// ---- checking a text and planning the trees it describes ----

bool CanDockClass(TClass C) {
  // The controls that may be docked beside a layout site, put into a container or floating site,
  // or auto-hidden.
  return C->InheritsFrom(TkxDockPanel::StaticClass()) || C->InheritsFrom(TkxContainerDockSite::StaticClass());
}
bool IsLayoutNodeClass(TClass C) {
  return C == TkxDockSite::StaticClass() || C->InheritsFrom(TkxLayoutDockSite::StaticClass());
}
AnsiString Kind(TClass C) {
  if (C->InheritsFrom(TkxLayoutDockSite::StaticClass())) return "a layout site";
  if (C->InheritsFrom(TkxTabContainerDockSite::StaticClass())) return "a tab container";
  if (C->InheritsFrom(TkxSideContainerDockSite::StaticClass())) return "a side container";
  if (C->InheritsFrom(TkxDockPanel::StaticClass())) return "a panel";
  if (C == TkxFloatDockSite::StaticClass()) return "a floating site";
  return "a form-edge dock site";
}

// Reads the trees of a layout text into a plan, refusing a text whose trees no
// docking operation builds, and writes the plan as a text of its own: only the
// trees that load, each container of a single item replaced by that item (as
// the container would dissolve), an empty layout site put before the single
// control of a layout node, a floating site without a child left out.
// Loading that text then meets no surprise halfway.
class TLayoutPlanner {
 public:
  // A planner serves a single plan: the visited sections and used names gather over all trees of
  // the text and are not reset.
  TLayoutPlanner(TCustomIniFile* Ini, TCustomForm* AForm) : FIni(Ini), FForm(AForm) {}

  // Picks the root sections, reads each tree into nodes, reshapes it, checks the result and writes
  // it to Out. Any refusal raises before the first write to Out. A text without sections leaves
  // Out untouched.
  void Plan(TCustomIniFile* Out) {
    TStringList Sections;
    FIni->ReadSections(&Sections);
    if (Sections.Count() == 0) return;
    const bool HasRoot = FIni->ValueExists(kRoot, kCount);
    // Without a stored count the number of sections stands in for it, so numbered sections at or
    // above that number are then not considered as roots.
    const int Count = FIni->ReadInteger(kRoot, kCount, Sections.Count());
    if (Count < 0) LayoutError("DockControlCount is negative");
    FSections = Sections.Count();
    int Numbered = 0;
    // Numbers for added sections start past both the count and the highest number in use: with a
    // count of 5 and a section [7] the first one added is [8]. It may lie beyond the count,
    // because it is reached through its parent's Children key and not by the scan for roots.
    FNextSection = Count;
    for (int i = 0; i < Sections.Count(); ++i)
      if (const int I = SectionIndex(Sections[i]); I >= 0) {
        ++Numbered;
        FNextSection = std::max(FNextSection, I + 1);
      }
    if (!HasRoot && Numbered == 0) LayoutError("the text holds no section [Root] and no dock control");
    std::vector<std::pair<int, AnsiString>> Roots;
    for (int i = 0; i < Sections.Count(); ++i) {
      const AnsiString S = Sections[i];
      const int I = SectionIndex(S);
      // Sections numbered at or past the count are not taken as roots, though a tree that names
      // one as a child still reads it.
      if (I < 0 || I >= Count) continue;
      // The class is checked before the root test, so an unknown class in any section numbered
      // below the count refuses the whole text, even if no tree reaches that section.
      TClass Cls = CheckClass(S);
      if (!IsRootClass(Cls)) continue;
      TCustomForm* F = FindFormNamed(FIni->ReadString(S, "ParentForm", ""));
      // Trees of a form that cannot be found are left out quietly, as are those of other forms
      // when one form was asked for. With no form given, the trees of every form found are
      // planned.
      if (!F || (FForm && F != FForm)) continue;
      Roots.push_back({I, S});
    }
    // Sorted by number, so that [9] comes before [10] whatever order the text has them in.
    std::sort(Roots.begin(), Roots.end());
    std::vector<int> Planned;
    for (const auto& R : Roots) {
      TCustomForm* F = FindFormNamed(FIni->ReadString(R.second, "ParentForm", ""));
      const int Root = Read(R.second, F);
      // The order matters. Dissolving and completing change the children, and the shape is judged
      // on the tree that will really load: a layout node with a lone panel would fail CheckShape,
      // which wants a layout site at child 0, had CompleteLayoutNodes not put one there first.
      Dissolve(Root);
      CompleteLayoutNodes(Root);
      // Set for each tree before its check: CheckShape allows auto-hiding just under a form-edge
      // site.
      FUnderDockSite = FNodes[std::size_t(Root)].Cls == TkxDockSite::StaticClass();
      CheckShape(Root, false);
      // A floating site left without a child would only release itself.
      if (FNodes[Root].Cls == TkxFloatDockSite::StaticClass() && FNodes[Root].Kids.empty()) continue;
      Planned.push_back(Root);
    }
    // The original count is kept although trees may have been left out. The numbers in the plan
    // can have gaps, which BuildLayout passes over because it walks the sections that exist.
    Out->WriteInteger(kRoot, kCount, Count);
    for (int Root : Planned) Write(Out, Root);
  }

 private:
  // A section of the text, or one added by the plan. Kids holds indices into FNodes rather than
  // pointers, since the list moves its elements when it grows.
  struct TNode {
    AnsiString Section;
    TClass Cls = nullptr;
    std::vector<int> Kids;
    int DockType = 0;
    bool AutoHide = false;
    // Keys that replace the section's own in the plan.
    std::vector<std::pair<AnsiString, AnsiString>> Keys;
  };

  // Returns a class that can be created as a dock control, or raises. Later steps use the result
  // without testing it for null.
  TClass CheckClass(const AnsiString& Section) {
    const AnsiString Name = FIni->ReadString(Section, "ClassName", "");
    TClass Cls = GetClass(Name);
    if (!Cls) LayoutError("section [" + Section + "] names the unknown class '" + Name + "'");
    if (!Cls->InheritsFrom(TkxCustomDockControl::StaticClass()))
      LayoutError("section [" + Section + "] names '" + Name + "', which is not a dock control");
    if (!Cls->Create) LayoutError("section [" + Section + "] names the abstract class '" + Name + "'");
    return Cls;
  }

  // A missing key is checked as Default, so a Default outside Low..High makes the key compulsory.
  void Range(const AnsiString& Section, const char* Key, int Low, int High, int Default) {
    const int V = FIni->ReadInteger(Section, Key, Default);
    if (V < Low || V > High)
      LayoutError("section [" + Section + "] has " + Key + "=" + Str(V) + ", outside " + Str(Low) + ".." + Str(High));
  }

  // Reads the tree under a root section into nodes, checking every section on
  // the way; returns the root's node.
  int Read(const AnsiString& RootSection, TCustomForm* Form) {
    struct TItem {
      AnsiString Section;
      int Parent;
      int Depth;
    };
    const int Root = static_cast<int>(FNodes.size());
    // Walks with a stack of its own instead of recursion, so the depth limit is enforced before
    // Dissolve, CompleteLayoutNodes, CheckShape and Write recurse over the nodes. Parent -1 marks
    // the root, whose depth is 1.
    std::vector<TItem> Stack{{RootSection, -1, 1}};
    while (!Stack.empty()) {
      // A copy, because S refers into it after the entry has been popped and while new entries are
      // pushed.
      const TItem It = Stack.back();
      Stack.pop_back();
      const AnsiString& S = It.Section;
      // The set spans all trees of the plan. It ends a cycle and also refuses a section claimed by
      // two parents or by two different roots.
      if (!FVisited.insert(S).second) LayoutError("section [" + S + "] is reached twice (a cycle or a shared child)");
      if (It.Depth > kMaxDepth) LayoutError("the tree under [" + RootSection + "] is deeper than " + Str(kMaxDepth));
      TNode N;
      N.Section = S;
      N.Cls = CheckClass(S);
      const bool IsRoot = It.Parent < 0;
      // The control the section stands for: found by name on the form, or made anew.
      const AnsiString Name = FIni->ReadString(S, "Name", "");
      if (!Name.empty()) {
        if (!IsValidIdent(Name)) LayoutError("section [" + S + "] has the invalid name '" + Name + "'");
        // Names must be unique within a form regardless of case: "panel1" and "Panel1" on the same
        // form clash, but two forms may each have a Panel1.
        if (!FNames.insert(Form->Name() + "." + UpperCase(Name)).second)
          LayoutError("the control '" + Name + "' appears in two sections");
        // Loading reuses a component of this name instead of creating one, so it has to be a dock
        // control of exactly the stored class.
        if (TComponent* C = Form->FindComponent(Name)) {
          if (!dynamic_cast<TkxCustomDockControl*>(C))
            LayoutError("section [" + S + "] names '" + Name + "', which is not a dock control");
          if (C->ClassType() != N.Cls)
            LayoutError("section [" + S + "] gives '" + Name + "' the class '" + N.Cls->Name + "', but it is a " +
                        C->ClassName());
        }
      }
      if (!IsRoot && IsRootClass(N.Cls))
        LayoutError("section [" + S + "] puts a form-edge or floating site inside another");
      // A form-edge site saves neither a dock type nor auto-hide keys, so none are looked at for
      // it.
      if (N.Cls != TkxDockSite::StaticClass()) {
        // Zero is accepted for a root alone. A child whose DockType is missing reads as 0, falls
        // outside 1..5 and is refused.
        Range(S, "DockType", IsRoot ? 0 : 1, 5, 0);
        N.DockType = FIni->ReadInteger(S, "DockType", 0);
        N.AutoHide = FIni->ReadBool(S, "AutoHide", false);
        if (N.AutoHide) Range(S, "AutoHidePosition", 0, 4, 4);
      }
      if (N.Cls->InheritsFrom(TkxTabContainerDockSite::StaticClass())) Range(S, "TabsPosition", 0, 1, 0);
      for (const char* Key : {"Width", "Height", "OriginalWidth", "OriginalHeight"}) Range(S, Key, 0, kMaxExtent, 0);
      // Positions may be negative, unlike sizes: a monitor can lie to the left of or above the
      // primary one.
      if (N.Cls == TkxFloatDockSite::StaticClass())
        for (const char* Key : {"FloatLeft", "FloatTop"}) Range(S, Key, -kMaxExtent, kMaxExtent, 0);

      const int Children = FIni->ReadInteger(S, "ChildCount", 0);
      if (Children < 0) LayoutError("section [" + S + "] has a negative ChildCount");
      // Every child needs a section of its own, so a count above the number of sections is refused
      // before the loop below trusts it.
      if (Children > FSections) LayoutError("section [" + S + "] counts more children than the text holds");
      CheckChildCount(S, N.Cls, Children);
      // The index is taken before the node is added, so it is the node's own. Parents are added
      // before their children, which is why It.Parent is a valid index here.
      const int Me = static_cast<int>(FNodes.size());
      FNodes.push_back(N);
      if (!IsRoot) FNodes[std::size_t(It.Parent)].Kids.push_back(Me);
      // Pushed last first, so that the children are read, and numbered, in order.
      std::vector<TItem> Kids;
      for (int i = 0; i < Children; ++i) {
        const AnsiString Key = "Children" + Str(i);
        if (!FIni->ValueExists(S, Key)) LayoutError("section [" + S + "] ends before " + Key + " (the text is cut short)");
        const AnsiString Child = FIni->ReadString(S, Key, "");
        if (SectionIndex(Child) < 0 || !FIni->SectionExists(Child))
          LayoutError("section [" + S + "] names the missing child section [" + Child + "]");
        Kids.push_back({Child, Me, It.Depth + 1});
      }
      Stack.insert(Stack.end(), Kids.rbegin(), Kids.rend());
    }
    return Root;
  }

  // Checks the counts as the text gives them, before any reshaping. A panel has no children, a
  // container at least one, a floating site at most one and the other sites at most two. A
  // container or layout node with a single child passes here and is dealt with by Dissolve or
  // CompleteLayoutNodes.
  void CheckChildCount(const AnsiString& S, TClass Cls, int N) {
    const AnsiString What = "section [" + S + "] gives a " + AnsiString(Cls->Name) + " " + Str(N) + " children";
    if (Cls->InheritsFrom(TkxDockPanel::StaticClass())) {
      if (N != 0) LayoutError(What);
    } else if (Cls->InheritsFrom(TkxContainerDockSite::StaticClass())) {
      if (N < 1) LayoutError(What);
    } else if (Cls == TkxFloatDockSite::StaticClass()) {
      if (N > 1) LayoutError(What);
    } else if (N > 2) {
      LayoutError(What);
    }
  }

  // A container holding a single item gives it its place, as it dissolves
  // when its second-last item leaves: the item takes its dock type, its sizes
  // and its auto-hide side.
  void Dissolve(int I) {
    // K is a reference into the parent's list, so assigning Item to it replaces the container in
    // place. No nodes are added during the walk, which keeps these references valid.
    for (int& K : FNodes[std::size_t(I)].Kids) {
      // Inner containers go first, so nested ones collapse completely. For A holding B holding a
      // panel, the panel first takes B's place in A and then A's place in the parent. Its keys
      // gather in that order, and as Write applies them in order, those of A win.
      Dissolve(K);
      const TNode& C = FNodes[std::size_t(K)];
      if (!C.Cls->InheritsFrom(TkxContainerDockSite::StaticClass()) || C.Kids.size() != 1) continue;
      const int Item = C.Kids[0];
      TNode& N = FNodes[std::size_t(Item)];
      const AnsiString& S = C.Section;
      N.DockType = C.DockType;
      N.Keys.push_back({"DockType", Str(C.DockType)});
      for (const char* Key : {"Width", "Height", "OriginalWidth", "OriginalHeight"})
        if (FIni->ValueExists(S, Key)) N.Keys.push_back({Key, FIni->ReadString(S, Key, "")});
      // The item's own auto-hide keys are replaced only if the container was auto-hidden;
      // otherwise they stay as stored.
      if (C.AutoHide) {
        N.AutoHide = true;
        N.Keys.push_back({"AutoHide", "1"});
        N.Keys.push_back({"AutoHidePosition", Str(FIni->ReadInteger(S, "AutoHidePosition", 4))});
      }
      K = Item;
    }
  }

  // A layout node holding a single control that docks gets an empty layout
  // site before it, the node that docking that control client into an empty
  // site builds; without it the node could not be taken apart when another
  // control leaves it. Layouts saved from windows whose descriptions held such
  // nodes have them. A single layout site stands for no docking and is refused.
  void CompleteLayoutNodes(int I) {
    // A copy: the nodes added below move the list.
    for (int K : std::vector<int>(FNodes[std::size_t(I)].Kids)) CompleteLayoutNodes(K);
    // This reference dies when the new node is added below. Everything needed from N is read
    // before that, and the children are fetched again by index afterwards.
    const TNode& N = FNodes[std::size_t(I)];
    if (!IsLayoutNodeClass(N.Cls) || N.Kids.size() != 1) return;
    if (!CanDockClass(FNodes[std::size_t(N.Kids[0])].Cls))
      LayoutError("section [" + N.Section + "] gives a " + AnsiString(N.Cls->Name) + " 1 children");
    // The added site has no section in the source text, so these keys and a ChildCount of 0 are
    // all that Write puts out for it. Its empty name makes loading create a new control.
    TNode Empty;
    Empty.Section = Str(FNextSection++);
    Empty.Cls = TkxLayoutDockSite::StaticClass();
    Empty.DockType = dtClient;
    Empty.Keys = {{"ClassName", Empty.Cls->Name},
                  {"Name", ""},
                  {"ParentForm", FIni->ReadString(N.Section, "ParentForm", "")},
                  {"DockType", Str(dtClient)}};
    const int E = static_cast<int>(FNodes.size());
    FNodes.push_back(Empty);
    auto& Kids = FNodes[std::size_t(I)].Kids;
    // A node [0] with the single child [3] ends up with [8] and [3] if 8 was the next free number:
    // the layout site has to be child 0 and the docked control child 1.
    Kids.insert(Kids.begin(), E);
  }

  [[noreturn]] void ShapeError(const TNode& N, const AnsiString& What) {
    LayoutError("section [" + N.Section + "] " + What + "; no docking builds that tree");
  }

  // The rules of the dock tree: a layout node holds nothing or a client
  // layout site and a docked control; containers and floating sites hold
  // controls that dock, tab containers no tab container and only pages
  // docked client; only panels and containers auto-hide, on the hide bars of
  // a form-edge site, and nothing inside an auto-hidden control does.
  void CheckShape(int I, bool UnderAutoHide) {
    // UnderAutoHide tells whether some ancestor auto-hides. It is handed down the recursion, so
    // the rule reaches through any number of levels between the two controls.
    const TNode& N = FNodes[std::size_t(I)];
    if (N.AutoHide) {
      if (!CanDockClass(N.Cls)) ShapeError(N, "auto-hides " + Kind(N.Cls) + ", which cannot auto-hide");
      if (UnderAutoHide) ShapeError(N, "auto-hides a control inside an auto-hidden one");
      if (!FUnderDockSite) ShapeError(N, "auto-hides a control outside a form-edge dock site");
    }
    for (std::size_t k = 0; k < N.Kids.size(); ++k) {
      const TNode& K = FNodes[std::size_t(N.Kids[k])];
      if (IsLayoutNodeClass(N.Cls)) {
        // No third child needs handling: CheckChildCount has already limited layout nodes to two.
        if (k == 0 && (!K.Cls->InheritsFrom(TkxLayoutDockSite::StaticClass()) || K.DockType != dtClient))
          ShapeError(K, "stands at child 0 of [" + N.Section + "] as " + Kind(K.Cls) + " docked " + Str(K.DockType) +
                            ", where a layout site docked client belongs");
        if (k == 1 && !CanDockClass(K.Cls))
          ShapeError(K, "puts " + Kind(K.Cls) + " at child 1 of [" + N.Section + "], where a control that docks belongs");
      } else if (!CanDockClass(K.Cls)) {
        ShapeError(K, "puts " + Kind(K.Cls) + " into " + Kind(N.Cls) + " [" + N.Section + "]");
      }
      if (N.Cls->InheritsFrom(TkxTabContainerDockSite::StaticClass())) {
        if (K.Cls->InheritsFrom(TkxTabContainerDockSite::StaticClass()))
          ShapeError(K, "puts a tab container inside the tab container [" + N.Section + "]");
        if (K.DockType != dtClient)
          ShapeError(K, "docks a page of the tab container [" + N.Section + "] with DockType=" + Str(K.DockType) +
                            "; pages dock client (1)");
      }
      CheckShape(N.Kids[k], UnderAutoHide || N.AutoHide);
    }
  }

  // The node's section and its subtree into the plan.
  void Write(TCustomIniFile* Out, int I) {
    const TNode& N = FNodes[std::size_t(I)];
    TStringList Keys;
    FIni->ReadSection(N.Section, &Keys);
    // Recognizes ChildCount and names such as Children0, which describe the tree as it was read.
    // They cannot be copied, since reshaping may have replaced or added children.
    auto IsTreeKey = [](const AnsiString& Key) {
      return SameText(Key, "ChildCount") || (Key.size() > 8 && SameText(Key.substr(0, 8), "Children"));
    };
    for (int k = 0; k < Keys.Count(); ++k) {
      const AnsiString& Key = Keys[k];
      if (IsTreeKey(Key)) {
        if (!SameText(Key, "ChildCount")) continue;
        // The full list of children is written at the ChildCount key, from the nodes; the stored
        // Children keys are dropped where they occur.
        Out->WriteInteger(N.Section, "ChildCount", static_cast<int>(N.Kids.size()));
        for (std::size_t c = 0; c < N.Kids.size(); ++c)
          Out->WriteString(N.Section, "Children" + Str(int(c)), FNodes[std::size_t(N.Kids[c])].Section);
      } else {
        Out->WriteString(N.Section, Key, FIni->ReadString(N.Section, Key, ""));
      }
    }
    // Reached by sections that store no count, which were read as childless, and by added layout
    // sites.
    if (!Out->ValueExists(N.Section, "ChildCount")) Out->WriteInteger(N.Section, "ChildCount", 0);
    // Written after the copied keys so that they override them, as when an item takes the dock
    // type of its dissolved container.
    for (const auto& [Key, Value] : N.Keys) Out->WriteString(N.Section, Key, Value);
    for (int K : N.Kids) Write(Out, K);
  }

  TCustomIniFile* FIni;
  TCustomForm* FForm;
  // Holds the nodes of all trees. Nodes are only appended, so an index stays valid while a
  // reference or pointer does not. Dissolved containers remain in it but no longer hang in a tree.
  std::vector<TNode> FNodes;
  std::set<AnsiString> FVisited;
  std::set<AnsiString> FNames;
  int FSections = 0;
  // The number of the next section the plan adds.
  int FNextSection = 0;
  bool FUnderDockSite = false;
};

}  // namespace

// ===================================================================== controller

void TkxDockingController::LoadLayoutFromStream(TStream* Stream, TCustomForm* AForm) {
  // Goes through an ini file in memory, so streams and ini files share one way of loading with the
  // same checks.
  TStringList Lines;
  Lines.LoadFromStream(Stream);
  TMemIniFile Ini("");
  Ini.SetStrings(&Lines);
  LoadLayoutFromIniFile(&Ini, AForm);
}

void TkxDockingController::SaveLayoutToStream(TStream* Stream, TCustomForm* AForm) {
  TMemIniFile Ini("");
  SaveLayoutToIniFile(&Ini, AForm);
  TStringList Lines;
  Ini.GetStrings(&Lines);
  Lines.SaveToStream(Stream);
}

void TkxDockingController::PlanLayout(TCustomIniFile* IniFile, TCustomForm* AForm, TCustomIniFile* Plan) {
  TLayoutPlanner(IniFile, AForm).Plan(Plan);
}

void TkxDockingController::LoadLayoutFromIniFile(TCustomIniFile* IniFile, TCustomForm* AForm) {
  // The new trees are planned apart, whole and checked, before anything changes.
  TMemIniFile Plan("");
  // Raises on a bad text before the current arrangement is saved or touched, so nothing has to be
  // restored in that case.
  PlanLayout(IniFile, AForm, &Plan);
  TStringList Sections;
  IniFile->ReadSections(&Sections);
  // A text without sections leaves the arrangement standing, but the change is still reported
  // below.
  if (Sections.Count() > 0) {
    // What stands now, to put back should the building fail all the same.
    TMemIniFile Before("");
    SaveLayoutToIniFile(&Before, AForm);
    try {
      BuildLayout(&Plan, AForm);
    } catch (const Exception& E) {
      // The old arrangement is put back before the error goes on to the caller as a layout error.
      // DoLayoutChanged is not reached then.
      RestoreLayout(&Before, AForm);
      throw EkxDockingLayoutError("Docking layout cannot be loaded: " + E.Message);
    }
  }
  DoLayoutChanged(AForm);
}

void TkxDockingController::BuildLayout(TCustomIniFile* Plan, TCustomForm* AForm) {
  // Held over both the teardown and the rebuilding. Its release can itself raise; that happens
  // inside the caller's try, so it counts as a failed build.
  TkxNCLock Lock;
  TStringList Sections;
  Plan->ReadSections(&Sections);
  // Panels are undocked first, then the sites and containers this leaves without a tree are
  // destroyed. Only then are the trees built, so controls found by name are docked from a free
  // state.
  ClearLayout(AForm);
  ReleaseStrayControls(AForm);
  const int Count = Plan->ReadInteger(kRoot, kCount, Sections.Count());
  std::vector<std::pair<int, AnsiString>> Numbered;
  for (int i = 0; i < Sections.Count(); ++i)
    if (const int I = SectionIndex(Sections[i]); I >= 0 && I < Count) Numbered.push_back({I, Sections[i]});
  std::sort(Numbered.begin(), Numbered.end());
  // Only roots are loaded from here. Everything below them follows from the Children keys, so
  // loading the other sections as well would handle those controls twice.
  for (const auto& [I, S] : Numbered)
    if (IsRootClass(FindClass(Plan->ReadString(S, "ClassName", "")))) LoadControlFromIniFile(Plan, AForm, S, nullptr);
}

void TkxDockingController::RestoreLayout(TCustomIniFile* Before, TCustomForm* AForm) {
  // Whatever the failed building left is taken apart first; the arrangement
  // that stood is then built again from its own plan.
  try {
    // The saved text takes the same route as a foreign one, planning included, so it is subject to
    // the same rules. An error here is swallowed, because the caller is about to report the
    // original one.
    TMemIniFile Plan("");
    PlanLayout(Before, AForm, &Plan);
    BuildLayout(&Plan, AForm);
    return;
  } catch (const Exception&) {
  }
  // Not even that: the panels are left undocked, every tree whole.
  try {
    // A lock of its own, as the one BuildLayout held is already released. Errors are swallowed
    // here too, so this method reports no failure to its caller.
    TkxNCLock Lock;
    ClearLayout(AForm);
    ReleaseStrayControls(AForm);
  } catch (const Exception&) {
  }
}

void TkxDockingController::ReleaseStrayControls(TCustomForm* AForm) {
  // Sites and containers outside every tree serve no one: a failed building
  // may have made them, or emptied them without their dissolving.
  for (TkxCustomDockControl* C : std::vector<TkxCustomDockControl*>(FDockControls)) {
    if (AForm && C->ParentForm() != AForm) continue;
    // A control with a parent belongs to that parent's tree and is left alone, as is one already
    // being destroyed. Panels and form-edge sites are kept even outside a tree, and so is a
    // floating site with its one child.
    if (C->ParentDockControl() || C->GetDockingState() == dcsDestroying) continue;
    if (dynamic_cast<TkxDockPanel*>(C) || dynamic_cast<TkxDockSite*>(C)) continue;
    if (dynamic_cast<TkxFloatDockSite*>(C) && C->ChildCount() == 1) continue;
    while (C->ChildCount() > 0) C->Children(C->ChildCount() - 1)->ExcludeFromDock();
    // The children are taken out beforehand, since a floating site refuses destruction while it
    // holds a child that is not itself being destroyed.
    C->DoDestroy();
  }
  // Sent rather than posted, so the message has been handled by the time this method returns and
  // the caller goes on to build.
  if (FHandle) SendMessageA(FHandle, DM_RELEASECONTROLS, 0, 0);
}

void TkxDockingController::SaveLayoutToIniFile(TCustomIniFile* IniFile, TCustomForm* AForm) {
  if (FHandle) SendMessageA(FHandle, DM_RELEASECONTROLS, 0, 0);
  TStringList Sections;
  IniFile->ReadSections(&Sections);
  // Only numbered sections below the previous count are erased. Sections with other names in the
  // same ini file are kept, so a layout can share a file with other settings.
  const int Old = IniFile->ReadInteger(kRoot, kCount, 0);
  for (int i = 0; i < Sections.Count(); ++i)
    if (const int I = SectionIndex(Sections[i]); I >= 0 && I < Old) IniFile->EraseSection(Sections[i]);
  // Section numbers are registry indices, so the count covers all dock controls even when one form
  // is saved. With 6 controls, of which the form's tree uses 1 and 4, the count is 6 and just [1]
  // and [4] are written.
  IniFile->WriteInteger(kRoot, kCount, DockControlCount());
  for (TkxCustomDockControl* C : std::vector<TkxCustomDockControl*>(FDockControls)) {
    if (C->GetDockingState() == dcsDestroying) continue;
    if (AForm && C->ParentForm() != AForm) continue;
    // Loading finds the form by its name, so a site without a form could not be placed again.
    if (!C->ParentForm()) continue;
    // Starts from the roots; SaveChildren reaches the rest. A panel that stands undocked is
    // therefore not part of the layout.
    if (dynamic_cast<TkxDockSite*>(C) || dynamic_cast<TkxFloatDockSite*>(C)) SaveControlToIniFile(IniFile, C);
  }
}

void TkxDockingController::SaveControlToIniFile(TCustomIniFile* IniFile, TkxCustomDockControl* AControl) {
  // The same index is written as the parent's Children entry, which is what links the two
  // sections. The registry must keep its order for the whole of a save.
  const AnsiString S = Str(IndexOfDockControl(AControl));
  IniFile->WriteString(S, "ClassName", AControl->ClassName());
  IniFile->WriteString(S, "Name", AControl->Name());
  TCustomForm* F = AControl->ParentForm();
  IniFile->WriteString(S, "ParentForm", F ? F->Name() : AnsiString());
  AControl->SaveLayoutToIniFile(IniFile, S);
}

void TkxDockingController::LoadControlFromIniFile(TCustomIniFile* IniFile, TCustomForm* AForm,
                                                  const AnsiString& Section, TkxCustomDockControl* AParent) {
  // A given form takes precedence over the stored name. With neither at hand, the control and all
  // below it are skipped without an error.
  TCustomForm* F = AForm ? AForm : FindFormNamed(IniFile->ReadString(Section, "ParentForm", ""));
  if (!F) return;
  const AnsiString Name = IniFile->ReadString(Section, "Name", "");
  TkxCustomDockControl* C = nullptr;
  // A component with the stored name is reused with its content and settings; otherwise a new
  // control of the stored class is created with the form as its owner. AParent is null for a root.
  if (TComponent* Found = Name.empty() ? nullptr : F->FindComponent(Name)) {
    C = dynamic_cast<TkxCustomDockControl*>(Found);
    if (!C) throw EInvalidCast("Invalid class typecast: '" + Name + "' is not a dock control");
  } else {
    TClass Cls = FindClass(IniFile->ReadString(Section, "ClassName", ""));
    if (!Cls->InheritsFrom(TkxCustomDockControl::StaticClass()))
      throw EInvalidCast("Invalid class typecast: " + AnsiString(Cls->Name) + " is not a dock control");
    TObject* O = CreateObject(Cls, F);
    C = dynamic_cast<TkxCustomDockControl*>(O);
    if (!C) {
      delete O;
      throw EInvalidCast("Invalid class typecast: " + AnsiString(Cls->Name) + " is not a dock control");
    }
    C->SetName(Name);
  }
  C->LoadLayoutFromIniFile(IniFile, F, Section, AParent);
}

void TkxDockingController::ClearLayout(TCustomForm* AForm) {
  std::vector<TkxCustomDockControl*> Tried;
  // The search starts over after every panel, because undocking can destroy sites and so change
  // the list being walked. Tried admits each panel once, which ends the loop even if UnDock leaves
  // a panel where it was.
  for (;;) {
    TkxCustomDockControl* Found = nullptr;
    for (TkxCustomDockControl* C : FDockControls)
      if (dynamic_cast<TkxDockPanel*>(C) && C->ParentDockControl() && (!AForm || C->ParentForm() == AForm) &&
          std::find(Tried.begin(), Tried.end(), C) == Tried.end()) {
        Found = C;
        break;
      }
    if (!Found) break;
    Tried.push_back(Found);
    Found->UnDock();
  }
  if (FHandle) SendMessageA(FHandle, DM_RELEASECONTROLS, 0, 0);
}

// ===================================================================== dock controls

void TkxCustomDockControl::SaveBaseKeys(TCustomIniFile* Ini, const AnsiString& S) {
  // Children are stored as registry indices in their order. That order has meaning: in a layout
  // node child 0 is the layout site and child 1 the docked control.
  Ini->WriteInteger(S, "ChildCount", ChildCount());
  for (int i = 0; i < ChildCount(); ++i)
    Ini->WriteString(S, "Children" + Str(i), Str(Controller()->IndexOfDockControl(Children(i))));
  Ini->WriteInteger(S, "DockType", int(DockType()));
  WriteTypes(Ini, S, "AllowDock", AllowDock());
  WriteTypes(Ini, S, "AllowDockClients", AllowDockClients());
  Ini->WriteBool(S, "AllowFloating", AllowFloating());
  Ini->WriteBool(S, "CaptionButtonClose", CaptionButtons().Contains(cbClose));
  Ini->WriteBool(S, "CaptionButtonHide", CaptionButtons().Contains(cbHide));
  Ini->WriteBool(S, "CaptionButtonMaximize", CaptionButtons().Contains(cbMaximize));
  Ini->WriteBool(S, "Dockable", Dockable());
  Ini->WriteInteger(S, "Width", Width());
  Ini->WriteInteger(S, "Height", Height());
  Ini->WriteInteger(S, "OriginalWidth", OriginalWidth());
  Ini->WriteInteger(S, "OriginalHeight", OriginalHeight());
  Ini->WriteBool(S, "Visible", Visible());
  Ini->WriteBool(S, "AutoHide", AutoHide());
  Ini->WriteBool(S, "StoredAutoHide", StoredAutoHide());
  if (AutoHide()) Ini->WriteInteger(S, "AutoHidePosition", int(AutoHidePosition()));
}

void TkxCustomDockControl::SaveChildren(TCustomIniFile* Ini) {
  // Walks a copy of the list. SaveControlToIniFile calls back into each child's own saving, so
  // this recursion covers the whole subtree.
  for (TkxCustomDockControl* C : std::vector<TkxCustomDockControl*>(FChildren)) Controller()->SaveControlToIniFile(Ini, C);
}

void TkxCustomDockControl::SaveLayoutToIniFile(TCustomIniFile* Ini, const AnsiString& S) {
  SaveBaseKeys(Ini, S);
  SaveChildren(Ini);
}

void TkxCustomDockControl::LoadChildren(TCustomIniFile* Ini, TCustomForm* AForm, const AnsiString& S) {
  // A negative count loads no children.
  const int N = std::max(0, Ini->ReadInteger(S, "ChildCount", 0));
  for (int i = 0; i < N; ++i)
    Controller()->LoadControlFromIniFile(Ini, AForm, Ini->ReadString(S, "Children" + Str(i), ""), this);
}

void TkxCustomDockControl::LoadLayoutFromIniFile(TCustomIniFile* Ini, TCustomForm* AForm, const AnsiString& S,
                                                 TkxCustomDockControl* AParent) {
  // Held until the whole subtree is loaded, so this control's layout change is reported once at
  // the end and not for each child.
  TkxLayoutLock Lock(this);
  const auto T = TkxDockingType(std::clamp(Ini->ReadInteger(S, "DockType", 0), 0, 5));
  // The permissions are restored as stored: the rules they imply held when the
  // layout was saved, and the control is not in its place yet.
  FAllowDock = ReadTypes(Ini, S, "AllowDock", AllowDock());
  FAllowDockClients = ReadTypes(Ini, S, "AllowDockClients", AllowDockClients());
  SetAllowFloating(Ini->ReadBool(S, "AllowFloating", AllowFloating()));
  TkxCaptionButtons B;
  if (Ini->ReadBool(S, "CaptionButtonClose", CaptionButtons().Contains(cbClose))) B << cbClose;
  if (Ini->ReadBool(S, "CaptionButtonHide", CaptionButtons().Contains(cbHide))) B << cbHide;
  if (Ini->ReadBool(S, "CaptionButtonMaximize", CaptionButtons().Contains(cbMaximize))) B << cbMaximize;
  SetCaptionButtons(B);
  SetDockable(Ini->ReadBool(S, "Dockable", Dockable()));
  // The position is kept and only the size is read, limited to 0..kMaxExtent: a stored width of
  // 40000 becomes 32767.
  SetBounds(Left(), Top(), std::clamp(Ini->ReadInteger(S, "Width", Width()), 0, kMaxExtent),
            std::clamp(Ini->ReadInteger(S, "Height", Height()), 0, kMaxExtent));
  FOriginalWidth = std::clamp(Ini->ReadInteger(S, "OriginalWidth", OriginalWidth()), 0, kMaxExtent);
  FOriginalHeight = std::clamp(Ini->ReadInteger(S, "OriginalHeight", OriginalHeight()), 0, kMaxExtent);
  SetVisible(Ini->ReadBool(S, "Visible", Visible()));
  // The control enters its parent before its own children load, so the tree grows from the root
  // down and each child finds its parent in place.
  if (AParent) IncludeToDock(AParent, T, -1);
  LoadChildren(Ini, AForm, S);
  // Comes last because the host site is looked up from the control's place in the tree, which
  // exists only after docking. The fields are set directly, and registering with the site is done
  // here by hand.
  FAutoHide = Ini->ReadBool(S, "AutoHide", false);
  FStoredAutoHide = Ini->ReadBool(S, "StoredAutoHide", false);
  if (FAutoHide)
    if (TkxDockSite* Site = AutoHideHostSite()) {
      auto P = TkxAutoHidePosition(std::clamp(Ini->ReadInteger(S, "AutoHidePosition", 4), 0, 4));
      // A position stored as undefined is worked out from where the control now stands.
      if (P == ahpUndefined) P = GetAutoHidePosition();
      Site->RegisterAutoHideControl(this, P);
    }
}

// ---- containers ----

void TkxContainerDockSite::SaveLayoutToIniFile(TCustomIniFile* Ini, const AnsiString& S) {
  TkxCustomDockSite::SaveLayoutToIniFile(Ini, S);
  Ini->WriteInteger(S, "ActiveChildIndex", ActiveChildIndex());
}

void TkxContainerDockSite::LoadLayoutFromIniFile(TCustomIniFile* Ini, TCustomForm* AForm, const AnsiString& S,
                                                 TkxCustomDockControl* AParent) {
  // Every way out must release this again, hence the catch that passes the error on.
  BeginAdjustBounds();
  try {
    // The children have to be loaded before the active index, which refers to one of them.
    TkxCustomDockSite::LoadLayoutFromIniFile(Ini, AForm, S, AParent);
    const int I = Ini->ReadInteger(S, "ActiveChildIndex", -1);
    FActiveChildIndex = I;
    // The child is activated now if the container has its window and is not itself being loaded;
    // otherwise the index is marked as pending.
    if (HandleAllocated() && !IsLoading()) SetActiveChildByIndex(I);
    else FActiveChildIndexPending = true;
  } catch (...) {
    EndAdjustBounds();
    throw;
  }
  EndAdjustBounds();
}

void TkxSideContainerDockSite::LoadLayoutFromIniFile(TCustomIniFile* Ini, TCustomForm* AForm, const AnsiString& S,
                                                     TkxCustomDockControl* AParent) {
  // Encloses the pair that the base method takes and releases itself, so the calls nest and must
  // stay balanced on the error path as well.
  BeginAdjustBounds();
  try {
    TkxContainerDockSite::LoadLayoutFromIniFile(Ini, AForm, S, AParent);
  } catch (...) {
    EndAdjustBounds();
    throw;
  }
  EndAdjustBounds();
}

void TkxTabContainerDockSite::SaveLayoutToIniFile(TCustomIniFile* Ini, const AnsiString& S) {
  TkxContainerDockSite::SaveLayoutToIniFile(Ini, S);
  Ini->WriteBool(S, "ShowCaption", ShowCaption());
  Ini->WriteInteger(S, "TabsPosition", int(TabsPosition()));
  Ini->WriteBool(S, "TabsScroll", TabsScroll());
}

void TkxTabContainerDockSite::LoadLayoutFromIniFile(TCustomIniFile* Ini, TCustomForm* AForm, const AnsiString& S,
                                                    TkxCustomDockControl* AParent) {
  TkxContainerDockSite::LoadLayoutFromIniFile(Ini, AForm, S, AParent);
  SetShowCaption(Ini->ReadBool(S, "ShowCaption", ShowCaption()));
  // A missing position reads as tabs on top, not as the property's default.
  SetTabsPosition(TkxTabContainerTabsPosition(std::clamp(Ini->ReadInteger(S, "TabsPosition", int(tctpTop)), 0, 1)));
  // A missing key turns scrolling on, whatever the property holds at the moment; ShowCaption above
  // keeps its current value instead.
  SetTabsScroll(Ini->ReadBool(S, "TabsScroll", true));
}

// ---- the floating site ----

void TkxFloatDockSite::SaveLayoutToIniFile(TCustomIniFile* Ini, const AnsiString& S) {
  TkxCustomDockSite::SaveLayoutToIniFile(Ini, S);
  // Taken from the window while there is one, otherwise from the values the site remembers.
  Ini->WriteInteger(S, "FloatLeft", FloatLeft());
  Ini->WriteInteger(S, "FloatTop", FloatTop());
}

void TkxFloatDockSite::LoadLayoutFromIniFile(TCustomIniFile* Ini, TCustomForm* AForm, const AnsiString& S,
                                             TkxCustomDockControl* AParent) {
  TkxCustomDockSite::LoadLayoutFromIniFile(Ini, AForm, S, AParent);
  // Set before CreateFloatForm, which reads the position back and moves the window onto the work
  // area of the monitor there.
  SetFloatLeft(std::clamp(Ini->ReadInteger(S, "FloatLeft", FloatLeft()), -kMaxExtent, kMaxExtent));
  SetFloatTop(std::clamp(Ini->ReadInteger(S, "FloatTop", FloatTop()), -kMaxExtent, kMaxExtent));
  // Replaces the original size that the base method has just read. With Width=300 and
  // OriginalWidth=500 stored, the window gets a client width of 300, the size it had when saved.
  FOriginalWidth = std::clamp(Ini->ReadInteger(S, "Width", Width()), 0, kMaxExtent);
  FOriginalHeight = std::clamp(Ini->ReadInteger(S, "Height", Height()), 0, kMaxExtent);
  CreateFloatForm();
  UpdateCaption();
  ShowFloatForm();
  // Repeated after showing: once the window has a handle its client size is set directly, whereas
  // without one the size is kept as pending.
  SetFloatFormSize(OriginalWidth(), OriginalHeight());
  // A floating site stands for exactly one control, so it goes again if its child was not docked.
  if (ChildCount() != 1) DoDestroy();
}

// ---- the form-edge site ----

void TkxDockSite::SaveLayoutToIniFile(TCustomIniFile* Ini, const AnsiString& S) {
  // Does not call the inherited method: a form-edge site is a root, so it stores no dock type,
  // floating permission or auto-hide state.
  Ini->WriteInteger(S, "ChildCount", ChildCount());
  for (int i = 0; i < ChildCount(); ++i)
    Ini->WriteString(S, "Children" + Str(i), Str(Controller()->IndexOfDockControl(Children(i))));
  WriteTypes(Ini, S, "AllowDockClients", AllowDockClients());
  Ini->WriteInteger(S, "Width", Width());
  Ini->WriteInteger(S, "Height", Height());
  Ini->WriteInteger(S, "OriginalWidth", OriginalWidth());
  Ini->WriteInteger(S, "OriginalHeight", OriginalHeight());
  Ini->WriteBool(S, "Visible", Visible());
  Ini->WriteBool(S, "AutoSize", AutoSize());
  SaveChildren(Ini);
}

void TkxDockSite::LoadLayoutFromIniFile(TCustomIniFile* Ini, TCustomForm* AForm, const AnsiString& S,
                                        TkxCustomDockControl*) {
  {
    // The inner block ends this lock before UpdateAutoSizeBounds runs, so the bounds are adjusted
    // with the layout change already reported.
    TkxLayoutLock Lock(this);
    FAllowDockClients = ReadTypes(Ini, S, "AllowDockClients", AllowDockClients());
    SetVisible(Ini->ReadBool(S, "Visible", Visible()));
    LoadChildren(Ini, AForm, S);
    // Follows the children, so the stored size is applied after anything that docking them did to
    // the site's bounds.
    SetBounds(Left(), Top(), std::clamp(Ini->ReadInteger(S, "Width", Width()), 0, kMaxExtent),
              std::clamp(Ini->ReadInteger(S, "Height", Height()), 0, kMaxExtent));
    FOriginalWidth = std::clamp(Ini->ReadInteger(S, "OriginalWidth", OriginalWidth()), 0, kMaxExtent);
    FOriginalHeight = std::clamp(Ini->ReadInteger(S, "OriginalHeight", OriginalHeight()), 0, kMaxExtent);
    // Set in the field after the stored size is in place; the adjustment it calls for is made
    // once, below.
    FAutoSize = Ini->ReadBool(S, "AutoSize", AutoSize());
  }
  UpdateAutoSizeBounds();
}
