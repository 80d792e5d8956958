#include "probe/probe.h"

#include "core/number_text.h"

namespace lora::probe {

std::vector<std::string> ScreenTypeListing(const std::function<bool(int)>& canEnter) {
  std::vector<std::string> lines;
  lines.push_back("Ihr PC unterst\x81tzt die Grafiktypen");
  lines.push_back(std::string(34, '='));
  for (int mode : ProbedModes) {
    // The number in the free number format has its sign position in front.
    const std::string number = core::FormatNumber(mode) + " ";
    if (canEnter(mode))
      lines.push_back("Screen-Typ " + number + "ja");
    else
      lines.push_back("Screen-Typ" + number + "nein");
  }
  lines.push_back("");
  lines.push_back("LORANDIX erfordert Screen-Typ 2, 9 oder 12");
  lines.push_back("LORAPIX  erfordert Screen-Typ           12");
  return lines;
}

}  // namespace lora::probe
