/*
 * Finds out what the terminal can draw by sending it queries and merging its replies with
 * terminfo, the environment and the window's size. Reply bytes go through ParseReplies into a
 * ReplyFacts, and Combine ranks the sources into one TerminalCapabilities. QueryTerminal does this
 * in one blocking call, with the terminal's input mode changed for the length of the wait.
 * TerminalAnswers does it piecemeal: Take gathers bytes, while Complete and Capabilities parse the
 * whole record anew at each call, so the result can change as replies arrive.
 */
#include "platform/terminal/capabilities.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/terminal/window_size.h"
#include "platform/write_all.h"

extern char** environ;

namespace lora::platform::terminal {
namespace {

constexpr char Esc = '\x1b';

const char* Env(const char* const* envp, const char* name) {
  const std::size_t n = std::strlen(name);
  // A null envp counts as an empty environment. The '=' test keeps TERM from matching
  // TERM_PROGRAM=…, which has '_' at that place.
  for (const char* const* e = envp; e && *e; ++e)
    if (std::strncmp(*e, name, n) == 0 && (*e)[n] == '=') return *e + n + 1;
  return nullptr;
}

bool EnvIs(const char* const* envp, const char* name, std::string_view value) {
  const char* v = Env(envp, name);
  return v != nullptr && value == v;
}

bool EnvStarts(const char* const* envp, const char* name, std::string_view prefix) {
  const char* v = Env(envp, name);
  return v != nullptr && std::string_view(v).starts_with(prefix);
}

// An empty field before a ';' counts as 0, an empty last one adds nothing: ";4" gives {0, 4}, "4;"
// gives {4}.
std::vector<int> Numbers(std::string_view params) {
  std::vector<int> out;
  int n = 0;
  bool have = false;
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      n = n * 10 + (c - '0');
      have = true;
      // Capped at every digit, so the next step reaches 100000 * 10 + 9 at most and cannot
      // overflow.
      if (n > 100000) n = 100000;
    } else if (c == ';') {
      out.push_back(have ? n : 0);
      n = 0;
      have = false;
    }
  }
  if (have) out.push_back(n);
  return out;
}

// The parameters of a reply that holds whole numbers only (a cell size):
// nothing when one is empty or holds anything but digits (a sign, a colon).
// Numbers beyond a million stay at a million, which no size reaches.
std::optional<std::vector<int>> WholeNumbers(std::string_view params) {
  std::vector<int> out;
  std::size_t start = 0;
  for (;;) {
    // The last field has no ';' behind it, so npos is cut to the end of the text. After a trailing
    // ';' the field is empty and the whole reply is refused.
    const std::size_t end = std::min(params.find(';', start), params.size());
    const std::string_view digits = params.substr(start, end - start);
    if (digits.empty()) return std::nullopt;
    int n = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      n = std::min(n * 10 + (c - '0'), 1000000);
    }
    out.push_back(n);
    if (end == params.size()) return out;
    start = end + 1;
  }
}

}  // namespace

ReplyFacts ParseReplies(std::string_view b) {
  ReplyFacts f;
  std::size_t i = 0;
  while (i < b.size()) {
    if (b[i] != Esc || i + 1 >= b.size()) {
      ++i;
      continue;
    }
    if (b[i + 1] == '[') {
      // CSI: parameters up to the final byte.
      std::size_t j = i + 2;
      while (j < b.size() && (static_cast<unsigned char>(b[j]) < 0x40 || static_cast<unsigned char>(b[j]) > 0x7E)) ++j;
      // A reply cut off before its final byte counts for nothing yet; callers parse the whole
      // buffer again once more bytes have come.
      if (j >= b.size()) break;
      std::string_view params = b.substr(i + 2, j - i - 2);
      const char final = b[j];
      if (final == 'c' && params.starts_with('?')) {
        bool sixel = false;
        for (int n : Numbers(params.substr(1))) sixel = sixel || n == 4;
        // The first reply is kept apart because inside tmux it is tmux's own, and Combine then
        // needs no passthrough for sixel.
        if (f.attributeReplies == 0)
          f.sixelFirst = sixel;
        else
          f.sixelLater = f.sixelLater || sixel;
        ++f.attributeReplies;
      } else if (final == 't') {
        // CSI 6 ; height ; width t, a size that a cell can have.
        const auto n = WholeNumbers(params);
        // Height comes before width in the reply: ESC [ 6 ; 16 ; 8 t is a cell 8 wide and 16 high.
        if (n && n->size() == 3 && (*n)[0] == 6 && PlausibleCell((*n)[2], (*n)[1])) {
          f.cellHeight = (*n)[1];
          f.cellWidth = (*n)[2];
        }
      }
      i = j + 1;
    } else if (b[i + 1] == '_') {
      // APC up to ESC \ (the string terminator).
      std::size_t end = b.find("\x1b\\", i + 2);
      std::string_view body = b.substr(i + 2, end == std::string_view::npos ? std::string_view::npos : end - i - 2);
      if (body.starts_with('G') && body.find(";OK") != std::string_view::npos) f.kitty = true;
      if (end == std::string_view::npos) break;
      i = end + 2;
    } else {
      i += 2;
    }
  }
  return f;
}

