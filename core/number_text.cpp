// Numbers as text. Everything here is independent of the C locale: digits
// come from std::to_chars / std::from_chars or from integer arithmetic, and
// the decimal mark is always ".".
//
// Rounding is half away from zero on the exact binary value of the double,
// both for the 15 significant digits of the free format and for the
// decimals of the pictures (0.125 gives 0.13, but 0.015, which is stored as
// 0.01499999..., gives 0.01).

#include "core/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace lora::core {

namespace {

constexpr int kSignificantDigits = 15;

// A positive number rounded to kSignificantDigits: the digits without
// trailing zeros, and the power of ten of the first digit.
struct Significant {
  char digits[kSignificantDigits];
  int count = 0;
  int exponent = 0;
};

// Splits scientific to_chars output ("d.ddde+XX") into its digits and the
// exponent. Returns the number of digits written to `digits`.
int SplitScientific(const char* text, const char* end, char* digits, int& exponent) {
  int count = 0;
  const char* p = text;
  for (; p != end && *p != 'e'; ++p) {
    if (*p != '.') digits[count++] = *p;
  }
  exponent = 0;
  std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
  return count;
}

Significant RoundSignificant(double magnitude) {
  // 25 correctly rounded digits decide the rounding at digit 15 unless the
  // ten digits after it read exactly 5000000000; only then can the exact
  // value lie on either side of the half-way point, and the exact decimal
  // expansion of the double (at most 767 significant digits) decides.
  constexpr int kProbeDigits = 25;
  char text[64];
  char digits[kProbeDigits];
  int exponent = 0;
  auto result = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific,
                              kProbeDigits - 1);
  SplitScientific(text, result.ptr, digits, exponent);

  bool roundUp;
  const char* tail = digits + kSignificantDigits;
  const int cmp = std::memcmp(tail, "5000000000", kProbeDigits - kSignificantDigits);
  if (cmp != 0) {
    roundUp = cmp > 0;
  } else {
    static thread_local char exact[1100];
    result = std::to_chars(exact, exact + sizeof exact, magnitude, std::chars_format::scientific,
                           800);
    // The leading 15 digits are the same as in the probe: a probe tail of
    // 5000000000 comes from no carry into digit 15.
    const char* digit16 = exact + kSignificantDigits + 1;  // past "d."
    roundUp = *digit16 >= '5';
  }

  Significant out;
  std::memcpy(out.digits, digits, kSignificantDigits);
  out.exponent = exponent;
  if (roundUp) {
    int i = kSignificantDigits - 1;
    while (i >= 0 && out.digits[i] == '9') out.digits[i--] = '0';
    if (i >= 0) {
      ++out.digits[i];
    } else {
      out.digits[0] = '1';  // 9.99...9 became 10.00...0
      ++out.exponent;
    }
  }
  out.count = kSignificantDigits;
  while (out.count > 1 && out.digits[out.count - 1] == '0') --out.count;
  return out;
}

// |value| x 10^decimals rounded half away from zero to a whole number,
// exactly: the double is m x 2^e with an integer m below 2^53, so
// m x 10^decimals (decimals <= 3) fits 64 bits and the rounding is a shift.
// Returns false for magnitudes of 10^15 and more, which no picture shows.
bool ScaledRound(double magnitude, int decimals, std::uint64_t& scaled) {
  if (!(magnitude < 1e15)) return false;
  int binaryExponent = 0;
  const double fraction = std::frexp(magnitude, &binaryExponent);  // [0.5, 1)
  std::uint64_t n = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  for (int i = 0; i < decimals; ++i) n *= 10;
  const int shift = 53 - binaryExponent;  // >= 3, as magnitude < 2^50
  if (shift >= 64) {
    scaled = 0;  // n < 2^63 <= half of 2^shift
    return true;
  }
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  const std::uint64_t remainder = n & ((half << 1) - 1);
  scaled = (n >> shift) + (remainder >= half ? 1 : 0);
  return true;
}

struct Picture {
  int width;
  int decimals;
  bool grouped;  // comma after every three integer digits
};

constexpr Picture kInputPicture{9, 2, false};
constexpr Picture kResultPicture{17, 3, true};

