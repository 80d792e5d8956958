// A calculation file named on the command line, loaded as F6 loads it into
// a new sheet: the calculation alone, without a screen.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "files/calc_file.h"
#include "platform/files.h"
#include "sheet/calculation.h"
#include "sheet/edition.h"

namespace lora::cli {

// The command line's own failure, beside what the platform reports
// (platform/error.h): a mistake of the caller or a file that cannot be used,
// worded where it was met, a German message for the error stream, status 2.
// The option that meets a platform::PlatformError names the file and words
// its number with NamedError.
class Failure {
 public:
  explicit Failure(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const { return message_; }

 private:
  std::string message_;
};

// An error number as the command line's messages name it, UTF-8:
// "Fehler-Nr. 70, Zugriff verweigert".
std::string NamedError(int number);

// Throws Failure when the last part of `path` (the file's name, UTF-8 as
// typed) cannot be kept as it is: bytes that are no UTF-8, or a character
// that code page 437, the character set of the files' names, lacks. Such
// a name is refused rather than changed into another one.
void CheckFileName(const std::string& path);

// Takes a warning about a file that is used all the same: one line,
// German, UTF-8, without the program's name.
using Warn = std::function<void(const std::string&)>;

// Loads the calculation file `name` into `c` as F6 loads it into a sheet
// just started: what the file lacks is as in a new calculation, never a
// figure of a file loaded before; then the calculation and the range rules
// of the values the sheet shows. A file that is not a calculation file
// leaves `c` as it was. A file that cannot be read throws
// platform::PlatformError. Tells what was read.
files::CalcFileRead LoadAsOnTheSheet(sheet::Calculation& c, platform::FileSystem& files, std::string_view name);

// "KURZ.DAT endet nach Zeile 5 von 67, Werte ab Verkaufsauflage fehlen" for
// a file that ended early after `lines` lines; the values without a line
// are named by the first of them. UTF-8.
std::string EndedEarlyNote(const core::CalcRecord& record, std::string_view fileName, int lines);

// The time of day now, as the sheet's clock shows it ("hh:mm:ss").
std::string TimeOfDayNow();

// The calculation file NAME (with or without ".DAT", in any case, possibly
// with a directory, relative to `directory`), loaded as on the sheet. A
// name CheckFileName refuses, a missing file, one that cannot be read or
// one that is no calculation file throws Failure. A file that ended early
// is loaded with 0 for what it lacks, and `warn` is told so.
class NamedCalculation {
 public:
  NamedCalculation(const sheet::EditionSettings& ed, const std::filesystem::path& directory, const std::string& name,
                   const Warn& warn);

  const sheet::Calculation& Calc() const { return calc_; }
  // The name as typed, ".DAT" added where it had no extension, without its
  // directory (UTF-8).
  const std::string& FileName() const { return fileName_; }
  // Whether the file ended before its last line.
  bool EndedEarly() const { return read_.EndedEarly(); }

 private:
  platform::FileSystem files_;
  sheet::Calculation calc_;
  files::CalcFileRead read_;
  std::string fileName_;
};

}  // namespace lora::cli
