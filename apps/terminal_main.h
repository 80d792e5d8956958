// Runs a main program in the terminal it was started from.
#pragma once

#include "shell/edition.h"

namespace lora::apps {

// Returns the exit status of the process.
int RunInTerminal(const shell::EditionSettings& edition);

}  // namespace lora::apps
