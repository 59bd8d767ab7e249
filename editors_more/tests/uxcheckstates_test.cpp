// The check-states codec: each format written and read back, the texts that
// must be refused (and leave every state unchecked), and the limits of the
// integer format.
#include "editors_more/uxcheckstates.h"

#include <gtest/gtest.h>

#include "platform/rtl/strings.h"

#include <random>

namespace {

struct TCaptions : IuxCheckCaptionSource {
  std::vector<AnsiString> Texts;
  TCaptions(std::initializer_list<const char*> L) {
    for (const char* S : L) Texts.push_back(S);
  }
  AnsiString GetCaption(int Index) override { return Texts[size_t(Index)]; }
  int GetCount() override { return int(Texts.size()); }
};

const TuxCheckBoxState U = cbsUnchecked, C = cbsChecked, G = cbsGrayed;

TEST(CheckStates, EachFormatWritesAndReadsBack) {
  // 中文 and captions with the separators themselves survive by their length
  TCaptions Items{"A", "B;1:x", "\xD6\xD0\xCE\xC4", "d,e"};
  struct Case {
    TuxCheckStatesValueFormat Format;
    TuxCheckStates States;
    Variant Value;
  } Cases[] = {
      {cvfCaptions, {G, U, C, U}, Variant("1:A;4:\xD6\xD0\xCE\xC4")},
      {cvfCaptions, {U, C, U, C}, Variant(";5:B;1:x3:d,e")},
      {cvfCaptions, {G, G, U, U}, Variant("1:A5:B;1:x")},
      {cvfCaptions, {U, U, U, U}, Variant("")},
      {cvfIndices, {G, U, C, C}, Variant("0;2,3")},
      {cvfIndices, {U, C, U, U}, Variant(";1")},
      {cvfIndices, {G, G, U, U}, Variant("0,1")},
      {cvfIndices, {U, U, U, U}, Variant("")},
      {cvfInteger, {C, U, C, U}, Variant(static_cast<long long>(5))},
      {cvfInteger, {U, U, U, U}, Variant(static_cast<long long>(0))},
      {cvfStatesString, {G, U, C, U}, Variant("2010")},
      {cvfStatesString, {U, U, U, U}, Variant("0000")},
  };
  for (const Case& K : Cases) {
    Variant V;
    uxCheckStatesToValue(K.States, &Items, K.Format, V);
    EXPECT_EQ(VarType(V), VarType(K.Value)) << VarToStr(K.Value);
    EXPECT_EQ(VarToStr(V), VarToStr(K.Value));
    TuxCheckStates Back;
    EXPECT_TRUE(uxValueToCheckStates(V, &Items, K.Format, Back)) << VarToStr(V);
    EXPECT_EQ(Back, K.States) << VarToStr(V);
  }
  // the integer format drops grayed: it has no room for it
  Variant V;
  uxCheckStatesToValue({G, C, U, U}, &Items, cvfInteger, V);
  EXPECT_EQ(V.AsInt64(), 2);
}

TEST(CheckStates, DecodingOtherwiseValidTexts) {
  TCaptions Items{"a", "b", "c"};
  struct Case {
    TuxCheckStatesValueFormat Format;
    Variant Value;
    TuxCheckStates States;
  } Cases[] = {
      {cvfStatesString, Variant("1"), {C, U, U}},      // items past the text stay unchecked
      {cvfStatesString, Variant("0122"), {U, C, G}},   // characters past the items are not read
      {cvfCaptions, Variant(";1:B1:A"), {C, C, U}},    // letter case is ignored, order is free
      {cvfIndices, Variant("2;0,"), {C, U, G}},
      {cvfInteger, Variant("6"), {U, C, C}},           // a string holding an integer
      {cvfInteger, Null(), {U, U, U}},
      {cvfInteger, Variant(3.0), {C, C, U}},
      {cvfCaptions, Null(), {U, U, U}},
  };
  for (const Case& K : Cases) {
    TuxCheckStates S;
    EXPECT_TRUE(uxValueToCheckStates(K.Value, &Items, K.Format, S)) << VarToStr(K.Value);
    EXPECT_EQ(S, K.States) << VarToStr(K.Value);
  }
}

TEST(CheckStates, BrokenTextsFailAndLeaveEverythingUnchecked) {
  TCaptions Items{"a", "b", "c"};
  struct Case {
    TuxCheckStatesValueFormat Format;
    Variant Value;
  } Cases[] = {
      {cvfCaptions, Variant("1:X")},            // no item of that caption
      {cvfCaptions, Variant("1:a;1:b;1:c")},    // a second ";"
      {cvfCaptions, Variant("9:a")},            // the length runs past the text
      {cvfCaptions, Variant("4294967297:a")},   // a length that does not fit an integer
      {cvfCaptions, Variant("1a")},             // ":" missing
      {cvfCaptions, Variant("1:a1:a")},         // one item cannot take two entries
      {cvfCaptions, Variant(static_cast<long long>(1))},
      {cvfIndices, Variant("5")},               // past the items
      {cvfIndices, Variant("0;;1")},
      {cvfIndices, Variant("x")},
      {cvfIndices, Variant("99999999999")},
      {cvfInteger, Variant("1.5x")},
      {cvfInteger, Variant(true)},
      {cvfStatesString, Variant("013")},
      {cvfStatesString, Variant(2.0)},
  };
  for (const Case& K : Cases) {
    TuxCheckStates S{C, C};
    EXPECT_FALSE(uxValueToCheckStates(K.Value, &Items, K.Format, S)) << VarToStr(K.Value);
    EXPECT_EQ(S, (TuxCheckStates{U, U, U})) << VarToStr(K.Value);
  }
}

TEST(CheckStates, SameCaptionsAreSatisfiedOneEntryEach) {
  TCaptions Items{"x", "X", "y"};
  TuxCheckStates S;
  ASSERT_TRUE(uxValueToCheckStates(Variant("1:x;1:X"), &Items, cvfCaptions, S));
  EXPECT_EQ(S, (TuxCheckStates{G, C, U}));
  ASSERT_TRUE(uxValueToCheckStates(Variant(";1:x"), &Items, cvfCaptions, S));
  EXPECT_EQ(S, (TuxCheckStates{C, U, U}));
}

TEST(CheckStates, IntegerFormatHoldsSixtyFourItems) {
  TCaptions Items{};
  for (int I = 0; I < 70; ++I) Items.Texts.push_back(IntToStr(I));
  TuxCheckStates S(70, U);
  S[0] = S[63] = C;
  S[65] = G;  // not a check: nothing is lost
  Variant V;
  uxCheckStatesToValue(S, &Items, cvfInteger, V);
  EXPECT_EQ(static_cast<unsigned long long>(V.AsInt64()), (1ull << 63) | 1ull);
  TuxCheckStates Back;
  ASSERT_TRUE(uxValueToCheckStates(V, &Items, cvfInteger, Back));
  EXPECT_EQ(Back[63], C);
  EXPECT_EQ(Back[0], C);
  EXPECT_EQ(Back[64], U);
  // a check past the 64th has no bit: left out of the value
  S[66] = C;
  uxCheckStatesToValue(S, &Items, cvfInteger, V);
  EXPECT_EQ(static_cast<unsigned long long>(V.AsInt64()), (1ull << 63) | 1ull);
  // the decoder reads all ones without wrapping into the items past 64
  ASSERT_TRUE(uxValueToCheckStates(Variant(static_cast<long long>(-1)), &Items, cvfInteger, Back));
  EXPECT_EQ(std::count(Back.begin(), Back.end(), C), 64);
}

TEST(CheckStates, RandomTextsNeverCrashAndFailCleanly) {
  TCaptions Items{"a", "bb", "\xD6\xD0"};
  std::mt19937 Rng(43);
  const char Alphabet[] = "0123456789:;,ab\xD6\xD0-";
  for (int Round = 0; Round < 20000; ++Round) {
    AnsiString T;
    const int Len = int(Rng() % 12);
    for (int I = 0; I < Len; ++I) T += Alphabet[Rng() % (sizeof(Alphabet) - 1)];
    for (TuxCheckStatesValueFormat F : {cvfCaptions, cvfIndices, cvfInteger, cvfStatesString}) {
      TuxCheckStates S;
      const bool Ok = uxValueToCheckStates(Variant(T), &Items, F, S);
      ASSERT_EQ(S.size(), 3u);
      if (!Ok) {
        EXPECT_EQ(S, (TuxCheckStates{U, U, U})) << T;
        continue;
      }
      // what decodes writes back to a value that decodes the same
      Variant V;
      uxCheckStatesToValue(S, &Items, F, V);
      TuxCheckStates Again;
      ASSERT_TRUE(uxValueToCheckStates(V, &Items, F, Again)) << T;
      EXPECT_EQ(Again, S) << T;
    }
  }
}

}  // namespace
