// What the environment and the terminal's replies, as they come in, tell of
// the terminal.
#include "platform/terminal/capabilities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Keys and other sequences handed over are no replies and end no wait.
TEST(TerminalAnswersTest, OtherSequencesAreNoReplies) {
  const char* plain[] = {"TERM=xterm-256color", nullptr};
  TerminalAnswers a(256, false, plain, 0, 0);
  for (const char* s : {"\x1b[23~", "\x1b[1;5A", "\x1bs", "\x1b]11;rgb:0/0/0\x07", "\x1b[12;40R"}) a.Take(s);
  EXPECT_FALSE(a.Complete());
  EXPECT_EQ(a.Capabilities().pixels, PixelProtocol::None);
}

}  // namespace
}  // namespace lora::platform::terminal
