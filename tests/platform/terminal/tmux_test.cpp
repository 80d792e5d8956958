// The terminal backend in a real terminal: term_demo and screen_replay run
// in a private tmux server, keys are sent as the terminal sends them, and
// the pane is read back with its colours.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/terminal/colours.h"
#include "tests/helpers.h"
#include "tests/matchers.h"
#include "tests/platform/terminal/random_screens.h"
#include "tests/temp_dir.h"
#include "tests/tmux_session.h"

namespace lora::testing {
namespace {

using ::testing::Not;

#define SKIP_WITHOUT_TMUX() \
  if (!TmuxSession::Installed()) GTEST_SKIP() << "tmux is not installed"

// term_demo in a session of its own.
std::unique_ptr<TmuxSession> StartDemo(int columns, int rows, const std::string& term = "xterm-256color",
                                       const std::string& args = "") {
  return std::make_unique<TmuxSession>(ShellQuote(TERM_DEMO) + " " + args, columns, rows, term);
}

// Sends keys one group at a time and checks what the demo echoes: each
// group of tmux key names (or literal text) gives the listed keys, as
// their codes.
struct KeyCase {
  const char* keys;     // tmux key names
  const char* literal;  // or text typed as UTF-8
  std::vector<std::string> codes;
};

void CheckKeys(TmuxSession& tmux, const std::vector<KeyCase>& cases) {
  int count = 0;
  for (const KeyCase& c : cases) {
    const std::string what = c.keys ? std::string("keys ") + c.keys : std::string("text ") + c.literal;
    if (c.keys)
      tmux.Keys(c.keys);
    else
      tmux.Type(c.literal);
    if (c.codes.empty()) continue;  // checked by the key that follows
    const int first = count + 1;
    count += static_cast<int>(c.codes.size());
    const std::string last = "Taste #" + std::to_string(count) + ": " + c.codes.back() + " ";
    ASSERT_TRUE(tmux.WaitFor(last)) << what << ": expected \"" << last << "\"\n" << tmux.Capture();
    const std::string shown = tmux.Capture();
    for (std::size_t i = 0; i < c.codes.size(); ++i) {
      const std::string entry = "#" + std::to_string(first + static_cast<int>(i)) + " " + c.codes[i] + " ";
      EXPECT_THAT(shown, ContainsBytes(entry)) << what;
    }
  }
}

TEST(TerminalInTmux, KeysArriveAsPcCodes) {
  SKIP_WITHOUT_TMUX();
  auto tmux = StartDemo(80, 25);
  ASSERT_TRUE(tmux->WaitFor("Taste #0:")) << tmux->Capture();
  CheckKeys(*tmux, {
                       {"F1", nullptr, {"0,59"}},
                       {"F2", nullptr, {"0,60"}},
                       {"F3", nullptr, {"0,61"}},
                       {"F4", nullptr, {"0,62"}},
                       {"F5", nullptr, {"0,63"}},
                       {"F6", nullptr, {"0,64"}},
                       {"F7", nullptr, {"0,65"}},
                       {"F8", nullptr, {"0,66"}},
                       {"F9", nullptr, {"0,67"}},
                       {"F10", nullptr, {"0,68"}},
                       {"M-1", nullptr, {"0,59"}},
                       {"M-2", nullptr, {"0,60"}},
                       {"M-5", nullptr, {"0,63"}},
                       {"M-9", nullptr, {"0,67"}},
                       {"M-0", nullptr, {"0,68"}},
                       {"Up", nullptr, {"0,72"}},
                       {"Down", nullptr, {"0,80"}},
                       {"Left", nullptr, {"0,75"}},
                       {"Right", nullptr, {"0,77"}},
                       {"Home", nullptr, {"0,71"}},
                       {"End", nullptr, {"0,79"}},
                       {"PPage", nullptr, {"0,73"}},
                       {"NPage", nullptr, {"0,81"}},
                       {"IC", nullptr, {"0,82"}},
                       {"DC", nullptr, {"0,83"}},
                       {"BTab", nullptr, {"0,15"}},
                       {"BSpace", nullptr, {"8"}},
                       {"Tab", nullptr, {"9"}},
                       {"Enter", nullptr, {"13"}},
                       {"M-t", nullptr, {"0,20"}},
                       {"M-T", nullptr, {"0,20"}},
                       {"M-r", nullptr, {"0,19"}},
                       {"M-R", nullptr, {"0,19"}},
                       {"M-a", nullptr, {"0,30"}},
                       {"M-A", nullptr, {"0,30"}},
                       {"Escape", nullptr, {"27"}},
                       {"M-s", nullptr, {}},  // Alt with other keys: nothing
                       {"M-Enter", nullptr, {}},
                       {"x", nullptr, {"120"}},
                       {nullptr, "äöüß§", {"132", "148", "129", "225", "21"}},
                       {nullptr, "ÄÖÜ a", {"142", "153", "154", "32", "97"}},
                       {nullptr, "€x", {"120"}},
                   });
}

TEST(TerminalInTmux, ShowsBoxCharactersAndUmlauts) {
  SKIP_WITHOUT_TMUX();
  auto tmux = StartDemo(80, 25);
  ASSERT_TRUE(tmux->WaitFor("Taste #0:")) << tmux->Capture();
  // The frame, the umlauts and the box characters of code page 437 as the
  // user reads them.
  EXPECT_EQ(tmux->Capture(), R"(   LORA Terminal-Test   Strg+Q Ende   Strg+W 25/43 Zeilen   Einfg Cursor
 ┌───────────────────────────────────┬────────────────────────────────────────┐
 │ Umlaute: äöü ÄÖÜ ß §              │ Taste #0:                              │
 │ Rahmen: ╔═╦═╗ ║ ╚═╩═╝ ░▒▓█        │                                        │
 │ Zeilen: 25                        │                                        │
 │ Eingabe:  Feld                    │                                        │
 │                                   │                                        │
 │                                   │                                        │
 │                                   │                                        │
 │                                   │                                        │
 │                                   │                                        │
 │                                   │                                        │
 │                                   │                                        │
 │                                   │                                        │
 │                                   │                                        │
 │                                   │                                        │
 │                                   │                                        │
 │                                   │                                        │
 │                                   │                                        │
 │                                   │                                        │
 │                                   │                                        │
 │                                   │                                        │
 └───────────────────────────────────┴────────────────────────────────────────┘
    F1 Hilfe  F2 Titel  F5 Sichern  F10 Ende
    Tab Einzelposten  Bild↑↓ Schritt
)");
  // The cursor sits in the edit field, visible.
  EXPECT_EQ(tmux->Query("#{cursor_x},#{cursor_y},#{cursor_flag}"), "13,5,1");
}

struct Expected {
  int row, col;  // 0-based pane position
  const char* ch;
  int fore, back;
  bool bold;
};

void CheckColours(TmuxSession& tmux, const std::vector<Expected>& cells) {
  const PaneGrid grid = tmux.CaptureCells();
  for (const Expected& e : cells) {
    SCOPED_TRACE(::testing::Message() << "row " << e.row << " col " << e.col << " (from 0)");
    ASSERT_LT(e.row, static_cast<int>(grid.size()));
    ASSERT_LT(e.col, static_cast<int>(grid[e.row].size()));
    const PaneCell& cell = grid[e.row][e.col];
    EXPECT_EQ(cell.ch, e.ch);
    EXPECT_EQ(cell.fore, e.fore) << "'" << cell.ch << "'";
    EXPECT_EQ(cell.back, e.back) << "'" << cell.ch << "'";
    EXPECT_EQ(cell.bold, e.bold) << "'" << cell.ch << "'";
  }
}

TEST(TerminalInTmux, SheetColoursWith256Colours) {
  SKIP_WITHOUT_TMUX();
  auto tmux = StartDemo(80, 25, "xterm-256color");
  ASSERT_TRUE(tmux->WaitFor("Taste #0:")) << tmux->Capture();
  CheckColours(*tmux, {
                          {0, 3, "L", 15, 4, false},   // title: bright white on blue
                          {1, 1, "┌", 15, 4, false},   // frame
                          {4, 3, "Z", 11, 4, false},   // yellow on blue
                          {5, 13, "F", 15, 1, false},  // edit field: bright white on red
                          {23, 4, "F", 15, 9, false},  // key line: bright white on light red
                          {24, 4, "T", 15, 9, false},
                      });
}

TEST(TerminalInTmux, SheetColoursWith8Colours) {
  SKIP_WITHOUT_TMUX();
  auto tmux = StartDemo(80, 25, "screen");
  ASSERT_TRUE(tmux->WaitFor("Taste #0:")) << tmux->Capture();
  CheckColours(*tmux, {
                          {0, 3, "L", 7, 4, true},   // bright white as bold white
                          {4, 3, "Z", 3, 4, true},   // yellow as bold brown
                          {5, 13, "F", 7, 1, true},
                          {23, 4, "F", 7, 1, true},  // light red background falls back to red
                      });
  // The alternatives for keys the entry lacks, and Alt+T.
  CheckKeys(*tmux, {{"F1", nullptr, {"0,59"}},
                    {"F5", nullptr, {"0,63"}},
                    {"Home", nullptr, {"0,71"}},
                    {"End", nullptr, {"0,79"}},
                    {"BTab", nullptr, {"0,15"}},
                    {"M-t", nullptr, {"0,20"}},
                    {nullptr, "ß", {"225"}}});
}

TEST(TerminalInTmux, SmallWindowShowsNoticeUntilLargeEnough) {
  SKIP_WITHOUT_TMUX();
  auto tmux = StartDemo(80, 25);
  ASSERT_TRUE(tmux->WaitFor("Taste #0:")) << tmux->Capture();
  tmux->Keys("F1");
  ASSERT_TRUE(tmux->WaitFor("Taste #1: 0,59 "));

  tmux->Resize(70, 20);
  ASSERT_TRUE(tmux->WaitFor("Fenster zu klein: bitte auf mindestens 80 x 25 Zeichen vergrößern")) << tmux->Capture();
  tmux->Resize(40, 10);
  ASSERT_TRUE(tmux->WaitFor("80 x 25 Zeichen")) << tmux->Capture();
  EXPECT_THAT(tmux->Capture(), Not(ContainsBytes("Taste")));
  tmux->Keys("F2");  // discarded while the notice shows

  // Wider than the screen, not tall enough, while the program still waits
  // for the window to grow: the notice is drawn anew for the new width.
  tmux->Resize(100, 24);
  ASSERT_TRUE(tmux->WaitFor("Fenster zu klein: bitte auf mindestens 80 x 25 Zeichen vergrößern")) << tmux->Capture();
  tmux->Resize(100, 30);  // larger than the screen: at the top left
  ASSERT_TRUE(tmux->WaitFor("Taste #1: 0,59 ")) << tmux->Capture();
  const auto lines = Lines(tmux->Capture());
  ASSERT_GE(lines.size(), 25u);
  EXPECT_THAT(lines[0], ::testing::StartsWith("   LORA Terminal-Test"));
  EXPECT_THAT(lines[24], ::testing::StartsWith("    Tab Einzelposten"));
  for (std::size_t r = 25; r < lines.size(); ++r) EXPECT_EQ(lines[r], "") << "row " << r;
  const PaneGrid grid = tmux->CaptureCells();
  ASSERT_EQ(grid.size(), 30u);
  for (int r : {0, 12, 24}) {  // a cell tmux never had written to is missing from the capture
    for (std::size_t c = 80; c < grid[r].size(); ++c) EXPECT_EQ(grid[r][c].ch, " ") << "row " << r << " col " << c;
  }

  tmux->Keys("F3");
  ASSERT_TRUE(tmux->WaitFor("Taste #2: 0,61 ")) << "the key typed during the notice is gone\n" << tmux->Capture();
}

TEST(TerminalInTmux, FortyThreeRows) {
  SKIP_WITHOUT_TMUX();
  auto tmux = StartDemo(80, 25, "xterm-256color", "--rows 43");
  // tmux does not grow on request: the notice until the window is large enough.
  ASSERT_TRUE(tmux->WaitFor("mindestens 80 x 43 Zeichen")) << tmux->Capture();
  tmux->Resize(80, 43);
  ASSERT_TRUE(tmux->WaitFor("Zeilen: 43")) << tmux->Capture();
  auto lines = Lines(tmux->Capture());
  ASSERT_EQ(lines.size(), 43u);
  EXPECT_THAT(lines[40], ::testing::StartsWith(" └───"));
  EXPECT_THAT(lines[41], ::testing::StartsWith("    F1 Hilfe"));
  EXPECT_THAT(lines[42], ::testing::StartsWith("    Tab Einzelposten"));

  tmux->Keys("C-w");  // back to 25 rows: the rows below are blank again
  ASSERT_TRUE(tmux->WaitFor("Zeilen: 25")) << tmux->Capture();
  lines = Lines(tmux->Capture());
  EXPECT_THAT(lines[24], ::testing::StartsWith("    Tab Einzelposten"));
  for (std::size_t r = 25; r < lines.size(); ++r) EXPECT_EQ(lines[r], "") << "row " << r;
}

// The demo between two `stty -a` in one shell: the terminal modes after it
// must be those before it.
struct Wrapped {
  TempDir dir;
  std::unique_ptr<TmuxSession> tmux;
  explicit Wrapped(const std::string& args = "") {
    const std::string d = ShellQuote(dir.Path().string());
    const std::string command = "stty -a > " + d + "/before; " + ShellQuote(TERM_DEMO) + " --pid-file " + d +
                                "/pid " + args + "; stty -a > " + d + "/after; echo Shell wieder da; exec sleep 600";
    tmux = std::make_unique<TmuxSession>(command, 80, 25);
  }
};

void CheckTerminalSane(TmuxSession& tmux, const TempDir& dir) {
  ASSERT_TRUE(tmux.WaitFor("Shell wieder da")) << tmux.Capture();
  EXPECT_EQ(dir.Read("after"), dir.Read("before")) << "terminal modes as before";
  EXPECT_EQ(tmux.Query("#{alternate_on}"), "0") << "off the alternate screen";
  EXPECT_EQ(tmux.Query("#{cursor_flag}"), "1") << "cursor visible";
  // The shell's line is in plain colours.
  const PaneGrid grid = tmux.CaptureCells();
  for (std::size_t r = 0; r < grid.size(); ++r) {
    for (std::size_t c = 0; c < grid[r].size(); ++c) {
      const PaneCell& cell = grid[r][c];
      if (cell.ch != " ") {
        ASSERT_EQ(cell, (PaneCell{cell.ch, -1, -1, false, false})) << "row " << r << " col " << c << " '" << cell.ch << "'";
      }
    }
  }
}

class FatalSignal : public ::testing::TestWithParam<int> {};

TEST_P(FatalSignal, LeavesTheTerminalSane) {
  SKIP_WITHOUT_TMUX();
  Wrapped w;
  ASSERT_TRUE(w.tmux->WaitFor("Taste #0:")) << w.tmux->Capture();
  w.tmux->Keys("IC");  // insert mode: block cursor
  ASSERT_TRUE(w.tmux->WaitFor("Taste #1: 0,82 "));
  const int pid = std::stoi(w.dir.Read("pid"));
  ASSERT_GT(pid, 1);
  ASSERT_EQ(::kill(pid, GetParam()), 0);
  CheckTerminalSane(*w.tmux, w.dir);
}

// Every signal whose default action ends a process and that a program can
// catch (signal(7)), with real-time ones from both ends of their range; the
// list is the test's own, so that a signal dropped from the rescue fails
// here.
INSTANTIATE_TEST_SUITE_P(Signals, FatalSignal,
                         ::testing::Values(SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1,
                                           SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ,
                                           SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS, SIGRTMIN, SIGRTMIN + 1,
                                           SIGRTMAX),
                         [](const ::testing::TestParamInfo<int>& info) {
                           const char* name = sigabbrev_np(info.param);
                           return name ? std::string(name) : "RT" + std::to_string(info.param);
                         });

TEST(TerminalInTmux, ASignalDuringASaveLeavesNoHiddenFile) {
  SKIP_WITHOUT_TMUX();
  TempDir save;
  Wrapped w("--save-dir " + ShellQuote(save.Path().string()));
  ASSERT_TRUE(w.tmux->WaitFor("Taste #0:")) << w.tmux->Capture();
  w.tmux->Keys("C-s");
  ASSERT_TRUE(w.tmux->WaitFor("Sichern läuft")) << w.tmux->Capture();
  std::vector<std::string> during;
  for (const auto& e : std::filesystem::directory_iterator(save.Path())) during.push_back(e.path().filename());
  ASSERT_EQ(during.size(), 1u) << "the hidden file of the save";
  EXPECT_THAT(during[0], ::testing::StartsWith(".DEMO.DAT."));
  const int pid = std::stoi(w.dir.Read("pid"));
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  CheckTerminalSane(*w.tmux, w.dir);
  EXPECT_TRUE(std::filesystem::is_empty(save.Path())) << "neither the hidden file nor a half-written DEMO.DAT";
}

TEST(TerminalInTmux, FinishLeavesTheFinalLinesReadable) {
  SKIP_WITHOUT_TMUX();
  Wrapped w;
  ASSERT_TRUE(w.tmux->WaitFor("Taste #0:")) << w.tmux->Capture();
  w.tmux->Keys("F1 C-q");
  CheckTerminalSane(*w.tmux, w.dir);
  const std::string shown = w.tmux->Capture();
  EXPECT_THAT(shown,
              ContainsBytes("term_demo beendet. Auf Wiedersehen!\nUmlaute äöü ß, Rahmen ┌─┐ Tasten: 1\nShell wieder da\n"));
}

// Presenting a sequence of screens one after another must end in the same
// picture as presenting only the last one on a fresh console, and that
// picture must be the last screen.
class DiffRenderer : public ::testing::TestWithParam<unsigned> {};

TEST_P(DiffRenderer, IncrementalEqualsFullDraw) {
  SKIP_WITHOUT_TMUX();
  const unsigned seed = GetParam();
  constexpr int kCount = 300;
  const platform::TextScreen last = RandomScreens(seed, kCount).back();

  // What the pane must show: each cell's glyph and colours.
  auto matchesLast = [&](const PaneGrid& grid, std::string& why) {
    if (grid.size() < 25) return why = "too few rows", false;
    for (int r = 0; r < 25; ++r) {
      if (grid[r].size() < 80) return why = "row " + std::to_string(r) + " too short", false;
      for (int c = 0; c < 80; ++c) {
        const platform::Cell cell = last.At(r + 1, c + 1);
        std::string glyph;
        platform::AppendUtf8(glyph, cell.ch == 0 ? U' ' : platform::Cp437ToUnicode(cell.ch));
        const PaneCell& got = grid[r][c];
        const int back = platform::terminal::CursesColour(cell.attr >> 4);
        const int fore = platform::terminal::CursesColour(cell.attr & 15);
        const bool blank = glyph == " ";
        if (got.ch != glyph || got.back != back || (!blank && got.fore != fore)) {
          why = "row " + std::to_string(r) + " col " + std::to_string(c) + ": '" + got.ch + "' " +
                std::to_string(got.fore) + "/" + std::to_string(got.back) + ", expected '" + glyph + "' " +
                std::to_string(fore) + "/" + std::to_string(back);
          return false;
        }
      }
    }
    return true;
  };

  struct Run {
    PaneGrid grid;
    std::string cursor;
  };
  auto run = [&](const char* mode) {
    const TempDir dir;
    const std::string ready = (dir / "ready").string();
    TmuxSession tmux(ShellQuote(SCREEN_REPLAY) + " " + std::to_string(seed) + " " + std::to_string(kCount) + " " +
                         mode + " " + ShellQuote(ready),
                     90, 30);
    Run result;
    std::string why;
    const bool done = tmux.WaitUntil([&] {
      if (!std::filesystem::exists(ready)) return false;
      result.grid = tmux.CaptureCells();
      return matchesLast(result.grid, why);
    });
    EXPECT_TRUE(done) << mode << ": " << why;
    result.cursor = tmux.Query("#{cursor_x},#{cursor_y},#{cursor_flag}");
    return result;
  };

  const Run incremental = run("all");
  const Run full = run("last");
  ASSERT_EQ(incremental.grid.size(), full.grid.size());
  for (std::size_t r = 0; r < full.grid.size(); ++r)
    ASSERT_EQ(incremental.grid[r], full.grid[r]) << "row " << r;
  EXPECT_EQ(incremental.cursor, full.cursor);
  if (last.CursorVisible())
    EXPECT_EQ(full.cursor, std::to_string(last.CursorCol() - 1) + "," + std::to_string(last.CursorRow() - 1) + ",1");
  else
    EXPECT_THAT(full.cursor, ::testing::EndsWith(",0"));
  // Around the screen: blank.
  for (std::size_t r = 0; r < full.grid.size(); ++r)
    for (std::size_t c = r < 25 ? 80 : 0; c < full.grid[r].size(); ++c)
      ASSERT_EQ(full.grid[r][c].ch, " ") << "row " << r << " col " << c;
}

INSTANTIATE_TEST_SUITE_P(Seeds, DiffRenderer, ::testing::Values(1u, 2u, 3u, 4u));

}  // namespace
}  // namespace lora::testing
