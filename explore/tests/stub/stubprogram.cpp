// A stand-in for the program in the desktop walk's own tests: windows on the
// X server described to the walk through the probe's protocol (PV_PROBE), all
// of plain colours the X server paints itself, so that a full repaint changes
// nothing. The story file it is given names what it does:
// - "closing pop-up": a frame and a pop-up above it. After each repaint the
//   probe asked for, the pop-up closes a little later, as a pop-up that a
//   timer of the program closes does, and it opens again with the next
//   "hold"; the delay grows by a millisecond with each repaint, so that one of
//   them falls while the walk takes its pictures.
// - "late floating window": a frame and a floating window of its own (left to
//   the window manager, which maps it a while after it was asked to) with a
//   shadow strip right of it (a pop-up the X server maps at once). A click in
//   the frame shows both, as a floating bar comes back with its shadow when
//   the program gets the activation again.
// - "late input": a frame alone, which takes an input (a key that came late
//   through the input method) just as the first repaint is asked for: its
//   colour changes, and the count of inputs taken that the probe tells with
//   "hold" and "repaint" goes up.
// - "stale picture": a frame alone, with a block drawn into it that a full
//   repaint does not draw (a picture left stale), gone with the repaint.
// - "timer paint": a frame alone whose colour a timer of the program changes
//   a little after each repaint (as a label editor a timer opens), counted
//   as a picture presented, as the repaint is: the probe tells the count with
//   every answer. The delay grows by a millisecond with each repaint, so that
//   one of them falls while the walk takes its pictures.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

using TClock = std::chrono::steady_clock;

Display* D = nullptr;
Window Frame = 0, Popup = 0, Floating = 0, Shadow = 0;
bool PopupShown = false, FloatingShown = false;
bool LateFloating = false;  // the story's second behaviour
bool LateInput = false;     // the third
bool Stale = false;         // the fourth
bool TimerPaint = false;    // the fifth
int InputsTaken = 0;
int Pictures = 0;  // pictures presented, as the probe counts them
bool Blue = true;  // the colour the timer changes

// "ok N P": the inputs taken and the pictures presented so far
std::string Counts() { return "ok " + std::to_string(InputsTaken) + " " + std::to_string(Pictures); }

void Recolour(bool Change) {
  if (Change) Blue = !Blue;
  XSetWindowBackground(D, Frame, Blue ? 0x3050A0 : 0x30A050);
  XClearWindow(D, Frame);
  XSync(D, False);
  ++Pictures;
}

void WaitMapped(Window W) {
  for (int I = 0; I < 500; ++I) {
    XWindowAttributes A;
    if (XGetWindowAttributes(D, W, &A) && A.map_state == IsViewable) return;
    usleep(2000);
  }
}

void ShowPopup(bool On) {
  if (On == PopupShown) return;
  PopupShown = On;
  if (On) {
    XMapRaised(D, Popup);
    XSync(D, False);
    WaitMapped(Popup);
  } else {
    XUnmapWindow(D, Popup);
    XSync(D, False);
  }
}

std::string Answer(const std::string& Cmd, bool& Repainted) {
  std::string Out;
  if (Cmd == "windows") {
    Out += "w 1 " + std::to_string(Frame) + " 0 framed\n";
    if (PopupShown) Out += "w 2 " + std::to_string(Popup) + " 1 popup\n";
    if (FloatingShown) {
      Out += "w 3 " + std::to_string(Floating) + " 1 framed\n";
      Out += "w 4 " + std::to_string(Shadow) + " 3 popup\n";
    }
  } else if (Cmd == "child") {
    Out = "1 0 0 400 300\n";  // the frame has no child windows
  } else if (Cmd == "hold") {
    if (Popup) ShowPopup(true);
    Out = (TimerPaint ? Counts() : "ok " + std::to_string(InputsTaken)) + "\n";
  } else if (Cmd == "taken" && TimerPaint) {
    Out = Counts() + "\n";
  } else if (Cmd == "repaint" && TimerPaint) {
    Out = Counts();
    Recolour(false);
    Repainted = true;
    Out += " " + std::to_string(Pictures) + "\n";
  } else if (Cmd == "repaint") {
    if (LateInput && !InputsTaken) {
      ++InputsTaken;
      XSetWindowBackground(D, Frame, 0x20A0A0);
      XClearWindow(D, Frame);
      XSync(D, False);
    }
    if (Stale) {
      XClearWindow(D, Frame);
      XSync(D, False);
    }
    Repainted = true;
    Out = "ok " + std::to_string(InputsTaken) + "\n";
  } else if (Cmd == "ping") {
    Out = "pong\n";
  } else if (Cmd == "release") {
    Out = (TimerPaint ? Counts() : "ok " + std::to_string(InputsTaken)) + "\n";
  }
  return Out + ".\n";
}

// A window the window manager frames, where it is asked to be.
Window Managed(int X, int Y, int W, int H, unsigned long Colour) {
  const Window Win = XCreateSimpleWindow(D, DefaultRootWindow(D), X, Y, unsigned(W), unsigned(H), 0, 0, Colour);
  XSizeHints Hints{};
  Hints.flags = USPosition | USSize;
  Hints.x = X, Hints.y = Y, Hints.width = W, Hints.height = H;
  XSetWMNormalHints(D, Win, &Hints);
  XStoreName(D, Win, "stub");
  return Win;
}

