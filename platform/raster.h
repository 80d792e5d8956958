// The graphics screen of a display mode: an in-memory raster of colour
// numbers with the drawing operations the charts use (line with a style
// mask, filled box, flood fill up to a border colour with a colour or a tile,
// text at a character row and column in the mode's code page 437 font).
// Coordinates count from 0 at the top left, y downwards; text rows and
// columns count from 1. Everything outside the raster is clipped.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lora::platform {

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// The 16 colours of the VGA palette, 0 black to 15 bright white.
const std::array<Rgb, 16>& VgaPalette();

// The size, colours and font of a numbered graphics mode.
struct RasterGeometry {
  int mode = 0;
  int width = 0;
  int height = 0;
  int colours = 0;     // 2, 4, 16 or 256
  int fontHeight = 0;  // 8, 14 or 16; characters are 8 pixels wide
  int TextRows() const { return height / fontHeight; }
  int TextColumns() const { return width / 8; }
  bool operator==(const RasterGeometry&) const = default;
};

// The geometry of graphics mode 1, 2, 7 … 13; nothing for mode 0 and for
// numbers that are no mode. `textRows` asks for a mode's other text layout:
// mode 12 with 60 rows uses the 8-line font.
std::optional<RasterGeometry> GeometryOfMode(int mode, int textRows = 0);

// A fill pattern: one or more rows of eight pixels, each row one byte per
// colour plane in the order blue, green, red, intensity; the leftmost pixel
// is the high bit. A pixel's colour is blue + 2 green + 4 red + 8 intensity.
// The pattern is laid at fixed screen positions (x mod 8, y mod rows).
struct Tile {
  std::vector<std::array<std::uint8_t, 4>> rows;
  int ColourAt(int x, int y) const;
};

// What a flood fill paints with: a colour number or a tile.
using Paint = std::variant<int, Tile>;

// Characters that Text drew side by side in one colour: code page 437 bytes
// from character row `row`, column `col` (both from 1).
struct TextRun {
  int row = 0, col = 0;
  std::string cp437;
  int colour = 0;
  bool operator==(const TextRun&) const = default;
};

class Raster {
 public:
  explicit Raster(const RasterGeometry& geometry);

  const RasterGeometry& Geometry() const { return geometry_; }
  int Width() const { return geometry_.width; }
  int Height() const { return geometry_.height; }
  int Colours() const { return geometry_.colours; }

  // The colour number of a pixel; 0 outside the raster.
  int At(int x, int y) const;
  // Colour numbers row by row, Width() x Height().
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
  // Goes up with every drawing operation, so that whoever shows the raster
  // can tell whether it changed.
  std::uint64_t Version() const { return version_; }

  // All pixels colour 0.
  void Clear();
  void SetPixel(int x, int y, int colour);
  // The line from (x1, y1) to (x2, y2), both ends included. Bit 15 of
  // `style` decides the first pixel, bit 14 the second, and so on, round
  // again after 16 pixels; a pixel whose bit is 0 is left as it is.
  void Line(int x1, int y1, int x2, int y2, int colour, std::uint16_t style = 0xFFFF);
  // The filled box with the two corners, edges included.
  void Box(int x1, int y1, int x2, int y2, int colour);
  // Paints the area around (x, y) that is bounded by pixels of `border`
  // (neighbours left, right, up and down). A seed on the border colour or
  // outside the raster paints nothing.
  void Fill(int x, int y, const Paint& paint, int border);
  // Code page 437 text from character row `row`, column `col`: each
  // character fills its cell, the glyph in `colour` on colour 0. Text past
  // the right edge is cut off.
  void Text(int row, int col, std::string_view cp437, int colour);
  // The texts standing in the raster, row by row from the left: each
  // character cell that Text drew and that still shows that character
  // (drawing over it afterwards takes it out), so that a view of the raster
  // that cannot show its pixels sharply can set them as characters.
  std::vector<TextRun> TextRuns() const;

  bool operator==(const Raster& other) const {
    return geometry_ == other.geometry_ && pixels_ == other.pixels_;
  }

 private:
  // The colour a number comes out as in this mode: a two-colour mode has
  // only the foreground for every colour but 0.
  std::uint8_t Reduce(int colour) const;
  void Put(int x, int y, std::uint8_t colour) {
    if (x >= 0 && y >= 0 && x < geometry_.width && y < geometry_.height)
      pixels_[static_cast<std::size_t>(y) * geometry_.width + x] = colour;
  }

  // The character Text last drew into a cell; 0 in `colour + 1` for none.
  struct TextCell {
    std::uint8_t ch = 0;
    std::uint8_t colourPlusOne = 0;
  };
  bool CellShows(int row, int col, const TextCell& cell) const;

  RasterGeometry geometry_;
  std::vector<std::uint8_t> pixels_;
  std::vector<TextCell> text_;  // TextRows() x TextColumns()
  std::uint64_t version_ = 0;
};

// The bitmap of a code page 437 character in the font of 8, 14 or 16 lines:
// `height` bytes, top line first, the leftmost pixel the high bit.
const std::uint8_t* Glyph(int height, std::uint8_t ch);

// The glyph of a character of the font of `fontHeight` lines drawn into a
// cell of `width` x `height` pixels instead of 8 x `fontHeight`, for a
// picture that shows the raster smaller: where the cell is smaller, rows
// (columns) of the font are merged, a pixel set where one of the merged
// ones is, so that every stroke stays; which ones is chosen so that the
// letters, digits and signs stay as far apart from each other as they can
// and keep the gap to the next cell, the same for every character, so that
// they line up. Where the cell is larger, rows (columns) repeat.
// `width` x `height` values, row by row, 1 for the glyph's colour.
std::vector<std::uint8_t> GlyphInCell(int fontHeight, std::uint8_t ch, int width, int height);

}  // namespace lora::platform
