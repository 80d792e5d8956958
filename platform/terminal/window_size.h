// The size of the terminal window and the news that it changed.
#pragma once

#include <signal.h>

#include <optional>

namespace lora::platform::terminal {

struct WindowSize {
  int rows = 0;
  int cols = 0;
  int pixelWidth = 0;  // 0: not reported
  int pixelHeight = 0;
  bool operator==(const WindowSize&) const = default;
  // A character cell in pixels; 0 when the terminal does not say.
  int CellWidth() const { return cols > 0 ? pixelWidth / cols : 0; }
  int CellHeight() const { return rows > 0 ? pixelHeight / rows : 0; }
};

// The size the terminal on `fd` reports, in characters and pixels; nothing
// when it reports none (not a terminal, or a size of 0). The one place the
// window's size is asked.
std::optional<WindowSize> ReportedSize(int fd);

// SIGWINCH as a file descriptor that becomes readable when the window
// changed its size, so that a wait for keys wakes up at once.
class ResizeSignal {
 public:
  ResizeSignal();  // throws std::system_error when no pipe can be made
  ~ResizeSignal();
  ResizeSignal(const ResizeSignal&) = delete;
  ResizeSignal& operator=(const ResizeSignal&) = delete;

  int Fd() const { return read_; }
  // Whether the size changed since the last call; empties the pipe.
  bool Take();

 private:
  int read_ = -1;
  struct sigaction before_ {};
};

}  // namespace lora::platform::terminal
