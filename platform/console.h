// What a backend gives the programs: a place to show the text screen, the
// keyboard, and the answer whether a display mode can be entered.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/text_screen.h"

namespace lora::platform {

class Console {
 public:
  virtual ~Console() = default;

  // Brings the display up to date with the screen (only what changed).
  virtual void Present(const TextScreen& screen) = 0;

  // The next key as the PC delivers it (see keys.h), or nothing when no key
  // arrived within `wait`.
  virtual std::optional<std::string> ReadKey(std::chrono::milliseconds wait) = 0;

  // Whether the numbered display mode (1, 2, 7 … 13) can be entered.
  virtual bool CanEnterMode(int mode) = 0;

  // The text mode now has `rows` rows (25 or 43).
  virtual void TextModeChanged(int rows) { (void)rows; }

  // The program ends: leave full-screen mode and leave the lines of the
  // final screen readable after the program has gone.
  virtual void Finish(const TextScreen& screen) = 0;
};

}  // namespace lora::platform
