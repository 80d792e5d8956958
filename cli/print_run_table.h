// The print-run grid of `--tabelle NAME --druckauflagen …` for the terminal
// and for a spreadsheet: the profit per sell-through level (rows) and print
// run (columns), the best run of each row, and under it per run the copies
// that must sell.
#pragma once

#include <string>

#include "sheet/print_run.h"

namespace lora::cli {

// For a terminal of `width` columns (at least 80 are used): columns that do
// not fit go into a further block below, lines that do not fit go on below
// their beginning. `file` and `titleCp437` head it.
std::string PrintRunTable(const sheet::PrintRunGrid& grid, const std::string& file, const std::string& titleCp437,
                          int width);

// As the other tables' CSV: a head cell and the print runs, then a level,
// its profits and the best run per row; then the production costs, the
// copies for sale, the copies that must sell (empty where none in the run
// does), the profit at full sell-through and the expected level.
std::string PrintRunCsv(const sheet::PrintRunGrid& grid);

// A value as typed: as many decimals as it has, the point as decimal mark
// ("3000", "33.3").
std::string PlainNumber(double value);

}  // namespace lora::cli
