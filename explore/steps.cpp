// Steps as lines of text, and reproductions as files.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "explore/explorer.h"

// Makes an argument one word, so that Line can join arguments with spaces and Parse can split them
// again: "a b" is written a%20b. Escaping # and | also keeps an argument from being read as the
// start of a note or an answer.
std::string ExpEscape(const std::string& S) {
  std::string R;
  for (unsigned char C : S) {
    if (C == ' ' || C == '%' || C == '\n' || C == '\r' || C == '#' || C == '|' || C == '\t') {
      // Exactly the percent sign, two hex digits and the terminating null.
      char B[4];
      std::snprintf(B, sizeof B, "%%%02X", C);
      R += B;
    } else {
      R += char(C);
    }
  }
  return R.empty() ? std::string("%") : R;  // a lone % stands for the empty text
}

std::string ExpUnescape(const std::string& S) {
  // Not ambiguous: a real percent sign is written %25, so ExpEscape gives a lone % for the empty
  // text only.
  if (S == "%") return {};
  std::string R;
  for (std::size_t I = 0; I < S.size(); ++I) {
    // A percent sign with fewer than two characters after it is kept as it stands.
    if (S[I] == '%' && I + 2 < S.size()) {
      R += char(std::strtol(S.substr(I + 1, 2).c_str(), nullptr, 16));
      I += 2;
    } else {
      R += S[I];
    }
  }
  return R;
}

// A missing argument reads as 0, and so does one that does not begin with a number.
int TExpStep::Int(std::size_t I) const { return I < Args.size() ? std::atoi(Args[I].c_str()) : 0; }

std::string TExpStep::Line() const {
  std::string L = Kind;
  for (const std::string& A : Args) L += " " + ExpEscape(A);
  if (!Answer.empty() && Answer != "esc") L += " | " + Answer;
  if (!Note.empty()) L += " # " + Note;
  return L;
}

// Takes the line apart from its end: "click 10 20 | ok # a | b" gives the note "a | b", then the
// answer "ok", then the kind and two arguments. The note must go first, or a bar inside it would
// be taken for the answer's. False when no kind is left.
bool TExpStep::Parse(const std::string& Line, TExpStep& Out) {
  Out = TExpStep();
  std::string Body = Line;
  const std::size_t Hash = Body.find(" # ");
  if (Hash != std::string::npos) {
    Out.Note = Body.substr(Hash + 3);
    Body = Body.substr(0, Hash);
  }
  const std::size_t Bar = Body.find(" | ");
  if (Bar != std::string::npos) {
    std::istringstream A(Body.substr(Bar + 3));
    A >> Out.Answer;
    Body = Body.substr(0, Bar);
  }
  std::istringstream In(Body);
  if (!(In >> Out.Kind)) return false;
  for (std::string W; In >> W;) Out.Args.push_back(ExpUnescape(W));
  return true;
}

std::string TExpRepro::Text() const {
  std::string T = "# A walk of the explorer that shows a violation; run it with pv_explore --replay FILE.\n";
  T += "host " + Host + "\n";
  if (!Program.empty()) T += "program " + Program + "\n";
  T += "seed " + std::to_string(Seed) + "\n";
  T += "oracle " + Violation.Oracle + "\n";
  std::string What = Violation.What;
  // Load reads one entry per line, so the rest of a broken message would be refused as an unknown
  // line.
  for (char& C : What)
    if (C == '\n') C = ' ';
  T += "what " + What + "\n";
  for (const TExpStep& S : Steps) T += "step " + (S.At >= 0 ? std::to_string(S.At) + ": " : std::string()) + S.Line() + "\n";
  return T;
}

