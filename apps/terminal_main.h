// Runs a main program in the terminal it was started from, or its command
// line.
#pragma once

#include "sheet/edition.h"

namespace lora::apps {

// Returns the exit status of the process.
int RunInTerminal(const sheet::EditionSettings& edition);

// main() of a program: the sheet in the terminal, or with arguments the
// command line, which needs no terminal.
int Main(const sheet::EditionSettings& edition, int argc, char** argv);

}  // namespace lora::apps
