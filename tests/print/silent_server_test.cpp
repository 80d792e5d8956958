// F8 against a print server that takes the connection and never answers: a
// local socket whose connections are accepted and then left without a word.
// CUPS_SERVER points at it before the library is first used, so this is a
// test program of its own.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/printers/cups_printer.h"
#include "platform/printers/system_printer.h"
#include "print/report.h"
#include "tests/print/print_fixture.h"

namespace lora::testing {
namespace {

using ::testing::EndsWith;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A server on a local socket that accepts connections and never writes to them, so a client's
// connect succeeds and its wait for an answer doesn't end by itself. A thread accepts in the
// background while the test runs the program.
class SilentServer {
 public:
  explicit SilentServer(const std::filesystem::path& path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    // The chain stops at the first call that fails; Listening() then gives false and no thread is
    // started.
    listening_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd_, 16) == 0;
    if (listening_)
      accepter_ = std::thread([this] {
        for (;;) {
          const int client = ::accept(fd_, nullptr, nullptr);
          // The way out of the loop: accept fails once the destructor has shut the socket down, or
          // returns a last client after stop_ was set, which is closed here.
          if (client < 0 || stop_) {
            if (client >= 0) ::close(client);
            return;
          }
          // Needs no lock: the thread alone touches the vector until the destructor has joined it.
          // The counter is read by the test meanwhile and is therefore atomic.
          clients_.push_back(client);  // held open, never answered
          ++accepted_;
        }
      });
  }
  ~SilentServer() {
    // The order matters: set the flag, wake accept by the shutdown, join, and close the
    // descriptors last, when the thread no longer uses them.
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    if (accepter_.joinable()) accepter_.join();
    for (int c : clients_) ::close(c);
    if (fd_ >= 0) ::close(fd_);
  }
  bool Listening() const { return listening_; }
  int Accepted() const { return accepted_; }

 private:
  int fd_ = -1;
  bool listening_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::vector<int> clients_;
  std::thread accepter_;
};

class SilentPrintServer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server.Listening()) GTEST_SKIP() << "SKIPPED: no local socket";
    ::setenv("CUPS_SERVER", (socketDir / "silent.sock").c_str(), 1);
    if (!platform::CupsPrinter::LibraryAvailable()) GTEST_SKIP() << "SKIPPED: libcups.so.2 cannot be loaded";
    f.machine.ConnectPrinter(1, lpt1);
  }

  std::string ClockText() { return f.Text(f.Ed().titleRow, sheet::ClockCol, 8); }
  bool MessageShown() { return f.Row(f.Ed().keyRow1) == "   Drucker das nächste Mal einschalten!"; }

  // Members are built in this order and destroyed in reverse: the directory must exist before the
  // server binds in it, and the program, connected to lpt1, goes before the printer and the server
  // do.
  TempDir socketDir;
  SilentServer server{socketDir / "silent.sock"};
  TempDir noDevices;
  platform::SystemPrinter lpt1{1, "LORANDIX", noDevices.Path()};
  ProgramFixture f{sheet::GeneralEdition()};
};

TEST_F(SilentPrintServer, TheMessageComesWithinTheBoundWithTheClockGoingOnAndTheSheetComesBack) {
  Clock::time_point pressed;
  std::string clockBefore;
  std::vector<std::string> clockSeen;
  FillWorkedExample(f);
  f.Then([&] {
    clockBefore = ClockText();
    pressed = Clock::now();
  });
  f.Key(keys::F(8));
  // Looked at again and again until the message shows; meanwhile each new text of the clock is
  // noted once. Three texts mean that the clock moved at least twice.
  f.console.Idle([&] {
    if (clockSeen.empty() || clockSeen.back() != ClockText()) clockSeen.push_back(ClockText());
    return MessageShown();
  });
  f.Then([&] {
    const auto waited = Clock::now() - pressed;
    EXPECT_LT(waited, 8s) << "the wait on the server is bounded";
    EXPECT_GT(waited, 2s) << "the server was given its time";
    EXPECT_GE(clockSeen.size(), 3u) << "the clock went on while the program waited";
    EXPECT_NE(ClockText(), clockBefore);
  });
  f.Key("x").Then([&] {
    EXPECT_THAT(f.Row(f.Ed().keyRow2), EndsWith("F10 = Ende")) << "the sheet is back";
    EXPECT_EQ(f.Input(0), "    20.00");
  });
  f.Quit();
  f.Run();
  // Rules out that the message came without the server having been reached at all.
  EXPECT_GE(server.Accepted(), 1) << "the program did reach the server";
  EXPECT_FALSE(f.dir.Read("LORANDIX.DRK").empty());
}

TEST_F(SilentPrintServer, EscGivesTheWaitUpAtOnce) {
  Clock::time_point pressed, escaped;
  f.Then([&] { pressed = Clock::now(); }).Key(keys::F(8));
  // Lets a second of the wait pass, so that Esc falls in the middle of it; the test above shows
  // that without Esc the wait lasts more than two.
  f.console.Idle([&] { return Clock::now() - pressed > 1s; });
  f.Then([&] { escaped = Clock::now(); }).Key(keys::Esc);
  f.console.Idle([&] { return MessageShown(); });
  f.Then([&] { EXPECT_LT(Clock::now() - escaped, 1s) << "Esc was heard during the wait"; });
  f.Key("x").Quit();
  f.Run();
}

}  // namespace
}  // namespace lora::testing
