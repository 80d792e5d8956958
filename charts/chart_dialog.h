// The dialog that opens a chart: it recalculates, finds out which of the two
// chart kinds the data allow, warns when one or both cannot be drawn, and
// asks in the key-line rows for the axis (L/V) and the scale (G/S). F10
// draws the chart, Esc goes back to the sheet.
#pragma once

#include "sheet/program.h"

namespace lora::charts {

// `dbChart`: the VGA edition's contribution-margin chart (F3), whose axes
// end at the DB thresholds; false for the ordinary chart (F7).
void ChartDialog(sheet::Program& p, bool dbChart);

}  // namespace lora::charts
