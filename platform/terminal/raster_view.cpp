#include "platform/terminal/raster_view.h"

#include <chafa.h>
#include <dlfcn.h>

#include <mutex>
#include <vector>

#include "platform/terminal/characters.h"

extern char** environ;

namespace lora::platform::terminal {
namespace {

// The functions of chafa (and GLib's g_string_free) used here, looked up in
// the library loaded at first use.
struct Chafa {
  decltype(&chafa_canvas_config_new) config_new;
  decltype(&chafa_canvas_config_unref) config_unref;
  decltype(&chafa_canvas_config_set_geometry) config_set_geometry;
  decltype(&chafa_canvas_config_set_cell_geometry) config_set_cell_geometry;
  decltype(&chafa_canvas_config_set_canvas_mode) config_set_canvas_mode;
  decltype(&chafa_canvas_config_set_pixel_mode) config_set_pixel_mode;
  decltype(&chafa_canvas_config_set_symbol_map) config_set_symbol_map;
  decltype(&chafa_symbol_map_new) symbol_map_new;
  decltype(&chafa_symbol_map_unref) symbol_map_unref;
  decltype(&chafa_symbol_map_add_by_tags) symbol_map_add_by_tags;
  decltype(&chafa_canvas_new) canvas_new;
  decltype(&chafa_canvas_unref) canvas_unref;
  decltype(&chafa_canvas_draw_all_pixels) canvas_draw_all_pixels;
  decltype(&chafa_canvas_print) canvas_print;
  decltype(&chafa_term_db_get_default) term_db_get_default;
  decltype(&chafa_term_db_detect) term_db_detect;
  decltype(&chafa_term_db_get_fallback_info) term_db_get_fallback_info;
  decltype(&chafa_term_info_supplement) term_info_supplement;
  decltype(&chafa_term_info_unref) term_info_unref;
  decltype(&chafa_term_info_have_seq) term_info_have_seq;
  decltype(&chafa_calc_canvas_geometry) calc_canvas_geometry;
  decltype(&g_string_free) string_free;
  ChafaTermInfo* detected = nullptr;  // from the environment
  ChafaTermInfo* info = nullptr;      // detected, supplemented with the fallback
};

template <typename F>
bool Bind(void* lib, F& f, const char* name) {
  f = reinterpret_cast<F>(::dlsym(lib, name));
  return f != nullptr;
}

const Chafa* Load() {
  static std::once_flag once;
  static Chafa chafa;
  static bool ok = false;
  std::call_once(once, [] {
    void* lib = ::dlopen("libchafa.so.0", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return;
    Chafa& c = chafa;
    ok = Bind(lib, c.config_new, "chafa_canvas_config_new") && Bind(lib, c.config_unref, "chafa_canvas_config_unref") &&
         Bind(lib, c.config_set_geometry, "chafa_canvas_config_set_geometry") &&
         Bind(lib, c.config_set_cell_geometry, "chafa_canvas_config_set_cell_geometry") &&
         Bind(lib, c.config_set_canvas_mode, "chafa_canvas_config_set_canvas_mode") &&
         Bind(lib, c.config_set_pixel_mode, "chafa_canvas_config_set_pixel_mode") &&
         Bind(lib, c.config_set_symbol_map, "chafa_canvas_config_set_symbol_map") &&
         Bind(lib, c.symbol_map_new, "chafa_symbol_map_new") && Bind(lib, c.symbol_map_unref, "chafa_symbol_map_unref") &&
         Bind(lib, c.symbol_map_add_by_tags, "chafa_symbol_map_add_by_tags") &&
         Bind(lib, c.canvas_new, "chafa_canvas_new") && Bind(lib, c.canvas_unref, "chafa_canvas_unref") &&
         Bind(lib, c.canvas_draw_all_pixels, "chafa_canvas_draw_all_pixels") &&
         Bind(lib, c.canvas_print, "chafa_canvas_print") &&
         Bind(lib, c.term_db_get_default, "chafa_term_db_get_default") &&
         Bind(lib, c.term_db_detect, "chafa_term_db_detect") &&
         Bind(lib, c.term_db_get_fallback_info, "chafa_term_db_get_fallback_info") &&
         Bind(lib, c.term_info_supplement, "chafa_term_info_supplement") &&
         Bind(lib, c.term_info_unref, "chafa_term_info_unref") &&
         Bind(lib, c.term_info_have_seq, "chafa_term_info_have_seq") &&
         Bind(lib, c.calc_canvas_geometry, "chafa_calc_canvas_geometry") && Bind(lib, c.string_free, "g_string_free");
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

}  // namespace

bool ChafaAvailable() { return Load() != nullptr; }

PixelProtocol ProtocolFor(const TerminalCapabilities& caps) {
  if (caps.pixels != PixelProtocol::None || caps.insideTmux) return caps.pixels;
  const Chafa* c = Load();
  if (c == nullptr) return PixelProtocol::None;
  if (c->term_info_have_seq(c->detected, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) return PixelProtocol::Kitty;
  if (c->term_info_have_seq(c->detected, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE)) return PixelProtocol::Iterm2;
  if (c->term_info_have_seq(c->detected, CHAFA_TERM_SEQ_BEGIN_SIXELS)) return PixelProtocol::Sixel;
  return PixelProtocol::None;
}

std::optional<std::string> RasterToTerminal(const Raster& raster, const TerminalCapabilities& caps, int cols,
                                            int rows) {
  const Chafa* c = Load();
  if (c == nullptr || cols <= 0 || rows <= 0) return std::nullopt;
  const PixelProtocol protocol = caps.pixels;

  // The true VGA colours, as RGBA.
  const int w = raster.Width(), h = raster.Height();
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  const auto& pixels = raster.Pixels();
  const auto& palette = VgaPalette();
  const bool two = raster.Colours() == 2;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const Rgb rgb = two ? (pixels[i] ? palette[15] : palette[0]) : palette[pixels[i] & 15];
    rgba[i * 4] = rgb.r;
    rgba[i * 4 + 1] = rgb.g;
    rgba[i * 4 + 2] = rgb.b;
    rgba[i * 4 + 3] = 0xFF;
  }

  // Every mode fills a 4:3 screen; the cells keep that shape.
  const int cellW = caps.cellWidth > 0 ? caps.cellWidth : 8;
  const int cellH = caps.cellHeight > 0 ? caps.cellHeight : 16;
  int width = cols, height = rows;
  c->calc_canvas_geometry(640, 480, &width, &height, static_cast<float>(cellW) / static_cast<float>(cellH), TRUE, FALSE);

  ChafaCanvasConfig* config = c->config_new();
  c->config_set_geometry(config, width, height);
  c->config_set_cell_geometry(config, cellW, cellH);
  ChafaPixelMode pixelMode = CHAFA_PIXEL_MODE_SYMBOLS;
  switch (protocol) {
    case PixelProtocol::Sixel: pixelMode = CHAFA_PIXEL_MODE_SIXELS; break;
    case PixelProtocol::Kitty: pixelMode = CHAFA_PIXEL_MODE_KITTY; break;
    case PixelProtocol::Iterm2: pixelMode = CHAFA_PIXEL_MODE_ITERM2; break;
    case PixelProtocol::None: break;
  }
  c->config_set_pixel_mode(config, pixelMode);
  c->config_set_canvas_mode(config, CanvasModeFor(caps));
  ChafaSymbolMap* symbols = c->symbol_map_new();
  // Block symbols need UTF-8; a locale without it gets ASCII characters.
  const int shapes = LocaleCharset().utf8 ? CHAFA_SYMBOL_TAG_BLOCK : CHAFA_SYMBOL_TAG_ASCII;
  c->symbol_map_add_by_tags(symbols, static_cast<ChafaSymbolTags>(shapes | CHAFA_SYMBOL_TAG_SPACE));
  c->config_set_symbol_map(config, symbols);

  ChafaCanvas* canvas = c->canvas_new(config);
  c->canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), w, h, w * 4);
  GString* printed = c->canvas_print(canvas, c->info);
  std::string image(printed->str, printed->len);
  c->string_free(printed, TRUE);
  c->canvas_unref(canvas);
  c->symbol_map_unref(symbols);
  c->config_unref(config);

  std::string out;
  if (pixelMode == CHAFA_PIXEL_MODE_SYMBOLS) {
    // One line per row, each placed by itself, so nothing depends on where
    // the terminal wraps.
    int row = 1;
    std::size_t start = 0;
    while (start < image.size()) {
      std::size_t end = image.find('\n', start);
      if (end == std::string::npos) end = image.size();
      out += Place(row++, 1);
      out.append(image, start, end - start);
      start = end + 1;
    }
    out += "\x1b[0m";
  } else {
    out = Place(1, 1) + (caps.tmuxPassthrough ? TmuxPassthrough(image) : image);
  }
  return out;
}

std::string RemovePictureBytes(const TerminalCapabilities& caps) {
  if (caps.pixels != PixelProtocol::Kitty) return {};
  // d=A: every placement, and the image data with it, so that a chart sent
  // again once a second does not pile up pictures in the terminal.
  const std::string remove = "\x1b_Ga=d,d=A\x1b\\";
  return caps.tmuxPassthrough ? TmuxPassthrough(remove) : remove;
}

}  // namespace lora::platform::terminal
