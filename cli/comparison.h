// Calculations side by side: every input and result of the sheet, one
// column per calculation, with the difference of two or the sum of three
// and more.
#pragma once

#include <string>
#include <vector>

#include "sheet/calculation.h"

namespace lora::cli {

struct ComparedFile {
  std::string file;   // the name as given (UTF-8)
  std::string title;  // code page 437, trailing blanks removed
  // Ended before its last line: marked, and left out of the sums.
  bool endedEarly = false;
};

enum class RowKind { Input, Result };

struct ComparisonRow {
  std::string label;  // code page 437, as on the sheet
  RowKind kind = RowKind::Input;
  // Money results: summed over the calculations.
  bool summed = false;
  // Deckungsspanne and Gewinnspanne: of the summed amounts.
  int percentOf = -1;  // the row index of the amount, revenue the base
  // One per calculation: an input as the sheet shows it, a result as the
  // sheet calculates it (beyond its picture too, where the sheet shows 0).
  std::vector<double> values;
};

struct Comparison {
  std::vector<ComparedFile> files;
  std::vector<ComparisonRow> rows;
  std::size_t firstResult = 0;  // the row of result 0
};

// Adds the calculation loaded into `p` as the next column: the inputs, the
// constants of the general edition and the results.
void AddToComparison(Comparison& comparison, const std::string& file, const sheet::Calculation& p,
                     bool endedEarly = false);

// The third column of two calculations: second minus first.
double Difference(const ComparisonRow& row);
// The last column of three and more: the sum of an amount, the margin of
// the sums for a margin row, without the files that ended early; false for
// a row that is not summed.
bool Total(const Comparison& comparison, const ComparisonRow& row, double& total);

// For a terminal of `width` columns (at least 80): columns that do not fit
// go into a further block below; rows whose values differ are marked.
std::string ComparisonTable(const Comparison& comparison, int width);
// The sheet's label in the first column, then the figures unrounded.
std::string ComparisonCsv(const Comparison& comparison);

}  // namespace lora::cli
