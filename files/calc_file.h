// The calculation file: 67 lines of code page 437 text, each ended by
// carriage return and line feed.
//
//   1       the title, exactly 65 characters
//   2-21    input values 0 to 19
//   22-26   the five rates (general edition: constants 1-5; VGA edition:
//           inputs 20-24)
//   27      general edition: the line as it was read (empty for a new
//           calculation); VGA edition: input 25
//   28-67   detail items 1 to 20: the label, then the value
//
// A number line is the number in the free number format and one blank.
#pragma once

#include <optional>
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
// case) only once the new one is complete; returns the name of the file
// written. Failures throw platform::PlatformError.
std::string WriteCalcFile(const core::CalcRecord& record, platform::FileSystem& files, std::string_view path);
// The same, but only while the name still stands for `expected`
// (FileSystem::ReplaceIf); nothing when it no longer does.
std::optional<std::string> WriteCalcFileIf(const core::CalcRecord& record, platform::FileSystem& files,
                                           std::string_view path, const platform::FileState& expected,
                                           std::size_t comparedBytes);

// The file's bytes for a record: its lines, each with its line end.
std::string CalcFileBytes(const core::CalcRecord& record);

// What reading a calculation file found.
struct CalcFileRead {
  bool isCalcFile = false;  // the title line has the 65 characters of a calculation file
  int lines = 0;            // lines read, at most CalcFileLineCount
  // Whether the file ended before the last line of the layout: the values
  // after it have no line of their own.
  bool EndedEarly() const { return lines < CalcFileLineCount; }
};

// Reads a calculation file into `record`, line by line: the title line as
// it stands; input values, then (general edition) the constants, each only
// while lines are left (a value without its line keeps what it held), and
// the reserved line as it stands (empty where the file has none); then
// every detail item's label (its default unless the line has the default's
// length) and value (0 unless its line is left).
// Lines past the layout are never read. The general edition then carries
// the detail sums into the sheet. Tells whether the title line has the 65
// characters of a calculation file (an empty file has none and is not one)
// and how many lines there were. Values are read by the number-reading rule
// and may lie outside the sheet's ranges; the sheet's range rules bring
// them in when shown. Failures of the file layer throw
// platform::PlatformError. Only the first megabyte of the file is read.
CalcFileRead ReadCalcFile(core::CalcRecord& record, platform::FileSystem& files, std::string_view path);
CalcFileRead ReadCalcFile(core::CalcRecord& record, platform::InFile& in);

// The load rule of F6 and of the command line: the file is read into a copy
// of `record`, which takes the copy over only when it is a calculation file,
// and then carries the detail sums as loading does. A file that ended early
// is taken over as far as it goes. A failure of the file layer throws
// platform::PlatformError and leaves `record` as it was.
CalcFileRead LoadCalcFile(core::CalcRecord& record, platform::FileSystem& files, std::string_view path);

// The detail sums at the end of loading: the general edition's reading has
// carried them already; the VGA edition carries them now, whether a file
// was taken over or not.
void CarryDetailSumsAfterLoading(core::CalcRecord& record);

// Where a file that ended early after `lines` lines left off, as the user
// knows the values: the first input value or constant without its line, or
// the first detail item without its value.
struct MissingValues {
  // The label of the first input value or constant without a line, without
  // its dots ("Verkaufsauflage"); empty when every one of them had its line.
  std::string firstLabel;
  bool constantsToo = false;  // general edition: the constants have no line either
  int firstDetail = 0;        // the first detail item without its value, 1 to 20
};
MissingValues MissingAfter(const core::CalcRecord& record, int lines);

// "KURZ.DAT endet nach Zeile 5 von 67" (code page 437).
std::string EndedEarlyText(std::string_view fileName, int lines);

// The first line of a file as the title catalogue shows it.
struct TitleProbe {
  enum Kind { Unreadable, Empty, Line } kind;
  std::string line;  // the first line, for Line
};
// Never throws: a file that cannot be opened or read is Unreadable.
TitleProbe ReadTitleLine(platform::FileSystem& files, std::string_view path);

}  // namespace lora::files
