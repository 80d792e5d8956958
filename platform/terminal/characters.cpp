/*
 * Turns code page 437 bytes into wide characters for the screen and multibyte text for output, and
 * describes the locale's charset for key input. SetUpLocale has to run first, since the other
 * functions ask the C library about the locale in force when they are called.
 */
#include "platform/terminal/characters.h"

#include <langinfo.h>

#include <climits>
#include <clocale>
#include <cstring>
#include <cwchar>

#include "platform/cp437.h"

namespace lora::platform::terminal {

void SetUpLocale() {
  std::setlocale(LC_ALL, "");
  const char* ctype = std::setlocale(LC_CTYPE, nullptr);
  if (ctype == nullptr || std::strcmp(ctype, "C") == 0 || std::strcmp(ctype, "POSIX") == 0)
    std::setlocale(LC_CTYPE, "C.UTF-8");
}

std::array<wchar_t, 256> GlyphTable() {
  std::array<wchar_t, 256> glyphs{};
  for (int b = 0; b < 256; ++b) {
    wchar_t g = static_cast<wchar_t>(Cp437ToUnicode(static_cast<std::uint8_t>(b)));
    if (b == 0) g = L' ';
    // A glyph of width 0, 2 or -1 (not printable) would break the one-column grid.
    if (::wcwidth(g) != 1) g = b < 0x80 && b >= 0x20 ? static_cast<wchar_t>(b) : L'?';
    glyphs[b] = g;
  }
  return glyphs;
}

std::string ToLocale(std::string_view cp437) {
  std::string out;
  std::mbstate_t state{};
  char buf[MB_LEN_MAX];
  for (unsigned char b : cp437) {
    wchar_t w = b >= 0x20 && b < 0x7F ? static_cast<wchar_t>(b) : static_cast<wchar_t>(Cp437ToUnicode(b));
    std::size_t n = std::wcrtomb(buf, w, &state);
    if (n == static_cast<std::size_t>(-1)) {
      // A failed wcrtomb leaves the conversion state unspecified, so it is reset before the next
      // character.
      state = {};
      out += '?';
    } else {
      out.append(buf, n);
    }
  }
  return out;
}

InputCharset LocaleCharset() {
  InputCharset charset;
  const char* codeset = ::nl_langinfo(CODESET);
  if (codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0)) return charset;
  charset.utf8 = false;
  for (int b = 0x80; b < 0x100; ++b) {
    const wint_t w = std::btowc(b);
    // WEOF means the byte is no whole character by itself; 0 records that.
    charset.high[b - 0x80] = w == WEOF ? 0 : static_cast<char32_t>(w);
  }
  return charset;
}

}  // namespace lora::platform::terminal
