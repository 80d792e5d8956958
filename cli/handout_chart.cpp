/*
 * Turns a calculation into a chart of revenue and costs over one of its inputs and draws it as
 * vector graphics. ChartData works in a fixed order: the refusal test, the markers, the x axis
 * sized from the markers, the sample points along that axis, and the y axis sized from the sampled
 * figures. DrawChart recalculates nothing: it maps the finished data through a Plot to page points
 * and paints from back to front. A refused chart carries only its heading and sentences, so its
 * refusal text must be tested before its axes are used.
 */
#include "cli/handout_chart.h"

#include <algorithm>
#include <cmath>

#include "cli/text_table.h"
#include "core/chart_rules.h"
#include "core/german_figures.h"
#include "core/threshold_sentences.h"
#include "platform/cp437.h"

namespace lora::cli {
namespace {

using platform::PdfAlign;
using platform::PdfColour;
using platform::PdfFace;
using platform::PdfPoint;
using platform::PdfStroke;
using platform::PdfTextStyle;

// The number of intervals, so the even spacing gives 201 points with both ends included.
constexpr int Samples = 200;

const PdfColour Black{0, 0, 0};
const PdfColour Grey{0.4, 0.4, 0.4};
const PdfColour GridGrey{0.86, 0.86, 0.86};
const PdfColour White{1, 1, 1};
const PdfColour RevenueColour{0.1, 0.3, 0.8};
const PdfColour CostColour{0.9, 0.55, 0.1};
const PdfColour OverheadColour{0.7, 0.1, 0.1};
const PdfColour ProfitColour{0.72, 0.88, 0.72};
const PdfColour LossColour{0.96, 0.76, 0.76};

// Compares pointers to members, not row numbers, so the answer is the same for every edition. A
// threshold not listed here counts as one over the copies sold, and its marker goes to that chart.
bool IsPriceRow(int core::ThresholdRows::*row) {
  using core::ThresholdRows;
  return row == &ThresholdRows::dsPrice || row == &ThresholdRows::minPrice1 || row == &ThresholdRows::minPrice2 ||
         row == &ThresholdRows::dbPrice;
}

// Why the sheet refuses the chart, in a plain sentence.
std::string Refusal(const sheet::Calculation& c, bool overPrice) {
  // The order of the tests matters: each sentence names a cause that holds only once the causes
  // above it are ruled out, and the last return of each branch is what remains.
  const core::ResultTable& r = c.results;
  const core::ThresholdRows& rows = core::ThresholdRowsOf(c.ed.edition);
  const bool general = c.ed.edition == core::Edition::General;
  // Written as a negation so that a value that is not a number is caught here too.
  if (!(r.values[core::OutlayRow] > 0))
    return "Alle Schwellen sind 0, solange die Investitionskosten nicht gr\u00f6\u00dfer als 0 sind.";
  if (overPrice) {
    if (c.record.inputs[core::CopiesSoldField] == 0)
      return "Die Preisschwellen brauchen eine Verkaufsauflage; ohne sie sind sie 0.";
    if (r.values[rows.dsPrice] == 0)
      return "Kein Ladenpreis bringt bei dieser Verkaufsauflage den Gewinnsatz (DS-Ladenpreis 0).";
    if (general && r.values[rows.minPrice1] == 0)
      return "Kein Ladenpreis deckt bei dieser Verkaufsauflage Kosten und Gemeinkosten (Mindest-Lp I 0).";
    return "Der DS-Ladenpreis liegt nicht \u00fcber Mindest-Lp I.";
  }
  if (r.values[rows.dsCopies] == 0)
    return "Zu diesem Ladenpreis bringt keine Verkaufsauflage den Gewinnsatz (DS-Verkaufsauflage 0).";
  // The edition is tested before the row is read, because a row number can be negative where an
  // edition lacks the threshold.
  if (general && r.values[rows.cover2] == 0)
    return "Zu diesem Ladenpreis deckt keine Verkaufsauflage der Druckauflage die Kosten (Deckungsauflage II 0).";
  if (!general && r.values[rows.sale2] == 0)
    return "Zu diesem Ladenpreis deckt keine Verkaufsauflage die Kosten (Verkaufsauflage II 0).";
  return general ? "Die DS-Verkaufsauflage liegt nicht \u00fcber der Deckungsauflage II."
                 : "Die DS-Verkaufsauflage liegt nicht \u00fcber der Verkaufsauflage II.";
}

std::string AxisFigure(bool overPrice, double value, std::string_view currency) {
  return overPrice ? core::GermanMoney(value, currency) : core::GermanCopiesAtLeast(value);
}

}  // namespace

// Tries ever coarser steps until one gives few enough parts; `most` must be above 0. Example:
// range 110 and most 8 give a rough step of 13.75 and a power of 10; step 10 makes 11 parts, too
// many, and step 20 makes 5.5, so 20 is returned.
double RoundStep(double range, int most) {
  // With a range of 0, infinity or no number at all, the loop below would never find a step that
  // fits.
  if (!(range > 0) || !std::isfinite(range)) return 1;
  const double rough = range / most;
  double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (;;) {
    for (double m : {1.0, 2.0, 2.5, 5.0}) {
      const double step = m * power;
      // A hair of rounding in the quotient does not ask for a coarser step.
      if (range / step <= most + 1e-9) return step;
    }
    // Reached when the rough step lies above 5 times the power: range 48 and most 6 ask for 8, so
    // 5 fails with 9.6 parts and the next round returns 10.
    power *= 10;
  }
}

std::string TickLabel(double value, double step) {
  int decimals = 0;
  // Counts the decimals until the shifted step is whole: 20 needs none, 2.5 one, 0.25 two, with
  // six as the limit. Only the step decides, so all figures of an axis have the same number of
  // decimals.
  while (decimals < 6 && std::fabs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals))) > 1e-6)
    ++decimals;
  return core::GermanNumber(value, decimals);
}

