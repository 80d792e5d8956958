#include "platform/terminal/curses_console.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <deque>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/display.h"
#include "platform/keys.h"
#include "platform/terminal/characters.h"
#include "platform/terminal/cursor_shape.h"
#include "platform/terminal/key_reader.h"
#include "platform/terminal/notice.h"
#include "platform/terminal/raster_view.h"
#include "platform/terminal/signal_rescue.h"
#include "platform/terminal/terminfo.h"
#include "platform/terminal/window_size.h"
#include "platform/write_all.h"

extern char** environ;

namespace lora::platform {
namespace {

using terminal::ColourScheme;
using terminal::Shape;

constexpr std::chrono::milliseconds kResizeWait{300};
// How long after the query a picture waits for the replies that have not
// come: a terminal that answers does so at once, even over a slow link.
constexpr std::chrono::milliseconds kReplyWait{150};
// Inside tmux the terminal outside is asked again when it has not answered
// this long after the start (tmux drops what a pane sends before a client
// shows it), and a picture waits for that answer this long at most; what
// has not come by then does not come: passthrough is off.
constexpr std::chrono::milliseconds kAskAgainAfter{200};
constexpr std::chrono::milliseconds kPassthroughWait{500};
constexpr std::chrono::milliseconds kReplyStep{10};
constexpr int kSparePair = 256;  // the first pair beyond the 16 x 16 of the PC

// One terminal per process: ncurses, the signal handlers and the locale are
// the process's. Held for the life of a console.
std::atomic<bool> g_consoleActive{false};

struct ActiveFlag {
  ActiveFlag() {
    if (g_consoleActive.exchange(true)) throw TerminalError(TerminalProblem(TerminalProblem::Kind::InUse));
  }
  ~ActiveFlag() { g_consoleActive = false; }
  ActiveFlag(const ActiveFlag&) = delete;
  ActiveFlag& operator=(const ActiveFlag&) = delete;
};

struct LocaleSetUp {
  LocaleSetUp() { terminal::SetUpLocale(); }
};

int TerminalFd(FILE* out, FILE* in) {
  for (FILE* f : {out, in})
    if (::isatty(fileno(f))) return fileno(f);
  return -1;
}

// Why the terminal type `term` (nullptr: $TERM) cannot show a full screen.
TerminalProblem UnusableTerminal(const char* term) {
  const char* name = term ? term : std::getenv("TERM");
  if (name == nullptr || *name == '\0') return {TerminalProblem::Kind::TypeNotSet};
  return {TerminalProblem::Kind::UnknownType, name};
}

// What SIGTSTP did before curses installed its own handler (which redraws
// the screen on return), put back before the screen is torn down: a Ctrl-Z
// then must not reach a screen half taken apart.
class SuspendHandler {
 public:
  SuspendHandler() { ::sigaction(SIGTSTP, nullptr, &before_); }
  ~SuspendHandler() { Restore(); }
  SuspendHandler(const SuspendHandler&) = delete;
  SuspendHandler& operator=(const SuspendHandler&) = delete;
  void Restore() { ::sigaction(SIGTSTP, &before_, nullptr); }

 private:
  struct sigaction before_ {};
};

// Holds back SIGTSTP for its lifetime; one that came meanwhile takes effect
// afterwards.
class SuspendHeld {
 public:
  SuspendHeld() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    ::pthread_sigmask(SIG_BLOCK, &set, &before_);
  }
  ~SuspendHeld() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  SuspendHeld(const SuspendHeld&) = delete;
  SuspendHeld& operator=(const SuspendHeld&) = delete;

 private:
  sigset_t before_;
};

// The ncurses screen, from newterm to delscreen.
class CursesScreen {
 public:
  CursesScreen(const char* term, FILE* out, FILE* in) {
    if (terminal::KnownFullScreenTerminal(term, fileno(out))) screen_ = newterm(term, out, in);
    if (screen_ == nullptr) throw TerminalError(UnusableTerminal(term));
    set_term(screen_);
  }
  ~CursesScreen() {
    End();
    delscreen(screen_);
  }
  CursesScreen(const CursesScreen&) = delete;
  CursesScreen& operator=(const CursesScreen&) = delete;

  // Leaves full-screen mode (the terminal modes as before, the normal screen).
  void End() {
    if (ended_) return;
    ended_ = true;
    endwin();
  }

