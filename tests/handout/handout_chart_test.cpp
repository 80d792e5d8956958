// The handout's charts as numbers: round ticks, axes that span the title's
// own value and the thresholds, every point the sheet's, the crossing at
// profit 0, the reasons of a refused chart; and the print runs of the grid.
#include "cli/handout_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "cli/handout.h"
#include "core/number_text.h"
#include "sheet/calculation.h"
#include "sheet/edition.h"
#include "tests/matchers.h"

namespace lora::cli {
namespace {

using lora::testing::ContainsBytes;

// A calculation as the sheet shows it after loading: the worked example
// with some inputs changed.
sheet::Calculation Example(const sheet::EditionSettings& ed, const std::map<int, double>& changes = {}) {
  // Inputs that the map does not name keep what the new calculation gives them. The indices are
  // those of record.inputs: 0 the price, 1 the copies sold, 2 the free copies.
  sheet::Calculation c(ed);
  std::map<int, double> inputs = {{0, 20},   {1, 1000}, {2, 50},  {3, 40},    {4, 0.5},  {5, 1000},
                                  {6, 3000}, {7, 4},    {13, 10}, {17, 1500}, {18, 200}, {19, 100}};
  // The changes go into the map first, so they replace the example's value or add a field to it.
  for (auto [i, v] : changes) inputs[i] = v;
  for (auto [i, v] : inputs) c.record.inputs[i] = v;
  const double rates[] = {7, 10, 5, 20, 10};
  // The five rates lie in inputs 20 to 24 in the VGA edition and in constants 1 to 5 in the
  // general one. They are written after the changes, so a change to one of those VGA inputs would
  // be overwritten here.
  for (int n = 1; n <= 5; ++n) {
    if (ed.edition == core::Edition::Vga)
      c.record.inputs[19 + n] = rates[n - 1];
    else
      c.record.constants[n] = rates[n - 1];
  }
  if (ed.edition == core::Edition::Vga) c.record.inputs[core::TargetMarginField] = 2000;
  // Calculation comes before the ranges, because ApplyShownRanges takes the finished results as
  // well as the record.
  sheet::Calculate(c);
  core::ApplyShownRanges(c.record, c.results);
  return c;
}

// An e-book: a low price, no production per copy, many copies.
const std::map<int, double> EBook = {{0, 9.99}, {1, 1500}, {2, 0}, {3, 30}, {4, 0.2}, {5, 500},
                                     {6, 1200}, {7, 0},    {13, 0}, {15, 25}, {17, 1000}};

TEST(HandoutChart, TicksAreRoundSteps) {
  struct Case {
    double range;
    int most;
    double step;
  };
  // The step is the smallest round one that keeps the range within the permitted number of steps.
  // For 45 in at most 8, a step of 5 would need 9 and so 10 is taken; for 1650, 200 would need
  // 8.25 and so 250 is taken. The limit itself is allowed: 12 in at most 6 gives 2, exactly six
  // steps.
  const Case cases[] = {{10.98, 8, 2}, {45, 8, 10}, {1650, 8, 250}, {12, 6, 2}, {13, 6, 2.5}, {0.9, 8, 0.2}, {80000, 6, 20000},
                        {8, 8, 1},     {100, 4, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.range << " in at most " << c.most);
    EXPECT_DOUBLE_EQ(RoundStep(c.range, c.most), c.step);
  }
}

TEST(HandoutChart, AxesSpanTheTitlesOwnValueAndEveryThresholdWithAMargin) {
  struct Case {
    const char* what;
    const sheet::EditionSettings& ed;
    std::map<int, double> changes;
  };
  const Case cases[] = {{"the e-book", sheet::GeneralEdition(), EBook},
                        {"the e-book, VGA edition", sheet::VgaEdition(), EBook},
                        {"the example at 45", sheet::GeneralEdition(), {{0, 45}}}};
  for (const Case& c : cases) {
    const sheet::Calculation calc = Example(c.ed, c.changes);
    for (bool overPrice : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (overPrice ? ", over the price" : ", over the copies"));
      const HandoutChartData d = ChartData(calc, overPrice, "\u20ac");
      ASSERT_TRUE(d.refused.empty()) << d.refused;
      // The title's own value is the input that the axis varies, and its marker must come first in
      // the list, flagged as own.
      const double own = calc.record.inputs[overPrice ? core::PriceField : core::CopiesSoldField];
      ASSERT_FALSE(d.markers.empty());
      EXPECT_TRUE(d.markers.front().own);
      EXPECT_EQ(d.markers.front().value, own);
      // The own marker counts too, so three markers mean at least two thresholds.
      EXPECT_GE(d.markers.size(), 3u) << "the thresholds of the axis";
      for (const ChartMarker& m : d.markers) {
        // Each marker keeps more than five percent of its value free to its right, so no line
        // stands on the edge of the plot.
        EXPECT_GT(d.xMax, m.value * 1.05) << m.label;
      }
      // Round ticks that end the axis.
      const double mantissa = d.xStep / std::pow(10.0, std::floor(std::log10(d.xStep)));
      // Dividing by its power of ten brings the step between 1 and 10: 250 becomes 2.5. Only 1, 2,
      // 2.5 and 5 count as round.
      EXPECT_TRUE(mantissa == 1 || mantissa == 2 || mantissa == 2.5 || mantissa == 5) << d.xStep;
      // std::remainder measures the distance to the nearest multiple. An axis end a hair below a
      // multiple therefore gives almost 0 and not almost a whole step.
      EXPECT_NEAR(std::remainder(d.xMax, d.xStep), 0, 1e-9 * d.xMax);
      EXPECT_LE(d.xMax / d.xStep, 8 + 1e-9);
      EXPECT_LE(d.yMin, 0);
      for (std::size_t i = 0; i < d.x.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "at " << d.x[i]);
        EXPECT_LE(d.revenue[i], d.yMax);
        EXPECT_LE(d.withOverhead[i], d.yMax);
      }
    }
  }
  // The e-book's own price and copies lie inside its axes.
  const sheet::Calculation ebook = Example(sheet::GeneralEdition(), EBook);
  EXPECT_GE(ChartData(ebook, true, "\u20ac").xMax, 9.99);
  EXPECT_GE(ChartData(ebook, false, "\u20ac").xMax, 1500);
  EXPECT_EQ(ChartData(ebook, true, "\u20ac").markers.front().label, "Ladenpreis 9,99 \u20ac");
  EXPECT_EQ(ChartData(ebook, false, "\u20ac").markers.front().label, "Verkaufsauflage 1.500 Expl.");
}

