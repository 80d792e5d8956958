#include "platform/terminal/raster_view.h"

#include <chafa.h>

#include <algorithm>
#include <array>
#include <bit>
#include <exception>
#include <mutex>

#include "platform/error.h"
#include "platform/library.h"
#include "platform/png_picture.h"
#include "platform/terminal/characters.h"
#include "platform/terminal/colours.h"
#include "platform/terminal/window_size.h"

extern char** environ;

namespace lora::platform::terminal {
namespace {

// The functions of chafa (and GLib's g_string_free) used here, looked up in
// the libraries loaded at first use.
struct Chafa {
  decltype(&chafa_canvas_config_new) config_new;
  decltype(&chafa_canvas_config_unref) config_unref;
  decltype(&chafa_canvas_config_set_geometry) config_set_geometry;
  decltype(&chafa_canvas_config_set_cell_geometry) config_set_cell_geometry;
  decltype(&chafa_canvas_config_set_canvas_mode) config_set_canvas_mode;
  decltype(&chafa_canvas_config_set_pixel_mode) config_set_pixel_mode;
  decltype(&chafa_canvas_new) canvas_new;
  decltype(&chafa_canvas_unref) canvas_unref;
  decltype(&chafa_canvas_draw_all_pixels) canvas_draw_all_pixels;
  decltype(&chafa_canvas_set_char_at) canvas_set_char_at;
  decltype(&chafa_canvas_set_raw_colors_at) canvas_set_raw_colors_at;
  decltype(&chafa_canvas_print) canvas_print;
  decltype(&chafa_term_db_get_default) term_db_get_default;
  decltype(&chafa_term_db_detect) term_db_detect;
  decltype(&chafa_term_db_get_fallback_info) term_db_get_fallback_info;
  decltype(&chafa_term_info_supplement) term_info_supplement;
  decltype(&chafa_term_info_unref) term_info_unref;
  decltype(&chafa_term_info_have_seq) term_info_have_seq;
  decltype(&g_string_free) string_free;
  ChafaTermInfo* detected = nullptr;  // from the environment
  ChafaTermInfo* info = nullptr;      // detected, supplemented with the fallback
};

const Chafa* Load() {
  static std::once_flag once;
  static Chafa chafa;
  static bool ok = false;
  std::call_once(once, [] {
    Chafa& c = chafa;
    const LibraryFunction functions[] = {
        {"chafa_canvas_config_new", c.config_new},
        {"chafa_canvas_config_unref", c.config_unref},
        {"chafa_canvas_config_set_geometry", c.config_set_geometry},
        {"chafa_canvas_config_set_cell_geometry", c.config_set_cell_geometry},
        {"chafa_canvas_config_set_canvas_mode", c.config_set_canvas_mode},
        {"chafa_canvas_config_set_pixel_mode", c.config_set_pixel_mode},
        {"chafa_canvas_new", c.canvas_new},
        {"chafa_canvas_unref", c.canvas_unref},
        {"chafa_canvas_draw_all_pixels", c.canvas_draw_all_pixels},
        {"chafa_canvas_set_char_at", c.canvas_set_char_at},
        {"chafa_canvas_set_raw_colors_at", c.canvas_set_raw_colors_at},
        {"chafa_canvas_print", c.canvas_print},
        {"chafa_term_db_get_default", c.term_db_get_default},
        {"chafa_term_db_detect", c.term_db_detect},
        {"chafa_term_db_get_fallback_info", c.term_db_get_fallback_info},
        {"chafa_term_info_supplement", c.term_info_supplement},
        {"chafa_term_info_unref", c.term_info_unref},
        {"chafa_term_info_have_seq", c.term_info_have_seq},
    };
    const LibraryFunction glib[] = {{"g_string_free", c.string_free}};
    // GLib comes with chafa, which needs it.
    const LibraryTable libraries[] = {{"libchafa.so.0", functions}, {"libglib-2.0.so.0", glib}};
    ok = LoadLibraries(libraries).Loaded();
    if (!ok) return;
    ChafaTermDb* db = c.term_db_get_default();
    c.detected = c.term_db_detect(db, environ);
    c.info = c.term_db_detect(db, environ);
    ChafaTermInfo* fallback = c.term_db_get_fallback_info(db);
    c.term_info_supplement(c.info, fallback);
    c.term_info_unref(fallback);
  });
  return ok ? &chafa : nullptr;
}

// The colours the symbols may use: what the terminal has, down to none at
// all (the shapes alone, in its own foreground and background).
ChafaCanvasMode CanvasModeFor(const TerminalCapabilities& caps) {
  if (caps.directColour) return CHAFA_CANVAS_MODE_TRUECOLOR;
  if (caps.colours >= 256) return CHAFA_CANVAS_MODE_INDEXED_256;
  if (caps.colours >= 16) return CHAFA_CANVAS_MODE_INDEXED_16;
  if (caps.colours >= 8) return CHAFA_CANVAS_MODE_INDEXED_8;
  return CHAFA_CANVAS_MODE_FGBG;
}

std::string Place(int row, int col) { return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H"; }

bool KnownCell(const TerminalCapabilities& caps) { return PlausibleCell(caps.cellWidth, caps.cellHeight); }
int CellWidth(const TerminalCapabilities& caps) { return KnownCell(caps) ? caps.cellWidth : 8; }
int CellHeight(const TerminalCapabilities& caps) { return KnownCell(caps) ? caps.cellHeight : 16; }

// The palette number of a raster colour: a two-colour raster is black and
// bright white.
int PaletteIndex(const Raster& raster, std::uint8_t colour) {
  if (raster.Colours() == 2) return colour != 0 ? 15 : 0;
  return colour & 15;
}

std::string Base64(std::string_view bytes) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += digits[v >> 18];
    out += digits[(v >> 12) & 63];
    out += digits[(v >> 6) & 63];
    out += digits[v & 63];
  }
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | (two ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0);
    out += digits[v >> 18];
    out += digits[(v >> 12) & 63];
    out += two ? digits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// How much more visible a colour is than another, for shrinking: the
// backgrounds, 9 of the chart and 0 of the text cells, the least.
constexpr std::array<int, 16> Visibility = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 10, 11, 12, 13, 14, 15};

int Visible(int colour) { return Visibility[static_cast<std::size_t>(colour)]; }

// The raster scaled to `w` x `h` pixels in palette numbers. Shrinking, each
// pixel takes the most visible colour of the raster pixels it covers, so
// that lines and letters one pixel thin stay; growing, each pixel is its
// nearest raster pixel.
std::vector<std::uint8_t> Scaled(const Raster& raster, const std::vector<std::uint8_t>& pixels, int w, int h) {
  const int sw = raster.Width(), sh = raster.Height();
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h);
  std::vector<int> x0(static_cast<std::size_t>(w) + 1);
  for (int x = 0; x <= w; ++x) x0[static_cast<std::size_t>(x)] = static_cast<int>(static_cast<long long>(x) * sw / w);
  auto at = [&](int x, int y) {
    return PaletteIndex(raster, pixels[static_cast<std::size_t>(std::min(y, sh - 1)) * sw + std::min(x, sw - 1)]);
  };
  for (int y = 0; y < h; ++y) {
    const int ya = static_cast<int>(static_cast<long long>(y) * sh / h);
    const int yb = std::max(ya + 1, static_cast<int>(static_cast<long long>(y + 1) * sh / h));
    for (int x = 0; x < w; ++x) {
      const int xa = x0[static_cast<std::size_t>(x)], xb = std::max(xa + 1, x0[static_cast<std::size_t>(x) + 1]);
      int best = at(xa, ya);
      for (int sy = ya; sy < yb; ++sy)
        for (int sx = xa; sx < xb; ++sx) {
          const int c = at(sx, sy);
          if (Visible(c) > Visible(best)) best = c;
        }
      out[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(best);
    }
  }
  return out;
}

// Below this share of the raster's size a picture's texts are drawn anew
// in their cells at the picture's size, from the raster's own font:
// shrunk with the picture, each stroke spreads into its neighbours and
// figures run together ("8" reads "0").
constexpr double TextsRedrawnBelow = 0.8;

// The raster as a picture of `w` x `h` pixels in palette numbers, its texts
// drawn anew where it is much smaller than the raster.
std::vector<std::uint8_t> PictureOf(const Raster& raster, int w, int h) {
  std::vector<std::uint8_t> out = Scaled(raster, raster.Pixels(), w, h);
  const RasterGeometry& g = raster.Geometry();
  const int sw = raster.Width(), sh = raster.Height();
  if (g.fontHeight <= 0 ||
      std::min(static_cast<double>(w) / sw, static_cast<double>(h) / sh) >= TextsRedrawnBelow)
    return out;
  // The pixels that cover any of the source pixels [a, b).
  auto from = [](int a, int size, int scaled) { return static_cast<int>(static_cast<long long>(a) * scaled / size); };
  auto to = [](int b, int size, int scaled) {
    return static_cast<int>((static_cast<long long>(b) * scaled + size - 1) / size);
  };
  for (const TextRun& run : raster.TextRuns()) {
    const int n = static_cast<int>(run.cp437.size());
    const int sx0 = (run.col - 1) * 8, sx1 = std::min(sw, (run.col - 1 + n) * 8);
    const int sy0 = (run.row - 1) * g.fontHeight, sy1 = std::min(sh, sy0 + g.fontHeight);
    const int x0 = from(sx0, sw, w), x1 = std::min(w, to(sx1, sw, w));
    const int y0 = from(sy0, sh, h), y1 = std::min(h, to(sy1, sh, h));
    const auto colour = static_cast<std::uint8_t>(PaletteIndex(raster, static_cast<std::uint8_t>(run.colour)));
    for (int i = 0; i < n; ++i) {
      const int cx0 = x0 + (x1 - x0) * i / n, cx1 = x0 + (x1 - x0) * (i + 1) / n;
      const std::vector<std::uint8_t> glyph =
          GlyphInCell(g.fontHeight, static_cast<std::uint8_t>(run.cp437[static_cast<std::size_t>(i)]), cx1 - cx0,
                      y1 - y0);
      for (int y = y0; y < y1; ++y)
        for (int x = cx0; x < cx1; ++x)
          out[static_cast<std::size_t>(y) * w + x] =
              glyph[static_cast<std::size_t>(y - y0) * (cx1 - cx0) + (x - cx0)] ? colour : 0;
    }
  }
  return out;
}

// Rows y0 to y1 (excluded) of a picture in palette numbers as PNG.
std::string PngOf(const std::vector<std::uint8_t>& picture, int w, int y0, int y1) {
  Raster band(RasterGeometry{0, w, y1 - y0, 16, 0});
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < w; ++x)
      if (const int c = picture[static_cast<std::size_t>(y) * w + x]) band.SetPixel(x, y - y0, c);
  return EncodePng(band);
}

