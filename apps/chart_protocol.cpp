/*
 * Maps a word to a pixel protocol by comparing an ASCII lower-case copy of it.
 */
#include "apps/chart_protocol.h"

#include <string>

namespace lora::apps {

std::optional<platform::terminal::PixelProtocol> ChartProtocolNamed(std::string_view word) {
  using platform::terminal::PixelProtocol;
  std::string w;
  for (char ch : word) w += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
  if (w == "sixel") return PixelProtocol::Sixel;
  if (w == "kitty") return PixelProtocol::Kitty;
  if (w == "iterm" || w == "iterm2") return PixelProtocol::Iterm2;
  // None is a choice the user made; an unknown or empty word gives nullopt instead.
  if (w == "zeichen") return PixelProtocol::None;
  return std::nullopt;
}

}  // namespace lora::apps
