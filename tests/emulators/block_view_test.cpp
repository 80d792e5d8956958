// The block view (a terminal without pixels: tmux alone) of both editions'
// print-run chart on 16 and 8 colours, read back from the pane's characters
// and colours and held against LORANDIX.PNG of the same run.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>

#include "platform/raster.h"
#include "platform/terminal/colours.h"
#include "tests/e2e/programs_fixture.h"
#include "tests/emulators/x_session.h"
#include "tests/matchers.h"
#include "tests/temp_dir.h"
#include "tests/tmux_session.h"

namespace lora::testing {
namespace {

using namespace std::chrono_literals;

// The VGA colour of an RGB value of the raster's PNG.
int PaletteIndexOf(std::uint32_t rgb) {
  const auto& palette = platform::VgaPalette();
  for (int i = 0; i < 16; ++i) {
    const platform::Rgb c = palette[static_cast<std::size_t>(i)];
    // Packs the entry as 0xRRGGBB, the form the raster's pixels have: r 0x55, g 0x55, b 0xFF gives
    // 0x5555FF.
    if ((std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b) == rgb) return i;
  }
  return -1;
}

// Compares the cell's whole text, so a symbol with anything beside it does not count. The set
// holds blocks filled from the left or right edge, and the full block.
bool VerticalSymbol(const std::string& ch) {
  // ▉ ▊ ▋ ▌ ▍ ▎ ▏ ▐ ▕ █
  for (const char* s : {"\u2589", "\u258a", "\u258b", "\u258c", "\u258d", "\u258e", "\u258f", "\u2590", "\u2595",
                        "\u2588"})
    if (ch == s) return true;
  return false;
}

struct Case {
  const char* what;
  const char* program;
  int rows;
  const char* term;
  int colours;
};

TEST(BlockView, ThePrintRunChartKeepsItsBreakEvenLineInTheRastersColours) {
  if (!TmuxSession::Installed()) GTEST_SKIP() << "tmux is not installed";
  const Case cases[] = {
      {"lorandix, 16 colours", LORANDIX, 26, "xterm-16color", 16},
      {"lorapix, 16 colours", LORAPIX, 44, "xterm-16color", 16},
      {"lorandix, 8 colours", LORANDIX, 26, "xterm", 8},
      {"lorapix, 8 colours", LORAPIX, 44, "xterm", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case: the LORANDIX.PNG waited for below can only come from this case's
    // run.
    TempDir dir;
    std::filesystem::copy_file(SAMPLE_DAT, dir.Path() / "LORANDIX.DAT");
    TmuxSession t("cd " + ShellQuote(dir.Path().string()) + " && exec " + c.program, 80, c.rows, c.term);
    ASSERT_TRUE(t.WaitFor("F10 = Ende")) << t.Capture();
    ASSERT_NO_FATAL_FAILURE(AskForSampleChart(t, "V"));
    // Waits for both, since the file and the caption need not appear at the same moment; the pause
    // after it lets the rest of the pane settle before it is read.
    ASSERT_TRUE(t.WaitUntil([&] {
      return dir.Exists("LORANDIX.PNG") && t.Capture().find("Auflagen-Grafik") != std::string::npos;
    })) << t.Capture();
    std::this_thread::sleep_for(300ms);
    const PaneGrid pane = t.CaptureCells();
    const std::optional<Image> raster = ReadPng(dir.Path() / "LORANDIX.PNG");
    ASSERT_TRUE(raster);

    // The chart's rows: down to its caption, in the last of them.
    int chartRows = 0;
    for (std::size_t r = 0; r < pane.size(); ++r) {
      std::string text;
      for (const PaneCell& cell : pane[r]) text += cell.ch;
      // The last row with the caption wins; its index plus one is the number of rows, so index 24
      // gives 25.
      if (text.find("Auflagen-Grafik") != std::string::npos) chartRows = static_cast<int>(r) + 1;
    }
    ASSERT_GT(chartRows, 10);

    // The colours the terminal shows for the raster's own.
    auto shown = [&](int pc) {
      const int colour = platform::terminal::CursesColour(pc);
      // On 8 colours the bright bit is dropped: 12 becomes 4 and 15 becomes 7, so a bright colour
      // and its dark one count as the same.
      return c.colours == 16 ? colour : colour & 7;
    };
    std::set<int> allowed = {-1};
    for (std::uint32_t p : raster->pixels) allowed.insert(shown(PaletteIndexOf(p)));
    int filled = 0;
    std::string foreign;
    for (int r = 0; r < chartRows; ++r)
      for (std::size_t col = 0; col < pane[static_cast<std::size_t>(r)].size(); ++col) {
        const PaneCell& cell = pane[static_cast<std::size_t>(r)][col];
        for (int colour : {cell.fore, cell.back})
          if (!allowed.contains(colour) && foreign.empty())
            foreign = "colour " + std::to_string(colour) + " in row " + std::to_string(r + 1) + ", column " +
                      std::to_string(col + 1);
        // Counts a cell once at most, and by its background alone.
        filled += cell.back == shown(colour::LightGreen) || cell.back == shown(colour::LightRed);
      }
    EXPECT_EQ(foreign, "") << "a colour the raster does not have";
    EXPECT_GT(filled, 40) << "cells of the profit and loss areas in their colours";

    // The break-even line: the longest line of one pixel inside the plot,
    // in the raster; in the pane a vertical symbol in white in its column.
    int lineX = -1, from = 0, to = -1;
    for (int x = 120; x < 616; ++x) {
      int start = -1;
      // Runs one step past the last row, where `on` is false before any pixel is read, so a run
      // that reaches the bottom edge is closed too.
      for (int y = 0; y <= 480; ++y) {
        const bool on = y < 480 && raster->At(x, y) == 0xFFFFFF && raster->At(x - 1, y) != 0xFFFFFF &&
                        raster->At(x + 1, y) != 0xFFFFFF;
        if (on && start < 0) start = y;
        if (!on && start >= 0) {
          // Compares lengths: rows 100 to 299 end at y 300 and give 200. The first run beats the
          // initial 0, and of equal runs the leftmost stays.
          if (y - start > to - from + 1) {
            lineX = x;
            from = start;
            to = y - 1;
          }
          start = -1;
        }
      }
    }
    ASSERT_GE(lineX, 0);
    ASSERT_GT(to - from, 40) << "the raster has its break-even line";
    // 640 pixels over 80 columns are 8 to a column: x 300 lies in column index 37.
    const int white = shown(colour::BrightWhite), col = lineX / 8;
    int rows = 0, lit = 0;
    // Leaves out the rows holding the line's two ends, which it may fill only in part. With 25
    // chart rows, pixels 100 to 299 fall in rows 5 to 15, and 6 to 14 are checked.
    for (int r = from * chartRows / 480 + 1; r < to * chartRows / 480; ++r) {
      ++rows;
      bool here = false;
      for (int cc = std::max(col - 1, 0); cc <= col + 1; ++cc) {
        const PaneCell& cell = pane[static_cast<std::size_t>(r)][static_cast<std::size_t>(cc)];
        // White may be either colour of the cell, as the line can be the symbol itself or the
        // ground beside it.
        here = here || (VerticalSymbol(cell.ch) && (cell.fore == white || cell.back == white));
      }
      lit += here;
    }
    // Without this, a range of no rows would pass the next check as 0 of 0.
    EXPECT_GT(rows, 2);
    EXPECT_EQ(lit, rows) << "the break-even line at x " << lineX << " in column " << col + 1 << "\n" << t.Capture();
    t.Keys("Escape");
    ASSERT_TRUE(t.WaitFor("F10 = Ende")) << t.Capture();
  }
}

}  // namespace
}  // namespace lora::testing
