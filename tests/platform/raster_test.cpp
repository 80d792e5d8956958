// The raster's drawing operations against hand-worked pixel patterns, its
// fonts and its PNG picture.
#include "platform/raster.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/png_picture.h"
#include "tests/helpers.h"
#include "tests/temp_dir.h"

namespace lora::platform {
namespace {

// The dereference relies on GeometryOfMode knowing mode 12; the geometry test checks that with an
// ASSERT.
Raster Mode12() { return Raster(*GeometryOfMode(12)); }

// The pixels of row y from x0 to x1 as characters: '.' for 0, else the
// colour as a hexadecimal digit.
std::string RowOf(const Raster& r, int y, int x0, int x1) {
  // Both ends count, so x0 0 and x1 20 give 21 characters. The mask with 15 keeps the index inside
  // the 16 digits; in a mode of 256 colours, 16 would therefore look like 0.
  std::string s;
  for (int x = x0; x <= x1; ++x) s += "0123456789ABCDEF"[r.At(x, y) & 15];
  for (char& c : s)
    if (c == '0') c = '.';
  return s;
}

TEST(RasterGeometry, ModesOfTheDisplayService) {
  struct Case { int mode, rows, width, height, colours, font; };
  for (const Case& c : std::vector<Case>{{12, 0, 640, 480, 16, 16}, {12, 60, 640, 480, 16, 8}, {9, 0, 640, 350, 16, 14},
                                         {2, 0, 640, 200, 2, 8}, {13, 0, 320, 200, 256, 8}, {1, 0, 320, 200, 4, 8}}) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " with " << c.rows << " rows (0: its own)");
    auto g = GeometryOfMode(c.mode, c.rows);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->width, c.width);
    EXPECT_EQ(g->height, c.height);
    EXPECT_EQ(g->colours, c.colours);
    EXPECT_EQ(g->fontHeight, c.font);
  }
  EXPECT_EQ(GeometryOfMode(12)->TextRows(), 30);
  EXPECT_EQ(GeometryOfMode(12, 60)->TextRows(), 60);
  EXPECT_EQ(GeometryOfMode(9)->TextRows(), 25);
  EXPECT_EQ(GeometryOfMode(2)->TextRows(), 25);
  EXPECT_FALSE(GeometryOfMode(0));
  EXPECT_FALSE(GeometryOfMode(3));
}

TEST(RasterLine, StyleMaskStartsWithTheHighBitAndRepeatsEvery16Pixels) {
  Raster r = Mode12();
  // 0xAAAA is 1010..., so the even pixels are set. The line has 20 pixels and the mask 16 bits:
  // pixel 16 takes the high bit again. The row is read to x 20 to show that nothing follows the
  // end point.
  r.Line(0, 0, 19, 0, 15, 0xAAAA);
  EXPECT_EQ(RowOf(r, 0, 0, 20), "F.F.F.F.F.F.F.F.F.F..");
  r.Line(0, 1, 19, 1, 4, 0xF000);
  EXPECT_EQ(RowOf(r, 1, 0, 20), "4444............4444.");
  // Drawn from right to left the mask runs from the first point.
  r.Line(19, 2, 0, 2, 2, 0xC000);
  // The two set bits fall on x 19 and 18, and after 16 steps on x 3 and 2.
  EXPECT_EQ(RowOf(r, 2, 0, 20), "..22..............22.");
  // Bits of 0 leave what is there.
  r.Line(0, 0, 19, 0, 1, 0x5555);
  EXPECT_EQ(RowOf(r, 0, 0, 20), "F1F1F1F1F1F1F1F1F1F1.");
}

TEST(RasterLine, EndsIncludedDiagonalsAndClipping) {
  Raster r = Mode12();
  // Five columns over three rows, one pixel in each column. At x 3 the exact height is 1.5 and at
  // x 5 it is 2.5; both halves go to the row nearer the end point.
  r.Line(2, 1, 6, 3, 12);
  EXPECT_EQ(RowOf(r, 1, 0, 8), "..C......");
  EXPECT_EQ(RowOf(r, 2, 0, 8), "...CC....");
  EXPECT_EQ(RowOf(r, 3, 0, 8), ".....CC..");
  r.Line(5, 5, 5, 5, 9);  // a single point
  EXPECT_EQ(r.At(5, 5), 9);
  r.Line(-10, 479, 700, 479, 7);  // partly outside: the inside part only
  EXPECT_EQ(r.At(0, 479), 7);
  EXPECT_EQ(r.At(639, 479), 7);
}

