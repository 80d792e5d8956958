// BILDMOD, the screen-type probe: lists the graphics modes this terminal can
// show, by the rule the main programs use at start-up, and which modes the
// two editions need. Reads and writes no files and needs no key.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/error.h"
#include "platform/terminal/capabilities.h"
#include "platform/terminal/terminfo.h"
#include "probe/probe.h"
#include "support/error_text.h"

namespace {

// Why the listing could not be written, in German.
std::string Reason(int err) {
  if (err == EBADF || err == EPIPE) return "sie ist geschlossen";
  return lora::platform::Cp437ToUtf8(
      lora::support::ErrorText(lora::platform::ErrorNumberFromErrno(err), lora::support::ErrorWording::Named));
}

}  // namespace

int main() {
  int error = ::fcntl(STDOUT_FILENO, F_GETFD) == -1 ? EBADF : 0;
  if (error == 0) {
    const int colours = lora::platform::terminal::TerminalColours(STDOUT_FILENO);
    const auto lines =
        lora::probe::ScreenTypeListing([&](int mode) { return lora::platform::ModeCanBeEntered(mode, colours); });
    // The listing stands alone on a cleared screen; into a file or a pipe
    // go the lines only.
    std::string text = ::isatty(STDOUT_FILENO) ? lora::platform::terminal::ClearScreenBytes(nullptr, STDOUT_FILENO) : "";
    for (const std::string& line : lines) text += lora::platform::Cp437ToUtf8(line) + "\n";
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
      error = errno != 0 ? errno : EIO;
  }
  if (error == 0) return 0;
  std::fprintf(stderr, "bildmod: Die Liste kann nicht geschrieben werden: %s.\n", Reason(error).c_str());
  return 1;
}
