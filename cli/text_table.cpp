/*
 * Turns numbers and UTF-8 texts into the pieces that tables are put together from. Fixed is the
 * base for figures with a decimal point, and SheetInput and SheetResult fall back on it for values
 * outside the sheet's pictures; Unrounded writes a comma for spreadsheets. Padding and Wrapped
 * measure with Width, in characters, while WrappedWhere leaves the measure to its caller. No
 * function keeps state between calls.
 */
#include "cli/text_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace lora::cli {

std::string TrimRight(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string Fixed(double value, int decimals) {
  // Half away from zero on the exact value, as the sheet rounds; |value| x
  // 10^decimals is exact in a long double of 64 bits for up to four
  // decimals. A figure that rounds to zero is 0, whichever side it came
  // from.
  static_assert(std::numeric_limits<long double>::digits >= 64);
  if (!std::isfinite(value)) return "0";
  decimals = std::max(decimals, 0);
  long double scaled = std::fabs(static_cast<long double>(value));
  for (int i = 0; i < decimals; ++i) scaled *= 10;
  // With two decimals 0.125 becomes 12.5 and rounds to 13, giving "0.13". The double nearest to
  // 1.005 lies just below it, so it gives "1.00".
  scaled = std::roundl(scaled);
  // The limit also keeps the cast further down within the range of unsigned long long.
  if (decimals > 4 || scaled >= 1e18L) {
    // Beyond what is exact here: the nearest text of the value itself.
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
  }
  std::string digits = std::to_string(static_cast<unsigned long long>(scaled));
  if (decimals > 0) {
    // Makes sure that a digit stands before the point: 0.05 with two decimals is "5", filled to
    // "005", then "0.05".
    if (static_cast<int>(digits.size()) <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
    digits.insert(digits.size() - decimals, 1, '.');
  }
  return (value < 0 && scaled != 0 ? "-" : "") + digits;
}

std::string Unrounded(double value) {
  // Covers negative zero too, which to_chars would write with its sign.
  if (value == 0) return "0";
  char buffer[64];
  // Fifteen digits drop the noise of binary fractions: 0.1 + 0.2 comes out as 0,3.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  std::string text = ec == std::errc() ? std::string(buffer, end) : std::string("0");
  for (char& c : text) {
    if (c == '.') c = ',';
    if (c == 'e') c = 'E';
  }
  return text;
}

std::string CsvText(std::string_view utf8) {
  std::string quoted = "\"";
  if (!utf8.empty() && std::string_view("=+-@\t\r").find(utf8.front()) != std::string_view::npos) quoted += '\'';
  for (char c : utf8) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

int Width(std::string_view utf8) {
  int n = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string PadRight(std::string text, int width) { return text + std::string(std::max(0, width - Width(text)), ' '); }
std::string PadLeft(std::string text, int width) { return std::string(std::max(0, width - Width(text)), ' ') + text; }

std::vector<std::string> Wrapped(std::string_view text, int width) {
  return WrappedWhere(text, [width](const std::string& line) { return Width(line) <= width; });
}

std::vector<std::string> WrappedWhere(std::string_view text, const std::function<bool(const std::string&)>& fits) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find(' ', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string word(text.substr(pos, end - pos));
    pos = end + 1;
    std::string longer = line.empty() ? word : line + " " + word;
    // An empty line takes its word without asking `fits`, so a word that is too long still gets
    // placed and the loop goes on.
    if (!line.empty() && !fits(longer)) {
      lines.push_back(line);
      line = word;
    } else {
      line = std::move(longer);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace lora::cli

#include "core/number_text.h"
#include "platform/cp437.h"

namespace lora::cli {
namespace {

// For blanks alone the search gives npos, which substr would answer with an exception; the min
// makes it an empty text.
std::string Trimmed(const std::string& picture) { return picture.substr(std::min(picture.find_first_not_of(' '), picture.size())); }

// Fixed with thousands commas.
std::string Grouped(double value, int decimals) {
  std::string text = Fixed(value, decimals);
  const std::size_t sign = text[0] == '-' ? 1 : 0;
  std::size_t point = text.find('.');
  if (point == std::string::npos) point = text.size();
  // Goes from the point to the left, so an insertion does not shift the places still to come:
  // "-1234567.500" gets commas at 5 and then 2 and becomes "-1,234,567.500". Counting from `sign`
  // keeps "-123" free of one.
  for (std::size_t pos = point; pos > sign + 3; pos -= 3) text.insert(pos - 3, ",");
  return text;
}

}  // namespace

std::string SheetInput(double value) {
  return value >= 0 && value < 1000000.0 ? Trimmed(core::FormatInputPicture(value)) : Fixed(value, 2);
}

std::string SheetResult(double value) {
  // A value that ResultRange would change is written by Grouped instead, so the figure itself
  // appears.
  return core::ResultRange(value) == value ? Trimmed(core::FormatResultPicture(value)) : Grouped(value, 3);
}

std::string PlainLabel(const std::string& cp437, bool withSign) {
  std::string label = platform::Cp437ToUtf8(TrimRight(cp437));
  label.erase(0, std::min(label.find_first_not_of(' '), label.size()));
  if (!withSign && label.size() >= 2 && std::string_view("-+=*").find(label[0]) != std::string_view::npos &&
      label[1] == ' ')
    label.erase(0, 2);
  // Dot leaders become one blank: a run of dots, a dot before "%" and the
  // dots at the end; the point of an abbreviation stays.
  std::string out;
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (label[i] != '.') {
      if (label[i] == ' ' && !out.empty() && out.back() == ' ') continue;
      out += label[i];
      continue;
    }
    std::size_t end = label.find_first_not_of('.', i);
    if (end == std::string::npos) end = label.size();
    // A single dot before other text stays, as in "Var.Herstellkosten"; the last dot of a label
    // counts as a leader, and TrimRight removes its blank.
    const bool leader = end - i >= 2 || end == label.size() || label[end] == '%';
    if (!leader) {
      out += '.';
    } else if (!out.empty() && out.back() != ' ') {
      out += ' ';
    }
    // The loop's own step then lands on the first character after the dots.
    i = end - 1;
  }
  return TrimRight(out);
}

}  // namespace lora::cli
