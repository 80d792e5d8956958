// The sheet of one calculation as plain text, for a pipe.
#pragma once

#include <string>

#include "sheet/calculation.h"

namespace lora::cli {

// The title row and the rows of the frame as the sheet shows them, without
// frame characters, from the label column on; in the general edition the
// five rates follow as the constants editor shows them. UTF-8, one line
// each, trailing blanks removed.
std::string SheetText(const sheet::Calculation& c);

}  // namespace lora::cli
