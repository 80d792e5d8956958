// --pdf NAME [DATEI]: the handout for the publishing board as one PDF
// (default NAME.PDF beside the calculation file): the printed report's
// pages, then each chart the sheet can draw for the calculation in totals
// (over the retail price and over the copies sold; in the VGA edition the
// contribution-margin charts too), one per page across, the chart's own
// raster pixel for pixel under a caption that names it. A chart the sheet
// would refuse is left out, and a line says why. Nothing in the folder
// changes but the PDF.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "cli/named_calculation.h"
#include "sheet/calculation.h"

namespace lora::cli {

// One chart of the handout: its caption, and why it was left out (empty
// when it is drawn).
struct HandoutChart {
  std::string caption;  // UTF-8
  std::string leftOut;  // UTF-8
};

struct Handout {
  std::string pdf;  // the file's bytes
  int pages = 0;
  std::vector<HandoutChart> charts;
};

// The handout of the calculation `c` (loaded, calculated), with the time of
// day `timeOfDay` ("hh:mm:ss") where the report and the charts show one.
// Throws Failure when no PDF can be made.
Handout MakeHandout(const sheet::Calculation& c, const std::string& timeOfDay);

// The option: loads NAME, writes the handout to DATEI (`target`; empty:
// NAME with ".PDF" for its extension) and returns the line for the output.
// Throws Failure for a file that cannot be loaded or written.
std::string RunPdfOption(const sheet::EditionSettings& ed, const std::filesystem::path& directory,
                         const std::string& name, const std::string& target, const Warn& warn);

}  // namespace lora::cli
