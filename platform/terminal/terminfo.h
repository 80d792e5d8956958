// What the terminfo entry of the terminal in use says: capabilities, the
// bytes they expand to, and the sequences of the keys. Valid while a curses
// screen (or a terminal set up with setupterm) is current.
#pragma once

#include <string>
#include <vector>

#include "platform/terminal/key_decoder.h"

namespace lora::platform::terminal {

// A string capability, or nullptr when the entry has none.
const char* Capability(const char* name);
// A boolean capability.
bool HasFlag(const char* name);

// The bytes a capability sends, padding applied as curses does it, for
// sending later (and from a signal handler).
std::string Expand(const char* capability);

// Whether the terminal type is known and can place the cursor (without that
// there is no full screen). Asked before newterm, which does not free what
// it has taken when the type is unknown. `term` nullptr: $TERM.
bool KnownFullScreenTerminal(const char* term, int fd);

// The bytes that clear the screen of that terminal type and put the cursor
// at the top left; empty when the type is unknown or cannot clear. Sets the
// terminal up for the question only. `term` nullptr: $TERM.
std::string ClearScreenBytes(const char* term, int fd);

// The key sequences of the entry that the programs use.
std::vector<KeySequence> TerminfoKeySequences();

}  // namespace lora::platform::terminal
