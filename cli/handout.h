// The handout for the publishing board: one PDF of one or more
// calculations. For several titles a comparison first (their sums, or the
// difference of two); then per title its first page „Kalkulation auf einen
// Blick“ (the inputs in the groups a publisher knows, the results as a
// short profit and loss, the thresholds each with its sentence), the detail
// items under their group headings, the charts over the retail price and
// over the copies sold, the print-run grid and the price × copies grid; at
// the end the printed report's pages of each title as an appendix. Every
// figure is the sheet's, in German form. A4, DejaVu Sans (the report in
// DejaVu Sans Mono), page numbers, bookmarks per title and page kind.
#pragma once

#include <string>
#include <vector>

#include "sheet/calculation.h"

namespace lora::cli {

// One calculation of the handout.
struct HandoutTitle {
  std::string file;  // the file's name as given, UTF-8 ("ALPHA.DAT")
  const sheet::Calculation* calc = nullptr;  // loaded, as the sheet shows it
  bool endedEarly = false;
};

struct HandoutOptions {
  std::string currency = "\u20ac";
  // The print runs of the print-run grid; empty: the file's print run and
  // its two neighbours.
  std::vector<double> runs;
  std::string date;       // "05.06.2025", when the handout is made
  std::string timeOfDay;  // "hh:mm:ss", for the report's heading
};

// A chart of a title, and why it was left out (empty when it is drawn): the
// sheet's words, UTF-8.
struct HandoutChart {
  std::string file;
  std::string caption;
  std::string leftOut;
};

struct Handout {
  std::string pdf;  // the file's bytes
  int pages = 0;
  std::vector<HandoutChart> charts;
};

// The print runs of the print-run grid without a list: the calculation's
// print run (copies sold and free copies) between two neighbours, multiples
// of a round step near a quarter of it; none without copies sold.
std::vector<double> NeighbourRuns(const sheet::Calculation& c);

// The title as the handout names it: the title line without its padding
// and without the date stamp at its end (UTF-8); the stamp on its own, or
// empty.
std::string TitleOf(const sheet::Calculation& c);
std::string StampOf(const sheet::Calculation& c);

// Throws Failure (cli/named_calculation.h) when no PDF can be made, naming
// what is missing.
Handout MakeHandout(const std::vector<HandoutTitle>& titles, const HandoutOptions& options);

}  // namespace lora::cli
