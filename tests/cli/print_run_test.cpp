// The print-run decision on the command line: the grid of a print run that
// stays fixed, the printer's quote, the copies that must sell, the target
// within a print run, the guarantee earned out and the folder ranked, each
// against the sheet with those values typed in.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/named_calculation.h"
#include "core/calc_record.h"
#include "core/number_text.h"
#include "sheet/print_run.h"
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
namespace keys = platform::keys;

using lora::testing::Editions;

std::map<int, std::string> Example(const std::map<int, std::string>& changes) {
  std::map<int, std::string> inputs = WorkedExample;
  for (const auto& [field, value] : changes) inputs[field] = value;
  return inputs;
}

// A calculation file with detail items: `details` by item number (1 to
// 20), the others 0. Their sums replace the fields they itemise when the
// file is loaded.
std::string WithDetails(const std::string& file, const std::map<int, double>& details) {
  std::string head = file.substr(0, file.find("\r\n\r\n 0 \r\n"));  // up to line 27
  head += "\r\n";
  for (int j = 1; j <= 20; ++j) {
    std::string label = "Posten " + std::to_string(j);
    label.resize(24, ' ');
    head += label + "\r\n" + core::NumberLine(details.count(j) ? details.at(j) : 0) + "\r\n";
  }
  return head;
}

// The worked example whose production costs are itemised: 3000 fixed in
// items 1 and 2, 4 per copy in items 6 and 7.
std::string ItemisedExample(const std::map<int, std::string>& changes = {}) {
  return WithDetails(CalcFile("Titel", Example(changes), true), {{1, 1000}, {2, 2000}, {6, 3}, {7, 1}});
}

// What the sheet shows with values typed in: the file loaded, optionally the
// detail items of fixed (1-5) and per-copy (6-10) production costs cleared
// in the detail editor, then the fields typed in ascending order.
struct Shown {
  std::string profit, creditedRoyalty, printRun;
};
Shown TypedIntoTheSheet(const sheet::EditionSettings& ed, const std::string& file, const std::map<int, double>& fields,
                        bool clearFixedItems = false, bool clearPerCopyItems = false) {
  lora::testing::ProgramFixture f(ed);
  f.dir.Write("T.DAT", file);
  f.Key(keys::F(6)).Key(keys::F(10));
  if (clearFixedItems || clearPerCopyItems) {
    f.Key(keys::Tab);
    for (int item = 1; item <= 10; ++item) {
      const bool clear = item <= 5 ? clearFixedItems : clearPerCopyItems;
      f.Key(keys::Enter);  // label to amount
      if (clear) f.Key(keys::AltT);
      f.Key(keys::Enter);
    }
    f.Key(keys::F(10));
  }
  int at = 0;
  for (const auto& [field, value] : fields) {
    for (; at < field; ++at) f.Key(keys::Down);
    f.Enter(value == 0 ? "" : core::EditText(value).substr(0, core::EditText(value).find(' ')));
    ++at;
  }
  Shown shown;
  f.Then([&] {
    shown.profit = f.Result(core::ProfitRow);
    shown.creditedRoyalty = f.Result(core::CreditedRoyaltyRow);
    if (ed.edition == core::Edition::Vga) shown.printRun = f.Result(core::PrintRunRow);
  });
  f.Quit();
  f.Run();
  return shown;
}

// The line of `text` that begins with `start`.
std::string LineStarting(const std::string& text, const std::string& start) {
  for (const std::string& l : Lines(text))
    if (l.rfind(start, 0) == 0) return l;
  ADD_FAILURE() << "no line " << start << "\n" << text;
  return std::string();
}

// A result as the sheet shows it ("-3,510.280"), as a number.
double ShownValue(std::string text) {
  std::erase(text, ',');
  return std::stod(text);
}

