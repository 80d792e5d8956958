#include "platform/terminal/curses_console.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <string_view>
#include <thread>

#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/headless/scripted_console.h"
#include "platform/write_all.h"

namespace lora::platform {
namespace {

using terminal::ColourScheme;
using terminal::InputEvent;
using SteadyClock = std::chrono::steady_clock;

// One terminal per process: ncurses, the signal handlers and the locale are
// the process's.
std::atomic<bool> g_consoleActive{false};

// ---- Fatal signals -------------------------------------------------------
//
// ncurses puts the terminal back itself on SIGINT and SIGTERM (but without
// the cursor shape), and not at all on the others. The handler writes reset
// strings fetched beforehand, restores the terminal modes saved before
// full-screen mode began, and lets the signal take its default course.
// Everything it touches is prepared in advance; it calls only write,
// tcsetattr, sigaction and raise.

constexpr int kFatalSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

struct SignalRescue {
  char reset[1024];
  std::size_t resetLength = 0;
  int outFd = -1;
  int ttyFd = -1;  // where the terminal modes were saved, -1: none
  termios savedModes{};
  struct sigaction previous[std::size(kFatalSignals)];
  bool installed = false;
};
SignalRescue g_rescue;

extern "C" void RescueTerminal(int sig) {
  const int savedErrno = errno;
  WriteAll(g_rescue.outFd, g_rescue.reset, g_rescue.resetLength);
  if (g_rescue.ttyFd >= 0) ::tcsetattr(g_rescue.ttyFd, TCSANOW, &g_rescue.savedModes);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  ::raise(sig);  // delivered with the default action once the handler returns
  errno = savedErrno;
}

void InstallRescue() {
  struct sigaction sa {};
  sa.sa_handler = RescueTerminal;
  sigemptyset(&sa.sa_mask);
  for (int s : kFatalSignals) sigaddset(&sa.sa_mask, s);  // one rescue at a time
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    struct sigaction old {};
    ::sigaction(kFatalSignals[i], &sa, &old);
    // SIGINT and SIGTERM: what was there before ncurses installed its own.
    if (kFatalSignals[i] != SIGINT && kFatalSignals[i] != SIGTERM) g_rescue.previous[i] = old;
  }
  g_rescue.installed = true;
}

void RemoveRescue() {
  if (!g_rescue.installed) return;
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) ::sigaction(kFatalSignals[i], &g_rescue.previous[i], nullptr);
  g_rescue.installed = false;
}

// ---- Terminfo strings ----------------------------------------------------

const char* Capability(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<char*>(-1) || *s == '\0') return nullptr;
  return s;
}

// tputs writes through a plain function; this collects its output, so that
// padding is dealt with as ncurses does and the bytes can be sent later.
std::string* g_collect = nullptr;
extern "C" int CollectChar(int c) {
  g_collect->push_back(static_cast<char>(c));
  return c;
}

std::string Expand(const char* cap) {
  std::string out;
  if (cap == nullptr) return out;
  g_collect = &out;
  tputs(cap, 1, CollectChar);
  g_collect = nullptr;
  return out;
}

// ---- Characters ----------------------------------------------------------

// What each code page 437 byte is shown as; a glyph the locale cannot show in
// one column becomes '?'.
std::array<wchar_t, 256> g_glyphs{};

void PrepareGlyphs() {
  for (int b = 0; b < 256; ++b) {
    wchar_t g = static_cast<wchar_t>(Cp437ToUnicode(static_cast<std::uint8_t>(b)));
    if (b == 0) g = L' ';
    if (::wcwidth(g) != 1) g = b < 0x80 && b >= 0x20 ? static_cast<wchar_t>(b) : L'?';
    g_glyphs[b] = g;
  }
}

