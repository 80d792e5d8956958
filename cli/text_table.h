// What every table of the command line is written with: figures as text for
// the terminal and for a spreadsheet, widths of UTF-8 texts, CSV fields.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lora::cli {

// Trailing blanks removed.
std::string TrimRight(std::string text);

// A figure rounded half away from zero to `decimals` (exactly for up to
// four decimals and 18 digits), point as decimal mark, no thousands
// separators; a figure that rounds to zero is written without a sign.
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
// Words of `text` in lines that each `fits` (a word too long for a line of
// its own stands alone): for measures other than characters, such as a
// typeface's widths on a page.
std::vector<std::string> WrappedWhere(std::string_view text, const std::function<bool(const std::string&)>& fits);

}  // namespace lora::cli

namespace lora::cli {

// A value as the sheet shows it: an input with "######.##", a result with
// "#,###,###,###.###", without the leading blanks. Values beyond the
// picture (a sum or a difference) keep the same form.
std::string SheetInput(double value);
std::string SheetResult(double value);

// A label of the sheet (code page 437) without its dot leaders and blanks,
// in UTF-8: "Mindest-Lp ......I." -> "Mindest-Lp I", "  * Gewinnspanne...%."
// -> "* Gewinnspanne %". `withSign` false also drops the leading "- ", "+ ",
// "= " or "* " that the sheet puts before some results.
std::string PlainLabel(const std::string& cp437, bool withSign);

}  // namespace lora::cli