// Sixel data for rows y0 to y1 (excluded) of a picture in palette numbers,
// `w` pixels wide: the VGA colours it uses as colour registers, every pixel
// painted.
std::string SixelOf(const std::vector<std::uint8_t>& picture, int w, int y0, int y1) {
  const auto& palette = VgaPalette();
  std::string out = "\x1bP0;1;0q\"1;1;" + std::to_string(w) + ";" + std::to_string(y1 - y0);
  std::array<bool, 16> used{};
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < w; ++x) used[picture[static_cast<std::size_t>(y) * w + x]] = true;
  auto percent = [](int v) { return std::to_string((v * 100 + 127) / 255); };
  for (int c = 0; c < 16; ++c)
    if (used[static_cast<std::size_t>(c)])
      out += "#" + std::to_string(c) + ";2;" + percent(palette[static_cast<std::size_t>(c)].r) + ";" +
             percent(palette[static_cast<std::size_t>(c)].g) + ";" + percent(palette[static_cast<std::size_t>(c)].b);
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(w));
  for (int top = y0; top < y1; top += 6) {
    bool first = true;
    for (int c = 0; c < 16; ++c) {
      bool any = false;
      for (int x = 0; x < w; ++x) {
        std::uint8_t b = 0;
        for (int i = 0; i < 6 && top + i < y1; ++i)
          if (picture[static_cast<std::size_t>(top + i) * w + x] == c) b |= static_cast<std::uint8_t>(1 << i);
        bits[static_cast<std::size_t>(x)] = b;
        any = any || b != 0;
      }
      if (!any) continue;
      if (!first) out += '$';
      first = false;
      out += "#" + std::to_string(c);
      int end = w;
      while (end > 0 && bits[static_cast<std::size_t>(end) - 1] == 0) --end;
      for (int x = 0; x < end;) {
        int run = 1;
        while (x + run < end && bits[static_cast<std::size_t>(x + run)] == bits[static_cast<std::size_t>(x)]) ++run;
        const char ch = static_cast<char>(63 + bits[static_cast<std::size_t>(x)]);
        if (run > 3)
          out += "!" + std::to_string(run) + ch;
        else
          out.append(static_cast<std::size_t>(run), ch);
        x += run;
      }
    }
    if (top + 6 < y1) out += '-';
  }
  out += "\x1b\\";
  return out;
}

