/*
 * Draws into an array of colour numbers and, separately, works out how font glyphs look in cells
 * of another size. The drawing operations reduce the colour to the mode's range, write the pixels
 * and raise the version. Text also notes the character put in each cell; the other operations
 * leave these notes alone, because TextRuns compares each one with the pixels before it reports
 * it. GlyphInCell needs no raster: it looks up which font rows and columns to merge or repeat, a
 * costly search done once per size and kept in a cache under a lock.
 */
#include "platform/raster.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <tuple>
#include <stdexcept>
#include <utility>

namespace lora::platform {

namespace fonts {
extern const std::uint8_t Glyphs8[256][8];
extern const std::uint8_t Glyphs14[256][14];
extern const std::uint8_t Glyphs16[256][16];
}  // namespace fonts

const std::array<Rgb, 16>& VgaPalette() {
  // Bit 0 of the index gives blue, bit 1 green and bit 2 red at 0xAA, and bit 3 adds 0x55 to all
  // three. Colour 6 is the exception: its green is 0x55, which makes it brown instead of dark
  // yellow.
  static const std::array<Rgb, 16> palette = {{
      {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
      {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
      {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
      {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
  }};
  return palette;
}

std::optional<RasterGeometry> GeometryOfMode(int mode, int textRows) {
  RasterGeometry g;
  switch (mode) {
    case 1: g = {1, 320, 200, 4, 8}; break;
    case 2: g = {2, 640, 200, 2, 8}; break;
    case 7: g = {7, 320, 200, 16, 8}; break;
    case 8: g = {8, 640, 200, 16, 8}; break;
    case 9: g = {9, 640, 350, 16, 14}; break;
    case 10: g = {10, 640, 350, 2, 14}; break;
    case 11: g = {11, 640, 480, 2, 16}; break;
    case 12: g = {12, 640, 480, 16, 16}; break;
    case 13: g = {13, 320, 200, 256, 8}; break;
    default: return std::nullopt;
  }
  // 480 lines hold 60 rows of 8 lines but only 30 of 16. Other values of textRows change nothing.
  if (textRows == 60 && (mode == 11 || mode == 12)) g.fontHeight = 8;
  return g;
}

int Tile::ColourAt(int x, int y) const {
  if (rows.empty()) return 0;
  const auto& row = rows[static_cast<std::size_t>(y % static_cast<int>(rows.size()))];
  // The pattern depends on the screen position alone, so neighbouring fills join without a seam.
  // At x = 10 the bit is 7 - 2 = 5; a row with that bit set in planes 0 and 2 gives colour 1 + 4 =
  // 5. Neither coordinate may be negative, or the remainders would be too.
  const int bit = 7 - x % 8;
  int colour = 0;
  for (int plane = 0; plane < 4; ++plane)
    if ((row[static_cast<std::size_t>(plane)] >> bit) & 1) colour |= 1 << plane;
  return colour;
}

Raster::Raster(const RasterGeometry& geometry)
    : geometry_(geometry), pixels_(static_cast<std::size_t>(geometry.width) * geometry.height, 0) {
  if (geometry.width <= 0 || geometry.height <= 0) throw std::invalid_argument("raster without pixels");
  // Without a font there are no character cells, and TextRows would divide by zero.
  if (geometry.fontHeight > 0)
    text_.resize(static_cast<std::size_t>(geometry.TextRows()) * static_cast<std::size_t>(geometry.TextColumns()));
}

std::uint8_t Raster::Reduce(int colour) const {
  // Masking alone would turn an even colour such as 2 into background here. The other modes have a
  // power of two of colours, so the mask keeps the low bits: 6 becomes 2 with four colours.
  if (geometry_.colours == 2) return colour != 0 ? 1 : 0;
  return static_cast<std::uint8_t>(colour & (geometry_.colours - 1));
}

int Raster::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= geometry_.width || y >= geometry_.height) return 0;
  return pixels_[static_cast<std::size_t>(y) * geometry_.width + x];
}

void Raster::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  // An empty cell has colourPlusOne 0, so TextRuns skips it.
  std::fill(text_.begin(), text_.end(), TextCell{});
  ++version_;
}

void Raster::SetPixel(int x, int y, int colour) {
  Put(x, y, Reduce(colour));
  ++version_;
}

void Raster::Line(int x1, int y1, int x2, int y2, int colour, std::uint16_t style) {
  const std::uint8_t c = Reduce(colour);
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  // Bresenham's algorithm for all directions: dy is kept negative, and err tells whether x, y or
  // both step next. From (0, 0) to (4, 2) err starts at 2 and the pixels are (0,0), (1,1), (2,1),
  // (3,2), (4,2).
  int err = dx + dy;
  int bit = 15;
  for (;;) {
    if ((style >> bit) & 1) Put(x1, y1, c);
    // The mask moves on for skipped and clipped pixels too, so a line that starts outside the
    // raster keeps its dash pattern in place.
    bit = bit == 0 ? 15 : bit - 1;
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
  ++version_;
}

void Raster::Box(int x1, int y1, int x2, int y2, int colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Clipping comes after the swaps, which make x1 and y1 the smaller ones. A box wholly outside
  // ends up with its start past its end, such as 400 to 319 at width 320, and the loops do not
  // run. The direct pixel writes below rely on these bounds.
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, geometry_.width - 1);
  y2 = std::min(y2, geometry_.height - 1);
  const std::uint8_t c = Reduce(colour);
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) pixels_[static_cast<std::size_t>(y) * geometry_.width + x] = c;
  ++version_;
}

void Raster::Fill(int x, int y, const Paint& paint, int border) {
  // Raised before the early returns, so the version also goes up when nothing is painted.
  ++version_;
  const int w = geometry_.width, h = geometry_.height;
  const std::uint8_t b = Reduce(border);
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  // The area is found on the pixels as they were: a pixel is taken once,
  // and what is painted (a tile may hold the border colour) does not change
  // where the fill goes.
  std::vector<bool> taken(pixels_.size(), false);
  // Does no bounds check of its own: callers must pass a position inside the raster.
  auto open = [&](int px, int py) {
    const std::size_t i = static_cast<std::size_t>(py) * w + px;
    return !taken[i] && pixels_[i] != b;
  };
  auto colourAt = [&](int px, int py) -> std::uint8_t {
    if (const int* c = std::get_if<int>(&paint)) return Reduce(*c);
    return Reduce(std::get<Tile>(paint).ColourAt(px, py));
  };
  if (!open(x, y)) return;
  std::vector<std::pair<int, int>> seeds{{x, y}};
  while (!seeds.empty()) {
    auto [sx, sy] = seeds.back();
    seeds.pop_back();
    // A seed may have been painted since it was pushed, as part of a run reached another way.
    if (!open(sx, sy)) continue;
    int left = sx, right = sx;
    while (left > 0 && open(left - 1, sy)) --left;
    while (right < w - 1 && open(right + 1, sy)) ++right;
    for (int px = left; px <= right; ++px) {
      const std::size_t i = static_cast<std::size_t>(sy) * w + px;
      taken[i] = true;
      pixels_[i] = colourAt(px, sy);
    }
    // The rows above and below get one seed per open stretch, not per pixel, which keeps the stack
    // small. If pixels 3, 4 and 7 of the row are open under a run from 2 to 8, the seeds are 3 and
    // 7.
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= h) continue;
      bool inRun = false;
      for (int px = left; px <= right; ++px) {
        const bool o = open(px, ny);
        if (o && !inRun) seeds.emplace_back(px, ny);
        inRun = o;
      }
    }
  }
}

