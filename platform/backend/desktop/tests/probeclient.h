// The other end of the program's probe (main/probe.h): a Unix socket the
// test listens on, named to the program in PV_PROBE, which the program
// connects to as it starts; one command a line in, answer lines out ending
// with a line ".".
#pragma once
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace pvtest {

class ProbeClient {
 public:
  ~ProbeClient() { Close(); }
  // Listens at Path; false (with the reason) when the socket cannot be made.
  bool Listen(const std::string& Path, std::string* Why) {
    Close();
    listen_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un A{};
    A.sun_family = AF_UNIX;
    std::strncpy(A.sun_path, Path.c_str(), sizeof A.sun_path - 1);
    if (listen_ < 0 || bind(listen_, reinterpret_cast<sockaddr*>(&A), sizeof A) != 0 || listen(listen_, 1) != 0) {
      if (Why) *Why = "no socket for the probe at " + Path;
      return false;
    }
    return true;
  }
  // Waits at most Ms for the program to connect (a program that connected
  // before is let go first).
  bool Accept(int Ms) {
    if (fd_ >= 0) close(fd_), fd_ = -1;
    in_.clear();
    pollfd P{listen_, POLLIN, 0};
    if (listen_ < 0 || poll(&P, 1, Ms) <= 0) return false;
    fd_ = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    return fd_ >= 0;
  }
  bool Connected() const { return fd_ >= 0; }
  // The probe's answer to Cmd, its lines without the closing "."; false when
  // none came within Ms, or Idle (asked while waiting) says to stop.
  bool Ask(const std::string& Cmd, std::vector<std::string>& Lines, int Ms,
           const std::function<bool()>& Idle = nullptr) {
    Lines.clear();
    if (fd_ < 0) return false;
    const std::string Line = Cmd + "\n";
    // a program gone must not end the test by its signal
    if (send(fd_, Line.data(), Line.size(), MSG_NOSIGNAL) != ssize_t(Line.size())) return false;
    const auto Until = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
    for (;;) {
      std::size_t E;
      while ((E = in_.find('\n')) != std::string::npos) {
        std::string L = in_.substr(0, E);
        in_.erase(0, E + 1);
        if (L == ".") return true;
        Lines.push_back(L);
      }
      const int Left =
          int(std::chrono::duration_cast<std::chrono::milliseconds>(Until - std::chrono::steady_clock::now()).count());
      if (Left <= 0) return false;
      pollfd P{fd_, POLLIN, 0};
      if (poll(&P, 1, std::min(Left, 200)) <= 0) {
        if (Idle && !Idle()) return false;
        continue;
      }
      char Buf[8192];
      const ssize_t N = read(fd_, Buf, sizeof Buf);
      if (N <= 0) return false;
      in_.append(Buf, std::size_t(N));
    }
  }
  // The message boxes' texts since last asked, line breaks and "%" back.
  std::vector<std::string> Messages(int Ms = 10000) {
    std::vector<std::string> Lines;
    if (!Ask("messages", Lines, Ms)) return {};
    for (std::string& L : Lines) {
      std::string R;
      for (std::size_t I = 0; I < L.size(); ++I) {
        if (L.compare(I, 3, "%0A") == 0) R += '\n', I += 2;
        else if (L.compare(I, 3, "%0D") == 0) R += '\r', I += 2;
        else if (L.compare(I, 3, "%25") == 0) R += '%', I += 2;
        else R += L[I];
      }
      L = R;
    }
    return Lines;
  }
  void Close() {
    if (fd_ >= 0) close(fd_), fd_ = -1;
    if (listen_ >= 0) close(listen_), listen_ = -1;
    in_.clear();
  }

 private:
  int listen_ = -1, fd_ = -1;
  std::string in_;
};

}  // namespace pvtest
