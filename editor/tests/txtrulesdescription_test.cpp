// Rules of the rule-driven highlighter written into a window description with
// their owner and read back: every part they hold comes back the same, also
// when the description read back is written and read a second time.
#include <gtest/gtest.h>

#include <functional>

#include "editor/tests/edtest.h"
#include "editor/txtrules.h"
#include "platform/classes/filer.h"
#include "platform/controls/forms.h"

namespace {

// Checks that highlighter rules survive being written as part of their owner's description and
// read into another owner. The tests build rules in code, pass the owner through
// WriteComponentToText and ReadComponentFromText, and look the result up by component name, so a
// name has to be set before writing. The comparison is made three ways: on the whole text from
// SaveToText, on single values, and on the pixels of an editor that paints with the rules.
class RulesDescriptionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitEditorTestClasses(); }

  // Writes Rules' owner and reads it into a fresh module; the rules read.
  static TTxtRules* ThroughDescription(TDataModule& From, TDataModule& Into) {
    // The rules are looked up by name in Into, so the result is null if the name is missing or
    // belongs to another class. Callers assert on it before use.
    ReadComponentFromText(WriteComponentToText(&From), &Into);
    return dynamic_cast<TTxtRules*>(Into.FindComponent("TxtRules1"));
  }
};

// Adds a group to R whose attributes are created in R under the same Name. Words holds one word
// per line, separated by "\n". The range takes the group over, so callers do not delete it.
void Group(TTxtRange* R, const char* Name, const char* Words, Integer Fore, Integer Back, Byte Style) {
  auto* g = new TTxtSymbolGroup(Words, R->AddAttributes(Name));
  g->Name = Name;
  g->Attri->SetForeground(Fore);
  g->Attri->SetBackground(Back);
  g->Attri->SetStyle(Style);
  R->AddKeywordGroup(g);
}