// The CSV of an option: its rows, the byte order mark taken off.
std::vector<std::vector<std::string>> CsvOf(const sheet::EditionSettings& ed, const TempDir& dir,
                                            std::vector<std::string> args) {
  args.push_back("--csv");
  const Outcome run = RunOptions(ed, dir.Path(), args);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, 3), "\xEF\xBB\xBF");
  return ReadCsv(run.out.substr(std::min<std::size_t>(3, run.out.size())));
}

// The row of a CSV whose first cell is `head`.
const std::vector<std::string>& Row(const std::vector<std::vector<std::string>>& rows, const std::string& head) {
  for (const auto& row : rows)
    if (!row.empty() && row[0] == head) return row;
  ADD_FAILURE() << "no row " << head;
  static const std::vector<std::string> none;
  return none;
}

// Every cell of the grid is the profit the sheet shows with the copies sold
// at that level and the copies printed and not sold added to the free
// copies; with a quote also its production costs typed in and their detail
// items cleared. The VGA edition's Druckauflage is the column's.
TEST(PrintRunGrid, EachCellIsTheSheetWithThoseValuesTyped) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> options;  // after --druckauflagen
    double run, level;
    int column;
    std::optional<double> perCopy, fixed;
  };
  const std::vector<Case> cases = {
      // The file's own print run sold out: the file's profit (-3,510.280).
      {"the file's own run sold out", CalcFile("T", WorkedExample, true), {"1050", "3000", "--abverkauf", "100"}, 1050,
       100, 0, {}, {}},
      // 45 % of 2950 is 1327.5: 1328 copies sold, 1672 not sold.
      {"a share to whole copies", CalcFile("T", WorkedExample, true), {"1050", "3000", "--abverkauf", "45"}, 3000, 45, 1,
       {}, {}},
      // A guarantee of 2500 is earned out at 1250 copies: below it and above.
      {"guarantee not reached", CalcFile("T", Example({{17, " 2500 "}}), true), {"3000"}, 3000, 40, 0, {}, {}},
      {"guarantee reached", CalcFile("T", Example({{17, " 2500 "}}), true), {"3000"}, 3000, 90, 0, {}, {}},
      {"the quote's cost per copy over itemised costs", ItemisedExample(),
       {"2000", "4000", "--stueckkosten", "3,10", "2,25", "--abverkauf", "70"}, 4000, 70, 1, 2.25, {}},
      {"the quote's fixed and per-copy costs", ItemisedExample({{17, " 2500 "}}),
       {"2000", "4000", "--stueckkosten", "3,10", "2,25", "--fixkosten", "2800", "3200", "--abverkauf", "60"}, 2000, 60, 0,
       3.1, 2800},
  };
  for (const sheet::EditionSettings* ed : Editions()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(ed->programName + ": " + c.what);
      TempDir dir;
      dir.Write("T.DAT", c.file);
      std::vector<std::string> args = {"--tabelle", "T", "--druckauflagen"};
      args.insert(args.end(), c.options.begin(), c.options.end());
      const auto rows = CsvOf(*ed, dir, args);
      std::string level = std::to_string(static_cast<int>(c.level));
      const double cell = GermanNumber(Row(rows, level).at(1 + c.column));
      // The copies sold, worked out here: the share of the run less the 50
      // free copies, to whole copies.
      const double sold = std::round(c.level / 100 * (c.run - 50));
      std::map<int, double> typed = {{core::CopiesSoldField, sold}, {core::FreeCopiesField, c.run - sold}};
      if (c.fixed) typed[core::FixedProductionField] = *c.fixed;
      if (c.perCopy) typed[core::ProductionPerCopyField] = *c.perCopy;
      const Shown shown = TypedIntoTheSheet(*ed, c.file, typed, c.fixed.has_value(), c.perCopy.has_value());
      EXPECT_EQ(shown.profit, core::FormatResultPicture(cell));
      if (ed->edition == core::Edition::Vga) {
        EXPECT_EQ(shown.printRun, core::FormatResultPicture(c.run));
      }
    }
  }
}