Window Unmanaged(int X, int Y, int W, int H, unsigned long Colour) {
  XSetWindowAttributes A{};
  A.override_redirect = True;
  A.background_pixel = Colour;
  return XCreateWindow(D, DefaultRootWindow(D), X, Y, unsigned(W), unsigned(H), 0, CopyFromParent, InputOutput,
                       CopyFromParent, CWOverrideRedirect | CWBackPixel, &A);
}

}  // namespace

int main(int Argc, char** Argv) {
  const char* Path = std::getenv("PV_PROBE");
  D = XOpenDisplay(nullptr);
  if (!Path || !D || Argc < 2) return 2;
  std::ifstream Story(Argv[1]);
  std::string Behaviour;
  std::getline(Story, Behaviour);
  LateFloating = Behaviour == "late floating window";
  LateInput = Behaviour == "late input";
  Stale = Behaviour == "stale picture";
  TimerPaint = Behaviour == "timer paint";
  if (LateInput || Stale || TimerPaint) {
    Frame = Managed(40, 40, 400, 300, 0x3050A0);
  } else if (LateFloating) {
    Frame = Managed(40, 40, 400, 300, 0x3050A0);
    XSelectInput(D, Frame, ButtonPressMask);
    Floating = Managed(800, 600, 48, 100, 0x40A040);
    XSetTransientForHint(D, Floating, Frame);
    Shadow = Unmanaged(848, 604, 4, 100, 0x404040);
  } else {
    Frame = Managed(0, 0, 1200, 900, 0x3050A0);
    Popup = Unmanaged(300, 200, 200, 120, 0xC02020);
  }
  XMapWindow(D, Frame);
  XSync(D, False);
  WaitMapped(Frame);
  if (Stale) {
    usleep(200000);  // the window manager's first exposure of the frame painted first
    const GC Gc = XCreateGC(D, Frame, 0, nullptr);
    XSetForeground(D, Gc, 0xE0C000);
    XFillRectangle(D, Frame, Gc, 50, 50, 100, 80);
    XFreeGC(D, Gc);
    XSync(D, False);
  }

  sockaddr_un Addr{};
  Addr.sun_family = AF_UNIX;
  std::strncpy(Addr.sun_path, Path, sizeof Addr.sun_path - 1);
  const int Fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (connect(Fd, reinterpret_cast<sockaddr*>(&Addr), sizeof Addr) != 0) return 2;

  std::string In;
  int Repaints = 0;
  TClock::time_point CloseAt{};
  bool Closing = false;
  TClock::time_point PaintAt{};
  bool Painting = false;  // the timer changes the frame's colour at PaintAt
  TClock::time_point FloatAt{};
  bool Floats = false;  // the floating window is to be mapped at FloatAt
  for (;;) {
    while (XPending(D)) {
      XEvent E;
      XNextEvent(D, &E);
      if (E.type == ButtonPress && LateFloating && !FloatingShown) {
        // shown at once for the program; the window manager maps the floating
        // window later, here a good while later
        FloatingShown = true;
        XMapRaised(D, Shadow);
        XSync(D, False);
        Floats = true;
        FloatAt = TClock::now() + std::chrono::milliseconds(400);
      }
    }
    if (Floats && TClock::now() >= FloatAt) {
      Floats = false;
      XMapRaised(D, Floating);
      XSync(D, False);
    }
    int Wait = -1;
    for (const auto& [Pending, At] :
         {std::pair{Closing, CloseAt}, std::pair{Floats, FloatAt}, std::pair{Painting, PaintAt}}) {
      if (!Pending) continue;
      const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(At - TClock::now()).count();
      Wait = Wait < 0 ? int(std::max<long long>(0, Left)) : std::min(Wait, int(std::max<long long>(0, Left)));
    }
    pollfd P[2] = {{Fd, POLLIN, 0}, {ConnectionNumber(D), POLLIN, 0}};
    const int R = poll(P, 2, Wait);
    if (Closing && TClock::now() >= CloseAt) {
      Closing = false;
      ShowPopup(false);
    }
    if (Painting && TClock::now() >= PaintAt) {
      Painting = false;
      Recolour(true);
    }
    if (R <= 0 || !(P[0].revents & (POLLIN | POLLHUP))) continue;
    char Buf[4096];
    const ssize_t N = read(Fd, Buf, sizeof Buf);
    if (N <= 0) return 0;
    In.append(Buf, std::size_t(N));
    for (std::size_t E; (E = In.find('\n')) != std::string::npos;) {
      const std::string Line = In.substr(0, E);
      In.erase(0, E + 1);
      bool Repainted = false;
      const std::string Out = Answer(Line.substr(0, Line.find(' ')), Repainted);
      if (send(Fd, Out.data(), Out.size(), MSG_NOSIGNAL) < 0) return 0;
      if (Repainted && PopupShown) {
        Closing = true;
        CloseAt = TClock::now() + std::chrono::milliseconds(Repaints++ % 40);
      }
      if (Repainted && TimerPaint) {
        Painting = true;
        PaintAt = TClock::now() + std::chrono::milliseconds(Repaints++ % 40);
      }
    }
  }
}