// A code page 437 text in the characters of the current locale.
std::string ToLocale(std::string_view cp437) {
  std::string out;
  std::mbstate_t state{};
  char buf[MB_LEN_MAX];
  for (unsigned char b : cp437) {
    wchar_t w = b >= 0x20 && b < 0x7F ? static_cast<wchar_t>(b) : static_cast<wchar_t>(Cp437ToUnicode(b));
    std::size_t n = std::wcrtomb(buf, w, &state);
    if (n == static_cast<std::size_t>(-1)) {
      state = {};
      out += '?';
    } else {
      out.append(buf, n);
    }
  }
  return out;
}

// The locale decides how curses turns characters into bytes; with none
// configured at all it is plain ASCII, and box characters and umlauts would
// not show, so UTF-8 is taken then.
void SetUpLocale() {
  std::setlocale(LC_ALL, "");
  const char* ctype = std::setlocale(LC_CTYPE, nullptr);
  if (ctype == nullptr || std::strcmp(ctype, "C") == 0 || std::strcmp(ctype, "POSIX") == 0)
    std::setlocale(LC_CTYPE, "C.UTF-8");
}

cchar_t MakeCell(wchar_t glyph, terminal::CellLook look) {
  cchar_t cc{};
  wchar_t text[2] = {glyph, L'\0'};
  attr_t attrs = A_NORMAL;
  if (look.bold) attrs |= A_BOLD;
  if (look.reverse) attrs |= A_REVERSE;
  setcchar(&cc, text, attrs, static_cast<short>(look.pair), nullptr);
  return cc;
}

// Breaks a text into lines of at most `width` characters at blanks.
std::vector<std::u32string> Wrap(std::u32string_view text, int width) {
  std::vector<std::u32string> wrapped;
  std::u32string line;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = text.find(U' ', i);
    if (end == std::u32string_view::npos) end = text.size();
    std::u32string_view word = text.substr(i, end - i);
    i = end + 1;
    while (!word.empty()) {
      const std::size_t w = static_cast<std::size_t>(width);
      const std::size_t room = line.empty() ? w : line.size() + 1 < w ? w - line.size() - 1 : 0;
      if (word.size() <= room) {
        if (!line.empty()) line += U' ';
        line += word;
        word = {};
      } else if (line.empty()) {  // a word longer than the line: cut it
        line = word.substr(0, room);
        word.remove_prefix(room);
        wrapped.push_back(std::move(line));
        line.clear();
      } else {
        wrapped.push_back(std::move(line));
        line.clear();
      }
    }
  }
  if (!line.empty()) wrapped.push_back(std::move(line));
  return wrapped;
}

constexpr int kResizeWaitMs = 300;

}  // namespace

// ---- Start and end -------------------------------------------------------

namespace {

// Whether the terminal type is known and can place the cursor (without that
// there is no full screen). Asked before newterm, which does not free what
// it has taken when the type is unknown.
bool KnownFullScreenTerminal(const char* term, int fd) {
  int err = 0;
  TERMINAL* saved = cur_term;
  if (setupterm(term, fd, &err) != OK) return false;
  const bool usable = Capability("cup") != nullptr;
  del_curterm(cur_term);
  set_curterm(saved);
  return usable;
}

}  // namespace

bool CursesConsole::TerminalAvailable(const Options& options) {
  if (options.out == nullptr || options.in == nullptr) return false;
  if (!::isatty(fileno(options.out)) || !::isatty(fileno(options.in))) return false;
  if (g_consoleActive) return false;
  return KnownFullScreenTerminal(options.term, fileno(options.out));
}