// The picture text of sign and scaled digits, without the left padding.
std::string PictureText(const Picture& picture, bool negative, std::uint64_t scaled) {
  char buffer[32];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, scaled).ptr;
  std::string digits(buffer, end);
  if (static_cast<int>(digits.size()) <= picture.decimals) {
    digits.insert(0, picture.decimals + 1 - digits.size(), '0');  // 0 before the point
  }
  const std::size_t integerDigits = digits.size() - picture.decimals;
  std::string text;
  if (negative) text += '-';
  for (std::size_t i = 0; i < integerDigits; ++i) {
    if (picture.grouped && i > 0 && (integerDigits - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  text += '.';
  text.append(digits, integerDigits, std::string::npos);
  return text;
}

std::string FormatPicture(const Picture& picture, double value) {
  if (!std::isfinite(value)) value = 0;
  const bool negative = value < 0;
  std::uint64_t scaled = 0;
  const bool inRange = ScaledRound(std::fabs(value), picture.decimals, scaled);
  std::string text;
  if (inRange) text = PictureText(picture, negative && scaled != 0, scaled);
  if (!inRange || static_cast<int>(text.size()) > picture.width) {
    // Too wide: the widest value of the same sign that fits, all nines.
    std::uint64_t nines = 9;
    for (;;) {
      std::string wider = PictureText(picture, negative, nines * 10 + 9);
      if (static_cast<int>(wider.size()) > picture.width) break;
      nines = nines * 10 + 9;
    }
    text = PictureText(picture, negative, nines);
  }
  return std::string(picture.width - text.size(), ' ') + text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string FormatNumber(double value) {
  if (!std::isfinite(value) || value == 0) return " 0";
  std::string text(1, value < 0 ? '-' : ' ');
  const Significant s = RoundSignificant(std::fabs(value));
  const int n = s.count;
  const int last = s.exponent - (n - 1);  // power of ten of the last digit

  if (n + last <= kSignificantDigits && last >= -kSignificantDigits) {
    if (last >= 0) {
      text.append(s.digits, n);
      text.append(last, '0');
    } else {
      const int integerDigits = n + last;
      if (integerDigits > 0) {
        text.append(s.digits, integerDigits);
        text += '.';
        text.append(s.digits + integerDigits, n - integerDigits);
      } else {
        text += '.';
        text.append(-integerDigits, '0');
        text.append(s.digits, n);
      }
    }
    return text;
  }

  text += s.digits[0];
  if (n > 1) {
    text += '.';
    text.append(s.digits + 1, n - 1);
  }
  text += 'D';
  text += s.exponent < 0 ? '-' : '+';
  const int magnitude = s.exponent < 0 ? -s.exponent : s.exponent;
  if (magnitude < 10) text += '0';
  text += std::to_string(magnitude);
  return text;
}

std::string NumberLine(double value) { return FormatNumber(value) + ' '; }

double ReadNumber(std::string_view text) {
  // The number is gathered without its blanks in the form from_chars reads:
  // mantissa, then "e" and the exponent if it has digits.
  std::string number;
  std::size_t i = 0;
  const auto next = [&]() -> char {
    while (i < text.size() && text[i] == ' ') ++i;
    return i < text.size() ? text[i] : '\0';
  };

  bool negative = false;
  char c = next();
  if (c == '+' || c == '-') {
    negative = c == '-';
    ++i;
  }
  bool hasDigit = false;
  bool hasPoint = false;
  for (c = next(); IsDigit(c) || (c == '.' && !hasPoint); c = next()) {
    hasDigit = hasDigit || c != '.';
    hasPoint = hasPoint || c == '.';
    number += c;
    ++i;
  }
  if (!hasDigit) return 0;

  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    ++i;
    std::string exponent = "e";
    c = next();
    if (c == '+' || c == '-') {
      exponent += c;
      ++i;
    }
    bool hasExponentDigit = false;
    for (c = next(); IsDigit(c); c = next()) {
      exponent += c;
      hasExponentDigit = true;
      ++i;
    }
    if (hasExponentDigit) number += exponent;  // "1E" alone is just 1
  }

  double value = 0;
  const auto [end, error] =
      std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
  (void)end;
  // Out of range: too large for a double, or so small it is 0 anyway.
  if (error != std::errc() || value == 0) return 0;
  return negative ? -value : value;
}

std::string FormatInputPicture(double value) { return FormatPicture(kInputPicture, value); }

std::string FormatResultPicture(double value) { return FormatPicture(kResultPicture, value); }

double InputRange(double value) { return value >= 1000000.0 || !(value > 0) ? 0.0 : value; }

double ResultRange(double value) {
  return value >= 1000000000.0 || value < -999999999.0 || std::isnan(value) ? 0.0 : value;
}

std::string EditText(double value) {
  std::string text = FormatNumber(value);
  if (text[0] == ' ') text.erase(0, 1);
  if (value == 0 || !std::isfinite(value) || static_cast<int>(text.size()) > FieldTextLength) {
    return std::string(FieldTextLength, ' ');
  }
  text.resize(FieldTextLength, ' ');
  return text;
}

double ReadTypedNumber(std::string_view text) {
  std::string number(text);
  for (char& c : number)
    if (c == ',') c = '.';
  return ReadNumber(number);
}

void ApplyInputRanges(CalcRecord& record) {
  for (double& value : record.inputs) value = InputRange(value);
}

void ApplyResultRanges(ResultTable& results) {
  for (double& value : results.values) value = ResultRange(value);
}

void ApplyShownRanges(CalcRecord& record, ResultTable& results) {
  ApplyInputRanges(record);
  ApplyResultRanges(results);
}

void ApplyReportedRanges(CalcRecord& record) {
  if (HasConstants(record.edition))
    for (int k = FirstConstant; k < FirstConstant + ConstantCount; ++k) record.constants[k] = InputRange(record.constants[k]);
  for (int j = FirstDetail; j < FirstDetail + DetailCount; ++j) record.details[j] = InputRange(record.details[j]);
}

double ValueFromFieldText(std::string_view text) { return InputRange(ReadTypedNumber(text)); }

}  // namespace lora::core
