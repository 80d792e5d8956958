// The screen-type probe's listing.
#include "probe/probe.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/display.h"
#include "tests/helpers.h"
#include "tests/matchers.h"
#include "tests/tmux_session.h"

namespace lora::probe {
namespace {

using lora::testing::ContainsBytes;
using ::testing::Not;

// Runs ScreenTypeListing against a made-up display: a mode counts as supported when it is in the
// set. With `asked` given, each question is recorded before it is answered, so modes answered
// "nein" are recorded too.
std::vector<std::string> Listing(const std::set<int>& supported, std::vector<int>* asked = nullptr) {
  return ScreenTypeListing([&](int mode) {
    if (asked) asked->push_back(mode);
    return supported.count(mode) > 0;
  });
}

TEST(ScreenTypeProbe, EveryModeSupported) {
  std::vector<int> asked;
  // The expected text is code page 437, where \x81 is the u umlaut. A supported mode has two
  // blanks before its number and an unsupported one has a single blank, so "Screen-Typ  1 ja" and
  // "Screen-Typ 1 nein" differ in more than the last word.
  const std::vector<std::string> expected = {
      "Ihr PC unterst\x81tzt die Grafiktypen",
      "==================================",
      "Screen-Typ  1 ja",
      "Screen-Typ  2 ja",
      "Screen-Typ  7 ja",
      "Screen-Typ  8 ja",
      "Screen-Typ  9 ja",
      "Screen-Typ  10 ja",
      "Screen-Typ  11 ja",
      "Screen-Typ  12 ja",
      "Screen-Typ  13 ja",
      "",
      "LORANDIX erfordert Screen-Typ 2, 9 oder 12",
      "LORAPIX  erfordert Screen-Typ           12",
  };
  EXPECT_EQ(Listing({1, 2, 7, 8, 9, 10, 11, 12, 13}, &asked), expected);
  // Comparing vectors fixes the order and the count: a mode asked twice, left out or asked out of
  // turn fails here even if the text is right.
  EXPECT_EQ(asked, (std::vector<int>{1, 2, 7, 8, 9, 10, 11, 12, 13}));
}

TEST(ScreenTypeProbe, TextOnlyDisplayHasNoModeButStillTheRequirements) {
  const std::vector<std::string> expected = {
      "Ihr PC unterst\x81tzt die Grafiktypen",
      "==================================",
      "Screen-Typ 1 nein",
      "Screen-Typ 2 nein",
      "Screen-Typ 7 nein",
      "Screen-Typ 8 nein",
      "Screen-Typ 9 nein",
      "Screen-Typ 10 nein",
      "Screen-Typ 11 nein",
      "Screen-Typ 12 nein",
      "Screen-Typ 13 nein",
      "",
      "LORANDIX erfordert Screen-Typ 2, 9 oder 12",
      "LORAPIX  erfordert Screen-Typ           12",
  };
  // With an empty set each mode gets "nein", while the heading and the two requirement lines stay
  // as they are: they do not depend on the answers.
  EXPECT_EQ(Listing({}), expected);
}

// The probe and the main programs' start-up share one rule: an 8-colour
// terminal has the 16-colour modes but not mode 13.
TEST(ScreenTypeProbe, SameRuleAsStartUp) {
  // The 8 is the number of colours. Two heading lines come first, so the modes 1, 2, 7, 8, 9, 10,
  // 11, 12, 13 stand at indices 2 to 10: mode 9 at 6, mode 12 at 9, mode 13 at 10.
  const auto lines = ScreenTypeListing([](int mode) { return platform::ModeCanBeEntered(mode, 8); });
  EXPECT_EQ(lines[9], "Screen-Typ  12 ja");
  EXPECT_EQ(lines[6], "Screen-Typ  9 ja");
  EXPECT_EQ(lines[10], "Screen-Typ 13 nein");
}

// The built program on terminals of three kinds: its 14 lines in UTF-8 on
// standard output, the modes by the terminal's colours, status 0.
TEST(ScreenTypeProbe, TheBuiltProgramListsTheModesOfTheTerminal) {
  struct Case {
    const char* term;
    const char* mode2;
    const char* mode12;
    const char* mode13;
  };
  // Fewer colours take away mode 13 first and then mode 12. Mode 2 stays "ja" even for a terminal
  // name that is unknown.
  for (const Case& c : {Case{"xterm-256color", "Screen-Typ  2 ja", "Screen-Typ  12 ja", "Screen-Typ  13 ja"},
                        Case{"xterm", "Screen-Typ  2 ja", "Screen-Typ  12 ja", "Screen-Typ 13 nein"},
                        Case{"xterm-mono", "Screen-Typ  2 ja", "Screen-Typ 12 nein", "Screen-Typ 13 nein"},
                        Case{"no-such-terminal", "Screen-Typ  2 ja", "Screen-Typ 12 nein", "Screen-Typ 13 nein"}}) {
    SCOPED_TRACE(c.term);
    // BILDMOD must be a string literal, as it is joined to its neighbours at compile time; the
    // single quotes keep a path with blanks in one piece. Errors are discarded, so `run.out` holds
    // the listing alone.
    const std::string command = std::string("TERM=") + c.term + " '" BILDMOD "' </dev/null 2>/dev/null";
    const testing::CommandRun run = testing::RunCommand(command);
    EXPECT_EQ(run.ExitCode(), 0) << "status " << run.status;
    EXPECT_THAT(run.out, ::testing::EndsWith("\n")) << "every line ends with a line feed";
    const std::vector<std::string> lines = testing::Lines(run.out);
    // ASSERT, not EXPECT: the lines below index up to 13 and would read past the end of a shorter
    // listing.
    ASSERT_EQ(lines.size(), 14u);
    // Here the umlaut is expected in UTF-8, unlike the code page 437 byte that ScreenTypeListing
    // itself returns.
    EXPECT_EQ(lines[0], "Ihr PC unterst\u00fctzt die Grafiktypen");
    EXPECT_EQ(lines[3], c.mode2);
    EXPECT_EQ(lines[9], c.mode12);
    EXPECT_EQ(lines[10], c.mode13);
    EXPECT_EQ(lines[13], "LORAPIX  erfordert Screen-Typ           12");
  }
}

}  // namespace
}  // namespace lora::probe