// Chunks of a kitty graphics payload: the terminal takes at most 4096 bytes
// of base64 a command.
constexpr std::size_t KittyChunk = 4096;

// The iTerm2 multipart transfer sends its file in parts of this size (of
// base64), each a sequence of its own.
constexpr std::size_t ItermPart = 4096;

// The colour of the 256 (beyond the first 16, which the terminal may have
// changed) nearest to a VGA colour.
int Nearest256(int pcColour) {
  static const std::array<int, 16> nearest = [] {
    std::array<int, 16> out{};
    auto level = [](int i) { return i == 0 ? 0 : 55 + 40 * i; };
    for (int pc = 0; pc < 16; ++pc) {
      const int rgb = VgaRgb(pc), r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
      long best = -1;
      for (int i = 16; i < 256; ++i) {
        int cr, cg, cb;
        if (i < 232) {
          cr = level((i - 16) / 36);
          cg = level((i - 16) / 6 % 6);
          cb = level((i - 16) % 6);
        } else {
          cr = cg = cb = 8 + 10 * (i - 232);
        }
        const long d = long{r - cr} * (r - cr) + long{g - cg} * (g - cg) + long{b - cb} * (b - cb);
        if (best < 0 || d < best) {
          best = d;
          out[static_cast<std::size_t>(pc)] = i;
        }
      }
    }
    return out;
  }();
  return nearest[static_cast<std::size_t>(pcColour & 15)];
}

