// Charts drawn onto the raster: the worked example's figures, the geometry
// of each mode, the curves, fills, labels and lines, against hand-worked
// pixels and reviewed golden pictures.
#include "charts/draw_chart.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sheet/sheet.h"
#include "tests/charts/chart_raster.h"
#include "tests/core/worked_example.h"
#include "tests/helpers.h"
#include "tests/matchers.h"
#include "tests/program_fixture.h"

namespace lora::charts {
namespace {

using core::testing::WorkedExample;
using platform::Raster;
using lora::testing::CountColour;
using lora::testing::ExpectGolden;
using lora::testing::TextAt;
using lora::testing::Trim;
namespace colour = lora::testing::colour;

constexpr int XL = 112, XR = 624;
const std::string Title = [] {
  std::string t = "Die Uckermark zu Fuss - Wanderf\x81hrer";
  t.resize(core::TitleLength, ' ');
  return t;
}();

// A program state with a record, calculated, in a graphics mode.
struct ChartSetUp {
  ChartSetUp(const sheet::EditionSettings& ed, core::CalcRecord record, int mode, double step = 1)
      : f(ed), vga(ed.edition == core::Edition::Vga) {
    sheet::Program& p = f.P();
    p.record = std::move(record);
    p.record.titleLine = Title;
    p.results = core::MakeResultTable(ed.edition);
    p.keys = sheet::MakeKeyTable();
    p.GraphicsMode = mode;
    p.ChartStep = step;
    sheet::Calculate(p);
  }
  Raster Draw(ChartChoice choice) {
    Raster r(*platform::GeometryOfMode(f.P().GraphicsMode, vga ? 60 : 0));
    const core::CalcRecord before = f.P().record;
    const std::vector<double> results = f.P().results.values;
    figures = DrawChartOnto(f.P(), choice, r);
    EXPECT_EQ(f.P().record, before) << "the axis input is put back";
    EXPECT_EQ(f.P().results.values, results) << "the results are those of the record again";
    return r;
  }
  lora::testing::ProgramFixture f;
  bool vga;
  ChartFigures figures;
};

TEST(AxisLabels, CutNotRoundedAndWholeNumbersOnTheRunAxis) {
  struct Case { double value; bool whole; const char* text; };
  for (const Case& c : std::vector<Case>{{42.224 / 4, false, "10.55"}, {42.224 * 3 / 4, false, "31.66"},
                                         {23677.13, false, "23677.13"}, {10, false, "10.00"}, {0.5, false, ".5"},
                                         {881.418, true, "881"}, {1000, true, "1000"}, {-2.5, false, "-2.5"},
                                         {12345678.919, false, "12345678.91"}}) {
    EXPECT_EQ(AxisLabel(c.value, c.whole), c.text) << c.value;
  }
}

TEST(DrawChart, WorkedPriceChartInMode12) {
  ChartSetUp s(sheet::GeneralEdition(), WorkedExample(core::Edition::General), 12);
  const Raster r = s.Draw({'L', 'G'});
  const ChartFigures& fig = s.figures;
  EXPECT_NEAR(fig.xmax, 42.224, 0.0005);
  EXPECT_NEAR(fig.ymax, 23677.130, 0.0005);
  const double xstep = fig.xmax / 512;
  EXPECT_GE(fig.breakEvenAxisValue, 23.365) << "at or above Mindest-Lp II";
  EXPECT_LT(fig.breakEvenAxisValue - xstep, 23.365) << "the first such point";
  EXPECT_NEAR(fig.breakEvenAxisValue, 23.42, 0.01);
  EXPECT_NEAR(fig.points, 512, 1);

  // X labels under their ticks, y labels at the long ticks.
  EXPECT_EQ(TextAt(r, 28, 26, 5, colour::Yellow), "10.55");
  EXPECT_EQ(TextAt(r, 28, 42, 5, colour::Yellow), "21.11");
  EXPECT_EQ(TextAt(r, 28, 58, 5, colour::Yellow), "31.66");
  EXPECT_EQ(TextAt(r, 28, 74, 5, colour::Yellow), "42.22");
  EXPECT_EQ(TextAt(r, 3, 5, 8, colour::Yellow), "23677.13");
  EXPECT_EQ(r.At(5 * 8 - 8 + 1, 2 * 16 + 4), colour::Black) << "the label cell's background";
  EXPECT_EQ(Trim(TextAt(r, 23, 1, 12, colour::Yellow)), AxisLabel(23677.13 / 6, false));

  // Head line and caption.
  EXPECT_EQ(TextAt(r, 1, 1, 80, colour::LightRed), "   " + Title + " 09:30:00   ");
  EXPECT_EQ(TextAt(r, 30, 1, 80, colour::LightRed),
            "   Ladenpreis-Grafik   (X-Achse = Preise, Y-Achse = Gesamtumsatz/Gesamtkosten)  ");
  EXPECT_EQ(r.At(8 * 3 + 2, 4), colour::LightRed) << "the head line in light red";

  // Axes, ticks, the break-even line down to the x axis.
  EXPECT_EQ(CountColour(r, XL, 32, XL, 416, colour::BrightWhite), 416 - 32 + 1);
  EXPECT_EQ(CountColour(r, XL, 416, XR, 416, colour::BrightWhite), XR - XL + 1);
  EXPECT_EQ(CountColour(r, XL - 6, 32, XL + 6, 32, colour::BrightWhite), 13) << "long tick at the top";
  EXPECT_EQ(CountColour(r, XL - 6, 64, XL + 6, 64, colour::BrightWhite), 7) << "short tick";
  EXPECT_EQ(CountColour(r, XR, 410, XR, 422, colour::BrightWhite), 13) << "long tick at the right end";
  const int beX = static_cast<int>(std::nearbyint(fig.breakEvenAxisValue * 512 / fig.xmax + XL));
  EXPECT_EQ(r.At(beX, 415), colour::BrightWhite);
  EXPECT_EQ(r.At(beX, 300), colour::BrightWhite);

  // Profit right of the break-even between the curves, loss left of it.
  EXPECT_EQ(r.At(XR - 3, 60), colour::LightGreen) << "profit area";
  EXPECT_EQ(r.At(XL + 3, 405), colour::LightRed) << "loss area";
  EXPECT_EQ(r.At(XL + 20, 40), colour::LightBlue) << "above the curves: background";
  EXPECT_EQ(CountColour(r, 0, 0, 639, 479, colour::LightGreen) > 10000, true);
  ExpectGolden(r, "general-12-LG");
}

TEST(DrawChart, ModesNineAndTwoWithTheirGeometry) {
  ChartSetUp nine(sheet::GeneralEdition(), WorkedExample(core::Edition::General), 9);
  const Raster r9 = nine.Draw({'L', 'G'});
  EXPECT_EQ(r9.Height(), 350);
  EXPECT_EQ(TextAt(r9, 24, 74, 5, colour::Yellow), "42.22");
  EXPECT_EQ(TextAt(r9, 3, 5, 8, colour::Yellow), "23677.13");
  EXPECT_EQ(Trim(TextAt(r9, 19, 1, 12, colour::Yellow)),
            AxisLabel(23677.13 / 5, false)) << "5 labels, the last at row 19";
  EXPECT_EQ(Trim(TextAt(r9, 25, 1, 80, colour::LightRed)),
            "Ladenpreis-Grafik   (X-Achse = Preise, Y-Achse = Gesamtumsatz/Gesamtkosten)");
  EXPECT_EQ(CountColour(r9, XL, 28, XL, 308, colour::BrightWhite), 308 - 28 + 1);
  EXPECT_EQ(CountColour(r9, XL - 6, 280, XL + 6, 280, colour::BrightWhite), 7) << "the tenth tick is short";
  ExpectGolden(r9, "general-9-LG");

  ChartSetUp two(sheet::GeneralEdition(), WorkedExample(core::Edition::General), 2);
  const Raster r2 = two.Draw({'L', 'G'});
  EXPECT_EQ(r2.Height(), 200);
  EXPECT_EQ(r2.Colours(), 2);
  EXPECT_EQ(CountColour(r2, 0, 0, 639, 199, 0) + CountColour(r2, 0, 0, 639, 199, 1), 640 * 200);
  EXPECT_EQ(TextAt(r2, 23, 74, 5, 1), "42.22");
  EXPECT_EQ(TextAt(r2, 2, 5, 8, 1), "23677.13");
  EXPECT_EQ(TextAt(r2, 1, 1, 73, 1), std::string(18, ' ') + Title.substr(0, 55));
  EXPECT_EQ(CountColour(r2, XL - 8, 8, XL + 8, 8, 1), 17) << "long tick of mode 2";
  EXPECT_EQ(CountColour(r2, XR, 164, XR, 172, 1), 9) << "x tick of mode 2";
  // The fills as patterns: the profit area a sparse dot grid, the loss area
  // a hatch; both leave most of the area dark.
  const int profitDots = CountColour(r2, XR - 40, 20, XR - 9, 27, 1);
  EXPECT_GT(profitDots, 0);
  EXPECT_LT(profitDots, 32 * 8 / 4);
  const int lossHatch = CountColour(r2, XL + 2, 150, XL + 33, 157, 1);
  EXPECT_NEAR(lossHatch, 32 * 8 / 4, 8) << "about one pixel in four";
  ExpectGolden(r2, "general-2-LG");
}

TEST(DrawChart, StepNineDrawsTheSameCurvesWithoutFillsAndStepEightFewerPoints) {
  ChartSetUp one(sheet::GeneralEdition(), WorkedExample(core::Edition::General), 12, 1);
  const Raster r1 = one.Draw({'L', 'G'});
  ChartSetUp nine(sheet::GeneralEdition(), WorkedExample(core::Edition::General), 12, 9);
  const Raster r9 = nine.Draw({'L', 'G'});
  EXPECT_EQ(nine.figures.points, one.figures.points);
  EXPECT_EQ(CountColour(r9, XL + 1, 33, XR - 1, 415, colour::LightGreen), 0) << "no profit fill";
  EXPECT_EQ(CountColour(r9, XL + 1, 33, XR - 1, 415, colour::LightRed), 0) << "no loss fill";
  int lines = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (r9.At(x, y) == colour::BrightWhite) {
        ++lines;
        ASSERT_EQ(r1.At(x, y), colour::BrightWhite) << "step 9 drew a line pixel step 1 did not, at " << x << "," << y;
      }
  EXPECT_EQ(lines, CountColour(r1, 0, 0, 639, 479, colour::BrightWhite));

  ChartSetUp eight(sheet::GeneralEdition(), WorkedExample(core::Edition::General), 12, 8);
  eight.Draw({'L', 'G'});
  EXPECT_NEAR(eight.figures.points, 65, 1);
}

TEST(DrawChart, PerCopyOverCopiesSoldHasTheConnectorAndTheLossFillFromTheTop) {
  ChartSetUp s(sheet::GeneralEdition(), WorkedExample(core::Edition::General, {{0, 45}}), 12);
  const Raster r = s.Draw({'V', 'S'});
  EXPECT_NEAR(s.figures.xmax, 881.418, 0.001);
  EXPECT_DOUBLE_EQ(s.figures.ymax, 45) << "the retail price";
  // The cost curve starts above the plot; the first line pixel right of the
  // long ticks is the connector, which runs to the y axis.
  int y = 33;
  while (y < 416 && r.At(XL + 7, y) != colour::BrightWhite) ++y;
  ASSERT_LT(y, 60) << "the connector lies near the top of the plot";
  EXPECT_EQ(CountColour(r, XL, y, XL + 40, y, colour::BrightWhite), 41) << "connector at y " << y;
  EXPECT_EQ(r.At(XL + 1, 32 + 10), colour::LightRed) << "loss fill seeded below the top of the plot";
  EXPECT_EQ(TextAt(r, 28, 76, 3, colour::Yellow), "881") << "whole copies on the x axis";
  EXPECT_EQ(TextAt(r, 3, 8, 5, colour::Yellow), "45.00");
  EXPECT_EQ(Trim(TextAt(r, 30, 1, 80, colour::LightRed)),
            "Auflagen-Grafik   (X-Achse = Auflagen, Y-Achse = St\x81" "ckumsatz/St\x81" "ckkosten)");
  ExpectGolden(r, "general-12-VS");
}

// The top of a per-copy price chart: the price at the right end in the
// general edition, the net revenue per copy there (R0 / I1) in the VGA
// edition; the top y label says it.
TEST(DrawChart, PerCopyPriceChartTopByEdition) {
  struct Case {
    const sheet::EditionSettings* ed;
    double ymax;
    const char* topLabel;
  };
  for (const Case& c : {Case{&sheet::GeneralEdition(), 42.224, "42.22"}, Case{&sheet::VgaEdition(), 23.67713, "23.67"}}) {
    SCOPED_TRACE(c.ed->programName);
    ChartSetUp s(*c.ed, WorkedExample(c.ed->edition), 12);
    const Raster r = s.Draw({'L', 'S'});
    EXPECT_NEAR(s.figures.ymax, c.ymax, 0.0005);
    EXPECT_EQ(Trim(TextAt(r, 3, 1, 12, colour::Yellow)), c.topLabel);
  }
}

// The right end of the axis per edition, chart and axis: the DS thresholds,
// in the VGA edition's contribution-margin chart the DB thresholds (the
// worked example at a price of 45).
TEST(DrawChart, RightEndOfTheAxisByEditionAndChart) {
  struct Case {
    const sheet::EditionSettings* ed;
    ChartChoice choice;
    double xmax;
    const char* threshold;
  };
  const Case cases[] = {
      {&sheet::GeneralEdition(), {'L', 'G'}, 42.224, "DS-Ladenpreis"},
      {&sheet::GeneralEdition(), {'V', 'G'}, 881.418, "DS-Verkaufsauflage"},
      {&sheet::VgaEdition(), {'L', 'G'}, 42.224, "DS-Ladenpreis"},
      {&sheet::VgaEdition(), {'V', 'G'}, 881.418, "DS-Verkaufsauflage"},
      {&sheet::VgaEdition(), {'L', 'G', true}, 28.675, "DB-Ladenpreis"},
      {&sheet::VgaEdition(), {'V', 'G', true}, 506.081, "DB-Verkaufsauflage"},
  };
  for (const Case& c : cases) {
    ChartSetUp s(*c.ed, WorkedExample(c.ed->edition, {{0, 45}}), 12);
    s.Draw(c.choice);
    EXPECT_NEAR(s.figures.xmax, c.xmax, 0.001) << c.ed->programName << ": " << c.threshold;
  }
}

TEST(DrawChart, LongYLabelsAreCutWithAStar) {
  ChartSetUp s(sheet::GeneralEdition(), WorkedExample(core::Edition::General, {{0, 50}, {1, 999999}}), 12);
  const Raster r = s.Draw({'L', 'G'});
  const std::string full = AxisLabel(s.figures.ymax, false);
  ASSERT_GE(full.size(), 11u) << "the example must give a long label: " << full;
  EXPECT_EQ(TextAt(r, 3, 2, 11, colour::Yellow), "*" + full.substr(1, 10));
  EXPECT_EQ(TextAt(r, 3, 1, 1, colour::Yellow), " ");
}

// The VGA edition's x labels of 8 or more characters: their first 7 from
// three columns into the label's place, the first one a star; shorter ones
// end under their tick. One blank column parts each label from the one on
// its left, which ends two columns into the label's place.
TEST(DrawChart, LongVgaXLabelsAreCutWithAStar) {
  ChartSetUp s(sheet::VgaEdition(), WorkedExample(core::Edition::Vga, {{1, 5}, {6, 30000}}), 12);
  const Raster r = s.Draw({'L', 'G'});
  const std::string last = AxisLabel(s.figures.xmax, false);
  ASSERT_EQ(last.size(), 8u) << "the example must give a long label: " << last;
  EXPECT_EQ(TextAt(r, 57, 71, 8, colour::Yellow), " *" + last.substr(1, 6));
  const std::string third = AxisLabel(3 * s.figures.xmax / 8, false);
  ASSERT_EQ(third.size(), 8u) << third;
  EXPECT_EQ(TextAt(r, 57, 31, 8, colour::Yellow), " *" + third.substr(1, 6));
  const std::string second = AxisLabel(2 * s.figures.xmax / 8, false);
  ASSERT_EQ(second.size(), 7u) << second;
  EXPECT_EQ(TextAt(r, 57, 23, 8, colour::Yellow), " " + second) << "ends in the column under its tick";
}

TEST(DrawChart, VgaChartsWithTilesAndDottedLines) {
  ChartSetUp s(sheet::VgaEdition(), WorkedExample(core::Edition::Vga), 12);
  const Raster r = s.Draw({'L', 'G'});
  EXPECT_EQ(r.Geometry().fontHeight, 8);
  EXPECT_NEAR(s.figures.xmax, 42.224, 0.0005);
  EXPECT_EQ(TextAt(r, 1, 1, 80, colour::LightRed), std::string(14, ' ') + Title + " ");
  EXPECT_EQ(Trim(TextAt(r, 57, 74, 5, colour::Yellow)), "42.22");
  EXPECT_EQ(Trim(TextAt(r, 57, 18, 5, colour::Yellow)),
            AxisLabel(42.224 / 8, false)) << "eight x labels, 8 columns apart";
  EXPECT_EQ(Trim(TextAt(r, 60, 1, 80, colour::LightRed)),
            "Ladenpreis-Grafik   (X-Achse = Preise, Y-Achse = Gesamtumsatz/Gesamtkosten)");
  for (int j = 13, row = 3; j >= 1; --j, row += 4)
    EXPECT_EQ(Trim(TextAt(r, row, 1, 12, colour::Yellow)),
              AxisLabel(j * s.figures.ymax / 13, false)) << "y label " << j;
  // Tiles: every fourth pixel light green in the profit area, light red in
  // the loss area, black between.
  EXPECT_EQ(r.At(XR - 8, 40), colour::LightGreen);
  EXPECT_EQ(r.At(XR - 7, 40), colour::Black);
  EXPECT_EQ(r.At(XR - 4, 40), colour::LightGreen);
  EXPECT_EQ(r.At(XL + 8, 300), colour::LightRed);
  EXPECT_EQ(r.At(XL + 9, 300), colour::Black);
  // The dotted line from the cost curve's end down to the axis at the right.
  int x = XR - 1;
  while (x > XL && r.At(x, 431) != colour::BrightWhite) --x;
  const int dots = CountColour(r, x, 300, x, 340, colour::BrightWhite);
  EXPECT_EQ(dots, 20 + (r.At(x, 300) == colour::BrightWhite)) << "every other pixel at x " << x;
  ExpectGolden(r, "vga-LG");

  ChartSetUp db(sheet::VgaEdition(), WorkedExample(core::Edition::Vga), 12);
  const Raster rdb = db.Draw({'V', 'G', true});
  EXPECT_NEAR(db.figures.xmax, 2077.35, 0.01) << "DB-Verkaufsauflage";
  EXPECT_EQ(TextAt(rdb, 57, 75, 4, colour::Yellow), "2077");
  ExpectGolden(rdb, "vga-db-VG");
}

}  // namespace
}  // namespace lora::charts
