// The chart rules and the what-if blocks: which threshold decides for each
// edition and chart, where the axis ends, where the plot tops out, and
// which threshold goes into which input for a printed what-if block.

#include "core/chart_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/calc_record.h"
#include "tests/core/worked_example.h"

namespace lora::core {
namespace {

// The deciding rows, as the costing model states them: the axis end and
// the row it must lie above, for the price chart and the run chart.
struct Rule {
  Edition edition;
  bool dbChart;
  int priceEnd, priceLeast;
  int runEnd, runLeast;
  bool zeroBlocks;  // general edition: a 0 on either side blocks
};
const Rule kRules[] = {
    {Edition::General, false, 14, 16, 15, 19, true},
    {Edition::Vga, false, 16, 18, 17, 23, false},
    {Edition::Vga, true, 24, 18, 25, 23, false},
};

bool Allowed(const Rule& rule, double end, double least) {
  if (rule.zeroBlocks && (end == 0 || least == 0)) return false;
  return end > least;
}

// Every pair of values on the two deciding rows, with every other row at 0
// and at 1000: a rule that reads a neighbouring row gets one of them wrong.
TEST(ChartsBlocked, TheDecidingRowsOfEachEditionAndChart) {
  struct Pair {
    double end, least;
  };
  const Pair pairs[] = {{30, 20}, {20, 30}, {20, 20}, {30, 0}, {0, 20}, {0, 0}, {0.001, 0}};
  for (const Rule& rule : kRules) {
    for (double others : {0.0, 1000.0}) {
      for (const Pair& price : pairs) {
        for (const Pair& run : pairs) {
          ResultTable results = MakeResultTable(rule.edition);
          for (double& value : results.values) value = others;
          results.values[rule.priceEnd] = price.end;
          results.values[rule.priceLeast] = price.least;
          results.values[rule.runEnd] = run.end;
          results.values[rule.runLeast] = run.least;
          const ChartBlocks blocks = ChartsBlocked(rule.edition, results, rule.dbChart);
          SCOPED_TRACE(std::string(EditionName(rule.edition)) + (rule.dbChart ? " DB" : "") + ", others " +
                       std::to_string(others) + ", price " + std::to_string(price.end) + " over " +
                       std::to_string(price.least) + ", run " + std::to_string(run.end) + " over " +
                       std::to_string(run.least));
          EXPECT_EQ(blocks.PriceChartBlocked, !Allowed(rule, price.end, price.least));
          EXPECT_EQ(blocks.RunChartBlocked, !Allowed(rule, run.end, run.least));
        }
      }
    }
  }
}

// The worked examples of the chart dialog, calculated.
TEST(ChartsBlocked, WorkedExamples) {
  struct Case {
    Edition edition;
    bool dbChart;
    std::vector<InputChange> changes;
    bool fresh;  // a fresh record instead of the worked example
    bool priceBlocked, runBlocked;
  };
  const Case cases[] = {
      // DS-Ladenpreis 42.224 above Mindest-Lp I 33.272; DS-Verkaufsauflage 0.
      {Edition::General, false, {}, false, false, true},
      {Edition::Vga, false, {}, false, false, true},
      // Price 45: DS-Verkaufsauflage 881.418 above Deckungsauflage II 504.602.
      {Edition::General, false, {{0, 45}}, false, false, false},
      // VGA at 45: 881.418 above Verkaufsauflage II 345.420.
      {Edition::Vga, false, {{0, 45}}, false, false, false},
      // DB-Ladenpreis 28.675 below Mindest-Lp I; DB-Verkaufsauflage 2077.350
      // above Verkaufsauflage II 1417.874.
      {Edition::Vga, true, {}, false, true, false},
      {Edition::General, false, {}, true, true, true},
      {Edition::Vga, true, {}, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EditionName(c.edition)) + (c.dbChart ? " DB: " : ": ") +
                 (c.fresh ? "fresh" : Describe(c.changes)));
    ResultTable results = MakeResultTable(c.edition);
    Calculate(c.fresh ? MakeCalcRecord(c.edition) : WorkedExample(c.edition, c.changes), results);
    const ChartBlocks blocks = ChartsBlocked(c.edition, results, c.dbChart);
    EXPECT_EQ(blocks.PriceChartBlocked, c.priceBlocked);
    EXPECT_EQ(blocks.RunChartBlocked, c.runBlocked);
  }
}

TEST(ChartAxis, EndRowFieldAndTop) {
  for (const Rule& rule : kRules) {
    SCOPED_TRACE(std::string(EditionName(rule.edition)) + (rule.dbChart ? " DB" : ""));
    EXPECT_EQ(ChartAxisEndRow(rule.edition, ChartAxis::Price, rule.dbChart), rule.priceEnd);
    EXPECT_EQ(ChartAxisEndRow(rule.edition, ChartAxis::CopiesSold, rule.dbChart), rule.runEnd);
  }
  // The general edition has no DB thresholds: its axes end at the DS ones.
  EXPECT_EQ(ChartAxisEndRow(Edition::General, ChartAxis::Price, true), 14);
  EXPECT_EQ(ChartAxisField(ChartAxis::Price), 0);
  EXPECT_EQ(ChartAxisField(ChartAxis::CopiesSold), 1);

  // The top of the plot at the right end of the axis: the net revenue for
  // totals; per copy the retail price, or in the VGA edition's price chart
  // the net revenue per copy sold.
  struct Top {
    Edition edition;
    ChartAxis axis;
    ChartScale scale;
    double expected;
  };
  const Top tops[] = {
      {Edition::General, ChartAxis::Price, ChartScale::Totals, 11214.953},
      {Edition::General, ChartAxis::Price, ChartScale::PerCopy, 20},
      {Edition::General, ChartAxis::CopiesSold, ChartScale::PerCopy, 20},
      {Edition::Vga, ChartAxis::Price, ChartScale::Totals, 11214.953},
      {Edition::Vga, ChartAxis::Price, ChartScale::PerCopy, 11.215},
      {Edition::Vga, ChartAxis::CopiesSold, ChartScale::PerCopy, 20},
  };
  for (const Top& t : tops) {
    SCOPED_TRACE(std::string(EditionName(t.edition)) + (t.axis == ChartAxis::Price ? " L" : " V") +
                 (t.scale == ChartScale::Totals ? "G" : "S"));
    const CalcRecord record = WorkedExample(t.edition);
    ResultTable results = MakeResultTable(t.edition);
    CalculateFormulas(record, results);
    EXPECT_NEAR(ChartTop(t.edition, record, results, t.axis, t.scale), t.expected, 0.0005);
  }
}

TEST(WhatIfBlocks, TheVgaEditionsEightInTheirOrder) {
  EXPECT_TRUE(WhatIfBlocks(Edition::General).empty());
  struct Block {
    int row;
    const char* label;
    int field;
  };
  const Block expected[] = {
      {16, "* DS-Ladenpreis......", 0}, {17, "  DS-Verkaufsauflage.", 1}, {18, "* Mindest-Lp  I......", 0},
      {19, "  Mindest-Lp II......", 0}, {22, "* Verkaufsauflage  I.", 1}, {23, "  Verkaufsauflage II.", 1},
      {24, "* DB-Ladenpreis......", 0}, {25, "  DB-Verkaufsauflage.", 1},
  };
  const std::vector<WhatIf>& blocks = WhatIfBlocks(Edition::Vga);
  ASSERT_EQ(blocks.size(), std::size(expected));
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    SCOPED_TRACE(expected[i].label);
    EXPECT_EQ(blocks[i], (WhatIf{expected[i].row, expected[i].field}));
    EXPECT_EQ(ResultLabelList(Edition::Vga)[blocks[i].row], expected[i].label);
  }
}