// The block view divides each cell into 8 x 8 parts.
constexpr int SymbolParts = 8;

// Pixels of one colour this far apart in a row, black between them, are
// the dots of a fill pattern to the block view.
constexpr int DotSpacing = 4;

// A character of the block view and the parts of its cell it covers: bit
// y * 8 + x for the part in row y, column x.
struct Symbol {
  char32_t ch;
  std::uint64_t cover;
};

Symbol Made(char32_t ch, std::uint64_t cover) { return {ch, cover}; }

// Rows [from, to) of a cell, and columns [from, to).
std::uint64_t CellRows(int from, int to) {
  std::uint64_t m = 0;
  for (int y = from; y < to; ++y) m |= std::uint64_t{0xFF} << (y * 8);
  return m;
}
std::uint64_t CellColumns(int from, int to) {
  std::uint64_t m = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = from; x < to; ++x) m |= std::uint64_t{1} << (y * 8 + x);
  return m;
}

// The block elements: blank, full, the halves, the eighths from below and
// from the left, the top and the right eighth.
const std::vector<Symbol>& BlockSymbols() {
  static const std::vector<Symbol> symbols = [] {
    std::vector<Symbol> s = {Made(U' ', 0),
                             Made(U'\u2588', ~std::uint64_t{0}),
                             Made(U'\u2580', CellRows(0, 4)),
                             Made(U'\u2590', CellColumns(4, 8)),
                             Made(U'\u2594', CellRows(0, 1)),
                             Made(U'\u2595', CellColumns(7, 8))};
    for (int k = 1; k <= 7; ++k) s.push_back(Made(static_cast<char32_t>(0x2580 + k), CellRows(8 - k, 8)));
    for (int k = 1; k <= 7; ++k) s.push_back(Made(static_cast<char32_t>(0x2590 - k), CellColumns(0, k)));
    return s;
  }();
  return symbols;
}

// Printable ASCII characters, each covering the parts its glyph in the
// 8 x 8 font covers.
const std::vector<Symbol>& AsciiSymbols() {
  static const std::vector<Symbol> symbols = [] {
    std::vector<Symbol> s;
    for (int ch = 0x20; ch < 0x7F; ++ch) {
      const std::uint8_t* glyph = Glyph(8, static_cast<std::uint8_t>(ch));
      std::uint64_t cover = 0;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          if ((glyph[y] >> (7 - x)) & 1) cover |= std::uint64_t{1} << (y * 8 + x);
      s.push_back(Made(static_cast<char32_t>(ch), cover));
    }
    return s;
  }();
  return symbols;
}

// What a cell of the block view shows: a symbol in one palette colour on
// another.
struct CellChoice {
  char32_t ch = U' ';
  int fore = 0, back = 0;
};

