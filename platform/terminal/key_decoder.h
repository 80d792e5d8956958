// Turns what curses reads from the terminal into keys as the PC keyboard
// delivers them (platform/keys.h). A pure function over a source of input
// events, so that every sequence can be fed in without a terminal.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace lora::platform::terminal {

// One event as get_wch delivers it: a character (a Unicode code point), or,
// with `keyCode`, one of curses' KEY_ codes.
struct InputEvent {
  std::uint32_t code = 0;
  bool keyCode = false;
  bool operator==(const InputEvent&) const = default;
};

// The next event if one is there already, without waiting; nothing otherwise.
using PollInput = std::function<std::optional<InputEvent>()>;

struct Decoded {
  std::optional<std::string> key;     // the PC key; nothing for an event that is no key
  bool resize = false;                // the terminal changed its size
  std::optional<InputEvent> putBack;  // read ahead: the start of the next key
};

// Decodes the key that starts with `first`, taking further events from
// `more` where a key spans several of them (Esc followed by a letter or a
// digit: Alt+T, Alt+R, Alt+1 … Alt+0 for F1 … F10).
Decoded DecodeKey(InputEvent first, const PollInput& more);

// Sequences that some terminfo entries lack, with the KEY_ code they stand
// for; the console adds those its terminal does not know yet.
struct KeySequence {
  const char* sequence;
  int keyCode;
};
std::span<const KeySequence> ExtraKeySequences();

}  // namespace lora::platform::terminal
