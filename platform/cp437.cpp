/*
 * Translates between code page 437 bytes and Unicode with one glyph table that serves both
 * directions. Going out, a byte indexes the table and the character is encoded as UTF-8. Coming
 * in, UTF-8 is decoded by hand and each character is tried as ASCII, then as a control-code glyph,
 * then in a sorted reverse map made from the same table and the look-alikes. Upper-casing works on
 * the bytes directly and needs no Unicode.
 */
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace lora::platform {
namespace {

// The glyph of every code page 437 byte.
constexpr std::array<char32_t, 256> kGlyphs = {
    // 0x00
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    // 0x10
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    // 0x20
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    // 0x80
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

// Characters that look like a code page 437 glyph and are typed instead.
constexpr std::pair<char32_t, std::uint8_t> kLookAlikes[] = {
    {U'β', 0xE1},  // Greek beta for sharp s
    {U'ẞ', 0xE1},  // capital sharp s
    {U'μ', 0xE6},  // Greek mu for micro sign
    {U'\u2126', 0xEA},  // ohm sign for Greek omega
    {U'∑', 0xE4},  // n-ary sum for Greek sigma
    {U'∈', 0xEE},  // element of for Greek epsilon
    {U'ϕ', 0xED},  // phi symbol
    {U'∅', 0xED},  // empty set
    {U'ð', 0xEB},  // eth for delta
};

// Sized for the 128 upper bytes plus the look-alikes; a new look-alike enlarges it by itself.
struct Reverse {
  std::array<std::pair<char32_t, std::uint8_t>, 128 + std::size(kLookAlikes)> entries{};
  std::size_t count = 0;
};

// Built once, on the first call, and only read afterwards.
const Reverse& ReverseMap() {
  static const Reverse map = [] {
    Reverse r;
    // Only the upper half goes in: UnicodeToCp437 settles the lower bytes before it searches here.
    for (int b = 0x80; b <= 0xFF; ++b) r.entries[r.count++] = {kGlyphs[b], static_cast<std::uint8_t>(b)};
    for (auto la : kLookAlikes) r.entries[r.count++] = la;
    // Pairs sort by character first, the order the binary search in UnicodeToCp437 depends on.
    std::sort(r.entries.begin(), r.entries.begin() + r.count);
    return r;
  }();
  return map;
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t byte) { return kGlyphs[byte]; }

std::optional<std::uint8_t> UnicodeToCp437(char32_t ch) {
  // Must come first: a line feed stays 0x0A, and a blank stays 0x20 instead of matching the blank
  // glyph of code 0.
  if (ch < 0x80) return static_cast<std::uint8_t>(ch);
  // The graphic glyphs of the control codes 1-31 and 127.
  for (int b = 1; b < 0x20; ++b)
    if (kGlyphs[b] == ch) return static_cast<std::uint8_t>(b);
  // 0x7F lies between the loop above and the reverse map, so it needs its own test.
  if (ch == U'⌂') return 0x7F;
  const Reverse& r = ReverseMap();
  auto end = r.entries.begin() + r.count;
  // Byte 0 is the smallest partner, so the search stops at the first entry for the character: {ß,
  // 0} lands on {ß, 0xE1}.
  auto it = std::lower_bound(r.entries.begin(), end, std::pair<char32_t, std::uint8_t>{ch, 0});
  if (it != end && it->first == ch) return it->second;
  return std::nullopt;
}

// The lead byte carries the length and the top bits, each further byte six bits. Example: ä is
// 0xE4, giving 0xC0 | 3 = 0xC3 and 0x80 | 0x24 = 0xA4.
void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  // Codes 1 to 31 leave as their glyphs, so 0x0A becomes ◙ and not a line break; Utf8ToCp437 turns
  // it back into 0x0A. Code 0 leaves as a blank and comes back as 0x20.
  for (unsigned char c : cp437) AppendUtf8(out, c < 0x80 && c >= 0x20 ? c : Cp437ToUnicode(c));
  return out;
}

std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    auto lead = static_cast<unsigned char>(utf8[i]);
    // The high bits of the lead byte give the length; 0 marks a stray continuation byte or an
    // impossible lead.
    int len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > utf8.size()) {  // not UTF-8: skip the byte
      ++i;
      continue;
    }
    // The shift leaves just the payload bits of the lead: mask 0x1F for two bytes, 0x0F for three,
    // 0x07 for four. For 0xC3 0xA4 that is 3, then 3 << 6 | 0x24 = 0xE4, ä.
    char32_t ch = len == 1 ? lead : lead & (0x7F >> len);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      auto c = static_cast<unsigned char>(utf8[i + k]);
      if ((c & 0xC0) != 0x80) ok = false;
      ch = (ch << 6) | (c & 0x3F);
    }
    // After a broken sequence only the lead is skipped, so 0xC3 followed by "A" loses the 0xC3 and
    // keeps the "A".
    i += ok ? len : 1;
    if (!ok) continue;
    if (auto b = UnicodeToCp437(ch)) out += static_cast<char>(*b);
  }
  return out;
}

char Cp437Upper(char c) {
  // The cast matters where char is signed: 0x84 would be negative there and match no case.
  switch (static_cast<unsigned char>(c)) {
    case 0x84: return '\x8E';  // ä Ä
    case 0x94: return '\x99';  // ö Ö
    case 0x81: return '\x9A';  // ü Ü
    case 0x82: return '\x90';  // é É
    case 0x86: return '\x8F';  // å Å
    case 0x91: return '\x92';  // æ Æ
    case 0xA4: return '\xA5';  // ñ Ñ
    case 0x87: return '\x80';  // ç Ç
    default: return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
}

// One byte in, one byte out, so length and column positions stay the same.
std::string Cp437Upper(std::string_view cp437) {
  std::string out(cp437);
  for (char& c : out) c = Cp437Upper(c);
  return out;
}

}  // namespace lora::platform
