// What tests say about bytes and screens in words a reader follows when a
// check fails: a matcher for byte strings that shows them with their escapes
// made visible, and the sixteen colours of the PC's text screen by name.
#pragma once

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

namespace lora::testing {

// Bytes as a reader follows them: ESC as "ESC", the other control codes and
// bytes that are not UTF-8 as \xNN, CR as \r, a line feed as \n and a line
// break, so a terminal's output reads as its sequences.
inline std::string Visible(std::string_view bytes) {
  std::string shown;
  auto hex = [&shown](unsigned char c) {
    char code[5];
    std::snprintf(code, sizeof code, "\\x%02X", c);
    shown += code;
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x1B) {
      shown += "ESC";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\n') {
      shown += "\\n\n";
    } else if (c == '\\') {
      shown += "\\\\";
    } else if (c < 0x20 || c == 0x7F) {
      hex(c);
    } else if (c < 0x80) {
      shown += static_cast<char>(c);
    } else {
      // A whole UTF-8 character stays as it is; any other high byte is shown
      // as its number (a cp437 byte, a broken sequence).
      const std::size_t length = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
      bool whole = length > 0 && i + length <= bytes.size();
      for (std::size_t k = 1; whole && k < length; ++k)
        whole = (static_cast<unsigned char>(bytes[i + k]) & 0xC0) == 0x80;
      if (whole) {
        shown.append(bytes.substr(i, length));
        i += length - 1;
      } else {
        hex(c);
      }
    }
  }
  return shown;
}

namespace detail {

// Up to `around` bytes either side of [at, at + length), made visible, with
// "..." where the text goes on.
inline std::string VisibleAround(std::string_view text, std::size_t at, std::size_t length, std::size_t around) {
  const std::size_t from = at > around ? at - around : 0;
  const std::size_t to = std::min(text.size(), at + length + around);
  return (from > 0 ? "..." : "") + Visible(text.substr(from, to - from)) + (to < text.size() ? "..." : "");
}

class ContainsBytesMatcher {
 public:
  using is_gtest_matcher = void;

  explicit ContainsBytesMatcher(std::string wanted) : wanted_(std::move(wanted)) {}

  bool MatchAndExplain(std::string_view text, std::ostream* os) const {
    const std::size_t at = text.find(wanted_);
    if (at != std::string_view::npos) {
      if (os) *os << "found at byte " << at << ": " << VisibleAround(text, at, wanted_.size(), 60);
      return true;
    }
    if (!os) return false;
    // Where the longest start of the wanted bytes stands tells most often
    // what went wrong: a colour, a row or a digit that differs.
    std::size_t best = 0, bestAt = std::string_view::npos;
    for (std::size_t n = wanted_.size() - (wanted_.empty() ? 0 : 1); n > 0 && bestAt == std::string_view::npos; --n) {
      const std::size_t found = text.find(std::string_view(wanted_).substr(0, n));
      if (found != std::string_view::npos) best = n, bestAt = found;
    }
    *os << "not found in the " << text.size() << " bytes";
    if (bestAt != std::string_view::npos && best > 1)
      *os << "; its first " << best << " bytes stand at byte " << bestAt << ": "
          << VisibleAround(text, bestAt, best, 60);
    // Visible only lengthens what it makes visible: a text in which nothing
    // but its line feeds is marked reads as gtest prints it already.
    const std::string shown = Visible(text);
    const bool plain = shown.size() == text.size() + std::count(text.begin(), text.end(), '\n') * 2;
    if (text.size() <= 2000 && !plain) *os << "\nall the bytes, made visible:\n" << shown;
    return false;
  }
  void DescribeTo(std::ostream* os) const { *os << "contains the bytes \"" << Visible(wanted_) << "\""; }
  void DescribeNegationTo(std::ostream* os) const {
    *os << "does not contain the bytes \"" << Visible(wanted_) << "\"";
  }

 private:
  std::string wanted_;
};

}  // namespace detail

// EXPECT_THAT(sent, ContainsBytes("\x1b[104m")): a byte string (terminal
// output, a file, a program's text) holds these bytes somewhere. On failure
// it says where the nearest start of them stands; negated, where they stand.
inline detail::ContainsBytesMatcher ContainsBytes(std::string wanted) {
  return detail::ContainsBytesMatcher(std::move(wanted));
}

// The colours of the PC's text screen, a cell's attribute made of them: the
// test says what the user sees instead of a number.
namespace colour {
inline constexpr int Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5, Brown = 6, LightGrey = 7,
                     DarkGrey = 8, LightBlue = 9, LightGreen = 10, LightCyan = 11, LightRed = 12, LightMagenta = 13,
                     Yellow = 14, BrightWhite = 15;
}  // namespace colour

// The attribute byte of a cell in `fore` on `back`.
constexpr std::uint8_t Attr(int fore, int back) { return static_cast<std::uint8_t>(back * 16 + fore); }

}  // namespace lora::testing
