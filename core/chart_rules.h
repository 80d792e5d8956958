// The rules of the charts and of the VGA edition's what-if blocks, read
// from the threshold rows of a full calculation: which chart may be drawn,
// where its axis ends, where its plot tops out, and which threshold goes
// into which input for a what-if block.
#pragma once

#include <vector>

#include "core/calc_record.h"

namespace lora::core {

enum class ChartAxis { Price, CopiesSold };  // L: over the retail price; V: over the copies sold
enum class ChartScale { Totals, PerCopy };   // G: totals; S: per copy sold

// The two flags of the chart dialog.
struct ChartBlocks {
  bool PriceChartBlocked = true;  // the chart over the retail price cannot be drawn
  bool RunChartBlocked = true;    // the chart over the copies sold cannot be drawn
};

// A chart may be drawn when the end of its axis lies above the least price
// (Mindest-Lp I) or the least number of copies (general edition:
// Deckungsauflage II; VGA edition: Verkaufsauflage II); in the general
// edition neither of the two may be 0. `dbChart`: the VGA edition's
// contribution-margin chart, whose axes end at the DB thresholds.
ChartBlocks ChartsBlocked(Edition edition, const ResultTable& results, bool dbChart);

// The row of the right end of the axis: the DS threshold of the axis, or its
// DB threshold in the contribution-margin chart.
int ChartAxisEndRow(Edition edition, ChartAxis axis, bool dbChart);

// The input the axis runs over: the retail price or the copies sold.
int ChartAxisField(ChartAxis axis);

// The top of the plot, once the formulas have run with the axis input at
// the end of the axis: the net revenue for totals; per copy, the retail
// price, but in the VGA edition's price chart the net revenue per copy sold.
double ChartTop(Edition edition, const CalcRecord& record, const ResultTable& results, ChartAxis axis,
                ChartScale scale);

// One what-if block of the printed report: result `row` goes into input
// `field` for the block, and the field gets its own value back afterwards.
struct WhatIf {
  int row;
  int field;
  bool operator==(const WhatIf&) const = default;
};

// The what-if blocks in the order printed: the VGA edition's eight (the
// Deckungsauflagen have none); none in the general edition.
const std::vector<WhatIf>& WhatIfBlocks(Edition edition);

}  // namespace lora::core
