/*
 * Maps PC text attributes to curses colour pairs and text attributes. ChooseScheme picks the
 * scheme, and the same one must go to SchemePairs and LookOf: they share only the pair numbering,
 * background times 8 or 16 plus foreground.
 */
#include "platform/terminal/colours.h"

namespace lora::platform::terminal {

ColourScheme ChooseScheme(const TerminalOffer& offer) {
  if (offer.hasColours) {
    // Richest scheme first, and the pairs must suffice too: 256 colours with only 64 pairs end up
    // as Eight.
    if (offer.colours >= kDirectColours && offer.pairs >= 256) return ColourScheme::Direct;
    if (offer.colours >= 16 && offer.pairs >= 256) return ColourScheme::Sixteen;
    if (offer.colours >= 8 && offer.pairs >= 64) return ColourScheme::Eight;
  }
  return !offer.reverse && offer.underline ? ColourScheme::MonoUnderline : ColourScheme::Mono;
}

int CursesColour(int pcColour) {
  // Swaps bits 0 and 2 and keeps the bright bit: 1 becomes 4, 9 becomes 12.
  static constexpr int kLow[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  pcColour &= 15;
  return kLow[pcColour & 7] + (pcColour & 8);
}

int VgaRgb(int pcColour) {
  static constexpr int kPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                       0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                       0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  return kPalette[pcColour & 15];
}

std::vector<PairColours> SchemePairs(ColourScheme scheme) {
  std::vector<PairColours> pairs;
  switch (scheme) {
    case ColourScheme::Mono:
    case ColourScheme::MonoUnderline:
      break;
    case ColourScheme::Eight:
      for (int back = 0; back < 8; ++back)
        for (int fore = 0; fore < 8; ++fore) pairs.push_back({back * 8 + fore, CursesColour(fore), CursesColour(back)});
      break;
    case ColourScheme::Sixteen:
      for (int back = 0; back < 16; ++back)
        for (int fore = 0; fore < 16; ++fore)
          pairs.push_back({back * 16 + fore, CursesColour(fore), CursesColour(back)});
      break;
    case ColourScheme::Direct:
      for (int back = 0; back < 16; ++back)
        for (int fore = 0; fore < 16; ++fore) pairs.push_back({back * 16 + fore, VgaRgb(fore), VgaRgb(back)});
      break;
  }
  return pairs;
}

CellLook LookOf(ColourScheme scheme, std::uint8_t attr) {
  const int fore = attr & 15;
  const int back = attr >> 4;
  switch (scheme) {
    case ColourScheme::Sixteen:
    case ColourScheme::Direct:
      // The attribute is already background * 16 + foreground, so it is the pair number itself.
      return {attr, false, false, false};
    case ColourScheme::Eight:
      // Attribute 0x1F has background 1 and foreground 15, giving pair 15 in bold; 0x9F looks the
      // same, as the background's bright bit is dropped.
      return {(back & 7) * 8 + (fore & 7), fore >= 8, false, false};
    case ColourScheme::Mono:
    case ColourScheme::MonoUnderline:
      break;
  }
  // The sheet is bright text on blue (or grey on black); a field being
  // edited, the key lines and every other coloured background stand out.
  const bool marked = (back & 7) >= 2;
  const bool underline = scheme == ColourScheme::MonoUnderline;
  // Pair 0 throughout. 0x1F is merely bold, while 0x70 (background 7) is reversed or underlined;
  // backgrounds 8 and 9 count as 0 and 1.
  return {0, fore >= 8, marked && !underline, marked && underline};
}

}  // namespace lora::platform::terminal
