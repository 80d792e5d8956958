#include "platform/terminal/signal_rescue.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "platform/temp_files.h"
#include "platform/write_all.h"

namespace lora::platform::terminal {
namespace {

constexpr int kSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE,
                            SIGUSR1, SIGSEGV, SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM,   SIGSTKFLT,
                            SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,    SIGSYS};

// What the handler uses, prepared while the rescue is armed.
struct Rescue {
  char reset[1024];
  std::size_t resetLength = 0;
  int outFd = -1;
  int ttyFd = -1;
  termios modes{};
};
Rescue g_rescue;

extern "C" void RescueTerminal(int sig) {
  const int savedErrno = errno;
  RemovePendingTempFile();
  WriteAll(g_rescue.outFd, g_rescue.reset, g_rescue.resetLength);
  if (g_rescue.ttyFd >= 0) ::tcsetattr(g_rescue.ttyFd, TCSANOW, &g_rescue.modes);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  ::raise(sig);  // delivered with the default action once the handler returns
  errno = savedErrno;
}

}  // namespace

std::span<const int> RescuedSignals() { return kSignals; }

SignalRescue::SignalRescue(int ttyFd) : before_(std::size(kSignals)) {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], nullptr, &before_[i]);
  g_rescue.ttyFd = -1;
  if (ttyFd >= 0 && ::isatty(ttyFd) && ::tcgetattr(ttyFd, &g_rescue.modes) == 0) g_rescue.ttyFd = ttyFd;
}

SignalRescue::~SignalRescue() { Disarm(); }

void SignalRescue::Arm(int outFd, const std::string& reset) {
  const std::size_t n = std::min(reset.size(), sizeof g_rescue.reset);
  std::memcpy(g_rescue.reset, reset.data(), n);
  g_rescue.resetLength = n;
  g_rescue.outFd = outFd;

  struct sigaction sa {};
  sa.sa_handler = RescueTerminal;
  sigemptyset(&sa.sa_mask);
  for (int s : kSignals) sigaddset(&sa.sa_mask, s);  // one rescue at a time
  for (std::size_t i = 0; i < std::size(kSignals); ++i)
    if (before_[i].sa_handler != SIG_IGN) ::sigaction(kSignals[i], &sa, nullptr);
}

void SignalRescue::Disarm() {
  // Also when not armed: curses has installed handlers of its own meanwhile.
  for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &before_[i], nullptr);
}

}  // namespace lora::platform::terminal
