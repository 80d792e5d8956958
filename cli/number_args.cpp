/*
 * Turns words typed on the command line into doubles, refusing what is unclear with a German
 * Failure. Words cuts the argument at blanks, Read classifies one word by its commas and dots,
 * ValueOf converts the digits, and NumberOf turns an ambiguous or unreadable word into a Failure
 * that names the option. The public parsers add their own limits on count, sign and size after
 * that, so a word's form is judged before its range. BeginsLikeNumber stands apart: it looks only
 * at the first characters and never throws.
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
constexpr double LargestAmount = 999999999.0;
constexpr std::string_view Blanks = " \t";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// True for empty text as well, so callers test for emptiness wherever at least one digit is
// required.
bool AllDigits(std::string_view text) {
  for (char c : text)
    if (!IsDigit(c)) return false;
  return true;
}

// Digit groups with thousands dots: 1 to 3 digits without a leading zero,
// then groups of exactly 3 ("1.234.567").
bool ThousandsGroups(std::string_view text) {
  // Without a dot, `first` is npos: the head is then the whole text and the loop below is not
  // entered.
  const std::size_t first = text.find('.');
  const std::string_view head = text.substr(0, first);
  if (head.empty() || head.size() > 3 || head[0] == '0' || !AllDigits(head)) return false;
  // `pos` stands on the dot before the group being checked; a trailing dot gives an empty group,
  // which fails the size test.
  for (std::size_t pos = first; pos != std::string_view::npos;) {
    const std::size_t next = text.find('.', pos + 1);
    const std::string_view group = text.substr(pos + 1, next == std::string_view::npos ? std::string_view::npos : next - pos - 1);
    if (group.size() != 3 || !AllDigits(group)) return false;
    pos = next;
  }
  return true;
}

std::string WithoutDots(std::string_view text) {
  std::string digits;
  for (char c : text)
    if (c != '.') digits += c;
  return digits;
}

// What one word of the command line is.
struct Reading {
  enum Kind { Number, Ambiguous, NoNumber } kind = NoNumber;
  bool sign = false;
  double value = 0;
  // For Ambiguous: the two readings as the user would type them.
  std::string asThousands, asDecimal;
};

// `whole` and `fraction` are digits (either may be empty, not both).
double ValueOf(bool negative, const std::string& whole, std::string_view fraction) {
  // The added zeros keep a digit on both sides of the point: "" and "5" become "0.50", "12" and ""
  // become "12.0".
  const std::string text = (whole.empty() ? "0" : whole) + "." + std::string(fraction) + "0";
  double value = 0;
  // Beyond what a double holds: so many digits that every range refuses
  // them, or so many zeros after the comma that the value is 0.
  if (std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed).ec != std::errc())
    value = whole.find_first_not_of('0') != std::string::npos ? HUGE_VAL : 0.0;
  return negative ? -value : value;
}

// Each early return of the untouched `r` means NoNumber. A comma settles the decimal mark, two or
// more dots can only be thousands dots, and just the single dot needs a closer look.
Reading Read(std::string_view word) {
  Reading r;
  std::string_view body = word;
  r.sign = !body.empty() && (body[0] == '+' || body[0] == '-');
  const bool negative = r.sign && body[0] == '-';
  if (r.sign) body.remove_prefix(1);
  if (body.empty() || body.find_first_not_of("0123456789.,") != std::string_view::npos) return r;
  const std::size_t comma = body.find(',');
  if (comma != std::string_view::npos) {
    // A decimal comma: digits after it, before it digits or thousands groups.
    const std::string_view whole = body.substr(0, comma), fraction = body.substr(comma + 1);
    if (fraction.empty() || !AllDigits(fraction)) return r;
    // An empty whole part passes, so ",5" is 0.5; "1.234,5" passes as groups, while "12.34,5" is
    // refused.
    if (whole.find('.') != std::string_view::npos ? !ThousandsGroups(whole) : !AllDigits(whole)) return r;
    r.kind = Reading::Number;
    r.value = ValueOf(negative, WithoutDots(whole), fraction);
    return r;
  }
  const std::size_t dot = body.find('.');
  if (dot == std::string_view::npos) {
    r.kind = Reading::Number;
    r.value = ValueOf(negative, std::string(body), "");
    return r;
  }
  if (body.find('.', dot + 1) != std::string_view::npos) {
    // Several dots: only thousands dots.
    if (!ThousandsGroups(body)) return r;
    r.kind = Reading::Number;
    r.value = ValueOf(negative, WithoutDots(body), "");
    return r;
  }
  const std::string_view whole = body.substr(0, dot), fraction = body.substr(dot + 1);
  if (fraction.empty() || !AllDigits(fraction)) return r;
  // A lone dot is ambiguous only when the groups fit: "0.001" has a leading zero and "1000.500" a
  // head of four digits, so both go on to the decimal reading below.
  if (ThousandsGroups(body)) {
    // "2.500": 2500 with a thousands dot, or 2.5 with a decimal point.
    const std::string sign = negative ? "-" : "";
    // Trailing zeros go but one digit stays, so "2.500" offers "2,5" and "3.000" offers "3,0".
    std::string decimals(fraction);
    while (decimals.size() > 1 && decimals.back() == '0') decimals.pop_back();
    r.kind = Reading::Ambiguous;
    r.asThousands = sign + WithoutDots(body);
    r.asDecimal = sign + std::string(whole) + "," + decimals;
    return r;
  }
  r.kind = Reading::Number;
  r.value = ValueOf(negative, std::string(whole), fraction);
  return r;
}

// The value of `word`, or Failure naming `option`; `hint` follows the
// message of a word that is no number.
double NumberOf(std::string_view word, std::string_view option, std::string_view hint) {
  const Reading r = Read(word);
  const std::string prefix = std::string(option) + ": " + std::string(word);
  if (r.kind == Reading::Ambiguous)
    throw Failure(prefix + " ist mehrdeutig: " + r.asThousands + " oder " + r.asDecimal +
                  "? Ohne Tausenderpunkt schreiben (" + r.asThousands + ") oder mit Dezimalkomma (" + r.asDecimal + ").");
  if (r.kind == Reading::NoNumber) throw Failure(prefix + " ist keine Zahl (" + std::string(hint) + ").");
  return r.value;
}

// The words of `text` between blanks.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  for (std::size_t pos = text.find_first_not_of(Blanks); pos != std::string_view::npos;
       pos = text.find_first_not_of(Blanks, pos)) {
    // At the last word find_first_of gives npos; the minimum makes that the end of the text, from
    // which the next search finds nothing and the loop ends. The words are views into `text`,
    // which must outlive them.
    const std::size_t end = std::min(text.find_first_of(Blanks, pos), text.size());
    words.push_back(text.substr(pos, end - pos));
    pos = end;
  }
  return words;
}

}  // namespace

std::vector<double> ParseValueList(std::string_view text, std::string_view option) {
  const std::string name(option);
  std::vector<double> values;
  for (std::string_view word : Words(text)) {
    const double value = NumberOf(word, option, "Dezimalkomma, Werte durch Leerzeichen getrennt: 22,50 24,90");
    // The character is tested, not the value, so "-0" and "+5" are refused too. Words yields no
    // empty word, which makes word[0] valid.
    if (word[0] == '+' || word[0] == '-')
      throw Failure(name + ": " + std::string(word) + " hat ein Vorzeichen (Werte von 0 bis 999999,99).");
    // Also catches the HUGE_VAL that ValueOf gives for a number too long for a double.
    if (value > LargestListValue) throw Failure(name + ": " + std::string(word) + " ist zu gro\u00df (h\u00f6chstens 999999,99).");
    values.push_back(value);
    // Tested after the value is added: 100 values pass and the 101st throws.
    if (values.size() > MaxListValues) throw Failure(name + ": h\u00f6chstens " + std::to_string(MaxListValues) + " Werte.");
  }
  if (values.empty()) throw Failure(name + ": die Liste ist leer.");
  return values;
}

double ParseListValue(std::string_view text, std::string_view option) {
  // An empty list has already thrown here, so values[0] exists. A bad word among several is
  // reported before their number is.
  const std::vector<double> values = ParseValueList(text, option);
  if (values.size() > 1) {
    std::string joined;
    for (std::string_view w : Words(text)) joined += (joined.empty() ? "" : " ") + std::string(w);
    throw Failure(std::string(option) + ": " + joined + " ist mehr als ein Wert.");
  }
  return values[0];
}

double ParseAmount(std::string_view text, std::string_view option) {
  const std::string name(option);
  const std::vector<std::string_view> words = Words(text);
  if (words.empty()) throw Failure(name + ": der Wert fehlt.");
  if (words.size() > 1) {
    std::string joined;
    for (std::string_view w : words) joined += (joined.empty() ? "" : " ") + std::string(w);
    throw Failure(name + ": " + joined + " ist mehr als ein Wert (ohne Leerzeichen schreiben).");
  }
  const double value = NumberOf(words[0], option, "Dezimalkomma, z. B. 2500 oder 12,5");
  // The absolute value covers both ends of the range, including an infinite value of either sign.
  if (std::fabs(value) > LargestAmount)
    throw Failure(name + ": " + std::string(words[0]) + " liegt au\u00dferhalb von -999999999 bis 999999999.");
  return value;
}

bool BeginsLikeNumber(std::string_view argument) {
  // For blank or empty text the minimum turns npos into the size, and each later test then fails.
  // Only the start counts: "12x" and "-,5" are both true, and it is left to the parsers to refuse
  // the first.
  std::size_t i = std::min(argument.find_first_not_of(Blanks), argument.size());
  if (i < argument.size() && (argument[i] == '+' || argument[i] == '-')) ++i;
  if (i < argument.size() && (argument[i] == '.' || argument[i] == ',')) ++i;
  return i < argument.size() && IsDigit(argument[i]);
}

}  // namespace lora::cli
