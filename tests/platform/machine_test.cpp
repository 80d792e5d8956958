#include "platform/machine.h"

#include <gtest/gtest.h>

#include "platform/display.h"
#include "platform/headless/scripted_console.h"
#include "platform/keys.h"

namespace lora::platform {
namespace {

class MachineTest : public ::testing::Test {
 protected:
  // Two seconds before the new year, so that ticks carry into every field of the time. Console and
  // machine both take the clock, which therefore has to be built before them.
  TestClock clock{{2026, 12, 31, 23, 59, 58}};
  ScriptedConsole console{&clock};
  FileSystem files{"."};
  Machine machine{console, clock, files};
  std::vector<LocalTime> ticks;

  void CountTicks() {
    machine.SetTicker([this](const LocalTime& now) { ticks.push_back(now); });
  }
};

TEST_F(MachineTest, WaitKeyTicksOnceAtTheStartAndOncePerNewSecond) {
  CountTicks();
  machine.StartTicker();
  // The clock goes from 58 to 59 and then by two seconds to 00:00:01. That jump gives one tick,
  // not two, so with the one at the start there are three, and 00:00:00 is not shown.
  console.Tick().Tick(2).Key("a").Key("b");
  EXPECT_EQ(machine.WaitKey(), "a");
  EXPECT_EQ(machine.WaitKey(), "b");
  ASSERT_EQ(ticks.size(), 3u);
  EXPECT_EQ(ticks[0], (LocalTime{2026, 12, 31, 23, 59, 58}));
  EXPECT_EQ(ticks[1], (LocalTime{2026, 12, 31, 23, 59, 59}));
  EXPECT_EQ(ticks[2], (LocalTime{2027, 1, 1, 0, 0, 1}));
}

// The wait for a key ends at the start of each second as the clock counts
// it, and the tick shows that second.
TEST_F(MachineTest, TheTickComesAtTheStartOfEachSecond) {
  std::vector<ClockReading> at;
  machine.SetTicker([&](const LocalTime& now) {
    EXPECT_EQ(now, clock.Now());
    at.push_back(clock.Read());
  });
  clock.Set({2026, 12, 31, 23, 59, 58}, std::chrono::milliseconds(500));
  machine.StartTicker();
  console.Pass(std::chrono::milliseconds(700)).Key("a");  // at 59.200
  console.Pass(std::chrono::milliseconds(900)).Key("b");   // at 00.100
  EXPECT_EQ(machine.WaitKey(), "a");
  EXPECT_EQ(machine.WaitKey(), "b");
  ASSERT_EQ(at.size(), 3u);
  EXPECT_EQ(at[0].time, (LocalTime{2026, 12, 31, 23, 59, 58}));
  EXPECT_EQ(at[0].intoSecond.count(), 500) << "at once when started";
  EXPECT_EQ(at[1].time, (LocalTime{2026, 12, 31, 23, 59, 59}));
  EXPECT_EQ(at[1].intoSecond.count(), 0);
  EXPECT_EQ(at[2].time, (LocalTime{2027, 1, 1, 0, 0, 0}));
  EXPECT_EQ(at[2].intoSecond.count(), 0) << "after a key";
}

// Showing a tick can take the clock into the next second; that second is
// shown at once, not at the start of the one after.
TEST_F(MachineTest, ASecondThatBeginsWhileTheTickIsShownIsShownAtOnce) {
  clock.Set({2026, 12, 31, 23, 59, 58}, std::chrono::milliseconds(990));
  CountTicks();
  machine.SetTicker([this](const LocalTime& now) {
    ticks.push_back(now);
    // 58.990 plus 20 ms is 59.010, so the new second begins before this callback returns. The 500
    // ms in the script then end at 59.510, still within it, hence exactly two ticks.
    if (ticks.size() == 1) clock.Pass(std::chrono::milliseconds(20));  // a slow screen
  });
  machine.StartTicker();
  console.Pass(std::chrono::milliseconds(500)).Key("a");
  EXPECT_EQ(machine.WaitKey(), "a");
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_EQ(ticks[1], (LocalTime{2026, 12, 31, 23, 59, 59}));
}

// A mode change clears the screen and the time with it: the next wait shows
// the time again, also within the same second.
TEST_F(MachineTest, ANewModeShowsTheTimeAgainWithinTheSecond) {
  CountTicks();
  machine.StartTicker();
  // No step moves the clock, so a further tick must come from a mode change. Each of the four
  // waits takes one key.
  console.Key("a").Key("b").Key("c").Key("d");
  machine.WaitKey();
  machine.WaitKey();
  EXPECT_EQ(ticks.size(), 1u) << "once a second";
  machine.EnterMode(12);
  machine.WaitKey();
  EXPECT_EQ(ticks.size(), 2u) << "on the blank raster";
  machine.TextMode(25);
  machine.WaitKey();
  EXPECT_EQ(ticks.size(), 3u) << "on the cleared text screen";
}

// The ticker stopped and started again (around a chart) shows the time at
// the next wait, also within the second it showed last.
TEST_F(MachineTest, ARestartedTickerShowsTheTimeAgainWithinTheSecond) {
  CountTicks();
  machine.StartTicker();
  console.Key("a").Key("b");
  machine.WaitKey();
  ASSERT_EQ(ticks.size(), 1u);
  machine.StopTicker();
  machine.StartTicker();
  machine.WaitKey();
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_EQ(ticks[1], ticks[0]) << "the same second again";
}

TEST_F(MachineTest, AStoppedTickerDoesNotTick) {
  CountTicks();
  machine.StartTicker();
  machine.StopTicker();
  console.Tick().Key(keys::Esc);
  EXPECT_EQ(machine.WaitKey(), keys::Esc);
  EXPECT_TRUE(ticks.empty());
}

TEST_F(MachineTest, InKeyDoesNotWait) {
  console.Tick().Key("x");
  // The first call uses up the passing second and comes back empty at once; the key is left for
  // the second call.
  EXPECT_EQ(machine.InKey(), "");
  EXPECT_EQ(machine.InKey(), "x");
}

TEST_F(MachineTest, TheScreenIsShownBeforeEveryWait) {
  machine.Screen().Print("Hallo");
  console.Then([this] { EXPECT_EQ(console.Shown().RowText(1).substr(0, 5), "Hallo"); }).Key("x");
  machine.WaitKey();
  EXPECT_TRUE(console.ScriptDone());
}

TEST_F(MachineTest, RunningOutOfKeysThrowsInsteadOfHanging) {
  EXPECT_THROW(machine.WaitKey(), ScriptExhausted);
}

TEST_F(MachineTest, DisplayModesAndTextModes) {
  console.SetModes({2, 9});
  EXPECT_TRUE(machine.EnterMode(9));
  ASSERT_NE(machine.Graphics(), nullptr);
  machine.Graphics()->SetPixel(1, 1, 14);
  // 12 is not among the console's modes. The pixel set above must survive, so a refusal may
  // neither replace nor clear the raster.
  EXPECT_FALSE(machine.EnterMode(12));
  EXPECT_EQ(machine.Mode(), 9) << "a refused mode changes nothing";
  ASSERT_NE(machine.Graphics(), nullptr);
  EXPECT_EQ(machine.Graphics()->Height(), 350);
  EXPECT_EQ(machine.Graphics()->At(1, 1), 14);
  machine.TextMode(43);
  EXPECT_EQ(machine.Mode(), 0);
  EXPECT_EQ(machine.Graphics(), nullptr);
  EXPECT_EQ(machine.Screen().Rows(), 43);
  machine.TextMode(43);
  machine.TextMode(25);
  // Three calls but two switches: asking for 43 rows again does not reach the console.
  EXPECT_EQ(console.TextModes(), (std::vector<int>{43, 25}));
}

// Text on the raster is bright white until a colour is set (in a
// two-colour mode the foreground), as after a mode switch of the PC's
// display service, and every mode starts so again.
TEST_F(MachineTest, TextOnTheRasterIsBrightWhiteUntilAColourIsSet) {
  console.SetModes({2, 9, 11, 12});
  struct Case {
    int mode, colour;
  };
  for (const Case& c : {Case{12, 15}, Case{9, 15}, Case{2, 1}, Case{11, 1}}) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    ASSERT_TRUE(machine.EnterMode(c.mode));
    EXPECT_EQ(machine.GraphicsColour(), c.colour);
    machine.PrintAt(2, 3, "\xDB");  // a full block: every pixel of its cell
    EXPECT_EQ(machine.Graphics()->At(16, machine.Graphics()->Geometry().fontHeight), c.colour);
    machine.SetGraphicsColour(4);
  }
}

TEST(ModeRule, TwoColourModesAlwaysSixteenWithEightColoursAnd256With256) {
  struct Case {
    int colours;
    std::vector<int> modes;
  };
  // 0 colours allows the same modes as 2, and 8 the same as 16; mode 13 needs 256.
  const Case cases[] = {
      {0, {2, 10, 11}},
      {2, {2, 10, 11}},
      {8, {1, 2, 7, 8, 9, 10, 11, 12}},
      {16, {1, 2, 7, 8, 9, 10, 11, 12}},
      {256, {1, 2, 7, 8, 9, 10, 11, 12, 13}},
  };
  for (const Case& c : cases) {
    std::vector<int> enterable;
    for (int mode : {1, 2, 7, 8, 9, 10, 11, 12, 13})
      if (ModeCanBeEntered(mode, c.colours)) enterable.push_back(mode);
    EXPECT_EQ(enterable, c.modes) << c.colours << " colours";
  }
}

}  // namespace
}  // namespace lora::platform