 private:
  SCREEN* screen_ = nullptr;
  bool ended_ = false;
};

cchar_t MakeCell(wchar_t glyph, terminal::CellLook look) {
  cchar_t cc{};
  wchar_t text[2] = {glyph, L'\0'};
  attr_t attrs = A_NORMAL;
  if (look.bold) attrs |= A_BOLD;
  if (look.reverse) attrs |= A_REVERSE;
  if (look.underline) attrs |= A_UNDERLINE;
  int pair = look.pair;
  setcchar(&cc, text, attrs, 0, &pair);
  return cc;
}

// What the terminal in use shows by terminfo, the environment and the window
// size, before any reply.
terminal::TerminalAnswers FirstAnswers(int fd) {
  const auto size = terminal::ReportedSize(fd);
  return terminal::TerminalAnswers(std::max(0, tigetnum(const_cast<char*>("colors"))),
                                   terminal::HasFlag("RGB") || terminal::HasFlag("Tc"), environ,
                                   size ? size->CellWidth() : 0, size ? size->CellHeight() : 0);
}

terminal::SequenceTable KeySequences() {
  terminal::SequenceTable table(terminal::TerminfoKeySequences());
  table.Add(terminal::CommonKeySequences());
  return table;
}

}  // namespace

// Everything a running console holds. The members are set up in this order
// and each undoes itself, so that a step that fails leaves nothing behind.
struct CursesConsole::Session {
  Session(const Options& options)
      : out(options.out),
        in(options.in),
        texts(options.texts),
        rescue(TerminalFd(options.out, options.in)),
        glyphs(terminal::GlyphTable()),
        screen(options.term, options.out, options.in),
        reader(fileno(options.in), KeySequences(), terminal::LocaleCharset(), resize.Fd(), options.waiting),
        cursor(terminal::CursorShapes::FromTerminfo()) {}

  FILE* out;
  FILE* in;
  terminal::ConsoleTexts texts;
  ActiveFlag active;
  terminal::SignalRescue rescue;  // first: armed before the terminal is touched
  LocaleSetUp locale;
  std::array<wchar_t, 256> glyphs;
  terminal::ResizeSignal resize;  // before curses, which then leaves SIGWINCH alone
  SuspendHandler suspend;         // before curses installs its own
  CursesScreen screen;
  terminal::KeyReader reader;
  terminal::CursorShapes cursor;

  ColourScheme scheme = ColourScheme::Mono;
  int colours = 0;
  int blackPair = 0;  // the pair attribute 0 is drawn with
  std::string keypadOn, keypadOff, metaOn, metaOff;

  TextScreen last;               // the screen as last presented
  bool havePresent = false;
  // The version of each row of `last` that ncurses holds (see Draw); empty
  // when ncurses holds something else (a blank window, the notice).
  std::vector<std::uint64_t> drawn;
  bool noticeShown = false;      // the window is too small: the notice is up
  bool warned = false;           // the notice says the calculation is not saved
  int grownFor = 0;              // rows the terminal was last asked to grow to
  int visibility = -1;           // curs_set state sent last
  Shape shape = Shape::Unknown;  // shape sent last
  std::function<bool()> unsaved;
  bool finished = false;

  terminal::TerminalCapabilities caps;
  std::optional<terminal::PixelProtocol> namedPictures;  // the user's choice
  std::optional<terminal::RasterView> view;  // made for the first raster
  const Raster* raster = nullptr;  // the raster on the terminal, or null
  terminal::TerminalCapabilities shownCaps;  // how it was drawn
  std::uint64_t rasterVersion = 0;
  RasterFile rasterFile;  // what became of the raster's file

  // The terminal's replies while they come in (with askTerminal).
  std::optional<terminal::TerminalAnswers> answers;
  terminal::Waiting::Time askedAt{};
  bool askedAgain = false;  // the terminal outside tmux was asked again
  terminal::Waiting::Time askedAgainAt{};
  bool noPassthrough = false;  // the picture is symbols: tmux lets no pixels through
  std::deque<std::string> typed;  // keys read while waiting for the replies

