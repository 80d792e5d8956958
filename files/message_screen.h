// A message on a screen of its own over the sheet, shown until a key is
// pressed; then the sheet's screen comes back, cleared, for RefreshSheet.
#pragma once

#include <string_view>

#include "sheet/program.h"

namespace lora::files {

// The clock stops, so that it does not write into the message.
void BeginMessageScreen(sheet::Program& p);
// Waits for a key, then gives back the sheet's rows and colours on a
// cleared screen and starts the clock again.
void EndMessageScreen(sheet::Program& p);

}  // namespace lora::files
