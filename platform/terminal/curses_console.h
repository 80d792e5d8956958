// The console on a real terminal, through ncurses: shows the text screen
// (only what changed), decodes the keyboard into PC key codes, copes with a
// window that is too small and leaves the terminal sane at the end, also
// after a fatal signal.
#pragma once

#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/console.h"
#include "platform/terminal/colours.h"
#include "platform/terminal/key_decoder.h"

namespace lora::platform {

// ncurses could not start on the terminal. what() is a German one-line
// message that a program can print as it is.
class TerminalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CursesConsole final : public Console {
 public:
  struct Options {
    FILE* out = stdout;
    FILE* in = stdin;
    const char* term = nullptr;  // the terminal type; nullptr: $TERM
  };

  // Whether a usable terminal is there: both streams are terminals and the
  // terminal type is known and can place the cursor. False while a
  // CursesConsole runs (there is only one terminal).
  static bool TerminalAvailable(const Options& options);
  static bool TerminalAvailable() { return TerminalAvailable(Options{}); }

  // Starts full-screen mode. Throws TerminalError when ncurses cannot start
  // (unknown terminal type, or another CursesConsole is running: there is one
  // terminal per process).
  explicit CursesConsole(const Options& options);
  CursesConsole() : CursesConsole(Options{}) {}
  ~CursesConsole() override;
  CursesConsole(const CursesConsole&) = delete;
  CursesConsole& operator=(const CursesConsole&) = delete;

  // Console
  void Present(const TextScreen& screen) override;
  std::optional<std::string> ReadKey(std::chrono::milliseconds wait) override;
  bool CanEnterMode(int mode) override;
  void TextModeChanged(int rows) override;
  void Finish(const TextScreen& screen) override;

  // The colour scheme chosen for the terminal.
  terminal::ColourScheme Scheme() const { return scheme_; }

 private:
  enum class Shape { Unknown, Block, Underline };

  void SetUpColours();
  void SendRaw(const std::string& bytes);
  bool Fits(int rows) const;
  void Draw(bool full);
  void DrawNotice();
  void PlaceCursor();
  void Update();
  void HandleResize();
  std::optional<terminal::InputEvent> NextEvent(int timeoutMs);
  void Close(const TextScreen* finalScreen);

  FILE* out_;
  FILE* in_;
  void* screen_ = nullptr;  // the ncurses SCREEN
  terminal::ColourScheme scheme_ = terminal::ColourScheme::Mono;
  int colours_ = 0;
  std::string shapeBlock_, shapeUnderline_, shapeReset_;  // Ss 1, Ss 3 and Se, where the terminal has them
  bool veryVisible_ = false;  // no Ss, but a distinct "very visible" cursor for insert mode
  std::string metaOff_;       // sent at the end to undo what was set at the start

  TextScreen last_;                 // the screen as last presented
  bool havePresent_ = false;
  std::vector<Cell> shown_;         // what the terminal shows of it
  bool shownValid_ = false;
  bool noticeShown_ = false;        // the terminal is too small: the notice is up
  int visibility_ = -1;             // curs_set state sent last
  Shape shape_ = Shape::Unknown;    // shape sent last
  std::deque<terminal::InputEvent> pending_;
  bool finished_ = false;
};

}  // namespace lora::platform