// Revenue less the costs without overhead is the sheet's contribution
// margin with the axis value typed in, less the costs with overhead its
// profit; the curves cross where Mindest-Lp I says the profit is 0.
TEST(HandoutChart, EveryPointIsTheSheetsAndTheCrossingIsProfitZero) {
  // The price is raised to 45 because the unchanged example has no chart over the copies, as the
  // test of refused charts shows.
  for (const sheet::EditionSettings* ed : {&sheet::GeneralEdition(), &sheet::VgaEdition()}) {
    SCOPED_TRACE(ed->programName);
    const sheet::Calculation c = Example(*ed, {{0, 45}});
    for (bool overPrice : {true, false}) {
      SCOPED_TRACE(ed->programName + (overPrice ? " over the price" : " over the copies"));
      const HandoutChartData d = ChartData(c, overPrice, "\u20ac");
      ASSERT_EQ(d.x.size(), d.revenue.size());
      // Every 37th point is enough, since each one costs a full calculation of the sheet.
      for (std::size_t i = 0; i < d.x.size(); i += 37) {
        // A new trial for each point starts from the unchanged calculation, so no earlier axis
        // value can remain in it.
        sheet::Trial trial(c);
        const core::ResultTable& r = trial.Set({{overPrice ? core::PriceField : core::CopiesSoldField, d.x[i]}}).Calculated();
        EXPECT_NEAR(d.revenue[i], r.values[core::RevenueRow], 1e-6) << d.x[i];
        // These two lines fix what the curves mean: `costs` leaves the overhead out and leads to
        // the contribution margin, `withOverhead` includes it and leads to the profit.
        EXPECT_NEAR(d.revenue[i] - d.costs[i], r.values[core::MarginRow], 1e-6) << d.x[i];
        EXPECT_NEAR(d.revenue[i] - d.withOverhead[i], r.values[core::ProfitRow], 1e-6) << d.x[i];
      }
    }
    const HandoutChartData price = ChartData(c, true, "\u20ac");
    const double minPrice = c.results.values[core::ThresholdRowsOf(ed->edition).minPrice1];
    bool found = false;
    // The comparison is exact on purpose: the threshold itself must be one of the curve's points,
    // not merely lie between two of them. Without such a point `found` stays false and the test
    // fails.
    for (std::size_t i = 0; i < price.x.size(); ++i)
      if (price.x[i] == minPrice) {
        found = true;
        EXPECT_NEAR(price.revenue[i], price.withOverhead[i], 1e-6) << "at Mindest-Lp I, " << minPrice;
      }
    EXPECT_TRUE(found) << "a point at Mindest-Lp I";
  }
}

