/*
 * Turns command-line words into doubles in two steps: ReadNumber checks the characters and
 * converts, then the parser applies its own range. Both parsers throw Failure at the first word
 * they refuse, so a caller gets the complete result or none.
 */
#include "cli/number_args.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "cli/named_calculation.h"

namespace lora::cli {
namespace {

constexpr std::size_t MaxListValues = 100;

// Digits with at most one point, optionally after a sign.
bool ReadNumber(std::string_view word, bool sign, double& value) {
  // from_chars accepts no plus sign, so the sign is cut off here and a minus is applied after the
  // conversion. With `sign` false it stays in `digits` and fails the character test below.
  const std::string_view digits = sign && !word.empty() && (word[0] == '-' || word[0] == '+') ? word.substr(1) : word;
  if (digits.empty() || digits == "." || digits.find_first_not_of("0123456789.") != std::string_view::npos ||
      std::count(digits.begin(), digits.end(), '.') > 1)
    return false;
  auto [stop, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed);
  // A run of digits too long for a double passes the character test and is refused here by the
  // range error.
  if (ec != std::errc() || stop != digits.data() + digits.size()) return false;
  if (word[0] == '-') value = -value;
  return true;
}

std::string NotANumber(std::string_view option, std::string_view word, std::string_view example) {
  return std::string(option) + ": " + std::string(word) + " ist keine Zahl (Punkt als Dezimalzeichen, z. B. " +
         std::string(example) + ").";
}

}  // namespace

std::vector<double> ParseValueList(std::string_view text, std::string_view option) {
  std::vector<double> values;
  const std::string name(option);
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == ',' || text[pos] == ' ' || text[pos] == '\t') {
      // Separators are skipped singly, so "18,,20" gives two values and "," alone ends as an empty
      // list.
      ++pos;
      continue;
    }
    const std::size_t end = std::min(text.find_first_of(", \t", pos), text.size());
    const std::string_view word = text.substr(pos, end - pos);
    pos = end;
    double value = 0;
    if (!ReadNumber(word, false, value)) throw Failure(NotANumber(option, word, "18,20,24.80"));
    if (value >= 1000000.0) throw Failure(name + ": " + std::string(word) + " ist zu gro\u00df (h\u00f6chstens 999999.99).");
    values.push_back(value);
    if (values.size() > MaxListValues) throw Failure(name + ": h\u00f6chstens " + std::to_string(MaxListValues) + " Werte.");
  }
  if (values.empty()) throw Failure(name + ": die Liste ist leer.");
  return values;
}

double ParseAmount(std::string_view text, std::string_view option) {
  double value = 0;
  if (!ReadNumber(text, true, value)) throw Failure(NotANumber(option, text, "5000.50"));
  // Both limits themselves are accepted; 999999999.5 is already refused.
  if (std::fabs(value) > 999999999.0)
    throw Failure(std::string(option) + ": " + std::string(text) + " liegt au\u00dferhalb von -999999999 bis 999999999.");
  return value;
}

}  // namespace lora::cli
