// How charts reach the terminal, as the user names it in LORANDIX_GRAFIK.
#pragma once

#include <optional>
#include <string_view>

#include "platform/terminal/capabilities.h"

namespace lora::apps {

// The protocol a word names (any case): "sixel", "kitty", "iterm" (or
// "iterm2"), "zeichen" for block characters; nothing for any other word.
std::optional<platform::terminal::PixelProtocol> ChartProtocolNamed(std::string_view word);

}  // namespace lora::apps
