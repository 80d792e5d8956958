// How the 16 colours of the PC text screen are shown on a terminal: the
// choice of scheme from what the terminal offers, the colour pairs to set up
// and the look of each attribute. Pure functions, no curses calls, so that
// every terminal kind can be checked without one.
#pragma once

#include <cstdint>
#include <vector>

namespace lora::platform::terminal {

enum class ColourScheme {
  Mono,     // no colours: reverse video and bold stand in for them
  Eight,    // 8 colours: bright foregrounds through bold, bright backgrounds darkened
  Sixteen,  // 16 colours or more: every PC colour as it is
};

// The scheme for a terminal with `colours` colours and `pairs` colour pairs
// (`hasColours` false: a terminal without colours).
ColourScheme ChooseScheme(bool hasColours, int colours, int pairs);

// The curses colour number of a PC colour 0-15. The PC orders the low three
// bits blue, green, red; curses red, green, blue. Bright colours are 8-15.
int CursesColour(int pcColour);

// One colour pair to set up, in curses colour numbers. Pair 0 cannot be
// changed with init_pair; it is set through assume_default_colors.
struct PairColours {
  int pair;
  int fore;
  int back;
  bool operator==(const PairColours&) const = default;
};

// All pairs a scheme uses, pair 0 first; empty for Mono.
std::vector<PairColours> SchemePairs(ColourScheme scheme);

// How one attribute (16 x background + foreground) is drawn.
struct CellLook {
  int pair = 0;
  bool bold = false;
  bool reverse = false;
  bool operator==(const CellLook&) const = default;
};

CellLook LookOf(ColourScheme scheme, std::uint8_t attr);

}  // namespace lora::platform::terminal