  void Ask();
  bool OutsideSilent() const { return answers && answers->InsideTmux() && !answers->Complete(); }
  void AskOutsideAgain(bool now);
  void TakeSequence(std::string_view sequence);
  void AwaitReplies();
  // Until when replies not come yet are waited for.
  terminal::Waiting::Time ReplyDeadline() const;
  void TakeRepliesOnTheirWay();
  void DrawRaster(bool overShown = false);
  std::string Fitted(const std::string& cp437) const;

  void SendRaw(const std::string& bytes);
  void SetUpColours();
  void SetUpPairZero(const terminal::PairColours& black);
  cchar_t Look(wchar_t glyph, std::uint8_t attr) const;
  void TakeReportedSize();
  bool Fits(int rows) const { return LINES >= rows && COLS >= TextScreen::Columns; }
  int ScreenRows() const { return havePresent ? last.Rows() : 25; }
  bool AskToGrow(int rows);
  void Draw(bool full);
  void PlaceCursor();
  void Update();
  void DrawNotice();
  void HandleResize();
  void NoticeKey(const std::string& key);
  void Close(const TextScreen* finalScreen);
};

// Bytes of our own (cursor shape, window size, modes), in order with what
// ncurses has sent: its output is flushed first.
void CursesConsole::Session::SendRaw(const std::string& bytes) {
  if (bytes.empty()) return;
  std::fflush(out);
  WriteAll(fileno(out), bytes.data(), bytes.size());
}

// Pair 0 is what every update of ncurses ends with. Where the terminal has
// a pair to spare, pair 0 stays the terminal's own colours, which a reset
// restores with no colour codes at all, and black on black (attribute 0)
// moves to that spare pair; otherwise pair 0 is black on black.
void CursesConsole::Session::SetUpPairZero(const terminal::PairColours& black) {
  if (COLOR_PAIRS > kSparePair && use_default_colors() == OK) {
    init_extended_pair(kSparePair, black.fore, black.back);
    blackPair = kSparePair;
  } else {
    assume_default_colors(black.fore, black.back);
  }
}

void CursesConsole::Session::SetUpColours() {
  terminal::TerminalOffer offer;
  offer.reverse = terminal::Capability("rev") != nullptr;
  offer.underline = terminal::Capability("smul") != nullptr;
  if (has_colors() && start_color() == OK) {
    offer.hasColours = true;
    offer.colours = COLORS;
    offer.pairs = COLOR_PAIRS;
    colours = COLORS;
  }
  scheme = terminal::ChooseScheme(offer);
  for (const auto& p : terminal::SchemePairs(scheme)) {
    if (p.pair == 0)
      SetUpPairZero(p);
    else
      init_extended_pair(p.pair, p.fore, p.back);
  }
}

// The size the terminal reports wins over LINES and COLUMNS of the
// environment, which may be stale.
void CursesConsole::Session::TakeReportedSize() {
  for (FILE* f : {out, in}) {
    if (auto size = terminal::ReportedSize(fileno(f))) {
      if (size->rows != LINES || size->cols != COLS) {
        resizeterm(size->rows, size->cols);
        drawn.clear();  // ncurses may have cut its rows
      }
      return;
    }
  }
}

// Asks the terminal to grow (xterm's window operation; terminals that do not
// know it ignore it), keeping a width or height beyond the screen's, and
// gives it a moment to do so. Whether the window changed meanwhile (it then
// needs drawing anew, whatever the request did).
bool CursesConsole::Session::AskToGrow(int rows) {
  if (grownFor == rows || Fits(rows)) return false;
  grownFor = rows;
  SendRaw("\x1b[8;" + std::to_string(std::max(rows, LINES)) + ";" +
          std::to_string(std::max(TextScreen::Columns, COLS)) + "t");
  const terminal::Waiting& clock = reader.Clock();
  const auto deadline = clock.now() + kResizeWait;
  bool resized = false;
  while (!Fits(rows) && clock.Readable(resize.Fd(), deadline)) {
    if (resize.Take()) {
      TakeReportedSize();
      resized = true;
    }
  }
  return resized;
}

cchar_t CursesConsole::Session::Look(wchar_t glyph, std::uint8_t attr) const {
  terminal::CellLook look = terminal::LookOf(scheme, attr);
  if (look.pair == 0 && scheme != ColourScheme::Mono && scheme != ColourScheme::MonoUnderline) look.pair = blackPair;
  return MakeCell(glyph, look);
}

