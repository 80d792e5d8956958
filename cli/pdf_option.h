// --pdf NAME [NAME …] [--datei DATEI]: the handout for the publishing board
// as one PDF (cli/handout.h), of one calculation or of several side by side.
// `--pdf NAME DATEI` names the file as before; without a file the handout of
// one calculation is NAME with ".PDF" beside it. `--waehrung` names the
// currency (€ without it), `--druckauflagen` the print runs of the grid.
// Only an earlier PDF is replaced; nothing else in the folder changes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "cli/handout.h"
#include "cli/named_calculation.h"
#include "sheet/edition.h"

namespace lora::cli {

struct PdfRequest {
  std::vector<std::string> names;  // the calculation files, as given
  std::string target;              // DATEI; empty: the only NAME with ".PDF"
  std::string currency = "\u20ac";
  std::vector<double> runs;        // empty: each file's print run and its neighbours
};

// Throws Failure for a currency that is no short text (1 to 8 characters,
// no control characters, not only blanks); returns it without blanks around it.
std::string CheckCurrency(const std::string& text);

// Loads the files, writes the handout to the target and returns the line for
// the output. Throws Failure for a file that cannot be loaded or written, or
// a target that may not be replaced.
std::string RunPdfOption(const sheet::EditionSettings& ed, const std::filesystem::path& directory,
                         const PdfRequest& request, const Warn& warn);

}  // namespace lora::cli