// The sheet's recalculation after a changed field, step by step: the
// figure `row` with the copies sold `n` out of a run (the rest free).
double SheetFigure(const sheet::Calculation& c, double run, double n, int row, std::optional<double> perCopy = {}) {
  core::CalcRecord record = c.record;
  record.inputs[core::CopiesSoldField] = n;
  record.inputs[core::FreeCopiesField] = run - n;
  if (perCopy) {
    for (int k = 6; k <= 10; ++k) record.details[k] = 0;
    record.inputs[core::ProductionPerCopyField] = *perCopy;
  }
  core::CarryDetailSums(record);
  for (double& input : record.inputs) input = core::InputRange(input);
  core::ResultTable results = c.results;
  core::Calculate(record, results);
  return results.values[row];
}

// The first whole number of copies from 0 on at which the figure is at
// least 0, scanned copy by copy.
std::optional<double> Scan(const sheet::Calculation& c, double run, int row, std::optional<double> perCopy = {}) {
  const double forSale = run - c.record.inputs[core::FreeCopiesField];
  for (double n = 0; n <= forSale; ++n)
    if (SheetFigure(c, run, n, row, perCopy) >= 0) return n;
  return std::nullopt;
}

// The "must sell" line: the first whole copies for a contribution margin
// and for a profit of 0, as a scan of the sheet finds them; also where the
// guarantee bends the figure, where it rises only up to the bend and falls
// after, where it is reached from the first copy on, and where it is not
// reached at all.
TEST(PrintRunGrid, TheCopiesThatMustSellAreTheFirstAScanFinds) {
  struct Case {
    const char* what;
    std::map<int, std::string> inputs;
    std::vector<double> runs;
    std::optional<double> perCopy;
  };
  const std::vector<Case> cases = {
      {"the worked example", WorkedExample, {1050, 2000, 4000}, {}},
      {"a guarantee met inside the run", Example({{0, " 45 "}, {17, " 6000 "}}), {1500, 3000}, {}},
      // 10 per copy credited against 10,000, more than a copy earns: the
      // margin rises until the guarantee is earned out at 1000 copies and
      // falls after; other revenue lifts it above 0 in between.
      {"rising to the bend, then falling",
       Example({{5, " 0 "}, {6, " 0 "}, {7, " 0 "}, {13, " 0 "}, {16, " 10 "}, {17, " 10000 "}, {19, " 3000 "}}),
       {1050, 2050, 4050}, {}},
      {"covered from the first copy on", Example({{19, " 20000 "}}), {1050}, {}},
      {"with a quote's cost per copy", Example({{0, " 30 "}}), {3000}, 1.5},
  };
  for (const sheet::EditionSettings* ed : Editions()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(ed->programName + ": " + c.what);
      TempDir dir;
      dir.Write("T.DAT", CalcFile("T", c.inputs, true));
      NamedCalculation calculation(*ed, dir.Path(), "T", [](const std::string&) {});
      sheet::PrintRunQuote quote;
      if (c.perCopy) quote.perCopy.assign(c.runs.size(), *c.perCopy);
      const sheet::PrintRunGrid grid = sheet::ComputePrintRunGrid(calculation.Calc(), c.runs, {100}, quote);
      int reached = 0;
      for (std::size_t i = 0; i < c.runs.size(); ++i) {
        SCOPED_TRACE("run " + std::to_string(c.runs[i]));
        const auto margin = Scan(calculation.Calc(), c.runs[i], core::MarginRow, c.perCopy);
        const auto profit = Scan(calculation.Calc(), c.runs[i], core::ProfitRow, c.perCopy);
        EXPECT_EQ(grid.columns[i].marginZero, margin);
        EXPECT_EQ(grid.columns[i].profitZero, profit);
        reached += margin.has_value() + profit.has_value();
      }
      if (std::string(c.what) == "covered from the first copy on") {
        EXPECT_EQ(grid.columns[0].profitZero, 0.0);
      }
      EXPECT_GT(reached, 0) << "a case that reaches nothing shows nothing of the solving";
    }
  }
}

