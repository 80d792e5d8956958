// What a terminal makes of the picture bytes the raster view sends: tmux
// passthrough taken apart, sixel decoded into pixels, kitty and iTerm2
// images collected from their chunks and their PNG decoded, symbol rows
// replayed into cells. Written from the protocols' descriptions, for tests.
#pragma once

#include <png.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/raster.h"

namespace lora::testing {

using platform::Rgb;

// The bytes a terminal outside tmux gets: every passthrough unwrapped (ESC
// doubled inside), everything else as it is. `count` gets the number of
// passthrough sequences.
inline std::string Unwrap(std::string_view bytes, int* count = nullptr) {
  std::string out;
  int n = 0;
  const std::string_view start = "\x1bPtmux;";
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (bytes.substr(i, start.size()) != start) {
      out += bytes[i++];
      continue;
    }
    ++n;
    i += start.size();
    while (i < bytes.size()) {
      if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '\x1b') {
        out += '\x1b';
        i += 2;
      } else if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '\\') {
        i += 2;
        break;
      } else {
        out += bytes[i++];
      }
    }
  }
  if (count) *count = n;
  return out;
}

// A picture with the cell it was drawn at (from the last ESC [ row ; col H
// before it).
struct Picture {
  int row = 1, col = 1;
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
  std::vector<bool> set;  // sixel: the pixels it painted
  // Sixel: the size its raster attributes declare, its graphics new lines
  // ('-') and whether one comes last, right before the string terminator.
  int declaredWidth = 0, declaredHeight = 0;
  int newLines = 0;
  bool endsWithNewLine = false;
  std::map<std::string, std::string> keys;  // kitty keys, iTerm2 arguments
  std::string png;                          // kitty and iTerm2: the file sent
  Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Moves of the cursor: ESC [ row ; col H at `i`, else nothing.
inline bool ReadPlace(std::string_view b, std::size_t& i, int& row, int& col) {
  if (b.substr(i, 2) != "\x1b[") return false;
  std::size_t j = i + 2;
  int r = 0, c = 0;
  while (j < b.size() && b[j] >= '0' && b[j] <= '9') r = r * 10 + (b[j++] - '0');
  if (j >= b.size() || b[j] != ';') return false;
  ++j;
  while (j < b.size() && b[j] >= '0' && b[j] <= '9') c = c * 10 + (b[j++] - '0');
  if (j >= b.size() || b[j] != 'H') return false;
  row = r;
  col = c;
  i = j + 1;
  return true;
}

inline int Number(std::string_view s, std::size_t& i) {
  int n = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') n = n * 10 + (s[i++] - '0');
  return n;
}

// One sixel sequence, ESC P … q … ESC \, from its raster attributes and
// colour registers (RGB in percent). The picture is as large as the
// attributes say or as far as it paints, whichever is more.
inline Picture DecodeSixel(std::string_view dcs) {
  Picture p;
  std::size_t i = dcs.find('q') + 1;
  std::map<int, Rgb> registers;
  int colour = 0, x = 0, y = 0;
  auto grow = [&](int w, int h) {
    if (w <= p.width && h <= p.height) return;
    const int nw = std::max(w, p.width), nh = std::max(h, p.height);
    std::vector<Rgb> px(static_cast<std::size_t>(nw) * nh, Rgb{0, 0, 0});
    std::vector<bool> st(px.size(), false);
    for (int yy = 0; yy < p.height; ++yy)
      for (int xx = 0; xx < p.width; ++xx) {
        px[static_cast<std::size_t>(yy) * nw + xx] = p.pixels[static_cast<std::size_t>(yy) * p.width + xx];
        st[static_cast<std::size_t>(yy) * nw + xx] = p.set[static_cast<std::size_t>(yy) * p.width + xx];
      }
    p.pixels = std::move(px);
    p.set = std::move(st);
    p.width = nw;
    p.height = nh;
  };
  auto paint = [&](int bits, int repeat) {
    for (int r = 0; r < repeat; ++r, ++x)
      for (int b = 0; b < 6; ++b)
        if (bits >> b & 1) {
          grow(x + 1, y + b + 1);
          const std::size_t at = static_cast<std::size_t>(y + b) * p.width + x;
          p.pixels[at] = registers[colour];
          p.set[at] = true;
        }
  };
  while (i < dcs.size()) {
    const char ch = dcs[i];
    if (ch == '\x1b') break;
    if (ch == '"') {
      // Raster attributes: aspect numerator ; denominator ; width ; height.
      int v[4];
      for (int& n : v) {
        ++i;
        n = Number(dcs, i);
      }
      p.declaredWidth = v[2];
      p.declaredHeight = v[3];
      grow(v[2], v[3]);
    } else if (ch == '#') {
      ++i;
      colour = Number(dcs, i);
      if (i < dcs.size() && dcs[i] == ';') {
        int v[4];
        for (int& n : v) {
          ++i;
          n = Number(dcs, i);
        }
        auto level = [](int percent) { return static_cast<std::uint8_t>((percent * 255 + 50) / 100); };
        if (v[0] == 2) registers[colour] = {level(v[1]), level(v[2]), level(v[3])};
      }
    } else if (ch == '!') {
      ++i;
      const int n = Number(dcs, i);
      paint(dcs[i] - 63, n);
      ++i;
    } else if (ch == '$') {
      x = 0;
      ++i;
    } else if (ch == '-') {
      x = 0;
      y += 6;
      ++p.newLines;
      ++i;
    } else if (ch >= 63 && ch <= 126) {
      paint(ch - 63, 1);
      ++i;
    } else {
      ++i;
    }
  }
  const std::size_t end = std::min(i, dcs.size());
  p.endsWithNewLine = end > 0 && dcs[end - 1] == '-';
  return p;
}

inline std::string DecodeBase64(std::string_view text) {
  std::string out;
  unsigned v = 0;
  int bits = 0;
  for (char c : text) {
    int d;
    if (c >= 'A' && c <= 'Z') d = c - 'A';
    else if (c >= 'a' && c <= 'z') d = c - 'a' + 26;
    else if (c >= '0' && c <= '9') d = c - '0' + 52;
    else if (c == '+') d = 62;
    else if (c == '/') d = 63;
    else continue;
    v = v << 6 | static_cast<unsigned>(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((v >> bits) & 0xFF);
    }
  }
  return out;
}

// A PNG file into RGB pixels (libpng's simplified reader); false when it is
// no PNG.
inline bool DecodePng(Picture& p) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, p.png.data(), p.png.size())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
  p.width = static_cast<int>(image.width);
  p.height = static_cast<int>(image.height);
  p.pixels.clear();
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) p.pixels.push_back({rgb[i], rgb[i + 1], rgb[i + 2]});
  return true;
}