TEST(RasterBox, FilledWithItsEdgesInAnyCornerOrder) {
  Raster r = Mode12();
  r.Box(6, 4, 2, 2, 10);
  EXPECT_EQ(RowOf(r, 1, 0, 8), ".........");
  for (int y = 2; y <= 4; ++y) EXPECT_EQ(RowOf(r, y, 0, 8), "..AAAAA..") << "row " << y;
  EXPECT_EQ(RowOf(r, 5, 0, 8), ".........");
  r.Box(0, 0, 639, 479, 9);
  for (int y : {0, 240, 479}) EXPECT_EQ(RowOf(r, y, 0, 3) + RowOf(r, y, 636, 639), "99999999") << "row " << y;
  // Beyond the right edge (and the bottom right corner) it is cut off;
  // nothing reaches the left edge of the rows below.
  r.Box(0, 0, 639, 479, 0);
  r.Box(630, 10, 700, 12, 14);
  r.Box(630, 477, 700, 500, 14);
  for (int y : {10, 12, 477, 479}) EXPECT_EQ(RowOf(r, y, 636, 639), "EEEE") << "row " << y;
  for (int y : {11, 12, 13, 478, 479}) EXPECT_EQ(RowOf(r, y, 0, 3), "....") << "row " << y;
}

TEST(RasterFill, StopsAtTheBorderColourAndLeaksNowhere) {
  Raster r = Mode12();
  r.Box(0, 0, 639, 479, 9);
  // A triangle with diagonal sides (only corner-connected pixels) and a
  // line of another colour through it, which the fill paints over.
  r.Line(10, 10, 40, 10, 15);
  // Its pixels lie on x + y = 50 and touch only at their corners, so a fill that also stepped
  // diagonally would escape here.
  r.Line(40, 10, 10, 40, 15);
  r.Line(10, 10, 10, 40, 15);
  r.Line(12, 12, 12, 20, 14);
  r.Fill(11, 11, 10, 15);
  EXPECT_EQ(r.At(12, 15), 10) << "the colour-14 line inside is painted";
  // 11 + 38 = 49 is the last sum inside the slanted side, so this pixel and its mirror image below
  // test the narrow tips.
  EXPECT_EQ(r.At(11, 38), 10);
  EXPECT_EQ(r.At(38, 11), 10);
  EXPECT_EQ(r.At(40, 10), 15) << "the border stays";
  int inside = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const int c = r.At(x, y);
      // The strict comparisons leave out the border pixels. What is left is 28 + 27 + ... + 1 =
      // 406 pixels, which the lower bound of 300 after the loops allows for.
      const bool inTriangle = x > 10 && y > 10 && x + y < 50;
      if (c == 10) {
        ++inside;
        EXPECT_TRUE(inTriangle) << "leaked to " << x << "," << y;
      } else if (c == 9) {
        EXPECT_FALSE(inTriangle) << "not filled at " << x << "," << y;
      }
    }
  EXPECT_GT(inside, 300);
  // A seed on the border, or outside, paints nothing.
  const Raster before = r;
  // The point 10,20 lies on the left side of the triangle. Colour 4 is not used before, so a
  // single painted pixel would make the rasters differ.
  r.Fill(10, 20, 4, 15);
  r.Fill(-1, 5, 4, 15);
  EXPECT_EQ(r, before);
}

TEST(RasterFill, TilePatternFromTheFourPlanesAtScreenPositions) {
  Raster r = Mode12();
  r.Box(0, 0, 639, 479, 9);
  r.Line(0, 10, 639, 10, 15);
  r.Line(0, 13, 639, 13, 15);
  // Blue, green, red, intensity: every fourth pixel light green (10).
  r.Fill(100, 11, Tile{{{0x00, 0x88, 0x00, 0x88}}}, 15);
  EXPECT_EQ(RowOf(r, 11, 0, 15), "A...A...A...A...");
  EXPECT_EQ(RowOf(r, 12, 0, 15), "A...A...A...A...");
  EXPECT_EQ(RowOf(r, 14, 0, 3), "9999");
  // A tile of two rows follows y mod 2; red + intensity is 12.
  r.Fill(5, 20, Tile{{{0x00, 0x00, 0x88, 0x88}, {0x22, 0x00, 0x00, 0x00}}}, 15);
  EXPECT_EQ(RowOf(r, 20, 0, 7), "C...C...");
  EXPECT_EQ(RowOf(r, 21, 0, 7), "..1...1.");
}

