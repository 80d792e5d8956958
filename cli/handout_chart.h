// The handout's charts, drawn for reading as vector graphics: revenue, the
// costs without and with overhead, the profit and loss between revenue and
// the costs with overhead, over the retail price or over the copies sold;
// the title's own price or copies marked and named, every threshold line
// labelled with its name and value, axes in German figures at round ticks
// that span the title's own value and the thresholds with a margin. A chart
// the sheet refuses (F7) is a sentence that says why. The raster charts of
// F7 are not touched.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/pdf_document.h"
#include "sheet/calculation.h"

namespace lora::cli {

// A vertical line at a value of the axis: the title's own value or a
// threshold, and its label ("Mindest-Lp I 33,27 €").
struct ChartMarker {
  std::string label;  // UTF-8
  double value = 0;
  bool own = false;
};

struct HandoutChartData {
  bool overPrice = true;
  std::string heading;  // UTF-8
  // Where the sheet refuses the chart: why, as a sentence (UTF-8), and the
  // sheet's own words for the error stream; both empty when it is drawn.
  std::string refused;
  std::string sheetRefusal;
  // The axes: from 0 (or below, for costs below 0) to their ends, ticks
  // every step.
  double xMax = 0, xStep = 0;
  double yMin = 0, yMax = 0, yStep = 0;
  // The points, at the same axis values: revenue (Umsatz), the costs without
  // overhead and with it.
  std::vector<double> x, revenue, costs, withOverhead;
  std::vector<ChartMarker> markers;
};

// The step of round ticks (1, 2, 2.5 or 5 times a power of ten) that divides
// `range` into at most `most` parts.
double RoundStep(double range, int most);

// The chart over the retail price (`overPrice`) or over the copies sold of
// `c` (calculated, as the sheet shows it), each point the sheet's formulas
// with the axis value typed in.
HandoutChartData ChartData(const sheet::Calculation& c, bool overPrice, std::string_view currency);

// Draws the chart into the box (x, y, width, height; points from the top
// left) of a drawn page: the heading, the plot, the axes and the legend, or
// the heading and the sentence of a refused chart.
void DrawChart(platform::PdfDocument& pdf, const HandoutChartData& chart, std::string_view currency, double x, double y,
               double width, double height);

// The texts of an axis at ticks `step` apart: German figures with as many
// decimals as the step needs.
std::string TickLabel(double value, double step);

}  // namespace lora::cli
