#include "platform/terminal/signal_rescue.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/rescue_file.h"
#include "platform/temp_files.h"
#include "platform/write_all.h"

namespace lora::platform::terminal {
namespace {

// Every signal whose default action ends the process and that can be
// caught; the real-time ones too, whose range is known only at run time.
const std::vector<int>& Signals() {
  static const std::vector<int> signals = [] {
    std::vector<int> list = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,  SIGFPE,
                             SIGUSR1, SIGSEGV, SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT,
                             SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) list.push_back(sig);
    return list;
  }();
  return signals;
}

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
  WriteActiveRescue();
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

SignalRescue::SignalRescue(int ttyFd) : before_(Signals().size()) {
  const auto& signals = Signals();
  for (std::size_t i = 0; i < signals.size(); ++i) ::sigaction(signals[i], nullptr, &before_[i]);
  g_rescue.ttyFd = -1;
  if (ttyFd >= 0 && ::isatty(ttyFd) && ::tcgetattr(ttyFd, &g_rescue.modes) == 0) g_rescue.ttyFd = ttyFd;
  Arm(-1, {});
}

SignalRescue::~SignalRescue() { Disarm(); }

void SignalRescue::Arm(int outFd, const std::string& reset) {
  struct sigaction sa {};
  sa.sa_handler = RescueTerminal;
  sigemptyset(&sa.sa_mask);
  const auto& signals = Signals();
  for (int s : signals) sigaddset(&sa.sa_mask, s);  // one rescue at a time
  // No rescue runs while its strings change.
  sigset_t before;
  ::pthread_sigmask(SIG_BLOCK, &sa.sa_mask, &before);
  const std::size_t n = std::min(reset.size(), sizeof g_rescue.reset);
  std::memcpy(g_rescue.reset, reset.data(), n);
  g_rescue.resetLength = n;
  g_rescue.outFd = outFd;
  for (std::size_t i = 0; i < signals.size(); ++i)
    if (before_[i].sa_handler != SIG_IGN) ::sigaction(signals[i], &sa, nullptr);
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void SignalRescue::Disarm() {
  // Also when not armed: curses has installed handlers of its own meanwhile.
  const auto& signals = Signals();
  for (std::size_t i = 0; i < signals.size(); ++i) ::sigaction(signals[i], &before_[i], nullptr);
}

}  // namespace lora::platform::terminal