// The text: the profits of the rows, the best run marked in each row, and
// per run the copies that must sell or that they do not within it, with the
// profit at full sell-through; with the quote its costs and the best run at
// the expected sell-through. At 40 % the unsold copies of a larger run cost
// more than its lower price per copy saves, sold out the largest run earns
// most.
TEST(PrintRunGrid, TheTableMarksTheBestRunAndSaysWhatMustSell) {
  TempDir dir;
  dir.Write("T.DAT", ItemisedExample());
  const std::vector<std::string> args = {"--tabelle", "T", "--druckauflagen", "1050", "2000", "4000", "--stueckkosten",
                                         "4,00", "3,60", "3,20", "--erwartet", "70"};
  const auto rows = CsvOf(sheet::GeneralEdition(), dir, args);
  ASSERT_EQ(rows.size(), 15u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Abverkauf % / Druckauflage", "1050", "2000", "4000", "Beste Druckauflage"}));
  EXPECT_EQ(rows[1][0], "40");
  EXPECT_EQ(rows[7][0], "100");
  const Outcome wide = RunOptions(sheet::GeneralEdition(), dir.Path(), args, 200);
  ASSERT_EQ(wide.status, 0) << wide.err;
  for (std::size_t r = 1; r <= 7; ++r) {
    SCOPED_TRACE(rows[r][0] + " %");
    std::size_t best = 1;
    for (std::size_t c = 2; c <= 3; ++c)
      if (GermanNumber(rows[r][c]) > GermanNumber(rows[r][best])) best = c;
    EXPECT_EQ(rows[r][4], rows[0][best]);
    const std::vector<std::string> words = Words(LineStarting(wide.out, (r == 7 ? "" : " ") + rows[r][0] + " %"));
    ASSERT_EQ(words.size(), 5u);
    for (std::size_t c = 1; c <= 3; ++c) {
      SCOPED_TRACE(::testing::Message() << "column " << c);
      EXPECT_EQ(words[1 + c].back() == '*', c == best) << words[1 + c];
      EXPECT_EQ(std::stod(words[1 + c]), std::round(GermanNumber(rows[r][c])));
    }
  }
  EXPECT_EQ(rows[1][4], "1050");
  EXPECT_EQ(rows[7][4], "4000");
  // The file's own run at the file's cost, sold out: the worked example.
  EXPECT_NEAR(GermanNumber(rows[7][1]), -3510.28, 0.001);
  EXPECT_EQ(Words(LineStarting(wide.out, "St\u00fcckkosten")),
            (std::vector<std::string>{"St\u00fcckkosten", "4.00", "3.60", "3.20"}));
  EXPECT_THAT(wide.out, ContainsBytes("\n  1050 (1000 verk\u00e4uflich): Deckungsbeitrag 0 und Gewinn 0 "
                                      "nicht erreichbar in dieser Auflage (bei vollem Abverkauf Gewinn -3510)\n"));
  EXPECT_THAT(wide.out, ContainsBytes("Bei erwartetem Abverkauf von 70 % bringt Druckauflage " +
                                      Row(rows, "Erwartet 70 %")[4] + " den h\u00f6chsten Gewinn:"));
  const Outcome narrow = RunOptions(sheet::GeneralEdition(), dir.Path(), args, 80);
  for (const std::string& line : Lines(narrow.out)) EXPECT_LE(Characters(line), 80) << line;

  EXPECT_EQ(Row(rows, "Var.Herstellst\u00fcckkosten"),
            (std::vector<std::string>{"Var.Herstellst\u00fcckkosten", "4", "3,6", "3,2", ""}));
  EXPECT_EQ(Row(rows, "Fixe Herstellkosten")[1], "3000");
  EXPECT_EQ(Row(rows, "Verk\u00e4ufliche Exemplare"),
            (std::vector<std::string>{"Verk\u00e4ufliche Exemplare", "1000", "1950", "3950", ""}));
  EXPECT_EQ(Row(rows, "Verkauf f\u00fcr Gewinn 0")[1], "") << "not within the run";
  EXPECT_EQ(Row(rows, "Gewinn bei vollem Abverkauf")[1], rows[7][1]);
  for (std::size_t c = 1; c <= 4; ++c)
    EXPECT_EQ(Row(rows, "Erwartet 70 %")[c], Row(rows, "70")[c]) << "the expected level is the row's, column " << c;
}

// Of equal profits the smaller print run is the best, whatever its place;
// a print run given twice is one best.
TEST(PrintRunGrid, OfEqualProfitsTheSmallerRunIsBest) {
  TempDir dir;
  dir.Write("T.DAT", CalcFile("T", WorkedExample, true));
  // At 0 % nothing sells: with no cost per copy and the same fixed costs
  // every run costs the same.
  const auto rows = CsvOf(sheet::VgaEdition(), dir,
                          {"--tabelle", "T", "--druckauflagen", "4000", "2000", "2000", "--stueckkosten", "0", "0", "0",
                           "--fixkosten", "3000", "3000", "3000", "--abverkauf", "0", "100", "--erwartet", "0"});
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[1][1], rows[1][2]);
  EXPECT_EQ(rows[1][4], "2000");
  EXPECT_EQ(rows[2][4], "4000") << "sold out, the largest run sells most";
  EXPECT_EQ(Row(rows, "Erwartet 0 %")[4], "2000");
  const Outcome text = RunOptions(sheet::VgaEdition(), dir.Path(),
                                  {"--tabelle", "T", "--druckauflagen", "4000", "2000", "2000", "--stueckkosten", "0",
                                   "0", "0", "--fixkosten", "3000", "3000", "3000", "--abverkauf", "0", "100"});
  const std::vector<std::string> zero = Words(LineStarting(text.out, "  0 %"));
  ASSERT_EQ(zero.size(), 5u) << text.out;
  EXPECT_NE(zero[2].back(), '*');
  EXPECT_EQ(zero[3].back(), '*') << "the first of the equal smaller runs";
  EXPECT_NE(zero[4].back(), '*');
}

