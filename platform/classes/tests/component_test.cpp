/*
 * Checks the life of components: ownership and order, naming, notices about removed components,
 * binding of form fields, lookup of roots and classes by name, assignment and interface counting.
 * The set-up registers the fixture classes and empties the shared event log, which the destruction
 * test compares with an expected sequence. Make hands a named component to its owner, so tests
 * delete by hand just the roots and the components they take out early.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/classes/tests/fixtures.h"
#include "platform/rtl/strings.h"

namespace {

class ComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestClasses();
    EventLog().clear();
  }
  // The component belongs to owner, which frees it. If SetName throws, the new component is
  // already in the owner's list and goes with it.
  static TTestComponent* Make(TComponent* owner, const char* name) {
    auto* c = new TTestComponent(owner);
    c->SetName(name);
    return c;
  }
};

TEST_F(ComponentTest, OwnerKeepsComponentsInInsertionOrder) {
  TTestComponent root(nullptr);
  auto* a = Make(&root, "A");
  auto* b = Make(&root, "B");
  ASSERT_EQ(root.ComponentCount(), 2);
  EXPECT_EQ(root.Components(0), a);
  EXPECT_EQ(b->ComponentIndex(), 1);
  EXPECT_EQ(a->Owner(), &root);
  EXPECT_THROW(root.Components(2), EListError);
  b->SetComponentIndex(0);
  EXPECT_EQ(root.Components(0), b);
  EXPECT_EQ(root.FindComponent("a"), a);  // names ignore case
  EXPECT_EQ(root.FindComponent(""), nullptr);

  TTestComponent other(nullptr);
  other.InsertComponent(a);  // moving to another owner leaves the first
  EXPECT_EQ(a->Owner(), &other);
  EXPECT_EQ(root.ComponentCount(), 1);
  other.RemoveComponent(a);
  EXPECT_EQ(a->Owner(), nullptr);
  // RemoveComponent left it without an owner, so nothing else frees it.
  delete a;
}

TEST_F(ComponentTest, NamesAreValidatedWithThePlatformMessages) {
  TTestComponent root(nullptr);
  auto* a = Make(&root, "Button1");
  auto* b = Make(&root, "Button2");
  // A message quotes the name as it was tried: the clash with Button1 is reported as BUTTON1, not
  // in the spelling of the existing component.
  struct Case {
    const char* name;
    const char* message;
  } cases[] = {
      {"1abc", "'1abc' is not a valid component name"},
      {"a b", "'a b' is not a valid component name"},
      {"a.b", "'a.b' is not a valid component name"},
      {"\xD6\xD0", "'\xD6\xD0' is not a valid component name"},
      {"BUTTON1", "A component named BUTTON1 already exists"},
  };
  for (const auto& c : cases) {
    try {
      b->SetName(c.name);
      // ADD_FAILURE records the miss and goes on, so one accepted name does not hide the remaining
      // cases.
      ADD_FAILURE() << c.name;
    } catch (const EComponentError& e) {
      EXPECT_EQ(e.Message, c.message);
    }
    // A refused name must leave the old one in place, which also keeps the next case independent.
    EXPECT_EQ(b->Name(), "Button2");
  }
  a->SetName("BUTTON1");  // a change of case only is allowed
  EXPECT_EQ(a->Name(), "BUTTON1");
  b->SetName("");  // unnamed components may repeat
  // Neither b nor this component has a name now; the check for duplicates skips empty names.
  Make(&root, "");
  EXPECT_EQ(root.ComponentCount(), 3);

  // inserting a component whose name is taken fails and leaves it outside
  TTestComponent loose(nullptr);
  loose.SetName("button1");
  EXPECT_THROW(root.InsertComponent(&loose), EComponentError);
  EXPECT_EQ(loose.Owner(), nullptr);
  EXPECT_EQ(root.ComponentCount(), 3);
}

TEST_F(ComponentTest, FreeNotificationClearsReferences) {
  auto* form = new TTestComponent(nullptr);
  form->SetName("Form");
  auto* module = new TTestComponent(nullptr);
  module->SetName("Module");
  auto* user = Make(form, "User");
  auto* ds = Make(module, "DS");
  user->SetLink(ds);  // across owners: free notification
  auto* sibling = Make(form, "Sibling");
  auto* user2 = Make(form, "User2");
  user2->SetLink(sibling);  // same owner: the owner passes the notice on
  EXPECT_TRUE(ds->ComponentState().Contains(csFreeNotification));

  delete ds;
  EXPECT_EQ(user->Link(), nullptr);
  delete sibling;
  EXPECT_EQ(user2->Link(), nullptr);

  // a component that is gone no longer gets notices from the one it linked to
  auto* ds2 = Make(module, "DS2");
  user->SetLink(ds2);
  // user goes first, so deleting ds2 afterwards must not reach through a stale entry to the freed
  // object.
  delete user;
  EventLog().clear();
  delete ds2;
  for (auto& e : EventLog()) EXPECT_EQ(e.find("-> User"), std::string::npos) << e;
  delete form;
  delete module;
}

TEST_F(ComponentTest, OwnerDestroysComponentsLastFirstAfterNotices) {
  auto* root = new TTestComponent(nullptr);
  root->SetName("Root");
  Make(root, "A");
  auto* b = Make(root, "B");
  Make(root, "C");
  auto* outside = new TTestComponent(nullptr);
  outside->SetName("Outside");
  outside->SetLink(b);
  // Drops whatever the set-up logged, so the list holds the destruction alone.
  EventLog().clear();
  delete root;
  // The root's own destructor body runs first. Then its components go, last
  // first; one with free-notification links is removed with notices (to the
  // owner, which passes them on to every component still in its list).
  std::vector<std::string> expected = {"destroy Root", "destroy C",          "remove B -> B",
                                       "remove B -> A", "destroy B", "remove B -> Outside", "destroy A"};
  // C is gone from the list before B is removed, so the notices reach B and A but not C. Nothing
  // links to C or A, so they log just their destruction.
  EXPECT_EQ(EventLog(), expected);
  EXPECT_EQ(outside->Link(), nullptr);
  delete outside;
}

TEST_F(ComponentTest, DestroyingMarksTheTree) {
  TTestComponent root(nullptr);
  auto* a = Make(&root, "A");
  auto* aa = Make(a, "AA");
  // This marks the tree without freeing it; the check on AA shows that the mark passes through A
  // to components deeper down.
  root.Destroying();
  EXPECT_TRUE(a->ComponentState().Contains(csDestroying));
  EXPECT_TRUE(aa->ComponentState().Contains(csDestroying));
}

TEST_F(ComponentTest, FieldsFollowNamesAndComponents) {
  auto* form = new TTestForm(nullptr);
  auto* b = new TTestControl(form);
  EXPECT_EQ(form->Button1, nullptr);
  b->SetName("Button1");
  EXPECT_EQ(form->Button1, b);
  // A rename has two effects here: the field of the old name is cleared and the field of the new
  // one is set.
  b->SetName("Panel1");
  EXPECT_EQ(form->Button1, nullptr);
  EXPECT_EQ(form->Panel1, b);
  delete b;
  EXPECT_EQ(form->Panel1, nullptr);
  delete form;
}

TEST_F(ComponentTest, GlobalRootsAreFoundByNameUntilDestroyed) {
  auto* m = new TTestModule(nullptr);
  m->SetName("LibModule");
  EXPECT_EQ(FindGlobalComponent("libmodule"), m);
  auto* ds = Make(m, "libDS");
  // With a null root the part before the dot is looked up among the global roots, and the rest
  // inside the root found.
  EXPECT_EQ(FindNestedComponent(nullptr, "LibModule.libDS"), ds);
  EXPECT_EQ(FindNestedComponent(nullptr, "LibModule.none"), nullptr);
  delete m;
  EXPECT_EQ(FindGlobalComponent("LibModule"), nullptr);
}

TEST_F(ComponentTest, ClassRegistryCreatesByName) {
  EXPECT_EQ(FindClass("ttestcontrol"), TTestControl::StaticClass());
  EXPECT_EQ(GetClass("TNothing"), nullptr);
  try {
    // FindClass raises for an unknown name, whereas GetClass above returns null.
    FindClass("TNothing");
    FAIL();
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.Message, "Class TNothing not found");
  }
  // the ancestors come with a class
  EXPECT_EQ(GetClass("TTestComponent"), TTestComponent::StaticClass());
  TTestComponent owner(nullptr);
  // owner lives on the stack and frees the created control at the end of the test.
  TObject* obj = CreateObject(FindClass("TTestControl"), &owner);
  auto* c = dynamic_cast<TTestControl*>(obj);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Owner(), &owner);
  EXPECT_EQ(c->ClassName(), "TTestControl");
  EXPECT_TRUE(c->InheritsFrom(TComponent::StaticClass()));
  EXPECT_FALSE(c->InheritsFrom(TCollection::StaticClass()));

  // a different class under a taken name is refused; the same class again is fine
  struct TOther : TComponent {
    explicit TOther(TComponent* o) : TComponent(o) {}
    static TClass StaticClass() {
      // The name is the one TTestControl uses but the info object is a different one, which is
      // what the registry must tell apart.
      static const TClassInfo info{"TTestControl", TComponent::StaticClass(), nullptr};
      return &info;
    }
  };
  EXPECT_THROW(RegisterClass(TOther::StaticClass()), EFilerError);
  EXPECT_NO_THROW(RegisterClass(TTestControl::StaticClass()));
  // abstract or owner-less classes cannot be made by name
  EXPECT_THROW(CreateObject(TStrings::StaticClass(), nullptr), EClassNotFound);
}

// An abstract base is never found by name, whether its descendants were
// registered before or after it was excluded; the classes around it are.
class TAbstractBase : public TTestComponent {
  PV_CLASS(TAbstractBase, TTestComponent)
 public:
  explicit TAbstractBase(TComponent* AOwner) : TTestComponent(AOwner) {}
};
class TEarlyKind : public TAbstractBase {
  PV_CLASS(TEarlyKind, TAbstractBase)
 public:
  explicit TEarlyKind(TComponent* AOwner) : TAbstractBase(AOwner) {}
};
class TLateKind : public TAbstractBase {
  PV_CLASS(TLateKind, TAbstractBase)
 public:
  explicit TLateKind(TComponent* AOwner) : TAbstractBase(AOwner) {}
};

TEST_F(ComponentTest, ExcludedClassesAreNeverFoundByName) {
  RegisterClass(TEarlyKind::StaticClass());
  // Registering TEarlyKind brought its ancestor in, so the null result further down comes from the
  // exclusion and not from a class that was never registered.
  ASSERT_EQ(GetClass("TAbstractBase"), TAbstractBase::StaticClass());
  ExcludeClasses({TAbstractBase::StaticClass()});
  RegisterClass(TLateKind::StaticClass());
  RegisterClass(TAbstractBase::StaticClass());
  EXPECT_EQ(GetClass("TAbstractBase"), nullptr);
  EXPECT_EQ(GetClass("TEarlyKind"), TEarlyKind::StaticClass());
  EXPECT_EQ(GetClass("TLateKind"), TLateKind::StaticClass());
  EXPECT_EQ(GetClass("TTestComponent"), TTestComponent::StaticClass());
  // the list of registered classes holds what can be found by name, in name order
  const std::vector<TClass> All = GetRegisteredClasses();
  auto Listed = [&](TClass C) { return std::find(All.begin(), All.end(), C) != All.end(); };
  EXPECT_TRUE(Listed(TEarlyKind::StaticClass()));
  EXPECT_TRUE(Listed(TTestComponent::StaticClass()));
  EXPECT_FALSE(Listed(TAbstractBase::StaticClass()));
  // Strictly ascending neighbours rule out duplicates as well as disorder; the names are compared
  // in upper case, in keeping with a lookup that ignores case.
  for (std::size_t I = 1; I < All.size(); ++I)
    EXPECT_LT(UpperCase(All[I - 1]->Name), UpperCase(All[I]->Name));
  TTestForm form(nullptr);
  try {
    ReadComponentFromText("object F: TTestForm\n  object A: TAbstractBase\n  end\nend\n", &form);
    FAIL() << "an abstract base was created";
  } catch (const EReadError& e) {
    EXPECT_NE(e.Message.find("Class TAbstractBase not found"), AnsiString::npos) << e.Message;
  }
  EXPECT_EQ(form.ComponentCount(), 0);
}

TEST_F(ComponentTest, AssignBetweenUnrelatedClassesRaises) {
  TTestFont f;
  TStringList list;
  try {
    f.Assign(&list);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message, "Cannot assign a TStringList to a TTestFont");
  }
  TTestFont g;
  g.Name = "Arial";
  f.Assign(&g);
  EXPECT_EQ(f.Name, "Arial");
}

// Virtual inheritance lets a class that reaches IInterface by several virtual paths share one such
// base.
struct ICounter : public virtual IInterface {
  virtual int Value() = 0;
};
// Sets the caller's flag when destroyed, so the flag must outlive the object.
struct TCounter : TInterfacedObject, ICounter {
  explicit TCounter(bool* freed) : Freed(freed) {}
  ~TCounter() override { *Freed = true; }
  int Value() override { return 42; }
  bool* Freed;
};

TEST_F(ComponentTest, InterfacesCountOnlyWhenTheObjectCounts) {
  bool freed = false;
  {
    TIntf<ICounter> a(new TCounter(&freed));
    TIntf<ICounter> b = a;
    EXPECT_EQ(b->Value(), 42);
    // b still holds a reference, so the object lives until b leaves the block.
    a.Reset();
    EXPECT_FALSE(freed);
  }
  EXPECT_TRUE(freed);

  // components do not count: the owner decides their life
  TTestComponent c(nullptr);
  IInterface* i = nullptr;
  ASSERT_TRUE(Supports(static_cast<TObject*>(&c), i));
  // A result of -1 stands for no counting; the TIntf below then lets go of its reference without
  // destroying c, which is on the stack.
  EXPECT_EQ(i->_AddRef(), -1);
  { TIntf<IInterface> held(i); }
  EXPECT_FALSE((Supports<ICounter>(static_cast<TObject*>(&c))));
}

}  // namespace
