// The flush of the text screen through ncurses: only the rows that changed
// since the last flush are handed to ncurses, and what the terminal shows
// in the end is what a full redraw of the last screen shows. The bytes are
// replayed on a virtual terminal.
#define NCURSES_NOMACROS
#include <curses.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "platform/cp437.h"
#include "platform/terminal/characters.h"
#include "platform/terminal/colours.h"
#include "platform/terminal/curses_console.h"
#include "tests/platform/terminal/random_screens.h"
#include "tests/platform/terminal/test_texts.h"
#include "tests/platform/terminal/test_waiting.h"
#include "tests/platform/terminal/virtual_terminal.h"

namespace lora::platform {
namespace {

using testing::TerminalCell;
using testing::VirtualTerminal;

// A console on xterm-256color writing into a file of `rows` x 80.
class FlushedConsole {
 public:
  explicit FlushedConsole(int rows) : rows_(rows) {
    ::setenv("LINES", std::to_string(rows).c_str(), 1);
    ::setenv("COLUMNS", "80", 1);
    out_ = std::tmpfile();
    in_ = std::fopen("/dev/null", "r");
    CursesConsole::Options options{out_, in_, "xterm-256color"};
    options.waiting = clock_.Clock();
    options.texts = terminal::TestTexts();
    console_ = std::make_unique<CursesConsole>(options);
  }
  ~FlushedConsole() {
    console_.reset();
    std::fclose(out_);
    std::fclose(in_);
    ::unsetenv("LINES");
    ::unsetenv("COLUMNS");
  }
  FlushedConsole(const FlushedConsole&) = delete;
  FlushedConsole& operator=(const FlushedConsole&) = delete;

  CursesConsole& Console() { return *console_; }

  // Everything sent so far, replayed.
  VirtualTerminal Shown() const {
    std::fflush(out_);
    struct stat st {};
    ::fstat(fileno(out_), &st);
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    if (!bytes.empty()) {
      EXPECT_EQ(::pread(fileno(out_), bytes.data(), bytes.size(), 0), st.st_size);
    }
    VirtualTerminal vt(rows_, 80);
    vt.Feed(bytes);
    return vt;
  }

 private:
  int rows_;
  terminal::TestWaiting clock_;
  FILE* out_ = nullptr;
  FILE* in_ = nullptr;
  std::unique_ptr<CursesConsole> console_;
};

// How xterm-256color shows a cell of the screen.
TerminalCell Expected(const Cell& cell) {
  TerminalCell t;
  t.glyph.clear();
  AppendUtf8(t.glyph, static_cast<char32_t>(terminal::GlyphTable()[cell.ch]));
  t.fore = terminal::CursesColour(cell.attr & 15);
  t.back = terminal::CursesColour(cell.attr >> 4);
  return VirtualTerminal::Seen(t);
}

std::string Where(int row, int col) { return "row " + std::to_string(row) + " col " + std::to_string(col); }

// The picture on the terminal is the screen's, cell by cell; returns how
// many cells differ (and names the first few).
int Differences(const VirtualTerminal& vt, const TextScreen& screen, const std::string& what) {
  int wrong = 0;
  for (int r = 1; r <= screen.Rows(); ++r)
    for (int c = 1; c <= TextScreen::Columns; ++c) {
      const TerminalCell got = VirtualTerminal::Seen(vt.At(r, c)), want = Expected(screen.At(r, c));
      if (got == want) continue;
      if (++wrong <= 3)
        ADD_FAILURE() << what << ", " << Where(r, c) << ": '" << got.glyph << "' " << got.fore << "/" << got.back
                      << ", expected '" << want.glyph << "' " << want.fore << "/" << want.back;
    }
  return wrong;
}

// Over seeded random screens, presented one after another and now and then
// an earlier one again (another copy, with the versions of its time): the
// terminal ends in the picture of a full redraw of the last one on a fresh
// console, and that picture is the screen, with its cursor.
TEST(ScreenFlush, IncrementalUpdatesEndInThePictureOfAFullRedraw) {
  struct Case {
    unsigned seed;
    int rows;
  };
  const Case cases[] = {{1, 25}, {2, 25}, {3, 25}, {4, 25}, {5, 25}, {6, 25}, {7, 43}, {8, 43}};
  for (const Case& c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed) + ", " + std::to_string(c.rows) + " rows");
    const auto screens = testing::RandomScreens(c.seed, 150, c.rows);
    const TextScreen& last = screens.back();
    std::mt19937 rng(c.seed);
    VirtualTerminal incremental(c.rows, 80), full(c.rows, 80);
    {
      FlushedConsole console(c.rows);
      for (std::size_t i = 0; i < screens.size(); ++i) {
        if (i > 0 && rng() % 8 == 0) console.Console().Present(screens[rng() % i]);
        console.Console().Present(screens[i]);
      }
      incremental = console.Shown();
    }
    {
      FlushedConsole console(c.rows);
      console.Console().Present(last);
      full = console.Shown();
    }
    EXPECT_EQ(incremental.Unknown(), std::vector<std::string>{});
    EXPECT_EQ(full.Unknown(), std::vector<std::string>{});
    EXPECT_EQ(Differences(full, last, "full redraw"), 0);
    EXPECT_EQ(Differences(incremental, last, "incremental"), 0);
    EXPECT_EQ(incremental.CursorVisible(), last.CursorVisible());
    EXPECT_EQ(full.CursorVisible(), last.CursorVisible());
    if (last.CursorVisible()) {
      EXPECT_EQ(Where(incremental.CursorRow(), incremental.CursorCol()), Where(last.CursorRow(), last.CursorCol()));
      EXPECT_EQ(Where(full.CursorRow(), full.CursorCol()), Where(last.CursorRow(), last.CursorCol()));
    }
  }
}

