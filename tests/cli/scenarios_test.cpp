// The scenarios beside the sheet: the price and print-run grid, the
// comparison of calculations and the target solved, each against the
// sheet's own figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "cli/comparison.h"
#include "cli/goal_seek.h"
#include "cli/grid.h"
#include "cli/named_calculation.h"
#include "cli/number_args.h"
#include "core/calc_record.h"
#include "core/number_text.h"
#include "platform/keys.h"
#include "sheet/sheet.h"
#include "tests/cli/cli_fixture.h"
#include "tests/program_fixture.h"
#include "tests/editions.h"
#include "tests/matchers.h"

namespace lora::cli {
namespace {

using ::testing::EndsWith;
using ::testing::StartsWith;
using lora::testing::ContainsBytes;
using namespace lora::cli::testing;

using lora::testing::Editions;

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char may hold for bytes above 127. The tests use this to get the program name as it
// stands in messages and in the help examples.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The worked example with some inputs changed.
std::map<int, std::string> Example(const std::map<int, std::string>& changes) {
  // WorkedExample is copied, so one test's changes cannot leak into another. A field number that
  // is not yet in the map is added, one that is there is replaced.
  std::map<int, std::string> inputs = WorkedExample;
  for (const auto& [field, value] : changes) inputs[field] = value;
  return inputs;
}

// The results the sheet shows with `value` typed into input `field` of the
// calculation: the sheet's recalculation after a changed field, step by
// step.
std::vector<double> TypedIntoTheSheet(const sheet::Calculation& c, int field, double value) {
  core::CalcRecord record = c.record;
  record.inputs[field] = value;
  core::CarryDetailSums(record);
  for (double& input : record.inputs) input = core::InputRange(input);
  core::ResultTable results = c.results;
  core::Calculate(record, results);
  for (double& result : results.values) result = core::ResultRange(result);
  return results.values;
}

// One calculation file loaded as F6 loads it.
class Loaded {
 public:
  Loaded(const sheet::EditionSettings& ed, const std::map<int, std::string>& inputs) {
    dir.Write("T.DAT", CalcFile("Titel", inputs, true));
    calculation = std::make_unique<NamedCalculation>(ed, dir.Path(), "T", [](const std::string&) {});
  }
  const sheet::Calculation& P() { return calculation->Calc(); }
  double Result(int row) { return P().results.values[row]; }

