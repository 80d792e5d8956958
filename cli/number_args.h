// Numbers given on the command line: the point is the decimal mark (a comma
// separates the values of a list), and what is not a number is refused
// with a German message rather than read as 0.
#pragma once

#include <string_view>
#include <vector>

namespace lora::cli {

// Values separated by commas or blanks, each from 0 to below 1,000,000 (what
// the sheet's field takes); at most 100. Throws Failure naming `option` for
// anything else.
std::vector<double> ParseValueList(std::string_view text, std::string_view option);

// One number with an optional sign, between -999,999,999 and 999,999,999
// (what the sheet shows of a result). Throws Failure naming `option`.
double ParseAmount(std::string_view text, std::string_view option);

}  // namespace lora::cli
