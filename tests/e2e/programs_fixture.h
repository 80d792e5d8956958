// The built lorandix and lorapix in a real terminal (tmux): a test's own
// folder, the program started in a window of a given size, and what the
// pane shows.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "tests/matchers.h"
#include "tests/temp_dir.h"
#include "tests/tmux_session.h"

namespace lora::testing {

using namespace std::chrono_literals;
using ::testing::Not;
using ::testing::StartsWith;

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

  // On the sheet with the sample in the folder: F6 loads it, F7 asks for the
  // chart over the retail price in totals (L, G) and F10 draws it.
  void AskForSamplePriceChart(TmuxSession& t) {
    t.Keys("F6");
    ASSERT_TRUE(t.WaitFor("mit F10")) << t.Capture();
    t.Keys("F10");
    ASSERT_TRUE(t.WaitFor("40.240")) << t.Capture();
    t.Keys("F7");
    ASSERT_TRUE(t.WaitFor("Grafik anzeigen")) << t.Capture();
    t.Keys("L Enter G F10");
  }

  // The exit status once the program has ended, -1 if it does not end.
  int ExitStatus() {
    std::string screen;
    std::size_t pos = std::string::npos;
    tmux->WaitUntil([&] { return (pos = (screen = tmux->Capture()).find("[exit ")) != std::string::npos; }, 10s);
    EXPECT_NE(pos, std::string::npos) << screen;
    return pos == std::string::npos ? -1 : std::stoi(screen.substr(pos + 6));
  }

  // Line `row` (from 1) of the pane.
  std::string Line(int row) {
    std::string screen = tmux->Capture();
    std::size_t pos = 0;
    for (int r = 1; r < row && pos != std::string::npos; ++r) pos = screen.find('\n', pos) + 1;
    return screen.substr(pos, screen.find('\n', pos) - pos);
  }

  int CursorRow() { return std::stoi(tmux->Query("#{cursor_y}")) + 1; }

  TempDir dir;
  std::unique_ptr<TmuxSession> tmux;
};

}  // namespace lora::testing
