// The profit for every pair of retail price and copies sold, with the
// break-even thresholds of each row and column: the price and print-run
// grid of a publishing board.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sheet/calculation.h"

namespace lora::cli {

struct Grid {
  std::vector<double> prices;  // rows
  std::vector<double> copies;  // columns
  std::vector<std::vector<double>> profit;  // [row][column], Gewinn
  std::vector<double> minPriceI;  // per column: Mindest-Lp I at its copies and the file's price
  std::vector<double> coverI;     // per row: Deckungsauflage I at its price and the file's copies
  double filePrice = 0, fileCopies = 0;
};

// Without lists: 80 to 120 % of the file's price in steps of 10 % (to the
// cent), 50, 75, 100, 150 and 200 % of its copies sold (whole copies);
// values that come out equal are given once, values beyond what the field
// takes (999,999.99) are left out.
std::vector<double> DefaultPrices(double price);
std::vector<double> DefaultCopies(double copies);

// The grid of the calculation `c`, every figure from the sheet's
// calculation with those two fields typed in.
Grid ComputeGrid(const sheet::Calculation& c, std::vector<double> prices, std::vector<double> copies);

// For a terminal of `width` columns (at least 80 are used): columns that do
// not fit go into a further block below. `file` and `titleCp437` head it.
// Prices are labelled with two decimals, or as many as they need to be
// shown exactly and to differ; copies likewise, whole ones without.
std::string GridTable(const Grid& grid, const std::string& file, const std::string& titleCp437, int width);

// As the folder's CSV: a head cell and the copies, then a price and its
// profits per row, Deckungsauflage I last; a last row Mindest-Lp I.
std::string GridCsv(const Grid& grid);

}  // namespace lora::cli