TEST(RasterFill, TwoColoursTilesHoldingTheBorderColourStillFillTheArea) {
  Raster r(*GeometryOfMode(2));
  r.Line(0, 50, 639, 50, 15);
  r.Line(0, 60, 639, 60, 15);
  EXPECT_EQ(r.At(0, 50), 1) << "every colour but 0 is the foreground";
  // Border 15 becomes 1 here, the same value the tile's even rows paint. A fill that took its own
  // fresh pixels for border would stop at row 56, so the rows up to 59 are checked as well.
  r.Fill(3, 55, Tile{{{0xFF, 0, 0, 0}, {0x00, 0, 0, 0}}}, 15);
  EXPECT_EQ(RowOf(r, 55, 0, 3), "....");
  EXPECT_EQ(RowOf(r, 56, 0, 3), "1111");
  EXPECT_EQ(RowOf(r, 59, 636, 639), "....");
  EXPECT_EQ(RowOf(r, 58, 636, 639), "1111");
  EXPECT_EQ(RowOf(r, 61, 0, 3), "....") << "below the lower line nothing";
}

// The 8 x 16 'A' of the VGA font.
const std::vector<std::uint8_t> VgaA16 = {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE,
                                          0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00};

TEST(RasterFont, GlyphsOfTheConsoleFontsForEveryCharacter) {
  EXPECT_EQ(std::vector<std::uint8_t>(Glyph(16, 'A'), Glyph(16, 'A') + 16), VgaA16);
  for (int h : {8, 14, 16}) {
    SCOPED_TRACE(std::to_string(h) + "-line font");
    for (int b = 0; b < 256; ++b) {
      const std::uint8_t* g = Glyph(h, static_cast<std::uint8_t>(b));
      int set = 0;
      for (int i = 0; i < h; ++i) set += g[i] != 0;
      const bool blank = b == 0 || b == ' ' || b == 0xFF;
      EXPECT_EQ(set == 0, blank) << "character 0x" << std::hex << b << " in the " << std::dec << h << "-line font";
    }
    for (int i = 0; i < h; ++i) EXPECT_EQ(Glyph(h, 0xDB)[i], 0xFF) << "full block, line " << i;
    EXPECT_NE(std::vector<std::uint8_t>(Glyph(h, 0x81), Glyph(h, 0x81) + h),
              std::vector<std::uint8_t>(Glyph(h, 'u'), Glyph(h, 'u') + h))
        << "ü and u in the " << h << "-line font";
  }
}

