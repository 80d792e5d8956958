// The command line's tables at the widths they switch at, the width taken
// from COLUMNS, figures that round to zero, --csv on its own, and the
// detail sums carried as F6 carries them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli/text_table.h"
#include "tests/cli/cli_fixture.h"
#include "tests/editions.h"
#include "tests/matchers.h"

namespace lora::cli {
namespace {

using lora::testing::ContainsBytes;
using ::testing::Not;
using namespace lora::cli::testing;

using lora::testing::Editions;

int LongestLine(const std::string& text) {
  int longest = 0;
  for (const std::string& line : Lines(text)) longest = std::max(longest, Characters(line));
  return longest;
}

// The line of a file in the folder's table.
std::vector<std::string>::const_iterator LineOf(const std::vector<std::string>& lines, const std::string& file) {
  return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(file, 0) == 0; });
}

// One line per file while the title keeps 16 columns; one column less and
// the figures go below the name and title. Neither layout is wider than the
// terminal.
TEST(OverviewLayout, OneLinePerFileDownToTheExactWidthThenTwo) {
  Folder f;
  const Outcome wide = RunOptions(sheet::VgaEdition(), f.dir.Path(), {"--liste"}, 300);
  ASSERT_EQ(wide.status, 0) << wide.err;
  // The widest layout holds the longest title whole; with 16 columns for it
  // the one-line layout is this wide.
  const int longestTitle = Characters("Der \"kleine\" Weg; Taschenbuch");
  const int exact = Characters(Lines(wide.out)[0]) - longestTitle + 16;
  ASSERT_GT(exact, 80);

  const Outcome oneLine = RunOptions(sheet::VgaEdition(), f.dir.Path(), {"--liste"}, exact);
  std::vector<std::string> lines = Lines(oneLine.out);
  EXPECT_EQ(LongestLine(oneLine.out), exact) << oneLine.out;
  EXPECT_EQ(Characters(lines[1]), exact) << "the dash line";
  auto alpha = LineOf(lines, "ALPHA.DAT");
  ASSERT_NE(alpha, lines.end());
  EXPECT_THAT(*alpha, ContainsBytes("Wanderf\u00fchrer Al\u2026")) << "the title shortened";
  EXPECT_THAT(*alpha, ContainsBytes("42.22")) << "the figures on the file's line";

  const Outcome twoLines = RunOptions(sheet::VgaEdition(), f.dir.Path(), {"--liste"}, exact - 1);
  lines = Lines(twoLines.out);
  alpha = LineOf(lines, "ALPHA.DAT");
  ASSERT_NE(alpha, lines.end());
  ASSERT_NE(alpha + 1, lines.end());
  EXPECT_EQ(Characters(lines[2]), Characters(*(alpha + 1))) << "the dash line as wide as the figures";
  EXPECT_THAT(*alpha, ContainsBytes("Wanderf\u00fchrer Allg\u00e4u")) << "the whole title";
  EXPECT_THAT(*alpha, Not(ContainsBytes("42.22")));
  EXPECT_EQ(Words(*(alpha + 1)).back(), "42.22");
  EXPECT_LE(LongestLine(twoLines.out), exact - 1) << twoLines.out;
}

// Without a width of its own the table takes COLUMNS when it is a number
// from 20 to 1000, else 80 columns: the table is the one of that width.
TEST(OverviewLayout, TheWidthFromColumns) {
  Folder f;
  struct Case {
    const char* columns;
    int width;
  };
  const Case cases[] = {{"20", 20}, {"19", 80}, {"21", 21}, {"20x", 80}, {"", 80}, {"100", 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("COLUMNS=") + c.columns);
    ASSERT_EQ(::setenv("COLUMNS", c.columns, 1), 0);
    const Outcome run = RunOptions(sheet::GeneralEdition(), f.dir.Path(), {"--liste"}, 0);
    ::unsetenv("COLUMNS");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, RunOptions(sheet::GeneralEdition(), f.dir.Path(), {"--liste"}, c.width).out);
  }
}

// The two rules are as wide as the table they underline, in either layout:
// also where the figures below name and title are wider than the terminal.
TEST(OverviewLayout, TheRulesAreAsWideAsTheTable) {
  Folder f;
  const Outcome wide = RunOptions(sheet::VgaEdition(), f.dir.Path(), {"--liste"}, 300);
  const int exact = Characters(Lines(wide.out)[0]) - Characters("Der \"kleine\" Weg; Taschenbuch") + 16;
  for (const sheet::EditionSettings* ed : Editions()) {
    for (int width : {20, 40, 60, exact - 1, exact, 300}) {
      SCOPED_TRACE(ed->programName + " at " + std::to_string(width) + " columns");
      const Outcome run = RunOptions(*ed, f.dir.Path(), {"--liste"}, width);
      ASSERT_EQ(run.status, 0) << run.err;
      const std::vector<std::string> lines = Lines(run.out);
      std::vector<std::size_t> rules;
      for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("---", 0) == 0) rules.push_back(i);
      ASSERT_EQ(rules.size(), 2u) << run.out;
      // Head and rows down to the sum, which takes as many lines as the head.
      const std::size_t end = std::min(lines.size(), rules[1] + 1 + rules[0]);
      int widest = 0;
      for (std::size_t i = 0; i < end; ++i)
        if (i != rules[0] && i != rules[1]) widest = std::max(widest, Characters(lines[i]));
      for (std::size_t r : rules)
        EXPECT_EQ(lines[r], std::string(static_cast<std::size_t>(widest), '-')) << "line " << r + 1 << " of:\n"
                                                                              << run.out;
    }
  }
}