std::string TmuxPassthrough(std::string_view bytes) {
  std::string out = "\x1bPtmux;";
  for (char c : bytes) {
    if (c == Esc) out += Esc;
    out += c;
  }
  out += "\x1b\\";
  return out;
}

namespace {
const std::string KittyQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
const std::string AttributesQuery = "\x1b[c";
}  // namespace

std::string PassthroughQueryBytes() { return TmuxPassthrough(KittyQuery) + TmuxPassthrough(AttributesQuery); }

std::string QueryBytes(bool insideTmux) {
  const std::string& attributes = AttributesQuery;
  // Inside tmux the kitty query goes only to the terminal outside, while the cell size is asked of
  // tmux itself.
  std::string q = insideTmux ? PassthroughQueryBytes() : KittyQuery;
  q += "\x1b[16t";
  // Last: tmux answers it itself at once, so its reply comes first.
  q += attributes;
  return q;
}

TerminalCapabilities Combine(int colours, bool terminfoDirect, const char* const* envp, const ReplyFacts& r,
                             int ioctlCellWidth, int ioctlCellHeight) {
  TerminalCapabilities c;
  c.colours = colours;
  c.directColour = terminfoDirect || EnvIs(envp, "COLORTERM", "truecolor") || EnvIs(envp, "COLORTERM", "24bit");
  c.insideTmux = Env(envp, "TMUX") != nullptr || EnvStarts(envp, "TERM", "tmux");

  // These two hints count only outside tmux; inside it the replies alone decide on pixels.
  const bool kittyEnv = Env(envp, "KITTY_WINDOW_ID") != nullptr || EnvIs(envp, "TERM", "xterm-kitty");
  const bool itermEnv = EnvIs(envp, "TERM_PROGRAM", "iTerm.app") || EnvIs(envp, "LC_TERMINAL", "iTerm2");
  if (c.insideTmux) {
    // tmux draws sixel itself when it was built with it; otherwise only what
    // answered through passthrough reaches the terminal outside.
    if (r.sixelFirst) {
      c.pixels = PixelProtocol::Sixel;
    } else if (r.kitty) {
      c.pixels = PixelProtocol::Kitty;
      c.tmuxPassthrough = true;
    } else if (r.sixelLater) {
      c.pixels = PixelProtocol::Sixel;
      c.tmuxPassthrough = true;
    }
  } else if (r.kitty || kittyEnv) {
    // Kitty wins over iTerm2 and sixel comes last, so a terminal that reports both kitty and sixel
    // gets kitty.
    c.pixels = PixelProtocol::Kitty;
  } else if (itermEnv) {
    c.pixels = PixelProtocol::Iterm2;
  } else if (r.sixelFirst || r.sixelLater) {
    c.pixels = PixelProtocol::Sixel;
  }

  // Width and height are taken from the same source, never mixed; if neither source is plausible,
  // the defaults stay.
  if (PlausibleCell(ioctlCellWidth, ioctlCellHeight)) {
    c.cellWidth = ioctlCellWidth;
    c.cellHeight = ioctlCellHeight;
  } else if (PlausibleCell(r.cellWidth, r.cellHeight)) {
    c.cellWidth = r.cellWidth;
    c.cellHeight = r.cellHeight;
  }
  return c;
}

// The second reply may never come, as when tmux has passthrough off, so a wait for this count
// needs a time limit too.
int AwaitedReplies(bool insideTmux) { return insideTmux ? 2 : 1; }