CursesConsole::CursesConsole(const Options& options) : out_(options.out), in_(options.in) {
  if (out_ == nullptr || in_ == nullptr) throw TerminalError("Kein Terminal: Ein- oder Ausgabe fehlt");
  if (g_consoleActive.exchange(true)) throw TerminalError("Das Terminal wird schon benutzt");

  SetUpLocale();
  PrepareGlyphs();

  // The terminal modes as the shell left them, for the signal rescue.
  g_rescue.outFd = fileno(out_);
  g_rescue.ttyFd = -1;
  for (int fd : {fileno(out_), fileno(in_)}) {
    if (::isatty(fd) && ::tcgetattr(fd, &g_rescue.savedModes) == 0) {
      g_rescue.ttyFd = fd;
      break;
    }
  }
  // SIGINT and SIGTERM as they are before ncurses takes them over.
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i)
    if (kFatalSignals[i] == SIGINT || kFatalSignals[i] == SIGTERM) ::sigaction(kFatalSignals[i], nullptr, &g_rescue.previous[i]);

  SCREEN* sp = KnownFullScreenTerminal(options.term, fileno(out_)) ? newterm(options.term, out_, in_) : nullptr;
  if (sp == nullptr) {
    g_consoleActive = false;
    const char* term = options.term ? options.term : std::getenv("TERM");
    if (term == nullptr || *term == '\0') throw TerminalError("Der Terminaltyp ist unbekannt (TERM ist nicht gesetzt)");
    throw TerminalError(std::string("Das Terminal \"") + term +
                        "\" ist unbekannt oder für eine Bildschirmmaske nicht geeignet");
  }
  screen_ = sp;
  set_term(sp);

  raw();  // no signals from Ctrl-C, no freezing on Ctrl-S
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  set_escdelay(25);  // Esc alone answers at once

  for (const auto& extra : terminal::ExtraKeySequences())
    if (key_defined(extra.sequence) == 0) define_key(extra.sequence, extra.keyCode);

  SetUpColours();

  if (const char* ss = Capability("Ss")) {
    shapeBlock_ = Expand(tiparm(ss, 1));      // blinking block
    shapeUnderline_ = Expand(tiparm(ss, 3));  // blinking underline
    const char* se = Capability("Se");
    shapeReset_ = se ? Expand(se) : Expand(tiparm(ss, 0));
  } else {
    const char* vvis = Capability("cvvis");
    const char* norm = Capability("cnorm");
    veryVisible_ = vvis != nullptr && norm != nullptr && std::strcmp(vvis, norm) != 0;
  }

  // xterm sends Alt+letter as the letter with the eighth bit set, which in
  // UTF-8 is the same as typing ô or ò; while the program runs it is asked to
  // send Esc and the letter instead, as other terminals do.
  const char* termName = termname();
  std::string metaOn;
  if (termName != nullptr && std::string_view(termName).starts_with("xterm")) {
    metaOn = "\x1b[?1036s\x1b[?1036h";
    metaOff_ = "\x1b[?1036r";
  }

  // The strings the signal rescue writes.
  std::string reset = Expand(Capability("sgr0")) + Expand(Capability("rmkx")) + Expand(Capability("cnorm")) +
                      shapeReset_ + metaOff_ + Expand(Capability("rmcup"));
  reset.resize(std::min(reset.size(), sizeof g_rescue.reset));
  std::memcpy(g_rescue.reset, reset.data(), reset.size());
  g_rescue.resetLength = reset.size();
  InstallRescue();

  werase(stdscr);
  wnoutrefresh(stdscr);
  doupdate();
  SendRaw(metaOn);
}

CursesConsole::~CursesConsole() { Close(nullptr); }

void CursesConsole::Finish(const TextScreen& screen) { Close(&screen); }

void CursesConsole::Close(const TextScreen* finalScreen) {
  if (finished_) return;
  finished_ = true;
  endwin();
  SendRaw(shapeReset_ + metaOff_);
  if (finalScreen != nullptr) {
    std::string text;
    for (const std::string& line : ScreenLines(*finalScreen)) text += ToLocale(line) + "\n";
    SendRaw(text);
  }
  RemoveRescue();
  delscreen(static_cast<SCREEN*>(screen_));
  screen_ = nullptr;
  g_consoleActive = false;
}

void CursesConsole::SetUpColours() {
  colours_ = 0;
  scheme_ = ColourScheme::Mono;
  if (!has_colors() || start_color() != OK) return;
  colours_ = COLORS;
  scheme_ = terminal::ChooseScheme(true, COLORS, COLOR_PAIRS);
  for (const auto& p : terminal::SchemePairs(scheme_)) {
    if (p.pair == 0)
      assume_default_colors(p.fore, p.back);
    else
      init_pair(static_cast<short>(p.pair), static_cast<short>(p.fore), static_cast<short>(p.back));
  }
}