// --ziel with a print run: the copies the answer names, typed into the
// sheet out of that run, give the profit; a copy less does not. Not
// reachable: the profit at full sell-through is the sheet's with all
// copies for sale sold.
TEST(PrintRunGoal, TheCopiesTypedBackReachTheProfitAndACopyLessDoesNot) {
  struct Case {
    const char* what;
    std::map<int, std::string> inputs;
    const char* run;
    const char* goal;
    bool reached;
  };
  const Case cases[] = {
      {"guarantee earned out", Example({{0, " 45 "}}), "3000", "5000", true},
      {"guarantee not earned out", Example({{0, " 45 "}, {17, " 9000 "}}), "2000", "0", true},
      {"a loss allowed", WorkedExample, "1050", "-4000", true},
      {"not within the run", WorkedExample, "1050", "0", false},
  };
  for (const sheet::EditionSettings* ed : Editions()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(ed->programName + ": " + c.what);
      TempDir dir;
      const std::string file = CalcFile("T", c.inputs, true);
      dir.Write("T.DAT", file);
      const auto rows = CsvOf(*ed, dir, {"--ziel", "T", "--gewinn", c.goal, "--druckauflage", c.run});
      ASSERT_EQ(rows.size(), 2u);
      ASSERT_EQ(rows[1][0], "Verkaufsauflage");
      const double run = std::stod(c.run), goal = std::stod(c.goal);
      NamedCalculation calculation(*ed, dir.Path(), "T", [](const std::string&) {});
      if (!c.reached) {
        EXPECT_EQ(rows[1][1], "");
        EXPECT_THAT(rows[1][2], StartsWith("nicht erreichbar in dieser Auflage: bei vollem Abverkauf (1000) Gewinn "));
        const Shown full = TypedIntoTheSheet(*ed, file, {{1, 1000}, {2, 50}});
        EXPECT_THAT(rows[1][2], EndsWith(" " + full.profit.substr(full.profit.find_first_not_of(' '))));
        continue;
      }
      const double copies = GermanNumber(rows[1][1]);
      ASSERT_EQ(copies, std::round(copies));
      const Shown at = TypedIntoTheSheet(*ed, file, {{1, copies}, {2, run - copies}});
      const Shown less = TypedIntoTheSheet(*ed, file, {{1, copies - 1}, {2, run - copies + 1}});
      EXPECT_GE(ShownValue(at.profit), goal);
      EXPECT_LT(ShownValue(less.profit), goal);
      EXPECT_GE(SheetFigure(calculation.Calc(), run, copies, core::ProfitRow), goal);
      EXPECT_LT(SheetFigure(calculation.Calc(), run, copies - 1, core::ProfitRow), goal);
    }
  }
}