HandoutChartData ChartData(const sheet::Calculation& c, bool overPrice, std::string_view currency) {
  HandoutChartData d;
  d.overPrice = overPrice;
  d.heading = overPrice ? "Gewinn und Verlust je Ladenpreis" : "Gewinn und Verlust je Verkaufsauflage";
  const core::ChartBlocks blocks = core::ChartsBlocked(c.ed.edition, c.results, false);
  if (overPrice ? blocks.PriceChartBlocked : blocks.RunChartBlocked) {
    d.sheetRefusal = overPrice ? "Ladenpreis-Grafik entf\u00e4llt: Daten f\u00fcr LP-Grafik nicht ausreichend"
                               : "Auflagen-Grafik entf\u00e4llt: Daten f\u00fcr VA-Grafik nicht ausreichend";
    d.refused = std::string("Die Grafik entf\u00e4llt, wie das Blatt sie verweigert (Daten f\u00fcr ") +
                (overPrice ? "LP" : "VA") + "-Grafik nicht ausreichend): " + Refusal(c, overPrice);
    return d;
  }
  // The same field supplies the title's own marker and is varied for the curves, so marker and
  // axis share one unit.
  const int field = overPrice ? core::PriceField : core::CopiesSoldField;
  const double own = c.record.inputs[field];
  // Added first and without a test of its value, unlike the thresholds. DrawChart's stable sort
  // relies on this place to put it ahead of a threshold of equal value.
  d.markers.push_back(
      {(overPrice ? "Ladenpreis " : "Verkaufsauflage ") + AxisFigure(overPrice, own, currency), own, true});
  const core::ThresholdRows& rows = core::ThresholdRowsOf(c.ed.edition);
  for (const core::ThresholdSentence& t : core::ThresholdSentences()) {
    const int row = rows.*t.row;
    // A negative row means that the edition has no such threshold; it must be skipped before it is
    // used as an index.
    if (row < 0 || IsPriceRow(t.row) != overPrice) continue;
    const double value = c.results.values[row];
    // A threshold of 0 stands for one that cannot be reached, so it gets no line.
    if (!(value > 0)) continue;
    d.markers.push_back({platform::Cp437ToUtf8(t.name) + " " + AxisFigure(overPrice, value, currency), value, false});
  }
  double end = 0;
  for (const ChartMarker& m : d.markers) end = std::max(end, m.value);
  // A tenth of room is left beyond the furthest marker, then the end is rounded up to a whole
  // step. Example: a furthest marker at 40 gives a range of 44, step 10 and an axis end of 50. The
  // small subtraction keeps a quotient a hair above a whole number from adding an empty step.
  d.xStep = RoundStep(end * 1.1, 8);
  d.xMax = std::ceil(end * 1.1 / d.xStep - 1e-9) * d.xStep;

  // The points: evenly spaced, and at every marker, where the curves cross.
  std::vector<double> xs;
  for (int i = 0; i <= Samples; ++i) xs.push_back(d.xMax * i / Samples);
  for (const ChartMarker& m : d.markers) xs.push_back(m.value);
  // Sorting has to come first: unique drops only neighbouring equals, and the curves need rising x
  // values. Duplicates arise where a marker falls on an even point or two markers coincide.
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  sheet::Trial trial(c);
  // Both start at 0, so the y axis includes 0 even when all figures lie on one side of it.
  double low = 0, high = 0;
  for (double x : xs) {
    const core::ResultTable& r = trial.Set({{field, x}}).Formulas();
    d.x.push_back(x);
    d.revenue.push_back(r.values[core::RevenueRow]);
    d.costs.push_back(r.t);
    // The distance between the two cost curves is thus the overhead at that point.
    d.withOverhead.push_back(r.t + r.values[core::OverheadRow]);
    for (double v : {d.revenue.back(), d.costs.back(), d.withOverhead.back()}) {
      low = std::min(low, v);
      high = std::max(high, v);
    }
  }
  // With all figures at 0 the axis would have no height, and Plot::Y would divide by 0.
  if (!(high > low)) high = low + 1;
  // Both ends are rounded outward to multiples of the step, so 0 always falls on a tick; only the
  // top gets a margin. Example: low -1000 and high 9000 give a range of 10500 and step 2000, and
  // the axis runs from -2000 to 10000.
  d.yStep = RoundStep((high - low) * 1.05, 6);
  d.yMin = std::floor(low / d.yStep + 1e-9) * d.yStep;
  d.yMax = std::ceil((high + (high - low) * 0.05) / d.yStep - 1e-9) * d.yStep;
  return d;
}