void Raster::Text(int row, int col, std::string_view cp437, int colour) {
  const int fh = geometry_.fontHeight;
  const std::uint8_t c = Reduce(colour);
  int x0 = (col - 1) * 8;
  const int y0 = (row - 1) * fh;
  const int rows = geometry_.TextRows(), cols = geometry_.TextColumns();
  for (unsigned char ch : cp437) {
    if (x0 >= geometry_.width) break;
    const std::uint8_t* glyph = Glyph(fh, ch);
    for (int line = 0; line < fh; ++line)
      for (int bit = 0; bit < 8; ++bit) Put(x0 + bit, y0 + line, (glyph[line] >> (7 - bit)) & 1 ? c : 0);
    // Characters outside the grid are clipped by Put and must not be noted, as the index would be
    // wrong. The colour is stored plus one so that text in colour 0 differs from an empty cell.
    if (row >= 1 && row <= rows && col >= 1 && col <= cols)
      text_[static_cast<std::size_t>(row - 1) * cols + (col - 1)] = {ch, static_cast<std::uint8_t>(c + 1)};
    x0 += 8;
    ++col;
  }
  ++version_;
}

// Compares the whole cell, background included, so a single changed pixel rejects the character.
// Reads the pixels without clipping; the cell must lie inside the grid, as those from TextRuns do.
bool Raster::CellShows(int row, int col, const TextCell& cell) const {
  const int fh = geometry_.fontHeight;
  const std::uint8_t* glyph = Glyph(fh, cell.ch);
  const int x0 = (col - 1) * 8, y0 = (row - 1) * fh;
  const auto colour = static_cast<std::uint8_t>(cell.colourPlusOne - 1);
  for (int line = 0; line < fh; ++line) {
    const std::uint8_t* px = &pixels_[static_cast<std::size_t>(y0 + line) * geometry_.width + x0];
    for (int bit = 0; bit < 8; ++bit)
      if (px[bit] != ((glyph[line] >> (7 - bit)) & 1 ? colour : 0)) return false;
  }
  return true;
}

