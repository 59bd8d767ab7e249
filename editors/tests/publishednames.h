// Published names read and written through window descriptions, row by row:
// each name loads on its class, reads back what was written, is written back
// when it differs from its declared default and left out when it equals it.
// The descriptions are forms of a class of the test's own (its handlers are
// what event rows name) holding companions to refer to (a panel, an image
// list, a menu and, for the editors, a style controller and a repository
// item), and the component C1 under test.
#pragma once
#include <gtest/gtest.h>

#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/exceptions.h"

enum PublishedRowKind {
  kValue,      // Default (nullptr: none declared here) and another value
  kEvent,      // a handler of the form
  kLoadsOnly,  // read and read back; the writer decides on its own
  kNotStored,  // loads, never written
  kObject,     // a list or collection: loads, is written, its text not compared
};

struct PublishedRow {
  const char* Class;
  const char* Path;
  PublishedRowKind Kind;
  const char* Default;
  const char* Other;
};

// The components every description holds besides C1, for C1's rows to refer to.
inline const char* const kPublishedCompanions =
    "  object StyleController1: TuxEditStyleController\n"
    "  end\n"
    "  object Panel1: TPanel\n"
    "  end\n"
    "  object Images1: TImageList\n"
    "  end\n"
    "  object Menu1: TPopupMenu\n"
    "  end\n"
    "  object Repository1: TuxEditRepository\n"
    "    object RepositoryText1: TuxEditRepositoryTextItem\n"
    "    end\n"
    "  end\n";

// Companions for controls outside the editors: the platform's own components.
inline const char* const kPlatformCompanions =
    "  object Panel1: TPanel\n"
    "  end\n"
    "  object Images1: TImageList\n"
    "  end\n"
    "  object Menu1: TPopupMenu\n"
    "  end\n";

// The form of FormClass with the companions and one component of Class, with
// Line (a "Path = Value" entry, or nothing) among its values. C1 follows the
// companions, or takes the place of a line "@C1" among them (a component that
// lives inside a host, as a page inside its page control); "@C1 Path = Value"
// gives C1 that value as well (one its host needs).
inline AnsiString PublishedDescription(const char* FormClass, const char* Class, const AnsiString& Line,
                                       const char* Companions = kPublishedCompanions) {
  AnsiString Others = Companions;
  const std::size_t At = Others.find("@C1");
  const std::size_t End = At == AnsiString::npos ? At : Others.find('\n', At);
  AnsiString C = AnsiString("  object C1: ") + Class + "\n";
  if (At != AnsiString::npos && End > At + 4) C += "    " + Others.substr(At + 4, End - At - 4) + "\n";
  if (!Line.empty()) C += "    " + Line + "\n";
  C += "  end\n";
  if (At == AnsiString::npos) return AnsiString("object PublishedForm1: ") + FormClass + "\n" + Others + C + "end\n";
  Others.replace(At, End + 1 - At, C);
  return AnsiString("object PublishedForm1: ") + FormClass + "\n" + Others + "end\n";
}

// The part of a written description that holds C1.
inline AnsiString OfC1(const AnsiString& Text) {
  const std::size_t At = Text.find("  object C1: ");
  return At == AnsiString::npos ? Text : Text.substr(At);
}

// Makes the description of one row: the form class, C1's class and its line.
using PublishedDescriber = AnsiString (*)(const char* FormClass, const char* Class, const AnsiString& Line);

template <std::size_t N, class Describer>
void ExpectPublishedRowsDescribed(const char* FormClass, const PublishedRow (&Rows)[N], Describer Describe) {
  for (const PublishedRow& R : Rows) {
    SCOPED_TRACE(testing::Message() << R.Class << "." << R.Path);
    const AnsiString Line = AnsiString(R.Path) + " = " + R.Other;
    // The name is published on its class, along its path.
    TComponent* F = nullptr;
    try {
      F = ReadComponentFromText(Describe(FormClass, R.Class, Line), nullptr);
    } catch (const Exception& E) {
      ADD_FAILURE() << "does not load: " << E.Message;
      continue;
    }
    ASSERT_NE(F, nullptr);
    TComponent* C = F->FindComponent("C1");
    ASSERT_NE(C, nullptr);
    // (Writing the fake style controller does nothing: it reads the style's own.)
    AnsiString Read = R.Other;
    if (Read.size() >= 2 && Read.front() == '\'' && Read.back() == '\'') Read = Read.substr(1, Read.size() - 2);
    for (size_t At; Read.front() == '[' && (At = Read.find(", ")) != AnsiString::npos;) Read.erase(At + 1, 1);
    if (R.Kind == kNotStored) {
      EXPECT_EQ(GetPropText(C, R.Path), AnsiString());
    } else if (R.Kind != kObject) {
      EXPECT_EQ(GetPropText(C, R.Path), Read);
    }
    const AnsiString Out = OfC1(WriteComponentToText(F));
    const bool Written = Out.find("    " + Line + "\n") != AnsiString::npos;
    if (R.Kind == kValue || R.Kind == kEvent || R.Kind == kObject) {
      EXPECT_TRUE(Written) << Out;
    }
    if (R.Kind == kNotStored) {
      EXPECT_EQ(Out.find(AnsiString(R.Path) + " ="), AnsiString::npos) << Out;
    }
    delete F;
    // A fresh component reads its declared default and does not write it.
    if (!R.Default) continue;
    F = ReadComponentFromText(Describe(FormClass, R.Class, ""), nullptr);
    C = F->FindComponent("C1");
    EXPECT_EQ(GetPropText(C, R.Path), AnsiString(R.Default));
    if (R.Kind == kValue) {
      EXPECT_EQ(OfC1(WriteComponentToText(F)).find(AnsiString(R.Path) + " ="), AnsiString::npos);
    }
    delete F;
  }
}

// The rows of components described among Companions (PublishedDescription).
template <std::size_t N>
void ExpectPublishedRows(const char* FormClass, const PublishedRow (&Rows)[N],
                         const char* Companions = kPublishedCompanions) {
  ExpectPublishedRowsDescribed(FormClass, Rows, [Companions](const char* Form, const char* Class, const AnsiString& Line) {
    return PublishedDescription(Form, Class, Line, Companions);
  });
}

// The rows of components whose descriptions Describe makes.
template <std::size_t N>
void ExpectPublishedRows(const char* FormClass, const PublishedRow (&Rows)[N], PublishedDescriber Describe) {
  ExpectPublishedRowsDescribed(FormClass, Rows, Describe);
}