// The symbol and colours for a cell's 8 x 8 parts (palette numbers). The
// background is the colour most of the parts have; the symbol is drawn in
// the most visible of the others, so that a line of one part through a
// filled area stays, and it always shows that colour somewhere. With
// `colours` false the terminal's own two colours show the parts: the
// symbol covers the parts in visible colours (all but black and the
// chart's background).
CellChoice ChooseCell(const std::array<std::uint8_t, 64>& parts, const std::vector<Symbol>& symbols, bool colours) {
  std::array<int, 16> count{};
  for (std::uint8_t p : parts) ++count[p];
  int back = 0;
  for (int i = 1; i < 16; ++i)
    if (count[static_cast<std::size_t>(i)] > count[static_cast<std::size_t>(back)] ||
        (count[static_cast<std::size_t>(i)] == count[static_cast<std::size_t>(back)] && Visible(i) < Visible(back)))
      back = i;
  int fore = -1;
  for (int i = 0; i < 16; ++i)
    if (i != back && count[static_cast<std::size_t>(i)] > 0 && (fore < 0 || Visible(i) > Visible(fore))) fore = i;
  std::uint64_t mask = 0;
  for (int i = 0; i < 64; ++i) {
    const int p = parts[static_cast<std::size_t>(i)];
    if (colours ? p == fore : Visible(p) > Visible(0)) mask |= std::uint64_t{1} << i;
  }
  if (!colours) {
    fore = 15;
    back = 0;
  }
  if (mask == 0) return {U' ', colours ? back : 15, back};
  // A line of one part in the middle of a cell has no symbol of its own:
  // it is drawn by the thin symbol at the nearest edge rather than by a
  // thick one. So a symbol is measured against the parts moved within the
  // cell, each part moved costing a quarter of a part that differs.
  int left = 7, right = 0, top = 7, bottom = 0;
  for (int i = 0; i < 64; ++i)
    if ((mask >> i) & 1) {
      left = std::min(left, i % 8);
      right = std::max(right, i % 8);
      top = std::min(top, i / 8);
      bottom = std::max(bottom, i / 8);
    }
  CellChoice best;
  int bestCost = -1;
  for (const Symbol& s : symbols)
    for (const bool inverted : {false, true}) {
      if (inverted && !colours) continue;
      const std::uint64_t lit = inverted ? ~s.cover : s.cover;
      if (lit == 0) continue;  // the colour must show
      for (int dy = -top; dy <= 7 - bottom; ++dy)
        for (int dx = -left; dx <= 7 - right; ++dx) {
          const int by = dy * 8 + dx;
          const std::uint64_t moved = by >= 0 ? mask << by : mask >> -by;
          const int cost = 4 * std::popcount(lit ^ moved) + std::abs(dx) + std::abs(dy);
          if (bestCost < 0 || cost < bestCost) {
            bestCost = cost;
            best = inverted ? CellChoice{s.ch, back, fore} : CellChoice{s.ch, fore, back};
          }
        }
    }
  return best;
}

}  // namespace

bool ChafaAvailable() { return Load() != nullptr; }