std::vector<TextRun> Raster::TextRuns() const {
  std::vector<TextRun> runs;
  const int rows = geometry_.fontHeight > 0 ? geometry_.TextRows() : 0, cols = geometry_.TextColumns();
  for (int r = 1; r <= rows; ++r) {
    TextRun* open = nullptr;
    for (int c = 1; c <= cols; ++c) {
      const TextCell& cell = text_[static_cast<std::size_t>(r - 1) * cols + (c - 1)];
      if (cell.colourPlusOne == 0 || !CellShows(r, c, cell)) {
        open = nullptr;
        continue;
      }
      const int colour = cell.colourPlusOne - 1;
      // A run ends at a colour change, at a cell without valid text and at the end of the row. The
      // pointer survives growth of the vector because it is set again after each push_back and
      // refers to the last element only.
      if (open == nullptr || open->colour != colour) {
        runs.push_back({r, c, {}, colour});
        open = &runs.back();
      }
      open->cp437 += static_cast<char>(cell.ch);
    }
  }
  return runs;
}

const std::uint8_t* Glyph(int height, std::uint8_t ch) {
  switch (height) {
    case 8: return fonts::Glyphs8[ch];
    case 14: return fonts::Glyphs14[ch];
    case 16: return fonts::Glyphs16[ch];
    default: throw std::invalid_argument("no font of that height");
  }
}

