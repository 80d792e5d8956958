// Drawing a chart on the raster of the program's graphics mode: revenue and
// direct costs over the retail price or the copies sold, as totals or per
// copy, with axes, ticks, labels, the break-even line and the profit and
// loss areas; then the chart waits for F10, Esc or Enter and the sheet comes
// back. Every chart is also written to LORANDIX.PNG, and the console is told
// whether it was, so that it can say so where the chart is shown.
#pragma once

#include <string>

#include "sheet/calculation.h"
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

// What a chart is drawn with besides the calculation: the chart screen of
// the graphics mode, the chart step, and the time of day for a head line
// that shows it ("hh:mm:ss").
struct ChartView {
  const sheet::ChartScreen& screen;
  double chartStep = 1;
  std::string timeOfDay;
};

// Draws the chart of `c` (calculated) onto `raster` (of the view's graphics
// mode) without the waiting; the points are calculated on a trial of their
// own, so that `c` is left as it is.
ChartFigures DrawChartOnto(const sheet::Calculation& c, const ChartView& view, const ChartChoice& choice,
                           platform::Raster& raster);
// The same as the program draws it: its graphics mode, its chart step, its
// clock.
ChartFigures DrawChartOnto(const sheet::Program& p, const ChartChoice& choice, platform::Raster& raster);

// The text of an axis label for `value`.
std::string AxisLabel(double value, bool wholeNumbers);

}  // namespace lora::charts
