// Runs a main program in the terminal it was started from.
#pragma once

#include "sheet/edition.h"

namespace lora::apps {

// Returns the exit status of the process.
int RunInTerminal(const sheet::EditionSettings& edition);

}  // namespace lora::apps
