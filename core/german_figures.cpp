#include "core/german_figures.h"

#include <cmath>
#include <cstdio>

namespace lora::core {
namespace {

// The digits of |value| rounded to `decimals`, half away from zero: the
// decimal text of the double decides, so that 0.125 gives 0.13 and
// 2.675 (a little below it in binary) 2.67, as on the sheet.
std::string Rounded(double value, int decimals, bool& negative) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals + 3, std::fabs(value));
  std::string digits(text);
  // Round the three digits beyond by hand, on the decimal text.
  const std::size_t point = digits.find('.');
  std::string whole = digits.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : digits.substr(point + 1);
  const bool up = fraction.size() > static_cast<std::size_t>(decimals) && fraction[decimals] >= '5';
  std::string kept = whole + fraction.substr(0, decimals);
  if (up) {
    int i = static_cast<int>(kept.size()) - 1;
    for (; i >= 0; --i) {
      if (kept[i] == '9') {
        kept[i] = '0';
      } else {
        ++kept[i];
        break;
      }
    }
    if (i < 0) kept.insert(kept.begin(), '1');
  }
  negative = value < 0 && kept.find_first_not_of('0') != std::string::npos;
  return kept;  // the digits, the last `decimals` of them after the comma
}

std::string Grouped(const std::string& whole) {
  std::string out;
  const int n = static_cast<int>(whole.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += '.';
    out += whole[i];
  }
  return out;
}

}  // namespace

std::string GermanNumber(double value, int decimals) {
  if (!std::isfinite(value)) return "-";
  bool negative = false;
  const std::string digits = Rounded(value, decimals, negative);
  std::string whole = digits.substr(0, digits.size() - decimals);
  if (whole.empty()) whole = "0";
  std::string text = (negative ? "-" : "") + Grouped(whole);
  if (decimals > 0) text += "," + digits.substr(digits.size() - decimals);
  return text;
}

std::string GermanMoney(double value, std::string_view currency) {
  return GermanNumber(value, 2) + " " + std::string(currency);
}

namespace {

// As many decimals as the value has, `most` at most.
std::string AsTyped(double value, int most) {
  std::string text = GermanNumber(value, most);
  if (text.find(',') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == ',') text.pop_back();
  }
  return text;
}

}  // namespace

std::string GermanCopies(double value) { return AsTyped(value, 2) + " Expl."; }

double CopiesAtLeast(double value) {
  // A hair above a whole number is that number: the last bits of a
  // division, not a part of a copy.
  return std::ceil(value - 1e-7);
}

std::string GermanCopiesAtLeast(double value) { return GermanNumber(CopiesAtLeast(value), 0) + " Expl."; }

std::string GermanPercent(double value, int decimals) { return GermanNumber(value, decimals) + " %"; }

std::string GermanRate(double value) { return AsTyped(value, 2) + " %"; }

bool ReadGermanNumber(std::string_view text, double& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text.substr(i, 3) == "\u2212")) {
    negative = true;
    i += text[i] == '-' ? 1 : 3;
  }
  std::string plain;
  int group = -1;  // digits since the last thousands point; -1 before any point
  int lead = 0;
  for (; i < text.size() && text[i] != ','; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      plain += c;
      if (group >= 0) {
        if (++group > 3) return false;
      } else {
        ++lead;
      }
    } else if (c == '.') {
      if ((group < 0 && (lead < 1 || lead > 3)) || (group >= 0 && group != 3)) return false;
      group = 0;
    } else {
      return false;
    }
  }
  if (plain.empty() || (group >= 0 && group != 3)) return false;
  if (i < text.size()) {
    ++i;
    const std::size_t start = i;
    plain += '.';
    for (; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      plain += text[i];
    }
    if (i == start) return false;
  }
  value = std::strtod(plain.c_str(), nullptr) * (negative ? -1 : 1);
  return true;
}

}  // namespace lora::core
