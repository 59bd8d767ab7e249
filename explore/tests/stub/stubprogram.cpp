// A stand-in for the program in the desktop walk's own tests: a frame and a
// pop-up above it on the X server, described to the walk through the probe's
// protocol (PV_PROBE). Both are plain colours the X server paints itself, so
// a full repaint changes nothing. After each repaint the probe asked for, the
// pop-up closes a little later, as a pop-up that a timer of the program
// closes does, and it opens again with the next "hold"; the delay grows by a
// millisecond with each repaint, so that one of them falls while the walk
// takes its pictures.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using TClock = std::chrono::steady_clock;

Display* D = nullptr;
Window Frame = 0, Popup = 0;
bool PopupShown = false;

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
  } else if (Cmd == "hold") {
    ShowPopup(true);
    Out = "ok\n";
  } else if (Cmd == "repaint") {
    Repainted = true;
    Out = "ok\n";
  } else if (Cmd == "ping") {
    Out = "pong\n";
  } else if (Cmd == "release") {
    Out = "ok\n";
  }
  return Out + ".\n";
}

}  // namespace

int main() {
  const char* Path = std::getenv("PV_PROBE");
  D = XOpenDisplay(nullptr);
  if (!Path || !D) return 2;
  const int Screen = DefaultScreen(D);
  Frame = XCreateSimpleWindow(D, RootWindow(D, Screen), 0, 0, 1200, 900, 0, 0, 0x3050A0);
  XStoreName(D, Frame, "stub");
  XMapWindow(D, Frame);
  XSetWindowAttributes A{};
  A.override_redirect = True;
  A.background_pixel = 0xC02020;
  Popup = XCreateWindow(D, RootWindow(D, Screen), 300, 200, 200, 120, 0, CopyFromParent, InputOutput, CopyFromParent,
                        CWOverrideRedirect | CWBackPixel, &A);
  XSync(D, False);
  WaitMapped(Frame);

  sockaddr_un Addr{};
  Addr.sun_family = AF_UNIX;
  std::strncpy(Addr.sun_path, Path, sizeof Addr.sun_path - 1);
  const int Fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (connect(Fd, reinterpret_cast<sockaddr*>(&Addr), sizeof Addr) != 0) return 2;

  std::string In;
  int Repaints = 0;
  TClock::time_point CloseAt{};
  bool Closing = false;
  for (;;) {
    int Wait = -1;
    if (Closing) {
      const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(CloseAt - TClock::now()).count();
      Wait = int(std::max<long long>(0, Left));
    }
    pollfd P{Fd, POLLIN, 0};
    const int R = poll(&P, 1, Wait);
    if (Closing && TClock::now() >= CloseAt) {
      Closing = false;
      ShowPopup(false);
    }
    if (R <= 0) continue;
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
    }
  }
}