namespace {

// Source lines [first, end) drawn as one line of a cell.
struct Span {
  int first, end;
};

// The characters whose look decides which lines may be merged: what
// charts and texts are written with.
const std::string& LookedAt() {
  static const std::string chars = [] {
    std::string s;
    for (int c = 0x21; c < 0x7F; ++c) s += static_cast<char>(c);
    return s + "\x81\x84\x8e\x94\x99\x9a\xe1";  // ü ä Ä ö Ö Ü ß
  }();
  return chars;
}

// A character drawn with the rows and columns merged as the spans say.
std::vector<std::uint8_t> Drawn(int fontHeight, std::uint8_t ch, const std::vector<Span>& rows,
                                const std::vector<Span>& cols) {
  const std::uint8_t* g = Glyph(fontHeight, ch);
  std::vector<std::uint8_t> out(rows.size() * cols.size(), 0);
  for (std::size_t y = 0; y < rows.size(); ++y) {
    std::uint8_t line = 0;
    for (int sy = rows[y].first; sy < rows[y].end; ++sy) line |= g[sy];
    for (std::size_t x = 0; x < cols.size(); ++x) {
      // Selects columns first to end - 1, counted from the left. For the span {2, 4} this is 0x3F
      // & ~0x0F = 0x30, the bits of columns 2 and 3.
      const auto mask = static_cast<std::uint8_t>((0xFF >> cols[x].first) & ~(0xFF >> cols[x].end));
      out[y * cols.size() + x] = (line & mask) != 0;
    }
  }
  return out;
}

// How well characters drawn so can be told apart: for every two of them the
// pixels in which they differ, up to three; less for every character that
// reaches the last column, where it would touch the next one.
long Legibility(int fontHeight, const std::vector<Span>& rows, const std::vector<Span>& cols) {
  std::vector<std::vector<std::uint8_t>> drawn;
  long score = 0;
  for (char c : LookedAt()) {
    drawn.push_back(Drawn(fontHeight, static_cast<std::uint8_t>(c), rows, cols));
    for (std::size_t y = 0; y < rows.size(); ++y)
      if (drawn.back()[y * cols.size() + cols.size() - 1]) {
        score -= 10;
        break;
      }
  }
  for (std::size_t i = 0; i < drawn.size(); ++i)
    for (std::size_t j = i + 1; j < drawn.size(); ++j) {
      int differ = 0;
      // Counting stops at three so that pairs which differ widely cannot make up for others that
      // have become alike.
      for (std::size_t k = 0; k < drawn[i].size() && differ < 3; ++k) differ += drawn[i][k] != drawn[j][k];
      score += differ;
    }
  return score;
}

std::vector<Span> Each(int count) {
  std::vector<Span> spans;
  for (int i = 0; i < count; ++i) spans.push_back({i, i + 1});
  return spans;
}

// Merges neighbouring spans of `spans` (rows, or columns with `rows` false)
// down to `target`, each time the two whose merging leaves the characters
// easiest to tell apart (then the narrowest pair); a larger `target`
// repeats lines instead.
void Fit(int fontHeight, std::vector<Span>& spans, int target, bool rows, const std::vector<Span>& other) {
  const int count = static_cast<int>(spans.size());
  if (target >= count) {
    spans.clear();
    for (int i = 0; i < target; ++i) {
      // Spreads the repeats evenly: 8 columns on 12 give 0, 0, 1, 2, 2, 3, 4, 4, 5, 6, 6, 7. With
      // target equal to count each line appears once.
      const int at = static_cast<int>(static_cast<long long>(i) * count / target);
      spans.push_back({at, at + 1});
    }
    return;
  }
  while (static_cast<int>(spans.size()) > target) {
    long best = 0;
    // An index past the last pair means no candidate yet; best cannot show this, since scores may
    // be negative.
    std::size_t at = spans.size();
    for (std::size_t i = 0; i + 1 < spans.size(); ++i) {
      std::vector<Span> merged = spans;
      merged[i].end = merged[i + 1].end;
      merged.erase(merged.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      // A span covers at most 16 lines, so with the factor 64 its width only decides between equal
      // legibility. On a full tie the first pair stays.
      const long score = (rows ? Legibility(fontHeight, merged, other) : Legibility(fontHeight, other, merged)) * 64 -
                         (merged[i].end - merged[i].first);
      if (at == spans.size() || score > best) {
        best = score;
        at = i;
      }
    }
    spans[at].end = spans[at + 1].end;
    spans.erase(spans.begin() + static_cast<std::ptrdiff_t>(at) + 1);
  }
}

// The rows and the columns of a cell size, worked out once.
const std::pair<std::vector<Span>, std::vector<Span>>& CachedSpans(int fontHeight, int width, int height) {
  static std::mutex mutex;
  static std::map<std::tuple<int, int, int>, std::pair<std::vector<Span>, std::vector<Span>>> cache;
  const std::lock_guard<std::mutex> lock(mutex);
  const auto key = std::make_tuple(fontHeight, width, height);
  auto it = cache.find(key);
  if (it == cache.end()) {
    std::vector<Span> rows = Each(fontHeight), cols = Each(8);
    Fit(fontHeight, rows, height, true, cols);
    // The columns are judged with the rows already fitted, so this order affects the result and
    // must stay.
    Fit(fontHeight, cols, width, false, rows);
    it = cache.emplace(key, std::make_pair(std::move(rows), std::move(cols))).first;
  }
  // The reference outlives the lock: map entries do not move when others are added, and none is
  // changed or erased here.
  return it->second;
}

}  // namespace

std::vector<std::uint8_t> GlyphInCell(int fontHeight, std::uint8_t ch, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const auto& [rows, cols] = CachedSpans(fontHeight, width, height);
  return Drawn(fontHeight, ch, rows, cols);
}

}  // namespace lora::platform