  // The folder is declared before the calculation, so it is destroyed after it. Swapping the two
  // members would remove the folder while the calculation still exists.
  TempDir dir;
  std::unique_ptr<NamedCalculation> calculation;
};

TEST(Grid, TheWorkedExamplesDefaultGridWithItsThresholds) {
  for (const sheet::EditionSettings* ed : Editions()) {
    SCOPED_TRACE(ed->programName);
    Folder f;
    const Outcome run = RunOptions(*ed, f.dir.Path(), {"--tabelle", "ALPHA"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_GE(lines.size(), 12u) << run.out;
    EXPECT_EQ(lines[0], "ALPHA.DAT  Wanderf\u00fchrer Allg\u00e4u");
    EXPECT_EQ(Words(lines[3]), (std::vector<std::string>{"Lp", "\\", "Aufl.", "500", "750", "1000*", "1500", "2000", "DA", "I"}));
    EXPECT_EQ(Words(lines[5])[0], "16.00");
    // The file's own pair, its profit as on the sheet (-3,510.280); the
    // break-even copies at 20 (the VGA edition limits them to the copies
    // sold plus one: none).
    const std::vector<std::string> own = Words(lines[7]);
    ASSERT_EQ(own.size(), 7u) << lines[7];
    EXPECT_EQ(own[0], "20.00*");
    EXPECT_EQ(own[3], "-3510*");
    EXPECT_EQ(own[6], ed->edition == core::Edition::Vga ? "-" : "1499");
    EXPECT_EQ(Words(lines[9])[0], "24.00");
    const std::vector<std::string> minimum = Words(lines[10]);
    ASSERT_EQ(minimum.size(), 7u) << lines[10];
    EXPECT_EQ(minimum[4], "33.27");  // Mindest-Lp I at 1000 copies
    // Marked are the file's price, its copies and the one cell of both.
    for (std::size_t i = 3; i <= 10; ++i)
      EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), '*'), i == 3 ? 1 : i == 7 ? 2 : 0) << lines[i];
    for (const std::string& line : lines) EXPECT_LE(Characters(line), 80) << line;
  }
}

// Every cell is what the sheet shows when the price and the copies are
// typed into it.
TEST(Grid, EachFigureIsTheSheetsWithThoseValuesTyped) {
  struct Case {
    const char* price;
    const char* copies;
  };
  for (const sheet::EditionSettings* ed : Editions()) {
    for (const Case& c : {Case{"24", "2000"}, Case{"16", "500"}, Case{"31.9", "1250"}}) {
      SCOPED_TRACE(ed->programName + " " + c.price + " " + c.copies);
      lora::testing::ProgramFixture f(*ed);
      f.dir.Write("ALPHA.DAT", CalcFile("Titel", Example({{17, " 2500 "}}), true));
      const core::ThresholdRows& t = core::ThresholdRowsOf(ed->edition);
      NamedCalculation calculation(*ed, f.dir.Path(), "ALPHA", [](const std::string&) {});
      const Grid grid = ComputeGrid(calculation.Calc(), {std::stod(c.price)}, {std::stod(c.copies)});
      std::string profit, minPrice, cover;
      // The price first: the break-even copies of its row (the file's copies
      // sold); then the copies: the profit of the cell and the break-even
      // price of its column (Mindest-Lp I does not depend on the price).
      f.Key(platform::keys::F(6)).Key(platform::keys::F(10)).Enter(c.price).Then([&] {
        cover = f.Text(ed->firstRow + t.cover1, sheet::ResultValueCol, 17);
      });
      f.Enter(c.copies).Then([&] {
        profit = f.Text(ed->firstRow + core::ProfitRow, sheet::ResultValueCol, 17);
        minPrice = f.Text(ed->firstRow + t.minPrice1, sheet::ResultValueCol, 17);
      });
      f.Quit();
      f.Run();
      EXPECT_EQ(profit, core::FormatResultPicture(grid.profit[0][0]));
      EXPECT_EQ(minPrice, core::FormatResultPicture(grid.minPriceI[0]));
      EXPECT_EQ(cover, core::FormatResultPicture(grid.coverI[0]));
    }
  }
}

// Records of both editions: the guarantee reached and not reached, a
// guarantee that bends the profit inside the range solved, zero copies, a
// price where revenue is negative, royalties of every kind.
const std::vector<std::map<int, std::string>>& Records() {
  // Built on the first call and then shared. The goal tests name a record only by its index in the
  // trace: 0 is the worked example, 4 has no copies sold, 5 has a discount of 120 %, and 6 sets
  // the royalty fields. Inserting a record in the middle renumbers those after it.
  static const std::vector<std::map<int, std::string>> records = {
      WorkedExample,
      Example({{17, " 2500 "}}),
      Example({{0, " 45 "}}),
      Example({{0, " 45 "}, {17, " 6000 "}}),
      Example({{1, " 0 "}}),
      Example({{3, " 120 "}}),
      Example({{8, " 2 "}, {9, " 1 "}, {10, " 1.5 "}, {11, " .2 "}, {12, " 300 "}, {14, " 3 "}, {15, " 2 "},
               {16, " .4 "}, {17, " 4000 "}}),
  };
  return records;
}

// A profit of 0 and a margin of the profit rate are what the sheet's
// thresholds solve in closed form: Mindest-Lp I and DS-Ladenpreis by price,
// DS-Verkaufsauflage and (the VGA edition's) Verkaufsauflage I by copies,
// each with the print run following the copies sold. A threshold of 0 is a
// target that cannot be reached.
TEST(Goal, TheSheetsThresholdsAreTheTargetsSolved) {
  for (const sheet::EditionSettings* ed : Editions()) {
    for (std::size_t i = 0; i < Records().size(); ++i) {
      SCOPED_TRACE(ed->programName + " record " + std::to_string(i));
      Loaded file(*ed, Records()[i]);
      Loaded vga(sheet::VgaEdition(), Records()[i]);
      const core::ThresholdRows& t = core::ThresholdRowsOf(ed->edition);
      struct Check {
        Target target;
        double goal;
        bool byPrice;
        double threshold;
      };
      const Check checks[] = {
          {Target::Profit, 0, true, file.Result(t.minPrice1)},
          {Target::Margin, 10, true, file.Result(t.dsPrice)},
          {Target::Margin, 10, false, file.Result(t.dsCopies)},
          {Target::Profit, 0, false, vga.Result(core::ThresholdRowsOf(core::Edition::Vga).sale1)},
      };
      for (const Check& c : checks) {
        SCOPED_TRACE(std::string(c.target == Target::Profit ? "profit " : "margin ") + (c.byPrice ? "price" : "copies"));
        const GoalResult result = SolveGoal(file.P(), c.target, c.goal);
        const GoalAnswer& a = c.byPrice ? result.price : result.copies;
        EXPECT_EQ(a.reached, c.threshold != 0) << a.value << " " << a.reason;
        if (!a.reached) continue;
        EXPECT_NEAR(a.value, c.threshold, 1e-6 * std::max(1.0, c.threshold));
        EXPECT_NEAR(a.shown, c.goal, 0.0005);
      }
    }
  }
}

// Other targets: the answer, typed into the sheet, shows the target to the
// cent (or the thousandth of a percent), and a cent or a hundredth of a copy
// less does not reach it.
TEST(Goal, AnyTargetIsReachedToACentAndNotBefore) {
  for (const sheet::EditionSettings* ed : Editions()) {
    for (std::size_t i = 0; i < Records().size(); ++i) {
      for (const auto& [target, goal] : {std::pair{Target::Profit, 5000.0}, std::pair{Target::Profit, -2000.0},
                                         std::pair{Target::Margin, 3.5}, std::pair{Target::Profit, 1234.56}}) {
        SCOPED_TRACE(ed->programName + " record " + std::to_string(i) + " goal " + std::to_string(goal));
        Loaded file(*ed, Records()[i]);
        const GoalResult result = SolveGoal(file.P(), target, goal);
        for (const auto& [field, a] : {std::pair{0, result.price}, std::pair{1, result.copies}}) {
          SCOPED_TRACE(field == 0 ? "by price" : "by copies");
          if (!a.reached) {
            EXPECT_FALSE(a.reason.empty());
            continue;
          }
          auto shownWith = [&](double value) {
            return TypedIntoTheSheet(file.P(), field, value)[target == Target::Profit ? core::ProfitRow
                                                                                       : core::ProfitPercentRow];
          };
          EXPECT_NEAR(shownWith(a.value), goal, target == Target::Profit ? 0.005 : 0.0005);
          EXPECT_DOUBLE_EQ(a.shown, shownWith(a.value));
          if (a.value >= 0.01) {
            EXPECT_LT(shownWith(a.value - 0.01), goal) << "a cent below " << a.value;
          }
        }
      }
    }
  }
}

// A profit the figure reaches only at the field's largest value,
// 999,999.99, rising or falling towards it: that value is the answer.
TEST(Goal, ATargetReachedOnlyAtTheLargestValueIsFound) {
  constexpr double Largest = 999999.99;
  const std::pair<const char*, std::map<int, std::string>> files[] = {{"rising", WorkedExample},
                                                                     {"falling", Example({{3, " 120 "}})}};
  for (const sheet::EditionSettings* ed : Editions()) {
    for (const auto& [what, inputs] : files) {
      for (int field : {0, 1}) {
        SCOPED_TRACE(ed->programName + " " + what + (field == 0 ? " by price" : " by copies"));
        Loaded file(*ed, inputs);
        const double goal = sheet::Trial(file.P()).Set({{field, Largest}}).Calculated().values[core::ProfitRow];
        const GoalResult result = SolveGoal(file.P(), Target::Profit, goal);
        const GoalAnswer& a = field == 0 ? result.price : result.copies;
        ASSERT_TRUE(a.reached) << a.reason;
        EXPECT_EQ(a.value, Largest);
        EXPECT_EQ(a.shown, goal);
      }
    }
  }
}

// A calculation file whose five rates (lines 22 to 26) are `rates`.
std::string WithRates(std::string file, const std::vector<std::string>& rates) {
  std::size_t pos = 0;
  for (int line = 0; line < 21; ++line) pos = file.find("\r\n", pos) + 2;
  for (const std::string& rate : rates) {
    const std::size_t end = file.find("\r\n", pos);
    file.replace(pos, end - pos, rate);
    pos = file.find("\r\n", pos) + 2;
  }
  return file;
}

// Files, targets and fields that cannot be reached, one for each reason:
// how the figure runs over the field from 0 to 999,999.99.
struct CourseCase {
  const char* what;
  std::map<int, std::string> inputs;
  std::vector<std::string> rates;  // empty: 7, 10, 5, 20, 10
  Target target;
  double goal;
  int field;  // 0 the price, 1 the copies sold
  Course course;
};

// No VAT and none of the rates of revenue; all royalties credited on the
// retail price against a guarantee of 5000, no other costs: the profit
// rises to 0 where the royalties reach the guarantee and stays there.
const std::map<int, std::string> Level = {{0, " 20 "}, {1, " 1000 "}, {13, " 100 "}, {17, " 5000 "}};
const std::vector<std::string> NoRates = {" 0 ", " 0 ", " 0 ", " 0 ", " 10 "};
// No fixed costs at all and no guarantee: the margin is the same at every
// price and every number of copies.
const std::map<int, std::string> Proportional = {{0, " 20 "}, {1, " 1000 "}, {3, " 40 "}, {13, " 10 "}};

const std::vector<CourseCase>& CourseCases() {
  static const std::vector<CourseCase> cases = {
      {"discount above 100", Example({{3, " 120 "}}), {}, Target::Margin, 5, 0, Course::NoRevenue},
      {"discount above 100", Example({{3, " 120 "}}), {}, Target::Margin, 5, 1, Course::NoRevenue},
      {"no copies sold", Example({{1, " 0 "}}), {}, Target::Profit, 0, 0, Course::Constant},
      {"costs proportional", Proportional, {}, Target::Margin, 50, 0, Course::Constant},
      {"costs proportional", Proportional, {}, Target::Margin, 50, 1, Course::Constant},
      {"discount above 100", Example({{3, " 120 "}}), {}, Target::Profit, 0, 0, Course::Falls},
      {"discount above 100", Example({{3, " 120 "}}), {}, Target::Profit, 0, 1, Course::Falls},
      // No revenue; the guarantee is paid until the credited royalties pass it at 15.
      {"discount 100", Example({{3, " 100 "}}), {}, Target::Profit, 0, 0, Course::Falls},
      // Other revenue makes up for the fixed costs and the guarantee: the
      // margin stays until the guarantee is passed at 15, then falls.
      {"other revenue of fixed costs and guarantee", Example({{19, " 10400 "}}), {}, Target::Margin, 70, 0, Course::Falls},
      // 80 % credited royalties on the retail price: after the guarantee of
      // 50,000 is reached at 62.50, each euro more costs more than it brings.
      {"high royalty", Example({{13, " 80 "}, {17, " 50000 "}}), {}, Target::Profit, 0, 0, Course::Peak},
      {"high royalty, other revenue", Example({{13, " 80 "}, {17, " 50000 "}, {19, " 20000 "}}), {}, Target::Margin, 10, 0,
       Course::Peak},
      {"level", Level, NoRates, Target::Profit, 100, 0, Course::Plateau},
      {"level", Level, NoRates, Target::Profit, 100, 1, Course::Plateau},
      {"level", Level, NoRates, Target::Margin, 5, 0, Course::Plateau},
      {"worked example", WorkedExample, {}, Target::Margin, 50, 0, Course::RisesToLimit},
      {"worked example", WorkedExample, {}, Target::Margin, 10, 1, Course::RisesToLimit},
      {"worked example", WorkedExample, {}, Target::Profit, 999999999, 0, Course::RisesBeyondRange},
      {"worked example", WorkedExample, {}, Target::Profit, 999999999, 1, Course::RisesBeyondRange},
      {"one copy, high fixed costs", Example({{1, " 1 "}, {6, " 500000 "}}), {}, Target::Margin, 10, 0,
       Course::RisesBeyondRange},
      {"worked example", WorkedExample, {}, Target::Profit, -20000, 0, Course::AboveFromStart},
      {"worked example", WorkedExample, {}, Target::Profit, -20000, 1, Course::AboveFromStart},
      {"level", Level, NoRates, Target::Profit, -6000, 0, Course::AboveFromStart},
      {"other revenue", Example({{19, " 20000 "}}), {}, Target::Margin, 10, 0, Course::FallsToLimit},
      {"other revenue of fixed costs and guarantee", Example({{19, " 10400 "}}), {}, Target::Margin, 30, 0,
       Course::FallsToLimit},
      {"discount above 100", Example({{3, " 120 "}}), {}, Target::Profit, -999999999, 0, Course::FallsBeyondRange},
      {"discount above 100", Example({{3, " 120 "}}), {}, Target::Profit, -999999999, 1, Course::FallsBeyondRange},
      {"one copy, high other revenue", Example({{1, " 1 "}, {19, " 999999 "}}), {}, Target::Margin, 100, 0,
       Course::FallsBeyondRange},
  };
  return cases;
}

// Every reason is checked against the sheet's own calculation at many
// values of the field (and, for what lies beyond, above 999,999.99): that
// the figure rises, falls or stays where the reason says, that it keeps
// below or above the target, and the figures the reason names.
TEST(Goal, EveryReasonIsTheCourseOfTheSheetsFigure) {
  constexpr double Largest = 999999.99;
  for (const sheet::EditionSettings* ed : Editions()) {
    for (const CourseCase& c : CourseCases()) {
      SCOPED_TRACE(ed->programName + " " + c.what + (c.target == Target::Profit ? " profit " : " margin ") +
                   std::to_string(c.goal) + (c.field == 0 ? " by price" : " by copies"));
      TempDir dir;
      const std::string file = CalcFile("Titel", c.inputs, true);
      dir.Write("T.DAT", c.rates.empty() ? file : WithRates(file, c.rates));
      NamedCalculation calculation(*ed, dir.Path(), "T", [](const std::string&) {});
      const sheet::Calculation& p = calculation.Calc();
      const GoalResult result = SolveGoal(p, c.target, c.goal);
      const GoalAnswer& a = c.field == 0 ? result.price : result.copies;
      ASSERT_FALSE(a.reached) << a.value;
      EXPECT_EQ(a.course, c.course) << a.reason;
      EXPECT_FALSE(a.reason.empty());

      // The sheet's calculation with the field at x.
      const core::CalcRecord record = p.record;
      const bool margin = c.target == Target::Margin;
      auto calculated = [&](double x, int row) {
        core::CalcRecord r = record;
        r.inputs[c.field] = x;
        core::ResultTable t = p.results;
        core::Calculate(r, t);
        return t.values[row];
      };
      auto figure = [&](double x) { return calculated(x, margin ? core::ProfitPercentRow : core::ProfitRow); };
      // From 0 (a margin from 0.01, where there is revenue) to the largest
      // value, closely spaced towards 0, with the places the reason names.
      const double low = margin ? 0.01 : 0;
      std::vector<double> xs = {low, Largest};
      for (int k = 0; k <= 3000; ++k) xs.push_back(0.01 * std::pow(Largest / 0.01, k / 3000.0));
      for (double x : {a.at, a.from})
        if (x > low && x < Largest) xs.insert(xs.end(), {x, x * (1 - 1e-6), x * (1 + 1e-6)});
      std::sort(xs.begin(), xs.end());
      std::erase_if(xs, [&](double x) { return x < low || x > Largest; });
      std::vector<double> fs;
      for (double x : xs) fs.push_back(figure(x));
      const double lowest = *std::min_element(fs.begin(), fs.end());
      const double highest = *std::max_element(fs.begin(), fs.end());

      auto slack = [](double f) { return 1e-9 * std::max(1.0, std::fabs(f)); };
      // Rising (+1), falling (-1) or the same (0) on [from, to].
      auto runs = [&](double from, double to, int direction) {
        for (std::size_t j = 0; j + 1 < xs.size(); ++j) {
          if (xs[j] < from || xs[j + 1] > to) continue;
          const double d = fs[j + 1] - fs[j];
          const bool ok = direction > 0   ? d >= -slack(fs[j])
                          : direction < 0 ? d <= slack(fs[j])
                                          : std::fabs(d) < 0.0005;
          if (!ok) return ::testing::AssertionFailure() << "at " << xs[j] << ": " << fs[j] << " then " << fs[j + 1];
        }
        return ::testing::AssertionSuccess();
      };
      auto near = [](double a, double b) { return std::fabs(a - b) < 0.0005 + 1e-9 * std::fabs(b); };
      // Far beyond the field's values: where a margin tends to, and whether
      // the target is reached at all.
      const std::vector<double> beyond = {2 * Largest, 10 * Largest, 1e3 * Largest, 1e6 * Largest, 1e9 * Largest};
      auto reachedBeyond = [&](bool rising) {
        return std::any_of(beyond.begin(), beyond.end(),
                           [&](double x) { return rising ? figure(x) >= c.goal : figure(x) <= c.goal; });
      };

      switch (c.course) {
        case Course::Reached:
          break;
        case Course::NoRevenue:
          for (double x : xs) EXPECT_LE(calculated(x, core::RevenueRow), 0) << x;
          break;
        case Course::Constant:
          EXPECT_TRUE(runs(low, Largest, 0));
          EXPECT_TRUE(near(a.extreme, fs.back()));
          break;
        case Course::Falls:
          EXPECT_TRUE(runs(low, Largest, -1));
          EXPECT_TRUE(near(a.extreme, highest));
          EXPECT_TRUE(runs(low, a.at, 0));
          EXPECT_LT(figure(a.at * (1 + 1e-3) + 1e-3), a.extreme - 0.0005);
          break;
        case Course::Peak:
        case Course::Plateau:
          EXPECT_TRUE(runs(low, a.at, +1));
          EXPECT_TRUE(runs(a.at, Largest, c.course == Course::Peak ? -1 : 0));
          EXPECT_TRUE(near(a.extreme, highest));
          EXPECT_TRUE(near(a.extreme, figure(a.at)));
          EXPECT_LT(fs.front(), a.extreme);
          if (c.course == Course::Peak) {
            EXPECT_LT(fs.back(), a.extreme);
          }
          break;
        case Course::RisesToLimit:
          EXPECT_TRUE(runs(low, Largest, +1));
          EXPECT_LE(a.limit, c.goal);
          EXPECT_LT(highest, a.limit);
          EXPECT_NEAR(figure(1e9 * Largest), a.limit, 1e-3);
          EXPECT_FALSE(reachedBeyond(true));
          break;
        case Course::RisesBeyondRange:
          EXPECT_TRUE(runs(low, Largest, +1));
          EXPECT_TRUE(near(a.extreme, fs.back()));
          EXPECT_TRUE(reachedBeyond(true));
          break;
        case Course::AboveFromStart:
          EXPECT_TRUE(runs(low, Largest, +1));
          EXPECT_TRUE(near(a.extreme, fs.front()));
          EXPECT_TRUE(near(a.extreme, lowest));
          EXPECT_EQ(low, 0);
          if (a.at < Largest) {
            EXPECT_TRUE(runs(a.at, Largest, 0));
            EXPECT_GT(figure(a.at), a.extreme + 0.0005);
          }
          break;
        case Course::FallsToLimit:
          EXPECT_TRUE(runs(a.from, Largest, -1));
          EXPECT_TRUE(runs(low, a.from, 0));
          EXPECT_GE(a.limit, c.goal);
          EXPECT_GT(lowest, a.limit);
          EXPECT_NEAR(figure(1e9 * Largest), a.limit, 1e-3);
          EXPECT_FALSE(reachedBeyond(false));
          break;
        case Course::FallsBeyondRange:
          EXPECT_TRUE(runs(a.from, Largest, -1));
          EXPECT_TRUE(runs(low, a.from, 0));
          EXPECT_TRUE(near(a.extreme, fs.back()));
          EXPECT_TRUE(reachedBeyond(false));
          break;
      }
      // Below the target everywhere or above it everywhere, as the reason says.
      const bool above = c.course == Course::AboveFromStart || c.course == Course::FallsToLimit ||
                         c.course == Course::FallsBeyondRange;
      if (c.course != Course::NoRevenue && c.course != Course::Constant) {
        if (above) {
          EXPECT_GT(lowest, c.goal);
        } else {
          EXPECT_LT(highest, c.goal);
        }
      }
    }
  }
}

// The words of the reasons, with the figures they name.
TEST(Goal, WhyATargetCannotBeReached) {
  struct Case {
    std::map<int, std::string> inputs;
    Target target;
    double goal;
    const char* price;
    const char* copies;
  };
  const Case cases[] = {
      {WorkedExample, Target::Margin, 10, "", "die Gewinnspanne steigt mit der Verkaufsauflage nur gegen 7.042 %"},
      {Example({{1, " 0 "}}), Target::Profit, 0, "der Gewinn h\u00e4ngt hier nicht vom Ladenpreis ab (immer -5,800.000)", ""},
      {Example({{3, " 120 "}}), Target::Profit, 0,
       "der Gewinn sinkt mit steigendem Ladenpreis (h\u00f6chstens -10,300.000 bei Ladenpreis 0)",
       "der Gewinn sinkt mit steigender Verkaufsauflage (h\u00f6chstens -5,800.000 bei Verkaufsauflage 0)"},
      {Example({{3, " 120 "}}), Target::Margin, 5, "ohne positiven Umsatz keine Gewinnspanne",
       "ohne positiven Umsatz keine Gewinnspanne"},
      {WorkedExample, Target::Profit, -20000, "der Gewinn liegt schon bei Ladenpreis 0 dar\u00fcber (-10,300.000) und steigt",
       "der Gewinn liegt schon bei Verkaufsauflage 0 dar\u00fcber (-5,800.000) und steigt"},
      {Example({{3, " 100 "}}), Target::Profit, 0,
       "der Gewinn bleibt bis Ladenpreis 15.000 bei -10,300.000 und sinkt dann",
       "der Gewinn sinkt mit steigender Verkaufsauflage (h\u00f6chstens -5,800.000 bei Verkaufsauflage 0)"},
      {Example({{13, " 80 "}, {17, " 50000 "}}), Target::Profit, 0,
       "der Gewinn steigt bis Ladenpreis 62.500 auf -36,019.626 und sinkt dann",
       "der Gewinn steigt bis Verkaufsauflage 3,125.000 auf -45,582.126 und sinkt dann"},
      {Example({{19, " 10400 "}}), Target::Margin, 30, "die Gewinnspanne sinkt ab Ladenpreis 15.000 nur gegen 47.167 %", ""},
      {Example({{19, " 20000 "}}), Target::Margin, 10, "die Gewinnspanne sinkt mit steigendem Ladenpreis nur gegen 47.167 %", ""},
      {WorkedExample, Target::Profit, 999999999,
       "der Gewinn steigt mit dem Ladenpreis, erreicht das Ziel aber erst \u00fcber 999,999.990 (bei 999,999.990: "
       "264,477,178.664)",
       "der Gewinn steigt mit der Verkaufsauflage, erreicht das Ziel aber erst \u00fcber 999,999.990 (bei 999,999.990: "
       "785,419.618)"},
  };
  for (const Case& c : cases) {
    for (const sheet::EditionSettings* ed : Editions()) {
      SCOPED_TRACE(ed->programName + " " + c.price + " / " + c.copies);
      Loaded file(*ed, c.inputs);
      const GoalResult result = SolveGoal(file.P(), c.target, c.goal);
      EXPECT_EQ(result.price.reached ? "" : result.price.reason, c.price);
      EXPECT_EQ(result.copies.reached ? "" : result.copies.reason, c.copies);
    }
  }
  Folder f;
  f.dir.Write("LEVEL.DAT", WithRates(CalcFile("Titel", Level, true), NoRates));
  Outcome run = RunOptions(sheet::GeneralEdition(), f.dir.Path(), {"--ziel", "LEVEL", "--spanne", "5"}, 200);
  EXPECT_THAT(run.out, ContainsBytes("nicht erreichbar: die Gewinnspanne steigt bis Ladenpreis 5.000 auf 0.000 % und "
                                     "bleibt dann dabei\n"));
  // In 80 columns a long reason goes on under its beginning.
  run = RunOptions(sheet::GeneralEdition(), f.dir.Path(), {"--ziel", "ALPHA", "--gewinn", "999999999"}, 80);
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_GE(lines.size(), 6u) << run.out;
  std::string reason;
  for (std::size_t i = 3; i < lines.size(); ++i) {
    EXPECT_LE(Characters(lines[i]), 80) << lines[i];
    if (lines[i].rfind("Verkaufsauflage", 0) == 0) break;
    reason += (reason.empty() ? "" : " ") + lines[i].substr(lines[i].find("  ") + 1);
  }
  EXPECT_EQ(Words(reason), Words("nicht erreichbar: der Gewinn steigt mit dem Ladenpreis, erreicht das Ziel aber erst "
                                 "\u00fcber 999,999.990 (bei 999,999.990: 264,477,178.664)"));
}

TEST(Goal, TextAndCsv) {
  Folder f;
  Outcome run = RunOptions(sheet::GeneralEdition(), f.dir.Path(), {"--ziel", "ALPHA", "--gewinn", "0"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "ALPHA.DAT  Wanderf\u00fchrer Allg\u00e4u\n"
            "Ziel: Gewinn 0.000, alles \u00fcbrige wie in der Datei\n"
            "\n"
            "Ladenpreis bei Verkaufsauflage 1000.00:     33.272  (Gewinn dann 0.000)\n"
            "Verkaufsauflage bei Ladenpreis 20.00:    5,444.970  (Gewinn dann 0.000)\n");
  run = RunOptions(sheet::VgaEdition(), f.dir.Path(), {"--ziel", "alpha.dat", "--spanne", "10", "--csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.out.substr(0, 3), "\xEF\xBB\xBF");
  const auto rows = ReadCsv(run.out.substr(3));
  ASSERT_EQ(rows.size(), 3u) << run.out;
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Gesucht", "Wert", "Hinweis"}));
  EXPECT_EQ(rows[1][0], "Ladenpreis");
  EXPECT_NEAR(GermanNumber(rows[1][1]), 42.2242152466368, 1e-9);
  EXPECT_EQ(rows[1][2], "");
  EXPECT_EQ(rows[2], (std::vector<std::string>{"Verkaufsauflage", "",
                                               "nicht erreichbar: die Gewinnspanne steigt mit der Verkaufsauflage nur "
                                               "gegen 7.042 %"}));
}

TEST(Grid, TheCsvReadsBackWithTheSameFigures) {
  Folder f;
  const Outcome run =
      RunOptions(sheet::GeneralEdition(), f.dir.Path(), {"--tabelle", "ALPHA", "--csv", "--preise", "18 20", "24,80", "--auflagen", "0", "1000"});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.out.substr(0, 3), "\xEF\xBB\xBF");
  const auto rows = ReadCsv(run.out.substr(3));
  ASSERT_EQ(rows.size(), 5u) << run.out;
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Ladenpreis / Verkaufsauflage", "0", "1000", "Deckungsauflage I"}));
  EXPECT_EQ(rows[1][0], "18");
  EXPECT_EQ(rows[3][0], "24,8");
  EXPECT_EQ(rows[4][0], "Mindest-Lp I");
  Loaded file(sheet::GeneralEdition(), WorkedExample);
  const Grid grid = ComputeGrid(file.P(), {18, 20, 24.8}, {0, 1000});
  for (std::size_t r = 0; r < 3; ++r) {
    SCOPED_TRACE(rows[r + 1][0]);
    ASSERT_EQ(rows[r + 1].size(), 4u);
    for (std::size_t c = 0; c < 2; ++c)
      EXPECT_NEAR(GermanNumber(rows[r + 1][c + 1]), grid.profit[r][c], 1e-9) << "column " << c + 1;
    EXPECT_NEAR(GermanNumber(rows[r + 1][3]), grid.coverI[r], 1e-9);
  }
  EXPECT_NEAR(GermanNumber(rows[2][2]), -3510.28037383178, 1e-9);
  EXPECT_NEAR(GermanNumber(rows[2][3]), 1499.136, 0.0005);
  EXPECT_NEAR(GermanNumber(rows[4][2]), 33.272, 0.0005);
  // No copies sold: only the fixed costs, and no break-even price.
  EXPECT_NEAR(GermanNumber(rows[1][1]), -5800, 1e-9);
  EXPECT_EQ(rows[4][1], "0");
}

TEST(Grid, ManyColumnsGoIntoBlocksThatFitTheWidth) {
  Folder f;
  std::string copies;
  for (int n = 1; n <= 14; ++n) copies += std::to_string(n * 500) + " ";
  for (int width : {80, 132}) {
    SCOPED_TRACE(::testing::Message() << "width " << width);
    const Outcome run = RunOptions(sheet::VgaEdition(), f.dir.Path(), {"--tabelle", "ALPHA", "--auflagen", copies}, width);
    ASSERT_EQ(run.status, 0) << run.err;
    int blocks = 0;
    for (const std::string& line : Lines(run.out)) {
      EXPECT_LE(Characters(line), width) << line;
      if (line.rfind("Lp \\ Aufl.", 0) == 0) ++blocks;
    }
    EXPECT_EQ(blocks, width == 80 ? 2 : 1) << run.out;
    for (const char* figure : {"7000", "1000*", "-3510*", "33.27"}) EXPECT_THAT(run.out, ContainsBytes(figure));
  }
}

// The blocks of a grid table: the head line of each and the width of the
// rule under it, which is as wide as the block.
struct GridBlock {
  std::string head;
  int width;
};
std::vector<GridBlock> GridBlocks(const std::string& table) {
  const std::vector<std::string> lines = Lines(table);
  std::vector<GridBlock> blocks;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i].rfind("Lp \\ Aufl.", 0) == 0) blocks.push_back({lines[i], Characters(lines[i + 1])});
  return blocks;
}

// A block takes columns as long as it fits the width, also exactly; one
// column more and it goes into the next block, the copies columns in their
// order, Deckungsauflage I last. The last column with the file's mark and
// without it (its lines then end before the mark's place).
TEST(Grid, ABlockTakesTheColumnsThatFitItsWidthExactly) {
  Loaded file(sheet::GeneralEdition(), WorkedExample);
  // 100 to 1000, the file's copies last; 1000 to 1900, the file's first.
  for (int first : {100, 1000}) {
    SCOPED_TRACE(::testing::Message() << "first " << first);
    std::vector<double> copies;
    for (int n = 0; n < 10; ++n) copies.push_back(first + n * 100);
    const int lastCopies = static_cast<int>(copies.back());
    const std::string last = std::to_string(lastCopies) + (lastCopies == 1000 ? "*" : "");
    SCOPED_TRACE("the last column " + last);
    const Grid grid = ComputeGrid(file.P(), {18, 20, 24}, copies);
    auto blocks = [&](int width) {
      const std::vector<GridBlock> b = GridBlocks(GridTable(grid, "T.DAT", "Titel", width));
      for (const GridBlock& block : b) EXPECT_LE(block.width, width) << block.head;
      return b;
    };
    const std::vector<std::string> coverAlone = {"Lp", "\\", "Aufl.", "DA", "I"};

    const std::vector<GridBlock> one = blocks(1000);
    ASSERT_EQ(one.size(), 1u);
    const int whole = one[0].width;
    EXPECT_EQ(blocks(whole).size(), 1u) << "Deckungsauflage I fits exactly";
    const std::vector<GridBlock> two = blocks(whole - 1);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(Words(two[1].head), coverAlone);
    ASSERT_THAT(two[0].head, EndsWith(" " + last));

    const int copiesOnly = two[0].width;
    ASSERT_GT(copiesOnly, 80);
    const std::vector<GridBlock> exact = blocks(copiesOnly);
    ASSERT_EQ(exact.size(), 2u);
    EXPECT_EQ(exact[0].head, two[0].head) << "the last copies column fits exactly";
    EXPECT_EQ(Words(exact[1].head), coverAlone);
    const std::vector<GridBlock> moved = blocks(copiesOnly - 1);
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(Words(moved[1].head), (std::vector<std::string>{"Lp", "\\", "Aufl.", last, "DA", "I"}));
  }
}

TEST(Grid, DefaultListsAroundTheFilesValues) {
  EXPECT_EQ(DefaultPrices(24.8), (std::vector<double>{19.84, 22.32, 24.8, 27.28, 29.76}));
  EXPECT_EQ(DefaultPrices(19.99), (std::vector<double>{15.99, 17.99, 19.99, 21.99, 23.99}));
  EXPECT_EQ(DefaultCopies(1050), (std::vector<double>{525, 788, 1050, 1575, 2100}));
  EXPECT_EQ(DefaultCopies(0), (std::vector<double>{0}));
  // The file's own value as it is, the others in whole copies.
  EXPECT_EQ(DefaultCopies(1050.5), (std::vector<double>{525, 788, 1050.5, 1576, 2101}));
  // Nothing beyond what the field takes, where the sheet would calculate
  // with 0.
  EXPECT_EQ(DefaultPrices(900000), (std::vector<double>{720000, 810000, 900000, 990000}));
  EXPECT_EQ(DefaultPrices(999999.99), (std::vector<double>{799999.99, 899999.99, 999999.99}));
  EXPECT_EQ(DefaultCopies(800000), (std::vector<double>{400000, 600000, 800000}));
}

// Two decimals where they tell the values apart and show them exactly; as
// many as needed where not. Copies without decimals where they are whole.
TEST(Grid, LabelsHaveTheDecimalsTheirValuesNeed) {
  struct Case {
    std::string prices, copies;
    std::vector<std::string> rows, columns;
  };
  const Case cases[] = {
      {"18 24,8", "500 1000", {"18.00", "24.80"}, {"500", "1000*"}},
      {"0,001 0,005", "1000", {"0.001", "0.005"}, {"1000*"}},
      {"20 24,805", "1000", {"20.000*", "24.805"}, {"1000*"}},
      {"0,1234567891 0,1234567892", "1000", {"0.1234567891", "0.1234567892"}, {"1000*"}},
      {"20", "1000 1000,5", {"20.00*"}, {"1000*", "1000.50"}},
      {"20", "0,001 0,005 2000", {"20.00*"}, {"0.001", "0.005", "2000"}},
  };
  Folder f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prices + " / " + c.copies);
    const Outcome run = RunOptions(sheet::GeneralEdition(), f.dir.Path(),
                                   {"--tabelle", "ALPHA", "--preise", c.prices, "--auflagen", c.copies}, 200);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_GT(lines.size(), 5 + c.rows.size()) << run.out;
    std::vector<std::string> head = Words(lines[3]);
    EXPECT_EQ(std::vector<std::string>(head.begin() + 3, head.end() - 2), c.columns) << run.out;
    for (std::size_t r = 0; r < c.rows.size(); ++r)
      EXPECT_EQ(Words(lines[5 + r])[0], c.rows[r]) << "line " << 6 + r << " of:\n" << run.out;
  }
}

