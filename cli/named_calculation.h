// A calculation file named on the command line, loaded as F6 loads it into
// a sheet that nobody sees.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "cli/offscreen.h"
#include "platform/files.h"
#include "sheet/edition.h"

namespace lora::cli {

// A mistake of the caller or a file that cannot be used: a German message
// for the error stream, status 2.
class Failure {
 public:
  explicit Failure(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const { return message_; }

 private:
  std::string message_;
};

// Throws Failure when the last part of `path` (the file's name, UTF-8 as
// typed) cannot be kept as it is: bytes that are no UTF-8, or a character
// that code page 437, the character set of the files' names, lacks. Such
// a name is refused rather than changed into another one.
void CheckFileName(const std::string& path);

// Takes a warning about a file that is used all the same: one line,
// German, UTF-8, without the program's name.
using Warn = std::function<void(const std::string&)>;

// The calculation file NAME (with or without ".DAT", in any case, possibly
// with a directory, relative to `directory`), loaded into an offscreen
// sheet. A name CheckFileName refuses, a missing file, one that cannot be
// read or one that is no calculation file throws Failure. A file that ended early is loaded with 0
// for what it lacks, and `warn` is told so.
class NamedCalculation {
 public:
  NamedCalculation(const sheet::EditionSettings& ed, const std::filesystem::path& directory, const std::string& name,
                   const Warn& warn);

  sheet::Program& P() { return sheet_.P(); }
  // The name as typed, ".DAT" added where it had no extension, without its
  // directory (UTF-8).
  const std::string& FileName() const { return fileName_; }
  // Whether the file ended before its last line.
  bool EndedEarly() const { return sheet_.LastRead().EndedEarly(); }

 private:
  platform::FileSystem files_;
  Offscreen sheet_;
  std::string fileName_;
};

}  // namespace lora::cli
