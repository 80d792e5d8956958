// A main program on the headless platform: scripted keys in, screen cells
// and files out, a test clock, a temporary current directory.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/cp437.h"
#include "platform/headless/scripted_console.h"
#include "platform/headless/scripted_printer.h"
#include "platform/keys.h"
#include "platform/machine.h"
#include "shell/main_program.h"
#include "tests/matchers.h"
#include "tests/temp_dir.h"

namespace lora::testing {

namespace keys = platform::keys;

class ProgramFixture {
 public:
  explicit ProgramFixture(const sheet::EditionSettings& edition, std::set<int> modes = {1, 2, 7, 8, 9, 10, 11, 12, 13})
      : console(&clock, std::move(modes)), program(edition, machine) {
    machine.ConnectPrinter(1, printer);
  }

  TempDir dir;
  platform::TestClock clock;
  platform::ScriptedConsole console;
  platform::FileSystem files{dir.Path()};
  platform::Machine machine{console, clock, files};
  platform::ScriptedPrinter printer;  // LPT1, ready
  shell::MainProgram program;

  sheet::Program& P() { return program.State(); }
  const sheet::EditionSettings& Ed() { return program.State().ed; }
  platform::TextScreen& Screen() { return machine.Screen(); }

  // Script steps.
  ProgramFixture& Key(const std::string& key) {
    console.Key(key);
    return *this;
  }
  ProgramFixture& Type(const std::string& cp437) {
    console.Type(cp437);
    return *this;
  }
  // Blanks the current field, types a value and goes to the next field.
  ProgramFixture& Enter(const std::string& text) {
    console.Key(keys::AltT).Type(text).Key(keys::Enter);
    return *this;
  }
  ProgramFixture& Tick(int seconds = 1) {
    console.Tick(seconds);
    return *this;
  }
  ProgramFixture& Then(std::function<void()> check) {
    console.Then(std::move(check));
    return *this;
  }
  // F10, then Esc in the save dialog, and J where the program asks whether
  // to end without saving; the last step of a script.
  ProgramFixture& Quit() {
    console.Key(keys::F(10)).Then([this] {
      if (sheet::HasUnsavedChanges(P())) console.Key("J");
    });
    console.Key(keys::Esc);
    return *this;
  }

  // Runs the program through its script. The test fails unless the program
  // ends with `expected` and has used up every key and check of the script
  // (a program that ends early must not pass by skipping its checks).
  void Run(int expected = shell::ExitNormal) {
    const int status = program.Run();
    EXPECT_EQ(status, expected) << "exit status";
    EXPECT_TRUE(console.ScriptDone()) << console.StepsLeft() << " script steps left unused when the program ended";
  }

  // Screen text as UTF-8, for readable expectations.
  std::string Text(int row, int col, int width) {
    return platform::Cp437ToUtf8(Screen().RowText(row).substr(col - 1, width));
  }
  std::string Row(int row) {
    std::string text = Screen().RowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return platform::Cp437ToUtf8(text);
  }
  // The whole screen as UTF-8 lines without trailing blanks, the clock
  // blanked: compared with the screen as literal text.
  std::string Snapshot() {
    std::string text;
    for (int r = 1; r <= Screen().Rows(); ++r) {
      std::string row = Screen().RowText(r);
      if (r == Ed().titleRow) row.replace(sheet::ClockCol - 1, 8, std::string(8, ' '));
      row.erase(row.find_last_not_of(' ') + 1);
      text += (r > 1 ? "\n" : "") + platform::Cp437ToUtf8(row);
    }
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
  // The rectangle of `rows` rows and `cols` columns from (`top`, `left`), a
  // line each, trailing blanks dropped: a box, a message or a part of the
  // sheet as the user reads it.
  std::string Region(int top, int left, int rows, int cols) {
    std::string text;
    for (int r = top; r < top + rows; ++r) {
      std::string line = Text(r, left, cols);
      line.erase(line.find_last_not_of(' ') + 1);
      text += (r > top ? "\n" : "") + line;
    }
    return text;
  }
  // The shown value of input field i and result i.
  std::string Input(int i) { return Text(Ed().firstRow + i, sheet::ValueCol, 9); }
  std::string Result(int i) { return Text(Ed().firstRow + i, sheet::ResultValueCol, 17); }
};

}  // namespace lora::testing