PixelProtocol ProtocolFor(const TerminalCapabilities& caps) {
  if (caps.pixelsNamed || caps.pixels != PixelProtocol::None || caps.insideTmux) return caps.pixels;
  const Chafa* c = Load();
  if (c == nullptr) return PixelProtocol::None;
  if (c->term_info_have_seq(c->detected, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) return PixelProtocol::Kitty;
  if (c->term_info_have_seq(c->detected, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE)) return PixelProtocol::Iterm2;
  if (c->term_info_have_seq(c->detected, CHAFA_TERM_SEQ_BEGIN_SIXELS)) return PixelProtocol::Sixel;
  return PixelProtocol::None;
}

TerminalCapabilities NameProtocol(TerminalCapabilities caps, PixelProtocol protocol) {
  const bool tmuxDrawsSixel = caps.insideTmux && caps.pixels == PixelProtocol::Sixel && !caps.tmuxPassthrough;
  caps.pixels = protocol;
  caps.pixelsNamed = true;
  caps.tmuxPassthrough =
      caps.insideTmux && protocol != PixelProtocol::None && !(protocol == PixelProtocol::Sixel && tmuxDrawsSixel);
  return caps;
}

PictureCells CellsFor(PixelProtocol protocol, const Raster& raster, const TerminalCapabilities& caps, int cols,
                      int rows) {
  const long long cw = CellWidth(caps), ch = CellHeight(caps);
  PictureCells p;
  if (protocol == PixelProtocol::None) {
    p.cols = std::min(cols, raster.Geometry().TextColumns());
    p.rows = static_cast<int>(std::min<long long>({rows, (p.cols * cw * 3 + 2 * ch) / (4 * ch),
                                                   2LL * raster.Geometry().TextRows()}));
  } else {
    // Every mode fills a 4:3 screen, within the largest picture.
    cols = static_cast<int>(std::min<long long>(cols, MaxPictureWidth / cw));
    rows = static_cast<int>(std::min<long long>(rows, MaxPictureHeight / ch));
    p.cols = cols;
    p.rows = static_cast<int>((cols * cw * 3 + 2 * ch) / (4 * ch));
    if (p.rows > rows) {
      p.rows = rows;
      p.cols = static_cast<int>(std::min<long long>(cols, (rows * ch * 4 + 3 * cw / 2) / (3 * cw)));
    }
  }
  p.cols = std::max(p.cols, 1);
  p.rows = std::max(p.rows, 1);
  return p;
}

RasterView::RasterView(const TerminalCapabilities& caps) : caps_(caps) {}

void RasterView::Forget() {
  shown_ = false;
  bandFirst_ = bandLast_ = -1;
}

// A sequence for the terminal drawing at the cell (row, 1): through tmux it
// is wrapped, and the cursor is placed for the terminal outside too (a pane
// at the top left of its window).
std::string RasterView::Wrap(const std::string& sequence, int row) const {
  if (!caps_.tmuxPassthrough) return Place(row, 1) + sequence;
  return Place(row, 1) + TmuxPassthrough(Place(row, 1) + sequence);
}

std::optional<std::string> RasterView::Update(const Raster& raster, int cols, int rows) {
  if (cols <= 0 || rows <= 0) return std::nullopt;
  const PictureCells cells = CellsFor(caps_.pixels, raster, caps_, cols, rows);
  if (shown_ && (cells.cols != cells_.cols || cells.rows != cells_.rows || !(raster.Geometry() == geometry_)))
    Forget();
  cells_ = cells;
  geometry_ = raster.Geometry();
  std::optional<std::string> out;
  switch (caps_.pixels) {
    case PixelProtocol::None: out = Symbols(raster, cells); break;
    case PixelProtocol::Sixel: out = Sixel(raster, cells); break;
    case PixelProtocol::Kitty:
    case PixelProtocol::Iterm2:
      out = Png(raster, cells);
      if (!out) {
        // Without a PNG encoder: block symbols.
        caps_.pixels = PixelProtocol::None;
        Forget();
        return Update(raster, cols, rows);
      }
      break;
  }
  shown_ = out.has_value();
  return out;
}

std::optional<std::string> RasterView::Symbols(const Raster& raster, PictureCells cells) {
  const Chafa* c = Load();
  if (c == nullptr) return std::nullopt;

  // The cells of the texts, which are set as characters, take the colour
  // above them (below them in the top row), so that no edge of their black
  // shows in the cells next to them.
  const int w = raster.Width(), h = raster.Height();
  const RasterGeometry& g = raster.Geometry();
  const std::vector<TextRun> texts = raster.TextRuns();
  std::vector<std::uint8_t> pixels = raster.Pixels();
  for (const TextRun& run : texts) {
    const int y0 = (run.row - 1) * g.fontHeight, y1 = y0 + g.fontHeight;
    const int from = y0 > 0 ? y0 - 1 : std::min(y1, h - 1);
    for (int x = (run.col - 1) * 8; x < (run.col - 1 + static_cast<int>(run.cp437.size())) * 8 && x < w; ++x) {
      const std::uint8_t around = raster.Pixels()[static_cast<std::size_t>(from) * w + x];
      for (int y = y0; y < y1; ++y) pixels[static_cast<std::size_t>(y) * w + x] = around;
    }
  }
  // A fill of dots on black (a tile) is shown as a solid area of its colour,
  // as a shrunk picture shows it, not as stripes or dark cells.
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = &pixels[static_cast<std::size_t>(y) * w];
    int last = -1;  // the last pixel that is not black
    for (int x = 0; x < w; ++x) {
      if (row[x] == 0) continue;
      if (last >= 0 && x - last > 1 && x - last <= DotSpacing && row[last] == row[x])
        std::fill(row + last + 1, row + x, row[x]);
      last = x;
    }
  }
  // The raster shrunk as for a pixel picture, to 8 x 8 parts a cell, so that
  // every line of one pixel stays; then each cell the symbol and the two of
  // the raster's colours that show its parts best.
  const int pw = cells.cols * SymbolParts, ph = cells.rows * SymbolParts;
  const std::vector<std::uint8_t> parts = Scaled(raster, pixels, pw, ph);
  // Block symbols need UTF-8; a locale without it gets ASCII characters.
  const bool utf8 = LocaleCharset().utf8;
  const ChafaCanvasMode mode = CanvasModeFor(caps_);
  const std::vector<Symbol>& symbols = utf8 ? BlockSymbols() : AsciiSymbols();

  ChafaCanvasConfig* config = c->config_new();
  c->config_set_geometry(config, cells.cols, cells.rows);
  c->config_set_cell_geometry(config, CellWidth(caps_), CellHeight(caps_));
  c->config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SYMBOLS);
  c->config_set_canvas_mode(config, mode);
  ChafaCanvas* canvas = c->canvas_new(config);
  // Drawn once, so that printing keeps the cells set here (a canvas never
  // drawn is printed blank).
  const std::uint8_t black[4] = {0, 0, 0, 0xFF};
  c->canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, black, 1, 1, 4);
  // A cell's colours as the terminal has them: the VGA colours themselves
  // (the nearest of 256), or, as the sheet shows them, the terminal's 16
  // colours, or their eight dark shades.
  auto colour = [&](int x, int y, int fore, int back) {
    switch (mode) {
      case CHAFA_CANVAS_MODE_TRUECOLOR: c->canvas_set_raw_colors_at(canvas, x, y, VgaRgb(fore), VgaRgb(back)); break;
      case CHAFA_CANVAS_MODE_INDEXED_256:
        c->canvas_set_raw_colors_at(canvas, x, y, Nearest256(fore), Nearest256(back));
        break;
      case CHAFA_CANVAS_MODE_INDEXED_16:
        c->canvas_set_raw_colors_at(canvas, x, y, CursesColour(fore), CursesColour(back));
        break;
      case CHAFA_CANVAS_MODE_INDEXED_8:
        c->canvas_set_raw_colors_at(canvas, x, y, CursesColour(fore & 7), CursesColour(back & 7));
        break;
      default: break;
    }
  };
  std::array<std::uint8_t, SymbolParts * SymbolParts> cell{};
  for (int cy = 0; cy < cells.rows; ++cy)
    for (int cx = 0; cx < cells.cols; ++cx) {
      for (int y = 0; y < SymbolParts; ++y)
        for (int x = 0; x < SymbolParts; ++x)
          cell[static_cast<std::size_t>(y * SymbolParts + x)] =
              parts[static_cast<std::size_t>(cy * SymbolParts + y) * pw + cx * SymbolParts + x];
      const CellChoice choice = ChooseCell(cell, symbols, mode != CHAFA_CANVAS_MODE_FGBG);
      c->canvas_set_char_at(canvas, cx, cy, static_cast<gunichar>(choice.ch));
      colour(cx, cy, choice.fore, choice.back);
    }

  // The raster's texts as characters in the cells where they stand, in
  // their colour on the black of their cells.
  const auto glyphs = GlyphTable();
  for (const TextRun& run : texts) {
    const int y = static_cast<int>((2LL * run.row - 1) * cells.rows / (2LL * g.TextRows()));
    const int fore = PaletteIndex(raster, static_cast<std::uint8_t>(run.colour));
    for (std::size_t i = 0; i < run.cp437.size(); ++i) {
      const int x = static_cast<int>((run.col - 1 + static_cast<long long>(i)) * cells.cols / g.TextColumns());
      if (x >= cells.cols || y >= cells.rows) continue;
      wchar_t glyph = glyphs[static_cast<unsigned char>(run.cp437[i])];
      if (!utf8 && glyph >= 0x80) glyph = L'?';
      c->canvas_set_char_at(canvas, x, y, static_cast<gunichar>(glyph));
      colour(x, y, fore, 0);
    }
  }

  GString* printed = c->canvas_print(canvas, c->info);
  const std::string image(printed->str, printed->len);
  c->string_free(printed, TRUE);
  c->canvas_unref(canvas);
  c->config_unref(config);

  // One line per row, each placed by itself, so that nothing depends on
  // where the terminal wraps; a row that the terminal shows already is
  // left alone.
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < image.size();) {
    std::size_t end = image.find('\n', start);
    if (end == std::string::npos) end = image.size();
    lines.push_back("\x1b[0m" + image.substr(start, end - start));
    start = end + 1;
  }
  std::string out;
  for (std::size_t r = 0; r < lines.size(); ++r)
    if (!shown_ || r >= lines_.size() || lines[r] != lines_[r]) out += Place(static_cast<int>(r) + 1, 1) + lines[r];
  if (!out.empty()) out += "\x1b[0m";
  lines_ = std::move(lines);
  return out;
}

