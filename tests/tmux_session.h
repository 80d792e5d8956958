// Drives a program in a private tmux server, for tests of what only a real
// terminal shows: keys as the terminal sends them, the characters and
// colours on the screen, resizing, and the state the terminal is left in.
#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace lora::testing {

// One cell of a captured pane: the character (UTF-8) and its colours as
// terminal colour numbers (0-7, 8-15 bright, up to 255; -1 the default).
struct PaneCell {
  std::string ch = " ";
  int fore = -1;
  int back = -1;
  bool bold = false;
  bool reverse = false;
  bool operator==(const PaneCell&) const = default;
};
using PaneGrid = std::vector<std::vector<PaneCell>>;

// A cell as a failed check shows it: "F" in 15 on 1, bold.
inline void PrintTo(const PaneCell& cell, std::ostream* os) {
  *os << '"' << cell.ch << "\" in " << cell.fore << " on " << cell.back << (cell.bold ? ", bold" : "")
      << (cell.reverse ? ", reverse" : "");
}

class TmuxSession {
 public:
  static bool Installed();

  // A private server (its own socket, no configuration file, Esc without
  // delay, UTF-8) and one window of the given size running `command` through
  // /bin/sh with LANG=C.UTF-8; `term` is the TERM inside.
  TmuxSession(const std::string& command, int columns, int rows, const std::string& term = "xterm-256color");
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys by tmux name ("F1", "M-t", "BSpace" …), one or several separated by blanks.
  void Keys(const std::string& names);
  // Text typed as it is (UTF-8).
  void Type(const std::string& text);
  void Resize(int columns, int rows);
  // Closes the pane as a closed window would: the terminal goes away.
  void ClosePane();

  // The pane's text, trailing blanks removed.
  std::string Capture();
  // The pane with colours, cell by cell.
  PaneGrid CaptureCells();
  // A tmux format of the pane, e.g. "#{cursor_x}".
  std::string Query(const std::string& format);

  // Polls the pane until `text` shows (true) or the time is up (false).
  bool WaitFor(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  std::string Tmux(const std::string& args);

  std::string socket_;
  std::string socketPath_;
};

// Turns what `capture-pane -e` prints into cells.
PaneGrid ParseCapture(const std::string& escaped);

// A text quoted for /bin/sh.
std::string ShellQuote(const std::string& text);

}  // namespace lora::testing
