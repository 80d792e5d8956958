// How the 16 colours of the PC text screen are shown on a terminal: the
// choice of scheme from what the terminal offers, the colour pairs to set up
// and the look of each attribute. Pure functions, no curses calls, so that
// every terminal kind can be checked without one.
#pragma once

#include <cstdint>
#include <vector>

namespace lora::platform::terminal {

enum class ColourScheme {
  Mono,           // no colours: reverse video marks the coloured backgrounds, bold the bright text
  MonoUnderline,  // no colours and no reverse video: underline instead
  Eight,          // 8 colours: bright foregrounds through bold, bright backgrounds darkened
  Sixteen,        // 16 colours or more: every PC colour as it is
  Direct,         // direct colour (colour numbers are RGB values): the VGA palette's RGB values
};

// What a terminal offers.
struct TerminalOffer {
  bool hasColours = false;
  int colours = 0;
  int pairs = 0;
  bool reverse = true;     // has reverse video
  bool underline = false;  // has underline
};

// Colour numbers at and above this are RGB values on a direct-colour terminal.
inline constexpr int kDirectColours = 1 << 24;

ColourScheme ChooseScheme(const TerminalOffer& offer);

// The curses colour number of a PC colour 0-15. The PC orders the low three
// bits blue, green, red; curses red, green, blue. Bright colours are 8-15.
int CursesColour(int pcColour);

// The RGB value (0xRRGGBB) of a PC colour on the VGA.
int VgaRgb(int pcColour);

// One colour pair to set up, in curses colour numbers (RGB values in the
// direct scheme). Pair 0 cannot be changed with init_pair; it is set
// through assume_default_colors.
struct PairColours {
  int pair;
  int fore;
  int back;
  bool operator==(const PairColours&) const = default;
};

// All pairs a scheme uses, pair 0 first; empty for the mono schemes.
std::vector<PairColours> SchemePairs(ColourScheme scheme);

// How one attribute (16 x background + foreground) is drawn.
struct CellLook {
  int pair = 0;
  bool bold = false;
  bool reverse = false;
  bool underline = false;
  bool operator==(const CellLook&) const = default;
};

CellLook LookOf(ColourScheme scheme, std::uint8_t attr);

}  // namespace lora::platform::terminal