// --ziel --garantie: the copies the answer names, typed into the sheet,
// show credited royalties of at least the guarantee; a copy less shows less.
// Where there are none, the reason.
TEST(GuaranteeEarnedOut, TheCopiesTypedBackReachTheGuaranteeAndACopyLessDoesNot) {
  struct Case {
    const char* what;
    std::map<int, std::string> inputs;
    const char* reason;  // empty: reached
  };
  const Case cases[] = {
      {"10 % of the retail price against 1500", WorkedExample, ""},
      {"royalties of every kind", Example({{14, " 3 "}, {15, " 2.5 "}, {16, " .35 "}, {17, " 4321.5 "}}), ""},
      {"no guarantee", Example({{17, " 0 "}}), "nicht erreichbar: ohne Honorargarantie ist nichts einzuspielen"},
      {"no price", Example({{0, " 0 "}}),
       "nicht erreichbar: die Verkaufsauflage bringt keine anrechenbaren Honorare (Absatzhon. (anr.) immer 0.000)"},
      {"beyond the field", Example({{13, " .01 "}, {17, " 999999 "}}),
       "nicht erreichbar: erst \u00fcber 999999 verkauften Exemplaren (bei 999999: Absatzhon. (anr.) 1,999.998)"},
  };
  for (const sheet::EditionSettings* ed : Editions()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(ed->programName + ": " + c.what);
      TempDir dir;
      const std::string file = CalcFile("T", c.inputs, true);
      dir.Write("T.DAT", file);
      const auto rows = CsvOf(*ed, dir, {"--ziel", "T", "--garantie"});
      ASSERT_EQ(rows.size(), 2u);
      EXPECT_EQ(rows[0], (std::vector<std::string>{"Gesucht", "Wert", "Hinweis"}));
      EXPECT_EQ(rows[1][0], "Verkaufsauflage");
      EXPECT_EQ(rows[1][2], c.reason);
      if (*c.reason) {
        EXPECT_EQ(rows[1][1], "");
        continue;
      }
      const double copies = GermanNumber(rows[1][1]);
      ASSERT_EQ(copies, std::round(copies));
      NamedCalculation calculation(*ed, dir.Path(), "T", [](const std::string&) {});
      const double guarantee = calculation.Calc().record.inputs[core::GuaranteeField];
      const Shown at = TypedIntoTheSheet(*ed, file, {{core::CopiesSoldField, copies}});
      const Shown less = TypedIntoTheSheet(*ed, file, {{core::CopiesSoldField, copies - 1}});
      EXPECT_GE(ShownValue(at.creditedRoyalty), guarantee);
      EXPECT_LT(ShownValue(less.creditedRoyalty), guarantee);
      const Outcome text = RunOptions(*ed, dir.Path(), {"--ziel", "T", "--garantie"});
      EXPECT_THAT(text.out, ContainsBytes("Verkaufsauflage bei Ladenpreis 20.00:  " + rows[1][1] +
                                          "  (Absatzhon. (anr.) dann " +
                                          at.creditedRoyalty.substr(at.creditedRoyalty.find_first_not_of(' ')) + ")"));
    }
  }
  TempDir dir;
  dir.Write("T.DAT", CalcFile("T", WorkedExample, true));
  EXPECT_EQ(CsvOf(sheet::GeneralEdition(), dir, {"--ziel", "T", "--garantie"})[1][1], "750");
}