// A screen of 25 rows with a text in each.
TextScreen Lines() {
  TextScreen s(25);
  s.SetColor(15, 1);
  s.Clear();
  for (int r = 1; r <= 25; ++r) {
    s.Locate(r, 1);
    s.Print("Zeile " + std::to_string(r));
  }
  return s;
}

// Which rows a change hands to ncurses. The test writes a mark into the
// first cell of every row of ncurses' own window behind the console's
// back: a row the console hands over again loses the mark, one it leaves
// alone keeps it, and ncurses sends it to the terminal.
TEST(ScreenFlush, OnlyTheRowsThatChangedAreHandedToNcurses) {
  struct Case {
    const char* what;
    std::function<TextScreen(const TextScreen&)> next;
    std::set<int> handed;
  };
  std::set<int> all;
  for (int r = 1; r <= 25; ++r) all.insert(r);
  const Case cases[] = {
      {"one cell",
       [](const TextScreen& s) {
         TextScreen n = s;
         n.Put(10, 30, Cell{'7', 0x1F});
         return n;
       },
       {10}},
      {"text going on in the next row",
       [](const TextScreen& s) {
         TextScreen n = s;
         n.Locate(3, 78);
         n.Print("12345");
         return n;
       },
       {3, 4}},
      {"the cursor alone",
       [](const TextScreen& s) {
         TextScreen n = s;
         n.Locate(20, 40);
         n.SetCursorShape(10, 13);
         return n;
       },
       {}},
      {"the same text written again", [](const TextScreen& s) {
         TextScreen n = s;
         n.Locate(5, 1);
         n.Print("Zeile 5");
         return n;
       },
       {}},
      {"the same screen made anew", [](const TextScreen&) { return Lines(); }, all},
      {"cleared", [](const TextScreen& s) {
         TextScreen n = s;
         n.Clear();
         return n;
       },
       all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FlushedConsole console(25);
    const TextScreen first = Lines();
    console.Console().Present(first);
    for (int r = 0; r < 25; ++r) mvwaddch(stdscr, r, 0, 'Q');
    const TextScreen next = c.next(first);
    console.Console().Present(next);
    const VirtualTerminal vt = console.Shown();
    for (int r = 1; r <= 25; ++r) {
      SCOPED_TRACE("row " + std::to_string(r));
      EXPECT_EQ(vt.At(r, 1).glyph == "Q", c.handed.count(r) == 0) << "the mark is " << (c.handed.count(r) ? "kept" : "lost");
      if (c.handed.count(r)) {
        EXPECT_EQ(VirtualTerminal::Seen(vt.At(r, 2)), Expected(next.At(r, 2)));
      }
    }
  }
}

}  // namespace
}  // namespace lora::platform