// The cell rows [first, last] of `picture` that differ from what was sent
// before (all of them the first time); first > last when none does.
std::pair<int, int> RasterView::ChangedRows(const std::vector<std::uint8_t>& picture, int w, int ch, int rows) const {
  int first = 0, last = rows - 1;
  if (shown_ && scaled_.size() == picture.size()) {
    auto rowDiffers = [&](int r) {
      return !std::equal(picture.begin() + static_cast<std::ptrdiff_t>(r) * ch * w,
                         picture.begin() + static_cast<std::ptrdiff_t>(r + 1) * ch * w,
                         scaled_.begin() + static_cast<std::ptrdiff_t>(r) * ch * w);
    };
    while (first <= last && !rowDiffers(first)) ++first;
    while (last >= first && !rowDiffers(last)) --last;
  }
  return {first, last};
}

std::string RasterView::Sixel(const Raster& raster, PictureCells cells) {
  const int ch = CellHeight(caps_);
  const int w = cells.cols * CellWidth(caps_), h = cells.rows * ch;
  std::vector<std::uint8_t> picture = PictureOf(raster, w, h);
  const auto [first, last] = ChangedRows(picture, w, ch, cells.rows);
  scaled_ = std::move(picture);
  if (first > last) return {};
  return Wrap(SixelOf(scaled_, w, first * ch, (last + 1) * ch), first + 1);
}

