// Numbers given on the command line, read as a German types them: the comma
// is the decimal mark, the point a thousands dot in a correctly grouped
// number and a decimal point where it cannot be one. A value that could be
// read both ways, and anything that is not one number, is refused with a
// German message rather than read as something else.
//
//   22,50  -> 22.5        3.000,50  -> 3000.5     1.234.567 -> 1234567
//   24.80  -> 24.8        0.001     -> 0.001      1000.500  -> 1000.5
//   3.000, 2.500, -2.500  -> refused: thousands dot or decimal point?
//   1.2.3, 18,20, 1,234.5, 12x, 1e5, 5,  -> refused: no number
#pragma once

#include <string_view>
#include <vector>

namespace lora::cli {

// The largest value of a list: what the sheet's fields show ("######.##").
inline constexpr double LargestListValue = 999999.99;

// Values separated by blanks (spaces or tabs), each from 0 to
// LargestListValue, without a sign; at most 100. Throws Failure naming
// `option` and the value for anything else.
std::vector<double> ParseValueList(std::string_view text, std::string_view option);

// One value as a list takes it (0 to LargestListValue, without a sign).
// Throws Failure naming `option` for anything else, also for more than one.
double ParseListValue(std::string_view text, std::string_view option);

// One number with an optional sign, between -999,999,999 and 999,999,999
// (what the sheet shows of a result). Throws Failure naming `option`.
double ParseAmount(std::string_view text, std::string_view option);

// Whether a command-line argument begins like a number (after blanks): a
// digit, or a sign or a decimal mark (or both) before a digit. Such
// arguments after a list option continue its list; a calculation's name
// never begins so.
bool BeginsLikeNumber(std::string_view argument);

}  // namespace lora::cli
