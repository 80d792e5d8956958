// A raster as bytes for the terminal: pixel graphics where the terminal has
// them (sixel in the raster's own palette; kitty and iTerm2 as PNG; each
// made at the size of the cells it takes by the same scaler, which keeps
// lines of one pixel, its texts drawn anew where it is much smaller than
// the raster; wrapped for tmux passthrough where needed), else Unicode
// block symbols (ASCII characters in a locale without UTF-8), chosen cell
// by cell from the raster shrunk the same way, in the raster's own colours
// as the terminal has them, with the raster's texts set as real
// characters; chafa prints them.
//
// A picture that stands is kept up to date by the bands of rows that
// changed (the clock in its head line), not sent again whole.
//
// chafa and GLib are loaded when the first raster is shown as symbols, so
// that a program that never shows one does not pay for them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/raster.h"
#include "platform/terminal/capabilities.h"

namespace lora::platform::terminal {

// Whether chafa could be loaded (it is, on first use).
bool ChafaAvailable();

// The pixel protocol to use: the one named by the user (NameProtocol), else
// the one the terminal was found to have, else what chafa's terminal
// database knows from the environment (outside tmux).
PixelProtocol ProtocolFor(const TerminalCapabilities& caps);

// `caps` with the protocol the user named, whatever was found: inside tmux
// the pictures then go through passthrough to the terminal outside, unless
// tmux was found to draw sixel itself. PixelProtocol::None names block
// symbols.
TerminalCapabilities NameProtocol(TerminalCapabilities caps, PixelProtocol protocol);

// The largest pixel picture, whatever the window and the cell size: 4:3,
// a 4K screen's height and more, 12.6 million pixels (a byte each while it
// is scaled).
inline constexpr int MaxPictureWidth = 4096;
inline constexpr int MaxPictureHeight = 3072;

// The cells a picture takes from the top left within `cols` x `rows`:
// pixel pictures the largest with the shape of a 4:3 screen and at most
// MaxPictureWidth x MaxPictureHeight pixels; symbols at most one column per
// character column of the raster, so that its texts keep a cell per
// character, 4:3 where the window is high enough, and at most two rows per
// text row of the raster. A cell size that no cell has counts as 8 x 16.
struct PictureCells {
  int cols = 0, rows = 0;
};
PictureCells CellsFor(PixelProtocol protocol, const Raster& raster, const TerminalCapabilities& caps, int cols,
                      int rows);

// The picture on one terminal: what it was last sent, so that a changed
// raster costs only the rows that changed.
class RasterView {
 public:
  explicit RasterView(const TerminalCapabilities& caps);

  // The bytes that make the terminal show `raster` from the top left cell
  // within `cols` x `rows` cells, cursor placement included: the whole
  // picture the first time, after Forget and when the window or the raster's
  // size changed; otherwise only the band of rows that changed, placed where
  // it stands (nothing when nothing changed). Nothing at all (nullopt) when
  // the picture needs chafa and it cannot be loaded.
  std::optional<std::string> Update(const Raster& raster, int cols, int rows);

  // The terminal no longer shows the picture (the window was blanked or the
  // text screen is back): the next Update sends it whole.
  void Forget();

  // How the pictures are drawn (block symbols where PNG cannot be made).
  const TerminalCapabilities& Capabilities() const { return caps_; }

 private:
  std::optional<std::string> Symbols(const Raster& raster, PictureCells cells);
  std::string Sixel(const Raster& raster, PictureCells cells);
  std::optional<std::string> Png(const Raster& raster, PictureCells cells);
  std::string Wrap(const std::string& sequence, int row) const;
  std::pair<int, int> ChangedRows(const std::vector<std::uint8_t>& picture, int w, int ch, int rows) const;

  TerminalCapabilities caps_;
  bool shown_ = false;
  PictureCells cells_;
  RasterGeometry geometry_;
  std::vector<std::uint8_t> scaled_;   // the pixel picture as last sent
  std::vector<std::string> lines_;     // the symbol rows as last sent
  int bandFirst_ = -1, bandLast_ = -1;  // the kitty band image's cell rows
};

// The whole picture at once (a view that has shown nothing yet).
std::optional<std::string> RasterToTerminal(const Raster& raster, const TerminalCapabilities& caps, int cols,
                                            int rows);

// What removes a shown picture before the text screen comes back (kitty
// keeps its images over text); often nothing.
std::string RemovePictureBytes(const TerminalCapabilities& caps);

}  // namespace lora::platform::terminal