// A title at the largest price with 5000 copies: revenue 60 % of
// 999,999.99 x 5000 net of 7 % VAT, 2,803,738,289.720, beyond the sheet's
// picture, where the sheet shows 0. The command line's tables show it.
TEST(LargeFigures, EveryTableShowsTheFigureNotZero) {
  Folder f;
  f.dir.Write("BIG.DAT", CalcFile("Gro\xe1", Example({{0, " 999999.99 "}, {1, " 5000 "}}), true));
  const double revenue = 60 * (999999.99 * 5000) / 107;
  for (const sheet::EditionSettings* ed : Editions()) {
    SCOPED_TRACE(ed->programName);
    Loaded big(*ed, Example({{0, " 999999.99 "}, {1, " 5000 "}}));
    core::ResultTable figures = big.P().results;
    core::Calculate(big.P().record, figures);
    const double profit = figures.values[core::ProfitRow];
    ASSERT_GT(profit, 1e9);
    ASSERT_EQ(big.Result(core::ProfitRow), 0);  // what the sheet shows

    // The comparison: each column and the sum, with the margins of the sums.
    Outcome run = RunOptions(*ed, f.dir.Path(), {"--vergleich", "BIG", "BIG", "BIG"}, 200);
    ASSERT_EQ(run.status, 0) << run.err;
    auto row = [&](const std::string& label) {
      for (const std::string& line : Lines(run.out))
        if (line.rfind("  " + label + " ", 0) == 0) return Words(line.substr(2 + label.size()));
      return std::vector<std::string>{"(no row " + label + ")"};
    };
    EXPECT_EQ(row("Umsatz"), (std::vector<std::string>{"2,803,738,289.720", "2,803,738,289.720", "2,803,738,289.720",
                                                        "8,411,214,869.159"}));
    const std::vector<std::string> margin = row("* Deckungsspanne %");
    ASSERT_EQ(margin.size(), 4u);
    EXPECT_NE(margin[0], "0.000");
    EXPECT_EQ(margin[3], margin[0]);
    run = RunOptions(*ed, f.dir.Path(), {"--vergleich", "BIG", "BIG", "BIG", "--csv"});
    for (const auto& r : ReadCsv(run.out.substr(3))) {
      if (r[0] == "Umsatz") {
        EXPECT_NEAR(GermanNumber(r[4]), 3 * revenue, 1e-3) << "the revenue of the three";
      }
    }
    run = RunOptions(*ed, f.dir.Path(), {"--vergleich", "ALPHA", "BIG"}, 200);
    EXPECT_THAT(run.out, ContainsBytes("2,803,727,074.766"));  // the difference

    // The grid's cell of the file's own price and copies.
    run = RunOptions(*ed, f.dir.Path(), {"--tabelle", "BIG", "--preise", "999999,99", "--auflagen", "5000"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> cells = Words(Lines(run.out)[5]);
    ASSERT_GE(cells.size(), 2u) << run.out;
    EXPECT_EQ(cells[1], std::to_string(std::llround(profit)) + "*") << run.out;
    run = RunOptions(*ed, f.dir.Path(), {"--tabelle", "BIG", "--preise", "999999,99", "--auflagen", "5000", "--csv"});
    EXPECT_NEAR(GermanNumber(ReadCsv(run.out.substr(3))[1][1]), profit, 1e-3);

    // The folder's list: the row and the sum of revenue.
    run = RunOptions(*ed, f.dir.Path(), {"--liste"}, 200);
    std::vector<std::string> bigRow, sum;
    const std::vector<std::string> lines = Lines(run.out);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].rfind("BIG.DAT", 0) == 0) bigRow = Words(lines[i]);
      if (lines[i].rfind("Summe", 0) == 0) sum = Words(lines[i]);
    }
    ASSERT_EQ(bigRow.size(), 13u) << run.out;
    EXPECT_EQ(bigRow[4], "2803738290");
    ASSERT_EQ(sum.size(), 4u) << run.out;
    // With the worked example twice (11,214.953 each) and the paperback
    // (16,822.430).
    EXPECT_EQ(sum[1], "2803777542");
    run = RunOptions(*ed, f.dir.Path(), {"--liste", "--csv"});
    for (const auto& r : ReadCsv(run.out.substr(3))) {
      if (r[0] == "BIG.DAT") {
        EXPECT_NEAR(GermanNumber(r[4]), revenue, 1e-3) << "BIG.DAT's revenue";
      }
    }
  }
}

