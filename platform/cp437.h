// Code page 437, the character set of every text the programs hold.
// Conversion to Unicode happens only at the edges: the terminal, the printer
// queue and file names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lora::platform {

// The Unicode character shown for a code page 437 byte. Codes 1 to 31 and
// 127 are the PC's graphic glyphs (☺ … ▼, ⌂); code 0 is shown as a blank.
char32_t Cp437ToUnicode(std::uint8_t byte);

// The code page 437 byte for a Unicode character, taking the usual
// look-alikes too (β for ß, µ and μ, Ω, ∑, ∈); nothing for characters the
// code page does not have. ASCII maps to itself, including control codes.
std::optional<std::uint8_t> UnicodeToCp437(char32_t ch);

// Whole texts. Characters that cannot be converted are dropped.
std::string Cp437ToUtf8(std::string_view cp437);
std::string Utf8ToCp437(std::string_view utf8);

// Upper case as file names and the save dialog take it: a to z, and the
// small letters of the code page that have their capital in it
// (ä ö ü é å æ ñ ç to Ä Ö Ü É Å Æ Ñ Ç); every other byte keeps its form.
char Cp437Upper(char c);
std::string Cp437Upper(std::string_view cp437);

// Appends the UTF-8 encoding of one character.
void AppendUtf8(std::string& out, char32_t ch);

}  // namespace lora::platform