namespace lora::probe {
namespace {

// The built probe with its output on /dev/full or closed: a German message
// on the error stream and status 1.
TEST(ScreenTypeProbe, TheBuiltProgramFailsWhenTheListingCannotBeWritten) {
  struct Case {
    const char* redirection;
    const char* message;
  };
  for (const Case& c : {Case{">/dev/full", "bildmod: Die Liste kann nicht geschrieben werden: Fehler-Nr. 61, Datentr\u00e4ger voll.\n"},
                        Case{">&-", "bildmod: Die Liste kann nicht geschrieben werden: sie ist geschlossen.\n"}}) {
    SCOPED_TRACE(c.redirection);
    // The shell handles redirections from left to right: 2>&1 first points the error stream at the
    // captured output, then standard output alone moves to /dev/full or is closed. In the other
    // order the message would be lost along with the listing.
    const testing::CommandRun run = testing::RunCommand(std::string("TERM=xterm '" BILDMOD "' 2>&1 ") + c.redirection);
    EXPECT_EQ(run.ExitCode(), 1) << "status " << run.status;
    // Equality also shows that no part of the listing reached the captured output.
    EXPECT_EQ(run.out, c.message);
  }
}

// In a terminal the listing stands alone on a cleared screen, from the top
// left.
TEST(ScreenTypeProbe, InATerminalTheScreenIsClearedBeforeTheListing) {
  if (!testing::TmuxSession::Installed()) GTEST_SKIP() << "tmux is not installed";
  // The first two lines put old text on the screen for the probe to clear. The echo shows the
  // probe's exit status, and the long sleep keeps the session open while the screen is captured.
  testing::TmuxSession t("printf 'alte Zeile\\nnoch eine\\n'; sleep 0.3; '" BILDMOD "'; echo \"[exit $?]\"; sleep 600",
                         80, 25, "xterm-256color");
  // Waits until the probe has ended and checks its status at once: any other number never matches
  // "[exit 0]".
  ASSERT_TRUE(t.WaitFor("[exit 0]")) << t.Capture();
  const std::string screen = t.Capture();
  EXPECT_THAT(screen, Not(ContainsBytes("alte Zeile")));
  // The heading must be the very first row; a listing printed below leftover or blank rows fails.
  EXPECT_THAT(screen, ::testing::StartsWith("Ihr PC unterst\u00fctzt die Grafiktypen\n"));
}

}  // namespace
}  // namespace lora::probe
