// The handout of --pdf read back as a publisher's board would read it:
// every figure of the first page is the sheet's in German form, the charts'
// axes hold the title's own value, legend and labels stand there, several
// titles are compared with their sums or their difference, the document is
// sound (qpdf), navigable (bookmarks, page numbers, A4, fonts embedded), and
// its pages look as they should at a low resolution.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "cli/goal_seek.h"
#include "cli/grid.h"
#include "cli/handout.h"
#include "cli/named_calculation.h"
#include "core/german_figures.h"
#include "core/number_text.h"
#include "core/threshold_sentences.h"
#include "platform/cp437.h"
#include "platform/pdf_document.h"
#include "sheet/print_run.h"
#include "tests/cli/cli_fixture.h"
#include "tests/print/pdf_tools.h"
#include "tests/matchers.h"

namespace lora::cli::testing {
namespace {

using lora::testing::ContainsBytes;
using ::testing::Not;
using lora::testing::HavePdfTools;
using lora::testing::PdfInfoField;
using lora::testing::Quoted;
using lora::testing::ReadFile;
using lora::testing::RunTool;

// Tests on this fixture draw a real PDF and read it back with command-line tools. Where the
// drawing libraries, the typeface or the tools are absent, they are skipped before the test body
// runs, so they do not count as failures.
class HandoutPdf : public ::testing::Test {
 protected:
  void SetUp() override {
    if (platform::PdfDocument::DrawingMissing()) GTEST_SKIP() << "SKIPPED: no cairo or DejaVu Sans for the PDF";
    if (!HavePdfTools()) GTEST_SKIP() << "SKIPPED: poppler-utils are not installed";
  }
};

// The text of a page as pdftotext lays it out.
std::string PageText(const std::filesystem::path& pdf, int page) {
  // The same number as first and last page limits the output to one page, and the final dash sends
  // it to standard output. The layout mode keeps columns apart with blanks, which FigureAfter
  // needs to tell a label from its figure.
  const std::string p = std::to_string(page);
  return RunTool("pdftotext -layout -enc UTF-8 -f " + p + " -l " + p + " " + Quoted(pdf) + " -").out;
}

// An empty field gives 0 through atoi, so PageWith then looks at no page and reports nothing
// found.
int Pages(const std::filesystem::path& pdf) { return std::atoi(PdfInfoField(pdf, "Pages").c_str()); }

// The first page, found by its heading and its title.
int PageWith(const std::filesystem::path& pdf, const std::string& text, int from = 1) {
  // Pages count from 1, so 0 can stand for "not found", and callers check for it before they use
  // the number. The `from` argument lets a caller demand that a page come after another one.
  for (int p = from; p <= Pages(pdf); ++p)
    if (PageText(pdf, p).find(text) != std::string::npos) return p;
  return 0;
}

// The figure that follows `label` on the page (at a line's start or after a
// column's gap): its value and its unit.
struct Found {
  // `ok` stays false both when the label is absent and when the text after it is not a proper
  // German number.
  bool ok = false;
  double value = 0;
  std::string unit, text;
};

Found FigureAfter(const std::string& page, const std::string& label) {
  // The label must stand at a line's start or after at least two blanks, and at least two blanks
  // must follow it. That keeps "Gewinn" from matching inside "= Gewinn", where only one blank
  // stands before the word. The label is escaped because labels hold dots, brackets and plus
  // signs. The unit is optional, as a plain number has none.
  const std::regex pattern("(?:^|\\n|  )\\s*" + RegexEscaped(label) + "\\s{2,}(-?[0-9.]+(?:,[0-9]+)?)(?: ?(\u20ac|CHF|Expl\\.|%))?");
  std::smatch m;
  Found f;
  // The search stops at the first match on the page, so a label that appears twice is judged by
  // its first figure.
  if (!std::regex_search(page, m, pattern)) return f;
  f.text = m[1];
  f.unit = m[2];
  // The pattern is looser than the number format and would let "1.2.3" through; the strict reader
  // has the last word.
  f.ok = core::ReadGermanNumber(f.text, f.value);
  return f;
}

// The kind of a figure decides the unit after it, how far it may lie from the sheet's value and
// which decimals it must show.
enum class Shown { Money, Copies, CopiesAtLeast, Percent, Rate, Number };

struct Expected {
  std::string label;
  double value;
  Shown shown;
};

// What the first page must show, from the sheet's own figures.
std::vector<Expected> SheetFigures(const sheet::Calculation& c) {
  // The expected values come from the loaded calculation and not from the page or the handout's
  // code. Labels here must match the page byte for byte: the minus before a cost row is the sign
  // U+2212, not a hyphen.
  const auto& in = c.record.inputs;
  const auto& r = c.results.values;
  // Rates are brought into the range of an input field before they are compared, for both editions
  // alike.
  auto rate = [&](int n) { return core::InputRange(core::K(c.record, n)); };
  std::vector<Expected> e = {
      {"Ladenpreis (mit MwSt.)", in[0], Shown::Money},
      {"Verkaufsauflage", in[1], Shown::Copies},
      {"Freiexemplare", in[2], Shown::Copies},
      {"Druckauflage", in[1] + in[2], Shown::Copies},
      {"Rabatt an den Handel", in[3], Shown::Rate},
      {"Fixe Herstellkosten", in[6], Shown::Money},
      {"je gedrucktes Exemplar", in[7], Shown::Money},
      {"Herstellungskosten gesamt", r[core::ProductionRow], Shown::Money},
      {"Vertriebskosten je Exemplar", in[4], Shown::Money},
      {"Vertriebskostensatz (vom Nettopreis)", rate(2), Shown::Rate},
      {"Fester Werbeetat", in[5], Shown::Money},
      {"Werbekostensatz (vom Nettopreis)", rate(3), Shown::Rate},
      {"Sonstige Kosten", in[18], Shown::Money},
      {"Sonstige Erl\u00f6se", in[19], Shown::Money},
      {"Mehrwertsteuer", rate(1), Shown::Rate},
      {"Gemeinkostensatz (vom Nettopreis)", rate(4), Shown::Rate},
      {"Gewinnsatz (vom Nettopreis)", rate(5), Shown::Rate},
      {"Umsatz (netto)", r[core::RevenueRow], Shown::Money},
      {"\u2212 Vertriebskosten", r[core::DistributionRow], Shown::Money},
      {"\u2212 Werbekosten", r[core::AdvertisingRow], Shown::Money},
      {"\u2212 Herstellungskosten", r[core::ProductionRow], Shown::Money},
      {"\u2212 Honorarkosten", r[core::RoyaltyRow], Shown::Money},
      {"\u2212 Sonstige Kosten", r[core::OtherCostsRow], Shown::Money},
      {"+ Sonstige Erl\u00f6se", r[core::OtherRevenueRow], Shown::Money},
      {"= Deckungsbeitrag", r[core::MarginRow], Shown::Money},
      {"Deckungsspanne", r[core::MarginPercentRow], Shown::Percent},
      {"\u2212 Gemeinkosten", r[core::OverheadRow], Shown::Money},
      {"= Gewinn", r[core::ProfitRow], Shown::Money},
      {"Gewinnspanne", r[core::ProfitPercentRow], Shown::Percent},
      {"Investitionskosten", r[core::OutlayRow], Shown::Money},
      {"Absatzhonorar (angerechnet)", r[core::CreditedRoyaltyRow], Shown::Money},
  };
  // Rows for the guarantee and the royalty rates are expected only where the input is not 0. The
  // e-book, for example, sets field 13 to 0 and field 15 to 25, so only the rate on the
  // publisher's net price is looked for.
  if (in[core::GuaranteeField] != 0) e.push_back({"Honorargarantie", in[core::GuaranteeField], Shown::Money});
  if (in[13] != 0) e.push_back({"vom Ladenpreis", in[13], Shown::Rate});
  if (in[15] != 0) e.push_back({"vom Verlagsnettopreis", in[15], Shown::Rate});
  if (c.ed.edition == core::Edition::Vga) {
    e.push_back({"Ziel-Deckungsbeitrag", in[core::TargetMarginField], Shown::Money});
    e.push_back({"Multiplikator", r[core::MultiplierRow], Shown::Number});
  }
  // The number of copies that earns the guarantee is solved afresh here. It is an optional result,
  // and the figure is expected only when there is one. It counts as plain copies, so a fraction
  // must be shown and not rounded up.
  if (in[core::GuaranteeField] > 0) {
    const GuaranteeResult g = SolveGuarantee(c);
    if (g.copies) e.push_back({"eingespielt ab", *g.copies, Shown::Copies});
  }
  return e;
}

std::string UnitOf(Shown s, const std::string& currency) {
  switch (s) {
    case Shown::Money: return currency;
    case Shown::Copies:
    case Shown::CopiesAtLeast: return "Expl.";
    case Shown::Percent:
    case Shown::Rate: return "%";
    // A figure without a unit leaves the pattern's unit group unmatched, which reads as an empty
    // text and so equals this one.
    case Shown::Number: return "";
  }
  return "";
}

// The figure as the sheet has it, in the German form's precision.
void ExpectFigure(const std::string& page, const Expected& e, const std::string& currency) {
  // The ASSERT below leaves only this function, so one missing label does not keep the caller from
  // checking the remaining figures.
  SCOPED_TRACE(e.label);
  const Found f = FigureAfter(page, e.label);
  ASSERT_TRUE(f.ok) << "no figure after the label";
  EXPECT_EQ(f.unit, UnitOf(e.shown, currency)) << f.text;
  // The tolerance is half a unit of the last decimal shown, plus a hair for floating point: 0.005
  // for two decimals, 0.05 for the one of a percentage. A margin of 12.345 shown as 12,3 is 0.045
  // away and passes. Thresholds of copies must match exactly after rounding up: 7657.3 wants 7658,
  // while the 1e-7 keeps 1500.00000001 at 1500.
  switch (e.shown) {
    case Shown::Money:
    case Shown::Number: EXPECT_NEAR(f.value, e.value, 0.005 + 1e-9) << f.text; break;
    case Shown::Copies: EXPECT_NEAR(f.value, e.value, 0.005 + 1e-9) << f.text; break;
    case Shown::CopiesAtLeast: EXPECT_EQ(f.value, std::ceil(e.value - 1e-7)) << "rounded up: " << f.text; break;
    case Shown::Percent: EXPECT_NEAR(f.value, e.value, 0.05 + 1e-9) << f.text; break;
    case Shown::Rate: EXPECT_NEAR(f.value, e.value, 0.005 + 1e-9) << f.text; break;
  }
  // Money and margins with their decimals, copies whole where they are.
  if (e.shown == Shown::Money) {
    EXPECT_TRUE(std::regex_search(f.text, std::regex(",[0-9]{2}$"))) << f.text;
  }
  if (e.shown == Shown::Percent) {
    EXPECT_TRUE(std::regex_search(f.text, std::regex(",[0-9]$"))) << f.text;
  }
}

// One run of the program: the edition, the inputs that differ from the worked example by their
// index, and the charts expected to be left out.
struct Record {
  const char* what;
  const sheet::EditionSettings& ed;
  std::map<int, std::string> changes;
  std::vector<std::string> leftOut;  // the sheet's words for the charts it refuses
};

// Both texts lack the program's name in front and the full stop at the end; the tests add them to
// get the exact line on standard error.
const std::string NoRunChart = "Auflagen-Grafik entf\u00e4llt: Daten f\u00fcr VA-Grafik nicht ausreichend";
const std::string NoPriceChart = "Ladenpreis-Grafik entf\u00e4llt: Daten f\u00fcr LP-Grafik nicht ausreichend";

// An e-book: 9.99, 1500 copies, nothing printed.
const std::map<int, std::string> EBook = {{0, " 9.99 "}, {1, " 1500 "}, {2, " 0 "},   {3, " 30 "},  {6, " 1200 "},
                                          {7, " 0 "},    {13, " 0 "},   {15, " 25 "}, {17, " 1000 "}};

// The base is taken by value, so the shared tables stay as they are. A change replaces the entry
// with the same index or adds a new one.
std::map<int, std::string> With(std::map<int, std::string> base, const std::map<int, std::string>& changes) {
  for (const auto& [i, v] : changes) base[i] = v;
  return base;
}

std::string Program(const sheet::EditionSettings& ed) {
  std::string p = ed.programName;
  // Messages begin with the program's name in small letters, as in "lorandix: ". The cast to
  // unsigned char is needed because tolower is undefined for negative values.
  for (char& c : p) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return p;
}

TEST_F(HandoutPdf, EveryFigureOfTheFirstPageIsTheSheetsInGermanForm) {
  // The records are chosen for their branches: a guarantee earned and one not, both charts drawn,
  // one refused and both refused, and each edition's own rows.
  const Record records[] = {
      {"the worked example, guarantee earned", sheet::GeneralEdition(), {}, {NoRunChart}},
      {"the guarantee not earned at the file's copies", sheet::GeneralEdition(), {{17, " 2500 "}}, {NoRunChart}},
      {"the price of 45: both charts", sheet::GeneralEdition(), {{0, " 45 "}}, {}},
      {"without copies sold", sheet::GeneralEdition(), {{1, " 0 "}}, {NoPriceChart, NoRunChart}},
      {"the VGA edition", sheet::VgaEdition(), {}, {NoRunChart}},
      {"the e-book, VGA edition", sheet::VgaEdition(), EBook, {}},
  };
  int checked = 0;
  for (const Record& r : records) {
    SCOPED_TRACE(r.what);
    TempDir dir;
    // The title is written in code page 437, where 0x81 is ü and 0x84 is ä; the page must show it
    // in UTF-8. The letters after the escapes are not hex digits, so each escape ends where it
    // should.
    dir.Write("ALPHA.DAT", CalcFile("Wanderf\x81hrer Allg\x84u", With(WorkedExample, r.changes), true));
    const Outcome out = RunOptions(r.ed, dir.Path(), {"--pdf", "ALPHA"});
    ASSERT_EQ(out.status, 0) << out.err;
    std::string warnings;
    // A refused chart is a warning and not an error: the status stays 0, with one line for each
    // chart, the one over the price first. The whole of standard error is compared, so an
    // unexpected message fails too.
    for (const std::string& line : r.leftOut) warnings += Program(r.ed) + ": " + line + ".\n";
    EXPECT_EQ(out.err, warnings);

    // The same file is loaded a second time to get the sheet's figures independently of the PDF.
    // Its messages are dropped, as the run above has already been checked for them.
    NamedCalculation calc(r.ed, dir.Path(), "ALPHA", [](const std::string&) {});
    const sheet::Calculation& c = calc.Calc();
    const std::string page = PageText(dir / "ALPHA.PDF", 1);
    EXPECT_THAT(page, ContainsBytes("Kalkulation auf einen Blick"));
    EXPECT_TRUE(std::regex_search(page, std::regex("\\n\\s*Wanderf\u00fchrer Allg\u00e4u\\n"))) << "the title without padding";
    EXPECT_THAT(page, ContainsBytes("Datei ALPHA.DAT"));
    EXPECT_THAT(page, ContainsBytes(r.ed.programName)) << "the edition";
    for (const Expected& e : SheetFigures(c)) {
      ExpectFigure(page, e, "\u20ac");
      ++checked;
    }
    // Each threshold of the edition with its figure and its sentence.
    const core::ThresholdRows& rows = core::ThresholdRowsOf(c.ed.edition);
    // Sentences wrap on the page, so runs of blanks and line ends are folded into one blank before
    // they are searched. The figures still use the unfolded page, because they need the gaps
    // between columns.
    const std::string words = std::regex_replace(page, std::regex("\\s+"), " ");
    for (const core::ThresholdSentence& t : core::ThresholdSentences()) {
      SCOPED_TRACE(platform::Cp437ToUtf8(t.name));
      // `t.row` is a pointer to a member, so the same list of sentences serves both editions: it
      // picks the row number from the edition's own table. A negative number means that the
      // edition lacks this threshold.
      const int row = rows.*t.row;
      if (row < 0) continue;
      const std::string name = platform::Cp437ToUtf8(t.name);
      const double v = c.results.values[row];
      // These four thresholds are prices and shown as money; the others are numbers of copies and
      // rounded up, since one copy fewer would miss the threshold.
      const bool price = t.row == &core::ThresholdRows::dsPrice || t.row == &core::ThresholdRows::minPrice1 ||
                         t.row == &core::ThresholdRows::minPrice2 || t.row == &core::ThresholdRows::dbPrice;
      // A threshold of 0 means that there is none, so the page must say so in words instead of
      // showing 0 as a figure.
      if (v == 0) {
        EXPECT_TRUE(std::regex_search(page, std::regex(RegexEscaped(name) + "\\s+keine L\u00f6sung"))) << name;
      } else {
        ExpectFigure(page, {name, v, price ? Shown::Money : Shown::CopiesAtLeast}, "\u20ac");
        ++checked;
      }
      // Without copies sold the two cover thresholds carry another sentence, because their usual
      // one would not explain the missing figure.
      const bool cover = t.row == &core::ThresholdRows::cover1 || t.row == &core::ThresholdRows::cover2;
      const std::string sentence = platform::Cp437ToUtf8(
          cover && c.record.inputs[core::CopiesSoldField] == 0 ? core::NoCopiesSoldSentence() : t.sentence);
      EXPECT_THAT(words, ContainsBytes(sentence)) << name << ": " << sentence;
    }
    // Earned out beyond the file's copies where the credited royalties
    // stay below the guarantee, else at or below them.
    const Found earned = FigureAfter(page, "eingespielt ab");
    ASSERT_TRUE(earned.ok);
    // Both sides must agree, whichever way they fall: if the credited royalties at the file's
    // copies are below the guarantee, the point of earning it lies beyond those copies.
    EXPECT_EQ(earned.value > c.record.inputs[core::CopiesSoldField],
              c.results.values[core::CreditedRoyaltyRow] < c.record.inputs[core::GuaranteeField]);
  }
  // A guard against a check that quietly checks nothing. The fixed rows alone give 31 figures for
  // each of six records, 186 in all, so passing 200 also takes thresholds or the rows that depend
  // on the input.
  EXPECT_GT(checked, 200);
}

// Break one figure on purpose and the check fails: the table above reads
// what the page says, not what the program meant.
TEST_F(HandoutPdf, AFigureThatIsNotTheSheetsIsFound) {
  // A page written by hand, with the same gaps as the real one, tests the reader by itself without
  // any PDF.
  const std::string page = "  Umsatz (netto)            11.214,96 \u20ac\n  = Gewinn     -3.510,28 \u20ac\n";
  EXPECT_NEAR(FigureAfter(page, "Umsatz (netto)").value, 11214.96, 1e-9);
  EXPECT_FALSE(FigureAfter(page, "Gewinn").ok) << "a label is matched whole";
  EXPECT_EQ(FigureAfter(page, "= Gewinn").value, -3510.28);
}

TEST_F(HandoutPdf, ChartsHoldTheTitlesOwnValueWithLegendAndLabelsAndRefusedOnesSayWhy) {
  TempDir dir;
  dir.Write("EBOOK.DAT", CalcFile("E-Book", With(WorkedExample, EBook), false));
  dir.Write("ALPHA.DAT", CalcFile("Wanderf\x81hrer", WorkedExample, false));
  ASSERT_EQ(RunOptions(sheet::GeneralEdition(), dir.Path(), {"--pdf", "EBOOK"}).status, 0);
  // The outcome is kept because its message on standard error is compared at the end of the test.
  const Outcome alpha = RunOptions(sheet::GeneralEdition(), dir.Path(), {"--pdf", "ALPHA"});
  ASSERT_EQ(alpha.status, 0);
  NamedCalculation ebook(sheet::GeneralEdition(), dir.Path(), "EBOOK", [](const std::string&) {});
  const auto& values = ebook.Calc().results.values;
  const core::ThresholdRows& rows = core::ThresholdRowsOf(core::Edition::General);

  struct Axis {
    const char* heading;
    const char* axisTitle;
    std::string own;
    double ownValue;
    std::vector<std::pair<std::string, double>> thresholds;
  };
  // The own values are literals of the e-book, 9.99 and 1500, whereas the thresholds are taken
  // from the calculation.
  const Axis axes[] = {
      {"Gewinn und Verlust je Ladenpreis", "Ladenpreis in \u20ac", "Ladenpreis 9,99 \u20ac", 9.99,
       {{"DS-Ladenpreis", values[rows.dsPrice]}, {"Mindest-Lp I", values[rows.minPrice1]},
        {"Mindest-Lp II", values[rows.minPrice2]}}},
      {"Gewinn und Verlust je Verkaufsauflage", "Verkaufsauflage in Exemplaren", "Verkaufsauflage 1.500 Expl.", 1500,
       {{"DS-Verkaufsauflage", values[rows.dsCopies]}}},
  };
  for (const Axis& a : axes) {
    SCOPED_TRACE(a.heading);
    const int p = PageWith(dir / "EBOOK.PDF", a.heading);
    ASSERT_GT(p, 0);
    std::string text = PageText(dir / "EBOOK.PDF", p);
    // Both charts can stand on one page, so the text is cut down to the part that belongs to this
    // heading. The search for the next one starts at 10, past the beginning of the heading itself,
    // which would otherwise be found at 0.
    text = text.substr(text.find(a.heading));
    if (const std::size_t next = text.find("Gewinn und Verlust je", 10); next != std::string::npos) text.resize(next);
    EXPECT_THAT(text, ContainsBytes(a.own)) << "the title's own value named";
    for (const char* key : {"Umsatz", "Kosten ohne Gemeinkosten", "Kosten mit Gemeinkosten", "Gewinn", "Verlust"})
      EXPECT_THAT(text, ContainsBytes(key)) << "legend: " << key;
    for (const auto& [name, v] : a.thresholds) {
      // A threshold of 0 would have no line, so the example must yield one here before its label
      // is looked for.
      ASSERT_GT(v, 0) << name;
      // The own value of 1500 marks the axis of the copies, where thresholds are rounded up to
      // whole copies; on the other axis they are money.
      const std::string figure = a.ownValue == 1500 ? core::GermanCopiesAtLeast(v) : core::GermanMoney(v, "\u20ac");
      EXPECT_THAT(text, ContainsBytes(name + " " + figure)) << "line labelled: " << name << " " << figure;
    }
    // The figures of the axis under the plot: round ticks up to beyond the
    // title's own value.
    ASSERT_THAT(text, ContainsBytes(a.axisTitle));
    const std::size_t title = text.find(a.axisTitle);
    // `lineEnd` is the line end just above the axis title and `lineStart` the one before it, so
    // the text between them is the row of tick figures.
    const std::size_t lineEnd = text.rfind('\n', text.rfind('\n', title));
    const std::size_t lineStart = text.rfind('\n', lineEnd - 1);
    std::vector<double> ticks;
    std::istringstream in(text.substr(lineStart + 1, lineEnd - lineStart - 1));
    // Words that do not read as German numbers are passed over, so only the ticks are collected,
    // from left to right.
    for (std::string word; in >> word;) {
      double v;
      if (core::ReadGermanNumber(word, v)) ticks.push_back(v);
    }
    ASSERT_GE(ticks.size(), 4u) << text.substr(lineStart + 1, lineEnd - lineStart - 1);
    EXPECT_EQ(ticks.front(), 0);
    EXPECT_GT(ticks.back(), a.ownValue) << "the axis goes beyond the title's own value";
    for (const auto& [name, v] : a.thresholds) EXPECT_GT(ticks.back(), v) << name;
  }

  // The worked example's chart over the copies is refused, with the reason.
  const int refused = PageWith(dir / "ALPHA.PDF", "Gewinn und Verlust je Verkaufsauflage");
  ASSERT_GT(refused, 0);
  // The reason is a long sentence that wraps, so the blanks are folded before it is compared.
  const std::string words = std::regex_replace(PageText(dir / "ALPHA.PDF", refused), std::regex("\\s+"), " ");
  EXPECT_THAT(words, ContainsBytes("Die Grafik entf\u00e4llt, wie das Blatt sie verweigert (Daten f\u00fcr VA-Grafik "
                                   "nicht ausreichend): Zu diesem Ladenpreis bringt keine Verkaufsauflage den "
                                   "Gewinnsatz (DS-Verkaufsauflage 0)."));
  EXPECT_EQ(alpha.err, "lorandix: " + NoRunChart + ".\n");
}

TEST_F(HandoutPdf, TheGridsAreTheSheetsWithTheBestOfEachRowMarked) {
  TempDir dir;
  dir.Write("ALPHA.DAT", CalcFile("Wanderf\x81hrer", With(WorkedExample, {{0, " 45 "}}), false));
  ASSERT_EQ(RunOptions(sheet::GeneralEdition(), dir.Path(), {"--pdf", "ALPHA", "--waehrung", "CHF"}).status, 0);
  NamedCalculation calc(sheet::GeneralEdition(), dir.Path(), "ALPHA", [](const std::string&) {});
  const sheet::Calculation& c = calc.Calc();
  const auto pdf = dir / "ALPHA.PDF";

  // The print runs of the file and its neighbours; each row's profits.
  const int runsPage = PageWith(pdf, "Druckauflagen: Gewinn je Abverkauf");
  ASSERT_GT(runsPage, 0);
  const std::string runs = PageText(pdf, runsPage);
  const std::vector<double> neighbours = NeighbourRuns(c);
  // With 1000 copies sold and 50 free ones the file's run is 1050, between the round neighbours
  // 750 and 1250.
  EXPECT_EQ(neighbours, (std::vector<double>{750, 1050, 1250}));
  // The grid is computed here with the sell-through levels the program uses by default, so every
  // cell of the page has its counterpart.
  const sheet::PrintRunGrid grid = sheet::ComputePrintRunGrid(c, neighbours, sheet::DefaultSellThrough());
  for (std::size_t l = 0; l < grid.levels.size(); ++l) {
    SCOPED_TRACE(::testing::Message() << "sell-through " << grid.levels[l]);
    const std::string label = core::GermanPercent(grid.levels[l], 0) + " der verk\u00e4uflichen";
    // One pattern spans the whole row, so the label, each column's profit, their order and the
    // star after the best must all fit together. `best` holds the index of the column for each
    // level.
    std::string pattern = RegexEscaped(label);
    for (std::size_t i = 0; i < grid.columns.size(); ++i)
      pattern += "\\s+" + RegexEscaped(core::GermanMoney(grid.columns[i].profit[l], "CHF")) + (grid.best[l] == i ? " \\*" : "");
    EXPECT_TRUE(std::regex_search(runs, std::regex(pattern))) << label;
  }
  // A run need not reach profit 0 at all; only those that do have a number of copies to look for.
  // It is shown with its fraction and not rounded up.
  for (const auto& col : grid.columns)
    if (col.profitZero) {
      EXPECT_THAT(runs, ContainsBytes(core::GermanCopies(*col.profitZero))) << "the copies for profit 0";
    }

  // The price grid: the file's price row, its profits and the best marked.
  const int pricePage = PageWith(pdf, "Preis und Absatz: Gewinn je Ladenpreis");
  ASSERT_GT(pricePage, 0);
  const std::string prices = PageText(pdf, pricePage);
  const Grid g = ComputeGrid(c, DefaultPrices(45), DefaultCopies(1000));
  for (std::size_t r = 0; r < g.prices.size(); ++r) {
    std::size_t best = 0;
    // Only a strictly greater profit takes the place of the best, so of equal profits the first
    // from the left is to carry the star.
    for (std::size_t i = 1; i < g.copies.size(); ++i)
      if (g.profit[r][i] > g.profit[r][best]) best = i;
    // The row of the file's own price is marked as such: 45 is one of the default prices derived
    // from it.
    std::string pattern = RegexEscaped(core::GermanMoney(g.prices[r], "CHF")) + (g.prices[r] == 45 ? " \\(Datei\\)" : "");
    for (std::size_t i = 0; i < g.copies.size(); ++i)
      pattern += "\\s+" + RegexEscaped(core::GermanMoney(g.profit[r][i], "CHF")) + (i == best ? " \\*" : "");
    EXPECT_TRUE(std::regex_search(prices, std::regex(pattern))) << "row " << g.prices[r];
  }
  EXPECT_THAT(prices, Not(ContainsBytes("\u20ac"))) << "the currency given, everywhere";
}

TEST_F(HandoutPdf, SeveralTitlesAreComparedWithTheirSumsOrTheirDifferenceThenEachFirstPage) {
  Folder f;
  const std::vector<std::string> files = {"ALPHA.DAT", "beta.dat", "GAMMA.DAT"};
  // The calculations are loaded once and live to the end of the test, because the loop below keeps
  // plain pointers to them.
  std::vector<std::unique_ptr<NamedCalculation>> calcs;
  for (const std::string& name : files)
    calcs.push_back(std::make_unique<NamedCalculation>(sheet::GeneralEdition(), f.dir.Path(), name,
                                                       [](const std::string&) {}));
  struct Case {
    std::vector<std::string> names;
    const char* column;
  };
  // The last column depends on the number of titles: three are added up, while for two the second
  // less the first is shown.
  for (const Case& k : {Case{{"ALPHA", "beta", "GAMMA"}, "Summe"}, Case{{"ALPHA", "GAMMA"}, "Differenz (2. \u2212 1.)"}}) {
    SCOPED_TRACE(k.column);
    std::vector<std::string> args = {"--pdf"};
    args.insert(args.end(), k.names.begin(), k.names.end());
    args.insert(args.end(), {"--datei", "MAPPE.PDF"});
    const Outcome out = RunOptions(sheet::GeneralEdition(), f.dir.Path(), args);
    ASSERT_EQ(out.status, 0) << out.err;
    const auto pdf = f.dir / "MAPPE.PDF";
    EXPECT_EQ(out.out, "MAPPE.PDF: " + std::to_string(Pages(pdf)) + " Seiten\n");
    // With several titles a warning also names the file it concerns, unlike the one for a single
    // title.
    EXPECT_THAT(out.err, ContainsBytes("lorandix: ALPHA.DAT: " + NoRunChart + ".\n"));

    const std::string first = PageText(pdf, 1);
    ASSERT_THAT(first, ContainsBytes("Vergleich"));
    EXPECT_THAT(first, ContainsBytes(k.column));
    const bool sum = k.names.size() == 3;
    const std::vector<const sheet::Calculation*> shown =
        sum ? std::vector<const sheet::Calculation*>{&calcs[0]->Calc(), &calcs[1]->Calc(), &calcs[2]->Calc()}
            : std::vector<const sheet::Calculation*>{&calcs[0]->Calc(), &calcs[2]->Calc()};
    // The list is indexed by the row numbers of the results, so the empty entries must stay to
    // keep the four named rows in place.
    const std::vector<std::string> labels = {"Umsatz (netto)", "", "", "", "", "", "", "= Deckungsbeitrag", "", "",
                                             "= Gewinn", "", "Investitionskosten"};
    for (int row : {core::RevenueRow, core::MarginRow, core::ProfitRow, core::OutlayRow}) {
      SCOPED_TRACE(labels[row]);
      double total = 0;
      std::string pattern = RegexEscaped(labels[row]);
      for (const sheet::Calculation* c : shown) {
        pattern += "\\s+" + RegexEscaped(core::GermanMoney(c->results.values[row], "\u20ac"));
        total += c->results.values[row];
      }
      // Sums and differences are formed from the unrounded values and rounded once at the end. The
      // column can therefore differ by a cent from the figures beside it: three times 0.004 shows
      // 0,00 in each column but 0,01 as the sum.
      const double last = sum ? total : shown[1]->results.values[row] - shown[0]->results.values[row];
      pattern += "\\s+" + RegexEscaped(core::GermanMoney(last, "\u20ac"));
      EXPECT_TRUE(std::regex_search(first, std::regex(pattern))) << pattern << "\n" << first;
    }
    // Then each title's first page, in the order given, and the reports
    // at the end.
    int from = 2;
    // Each search begins after the page found before, which proves the order and not just the
    // presence. Page 1 is the comparison, so the first one starts at 2.
    for (const std::string& name : k.names) {
      SCOPED_TRACE(name);
      // The page names the file as it was typed on the command line with .DAT added, so "beta"
      // gives "beta.DAT" although the file on disk is beta.dat.
      const std::string file = name + ".DAT";
      const int p = PageWith(pdf, "Datei " + file, from);
      ASSERT_GT(p, 0) << file;
      EXPECT_THAT(PageText(pdf, p), ContainsBytes("Kalkulation auf einen Blick")) << file;
      from = p + 1;
    }
    // Only the printed report writes its labels with dots like this, so finding one on the last
    // page shows that the appendix closes the document.
    EXPECT_THAT(PageText(pdf, Pages(pdf)), ContainsBytes("Ladenpreis.............")) << "the report appendix last";
  }
}

// The bookmarks as qpdf reads them: title, page and depth, children first.
struct Mark {
  std::string title;
  int page, depth;
  // The ordering lets the marks live in a set, and the equality that comes with it allows whole
  // sets to be compared.
  auto operator<=>(const Mark&) const = default;
};

std::set<Mark> Bookmarks(const std::filesystem::path& pdf) {
  const std::string json = RunTool("qpdf --json --json-key=outlines " + Quoted(pdf)).out;
  std::set<Mark> marks;
  // A stack of the bookmarks whose page has been read but whose title has not. In the JSON a
  // bookmark gives its page first, then its children, then its title. A parent on page 1 with one
  // child thus pushes twice; the child's title pops first and leaves one entry, depth 1, and the
  // parent's title leaves none, depth 0.
  std::vector<int> pages;
  // The title part accepts escaped characters, so a quotation mark within a title does not end it
  // early.
  const std::regex token("\"destpageposfrom1\": ([0-9]+)|\"title\": \"((?:[^\"\\\\]|\\\\.)*)\"");
  for (auto it = std::sregex_iterator(json.begin(), json.end(), token); it != std::sregex_iterator(); ++it) {
    if ((*it)[1].matched) {
      pages.push_back(std::stoi((*it)[1]));
    } else if (!pages.empty()) {
      const int page = pages.back();
      pages.pop_back();
      marks.insert({(*it)[2], page, static_cast<int>(pages.size())});
    }
  }
  return marks;
}

TEST_F(HandoutPdf, TheDocumentIsSoundAndNavigable) {
  // qpdf is not among the tools the fixture asks for, so this test checks for it on its own.
  if (!RunTool("command -v qpdf").Ok()) GTEST_SKIP() << "SKIPPED: qpdf is not installed";
  Folder f;
  f.dir.Write("ALPHA.DAT", CalcFile("Wanderf\x81hrer Allg\x84u", WorkedExample, true));
  ASSERT_EQ(RunOptions(sheet::VgaEdition(), f.dir.Path(), {"--pdf", "ALPHA"}).status, 0);
  ASSERT_EQ(RunOptions(sheet::GeneralEdition(), f.dir.Path(), {"--pdf", "ALPHA", "GAMMA", "--datei", "BEIDE.PDF"}).status,
            0);
  for (const char* name : {"ALPHA.PDF", "BEIDE.PDF"}) {
    SCOPED_TRACE(name);
    const auto pdf = f.dir / name;
    const lora::testing::CommandRun check = RunTool("qpdf --check " + Quoted(pdf));
    EXPECT_TRUE(check.Ok()) << check.out;
    EXPECT_THAT(check.out, ContainsBytes("No syntax or stream encoding errors found"));
    const int pages = Pages(pdf);
    ASSERT_GT(pages, 3);
    // A4, every page numbered.
    const std::string sizes = RunTool("pdfinfo -f 1 -l " + std::to_string(pages) + " " + Quoted(pdf)).out;
    int a4 = 0;
    // Each page's size is printed in points, and 595.276 by 841.89 is A4. As many matches as pages
    // means that no page has another size.
    for (std::size_t at = 0; (at = sizes.find("595.276 x 841.89 pts", at)) != std::string::npos; ++at) ++a4;
    EXPECT_EQ(a4, pages);
    for (int p = 1; p <= pages; ++p)
      EXPECT_THAT(PageText(pdf, p), ContainsBytes("Seite " + std::to_string(p) + " von " + std::to_string(pages)))
          << "page " << p;
    // DejaVu Sans for the text, DejaVu Sans Mono for the report, embedded.
    const std::string fonts = RunTool("pdffonts " + Quoted(pdf)).out;
    // The plus sign ends the prefix of an embedded subset, and the blank after the name keeps
    // DejaVuSans from matching its bold or mono relative.
    for (const char* face : {"DejaVuSans ", "DejaVuSans-Bold ", "DejaVuSansMono "})
      EXPECT_TRUE(std::regex_search(fonts, std::regex(std::string("\\+") + face + ".* yes yes "))) << face << fonts;
    // pdffonts prints two heading lines and then one line for each font. If there are as many
    // further lines as plus signs, every font listed carries a subset prefix.
    EXPECT_EQ(std::count(fonts.begin(), fonts.end(), '\n'), 2 + std::count(fonts.begin(), fonts.end(), '+'))
        << "no other font";
    EXPECT_THAT(fonts, Not(ContainsBytes(" no "))) << "every font embedded";
  }
  // One title: its properties and its bookmarks.
  EXPECT_EQ(PdfInfoField(f.dir / "ALPHA.PDF", "Title"), "Wanderf\u00fchrer Allg\u00e4u");
  EXPECT_EQ(PdfInfoField(f.dir / "ALPHA.PDF", "Subject"), "Kalkulation auf einen Blick (ALPHA.DAT)");
  const std::set<Mark> one = Bookmarks(f.dir / "ALPHA.PDF");
  const int pages = Pages(f.dir / "ALPHA.PDF");
  auto at = [&](const std::filesystem::path& pdf, const std::string& text) { return PageWith(pdf, text); };
  // Pages are looked up by their headings, so the test holds the bookmarks to the content and
  // survives a change in the number of pages. The appendix is counted from the end: five pages
  // that close a document of ten begin at page 6, which is 10 - 4.
  const std::set<Mark> expected = {
      {"Wanderf\u00fchrer Allg\u00e4u", 1, 0},
      {"Auf einen Blick", 1, 1},
      {"Einzelposten", at(f.dir / "ALPHA.PDF", "Einzelposten"), 1},
      {"Grafiken", at(f.dir / "ALPHA.PDF", "Gewinn und Verlust je Ladenpreis"), 1},
      {"Druckauflagen", at(f.dir / "ALPHA.PDF", "Druckauflagen: Gewinn"), 1},
      {"Preis und Absatz", at(f.dir / "ALPHA.PDF", "Preis und Absatz: Gewinn"), 1},
      {"Druckbericht (Anhang)", pages - 4, 1},  // the VGA edition's five pages
  };
  EXPECT_EQ(one, expected);
  // Several: the comparison first, then each title with its page kinds.
  EXPECT_EQ(PdfInfoField(f.dir / "BEIDE.PDF", "Title"), "Vergleich: Wanderf\u00fchrer Allg\u00e4u / Taschenbuch");
  const std::set<Mark> both = Bookmarks(f.dir / "BEIDE.PDF");
  EXPECT_TRUE(both.count({"Vergleich", 1, 0}));
  EXPECT_TRUE(both.count({"Taschenbuch", at(f.dir / "BEIDE.PDF", "Datei GAMMA.DAT"), 0}));
  int kinds = 0;
  for (const Mark& m : both) kinds += m.depth == 1;
  // These are the six entries of depth 1 listed above for a single title, twice.
  EXPECT_EQ(kinds, 12) << "six page kinds for each of the two titles";
}

// The pages at a low resolution against pictures of how they should look:
// the layout, not the figures (those are read above).
TEST_F(HandoutPdf, ThePagesLookAsTheyShould) {
  struct Case {
    const sheet::EditionSettings& ed;
    std::string picture;
  };
  for (const Case& c : {Case{sheet::GeneralEdition(), "general"}, Case{sheet::VgaEdition(), "vga"}}) {
    SCOPED_TRACE(c.picture);
    TempDir dir;
    dir.Write("ALPHA.DAT", ReadFile(std::string(LORA_SOURCE_DATA_DIR) + "/LORANDIX.DAT"));
    NamedCalculation calc(c.ed, dir.Path(), "ALPHA", [](const std::string&) {});
    HandoutOptions options;
    // Date and time are fixed because they are printed on the pages and would otherwise change the
    // pictures from run to run.
    options.date = "01.03.2027";
    options.timeOfDay = "09:30:00";
    // The handout is made directly and not through the command line, so that these options can be
    // passed. The name given here is the one it receives for the file, although the copy on disk
    // is called ALPHA.DAT.
    const Handout handout = MakeHandout({{"LORANDIX.DAT", &calc.Calc(), false}}, options);
    dir.Write("H.PDF", handout.pdf);
    for (int page : {1, 2, 3}) {
      SCOPED_TRACE(page);
      const std::string p = std::to_string(page);
      // At 24 dots per inch an A4 page is only about 200 by 280 grey pixels: enough to see blocks,
      // lines and charts, too coarse to read figures.
      ASSERT_TRUE(RunTool("pdftoppm -r 24 -gray -f " + p + " -l " + p + " -singlefile " + Quoted(dir / "H.PDF") + " " +
                          Quoted(dir / "page"))
                      .Ok());
      const std::string got = ReadFile(dir / "page.pgm");
      const std::string file = std::string(LORA_HANDOUT_EXPECTED) + "/" + c.picture + "-" + p + ".pgm";
      // With this variable set the test writes the expected pictures anew and compares nothing, so
      // a run with it proves nothing about the layout.
      if (std::getenv("LORA_HANDOUT_PICTURES")) {
        std::ofstream(file, std::ios::binary) << got;
        continue;
      }
      const std::string want = ReadFile(file);
      ASSERT_FALSE(want.empty()) << file;
      // Equal sizes are also needed for the loop below, which reads both pictures with one index.
      ASSERT_EQ(got.size(), want.size()) << "the page's size";
      // Grey levels may differ where the rasteriser rounds; the layout may
      // not: few pixels differ, and none by much.
      const std::size_t header = want.find("255\n") + 4;
      int differ = 0;
      // A pixel counts only when its grey level is off by more than 64 of 255. The casts matter
      // because a plain char may be signed, which would turn light greys into negative numbers.
      for (std::size_t i = header; i < want.size(); ++i)
        differ += std::abs(static_cast<unsigned char>(got[i]) - static_cast<unsigned char>(want[i])) > 64;
      // One pixel in 200 may differ that much, which is about 280 of the roughly 56,000 on a page.
      EXPECT_LE(differ, static_cast<int>((want.size() - header) / 200)) << "pixels that differ";
    }
  }
}

// In a process of its own, before the typefaces are looked for.
TEST(HandoutWithoutSans, TheTypefaceAndItsPackageAreNamed) {
  // The threadsafe style starts the test program anew for the child, so FONTCONFIG_FILE is set
  // there before fontconfig has read any settings. A plain fork would inherit what earlier tests
  // had already loaded.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child passes the program's message on to its standard error, where the pattern is matched.
  // It exits with 2 only if the status was 2, nothing went to standard output and no PDF was left
  // behind; otherwise it exits with 1 and the test fails.
  EXPECT_EXIT(
      {
        TempDir dir;
        // fontconfig with DejaVu Sans Mono only
        std::filesystem::create_directory(dir / "fonts");
        std::filesystem::create_symlink("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                                        dir / "fonts" / "DejaVuSansMono.ttf");
        dir.Write("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + (dir / "fonts").string() +
                                    "</dir><cachedir>" + (dir / "cache").string() + "</cachedir></fontconfig>\n");
        ::setenv("FONTCONFIG_FILE", (dir / "fonts.conf").c_str(), 1);
        dir.Write("ALPHA.DAT", CalcFile("Titel", WorkedExample, false));
        const Outcome out = RunOptions(sheet::GeneralEdition(), dir.Path(), {"--pdf", "ALPHA"});
        std::fputs(out.err.c_str(), stderr);
        std::exit(out.status == 2 && out.out.empty() && !dir.Exists("ALPHA.PDF") ? 2 : 1);
      },
      ::testing::ExitedWithCode(2),
      "^lorandix: F\u00fcr --pdf fehlt die Schrift DejaVu Sans \\(Debian-Paket fonts-dejavu-core\\)\\.\n$");
}

}  // namespace
}  // namespace lora::cli::testing
