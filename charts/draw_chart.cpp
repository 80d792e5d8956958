#include "charts/draw_chart.h"

#include <cmath>
#include <new>

#include "core/chart_rules.h"
#include "core/number_text.h"
#include "platform/error.h"
#include "platform/keys.h"
#include "platform/png_picture.h"
#include "sheet/sheet.h"

namespace lora::charts {
namespace {

using platform::Raster;
using platform::Tile;
using namespace sheet;

constexpr int XL = 112, XR = 624;


// Screen coordinates are whole pixels, rounded as the graphics service does.
int Px(double v) { return static_cast<int>(std::nearbyint(std::fmax(-32768.0, std::fmin(32767.0, v)))); }

// The fill patterns. VGA edition: every fourth pixel light green (profit)
// or light red (loss) on black. Two-colour mode: a sparse dot grid for the
// profit and a diagonal hatch for the loss, so both areas stay readable.
const Tile& ProfitTile() {
  static const Tile t{{{0x00, 0x88, 0x00, 0x88}}};
  return t;
}
const Tile& LossTile() {
  static const Tile t{{{0x00, 0x00, 0x88, 0x88}}};
  return t;
}
const Tile& MonoProfitTile() {
  static const Tile t{{{0x88, 0, 0, 0}, {0x00, 0, 0, 0}, {0x22, 0, 0, 0}, {0x00, 0, 0, 0}}};
  return t;
}
const Tile& MonoLossTile() {
  static const Tile t{{{0x11, 0, 0, 0}, {0x22, 0, 0, 0}, {0x44, 0, 0, 0}, {0x88, 0, 0, 0}}};
  return t;
}

// The picture for documents, and what became of it; the chart is shown
// whether or not it can be written: a file that cannot be written, or
// memory that runs out for the picture (also libpng's), is told under the
// chart with its error number.
platform::RasterFile WritePicture(platform::Machine& m) {
  using Outcome = platform::RasterFile::Outcome;
  if (!platform::PngAvailable()) return {Outcome::NoLibrary};
  try {
    platform::WritePng(m.Files(), PictureFileName, *m.Graphics());
  } catch (const platform::PlatformError& e) {
    return {Outcome::Failed, e.Number()};
  } catch (const std::bad_alloc&) {
    return {Outcome::Failed, platform::error::OutOfMemory};
  }
  return {Outcome::Written};
}

}  // namespace

std::string AxisLabel(double value, bool wholeNumbers) {
  std::string text = core::FormatNumber(value);
  const std::size_t point = text.find('.');
  if (point != std::string::npos) {
    text.resize(wholeNumbers ? point : std::min(text.size(), point + 3));
  } else if (!wholeNumbers) {
    text += ".00";
  }
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  return text;
}

ChartFigures DrawChartOnto(const sheet::Calculation& c, const ChartView& view, const ChartChoice& choice,
                           Raster& raster) {
  const ChartScreen& L = view.screen;
  const bool perCopy = choice.scale == 'S';
  const bool runChart = choice.axis == 'V';
  const core::ChartAxis axisKind = runChart ? core::ChartAxis::CopiesSold : core::ChartAxis::Price;
  const core::ChartScale scale = perCopy ? core::ChartScale::PerCopy : core::ChartScale::Totals;
  const int k = core::ChartAxisField(axisKind);
  ChartFigures fig;

  // Set-up: the right end of the axis and the top of the plot.
  fig.xmax = c.results.values[core::ChartAxisEndRow(c.ed.edition, axisKind, choice.dbChart)];
  sheet::Trial point(c);
  point.Set({{k, fig.xmax}}).Formulas();
  fig.ymax = core::ChartTop(c.ed.edition, point.Record(), point.Results(), axisKind, scale);

  const int height = raster.Height();
  auto colour = [&](int c) { return L.colour ? c : 1; };
  if (L.background) raster.Box(0, 0, 639, height - 1, ChartBackColour);
  const int axis = colour(ChartAxisColour);

  // Axes and ticks.
  raster.Line(XL, L.yt, XL, L.yb, axis);
  raster.Line(XL, L.yb, XR, L.yb, axis);
  int i = 0;
  for (int y = L.yt; y <= L.yb - L.tickEnd; y += L.tickStep, ++i) {
    const int w = i % 2 == 0 ? L.yLong : L.yShort;
    raster.Line(XL - w, y, XL + w, y, axis);
  }
  i = 0;
  for (int x = XR; x >= XL + 32; x -= 64, ++i) {
    const int w = i % 2 == 0 ? L.xLong : L.xShort;
    raster.Line(x, L.yb - w, x, L.yb + w, axis);
  }

  // The curves, point by point.
  const double s = view.chartStep >= 9 ? 1 : view.chartStep;
  const double xstep = (fig.xmax / (XR - XL)) * s;
  const double xscale = (XR - XL) / fig.xmax;
  const double yscale = (L.yt - L.yb) / fig.ymax;
  int firstPoint = 0;
  bool breakEvenPending = true;
  double X = 0, YU = 0, YK = 0, prevX = 0, prevYU = 0, prevYK = 0;
  for (double v = 0.00000001; v <= fig.xmax; v += xstep) {
    const core::ResultTable& r = point.Set({{k, v}}).Formulas();
    double revenue = r.values[core::RevenueRow], cost = r.t;
    if (perCopy) {
      revenue /= point.Record().inputs[core::CopiesSoldField];
      cost /= point.Record().inputs[core::CopiesSoldField];
    }
    X = xscale * v + XL;
    YU = revenue * yscale + L.yb;
    YK = yscale * cost + L.yb;
    if (XL < X && X < XR) {
      ++fig.points;
      if (firstPoint == 0) {
        prevX = X;
        prevYU = YU;
        prevYK = YK;
        firstPoint = 1;
      }
      if (L.yt <= YU && YU <= L.yb) raster.Line(Px(prevX), Px(prevYU), Px(X), Px(YU), axis);
      if (L.yt <= YK && YK <= L.yb) {
        raster.Line(Px(prevX), Px(prevYK), Px(X), Px(YK), axis);
        if (firstPoint == 1 && perCopy && runChart) {
          // Closes the loss area at the top: from the cost curve's first
          // visible point to the y axis.
          raster.Line(Px(X), Px(YK), XL, Px(YK), axis);
          firstPoint = 2;
        }
      }
      if (breakEvenPending && YU <= YK && L.yt <= YU && YU <= L.yb) {
        raster.Line(Px(X), Px(YU), Px(X), L.yb, axis);
        breakEvenPending = false;
        fig.breakEvenAxisValue = v;
      }
    }
    prevX = X;
    prevYU = YU;
    prevYK = YK;
  }

  // Closing lines and fills.
  raster.Line(Px(X), Px(YU), Px(X), Px(YK), axis);
  if (L.dottedGuides) {
    raster.Line(Px(X), Px(YK), Px(X), L.yb, axis, 0xAAAA);
    if (!(perCopy && runChart)) raster.Line(XL, Px(YU), Px(X), Px(YU), axis, 0xAAAA);
  }
  if (view.chartStep < 9) {
    const int lossSeedY = perCopy && runChart ? L.yt + 10 : L.yb - 10;
    switch (L.fills) {
      case ChartFills::VgaTiles:
        raster.Fill(Px(X) - 1, Px(YU) + 10, ProfitTile(), ChartAxisColour);
        raster.Fill(XL + 1, lossSeedY, LossTile(), ChartAxisColour);
        break;
      case ChartFills::Solid:
        raster.Fill(Px(X) - 1, Px(YU) + 10, ChartFillColour, ChartAxisColour);
        raster.Fill(XL + 1, lossSeedY, KeyLineBack, ChartAxisColour);
        break;
      case ChartFills::MonoTiles:
        raster.Fill(Px(X) - 1, Px(YU) + 10, MonoProfitTile(), ChartAxisColour);
        raster.Fill(XL + 1, lossSeedY, MonoLossTile(), ChartAxisColour);
        break;
    }
  }

  // Axis labels.
  const int label = colour(ChartLabelColour);
  for (int j = L.yLabels; j >= 1; --j) {
    std::string text = AxisLabel(j * (fig.ymax / L.yLabels), false);
    const int row = L.firstYLabelRow + 4 * (L.yLabels - j);
    if (text.size() < 11) {
      raster.Text(row, 13 - static_cast<int>(text.size()), text, label);
    } else {
      text.resize(11);  // its first 11 characters, the first one a star
      text[0] = '*';
      raster.Text(row, 2, text, label);
    }
  }
  for (int j = L.xLabels; j >= 1; --j) {
    std::string text = AxisLabel(j * (fig.xmax / L.xLabels), runChart);
    const int c = 69 - L.xLabelColStep * (L.xLabels - j);
    const int len = static_cast<int>(text.size());
    if (len < L.xLabelFits) {
      raster.Text(L.xLabelRow, c + 10 - len, text, label);
    } else {
      text.resize(L.xLabelCut);
      text[0] = '*';
      raster.Text(L.xLabelRow, c + L.xLabelCutCol, text, label);
    }
  }

  // Head line and caption.
  const std::string& title = c.record.titleLine;
  const int head = colour(ChartHeadColour);
  switch (L.head) {
    case ChartHead::TitleAndClock:
      raster.Text(1, 1, "   " + title + " " + view.timeOfDay + "   ", head);
      break;
    case ChartHead::ShortTitle:
      raster.Text(1, 1, std::string(18, ' ') + title.substr(0, 55), head);
      break;
    case ChartHead::WideTitle:
      raster.Text(1, 1, std::string(14, ' ') + title + " ", head);
      break;
  }
  std::string caption = "   ";
  caption += runChart ? "Auflagen-Grafik   (X-Achse = Auflagen, " : "Ladenpreis-Grafik   (X-Achse = Preise, ";
  caption += perCopy ? "Y-Achse = St\x81" "ckumsatz/St\x81" "ckkosten)    " : "Y-Achse = Gesamtumsatz/Gesamtkosten)  ";
  raster.Text(L.captionRow, 1, caption, colour(ChartCaptionColour));
  return fig;
}

ChartFigures DrawChartOnto(const Program& p, const ChartChoice& choice, Raster& raster) {
  return DrawChartOnto(p, {ChartScreenFor(p.ed, p.GraphicsMode), p.ChartStep, TimeOfDay(p)}, choice, raster);
}

void DrawChart(Program& p, const ChartChoice& choice) {
  const ChartScreen& L = ChartScreenFor(p.ed, p.GraphicsMode);
  platform::Machine& m = p.machine;
  m.StopTicker();
  if (!m.EnterMode(L.mode, L.textRows)) {
    // The display no longer takes the mode it took at start-up.
    m.StartTicker();
    ShowKeyLines(p);
    return;
  }
  DrawChartOnto(p, choice, *m.Graphics());

  m.GetConsole().NoteRasterFile(WritePicture(m));

  // The clock ticks on in the head line that has room for it.
  const bool clockInChart = L.head == ChartHead::TitleAndClock;
  if (clockInChart) {
    m.SetGraphicsColour(ChartHeadColour);
    m.StartTicker();
  }
  for (;;) {
    const std::string key = m.WaitKey();
    if (key == p.keys.F[10] || key == p.keys.Esc || key == p.keys.Enter) break;
  }

  m.TextMode(p.ed.screenRows);
  p.screen.SetColor(TextFore, TextBack);
  p.screen.Clear();
  DrawFrame(p);
  Calculate(p);
  core::ApplyShownRanges(p.record, p.results);
  ShowSheet(p);
  if (!clockInChart) m.StartTicker();
}

}  // namespace lora::charts
