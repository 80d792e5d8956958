// The clock in the title row of the running program: the second it shows
// against the test clock, idle and after keys, and its return after a
// message screen and after a chart.
#include <gtest/gtest.h>

#include "tests/editions.h"

#include "sheet/sheet.h"
#include "tests/shell/shell_fixture.h"

namespace lora::shell {
namespace {

using namespace std::chrono_literals;

// The clock as the terminal shows it, and the time it should show.
std::string ShownClock(ProgramFixture& f) { return f.console.Shown().RowText(f.Ed().titleRow).substr(ClockCol - 1, 8); }
std::string ClockNow(ProgramFixture& f) { return TimeOfDay(f.clock.Now()); }

using lora::testing::Editions;

// Half a second into each second the clock shows that second, while the
// program waits and after keys typed within a second.
TEST(Clock, ShowsTheSecondItIsIdleAndAfterKeys) {
  for (const EditionSettings* ed : Editions()) {
    SCOPED_TRACE(ed->programName);
    ProgramFixture f(*ed);
    f.clock.Set({2026, 12, 23, 9, 30, 0}, 500ms);
    f.console.Pass(1000ms).Then([&] {
      EXPECT_EQ(ClockNow(f), "09:30:01");
      EXPECT_EQ(ShownClock(f), "09:30:01") << "idle";
    });
    f.console.Pass(2000ms).Then([&] { EXPECT_EQ(ShownClock(f), "09:30:03") << "idle"; });
    // Keys at .6 and .9 of a second, then half a second into the next.
    f.console.Pass(100ms).Type("2").Pass(300ms).Type("4").Pass(600ms).Then([&] {
      EXPECT_EQ(ClockNow(f), "09:30:04");
      EXPECT_EQ(ShownClock(f), "09:30:04") << "after a key";
    });
    // A field ended and the next one edited within the second.
    f.console.Pass(200ms).Key(keys::Enter).Pass(800ms).Then([&] {
      EXPECT_EQ(ShownClock(f), "09:30:05") << "after a field";
      EXPECT_EQ(f.Input(0), "    24.00");
    });
    f.Quit();
    f.Run();
  }
}

// A message screen stops the clock; when the sheet comes back the clock
// shows the second it is at once.
TEST(Clock, IsBackAtOnceAfterAMessageScreen) {
  for (const EditionSettings* ed : Editions()) {
    SCOPED_TRACE(ed->programName);
    ProgramFixture f(*ed);
    f.dir.Write("KURZ.DAT", std::string(64, 'x') + "\r\n");  // a title line too short
    // Left within the second the clock showed before, and seconds later.
    struct Visit {
      std::chrono::milliseconds before, shown;
      const char* clock;
    };
    for (const Visit& v : {Visit{300ms, 400ms, "09:30:00"}, Visit{100ms, 1500ms, "09:30:02"}}) {
      f.console.Pass(v.before);
      f.Key(keys::F(6)).Key(keys::F(10)).Then([&] {
        EXPECT_EQ(f.Row(1), "KURZ    .DAT ist eine falsche Kalkulationsdatei");
      });
      f.console.Pass(v.shown);
      f.Key("x").Then([&f, v] {
        EXPECT_EQ(f.Text(f.Ed().keyRow1, LabelCol, 10), "F1 = Hilfe");
        EXPECT_EQ(ClockNow(f), v.clock);
        EXPECT_EQ(ShownClock(f), v.clock);
      });
    }
    f.Quit();
    f.Run();
  }
}

// The worked example with its rates: the price chart can be drawn.
void SetWorkedExample(sheet::Program& p) {
  core::CalcRecord& r = p.record;
  const std::pair<int, double> inputs[] = {{0, 20},  {1, 1000}, {2, 50},   {3, 40},    {4, .5},    {5, 1000},
                                           {6, 3000}, {7, 4},   {13, 10}, {17, 1500}, {18, 200}, {19, 100}};
  for (auto [field, value] : inputs) r.inputs[field] = value;
  const double rates[] = {7, 10, 5, 20, 10};
  for (int n = 0; n < 5; ++n) {
    if (p.ed.edition == core::Edition::General)
      r.constants[n + 1] = rates[n];
    else
      r.inputs[20 + n] = rates[n];
  }
  if (p.ed.edition == core::Edition::Vga) r.inputs[25] = 2000;
}

// The clock after a chart: in the head line of modes 12 and 9 it ran on, in
// the others it stood still; either way the sheet shows the second it is at
// once.
TEST(Clock, IsBackAtOnceAfterAChart) {
  struct Case {
    const EditionSettings* ed;
    int mode;  // the best mode the display offers
  };
  for (const Case& c : {Case{&GeneralEdition(), 12}, Case{&GeneralEdition(), 9}, Case{&GeneralEdition(), 2},
                        Case{&VgaEdition(), 12}}) {
    SCOPED_TRACE(c.ed->programName + " mode " + std::to_string(c.mode));
    std::set<int> modes;
    for (int m : {2, 9, 12})
      if (m <= c.mode) modes.insert(m);
    ProgramFixture f(*c.ed, modes);
    f.Then([&] { SetWorkedExample(f.P()); });
    f.Key(keys::F(7)).Key("x").Type("L").Key(keys::Enter).Type("G").Key(keys::F(10));
    f.console.Pass(1200ms);  // 09:30:01.200 in the chart
    f.Then([&] { EXPECT_TRUE(f.console.ShowingRaster()); });
    f.Key(keys::Esc).Then([&] {
      EXPECT_FALSE(f.console.ShowingRaster());
      EXPECT_EQ(ShownClock(f), "09:30:01");
      EXPECT_EQ(ClockNow(f), "09:30:01");
    });
    f.Quit();
    f.Run();
  }
}

}  // namespace
}  // namespace lora::shell
