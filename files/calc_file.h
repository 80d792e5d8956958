// The calculation file: 67 lines of code page 437 text, each ended by
// carriage return and line feed.
//
//   1       the title, exactly 65 characters
//   2-21    input values 0 to 19
//   22-26   the five rates (general edition: constants 1-5; VGA edition:
//           inputs 20-24)
//   27      general edition: empty; VGA edition: input 25
//   28-67   detail items 1 to 20: the label, then the value
//
// A number line is the number in the free number format and one blank.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/calc_record.h"
#include "platform/files.h"

namespace lora::files {

inline constexpr int CalcFileLineCount = 67;

// The lines of the file for a record, without line ends.
std::vector<std::string> CalcFileLines(const core::CalcRecord& record);

// Writes the record to the named file, replacing a file of that name (in any
// case) only once the new one is complete. Failures throw
// platform::PlatformError.
void WriteCalcFile(const core::CalcRecord& record, platform::FileSystem& files, std::string_view path);

}  // namespace lora::files