// Hands ncurses the rows of `last` that changed since it was handed them
// (every row when `full`, over a blanked window); ncurses then sends only
// the cells that differ from what the terminal shows.
void CursesConsole::Session::Draw(bool full) {
  noticeShown = false;
  warned = false;
  if (full) werase(stdscr);
  const auto rows = static_cast<std::size_t>(last.Rows());
  if (full || drawn.size() != rows) drawn.assign(rows, 0);
  std::array<cchar_t, TextScreen::Columns> row{};
  for (int r = 0; r < last.Rows(); ++r) {
    const std::uint64_t version = last.RowVersion(r + 1);
    if (drawn[static_cast<std::size_t>(r)] == version) continue;
    for (int c = 0; c < TextScreen::Columns; ++c) {
      const Cell& cell = last.At(r + 1, c + 1);
      row[c] = Look(glyphs[cell.ch], cell.attr);
    }
    mvwadd_wchnstr(stdscr, r, 0, row.data(), TextScreen::Columns);
    drawn[static_cast<std::size_t>(r)] = version;
  }
}

void CursesConsole::Session::PlaceCursor() {
  const bool visible = last.CursorVisible();
  const int vis = cursor.Visibility(visible, terminal::ShapeOf(last.CursorStart()));
  if (vis != visibility) {
    curs_set(vis);
    if (visibility <= 0 && vis > 0) shape = Shape::Unknown;  // cnorm may have reset the shape
    visibility = vis;
  }
  if (visible) wmove(stdscr, last.CursorRow() - 1, last.CursorCol() - 1);
}

void CursesConsole::Session::Update() {
  wnoutrefresh(stdscr);
  doupdate();
  if (visibility > 0 && cursor.CanShape()) {
    const Shape want = terminal::ShapeOf(last.CursorStart());
    if (want != shape) {
      SendRaw(cursor.Bytes(want));
      shape = want;
    }
  }
}

void CursesConsole::Session::DrawNotice() {
  noticeShown = true;
  drawn.clear();
  const int rows = ScreenRows();
  const std::uint8_t look = 0x1F;  // bright white on blue
  const cchar_t blank = Look(L' ', look);
  for (int r = 0; r < LINES; ++r)
    for (int c = 0; c < COLS; ++c) mvwadd_wchnstr(stdscr, r, c, &blank, 1);
  const auto text = terminal::NoticeLines(std::max(COLS, 1), rows, warned, texts);
  for (int r = 0; r < static_cast<int>(text.size()) && r < LINES; ++r) {
    std::vector<cchar_t> cells;
    for (char32_t ch : text[r]) {
      wchar_t g = static_cast<wchar_t>(ch);
      if (::wcwidth(g) != 1) g = L'?';
      cells.push_back(Look(g, look));
    }
    if (!cells.empty()) mvwadd_wchnstr(stdscr, r, 0, cells.data(), static_cast<int>(cells.size()));
  }
  if (visibility != 0) {
    curs_set(0);
    visibility = 0;
  }
  wnoutrefresh(stdscr);
  doupdate();
}