namespace {

// Where the values land in the plot.
struct Plot {
  // Page points count downward from the top, so Y subtracts: yMin lands on bottom and yMax on top.
  // The x axis starts at 0. Neither xMax nor yMax - yMin may be 0.
  double left, top, right, bottom;
  double xMax, yMin, yMax;
  double X(double v) const { return left + (right - left) * v / xMax; }
  double Y(double v) const { return bottom - (bottom - top) * (v - yMin) / (yMax - yMin); }
};

// The profit and loss between revenue and the costs with overhead: one area
// for each stretch where one lies above the other, closed at the crossings.
void ProfitAndLoss(platform::PdfDocument& pdf, const HandoutChartData& d, const Plot& p) {
  // `upper` follows the revenue and `lower` the costs with overhead, also in a loss, where the
  // revenue is the lower of the two.
  std::vector<PdfPoint> upper, lower;
  bool profit = false;
  auto flush = [&] {
    if (upper.size() >= 2) {
      std::vector<PdfPoint> area = upper;
      // The second edge is appended backwards, so that the outline runs along one curve and
      // returns along the other instead of crossing itself.
      area.insert(area.end(), lower.rbegin(), lower.rend());
      pdf.Area(area, profit ? ProfitColour : LossColour);
    }
    upper.clear();
    lower.clear();
  };
  for (std::size_t i = 0; i < d.x.size(); ++i) {
    const double gap = d.revenue[i] - d.withOverhead[i];
    const bool here = gap > 0;
    if (i > 0 && here != profit) {
      // The crossing between the points before and here.
      const double before = d.revenue[i - 1] - d.withOverhead[i - 1];
      // Straight-line interpolation, matching the straight segments of the drawn curves so that
      // areas and curves meet. Example: a gap of -30 before and 10 here gives -30 / -40 = 0.75,
      // three quarters of the way to this point.
      const double share = before != gap ? before / (before - gap) : 0;
      const double x = d.x[i - 1] + (d.x[i] - d.x[i - 1]) * share;
      const double y = d.revenue[i - 1] + (d.revenue[i] - d.revenue[i - 1]) * share;
      // The crossing goes into both edges twice: before the flush it closes the old area, after it
      // the new one starts there. Without it a wedge at each crossing would stay unpainted.
      upper.push_back({p.X(x), p.Y(y)});
      lower.push_back({p.X(x), p.Y(y)});
      flush();
      upper.push_back({p.X(x), p.Y(y)});
      lower.push_back({p.X(x), p.Y(y)});
    }
    profit = here;
    upper.push_back({p.X(d.x[i]), p.Y(d.revenue[i])});
    lower.push_back({p.X(d.x[i]), p.Y(d.withOverhead[i])});
  }
  // The last stretch has no crossing after it to trigger its painting.
  flush();
}

std::vector<PdfPoint> Curve(const HandoutChartData& d, const std::vector<double>& values, const Plot& p) {
  std::vector<PdfPoint> points;
  for (std::size_t i = 0; i < d.x.size(); ++i) points.push_back({p.X(d.x[i]), p.Y(values[i])});
  return points;
}

PdfTextStyle Style(double size, PdfColour colour = Black, PdfAlign align = PdfAlign::Left,
                   PdfFace face = PdfFace::Sans, double angle = 0) {
  PdfTextStyle s;
  s.face = face;
  s.size = size;
  s.colour = colour;
  s.align = align;
  s.angle = angle;
  return s;
}

PdfStroke Stroke(double width, PdfColour colour, std::vector<double> dash = {}) {
  PdfStroke s;
  s.width = width;
  s.colour = colour;
  s.dash = std::move(dash);
  return s;
}

// The sentence in lines no wider than `width`.
std::vector<std::string> Wrapped(platform::PdfDocument& pdf, const std::string& text, double width, double size) {
  // Measured in the plain sans face, so the lines must be drawn in that face and at the same size
  // to keep within the width.
  return WrappedWhere(text, [&](const std::string& line) { return pdf.TextWidth(line, PdfFace::Sans, size) <= width; });
}

}  // namespace