// Keys of the form k=v,k=v.
inline std::map<std::string, std::string> Keys(std::string_view text, char separator) {
  std::map<std::string, std::string> keys;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view kv = text.substr(start, end - start);
    const std::size_t eq = kv.find('=');
    if (eq != std::string_view::npos) keys[std::string(kv.substr(0, eq))] = std::string(kv.substr(eq + 1));
    start = end + 1;
  }
  return keys;
}

// Everything a terminal outside tmux makes of the bytes: the pictures in
// the order they come (sixel, kitty, iTerm2), each with its cell, and the
// characters of the symbol rows by cell. Kitty chunks and iTerm2 parts are
// put together; a kitty or iTerm2 picture's PNG is decoded.
struct Replay {
  std::vector<Picture> pictures;
  std::map<std::pair<int, int>, std::string> cells;  // (row, col) -> UTF-8 character
  std::map<std::pair<int, int>, std::string> looks;  // (row, col) -> the SGR parameters in force
  int kittyChunks = 0;
  std::size_t largestKittyChunk = 0;
  bool kittyDeletes = false;

  // The text of row `row` from column `col`, `n` cells.
  std::string Text(int row, int col, int n) const {
    std::string s;
    for (int c = col; c < col + n; ++c) {
      auto it = cells.find({row, c});
      s += it == cells.end() ? "\0" : it->second;
    }
    return s;
  }
};

