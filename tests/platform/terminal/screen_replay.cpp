// Shows a seeded sequence of random screens, for the test that proves the
// diff renderer: either every screen one after another, or only the last.
//
//   screen_replay SEED COUNT all|last READY-FILE
//
// When the last screen is shown, READY-FILE is created; then the program
// waits for Ctrl+Q.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "platform/terminal/curses_console.h"
#include "tests/platform/terminal/random_screens.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: screen_replay SEED COUNT all|last READY-FILE\n";
    return 2;
  }
  const unsigned seed = static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10));
  const int count = std::atoi(argv[2]);
  const bool all = std::strcmp(argv[3], "all") == 0;
  const auto screens = lora::testing::RandomScreens(seed, count);
  try {
    lora::platform::CursesConsole console;
    if (all)
      for (const auto& s : screens) console.Present(s);
    else
      console.Present(screens.back());
    if (FILE* f = std::fopen(argv[4], "w")) std::fclose(f);
    for (;;) {
      auto key = console.ReadKey(std::chrono::milliseconds(500));
      if (key && *key == "\x11") break;
    }
    console.Finish(screens.back());
  } catch (const lora::platform::TerminalError& e) {
    std::cerr << "screen_replay: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
