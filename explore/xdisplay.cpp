// The desktop walk's display (xdisplay.h).
#include "explore/xdisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "platform/backend/desktop/tests/pinyin.h"
#include "platform/backend/desktop/tests/testsupport.h"
#include "platform/backend/desktop/tests/windowmanager.h"

namespace {
// Xlib's default handler ends the process on a protocol error. A window can vanish between being
// listed and being asked about, so errors are dropped here and the failing call's own result tells
// the caller.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }
void Sleep(int Ms) { std::this_thread::sleep_for(std::chrono::milliseconds(Ms)); }
}  // namespace

struct TExpDisplay::Impl {
  pvtest::TestDisplay Server;
  pvtest::WindowManager Wm;
  std::unique_ptr<pvtest::PinyinInputMethod> Im;
  Display* D = nullptr;
  Window Root = 0, Other = 0;
  // The connection closes first, then the input method ends; the members then go in reverse order,
  // the window manager before the server they all depend on.
  ~Impl() {
    if (D) XCloseDisplay(D);
    Im.reset();
  }
  Atom A(const char* Name) { return XInternAtom(D, Name, False); }
  // The event goes to the root with the substructure masks, which is how a window manager receives
  // requests, while the window field names the window meant. Format 32 data is passed as longs
  // even where a long has 64 bits.
  void Message(Window W, const char* Type, long A0, long A1 = 0, long A2 = 0, long A3 = 0, long A4 = 0) {
    XEvent E{};
    E.xclient.type = ClientMessage;
    E.xclient.window = W;
    E.xclient.message_type = A(Type);
    E.xclient.format = 32;
    const long L[5] = {A0, A1, A2, A3, A4};
    for (int I = 0; I < 5; ++I) E.xclient.data.l[I] = L[I];
    XSendEvent(D, Root, False, SubstructureRedirectMask | SubstructureNotifyMask, &E);
    XSync(D, False);
  }
};

TExpDisplay::TExpDisplay() : F(std::make_unique<Impl>()) {}
TExpDisplay::~TExpDisplay() = default;

// The server comes first because everything after it is its client; -noreset keeps it from
// resetting when its last client leaves. A missing input method is only reported: F->Im stays
// null, HasIm turns false and ProgramEnv empty. Any other failure returns false.
bool TExpDisplay::Start(const std::string& Home, std::string* Why) {
  if (!F->Server.Start(Why, {"-noreset"})) return false;
  if (!F->Wm.Start(Why)) return false;
  F->Im = std::make_unique<pvtest::PinyinInputMethod>();
  std::string ImWhy;
  if (!F->Im->Start(std::filesystem::path(Home) / "im", &ImWhy)) {
    std::fprintf(stderr, "explore: no Chinese typed through the input method: %s\n", ImWhy.c_str());
    F->Im.reset();
  }
  // A null name means the DISPLAY variable, which must name the new server by now.
  F->D = XOpenDisplay(nullptr);
  if (!F->D) {
    *Why = "cannot open the display";
    return false;
  }
  XSetErrorHandler(&IgnoreXErrors);
  F->Root = DefaultRootWindow(F->D);
  Screen = {0, 0, DisplayWidth(F->D, DefaultScreen(F->D)), DisplayHeight(F->D, DefaultScreen(F->D))};
  int Ev, Er, Ma, Mi;
  if (!XTestQueryExtension(F->D, &Ev, &Er, &Ma, &Mi)) {
    *Why = "the X server has no XTest";
    return false;
  }
  F->Other = XCreateSimpleWindow(F->D, F->Root, 900, 600, 300, 200, 0, 0, 0xC0C0C0);
  XStoreName(F->D, F->Other, "another program");
  XMapWindow(F->D, F->Other);
  XSync(F->D, False);
  return true;
}

std::vector<std::string> TExpDisplay::ProgramEnv() const { return F->Im ? F->Im->Env() : std::vector<std::string>{}; }
bool TExpDisplay::HasIm() const { return bool(F->Im); }

// The env command sets the input method's variables for fcitx5-remote alone. That tool prints 2
// when the input method is active; a failed run counts as inactive.
bool TExpDisplay::ImActive() {
  if (!F->Im) return false;
  std::vector<std::string> Argv{"env"};
  for (const std::string& E : F->Im->Env()) Argv.push_back(E);
  Argv.push_back("fcitx5-remote");
  std::string Out;
  return pvtest::RunProcess(Argv, &Out, 3000) == 0 && pvtest::Trim(Out) == "2";
}
unsigned long TExpDisplay::Other() const { return F->Other; }

TExpRect TExpDisplay::PlaceOf(unsigned long W, bool* Viewable) {
  XWindowAttributes At;
  if (!XGetWindowAttributes(F->D, W, &At)) {
    *Viewable = false;
    return {};
  }
  // The attributes give a position relative to the parent, which for a framed window is the frame,
  // so the window's origin is translated to root coordinates. Right and bottom are exclusive: 300
  // by 200 at (900,600) gives (900,600)-(1200,800).
  int X = 0, Y = 0;
  Window Child;
  XTranslateCoordinates(F->D, W, F->Root, 0, 0, &X, &Y, &Child);
  *Viewable = At.map_state == IsViewable;
  return {X, Y, X + At.width, Y + At.height};
}

unsigned long TExpDisplay::TopOf(unsigned long W) {
  // Climbs one parent at a time, at most eight levels; if a query fails, the last window reached
  // is the answer.
  for (int I = 0; I < 8; ++I) {
    Window RootW, Parent = 0, *Kids = nullptr;
    unsigned N = 0;
    if (!XQueryTree(F->D, W, &RootW, &Parent, &Kids, &N)) return W;
    if (Kids) XFree(Kids);
    if (Parent == F->Root || !Parent) return W;
    W = Parent;
  }
  return W;
}