TerminalAnswers::TerminalAnswers(int colours, bool terminfoDirect, const char* const* envp, int ioctlCellWidth,
                                 int ioctlCellHeight)
    : colours_(colours), direct_(terminfoDirect), cellWidth_(ioctlCellWidth), cellHeight_(ioctlCellHeight) {
  for (const char* const* e = envp; e && *e; ++e) env_.emplace_back(*e);
  // Capabilities reads env_ and replies_ but not insideTmux_, so it can be called here once env_
  // is filled.
  insideTmux_ = Capabilities().insideTmux;
}

void TerminalAnswers::Take(std::string_view sequence) {
  // Only what a reply can start with; a bounded record of them.
  if (sequence.size() < 3 || sequence[0] != Esc || (sequence[1] != '[' && sequence[1] != '_')) return;
  // A sequence that would pass the limit is dropped whole, so the record never holds half of one.
  if (replies_.size() + sequence.size() > 8192) return;
  replies_ += sequence;
}

bool TerminalAnswers::Complete() const {
  // At least, not exactly: asking the outer terminal again can bring more replies than awaited.
  return ParseReplies(replies_).attributeReplies >= AwaitedReplies(insideTmux_);
}

TerminalCapabilities TerminalAnswers::Capabilities() const {
  std::vector<const char*> envp;
  for (const std::string& e : env_) envp.push_back(e.c_str());
  // Env walks the list up to this null. The pointers before it belong to env_ and serve for this
  // call only.
  envp.push_back(nullptr);
  return Combine(colours_, direct_, envp.data(), ParseReplies(replies_), cellWidth_, cellHeight_);
}

namespace {

// Reads replies until `wanted` attribute replies have come or the time is up.
std::string ReadReplies(int fd, int wanted, std::chrono::milliseconds timeout) {
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (ParseReplies(got).attributeReplies >= wanted) break;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    // Also keeps a negative time from poll, which would wait without end.
    if (left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, static_cast<int>(left));
    // The time left is worked out anew from the deadline, so signals do not lengthen the wait.
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    char buf[512];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
    // Bounds a flood of input that holds no awaited reply. Checked after the append, so got ends
    // at 65536 + 512 bytes at most.
    if (got.size() > 65536) break;
  }
  return got;
}

}  // namespace

int TerminalColours(int outFd, const char* term, bool* direct) {
  int colours = 0;
  bool rgb = false;
  int err = 0;
  // setupterm replaces cur_term; the one in use is put back below, so a running curses screen
  // keeps its own.
  TERMINAL* saved = cur_term;
  // With an err pointer given, setupterm returns on an unknown type instead of ending the program.
  if (setupterm(term, outFd, &err) == OK) {
    // tigetnum gives a negative number for a missing capability, which becomes 0 colours.
    colours = std::max(0, tigetnum(const_cast<char*>("colors")));
    rgb = tigetflag(const_cast<char*>("RGB")) > 0 || tigetflag(const_cast<char*>("Tc")) > 0;
    del_curterm(cur_term);
  }
  set_curterm(saved);
  if (direct != nullptr) *direct = rgb;
  return colours;
}

TerminalCapabilities QueryTerminal(int inFd, int outFd, const char* term, std::chrono::milliseconds timeout) {
  bool direct = false;
  const int colours = TerminalColours(outFd, term, &direct);

  const auto size = ReportedSize(outFd);
  const int cellW = size ? size->CellWidth() : 0, cellH = size ? size->CellHeight() : 0;

  const char* const* envp = environ;
  ReplyFacts replies;
  termios saved{};
  if (::isatty(inFd) && ::isatty(outFd) && ::tcgetattr(inFd, &saved) == 0) {
    termios raw = saved;
    // Without ICANON a reply can be read though no line end follows it; without ECHO it does not
    // appear on the screen.
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    // With both at 0 a read returns at once with what is there; the waiting is left to poll in
    // ReadReplies.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (::tcsetattr(inFd, TCSANOW, &raw) == 0) {
      // Combine with no facts but the environment, so that the query and the final result judge
      // tmux by the same rule.
      const bool tmux = Combine(0, false, envp, {}, 0, 0).insideTmux;
      const std::string q = QueryBytes(tmux);
      // If the query cannot be written, nothing is waited for and replies stays empty; the saved
      // modes are put back either way.
      if (WriteAll(outFd, q.data(), q.size()) == 0)
        replies = ParseReplies(ReadReplies(inFd, AwaitedReplies(tmux), timeout));
      ::tcsetattr(inFd, TCSANOW, &saved);
    }
  }
  return Combine(colours, direct, envp, replies, cellW, cellH);
}

}  // namespace lora::platform::terminal