TEST(Comparison, TwoCalculationsWithTheDifference) {
  Folder f;
  const Outcome run = RunOptions(sheet::VgaEdition(), f.dir.Path(), {"--vergleich", "ALPHA", "GAMMA"}, 80);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_GT(lines.size(), 60u) << run.out;
  EXPECT_EQ(lines[0], "Vergleich von 2 Kalkulationen");
  EXPECT_EQ(lines[1], "ALPHA.DAT  Wanderf\u00fchrer Allg\u00e4u");
  EXPECT_EQ(lines[2], "GAMMA.DAT  Taschenbuch");
  EXPECT_EQ(Words(lines[4]), (std::vector<std::string>{"ALPHA.DAT", "GAMMA.DAT", "Differenz"}));
  // Finds a row by its label after the mark. The ≠ sign takes three bytes in UTF-8, so with its
  // blank the label starts at byte 4, and at byte 2 in an unmarked row. The blank after the label
  // keeps Gewinn from matching Gewinnspanne, and the length check keeps substr within the line.
  auto row = [&](const std::string& label) {
    for (const std::string& line : lines)
      if (line.size() > 4 && line.substr(line.rfind("\u2260 ", 0) == 0 ? 4 : 2).rfind(label + " ", 0) == 0) return line;
    return std::string("(no row " + label + ")");
  };
  // Rows that differ are marked, equal ones have no difference.
  EXPECT_EQ(row("Ladenpreis"), "\u2260 Ladenpreis                    20.00       10.00      -10.00");
  EXPECT_EQ(row("Freiexemplare"), "  Freiexemplare                 50.00       50.00");
  // The difference is formed from the unrounded profits: subtracting the figures as shown would
  // give -6,355.141.
  EXPECT_EQ(row("= Gewinn"), "\u2260 = Gewinn                 -3,510.280  -9,865.421  -6,355.140");
  EXPECT_EQ(row("* Deckungsauflage I"), "  * Deckungsauflage I           0.000       0.000");
  EXPECT_EQ(row("Deckungsbeitrag"), "  Deckungsbeitrag             2000.00     2000.00");
  for (const std::string& line : lines) EXPECT_LE(Characters(line), 80) << line;
}

