/*
 * Turns a tree of rule ranges into lookup tables and uses them to cut lines of text into styled
 * tokens. Preparing a range gathers symbols from its keyword groups and child ranges and builds
 * tries, reached through a table indexed by first byte. StartLine makes a folded copy of the line;
 * NextToken picks a matcher from the current range's table, and the matcher moves the shared
 * position Run forward. Matching an opening or closing symbol switches the current range, whose id
 * serves as the scan state. Changed symbols reach the scanner only when the rules are prepared
 * again.
 */
#include "editor/txtrules.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "editor/txtdbcs.h"
#include "platform/classes/filer.h"

using namespace txtdbcs;

TTxtCharSet TxtDefaultDelimiters() {
  TTxtCharSet s;
  for (int c = 33; c <= 126; ++c) {
    bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    if (!alnum) s.set(c);
  }
  return s;
}

namespace {
// Counting starts at 1, so a saved state of 0 matches no range and RestoreScanState falls back to
// the root. Being atomic, it gives ranges built on different threads different ids.
std::atomic<Integer> gNextRangeId{1};


// The first byte of the last character of S.
unsigned char LastCharByte(const AnsiString& S) {
  const auto* p = reinterpret_cast<const unsigned char*>(S.data());
  const std::size_t n = S.size();
  std::size_t last = 0;
  for (std::size_t i = 0; i < n; i += CharWidth(p, n, i)) last = i;
  return p[last];
}
}  // namespace

// ---------------------------------------------------------------- groups

TTxtSymbolGroup::TTxtSymbolGroup(const AnsiString& WordsText, TTxtHighlighterAttributes* Attri) : Attri(Attri) {
  if (!WordsText.empty()) Words.SetText(WordsText);
}

// ---------------------------------------------------------------- matchers

TSymbols::TSymbols(unsigned char Ch, Byte TermMode, TTxtSymbol* Symbol) {
  Root.Ch = Ch;
  Root.TermMode = TermMode;
  Root.Symbol = Symbol;
}

void TSymbols::AddSymbol(const AnsiString& Rest, TTxtSymbol* Symbol, Byte TermMode) {
  TSymbolNode* node = &Root;
  for (unsigned char c : Rest) {
    TSymbolNode* next = node->FindNode(c);
    if (!next) {
      auto n = std::make_unique<TSymbolNode>();
      n->Ch = c;
      next = n.get();
      node->Children.push_back(std::move(n));
    }
    node = next;
  }
  node->TermMode = TermMode;
  node->Symbol = Symbol;
}

// Follows the longest path the text allows and tries no shorter symbol afterwards. With "<" and
// "<=" known, "<a" moves Run from 0 to 1, finds no node for a, steps back to 0 and then ends at 1,
// so "<" is matched; "<=" ends at 2. On failure Run stays where it got to, and NextToken extends
// the token from there.
bool TSymbols::MatchToken(TTxtRules& S, TTxtSymbol*& Symbol) {
  const unsigned char* line = S.CaseLine();
  TSymbolNode* node = &Root;
  TSymbolNode* next = nullptr;
  while (!node->Children.empty() && line[S.Run] != 0) {
    ++S.Run;
    next = node->FindNode(line[S.Run]);
    if (!next) break;
    node = next;
  }
  if (!node->Symbol) return false;
  // After a failed lookup Run stands on the byte that did not fit, so it goes back to the last one
  // that did. A leaf ends the loop without a lookup beyond it and needs no step back.
  if (!next && !node->Children.empty()) --S.Run;
  if (line[S.Run] != 0) ++S.Run;
  // A symbol never ends inside a double-byte character.
  if (S.IsTrailAt(S.Run)) return false;
  // Mode 2 makes "begin" fail on "beginner": Run is 5, and the n there is no delimiter.
  if (node->TermMode == 1 || S.IsDelimiterAt(S.Run)) {
    Symbol = node->Symbol;
    return true;
  }
  return false;
}

static void StepChar(TTxtRules& S) {
  ++S.Run;
  if (S.IsTrailAt(S.Run)) ++S.Run;
}