inline Replay ReplayBytes(std::string_view b) {
  Replay out;
  int row = 1, col = 1;
  std::string sgr;
  Picture kitty;
  bool kittyOpen = false;
  Picture iterm;
  std::size_t i = 0;
  while (i < b.size()) {
    if (ReadPlace(b, i, row, col)) continue;
    if (b.substr(i, 2) == "\x1b[") {
      std::size_t j = i + 2;
      while (j < b.size() && (b[j] < 0x40 || b[j] > 0x7E)) ++j;
      if (j < b.size() && b[j] == 'm') {
        const std::string params(b.substr(i + 2, j - i - 2));
        sgr = params == "0" || params.empty() ? "" : (sgr.empty() ? params : sgr + ";" + params);
      }
      i = j + 1;
      continue;
    }
    if (b.substr(i, 2) == "\x1bP") {
      const std::size_t end = b.find("\x1b\\", i);
      Picture p = DecodeSixel(b.substr(i, end - i));
      p.row = row;
      p.col = col;
      out.pictures.push_back(std::move(p));
      i = end + 2;
      continue;
    }
    if (b.substr(i, 3) == "\x1b_G") {
      const std::size_t end = b.find("\x1b\\", i);
      const std::string_view body = b.substr(i + 3, end - i - 3);
      const std::size_t semi = body.find(';');
      auto keys = Keys(body.substr(0, semi), ',');
      const std::string_view payload = semi == std::string_view::npos ? std::string_view() : body.substr(semi + 1);
      i = end + 2;
      if (keys["a"] == "d") {
        out.kittyDeletes = true;
        continue;
      }
      ++out.kittyChunks;
      out.largestKittyChunk = std::max(out.largestKittyChunk, payload.size());
      if (!kittyOpen) {
        kitty = Picture{};
        kitty.row = row;
        kitty.col = col;
        kitty.keys = keys;
        kittyOpen = true;
      }
      kitty.png += DecodeBase64(payload);
      if (keys["m"] != "1") {
        kittyOpen = false;
        DecodePng(kitty);
        out.pictures.push_back(kitty);
      }
      continue;
    }
    if (b.substr(i, 7) == "\x1b]1337;") {
      const std::size_t end = b.find('\a', i);
      const std::string_view body = b.substr(i + 7, end - i - 7);
      i = end + 1;
      if (body.starts_with("File=") || body.starts_with("MultipartFile=")) {
        const std::size_t colon = body.find(':');
        iterm = Picture{};
        iterm.row = row;
        iterm.col = col;
        const std::size_t eq = body.find('=') + 1;
        iterm.keys = Keys(body.substr(eq, colon == std::string_view::npos ? std::string_view::npos : colon - eq), ';');
        if (body.starts_with("File=")) {
          iterm.png = DecodeBase64(body.substr(colon + 1));
          DecodePng(iterm);
          out.pictures.push_back(iterm);
        }
      } else if (body.starts_with("FilePart=")) {
        iterm.png += DecodeBase64(body.substr(9));
      } else if (body == "FileEnd") {
        DecodePng(iterm);
        out.pictures.push_back(iterm);
      }
      continue;
    }
    // A character of a symbol row: one UTF-8 sequence.
    const auto lead = static_cast<unsigned char>(b[i]);
    std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (lead < 0x20) {
      ++i;
      continue;
    }
    out.cells[{row, col}] = std::string(b.substr(i, len));
    out.looks[{row, col}] = sgr;
    ++col;
    i += len;
  }
  return out;
}

}  // namespace lora::testing
