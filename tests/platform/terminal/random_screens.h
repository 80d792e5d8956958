// Seeded sequences of text screens for proving the diff renderer: each
// screen grows out of the one before by a few random changes (cells,
// blocks, printed text, scrolling, the cursor), now and then by a wholly new
// screen.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "platform/text_screen.h"

namespace lora::testing {

inline std::vector<platform::TextScreen> RandomScreens(unsigned seed, int count, int rows = 25) {
  using platform::Cell;
  using platform::TextScreen;
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto randomCell = [&] { return Cell{static_cast<std::uint8_t>(pick(0, 255)), static_cast<std::uint8_t>(pick(0, 255))}; };

  std::vector<TextScreen> screens;
  TextScreen s(rows);
  for (int i = 0; i < count; ++i) {
    switch (pick(0, 9)) {
      case 0:  // a wholly new screen
        for (int r = 1; r <= rows; ++r)
          for (int c = 1; c <= TextScreen::Columns; ++c) s.Put(r, c, randomCell());
        break;
      case 1:  // a block in one cell's look
      case 2: {
        const int r0 = pick(1, rows), c0 = pick(1, TextScreen::Columns);
        const int r1 = pick(r0, rows), c1 = pick(c0, TextScreen::Columns);
        const Cell cell = randomCell();
        for (int r = r0; r <= r1; ++r)
          for (int c = c0; c <= c1; ++c) s.Put(r, c, cell);
        break;
      }
      case 3: {  // text printed at the cursor, scrolling past the last row now and then
        s.SetColor(pick(0, 15), pick(0, 15));
        s.Locate(pick(rows - 2, rows), pick(1, TextScreen::Columns));
        std::string text;
        for (int n = pick(1, 120); n > 0; --n) text += static_cast<char>(pick(32, 255));
        s.Print(text);
        break;
      }
      case 4:  // the cursor alone
        break;
      default:  // a few cells
        for (int n = pick(1, 30); n > 0; --n) s.Put(pick(1, rows), pick(1, TextScreen::Columns), randomCell());
        break;
    }
    s.Locate(pick(1, rows), pick(1, TextScreen::Columns));
    s.SetCursorVisible(pick(0, 3) != 0);
    if (pick(0, 1) == 0)
      s.SetCursorShape(10, 13);
    else
      s.SetCursorShape(12, 13);
    screens.push_back(s);
  }
  return screens;
}

}  // namespace lora::testing
