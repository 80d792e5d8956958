// The built lorandix and lorapix in a real terminal (tmux): a test's own
// folder, the program started in a window of a given size, what the pane
// shows as text, and its cells' colours by name.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <fstream>
#include <memory>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "tests/helpers.h"
#include "tests/matchers.h"
#include "tests/temp_dir.h"
#include "tests/tmux_session.h"

namespace lora::testing {

using namespace std::chrono_literals;
using ::testing::Not;
using ::testing::StartsWith;

// The terminal's colour number (0-7, 8-15 bright; red, green, blue in the
// bits) for a colour of the PC's text screen (blue, green, red in the bits).
constexpr int TerminalColour(int pc) { return (pc & 8) | (pc & 1) << 2 | (pc & 2) | (pc & 4) >> 2; }

// The name of a terminal colour number as the PC calls that colour.
inline std::string TerminalColourName(int terminal) {
  static const std::array<const char*, 16> names = {
      "black",    "blue",       "green",      "cyan",      "red",        "magenta",       "brown",  "light grey",
      "dark grey", "light blue", "light green", "light cyan", "light red", "light magenta", "yellow", "bright white"};
  if (terminal == -1) return "the default colour";
  for (int pc = 0; pc < 16; ++pc)
    if (TerminalColour(pc) == terminal) return names[static_cast<std::size_t>(pc)];
  return "colour " + std::to_string(terminal);
}

// EXPECT_THAT(cells[1][1], ShownIn(colour::BrightWhite, colour::Blue)): a
// pane cell in these colours of the PC, as the terminal shows them.
MATCHER_P2(ShownIn, fore, back,
           std::string(negation ? "not " : "") + "shown in " + TerminalColourName(TerminalColour(fore)) + " on " +
               TerminalColourName(TerminalColour(back))) {
  *result_listener << "\"" << arg.ch << "\" is shown in " << TerminalColourName(arg.fore) << " on "
                   << TerminalColourName(arg.back);
  return arg.fore == TerminalColour(fore) && arg.back == TerminalColour(back);
}

// Whether the process runs (a zombie has ended).
inline bool ProcessRunning(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const std::size_t paren = line.rfind(')');
  return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] != 'Z';
}

// On the sheet with the sample in the folder: F6 loads it, F7 asks for the
// chart over `axis` (L the retail price, V the print run) in totals (G) and
// F10 draws it.
inline void AskForSampleChart(TmuxSession& t, const std::string& axis) {
  t.Keys("F6");
  ASSERT_TRUE(t.WaitFor("mit F10")) << t.Capture();
  t.Keys("F10");
  ASSERT_TRUE(t.WaitFor("40.240")) << t.Capture();
  t.Keys("F7");
  ASSERT_TRUE(t.WaitFor("Grafik anzeigen")) << t.Capture();
  t.Keys(axis + " Enter G F10");
}

class Programs : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Installed()) GTEST_SKIP() << "tmux is not installed";
  }

  // Starts a program in the test's directory, in a window of the given size.
  // `before` runs in the shell in the test's directory just before the program.
  TmuxSession& Start(const char* program, int columns, int rows, const std::string& term = "xterm-256color",
                     const std::string& before = "") {
    // The shell stays after the program, as in a terminal window, and tells
    // the exit status.
    tmux = std::make_unique<TmuxSession>("cd " + ShellQuote(dir.Path().string()) + " && " + before + ShellQuote(program) +
                                             "; echo \"[exit $?]\"; sleep 600",
                                         columns, rows, term);
    return *tmux;
  }
  TmuxSession& StartSheet(const char* program = LORANDIX, int columns = 80, int rows = 25) {
    Start(program, columns, rows);
    EXPECT_TRUE(tmux->WaitFor("F10 = Ende")) << tmux->Capture();
    return *tmux;
  }

  // The chart over the retail price of the sample.
  void AskForSamplePriceChart(TmuxSession& t) { AskForSampleChart(t, "L"); }

  // F10 on a sheet with nothing to save, Esc at the name: the program ends;
  // its exit status.
  int EndUnchanged() {
    tmux->Keys("F10");
    EXPECT_TRUE(tmux->WaitFor("Dateiname OHNE")) << tmux->Capture();
    tmux->Keys("Escape");
    return ExitStatus();
  }

  // The exit status once the program has ended, -1 if it does not end.
  int ExitStatus() {
    std::string screen;
    std::size_t pos = std::string::npos;
    tmux->WaitUntil([&] { return (pos = (screen = tmux->Capture()).find("[exit ")) != std::string::npos; }, 10s);
    EXPECT_THAT(screen, ContainsBytes("[exit ")) << "the program has not ended";
    return pos == std::string::npos ? -1 : std::stoi(screen.substr(pos + 6));
  }

  // Line `row` (from 1) of the pane.
  std::string Line(int row) {
    std::string screen = tmux->Capture();
    std::size_t pos = 0;
    for (int r = 1; r < row && pos != std::string::npos; ++r) pos = screen.find('\n', pos) + 1;
    return screen.substr(pos, screen.find('\n', pos) - pos);
  }

  // The rectangle of `rows` rows and `cols` characters from row `top`,
  // column `left` (from 1) of the pane, a line each, trailing blanks dropped:
  // a box, a message or a part of the sheet as the user reads it.
  std::string Region(int top, int left, int rows, int cols) {
    const std::vector<std::string> lines = Lines(tmux->Capture());
    std::string text;
    for (int r = top; r < top + rows; ++r) {
      std::string line =
          r >= 1 && r <= static_cast<int>(lines.size()) ? Columns(lines[static_cast<std::size_t>(r - 1)], left, cols) : "";
      line.erase(line.find_last_not_of(' ') + 1);
      text += (r > top ? "\n" : "") + line;
    }
    return text;
  }

  // The whole pane, the clock blanked, trailing blanks and empty last rows
  // dropped.
  std::string Snapshot() {
    std::string text = std::regex_replace(tmux->Capture(), std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2}"), "        ");
    std::string tidy;
    for (std::string line : Lines(text)) {
      line.erase(line.find_last_not_of(' ') + 1);
      tidy += line + "\n";
    }
    while (!tidy.empty() && tidy.back() == '\n') tidy.pop_back();
    return tidy;
  }

  int CursorRow() { return std::stoi(tmux->Query("#{cursor_y}")) + 1; }

  TempDir dir;
  std::unique_ptr<TmuxSession> tmux;

 private:
  // The `cols` characters (UTF-8) of a line from column `left` (from 1).
  static std::string Columns(const std::string& line, int left, int cols) {
    std::string part;
    int column = 1;
    for (std::size_t i = 0; i < line.size(); ++column) {
      const auto c = static_cast<unsigned char>(line[i]);
      const std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      if (column >= left && column < left + cols) part += line.substr(i, length);
      i += length;
    }
    return part;
  }
};

}  // namespace lora::testing
