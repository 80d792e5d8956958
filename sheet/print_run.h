// The print-run decision: a print run that stays fixed while the share of
// its copies that sells varies, a printer's quote for several runs, and how
// many copies of a run must sell. Every figure is the sheet's with those
// values typed in; the command line and the sheet's own key show the same
// grid.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "sheet/calculation.h"

namespace lora::sheet {

// One print run of the calculation: `run` copies printed, the free copies
// as in the calculation, the rest for sale. Copies for sale that do not sell
// are printed and not sold: in the sheet's terms they are added to the free
// copies, so that the print run (copies sold plus free copies, the VGA
// edition's Druckauflage) stays `run` whatever sells.
//
// A printer's quote may give the run's production cost per printed copy
// (Var.Herstellstückkosten) and its fixed production cost (Fixe
// Herstellkosten). The detail items whose sum the sheet would carry into
// such a field are then set aside, so that the quote's value stands: the
// sheet with the value typed in and those items cleared.
class PrintRun {
 public:
  struct Quote {
    std::optional<double> perCopy, fixed;
  };

  // `run` is at least the calculation's free copies; `c` outlives the run.
  PrintRun(const Calculation& c, double run, Quote quote = {});

  double Run() const { return run_; }
  // The run less the free copies.
  double ForSale() const { return forSale_; }
  // The production costs calculated with: the quote's or the calculation's.
  double PerCopyCost() const;
  double FixedCost() const;

  // The results with `copies` sold out of the run (0 to ForSale()).
  const core::ResultTable& Sold(double copies);

  // The fewest copies sold out of the run for which result `row` (the
  // contribution margin or the profit) reaches `goal`: a whole number of
  // copies, or all copies for sale; none where no number within the run
  // reaches it. Margin and profit are straight in the copies sold except
  // where the credited royalties reach the guarantee; each piece is solved
  // exactly and the answer checked against the calculation itself.
  std::optional<double> CopiesFor(int row, double goal);

 private:
  const Calculation& c_;
  double run_, forSale_;
  Quote quote_;
  Trial trial_;
};

// The copies sold when `percent` of `forSale` sells: to whole copies, at
// most all of them.
double CopiesSoldAt(double percent, double forSale);

// Sell-through levels without a list: 40 to 100 % in steps of 10.
std::vector<double> DefaultSellThrough();

struct PrintRunColumn {
  double run = 0, forSale = 0;
  double perCopyCost = 0, fixedCost = 0;
  std::vector<double> profit;  // per level, Gewinn
  // Copies sold for a contribution margin of 0 and for a profit of 0.
  std::optional<double> marginZero, profitZero;
  double fullProfit = 0;      // at full sell-through
  double expectedProfit = 0;  // at the expected level, where one is given
};

struct PrintRunGrid {
  std::vector<double> levels;  // percent of the copies for sale, rows
  std::vector<PrintRunColumn> columns;
  // Per level: the column with the highest profit (of equal ones the
  // smaller print run, which binds less money, then the first).
  std::vector<std::size_t> best;
  double freeCopies = 0;
  bool perCopyQuoted = false, fixedQuoted = false;
  std::optional<double> expected;  // percent
  std::size_t expectedBest = 0;
};

// The production costs of a quote, one per print run; an empty list keeps
// the calculation's own.
struct PrintRunQuote {
  std::vector<double> perCopy, fixed;
};

// The grid of the calculation `c`: every run at least its free copies,
// every level and `expected` from 0 to 100, each list of the quote empty
// or as long as `runs`.
PrintRunGrid ComputePrintRunGrid(const Calculation& c, const std::vector<double>& runs,
                                 const std::vector<double>& levels, const PrintRunQuote& quote = {},
                                 std::optional<double> expected = {});

}  // namespace lora::sheet
