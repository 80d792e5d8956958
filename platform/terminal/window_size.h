// The size of the terminal window and the news that it changed.
#pragma once

#include <signal.h>

#include <optional>

namespace lora::platform::terminal {

// The largest sizes a terminal is believed: a character cell of 256 x 512
// pixels (a large font on an 8K screen takes about 100 x 200) and a window of
// 16384 pixels a side (twice the width of an 8K screen). What a terminal
// reports beyond them (65535, the most its window size can hold, or a reply
// of 99999) is taken for a size it does not know.
inline constexpr int MaxCellWidth = 256;
inline constexpr int MaxCellHeight = 512;
inline constexpr int MaxWindowPixels = 16384;

// Whether `width` x `height` pixels can be a character cell: both at least
// 1 and within the largest.
constexpr bool PlausibleCell(int width, int height) {
  return width >= 1 && width <= MaxCellWidth && height >= 1 && height <= MaxCellHeight;
}

struct WindowSize {
  int rows = 0;
  int cols = 0;
  int pixelWidth = 0;  // 0: not reported
  int pixelHeight = 0;
  bool operator==(const WindowSize&) const = default;
  // A character cell in pixels; 0 x 0 when the terminal does not say or
  // says what no cell can be.
  int CellWidth() const { return Cell() ? pixelWidth / cols : 0; }
  int CellHeight() const { return Cell() ? pixelHeight / rows : 0; }

 private:
  bool Cell() const { return cols > 0 && rows > 0 && PlausibleCell(pixelWidth / cols, pixelHeight / rows); }
};

// The size the terminal on `fd` reports, in characters and pixels; nothing
// when it reports none (not a terminal, or a size of 0). Pixels beyond
// MaxWindowPixels are not reported (0). The one place the window's size is
// asked.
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