bool TDefaultSymbols::MatchToken(TTxtRules& S, TTxtSymbol*& Sym) {
  StepChar(S);
  return false;
}

bool TDefaultTermSymbols::MatchToken(TTxtRules& S, TTxtSymbol*& Sym) {
  // At the closing zero Run stays put, so the token does not pass the end of the line.
  if (S.CaseLine()[S.Run] != 0) StepChar(S);
  Sym = Symbol.get();
  return true;
}

bool TNumberSymbols::MatchToken(TTxtRules& S, TTxtSymbol*& Sym) {
  const unsigned char* line = S.CaseLine();
  while (line[S.Run] >= '0' && line[S.Run] <= '9') ++S.Run;
  if (S.IsDelimiterAt(S.Run)) {
    Sym = Symbol.get();
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- range

TTxtRange::TTxtRange(const AnsiString& OpenSymbolText, const AnsiString& CloseSymbolText)
    : CloseSymbol(CloseSymbolText, nullptr),
      OpenSymbol(OpenSymbolText, nullptr),
      DefaultAttributes("Default Packages"),
      NumberAttributes("Number"),
      DelimiterChars(TxtDefaultDelimiters()),
      FId(gNextRangeId++) {
  SetCaseSensitive(false);
}

TTxtRange::~TTxtRange() { Clear(); }

AnsiString TTxtRange::StringCase(const AnsiString& S) const {
  if (!FFold) return S;
  AnsiString r = S;
  auto* p = reinterpret_cast<unsigned char*>(r.data());
  const std::size_t n = r.size();
  // Double-byte pairs are skipped whole: a trail byte may have the code of a small letter, and
  // folding it would turn the pair into another character.
  for (std::size_t i = 0; i < n;) {
    if (PairAt(p, n, i)) {
      i += 2;
    } else {
      p[i] = AsciiUpper(p[i]);
      ++i;
    }
  }
  return r;
}

void TTxtRange::SetCaseSensitive(bool Value) {
  FCaseSensitive = Value;
  FFold = !Value;
}

void TTxtRange::AddSymbol(TTxtSymbol* Symbol) {
  for (auto it = FSymbols.begin(); it != FSymbols.end(); ++it)
    if ((*it)->Symbol == Symbol->Symbol) {
      if (*it == ClosingSymbol) ClosingSymbol = nullptr;  // the text no longer closes this range
      delete *it;
      FSymbols.erase(it);
      break;
    }
  FSymbols.push_back(Symbol);
}

TTxtSymbol* TTxtRange::FindSymbol(const AnsiString& Text) const {
  for (TTxtSymbol* s : FSymbols)
    if (s->Symbol == Text) return s;
  return nullptr;
}

TTxtHighlighterAttributes* TTxtRange::AddAttributes(const AnsiString& AName) {
  auto* a = new TTxtHighlighterAttributes(AName);
  FOwnedAttributes.push_back(a);
  return a;
}

void TTxtRange::RemoveRange(TTxtRange* Child) {
  auto it = std::find(FRanges.begin(), FRanges.end(), Child);
  if (it != FRanges.end()) FRanges.erase(it);
  delete Child;
}

// The group's attributes stay with the range until Clear, and prepared symbols hold their own
// copies of the words, so the tables stay valid, removed words included, until the next Prepare.
void TTxtRange::RemoveKeywordGroup(TTxtSymbolGroup* Group) {
  auto it = std::find(FKeywordGroups.begin(), FKeywordGroups.end(), Group);
  if (it != FKeywordGroups.end()) FKeywordGroups.erase(it);
  delete Group;
}

// A text already present as a keyword is reused and keeps its own style; Attri only fills a gap.
// That lets a single symbol be keyword and range opener at once.
TTxtSymbol* TTxtRange::EnsureSymbol(const TTxtSymbol& Template, TTxtRange* In, TTxtHighlighterAttributes* Attri) {
  TTxtSymbol* s = In->FindSymbol(Template.Symbol);
  if (!s) {
    s = new TTxtSymbol(Template.Symbol, Template.Attri);
    s->TermMode = Template.TermMode;
    In->AddSymbol(s);
  }
  if (!s->Attri) s->Attri = Attri;
  return s;
}

// Builds the range's tables and, through recursion, those of its children. Symbols are derived
// data made anew here, from keyword groups first and child ranges second; in the other order
// AddSymbol would delete an opening symbol that shares a keyword's text.
void TTxtRange::Prepare(TTxtRange* AParent) {
  Reset();
  Parent = AParent;
  FDefaultSymbol = std::make_unique<TTxtSymbol>(AnsiString(), &DefaultAttributes);
  FTermSymbols = std::make_unique<TDefaultTermSymbols>(new TTxtSymbol(AnsiString(), &DefaultAttributes));
  FWordSymbols = std::make_unique<TDefaultSymbols>(new TTxtSymbol(AnsiString(), &DefaultAttributes));
  FNumberSymbols = std::make_unique<TNumberSymbols>(new TTxtSymbol(AnsiString(), &NumberAttributes));
  // Zero must be a delimiter in every range: NextToken's loop to the next delimiter ends at the
  // line's closing zero only because of it.
  for (int c : {0, 10, 13, 32}) DelimiterChars.set(c);
  for (TTxtSymbolGroup* g : FKeywordGroups)
    for (int i = 0; i < g->Words.Count(); ++i) AddSymbol(new TTxtSymbol(g->Words[i], g->Attri));
  for (TTxtRange* c : FRanges) {
    TTxtSymbol* open = EnsureSymbol(c->OpenSymbol, this, &c->DefaultAttributes);
    open->StartsRange = c;
    c->ClosingSymbol = EnsureSymbol(c->CloseSymbol, c, &c->DefaultAttributes);
    // The closing symbol is placed in the child before its own Prepare, so it enters the child's
    // tries. It survives the Reset there because a child that is not prepared returns from it at
    // once.
    c->Prepare(this);
  }
  // Unsigned byte order puts a prefix ahead of longer texts, so "<" creates the trie root with its
  // own symbol before "<=" extends it.
  std::stable_sort(FSymbols.begin(), FSymbols.end(), [](const TTxtSymbol* a, const TTxtSymbol* b) {
    return std::lexicographical_compare(
        a->Symbol.begin(), a->Symbol.end(), b->Symbol.begin(), b->Symbol.end(),
        [](char x, char y) { return (unsigned char)x < (unsigned char)y; });
  });
  std::fill(std::begin(SymbolTable), std::end(SymbolTable), nullptr);
  for (TTxtSymbol* s : FSymbols) {
    if (s->Symbol.empty()) continue;
    const unsigned char f = s->Symbol[0];
    Byte m = s->TermMode ? s->TermMode : (DelimiterChars[LastCharByte(s->Symbol)] ? 1 : 2);
    const unsigned char k = CharCase(f);
    auto* entry = static_cast<TSymbols*>(SymbolTable[k]);
    if (entry) {
      if (s->Symbol.size() > 1) entry->AddSymbol(StringCase(s->Symbol).substr(1), s, m);
      continue;
    }
    std::unique_ptr<TSymbols> t;
    if (s->Symbol.size() == 1) {
      t = std::make_unique<TSymbols>(f, m, s);
    } else {
      t = std::make_unique<TSymbols>(f, m, FDefaultSymbol.get());
      t->AddSymbol(StringCase(s->Symbol).substr(1), s, m);
    }
    SymbolTable[k] = t.get();
    FTries.push_back(std::move(t));
  }
  // Every remaining byte gets a matcher, so NextToken calls through the table without a null
  // check. Delimiters are tested first: a digit listed as a delimiter starts no number.
  for (int b = 0; b < 256; ++b) {
    if (SymbolTable[b]) continue;
    if (DelimiterChars[b]) SymbolTable[b] = FTermSymbols.get();
    else if (b >= '0' && b <= '9') SymbolTable[b] = FNumberSymbols.get();
    else SymbolTable[b] = FWordSymbols.get();
  }
  FPrepared = true;
}

void TTxtRange::Reset() {
  if (!FPrepared) return;
  FDefaultSymbol.reset();
  FTermSymbols.reset();
  FWordSymbols.reset();
  FNumberSymbols.reset();
  FTries.clear();
  std::fill(std::begin(SymbolTable), std::end(SymbolTable), nullptr);
  for (TTxtRange* c : FRanges) c->Reset();
  for (TTxtSymbol* s : FSymbols) delete s;
  FSymbols.clear();
  ClosingSymbol = nullptr;
  FPrepared = false;
}

// Settings held by value, such as DelimiterChars, Name and the opening symbol, are left as they
// are. Reset skips an unprepared range, so symbols it already holds are deleted here.
void TTxtRange::Clear() {
  Reset();
  for (TTxtRange* c : FRanges) c->Clear();
  for (TTxtRange* c : FRanges) delete c;
  FRanges.clear();
  for (TTxtSymbol* s : FSymbols) delete s;
  FSymbols.clear();
  for (TTxtSymbolGroup* g : FKeywordGroups) delete g;
  FKeywordGroups.clear();
  for (TTxtHighlighterAttributes* a : FOwnedAttributes) delete a;
  FOwnedAttributes.clear();
}

void TTxtRange::LoadFromStream(TStream* Stream) {
  Clear();
  Int64 size = Stream->Size() - Stream->Position();
  AnsiString text;
  if (size > 0) {
    text.resize(std::size_t(size));
    text.resize(std::size_t(Stream->Read(text.data(), LongInt(size))));
  }
  ReadRangeRulesText(*this, text);
}

// ---------------------------------------------------------------- highlighter

TTxtRules::TTxtRules(TComponent* AOwner) : TTxtCustomHighlighter(AOwner), RootRange(std::make_unique<TTxtRange>()) {
  RootRange->Name = "Root";
  CurrentRange = RootRange.get();
}

TTxtRules::~TTxtRules() = default;

void TTxtRules::IndexRanges(TTxtRange* R) {
  FRangeById[R->Id()] = R;
  for (int i = 0; i < R->RangeCount(); ++i) IndexRanges(R->RangeAt(i));
}

void TTxtRules::PrepareRules() {
  // The root is its own parent, so stepping to Parent never leaves the tree.
  RootRange->Prepare(RootRange.get());
  FRangeById.clear();
  IndexRanges(RootRange.get());
}

void TTxtRules::RemoveRange(TTxtRange* Parent, TTxtRange* Child) {
  RootRange->Reset();
  FRangeById.clear();
  Parent->RemoveRange(Child);
  CurrentRange = RootRange.get();
}

void TTxtRules::RestoreScanState(Integer Value) {
  if (!RootRange->Prepared()) PrepareRules();
  auto it = FRangeById.find(Value);
  // A state from before the rules changed names no range any more: start at the root.
  CurrentRange = it != FRangeById.end() ? it->second : RootRange.get();
}

TTxtHighlighterAttributes* TTxtRules::DefaultAttribute(int Kind) {
  if (Kind >= 0 && Kind <= 4) return &CurrentRange->DefaultAttributes;
  return nullptr;
}

TTxtCharSet TTxtRules::IdentifierChars() const {
  TTxtCharSet s;
  for (int i = 32; i < 256; ++i) s.set(i);
  return s & ~CurrentRange->DelimiterChars;
}

AnsiString TTxtRules::GetSampleText() const {
  AnsiString r;
  for (int i = 0; i < Sample.Count(); ++i) {
    if (i) r += "\r\n";
    r += Sample[i];
  }
  return r;
}

void TTxtRules::SetSampleText(const AnsiString& Value) { Sample.SetText(Value); }

void TTxtRules::StartLine(const AnsiString& Text, int LineIndex) {
  if (!RootRange->Prepared()) {
    Integer state = CurrentRange->Id();
    PrepareRules();
    RestoreScanState(state);
  }
  // Only the pointer is kept, so Text must stay alive and unchanged while the line's tokens are
  // read.
  FLineText = Text.c_str();
  FLineLen = int(std::strlen(FLineText));
  const auto* src = reinterpret_cast<const unsigned char*>(FLineText);
  MarkTrailBytes(src, std::size_t(FLineLen), FTrail);
  FCaseLine.resize(std::size_t(FLineLen) + 1);
  for (int i = 0; i < FLineLen; ++i) FCaseLine[i] = FTrail[i] ? src[i] : CurrentRange->CharCase(src[i]);
  FCaseLine[FLineLen] = 0;
  Run = 0;
  FTokenPos = 0;
  FLineIndex = LineIndex;
  FEol = false;
  FEndReached = false;
  NextToken();
}

// The last token and the end of the line are reported by separate calls: reading "ab" sets
// FEndReached together with the token, and the next call sets FEol. The range closes on that
// second call, so the state read at line end is the one for the next line.
void TTxtRules::NextToken() {
  if (FEndReached) {
    if (CurrentRange->CloseOnEol || CurrentRange->CloseOnTerm) CurrentRange = CurrentRange->Parent;
    FEol = true;
    return;
  }
  FTokenPos = Run;
  // Closing comes before matching, so the delimiter is matched by the parent's table.
  if (CurrentRange->CloseOnTerm && IsDelimiterAt(Run)) CurrentRange = CurrentRange->Parent;
  TTxtSymbol* sym = nullptr;
  if (CurrentRange->SymbolTable[FCaseLine[Run]]->MatchToken(*this, sym)) {
    FCurrentSymbol = sym;
    if (sym == CurrentRange->ClosingSymbol) CurrentRange = CurrentRange->Parent;
    else if (sym->StartsRange) CurrentRange = sym->StartsRange;
  } else {
    FCurrentSymbol = CurrentRange->DefaultSymbol();
    while (!IsDelimiterAt(Run)) ++Run;
  }
  if (FCaseLine[Run] == 0) FEndReached = true;
}

AnsiString TTxtRules::TokenText() const { return AnsiString(FLineText + FTokenPos, std::size_t(Run - FTokenPos)); }

TTxtHighlighterAttributes* TTxtRules::TokenAttribute() const {
  return FCurrentSymbol ? FCurrentSymbol->Attri : nullptr;
}

void TTxtRules::SaveToStream(TStream* Stream) {
  AnsiString text = WriteRulesText(*this);
  if (!text.empty()) Stream->WriteBuffer(text.data(), LongInt(text.size()));
}

AnsiString TTxtRules::SaveToText() { return WriteRulesText(*this); }

void TTxtRules::LoadFromText(const AnsiString& Text) {
  ClearRules();
  CurrentRange = RootRange.get();
  FRangeById.clear();
  try {
    ReadRulesText(*this, Text);
  } catch (...) {
    // Editors rescan even after a partial load: their stored states are stale.
    NotifyAttributeChange(this);
    throw;
  }
  NotifyAttributeChange(this);
}

void TTxtRules::LoadFromStream(TStream* Stream) {
  Int64 size = Stream->Size() - Stream->Position();
  AnsiString text;
  if (size > 0) {
    text.resize(std::size_t(size));
    text.resize(std::size_t(Stream->Read(text.data(), LongInt(size))));
  }
  LoadFromText(text);
}

void TTxtRules::DefineProperties(TFiler* Filer) {
  TTxtCustomHighlighter::DefineProperties(Filer);
  // Written whenever the rules hold anything a new highlighter does not: a
  // keyword group or a setting of the root range counts as much as a child.
  bool hasData = Filer->Ancestor() != nullptr || RootRange->RangeCount() > 0;
  if (!hasData) {
    TTxtRules fresh(nullptr);
    hasData = SaveToText() != fresh.SaveToText();
  }
  Filer->DefineProperty(
      "Syntax",
      [this](TReader* R) {
        TStringStream s(R->ReadString());
        s.SetPosition(0);
        LoadFromStream(&s);
      },
      [this](TWriter* W) { W->WriteString(SaveToText()); }, hasData);
}

void RegisterEditorHighlighterClasses() {
  RegisterClass(TTxtRules::StaticClass());
  RegisterHighlighterClass(TTxtRules::StaticClass());
}