// --liste --nach: the folder ranked by profit, contribution margin or profit
// margin (highest first), by title (umlauts as their vowels, case ignored)
// or by name; equal figures keep the order of the names, files without
// figures come last, the sums stay, and the CSV has the same order.
TEST(Ranking, TheFolderRankedWithEqualValuesInTheOrderOfTheirNames) {
  TempDir dir;
  dir.Write("A.DAT", CalcFile("Birnen", WorkedExample, false));
  dir.Write("B.DAT", CalcFile("\x8E" "pfel", Example({{0, " 45 "}}), false));  // Äpfel
  dir.Write("C.DAT", CalcFile("apfelbaum", WorkedExample, false));                // as A
  dir.Write("D.DAT", "zu kurz\r\n");
  dir.Write("E.DAT", CalcFile("Zwetschgen", Example({{0, " 45 "}, {5, " 8000 "}}), false));
  struct Case {
    std::string order;
    std::vector<std::string> files;
    const char* said;
  };
  const Case cases[] = {
      // E earns more per sale than A but pays more advertising: a larger
      // contribution margin and margin, a smaller profit.
      {"gewinn", {"B.DAT", "A.DAT", "C.DAT", "E.DAT", "D.DAT"}, "Nach Gewinn geordnet, der h\u00f6chste zuerst."},
      {"DB", {"B.DAT", "E.DAT", "A.DAT", "C.DAT", "D.DAT"}, "Nach Deckungsbeitrag geordnet, der h\u00f6chste zuerst."},
      {"spanne", {"B.DAT", "E.DAT", "A.DAT", "C.DAT", "D.DAT"}, "Nach Gewinnspanne geordnet, die h\u00f6chste zuerst."},
      {"titel", {"B.DAT", "C.DAT", "A.DAT", "E.DAT", "D.DAT"}, "Nach Titel geordnet."},
      {"name", {"A.DAT", "B.DAT", "C.DAT", "D.DAT", "E.DAT"}, nullptr},
  };
  const Outcome plain = RunOptions(sheet::GeneralEdition(), dir.Path(), {"--liste"}, 200);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    const auto rows = CsvOf(sheet::GeneralEdition(), dir, {"--liste", "--nach", c.order});
    ASSERT_EQ(rows.size(), 7u);
    std::vector<std::string> files;
    for (std::size_t r = 1; r + 1 < rows.size(); ++r) files.push_back(rows[r][0]);
    EXPECT_EQ(files, c.files);
    EXPECT_EQ(rows.back()[0], "Summe");
    const Outcome text = RunOptions(sheet::GeneralEdition(), dir.Path(), {"--liste", "--nach", c.order}, 200);
    ASSERT_EQ(text.status, 0) << text.err;
    std::vector<std::string> shown;
    for (const std::string& line : Lines(text.out))
      if (line.size() > 5 && line.substr(1, 4) == ".DAT") shown.push_back(line.substr(0, 5));
    EXPECT_EQ(shown, c.files);
    EXPECT_EQ(LineStarting(text.out, "Summe"), LineStarting(plain.out, "Summe"));
    if (c.said) {
      EXPECT_EQ(Lines(text.out).back(), c.said);
    } else {
      EXPECT_EQ(text.out, plain.out);
    }
  }
}

