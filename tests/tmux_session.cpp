/*
 * Runs a command in a detached tmux server of its own and reads back what the pane shows, as plain
 * text or as cells with colours. The constructor starts the server with one session named main,
 * later calls reach it through Tmux with the same socket name, and the destructor ends it. For
 * cells, tmux's escaped capture goes through ParseCapture, where ApplySgr keeps a running pen that
 * is copied into each character. Since the program draws in its own time, callers send keys and
 * then poll with WaitFor or WaitUntil.
 */
#include "tests/tmux_session.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/helpers.h"

namespace lora::testing {
namespace {

// Applies one SGR sequence (the parameters between ESC [ and m).
void ApplySgr(const std::string& params, PaneCell& pen) {
  std::vector<int> p;
  std::string num;
  // The added semicolon closes the last number, and an empty one counts as 0, so ESC [m resets the
  // pen like ESC [0m. "1;31" becomes 1 and 31: bold with foreground 1.
  for (char c : params + ";") {
    if (c == ';' || c == ':') {
      p.push_back(num.empty() ? 0 : std::stoi(num));
      num.clear();
    } else {
      num += c;
    }
  }
  for (std::size_t i = 0; i < p.size(); ++i) {
    const int v = p[i];
    if (v == 0) {
      pen = PaneCell{};
    } else if (v == 1) {
      pen.bold = true;
    } else if (v == 22) {
      pen.bold = false;
    } else if (v == 7) {
      pen.reverse = true;
    } else if (v == 27) {
      pen.reverse = false;
    } else if (v >= 30 && v <= 37) {
      pen.fore = v - 30;
    } else if (v == 39) {
      pen.fore = -1;
    } else if (v >= 40 && v <= 47) {
      pen.back = v - 40;
    } else if (v == 49) {
      pen.back = -1;
    } else if (v >= 90 && v <= 97) {
      // Bright colours follow the first eight, so 97 becomes 15.
      pen.fore = v - 90 + 8;
    } else if (v >= 100 && v <= 107) {
      pen.back = v - 100 + 8;
    } else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      (v == 38 ? pen.fore : pen.back) = p[i + 2];
      // Steps over the 5 and the colour number. Otherwise the 1 in 38;5;1 would be read as bold.
      i += 2;
    } else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
      (v == 38 ? pen.fore : pen.back) = -2;  // direct colour: not expected here
      i += 4;
    }
  }
}

}  // namespace

std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  // A quote cannot be escaped within single quotes, so it closes the string, adds \' and opens it
  // again: it's becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

PaneGrid ParseCapture(const std::string& escaped) {
  PaneGrid grid;
  // Lives outside the line loop, so colours still set at the end of one line hold for the next.
  PaneCell pen;
  for (const std::string& line : Lines(escaped)) {
    std::vector<PaneCell> row;
    std::size_t i = 0;
    while (i < line.size()) {
      const unsigned char c = static_cast<unsigned char>(line[i]);
      if (c == 0x1b) {
        std::size_t j = i + 1;
        if (j < line.size() && line[j] == '[') {
          ++j;
          std::size_t start = j;
          while (j < line.size() && !(line[j] >= 0x40 && line[j] <= 0x7E)) ++j;
          // Sequences with another final letter are skipped and leave no cell.
          if (j < line.size() && line[j] == 'm') ApplySgr(line.substr(start, j - start), pen);
          i = j + 1;
        } else {
          i = j + 1;  // a two-character escape such as ESC ( B
          if (j < line.size() && (line[j] == '(' || line[j] == ')')) ++i;
        }
        continue;
      }
      // The first byte of a UTF-8 character gives its length: 0xE2, which starts the box
      // characters, shifted right by 4 is 0xE, so 3 bytes. Each character makes one cell.
      const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
      PaneCell cell = pen;
      cell.ch = line.substr(i, len);
      row.push_back(cell);
      i += len;
    }
    grid.push_back(std::move(row));
  }
  return grid;
}

bool TmuxSession::Installed() { return HasProgram("tmux"); }

TmuxSession::TmuxSession(const std::string& command, int columns, int rows, const std::string& term) {
  static std::atomic<int> counter{0};
  // The process id separates test programs running side by side, the counter separates sessions
  // within one, and the clock part makes a clash with an old socket of the same id unlikely.
  socket_ = "lora-term-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000007);
  // The options come before new-session so that the pane starts with them. exit-empty keeps the
  // server alive while it has no session yet, and remain-on-exit keeps the last screen readable
  // after the command ends. The escaped semicolons are for tmux, not for the shell.
  const std::string out =
      Tmux("start-server \\; set -g exit-empty off \\; set -g default-terminal " + ShellQuote(term) +
           " \\; set -g escape-time 0 \\; set -g remain-on-exit on \\; set -g default-shell /bin/sh"
           " \\; set -g history-limit 1000 \\; new-session -d -s main -x " +
           std::to_string(columns) + " -y " + std::to_string(rows) + " -e LANG=C.UTF-8 -e LC_ALL= " +
           ShellQuote(command));
  if (Query("#{session_name}") != "main") throw std::runtime_error("tmux did not start: " + out);
  // Asked for now, because after kill-server there is nobody left to tell the path.
  socketPath_ = Query("#{socket_path}");
}

TmuxSession::~TmuxSession() {
  Tmux("kill-server");
  std::error_code ec;
  // The overload with an error code does not throw, which a destructor must not do.
  if (!socketPath_.empty()) std::filesystem::remove(socketPath_, ec);  // tmux leaves it behind
}

std::string TmuxSession::Tmux(const std::string& args) {
  // The arguments go to the shell as they are, so callers quote their own text. /dev/null as
  // configuration keeps the user's settings out, and error messages come back as output.
  return RunCommand("env -u TMUX tmux -u -L " + ShellQuote(socket_) + " -f /dev/null " + args + " 2>&1").out;
}

// Unquoted on purpose of splitting: "F1 Enter" sends two keys, whereas Type sends the word Enter
// as five letters.
void TmuxSession::Keys(const std::string& names) { Tmux("send-keys -t main " + names); }

void TmuxSession::Type(const std::string& text) { Tmux("send-keys -t main -l " + ShellQuote(text)); }

void TmuxSession::Resize(int columns, int rows) {
  Tmux("resize-window -t main -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

void TmuxSession::ClosePane() { Tmux("kill-pane -t main"); }

std::string TmuxSession::Capture() {
  std::string text;
  for (std::string line : Lines(Tmux("capture-pane -p -t main"))) {
    // For a blank line the search gives npos, and npos + 1 wraps to 0, so the whole line is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
  return text;
}

// -e adds the colour sequences and -N keeps trailing spaces, which matter here because blank cells
// have a background too.
PaneGrid TmuxSession::CaptureCells() { return ParseCapture(Tmux("capture-pane -p -e -N -t main")); }

std::string TmuxSession::Query(const std::string& format) {
  std::string out = Tmux("display-message -p -t main " + ShellQuote(format));
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

bool TmuxSession::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Checked before the deadline, so even a timeout of 0 gets one try. A slow condition can make
    // the wait run longer than the timeout.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool TmuxSession::WaitFor(const std::string& text, std::chrono::milliseconds timeout) {
  // Capture puts a line break after each row and cuts trailing blanks, so text that wraps in the
  // pane, or that ends in a space at the end of a row, is not found.
  return WaitUntil([&] { return Capture().find(text) != std::string::npos; }, timeout);
}

}  // namespace lora::testing
