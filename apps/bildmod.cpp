// BILDMOD, the screen-type probe: lists the graphics modes this terminal can
// show, by the rule the main programs use at start-up, and which modes the
// two editions need. Reads and writes no files and needs no key.
#include <unistd.h>

#include <cstdio>

#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/terminal/capabilities.h"
#include "probe/probe.h"

int main() {
  const int colours = lora::platform::terminal::TerminalColours(STDOUT_FILENO);
  const auto lines =
      lora::probe::ScreenTypeListing([&](int mode) { return lora::platform::ModeCanBeEntered(mode, colours); });
  for (const std::string& line : lines) std::printf("%s\n", lora::platform::Cp437ToUtf8(line).c_str());
  return 0;
}