// The raster over a blank window, placed from the top left. A picture that
// is already shown and has only changed (the clock in its head line) gets
// only the rows that changed, drawn over it without blanking the window
// first, so that it does not flicker once a second.
void CursesConsole::Session::DrawRaster(bool overShown) {
  AwaitReplies();
  if (!view) {
    terminal::TerminalCapabilities chosen = namedPictures ? terminal::NameProtocol(caps, *namedPictures) : caps;
    // Pictures for the terminal outside tmux that never answered through
    // passthrough would not show: block symbols, and a note why.
    noPassthrough = chosen.tmuxPassthrough && OutsideSilent();
    if (noPassthrough) {
      chosen.pixels = terminal::PixelProtocol::None;
      chosen.tmuxPassthrough = false;
    }
    chosen.pixels = terminal::ProtocolFor(chosen);
    view.emplace(chosen);
    overShown = false;
  }
  if (view->Capabilities().pixels == terminal::PixelProtocol::None && !Fits(ScreenRows())) {
    // Block symbols in fewer cells than the chart has text cells would set
    // several characters of its texts in one cell and drop all but the last;
    // the notice stands instead, as for the text screen.
    if (!noticeShown || !overShown) DrawNotice();
    rasterVersion = raster->Version();
    return;
  }
  if (noticeShown) overShown = false;
  noticeShown = false;
  warned = false;
  if (!overShown) {
    view->Forget();
    werase(stdscr);
    drawn.clear();
    if (visibility != 0) {
      curs_set(0);
      visibility = 0;
    }
    clearok(curscr, TRUE);
    wnoutrefresh(stdscr);
    doupdate();
  }
  auto bytes = view->Update(*raster, COLS, std::max(1, LINES - 1));
  if (!bytes) {
    // Without chafa: why there is no picture, and what became of its file.
    bytes = "\x1b[1;1H" + Fitted(terminal::RasterNote(false, rasterFile, texts));
  } else if (!overShown) {
    // A file that could not be made is named in the spare row under the
    // picture, which covers nothing of it.
    std::string note = terminal::RasterNote(true, rasterFile, texts);
    if (note.empty() && noPassthrough) note = texts.noPassthrough;
    if (!note.empty()) *bytes += "\x1b[0m\x1b[" + std::to_string(LINES) + ";1H" + Fitted(note);
  }
  SendRaw((overShown ? std::string() : terminal::RemovePictureBytes(shownCaps)) + *bytes);
  shownCaps = view->Capabilities();
  rasterVersion = raster->Version();
}

// A line of the console's own in the terminal's characters, cut to the
// window's width short of its last column, so that the terminal never wraps
// or scrolls for it.
std::string CursesConsole::Session::Fitted(const std::string& cp437) const {
  return terminal::ToLocale(cp437.substr(0, static_cast<std::size_t>(std::max(COLS - 1, 1))));
}

// Sends the query; the replies are taken from the keys as they come.
void CursesConsole::Session::Ask() {
  answers.emplace(FirstAnswers(fileno(out)));
  caps = answers->Capabilities();
  reader.OnSequence([this](std::string_view sequence) { TakeSequence(sequence); });
  askedAt = reader.Clock().now();
  SendRaw(terminal::QueryBytes(answers->InsideTmux()));
}

void CursesConsole::Session::TakeSequence(std::string_view sequence) {
  answers->Take(sequence);
  caps = answers->Capabilities();
  view.reset();  // the next picture is drawn as the replies tell
}

// Inside tmux the terminal outside is asked again, once: a while after the
// start if it has not answered by then (`now` false), or at once for a
// picture.
void CursesConsole::Session::AskOutsideAgain(bool now) {
  if (askedAgain || !OutsideSilent()) return;
  const auto t = reader.Clock().now();
  if (!now && t < askedAt + kAskAgainAfter) return;
  askedAgain = true;
  askedAgainAt = t;
  SendRaw(terminal::PassthroughQueryBytes());
}

terminal::Waiting::Time CursesConsole::Session::ReplyDeadline() const {
  return askedAgain ? std::max(askedAt + kReplyWait, askedAgainAt + kPassthroughWait) : askedAt + kReplyWait;
}

// Replies still on their way when the console ends would reach the shell as
// typed text ("^[[?1;2c" under the last lines): they are read first, within
// the wait a picture gives them, so only an end right after the start waits.
// Keys typed meanwhile end with the program.
void CursesConsole::Session::TakeRepliesOnTheirWay() {
  if (!answers) return;
  const auto deadline = ReplyDeadline();
  try {
    while (!answers->Complete()) {
      const auto now = reader.Clock().now();
      if (now >= deadline) return;
      // The reader takes a reply without returning: short waits end this
      // as soon as the last reply is in.
      reader.Next(std::min(kReplyStep, std::chrono::ceil<std::chrono::milliseconds>(deadline - now)));
    }
  } catch (const SessionEnded&) {
    // The terminal is gone: nothing reaches a shell there.
  }
}

