// The whole folder at a glance: one row per calculation file, computed by
// the calculation of the sheet, as a table for the terminal or as CSV for a
// spreadsheet.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/calc_record.h"
#include "platform/files.h"
#include "sheet/edition.h"

namespace lora::cli {

// The figures of one calculation file as the sheet calculates them (a
// result beyond the sheet's picture as it is, not 0); `note` is set
// (German) when the file gave no figures.
struct OverviewRow {
  std::string file;   // the catalogue entry's name, e.g. "ABC.DAT" (code page 437)
  std::string title;  // the title line, trailing blanks removed
  std::string note;   // why there are no figures; empty when there are
  // Set (German) when the file ended early: its figures are shown, made
  // with 0 for what it lacks, but left out of the sums.
  std::string warning;
  double price = 0, copies = 0;
  double revenue = 0, margin = 0, marginPercent = 0, profit = 0, profitPercent = 0;
  double coverI = 0, coverII = 0, minPriceI = 0, dsPrice = 0;
};

// Every calculation file of the folder in the catalogue's order, loaded and
// calculated as the sheet of the edition `ed` does. A directory that cannot be read
// throws platform::PlatformError.
std::vector<OverviewRow> ReadOverview(const sheet::EditionSettings& ed, platform::FileSystem& files);

// How the folder's rows may be ranked: by profit, contribution margin or
// profit margin (the highest first), by title or by file name (the
// catalogue's order).
enum class OverviewOrder { Name, Title, Profit, Margin, ProfitMargin };

// Sorts `rows` into `order`; rows of equal rank keep the catalogue's order,
// files without figures come last.
void SortOverview(std::vector<OverviewRow>& rows, OverviewOrder order);

// Takes the output piece by piece, as it is made.
using Write = std::function<void(std::string_view)>;

// The table for a terminal of `width` columns (UTF-8). The figures keep their
// width; the title gets what is left. A file that ended early is marked
// with "*" after its name and named below the table. Written line by line.
void WriteOverviewTable(const std::vector<OverviewRow>& rows, int width, const Write& write);
std::string OverviewTable(const std::vector<OverviewRow>& rows, int width);

// The table as German spreadsheets open it: UTF-8 with a byte order mark,
// semicolons, decimal comma, CR LF. The note or warning of a row stands in
// its last column. Written row by row.
void WriteOverviewCsv(const std::vector<OverviewRow>& rows, const Write& write);
std::string OverviewCsv(const std::vector<OverviewRow>& rows);

}  // namespace lora::cli
