/*
 * Reads a terminal's size and turns SIGWINCH into a pipe that a wait can watch. The handler writes
 * a byte, the read end becomes readable, and Take drains it. Neither end blocks, so the handler
 * cannot hang on a full pipe nor Take on an empty one.
 */
#include "platform/terminal/window_size.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace lora::platform::terminal {
namespace {

int g_writeEnd = -1;

extern "C" void NoteResize(int) {
  const int savedErrno = errno;
  const char byte = 'w';
  if (g_writeEnd >= 0) (void)!::write(g_writeEnd, &byte, 1);  // a full pipe already says it
  errno = savedErrno;
}

}  // namespace

std::optional<WindowSize> ReportedSize(int fd) {
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return std::nullopt;
  WindowSize size{ws.ws_row, ws.ws_col, ws.ws_xpixel, ws.ws_ypixel};
  // One side beyond the limit discards both: 65535 x 600 becomes 0 x 0, while rows and columns
  // stay.
  if (size.pixelWidth > MaxWindowPixels || size.pixelHeight > MaxWindowPixels) size.pixelWidth = size.pixelHeight = 0;
  return size;
}

ResizeSignal::ResizeSignal() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  read_ = fds[0];
  g_writeEnd = fds[1];
  struct sigaction sa {};
  sa.sa_handler = NoteResize;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGWINCH, &sa, &before_);
}

ResizeSignal::~ResizeSignal() {
  ::sigaction(SIGWINCH, &before_, nullptr);
  ::close(g_writeEnd);
  g_writeEnd = -1;
  ::close(read_);
}

bool ResizeSignal::Take() {
  char buf[64];
  // Three bytes waiting still give a single true.
  bool any = false;
  while (::read(read_, buf, sizeof buf) > 0) any = true;
  return any;
}

}  // namespace lora::platform::terminal