// Figures are rounded half away from zero, as on the sheet; one that rounds
// to zero has no sign, from whichever side it came.
TEST(Fixed, HalfAwayFromZeroAndNoMinusBeforeZero) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {-0.4, 0, "0"},        {-0.5, 0, "-1"},      {0.5, 0, "1"},        {2.5, 0, "3"},
      {-0.04, 1, "0.0"},     {-0.05, 1, "-0.1"},   {-0.004, 2, "0.00"},  {-0.005, 2, "-0.01"},
      {-1e-300, 2, "0.00"},  {-0.0, 0, "0"},       {0.125, 2, "0.13"},   {-3510.28037, 0, "-3510"},
      {1499.136, 0, "1499"}, {33.2715, 2, "33.27"}, {1e20, 0, "100000000000000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(Fixed(c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
}

// Words go into lines of at most the width: a line that reaches the width
// exactly keeps its last word; a word longer than the width stands alone.
TEST(Wrapped, LinesUpToTheWidthExactly) {
  struct Case {
    const char* text;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"aaa bbb ccc", 7, {"aaa bbb", "ccc"}},
      {"aaa bbb ccc", 6, {"aaa", "bbb", "ccc"}},
      {"aaa bbb ccc", 11, {"aaa bbb ccc"}},
      {"\u00e4\u00f6\u00fc \u00df", 5, {"\u00e4\u00f6\u00fc \u00df"}},  // characters, not bytes
      {"Deckungsauflage I", 10, {"Deckungsauflage", "I"}},
      {"", 10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
    EXPECT_EQ(Wrapped(c.text, c.width), c.lines);
  }
}

// A calculation whose profit rounds to zero from below shows 0 in the
// folder's table, not -0.
TEST(Fixed, AProfitJustBelowZeroIsShownAsZero) {
  TempDir dir;
  // The worked example with other revenue that leaves a profit of -0.28.
  std::map<int, std::string> inputs = WorkedExample;
  inputs[19] = " 3610 ";
  dir.Write("NULL.DAT", CalcFile("Fast ausgeglichen", inputs, true));
  const Outcome run = RunOptions(sheet::VgaEdition(), dir.Path(), {"--liste"}, 200);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  auto row = LineOf(lines, "NULL.DAT");
  ASSERT_NE(row, lines.end());
  const std::vector<std::string> words = Words(*row);
  // Lp, Aufl., Umsatz, DB, DB%, Gewinn, G%, …
  ASSERT_GE(words.size(), 11u);
  EXPECT_EQ(words[words.size() - 6], "0") << *row;
  EXPECT_EQ(words[words.size() - 5], "0.0") << *row;
  EXPECT_THAT(run.out, Not(ContainsBytes("-0 ")));
}

TEST(RunCommandLine, CsvAloneIsTheFoldersCsv) {
  Folder f;
  for (const sheet::EditionSettings* ed : Editions()) {
    SCOPED_TRACE(ed->programName);
    const Outcome alone = RunOptions(*ed, f.dir.Path(), {"--csv"});
    const Outcome listed = RunOptions(*ed, f.dir.Path(), {"--liste", "--csv"});
    EXPECT_EQ(alone.status, 0) << alone.err;
    EXPECT_EQ(alone.err, "");
    EXPECT_EQ(alone.out.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(alone.out, listed.out);
    EXPECT_EQ(ReadCsv(alone.out.substr(3)).size(), 5u);
  }
}

// A calculation file with detail items: the sums of the groups replace the
// fields they itemise when the command line loads it, in both editions, as
// F6 does.
TEST(RunCommandLine, TheDetailSumsAreCarriedAsF6CarriesThem) {
  std::vector<std::string> lines = Lines(CalcFile("Mit Einzelposten", WorkedExample, true));
  for (std::string& line : lines) line.erase(line.find_last_not_of('\r') + 1);
  auto detailValue = [&](int j) -> std::string& { return lines[28 + 2 * (j - 1)]; };  // line 29 + 2 (j - 1)
  detailValue(1) = " 1000 ";
  detailValue(2) = " 500 ";
  detailValue(16) = " 50 ";
  std::string file;
  for (const std::string& line : lines) file += line + "\r\n";
  TempDir dir;
  dir.Write("POSTEN.DAT", file);
  for (const sheet::EditionSettings* ed : Editions()) {
    SCOPED_TRACE(ed->programName);
    const Outcome run = RunOptions(*ed, dir.Path(), {"--rechnen", "POSTEN"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> sheet = Lines(run.out);
    ASSERT_GT(sheet.size(), 21u);
    EXPECT_EQ(sheet[8].substr(0, 33), "Fixe Herstellkosten....   1500.00") << "1000 + 500 instead of 3000";
    EXPECT_EQ(sheet[21].substr(0, 34), "Sonstige Erl\u00f6se........     50.00") << "instead of 100";
    // The production costs of the sheet follow: 1050 x 4 + 1500.
    EXPECT_THAT(sheet[5], ContainsBytes("- Herstellungskosten.        5,700.000"));
  }
}

}  // namespace
}  // namespace lora::cli