// Bytes of our own (cursor shape, window size, modes), in order with what
// ncurses has sent: its output is flushed first.
void CursesConsole::SendRaw(const std::string& bytes) {
  if (bytes.empty()) return;
  std::fflush(out_);
  WriteAll(fileno(out_), bytes.data(), bytes.size());
}

bool CursesConsole::CanEnterMode(int mode) { return ModeCanBeEntered(mode, colours_); }

// ---- Showing the screen --------------------------------------------------

bool CursesConsole::Fits(int rows) const { return LINES >= rows && COLS >= TextScreen::Columns; }

void CursesConsole::Present(const TextScreen& screen) {
  if (finished_) return;
  const bool rowsChanged = !havePresent_ || screen.Rows() != last_.Rows();
  last_ = screen;
  havePresent_ = true;
  if (!Fits(screen.Rows())) {
    if (!noticeShown_ || rowsChanged) DrawNotice();
    return;
  }
  Draw(noticeShown_ || rowsChanged || !shownValid_);
  PlaceCursor();
  Update();
}

void CursesConsole::Draw(bool full) {
  noticeShown_ = false;
  const int rows = last_.Rows();
  const std::size_t cells = static_cast<std::size_t>(rows) * TextScreen::Columns;
  if (full) {
    werase(stdscr);
    shown_.assign(cells, Cell{});
  }
  std::array<cchar_t, TextScreen::Columns> run{};
  for (int r = 0; r < rows; ++r) {
    Cell* shownRow = &shown_[static_cast<std::size_t>(r) * TextScreen::Columns];
    int c = 0;
    while (c < TextScreen::Columns) {
      const Cell& cell = last_.At(r + 1, c + 1);
      if (!full && cell == shownRow[c]) {
        ++c;
        continue;
      }
      const int start = c;
      int n = 0;
      while (c < TextScreen::Columns) {
        const Cell& next = last_.At(r + 1, c + 1);
        if (!full && next == shownRow[c]) break;
        run[n++] = MakeCell(g_glyphs[next.ch], terminal::LookOf(scheme_, next.attr));
        shownRow[c] = next;
        ++c;
      }
      mvwadd_wchnstr(stdscr, r, start, run.data(), n);
    }
  }
  shownValid_ = true;
}

void CursesConsole::PlaceCursor() {
  const bool visible = last_.CursorVisible();
  const Shape want = last_.CursorStart() <= 11 ? Shape::Block : Shape::Underline;
  const int vis = !visible ? 0 : (veryVisible_ && want == Shape::Block ? 2 : 1);
  if (vis != visibility_) {
    curs_set(vis);
    if (visibility_ <= 0 && vis > 0) shape_ = Shape::Unknown;  // cnorm may have reset the shape
    visibility_ = vis;
  }
  if (visible) wmove(stdscr, last_.CursorRow() - 1, last_.CursorCol() - 1);
}

void CursesConsole::Update() {
  wnoutrefresh(stdscr);
  doupdate();
  if (visibility_ > 0 && !shapeBlock_.empty()) {
    const Shape want = last_.CursorStart() <= 11 ? Shape::Block : Shape::Underline;
    if (want != shape_) {
      SendRaw(want == Shape::Block ? shapeBlock_ : shapeUnderline_);
      shape_ = want;
    }
  }
}