// Each block put into its input gives what its threshold means: the profit
// at the profit rate, no profit, no contribution margin, or the target
// contribution margin.
TEST(WhatIfBlocks, EachThresholdInItsFieldMeansWhatItSays) {
  // With the threshold of `row` in its field, result `checked` is
  // `revenueShare` of the net revenue plus `amount`.
  struct Meaning {
    int row;
    int checked;
    double revenueShare, amount;
  };
  const Meaning meanings[] = {
      {16, 10, 0.10, 0},  // DS-Ladenpreis: the profit is the profit rate
      {18, 10, 0, 0},     // Mindest-Lp I: no profit
      {19, 7, 0, 0},      // Mindest-Lp II: no contribution margin
      {22, 10, 0, 0},     // Verkaufsauflage I
      {23, 7, 0, 0},      // Verkaufsauflage II
      {24, 7, 0, 2000},   // DB-Ladenpreis: the target contribution margin
      {25, 7, 0, 2000},   // DB-Verkaufsauflage
  };
  for (const std::vector<InputChange>& changes : {std::vector<InputChange>{}, {{0, 45}}}) {
    const CalcRecord example = WorkedExample(Edition::Vga, changes);
    ResultTable thresholds = MakeResultTable(Edition::Vga);
    Calculate(example, thresholds);
    for (const Meaning& m : meanings) {
      SCOPED_TRACE(Describe(changes) + ", row " + std::to_string(m.row));
      const WhatIf* block = nullptr;
      for (const WhatIf& w : WhatIfBlocks(Edition::Vga))
        if (w.row == m.row) block = &w;
      ASSERT_NE(block, nullptr);
      ASSERT_GT(thresholds.values[m.row], 0);
      CalcRecord record = example;
      record.inputs[block->field] = thresholds.values[m.row];
      ResultTable results = MakeResultTable(Edition::Vga);
      Calculate(record, results);
      EXPECT_NEAR(results.values[m.checked], m.revenueShare * results.values[0] + m.amount, 1e-6);
    }
  }
}

}  // namespace
}  // namespace lora::core
