// What the environment, the terminal's replies as they come in or waited
// for, and the window's size tell of the terminal.
#include "platform/terminal/capabilities.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/terminal/window_size.h"

namespace lora::platform::terminal {
namespace {

TerminalCapabilities FromEnvironment(std::vector<const char*> env) {
  env.push_back(nullptr);
  return Combine(256, false, env.data(), {}, 0, 0);
}

// Variables are found by their whole name, never by a name they start
// with; tmux is known by $TMUX and by a TERM of its own.
TEST(TerminalEnvironment, VariablesByTheirWholeName) {
  struct Case {
    const char* what;
    std::vector<const char*> env;
    bool direct, tmux;
    PixelProtocol pixels;
  };
  const Case cases[] = {
      {"COLORTERM=truecolor", {"COLORTERM=truecolor"}, true, false, PixelProtocol::None},
      {"COLORTERM=24bit", {"COLORTERM=24bit"}, true, false, PixelProtocol::None},
      {"COLORTERM with another value", {"COLORTERM=yes"}, false, false, PixelProtocol::None},
      {"TERM=tmux-256color without $TMUX (ssh from inside tmux)", {"TERM=tmux-256color"}, false, true,
       PixelProtocol::None},
      {"TERM=tmux without $TMUX", {"TERM=tmux"}, false, true, PixelProtocol::None},
      {"$TMUX alone", {"TMUX=/tmp/tmux-1/default,1,0"}, false, true, PixelProtocol::None},
      {"a name that starts with TMUX is not $TMUX", {"TMUX_PANE=%1", "TMUXX=1"}, false, false, PixelProtocol::None},
      {"a name that starts with TERM is not $TERM", {"TERM_PROGRAM=tmux", "TERMINAL=tmux-x"}, false, false,
       PixelProtocol::None},
      {"a name that starts with COLORTERM", {"COLORTERM_X=truecolor"}, false, false, PixelProtocol::None},
      {"kitty by its window", {"KITTY_WINDOW_ID=1"}, false, false, PixelProtocol::Kitty},
      {"a name that starts with KITTY_WINDOW_ID", {"KITTY_WINDOW_ID_OLD=1"}, false, false, PixelProtocol::None},
      {"iTerm2 by LC_TERMINAL", {"LC_TERMINAL=iTerm2"}, false, false, PixelProtocol::Iterm2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TerminalCapabilities caps = FromEnvironment(c.env);
    EXPECT_EQ(caps.directColour, c.direct);
    EXPECT_EQ(caps.insideTmux, c.tmux);
    EXPECT_EQ(caps.pixels, c.pixels);
  }
}

// The replies as the key reader hands them over, one sequence at a time:
// inside tmux two attribute replies are awaited, tmux's own and the outer
// terminal's; the cell size from the window, else from the reply, else 8 x 16.
TEST(TerminalAnswersTest, RepliesOneAtATime) {
  const char* plain[] = {"TERM=xterm-256color", nullptr};
  const char* tmux[] = {"TERM=screen", "TMUX=/tmp/tmux-1/default,1,0", nullptr};

  TerminalAnswers a(256, false, plain, 0, 0);
  EXPECT_FALSE(a.Complete());
  a.Take("\x1b[6;20;10t");
  EXPECT_FALSE(a.Complete()) << "the size is no attribute reply";
  a.Take("\x1b[?62;4;22c");
  EXPECT_TRUE(a.Complete());
  EXPECT_EQ(a.Capabilities().pixels, PixelProtocol::Sixel);
  EXPECT_EQ(a.Capabilities().cellWidth, 10);
  EXPECT_EQ(a.Capabilities().cellHeight, 20);

  TerminalAnswers t(256, false, tmux, 0, 0);
  EXPECT_TRUE(t.InsideTmux());
  t.Take("\x1b[?1;2c");
  EXPECT_FALSE(t.Complete()) << "tmux's own reply; the outer terminal's is awaited";
  t.Take("\x1b[?62;4c");
  EXPECT_TRUE(t.Complete());
  EXPECT_EQ(t.Capabilities().pixels, PixelProtocol::Sixel);
  EXPECT_TRUE(t.Capabilities().tmuxPassthrough);

  struct Size {
    const char* what;
    int ioctlW, ioctlH;
    std::string reply;
    int w, h;
  };
  const Size sizes[] = {
      {"the window's pixels first", 9, 18, "\x1b[6;20;10t", 9, 18},
      {"then the reply", 0, 0, "\x1b[6;20;10t", 10, 20},
      {"an unknown size: 8 x 16", 0, 0, "", 8, 16},
      {"a reply of 0 x 0 is no size", 0, 0, "\x1b[6;0;0t", 8, 16},
      {"half a size from the window is no size", 9, 0, "", 8, 16},
  };
  for (const Size& s : sizes) {
    SCOPED_TRACE(s.what);
    TerminalAnswers answers(256, false, plain, s.ioctlW, s.ioctlH);
    if (!s.reply.empty()) answers.Take(s.reply);
    EXPECT_EQ(answers.Capabilities().cellWidth, s.w);
    EXPECT_EQ(answers.Capabilities().cellHeight, s.h);
  }
}

// Cell sizes as the reply and the window's pixels give them: what no cell
// has (beyond 256 x 512, zero, a sign, a number that overflows an int, a
// parameter missing) is no size, and the next source, else 8 x 16, holds.
TEST(TerminalAnswersTest, SizesNoCellHasAreNoSize) {
  struct Case {
    const char* what;
    std::string reply;
    int ioctlW, ioctlH;
    int w, h;
  };
  const Case cases[] = {
      {"sane", "[6;20;10t", 0, 0, 10, 20},
      {"the largest cell", "[6;512;256t", 0, 0, 256, 512},
      {"one pixel", "[6;1;1t", 0, 0, 1, 1},
      {"absurd", "[6;99999;99999t", 0, 0, 8, 16},
      {"2000 x 2000", "[6;2000;2000t", 0, 0, 8, 16},
      {"a pixel too high", "[6;513;256t", 0, 0, 8, 16},
      {"a pixel too wide", "[6;512;257t", 0, 0, 8, 16},
      {"zero", "[6;0;10t", 0, 0, 8, 16},
      {"negative", "[6;-20;-10t", 0, 0, 8, 16},
      {"a negative width", "[6;20;-10t", 0, 0, 8, 16},
      {"digits beyond any int", "[6;99999999999999999999;10t", 0, 0, 8, 16},
      {"2^32 + 20 and 2^32 + 10, which wrap to 20 and 10", "[6;4294967316;4294967306t", 0, 0, 8, 16},
      {"a parameter missing", "[6;;10t", 0, 0, 8, 16},
      {"a sub-parameter", "[6;20:1;10t", 0, 0, 8, 16},
      {"four parameters", "[6;20;10;1t", 0, 0, 8, 16},
      {"an absurd window, a sane reply", "[6;20;10t", 2000, 2000, 10, 20},
      {"a negative window, a sane reply", "[6;20;10t", -8, -16, 10, 20},
      {"the window's largest cell", "", 256, 512, 256, 512},
      {"a window beyond it, no reply", "", 257, 16, 8, 16},
  };
  const char* plain[] = {"TERM=xterm-256color", nullptr};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TerminalAnswers answers(256, false, plain, c.ioctlW, c.ioctlH);
    if (!c.reply.empty()) answers.Take(c.reply);
    EXPECT_EQ(answers.Capabilities().cellWidth, c.w);
    EXPECT_EQ(answers.Capabilities().cellHeight, c.h);
  }
}

// The window's pixels as a terminal sets them (TIOCSWINSZ): beyond 16384 a
// side they are not reported, and a cell from them that no cell has is none.
TEST(TerminalWindow, PixelsNoWindowHasAreNotReported) {
  struct Case {
    const char* what;
    unsigned short rows, cols, xpixel, ypixel;
    WindowSize size;
    int cellW, cellH;
  };
  const Case cases[] = {
      {"8 x 16 cells", 25, 80, 640, 400, {25, 80, 640, 400}, 8, 16},
      {"no pixels", 25, 80, 0, 0, {25, 80, 0, 0}, 0, 0},
      {"65535 x 65535 pixels", 25, 80, 65535, 65535, {25, 80, 0, 0}, 0, 0},
      {"65535 pixels wide only", 25, 80, 65535, 400, {25, 80, 0, 0}, 0, 0},
      {"the widest window", 25, 80, 16384, 400, {25, 80, 16384, 400}, 204, 16},
      {"a pixel wider", 25, 80, 16385, 400, {25, 80, 0, 0}, 0, 0},
      {"a window whose cells no cell is", 2, 2, 16000, 16000, {2, 2, 16000, 16000}, 0, 0},
      {"fewer pixels than cells", 25, 80, 40, 20, {25, 80, 40, 20}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int master = -1, slave = -1;
    winsize ws{};
    ws.ws_row = c.rows;
    ws.ws_col = c.cols;
    ws.ws_xpixel = c.xpixel;
    ws.ws_ypixel = c.ypixel;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &ws), 0);
    const auto size = ReportedSize(slave);
    ::close(master);
    ::close(slave);
    ASSERT_TRUE(size);
    EXPECT_EQ(*size, c.size);
    EXPECT_EQ(size->CellWidth(), c.cellW);
    EXPECT_EQ(size->CellHeight(), c.cellH);
  }
}

// Keys and other sequences handed over are no replies and end no wait.
TEST(TerminalAnswersTest, OtherSequencesAreNoReplies) {
  const char* plain[] = {"TERM=xterm-256color", nullptr};
  TerminalAnswers a(256, false, plain, 0, 0);
  for (const char* s : {"\x1b[23~", "\x1b[1;5A", "\x1bs", "\x1b]11;rgb:0/0/0\x07", "\x1b[12;40R"}) a.Take(s);
  EXPECT_FALSE(a.Complete());
  EXPECT_EQ(a.Capabilities().pixels, PixelProtocol::None);
}

// Asking and waiting (QueryTerminal) on a pseudo-terminal: the replies are
// read until the awaited attribute reply has come, not until the time is
// up, and what the terminal sends after it (a key typed) is left to the
// keyboard. The terminal sends its key once the answer is taken, or after
// a second while the replies are still being read.
TEST(QueryTerminalTest, ReadsUpToTheAttributesReplyAndLeavesWhatFollows) {
  ::unsetenv("TMUX");
  int master = -1, slave = -1;
  termios raw{};
  ::cfmakeraw(&raw);
  ASSERT_EQ(::openpty(&master, &slave, nullptr, &raw, nullptr), 0);
  std::atomic<bool> answered{false};
  std::thread terminal([&] {
    std::string query;
    char buf[256];
    while (!query.ends_with("\x1b[c")) {
      pollfd asked{master, POLLIN, 0};
      if (::poll(&asked, 1, 5000) != 1) return;  // never asked
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) return;
      query.append(buf, static_cast<std::size_t>(n));
    }
    const std::string reply = "\x1b[6;20;10t\x1b[?62;4c";
    ASSERT_EQ(::write(master, reply.data(), reply.size()), static_cast<ssize_t>(reply.size()));
    for (int i = 0; i < 1000 && !answered; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(::write(master, "x", 1), 1);
  });
  const TerminalCapabilities caps = QueryTerminal(slave, slave, "xterm-256color", std::chrono::seconds(10));
  answered = true;
  terminal.join();
  EXPECT_EQ(caps.pixels, PixelProtocol::Sixel);
  EXPECT_EQ(caps.cellWidth * 100 + caps.cellHeight, 1020);
  pollfd p{slave, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 1000), 1) << "the key is still there";
  char key = 0;
  EXPECT_EQ(::read(slave, &key, 1), 1);
  EXPECT_EQ(key, 'x');
  ::close(master);
  ::close(slave);
}

}  // namespace
}  // namespace lora::platform::terminal
