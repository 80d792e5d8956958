// Leaves the terminal sane and the work kept when a signal ends the
// program: the handler removes the file a save was writing, writes the
// active rescue file (the calculation not saved, see rescue_file.h), writes
// reset strings fetched beforehand, restores the terminal modes saved
// before full-screen mode began, and lets the signal take its default
// course. Everything it touches is prepared in advance; it calls only
// write, tcsetattr, unlink, the rescue's file calls, sigaction and raise.
#pragma once

#include <signal.h>
#include <termios.h>

#include <string>
#include <vector>

namespace lora::platform::terminal {

class SignalRescue {
 public:
  // Saves the terminal modes of `ttyFd` (-1: none) and what every signal of
  // the list does now, and arms the rescue at once: until Arm gives it the
  // reset strings it only puts the modes back. Made before the terminal is
  // touched, so that a signal at any moment of the start leaves it as it
  // was, and before curses starts, so that the handlers curses installs are
  // undone too.
  explicit SignalRescue(int ttyFd);
  // Puts every signal back as it was.
  ~SignalRescue();
  SignalRescue(const SignalRescue&) = delete;
  SignalRescue& operator=(const SignalRescue&) = delete;

  // Installs the rescue, which writes `reset` to `outFd` (again: also over
  // what curses installed meanwhile). Signals that were ignored stay ignored
  // (a program started with nohup keeps its hang-up ignored).
  void Arm(int outFd, const std::string& reset);
  // Puts every signal back as it was.
  void Disarm();

 private:
  std::vector<struct sigaction> before_;
};

}  // namespace lora::platform::terminal
