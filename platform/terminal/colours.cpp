#include "platform/terminal/colours.h"

namespace lora::platform::terminal {

ColourScheme ChooseScheme(bool hasColours, int colours, int pairs) {
  if (!hasColours) return ColourScheme::Mono;
  if (colours >= 16 && pairs >= 256) return ColourScheme::Sixteen;
  if (colours >= 8 && pairs >= 64) return ColourScheme::Eight;
  return ColourScheme::Mono;
}

int CursesColour(int pcColour) {
  static constexpr int kLow[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  pcColour &= 15;
  return kLow[pcColour & 7] + (pcColour & 8);
}

std::vector<PairColours> SchemePairs(ColourScheme scheme) {
  std::vector<PairColours> pairs;
  switch (scheme) {
    case ColourScheme::Mono:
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
  }
  return pairs;
}

CellLook LookOf(ColourScheme scheme, std::uint8_t attr) {
  const int fore = attr & 15;
  const int back = attr >> 4;
  switch (scheme) {
    case ColourScheme::Sixteen:
      return {attr, false, false};
    case ColourScheme::Eight:
      return {(back & 7) * 8 + (fore & 7), fore >= 8, false};
    case ColourScheme::Mono:
      break;
  }
  return {0, fore >= 8, back != 0};
}

}  // namespace lora::platform::terminal
