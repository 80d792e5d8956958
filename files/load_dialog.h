// The load dialog (F6): the title catalogue, the file check and the reading
// of the chosen calculation file.
#pragma once

#include "sheet/program.h"

namespace lora::files {

enum class LoadOutcome {
  Loaded,
  Cancelled,  // Esc in the catalogue
  Refused,    // the chosen file is read-only, hidden, a system file, gone or unreadable
  WrongFile,  // not a calculation file: its message was shown until a key
  NoFiles,    // the directory holds no calculation file: its message was shown until a key
  Unreadable, // the directory cannot be listed: its error number was shown until a key
};

// Loading never costs the calculation on the sheet: the file is read into a
// copy of the record, taken over only when it is a calculation file. After
// a load the next save offers the loaded name. In the VGA edition the
// detail sums are carried into the sheet at the end, loaded or not. A file
// that ended early is loaded as far as it goes, the rest as reading leaves
// it; the sheet is then shown with it and a warning in the key lines until
// a key, naming the first value that kept the previous calculation's
// figure. The sheet is left to be redrawn by the caller (RefreshSheet).
LoadOutcome LoadDialog(sheet::Program& p);

}  // namespace lora::files