// A glyph in a smaller cell, as a picture smaller than the raster draws its
// texts: the cell's size, every stroke of the font kept (a row of the cell
// has a pixel where one of the font's rows it stands for has), a gap to the
// next cell, the digits apart from each other by several pixels and the
// umlauts from their vowels; in a larger cell the font's pixels repeat.
TEST(RasterFont, GlyphsInCellsOfOtherSizes) {
  struct Case {
    int fontHeight, width, height;
    int apart;  // pixels in which any two digits differ at least
  };
  const Case cases[] = {{16, 5, 10, 3}, {16, 6, 12, 3}, {14, 5, 9, 3}, {8, 6, 6, 2}, {16, 7, 15, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.fontHeight << "-line font in " << c.width << " x " << c.height);
    const std::string chars = "0123456789\x81" "u\x84" "a";
    std::vector<std::vector<std::uint8_t>> cells;
    for (const char ch : chars) {
      const auto b = static_cast<std::uint8_t>(ch);
      const std::vector<std::uint8_t> cell = GlyphInCell(c.fontHeight, b, c.width, c.height);
      ASSERT_EQ(cell.size(), static_cast<std::size_t>(c.width * c.height));
      int inkRows = 0, fontRows = 0, lastColumn = 0;
      for (int y = 0; y < c.height; ++y) {
        int row = 0;
        for (int x = 0; x < c.width; ++x) row += cell[static_cast<std::size_t>(y * c.width + x)];
        inkRows += row > 0;
        lastColumn += cell[static_cast<std::size_t>(y * c.width + c.width - 1)];
      }
      for (int y = 0; y < c.fontHeight; ++y) fontRows += Glyph(c.fontHeight, b)[y] != 0;
      EXPECT_GE(inkRows, std::min(fontRows, c.height) * 2 / 3) << ch << ": its rows of strokes";
      EXPECT_EQ(lastColumn, 0) << ch << ": a gap to the next character";
      cells.push_back(cell);
    }
    for (std::size_t i = 0; i < cells.size(); ++i)
      for (std::size_t j = i + 1; j < cells.size(); ++j) {
        int differ = 0;
        for (std::size_t k = 0; k < cells[i].size(); ++k) differ += cells[i][k] != cells[j][k];
        EXPECT_GE(differ, j < 10 ? c.apart : 1) << chars[i] << " and " << chars[j];
      }
  }
  const std::vector<std::uint8_t> doubled = GlyphInCell(16, 'A', 16, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(doubled[static_cast<std::size_t>(y * 16 + x)], (VgaA16[static_cast<std::size_t>(y / 2)] >> (7 - x / 2)) & 1)
          << x << "," << y;
  EXPECT_TRUE(GlyphInCell(16, 'A', 0, 10).empty());
}

TEST(RasterText, CellsByRowAndColumnPerFontHeight) {
  struct Case { int mode, rows; };
  for (const Case& c : std::vector<Case>{{12, 0}, {9, 0}, {2, 0}, {12, 60}}) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " with " << c.rows << " rows (0: its own)");
    Raster r(*GeometryOfMode(c.mode, c.rows));
    const int fh = r.Geometry().fontHeight;
    r.Box(0, 0, r.Width() - 1, r.Height() - 1, 9);
    r.Text(3, 2, "A\x81", 14);
    const int fg = r.Colours() == 2 ? 1 : 14;
    const int bg = r.Colours() == 2 ? 1 : 9;
    for (int line = 0; line < fh; ++line)
      for (int bit = 0; bit < 8; ++bit) {
        const bool on = (Glyph(fh, 'A')[line] >> (7 - bit)) & 1;
        ASSERT_EQ(r.At(8 + bit, 2 * fh + line), on ? fg : 0)
            << "mode " << c.mode << ", font " << fh << ": line " << line << ", pixel " << bit;
      }
    EXPECT_EQ(r.At(7, 2 * fh), bg) << "left of the cell";
    EXPECT_EQ(r.At(8, 2 * fh - 1), bg) << "above the cell";
    EXPECT_EQ(r.At(8, 3 * fh), bg) << "below the cell";
    EXPECT_EQ(r.At(24, 2 * fh), bg) << "right of the second cell";
  }
  // The second character is past the right edge: cut off, not wrapped.
  Raster r = Mode12();
  r.Text(1, 80, "XY", 15);
  int lit = 0;
  for (int line = 0; line < 16; ++line)
    for (int bit = 0; bit < 8; ++bit) {
      const bool on = (Glyph(16, 'X')[line] >> (7 - bit)) & 1;
      EXPECT_EQ(r.At(632 + bit, line), on ? 15 : 0) << "X, line " << line << ", pixel " << bit;
      lit += on;
    }
  EXPECT_GT(lit, 0);
  EXPECT_EQ(std::count_if(r.Pixels().begin(), r.Pixels().end(), [](std::uint8_t c) { return c != 0; }), lit)
      << "nothing of the Y anywhere";
}


// The raster keeps what Text drew where, as long as the cells show it: a
// text written over another replaces it, a colour change splits a run,
// drawing over a cell takes it out, text past the edges is not kept.
TEST(RasterText, RunsOfTheCharactersStillShown) {
  Raster r = Mode12();
  // Has to come before the texts, as drawing over cells takes their characters out.
  r.Box(0, 0, 639, 479, 9);
  r.Text(1, 1, "   Titel 09:30:00   ", 12);
  r.Text(1, 10, "09:30:01", 12);  // the clock over itself
  r.Text(3, 4, "42.22", 14);
  r.Text(3, 9, "x", 15);
  r.Text(28, 79, "abc", 14);  // the c is past the right edge
  r.Text(31, 1, "unten", 14);  // below the last text row
  // Row 5 covers y 64 to 79, so the line at y 67 crosses all three cells.
  r.Text(5, 1, "weg", 14);
  r.Line(0, 4 * 16 + 3, 639, 4 * 16 + 3, 15);  // through the row of "weg"
  r.Text(7, 1, "   ", 14);
  // Exactly the cell of row 7, column 2: x 8 to 15, y 96 to 111. Its neighbours stay, as two runs
  // of one blank each.
  r.Box(8, 6 * 16, 15, 7 * 16 - 1, 9);  // the middle blank painted over
  // The runs come by row, then by column, not in the order they were drawn.
  const std::vector<TextRun> expected = {
      {1, 1, "   Titel 09:30:01   ", 12}, {3, 4, "42.22", 14}, {3, 9, "x", 15},
      {7, 1, " ", 14},                    {7, 3, " ", 14},     {28, 79, "ab", 14},
  };
  EXPECT_EQ(r.TextRuns(), expected);
  r.Clear();
  EXPECT_TRUE(r.TextRuns().empty());

  Raster two(*GeometryOfMode(2));
  two.Text(25, 1, "Grafik", 12);
  EXPECT_EQ(two.TextRuns(), (std::vector<TextRun>{{25, 1, "Grafik", 1}})) << "in the mode's one foreground";
}
TEST(RasterVersion, EveryDrawingOperationCounts) {
  Raster r = Mode12();
  std::uint64_t v = r.Version();
  // Takes over the new version on each call, so a check judges only what happened since the one
  // before.
  auto changed = [&] {
    bool c = r.Version() != v;
    v = r.Version();
    return c;
  };
  r.Line(0, 0, 5, 5, 1);
  EXPECT_TRUE(changed());
  r.Box(0, 0, 5, 5, 2);
  EXPECT_TRUE(changed());
  r.Fill(100, 100, 3, 15);
  EXPECT_TRUE(changed());
  r.Text(1, 1, "a", 4);
  EXPECT_TRUE(changed());
  r.Clear();
  EXPECT_TRUE(changed());
  (void)r.At(1, 1);
  EXPECT_FALSE(changed());
}