// What the new options refuse, with a German message and status 2.
TEST(PrintRunOptions, MistakesGiveAGermanMessageAndStatusTwo) {
  TempDir dir;
  dir.Write("T.DAT", CalcFile("T", WorkedExample, true));  // 50 free copies
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--tabelle", "T", "--druckauflagen", "3000", "40"}, "--druckauflagen: 40 ist kleiner als die 50 Freiexemplare der Datei."},
      {{"--tabelle", "T", "--druckauflagen", "3000", "--abverkauf", "50", "120"}, "--abverkauf: 120 liegt \u00fcber 100 %."},
      {{"--tabelle", "T", "--druckauflagen", "3000", "--erwartet", "100,5"}, "--erwartet: 100,5 liegt \u00fcber 100 %."},
      {{"--tabelle", "T", "--druckauflagen", "3000", "--erwartet", "70", "80"}, "--erwartet: 70 80 ist mehr als ein Wert."},
      {{"--tabelle", "T", "--druckauflagen", "3000", "4000", "5000", "--stueckkosten", "2,10", "1,85"},
       "--stueckkosten: 2 Werte f\u00fcr 3 Druckauflagen (je Druckauflage ein Wert)."},
      {{"--tabelle", "T", "--druckauflagen", "3000", "--fixkosten", "900", "800"},
       "--fixkosten: 2 Werte f\u00fcr 1 Druckauflage (je Druckauflage ein Wert)."},
      {{"--tabelle", "T", "--druckauflagen", "3.000"},
       "--druckauflagen: 3.000 ist mehrdeutig: 3000 oder 3,0? Ohne Tausenderpunkt schreiben (3000) oder mit "
       "Dezimalkomma (3,0)."},
      {{"--tabelle", "T", "--druckauflagen"}, "Bei --druckauflagen fehlt die Liste."},
      {{"--tabelle", "T", "--stueckkosten", "2"}, "Zu --stueckkosten geh\u00f6rt --druckauflagen LISTE."},
      {{"--tabelle", "T", "--druckauflagen", "3000", "--preise", "20"}, "Zu --druckauflagen geh\u00f6rt --preise nicht."},
      {{"--ziel", "T", "--gewinn", "0", "--druckauflage", "40"},
       "--druckauflage: 40 ist kleiner als die 50 Freiexemplare der Datei."},
      {{"--ziel", "T", "--gewinn", "0", "--druckauflage", "3000 4000"}, "--druckauflage: 3000 4000 ist mehr als ein Wert."},
      {{"--ziel", "T", "--spanne", "5", "--druckauflage", "3000"}, "Zu --druckauflage geh\u00f6rt --gewinn BETRAG."},
      {{"--ziel", "T", "--garantie", "--gewinn", "0"},
       "Zu --ziel geh\u00f6rt entweder --gewinn BETRAG, --spanne PROZENT oder --garantie."},
      {{"--ziel", "T"}, "Zu --ziel geh\u00f6rt entweder --gewinn BETRAG, --spanne PROZENT oder --garantie."},
      {{"--tabelle", "T", "--garantie"}, "Zu --tabelle geh\u00f6rt --garantie nicht."},
      {{"--liste", "--nach", "umsatz"}, "--nach: umsatz ist keine Reihenfolge (gewinn, db, spanne, titel oder name)."},
      {{"--liste", "--nach"}, "Bei --nach fehlt die Reihenfolge."},
      {{"--tabelle", "T", "--nach", "gewinn"}, "Zu --tabelle geh\u00f6rt --nach nicht."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    const Outcome run = RunOptions(sheet::GeneralEdition(), dir.Path(), c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, std::string("lorandix: ") + c.message + "\n");
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace lora::cli
