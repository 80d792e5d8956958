// The programs' command line: the folder at a glance and one calculation as
// text, without the full screen, so that they work in a pipe, over SSH and
// from cron. Without arguments the programs start the sheet instead.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "sheet/edition.h"

namespace lora::cli {

struct Output {
  std::FILE* out = stdout;
  std::FILE* err = stderr;
  // Columns of the terminal the table is for (the program gives its
  // window's width); 0: $COLUMNS, else 80.
  int width = 0;
};

// Runs the options in `args` (without the program name) on the calculation
// files of `directory`. Returns the exit status: 0; 2 with a German message
// on the error stream for an unknown option, a wrong value, a missing or
// unreadable file or a folder that cannot be read; 1 with a German message
// when the output cannot be written (full disk, closed stream).
int RunCommandLine(const sheet::EditionSettings& edition, const std::vector<std::string>& args,
                   const std::filesystem::path& directory, const Output& output);

}  // namespace lora::cli
