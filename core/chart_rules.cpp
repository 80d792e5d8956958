#include "core/chart_rules.h"

namespace lora::core {
namespace {

// What the editions' charts differ in beyond the rows of their thresholds.
struct ChartRules {
  bool zeroBlocks;       // a threshold of 0 on either side of the test blocks the chart
  int leastCopiesRow;    // what the axis over the copies sold must end above
  bool perCopyPriceTopIsRevenue;  // per-copy price chart: the top is R0 / I1, not the price
};

const ChartRules& RulesOf(Edition edition) {
  static const ChartRules general{.zeroBlocks = true,
                                  .leastCopiesRow = ThresholdRowsOf(Edition::General).cover2,
                                  .perCopyPriceTopIsRevenue = false};
  static const ChartRules vga{.zeroBlocks = false,
                              .leastCopiesRow = ThresholdRowsOf(Edition::Vga).sale2,
                              .perCopyPriceTopIsRevenue = true};
  return edition == Edition::Vga ? vga : general;
}

}  // namespace

int ChartAxisEndRow(Edition edition, ChartAxis axis, bool dbChart) {
  const ThresholdRows& t = ThresholdRowsOf(edition);
  const bool db = dbChart && t.dbPrice >= 0;  // the general edition has no DB thresholds
  if (axis == ChartAxis::Price) return db ? t.dbPrice : t.dsPrice;
  return db ? t.dbCopies : t.dsCopies;
}

int ChartAxisField(ChartAxis axis) { return axis == ChartAxis::Price ? PriceField : CopiesSoldField; }

ChartBlocks ChartsBlocked(Edition edition, const ResultTable& results, bool dbChart) {
  const ChartRules& rules = RulesOf(edition);
  const std::vector<double>& R = results.values;
  const auto endsAbove = [&](int endRow, int leastRow) {
    const double end = R[endRow], least = R[leastRow];
    if (rules.zeroBlocks && (end == 0 || least == 0)) return false;
    return end > least;
  };
  const ThresholdRows& t = ThresholdRowsOf(edition);
  return ChartBlocks{
      .PriceChartBlocked = !endsAbove(ChartAxisEndRow(edition, ChartAxis::Price, dbChart), t.minPrice1),
      .RunChartBlocked = !endsAbove(ChartAxisEndRow(edition, ChartAxis::CopiesSold, dbChart), rules.leastCopiesRow),
  };
}

double ChartTop(Edition edition, const CalcRecord& record, const ResultTable& results, ChartAxis axis,
                ChartScale scale) {
  const double revenue = results.values[RevenueRow];
  if (scale == ChartScale::Totals) return revenue;
  if (axis == ChartAxis::Price && RulesOf(edition).perCopyPriceTopIsRevenue)
    return revenue / record.inputs[CopiesSoldField];
  return record.inputs[PriceField];
}

const std::vector<WhatIf>& WhatIfBlocks(Edition edition) {
  static const std::vector<WhatIf> none;
  static const std::vector<WhatIf> vga = [] {
    const ThresholdRows& t = ThresholdRowsOf(Edition::Vga);
    return std::vector<WhatIf>{
        {t.dsPrice, PriceField},       {t.dsCopies, CopiesSoldField}, {t.minPrice1, PriceField},
        {t.minPrice2, PriceField},     {t.sale1, CopiesSoldField},    {t.sale2, CopiesSoldField},
        {t.dbPrice, PriceField},       {t.dbCopies, CopiesSoldField},
    };
  }();
  return edition == Edition::Vga ? vga : none;
}

}  // namespace lora::core