// A picture waits for replies that have not come yet, a short while after
// the query at most (inside tmux, after asking the terminal outside again);
// the keys typed meanwhile are kept.
void CursesConsole::Session::AwaitReplies() {
  if (!answers) return;
  if (answers->InsideTmux() && !answers->Complete()) AskOutsideAgain(true);
  const auto deadline = ReplyDeadline();
  while (!answers->Complete()) {
    const auto now = reader.Clock().now();
    if (now >= deadline) return;
    auto event = reader.Next(std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
    if (event.kind == terminal::KeyReader::Event::Kind::Key)
      typed.push_back(std::move(event.key));
    else if (event.kind == terminal::KeyReader::Event::Kind::Wake && resize.Take())
      TakeReportedSize();  // the picture is drawn for the window's new size
  }
}

void CursesConsole::Session::HandleResize() {
  TakeReportedSize();
  if (raster != nullptr) {
    DrawRaster();  // over a blank window: the terminal may have cut or moved the old picture
    return;
  }
  // The terminal may have reflowed or cut what it showed: everything is
  // sent again.
  clearok(curscr, TRUE);
  if (!havePresent) {
    werase(stdscr);
    drawn.clear();
    wnoutrefresh(stdscr);
    doupdate();
    return;
  }
  if (!Fits(last.Rows())) {
    DrawNotice();
    return;
  }
  Draw(true);
  PlaceCursor();
  Update();
}

// A key typed while the notice shows: F10 (Alt+0 arrives as F10) is the way
// out, every other key is discarded.
void CursesConsole::Session::NoticeKey(const std::string& key) {
  if (key == keys::F(10)) {
    if (warned || (unsaved && !unsaved())) throw SessionEnded(SessionEnded::Reason::UserEnded);
    warned = true;
    DrawNotice();
  } else if (warned) {
    warned = false;  // not a second F10: the warning is withdrawn
    DrawNotice();
  }
}

void CursesConsole::Session::Close(const TextScreen* finalScreen) {
  if (finished) return;
  finished = true;
  TakeRepliesOnTheirWay();
  SuspendHeld held;
  suspend.Restore();
  screen.End();
  SendRaw(cursor.reset + keypadOff + metaOff);
  if (finalScreen != nullptr) {
    std::string text;
    for (const std::string& line : ScreenLines(*finalScreen)) text += terminal::ToLocale(line) + "\n";
    SendRaw(text);
  }
  rescue.Disarm();
}

// ---- The console ---------------------------------------------------------

namespace {

std::string ProblemName(const TerminalProblem& problem) {
  switch (problem.kind) {
    case TerminalProblem::Kind::NoTerminal: return "not a terminal";
    case TerminalProblem::Kind::NoStreams: return "no input or output stream";
    case TerminalProblem::Kind::InUse: return "the terminal is in use";
    case TerminalProblem::Kind::TypeNotSet: return "TERM is not set";
    case TerminalProblem::Kind::UnknownType: return "unusable terminal type " + problem.term;
  }
  return "terminal";
}

}  // namespace

TerminalError::TerminalError(TerminalProblem problem)
    : std::runtime_error(ProblemName(problem)), problem_(std::move(problem)) {}

std::optional<TerminalProblem> CursesConsole::WhyUnavailable(const Options& options) {
  if (options.out == nullptr || options.in == nullptr || !::isatty(fileno(options.out)) ||
      !::isatty(fileno(options.in)))
    return TerminalProblem(TerminalProblem::Kind::NoTerminal);
  if (g_consoleActive) return TerminalProblem(TerminalProblem::Kind::InUse);
  if (!terminal::KnownFullScreenTerminal(options.term, fileno(options.out))) return UnusableTerminal(options.term);
  return std::nullopt;
}

CursesConsole::CursesConsole(const Options& options) {
  if (options.out == nullptr || options.in == nullptr)
    throw TerminalError(TerminalProblem(TerminalProblem::Kind::NoStreams));
  s_ = std::make_unique<Session>(options);
  Session& s = *s_;
  s.namedPictures = options.pictures;

  raw();  // no signals from Ctrl-C, no freezing on Ctrl-S
  noecho();
  nonl();
  // Asked once no reply can be echoed or held for a line end.
  if (options.capabilities != nullptr) {
    s.caps = *options.capabilities;
  } else if (options.askTerminal) {
    s.Ask();
  } else {
    s.caps = FirstAnswers(fileno(options.out)).Capabilities();
  }
  meta(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  typeahead(-1);  // keys are read here, not by curses: every update goes out whole
  s.TakeReportedSize();
  s.SetUpColours();

  // The keypad sends what terminfo says it sends.
  s.keypadOn = terminal::Expand(terminal::Capability("smkx"));
  s.keypadOff = terminal::Expand(terminal::Capability("rmkx"));
  // xterm sends Alt+letter as the letter with the eighth bit set, which in
  // UTF-8 is the same as typing ô or ò; while the program runs it is asked to
  // send Esc and the letter instead, as other terminals do.
  const char* termName = termname();
  if (termName != nullptr && std::string_view(termName).starts_with("xterm")) {
    s.metaOn = "\x1b[?1036s\x1b[?1036h";
    s.metaOff = "\x1b[?1036r";
  }

  // What the signal rescue writes.
  s.rescue.Arm(fileno(s.out), terminal::Expand(terminal::Capability("sgr0")) + s.keypadOff +
                                  terminal::Expand(terminal::Capability("cnorm")) + s.cursor.reset + s.metaOff +
                                  terminal::Expand(terminal::Capability("rmcup")));

  werase(stdscr);
  wnoutrefresh(stdscr);
  doupdate();
  s.SendRaw(s.keypadOn + s.metaOn);
}

CursesConsole::~CursesConsole() { s_->Close(nullptr); }

void CursesConsole::Finish(const TextScreen& screen) { s_->Close(&screen); }

terminal::ColourScheme CursesConsole::Scheme() const { return s_->scheme; }

terminal::TerminalCapabilities CursesConsole::Capabilities() const { return s_->caps; }

bool CursesConsole::CanEnterMode(int mode) { return ModeCanBeEntered(mode, s_->colours); }

void CursesConsole::SetUnsavedChangesQuery(std::function<bool()> query) { s_->unsaved = std::move(query); }

void CursesConsole::Present(const TextScreen& screen) {
  Session& s = *s_;
  if (s.finished) return;
  bool rowsChanged = !s.havePresent || screen.Rows() != s.last.Rows();
  s.rasterFile = {};
  if (s.raster != nullptr) {
    // Back from a picture: the terminal shows nothing of the text screen.
    s.SendRaw(terminal::RemovePictureBytes(s.shownCaps) + "\x1b[0m\x1b[H\x1b[2J");
    s.raster = nullptr;
    clearok(curscr, TRUE);
    rowsChanged = true;
  }
  s.last = screen;
  s.havePresent = true;
  const bool resized = s.AskToGrow(screen.Rows());
  if (resized) clearok(curscr, TRUE);  // the terminal may have cut or moved what it showed
  if (!s.Fits(screen.Rows())) {
    if (!s.noticeShown || rowsChanged || resized) s.DrawNotice();
    return;
  }
  s.Draw(s.noticeShown || rowsChanged || resized);
  s.PlaceCursor();
  s.Update();
}

void CursesConsole::ShowRaster(const Raster& raster) {
  Session& s = *s_;
  if (s.finished) return;
  const bool shown = s.raster == &raster;
  if (shown && s.rasterVersion == raster.Version()) return;
  s.raster = &raster;
  s.DrawRaster(shown);
}

void CursesConsole::NoteRasterFile(const RasterFile& file) { s_->rasterFile = file; }

void CursesConsole::TextModeChanged(int rows) {
  if (!s_->finished && s_->AskToGrow(rows)) s_->HandleResize();
}

std::optional<std::string> CursesConsole::ReadKey(std::chrono::milliseconds wait) {
  Session& s = *s_;
  if (s.finished) {
    std::this_thread::sleep_for(wait);
    return std::nullopt;
  }
  const terminal::Waiting& clock = s.reader.Clock();
  const auto deadline = clock.now() + wait;
  s.AskOutsideAgain(false);
  for (;;) {
    terminal::KeyReader::Event event;
    if (!s.typed.empty()) {
      event = {terminal::KeyReader::Event::Kind::Key, std::move(s.typed.front())};
      s.typed.pop_front();
    } else {
      event = s.reader.Next(std::max<std::chrono::milliseconds>(
          std::chrono::milliseconds(0), std::chrono::ceil<std::chrono::milliseconds>(deadline - clock.now())));
    }
    switch (event.kind) {
      case terminal::KeyReader::Event::Kind::Timeout:
        return std::nullopt;
      case terminal::KeyReader::Event::Kind::Wake:
        if (s.resize.Take()) s.HandleResize();
        break;
      case terminal::KeyReader::Event::Kind::Key:
        if (!s.noticeShown) return event.key;
        s.NoticeKey(event.key);
        break;
    }
  }
}

}  // namespace lora::platform
