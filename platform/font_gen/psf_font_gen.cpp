// Build-time tool: reads Debian's console fonts (PSF 1, gzip-compressed,
// with a Unicode table) and writes the code page 437 bitmap fonts of 8, 14
// and 16 lines as C++ arrays.
//
//   psf_font_gen FONT_DIR OUTPUT.cpp
//
// Each code page 437 character is looked up by its Unicode character in a
// fixed list of fonts of the same height, the first one holding it winning:
// Uni2-VGA first, then fonts of the same VGA design that carry the few
// characters Uni2 lacks. The 8-line font lacks five symbols in every font of
// the package; those are made from the 16-line glyph by joining each pair of
// lines. A character found nowhere, or only as a blank glyph, stops the
// build.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace {

struct PsfFont {
  int height = 0;
  std::vector<std::uint8_t> glyphs;          // count x height bytes
  std::map<char32_t, int> glyphOf;           // Unicode character -> glyph index
};

std::optional<std::vector<std::uint8_t>> ReadGzip(const std::string& path) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (f == nullptr) return std::nullopt;
  std::vector<std::uint8_t> data;
  std::array<std::uint8_t, 16384> buf{};
  int n;
  while ((n = gzread(f, buf.data(), buf.size())) > 0) data.insert(data.end(), buf.begin(), buf.begin() + n);
  const bool ok = n == 0;
  gzclose(f);
  if (!ok) return std::nullopt;
  return data;
}

std::optional<PsfFont> LoadPsf1(const std::string& path) {
  auto data = ReadGzip(path);
  if (!data || data->size() < 4 || (*data)[0] != 0x36 || (*data)[1] != 0x04) return std::nullopt;
  const int mode = (*data)[2];
  PsfFont font;
  font.height = (*data)[3];
  const int count = (mode & 1) ? 512 : 256;
  const std::size_t glyphBytes = static_cast<std::size_t>(count) * font.height;
  if (!(mode & 2) || data->size() < 4 + glyphBytes) return std::nullopt;  // no Unicode table
  font.glyphs.assign(data->begin() + 4, data->begin() + 4 + static_cast<long>(glyphBytes));
  // The table: per glyph, 16-bit characters up to 0xFFFF; 0xFFFE starts
  // sequences of combining characters, which are skipped.
  std::size_t i = 4 + glyphBytes;
  int glyph = 0;
  bool inSequence = false;
  while (glyph < count && i + 1 < data->size()) {
    const unsigned u = (*data)[i] | ((*data)[i + 1] << 8);
    i += 2;
    if (u == 0xFFFF) {
      ++glyph;
      inSequence = false;
    } else if (u == 0xFFFE) {
      inSequence = true;
    } else if (!inSequence) {
      font.glyphOf.emplace(static_cast<char32_t>(u), glyph);
    }
  }
  return font;
}

// Characters that the fonts carry under a close neighbour.
std::vector<char32_t> Candidates(char32_t ch) {
  std::vector<char32_t> c{ch};
  if (ch == U'►') c.push_back(U'▶');
  if (ch == U'◄') c.push_back(U'◀');
  return c;
}

std::optional<std::vector<std::uint8_t>> Lookup(const std::vector<PsfFont>& fonts, char32_t ch) {
  for (const PsfFont& f : fonts)
    for (char32_t u : Candidates(ch))
      if (auto it = f.glyphOf.find(u); it != f.glyphOf.end()) {
        const auto* g = f.glyphs.data() + static_cast<std::size_t>(it->second) * f.height;
        std::vector<std::uint8_t> glyph(g, g + f.height);
        // A blank glyph for a visible character (Uni2-VGA14 has one for ¶)
        // is taken from the next font.
        if (std::any_of(glyph.begin(), glyph.end(), [](std::uint8_t row) { return row != 0; })) return glyph;
      }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FONT_DIR OUTPUT.cpp\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const std::map<int, std::vector<std::string>> chains = {
      {8, {"Uni2-VGA8"}},
      {14, {"Uni2-VGA14", "Arabic-VGA14", "FullCyrAsia-TerminusBoldVGA14"}},
      {16, {"Uni2-VGA16", "CyrKoi-VGA16", "FullCyrSlav-VGA16"}},
  };
  std::map<int, std::vector<PsfFont>> fonts;
  for (const auto& [height, names] : chains)
    for (const std::string& name : names) {
      const std::string path = dir + "/" + name + ".psf.gz";
      auto f = LoadPsf1(path);
      if (!f || f->height != height) {
        std::fprintf(stderr, "psf_font_gen: %s is missing or not a PSF 1 font of %d lines with a Unicode table\n",
                     path.c_str(), height);
        return 1;
      }
      fonts[height].push_back(std::move(*f));
    }

  std::map<int, std::array<std::vector<std::uint8_t>, 256>> out;
  for (int height : {16, 14, 8}) {
    for (int b = 0; b < 256; ++b) {
      const char32_t ch = lora::platform::Cp437ToUnicode(static_cast<std::uint8_t>(b));
      std::vector<std::uint8_t> glyph;
      if (b == 0 || ch == U' ' || ch == U'\u00A0') {
        glyph.assign(static_cast<std::size_t>(height), 0);
      } else if (auto g = Lookup(fonts[height], ch)) {
        glyph = *g;
      } else if (height == 8) {
        const auto& tall = out[16][static_cast<std::size_t>(b)];
        for (int r = 0; r < 8; ++r) glyph.push_back(static_cast<std::uint8_t>(tall[2 * r] | tall[2 * r + 1]));
      } else {
        std::fprintf(stderr, "psf_font_gen: no %d-line glyph for code page 437 character 0x%02X\n", height, b);
        return 1;
      }
      out[height][static_cast<std::size_t>(b)] = std::move(glyph);
    }
  }

  std::ofstream cpp(argv[2]);
  cpp << "// Generated by psf_font_gen from Debian's console fonts; do not edit.\n"
         "#include <cstdint>\n\nnamespace lora::platform::fonts {\n";
  for (int height : {8, 14, 16}) {
    cpp << "\nextern const std::uint8_t Glyphs" << height << "[256][" << height << "] = {\n";
    for (int b = 0; b < 256; ++b) {
      cpp << "  {";
      for (std::uint8_t row : out[height][static_cast<std::size_t>(b)]) cpp << static_cast<int>(row) << ",";
      cpp << "},\n";
    }
    cpp << "};\n";
  }
  cpp << "\n}  // namespace lora::platform::fonts\n";
  return cpp.good() ? 0 : 1;
}