TEST_F(RulesDescriptionTest, EveryPartOfTheRulesComesBackFromTheDescription) {
  struct Case {
    const char* What;
    std::function<void(TTxtRules&)> Build;
  };
  // Each case fills fresh rules, so a part that is lost shows under its own name. The last two set
  // a single value and leave the root range untouched.
  const Case cases[] = {
      {"two keyword groups in the root, words with markup characters",
       [](TTxtRules& r) {
         // The words hold markup characters, quotes, bytes above 0x7F and "&qt;", which looks like
         // an entity but must come back as the same four characters.
         Group(r.RootRange.get(), "\xC8\xCB\xCE\xEF", "\xD5\xC5\xC8\xFD\n<a&b>\n\"q\"\n&qt;", clMaroon, clYellow,
               txtBold | txtStrikeOut);
         Group(r.RootRange.get(), "Places <&\">", "\xB1\xB1\xBE\xA9\nx", clGreen, clNone, txtUnderline);
       }},
      {"the root's name, styles and flags",
       [](TTxtRules& r) {
         r.RootRange->Name = "\xB8\xF9 <root>";
         r.RootRange->DefaultAttributes.SetBackground(clWindow);
         r.RootRange->DefaultAttributes.SetStyle(txtItalic | txtUnderline);
         r.RootRange->NumberAttributes.SetForeground(clRed);
         r.RootRange->NumberAttributes.SetStyle(txtBold);
         r.RootRange->DelimiterChars.set((unsigned char)'<');
         r.RootRange->DelimiterChars.set((unsigned char)'&');
         r.RootRange->DelimiterChars.set((unsigned char)'"');
         // A delimiter above 0x7F, so the upper half of the byte range is covered as well as the
         // markup characters.
         r.RootRange->DelimiterChars.set(0xA1);
         r.RootRange->SetCaseSensitive(true);
         r.RootRange->CloseOnEol = true;
       }},
      {"child ranges two deep with their own groups",
       [](TTxtRules& r) {
         auto* child = new TTxtRange("\xA1\xB0", "\xA1\xB1");
         child->Name = "Quote";
         child->CloseOnEol = true;
         child->CloseOnTerm = true;
         child->OpenSymbol.TermMode = 1;
         child->DefaultAttributes.SetForeground(clBlue);
         // The child is added before it is complete. The root keeps this same object, so the group
         // and the inner range added below still belong to the rules.
         r.RootRange->AddRange(child);
         Group(child, "InQuote", "a\nb", clPurple, clNone, 0);
         auto* grand = new TTxtRange("<", ">");
         grand->Name = "Tag";
         grand->SetCaseSensitive(true);
         child->AddRange(grand);
         Group(grand, "InTag", "t", clTeal, clSilver, txtItalic);
         // A range with nothing but its two symbols: no name, no groups and no colours set.
         r.RootRange->AddRange(new TTxtRange("/*", "*/"));
       }},
      {"the information, version and history",
       [](TTxtRules& r) {
         r.InfoName = "\xD0\xA1\xCB\xB5";
         r.FileTypeName = "Text <*.txt>";
         r.Layout = "L";
         r.AuthorName = "a\"b\"";
         r.AuthorEmail = "x@y";
         r.AuthorWeb = "http://w?a=1&b=2";
         r.AuthorCopyright = "(c)";
         r.AuthorCompany = "c";
         r.AuthorRemark = "r";
         r.Version = 3;
         r.Revision = 7;
         r.VersionType = vtRelease;
         r.Date = 46000.5;
         r.History.Add("first <one>");
         r.History.Add("second & last");
         r.Sample.Add("\xB5\xDA\xD2\xBB\xD0\xD0 \"sample\"");
         r.Sample.Add("line 2");
       }},
      {"only the version number", [](TTxtRules& r) { r.Version = 2; }},
      {"only a sample line", [](TTxtRules& r) { r.Sample.Add("s"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TDataModule a(nullptr, 0);
    a.SetName("Module1");
    auto* rules = new TTxtRules(&a);
    rules->SetName("TxtRules1");
    c.Build(*rules);
    // Taken from the rules as built, before anything is written. Both passes are compared with
    // this text, so a loss in the first pass cannot become the standard for the second.
    const AnsiString expected = rules->SaveToText();

    TDataModule b(nullptr, 0);
    TTxtRules* once = ThroughDescription(a, b);
    // A failed assertion leaves the whole test, so the remaining cases do not run after a null
    // result.
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(once->SaveToText(), expected);

    TDataModule d(nullptr, 0);
    // The source is now b, the module that was itself read, which shows that read rules can be
    // written again.
    TTxtRules* twice = ThroughDescription(b, d);
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(twice->SaveToText(), expected) << "written and read a second time";
  }
}

// Values read from the description, not only the text they make.
TEST_F(RulesDescriptionTest, RootGroupsAndChildRangesReadBackFromTheDescription) {
  TDataModule a(nullptr, 0);
  auto* rules = new TTxtRules(&a);
  rules->SetName("TxtRules1");
  Group(rules->RootRange.get(), "People", "\xD5\xC5\xC8\xFD\n<a&b>", clMaroon, clYellow, txtBold | txtStrikeOut);
  auto* child = new TTxtRange("\xA1\xB0", "\xA1\xB1");
  child->Name = "Quote";
  child->CloseOnEol = true;
  rules->RootRange->AddRange(child);
  Group(child, "InQuote", "q", clPurple, clNone, txtItalic);
  rules->RootRange->NumberAttributes.SetForeground(clRed);

  TDataModule b(nullptr, 0);
  TTxtRules* read = ThroughDescription(a, b);
  ASSERT_NE(read, nullptr);
  // The counts are asserted before indexing, so a lost group or range ends the test instead of
  // being dereferenced.
  ASSERT_EQ(read->RootRange->KeywordGroupCount(), 1);
  const TTxtSymbolGroup* g = read->RootRange->KeywordGroupAt(0);
  EXPECT_EQ(g->Name, "People");
  // The words went in separated by a bare "\n". Text() ends each line with "\r\n", the last one
  // included.
  EXPECT_EQ(g->Words.Text(), "\xD5\xC5\xC8\xFD\r\n<a&b>\r\n");
  EXPECT_EQ(g->Attri->Foreground(), clMaroon);
  EXPECT_EQ(g->Attri->Background(), clYellow);
  EXPECT_EQ(g->Attri->Style(), txtBold | txtStrikeOut);
  EXPECT_EQ(read->RootRange->NumberAttributes.Foreground(), clRed);
  ASSERT_EQ(read->RootRange->RangeCount(), 1);
  const TTxtRange* c = read->RootRange->RangeAt(0);
  EXPECT_EQ(c->Name, "Quote");
  EXPECT_EQ(c->OpenSymbol.Symbol, "\xA1\xB0");
  EXPECT_EQ(c->CloseSymbol.Symbol, "\xA1\xB1");
  EXPECT_TRUE(c->CloseOnEol);
  ASSERT_EQ(c->KeywordGroupCount(), 1);
  EXPECT_EQ(c->KeywordGroupAt(0)->Name, "InQuote");
  EXPECT_EQ(c->KeywordGroupAt(0)->Attri->Style(), txtItalic);
  EXPECT_EQ(c->RangeCount(), 0);
  // Two words, not three: the line end after the last word does not add an empty one.
  EXPECT_EQ(read->RootRange->KeywordGroupAt(0)->Words.Count(), 2);
}

}  // namespace

#include "editor/tests/edfixture.h"

namespace {

// A separate fixture class, because googletest requires all tests of one suite to share the same
// class.
class RulesOnAFormTest : public EditorTest {};

// A form holding rules with only a keyword group in the root range and an
// editor that uses them, written and read back: the editor read shows the
// keyword in the group's colour and style, as the editor written did.
TEST_F(RulesOnAFormTest, AnEditorReadWithItsRulesColoursTheRootKeywords) {
  // The form is later read with no existing root to fill, so the reader must be able to create it
  // from its class name.
  RegisterClass(TForm::StaticClass());
  // Counts the pixels that are exactly red, with red in the high byte of 0xRRGGBB. The mask drops
  // the top byte: 0xFFFF0000 counts, a blended edge such as 0xFFFF8080 does not.
  auto red = [](const TRawImage& P) {
    int n = 0;
    for (std::uint32_t p : P.Pixels)
      if ((p & 0xFFFFFF) == 0xFF0000) ++n;
    return n;
  };
  auto* a = new TForm(nullptr, 0);
  a->SetName("RulesForm");
  a->SetBounds(40, 40, 480, 200);
  auto* rules = new TTxtRules(a);
  rules->SetName("TxtRules1");
  auto* g = new TTxtSymbolGroup("\xD5\xC5\xC8\xFD", rules->RootRange->AddAttributes("People"));
  g->Name = "People";
  g->Attri->SetForeground(clRed);
  g->Attri->SetStyle(txtBold);
  rules->RootRange->AddKeywordGroup(g);
  auto* e = NewObject<TTxtEdit>(a);
  e->SetName("Edit1");
  e->SetParent(a);
  e->SetBounds(0, 0, 400, 120);
  // The editor only refers to the rules, which are a separate component of the form. Reading has
  // to restore this link as well as both components.
  e->SetHighlighter(rules);
  e->Lines()->SetText("\xD5\xC5\xC8\xFD \xD7\xDF\xC1\xCB");
  a->Show();
  Pump();
  const int written = red(Picture(e));
  // Without this check, two pictures with no red at all would compare equal below.
  ASSERT_GT(written, 0) << "the keyword drawn in red";
  const AnsiString text = WriteComponentToText(a);
  // The first form is gone before the text is read, so the second picture cannot depend on the
  // original rules.
  delete a;
  Pump();
  auto* b = dynamic_cast<TForm*>(ReadComponentFromText(text, nullptr));
  ASSERT_NE(b, nullptr);
  b->Show();
  Pump();
  auto* read = dynamic_cast<TTxtEdit*>(b->FindComponent("Edit1"));
  ASSERT_NE(read, nullptr);
  // On failure the description is printed, to show whether the link was missing from the text or
  // lost in reading.
  ASSERT_NE(read->Highlighter(), nullptr) << text;
  EXPECT_EQ(red(Picture(read)), written);
  delete b;
  Pump();
}

}  // namespace
