// A built program in a pseudo-terminal of its own, for what depends on the
// terminal's timing: keys typed before the program reads them, a terminal that
// answers its queries or stays silent, signals while it starts.
#pragma once

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lora::testing {

class PtyProgram {
 public:
  // How the terminal answers the programs' queries (device attributes, cell
  // size, kitty graphics): not at all, or at once.
  enum class Replies { None, AtOnce };

  struct Options {
    std::string program;
    std::string dir;  // the working directory
    Replies replies = Replies::None;
    std::string typedAhead;  // typed before the program starts
    std::vector<std::pair<std::string, std::string>> env;  // set in the program's environment
    std::string attributes = "\x1b[?62;22c";  // the device attributes reply
    std::string cellSize = "\x1b[6;16;8t";     // the cell size reply; empty: none
    int rows = 25;                               // the window: 80 columns, `rows` rows,
    unsigned short pixelWidth = 0, pixelHeight = 0;  // and its pixels (0: not told)
    std::size_t memoryLimit = 0;  // the program's address space in bytes (RLIMIT_AS); 0: none
  };

  explicit PtyProgram(Options options) : options_(std::move(options)) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(options_.rows);
    ws.ws_col = 80;
    ws.ws_xpixel = options_.pixelWidth;
    ws.ws_ypixel = options_.pixelHeight;
    int go[2];
    if (::pipe(go) != 0) return;
    start_ = std::chrono::steady_clock::now();
    pid_ = ::forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      ::close(go[1]);
      char c;
      (void)!::read(go[0], &c, 1);  // until the keys are typed
      if (::chdir(options_.dir.c_str()) != 0) ::_exit(126);
      ::setenv("TERM", "xterm-256color", 1);
      ::setenv("LANG", "C.UTF-8", 1);
      ::unsetenv("TMUX");
      ::unsetenv("LINES");
      ::unsetenv("COLUMNS");
      for (const auto& [name, value] : options_.env) ::setenv(name.c_str(), value.c_str(), 1);
      if (options_.memoryLimit > 0) {
        const rlimit limit{options_.memoryLimit, options_.memoryLimit};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(125);
      }
      ::execl(options_.program.c_str(), options_.program.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(go[0]);
    if (pid_ > 0) {
      ::tcgetattr(master_, &before_);
      Type(options_.typedAhead);
    }
    (void)!::write(go[1], "g", 1);
    ::close(go[1]);
  }
  ~PtyProgram() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  bool Started() const { return pid_ > 0 && master_ >= 0; }
  pid_t Pid() const { return pid_; }
  // Everything the program sent so far.
  const std::string& Output() const { return output_; }
  // The time from the start to the last read.
  std::chrono::steady_clock::duration SinceStart() const { return lastRead_ - start_; }

  void Type(std::string_view bytes) {
    if (!bytes.empty()) (void)!::write(master_, bytes.data(), bytes.size());
  }

  // Reads until `text` was sent after `from` (an offset into Output()) or the
  // time is up; answers the queries meanwhile.
  bool WaitFor(std::string_view text, std::chrono::milliseconds timeout, std::size_t from = 0) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (output_.find(text, from) != std::string::npos) return true;
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0 || !ReadSome(static_cast<int>(left))) return output_.find(text, from) != std::string::npos;
    }
  }

  void Signal(int sig) { ::kill(pid_, sig); }

  // Waits for the end; the raw wait status, -1 if the program does not end.
  int Wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        while (ReadSome(0)) {
        }
        return status;
      }
      ReadSome(10);
    }
    return -1;
  }

  // The terminal's modes now and before the program started.
  termios Modes() const {
    termios t{};
    ::tcgetattr(master_, &t);
    return t;
  }
  const termios& ModesBefore() const { return before_; }

  // Resident memory of the program in kB, from /proc.
  long ResidentKb() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string word;
    while (status >> word)
      if (word == "VmRSS:") {
        long kb = 0;
        status >> kb;
        return kb;
      }
    return -1;
  }

 private:
  // Reads what came within `ms`; false when nothing did.
  bool ReadSome(int ms) {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return false;
    char buf[8192];
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) return false;
    lastRead_ = std::chrono::steady_clock::now();
    const std::size_t old = output_.size();
    output_.append(buf, static_cast<std::size_t>(n));
    if (options_.replies == Replies::AtOnce) Answer(old);
    return true;
  }

  // Answers the queries that arrived from `old` on (a query split over two
  // reads is found once it is whole).
  void Answer(std::size_t old) {
    const std::size_t from = old >= 8 ? old - 8 : 0;
    for (std::size_t at = output_.find("\x1b[16t", std::max(from, answered16_)); at != std::string::npos;
         at = output_.find("\x1b[16t", at + 1)) {
      Type(options_.cellSize);
      answered16_ = at + 1;
    }
    for (std::size_t at = output_.find("\x1b[c", std::max(from, answeredDa_)); at != std::string::npos;
         at = output_.find("\x1b[c", at + 1)) {
      Type(options_.attributes);
      answeredDa_ = at + 1;
    }
  }

  Options options_;
  pid_t pid_ = -1;
  int master_ = -1;
  bool ended_ = false;
  termios before_{};
  std::string output_;
  std::size_t answered16_ = 0, answeredDa_ = 0;
  std::chrono::steady_clock::time_point start_, lastRead_;
};

}  // namespace lora::testing