TEST(Comparison, ThreeOrMoreSumTheAmountsAndGiveTheMarginsOfTheSums) {
  Folder f;
  for (const sheet::EditionSettings* ed : Editions()) {
    SCOPED_TRACE(ed->programName);
    const Outcome run = RunOptions(*ed, f.dir.Path(), {"--vergleich", "ALPHA", "beta", "GAMMA", "--csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = ReadCsv(run.out.substr(3));
    const int inputs = ed->FieldCount() + (core::HasConstants(ed->edition) ? core::ConstantCount : 0);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(2 + inputs + ed->ResultCount()));
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Datei", "ALPHA.DAT", "beta.DAT", "GAMMA.DAT", "Summe"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"Titel", "Wanderf\u00fchrer Allg\u00e4u", "Der \"kleine\" Weg; Taschenbuch",
                                                 "Taschenbuch", ""}));
    std::map<std::string, std::vector<std::string>> byLabel;
    for (const auto& r : rows) byLabel[r[0]] = r;
    auto number = [&](const std::string& label, int column) { return GermanNumber(byLabel.at(label).at(column)); };
    // Prices and thresholds are not summed.
    EXPECT_EQ(byLabel.at("Ladenpreis")[4], "");
    EXPECT_EQ(byLabel.at("Mindest-Lp I")[4], "");
    for (const char* amount : {"Umsatz", "Vertriebskosten", "Herstellungskosten", "Sonstige Erl\u00f6se", "Deckungsbeitrag",
                               "Gemeinkosten", "Gewinn", "Investitionskosten"})
      EXPECT_NEAR(number(amount, 4), number(amount, 1) + number(amount, 2) + number(amount, 3), 1e-6) << amount;
    EXPECT_NEAR(number("Umsatz", 1), 11214.953, 0.0005);
    EXPECT_NEAR(number("Gewinnspanne %", 4), number("Gewinn", 4) / number("Umsatz", 4) * 100, 1e-9);
    EXPECT_NEAR(number("Deckungsspanne %", 4), number("Deckungsbeitrag", 4) / number("Umsatz", 4) * 100, 1e-9);
    EXPECT_NEAR(number("Gewinnspanne %", 1), -31.3, 1e-9);
  }
}

