// The start of the built program in a pseudo-terminal of its own: keys typed
// before the first screen arrive in the first field, the terminal's replies
// to the programs' query are never typed, and a signal at any moment of the
// start leaves the terminal's modes as they were.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/helpers.h"
#include "tests/matchers.h"
#include "tests/pty_program.h"
#include "tests/temp_dir.h"

namespace lora::testing {
namespace {

using namespace std::chrono_literals;

const std::string F5 = "\x1b[15~";

PtyProgram::Options In(const TempDir& dir, PtyProgram::Replies replies, const std::string& typedAhead = "") {
  PtyProgram::Options o;
  o.program = LORANDIX;
  o.dir = dir.Path().string();
  o.replies = replies;
  o.typedAhead = typedAhead;
  return o;
}

// The retail price saved by F5 Enter, as the file's second line.
std::string SavedPrice(const TempDir& dir) { return CrLfLine(dir.Read("LORANDIX.DAT"), 2); }

bool SavedWithin(const TempDir& dir, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    if (dir.Read("LORANDIX.DAT").size() > 67) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// Typed before the program started: in a terminal that answers nothing and
// in one that answers at once, where the replies come behind the keys.
TEST(Startup, KeysTypedAheadArriveInTheFirstField) {
  for (auto replies : {PtyProgram::Replies::None, PtyProgram::Replies::AtOnce}) {
    SCOPED_TRACE(replies == PtyProgram::Replies::None ? "silent terminal" : "answering terminal");
    TempDir dir;
    PtyProgram p(In(dir, replies, "4711\r" + F5 + "\r"));
    ASSERT_TRUE(p.Started());
    ASSERT_TRUE(p.WaitFor("F10 = Ende", 10s)) << Visible(p.Output());
    ASSERT_TRUE(SavedWithin(dir, 5s)) << Visible(p.Output());
    EXPECT_EQ(SavedPrice(dir), " 4711 ");
  }
}

// The replies come between keys typed ahead and keys typed on the sheet:
// none of their characters reaches the field.
TEST(Startup, TheTerminalsRepliesAreNeverTyped) {
  TempDir dir;
  auto options = In(dir, PtyProgram::Replies::AtOnce, "47");
  options.attributes = "\x1b[?62;4;22c";
  PtyProgram p(options);
  ASSERT_TRUE(p.Started());
  ASSERT_TRUE(p.WaitFor("F10 = Ende", 10s)) << Visible(p.Output());
  p.Type("11\r" + F5 + "\r");
  ASSERT_TRUE(SavedWithin(dir, 5s)) << Visible(p.Output());
  EXPECT_EQ(SavedPrice(dir), " 4711 ");
}

// A signal at a moment of the start: the terminal's modes afterwards are
// those from before, and the program is gone.
TEST(Startup, ASignalWhileStartingLeavesTheTerminalAsItWas) {
  struct Sig {
    const char* name;
    int signal;     // sent with kill, or
    const char* key;  // typed (the terminal makes it a signal until the program reads raw keys)
  };
  const Sig sigs[] = {{"SIGINT", SIGINT, nullptr},   {"SIGQUIT", SIGQUIT, nullptr}, {"SIGTERM", SIGTERM, nullptr},
                      {"SIGHUP", SIGHUP, nullptr},   {"Ctrl-C", 0, "\x03"},         {"Ctrl-\\", 0, "\x1c"}};
  for (const Sig& s : sigs) {
    // -1: once the first screen is up.
    for (int delayUs : {0, 500, 1000, 2000, 3000, 5000, 8000, 15000, 30000, -1}) {
      SCOPED_TRACE(std::string(s.name) + " after " + std::to_string(delayUs) + " us");
      TempDir dir;
      PtyProgram p(In(dir, PtyProgram::Replies::None));
      ASSERT_TRUE(p.Started());
      if (delayUs >= 0)
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
      else
        ASSERT_TRUE(p.WaitFor("F10 = Ende", 10s));
      if (s.key)
        p.Type(s.key);
      else
        p.Signal(s.signal);
      // A typed key may come as a key; a signal sent ends the program.
      int status = p.Wait(s.key ? 500ms : 10s);
      if (status == -1) {
        // A key that came as a key once the program read raw keys: ignored.
        ASSERT_NE(s.key, nullptr) << "the signal did not end the program";
        p.Signal(SIGTERM);
        status = p.Wait(5s);
      }
      ASSERT_NE(status, -1);
      const termios now = p.Modes(), before = p.ModesBefore();
      EXPECT_EQ(now.c_lflag, before.c_lflag) << "echo, line mode and signals";
      EXPECT_EQ(now.c_iflag, before.c_iflag);
      EXPECT_EQ(now.c_oflag, before.c_oflag);
      const std::string& out = p.Output();
      // What follows the last switch to the alternate screen and to the
      // keypad's application mode switches back.
      const std::size_t smcup = out.rfind("\x1b[?1049h");
      if (smcup != std::string::npos) {
        EXPECT_THAT(out.substr(smcup), ContainsBytes("\x1b[?1049l")) << "back from the alternate screen";
      }
      const std::size_t keypadOn = out.rfind("\x1b[?1h\x1b=");
      if (keypadOn != std::string::npos) {
        EXPECT_THAT(out.substr(keypadOn), ContainsBytes("\x1b[?1l\x1b>")) << "the keypad back in normal mode";
      }
      if (delayUs < 0) {
        EXPECT_THAT(out, ContainsBytes("\x1b[?1h\x1b=")) << "the keypad in application mode on the first screen";
      }
    }
  }
}

}  // namespace
}  // namespace lora::testing