// kitty and iTerm2 get the picture at the size of its cells, made as the
// sixel picture is: left to fit it into the cells themselves, they drop
// lines and strokes of one pixel.
std::optional<std::string> RasterView::Png(const Raster& raster, PictureCells cells) {
  const int ch = CellHeight(caps_);
  const int w = cells.cols * CellWidth(caps_), h = cells.rows * ch;
  std::vector<std::uint8_t> picture = PictureOf(raster, w, h);
  auto [first, last] = ChangedRows(picture, w, ch, cells.rows);
  if (first > last) return std::string();
  const bool kitty = caps_.pixels == PixelProtocol::Kitty;
  if (kitty && shown_ && bandFirst_ >= 0) {
    // The band image is replaced whole: it keeps what it showed before.
    first = std::min(first, bandFirst_);
    last = std::max(last, bandLast_);
  }
  const bool whole = first == 0 && last == cells.rows - 1;

  if (!PngAvailable()) return std::nullopt;
  std::string png;
  try {
    png = PngOf(picture, w, first * ch, (last + 1) * ch);
  } catch (const LibraryError&) {
    return std::nullopt;  // libpng refused the picture
  }
  scaled_ = std::move(picture);
  const std::string data = Base64(png);
  const int bandRows = last - first + 1;
  std::string out;
  if (kitty) {
    // The picture is image 1; a band is image 2 over it, replaced in place
    // each time, so that nothing is deleted before its successor stands.
    std::string keys = "a=T,f=100,t=d,q=2,C=1,p=1,c=" + std::to_string(cells.cols) + ",r=" + std::to_string(bandRows);
    keys += whole ? ",i=1" : ",i=2,z=1";
    for (std::size_t at = 0; at < data.size() || at == 0; at += KittyChunk) {
      const bool more = at + KittyChunk < data.size();
      std::string seq = "\x1b_G" + (at == 0 ? keys + "," : std::string()) + "m=" + (more ? "1" : "0") + ";" +
                        data.substr(at, KittyChunk) + "\x1b\\";
      if (at == 0)
        out += Wrap(seq, first + 1);
      else
        out += caps_.tmuxPassthrough ? TmuxPassthrough(seq) : seq;
    }
    if (whole && bandFirst_ >= 0) {
      const std::string remove = "\x1b_Ga=d,d=I,i=2,q=2\x1b\\";
      out += caps_.tmuxPassthrough ? TmuxPassthrough(remove) : remove;
    }
    if (whole)
      bandFirst_ = bandLast_ = -1;
    else {
      bandFirst_ = first;
      bandLast_ = last;
    }
  } else {
    const std::string args = "inline=1;size=" + std::to_string(png.size()) + ";width=" + std::to_string(cells.cols) +
                             ";height=" + std::to_string(bandRows) + ";preserveAspectRatio=0;doNotMoveCursor=1";
    if (!caps_.tmuxPassthrough) {
      out = Wrap("\x1b]1337;File=" + args + ":" + data + "\a", first + 1);
    } else {
      // Through tmux in parts, each its own passthrough.
      out = Wrap("\x1b]1337;MultipartFile=" + args + "\a", first + 1);
      for (std::size_t at = 0; at < data.size(); at += ItermPart)
        out += TmuxPassthrough("\x1b]1337;FilePart=" + data.substr(at, ItermPart) + "\a");
      out += TmuxPassthrough("\x1b]1337;FileEnd\a");
    }
  }
  return out;
}

std::optional<std::string> RasterToTerminal(const Raster& raster, const TerminalCapabilities& caps, int cols,
                                            int rows) {
  RasterView view(caps);
  return view.Update(raster, cols, rows);
}

std::string RemovePictureBytes(const TerminalCapabilities& caps) {
  if (caps.pixels != PixelProtocol::Kitty) return {};
  // d=A: every placement, and the image data with it, so that no picture is
  // left over the text screen.
  const std::string remove = "\x1b_Ga=d,d=A,q=2\x1b\\";
  return caps.tmuxPassthrough ? TmuxPassthrough(remove) : remove;
}

}  // namespace lora::platform::terminal