void DrawChart(platform::PdfDocument& pdf, const HandoutChartData& d, std::string_view currency, double x, double y,
               double width, double height) {
  pdf.Text(x, y + 12, d.heading, Style(11, Black, PdfAlign::Left, PdfFace::SansBold));
  if (!d.refused.empty()) {
    double line = y + 30;
    for (const std::string& text : Wrapped(pdf, d.refused, width, 9)) {
      pdf.Text(x, line, text, Style(9));
      line += 12;
    }
    return;
  }
  // The margins hold what is drawn outside the plot: the figures on the left, the heading above,
  // and below it the tick figures, axis title, legend and note. With one legend row and two note
  // lines the last text sits 60 below the plot, within the 64 left free.
  const Plot p{x + 60, y + 26, x + width - 12, y + height - 64, d.xMax, d.yMin, d.yMax};

  // Grid, areas, curves; then the axes over them.
  for (double v = d.yMin; v <= d.yMax + d.yStep * 1e-6; v += d.yStep)
    pdf.Line({{p.left, p.Y(v)}, {p.right, p.Y(v)}}, Stroke(0.4, GridGrey));
  // The clip keeps areas and thick curves inside the plot. It must be popped before the ticks and
  // labels, which lie outside it.
  pdf.PushClip(p.left, p.top, p.right - p.left, p.bottom - p.top);
  ProfitAndLoss(pdf, d, p);
  pdf.Line(Curve(d, d.costs, p), Stroke(1.2, CostColour, {4, 2.5}));
  pdf.Line(Curve(d, d.withOverhead, p), Stroke(1.6, OverheadColour));
  pdf.Line(Curve(d, d.revenue, p), Stroke(1.6, RevenueColour));
  pdf.PopClip();
  // Without negative figures the bottom axis is itself the zero line.
  if (d.yMin < 0) pdf.Line({{p.left, p.Y(0)}, {p.right, p.Y(0)}}, Stroke(0.6, Black));
  pdf.Line({{p.left, p.top}, {p.left, p.bottom}, {p.right, p.bottom}}, Stroke(0.8, Black));

  // The ticks and their figures.
  for (double v = d.yMin; v <= d.yMax + d.yStep * 1e-6; v += d.yStep) {
    pdf.Line({{p.left - 3, p.Y(v)}, {p.left, p.Y(v)}}, Stroke(0.8, Black));
    pdf.Text(p.left - 5, p.Y(v) + 2.8, TickLabel(v, d.yStep), Style(7.5, Black, PdfAlign::Right));
  }
  for (double v = 0; v <= d.xMax + d.xStep * 1e-6; v += d.xStep) {
    pdf.Line({{p.X(v), p.bottom}, {p.X(v), p.bottom + 3}}, Stroke(0.8, Black));
    pdf.Text(p.X(v), p.bottom + 12, TickLabel(v, d.xStep), Style(7.5, Black, PdfAlign::Centre));
  }
  pdf.Text((p.left + p.right) / 2, p.bottom + 24,
           d.overPrice ? "Ladenpreis in " + std::string(currency) : std::string("Verkaufsauflage in Exemplaren"),
           Style(8, Grey, PdfAlign::Centre));
  pdf.Text(p.left - 5, p.top - 6, "Betrag in " + std::string(currency), Style(7.5, Grey, PdfAlign::Right));

  // The marker lines with their names and values, upright beside the line;
  // a label that would touch the one before goes to the other side.
  std::vector<ChartMarker> markers = d.markers;
  // The overlap test below looks only at the label before, so the markers must come from left to
  // right.
  std::stable_sort(markers.begin(), markers.end(),
                   [](const ChartMarker& a, const ChartMarker& b) { return a.value < b.value; });
  double lastBaseline = -1e9;
  for (const ChartMarker& m : markers) {
    const double mx = p.X(m.value);
    pdf.Line({{mx, p.top}, {mx, p.bottom}}, m.own ? Stroke(1.1, Black) : Stroke(0.7, Grey, {3, 2}));
    const PdfFace face = m.own ? PdfFace::SansBold : PdfFace::Sans;
    const double size = 7.5;
    const double length = pdf.TextWidth(m.label, face, size);
    double baseline = mx - 2.5;
    // The upright text stands to the left of its baseline, so moving to the right side takes the
    // text size as well. Example: lines at 100 and 104 give baselines 97.5 and 101.5, only 4 apart
    // where 8.5 are needed, so the second moves to 112.
    if (baseline - lastBaseline < size + 1) baseline = mx + size + 0.5;
    lastBaseline = baseline;
    // The text runs upward from its start, so its own length is added to make it end just below
    // the top of the plot.
    const double start = p.top + 4 + length;
    // Painted before the label, so that grid, curves and areas do not run through the letters.
    pdf.FillRect(baseline - size * 0.8, p.top + 3, size * 1.05, length + 2, White);
    pdf.Text(baseline, start, m.label, Style(size, m.own ? Black : Grey, PdfAlign::Left, face, 90));
  }

  // The legend under the axis.
  struct Key {
    const char* text;
    bool area;
    PdfColour colour;
    std::vector<double> dash;
  };
  // Colours and dashes repeat those of the curves and areas above; a change there has to be made
  // here too.
  const Key keys[] = {
      {"Umsatz", false, RevenueColour, {}},
      {"Kosten ohne Gemeinkosten", false, CostColour, {4, 2.5}},
      {"Kosten mit Gemeinkosten", false, OverheadColour, {}},
      {"Gewinn", true, ProfitColour, {}},
      {"Verlust", true, LossColour, {}},
  };
  double kx = p.left;
  double ky = p.bottom + 40;
  for (const Key& k : keys) {
    const double wide = (k.area ? 18 : 22) + pdf.TextWidth(k.text, PdfFace::Sans, 8);
    if (kx + wide > x + width) {
      kx = p.left;
      ky += 11;
    }
    if (k.area)
      pdf.FillRect(kx, ky - 6, 14, 8, k.colour);
    else
      pdf.Line({{kx, ky - 2}, {kx + 18, ky - 2}}, Stroke(1.6, k.colour, k.dash));
    kx += k.area ? 18 : 22;
    pdf.Text(kx, ky, k.text, Style(8));
    kx += pdf.TextWidth(k.text, PdfFace::Sans, 8) + 14;
  }
  std::string note = "Alles \u00fcbrige wie in der Datei";
  if (!d.overPrice) note += ", die Druckauflage w\u00e4chst mit der Verkaufsauflage (die Deckungsauflagen gelten bei fester Druckauflage)";
  note += "; Gewinn 0, wo der Umsatz die Kosten mit Gemeinkosten kreuzt.";
  // Continues from the last legend row, so a legend that wraps pushes the note down instead of
  // being overprinted.
  for (const std::string& line : Wrapped(pdf, note, x + width - p.left, 7)) {
    ky += 10;
    pdf.Text(p.left, ky, line, Style(7, Grey));
  }
}

}  // namespace lora::cli
