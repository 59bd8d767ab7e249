/*
 * Checks the base highlighter with its styles, the scheme item of the multi-language highlighter,
 * and the way rules and keystrokes travel in form text. The style and scheme tests drive small
 * objects directly and compare what setters, copying and the registry leave behind. The streaming
 * tests share a fixture that initialises the classes first; they write a component to text, read
 * it into a fresh one and compare the two. The registry tests redirect the configuration directory
 * before they open a key, and each one writes the values it reads back.
 */
#include "editor/txthighlighter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "editor/tests/edtest.h"
#include "editor/txteditinit.h"
#include "editor/txteditkeycmds.h"
#include "editor/txtrules.h"
#include "editor/txtscheme.h"
#include "editor/regexpr.h"
#include "platform/classes/filer.h"
#include "platform/classes/init.h"
#include "platform/controls/forms.h"

namespace {

// A highlighter with a fixed set of named attributes.
class TTestHighlighter : public TTxtCustomHighlighter {
  PV_CLASS(TTestHighlighter, TTxtCustomHighlighter)
 public:
  // Each name becomes one attribute, in the order given, so indexes in the tests follow the list.
  // AddAttribute may raise on a repeated name, and that exception then leaves through this
  // constructor.
  explicit TTestHighlighter(TComponent* AOwner, std::vector<const char*> names = {"Comment", "Keyword"})
      : TTxtCustomHighlighter(AOwner) {
    for (const char* n : names) AddAttribute(new TTxtHighlighterAttributes(n));
  }
  // Searches by exact style name and returns null when there is none. The tests dereference the
  // result unchecked, so they may ask only for names passed to the constructor.
  TTxtHighlighterAttributes* Attr(const char* name) {
    for (int i = 0; i < AttributeCount(); ++i)
      if (AttributeAt(i)->StyleName() == name) return AttributeAt(i);
    return nullptr;
  }
  // The scanning half is a stub: the line is at its end from the start and tokens are empty, so a
  // token loop would stop at once. Only attributes, settings and persistence are exercised through
  // this class.
  TTxtHighlighterAttributes* DefaultAttribute(int) override { return nullptr; }
  bool AtLineEnd() const override { return true; }
  AnsiString TokenText() const override { return ""; }
  TTxtHighlighterAttributes* TokenAttribute() const override { return nullptr; }
  int TokenKind() const override { return 0; }
  int TokenStart() const override { return 0; }
  void NextToken() override {}
  void StartLine(const AnsiString&, int) override {}
};

// Derives from TObject so that TNotifyEvent can bind an instance together with its member
// function.
struct Count : TObject {
  int n = 0;
  void Hit(TObject*) { ++n; }
};

TEST(TxtHighlighterAttributes, ChangeNotifications) {
  TTxtHighlighterAttributes a("x"), b("y");
  EXPECT_EQ(a.Background(), clTxtNone);
  EXPECT_TRUE(a.BackgroundToStream());  // a fresh attribute streams both colours
  Count c;
  a.OnStyleChange = TNotifyEvent(&c, &Count::Hit);
  // The background is clTxtNone already, and setting a value that is already held must not fire
  // the event: the count stays 0.
  a.SetBackground(clTxtNone);
  EXPECT_EQ(c.n, 0);
  // b has no handler, so these three changes are silent. Each makes b differ from a, which gives
  // the Assign below several values to copy.
  b.SetBackground(1);
  b.SetForeground(2);
  b.SetStyle(txtBold);
  a.Assign(&b);  // three values, one notification
  EXPECT_EQ(c.n, 1);
  EXPECT_EQ(a.StyleName(), "y");
  EXPECT_EQ(a.Style(), txtBold);
  // Takes the present values as the defaults. Streaming writes only what departs from them, so
  // directly afterwards neither style nor foreground needs writing.
  a.RecordDefaults();
  EXPECT_FALSE(a.StyleToStream());
  EXPECT_FALSE(a.ForegroundToStream());
}

TEST(TxtCustomHighlighter, AssignCopiesStylesByName) {
  // Only "Keyword" exists on both sides. Assign matches by name and not by position: "Keyword" is
  // index 1 in a and index 0 in b, "Comment" keeps its own colour, and "String" is not added to a.
  TTestHighlighter a(nullptr, {"Comment", "Keyword"}), b(nullptr, {"Keyword", "String"});
  b.Attr("Keyword")->SetForeground(7);
  b.Attr("String")->SetForeground(9);
  // A fresh highlighter has a non-empty separator set, so an empty one in a afterwards can only
  // have come from b.
  b.WordSeparators.reset();
  b.SetDefaultFilter("*.t");
  b.SetEnabled(false);
  a.Assign(&b);
  EXPECT_EQ(a.Attr("Keyword")->Foreground(), 7);
  EXPECT_EQ(a.Attr("Comment")->Foreground(), clTxtNone);
  EXPECT_EQ(a.AttributeCount(), 2);
  EXPECT_TRUE(a.WordSeparators.none());
  EXPECT_EQ(a.GetDefaultFilter(), "*.t");
  EXPECT_FALSE(a.Enabled());
  // An index just outside 0..1 on either side gives null instead of raising.
  EXPECT_EQ(a.AttributeAt(-1), nullptr);
  EXPECT_EQ(a.AttributeAt(2), nullptr);
  EXPECT_THROW(a.Assign(nullptr), Exception);
}

TEST(TxtCustomHighlighter, DefaultWordSeparators) {
  TTestHighlighter h(nullptr);
  std::string seps;
  // Walks all 256 byte values in ascending order, so the expected string is sorted by character
  // code. Comparing the whole string also proves that no other byte, including those above 127, is
  // a separator.
  for (int i = 0; i < 256; ++i)
    if (h.WordSeparators[i]) seps += char(i);
  EXPECT_EQ(seps, "!\"'()*+,-./:;=?[\\]^{|}");
  EXPECT_EQ(h.LanguageName(), "<Unknown>");
  EXPECT_EQ(h.Capabilities(), 2);
}

TEST(TxtCustomHighlighter, DuplicateStyleNamesAreRefused) {
  EXPECT_THROW(TTestHighlighter(nullptr, {"A", "A"}), Exception);
}

TEST(TxtCustomHighlighter, RegistryPersistence) {
  std::string dir = ::testing::TempDir() + "/pv_editor_reg";
  // Anything that honours XDG_CONFIG_HOME now stays out of the user's own settings. The last
  // argument overwrites an existing value, and the change lasts for the rest of the process.
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  TTestHighlighter a(nullptr);
  a.Attr("Comment")->SetForeground(0x123456);
  a.Attr("Keyword")->SetStyle(txtBold | txtUnderline);
  ASSERT_TRUE(a.SaveToRegistry(HKEY_CURRENT_USER, "Software\\PenvarroTest\\Hl"));
  TTestHighlighter b(nullptr);
  EXPECT_TRUE(b.LoadFromRegistry(HKEY_CURRENT_USER, "Software\\PenvarroTest\\Hl"));
  EXPECT_EQ(b.Attr("Comment")->Foreground(), 0x123456);
  EXPECT_EQ(b.Attr("Keyword")->Style(), txtBold | txtUnderline);
  // a subkey missing for one attribute: false, while the others still load
  TTestHighlighter c(nullptr, {"Comment", "Other"});
  EXPECT_FALSE(c.LoadFromRegistry(HKEY_CURRENT_USER, "Software\\PenvarroTest\\Hl"));
  EXPECT_EQ(c.Attr("Comment")->Foreground(), 0x123456);
  EXPECT_FALSE(c.LoadFromRegistry(HKEY_CURRENT_USER, "Software\\PenvarroTest\\Missing"));
}

TEST(TxtHighlighterAttributes, OldStyleIdeSettings) {
  std::string dir = ::testing::TempDir() + "/pv_editor_reg";
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  {
    // The inner block destroys r before the attributes read the key through their own access.
    TRegistry r;
    ASSERT_TRUE(r.OpenKey("Software\\PenvarroTest\\Ide", true));
    r.WriteString("A", "0,0,B,1,1,3,5");
    r.WriteString("B", "0,0,BI,0,0,3,5");
  }
  TTxtHighlighterAttributes a("a"), b("b");
  // Both strings end in 3,5, but they differ in the fourth and fifth fields. With 1,1 there the
  // result is the window colours, whatever the end says; with 0,0 it is the olive and purple
  // expected for b. The third field gives the style letters, B or BI.
  EXPECT_TRUE(a.LoadFromIdeRegistry(HKEY_CURRENT_USER, "Software\\PenvarroTest\\Ide", "A", true));
  EXPECT_EQ(a.Style(), txtBold);
  EXPECT_EQ(a.Foreground(), clTxtWindowText);
  EXPECT_EQ(a.Background(), clTxtWindow);
  EXPECT_TRUE(b.LoadFromIdeRegistry(HKEY_CURRENT_USER, "Software\\PenvarroTest\\Ide", "B", true));
  EXPECT_EQ(b.Style(), txtBold | txtItalic);
  EXPECT_EQ(b.Foreground(), 0x008080);  // olive
  EXPECT_EQ(b.Background(), 0x800080);  // purple
  // No value named "C" was written, and a missing value is reported as false.
  EXPECT_FALSE(b.LoadFromIdeRegistry(HKEY_CURRENT_USER, "Software\\PenvarroTest\\Ide", "C", true));
}

// ---------------------------------------------------------------- scheme item

TEST(TScheme, ExpressionsAreValidated) {
  // The collection is given the item class and creates its items itself, which is why the result
  // of Add can be cast to TScheme.
  TCollection schemes(TScheme::StaticClass());
  auto* s = static_cast<TScheme*>(schemes.Add());
  EXPECT_TRUE(s->CaseSensitive());
  EXPECT_EQ(s->MarkerAttri()->Background(), 0x00FFFF);
  EXPECT_FALSE(s->MarkerAttri()->BackgroundToStream());
  // Stores a valid expression first, so that the rejected one below has something it could wrongly
  // replace. The setter must raise and leave "<a>" in place.
  s->SetStartExpr("<a>");
  try {
    s->SetStartExpr("(");
    FAIL();
  } catch (const ERegExpr& e) {
    EXPECT_EQ(e.Message, "\"(\" is not a valid Regular Expression.\rError (pos 1):  ParseReg Unmatched ()");
  }
  EXPECT_EQ(s->StartExpr(), "<a>");
  s->SetEndExpr("");
  EXPECT_EQ(s->EndExpr(), "");
  s->SetSchemeName("Quotes");
  EXPECT_EQ(s->DisplayName(), "Quotes");
  s->SetCaseSensitive(false);
  s->SetEndExpr("ABC");
  s->SetEndExpr("abc");  // a change of case only: stored without a change notification
  EXPECT_EQ(s->EndExpr(), "abc");
}

// A scheme's inner highlighter freed first: the item forgets it without
// touching the freed highlighter, and later changes reach nobody.
TEST(TScheme, AFreedInnerHighlighterIsForgotten) {
  TQuietHighlighter<TTxtCustomMultiHighlighter> multi(nullptr);
  // Has no owner, so the test may delete it itself. multi outlives it and is destroyed at the end
  // of the test, when its scheme must no longer hold the old pointer.
  auto* inner = new TQuietHighlighter<>(nullptr);
  auto* s = static_cast<TScheme*>(multi.Schemes()->Add());
  s->SetHighlighter(inner);
  delete inner;
  EXPECT_EQ(s->Highlighter(), nullptr);
}

// ---------------------------------------------------------------- form streaming

class StreamingTest : public ::testing::Test {
 protected:
  // GoogleTest calls this once, before the first test of the suite, so the classes are initialised
  // before any component is read from text.
  static void SetUpTestSuite() { InitEditorTestClasses(); }
};

TEST_F(StreamingTest, RulesTravelAsTheSyntaxProperty) {
  TTxtRules a(nullptr);
  a.SetName("Rules1");
  a.LoadFromText(
      "<RuleHighlighter><Range Name=\"Root\"><Range Name=\"S\"><OpenSymbol>\xA1\xB0</OpenSymbol>"
      "<CloseSymbol>\xA1\xB1</CloseSymbol></Range></Range></RuleHighlighter>");
  AnsiString text = WriteComponentToText(&a);
  EXPECT_NE(text.find("Syntax"), AnsiString::npos);
  TTxtRules b(nullptr);
  ReadComponentFromText(text, &b);
  ASSERT_EQ(b.RootRange->RangeCount(), 1);
  EXPECT_EQ(b.RootRange->RangeAt(0)->OpenSymbol.Symbol, "\xA1\xB0");

  // The counterpart: a component that has a name but holds no rules writes no Syntax property at
  // all.
  TTxtRules empty(nullptr);
  empty.SetName("Rules2");
  EXPECT_EQ(WriteComponentToText(&empty).find("Syntax"), AnsiString::npos);
}

// Rules that hold anything at all travel with the data module that owns them,
// even with no child range: read into a fresh module they are the same rules,
// and that module writes the same description again.
TEST_F(StreamingTest, EverythingTheRulesHoldTravelsWithTheirOwner) {
  // What labels failures, and Build fills a rules component that already belongs to a module. Each
  // case sets only one kind of content, so a kind that fails to count as content shows up as a
  // missing Syntax property.
  struct Case {
    const char* What;
    std::function<void(TTxtRules&)> Build;
  };
  const Case cases[] = {
      {"a keyword group in the root range",
       [](TTxtRules& r) {
         auto* g = new TTxtSymbolGroup("\xD5\xC5\xC8\xFD\n\xC0\xEE\xCB\xC4", r.RootRange->AddAttributes("unknown"));
         g->Name = "People";
         g->Attri->SetForeground(clMaroon);
         g->Attri->SetStyle(txtBold);
         r.RootRange->AddKeywordGroup(g);
       }},
      {"the root's default style",
       [](TTxtRules& r) {
         r.RootRange->DefaultAttributes.SetForeground(clNavy);
         r.RootRange->DefaultAttributes.SetStyle(txtItalic);
       }},
      {"the root's delimiters and case", [](TTxtRules& r) {
         r.RootRange->DelimiterChars.set((unsigned char)'x');
         r.RootRange->SetCaseSensitive(true);
       }},
      {"the information only", [](TTxtRules& r) {
         r.InfoName = "\xD0\xA1\xCB\xB5";
         r.AuthorName = "someone";
         r.History.Add("first");
       }},
      {"a child range", [](TTxtRules& r) { r.RootRange->AddRange(new TTxtRange("\xA1\xB0", "\xA1\xB1")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TDataModule a(nullptr, 0);
    a.SetName("Module1");
    // Owned by the module, so writing the module writes the rules too, and the module frees them.
    auto* rules = new TTxtRules(&a);
    rules->SetName("TxtRules1");
    c.Build(*rules);
    const AnsiString written = WriteComponentToText(&a);
    EXPECT_NE(written.find("Syntax"), AnsiString::npos) << written;

    TDataModule b(nullptr, 0);
    ReadComponentFromText(written, &b);
    // The test does not create this component; reading the text has to. The cast gives null both
    // for a missing component and for one of another class, and the assertion stops the test
    // before it is used.
    auto* read = dynamic_cast<TTxtRules*>(b.FindComponent("TxtRules1"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->SaveToText(), rules->SaveToText());
    // The counts are compared as well because both texts come from the same writer: something it
    // left out on both sides would not show in the text comparison.
    EXPECT_EQ(read->RootRange->KeywordGroupCount(), rules->RootRange->KeywordGroupCount());
    EXPECT_EQ(read->RootRange->RangeCount(), rules->RootRange->RangeCount());
    // (the second module's own name is made unique; what it holds is not)
    const auto held = [](const AnsiString& Text) { return Text.substr(Text.find("  object TxtRules1")); };
    EXPECT_EQ(held(WriteComponentToText(&b)), held(written));
  }
  // the words of the root's group, read back
  TDataModule a(nullptr, 0);
  auto* rules = new TTxtRules(&a);
  rules->SetName("TxtRules1");
  // Picks the keyword group case by position, so that case must stay first in the table.
  cases[0].Build(*rules);
  TDataModule b(nullptr, 0);
  ReadComponentFromText(WriteComponentToText(&a), &b);
  auto* read = dynamic_cast<TTxtRules*>(b.FindComponent("TxtRules1"));
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->RootRange->KeywordGroupCount(), 1);
  const TTxtSymbolGroup* g = read->RootRange->KeywordGroupAt(0);
  EXPECT_EQ(g->Name, "People");
  // The words were given with a bare line feed between them and come back with CR LF after each
  // one, the last included.
  EXPECT_EQ(g->Words.Text(), "\xD5\xC5\xC8\xFD\r\n\xC0\xEE\xCB\xC4\r\n");
  EXPECT_EQ(g->Attri->Foreground(), clMaroon);
  EXPECT_EQ(g->Attri->Style(), txtBold);
}

// A component that streams a keystroke table as its differences from the defaults.
class TKeyHolder : public TComponent {
  PV_CLASS(TKeyHolder, TComponent)
 public:
  // Writer and reader both begin with the default table. That is what makes a list of differences
  // enough to rebuild the other side's keys.
  explicit TKeyHolder(TComponent* AOwner) : TComponent(AOwner), Keys(this) { Keys.LoadDefaults(); }
  TTxtEditKeyStrokes Keys;

 protected:
  void DefineProperties(TFiler* Filer) override {
    TComponent::DefineProperties(Filer);
    DefineKeystrokeProperties(Filer, &Keys, nullptr);
  }
};

TEST_F(StreamingTest, KeystrokesTravelAsDifferences) {
  TKeyHolder a(nullptr);
  a.SetName("Holder");
  EXPECT_EQ(WriteComponentToText(&a).find("Keystrokes"), AnsiString::npos);
  // Relies on Ctrl+T being bound by default, since the index found is deleted unchecked. Removing
  // it and binding the same key to another command yields one removed and one added entry, so the
  // number of keys stays the same.
  a.Keys.Delete(a.Keys.FindKey('T', {ssCtrl}));
  a.Keys.AddBinding(ecDeleteLine, 'T', {ssCtrl});
  AnsiString text = WriteComponentToText(&a);
  EXPECT_NE(text.find("RemovedKeystrokes"), AnsiString::npos);
  EXPECT_NE(text.find("AddedKeystrokes"), AnsiString::npos);
  EXPECT_NE(text.find("ecDeleteLine"), AnsiString::npos);
  TKeyHolder b(nullptr);
  ReadComponentFromText(text, &b);
  // Equal counts show that the removal was applied too: had b kept its default Ctrl+T beside the
  // new binding, it would hold one key more than a.
  ASSERT_EQ(b.Keys.Count(), a.Keys.Count());
  TTxtKeyTranslator t;
  EXPECT_EQ(t.KeyToCommand(b.Keys, 'T', {ssCtrl}), ecDeleteLine);
}

}  // namespace
