// Drawing a chart on the raster of the program's graphics mode: revenue and
// direct costs over the retail price or the copies sold, as totals or per
// copy, with axes, ticks, labels, the break-even line and the profit and
// loss areas; then the chart waits for F10, Esc or Enter and the sheet comes
// back. Every chart is also written to LORANDIX.PNG, and the console is told
// whether it was, so that it can say so where the chart is shown.
#pragma once

#include <string>

#include "sheet/program.h"

namespace lora::charts {

struct ChartChoice {
  char axis = 'L';   // 'L' over the retail price, 'V' over the copies sold
  char scale = 'G';  // 'G' totals, 'S' per copy sold
  bool dbChart = false;
};

// The picture of the last chart, in the current directory.
inline constexpr const char* PictureFileName = "LORANDIX.PNG";

// The whole chart: set-up, drawing, the picture file, waiting, the sheet
// redrawn.
void DrawChart(sheet::Program& p, const ChartChoice& choice);

// What one chart works with, for the tests: the right end of the axis, the
// top of the plot, and the number of points drawn.
struct ChartFigures {
  double xmax = 0;
  double ymax = 0;
  int points = 0;
  double breakEvenAxisValue = -1;  // axis value of the break-even line; -1 none
};

// Draws the chart onto `raster` (of the program's graphics mode) without
// the waiting; the record and the results are put back afterwards.
ChartFigures DrawChartOnto(sheet::Program& p, const ChartChoice& choice, platform::Raster& raster);

// The text of an axis label for `value`.
std::string AxisLabel(double value, bool wholeNumbers);

}  // namespace lora::charts
