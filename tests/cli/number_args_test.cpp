// Numbers on the command line as a German types them: what is read to
// which value, what is refused and with which words, and which arguments
// after an option belong to its list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/named_calculation.h"
#include "cli/number_args.h"
#include "tests/cli/cli_fixture.h"

namespace lora::cli {
namespace {

using namespace lora::cli::testing;

const std::string NotANumberInList = " ist keine Zahl (Dezimalkomma, Werte durch Leerzeichen getrennt: 22,50 24,90).";
const std::string NotAnAmount = " ist keine Zahl (Dezimalkomma, z. B. 2500 oder 12,5).";

// A list (--preise) or an amount (--gewinn) with the values read, or the
// message it is refused with.
struct Case {
  const char* option;
  std::string text;
  std::vector<double> values;
  std::string error;
};

TEST(GermanNumbers, WhatIsReadAndWhatIsRefused) {
  const Case cases[] = {
      // The decimal comma; blanks and tabs separate the values of a list.
      {"--preise", "22,50 24,90", {22.5, 24.9}, ""},
      {"--preise", "  18\t20   24,8 ", {18, 20, 24.8}, ""},
      {"--preise", ",5 0,001", {0.5, 0.001}, ""},
      // The point where it cannot be a thousands dot.
      {"--preise", "24.80 2.5 0.001 1000.500 .5 12.3456", {24.8, 2.5, 0.001, 1000.5, 0.5, 12.3456}, ""},
      // Correctly grouped German numbers.
      {"--preise", "3.000,50 1.234,5 999.999,99", {3000.5, 1234.5, 999999.99}, ""},
      {"--gewinn", "1.234.567", {1234567}, ""},
      {"--gewinn", "-12.345.678,9", {-12345678.9}, ""},
      {"--preise", "0 3000 999999,99", {0, 3000, 999999.99}, ""},
      // Amounts take a sign.
      {"--gewinn", "-2500,5", {-2500.5}, ""},
      {"--spanne", "+7", {7}, ""},
      {"--gewinn", "-,5", {-0.5}, ""},
      {"--gewinn", "999999999", {999999999}, ""},
      // A dot before exactly three digits after a possible thousands group.
      {"--gewinn", "2.500", {},
       "--gewinn: 2.500 ist mehrdeutig: 2500 oder 2,5? Ohne Tausenderpunkt schreiben (2500) oder mit Dezimalkomma (2,5)."},
      {"--gewinn", "-2.500", {},
       "--gewinn: -2.500 ist mehrdeutig: -2500 oder -2,5? Ohne Tausenderpunkt schreiben (-2500) oder mit Dezimalkomma "
       "(-2,5)."},
      {"--auflagen", "2000 3.000", {},
       "--auflagen: 3.000 ist mehrdeutig: 3000 oder 3,0? Ohne Tausenderpunkt schreiben (3000) oder mit Dezimalkomma (3,0)."},
      {"--preise", "12.345", {},
       "--preise: 12.345 ist mehrdeutig: 12345 oder 12,345? Ohne Tausenderpunkt schreiben (12345) oder mit Dezimalkomma "
       "(12,345)."},
      // Not one number.
      {"--preise", "1.2.3", {}, "--preise: 1.2.3" + NotANumberInList},
      {"--preise", "18,20,24.80", {}, "--preise: 18,20,24.80" + NotANumberInList},
      {"--preise", "20 12x", {}, "--preise: 12x" + NotANumberInList},
      {"--preise", "1e5", {}, "--preise: 1e5" + NotANumberInList},
      {"--preise", "1,234.5", {}, "--preise: 1,234.5" + NotANumberInList},
      {"--preise", "12.34,5", {}, "--preise: 12.34,5" + NotANumberInList},
      {"--preise", "1.2345,6", {}, "--preise: 1.2345,6" + NotANumberInList},
      {"--preise", "0.500,5", {}, "--preise: 0.500,5" + NotANumberInList},
      {"--preise", "5,", {}, "--preise: 5," + NotANumberInList},
      {"--preise", "5.", {}, "--preise: 5." + NotANumberInList},
      {"--preise", "18;20", {}, "--preise: 18;20" + NotANumberInList},
      {"--preise", ". ,", {}, "--preise: ." + NotANumberInList},
      {"--gewinn", "5.000.0", {}, "--gewinn: 5.000.0" + NotAnAmount},
      {"--spanne", "zehn", {}, "--spanne: zehn" + NotAnAmount},
      {"--gewinn", "--5", {}, "--gewinn: --5" + NotAnAmount},
      {"--gewinn", "5 000", {}, "--gewinn: 5 000 ist mehr als ein Wert (ohne Leerzeichen schreiben)."},
      {"--gewinn", " ", {}, "--gewinn: der Wert fehlt."},
      {"--preise", "", {}, "--preise: die Liste ist leer."},
      {"--preise", " \t ", {}, "--preise: die Liste ist leer."},
      // The ranges: lists what the sheet's fields show, without a sign.
      {"--preise", "999999,991", {}, "--preise: 999999,991 ist zu gro\u00df (h\u00f6chstens 999999,99)."},
      {"--preise", "999999.999", {}, "--preise: 999999.999 ist zu gro\u00df (h\u00f6chstens 999999,99)."},
      {"--preise", "1.000.000", {}, "--preise: 1.000.000 ist zu gro\u00df (h\u00f6chstens 999999,99)."},
      {"--preise", std::string(400, '9').c_str(), {}, "--preise: " + std::string(400, '9') + " ist zu gro\u00df (h\u00f6chstens 999999,99)."},
      {"--auflagen", "-5", {}, "--auflagen: -5 hat ein Vorzeichen (Werte von 0 bis 999999,99)."},
      {"--auflagen", "+5", {}, "--auflagen: +5 hat ein Vorzeichen (Werte von 0 bis 999999,99)."},
      {"--gewinn", "1000000000", {}, "--gewinn: 1000000000 liegt au\u00dferhalb von -999999999 bis 999999999."},
      {"--gewinn", "-1.000.000.000", {}, "--gewinn: -1.000.000.000 liegt au\u00dferhalb von -999999999 bis 999999999."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " '" + c.text + "'");
    const bool list = std::string(c.option) != "--gewinn" && std::string(c.option) != "--spanne";
    try {
      const std::vector<double> values =
          list ? ParseValueList(c.text, c.option) : std::vector<double>{ParseAmount(c.text, c.option)};
      EXPECT_EQ(values, c.values);
      EXPECT_EQ(c.error, "");
    } catch (const Failure& f) {
      EXPECT_EQ(f.Message(), c.error);
    }
  }
  std::string many;
  for (int i = 0; i < 101; ++i) many += "1 ";
  EXPECT_EQ(ParseValueList(many.substr(2), "--auflagen").size(), 100u);
  try {
    ParseValueList(many, "--auflagen");
    ADD_FAILURE() << "101 values taken";
  } catch (const Failure& f) {
    EXPECT_EQ(f.Message(), "--auflagen: h\u00f6chstens 100 Werte.");
  }
}

TEST(GermanNumbers, WhatBeginsLikeANumber) {
  for (const char* number : {"3000", "22,50", "-5", "+5", ".5", ",5", "-,5", "+.5", " 18 20", "1ABC"})
    EXPECT_TRUE(BeginsLikeNumber(number)) << number;
  // Names begin with a letter or one of _ ^ { } ~ `; options with "--".
  for (const char* other : {"ALPHA", "_X", "^X", "{X}", "~X", "`X", "--csv", "-", ".", ",", "-.", "-x", "./ALPHA", ""})
    EXPECT_FALSE(BeginsLikeNumber(other)) << other;
}

// The values of a list stand in one argument or in several; an argument
// that begins like a number continues it, a name or an option ends it.
TEST(GermanNumbers, TheArgumentsThatBelongToAList) {
  Folder f;
  struct Args {
    std::vector<std::string> args;
    std::vector<std::string> prices;  // the first column of the CSV rows
  };
  const Args cases[] = {
      {{"--tabelle", "ALPHA", "--preise", "22,50", "24,90", "--csv"}, {"22,5", "24,9"}},
      {{"--tabelle", "ALPHA", "--preise", "22,50 24,90", "--csv"}, {"22,5", "24,9"}},
      {{"--tabelle", "--preise", "22,50", "24,90", "ALPHA", "--csv"}, {"22,5", "24,9"}},
      {{"--tabelle", "--preise", "18", ",5", "--auflagen", "3000", "4000", "ALPHA", "--csv"}, {"18", "0,5"}},
      {{"--csv", "--preise", "18", "3.000,50", "--tabelle", "beta"}, {"18", "3000,5"}},
  };
  for (const Args& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    const Outcome run = RunOptions(sheet::GeneralEdition(), f.dir.Path(), c.args);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = ReadCsv(run.out.substr(3));
    ASSERT_EQ(rows.size(), c.prices.size() + 2) << run.out;
    for (std::size_t r = 0; r < c.prices.size(); ++r) EXPECT_EQ(rows[r + 1][0], c.prices[r]) << "price " << r + 1;
  }
  const Outcome copies = RunOptions(sheet::GeneralEdition(), f.dir.Path(),
                                    {"--tabelle", "--auflagen", "3000", "4000", "ALPHA", "--csv"});
  ASSERT_EQ(copies.status, 0) << copies.err;
  EXPECT_EQ(ReadCsv(copies.out.substr(3))[0],
            (std::vector<std::string>{"Ladenpreis / Verkaufsauflage", "3000", "4000", "Deckungsauflage I"}));
  // An amount takes the argument after it with its sign; a second number
  // after it is refused, not taken for a name.
  const Outcome loss = RunOptions(sheet::GeneralEdition(), f.dir.Path(), {"--ziel", "--gewinn", "-2500", "ALPHA", "--csv"});
  EXPECT_EQ(loss.status, 0) << loss.err;
  struct Refused {
    std::vector<std::string> args;
    std::string message;
  };
  const Refused refused[] = {
      {{"--tabelle", "ALPHA", "--preise", "20", "-5"}, "--preise: -5 hat ein Vorzeichen (Werte von 0 bis 999999,99)."},
      {{"--tabelle", "ALPHA", "--preise", "20", "1ABC"}, "--preise: 1ABC" + NotANumberInList},
      {{"--tabelle", "ALPHA", "--preise", "--auflagen", "20"}, "Bei --preise fehlt die Liste."},
      {{"--ziel", "ALPHA", "--gewinn", "5", "000"}, "--gewinn: 5 000 ist mehr als ein Wert (ohne Leerzeichen schreiben)."},
      {{"--ziel", "ALPHA", "--spanne", "--csv"}, "Bei --spanne fehlt der Prozentsatz."},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.message);
    const Outcome run = RunOptions(sheet::GeneralEdition(), f.dir.Path(), c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "lorandix: " + c.message + "\n");
  }
}

// The old way with commas between the values is refused, not read as other
// values, and the run ends with status 2 and nothing on standard output.
TEST(GermanNumbers, RefusedEndToEnd) {
  Folder f;
  struct Run {
    std::vector<std::string> args;
    std::string message;
  };
  const Run runs[] = {
      {{"--tabelle", "ALPHA", "--auflagen", "3.000", "4.000"},
       "--auflagen: 3.000 ist mehrdeutig: 3000 oder 3,0? Ohne Tausenderpunkt schreiben (3000) oder mit Dezimalkomma (3,0)."},
      {{"--tabelle", "ALPHA", "--preise", "18,20,24.80"}, "--preise: 18,20,24.80" + NotANumberInList},
      {{"--tabelle", "ALPHA", "--preise", "20", "999999.999"}, "--preise: 999999.999 ist zu gro\u00df (h\u00f6chstens 999999,99)."},
      {{"--ziel", "ALPHA", "--gewinn", "2.500"},
       "--gewinn: 2.500 ist mehrdeutig: 2500 oder 2,5? Ohne Tausenderpunkt schreiben (2500) oder mit Dezimalkomma (2,5)."},
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(r.message);
    const Outcome run = RunOptions(sheet::VgaEdition(), f.dir.Path(), r.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "lorapix: " + r.message + "\n");
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace lora::cli
