// Numbers as text: the free number format, the number-reading rule, the two
// number pictures of the sheet and the range rules of shown values.
#pragma once

#include <string>
#include <string_view>

#include "core/calc_record.h"

namespace lora::core {

// Free number format: a blank for zero and positive numbers or "-" for
// negative ones, then at most 15 significant digits, no leading zero before
// the point, no trailing zeros, exponent form with "D" where the fixed form
// would need more than 15 digits before or after the point.
//   1250 -> " 1250", 0.075 -> " .075", -3 -> "-3", 1e20 -> " 1D+20"
std::string FormatNumber(double value);

// A number line of a calculation file: the free format and one blank.
std::string NumberLine(double value);

// The number-reading rule: blanks are skipped wherever they stand, then an
// optional sign, digits with an optional point and an optional exponent
// (E or D); reading stops at the first character that cannot continue the
// number. A text without a number gives 0, and so does a number whose
// magnitude a double cannot hold.
double ReadNumber(std::string_view text);

// "######.##": 9 characters, right-aligned, two decimals.
std::string FormatInputPicture(double value);
// "#,###,###,###.###": 17 characters, thousands commas, three decimals.
std::string FormatResultPicture(double value);

// Range rule of inputs, constants and detail values: 1,000,000 or more, or
// not greater than 0, becomes 0.
double InputRange(double value);
// Range rule of results: 1,000,000,000 or more, or below -999,999,999,
// becomes 0.
double ResultRange(double value);

// What showing values does to the stored ones: the sheet shows every input
// (and the report also the constants and detail items) and every result in
// its picture's range, and the stored value takes that range with it. A
// step of the calculation, taken exactly where the values are shown; the
// drawing itself only reads.
void ApplyInputRanges(CalcRecord& record);
void ApplyResultRanges(ResultTable& results);
void ApplyShownRanges(CalcRecord& record, ResultTable& results);
// The constants and the detail items, as the printed report shows them.
void ApplyReportedRanges(CalcRecord& record);

inline constexpr int FieldTextLength = 9;

// The 9-character editing text of a value: its free format without the
// leading blank, padded with blanks; 9 blanks for 0 or a text that does not
// fit.
std::string EditText(double value);

// A number the user typed: the number-reading rule with a comma taken as a
// decimal mark like the point, so that "12,5" is 12.5. Files keep the plain
// rule (a comma there ends the number).
double ReadTypedNumber(std::string_view text);

// The value typed into a field: the typed number read from the text, with
// the input range rule.
double ValueFromFieldText(std::string_view text);

}  // namespace lora::core