TEST(Comparison, EachColumnIsTheSheetAsText) {
  // The figures of a column are those --rechnen shows for that file.
  Folder f;
  const Outcome sheetText = RunOptions(sheet::GeneralEdition(), f.dir.Path(), {"--rechnen", "GAMMA"});
  const Outcome run = RunOptions(sheet::GeneralEdition(), f.dir.Path(), {"--vergleich", "GAMMA", "ALPHA", "beta"}, 200);
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* figure : {"16,822.430", "-9,865.421", "22.433", "28.469", "3000.00"}) {
    EXPECT_THAT(sheetText.out, ContainsBytes(figure)) << figure;
    EXPECT_THAT(run.out, ContainsBytes(figure)) << figure;
  }
}

TEST(Scenarios, MistakesGiveAGermanMessageAndStatusTwo) {
  Folder f;
  f.dir.Write("FALSCH.DAT", "zu kurz\r\n");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--tabelle"}, "Bei --tabelle fehlt der Dateiname."},
      {{"--tabelle", "FEHLT"}, "Datei FEHLT nicht gefunden."},
      {{"--tabelle", "FALSCH"}, "FALSCH ist keine Kalkulationsdatei."},
      {{"--tabelle", "ALPHA", "GAMMA"}, "Zu --tabelle geh\u00f6rt nur ein Dateiname."},
      {{"--tabelle", "ALPHA", "--preise"}, "Bei --preise fehlt die Liste."},
      {{"--tabelle", "ALPHA", "--preise", "20", "--preise", "30"}, "--preise steht zweimal da."},
      {{"--tabelle", "ALPHA", "--auflagen", "1000 x"},
       "--auflagen: x ist keine Zahl (Dezimalkomma, Werte durch Leerzeichen getrennt: 22,50 24,90)."},
      {{"--tabelle", "ALPHA", "--gewinn", "5"}, "Zu --tabelle geh\u00f6rt --gewinn nicht."},
      {{"--liste", "--preise", "5"}, "Zu --liste geh\u00f6rt --preise nicht."},
      {{"--preise", "5"}, "Keine Option angegeben (lorapix --help zeigt die Optionen)."},
      {{"ALPHA"}, "Zu ALPHA fehlt die Option (lorapix --help zeigt die Optionen)."},
      {{"--vergleich", "ALPHA"}, "Zu --vergleich geh\u00f6ren mindestens zwei Dateinamen."},
      {{"--vergleich", "ALPHA", "FEHLT"}, "Datei FEHLT nicht gefunden."},
      {{"--vergleich", "FALSCH", "ALPHA"}, "FALSCH ist keine Kalkulationsdatei."},
      {{"--vergleich", "ALPHA", "GAMMA", "--tabelle"}, "Zu --vergleich geh\u00f6rt --tabelle nicht."},
      {{"--ziel", "ALPHA"}, "Zu --ziel geh\u00f6rt entweder --gewinn BETRAG, --spanne PROZENT oder --garantie."},
      {{"--ziel", "ALPHA", "--gewinn", "1", "--spanne", "2"}, "Zu --ziel geh\u00f6rt entweder --gewinn BETRAG, --spanne PROZENT oder --garantie."},
      {{"--ziel", "ALPHA", "--gewinn"}, "Bei --gewinn fehlt der Betrag."},
      {{"--ziel", "ALPHA", "--spanne", "zehn"}, "--spanne: zehn ist keine Zahl (Dezimalkomma, z. B. 2500 oder 12,5)."},
      {{"--ziel", "ALPHA", "--gewinn", "5.000"},
       "--gewinn: 5.000 ist mehrdeutig: 5000 oder 5,0? Ohne Tausenderpunkt schreiben (5000) oder mit Dezimalkomma (5,0)."},
      {{"--ziel", "FEHLT", "--gewinn", "0"}, "Datei FEHLT nicht gefunden."},
      {{"--ziel", "FALSCH", "--spanne", "10"}, "FALSCH ist keine Kalkulationsdatei."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    const Outcome run = RunOptions(sheet::VgaEdition(), f.dir.Path(), c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, std::string("lorapix: ") + c.message + "\n");
    EXPECT_EQ(run.out, "");
  }
}