// Decodes a PNG into RGBA with libpng.
struct Decoded {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};
// On failure the result shows it: a bad header leaves width and height 0, bad picture data leaves
// the size but no bytes.
Decoded Decode(const std::string& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Decoded d;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return d;
  // Set after the header is read, which fills in the file's own format, and before PNG_IMAGE_SIZE,
  // which computes the buffer from it. libpng then converts to four bytes a pixel, whatever the
  // file stores.
  image.format = PNG_FORMAT_RGBA;
  d.width = static_cast<int>(image.width);
  d.height = static_cast<int>(image.height);
  d.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, d.rgba.data(), 0, nullptr)) d.rgba.clear();
  return d;
}

TEST(RasterPicture, PngHoldsTheRasterInTheVgaPalette) {
  for (int mode : {12, 2}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    Raster r(*GeometryOfMode(mode));
    for (int c = 0; c < 16; ++c) r.Box(c * 40, 0, c * 40 + 39, 9, c);
    r.SetPixel(639, r.Height() - 1, 12);
    const Decoded d = Decode(EncodePng(r));
    ASSERT_EQ(d.width, 640) << "mode " << mode;
    ASSERT_EQ(d.height, r.Height()) << "mode " << mode;
    ASSERT_EQ(d.rgba.size(), static_cast<std::size_t>(640 * r.Height() * 4));
    for (int x : {0, 45, 130, 365, 639}) {
      for (int y : {5, r.Height() - 1}) {
        const std::size_t i = (static_cast<std::size_t>(y) * 640 + x) * 4;
        const int c = r.At(x, y);
        const Rgb want = mode == 2 ? (c ? Rgb{255, 255, 255} : Rgb{0, 0, 0}) : VgaPalette()[c];
        EXPECT_EQ((Rgb{d.rgba[i], d.rgba[i + 1], d.rgba[i + 2]}), want) << "mode " << mode << " at " << x << "," << y;
      }
    }
  }
}

// A picture libpng refuses (wider than its limit of a million pixels) is
// libpng's failure in its words, with no error number of a file borrowed
// for it; nothing is written and nothing reaches standard error.
TEST(RasterPicture, APictureLibpngRefusesIsToldInItsWords) {
  testing::TempDir dir;
  FileSystem files(dir.Path());
  const Raster tooWide(RasterGeometry{12, 1'000'001, 1, 16, 16});
  ::testing::internal::CaptureStderr();
  try {
    WritePng(files, "LORANDIX.PNG", tooWide);
    ADD_FAILURE() << "written";
  } catch (const PlatformError& e) {
    ADD_FAILURE() << "error number " << e.Number() << " borrowed";
  } catch (const LibraryError& e) {
    EXPECT_THAT(std::string(e.what()), ::testing::StartsWith("libpng: "));
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(files.List().empty());
}

TEST(RasterPicture, WrittenIntoTheDirectoryReplacingTheOldPicture) {
  testing::TempDir dir;
  FileSystem files(dir.Path());
  Raster r = Mode12();
  r.Box(0, 0, 639, 479, 9);
  WritePng(files, "LORANDIX.PNG", r);
  r.Box(0, 0, 9, 9, 14);
  WritePng(files, "LORANDIX.PNG", r);
  const Decoded d = Decode(testing::ReadFile(dir.Path() / "LORANDIX.PNG"));
  ASSERT_EQ(d.width, 640);
  EXPECT_EQ(d.rgba[0], 0xFF) << "the second picture";
  EXPECT_EQ(files.List().size(), 1u) << "no temporary file left";
}

}  // namespace
}  // namespace lora::platform