// Entries may come in any order; a repeated key replaces the earlier value, while steps add up in
// file order. After a failure past the opening of the file, Out holds what was read so far.
bool TExpRepro::Load(const std::string& File, TExpRepro& Out, std::string& Error) {
  std::ifstream In(File);
  if (!In) {
    Error = "cannot read " + File;
    return false;
  }
  Out = TExpRepro();
  std::string Line;
  int N = 0;
  while (std::getline(In, Line)) {
    ++N;
    if (Line.empty() || Line[0] == '#') continue;
    const std::size_t Sp = Line.find(' ');
    const std::string Key = Line.substr(0, Sp), Rest = Sp == std::string::npos ? "" : Line.substr(Sp + 1);
    if (Key == "host") Out.Host = Rest;
    else if (Key == "program") Out.Program = Rest;
    else if (Key == "seed") Out.Seed = std::strtoull(Rest.c_str(), nullptr, 10);
    else if (Key == "oracle") Out.Violation.Oracle = Rest;
    else if (Key == "what") Out.Violation.What = Rest;
    else if (Key == "step") {
      // "step 29: click 10 20": the step's place in its walk before its kind
      std::size_t Digits = 0;
      while (Digits < Rest.size() && Rest[Digits] >= '0' && Rest[Digits] <= '9') ++Digits;
      // Both the digits and ": " are needed. In "29: click 10 20" Digits is 2, so the step's text
      // starts at offset 4.
      const bool Placed = Digits > 0 && Rest.compare(Digits, 2, ": ") == 0;
      TExpStep S;
      if (!TExpStep::Parse(Placed ? Rest.substr(Digits + 2) : Rest, S)) {
        Error = File + ":" + std::to_string(N) + ": not a step";
        return false;
      }
      if (Placed) S.At = std::atoi(Rest.substr(0, Digits).c_str());
      Out.Steps.push_back(S);
    } else {
      Error = File + ":" + std::to_string(N) + ": unknown line \"" + Key + "\"";
      return false;
    }
  }
  // "desktop": a walk of the program itself on a display (desktop.h)
  if (Out.Host != "desktop" && !ExpFindHost(Out.Host)) {
    Error = File + ": no host named \"" + Out.Host + "\"";
    return false;
  }
  return true;
}

// The whole message must match: %s takes any text, even none, and %d an optional minus and at
// least one digit. With "%s: %d" and "a: b: 7", %s first stops at "a", %d fails on "b", and %s
// grows until it holds "a: b".
bool ExpAllowedMatches(const std::string& Pattern, const std::string& Message) {
  // P and M walk the pattern and the message; a %s remembers where it began
  // so that it can take one more character when what follows does not match.
  struct TBack {
    std::size_t P, M;
  };
  std::vector<TBack> Stars;
  std::size_t P = 0, M = 0;
  for (;;) {
    if (P == Pattern.size() && M == Message.size()) return true;
    bool Ok = false;
    if (P + 1 < Pattern.size() && Pattern[P] == '%' && Pattern[P + 1] == 's') {
      Stars.push_back({P + 2, M});
      P += 2;
      continue;
    }
    if (P + 1 < Pattern.size() && Pattern[P] == '%' && Pattern[P + 1] == 'd') {
      std::size_t E = M;
      if (E < Message.size() && Message[E] == '-') ++E;
      const std::size_t Digits = E;
      while (E < Message.size() && Message[E] >= '0' && Message[E] <= '9') ++E;
      // A minus without digits falls through to the last %s.
      if (E > Digits) {
        P += 2;
        M = E;
        continue;
      }
    } else if (P < Pattern.size() && M < Message.size() && Pattern[P] == Message[M]) {
      ++P;
      ++M;
      Ok = true;
    }
    if (Ok) continue;
    // back to the last %s, which takes one more character
    while (!Stars.empty() && Stars.back().M >= Message.size()) Stars.pop_back();
    // No %s can take more, so every way to match has been tried.
    if (Stars.empty()) return false;
    P = Stars.back().P;
    // The longer start is stored too, so the next failure goes on from there and the loop ends.
    M = ++Stars.back().M;
  }
}