// A file that ends early is used with 0 for what it lacks, after a warning
// on the error stream, as --rechnen does.
TEST(Scenarios, AFileThatEndsEarlyIsWarnedAndStillAnswered) {
  Folder f;
  const std::string whole = CalcFile("Kurz", WorkedExample, true);
  std::size_t cut = 0;
  for (int line = 0; line < 5; ++line) cut = whole.find("\r\n", cut) + 2;
  f.dir.Write("KURZ.DAT", whole.substr(0, cut));
  const std::vector<std::vector<std::string>> options = {
      {"--tabelle", "KURZ"}, {"--tabelle", "KURZ", "--csv"}, {"--vergleich", "ALPHA", "KURZ"},
      {"--vergleich", "KURZ", "ALPHA", "GAMMA", "--csv"}, {"--ziel", "KURZ", "--gewinn", "0"},
      {"--ziel", "KURZ", "--spanne", "5", "--csv"}};
  for (const auto& args : options) {
    for (const sheet::EditionSettings* ed : Editions()) {
      SCOPED_TRACE(ed->programName + " " + args[0] + (args.back() == "--csv" ? " --csv" : ""));
      const Outcome run = RunOptions(*ed, f.dir.Path(), args);
      EXPECT_EQ(run.status, 0);
      EXPECT_THAT(run.err, StartsWith(Lower(ed->programName) + ": Warnung: KURZ.DAT endet nach Zeile 5 von 67"));
      EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
      EXPECT_FALSE(run.out.empty());
    }
  }
  // The figures are those of the values it has: price 20, 1000 copies,
  // 50 free copies, 40 % discount; the rest 0. In a comparison it is
  // marked and, as in the folder's list, left out of the sums.
  Outcome run = RunOptions(sheet::VgaEdition(), f.dir.Path(), {"--vergleich", "KURZ", "ALPHA", "--csv"});
  auto rows = ReadCsv(run.out.substr(3));
  ASSERT_GT(rows.size(), 7u);
  EXPECT_EQ(rows[2], (std::vector<std::string>{"Hinweis", "endet zu fr\u00fch", "", ""}));
  EXPECT_EQ(rows[3][1], "20");
  EXPECT_EQ(rows[7][1], "0");  // Vertriebsstückkosten, after the end
  EXPECT_EQ(rows[7][2], "0,5");
  run = RunOptions(sheet::VgaEdition(), f.dir.Path(), {"--vergleich", "ALPHA", "KURZ", "GAMMA", "--csv"});
  rows = ReadCsv(run.out.substr(3));
  EXPECT_EQ(rows[2], (std::vector<std::string>{"Hinweis", "", "endet zu fr\u00fch, nicht in der Summe", "", ""}));
  std::map<std::string, std::vector<std::string>> byLabel;
  for (const auto& row : rows) byLabel[row[0]] = row;
  auto number = [&](const std::string& label, int column) { return GermanNumber(byLabel.at(label).at(column)); };
  for (const char* amount : {"Umsatz", "Gewinn", "Investitionskosten"})
    EXPECT_NEAR(number(amount, 4), number(amount, 1) + number(amount, 3), 1e-6) << amount;
  EXPECT_NEAR(number("Gewinnspanne %", 4), (number("Gewinn", 1) + number("Gewinn", 3)) / number("Umsatz", 4) * 100, 1e-9);
  run = RunOptions(sheet::VgaEdition(), f.dir.Path(), {"--vergleich", "ALPHA", "KURZ", "GAMMA"});
  EXPECT_THAT(run.out, ContainsBytes("KURZ.DAT*"));
  EXPECT_THAT(run.out, ContainsBytes("* Datei endet zu fr\u00fch, mit 0 gerechnet, was fehlt; nicht in der Summe\n"));
}

TEST(Scenarios, TheHelpShowsEachOptionWithAnExampleInEightyColumns) {
  TempDir dir;
  for (const sheet::EditionSettings* ed : Editions()) {
    SCOPED_TRACE(ed->programName);
    const Outcome run = RunOptions(*ed, dir.Path(), {"--help"});
    ASSERT_EQ(run.status, 0);
    for (const std::string& line : Lines(run.out)) EXPECT_LE(Characters(line), 80) << line;
    const std::string program = Lower(ed->programName);
    for (const std::string& text :
         {std::string("--tabelle NAME [--preise LISTE] [--auflagen LISTE]"), std::string("--vergleich NAME NAME"),
          std::string("--ziel NAME --gewinn BETRAG | --spanne PROZENT"), program + " --tabelle LORANDIX --preise",
          program + " --vergleich ", program + " --ziel LORANDIX --gewinn 5000"})
      EXPECT_THAT(run.out, ContainsBytes(text)) << text;
  }
}

}  // namespace
}  // namespace lora::cli
