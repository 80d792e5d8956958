// What the terminal can show: its colours (terminfo), whether it draws pixel
// graphics (sixel, kitty, iTerm2) and how large a character cell is in
// pixels. The terminal itself is asked too, since the environment often does
// not tell (xterm's sixel, the outer terminal of a tmux session); its replies
// come in while the program runs (TerminalAnswers) or are waited for
// (QueryTerminal).
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace lora::platform::terminal {

enum class PixelProtocol { None, Sixel, Kitty, Iterm2 };

struct TerminalCapabilities {
  int colours = 0;            // what terminfo says; 0 without a known terminal
  bool directColour = false;  // 24-bit colour (COLORTERM, terminfo RGB or Tc)
  PixelProtocol pixels = PixelProtocol::None;
  bool pixelsNamed = false;  // `pixels` was named by the user: nothing is guessed
  // Image sequences must be wrapped for tmux passthrough (the terminal
  // outside a tmux session draws them).
  bool tmuxPassthrough = false;
  bool insideTmux = false;
  int cellWidth = 8;  // pixels of a character cell
  int cellHeight = 16;
};

// What the replies to the queries tell.
struct ReplyFacts {
  int attributeReplies = 0;  // primary device attributes replies seen
  bool sixelFirst = false;   // the first such reply lists 4 (sixel)
  bool sixelLater = false;   // a later one does (the terminal behind tmux)
  bool kitty = false;        // an OK to the kitty graphics query
  // From CSI 6 ; height ; width t; 0 where the reply is none or names a
  // size no cell has (see PlausibleCell).
  int cellWidth = 0, cellHeight = 0;
};

// Reads the terminal's replies: ESC [ ? … c, ESC _ G … ESC \, ESC [ 6 ; h ; w t.
// Other bytes are skipped.
ReplyFacts ParseReplies(std::string_view bytes);

// The queries sent: a kitty graphics query, the cell size (CSI 16 t) and the
// primary device attributes (CSI c), which every terminal answers and so
// ends the wait. Inside tmux the kitty and attribute queries are also sent
// through passthrough, to reach the terminal outside.
std::string QueryBytes(bool insideTmux);

// The queries for the terminal outside a tmux session, through
// passthrough: the kitty graphics query and the primary device
// attributes. tmux drops them while no client shows the pane (the moment
// a session starts) and whenever passthrough is off; asked again, they tell
// which it was.
std::string PassthroughQueryBytes();

// Puts the facts of the environment (TERM, COLORTERM, TERM_PROGRAM, TMUX …)
// and of the replies together. The cell size is the window's (from its
// pixels), else the reply's, else 8 x 16; a size no cell has counts as none.
TerminalCapabilities Combine(int colours, bool terminfoDirect, const char* const* envp, const ReplyFacts& replies,
                             int ioctlCellWidth, int ioctlCellHeight);

// The attribute replies that end the wait for the replies: one, and inside
// tmux a second one from the terminal outside.
int AwaitedReplies(bool insideTmux);

// The replies to the query as they come in, beside what terminfo, the
// environment and the window size tell.
class TerminalAnswers {
 public:
  // `envp` is read here and not kept.
  TerminalAnswers(int colours, bool terminfoDirect, const char* const* envp, int ioctlCellWidth, int ioctlCellHeight);

  // A sequence the terminal sent that is no key; replies among them count.
  void Take(std::string_view sequence);
  // Every awaited reply has come.
  bool Complete() const;
  bool InsideTmux() const { return insideTmux_; }
  // What is known so far.
  TerminalCapabilities Capabilities() const;

 private:
  int colours_;
  bool direct_;
  std::vector<std::string> env_;
  int cellWidth_, cellHeight_;
  bool insideTmux_;
  std::string replies_;  // the replies' bytes so far
};

// Wraps a sequence for tmux passthrough: ESC P tmux ; … ESC \ with every
// ESC inside doubled.
std::string TmuxPassthrough(std::string_view bytes);

// The colours terminfo gives the terminal type (`term` nullptr: $TERM) and
// whether it has 24-bit colour; 0 for an unknown type. Sends nothing.
int TerminalColours(int outFd, const char* term = nullptr, bool* direct = nullptr);

// Asks the terminal on `inFd` / `outFd` (both must be terminals, else only
// terminfo and the environment are used). `term` nullptr: $TERM. Waits at
// most `timeout` for the replies.
TerminalCapabilities QueryTerminal(int inFd, int outFd, const char* term = nullptr,
                                   std::chrono::milliseconds timeout = std::chrono::milliseconds(150));

}  // namespace lora::platform::terminal
