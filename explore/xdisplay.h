// The desktop walk's display: an X server of its own with a window manager
// and, where installed, the input method with pinyin; X input sent through
// XTest, requests to the window manager sent as a pager sends them, and the
// places and pixels of windows read from the X server. Windows are the X
// server's ids. (Its own file: the X headers' names clash with the class
// library's.)
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct TExpRect {
  int L = 0, T = 0, R = 0, B = 0;
  bool Empty() const { return R <= L || B <= T; }
  // Whether the two overlap or lie within Slack of each other.
  bool Touches(const TExpRect& O, int Slack) const {
    return L < O.R + Slack && O.L - Slack < R && T < O.B + Slack && O.T - Slack < B;
  }
  bool Inside(const TExpRect& O) const { return L >= O.L && T >= O.T && R <= O.R && B <= O.B; }
  bool Has(int X, int Y) const { return X >= L && X < R && Y >= T && Y < B; }
  std::string Text() const {
    return "(" + std::to_string(L) + "," + std::to_string(T) + ")-(" + std::to_string(R) + "," + std::to_string(B) + ")";
  }
};

class TExpDisplay {
 public:
  TExpDisplay();
  ~TExpDisplay();
  // Starts the server, the window manager and the input method (its home in Home).
  bool Start(const std::string& Home, std::string* Why);
  // What a program started on the display needs in its environment for the input method.
  std::vector<std::string> ProgramEnv() const;
  bool HasIm() const;
  // Whether the input method is taking the keys (pinyin on) for the focused window.
  bool ImActive();
  // A window of another program, for the window manager to activate.
  unsigned long Other() const;
  TExpRect Screen;

  // Where the window shows on the screen, and whether it is shown.
  TExpRect PlaceOf(unsigned long W, bool* Viewable);
  // The window's ancestor among the root's children (its frame, when the window manager framed it).
  unsigned long TopOf(unsigned long W);
  // The root's shown children, bottom to top, with their places.
  std::vector<std::pair<unsigned long, TExpRect>> Stack();
  // The screen's pixels in R (0xRRGGBB), row by row.
  std::vector<std::uint32_t> Grab(const TExpRect& R);

  void MoveTo(int X, int Y);
  void Button(int B, bool Down);
  void Click(int X, int Y, int B);
  // A combination such as "ctrl+shift+Home" or "a".
  void Key(const std::string& Combo);
  // Text of ASCII letters, digits and blanks, key by key.
  void Type(const std::string& Text);

  void MoveResize(unsigned long W, int X, int Y, int Wd, int Ht);
  void Maximised(unsigned long W, bool On);
  void Minimise(unsigned long W);
  void Activate(unsigned long W);

 private:
  struct Impl;
  std::unique_ptr<Impl> F;
};
