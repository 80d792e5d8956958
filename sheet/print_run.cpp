#include "sheet/print_run.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace lora::sheet {

PrintRun::PrintRun(const Calculation& c, double run, Quote quote)
    : c_(c), run_(run), forSale_(std::max(0.0, run - c.record.inputs[core::FreeCopiesField])), quote_(quote), trial_(c) {}

double PrintRun::PerCopyCost() const { return quote_.perCopy.value_or(c_.record.inputs[core::ProductionPerCopyField]); }

double PrintRun::FixedCost() const { return quote_.fixed.value_or(c_.record.inputs[core::FixedProductionField]); }

const core::ResultTable& PrintRun::Sold(double copies) {
  trial_.Set({{core::CopiesSoldField, copies},
              {core::FreeCopiesField, run_ - copies},
              {core::ProductionPerCopyField, PerCopyCost()},
              {core::FixedProductionField, FixedCost()}});
  if (quote_.perCopy) trial_.WithoutDetailsOf(core::ProductionPerCopyField);
  if (quote_.fixed) trial_.WithoutDetailsOf(core::FixedProductionField);
  return trial_.Calculated();
}

std::optional<double> PrintRun::CopiesFor(int row, double goal) {
  const double most = forSale_;
  auto gap = [&](double copies) { return Sold(copies).values[row] - goal; };

  // The royalties are the larger of the guarantee and the credited ones,
  // which grow in proportion to the copies sold: the figure bends where
  // they meet. Elsewhere it is straight, and since the royalty cost only
  // bends upwards, the figure rises at most until the bend and then falls
  // or rises less: where it reaches the goal, it stays until a later fall.
  std::vector<double> points = {0};
  if (most > 0) {
    const double credited = Sold(most).values[core::CreditedRoyaltyRow];
    const double guarantee = trial_.Record().inputs[core::GuaranteeField];
    if (credited > 0 && guarantee > 0) {
      const double bend = guarantee / credited * most;
      if (bend > 0 && bend < most) points.push_back(bend);
    }
    points.push_back(most);
  }
  std::optional<double> exact;
  double before = gap(points[0]);
  if (before >= 0) exact = points[0];
  for (std::size_t i = 1; i < points.size() && !exact; ++i) {
    const double after = gap(points[i]);
    if (after >= 0) exact = std::clamp(points[i - 1] - before * (points[i] - points[i - 1]) / (after - before), points[i - 1], points[i]);
    before = after;
  }
  if (!exact) return std::nullopt;

  // Whole copies, or all that are for sale; the calculation decides where
  // the rounding of the exact solution would.
  auto previous = [&](double n) { return n == std::floor(n) ? n - 1 : std::floor(n); };
  double copies = std::min(std::ceil(*exact), most);
  for (int step = 0; step < 3 && copies > 0 && gap(previous(copies)) >= 0; ++step) copies = previous(copies);
  for (int step = 0; step < 3 && copies < most && gap(copies) < 0; ++step) copies = std::min(copies + 1, most);
  if (gap(copies) < 0) return std::nullopt;
  return copies;
}

double CopiesSoldAt(double percent, double forSale) {
  return std::min(std::round(percent / core::PercentBase * forSale), forSale);
}

std::vector<double> DefaultSellThrough() { return {40, 50, 60, 70, 80, 90, 100}; }

namespace {

// The column with the highest of `profit` (one per column); of equal ones
// the smaller print run, then the first.
std::size_t Best(const std::vector<PrintRunColumn>& columns, const std::vector<double>& profit) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < columns.size(); ++i)
    if (profit[i] > profit[best] || (profit[i] == profit[best] && columns[i].run < columns[best].run)) best = i;
  return best;
}

}  // namespace

PrintRunGrid ComputePrintRunGrid(const Calculation& c, const std::vector<double>& runs,
                                 const std::vector<double>& levels, const PrintRunQuote& quote,
                                 std::optional<double> expected) {
  assert(quote.perCopy.empty() || quote.perCopy.size() == runs.size());
  assert(quote.fixed.empty() || quote.fixed.size() == runs.size());
  PrintRunGrid grid;
  grid.levels = levels;
  grid.freeCopies = c.record.inputs[core::FreeCopiesField];
  grid.perCopyQuoted = !quote.perCopy.empty();
  grid.fixedQuoted = !quote.fixed.empty();
  grid.expected = expected;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    PrintRun::Quote costs;
    if (grid.perCopyQuoted) costs.perCopy = quote.perCopy[i];
    if (grid.fixedQuoted) costs.fixed = quote.fixed[i];
    PrintRun run(c, runs[i], costs);
    PrintRunColumn column;
    column.run = run.Run();
    column.forSale = run.ForSale();
    column.perCopyCost = run.PerCopyCost();
    column.fixedCost = run.FixedCost();
    for (double level : levels) column.profit.push_back(run.Sold(CopiesSoldAt(level, column.forSale)).values[core::ProfitRow]);
    column.fullProfit = run.Sold(column.forSale).values[core::ProfitRow];
    if (expected) column.expectedProfit = run.Sold(CopiesSoldAt(*expected, column.forSale)).values[core::ProfitRow];
    column.marginZero = run.CopiesFor(core::MarginRow, 0);
    column.profitZero = run.CopiesFor(core::ProfitRow, 0);
    grid.columns.push_back(std::move(column));
  }
  if (grid.columns.empty()) return grid;
  for (std::size_t l = 0; l < levels.size(); ++l) {
    std::vector<double> profit;
    for (const PrintRunColumn& column : grid.columns) profit.push_back(column.profit[l]);
    grid.best.push_back(Best(grid.columns, profit));
  }
  if (expected) {
    std::vector<double> profit;
    for (const PrintRunColumn& column : grid.columns) profit.push_back(column.expectedProfit);
    grid.expectedBest = Best(grid.columns, profit);
  }
  return grid;
}

}  // namespace lora::sheet
