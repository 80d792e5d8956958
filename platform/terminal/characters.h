// Characters between code page 437 and the terminal's locale: setting the
// locale up, the glyph each byte is shown as, and the charset the keyboard
// sends.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/terminal/key_decoder.h"

namespace lora::platform::terminal {

// Takes the locale from the environment. With none configured at all it
// would be plain ASCII, and box characters and umlauts would not show, so
// UTF-8 is taken then.
void SetUpLocale();

// What each code page 437 byte is shown as in the current locale; a glyph
// the locale cannot show in one column becomes '?'.
std::array<wchar_t, 256> GlyphTable();

// A code page 437 text in the characters of the current locale.
std::string ToLocale(std::string_view cp437);

// The charset of the current locale, for the key decoder.
InputCharset LocaleCharset();

}  // namespace lora::platform::terminal
