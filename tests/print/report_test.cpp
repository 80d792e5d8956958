/*
 * Runs the program, presses F8 and examines the spool file LORANDIX.DRK that the report leaves
 * behind. Whole files are compared with stored reports for both editions, the time masked; further
 * tests pin down what such a comparison hides or doesn't explain, such as the time itself, values
 * brought into range and the state of the sheet afterwards. Steps given to the fixture take effect
 * in Run, so the file is read after it. The last test calls the heading function directly.
 */
#include "print/report.h"

#include <gtest/gtest.h>

#include "tests/print/print_fixture.h"

namespace lora::testing {
namespace {

using core::Edition;

TEST(Report, TheSpoolFileHoldsTheExpectedReportByteForByte) {
  struct Case {
    const sheet::EditionSettings& edition;
    void (*fill)(ProgramFixture&);
    const char* expected;
  };
  const Case cases[] = {
      {sheet::GeneralEdition(), FillWorkedExample, "general_worked_example.txt"},
      {sheet::GeneralEdition(), FillEdgeCases, "general_edge_cases.txt"},
      {sheet::VgaEdition(), FillWorkedExample, "vga_worked_example.txt"},
      {sheet::VgaEdition(), FillEdgeCases, "vga_edge_cases.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    ProgramFixture f(c.edition);
    c.fill(f);
    f.Key(keys::F(8)).Quit();
    f.Run();
    const std::string expected = ExpectedSpool(c.expected);
    // Stops with a clear word when the stored report is missing or cut short, before a line
    // comparison that would say less.
    ASSERT_GT(expected.size(), 1000u) << "expected report missing";
    const std::string spool = f.dir.Read("LORANDIX.DRK");
    EXPECT_TRUE(SameReport(spool, expected)) << "against " << c.expected;
  }
}

TEST(Report, GeneralEditionOnePageEndingInAFormFeedWithoutLineEnd) {
  ProgramFixture f(sheet::GeneralEdition());
  FillEdgeCases(f);
  f.Key(keys::F(8)).Quit();
  f.Run();
  Spool s = SplitSpool(f.dir.Read("LORANDIX.DRK"));
  EXPECT_EQ(s.rest, "\f");
  // 29 lines and one per detail item above 0: 1,500, 250.50 and 0.01; the
  // item of a million is set to 0 and left out like the items of 0.
  ASSERT_EQ(s.lines.size(), 32u);
  EXPECT_EQ(s.lines[29], "   Lektorat  1500.00");
  EXPECT_EQ(s.lines[30], "   Satz und Repro..........   250.50");
  EXPECT_EQ(s.lines[31], "   Sonst. Erl\x94se 2              0.01");
  for (const std::string& line : s.lines) EXPECT_LE(line.size(), 77u) << line;
  EXPECT_EQ(f.P().record.details[4], 0.0) << "the stored value is brought into range";
  EXPECT_EQ(f.P().record.inputs[2], 0.0) << "the negative input is kept as 0";
  EXPECT_EQ(s.lines[4], "   Freiexemplare..........      0.00   - Werbekosten........            0.000");
  // The literal is split after \x81 because the "c" that follows would be read as another hex
  // digit.
  EXPECT_EQ(s.lines[9], "   Var.Herstellst\x81" "ckkosten      0.00   = Deckungsbeitrag....     -123,456.500");
}

TEST(Report, TheHeadingHoldsTheTitleAndTheTimeAtWhichItIsWritten) {
  for (const auto* edition : {&sheet::GeneralEdition(), &sheet::VgaEdition()}) {
    ProgramFixture f(*edition);
    FillWorkedExample(f);
    // The clock is set just before F8, close to midnight, so the heading must take the time at
    // printing and not the one at the start.
    f.Then([&] { f.clock.Set({2026, 12, 24, 23, 59, 58}); }).Key(keys::F(8)).Quit();
    f.Run();
    const std::string heading = SplitSpool(f.dir.Read("LORANDIX.DRK")).lines.at(0);
    // Three blanks, the title's 65 characters and one more blank put the time at offset 69, the
    // place MaskTime masks.
    EXPECT_EQ(heading, "   " + ExampleTitle + " 23:59:58") << edition->programName;
  }
}

TEST(Report, VgaEditionPutsTheWhatIfValuesBackAndShowsTheTotals) {
  ProgramFixture f(sheet::VgaEdition());
  FillWorkedExample(f);
  f.Key(keys::F(8)).Then([&] {
    // The report's blocks are calculated with other values of these inputs; afterwards the record
    // must hold the user's own again.
    EXPECT_EQ(f.P().record.inputs[0], 20.0);
    EXPECT_EQ(f.P().record.inputs[1], 1000.0);
    EXPECT_EQ(f.Input(0), "    20.00");
    EXPECT_EQ(f.Input(2), "    50.00");
    // The total for 1,000 copies; the per-copy figure on the itemised page below is this divided
    // by 1,000, 11.215.
    EXPECT_EQ(f.Result(0), "       11,214.953") << "totals, not the per-copy figures";
    EXPECT_EQ(f.Result(16), "           42.224");
  });
  f.Quit();
  f.Run();
  Spool s = SplitSpool(f.dir.Read("LORANDIX.DRK"));
  EXPECT_EQ(s.rest, "");
  // Five pages of 58 lines. After the first page come parts of 29 lines, so the second part starts
  // at index 58 + 29 = 87.
  ASSERT_EQ(s.lines.size(), 290u);
  for (const std::string& line : s.lines) EXPECT_LE(line.size(), 77u) << line;
  EXPECT_EQ(s.lines[31], "   HK-fix 1                     0.00     Umsatz.............           11.215")
      << "the itemised page holds the per-copy figures";
  EXPECT_EQ(s.lines[51], std::string(39, ' ') + "* Deckungsauflage  I.            0.000");
  // DS-Verkaufsauflage is 0: its block shows 0.00 as the print run.
  EXPECT_EQ(s.lines[87], "   DS-VERKAUFSAUFLAGE ");
  EXPECT_EQ(s.lines[90], "   Verkaufsauflage........      0.00   - Vertriebskosten....            0.000");
}

// A label loses its two leading characters and gets three blanks instead, a to z become capitals
// and each point at the end becomes a blank, which keeps the width. A point inside stays, and so
// does the small ö (\x94).
TEST(Report, WhatIfHeadings) {
  EXPECT_EQ(print::WhatIfHeading("* DS-Ladenpreis......"), "   DS-LADENPREIS      ");
  EXPECT_EQ(print::WhatIfHeading("  DS-Verkaufsauflage."), "   DS-VERKAUFSAUFLAGE ");
  EXPECT_EQ(print::WhatIfHeading("* Mindest-Lp  I......"), "   MINDEST-LP  I      ");
  EXPECT_EQ(print::WhatIfHeading("  Erl\x94se. und.."), "   ERL\x94SE. UND  ") << "only the final points; a to z only";
}

}  // namespace
}  // namespace lora::testing
