// What every table of the command line is written with: figures as text for
// the terminal and for a spreadsheet, widths of UTF-8 texts, CSV fields.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lora::cli {

// Trailing blanks removed.
std::string TrimRight(std::string text);

// A figure rounded to `decimals`, point as decimal mark, no thousands
// separators; -0 is written as 0.
std::string Fixed(double value, int decimals);

// The shortest text that reads back to the value within 15 significant
// digits, with a decimal comma: numbers for a spreadsheet.
std::string Unrounded(double value);

// A text field for a German spreadsheet: in quotes, quotes doubled, and a
// text that a spreadsheet would take for a formula (beginning with =, +, -,
// @, tab or carriage return) behind an apostrophe, so that it stays text.
std::string CsvText(std::string_view utf8);

// The start of every CSV file: the byte order mark that makes spreadsheets
// read UTF-8.
inline constexpr std::string_view CsvStart = "\xEF\xBB\xBF";
inline constexpr std::string_view CsvLineEnd = "\r\n";

// Characters of a UTF-8 text.
int Width(std::string_view utf8);
std::string PadRight(std::string text, int width);
std::string PadLeft(std::string text, int width);

// Words of `text` in lines of at most `width` characters.
std::vector<std::string> Wrapped(std::string_view text, int width);

}  // namespace lora::cli
