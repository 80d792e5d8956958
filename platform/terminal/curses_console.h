// The console on a real terminal, through ncurses: shows the text screen,
// reads the keyboard as PC key codes, copes with a window that is too small
// and leaves the terminal sane at the end, also after a fatal signal.
//
// The jobs sit in files of their own: signal_rescue (fatal signals),
// terminfo (capabilities and key sequences), characters (locale and glyphs),
// colours (schemes), cursor_shape, window_size (size and resizing), notice
// (the small-window notice), key_decoder and key_reader (the keyboard).
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/console.h"
#include "platform/terminal/capabilities.h"
#include "platform/terminal/colours.h"
#include "platform/terminal/key_reader.h"
#include "platform/terminal/notice.h"

namespace lora::platform {

// Why no console can start on the terminal; the program words it.
struct TerminalProblem {
  enum class Kind {
    NoTerminal,   // the streams are not both terminals
    NoStreams,    // an input or output stream is missing
    InUse,        // a console runs already: there is one terminal per process
    TypeNotSet,   // TERM is not set
    UnknownType,  // the terminal type is unknown or cannot place the cursor
  };
  TerminalProblem(Kind k, std::string type = {}) : kind(k), term(std::move(type)) {}
  Kind kind;
  std::string term;  // UnknownType: the terminal type
  bool operator==(const TerminalProblem&) const = default;
};

// ncurses could not start on the terminal; what() is for a programmer.
class TerminalError : public std::runtime_error {
 public:
  explicit TerminalError(TerminalProblem problem);
  const TerminalProblem& Problem() const { return problem_; }

 private:
  TerminalProblem problem_;
};

class CursesConsole final : public Console {
 public:
  struct Options {
    FILE* out = stdout;
    FILE* in = stdin;
    const char* term = nullptr;  // the terminal type; nullptr: $TERM
    // What the terminal was found to show (see QueryTerminal); nullptr:
    // what terminfo, the environment and, with `askTerminal`, the terminal's
    // replies say.
    const terminal::TerminalCapabilities* capabilities = nullptr;
    // Whether the terminal is asked what it shows (pixel graphics, the cell
    // size). The query goes out as full-screen mode starts and nothing waits
    // for it: the replies are read with the keys as they arrive, and only a
    // picture shown before they came waits for them a short while.
    bool askTerminal = false;
    // The clock and the wait of every timeout; tests pass their own.
    terminal::Waiting waiting{};
    // What the console shows of its own: the notice of a small window.
    terminal::ConsoleTexts texts{};
    // How pictures reach the terminal when the user named it, whatever was
    // found (see NameProtocol); nothing: as the terminal was found.
    std::optional<terminal::PixelProtocol> pictures{};
  };

  // Why no console can start (the streams are not both terminals, the
  // terminal type is unknown or cannot place the cursor, or a CursesConsole
  // runs already: there is only one terminal); nothing when one can. Sends
  // nothing.
  static std::optional<TerminalProblem> WhyUnavailable(const Options& options);
  static bool TerminalAvailable(const Options& options) { return !WhyUnavailable(options); }
  static bool TerminalAvailable() { return TerminalAvailable(Options{}); }

  // Starts full-screen mode. Throws TerminalError when ncurses cannot start
  // (unknown terminal type, or another CursesConsole is running: there is one
  // terminal per process); whatever was set up by then is undone.
  explicit CursesConsole(const Options& options);
  CursesConsole() : CursesConsole(Options{}) {}
  ~CursesConsole() override;
  CursesConsole(const CursesConsole&) = delete;
  CursesConsole& operator=(const CursesConsole&) = delete;

  // Console
  void Present(const TextScreen& screen) override;
  // The raster fills the window (keeping a 4:3 shape, a spare bottom row so
  // that a picture never scrolls the window) as pixel graphics or coloured
  // block symbols; it is sent again only when it changed or the window did.
  // Block symbols need the window the text screen needs (a cell for every
  // character of the raster's texts): in a smaller one the notice of a small
  // window stands instead, and the picture comes once the window is large
  // enough. The next Present brings the text screen back whole.
  void ShowRaster(const Raster& raster) override;
  // A file that could not be made is named in the window's last row, which
  // the picture leaves free; where chafa is missing, the line that says so
  // names what became of the file.
  void NoteRasterFile(const RasterFile& file) override;
  // While the window is too small, keys are not handed out: F10 (or Alt+0)
  // ends the session (SessionEnded) when nothing is unsaved, and otherwise
  // first warns in the notice and ends on a second F10. Throws SessionEnded
  // too when the terminal is gone.
  std::optional<std::string> ReadKey(std::chrono::milliseconds wait) override;
  bool CanEnterMode(int mode) override;
  void TextModeChanged(int rows) override;
  void SetUnsavedChangesQuery(std::function<bool()> query) override;
  void Finish(const TextScreen& screen) override;

  // The colour scheme chosen for the terminal.
  terminal::ColourScheme Scheme() const;
  // What the terminal is known to show so far.
  terminal::TerminalCapabilities Capabilities() const;

 private:
  struct Session;
  std::unique_ptr<Session> s_;
};

}  // namespace lora::platform