std::vector<std::pair<unsigned long, TExpRect>> TExpDisplay::Stack() {
  std::vector<std::pair<unsigned long, TExpRect>> R;
  Window RootW, Parent, *Kids = nullptr;
  unsigned N = 0;
  // XQueryTree lists children bottom to top, and the loop keeps that order. A child that vanishes
  // meanwhile is reported as not viewable and left out.
  if (!XQueryTree(F->D, F->Root, &RootW, &Parent, &Kids, &N)) return R;
  for (unsigned I = 0; I < N; ++I) {
    bool V = false;
    const TExpRect P = PlaceOf(Kids[I], &V);
    if (V) R.push_back({Kids[I], P});
  }
  if (Kids) XFree(Kids);
  return R;
}

std::vector<std::uint32_t> TExpDisplay::Grab(const TExpRect& R) {
  std::vector<std::uint32_t> P;
  const int W = R.R - R.L, H = R.B - R.T;
  if (W <= 0 || H <= 0) return P;
  // The server refuses a rectangle that reaches beyond the root, and the result is then empty, so
  // R must lie within Screen.
  XImage* I = XGetImage(F->D, F->Root, R.L, R.T, unsigned(W), unsigned(H), AllPlanes, ZPixmap);
  if (!I) return P;
  P.resize(std::size_t(W) * std::size_t(H));
  if (I->bits_per_pixel == 32) {
    for (int Y = 0; Y < H; ++Y) {
      // Rows are found by bytes_per_line, since they may be padded; the mask drops the unused top
      // byte so that equal colours compare equal.
      const auto* Row = reinterpret_cast<const std::uint32_t*>(I->data + std::size_t(Y) * std::size_t(I->bytes_per_line));
      for (int X = 0; X < W; ++X) P[std::size_t(Y) * std::size_t(W) + std::size_t(X)] = Row[X] & 0xFFFFFF;
    }
  } else {
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X) P[std::size_t(Y) * std::size_t(W) + std::size_t(X)] = XGetPixel(I, X, Y) & 0xFFFFFF;
  }
  XDestroyImage(I);
  return P;
}

void TExpDisplay::MoveTo(int X, int Y) {
  // Screen -1 means the one the pointer is on. XSync waits for the server to process the event,
  // not for the program to react to it.
  XTestFakeMotionEvent(F->D, -1, X, Y, 0);
  XSync(F->D, False);
}

void TExpDisplay::Button(int B, bool Down) {
  XTestFakeButtonEvent(F->D, unsigned(B), Down, 0);
  XSync(F->D, False);
}

void TExpDisplay::Click(int X, int Y, int B) {
  MoveTo(X, Y);
  Button(B, true);
  Button(B, false);
}

// "ctrl+shift+Home" becomes Control_L, Shift_L, Home: pressed in that order, released in reverse,
// so the modifiers are held for the whole stroke. A part without a keysym or a key on the current
// keymap is skipped and the rest is still sent.
void TExpDisplay::Key(const std::string& Combo) {
  std::vector<KeyCode> Codes;
  std::size_t P = 0;
  for (;;) {
    const std::size_t E = Combo.find('+', P + 1);
    std::string Part = Combo.substr(P, E == std::string::npos ? std::string::npos : E - P);
    if (Part == "ctrl") Part = "Control_L";
    else if (Part == "alt") Part = "Alt_L";
    else if (Part == "shift") Part = "Shift_L";
    const KeySym S = XStringToKeysym(Part.c_str());
    if (S != NoSymbol)
      if (KeyCode C = XKeysymToKeycode(F->D, S)) Codes.push_back(C);
    if (E == std::string::npos) break;
    P = E + 1;
  }
  for (KeyCode C : Codes) XTestFakeKeyEvent(F->D, C, True, 0);
  for (auto I = Codes.rbegin(); I != Codes.rend(); ++I) XTestFakeKeyEvent(F->D, *I, False, 0);
  XSync(F->D, False);
}

// A letter or digit is its own keysym name. Capitals need the explicit shift, "A" becoming
// "shift+a", because a keycode alone carries no case.
void TExpDisplay::Type(const std::string& Text) {
  for (char C : Text) {
    std::string Name(1, C);
    if (C == ' ') Name = "space";
    else if (C >= 'A' && C <= 'Z') Name = std::string("shift+") + char(C - 'A' + 'a');
    Key(Name);
    Sleep(5);
  }
}

// The flags add up to 0x2F01.
void TExpDisplay::MoveResize(unsigned long W, int X, int Y, int Wd, int Ht) {
  // north-west gravity; x, y, width and height given; from a pager
  F->Message(W, "_NET_MOVERESIZE_WINDOW", 1 | (0xF << 8) | (2 << 12), X, Y, Wd, Ht);
}

// Both directions travel in one message, so the window manager changes them together; 1 adds the
// states, 0 removes them, and the final 2 marks a pager as the source.
void TExpDisplay::Maximised(unsigned long W, bool On) {
  F->Message(W, "_NET_WM_STATE", On ? 1 : 0, long(F->A("_NET_WM_STATE_MAXIMIZED_VERT")),
             long(F->A("_NET_WM_STATE_MAXIMIZED_HORZ")), 2);
}

void TExpDisplay::Minimise(unsigned long W) { F->Message(W, "WM_CHANGE_STATE", IconicState); }

// The 2 again names a pager, whose requests window managers commonly honour as the user's own;
// CurrentTime stands in because no input event supplies a timestamp.
void TExpDisplay::Activate(unsigned long W) { F->Message(W, "_NET_ACTIVE_WINDOW", 2, CurrentTime); }
