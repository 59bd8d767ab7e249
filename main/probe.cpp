// The program's answers to a desktop walk (see probe.h).
#include "main/probe.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "bars/kxbar.h"
#include "bars/kxbarpopup.h"
#include "platform/backend/desktop/desktop.h"
#include "platform/controls/controls.h"
#include "platform/controls/dlgscript.h"
#include "platform/controls/forms.h"
#include "platform/rtl/strings.h"
#include "platform/win/system.h"

namespace {

struct TProbe {
  DesktopBackend* Backend = nullptr;
  int Fd = -1;
  std::string In;
  std::vector<std::string> Messages;
  bool CaretHeld = false;  // hidden by "hold", shown again by "release"
  TProbeCommands Own = nullptr;
};
TProbe gProbe;

std::string Escaped(const std::string& S) {
  std::string R;
  for (char C : S) {
    if (C == '%') R += "%25";
    else if (C == '\n') R += "%0A";
    else if (C == '\r') R += "%0D";
    else R += C;
  }
  return R;
}

std::string Id(HWND H) {
  std::ostringstream S;
  S << reinterpret_cast<std::uintptr_t>(H);
  return S.str();
}

HWND HwndOf(const std::string& S) { return reinterpret_cast<HWND>(std::uintptr_t(std::strtoull(S.c_str(), nullptr, 10))); }

std::vector<HWND> ShownTops() {
  std::vector<HWND> R;
  EnumWindows(
      [](HWND H, LPARAM L) -> BOOL {
        if (IsWindowVisible(H)) reinterpret_cast<std::vector<HWND>*>(L)->push_back(H);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&R));
  return R;
}

// A hint, a pop-up (a menu, a drop-down, a list: shown for a gesture and gone
// with the next), or a window of its own (a form, a floating bar).
const char* KindOf(HWND H) {
  TWinControl* C = FindControl(H);
  if (dynamic_cast<THintWindow*>(C) || dynamic_cast<TkxBarHintWindow*>(C)) return "hint";
  if (dynamic_cast<TCustomForm*>(C) || dynamic_cast<TkxBarControl*>(C)) return "framed";
  const LONG_PTR Style = GetWindowLongA(H, GWL_STYLE);
  if (!(Style & WS_POPUP) || (Style & WS_CAPTION) == WS_CAPTION) return "framed";
  return "popup";
}

// R's place within the top-level window Top.
std::string Within(HWND Top, HWND H) {
  RECT T, R;
  GetWindowRect(Top, &T);
  GetWindowRect(H, &R);
  return std::to_string(R.left - T.left) + " " + std::to_string(R.top - T.top) + " " + std::to_string(R.right - T.left) +
         " " + std::to_string(R.bottom - T.top);
}

HWND Innermost(HWND Top, int X, int Y) {
  RECT T;
  GetWindowRect(Top, &T);
  HWND H = Top;
  for (;;) {
    POINT P{T.left + X, T.top + Y};
    ScreenToClient(H, &P);
    HWND C = ChildWindowFromPointEx(H, P, CWP_SKIPINVISIBLE);
    if (!C || C == H) return H;
    H = C;
  }
}

std::string Answer(const std::string& Line) {
  std::istringstream In(Line);
  std::string Cmd;
  In >> Cmd;
  std::string Out;
  if (Cmd == "ping") {
    Out = "pong\n";
  } else if (Cmd == "windows") {
    for (HWND H : ShownTops())
      Out += "w " + Id(H) + " " + std::to_string(gProbe.Backend->DisplayWindowId(reinterpret_cast<BackendWindowId>(H))) +
             " " + Id(GetWindow(H, GW_OWNER)) + " " + KindOf(H) + "\n";
    Out += "active " + Id(GetActiveWindow()) + "\n";
    if (HWND F = GetFocus()) {
      HWND Top = GetAncestor(F, GA_ROOT);
      Out += "focus " + Id(F) + " " + Id(Top) + " " + Within(Top, F) + "\n";
    }
  } else if (Cmd == "child") {
    std::string W;
    int X = 0, Y = 0;
    In >> W >> X >> Y;
    HWND Top = HwndOf(W);
    if (IsWindow(Top)) {
      HWND C = Innermost(Top, X, Y);
      Out = Id(C) + " " + Within(Top, C) + "\n";
    }
  } else if (Cmd == "messages") {
    for (const std::string& M : gProbe.Messages) Out += Escaped(M) + "\n";
    gProbe.Messages.clear();
  } else if (Cmd == "hold" || Cmd == "release" || Cmd == "repaint" || Cmd == "taken") {
    // the inputs taken and pictures presented so far: what came between the
    // walk's picture of the screen and the repaint changed the screen between
    // its two pictures (a timer of the program's may present, too)
    const std::uint64_t Inputs = gProbe.Backend->InputsDelivered();
    const std::uint64_t Pictures = gProbe.Backend->PicturesPresented();
    if (Cmd == "hold") gProbe.CaretHeld = !gProbe.CaretHeld && HideCaret(nullptr);
    else if (Cmd == "release" && gProbe.CaretHeld) gProbe.CaretHeld = !ShowCaret(nullptr);
    else if (Cmd == "repaint")
      for (HWND H : ShownTops())
        RedrawWindow(H, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    gProbe.Backend->SyncDisplay();
    Out = "ok " + std::to_string(Inputs) + " " + std::to_string(Pictures);
    // the repaint's own pictures told apart from any that come after it
    if (Cmd == "repaint") Out += " " + std::to_string(gProbe.Backend->PicturesPresented());
    Out += "\n";
  } else if (!gProbe.Own || !gProbe.Own(Line, Out)) {
    Out = "?\n";
  }
  return Out + ".\n";
}

void Send(const std::string& S) {
  for (std::size_t Done = 0; Done < S.size();) {
    // a walk gone must not end the program by its signal
    const ssize_t N = ::send(gProbe.Fd, S.data() + Done, S.size() - Done, MSG_NOSIGNAL);
    if (N > 0) {
      Done += std::size_t(N);
    } else if (N < 0 && (errno == EAGAIN || errno == EINTR)) {
      usleep(1000);
    } else {
      return;
    }
  }
}

void Serve(HWND, UINT, UINT_PTR, DWORD) {
  if (gProbe.Fd < 0) return;
  char Buf[4096];
  for (;;) {
    const ssize_t N = ::read(gProbe.Fd, Buf, sizeof Buf);
    if (N > 0) {
      gProbe.In.append(Buf, std::size_t(N));
      continue;
    }
    if (N == 0) {  // the walk went away
      ::close(gProbe.Fd);
      gProbe.Fd = -1;
    }
    break;
  }
  // a command may run a modal loop that serves the next: take each off first
  for (std::size_t End; gProbe.Fd >= 0 && (End = gProbe.In.find('\n')) != std::string::npos;) {
    const std::string Line = gProbe.In.substr(0, End);
    gProbe.In.erase(0, End + 1);
    Send(Answer(Line));
  }
}

// Keeps the text of every message box for the walk, and leaves the box to the
// user; it stays in the modal script for the next window.
void Record(TCustomForm* Form) {
  if (auto* D = dynamic_cast<TScriptableDialog*>(Form); D && D->DialogKind() == "Message")
    gProbe.Messages.push_back(AnsiToUtf8(D->DialogText()));
  PushModalScript(&Record);
}

}  // namespace

void StartProbe(DesktopBackend& Backend, TProbeCommands Own) {
  const char* Path = std::getenv("PV_PROBE");
  if (!Path || !*Path) return;
  sockaddr_un A{};
  A.sun_family = AF_UNIX;
  if (std::strlen(Path) >= sizeof A.sun_path) return;
  std::strcpy(A.sun_path, Path);
  const int Fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (Fd < 0) return;
  if (::connect(Fd, reinterpret_cast<sockaddr*>(&A), sizeof A) != 0) {
    ::close(Fd);
    return;
  }
  fcntl(Fd, F_SETFL, fcntl(Fd, F_GETFL) | O_NONBLOCK);
  gProbe.Backend = &Backend;
  gProbe.Own = Own;
  gProbe.Fd = Fd;
  PushModalScript(&Record);
  SetTimer(nullptr, 0, 10, &Serve);
}
