// A raster as bytes for the terminal, through chafa: pixel graphics where the
// terminal has them (sixel, kitty, iTerm2; wrapped for tmux passthrough where
// needed), Unicode block symbols elsewhere (ASCII characters in a locale
// without UTF-8) in as many colours as the terminal has, scaled to fit the
// cells given with the shape of a 4:3 screen.
//
// chafa and GLib are loaded when the first raster is converted, so that a
// program that never shows one does not pay for them.
#pragma once

#include <optional>
#include <string>

#include "platform/raster.h"
#include "platform/terminal/capabilities.h"

namespace lora::platform::terminal {

// Whether chafa could be loaded (it is, on first use).
bool ChafaAvailable();

// The pixel protocol to use: the one the terminal was found to have, else
// what chafa's terminal database knows from the environment (outside tmux).
PixelProtocol ProtocolFor(const TerminalCapabilities& caps);

// The bytes that draw `raster` from the top left cell within `cols` x `rows`
// cells in the protocol `caps.pixels`, cursor placement included; nothing
// when chafa cannot be loaded.
std::optional<std::string> RasterToTerminal(const Raster& raster, const TerminalCapabilities& caps, int cols,
                                            int rows);

// What removes a shown picture before the text screen comes back (kitty
// keeps its images over text); often nothing.
std::string RemovePictureBytes(const TerminalCapabilities& caps);

}  // namespace lora::platform::terminal
