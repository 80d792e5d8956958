// Reading a chart raster back: text in a cell row, colours in an area, and
// the reviewed golden pictures kept beside the tests.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/png_picture.h"
#include "platform/raster.h"
#include "tests/helpers.h"

namespace lora::testing {

// The characters in `count` cells from `row`, `col`, recognised by their
// glyphs in the raster's font, drawn in `colour` ('?' for a cell that is no
// character; a cell without that colour reads as a blank).
inline std::string TextAt(const platform::Raster& r, int row, int col, int count, int colour) {
  const int fh = r.Geometry().fontHeight;
  std::string out;
  for (int n = 0; n < count; ++n) {
    const int x0 = (col - 1 + n) * 8, y0 = (row - 1) * fh;
    char found = '?';
    for (int pass = 0; pass < 2 && found == '?'; ++pass) {
      for (int ch = pass == 0 ? 32 : 0; ch < (pass == 0 ? 128 : 256); ++ch) {
        const std::uint8_t* g = platform::Glyph(fh, static_cast<std::uint8_t>(ch));
        bool same = true;
        for (int line = 0; line < fh && same; ++line)
          for (int bit = 0; bit < 8 && same; ++bit)
            same = (((g[line] >> (7 - bit)) & 1) != 0) == (r.At(x0 + bit, y0 + line) == colour);
        if (same) {
          found = static_cast<char>(ch);
          break;
        }
      }
    }
    out += found;
  }
  return out;
}

// How many pixels of `colour` lie in the box, edges included.
inline int CountColour(const platform::Raster& r, int x1, int y1, int x2, int y2, int colour) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += r.At(x, y) == colour;
  return n;
}

// The colour numbers of a picture written by EncodePng, as a raster.
inline std::optional<platform::Raster> DecodePicture(const std::string& bytes, const platform::RasterGeometry& g) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  if (static_cast<int>(image.width) != g.width || static_cast<int>(image.height) != g.height) return std::nullopt;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return std::nullopt;
  platform::Raster r(g);
  const auto& palette = platform::VgaPalette();
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * g.width + x) * 3;
      const platform::Rgb c{rgb[i], rgb[i + 1], rgb[i + 2]};
      int colour = 0;
      if (g.colours == 2) {
        colour = c.r != 0 ? 1 : 0;
      } else {
        for (int k = 0; k < 16; ++k)
          if (palette[k] == c) colour = k;
      }
      if (colour != 0) r.SetPixel(x, y, colour);
    }
  return r;
}

// Compares a raster with the reviewed picture `name`.png in the golden
// folder, saying where they differ. With LORA_UPDATE_GOLDEN=1 in the
// environment the picture is written instead (to be reviewed before it is
// committed).
inline void ExpectGolden(const platform::Raster& r, const std::string& name) {
  const std::filesystem::path path = std::filesystem::path(LORA_GOLDEN_DIR) / (name + ".png");
  if (const char* update = std::getenv("LORA_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << platform::EncodePng(r);
    return;
  }
  auto golden = DecodePicture(ReadFile(path), r.Geometry());
  ASSERT_TRUE(golden) << path << " is missing or of another size";
  int differ = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x)
      if (golden->At(x, y) != r.At(x, y)) {
        if (differ++ == 0) {
          firstX = x;
          firstY = y;
        }
      }
  EXPECT_EQ(differ, 0) << name << ": " << differ << " pixels differ from the golden picture, the first at " << firstX
                       << "," << firstY << " (" << r.At(firstX, firstY) << " instead of "
                       << golden->At(firstX, firstY) << ")";
}

}  // namespace lora::testing