void CursesConsole::DrawNotice() {
  noticeShown_ = true;
  shownValid_ = false;
  const int rows = havePresent_ ? last_.Rows() : 25;
  std::u32string text = U"Fenster zu klein: bitte auf mindestens 80 x ";
  for (char d : std::to_string(rows)) text += static_cast<char32_t>(d);
  text += U" Zeichen vergrößern";
  const terminal::CellLook look = terminal::LookOf(scheme_, 0x1F);  // bright white on blue
  const cchar_t blank = MakeCell(L' ', look);
  for (int r = 0; r < LINES; ++r)
    for (int c = 0; c < COLS; ++c) mvwadd_wchnstr(stdscr, r, c, &blank, 1);
  const auto wrapped = Wrap(text, std::max(COLS, 1));
  for (int r = 0; r < static_cast<int>(wrapped.size()) && r < LINES; ++r) {
    std::vector<cchar_t> cells;
    for (char32_t ch : wrapped[r]) {
      wchar_t g = static_cast<wchar_t>(ch);
      if (::wcwidth(g) != 1) g = L'?';
      cells.push_back(MakeCell(g, look));
    }
    mvwadd_wchnstr(stdscr, r, 0, cells.data(), static_cast<int>(cells.size()));
  }
  if (visibility_ != 0) {
    curs_set(0);
    visibility_ = 0;
  }
  wnoutrefresh(stdscr);
  doupdate();
}

void CursesConsole::HandleResize() {
  // ncurses has taken the new size already; the terminal may have reflowed
  // or cut what it showed, so everything is sent again.
  clearok(curscr, TRUE);
  if (!havePresent_) {
    werase(stdscr);
    wnoutrefresh(stdscr);
    doupdate();
    return;
  }
  if (!Fits(last_.Rows())) {
    DrawNotice();
    return;
  }
  Draw(true);
  PlaceCursor();
  Update();
}

void CursesConsole::TextModeChanged(int rows) {
  if (finished_ || Fits(rows)) return;
  // Ask the terminal to grow (xterm's window operation; terminals that do
  // not know it ignore it), keeping a width or height beyond the screen's.
  SendRaw("\x1b[8;" + std::to_string(std::max(rows, LINES)) + ";" +
          std::to_string(std::max(TextScreen::Columns, COLS)) + "t");
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(kResizeWaitMs);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    if (left <= 0) break;
    auto ev = NextEvent(static_cast<int>(left));
    if (!ev) break;
    if (ev->keyCode && ev->code == static_cast<std::uint32_t>(KEY_RESIZE)) {
      HandleResize();
      if (Fits(rows)) break;
    } else {
      pending_.push_back(*ev);  // typed meanwhile: kept for ReadKey
    }
  }
}

// ---- Keyboard ------------------------------------------------------------

std::optional<InputEvent> CursesConsole::NextEvent(int timeoutMs) {
  wtimeout(stdscr, timeoutMs);
  wint_t wc = 0;
  const int r = wget_wch(stdscr, &wc);
  if (r == ERR) return std::nullopt;
  return InputEvent{static_cast<std::uint32_t>(wc), r == KEY_CODE_YES};
}

std::optional<std::string> CursesConsole::ReadKey(std::chrono::milliseconds wait) {
  if (finished_) {
    std::this_thread::sleep_for(wait);
    return std::nullopt;
  }
  const auto deadline = SteadyClock::now() + wait;
  const terminal::PollInput more = [this]() -> std::optional<InputEvent> {
    if (!pending_.empty()) {
      InputEvent ev = pending_.front();
      pending_.pop_front();
      return ev;
    }
    return NextEvent(0);
  };
  for (;;) {
    std::optional<InputEvent> ev;
    if (!pending_.empty()) {
      ev = pending_.front();
      pending_.pop_front();
    } else {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
      ev = NextEvent(static_cast<int>(std::clamp<long long>(left, 0, 60'000)));
      if (!ev) {
        const auto now = SteadyClock::now();
        if (now >= deadline) return std::nullopt;
        // Back early without a key (a signal, or input at its end): wait a
        // little rather than spin.
        std::this_thread::sleep_for(std::min<SteadyClock::duration>(deadline - now, std::chrono::milliseconds(10)));
        continue;
      }
    }
    terminal::Decoded d = terminal::DecodeKey(*ev, more);
    if (d.putBack) pending_.push_front(*d.putBack);
    if (d.resize)
      HandleResize();
    else if (d.key && !noticeShown_)  // keys typed while the notice shows are discarded
      return d.key;
  }
}

}  // namespace lora::platform