TEST(HandoutChart, AChartTheSheetRefusesIsASentenceWithTheSheetsWords) {
  struct Case {
    const char* what;
    const sheet::EditionSettings& ed;
    std::map<int, double> changes;
    bool overPrice;
    const char* reason;
  };
  // Each case removes another precondition: a price at which the profit rate cannot be reached,
  // copies sold of 0, and other revenue of 20000 that takes the outlay to 0 or below.
  const Case cases[] = {
      {"the example's copies chart", sheet::GeneralEdition(), {}, false,
       "Zu diesem Ladenpreis bringt keine Verkaufsauflage den Gewinnsatz (DS-Verkaufsauflage 0)."},
      {"without copies sold", sheet::GeneralEdition(), {{1, 0}}, true,
       "Die Preisschwellen brauchen eine Verkaufsauflage; ohne sie sind sie 0."},
      {"other revenue above every outlay", sheet::VgaEdition(), {{19, 20000}}, false,
       "Alle Schwellen sind 0, solange die Investitionskosten nicht gr\u00f6\u00dfer als 0 sind."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HandoutChartData d = ChartData(Example(c.ed, c.changes), c.overPrice, "\u20ac");
    EXPECT_THAT(d.refused, ContainsBytes(c.reason));
    // The sheet's own words depend only on the axis, while `refused` gives the particular reason.
    EXPECT_EQ(d.sheetRefusal, c.overPrice ? "Ladenpreis-Grafik entf\u00e4llt: Daten f\u00fcr LP-Grafik nicht ausreichend"
                                          : "Auflagen-Grafik entf\u00e4llt: Daten f\u00fcr VA-Grafik nicht ausreichend");
    EXPECT_TRUE(d.x.empty());
  }
  // The counterpart to the first case: the same example does have a chart over the price, so a
  // refusal concerns one axis and not the whole title.
  EXPECT_TRUE(ChartData(Example(sheet::GeneralEdition()), true, "\u20ac").refused.empty());
}

TEST(HandoutChart, ThePrintRunGridTakesTheFilesRunAndTwoRoundNeighbours) {
  struct Case {
    double sold, free;
    std::vector<double> runs;
  };
  // The file's run is the copies sold plus the free ones, so 2500 and 120 give 2620. For 1300 and
  // 100 the run is 1400; one step of 250 to either side gives 1150 and 1650, whose nearest
  // multiples are 1250 and 1750. With 20 and 200 the lower neighbour would be 150, below the 200
  // free copies, so a second higher run takes its place. Without copies sold there is no grid,
  // even with 50 free copies.
  const Case cases[] = {
      {2500, 120, {2000, 2620, 3000}},
      {1000, 50, {750, 1050, 1250}},
      {4000, 0, {3000, 4000, 5000}},
      {1300, 100, {1250, 1400, 1750}},  // the nearest multiples of the step, not the next lower
      {20, 200, {220, 250, 300}},  // the run less a step would be fewer than the free copies
      {0, 50, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.sold << " sold, " << c.free << " free");
    EXPECT_EQ(NeighbourRuns(Example(sheet::GeneralEdition(), {{1, c.sold}, {2, c.free}})), c.runs);
  }
}

}  // namespace
}  // namespace lora::cli
